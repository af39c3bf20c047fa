// Typing at the caret: insert and overwrite, padding up to a caret in
// virtual space, refused control characters, a typed selection and the
// undo steps each records.
#include <gtest/gtest.h>

#include <iterator>

#include "editor/SrcEdit.h"
#include "platform/vcl/ControlFormFixture.h"

using namespace editor;

namespace {

// Sends typing and deleting commands to an editor with the caret at a set position, compares text
// and caret with the expected result, and in most tests undoes the change and compares again.
// Table rows and loop rounds build an editor of their own through NewEditor, so a single Undo has
// to bring back the starting text whole. Text is given with bare line feeds but reads back with a
// carriage return and line feed between lines, and the expected strings are written that way.
class TSrcEditEditingTest : public TControlFormTest {
 protected:
  TSrcEdit* NewEditor(const String& text) {
    TSrcEdit* e = Add<TSrcEdit>(NewForm(400, 200));
    e->SetText(text);
    Pump();
    return e;
  }
  // Goes straight to the typing command with no key translation, so control characters arrive
  // there as well.
  static void Type(TSrcEdit* e, Char c) { e->CommandProcessor(ecChar, c, nullptr); }
};

TEST_F(TSrcEditEditingTest, TypingInsertsOrOverwritesAndPadsUpToTheCaret) {
  const struct {
    bool inserting;
    String line;
    TBufferCoord caret;
    String expected;
    Integer caretAfter;
  } cases[] = {
      {true, u"abc", {2, 1}, u"aXbc", 3},   {false, u"abc", {2, 1}, u"aXc", 3},
      {false, u"abc", {4, 1}, u"abcX", 5},  {true, u"ab", {5, 1}, u"ab  X", 6},
      {false, u"ab", {5, 1}, u"ab  X", 6}, {true, u"", {3, 1}, u"  X", 4},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    TSrcEdit* e = NewEditor(c.line);
    e->SetInsertMode(c.inserting);
    // Some carets lie beyond the line's end, which relies on the editor's default options allowing
    // it. On "ab" with the caret at column 5, two blanks fill columns 3 and 4, X lands in 5 and
    // the caret ends at 6.
    e->SetCaretXY(c.caret);
    Type(e, u'X');
    EXPECT_EQ(e->LineText(), c.expected) << i;
    EXPECT_EQ(e->CaretX(), c.caretAfter) << i;
    // The padding has to go together with the character.
    e->Undo();
    EXPECT_EQ(e->LineText(), c.line) << i;
  }
}

TEST_F(TSrcEditEditingTest, ControlCharactersAndReadOnlyEditorsTypeNothing) {
  TSrcEdit* e = NewEditor(u"abc");
  // Tab, delete, return and null are refused as characters; a line break has a command of its own,
  // ecLineBreak.
  for (Char c : {Char(9), Char(127), Char(13), Char(0)}) Type(e, c);
  EXPECT_EQ(e->LineText(), u"abc");
  EXPECT_FALSE(e->UndoList()->CanUndo());
  e->SetReadOnly(true);
  Type(e, u'x');
  EXPECT_EQ(e->LineText(), u"abc");
}

TEST_F(TSrcEditEditingTest, TypingOverASelectionReplacesItAsOneUndoStep) {
  TSrcEdit* e = NewEditor(u"hello world");
  e->SetSelStart(0);
  e->SetSelLength(5);
  Type(e, u'J');
  EXPECT_EQ(e->LineText(), u"J world");
  EXPECT_FALSE(e->SelAvail());
  // The removal of "hello" and the typed J come back in one step.
  e->Undo();
  EXPECT_EQ(e->LineText(), u"hello world");
}

TEST_F(TSrcEditEditingTest, BackspaceJoinsLinesAndGoesBackThroughTheIndent) {
  const struct {
    String text;
    TBufferCoord caret;
    bool smart;
    String expected;
    Integer caretX;
  } cases[] = {
      {u"ab\ncd", {1, 1}, false, u"ab\r\ncd", 1},
      {u"ab\ncd", {1, 2}, false, u"abcd", 3},
      {u"ab\ncd", {2, 2}, false, u"ab\r\nd", 1},
      {u"x\n    y\n        z", {9, 3}, true, u"x\r\n    y\r\n    z", 5},
      {u"          z", {11, 1}, false, u"        z", 9},
  };
  // At the very start of the text nothing happens. With the smart option, the caret behind eight
  // blanks goes back to column 5, the indent of the line above; without it, ten blanks shrink to
  // eight and the caret goes from 11 to 9.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    TSrcEdit* e = NewEditor(c.text);
    e->SetOptions(c.smart ? e->Options() + eoSmartTabDelete : e->Options() - eoSmartTabDelete);
    e->SetCaretXY(c.caret);
    const String before = e->Text();
    e->CommandProcessor(ecDeleteLastChar, 0, nullptr);
    EXPECT_EQ(e->Text(), c.expected) << i;
    EXPECT_EQ(e->CaretX(), c.caretX) << i;
    e->Undo();
    EXPECT_EQ(e->Text(), before) << i;
  }
  TSrcEdit* e = NewEditor(u"ab\ncd");
  e->SetCaretXY({1, 2});
  e->CommandProcessor(ecDeleteLastChar, 0, nullptr);
  ASSERT_TRUE(e->UndoList()->CanUndo());
  // A join is recorded as a deletion whose removed text is the line break itself.
  EXPECT_EQ(e->UndoList()->PeekItem()->ChangeReason(), crSilentDelete);
  EXPECT_EQ(e->UndoList()->PeekItem()->ChangeStr(), u"\r\n");
}

TEST_F(TSrcEditEditingTest, DeleteRemovesTheNextCharacterOrJoinsTheNextLine) {
  TSrcEdit* e = NewEditor(u"ab\ncd");
  e->SetCaretXY({2, 1});
  e->CommandProcessor(ecDeleteChar, 0, nullptr);
  EXPECT_EQ(e->Text(), u"a\r\ncd");
  e->SetCaretXY({4, 1});  // beyond the end: padded to the caret, then joined
  e->CommandProcessor(ecDeleteChar, 0, nullptr);
  EXPECT_EQ(e->Text(), u"a  cd");
  e->SetCaretXY({6, 1});
  // The earlier deletions left undo records; only with these gone does an empty list prove that
  // deleting at the end of the text records nothing.
  e->UndoList()->Clear();
  e->CommandProcessor(ecDeleteChar, 0, nullptr);
  EXPECT_FALSE(e->UndoList()->CanUndo());
}

TEST_F(TSrcEditEditingTest, EnterKeepsTheIndentWithAutoIndent) {
  for (bool autoIndent : {true, false}) {
    TSrcEdit* e = NewEditor(u"    abcdef");
    e->SetOptions(autoIndent ? e->Options() + eoAutoIndent : e->Options() - eoAutoIndent);
    // Column 8 lies between "abc" and "def", behind four blanks. Auto indent repeats those blanks
    // on the new line and puts the caret at column 5, and one undo removes both break and indent.
    e->SetCaretXY({8, 1});
    e->CommandProcessor(ecLineBreak, u'\r', nullptr);
    EXPECT_EQ(e->Text(), autoIndent ? u"    abc\r\n    def" : u"    abc\r\ndef") << autoIndent;
    EXPECT_EQ(e->CaretXY(), (TBufferCoord{autoIndent ? 5 : 1, 2})) << autoIndent;
    e->Undo();
    EXPECT_EQ(e->Text(), u"    abcdef") << autoIndent;
  }
}

TEST_F(TSrcEditEditingTest, WordAndLinePartDeletionsAreUndoneAsOneStep) {
  const struct {
    TSrcEditorCommand command;
    TBufferCoord caret;
    String expected;
    Integer caretX;
  } cases[] = {
      {ecDeleteWord, {5, 1}, u"one three\r\nfour", 5},  {ecDeleteEOL, {5, 1}, u"one \r\nfour", 5},
      {ecDeleteEOL, {14, 1}, u"one two threefour", 14}, {ecDeleteLastWord, {9, 1}, u"one three\r\nfour", 5},
      {ecDeleteBOL, {9, 1}, u"three\r\nfour", 1},
  };
  // Deleting "two" in either direction takes the blank after it along. Column 14 is the end of the
  // 13-character line, where deleting to the end removes the line break and joins "four".
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    TSrcEdit* e = NewEditor(u"one two three\nfour");
    e->SetCaretXY(c.caret);
    e->CommandProcessor(c.command, 0, nullptr);
    EXPECT_EQ(e->Text(), c.expected) << i;
    EXPECT_EQ(e->CaretX(), c.caretX) << i;
    e->Undo();
    EXPECT_EQ(e->Text(), u"one two three\r\nfour") << i;
  }
}

TEST_F(TSrcEditEditingTest, DeletingALineKeepsTheMarksOfTheFirstLineOnIt) {
  TSrcEdit* e = NewEditor(u"one\ntwo\nthree");
  e->SetBookMark(1, 1, 1);
  e->SetBookMark(2, 1, 2);
  e->SetCaretXY({2, 1});
  e->CommandProcessor(ecDeleteLine, 0, nullptr);
  EXPECT_EQ(e->Text(), u"two\r\nthree");
  Integer x = 0, y = 0;
  ASSERT_TRUE(e->GetBookMark(1, x, y));
  EXPECT_EQ(y, 1);
  ASSERT_TRUE(e->GetBookMark(2, x, y));
  EXPECT_EQ(y, 1);
  e->SetCaretXY({1, 1});
  e->CommandProcessor(ecGotoMarker0 + 1, 0, nullptr);
  EXPECT_EQ(e->CaretY(), 1);
  // The last line is emptied, not deleted; an empty last line stays.
  e->SetCaretXY({1, 2});
  e->CommandProcessor(ecDeleteLine, 0, nullptr);
  EXPECT_EQ(e->Lines()->Count(), 2);
  EXPECT_EQ(e->Lines()->LineRef(1), u"");
  e->CommandProcessor(ecDeleteLine, 0, nullptr);
  EXPECT_EQ(e->Lines()->Count(), 2);
  // Two undos answer three deletions: the one on the already empty last line changed nothing and
  // must not have left a step, or "one" would still be missing.
  e->Undo();
  e->Undo();
  EXPECT_EQ(e->Text(), u"one\r\ntwo\r\nthree");
}

TEST_F(TSrcEditEditingTest, TheInputMethodsStringIsInsertedOverwritesOrReplacesTheSelection) {
  const struct {
    bool inserting;
    bool select;
    TBufferCoord caret;
    String expected;
  } cases[] = {
      {true, false, {2, 1}, u"a\u03b1\u03b2bcd"},
      {false, false, {2, 1}, u"a\u03b1\u03b2d"},
      {false, false, {4, 1}, u"abc\u03b1\u03b2"},
      {true, false, {7, 1}, u"abcd  \u03b1\u03b2"},
      {true, true, {1, 1}, u"\u03b1\u03b2cd"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    TSrcEdit* e = NewEditor(u"abcd");
    e->SetInsertMode(c.inserting);
    e->SetCaretXY(c.caret);
    if (c.select) e->SetCaretAndSelection({3, 1}, {3, 1}, {1, 1});  // made backwards
    // The string travels in the data pointer, which is not const, hence the cast. When
    // overwriting, its two characters replace "bc"; at column 4 only "d" is left to replace and
    // the rest extends the line.
    e->CommandProcessor(ecImeStr, 0, const_cast<Char*>(u"\u03b1\u03b2"));
    EXPECT_EQ(e->LineText(), c.expected) << i;
    e->Undo();
    EXPECT_EQ(e->LineText(), u"abcd") << i;
  }
}

TEST_F(TSrcEditEditingTest, ClearAllForgetsTextMarksAndUndo) {
  TSrcEdit* e = NewEditor(u"one\ntwo");
  e->SetBookMark(4, 1, 2);
  // Typing first makes the editor modified and gives it something to undo, so that the checks
  // after clearing mean something.
  e->CommandProcessor(ecChar, u'x', nullptr);
  ASSERT_TRUE(e->Modified());
  e->CommandProcessor(ecClearAll, 0, nullptr);
  // Cleared means no lines at all, not one empty line.
  EXPECT_EQ(e->Lines()->Count(), 0);
  EXPECT_FALSE(e->IsBookmark(4));
  EXPECT_EQ(e->Marks()->Count(), 0);
  EXPECT_FALSE(e->UndoList()->CanUndo());
  EXPECT_FALSE(e->Modified());
}

}  // namespace
