#pragma once
// Character types and case of the 256 single-byte characters of the ANSI
// code page, read from the system once at start-up.

#include "platform/rtl/Types.h"

namespace support {

void BuildAnsiCharTypeTable();
// Lower, upper and reflected case, once.
void BuildAnsiCaseMapTable();
bool IsAnsiLowerChar(AnsiChar ch);
bool IsAnsiUpperChar(AnsiChar ch);
AnsiChar AnsiCharLower(AnsiChar ch);
AnsiChar AnsiCharUpper(AnsiChar ch);
// The other case of a letter, the character itself otherwise.
AnsiChar AnsiCharReflect(AnsiChar ch);

}  // namespace support
