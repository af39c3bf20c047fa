// The units of the window-system layer, in their start-up order.
#include "platform/rtl/Startup.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"
#include "platform/win/OleAcc.h"
#include "platform/win/RegistryApi.h"
#include "platform/win/SystemInfo.h"

namespace {

// The entry points of kernel32 that code looks up by name rather than
// calling directly, because older systems lack them, and those of the
// accessibility library, which code binds only when it is there.
void InitializeModules() {
  RegisterModuleEntries(u"kernel32.dll", {{"IsWow64Process", ModuleProc(&IsWow64Process)},
                                         {"GetNativeSystemInfo", ModuleProc(&GetNativeSystemInfo)}});
  RegisterModuleEntries(u"oleacc.dll", {{"AccessibleObjectFromWindow", ModuleProc(&AccessibleObjectFromWindow)},
                                       {"LresultFromObject", ModuleProc(&LresultFromObject)}});
}

// The registry store reads its files on first use; at the end it writes
// whatever changed since the last flush.
void FinalizeRegistry() { FinalizeRegistryStore(); }

}  // namespace

void RegisterUnits_win() {
  RegisterUnit("win.Modules", InitializeModules, nullptr);
  RegisterUnit("win.Registry", nullptr, FinalizeRegistry);
  RegisterUnit("win.Clipboard", nullptr, FinalizeClipboard);
  // The alpha-blending and gradient entry points that controls look up by name.
  RegisterUnit("win.Gdi", InitializeGdiUnit, nullptr);
}
