// The two search engines on single lines: what each finds with and without
// case and whole words, what a replacement becomes, and the errors of bad
// indexes, bad patterns and runaway patterns.
#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

#include "editor/Search.h"

using namespace editor;

namespace {

using TSpans = std::vector<std::pair<Integer, Integer>>;  // position, length

TSpans FindAll(TSrcEditSearchCustom* s, const String& pattern, TSrcSearchOptions options, const String& line) {
  s->SetOptions(options);
  s->SetPattern(pattern);
  const Integer n = s->FindAll(line);
  EXPECT_EQ(n, s->ResultCount());
  TSpans spans;
  for (Integer i = 0; i < n; ++i) spans.emplace_back(s->Results(i), s->Lengths(i));
  return spans;
}

TEST(TSrcEditTextSearchTest, FindsThePatternByCaseAndWholeWordWithoutOverlaps) {
  const struct {
    String pattern;
    TSrcSearchOptions options;
    String line;
    TSpans expected;
  } cases[] = {
      {u"ab", {}, u"xabAB ab", {{2, 2}, {4, 2}, {7, 2}}},
      {u"ab", {ssoMatchCase}, u"xabAB ab", {{2, 2}, {7, 2}}},
      {u"aa", {}, u"aaaaa", {{1, 2}, {3, 2}}},
      // Letters, digits and the underscore join a word; other ASCII breaks it.
      {u"foo", {ssoWholeWord}, u"foo.bar(foo)_foo foo1 foo", {{1, 3}, {9, 3}, {23, 3}}},
      // A candidate that is no whole word does not hide one that starts inside it.
      {u"aa", {ssoWholeWord}, u"aaa aa", {{5, 2}}},
      {u"\u00C9T\u00C9", {}, u"l'\u00E9t\u00E9", {{3, 3}}},
      {u"", {}, u"abc", {}},
      {u"abc", {}, u"", {}},
  };
  TOwned<TSrcEditTextSearch> s = MakeOwned<TSrcEditTextSearch>(nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(FindAll(s.get(), c.pattern, c.options, c.line), c.expected) << i;
  }
  EXPECT_EQ(s->Pattern(), u"abc");
  EXPECT_EQ(s->Replace(u"abc", u"$1 x"), u"$1 x");  // the plain engine has no references
}

TEST(TSrcEditRegExSearchTest, FindsMatchesByCaseAndWholeWord) {
  const struct {
    String pattern;
    TSrcSearchOptions options;
    String line;
    TSpans expected;
  } cases[] = {
      {u"a+b", {}, u"aab ab AB", {{1, 3}, {5, 2}, {8, 2}}},
      {u"a+b", {ssoMatchCase}, u"aab ab AB", {{1, 3}, {5, 2}}},
      {u"\\d+", {ssoWholeWord}, u"12 a34 56_ 78", {{1, 2}, {12, 2}}},
      // Positions count UTF-16 code units from 1, a surrogate pair as two.
      {u"b", {}, u"\U0001F600b", {{3, 1}}},
      {u"^", {}, u"abc", {{1, 0}}},
      {u"x", {}, u"", {}},
  };
  TOwned<TSrcEditRegExSearch> s = MakeOwned<TSrcEditRegExSearch>(nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(FindAll(s.get(), c.pattern, c.options, c.line), c.expected) << i;
  }
}

TEST(TSrcEditRegExSearchTest, ReplacementsFillTheirReferencesFromTheOccurrenceAlone) {
  const struct {
    String pattern;
    String occurrence;
    String replacement;
    String expected;
  } cases[] = {
      {u"(\\w+)=(\\w+)", u"key=val", u"$2=\\1", u"val=key"},
      {u"(?<name>[a-z]+)(\\d)", u"abc7", u"${name}-${2}-$0", u"abc-7-abc7"},
      {u"a", u"a", u"$$1 \\\\", u"$1 \\"},
      // A pattern that only matches with its surroundings fills ''.
      {u"(?<=x)(a)", u"a", u"[$1]", u"[]"},
  };
  TOwned<TSrcEditRegExSearch> s = MakeOwned<TSrcEditRegExSearch>(nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    s->SetPattern(c.pattern);
    EXPECT_EQ(s->Replace(c.occurrence, c.replacement), c.expected) << i;
  }
}

TEST(TSrcEditRegExSearchTest, BadAndRunawayPatternsRaiseTheRegularExpressionError) {
  TOwned<TSrcEditRegExSearch> s = MakeOwned<TSrcEditRegExSearch>(nullptr);
  s->SetPattern(u"(a");
  EXPECT_THROW(s->FindAll(u"a"), ERegularExpressionError);
  s->SetPattern(u"(a+)+b");
  EXPECT_THROW(s->FindAll(String(30000, u'a')), ERegularExpressionError);
  EXPECT_EQ(s->ResultCount(), 0);
  // The engine is usable again with a sound pattern.
  s->SetPattern(u"a");
  EXPECT_EQ(s->FindAll(u"bab"), 1);
}

TEST(TSrcEditSearchEnginesTest, ResultIndexesOutsideTheMatchesRaise) {
  TOwned<TSrcEditTextSearch> text = MakeOwned<TSrcEditTextSearch>(nullptr);
  TOwned<TSrcEditRegExSearch> regex = MakeOwned<TSrcEditRegExSearch>(nullptr);
  for (TSrcEditSearchCustom* s : {static_cast<TSrcEditSearchCustom*>(text.get()),
                                  static_cast<TSrcEditSearchCustom*>(regex.get())}) {
    s->SetOptions({});
    s->SetPattern(u"a");
    ASSERT_EQ(s->FindAll(u"a"), 1);
    EXPECT_THROW(s->Results(1), EArgumentOutOfRangeException);
    EXPECT_THROW(s->Lengths(-1), EArgumentOutOfRangeException);
  }
}

}  // namespace
