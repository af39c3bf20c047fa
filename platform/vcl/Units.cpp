// The class library's units in their start-up order.

#include "platform/rtl/Startup.h"
#include "platform/vcl/Graphics.h"

void RegisterUnits_vcl() {
  RegisterUnit("vcl.Graphics", InitializeGraphicsUnit, FinalizeGraphicsUnit);
}
