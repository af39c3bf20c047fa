// The tree's mouse: the button messages with their states, pressing,
// releasing and double clicking over nodes, the row splitters, hot
// tracking, the mouse leaving, the cursor and the mouse's moves.
#include <algorithm>
#include <cstdlib>

#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {

// Turns raw mouse messages into selection, focus, dragging, editing, check and row height changes
// of the tree. HandleMouseMessage sorts the messages; MouseButtonMessage records the button in
// FStates, lets the class library work, hit tests, and hands over to HandleMouseDown,
// HandleMouseUp or HandleMouseDblClick. A press mostly leaves pending states behind, which
// MouseMove turns into a running action or the release completes or drops. Handlers called on the
// way may free the tree, so code that goes on to use members afterwards first asks the flag from
// FLife.Watch().
const TLazyTreeStates PanningStates{tsWheelPanning, tsWheelScrolling};
// The screen's cursor for a row splitter.
constexpr TCursor VerticalSplitCursor = 62;

// The shift state of a mouse message with only the keys, not the buttons.
TShiftState MessageModifiers(const TMessage& message) {
  // The WParam of a button message also tells which buttons are down. Without the intersection a
  // plain left press would carry its own button, and the test for an empty shift state in
  // HandleMouseDown would fail.
  return KeysToShiftState(static_cast<WORD>(message.WParam)) * TShiftState{ssShift, ssAlt, ssCtrl};
}

// A check state's look while its box is held down, and its look again.
TCheckState PressedForm(TCheckState state) {
  // Sets the lowest bit, so a state numbered 2 becomes 3 and a state already pressed stays as it
  // is. This relies on each pressed look being numbered one above its even normal state.
  return static_cast<TCheckState>(static_cast<int>(state) | 1);
}
TCheckState NormalForm(TCheckState state) {
  // Clears the bit that PressedForm sets: 3 goes back to 2, and 2 stays 2.
  return static_cast<TCheckState>(static_cast<int>(state) & ~1);
}

}  // namespace

// ---------------------------------------------------------------------------
// The button messages

bool TBaseLazyTree::HandleMouseMessage(TMessage& message) {
  // A result of false means that the message is not used up here. At design time this holds for
  // every message, so none of the tree's own mouse handling runs.
  if (ComponentState().Contains(csDesigning)) return false;
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: MouseButtonMessage(message); return true;
    case CM_MOUSELEAVE: MouseLeaveMessage(message); return true;
    case WM_SETCURSOR: return SetCursorMessage(message);
    case WM_KILLFOCUS:
      // The release of a press may now go elsewhere: a rubber band ends
      // with the focus and the mouse is let go. The rest of the focus
      // loss follows in the window's own messages.
      if (FStates.Contains(tsDrawSelPending) || FStates.Contains(tsDrawSelecting)) {
        // Read before the states are cleared, because only a band that was really drawn needs the
        // repaint; a pending one has left nothing on the screen.
        const bool drawn = FStates.Contains(tsDrawSelecting);
        DoStateChange({}, {tsDrawSelPending, tsDrawSelecting, tsClearPending, tsToggleFocusedSelection});
        if (drawn) Invalidate();
      }
      // The capture may belong to another window by now, so it is released only if this tree holds
      // it.
      if (GetCapture() == Handle()) ReleaseCapture();
      return false;
    default: return false;
  }
}

// The flag outlives the tree, so it can still be read after a handler has freed it. For presses
// the library's handling comes first and the hit test second, since a handler may have changed
// what lies under the pointer. The left release goes the other way round: the tree finishes its
// own work, then the library sees the message.
void TBaseLazyTree::MouseButtonMessage(TMessage& message) {
  auto alive = FLife.Watch();
  const TLTSelectionOptions selection = FOptions->SelectionOptions();
  // Taken before any handler runs. While the header is in some state of its own, the middle and
  // right buttons only update their button states here and get neither the library's handling nor
  // a selection, apart from the middle button's panning release.
  const bool headerBusy = !FHeader->States().Empty();
  // The class library's handling, which may free the tree. A left press
  // of a tree whose drag mode is automatic is handled with the drag mode
  // manual for the moment: the tree starts its drags itself.
  auto defaultHandling = [&] {
    const bool leftPress = message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK;
    if (leftPress && DragMode() == dmAutomatic && DragKind() == dkDrag) {
      FControlState.Include(csLButtonDown);
      SetDragMode(dmManual);
      inherited::WndProc(message);
      if (*alive) SetDragMode(dmAutomatic);
    } else {
      inherited::WndProc(message);
    }
    return *alive;
  };
  THitInfo hit;
  auto hitTest = [&] {
    const TPoint p = LParamToPoint(message.LParam);
    GetHitTestInfoAt(p.X, p.Y, true, hit);
  };
  auto doubleClick = [&](TLazyTreeState state, bool callHandler) {
    // The state is set for as long as the handlers run, so that they can tell a double click from
    // a press. It is taken away only if the tree is still there.
    DoStateChange({state});
    if (!defaultHandling()) return;
    if (callHandler) {
      hitTest();
      HandleMouseDblClick(message, hit);
      if (!*alive) return;
    }
    DoStateChange({}, {state});
  };
  // Any press ends panning; the press of a double click too.
  const bool panning = !(FStates * PanningStates).Empty();
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
      DoStateChange({tsLeftButtonDown});
      if (!defaultHandling()) return;
      hitTest();
      HandleMouseDown(message, hit);
      return;
    case WM_LBUTTONUP:
      DoStateChange({}, {tsLeftButtonDown, tsNodeHeightTracking, tsNodeHeightTrackPending});
      hitTest();
      HandleMouseUp(message, hit);
      if (*alive) defaultHandling();
      return;
    case WM_LBUTTONDBLCLK:
      if (panning) StopWheelPanning();
      doubleClick(tsLeftDblClick, true);
      return;
    case WM_MBUTTONDOWN: {
      DoStateChange({tsMiddleButtonDown});
      if (headerBusy || !defaultHandling()) return;
      if (panning) {
        StopWheelPanning();
      } else if (FOptions->MiscOptions().Contains(toWheelPanning) &&
                 (FRangeX > ClientWidth() || FRangeY > ClientHeight())) {
        // MouseMove measures from this point to tell whether the pointer has moved since panning
        // began.
        FLastClickPos = LParamToPoint(message.LParam);
        StartWheelPanning(FLastClickPos);
        return;
      }
      if (!selection.Contains(toMiddleClickSelect)) return;
      hitTest();
      HandleMouseDown(message, hit);
      return;
    }
    case WM_MBUTTONUP:
      DoStateChange({}, {tsMiddleButtonDown});
      if (panning) {
        // Released without moving: the tree keeps scrolling until the next
        // press; after a move the release ends panning.
        if (FStates.Contains(tsWheelScrolling)) DoStateChange({}, {tsWheelPanning});
        else StopWheelPanning();
        return;
      }
      if (headerBusy || !defaultHandling()) return;
      if (!selection.Contains(toMiddleClickSelect)) return;
      hitTest();
      HandleMouseUp(message, hit);
      return;
    case WM_MBUTTONDBLCLK:
      if (panning) {
        StopWheelPanning();
        return;
      }
      doubleClick(tsMiddleDblClick, selection.Contains(toMiddleClickSelect));
      return;
    case WM_RBUTTONDOWN:
      DoStateChange({tsRightButtonDown});
      if (headerBusy || !defaultHandling()) return;
      if (!selection.Contains(toRightClickSelect)) return;
      hitTest();
      HandleMouseDown(message, hit);
      return;
    case WM_RBUTTONUP: {
      // The system's default handling of a right release sends WM_CONTEXTMENU, and the tree does
      // not pass that message on while tsPopupMenuShown is set. A state left over from an earlier
      // menu therefore has to go before defaultHandling runs.
      DoStateChange({}, {tsRightButtonDown, tsPopupMenuShown});
      if (headerBusy) return;
      Application()->CancelHint();
      // The control's own menu opens within the default handling below, so a rubber band must end
      // before it; otherwise it would still be active while the menu is open.
      if (PopupMenu() && (FStates.Contains(tsDrawSelPending) || FStates.Contains(tsDrawSelecting))) {
        DoStateChange({}, {tsDrawSelPending, tsDrawSelecting});
        Invalidate();
      }
      if (!defaultHandling()) return;
      hitTest();
      if (selection.Contains(toRightClickSelect)) {
        HandleMouseUp(message, hit);
        if (!*alive) return;
      }
      if (!PopupMenu()) DoPopupMenu(hit.HitNode, hit.HitColumn, LParamToPoint(message.LParam));
      return;
    }
    case WM_RBUTTONDBLCLK:
      if (panning) StopWheelPanning();
      doubleClick(tsRightDblClick, selection.Contains(toRightClickSelect));
      return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Press, release and double click

void TBaseLazyTree::HandleMouseDown(TMessage& message, THitInfo& hitInfo) {
  // The stages run in a fixed order, and an early one may use up the press: ending panning, a
  // refused end of editing, a row splitter, an expand button, a check box. Only a press that
  // passes them all reaches selection, focus and dragging.
  if (!(FStates * PanningStates).Empty()) {
    StopWheelPanning();
    return;
  }
  if (FStates.Contains(tsEditPending)) {
    KillTreeTimer(EditTimer);
    DoStateChange({}, {tsEditPending});
  }
  // An editor that refuses to close keeps the press from doing anything, so focus and selection
  // stay with the edited node.
  if (FStates.Contains(tsEditing) && !DoEndEdit()) return;
  const TPoint p = LParamToPoint(message.LParam);
  if (!Focused() && CanFocus()) {
    auto alive = FLife.Watch();
    SetFocus();
    if (!*alive) return;
    // Taking the focus runs handlers that may scroll or change the tree, so the hit found before
    // it may name the wrong node.
    GetHitTestInfoAt(p.X, p.Y, true, hitInfo);
  }
  // A clear still pending from a press whose release never came (the
  // mouse was taken away) belongs to that press, not to this one.
  DoStateChange({}, {tsClearPending});

  TLazyTreeColumns* columns = FHeader->Columns();
  // HandleMouseUp and HandleMouseDblClick compare their column with this one, so a column click is
  // reported only if press and release fall in the same column.
  columns->FClickIndex = hitInfo.HitColumn;
  const TLTSelectionOptions selection = FOptions->SelectionOptions();
  const TLTMiscOptions misc = FOptions->MiscOptions();
  const THitPositions& hp = hitInfo.HitPositions;
  PLazyNode hitNode = hitInfo.HitNode;

  bool columnChange = false;
  TColumnIndex newColumn = FFocusedColumn;
  if (hp.Contains(hiOnItemLabel) || selection.Contains(toFullRowSelect) || misc.Contains(toGridExtensions)) {
    // The hit column is compared here, not newColumn. With the focus in main column 0 and no
    // toExtendedFocus, a press in column 2 gives columnChange true while newColumn is 0; that
    // still reports a focus change and keeps the press from preparing an edit.
    columnChange = hitInfo.HitColumn != FFocusedColumn;
    newColumn = selection.Contains(toExtendedFocus) ? hitInfo.HitColumn : FHeader->MainColumn();
  }
  if (columnChange && !FHeader->AllowFocus(newColumn)) {
    columnChange = false;
    newColumn = FFocusedColumn;
  }

  const bool nodeChange = hitNode != FFocusedNode;
  TShiftState shift = MessageModifiers(message);
  const bool altPressed = shift.Contains(ssAlt);
  // Alt is kept apart in altPressed so that it does not count as a selection key: Alt alone leaves
  // shiftEmpty true. It does rule out label and cell hits, so in a multi-select tree an Alt press
  // on a label can start a rubber band.
  shift.Exclude(ssAlt);
  const bool shiftEmpty = shift.Empty();
  const bool multiSelect = selection.Contains(toMultiSelect);
  const bool fullRowDrag = misc.Contains(toFullRowDrag);
  const bool isLabelHit = !altPressed && !selection.Contains(toSimpleDrawSelection) &&
                          (hp.Contains(hiOnItemLabel) || hp.Contains(hiOnNormalIcon));
  const bool isCellHit = !altPressed && !isLabelHit && hitNode && !hp.Contains(hiOnItemButton) &&
                         !hp.Contains(hiOnItemCheckbox) &&
                         (selection.Contains(toFullRowSelect) ||
                          (misc.Contains(toGridExtensions) && hitInfo.HitColumn > ColumnNone));
  const bool isAnyHit = isLabelHit || isCellHit;
  const bool nodeSelected = isAnyHit && hitNode->States.Contains(vsSelected);
  const bool isHeightTracking = message.Msg == WM_LBUTTONDOWN && hp.Contains(hiOnItem) &&
                                (hp.Contains(hiUpperSplitter) || hp.Contains(hiLowerSplitter));

  // A press on a cell outside the label drags only with toFullRowDrag, whatever the drag mode. In
  // manual mode DoDragAllowed is asked, and only when there is a node.
  bool autoDrag = (DragMode() == dmAutomatic || Dragging()) && (!isCellHit || fullRowDrag);
  if (hitNode && !autoDrag && DragMode() == dmManual)
    autoDrag = DoDragAllowed(hitNode, newColumn) && (!isCellHit || fullRowDrag);

  if (isHeightTracking) {
    // The upper edge of a row is the lower edge of the row above, so dragging it resizes that one.
    // For the topmost row there may be no such node; CanResizeNodeAt then refuses and the press
    // goes on as an ordinary one.
    PLazyNode track = hp.Contains(hiUpperSplitter) ? GetPreviousVisible(hitNode) : hitNode;
    if (CanResizeNodeAt(p, track, hitInfo.HitColumn)) {
      FHeightTrackNode = track;
      FHeightTrackColumn = hitInfo.HitColumn;
      const TRect cell = GetDisplayRect(track, hitInfo.HitColumn, false);
      // MouseMove takes the new height as the pointer's y less this top: with a top of 40 and the
      // pointer at 65 the row becomes 25 high.
      FHeightTrackPoint = TPoint{cell.Left, cell.Top};
      DoStateChange({tsNodeHeightTrackPending});
      return;
    }
  }

  if (hp.Contains(hiOnItemButton) && hitNode && hitNode->States.Contains(vsHasChildren)) {
    ToggleNode(hitNode);
    return;
  }

  if (hp.Contains(hiOnItemCheckbox)) {
    // The press only shows the box held down; the check state changes on release. A press on a box
    // ends here even when the check is refused, so it never selects or focuses the node.
    if (hitNode && (message.WParam & MK_LBUTTON)) StartPendingCheck(hitNode, {tsMouseCheckPending});
    return;
  }

  if ((FRoot->ChildCount > 0 && shiftEmpty) || FSelectionCount == 0) {
    if (hitNode) {
      FLastSelectionLevel = static_cast<Integer>(GetNodeLevel(hitNode));
    } else if (PLazyNode last = GetLastVisibleNoInit(nullptr, true)) {
      FLastSelectionLevel = static_cast<Integer>(GetNodeLevel(last));
    }
  }

  // A plain press on a selected node may be the start of dragging the whole selection, so the
  // clearing waits. With five nodes selected and no drag following, HandleMouseUp clears them and
  // selects the focused node again.
  if (multiSelect && shiftEmpty && isAnyHit && autoDrag && nodeSelected && !FSelectionLocked)
    DoStateChange({tsClearPending});

  bool canClear = true;
  if (autoDrag) canClear = false;
  else if (FStates.Contains(tsRightButtonDown)) canClear = !HasPopupMenu(hitNode, hitInfo.HitColumn, p);

  const bool rubberBand = !selection.Contains(toDisableDrawSelection) && !(isLabelHit || fullRowDrag) && multiSelect;
  if (rubberBand) {
    // With the capture, moves and the release arrive even when the pointer leaves the window.
    SetCapture(Handle());
    DoStateChange({tsDrawSelPending});
    FDrawSelShiftState = shift;
    // The band is kept in tree coordinates, so it stays with the nodes while the tree scrolls.
    // FOffsetY is negative when scrolled down: a press at y 30 with an offset of -200 starts the
    // band at 230.
    const TPoint start{p.X + FEffectiveOffsetX, p.Y - FOffsetY};
    FNewSelRect = TRect{start.X, start.Y, start.X, start.Y};
    // An all-zero rectangle means that no band has been drawn yet; repaintBand in MouseMove tests
    // for it.
    FLastSelRect = TRect{0, 0, 0, 0};
  }

  if (!FSelectionLocked &&
      ((!(isAnyHit || fullRowDrag) && multiSelect && shiftEmpty) ||
       (isAnyHit && (!nodeSelected || canClear) && (shiftEmpty || !multiSelect)))) {
    // The two cannot meet: tsClearPending was dropped earlier in this press and is set again only
    // for a hit on a selected node with autoDrag. That hit fails the first alternative above, and
    // autoDrag makes canClear false, which fails the second.
    LT_ASSERT(!FStates.Contains(tsClearPending), u"Pending and direct clearance are mutual exclusive!");
    if (nodeSelected || (altPressed && hitNode && hitInfo.HitColumn == FHeader->MainColumn())) {
      // Counted before the selection is emptied. If the pressed node was the only one selected,
      // the selection ends as it began, so repainting its row is enough and no change is reported.
      const bool many = FSelectionCount > 1;
      InternalClearSelection();
      InternalAddToSelection(hitNode, true);
      if (many) {
        Invalidate();
        Change(nullptr);
      } else {
        InvalidateNode(hitNode);
      }
    } else {
      ClearSelection();
    }
  }

  // Only a press on a node that was selected before it prepares an edit, so the first click
  // selects and a later one edits. The timer itself starts in HandleMouseUp.
  if (Focused() && (hp.Contains(hiOnItemLabel) || (misc.Contains(toGridExtensions) && hp.Contains(hiOnItem))) &&
      nodeSelected && !columnChange && shiftEmpty)
    DoStateChange({tsEditPending});

  // A band excludes a label hit, so without a cell hit there is nothing to focus. A cell hit goes
  // on and may both start a band and move the focus.
  if (rubberBand && !isCellHit) return;

  FLastClickPos = p;

  if (isAnyHit && DoFocusChanging(FFocusedNode, hitNode, FFocusedColumn, newColumn)) {
    if (columnChange) {
      InvalidateColumn(FFocusedColumn);
      InvalidateColumn(newColumn);
      FFocusedColumn = newColumn;
    }
    if (DragKind() == dkDock) {
      KillTreeTimer(ScrollTimer);
      DoStateChange({}, {tsScrolling, tsScrollPending});
    }
    const bool clickSelection = multiSelect && !shiftEmpty;
    // A Shift or Ctrl click works from the anchor the tree had before the
    // click: focusing a node in a tree without a selection moves it.
    PLazyNode anchor = FRangeAnchor;
    if (nodeChange) DoFocusNode(hitNode, false);
    if (clickSelection) {
      // Put back before the Shift or Ctrl selection is worked out, because DoFocusNode may just
      // have moved the anchor to the clicked node and a range would then begin and end there.
      FRangeAnchor = anchor;
      ApplyClickSelection(hitNode, autoDrag, shift);
    } else if (shiftEmpty) {
      FRangeAnchor = hitNode;
      if (!nodeSelected) AddToSelection(hitNode);
    }
    if (nodeChange || columnChange) {
      const TLTAutoOptions autoOptions = FOptions->AutoOptions();
      ScrollIntoView(FFocusedNode, selection.Contains(toCenterScrollIntoView),
                     !autoOptions.Contains(toDisableAutoscrollOnFocus) && !selection.Contains(toFullRowSelect));
      DoFocusChanged(FFocusedNode, FFocusedColumn);
    }
  }

  // The handlers above may have let the release be processed already, for example by showing a
  // dialog. The button states tell whether a button is still down; without one no drag may begin.
  if (autoDrag && isAnyHit && !(FStates * TLazyTreeStates{tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown}).Empty())
    BeginDrag(false, -1);
}

void TBaseLazyTree::HandleMouseUp(TMessage& message, const THitInfo& hitInfo) {
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  // The drag has taken over the press, so no click is reported and the other pending states are
  // left alone.
  if (FStates.Contains(tsVCLDragPending)) return;
  auto alive = FLife.Watch();
  if (FStates.Contains(tsDrawSelPending) || FStates.Contains(tsDrawSelecting)) {
    const bool drawn = FStates.Contains(tsDrawSelecting);
    DoStateChange({}, {tsDrawSelPending, tsDrawSelecting, tsToggleFocusedSelection});
    if (drawn) Invalidate();
  }
  // Still set only if the press became neither a drag nor a band, so the delayed clearing is due
  // now. Whether the focused node was selected must be read before ClearSelection takes the mark
  // away.
  if (FStates.Contains(tsClearPending)) {
    const bool focusedSelected = FFocusedNode && FFocusedNode->States.Contains(vsSelected);
    ClearSelection();
    if (focusedSelected) AddToSelection(FFocusedNode);
  }
  PLazyNode hitNode = hitInfo.HitNode;
  if (FStates.Contains(tsToggleFocusedSelection) && hitNode && hitNode == FFocusedNode) {
    if (hitNode->States.Contains(vsSelected)) RemoveFromSelection(hitNode);
    else AddToSelection(hitNode);
    InvalidateNode(hitNode);
  }
  DoStateChange({}, {tsOLEDragPending, tsOLEDragging, tsClearPending, tsDrawSelPending, tsToggleFocusedSelection,
                     tsScrolling, tsScrollPending});
  KillTreeTimer(ScrollTimer);
  if (FStates.Contains(tsMouseCheckPending)) {
    DoStateChange({}, {tsMouseCheckPending});
    // Called whether or not the change applies, because the box has to lose its pressed look in
    // either case. The change counts only when the release hits the pressed node; hiOnItem is
    // enough, the pointer need not be over the box. FCheckNode is compared before EndPendingCheck
    // sets it to null.
    EndPendingCheck(hitNode && hitNode == FCheckNode && hitInfo.HitPositions.Contains(hiOnItem));
    if (!*alive) return;
  }
  const TShiftState shift = MessageModifiers(message);
  TLazyTreeColumns* columns = FHeader->Columns();
  if (columns->FClickIndex >= 0 && columns->FClickIndex == hitInfo.HitColumn) {
    DoColumnClick(hitInfo.HitColumn, shift);
    if (!*alive) return;
  }
  if (hitNode) {
    DoNodeClick(hitInfo);
    if (!*alive) return;
  }
  if (FStates.Contains(tsEditPending)) {
    if (hitNode && hitNode == FFocusedNode && hitInfo.HitPositions.Contains(hiOnItem) &&
        FOptions->MiscOptions().Contains(toEditOnClick) && CanEdit(FFocusedNode, hitInfo.HitColumn)) {
      FEditColumn = FFocusedColumn;
      // The delay leaves room for a double click, which stops this timer, so that the editor does
      // not open between the two clicks.
      SetTreeTimer(EditTimer, FEditDelay);
    } else {
      DoStateChange({}, {tsEditPending});
    }
  }
}

void TBaseLazyTree::HandleMouseDblClick(TMessage& message, const THitInfo& hitInfo) {
  const TLTMiscOptions misc = FOptions->MiscOptions();
  // Read before DoEndEdit below, so a double click that closes an open editor does not open a new
  // one.
  bool mayEdit = !FStates.Contains(tsEditing) && misc.Contains(toEditOnDblClick);
  if (FStates.Contains(tsEditPending)) {
    KillTreeTimer(EditTimer);
    DoStateChange({}, {tsEditPending});
  }
  PLazyNode hitNode = hitInfo.HitNode;
  const THitPositions& hp = hitInfo.HitPositions;
  // If the editor refuses to close, none of the click events or actions in this block happen.
  if (!FStates.Contains(tsEditing) || DoEndEdit()) {
    auto alive = FLife.Watch();
    const TShiftState shift = MessageModifiers(message);
    if (hitInfo.HitColumn == FHeader->Columns()->FClickIndex) {
      DoColumnDblClick(hitInfo.HitColumn, shift);
      if (!*alive) return;
    }
    if (hitNode) {
      DoNodeDblClick(hitInfo);
      if (!*alive) return;
    }
    PLazyNode target = nullptr;
    if (hitNode && hp.Contains(hiOnItem) && hitInfo.HitColumn > ColumnNone &&
        FHeader->Columns()->IsValidColumn(hitInfo.HitColumn) &&
        FHeader->Columns()->Items(hitInfo.HitColumn)->Options().Contains(coFixed)) {
      if (hp.Contains(hiUpperSplitter)) target = GetPreviousVisible(hitNode);
      else if (hp.Contains(hiLowerSplitter)) target = hitNode;
    }
    if (target && target != FRoot && misc.Contains(toNodeHeightDblClickResize)) {
      // When DoNodeHeightDblClickResize returns false the height stays, and the check box, button
      // and toggle branches are skipped all the same; the double click may still start an edit.
      if (DoNodeHeightDblClickResize(target, hitInfo.HitColumn, shift, LParamToPoint(message.LParam))) {
        SetNodeHeight(target, FDefaultNodeHeight);
        if (HandleAllocated()) UpdateWindow(Handle());
        mayEdit = false;
      }
    } else if (hp.Contains(hiOnItemCheckbox)) {
      // Windows sends a double click message in place of the second press, so the box is pressed
      // again here. Without this, every second one of several quick clicks would be lost.
      if (hitNode && (message.WParam & MK_LBUTTON) && StartPendingCheck(hitNode, {tsMouseCheckPending}))
        mayEdit = false;
    } else if (hp.Contains(hiOnItemButton)) {
      ToggleNode(hitNode);
      mayEdit = false;
    } else if (misc.Contains(toToggleOnDblClick)) {
      if (hitNode && (hp.Contains(hiOnItemButton) || hp.Contains(hiOnItemLabel) || hp.Contains(hiOnNormalIcon) ||
                      hp.Contains(hiOnStateIcon) || FOptions->SelectionOptions().Contains(toFullRowSelect))) {
        ToggleNode(hitNode);
        mayEdit = false;
      }
    }
  }
  if (mayEdit && hitNode && hitNode == FFocusedNode && hitInfo.HitColumn == FFocusedColumn &&
      CanEdit(FFocusedNode, hitInfo.HitColumn)) {
    DoStateChange({tsEditPending});
    FEditColumn = FFocusedColumn;
    SetTreeTimer(EditTimer, FEditDelay);
  }
}

void TBaseLazyTree::EditTimerFired() { DoEdit(); }

// ---------------------------------------------------------------------------
// Check boxes held down

bool TBaseLazyTree::StartPendingCheck(PLazyNode node, TLazyTreeStates pendingState) {
  // Only one box can be held at a time, by mouse or by key, because FCheckNode and
  // FPendingCheckState have room for one.
  if (FStates.Contains(tsKeyCheckPending) || FStates.Contains(tsMouseCheckPending) ||
      node->States.Contains(vsDisabled))
    return false;
  TCheckState newState = GetNextCheckState(node->CheckType, node->CheckState);
  if (!DoChecking(node, newState)) return false;
  DoStateChange(pendingState);
  FCheckNode = node;
  FPendingCheckState = newState;
  // Only the look changes here; the state to come waits in FPendingCheckState. GetNextCheckState
  // has to be asked before this line, while the node still holds its normal state.
  node->CheckState = PressedForm(node->CheckState);
  InvalidateNode(node);
  return true;
}

void TBaseLazyTree::EndPendingCheck(bool apply) {
  PLazyNode node = FCheckNode;
  // Emptied before any handler runs, so a second call, also one from within DoCheckClick, finds
  // nothing to end.
  FCheckNode = nullptr;
  if (!node) return;
  // The box shows its own state again first, so that a refused change
  // does not leave it pressed.
  node->CheckState = NormalForm(node->CheckState);
  auto alive = FLife.Watch();
  if (apply) DoCheckClick(node, FPendingCheckState);
  if (*alive) InvalidateNode(node);
}

// ---------------------------------------------------------------------------
// Row splitters, popup menus and hot tracking

bool TBaseLazyTree::CanResizeNodeAt(const TPoint& p, PLazyNode node, TColumnIndex column) {
  // Callers pass the result of GetPreviousVisible unchecked, so null is an expected value here.
  if (!node || node == FRoot) return false;
  bool result = FOptions->MiscOptions().Contains(toNodeHeightResize) && column >= 0 &&
                FHeader->Columns()->IsValidColumn(column) &&
                FHeader->Columns()->Items(column)->Options().Contains(coFixed);
  // The value worked out above is the tree's own proposal, for fixed columns with
  // toNodeHeightResize; this call comes last so that it can be overruled.
  DoCanSplitterResizeNode(p, node, column, result);
  return result;
}

bool TBaseLazyTree::HasPopupMenu(PLazyNode node, TColumnIndex column, const TPoint& pos) {
  return PopupMenu() || DoGetPopupMenu(node, column, pos);
}

void TBaseLazyTree::HandleHotTrack(Integer x, Integer y) {
  THitInfo hit;
  GetHitTestInfoAt(x, y, true, hit);
  const TLTPaintOptions paint = FOptions->PaintOptions();
  const bool counts = hit.HitPositions.Contains(hiOnItemCheckbox) || hit.HitPositions.Contains(hiOnItemLabel) ||
                      (FStates.Contains(tsUseExplorerTheme) && hit.HitPositions.Contains(hiOnItemButtonExact)) ||
                      FOptions->SelectionOptions().Contains(toFullRowSelect);
  // Over parts that do not count the node is null, so the row the pointer has left for blank space
  // stops being hot.
  PLazyNode node = counts ? hit.HitNode : nullptr;
  bool repaint = false;
  if (node != FCurrentHotNode || hit.HitColumn != FCurrentHotColumn) {
    repaint = paint.Contains(toHotTrack) || FOptions->MiscOptions().Contains(toCheckSupport);
    PLazyNode old = FCurrentHotNode;
    auto alive = FLife.Watch();
    // A move to another column of the same row comes here too, with old and new node equal. The
    // fields still hold the old values during the call.
    DoHotChange(old, node);
    if (!*alive) return;
    if (repaint && old) InvalidateNode(old);
    FCurrentHotNode = node;
    FCurrentHotColumn = hit.HitColumn;
  }
  const bool buttonHit = hit.HitPositions.Contains(hiOnItemButtonExact) && paint.Contains(toHotTrack);
  if (FCurrentHotNode) {
    // Within one node and column a repaint is needed only when the pointer enters or leaves the
    // expand button, not on every move.
    if (buttonHit != FHotNodeButtonHit || repaint) {
      FHotNodeButtonHit = buttonHit;
      InvalidateNode(FCurrentHotNode);
    }
  } else {
    FHotNodeButtonHit = false;
  }
}

void TBaseLazyTree::MouseLeaveMessage(TMessage& message) {
  // A control hears its own leaving with no sender; a child's leaving
  // passes through on its way up.
  if (message.LParam == 0 || message.LParam == reinterpret_cast<LPARAM>(this)) {
    DoStateChange({}, {tsHint});
    // Panning goes on while the pointer is outside the window, so its scroll timer must survive
    // the leaving.
    if ((FStates * PanningStates).Empty()) {
      KillTreeTimer(ScrollTimer);
      DoStateChange({}, {tsScrolling, tsScrollPending});
    }
    if (PLazyNode hot = FCurrentHotNode) {
      auto alive = FLife.Watch();
      DoHotChange(hot, nullptr);
      if (!*alive) return;
      if (FOptions->PaintOptions().Contains(toHotTrack) || FOptions->MiscOptions().Contains(toCheckSupport))
        InvalidateNode(hot);
      FCurrentHotNode = nullptr;
    }
    TLazyTreeColumns* columns = FHeader->Columns();
    columns->FDownIndex = ColumnNone;
    columns->FHoverIndex = ColumnNone;
    columns->FCheckBoxHit = false;
  }
  inherited::WndProc(message);
}

bool TBaseLazyTree::SetCursorMessage(TMessage& message) {
  // False leaves the cursor to the usual handling: over a child window, during panning, which
  // shows its own cursor, or while the application has set a cursor for the whole screen.
  if (!HandleAllocated() || reinterpret_cast<HWND>(message.WParam) != Handle() ||
      !(FStates * PanningStates).Empty() || Screen()->Cursor() != crDefault)
    return false;
  TCursor cursor = crDefault;
  if (FOptions->MiscOptions().Contains(toNodeHeightResize)) {
    POINT s{};
    // WM_SETCURSOR carries no position, so the pointer's place is asked from the system.
    GetCursorPos(&s);
    ::ScreenToClient(Handle(), &s);
    THitInfo hit;
    GetHitTestInfoAt(s.x, s.y, true, hit);
    const THitPositions& hp = hit.HitPositions;
    if (hit.HitNode && hp.Contains(hiOnItem) && (hp.Contains(hiUpperSplitter) || hp.Contains(hiLowerSplitter))) {
      PLazyNode node = hp.Contains(hiUpperSplitter) ? GetPreviousVisible(hit.HitNode) : hit.HitNode;
      if (CanResizeNodeAt(TPoint{s.x, s.y}, node, hit.HitColumn)) cursor = VerticalSplitCursor;
    }
  }
  if (cursor == crDefault) {
    cursor = FOptions->PaintOptions().Contains(toHotTrack) && FCurrentHotNode && FHotCursor != crDefault ? FHotCursor
                                                                                                          : Cursor();
  }
  DoGetCursor(cursor);
  ::SetCursor(Screen()->Cursors(cursor));
  // A nonzero result tells Windows to stop processing the message, so the cursor just set is not
  // replaced.
  message.Result = 1;
  return true;
}

// ---------------------------------------------------------------------------
// Moves

bool TBaseLazyTree::CalculateSelectionRect(Integer x, Integer y) {
  // Before the band is really drawing, FLastSelRect stays all zero, so a pending band differs from
  // it as soon as it has any extent.
  if (FStates.Contains(tsDrawSelecting)) FLastSelRect = FNewSelRect;
  const Integer width = std::max(ClientWidth(), FRangeX), height = std::max(ClientHeight(), FRangeY);
  FNewSelRect.Right = std::clamp(x + FEffectiveOffsetX, 0, std::max(width, 0));
  // Only this corner moves; Left and Top keep the press point, so the rectangle may run backwards
  // until RectWithOrderedCorners sorts it. With a range of 500 and an offset of -200, y 350 gives
  // 550 and is held to 500. The inner max keeps the upper limit from falling below the lower one,
  // which std::clamp requires.
  FNewSelRect.Bottom = std::clamp(y - FOffsetY, 0, std::max(height, 0));
  return FNewSelRect != FLastSelRect;
}

void TBaseLazyTree::MouseMove(TShiftState shift, Integer x, Integer y) {
  auto alive = FLife.Watch();
  if (FStates.Contains(tsNodeHeightTrackPending)) {
    Application()->CancelHint();
    StopWheelPanning();
    for (UINT_PTR id : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer}) KillTreeTimer(id);
    FSearchBuffer.clear();
    FLastSearchNode = nullptr;
    // The first move after a press on a splitter turns the pending state into real tracking.
    // Timers and pending drags or edits are dropped, so none of them can start in the middle of
    // it.
    DoStateChange({tsNodeHeightTracking}, {tsEditPending, tsNodeHeightTrackPending, tsIncrementalSearching,
                                           tsOLEDragPending, tsScrolling, tsScrollPending, tsVCLDragPending});
  }
  // The band's rectangles as client rectangles.
  auto clientRect = [this](const TRect& r) {
    TRect c = RectWithOrderedCorners(r);
    c.Offset(-FEffectiveOffsetX, FOffsetY);
    return c;
  };
  auto repaintBand = [&] {
    TRect a = clientRect(FNewSelRect), b = clientRect(FLastSelRect);
    // Old and new band are joined so that the old outline is erased. The extra pixel is needed
    // because InvalidateRect leaves out the right and bottom edges.
    RECT u{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right) + 1,
           std::max(a.Bottom, b.Bottom) + 1};
    // With no earlier band the union would stretch to the tree's origin: a band at 300, 200 would
    // repaint everything from 0, 0 on.
    if (FLastSelRect == TRect{0, 0, 0, 0}) u = RECT{a.Left, a.Top, a.Right + 1, a.Bottom + 1};
    InvalidateRect(Handle(), &u, FALSE);
  };

  if (!FStates.Contains(tsDrawSelPending)) {
    if (FStates.Contains(tsNodeHeightTracking)) {
      if (FHeightTrackNode) {
        TPoint p{x, y};
        if (DoNodeHeightTracking(FHeightTrackNode, FHeightTrackColumn, shift, FHeightTrackPoint, p)) {
          if (!*alive) return;
          // A row is never less than one pixel high.
          SetNodeHeight(FHeightTrackNode, static_cast<uint32_t>(std::max(1, y - FHeightTrackPoint.Y)));
        }
        if (!*alive) return;
      }
    } else {
      const bool panning = !(FStates * PanningStates).Empty();
      if (FStates.Contains(tsWheelPanning) && FStates.Contains(tsWheelScrolling)) {
        const Integer dx = std::abs(x - FLastClickPos.X), dy = std::abs(y - FLastClickPos.Y);
        if (dx >= GetSystemMetrics(SM_CXDRAG) || dy >= GetSystemMetrics(SM_CYDRAG))
          DoStateChange({}, {tsWheelScrolling});
      }
      if (FStates.Contains(tsOLEDragPending)) {
        const Integer threshold = Mouse()->DragThreshold();
        if (std::abs(x - FLastClickPos.X) >= threshold || std::abs(y - FLastClickPos.Y) >= threshold) {
          DoDragging(FLastClickPos);
          // DoDragging starts from the press point, not from the present one. Nothing is touched
          // after it, since a drag may run handlers of all kinds before it returns.
          return;
        }
      }
      if (CanAutoScroll()) DoAutoScroll(x, y);
      if (panning) AdjustPanningCursor(x, y);
      if (!FStates.Contains(tsDrawSelecting)) {
        HandleHotTrack(x, y);
        if (!*alive) return;
        inherited::MouseMove(shift, x, y);
        return;
      }
      if (!FStates.Contains(tsScrolling) && CalculateSelectionRect(x, y)) {
        // When the band has changed which nodes are selected, rows outside its outline may need
        // painting too; otherwise the outline is enough.
        if (UpdateRubberBandSelection()) Invalidate();
        else repaintBand();
      }
    }
    if (*alive && HandleAllocated()) UpdateWindow(Handle());
    return;
  }

  if (CalculateSelectionRect(x, y)) {
    repaintBand();
    UpdateWindow(Handle());
  }
  const TRect band = RectWithOrderedCorners(FNewSelRect);
  // The band must be larger than the drag distance, so a click with a slight tremble stays a
  // click: at a distance of 4, a band 4 wide stays pending and one 5 wide begins.
  if (band.Right - band.Left > GetSystemMetrics(SM_CXDRAG) || band.Bottom - band.Top > GetSystemMetrics(SM_CYDRAG)) {
    if (FStates.Contains(tsClearPending)) {
      // Done now and not on release, because HandleMouseUp would otherwise clear the selection
      // that the band has made.
      DoStateChange({}, {tsClearPending});
      ClearSelection();
    }
    DoStateChange({tsDrawSelecting}, {tsDrawSelPending});
    FFocusedColumn = FHeader->MainColumn();
    if (UpdateRubberBandSelection()) Invalidate();
  }
}

}  // namespace tree
