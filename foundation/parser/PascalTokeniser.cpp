#include "foundation/parser/PascalTokeniser.h"

#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace foundation {

namespace {

// Order matters wherever several entries could match: the first one wins.
constexpr std::array<StringView, 3> DefaultSeparators{u" ", u"\r\n", u";"};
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

// The first `c` at or after i, or length: comments are long (a licence at
// the top of nearly every file) and searched for their closer only.
size_t FindChar(const Char* code, size_t i, size_t length, Char c) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
  while (length - i >= 8) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(code + i));
    int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(x, wanted));
    if (mask != 0) return i + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
    i += 8;
  }
#endif
  while (i < length && code[i] != c) ++i;
  return i;
}

// The first character at or after i where one of the default separators or
// a comment opener may begin (a blank, CR, ";", "/", "{" or "("), or length.
size_t SkipOrdinary(const Char* code, size_t i, size_t length) {
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi16(u' '), cr = _mm_set1_epi16(u'\r'), semi = _mm_set1_epi16(u';'),
                slash = _mm_set1_epi16(u'/'), brace = _mm_set1_epi16(u'{'), paren = _mm_set1_epi16(u'(');
  while (length - i >= 8) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(code + i));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(x, blank), _mm_cmpeq_epi16(x, cr)),
                               _mm_or_si128(_mm_cmpeq_epi16(x, semi), _mm_cmpeq_epi16(x, slash)));
    hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi16(x, brace), _mm_cmpeq_epi16(x, paren)));
    int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return i + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
    i += 8;
  }
#endif
  while (i < length && !DefaultStarters.Has(code[i])) ++i;
  return i;
}

}  // namespace


TPascalTokeniser::TPascalTokeniser() = default;
TPascalTokeniser::~TPascalTokeniser() = default;

void TPascalTokeniser::SetCode(StringView value) {
  FCode.assign(value);
  First();
}

void TPascalTokeniser::First() {
  FPosition = 1;
  SkipWhitespace();
  ReadToken(DefaultSeparators, nullptr);
}

void TPascalTokeniser::Next() { ReadToken(DefaultSeparators, nullptr); }

void TPascalTokeniser::Next(std::span<const StringView> separators) { ReadToken(separators, nullptr); }

void TPascalTokeniser::Next(std::span<const StringView> separators, String& separator) {
  ReadToken(separators, &separator);
}

const String& TPascalTokeniser::TokenText() const {
  if (!FTextValid) {
    FToken.Text.clear();
    for (const TRun& run : FRuns) FToken.Text.append(FCode, static_cast<size_t>(run.CodeIndex), static_cast<size_t>(run.Length));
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

bool TPascalTokeniser::WhitespaceAtPosition() const { return !Eof() && IsWhitespace(FCode[FPosition - 1]); }

void TPascalTokeniser::SkipWhitespace() {
  while (WhitespaceAtPosition()) MoveNext();
}

void TPascalTokeniser::ReadToken(std::span<const StringView> separators, String* separator) {
  FToken.Position = -1;
  FRuns.clear();
  FTokenLength = 0;
  FTextValid = false;

  const bool standard = separators.data() == DefaultSeparators.data();
  if (!standard && !std::equal(separators.begin(), separators.end(), FStartersFor.begin(), FStartersFor.end())) {
    // Callers pass the same separators over and over: the table is kept.
    FCustomStarters = std::make_unique<TTokenStarters>(separators);
    FStartersFor.assign(separators.begin(), separators.end());
  }
  const TTokenStarters& starters = standard ? DefaultStarters : *FCustomStarters;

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
  auto skipWhitespace = [&] {
    while (i < length && IsWhitespace(code[i])) ++i;
  };

  while (i < length) {
    // Outside a comment.
    if (starters.Has(code[i])) {
      // The default separators and the openers, told apart by their first
      // character, in the order of the tables; other separators one by one.
      Integer s = -1, k = -1;
      if (standard) {
        const Char next = i + 1 < length ? code[i + 1] : 0;
        switch (code[i]) {
          case u' ': s = 0; break;
          case u'\r': s = next == u'\n' ? 1 : -1; break;
          case u';': s = 2; break;
          case u'/': k = next == u'/' ? 0 : -1; break;
          case u'{': k = 1; break;
          case u'(': k = next == u'*' ? 2 : -1; break;
          default: break;
        }
      } else {
        s = FirstAt(code, length, i, separators);
        if (s < 0) k = FirstAt(code, length, i, CommentOpeners);
      }
      if (s >= 0) {
        flush(i);
        i += separators[s].size();
        if (separator) separator->assign(separators[s]);
        skipWhitespace();
        FPosition = static_cast<Integer>(i + 1);
        return;
      }
      if (k >= 0) {
        flush(i);
        i += CommentOpeners[k].size();
        // Inside a comment only its own closer counts; comments do not nest.
        // The closers begin with no letter, so their first character compares exactly.
        StringView closer = CommentClosers[k];
        const Char first = closer[0];
        size_t j = FindChar(code, i, length, first);
        while (j < length && !TextAt(code, length, j, closer)) j = FindChar(code, j + 1, length, first);
        if (j >= length) {
          i = length;  // an unterminated comment runs to the end of the code
          break;
        }
        i = j + closer.size();
        skipWhitespace();
        continue;
      }
    }
    if (FToken.Position < 0) FToken.Position = static_cast<Integer>(i + 1);
    if (runStart == SIZE_MAX) runStart = i;
    ++i;
    // Ordinary characters, the bulk of every token, in a tight loop.
    if (standard) i = SkipOrdinary(code, i, length);
    else
      while (i < length && !starters.Has(code[i])) ++i;
  }
  flush(i);
  skipWhitespace();
  FPosition = static_cast<Integer>(i + 1);
  if (separator) separator->clear();
}

bool TPascalTokeniser::FindNextToken(StringView token) {
  while (!Eof()) {
    if (TokenIs(token)) return true;
    Next();
  }
  return false;
}

bool TPascalTokeniser::FindNextToken(std::span<const StringView> tokens) {
  while (!Eof()) {
    for (StringView t : tokens)
      if (TokenIs(t)) return true;
    Next();
  }
  return false;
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
