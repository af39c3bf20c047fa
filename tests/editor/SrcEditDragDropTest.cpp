// Text drag and drop through the headless display's test input: within one
// editor (a move, a copy with Ctrl), between editors (a copy, a move with
// Shift), text from elsewhere dropped as a copy, our text taken by a target
// that is no editor, and drags that end without a drop. A drag runs a loop
// of its own until the release, so each drag's input goes in whole before
// the loop starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/SrcEdit.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Ole.h"
#include "platform/win/OleData.h"
#include "platform/win/WinUser.h"

using namespace editor;

namespace {

// A window of another kind that takes text: the effect it answers, and
// the text it was given.
class TTextTaker : public TInterfacedObject, public virtual IDropTarget {
  QM_CLASS(TTextTaker, TInterfacedObject)
  QM_INTERFACES(IDropTarget)
 public:
  DWORD Answer = DROPEFFECT_MOVE;
  String Text;
  HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override { return Choose(effect); }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override { return Choose(effect); }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    TBytes bytes;
    if (RenderDataObjectFormat(data, CF_UNICODETEXT, bytes)) Text = reinterpret_cast<const char16_t*>(bytes.data());
    return Choose(effect);
  }

 private:
  HRESULT Choose(DWORD* effect) {
    *effect &= Answer;
    return S_OK;
  }
};
QM_CLASS_IMPL(TTextTaker)

// Drops on the release, as a program's drag does.
class TReleaseSource : public TInterfacedObject, public virtual IDropSource {
  QM_CLASS(TReleaseSource, TInterfacedObject)
  QM_INTERFACES(IDropSource)
 public:
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return keys & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};
QM_CLASS_IMPL(TReleaseSource)

class TSrcEditDragDropTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    fForm = NewForm(900, 200);
  }
  // Editors side by side, each 300 pixels wide.
  TSrcEdit* NewEditor(const String& text) {
    TSrcEdit* e = Add<TSrcEdit>(fForm);
    e->SetBounds(300 * fCount++, 0, 300, 200);
    e->SetText(text);
    Pump();
    return e;
  }
  // The centre of a position's character cell.
  static POINT At(TSrcEdit* e, TBufferCoord p) {
    const TPoint px = e->RowColumnToPixels(e->BufferToDisplayPos(p));
    return POINT{px.X + 1, px.Y + e->LineHeight() / 2};
  }
  // A person's drag of the selection from a position of one editor to a
  // position (the left edge of its cell) of a window, with keys held.
  void DragText(TSrcEdit* from, TBufferCoord at, HWND to, POINT dropAt, std::vector<BYTE> keys = {}) {
    // Past the double-click time, so that each press is a press again.
    fClock.Advance(1000);
    from->SetFocus();
    Pump();
    for (BYTE k : keys) TestKeyDown(k);
    const POINT p = At(from, at);
    TestMouseMove(from->Handle(), p.x, p.y);
    TestMouseDown(from->Handle(), p.x, p.y);
    TestMouseMove(from->Handle(), p.x + 8, p.y);
    TestMouseMove(to, dropAt.x + 2, dropAt.y);
    TestMouseMove(to, dropAt.x, dropAt.y);
    TestMouseUp(to, dropAt.x, dropAt.y);
    for (BYTE k : keys) TestKeyUp(k);
    Pump();
  }
  void DragText(TSrcEdit* from, TBufferCoord at, TSrcEdit* to, TBufferCoord dropAt, std::vector<BYTE> keys = {}) {
    const TPoint px = to->RowColumnToPixels(to->BufferToDisplayPos(dropAt));
    DragText(from, at, to->Handle(), POINT{px.X, px.Y + to->LineHeight() / 2}, keys);
  }
  static void Select(TSrcEdit* e, TBufferCoord from, TBufferCoord to) { e->SetCaretAndSelection(to, from, to); }

  TTestClock fClock;
  TForm* fForm = nullptr;
  int fCount = 0;
};

TEST_F(TSrcEditDragDropTest, WithinOneEditorADropMovesOrWithCtrlCopiesAndIsUndoneInOneStep) {
  TSrcEdit* e = NewEditor(u"alpha beta gamma");
  struct TCase {
    const char* what;
    TBufferCoord dropAt;
    std::vector<BYTE> keys;
    const char16_t* text;
    TBufferCoord caret, selEnd;
  } cases[] = {
      {"inside the selection", {9, 1}, {}, u"alpha beta gamma", {9, 1}, {11, 1}},
      {"a move to its end", {11, 1}, {}, u"alpha beta gamma", {11, 1}, {11, 1}},
      {"a move before it", {1, 1}, {}, u"betaalpha  gamma", {1, 1}, {5, 1}},
      {"a move after it", {17, 1}, {}, u"alpha  gammabeta", {13, 1}, {17, 1}},
      {"a copy to its end", {11, 1}, {VK_CONTROL}, u"alpha betabeta gamma", {11, 1}, {15, 1}},
      {"a copy to its start", {7, 1}, {VK_CONTROL}, u"alpha betabeta gamma", {7, 1}, {11, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    e->SetText(u"alpha beta gamma");
    e->ClearUndo();
    Select(e, {7, 1}, {11, 1});
    DragText(e, {8, 1}, e, c.dropAt, c.keys);
    EXPECT_EQ(e->LineText(), c.text);
    EXPECT_EQ(e->DragCursor(), c.keys.empty() ? crDrag : crMultiDrag) << "the cursor says a copy with Ctrl";
    if (c.text != std::u16string_view(u"alpha beta gamma")) {
      EXPECT_EQ(e->CaretXY(), c.caret) << "the caret at the dropped text's start";
      EXPECT_EQ(e->SelText(), u"beta");
      EXPECT_EQ(e->BlockEnd(), c.selEnd);
      e->Undo();
      EXPECT_EQ(e->LineText(), u"alpha beta gamma") << "one undo takes the drop back whole";
      EXPECT_FALSE(e->CanUndo());
    } else {
      EXPECT_FALSE(e->CanUndo()) << "nothing to undo";
    }
  }
}

TEST_F(TSrcEditDragDropTest, AThreeLineMoveLandsWhereItWasSeenAndOneUndoRestoresIt) {
  TSrcEdit* e = NewEditor(u"l1\nl2\nl3\nl4\nl5\nl6");
  Select(e, {1, 1}, {1, 4});
  DragText(e, {1, 2}, e, {1, 6});
  EXPECT_EQ(e->Text(), u"l4\r\nl5\r\nl1\r\nl2\r\nl3\r\nl6");
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{1, 3}));
  EXPECT_EQ(e->SelText(), u"l1\r\nl2\r\nl3\r\n");
  e->Undo();
  EXPECT_EQ(e->Text(), u"l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6");
  e->Redo();
  EXPECT_EQ(e->Text(), u"l4\r\nl5\r\nl1\r\nl2\r\nl3\r\nl6");
}

TEST_F(TSrcEditDragDropTest, BetweenEditorsADropCopiesOrWithShiftMovesAndAReadOnlySourceKeepsItsText) {
  struct TCase {
    const char* what;
    std::vector<BYTE> keys;
    bool sourceReadOnly;
    const char16_t* source;
  } cases[] = {
      {"a copy", {}, false, u"take this"},
      {"a move with Shift", {VK_SHIFT}, false, u"take "},
      {"a read-only source", {VK_SHIFT}, true, u"take this"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    fCount = 0;
    TSrcEdit* from = NewEditor(u"take this");
    TSrcEdit* to = NewEditor(u"into here");
    from->SetReadOnly(c.sourceReadOnly);
    Select(from, {6, 1}, {10, 1});
    DragText(from, {7, 1}, to, {6, 1}, c.keys);
    EXPECT_EQ(from->LineText(), c.source);
    EXPECT_EQ(to->LineText(), u"into thishere");
    EXPECT_EQ(to->SelText(), u"this");
    EXPECT_EQ(to->CaretXY(), (TBufferCoord{6, 1}));
    // Each editor undoes its own part.
    to->Undo();
    EXPECT_EQ(to->LineText(), u"into here");
    if (!c.sourceReadOnly) {
      from->Undo();
      EXPECT_EQ(from->LineText(), u"take this");
    }
    FreeObject(from);
    FreeObject(to);
  }
}

TEST_F(TSrcEditDragDropTest, AReadOnlyTargetRefusesAndACancelledDragPutsTheCaretBack) {
  TSrcEdit* from = NewEditor(u"some text");
  TSrcEdit* to = NewEditor(u"read only");
  to->SetReadOnly(true);
  Select(from, {1, 1}, {5, 1});
  DragText(from, {2, 1}, to, {3, 1});
  EXPECT_EQ(from->LineText(), u"some text");
  EXPECT_EQ(to->LineText(), u"read only");
  EXPECT_EQ(from->SelText(), u"some");
  EXPECT_FALSE(from->ScrollTimer()->Enabled());

  // Escape ends the drag: the text and selection stay, and the caret that
  // followed the mouse goes back to the press.
  fClock.Advance(1000);
  from->SetFocus();
  Pump();
  const POINT p = At(from, {2, 1});
  const POINT far = At(from, {8, 1});
  TestMouseMove(from->Handle(), p.x, p.y);
  TestMouseDown(from->Handle(), p.x, p.y);
  TestMouseMove(from->Handle(), far.x, far.y);
  TestMouseMove(from->Handle(), far.x + 2, far.y);
  TestPressKey(VK_ESCAPE);
  TestMouseUp(from->Handle(), far.x, far.y);
  Pump();
  EXPECT_EQ(from->LineText(), u"some text");
  EXPECT_EQ(from->SelText(), u"some");
  EXPECT_EQ(from->CaretXY(), (TBufferCoord{2, 1}));
  EXPECT_FALSE(from->ScrollTimer()->Enabled());
}

TEST_F(TSrcEditDragDropTest, AnotherWindowTakesOurTextAndAMoveThereRemovesIt) {
  ASSERT_TRUE(Succeeded(OleInitialize(nullptr)));
  TSrcEdit* e = NewEditor(u"give away");
  TForm* other = NewForm(200, 100);
  other->SetBounds(100, 300, 200, 100);
  Pump();
  auto* taker = NewObject<TTextTaker>();
  Ref<IDropTarget> target(taker);
  ASSERT_EQ(RegisterDragDrop(other->Handle(), target.Get()), S_OK);
  const struct {
    DWORD answer;
    bool readOnly;
    const char16_t* left;
  } cases[] = {
      {DROPEFFECT_COPY, false, u"give away"},
      {DROPEFFECT_MOVE, false, u"give "},
      {DROPEFFECT_MOVE, true, u"give away"},  // a read-only source keeps its text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer + 10 * c.readOnly);
    taker->Answer = c.answer;
    taker->Text.clear();
    e->SetReadOnly(false);
    e->SetText(u"give away");
    e->ClearUndo();
    e->SetReadOnly(c.readOnly);
    Select(e, {6, 1}, {10, 1});
    DragText(e, {7, 1}, other->Handle(), POINT{50, 50});
    EXPECT_EQ(taker->Text, u"away");
    EXPECT_EQ(e->LineText(), c.left);
    if (e->CanUndo()) {
      e->Undo();
      EXPECT_EQ(e->LineText(), u"give away") << "the removal is one undo step";
      EXPECT_FALSE(e->CanUndo());
    }
  }
  RevokeDragDrop(other->Handle());
  OleUninitialize();
}

TEST_F(TSrcEditDragDropTest, TextFromElsewhereDropsAsACopySelectedWithTheCaretAtItsStart) {
  ASSERT_TRUE(Succeeded(OleInitialize(nullptr)));
  TSrcEdit* e = NewEditor(u"one\ntwo");
  // Even when the data names our drag format: a drag of this process it is
  // not, so it counts as text from elsewhere.
  const UINT ourFormat = RegisterClipboardFormat(u"SrcEdit Drag Source");
  const String text = u"new\r\ntext";
  TBytes unicode(reinterpret_cast<const uint8_t*>(text.c_str()),
                 reinterpret_cast<const uint8_t*>(text.c_str() + text.size() + 1));
  Ref<IDataObject> data = CreateBlockDataObject(
      {{CF_UNICODETEXT, unicode}, {static_cast<CLIPFORMAT>(ourFormat), TBytes(8, 0xAB)}});
  Ref<IDropSource> source(NewObject<TReleaseSource>());
  const TPoint px = e->RowColumnToPixels(e->BufferToDisplayPos({3, 2}));
  // The drag begins beside the editor, as a program's drag begins in its
  // own window, with the button down when the loop starts.
  TestMouseMove(fForm->Handle(), 600, 100);
  TestMouseDown(fForm->Handle(), 600, 100);
  Pump();
  TestMouseMove(e->Handle(), px.X, px.Y + e->LineHeight() / 2);
  TestMouseUp(e->Handle(), px.X, px.Y + e->LineHeight() / 2);
  DWORD effect = DROPEFFECT_NONE;
  EXPECT_EQ(DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  Pump();
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(e->Text(), u"one\r\ntwnew\r\ntexto");
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{3, 2}));
  EXPECT_EQ(e->SelText(), u"new\r\ntext");
  e->Undo();
  EXPECT_EQ(e->Text(), u"one\r\ntwo");
  EXPECT_FALSE(e->CanUndo());
  OleUninitialize();
}

}  // namespace
