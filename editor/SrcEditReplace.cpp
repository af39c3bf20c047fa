// Text replacement: the one routine every change through the selection ends
// in (delete the block by its mode, insert by the paste mode), the column
// block insertion of indenting, storing a line, and the whitespace helpers
// of auto-indent.
#include <algorithm>
#include <vector>

#include "editor/MiscProcs.h"
#include "editor/SrcEdit.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"

namespace editor {

namespace {

// The text up to its first NUL, cut at CR LF, CR and LF: n breaks give
// n + 1 segments.
std::vector<String> SplitAtLineBreaks(const String& Value) {
  std::vector<String> segments(1);
  for (size_t i = 0; i < Value.size() && Value[i] != u'\0'; ++i) {
    const Char c = Value[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < Value.size() && Value[i + 1] == u'\n') ++i;
      segments.emplace_back();
    } else {
      segments.back().push_back(c);
    }
  }
  return segments;
}

}  // namespace

void TCustomSrcEdit::StoreLine(Integer Index, const String& Value) {
  fLines->Put(Index, fOptions.Contains(eoTrimTrailingSpaces) ? TrimTrailingBlanks(Value) : Value);
}

Integer TCustomSrcEdit::CountLeadingBlanksEx(const String& Text, bool WantTabs) const {
  if (!fOptions.Contains(eoAutoIndent)) return 0;
  Integer count = 0;
  for (const Char c : Text) {
    if (c > 32) break;
    count += c == u'\t' && WantTabs ? fTabWidth : 1;
  }
  return count;
}

String TCustomSrcEdit::MakeIndent(Integer Count, bool WantTabs) const {
  Count = std::max(Count, 0);
  if (!WantTabs || fOptions.Contains(eoTabsToSpaces) || Count < fTabWidth)
    return String(static_cast<size_t>(Count), u' ');
  return String(static_cast<size_t>(Count / fTabWidth), u'\t') + String(static_cast<size_t>(Count % fTabWidth), u' ');
}

void TCustomSrcEdit::ReplaceSelectionTextEx(TSrcSelectionMode PasteMode, const String& Value, bool AddToUndo) {
  IncreasePaintLock();
  fLines->BeginUpdate();
  TScopeExit end([this] {
    fLines->EndUpdate();
    DecreasePaintLock();
  });
  const TBufferCoord bb = BlockBegin(), be = BlockEnd();
  if (SelAvail()) {
    DeleteSelectionByMode(bb, be);
    PlaceCaret(bb);
  }
  if (!Value.empty() && Value[0] != u'\0') InsertByMode(PasteMode, Value, AddToUndo);
  if (fCaretY < 1) PlaceCaretY(1);
  // The buffer's change handler collapses the block onto the caret once a
  // window shows it; without one the block must not keep pointing at text
  // that is gone.
  if (!HandleAllocated()) {
    const TSrcSelectionMode mode = fActiveSelectionMode;
    SetBlockBegin(CaretXY());
    fActiveSelectionMode = mode;
  }
}

void TCustomSrcEdit::DeleteSelectionByMode(const TBufferCoord& BB, const TBufferCoord& BE) {
  switch (fActiveSelectionMode) {
    case smNormal: {
      if (fLines->Count() == 0) break;
      String joined = Copy(fLines->LineRef(BB.Line - 1), 1, BB.Char - 1) + Copy(fLines->LineRef(BE.Line - 1), BE.Char);
      fLines->DeleteLines(BB.Line, std::min(BE.Line, fLines->Count()) - BB.Line);
      if (fOptions.Contains(eoScrollPastEol) && fOptions.Contains(eoTrimTrailingSpaces))
        joined = TrimTrailingBlanks(joined);
      fLines->Put(BB.Line - 1, joined);
      MoveMarksForDeletedLines(BB.Line, BE.Line - BB.Line);
      break;
    }
    case smLine: {
      const Integer count = fLines->Count();
      const Integer last = std::min(BE.Line, count);
      if (last == count && count > 0) {
        // The buffer keeps a line where its last one was.
        fLines->Put(last - 1, String());
        if (last > BB.Line) fLines->DeleteLines(BB.Line - 1, last - BB.Line);
      } else if (last >= BB.Line) {
        fLines->DeleteLines(BB.Line - 1, last - BB.Line + 1);
      }
      PlaceCaretEx(false, TBufferCoord{1, BB.Line});
      MoveMarksForDeletedLines(BB.Line, BE.Line - BB.Line + 1);
      break;
    }
    case smColumn: {
      // The block is the columns it shows: a row's characters are those
      // its display columns cover, which a tab before them moves.
      const std::vector<TColumnRowSpan> spans = ColumnBlockSpans(BB, BE);
      for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        if (it->Line < 1 || it->Line > fLines->Count()) continue;
        String s = fLines->LineRef(it->Line - 1);
        const auto length = static_cast<Integer>(s.size());
        if (length < it->From) continue;
        s.erase(static_cast<size_t>(it->From - 1), static_cast<size_t>(std::min(it->To, length + 1) - it->From));
        StoreLine(it->Line - 1, s);
      }
      const Integer left = spans.empty() ? std::min(BB.Char, BE.Char) : spans.back().From;
      PlaceCaretEx(false, TBufferCoord{left, fBlockEnd.Line});
      break;
    }
  }
}

Integer TCustomSrcEdit::InsertByMode(TSrcSelectionMode PasteMode, const String& Value, bool AddToUndo) {
  const std::vector<String> segments = SplitAtLineBreaks(Value);
  const Integer startLine = fCaretY, startColumn = fCaretX;
  const bool trim = fOptions.Contains(eoTrimTrailingSpaces);
  Integer added = 0;
  Integer caretX = fCaretX, caretY = fCaretY;
  switch (PasteMode) {
    case smNormal: {
      const String& line = fLines->LineRef(caretY - 1);
      String left = Copy(line, 1, startColumn - 1);
      if (static_cast<Integer>(left.size()) < startColumn - 1)
        left.append(static_cast<size_t>(startColumn - 1) - left.size(), u' ');
      const String right = Copy(line, startColumn);
      String stored;
      if (segments.size() == 1) {
        stored = left + segments[0] + right;
        StoreLine(caretY - 1, stored);
      } else {
        StoreLine(caretY - 1, left + segments[0]);
        const Integer breaks = static_cast<Integer>(segments.size()) - 1;
        fLines->InsertLines(caretY, breaks);
        for (size_t k = 1; k < segments.size(); ++k) {
          ++caretY;
          stored = k + 1 == segments.size() ? segments[k] + right : segments[k];
          StoreLine(caretY - 1, stored);
        }
        added = breaks;
      }
      if (trim && right.empty())
        caretX = ExpandedTextLength(stored, fTabWidth) + 1;
      else if (trim)
        caretX = static_cast<Integer>(TrimTrailingBlanks(stored).size() - TrimTrailingBlanks(right).size()) + 1;
      else
        caretX = static_cast<Integer>(stored.size() - right.size()) + 1;
      break;
    }
    case smLine: {
      caretX = 1;
      // In overwrite mode the segments before a break write over the lines
      // below the caret's, all but the last one: those lines are recorded
      // as deleted, so that undo puts them back under the pasted ones.
      const Integer overwritten =
          fInserting ? 0 : std::min(static_cast<Integer>(segments.size()) - 1, fLines->Count() - caretY);
      if (AddToUndo && overwritten > 0) {
        String removed;
        for (Integer i = 0; i < overwritten; ++i) removed += fLines->LineRef(caretY - 1 + i) + u"\r\n";
        fUndoList->AddChange(crDelete, TBufferCoord{1, caretY}, TBufferCoord{1, caretY + overwritten}, removed,
                             smNormal);
      }
      for (size_t k = 0; k + 1 < segments.size(); ++k) {
        if (caretY == fLines->Count() || fInserting) {
          fLines->Insert(caretY - 1, String());
          ++added;
        }
        StoreLine(caretY - 1, segments[k]);
        ++caretY;
      }
      const String& last = segments.back();
      if (caretY > fLines->Count())
        fLines->Add(last);
      else
        fLines->Put(caretY - 1, last + fLines->LineRef(caretY - 1));
      if (trim) fLines->Put(caretY - 1, TrimTrailingBlanks(fLines->LineRef(caretY - 1)));
      caretX = static_cast<Integer>(last.size()) + 1;
      break;
    }
    case smColumn: {
      const Integer insertPos = startColumn;
      Integer lastLength = 0;
      for (size_t k = 0; k < segments.size(); ++k) {
        const String& segment = segments[k];
        if (!segment.empty()) {
          String s;
          if (caretY > fLines->Count()) {
            while (caretY > fLines->Count()) {
              fLines->Add(String());
              ++added;
              // Each added line is recorded as the break at the end of the
              // line before it, so that undo takes every one of them.
              const Integer addedLine = fLines->Count();
              if (AddToUndo && addedLine - 1 >= 1) {
                const Integer previous = static_cast<Integer>(fLines->LineRef(addedLine - 2).size());
                fUndoList->AddChange(crLineBreak, TBufferCoord{previous + 1, addedLine - 1},
                                     TBufferCoord{previous + 1, addedLine - 1}, String(), fActiveSelectionMode);
              }
            }
            s = String(static_cast<size_t>(insertPos - 1), u' ') + segment;
          } else {
            s = fLines->LineRef(caretY - 1);
            const auto length = static_cast<Integer>(s.size());
            if (length < insertPos - 1) {
              s.append(static_cast<size_t>(insertPos - 1 - length), u' ');
              // The fill of a short line is recorded before its piece, so
              // that undo takes both.
              if (AddToUndo)
                fUndoList->AddChange(crWhiteSpaceAdd, TBufferCoord{insertPos, caretY},
                                     TBufferCoord{length + 1, caretY}, String(), smNormal);
            }
            s.insert(static_cast<size_t>(insertPos - 1), segment);
          }
          StoreLine(caretY - 1, s);
          // A column piece, whatever the mode of the selection it replaced:
          // its undo takes the piece, not the piece's line.
          if (AddToUndo)
            fUndoList->AddChange(crPaste, TBufferCoord{insertPos, caretY},
                                 TBufferCoord{insertPos + static_cast<Integer>(segment.size()), caretY}, String(),
                                 smColumn);
          lastLength = static_cast<Integer>(segment.size());
        }
        if (k + 1 < segments.size()) ++caretY;
      }
      caretX = insertPos + lastLength;
      break;
    }
  }
  if (added > 0)
    MoveMarksForInsertedLines(PasteMode == smNormal && startColumn > 1 ? startLine + 1 : startLine, added);
  // Placing the caret at the end applies its limits, reports the move and
  // scrolls it into view.
  PlaceCaret(TBufferCoord{caretX, caretY});
  return added;
}

void TCustomSrcEdit::InsertColumnAtDisplayColumn(Integer Column, Integer FirstRow, const String& Value) {
  IncreasePaintLock();
  fLines->BeginUpdate();
  TScopeExit end([this] {
    fLines->EndUpdate();
    DecreasePaintLock();
  });
  const std::vector<String> segments = SplitAtLineBreaks(Value);
  // Every row's place first: the pieces go in from the last, so that the
  // earlier rows of a wrapped line keep theirs.
  std::vector<TBufferCoord> places;
  for (size_t k = 0; k < segments.size(); ++k)
    places.push_back(DisplayToBufferPos(TDisplayCoord{Column, FirstRow + static_cast<Integer>(k)}));
  for (size_t k = segments.size(); k-- > 0;) {
    const TBufferCoord at = places[k];
    if (segments[k].empty() || at.Line < 1 || at.Line > fLines->Count()) continue;
    String s = fLines->LineRef(at.Line - 1);
    if (static_cast<Integer>(s.size()) < at.Char - 1) s.append(static_cast<size_t>(at.Char - 1) - s.size(), u' ');
    s.insert(static_cast<size_t>(at.Char - 1), segments[k]);
    StoreLine(at.Line - 1, s);
  }
}

void TCustomSrcEdit::InsertColumnBlock(const TBufferCoord& BB, const TBufferCoord& BE, const String& Value,
                                       bool AddToUndo) {
  IncreasePaintLock();
  TScopeExit unlock([this] { DecreasePaintLock(); });
  SetCaretAndSelection(BB, BB, BE);
  fActiveSelectionMode = smColumn;
  ReplaceSelectionTextEx(smColumn, Value, AddToUndo);
  StatusChanged({scSelection});
}

}  // namespace editor
