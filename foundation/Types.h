#pragma once
// The foundation's own exception class and the log levels that the
// application and the log view share.

#include <cstdint>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"

namespace foundation {

// Raised where the foundation's own checks fail; a message and nothing more.
QM_EXCEPTION(ETarvixError, Exception)

enum TLogLevel : uint8_t { llNone, llError, llWarning, llInfo, llDebug, llDebug2, llDebug3 };
// Settings and form files keep a level by its name.
QM_ENUM_INFO(TLogLevel, "TLogLevel", {"llNone", "llError", "llWarning", "llInfo", "llDebug", "llDebug2", "llDebug3"})

}  // namespace foundation
