// The event layer: every notification and question to the tree's owner
// goes through one virtual operation here, which fires its event and
// supplies the answer when no handler is assigned.
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeNodePool.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

// ---------------------------------------------------------------------------
// States

void TBaseLazyTree::DoStateChange(const TLazyTreeStates& enter, const TLazyTreeStates& leave) {
  // The handler fires only when a flag really changes: entering a state already set, or leaving
  // one that is not set, is silent. It runs before FStates is written, so it still reads the old
  // states there, and it receives the sets as requested, not the reduced ones.
  if (OnStateChange) {
    const TLazyTreeStates actualEnter = enter - FStates;
    const TLazyTreeStates actualLeave = FStates * leave;
    if (!(actualEnter + actualLeave).Empty()) OnStateChange(this, enter, leave);
  }
  // Leaving is applied last, so a state named in both sets ends up cleared.
  FStates = (FStates + enter) - leave;
}

// ---------------------------------------------------------------------------
// Change notification

void TBaseLazyTree::AdviseChangeEvent(bool structureChange, PLazyNode node, TChangeReason reason) {
  if (structureChange) {
    // A notification already pending loses its timer here, so a burst of changes is reported once
    // instead of once per change. DoStateChange is needed only for the first of them.
    if (FStates.Contains(tsStructureChangePending)) KillTreeTimer(StructureChangeTimer);
    else DoStateChange({tsStructureChangePending});
    FLastStructureChangeNode = node;
    // The first real reason is kept as it is. A second one before DoStructureChange has run turns
    // it into crAccumulated, even when both are the same, while crIgnore never overwrites a stored
    // reason.
    if (FLastStructureChangeReason == crIgnore) FLastStructureChangeReason = reason;
    else if (reason != crIgnore) FLastStructureChangeReason = crAccumulated;
  } else {
    if (FStates.Contains(tsChangePending)) KillTreeTimer(ChangeTimer);
    else DoStateChange({tsChangePending});
    // Only the latest node survives a burst: changes to A, B and then C leave C for the handler.
    FLastChangedNode = node;
  }
}

// Records the change first, then decides when to report it. Inside an update it stops after
// recording, leaving tsChangePending and FLastChangedNode set and starting no timer.
void TBaseLazyTree::Change(PLazyNode node) {
  AdviseChangeEvent(false, node, crIgnore);
  if (FUpdateCount > 0) return;
  // Without a delay, or in synchronous mode, the event fires before this call returns. Otherwise
  // the timer leads to ChangeTimerFired, and each further change starts the wait again because
  // AdviseChangeEvent has killed the old timer.
  if (FChangeDelay == 0 || FStates.Contains(tsSynchMode)) DoChange(node);
  else SetTreeTimer(ChangeTimer, FChangeDelay);
}

void TBaseLazyTree::DoChange(PLazyNode node) {
  // Also reached directly from Change, so a timer still running must go or the same change would
  // be reported twice.
  KillTreeTimer(ChangeTimer);
  if (OnChange) OnChange(this, node);
  // Cleared after the handler, which therefore still sees tsChangePending set while it runs.
  DoStateChange({}, {tsChangePending});
  FLastChangedNode = nullptr;
}

// The structural twin of DoChange. The parameters are copies, so resetting the fields at the end
// does not affect what the handler was given.
void TBaseLazyTree::DoStructureChange(PLazyNode node, TChangeReason reason) {
  KillTreeTimer(StructureChangeTimer);
  if (OnStructureChange) OnStructureChange(this, node, reason);
  DoStateChange({}, {tsStructureChangePending});
  FLastStructureChangeNode = nullptr;
  // Back to crIgnore, so that the next burst stores its first reason instead of starting as
  // crAccumulated.
  FLastStructureChangeReason = crIgnore;
}

// Hands on what AdviseChangeEvent stored. The node can be null by now, since DoFreeNode clears
// these fields when their node goes, so handlers must accept null.
void TBaseLazyTree::ChangeTimerFired(UINT_PTR id) {
  if (id == ChangeTimer) DoChange(FLastChangedNode);
  else if (id == StructureChangeTimer) DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
}

// ---------------------------------------------------------------------------
// Focus

void TBaseLazyTree::DoFocusNode(PLazyNode node, bool ask) {
  // An editor that refuses to close keeps the focus where it is: nothing below runs, not even the
  // scrolling.
  if (FStates.Contains(tsEditing) && !EndEditNode()) return;
  // The root is internal and never holds the focus; asking for it means no focused node.
  if (node == FRoot) node = nullptr;
  bool changed = node != FFocusedNode;
  // The column is passed as both old and new, so DoFocusChanging skips the header's AllowFocus and
  // only the handler can refuse. With ask false, nobody is consulted.
  if (changed && ask) changed = DoFocusChanging(FFocusedNode, node, FFocusedColumn, FFocusedColumn);
  if (changed) {
    if (FFocusedNode) {
      // With toAutoExpand, moving to a sibling collapses the expanded node left behind. Moving to
      // its child does not, as the parents differ, so the branch just entered stays open.
      if (FOptions->AutoOptions().Contains(toAutoExpand) && node && node->Parent == FFocusedNode->Parent &&
          FFocusedNode->States.Contains(vsExpanded))
        ToggleNode(FFocusedNode);
      else
        InvalidateNode(FFocusedNode);
    }
    // Set before the block below, which works on FFocusedNode and not on the argument. That block
    // thus also runs when the focus did not change or was refused, and brings the current node
    // back into view.
    FFocusedNode = node;
  }
  if (FFocusedNode) {
    // A focused column that no longer exists falls back to the main column.
    if (FHeader->UseColumns() && !FHeader->Columns()->IsValidColumn(FFocusedColumn))
      FFocusedColumn = FHeader->MainColumn();
    // Focusing a collapsed node again also opens it, because this does not depend on changed.
    if (FOptions->AutoOptions().Contains(toAutoExpand) && !FFocusedNode->States.Contains(vsExpanded))
      ToggleNode(FFocusedNode);
    InvalidateNode(FFocusedNode);
    if (FUpdateCount == 0 && !FOptions->AutoOptions().Contains(toDisableAutoscrollOnFocus)) {
      // While a mouse button is held the row is not centred, since it would move away from under
      // the pointer in the middle of a click.
      const bool buttonDown = !(FStates * TLazyTreeStates{tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown})
                                   .Empty();
      ScrollIntoView(FFocusedNode, FOptions->SelectionOptions().Contains(toCenterScrollIntoView) && !buttonDown,
                     !FOptions->SelectionOptions().Contains(toFullRowSelect));
    }
  }
  // With nothing selected the range anchor follows the focus, so a later range starts from the
  // focused node.
  if (FSelectionCount == 0) ResetRangeAnchor();
}

void TBaseLazyTree::DoFocusChanged(PLazyNode node, TColumnIndex column) {
  // Fires the event and nothing else; DoFocusNode asks through DoFocusChanging but does not call
  // this.
  if (OnFocusChanged) OnFocusChanged(this, node, column);
}

bool TBaseLazyTree::DoFocusChanging(PLazyNode oldNode, PLazyNode newNode, TColumnIndex oldColumn,
                                    TColumnIndex newColumn) {
  // The header is asked only when the column changes. Its answer is the handler's starting value,
  // which the handler may overturn either way.
  bool allowed = oldColumn == newColumn || FHeader->AllowFocus(newColumn);
  if (OnFocusChanging) OnFocusChanging(this, oldNode, newNode, oldColumn, newColumn, allowed);
  return allowed;
}

void TBaseLazyTree::ResetRangeAnchor() {
  // Without a focused node the anchor becomes null as well.
  FRangeAnchor = FFocusedNode;
  FLastSelectionLevel = -1;
}

// ---------------------------------------------------------------------------
// Editing

void TBaseLazyTree::DoEdit() {
  // The hint, the timers and the pending state go before the checks below, so a return there
  // leaves no edit waiting to start.
  Application()->CancelHint();
  KillTreeTimer(ScrollTimer);
  KillTreeTimer(EditTimer);
  DoStateChange({}, {tsEditPending});
  // An edit needs a focused, enabled node and a writable tree. A link already held means an editor
  // is in use, and a second one must not replace it.
  if (!FFocusedNode || FFocusedNode->States.Contains(vsDisabled) ||
      FOptions->MiscOptions().Contains(toReadOnly) || FEditLink)
    return;
  FEditLink = DoCreateEditor(FFocusedNode, FEditColumn);
  // Without a handler for OnCreateEditor the link is null, and the tree never enters tsEditing.
  if (!FEditLink) return;
  // The link is stored before tsEditing is entered, because DoEndEdit and DoCancelEdit need both.
  // Pending drags, scrolls, selections and clicks are dropped in the same step, so none of them
  // carries on underneath the editor.
  DoStateChange({tsEditing}, {tsToggleFocusedSelection, tsClearPending, tsDrawSelPending, tsDrawSelecting,
                              tsMouseCheckPending, tsOLEDragging, tsOLEDragPending, tsScrolling, tsScrollPending});
  // Scrolling comes before UpdateEditBounds, so the editor is placed where the row finally lies.
  ScrollIntoView(FFocusedNode, FOptions->SelectionOptions().Contains(toCenterScrollIntoView),
                 !FOptions->AutoOptions().Contains(toDisableAutoscrollOnEdit));
  if (FEditLink->PrepareEdit(this, FFocusedNode, FEditColumn)) {
    UpdateEditBounds();
    InvalidateNode(FFocusedNode);
    // A link that declines here, or in PrepareEdit, takes the tree back out of tsEditing.
    if (!FEditLink->BeginEdit()) DoStateChange({}, {tsEditing});
  } else {
    DoStateChange({}, {tsEditing});
  }
  // The link is kept exactly as long as the state. Left behind after a failed start, it would make
  // the check at the top turn down later edits.
  if (!FStates.Contains(tsEditing)) FEditLink = nullptr;
}

bool TBaseLazyTree::DoEndEdit() {
  KillTreeTimer(EditTimer);
  // The link is asked only while an edit is open, and its refusal leaves both state and link
  // untouched, so the editor stays.
  bool result = FStates.Contains(tsEditing) && FEditLink && FEditLink->EndEdit();
  if (result) {
    // State and link are released before OnEdited, so the handler finds the tree out of edit mode
    // and may start another edit. The edited node is the focused one.
    DoStateChange({}, {tsEditing});
    FEditLink = nullptr;
    if (OnEdited) OnEdited(this, FFocusedNode, FEditColumn);
  }
  // A waiting edit is dropped whether or not the open one could be ended.
  DoStateChange({}, {tsEditPending});
  return result;
}

bool TBaseLazyTree::DoCancelEdit() {
  KillTreeTimer(EditTimer);
  DoStateChange({}, {tsEditPending});
  bool result = FStates.Contains(tsEditing) && FEditLink && FEditLink->CancelEdit();
  if (result) {
    // tsEditing is left before the handler runs, but the link is still held during it. A DoEdit
    // called from there would return at its own check on FEditLink.
    DoStateChange({}, {tsEditing});
    if (OnEditCancelled) OnEditCancelled(this, FEditColumn);
    // While the tree is being destroyed the link is left in place.
    if (!ComponentState().Contains(csDestroying)) FEditLink = nullptr;
  }
  return result;
}

bool TBaseLazyTree::EndEditNode() {
  // With an edit merely pending, DoEndEdit stops the timer, clears the state and returns false,
  // since there was no open edit to end. With neither state set the answer is true.
  if (FStates.Contains(tsEditing) || FStates.Contains(tsEditPending)) return DoEndEdit();
  return true;
}

void TBaseLazyTree::DoEditing(PLazyNode node, TColumnIndex column, bool& allowed) {
  // The caller presets allowed; without a handler that value stands.
  if (OnEditing) OnEditing(this, node, column, allowed);
}

Ref<ILTEditLink> TBaseLazyTree::DoCreateEditor(PLazyNode node, TColumnIndex column) {
  Ref<ILTEditLink> result;
  // The handler supplies the link through result; null tells DoEdit to give up.
  if (OnCreateEditor) OnCreateEditor(this, node, column, result);
  return result;
}

// ---------------------------------------------------------------------------
// The popup menu

TPopupMenu* TBaseLazyTree::DoGetPopupMenu(PLazyNode node, TColumnIndex column, const TPoint& position) {
  TPopupMenu* result = nullptr;
  if (!OnGetPopupMenu) return result;
  // Starts as true, so a handler that ignores the flag lets the question climb to the parents.
  bool askParent = true;
  if (node) {
    // Up the ancestors until one answers or the handler stops the walk.
    do {
      // The node itself is asked first, then each parent below the root. For a node two levels
      // down that finds no menu, the handler is called for the node and then its parent, and the
      // walk ends at FRoot without asking it.
      OnGetPopupMenu(this, node, column, position, askParent, result);
      node = node->Parent;
    } while (node && node != FRoot && !result && askParent);
  } else {
    // A click beside the nodes is asked once, with ColumnNone whatever column was passed in.
    OnGetPopupMenu(this, nullptr, ColumnNone, position, askParent, result);
  }
  return result;
}

void TBaseLazyTree::DoPopupMenu(PLazyNode node, TColumnIndex column, const TPoint& position) {
  TPopupMenu* menu = DoGetPopupMenu(node, column, position);
  if (!menu) return;
  // Entered before the menu opens and not left in this method.
  DoStateChange({tsPopupMenuShown});
  // An edit started by a click must not open its editor while the menu is up.
  KillTreeTimer(EditTimer);
  menu->SetPopupComponent(this);
  // The position is in client coordinates, but Popup expects screen coordinates.
  const TPoint p = ClientToScreen(position);
  menu->Popup(p.X, p.Y);
}

// ---------------------------------------------------------------------------
// Cells

TPoint TBaseLazyTree::DoGetCellContentMargin(PLazyNode node, TColumnIndex column, TLTCellContentMarginType marginType,
                                             TCanvas* canvas) {
  TPoint result{0, 0};
  // Only a handler can set margins, so without one they are zero and the cell rectangle need not
  // be worked out.
  if (!OnBeforeCellPaint) return result;
  if (!canvas) canvas = Canvas();
  const TRect cellRect = GetDisplayRect(node, column, true);
  TRect contentRect = cellRect;
  // The content rectangle starts equal to the cell and the handler shrinks it; the margins are the
  // differences. For a cell from 0 to 100 and content from 4 to 90, X is 14 for all sides, 4 for
  // the top left only and 10 for the bottom right only.
  DoBeforeCellPaint(canvas, node, column, cpmGetContentMargin, cellRect, contentRect);
  switch (marginType) {
    case ccmtAllSides:
      result.X = (contentRect.Left - cellRect.Left) + (cellRect.Right - contentRect.Right);
      result.Y = (contentRect.Top - cellRect.Top) + (cellRect.Bottom - contentRect.Bottom);
      break;
    case ccmtTopLeftOnly:
      result.X = contentRect.Left - cellRect.Left;
      result.Y = contentRect.Top - cellRect.Top;
      break;
    case ccmtBottomRightOnly:
      result.X = cellRect.Right - contentRect.Right;
      result.Y = cellRect.Bottom - contentRect.Bottom;
      break;
  }
  return result;
}

void TBaseLazyTree::DoBeforeCellPaint(TCanvas* canvas, PLazyNode node, TColumnIndex column,
                                      TLTCellPaintMode cellPaintMode, const TRect& cellRect, TRect& contentRect) {
  if (!OnBeforeCellPaint) return;
  // The real paint passes call the handler directly; only the margin query needs the precautions
  // below.
  if (cellPaintMode != cpmGetContentMargin) {
    OnBeforeCellPaint(this, canvas, node, column, cellPaintMode, cellRect, contentRect);
    return;
  }
  // Asking for margins must not paint: the handler's drawing is thrown
  // away and what was due to be painted stays due.
  RECT saved{};
  // Redraw is switched only for a visible window outside an update. Sending WM_SETREDRAW with 1 to
  // a hidden window would mark it visible.
  const bool locked = Visible() && HandleAllocated() && FUpdateCount == 0;
  // Taken before the handler runs. FALSE keeps the query from erasing the background.
  if (HandleAllocated()) GetUpdateRect(Handle(), &saved, FALSE);
  if (locked) SendMessage(Handle(), WM_SETREDRAW, 0, 0);
  OnBeforeCellPaint(this, canvas, node, column, cellPaintMode, cellRect, contentRect);
  if (locked) SendMessage(Handle(), WM_SETREDRAW, 1, 0);
  // With nothing due, saved is empty and invalidates nothing. Its address must still be passed, as
  // a null rectangle would invalidate the whole client area.
  if (HandleAllocated()) InvalidateRect(Handle(), &saved, FALSE);
}

void TBaseLazyTree::DoColumnResize(TColumnIndex column) {
  if (Loading() || !HandleAllocated()) return;
  // Visits the whole tree without recursion: down to the first child, else on to the next sibling,
  // climbing as far as needed to find one.
  for (PLazyNode n = FRoot->FirstChild; n;) {
    // A multiline row's height depends on the column width, so its measurement is marked stale.
    // Nothing is measured here, and nodes not yet initialized are left alone.
    if (n->States.Contains(vsInitialized) && n->States.Contains(vsMultiline)) n->States.Exclude(vsHeightMeasured);
    if (n->FirstChild) {
      n = n->FirstChild;
      continue;
    }
    while (n != FRoot && !n->NextSibling) n = n->Parent;
    // Climbing back to FRoot means every node has been visited, and null ends the loop.
    n = n == FRoot ? nullptr : n->NextSibling;
  }
  UpdateHorizontalScrollBar(false);
  // A negative index names no single column, so no cells are invalidated for it, but the steps
  // after this block still run.
  if (column >= 0 && FHeader->Columns()->IsValidColumn(column)) {
    TLazyTreeColumn* c = FHeader->Columns()->Items(column);
    TRect r = ClientRect();
    // Columns after the resized one shift, so the strip from its left edge onwards is repainted:
    // with Left at 120 in a client area 500 wide, that is 120 to 500. Right to left, the strip
    // runs from the left border to the column's right edge. With toAutoSpanColumns the whole
    // client area is repainted.
    if (!FOptions->AutoOptions().Contains(toAutoSpanColumns)) {
      if (UseRightToLeftAlignment()) r.Right = c->Left() + c->Width() + GetRightToLeftShift(false);
      else r.Left = c->Left();
    }
    const RECT rr{r.Left, r.Top, r.Right, r.Bottom};
    InvalidateRect(Handle(), &rr, FALSE);
    FHeader->Invalidate(c);
  }
  const THeaderStates hs = FHeader->States();
  // Painted at once while the width is being dragged, so the cells keep up with the mouse.
  if (hs.Contains(hsColumnWidthTracking) && !hs.Contains(hsResizing)) UpdateWindow(Handle());
  if (!FStates.Contains(tsUpdating)) NotifyDesignerModified();
  // The sender is the header, not the tree. The event is held back while the header is in
  // hsResizing.
  if (!hs.Contains(hsResizing) && OnColumnResize) OnColumnResize(FHeader.get(), column);
  // An open editor is moved last, to fit the cell's new bounds.
  if (FStates.Contains(tsEditing)) UpdateEditBounds();
}

// ---------------------------------------------------------------------------
// Long operations

void TBaseLazyTree::StartOperation(TLTOperationKind operationKind) {
  // Operations nest, and the count tells how deep.
  ++FOperationCount;
  DoStartOperation(operationKind);
  // Only the outermost start resets the flag; a nested one must not wipe out a cancel meant for
  // the operation around it.
  if (FOperationCount == 1) FOperationCanceled = false;
}

void TBaseLazyTree::EndOperation(TLTOperationKind operationKind) {
  // Each end needs its start, or the count would drop below zero.
  LT_ASSERT(FOperationCount > 0, SEndOperationWithoutStart);
  // Lowered before the event, so at the outermost end the handler runs with the count at zero and
  // CancelOperation does nothing there. FOperationCanceled keeps its value until the next
  // outermost start.
  --FOperationCount;
  DoEndOperation(operationKind);
}

void TBaseLazyTree::CancelOperation() {
  // A cancel with nothing running is ignored.
  if (FOperationCount > 0) FOperationCanceled = true;
}

// ---------------------------------------------------------------------------
// Nodes going

void TBaseLazyTree::DoFreeNode(PLazyNode node) {
  // Nothing the tree keeps may point at freed memory, whatever the handler
  // does; an editor still open on the node stops without writing to it.
  if (FStates.Contains(tsEditing) && node == FFocusedNode) DoCancelEdit();
  if (node == FLastChangedNode) FLastChangedNode = nullptr;
  if (node == FCurrentHotNode) FCurrentHotNode = nullptr;
  if (node == FDropTargetNode) FDropTargetNode = nullptr;
  // A pending change stays pending when its node goes; its handler then receives null.
  if (node == FLastStructureChangeNode) FLastStructureChangeNode = nullptr;
  // A check held down, the last search hit and a row being resized.
  if (node == FCheckNode) FCheckNode = nullptr;
  if (node == FLastSearchNode) FLastSearchNode = nullptr;
  if (node == FHeightTrackNode) FHeightTrackNode = nullptr;
  // The handler releases what the application keeps in the node, so it is called only for nodes
  // that were initialized or given initial user data. It must come before the block is freed,
  // while the node can still be read.
  if (OnFreeNode && (node->States.Contains(vsInitialized) || node->States.Contains(vsInitialUserData)))
    OnFreeNode(this, node);
  // Its block knows its pool: the node may have come from another tree.
  TNodePool::Free(node);
}

// ---------------------------------------------------------------------------
// The rest of the table: one event each, with its default answer

bool TBaseLazyTree::DoGetCellIsEmpty(PLazyNode node, TColumnIndex column) {
  // Cells count as empty until a handler says otherwise.
  bool isEmpty = true;
  if (OnGetCellIsEmpty) OnGetCellIsEmpty(this, node, column, isEmpty);
  return isEmpty;
}

void TBaseLazyTree::DoAdvancedHeaderDraw(TLTHeaderPaintInfo& paintInfo, const THeaderPaintElements& elements) {
  if (OnAdvancedHeaderDraw) OnAdvancedHeaderDraw(FHeader.get(), paintInfo, elements);
}

void TBaseLazyTree::DoAfterCellPaint(TCanvas* canvas, PLazyNode node, TColumnIndex column, const TRect& cellRect) {
  // The handler gets a copy of the rectangle, so the caller's own cannot be altered.
  if (OnAfterCellPaint) OnAfterCellPaint(this, canvas, node, column, TRect(cellRect));
}

void TBaseLazyTree::DoAfterItemErase(TCanvas* canvas, PLazyNode node, const TRect& itemRect) {
  if (OnAfterItemErase) OnAfterItemErase(this, canvas, node, TRect(itemRect));
}

void TBaseLazyTree::DoAfterItemPaint(TCanvas* canvas, PLazyNode node, const TRect& itemRect) {
  if (OnAfterItemPaint) OnAfterItemPaint(this, canvas, node, TRect(itemRect));
}

void TBaseLazyTree::DoAfterPaint(TCanvas* canvas) {
  if (OnAfterPaint) OnAfterPaint(this, canvas);
}

bool TBaseLazyTree::DoDragAllowed(PLazyNode node, TColumnIndex column) {
  // Unlike the expanding, moving or copying questions, this one defaults to no: dragging starts
  // only if a handler allows it.
  bool allowed = false;
  if (OnDragAllowed) OnDragAllowed(this, node, column, allowed);
  return allowed;
}

void TBaseLazyTree::DoBeforeItemErase(TCanvas* canvas, PLazyNode node, const TRect& itemRect, TColor& color,
                                      TItemEraseAction& eraseAction) {
  if (OnBeforeItemErase) OnBeforeItemErase(this, canvas, node, TRect(itemRect), color, eraseAction);
}

bool TBaseLazyTree::DoBeforeItemPaint(TCanvas* canvas, PLazyNode node, const TRect& itemRect) {
  // False lets the tree paint the item itself.
  bool customDraw = false;
  if (OnBeforeItemPaint) OnBeforeItemPaint(this, canvas, node, TRect(itemRect), customDraw);
  return customDraw;
}

void TBaseLazyTree::DoBeforePaint(TCanvas* canvas) {
  if (OnBeforePaint) OnBeforePaint(this, canvas);
}

void TBaseLazyTree::DoCanSplitterResizeNode(const TPoint& p, PLazyNode node, TColumnIndex column, bool& allowed) {
  if (OnCanSplitterResizeNode) OnCanSplitterResizeNode(this, p, node, column, allowed);
}

void TBaseLazyTree::DoChecked(PLazyNode node) {
  if (OnChecked) OnChecked(this, node);
}

bool TBaseLazyTree::DoChecking(PLazyNode node, TCheckState& newCheckState) {
  // A read-only tree refuses before the handler is asked. Otherwise the handler may refuse, or
  // change newCheckState through the reference.
  if (FOptions->MiscOptions().Contains(toReadOnly)) return false;
  bool allowed = true;
  if (OnChecking) OnChecking(this, node, newCheckState, allowed);
  return allowed;
}

void TBaseLazyTree::DoCollapsed(PLazyNode node) {
  if (OnCollapsed) OnCollapsed(this, node);
}

bool TBaseLazyTree::DoCollapsing(PLazyNode node) {
  bool allowed = true;
  if (OnCollapsing) OnCollapsing(this, node, allowed);
  return allowed;
}

void TBaseLazyTree::DoColumnClick(TColumnIndex column, TShiftState shift) {
  if (OnColumnClick) OnColumnClick(this, column, shift);
}

void TBaseLazyTree::DoColumnDblClick(TColumnIndex column, TShiftState shift) {
  if (OnColumnDblClick) OnColumnDblClick(this, column, shift);
}

Integer TBaseLazyTree::DoCompareNodes(PLazyNode node1, PLazyNode node2, TColumnIndex column) {
  // Without a handler all nodes compare equal.
  Integer result = 0;
  if (OnCompareNodes) OnCompareNodes(this, node1, node2, column, result);
  return result;
}

Ref<IDataObject> TBaseLazyTree::DoCreateDataObject() {
  Ref<IDataObject> result;
  if (OnCreateDataObject) OnCreateDataObject(this, result);
  return result;
}

Ref<ILTDragManager> TBaseLazyTree::DoCreateDragManager() {
  Ref<ILTDragManager> result;
  if (OnCreateDragManager) OnCreateDragManager(this, result);
  return result;
}

void TBaseLazyTree::DoBeforeDrawLineImage(PLazyNode node, Integer level, Integer& posX) {
  if (OnBeforeDrawLineImage) OnBeforeDrawLineImage(this, node, level, posX);
}

bool TBaseLazyTree::DoDragOver(TObject* source, TShiftState shift, TDragState state, const TPoint& pt,
                               TDropMode mode, DWORD& effect) {
  // Drops are refused unless a handler accepts them; it may also change effect in place.
  bool accept = false;
  if (OnDragOver) OnDragOver(this, source, shift, state, TPoint(pt), mode, effect, accept);
  return accept;
}

void TBaseLazyTree::DoDragDrop(TObject* source, IDataObject* dataObject, const std::vector<CLIPFORMAT>& formats,
                               TShiftState shift, const TPoint& pt, DWORD& effect, TDropMode mode) {
  if (!OnDragDrop) return;
  // The handler may drop the last outside reference to the data object.
  Ref<IDataObject> hold(dataObject);
  // The list is copied as well, so the handler keeps a valid one even if the caller's vector
  // changes during the call.
  const std::vector<CLIPFORMAT> heldFormats = formats;
  OnDragDrop(this, source, dataObject, heldFormats, shift, pt, effect, mode);
}

void TBaseLazyTree::DoEndOperation(TLTOperationKind operationKind) {
  if (OnEndOperation) OnEndOperation(this, operationKind);
}

void TBaseLazyTree::DoExpanded(PLazyNode node) {
  if (OnExpanded) OnExpanded(this, node);
}

bool TBaseLazyTree::DoExpanding(PLazyNode node) {
  bool allowed = true;
  if (OnExpanding) OnExpanding(this, node, allowed);
  return allowed;
}

void TBaseLazyTree::DoGetCursor(TCursor& cursor) {
  if (OnGetCursor) OnGetCursor(this, cursor);
}

void TBaseLazyTree::DoGetHeaderCursor(HCURSOR& cursor) {
  if (OnGetHeaderCursor) OnGetHeaderCursor(FHeader.get(), cursor);
}

TCustomImageList* TBaseLazyTree::DoGetImageIndex(PLazyNode node, TLTImageKind kind, TColumnIndex column,
                                                 bool& ghosted, Integer& index) {
  TCustomImageList* result = nullptr;
  // Only one of the two events fires, and the extended one wins. The plain event cannot name an
  // image list, so with it the result stays null; both set index and ghosted in place.
  if (OnGetImageIndexEx) OnGetImageIndexEx(this, node, kind, column, ghosted, index, result);
  else if (OnGetImageIndex) OnGetImageIndex(this, node, kind, column, ghosted, index);
  return result;
}

void TBaseLazyTree::DoGetImageText(PLazyNode node, TLTImageKind kind, TColumnIndex column, String& imageText) {
  if (OnGetImageText) OnGetImageText(this, node, kind, column, imageText);
}

void TBaseLazyTree::DoGetLineStyle(const void*& bits) {
  if (OnGetLineStyle) OnGetLineStyle(this, bits);
}

String TBaseLazyTree::QueryNodeHint(PLazyNode, TColumnIndex, TLTTooltipLineBreakStyle& lineBreakStyle) {
  // The default ignores node and column and returns the control's own hint; an override can answer
  // for each cell.
  lineBreakStyle = hlbDefault;
  return Hint();
}

String TBaseLazyTree::QueryNodeTooltip(PLazyNode, TColumnIndex, TLTTooltipLineBreakStyle& lineBreakStyle) {
  lineBreakStyle = hlbDefault;
  return Hint();
}

// The base class knows no cell content, so the width is zero until a descendant measures it.
Integer TBaseLazyTree::DoGetNodeWidth(PLazyNode, TColumnIndex, TCanvas*) { return 0; }

void TBaseLazyTree::DoGetUserClipboardFormats(TFormatEtcArray& formats) {
  if (OnGetUserClipboardFormats) OnGetUserClipboardFormats(this, formats);
}

void TBaseLazyTree::DoHeaderClick(const TLTHeaderHitInfo& hitInfo) {
  if (OnHeaderClick) OnHeaderClick(FHeader.get(), hitInfo);
}

void TBaseLazyTree::DoHeaderDblClick(const TLTHeaderHitInfo& hitInfo) {
  if (OnHeaderDblClick) OnHeaderDblClick(FHeader.get(), hitInfo);
}

void TBaseLazyTree::DoHeaderDragged(TColumnIndex column, TColumnPosition oldPosition) {
  if (OnHeaderDragged) OnHeaderDragged(FHeader.get(), column, static_cast<Integer>(oldPosition));
}

void TBaseLazyTree::DoHeaderDraggedOut(TColumnIndex column, const TPoint& dropPosition) {
  if (OnHeaderDraggedOut) OnHeaderDraggedOut(FHeader.get(), column, dropPosition);
}

bool TBaseLazyTree::DoHeaderDragging(TColumnIndex column) {
  bool allowed = true;
  if (OnHeaderDragging) OnHeaderDragging(FHeader.get(), column, allowed);
  return allowed;
}

void TBaseLazyTree::DoHeaderDraw(TCanvas* canvas, TLazyTreeColumn* column, const TRect& r, bool hover, bool pressed,
                                 TLTDropMarkMode dropMark) {
  if (OnHeaderDraw) OnHeaderDraw(FHeader.get(), canvas, column, r, hover, pressed, dropMark);
}

void TBaseLazyTree::DoHeaderDrawQueryElements(TLTHeaderPaintInfo& paintInfo, THeaderPaintElements& elements) {
  if (OnHeaderDrawQueryElements) OnHeaderDrawQueryElements(FHeader.get(), paintInfo, elements);
}

void TBaseLazyTree::DoHeaderMouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (OnHeaderMouseDown) OnHeaderMouseDown(FHeader.get(), button, shift, x, y);
}

void TBaseLazyTree::DoHeaderMouseMove(TShiftState shift, Integer x, Integer y) {
  if (OnHeaderMouseMove) OnHeaderMouseMove(FHeader.get(), shift, x, y);
}

void TBaseLazyTree::DoHeaderMouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (OnHeaderMouseUp) OnHeaderMouseUp(FHeader.get(), button, shift, x, y);
}

void TBaseLazyTree::DoHotChange(PLazyNode oldNode, PLazyNode newNode) {
  if (OnHotChange) OnHotChange(this, oldNode, newNode);
}

Integer TBaseLazyTree::DoIncrementalSearch(PLazyNode node, const String& searchText) {
  // Zero is the answer without a handler, as in DoCompareNodes.
  Integer result = 0;
  if (OnIncrementalSearch) OnIncrementalSearch(this, node, searchText, result);
  return result;
}

void TBaseLazyTree::DoInitChildren(PLazyNode node, uint32_t& childCount) {
  // The caller's childCount stands unless the handler changes it.
  if (OnInitChildren) OnInitChildren(this, node, childCount);
}

void TBaseLazyTree::DoInitNode(PLazyNode parentNode, PLazyNode node, TLazyNodeInitStates& initialStates) {
  if (OnInitNode) OnInitNode(this, parentNode, node, initialStates);
}

bool TBaseLazyTree::DoKeyAction(Word& charCode, TShiftState& shift) {
  // True lets the tree handle the key itself. The key and shift state are references, so a handler
  // can also swap them and leave the default to act on the new key.
  bool doDefault = true;
  if (OnKeyAction) OnKeyAction(this, charCode, shift, doDefault);
  return doDefault;
}

void TBaseLazyTree::DoLoadUserData(PLazyNode node, TStream* stream) {
  // The handler never sees the internal root; null stands for it, here and in DoSaveUserData, so
  // that reading matches writing.
  if (OnLoadNode) OnLoadNode(this, node == FRoot ? nullptr : node, stream);
}

void TBaseLazyTree::DoMeasureItem(TCanvas* canvas, PLazyNode node, Integer& nodeHeight) {
  if (OnMeasureItem) OnMeasureItem(this, canvas, node, nodeHeight);
}

void TBaseLazyTree::DoNodeCopied(PLazyNode node) {
  if (OnNodeCopied) OnNodeCopied(this, node);
}

bool TBaseLazyTree::DoNodeCopying(PLazyNode node, PLazyNode target) {
  bool allowed = true;
  if (OnNodeCopying) OnNodeCopying(this, node, target, allowed);
  return allowed;
}

void TBaseLazyTree::DoNodeClick(const THitInfo& hitInfo) {
  if (OnNodeClick) OnNodeClick(this, hitInfo);
}

void TBaseLazyTree::DoNodeDblClick(const THitInfo& hitInfo) {
  if (OnNodeDblClick) OnNodeDblClick(this, hitInfo);
}

bool TBaseLazyTree::DoNodeHeightDblClickResize(PLazyNode node, TColumnIndex column, TShiftState shift,
                                               const TPoint& p) {
  bool allowed = true;
  if (OnNodeHeightDblClickResize) OnNodeHeightDblClickResize(this, node, column, shift, p, allowed);
  return allowed;
}

bool TBaseLazyTree::DoNodeHeightTracking(PLazyNode node, TColumnIndex column, TShiftState shift, TPoint& trackPoint,
                                         const TPoint& p) {
  bool allowed = true;
  // The handler can refuse the new height or correct trackPoint in place.
  if (OnNodeHeightTracking) OnNodeHeightTracking(this, node, column, shift, trackPoint, p, allowed);
  return allowed;
}

void TBaseLazyTree::DoNodeMoved(PLazyNode node) {
  if (OnNodeMoved) OnNodeMoved(this, node);
}

bool TBaseLazyTree::DoNodeMoving(PLazyNode node, PLazyNode target) {
  bool allowed = true;
  if (OnNodeMoving) OnNodeMoving(this, node, target, allowed);
  return allowed;
}

bool TBaseLazyTree::DoPaintBackground(TCanvas* canvas, const TRect& r) {
  bool handled = false;
  if (OnPaintBackground) OnPaintBackground(this, canvas, r, handled);
  return handled;
}

void TBaseLazyTree::PaintNodeContent(TLTPaintInfo&) {}

HRESULT TBaseLazyTree::DoRenderOLEData(const FORMATETC& formatEtcIn, STGMEDIUM& medium, bool forClipboard) {
  // Without a handler the request fails, so the caller does not take an unfilled medium for data.
  HRESULT result = E_FAIL;
  if (OnRenderOLEData) OnRenderOLEData(this, formatEtcIn, medium, forClipboard, result);
  return result;
}

void TBaseLazyTree::DoReset(PLazyNode node) {
  if (OnResetNode) OnResetNode(this, node);
}

void TBaseLazyTree::DoSaveUserData(PLazyNode node, TStream* stream) {
  if (OnSaveNode) OnSaveNode(this, node == FRoot ? nullptr : node, stream);
}

void TBaseLazyTree::DoScroll(Integer deltaX, Integer deltaY) {
  if (OnScroll) OnScroll(this, deltaX, deltaY);
}

void TBaseLazyTree::DoShowScrollbar(Integer bar, bool show) {
  // The window call needs a handle; the event fires with or without one.
  if (HandleAllocated()) ShowScrollBar(Handle(), bar, show ? TRUE : FALSE);
  if (OnShowScrollbar) OnShowScrollbar(this, bar, show);
}

void TBaseLazyTree::DoStartOperation(TLTOperationKind operationKind) {
  if (OnStartOperation) OnStartOperation(this, operationKind);
}

void TBaseLazyTree::DoUpdating(TLTUpdateState state) {
  if (OnUpdating) OnUpdating(this, state);
}

}  // namespace tree
