#pragma once
// Conversions between UTF-16 strings, UTF-8 bytes and ANSI bytes. The ANSI
// code page is Windows-1252; its five undefined bytes (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map one to one onto the same code points, so that every byte
// survives a round trip through a String.

#include "platform/rtl/Types.h"

// UTF-8 bytes to UTF-16; an invalid sequence becomes U+FFFD.
String UTF8ToString(std::string_view utf8);
inline String UTF8Decode(std::string_view utf8) { return UTF8ToString(utf8); }
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
UTF8String UTF8Encode(StringView s);
// Appends the UTF-8 bytes of one code point (at most U+10FFFF).
void AppendUTF8(UTF8String& out, uint32_t cp);

// Windows-1252 bytes to UTF-16 and back; a character that the code page
// cannot hold becomes "?".
String AnsiToString(std::string_view ansi);
AnsiString StringToAnsi(StringView s);
// The code point of one Windows-1252 byte, and the byte of a character
// (-1 when the code page has none for it).
Char AnsiCharToWide(uint8_t b);
int WideCharToAnsi(Char c);

// A string of 7-bit text given in the source as a narrow literal.
String ToString(std::string_view ascii_or_utf8);
