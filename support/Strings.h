#pragma once
// Character types and case of all 65,536 UTF-16 code units, read from the
// system once at start-up.

#include "platform/rtl/Types.h"

namespace support {

void BuildCharTypeTable();
void BuildCaseMapTable();
bool IsLowerChar(Char ch);
bool IsUpperChar(Char ch);
Char CharLower(Char ch);
Char CharUpper(Char ch);
Char CharReflect(Char ch);

}  // namespace support
