#include "editor/KbdHandler.h"

namespace editor {

void TMethodList::Remove(const TMethod& aHandler) {
  for (size_t i = fData.size(); i-- > 0;)
    if (fData[i] == aHandler) {
      fData.erase(fData.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

namespace {

// Sets a chain's running flag for one execution and clears it on every way
// out, an exception included.
class TInChain {
 public:
  explicit TInChain(bool& Flag) : fFlag(Flag) { fFlag = true; }
  ~TInChain() { fFlag = false; }
  TInChain(const TInChain&) = delete;
  TInChain& operator=(const TInChain&) = delete;

 private:
  bool& fFlag;
};

// Calls the handlers from the newest to the oldest while Go says so. A
// handler may remove entries as it runs: the walk takes the next index
// within what is left.
template <class D, class Go, class... A>
void Walk(const TMethodList& Chain, Go goOn, A&&... args) {
  for (Integer i = Chain.Count() - 1; i >= 0; --i) {
    if (i >= Chain.Count()) i = Chain.Count() - 1;
    if (i < 0 || !goOn()) return;
    D::FromMethod(Chain.Items(i))(args...);
  }
}

}  // namespace

void TSrcEditKbdHandler::ExecuteKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  if (fInKeyDown) return;
  TInChain in(fInKeyDown);
  Walk<TKeyDelegate>(fKeyDownChain, [&] { return Key != 0; }, Sender, Key, Shift);
}

void TSrcEditKbdHandler::ExecuteKeyUp(TObject* Sender, Word& Key, TShiftState Shift) {
  if (fInKeyUp) return;
  TInChain in(fInKeyUp);
  Walk<TKeyDelegate>(fKeyUpChain, [&] { return Key != 0; }, Sender, Key, Shift);
}

void TSrcEditKbdHandler::ExecuteKeyPress(TObject* Sender, Char& Key) {
  if (fInKeyPress) return;
  TInChain in(fInKeyPress);
  Walk<TKeyPressWDelegate>(fKeyPressChain, [&] { return Key != 0; }, Sender, Key);
}

void TSrcEditKbdHandler::ExecuteMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                          Integer Y) {
  if (fInMouseDown) return;
  TInChain in(fInMouseDown);
  Walk<TMouseDelegate>(fMouseDownChain, [] { return true; }, Sender, Button, Shift, X, Y);
}

void TSrcEditKbdHandler::ExecuteMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                        Integer Y) {
  if (fInMouseUp) return;
  TInChain in(fInMouseUp);
  Walk<TMouseDelegate>(fMouseUpChain, [] { return true; }, Sender, Button, Shift, X, Y);
}

void TSrcEditKbdHandler::ExecuteMouseCursor(TObject* Sender, const TBufferCoord& aLineCharPos, TCursor& aCursor) {
  if (fInMouseCursor) return;
  TInChain in(fInMouseCursor);
  Walk<TMouseCursorDelegate>(fMouseCursorChain, [] { return true; }, Sender, aLineCharPos, aCursor);
}

}  // namespace editor

QM_CLASS_IMPL(editor::TMethodList)

QM_CLASS_IMPL(editor::TSrcEditKbdHandler)

QM_CLASS_IMPL(editor::THookedCommandHandlerEntry)
