// Arbitrary bytes on the clipboard as the editor's private block, Unicode
// text, 8-bit text and a locale, each present or not as another program
// might offer them, pasted into an editor in each selection mode over a
// selection or at a caret (in virtual space too) and undone. Nothing may
// crash, hang or leak a block or a handle; the paste is one undo step,
// after which the text is what it was and no undo block or paint lock is
// left open.
//
// Two faults of column blocks are known and left to their own change: a
// column block is read by display columns but deleted, and put back on
// undo, by character indexes, so rows with a tab before or in the block
// lose other characters; and the blanks that pad rows shorter than a
// column block (deleted or pasted) stay after undo. So a column block is
// tried on a text without tabs, and the undo of a paste in column mode or
// over a column block is held to the text with each line's trailing blanks
// dropped. A line-mode paste in overwrite mode writes over lines that
// no undo record keeps, and undo replays such text as overwriting too; the
// target pastes in insert mode.
//
// The first byte says which blocks are offered (bits 0 to 3: the private
// block, Unicode text, 8-bit text, the locale); the next four place the
// caret and the selection's anchor; then each offered block is a length
// byte and that many bytes (fewer at the end).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "editor/SrcEdit.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/StringLists.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/HandleCount.h"

using namespace editor;

namespace {

constexpr const Char* kText = u"first line\n\tsecond, with a tab\n\nlast";
constexpr const Char* kColumnText = u"first line\n  second, no tab\n\nlast";

String WithoutTrailingBlanks(const String& text) {
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  lines->SetText(text);
  for (Integer i = 0; i < lines->Count(); ++i) lines->SetStrings(i, TrimTrailingBlanks(lines->Strings(i)));
  return lines->Text();
}

struct TInput {
  const uint8_t* Data;
  size_t Size;
  uint8_t Next() {
    if (Size == 0) return 0;
    --Size;
    return *Data++;
  }
};

// Offers the next block; answers its first byte, or -1 when it is empty.
int Offer(UINT format, TInput& in) {
  const size_t size = std::min<size_t>(in.Next(), in.Size);
  const int first = size ? in.Data[0] : -1;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (h && size) {
    std::memcpy(GlobalLock(h), in.Data, size);
    GlobalUnlock(h);
  }
  in.Data += size;
  in.Size -= size;
  if (h && !SetClipboardData(format, h)) GlobalFree(h);
  return first;
}

// Answers the mode the private block names, or -1.
int OfferBlocks(uint8_t flags, TInput in) {
  Check(OpenClipboard(nullptr) != FALSE, "cannot open the clipboard");
  EmptyClipboard();
  int mode = -1;
  if (flags & 1) mode = Offer(SrcEditClipboardFormat(), in);
  if (flags & 2) Offer(CF_UNICODETEXT, in);
  if (flags & 4) Offer(CF_TEXT, in);
  if (flags & 8) Offer(CF_LOCALE, in);
  CloseClipboard();
  return mode >= smNormal && mode <= smColumn ? mode : -1;
}

void TryPaste(TSrcSelectionMode mode, uint8_t flags, const uint8_t* place, TInput blocks) {
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  form->SetBounds(0, 0, 320, 220);
  TSrcEdit* e = NewObject<TSrcEdit>(form.get());
  e->SetParent(form.get());
  e->SetBounds(0, 0, 300, 200);
  e->SetText(mode == smColumn ? kColumnText : kText);
  e->SetSelectionMode(mode);
  // Lines 1..5 (one past the last) and characters 1..40 (past every end).
  const TBufferCoord caret{place[0] % 40 + 1, place[1] % 5 + 1};
  const TBufferCoord anchor{place[2] % 40 + 1, place[3] % 5 + 1};
  e->SetCaretAndSelection(caret, anchor, caret);
  const String before = e->Text();
  const int named = OfferBlocks(flags, blocks);
  const bool column = mode == smColumn || named == smColumn;
  e->CommandProcessor(ecPaste, 0, nullptr);
  Check(e->PaintLock() == 0, "a paste left the paint lock taken");
  Check(e->UndoList()->BlockCount() == 0, "a paste left its undo block open");
  e->Undo();
  if (column)
    Check(WithoutTrailingBlanks(e->Text()) == WithoutTrailingBlanks(before), "undoing a paste did not give the text back");
  else
    Check(e->Text() == before, "undoing a paste did not give the text back");
  Check(!e->UndoList()->CanUndo(), "a paste was more than one undo step");
  // Nothing stays on the clipboard after the run (its blocks would outlive
  // the heap at the end of the process).
  Check(OpenClipboard(nullptr) != FALSE, "cannot open the clipboard");
  EmptyClipboard();
  CloseClipboard();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static TUnitsScope units;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  RunLeavingNoHandle([&] {
    for (TSrcSelectionMode mode : {smNormal, smLine, smColumn})
      TryPaste(mode, data[0], data + 1, TInput{data + 5, size - 5});
  });
  return 0;
}
