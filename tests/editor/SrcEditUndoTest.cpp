// Undo and redo of changes made through the selection and column blocks:
// which items one step replays, the text and caret it leaves, the redo
// list's life, and the modified state that follows the undo list.
#include <gtest/gtest.h>

#include "editor/Search.h"
#include "editor/SrcEdit.h"
#include "platform/rtl/Strings.h"
#include "tests/editor/SrcEditFixture.h"

using namespace editor;

namespace {

class TSrcEditUndoTest : public TSrcEditFormTest {
 protected:
  // A block indent as the command records it: the indent as a column
  // paste, then the two indent items, under one change number.
  static void Indent(TSrcEdit* e, Integer lines) {
    e->BeginUndoBlock();
    String indent;
    for (Integer i = 0; i < lines; ++i) indent += i ? u"\r\n  " : u"  ";
    e->InsertColumnBlock({1, 1}, {1, lines}, indent, true);
    e->UndoList()->AddChange(crIndent, {1, 1}, {1, lines}, String(), smNormal);
    e->UndoList()->AddChange(crIndent, {1, 1}, {1, lines}, String(), smNormal);
    e->EndUndoBlock();
  }
};

TEST_F(TSrcEditUndoTest, SelTextIsUndoneAndRedoneAsOneStep) {
  const struct {
    const char16_t* name;
    TSrcSelectionMode mode;
    TBufferCoord from, to;
    const char16_t* replacement;
    const char16_t* changed;
  } cases[] = {
      {u"a word", smNormal, {6, 2}, {7, 2}, u"Core", u"unit A;|uses Core;"},
      {u"across lines", smNormal, {6, 1}, {5, 2}, u"X\r\nY", u"unit X|Y B;"},
      {u"into nothing", smNormal, {1, 1}, {1, 1}, u"{ }", u"{ }unit A;|uses B;"},
      {u"deleted", smNormal, {2, 1}, {2, 2}, u"", u"uses B;"},
      {u"whole lines", smLine, {3, 1}, {4, 1}, u"", u"uses B;"},
      {u"a column", smColumn, {2, 1}, {4, 2}, u"", u"ut A;|us B;"},
  };
  for (const auto& c : cases) {
    TSrcEdit* e = NewEditor(u"unit A;\nuses B;");
    e->SetSelectionMode(c.mode);
    e->SetCaretAndSelection(c.to, c.from, c.to);
    e->SetSelText(c.replacement);
    EXPECT_EQ(Joined(e), c.changed) << String(c.name);
    EXPECT_TRUE(e->Modified()) << String(c.name);
    e->Undo();
    EXPECT_EQ(Joined(e), u"unit A;|uses B;") << String(c.name);
    EXPECT_FALSE(e->CanUndo()) << String(c.name);
    EXPECT_EQ(e->SelAvail(), c.from != c.to) << String(c.name);
    e->Redo();
    EXPECT_EQ(Joined(e), c.changed) << String(c.name);
    EXPECT_FALSE(e->CanRedo()) << String(c.name);
    e->Undo();
    EXPECT_EQ(Joined(e), u"unit A;|uses B;") << String(c.name);
  }
}

// A column block is the display columns it shows: with tab width 4 a tab
// before it moves its characters, one inside it goes with it, one its
// right edge cuts stays, and one its left edge cuts becomes the spaces
// left of the block. Undo gives every row back as it was, short rows
// without padding, and redo deletes the same columns again.
TEST_F(TSrcEditUndoTest, AColumnBlockIsDeletedAndRestoredByItsDisplayColumns) {
  const struct {
    const char16_t* name;
    const char16_t* text;
    TBufferCoord from, to;
    const char16_t* deleted;
  } cases[] = {
      {u"a tab before", u"\tabcd\n12345678", {3, 1}, {8, 2}, u"\tad|123458"},
      {u"a tab inside", u"a\tb\n123456", {2, 1}, {5, 2}, u"ab|156"},
      {u"a tab cut on the right", u"a\tb\n123456", {1, 1}, {3, 2}, u"\tb|3456"},
      {u"a tab cut on the left", u"ab\tcd\n123456", {5, 1}, {4, 2}, u"ab d|1236"},
      {u"short rows", u"abcdef\nab\nabcd\nabcdef", {3, 1}, {6, 4}, u"abf|ab|ab|abf"},
  };
  for (const auto& c : cases) {
    TSrcEdit* e = NewEditor(c.text);
    e->SetTabWidth(4);
    const String before = Joined(e);
    e->SetSelectionMode(smColumn);
    e->SetCaretAndSelection(c.to, c.from, c.to);
    e->CommandProcessor(ecDeleteChar, 0, nullptr);
    EXPECT_EQ(Joined(e), c.deleted) << String(c.name);
    e->Undo();
    EXPECT_EQ(Joined(e), before) << String(c.name);
    EXPECT_FALSE(e->CanUndo()) << String(c.name);
    e->Redo();
    EXPECT_EQ(Joined(e), c.deleted) << String(c.name);
    e->Undo();
    EXPECT_EQ(Joined(e), before) << String(c.name);
  }
}

// The caret and the block stop at MaxScrollWidth + 1 even inside a longer
// line; a replacement made by search lies beyond, and undo and redo replay
// it where it was.
TEST_F(TSrcEditUndoTest, ChangesBeyondTheScrollWidthAreUndoneAndRedoneWhereTheyWere) {
  const struct {
    const char16_t* search;
    const char16_t* replacement;
    const char16_t* changed;
  } cases[] = {
      {u"ABC", u"xyz", u"abcdefghij0123456789xyzDEFGHIJ"},
      {u"ABC", u"", u"abcdefghij0123456789DEFGHIJ"},
      {u"J", u"jj", u"abcdefghij0123456789ABCDEFGHIjj"},
  };
  TOwned<TSrcEditTextSearch> engine = MakeOwned<TSrcEditTextSearch>(nullptr);
  for (const auto& c : cases) {
    TSrcEdit* e = NewEditor(u"abcdefghij0123456789ABCDEFGHIJ");
    e->SetOptions(e->Options() + eoScrollPastEol);
    e->SetMaxScrollWidth(10);
    e->SetSearchEngine(engine.get());
    e->SearchReplace(c.search, c.replacement, {ssoMatchCase, ssoReplaceAll, ssoEntireScope});
    EXPECT_EQ(Joined(e), c.changed) << String(c.search);
    e->Undo();
    EXPECT_EQ(Joined(e), u"abcdefghij0123456789ABCDEFGHIJ") << String(c.replacement);
    e->Redo();
    EXPECT_EQ(Joined(e), c.changed) << String(c.replacement);
    e->SetSearchEngine(nullptr);
  }
}

TEST_F(TSrcEditUndoTest, ChangesOfOneReasonGroupUnlessABreakOrTheOptionSeparatesThem) {
  const struct {
    bool group;
    bool breakAfterSecond;
    int undos;
  } cases[] = {{true, false, 1}, {false, false, 3}, {true, true, 2}};
  for (const auto& c : cases) {
    TSrcEdit* e = NewEditor(u"");
    if (!c.group) e->SetOptions(e->Options() - eoGroupUndo);
    for (const char16_t* typed : {u"a", u"b", u"c"}) {
      e->SetSelText(typed);
      if (c.breakAfterSecond && *typed == u'b') e->UndoList()->AddGroupBreak();
    }
    ASSERT_EQ(Joined(e), u"abc");
    int undos = 0;
    while (e->CanUndo() && undos < 10) {
      e->Undo();
      ++undos;
    }
    EXPECT_EQ(undos, c.undos) << c.group << c.breakAfterSecond;
    EXPECT_EQ(Joined(e), u"");
  }
}

TEST_F(TSrcEditUndoTest, ABlockIndentIsOneStepAndTwoIndentsAreTwo) {
  TSrcEdit* e = NewEditor(u"a\nb\nc");
  Indent(e, 3);
  EXPECT_EQ(Joined(e), u"  a|  b|  c");
  e->Undo();
  EXPECT_EQ(Joined(e), u"a|b|c");
  EXPECT_FALSE(e->CanUndo());
  e->Redo();  // the column paste comes back; the indent items only select
  EXPECT_EQ(Joined(e), u"  a|  b|  c");
  e->Undo();
  Indent(e, 3);
  Indent(e, 3);
  EXPECT_EQ(Joined(e), u"    a|    b|    c");
  e->Undo();
  EXPECT_EQ(Joined(e), u"  a|  b|  c");
  e->Undo();
  EXPECT_EQ(Joined(e), u"a|b|c");
}

TEST_F(TSrcEditUndoTest, AReadOnlyEditorNeitherUndoesNorSaysItCould) {
  TSrcEdit* e = NewEditor(u"text");
  e->SetCaretAndSelection({5, 1}, {1, 1}, {5, 1});
  e->SetSelText(u"other");
  e->SetReadOnly(true);
  EXPECT_TRUE(e->UndoList()->CanUndo());
  EXPECT_FALSE(e->CanUndo());
  e->Undo();
  EXPECT_EQ(e->Lines()->Get(0), u"other");
  e->SetReadOnly(false);
  e->Undo();
  EXPECT_EQ(e->Lines()->Get(0), u"text");
  e->SetReadOnly(true);
  EXPECT_FALSE(e->CanRedo());
  e->Redo();
  EXPECT_EQ(e->Lines()->Get(0), u"text");
}

TEST_F(TSrcEditUndoTest, UndoingBackToTheSavedStateClearsModified) {
  TSrcEdit* e = NewEditor(u"unit A;");
  e->SetSelText(u"x");
  e->SetModified(false);
  e->SetCaretXY({3, 1});
  e->SetSelText(u"y");
  EXPECT_TRUE(e->Modified());
  e->Undo();
  EXPECT_FALSE(e->Modified());
  EXPECT_EQ(e->Lines()->Get(0), u"xunit A;");
  e->Undo();
  EXPECT_TRUE(e->Modified());  // undone past the saved state
  e->Redo();
  EXPECT_FALSE(e->Modified());
}

TEST_F(TSrcEditUndoTest, OnlyANewChangeClearsTheRedoList) {
  TSrcEdit* e = NewEditor(u"");
  e->SetSelText(u"one");
  e->UndoList()->AddGroupBreak();
  e->SetSelText(u" two");
  e->Undo();
  e->Undo();
  EXPECT_EQ(Joined(e), u"");
  e->Redo();  // records in the undo list, but leaves the rest to redo
  EXPECT_EQ(Joined(e), u"one");
  EXPECT_TRUE(e->CanRedo());
  e->SetSelText(u"!");
  EXPECT_FALSE(e->CanRedo());
}

TEST_F(TSrcEditUndoTest, TheBoundAndTheLockReachBothLists) {
  TSrcEdit* e = NewEditor(u"");
  EXPECT_EQ(e->MaxUndo(), 1024);
  e->SetMaxUndo(5);
  e->SetMaxUndo(-1);
  EXPECT_EQ(e->MaxUndo(), 5);
  EXPECT_EQ(e->RedoList()->MaxUndoActions(), 5);
  e->LockUndo();
  e->SetSelText(u"quiet");
  e->UnlockUndo();
  EXPECT_FALSE(e->CanUndo());
  EXPECT_EQ(Joined(e), u"quiet");
}

}  // namespace
