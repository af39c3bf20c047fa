// The Pascal highlighter's block scans (eight characters at a time over a
// padded line, packed-word look-up) against a plain one-character-at-a-time
// scan of the same rules: random and tricky lines, every starting range,
// several versions, token by token and range by range.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "editor/HighlighterPas.h"
#include "editor/Unicode.h"
#include "tests/editor/PascalWords.h"
#include "platform/rtl/CodePages.h"

using namespace editor;

namespace {

struct TStep {
  Integer Pos;
  Integer Kind;
  intptr_t Range;
  friend bool operator==(const TStep&, const TStep&) = default;
};

std::ostream& operator<<(std::ostream& os, const TStep& s) {
  return os << "{" << s.Pos << "," << s.Kind << "," << s.Range << "}";
}

enum TCondition { cAlways, cAsm, cEnd, cExports, cProperty, cVersion, cPackage, cInProperty, cPropertyOrExports, cInExports };

struct TWordRule {
  TCondition Condition;
  TDelphiVersion From = dvDelphi1;
};

const std::map<String, TWordRule>& Words() {
  static const std::map<String, TWordRule> words = [] {
    std::map<String, TWordRule> w;
    for (const char16_t* s : editor_tests::kUnconditionalPascalWords)
      w[s] = {cAlways};
    w[u"asm"] = {cAsm};
    w[u"end"] = {cEnd};
    w[u"exports"] = {cExports};
    w[u"property"] = {cProperty};
    const std::pair<TDelphiVersion, std::vector<const char16_t*>> versioned[] = {
        {dvDelphi2, {u"cdecl", u"finalization", u"stdcall"}},
        {dvDelphi3, {u"automated", u"dispid", u"dispinterface", u"resourcestring", u"safecall", u"stringresource",
                     u"threadvar"}},
        {dvDelphi4, {u"overload", u"reintroduce"}},
        {dvDelphi6, {u"deprecated", u"platform"}},
        {dvDelphi8, {u"final", u"helper", u"operator", u"sealed"}}};
    for (const auto& [version, list] : versioned)
      for (const char16_t* s : list) w[s] = {cVersion, version};
    for (const char16_t* s : {u"contains", u"package", u"requires"}) w[s] = {cPackage};
    for (const char16_t* s : {u"read", u"write", u"stored", u"nodefault"}) w[s] = {cInProperty};
    w[u"implements"] = {cInProperty, dvDelphi4};
    w[u"readonly"] = {cInProperty, dvDelphi3};
    w[u"writeonly"] = {cInProperty, dvDelphi3};
    w[u"index"] = {cPropertyOrExports};
    w[u"name"] = {cInExports};
    return w;
  }();
  return words;
}

// The rules read one character at a time, every look-ahead bounded.
class TPlainScan {
 public:
  TPlainScan(TDelphiVersion Version, bool Package) : FVersion(Version), FPackage(Package) {}

  std::vector<TStep> Line(const String& Text, intptr_t& Range) {
    FLine = UnicodeLowerCase(Text);
    FRun = 0;
    FRange = Range >= rsANil && Range <= rsUnKnown ? static_cast<TRangeState>(Range) : rsUnKnown;
    std::vector<TStep> steps;
    const auto length = static_cast<Integer>(FLine.size());
    while (FRun <= length) {
      const Integer pos = FRun;
      FAsmStart = false;
      const TtkTokenKind kind = Token();
      // The line's closing NUL is scanned but never seen: the end comes first.
      if (FRun > length) break;
      const bool asmToken = FRange == rsAsm && !FAsmStart && kind != tkComment && kind != tkNull &&
                            kind != tkSpace && kind != tkDirec;
      steps.push_back({pos, asmToken ? tkAsm : kind, FRange});
    }
    Range = FRange;
    return steps;
  }

 private:
  Char At(Integer I) const { return I >= 0 && I < static_cast<Integer>(FLine.size()) ? FLine[I] : Char(0); }
  bool LineEnd() const {
    return FRun >= static_cast<Integer>(FLine.size()) || FLine[FRun] == u'\n' || FLine[FRun] == u'\r';
  }
  static bool Hex(Char c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
  static bool Ident(Char c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
  }

  // Up to and with Close (one or two characters), or to the line's end.
  void CommentTo(const char16_t* Close, TRangeState AfterAsm) {
    const bool two = Close[1] != 0;
    while (!LineEnd()) {
      if (At(FRun) == Close[0] && (!two || At(FRun + 1) == Close[1])) {
        FRun += two ? 2 : 1;
        FRange = AfterAsm;
        return;
      }
      ++FRun;
    }
  }

  TtkTokenKind Continue() {
    const Char c = At(FRun);
    if (c == 0 || c == u'\n') {
      ++FRun;
      return c == 0 ? tkNull : tkSpace;
    }
    if (c == u'\r') {
      FRun += At(FRun + 1) == u'\n' ? 2 : 1;
      return tkSpace;
    }
    if (FRange == rsAnsi || FRange == rsAnsiAsm) {
      CommentTo(u"*)", FRange == rsAnsiAsm ? rsAsm : rsUnKnown);
      return tkComment;
    }
    const TtkTokenKind kind = FRange == rsDirective || FRange == rsDirectiveAsm ? tkDirec : tkComment;
    const TRangeState after = FRange == rsBorAsm || FRange == rsDirectiveAsm ? rsAsm : rsUnKnown;
    if (At(FRun) == u'}') {
      ++FRun;
      FRange = after;
    } else {
      ++FRun;
      CommentTo(u"}", after);
    }
    return kind;
  }

  TtkTokenKind Word() {
    const Integer start = FRun;
    while (Ident(At(FRun))) ++FRun;
    const auto found = Words().find(FLine.substr(static_cast<size_t>(start), static_cast<size_t>(FRun - start)));
    if (found == Words().end()) return tkIdentifier;
    const TWordRule& rule = found->second;
    bool reserved = true;
    switch (rule.Condition) {
      case cAlways: break;
      case cAsm: FRange = rsAsm; FAsmStart = true; break;
      case cEnd: FRange = rsUnKnown; break;
      case cExports: FRange = rsExports; break;
      case cProperty: FRange = rsProperty; break;
      case cVersion: reserved = FVersion >= rule.From; break;
      case cPackage: reserved = FPackage; break;
      case cInProperty: reserved = FRange == rsProperty && FVersion >= rule.From; break;
      case cPropertyOrExports: reserved = FRange == rsProperty || FRange == rsExports; break;
      case cInExports: reserved = FRange == rsExports; break;
    }
    return reserved ? tkKey : tkIdentifier;
  }

  TtkTokenKind Number() {
    TtkTokenKind kind = tkNumber;
    for (++FRun;; ++FRun) {
      const Char c = At(FRun);
      if (c >= u'0' && c <= u'9') continue;
      if (c == u'e' || c == u'E') {
        kind = tkFloat;
      } else if (c == u'.') {
        if (At(FRun + 1) == u'.') return kind;
        kind = tkFloat;
      } else if (!((c == u'+' || c == u'-') && kind == tkFloat && (At(FRun - 1) == u'e' || At(FRun - 1) == u'E'))) {
        return kind;
      }
    }
  }

  // One symbol, of two characters when the second is one of Seconds.
  TtkTokenKind Symbol(const char16_t* Seconds) {
    const Char next = At(FRun + 1);
    bool pair = false;
    for (const char16_t* s = Seconds; *s; ++s) pair = pair || next == *s;
    FRun += pair ? 2 : 1;
    return tkSymbol;
  }

  TtkTokenKind Token() {
    if (FRange == rsAnsi || FRange == rsAnsiAsm || FRange == rsBor || FRange == rsBorAsm || FRange == rsDirective ||
        FRange == rsDirectiveAsm)
      return Continue();
    const Char c = At(FRun);
    switch (c) {
      case 0: ++FRun; return tkNull;
      case u'\n': ++FRun; return tkSpace;
      case u'\r': FRun += At(FRun + 1) == u'\n' ? 2 : 1; return tkSpace;
      case u'#':
        for (++FRun; At(FRun) == u'$' || Hex(At(FRun));) ++FRun;
        return tkChar;
      case u'$':
        for (++FRun; Hex(At(FRun));) ++FRun;
        return tkHex;
      case u'\'':
        for (++FRun; !LineEnd();) {
          if (At(FRun++) != u'\'') continue;
          if (At(FRun) != u'\'') return tkString;
          ++FRun;
        }
        return tkString;
      case u'(':
        if (At(FRun + 1) != u'*') return Symbol(u".");
        FRange = FRange == rsAsm ? rsAnsiAsm : rsAnsi;
        FRun += 2;
        CommentTo(u"*)", FRange == rsAnsiAsm ? rsAsm : rsUnKnown);
        return tkComment;
      case u'.': return Symbol(u".");
      case u'/':
        if (At(FRun + 1) == u'/' && FVersion >= dvDelphi2) {
          FRun = static_cast<Integer>(FLine.size());
          return tkComment;
        }
        ++FRun;
        return tkSymbol;
      case u':':
      case u'>': return Symbol(u"=");
      case u';':
        ++FRun;
        if (FRange == rsProperty || FRange == rsExports) FRange = rsUnKnown;
        return tkSymbol;
      case u'<': return Symbol(u"=>");
      case u'@': return Symbol(u"@");
      case u'{':
        if (At(FRun + 1) == u'$') FRange = FRange == rsAsm ? rsDirectiveAsm : rsDirective;
        else FRange = FRange == rsAsm ? rsBorAsm : rsBor;
        return Continue();
      default: break;
    }
    if (c >= u'0' && c <= u'9') return Number();
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_') return Word();
    if (c >= 1 && c <= 32 && c != u'\n' && c != u'\r') {
      for (++FRun; At(FRun) >= 1 && At(FRun) <= 32 && At(FRun) != u'\n' && At(FRun) != u'\r';) ++FRun;
      return tkSpace;
    }
    ++FRun;
    const String single = u"!\"%&)*+,-=?[\\]^`}~";
    return single.find(c) != String::npos ? tkSymbol : tkUnknown;
  }

  TDelphiVersion FVersion;
  bool FPackage;
  String FLine;
  Integer FRun = 0;
  TRangeState FRange = rsUnKnown;
  bool FAsmStart = false;
};

// Each token's position and kind, and the range once it is scanned.
std::vector<TStep> Highlight(TSrcPasLex* lex, const String& text, intptr_t& range) {
  lex->SetRange(range);
  lex->SetLine(text, 1);
  std::vector<TStep> steps;
  while (!lex->GetEol()) {
    steps.push_back({lex->GetTokenPos(), lex->GetTokenKind(), lex->GetRange()});
    lex->Next();
  }
  range = lex->GetRange();
  return steps;
}

// Pieces random lines are made of: every token kind's openers and closers,
// words that are reserved only somewhere, names as long as the longest
// words and past the sixteen characters the look-up packs, blanks, breaks,
// NUL, characters outside ASCII (one of which lower-cases into ASCII).
const char16_t* const kPieces[] = {
    u"begin", u"END", u"asm", u"Property", u"exports", u"read", u"index", u"name", u"implements", u"readonly",
    u"stdcall", u"sealed", u"package", u"initialization", u"implementationx", u"resourcestrings",
    u"abcdefghijklmnopqrstuvwxyz_0123", u"x", u"_", u"a1", u"Q9_z", u" ", u"    ", u"\t", u"\x01", u"\x1F",
    u"\r", u"\n", u"\r\n", u"{", u"}", u"{$", u"(*", u"*)", u"(", u"*", u")", u"'", u"''", u"#", u"#$1F", u"$",
    u"$aF", u"1", u"1.5e-3", u"12..", u"3-4", u"1e", u"//", u"/", u":=", u">=", u"<>", u"<=", u"@@", u"(.",
    u"..", u";", u"|", u"\u00E9", u"\u212A", u"\u0130", u"\xD800", u"\uFFFF", u"\u8000", u"z"};

}  // namespace

TEST(PasLexEquivalence, BlockScansMatchThePlainScan) {
  std::mt19937 random(20261229);
  const std::pair<TDelphiVersion, bool> settings[] = {{dvDelphi2005, true}, {dvDelphi1, false}, {dvDelphi3, false}};
  for (const auto& [version, package] : settings) {
    TOwned<TSrcPasLex> lex = MakeOwned<TSrcPasLex>(nullptr);
    lex->SetDelphiVersion(version);
    lex->SetPackageSource(package);
    ASSERT_EQ(lex->DelphiVersion(), version);
    TPlainScan plain(version, package);
    std::vector<String> lines = {u"", String(1, u'\0'), String(u"a\0b", 3), String(40, u' '), String(17, u'a'),
                                 String(16, u'b'), String(15, u'c'), String(14, u'd') + u";"};
    for (int i = 0; i < 3000; ++i) {
      String line;
      const size_t pieces = random() % 12;
      for (size_t k = 0; k < pieces; ++k) line += kPieces[random() % std::size(kPieces)];
      lines.push_back(line);
    }
    for (const String& line : lines) {
      for (intptr_t start = -1; start <= rsUnKnown; ++start) {
        intptr_t fast = start, expected = start;
        EXPECT_EQ(Highlight(lex.get(), line, fast), plain.Line(line, expected))
            << UTF8Encode(line) << " from range " << start;
        EXPECT_EQ(fast, expected);
      }
    }
  }
}
