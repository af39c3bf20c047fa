/*
 * Converts between strings and bytes through four shared encoding objects: Windows-1252, UTF-8 and
 * UTF-16 in either byte order. GetBufferEncoding picks one from a buffer's leading mark and
 * returns how many bytes to skip; GetString or Decode then turns the remaining bytes into text,
 * Decode also reporting damaged input where the encoding can tell. The shared objects are static,
 * so their addresses serve as their identity and FreeEncoding leaves them alone.
 */
#include "platform/rtl/Encoding.h"

#include <array>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {


class TMBCSEncoding final : public TEncoding {
  QM_CLASS(TMBCSEncoding, TEncoding)
 public:
  TBytes GetPreamble() const override { return {}; }
  TBytes GetBytes(StringView s) const override {
    AnsiString a = StringToAnsi(s);
    return TBytes(a.begin(), a.end());
  }
  String GetString(const uint8_t* bytes, size_t count) const override;
  Cardinal CodePage() const override { return 1252; }
  String EncodingName() const override { return u"Windows-1252"; }
  bool IsSingleByte() const override { return true; }
};
QM_CLASS_IMPL(TMBCSEncoding)

// Every file without a mark is decoded here, so this is the hot loop of
// loading sources: runs of 7-bit text are widened without a lookup, other
// bytes go through the code page's table.
String TMBCSEncoding::GetString(const uint8_t* s, size_t n) const {
  const std::array<Char, 256>& table = Windows1252Table();
  // One byte gives exactly one code unit here, so the length is final from the start.
  String out(n, u'\0');
  Char* o = out.data();
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
#ifdef __SSE2__
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // The mask collects the top bit of all 16 bytes, so zero means each is below 0x80.
    // Interleaving with zero bytes then widens them: 0x41 becomes the unit 0x0041.
    if (_mm_movemask_epi8(v) == 0) {
      __m128i zero = _mm_setzero_si128();
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i + 8), _mm_unpackhi_epi8(v, zero));
      continue;
    }
#endif
    // A single byte of 0x80 or above sends its whole block through the table; the next block tries
    // the fast path again.
    for (size_t k = 0; k < 16; ++k) o[i + k] = table[s[i + k]];
  }
  // The last n % 16 bytes: of 35, two blocks take 32 and this loop takes 3.
  for (; i < n; ++i) o[i] = table[s[i]];
  return out;
}

class TUTF8Encoding final : public TEncoding {
  QM_CLASS(TUTF8Encoding, TEncoding)
 public:
  TBytes GetPreamble() const override { return {0xEF, 0xBB, 0xBF}; }
  TBytes GetBytes(StringView s) const override {
    UTF8String u = UTF8Encode(s);
    return TBytes(u.begin(), u.end());
  }
  String GetString(const uint8_t* bytes, size_t count) const override {
    // GetString has no way to report replacements, so the flag is dropped; callers that need it
    // use Decode.
    bool replaced = false;
    return Decode(bytes, count, replaced);
  }
  String Decode(const uint8_t* bytes, size_t count, bool& replaced) const override;
  Cardinal CodePage() const override { return 65001; }
  String EncodingName() const override { return u"UTF-8"; }
};
QM_CLASS_IMPL(TUTF8Encoding)

String TUTF8Encoding::Decode(const uint8_t* s, size_t n, bool& replaced) const {
  String out;
  out.resize(n);  // never more code units than bytes
  Char* o = out.data();
  size_t i = 0;
  while (i < n) {
#ifdef __SSE2__
    // Runs of 7-bit text, most of any source file, are widened 16 at a time.
    while (i + 16 <= n) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      // i still points at the start of this block. The code below decodes one character, then the
      // outer loop tries a block again from there.
      if (_mm_movemask_epi8(v) != 0) break;
      __m128i zero = _mm_setzero_si128();
      // Storing 16 units stays within the buffer because the units written so far never exceed the
      // bytes read, and at least 16 bytes are left.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
      o += 16;
      i += 16;
    }
    // The block loop can use up the input exactly, as with 32 plain bytes; s[i] would then lie
    // past the end.
    if (i >= n) break;
#endif
    uint8_t b = s[i];
    if (b < 0x80) {
      *o++ = b;
      ++i;
      continue;
    }
    uint32_t cp;
    // The result is the number of bytes consumed, which must be at least 1 or the loop would not
    // advance.
    i += static_cast<size_t>(DecodeUTF8Replacing(s + i, s + n, cp, replaced));
    o = PutUTF16(o, cp);
  }
  // Cuts off the unused tail: a two-byte sequence that yields one unit leaves the buffer one too
  // long.
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

// UTF-16 keeps lone surrogates as they are, in both directions: they are
// code units like any other and must survive a load and save.
class TUnicodeEncoding : public TEncoding {
  QM_CLASS(TUnicodeEncoding, TEncoding)
 public:
  explicit TUnicodeEncoding(bool bigEndian = false) : FBigEndian(bigEndian) {}
  TBytes GetPreamble() const override {
    return FBigEndian ? TBytes{0xFE, 0xFF} : TBytes{0xFF, 0xFE};
  }
  TBytes GetBytes(StringView s) const override {
    TBytes out;
    AppendUTF16Bytes(out, s, FBigEndian);
    return out;
  }
  String GetString(const uint8_t* bytes, size_t count) const override {
    return UTF16BytesToString(bytes, count, FBigEndian);
  }
  // An odd last byte is half a unit: it is dropped.
  String Decode(const uint8_t* bytes, size_t count, bool& replaced) const override {
    // The flag is only raised, not cleared, so a caller must set it to false beforehand.
    if (count % 2) replaced = true;
    return UTF16BytesToString(bytes, count, FBigEndian);
  }
  Cardinal CodePage() const override { return FBigEndian ? 1201 : 1200; }
  String EncodingName() const override { return FBigEndian ? u"UTF-16BE" : u"UTF-16LE"; }

 private:
  bool FBigEndian;
};
QM_CLASS_IMPL(TUnicodeEncoding)

TMBCSEncoding gAnsi;
TUTF8Encoding gUtf8;
TUnicodeEncoding gUnicode(false);
TUnicodeEncoding gBigEndian(true);

bool StartsWith(const uint8_t* buffer, size_t count, const TBytes& mark) {
  // The size check comes before memcmp so that a buffer shorter than the mark is not read past its
  // end.
  return !mark.empty() && count >= mark.size() && std::memcmp(buffer, mark.data(), mark.size()) == 0;
}

}  // namespace

String TEncoding::GetString(const TBytes& bytes, Integer index, Integer count) const {
  // An index equal to the size is accepted and, with a count of 0, gives an empty range.
  if (index < 0 || static_cast<size_t>(index) > bytes.size())
    throw EEncodingError(u"Byte index out of bounds (" + IntToStr(index) + u")");
  // Comparing with the bytes left avoids a sum that could overflow, and the check above keeps the
  // subtraction from wrapping. With 10 bytes and index 4, a count of 6 passes and 7 raises.
  if (count < 0 || static_cast<size_t>(count) > bytes.size() - static_cast<size_t>(index))
    throw EEncodingError(u"Invalid byte count (" + IntToStr(count) + u")");
  return GetString(bytes.data() + index, static_cast<size_t>(count));
}

// The fallback for encodings that do not track replacements, such as TMBCSEncoding: the caller's
// flag stays untouched.
String TEncoding::Decode(const uint8_t* bytes, size_t count, bool&) const { return GetString(bytes, count); }

TEncoding* TEncoding::ANSI() { return &gAnsi; }
TEncoding* TEncoding::UTF8() { return &gUtf8; }
TEncoding* TEncoding::Unicode() { return &gUnicode; }
TEncoding* TEncoding::BigEndianUnicode() { return &gBigEndian; }
TEncoding* TEncoding::Default() { return &gAnsi; }

TEncoding* TEncoding::GetEncoding(Integer codePage) {
  switch (codePage) {
    case 1252: return ANSI();
    case 65001: return UTF8();
    case 1200: return Unicode();
    case 1201: return BigEndianUnicode();
    default: throw EEncodingError(u"Code page " + IntToStr(codePage) + u" is not supported");
  }
}

bool TEncoding::IsStandardEncoding(const TEncoding* encoding) {
  // Compares addresses, not code pages, so another instance of the same class does not count as
  // standard.
  return encoding == &gAnsi || encoding == &gUtf8 || encoding == &gUnicode || encoding == &gBigEndian;
}

void TEncoding::FreeEncoding(TEncoding* encoding) {
  // The standard objects have static storage and must not be freed.
  if (encoding && !IsStandardEncoding(encoding)) FreeObject(encoding);
}

Integer TEncoding::GetBufferEncoding(const uint8_t* buffer, size_t count, TEncoding*& encoding,
                                     TEncoding* defaultEncoding) {
  // An encoding passed in is kept, and only its own mark is looked for: with UTF-8, a buffer
  // starting EF BB BF returns 3, one without it 0.
  if (encoding) {
    TBytes mark = encoding->GetPreamble();
    return StartsWith(buffer, count, mark) ? static_cast<Integer>(mark.size()) : 0;
  }
  // Every file read asks, so the marks are not built from GetPreamble.
  const TByteOrderMark mark = DetectByteOrderMark(buffer, count);
  switch (mark) {
    case TByteOrderMark::UTF8: encoding = UTF8(); break;
    case TByteOrderMark::UTF16LE: encoding = Unicode(); break;
    case TByteOrderMark::UTF16BE: encoding = BigEndianUnicode(); break;
    // With no mark, the caller's default wins; if that is null, Windows-1252 is used and 0 bytes
    // are skipped.
    case TByteOrderMark::None: encoding = defaultEncoding ? defaultEncoding : Default(); break;
  }
  return static_cast<Integer>(ByteOrderMarkLength(mark));
}

QM_CLASS_IMPL(TEncoding)
