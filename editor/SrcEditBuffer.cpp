// The editor and its buffer: the buffer's change notifications, the
// highlighter's ranges kept current, the modified state that follows the
// undo list, the wide-glyph expansion the buffer calls back, word wrap, and
// the tab width.
#include <algorithm>

#include "editor/Highlighter.h"
#include "editor/SrcEdit.h"
#include "editor/TextDrawer.h"
#include "editor/Unicode.h"
#include "editor/WordWrap.h"

namespace editor {

// ---------------------------------------------------------------------------
// Buffer notifications

void TCustomSrcEdit::HandleLinesChanging(TObject*) { fStateFlags += sfLinesChanging; }

void TCustomSrcEdit::HandleLinesChanged(TObject*) {
  fStateFlags -= sfLinesChanging;
  if (!HandleAllocated()) return;
  RefreshScrollBars();
  const TSrcSelectionMode mode = fActiveSelectionMode;
  SetBlockBegin(CaretXY());
  fActiveSelectionMode = mode;
  if (fInvalidateRect.Width() > 0 && fInvalidateRect.Height() > 0) InvalidateRect(fInvalidateRect, false);
  fInvalidateRect = TRect{};
  if (fGutter->ShowLineNumbers() && fGutter->AutoSize()) fGutter->AutoSizeDigitCount(fLines->Count());
  if (!fOptions.Contains(eoScrollPastEof)) SetTopLine(fTopLine);
}

void TCustomSrcEdit::HandleLinesCleared(TObject*) {
  if (fWordWrapPlugin) fWordWrapPlugin->Reset();
  ClearUndo();
  fInvalidateRect = TRect{};
  Invalidate();
  SetCaretXY(TBufferCoord{1, 1});
  SetTopLine(1);
  SetLeftChar(1);
  fStatusChanges += scAll;
}

void TCustomSrcEdit::HandleLinesDeleted(TObject*, Integer Index, Integer Count) {
  if (fHighlighter && fLines->Count() > 0) RescanRangesFrom(Index);
  if (fWordWrapPlugin) fWordWrapPlugin->LinesDeleted(Index, Count);
  InvalidateLines(Index + 1, MaxInt);
  InvalidateGutterLines(Index + 1, MaxInt);
}

void TCustomSrcEdit::HandleLinesInserted(TObject*, Integer Index, Integer Count) {
  if (fHighlighter && fLines->Count() > 0) {
    // Each rescan stops where a line's range is as stored; the inserted
    // lines have none stored yet, so go on until past them.
    Integer line = Index;
    do {
      line = RescanRangesFrom(line) + 1;
    } while (line < Index + Count);
  }
  if (fWordWrapPlugin) fWordWrapPlugin->LinesInserted(Index, Count);
  InvalidateLines(Index + 1, MaxInt);
  InvalidateGutterLines(Index + 1, MaxInt);
  if (fOptions.Contains(eoAutoSizeMaxScrollWidth)) {
    const Integer length = fLines->ExpandedStringLengths(Index);
    if (length > fMaxScrollWidth) SetMaxScrollWidth(length);
  }
}

void TCustomSrcEdit::HandleLinePut(TObject*, Integer Index, Integer Count) {
  Integer last = Index + 1;
  if (fWordWrapPlugin && fWordWrapPlugin->LinesPutted(Index, Count) != 0) {
    last = MaxInt;
    InvalidateGutterLines(Index + 1, last);
  }
  if (fHighlighter) {
    const Integer stopped = RescanRangesFrom(Index);
    // On a shared buffer the editor that heard the change first has stored
    // the new ranges already, so this scan stops at once whatever changed.
    if (fLines != fOrigLines.get()) last = MaxInt;
    if (last != MaxInt) last = std::max(last, stopped + 1);
  }
  InvalidateLines(Index + 1, last);
  if (fOptions.Contains(eoAutoSizeMaxScrollWidth)) {
    const Integer length = fLines->ExpandedStringLengths(Index);
    if (length > fMaxScrollWidth) SetMaxScrollWidth(length);
  }
}

Integer TCustomSrcEdit::RescanRangesFrom(Integer Index) {
  const Integer count = fLines->Count();
  if (!fHighlighter || Index >= count) return Index;
  if (Index == 0)
    fHighlighter->ResetRange();
  else
    fHighlighter->SetRange(fLines->Ranges(Index - 1));
  Integer i = Index;
  for (;;) {
    fHighlighter->SetLine(fLines->LineRef(i), i);
    fHighlighter->NextToEol();
    const intptr_t range = fHighlighter->GetRange();
    if (fLines->Ranges(i) == range) return i;
    fLines->SetRanges(i, range);
    if (++i >= count) return i - 1;
  }
}

void TCustomSrcEdit::ScanAllRanges() {
  const Integer count = fLines->Count();
  if (!fHighlighter || count == 0) return;
  fHighlighter->ResetRange();
  for (Integer i = 0; i < count; ++i) {
    fHighlighter->SetLine(fLines->LineRef(i), i);
    fHighlighter->NextToEol();
    fLines->SetRanges(i, fHighlighter->GetRange());
  }
}

void TCustomSrcEdit::SetLines(TStrings* Value) { fLines->Assign(Value); }

// ---------------------------------------------------------------------------
// Modified and the undo lists

void TCustomSrcEdit::SetModified(bool Value) {
  if (fModified == Value) return;
  fModified = Value;
  if (!Value && fOptions.Contains(eoGroupUndo) && fUndoList->CanUndo()) fUndoList->AddGroupBreak();
  fUndoList->SetInitialState(!Value);
  StatusChanged({scModified});
}

void TCustomSrcEdit::HandleUndoItemAdded(TObject* Sender) {
  RefreshModified();
  auto* list = static_cast<TSrcEditUndoList*>(Sender);
  if (list == fUndoList && !list->InsideRedo() && list->PeekItem() &&
      list->PeekItem()->ChangeReason() != crGroupBreak)
    fRedoList->Clear();
  if (list->BlockCount() == 0) FireChange();
}

void TCustomSrcEdit::ClearUndo() {
  fUndoList->Clear();
  fRedoList->Clear();
}

// ---------------------------------------------------------------------------
// Wide glyphs

String TCustomSrcEdit::ExpandAtWideGlyphs(const String& S) {
  // Most lines hold no glyph wider than a cell: they come back as they are.
  size_t i = 0;
  while (i < S.size() && (S[i] == u'\t' || fTextDrawer->CellsOf(S[i]) == 1)) ++i;
  if (i == S.size()) return S;
  String out;
  out.reserve(S.size() * 2);
  out.assign(S, 0, i);
  for (; i < S.size(); ++i) {
    const Char c = S[i];
    const Integer cells = c == u'\t' ? 1 : fTextDrawer->CellsOf(c);
    // The string doubles as it needs (std::basic_string grows
    // geometrically), so that a long line of wide glyphs costs no copy a
    // character.
    if (cells > 1) out.append(static_cast<size_t>(cells - 1), WideGlyphFiller);
    out.push_back(c);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Word wrap and tabs

ISrcEditBufferPlugin* TCustomSrcEdit::WordWrapPlugin() const { return fWordWrapPlugin.Get(); }

void TCustomSrcEdit::SetWordWrap(bool Value) {
  if (WordWrap() == Value) return;
  Invalidate();
  const Integer caretRow = DisplayY();
  const bool caretInView = caretRow >= fTopLine && caretRow < fTopLine + std::max(fLinesInWindow, 1);
  const Integer topLine = RowToLine(fTopLine);
  if (Value) {
    fWordWrapPlugin = Ref<ISrcEditBufferPlugin>(NewObject<TSrcWordWrapPlugin>(this));
    SetLeftChar(1);
  } else {
    fWordWrapPlugin = nullptr;
  }
  SetTopLine(LineToRow(topLine));
  RefreshScrollBars();
  if (fOptions.Contains(eoScrollPastEol)) {
    // Beyond the line's end is no place under word wrap: the clamps of the
    // mode now in force apply again.
    const TBufferCoord blockBegin = fBlockBegin, blockEnd = fBlockEnd;
    PlaceCaretEx(false, CaretXY());
    SetBlockBegin(blockBegin);
    SetBlockEnd(blockEnd);
  }
  if (caretInView) EnsureCursorPosVisible();
  fStateFlags += sfCaretChanged;
  if (fPaintLock == 0) UpdateCaret();
}

void TCustomSrcEdit::SetTabWidth(Integer Value) {
  Value = ClampToRange(Value, 1, 256);
  if (fTabWidth == Value) return;
  fTabWidth = Value;
  fLines->SetTabWidth(Value);
  if (fWordWrapPlugin) {
    fWordWrapPlugin->Reset();
    InvalidateGutter();
  }
  Invalidate();
}

}  // namespace editor
