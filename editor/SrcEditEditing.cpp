// The commands that type, delete and break lines. Each records what it
// changed in the undo list so that undo and redo can replay it.
#include <algorithm>

#include "editor/SrcEdit.h"
#include "platform/rtl/ScopeGuard.h"

namespace editor {

// Dispatches one edit command to the method that carries it out. Commands that come in pairs share
// a method and are told apart by the bool passed: ecLineBreak moves the caret to the new line and
// ecInsertLine leaves it where it is. An unknown command falls through to the default and changes
// nothing. ecChar fires no paint event here because TypeChar fires its own.
void TCustomSrcEdit::ExecuteEditCommand(TSrcEditorCommand Command, Char AChar, void* Data) {
  switch (Command) {
    case ecChar:
      TypeChar(AChar);
      break;
    case ecDeleteLastChar:
      if (SelAvail()) {
        FireTransientPaintEx(ttBefore, true);
        DeleteSelectionForCommand(crDelete, crDeleteAfterCursor);
        FireTransientPaintEx(ttAfter, true);
      } else {
        FireTransientPaintEx(ttBefore, true);
        DeleteLastChar();
        FireTransientPaintEx(ttAfter, true);
      }
      break;
    case ecDeleteChar:
      FireTransientPaint(ttBefore);
      if (SelAvail())
        DeleteSelectionForCommand(crDelete, crDeleteAfterCursor);
      else
        DeleteChar();
      FireTransientPaint(ttAfter);
      break;
    case ecDeleteWord:
    case ecDeleteEOL:
      FireTransientPaint(ttBefore);
      DeleteToWordEndOrLineEnd(Command == ecDeleteEOL);
      break;
    case ecDeleteLastWord:
    case ecDeleteBOL:
      FireTransientPaint(ttBefore);
      DeleteToWordStartOrLineStart(Command == ecDeleteBOL);
      FireTransientPaint(ttAfter);
      break;
    case ecDeleteLine:
      FireTransientPaint(ttBefore);
      DeleteLine();
      break;
    case ecImeStr:
      // InsertImeString builds a string straight from the pointer, so a null Data has to be
      // stopped here.
      if (Data) InsertImeString(static_cast<const Char*>(Data));
      break;
    case ecClearAll:
      ClearAll();
      break;
    case ecLineBreak:
    case ecInsertLine:
      BreakLine(Command == ecLineBreak);
      break;
    default:
      break;
  }
}

// Deletes the selection and records it under a reason that tells which way it was made: Forward
// when the raw begin lies before the raw end, Backward otherwise. A selection from (8,2) back to
// (3,2) is therefore recorded with Backward. The caller makes sure that there is a selection.
void TCustomSrcEdit::DeleteSelectionForCommand(TSrcChangeReason Forward, TSrcChangeReason Backward) {
  // The tabs a column block cuts are recorded in the same step.
  fUndoList->BeginBlock();
  TScopeExit end([this] { fUndoList->EndBlock(); });
  // The text, the raw ends and the mode are all taken before the replacement, since the record
  // made after it must describe the selection as it was.
  const String removed = SelTextForDeletion();
  const TBufferCoord rawBegin = fBlockBegin, rawEnd = fBlockEnd;
  const TSrcSelectionMode mode = fActiveSelectionMode;
  ReplaceSelectionText(String());
  const bool forward = rawBegin.Line < rawEnd.Line || (rawBegin.Line == rawEnd.Line && rawBegin.Char < rawEnd.Char);
  fUndoList->AddChange(forward ? Forward : Backward, rawBegin, rawEnd, removed, mode);
}

// Finds the indent to fall back to: walks up from the line above the caret and takes the first
// leading blank count below Indent. With Indent 8 and counts of 8, 12 and 4 going up, the result
// is 4. For a positive Indent the result is always smaller than Indent, so callers can subtract it
// and be left with at least 1.
Integer TCustomSrcEdit::SmartUnindentTarget(Integer Indent, bool Expanded) {
  Integer got = 0;
  bool found = false;
  for (Integer line = fCaretY - 1; line >= 1; --line) {
    got = CountLeadingBlanksEx(fLines->LineRef(line - 1), Expanded);
    if (got < Indent) {
      found = true;
      break;
    }
  }
  if (!found && got > Indent) got = 0;
  if (got == Indent) got = 0;
  return got;
}

// Backspace without a selection, in three cases: the caret beyond the line's end only moves, the
// caret in column 1 joins the line to the one before, and otherwise text before the caret goes.
// Each case leaves what it deleted in removed, and the single undo record at the end is built from
// that and the caret's old and new positions.
void TCustomSrcEdit::DeleteLastChar() {
  const TBufferCoord before = CaretXY();
  const String temp = LineText();
  const Integer len = static_cast<Integer>(temp.size());
  String removed;
  if (fCaretX > len + 1) {
    if (!fOptions.Contains(eoSmartTabDelete)) {
      PlaceCaretX(fCaretX - 1);
    } else if (len > 0) {
      PlaceCaretX(len + 1);
    } else {
      // On an empty line the columns left of the caret count as its indent. With the caret in
      // column 9, want is 8; a target of 4 takes 4 off and leaves the caret in column 5.
      const Integer want = fCaretX - 1;
      const Integer got = SmartUnindentTarget(want, fOptions.Contains(eoTrimTrailingSpaces));
      fCaretX -= want - got;
      RememberCaretColumn();
      StatusChanged({scCaretX});
    }
  } else if (fCaretX == 1) {
    if (fCaretY == 1) return;
    // Joins the caret line to the one before.
    String tail = temp;
    if (fOptions.Contains(eoTrimTrailingSpaces)) tail = TrimTrailingBlanks(tail);
    const String& previous = fLines->LineRef(fCaretY - 2);
    const TBufferCoord joinAt{static_cast<Integer>(previous.size()) + 1, fCaretY - 1};
    const String joined = previous + tail;
    // Kept in a local because PlaceCaret moves fCaretY up before the marks are adjusted.
    const Integer caretLine = fCaretY;
    fLines->Delete(caretLine - 1);
    PlaceCaret(joinAt);
    StoreLine(joinAt.Line - 1, joined);
    MoveMarksForDeletedLines(caretLine, 1);
    removed = u"\r\n";
  } else {
    const Integer leading = CountLeadingBlanks(temp);
    // The caret is between column 2 and len + 1 here, so the index is always within the line.
    const Char prev = temp[static_cast<size_t>(fCaretX - 2)];
    String line = temp;
    // One character goes unless the caret stands exactly at the end of the leading blanks; only
    // there does a whole indent step go at once.
    if (prev > 32 || fCaretX - 1 != leading) {
      // The caret moves first, so that the index fCaretX - 1 below names the character that was
      // before it: from column 5 it goes to 4, and index 3 is removed. The indent branch does the
      // opposite and takes its indexes from the old caret.
      PlaceCaretX(fCaretX - 1);
      removed = line.substr(static_cast<size_t>(fCaretX - 1), 1);
      line.erase(static_cast<size_t>(fCaretX - 1), 1);
    } else {
      Integer count = 0;
      if (fOptions.Contains(eoSmartTabDelete)) {
        count = leading - SmartUnindentTarget(leading, false);
      } else {
        // Back to the previous tab stop, a tab on the way counting whole.
        Integer p = (DisplayX() - 1) % fTabWidth;
        // On a tab stop the whole step before it goes. With a tab width of 4, display column 7
        // gives 6 % 4 = 2 blanks, while column 9 gives 0 and so 4.
        if (p == 0) p = fTabWidth;
        count = 0;
        while (count < p && count < fTabWidth && count < fCaretX - 1) {
          const Char c = line[static_cast<size_t>(fCaretX - 2 - count)];
          ++count;
          if (c == u'\t') break;
        }
      }
      // Keeps at least one character going and never reaches past the start of the line.
      count = std::clamp<Integer>(count, 1, fCaretX - 1);
      const auto from = static_cast<size_t>(fCaretX - 1 - count);
      removed = line.substr(from, static_cast<size_t>(count));
      line.erase(from, static_cast<size_t>(count));
      fCaretX -= count;
      RememberCaretColumn();
      StatusChanged({scCaretX});
    }
    StoreLine(fCaretY - 1, line);
  }
  // A caret that only moved through virtual space has removed nothing, so it leaves no undo
  // record.
  if (CaretXY() != before && !removed.empty())
    fUndoList->AddChange(crSilentDelete, CaretXY(), before, removed, smNormal);
  EnsureCursorPosVisible();
}

// Deletes the character at the caret or, at or beyond the line's end, the line break after it. The
// caret stays put, and end marks where the removed text ended before the deletion. At the end of
// the last line there is nothing to delete and nothing is recorded.
void TCustomSrcEdit::DeleteChar() {
  RememberCaretColumn();
  const String temp = LineText();
  const Integer len = static_cast<Integer>(temp.size());
  String removed;
  TBufferCoord end;
  if (fCaretX <= len) {
    removed = temp.substr(static_cast<size_t>(fCaretX - 1), 1);
    String line = temp;
    line.erase(static_cast<size_t>(fCaretX - 1), 1);
    StoreLine(fCaretY - 1, line);
    end = TBufferCoord{fCaretX + 1, fCaretY};
  } else if (fCaretY < fLines->Count()) {
    // The next line has to join at the caret, not at the end of the text: with 3 characters and
    // the caret in column 6, two spaces are added first. At the line's end the padding is empty.
    const String padded = temp + String(static_cast<size_t>(fCaretX - 1 - len), u' ');
    // Lines are counted from 1 and the list from 0, so index fCaretY is the line below the caret.
    const String next = fLines->LineRef(fCaretY);
    StoreLine(fCaretY - 1, padded + next);
    fLines->Delete(fCaretY);
    MoveMarksForDeletedLines(fCaretY + 1, 1);
    removed = u"\r\n";
    end = TBufferCoord{1, fCaretY + 1};
  } else {
    return;
  }
  fUndoList->AddChange(crSilentDeleteAfterCursor, CaretXY(), end, removed, smNormal);
}

// Deletes from the caret to the word's or line's end, together with the spaces that follow. It
// selects the range and replaces it, so a selection that existed before is given up.
void TCustomSrcEdit::DeleteToWordEndOrLineEnd(bool LineEnd) {
  const TBufferCoord caret = CaretXY();
  const String& temp = LineText();
  const Integer len = static_cast<Integer>(temp.size());
  TBufferCoord wp = LineEnd ? TBufferCoord{len + 1, fCaretY} : WordEnd();
  String looked = temp;
  const bool before = wp.Line < caret.Line || (wp.Line == caret.Line && wp.Char < caret.Char);
  // The end found is not past the caret, so the range would be empty or backwards. At a line's end
  // it is extended to the start of the next line, which makes the command join the two lines;
  // elsewhere it is extended over one character that is not a space.
  if (before || (wp == caret && fCaretY < fLines->Count())) {
    if (wp.Char > static_cast<Integer>(looked.size())) {
      if (wp.Line < fLines->Count()) {
        wp = TBufferCoord{1, wp.Line + 1};
        looked = fLines->LineRef(wp.Line - 1);
      }
    } else if (looked[static_cast<size_t>(wp.Char - 1)] != u' ') {
      ++wp.Char;
    }
  }
  // looked is the line wp is now on, so after a step to the next line its leading spaces go too:
  // "ab" with the caret at its end, followed by "  cd", becomes "abcd".
  while (wp.Char >= 1 && wp.Char <= static_cast<Integer>(looked.size()) &&
         looked[static_cast<size_t>(wp.Char - 1)] == u' ')
    ++wp.Char;
  if (wp == caret) return;
  SetActiveSelectionMode(smNormal);
  SetBlockBegin(caret);
  SetBlockEnd(wp);
  const String removed = SelText();
  // A caret in virtual space: the gap is filled, so that the next line
  // joins at the caret.
  const Integer gap = std::max(0, caret.Char - std::min(caret.Char, len + 1));
  // With 3 characters and the caret in column 6, the gap is 6 - 4 = 2 spaces; for a caret within
  // the line it is 0 and the range is simply deleted.
  ReplaceSelectionText(String(static_cast<size_t>(gap), u' '));
  fUndoList->AddChange(crSilentDeleteAfterCursor, caret, wp, removed, smNormal);
  PlaceCaret(caret);
}

// The block is set backwards, from the caret to the earlier position, and the caret ends up at
// that position. If it is there already, as in column 1 with LineStart, the method returns before
// it touches the selection or the undo list.
void TCustomSrcEdit::DeleteToWordStartOrLineStart(bool LineStart) {
  const TBufferCoord wp = LineStart ? TBufferCoord{1, fCaretY} : PrevWordPos();
  if (wp == CaretXY()) return;
  SetActiveSelectionMode(smNormal);
  SetBlockBegin(CaretXY());
  SetBlockEnd(wp);
  const String removed = SelText();
  ReplaceSelectionText(String());
  fUndoList->AddChange(crSilentDelete, wp, CaretXY(), removed, smNormal);
  PlaceCaret(wp);
}

// Deletes the caret's line with its line break. The last line has no break after it, so it is only
// emptied and stays in the list; once it is empty the command does nothing.
void TCustomSrcEdit::DeleteLine() {
  const Integer count = fLines->Count();
  if (count == 0 || (fCaretY == count && LineText().empty())) return;
  if (SelAvail()) SetBlockBegin(CaretXY());
  String removed = LineText();
  const Integer line = fCaretY;
  if (line == count) {
    StoreLine(line - 1, String());
    fUndoList->AddChange(crSilentDeleteAfterCursor, TBufferCoord{1, line},
                         TBufferCoord{static_cast<Integer>(removed.size()) + 1, line}, removed, smNormal);
  } else {
    fLines->Delete(line - 1);
    removed += u"\r\n";
    // The range ends at the start of the next line because the removed text includes the line
    // break.
    fUndoList->AddChange(crSilentDeleteAfterCursor, TBufferCoord{1, line}, TBufferCoord{1, line + 1}, removed,
                         smNormal);
    // The deleted line's marks go to the line above, the first line's stay
    // on it: there is no line 0 to show them.
    MoveMarksForDeletedLines(line == 1 ? 1 : line - 1, 1);
  }
  PlaceCaret(TBufferCoord{1, line});
}

// Inserts a whole composed string at the caret as one undo step. S must be a zero-terminated
// string and not null. In overwrite mode it replaces as many characters as it brings, as far as
// the line has them.
void TCustomSrcEdit::InsertImeString(const Char* S) {
  const String text(S);
  if (text.empty()) return;
  if (SelAvail()) {
    fUndoList->BeginBlock();
    TScopeExit end([this] { fUndoList->EndBlock(); });
    // The ordered start: a selection made backwards ends where it began.
    const String removed = SelTextForDeletion();
    const TBufferCoord start = BlockBegin();
    // The deletion is recorded while the block still describes the old selection; the insertion
    // can only be recorded after the replacement, when its end is known.
    fUndoList->AddChange(crDelete, fBlockBegin, fBlockEnd, removed, fActiveSelectionMode);
    ReplaceSelectionText(text);
    fUndoList->AddChange(crInsert, start, BlockEnd(), String(), smNormal);
    InvalidateGutter();
    return;
  }
  const TBufferCoord before = CaretXY();
  String line = fCaretY <= fLines->Count() ? fLines->LineRef(fCaretY - 1) : String();
  const Integer len = static_cast<Integer>(line.size());
  const Integer pad = std::max(0, fCaretX - len - 1);
  // Refused before anything has been changed or recorded.
  if (pad > MaxVirtualSpace) return;
  line.append(static_cast<size_t>(pad), u' ');
  const auto at = static_cast<size_t>(fCaretX - 1);
  String removed;
  if (!fInserting) {
    // Stops at the line's end: four characters typed over the last two remove only two. The
    // padding above guarantees that at is not past the end of the line.
    removed = line.substr(at, std::min(text.size(), line.size() - at));
    line.erase(at, removed.size());
  }
  line.insert(at, text);
  const TSrcEditorOptions savedOptions = fOptions;
  fOptions += eoScrollPastEol;
  TScopeExit restore([this, savedOptions] { fOptions = savedOptions; });
  StoreLine(fCaretY - 1, line);
  fUndoList->BeginBlock();
  TScopeExit end([this] { fUndoList->EndBlock(); });
  // The fill is recorded too, so that undo gives the line back as it was.
  if (pad > 0)
    fUndoList->AddChange(crWhiteSpaceAdd, before, TBufferCoord{before.Char - pad, fCaretY}, String(), smNormal);
  SetCaretX(fCaretX + static_cast<Integer>(text.size()));
  fUndoList->AddChange(crInsert, before, CaretXY(), removed, smNormal);
  // Once the caret passes the right edge the view jumps by up to 25 columns rather than one, and
  // by less than a window's width if the window is narrow.
  if (fCaretX >= fLeftChar + fCharsInWindow) SetLeftChar(fLeftChar + std::min(25, fCharsInWindow - 1));
}

// Unlike the other deletions here, this one cannot be undone: the undo and redo lists are emptied
// after the text. The bookmark slots are reset with the mark list so that none keeps pointing to a
// mark that was in it.
void TCustomSrcEdit::ClearAll() {
  fLines->Clear();
  fMarkList->Clear();
  fBookMarks.fill(nullptr);
  fUndoList->Clear();
  fRedoList->Clear();
  SetModified(false);
}

// Breaks the line at the caret, in one undo step with the deletion of a selection. The four cases
// are an empty line, a caret at or beyond the line's end, a caret in column 1 and a caret inside
// the text. Without MoveCaret the caret stays before the break.
void TCustomSrcEdit::BreakLine(bool MoveCaret) {
  fUndoList->BeginBlock();
  TScopeExit endBlock([this] { fUndoList->EndBlock(); });
  // The same reason is given for both directions, so the way the selection was made does not
  // matter here.
  if (SelAvail()) DeleteSelectionForCommand(crDelete, crDelete);
  if (fLines->Count() == 0) fLines->Add(String());
  const String temp = LineText();
  const Integer len = static_cast<Integer>(temp.size());
  const TBufferCoord caret = CaretXY();
  const bool atStart = fCaretX == 1;
  if (len == 0) {
    Integer indent = 0;
    if (fOptions.Contains(eoAutoIndent))
      for (Integer line = fCaretY; line >= 1; --line)
        if (!fLines->LineRef(line - 1).empty()) {
          // The indent comes from the nearest line above that has text. It only sets the caret's
          // column; no blanks are written into the new line.
          indent = CountLeadingBlanksEx(fLines->LineRef(line - 1), true);
          break;
        }
    fLines->Insert(fCaretY - 1, String());
    fUndoList->AddChange(crLineBreak, caret, caret, String(), smNormal);
    if (MoveCaret) PlaceCaret(TBufferCoord{indent + 1, fCaretY + 1});
  } else if (len < fCaretX) {
    const Integer indent = fOptions.Contains(eoAutoIndent) ? CountLeadingBlanks(temp) : 0;
    fLines->Insert(fCaretY, String());
    fUndoList->AddChange(crLineBreak, caret, caret, String(), smNormal);
    if (MoveCaret) {
      PlaceCaret(TBufferCoord{1, fCaretY + 1});
      // The indent is typed, so that it goes through smart tabs and undo
      // takes it away with the break.
      for (Integer i = 0; i < indent && i < len; ++i) {
        const Char c = temp[static_cast<size_t>(i)];
        CommandProcessor(c == u'\t' ? ecTab : ecChar, c, nullptr);
      }
    }
  } else if (atStart) {
    // The empty line goes in above, which pushes the whole text down without rewriting it; the
    // caret follows the text by one line and stays in column 1.
    fLines->Insert(fCaretY - 1, String());
    fUndoList->AddChange(crLineBreak, caret, caret, temp, smNormal);
    if (MoveCaret) PlaceCaretY(fCaretY + 1);
  } else {
    // The caret is inside the text here, so neither half is empty. For "  foobar" with the caret
    // in column 6, left is "  foo" and right is "bar", which goes to the new line behind an indent
    // two columns wide.
    const String left = temp.substr(0, static_cast<size_t>(fCaretX - 1));
    const String right = temp.substr(static_cast<size_t>(fCaretX - 1));
    StoreLine(fCaretY - 1, left);
    const Integer indent = CountLeadingBlanksEx(left, true);
    const String newLine = MakeIndent(indent, true) + right;
    fLines->Insert(fCaretY, newLine);
    fUndoList->AddChange(crLineBreak, caret, caret, right, smNormal);
    // The caret's column counts the characters of the indent made, not the columns it covers; the
    // two differ if it contains tabs.
    if (MoveCaret) PlaceCaret(TBufferCoord{static_cast<Integer>(MakeIndent(indent, true).size()) + 1, fCaretY + 1});
  }
  // A break in column 1 moves the line's text down, so its marks go with it; after any other break
  // they stay and only those of later lines move. Both values were saved before the caret moved.
  MoveMarksForInsertedLines(atStart ? caret.Line : caret.Line + 1, 1);
  SetBlockBegin(CaretXY());
  EnsureCursorPosVisible();
  RememberCaretColumn();
}

// Types one character, replacing the selection if there is one; otherwise it goes in at the caret,
// or over the character there in overwrite mode. A caret beyond the line's end has the gap filled
// first. The refusals return before the text or the undo list is touched.
void TCustomSrcEdit::TypeChar(Char AChar) {
  // Control characters are refused: a tab arrives as its own command.
  if (AChar < 32 || AChar == 127) return;
  if (SelAvail()) {
    fUndoList->BeginBlock();
    TScopeExit end([this] { fUndoList->EndBlock(); });
    const String removed = SelTextForDeletion();
    TBufferCoord start = BlockBegin();
    // In line mode whole lines are replaced, so the insertion starts in column 1 wherever the
    // selection began.
    if (fActiveSelectionMode == smLine) start.Char = 1;
    fUndoList->AddChange(crDelete, fBlockBegin, fBlockEnd, removed, fActiveSelectionMode);
    ReplaceSelectionText(String(1, AChar));
    if (fActiveSelectionMode != smColumn) fUndoList->AddChange(crInsert, start, BlockEnd(), String(), smNormal);
  } else {
    const TBufferCoord before = CaretXY();
    String line = fCaretY <= fLines->Count() ? fLines->LineRef(fCaretY - 1) : String();
    const Integer len = static_cast<Integer>(line.size());
    if (fInserting && !fWordWrapPlugin && !fOptions.Contains(eoAutoSizeMaxScrollWidth) &&
        fCaretX > fMaxScrollWidth)
      return;
    Integer pad = 0;
    if (fCaretX > len + 1) {
      // In both modes the fill ends just before the caret, so that what is
      // typed lands there and undo takes the fill away with it.
      const Integer n = fCaretX - len - 1;
      // Filling up to a caret beyond the virtual space would take memory
      // without bound: the character is refused.
      if (n > MaxVirtualSpace) return;
      const String fill = len == 0 ? MakeIndent(n, true) : String(static_cast<size_t>(std::max(n, 0)), u' ');
      line += fill;
      // Counted in characters of the fill, which may be fewer than the n columns it covers when
      // MakeIndent uses tabs.
      pad = static_cast<Integer>(fill.size());
    }
    // Virtual space is in force until the command ends.
    const TSrcEditorOptions savedOptions = fOptions;
    fOptions += eoScrollPastEol;
    TScopeExit restore([this, savedOptions] { fOptions = savedOptions; });
    const auto at = static_cast<size_t>(std::max(fCaretX - 1, 0));
    if (fInserting) {
      const bool wasEmpty = len == 0;
      // A fill with tabs can leave the line shorter than the caret's column, so the index is held
      // to the line's end.
      line.insert(std::min(at, line.size()), 1, AChar);
      Integer newX = fCaretX + 1;
      if (fOptions.Contains(eoTrimTrailingSpaces) && AChar == u' ' && TrimTrailingBlanks(line).empty())
        newX = static_cast<Integer>(line.size()) + 1;
      else if (wasEmpty)
        newX = static_cast<Integer>(line.size()) + 1;
      StoreLine(fCaretY - 1, line);
      SetCaretX(newX);
      if (pad == 0) {
        fUndoList->AddChange(crInsert, before, CaretXY(), String(), smNormal);
      } else {
        fUndoList->BeginBlock();
        TScopeExit end([this] { fUndoList->EndBlock(); });
        // With 3 characters and the caret in column 6, the fill is 2 and the caret is now in
        // column 7: this record runs from 6 to 4, and the one for the character from 6 to 7.
        fUndoList->AddChange(crWhiteSpaceAdd, TBufferCoord{fCaretX - 1, fCaretY},
                             TBufferCoord{before.Char - pad, fCaretY}, String(), smNormal);
        fUndoList->AddChange(crInsert, before, CaretXY(), String(), smNormal);
      }
    } else {
      // At the line's end there is nothing to overwrite: removed stays empty and the character is
      // appended.
      const String removed = at < line.size() ? line.substr(at, 1) : String();
      if (at < line.size())
        line[at] = AChar;
      else
        line.push_back(AChar);
      StoreLine(fCaretY - 1, line);
      fUndoList->BeginBlock();
      TScopeExit end([this] { fUndoList->EndBlock(); });
      if (pad > 0)
        fUndoList->AddChange(crWhiteSpaceAdd, before, TBufferCoord{before.Char - pad, fCaretY}, String(), smNormal);
      fUndoList->AddChange(crInsert, before, TBufferCoord{fCaretX + 1, fCaretY}, removed, smNormal);
      SetCaretX(fCaretX + 1);
    }
    if (fCaretX >= fLeftChar + fCharsInWindow) SetLeftChar(fLeftChar + std::min(25, fCharsInWindow - 1));
  }
  FireTransientPaint(ttAfter);
}

}  // namespace editor
