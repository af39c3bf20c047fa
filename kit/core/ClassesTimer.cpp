// The family's timer: system timers of one shared hidden window.
#include <algorithm>
#include <vector>

#include "kit/controls/Controls.h"
#include "kit/core/Classes.h"
#include "kit/internal/CoreInternal.h"
#include "platform/win/WinUser.h"

namespace kit {

namespace {

// Each timer is a system timer on one shared hidden window, with the timer object's address as its
// identifier. SetTimerOn keeps the identifiers of running timers in a list, and the window turns a
// WM_TIMER identifier back into an object only if it is listed. Setters apply changes through
// UpdateTimer, which stops before it starts. The list and the window are created on first use;
// after FinalizeClassesUnit neither is created again until InitializeClassesUnit runs.
std::vector<UINT_PTR>* gRunningTimers = nullptr;
bool gClassesFinalized = false;

std::vector<UINT_PTR>* RunningTimers() {
  if (!gRunningTimers && !gClassesFinalized) gRunningTimers = new std::vector<UINT_PTR>();
  return gRunningTimers;
}

bool IsRunning(UINT_PTR id) {
  return gRunningTimers && std::find(gRunningTimers->begin(), gRunningTimers->end(), id) != gRunningTimers->end();
}

class TwkTimerWindow : public TwkMessageWindow {
  QM_CLASS(TwkTimerWindow, TwkMessageWindow)
 protected:
  void ProcessWindowMessage(TMessage& message) override {
    if (message.Msg != WM_TIMER) {
      inherited::ProcessWindowMessage(message);
      return;
    }
    // Only a listed identifier is a live timer; one stopped (or freed)
    // after its message was queued is dropped here.
    if (IsRunning(message.WParam)) reinterpret_cast<TwkTimer*>(message.WParam)->FireTimer();
    message.Result = 0;
  }
};
QM_CLASS_IMPL(TwkTimerWindow)


TwkTimerWindow* gTimerWindow = nullptr;

TwkTimerWindow* TimerWindow() {
  if (!gTimerWindow && !gClassesFinalized) gTimerWindow = NewObject<TwkTimerWindow>();
  return gTimerWindow;
}

}  // namespace

HWND wkTimerWindowHandle() { return gTimerWindow ? gTimerWindow->Handle() : nullptr; }

TwkTimer::TwkTimer(TComponent* owner) : TComponent(owner), FEventID(reinterpret_cast<UINT_PTR>(this)) {}

TwkTimer::~TwkTimer() { StopTimer(); }

void TwkTimer::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  UpdateTimer();
}

void TwkTimer::SetInterval(Cardinal value) {
  // Zero is ignored and the old interval stays.
  if (value == FInterval || value == 0) return;
  FInterval = value;
  UpdateTimer();
}

void TwkTimer::SetOnTimer(const TNotifyEvent& value) {
  FOnTimer = value;
  // Restarts the wait from the beginning; clearing the handler leaves the timer stopped, since
  // CanStart needs one.
  UpdateTimer();
}

void TwkTimer::FireTimer() {
  // The handler may free this timer: it runs from a copy and nothing of
  // the timer is touched after it.
  const TNotifyEvent handler = FOnTimer;
  if (handler) handler(this);
}

bool TwkTimer::CanStart() const { return FEnabled && !FTimerOn && FOnTimer; }

void TwkTimer::StartTimer() {
  if (!CanStart()) return;
  TwkTimerWindow* window = TimerWindow();
  if (!window) return;
  // SetTimer returns zero on failure; the timer then counts as off, and a later update can try
  // again.
  SetTimerOn(SetTimer(window->Handle(), FEventID, FInterval, nullptr) != 0);
}

void TwkTimer::StopTimer() {
  if (!FTimerOn) return;
  // The window is gone after finalization, but a timer freed later must still reset its state.
  if (gTimerWindow) KillTimer(gTimerWindow->Handle(), FEventID);
  SetTimerOn(false);
}

void TwkTimer::UpdateTimer() {
  StopTimer();
  StartTimer();
}

void TwkTimer::SetTimerOn(bool value) {
  FTimerOn = value;
  if (value) {
    if (auto* list = RunningTimers()) list->push_back(FEventID);
  } else if (gRunningTimers) {
    std::erase(*gRunningTimers, FEventID);
  }
}

TwkTimer* wkCreateTimer(Cardinal interval, bool enabled, const TNotifyEvent& onTimer) {
  // There is no owner, so the caller must free the timer. The handler is set last, so the system
  // timer starts once, with the final interval.
  TwkTimer* timer = NewObject<TwkTimer>(nullptr);
  timer->SetEnabled(enabled);
  timer->SetInterval(interval);
  timer->SetOnTimer(onTimer);
  return timer;
}

void InitializeClassesUnit() {
  gClassesFinalized = false;
  kit_detail::InitializeComponentClassGroups();
}

void FinalizeClassesUnit() {
  // Set first, so nothing can recreate the window or the list during the cleanup.
  gClassesFinalized = true;
  FreeAndNil(gTimerWindow);
  delete gRunningTimers;
  gRunningTimers = nullptr;
}

}  // namespace kit
