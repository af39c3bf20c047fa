#pragma once
// Chains of key and mouse handlers that add-ons (completion, macro
// recorders) hook into an editor without taking its event properties: the
// newest handler sees an event first, a key handler that clears the key
// stops the older ones, and an event raised from inside a handler does not
// run the chain again. The hooked command handlers see every command before
// and after the editor executes it.

#include <vector>

#include "editor/Types.h"
#include "platform/rtl/Delegates.h"
#include "platform/vcl/Controls.h"

namespace editor {

// Handlers are comparable delegates, so that an add-on removes its own by
// handing the same method again.
using TKeyDelegate = TDelegate<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressWDelegate = TDelegate<void(TObject* Sender, Char& Key)>;
using TMouseDelegate =
    TDelegate<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseCursorDelegate = TDelegate<void(TObject* Sender, const TBufferCoord& aLineCharPos, TCursor& aCursor)>;
using THookedCommandDelegate = TDelegate<void(TObject* Sender, bool AfterProcessing, bool& Handled,
                                              Word& Command, Char& AChar, void* Data, void* HandlerData)>;

class TMethodList : public TObject {
  QM_CLASS(TMethodList, TObject)
 public:
  // Duplicates are allowed.
  void Add(const TMethod& aHandler) { fData.push_back(aHandler); }
  // Only the newest entry equal to aHandler goes.
  void Remove(const TMethod& aHandler);
  Integer Count() const { return static_cast<Integer>(fData.size()); }
  const TMethod& Items(Integer Index) const { return fData.at(static_cast<size_t>(Index)); }

 private:
  std::vector<TMethod> fData;
};

class TSrcEditKbdHandler : public TObject {
  QM_CLASS(TSrcEditKbdHandler, TObject)
 public:
  void AddKeyDownHandler(const TKeyDelegate& aHandler) { fKeyDownChain.Add(aHandler.Method()); }
  void RemoveKeyDownHandler(const TKeyDelegate& aHandler) { fKeyDownChain.Remove(aHandler.Method()); }
  void AddKeyUpHandler(const TKeyDelegate& aHandler) { fKeyUpChain.Add(aHandler.Method()); }
  void RemoveKeyUpHandler(const TKeyDelegate& aHandler) { fKeyUpChain.Remove(aHandler.Method()); }
  void AddKeyPressHandler(const TKeyPressWDelegate& aHandler) { fKeyPressChain.Add(aHandler.Method()); }
  void RemoveKeyPressHandler(const TKeyPressWDelegate& aHandler) { fKeyPressChain.Remove(aHandler.Method()); }
  void AddMouseDownHandler(const TMouseDelegate& aHandler) { fMouseDownChain.Add(aHandler.Method()); }
  void RemoveMouseDownHandler(const TMouseDelegate& aHandler) { fMouseDownChain.Remove(aHandler.Method()); }
  void AddMouseUpHandler(const TMouseDelegate& aHandler) { fMouseUpChain.Add(aHandler.Method()); }
  void RemoveMouseUpHandler(const TMouseDelegate& aHandler) { fMouseUpChain.Remove(aHandler.Method()); }
  void AddMouseCursorHandler(const TMouseCursorDelegate& aHandler) { fMouseCursorChain.Add(aHandler.Method()); }
  void RemoveMouseCursorHandler(const TMouseCursorDelegate& aHandler) {
    fMouseCursorChain.Remove(aHandler.Method());
  }

  void ExecuteKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ExecuteKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
  void ExecuteKeyPress(TObject* Sender, Char& Key);
  void ExecuteMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ExecuteMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ExecuteMouseCursor(TObject* Sender, const TBufferCoord& aLineCharPos, TCursor& aCursor);

 private:
  TMethodList fKeyPressChain;
  TMethodList fKeyDownChain;
  TMethodList fKeyUpChain;
  TMethodList fMouseDownChain;
  TMethodList fMouseUpChain;
  TMethodList fMouseCursorChain;
  bool fInKeyPress = false;
  bool fInKeyDown = false;
  bool fInKeyUp = false;
  bool fInMouseDown = false;
  bool fInMouseUp = false;
  bool fInMouseCursor = false;
};

// One hooked command handler with the handler's own pointer, handed back to
// it as HandlerData.
class THookedCommandHandlerEntry : public TObject {
  QM_CLASS(THookedCommandHandlerEntry, TObject)
 public:
  THookedCommandHandlerEntry(const THookedCommandDelegate& AEvent, void* AData) : fEvent(AEvent), fData(AData) {}
  bool Equals(const THookedCommandDelegate& AEvent) const { return fEvent == AEvent; }
  const THookedCommandDelegate& Event() const { return fEvent; }
  void* Data() const { return fData; }

 private:
  THookedCommandDelegate fEvent;
  void* fData;  // the handler's, not owned
};

}  // namespace editor
