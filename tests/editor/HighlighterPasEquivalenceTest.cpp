// The Pascal highlighter's whole-line scan (blocks of characters over a
// padded line, packed-word look-up, tokens stored and stepped through)
// against a plain one-character-at-a-time scan of the same rules, one
// token a step: random and tricky lines, every starting range, ranges
// carried through a file, changes of range and version inside a line,
// several versions; token by token its position, kind, text, attribute
// and range. ctest runs these a second time without the wide vectors.
#include <gtest/gtest.h>

#include <algorithm>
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
  String Text;
  friend bool operator==(const TStep&, const TStep&) = default;
};

std::ostream& operator<<(std::ostream& os, const TStep& s) {
  return os << "{" << s.Pos << "," << s.Kind << "," << s.Range << ",'" << UTF8Encode(s.Text) << "'}";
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

// The rules read one character at a time, every look-ahead bounded, one
// token a step as the editor asks for them.
class TPlainScan {
 public:
  TPlainScan(TDelphiVersion Version, bool Package) : FVersion(Version), FPackage(Package) {}

  void SetVersion(TDelphiVersion Version, bool Package) {
    FVersion = Version;
    FPackage = Package;
  }

  // Starts a line in Range and reads its first token.
  void Start(const String& Text, intptr_t Range) {
    FText = Text;
    FLine = UnicodeLowerCase(Text);
    FRun = 0;
    SetRange(Range);
    Step();
  }
  // The next token; past the line's end one empty NUL token a step.
  void Step() {
    FPos = FRun;
    FAsmStart = false;
    FKind = FRun > Length() ? (++FRun, tkNull) : Token();
  }
  void SetRange(intptr_t Range) {
    FRange = Range >= rsANil && Range <= rsUnKnown ? static_cast<TRangeState>(Range) : rsUnKnown;
  }
  bool Eol() const { return FRun > Length(); }

  TStep Current() const {
    const bool asmToken = FRange == rsAsm && !FAsmStart && FKind != tkComment && FKind != tkNull &&
                          FKind != tkSpace && FKind != tkDirec;
    const Integer end = std::min(FRun, Length()), start = std::min(FPos, Length());
    return {FPos, asmToken ? tkAsm : FKind, FRange, end > start ? FText.substr(start, end - start) : String()};
  }

  // Every token of the line before its end, and the range after it.
  std::vector<TStep> Line(const String& Text, intptr_t& Range) {
    std::vector<TStep> steps;
    for (Start(Text, Range); !Eol(); Step()) steps.push_back(Current());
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

  Integer Length() const { return static_cast<Integer>(FLine.size()); }

  TDelphiVersion FVersion;
  bool FPackage;
  String FText, FLine;
  Integer FRun = 0, FPos = 0;
  TtkTokenKind FKind = tkNull;
  TRangeState FRange = rsUnKnown;
  bool FAsmStart = false;
};

// The attribute the highlighter names for a kind, read through its own
// properties (none for the line's end).
TSrcHighlighterAttributes* AttributeOf(TSrcPasLex* lex, Integer kind) {
  switch (kind) {
    case tkAsm: return lex->AsmAttri();
    case tkComment: return lex->CommentAttri();
    case tkIdentifier: return lex->IdentifierAttri();
    case tkKey: return lex->KeyAttri();
    case tkNumber: return lex->NumberAttri();
    case tkSpace: return lex->SpaceAttri();
    case tkString: return lex->StringAttri();
    case tkSymbol:
    case tkUnknown: return lex->SymbolAttri();
    case tkFloat: return lex->FloatAttri();
    case tkHex: return lex->HexAttri();
    case tkDirec: return lex->DirectiveAttri();
    case tkChar: return lex->CharAttri();
    default: return nullptr;
  }
}

// What the highlighter says of its current token, its attribute checked
// against its kind on the way.
TStep Current(TSrcPasLex* lex) {
  EXPECT_EQ(lex->GetTokenAttribute(), AttributeOf(lex, lex->GetTokenKind())) << "kind " << lex->GetTokenKind();
  return {lex->GetTokenPos(), lex->GetTokenKind(), lex->GetRange(), lex->GetToken()};
}

// Each token's position, kind and text, and the range once it is scanned.
std::vector<TStep> Highlight(TSrcPasLex* lex, const String& text, intptr_t& range) {
  lex->SetRange(range);
  lex->SetLine(text, 1);
  std::vector<TStep> steps;
  while (!lex->GetEol()) {
    steps.push_back(Current(lex));
    lex->Next();
  }
  range = lex->GetRange();
  return steps;
}

// Pieces random lines are made of: every token kind's openers and closers,
// words that are reserved only somewhere, names as long as the longest
// words and past the sixteen characters the look-up packs, blanks, breaks,
// NUL, characters outside ASCII (two of which lower-case into ASCII), lone
// surrogates and the line separator.
const char16_t* const kPieces[] = {
    u"begin", u"END", u"asm", u"Property", u"exports", u"read", u"index", u"name", u"implements", u"readonly",
    u"stdcall", u"sealed", u"package", u"initialization", u"implementationx", u"resourcestrings",
    u"abcdefghijklmnopqrstuvwxyz_0123", u"x", u"_", u"a1", u"Q9_z", u" ", u"    ", u"\t", u"\x01", u"\x1F",
    u"\r", u"\n", u"\r\n", u"{", u"}", u"{$", u"(*", u"*)", u"(", u"*", u")", u"'", u"''", u"#", u"#$1F", u"$",
    u"$aF", u"1", u"1.5e-3", u"12..", u"3-4", u"1e", u"//", u"/", u":=", u">=", u"<>", u"<=", u"@@", u"(.",
    u"..", u";", u"|", u"\u00E9", u"\u212A", u"\u0130", u"\xD800", u"\xDC00", u"\uFFFF", u"\u8000", u"\u2028",
    u"z", u"BEGIN", u"eNd", u"AsM", u"\x7F", u"#13#10", u"'it''s'", u"{$I x.inc}", u"(*)", u"{}", u"1E+5"};

String RandomLine(std::mt19937& random) {
  String line;
  const size_t pieces = random() % 12;
  for (size_t k = 0; k < pieces; ++k) line += kPieces[random() % std::size(kPieces)];
  return line;
}

const std::pair<TDelphiVersion, bool> kSettings[] = {{dvDelphi2005, true}, {dvDelphi1, false}, {dvDelphi3, false}};

}  // namespace

TEST(PasLexEquivalence, BlockScansMatchThePlainScan) {
  std::mt19937 random(20261229);
  for (const auto& [version, package] : kSettings) {
    TOwned<TSrcPasLex> lex = MakeOwned<TSrcPasLex>(nullptr);
    lex->SetDelphiVersion(version);
    lex->SetPackageSource(package);
    ASSERT_EQ(lex->DelphiVersion(), version);
    TPlainScan plain(version, package);
    std::vector<String> lines = {u"", String(1, u'\0'), String(u"a\0b", 3), String(40, u' '), String(17, u'a'),
                                 String(16, u'b'), String(15, u'c'), String(14, u'd') + u";", String(200, u'x'),
                                 String(70, u'\t') + u"y", u"{" + String(100, u'c') + u"}", String(65, u'A')};
    for (int i = 0; i < 3000; ++i) lines.push_back(RandomLine(random));
    // Lines over several windows of the block scan, and every piece placed
    // across the edge of the first window after blanks or after a name.
    for (int i = 0; i < 300; ++i) {
      String line;
      for (int k = 0; k < 6; ++k) line += RandomLine(random);
      lines.push_back(line);
    }
    for (size_t at = 56; at <= 72; ++at)
      for (const char16_t* piece : kPieces) {
        lines.push_back(String(at, u' ') + piece + u" x");
        lines.push_back(String(at, u'n') + piece + u":=");
        lines.push_back(u"a" + String(at - 1, u' ') + piece + piece);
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

TEST(PasLexEquivalence, RangesCarryThroughAFile) {
  // Lines one after the other, each starting in the range the last left,
  // as the editor scans a file: comments of all kinds open on one line
  // and close on a later one.
  std::mt19937 random(4141);
  for (const auto& [version, package] : kSettings) {
    TOwned<TSrcPasLex> lex = MakeOwned<TSrcPasLex>(nullptr);
    lex->SetDelphiVersion(version);
    lex->SetPackageSource(package);
    TPlainScan plain(version, package);
    intptr_t fast = -1, expected = -1;
    for (int i = 0; i < 4000; ++i) {
      const String line = RandomLine(random);
      ASSERT_EQ(Highlight(lex.get(), line, fast), plain.Line(line, expected)) << "line " << i << ": " << UTF8Encode(line);
      ASSERT_EQ(fast, expected);
    }
  }
}

TEST(PasLexEquivalence, ChangesInsideALineApplyFromTheCurrentToken) {
  // A range or version set between two tokens holds from the current
  // token's end on, and the current token's kind follows the new range;
  // past the line's end each step is one more empty NUL token.
  std::mt19937 random(1729);
  TOwned<TSrcPasLex> lex = MakeOwned<TSrcPasLex>(nullptr);
  TPlainScan plain(lex->DelphiVersion(), lex->PackageSource());
  for (int i = 0; i < 3000; ++i) {
    const String line = RandomLine(random);
    const intptr_t start = static_cast<intptr_t>(random() % (rsUnKnown + 2)) - 1;
    lex->SetRange(start);
    lex->SetLine(line, 1);
    plain.Start(line, start);
    const unsigned changeAt = random() % 8, steps = static_cast<unsigned>(line.size()) + 4;
    for (unsigned k = 0; k < steps; ++k) {
      if (k == changeAt) {
        if (random() % 3 == 0) {
          const bool package = !lex->PackageSource();
          const auto version = static_cast<TDelphiVersion>(random() % (dvDelphi2005 + 1));
          lex->SetDelphiVersion(version);
          lex->SetPackageSource(package);
          plain.SetVersion(lex->DelphiVersion(), lex->PackageSource());
        } else {
          const intptr_t range = static_cast<intptr_t>(random() % (rsUnKnown + 2)) - 1;
          lex->SetRange(range);
          plain.SetRange(range);
        }
      }
      ASSERT_EQ(Current(lex.get()), plain.Current()) << UTF8Encode(line) << " step " << k;
      ASSERT_EQ(lex->GetEol(), plain.Eol()) << UTF8Encode(line) << " step " << k;
      lex->Next();
      plain.Step();
    }
  }
}
