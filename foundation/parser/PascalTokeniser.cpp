#include "foundation/parser/PascalTokeniser.h"

#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#define QM_PLAIN_TEXT_FILTER 1
#endif

#include "platform/rtl/Processor.h"

namespace foundation {

namespace {

// Order matters wherever several entries could match: the first one wins.
// A TAB separates words as a blank does: a keyword with a TAB after it
// ("implementation" and a trailing TAB, "uses" TAB "SysUtils") is still
// the keyword, or the clause after it would go unseen.
constexpr std::array<StringView, 4> DefaultSeparators{u" ", u"\t", u"\r\n", u";"};
constexpr std::array<StringView, 3> CommentOpeners{u"//", u"{", u"(*"};
constexpr std::array<StringView, 3> CommentClosers{u"\r\n", u"}", u"*)"};

constexpr bool IsWhitespace(Char c) { return c == 9 || c == 32 || c == 13 || c == 10; }

constexpr Char FoldAscii(Char c) { return (c >= u'a' && c <= u'z') ? static_cast<Char>(c - 32) : c; }

// Whether `text` stands at the 0-based index `at` of `code`; a part cut
// short by the end of the code does not match.
bool TextAt(const Char* code, size_t length, size_t at, StringView text) {
  if (text.empty() || text.size() > length - at) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    Char a = code[at + i], b = text[i];
    if (a != b && FoldAscii(a) != FoldAscii(b)) return false;
  }
  return true;
}

Integer FirstAt(const Char* code, size_t length, size_t at, std::span<const StringView> texts) {
  for (size_t k = 0; k < texts.size(); ++k)
    if (TextAt(code, length, at, texts[k])) return static_cast<Integer>(k);
  return -1;
}

}  // namespace

// The characters at which a separator or a comment opener may begin, so
// that the loop over ordinary characters costs one table look-up each.
struct TTokenStarters {
  uint8_t Ascii[128] = {};
  bool Wide = false;  // some text begins with a character above 127

  TTokenStarters() = default;
  explicit TTokenStarters(std::span<const StringView> separators) {
    for (StringView s : separators)
      if (!s.empty()) Add(s[0]);
    for (StringView s : CommentOpeners) Add(s[0]);
  }
  void Add(Char c) {
    if (c >= 128) {
      Wide = true;
      return;
    }
    Ascii[c] = 1;
    if (c >= u'a' && c <= u'z') Ascii[c - 32] = 1;
    else if (c >= u'A' && c <= u'Z') Ascii[c + 32] = 1;
  }
  bool Has(Char c) const { return c < 128 ? Ascii[c] != 0 : Wide; }
};

namespace {

const TTokenStarters DefaultStarters{DefaultSeparators};

#if defined(__SSE2__)
// Sixteen characters as sixteen bytes, to be compared at once. Every
// character up to 0xFF keeps its value; the others become 0x00 or 0xFF
// (the packing saturates), and the characters looked for are neither.
inline __m128i Load16(const Char* p) {
  return _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)));
}
#endif

// The first `c` at or after i, or length: comments are long (a licence at
// the top of nearly every file) and searched for their closer only.
size_t FindChar(const Char* code, size_t i, size_t length, Char c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(c));
  while (length - i >= 16) {
    int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(Load16(code + i), wanted));
    if (mask != 0) return i + static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(mask)));
    i += 16;
  }
#endif
  while (i < length && code[i] != c) ++i;
  return i;
}

// The first character at or after i where one of the default separators or
// a comment opener may begin (a blank, TAB, CR, ";", "/", "{" or "("), or length.
// Pairs of them differ in one bit: a blank and "(" are 0x28 with bit 3
// set, ";" and "{" are 0x7B with bit 6 set; that saves two compares a block.
[[gnu::always_inline]] inline size_t SkipOrdinary(const Char* code, size_t i, size_t length) {
#if defined(__SSE2__)
  const __m128i bit3 = _mm_set1_epi8(0x08), blankOrParen = _mm_set1_epi8(0x28), bit6 = _mm_set1_epi8(0x40),
                semiOrBrace = _mm_set1_epi8(0x7B), slash = _mm_set1_epi8('/'), cr = _mm_set1_epi8('\r'),
                tab = _mm_set1_epi8('\t');
  while (length - i >= 16) {
    __m128i x = Load16(code + i);
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(x, bit3), blankOrParen),
                               _mm_cmpeq_epi8(_mm_or_si128(x, bit6), semiOrBrace));
    hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(x, slash), _mm_cmpeq_epi8(x, cr)));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(x, tab));
    int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return i + static_cast<unsigned>(__builtin_ctz(static_cast<unsigned>(mask)));
    i += 16;
  }
#endif
  while (i < length && !DefaultStarters.Has(code[i])) ++i;
  return i;
}

// The first character at or after i that is no whitespace, or length. Most
// runs are one blank between two words, which the first test settles; the
// rest are indentation, taken sixteen characters at a time.
[[gnu::always_inline]] inline size_t SkipBlanks(const Char* code, size_t i, size_t length) {
  if (i >= length || !IsWhitespace(code[i])) return i;
  ++i;
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8(9), cr = _mm_set1_epi8(13), lf = _mm_set1_epi8(10);
  while (length - i >= 16) {
    __m128i x = Load16(code + i);
    __m128i white = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, blank), _mm_cmpeq_epi8(x, tab)),
                                 _mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)));
    unsigned other = static_cast<unsigned>(_mm_movemask_epi8(white)) ^ 0xFFFFu;
    if (other != 0) return i + static_cast<unsigned>(__builtin_ctz(other));
    i += 16;
  }
#endif
  while (i < length && IsWhitespace(code[i])) ++i;
  return i;
}

// Past the end of the comment whose opener (number k of the table) stands at
// i, or length for one that runs to the end of the code. Inside a comment
// only its own closer counts; comments do not nest. The closers begin with
// no letter, so their first character compares exactly.
inline size_t SkipComment(const Char* code, size_t i, size_t length, Integer k) {
  i += CommentOpeners[static_cast<size_t>(k)].size();
  const StringView closer = CommentClosers[static_cast<size_t>(k)];
  const Char first = closer[0];
  size_t j = FindChar(code, i, length, first);
  while (j < length && !TextAt(code, length, j, closer)) j = FindChar(code, j + 1, length, first);
  return j >= length ? length : j + closer.size();
}

// Reads one token with the default separators from i and answers where the
// next one begins (past the separator and the whitespace after it), or
// length at the end of the code. Each stretch of the token's characters
// that stands contiguously in the code goes to run(begin, end). The
// separators and the openers are told apart by their first character, in
// the order of the tables; everything else is a token character.
template <class Run>
[[gnu::always_inline]] inline size_t ScanDefaultToken(const Char* code, size_t length, size_t i, Run&& run) {
  size_t runStart = SIZE_MAX;  // start of the stretch of token characters not yet noted
  while (i < length) {
    size_t separator = 0;  // length of the separator at i
    Integer opener = -1;
    switch (code[i]) {
      case u' ':
      case u'\t':
      case u';': separator = 1; break;
      case u'\r':
        if (i + 1 < length && code[i + 1] == u'\n') separator = 2;
        break;
      case u'/':
        if (i + 1 < length && code[i + 1] == u'/') opener = 0;
        break;
      case u'{': opener = 1; break;
      case u'(':
        if (i + 1 < length && code[i + 1] == u'*') opener = 2;
        break;
      default: break;
    }
    if (separator != 0 || opener >= 0) {
      if (runStart != SIZE_MAX) {
        run(runStart, i);
        runStart = SIZE_MAX;
      }
      if (separator != 0) return SkipBlanks(code, i + separator, length);
      i = SkipComment(code, i, length, opener);
      if (i >= length) return length;
      i = SkipBlanks(code, i, length);
      continue;
    }
    if (runStart == SIZE_MAX) runStart = i;
    // Ordinary characters, the bulk of every token, in a tight loop.
    i = SkipOrdinary(code, i + 1, length);
  }
  if (runStart != SIZE_MAX) run(runStart, length);
  return length;
}

#ifdef QM_PLAIN_TEXT_FILTER
// FindNextToken's first pass. Most of what it walks is code without a
// comment, in which a token can only equal a word where the word's first,
// second and last characters stand (in any case) with a character that
// ends a token right after. One bit mask per class of character over
// sixty-four characters finds those places and the comment openers, the
// only other places that need the token walk; everything between is
// passed over without reading a token.
class TPlainTextFilter {
 public:
  explicit TPlainTextFilter(std::span<const StringView> words) {
    FUsable = HasWideVectors() && !words.empty() && words.size() <= kMaxWords;
    for (size_t k = 0; FUsable && k < words.size(); ++k) {
      const StringView w = words[k];
      if (w.size() < 2 || w.size() > kMaxLength) FUsable = false;
      for (Char c : w)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
          FUsable = false;
      if (!FUsable) break;
      TWord& word = FWords[FCount++];
      word.Length = static_cast<unsigned>(w.size());
      word.First = Letter(w[0]);
      word.Second = Letter(w.size() > 1 ? w[1] : w[0]);
      word.Last = Letter(w.back());
    }
  }

  bool Usable() const { return FUsable; }

  // Walks from `start`, where the token walk would read its next token,
  // and answers a place where it may go on instead: a token start at or
  // before `trouble`, the first place that needs the token walk. There is
  // no match in between. Near the end of the code `trouble` is its length,
  // and the token walk goes on to the end from the place answered, which
  // is then never past the start of the last token.
  size_t Skip(const Char* code, size_t length, size_t start, size_t& trouble) const;

 private:
  static constexpr size_t kMaxWords = 4;
  static constexpr size_t kMaxLength = 48;
  struct TWord {
    unsigned Length = 0;
    unsigned First = 0, Second = 0, Last = 0;  // indexes into the letter classes
  };

  // Letters compare with bit 5 set (upper case to lower), which keeps them
  // apart from each other; digits and "_" then meet one other character
  // each, which only makes a place look like a match.
  unsigned Letter(Char c) {
    const uint8_t folded = static_cast<uint8_t>(c | 0x20);
    for (unsigned k = 0; k < FLetterCount; ++k)
      if (FLetters[k] == folded) return k;
    FLetters[FLetterCount] = folded;
    return FLetterCount++;
  }

  bool FUsable = false;
  TWord FWords[kMaxWords];
  size_t FCount = 0;
  uint8_t FLetters[3 * kMaxWords] = {};
  unsigned FLetterCount = 0;
};

namespace {

// The classes of one block of sixty-four characters, a bit per character.
struct TBlockMasks {
  uint64_t Blank, Tab, Semicolon, Cr, Brace, Paren, Slash, Star;
  uint64_t Letters[12];
};

// Thirty-two characters as thirty-two bytes, in order. Characters above
// 0xFF become 0xFF, which is none of the classes.
[[QM_WIDE_TARGET, gnu::always_inline]] inline __m256i Pack32(const Char* p) {
  const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 16));
  return _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
}

[[QM_WIDE_TARGET, gnu::always_inline]] inline uint64_t Equal64(__m256i lo, __m256i hi, char c) {
  const __m256i v = _mm256_set1_epi8(c);
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, v))) |
         (static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, v)))) << 32);
}

[[QM_WIDE_TARGET]] void ClassifyBlock(const Char* p, const uint8_t* letters, unsigned letterCount, TBlockMasks& m) {
  const __m256i lo = Pack32(p), hi = Pack32(p + 32);
  m.Blank = Equal64(lo, hi, ' ');
  m.Tab = Equal64(lo, hi, '\t');
  m.Semicolon = Equal64(lo, hi, ';');
  m.Cr = Equal64(lo, hi, '\r');
  m.Brace = Equal64(lo, hi, '{');
  m.Paren = Equal64(lo, hi, '(');
  m.Slash = Equal64(lo, hi, '/');
  m.Star = Equal64(lo, hi, '*');
  const __m256i bit5 = _mm256_set1_epi8(0x20);
  const __m256i foldedLo = _mm256_or_si256(lo, bit5), foldedHi = _mm256_or_si256(hi, bit5);
  for (unsigned k = 0; k < letterCount; ++k)
    m.Letters[k] = Equal64(foldedLo, foldedHi, static_cast<char>(letters[k]));
}

// The mask of the characters k places on: bits of this block from k
// upwards, then the low ones of the next.
inline uint64_t Ahead(uint64_t here, uint64_t next, unsigned k) {
  return k == 0 ? here : (here >> k) | (next << (64 - k));
}

}  // namespace

[[QM_WIDE_TARGET]] size_t TPlainTextFilter::Skip(const Char* code, size_t length, size_t start,
                                                   size_t& trouble) const {
  // Each block looks into the next one, and the last blocks of the code
  // are left to the token walk: it alone knows the last-token rule.
  constexpr size_t kBlock = 64;
  const size_t resume = start;
  if (length < start + 3 * kBlock) {
    trouble = length;
    return resume;
  }
  // Two blocks' masks, the one walked and the one after it, swapped as
  // the walk moves on.
  TBlockMasks blocks[2];
  TBlockMasks* here = &blocks[0];
  TBlockMasks* next = &blocks[1];
  size_t pos = start;
  ClassifyBlock(code + pos, FLetters, FLetterCount, *here);
  ClassifyBlock(code + pos + kBlock, FLetters, FLetterCount, *next);
  size_t lastSeparator = SIZE_MAX;  // the last blank, TAB or ";" passed over
  auto resumeAfter = [&](size_t separator) {
    // The walk reads a token from the first character after a separator
    // and the whitespace behind it; past the end it would skip the last token.
    if (separator == SIZE_MAX) return resume;
    const size_t at = SkipBlanks(code, separator + 1, length);
    return at < length ? at : resume;
  };
  auto enders = [](const TBlockMasks& m) {
    return m.Blank | m.Tab | m.Semicolon | m.Cr | m.Brace | m.Paren | m.Slash;
  };
  for (;;) {
    const TBlockMasks& h = *here;
    const TBlockMasks& n = *next;
    const uint64_t endersHere = enders(h), endersNext = enders(n);
    uint64_t hits = h.Brace | (h.Paren & Ahead(h.Star, n.Star, 1)) | (h.Slash & Ahead(h.Slash, n.Slash, 1));
    for (size_t k = 0; k < FCount; ++k) {
      const TWord& w = FWords[k];
      hits |= h.Letters[w.First] & Ahead(h.Letters[w.Second], n.Letters[w.Second], 1) &
              Ahead(h.Letters[w.Last], n.Letters[w.Last], w.Length - 1) & Ahead(endersHere, endersNext, w.Length);
    }
    const uint64_t separators = h.Blank | h.Tab | h.Semicolon;
    if (hits) {
      const unsigned at = static_cast<unsigned>(__builtin_ctzll(hits));
      const uint64_t before = separators & ((uint64_t{1} << at) - 1);
      if (before) lastSeparator = pos + 63 - static_cast<unsigned>(__builtin_clzll(before));
      trouble = pos + at;
      return resumeAfter(lastSeparator);
    }
    if (separators) lastSeparator = pos + 63 - static_cast<unsigned>(__builtin_clzll(separators));
    pos += kBlock;
    if (pos + 2 * kBlock > length) {
      trouble = length;
      return resumeAfter(lastSeparator);
    }
    std::swap(here, next);
    ClassifyBlock(code + pos + kBlock, FLetters, FLetterCount, *next);
  }
}

#endif  // QM_PLAIN_TEXT_FILTER

}  // namespace


TPascalTokeniser::TPascalTokeniser() = default;
TPascalTokeniser::~TPascalTokeniser() = default;

void TPascalTokeniser::SetCode(StringView value) {
  FOwnCode.assign(value);
  UseCode(FOwnCode);
}

void TPascalTokeniser::UseCode(StringView value, TTokeniserText* more) {
  FCode = value;
  FMore = more;
  First();
}

// Every scan that reaches the end of the text it has (the only way one can
// depend on what lies beyond) takes more and starts again from where it
// began, so nothing is decided on a part of the text. It takes at least as
// much again as the scan has covered: a scan across many parts (one long
// comment) then starts again only a few times, and all of its starts
// together cost time linear in its length, while a short scan still takes
// one part.
bool TPascalTokeniser::Grow(size_t scanStart) {
  if (!FMore) return false;
  const size_t had = FCode.size();
  const size_t want = had + std::max<size_t>(1, had - std::min(scanStart, had));
  while (FCode.size() < want) {
    const StringView longer = FMore->More();
    if (longer.size() <= FCode.size()) {
      FMore = nullptr;  // the whole text
      break;
    }
    FCode = longer;
  }
  return FCode.size() > had;
}

void TPascalTokeniser::First() {
  FPosition = 1;
  SkipWhitespace();
  ReadDefaultToken();
}

void TPascalTokeniser::Next() { ReadDefaultToken(); }

void TPascalTokeniser::Next(std::span<const StringView> separators) { ReadToken(separators, nullptr); }

void TPascalTokeniser::Next(std::span<const StringView> separators, String& separator) {
  ReadToken(separators, &separator);
}

const String& TPascalTokeniser::TokenText() const {
  if (!FTextValid) {
    FToken.Text.clear();
    for (const TRun& run : FRuns) FToken.Text.append(FCode.data() + run.CodeIndex, static_cast<size_t>(run.Length));
    FTextValid = true;
  }
  return FToken.Text;
}

bool TPascalTokeniser::TokenIs(StringView word) const {
  if (static_cast<size_t>(FTokenLength) != word.size()) return false;
  size_t k = 0;
  for (const TRun& run : FRuns) {
    const Char* p = FCode.data() + run.CodeIndex;
    for (Integer i = 0; i < run.Length; ++i, ++k)
      if (p[i] != word[k] && FoldAscii(p[i]) != FoldAscii(word[k])) return false;
  }
  return true;
}

void TPascalTokeniser::SkipWhitespace() {
  for (;;) {
    const size_t at = SkipBlanks(FCode.data(), static_cast<size_t>(FPosition - 1), FCode.size());
    FPosition = static_cast<Integer>(at + 1);
    if (at < FCode.size() || !Grow(at)) return;
  }
}

void TPascalTokeniser::ReadDefaultToken() {
  const Integer from = FPosition;
  for (;;) {
    FToken.Position = -1;
    FRuns.clear();
    FTokenLength = 0;
    FTextValid = false;
    const size_t next =
        ScanDefaultToken(FCode.data(), FCode.size(), static_cast<size_t>(from - 1), [this](size_t b, size_t e) {
          if (FToken.Position < 0) FToken.Position = static_cast<Integer>(b + 1);
          FRuns.push_back({static_cast<Integer>(b), static_cast<Integer>(e - b)});
          FTokenLength += static_cast<Integer>(e - b);
        });
    FPosition = static_cast<Integer>(next + 1);
    if (next < FCode.size() || !Grow(static_cast<size_t>(from - 1))) return;
  }
}

void TPascalTokeniser::ReadToken(std::span<const StringView> separators, String* separator) {
  const Integer from = FPosition;
  for (;;) {
    ReadTokenInText(separators, separator);
    if (!Eof() || !Grow(static_cast<size_t>(from - 1))) return;
    FPosition = from;
  }
}

void TPascalTokeniser::ReadTokenInText(std::span<const StringView> separators, String* separator) {
  FToken.Position = -1;
  FRuns.clear();
  FTokenLength = 0;
  FTextValid = false;

  if (!FCustomStarters ||
      !std::equal(separators.begin(), separators.end(), FStartersFor.begin(), FStartersFor.end())) {
    // Callers pass the same separators over and over: the table is kept.
    FCustomStarters = std::make_unique<TTokenStarters>(separators);
    FStartersFor.assign(separators.begin(), separators.end());
  }
  const TTokenStarters& starters = *FCustomStarters;

  const Char* code = FCode.data();
  const size_t length = FCode.size();
  size_t i = static_cast<size_t>(FPosition - 1);
  size_t runStart = SIZE_MAX;  // start of the stretch of token characters not yet noted

  auto flush = [&](size_t end) {
    if (runStart == SIZE_MAX) return;
    FRuns.push_back({static_cast<Integer>(runStart), static_cast<Integer>(end - runStart)});
    FTokenLength += static_cast<Integer>(end - runStart);
    runStart = SIZE_MAX;
  };

  while (i < length) {
    // Outside a comment. The separators are tried one by one in the
    // caller's order, then the openers.
    if (starters.Has(code[i])) {
      const Integer s = FirstAt(code, length, i, separators);
      if (s >= 0) {
        flush(i);
        if (separator) separator->assign(separators[s]);
        FPosition = static_cast<Integer>(SkipBlanks(code, i + separators[s].size(), length) + 1);
        return;
      }
      const Integer k = FirstAt(code, length, i, CommentOpeners);
      if (k >= 0) {
        flush(i);
        i = SkipComment(code, i, length, k);
        if (i >= length) break;
        i = SkipBlanks(code, i, length);
        continue;
      }
    }
    if (FToken.Position < 0) FToken.Position = static_cast<Integer>(i + 1);
    if (runStart == SIZE_MAX) runStart = i;
    ++i;
    while (i < length && !starters.Has(code[i])) ++i;
  }
  flush(i);
  FPosition = static_cast<Integer>(SkipBlanks(code, i, length) + 1);
  if (separator) separator->clear();
}

bool TPascalTokeniser::FindNextToken(StringView token) { return FindNextToken(std::span<const StringView>(&token, 1)); }

bool TPascalTokeniser::FindNextToken(std::span<const StringView> tokens) {
  auto current = [&] {
    for (StringView t : tokens)
      if (TokenIs(t)) return true;
    return false;
  };
  if (Eof()) return false;
  if (current()) return true;
  // Walking on is Next() and a test until a token matches or the code
  // ends. Most of a file goes by here: where the processor allows, the
  // block filter passes over the stretches in which no token can match,
  // and the tokens between are only scanned: their length and, when they
  // stand in one piece, their text decide. The token that ends the walk
  // is then read for real.
  const Char* code = FCode.data();
  size_t length = FCode.size();
  // Nearly every token has none of the words' lengths; a bit per length
  // settles that in one test (longer words are always compared).
  uint64_t lengths = 0;
  for (StringView t : tokens) lengths |= t.size() < 64 ? uint64_t{1} << t.size() : 0;
  size_t start = static_cast<size_t>(FPosition - 1);
#ifdef QM_PLAIN_TEXT_FILTER
  const TPlainTextFilter filter(tokens);
  size_t filterFrom = filter.Usable() ? start : SIZE_MAX;  // where the filter may take over again
#endif
  for (;;) {
#ifdef QM_PLAIN_TEXT_FILTER
    if (start >= filterFrom) {
      size_t trouble;
      start = filter.Skip(code, length, start, trouble);
      filterFrom = trouble >= length ? SIZE_MAX : trouble + 1;
    }
#endif
    size_t first = 0, tokenLength = 0;
    int runs = 0;
    const size_t next = ScanDefaultToken(code, length, start, [&](size_t b, size_t e) {
      if (runs++ == 0) first = b;
      tokenLength += e - b;
    });
    if (next >= length && Grow(start)) {
      code = FCode.data();
      length = FCode.size();
#ifdef QM_PLAIN_TEXT_FILTER
      if (filter.Usable()) filterFrom = start;
#endif
      continue;
    }
    bool candidate = false;
    if (tokenLength >= 64 || ((lengths >> tokenLength) & 1)) {
      for (StringView t : tokens) {
        if (t.size() != tokenLength) continue;
        if (runs > 1) {
          candidate = true;  // cut by comments: the exact test below
          break;
        }
        size_t k = 0;
        while (k < tokenLength && (code[first + k] == t[k] || FoldAscii(code[first + k]) == FoldAscii(t[k]))) ++k;
        if (k == tokenLength) {
          candidate = true;
          break;
        }
      }
    }
    if (candidate || next >= length) {
      FPosition = static_cast<Integer>(start + 1);
      ReadDefaultToken();
      if (Eof()) return false;  // the last token is never found
      if (current()) return true;
    }
    start = next;
  }
}

Integer TPascalTokeniser::CodeIndexOfTokenChar(Integer index) const {
  if (index < 0) return -1;
  for (const TRun& run : FRuns) {
    if (index < run.Length) return run.CodeIndex + index;
    index -= run.Length;
  }
  return -1;
}

}  // namespace foundation

QM_CLASS_IMPL(foundation::TPascalTokeniser)
