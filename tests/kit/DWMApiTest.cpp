// Desktop composition: off without the library, the library's answer with it.

#include <gtest/gtest.h>

#include "kit/core/DWMApi.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Modules.h"

using namespace kit;

namespace {

HRESULT CompositionOn(BOOL* enabled) {
  *enabled = TRUE;
  return 0;
}

// Both answers begin as false, as no dwmapi.dll is registered yet.
TEST(DWMApiTest, CompositionIsOffUnlessTheLibrarySaysOn) {
  EXPECT_FALSE(wkDwmPresent());
  EXPECT_FALSE(wkDwmCompositionEnabled());
  RegisterModuleEntries(u"dwmapi.dll", {{"DwmIsCompositionEnabled", ModuleProc(&CompositionOn)}});
  // The module goes before the restart, so the unit comes up without the library and later tests
  // find composition off.
  TScopeExit restore([] {
    UnregisterModule(u"dwmapi.dll");
    FinalizeDWMApiUnit();
    InitializeDWMApiUnit();
  });
  // The restart makes the unit look the library up again.
  FinalizeDWMApiUnit();
  InitializeDWMApiUnit();
  EXPECT_TRUE(wkDwmPresent());
  EXPECT_TRUE(wkDwmCompositionEnabled());
}

}  // namespace
