// The tab, indent and case commands: what Tab and Shift+Tab insert and
// remove by the options and the lines above, block indent and unindent in
// line and column blocks, the case commands on words, selections and
// single characters, each undone in one step, and the keys that run them.
#include <gtest/gtest.h>

#include <iterator>

#include "SrcEditFixture.h"
#include "platform/win/WinUser.h"

using namespace editor;

namespace {

// Commands go straight to the command processor; the last test alone sends real keys. Expected
// texts are the editor's lines joined by a bar, so ab|cd stands for two lines.
class TSrcEditTabsTest : public TSrcEditFormTest {
 protected:
  static void Run(TSrcEdit* e, TSrcEditorCommand c) { e->CommandProcessor(c, 0, nullptr); }
  static TSrcEditorOptions Without(TSrcEditorOptions o, TSrcEditorOption a) { return o - TSrcEditorOptions{a}; }
};

// Without eoTabsToSpaces the commands write real tab characters, so the same target column gives a
// shorter text: at a tab width of 4, eight columns become two tabs and the caret ends at character
// 3 instead of 9.
const TSrcEditorOptions kTabsAsTabs = SrcDefaultOptions - TSrcEditorOptions{eoTabsToSpaces};

// A tab width of 4 puts the stops at columns 1, 5 and 9, so a caret at 3 needs two spaces to reach
// 5. With eoSmartTabs the start of the word above is the target: the x stands in column 9, and the
// empty line below it gets eight spaces at once. Without that option an empty line gets a single
// tab.
TEST_F(TSrcEditTabsTest, TabInsertsByTheOptionsAndTheLineAboveAndIsUndoneInOneStep) {
  const struct {
    TSrcEditorOptions options;
    String text;
    TBufferCoord caret;
    String expected;
    Integer caretX;
  } cases[] = {
      {SrcDefaultOptions, u"abcd", {3, 1}, u"ab  cd", 5},                        // to the next stop
      {SrcDefaultOptions, u"var     x;\n", {1, 2}, u"var     x;|        ", 9},    // the word above
      {SrcDefaultOptions, u"ab", {6, 1}, u"ab      ", 9},                         // beyond the end
      {kTabsAsTabs, u"        x\n", {1, 2}, u"        x|\t\t", 3},                // tabs to the word above
      {kTabsAsTabs, u"abc     x\nab", {3, 2}, u"abc     x|ab\t", 4},              // text before the caret
      {kTabsAsTabs - TSrcEditorOptions{eoSmartTabs}, u"x\n", {1, 2}, u"x|\t", 2},
      // A tab at the end would be trimmed away: the caret moves instead.
      {kTabsAsTabs + TSrcEditorOptions{eoTrimTrailingSpaces}, u"ab", {3, 1}, u"ab", 5},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    TSrcEdit* e = NewEditor(c.text);
    e->SetOptions(c.options);
    e->SetTabWidth(4);
    const String before = Joined(e);
    e->SetCaretXY(c.caret);
    Run(e, ecTab);
    EXPECT_EQ(Joined(e), c.expected) << i;
    EXPECT_EQ(e->CaretXY(), (TBufferCoord{c.caretX, c.caret.Line})) << i;
    // One undo must bring the caret back as well. The caret beyond the end returns to 6, although
    // three columns were filled and three more added, and in the trimming case only the move from
    // 3 to 5 is taken back, since the text never changed.
    e->Undo();
    EXPECT_EQ(Joined(e), before) << i;
    EXPECT_EQ(e->CaretXY(), c.caret) << i;
  }
}

TEST_F(TSrcEditTabsTest, TabOverASelectionReplacesItAndWithTabIndentIndentsItsLines) {
  TSrcEdit* e = NewEditor(u"hello");
  e->SetTabWidth(4);
  // The selected "he" goes first and the tab then counts from column 1, which gives four spaces
  // before "llo". Deletion and insertion form one undo step.
  e->SetCaretAndSelection(TBufferCoord{3, 1}, TBufferCoord{1, 1}, TBufferCoord{3, 1});
  Run(e, ecTab);
  EXPECT_EQ(e->LineText(), u"    llo");
  e->Undo();
  EXPECT_EQ(e->LineText(), u"hello");

  e = NewEditor(u"ab\ncd\nef");
  e->SetTabWidth(2);
  // With this option Tab no longer replaces a selection of lines but indents them, here by the tab
  // width of 2.
  e->SetOptions(e->Options() + TSrcEditorOptions{eoTabIndent});
  e->SetCaretAndSelection(TBufferCoord{3, 2}, TBufferCoord{1, 1}, TBufferCoord{3, 2});
  Run(e, ecTab);
  EXPECT_EQ(Joined(e), u"  ab|  cd|ef");
  // Whole lines stay selected from their start.
  EXPECT_EQ(e->BlockBegin(), (TBufferCoord{1, 1}));
  // The end moved from 3 to 5 with the two inserted spaces. As the selection survives, Shift+Tab
  // can follow directly and reach the same two lines.
  EXPECT_EQ(e->BlockEnd(), (TBufferCoord{5, 2}));
  Run(e, ecShiftTab);
  EXPECT_EQ(Joined(e), u"ab|cd|ef");
}

// From column 7 the stop before is 5, so two spaces go; a tab before the caret goes as the one
// character it is. In the two cases with a word above, the word starts at column 5, which is also
// the stop before 9, so the result is the same with and without eoSmartTabs.
TEST_F(TSrcEditTabsTest, ShiftTabRemovesBackToTheStopOrTheWordAbove) {
  const struct {
    TSrcEditorOptions options;
    String text;
    TBufferCoord caret;
    String expected;
    Integer caretX;
  } cases[] = {
      {SrcDefaultOptions, u"      x", {7, 1}, u"    x", 5},
      {SrcDefaultOptions, u"ab\tc", {4, 1}, u"abc", 3},
      {SrcDefaultOptions, u"    word\n        x", {9, 2}, u"    word|    x", 5},  // the word above
      {Without(SrcDefaultOptions, eoSmartTabs), u"    word\n        x", {9, 2}, u"    word|    x", 5},
      {SrcDefaultOptions, u"ab", {8, 1}, u"ab", 5},  // in virtual space: to the stop
      {SrcDefaultOptions, u"x", {1, 1}, u"x", 1},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    TSrcEdit* e = NewEditor(c.text);
    e->SetOptions(c.options);
    e->SetTabWidth(4);
    const String before = Joined(e);
    e->SetCaretXY(c.caret);
    Run(e, ecShiftTab);
    EXPECT_EQ(Joined(e), c.expected) << i;
    EXPECT_EQ(e->CaretX(), c.caretX) << i;
    // At column 1 there is nothing to remove, so no step may be recorded and there is none to
    // undo. The virtual space case does go on to the undo: its text stays the same, but the caret
    // moved from 8 to 5.
    if (c.caretX == c.caret.Char) {
      EXPECT_FALSE(e->UndoList()->CanUndo()) << i;
      continue;
    }
    e->Undo();
    EXPECT_EQ(Joined(e), before) << i;
    EXPECT_EQ(e->CaretXY(), c.caret) << i;
  }
}

TEST_F(TSrcEditTabsTest, BlockIndentTakesTheLinesTheSelectionCoversAndUnindentGivesThemBack) {
  for (const bool spaces : {true, false}) {
    TSrcEdit* e = NewEditor(u"a\nb\nc\nd\ne");
    e->SetTabWidth(4);
    if (!spaces) e->SetOptions(kTabsAsTabs);
    e->SetCaretAndSelection(TBufferCoord{1, 5}, TBufferCoord{1, 2}, TBufferCoord{1, 5});
    Run(e, ecBlockIndent);
    EXPECT_EQ(Joined(e), spaces ? u"a|    b|    c|    d|e" : u"a|\tb|\tc|\td|e") << spaces;
    EXPECT_EQ(e->CaretXY(), (TBufferCoord{1, 5})) << spaces;
    EXPECT_TRUE(e->SelAvail()) << spaces;
    Run(e, ecBlockUnindent);
    EXPECT_EQ(Joined(e), u"a|b|c|d|e") << spaces;
    // The first undo takes back the unindent, the second the indent. That nothing is left
    // afterwards shows that each command is one step, however many lines it changed, and that
    // loading the text recorded none.
    e->Undo();
    e->Undo();
    EXPECT_EQ(Joined(e), u"a|b|c|d|e") << spaces;
    EXPECT_FALSE(e->UndoList()->CanUndo()) << spaces;
    e->Redo();
    EXPECT_EQ(Joined(e), spaces ? u"a|    b|    c|    d|e" : u"a|\tb|\tc|\td|e") << spaces;
  }
}

TEST_F(TSrcEditTabsTest, UnindentTakesATabOrUpToATabWidthOfSpacesFromEachLine) {
  TSrcEdit* e = NewEditor(u"  a\n\tb\n      c\n \td\ne");
  e->SetTabWidth(4);
  // Line by line: two spaces are fewer than the width of 4 and go completely, a tab goes whole,
  // six spaces leave two, and a space followed by a tab goes together because both lie before the
  // stop at column 5.
  e->SetCaretAndSelection(TBufferCoord{2, 5}, TBufferCoord{1, 1}, TBufferCoord{2, 5});
  Run(e, ecBlockUnindent);
  EXPECT_EQ(Joined(e), u"a|b|  c|d|e");
  e->Undo();
  EXPECT_EQ(Joined(e), u"  a|\tb|      c| \td|e");

  // No selected line starts with a blank: nothing changes or is recorded.
  e = NewEditor(u"a\nb");
  e->SetCaretAndSelection(TBufferCoord{2, 2}, TBufferCoord{1, 1}, TBufferCoord{2, 2});
  Run(e, ecBlockUnindent);
  EXPECT_EQ(Joined(e), u"a|b");
  EXPECT_FALSE(e->UndoList()->CanUndo());
}

TEST_F(TSrcEditTabsTest, AColumnBlockIsIndentedAndUnindentedAtItsLeftEdge) {
  TSrcEdit* e = NewEditor(u"ab\ncd");
  e->SetTabWidth(2);
  e->SetSelectionMode(smColumn);
  // The block's left edge is column 2, so the two spaces go in between the letters of each line,
  // not at the line's start.
  e->SetCaretAndSelection(TBufferCoord{3, 2}, TBufferCoord{2, 1}, TBufferCoord{3, 2});
  Run(e, ecBlockIndent);
  EXPECT_EQ(Joined(e), u"a  b|c  d");
  // The block is set anew over columns 2 to 5 to cover the inserted spaces; the unindent removes
  // them to the right of column 2 and leaves the letters before it alone.
  e->SetCaretAndSelection(TBufferCoord{5, 2}, TBufferCoord{2, 1}, TBufferCoord{5, 2});
  Run(e, ecBlockUnindent);
  EXPECT_EQ(Joined(e), u"ab|cd");
  e->Undo();
  EXPECT_EQ(Joined(e), u"a  b|c  d");
}

TEST_F(TSrcEditTabsTest, CaseCommandsConvertTheWordOrSelectionAndOneUndoRestoresTextAndCaret) {
  const struct {
    TSrcEditorCommand command;
    TBufferCoord caret, selectFrom;  // no selection when selectFrom is the caret
    String expected;
  } cases[] = {
      {ecTitleCase, {7, 1}, {7, 1}, u"say Hello nOW"},
      {editor::ecUpperCase, {7, 1}, {7, 1}, u"say HELLO nOW"},
      {editor::ecLowerCase, {7, 1}, {7, 1}, u"say hello nOW"},
      {ecToggleCase, {7, 1}, {7, 1}, u"say Hello nOW"},
      {editor::ecUpperCase, {10, 1}, {10, 1}, u"say HELLO nOW"},  // after the word: the one before
      {ecToggleCaseBlock, {14, 1}, {11, 1}, u"say hELLO Now"},
      {ecLowerCaseBlock, {1, 1}, {14, 1}, u"say hello now"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    TSrcEdit* e = NewEditor(u"say hELLO nOW");
    // The caret is passed as the end of the block, so in the last case the block is given
    // backwards, from 14 to 1. After the undo, BlockBegin is therefore compared with the earlier
    // of the two positions.
    e->SetCaretAndSelection(c.caret, c.selectFrom, c.caret);
    Run(e, c.command);
    EXPECT_EQ(e->LineText(), c.expected) << i;
    EXPECT_EQ(e->CaretXY(), c.caret) << i;
    EXPECT_FALSE(e->SelAvail()) << i;
    e->Undo();
    EXPECT_EQ(e->LineText(), u"say hELLO nOW") << i;
    EXPECT_EQ(e->CaretXY(), c.caret) << i;
    EXPECT_EQ(e->BlockBegin(), EarlierBufferCoord(c.caret, c.selectFrom)) << i;
  }
}

TEST_F(TSrcEditTabsTest, BlockCaseCommandsWithoutASelectionWalkThroughTheText) {
  TSrcEdit* e = NewEditor(u"abcd\nef");
  // With no selection each run converts the character at the caret and steps past it: three runs
  // turn abc into ABC and leave the caret at 4.
  for (int i = 0; i < 3; ++i) Run(e, ecUpperCaseBlock);
  EXPECT_EQ(Joined(e), u"ABCd|ef");
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{4, 1}));
  Run(e, ecUpperCaseBlock);
  Run(e, ecUpperCaseBlock);  // at the line's end: on to the next line
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{1, 2}));
  Run(e, ecUpperCaseBlock);
  EXPECT_EQ(Joined(e), u"ABCD|Ef");
}

TEST_F(TSrcEditTabsTest, AReadOnlyEditorRunsNoneOfTheCommands) {
  TSrcEdit* e = NewEditor(u"  ab\n  cd");
  e->SetReadOnly(true);
  // Both lines start with blanks and are selected, so every command in the list would have
  // something to change if it ran.
  e->SetCaretAndSelection(TBufferCoord{3, 2}, TBufferCoord{1, 1}, TBufferCoord{3, 2});
  for (TSrcEditorCommand c :
       {ecTab, ecShiftTab, ecBlockIndent, ecBlockUnindent, editor::ecUpperCase, ecToggleCaseBlock})
    Run(e, c);
  EXPECT_EQ(Joined(e), u"  ab|  cd");
  EXPECT_FALSE(e->UndoList()->CanUndo());
}

TEST_F(TSrcEditTabsTest, TheKeysRunTheCommands) {
  TForm* form = NewForm(400, 200);
  TSrcEdit* e = Add<TSrcEdit>(form);
  e->SetBounds(0, 0, 400, 200);
  // Otherwise the form would take the Tab key to move the focus, and the editor would never see
  // it.
  e->SetWantTabs(true);
  e->SetTabWidth(4);
  e->SetText(u"ab\ncd");
  Pump();
  e->SetFocus();
  Pump();
  TestPressKey(VK_TAB);
  Pump();
  EXPECT_EQ(e->LineText(), u"    ab");
  TestPressKey(VK_TAB, TestShift);
  Pump();
  EXPECT_EQ(e->LineText(), u"ab");
  // Shift+Tab left the caret at column 1, so Shift+Down selects exactly the first line, ending at
  // column 1 of the second. The indent therefore leaves cd where it is.
  TestPressKey(VK_DOWN, TestShift);
  TestPressKey('I', TestCtrl | TestShift);
  Pump();
  EXPECT_EQ(Joined(e), u"    ab|cd");
  TestPressKey('U', TestCtrl | TestShift);
  Pump();
  EXPECT_EQ(Joined(e), u"ab|cd");
}

}  // namespace
