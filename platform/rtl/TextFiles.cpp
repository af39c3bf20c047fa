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

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace {

// Room past the worst case, for the last block of sixteen that the fast
// paths store whole before they know how much of it counts.
constexpr size_t kSlack = 16;

// Every line of the text ends with CR LF, whatever ended it in the file.
inline Char* EndLine(Char* out, Integer& lines) {
  out[0] = u'\r';
  out[1] = u'\n';
  ++lines;
  return out + 2;
}

const std::array<Char, 256>& AnsiTable() {
  static const auto table = [] {
    std::array<Char, 256> t{};
    for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = AnsiCharToWide(static_cast<uint8_t>(b));
    return t;
  }();
  return table;
}

#ifdef __SSE2__
// Bytes that need more than widening: CR, LF, NUL and every byte above 127
// (taken as signed, NUL and those are the ones below 1).
inline int SpecialBytes(__m128i v) {
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), one = _mm_set1_epi8(1);
  __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmplt_epi8(v, one));
  return _mm_movemask_epi8(hit);
}

// Widens sixteen bytes at p to out and steps both over the plain ones; false
// at the first byte that needs a closer look.
inline bool WidenPlain(const uint8_t*& p, Char*& out) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
  int mask = SpecialBytes(v);
  if (mask == 0) {
    p += 16;
    out += 16;
    return true;
  }
  const int k = __builtin_ctz(static_cast<unsigned>(mask));
  p += k;
  out += k;
  return false;
}
#endif

// The length of the well-formed UTF-8 sequence at p (a byte above 127) and
// its code point; 0 for a sequence the strict decoder refuses: a stray or
// impossible lead byte, a missing continuation, an overlong form, a
// surrogate or a code point past U+10FFFF.
inline int Utf8Sequence(const uint8_t* p, const uint8_t* end, uint32_t& cp) {
  const uint8_t b = p[0];
  int len;
  uint32_t min;
  if ((b & 0xE0) == 0xC0) { len = 2; cp = b & 0x1F; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { len = 3; cp = b & 0x0F; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { len = 4; cp = b & 0x07; min = 0x10000; }
  else return 0;
  if (end - p < len) return 0;
  for (int k = 1; k < len; ++k) {
    const uint8_t c = p[k];
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// What follows a NUL is no text, but the string list decodes it all the
// same, so damage there must still be reported.
bool ValidUtf8(const uint8_t* p, const uint8_t* end) {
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
    const int n = Utf8Sequence(p, end, cp);
    if (n == 0) return false;
    p += n;
  }
  return true;
}

// The decoders write the text for the bytes [p, end) to out and return the
// end of what they wrote, or nullptr for malformed input. `lineStart` is
// where the line being written began: a line cut off by the end or a NUL
// still gets its break, an empty one after a final break does not exist.

Char* DecodeAnsi(const uint8_t* p, const uint8_t* end, Char* out, Integer& lines) {
  const std::array<Char, 256>& table = AnsiTable();
  Char* lineStart = out;
  for (;;) {
#ifdef __SSE2__
    while (end - p >= 16 && WidenPlain(p, out)) {
    }
#endif
    if (p == end) break;
    const uint8_t b = *p++;
    if (b == '\r') {
      if (p < end && *p == '\n') ++p;
      lineStart = out = EndLine(out, lines);
    } else if (b == '\n') {
      lineStart = out = EndLine(out, lines);
    } else if (b == 0) {
      break;
    } else {
      *out++ = table[b];
    }
  }
  if (out != lineStart) out = EndLine(out, lines);
  return out;
}

Char* DecodeUtf8(const uint8_t* p, const uint8_t* end, Char* out, Integer& lines) {
  Char* lineStart = out;
  for (;;) {
#ifdef __SSE2__
    while (end - p >= 16 && WidenPlain(p, out)) {
    }
#endif
    if (p == end) break;
    const uint8_t b = *p;
    if (b >= 0x80) {
      uint32_t cp;
      const int n = Utf8Sequence(p, end, cp);
      if (n == 0) return nullptr;
      p += n;
      if (cp >= 0x10000) {
        cp -= 0x10000;
        *out++ = static_cast<Char>(0xD800 + (cp >> 10));
        *out++ = static_cast<Char>(0xDC00 + (cp & 0x3FF));
      } else {
        *out++ = static_cast<Char>(cp);
      }
      continue;
    }
    ++p;
    if (b == '\r') {
      if (p < end && *p == '\n') ++p;
      lineStart = out = EndLine(out, lines);
    } else if (b == '\n') {
      lineStart = out = EndLine(out, lines);
    } else if (b == 0) {
      if (!ValidUtf8(p, end)) return nullptr;
      break;
    } else {
      *out++ = b;
    }
  }
  if (out != lineStart) out = EndLine(out, lines);
  return out;
}

// UTF-16 code units are copied as they stand, lone surrogates included, as
// the string list keeps them. The caller has made sure the bytes are even.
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

void TTextFileReader::Decode(const uint8_t* bytes, size_t count) {
  FLength = 0;
  FLineCount = 0;
  FEncoding = nullptr;
  TEncoding* encoding = nullptr;
  const size_t mark = static_cast<size_t>(TEncoding::GetBufferEncoding(bytes, count, encoding));
  const uint8_t* p = bytes + mark;
  const uint8_t* end = bytes + count;
  const size_t n = count - mark;
  // A byte gives at most one unit, an LF two (CR LF); UTF-16 gives at most
  // one unit per byte, two for the two bytes of a lone CR or LF.
  const bool wide = encoding == TEncoding::Unicode() || encoding == TEncoding::BigEndianUnicode();
  Reserve((wide ? n : 2 * n) + 2 + kSlack);
  Integer lines = 0;
  Char* stop = nullptr;
  if (encoding == TEncoding::ANSI()) stop = DecodeAnsi(p, end, FText.get(), lines);
  else if (encoding == TEncoding::UTF8()) stop = DecodeUtf8(p, end, FText.get(), lines);
  else if (count % 2 == 0)
    stop = encoding == TEncoding::Unicode() ? DecodeUtf16<false>(p, end, FText.get(), lines)
                                             : DecodeUtf16<true>(p, end, FText.get(), lines);
  if (!stop) {
    // The encoding's own decoder says what is wrong and where, in the words
    // the string list would use; both refuse the same input.
    encoding->GetString(bytes, count);
    throw EEncodingError(u"Malformed text");
  }
  FLength = static_cast<size_t>(stop - FText.get());
  FLineCount = lines;
  FEncoding = encoding;
}

void TTextFileReader::GrowBytes(size_t size, size_t capacity) {
  // The system copies a file from page-aligned cache pages. Into a block
  // that starts at the same place in a page, as every large allocation
  // does, that copy runs at half speed (the processor takes each load for
  // one that may depend on the store 4096 bytes before it), so the bytes
  // are kept half a page off.
  std::unique_ptr<uint8_t[]> block(new uint8_t[capacity + 4096]);
  const size_t offset = (2048 - (reinterpret_cast<uintptr_t>(block.get()) & 4095)) & 4095;
  if (size) std::memcpy(block.get() + offset, FData, size);
  FBytes = std::move(block);
  FData = FBytes.get() + offset;
  FByteCapacity = capacity;
}

namespace {

// The file's name as the system takes it, into a buffer kept from one file
// to the next; names are nearly always ASCII, which needs no conversion.
void SystemName(const String& fileName, std::string& out) {
  out.resize(fileName.size());
  for (size_t i = 0; i < fileName.size(); ++i) {
    const Char c = fileName[i];
    if (c >= 0x80) {
      out = UTF8Encode(fileName);
      return;
    }
    out[i] = static_cast<char>(c);
  }
}

}  // namespace

void TTextFileReader::ReadFile(const String& fileName) {
  FLength = 0;
  FLineCount = 0;
  FEncoding = nullptr;
  size_t size = 0;
  {
    // A name that opens as written needs none of the stream's work (a path
    // that exists is what its case-blind resolution keeps anyway); for any
    // other the stream opens it, or fails, exactly as it always does.
    SystemName(fileName, FName);
    int fd = FName.empty() || FName.find('\0') != std::string::npos ? -1 : ::open(FName.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st = {};
    bool regular = false;
    if (fd >= 0) {
      if (::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) {
        regular = S_ISREG(st.st_mode);
      } else {
        ::close(fd);
        fd = -1;
      }
    }
    TOwned<TFileStream> stream;
    if (fd < 0) {
      stream = MakeOwned<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
      fd = static_cast<int>(static_cast<intptr_t>(stream->Handle()));
      regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    }
    struct Closer {
      int fd;
      bool own;
      ~Closer() {
        if (own) ::close(fd);
      }
    } closer{fd, !stream};
    // The size is a first guess only: a file may grow while it is read, and
    // some report no size at all. The end is where a read gives nothing;
    // a read that fills less than asked of a regular file is at the end as
    // well, which saves a call per file. One more byte than the size is
    // asked for so that a read of the whole file always comes back short.
    Int64 expected = static_cast<Int64>(st.st_size);
    if (!regular) {
      const off_t here = ::lseek(fd, 0, SEEK_CUR), last = ::lseek(fd, 0, SEEK_END);
      expected = last;
      if (here >= 0) ::lseek(fd, here, SEEK_SET);
    }
    const size_t want = expected > 0 && expected < INT_MAX ? static_cast<size_t>(expected) : 0;
    if (want + 1 > FByteCapacity) GrowBytes(0, want + 1);
    for (;;) {
      if (size == FByteCapacity) GrowBytes(size, std::max(FByteCapacity * 2, size + (size_t{1} << 16)));
      const size_t room = std::min(FByteCapacity - size, static_cast<size_t>(INT_MAX));
      const ssize_t got = ::read(fd, FData + size, room);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      size += static_cast<size_t>(got);
      if (regular && static_cast<size_t>(got) < room) break;
    }
  }
  try {
    Decode(FData, size);
  } catch (const EEncodingError& e) {
    throw EEncodingError(e.Message() + u" in file \"" + fileName + u"\"");
  }
}

String ReadTextFile(const String& fileName, TEncoding*& encoding, Integer* lineCount) {
  TTextFileReader reader;
  reader.ReadFile(fileName);
  encoding = reader.Encoding();
  if (lineCount) *lineCount = reader.LineCount();
  return String(reader.Text());
}

String DecodeText(const uint8_t* bytes, size_t count, TEncoding*& encoding, Integer* lineCount) {
  TTextFileReader reader;
  reader.Decode(bytes, count);
  encoding = reader.Encoding();
  if (lineCount) *lineCount = reader.LineCount();
  return String(reader.Text());
}
