/*
 * Pins down the exact results of the string routines declared in platform/rtl/Strings.h: one-based
 * positions, clamped ranges, case folding, ordering, quoting and wrapping. Many tests walk a local
 * table of inputs and expected answers, and stream the inputs into the failure message so that a
 * failing row can be recognised. The checks are EXPECT_ macros, which record a failure and carry
 * on with the remaining rows. Tests share no mutable state and can run alone or in any order.
 * Routines that fold only ASCII and those that fold Unicode are tested apart, because their
 * answers differ on purpose.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/rtl/Strings.h"

namespace {

// One call of Copy on the fixed text "abcdef"; Index is one-based.
struct TCopyCase {
  Integer Index, Count;
  const char16_t* Expected;
};

}  // namespace

TEST(Strings, CopyClampsLikePascal) {
  // An Index below 1 counts as 1 and does not shorten Count: {-5, 3} gives "abc", not "". With
  // Index and Count both MaxInt, adding the two would overflow Integer, so the end has to be
  // clamped against the length that remains.
  const TCopyCase cases[] = {
      {2, 3, u"bcd"},  {1, MaxInt, u"abcdef"}, {0, 2, u"ab"},  {-5, 3, u"abc"}, {5, 100, u"ef"},
      {6, MaxInt, u"f"}, {7, 1, u""},          {MaxInt, MaxInt, u""}, {3, 0, u""}, {3, -1, u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Copy(u"abcdef", c.Index, c.Count), c.Expected) << c.Index << "," << c.Count;
  EXPECT_EQ(Copy(u"", 1, 1), u"");
  // Without a count the copy runs to the end of the text.
  EXPECT_EQ(Copy(u"abc", 2), u"bc");
}

TEST(Strings, PosAnswersOneBasedOrZero) {
  // Offset says where the search starts, but the answer still counts from the start of S: "b" in
  // "abcb" from 3 is found at 4. Offset 0 answers 0 instead of being clamped to 1 as Copy does,
  // and an empty Sub is never found.
  struct {
    const char16_t* Sub;
    const char16_t* S;
    Integer Offset, Expected;
  } cases[] = {
      {u"b", u"abcb", 1, 2}, {u"b", u"abcb", 3, 4}, {u"b", u"abcb", 5, 0}, {u"x", u"abc", 1, 0},
      {u"", u"abc", 1, 0},   {u"a", u"abc", 0, 0},  {u"abc", u"ab", 1, 0}, {u"cb", u"abcb", 1, 3},
      {u"b", u"", 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pos(c.Sub, c.S, c.Offset), c.Expected) << String(c.Sub) << " in " << String(c.S) << " @" << c.Offset;
    EXPECT_EQ(PosEx(c.Sub, c.S, c.Offset), c.Expected);
  }
  EXPECT_EQ(Pos(u'c', u"abcabc"), 3);
  EXPECT_EQ(Pos(u'c', u"abcabc", 4), 6);
  EXPECT_EQ(Pos(u'z', u"abc"), 0);
}

TEST(Strings, TrimRemovesBlanksAndControlCharacters) {
  // The length 12 is passed because the text begins with a NUL, which would end it at once if it
  // were read as a zero-terminated string.
  const String s = String(u"\0 \t\r\n a b \x1f\n", 12);
  EXPECT_EQ(Trim(s), u"a b");
  EXPECT_EQ(TrimLeft(s), u"a b \x1f\n");
  // Nine units remain: the six leading blanks and controls, then "a b".
  EXPECT_EQ(TrimRight(s), String(u"\0 \t\r\n a b", 9));
  // A no-break space is above ' ' and stays.
  EXPECT_EQ(Trim(u"\u00a0x\u00a0"), u"\u00a0x\u00a0");
  EXPECT_EQ(Trim(u"  "), u"");
}

TEST(Strings, StringReplaceHonoursItsFlags) {
  // An empty Old leaves S unchanged. The search resumes behind the inserted text; with "b"
  // replaced by "bb" it would otherwise find its own output for ever. rfIgnoreCase also folds
  // letters outside ASCII, as the row with the umlauts shows.
  struct {
    const char16_t* S;
    const char16_t* Old;
    const char16_t* New;
    TReplaceFlags Flags;
    const char16_t* Expected;
  } cases[] = {
      {u"a-b-c", u"-", u"+", {}, u"a+b-c"},
      {u"a-b-c", u"-", u"+", {rfReplaceAll}, u"a+b+c"},
      {u"Foo foo FOO", u"foo", u"x", {rfReplaceAll}, u"Foo x FOO"},
      {u"Foo foo FOO", u"foo", u"x", {rfIgnoreCase}, u"x foo FOO"},
      {u"Foo foo FOO", u"foo", u"x", {rfReplaceAll, rfIgnoreCase}, u"x x x"},
      {u"\u00c4rger \u00e4rger", u"\u00e4r", u"_", {rfReplaceAll, rfIgnoreCase}, u"_ger _ger"},
      {u"aaa", u"aa", u"b", {rfReplaceAll}, u"ba"},  // no overlapping matches
      {u"abc", u"", u"x", {rfReplaceAll}, u"abc"},
      {u"abc", u"abc", u"", {}, u""},
      {u"abab", u"b", u"bb", {rfReplaceAll}, u"abbabb"},  // replaced text is not searched again
  };
  for (const auto& c : cases) EXPECT_EQ(StringReplace(c.S, c.Old, c.New, c.Flags), c.Expected) << String(c.S);
  EXPECT_EQ(ReplaceStr(u"xAx", u"a", u"-"), u"xAx");
  // Both letters are replaced without any flag being passed, so ReplaceText replaces every match
  // and ignores case.
  EXPECT_EQ(ReplaceText(u"xAxa", u"a", u"-"), u"x-x-");
}

TEST(Strings, AsciiCaseRoutinesLeaveOtherLettersAlone) {
  EXPECT_EQ(UpperCase(u"abz\u00e4\u03b1"), u"ABZ\u00e4\u03b1");
  EXPECT_EQ(LowerCase(u"ABZ\u00c4\u0391"), u"abz\u00c4\u0391");
  EXPECT_EQ(UpCase(u'q'), u'Q');
  EXPECT_EQ(UpCase(u'\u00e4'), u'\u00e4');
  EXPECT_TRUE(SameText(u"Vcl.Forms", u"VCL.FORMS"));
  // SameText folds only A to Z, so these two differ, while AnsiSameText treats such a pair as
  // equal.
  EXPECT_FALSE(SameText(u"\u00c4", u"\u00e4"));
  EXPECT_FALSE(SameText(u"ab", u"abc"));
  EXPECT_TRUE(SameStr(u"ab", u"ab"));
  EXPECT_FALSE(SameStr(u"ab", u"aB"));
}

TEST(Strings, CompareStrAndCompareTextAnswerPascalsDifferences) {
  // Str and Text are exact values, not just signs: the difference of the first unequal code units,
  // or of the lengths. For "_" (95) against "a" (97), CompareStr gives -2, but CompareText folds
  // "a" to "A" (65) and gives 30, so the order turns round.
  struct {
    const char16_t* A;
    const char16_t* B;
    Integer Str, Text;
  } cases[] = {
      {u"abc", u"abc", 0, 0},
      {u"abc", u"ABC", 'a' - 'A', 0},
      {u"a", u"B", 'a' - 'B', 'A' - 'B'},
      {u"ab", u"abcd", -2, -2},          // the lengths, when one is a prefix
      {u"_", u"a", '_' - 'a', '_' - 'A'},  // folded to upper case, "_" sorts after letters
      {u"\u00e9", u"e", 0xe9 - 'e', 0xe9 - 'E'},
      {u"", u"", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareStr(c.A, c.B), c.Str) << String(c.A) << " / " << String(c.B);
    EXPECT_EQ(CompareText(c.A, c.B), c.Text) << String(c.A) << " / " << String(c.B);
    EXPECT_EQ(CompareStr(c.B, c.A), -c.Str);
    EXPECT_EQ(CompareText(c.B, c.A), -c.Text);
  }
}

TEST(Strings, AnsiCaseRoutinesFoldUnicode) {
  // The sharp s stays as it is, since its capital form "SS" would need two characters and the
  // mapping here is one to one.
  EXPECT_EQ(AnsiUpperCase(u"stra\u00dfe \u00e4\u00f6\u00fc \u03b1\u03b2 \u0444"), u"STRA\u00dfE \u00c4\u00d6\u00dc \u0391\u0392 \u0424");
  EXPECT_EQ(AnsiLowerCase(u"\u00c4\u00d6\u00dc \u0391 \u0130X"), u"\u00e4\u00f6\u00fc \u03b1 ix");
  // A character outside the BMP is mapped as a whole surrogate pair.
  EXPECT_EQ(AnsiUpperCase(u"\U00010428"), u"\U00010400");
  EXPECT_EQ(AnsiLowerCase(u"\U00010400"), u"\U00010428");
  // A lone surrogate passes through untouched.
  const String lone(1, static_cast<Char>(0xD801));
  // 0xD801 is also the high half of the pair for U+10428 above, so the mapping has to check that a
  // low half follows before it combines the two.
  EXPECT_EQ(AnsiUpperCase(lone), lone);
  // The capital of U+00FF lies outside Latin-1, so a fixed distance between small and capital
  // letters would not find it.
  EXPECT_EQ(AnsiUpperChar(u'\u00ff'), u'\u0178');
  EXPECT_EQ(AnsiLowerChar(u'\u0178'), u'\u00ff');
  EXPECT_TRUE(AnsiSameText(u"\u00c4RGER", u"\u00e4rger"));
  EXPECT_FALSE(AnsiSameText(u"\u00c4RGER", u"\u00e4rge"));
  EXPECT_TRUE(AnsiSameStr(u"x", u"x"));
  EXPECT_FALSE(AnsiSameStr(u"x", u"X"));
  EXPECT_EQ(AnsiPos(u"\u00e4", u"a\u00e4"), 2);
}

namespace {

// Takes the words by value, so the caller's list keeps its order for later checks. Words that
// compare equal stay in input order, which makes the result predictable even with ties.
std::vector<String> SortedBy(std::vector<String> words, Integer (*compare)(StringView, StringView)) {
  std::stable_sort(words.begin(), words.end(),
                   [compare](const String& x, const String& y) { return compare(x, y) < 0; });
  return words;
}

}  // namespace

// The orders a list sorted on an English (United States) Windows machine has.
TEST(Strings, AnsiComparisonsSortAsTheWindowsWordSort) {
  // Digits are compared one by one, not as numbers, so "Unit10" comes before "Unit2". The hyphen
  // is passed over: "Form-Main.pas" sorts like "FormMain.pas", behind "FormAbout.pas", while "_"
  // has a weight below the letters and puts "Form_Z.pas" first. In the case-sensitive lists case
  // only breaks ties between equal letters, small before capital, so "A" still precedes "ab".
  struct Case {
    std::vector<String> Words;
    bool CaseSensitive;
    std::vector<String> Sorted;
  } cases[] = {
      {{u"ab", u"a_b", u"a1", u"B", u"a", u"_z", u"1", u"~t", u"Zeta"},
       false,
       {u"_z", u"~t", u"1", u"a", u"a_b", u"a1", u"ab", u"B", u"Zeta"}},
      {{u"Unit10", u"Unit2", u"Unit_Test", u"UnitA", u"unit1"},
       false,
       {u"Unit_Test", u"unit1", u"Unit10", u"Unit2", u"UnitA"}},
      {{u"Form-Main.pas", u"FormAbout.pas", u"Form_Z.pas"}, false, {u"Form_Z.pas", u"FormAbout.pas", u"Form-Main.pas"}},
      {{u"b", u"B", u"a", u"A", u"_", u"1"}, true, {u"_", u"1", u"a", u"A", u"b", u"B"}},
      {{u"b", u"B", u"A", u"a", u"ab", u"Ab", u"aB", u"_"}, true, {u"_", u"a", u"A", u"ab", u"aB", u"Ab", u"b", u"B"}},
      // Windows' order of the ASCII symbols, all before the digits.
      {{u"0", u"+", u"~", u"`", u"_", u"^", u"@", u"$", u"!", u" "},
       false,
       {u" ", u"!", u"$", u"@", u"^", u"_", u"`", u"~", u"+", u"0"}},
  };
  for (const Case& c : cases) {
    auto compare = c.CaseSensitive ? &AnsiCompareStr : &AnsiCompareText;
    EXPECT_EQ(SortedBy(c.Words, compare), c.Sorted) << "case sensitive " << c.CaseSensitive;
    // Every order the sort saw is antisymmetric, and only equal strings tie.
    for (const String& x : c.Words)
      for (const String& y : c.Words) {
        // A sort needs a consistent comparison; one that contradicts itself gives std::stable_sort
        // undefined behaviour. The pairs include each word with itself, which forces that result
        // to 0.
        EXPECT_EQ(compare(x, y), -compare(y, x)) << x << " / " << y;
        EXPECT_EQ(compare(x, y) == 0, c.CaseSensitive ? x == y : AnsiLowerCase(x) == AnsiLowerCase(y));
      }
  }
}

TEST(Strings, AnsiComparisonsWeighAccentsCaseAndPassedOverPunctuation) {
  // The comparison works in levels: letters first, accents and case after them, hyphen and
  // apostrophe last. For "co-op" against "Coop" the letters tie; AnsiCompareText ignores case, so
  // the hyphen decides and gives 1, whereas AnsiCompareStr stops at the small "c" and gives -1.
  struct Case {
    const char16_t* A;
    const char16_t* B;
    int Text;  // the sign of AnsiCompareText(A, B)
    int Str;   // the sign of AnsiCompareStr(A, B)
  } cases[] = {
      {u"Abc", u"aBC", 0, 1},
      {u"\u00c4rger", u"\u00e4RGER", 0, 1},
      {u"\u00e9", u"f", -1, -1},           // an accented letter just after its base letter
      {u"e", u"\u00e9", -1, -1},
      {u"\u00e9a", u"eb", -1, -1},         // the letters decide before the accent
      {u"a~", u"aa", -1, -1},
      {u"a{", u"aa", -1, -1},
      {u"_z", u"1", -1, -1},
      {u"a-c", u"ab", 1, 1},                // "-" and "'" weigh nothing
      {u"a'c", u"ab", 1, 1},
      {u"coop", u"co-op", -1, -1},          // ... unless they are the only difference
      {u"co-op", u"Coop", 1, -1},            // case counts before them
      {u"co-op", u"co'op", 1, 1},
      {u"Co-op", u"co-op", 0, 1},
      {u"ab", u"abc", -1, -1},
      {u"", u"a", -1, -1},
      {u"", u"", 0, 0},
  };
  for (const Case& c : cases) {
    // The result is compared with the sign itself, so these routines must return exactly -1, 0 or
    // 1, unlike CompareStr with its differences.
    EXPECT_EQ(AnsiCompareText(c.A, c.B), c.Text) << String(c.A) << " / " << String(c.B);
    EXPECT_EQ(AnsiCompareText(c.B, c.A), -c.Text) << String(c.A) << " / " << String(c.B);
    EXPECT_EQ(AnsiCompareStr(c.A, c.B), c.Str) << String(c.A) << " / " << String(c.B);
    EXPECT_EQ(AnsiCompareStr(c.B, c.A), -c.Str) << String(c.A) << " / " << String(c.B);
    EXPECT_EQ(AnsiSameText(c.A, c.B), c.Text == 0) << String(c.A) << " / " << String(c.B);
  }
  // The ordinal routines keep their code-unit rules.
  EXPECT_GT(CompareText(u"_z", u"1"), 0);
  // Here "-" (45) is weighed against "B" (66) and comes first; the word sort skips the hyphen,
  // compares "c" with "b" and answers the opposite.
  EXPECT_LT(CompareText(u"a-c", u"ab"), 0);
  EXPECT_LT(CompareStr(u"B", u"a"), 0);
  EXPECT_FALSE(SameText(u"\u00c4", u"\u00e4"));
}

TEST(Strings, QuotingDoublesTheQuote) {
  EXPECT_EQ(QuotedStr(u"it's"), u"'it''s'");
  EXPECT_EQ(QuotedStr(u""), u"''");
  EXPECT_EQ(AnsiQuotedStr(u"say \"hi\"", u'"'), u"\"say \"\"hi\"\"\"");
}

TEST(Strings, AnsiExtractQuotedStrReadsOneQuotedString) {
  // Src is both input and output: the call moves it past the closing quote, and Rest is what it
  // then holds. In "'ab''c'de" the doubled quote yields one quote, the quote before "d" closes the
  // string, and "de" remains.
  struct {
    const char16_t* Src;
    const char16_t* Result;
    const char16_t* Rest;
  } cases[] = {
      {u"'ab''c'de", u"ab'c", u"de"},
      {u"'abc", u"abc", u""},      // no closing quote: everything to the end
      {u"abc", u"", u"abc"},       // not quoted: nothing taken
      {u"''x", u"", u"x"},
      {u"'", u"", u""},
      {u"'a'''", u"a'", u""},
      {u"", u"", u""},
  };
  for (const auto& c : cases) {
    StringView view(c.Src);
    EXPECT_EQ(AnsiExtractQuotedStr(view, u'\''), c.Result) << String(c.Src);
    EXPECT_EQ(view, StringView(c.Rest)) << String(c.Src);
    // The pointer form moves its argument too, so it gets a copy and c.Src keeps pointing at the
    // start of the row.
    const Char* p = c.Src;
    EXPECT_EQ(AnsiExtractQuotedStr(p, u'\''), c.Result);
    EXPECT_EQ(StringView(p), StringView(c.Rest));
  }
  // A null pointer counts as empty input.
  const Char* none = nullptr;
  EXPECT_EQ(AnsiExtractQuotedStr(none, u'\''), u"");
}

TEST(Strings, AnsiDequotedStrKeepsTextThatIsNotQuoted) {
  // Unlike AnsiExtractQuotedStr, this takes the whole text or nothing: without both an opening and
  // a closing quote it comes back unchanged. A single quote character cannot serve as both.
  struct {
    const char16_t* S;
    const char16_t* Expected;
  } cases[] = {
      {u"\"abc\"", u"abc"}, {u"\"a\"\"b\"", u"a\"b"}, {u"\"\"", u""},     {u"\"abc", u"\"abc"},
      {u"abc", u"abc"},     {u"", u""},                {u"\"", u"\""},     {u"abc\"", u"abc\""},
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiDequotedStr(c.S, u'"'), c.Expected) << String(c.S);
}

TEST(Strings, RepetitionAndPieces) {
  EXPECT_EQ(StringOfChar(u'-', 3), u"---");
  EXPECT_EQ(StringOfChar(u'-', 0), u"");
  // A count of zero or less gives an empty string instead of an error.
  EXPECT_EQ(StringOfChar(u'-', -2), u"");
  EXPECT_EQ(DupeString(u"ab", 3), u"ababab");
  EXPECT_EQ(DupeString(u"ab", -1), u"");
  EXPECT_EQ(LeftStr(u"abcdef", 2), u"ab");
  EXPECT_EQ(LeftStr(u"ab", 5), u"ab");
  EXPECT_EQ(LeftStr(u"ab", -1), u"");
  EXPECT_EQ(RightStr(u"abcdef", 2), u"ef");
  EXPECT_EQ(RightStr(u"ab", 5), u"ab");
  EXPECT_EQ(RightStr(u"ab", 0), u"");
  EXPECT_EQ(MidStr(u"abcdef", 2, 3), u"bcd");
  EXPECT_EQ(ReverseString(u"abc"), u"cba");
  // The surrogate pair keeps its inner order; reversing plain code units would put the low half
  // first and leave invalid UTF-16.
  EXPECT_EQ(ReverseString(u"a\U0001F600b"), u"b\U0001F600a");
}

TEST(Strings, StartsEndsContains) {
  // The columns ending in T hold the answers of the Text routines, which ignore case beyond ASCII
  // too. An empty Sub is contained in any text here, although Pos answers 0 for it, so Contains
  // cannot rest on Pos alone.
  struct {
    const char16_t* Sub;
    const char16_t* S;
    bool Starts, Ends, Contains, StartsT, EndsT, ContainsT;
  } cases[] = {
      {u"ab", u"abcab", true, true, true, true, true, true},
      {u"AB", u"abcab", false, false, false, true, true, true},
      {u"bc", u"abcab", false, false, true, false, false, true},
      {u"", u"abc", true, true, true, true, true, true},
      {u"abcd", u"abc", false, false, false, false, false, false},
      {u"\u00c4", u"\u00e4x\u00e4", false, false, false, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Sub) + u" / " + String(c.S));
    EXPECT_EQ(StartsStr(c.Sub, c.S), c.Starts);
    EXPECT_EQ(EndsStr(c.Sub, c.S), c.Ends);
    // The Contains routines take the text first, the Starts and Ends routines the part first. Both
    // are strings, so a swapped call would still compile.
    EXPECT_EQ(ContainsStr(c.S, c.Sub), c.Contains);
    EXPECT_EQ(StartsText(c.Sub, c.S), c.StartsT);
    EXPECT_EQ(EndsText(c.Sub, c.S), c.EndsT);
    EXPECT_EQ(ContainsText(c.S, c.Sub), c.ContainsT);
  }
}

TEST(Strings, DelimiterRoutinesAreOneBased) {
  // The first argument is a set of characters, not a substring: the last of any of them is the "/"
  // at position 6.
  EXPECT_EQ(LastDelimiter(u"\\/.", u"a/b.c/d"), 6);
  EXPECT_EQ(LastDelimiter(u".", u"a/b.c/d"), 4);
  EXPECT_EQ(LastDelimiter(u".", u"abc"), 0);
  EXPECT_EQ(LastDelimiter(u"", u"abc"), 0);
  EXPECT_TRUE(IsDelimiter(u",;", u"a,b", 2));
  EXPECT_FALSE(IsDelimiter(u",;", u"a,b", 1));
  EXPECT_FALSE(IsDelimiter(u",;", u"a,b", 0));
  // Position 4 lies behind the three characters; positions outside the text answer false.
  EXPECT_FALSE(IsDelimiter(u",;", u"a,b", 4));
}

TEST(Strings, SplitStringKeepsEmptyParts) {
  // The parentheses keep the preprocessor from splitting the braced list at its commas into extra
  // macro arguments.
  EXPECT_EQ(SplitString(u"a,b;;c", u",;"), (TStringDynArray{u"a", u"b", u"", u"c"}));
  EXPECT_EQ(SplitString(u",", u","), (TStringDynArray{u"", u""}));
  EXPECT_EQ(SplitString(u"abc", u","), (TStringDynArray{u"abc"}));
  // Empty text gives no parts at all, not one empty part.
  EXPECT_TRUE(SplitString(u"", u",").empty());
}

TEST(Strings, WrapTextBreaksAfterBreakCharactersOnly) {
  // The break character stays at the end of its line and counts towards the width: "The quick " is
  // exactly 10.
  EXPECT_EQ(WrapText(u"The quick brown fox", 10), u"The quick \r\nbrown fox");
  EXPECT_EQ(WrapText(u"aaaa bbbb cccc", u"|", u" ", 4), u"aaaa |bbbb |cccc");
  // No line is longer than maxCol where an earlier break character allows
  // ("one two " would be one character too many); a line of maxCol fits.
  EXPECT_EQ(WrapText(u"one two three", 7), u"one \r\ntwo \r\nthree");
  EXPECT_EQ(WrapText(u"ab cd ef", u"|", u" ", 5), u"ab |cd ef");
  // "ab cd " has 6 characters, so it fits here, while the limit of 5 above forces the break after
  // "ab ".
  EXPECT_EQ(WrapText(u"ab cd ef", u"|", u" ", 6), u"ab cd |ef");
  EXPECT_EQ(WrapText(u"ab-cd-ef", u"|", u"-", 5), u"ab-|cd-ef");
  // A word longer than the line stays whole; quoted text is never broken.
  EXPECT_EQ(WrapText(u"abcdefghij k", u"|", u" ", 4), u"abcdefghij |k");
  EXPECT_EQ(WrapText(u"say 'a b c d' now", u"|", u" ", 5), u"say |'a b c d' |now");
  // A line break in the text starts the count again.
  EXPECT_EQ(WrapText(u"aa bb\r\ncc dd", u"|", u" ", 5), u"aa bb\r\ncc dd");
  // Nothing is lost: without the inserted breaks the text is the original.
  const String text = u"one two-three four\tfive six seven eight nine ten eleven twelve";
  // The text holds no "|", so removing every "|" undoes the wrapping exactly. The widths run from
  // below the shortest word to beyond the longest.
  for (Integer col = 1; col < 20; ++col)
    EXPECT_EQ(StringReplace(WrapText(text, u"|", u" -\t", col), u"|", u"", {rfReplaceAll}), text) << col;
}

TEST(Strings, StreamOutputIsUtf8) {
  std::ostringstream os;
  os << String(u"\u00e4x\U0001F600");
  // The surrogate pair becomes one four-byte sequence; encoding its halves separately would give
  // six bytes that are not valid UTF-8. The failure messages above print their strings through
  // this operator as well.
  EXPECT_EQ(os.str(), "\xc3\xa4x\xf0\x9f\x98\x80");
}
