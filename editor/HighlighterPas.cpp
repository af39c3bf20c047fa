#include "editor/HighlighterPas.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstring>
#include <initializer_list>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "editor/Unicode.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "platform/win/Registry.h"

namespace editor {

namespace {

// When a word is reserved, and what it does to the range.
enum TWordRule : uint8_t {
  wrNone,        // no reserved word: the scan's answer for a name
  wrAlways,
  wrEnd,         // always; ends any context
  wrAsm,         // always; starts an asm block
  wrExports,     // always; starts the exports context
  wrProperty,    // always; starts the property context
  wrDelphi2,     // from version 2 on
  wrDelphi3,
  wrDelphi4,
  wrDelphi6,
  wrDelphi8,
  wrPackage,     // in package sources
  wrInProperty,  // inside a property declaration
  wrInPropertyDelphi3,
  wrInPropertyDelphi4,
  wrPropertyOrExports,
  wrInExports
};

struct TKeyword {
  const char16_t* Word;
  TWordRule Rule;
};

constexpr TKeyword kKeywords[] = {
    {u"absolute", wrAlways}, {u"abstract", wrAlways}, {u"and", wrAlways}, {u"array", wrAlways},
    {u"as", wrAlways}, {u"assembler", wrAlways}, {u"begin", wrAlways}, {u"case", wrAlways},
    {u"class", wrAlways}, {u"const", wrAlways}, {u"constructor", wrAlways}, {u"default", wrAlways},
    {u"destructor", wrAlways}, {u"div", wrAlways}, {u"do", wrAlways}, {u"downto", wrAlways},
    {u"dynamic", wrAlways}, {u"else", wrAlways}, {u"except", wrAlways}, {u"export", wrAlways},
    {u"external", wrAlways}, {u"far", wrAlways}, {u"file", wrAlways}, {u"finally", wrAlways},
    {u"for", wrAlways}, {u"forward", wrAlways}, {u"function", wrAlways}, {u"goto", wrAlways},
    {u"if", wrAlways}, {u"implementation", wrAlways}, {u"in", wrAlways}, {u"inherited", wrAlways},
    {u"initialization", wrAlways}, {u"inline", wrAlways}, {u"interface", wrAlways}, {u"is", wrAlways},
    {u"label", wrAlways}, {u"library", wrAlways}, {u"message", wrAlways}, {u"mod", wrAlways},
    {u"near", wrAlways}, {u"nil", wrAlways}, {u"not", wrAlways}, {u"object", wrAlways},
    {u"of", wrAlways}, {u"on", wrAlways}, {u"or", wrAlways}, {u"out", wrAlways},
    {u"override", wrAlways}, {u"packed", wrAlways}, {u"pascal", wrAlways}, {u"private", wrAlways},
    {u"procedure", wrAlways}, {u"program", wrAlways}, {u"protected", wrAlways}, {u"public", wrAlways},
    {u"published", wrAlways}, {u"raise", wrAlways}, {u"record", wrAlways}, {u"register", wrAlways},
    {u"repeat", wrAlways}, {u"set", wrAlways}, {u"shl", wrAlways}, {u"shr", wrAlways},
    {u"string", wrAlways}, {u"then", wrAlways}, {u"to", wrAlways}, {u"try", wrAlways},
    {u"type", wrAlways}, {u"unit", wrAlways}, {u"until", wrAlways}, {u"uses", wrAlways},
    {u"var", wrAlways}, {u"virtual", wrAlways}, {u"while", wrAlways}, {u"with", wrAlways},
    {u"xor", wrAlways},
    {u"asm", wrAsm}, {u"end", wrEnd}, {u"exports", wrExports}, {u"property", wrProperty},
    {u"cdecl", wrDelphi2}, {u"finalization", wrDelphi2}, {u"stdcall", wrDelphi2},
    {u"automated", wrDelphi3}, {u"dispid", wrDelphi3}, {u"dispinterface", wrDelphi3},
    {u"resourcestring", wrDelphi3}, {u"safecall", wrDelphi3}, {u"stringresource", wrDelphi3},
    {u"threadvar", wrDelphi3},
    {u"overload", wrDelphi4}, {u"reintroduce", wrDelphi4},
    {u"deprecated", wrDelphi6}, {u"platform", wrDelphi6},
    {u"final", wrDelphi8}, {u"helper", wrDelphi8}, {u"operator", wrDelphi8}, {u"sealed", wrDelphi8},
    {u"contains", wrPackage}, {u"package", wrPackage}, {u"requires", wrPackage},
    {u"read", wrInProperty}, {u"write", wrInProperty}, {u"stored", wrInProperty}, {u"nodefault", wrInProperty},
    {u"implements", wrInPropertyDelphi4},
    {u"readonly", wrInPropertyDelphi3}, {u"writeonly", wrInPropertyDelphi3},
    {u"index", wrPropertyOrExports},
    {u"name", wrInExports},
};
constexpr size_t kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];
static_assert(kKeywordCount == 111);

constexpr Integer WordLength(const char16_t* w) {
  Integer n = 0;
  while (w[n]) ++n;
  return n;
}

// The plain form of what SkipIdentifier tests eight at a time.
[[maybe_unused]] constexpr bool IsIdentifierChar(Char c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'_' || (c >= u'a' && c <= u'z');
}

constexpr bool IsHexDigit(Char c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

constexpr uint32_t Hash(const Char* p, Integer n) {
  uint32_t h = 0;
  for (Integer i = 0; i < n; ++i) h = h * 812u + static_cast<uint32_t>(p[i]) * 76u;
  return h % static_cast<uint32_t>(PascalKeywordSlots);
}

// Every slot's word, worked out when the program is built; two words in
// one slot would be a build error.
constexpr std::array<int16_t, PascalKeywordSlots> MakeSlots() {
  std::array<int16_t, PascalKeywordSlots> slots{};
  for (int16_t& s : slots) s = -1;
  for (size_t i = 0; i < kKeywordCount; ++i) {
    uint32_t slot = Hash(kKeywords[i].Word, WordLength(kKeywords[i].Word));
    if (slots[slot] != -1) throw "two reserved words share a hash slot";
    slots[slot] = static_cast<int16_t>(i);
  }
  return slots;
}
constexpr std::array<int16_t, PascalKeywordSlots> kSlots = MakeSlots();

constexpr std::array<uint8_t, kKeywordCount> MakeLengths() {
  std::array<uint8_t, kKeywordCount> lengths{};
  for (size_t i = 0; i < kKeywordCount; ++i) lengths[i] = static_cast<uint8_t>(WordLength(kKeywords[i].Word));
  return lengths;
}
constexpr std::array<uint8_t, kKeywordCount> kLengths = MakeLengths();
constexpr Integer kLongestKeyword = *std::max_element(kLengths.begin(), kLengths.end());
static_assert(kLongestKeyword == 14 && kLongestKeyword <= 16);

// The scan's own look-up: a word of up to 14 characters (the longest
// reserved word) as 16 bytes, one a character with its case bit cleared
// and zeros after it. Clearing the
// case bit maps exactly the small letters onto the capitals, and keeps
// the other name characters (digits, "_") apart from them and from one
// another, so equal keys are equal words in any case; no name character
// is 0, so a key match is a word match. The slot comes from the first
// eight bytes and the length (two reserved words share their first
// eight), and the multiplier gives each reserved word a slot of its own
// (the build fails otherwise), so one slot answers for any word, without
// a probe sequence to branch on. A reserved word's entry holds its rule
// in the last byte, which no key of up to 14 characters reaches: the
// compare leaves that byte out, and the rule needs no second table. Only
// what HashKey places where is fixed; the scan may find the words by any
// route.
struct alignas(16) TPackedWord {
  std::array<uint8_t, 16> Bytes{};  // all 0 in an empty slot, which matches nothing
};
constexpr size_t kPackedSlots = 512;
constexpr size_t kRuleByte = 15;
static_assert(kLongestKeyword < kRuleByte);

constexpr size_t PackedSlot(uint64_t Low, Integer Length) {
  return static_cast<size_t>(((Low + 16 * static_cast<uint64_t>(Length)) * 0xBD9FC1A710CDC193ull) >> 55);
}

// The first eight bytes of a key, as the look-up reads them.
constexpr uint64_t KeyLow(const TPackedWord& Key) {
  uint64_t low = 0;
  for (size_t k = 0; k < 8; ++k) low |= static_cast<uint64_t>(Key.Bytes[k]) << (8 * k);
  return low;
}

constexpr std::array<TPackedWord, kPackedSlots> MakePackedTable() {
  std::array<TPackedWord, kPackedSlots> table{};
  for (size_t i = 0; i < kKeywordCount; ++i) {
    TPackedWord key;
    const Integer length = WordLength(kKeywords[i].Word);
    for (Integer k = 0; k < length; ++k)
      key.Bytes[static_cast<size_t>(k)] = static_cast<uint8_t>(kKeywords[i].Word[k] & 0xDF);
    TPackedWord& entry = table[PackedSlot(KeyLow(key), length)];
    if (entry.Bytes[0] != 0) throw "two reserved words share a packed slot";
    // A match needs the rule's byte to differ from the key's 0.
    if (kKeywords[i].Rule == wrNone) throw "a reserved word without a rule";
    entry = key;
    entry.Bytes[kRuleByte] = kKeywords[i].Rule;
  }
  return table;
}
alignas(64) constexpr std::array<TPackedWord, kPackedSlots> kPackedTable = MakePackedTable();

// Longer names are looked up as this length, whose mask keeps nothing:
// the empty key matches no reserved word, so no branch asks a name's
// length (whether it is longer follows no pattern a predictor learns).
constexpr Integer kBeyondKeywords = kLongestKeyword + 1;

// For each length up to the longest reserved word: the bytes that keep a
// word's characters with their case bit cleared, zeros after them; none
// for kBeyondKeywords.
constexpr std::array<TPackedWord, kBeyondKeywords + 1> MakeLengthMasks() {
  std::array<TPackedWord, kBeyondKeywords + 1> masks{};
  for (size_t n = 0; n <= kLongestKeyword; ++n)
    for (size_t k = 0; k < n; ++k) masks[n].Bytes[k] = 0xDF;
  return masks;
}
constexpr std::array<TPackedWord, kBeyondKeywords + 1> kLengthMasks = MakeLengthMasks();

// The rule of the reserved word that the Length characters at P are, in
// any case, else wrNone; Length is at most kBeyondKeywords (which answers
// wrNone), and P is followed by at least 16 readable characters.
inline TWordRule ReservedRule(const Char* P, Integer Length) {
  const TPackedWord& mask = kLengthMasks[static_cast<size_t>(Length)];
#ifdef __SSE2__
  // Name characters are ASCII, so packing to bytes keeps them.
  const __m128i chars = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)),
                                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 8)));
  const __m128i key = _mm_and_si128(chars, _mm_load_si128(reinterpret_cast<const __m128i*>(mask.Bytes.data())));
  const TPackedWord& entry = kPackedTable[PackedSlot(static_cast<uint64_t>(_mm_cvtsi128_si64(key)), Length)];
  const __m128i same = _mm_cmpeq_epi8(key, _mm_load_si128(reinterpret_cast<const __m128i*>(entry.Bytes.data())));
  // Every byte but the rule's, which is 0 in the key and not in an entry.
  const bool match = _mm_movemask_epi8(same) == 0x7FFF;
  // The rule chosen without a branch: whether a name is reserved follows
  // no pattern a predictor learns, and a wrong guess would wait for the
  // whole look-up before the walk goes on.
  return static_cast<TWordRule>(entry.Bytes[kRuleByte] & static_cast<uint8_t>(-static_cast<int>(match)));
#else
  TPackedWord key;
  for (size_t k = 0; k < kRuleByte; ++k) key.Bytes[k] = static_cast<uint8_t>(P[k] & mask.Bytes[k]);
  const TPackedWord& entry = kPackedTable[PackedSlot(KeyLow(key), Length)];
  const bool match = std::equal(key.Bytes.begin(), key.Bytes.begin() + kRuleByte, entry.Bytes.begin());
  return match ? static_cast<TWordRule>(entry.Bytes[kRuleByte]) : wrNone;
#endif
}

// The end of the identifier characters from P on; the line's NUL padding
// stops the walk, so blocks of eight may be read without a bound check.
inline const Char* SkipIdentifier(const Char* P) {
#ifdef __SSE2__
  const __m128i caseBit = _mm_set1_epi16(32), beforeA = _mm_set1_epi16(u'a' - 1), afterZ = _mm_set1_epi16(u'z' + 1),
                before0 = _mm_set1_epi16(u'0' - 1), after9 = _mm_set1_epi16(u'9' + 1), underscore = _mm_set1_epi16(u'_');
  for (;; P += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    // Setting the case bit maps exactly the capitals onto the small letters.
    const __m128i folded = _mm_or_si128(v, caseBit);
    const __m128i letter = _mm_and_si128(_mm_cmpgt_epi16(folded, beforeA), _mm_cmplt_epi16(folded, afterZ));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi16(v, before0), _mm_cmplt_epi16(v, after9));
    const __m128i ident = _mm_or_si128(_mm_or_si128(letter, digit), _mm_cmpeq_epi16(v, underscore));
    const unsigned stop = ~static_cast<unsigned>(_mm_movemask_epi8(ident)) & 0xFFFFu;
    if (stop) return P + __builtin_ctz(stop) / 2;
  }
#else
  while (IsIdentifierChar(*P)) ++P;
  return P;
#endif
}

// The end of a run of blanks (codes 1 to 32 but LF and CR) from P on; the
// padding's NUL stops it as well, so blocks are read as for identifiers.
inline const Char* SkipBlanks(const Char* P) {
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128(), after = _mm_set1_epi16(33), lf = _mm_set1_epi16(u'\n'),
                cr = _mm_set1_epi16(u'\r');
  for (;; P += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
    const __m128i low = _mm_and_si128(_mm_cmpgt_epi16(v, zero), _mm_cmplt_epi16(v, after));
    const __m128i brk = _mm_or_si128(_mm_cmpeq_epi16(v, lf), _mm_cmpeq_epi16(v, cr));
    const unsigned stop = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(brk, low))) & 0xFFFFu;
    if (stop) return P + __builtin_ctz(stop) / 2;
  }
#else
  while (*P >= 1 && *P <= 32 && *P != u'\n' && *P != u'\r') ++P;
  return P;
#endif
}

// The first of [From, To) that is Stop, CR or LF (To when none is):
// comments and strings are walked eight characters at a time.
const Char* FindStopOrBreak(const Char* From, const Char* To, Char Stop) {
#ifdef __SSE2__
  const __m128i stop = _mm_set1_epi16(static_cast<short>(Stop)), cr = _mm_set1_epi16(u'\r'),
                lf = _mm_set1_epi16(u'\n');
  while (To - From >= 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(From));
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi16(v, stop), _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)));
    const int mask = _mm_movemask_epi8(hit);
    if (mask) return From + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
    From += 8;
  }
#endif
  for (; From < To; ++From)
    if (*From == Stop || *From == u'\r' || *From == u'\n') return From;
  return To;
}

// The characters that are one symbol token each.
constexpr bool IsSingleSymbol(Char c) {
  switch (c) {
    case 33: case 34: case 37: case 38: case 41: case 42: case 43: case 44: case 45:
    case 61: case 63: case 91: case 92: case 93: case 94: case 96: case 125: case 126:
      return true;
    default:
      return false;
  }
}

// Whether a token shows as assembler: inside asm every token but comments,
// directives, blanks, the line's end and the word asm itself.
constexpr TtkTokenKind ShownKind(TtkTokenKind Kind, TRangeState Range, bool AsmStart) {
  return Range == rsAsm && !AsmStart && Kind != tkComment && Kind != tkNull && Kind != tkSpace && Kind != tkDirec
             ? tkAsm
             : Kind;
}

// The kind of the word of Length characters at P (followed by at least 16
// readable ones), with what a reserved word does to the range.
inline TtkTokenKind WordKind(const Char* P, Integer Length, TRangeState& Range, bool& AsmStart,
                             TDelphiVersion Version, bool Package) {
  const TWordRule rule = ReservedRule(P, std::min(Length, kBeyondKeywords));
  // Names, the words reserved everywhere and "end", the bulk, without a
  // branch on which.
  if (__builtin_expect(rule <= wrEnd, 1)) {
    Range = rule == wrEnd ? rsUnKnown : Range;
    static_assert(tkKey == tkIdentifier + 1);
    return static_cast<TtkTokenKind>(tkIdentifier + (rule != wrNone));
  }
  bool reserved = true;
  switch (rule) {
    case wrNone:
    case wrAlways: break;
    case wrAsm:
      Range = rsAsm;
      AsmStart = true;
      break;
    case wrEnd: Range = rsUnKnown; break;
    case wrExports: Range = rsExports; break;
    case wrProperty: Range = rsProperty; break;
    case wrDelphi2: reserved = Version >= dvDelphi2; break;
    case wrDelphi3: reserved = Version >= dvDelphi3; break;
    case wrDelphi4: reserved = Version >= dvDelphi4; break;
    case wrDelphi6: reserved = Version >= dvDelphi6; break;
    case wrDelphi8: reserved = Version >= dvDelphi8; break;
    case wrPackage: reserved = Package; break;
    case wrInProperty: reserved = Range == rsProperty; break;
    case wrInPropertyDelphi3: reserved = Range == rsProperty && Version >= dvDelphi3; break;
    case wrInPropertyDelphi4: reserved = Range == rsProperty && Version >= dvDelphi4; break;
    case wrPropertyOrExports: reserved = Range == rsProperty || Range == rsExports; break;
    case wrInExports: reserved = Range == rsExports; break;
  }
  return reserved ? tkKey : tkIdentifier;
}

// The room after the scanned line: enough for the scans' block reads,
// which look at most 49 characters past its end; the first LinePadding of
// them are NULs, which stop the walks and look-aheads. What lies after
// those may be left from an earlier line: the scans never act on it.
constexpr size_t kScanPadding = 64;

const char16_t* const kSampleSource[] = {
    u"{ Syntax highlighting }",
    u"procedure TForm1.Button1Click(Sender: TObject);",
    u"var",
    u"  Number, I, X: Integer;",
    u"begin",
    u"  Number := 123456;",
    u"  Caption := 'The Number is' + #32 + IntToStr(Number);",
    u"  for I := 0 to Number do",
    u"  begin",
    u"    Inc(X);",
    u"    Dec(X);",
    u"    X := X + 1.0;",
    u"    X := X - $5E;",
    u"  end;",
    u"  {$R+}",
    u"  asm",
    u"    mov AX, 1234H",
    u"    mov Number, AX",
    u"  end;",
    u"  {$R-}",
    u"end;",
};

}  // namespace

Integer TSrcPasLex::HashKey(const Char* Word, Integer Length) { return static_cast<Integer>(Hash(Word, Length)); }

const int16_t* TSrcPasLex::KeywordSlots() { return kSlots.data(); }

TSrcPasLex::TSrcPasLex(TComponent* AOwner) : TSrcCustomHighlighter(AOwner) {
  fCaseSensitive = false;
  auto make = [this](const char16_t* name, const char16_t* friendly, TFontStyles style) {
    auto* attr = NewObject<TSrcHighlighterAttributes>(name, friendly);
    attr->SetStyle(style);
    RegisterAttribute(attr);
    return attr;
  };
  fAsmAttri = make(u"Assembler", u"Assembler", {});
  fCommentAttri = make(u"Comment", u"Comment", {fsItalic});
  fDirecAttri = make(u"Preprocessor", u"Preprocessor", {fsItalic});
  fIdentifierAttri = make(u"Identifier", u"Identifier", {});
  fKeyAttri = make(u"ReservedWord", u"Reserved Word", {fsBold});
  fNumberAttri = make(u"Number", u"Number", {});
  fFloatAttri = make(u"Float", u"Float", {});
  fHexAttri = make(u"Hexadecimal", u"Hexadecimal", {});
  fSpaceAttri = make(u"Space", u"Space", {});
  fStringAttri = make(u"String", u"String", {});
  fCharAttri = make(u"Character", u"Character", {});
  fSymbolAttri = make(u"Symbol", u"Symbol", {});
  SetAttributesOnChange([this](TObject* Sender) { HighlightChanged(Sender); });
  fDefaultFilter = SSrcFilterPascal;
  TSrcHighlighterAttributes* const byKind[] = {fAsmAttri,   fCommentAttri, fIdentifierAttri, fKeyAttri,   nullptr,
                                               fNumberAttri, fSpaceAttri,  fStringAttri,     fSymbolAttri, fSymbolAttri,
                                               fFloatAttri, fHexAttri,     fDirecAttri,      fCharAttri};
  std::copy(std::begin(byKind), std::end(byKind), fTokenAttributes);
  // The state before any line: an empty one, not yet stepped into.
  fCasedLine = u"";
  fLineLen = 0;
  PrepareLine();
}

TSrcHighlighterCapabilities TSrcPasLex::GetCapabilities() const {
  return TSrcHighlighterCapabilities{hcUserSettings, hcRegistry};
}

TSrcHighlighterAttributes* TSrcPasLex::GetDefaultAttribute(Integer Index) const {
  switch (Index) {
    case 0: return fCommentAttri;
    case 1: return fIdentifierAttri;
    case 2: return fKeyAttri;
    case 3: return fStringAttri;
    case 4: return fSpaceAttri;
    case 5: return fSymbolAttri;
    default: return nullptr;
  }
}

bool TSrcPasLex::IsDefaultFilterStored() const { return fDefaultFilter != SSrcFilterPascal; }

String TSrcPasLex::GetSampleSource() const {
  String text;
  for (const char16_t* line : kSampleSource) {
    if (!text.empty()) text += u"\r\n";
    text += line;
  }
  return text;
}

String TSrcPasLex::GetToken() const { return LineText(fCur->Pos, fCur[1].Pos); }

void TSrcPasLex::SetRange(intptr_t Value) {
  ChangeRange(Value >= rsANil && Value <= rsUnKnown ? static_cast<TRangeState>(Value) : rsUnKnown);
}

void TSrcPasLex::ChangeRange(TRangeState Value) {
  fCur->Range = Value;
  fCur->Kind = ShownKind(fCur->Scanned, Value, fCur->AsmStart);
  RescanRest();
}

void TSrcPasLex::RescanRest() {
  if (fCur != fLast) ScanFrom(fCur[1].Pos, fCur->Range, fCur + 1);
}

void TSrcPasLex::SetDelphiVersion(TDelphiVersion Value) {
  if (fDelphiVersion == Value) return;
  fDelphiVersion = Value;
  if (fDelphiVersion < dvDelphi3 && fPackageSource) fPackageSource = false;
  RescanRest();
  HighlightChanged(this);
}

void TSrcPasLex::SetPackageSource(bool Value) {
  if (fPackageSource == Value) return;
  fPackageSource = Value;
  if (fPackageSource && fDelphiVersion < dvDelphi3) fDelphiVersion = dvDelphi3;
  RescanRest();
  HighlightChanged(this);
}

#if defined(__x86_64__)

// The bits of a character beyond ASCII, in every lane: kept in memory and
// not const, so that the copy's test reads it from there instead of
// building it in a register for every line.
struct TBeyondAscii {
  alignas(32) static inline std::array<uint16_t, 16> Bits = {0xFF80, 0xFF80, 0xFF80, 0xFF80, 0xFF80, 0xFF80,
                                                            0xFF80, 0xFF80, 0xFF80, 0xFF80, 0xFF80, 0xFF80,
                                                            0xFF80, 0xFF80, 0xFF80, 0xFF80};
};

namespace {

// The lanes of pairs of characters a masked load takes for the last
// characters of a line, by their number (0 to 15): the pairs that hold
// them, the last one perhaps with the line's NUL.
constexpr std::array<std::array<int32_t, 8>, 16> MakeTakeLanes() {
  std::array<std::array<int32_t, 8>, 16> lanes{};
  for (size_t left = 0; left < 16; ++left)
    for (size_t lane = 0; lane < 8; ++lane) lanes[left][lane] = lane < (left + 1) / 2 ? -1 : 0;
  return lanes;
}
alignas(32) constexpr std::array<std::array<int32_t, 8>, 16> kTakeLanes = MakeTakeLanes();

// Copies Count characters to To, followed by at least 16 NULs
// (To has room for kScanPadding more), and tells whether any lies outside
// ASCII. From ends with a NUL, as a string's characters do: the last
// block is read in pairs of characters, which takes that NUL at most, and
// masked-off lanes read nothing. The copy is stored in the blocks the
// scans read it in again, so that each read finds one store to take its
// bytes from (the processor stalls on a read that spans several).
[[QM_WIDE_TARGET, gnu::always_inline]] inline bool CopyLineWide(const Char* From, Char* To, size_t Count) {
  __m256i seen = _mm256_setzero_si256();
  for (size_t at = 0; at + 16 <= Count; at += 16) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(From + at));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(To + at), v);
    seen = _mm256_or_si256(v, seen);
  }
  // The last block starts where the whole ones end; its lanes come from
  // the table by the characters left (a compare made them in four more
  // instructions).
  const size_t i = Count & ~size_t(15);
  const __m256i take = _mm256_load_si256(reinterpret_cast<const __m256i*>(kTakeLanes[Count & 15].data()));
  const __m256i rest = _mm256_maskload_epi32(reinterpret_cast<const int*>(From + i), take);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(To + i), rest);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(To + i + 16), _mm256_setzero_si256());
  seen = _mm256_or_si256(seen, rest);
  return !_mm256_testz_si256(seen, _mm256_load_si256(reinterpret_cast<const __m256i*>(TBeyondAscii::Bits.data())));
}

}  // namespace

#endif

void TSrcPasLex::SetLine(const String& NewValue, Integer LineNumber) {
  // Without display positions nothing reads the counts the framework's
  // step keeps (Run and those of the display positions), so they are left
  // as they are, and the scan leaves the line's first token current: one
  // call from the caller, no virtual one, and no step after it. Nor does
  // anything read the framework's token position or the caller's line: the
  // copy is read from here on.
  TakeLine(NewValue, LineNumber);
  StartLine(true, NewValue.c_str());
}

void TSrcPasLex::PrepareLine() {
  Run = 0;
  ExpandedRun = 0;
  fOldRun = 0;
  StartLine(false, fCasedLine);
}

[[gnu::always_inline]] inline void TSrcPasLex::StartLine(bool Stepped, const Char* From) {
  // One copy of the line, followed by NULs: the scan looks ahead and reads
  // whole blocks past the end without a bound check, and GetToken reads
  // the copy, so that the caller's string may change or go. Only a line
  // with characters outside ASCII gets a second, lower-case copy to scan:
  // the system's mapping may turn one of those into an ASCII letter. ASCII
  // lines are scanned as given, the words looked up case-folded.
  // Every call this makes is its last step, and the buffers' growth is one
  // of them, so that a line that fits saves no registers on the way.
  if (__builtin_expect(fLineLen > fRoom, 0)) return GrowAndStartLine(Stepped, From);
  const auto n = static_cast<size_t>(fLineLen);
  Char* to = fLineStr.data();
  fCasedLine = to;
  fLine = to;
  // The range the line starts in is the one current now (there is a
  // current token once the list has room). The entry before the line is
  // the tkNull GrowAndStartLine wrote: a change of range keeps its kind,
  // and no scan or step writes there, so only its range is new.
  TToken* const tokens = fTokens.data();
  const TRangeState start = fCur->Range;
  fCur = tokens + Stepped;
  tokens[0].Range = start;
#if defined(__x86_64__)
  if (fWide) {
    static_assert(LinePadding <= 16, "the wide copy stores 16 NULs after the line");
    // An empty line in no context is its NUL alone, as the scan would find:
    // the copy's NULs and the one tkNull, without the copy or the classes.
    if (n == 0 && (start == rsUnKnown || start == rsANil)) {
      std::fill(to, to + 32, Char(0));
      tokens[1] = TToken{0, tkNull, start, tkNull, false};
      fLast = tokens + 1;
      tokens[2].Pos = 1;
      return;
    }
    return CopyAndScanWide(From, to, n, start);
  }
#endif
  CopyAndScan(From, to, n, start);
}

void TSrcPasLex::GrowAndStartLine(bool Stepped, const Char* From) {
  // Room for the copy, then for a token a character, the line's end, and
  // the entries before and after the line; the current token moves along
  // to the list's start with the range the line starts in (none before
  // the first line).
  const TRangeState start = fCur ? fCur->Range : rsUnKnown;
  const auto n = static_cast<size_t>(fLineLen);
  if (fLineStr.size() < n + kScanPadding) fLineStr.resize(n + kScanPadding);
  if (fTokens.size() < n + 3) fTokens.resize(n + 3);
  fRoom = static_cast<Integer>(std::min(fLineStr.size() - kScanPadding, fTokens.size() - 3));
  fCur = fTokens.data();
  *fCur = TToken{0, tkNull, start, tkNull, false};
  StartLine(Stepped, From);
}

#if defined(__x86_64__)

void TSrcPasLex::CopyAndScanWide(const Char* From, Char* To, size_t Count, TRangeState Start) {
  // Each way on is a call of its own, with its arguments as constants.
  if (__builtin_expect(CopyLineWide(From, To, Count), 0)) return ScanCopied(true, Start);
  // A line in rsUnKnown, the range of every line outside a context, is
  // scanned by classes. Until a context starts the walk's range then stays
  // what it is (a reserved "end" sets it to what it already is), so that
  // no token needs it in a register or asks whether it changed. A line in
  // rsANil, which only a caller's SetRange gives, takes the plain loop.
  if (Start == rsUnKnown) return ScanWide(fTokens.data() + 1);
  ScanCopied(false, Start);
}

#endif

void TSrcPasLex::CopyAndScan(const Char* From, Char* To, size_t Count, TRangeState Start) {
  const bool beyondAscii = CopyLine(From, To, To, Count, false);
  std::fill(To + Count, To + Count + LinePadding, Char(0));
  ScanCopied(beyondAscii, Start);
}

void TSrcPasLex::ScanCopied(bool BeyondAscii, TRangeState Start) {
  if (BeyondAscii) {
    const auto n = static_cast<size_t>(fLineLen);
    if (fLowerLineStr.size() < n + kScanPadding) fLowerLineStr.resize(n + kScanPadding);
    const Char* const to = fCasedLine;
    Char* lower = fLowerLineStr.data();
    for (size_t i = 0; i < n; ++i) {
      const Char c = to[i];
      lower[i] = c >= 0x80 ? UnicodeCharLower(c) : static_cast<Char>(c + (static_cast<Char>(c - u'A') < 26 ? 32 : 0));
    }
    std::fill(lower + n, lower + n + LinePadding, Char(0));
    fLine = lower;
  }
  ScanFrom(0, Start, fTokens.data() + 1);
}

namespace {

// The scan of one token of a line padded with NULs, shared by the plain
// scan and the block scan (which hands it the tokens that need more than
// character classes: comments, strings, numbers, line breaks).
struct TTokenScan {
  const Char* Line;
  Integer Len;
  TDelphiVersion Version;
  bool Package;

  // Whether At is at the line's end or at a break inside it.
  bool AtLineEnd(Integer At) const { return At >= Len || Line[At] == u'\n' || Line[At] == u'\r'; }

  // Up to and with the closing "*)", or to the line's end.
  void Ansi(Integer& Run, TRangeState& Range) const {
    while (!AtLineEnd(Run)) {
      Run = static_cast<Integer>(FindStopOrBreak(Line + Run, Line + Len, u'*') - Line);
      if (Run < Len && Line[Run] == u'*') {
        if (Line[Run + 1] == u')') {
          Run += 2;
          Range = Range == rsAnsiAsm ? rsAsm : rsUnKnown;
          return;
        }
        ++Run;
      }
    }
  }

  // Up to and with the "}", or to the line's end; the token holds at
  // least its first character, whatever that is.
  void Bor(Integer& Run, TRangeState& Range) const {
    if (Line[Run] != u'}') Run = static_cast<Integer>(FindStopOrBreak(Line + Run + 1, Line + Len, u'}') - Line);
    if (Run < Len && Line[Run] == u'}') {
      ++Run;
      Range = Range == rsBorAsm || Range == rsDirectiveAsm ? rsAsm : rsUnKnown;
    }
  }

  // A symbol of one character, or of two when the second is one of those given.
  TtkTokenKind Symbol(Integer& Run, Char Second, Char OrSecond) const {
    const Char next = Line[Run + 1];
    Run += next != 0 && (next == Second || next == OrSecond) ? 2 : 1;
    return tkSymbol;
  }

  // The token at Run (at most Len; the padding holds NULs from Len on),
  // moving Run to its end; Range becomes the range after it.
  [[gnu::always_inline]] TtkTokenKind Token(Integer& Run, TRangeState& Range, bool& AsmStart) const {
    const Integer start = Run;
    const Char c = Line[Run];
    switch (Range) {
      case rsAnsi:
      case rsAnsiAsm:
      case rsBor:
      case rsBorAsm:
      case rsDirective:
      case rsDirectiveAsm:
        // A comment carried over from the line before; a line end inside
        // it is a token of its own.
        if (c == 0) {
          ++Run;
          return tkNull;
        }
        if (c == u'\n') {
          ++Run;
          return tkSpace;
        }
        if (c == u'\r') {
          Run += Line[Run + 1] == u'\n' ? 2 : 1;
          return tkSpace;
        }
        if (Range == rsAnsi || Range == rsAnsiAsm) {
          Ansi(Run, Range);
          return tkComment;
        } else {
          const TtkTokenKind kind = Range == rsDirective || Range == rsDirectiveAsm ? tkDirec : tkComment;
          Bor(Run, Range);
          return kind;
        }
      default:
        break;
    }
    switch (c) {
      case 0:
        ++Run;
        return tkNull;
      case u'\n':
        ++Run;
        return tkSpace;
      case u'\r':
        Run += Line[Run + 1] == u'\n' ? 2 : 1;
        return tkSpace;
      case u'#':
        ++Run;
        while (Line[Run] == u'$' || IsHexDigit(Line[Run])) ++Run;
        return tkChar;
      case u'$':
        ++Run;
        while (IsHexDigit(Line[Run])) ++Run;
        return tkHex;
      case u'\'':
        ++Run;
        while (!AtLineEnd(Run)) {
          Run = static_cast<Integer>(FindStopOrBreak(Line + Run, Line + Len, u'\'') - Line);
          if (Run < Len && Line[Run] == u'\'') {
            ++Run;
            if (Line[Run] != u'\'') break;
            ++Run;  // a doubled quote stays inside
          }
        }
        return tkString;
      case u'(':
        if (Line[Run + 1] == u'*') {
          Range = Range == rsAsm ? rsAnsiAsm : rsAnsi;
          Run += 2;
          Ansi(Run, Range);
          return tkComment;
        }
        return Symbol(Run, u'.', 0);
      case u'.': return Symbol(Run, u'.', 0);
      case u'/':
        if (Line[Run + 1] == u'/' && Version >= dvDelphi2) {
          Run = Len;
          return tkComment;
        }
        ++Run;
        return tkSymbol;
      case u':':
      case u'>': return Symbol(Run, u'=', 0);
      case u';':
        ++Run;
        if (Range == rsProperty || Range == rsExports) Range = rsUnKnown;
        return tkSymbol;
      case u'<': return Symbol(Run, u'=', u'>');
      case u'@': return Symbol(Run, u'@', 0);
      case u'{':
        if (Line[Run + 1] == u'$') {
          Range = Range == rsAsm ? rsDirectiveAsm : rsDirective;
          Bor(Run, Range);
          return tkDirec;
        }
        Range = Range == rsAsm ? rsBorAsm : rsBor;
        Bor(Run, Range);
        return tkComment;
      // Ranges of labels rather than tests in turn: the commonest tokens
      // are reached through the one jump of the switch.
      case u'0' ... u'9': {
        TtkTokenKind kind = tkNumber;
        ++Run;
        for (;;) {
          const Char d = Line[Run];
          if (d >= u'0' && d <= u'9') {
            ++Run;
          } else if (d == u'e' || d == u'E') {
            kind = tkFloat;
            ++Run;
          } else if (d == u'.') {
            if (Line[Run + 1] == u'.') break;  // the range operator follows
            kind = tkFloat;
            ++Run;
          } else if ((d == u'+' || d == u'-') && kind == tkFloat && (Line[Run - 1] == u'e' || Line[Run - 1] == u'E')) {
            ++Run;
          } else {
            break;
          }
        }
        return kind;
      }
      case u'A' ... u'Z':
      case u'a' ... u'z':
      case u'_':
        Run = static_cast<Integer>(SkipIdentifier(Line + Run) - Line);
        return WordKind(Line + start, Run - start, Range, AsmStart, Version, Package);
      case 1 ... 9:
      case 11:
      case 12:
      case 14 ... 32:
        Run = static_cast<Integer>(SkipBlanks(Line + Run + 1) - Line);
        return tkSpace;
      default:
        ++Run;
        return IsSingleSymbol(c) ? tkSymbol : tkUnknown;
    }
  }
};

}  // namespace

void TSrcPasLex::ScanFrom(Integer From, TRangeState Range, TToken* Into) {
  const TTokenScan scan{fLine, fLineLen, fDelphiVersion, fPackageSource};
  TRangeState range = Range;
  Integer run = From;
  TToken* out = Into;
  for (;;) {
    const Integer start = run;
    bool asmStart = false;
    const TtkTokenKind kind = scan.Token(run, range, asmStart);
    *out = TToken{start, ShownKind(kind, range, asmStart), range, kind, asmStart};
    // Every token but the NUL at the line's end stops at the end at most.
    if (run > fLineLen) break;
    ++out;
  }
  fLast = out;
  out[1].Pos = run;
}

#if defined(__x86_64__)

constexpr std::array<uint8_t, 32> RepeatedByte(uint8_t Byte) {
  std::array<uint8_t, 32> bytes{};
  for (uint8_t& b : bytes) b = Byte;
  return bytes;
}

namespace {

// The kind of a token that starts with the character and is neither a
// name nor one that the walk hands to the token scan: blanks (codes 1 to
// 32, the line breaks being scanned), symbols of one character, and what
// the token scan calls unknown. The walk reads a character's low byte
// alone (it sees ASCII lines only), so the table answers for every byte
// by its low seven bits.
constexpr std::array<TtkTokenKind, 256> MakeOtherKinds() {
  std::array<TtkTokenKind, 256> kinds{};
  for (int b = 0; b < 256; ++b) {
    const int c = b & 127;
    const bool symbol = IsSingleSymbol(static_cast<Char>(c)) || c == '(' || c == '.' || c == '/' || c == ':' ||
                        c == ';' || c == '<' || c == '>' || c == '@';
    kinds[static_cast<size_t>(b)] = c >= 1 && c <= 32 ? tkSpace : symbol ? tkSymbol : tkUnknown;
  }
  return kinds;
}
constexpr std::array<TtkTokenKind, 256> kOtherKinds = MakeOtherKinds();


// The 32 characters at P as bytes in order, those above 255 as 255.
[[QM_WIDE_TARGET, gnu::always_inline]] inline __m256i Bytes32(const Char* P) {
  const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P));
  const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + 16));
  return _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
}

// Character sets by table look-up: a byte's class bits are those of its
// low four bits' entry that its high four bits' entry also holds. Each bit
// stands for one set of low halves within one row of sixteen characters,
// so a set of characters spread over several rows takes a bit a row.
struct TNibbleTables {
  alignas(32) std::array<uint8_t, 32> Low{}, High{};
};

// One row's part of a set: the bit, the row, and the low halves in it.
struct TNibbleSet {
  uint8_t Bit, Row;
  std::initializer_list<uint8_t> Lows;
};

constexpr TNibbleTables MakeNibbleTables(std::initializer_list<TNibbleSet> Sets) {
  TNibbleTables t;
  for (const TNibbleSet& set : Sets) {
    for (int lane = 0; lane < 2; ++lane) t.High[static_cast<size_t>(16 * lane + set.Row)] |= set.Bit;
    for (uint8_t low : set.Lows)
      for (int lane = 0; lane < 2; ++lane) t.Low[static_cast<size_t>(16 * lane + low)] |= set.Bit;
  }
  return t;
}

// The tokens that need the token scan (bits 4 to 7): strings, comments in
// braces, directives, character codes, hexadecimal numbers, numbers, line
// breaks and NUL, and the two characters the token scan calls unknown ("|"
// and DEL), so that every other token the walk keeps is a blank or a
// symbol; and the characters that may start a token of two (bits 0 to 2,
// one a row: "(", ".", "/"; ":", "<", ">"; "@"). The scanned bits are the
// high ones, so that a byte has one of them exactly when it is at least 16.
constexpr uint8_t kScannedBits = 0xF0, kFirstOfTwoBits = 0x07;
constexpr TNibbleTables kStartTables = MakeNibbleTables({
    {0x80, 0x0, {0x0, 0xA, 0xD}},                       // NUL, LF, CR
    {0x20, 0x2, {0x3, 0x4, 0x7}},                       // # $ '
    {0x40, 0x3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},        // 0 to 9
    {0x10, 0x7, {0xB, 0xC, 0xF}},                       // { | DEL
    {0x01, 0x2, {0x8, 0xE, 0xF}},                       // ( . /
    {0x02, 0x3, {0xA, 0xC, 0xE}},                       // : < >
    {0x04, 0x4, {0x0}}});                               // @
// The characters that may be the second of a token of two (bits 0 to 2,
// the bit of the row whose first characters they may follow: "*", ".",
// "/"; "=", ">"; "@"), and the name characters (bits 4 to 7, so that a
// byte has one of them exactly when it is at least 16): the letters as two
// rectangles of rows and low halves, the underscore, the digits.
constexpr uint8_t kSecondOfTwoBits = 0x07, kNameBits = 0xF0;
constexpr TNibbleTables kSecondTables = MakeNibbleTables({
    {0x01, 0x2, {0xA, 0xE, 0xF}},                                     // * . /
    {0x02, 0x3, {0xD, 0xE}},                                          // = >
    {0x04, 0x4, {0x0}},                                               // @
    {0x10, 0x4, {0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xA, 0xB, 0xC, 0xD, 0xE, 0xF}},  // A to O
    {0x10, 0x6, {}},                                                  // a to o
    {0x20, 0x5, {0x0, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xA}},  // P to Z
    {0x20, 0x7, {}},                                                  // p to z
    {0x40, 0x5, {0xF}},                                               // _
    {0x80, 0x3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}});                    // 0 to 9

}  // namespace

// The byte constants of the classes, kept in memory: the compares take
// them from there, where a vector made in a register costs two more
// instructions at every use. Outside the file's own namespace and not
// const, so that the compiler cannot see through them and make the
// vectors in registers after all; and in one object, so that one address
// built for a window reaches them all (the compiler builds it anew for
// every window, and would for each of them apart).
struct TClassBytes {
  alignas(32) std::array<uint8_t, 32> Nibble = RepeatedByte(0x0F);
  alignas(32) std::array<uint8_t, 32> High = RepeatedByte(0x70);
  alignas(32) std::array<uint8_t, 32> NonZero = RepeatedByte(0x7F);
  alignas(32) std::array<uint8_t, 32> Space = RepeatedByte(32);
  // The start table's bits that a block's bytes keep whatever follows
  // them: the scanned ones, and for the last byte all.
  alignas(32) std::array<uint8_t, 32> Kept = [] {
    std::array<uint8_t, 32> bytes = RepeatedByte(kScannedBits);
    bytes[31] = 0xFF;
    return bytes;
  }();
  static TClassBytes Shared;
};
inline TClassBytes TClassBytes::Shared;

namespace {

// Whether the tables give exactly the classes the walk relies on: the name
// characters, the characters the token scan takes, and the characters of
// the tokens of two. Any other character the walk keeps as a token of its
// own must then be a blank or a symbol.
constexpr bool HasBits(const TNibbleTables& Tables, size_t C, uint8_t Bits) {
  return (Tables.Low[C & 15] & Tables.High[C >> 4] & Bits) != 0;
}
constexpr bool TablesHoldTheClasses() {
  const auto among = [](size_t c, const char* set) {
    for (; *set; ++set)
      if (static_cast<size_t>(*set) == c) return true;
    return false;
  };
  for (size_t c = 0; c < 128; ++c) {
    const bool name = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    const bool scanned = c == 0 || c == '\n' || c == '\r' || c == 127 || (c >= '0' && c <= '9') || among(c, "#$'{|");
    if (HasBits(kSecondTables, c, kNameBits) != name || HasBits(kStartTables, c, kScannedBits) != scanned ||
        HasBits(kStartTables, c, kFirstOfTwoBits) != among(c, "(./:<>@") ||
        HasBits(kSecondTables, c, kSecondOfTwoBits) != among(c, "*./=>@"))
      return false;
    const bool blank = c >= 1 && c <= 32 && !scanned;
    if (((c | (kStartTables.Low[c & 15] & kStartTables.High[c >> 4])) <= 32) != blank) return false;
    if (!name && !scanned && !blank && kOtherKinds[c] != tkSymbol) return false;
  }
  // Every token of two the token scan knows has its two characters' bits
  // in common.
  for (const char* pair : {"(*", "(.", "..", "//", ":=", ">=", "<=", "<>", "@@"}) {
    const auto first = static_cast<size_t>(pair[0]), second = static_cast<size_t>(pair[1]);
    if ((kStartTables.Low[first & 15] & kStartTables.High[first >> 4] & kSecondTables.Low[second & 15] &
         kSecondTables.High[second >> 4] & kFirstOfTwoBits) == 0)
      return false;
  }
  return true;
}
static_assert(TablesHoldTheClasses());

[[QM_WIDE_TARGET, gnu::always_inline]] inline __m256i Table(const std::array<uint8_t, 32>& T) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(T.data()));
}

// x <= 32 for unsigned bytes.
[[QM_WIDE_TARGET, gnu::always_inline]] inline __m256i AtMost32(__m256i x) {
  return _mm256_cmpeq_epi8(_mm256_min_epu8(x, Table(TClassBytes::Shared.Space)), x);
}

// The class bits of each byte of C by the tables.
[[QM_WIDE_TARGET, gnu::always_inline]] inline __m256i LookUp(__m256i C, const TNibbleTables& Tables) {
  const __m256i nibble = Table(TClassBytes::Shared.Nibble);
  const __m256i low = _mm256_shuffle_epi8(Table(Tables.Low), _mm256_and_si256(C, nibble));
  const __m256i high = _mm256_shuffle_epi8(Table(Tables.High), _mm256_and_si256(_mm256_srli_epi16(C, 4), nibble));
  return _mm256_and_si256(low, high);
}

[[QM_WIDE_TARGET, gnu::always_inline]] inline uint32_t Mask(__m256i v) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(v));
}

// The bytes of V that are at least 16 (one of the high four bits set): a
// saturating add brings exactly those to the top bit.
[[QM_WIDE_TARGET, gnu::always_inline]] inline uint32_t HighBits(__m256i V) {
  return Mask(_mm256_adds_epu8(V, Table(TClassBytes::Shared.High)));
}

// The bytes of V that are not 0.
[[QM_WIDE_TARGET, gnu::always_inline]] inline uint32_t NonZero(__m256i V) {
  return Mask(_mm256_adds_epu8(V, Table(TClassBytes::Shared.NonZero)));
}

// One bit a character for 32 characters: name characters, blanks, and the
// characters where the token scan takes over.
struct TRawClasses {
  uint32_t Name, Blank, Scanned;
};

[[QM_WIDE_TARGET, gnu::always_inline]] inline TRawClasses Classify32(const Char* P) {
  const __m256i c = Bytes32(P);
  const __m256i start = LookUp(c, kStartTables);
  const __m256i second = LookUp(c, kSecondTables);
  // A character that may start a token of two, followed by one that may
  // end it, goes to the token scan as well, which tells: the second
  // table's bits, moved down by one byte (across the two lanes), keep the
  // first-of-two bits of the byte before that they match. The last byte
  // has no next one in the block and keeps them all, so that it goes to
  // the token scan whatever follows it.
  const __m256i secondNext = _mm256_alignr_epi8(_mm256_permute2x128_si256(second, second, 0x81), second, 1);
  const __m256i keep = _mm256_or_si256(secondNext, Table(TClassBytes::Shared.Kept));
  const __m256i scanned = _mm256_and_si256(start, keep);
  TRawClasses r;
  r.Name = HighBits(second);
  r.Scanned = NonZero(scanned);
  // Codes up to 32 but NUL and the line breaks, whose scanned bit takes
  // them past 32. Taken from the start table alone, which is ready long
  // before the tokens of two are.
  r.Blank = Mask(AtMost32(_mm256_or_si256(c, start)));
  return r;
}

// One bit a character for the 64 characters of a window.
struct TWindowClasses {
  uint64_t Name, Blank, Scanned;
};

// The window at P, with Left characters of the line from P on (what lies
// past the line's padding is never acted on).
[[QM_WIDE_TARGET, gnu::always_inline]] inline TWindowClasses ClassifyWindow(const Char* P, Integer Left) {
  const TRawClasses low = Classify32(P);
  // A window that holds the line's NUL in its first half (most lines end
  // there) is that half alone: nothing past the NUL is acted on.
  if (Left < 32) return {low.Name, low.Blank, low.Scanned};
  const TRawClasses high = Classify32(P + 32);
  // The last character of each half goes to the token scan if it may start
  // a token of two, whatever follows it: too rare a place to look across.
  auto join = [](uint32_t Low, uint32_t High) { return Low | static_cast<uint64_t>(High) << 32; };
  return {join(low.Name, high.Name), join(low.Blank, high.Blank), join(low.Scanned, high.Scanned)};
}

}  // namespace

void TSrcPasLex::ScanWide(TToken* Into) {
  const Integer n = fLineLen;
  const Char* const line = fLine;
  const TTokenScan scan{line, n, fDelphiVersion, fPackageSource};
  // The range until a context starts: a token that changes it hands the
  // rest of the line to the plain loop.
  constexpr TRangeState range = rsUnKnown;
  TToken* out = Into;
  // The line is walked in windows of 64 characters, each starting at a
  // token's start, so that no class runs in from before the window: a new
  // window starts where a token's end lies beyond the last one.
  Integer base = 0;
  for (;;) {
    const TWindowClasses classes = ClassifyWindow(line + base, n - base);
    const uint64_t name = classes.Name, blank = classes.Blank, scanned = classes.Scanned;
    // Token starts: the first of a run of name characters or of blanks, and
    // every other character; that is, all but a name character or a blank
    // after one of its own class (the two classes do not meet).
    const uint64_t windowStarts = ~((name & name << 1) | (blank & blank << 1));
    uint64_t starts = windowStarts;
    for (;;) {
      const unsigned bit = static_cast<unsigned>(__builtin_ctzll(starts));
      const Integer pos = base + static_cast<Integer>(bit);
      starts &= starts - 1;
      if (__builtin_expect(!(scanned >> bit & 1), 1)) {
        if (__builtin_expect(starts != 0, 1)) {
          // A name, blanks or a symbol of one character, up to the next start.
          const Integer end = base + static_cast<Integer>(__builtin_ctzll(starts));
          if (!(name >> bit & 1)) {
            // Blanks and symbols leave the range as it is. The character is
            // read by the unsigned index, which widens for free, so that the
            // token's address in the line (from the signed position) is made
            // on a name's way alone.
            const TtkTokenKind kind = kOtherKinds[static_cast<uint8_t>(line[base + bit])];
            *out++ = TToken{pos, kind, range, kind, false};
            continue;
          }
          bool asmStart = false;
          TRangeState after = range;
          const TtkTokenKind kind = WordKind(line + pos, end - pos, after, asmStart, fDelphiVersion, fPackageSource);
          *out++ = TToken{pos, kind, after, kind, asmStart};
          // A reserved word that starts a context: the plain loop from here.
          if (__builtin_expect(after != range, 0)) {
            out[-1].Kind = ShownKind(kind, after, asmStart);
            ScanFrom(end, after, out);
            return;
          }
          continue;
        }
        // The token's end lies beyond the window: a new one from here,
        // unless the window started with it (a name or blanks longer than
        // a window), which the token scan takes.
        if (bit != 0) {
          base = pos;
          break;
        }
      }
      // The line's NUL ends the walk.
      if (pos >= n) {
        *out = TToken{n, tkNull, range, tkNull, false};
        fLast = out;
        out[1].Pos = n + 1;
        return;
      }
      Integer run = pos;
      bool asmStart = false;
      TRangeState after = range;
      const TtkTokenKind kind = scan.Token(run, after, asmStart);
      *out++ = TToken{pos, ShownKind(kind, after, asmStart), after, kind, asmStart};
      if (after != range) {
        ScanFrom(run, after, out);
        return;
      }
      // The walk goes on where the token ended, a start whatever the
      // classes said of it.
      if (run - base >= 64) {
        base = run;
        break;
      }
      const unsigned at = static_cast<unsigned>(run - base);
      starts = (windowStarts & ~uint64_t(0) << at) | uint64_t(1) << at;
    }
  }
}

#endif


// --- The IDE colour import ---

namespace {

// Where the IDEs keep their versions, under HKEY_LOCAL_MACHINE, and the
// prefix their version names get.
struct TIdeRoot {
  const char16_t* Key;
  const char16_t* Prefix;
};
constexpr TIdeRoot kIdeRoots[] = {{u"\\SOFTWARE\\Borland\\Delphi", u""},
                                  {u"\\SOFTWARE\\Borland\\BDS", u"BDS"},
                                  {u"\\SOFTWARE\\CodeGear\\BDS", u"BDS"},
                                  {u"\\SOFTWARE\\Embarcadero\\BDS", u"BDS"}};

}  // namespace

void TSrcPasLex::EnumUserSettings(TStrings* Settings) {
  TOwned<TRegistry> reg = MakeOwned<TRegistry>(KEY_READ);
  reg->SetRootKey(HKEY_LOCAL_MACHINE);
  TOwned<TStringList> names = MakeOwned<TStringList>();
  for (const TIdeRoot& root : kIdeRoots) {
    if (!reg->OpenKeyReadOnly(root.Key)) continue;
    names->Clear();
    reg->GetKeyNames(names.get());
    for (Integer i = 0; i < names->Count(); ++i) Settings->Add(root.Prefix + names->Strings(i));
    reg->CloseKey();
  }
}

bool TSrcPasLex::ReadIdeAttribute(const String& Version, const String& Name, TSrcHighlighterAttributes* Into) {
  try {
    if (StartsStr(u"BDS", Version)) {
      const String rest = Copy(Version, 4);
      Extended number = 0;
      if (!TryStrToFloat(rest, number)) return false;
      const String company = number >= 8.0L ? u"Embarcadero" : number >= 6.0L ? u"CodeGear" : u"Borland";
      return Into->LoadFromBorlandRegistry(HKEY_CURRENT_USER,
                                           u"\\Software\\" + company + u"\\BDS\\" + rest + u"\\Editor\\Highlight",
                                           Name, false);
    }
    if (!Version.empty() && (Version[0] == u'2' || Version[0] == u'3'))
      return Into->LoadFromBorlandRegistry(HKEY_CURRENT_USER, u"\\Software\\Borland\\Delphi\\" + Version + u"\\Highlight",
                                           ReplaceStr(Name, u" ", u"_"), true);
    return Into->LoadFromBorlandRegistry(
        HKEY_CURRENT_USER, u"\\Software\\Borland\\Delphi\\" + Version + u"\\Editor\\Highlight", Name, false);
  } catch (const Exception&) {
    return false;
  }
}

bool TSrcPasLex::UseUserSettings(Integer VersionIndex) {
  TOwned<TStringList> versions = MakeOwned<TStringList>();
  EnumUserSettings(versions.get());
  if (VersionIndex < 0 || VersionIndex >= versions->Count()) return false;
  const String version = versions->Strings(VersionIndex);
  static constexpr const char16_t* kIdeNames[] = {u"Assembler", u"Comment", u"Identifier", u"Reserved word",
                                                  u"Number",    u"Whitespace", u"String",  u"Symbol"};
  std::vector<TOwned<TSrcHighlighterAttributes>> read;
  for (const char16_t* name : kIdeNames) {
    read.push_back(MakeOwned<TSrcHighlighterAttributes>(name, name));
    if (!ReadIdeAttribute(version, name, read.back().get())) return false;
  }
  fAsmAttri->AssignColorAndStyle(read[0].get());
  fCommentAttri->AssignColorAndStyle(read[1].get());
  fDirecAttri->AssignColorAndStyle(read[1].get());
  fIdentifierAttri->AssignColorAndStyle(read[2].get());
  fKeyAttri->AssignColorAndStyle(read[3].get());
  fNumberAttri->AssignColorAndStyle(read[4].get());
  fFloatAttri->AssignColorAndStyle(read[4].get());
  fHexAttri->AssignColorAndStyle(read[4].get());
  fSpaceAttri->AssignColorAndStyle(read[5].get());
  fStringAttri->AssignColorAndStyle(read[6].get());
  fCharAttri->AssignColorAndStyle(read[6].get());
  fSymbolAttri->AssignColorAndStyle(read[7].get());
  return true;
}

void RegisterPascalHighlighter() {
  if (TSrcHighlighterList* list = GetPlaceableHighlighters()) list->RegisterHighlighterClass<TSrcPasLex>();
}

}  // namespace editor

namespace editor {
QM_ENUM_INFO(TDelphiVersion, "TDelphiVersion",
             {"dvDelphi1", "dvDelphi2", "dvDelphi3", "dvDelphi4", "dvDelphi5", "dvDelphi6", "dvDelphi7", "dvDelphi8",
              "dvDelphi2005"})
}  // namespace editor

QM_CLASS_INFO(editor::TSrcPasLex, "SrcHighlighterPas") {
  // The attributes are the highlighter's own: a form writes into them.
  d.Property(u"AsmAttri", &TSrcPasLex::Attri<&TSrcPasLex::fAsmAttri>, &TSrcPasLex::SetAttri<&TSrcPasLex::fAsmAttri>);
  d.Property(u"CommentAttri", &TSrcPasLex::Attri<&TSrcPasLex::fCommentAttri>, &TSrcPasLex::SetAttri<&TSrcPasLex::fCommentAttri>);
  d.Property(u"DirectiveAttri", &TSrcPasLex::Attri<&TSrcPasLex::fDirecAttri>, &TSrcPasLex::SetAttri<&TSrcPasLex::fDirecAttri>);
  d.Property(u"IdentifierAttri", &TSrcPasLex::Attri<&TSrcPasLex::fIdentifierAttri>, &TSrcPasLex::SetAttri<&TSrcPasLex::fIdentifierAttri>);
  d.Property(u"KeyAttri", &TSrcPasLex::Attri<&TSrcPasLex::fKeyAttri>, &TSrcPasLex::SetAttri<&TSrcPasLex::fKeyAttri>);
  d.Property(u"NumberAttri", &TSrcPasLex::Attri<&TSrcPasLex::fNumberAttri>, &TSrcPasLex::SetAttri<&TSrcPasLex::fNumberAttri>);
  d.Property(u"FloatAttri", &TSrcPasLex::Attri<&TSrcPasLex::fFloatAttri>, &TSrcPasLex::SetAttri<&TSrcPasLex::fFloatAttri>);
  d.Property(u"HexAttri", &TSrcPasLex::Attri<&TSrcPasLex::fHexAttri>, &TSrcPasLex::SetAttri<&TSrcPasLex::fHexAttri>);
  d.Property(u"SpaceAttri", &TSrcPasLex::Attri<&TSrcPasLex::fSpaceAttri>, &TSrcPasLex::SetAttri<&TSrcPasLex::fSpaceAttri>);
  d.Property(u"StringAttri", &TSrcPasLex::Attri<&TSrcPasLex::fStringAttri>, &TSrcPasLex::SetAttri<&TSrcPasLex::fStringAttri>);
  d.Property(u"CharAttri", &TSrcPasLex::Attri<&TSrcPasLex::fCharAttri>, &TSrcPasLex::SetAttri<&TSrcPasLex::fCharAttri>);
  d.Property(u"SymbolAttri", &TSrcPasLex::Attri<&TSrcPasLex::fSymbolAttri>, &TSrcPasLex::SetAttri<&TSrcPasLex::fSymbolAttri>);
  d.Property(u"DelphiVersion", &TSrcPasLex::DelphiVersion, &TSrcPasLex::SetDelphiVersion).Default(dvDelphi2005);
  d.Property(u"PackageSource", &TSrcPasLex::PackageSource, &TSrcPasLex::SetPackageSource).Default(1);
}
