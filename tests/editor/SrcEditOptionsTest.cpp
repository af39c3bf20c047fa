// The editor's options and plain properties: what a changed option
// re-clamps, the setters' bounds, the update bracket, and the line of the
// caret.
#include <gtest/gtest.h>

#include "editor/SrcEdit.h"
#include "tests/editor/SrcEditFixture.h"

using namespace editor;

namespace {

using TSrcEditOptionsTest = TSrcEditFormTest;

// Sets options and properties on small texts and checks how the editor bounds, adjusts, repaints
// and reports them. Pending paints are flushed before an update region is read, so that it shows
// only the effect of the change under test.
TEST_F(TSrcEditOptionsTest, SettersKeepTheirBounds) {
  TSrcEdit* e = NewEditor(u"x");
  // Tab widths are held to 1 through 256 and scroll widths to 1 through MaxInt - 1, so 300 is cut
  // for the first and kept for the second.
  const struct {
    Integer value, tabWidth, maxScrollWidth;
  } cases[] = {{0, 1, 1}, {-5, 1, 1}, {300, 256, 300}, {4, 4, 4}, {MaxInt, 256, MaxInt - 1}};
  for (const auto& c : cases) {
    e->SetTabWidth(c.value);
    e->SetMaxScrollWidth(c.value);
    EXPECT_EQ(e->TabWidth(), c.tabWidth) << c.value;
    EXPECT_EQ(e->MaxScrollWidth(), c.maxScrollWidth) << c.value;
    // The line list keeps a tab width of its own, which has to follow the editor's bounded value.
    EXPECT_EQ(e->Lines()->TabWidth(), c.tabWidth) << c.value;
  }
}

TEST_F(TSrcEditOptionsTest, ClearingScrollPastEolPullsCaretAndBlockToTheLineEnd) {
  TSrcEdit* e = NewEditor(u"abc\nde");
  // Both ends lie behind their lines' text, which only eoScrollPastEol permits. Clearing it pulls
  // them to just after the text: column 4 for "abc" and 3 for "de".
  e->SetCaretAndSelection({10, 2}, {8, 1}, {10, 2});
  ASSERT_EQ(e->CaretXY(), (TBufferCoord{10, 2}));
  e->SetOptions(e->Options() - eoScrollPastEol);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{3, 2}));
  EXPECT_EQ(e->BlockBegin(), (TBufferCoord{4, 1}));
  EXPECT_EQ(e->BlockEnd(), (TBufferCoord{3, 2}));
}

TEST_F(TSrcEditOptionsTest, WritingTheSameOptionsDoesNothing) {
  TSrcEdit* e = NewEditor(u"abc");
  e->SetCaretXY({2, 1});
  e->Update();
  int changes = 0;
  e->OnStatusChange = [&](TObject*, TSrcStatusChanges) { ++changes; };
  e->SetOptions(e->Options());
  RECT r{};
  EXPECT_FALSE(GetUpdateRect(e->Handle(), &r, FALSE));
  EXPECT_EQ(changes, 0);
  // The counterpart: a real change does ask for a repaint.
  e->SetOptions(e->Options() + eoShowSpecialChars);
  EXPECT_TRUE(GetUpdateRect(e->Handle(), &r, FALSE));
}

TEST_F(TSrcEditOptionsTest, TheUpdateBracketHoldsStatusChangesUntilItCloses) {
  TSrcEdit* e = NewEditor(u"one\ntwo");
  std::vector<TSrcStatusChanges> heard;
  e->OnStatusChange = [&](TObject*, TSrcStatusChanges c) { heard.push_back(c); };
  e->BeginUpdate();
  e->SetCaretXY({2, 1});
  e->SetCaretXY({3, 2});
  EXPECT_TRUE(heard.empty());
  e->EndUpdate();
  // Both moves are merged into a single report.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(heard[0].Contains(scCaretX));
  EXPECT_TRUE(heard[0].Contains(scCaretY));
}

TEST_F(TSrcEditOptionsTest, LineTextIsTheCaretsLine) {
  TSrcEdit* e = NewEditor(u"one\ntwo");
  e->SetCaretXY({1, 2});
  EXPECT_EQ(e->LineText(), u"two");
  e->SetLineText(u"2");
  EXPECT_EQ(e->Lines()->Get(1), u"2");
  e->Clear();
  e->SetLineText(u"first");  // an empty buffer has line 1
  EXPECT_EQ(e->Lines()->Count(), 1);
  EXPECT_EQ(e->Lines()->Get(0), u"first");
}

}  // namespace
