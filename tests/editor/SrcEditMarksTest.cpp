// Bookmarks and marks: the slots' bounds, the place and clear events, the
// jump to a bookmark, marks that follow inserted and deleted lines, and the
// marks of a line.
#include <gtest/gtest.h>

#include "editor/SrcEdit.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ControlFormFixture.h"

using namespace editor;

namespace {

// Places, replaces, moves and removes marks in an editor and checks its mark list and the bookmark
// events. NewEditor fills the buffer so that line N reads "line N", and NewMark adds a mark
// directly to the list, bypassing SetBookMark and its checks. Marks and carets count lines from 1,
// while the line list counts from 0.
class TSrcEditMarksTest : public TControlFormTest {
 protected:
  TSrcEdit* NewEditor(Integer lines) {
    TSrcEdit* e = Add<TSrcEdit>(NewForm());
    for (Integer i = 1; i <= lines; ++i) e->Lines()->Add(u"line " + IntToStr(i));
    Pump();
    return e;
  }
  // A bookmark number of -1 makes a plain mark, which ClearLine may remove; a real number makes it
  // a bookmark.
  static TSrcEditMark* NewMark(TSrcEdit* e, Integer line, Integer bookmark = -1) {
    TSrcEditMark* m = NewObject<TSrcEditMark>(e);
    m->SetLine(line);
    m->SetBookmarkNumber(bookmark);
    e->Marks()->Add(m);
    return m;
  }
};

TEST_F(TSrcEditMarksTest, BookmarksOutsideTheirBoundsAreNotSet) {
  TSrcEdit* e = NewEditor(3);
  // Slots run from 0 to 9 and lines from 1 to the count, here 3. Each of these calls breaks one
  // bound by one step.
  e->SetBookMark(10, 1, 1);
  e->SetBookMark(-1, 1, 1);
  e->SetBookMark(1, 1, 4);
  e->SetBookMark(1, 1, 0);
  EXPECT_EQ(e->Marks()->Count(), 0);
  e->Clear();
  e->SetBookMark(0, 1, 1);  // an empty buffer has line 1
  EXPECT_TRUE(e->IsBookmark(0));
  EXPECT_TRUE(e->BookMarks(0)->InternalImage());
  EXPECT_TRUE(e->BookMarks(0)->Visible());
}

TEST_F(TSrcEditMarksTest, ThePlaceHandlerMayDropABookmarkAndTheClearHandlerSeesIt) {
  TSrcEdit* e = NewEditor(3);
  e->OnPlaceBookmark = [](TObject*, TSrcEditMark*& m) { m = m->Line() == 2 ? nullptr : m; };
  TSrcEditMark* cleared = nullptr;
  e->OnClearBookmark = [&](TObject*, TSrcEditMark*& m) { cleared = m; };
  e->SetBookMark(2, 1, 2);
  EXPECT_FALSE(e->IsBookmark(2));
  e->SetBookMark(2, 4, 3);
  TSrcEditMark* first = e->BookMarks(2);
  e->SetBookMark(2, 1, 1);  // the same number again replaces it
  // Only the address is compared, so it does not matter whether the replaced mark still exists.
  EXPECT_EQ(cleared, first);
  EXPECT_EQ(e->Marks()->Count(), 1);
  Integer x = 0, y = 0;
  ASSERT_TRUE(e->GetBookMark(2, x, y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
}

TEST_F(TSrcEditMarksTest, GotoBookMarkCentresItsLineAndSkipsOneThatIsGone) {
  TSrcEdit* e = NewEditor(100);
  e->SetBookMark(4, 3, 60);
  // Sets up a selection so that the jump can be seen to drop it.
  e->SetCaretAndSelection({2, 1}, {1, 1}, {2, 1});
  e->GotoBookMark(4);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{3, 60}));
  EXPECT_FALSE(e->SelAvail());
  EXPECT_EQ(e->TopLine(), 60 - (e->LinesInWindow() - 1) + e->LinesInWindow() / 2);
  e->SetBookMark(5, 1, 100);
  e->Lines()->Delete(99);
  e->SetCaretXY({1, 1});
  e->GotoBookMark(5);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{1, 1}));
  e->GotoLineAndCenter(30);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{1, 30}));
}

TEST_F(TSrcEditMarksTest, MarksFollowInsertedAndDeletedLines) {
  TSrcEdit* e = NewEditor(10);
  TSrcEditMark* on5 = NewMark(e, 5);
  TSrcEditMark* on6 = NewMark(e, 6);
  TSrcEditMark* on9 = NewMark(e, 9);
  // Called directly, so only the marks move and the text stays. A mark on the insertion line
  // itself moves too, from 5 to 7.
  e->MoveMarksForInsertedLines(5, 2);
  EXPECT_EQ(on5->Line(), 7);
  EXPECT_EQ(on6->Line(), 8);
  e->MoveMarksForDeletedLines(5, 2);
  EXPECT_EQ(on5->Line(), 5);
  on5->SetLine(5);
  on6->SetLine(6);
  on9->SetLine(9);
  e->MoveMarksForDeletedLines(5, 2);
  EXPECT_EQ(on5->Line(), 5);
  EXPECT_EQ(on6->Line(), 5);
  EXPECT_EQ(on9->Line(), 7);
}

TEST_F(TSrcEditMarksTest, ALineGivesItsFirstSixteenMarksAndClearsOnlyPlainOnes) {
  TSrcEdit* e = NewEditor(3);
  std::vector<TSrcEditMark*> made;
  for (int i = 0; i < 20; ++i) made.push_back(NewMark(e, 2));
  TSrcEditMark* on3 = NewMark(e, 3);
  TSrcEditMarks marks;
  e->Marks()->GetMarksForLine(2, marks);
  // Twenty marks are more than the result holds, so filling must stop at its size and keep the
  // order in which they were added.
  for (size_t i = 0; i < marks.size(); ++i) EXPECT_EQ(marks[i], made[i]);
  e->SetBookMark(7, 1, 2);
  e->Marks()->ClearLine(2);
  EXPECT_EQ(e->Marks()->Count(), 2);  // the bookmark and the mark of line 3
  EXPECT_TRUE(e->IsBookmark(7));
  e->Marks()->GetMarksForLine(1, marks);
  EXPECT_EQ(marks[0], nullptr);
  // A mark its editor no longer lists forgets the editor.
  TSrcEditMark* loose = e->Marks()->Extract(on3);
  EXPECT_EQ(loose->Edit(), nullptr);
  // Extract hands the mark over to the caller, who has to free it.
  FreeObject(loose);
}

}  // namespace
