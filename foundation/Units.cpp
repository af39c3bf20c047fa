// The units of the foundation library, in their start-up order.
#include "foundation/Utils.h"
#include "platform/rtl/Startup.h"

void RegisterUnits_foundation() {
  // The clipboard formats exist before any window does.
  RegisterUnit("foundation.Utils", &foundation::InitializeClipboardFormats, nullptr);
}
