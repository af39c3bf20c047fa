// The editor's selection: flat indexes with every break two characters,
// the selection through them, the selected text in the three modes, points
// in the selection, and word selection, on an editor of the headless
// display.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "editor/SrcEdit.h"
#include "platform/rtl/CodePages.h"
#include "tests/editor/SrcEditFixture.h"

using namespace editor;

namespace {

using TSrcEditSelectionTest = TSrcEditFormTest;

TEST_F(TSrcEditSelectionTest, FlatIndexesCountEveryBreakAsTwoCharacters) {
  TSrcEdit* e = NewEditor(u"ab\ncd");
  EXPECT_EQ(e->RowColToCharIndex({1, 2}), 4);
  EXPECT_EQ(e->RowColToCharIndex({3, 9}), 6);  // the line is cut to the last one
  const struct {
    Integer index;
    TBufferCoord expected;
  } cases[] = {{0, {1, 1}}, {2, {3, 1}}, {3, {4, 1}}, {4, {1, 2}}, {5, {2, 2}}, {8, {1, 3}}, {-2, {-1, 1}}};
  for (const auto& c : cases) EXPECT_EQ(e->CharIndexToRowCol(c.index), c.expected) << c.index;
  e->Clear();
  EXPECT_EQ(e->RowColToCharIndex({3, 1}), 2);
}

TEST_F(TSrcEditSelectionTest, SelStartAndSelLengthSelectAUsesEntryTheParserReported) {
  TSrcEdit* e = NewEditor(u"unit A;\nuses B;\n");
  e->SetSelStart(14);
  e->SetSelLength(1);
  EXPECT_EQ(e->SelText(), u"B");
  EXPECT_EQ(e->BlockBegin(), (TBufferCoord{6, 2}));
  EXPECT_EQ(e->BlockEnd(), (TBufferCoord{7, 2}));
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{7, 2}));
  EXPECT_EQ(e->SelStart(), 14);
  EXPECT_EQ(e->SelEnd(), 15);
  EXPECT_EQ(e->SelLength(), 1);
}

TEST_F(TSrcEditSelectionTest, SelStartPastTheTextPutsTheCaretAtTheLastLinesStart) {
  TSrcEdit* e = NewEditor(u"one\ntwo\nthree");
  e->SetSelStart(2);
  e->SetSelLength(3);
  e->SetSelStart(1000);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{1, 3}));
  EXPECT_FALSE(e->SelAvail());
  EXPECT_EQ(e->SelLength(), 0);
}

TEST_F(TSrcEditSelectionTest, NegativeSelLengthsRunBackwardsOrToTheEnd) {
  TSrcEdit* e = NewEditor(u"one\ntwo");
  e->SetSelStart(1);
  e->SetSelLength(-3);  // the target lies before the text: to its end
  EXPECT_EQ(e->SelText(), u"ne\r\ntwo");
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{4, 2}));
  e->SetSelStart(5);
  // The target 5 - 2 = 3 is valid, the first half of the break after "one", so the block runs back
  // from 5 to 3 and holds just the break.
  e->SetSelLength(-2);
  EXPECT_EQ(e->SelText(), u"\r\n");
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{4, 1}));  // at the selection's start
}

TEST_F(TSrcEditSelectionTest, WithoutSelectionTheBlockStaysCollapsedWhileTheCaretMoves) {
  TSrcEdit* e = NewEditor(u"alpha\nbeta");
  e->SetOptions(e->Options() + eoNoSelection);
  e->SetSelStart(1);
  e->SetSelLength(3);
  EXPECT_FALSE(e->SelAvail());
  // Start 1 plus length 3 is index 4, column 5: the caret moves as if the text had been selected,
  // but the block stays empty.
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{5, 1}));
  e->SetSelEnd(8);
  EXPECT_FALSE(e->SelAvail());
}

TEST_F(TSrcEditSelectionTest, SelTextReadsEachModeAsItsShape) {
  TSrcEdit* e = NewEditor(u"first\nsecond\nthird");
  // Block ends may come in either order. Line mode ignores the columns. Column mode cuts the same
  // columns from each line: 2 to 4 with the end exclusive gives two characters a row, and no break
  // follows the last row.
  const struct {
    TSrcSelectionMode mode;
    TBufferCoord from, to;
    const char16_t* expected;
  } cases[] = {
      {smNormal, {3, 1}, {4, 1}, u"r"},
      {smNormal, {4, 3}, {3, 1}, u"rst\r\nsecond\r\nthi"},
      {smLine, {3, 1}, {2, 2}, u"first\r\nsecond\r\n"},
      {smLine, {3, 2}, {1, 3}, u"second\r\nthird"},  // nothing after the last line
      {smColumn, {2, 1}, {4, 3}, u"ir\r\nec\r\nhi"},
      {smColumn, {4, 3}, {2, 1}, u"ir\r\nec\r\nhi"},
      {smColumn, {3, 1}, {3, 3}, u""},  // zero width is empty
  };
  for (const auto& c : cases) {
    e->SetSelectionMode(c.mode);
    e->SetCaretAndSelection(c.to, c.from, c.to);
    EXPECT_EQ(e->SelText(), c.expected) << static_cast<int>(c.mode) << " " << c.from.Char << "," << c.from.Line;
    // SelAvail must agree with the text. A first character of 0 means an empty expected string, as
    // for the column block of zero width.
    EXPECT_EQ(e->SelAvail(), *c.expected != 0);
  }
}

TEST_F(TSrcEditSelectionTest, AColumnBlockAcrossShorterLinesReadsAsPaddedRows) {
  String text;
  for (int i = 1; i <= 100; ++i) text += (i % 3 == 0 ? String(u"ab") : String(30, u'x')) + u"\n";
  TSrcEdit* e = NewEditor(text);
  e->SetSelectionMode(smColumn);
  e->SetCaretAndSelection({20, 100}, {5, 1}, {20, 100});
  // Columns 5 to 20, end exclusive, make 15 characters a row. The short lines end before column 5,
  // so their rows are all padding.
  const String sel = e->SelText();
  size_t rows = 0, from = 0;
  for (;;) {
    const size_t br = sel.find(u"\r\n", from);
    const String row = sel.substr(from, br == String::npos ? String::npos : br - from);
    EXPECT_EQ(row.size(), 15u) << rows;
    ++rows;
    if (br == String::npos) break;
    from = br + 2;
  }
  EXPECT_EQ(rows, 100u);
  EXPECT_EQ(sel.substr(0, 17), String(15, u'x') + u"\r\n");
  EXPECT_EQ(sel.substr(34, 15), String(15, u' '));  // the third line holds "ab"
  e->SetOptions(e->Options() + eoTrimTrailingSpaces);
  // A full row takes 15 + 2 characters, so row 3 starts at 34. Trimming removes its padding and
  // the break stands there directly.
  EXPECT_EQ(e->SelText().substr(34, 2), u"\r\n");
}

TEST_F(TSrcEditSelectionTest, TabsMapDisplayColumnsToTheirCharacter) {
  TSrcEdit* e = NewEditor(u"\tx");
  e->SetTabWidth(4);
  EXPECT_EQ(e->BufferToDisplayPos({2, 1}), (TDisplayCoord{5, 1}));
  EXPECT_EQ(e->DisplayToBufferPos({5, 1}), (TBufferCoord{2, 1}));
  // Display columns 1 to 4 all belong to the tab, so a column inside it maps back to the tab
  // itself.
  EXPECT_EQ(e->DisplayToBufferPos({3, 1}), (TBufferCoord{1, 1}));
}

TEST_F(TSrcEditSelectionTest, PointsInTheSelectionFollowTheMode) {
  TSrcEdit* e = NewEditor(u"abcdef\nabcdef\nabcdef");
  const struct {
    TSrcSelectionMode mode;
    TBufferCoord p;
    bool inside;
  } cases[] = {
      {smNormal, {2, 1}, false}, {smNormal, {3, 1}, true},  {smNormal, {6, 2}, true},
      {smNormal, {4, 3}, true},  {smNormal, {5, 3}, false}, {smLine, {1, 1}, true},
      {smLine, {6, 3}, true},    {smColumn, {2, 2}, false}, {smColumn, {3, 2}, true},
      {smColumn, {5, 2}, false}, {smNormal, {1, 4}, false},
  };
  for (const auto& c : cases) {
    e->SetSelectionMode(c.mode);
    e->SetCaretAndSelection({5, 3}, {3, 1}, {5, 3});
    EXPECT_EQ(e->IsPointInSelection(c.p), c.inside) << c.mode << " " << c.p.Char << "," << c.p.Line;
  }
  e->SetCaretXY({2, 2});
  // An empty block holds no point, not even the caret's own.
  EXPECT_FALSE(e->IsPointInSelection({2, 2}));
}

TEST_F(TSrcEditSelectionTest, SetWordBlockSelectsTheWordAtOrBeforeThePosition) {
  TSrcEdit* e = NewEditor(u"uses Foo_Bar, Baz;\n\n");
  // "Foo_Bar" covers columns 6 to 12, so column 13 is the comma just behind it. The underscore
  // counts as part of the word.
  const struct {
    TBufferCoord at;
    const char16_t* word;
    TBufferCoord caret;
  } cases[] = {
      {{8, 1}, u"Foo_Bar", {13, 1}},   // inside
      {{13, 1}, u"Foo_Bar", {13, 1}},  // just after
      {{14, 1}, u"", {14, 1}},         // between a comma and a space
      {{1, 2}, u"", {1, 2}},           // an empty line
      {{99, 1}, u"", {19, 1}},         // beyond the line: the caret at its end
  };
  for (const auto& c : cases) {
    e->SetCaretXY({1, 1});
    e->SetWordBlock(c.at);
    EXPECT_EQ(e->SelText(), c.word) << c.at.Char << "," << c.at.Line;
    EXPECT_EQ(e->CaretXY(), c.caret) << c.at.Char << "," << c.at.Line;
  }
}

TEST_F(TSrcEditSelectionTest, CaretAndSelectionKeepTheActiveModeOfTheirCaller) {
  TSrcEdit* e = NewEditor(u"abc\nabc");
  e->SetActiveSelectionMode(smColumn);
  e->SetCaretAndSelection({3, 2}, {1, 1}, {3, 2});
  EXPECT_EQ(e->ActiveSelectionMode(), smColumn);
  // Normal mode would read "abc" and then "ab"; two characters from each line show that column
  // mode survived the call.
  EXPECT_EQ(e->SelText(), u"ab\r\nab");
  EXPECT_FALSE(e->SelTabBlock());
  e->SetActiveSelectionMode(smNormal);
  e->SetCaretAndSelection({4, 2}, {1, 1}, {4, 2});
  EXPECT_TRUE(e->SelTabBlock());
  EXPECT_TRUE(e->CaretInView());
}

}  // namespace

namespace {

// U+2028 ends a buffer line, whose break counts two in the flat index,
// where the parser counts the character as one: each one before a
// position puts the index one further on than the parser's offset.
TEST_F(TSrcEditSelectionTest, ALineSeparatorInAMarkedFileCountsAsABreak) {
  const std::string path = std::string(QM_BUILD_DIR) + "/editor_separator_test.pas";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const char bytes[] = "\xEF\xBB\xBFuses A,\xE2\x80\xA8 B;\r\n";
    std::fwrite(bytes, 1, sizeof bytes - 1, f);
    std::fclose(f);
  }
  TSrcEdit* e = NewEditor(u"");
  e->Lines()->LoadFromFile(UTF8ToString(path));
  // The file goes before the assertions on its lines, since a failing ASSERT_GE leaves the test at
  // once and would leave the file behind.
  std::remove(path.c_str());
  ASSERT_GE(e->Lines()->Count(), 2);
  EXPECT_EQ(e->Lines()->Get(0), u"uses A,");
  EXPECT_EQ(e->Lines()->Get(1), u" B;");
  // "B" is at the parser's offset 9 (u-s-e-s-space-A-comma-U+2028-space).
  e->SetSelStart(9 + 1);
  e->SetSelLength(1);
  EXPECT_EQ(e->SelText(), u"B");
}

}  // namespace
