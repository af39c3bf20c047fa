// Copy, cut and paste. Beside the Unicode text the editor puts a block of
// its own format on the clipboard: the selection mode byte, the text in the
// ANSI code page and a zero, so that a column block pasted into another
// editor is a column block again.
#include <cstring>

#include "editor/SrcEdit.h"
#include "editor/internal/ClipboardBlocks.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"

namespace editor {

namespace {

using editor_detail::TClipboardOpen;
using editor_detail::TLockedBlock;

// The mode the private block names. Any program can fill the format, so
// only a first byte that is a mode counts.
TSrcSelectionMode ClipboardMode(TSrcSelectionMode Fallback) {
  const UINT format = SrcEditClipboardFormat();
  if (!format || !IsClipboardFormatAvailable(format)) return Fallback;
  TClipboardOpen clipboard;
  if (!clipboard.Opened) return Fallback;
  TLockedBlock block(GetClipboardData(format));
  if (!block.Data() || block.Size() < 1 || block.Data()[0] > smColumn) return Fallback;
  return static_cast<TSrcSelectionMode>(block.Data()[0]);
}

}  // namespace

void TCustomSrcEdit::CopyToClipboard() {
  if (!SelAvail()) return;
  String text;
  if (fActiveSelectionMode == smColumn && fOptions.Contains(eoTrimTrailingSpaces)) {
    // Short rows of a column block are padded: the copy keeps its shape.
    fOptions -= eoTrimTrailingSpaces;
    TScopeExit restore([this] { fOptions += eoTrimTrailingSpaces; });
    text = SelText();
  } else {
    text = SelText();
  }
  DoCopyToClipboard(text);
}

void TCustomSrcEdit::CutToClipboard() {
  if (ReadOnly() || !SelAvail()) return;
  fUndoList->BeginBlock();
  TScopeExit end([this] { fUndoList->EndBlock(); });
  DoCopyToClipboard(SelText());
  SetSelText(String());
}

void TCustomSrcEdit::DoCopyToClipboard(const String& SText) {
  if (SText.empty()) return;
  SetClipboardTextW(SText);
  const UINT format = SrcEditClipboardFormat();
  if (!format) return;
  TClipboardOpen clipboard;
  if (!clipboard.Opened) return;
  const AnsiString ansi = StringToAnsi(SText);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, ansi.size() + 2);
  if (!h) return;
  auto* p = static_cast<uint8_t*>(GlobalLock(h));
  if (!p) {
    GlobalFree(h);
    return;
  }
  p[0] = static_cast<uint8_t>(fActiveSelectionMode);
  std::memcpy(p + 1, ansi.data(), ansi.size());
  p[ansi.size() + 1] = 0;
  GlobalUnlock(h);
  if (!SetClipboardData(format, h)) GlobalFree(h);
}

void TCustomSrcEdit::PasteFromClipboard() {
  if (!CanPaste()) return;
  FireTransientPaint(ttBefore);
  const TSrcSelectionMode pasteMode = ClipboardMode(fSelectionMode);
  {
    fUndoList->BeginBlock();
    TScopeExit endBlock([this] { fUndoList->EndBlock(); });
    fUndoList->AddChange(crPasteBegin, BlockBegin(), BlockEnd(), String(), smNormal);
    TScopeExit endPaste([this] { fUndoList->AddChange(crPasteEnd, BlockBegin(), BlockEnd(), String(), smNormal); });
    TBufferCoord start;
    if (SelAvail()) {
      const String removed = SelTextForDeletion();
      fUndoList->AddChange(crDelete, fBlockBegin, fBlockEnd, removed, fActiveSelectionMode);
      start = BlockBegin();
      const TBufferCoord finish = BlockEnd();
      fBlockBegin = start;
      fBlockEnd = finish;
      if (fActiveSelectionMode == smLine) fBlockBegin.Char = 1;
      start = fBlockBegin;
      // The selection goes first, so that the fill below is judged on the
      // line it leaves: a column block may leave the caret past its end.
      ReplaceSelectionTextEx(pasteMode, String(), false);
    } else {
      SetActiveSelectionMode(fSelectionMode);
      start = CaretXY();
    }
    const String text = GetClipboardTextW();
    // A caret in virtual space: the line is padded up to it, and the fill
    // is recorded so that undo gives the line back as typing does.
    const Integer lineEnd = static_cast<Integer>(fLines->LineRef(start.Line - 1).size()) + 1;
    if (pasteMode == smNormal && !text.empty() && text[0] != u'\0' && start.Char > lineEnd &&
        start.Line <= fLines->Count())
      fUndoList->AddChange(crWhiteSpaceAdd, start, TBufferCoord{lineEnd, start.Line}, String(), smNormal);
    ReplaceSelectionTextEx(pasteMode, text, true);
    const TBufferCoord finish = BlockEnd();
    const String inserted = SelAvail() ? SelText() : String();
    // The text is taken up to its first NUL: one that starts with it, or an
    // empty one, inserts nothing, and a record of an insertion would take
    // text that was there before on undo.
    if (text.empty() || text[0] == u'\0') {
    } else if (pasteMode == smNormal) {
      fUndoList->AddChange(crPaste, start, finish, inserted, smNormal);
    } else if (pasteMode == smLine) {
      if (fCaretX == 1)
        fUndoList->AddChange(crPaste, TBufferCoord{1, start.Line}, TBufferCoord{fCharsInWindow, finish.Line - 1},
                             inserted, smLine);
      else
        fUndoList->AddChange(crPaste, TBufferCoord{1, start.Line}, finish, inserted, smNormal);
    }
  }
  if (fOptions.Contains(eoHideShowScrollbars)) RefreshScrollBars();
  EnsureCursorPosVisible();
  StatusChanged({scSelection});
  FireTransientPaint(ttAfter);
}

}  // namespace editor
