// Arbitrary bytes on the clipboard as the editor's private block, Unicode
// text, 8-bit text and a locale, each present or not as another program
// might offer them, pasted into an editor in each selection mode over a
// selection or at a caret (in virtual space too) and undone. Nothing may
// crash, hang or leak a block or a handle; the paste is one undo step,
// after which the text is what it was and no undo block or paint lock is
// left open.
//
// Each is tried in insert and in overwrite mode, on a text with a tab.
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
#include "platform/vcl/Forms.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "tests/fuzz/Check.h"
#include "tests/fuzz/HandleCount.h"

using namespace editor;

namespace {

constexpr const Char* kText = u"first line\n\tsecond, with a tab\n\nlast";

struct TInput {
  const uint8_t* Data;
  size_t Size;
  uint8_t Next() {
    if (Size == 0) return 0;
    --Size;
    return *Data++;
  }
};

// Offers the next block.
void Offer(UINT format, TInput& in) {
  const size_t size = std::min<size_t>(in.Next(), in.Size);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  if (h && size) {
    std::memcpy(GlobalLock(h), in.Data, size);
    GlobalUnlock(h);
  }
  in.Data += size;
  in.Size -= size;
  if (h && !SetClipboardData(format, h)) GlobalFree(h);
}

void OfferBlocks(uint8_t flags, TInput in) {
  Check(OpenClipboard(nullptr) != FALSE, "cannot open the clipboard");
  EmptyClipboard();
  if (flags & 1) Offer(SrcEditClipboardFormat(), in);
  if (flags & 2) Offer(CF_UNICODETEXT, in);
  if (flags & 4) Offer(CF_TEXT, in);
  if (flags & 8) Offer(CF_LOCALE, in);
  CloseClipboard();
}

void TryPaste(TSrcSelectionMode mode, bool inserting, uint8_t flags, const uint8_t* place, TInput blocks) {
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  form->SetBounds(0, 0, 320, 220);
  TSrcEdit* e = NewObject<TSrcEdit>(form.get());
  e->SetParent(form.get());
  e->SetBounds(0, 0, 300, 200);
  e->SetText(kText);
  e->SetSelectionMode(mode);
  e->SetInsertMode(inserting);
  // Lines 1..5 (one past the last) and characters 1..40 (past every end).
  const TBufferCoord caret{place[0] % 40 + 1, place[1] % 5 + 1};
  const TBufferCoord anchor{place[2] % 40 + 1, place[3] % 5 + 1};
  e->SetCaretAndSelection(caret, anchor, caret);
  const String before = e->Text();
  OfferBlocks(flags, blocks);
  e->CommandProcessor(ecPaste, 0, nullptr);
  Check(e->PaintLock() == 0, "a paste left the paint lock taken");
  Check(e->UndoList()->BlockCount() == 0, "a paste left its undo block open");
  e->Undo();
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
      for (bool inserting : {true, false}) TryPaste(mode, inserting, data[0], data + 1, TInput{data + 5, size - 5});
  });
  return 0;
}
