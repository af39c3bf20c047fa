// Keyboard and mouse input of the editor through the headless display's
// test input: typing, keys that run commands, Alt + keypad codes, caret
// placement and selection by mouse, the start of a text drag, auto-scroll
// on the test clock and gutter clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/SrcEdit.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/win/WinUser.h"

using namespace editor;

namespace {

// Feeds a focused editor with synthetic keys, clicks and moves, and checks its text, selection,
// caret and events. NewEditor builds and focuses the editor, and At turns a buffer position into a
// point to click. The tests pump after sending input and before looking at the result, since the
// input takes effect while messages are handled. Timed scrolling depends on a test clock that the
// test itself advances.
class TSrcEditInputTest : public TControlFormTest {
 protected:
  TSrcEdit* NewEditor(const String& text) {
    TForm* form = NewForm(400, 300);
    TSrcEdit* e = Add<TSrcEdit>(form);
    e->SetBounds(0, 0, 400, 300);
    e->SetText(text);
    Pump();
    // Key input goes to the focused window, so without this the typed text would not reach the
    // editor.
    e->SetFocus();
    Pump();
    return e;
  }
  // The centre of the character cell of a buffer position.
  static POINT At(TSrcEdit* e, TBufferCoord p) {
    const TPoint px = e->RowColumnToPixels(e->BufferToDisplayPos(p));
    // One pixel in from the cell's left edge and half a line down, so that a click lands on this
    // column and not on the next.
    return POINT{px.X + 1, px.Y + e->LineHeight() / 2};
  }
  static String Numbered(int count) {
    String s;
    for (int i = 1; i <= count; ++i) s += u"line " + IntToStr(i) + u"\n";
    return s;
  }
};

TEST_F(TSrcEditInputTest, TypedTextIsInsertedAndCommandKeysTypeNothing) {
  TSrcEdit* e = NewEditor(u"");
  TestTypeText(u"begin");
  Pump();
  EXPECT_EQ(e->LineText(), u"begin");
  TestPressKey(VK_HOME);
  Pump();
  TestPressKey('C', TestCtrl);  // a command: its control character is dropped
  // Without Shift the key types a small x. Home put the caret in column 1, so it ends in column 2.
  TestPressKey('X');
  Pump();
  EXPECT_EQ(e->LineText(), u"xbegin");
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{2, 1}));
}

TEST_F(TSrcEditInputTest, AltAndKeypadTypeCodesAboveAByteAloneAndLeaveLowerOnesToTheSystem) {
  TSrcEdit* e = NewEditor(u"");
  TestKeyDown(VK_MENU);
  // The digits make 927, which is hexadecimal 39F, the code of the first expected character. It is
  // above 255, so the editor has to insert it itself.
  for (BYTE vk : {VK_NUMPAD9, VK_NUMPAD2, VK_NUMPAD7}) {
    TestKeyDown(vk);
    TestKeyUp(vk);
  }
  TestKeyUp(VK_MENU);
  Pump();
  TestKeyDown(VK_MENU);
  // 65 is the code of "A" and fits a byte. If the editor inserted it as well as the system, the
  // line would show it twice.
  for (BYTE vk : {VK_NUMPAD6, VK_NUMPAD5}) {
    TestKeyDown(vk);
    TestKeyUp(vk);
  }
  TestKeyUp(VK_MENU);
  Pump();
  // Ordinary typing afterwards shows that no digits are left over from the keypad codes.
  TestTypeText(u"b");
  Pump();
  EXPECT_EQ(e->LineText(), u"\u039fAb");
}

TEST_F(TSrcEditInputTest, AClickInASelectionCollapsesItAndAMoveBeyondTheDragDistanceStartsADrag) {
  TSrcEdit* e = NewEditor(u"alpha beta gamma");
  // The start is an offset from 0, so 6 is column 7 and four characters select "beta", columns 7
  // to 10. Column 8, clicked below, lies inside.
  e->SetSelStart(6);
  e->SetSelLength(4);
  const POINT p = At(e, {8, 1});
  TestClick(e->Handle(), p.x, p.y);
  Pump();
  EXPECT_FALSE(e->SelAvail());
  EXPECT_EQ(e->CaretX(), 8);

  e->SetSelStart(6);
  e->SetSelLength(4);
  const POINT p2 = At(e, {10, 1});  // far enough not to make a double click
  TestMouseDown(e->Handle(), p2.x, p2.y);
  Pump();
  // A press inside the selection only arms the drag; whether it becomes a drag or a click is
  // decided by what follows.
  EXPECT_TRUE(e->StateFlags().Contains(sfWaitForDragging));
  // The drag runs a loop of its own until the release: both go in before
  // the loop starts, and the drop inside the selection changes nothing.
  TestMouseMove(e->Handle(), p2.x - 4, p2.y);
  TestMouseUp(e->Handle(), p2.x - 4, p2.y);
  Pump();
  EXPECT_FALSE(e->StateFlags().Contains(sfWaitForDragging));
  // A plain click would have collapsed the selection, as above, so its survival shows that the
  // move turned the press into a drag.
  EXPECT_EQ(e->SelText(), u"beta");
  EXPECT_EQ(e->LineText(), u"alpha beta gamma");
  EXPECT_FALSE(e->MouseCapture());
}

TEST_F(TSrcEditInputTest, ARightClickMovesTheCaretOnlyWhenTheOptionSaysSo) {
  TSrcEdit* e = NewEditor(u"alpha beta gamma");
  e->SetSelStart(0);
  e->SetSelLength(2);
  const POINT p = At(e, {12, 1});
  TestClick(e->Handle(), p.x, p.y, TTestButton::Right);
  Pump();
  // Without the option a right click leaves both the selection and the caret alone, though column
  // 12 is outside the selection.
  EXPECT_EQ(e->SelText(), u"al");
  EXPECT_EQ(e->CaretX(), 3);
  e->SetOptions(e->Options() + eoRightMouseMovesCursor);
  TestClick(e->Handle(), p.x, p.y, TTestButton::Right);
  Pump();
  EXPECT_FALSE(e->SelAvail());
  EXPECT_EQ(e->CaretX(), 12);
}

TEST_F(TSrcEditInputTest, DraggingASelectionAndShiftClickingSelect) {
  TSrcEdit* e = NewEditor(u"alpha beta\ngamma delta");
  Drag(e->Handle(), At(e, {1, 1}), At(e, {3, 2}));
  // The text was set with bare line feeds, but selected text joins its lines with carriage return
  // and line feed.
  EXPECT_EQ(e->SelText(), u"alpha beta\r\nga");
  const POINT q = At(e, {7, 2});
  TestClick(e->Handle(), q.x, q.y, TTestButton::Left, TestShift);
  Pump();
  EXPECT_EQ(e->SelText(), u"alpha beta\r\ngamma ");
}

TEST_F(TSrcEditInputTest, ASelectionDraggedBelowTheWindowScrollsARowOrAPageATick) {
  TTestClock clock;
  TSrcEdit* e = NewEditor(Numbered(200));
  const Integer rows = e->LinesInWindow();
  const POINT from = At(e, {1, 1});
  TestMouseDown(e->Handle(), from.x, from.y);
  Pump();
  TestMouseMove(e->Handle(), from.x, e->ClientHeight() + 2);
  Pump();
  // The move alone does not scroll; only a tick of the clock does.
  EXPECT_EQ(e->TopLine(), 1);
  clock.Advance(100);
  Pump();
  EXPECT_EQ(e->TopLine(), 2);
  clock.Advance(100);
  Pump();
  EXPECT_EQ(e->TopLine(), 3);
  EXPECT_EQ(e->BlockBegin(), (TBufferCoord{1, 1}));
  EXPECT_EQ(e->CaretY(), 3 + rows - 1);
  // With Shift down the next tick moves a whole page, from 3 to 3 + rows.
  TestKeyDown(VK_SHIFT);
  Pump();
  clock.Advance(100);
  Pump();
  EXPECT_EQ(e->TopLine(), 3 + rows);
  TestKeyUp(VK_SHIFT);
  TestMouseUp(e->Handle(), from.x, e->ClientHeight() + 2);
  Pump();
  // Long enough for several ticks of the 100 used above, so a timer still running would show in
  // the top line.
  clock.Advance(500);
  Pump();
  EXPECT_EQ(e->TopLine(), 3 + rows);  // the timer stopped with the release
}

TEST_F(TSrcEditInputTest, GutterClicksFireOnPressForTheRightButtonAndOnReleaseForTheLeft) {
  TSrcEdit* e = NewEditor(u"one\ntwo\nthree");
  e->SetOptions(e->Options() + eoRightMouseMovesCursor);
  std::vector<std::string> log;
  e->OnGutterClick = [&](TObject*, TMouseButton b, Integer, Integer, Integer line, TSrcEditMark*) {
    log.push_back((b == mbLeft ? "left " : "right ") + std::to_string(line));
  };
  // One and a half line heights is the middle of row 2; one line height more is the middle of row
  // 3. The x of 2 used below lies in the gutter.
  const Integer y = e->LineHeight() * 3 / 2;
  TestMouseDown(e->Handle(), 2, y, TTestButton::Right);
  Pump();
  EXPECT_EQ(log, std::vector<std::string>{"right 2"});
  TestMouseUp(e->Handle(), 2, y, TTestButton::Right);
  Pump();
  TestMouseDown(e->Handle(), 2, y + e->LineHeight());
  Pump();
  // The left press has not been reported yet; the log still holds only the right click.
  EXPECT_EQ(log.size(), 1u);
  TestMouseUp(e->Handle(), 2, y + e->LineHeight());
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"right 2", "left 3"}));
}

}  // namespace
