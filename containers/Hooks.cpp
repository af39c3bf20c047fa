// Thread message hooks: one Windows hook per type, shared by subscribers.
#include "containers/Hooks.h"

#include <algorithm>

#include "containers/internal/Hooks.h"
#include "kit/core/Core.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/Forms.h"

QM_CLASS_IMPL(containers::TqmSystemHook)
QM_CLASS_IMPL(containers::TqmHookController)

namespace containers_detail {

THookInstaller& HookInstaller() {
  static THookInstaller installer = &SetWindowsHookEx;
  return installer;
}

}  // namespace containers_detail

namespace containers {

namespace {

constexpr const char16_t* kAssertionFailure = u"Assertion failure";
constexpr const char* kUnitName = "qmHooks";
constexpr const char16_t* kCannotInstallHook = u"Cannot install the thread hook %s (%s)";

// Misuse fails as the unit's assertions do, naming the unit.
void Check(bool condition, int line) {
  if (!condition) AssertFailed(kAssertionFailure, kUnitName, line);
}

TqmHookController* gHookController = nullptr;

LRESULT Dispatch(TqmHookType type, int code, WPARAM wParam, LPARAM lParam) {
  // A call after the controller went (a message during shut-down) only goes on.
  if (!gHookController) return CallNextHookEx(nullptr, code, wParam, lParam);
  return gHookController->SystemHook(type)->DispatchHook(code, wParam, lParam);
}

LRESULT KeyboardHookCallback(int code, WPARAM wParam, LPARAM lParam) {
  return Dispatch(htKeyboard, code, wParam, lParam);
}
LRESULT MouseHookCallback(int code, WPARAM wParam, LPARAM lParam) { return Dispatch(htMouse, code, wParam, lParam); }
LRESULT CallWndProcHookCallback(int code, WPARAM wParam, LPARAM lParam) {
  return Dispatch(htWndProc, code, wParam, lParam);
}
LRESULT GetMessageHookCallback(int code, WPARAM wParam, LPARAM lParam) {
  return Dispatch(htGetMessage, code, wParam, lParam);
}
LRESULT CBTHookCallback(int code, WPARAM wParam, LPARAM lParam) { return Dispatch(htCBT, code, wParam, lParam); }

struct THookProcInfo {
  int WindowsHook;
  HOOKPROC Callback;
  const char16_t* TypeName;
  const char16_t* WindowsName;
};
constexpr THookProcInfo kHookProcs[kHookTypeCount] = {
    {WH_KEYBOARD, &KeyboardHookCallback, u"htKeyboard", u"WH_KEYBOARD"},
    {WH_MOUSE, &MouseHookCallback, u"htMouse", u"WH_MOUSE"},
    {WH_CALLWNDPROC, &CallWndProcHookCallback, u"htWndProc", u"WH_CALLWNDPROC"},
    {WH_GETMESSAGE, &GetMessageHookCallback, u"htGetMessage", u"WH_GETMESSAGE"},
    {WH_CBT, &CBTHookCallback, u"htCBT", u"WH_CBT"},
};

// Subscribers held on the stack for one call; more than this many of one
// type are copied to the heap.
constexpr size_t kSnapshotSize = 32;

}  // namespace

// ---------------------------------------------------------------------------
// TqmSystemHook

TqmSystemHook::TqmSystemHook(TqmHookType AHookType) : FHookType(AHookType) {}

TqmSystemHook::~TqmSystemHook() { Check(FHooks.empty() && FHandle == nullptr, __LINE__); }

bool TqmSystemHook::Contains(TqmHookProc AHookProc) const {
  return std::find(FHooks.begin(), FHooks.end(), AHookProc) != FHooks.end();
}

void TqmSystemHook::AddProc(TqmHookProc AHookProc) {
  Check(!Contains(AHookProc), __LINE__);
  if (FHooks.empty()) InstallHook();
  FHooks.push_back(AHookProc);
}

void TqmSystemHook::RemoveProc(TqmHookProc AHookProc) {
  auto it = std::find(FHooks.begin(), FHooks.end(), AHookProc);
  if (it == FHooks.end()) return;
  FHooks.erase(it);
  if (FHooks.empty()) UninstallHook();
}

void TqmSystemHook::InstallHook() {
  Check(FHandle == nullptr, __LINE__);
  const THookProcInfo& info = kHookProcs[FHookType];
  HHOOK handle = containers_detail::HookInstaller()(info.WindowsHook, info.Callback, nullptr,
                                                    static_cast<DWORD>(GetCurrentThreadId()));
  // Stored unchecked, a failed installation left subscribers that were never
  // called and a zero handle that the removal then asserted on.
  if (!handle) throw kit::EqmException(Format(kCannotInstallHook, {info.TypeName, info.WindowsName}));
  FHandle = handle;
}

void TqmSystemHook::UninstallHook() {
  Check(FHandle != nullptr, __LINE__);
  UnhookWindowsHookEx(FHandle);
  FHandle = nullptr;
}

LRESULT TqmSystemHook::DispatchHook(Integer ACode, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // A subscriber may subscribe or remove others while it runs: the call goes
  // over the subscribers it started with, skipping those removed meanwhile,
  // instead of indexing a list that may have shrunk under it.
  std::array<TqmHookProc, kSnapshotSize> fixed;
  std::vector<TqmHookProc> spill;
  TqmHookProc* procs = fixed.data();
  const size_t count = FHooks.size();
  if (count > kSnapshotSize) {
    spill = FHooks;
    procs = spill.data();
  } else {
    std::copy(FHooks.begin(), FHooks.end(), fixed.begin());
  }
  const HHOOK handle = FHandle;
  for (size_t i = count; i-- > 0;) {
    if (!Contains(procs[i])) continue;
    try {
      procs[i](ACode, wParam, lParam, result);
    } catch (...) {
      if (TApplication* app = Application()) app->HandleException(this);
    }
  }
  const LRESULT next = CallNextHookEx(handle, ACode, wParam, lParam);
  return result != 0 ? result : next;
}

// ---------------------------------------------------------------------------
// TqmHookController

TqmHookController::TqmHookController() {
  for (int t = 0; t < kHookTypeCount; ++t) FSystemHooks[t] = MakeOwned<TqmSystemHook>(static_cast<TqmHookType>(t));
}

TqmHookController::~TqmHookController() {
  for (auto& hook : FSystemHooks) hook.reset();
}

void TqmHookController::SetHook(TqmHookType AHookType, TqmHookProc AHookProc) {
  FSystemHooks[AHookType]->AddProc(AHookProc);
}

void TqmHookController::ReleaseHook(TqmHookProc AHookProc) {
  for (auto& hook : FSystemHooks) hook->RemoveProc(AHookProc);
}

// ---------------------------------------------------------------------------
// Unit routines

TqmHookController* qmHookController() { return gHookController; }

void AddSystemHookProc(TqmHookType AHookType, TqmHookProc AHookProc) {
  if (gHookController) gHookController->SetHook(AHookType, AHookProc);
}

void RemoveSystemHookProc(TqmHookProc AHookProc) {
  if (gHookController) gHookController->ReleaseHook(AHookProc);
}

void InitializeHooksUnit() {
  if (!gHookController) gHookController = NewObject<TqmHookController>();
}

void FinalizeHooksUnit() { FreeAndNil(gHookController); }

}  // namespace containers
