#include "foundation/parser/PascalUnits.h"

#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/FileUtils.h"
#include "foundation/parser/PascalTokeniser.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"

namespace foundation {

namespace {

constexpr StringView EntrySeparators[] = {u",", u";"};
constexpr const Char* SCodeIsReadOnly = u"The code of a unit is read-only";

constexpr bool IsWhitespace(Char c) { return c == 9 || c == 32 || c == 13 || c == 10; }

// The tokeniser's whitespace taken off both ends.
String TrimWhitespace(const String& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsWhitespace(s[b])) ++b;
  while (e > b && IsWhitespace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The first CR, LF or NUL at or after p, or end. Nearly no character is
// one, so eight are tested at a time.
inline const Char* FindLineEnd(const Char* p, const Char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi16(13), lf = _mm_set1_epi16(10), nul = _mm_setzero_si128();
  while (end - p >= 8) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(x, cr), _mm_cmpeq_epi16(x, lf)), _mm_cmpeq_epi16(x, nul));
    int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return p + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
    p += 8;
  }
#endif
  for (; p < end; ++p)
    if (*p == u'\r' || *p == u'\n' || *p == 0) return p;
  return end;
}

// A file's text as the string list reads it (byte-order mark, Windows-1252
// without one, CR LF, CR or LF ending a line, the first NUL ending the
// text), kept whole as the parser's code: every line followed by CR LF.
// Splitting a file into one string per line and joining them again would
// cost the parser most of its time on large code bases; the extractor keeps
// one of these for all its files so that their memory is reused.
class TCodeLines : public TStrings {
  QM_CLASS(TCodeLines, TStrings)
 public:
  Integer LineCount() const { return FLineCount; }
  StringView Code() const { return StringView(FBuffer.get(), FLength); }

  void Insert(Integer, const String&) override { throw ENotSupportedException(SCodeIsReadOnly); }
  void Delete(Integer) override { throw ENotSupportedException(SCodeIsReadOnly); }
  void Clear() override {
    FLength = 0;
    FLineCount = 0;
  }

 protected:
  String Get(Integer index) const override {
    if (index < 0 || index >= FLineCount) Error(u"List index out of bounds (%d)", index);
    StringView code = Code();
    size_t at = 0;
    for (Integer i = 0; i < index; ++i) at = code.find(u"\r\n", at) + 2;
    return String(code.substr(at, code.find(u"\r\n", at) - at));
  }
  Integer GetCount() const override { return FLineCount; }
  String GetTextStr() const override { return String(Code()); }
  void SetTextStr(const String& value) override {
    Clear();
    // Every character stays or a line break of one becomes two: twice the
    // text is always enough, with room for the last block of eight.
    const size_t need = value.size() * 2 + 2 + 8;
    if (need > FCapacity) {
      FBuffer = std::make_unique_for_overwrite<Char[]>(need);
      FCapacity = need;
    }
    Char* out = FBuffer.get();
    const Char* p = value.data();
    const Char* const end = p + value.size();
    Integer lines = 0;
    while (p < end && *p != 0) {
#if defined(__SSE2__)
      // Copy eight characters at a time while looking for the line's end;
      // what is copied past it is written over next.
      const __m128i cr = _mm_set1_epi16(13), lf = _mm_set1_epi16(10), nul = _mm_setzero_si128();
      for (;;) {
        if (end - p < 8) {
          const Char* stop = FindLineEnd(p, end);
          std::memcpy(out, p, static_cast<size_t>(stop - p) * sizeof(Char));
          out += stop - p;
          p = stop;
          break;
        }
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
        int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(x, cr), _mm_cmpeq_epi16(x, lf)), _mm_cmpeq_epi16(x, nul)));
        if (mask == 0) {
          p += 8;
          out += 8;
          continue;
        }
        const int n = __builtin_ctz(static_cast<unsigned>(mask)) >> 1;
        p += n;
        out += n;
        break;
      }
#else
      const Char* start = p;
      p = FindLineEnd(p, end);
      std::memcpy(out, start, static_cast<size_t>(p - start) * sizeof(Char));
      out += p - start;
#endif
      *out++ = u'\r';
      *out++ = u'\n';
      ++lines;
      if (p == end || *p == 0) break;
      if (*p == u'\r') ++p;
      if (p < end && *p == u'\n') ++p;
    }
    FLength = static_cast<size_t>(out - FBuffer.get());
    FLineCount = lines;
  }

 private:
  std::unique_ptr<Char[]> FBuffer;
  size_t FCapacity = 0;
  size_t FLength = 0;
  Integer FLineCount = 0;
};

}  // namespace

TUnitInfo::TUnitInfo() : FUsedUnits(NewObject<TUsedUnitList>()) {}

TUnitInfo::~TUnitInfo() { FreeObject(FUsedUnits); }

TPascalUnitExtractor::TPascalUnitExtractor(TComponent* AOwner)
    : TComponent(AOwner), FTokeniser(NewObject<TPascalTokeniser>()), FTokeniser2(NewObject<TPascalTokeniser>()) {}

TPascalUnitExtractor::~TPascalUnitExtractor() {
  FLines.reset();
  FreeObject(FTokeniser2);
  FreeObject(FTokeniser);
}

bool TPascalUnitExtractor::GetUsedUnits(const String& UnitFileName, Ref<IUnitInfo>& UnitInfo) {
  TUnitInfo* info = NewObject<TUnitInfo>();
  UnitInfo = Ref<IUnitInfo>(info);
  info->SetFilename(UnitFileName);
  {
    // Every later reader of the file (the source panes, the rewriting) reads
    // it through the same string list, so all agree on the positions.
    if (!FLines) FLines.reset(NewObject<TCodeLines>());
    TCodeLines* lines = static_cast<TCodeLines*>(FLines.get());
    lines->LoadFromFile(UnitFileName);
    info->SetLineCount(lines->LineCount());
    FTokeniser->SetCode(lines->Code());
    lines->Clear();
  }
  return ParseCode(*info);
}

bool TPascalUnitExtractor::ParseCode(TUnitInfo& info) {
  TPascalTokeniser& t = *FTokeniser;
  const String& keyword = t.TokenText();
  TDelphiFileType kind = ftUnknown;
  if (SameText(keyword, u"unit")) kind = ftPAS;
  else if (SameText(keyword, u"program")) kind = ftDPR;
  else if (SameText(keyword, u"package")) kind = ftDPK;
  else if (SameText(keyword, u"Library")) kind = ftLIB;
  info.SetDelphiFileType(kind);
  if (kind == ftUnknown) return false;

  t.Next();
  info.SetDelphiUnitName(t.TokenText());
  // A declared name that is empty has no place to point at.
  if (!t.TokenText().empty() && SameText(t.TokenText(), ExtractFileNameNoExt(info.Filename())))
    info.SetDelphiUnitNamePosition(t.Position() - 1);

  switch (kind) {
    case ftPAS:
      if (!t.FindNextToken(u"interface")) break;
      if (!t.FindNextToken({u"uses", u"implementation"})) break;
      if (SameText(t.TokenText(), u"uses")) {
        ReadClause(info, utInterface);
        if (!t.FindNextToken(u"implementation")) break;
      }
      if (t.FindNextToken(u"uses")) ReadClause(info, utImplementation);
      break;
    case ftDPR:
    case ftLIB:
      if (t.FindNextToken(u"uses")) ReadClause(info, utImplementation);
      break;
    case ftDPK:
      // The requires clause names packages, not units: it is not read.
      if (t.FindNextToken(u"contains")) ReadClause(info, utContains);
      break;
    default:
      break;
  }
  return true;
}

void TPascalUnitExtractor::ReadClause(TUnitInfo& info, TUsedUnitType usesType) {
  TPascalTokeniser& t = *FTokeniser;
  TPascalTokeniser& t2 = *FTokeniser2;
  String separator;
  while (!t.Eof()) {
    t.Next(EntrySeparators, separator);
    // An entry cut off by the end of the file, without its separator, is
    // not an entry. One whose separator is followed by nothing but
    // whitespace is, even though the code ends right after it.
    if (t.Eof() && separator.empty()) break;

    const String& entry = t.TokenText();
    const Integer entryPosition = t.Position();
    Ref<IUsedUnitInfo> used(NewObject<TUsedUnitInfo>());
    info.UsedUnits()->Add(used);

    t2.SetCode(entry);
    String name;
    Integer position = entryPosition > 0 ? entryPosition - 1 : 0;  // an empty entry has no place
    Integer inFilePosition = 0;
    if (t2.Eof()) {
      // One word: the whole entry, but not the blanks and line breaks
      // between the word and its separator, or `SysUtils {$IFDEF X}, Foo`
      // would name a unit "SysUtils " that is never found.
      name = TrimWhitespace(entry);
    } else {
      name = t2.TokenText();
      // The first word's own place; the same as the entry's unless the
      // entry's text itself holds what reads as a comment.
      if (t2.Position() > 0) {
        Integer at = t.CodeIndexOfTokenChar(t2.Position() - 1);
        if (at >= 0) position = at;
      }
      t2.Next();
      if (SameText(t2.TokenText(), u"in")) {
        t2.Next();
        const Integer word = t2.Position() - 1;  // 0-based in the entry's text
        if (word >= 0 && !name.empty()) {
          // The file name inside the quotes, and its last part after any
          // folder: that part is what a rename replaces.
          size_t start = static_cast<size_t>(word), end;
          if (entry[start] == u'\'') {
            ++start;
            end = entry.find(u'\'', start);
            if (end == String::npos) end = entry.size();
          } else {
            end = start;
            while (end < entry.size() && !IsWhitespace(entry[end])) ++end;
          }
          size_t nameStart = start;
          for (size_t i = start; i < end; ++i)
            if (entry[i] == u'\\' || entry[i] == u'/') nameStart = i + 1;
          if (nameStart < end &&
              LowerCase(StringView(entry).substr(nameStart, end - nameStart)).find(LowerCase(name)) != String::npos) {
            Integer at = t.CodeIndexOfTokenChar(static_cast<Integer>(nameStart));
            if (at > 0) inFilePosition = at;
          }
        }
      }
    }
    used->SetDelphiUnitName(name);
    used->SetInFilePosition(inFilePosition);
    used->SetPosition(position);
    used->SetUsesType(usesType);
    used->SetOrder(info.UsedUnits()->Count() - 1);
    if (separator == u";") break;
  }
}

}  // namespace foundation
