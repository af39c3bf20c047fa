#include "platform/rtl/TextFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <climits>
#include <cstring>
#include <string>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Processor.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"

namespace {

// Room past the worst case, for the last units that the fast paths store
// whole before they know how many of them count.
constexpr size_t kSlack = 16;

// Every line of the text ends with CR LF, whatever ended it in the file.
inline Char* EndLine(Char* out, Integer& lines) {
  out[0] = u'\r';
  out[1] = u'\n';
  ++lines;
  return out + 2;
}

#if defined(__x86_64__)
// Sixty-four bytes at a time, branch-free for the common case: ASCII text
// whose lines end in LF (which becomes CR LF) or CR LF. Line lengths vary
// too much for a loop that stops at each break to guess right, so one bit
// mask per class of byte covers the block, and a shuffle widens each eight
// bytes into the up to sixteen they become with a CR put before every lone
// LF. A block that holds anything else (a lone CR, a NUL, a byte the
// encoding does not take as it stands) is left to the byte-wise loop from
// the first group of eight that holds it.
struct TBreakShuffles {
  // For each set of lone-LF places among eight bytes, where each byte of
  // the result comes from: a lone LF's place twice, for its CR and itself.
  alignas(16) uint8_t From[256][16];
  TBreakShuffles() {
    for (int m = 0; m < 256; ++m) {
      int o = 0;
      for (int j = 0; j < 8; ++j) {
        if ((m >> j) & 1) From[m][o++] = static_cast<uint8_t>(j);
        From[m][o++] = static_cast<uint8_t>(j);
      }
      while (o < 16) From[m][o++] = 0x80;  // a zero
    }
  }
};

const TBreakShuffles& BreakShuffles() {
  static const TBreakShuffles tables;
  return tables;
}

// The eight bytes at p to o, a CR before each lone LF marked in `lone`;
// answers the end of what they became. Sixteen units are stored whatever
// counts of them.
[[QM_WIDE_TARGET, gnu::always_inline]] inline Char* WidenGroup(const TBreakShuffles& tables, const uint8_t* p,
                                                               unsigned lone, Char* o) {
  const __m128i from = _mm_load_si128(reinterpret_cast<const __m128i*>(tables.From[lone]));
  // The first of two equal places is the CR: CR is LF with three bits turned.
  const __m128i flip = _mm_and_si128(_mm_cmpeq_epi8(from, _mm_srli_si128(from, 1)), _mm_set1_epi8('\r' ^ '\n'));
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  const __m128i text = _mm_xor_si128(_mm_shuffle_epi8(bytes, from), flip);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), _mm256_cvtepu8_epi16(text));
  return o + 8 + _mm_popcnt_u32(lone);
}

[[QM_WIDE_TARGET, gnu::always_inline]] inline uint64_t Mask64(__m256i lo, __m256i hi) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(lo)) |
         (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(hi))) << 32);
}

// The bytes that are not themselves: NUL and, for ANSI, 0x80 to 0x9F (as
// signed bytes, those below 0xA0); for UTF-8 every byte above 127.
template <bool Utf8>
[[QM_WIDE_TARGET, gnu::always_inline]] inline __m256i OddBytes(__m256i v) {
  if (Utf8) return _mm256_cmpgt_epi8(_mm256_set1_epi8(1), v);
  return _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_setzero_si256()),
                         _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xA0)), v));
}

// Widens the blocks from p for as long as they hold nothing but plain text
// and line breaks, and answers where it stopped: at a group of eight that
// needs the byte-wise loop, or where no more than sixty-four bytes are left
// (each block looks one byte ahead). It never stops between the CR and the
// LF of a break. For ANSI the bytes 0x80 to 0x9F are not themselves, for
// UTF-8 no byte above 127 is.
template <bool Utf8>
[[QM_WIDE_TARGET]] const uint8_t* WidenBlocks(const uint8_t* p, const uint8_t* end, Char*& out, Integer& lines) {
  const TBreakShuffles& tables = BreakShuffles();
  const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
  Char* o = out;
  Integer n = 0;
  uint64_t afterCr = 0;  // the last byte done is the CR of a CR LF
  while (end - p > 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const uint64_t lfs = Mask64(_mm256_cmpeq_epi8(a, lf), _mm256_cmpeq_epi8(b, lf));
    const uint64_t crs = Mask64(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(b, cr));
    const uint64_t lfNext = (lfs >> 1) | (static_cast<uint64_t>(p[64] == '\n') << 63);
    const uint64_t special = Mask64(OddBytes<Utf8>(a), OddBytes<Utf8>(b)) | (crs & ~lfNext);
    const uint64_t lone = lfs & ~((crs << 1) | afterCr);
    if (special == 0) {
#pragma GCC unroll 8
      for (unsigned g = 0; g < 8; ++g) o = WidenGroup(tables, p + 8 * g, (lone >> (8 * g)) & 0xFF, o);
      n += static_cast<Integer>(_mm_popcnt_u64(lfs));
      afterCr = crs >> 63;
      p += 64;
      continue;
    }
    const unsigned groups = static_cast<unsigned>(__builtin_ctzll(special)) >> 3;
    if (groups == 0) break;
    for (unsigned g = 0; g < groups; ++g) o = WidenGroup(tables, p + 8 * g, (lone >> (8 * g)) & 0xFF, o);
    const uint64_t done = (uint64_t{1} << (8 * groups)) - 1;
    n += static_cast<Integer>(_mm_popcnt_u64(lfs & done));
    afterCr = (crs >> (8 * groups - 1)) & 1;
    p += 8 * groups;
    break;
  }
  if (afterCr) {
    // The LF of a CR LF whose CR went out with the last group.
    *o++ = u'\n';
    ++n;
    ++p;
  }
  out = o;
  lines += n;
  return p;
}

#endif

// The plain text from p widened as far as the fast path takes it.
template <bool Utf8>
inline const uint8_t* WidenPlain(const uint8_t* p, const uint8_t* end, Char*& out, Integer& lines) {
#if defined(__x86_64__)
  if (HasWideVectors()) return WidenBlocks<Utf8>(p, end, out, lines);
#endif
  (void)end;
  (void)out;
  (void)lines;
  return p;
}

#if defined(__x86_64__)
// CountBreaks thirty-two bytes at a time, up to the last thirty-two.
[[QM_WIDE_TARGET]] Integer CountBreaksWide(const uint8_t*& p, const uint8_t* end) {
  const __m256i cr = _mm256_set1_epi8('\r'), lf = _mm256_set1_epi8('\n');
  Integer n = 0;
  while (end - p > 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const uint64_t lfs = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, lf))) |
                         (static_cast<uint64_t>(p[32] == '\n') << 32);
    const uint64_t crs = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, cr)));
    n += static_cast<Integer>(_mm_popcnt_u64((lfs & 0xFFFFFFFFu) | (crs & ~(lfs >> 1))));
    p += 32;
  }
  return n;
}
#endif

// The line breaks among the bytes [p, end), which hold no NUL: LF, CR LF
// and a lone CR count one each.
Integer CountBreaks(const uint8_t* p, const uint8_t* end) {
  Integer n = 0;
#if defined(__x86_64__)
  if (HasWideVectors()) n = CountBreaksWide(p, end);
#endif
  for (; p < end; ++p)
    if (*p == '\n' || (*p == '\r' && (p + 1 == end || p[1] != '\n'))) ++n;
  return n;
}

// Whether the text written so far ends inside a line: a line cut off by the
// end or a NUL still gets its break, an empty one after a final break does
// not exist. Every LF of the text is the end of a CR LF.
inline bool InLine(const Char* begin, const Char* out) { return out != begin && out[-1] != u'\n'; }

// Whether the bytes hold no damaged UTF-8. What follows a NUL is no text,
// but the string list decodes it all the same and remembers damage there.
bool ValidUtf8(const uint8_t* p, const uint8_t* end) {
  return IsValidUTF8(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p)));
}

// What a decoder of part of the bytes met: their end, or the NUL that ends
// the text.
enum class TPartEnd { End, Nul };

// Windows-1252 (every byte is a character) or UTF-8: the bytes from p up to
// end to out, each line break as CR LF (counted in lines), moving both on;
// damaged UTF-8 becomes U+FFFD as the string list decodes it, and sets
// replaced. Between the runs the fast path takes, it goes byte by byte over
// at least one block of sixteen. A part never ends between the CR and the
// LF of a break or before a UTF-8 continuation byte; the break a last line
// lacks is its caller's to add.
template <bool Utf8>
TPartEnd DecodeBytes(const uint8_t*& p, const uint8_t* end, Char*& out, Integer& lines, bool& replaced) {
  const std::array<Char, 256>& table = Windows1252Table();
  while (p < end) {
    p = WidenPlain<Utf8>(p, end, out, lines);
    const uint8_t* const until = std::min(end, p + 16);
    while (p < until) {
      const uint8_t b = *p;
      if (Utf8 && b >= 0x80) {
        uint32_t cp;
        p += DecodeUTF8Replacing(p, end, cp, replaced);
        out = PutUTF16(out, cp);
        continue;
      }
      ++p;
      if (b == '\r') {
        if (p < end && *p == '\n') ++p;
        out = EndLine(out, lines);
      } else if (b == '\n') {
        out = EndLine(out, lines);
      } else if (b == 0) {
        return TPartEnd::Nul;
      } else {
        *out++ = Utf8 ? b : table[b];
      }
    }
  }
  return TPartEnd::End;
}

// UTF-16 code units are copied as they stand, lone surrogates included, as
// the string list keeps them. The caller has dropped an odd last byte.
template <bool BigEndian>
Char* DecodeUtf16(const uint8_t* p, const uint8_t* end, Char* out, Integer& lines) {
  auto unit = [](const uint8_t* q) {
    return BigEndian ? static_cast<Char>((q[0] << 8) | q[1]) : static_cast<Char>((q[1] << 8) | q[0]);
  };
  Char* lineStart = out;
  for (;;) {
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi16(u'\r'), lf = _mm_set1_epi16(u'\n'), zero = _mm_setzero_si128();
    while (end - p >= 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      if (BigEndian) v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
      __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)), _mm_cmpeq_epi16(v, zero));
      const int mask = _mm_movemask_epi8(hit);
      if (mask == 0) {
        p += 16;
        out += 8;
        continue;
      }
      const int k = __builtin_ctz(static_cast<unsigned>(mask)) >> 1;
      p += 2 * k;
      out += k;
      break;
    }
#endif
    if (p == end) break;
    const Char c = unit(p);
    p += 2;
    if (c == u'\r') {
      if (p < end && unit(p) == u'\n') p += 2;
      lineStart = out = EndLine(out, lines);
    } else if (c == u'\n') {
      lineStart = out = EndLine(out, lines);
    } else if (c == 0) {
      break;
    } else {
      *out++ = c;
    }
  }
  if (out != lineStart) out = EndLine(out, lines);
  return out;
}

}  // namespace

TTextFileReader::TTextFileReader() = default;
TTextFileReader::~TTextFileReader() = default;

void TTextFileReader::Reserve(size_t units) {
  if (units <= FTextCapacity) return;
  // Not cleared: the decoders write every unit they hand out.
  FText.reset(new Char[units]);
  FTextCapacity = units;
}

void TTextFileReader::Decode(const uint8_t* bytes, size_t count) { Start(bytes, count, SIZE_MAX); }

void TTextFileReader::Start(const uint8_t* bytes, size_t count, size_t partBytes) {
  FLength = 0;
  FLineCount = 0;
  FRestLines = -1;
  FEncoding = nullptr;
  FWhole = true;
  FReplaced = false;
  TEncoding* encoding = nullptr;
  const size_t mark = static_cast<size_t>(TEncoding::GetBufferEncoding(bytes, count, encoding));
  const uint8_t* p = bytes + mark;
  const uint8_t* end = bytes + count;
  const bool wide = encoding == TEncoding::Unicode() || encoding == TEncoding::BigEndianUnicode();
  // Half a UTF-16 unit at the end is dropped, as the string list drops it.
  if (wide && count % 2 != 0) {
    --end;
    FReplaced = true;
  }
  const size_t n = static_cast<size_t>(end - p);
  // A byte gives at most one unit, an LF two (CR LF); UTF-16 gives at most
  // one unit per byte, two for the two bytes of a lone CR or LF. All of it
  // is reserved at once, so that the text of earlier parts stays in place.
  Reserve((wide ? n : 2 * n) + 2 + kSlack);
  if (wide) {
    Integer lines = 0;
    Char* stop = encoding == TEncoding::Unicode() ? DecodeUtf16<false>(p, end, FText.get(), lines)
                                                  : DecodeUtf16<true>(p, end, FText.get(), lines);
    FLength = static_cast<size_t>(stop - FText.get());
    FLineCount = lines;
  } else {
    FUtf8 = encoding == TEncoding::UTF8();
    // Decoding in parts must know of damage from the start, as the string
    // list knows once it is loaded: UTF-8 is checked whole first.
    if (FUtf8 && partBytes != SIZE_MAX && !ValidUtf8(p, end)) FReplaced = true;
    FNext = p;
    FEnd = end;
    FPartBytes = std::max<size_t>(partBytes, 1);  // each part adds to the text
    FWhole = false;
    DecodePart();
  }
  FEncoding = encoding;
}

void TTextFileReader::DecodePart() {
  const uint8_t* p = FNext;
  const uint8_t* cut = static_cast<size_t>(FEnd - p) > FPartBytes ? p + FPartBytes : FEnd;
  if (cut < FEnd) {
    if (cut[-1] == '\r' && *cut == '\n') ++cut;
    if (FUtf8)
      while (cut < FEnd && (*cut & 0xC0) == 0x80) ++cut;
  }
  Char* out = FText.get() + FLength;
  Integer lines = 0;
  const TPartEnd ended =
      FUtf8 ? DecodeBytes<true>(p, cut, out, lines, FReplaced) : DecodeBytes<false>(p, cut, out, lines, FReplaced);
  // What follows a NUL is no text, but the string list decodes it all the
  // same and remembers damage there.
  if (ended == TPartEnd::Nul && FUtf8 && !ValidUtf8(p, FEnd)) FReplaced = true;
  FLength = static_cast<size_t>(out - FText.get());
  FLineCount += lines;
  FNext = cut;
  if (ended == TPartEnd::Nul || cut == FEnd) {
    if (InLine(FText.get(), out)) {
      EndLine(out, FLineCount);
      FLength += 2;
    }
    FWhole = true;
  }
}

bool TTextFileReader::DecodeMore() {
  if (FWhole) return false;
  DecodePart();
  FRestLines = -1;
  return true;
}

Integer TTextFileReader::LineCount() const {
  if (FWhole) return FLineCount;
  if (FRestLines < 0) {
    // The lines of what is not decoded yet, counted as the decoder would:
    // up to a NUL, and the last one whether or not a break ends it.
    const void* nul = std::memchr(FNext, 0, static_cast<size_t>(FEnd - FNext));
    const uint8_t* stop = nul ? static_cast<const uint8_t*>(nul) : FEnd;
    const bool inLine = stop > FNext ? stop[-1] != '\r' && stop[-1] != '\n' : InLine(FText.get(), FText.get() + FLength);
    FRestLines = CountBreaks(FNext, stop) + (inLine ? 1 : 0);
  }
  return FLineCount + FRestLines;
}

void TTextFileReader::ReadFile(const String& fileName) { OpenFile(fileName, SIZE_MAX); }

void TTextFileReader::OpenFile(const String& fileName, size_t partBytes) {
  FLength = 0;
  FLineCount = 0;
  FEncoding = nullptr;
  FWhole = true;
  FReplaced = false;
  ReadFileWhole(fileName, FBytes);
  Start(FBytes.Data(), FBytes.Size(), partBytes);
}

String ReadTextFile(const String& fileName, TEncoding*& encoding, Integer* lineCount, bool* replaced) {
  TTextFileReader reader;
  reader.ReadFile(fileName);
  encoding = reader.Encoding();
  if (lineCount) *lineCount = reader.LineCount();
  if (replaced) *replaced = reader.HasReplacements();
  return String(reader.Text());
}

String DecodeText(const uint8_t* bytes, size_t count, TEncoding*& encoding, Integer* lineCount, bool* replaced) {
  TTextFileReader reader;
  reader.Decode(bytes, count);
  encoding = reader.Encoding();
  if (lineCount) *lineCount = reader.LineCount();
  if (replaced) *replaced = reader.HasReplacements();
  return String(reader.Text());
}

Int64 TextIndexToByteOffset(const uint8_t* bytes, size_t count, TEncoding* encoding, Int64 index,
                            TTextPlace* place) {
  if (index < 0) return -1;
  const size_t mark = static_cast<size_t>(TEncoding::GetBufferEncoding(bytes, count, encoding));
  const bool wide = encoding == TEncoding::Unicode() || encoding == TEncoding::BigEndianUnicode();
  const bool bigEndian = encoding == TEncoding::BigEndianUnicode();
  const bool utf8 = encoding == TEncoding::UTF8();
  // The reader drops half a UTF-16 unit at the end.
  const size_t end = wide ? mark + (count - mark) / 2 * 2 : count;
  const size_t step = wide ? 2 : 1;
  auto unit = [&](size_t at) -> uint32_t {
    if (!wide) return bytes[at];
    return bigEndian ? static_cast<uint32_t>(bytes[at] << 8 | bytes[at + 1])
                     : static_cast<uint32_t>(bytes[at + 1] << 8 | bytes[at]);
  };
  size_t p = mark;
  Int64 at = 0;            // characters of the text before p
  bool lineOpen = false;   // the text since the last break is not empty
  if (place && place->Byte > 0 && place->Byte <= end && place->Index <= index) {
    p = place->Byte;
    at = place->Index;
    lineOpen = place->LineOpen;
  }
  while (p < end) {
    const size_t start = p;
    const bool openBefore = lineOpen;
    const uint32_t c = unit(p);
    if (c == 0) break;
    Int64 units = 1;
    if (c == '\r' || c == '\n') {
      p += step;
      if (c == '\r' && p < end && unit(p) == '\n') p += step;
      units = 2;
      lineOpen = false;
    } else {
      if (utf8 && c >= 0x80) {
        uint32_t cp;
        bool replaced = false;
        p += static_cast<size_t>(DecodeUTF8Replacing(bytes + p, bytes + end, cp, replaced));
        if (cp >= 0x10000) units = 2;
      } else {
        p += step;
      }
      lineOpen = true;
    }
    if (index < at + units) {
      if (place) *place = TTextPlace{start, at, openBefore};
      return static_cast<Int64>(index == at ? start : p);
    }
    at += units;
  }
  const Int64 length = at + (lineOpen ? 2 : 0);
  return index <= length ? static_cast<Int64>(p) : -1;
}
