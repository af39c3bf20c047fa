/*
 * Fills lookup tables from Windows and answers case questions and conversions by indexing them
 * with the character's byte. Both builders must run before the queries: until then the entries are
 * zero, so no character tests as lower or upper case.
 */
#include "support/AnsiStrings.h"

#include <atomic>

#include "platform/win/Locale.h"

namespace support {

namespace {
Word gCharTypes[256];
AnsiChar gCaseMap[3][256];  // lower, upper, reflected
std::atomic<bool> gCaseMapBuilt{false};
// AnsiChar may be signed: without the cast 0xE4 could index as -28 instead of 228.
uint8_t Byte(AnsiChar ch) { return static_cast<uint8_t>(ch); }
}  // namespace

void BuildAnsiCharTypeTable() {
  for (int i = 0; i < 256; ++i) {
    const char ch = static_cast<char>(i);
    Word type = 0;
    GetStringTypeExA(LOCALE_USER_DEFAULT, CT_CTYPE1, &ch, 1, &type);
    gCharTypes[i] = type;
  }
}

void BuildAnsiCaseMapTable() {
  if (gCaseMapBuilt) return;
  for (int i = 0; i < 256; ++i) {
    char lower = static_cast<char>(i), upper = static_cast<char>(i);
    CharLowerBuffA(&lower, 1);
    CharUpperBuffA(&upper, 1);
    gCaseMap[0][i] = lower;
    gCaseMap[1][i] = upper;
    const char ch = static_cast<char>(i);
    // 'a' differs only from its upper form, so it gives 'A'; a digit differs from neither and
    // stays.
    gCaseMap[2][i] = upper == ch && lower != ch ? lower : lower == ch && upper != ch ? upper : ch;
  }
  // Set after the loop, so a thread that reads true finds the table filled.
  gCaseMapBuilt = true;
}

bool IsAnsiLowerChar(AnsiChar ch) { return gCharTypes[Byte(ch)] & C1_LOWER; }
bool IsAnsiUpperChar(AnsiChar ch) { return gCharTypes[Byte(ch)] & C1_UPPER; }
AnsiChar AnsiCharLower(AnsiChar ch) { return gCaseMap[0][Byte(ch)]; }
AnsiChar AnsiCharUpper(AnsiChar ch) { return gCaseMap[1][Byte(ch)]; }
AnsiChar AnsiCharReflect(AnsiChar ch) { return gCaseMap[2][Byte(ch)]; }

}  // namespace support
