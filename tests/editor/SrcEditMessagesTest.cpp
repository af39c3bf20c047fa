// The editor's window: the view's limits, both scroll messages with the
// shared scroll hint and scaled bars, the wheel, dialog codes, text
// messages, dropped files, focus redirection and scrolling under the paint
// lock.
#include <gtest/gtest.h>

#include "editor/SrcEdit.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/win/DropFiles.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/WinUser.h"

using namespace editor;

namespace {

// Sends window messages and test input to an editor of known height and checks its view, scroll
// bars, text, focus and update region. NewEditor sizes the window to show an exact number of whole
// rows, which turns the expected top lines into plain arithmetic. Messages sent with SendMessage,
// as Thumb does, are handled before the call returns, while wheel, key and mouse input needs a
// pump. The view carries over from step to step within a test, so the order of the steps matters.
class TSrcEditMessagesTest : public TControlFormTest {
 protected:
  // An editor showing `visible` whole rows, holding `lines` lines.
  TSrcEdit* NewEditor(Integer lines, Integer visible = 20) {
    TForm* f = NewForm(420, 620);
    TSrcEdit* e = Add<TSrcEdit>(f);
    // Each row takes 15 pixels on top of a fixed 21, so 20 rows need 321. The check of
    // LinesInWindow below fails at once if these sizes stop matching.
    e->SetBounds(0, 0, 400, visible * 15 + 4 + 17);
    TOwned<TStringList> text = MakeOwned<TStringList>();
    for (Integer i = 1; i <= lines; ++i) text->Add(u"line");
    e->SetLines(text.get());
    Pump();
    EXPECT_EQ(e->LinesInWindow(), visible);
    return e;
  }
  static void Thumb(TSrcEdit* e, UINT msg, Integer pos) {
    // The position travels in the upper 16 bits of the parameter, so values above 65535 would be
    // cut. Long texts therefore need a scaled bar.
    SendMessage(e->Handle(), msg, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
  }
};

TEST_F(TSrcEditMessagesTest, TheTopLineStaysWithinTheText) {
  TSrcEdit* e = NewEditor(50);
  e->SetTopLine(0);
  EXPECT_EQ(e->TopLine(), 1);
  e->SetTopLine(1000);
  EXPECT_EQ(e->TopLine(), 31);  // the last line at the bottom
  e->SetOptions(e->Options() + eoScrollPastEof);
  e->SetTopLine(1000);
  // With the option the last line may stand at the top, so the limit is the line count and no
  // longer 50 - 20 + 1.
  EXPECT_EQ(e->TopLine(), 50);
}

TEST_F(TSrcEditMessagesTest, DraggingTheBoxShowsTheScrollHint) {
  TSrcEdit* e = NewEditor(50);
  Thumb(e, WM_VSCROLL, 10);
  EXPECT_EQ(e->TopLine(), 10);
  EXPECT_TRUE(e->IsScrolling());
  ASSERT_NE(SrcEditScrollHint(), nullptr);
  EXPECT_EQ(SrcEditScrollHint()->Caption(), u"Top Line: 10");
  EXPECT_EQ(SrcEditScrollHint()->Color(), clInfoBk);
  e->SetScrollHintFormat(shfTopToBottom);
  Thumb(e, WM_VSCROLL, 10);
  // The second number is the top line plus the 20 rows of the window.
  EXPECT_EQ(SrcEditScrollHint()->Caption(), u"10 - 30");
  SendMessage(e->Handle(), WM_VSCROLL, SB_ENDSCROLL, 0);
  EXPECT_FALSE(e->IsScrolling());
  // The hint is only hidden; its window still exists and can be asked for its handle.
  EXPECT_FALSE(IsWindowVisible(SrcEditScrollHint()->Handle()));
}

TEST_F(TSrcEditMessagesTest, ScrollMessagesMoveTheViewByLinesPagesAndEnds) {
  TSrcEdit* e = NewEditor(100);
  const struct {
    WORD code;
    Integer top;
  } cases[] = {{SB_LINEDOWN, 2}, {SB_PAGEDOWN, 22}, {SB_LINEUP, 21}, {SB_PAGEUP, 1}, {SB_BOTTOM, 81}, {SB_TOP, 1}};
  Integer scrolls = 0;
  e->OnScroll = [&](TObject*, TScrollBarKind kind) { scrolls += kind == sbVertical; };
  for (const auto& c : cases) {
    SendMessage(e->Handle(), WM_VSCROLL, c.code, 0);
    EXPECT_EQ(e->TopLine(), c.top) << c.code;
  }
  // One event for each message; the handler counts only those of the vertical bar.
  EXPECT_EQ(scrolls, 6);
  e->SetOptions(e->Options() + eoScrollByOneLess);
  SendMessage(e->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
  // The page is now 19 lines, so it leads from 1 to 20 and keeps one line of the old page in view.
  EXPECT_EQ(e->TopLine(), 20);
}

TEST_F(TSrcEditMessagesTest, LargeFilesScaleTheBarWithoutOverflow) {
  TSrcEdit* e = NewEditor(100000, 30);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(e->Handle(), SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  // The bar's range is capped here, far below the 100000 lines, so positions stand for a
  // proportion of the text.
  EXPECT_EQ(si.nMax, 32767);
  Thumb(e, WM_VSCROLL, 16384);
  // The result matches a scale over the lines plus a page less one: (100000 + 30 - 1) * 16384 /
  // 32767 is 50016 when rounded.
  EXPECT_EQ(e->TopLine(), 50016);
  TOwned<TStringList> many = MakeOwned<TStringList>();
  // 500000 lines times position 32767 is over 16 billion, more than 32 bits hold, so the scaling
  // has to multiply in a wider type.
  for (Integer i = 0; i < 500000; ++i) many->Add(u"x");
  e->SetLines(many.get());
  Thumb(e, WM_VSCROLL, 32767);
  EXPECT_EQ(e->TopLine() + e->LinesInWindow() - 1, 500000);  // the last line shows
}

TEST_F(TSrcEditMessagesTest, AWideLineScrollsToItsEndOnTheScaledBar) {
  TSrcEdit* e = NewEditor(1);
  // Without this option the horizontal range ends at the end of the line, which the expected left
  // column relies on.
  e->SetOptions(e->Options() - eoScrollPastEol);
  e->SetTabWidth(256);
  // Each tab spans 256 columns, so the line is 25600000 columns wide although it has only 100000
  // characters.
  e->Lines()->Put(0, String(100000, u'\t'));
  Pump();
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(e->Handle(), SB_HORZ, &si));
  EXPECT_EQ(si.nMax, 32767);
  Thumb(e, WM_HSCROLL, 32767);
  EXPECT_EQ(e->LeftChar(), 100000 * 256 - e->CharsInWindow() + 1);
  Thumb(e, WM_HSCROLL, 0);
  EXPECT_EQ(e->LeftChar(), 1);
}

TEST_F(TSrcEditMessagesTest, TheWheelScrollsThreeLinesOrAPageWithCtrl) {
  TSrcEdit* e = NewEditor(200, 30);
  const HWND h = e->Handle();
  e->SetFocus();  // the wheel goes to the focused window
  Pump();
  TestWheel(h, 100, 100, -1);
  Pump();
  // One notch towards the user moves three lines, from 1 to 4.
  EXPECT_EQ(e->TopLine(), 4);
  TestKeyDown(VK_CONTROL);
  TestWheel(h, 100, 100, -1);
  Pump();
  TestKeyUp(VK_CONTROL);
  // With Ctrl the notch moves a page of 30 lines, from 4 to 34.
  EXPECT_EQ(e->TopLine(), 34);
  e->SetOptions(e->Options() + eoHalfPageScroll);
  TestKeyDown(VK_CONTROL);
  TestWheel(h, 100, 100, 1);
  Pump();
  TestKeyUp(VK_CONTROL);
  // Half a page is 15 lines, and the notch goes the other way: 34 - 15 = 19.
  EXPECT_EQ(e->TopLine(), 19);
  // Half a notch waits for the other half.
  SendMessage(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-60)), MAKELPARAM(100, 100));
  EXPECT_EQ(e->TopLine(), 19);
  // The two halves of -60 add up to a full notch of -120, so the view now moves three lines, from
  // 19 to 22.
  SendMessage(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-60)), MAKELPARAM(100, 100));
  EXPECT_EQ(e->TopLine(), 22);
}

TEST_F(TSrcEditMessagesTest, AReadOnlyPaneWantsArrowsCharsAndKeysButNotTab) {
  TSrcEdit* e = NewEditor(3);
  e->SetReadOnly(true);
  const LRESULT codes = SendMessage(e->Handle(), WM_GETDLGCODE, 0, 0);
  EXPECT_TRUE(codes & DLGC_WANTARROWS);
  EXPECT_TRUE(codes & DLGC_WANTCHARS);
  EXPECT_TRUE(codes & DLGC_WANTALLKEYS);
  // Tab is left to the dialog, so it can move the focus out of a read-only editor.
  EXPECT_FALSE(codes & DLGC_WANTTAB);
}

TEST_F(TSrcEditMessagesTest, TextMessagesKeepAReadOnlyTextAndTheCallersBuffer) {
  TSrcEdit* e = NewEditor(0);
  const HWND h = e->Handle();
  EXPECT_EQ(SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"abc")), 1);
  EXPECT_EQ(e->Text(), u"abc");
  EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 3);
  Char buffer[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
  // The size passed is 0, so there is not even room for the terminator.
  EXPECT_EQ(SendMessage(h, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_EQ(buffer[0], u'#');  // no room, nothing written
  // The size of 3 includes the terminator, leaving two characters of "abc". Writing from the
  // second element keeps a "#" on either side to show any write outside the range.
  EXPECT_EQ(SendMessage(h, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer + 1)), 2);
  // The explicit length of 5 is needed because the text holds a zero character in its middle.
  EXPECT_EQ(String(buffer, 5), String(u"#ab\0#", 5));
  e->SetReadOnly(true);
  EXPECT_EQ(SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"other")), 0);
  EXPECT_EQ(e->Text(), u"abc");
  // Read-only refuses the message but not the program: SetText still replaces the text.
  e->SetText(u"code may");
  EXPECT_EQ(e->Lines()->Get(0), u"code may");
}

TEST_F(TSrcEditMessagesTest, ClearAndUndoMessagesEditTheText) {
  TSrcEdit* e = NewEditor(0);
  e->SetText(u"hello");
  // Column 6 is just behind the five letters, so the whole word is selected.
  e->SetCaretAndSelection({6, 1}, {1, 1}, {6, 1});
  SendMessage(e->Handle(), WM_CLEAR, 0, 0);
  EXPECT_EQ(e->Lines()->Get(0), u"");
  SendMessage(e->Handle(), WM_UNDO, 0, 0);
  EXPECT_EQ(e->Lines()->Get(0), u"hello");
  e->SetReadOnly(true);
  // There is no selection check here: the text must simply stay as the undo left it.
  SendMessage(e->Handle(), WM_CLEAR, 0, 0);
  EXPECT_EQ(e->Lines()->Get(0), u"hello");
}

TEST_F(TSrcEditMessagesTest, DroppedNamesArriveWholeWhateverTheirLength) {
  TSrcEdit* e = NewEditor(3);
  e->SetOptions(e->Options() + eoDropFiles);
  // The option is mirrored in the window's extended style, and removing it below takes the style
  // away again.
  EXPECT_TRUE(GetWindowLong(e->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  // 11 + 400 + 9 = 420 characters, more than the classic path limit of 260, so a buffer of that
  // fixed size would cut the name.
  const String longName = u"/home/user/" + String(400, u'd') + u"/unit.pas";
  std::vector<String> got;
  TPoint at{};
  e->OnDropFiles = [&](TObject*, Integer x, Integer y, TStrings* files) {
    at = TPoint{x, y};
    for (Integer i = 0; i < files->Count(); ++i) got.push_back(files->Strings(i));
  };
  HDROP drop = CreateDropFiles({u"/a.pas", longName}, POINT{40, 50});
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(SendMessage(e->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0), 0);
  EXPECT_EQ(got, (std::vector<String>{u"/a.pas", longName}));
  EXPECT_EQ(at.X, 40);
  EXPECT_EQ(at.Y, 50);
  e->SetOptions(e->Options() - eoDropFiles);
  EXPECT_FALSE(GetWindowLong(e->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

TEST_F(TSrcEditMessagesTest, TheFocusGoesToTheLastControlOfTheFocusList) {
  TSrcEdit* e = NewEditor(3);
  TEdit* first = Add<TEdit>(e->Parent());
  TEdit* second = Add<TEdit>(e->Parent());
  first->SetBounds(0, 400, 100, 24);
  second->SetBounds(0, 430, 100, 24);
  Pump();
  e->AddFocusControl(first);
  e->AddFocusControl(second);
  e->SetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), second->Handle());
  // Freed without RemoveFocusControl, so the list must notice by itself; otherwise the next
  // SetFocus would use a dead control.
  FreeObject(second);  // a freed control leaves the list
  e->SetFocus();
  Pump();
  EXPECT_EQ(GetFocus(), first->Handle());
  e->RemoveFocusControl(first);
  e->SetFocus();
  Pump();
  // With the list empty the editor takes the focus itself.
  EXPECT_EQ(GetFocus(), e->Handle());
}

TEST_F(TSrcEditMessagesTest, UnderThePaintLockTheViewIsRepaintedNotBlitted) {
  TSrcEdit* e = NewEditor(100);
  // Paints what is pending, so that the update region read below comes only from the scrolling.
  e->Update();
  e->IncreasePaintLock();
  e->SetTopLine(3);
  RECT r{};
  GetUpdateRect(e->Handle(), &r, FALSE);
  EXPECT_EQ(r.bottom - r.top, e->ClientHeight());  // the whole window, no strip
  e->DecreasePaintLock();
  // Clears the region left from the locked scroll before the unlocked one is measured.
  e->Update();
  e->SetTopLine(4);
  GetUpdateRect(e->Handle(), &r, FALSE);
  EXPECT_EQ(r.bottom - r.top, e->LineHeight());  // the strip the scroll uncovered
}

}  // namespace

namespace {

TEST_F(TSrcEditMessagesTest, TheMouseNamesTheWordAndTheCursorUnderIt) {
  TSrcEdit* e = NewEditor(0);
  e->SetText(u"uses Alpha, Beta;");
  Pump();
  const HWND h = e->Handle();
  const int y = e->LineHeight() / 2;
  // Seven cells to the right of column 1 is column 8, the "p" of "Alpha", which starts in column
  // 6.
  const int x = e->TextOffset() + 7 * e->CharWidth() + 2;  // in "Alpha"
  TestMouseMove(h, x, y);
  Pump();
  TBufferCoord at;
  ASSERT_TRUE(e->GetPositionOfMouse(at));
  EXPECT_EQ(at, (TBufferCoord{8, 1}));
  EXPECT_EQ(e->WordAtMouse(), u"Alpha");
  TBufferCoord asked{};
  e->OnMouseCursor = [&](TObject*, const TBufferCoord& p, TCursor& cursor) {
    asked = p;
    cursor = crHandPoint;
  };
  // The selection covers columns 6 to 11 and so the mouse as well; the handler must still be
  // asked, and with the mouse's position, not the caret's.
  e->SetCaretAndSelection({12, 1}, {6, 1}, {12, 1});
  e->UpdateMouseCursor();
  EXPECT_EQ(asked, (TBufferCoord{8, 1}));
  // Beyond the window's right side there is no text position, so the word is empty too.
  TestMouseMove(h, e->Width() + 50, y);
  Pump();
  EXPECT_FALSE(e->GetPositionOfMouse(at));
  EXPECT_EQ(e->WordAtMouse(), u"");
}

}  // namespace
