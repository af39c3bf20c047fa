// The units of the containers library, in their start-up order; they end
// in reverse. The hooks, popup hooks and hint controller stand before the
// strings, the painters, styles, fader, accessibility and screen tips after
// the registry, as those units come.
#include "containers/Accessibility.h"
#include "containers/Fading.h"
#include "containers/PCPaintersFactory.h"
#include "containers/PCStrings.h"
#include "containers/Styles.h"
#include "platform/rtl/Startup.h"

void RegisterUnits_containers() {
  using namespace containers;
  RegisterUnit("containers.wkPCConsts", &InitializePCStringsUnit, &FinalizePCStringsUnit);
  // Nothing at start; its end frees the registry should classes remain.
  RegisterUnit("containers.wkPCPaintersFactory", nullptr, &FinalizePCPaintersFactoryUnit);
  RegisterUnit("containers.wkStyles", &InitializeStylesUnit, &FinalizeStylesUnit);
  RegisterUnit("containers.qmFading", &InitializeFadingUnit, &FinalizeFadingUnit);
  // Binds "oleacc.dll" by name; both entry points stay nil without it.
  RegisterUnit("containers.wkAccessibility", &InitializeAccessibilityUnit, &FinalizeAccessibilityUnit);
}
