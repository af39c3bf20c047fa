// Update control and the tree's component glue: batching changes between
// BeginUpdate and EndUpdate, synchronous mode, the delayed structure
// change, loading from a form, removed components, the window procedure's
// first look at messages, invalidation and the standard edit actions.
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdActns.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"
#include "tree/internal/LazyTreeWorker.h"

namespace tree {

using namespace tree_detail;

namespace {

// Groups changes to the tree so that events, sorting and painting come once, at the end. Nested
// BeginUpdate and EndUpdate calls share FUpdateCount. While it is above zero the invalidation
// methods do nothing and StructureChange only records its event; the outermost EndUpdate then
// packs the selection, brings the position cache up to date, delivers pending events, sorts and
// repaints. BeginSynch and EndSynch nest in the same way and make structure changes report at once
// instead of by timer. WndProc offers messages to the header, the timers and the handlers before
// the inherited procedure sees them.
bool IsDestroying(const TComponent* c) { return c->ComponentState().Contains(csDestroying); }

}  // namespace

// ---------------------------------------------------------------------------
// Updates

void TBaseLazyTree::BeginUpdate() {
  // A tree being destroyed gives no notice and sends no message, but the count below still rises,
  // so that the call stays paired with its EndUpdate.
  if (!IsDestroying(this)) {
    if (FUpdateCount == 0) {
      DoUpdating(usBegin);
      // Only the outermost call switches painting off, and LockWindowRedraw(false) in EndUpdate
      // switches it on again. With two nested calls the count runs 0, 1, 2, 1, 0 and the calls in
      // between leave the window alone.
      if (Visible() && HandleAllocated()) SendMessage(Handle(), WM_SETREDRAW, 0, 0);
    } else {
      DoUpdating(usUpdate);
    }
  }
  ++FUpdateCount;
  DoStateChange({tsUpdating});
}

void TBaseLazyTree::EndUpdate() {
  // Stopping at zero keeps an unmatched EndUpdate from leaving -1 behind, which would send the
  // next BeginUpdate down the nested branch.
  if (FUpdateCount > 0) --FUpdateCount;
  if (IsDestroying(this)) return;
  if (FUpdateCount == 0 && FStates.Contains(tsUpdating)) {
    if (FStates.Contains(tsUpdateHiddenChildrenNeeded)) {
      RefreshAllHiddenChildrenFlags();
      DoStateChange({}, {tsUpdateHiddenChildrenNeeded});
    }
    DoStateChange({}, {tsUpdating});
    // The marked entries have to be gone before the change handlers below run, because an address
    // with its low bit set is not a usable node pointer.
    PackSelection();
    // If nodes were only added at the end, the cache is lengthened right here and needs no worker.
    // Otherwise it is rebuilt in the background; it is marked invalid first because
    // StartBackgroundValidation queues the tree only while tsValidationNeeded is set.
    if (!ExtendPositionCache()) {
      MarkPositionCacheInvalid();
      StartBackgroundValidation();
    }
    if (HandleAllocated()) UpdateScrollBars(false);
    {
      // Sorting and the repaint also follow a change handler that raised.
      TScopeExit finish([this] {
        if (FOptions->AutoOptions().Contains(toAutoSort))
          SortTree(FHeader->SortColumn(), FHeader->SortDirection(), true);
        if (HandleAllocated()) {
          // The count is already zero here, as LockWindowRedraw requires. Invalidate must follow,
          // since switching drawing on does not by itself repaint what changed while it was off.
          LockWindowRedraw(false);
          Invalidate();
        }
        NotifyDesignerModified();
      });
      // However many StructureChange calls were made during the update, they end in one
      // DoStructureChange call with the last recorded node and reason. It goes ahead of the change
      // event.
      if (FStates.Contains(tsStructureChangePending))
        DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
      if (FStates.Contains(tsChangePending)) DoChange(FLastChangedNode);
    }
  }
  DoUpdating(FUpdateCount == 0 ? usEnd : usUpdate);
}

void TBaseLazyTree::BeginSynch() {
  if (!IsDestroying(this)) {
    if (FSynchUpdateCount == 0) {
      DoUpdating(usBeginSynch);
      // Whatever waits on a timer is settled before synchronous mode starts. A pending edit,
      // search or scroll is dropped, while the two change events are delivered directly below,
      // because the timers that would have brought them are gone.
      for (UINT_PTR id : {ChangeTimer, StructureChangeTimer, ExpandTimer, EditTimer, HeaderTimer, ScrollTimer,
                          SearchTimer})
        KillTreeTimer(id);
      FSearchBuffer.clear();
      FLastSearchNode = nullptr;
      DoStateChange({}, {tsEditPending, tsIncrementalSearching, tsScrolling, tsScrollPending});
      if (FStates.Contains(tsStructureChangePending))
        DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
      if (FStates.Contains(tsChangePending)) DoChange(FLastChangedNode);
    } else {
      DoUpdating(usSynch);
    }
  }
  ++FSynchUpdateCount;
  DoStateChange({tsSynchMode});
}

void TBaseLazyTree::EndSynch() {
  if (FSynchUpdateCount > 0) --FSynchUpdateCount;
  if (IsDestroying(this)) return;
  if (FSynchUpdateCount == 0) {
    // The state goes before the notice, so a change made by a usEndSynch handler is already
    // subject to the normal delay again.
    DoStateChange({}, {tsSynchMode});
    DoUpdating(usEndSynch);
  } else {
    DoUpdating(usSynch);
  }
}

void TBaseLazyTree::StructureChange(PLazyNode node, TChangeReason reason) {
  AdviseChangeEvent(true, node, reason);
  // During an update the recorded event waits for EndUpdate. Otherwise a delay of 0 or synchronous
  // mode reports at once. With a delay of 100, a second change after 60 ms sets the same timer id
  // again and restarts the wait, so a burst is reported once it pauses.
  if (FUpdateCount > 0) return;
  if (FChangeDelay == 0 || FStates.Contains(tsSynchMode))
    DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
  else
    SetTreeTimer(StructureChangeTimer, FChangeDelay);
}

// Node addresses are even, so an odd value can only be a marked entry. Of 0x1000, 0x2001 and
// 0x3000 the middle one goes, the others keep their order and FSelectionCount becomes 2.
void TBaseLazyTree::PackSelection() {
  // Entries deselected during the update carry the lowest address bit.
  std::erase_if(FSelection, [](PLazyNode n) { return (reinterpret_cast<uintptr_t>(n) & 1) != 0; });
  FSelectionCount = static_cast<Integer>(FSelection.size());
}

void TBaseLazyTree::StartBackgroundValidation() {
  // This comes first because the worker reads FStartIndex while it builds the cache; the field
  // must not change under a running walk.
  StopBackgroundValidation();
  FStartIndex = 0;
  // The worker builds the cache from its start.
  FCacheTailOnly = false;
  // A tree being freed has let go of the worker; one without a window has
  // nobody the worker could tell, and finds its nodes without a cache.
  tree_detail::TWorkerThread* worker = tree_detail::SharedWorkerThread();
  if (!worker || !FHoldsWorker || !HandleAllocated() || !FStates.Contains(tsValidationNeeded)) return;
  // Queue first, then signal: a worker woken before the tree is in the list would find nothing and
  // go back to waiting, leaving the tree unserved until the next signal.
  worker->AddTree(this);
  tree_detail::WorkerWakeEvent()->SetEvent();
}

// Without a window the event handlers may run before this call returns, so a caller must have the
// tree in a consistent state before it sets a timer.
void TBaseLazyTree::SetTreeTimer(UINT_PTR id, uint32_t ms) {
  if (HandleAllocated()) {
    SetTimer(Handle(), id, ms, nullptr);
    return;
  }
  // A tree without a window has no timers: what the timer would tell is
  // told at once, so that nothing is lost.
  ChangeTimerFired(id);
}

void TBaseLazyTree::KillTreeTimer(UINT_PTR id) {
  if (HandleAllocated()) KillTimer(Handle(), id);
}

void TBaseLazyTree::LockWindowRedraw(bool lock) {
  // The test of the count keeps code inside an update from switching painting back on halfway
  // through.
  if (Visible() && HandleAllocated() && FUpdateCount == 0) SendMessage(Handle(), WM_SETREDRAW, lock ? 0 : 1, 0);
}

// ---------------------------------------------------------------------------
// Component glue

void TBaseLazyTree::Loaded() {
  inherited::Loaded();
  if (FStates.Contains(tsNeedRootCountUpdate) && FRoot && FRoot->ChildCount > 0) {
    DoStateChange({}, {tsNeedRootCountUpdate});
    // Making the top-level nodes is a structural change that read-only
    // trees refuse; the loaded count is the form's own.
    const bool readOnly = FOptions->MiscOptions().Contains(toReadOnly);
    FOptions->FMiscOptions.Exclude(toReadOnly);
    const uint32_t count = FRoot->ChildCount;
    // The loaded number is set aside and the field zeroed, so that SetRootNodeCount starts from a
    // tree without nodes: a form's count of 5 is then a change from 0 to 5, not from 5 to 5.
    FRoot->ChildCount = 0;
    BeginUpdate();
    SetRootNodeCount(count);
    EndUpdate();
    if (readOnly) FOptions->FMiscOptions.Include(toReadOnly);
  }
  // The positions read with the columns become the position array now
  // that all are there, and the main column names one of them.
  if (FHeader->Columns()->FNeedPositionsFix) FHeader->Columns()->RebuildPositionOrder();
  if (FHeader->UseColumns()) FHeader->ClampMainColumn();
  UpdateHeaderRect();
}

void TBaseLazyTree::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    // A tree that is itself being destroyed still lets go of the removed component, but no longer
    // asks for a repaint.
    const bool destroying = IsDestroying(this);
    if (component == FImages) {
      SetImages(nullptr);
      if (!destroying) Invalidate();
    } else if (component == FStateImages) {
      SetStateImages(nullptr);
      if (!destroying) Invalidate();
    } else if (component == FCustomCheckImages) {
      SetCustomCheckImages(nullptr);
      SetCheckImageKind(ckSystemDefault);
      if (!destroying) Invalidate();
    }
    if (component == PopupMenu()) SetPopupMenu(nullptr);
    if (FHeader) {
      if (component == FHeader->Images()) FHeader->SetImages(nullptr);
      if (component == FHeader->PopupMenu()) FHeader->SetPopupMenu(nullptr);
    }
  }
  inherited::Notification(component, operation);
}

void TBaseLazyTree::WndProc(TMessage& message) {
  // A header with any state set sees the message ahead of the drag code below. If it declines, the
  // later call offers it the same message again, so ProcessHeaderMessage must bear being asked
  // twice.
  if (FHeader && !FHeader->States().Empty() && FHeader->ProcessHeaderMessage(message)) return;
  const bool designing = ComponentState().Contains(csDesigning);
  const bool leftPress = message.Msg == WM_LBUTTONDOWN || message.Msg == WM_LBUTTONDBLCLK;
  if (!designing && leftPress && DragMode() == dmAutomatic && DragKind() == dkDrag) {
    // The casts keep the sign: a low word of 0xFFFB is -5, a point left of the client area, and
    // not 65531.
    const TPoint p{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))};
    if (TControl* child = ControlAtPos(p, false)) {
      message.Result = child->Perform(message.Msg, message.WParam, message.LParam);
      return;
    }
  }
  if (FHeader && FHeader->ProcessHeaderMessage(message)) return;
  if ((message.Msg == WM_NCLBUTTONDOWN || message.Msg == WM_NCRBUTTONDOWN || message.Msg == WM_NCMBUTTONDOWN) &&
      !designing && CanFocus() && !Focused())
    SetFocus();
  // The worker sends this message and walks the nodes only if the result is 1, which WMTreeStates
  // sets; returning here keeps that result intact.
  if (message.Msg == WM_TREESTATES) {
    WMTreeStates(message);
    return;
  }
  if (message.Msg == WM_GETOBJECT) {
    WMGetObject(message);
    return;
  }
  if (message.Msg == WM_COPY || message.Msg == WM_CUT || message.Msg == WM_PASTE) {
    if (message.Msg == WM_COPY) CopyToClipBoard();
    else if (message.Msg == WM_CUT) CutToClipBoard();
    else PasteFromClipboard();
    message.Result = 0;
    return;
  }
  if (message.Msg == WM_TIMER && (message.WParam == ChangeTimer || message.WParam == StructureChangeTimer)) {
    ChangeTimerFired(message.WParam);
    return;
  }
  if (message.Msg == WM_TIMER && message.WParam == ScrollTimer) {
    ScrollTimerFired();
    return;
  }
  if (message.Msg == WM_TIMER && message.WParam == EditTimer) {
    EditTimerFired();
    return;
  }
  if (message.Msg == WM_TIMER && message.WParam == SearchTimer) {
    SearchTimerFired();
    return;
  }
  if (message.Msg == WM_TIMER && message.WParam == ExpandTimer) {
    DoDragExpand();
    return;
  }
  // The order decides who wins: the first handler to return true ends the message, and only what
  // all of them decline reaches the inherited procedure.
  if (HandleHintMessage(message)) return;
  if (HandleDragMessage(message)) return;
  if (HandleMouseMessage(message) || HandleKeyMessage(message)) return;
  if (HandleScrollMessage(message)) return;
  if (HandleWindowMessage(message)) return;
  inherited::WndProc(message);
}

bool TBaseLazyTree::CanFocus() {
  bool result = inherited::CanFocus();
  if (result && !ComponentState().Contains(csDesigning)) {
    // At run time a disabled or hidden form also rules out the focus; a tree without a parent form
    // is judged by the inherited answer alone.
    TCustomForm* form = GetParentForm(this);
    result = !form || (form->Enabled() && form->Visible());
  }
  return result;
}

void TBaseLazyTree::NotifyDesignerModified() {
  // There is no form designer in this program: a tree at design time has
  // nobody to tell.
}

void TBaseLazyTree::UpdateHeaderRect() {
  // The class library's controls have no bevels: only the border width
  // comes off the bounds.
  TRect r = Rect(0, 0, Width(), Height());
  const Integer border = BorderWidth();
  r.Left += border;
  r.Top += border;
  r.Right -= border;
  // The height counts from the top inside the border. With width 200, border 2 and a header of 17
  // the result is (2, 2, 198, 19); a hidden header gives bottom 2, an empty strip.
  r.Bottom = r.Top + (FHeader && FHeader->Options().Contains(hoVisible) ? FHeader->Height() : 0);
  FHeaderRect = r;
}

void TBaseLazyTree::ToggleHeaderColumnCheck(TLazyTreeColumn* column) {
  column->SetCheckState(GetNextCheckState(column->CheckType(), column->CheckState()));
}

void TBaseLazyTree::DropCachedNodeData() { DoCancelEdit(); }

// ---------------------------------------------------------------------------
// Fonts

void TBaseLazyTree::RedirectFontChange(TCanvas* canvas) {
  const TNotifyDelegate ours(this, &TBaseLazyTree::FontChanged);
  // The old handler is saved only if it is not already ours. A second redirect without a restore
  // would otherwise store FontChanged as its own predecessor, and FontChanged would call itself
  // without end.
  if (!(canvas->Font()->OnChange == ours)) FOldFontChange = canvas->Font()->OnChange;
  canvas->Font()->OnChange = ours;
}

void TBaseLazyTree::RestoreFontChange(TCanvas* canvas) {
  canvas->Font()->OnChange = FOldFontChange;
  FOldFontChange = nullptr;
}

void TBaseLazyTree::FontChanged(TObject* sender) {
  // Only the tree's own font takes the inherited path. Another sender is a redirected canvas font:
  // the change is noted in FFontChanged and passed on to the handler that was displaced.
  if (sender == Font()) {
    inherited::FontChanged(sender);
    return;
  }
  FFontChanged = true;
  if (FOldFontChange) FOldFontChange(sender);
}

// ---------------------------------------------------------------------------
// Invalidation

TRect TBaseLazyTree::InvalidateNode(PLazyNode node) {
  // An empty rectangle tells the caller that nothing was marked. The root is left out because it
  // has no row of its own.
  if (FUpdateCount > 0 || !HandleAllocated() || !node || node == FRoot) return TRect{};
  // Only the node's row: a tree that repaints one node at a time (a hot
  // row, a check box) must not paint the whole window each time.
  const TRect r = GetDisplayRect(node, ColumnNone, false);
  const RECT rr{r.Left, r.Top, r.Right, r.Bottom};
  InvalidateRect(Handle(), &rr, FALSE);
  return r;
}

void TBaseLazyTree::InvalidateToBottom(PLazyNode node) {
  if (FUpdateCount > 0 || !HandleAllocated()) return;
  if (!node || node == FRoot) {
    Invalidate();
    return;
  }
  if (!node->States.Contains(vsInitialized) || !IsEffectivelyVisible(node)) return;
  TRect r = GetDisplayRect(node, ColumnNone, false);
  const TRect client = ClientRect();
  if (r.Top >= client.Bottom) return;
  // The row's top is kept and the rest widened to the client area: a row at 40 to 58 in a client
  // 300 high marks 40 to 300. TRUE also erases the background, which clears the space below the
  // last row.
  r.Left = client.Left;
  r.Right = client.Right;
  r.Bottom = client.Bottom;
  const RECT rr{r.Left, r.Top, r.Right, r.Bottom};
  InvalidateRect(Handle(), &rr, TRUE);
}

void TBaseLazyTree::InvalidateColumn(TColumnIndex column) {
  if (FUpdateCount > 0 || !HandleAllocated() || !FHeader->Columns()->IsValidColumn(column)) return;
  TLazyTreeColumn* c = FHeader->Columns()->Items(column);
  const TRect client = ClientRect();
  // Column positions are turned into window coordinates by the horizontal scroll offset: left 120
  // and width 50 at an offset of 30 mark 90 to 140.
  const RECT r{c->Left() - FEffectiveOffsetX, client.Top, c->Left() + c->Width() - FEffectiveOffsetX, client.Bottom};
  InvalidateRect(Handle(), &r, FALSE);
}

void TBaseLazyTree::InvalidateChildren(PLazyNode node, bool recursive) {
  if (FUpdateCount > 0 || !HandleAllocated()) return;
  if (!node) node = FRoot;
  if (node != FRoot) InvalidateNode(node);
  for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) {
    InvalidateNode(child);
    if (recursive) InvalidateChildren(child, true);
  }
}

void TBaseLazyTree::RepaintNode(PLazyNode node) {
  if (FUpdateCount > 0 || !HandleAllocated() || !node || node == FRoot) return;
  const TRect r = GetDisplayRect(node, ColumnNone, false);
  const RECT rr{r.Left, r.Top, r.Right, r.Bottom};
  // RDW_UPDATENOW paints before the call returns, whereas InvalidateNode leaves the row to the
  // next paint message.
  RedrawWindow(Handle(), &rr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// ---------------------------------------------------------------------------
// The standard edit actions

bool TBaseLazyTree::ExecuteAction(TBasicAction* action) {
  if (inherited::ExecuteAction(action)) return true;
  const bool readOnly = FOptions->MiscOptions().Contains(toReadOnly);
  if (Is<TEditSelectAll>(action)) {
    SelectAll(false);
    return true;
  }
  if (Is<TEditCopy>(action)) {
    CopyToClipBoard();
    return true;
  }
  // This test stands between the actions that only read or select and those that change nodes. A
  // read-only tree still copies and selects all, but reports cut, paste and delete as not handled.
  if (readOnly) return false;
  if (Is<TEditCut>(action)) {
    CutToClipBoard();
    return true;
  }
  if (Is<TEditPaste>(action)) {
    PasteFromClipboard();
    return true;
  }
  if (Is<TEditDelete>(action)) {
    DeleteSelectedNodes();
    return true;
  }
  return false;
}

bool TBaseLazyTree::UpdateAction(TBasicAction* action) {
  if (!Focused()) return inherited::UpdateAction(action);
  // An action that is no TCustomAction has no enabled state to set here; the null pointer makes it
  // fall through to the inherited call.
  auto* a = dynamic_cast<TCustomAction*>(action);
  const bool hasSelection = FSelectionCount > 0;
  const bool hasFormats = FClipboardFormats && FClipboardFormats->Count() > 0;
  if (a && (Is<TEditCut>(action) || Is<TEditCopy>(action))) {
    a->SetEnabled(hasSelection && hasFormats);
    return true;
  }
  if (a && Is<TEditDelete>(action)) {
    // Deleting puts nothing on the clipboard, so it needs no format.
    a->SetEnabled(hasSelection);
    return true;
  }
  if (a && Is<TEditPaste>(action)) {
    a->SetEnabled(true);
    return true;
  }
  if (a && Is<TEditSelectAll>(action)) {
    a->SetEnabled(FOptions->SelectionOptions().Contains(toMultiSelect) && FVisibleCount > 0);
    return true;
  }
  return inherited::UpdateAction(action);
}

}  // namespace tree
