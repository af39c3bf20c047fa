// Mouse and keyboard input through the test helpers: clicks with their
// activation and cursor messages, double clicks, capture, the wheel,
// tracking, the context menu asked for by mouse and keys, activation and
// focus order, standard scroll bars and hooks.
#include <atomic>
#include <functional>
#include <thread>

#include "WindowTestSupport.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Resources.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"

namespace {

struct TInputTest : TWindowTest {
  // A pop-up beside the active window, shown without taking the activation
  // or the focus from it.
  HWND InactivePopup() {
    HWND popup = Top(10, 10, 50, 50, WS_POPUP);
    ShowWindow(popup, SW_SHOWNA);
    TestPumpUntilIdle();
    return popup;
  }
};

TEST_F(TInputTest, AClickActivatesSetsTheCursorAndArrivesInClientCoordinates) {
  HWND other = Top(400, 300, 100, 100);
  HWND top = Top(50, 50, 200, 150, WS_POPUP | WS_VISIBLE, 0);
  SetActiveWindow(other);
  HWND child = Child(top, 30, 40, 60, 50);
  TestMouseMove(child, 7, 9);
  TestPumpUntilIdle();
  Log.clear();
  TestClick(child, 7, 9);
  TestPumpUntilIdle();
  // Mouse activation and the cursor go to the parent first.
  EXPECT_EQ(Sequence({WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP}),
            (std::vector<std::pair<HWND, UINT>>{{child, WM_MOUSEACTIVATE},
                                                {top, WM_MOUSEACTIVATE},
                                                {child, WM_SETCURSOR},
                                                {top, WM_SETCURSOR},
                                                {child, WM_LBUTTONDOWN},
                                                {child, WM_SETCURSOR},
                                                {top, WM_SETCURSOR},
                                                {child, WM_LBUTTONUP}}));
  const TLoggedMessage* down = Find(WM_LBUTTONDOWN);
  EXPECT_EQ(down->lParam, MAKELPARAM(7, 9));
  EXPECT_EQ(down->wParam, MK_LBUTTON);
  EXPECT_EQ(Find(WM_LBUTTONUP)->wParam, 0u);
  EXPECT_EQ(Find(WM_MOUSEACTIVATE)->lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(Find(WM_ACTIVATE, top)->wParam, WA_CLICKACTIVE);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
}

TEST_F(TInputTest, DoubleClicksOnlyForDoubleClickClassesWithinTimeAndPlace) {
  TTestClock clock;
  HWND plain = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND dbl = Top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE, 0, kDblClass);
  TestPumpUntilIdle();
  struct Case {
    HWND h;
    int dx;
    Cardinal wait;
    bool expect;
  };
  for (Case c : {Case{plain, 0, 0, false}, Case{dbl, 0, 0, true}, Case{dbl, 1, 499, true}, Case{dbl, 0, 501, false},
                 Case{dbl, 3, 0, false}}) {
    Log.clear();
    TestClick(c.h, 50, 50);
    clock.Advance(c.wait);
    TestClick(c.h, 50 + c.dx, 50);
    TestPumpUntilIdle();
    EXPECT_EQ(Messages({WM_LBUTTONDBLCLK}).size(), c.expect ? 1u : 0u) << c.dx << " " << c.wait;
    EXPECT_EQ(Messages({WM_LBUTTONDOWN}).size(), c.expect ? 1u : 2u);
    clock.Advance(1000);
  }
}

bool IsMouseMessage(UINT m) {
  return (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST);
}

// Takes the mouse messages a retrieval hands out, until it has none.
std::vector<UINT> TakeMouseMessages(UINT mn, UINT mx) {
  std::vector<UINT> got;
  MSG m;
  while (PeekMessage(&m, nullptr, mn, mx, PM_REMOVE))
    if (IsMouseMessage(m.message)) got.push_back(m.message);
  return got;
}

// A filter is held to the message as it is delivered: a press that would be
// a double click or a frame press is that, not the plain press it came in
// as. What a filter passes over waits in its place and comes later as what
// an unfiltered retrieval would have made of it.
TEST_F(TInputTest, MouseFiltersTakeOnlyTheMessagesTheyNameAsDelivered) {
  TTestClock clock;
  HWND h = Top(100, 100, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, kDblClass);
  TestMouseMove(h, 50, 50);
  TestPumpUntilIdle();
  struct Case {
    const char* name;
    UINT mn, mx;
    std::vector<UINT> filtered, rest;
  };
  const std::vector<UINT> all = {WM_LBUTTONDOWN, WM_LBUTTONUP,   WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                 WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP};
  const Case cases[] = {
      {"unfiltered", 0, 0, all, {}},
      {"double clicks alone", WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK, {}, all},
      {"plain presses alone",
       WM_LBUTTONDOWN,
       WM_LBUTTONDOWN,
       {WM_LBUTTONDOWN},
       {WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP}},
      {"releases alone",
       WM_LBUTTONUP,
       WM_LBUTTONUP,
       {WM_LBUTTONUP, WM_LBUTTONUP},
       {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP}},
      {"the client range",
       WM_MOUSEFIRST,
       WM_MOUSELAST,
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
       {WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP}},
      {"the frame range",
       WM_NCMOUSEMOVE,
       WM_NCXBUTTONDBLCLK,
       {WM_NCMOUSEMOVE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP},
       {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
      {"keys alone", WM_KEYFIRST, WM_KEYLAST, {}, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock.Advance(1000);  // no double click with what came before
    TestMouseMove(h, 50, 50);
    TestPumpUntilIdle();
    // A click, a second one within the double-click time, a click on the caption.
    TestClick(h, 50, 50);
    TestClick(h, 50, 50);
    TestClick(h, 50, -10);
    EXPECT_EQ(TakeMouseMessages(c.mn, c.mx), c.filtered);
    EXPECT_EQ(TakeMouseMessages(0, 0), c.rest);
  }
}

// A look that leaves the press in the queue names the message that taking
// it gives, double click included, and does not use up the double click.
TEST_F(TInputTest, APeekWithoutRemovingNamesTheDoubleClickThatIsThenTaken) {
  TTestClock clock;
  HWND h = Top(100, 100, 200, 150, WS_POPUP | WS_VISIBLE, 0, kDblClass);
  TestMouseMove(h, 50, 50);
  TestPumpUntilIdle();
  TestClick(h, 50, 50);
  EXPECT_EQ(TakeMouseMessages(0, 0), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  TestClick(h, 50, 50);
  MSG m;
  for (int look = 0; look < 2; ++look) {
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_LBUTTONDBLCLK, WM_LBUTTONDBLCLK, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDBLCLK));
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDBLCLK));
  }
  EXPECT_EQ(TakeMouseMessages(0, 0), (std::vector<UINT>{WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

TEST_F(TInputTest, CaptureTakesTheMouseOutsideTheWindow) {
  HWND a = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND b = Top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  TestPumpUntilIdle();
  SetCapture(a);
  Log.clear();
  TestMouseMove(b, 10, 10);
  TestPumpUntilIdle();
  const TLoggedMessage* move = Find(WM_MOUSEMOVE);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->hwnd, a);
  EXPECT_EQ(move->lParam, MAKELPARAM(210, 10));
  Log.clear();
  SetCapture(b);
  EXPECT_EQ(Find(WM_CAPTURECHANGED, a)->lParam, reinterpret_cast<LPARAM>(b));
  ReleaseCapture();
  EXPECT_EQ(Find(WM_CAPTURECHANGED, b)->lParam, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TInputTest, TheWheelGoesToTheFocusAndChildrenPassItUp) {
  HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  HWND child = Child(top, 0, 0, 50, 50);
  TestPumpUntilIdle();
  SetFocus(child);
  Log.clear();
  TestWheel(top, 150, 150, -2);
  TestPumpUntilIdle();
  EXPECT_EQ(Sequence({WM_MOUSEWHEEL}),
            (std::vector<std::pair<HWND, UINT>>{{child, WM_MOUSEWHEEL}, {top, WM_MOUSEWHEEL}}));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Find(WM_MOUSEWHEEL)->wParam), -240);
}

// A right click, Shift+F10 and the menu key ask for a context menu: the
// default procedure sends WM_CONTEXTMENU to the window (from a key the
// focused one, with the point -1, -1), and a child's default passes it on
// to the parent with the same parameters until a procedure takes it.
TEST_F(TInputTest, ARightClickAndTheMenuKeysAskForAContextMenuThatClimbsToTheParent) {
  struct Case {
    const char* name;
    std::function<void(HWND child)> input;
    bool keyboard;
  };
  for (const Case& c : std::vector<Case>{
           {"right click", [](HWND child) { TestClick(child, 5, 6, TTestButton::Right); }, false},
           {"Shift+F10", [](HWND) { TestPressKey(VK_F10, TestShift); }, true},
           {"menu key", [](HWND) { TestPressKey(VK_APPS); }, true},
       }) {
    HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
    HWND child = Child(top, 20, 30, 50, 50);
    TestPumpUntilIdle();
    SetFocus(child);
    for (bool childTakesIt : {false, true}) {
      Handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (childTakesIt && h == child && m == WM_CONTEXTMENU) return 0;
        return std::nullopt;
      };
      Log.clear();
      c.input(child);
      TestPumpUntilIdle();
      std::vector<std::pair<HWND, UINT>> expected{{child, WM_CONTEXTMENU}};
      if (!childTakesIt) expected.emplace_back(top, WM_CONTEXTMENU);
      EXPECT_EQ(Sequence({WM_CONTEXTMENU}), expected) << c.name << (childTakesIt ? ", taken by the child" : "");
      for (const TLoggedMessage& m : Log) {
        if (m.msg != WM_CONTEXTMENU) continue;
        EXPECT_EQ(reinterpret_cast<HWND>(m.wParam), child) << c.name;
        if (c.keyboard)
          EXPECT_EQ(static_cast<DWORD>(m.lParam), 0xFFFFFFFFu) << c.name;
        else
          EXPECT_EQ(m.lParam, MAKELPARAM(25, 36)) << c.name;
      }
      // Shift+F10 is not F10: the menu bar stays closed.
      EXPECT_FALSE(Find(WM_SYSCOMMAND)) << c.name;
    }
    Handler = nullptr;
    DestroyWindow(top);
    TestPumpUntilIdle();
  }
  // F10 alone or with Ctrl, and Shift with another key, ask for nothing.
  HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  TestPumpUntilIdle();
  SetFocus(top);
  Log.clear();
  TestPressKey(VK_F10);
  TestPressKey(VK_F10, TestShift | TestCtrl);
  TestPressKey(VK_F9, TestShift);
  TestPumpUntilIdle();
  EXPECT_FALSE(Find(WM_CONTEXTMENU));
}

TEST_F(TInputTest, MouseLeaveAndHoverAreTracked) {
  TTestClock clock;
  HWND a = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND b = Top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  TestMouseMove(a, 10, 10);
  TestPumpUntilIdle();
  TRACKMOUSEEVENT t;
  t.dwFlags = TME_LEAVE | TME_HOVER;
  t.hwndTrack = a;
  t.dwHoverTime = 100;
  ASSERT_TRUE(TrackMouseEvent(&t));
  clock.Advance(100);
  TestPumpUntilIdle();
  ASSERT_TRUE(Find(WM_MOUSEHOVER, a));
  EXPECT_EQ(Find(WM_MOUSEHOVER, a)->lParam, MAKELPARAM(10, 10));
  EXPECT_FALSE(Find(WM_MOUSELEAVE, a));
  TestMouseMove(b, 10, 10);
  TestPumpUntilIdle();
  EXPECT_TRUE(Find(WM_MOUSELEAVE, a));
}

TEST_F(TInputTest, ActivationAndFocusMessagesComeInOrder) {
  HWND a = Top(0, 0, 100, 100);
  HWND b = Top(200, 0, 100, 100, WS_OVERLAPPEDWINDOW);
  TestPumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  Log.clear();
  ShowWindow(b, SW_SHOW);
  EXPECT_EQ(Sequence({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}),
            (std::vector<std::pair<HWND, UINT>>{{a, WM_NCACTIVATE},
                                                {a, WM_ACTIVATE},
                                                {a, WM_KILLFOCUS},
                                                {b, WM_NCACTIVATE},
                                                {b, WM_ACTIVATE},
                                                {b, WM_SETFOCUS}}));
  EXPECT_EQ(GetActiveWindow(), b);
  // Shown without activation, a window leaves activation where it is.
  HWND c = Top(0, 200, 50, 50, WS_POPUP);
  ShowWindow(c, SW_SHOWNA);
  EXPECT_EQ(GetActiveWindow(), b);
  // The active window's going hands activation on.
  DestroyWindow(b);
  EXPECT_NE(GetActiveWindow(), b);
  EXPECT_TRUE(IsWindow(GetActiveWindow()));
}

// A pop-up that closes itself when it loses the mouse is common; hiding it
// takes the capture away, and what hiding does next must not touch it.
TEST_F(TInputTest, APopupThatDestroysItselfOnLosingCaptureMayBeHidden) {
  HWND main = Top(0, 0, 200, 200);
  HWND popup = InactivePopup();
  ASSERT_EQ(GetFocus(), main);
  SetCapture(popup);
  Handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CAPTURECHANGED && h == popup) DestroyWindow(h);
    return std::nullopt;
  };
  ShowWindow(popup, SW_HIDE);
  EXPECT_FALSE(IsWindow(popup));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetFocus(), main);
  EXPECT_EQ(GetActiveWindow(), main);
}

// A window that closes as soon as it is activated is gone when
// SetForegroundWindow comes back, which then says it did not succeed.
TEST_F(TInputTest, AWindowThatDestroysItselfOnActivationIsNotBroughtForward) {
  HWND main = Top(0, 0, 200, 200);
  HWND once = InactivePopup();
  ASSERT_EQ(GetActiveWindow(), main);
  Handler = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_ACTIVATE && h == once && LOWORD(wp) != WA_INACTIVE) DestroyWindow(h);
    return std::nullopt;
  };
  EXPECT_FALSE(SetForegroundWindow(once));
  EXPECT_FALSE(IsWindow(once));
  EXPECT_EQ(GetForegroundWindow(), main);
  EXPECT_EQ(GetActiveWindow(), main);
}

// The window losing activation may destroy the one about to gain it: no
// window is then active, and the handle of the gone one is not kept.
TEST_F(TInputTest, AWindowDestroyedWhileActivationReachesItIsNotLeftActive) {
  HWND main = Top(0, 0, 200, 200);
  HWND next = InactivePopup();
  ASSERT_EQ(GetActiveWindow(), main);
  Handler = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_ACTIVATE && h == main && LOWORD(wp) == WA_INACTIVE && reinterpret_cast<HWND>(lp) == next)
      DestroyWindow(next);
    return std::nullopt;
  };
  Log.clear();
  EXPECT_EQ(SetActiveWindow(next), nullptr);
  EXPECT_FALSE(IsWindow(next));
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_NE(GetForegroundWindow(), next);
  ASSERT_TRUE(Find(WM_ACTIVATEAPP, main));
  EXPECT_EQ(Find(WM_ACTIVATEAPP, main)->wParam, static_cast<WPARAM>(FALSE));
}

TEST_F(TInputTest, DisabledWindowsRefuseInputAndAnnounceTheirState) {
  HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  HWND child = Child(top, 10, 10, 50, 50);
  TestPumpUntilIdle();
  SetFocus(child);
  Log.clear();
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_EQ(Messages({WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}, child),
            (std::vector<UINT>{WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}));
  EXPECT_FALSE(IsWindowEnabled(child));
  Log.clear();
  TestClick(child, 5, 5);
  TestPumpUntilIdle();
  // A click on a disabled child goes to its parent.
  EXPECT_FALSE(Find(WM_LBUTTONDOWN, child));
  ASSERT_TRUE(Find(WM_LBUTTONDOWN, top));
  EXPECT_EQ(Find(WM_LBUTTONDOWN, top)->lParam, MAKELPARAM(15, 15));
  EXPECT_TRUE(EnableWindow(child, TRUE));
}

// An in-place editor ends itself when it loses the focus; disabling it
// takes the focus away, and what disabling does next must not touch it.
TEST_F(TInputTest, AnEditorThatDestroysItselfOnLosingFocusMayBeDisabled) {
  HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  HWND editor = Child(top, 10, 10, 50, 20);
  TestPumpUntilIdle();
  SetFocus(editor);
  SetCapture(top);
  Handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_KILLFOCUS && h == editor) DestroyWindow(h);
    return std::nullopt;
  };
  EXPECT_FALSE(EnableWindow(editor, FALSE));
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetCapture(), top);
}

// Moving the focus away from an in-place editor that ends itself on losing
// it still brings the focus where it was asked to go.
TEST_F(TInputTest, FocusMovesOnWhenTheWindowLosingItDestroysItself) {
  HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE);
  HWND editor = Child(top, 10, 10, 50, 20);
  HWND other = Child(top, 10, 50, 50, 20);
  TestPumpUntilIdle();
  SetFocus(editor);
  Handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_KILLFOCUS && h == editor) DestroyWindow(h);
    return std::nullopt;
  };
  Log.clear();
  EXPECT_EQ(SetFocus(other), editor);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(GetFocus(), other);
  EXPECT_TRUE(Find(WM_SETFOCUS, other));
}

TEST_F(TInputTest, StandardScrollBarArrowsSendLineScrolls) {
  HWND top = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 95;
  EXPECT_EQ(SetScrollInfo(top, SB_VERT, &si, TRUE), 90);  // clamped to max - page + 1
  TestPumpUntilIdle();
  RECT cr;
  GetClientRect(top, &cr);
  Log.clear();
  // The down arrow is the bottom square of the bar, right of the client area.
  TestClick(top, cr.right + 8, cr.bottom - 8);
  TestPumpUntilIdle();
  std::vector<WORD> codes;
  for (const auto& m : Log)
    if (m.msg == WM_VSCROLL) codes.push_back(LOWORD(m.wParam));
  EXPECT_EQ(codes, (std::vector<WORD>{SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_TRUE(Find(WM_NCLBUTTONDOWN));
  EXPECT_EQ(Find(WM_NCLBUTTONDOWN)->wParam, static_cast<WPARAM>(HTVSCROLL));

  Log.clear();
  TestClick(top, cr.right + 8, 8);
  TestPumpUntilIdle();
  EXPECT_EQ(LOWORD(Find(WM_VSCROLL)->wParam), SB_LINEUP);

  // A range that needs no scrolling hides the bar and gives its room back.
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMax = 5;
  SetScrollInfo(top, SB_VERT, &si, TRUE);
  RECT wide;
  GetClientRect(top, &wide);
  EXPECT_EQ(wide.right, cr.right + GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_FALSE(GetWindowLongPtr(top, GWL_STYLE) & WS_VSCROLL);
}

HHOOK gKeyHook = nullptr;
LRESULT EatF5(int code, WPARAM vk, LPARAM l) {
  if (code == HC_ACTION && vk == VK_F5) return 1;
  return CallNextHookEx(gKeyHook, code, vk, l);
}
std::vector<UINT> gMouseHookMessages;
LRESULT WatchMouse(int code, WPARAM msg, LPARAM l) {
  if (code == HC_ACTION) gMouseHookMessages.push_back(static_cast<UINT>(msg));
  return CallNextHookEx(nullptr, code, msg, l);
}

TEST_F(TInputTest, AKeyboardHookEatsAKeyAndAMouseHookSeesClicks) {
  HWND top = Top(0, 0, 100, 100);
  TestPumpUntilIdle();
  gKeyHook = SetWindowsHookEx(WH_KEYBOARD, &EatF5, nullptr, GetCurrentThreadId());
  gMouseHookMessages.clear();
  TestMouseMove(top, 10, 10);
  TestPumpUntilIdle();
  HHOOK mouse = SetWindowsHookEx(WH_MOUSE, &WatchMouse, nullptr, 0);
  Log.clear();
  TestPressKey(VK_F5);
  TestPressKey(VK_F6);
  TestClick(top, 10, 10);
  TestPumpUntilIdle();
  std::vector<WPARAM> keys;
  for (const auto& m : Log)
    if (m.msg == WM_KEYDOWN || m.msg == WM_KEYUP) keys.push_back(m.wParam);
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_F6, VK_F6}));
  EXPECT_EQ(GetKeyState(VK_F5) & 0x8000, 0);
  EXPECT_EQ(gMouseHookMessages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  UnhookWindowsHookEx(gKeyHook);
  UnhookWindowsHookEx(mouse);
}

TEST_F(TInputTest, KeyStateFollowsTheMessagesRetrieved) {
  HWND top = Top(0, 0, 100, 100);
  TestPumpUntilIdle();
  TestKeyDown(VK_SHIFT);
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);  // not until the message is taken
  TestPumpUntilIdle();
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  EXPECT_TRUE(GetKeyState(VK_LSHIFT) & 0x8000);
  TestKeyUp(VK_SHIFT);
  TestPumpUntilIdle();
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  (void)top;
}

// Alt held with the keypad's digits types a code on Alt's release: the digits
// make no characters, below 256 the DOS code page answers (Windows-1252
// after a leading 0), above it the code's low byte in the DOS code page.
TEST_F(TInputTest, AltAndKeypadDigitsTypeOneCharacterOnAltsRelease) {
  HWND top = Top(0, 0, 100, 100);
  SetFocus(top);
  TestPumpUntilIdle();
  const struct {
    const char* digits;
    WPARAM expected;
  } cases[] = {{"65", u'A'}, {"130", 0x00E9}, {"0233", 0x00E9}, {"0128", 0x20AC}, {"927", 0x0192},
               {"1", 0x263A}, {"99999999999", u'@'}};
  for (const auto& c : cases) {
    Log.clear();
    TestKeyDown(VK_MENU);
    for (const char* d = c.digits; *d; ++d) {
      TestKeyDown(static_cast<BYTE>(VK_NUMPAD0 + (*d - '0')));
      TestKeyUp(static_cast<BYTE>(VK_NUMPAD0 + (*d - '0')));
    }
    TestPumpUntilIdle();
    EXPECT_TRUE(Sequence({WM_CHAR, WM_SYSCHAR}).empty()) << c.digits;
    TestKeyUp(VK_MENU);
    TestPumpUntilIdle();
    std::vector<WPARAM> chars;
    for (const auto& m : Log)
      if (m.msg == WM_CHAR || m.msg == WM_SYSCHAR) chars.push_back(m.wParam);
    EXPECT_EQ(chars, std::vector<WPARAM>{c.expected}) << c.digits;
  }
  // After a code, keys type as before.
  Log.clear();
  TestPressKey('B');
  TestPumpUntilIdle();
  EXPECT_EQ(Sequence({WM_CHAR}).size(), 1u);
}

// Shift, Ctrl and Alt come in messages as the generic code, with the side in
// the key data; the key state tells the sides apart, and the generic code is
// down while either side is.
TEST_F(TInputTest, TheKeyStateTellsTheLeftAndRightModifiersApart) {
  HWND top = Top(0, 0, 100, 100);
  SetFocus(top);
  TestPumpUntilIdle();
  struct Case {
    BYTE reported, generic, side, otherSide;
    UINT scan;
    bool extended;
  };
  const Case cases[] = {
      {VK_LSHIFT, VK_SHIFT, VK_LSHIFT, VK_RSHIFT, 0x2A, false},
      {VK_RSHIFT, VK_SHIFT, VK_RSHIFT, VK_LSHIFT, 0x36, false},
      {VK_SHIFT, VK_SHIFT, VK_LSHIFT, VK_RSHIFT, 0x2A, false},
      {VK_LCONTROL, VK_CONTROL, VK_LCONTROL, VK_RCONTROL, 0x1D, false},
      {VK_RCONTROL, VK_CONTROL, VK_RCONTROL, VK_LCONTROL, 0x1D, true},
      {VK_LMENU, VK_MENU, VK_LMENU, VK_RMENU, 0x38, false},
      {VK_RMENU, VK_MENU, VK_RMENU, VK_LMENU, 0x38, true},
  };
  auto down = [](BYTE vk) { return (GetKeyState(vk) & 0x8000) != 0; };
  auto asyncDown = [](BYTE vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reported);
    Log.clear();
    TestKeyDown(c.reported);
    EXPECT_TRUE(asyncDown(c.generic));
    EXPECT_TRUE(asyncDown(c.side));
    EXPECT_FALSE(asyncDown(c.otherSide));
    TestPumpUntilIdle();
    EXPECT_TRUE(down(c.generic));
    EXPECT_TRUE(down(c.side));
    EXPECT_FALSE(down(c.otherSide));
    BYTE state[256];
    ASSERT_TRUE(GetKeyboardState(state));
    EXPECT_TRUE(state[c.side] & 0x80);
    EXPECT_FALSE(state[c.otherSide] & 0x80);
    const TLoggedMessage* key = Log.empty() ? nullptr : &Log.front();
    ASSERT_TRUE(key && (key->msg == WM_KEYDOWN || key->msg == WM_SYSKEYDOWN));
    EXPECT_EQ(key->wParam, c.generic);
    EXPECT_EQ((static_cast<UINT>(key->lParam) >> 16) & 0xFF, c.scan);
    EXPECT_EQ(((key->lParam >> 24) & 1) != 0, c.extended);
    TestKeyUp(c.reported);
    TestPumpUntilIdle();
    EXPECT_FALSE(down(c.generic));
    EXPECT_FALSE(down(c.side));
    EXPECT_FALSE(asyncDown(c.generic));
  }

  // Both sides: the generic code stays down until the last of them goes up.
  TestKeyDown(VK_LSHIFT);
  TestKeyDown(VK_RSHIFT);
  TestKeyUp(VK_LSHIFT);
  TestPumpUntilIdle();
  EXPECT_TRUE(down(VK_SHIFT));
  EXPECT_TRUE(down(VK_RSHIFT));
  EXPECT_FALSE(down(VK_LSHIFT));
  TestKeyUp(VK_RSHIFT);
  TestPumpUntilIdle();
  EXPECT_FALSE(down(VK_SHIFT));
  EXPECT_FALSE(down(VK_RSHIFT));
}

// A window destroyed with a key-up or button-up still queued for it: the
// release must still reach the key state, else the key stays held for good.
TEST_F(TInputTest, ReleasesQueuedForADestroyedWindowStillReleaseTheKeys) {
  HWND keep = Top(200, 0, 100, 100);
  HWND top = Top(0, 0, 100, 100);
  SetFocus(top);
  TestPumpUntilIdle();
  TestKeyDown(VK_CONTROL);
  TestMouseDown(top, 10, 10);
  TestPumpUntilIdle();
  ASSERT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  ASSERT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000);
  TestKeyUp(VK_CONTROL);
  TestMouseUp(top, 10, 10);
  DestroyWindow(top);
  TestPumpUntilIdle();
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_LCONTROL) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
  (void)keep;
}

TEST_F(TInputTest, KeyboardLayoutAnswers) {
  EXPECT_EQ(VkKeyScan(u'a'), 'A');
  EXPECT_EQ(VkKeyScan(u'A'), 0x100 | 'A');
  EXPECT_EQ(VkKeyScan(u'?'), 0x100 | VK_OEM_2);
  EXPECT_EQ(VkKeyScan(u'\x00e9'), -1);
  EXPECT_EQ(MapVirtualKey('A', MAPVK_VK_TO_VSC), 0x1Eu);
  EXPECT_EQ(MapVirtualKey(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
  EXPECT_EQ(MapVirtualKey('A', MAPVK_VK_TO_CHAR), static_cast<UINT>('A'));
  BYTE state[256] = {};
  state[VK_CAPITAL] = 1;
  WCHAR buf[2];
  ASSERT_EQ(ToUnicode('Q', 0x10, state, buf, 2, 0), 1);
  EXPECT_EQ(buf[0], u'Q');
  state[VK_SHIFT] = 0x80;
  ToUnicode('Q', 0x10, state, buf, 2, 0);
  EXPECT_EQ(buf[0], u'q');  // shift undoes caps lock for letters
  EXPECT_EQ(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)), 0x04090409u);
}

// A press on the frame's edges and corners sizes the window until the button
// goes up, within the smallest size a window may track to; Escape puts it
// back, and what WM_SIZING makes of the rectangle is what the window gets.
TEST_F(TInputTest, DraggingAFrameEdgeSizesTheWindow) {
  struct Case {
    const char* name;
    POINT (*at)(const RECT& wr);  // a screen point on the frame
    POINT delta;
    RECT expected;
  };
  const Case cases[] = {
      {"right edge", [](const RECT& wr) { return POINT{wr.right - 1, wr.top + 100}; }, POINT{50, 30},
       RECT{100, 100, 450, 300}},
      {"bottom-left corner", [](const RECT& wr) { return POINT{wr.left + 1, wr.bottom - 1}; }, POINT{-20, 40},
       RECT{80, 100, 400, 340}},
      {"top edge", [](const RECT& wr) { return POINT{wr.left + 150, wr.top + 1}; }, POINT{7, -25},
       RECT{100, 75, 400, 300}},
      {"bottom-right past the smallest size", [](const RECT& wr) { return POINT{wr.right - 1, wr.bottom - 1}; },
       POINT{-1000, -1000}, RECT{100, 100, 100 + GetSystemMetrics(SM_CXMINTRACK), 100 + GetSystemMetrics(SM_CYMINTRACK)}},
  };
  for (const Case& c : cases) {
    HWND h = Top(100, 100, 300, 200);
    TestPumpUntilIdle();
    RECT wr;
    GetWindowRect(h, &wr);
    POINT from = c.at(wr);
    ScreenToClient(h, &from);
    Log.clear();
    TestDragInLoop(h, from, POINT{from.x + c.delta.x, from.y + c.delta.y}, 3, MSGF_SIZE);
    GetWindowRect(h, &wr);
    EXPECT_EQ(wr.left, c.expected.left) << c.name;
    EXPECT_EQ(wr.top, c.expected.top) << c.name;
    EXPECT_EQ(wr.right, c.expected.right) << c.name;
    EXPECT_EQ(wr.bottom, c.expected.bottom) << c.name;
    EXPECT_EQ(Messages({WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}, h), (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}))
        << c.name;
    EXPECT_FALSE(Messages({WM_SIZING}, h).empty()) << c.name;
    EXPECT_EQ(GetCapture(), nullptr) << c.name;
    DestroyWindow(h);
  }

  HWND h = Top(100, 100, 300, 200);
  TestPumpUntilIdle();
  RECT wr;
  GetWindowRect(h, &wr);
  POINT edge{wr.right - 1, wr.top + 100};
  ScreenToClient(h, &edge);
  // Escape while dragging: the window is as it was.
  TestDragInLoop(h, edge, POINT{edge.x + 60, edge.y}, 2, MSGF_SIZE, true);
  GetWindowRect(h, &wr);
  EXPECT_EQ(wr.right - wr.left, 300);
  // The window's say in WM_SIZING wins.
  Handler = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m != WM_SIZING) return std::nullopt;
    auto* r = reinterpret_cast<RECT*>(l);
    r->right = r->left + 222;
    return TRUE;
  };
  // (Lower on the edge, so that the press is no double click.)
  TestDragInLoop(h, POINT{edge.x, edge.y + 40}, POINT{edge.x + 60, edge.y + 40}, 2, MSGF_SIZE);
  GetWindowRect(h, &wr);
  EXPECT_EQ(wr.right - wr.left, 222);
}

}  // namespace

namespace {

std::vector<std::pair<WORD, WORD>> ScrollCodes(const std::vector<TLoggedMessage>& log) {
  std::vector<std::pair<WORD, WORD>> out;
  for (const auto& m : log)
    if (m.msg == WM_VSCROLL) out.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
  return out;
}

class TScrollBarsTest : public TWindowTest {
 protected:
  HWND MakeScrolled() {
    HWND h = Top(0, 0, 200, 217, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 109;
    si.nPage = 10;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    TestPumpUntilIdle();
    GetClientRect(h, &FClient);
    Log.clear();
    return h;
  }
  RECT FClient{};
};

TEST_F(TScrollBarsTest, DraggingTheThumbTracksAndEndsWithItsPosition) {
  HWND h = MakeScrolled();
  int x = FClient.right + 8;
  SCROLLBARINFO sbi;
  GetScrollBarInfo(h, OBJID_VSCROLL, &sbi);
  int thumb = (sbi.xyThumbTop + sbi.xyThumbBottom) / 2;
  TestDrag(h, POINT{x, thumb}, POINT{x, thumb + 84}, 2);
  TestPumpUntilIdle();
  auto codes = ScrollCodes(Log);
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front().first, SB_THUMBTRACK);
  EXPECT_EQ(codes[codes.size() - 2].first, SB_THUMBPOSITION);
  EXPECT_EQ(codes.back().first, SB_ENDSCROLL);
  // 84 of the 167 pixels the thumb can travel (the track less the thumb) is
  // half the range.
  EXPECT_NEAR(codes[codes.size() - 2].second, 50, 1);
  SCROLLINFO si;
  si.fMask = SIF_TRACKPOS | SIF_POS;
  GetScrollInfo(h, SB_VERT, &si);
  EXPECT_EQ(si.nPos, 0);  // the window sets the position itself
}

TEST_F(TScrollBarsTest, APageClickBelowTheThumbPagesDown) {
  HWND h = MakeScrolled();
  TestClick(h, FClient.right + 8, FClient.bottom - 40);
  TestPumpUntilIdle();
  EXPECT_EQ(ScrollCodes(Log), (std::vector<std::pair<WORD, WORD>>{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(TScrollBarsTest, HoldingTheArrowRepeats) {
  TTestClock clock;
  HWND h = MakeScrolled();
  POINT arrow{FClient.right + 8, FClient.bottom - 8};
  std::atomic<int> lines{0};
  Handler = [&](HWND w, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_APP) TestMouseUp(w, arrow.x, arrow.y);
    if (m == WM_VSCROLL && LOWORD(wp) == SB_LINEDOWN) ++lines;
    return std::nullopt;
  };
  TestMouseDown(h, arrow.x, arrow.y);
  std::thread person([&] {
    // Time passes while the button is held, a step after each scroll; then
    // it is let go.
    auto waitFor = [&](int n) {
      for (int i = 0; i < 5000 && lines < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    waitFor(1);
    clock.Advance(500);
    waitFor(2);
    clock.Advance(50);
    waitFor(3);
    PostMessage(h, WM_APP, 0, 0);
  });
  TestPumpUntilIdle();
  person.join();
  TestPumpUntilIdle();
  auto codes = ScrollCodes(Log);
  EXPECT_EQ(codes, (std::vector<std::pair<WORD, WORD>>{
                       {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
}

// A cursor file of one 4 x 4 image, 32-bit with its AND mask: the top row
// opaque black, the rest transparent; the hot spot at (2, 1).
std::vector<uint8_t> TinyCursorFile() {
  std::vector<uint8_t> f;
  auto put16 = [&f](unsigned v) { f.push_back(uint8_t(v)); f.push_back(uint8_t(v >> 8)); };
  auto put32 = [&f](uint32_t v) { for (int i = 0; i < 4; ++i) f.push_back(uint8_t(v >> (8 * i))); };
  const uint32_t imageSize = 40 + 4 * 4 * 4 + 4 * 4;
  put16(0); put16(2); put16(1);                        // directory: a cursor of one image
  f.push_back(4); f.push_back(4); f.push_back(0); f.push_back(0);
  put16(2); put16(1); put32(imageSize); put32(22);     // hot spot, size, offset
  put32(40); put32(4); put32(8); put16(1); put16(32);  // the header, height doubled
  for (int i = 0; i < 6; ++i) put32(0);
  for (int row = 0; row < 4; ++row)                    // bottom-up: the last row is the top
    for (int x = 0; x < 4; ++x) put32(row == 3 ? 0xFF000000u : 0);
  for (int row = 0; row < 4; ++row) put32(row == 3 ? 0 : 0xF0u);  // AND mask, one DWORD a row
  return f;
}

TEST(CursorResourcesTest, AnEmbeddedCursorLoadsOnceWithItsHotSpot) {
  static const std::vector<uint8_t> file = TinyCursorFile();
  RegisterResource(u"CURSOR", u"QM_TEST_CURSOR", file.data(), file.size());
  HINSTANCE self = GetModuleHandle(nullptr);
  HCURSOR c = LoadCursor(self, u"QM_TEST_CURSOR");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(LoadCursor(self, u"QM_TEST_CURSOR"), c);  // shared, as LR_SHARED cursors are
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(c, &info));
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 2u);
  EXPECT_EQ(info.yHotspot, 1u);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);

  static const uint8_t truncated[] = {0, 0, 2, 0, 1, 0, 4, 4};
  RegisterResource(u"CURSOR", u"QM_BAD_CURSOR", truncated, sizeof truncated);
  EXPECT_EQ(LoadCursor(self, u"QM_BAD_CURSOR"), nullptr);
  EXPECT_EQ(LoadCursor(self, u"QM_NO_SUCH_CURSOR"), nullptr);
}

}  // namespace
