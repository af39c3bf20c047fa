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

constexpr std::array<Char, 256> kWindows1252 = [] {
  std::array<Char, 256> t{};
  for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = b >= 0x80 && b < 0xA0 ? kHigh1252[b - 0x80] : static_cast<Char>(b);
  return t;
}();

}  // namespace

void AppendUTF16(String& out, uint32_t cp) {
  Char units[2];
  out.append(units, static_cast<size_t>(PutUTF16(units, cp) - units));
}

String UTF8ToString(std::string_view s) {
  String out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const uint8_t* const end = p + s.size();
  while (p < end) {
    uint32_t cp;
    bool replaced = false;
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
    if (p == end) break;
#endif
    if (*p < 0x80) {
      ++p;
      continue;
    }
    uint32_t cp;
    const int len = DecodeUTF8(p, end, cp);
    if (len <= 0) return false;
    p += len;
  }
  return true;
}

String UTF16BytesToString(const uint8_t* bytes, size_t count, bool bigEndian) {
  String out(count / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t a = bytes[2 * i], b = bytes[2 * i + 1];
    out[i] = bigEndian ? static_cast<Char>((a << 8) | b) : static_cast<Char>((b << 8) | a);
  }
  return out;
}

TByteOrderMark DetectByteOrderMark(const uint8_t* bytes, size_t count) {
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
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUTF8(out, cp);
  }
  return out;
}

const std::array<Char, 256>& Windows1252Table() { return kWindows1252; }

Char AnsiCharToWide(uint8_t b) { return kWindows1252[b]; }

int WideCharToAnsi(Char c) {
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

String ToString(std::string_view s) { return UTF8ToString(s); }
