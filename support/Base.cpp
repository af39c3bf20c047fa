/*
 * Keeps one ANSI replacement character, '?' until ReadAnsiReplacementChar succeeds; a failed read
 * throws before the store, so the previous value stays.
 */
#include "support/Base.h"

#include <atomic>

#include "platform/win/Locale.h"

namespace support {

namespace {
std::atomic<AnsiChar> gAnsiReplacementChar{'?'};
}

void ReadAnsiReplacementChar() {
  CPINFO info;
  if (!GetCPInfo(CP_ACP, &info)) throw ESupInternalError(SReadAnsiReplacementCharFailed);
  gAnsiReplacementChar = static_cast<AnsiChar>(info.DefaultChar[0]);
}

AnsiChar AnsiReplacementChar() { return gAnsiReplacementChar; }

}  // namespace support

QM_CLASS_IMPL(support::ESupError)
QM_CLASS_IMPL(support::ESupInternalError)
