// The units of the run-time library, in their start-up order.
#include "platform/rtl/Startup.h"

void RegisterUnits_rtl() {
  // The run-time library's units keep their state in function-local objects
  // made on first use; none needs a start-up step yet.
}
