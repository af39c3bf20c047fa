// The search-term split, the filter over the top-level nodes with its
// narrowing, and the incremental search on cell values.

#include <gtest/gtest.h>

#include <vector>

#include "platform/win/WinTestInput.h"
#include "tests/ui/LazyTreesFixture.h"

namespace ui_test {
namespace {

std::vector<String> Terms(StringView text) {
  TOwned<TStringList> terms = MakeOwned<TStringList>();
  SplitSearchTerms(text, terms.get());
  std::vector<String> r;
  for (Integer i = 0; i < terms->Count(); ++i) r.push_back(terms->Strings(i));
  return r;
}

TEST(SplitSearchTermsTest, BlanksAndCommasSeparateAndQuotesGroup) {
  struct Case {
    const char16_t* text;
    std::vector<String> terms;
  } cases[] = {
      {u"unit main", {u"unit", u"main"}},
      {u"a, b", {u"a", u"b"}},
      {u"a,,b", {u"a", u"", u"b"}},
      {u"a,", {u"a", u""}},
      {u"\"a b\"", {u"a b"}},
      {u"a\tb", {u"a", u"b"}},
      {u"  \"say \"\"hi\"\"\" x", {u"say \"hi\"", u"x"}},
      {u"\"open", {u"open"}},
      {u"", {}},
      {u"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Terms(c.text), c.terms) << String(c.text).size();
  // A NUL ends the text.
  EXPECT_EQ(Terms(StringView(u"a\0b", 3)), std::vector<String>{u"a"});
}

class TTarvixLazyTreeSearchTest : public TTarvixLazyTreeTest {
 protected:
  // A tree of top-level texts whose handler wants every term in the text
  // and counts the nodes it is asked about.
  TTarvixLazyTree* NewSearchTree(const std::vector<String>& texts) {
    TTarvixLazyTree* t = NewTree();
    Fill(t, texts);
    t->OnSearchComparison = [this, t](TObject*, PLazyNode node, const TStrings* terms, bool& isMatch) {
      ++Asked;
      const String text = t->GetText(node, 0);
      for (Integer i = 0; i < terms->Count(); ++i) {
        const String& term = terms->Strings(i);
        if (term.empty() || text.find(term) == String::npos) isMatch = false;
      }
    };
    Order(t);  // initialised before any search, so that the counts are the filter's
    return t;
  }
  static String Shown(TTarvixLazyTree* t) {
    String r;
    for (PLazyNode n = t->GetFirstChild(nullptr); n; n = t->GetNextSibling(n))
      if (t->IsVisible(n)) r += t->GetText(n, 0) + u";";
    return r;
  }
  Integer Asked = 0;
};

TEST_F(TTarvixLazyTreeSearchTest, NarrowingAsksOnlyForVisibleNodesAndWideningForAll) {
  TTarvixLazyTree* t = NewSearchTree({u"ab", u"ac", u"b"});
  t->Search(u"A");  // lower-cased
  EXPECT_EQ(Shown(t), u"ab;ac;");
  EXPECT_EQ(Asked, 3);
  Asked = 0;
  t->Search(u"ab");
  EXPECT_EQ(Shown(t), u"ab;");
  EXPECT_EQ(Asked, 2);  // the two "a" left visible
  Asked = 0;
  t->Search(u"a");
  EXPECT_EQ(Shown(t), u"ab;ac;");
  EXPECT_EQ(Asked, 3);
  Asked = 0;
  t->Search(u"");
  EXPECT_EQ(Shown(t), u"ab;ac;b;");  // no terms: everything, without asking
  EXPECT_EQ(Asked, 0);
}

TEST_F(TTarvixLazyTreeSearchTest, AfterATrailingCommaTheNextTermListSearchesAllNodes) {
  TTarvixLazyTree* t = NewSearchTree({u"ab", u"a", u"b"});
  t->Search(u"a,");
  EXPECT_EQ(Shown(t), u"");  // the empty term matches nothing
  t->Search(u"a,b");
  EXPECT_EQ(Shown(t), u"ab;");
}

TEST_F(TTarvixLazyTreeSearchTest, NodesMadeAfterASearchAreFilteredToo) {
  TTarvixLazyTree* t = NewSearchTree({u"ab", u"b"});
  t->Search(u"a");
  EXPECT_EQ(Shown(t), u"ab;");
  t->AddChild(nullptr, nullptr, 1);  // "b" again, initialised on first look
  EXPECT_EQ(Shown(t), u"ab;");
  t->AddChild(nullptr, nullptr, 0);
  EXPECT_EQ(Shown(t), u"ab;ab;");
}

TEST_F(TTarvixLazyTreeSearchTest, TypingFindsANodeByTheStartOfItsValueIgnoringCase) {
  TTarvixLazyTree* t = NewShownTree();
  Fill(t, {u"xyz", u"ABC", u"abd"});
  t->SetTreeOptions2(t->TreeOptions2() + toSortOnNodeValues);
  t->SetIncrementalSearch(isAll);
  t->SetFocus();
  TestPumpUntilIdle();
  TestTypeText(u"ab");
  TestPumpUntilIdle();
  ASSERT_NE(t->FocusedNode(), nullptr);
  EXPECT_EQ(t->GetText(t->FocusedNode(), 0), u"ABC");
}

}  // namespace
}  // namespace ui_test
