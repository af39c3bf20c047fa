/*
 * Converts text between UTF-16 strings and bytes in UTF-8, Windows-1252 or raw UTF-16, and looks
 * up single bytes of code page 437 in one direction only. The string functions loop over their
 * input and leave each UTF-8 sequence or code point to the small decoders and encoders of the
 * header or to the Append functions here. Their only shared state is constant tables, so calls
 * need no order. Conversions don't fail on bad input: damaged UTF-8 and lone surrogates become
 * U+FFFD, and characters Windows-1252 lacks become "?".
 */
#include "platform/rtl/CodePages.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// 0x80..0x9F of Windows-1252; the undefined bytes map to themselves.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Built at compile time. Only 0x80..0x9F go through the short table: byte 0x80 gives U+20AC, while
// 0xE9 stays U+00E9.
constexpr std::array<Char, 256> kWindows1252 = [] {
  std::array<Char, 256> t{};
  for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = b >= 0x80 && b < 0xA0 ? kHigh1252[b - 0x80] : static_cast<Char>(b);
  return t;
}();

}  // namespace

void AppendUTF16(String& out, uint32_t cp) {
  // Two units are the most PutUTF16 writes, and the pointer it answers gives the count: U+1F600
  // becomes D83D DE00, two units.
  Char units[2];
  out.append(units, static_cast<size_t>(PutUTF16(units, cp) - units));
}

String UTF8ToString(std::string_view s) {
  String out;
  // No sequence yields more units than it has bytes (four bytes give two units, an ill-formed part
  // of one byte gives one), so this is enough for the whole result.
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const uint8_t* const end = p + s.size();
  while (p < end) {
    uint32_t cp;
    bool replaced = false;
    // At least one byte is taken even from damaged input, so the loop always ends. The replaced
    // flag is not passed on to the caller.
    p += DecodeUTF8Replacing(p, end, cp, replaced);
    AppendUTF16(out, cp);
  }
  return out;
}

// The fast reader asks this of every UTF-8 source it decodes in parts, so
// runs of 7-bit text are passed over sixteen bytes at a time.
bool IsValidUTF8(std::string_view s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const uint8_t* const end = p + s.size();
  while (p < end) {
#ifdef __SSE2__
    while (end - p >= 16 && _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) == 0) p += 16;
    // The block skip can stop exactly at the end, where the read of *p below would be out of
    // bounds.
    if (p == end) break;
#endif
    // Steps over 7-bit bytes in the last fifteen, or in a block that also holds a high byte.
    if (*p < 0x80) {
      ++p;
      continue;
    }
    uint32_t cp;
    const int len = DecodeUTF8(p, end, cp);
    // Covers both the invalid and the truncated answer, so text cut in the middle of a character
    // is refused. Empty text is valid.
    if (len <= 0) return false;
    p += len;
  }
  return true;
}

String UTF16BytesToString(const uint8_t* bytes, size_t count, bool bigEndian) {
  String out(count / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t a = bytes[2 * i], b = bytes[2 * i + 1];
    // The bytes 41 00 give U+0041 with the low byte first and U+4100 with the high byte first.
    out[i] = bigEndian ? static_cast<Char>((a << 8) | b) : static_cast<Char>((b << 8) | a);
  }
  return out;
}

TByteOrderMark DetectByteOrderMark(const uint8_t* bytes, size_t count) {
  // The count is tested before any byte is read, so input too short for a mark answers None.
  if (count >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) return TByteOrderMark::UTF8;
  if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return TByteOrderMark::UTF16LE;
  if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return TByteOrderMark::UTF16BE;
  return TByteOrderMark::None;
}

void AppendUTF8(UTF8String& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // For example U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6. Surrogates are
    // not filtered here; UTF8Encode replaces them before it calls.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

UTF8String UTF8Encode(StringView s) {
  UTF8String out;
  // A starting size only, as one unit can need three bytes; the string grows when it must.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    // The length test comes before s[i + 1] is read, so a high surrogate at the very end falls
    // through to the replacement below.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUTF8(out, cp);
  }
  return out;
}

// The reference is to a constant with static storage, so callers may keep it.
const std::array<Char, 256>& Windows1252Table() { return kWindows1252; }

Char AnsiCharToWide(uint8_t b) { return kWindows1252[b]; }

namespace {

// The DOS code page of the keyboard's Alt codes: the glyphs it shows for
// the control bytes, ASCII, then the accented letters, box drawing and
// Greek of its upper half.
constexpr std::array<Char, 256> kOem437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

// A byte cannot index past the 256 entries, so no range check is needed.
Char OemCharToWide(uint8_t b) { return kOem437[b]; }

int WideCharToAnsi(Char c) {
  // These ranges are the same in both encodings. U+0080..U+009F must go through the search: U+0081
  // is found there, but U+0080 is not, because byte 0x80 stands for U+20AC.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int k = 0; k < 32; ++k)
    if (kHigh1252[k] == c) return 0x80 + k;
  return -1;
}

String AnsiToString(std::string_view s) {
  String out(s.size(), u'\0');
  for (size_t i = 0; i < s.size(); ++i) out[i] = AnsiCharToWide(static_cast<uint8_t>(s[i]));
  return out;
}

AnsiString StringToAnsi(StringView s) {
  AnsiString out(s.size(), '\0');
  for (size_t i = 0; i < s.size(); ++i) {
    int b = WideCharToAnsi(s[i]);
    out[i] = static_cast<char>(b < 0 ? '?' : b);
  }
  return out;
}

// 7-bit text is already UTF-8, so one decoder serves both kinds of input.
String ToString(std::string_view s) { return UTF8ToString(s); }
