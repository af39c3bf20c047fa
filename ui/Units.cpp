// The units of the user-interface components, in their start-up order.
#include "platform/rtl/Startup.h"
#include "ui/StatusLog.h"

void RegisterUnits_ui() {
  using namespace ui;
  RegisterUnit("ui.StatusLog", &InitializeStatusLogUnit, &FinalizeStatusLogUnit);
}
