#pragma once
// The foundation's own exception class and the log levels that the
// application and the log view share.

#include <cstdint>

#include "platform/rtl/Exceptions.h"

namespace foundation {

// Raised where the foundation's own checks fail; a message and nothing more.
QM_EXCEPTION(ETarvixError, Exception)

enum TLogLevel : uint8_t { llNone, llError, llWarning, llInfo, llDebug, llDebug2, llDebug3 };

}  // namespace foundation
