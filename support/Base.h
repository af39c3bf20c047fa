#pragma once
// The base exception classes of the support units.

#include "platform/rtl/Exceptions.h"

namespace support {

QM_EXCEPTION(ESupError, Exception)
QM_EXCEPTION(ESupInternalError, ESupError)

inline constexpr const char16_t* SReadAnsiReplacementCharFailed = u"Failed to get ANSI replacement character";

// Keeps the first byte of the ANSI code page's default character;
// ESupInternalError "Failed to get ANSI replacement character" when the
// system does not tell it.
void ReadAnsiReplacementChar();
AnsiChar AnsiReplacementChar();

}  // namespace support
