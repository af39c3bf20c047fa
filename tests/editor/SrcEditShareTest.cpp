// Editors sharing one buffer with its undo and redo lists: each shows and
// hears every change with a caret of its own, undo in either undoes the
// shared list, and freeing the editors in any order leaves the rest
// working on a buffer that is still there.
#include <gtest/gtest.h>

#include <memory>

#include "editor/HighlighterPas.h"
#include "editor/SrcEdit.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/win/WinUser.h"

using namespace editor;

namespace {

class TSrcEditShareTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    fForm = NewForm(900, 200);
  }
  // Editors side by side on one form, each 300 pixels wide.
  TSrcEdit* NewEditor(const String& text) {
    TSrcEdit* e = Add<TSrcEdit>(fForm);
    e->SetBounds(300 * fCount++, 0, 300, 200);
    e->SetText(text);
    Pump();
    return e;
  }
  void Type(TSrcEdit* e, const String& text) {
    e->SetFocus();
    Pump();
    TestTypeText(text);
    Pump();
  }
  // The dark pixels of the first row's text, which typing there adds to.
  static int InkOfFirstRow(TSrcEdit* e) {
    return CountColor(e, TRect(e->GutterWidth() + 2, 0, e->ClientWidth(), e->LineHeight()), Rgb(clBlack));
  }
  // Each editor's own change handler, told once per finished change.
  static std::shared_ptr<int> CountChanges(TSrcEdit* e) {
    auto n = std::make_shared<int>(0);
    e->OnChange = [n](TObject*) { ++*n; };
    return n;
  }

  TForm* fForm = nullptr;
  int fCount = 0;
};

TEST_F(TSrcEditShareTest, TwoEditorsShowTheSameTextWithTheirOwnCaretsAndUndoTogether) {
  TSrcEdit* a = NewEditor(u"alpha\nbeta\ngamma");
  TSrcEdit* b = NewEditor(u"b's own text, hidden while sharing");
  b->SetLinesPointer(a);
  Pump();
  EXPECT_EQ(b->Lines(), a->Lines());
  EXPECT_EQ(b->UndoList(), a->UndoList());
  EXPECT_EQ(b->ChainedEditor(), a);
  auto changesA = CountChanges(a), changesB = CountChanges(b);
  // One undo step a character, so that each editor's undo can be counted.
  a->SetOptions(a->Options() - eoGroupUndo);
  b->SetOptions(b->Options() - eoGroupUndo);

  b->SetCaretXY({3, 3});
  const int inkBefore = InkOfFirstRow(b);
  a->SetCaretXY({1, 1});
  Type(a, u"xyz");
  EXPECT_EQ(b->Text(), u"xyzalpha\r\nbeta\r\ngamma");
  EXPECT_GT(InkOfFirstRow(b), inkBefore) << "the second editor repaints the changed line";
  EXPECT_EQ(*changesA, 3);
  EXPECT_EQ(*changesB, 3) << "both hear every change";
  EXPECT_EQ(a->CaretXY(), (TBufferCoord{4, 1}));
  EXPECT_EQ(b->CaretXY(), (TBufferCoord{3, 3})) << "the other caret stays where it was";
  EXPECT_TRUE(a->Modified());
  EXPECT_TRUE(b->Modified());

  // Typing in the second editor goes into the same list; undo in either
  // takes back the last change, whoever made it.
  Type(b, u"!");
  EXPECT_EQ(a->Lines()->Get(2), u"ga!mma");
  a->Undo();
  EXPECT_EQ(b->Lines()->Get(2), u"gamma");
  for (int i = 0; i < 3; ++i) b->Undo();
  EXPECT_EQ(a->Lines()->Get(0), u"alpha");
  EXPECT_FALSE(a->CanUndo());
  EXPECT_TRUE(b->CanRedo());
  b->Redo();
  EXPECT_EQ(a->Lines()->Get(0), u"xalpha");

  // Clearing the buffer resets both views.
  a->Lines()->Clear();
  EXPECT_EQ(b->CaretXY(), (TBufferCoord{1, 1}));
  EXPECT_FALSE(b->CanUndo());

  b->RemoveLinesPointer();
  EXPECT_EQ(b->Text(), u"b's own text, hidden while sharing");
  EXPECT_EQ(b->ChainedEditor(), nullptr);
  const int heard = *changesB;
  Type(a, u"q");
  EXPECT_EQ(*changesB, heard) << "an unhooked editor hears the other buffer no more";
}

TEST_F(TSrcEditShareTest, AChangeThatTurnsTheLinesBelowIntoACommentRepaintsThemInBoth) {
  TSrcEdit* a = NewEditor(u"x := 1;\ny := 2;\nz := 3;");
  TSrcEdit* b = NewEditor(u"");
  auto* lex = NewObject<TSrcPasLex>(fForm);
  lex->CommentAttri()->SetForeground(clRed);
  a->SetHighlighter(lex);
  b->SetHighlighter(lex);
  b->SetLinesPointer(a);
  Pump();
  auto redOfLastRow = [](TSrcEdit* e) {
    return CountColor(e, TRect(e->GutterWidth() + 2, 2 * e->LineHeight(), e->ClientWidth(), 3 * e->LineHeight()),
                      Rgb(clRed));
  };
  ASSERT_EQ(redOfLastRow(b), 0);
  a->SetCaretXY({1, 1});
  Type(a, u"{");
  // The first editor to hear the change stores the new ranges; the other
  // still repaints every line they reach.
  EXPECT_GT(redOfLastRow(a), 0);
  EXPECT_EQ(redOfLastRow(b), redOfLastRow(a));
}

TEST_F(TSrcEditShareTest, FreeingEitherEditorLeavesTheOtherWorking) {
  for (const bool ownerFirst : {true, false}) {
    TSrcEdit* a = NewEditor(u"shared");
    TSrcEdit* b = NewEditor(u"own");
    b->SetLinesPointer(a);
    b->SetCaretXY({7, 1});
    Pump();
    TSrcEdit* left = ownerFirst ? b : a;
    FreeObject(ownerFirst ? a : b);
    Pump();
    EXPECT_EQ(left->Lines()->Get(0), ownerFirst ? u"own" : u"shared") << ownerFirst;
    EXPECT_EQ(left->ChainedEditor(), nullptr);
    EXPECT_EQ(left->CaretXY().Line, 1);
    left->SetCaretXY({1, 1});
    Type(left, u"+");
    EXPECT_EQ(left->Lines()->Get(0), ownerFirst ? u"+own" : u"+shared") << ownerFirst;
    left->Undo();
    EXPECT_EQ(left->Lines()->Get(0), ownerFirst ? u"own" : u"shared") << ownerFirst;
    FreeObject(left);
  }
}

TEST_F(TSrcEditShareTest, ThreeEditorsHearEveryChangeAndAnyOfThemMayGoFirst) {
  TSrcEdit* a = NewEditor(u"one\ntwo");
  TSrcEdit* b = NewEditor(u"");
  TSrcEdit* c = NewEditor(u"");
  b->SetLinesPointer(a);
  c->SetLinesPointer(a);
  auto changesA = CountChanges(a), changesB = CountChanges(b), changesC = CountChanges(c);
  Type(a, u"1");
  EXPECT_EQ(*changesA + *changesB + *changesC, 3);

  // The middle one goes: the last one still hears the buffer, through the
  // handlers the middle one had saved.
  FreeObject(b);
  Type(a, u"2");
  EXPECT_EQ(*changesA, 2);
  EXPECT_EQ(*changesC, 2);
  c->SetCaretXY({2, 2});
  a->Lines()->Clear();
  EXPECT_EQ(c->CaretXY(), (TBufferCoord{1, 1}));

  // The owner goes: the last one is back on its own buffer.
  FreeObject(a);
  EXPECT_EQ(c->Lines()->Count(), 0);
  Type(c, u"3");
  EXPECT_EQ(c->Text(), u"3");
  EXPECT_EQ(*changesC, 3);
}

TEST_F(TSrcEditShareTest, HookingTwiceFailsTheAssertionAndLeavesTheFirstSharing) {
  TSrcEdit* a = NewEditor(u"a");
  TSrcEdit* b = NewEditor(u"b");
  TSrcEdit* c = NewEditor(u"c");
  c->SetLinesPointer(a);
  EXPECT_THROW(c->SetLinesPointer(b), EAssertionFailed);
  EXPECT_THROW(c->HookTextBuffer(b->Lines(), b->UndoList(), b->RedoList()), EAssertionFailed);
  EXPECT_THROW(c->UnHookTextBuffer(), EAssertionFailed) << "a chained editor unhooks by RemoveLinesPointer";
  EXPECT_EQ(c->Lines(), a->Lines());
  EXPECT_EQ(c->ChainedEditor(), a);
  // A buffer hooked without chaining unhooks on its own.
  b->HookTextBuffer(a->Lines(), a->UndoList(), a->RedoList());
  EXPECT_EQ(b->Text(), u"a");
  b->UnHookTextBuffer();
  EXPECT_EQ(b->Text(), u"b");
  b->UnHookTextBuffer();  // on its own buffer: nothing
  EXPECT_EQ(b->Text(), u"b");
}

TEST_F(TSrcEditShareTest, TheCaretComesInsideAShorterBufferAndWordWrapFollowsIt) {
  TSrcEdit* a = NewEditor(u"a much longer line than the window is wide, wrapped in rows");
  TSrcEdit* b = NewEditor(u"1\n2\n3\n4\n5");
  b->SetWordWrap(true);
  b->SetCaretXY({2, 5});
  b->SetLinesPointer(a);
  Pump();
  EXPECT_EQ(b->CaretXY(), (TBufferCoord{1, 1}));
  EXPECT_FALSE(b->SelAvail());
  EXPECT_TRUE(b->WordWrap());
  EXPECT_GT(b->DisplayLineCount(), 1) << "the shared line is wrapped in the second editor";
  EXPECT_EQ(a->DisplayLineCount(), 1);
  b->RemoveLinesPointer();
  EXPECT_EQ(b->DisplayLineCount(), 5);
}

}  // namespace
