// The edit control driven as a person drives it: typing, selecting with
// Shift and the arrows and with the mouse, the clipboard, undo, limits,
// the styles, the EM_ messages and the notifications its parent gets, and
// its own context menu.
#include <cstring>
#include <functional>
#include <string>

#include "WindowTestSupport.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Gdi.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/LastError.h"
#include "platform/win/WinEdit.h"
#include "platform/win/WinMenu.h"

namespace {

class TWinEditTest : public TWindowTest {
 protected:
  HWND FParent = nullptr;

  HWND Edit(DWORD style = 0, int w = 200, int h = 24, const char16_t* text = u"") {
    if (!FParent) FParent = Top(50, 50, 400, 300, WS_POPUP | WS_VISIBLE);
    HWND e = CreateWindowEx(0, u"EDIT", text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, FParent,
                            reinterpret_cast<HMENU>(static_cast<uintptr_t>(7)), nullptr, nullptr);
    EXPECT_TRUE(e);
    return e;
  }
  HWND Focused(DWORD style = 0, int w = 200, int h = 24) {
    HWND e = Edit(style, w, h);
    SetFocus(e);
    TestPumpUntilIdle();
    Log.clear();
    return e;
  }
  static String Text(HWND e) { return GetWindowTextString(e); }
  static std::pair<int, int> Sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {static_cast<int>(a), static_cast<int>(b)};
  }
  static void SetSel(HWND e, int a, int b) { SendMessage(e, EM_SETSEL, static_cast<WPARAM>(a), b); }
  static void Press(BYTE vk, unsigned shift = 0, int times = 1) {
    for (int i = 0; i < times; ++i) TestPressKey(vk, shift);
    TestPumpUntilIdle();
  }
  static void Type(const String& s) {
    TestTypeText(s);
    TestPumpUntilIdle();
  }
  static void SetClipboardText(const String& s) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (s.size() + 1) * sizeof(Char));
    std::memcpy(GlobalLock(mem), s.c_str(), (s.size() + 1) * sizeof(Char));
    GlobalUnlock(mem);
    SetClipboardData(CF_UNICODETEXT, mem);
    CloseClipboard();
  }
  static String ClipboardText() {
    String s;
    if (!OpenClipboard(nullptr)) return s;
    if (HANDLE mem = GetClipboardData(CF_UNICODETEXT)) {
      s = static_cast<const Char*>(GlobalLock(mem));
      GlobalUnlock(mem);
    }
    CloseClipboard();
    return s;
  }
  // The notification codes the parent got from the control, in order.
  std::vector<WORD> Notifications(HWND e) const {
    std::vector<WORD> out;
    for (const auto& m : Log)
      if (m.hwnd == FParent && m.msg == WM_COMMAND && reinterpret_cast<HWND>(m.lParam) == e) {
        EXPECT_EQ(LOWORD(m.wParam), 7);
        out.push_back(HIWORD(m.wParam));
      }
    return out;
  }
  size_t Count(HWND e, WORD code) const {
    auto n = Notifications(e);
    return static_cast<size_t>(std::count(n.begin(), n.end(), code));
  }
};

TEST_F(TWinEditTest, TypingSelectingWithShiftArrowsPastingAndUndoing) {
  HWND e = Focused(ES_AUTOHSCROLL);
  Type(u"hello world");
  EXPECT_EQ(Text(e), u"hello world");
  EXPECT_EQ(Sel(e), std::make_pair(11, 11));
  // Each typed character is one change: EN_UPDATE, then EN_CHANGE.
  auto n = Notifications(e);
  ASSERT_EQ(n.size(), 22u);
  EXPECT_EQ(n[0], EN_UPDATE);
  EXPECT_EQ(n[1], EN_CHANGE);
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));

  Press(VK_LEFT, TestShift, 5);
  EXPECT_EQ(Sel(e), std::make_pair(6, 11));
  SetClipboardText(u"there");
  Press('V', TestCtrl);
  EXPECT_EQ(Text(e), u"hello there");
  EXPECT_EQ(Sel(e), std::make_pair(11, 11));

  // One undo step takes the paste back and selects what it restores; the
  // next undoes the undo.
  Press('Z', TestCtrl);
  EXPECT_EQ(Text(e), u"hello world");
  EXPECT_EQ(Sel(e), std::make_pair(6, 11));
  Press('Z', TestCtrl);
  EXPECT_EQ(Text(e), u"hello there");

  // Shift+Right from a collapsed caret, then Ctrl+Shift+Left by words.
  Press(VK_HOME);
  Press(VK_RIGHT, TestShift, 2);
  EXPECT_EQ(Sel(e), std::make_pair(0, 2));
  Press(VK_END);
  Press(VK_LEFT, TestShift | TestCtrl);
  EXPECT_EQ(Sel(e), std::make_pair(6, 11));
  Press('C', TestCtrl);
  EXPECT_EQ(ClipboardText(), u"there");
  Press('X', TestCtrl);
  EXPECT_EQ(Text(e), u"hello ");
  Press(VK_BACK);
  EXPECT_EQ(Text(e), u"hello");
}

TEST_F(TWinEditTest, TypedCharactersUndoAsOneStepAndAMoveEndsTheStep) {
  HWND e = Focused(ES_AUTOHSCROLL);
  Type(u"abc");
  Press(VK_LEFT);
  Type(u"X");
  EXPECT_EQ(Text(e), u"abXc");
  Press('Z', TestCtrl);
  EXPECT_EQ(Text(e), u"abc");
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  SendMessage(e, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  // With nothing to undo a single line still answers TRUE; a multi-line
  // control says it did nothing.
  EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(e), u"abc");
  EXPECT_FALSE(SendMessage(Edit(ES_MULTILINE), EM_UNDO, 0, 0));
  // Text set by the program starts afresh: nothing to undo, not modified.
  Type(u"d");
  SetWindowText(e, u"new");
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(TWinEditTest, KeyboardMovesByCharacterWordAndLine) {
  HWND e = Focused(ES_AUTOHSCROLL, 400);
  SetWindowText(e, u"alpha beta  gamma");
  struct Case {
    int from;
    BYTE vk;
    unsigned shift;
    int to;
  };
  for (Case c : {Case{0, VK_RIGHT, TestCtrl, 6}, Case{6, VK_RIGHT, TestCtrl, 12}, Case{12, VK_RIGHT, TestCtrl, 17},
                 Case{17, VK_LEFT, TestCtrl, 12}, Case{12, VK_LEFT, TestCtrl, 6}, Case{8, VK_LEFT, TestCtrl, 6},
                 Case{3, VK_END, 0, 17}, Case{9, VK_HOME, 0, 0}, Case{0, VK_LEFT, 0, 0}, Case{17, VK_RIGHT, 0, 17},
                 Case{4, VK_UP, 0, 3}, Case{4, VK_DOWN, 0, 5}}) {
    SetSel(e, c.from, c.from);
    Press(c.vk, c.shift);
    EXPECT_EQ(Sel(e), std::make_pair(c.to, c.to)) << c.from << " vk " << int(c.vk);
  }
  // A plain arrow collapses a selection to its edge.
  SetSel(e, 2, 8);
  Press(VK_LEFT);
  EXPECT_EQ(Sel(e), std::make_pair(2, 2));
  SetSel(e, 2, 8);
  Press(VK_RIGHT);
  EXPECT_EQ(Sel(e), std::make_pair(8, 8));
  Press('A', TestCtrl);
  EXPECT_EQ(Sel(e), std::make_pair(0, 17));
}

TEST_F(TWinEditTest, NoLimitUntilOneIsSetAndThenTextIsCutToIt) {
  HWND e = Focused(ES_AUTOHSCROLL);
  String big(100000, u'x');
  SetClipboardText(big);
  Press('V', TestCtrl);
  EXPECT_EQ(GetWindowTextLength(e), 100000);

  SetWindowText(e, u"");
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 5);
  ClearSoundLog();
  Log.clear();
  Type(u"abcdefg");
  EXPECT_EQ(Text(e), u"abcde");
  EXPECT_EQ(Count(e, EN_MAXTEXT), 2u);
  EXPECT_EQ(SoundLog().size(), 2u);
  // A paste takes what fits in the room the selection makes, and says so.
  SetSel(e, 1, 3);
  SetClipboardText(u"123456");
  Press('V', TestCtrl);
  EXPECT_EQ(Text(e), u"a12de");
  EXPECT_EQ(Count(e, EN_MAXTEXT), 3u);
  EXPECT_EQ(ClipboardText(), u"123456");
  // The program's own text is not held to the limit.
  SetWindowText(e, u"0123456789");
  EXPECT_EQ(Text(e), u"0123456789");
  // Zero lifts the limit again.
  SendMessage(e, EM_LIMITTEXT, 0, 0);
  SetSel(e, 10, 10);
  Type(u"ab");
  EXPECT_EQ(Text(e), u"0123456789ab");
}

TEST_F(TWinEditTest, PastedLineBreaksEndASingleLineAndOtherControlCharactersStay) {
  SetClipboardText(u"one\ttwo\r\nthree\nfour");
  HWND single = Focused(ES_AUTOHSCROLL);
  Press('V', TestCtrl);
  EXPECT_EQ(Text(single), u"one\ttwo");
  SetClipboardText(u"a\nb");
  SetWindowText(single, u"");
  Press(VK_INSERT, TestShift);
  EXPECT_EQ(Text(single), u"a");

  SetClipboardText(u"one\ttwo\r\nthree");
  HWND multi = Edit(ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 200, 100);
  SetFocus(multi);
  Press('V', TestCtrl);
  EXPECT_EQ(Text(multi), u"one\ttwo\r\nthree");
  EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 2);
}

TEST_F(TWinEditTest, ProgramTextNotifiesOnlyASingleLineControl) {
  HWND single = Edit(ES_AUTOHSCROLL);
  HWND multi = Edit(ES_MULTILINE, 200, 100);
  Log.clear();
  SetWindowText(single, u"x");
  SetWindowText(multi, u"x");
  EXPECT_EQ(Notifications(single), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(Notifications(multi).empty());
  // WM_GETTEXT cuts to the buffer and ends it; the text comes from creation.
  HWND made = Edit(0, 200, 24, u"created");
  WCHAR buf[4];
  EXPECT_EQ(GetWindowText(made, buf, 4), 3);
  EXPECT_EQ(String(buf), u"cre");
  EXPECT_EQ(GetWindowTextLength(made), 7);
}

TEST_F(TWinEditTest, SetSelAndReplaceSel) {
  HWND e = Edit(ES_AUTOHSCROLL);
  SetWindowText(e, u"abcdef");
  SetSel(e, 0, -1);
  EXPECT_EQ(Sel(e), std::make_pair(0, 6));
  SetSel(e, 4, 1);  // the caret goes to the end named last
  EXPECT_EQ(Sel(e), std::make_pair(1, 4));
  SetSel(e, -1, 0);  // deselects, leaving the caret
  EXPECT_EQ(Sel(e), std::make_pair(1, 1));
  SetSel(e, 2, 99);
  EXPECT_EQ(Sel(e), std::make_pair(2, 6));
  Log.clear();
  SendMessage(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"XY"));
  EXPECT_EQ(Text(e), u"abXY");
  EXPECT_EQ(Sel(e), std::make_pair(4, 4));
  EXPECT_EQ(Notifications(e), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  SetSel(e, 2, 4);
  SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"Z"));
  EXPECT_EQ(Text(e), u"abZ");
  EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(e), u"abXY");
  DWORD packed = static_cast<DWORD>(SendMessage(e, EM_GETSEL, 0, 0));
  EXPECT_EQ(LOWORD(packed), 2);
  EXPECT_EQ(HIWORD(packed), 4);
}

TEST_F(TWinEditTest, StylesReadOnlyNumberPasswordAndNoScroll) {
  SetClipboardText(u"pasted");
  HWND ro = Focused(ES_READONLY | ES_AUTOHSCROLL);
  SetWindowText(ro, u"fixed");
  ClearSoundLog();
  Type(u"a");
  Press('V', TestCtrl);
  Press(VK_BACK);
  Press(VK_DELETE);
  EXPECT_EQ(Text(ro), u"fixed");
  EXPECT_FALSE(SoundLog().empty());
  SetSel(ro, 0, 3);
  Press('C', TestCtrl);
  EXPECT_EQ(ClipboardText(), u"fix");
  EXPECT_TRUE(SendMessage(ro, EM_SETREADONLY, FALSE, 0));
  EXPECT_FALSE(GetWindowLong(ro, GWL_STYLE) & ES_READONLY);
  Type(u"a");
  EXPECT_EQ(Text(ro), u"aed");

  HWND num = Focused(ES_NUMBER | ES_AUTOHSCROLL);
  Type(u"1a2-3");
  EXPECT_EQ(Text(num), u"123");

  HWND pw = Focused(ES_PASSWORD | ES_AUTOHSCROLL);
  EXPECT_EQ(SendMessage(pw, EM_GETPASSWORDCHAR, 0, 0), u'*');
  Type(u"secret");
  SetClipboardText(u"before");
  Press('A', TestCtrl);
  Press('C', TestCtrl);
  Press('X', TestCtrl);
  EXPECT_EQ(ClipboardText(), u"before");
  EXPECT_EQ(Text(pw), u"secret");

  // Without ES_AUTOHSCROLL a single line takes only what it can show.
  HWND narrow = Focused(0, 40);
  Log.clear();
  Type(u"wwwwwwwwwwwwwwwwwwww");
  int len = GetWindowTextLength(narrow);
  EXPECT_GT(len, 0);
  EXPECT_LT(len, 20);
  EXPECT_GT(Count(narrow, EN_MAXTEXT), 0u);
}

TEST_F(TWinEditTest, CaseStylesTurnWhatTheUserTypesAndPastes) {
  struct Case {
    DWORD style;
    const char16_t *typed, *pasted, *expected;
  };
  for (Case c : {Case{ES_UPPERCASE, u"Ab1", u"cD \u00e9", u"AB1CD \u00c9"},
                 Case{ES_LOWERCASE, u"Ab1", u"cD \u00c9", u"ab1cd \u00e9"},
                 Case{0, u"Ab1", u"cD", u"Ab1cD"}}) {
    HWND e = Focused(c.style | ES_AUTOHSCROLL);
    Type(c.typed);
    SetClipboardText(c.pasted);
    Press('V', TestCtrl);
    EXPECT_EQ(Text(e), c.expected) << c.style;
    DestroyWindow(e);
  }
}

TEST_F(TWinEditTest, CtrlEnterBreaksAMultiLineControlsLineAndASingleLineIgnoresIt) {
  HWND multi = Focused(ES_MULTILINE | ES_AUTOVSCROLL, 200, 100);
  Type(u"a");
  Press(VK_RETURN, TestCtrl);
  Type(u"b");
  EXPECT_EQ(Text(multi), u"a\r\nb");
  EXPECT_EQ(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 2);
  HWND single = Focused(ES_AUTOHSCROLL);
  Type(u"a");
  Press(VK_RETURN, TestCtrl);
  EXPECT_EQ(Text(single), u"a");
}

TEST_F(TWinEditTest, MultiLineLinesWrappingAndLineMessages) {
  HWND e = Focused(ES_MULTILINE | ES_AUTOVSCROLL, 200, 100);
  Type(u"first\rsecond line\r");
  EXPECT_EQ(Text(e), u"first\r\nsecond line\r\n");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 2, 0), 20);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 3, 0), -1);
  // A line number past the int range is past the last line too, not a line
  // its low bits happen to name.
  for (WPARAM far : {WPARAM{0x80000000u}, (WPARAM{1} << 32) + 1})
    EXPECT_EQ(SendMessage(e, EM_LINEINDEX, far, 0), -1) << far;
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 20);
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 9, 0), 1);
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 9, 0), 11);
  WCHAR buf[16] = {};
  buf[0] = 15;
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 11);
  EXPECT_EQ(String(buf, 11), u"second line");
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 9, reinterpret_cast<LPARAM>(buf)), 0) << "past the last line";
  // A single line gives its text for any line number, cut to the room.
  HWND single = Edit(ES_AUTOHSCROLL, 200, 24, u"only line");
  buf[0] = 4;
  EXPECT_EQ(SendMessage(single, EM_GETLINE, 3, reinterpret_cast<LPARAM>(buf)), 4);
  EXPECT_EQ(String(buf, 4), u"only");
  // Backspace takes the line break as one.
  Press(VK_BACK);
  EXPECT_EQ(Text(e), u"first\r\nsecond line");
  // Up keeps the column as far as the line allows.
  Press(VK_UP);
  EXPECT_EQ(Sel(e), std::make_pair(5, 5));

  // Without ES_AUTOHSCROLL long lines wrap after a blank.
  HWND wrap = Edit(ES_MULTILINE | ES_AUTOVSCROLL, 80, 200);
  SetWindowText(wrap, u"aaaa bbbb cccc dddd eeee ffff");
  LRESULT lines = SendMessage(wrap, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 1);
  for (LRESULT i = 1; i < lines; ++i) {
    LRESULT start = SendMessage(wrap, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
    EXPECT_EQ(Text(wrap)[static_cast<size_t>(start) - 1], u' ') << i;
  }
  // The formatting rectangle is the program's to set, and margins move it.
  RECT r{5, 5, 60, 90}, got{};
  SendMessage(wrap, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  SendMessage(wrap, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.left, 5);
  EXPECT_EQ(got.right, 60);
  EXPECT_GT(SendMessage(wrap, EM_GETLINECOUNT, 0, 0), lines);
  SendMessage(wrap, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(4, 6));
  SendMessage(wrap, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&got));
  EXPECT_EQ(got.left, 4);
  EXPECT_EQ(got.right, 80 - 6);
  EXPECT_EQ(SendMessage(wrap, EM_GETMARGINS, 0, 0), MAKELONG(4, 6));
}

TEST_F(TWinEditTest, AutoVerticalScrollFollowsTheCaret) {
  HWND e = Focused(ES_MULTILINE | ES_AUTOVSCROLL, 200, 40);
  for (int i = 0; i < 10; ++i) Type(u"line\r");
  EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 5);
  SetSel(e, 0, 0);
  SendMessage(e, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(TWinEditTest, AMultiLineControlsScrollBarsAndTheWheelMoveItsView) {
  HWND e = Focused(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 200, 60);
  auto unavailable = [&] {
    SCROLLBARINFO sbi;
    GetScrollBarInfo(e, OBJID_VSCROLL, &sbi);
    return sbi.rgstate[0] == STATE_SYSTEM_UNAVAILABLE;
  };
  EXPECT_TRUE(unavailable()) << "with nothing to scroll the bar stays, disabled";
  String text = u"line 0";
  for (int i = 1; i < 20; ++i) text += u"\r\nline " + String(1, static_cast<Char>(u'a' + i));
  SetWindowText(e, text.c_str());
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 19) << "a step for each line";
  const int page = static_cast<int>(si.nPage);
  ASSERT_GT(page, 0);
  ASSERT_LT(page, 10);
  EXPECT_EQ(si.nPos, 0);
  EXPECT_FALSE(unavailable());
  auto top = [&] { return static_cast<int>(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0)); };
  struct Case {
    WORD code, thumb;
    int expected;
  };
  for (Case c : {Case{SB_LINEDOWN, 0, 1}, Case{SB_PAGEDOWN, 0, 1 + page}, Case{SB_BOTTOM, 0, 20 - page},
                 Case{SB_LINEDOWN, 0, 20 - page}, Case{SB_THUMBTRACK, 3, 3}, Case{SB_THUMBPOSITION, 5, 5},
                 Case{SB_PAGEUP, 0, std::max(0, 5 - page)}, Case{SB_TOP, 0, 0}, Case{SB_LINEUP, 0, 0}}) {
    SendMessage(e, WM_VSCROLL, MAKEWPARAM(c.code, c.thumb), 0);
    EXPECT_EQ(top(), c.expected) << c.code;
    EXPECT_EQ(GetScrollPos(e, SB_VERT), c.expected) << c.code;
  }
  EXPECT_EQ(Sel(e), std::make_pair(0, 0)) << "scrolling leaves the caret where it is";

  // The bar's own arrow, the wheel (three lines a notch), and the caret
  // brought into sight, which the bar follows.
  RECT cr;
  GetClientRect(e, &cr);
  TestClick(e, cr.right + 8, cr.bottom - 5);
  TestPumpUntilIdle();
  EXPECT_EQ(top(), 1);
  SendMessage(e, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), 0);
  TestWheel(e, 5, 5, 1);
  TestPumpUntilIdle();
  EXPECT_EQ(top(), 7);
  TestWheel(e, 5, 5, -1);
  TestPumpUntilIdle();
  EXPECT_EQ(top(), 10);
  SetSel(e, 0, 0);
  SendMessage(e, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 0);
  Press(VK_END, TestCtrl);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 20 - page);

  // Across, the bar counts pixels of the widest line.
  HWND wide = Focused(ES_MULTILINE | ES_AUTOHSCROLL | WS_HSCROLL, 80, 60);
  SetWindowText(wide, u"a line much wider than the control it stands in\r\nshort");
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(wide, SB_HORZ, &si));
  EXPECT_GT(si.nMax, static_cast<int>(si.nPage));
  SendMessage(wide, WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_GT(GetScrollPos(wide, SB_HORZ), 0);
  SendMessage(wide, WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_EQ(GetScrollPos(wide, SB_HORZ), si.nMax + 1 - static_cast<int>(si.nPage));
  SendMessage(wide, WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(GetScrollPos(wide, SB_HORZ), 0);
}

TEST_F(TWinEditTest, MouseClickDragShiftClickAndDoubleClick) {
  TTestClock clock;
  HWND e = Edit(ES_AUTOHSCROLL, 300);
  SetWindowText(e, u"one two three");
  TestPumpUntilIdle();
  // A click far right puts the caret at the end and takes the focus.
  TestClick(e, 290, 8);
  TestPumpUntilIdle();
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(Sel(e), std::make_pair(13, 13));
  // Clicks apart in time, so that none of them makes a double click.
  clock.Advance(1000);
  TestClick(e, 0, 8);
  TestPumpUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(0, 0));
  clock.Advance(1000);
  TestClick(e, 290, 8, TTestButton::Left, TestShift);
  TestPumpUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(0, 13));
  clock.Advance(1000);
  TestDrag(e, POINT{290, 8}, POINT{0, 8});
  TestPumpUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(0, 13));
  EXPECT_EQ(GetCapture(), nullptr);
  // Find the middle word's place from its caret position.
  SetSel(e, 5, 5);
  POINT caret{};
  GetCaretPos(&caret);
  clock.Advance(1000);
  TestDoubleClick(e, caret.x, 8);
  TestPumpUntilIdle();
  EXPECT_EQ(Sel(e), std::make_pair(4, 7));
}

TEST_F(TWinEditTest, DialogCodesAndCueBanner) {
  HWND single = Edit();
  HWND multi = Edit(ES_MULTILINE, 200, 80);
  EXPECT_EQ(SendMessage(single, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
  EXPECT_EQ(SendMessage(multi, WM_GETDLGCODE, 0, 0),
            DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS);
  EXPECT_TRUE(SendMessage(single, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(u"Search")));
  EXPECT_FALSE(SendMessage(multi, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(u"Search")));
  WCHAR buf[16];
  EXPECT_TRUE(SendMessage(single, EM_GETCUEBANNER, reinterpret_cast<WPARAM>(buf), 16));
  EXPECT_EQ(String(buf), u"Search");
  // The cue is not the text.
  EXPECT_EQ(GetWindowTextLength(single), 0);
}

bool HasColour(HWND h, COLORREF c, const RECT& in) {
  for (int y = in.top; y < in.bottom; ++y)
    for (int x = in.left; x < in.right; ++x)
      if (TestReadPixel(h, x, y) == c) return true;
  return false;
}

TEST_F(TWinEditTest, PaintsTextSelectionAndCueFromTheSystemColours) {
  HWND e = Edit(ES_AUTOHSCROLL, 200, 24);
  SendMessage(e, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(u"Cue"));
  UpdateWindow(e);
  RECT all{0, 0, 200, 24};
  EXPECT_EQ(TestReadPixel(e, 150, 20), GetSysColor(COLOR_WINDOW));
  EXPECT_TRUE(HasColour(e, GetSysColor(COLOR_GRAYTEXT), all));

  SetWindowText(e, u"Selected");
  SetFocus(e);
  SetSel(e, 0, 8);
  UpdateWindow(e);
  EXPECT_TRUE(HasColour(e, GetSysColor(COLOR_HIGHLIGHT), all));
  EXPECT_FALSE(HasColour(e, GetSysColor(COLOR_GRAYTEXT), all));
  // Without the focus the selection hides, unless ES_NOHIDESEL keeps it.
  SetFocus(FParent);
  UpdateWindow(e);
  EXPECT_FALSE(HasColour(e, GetSysColor(COLOR_HIGHLIGHT), all));
  SetWindowLong(e, GWL_STYLE, GetWindowLong(e, GWL_STYLE) | ES_NOHIDESEL);
  InvalidateRect(e, nullptr, TRUE);
  UpdateWindow(e);
  EXPECT_TRUE(HasColour(e, GetSysColor(COLOR_HIGHLIGHT), all));

  // A read-only control asks its parent for the static colours.
  HWND ro = Edit(ES_READONLY, 100, 24);
  Log.clear();
  UpdateWindow(ro);
  EXPECT_TRUE(Find(WM_CTLCOLORSTATIC, FParent));
  EXPECT_FALSE(Find(WM_CTLCOLOREDIT, FParent));
  EXPECT_EQ(TestReadPixel(ro, 90, 20), GetSysColor(COLOR_3DFACE));
}

TEST_F(TWinEditTest, ControlDestroyedByItsOwnNotificationLeavesNothingBehind) {
  HWND e = Focused(ES_AUTOHSCROLL);
  Handler = [&](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (h == FParent && m == WM_COMMAND && HIWORD(w) == EN_UPDATE) DestroyWindow(reinterpret_cast<HWND>(l));
    return std::nullopt;
  };
  Type(u"ab");
  EXPECT_FALSE(IsWindow(e));
  EXPECT_EQ(Count(e, EN_CHANGE), 0u);
}

// The control's own context menu, seen from a call hook: the items as the
// menu opens (WM_INITMENUPOPUP to the control, which owns it), where its
// window stands, and each time its loop goes idle the next step of a
// script; a menu still open after the last step is ended and fails the
// test, so that nothing waits for a person.
class TWinEditMenuTest : public TWinEditTest {
 protected:
  static inline TWinEditMenuTest* Current = nullptr;
  HHOOK FHook = nullptr;
  std::string Enabled;  // a letter for each enabled item: U T C P D A
  std::vector<String> Captions;
  RECT Shown{};
  int Opens = 0;
  std::vector<std::function<void()>> Script;
  size_t Next = 0;
  bool Overran = false;

  void SetUp() override {
    TWinEditTest::SetUp();
    Current = this;
    FHook = SetWindowsHookEx(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
  }
  void TearDown() override {
    UnhookWindowsHookEx(FHook);
    Current = nullptr;
    TWinEditTest::TearDown();
  }
  static LRESULT Hook(int code, WPARAM wp, LPARAM lp) {
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(lp);
    if (code == HC_ACTION && Current) Current->Seen(*cwp);
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  void Seen(const CWPSTRUCT& m) {
    if (m.message == WM_INITMENUPOPUP) {
      ++Opens;
      auto menu = reinterpret_cast<HMENU>(m.wParam);
      Enabled.clear();
      Captions.clear();
      const char letters[] = "U-TCPD-A";
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        WCHAR buf[32];
        int n = GetMenuString(menu, static_cast<UINT>(i), buf, 32, MF_BYPOSITION);
        Captions.emplace_back(buf, static_cast<size_t>(std::max(n, 0)));
        UINT st = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (!(st & (MF_GRAYED | MF_SEPARATOR)) && i < 8) Enabled += letters[i];
      }
    } else if (m.message == WM_ENTERIDLE && m.wParam == MSGF_MENU) {
      if (Next == 0) GetWindowRect(reinterpret_cast<HWND>(m.lParam), &Shown);
      if (Next < Script.size()) {
        Script[Next++]();
        PostMessage(m.hwnd, WM_NULL, 0, 0);  // wakes the loop for a step without input
      } else {
        Overran = true;
        EndMenu();
      }
    }
  }
  // Input that opens the menu, then the script inside its loop.
  void Drive(const std::function<void()>& input, std::vector<std::function<void()>> script) {
    Script = std::move(script);
    Next = 0;
    Overran = false;
    input();
    TestPumpUntilIdle();
    // The release of the key that ended the menu is still queued.
    MSG m;
    while (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    TestPumpUntilIdle();
    EXPECT_FALSE(Overran) << "the menu was still open after the script";
    EXPECT_EQ(Next, Script.size()) << "the menu closed before the script was over";
  }
  void RightClick(HWND e, std::vector<std::function<void()>> script) {
    Drive([&] { TestClick(e, 5, 5, TTestButton::Right); }, std::move(script));
  }
  static std::function<void()> Key(BYTE vk, unsigned shift = 0) {
    return [=] { TestPressKey(vk, shift); };
  }
  static void EmptyTheClipboard() {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
  }
};

TEST_F(TWinEditMenuTest, ARightClickOpensTheStandardItemsAndTheRequestStopsAtTheControl) {
  HWND e = Edit(ES_AUTOHSCROLL, 200, 24, u"hello");
  TestPumpUntilIdle();
  Log.clear();
  RightClick(e, {Key(VK_ESCAPE)});
  EXPECT_EQ(Opens, 1);
  EXPECT_EQ(Captions,
            (std::vector<String>{u"&Undo", u"", u"Cu&t", u"&Copy", u"&Paste", u"&Delete", u"", u"Select &All"}));
  // It opens where the click was, and the click gave the control the focus.
  POINT at{5, 5};
  ClientToScreen(e, &at);
  EXPECT_EQ(Shown.left, at.x);
  EXPECT_EQ(Shown.top, at.y);
  EXPECT_EQ(GetFocus(), e);
  // The parent never hears of the request: the control's menu is its own.
  EXPECT_EQ(Find(WM_CONTEXTMENU, FParent), nullptr);
  EXPECT_EQ(Text(e), u"hello");
}

TEST_F(TWinEditMenuTest, ItemsAreEnabledAsTheControlsStateAllows) {
  struct Case {
    const char* name;
    DWORD style;
    int selFrom, selTo;
    bool clipboard;
    bool undoable;
    const char* enabled;
  };
  for (const Case& c : std::vector<Case>{
           {"empty, nothing to paste", 0, 0, 0, false, false, ""},
           {"empty, text to paste", 0, 0, 0, true, false, "P"},
           {"text without a selection", 0, 2, 2, true, false, "PA"},
           {"a selection", 0, 1, 3, true, false, "TCPDA"},
           {"all of it selected", 0, 0, 5, false, false, "TCD"},
           {"after a change", 0, 1, 3, false, true, "UTCDA"},
           {"read-only with a selection", ES_READONLY, 1, 3, true, false, "CA"},
           {"read-only after a change", ES_READONLY, 1, 3, true, true, "CA"},
           {"password with a selection", ES_PASSWORD, 1, 3, true, false, "PDA"},
       }) {
    const bool empty = std::string(c.name).rfind("empty", 0) == 0;
    HWND e = Edit(ES_AUTOHSCROLL | (c.style & ~ES_READONLY), 200, 24, empty ? u"" : u"hello");
    if (c.undoable) {
      SetSel(e, 5, 5);
      SendMessage(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"!"));
      SendMessage(e, WM_UNDO, 0, 0);
    }
    if (c.style & ES_READONLY) SendMessage(e, EM_SETREADONLY, TRUE, 0);
    SetSel(e, c.selFrom, c.selTo);
    if (c.clipboard)
      SetClipboardText(u"pasted");
    else
      EmptyTheClipboard();
    RightClick(e, {Key(VK_ESCAPE)});
    EXPECT_EQ(Enabled, c.enabled) << c.name;
    DestroyWindow(e);
  }
}

TEST_F(TWinEditMenuTest, ChosenItemsDoWhatTheirMessagesDo) {
  HWND e = Edit(ES_AUTOHSCROLL, 200, 24, u"hello world");
  SetSel(e, 6, 11);
  EmptyTheClipboard();
  RightClick(e, {Key('C')});
  EXPECT_EQ(ClipboardText(), u"world");
  RightClick(e, {Key('T')});
  EXPECT_EQ(Text(e), u"hello ");
  RightClick(e, {Key('P')});
  EXPECT_EQ(Text(e), u"hello world");
  RightClick(e, {Key('U')});
  EXPECT_EQ(Text(e), u"hello ");
  RightClick(e, {Key('A')});
  EXPECT_EQ(Sel(e), std::make_pair(0, 6));
  // Down from the top walks past the separator and the grayed items:
  // Undo, Cut, Copy, Paste, Delete.
  RightClick(e, {Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)});
  EXPECT_EQ(Text(e), u"");
  // The parent heard of each change (Cut, Paste, Undo, Delete) as from the
  // keys; Escape changes nothing.
  EXPECT_EQ(Count(e, EN_CHANGE), 4u);
  SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"kept"));
  RightClick(e, {Key(VK_ESCAPE)});
  EXPECT_EQ(Text(e), u"kept");
}

TEST_F(TWinEditMenuTest, FromTheKeyboardItOpensAtTheCaretOrTheClientOrigin) {
  HWND e = Focused(ES_AUTOHSCROLL);
  Type(u"hello");
  POINT caret{};
  ASSERT_TRUE(GetCaretPos(&caret));
  ASSERT_GT(caret.x, 5);
  ClientToScreen(e, &caret);
  for (auto [vk, shift] : {std::pair<BYTE, unsigned>{VK_F10, TestShift}, {VK_APPS, 0}}) {
    Drive([&] { TestPressKey(vk, shift); }, {Key(VK_ESCAPE)});
    EXPECT_EQ(Shown.left, caret.x) << int(vk);
    EXPECT_EQ(Shown.top, caret.y) << int(vk);
  }
  EXPECT_EQ(Opens, 2);
  // A caret scrolled out of sight leaves the menu at the client origin.
  HWND m = Edit(ES_MULTILINE | ES_AUTOVSCROLL, 200, 24, u"one\r\ntwo\r\nthree\r\nfour");
  SetFocus(m);
  SetSel(m, 20, 20);
  TestPumpUntilIdle();
  Drive([&] { TestPressKey(VK_APPS); }, {Key(VK_ESCAPE)});
  POINT origin{0, 0};
  ClientToScreen(m, &origin);
  EXPECT_EQ(Shown.left, origin.x);
  EXPECT_EQ(Shown.top, origin.y);
}

// The control owns its menu: going, it ends the menu, and nothing is done
// to what is left of it.
TEST_F(TWinEditMenuTest, AControlDestroyedWhileItsMenuIsOpenIsLeftAlone) {
  HWND e = Edit(ES_AUTOHSCROLL, 200, 24, u"hello");
  SetSel(e, 0, 5);
  EmptyTheClipboard();
  RightClick(e, {[&] { DestroyWindow(e); }});
  EXPECT_FALSE(IsWindow(e));
  EXPECT_EQ(ClipboardText(), u"");
}

TEST_F(TWinEditTest, TheClassIsTheLayersOwn) {
  WNDCLASSW wc;
  ASSERT_TRUE(GetClassInfo(nullptr, u"Edit", &wc));
  EXPECT_EQ(wc.hCursor, LoadCursor(nullptr, MAKEINTRESOURCE(IDC_IBEAM)));
  EXPECT_TRUE(wc.style & CS_DBLCLKS);
  WNDCLASSW again = wc;
  again.lpszClassName = u"EDIT";
  EXPECT_FALSE(RegisterClass(&again));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

}  // namespace
