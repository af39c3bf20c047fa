// The commands that move the caret, select, scroll, switch modes and jump to
// bookmarks, the translation of keys into commands, and the caret-movement
// primitives they share. Every command runs under the paint lock so that
// scroll bars, caret and status are brought up to date once.
#include <algorithm>

#include "editor/SrcEdit.h"
#include "editor/WordWrap.h"
#include "platform/rtl/ScopeGuard.h"

namespace editor {

namespace {

bool IsBlank(Char C) { return C == u' ' || C == u'\t'; }

// The first key of a possible two-key stroke lies in this range: the
// letters, digits and the keys around them, never a modifier alone.
constexpr Word FirstPendingKey = 0x1E, LastPendingKey = 0x91;

}  // namespace

// ---------------------------------------------------------------------------
// Keys

TSrcEditorCommand TCustomSrcEdit::KeyToCommand(Word Code, TShiftState Shift) {
  // The key is tried first as the second half of a stroke begun by the key kept from the last
  // call, then as a stroke of its own, so a two-key stroke wins over a one-key one.
  TSrcEditorCommand result = ecNone;
  int i = fKeyStrokes->FindKeycode2(fLastKey, fLastShiftState, Code, Shift);
  if (i < 0) i = fKeyStrokes->FindKeycode(Code, Shift);
  if (i >= 0) result = fKeyStrokes->Items(i)->Command();
  // A key that gave no command is kept as a possible first half. The second search above failed
  // for it too, so a wrong second key may itself begin the next stroke.
  if (result == ecNone && Code >= FirstPendingKey && Code <= LastPendingKey) {
    fLastKey = Code;
    fLastShiftState = Shift;
  } else {
    // A command found, or a key outside the range, ends the pending stroke. Otherwise the next key
    // would still be paired with the old one.
    fLastKey = 0;
    fLastShiftState = {};
  }
  return result;
}

// Fills a newly added stroke with both keys, their shift states and the command. No search is made
// here for a stroke that already has the same keys.
void TCustomSrcEdit::AddKey(TSrcEditorCommand Command, Word Key1, TShiftState SS1, Word Key2, TShiftState SS2) {
  TSrcEditKeyStroke* stroke = fKeyStrokes->Add();
  stroke->SetKey(Key1);
  stroke->SetShift(SS1);
  stroke->SetKey2(Key2);
  stroke->SetShift2(SS2);
  stroke->SetCommand(Command);
}

// ---------------------------------------------------------------------------
// Caret moves

void TCustomSrcEdit::MoveCaretAndSelect(const TBufferCoord& ptBefore, const TBufferCoord& ptAfter,
                                        bool SelectionCommand) {
  // Typing before and after a caret move are undone separately.
  if (fOptions.Contains(eoGroupUndo) && fUndoList->CanUndo()) fUndoList->AddGroupBreak();
  IncreasePaintLock();
  TScopeExit unlock([this] { DecreasePaintLock(); });
  if (SelectionCommand) {
    // With a selection present its begin stays as the anchor and only the end follows the caret.
    // ptBefore counts just when a selecting move starts a new selection.
    if (!SelAvail()) SetBlockBegin(ptBefore);
    SetBlockEnd(ptAfter);
  } else {
    SetBlockBegin(ptAfter);
  }
  PlaceCaret(ptAfter);
}

// Under word wrap one buffer position can show in two places: after the last character of a row
// and at the start of the next. fCaretAtEOL picks the first. A step that only changes sides leaves
// the buffer position alone and returns early, without reaching MoveCaretAndSelect.
void TCustomSrcEdit::MoveCaretHorizontally(Integer DX, bool SelectionCommand) {
  if (fWordWrapPlugin) {
    if (DX <= 0) {
      const TDisplayCoord shown = DisplayXY();
      if (fCaretX > 1 && shown.Column == 1 && !fCaretAtEOL) {
        // At the start of a continuation row: the caret shows at the end of
        // the row before instead.
        fCaretAtEOL = true;
        RememberCaretColumn();
        const Integer prevRow = shown.Row - 1;
        // A row longer than the window has its end out of sight, so the caret goes to the column
        // just past the window's last one. In a shorter row it is enough to flag the caret for
        // UpdateCaret.
        if (prevRow >= 1 && fWordWrapPlugin->GetRowLength(prevRow) > fCharsInWindow)
          PlaceCaretAtDisplay(TDisplayCoord{fCharsInWindow + 1, prevRow});
        else
          fStateFlags += sfCaretChanged;
        UpdateCaret();
        return;
      }
    } else if (fCaretAtEOL) {
      // The caret shows at the end of a row, so moving right uses up the whole move by showing the
      // same position at the start of the next row.
      fCaretAtEOL = false;
      fStateFlags += sfCaretChanged;
      UpdateCaret();
      return;
    }
  }
  TBufferCoord dest = CaretXY();
  const Integer lineLen = static_cast<Integer>(LineText().size());
  const bool pastEol = fOptions.Contains(eoScrollPastEol);
  if (!pastEol && DX == -1 && dest.Char == 1 && dest.Line > 1) {
    dest.Line -= 1;
    dest.Char = static_cast<Integer>(fLines->LineRef(dest.Line - 1).size()) + 1;
  } else if (!pastEol && DX == 1 && dest.Char > lineLen && dest.Line < fLines->Count()) {
    dest = TBufferCoord{1, dest.Line + 1};
  } else {
    // In 64 bits: a page move by the window's width must not wrap.
    const int64_t target = static_cast<int64_t>(dest.Char) + DX;
    dest.Char = static_cast<Integer>(std::clamp<int64_t>(target, 1, MaxInt));
    // The furthest place is just after the last character: in a line of 10 characters, a move of
    // 80 from column 5 ends at column 11. A step right at the end of the last line also comes here
    // and stays put.
    if (!pastEol && DX > 0) dest.Char = std::min(dest.Char, lineLen + 1);
  }
  MoveCaretAndSelect(fBlockBegin, dest, SelectionCommand);
  // The caret has moved by now, so fCaretX and LineText() are those of the destination.
  if (fWordWrapPlugin && DX > 0 && fCaretX <= static_cast<Integer>(LineText().size())) {
    const TDisplayCoord shown = BufferToDisplayPos(CaretXY());
    // The first column of a continuation row is shown at the end of the row before. A line's own
    // first row is left out, since the row before it belongs to another line.
    if (shown.Column == 1 && shown.Row != LineToRow(fCaretY)) {
      fCaretAtEOL = true;
    } else if (shown.Column > fCharsInWindow + 1) {
      // Characters of the row beyond the window's edge are skipped, and the caret goes on to the
      // start of the next row.
      PlaceCaretAtDisplay(TDisplayCoord{1, shown.Row + 1});
    }
  }
}

// Works in display rows, which under word wrap may be several to a line, and turns the result back
// into a buffer position. The row is clamped to the rows there are: from row 3, a move of -10 ends
// on row 1.
void TCustomSrcEdit::MoveCaretVertically(Integer DY, bool SelectionCommand) {
  const TDisplayCoord from = DisplayXY();
  TDisplayCoord to = from;
  const int64_t row = static_cast<int64_t>(from.Row) + DY;
  if (DY >= 0) {
    const Integer rows = std::max<Integer>(1, DisplayLineCount());
    to.Row = static_cast<Integer>(std::min<int64_t>(row, rows));
  } else {
    to.Row = static_cast<Integer>(std::max<int64_t>(row, 1));
  }
  // The remembered column is used only when the row really changes. A move stopped at the first or
  // last row leaves the caret's column as it is.
  if (to.Row != from.Row && fOptions.Contains(eoKeepCaretX)) to.Column = fLastCaretX;
  const TBufferCoord dest = DisplayToBufferPos(to);
  // Vertical moves keep the remembered column, so that a run of them
  // returns to it on a line long enough.
  const Integer savedLastCaretX = fLastCaretX;
  IncreasePaintLock();
  TScopeExit unlock([this] { DecreasePaintLock(); });
  MoveCaretAndSelect(fBlockBegin, dest, SelectionCommand);
  if (fWordWrapPlugin) {
    const TDisplayCoord shown = BufferToDisplayPos(dest);
    // The position found for the end of the wanted row can map back to the start of the next one.
    // The flag keeps the caret showing on the row asked for.
    if (shown.Column == 1 && shown.Row != to.Row) fCaretAtEOL = true;
  }
  // This must follow the move and runs before the lock is released, as the scope guard acts only
  // on leaving the method.
  fLastCaretX = savedLastCaretX;
}

void TCustomSrcEdit::MoveToLineStart(bool SelectionCommand) {
  Integer target = 1;
  const bool onFirstRow = !fWordWrapPlugin || DisplayY() == LineToRow(fCaretY);
  if (fOptions.Contains(eoEnhanceHomeKey) && onFirstRow) {
    const String& line = fLines->LineRef(fCaretY - 1);
    Integer last = static_cast<Integer>(line.size());
    // The search for the indentation stays within the line's first row, even if the blanks run on
    // into the next.
    if (fWordWrapPlugin) last = std::min(last, fWordWrapPlugin->GetRowLength(LineToRow(fCaretY)));
    Integer firstNonBlank = 1;
    while (firstNonBlank <= last && IsBlank(line[static_cast<size_t>(firstNonBlank - 1)])) ++firstNonBlank;
    // With four leading blanks firstNonBlank is 5: a caret at column 12 or at column 1 goes to 5,
    // while one at 5 or at 3 goes to 1. Pressing the key again therefore switches between the two
    // places.
    if (!(firstNonBlank >= fCaretX && fCaretX != 1)) target = firstNonBlank;
  }
  TBufferCoord dest{target, fCaretY};
  // Only the display column of the target is taken and joined to the caret's present row, so on a
  // continuation row the caret goes to the start of that row, not of the line.
  if (fWordWrapPlugin)
    dest = DisplayToBufferPos(TDisplayCoord{BufferToDisplayPos(dest).Column, DisplayY()});
  MoveCaretAndSelect(CaretXY(), dest, SelectionCommand);
}

void TCustomSrcEdit::MoveToLineEnd(bool SelectionCommand) {
  const String& line = fLines->LineRef(fCaretY - 1);
  const Integer lineEnd = static_cast<Integer>(line.size()) + 1;
  const bool onLastRow = !fWordWrapPlugin || DisplayY() == LineToRow(fCaretY + 1) - 1 ||
                         fCaretY >= fLines->Count();
  Integer target = lineEnd;
  bool enhanced = false;
  if (fOptions.Contains(eoEnhanceEndKey) && onLastRow) {
    Integer lastNonBlank = static_cast<Integer>(line.size());
    Integer first = 0;
    // Trailing blanks are skipped back no further than the start of the caret's row.
    if (fWordWrapPlugin) first = DisplayToBufferPos(TDisplayCoord{1, DisplayY()}).Char - 1;
    while (lastNonBlank > first && IsBlank(line[static_cast<size_t>(lastNonBlank - 1)])) --lastNonBlank;
    target = lastNonBlank + 1;
    // For "abc" followed by two blanks the target is column 4, and from column 4 it is column 6,
    // the true end of the line.
    if (fCaretX == target) target = lineEnd;
    enhanced = true;
  }
  if (!fWordWrapPlugin) {
    MoveCaretAndSelect(CaretXY(), TBufferCoord{target, fCaretY}, SelectionCommand);
    return;
  }
  const Integer row = DisplayY();
  Integer column = enhanced ? BufferToDisplayPos(TBufferCoord{target, fCaretY}).Column
                            : fWordWrapPlugin->GetRowLength(row) + 1;
  column = std::min(column, fCharsInWindow + 1);
  const TDisplayCoord at{column, row};
  MoveCaretAndSelect(CaretXY(), DisplayToBufferPos(at), SelectionCommand);
  // The buffer position alone could show at the start of the next row, so the caret is placed
  // again by its display position to stay at the end of this one.
  PlaceCaretAtDisplay(at);
}

void TCustomSrcEdit::SelectAll() {
  TBufferCoord last{1, fLines->Count()};
  if (last.Line > 0) last.Char = static_cast<Integer>(fLines->LineRef(last.Line - 1).size()) + 1;
  else last.Line = 1;
  SetCaretAndSelection(last, TBufferCoord{1, 1}, last);
}

String TCustomSrcEdit::WordAtCursor() {
  if (fCaretY < 1 || fCaretY > fLines->Count()) return {};
  const TBufferCoord start = WordStart();
  const TBufferCoord end = WordEnd();
  if (start.Line != fCaretY || end.Char <= start.Char) return {};
  const String& line = fLines->LineRef(fCaretY - 1);
  const auto from = static_cast<size_t>(start.Char - 1);
  // The word's start may lie past the text, and substr throws when its start is beyond the size.
  if (from >= line.size()) return {};
  return line.substr(from, static_cast<size_t>(end.Char - start.Char));
}

// ---------------------------------------------------------------------------
// Executing a command

void TCustomSrcEdit::ExecuteCommand(TSrcEditorCommand Command, Char AChar, void* Data) {
  IncreasePaintLock();
  TScopeExit unlock([this] { DecreasePaintLock(); });
  // The selecting variants lie 100 above the plain moves.
  const bool sel = (Command >= ecSelLeft && Command <= ecSelGotoXY);
  // A selecting command is turned into its plain move, so that one case serves both and sel
  // carries the difference. The tests after this switch use Command itself.
  const TSrcEditorCommand move = sel ? static_cast<TSrcEditorCommand>(Command - (ecSelLeft - ecLeft)) : Command;
  switch (move) {
    case ecLeft:
      MoveCaretHorizontally(-1, sel);
      return;
    case ecRight:
      MoveCaretHorizontally(1, sel);
      return;
    case ecUp:
      MoveCaretVertically(-1, sel);
      Update();
      return;
    case ecDown:
      MoveCaretVertically(1, sel);
      Update();
      return;
    case ecWordLeft:
      MoveCaretAndSelect(CaretXY(), PrevWordPos(), sel);
      return;
    case ecWordRight:
      MoveCaretAndSelect(CaretXY(), NextWordPos(), sel);
      return;
    case ecLineStart:
      MoveToLineStart(sel);
      return;
    case ecLineEnd:
      MoveToLineEnd(sel);
      return;
    case ecPageUp:
    case ecPageDown: {
      Integer n = fLinesInWindow;
      // The half is taken before the one less: a window of 40 rows gives 20, then 19 with both
      // options.
      if (fOptions.Contains(eoHalfPageScroll)) n >>= 1;
      if (fOptions.Contains(eoScrollByOneLess)) n -= 1;
      if (move == ecPageUp) n = -n;
      // The view and the caret move by the same count, so that the caret keeps its row in the
      // window unless either is stopped at an end.
      SetTopLine(fTopLine + n);
      MoveCaretVertically(n, sel);
      Update();
      return;
    }
    case ecPageLeft:
      MoveCaretHorizontally(-fCharsInWindow, sel);
      return;
    case ecPageRight:
      MoveCaretHorizontally(fCharsInWindow, sel);
      return;
    case ecPageTop:
    case ecPageBottom: {
      const Integer row = move == ecPageTop ? fTopLine : fTopLine + fLinesInWindow - 1;
      MoveCaretAndSelect(CaretXY(), DisplayToBufferPos(TDisplayCoord{DisplayX(), row}), sel);
      Update();
      return;
    }
    case ecEditorTop:
      MoveCaretAndSelect(CaretXY(), TBufferCoord{1, 1}, sel);
      Update();
      return;
    case ecEditorBottom: {
      TBufferCoord last{1, fLines->Count()};
      if (last.Line > 0) last.Char = static_cast<Integer>(fLines->LineRef(last.Line - 1).size()) + 1;
      MoveCaretAndSelect(CaretXY(), last, sel);
      Update();
      return;
    }
    case ecGotoXY:
      if (Data) {
        MoveCaretAndSelect(CaretXY(), *static_cast<const TBufferCoord*>(Data), sel);
        Update();
      }
      return;
    default:
      break;
  }
  // This test and the next go by the order of the command values, so a command added inside either
  // range is sent to that handler. On a read-only editor these commands are dropped without
  // further effect.
  if (Command >= ecDeleteLastChar && Command <= ecImeStr) {
    if (!ReadOnly()) ExecuteEditCommand(Command, AChar, Data);
    return;
  }
  if (Command >= ecBlockIndent && Command <= ecToggleCaseBlock) {
    if (!ReadOnly()) ExecuteTabCommand(Command);
    return;
  }
  switch (Command) {
    case ecSelWord:
      SetSelWord();
      break;
    case ecSelectAll:
      SelectAll();
      break;
    case ecScrollUp:
    case ecScrollDown: {
      const Integer row = DisplayY();
      const Integer lastVisible = fTopLine + fLinesInWindow - 1;
      // With the caret out of view the command only brings it back and does not scroll.
      if (row < fTopLine || row > lastVisible) {
        EnsureCursorPosVisible();
        break;
      }
      if (Command == ecScrollUp) {
        SetTopLine(fTopLine - 1);
        // The last visible row is worked out again from the new top line. With 20 rows and the top
        // going from 10 to 9 it falls from 29 to 28, and a caret on row 29 is moved up by one.
        const Integer newLast = fTopLine + fLinesInWindow - 1;
        if (row > newLast) MoveCaretVertically(newLast - row, false);
      } else {
        SetTopLine(fTopLine + 1);
        if (row < fTopLine) MoveCaretVertically(fTopLine - row, false);
      }
      EnsureCursorPosVisible();
      Update();
      break;
    }
    case ecScrollLeft:
      SetLeftChar(fLeftChar - 1);
      Update();
      break;
    case ecScrollRight:
      SetLeftChar(fLeftChar + 1);
      Update();
      break;
    case ecInsertMode:
      SetInsertMode(true);
      break;
    case ecOverwriteMode:
      SetInsertMode(false);
      break;
    case ecToggleMode:
      SetInsertMode(!fInserting);
      break;
    case ecNormalSelect:
      SetSelectionMode(smNormal);
      break;
    case ecColumnSelect:
      SetSelectionMode(smColumn);
      break;
    case ecLineSelect:
      SetSelectionMode(smLine);
      break;
    case ecMatchBracket:
      FindMatchingBracket();
      break;
    case ecContextHelp:
      if (OnContextHelp) OnContextHelp(this, WordAtCursor());
      break;
    case ecCopy:
      CopyToClipboard();
      break;
    case ecCut:
      if (!ReadOnly() && SelAvail()) CutToClipboard();
      break;
    case ecPaste:
      if (!ReadOnly()) PasteFromClipboard();
      break;
    case ecUndo:
      if (!ReadOnly()) Undo();
      break;
    case ecRedo:
      if (!ReadOnly()) Redo();
      break;
    default:
      if (Command >= ecGotoMarker0 && Command <= ecGotoMarker9) {
        if (fBookMarkOpt->EnableKeys()) GotoBookMark(Command - ecGotoMarker0);
      } else if (Command >= ecSetMarker0 && Command <= ecSetMarker9) {
        if (!fBookMarkOpt->EnableKeys()) break;
        const Integer n = Command - ecSetMarker0;
        // Data may name the place for the bookmark; without it the caret's position is used.
        const TBufferCoord at = Data ? *static_cast<const TBufferCoord*>(Data) : CaretXY();
        Integer x = 0, y = 0;
        if (GetBookMark(n, x, y)) {
          // The key toggles a bookmark on its own line and moves one from
          // another line here.
          ClearBookMark(n);
          if (y != at.Line) SetBookMark(n, at.Char, at.Line);
        } else {
          SetBookMark(n, at.Char, at.Line);
        }
      }
      // The rest (focus changes, comment blocks, completion, strings) are
      // for the events and handlers only.
      break;
  }
}

}  // namespace editor
