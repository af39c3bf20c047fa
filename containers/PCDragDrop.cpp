// Tab dragging: the destination a point gives, the arrows at the gap, the
// row scrolling by itself at its cut ends, and the move on the drop.
#include "containers/PC.h"
#include "kit/controls/ControlsPopup.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinUser.h"

namespace containers {

namespace {

// Carries one tab from the press to its new place in the row. StartDragAndDrop checks the press
// and hands the tab to Init; each move then shifts the picture, works out a destination index,
// shows the arrows at the gap and starts or stops scrolling at the cut ends. EndDragAndDrop
// removes all of that before DropTab moves the tab. The destination is -1 whenever a drop would
// change nothing or is not possible, and a link to the dragged tab tells whether it was freed on
// the way.
constexpr Cardinal kFirstScrollDelay = 300;
constexpr Cardinal kScrollDelay = 150;

}  // namespace

TwkTabControlDragAndDropObject::TwkTabControlDragAndDropObject(TComponent* AControl)
    : kit::TwkDragAndDropObject(AControl), FIControl(dynamic_cast<IwkTabControl*>(AControl)) {}

TwkTabControlDragAndDropObject::~TwkTabControlDragAndDropObject() { kit::wkRemoveObjectLink(FDraggedTab); }

void TwkTabControlDragAndDropObject::Init(Integer ATabVisibleIndex, const TPoint& P) {
  FTabVisibleIndex = ATabVisibleIndex;
  TwkTabViewInfo* tab = FIControl->ControlViewInfo()->TabsViewInfo()->ViewInfo(ATabVisibleIndex);
  const TRect r = tab->FullRect();
  // The distance from the mouse to the tab's corner, usually negative. With the tab's left at 100
  // and the press at 130 it is -30, so at a cursor X of 500 the picture starts at 470 and keeps
  // its place under the mouse.
  FDragPointOffset = TPoint{r.Left - P.X, r.Top - P.Y};
  // Init may run again on the same object, so the link of an earlier drag is given back first.
  kit::wkRemoveObjectLink(FDraggedTab);
  FDraggedTab = kit::wkAddObjectLink(tab->Tab());
}

// No link at all counts as lost here, so nothing can be dropped before Init has run.
bool TwkTabControlDragAndDropObject::DraggedTabLost() const { return !FDraggedTab || !FDraggedTab->Ref; }

TPoint TwkTabControlDragAndDropObject::GetCursorClientPos() {
  return FIControl->ControlController()->GetMouseCursorClientPos();
}

// ---------------------------------------------------------------------------
// The floating picture

void TwkTabControlDragAndDropObject::BeginDragAndDrop() {
  kit::TwkDragAndDropObject::BeginDragAndDrop();
  FDragImage = MakeOwned<kit::TwkDragImage>();
  if (FIControl->ControlProperties()->PaintDragImage(FDragImage.get()))
    FDragPointOffset = TPoint{0, 0};  // the picture's corner sits at the mouse
  else
    DrawTabDragImage();
}

void TwkTabControlDragAndDropObject::DrawTabDragImage() {
  TwkCustomTabControlViewInfo* viewInfo = FIControl->ControlViewInfo();
  // The index dates from Init, and the tabs may have become fewer since.
  if (FTabVisibleIndex < 0 || FTabVisibleIndex >= viewInfo->TabsViewInfo()->ViewInfoCount()) return;
  const TRect r = viewInfo->TabsViewInfo()->ViewInfo(FTabVisibleIndex)->FullRect();
  FDragImage->SetBounds(0, 0, r.Width(), r.Height());
  kit::TwkCanvas* canvas = FDragImage->Canvas();
  const TPoint origin = canvas->WindowOrg();
  // Moves the origin so that the tab's corner falls on the picture's 0,0. The canvas gets its old
  // origin back on every way out.
  canvas->SetWindowOrg(TPoint{r.Left, r.Top});
  TScopeExit restore([canvas, origin] { canvas->SetWindowOrg(origin); });
  // The painter draws the control; the picture keeps the tab's part of it.
  FIControl->ControlPainter()->Paint(canvas);
}

// ---------------------------------------------------------------------------
// Moving

void TwkTabControlDragAndDropObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  if (FDragImage) {
    // The picture floats in screen coordinates, so the cursor is asked for directly; P is a client
    // point for the hit tests below.
    POINT cursor{};
    GetCursorPos(&cursor);
    FDragImage->MoveTo(TPoint{cursor.x + FDragPointOffset.X, cursor.y + FDragPointOffset.Y});
    // Shown only after the first move, so it does not flash up at its initial place.
    if (!FDragImage->Visible()) FDragImage->SetVisible(true);
  }
  SetDestination(CalculateDestination(P));
  TwkCustomTabControlViewInfo* viewInfo = FIControl->ControlViewInfo();
  Integer direction = 0;
  if (!viewInfo->Properties()->MultiLine() && viewInfo->GetScrollDirectionAt(P, direction)) {
    FScrollingDirection = direction;
    // A running timer is kept, since making it anew on every mouse move would keep putting off the
    // first step. The direction above may still change while it runs.
    if (!FScrollingTimer)
      FScrollingTimer.reset(
          kit::wkCreateTimer(kFirstScrollDelay, true, [this](TObject* Sender) { ScrollingTimer(Sender); }));
  } else {
    StopScrolling();
  }
  // Settled before the inherited method runs, which is given this verdict.
  Accepted = FDestinationTabVisibleIndex != -1 && FDestinationTabVisibleIndex != FTabVisibleIndex;
  kit::TwkDragAndDropObject::DragAndDrop(P, Accepted);
}

Integer TwkTabControlDragAndDropObject::CalculateDestination(const TPoint& P) {
  TwkCustomTabControlViewInfo* viewInfo = FIControl->ControlViewInfo();
  const Integer hit = viewInfo->VisibleIndexOfTabAt(P.X, P.Y);
  // Kept for SetDestination, which needs the tab under the mouse as well as the destination to
  // place the marks.
  FHitTabVisibleIndex = hit;
  // A tab freed during its drag leaves nowhere to land.
  if (DraggedTabLost() || hit == -1 || hit == FTabVisibleIndex) return -1;
  TwkTabViewInfo* tab = viewInfo->TabsViewInfo()->ViewInfo(hit);
  if (tab->IsNewTabButton()) return -1;
  const TRect r = tab->NormalRect();
  const TwkTabPosition position = viewInfo->TabPosition();
  bool laterHalf;
  // Tells whether the point lies past the tab's middle in the order of the indexes. In a
  // right-to-left or bottom-to-top row the comparison is turned round.
  if (position == tpTop || position == tpBottom)
    laterHalf = (P.X > (r.Left + r.Right) / 2) != viewInfo->IsRightToLeftAlignment();
  else
    laterHalf = (P.Y > (r.Top + r.Bottom) / 2) != viewInfo->IsBottomToTopAlignment();
  Integer destination = hit;
  // The result is the dragged tab's index after the move. Dragging 5 over the later half of 2
  // gives 3; dragging 1 over the earlier half of 4 gives 3, as the tabs between close up. Dragging
  // 5 over the later half of 4 gives 5, its own place, and so -1.
  if (hit < FTabVisibleIndex && laterHalf) destination = hit + 1;
  if (destination > FTabVisibleIndex && !laterHalf) destination = destination - 1;
  return destination == FTabVisibleIndex ? -1 : destination;
}

void TwkTabControlDragAndDropObject::SetDestination(Integer AVisibleIndex) {
  // Mouse moves that keep the destination leave the arrows alone, so they are not destroyed and
  // made again each time.
  if (AVisibleIndex == FDestinationTabVisibleIndex) return;
  FDestinationTabVisibleIndex = AVisibleIndex;
  FDestinationArrowFirst.reset();
  FDestinationArrowSecond.reset();
  if (AVisibleIndex == -1) return;
  TwkCustomTabControlViewInfo* viewInfo = FIControl->ControlViewInfo();
  // The painter knows where the gap between the hit tab and its neighbour
  // lies, spacing and alignment included.
  TRect marks[2];
  FIControl->ControlPainter()->CalculateInsertionMarkRects(FTabVisibleIndex, FHitTabVisibleIndex, marks, AVisibleIndex);
  const TwkTabPosition position = viewInfo->TabPosition();
  const bool horizontal = position == tpTop || position == tpBottom;
  // The marks are in client coordinates; the client origin in screen coordinates lets the arrows,
  // which float over the control, be placed from them.
  const TPoint origin = FIControl->ControlController()->ClientToScreen(TPoint{0, 0});
  const TRect client = viewInfo->GetClientRect();
  FDestinationArrowFirst = MakeOwned<kit::TwkDragAndDropArrow>(false);
  FDestinationArrowFirst->Init(origin, marks[0], client, horizontal ? kit::apTop : kit::apLeft);
  FDestinationArrowSecond = MakeOwned<kit::TwkDragAndDropArrow>(false);
  FDestinationArrowSecond->Init(origin, marks[1], client, horizontal ? kit::apBottom : kit::apRight);
  FDestinationArrowFirst->SetVisible(true);
  FDestinationArrowSecond->SetVisible(true);
}

void TwkTabControlDragAndDropObject::ScrollingTimer(TObject*) {
  TwkCustomTabControlViewInfo* viewInfo = FIControl->ControlViewInfo();
  viewInfo->SetFirstTabVisibleIndex(viewInfo->FirstTabVisibleIndex() + FScrollingDirection);
  // Without a new layout the changed first tab would not move the row.
  FIControl->RequestRecalculation();
  // The first step waits 300 ms, so that brushing past the edge does not scroll; later ones follow
  // every 150 ms.
  if (FScrollingTimer) FScrollingTimer->SetInterval(kScrollDelay);
}

void TwkTabControlDragAndDropObject::StopScrolling() { FScrollingTimer.reset(); }

// ---------------------------------------------------------------------------
// The drop

void TwkTabControlDragAndDropObject::EndDragAndDrop(bool Accepted) {
  // The picture, arrows and timer go first, so that none of them is still at work while the move
  // changes the tabs.
  FDragImage.reset();
  FDestinationArrowFirst.reset();
  FDestinationArrowSecond.reset();
  StopScrolling();
  DropTab(Accepted);
  kit::TwkDragAndDropObject::EndDragAndDrop(Accepted);
}

void TwkTabControlDragAndDropObject::DropTab(bool Accepted) {
  // Tested again at the drop, because the tab can be freed after the last mouse move.
  if (!Accepted || FDestinationTabVisibleIndex == -1 || DraggedTabLost()) return;
  TwkTabsViewInfo* tabs = FIControl->ControlViewInfo()->TabsViewInfo();
  if (FTabVisibleIndex >= tabs->ViewInfoCount() || FDestinationTabVisibleIndex >= tabs->ViewInfoCount()) return;
  // Dragging counts in visible indexes, while the properties count all tabs. Both are translated
  // before the move, which changes the order they are read from.
  const Integer source = tabs->ViewInfo(FTabVisibleIndex)->Index();
  const Integer destination = tabs->ViewInfo(FDestinationTabVisibleIndex)->Index();
  TwkCustomTabControlProperties* properties = FIControl->ControlProperties();
  properties->BeginUpdate();
  // EndUpdate runs on every way out, an exception included, so the update lock is always paired.
  TScopeExit endUpdate([properties] { properties->EndUpdate(); });
  properties->MoveTabTo(source, destination);
  // The moved tab now sits at the destination index, and this makes it the selected one.
  properties->SetTabIndex(destination);
}

// ---------------------------------------------------------------------------
// The control and its controller

bool TwkCustomTabControlController::StartDragAndDrop(const TPoint& P) {
  // A press on a button inside a tab belongs to that button and starts no drag.
  if (!ViewInfo()->Properties()->AllowTabDragDrop || !FHitTest->HitAtTab() || FHitTest->HitAtTabButton() ||
      !FHitTest->HitTab())
    return false;
  auto* drag = dynamic_cast<TwkTabControlDragAndDropObject*>(FIControl->ControlDragAndDropObject());
  if (!drag) return false;
  drag->Init(FHitTest->HitTab()->VisibleIndex(), P);
  return true;
}

// The press comes here before the controller hears of it: the hit test is
// brought to the point first.
bool TwkCustomTabControl::StartDragAndDrop(const TPoint& P) {
  // Without this the controller would judge the press by the last point the hit test was given.
  FController->HitTest()->Update(TShiftState{ssLeft}, P);
  return FController->StartDragAndDrop(P);
}

TClass TwkCustomTabControl::GetDragAndDropObjectClass() { return TwkTabControlDragAndDropObject::StaticClass(); }

}  // namespace containers

QM_CLASS_IMPL(containers::TwkTabControlDragAndDropObject)
