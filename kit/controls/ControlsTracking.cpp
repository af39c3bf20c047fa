// Mouse-leave tracking by polling the cursor every 10 ms.
#include <algorithm>
#include <vector>

#include "kit/controls/Controls.h"
#include "kit/core/Classes.h"
#include "kit/core/Geometry.h"
#include "kit/internal/ControlsInternal.h"

namespace kit {

namespace {

// Watches the cursor for callers that want to know when the mouse leaves an area.
// wkBeginMouseTracking makes one timer per caller and keeps it in the shared list gTimers, where
// the other functions look it up by caller. Each tick compares the cursor with the area; once it
// is outside, or the control can't be used, the control may get CM_MOUSELEAVE, the caller gets
// MouseLeave, and the timer is removed and freed. Tracking is therefore one-shot and has to be
// begun again for the next entry.
class TMouseTrackingTimer : public TwkTimer {
  QM_CLASS(TMouseTrackingTimer, TwkTimer)
 public:
  explicit TMouseTrackingTimer(TComponent* owner) : TwkTimer(owner) {}
  void AfterConstruction() override {
    inherited::AfterConstruction();
    SetInterval(10);
    SetOnTimer([this](TObject*) { Tick(); });
  }

  Ref<IwkMouseTrackingCaller> Caller;
  TWinControl* Control = nullptr;  // borrowed
  TRect Bounds;                    // screen coordinates

 private:
  bool CursorInside(const TPoint& cursor) const;
  bool ControlUnusable() const;
  void Tick();
};
QM_CLASS_IMPL(TMouseTrackingTimer)


std::vector<TMouseTrackingTimer*>* gTimers = nullptr;

TMouseTrackingTimer* TimerOf(IwkMouseTrackingCaller* caller) {
  if (!gTimers) return nullptr;
  auto it = std::find_if(gTimers->begin(), gTimers->end(),
                         [caller](TMouseTrackingTimer* t) { return t->Caller.Get() == caller; });
  return it == gTimers->end() ? nullptr : *it;
}

bool TMouseTrackingTimer::CursorInside(const TPoint& cursor) const {
  // A caller with the second interface judges the point itself, in client coordinates, and Bounds
  // is then not consulted. Without a window handle no conversion is possible, so the cursor counts
  // as outside.
  if (Control) {
    Ref<IwkMouseTrackingCaller2> caller2;
    if (Supports(Caller, caller2)) {
      if (!Control->HandleAllocated()) return false;
      return caller2->IsPointInTrackedArea(Control->ScreenToClient(cursor));
    }
  }
  return wkPointInRect(Bounds, cursor.X, cursor.Y);
}

// A hidden control ends its tracking as a disabled one does: nothing of it
// can be under the mouse any more.
bool TMouseTrackingTimer::ControlUnusable() const {
  return Control && (!Control->HandleAllocated() || !wkIsWindowReallyEnabled(Control->Handle()) ||
                     !IsWindowVisible(Control->Handle()));
}

void TMouseTrackingTimer::Tick() {
  const TPoint cursor = wkQueryCursorPos();
  const bool outside = !CursorInside(cursor);
  const bool unusable = ControlUnusable();
  if (!outside && !unusable) return;
  // This timer is freed below: keep what is still needed.
  Ref<IwkMouseTrackingCaller> caller = Caller;
  TWinControl* control = Control;
  if (control && control->HandleAllocated()) {
    const TPoint p = control->ScreenToClient(cursor);
    const TRect client = wkWindowClientRect(control->Handle());
    // The cursor may have left the tracked bounds but still be over the control; CM_MOUSELEAVE is
    // then held back and the caller alone is told.
    const bool leftClient = !wkPointInRect(client, p.X, p.Y);
    if (leftClient || unusable)
      SendMessage(control->Handle(), CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(control)));
  }
  caller->MouseLeave();
  // Does nothing if the caller has already ended the tracking from MouseLeave, as the lookup then
  // finds no timer.
  wkEndMouseTracking(caller.Get());
}

}  // namespace

void wkBeginMouseTracking(TWinControl* control, const TRect& bounds, IwkMouseTrackingCaller* caller) {
  // A second call for a caller already tracked is ignored, so its first control and bounds stay in
  // force.
  if (kit_detail::ControlsUnitFinalizing() || !caller || TimerOf(caller)) return;
  if (!gTimers) gTimers = new std::vector<TMouseTrackingTimer*>();
  auto* timer = NewObject<TMouseTrackingTimer>(nullptr);
  timer->Control = control;
  timer->Bounds = bounds;
  if (control) {
    // Client bounds become screen bounds once, here; a control that moves later doesn't take them
    // along. With the client origin at (100, 200), bounds 10, 5, 30, 25 become 110, 205, 130, 225.
    const TPoint tl = wkMapClientToScreen(control->Handle(), bounds.TopLeft());
    timer->Bounds = TRect{tl.X, tl.Y, tl.X + bounds.Width(), tl.Y + bounds.Height()};
  }
  timer->Caller = caller;
  gTimers->push_back(timer);
}

void wkEndMouseTracking(IwkMouseTrackingCaller* caller) {
  TMouseTrackingTimer* timer = TimerOf(caller);
  if (!timer) return;
  // The timer leaves the list before it is freed, so a lookup can't meet a dead pointer.
  std::erase(*gTimers, timer);
  FreeObject(timer);
}

bool wkIsMouseTracking(IwkMouseTrackingCaller* caller) {
  return !kit_detail::ControlsUnitFinalizing() && TimerOf(caller) != nullptr;
}

}  // namespace kit

int kit_detail::MouseTrackingCount() { return kit::gTimers ? static_cast<int>(kit::gTimers->size()) : 0; }

void kit_detail::FreeMouseTrackingList() {
  delete kit::gTimers;
  kit::gTimers = nullptr;
}
