// Drag and drop of the tree: the tree as the OLE drag source and drop
// target, the class library's drags, the drop mode, the drop mark and the
// expand-on-hover.
#include <algorithm>
#include <cstring>

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "tree/LazyTreeDataObject.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using tree_detail::ExpandTimer;
using tree_detail::ScrollTimer;

namespace {

// The keys of an OLE key state and the buttons the tree knows are down.
TShiftState DragShift(DWORD keyState, const TLazyTreeStates& states) {
  // MK_ALT and the button states are merged in separately. CMDragMessage, for one, passes a key
  // state that holds only MK_SHIFT and MK_CONTROL, so during such a drag a pressed button reaches
  // the handlers only through the tree's states.
  TShiftState shift = KeysToShiftState(static_cast<WORD>(keyState));
  if (keyState & MK_ALT) shift.Include(ssAlt);
  if (states.Contains(tsLeftButtonDown)) shift.Include(ssLeft);
  if (states.Contains(tsMiddleButtonDown)) shift.Include(ssMiddle);
  if (states.Contains(tsRightButtonDown)) shift.Include(ssRight);
  return shift;
}

TPoint CursorInClient(TControl* control) {
  POINT p{};
  GetCursorPos(&p);
  return control->ScreenToClient(TPoint{p.x, p.y});
}

}  // namespace

// ---------------------------------------------------------------------------
// Starting a drag

void TBaseLazyTree::BeginAutoDrag() {}

void TBaseLazyTree::DoStartDrag(TDragObject*& dragObject) {
  // The inherited call comes first because it may fill dragObject, which is passed by reference.
  // The state set afterwards tells CMDragMessage to pass the drag object itself as source instead
  // of the control behind it.
  inherited::DoStartDrag(dragObject);
  if (dragObject) DoStateChange({tsUserDragObject});
}

void TBaseLazyTree::DoEndDrag(TObject* target, Integer x, Integer y) {
  inherited::DoEndDrag(target, x, y);
  DragFinished();
}

void TBaseLazyTree::BeginDrag(bool immediate, Integer threshold) {
  // The pending state has to be in place before the library starts: the dmFindTarget branch of
  // CMDragMessage looks for it to move on to tsVCLDragging.
  if (FDragType == dtVCL) {
    DoStateChange({tsVCLDragPending});
    TControl::BeginDrag(immediate, threshold);
    return;
  }
  if (FStates.Contains(tsOLEDragPending) || FStates.Contains(tsOLEDragging)) return;
  // A negative threshold stands for the system's drag width, and the one value serves both axes.
  // Zero is kept, so that a single pixel of movement then starts the drag.
  FDragThreshold = threshold < 0 ? GetSystemMetrics(SM_CXDRAG) : threshold;
  if (immediate) DoDragging(FLastClickPos);
  else DoStateChange({tsOLEDragPending});
}

bool TBaseLazyTree::Dragging() {
  return FStates.Contains(tsOLEDragPending) || FStates.Contains(tsOLEDragging) || TControl::Dragging();
}

// Runs a whole OLE drag: it settles the selection, enters the modal loop through DragAndDrop and
// returns only when the drag has ended. The states, the image and the selection copy are undone by
// the scope guard, on an exception as well.
void TBaseLazyTree::DoDragging(TPoint p) {
  if (FStates.Contains(tsEditing)) DoCancelEdit();
  if (FCurrentHotNode) {
    InvalidateNode(FCurrentHotNode);
    FCurrentHotNode = nullptr;
  }
  // A focused node outside the selection would be left out of the drag. It has to join before
  // GetSortedSelection takes the list of dragged nodes below.
  if (FFocusedNode && !FFocusedNode->States.Contains(vsSelected)) {
    InternalAddToSelection(FFocusedNode, false);
    InvalidateNode(FFocusedNode);
  }
  if (HandleAllocated()) UpdateWindow(Handle());
  FDragSelection = GetSortedSelection(true);
  DoStateChange({tsOLEDragging}, {tsOLEDragPending, tsClearPending});
  // A drag object from the start handler is not used for the OLE drag, whose data comes from the
  // manager, so it is freed at once. The tsUserDragObject state it caused stays until
  // DragFinished.
  TDragObject* dragObject = nullptr;
  DoStartDrag(dragObject);
  if (dragObject) FreeObject(dragObject);

  Ref<ILTDragManager> manager = DragManager();
  Ref<IDataObject> data = manager->QueryDataObject();
  DWORD effect = DROPEFFECT_NONE;
  // Handlers run inside the modal loop and may destroy this tree. The watch outlives the tree, so
  // both the guard and the last line can tell whether the members may still be touched.
  auto alive = FLife.Watch();
  TScopeExit finish([this, &effect, alive] {
    if (!*alive) return;
    const TPoint at = HandleAllocated() ? CursorInClient(this) : TPoint{};
    // This must come before tsOLEDragging is removed: DoEndDrag leads to DragFinished, which
    // returns without doing anything when no drag state is set.
    DoEndDrag(this, at.X, at.Y);
    FDragImage->EndDrag();
    // The guard reads effect by reference and so sees what the drag ended with. If an exception
    // comes before the drag, it is still DROPEFFECT_NONE and no node is deleted.
    if (effect == DROPEFFECT_MOVE && FOptions->AutoOptions().Contains(toAutoDeleteMovedNodes)) DeleteSelectedNodes();
    FDragSelection.clear();
    DoStateChange({}, {tsOLEDragging});
  });
  PrepareDragImage(p, data.Get());
  FLastDropMode = dmOnNode;
  // An empty set of operations means no restriction here: copy, move and link are all allowed.
  DWORD allowed = FDragOperations.ToBits();
  if (allowed == 0) allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  DragAndDrop(allowed, data.Get(), effect);
  if (*alive) manager->ForceDragLeave();
}

void TBaseLazyTree::DragAndDrop(DWORD allowedEffects, IDataObject* dataObject, DWORD& dragEffect) {
  // Cleared first, so that a return without a drop source or data reports no effect and DoDragging
  // does not take the drag for a move.
  dragEffect = DROPEFFECT_NONE;
  Ref<IDropSource> source = QueryRef<IDropSource>(DragManager());
  if (!source || !dataObject) return;
  ::DoDragDrop(dataObject, source.Get(), allowedEffects, &dragEffect);
}

void TBaseLazyTree::DragFinished() {
  // Without a running drag there is nothing to complete, and the button message below would be a
  // release that belongs to no press.
  if (!FStates.Contains(tsOLEDragging) && !FStates.Contains(tsVCLDragPending) && !FStates.Contains(tsVCLDragging) &&
      !FStates.Contains(tsVCLDragFinished))
    return;
  // tsOLEDragging is left alone here; the guard in DoDragging removes it as its last step.
  DoStateChange({}, {tsVCLDragPending, tsVCLDragging, tsUserDragObject, tsVCLDragFinished});
  if (!HandleAllocated()) return;
  // The press that started the drag is completed.
  const TPoint at = CursorInClient(this);
  // The drag loop took the real button release, so the tree sends itself the matching one. The
  // right button is tested first, then the middle one; the left is the fallback when neither state
  // is set.
  const UINT msg = FStates.Contains(tsRightButtonDown)    ? WM_RBUTTONUP
                   : FStates.Contains(tsMiddleButtonDown) ? WM_MBUTTONUP
                                                          : WM_LBUTTONUP;
  // The casts keep negative positions intact for a reader that sign-extends them: x = -5 is packed
  // as 65531 and read back as int16_t gives -5.
  Perform(msg, 0, MAKELPARAM(static_cast<WORD>(at.X), static_cast<WORD>(at.Y)));
}

// ---------------------------------------------------------------------------
// The tree as drop target

TDropMode TBaseLazyTree::DetermineDropMode(const TPoint& p, THitInfo& hitInfo, TRect& nodeRect) {
  const TLTMiscOptions misc = FOptions->MiscOptions();
  const bool fullRow = hitInfo.HitPositions.Contains(hiOnItem) &&
                       (misc.Contains(toFullRowDrag) || FOptions->SelectionOptions().Contains(toFullRowSelect));
  const bool onContent = hitInfo.HitPositions.Contains(hiOnItemLabel) ||
                         hitInfo.HitPositions.Contains(hiOnNormalIcon) ||
                         hitInfo.HitPositions.Contains(hiOnStateIcon);
  // In report mode only the main column's label or icons count as the node, unless full rows do.
  // The node is cleared in the caller's hit info, so DragOver also goes on with no target.
  if (misc.Contains(toReportMode) && !fullRow && !(onContent && hitInfo.HitColumn == FHeader->MainColumn()))
    hitInfo.HitNode = nullptr;
  if (!hitInfo.HitNode) return dmNowhere;
  // Without the drop mark the user could not see an insertion point, so a hit beside the content
  // also means the node itself.
  if (onContent || fullRow || !FOptions->PaintOptions().Contains(toShowDropmark)) return dmOnNode;
  // For a node from Top 40 to Bottom 60 the middle is 50: a Y of 49 gives dmAbove, 50 already
  // gives dmBelow.
  return p.Y < (nodeRect.Top + nodeRect.Bottom) / 2 ? dmAbove : dmBelow;
}

HRESULT TBaseLazyTree::DragEnter(DWORD keyState, const TPoint& pt, DWORD& effect) {
  // The caller expects an HRESULT, so exceptions from the application's handlers are turned into
  // E_UNEXPECTED here instead of passing through OLE.
  try {
    FDragScrollStart = 0;
    const TShiftState shift = DragShift(keyState, FStates);
    const TPoint p = ScreenToClient(pt);
    Ref<ILTDragManager> manager = DragManager();
    TBaseLazyTree* source = manager->QueryDragSourceTree();
    effect = SuggestDropEffect(source, shift, p, effect);
    if (DoDragOver(source, shift, dsDragEnter, p, FLastDropMode, effect)) {
      THitInfo hit;
      GetHitTestInfoAt(p.X, p.Y, true, hit);
      FDropTargetNode = hit.HitNode;
      if (!hit.HitNode) {
        FLastDropMode = dmNowhere;
      } else {
        const bool fullRow = hit.HitPositions.Contains(hiOnItem) &&
                             (FOptions->MiscOptions().Contains(toFullRowDrag) ||
                              FOptions->SelectionOptions().Contains(toFullRowSelect));
        if (hit.HitPositions.Contains(hiOnItemLabel) || fullRow) {
          FLastDropMode = dmOnNode;
        } else {
          const TRect r = GetDisplayRect(hit.HitNode, FHeader->MainColumn(), false);
          FLastDropMode = p.Y < (r.Top + r.Bottom) / 2 ? dmAbove : dmBelow;
        }
      }
    } else {
      effect = DROPEFFECT_NONE;
    }
    // The tree draws the drag image itself only when the shell's helper is absent, and it can
    // reach that image only when the source is a tree of this process.
    if (!manager->QueryDropHelperPresent() && source) source->FDragImage->ShowDragImage();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Serves OLE drags, the library's drags through CMDragMessage and the last check in DragDrop. It
// scrolls first, then finds the target, repaints what changed, moves the image and finally asks
// the handler about the effect.
HRESULT TBaseLazyTree::DragOver(TObject* source, DWORD keyState, TDragState dragState, const TPoint& pt,
                                DWORD& effect) {
  try {
    auto* sourceTree = dynamic_cast<TBaseLazyTree*>(source);
    const bool helper = DragManager()->QueryDropHelperPresent();
    // When the source tree draws its own image, the client area is not scrolled on screen, as the
    // image's pixels would move along. UpdateWindowAndDragImage repaints it further down.
    const TScrollUpdateOptions options =
        helper || !sourceTree
            ? TScrollUpdateOptions{suoRepaintHeader, suoRepaintScrollBars, suoScrollClientArea, suoUpdateNCArea}
            : TScrollUpdateOptions{suoRepaintScrollBars};
    const TPoint p = ScreenToClient(pt);
    FScrollDirections = DetermineScrollDirections(p.X, p.Y);
    bool scrolled = false;
    if (!FScrollDirections.Empty()) {
      // A step is at most one client height, so no rows are jumped over: an increment of 120 in a
      // client area 100 high scrolls by 100.
      const Integer stepY = std::min<Integer>(FScrollBarOptions->VerticalIncrement(), ClientHeight());
      const Integer stepX = FScrollBarOptions->HorizontalIncrement();
      TPoint offset{FOffsetX, FOffsetY};
      if (FScrollDirections.Contains(sdUp)) offset.Y += stepY;
      if (FScrollDirections.Contains(sdDown)) offset.Y -= stepY;
      if (FScrollDirections.Contains(sdLeft)) offset.X += stepX;
      if (FScrollDirections.Contains(sdRight)) offset.X -= stepX;
      scrolled = DoSetOffsetXY(offset, options);
    }
    const TShiftState shift = DragShift(keyState, FStates);
    THitInfo hit;
    // The hit test has to follow the scrolling, so that it finds the node that is under the cursor
    // now.
    GetHitTestInfoAt(p.X, p.Y, true, hit);
    TRect r = hit.HitNode ? GetDisplayRect(hit.HitNode, ColumnNone, false) : TRect{};
    const TDropMode newMode = DetermineDropMode(p, hit, r);
    // True only with a source tree, which is why the DragTo call below can use sourceTree without
    // another test.
    const bool willMove = sourceTree && sourceTree->FDragImage->WillMove(pt);
    // Repaints a rectangle under the source tree's drag image when there
    // is one.
    const auto repaint = [this, sourceTree](const TRect& area) {
      if (sourceTree) {
        UpdateWindowAndDragImage(sourceTree, area, false, true);
      } else if (HandleAllocated()) {
        const RECT rc{area.Left, area.Top, area.Right, area.Bottom};
        InvalidateRect(Handle(), &rc, FALSE);
      }
    };
    if (hit.HitNode != FDropTargetNode || newMode != FLastDropMode) {
      FLastDropMode = newMode;
      if (hit.HitNode == FDropTargetNode) {
        // Same node, other mode: only this row's drop mark changes.
        if (hit.HitNode) repaint(r);
      } else {
        // Each change of target stops the wait, so a node expands only after the cursor has rested
        // on it for the full delay.
        KillTreeTimer(ExpandTimer);
        // The old rectangle must be taken before FDropTargetNode is overwritten, or the previous
        // row's mark would stay on screen.
        const TRect old = FDropTargetNode ? GetDisplayRect(FDropTargetNode, ColumnNone, false) : TRect{};
        FDropTargetNode = hit.HitNode;
        if (FFocusedColumn < 0) FFocusedColumn = FHeader->MainColumn();
        TRect both = r;
        // Empty rectangles are kept out of the union because their zeros would stretch it to the
        // origin. With no new node and an old row of (0, 40, 200, 60), just that row is repainted,
        // not (0, 0, 200, 60).
        if (old.Width() > 0 && old.Height() > 0) {
          if (both.Width() > 0 && both.Height() > 0)
            both = Rect(std::min(both.Left, old.Left), std::min(both.Top, old.Top), std::max(both.Right, old.Right),
                        std::max(both.Bottom, old.Bottom));
          else
            both = old;
        }
        if (both.Width() > 0 && both.Height() > 0) repaint(both);
        if (FOptions->AutoOptions().Contains(toAutoDropExpand) && FDropTargetNode &&
            FDropTargetNode->States.Contains(vsHasChildren))
          SetTreeTimer(ExpandTimer, FAutoExpandDelay);
      }
    } else if (sourceTree && scrolled) {
      UpdateWindowAndDragImage(sourceTree, ClientRect(), true, true);
    }
    // Pending painting is done before the image moves, so that the image is not drawn over
    // outdated content.
    if (HandleAllocated()) UpdateWindow(Handle());
    if (willMove) sourceTree->FDragImage->DragTo(pt, false);
    effect = SuggestDropEffect(source, shift, p, effect);
    if (!DoDragOver(source, shift, dragState, p, FLastDropMode, effect)) effect = DROPEFFECT_NONE;
    // Added after the handler's answer, so a refused position can still report scrolling. DragDrop
    // masks this bit out when it tests for acceptance.
    if (scrolled) effect |= DROPEFFECT_SCROLL;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

void TBaseLazyTree::DragLeave() {
  KillTreeTimer(ExpandTimer);
  Ref<ILTDragManager> manager = DragManager();
  // The image is hidden before the target row is repainted below, so the two do not draw over each
  // other.
  if (TBaseLazyTree* source = manager->QueryDragSourceTree(); source && !manager->QueryDropHelperPresent())
    source->FDragImage->HideDragImage();
  if (FDropTargetNode) {
    InvalidateNode(FDropTargetNode);
    FDropTargetNode = nullptr;
  }
  if (HandleAllocated()) UpdateWindow(Handle());
  DWORD effect = DROPEFFECT_NONE;
  // The handler is only told of the leave; its answer and the effect are dropped.
  DoDragOver(nullptr, {}, dsDragLeave, TPoint{}, FLastDropMode, effect);
}

HRESULT TBaseLazyTree::DragDrop(IDataObject* dataObject, DWORD keyState, const TPoint& pt, DWORD& effect) {
  KillTreeTimer(ExpandTimer);
  KillTreeTimer(ScrollTimer);
  DoStateChange({}, {tsScrolling, tsScrollPending});
  // The target node must last until DoDragDrop has run, yet be cleared on each way out, the
  // refusal below included.
  TScopeExit clear([this] {
    if (FDropTargetNode) InvalidateNode(FDropTargetNode);
    FDropTargetNode = nullptr;
  });
  TBaseLazyTree* source = DragManager()->QueryDragSourceTree();
  // Goes through DragOver once more at the drop point, so that node, mode and effect belong to
  // this position and not to the last mouse move.
  HRESULT result = DragOver(source, keyState, dsDragMove, pt, effect);
  if (Failed(result) || (effect & ~DROPEFFECT_SCROLL) == 0) return E_FAIL;
  try {
    const TShiftState shift = DragShift(keyState, FStates);
    const TPoint p = ScreenToClient(pt);
    std::vector<CLIPFORMAT> formats;
    IEnumFORMATETC* raw = nullptr;
    // Abort leaves through the catch below, so a data object that cannot list its formats makes
    // the drop return E_UNEXPECTED.
    if (!dataObject || Failed(dataObject->EnumFormatEtc(DATADIR_GET, &raw)) || !raw) Abort();
    // EnumFormatEtc hands over a reference of its own; Attach takes it over, and the enumerator is
    // released at the end of the block.
    Ref<IEnumFORMATETC> formatList = Ref<IEnumFORMATETC>::Attach(raw);
    if (Failed(formatList->Reset())) Abort();
    FORMATETC format;
    while (formatList->Next(1, &format, nullptr) == S_OK) formats.push_back(format.cfFormat);
    DoDragDrop(source, dataObject, formats, shift, p, effect, FLastDropMode);
  } catch (...) {
    Application()->HandleException(this);
    result = E_UNEXPECTED;
  }
  return result;
}

void TBaseLazyTree::DoDragExpand() {
  // Makes the timer fire once per target; DragOver sets it again only for a new node.
  KillTreeTimer(ExpandTimer);
  if (!FDropTargetNode || !FDropTargetNode->States.Contains(vsHasChildren) ||
      FDropTargetNode->States.Contains(vsExpanded))
    return;
  Ref<ILTDragManager> manager = DragManager();
  TBaseLazyTree* source = manager->QueryDragSourceTree();
  // With an own image the order is hide, toggle, paint, show: the rows move while the image is off
  // the screen, and it returns over the finished painting.
  const bool ownImage = source && !manager->QueryDropHelperPresent();
  if (ownImage) source->FDragImage->HideDragImage();
  ToggleNode(FDropTargetNode);
  if (HandleAllocated()) UpdateWindow(Handle());
  if (ownImage) source->FDragImage->ShowDragImage();
}

void TBaseLazyTree::DoPaintDropMark(TCanvas* canvas, PLazyNode, const TRect& r) {
  if (FLastDropMode != dmAbove && FLastDropMode != dmBelow) return;
  const TPenStyle oldStyle = canvas->Pen()->Style();
  const TColor oldColor = canvas->Brush()->Color();
  // With the pen cleared the polygon has no outline and the brush alone gives the mark. The old
  // pen style and brush color are put back at the end.
  canvas->Pen()->SetStyle(psClear);
  canvas->Brush()->SetColor(FColors->DropMarkColor());
  const Integer l = r.Left, t = r.Top, rr = r.Right, b = r.Bottom;
  if (FLastDropMode == dmAbove) {
    // A bar with a tip at each end that points into the row. For a row (0, 0, 100, 20) it runs
    // from x 2 to 98, is 2 high between x 6 and 94, and its tips reach down to y 6.
    const TPoint points[6] = {{l + 2, t}, {rr - 2, t}, {rr - 2, t + 6}, {rr - 6, t + 2}, {l + 6, t + 2}, {l + 2, t + 6}};
    canvas->Polygon(points, 6);
  } else {
    const TPoint points[6] = {{l + 2, b - 1}, {rr - 2, b - 1}, {rr - 2, b - 8},
                              {rr - 7, b - 3}, {l + 7, b - 3},  {l + 2, b - 8}};
    canvas->Polygon(points, 6);
  }
  canvas->Pen()->SetStyle(oldStyle);
  canvas->Brush()->SetColor(oldColor);
}

// ---------------------------------------------------------------------------
// The class library's drags and the messages of dragging

void TBaseLazyTree::CMDragMessage(TMessage& message) {
  auto* rec = reinterpret_cast<TDragRec*>(message.LParam);
  if (!rec || rec->Docking) {
    inherited::WndProc(message);
    return;
  }
  TObject* source = rec->Source;
  // Without a drag object of the user's own the source is the control behind the library's
  // wrapper. DragOver needs that control to recognize a source tree.
  if (!FStates.Contains(tsUserDragObject))
    if (auto* c = dynamic_cast<TBaseDragControlObject*>(rec->Source)) source = c->Control();
  const TPoint client = ScreenToClient(rec->Pos);
  const auto kind = static_cast<TDragMessage>(message.WParam);
  switch (kind) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      if (kind == dmDragEnter) DoStateChange({tsVCLDragging});
      else if (kind == dmDragLeave) DoStateChange({tsVCLDragFinished}, {tsVCLDragging});
      else DoAutoScroll(client.X, client.Y);
      DWORD keyState = 0;
      if (GetKeyState(VK_SHIFT) < 0) keyState |= MK_SHIFT;
      if (GetKeyState(VK_CONTROL) < 0) keyState |= MK_CONTROL;
      DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
      static constexpr TDragState kState[] = {dsDragEnter, dsDragLeave, dsDragMove};
      // kState is indexed by the message value, so its order has to follow dmDragEnter,
      // dmDragLeave, dmDragMove, counted from zero.
      DragOver(source, keyState, kState[kind], rec->Pos, effect);
      // Kept before a leave clears FDropTargetNode below, so that dmDragDrop can restore the node
      // and the effect last shown to the user.
      FLastVCLDragTarget = FDropTargetNode;
      FVCLDragEffect = effect;
      if (kind == dmDragLeave) {
        if (FDropTargetNode) InvalidateNode(FDropTargetNode);
        FDropTargetNode = nullptr;
      }
      message.Result = static_cast<LRESULT>(effect);
      return;
    }
    case dmDragDrop: {
      if (FDropTargetNode) InvalidateNode(FDropTargetNode);
      FDropTargetNode = FLastVCLDragTarget;
      // The drag over this tree ends with the drop.
      TScopeExit clear([this] {
        if (FDropTargetNode) InvalidateNode(FDropTargetNode);
        FDropTargetNode = nullptr;
        DoStateChange({}, {tsVCLDragging});
      });
      TShiftState shift;
      if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
      if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
      if (GetKeyState(VK_MENU) < 0) shift.Include(ssAlt);
      DWORD effect = FVCLDragEffect;
      // A drag of the library has no data object and no formats; the handler has to get its data
      // from source.
      DoDragDrop(source, nullptr, {}, shift, client, effect, FLastDropMode);
      return;
    }
    case dmFindTarget: {
      TControl* target = ControlAtPos(client, false);
      message.Result = reinterpret_cast<LRESULT>(target ? target : this);
      // The first search for a target marks the real start of the drag. The pending edit and the
      // pending clearing of the selection are dropped, as the press was no plain click.
      if (FStates.Contains(tsVCLDragPending))
        DoStateChange({tsVCLDragging}, {tsVCLDragPending, tsEditPending, tsClearPending});
      return;
    }
    default:
      inherited::WndProc(message);
  }
}

bool TBaseLazyTree::HandleDragMessage(TMessage& message) {
  // While the class library drags this tree, its loop follows the mouse
  // and Escape through the window's messages, before the tree's own
  // handling would take them.
  const bool input = (message.Msg >= WM_MOUSEFIRST && message.Msg <= WM_MOUSELAST) || message.Msg == WM_KEYDOWN ||
                     message.Msg == CN_KEYDOWN || message.Msg == WM_CAPTURECHANGED;
  // The call is qualified on purpose: the tree's own Dragging is also true for a pending OLE drag,
  // whose mouse moves must reach the threshold test below.
  if (input && TControl::Dragging()) {
    inherited::WndProc(message);
    return true;
  }
  switch (message.Msg) {
    case CM_DRAG:
      CMDragMessage(message);
      return true;
    case WM_MOUSEMOVE: {
      // A pending drag starts once the mouse leaves the threshold around
      // the press; the move goes on to the other handlers.
      if (!FStates.Contains(tsOLEDragPending)) return false;
      // The button went up without this tree hearing of it, so the pending drag is given up.
      if (!(message.WParam & MK_LBUTTON) && !(message.WParam & MK_RBUTTON)) {
        DoStateChange({}, {tsOLEDragPending});
        return false;
      }
      const TPoint p{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))};
      // Each axis is tested alone and the threshold itself is still inside: with a threshold of 4
      // and a press at x = 100, 104 waits and 105 starts the drag.
      if (std::abs(p.X - FLastClickPos.X) > FDragThreshold || std::abs(p.Y - FLastClickPos.Y) > FDragThreshold) {
        DoDragging(FLastClickPos);
        return true;
      }
      return false;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // Where a drag the press starts, at once or beyond the threshold,
      // takes its hot spot from.
      FLastClickPos = TPoint{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))};
      return false;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // A release within the threshold was a click. The message goes on, so that the normal
      // handling completes it.
      if (FStates.Contains(tsOLEDragPending)) DoStateChange({}, {tsOLEDragPending});
      return false;
    default:
      return false;
  }
}

TBaseLazyTree* TBaseLazyTree::GetTreeFromDataObject(IDataObject* dataObject) {
  // The reference is outside data like any other: a block too short, or one
  // naming no live tree of this process, gives no tree.
  if (!dataObject || LazyTreeReferenceFormat == 0) return nullptr;
  FORMATETC format;
  format.cfFormat = LazyTreeReferenceFormat;
  format.tymed = TYMED_HGLOBAL;
  STGMEDIUM medium;
  try {
    // The medium is filled only on S_OK, so the guard that releases it is set up after this test.
    if (dataObject->GetData(&format, &medium) != S_OK) return nullptr;
  } catch (...) {
    return nullptr;
  }
  TScopeExit release([&medium] { ReleaseStgMedium(&medium); });
  // The size is checked before the block is read: the two fields take 8 bytes, and a block of 7
  // gives no tree.
  if (medium.tymed != TYMED_HGLOBAL || GlobalSize(medium.hGlobal) < sizeof(TTreeReference)) return nullptr;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(medium.hGlobal));
  if (!p) return nullptr;
  TTreeReference reference;
  // Both fields are copied out while the block is locked; the lookup afterwards works on the copy
  // alone.
  std::memcpy(&reference.ProcessId, p, 4);
  std::memcpy(&reference.Token, p + 4, 4);
  GlobalUnlock(medium.hGlobal);
  return TreeOfReference(reference);
}

}  // namespace tree
