#pragma once
// Conversions between UTF-16 strings, UTF-8 bytes and ANSI bytes. The ANSI
// code page is Windows-1252; its five undefined bytes (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map one to one onto the same code points, so that every byte
// survives a round trip through a String.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/rtl/Types.h"

// ---------------------------------------------------------------------------
// Code points. Every decoder and encoder of the code base goes through these
// few: they are small and inline because they sit in the hot loops of
// loading sources.

// What DecodeUTF8 answers for a sequence that is not well formed.
inline constexpr int kUTF8Invalid = 0;     // a stray or impossible lead byte, a missing
                                           // continuation, an overlong form, a surrogate,
                                           // a code point past U+10FFFF
inline constexpr int kUTF8Truncated = -1;  // a lead byte whose sequence the end cuts off

// The UTF-8 sequence at p (p < end): its length, with its code point in cp,
// or kUTF8Invalid or kUTF8Truncated. A byte below 0x80 is a sequence of one.
inline int DecodeUTF8(const uint8_t* p, const uint8_t* end, uint32_t& cp) {
  const uint8_t b = p[0];
  int len;
  uint32_t min;
  if (b < 0x80) { cp = b; return 1; }
  if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
  else return kUTF8Invalid;
  if (end - p < len) return kUTF8Truncated;
  for (int k = 1; k < len; ++k) {
    const uint8_t c = p[k];
    if ((c & 0xC0) != 0x80) return kUTF8Invalid;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kUTF8Invalid;
  return len;
}

// Damaged UTF-8 decodes as Windows decodes it: each maximal ill-formed part
// becomes one U+FFFD. That part is the longest start of a well-formed
// sequence at p (at least one byte), so "\xE2\x82A" is U+FFFD then "A",
// while a byte that can start no sequence, or a continuation byte out of
// place, is a part of its own. It never takes a byte that could start the
// next sequence, so decoding in parts cut before such a byte gives the same
// text as decoding the whole.
inline int IllFormedUTF8Length(const uint8_t* p, const uint8_t* end) {
  const uint8_t b = p[0];
  int len;
  uint8_t lo = 0x80, hi = 0xBF;  // where the second byte must lie
  if (b >= 0xC2 && b <= 0xDF) len = 2;
  else if (b >= 0xE0 && b <= 0xEF) len = 3, lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
  else if (b >= 0xF0 && b <= 0xF4) len = 4, lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
  else return 1;
  if (end - p < 2 || p[1] < lo || p[1] > hi) return 1;
  int k = 2;
  while (k < len - 1 && p + k < end && (p[k] & 0xC0) == 0x80) ++k;
  return k;
}

// The code point at p, or U+FFFD for the ill-formed part there; answers the
// bytes taken (at least one) and sets replaced when it replaced them.
inline int DecodeUTF8Replacing(const uint8_t* p, const uint8_t* end, uint32_t& cp, bool& replaced) {
  const int len = DecodeUTF8(p, end, cp);
  if (len > 0) return len;
  cp = 0xFFFD;
  replaced = true;
  return IllFormedUTF8Length(p, end);
}

// Writes one code point (at most U+10FFFF) as one or two UTF-16 units at
// out and answers the place after them.
inline Char* PutUTF16(Char* out, uint32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out[0] = static_cast<Char>(0xD800 + (cp >> 10));
    out[1] = static_cast<Char>(0xDC00 + (cp & 0x3FF));
    return out + 2;
  }
  out[0] = static_cast<Char>(cp);
  return out + 1;
}
void AppendUTF16(String& out, uint32_t cp);

// Appends the UTF-8 bytes of one code point (at most U+10FFFF).
void AppendUTF8(UTF8String& out, uint32_t cp);

// UTF-16 code units as bytes, low byte first unless bigEndian; a buffer is
// any container of bytes (TBytes, std::string).
template <class TByteBuffer>
void AppendUTF16Bytes(TByteBuffer& out, StringView s, bool bigEndian = false) {
  using TByte = typename TByteBuffer::value_type;
  const size_t at = out.size();
  out.resize(at + 2 * s.size());
  TByte* o = out.data() + at;
  for (Char c : s) {
    const auto lo = static_cast<TByte>(c & 0xFF), hi = static_cast<TByte>(c >> 8);
    *o++ = bigEndian ? hi : lo;
    *o++ = bigEndian ? lo : hi;
  }
}
// Bytes of UTF-16 code units to a String, as they stand (lone surrogates
// too); an odd last byte is no unit and is left out.
String UTF16BytesToString(const uint8_t* bytes, size_t count, bool bigEndian = false);

// The byte-order marks text can start with, and how many bytes each takes.
enum class TByteOrderMark : uint8_t { None, UTF8, UTF16LE, UTF16BE };
TByteOrderMark DetectByteOrderMark(const uint8_t* bytes, size_t count);
inline TByteOrderMark DetectByteOrderMark(std::string_view bytes) {
  return DetectByteOrderMark(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
inline size_t ByteOrderMarkLength(TByteOrderMark mark) {
  return mark == TByteOrderMark::UTF8 ? 3 : mark == TByteOrderMark::None ? 0 : 2;
}

// ---------------------------------------------------------------------------
// Strings

// UTF-8 bytes to UTF-16; each ill-formed part becomes U+FFFD.
String UTF8ToString(std::string_view utf8);
inline String UTF8Decode(std::string_view utf8) { return UTF8ToString(utf8); }
// Whether the bytes are well-formed UTF-8 throughout, so that a reader can
// tell UTF-8 from a code page before it decodes.
bool IsValidUTF8(std::string_view utf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
UTF8String UTF8Encode(StringView s);

// Windows-1252 bytes to UTF-16 and back; a character that the code page
// cannot hold becomes "?".
String AnsiToString(std::string_view ansi);
AnsiString StringToAnsi(StringView s);
// The code point of one Windows-1252 byte, and the byte of a character
// (-1 when the code page has none for it).
Char AnsiCharToWide(uint8_t b);
int WideCharToAnsi(Char c);
// The code point of one byte of the DOS code page 437, with the glyphs it
// shows for the control bytes (byte 0 stays U+0000).
Char OemCharToWide(uint8_t b);
// The code points of all 256 bytes, for decoders that look bytes up.
const std::array<Char, 256>& Windows1252Table();

// A string of 7-bit text given in the source as a narrow literal.
String ToString(std::string_view ascii_or_utf8);
