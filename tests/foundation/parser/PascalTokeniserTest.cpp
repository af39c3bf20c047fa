// The tokeniser's rules, shown on the token texts, positions and
// separators it produces.
#include "foundation/parser/PascalTokeniser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"

using foundation::TPascalTokeniser;

namespace {

struct TTok {
  String Text;
  Integer Position;
};

// Every token of `code` with the default separators, as reported until Eof.
std::vector<TTok> AllTokens(const String& code) {
  TOwned<TPascalTokeniser> owned = MakeOwned<TPascalTokeniser>();
  TPascalTokeniser& t = *owned;
  t.SetCode(code);
  std::vector<TTok> result{{t.Token().Text, t.Position()}};
  while (!t.Eof()) {
    t.Next();
    result.push_back({t.Token().Text, t.Position()});
  }
  return result;
}

// The tokeniser each test works on, made and freed as its owners do.
class Tokeniser : public ::testing::Test {
 protected:
  TOwned<TPascalTokeniser> owned = MakeOwned<TPascalTokeniser>();
  TPascalTokeniser& t = *owned;
};

struct TTokenCase {
  const char* Name;
  String Code;
  std::vector<TTok> Tokens;
};

// A case prints as its name, in failures and in the test list.
void PrintTo(const TTokenCase& c, std::ostream* out) { *out << c.Name; }

class TokeniserTokens : public ::testing::TestWithParam<TTokenCase> {};

TEST_P(TokeniserTokens, GivesTheTokensWithTheirPositions) {
  const TTokenCase& c = GetParam();
  std::vector<TTok> got = AllTokens(c.Code);
  ASSERT_EQ(got.size(), c.Tokens.size()) << c.Name;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(UTF8Encode(got[i].Text), UTF8Encode(c.Tokens[i].Text)) << c.Name << " token " << i;
    EXPECT_EQ(got[i].Position, c.Tokens[i].Position) << c.Name << " token " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TokeniserTokens,
    ::testing::Values(
        TTokenCase{"Empty", u"", {{u"", -1}}},
        TTokenCase{"OnlyWhitespace", u" \t\r\n ", {{u"", -1}}},
        TTokenCase{"UnitHeader", u"unit Foo;\r\n", {{u"unit", 1}, {u"Foo", 6}}},
        TTokenCase{"CommaStaysInToken",
                   u"uses SysUtils, Classes;",
                   {{u"uses", 1}, {u"SysUtils,", 6}, {u"Classes", 16}}},
        TTokenCase{"LeadingBraceComment", u"{x} unit", {{u"unit", 5}}},
        TTokenCase{"ParenStarHoldsBrace", u"(* { *) x", {{u"x", 9}}},
        TTokenCase{"BraceCommentInsideToken", u"Sys{ c }Utils;", {{u"SysUtils", 1}}},
        TTokenCase{"CommentEatsFollowingBlanks", u"Sys{c}  Utils x", {{u"SysUtils", 1}, {u"x", 15}}},
        TTokenCase{"LineCommentJoinsLines", u"Foo// c\r\nBar x", {{u"FooBar", 1}, {u"x", 14}}},
        TTokenCase{"LineCommentClosedByFinalLineBreak", u"a // last\r\n", {{u"a", 1}, {u"", -1}}},
        // A TAB ends a token as a blank does (a keyword followed by one is
        // still the keyword); a lone CR or LF stays inside the token.
        TTokenCase{"TabEndsTokenLoneBreaksStay",
                   u"a\tb c\rd e\nf\t\t g",
                   {{u"a", 1}, {u"b", 3}, {u"c\rd", 5}, {u"e\nf", 9}, {u"g", 15}}},
        TTokenCase{"SeparatorAtStartGivesEmptyToken", u"a ; b", {{u"a", 1}, {u"", -1}, {u"b", 5}}},
        TTokenCase{"QuotesAreOrdinary", u"'a{b}c' d", {{u"'ac'", 1}, {u"d", 9}}},
        TTokenCase{"UnterminatedComment", u"ab{cd ef", {{u"ab", 1}}},
        TTokenCase{"UnterminatedParenStar", u"x (* never", {{u"x", 1}, {u"", -1}}},
        TTokenCase{"LoneParenAndSlashAreText", u"f(a) b/c", {{u"f(a)", 1}, {u"b/c", 6}}},
        TTokenCase{"CommentsDoNotNest", u"{ (* } x *)", {{u"x", 8}, {u"*)", 10}}},
        TTokenCase{"OnlyAComment", u"{x}", {{u"", -1}}},
        TTokenCase{"PositionsCountCodeUnits",
                   u"\U0001F600a b",  // a surrogate pair is two code units
                   {{u"\U0001F600a", 1}, {u"b", 5}}}),
    [](const ::testing::TestParamInfo<TTokenCase>& info) { return std::string(info.param.Name); });

TEST_F(Tokeniser, NewTokeniserHoldsNoCode) {
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.Position(), -1);
  EXPECT_TRUE(t.Token().Text.empty());
}

TEST_F(Tokeniser, EofOnlyAfterTheLastCharacter) {
  t.SetCode(u"unit Foo;\r\n");
  EXPECT_FALSE(t.Eof());
  t.Next();
  EXPECT_EQ(t.Token().Text, u"Foo");
  EXPECT_TRUE(t.Eof());
}

TEST_F(Tokeniser, NextWithSeparatorsReportsWhichOneEndedTheToken) {
  t.SetCode(u"uses A in 'A.pas' , B;x");
  String sep = u"unset";
  t.Next({u",", u";"}, sep);
  EXPECT_EQ(t.Token().Text, u"A in 'A.pas' ");
  EXPECT_EQ(t.Position(), 6);
  EXPECT_EQ(sep, u",");
  t.Next({u",", u";"}, sep);
  EXPECT_EQ(t.Token().Text, u"B");
  EXPECT_EQ(sep, u";");
  t.Next({u",", u";"}, sep);
  EXPECT_EQ(t.Token().Text, u"x");
  EXPECT_EQ(sep, u"");  // ended by the end of the code
  EXPECT_TRUE(t.Eof());
}

TEST_F(Tokeniser, SeparatorsInsideCommentsDoNotCount) {
  t.SetCode(u"x A {, ;} B (* ; *), C");
  String sep;
  t.Next({u",", u";"}, sep);
  EXPECT_EQ(t.Token().Text, u"A B ");
  EXPECT_EQ(sep, u",");
}

TEST_F(Tokeniser, FirstMatchingSeparatorInTheCallersOrderWins) {
  t.SetCode(u"x a::b");
  String sep;
  t.Next({u":", u"::"}, sep);
  EXPECT_EQ(sep, u":");
  t.SetCode(u"x a::b");
  t.Next({u"::", u":"}, sep);
  EXPECT_EQ(sep, u"::");
  EXPECT_EQ(t.Token().Text, u"a");
}

TEST_F(Tokeniser, SeparatorsIgnoreCaseOfAsciiLettersOnly) {
  String sep;
  t.SetCode(u"x aENDb");
  t.Next({u"end"}, sep);
  EXPECT_EQ(t.Token().Text, u"a");
  EXPECT_EQ(sep, u"end");
  // U+00E4 and U+00C4 are not folded.
  t.SetCode(u"x a\u00C4b");
  t.Next({u"\u00E4"}, sep);
  EXPECT_EQ(t.Token().Text, u"a\u00C4b");
  EXPECT_EQ(sep, u"");
}

TEST_F(Tokeniser, SeparatorCutShortByTheEndDoesNotMatch) {
  t.SetCode(u"a\r");
  EXPECT_EQ(t.Token().Text, u"a\r");
  EXPECT_TRUE(t.Eof());
}

TEST_F(Tokeniser, FindNextTokenWalksToTheWord) {
  t.SetCode(u"unit Foo;\r\ninterface\r\nuses A;\r\nimplementation\r\nend.\r\n");
  EXPECT_TRUE(t.FindNextToken(u"INTERFACE"));
  EXPECT_EQ(t.Position(), 12);
  // The current token is tested first: a second call does not move.
  EXPECT_TRUE(t.FindNextToken(u"interface"));
  EXPECT_EQ(t.Position(), 12);
  EXPECT_TRUE(t.FindNextToken({u"uses", u"implementation"}));
  EXPECT_EQ(t.Token().Text, u"uses");
  EXPECT_FALSE(t.FindNextToken(u"missing"));
  EXPECT_TRUE(t.Eof());
}

TEST_F(Tokeniser, FindNextTokenNeverFindsTheLastToken) {
  t.SetCode(u"unit Foo;\r\ninterface\r\nimplementation\r\n");
  EXPECT_FALSE(t.FindNextToken(u"implementation"));
  t.SetCode(u"implementation");
  EXPECT_FALSE(t.FindNextToken(u"implementation"));
}

TEST_F(Tokeniser, FindNextTokenOfSeveralStopsAtTheFirstOfAny) {
  t.SetCode(u"unit Foo;\r\ninterface\r\ntype X = Integer;\r\nimplementation\r\nuses A;\r\nend.\r\n");
  ASSERT_TRUE(t.FindNextToken(u"interface"));
  ASSERT_TRUE(t.FindNextToken({u"uses", u"implementation"}));
  EXPECT_EQ(t.Token().Text, u"implementation");
}

TEST_F(Tokeniser, CodeIndexOfTokenCharFollowsTheTokenThroughComments) {
  t.SetCode(u"x Ab{ c }Cd(*e*)E, y");
  String sep;
  t.Next({u","}, sep);
  ASSERT_EQ(t.Token().Text, u"AbCdE");
  const Integer expected[] = {2, 3, 9, 10, 16};
  for (Integer i = 0; i < 5; ++i) EXPECT_EQ(t.CodeIndexOfTokenChar(i), expected[i]) << i;
  EXPECT_EQ(t.CodeIndexOfTokenChar(5), -1);
  EXPECT_EQ(t.CodeIndexOfTokenChar(-1), -1);
}

TEST_F(Tokeniser, SettingCodeAgainStartsOver) {
  t.SetCode(u"a b c");
  t.Next();
  t.Next();
  t.SetCode(u"  d e");
  EXPECT_EQ(t.Token().Text, u"d");
  EXPECT_EQ(t.Position(), 3);
}

TEST_F(Tokeniser, ManyOpenParensAreText) {
  t.SetCode(String(100000, u'('));
  EXPECT_EQ(t.Token().Text.size(), 100000u);
  EXPECT_TRUE(t.Eof());
}

}  // namespace

namespace {

TEST_F(Tokeniser, SeparatorsMayChangeFromCallToCall) {
  t.SetCode(u"x a,b;c|d");
  String sep;
  const String seps[][2] = {{u",", u";"}, {u"|", u"#"}, {u";", u"!"}};
  const String texts[] = {u"a", u"b;c", u"d"};
  const String ended[] = {u",", u"|", u""};
  for (int i = 0; i < 3; ++i) {
    // Each list is made afresh at the same place on the stack.
    StringView list[2] = {seps[i][0], seps[i][1]};
    t.Next(std::span<const StringView>(list, 2), sep);
    EXPECT_EQ(t.Token().Text, texts[i]) << i;
    EXPECT_EQ(sep, ended[i]) << i;
  }
}

}  // namespace

namespace {

bool SameAscii(const String& a, StringView b) {
  auto fold = [](Char c) { return (c >= u'a' && c <= u'z') ? static_cast<Char>(c - 32) : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

// FindNextToken by its definition: test the current token, then Next() and
// test again, never reporting the last token.
bool FindByDefinition(TPascalTokeniser& t, std::span<const StringView> words) {
  while (!t.Eof()) {
    for (StringView w : words)
      if (SameAscii(t.Token().Text, w)) return true;
    t.Next();
  }
  return false;
}

// Everything a caller can see of the tokeniser's state.
std::vector<String> StateOf(TPascalTokeniser& t) {
  std::vector<String> state{t.Token().Text, ToString(std::to_string(t.Position())), t.Eof() ? u"eof" : u""};
  for (Integer i = 0; i <= static_cast<Integer>(t.Token().Text.size()); ++i)
    state.push_back(ToString(std::to_string(t.CodeIndexOfTokenChar(i))));
  return state;
}

// A text handed to the tokeniser in parts of random lengths, as a reader
// that decodes a file as it goes hands it out.
class TTextInParts : public foundation::TTokeniserText {
 public:
  TTextInParts(const String& text, uint32_t seed) : FText(text), FRandom(seed) {}
  StringView First() { return Longer(); }
  StringView More() override { return Longer(); }

 private:
  StringView Longer() {
    FLength = std::min(FText.size(), FLength + 1 + FRandom() % 23);
    return StringView(FText).substr(0, FLength);
  }
  const String& FText;
  std::mt19937 FRandom;
  size_t FLength = 0;
};

// Walks the whole code search by search, as the unit parser does, and
// holds every answer and every state against the definition; with
// `inParts` the tokeniser gets the code part by part.
void ExpectFindsAsDefined(const String& code, std::span<const StringView> words, bool inParts = false) {
  TOwned<TPascalTokeniser> fast = MakeOwned<TPascalTokeniser>(), slow = MakeOwned<TPascalTokeniser>();
  TTextInParts parts(code, static_cast<uint32_t>(code.size()));
  if (inParts) fast->UseCode(parts.First(), &parts);
  else fast->SetCode(code);
  slow->SetCode(code);
  for (int step = 0; step < 400; ++step) {
    const bool found = words.size() == 1 ? fast->FindNextToken(words[0]) : fast->FindNextToken(words);
    ASSERT_EQ(found, FindByDefinition(*slow, words)) << UTF8Encode(code) << " step " << step;
    ASSERT_EQ(StateOf(*fast), StateOf(*slow)) << UTF8Encode(code) << " step " << step;
    if (fast->Eof()) break;
    fast->Next();
    slow->Next();
  }
}

// Random code from the pieces that steer the tokeniser: words that are and
// are not the ones looked for, in any case, cut by comments, at the end of
// the code, behind every kind of separator, whitespace and comment. Long
// codes walk most of their way in blocks of characters that are passed
// over without reading tokens, so they also have runs that cross those
// blocks and characters above 0xFF whose low byte is a separator or a
// letter looked for.
TEST_F(Tokeniser, FindNextTokenDoesWhatNextAndATestWouldDo) {
  const std::vector<String> pieces = {u"uses",  u"USES",    u"Uses;",   u"us{x}es", u"us(*x*)es", u"use",
                                      u"usesx", u"unit",    u"impl",    u"implementation", u"x",  u" ",
                                      u"  ",    u"\r\n",    u"\r",      u"\n",     u"\t",       u";",
                                      u"{ c }", u"(* c *)", u"// c\r\n", u"(",     u"/",        u"{",
                                      u"(*",    u"*)",      u"}",       u"\u00FCses", u"interface"};
  const std::vector<String> longPieces = {String(70, u' '), String(40, u'w'), u"\u0175ses", u"use\u0173",
                                          u"uses\u017B", u"\u013Bx", u"uses\u0120", u"IMPLEMENTATION;",
                                          u"uses_", u"Uses\r\n", u"{$IFDEF X}uses{$ENDIF}", u"implementatio"};
  const StringView one[] = {u"uses"};
  const StringView two[] = {u"uses", u"implementation"};
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    const bool longCode = round % 3 == 2;
    String code;
    const int n = static_cast<int>(random() % (longCode ? 300 : 40));
    for (int i = 0; i < n; ++i) {
      if (longCode && random() % 4 == 0) code += longPieces[random() % longPieces.size()];
      else code += pieces[random() % pieces.size()];
    }
    const std::span<const StringView> words = round % 2 ? std::span<const StringView>(two) : std::span<const StringView>(one);
    ExpectFindsAsDefined(code, words);
    ExpectFindsAsDefined(code, words, true);
    if (HasFatalFailure()) return;
  }
}

// Words the block filter cannot take (one letter, characters other than
// letters, digits and "_", more words than it holds) go the token walk.
TEST_F(Tokeniser, FindNextTokenOfAnyWordDoesWhatTheDefinitionDoes) {
  String code;
  for (int i = 0; i < 40; ++i) code += u"a b;c uses x_1 {y} a.b (*z*) " + String(static_cast<size_t>(i), u' ');
  const std::vector<std::vector<StringView>> searches = {
      {u"a"}, {u"a.b"}, {u"x_1"}, {u"USES"}, {u"c", u"b", u"a", u"uses", u"x_1"}, {u"x_1", u"uses"}, {u""}};
  for (const auto& words : searches) {
    ExpectFindsAsDefined(code, words);
    if (HasFatalFailure()) return;
  }
}

// Text that arrives in parts gives every token, position, separator and
// answer the whole text gives, whatever the reader asks for next.
TEST_F(Tokeniser, TextInPartsReadsAsTheWholeText) {
  const std::vector<String> pieces = {u"uses", u"unit", u" ", u"  ", u"\r\n", u"\r", u"\n", u"\t", u";", u",",
                                      u"{ c }", u"(* c *)", u"// c\r\n", u"(", u"*", u"/", u"{", u"}", u"*)",
                                      u"A in 'a.pas'", u"implementation", u"x"};
  const StringView entrySeparators[] = {u",", u";"};
  const StringView words[] = {u"uses", u"implementation"};
  std::mt19937 random(11);
  for (int round = 0; round < 1500; ++round) {
    String code;
    const int n = static_cast<int>(random() % (round % 3 == 2 ? 200 : 30));
    for (int i = 0; i < n; ++i) code += pieces[random() % pieces.size()];
    TOwned<TPascalTokeniser> parted = MakeOwned<TPascalTokeniser>(), whole = MakeOwned<TPascalTokeniser>();
    TTextInParts parts(code, static_cast<uint32_t>(round));
    parted->UseCode(parts.First(), &parts);
    whole->SetCode(code);
    ASSERT_EQ(StateOf(*parted), StateOf(*whole)) << UTF8Encode(code);
    for (int step = 0; step < 100 && !whole->Eof(); ++step) {
      switch (random() % 3) {
        case 0:
          parted->Next();
          whole->Next();
          break;
        case 1: {
          String a, b;
          parted->Next(entrySeparators, a);
          whole->Next(entrySeparators, b);
          ASSERT_EQ(a, b) << UTF8Encode(code) << " step " << step;
          break;
        }
        default:
          ASSERT_EQ(parted->FindNextToken(words), whole->FindNextToken(words)) << UTF8Encode(code) << " step " << step;
          break;
      }
      ASSERT_EQ(StateOf(*parted), StateOf(*whole)) << UTF8Encode(code) << " step " << step;
    }
  }
}

TEST_F(Tokeniser, NoSeparatorsReadToTheEnd) {
  t.SetCode(u"x a b;c");
  String sep = u"?";
  t.Next(std::span<const StringView>(), sep);
  EXPECT_EQ(t.Token().Text, u"a b;c");
  EXPECT_EQ(sep, u"");
  EXPECT_TRUE(t.Eof());
}

TEST_F(Tokeniser, UseCodeReadsTheCallersTextInPlace) {
  const String code = u"unit Foo; interface";
  t.UseCode(code);
  EXPECT_EQ(t.Code().data(), code.data());
  EXPECT_TRUE(t.FindNextToken(u"Foo"));
  EXPECT_EQ(t.Position(), 6);
  // SetCode copies: the text may go away afterwards.
  {
    String gone = u"a b";
    t.SetCode(gone);
  }
  t.Next();
  EXPECT_EQ(t.Token().Text, u"b");
}

}  // namespace
