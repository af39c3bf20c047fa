/*
 * Loads dwmapi.dll at run time and asks it whether desktop composition is on, so the program still
 * starts where the library is absent. Until InitializeDWMApiUnit has run, both queries answer
 * false.
 */
#include "kit/core/DWMApi.h"

#include "platform/win/Modules.h"
#include "platform/win/SystemInfo.h"

namespace kit {

namespace {
HMODULE gDwmModule = nullptr;
bool gDwmPresent = false;
TDwmIsCompositionEnabled gDwmIsCompositionEnabled = nullptr;
}  // namespace

bool wkDwmPresent() { return gDwmPresent; }

bool wkDwmCompositionEnabled() {
  if (!gDwmPresent || !gDwmIsCompositionEnabled) return false;
  BOOL enabled = FALSE;
  gDwmIsCompositionEnabled(&enabled);
  return enabled != 0;
}

void InitializeDWMApiUnit() {
  gDwmPresent = false;
  gDwmIsCompositionEnabled = nullptr;
  OSVERSIONINFO info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionEx(&info) || info.dwMajorVersion <= 5) return;
  gDwmModule = LoadLibrary(u"dwmapi.dll");
  if (!gDwmModule) return;
  gDwmIsCompositionEnabled = ProcAs<TDwmIsCompositionEnabled>(GetProcAddress(gDwmModule, "DwmIsCompositionEnabled"));
  // Present means that the library loaded, even if the function was not found in it;
  // wkDwmCompositionEnabled tests the pointer separately.
  gDwmPresent = true;
}

void FinalizeDWMApiUnit() {
  if (gDwmModule) FreeLibrary(gDwmModule);
  gDwmModule = nullptr;
  gDwmPresent = false;
  gDwmIsCompositionEnabled = nullptr;
}

}  // namespace kit
