// Window states and the rest of the layer's services: minimise, maximise
// and restore, deferred placement, layered and animated windows, the caret,
// sends that do not wait, threads that end, and the system's facts.
#include <thread>

#include "WindowTestSupport.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/KernelObjects.h"
#include "platform/win/WinDisplay.h"
#include "platform/win/LastError.h"

namespace {

using TWindowStateTest = TWindowTest;

// Each state change is read back three ways: by the state queries, by the wParam of WM_SIZE and by
// the window rect. The rect asked for at creation has to survive both the maximise and the
// minimise, because the restore is checked against it.
TEST_F(TWindowStateTest, MaximiseMinimiseAndRestoreReportTheirSizes) {
  HWND h = Top(100, 100, 300, 200);
  TestPumpUntilIdle();
  // Find answers with the earliest match in the log, so the WM_SIZE of the creation has to be gone
  // before the one of the maximise can be read.
  Log.clear();
  ShowWindow(h, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(h));
  ASSERT_TRUE(Find(WM_SIZE));
  EXPECT_EQ(Find(WM_SIZE)->wParam, SIZE_MAXIMIZED);
  RECT work, wr, cr;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(h, &wr);
  int frame = GetSystemMetrics(SM_CXSIZEFRAME);
  // A maximised window overhangs the work area by its sizing frame on every side. With a frame of
  // f and a work area from 0,0 to W,H it lies from -f,-f to W+f,H+f, which leaves a client area as
  // wide as the work area.
  EXPECT_EQ(wr, (RECT{work.left - frame, work.top - frame, work.right + frame, work.bottom + frame}));
  GetClientRect(h, &cr);
  EXPECT_EQ(cr.right, work.right - work.left);  // the frame lies outside the work area

  Log.clear();
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_FALSE(IsZoomed(h));
  EXPECT_EQ(Find(WM_SIZE)->wParam, SIZE_MINIMIZED);
  EXPECT_NE(GetActiveWindow(), h);

  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsIconic(h));
  GetWindowRect(h, &wr);
  // Back to the rect from before the maximise, not to the maximised one: 100 + 300 = 400 across
  // and 100 + 200 = 300 down.
  EXPECT_EQ(wr, (RECT{100, 100, 400, 300}));
  WINDOWPLACEMENT wp;
  GetWindowPlacement(h, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
}

// WM_GETMINMAXINFO comes with the defaults already in it, at creation as
// when maximising, and the default procedure leaves them: a child maximised
// fills its parent's client area, or what its answer says.
TEST_F(TWindowStateTest, MinMaxInfoComesFilledInAndAChildMaximisesInItsParent) {
  // Holds copies of the structures as they came in, taken before the handler writes its answer, so
  // the defaults can be checked in both rounds of the loop below.
  std::vector<MINMAXINFO> seen;
  std::optional<POINT> childAnswer;
  HWND child = nullptr;
  // The handler refers to locals of this test. TearDown drops it before it destroys the windows,
  // so the messages of that destruction do not reach variables that are gone.
  Handler = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m != WM_GETMINMAXINFO) return std::nullopt;
    auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
    seen.push_back(*mmi);
    if (h != child || !childAnswer) return std::nullopt;  // the default procedure keeps what came in
    mmi->ptMaxSize = *childAnswer;
    return 0;
  };
  HWND top = Top(0, 0, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_EQ(seen.size(), 1u);
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  int frame = GetSystemMetrics(SM_CXSIZEFRAME);
  // The default size counts the frame on both sides and the default position starts one frame
  // outside, so position plus size ends at work.right + frame. These are the numbers of the
  // maximised rect in the test before.
  EXPECT_EQ(seen[0].ptMaxSize, (POINT{work.right - work.left + 2 * frame, work.bottom - work.top + 2 * frame}));
  EXPECT_EQ(seen[0].ptMaxPosition, (POINT{work.left - frame, work.top - frame}));
  EXPECT_EQ(seen[0].ptMinTrackSize, (POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)}));
  EXPECT_EQ(seen[0].ptMaxTrackSize, (POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)}));

  RECT client;
  GetClientRect(top, &client);
  // The first round leaves the message unanswered and expects the parent's whole client area; the
  // second answers 120 by 90 and expects the child to be exactly that size at 0,0.
  for (std::optional<POINT> answer : {std::optional<POINT>{}, std::optional<POINT>{POINT{120, 90}}}) {
    childAnswer = answer;
    child = Child(top, 10, 10, 100, 80, WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME);
    // Drops what creating the child may have recorded, so the single entry expected next is the
    // one of the maximise.
    seen.clear();
    ShowWindow(child, SW_SHOWMAXIMIZED);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].ptMaxSize, (POINT{client.right, client.bottom}));
    RECT r;
    GetWindowRect(child, &r);
    // A RECT is passed as two points, its top left and bottom right corners, which turns the
    // screen rect into the parent's client coordinates in one call.
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&r), 2);
    POINT size = answer ? *answer : POINT{client.right, client.bottom};
    EXPECT_EQ(r, (RECT{0, 0, size.x, size.y}));
    DestroyWindow(child);
  }
}

// Two children are moved through one deferred batch. The parent is a pop-up without a frame at
// 0,0, so the children's screen rects read the same as the client coordinates they are given.
TEST_F(TWindowStateTest, DeferredPlacementsApplyTogether) {
  HWND top = Top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
  HWND a = Child(top, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE, 1);
  HWND b = Child(top, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE, 2);
  HANDLE d = BeginDeferWindowPos(2);
  // The handle that comes back replaces the one passed in: each call may answer with another
  // handle, and the batch has to go on with the latest.
  d = DeferWindowPos(d, a, nullptr, 5, 6, 20, 30, SWP_NOZORDER);
  d = DeferWindowPos(d, b, nullptr, 50, 60, 70, 80, SWP_NOZORDER);
  RECT r;
  GetWindowRect(a, &r);
  EXPECT_EQ(r.left, 0);  // nothing moves before the end
  EXPECT_TRUE(EndDeferWindowPos(d));
  GetWindowRect(a, &r);
  // Position and size become edges: 5 + 20 = 25 and 6 + 30 = 36. For b they are 50 + 70 = 120 and
  // 60 + 80 = 140.
  EXPECT_EQ(r, (RECT{5, 6, 25, 36}));
  GetWindowRect(b, &r);
  EXPECT_EQ(r, (RECT{50, 60, 120, 140}));
  EXPECT_FALSE(EndDeferWindowPos(d));  // used up
}

// A white window lies under a layered black one with a magenta corner, and the pixels are read
// from the composed screen, not from either window.
TEST_F(TWindowStateTest, LayeredWindowsBlendAndKeyOnTheScreen) {
  HWND below = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  // Lets the first paint of the new window happen now. Left pending, its background could be
  // painted later over the white filled in by hand. The layered window is pumped for the same
  // reason.
  TestPumpUntilIdle();
  HDC dc = GetDC(below);
  RECT all{0, 0, 100, 100};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(white);
  ReleaseDC(below, dc);
  HWND layered = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, WS_EX_LAYERED);
  TestPumpUntilIdle();
  dc = GetDC(layered);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FillRect(dc, &all, black);
  DeleteObject(black);
  RECT key{0, 0, 10, 10};
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(dc, &key, magenta);
  DeleteObject(magenta);
  ReleaseDC(layered, dc);
  // Both flags are given, so the alpha of 128 applies to the black part while pixels of the key
  // colour drop out altogether.
  ASSERT_TRUE(SetLayeredWindowAttributes(layered, RGB(255, 0, 255), 128, LWA_ALPHA | LWA_COLORKEY));
  // Black at alpha 128 over white leaves 255 * (255 - 128) / 255 = 127 in each channel.
  EXPECT_EQ(TestReadScreenPixel(50, 50), RGB(127, 127, 127));
  EXPECT_EQ(TestReadScreenPixel(5, 5), RGB(255, 255, 255));  // the key colour shows what is below
  EXPECT_FALSE(SetLayeredWindowAttributes(below, 0, 128, LWA_ALPHA));  // not a layered window
}

// Each style is run through showing, a refused second showing, and hiding. The window ends a round
// hidden, as it began, so the next style starts from the same state.
TEST_F(TWindowStateTest, AnimationsEndInTheShownOrHiddenState) {
  TTestClock clock;
  HWND h = Top(0, 0, 80, 60, WS_POPUP, 0);
  for (DWORD style : {AW_SLIDE | AW_VER_POSITIVE, AW_BLEND, AW_CENTER}) {
    uint64_t before = clock.Now();
    EXPECT_TRUE(AnimateWindow(h, 100, style | AW_ACTIVATE)) << style;
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_GE(clock.Now() - before, 100u);  // the frames took the clock's time
    // The middle of the window has the plain background colour once the call returns, so no
    // half-blended or half-slid frame is left as the final picture.
    EXPECT_EQ(TestReadPixel(h, 40, 30), GetSysColor(COLOR_WINDOW));
    EXPECT_FALSE(AnimateWindow(h, 100, style));  // already shown
    EXPECT_TRUE(AnimateWindow(h, 100, style | AW_HIDE));
    EXPECT_FALSE(IsWindowVisible(h));
  }
}

// The caret is followed through one pixel that it covers: at 10,10 with a size of 2 by 16 it takes
// columns 10 and 11 and rows 10 to 25, so 11,11 lies inside it.
TEST_F(TWindowStateTest, TheCaretBlinksOnTheClock) {
  TTestClock clock;
  HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  TestPumpUntilIdle();
  // The colour without a caret is read first. Later checks compare with it and with the colour
  // seen after ShowCaret, so the test does not depend on how the caret is drawn.
  COLORREF back = TestReadPixel(h, 11, 11);
  ASSERT_TRUE(CreateCaret(h, nullptr, 2, 16));
  SetCaretPos(10, 10);
  EXPECT_EQ(TestReadPixel(h, 11, 11), back);  // hidden until shown
  ShowCaret(h);
  COLORREF on = TestReadPixel(h, 11, 11);
  EXPECT_NE(on, back);
  // Moving the test clock on by one blink time makes the blink due, and the pump carries it out.
  // One interval turns the caret off and the next turns it on again.
  clock.Advance(GetCaretBlinkTime());
  TestPumpUntilIdle();
  EXPECT_EQ(TestReadPixel(h, 11, 11), back);
  clock.Advance(GetCaretBlinkTime());
  TestPumpUntilIdle();
  EXPECT_EQ(TestReadPixel(h, 11, 11), on);
  // Painting hides it and shows it again around BeginPaint/EndPaint.
  InvalidateRect(h, nullptr, TRUE);
  TestPumpUntilIdle();
  EXPECT_EQ(TestReadPixel(h, 11, 11), on);
  POINT p;
  GetCaretPos(&p);
  EXPECT_EQ(p, (POINT{10, 10}));
  // The caret is on at this point, so destroying it has to put the covered pixels back as well.
  EXPECT_TRUE(DestroyCaret());
  EXPECT_EQ(TestReadPixel(h, 11, 11), back);
}

// Another thread sends two messages without waiting for the procedure, once with no answer wanted
// and once with a callback. The procedure runs here, while this thread pumps; the callback runs on
// the sender's side, while that thread peeks.
TEST_F(TWindowStateTest, SendsThatDoNotWaitAreHandledByTheWindowsThread) {
  HWND h = Top();
  // Static because the callback is a lambda without captures, as a plain function pointer
  // requires. It outlives the test, so it is set to 0 again for a repeated run in the same
  // process.
  static std::atomic<LRESULT> answered{0};
  answered = 0;
  Handler = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) return static_cast<LRESULT>(w + 1);
    return std::nullopt;
  };
  std::atomic<bool> sent{false};
  std::thread t([&] {
    sent = SendNotifyMessage(h, WM_USER, 1, 0) != FALSE;
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // a queue of its own, for the answer
    SendMessageCallback(
        h, WM_USER, 41, 0, [](HWND, UINT, ULONG_PTR, LRESULT r) { answered = r; }, 0);
    // The answer is delivered while the sender looks at its own queue, so the thread has to keep
    // peeking. About 500 rounds of 2 ms bound the wait: a lost answer fails the checks below and
    // does not hang the test.
    for (int i = 0; i < 500 && !answered; ++i) {
      PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  // Both messages are handled inside this pump. The loop has the same bound as the sender's and
  // ends as soon as the callback has stored its answer.
  for (int i = 0; i < 500 && !answered; ++i) {
    TestPumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The thread uses sent and other locals by reference, so it has to end before they are read for
  // the last time and go out of scope.
  t.join();
  EXPECT_TRUE(sent.load());
  // The callback gets what the handler returned for the second message, 41 + 1 = 42. The 2
  // returned for the first goes nowhere, yet both messages are in the log.
  EXPECT_EQ(answered.load(), 42);
  EXPECT_EQ(Messages({WM_USER}).size(), 2u);
}

// The text of another thread's window is what its procedure answers, asked
// of it through its thread, as for a window of this one: an edit control
// keeps its text to itself.
TEST_F(TWindowStateTest, TheTextOfAnotherThreadsWindowIsAskedOfItsProcedure) {
  // A plain handle shared between two threads: it is written before made is set and read after
  // made is seen, and that order is what makes the reading defined.
  HWND edit = nullptr;
  std::atomic<bool> made{false}, done{false};
  std::thread t([&] {
    edit = CreateWindowEx(0, u"EDIT", u"made", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    SetWindowText(edit, u"changed");
    made = true;
    MSG m;
    // The calls below ask this thread's window for its text and wait for the answer, so the thread
    // has to go on dispatching until the test is done with it.
    while (!done) {
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A window can be destroyed only by the thread that made it, so this happens here and not
    // after the join.
    DestroyWindow(edit);
  });
  while (!made) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(GetWindowTextString(edit), u"changed");
  EXPECT_EQ(GetWindowTextLength(edit), 7);
  // Filled with x, so a missing terminator would show: the copy has to be the three characters
  // "cha" and a zero in the fourth place.
  char16_t buf[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(GetWindowText(edit, buf, 4), 3);  // cut to the buffer, and ended
  EXPECT_EQ(String(buf), u"cha");
  done = true;
  t.join();
}

// The other thread makes a window and then sleeps without looking at its queue, so what is sent to
// that window stays unhandled for as long as it lives.
TEST_F(TWindowStateTest, SendsToAThreadThatEndsAreAnsweredWithZero) {
  HWND other = nullptr;
  std::atomic<bool> made{false}, done{false};
  std::thread t([&] {
    other = CreateWindowEx(0, kClass, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    made = true;
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    DestroyWindow(other);
  });
  while (!made) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(DestroyWindow(other));  // not this thread's window
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  DWORD_PTR r = 1;
  // With nobody handling the message the time-out of 10 ms runs out, and the call answers 0 for
  // failure.
  EXPECT_EQ(SendMessageTimeout(other, WM_USER, 0, 0, SMTO_NORMAL, 10, &r), 0);
  done = true;
  t.join();
  EXPECT_FALSE(IsWindow(other));
  // The handle names no window any more, so even a send without a time-out comes back with 0 at
  // once.
  EXPECT_EQ(SendMessage(other, WM_USER, 0, 0), 0);
}

// A sender that waits without a time-out while the window's thread ends
// without handling its message is answered with 0, not left waiting.
TEST_F(TWindowStateTest, ASenderWaitingAsTheThreadEndsIsAnsweredWithZero) {
  HWND other = nullptr;
  std::atomic<bool> made{false}, sending{false};
  std::thread t([&] {
    other = CreateWindowEx(0, kClass, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    made = true;
    while (!sending) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Time for the send to be queued here; one that comes after the end is
    // answered with 0 as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    DestroyWindow(other);
  });
  while (!made) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  sending = true;
  EXPECT_EQ(SendMessage(other, WM_USER, 0, 0), 0);
  t.join();
  // The default procedure would have answered 0 as well. That the message is missing from the log
  // shows the 0 came from the thread's end and not from the window procedure.
  EXPECT_FALSE(Find(WM_USER));
}

// Each thread paints its own windows, but the device contexts of them all
// are kept in one table: two threads taking and giving back DCs at once
// neither lose one nor find another's.
TEST_F(TWindowStateTest, TwoThreadsTakeAndReleaseTheirWindowsDCsAtOnce) {
  constexpr int kRounds = 300;
  // Run by both threads, each on its own window. It counts the times the DC did not lead back to
  // its window or was not released, and leaves the judging to the main thread.
  auto paintOwn = [](HWND h, std::atomic<int>& wrong) {
    for (int i = 0; i < kRounds; ++i) {
      HDC dc = GetDC(h);
      if (!dc || WindowFromDC(dc) != h) ++wrong;
      if (ReleaseDC(h, dc) != 1) ++wrong;
    }
  };
  HWND mine = CreateWindowEx(0, kClass, u"", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(mine);
  std::atomic<int> wrongHere{0}, wrongThere{0};
  std::atomic<bool> made{false}, painted{false}, leave{false};
  std::thread t([&] {
    HWND theirs = CreateWindowEx(0, kClass, u"", WS_POPUP, 30, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    // Set whether or not the window could be made, since the main thread waits for it without a
    // limit. The null check on the next line keeps a failed creation out of the loop.
    made = true;
    if (theirs) paintOwn(theirs, wrongThere);
    painted = true;
    while (!leave) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    DestroyWindow(theirs);
  });
  while (!made) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Runs while the other thread is in its own 300 rounds or has just finished them. The window
  // there is destroyed after leave is set, so no destruction falls into either loop.
  paintOwn(mine, wrongHere);
  while (!painted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  leave = true;
  t.join();
  EXPECT_EQ(wrongHere.load(), 0);
  EXPECT_EQ(wrongThere.load(), 0);
}

// Takes the place of the usual reporter for the test below, so the exception raised there on
// purpose leaves no report.
void QuietReporter(const char*) {}

// A click needs a hit test before it can become a button message, and here the hit test throws.
// The click is lost, but the message posted after it has to arrive all the same.
TEST_F(TWindowStateTest, AProcedureRaisingOnInputLeavesThePumpRunning) {
  HWND h = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  TestPumpUntilIdle();
  auto old = SetMessageExceptionReporter(&QuietReporter);
  Handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_NCHITTEST) throw std::runtime_error("hit test failed");
    return std::nullopt;
  };
  TestClick(h, 10, 10);
  PostMessage(h, WM_USER, 0, 0);
  TestPumpUntilIdle();
  // The posted message shows that the pump went on after the exception, and the missing
  // WM_LBUTTONDOWN shows that no click was delivered without an answer to its hit test.
  EXPECT_TRUE(Find(WM_USER));
  EXPECT_FALSE(Find(WM_LBUTTONDOWN));
  // The reporter is not part of what the fixture resets, so the former one is put back here for
  // the tests that follow.
  SetMessageExceptionReporter(old);
}

// Programs lay themselves out by these numbers. Several output variables below start with a value
// other than the expected one, so a call that succeeds without writing its result is noticed.
TEST_F(TWindowStateTest, SystemFactsAreThoseOfTheDefaultDesktop) {
  struct Case {
    int index, value;
  };
  for (Case c : {Case{SM_CXVSCROLL, 17}, Case{SM_CYHSCROLL, 17}, Case{SM_CYCAPTION, 22}, Case{SM_CXEDGE, 2},
                 Case{SM_CXDRAG, 4}, Case{SM_CXDOUBLECLK, 4}, Case{SM_CMONITORS, 1}, Case{SM_CMOUSEBUTTONS, 3}})
    EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
  UINT lines = 0;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 3u);
  NONCLIENTMETRICSW ncm;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
  EXPECT_EQ(ncm.iScrollWidth, 17);
  EXPECT_EQ(String(ncm.lfMessageFont.lfFaceName), u"Segoe UI");
  // The point lies off the single monitor. The nearest monitor is still found for it, while
  // MONITOR_DEFAULTTONULL gives none.
  HMONITOR m = MonitorFromPoint(POINT{-5000, -5000}, MONITOR_DEFAULTTONEAREST);
  EXPECT_TRUE(m);
  EXPECT_FALSE(MonitorFromPoint(POINT{-5000, -5000}, MONITOR_DEFAULTTONULL));
  MONITORINFO mi;
  ASSERT_TRUE(GetMonitorInfo(m, &mi));
  EXPECT_EQ(mi.rcMonitor.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);
  EXPECT_FALSE(IsThemeActive());
  BOOL composed = TRUE;
  EXPECT_EQ(DwmIsCompositionEnabled(&composed), 0);
  EXPECT_FALSE(composed);
  HDC dc = GetDC(nullptr);
  // Starts as a value that is not null, so the check below shows that the call cleared it and did
  // not merely leave it alone.
  HDC buffered = reinterpret_cast<HDC>(1);
  RECT r{0, 0, 1, 1};
  EXPECT_EQ(BeginBufferedPaint(dc, &r, 0, nullptr, &buffered), nullptr);  // callers paint directly
  EXPECT_EQ(buffered, nullptr);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(ImmGetContext(GetDesktopWindow()), nullptr);
  Char result[4] = {u'x'};
  EXPECT_EQ(ImmGetCompositionStringW(nullptr, GCS_RESULTSTR, result, sizeof result), 0);
  EXPECT_EQ(result[0], u'x');  // nothing written
}

// The log outlives a single test, so it is emptied first. A beep is entered under the name
// MessageBeep with its type as the flags, and a played sound under its own alias.
TEST_F(TWindowStateTest, SoundsAreRecordedNotPlayed) {
  ClearSoundLog();
  MessageBeep(MB_ICONERROR);
  PlaySound(u"SystemAsterisk", nullptr, SND_ALIAS | SND_ASYNC);
  auto log = SoundLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].Sound, u"MessageBeep");
  EXPECT_EQ(log[0].Flags, MB_ICONERROR);
  EXPECT_EQ(log[1].Sound, u"SystemAsterisk");
}

TEST_F(TWindowStateTest, WaitingForInputEndsWhenAMessageArrives) {
  HWND h = Top();
  TestPumpUntilIdle();
  // The queue was just drained, so a wait with a time-out of 0 only looks and reports that nothing
  // is there.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_POSTMESSAGE), static_cast<DWORD>(WAIT_TIMEOUT));
  std::thread t([h] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessage(h, WM_USER, 0, 0);
  });
  // With no handles in the list the message input has index 0, so its arrival is reported as
  // WAIT_OBJECT_0 + 0. The wait has no limit, and the post made after 20 ms is what ends it.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_POSTMESSAGE), WAIT_OBJECT_0);
  t.join();
  // The wait took nothing out of the queue: the message is still there, which lets this call
  // return and not block.
  EXPECT_TRUE(WaitMessage());
}

}  // namespace

namespace {

// One colour is changed and then put back, which makes two announcements. The parameter call sets
// the wheel to 3 lines, the default, so neither setting is left changed for other tests.
TEST_F(TWindowTest, SettingChangesAreBroadcastToTopLevelWindows) {
  HWND a = Top();
  HWND b = Top(0, 0, 10, 10, WS_POPUP);
  HWND child = Child(a, 0, 0, 5, 5);
  Log.clear();
  COLORREF old = GetSysColor(COLOR_INFOBK);
  INT element = COLOR_INFOBK;
  COLORREF value = RGB(1, 2, 3);
  SetSysColors(1, &element, &value);
  SetSysColors(1, &element, &old);
  UINT lines = 3;
  SystemParametersInfo(0x0069 /* SPI_SETWHEELSCROLLLINES */, lines, nullptr, SPIF_SENDCHANGE);
  EXPECT_EQ(Messages({WM_SYSCOLORCHANGE}, a).size(), 2u);
  EXPECT_EQ(Messages({WM_SYSCOLORCHANGE}, b).size(), 2u);
  // A broadcast goes to top-level windows. A child hears of the change only if its parent passes
  // it on, which the default procedure does not do here.
  EXPECT_EQ(Messages({WM_SYSCOLORCHANGE, WM_SETTINGCHANGE}, child).size(), 0u);
  EXPECT_EQ(Messages({WM_SETTINGCHANGE}, a).size(), 1u);
}

}  // namespace


namespace {

// The calls stand for the desktop acting on the window, not the program: its state, its rect and
// its messages have to follow as if the program had asked for the change itself.
TEST_F(TWindowTest, TheDesktopsStateChangesArriveAsSizeMessages) {
  HWND h = Top(100, 100, 300, 200);
  TestPumpUntilIdle();
  Log.clear();
  DisplayWindowMoved(h, RECT{0, 0, 800, 600});  // the desktop maximises: it moves first,
  DisplayWindowState(h, SW_MAXIMIZE);           // then says so
  EXPECT_TRUE(IsZoomed(h));
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{0, 0, 800, 600}));  // where the desktop put it
  // The move may log a WM_SIZE of its own before the state is known, so the last one counts, and
  // Find would give the first. The starting value equals no size code, so a missing message fails
  // the check too.
  WPARAM lastSize = ~WPARAM{0};
  for (const auto& m : Log)
    if (m.msg == WM_SIZE) lastSize = m.wParam;
  EXPECT_EQ(lastSize, SIZE_MAXIMIZED);
  DisplayWindowState(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  DisplayWindowState(h, SW_RESTORE);
  EXPECT_FALSE(IsIconic(h));
  Log.clear();
  DisplayCloseRequested(h);
  TestPumpUntilIdle();
  // The handler leaves WM_CLOSE alone, so the default procedure answers it by destroying the
  // window.
  EXPECT_TRUE(Find(WM_CLOSE, h));
  EXPECT_FALSE(IsWindow(h));
}


// Waiting on mutexes owns what it reports and nothing more: the first free
// one for a wait on any, every one or none for a wait on all.
TEST_F(TWindowStateTest, WaitingOnObjectsTakesOnlyWhatItReports) {
  // The waits below also end on input, so messages left in the queue would be reported in place of
  // a mutex.
  TestPumpUntilIdle();
  HANDLE a = CreateMutex(nullptr, FALSE, nullptr), b = CreateMutex(nullptr, FALSE, nullptr);
  ASSERT_TRUE(a && b);
  // Asks from a fresh thread because a mutex lets its owner in again: asked from this thread, one
  // that is already held would look free. What the probe takes it gives back before its thread
  // ends.
  auto freeElsewhere = [](HANDLE m) {
    DWORD r = WAIT_FAILED;
    std::thread([&] {
      r = WaitForSingleObject(m, 0);
      if (r == WAIT_OBJECT_0) ReleaseMutex(m);
    }).join();
    return r == WAIT_OBJECT_0;
  };
  HANDLE both[] = {a, b};
  // Both are free, so the first in the list is reported and taken, as index 0.
  EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
  EXPECT_FALSE(freeElsewhere(a));
  EXPECT_TRUE(freeElsewhere(b));  // not taken as well
  EXPECT_TRUE(ReleaseMutex(a));
  // The wait took it once, so the one release above has already given it up and a second has
  // nothing to release.
  EXPECT_FALSE(ReleaseMutex(a));

  // b held by another thread: a wait on all runs out with a left free.
  std::atomic<bool> held{false}, leave{false}, got{false};
  std::thread holder([&] {
    // The limit of 2000 ms keeps the holder from hanging if b was not free. The flag held is set
    // either way, so the main thread goes on and finds the failure in got.
    got = WaitForSingleObject(b, 2000) == WAIT_OBJECT_0;
    held = true;
    while (!leave) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (got) ReleaseMutex(b);
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(got.load());
  // The mutex a is free and b is not, so the wait for both runs its 30 ms. The probe after it
  // shows that a was not kept along the way.
  EXPECT_EQ(MsgWaitForMultipleObjects(2, both, TRUE, 30, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(freeElsewhere(a));
  // A wait for any is content with a, although b is still held elsewhere.
  EXPECT_EQ(MsgWaitForMultipleObjects(2, both, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(a));
  leave = true;
  holder.join();
  EXPECT_EQ(MsgWaitForMultipleObjects(2, both, TRUE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(a));
  EXPECT_TRUE(ReleaseMutex(b));
  EXPECT_TRUE(freeElsewhere(a) && freeElsewhere(b));

  // The valid and free mutex comes first, yet the call fails: a bad handle anywhere in the list
  // refuses the whole wait.
  HANDLE bad[] = {a, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7FF0))};
  EXPECT_EQ(MsgWaitForMultipleObjects(2, bad, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  CloseHandle(a);
  CloseHandle(b);
}


// What a program sets is what it reads back, and SPIF_SENDCHANGE tells the
// top-level windows which setting changed.
TEST_F(TWindowStateTest, SettingsAProgramChangesAreKeptAndAnnounced) {
  // The settings belong to the process: the desktop's own come back after.
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // A guard and not a last step, because a failed ASSERT returns from the test early. The rect it
  // refers to is declared before it and so is still alive when it runs.
  TScopeExit restore([&] {
    SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, TRUE, nullptr, 0);
    SystemParametersInfo(SPI_SETKEYBOARDCUES, 0, nullptr, 0);
    SystemParametersInfo(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
    SystemParametersInfo(SPI_SETWORKAREA, 0, &screen, 0);
    SetDoubleClickTime(0);
    SwapMouseButton(FALSE);
  });
  HWND h = Top();
  TestPumpUntilIdle();
  // Some settings take the new value in uiParam and others in pvParam itself, passed as a number
  // and not as an address. The table has a column for both, and the one not in use is 0.
  struct Case {
    const char* what;
    UINT set, uiParam;
    uintptr_t pvParam;
    UINT get;
    BOOL expect;
  } cases[] = {
      {"drag full windows off", SPI_SETDRAGFULLWINDOWS, FALSE, 0, SPI_GETDRAGFULLWINDOWS, FALSE},
      {"drag full windows on", SPI_SETDRAGFULLWINDOWS, TRUE, 0, SPI_GETDRAGFULLWINDOWS, TRUE},
      {"keyboard cues on", SPI_SETKEYBOARDCUES, 0, TRUE, SPI_GETKEYBOARDCUES, TRUE},
      {"keyboard cues off", SPI_SETKEYBOARDCUES, 0, FALSE, SPI_GETKEYBOARDCUES, FALSE},
      {"wheel lines", SPI_SETWHEELSCROLLLINES, 7, 0, SPI_GETWHEELSCROLLLINES, 7},
  };
  for (const Case& c : cases) {
    // Emptied for each case, since Find answers with the first match and would otherwise show the
    // announcement of the case before.
    Log.clear();
    ASSERT_TRUE(SystemParametersInfo(c.set, c.uiParam, reinterpret_cast<PVOID>(c.pvParam), SPIF_SENDCHANGE)) << c.what;
    TestPumpUntilIdle();
    // Neither TRUE nor FALSE, so a call that writes nothing cannot pass for a setting that reads
    // as off. The same variable takes the 7 of the wheel lines as a plain number.
    BOOL v = -1;
    ASSERT_TRUE(SystemParametersInfo(c.get, 0, &v, 0)) << c.what;
    EXPECT_EQ(v, c.expect) << c.what;
    const TLoggedMessage* m = Find(WM_SETTINGCHANGE, h);
    ASSERT_TRUE(m) << c.what;
    // The wParam of the announcement is the action that set the value, not the one that reads it.
    EXPECT_EQ(m->wParam, c.set) << c.what;
  }
  Log.clear();
  ASSERT_TRUE(SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, FALSE, nullptr, 0));
  TestPumpUntilIdle();
  EXPECT_FALSE(Find(WM_SETTINGCHANGE)) << "announced without being asked";

  // A work area smaller than the screen must show up everywhere it is used: read back, in the
  // monitor's rcWork and in the full-screen metrics, while the monitor itself keeps its size.
  RECT work{0, 0, 800, 560};
  ASSERT_TRUE(SystemParametersInfo(SPI_SETWORKAREA, 0, &work, 0));
  RECT got{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &got, 0));
  EXPECT_EQ(got, work);
  MONITORINFO mi;
  ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(h, MONITOR_DEFAULTTONULL), &mi));
  EXPECT_EQ(mi.rcWork, work);
  EXPECT_EQ(mi.rcMonitor.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 800);
  // The client height of a full-screen window is the work area less a caption: with the caption of
  // 22 that is 560 - 22 = 538.
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 560 - GetSystemMetrics(SM_CYCAPTION));

  ASSERT_TRUE(SystemParametersInfo(SPI_SETDOUBLECLICKTIME, 700, nullptr, 0));
  EXPECT_EQ(GetDoubleClickTime(), 700u);
  ASSERT_TRUE(SetDoubleClickTime(0));
  EXPECT_EQ(GetDoubleClickTime(), 500u);  // zero asks for the default

  // The answer is the former state, not success: FALSE the first time because the buttons were not
  // swapped, and TRUE for the call that swaps them back.
  EXPECT_FALSE(SwapMouseButton(TRUE));
  EXPECT_NE(GetSystemMetrics(SM_SWAPBUTTON), 0);
  EXPECT_TRUE(SwapMouseButton(FALSE));
  EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);

  UINT unused = 0;
  SetLastError(0);
  EXPECT_FALSE(SystemParametersInfo(0x7FFF, 0, &unused, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, nullptr, 0));
}


// The settings the controls read answer as a default desktop does, and a
// buffer that is missing or of the wrong size is refused, not written.
TEST_F(TWindowStateTest, SettingsReadAsTheDefaultDesktopAndRefuseBadBuffers) {
  struct Case {
    UINT action;
    BOOL expect;
  } flags[] = {{SPI_GETDRAGFULLWINDOWS, TRUE}, {SPI_GETDROPSHADOW, TRUE},     {SPI_GETMENUANIMATION, TRUE},
               {SPI_GETTOOLTIPANIMATION, TRUE}, {SPI_GETTOOLTIPFADE, TRUE},   {SPI_GETKEYBOARDCUES, FALSE},
               {SPI_GETFLATMENU, TRUE},         {SPI_GETSCREENREADER, FALSE}, {SPI_GETICONTITLEWRAP, TRUE}};
  // Each flag is asked for twice, with a buffer and without one. The last error is set to 0 in
  // between, so the code that is checked comes from the refused call.
  for (const Case& c : flags) {
    BOOL v = -1;
    ASSERT_TRUE(SystemParametersInfo(c.action, 0, &v, 0)) << std::hex << c.action;
    EXPECT_EQ(v, c.expect) << std::hex << c.action;
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfo(c.action, 0, nullptr, 0)) << std::hex << c.action;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << std::hex << c.action;
  }
  UINT hover = 0;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &hover, 0));
  EXPECT_EQ(hover, 400u);

  LOGFONTW lf;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0));
  EXPECT_EQ(String(lf.lfFaceName), u"Segoe UI");
  EXPECT_EQ(lf.lfHeight, -12);
  ANIMATIONINFO ai;
  ASSERT_EQ(sizeof ai, 8u);
  ASSERT_TRUE(SystemParametersInfo(SPI_GETANIMATION, sizeof ai, &ai, 0));
  EXPECT_EQ(ai.iMinAnimate, 1);

  NONCLIENTMETRICSW ncm;
  ASSERT_EQ(sizeof ncm, 504u);  // the size a program asks with on this version
  // The size parameter is 0 here, so it is the cbSize inside the structure that tells which record
  // the caller has.
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &ncm, 0));
  EXPECT_EQ(ncm.iCaptionHeight, GetSystemMetrics(SM_CYCAPTION) - 1);
  EXPECT_EQ(ncm.iPaddedBorderWidth, GetSystemMetrics(SM_CXPADDEDBORDER));
  // The record of the systems before the padded border: all but its last
  // field, and that one left alone.
  NONCLIENTMETRICSW older;
  // Of the 504 bytes the last int is left off, which gives 500. The -7 put into that field has to
  // survive, since writing it would run past the record the caller declared.
  older.cbSize = sizeof older - sizeof(int);
  older.iPaddedBorderWidth = -7;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &older, 0));
  EXPECT_EQ(String(older.lfStatusFont.lfFaceName), u"Segoe UI");
  EXPECT_EQ(older.iPaddedBorderWidth, -7);
  NONCLIENTMETRICSW wrong;
  wrong.cbSize = 7;
  SetLastError(0);
  EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, &wrong, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A size that matches no known record is refused before anything is filled in.
  EXPECT_EQ(wrong.iScrollWidth, 0);
  EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, 0, nullptr, 0));

  // Every action that fills a structure refuses a missing one the same way.
  for (UINT action : {SPI_GETICONMETRICS, SPI_GETICONTITLELOGFONT, SPI_GETMOUSE, SPI_GETANIMATION,
                      SPI_GETHIGHCONTRAST, SPI_SETWORKAREA, SPI_GETWORKAREA}) {
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfo(action, 0, nullptr, 0)) << std::hex << action;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << std::hex << action;
  }

  // Too small even for the rects, so filling it in would write past the size the caller declared.
  MONITORINFO small;
  small.cbSize = 4;
  SetLastError(0);
  EXPECT_FALSE(GetMonitorInfo(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &small));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(GetMonitorInfo(nullptr, &small));
}

}  // namespace
