// The control unit's system services: message windows, the system-setting
// cache, the messages controller and the design controller.
#include <algorithm>

#include "kit/controls/Controls.h"
#include "kit/core/Core.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/UtilityWindows.h"

namespace kit {

namespace {
// Not every setting code has a name in the window layer.
constexpr UINT kSPI_SETNONCLIENTMETRICS = 0x002A;
constexpr UINT kSPI_SETDROPSHADOW = 0x1025;
}  // namespace

// ---------------------------------------------------------------------------
// TwkMessageWindow

TwkMessageWindow::TwkMessageWindow() {
  // The window's messages come back to this object through the lambda, so the handle must not
  // outlive it; the destructor gives the handle back.
  FHandle = AllocateHWnd([this](TMessage& message) { WndProc(message); });
}

TwkMessageWindow::~TwkMessageWindow() {
  if (FHandle) DeallocateHWnd(FHandle);
}

// Guards the virtual handler below: an exception must not run out through the system's message
// dispatch. It goes to the application's handler, or is dropped when there is no application
// object.
void TwkMessageWindow::WndProc(TMessage& message) {
  try {
    ProcessWindowMessage(message);
  } catch (...) {
    if (TApplication* app = Application()) app->HandleException(this);
  }
}

void TwkMessageWindow::ProcessWindowMessage(TMessage& message) {
  message.Result = DefWindowProc(FHandle, message.Msg, message.WParam, message.LParam);
}

// ---------------------------------------------------------------------------
// TqmSystemInfo

TqmSystemInfo::TqmSystemInfo() {
  // Both values are first read through the same "set" codes that WM_SETTINGCHANGE later carries,
  // so start-up and change share one path.
  UpdateCache(kSPI_SETDROPSHADOW);
  UpdateCache(kSPI_SETNONCLIENTMETRICS);
}

TqmSystemInfo::~TqmSystemInfo() = default;

// Null is ignored. Duplicates are kept: a listener added twice is told twice, and RemoveListener
// takes out one entry per call.
void TqmSystemInfo::AddListener(IqmSystemInfoListener* listener) {
  if (listener) FListeners.emplace_back(listener);
}

void TqmSystemInfo::RemoveListener(IqmSystemInfoListener* listener) {
  auto it = std::find_if(FListeners.begin(), FListeners.end(),
                         [listener](const Ref<IqmSystemInfoListener>& l) { return l.Get() == listener; });
  if (it != FListeners.end()) FListeners.erase(it);
}

bool TqmSystemInfo::IsRemoteSession() const { return GetSystemMetrics(SM_REMOTESESSION) == 1; }

// The caller's buffer must be the type the code asks for, as the size fields are written through a
// cast. Returns false when the system refuses the query.
bool TqmSystemInfo::GetParameter(UINT parameter, void* value) {
  UINT uiParam = 0;
  switch (parameter) {
    case SPI_GETICONTITLELOGFONT:
      uiParam = sizeof(LOGFONTW);
      break;
    case SPI_GETNONCLIENTMETRICS:
      // The record grew by its padded border width with Vista.
      static_cast<NONCLIENTMETRICSW*>(value)->cbSize =
          qmOSWindowsVistaOrLater ? sizeof(NONCLIENTMETRICSW) : sizeof(NONCLIENTMETRICSW) - sizeof(int);
      break;
    case SPI_GETANIMATION:
      static_cast<ANIMATIONINFO*>(value)->cbSize = sizeof(ANIMATIONINFO);
      uiParam = sizeof(ANIMATIONINFO);
      break;
    default:
      break;
  }
  return SystemParametersInfo(parameter, uiParam, value, 0) != 0;
}

// Takes the code of a setting that was changed and reads the value with the matching "get" code.
// Other codes leave the cache alone, and a failed drop shadow query keeps the earlier value.
void TqmSystemInfo::UpdateCache(UINT parameter) {
  if (parameter == kSPI_SETNONCLIENTMETRICS) {
    GetParameter(SPI_GETNONCLIENTMETRICS, &FNonClientMetrics);
  } else if (parameter == kSPI_SETDROPSHADOW) {
    BOOL on = FALSE;
    if (GetParameter(SPI_GETDROPSHADOW, &on)) FIsDropShadow = on != 0;
  }
}

void TqmSystemInfo::ProcessWindowMessage(TMessage& message) {
  // A zero WParam names no setting code, so there is nothing to refresh or pass on to listeners.
  if (message.Msg != WM_SETTINGCHANGE || message.WParam == 0) {
    inherited::ProcessWindowMessage(message);
    return;
  }
  const UINT code = static_cast<UINT>(message.WParam);
  // The cache is renewed before the listeners run, so one that reads it from SystemInfoChanged
  // gets the new values.
  UpdateCache(code);
  // A listener may remove itself while it is told.
  const std::vector<Ref<IqmSystemInfoListener>> listeners = FListeners;
  // The copy fixes who is told in this round: a listener removed by an earlier one is still
  // called, and one added meanwhile waits for the next change.
  for (const Ref<IqmSystemInfoListener>& l : listeners) l->SystemInfoChanged(static_cast<Integer>(code));
  message.Result = 0;
}

// ---------------------------------------------------------------------------
// TqmMessagesController

namespace {
// The one pending block of the process, for the blocking procedure.
TqmMessagesController* gBlockingController = nullptr;
}  // namespace

// A block still waiting for its message is undone here, since otherwise the window would keep
// BlockingWndProc with no controller behind it. A window already destroyed is left alone.
TqmMessagesController::~TqmMessagesController() {
  if (FOldWndProc && FBlockedWindow && IsWindow(FBlockedWindow))
    SetWindowLongPtr(FBlockedWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FOldWndProc));
  if (gBlockingController == this) gBlockingController = nullptr;
}

bool TqmMessagesController::IsMessageInQueue(HWND wnd, UINT message) {
  MSG msg;
  // PeekMessage can also return a child's message, or WM_QUIT whatever the filter, so the window
  // is compared as well.
  return PeekMessage(&msg, wnd, message, message, PM_NOREMOVE) && msg.hwnd == wnd;
}

// A zero msgFilterMax means the single message msgFilterMin. Without killAllMessages at most one
// message is taken. The result tells whether at least one was removed.
bool TqmMessagesController::KillMessages(HWND wnd, UINT msgFilterMin, UINT msgFilterMax, bool killAllMessages) {
  if (msgFilterMax == 0) msgFilterMax = msgFilterMin;
  bool removed = false;
  MSG msg;
  while (PeekMessage(&msg, wnd, msgFilterMin, msgFilterMax, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Not ours to take: the loop that waits for it gets it back.
      PostQuitMessage(static_cast<int>(msg.wParam));
      // Leaving the loop is required: the next PeekMessage would fetch the reposted WM_QUIT again,
      // without end.
      break;
    }
    removed = true;
    if (!killAllMessages) break;
  }
  return removed;
}

bool TqmMessagesController::IsMessageLocked(UINT message) const {
  return std::find(FLockedMessages.begin(), FLockedMessages.end(), message) != FLockedMessages.end();
}

// Locks add up: a message locked twice sits in the list twice and stays locked until it is
// unlocked twice.
void TqmMessagesController::LockMessages(std::initializer_list<UINT> messages) {
  FLockedMessages.insert(FLockedMessages.end(), messages.begin(), messages.end());
}

void TqmMessagesController::UnlockMessages(std::initializer_list<UINT> messages) {
  for (UINT m : messages) {
    auto it = std::find(FLockedMessages.begin(), FLockedMessages.end(), m);
    if (it != FLockedMessages.end()) FLockedMessages.erase(it);
  }
}

// Swallows a single message. The old procedure is put back and the pending state cleared before
// returning, so the next message reaches the window as usual.
LRESULT TqmMessagesController::BlockingWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TqmMessagesController* c = gBlockingController;
  if (!c || c->FBlockedWindow != wnd || !c->FOldWndProc) return DefWindowProc(wnd, msg, wParam, lParam);
  SetWindowLongPtr(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(c->FOldWndProc));
  c->FOldWndProc = nullptr;
  c->FBlockedWindow = nullptr;
  gBlockingController = nullptr;
  return 1;
}

// One block may be pending per controller; a second call throws until the first has swallowed its
// message.
void TqmMessagesController::BlockMessage(HWND handle) {
  if (FOldWndProc) throw EqmException(u"qmLockMessage fails");
  FOldWndProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TqmMessagesController::BlockingWndProc)));
  FBlockedWindow = handle;
  gBlockingController = this;
}

void TqmMessagesController::BlockLockedMessage(HWND handle, UINT& message) {
  if (!IsMessageLocked(message)) return;
  BlockMessage(handle);
  // Zero is WM_NULL, so the caller's own handling finds nothing to act on. A message that isn't
  // locked is left unchanged.
  message = 0;
}

// ---------------------------------------------------------------------------
// TwkDesignController

void TwkDesignController::DesignerModified(TCustomForm* form) {
  // The state flag stops recursion when the notification itself modifies the designer. The scope
  // guard clears it even if the call throws.
  if (IsDesignerModifiedLocked() || FState.Contains(dsDesignerModifying)) return;
  FState.Include(dsDesignerModifying);
  TScopeExit leave([this] { FState.Exclude(dsDesignerModifying); });
  wkNotifyDesignerModified(form);
}

void wkNotifyDesignerModified(TComponent*) {}

}  // namespace kit
