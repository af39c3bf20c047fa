// The caret moves under word wrap, in an editor ten characters wide: the
// caret at a row's end and at the start of the next row is one buffer
// position shown in two places, and every move must know which one it
// stands at.
#include <gtest/gtest.h>

#include "editor/SrcEdit.h"
#include "editor/WordWrap.h"
#include "platform/vcl/ControlFormFixture.h"

using namespace editor;

namespace {

class TSrcEditWrapMovesTest : public TControlFormTest {
 protected:
  // Rows of ten: "alpha beta" | " gamma", then "0123456789" | "abcdefghij"
  // | "xy", then "short".
  TSrcEdit* NewWrappingEditor() {
    TForm* f = NewForm(300, 300);
    TSrcEdit* e = Add<TSrcEdit>(f);
    e->SetBounds(0, 0, 10 * 8 + 32 + 17 + 4, 200);
    e->SetWordWrap(true);
    e->SetText(u"alpha beta gamma\n0123456789abcdefghijxy\nshort");
    Pump();
    EXPECT_EQ(e->CharsInWindow(), 10);
    EXPECT_EQ(e->DisplayLineCount(), 6);
    return e;
  }
  static void Run(TSrcEdit* e, TSrcEditorCommand c) { e->CommandProcessor(c, 0, nullptr); }
  static void Expect(TSrcEdit* e, TBufferCoord caret, TDisplayCoord shown, const char* step) {
    EXPECT_EQ(e->CaretXY(), caret) << step;
    EXPECT_EQ(e->DisplayXY(), shown) << step;
  }
};

TEST_F(TSrcEditWrapMovesTest, LeftAndRightStopOnceAtEachSideOfARowBreak) {
  TSrcEdit* e = NewWrappingEditor();
  e->SetCaretXY({10, 1});
  Run(e, ecRight);
  Expect(e, {11, 1}, {11, 1}, "right onto the row's end");
  Run(e, ecRight);
  Expect(e, {11, 1}, {1, 2}, "right again only goes to the next row's start");
  Run(e, ecRight);
  Expect(e, {12, 1}, {2, 2}, "then on along the row");
  Run(e, ecLeft);
  Expect(e, {11, 1}, {1, 2}, "left to the row's start");
  Run(e, ecLeft);
  Expect(e, {11, 1}, {11, 1}, "left again only goes to the row before's end");
  Run(e, ecLeft);
  Expect(e, {10, 1}, {10, 1}, "then on along that row");
  // A selection made across the break holds the characters passed.
  e->SetCaretXY({9, 2});
  for (int i = 0; i < 4; ++i) Run(e, ecSelRight);
  EXPECT_EQ(e->SelText(), u"89a");
  EXPECT_EQ(e->DisplayXY(), (TDisplayCoord{2, 4}));
}

TEST_F(TSrcEditWrapMovesTest, UpAndDownMoveByRowsAndLandAtARowsEndWhereTheColumnIsPastIt) {
  TSrcEdit* e = NewWrappingEditor();
  const struct {
    TBufferCoord from;
    TSrcEditorCommand command;
    TBufferCoord to;
    TDisplayCoord shown;
  } cases[] = {
      {{3, 1}, ecDown, {13, 1}, {3, 2}},   // within one line's rows
      {{13, 1}, ecDown, {3, 2}, {3, 3}},   // into the next line's first row
      {{3, 2}, ecUp, {13, 1}, {3, 2}},     // back into the last row of the line above
      {{3, 3}, ecUp, {23, 2}, {3, 5}},     // onto a row too short for the column
      {{3, 2}, ecDown, {13, 2}, {3, 4}},
      {{13, 2}, ecDown, {23, 2}, {3, 5}},  // the last, short row of a line
      {{1, 1}, ecUp, {1, 1}, {1, 1}},      // clamped to the first row
      {{3, 3}, ecDown, {3, 3}, {3, 6}},    // and to the last
  };
  for (const auto& c : cases) {
    e->SetCaretXY(c.from);
    Run(e, c.command);
    Expect(e, c.to, c.shown, "");
  }
  // From the end of the full second row of a line, up lands at column 11
  // of the first, which is the same buffer position as the start of the
  // row the caret left: it shows at the first row's end.
  e->SetCaretXY({21, 2});
  ASSERT_EQ(e->DisplayXY(), (TDisplayCoord{1, 5}));
  e->SetCaretXY({20, 2});
  Run(e, ecRight);
  Expect(e, {21, 2}, {11, 4}, "the end of the second row");
  Run(e, ecUp);
  Expect(e, {11, 2}, {11, 3}, "up to the end of the first row");
  Run(e, ecDown);
  Expect(e, {21, 2}, {11, 4}, "and down again to the second row's end");
}

TEST_F(TSrcEditWrapMovesTest, HomeAndEndWorkOnTheCaretsRow) {
  TSrcEdit* e = NewWrappingEditor();
  e->SetOptions(e->Options() + eoEnhanceHomeKey - eoEnhanceEndKey);
  e->SetCaretXY({15, 2});
  Run(e, ecLineStart);
  Expect(e, {11, 2}, {1, 4}, "home on a continuation row goes to its start");
  Run(e, ecLineEnd);
  Expect(e, {21, 2}, {11, 4}, "end goes to the row's end, not the line's");
  Run(e, ecLineEnd);
  Expect(e, {21, 2}, {11, 4}, "and stays there");
  e->SetCaretXY({22, 2});
  Run(e, ecLineEnd);
  Expect(e, {23, 2}, {3, 5}, "end on the last row is the line's end");
  e->SetCaretXY({4, 1});
  Run(e, ecSelLineEnd);
  EXPECT_EQ(e->SelText(), u"ha beta");
  EXPECT_EQ(e->DisplayXY(), (TDisplayCoord{11, 1}));
  // The enhanced End on the line's last row goes to the text's end first.
  e->SetOptions(e->Options() + eoEnhanceEndKey);
  e->SetCaretXY({1, 3});
  e->SetLineText(u"short   ");
  e->SetCaretXY({1, 3});
  Run(e, ecLineEnd);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{6, 3}));
  Run(e, ecLineEnd);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{9, 3}));
}

TEST_F(TSrcEditWrapMovesTest, PagesMoveByDisplayRows) {
  TSrcEdit* e = NewWrappingEditor();
  e->SetHeight(e->Height() + (3 - e->LinesInWindow()) * e->LineHeight());
  Pump();
  ASSERT_EQ(e->LinesInWindow(), 3);
  e->SetCaretXY({2, 1});
  Run(e, ecPageDown);
  Expect(e, {12, 2}, {2, 4}, "three rows down");
  EXPECT_EQ(e->TopLine(), 4);
  Run(e, ecPageDown);
  Expect(e, {2, 3}, {2, 6}, "clamped to the last row");
  Run(e, ecPageUp);
  Expect(e, {2, 2}, {2, 3}, "three rows up");
  Run(e, ecSelPageUp);
  EXPECT_EQ(e->DisplayXY(), (TDisplayCoord{2, 1}));
  EXPECT_EQ(e->SelText(), u"lpha beta gamma\r\n0");
  // A page right goes a row's width along the line: onto the next row.
  e->SetCaretXY({1, 2});
  Run(e, ecPageRight);
  Expect(e, {11, 2}, {11, 3}, "a page right ends at the row's end");
}

}  // namespace
