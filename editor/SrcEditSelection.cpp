// The selection: caret and block placed together, the selected text read
// and written in the three modes, flat character indexes (every line break
// two characters) and the selection through them, and word selection.
#include <algorithm>
#include <vector>

#include "editor/SrcEdit.h"
#include "editor/WordWrap.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/win/WinUser.h"

namespace editor {

namespace {
constexpr const char16_t* LineBreak = u"\r\n";
}  // namespace

// The three positions go in under one paint lock, caret first. The selection mode is saved and set
// again at the end, before the lock is released, so the caller keeps its mode whatever the three
// calls do to it, and also when one of them raises.
void TCustomSrcEdit::SetCaretAndSelection(const TBufferCoord& ptCaret, const TBufferCoord& ptBefore,
                                          const TBufferCoord& ptAfter) {
  const TSrcSelectionMode mode = fActiveSelectionMode;
  IncreasePaintLock();
  TScopeExit restore([this, mode] {
    SetActiveSelectionMode(mode);
    DecreasePaintLock();
  });
  PlaceCaret(ptCaret);
  SetBlockBegin(ptBefore);
  SetBlockEnd(ptAfter);
}

// Compares the raw ends, which may stand in either order; for the question whether the lines
// differ that makes no difference.
bool TCustomSrcEdit::SelTabBlock() const {
  return fBlockBegin.Line != fBlockEnd.Line && fActiveSelectionMode != smColumn;
}

// True when the selection starts at the first character and ends past the last one of the caret's
// line. With "abc" an end at Char 4 counts (3 < 4), an end at Char 3 does not.
bool TCustomSrcEdit::SelTabLine() const {
  if (!SelAvail() || BlockBegin().Char > 1) return false;
  return static_cast<Integer>(fLines->LineRef(fCaretY - 1).size()) < BlockEnd().Char;
}

String TCustomSrcEdit::SelText() {
  return SelTextEx(fOptions.Contains(eoTrimTrailingSpaces) ? TColumnPadding::AsHeld : TColumnPadding::Pad);
}

// Turns the two corners, given in any order, into one span for each display row. It works in
// display columns because tabs give the same column a different character index from line to line.
// To is exclusive and never less than From, so a width taken from a span cannot be negative.
std::vector<TCustomSrcEdit::TColumnRowSpan> TCustomSrcEdit::ColumnBlockSpans(const TBufferCoord& BB,
                                                                            const TBufferCoord& BE) {
  const TDisplayCoord b = BufferToDisplayPos(BB), e = BufferToDisplayPos(BE);
  const Integer left = std::min(b.Column, e.Column), right = std::max(b.Column, e.Column);
  std::vector<TColumnRowSpan> spans;
  for (Integer row = std::min(b.Row, e.Row); row <= std::max(b.Row, e.Row); ++row) {
    const TBufferCoord from = DisplayToBufferPos(TDisplayCoord{left, row});
    const TBufferCoord to = DisplayToBufferPos(TDisplayCoord{right, row});
    spans.push_back(TColumnRowSpan{from.Line, from.Char, std::max(to.Char, from.Char)});
  }
  return spans;
}

String TCustomSrcEdit::SelTextEx(TColumnPadding Padding) {
  if (!SelAvail()) return String();
  const TBufferCoord bb = BlockBegin(), be = BlockEnd();
  String result;
  switch (fActiveSelectionMode) {
    case smNormal:
      // The end position is exclusive: from Char 3 to Char 6 the characters 3, 4 and 5 are taken.
      if (bb.Line == be.Line) return Copy(fLines->LineRef(bb.Line - 1), bb.Char, be.Char - bb.Char);
      result = Copy(fLines->LineRef(bb.Line - 1), bb.Char);
      for (Integer i = bb.Line + 1; i < be.Line; ++i) {
        result += LineBreak;
        result += fLines->LineRef(i - 1);
      }
      result += LineBreak;
      // An end at Char 1 adds no characters here, so such a selection ends with the line break
      // just added.
      result += Copy(fLines->LineRef(be.Line - 1), 1, be.Char - 1);
      return result;
    case smLine:
      for (Integer i = bb.Line; i <= be.Line; ++i) {
        result += fLines->LineRef(i - 1);
        // The last line of the buffer has no break after it, so a selection that reaches it ends
        // without one.
        if (i < fLines->Count()) result += LineBreak;
      }
      return result;
    case smColumn: {
      const std::vector<TColumnRowSpan> spans = ColumnBlockSpans(bb, be);
      for (size_t k = 0; k < spans.size(); ++k) {
        const TColumnRowSpan& span = spans[k];
        String piece = Copy(fLines->LineRef(span.Line - 1), span.From, span.To - span.From);
        // A short line is padded to the block's width: the text of a
        // rectangle is a rectangle.
        const Integer width = span.To - span.From;
        // For a span from 5 to 9 the width is 4, and a line that holds one character there gets
        // three blanks. AsHeld skips this, so the text is just what the lines contain.
        if (Padding == TColumnPadding::Pad && static_cast<Integer>(piece.size()) < width)
          piece.append(static_cast<size_t>(width) - piece.size(), u' ');
        result += piece;
        if (k + 1 < spans.size()) result += LineBreak;
      }
      return result;
    }
  }
  return result;
}

// Not a plain read: in column mode it edits the lines. A tab that starts left of the block's left
// edge and reaches across it is replaced by blanks, so that the edge falls between two characters.
// The edits go onto the undo list, and both callers open an undo block first to keep them with the
// deletion.
String TCustomSrcEdit::SelTextForDeletion() {
  if (!SelAvail() || fActiveSelectionMode != smColumn) return SelText();
  const TDisplayCoord b = BufferToDisplayPos(fBlockBegin), e = BufferToDisplayPos(fBlockEnd);
  const Integer left = std::min(b.Column, e.Column);
  std::vector<TBufferCoord> cuts;
  for (Integer row = std::min(b.Row, e.Row); row <= std::max(b.Row, e.Row); ++row) {
    const TBufferCoord p = DisplayToBufferPos(TDisplayCoord{left, row});
    if (p.Line < 1 || p.Line > fLines->Count()) continue;
    const String& line = fLines->LineRef(p.Line - 1);
    if (p.Char <= static_cast<Integer>(line.size()) && line[static_cast<size_t>(p.Char - 1)] == u'\t' &&
        BufferToDisplayPos(p).Column < left)
      cuts.push_back(p);
  }
  // From the last so that the earlier cuts of a wrapped line keep their
  // places.
  for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
    const TBufferCoord p = *it;
    // The tab's width is the distance between its display column and that of the next character. A
    // tab from column 1 with the next character at column 5 becomes four blanks, and a left edge
    // at column 3 then has a character of its own.
    const Integer width =
        BufferToDisplayPos(TBufferCoord{p.Char + 1, p.Line}).Column - BufferToDisplayPos(p).Column;
    String line = fLines->LineRef(p.Line - 1);
    line.replace(static_cast<size_t>(p.Char - 1), 1, static_cast<size_t>(width), u' ');
    fLines->Put(p.Line - 1, line);
    // Recorded as a one-character delete and an insert of the blanks, so that undo can put the tab
    // back.
    fUndoList->AddChange(crDelete, p, TBufferCoord{p.Char + 1, p.Line}, String(1, u'\t'), smNormal);
    fUndoList->AddChange(crInsert, p, TBufferCoord{p.Char + width, p.Line}, String(), smNormal);
  }
  // The corners stay on their display columns.
  if (!cuts.empty()) {
    fBlockBegin = DisplayToBufferPos(b);
    fBlockEnd = DisplayToBufferPos(e);
  }
  return SelTextEx(TColumnPadding::AsHeld);
}

void TCustomSrcEdit::SetSelText(const String& Value) {
  IncreasePaintLock();
  fUndoList->BeginBlock();
  TScopeExit end([this] {
    fUndoList->EndBlock();
    DecreasePaintLock();
  });
  if (SelAvail()) {
    // Fetched in a statement of its own because the call can move fBlockBegin and fBlockEnd. As an
    // argument of AddChange it might run after the corners were read, since C++ does not fix the
    // order in which arguments are evaluated.
    const String removed = SelTextForDeletion();
    fUndoList->AddChange(crDelete, fBlockBegin, fBlockEnd, removed, fActiveSelectionMode);
  } else {
    // With nothing selected there is no block whose mode counts, so the insertion goes by the
    // configured mode.
    SetActiveSelectionMode(fSelectionMode);
  }
  // Both ends are read before either field is written, so that the second is not worked out from a
  // half-changed block.
  const TBufferCoord startOfBlock = BlockBegin(), endOfBlock = BlockEnd();
  fBlockBegin = startOfBlock;
  fBlockEnd = endOfBlock;
  ReplaceSelectionText(Value);
  // The caret stands at the end of what was inserted, with or without a
  // window to collapse the block onto it.
  if (!Value.empty() && fActiveSelectionMode != smColumn)
    fUndoList->AddChange(crInsert, startOfBlock, CaretXY(), String(), fActiveSelectionMode);
}

void TCustomSrcEdit::ClearSelection() {
  if (SelAvail()) SetSelText(String());
}

// ---------------------------------------------------------------------------
// Flat character indexes

Integer TCustomSrcEdit::RowColToCharIndex(TBufferCoord RowCol) const {
  const Integer lines = std::min(RowCol.Line, fLines->Count());
  int64_t index = 0;
  for (Integer i = 0; i + 1 < lines; ++i) index += static_cast<int64_t>(fLines->LineRef(i).size()) + 2;
  index += RowCol.Char - 1;
  // The sum is kept in 64 bits and limited here, so a huge buffer gives the largest index instead
  // of an overflow.
  return static_cast<Integer>(std::clamp<int64_t>(index, -MaxInt, MaxInt));
}

TBufferCoord TCustomSrcEdit::CharIndexToRowCol(Integer Index) const {
  int64_t before = 0;
  const Integer count = fLines->Count();
  for (Integer i = 0; i < count; ++i) {
    const int64_t span = static_cast<int64_t>(fLines->LineRef(i).size()) + 2;
    if (Index < before + span) return TBufferCoord{static_cast<Integer>(Index - before + 1), i + 1};
    before += span;
  }
  // An index past the whole text gives the start of the line after the last one.
  return TBufferCoord{1, count + 1};
}

Integer TCustomSrcEdit::SelStart() const { return RowColToCharIndex(SelAvail() ? BlockBegin() : CaretXY()); }

Integer TCustomSrcEdit::SelEnd() const { return RowColToCharIndex(SelAvail() ? BlockEnd() : CaretXY()); }

// A difference of flat indexes: each line break inside counts as two, and column mode is not
// treated differently.
Integer TCustomSrcEdit::SelLength() const {
  if (!SelAvail()) return 0;
  return RowColToCharIndex(BlockEnd()) - RowColToCharIndex(BlockBegin());
}

void TCustomSrcEdit::SetSelStart(Integer Value) {
  HandleNeeded();
  PlaceCaret(CharIndexToRowCol(Value));
  // The block starts where the caret really landed, which need not be the position asked for.
  SetBlockBegin(CaretXY());
}

void TCustomSrcEdit::SetSelEnd(Integer Value) {
  HandleNeeded();
  SetBlockEnd(CharIndexToRowCol(Value));
}

void TCustomSrcEdit::SetSelLength(Integer Value) {
  HandleNeeded();
  const TBufferCoord begin = BlockBegin();
  const int64_t target = static_cast<int64_t>(RowColToCharIndex(begin)) + Value;
  // A negative length selects backwards: with the start at index 10, a Value of -4 selects 6 to 10
  // and puts the caret at 6.
  if (Value < 0 && target >= 0) {
    const TBufferCoord p = CharIndexToRowCol(static_cast<Integer>(target));
    SetCaretAndSelection(p, p, begin);
    return;
  }
  TBufferCoord p;
  // A length that would reach before the start of the text selects from the block's start to the
  // end of the last line.
  if (target < 0) {
    const Integer last = fLines->Count();
    p = TBufferCoord{static_cast<Integer>(fLines->LineRef(last - 1).size()) + 1, last};
  } else {
    p = CharIndexToRowCol(static_cast<Integer>(std::min<int64_t>(target, MaxInt)));
  }
  SetCaretAndSelection(p, begin, p);
}

bool TCustomSrcEdit::IsPointInSelection(const TBufferCoord& Value) const {
  const TBufferCoord bb = BlockBegin(), be = BlockEnd();
  if (Value.Line < bb.Line || Value.Line > be.Line) return false;
  // An empty block contains no point, not even in line mode, which would otherwise claim the whole
  // line.
  if (bb.Line == be.Line && bb.Char == be.Char) return false;
  switch (fActiveSelectionMode) {
    case smLine:
      return true;
    case smColumn: {
      // In column mode the start can lie right of the end, so the sides are sorted first. Chars 8
      // and 3 cover 3 to 7; the right side is outside.
      const Integer left = std::min(bb.Char, be.Char), right = std::max(bb.Char, be.Char);
      return Value.Char >= left && Value.Char < right;
    }
    case smNormal:
      if (Value.Line == bb.Line && Value.Char < bb.Char) return false;
      if (Value.Line < be.Line) return true;
      return Value.Char < be.Char;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Words and the view

void TCustomSrcEdit::SetWordBlock(TBufferCoord Value) {
  if (fOptions.Contains(eoScrollPastEol) && !fWordWrapPlugin)
    Value.Char = ClampToRange(Value.Char, 1, fMaxScrollWidth + 1);
  else
    Value.Char = std::max(Value.Char, 1);
  Value.Line = ClampToRange(Value.Line, 1, std::max(fLines->Count(), 1));
  // The NUL after the line stops every scan for the word's end.
  String t = fLines->LineRef(Value.Line - 1);
  t.push_back(u'\0');
  // The length includes the NUL, so it is also the caret position right after the last character.
  const Integer length = static_cast<Integer>(t.size());
  if (Value.Char > length) {
    PlaceCaret(TBufferCoord{length, Value.Line});
    return;
  }
  Integer wordEnd = Value.Char;
  while (wordEnd < length && IsIdentChar(t[static_cast<size_t>(wordEnd - 1)])) ++wordEnd;
  // The start looks at the character before it, so a click just behind a word still takes that
  // word. In "foo bar" Char 2 and Char 4 both select 1 to 4.
  Integer wordStart = Value.Char;
  while (wordStart > 1 && IsIdentChar(t[static_cast<size_t>(wordStart - 2)])) --wordStart;
  SetCaretAndSelection(TBufferCoord{wordEnd, Value.Line}, TBufferCoord{wordStart, Value.Line},
                       TBufferCoord{wordEnd, Value.Line});
  InvalidateLine(Value.Line);
  StatusChanged({scSelection});
}

void TCustomSrcEdit::DblClick() {
  POINT p{};
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  // A double click on the gutter, or within two pixels of it, selects no word.
  if (p.x < fGutterWidth + 2) {
    inherited::DblClick();
    return;
  }
  // The word is selected before the inherited call, so that whatever this runs finds the selection
  // in place.
  if (!fOptions.Contains(eoNoSelection)) SetWordBlock(CaretXY());
  inherited::DblClick();
  fStateFlags += sfDblClicked;
  SetMouseCapture(false);
}

bool TCustomSrcEdit::CaretInView() {
  // Both far bounds are inclusive: with fLeftChar 1 and fCharsInWindow 80, column 81 still counts
  // as in view.
  const TDisplayCoord v = DisplayXY();
  return v.Column >= fLeftChar && v.Column <= fLeftChar + fCharsInWindow && v.Row >= fTopLine &&
         v.Row <= fTopLine + fLinesInWindow;
}

}  // namespace editor
