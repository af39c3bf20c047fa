#pragma once
// The editor's Unicode helpers: case mapping one code unit to one (so that
// positions in a case-mapped line stay valid), trimming, code pages, and
// the clipboard's text.
//
// Quillmap always runs on a Unicode platform; the fallbacks through the
// ANSI code page that older systems needed are not built.

#include "platform/rtl/Types.h"
#include "platform/win/WinTypes.h"

class TCanvas;

namespace editor {

inline constexpr bool IsUnicodePlatform = true;

// The character a display string holds in front of a wide glyph for each
// further cell the glyph takes; helpers on display strings count it as an
// empty cell.
inline constexpr Char WideGlyphFiller = 0xE000;

Char UnicodeCharUpper(Char Ch);
Char UnicodeCharLower(Char Ch);
// In place, Count code units from P.
void UnicodeUpperBuffer(Char* P, Integer Count);
void UnicodeLowerBuffer(Char* P, Integer Count);
String UnicodeUpperCase(const String& S);
String UnicodeLowerCase(const String& S);

String RepeatWideChar(Char Ch, Integer Count);
// S without leading and trailing characters below 33.
String TrimWideString(const String& S);

// Whether Ch converts to the system's ANSI code page without the default
// character.
bool IsAnsiRepresentable(Char Ch);
// The locale's ANSI code page; the system's when the locale does not say.
UINT CodePageOfLocale(DWORD ALocale);
String MultiByteToUnicode(const AnsiString& S, UINT CodePage);

// Whether the clipboard offers text, Unicode or 8-bit.
bool ClipboardHasText();
// The clipboard's text: CF_UNICODETEXT when offered, else CF_TEXT in the
// code page of CF_LOCALE. Every block is read within its size, up to its
// first zero, since another program may offer one without a terminator.
String GetClipboardTextW();
// Puts S (nothing for '') on the clipboard as CF_UNICODETEXT.
void SetClipboardTextW(const String& S);

// The size of Count characters from P in the DC's font.
void MeasureTextExtent(HDC DC, const Char* P, Integer Count, SIZE& Size);
// The size of S in the canvas's font (its handle and font made ready first).
void MeasureCanvasTextExtent(TCanvas* Canvas, const String& S, SIZE& Size);

}  // namespace editor
