// The navigation and mode commands, key translation with a pending first
// key, and the caret moves they share, on an editor of the headless display.
#include <gtest/gtest.h>

#include <string>

#include "editor/SrcEdit.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/win/WinUser.h"

using namespace editor;

namespace {

// Runs editor commands through CommandProcessor on a TSrcEdit in a form and checks the caret,
// selection, top line and modes they leave. NewEditor gives the window a known number of rows, so
// that page and scroll results can be stated as exact lines. Where a table of cases reuses one
// editor, its rows first set the options and positions they depend on, because the state left by
// one row carries into the next. Coordinates are column first, then line, both from 1, and a caret
// stands before the character at its column.
class TSrcEditCommandsTest : public TControlFormTest {
 protected:
  // The height is corrected by the difference in rows, so whatever else takes up height stays out
  // of the sum: an editor that shows 7 rows and should show 10 grows by three line heights. The
  // check at the end reports a wrong size here instead of as a puzzling scroll result later.
  TSrcEdit* NewEditor(const String& text, Integer rows = 10) {
    TSrcEdit* e = Add<TSrcEdit>(NewForm(400, 600));
    e->SetText(text);
    Pump();
    // Exactly `rows` whole rows in the window.
    e->SetHeight(e->Height() + (rows - e->LinesInWindow()) * e->LineHeight());
    Pump();
    EXPECT_EQ(e->LinesInWindow(), rows);
    return e;
  }
  static String Numbered(int count) {
    String s;
    for (int i = 1; i <= count; ++i) s += u"line " + IntToStr(i) + u"\n";
    return s;
  }
  // The character is 0 since no command run here types one; `data` carries the position for the
  // commands that take one.
  static void Run(TSrcEdit* e, TSrcEditorCommand c, void* data = nullptr) { e->CommandProcessor(c, 0, data); }
};

TEST_F(TSrcEditCommandsTest, LeftAndRightCrossLineEndsOnlyWithoutVirtualSpace) {
  TSrcEdit* e = NewEditor(u"ab\ncd\nef");
  const struct {
    bool pastEol;
    TSrcEditorCommand command;
    TBufferCoord from, to;
  } cases[] = {
      {false, ecLeft, {1, 3}, {3, 2}},  {true, ecLeft, {1, 3}, {1, 3}},   {false, ecRight, {3, 1}, {1, 2}},
      {true, ecRight, {3, 1}, {4, 1}},  {false, ecRight, {3, 3}, {3, 3}}, {false, ecLeft, {1, 1}, {1, 1}},
      {false, ecRight, {2, 2}, {3, 2}},
  };
  // Column 3 is the end of these two-character lines. Without virtual space, left from {1, 3}
  // wraps to {3, 2} and right from {3, 1} to {1, 2}; with it the caret stays at column 1 or goes
  // on to column 4. Both ends of the text stop the caret.
  for (const auto& c : cases) {
    e->SetOptions(c.pastEol ? e->Options() + eoScrollPastEol : e->Options() - eoScrollPastEol);
    e->SetCaretXY(c.from);
    Run(e, c.command);
    EXPECT_EQ(e->CaretXY(), c.to) << c.command << " from " << c.from.Char << "," << c.from.Line;
    EXPECT_FALSE(e->SelAvail());
  }
}

TEST_F(TSrcEditCommandsTest, SelectingMovesKeepTheAnchorAndPlainOnesCollapse) {
  TSrcEdit* e = NewEditor(u"alpha beta\ngamma");
  e->SetOptions(e->Options() - eoScrollPastEol);
  e->SetCaretXY({1, 1});
  Run(e, ecSelRight);
  Run(e, ecSelRight);
  // From column 3 this reaches the start of "beta" at column 7, so the blank is selected too. Down
  // then has to stop at column 6, the end of "gamma".
  Run(e, ecSelWordRight);
  EXPECT_EQ(e->SelText(), u"alpha ");
  Run(e, ecSelDown);
  EXPECT_EQ(e->BlockBegin(), (TBufferCoord{1, 1}));
  EXPECT_EQ(e->BlockEnd(), (TBufferCoord{6, 2}));
  // The step counts from the caret at {6, 2}, not from the start of the dropped selection.
  Run(e, ecLeft);
  EXPECT_FALSE(e->SelAvail());
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{5, 2}));
  Run(e, ecSelEditorTop);
  EXPECT_EQ(e->SelText(), u"alpha beta\r\ngamm");
}

TEST_F(TSrcEditCommandsTest, PagesMoveByTheWindowHalvedAndOneLess) {
  TSrcEdit* e = NewEditor(Numbered(100), 20);
  const struct {
    TSrcEditorOptions extra;
    Integer by;
  } cases[] = {{{}, 20}, {{eoHalfPageScroll}, 10}, {{eoScrollByOneLess}, 19}, {{eoHalfPageScroll, eoScrollByOneLess}, 9}};
  for (const auto& c : cases) {
    // Both options come off before the row's own go on, or the previous row's would still count.
    e->SetOptions(e->Options() - eoHalfPageScroll - eoScrollByOneLess + c.extra);
    e->SetTopLine(1);
    e->SetCaretXY({1, 3});
    Run(e, ecPageDown);
    // Top line and caret move by the same amount, so the caret keeps its row in the window: a full
    // page takes them from 1 and 3 to 21 and 23. The 100 lines leave room for that.
    EXPECT_EQ(e->TopLine(), 1 + c.by) << c.by;
    EXPECT_EQ(e->CaretY(), 3 + c.by) << c.by;
    Run(e, ecPageUp);
    EXPECT_EQ(e->TopLine(), 1) << c.by;
    EXPECT_EQ(e->CaretY(), 3) << c.by;
  }
}

TEST_F(TSrcEditCommandsTest, DownStopsOnTheLastLineAndKeepCaretXReturnsToTheColumn) {
  TSrcEdit* e = NewEditor(u"a long line\nab\nanother long one");
  e->SetOptions(e->Options() - eoScrollPastEol + eoKeepCaretX);
  e->SetCaretXY({9, 1});
  Run(e, ecDown);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{3, 2}));
  // The wanted column 9 outlives the stop on "ab", where only column 3 was possible.
  Run(e, ecDown);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{9, 3}));
  Run(e, ecDown);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{9, 3}));
  // Without the option the column is where the short line left it.
  e->SetOptions(e->Options() - eoKeepCaretX);
  e->SetCaretXY({9, 1});
  Run(e, ecDown);
  Run(e, ecDown);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{3, 3}));
}

TEST_F(TSrcEditCommandsTest, HomeAndEndAlternateBetweenTextAndLineEnds) {
  TSrcEdit* e = NewEditor(u"    text  \n");
  e->SetOptions(e->Options() + eoEnhanceHomeKey + eoEnhanceEndKey);
  e->SetCaretXY({8, 1});
  // The text fills columns 5 to 8 and two blanks follow it, so home alternates between 5 and 1,
  // and end between 9, behind the text, and 11, behind the blanks.
  const Integer homes[] = {5, 1, 5};
  for (Integer expected : homes) {
    Run(e, ecLineStart);
    EXPECT_EQ(e->CaretX(), expected);
  }
  const Integer ends[] = {9, 11, 9};
  for (Integer expected : ends) {
    Run(e, ecLineEnd);
    EXPECT_EQ(e->CaretX(), expected);
  }
  e->SetOptions(e->Options() - eoEnhanceHomeKey - eoEnhanceEndKey);
  e->SetCaretXY({8, 1});
  Run(e, ecLineStart);
  EXPECT_EQ(e->CaretX(), 1);
  Run(e, ecLineEnd);
  EXPECT_EQ(e->CaretX(), 11);
}

TEST_F(TSrcEditCommandsTest, EditorTopBottomAndGotoXY) {
  TSrcEdit* e = NewEditor(u"one\ntwo\nlast");
  Run(e, ecEditorBottom);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{5, 3}));
  Run(e, ecEditorTop);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{1, 1}));
  TBufferCoord to{2, 2};
  Run(e, ecSelGotoXY, &to);
  EXPECT_EQ(e->SelText(), u"one\r\nt");
  Run(e, ecGotoXY);  // without a position nothing happens
  EXPECT_EQ(e->CaretXY(), to);
  e->Clear();
  Run(e, ecEditorBottom);
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{1, 1}));
}

TEST_F(TSrcEditCommandsTest, ScrollingKeepsTheCaretInTheWindow) {
  TSrcEdit* e = NewEditor(Numbered(50), 10);
  e->SetCaretXY({1, 1});
  Run(e, ecScrollDown);
  EXPECT_EQ(e->TopLine(), 2);
  EXPECT_EQ(e->CaretY(), 2);  // dragged along from above the window
  e->SetCaretXY({1, 11});
  Run(e, ecScrollUp);
  EXPECT_EQ(e->TopLine(), 1);
  EXPECT_EQ(e->CaretY(), 10);
  // A caret outside the window is only brought into view.
  e->SetCaretXY({1, 5});
  e->SetTopLine(30);
  Run(e, ecScrollDown);
  EXPECT_EQ(e->TopLine(), 5);
}

TEST_F(TSrcEditCommandsTest, ModeCommands) {
  TSrcEdit* e = NewEditor(u"x");
  Run(e, ecToggleMode);
  EXPECT_FALSE(e->InsertMode());
  Run(e, ecToggleMode);
  EXPECT_TRUE(e->InsertMode());
  Run(e, ecOverwriteMode);
  EXPECT_FALSE(e->InsertMode());
  Run(e, ecInsertMode);
  EXPECT_TRUE(e->InsertMode());
  const struct {
    TSrcEditorCommand command;
    TSrcSelectionMode mode;
  } modes[] = {{ecColumnSelect, smColumn}, {ecLineSelect, smLine}, {ecNormalSelect, smNormal}};
  for (const auto& m : modes) {
    Run(e, m.command);
    EXPECT_EQ(e->SelectionMode(), m.mode);
  }
}

TEST_F(TSrcEditCommandsTest, SetMarkerTogglesOnItsLineAndMovesFromAnother) {
  TSrcEdit* e = NewEditor(u"one\ntwo\nthree");
  Integer x = 0, y = 0;
  e->SetCaretXY({2, 2});
  // The marker commands are numbered in a row, so adding 3 addresses bookmark 3.
  Run(e, ecSetMarker0 + 3);
  ASSERT_TRUE(e->GetBookMark(3, x, y));
  EXPECT_EQ(y, 2);
  Run(e, ecSetMarker0 + 3);
  EXPECT_FALSE(e->IsBookmark(3));
  Run(e, ecSetMarker0 + 3);
  TBufferCoord elsewhere{1, 3};
  Run(e, ecSetMarker0 + 3, &elsewhere);
  ASSERT_TRUE(e->GetBookMark(3, x, y));
  EXPECT_EQ(y, 3);
  e->SetCaretXY({1, 1});
  Run(e, ecGotoMarker0 + 3);
  EXPECT_EQ(e->CaretY(), 3);
  // Without the keys enabled neither works.
  e->BookMarkOptions()->SetEnableKeys(false);
  // The caret is on the bookmark's own line after the jump, so a working command would have
  // removed it.
  Run(e, ecSetMarker0 + 3);
  EXPECT_TRUE(e->IsBookmark(3));
  e->SetCaretXY({1, 1});
  Run(e, ecGotoMarker0 + 3);
  EXPECT_EQ(e->CaretY(), 1);
}

TEST_F(TSrcEditCommandsTest, UndoAndRedoAreRefusedWhenReadOnly) {
  TSrcEdit* e = NewEditor(u"abc");
  e->SetSelStart(0);
  e->SetSelLength(1);
  e->SetSelText(u"X");
  e->SetReadOnly(true);
  Run(e, ecUndo);
  EXPECT_EQ(e->LineText(), u"Xbc");
  e->SetReadOnly(false);
  // The refused undo kept its record, so it still works once the editor is writable.
  Run(e, ecUndo);
  EXPECT_EQ(e->LineText(), u"abc");
  Run(e, ecRedo);
  EXPECT_EQ(e->LineText(), u"Xbc");
}

TEST_F(TSrcEditCommandsTest, TwoKeyStrokesWaitForTheirSecondKey) {
  TSrcEdit* e = NewEditor(u"x");
  const TShiftState ctrl{ssCtrl};
  e->AddKey(ecUserFirst + 1, 'Q', ctrl, 'B', ctrl);
  EXPECT_EQ(e->KeyToCommand('Q', ctrl), ecNone);  // remembered
  EXPECT_EQ(e->KeyToCommand('B', ctrl), ecUserFirst + 1);
  EXPECT_NE(e->KeyToCommand('B', ctrl), ecUserFirst + 1);  // the stroke is done
  // A key outside 30..145 breaks a pending stroke.
  EXPECT_EQ(e->KeyToCommand('Q', ctrl), ecNone);
  // VK_SHIFT is 16, below that range, so the B that follows no longer completes the stroke.
  EXPECT_EQ(e->KeyToCommand(VK_SHIFT, {}), ecNone);
  EXPECT_NE(e->KeyToCommand('B', ctrl), ecUserFirst + 1);
  EXPECT_EQ(e->KeyToCommand(VK_LEFT, {}), ecLeft);
  e->SetKeystrokes(nullptr);
  EXPECT_EQ(e->KeyToCommand(VK_LEFT, {}), ecNone);
  e->SetDefaultKeystrokes();
  EXPECT_EQ(e->KeyToCommand(VK_LEFT, {}), ecLeft);
}

TEST_F(TSrcEditCommandsTest, SelectAllAndTheWordAtTheCursor) {
  TSrcEdit* e = NewEditor(u"alpha beta\ngamma");
  Run(e, ecSelectAll);
  EXPECT_EQ(e->SelText(), u"alpha beta\r\ngamma");
  e->SetCaretXY({8, 1});
  EXPECT_EQ(e->WordAtCursor(), u"beta");
  String helped;
  e->OnContextHelp = [&](TObject*, String w) { helped = w; };
  Run(e, ecContextHelp);
  EXPECT_EQ(helped, u"beta");
  e->Clear();
  // With no text there is nothing to select, and no empty selection is reported as one.
  Run(e, ecSelectAll);
  EXPECT_FALSE(e->SelAvail());
}

}  // namespace
