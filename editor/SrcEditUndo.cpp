// Undo and redo: the runs of items one step replays (a change number, a
// marker pair, or a group of equal reasons), the replay of each reason in
// both directions, group breaks moved between the lists, and the bounds
// and locks of both lists.
#include <algorithm>

#include "editor/SrcEdit.h"
#include "platform/rtl/ScopeGuard.h"

namespace editor {

namespace {

// Undo asks this of the newest item: a list gives back its items newest first, so a bracketed step
// shows its end marker on top and its begin marker last.
bool IsEndMarker(TSrcChangeReason r) {
  return r == crAutoCompleteEnd || r == crPasteEnd || r == crSpecial1End || r == crSpecial2End;
}

bool IsBeginMarker(TSrcChangeReason r) {
  return r == crAutoCompleteBegin || r == crPasteBegin || r == crSpecial1Begin || r == crSpecial2Begin;
}

// A group break on top of From goes to To under its own change number.
bool MoveGroupBreak(TSrcEditUndoList* From, TSrcEditUndoList* To) {
  // The break is popped only after its reason is known, so a list with some other item on top is
  // left as it was.
  if (From->LastChangeReason() != crGroupBreak) return false;
  const TOwned<TSrcEditUndoItem> item = From->PopItem();
  // AddGroupBreak takes no number of its own, so the target list's block number is set to the
  // break's for the call and put back by the guard, even if the call throws.
  const Integer saved = To->BlockChangeNumber();
  To->SetBlockChangeNumber(item->ChangeNumber());
  TScopeExit restore([To, saved] { To->SetBlockChangeNumber(saved); });
  To->AddGroupBreak();
  return true;
}

// Whether a replay run goes on after the item of reason Done: the list's
// newest item belongs to the same step.
bool RunGoesOn(const TSrcEditUndoList* List, bool MarkerRun, TSrcChangeReason StopMarker, Integer Number,
               TSrcChangeReason Done, bool GroupUndo) {
  if (!List->CanUndo()) return false;
  const TSrcEditUndoItem* next = List->PeekItem();
  // Inside a marker pair the change numbers do not matter. The run stops with the stop marker
  // still on the list, and ReplayRun then replays that marker itself.
  if (MarkerRun) return next->ChangeReason() != StopMarker;
  if (next->ChangeNumber() == Number) return true;
  // With group undo, neighbours of one reason go together even when their numbers differ: inserts
  // numbered 7, 6 and 5 are undone in one step. A group break between them has another reason and
  // ends the run. Indents and unindents join by number alone.
  return GroupUndo && next->ChangeReason() == Done && Done != crIndent && Done != crUnindent;
}

}  // namespace

void TCustomSrcEdit::LockUndo() {
  // Both lists are locked as a pair, so every LockUndo needs its own UnlockUndo.
  fUndoList->Lock();
  fRedoList->Lock();
}

void TCustomSrcEdit::UnlockUndo() {
  fUndoList->Unlock();
  fRedoList->Unlock();
}

void TCustomSrcEdit::SetMaxUndo(Integer Value) {
  // A negative bound is ignored and both lists keep the one they had. Zero is passed on.
  if (Value < 0) return;
  fUndoList->SetMaxUndoActions(Value);
  fRedoList->SetMaxUndoActions(Value);
}

void TCustomSrcEdit::Undo() {
  if (ReadOnly()) return;
  // The break must leave first, or it would be taken for the newest item and replayed as the step.
  // It reaches the redo list before the step's items and so lies beneath them there.
  MoveGroupBreak(fUndoList, fRedoList);
  const TSrcChangeReason last = fUndoList->LastChangeReason();
  // The subtraction relies on the enum declaring each begin marker directly before its end marker.
  // For any other reason the result is not used, because MarkerRun is false.
  ReplayRun(TReplayDirection::Undo, IsEndMarker(last), static_cast<TSrcChangeReason>(last - 1));
}

void TCustomSrcEdit::Redo() {
  if (ReadOnly()) return;
  const TSrcChangeReason last = fRedoList->LastChangeReason();
  ReplayRun(TReplayDirection::Redo, IsBeginMarker(last), static_cast<TSrcChangeReason>(last + 1));
  // This mirrors Undo: the break lay beneath the redone items, so it is moved after them and ends
  // up on top of the undo list again, where it separates them from later changes.
  if (MoveGroupBreak(fRedoList, fUndoList)) RefreshModified();
}

// The items of one step are recorded on the other list under the step's
// change number, so that the step goes back as one.
void TCustomSrcEdit::ReplayRun(TReplayDirection Direction, bool MarkerRun, TSrcChangeReason StopMarker) {
  const bool redo = Direction == TReplayDirection::Redo;
  TSrcEditUndoList* from = redo ? fRedoList : fUndoList;
  TSrcEditUndoList* to = redo ? fUndoList : fRedoList;
  if (!from->CanUndo()) return;
  // The number is read before the first replay, because ReplayItem pops the item that carries it.
  const Integer number = from->PeekItem()->ChangeNumber();
  const Integer saved = to->BlockChangeNumber();
  to->SetBlockChangeNumber(number);
  TScopeExit restore([to, saved] { to->SetBlockChangeNumber(saved); });
  TSrcChangeReason done;
  // The emptiness test above lets the body run once without asking again. The reason is copied
  // before ReplayItem, which takes the item off the list and destroys it on return.
  do {
    done = from->PeekItem()->ChangeReason();
    ReplayItem(Direction);
  } while (RunGoesOn(from, MarkerRun, StopMarker, number, done, fOptions.Contains(eoGroupUndo)));
  // The list may also have run out before the marker came up, so the top is tested again before
  // one more item is replayed.
  if (MarkerRun && from->LastChangeReason() == StopMarker) {
    ReplayItem(Direction);
    RefreshModified();
  }
}

void TCustomSrcEdit::UndoOneItem() { ReplayItem(TReplayDirection::Undo); }

void TCustomSrcEdit::RedoOneItem() { ReplayItem(TReplayDirection::Redo); }

void TCustomSrcEdit::ReplayItem(TReplayDirection Direction) {
  const bool redo = Direction == TReplayDirection::Redo;
  // The item is off its list and owned here before anything is applied, so what the replay records
  // cannot disturb it. An empty list gives null and nothing happens.
  const TOwned<TSrcEditUndoItem> item = (redo ? fRedoList : fUndoList)->PopItem();
  if (!item) return;
  // The mode has to be set before any block is: while fReplaying holds, SetBlockBegin and
  // SetBlockEnd clamp in the active mode and do not reset it from fSelectionMode.
  SetActiveSelectionMode(item->ChangeSelMode());
  IncreasePaintLock();
  // Replayed positions may lie beyond a line's end, where the text was;
  // replayed lines are inserted, whatever the mode (what a paste wrote over
  // has its own record).
  const bool pastEol = fOptions.Contains(eoScrollPastEol), inserting = fInserting;
  fOptions += eoScrollPastEol;
  fInserting = true;
  const bool replaying = fReplaying;
  fReplaying = true;
  // What a redo records must not clear the redo list it comes from.
  if (redo) fUndoList->SetInsideRedo(true);
  // The old values are put back rather than cleared, so a nested replay leaves the outer one's
  // state alone. The paint lock drops last, when the caret and scroll bar work put off under it
  // can use the user's own option and insert mode.
  TScopeExit restore([this, pastEol, inserting, replaying, redo] {
    fReplaying = replaying;
    fInserting = inserting;
    if (redo) fUndoList->SetInsideRedo(false);
    if (!pastEol) fOptions -= eoScrollPastEol;
    DecreasePaintLock();
  });
  if (redo)
    ApplyRedoItem(*item);
  else
    ApplyUndoItem(*item);
}

void TCustomSrcEdit::ApplyUndoItem(const TSrcEditUndoItem& Item) {
  const TSrcSelectionMode mode = Item.ChangeSelMode();
  const TBufferCoord start = Item.ChangeStartPos(), end = Item.ChangeEndPos();
  const TSrcChangeReason reason = Item.ChangeReason();
  switch (reason) {
    case crInsert:
    case crPaste:
    case crDragDropInsert: {
      // The inserted range is selected, read and replaced by the item's string. For "abXYZc" with
      // start 3, end 6 and an empty string, "XYZ" is taken out and becomes the text of the redo
      // item. It must be read before the replacement.
      SetCaretAndSelection(start, start, end);
      const String taken = SelText();
      ReplaceSelectionTextEx(mode, Item.ChangeStr(), false);
      fRedoList->AddChange(reason, start, end, taken, mode);
      SetCaretXY(start);
      break;
    }
    case crDeleteAfterCursor:
    case crDelete:
    case crSilentDelete:
    case crSilentDeleteAfterCursor:
    case crDeleteAll: {
      TBufferCoord at = EarlierBufferCoord(start, end);
      if (mode == smColumn) at = TBufferCoord{std::min(start.Char, end.Char), std::min(start.Line, end.Line)};
      const bool afterCursor = reason == crDeleteAfterCursor || reason == crSilentDeleteAfterCursor;
      // The deletion may have taken the last line with it. An empty line is appended then, so that
      // the caret can be placed on it.
      if (afterCursor && at.Line > fLines->Count()) {
        SetCaretXY(TBufferCoord{1, fLines->Count()});
        fLines->Add(String());
      }
      SetCaretXY(at);
      if (mode == smColumn) {
        // The block's rows start at its left display column, which their
        // characters before it still show (see SelTextForDeletion).
        const TDisplayCoord a = BufferToDisplayPos(start), b = BufferToDisplayPos(end);
        InsertColumnAtDisplayColumn(std::min(a.Column, b.Column), std::min(a.Row, b.Row), Item.ChangeStr());
      } else {
        ReplaceSelectionTextEx(mode, Item.ChangeStr(), false);
      }
      // A deletion after the cursor left the caret at its start, the others had it at the end. The
      // silent kinds get the caret back without the selection.
      const TBufferCoord caret = afterCursor ? start : end;
      if (reason == crSilentDelete || reason == crSilentDeleteAfterCursor)
        SetCaretXY(caret);
      else
        SetCaretAndSelection(caret, start, end);
      // The string is empty because redo selects start to end and replaces that with the item's
      // string, which deletes the range again.
      fRedoList->AddChange(reason, start, end, String(), mode);
      if (reason == crDeleteAll) {
        SetCaretXY(TBufferCoord{1, 1});
        fBlockEnd = TBufferCoord{1, 1};
      }
      EnsureCursorPosVisible();
      break;
    }
    case crLineBreak: {
      SetCaretXY(start);
      String line = fLines->LineRef(fCaretY - 1);
      // The caret may have stood beyond the line's end. With "ab" and the caret at character 6,
      // three spaces are added before the tail, so "cd" gives "ab   cd". A tail that begins with
      // blanks is joined without padding.
      if (static_cast<Integer>(line.size()) < fCaretX - 1 && CountLeadingBlanks(Item.ChangeStr()) == 0)
        line.append(static_cast<size_t>(fCaretX - 1) - line.size(), u' ');
      StoreLine(fCaretY - 1, line + Item.ChangeStr());
      if (end.Line >= 0 && end.Line < fLines->Count()) fLines->Delete(end.Line);
      MoveMarksForDeletedLines(fCaretY + 1, 1);
      fRedoList->AddChange(crLineBreak, start, end, String(), mode);
      break;
    }
    case crIndent:
      SetCaretAndSelection(end, start, end);
      fRedoList->AddChange(crIndent, start, end, Item.ChangeStr(), mode);
      break;
    case crUnindent: {
      // The removed pieces go back at the block's left column in column mode, otherwise at the
      // start of the lines.
      const Integer x = mode == smColumn ? std::min(start.Char, end.Char) : 1;
      InsertColumnBlock(TBufferCoord{x, start.Line}, TBufferCoord{x, end.Line}, Item.ChangeStr(), false);
      SetCaretAndSelection(start, start, end);
      fRedoList->AddChange(crUnindent, start, end, Item.ChangeStr(), mode);
      break;
    }
    case crCaret:
      // The present caret is recorded, not the item's position, and before the move. Redo then
      // returns to where the caret was. The selection case below does the same with the block.
      fRedoList->AddChange(crCaret, CaretXY(), CaretXY(), String(), fActiveSelectionMode);
      SetCaretXY(start);
      break;
    case crSelection:
      fRedoList->AddChange(crSelection, BlockBegin(), BlockEnd(), String(), fActiveSelectionMode);
      SetCaretAndSelection(CaretXY(), start, end);
      break;
    case crWhiteSpaceAdd: {
      SetCaretAndSelection(start, start, end);
      const String taken = SelText();
      ReplaceSelectionTextEx(mode, Item.ChangeStr(), true);
      fRedoList->AddChange(crWhiteSpaceAdd, start, end, taken, mode);
      SetCaretXY(start);
      break;
    }
    // Markers end up here: they are popped and nothing is added for them. On the other list the
    // shared change number holds the step together.
    default:
      break;
  }
}

void TCustomSrcEdit::ApplyRedoItem(const TSrcEditUndoItem& Item) {
  const TSrcSelectionMode mode = Item.ChangeSelMode();
  const TBufferCoord start = Item.ChangeStartPos(), end = Item.ChangeEndPos();
  const TSrcChangeReason reason = Item.ChangeReason();
  switch (reason) {
    case crInsert:
    case crPaste:
    case crDragDropInsert:
      // An empty selection at start makes the replacement below a plain insertion.
      SetCaretAndSelection(start, start, start);
      ReplaceSelectionTextEx(mode, Item.ChangeStr(), false);
      SetCaretXY(end);
      fUndoList->AddChange(reason, start, end, SelText(), mode);
      if (reason == crDragDropInsert) SetCaretAndSelection(start, start, end);
      break;
    case crDeleteAfterCursor:
    case crSilentDeleteAfterCursor:
    case crDelete:
    case crSilentDelete: {
      SetCaretAndSelection(start, start, end);
      // The text has to be read while it is still there. It becomes the string that a later undo
      // puts back.
      const String taken = SelTextEx(TColumnPadding::AsHeld);
      ReplaceSelectionTextEx(mode, Item.ChangeStr(), false);
      fUndoList->AddChange(reason, start, end, taken, mode);
      const bool afterCursor = reason == crDeleteAfterCursor || reason == crSilentDeleteAfterCursor;
      SetCaretXY(afterCursor ? end : start);
      break;
    }
    case crLineBreak:
      SetCaretXY(start);
      // The break is made by running the command again, so this case adds no undo item itself.
      CommandProcessor(ecLineBreak, u'\r', nullptr);
      break;
    case crIndent:
      SetCaretAndSelection(end, start, end);
      fUndoList->AddChange(crIndent, start, end, Item.ChangeStr(), mode);
      break;
    case crUnindent: {
      const Integer x = mode == smColumn ? std::min(start.Char, end.Char) : 1;
      const String& removed = Item.ChangeStr();
      Integer line = start.Line;
      Integer lastPiece = 0;
      size_t from = 0;
      // The pieces are separated by line ends, one for each line, and just their lengths are used.
      // The test admits from equal to the size, so a trailing empty piece still counts: two blanks
      // and a CR take two characters from the first line and none from the second.
      while (from <= removed.size() && line <= fLines->Count()) {
        size_t cr = removed.find(u'\r', from);
        if (cr == String::npos) cr = removed.size();
        const size_t length = cr - from;
        String s = fLines->LineRef(line - 1);
        // A line too short to reach column x is left as it is, and erase stops at the line's end
        // when the piece is longer than what remains.
        if (static_cast<Integer>(s.size()) >= x) s.erase(static_cast<size_t>(x - 1), length);
        fLines->Put(line - 1, s);
        lastPiece = static_cast<Integer>(length);
        // A CR LF pair separates the pieces as a bare CR does.
        from = cr + 1;
        if (from < removed.size() && removed[from] == u'\n') ++from;
        ++line;
        if (cr == removed.size()) break;
      }
      if (mode == smColumn)
        SetCaretAndSelection(start, start, end);
      else
        SetCaretAndSelection(TBufferCoord{start.Char - fTabWidth, start.Line},
                             TBufferCoord{start.Char - fTabWidth, start.Line},
                             TBufferCoord{end.Char - lastPiece, end.Line});
      // The recorded positions are those from before the unindent, not the shifted ones just
      // selected, because undo restores the selection after the text is back.
      fUndoList->AddChange(crUnindent, start, end, removed, mode);
      break;
    }
    case crCaret:
      fUndoList->AddChange(crCaret, CaretXY(), CaretXY(), String(), fActiveSelectionMode);
      SetCaretXY(start);
      break;
    case crSelection:
      fUndoList->AddChange(crSelection, BlockBegin(), BlockEnd(), String(), fActiveSelectionMode);
      SetCaretAndSelection(CaretXY(), start, end);
      break;
    case crWhiteSpaceAdd:
      fUndoList->AddChange(crWhiteSpaceAdd, start, end, String(), mode);
      SetCaretAndSelection(end, end, end);
      ReplaceSelectionTextEx(mode, Item.ChangeStr(), true);
      SetCaretXY(start);
      break;
    default:
      break;
  }
}

}  // namespace editor
