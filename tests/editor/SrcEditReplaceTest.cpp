// Replacing the selection: deletion by the active mode, insertion by the
// paste mode, marks that follow inserted lines, the column block's undo
// records, and the whitespace helpers of auto-indent.
#include <gtest/gtest.h>

#include "editor/SrcEdit.h"
#include "platform/rtl/Strings.h"
#include "tests/editor/SrcEditFixture.h"

using namespace editor;

namespace {

using TSrcEditReplaceTest = TSrcEditFormTest;

// Each row runs one replacement. Expected text shows the lines joined by "|", and positions are
// column, then line, both from 1. The active mode decides what is deleted and pasteMode how the
// insert goes in, so the rows vary them separately.
TEST_F(TSrcEditReplaceTest, ReplacementDeletesByTheActiveModeAndInsertsByThePasteMode) {
  const struct {
    const char16_t* name;
    const char16_t* text;
    // extra is added first and without is taken away last. The two join rows differ only in
    // eoScrollPastEol: joining "ab" with a line of two spaces gives "ab" when it is on and keeps
    // the spaces when it is off.
    TSrcEditorOptions extra, without;
    TSrcSelectionMode mode;
    TBufferCoord from, to;
    TSrcSelectionMode pasteMode;
    // A String with an explicit length, since one row carries a NUL: of "ab", NUL, "cd" only "ab"
    // is inserted.
    String insert;
    const char16_t* expected;
    TBufferCoord caret;
  } cases[] = {
      {u"padding past the end", u"ab", {}, {}, smNormal, {5, 1}, {5, 1}, smNormal, u"x", u"ab  x", {6, 1}},
      {u"one break", u"123", {}, {}, smNormal, {2, 1}, {2, 1}, smNormal, u"a\r\nb", u"1a|b23", {2, 2}},
      {u"a final break", u"123", {}, {}, smNormal, {2, 1}, {2, 1}, smNormal, u"x\r\n", u"1x|23", {1, 2}},
      {u"empty segments", u"12", {}, {}, smNormal, {2, 1}, {2, 1}, smNormal, u"\n\r\r\n", u"1|||2", {1, 4}},
      {u"up to a NUL", u"12", {}, {}, smNormal, {2, 1}, {2, 1}, smNormal, String(u"ab\0cd", 5), u"1ab2",
       {4, 1}},
      {u"a normal block", u"abcd\nefgh", {}, {}, smNormal, {3, 1}, {1, 2}, smNormal, u"", u"abefgh", {3, 1}},
      {u"over a block", u"abcd\nefgh", {}, {}, smNormal, {2, 1}, {3, 2}, smNormal, u"-", u"a-gh", {3, 1}},
      {u"lines to the end", u"a\nb\nc", {}, {}, smLine, {1, 2}, {1, 3}, smNormal, u"", u"a|", {1, 2}},
      {u"lines in the middle", u"a\nb\nc\nd", {}, {}, smLine, {1, 2}, {1, 3}, smNormal, u"", u"a|d", {1, 2}},
      {u"a column block", u"abcd\nefgh\nij", {}, {}, smColumn, {2, 1}, {4, 3}, smNormal, u"", u"ad|eh|i", {2, 1}},
      {u"a column paste appends", u"aaaa\nbbbb", {}, {}, smNormal, {3, 2}, {3, 2}, smColumn, u"1\r\n2\r\n3",
       u"aaaa|bb1bb|  2|  3", {4, 4}},
      {u"a column paste of LF", u"aaaa\nbbbb\ncc", {}, {}, smNormal, {3, 1}, {3, 1}, smColumn, u"1\n2\n3",
       u"aa1aa|bb2bb|cc3", {4, 3}},
      {u"a column paste pads", u"aaaa\nb", {}, {}, smNormal, {4, 1}, {4, 1}, smColumn, u"1\r\n2",
       u"aaa1a|b  2", {5, 2}},
      {u"line paste", u"x\ny", {}, {}, smNormal, {3, 1}, {3, 1}, smLine, u"new\r\n", u"new|x|y", {1, 2}},
      {u"trimmed join, past the end", u"ab\n  ", {eoTrimTrailingSpaces}, {}, smNormal, {3, 1}, {1, 2}, smNormal,
       u"", u"ab", {3, 1}},
      {u"kept join, no past the end", u"ab\n  ", {eoTrimTrailingSpaces}, {eoScrollPastEol}, smNormal, {3, 1},
       {1, 2}, smNormal, u"", u"ab  ", {3, 1}},
  };
  for (const auto& c : cases) {
    TSrcEdit* e = NewEditor(c.text);
    e->SetOptions(e->Options() + c.extra - c.without);
    e->SetSelectionMode(c.mode);
    // The arguments are caret, block begin, block end. The end column is exclusive, so the column
    // block {2, 1} to {4, 3} loses columns 2 and 3 of each line: "abcd" becomes "ad" and "ij"
    // becomes "i".
    e->SetCaretAndSelection(c.to, c.from, c.to);
    e->ReplaceSelectionTextEx(c.pasteMode, c.insert, false);
    EXPECT_EQ(Joined(e), c.expected) << String(c.name);
    EXPECT_EQ(e->CaretXY(), c.caret) << String(c.name);
    EXPECT_FALSE(e->SelAvail()) << String(c.name);
  }
}

TEST_F(TSrcEditReplaceTest, MarksBelowInsertedLinesMoveDown) {
  TSrcEdit* e = NewEditor(u"123\nsecond\nthird");
  e->SetBookMark(1, 1, 1);
  e->SetBookMark(2, 1, 2);
  e->SetCaretXY({2, 1});
  e->ReplaceSelectionTextEx(smNormal, u"a\r\nb", false);
  Integer x = 0, y = 0;
  ASSERT_TRUE(e->GetBookMark(1, x, y));
  EXPECT_EQ(y, 1);  // the break came after the line's start
  ASSERT_TRUE(e->GetBookMark(2, x, y));
  EXPECT_EQ(y, 3);
  e->SetSelectionMode(smLine);
  e->SetCaretAndSelection({1, 3}, {1, 2}, {1, 3});
  e->ReplaceSelectionTextEx(smNormal, u"", false);
  ASSERT_TRUE(e->GetBookMark(2, x, y));
  EXPECT_EQ(y, 2);
}

TEST_F(TSrcEditReplaceTest, AColumnPasteRecordsItsPiecesAndTheLinesItAppends) {
  TSrcEdit* e = NewEditor(u"aaaa\nbbbb");
  e->SetCaretXY({3, 2});
  e->ClearUndo();
  e->ReplaceSelectionTextEx(smColumn, u"1\r\n2\r\n3", true);
  // One paste record for each row and one break for each appended line, in the order they were
  // made. A break is recorded at the end of the line it follows: "bb1bb" has five characters, so
  // {6, 2}; the padded "  2" has three, so {4, 3}.
  const struct {
    TSrcChangeReason reason;
    TBufferCoord start, end;
  } expected[] = {{crPaste, {3, 2}, {4, 2}},     {crLineBreak, {6, 2}, {6, 2}}, {crPaste, {3, 3}, {4, 3}},
                  {crLineBreak, {4, 3}, {4, 3}}, {crPaste, {3, 4}, {4, 4}}};
  ASSERT_EQ(e->UndoList()->ItemCount(), 5);
  for (Integer i = 0; i < 5; ++i) {
    const TSrcEditUndoItem* item = e->UndoList()->Items(i);
    EXPECT_EQ(item->ChangeReason(), expected[i].reason) << i;
    EXPECT_EQ(item->ChangeStartPos(), expected[i].start) << i;
    EXPECT_EQ(item->ChangeEndPos(), expected[i].end) << i;
  }
}

TEST_F(TSrcEditReplaceTest, TheCaretStopsAFixedWayPastTheLineEnd) {
  TSrcEdit* e = NewEditor(u"ab");
  e->SetOptions(e->Options() + eoAutoSizeMaxScrollWidth);
  e->PlaceCaret({MaxInt - 5, 1});
  // The limit counts from the line end, column 3 for "ab". It also bounds the padding that the
  // next insertion writes: 2 + MaxVirtualSpace characters stand before the "x", not nearly MaxInt
  // of them.
  EXPECT_EQ(e->CaretX(), 3 + MaxVirtualSpace);
  e->ReplaceSelectionTextEx(smNormal, u"x", false);
  EXPECT_EQ(e->Lines()->Get(0).size(), static_cast<size_t>(2 + MaxVirtualSpace + 1));
}

TEST_F(TSrcEditReplaceTest, StoreLineAndTheIndentHelpersFollowTheOptions) {
  TSrcEdit* e = NewEditor(u"x");
  e->StoreLine(0, u"a \t ");
  EXPECT_EQ(e->Lines()->Get(0), u"a \t ");
  e->SetOptions(e->Options() + eoTrimTrailingSpaces);
  e->StoreLine(0, u"a \t ");
  EXPECT_EQ(e->Lines()->Get(0), u"a");

  e->SetTabWidth(4);
  EXPECT_EQ(e->CountLeadingBlanks(u" \t x"), 3);
  // The first count is in characters, this one in columns, where a tab adds the full tab width and
  // does not go to the next stop: 1 + 4 + 1 = 6.
  EXPECT_EQ(e->CountLeadingBlanksEx(u" \t x", true), 6);
  EXPECT_EQ(e->CountLeadingBlanks(u"   "), 3);
  EXPECT_EQ(e->MakeIndent(6, true), u"      ");  // tabs become spaces by default
  e->SetOptions(e->Options() - eoTabsToSpaces);
  // Six columns make one tab of 4 and two spaces. Three do not fill a tab and stay spaces, and
  // passing false rules tabs out.
  EXPECT_EQ(e->MakeIndent(6, true), u"\t  ");
  EXPECT_EQ(e->MakeIndent(3, true), u"   ");
  EXPECT_EQ(e->MakeIndent(6, false), u"      ");
  e->SetOptions(e->Options() - eoAutoIndent);
  EXPECT_EQ(e->CountLeadingBlanks(u"   x"), 0);
}

}  // namespace
