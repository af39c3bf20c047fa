#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RegularExpressions.h"
#include "platform/rtl/Strings.h"

namespace {

struct TSpan {
  String Value;
  Integer Index;
  Integer Length;
  friend bool operator==(const TSpan&, const TSpan&) = default;
  friend std::ostream& operator<<(std::ostream& os, const TSpan& s) {
    return os << "'" << UTF8Encode(s.Value) << "'@" << s.Index << "+" << s.Length;
  }
};

std::vector<TSpan> Spans(const TMatchCollection& matches) {
  std::vector<TSpan> out;
  for (const TMatch& m : matches) out.push_back({m.Value(), m.Index(), m.Length()});
  return out;
}

String ErrorOf(const String& pattern, TRegExOptions options = {}) {
  try {
    TRegEx re(pattern, options);
  } catch (const ERegularExpressionError& e) {
    return e.Message();
  }
  return u"(no error)";
}

}  // namespace

TEST(RegularExpressions, OptionsChangeWhatMatches) {
  struct TCase {
    String Pattern;
    TRegExOptions Options;
    String Input;
    bool Matches;
    String Value;
  };
  const TCase cases[] = {
      {u"abc", {}, u"xABCx", false, u""},
      {u"abc", {rxIgnoreCase}, u"xABCx", true, u"ABC"},
      {u"straße", {rxIgnoreCase}, u"STRAßE", true, u"STRAßE"},
      {u"äöü", {rxIgnoreCase}, u"ÄÖÜ", true, u"ÄÖÜ"},
      {u"^b$", {}, u"a\nb\nc", false, u""},
      {u"^b$", {rxMultiLine}, u"a\nb\nc", true, u"b"},
      {u"a.b", {}, u"a\nb", false, u""},
      {u"a.b", {rxSingleLine}, u"a\nb", true, u"a\nb"},
      // Lines end as in the texts we read: with CR LF, a lone CR or a lone LF.
      {u"^b$", {rxMultiLine}, u"a\r\nb\r\nc", true, u"b"},
      {u"^b$", {rxMultiLine}, u"a\rb\rc", true, u"b"},
      {u"b.$", {rxMultiLine}, u"a\r\nb\r\nc", false, u""},
      {u"a.b", {}, u"a\rb", false, u""},
      {u"a.b", {rxSingleLine}, u"a\rb", true, u"a\rb"},
      // No other character ends a line: a form feed, a vertical tab, NEL and
      // the Unicode line and paragraph separators are text like any other.
      {u"a.b", {}, u"a\fb", true, u"a\fb"},
      {u"a.b", {}, u"a\vb", true, u"a\vb"},
      {u"a.b", {}, u"a\u0085b", true, u"a\u0085b"},
      {u"a.b", {}, u"a\u2028b", true, u"a\u2028b"},
      {u"a.b", {}, u"a\u2029b", true, u"a\u2029b"},
      {u"^b", {rxMultiLine}, u"a\fb", false, u""},
      {u"a$", {}, u"a\f", false, u""},
      {u"a b  # the rest is a comment", {}, u"ab", false, u""},
      {u"a b  # the rest is a comment", {rxIgnorePatternSpace}, u"ab", true, u"ab"},
      {u"\\d+", {rxCompiled}, u"unit 42 of 7", true, u"42"},
      {u"[[:alpha:]]+", {rxNone}, u"12ab34", true, u"ab"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Pattern) + " on " + UTF8Encode(c.Input));
    TRegEx re(c.Pattern, c.Options);
    EXPECT_EQ(re.IsMatch(c.Input), c.Matches);
    TMatch m = re.Match(c.Input);
    EXPECT_EQ(m.Success(), c.Matches);
    EXPECT_EQ(m.Value(), c.Value);
    EXPECT_EQ(TRegEx::IsMatch(c.Input, c.Pattern, c.Options), c.Matches);
  }
}

TEST(RegularExpressions, ExplicitCaptureKeepsOnlyNamedGroups) {
  TMatch plain = TRegEx(u"(a)(?<second>b)").Match(u"ab");
  EXPECT_EQ(plain.Groups().Count(), 3);
  TMatch only = TRegEx(u"(a)(?<second>b)", {rxExplicitCapture}).Match(u"ab");
  ASSERT_EQ(only.Groups().Count(), 2);
  EXPECT_EQ(only.Groups()[u"second"].Value(), u"b");
  EXPECT_EQ(only.Groups()[1].Index(), 2);
}

TEST(RegularExpressions, PositionsCountUtf16CodeUnitsFromOne) {
  // 'ä' and '€' take two and three bytes of UTF-8 but one code unit each;
  // U+1D11E takes four bytes and a surrogate pair.
  const String text = u"ä€\U0001D11Ex";
  EXPECT_EQ(Spans(TRegEx(u".").Matches(text)),
            (std::vector<TSpan>{{u"ä", 1, 1}, {u"€", 2, 1}, {u"\U0001D11E", 3, 2}, {u"x", 5, 1}}));
  TMatch x = TRegEx(u"x").Match(text);
  EXPECT_EQ(x.Index(), 5);
  TMatch clef = TRegEx(u"(€)(\U0001D11E)").Match(text);
  EXPECT_EQ(clef.Groups()[1].Index(), 2);
  EXPECT_EQ(clef.Groups()[2].Index(), 3);
  EXPECT_EQ(clef.Groups()[2].Length(), 2);

  // A start position counts code units too; one inside a pair moves on.
  EXPECT_EQ(TRegEx(u".").Match(text, 3).Value(), u"\U0001D11E");
  EXPECT_EQ(TRegEx(u".").Match(text, 4).Index(), 5);
  EXPECT_FALSE(TRegEx(u".").Match(text, 6).Success());

  // A lone surrogate stays in the text that comes back.
  const String broken = u"a\xD800" u"b";
  TMatch all = TRegEx(u"a.b").Match(broken);
  ASSERT_TRUE(all.Success());
  EXPECT_EQ(all.Value(), broken);
  EXPECT_EQ(TRegEx(u"b").Match(broken).Index(), 3);
}

TEST(RegularExpressions, GroupsByNumberAndByName) {
  TMatch m = TRegEx(u"(?<unit>\\w+)\\.(?<ext>pas)|(dpr)").Match(u"uses Main.pas;");
  ASSERT_TRUE(m.Success());
  ASSERT_EQ(m.Groups().Count(), 4);
  EXPECT_EQ(m.Groups()[0].Value(), u"Main.pas");
  EXPECT_EQ(m.Groups()[0].Index(), 6);
  EXPECT_EQ(m.Groups()[u"unit"].Value(), u"Main");
  EXPECT_EQ(m.Groups()[u"ext"].Index(), 11);
  EXPECT_EQ(m.Groups()[2].Value(), u"pas");
  // A group that took no part in the match.
  EXPECT_FALSE(m.Groups()[3].Success());
  EXPECT_EQ(m.Groups()[3].Index(), 0);
  EXPECT_EQ(m.Groups()[3].Value(), u"");

  EXPECT_THROW(m.Groups()[4], ERegularExpressionError);
  EXPECT_THROW(m.Groups()[-1], ERegularExpressionError);
  EXPECT_THROW(m.Groups()[u"nosuch"], ERegularExpressionError);

  TMatch none = TRegEx(u"z").Match(u"abc");
  EXPECT_FALSE(none.Success());
  EXPECT_EQ(none.Index(), 0);
  EXPECT_EQ(none.Groups().Count(), 0);
  EXPECT_FALSE(none.NextMatch().Success());
}

TEST(RegularExpressions, ReplaceFillsInGroupReferences) {
  struct TCase {
    String Pattern, Input, Replacement, Expected;
  };
  const TCase cases[] = {
      {u"(\\w+) (\\w+)", u"hello world", u"$2 $1", u"world hello"},
      {u"(\\w+) (\\w+)", u"hello world", u"\\2 \\1", u"world hello"},
      {u"(o)", u"foo", u"[$0|\\0|$&]", u"f[o|o|o][o|o|o]"},
      {u"(?<vowel>o)", u"fo", u"${vowel}${1}\\{vowel}", u"fooo"},
      {u"x", u"axb", u"$$1\\\\", u"a$1\\b"},
      {u"(a)|(b)", u"ab", u"[$2]", u"[][b]"},
      {u"a", u"a", u"$9${nosuch}", u""},
      {u"a", u"cat", u"$", u"c$t"},
      {u"a", u"cat", u"${1", u"c${1t"},
      {u"o", u"foo", u"0", u"f00"},
      {u"Forms", u"Vcl.Forms, Forms", u"Vcl.Forms", u"Vcl.Vcl.Forms, Vcl.Forms"},
      // Empty matches: before "b", over "aaa" and at the end.
      {u"a*", u"baaa", u"-", u"-b--"},
      {u"", u"ä\U0001D11E", u"|", u"|ä|\U0001D11E|"},
      {u"é", u"café au lait, thé", u"e", u"cafe au lait, the"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Pattern) + " -> " + UTF8Encode(c.Replacement));
    EXPECT_EQ(TRegEx(c.Pattern).Replace(c.Input, c.Replacement), c.Expected);
    EXPECT_EQ(TRegEx::Replace(c.Input, c.Pattern, c.Replacement), c.Expected);
  }
}

TEST(RegularExpressions, ReplaceCanBeLimitedOrComputed) {
  TRegEx re(u"a");
  EXPECT_EQ(re.Replace(u"aaaa", u"b", 2), u"bbaa");
  EXPECT_EQ(re.Replace(u"aaaa", u"b", 0), u"aaaa");
  EXPECT_EQ(re.Replace(u"aaaa", u"b", -1), u"bbbb");

  auto bracket = [](const TMatch& m) { return u"<" + m.Value() + u":" + ToString(std::to_string(m.Index())) + u">"; };
  EXPECT_EQ(TRegEx(u"\\w+").Replace(u"ab, €cd", bracket), u"<ab:1>, €<cd:6>");
  EXPECT_EQ(TRegEx(u"\\w+").Replace(u"ab cd ef", bracket, 1), u"<ab:1> cd ef");
  EXPECT_EQ(TRegEx::Replace(u"x1y22", u"\\d+", [](const TMatch& m) { return ToString(std::to_string(m.Length())); }),
            u"x1y2");
}

TEST(RegularExpressions, EmptyMatchesMoveOnByWholeCharacters) {
  EXPECT_EQ(Spans(TRegEx(u"a*").Matches(u"baaa")),
            (std::vector<TSpan>{{u"", 1, 0}, {u"aaa", 2, 3}, {u"", 5, 0}}));
  EXPECT_EQ(Spans(TRegEx(u"x*").Matches(u"")), (std::vector<TSpan>{{u"", 1, 0}}));
  EXPECT_EQ(Spans(TRegEx(u"").Matches(u"ä\U0001D11E")),
            (std::vector<TSpan>{{u"", 1, 0}, {u"", 2, 0}, {u"", 4, 0}}));
  // A CR LF is one character: no empty match falls between its halves.
  EXPECT_EQ(Spans(TRegEx(u"$", {rxMultiLine}).Matches(u"a\r\nb")), (std::vector<TSpan>{{u"", 2, 0}, {u"", 5, 0}}));
  EXPECT_EQ(TRegEx(u"$", {rxMultiLine}).Replace(u"a\r\nb\nc\r", u";"), u"a;\r\nb;\nc;\r;");
  EXPECT_EQ(Spans(TRegEx(u"").Matches(u"\r\n")), (std::vector<TSpan>{{u"", 1, 0}, {u"", 3, 0}}));
  // \K may report a match that ends before it begins; the search still ends.
  EXPECT_EQ(TRegEx(u"(?=ab\\K)").Matches(u"abab").Count(), 2);
}

TEST(RegularExpressions, MatchesWalkTheWholeSubjectOrAPartOfIt) {
  TRegEx re(u"\\d");
  TMatchCollection all = re.Matches(u"1a2b3");
  ASSERT_EQ(all.Count(), 3);
  EXPECT_EQ(all[2].Index(), 5);
  EXPECT_THROW(all[3], EArgumentOutOfRangeException);
  EXPECT_EQ(Spans(re.Matches(u"1a2b3", 2)), (std::vector<TSpan>{{u"2", 3, 1}, {u"3", 5, 1}}));
  // A search limited to characters 2..4 neither sees beyond them nor past $.
  TMatch m = re.Match(u"1234", 2, 2);
  EXPECT_EQ(m.Value(), u"2");
  EXPECT_EQ(m.NextMatch().Value(), u"3");
  EXPECT_FALSE(m.NextMatch().NextMatch().Success());
  EXPECT_EQ(TRegEx(u"\\d$").Match(u"1234", 1, 2).Value(), u"2");

  // Copies share the compiled pattern and outlive the original.
  TMatch kept;
  {
    TRegEx copy = TRegEx(u"(?<n>b)");
    kept = copy.Match(u"abc");
  }
  EXPECT_EQ(kept.Groups()[u"n"].Index(), 2);
  EXPECT_EQ(TRegEx::Matches(u"a-b", u"\\w").Count(), 2);
  EXPECT_EQ(TRegEx::Match(u"a-b", u"-").Index(), 2);
}

TEST(RegularExpressions, SplitCutsAtNonEmptyMatches) {
  struct TCase {
    String Pattern, Input;
    Integer Count;
    TStringDynArray Expected;
  };
  const TCase cases[] = {
      {u",", u"a,b,,c", 0, {u"a", u"b", u"", u"c"}},
      {u",", u"a,b,", 0, {u"a", u"b", u""}},
      {u",", u",a", 0, {u"", u"a"}},
      {u"\\s*;\\s*", u"Forms ; Controls;Dialogs", 0, {u"Forms", u"Controls", u"Dialogs"}},
      {u",", u"a,b,c", 2, {u"a", u"b,c"}},
      {u",", u"a,b,c", 1, {u"a,b,c"}},
      {u"", u"abc", 0, {u"abc"}},
      {u"x*", u"axb", 0, {u"a", u"b"}},
      {u",", u"", 0, {}},
      {u"·", u"ä·\U0001D11E·ö", 0, {u"ä", u"\U0001D11E", u"ö"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Pattern) + " on " + UTF8Encode(c.Input));
    EXPECT_EQ(TRegEx(c.Pattern).Split(c.Input, c.Count), c.Expected);
  }
  EXPECT_EQ(TRegEx::Split(u"a1b2c", u"\\d"), (TStringDynArray{u"a", u"b", u"c"}));
  // A later start leaves the text before it in the first part.
  EXPECT_EQ(TRegEx(u",").Split(u"a,b,c", 0, 3), (TStringDynArray{u"a,b", u"c"}));
}

TEST(RegularExpressions, ABadPatternNamesTheErrorAndItsOffset) {
  struct TCase {
    String Pattern;
    String Message;
  };
  const TCase cases[] = {
      {u"(", u"Error in regular expression at offset 1: missing )"},
      {u"a[b", u"Error in regular expression at offset 3: missing terminating ] for character class"},
      {u"a)", u"Error in regular expression at offset 1: unmatched parentheses"},
      {u"x{2,1}", u"Error in regular expression at offset 5: numbers out of order in {} quantifier"},
      // The offset counts UTF-16 code units, not UTF-8 bytes.
      {u"äö\U0001D11E(", u"Error in regular expression at offset 5: missing )"},
      {String(u"a\0b", 3), u"Error in regular expression at offset 1: a pattern cannot hold a NUL character (write \\x00)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Pattern));
    EXPECT_EQ(ErrorOf(c.Pattern), c.Message);
  }
  EXPECT_THROW(TRegEx::IsMatch(u"x", u"*"), ERegularExpressionError);
  EXPECT_THROW(TRegEx::Replace(u"x", u"(", u""), ERegularExpressionError);
}

TEST(RegularExpressions, RunawayMatchingEndsWithAnError) {
  // Nested quantifiers that must fail try every way of splitting the a's.
  String as = String(40, u'a') + u"!";
  EXPECT_THROW(TRegEx(u"^(a+)+$").IsMatch(as), ERegularExpressionError);
  // A group repeated over a long text recurses once per repetition.
  String ab;
  for (int i = 0; i < 100000; ++i) ab += u"ab";
  EXPECT_THROW(TRegEx(u"(a|b)*c").IsMatch(ab), ERegularExpressionError);
  // The same pattern on a short text is fine.
  EXPECT_TRUE(TRegEx(u"(a|b)*c").IsMatch(u"ababc"));
}

TEST(RegularExpressions, OneBudgetServesEveryStartPositionOfASearch) {
  // Runs of a's short enough to stay under the limit of any one start
  // position, but a thousand of them: every search of the subject must give
  // up as a whole, where it used to spend a minute place by place.
  String subject;
  for (int i = 0; i < 1000; ++i) subject += String(20, u'a') + u"c";
  TRegEx re(u"(?:a+)+b");
  EXPECT_THROW(re.IsMatch(subject), ERegularExpressionError);
  EXPECT_THROW(re.Matches(subject), ERegularExpressionError);
  EXPECT_THROW(re.Replace(subject, u"x"), ERegularExpressionError);
  EXPECT_THROW(re.Split(subject), ERegularExpressionError);
  // A replace shares one budget across its matches: each match of this
  // pattern costs little, yet a thousand together are too many.
  String pairs;
  for (int i = 0; i < 1000; ++i) pairs += String(18, u'a') + u"cb";
  TRegEx costly(u"(?:a+)+b|c");
  EXPECT_THROW(costly.Replace(pairs, u"x"), ERegularExpressionError);
  // A long text is still searched whole: the budget grows with it. This
  // search takes more steps than any one start position may.
  String text;
  for (int i = 0; i < 30000; ++i) text += u"procedure TFoo.Bar(const X: Integer);\n";
  EXPECT_FALSE(TRegEx(u"(?:\\w+\\W+){3}!").IsMatch(text));
  EXPECT_EQ(TRegEx(u"Bar").Replace(text, u"Baz").size(), text.size());
}
