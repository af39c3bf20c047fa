// The Pascal highlighter: tokens, kinds and ranges line by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/HighlighterPas.h"
#include "tests/editor/PascalWords.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"

using namespace editor;

namespace {

// Holds no position, because Scan checks positions itself while it collects. The defaulted
// comparison lets a test compare a whole line's tokens in one expectation.
struct TToken {
  String Text;
  TtkTokenKind Kind;
  friend bool operator==(const TToken&, const TToken&) = default;
};

// Found by GoogleTest through argument-dependent look-up, so a failed comparison prints text and
// kind, the kind as its number.
std::ostream& operator<<(std::ostream& os, const TToken& t) { return os << "{" << t.Text << "," << int(t.Kind) << "}"; }

// The tokens of one line before its end, from the range given.
std::vector<TToken> Scan(TSrcPasLex* lex, const String& line, intptr_t range = rsUnKnown) {
  // The range has to be set before the line: SetLine already stands on the first token, which is
  // read below before any call of Next.
  lex->SetRange(range);
  lex->SetLine(line, 1);
  std::vector<TToken> tokens;
  // Where the next token must begin. In "x := 1" the name covers 0 to 1, so the blank must report
  // 1 and the symbol 2; a skipped or doubly read character fails here, whichever test is scanning.
  Integer expected = 0;
  while (!lex->GetEol()) {
    EXPECT_EQ(lex->GetTokenPos(), expected) << "gap before " << UTF8Encode(lex->GetToken());
    expected = lex->GetTokenPos() + static_cast<Integer>(lex->GetToken().size());
    // A NUL inside the line takes part in the position check but is left out of the result, so
    // expected lists name only visible tokens and blanks.
    if (lex->GetTokenKind() != tkNull) tokens.push_back({lex->GetToken(), static_cast<TtkTokenKind>(lex->GetTokenKind())});
    lex->Next();
  }
  return tokens;
}

// GoogleTest builds a new fixture for each test, so a version, package setting or range changed in
// one test does not reach the next.
class PasLex : public ::testing::Test {
 protected:
  TOwned<TSrcPasLex> Lex = MakeOwned<TSrcPasLex>(nullptr);
};

}  // namespace

// All rows share one highlighter, yet none sees the range the row before it left, because Scan
// starts each at rsUnKnown unless told otherwise. Rows ending in an open comment can therefore
// stand anywhere in the table.
TEST_F(PasLex, Tokens) {
  struct Case {
    String Line;
    std::vector<TToken> Tokens;
    // The range after the line's last token, which is what a following line would start in.
    TRangeState Range;
  };
  // Several rows hang on one character of look-ahead or on the range. In "1..10" the number stops
  // at a dot followed by another dot, while "1.5e-3" stays whole because the sign follows an e.
  // Within asm, names, numbers and the comma all become tkAsm, but blanks, comments and directives
  // keep their kind, and asm and end stay reserved words. The words name and index are reserved
  // after exports and plain names without it.
  const Case cases[] = {
      {u"BEGIN EnD", {{u"BEGIN", tkKey}, {u" ", tkSpace}, {u"EnD", tkKey}}, rsUnKnown},
      {u"x := 'it''s';",
       {{u"x", tkIdentifier}, {u" ", tkSpace}, {u":=", tkSymbol}, {u" ", tkSpace}, {u"'it''s'", tkString},
        {u";", tkSymbol}},
       rsUnKnown},
      {u"'open", {{u"'open", tkString}}, rsUnKnown},
      {u"1.5e-3", {{u"1.5e-3", tkFloat}}, rsUnKnown},
      {u"1..10", {{u"1", tkNumber}, {u"..", tkSymbol}, {u"10", tkNumber}}, rsUnKnown},
      {u"3-4", {{u"3", tkNumber}, {u"-", tkSymbol}, {u"4", tkNumber}}, rsUnKnown},
      {u"$FF", {{u"$FF", tkHex}}, rsUnKnown},
      {u"#13#10", {{u"#13", tkChar}, {u"#10", tkChar}}, rsUnKnown},
      {u"#$1F", {{u"#$1F", tkChar}}, rsUnKnown},
      {u"\u00E9|", {{u"\u00E9", tkUnknown}, {u"|", tkUnknown}}, rsUnKnown},
      {u"{$R+}", {{u"{$R+}", tkDirec}}, rsUnKnown},
      {u"{ open", {{u"{ open", tkComment}}, rsBor},
      {u"(* open", {{u"(* open", tkComment}}, rsAnsi},
      {u"(**)x", {{u"(**)", tkComment}, {u"x", tkIdentifier}}, rsUnKnown},
      {u"// note", {{u"// note", tkComment}}, rsUnKnown},
      {u"a<>b<=c>=d", {{u"a", tkIdentifier}, {u"<>", tkSymbol}, {u"b", tkIdentifier}, {u"<=", tkSymbol},
                        {u"c", tkIdentifier}, {u">=", tkSymbol}, {u"d", tkIdentifier}}, rsUnKnown},
      {u"(.@@", {{u"(.", tkSymbol}, {u"@@", tkSymbol}}, rsUnKnown},
      {u"\t \x01x", {{u"\t \x01", tkSpace}, {u"x", tkIdentifier}}, rsUnKnown},
      {u"property Read", {{u"property", tkKey}, {u" ", tkSpace}, {u"Read", tkKey}}, rsProperty},
      {u"contains package requires", {{u"contains", tkKey}, {u" ", tkSpace}, {u"package", tkKey}, {u" ", tkSpace},
                                      {u"requires", tkKey}}, rsUnKnown},
      {u"read name index", {{u"read", tkIdentifier}, {u" ", tkSpace}, {u"name", tkIdentifier}, {u" ", tkSpace},
                            {u"index", tkIdentifier}}, rsUnKnown},
      {u"exports name index;", {{u"exports", tkKey}, {u" ", tkSpace}, {u"name", tkKey}, {u" ", tkSpace},
                                {u"index", tkKey}, {u";", tkSymbol}}, rsUnKnown},
      {u"asm mov ax, 1 end", {{u"asm", tkKey}, {u" ", tkSpace}, {u"mov", tkAsm}, {u" ", tkSpace}, {u"ax", tkAsm},
                              {u",", tkAsm}, {u" ", tkSpace}, {u"1", tkAsm}, {u" ", tkSpace}, {u"end", tkKey}},
       rsUnKnown},
      {u"asm {c} (*d*) {$R+}", {{u"asm", tkKey}, {u" ", tkSpace}, {u"{c}", tkComment}, {u" ", tkSpace},
                                {u"(*d*)", tkComment}, {u" ", tkSpace}, {u"{$R+}", tkDirec}}, rsAsm},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Scan(Lex.get(), c.Line), c.Tokens) << UTF8Encode(c.Line);
    // Valid only after Scan has stepped through the whole line, since the range changes as tokens
    // are read.
    EXPECT_EQ(Lex->GetRange(), c.Range) << UTF8Encode(c.Line);
  }
}

// Covers lines that begin in the middle of something. The starting range alone tells the
// highlighter what it is in: "R+}" has no opener, yet it is a directive when From is rsDirective.
TEST_F(PasLex, RangesCarryOver) {
  struct Case {
    TRangeState From;
    String Line;
    std::vector<TToken> Tokens;
    TRangeState Range;
  };
  // Each kind of comment or directive has a twin for assembler code, and the closer leads back to
  // where it was opened: after "*)" a word is an ordinary name from rsAnsi but tkAsm from
  // rsAnsiAsm. A semicolon ends rsProperty, so the write behind it is a name again.
  const Case cases[] = {
      {rsBor, u"still } x", {{u"still }", tkComment}, {u" ", tkSpace}, {u"x", tkIdentifier}}, rsUnKnown},
      {rsBor, u"still", {{u"still", tkComment}}, rsBor},
      {rsAnsi, u"*) y", {{u"*)", tkComment}, {u" ", tkSpace}, {u"y", tkIdentifier}}, rsUnKnown},
      {rsAnsiAsm, u"*) mov", {{u"*)", tkComment}, {u" ", tkSpace}, {u"mov", tkAsm}}, rsAsm},
      {rsBorAsm, u"} end", {{u"}", tkComment}, {u" ", tkSpace}, {u"end", tkKey}}, rsUnKnown},
      {rsDirective, u"R+}", {{u"R+}", tkDirec}}, rsUnKnown},
      {rsDirectiveAsm, u"R+}", {{u"R+}", tkDirec}}, rsAsm},
      {rsAsm, u"mov ax", {{u"mov", tkAsm}, {u" ", tkSpace}, {u"ax", tkAsm}}, rsAsm},
      {rsProperty, u"write", {{u"write", tkKey}}, rsProperty},
      {rsProperty, u"; write", {{u";", tkSymbol}, {u" ", tkSpace}, {u"write", tkIdentifier}}, rsUnKnown},
      {rsBor, u"", {}, rsBor},
      // A line end inside a carried comment is a token of its own.
      {rsBor, u"a\rb}", {{u"a", tkComment}, {u"\r", tkSpace}, {u"b}", tkComment}}, rsUnKnown},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Scan(Lex.get(), c.Line, c.From), c.Tokens) << UTF8Encode(c.Line);
    EXPECT_EQ(Lex->GetRange(), c.Range) << UTF8Encode(c.Line);
  }
  // The -1 of a line no scan has reached starts afresh.
  Lex->SetRange(-1);
  EXPECT_EQ(Lex->GetRange(), rsUnKnown);
  // One past rsUnKnown, so the upper bound is tried right at its edge.
  Lex->SetRange(11);
  EXPECT_EQ(Lex->GetRange(), rsUnKnown);
  // Ranges travel as plain integers, so the numbers themselves are pinned: inserting a range ahead
  // of these two would shift them and fail here.
  EXPECT_EQ(static_cast<int>(rsBor), 4);
  EXPECT_EQ(static_cast<int>(rsUnKnown), 10);
}

// Scans the words in upper case, which shows that look-up ignores case while the token's text
// keeps the case of the line.
TEST_F(PasLex, EveryUnconditionalWordIsReserved) {
  for (const char16_t* word : editor_tests::kUnconditionalPascalWords) {
    const String upper = UpperCase(word);
    EXPECT_EQ(Scan(Lex.get(), upper), (std::vector<TToken>{{upper, tkKey}})) << UTF8Encode(upper);
    // One letter more or less is a name.
    EXPECT_EQ(Scan(Lex.get(), String(word) + u"x"), (std::vector<TToken>{{String(word) + u"x", tkIdentifier}}));
  }
}

TEST_F(PasLex, NamesOneCharacterAwayFromAReservedWordAreNames) {
  // The same length and, for the long words, the same first eight
  // characters as a reserved word: the look-up must tell them apart by
  // the rest. The words reserved only in some versions are reserved in the
  // default one. A line with a character beyond ASCII is scanned the plain
  // way, and looks its words up too.
  std::vector<String> words(std::begin(editor_tests::kUnconditionalPascalWords),
                            std::end(editor_tests::kUnconditionalPascalWords));
  for (const char16_t* word : {u"finalization", u"dispinterface", u"resourcestring", u"stringresource",
                               u"reintroduce", u"deprecated", u"threadvar", u"automated", u"contains"})
    words.push_back(word);
  for (const String& word : words) {
    // Proves first that the unchanged word is reserved; without that, finding the altered one to
    // be a name would say nothing about the look-up.
    ASSERT_EQ(Scan(Lex.get(), word), (std::vector<TToken>{{word, tkKey}})) << UTF8Encode(word);
    // First, middle and last character: 0, 2 and 4 for a word of five letters. In a word of two
    // letters the last two positions coincide, which merely repeats a check.
    for (const size_t at : {size_t(0), word.size() / 2, word.size() - 1}) {
      for (const Char other : {u'_', u'0', u'Q'}) {
        String name = word;
        name[at] = other;
        if (at == 0 && other == u'0') continue;  // a number, not a name
        // Setting bit 32 turns an upper-case ASCII letter into its lower-case form, so this
        // catches a q in either case. Replacing it with Q would leave the same reserved word.
        if (other == u'Q' && (word[at] | 32) == u'q') continue;  // only the case changed
        for (const String& tail : {String(), String(u" \u00E9")}) {
          std::vector<TToken> expected = {{name, tkIdentifier}};
          // The tail adds two tokens of its own, the blank and the accented letter, which belongs
          // to no Pascal token and comes out as tkUnknown.
          if (!tail.empty()) expected.insert(expected.end(), {{u" ", tkSpace}, {u"\u00E9", tkUnknown}});
          EXPECT_EQ(Scan(Lex.get(), name + tail), expected) << UTF8Encode(name + tail);
        }
      }
    }
  }
  // Longer than the longest reserved word, with one at its start: the
  // look-up takes them as a length that matches nothing.
  for (const char16_t* name : {u"implementations", u"INITIALIZATION_", u"resourcestring1", u"stringresourcesOfTheUnit"})
    EXPECT_EQ(Scan(Lex.get(), name), (std::vector<TToken>{{name, tkIdentifier}})) << UTF8Encode(name);
}

// The steps build on each other: each setting stays in force until the next call changes it, so
// their order is part of the test.
TEST_F(PasLex, VersionsDecideContextWords) {
  Lex->SetDelphiVersion(dvDelphi1);
  // A new highlighter reserves the package words, as the Tokens test shows, so it is the change to
  // dvDelphi1 that has switched them off.
  EXPECT_FALSE(Lex->PackageSource());
  // Line comments do not exist at this version, so the slashes are two separate symbols.
  EXPECT_EQ(Scan(Lex.get(), u"//"), (std::vector<TToken>{{u"/", tkSymbol}, {u"/", tkSymbol}}));
  EXPECT_EQ(Scan(Lex.get(), u"stdcall"), (std::vector<TToken>{{u"stdcall", tkIdentifier}}));
  EXPECT_EQ(Scan(Lex.get(), u"package"), (std::vector<TToken>{{u"package", tkIdentifier}}));
  Lex->SetDelphiVersion(dvDelphi2);
  EXPECT_EQ(Scan(Lex.get(), u"stdcall"), (std::vector<TToken>{{u"stdcall", tkKey}}));
  Lex->SetPackageSource(true);
  // Turning package source on has raised the version from dvDelphi2 to dvDelphi3 as a side effect.
  // A caller that wants another version must set it afterwards.
  EXPECT_EQ(Lex->DelphiVersion(), dvDelphi3);
  // At dvDelphi3 readonly is already reserved inside a property but implements is not yet, so this
  // line also shows the raised version at work in the scan.
  EXPECT_EQ(Scan(Lex.get(), u"property x readonly implements"),
            (std::vector<TToken>{{u"property", tkKey}, {u" ", tkSpace}, {u"x", tkIdentifier}, {u" ", tkSpace},
                                 {u"readonly", tkKey}, {u" ", tkSpace}, {u"implements", tkIdentifier}}));
  Lex->SetDelphiVersion(dvDelphi2005);
  EXPECT_EQ(Scan(Lex.get(), u"sealed"), (std::vector<TToken>{{u"sealed", tkKey}}));
}

// Pins the look-up table and its hash from outside. An entry below zero marks an empty slot.
TEST_F(PasLex, ReservedWordsHaveSlotsOfTheirOwn) {
  const int16_t* slots = TSrcPasLex::KeywordSlots();
  Integer words = 0;
  // Adds one for each occupied slot, so a word lost because two share a slot would show as a total
  // below 111.
  for (Integer i = 0; i < PascalKeywordSlots; ++i) words += slots[i] >= 0;
  EXPECT_EQ(words, 111);
  struct Case {
    const char16_t* Word;
    Integer Slot;
  };
  // The 111 beside begin is a slot index and has nothing to do with the count above. Changing the
  // hash moves these numbers, and the table has to move with it.
  for (const Case& c : {Case{u"begin", 111}, Case{u"end", 54}, Case{u"unit", 218}, Case{u"uses", 19}}) {
    const String w = c.Word;
    EXPECT_EQ(TSrcPasLex::HashKey(w.data(), static_cast<Integer>(w.size())), c.Slot) << UTF8Encode(w);
    EXPECT_GE(slots[c.Slot], 0);
  }
  // An identifier that shares an occupied slot is still an identifier.
  for (Integer i = 0; i < 2000; ++i) {
    String name = u"q" + ToString(std::to_string(i));
    // Tries q0, q1, q2 and so on until one hashes to an occupied slot, then scans that name and
    // stops. Landing on the slot must not be enough to make a reserved word; the letters have to
    // match too.
    if (slots[TSrcPasLex::HashKey(name.data(), static_cast<Integer>(name.size()))] >= 0) {
      EXPECT_EQ(Scan(Lex.get(), name), (std::vector<TToken>{{name, tkIdentifier}}));
      break;
    }
  }
}

TEST_F(PasLex, AttributesAndTexts) {
  std::vector<String> names;
  // Collected by index, so the comparison below checks the number of attributes and their
  // alphabetical order along with the names.
  for (Integer i = 0; i < Lex->AttrCount(); ++i) names.push_back(Lex->Attribute(i)->Name());
  EXPECT_EQ(names, (std::vector<String>{u"Assembler", u"Character", u"Comment", u"Float", u"Hexadecimal",
                                        u"Identifier", u"Number", u"Preprocessor", u"ReservedWord", u"Space",
                                        u"String", u"Symbol"}));
  EXPECT_EQ(Lex->KeyAttri()->FriendlyName(), u"Reserved Word");
  EXPECT_EQ(Lex->KeyAttri()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(Lex->CommentAttri()->Style(), TFontStyles{fsItalic});
  EXPECT_EQ(Lex->DirectiveAttri()->Style(), TFontStyles{fsItalic});
  EXPECT_EQ(Lex->CommentAttribute(), Lex->CommentAttri());
  EXPECT_EQ(Lex->SymbolAttribute(), Lex->SymbolAttri());
  EXPECT_EQ(Lex->WhitespaceAttribute(), Lex->SpaceAttri());
  EXPECT_EQ(Lex->GetDefaultAttribute(6), nullptr);

  Scan(Lex.get(), u"|");
  // Scan has run the line to its end, so it is set again to stand on its one token.
  Lex->SetLine(u"|", 1);
  EXPECT_EQ(Lex->GetTokenAttribute(), Lex->SymbolAttri());  // unknown shows as a symbol

  EXPECT_EQ(Lex->DefaultFilter(), u"Pascal Files (*.pas;*.pp;*.dpr;*.dpk;*.inc)|*.pas;*.pp;*.dpr;*.dpk;*.inc");
  EXPECT_FALSE(Lex->IsDefaultFilterStored());
  EXPECT_EQ(Lex->GetLanguageName(), u"ObjectPascal");
  EXPECT_EQ(Lex->GetFriendlyLanguageName(), u"Object Pascal");
  EXPECT_EQ(Lex->ExportName(), u"Pas");
  EXPECT_EQ(Lex->Capabilities(), (TSrcHighlighterCapabilities{hcUserSettings, hcRegistry}));

  const String sample = Lex->SampleSource();
  // Reduces both kinds of line break to one before splitting; otherwise a carriage return could
  // stay at the end of a line and spoil the comparisons.
  TStringDynArray lines = SplitString(ReplaceStr(sample, u"\r\n", u"\n"), u"\n");
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], u"{ Syntax highlighting }");
  EXPECT_EQ(lines[6], u"  Caption := 'The Number is' + #32 + IntToStr(Number);");
  EXPECT_EQ(lines[16], u"    mov AX, 1234H");
  EXPECT_EQ(lines[20], u"end;");
  // The sample ends without a line break, which would otherwise add an empty last line.
  EXPECT_EQ(sample.substr(sample.size() - 4), u"end;");
}

TEST_F(PasLex, SampleHighlightsAsExpected) {
  const String sample = Lex->SampleSource();
  TStringDynArray lines = SplitString(ReplaceStr(sample, u"\r\n", u"\n"), u"\n");
  intptr_t range = rsUnKnown;
  std::vector<std::vector<TToken>> all;
  for (const String& line : lines) {
    all.push_back(Scan(Lex.get(), line, range));
    range = Lex->GetRange();
  }
  EXPECT_EQ(all[0], (std::vector<TToken>{{u"{ Syntax highlighting }", tkComment}}));
  EXPECT_EQ(all[13].back(), (TToken{u";", tkSymbol}));
  EXPECT_EQ(all[14].back(), (TToken{u"{$R+}", tkDirec}));
  // The number stops at the H, so 1234H is two tokens, both shown as assembler.
  EXPECT_EQ(all[16], (std::vector<TToken>{{u"    ", tkSpace}, {u"mov", tkAsm}, {u" ", tkSpace}, {u"AX", tkAsm},
                                          {u",", tkAsm}, {u" ", tkSpace}, {u"1234", tkAsm}, {u"H", tkAsm}}));
  // The sample closes whatever it opens: neither a comment nor an assembler block is left running
  // at its end.
  EXPECT_EQ(range, rsUnKnown);
}

TEST_F(PasLex, OddLinesStayInside) {
  // NUL, CR and lone surrogates inside a stored line: every token lies in
  // the line, and the end comes within length + 1 steps.
  const String lines[] = {String(u"a\0b", 3), u"x\r\ny", u"\xD800\xDC00\xDFFF", u"{", u"'", u"(*",
                          String(u"{\0}", 3), u"1e", u"#", u"$", String(1000000, u'{'), u"'a\rb'", u"(*\n*)"};
  // The million opening braces form a single token from every starting range, so that line costs
  // length but hardly any steps.
  for (const String& line : lines) {
    for (intptr_t range = rsANil; range <= rsUnKnown; ++range) {
      Lex->SetRange(range);
      Lex->SetLine(line, 1);
      Integer steps = 0;
      // The cap on steps makes a scan that stops advancing fail the end check below instead of
      // hanging the test.
      while (!Lex->GetEol() && steps <= static_cast<Integer>(line.size()) + 1) {
        // A position equal to the length is allowed: that is where the empty token at the line's
        // end stands.
        EXPECT_LE(Lex->GetTokenPos(), static_cast<Integer>(line.size()));
        Lex->Next();
        ++steps;
      }
      EXPECT_TRUE(Lex->GetEol());
      // Whatever the line holds, the range must stay within the numbers a later SetRange accepts.
      EXPECT_LE(Lex->GetRange(), rsUnKnown);
    }
  }
}

TEST(PasLexBeforeALine, StandsOnAnEmptyLineEndInTheRangeSet) {
  // Before its first line a highlighter, in whatever range it is set to,
  // stands on an empty tkNull at 0 with no attribute, one step from the end.
  for (const TRangeState range : {rsUnKnown, rsAsm, rsBor}) {
    // Made anew for each range, because Next moves a highlighter out of the state under test.
    TOwned<TSrcPasLex> lex = MakeOwned<TSrcPasLex>(nullptr);
    lex->SetRange(range);
    // Differs from a line set to empty text, which is at its end at once: here one call of Next is
    // still needed.
    EXPECT_FALSE(lex->GetEol());
    // Holds for rsAsm as well, where most other kinds would be shown as tkAsm.
    EXPECT_EQ(lex->GetTokenKind(), tkNull) << int(range);
    EXPECT_EQ(lex->GetTokenAttribute(), nullptr) << int(range);
    EXPECT_EQ(lex->GetTokenPos(), 0);
    EXPECT_EQ(lex->GetToken(), u"");
    EXPECT_EQ(lex->GetRange(), range);
    lex->Next();
    EXPECT_TRUE(lex->GetEol());
    EXPECT_EQ(lex->GetRange(), range);
  }
}

TEST_F(PasLex, ExpandedPositionsSkipFillers) {
  // A wide glyph with its one filler cell in front.
  Lex->SetLineExpandedAtWideGlyphs(u"\u4E2D x", u"\uE000\u4E2D x", 1);
  std::vector<Integer> positions;
  while (!Lex->GetEol()) {
    positions.push_back(Lex->GetExpandedTokenPos());
    Lex->Next();
  }
  // The glyph takes two cells, filler and character, and its token starts at the filler, hence 0.
  // The blank is character 1 but cell 2, and x is character 2 but cell 3.
  EXPECT_EQ(positions, (std::vector<Integer>{0, 2, 3}));
  // Character 2 has one filler in front of it, so it maps to 3.
  EXPECT_EQ(Lex->PosToExpandedPos(2), 3);
}

TEST_F(PasLex, ExpandedPositionsStartAtTheLineStartWhateverCameBefore) {
  // A line with display positions after one with them and one without:
  // the counts of the lines before do not carry over.
  auto positions = [&] {
    std::vector<Integer> found;
    while (!Lex->GetEol()) {
      found.push_back(Lex->GetExpandedTokenPos());
      Lex->Next();
    }
    return found;
  };
  auto expandedPositions = [&](Integer LineNumber) {
    Lex->SetLineExpandedAtWideGlyphs(u"\u4E2D x", u"\uE000\u4E2D x", LineNumber);
    return positions();
  };
  EXPECT_EQ(expandedPositions(1), (std::vector<Integer>{0, 2, 3}));
  Lex->SetLine(u"begin x := 1; end", 2);
  // Without display positions the expanded ones equal the plain ones. A filler still counted from
  // the line before would shift them by one.
  EXPECT_EQ(positions(), (std::vector<Integer>{0, 5, 6, 7, 8, 10, 11, 12, 13, 14}));
  // The third line repeats the first after a plain one, so counts left by either kind of line
  // would show as a difference here.
  EXPECT_EQ(expandedPositions(3), (std::vector<Integer>{0, 2, 3}));
}
