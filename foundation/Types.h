#pragma once
// The foundation's own exception class and the log levels that the
// application and the log view share.

#include <cstdint>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TypeInfo.h"

namespace foundation {

// Raised where the foundation's own checks fail; a message and nothing more.
QM_EXCEPTION(ETarvixError, Exception)

enum TLogLevel : uint8_t { llNone, llError, llWarning, llInfo, llDebug, llDebug2, llDebug3 };
// Settings and form files keep a level by its name.
QM_ENUM_INFO(TLogLevel, "TLogLevel", {"llNone", "llError", "llWarning", "llInfo", "llDebug", "llDebug2", "llDebug3"})

// Who a log is kept for; the status log only stores it.
enum TLogType : uint8_t { ltAdministrator, ltClient, ltServer };
QM_ENUM_INFO(TLogType, "TLogType", {"ltAdministrator", "ltClient", "ltServer"})

// One line for a log view, sent by pointer in a message's LParam: the sender
// allocates it and the view that takes the message frees it.
struct TLogRec {
  String Status;
  TLogLevel LogLevel = llNone;
};
using PLogRec = TLogRec*;

}  // namespace foundation
