#pragma once
// Thread message hooks shared by the components of both libraries: one
// Windows hook of each type for the GUI thread, installed with its first
// subscriber and removed with its last, whose calls fan out to the
// subscribed procedures, the last subscribed first.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/rtl/Objects.h"
#include "platform/win/WinUser.h"

namespace containers {

enum TqmHookType : uint8_t { htKeyboard, htMouse, htWndProc, htGetMessage, htCBT };
constexpr int kHookTypeCount = 5;

// A plain procedure, compared by address. AHookResult is shared by all the
// subscribers of one call: a non-zero value is what the hook answers.
using TqmHookProc = void (*)(Integer ACode, WPARAM wParam, LPARAM lParam, LRESULT& AHookResult);

class TqmSystemHook : public TObject {
  QM_CLASS(TqmSystemHook, TObject)
 public:
  explicit TqmSystemHook(TqmHookType AHookType);
  ~TqmSystemHook() override;

  // Subscribing twice raises EAssertionFailed; a hook that cannot be
  // installed raises EqmException and subscribes nothing.
  void AddProc(TqmHookProc AHookProc);
  // A procedure that is not subscribed is ignored.
  void RemoveProc(TqmHookProc AHookProc);
  bool Contains(TqmHookProc AHookProc) const;
  LRESULT DispatchHook(Integer ACode, WPARAM wParam, LPARAM lParam);

  HHOOK Handle() const { return FHandle; }
  TqmHookType HookType() const { return FHookType; }
  int Count() const { return static_cast<int>(FHooks.size()); }

 private:
  void InstallHook();
  void UninstallHook();

  HHOOK FHandle = nullptr;
  TqmHookType FHookType;
  std::vector<TqmHookProc> FHooks;
};

class TqmHookController : public TObject {
  QM_CLASS(TqmHookController, TObject)
 public:
  TqmHookController();
  ~TqmHookController() override;
  void SetHook(TqmHookType AHookType, TqmHookProc AHookProc);
  void ReleaseHook(TqmHookProc AHookProc);
  TqmSystemHook* SystemHook(TqmHookType AHookType) const { return FSystemHooks[AHookType].get(); }

 private:
  std::array<TOwned<TqmSystemHook>, kHookTypeCount> FSystemHooks;
};

// The process's controller, nil outside the unit's life.
TqmHookController* qmHookController();

void AddSystemHookProc(TqmHookType AHookType, TqmHookProc AHookProc);
// From every hook type it is subscribed to.
void RemoveSystemHookProc(TqmHookProc AHookProc);

void InitializeHooksUnit();
void FinalizeHooksUnit();

}  // namespace containers
