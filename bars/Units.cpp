// The units of the toolbar and menu framework, in their start-up order;
// they end in reverse. The strings come first: the units after them read
// their texts.
#include "bars/Bar.h"
#include "bars/BarAccessibility.h"
#include "bars/BarStrs.h"
#include "platform/rtl/Startup.h"

void RegisterUnits_bars() {
  using namespace bars;
  RegisterUnit("bars.qmBarStrs", &InitializeBarStrsUnit, &FinalizeBarStrsUnit);
  RegisterUnit("bars.qmBar", &InitializeBarUnit, &FinalizeBarUnit);
  RegisterUnit("bars.qmBarAccessibility", &InitializeBarAccessibilityUnit, &FinalizeBarAccessibilityUnit);
}
