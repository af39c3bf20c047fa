// The units of the component base, in their start-up order. Units that
// later parts of the component base add take their place in this list:
// the painters and the GDI+, skin and look-and-feel units after the
// pattern brushes, the graphics unit after the classes.
#include "kit/controls/Controls.h"
#include "kit/core/Classes.h"
#include "kit/core/Core.h"
#include "kit/core/DWMApi.h"
#include "kit/core/Geometry.h"
#include "kit/core/LookAndFeels.h"
#include "kit/core/LibraryStrs.h"
#include "kit/core/Office11.h"
#include "kit/core/SmallUnits.h"
#include "kit/core/ThemeManager.h"
#include "kit/core/UxTheme.h"
#include "kit/gdiplus/GPImage.h"
#include "kit/gdiplus/GdiPlus.h"
#include "kit/graphics/Graphics.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "kit/skins/Skins.h"
#include "platform/rtl/Startup.h"

void RegisterUnits_kit() {
  using namespace kit;
  RegisterUnit("kit.qmCore", &InitializeCoreUnit, &FinalizeCoreUnit);
  RegisterUnit("kit.qmUxTheme", &InitializeUxThemeUnit, &FinalizeUxThemeUnit);
  RegisterUnit("kit.qmThemeManager", &InitializeThemeManagerUnit, &FinalizeThemeManagerUnit);
  RegisterUnit("kit.qmOffice11", &InitializeOffice11Unit, &FinalizeOffice11Unit);
  RegisterUnit("kit.wkGeometry", &InitializeGeometryUnit, &FinalizeGeometryUnit);
  RegisterUnit("kit.wkPatternBrushes", &InitializePatternBrushesUnit, &FinalizePatternBrushesUnit);
  // The painters, then GDI+ (the binding, then the canvases and images,
  // whose start loads it), then the look-and-feel; the skin units take their
  // places before the look-and-feel too.
  RegisterUnit("kit.wkLookAndFeelPainters", &InitializeLookAndFeelPaintersUnit, &FinalizeLookAndFeelPaintersUnit);
  RegisterUnit("kit.qmGdiPlus", &InitializeGdiPlusUnit, &FinalizeGdiPlusUnit);
  RegisterUnit("kit.qmGPImage", &InitializeGPImageUnit, &FinalizeGPImageUnit);
  RegisterUnit("kit.qmSkins", &InitializeSkinsUnit, &FinalizeSkinsUnit);
  RegisterUnit("kit.wkLookAndFeels", &InitializeLookAndFeelsUnit, &FinalizeLookAndFeelsUnit);
  RegisterUnit("kit.wkLibraryStrs", &InitializeLibraryStrsUnit, &FinalizeLibraryStrsUnit);
  RegisterUnit("kit.wkDWMApi", &InitializeDWMApiUnit, &FinalizeDWMApiUnit);
  RegisterUnit("kit.wkDateUtils", &InitializeFirstDateUnit, nullptr);
  RegisterUnit("kit.wkDateList", &InitializeSecondDateUnit, &FinalizeSecondDateUnit);
  RegisterUnit("kit.wkDateGlobal", nullptr, &FinalizeThirdDateUnit);
  RegisterUnit("kit.wkControls", &InitializeControlsUnit, &FinalizeControlsUnit);
  RegisterUnit("kit.wkClasses", &InitializeClassesUnit, &FinalizeClassesUnit);
  RegisterUnit("kit.wkGraphics", &kit::InitializeGraphicsUnit, &kit::FinalizeGraphicsUnit);
}
