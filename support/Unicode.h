#pragma once
// Comparisons of text without regard to case, in a locale's order.

#include "platform/win/Locale.h"

namespace support {

// Chooses the wide comparison on the NT platform, the ANSI one elsewhere.
void PrepareUnicodeCompare();
void FinalizeUnicodeCompare();
// -1, 0 or 1 by whichever comparison PrepareUnicodeCompare chose.
Integer CompareTextLocale(const String& a, const String& b, LCID locale = LOCALE_USER_DEFAULT);
// The locale's ANSI code page; GetACP when the locale does not say.
UINT LocaleCodePage(LCID locale);
// -1, 0 or 1.
Integer CompareTextWideLocale(const String& a, const String& b, LCID locale = LOCALE_USER_DEFAULT);
// The same on both texts converted to the locale's ANSI code page.
Integer CompareTextAnsiLocale(const String& a, const String& b, LCID locale = LOCALE_USER_DEFAULT);

}  // namespace support
