// Typing at the caret: insert and overwrite, padding up to a caret in
// virtual space, refused control characters, a typed selection and the
// undo steps each records.
#include <gtest/gtest.h>

#include <iterator>

#include "editor/SrcEdit.h"
#include "platform/vcl/ControlFormFixture.h"

using namespace editor;

namespace {

class TSrcEditEditingTest : public TControlFormTest {
 protected:
  TSrcEdit* NewEditor(const String& text) {
    TSrcEdit* e = Add<TSrcEdit>(NewForm(400, 200));
    e->SetText(text);
    Pump();
    return e;
  }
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
    e->SetCaretXY(c.caret);
    Type(e, u'X');
    EXPECT_EQ(e->LineText(), c.expected) << i;
    EXPECT_EQ(e->CaretX(), c.caretAfter) << i;
    e->Undo();
    EXPECT_EQ(e->LineText(), c.line) << i;
  }
}

TEST_F(TSrcEditEditingTest, ControlCharactersAndReadOnlyEditorsTypeNothing) {
  TSrcEdit* e = NewEditor(u"abc");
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
  e->Undo();
  EXPECT_EQ(e->LineText(), u"hello world");
}

}  // namespace
