// The units of the component base, in their start-up order. Units that
// later parts of the component base add take their place in this list.
#include "kit/core/Core.h"
#include "kit/core/DWMApi.h"
#include "kit/core/Geometry.h"
#include "kit/core/LibraryStrs.h"
#include "kit/core/Office11.h"
#include "kit/core/ThemeManager.h"
#include "kit/core/UxTheme.h"
#include "platform/rtl/Startup.h"

void RegisterUnits_kit() {
  using namespace kit;
  RegisterUnit("kit.qmCore", &InitializeCoreUnit, &FinalizeCoreUnit);
  RegisterUnit("kit.qmUxTheme", &InitializeUxThemeUnit, &FinalizeUxThemeUnit);
  RegisterUnit("kit.qmThemeManager", &InitializeThemeManagerUnit, &FinalizeThemeManagerUnit);
  RegisterUnit("kit.qmOffice11", &InitializeOffice11Unit, &FinalizeOffice11Unit);
  RegisterUnit("kit.wkGeometry", &InitializeGeometryUnit, &FinalizeGeometryUnit);
  RegisterUnit("kit.wkLibraryStrs", &InitializeLibraryStrsUnit, &FinalizeLibraryStrsUnit);
  RegisterUnit("kit.wkDWMApi", &InitializeDWMApiUnit, &FinalizeDWMApiUnit);
}
