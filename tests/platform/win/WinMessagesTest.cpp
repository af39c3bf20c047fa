// Queues: posting and sending within and across threads, retrieval filters
// and order, quitting, translation, timers on the test clock, hooks and
// exceptions inside the pump.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

#include "WindowTestSupport.h"
#include "platform/win/LastError.h"

namespace {

using TMessagesTest = TWindowTest;

// A mouse message's point travels in two signed words: one left of or above
// the window comes back negative.
TEST(MouseMessagesTest, APointRoundTripsThroughItsLParam) {
  for (const TPoint p : {Point(0, 0), Point(12, 34), Point(-1, -1), Point(-32768, 32767)}) {
    const LPARAM l = PointToLParam(p);
    EXPECT_EQ(GET_X_LPARAM(l), p.X);
    EXPECT_EQ(GET_Y_LPARAM(l), p.Y);
    EXPECT_EQ(LParamToPoint(l), p);
    EXPECT_EQ(PointToLParam(POINT{p.X, p.Y}), l);
  }
  EXPECT_EQ(PointToLParam(Point(-1, -1)), MAKELPARAM(0xFFFF, 0xFFFF));
}

TEST_F(TMessagesTest, PostedMessagesFromAnotherThreadArriveInOrder) {
  HWND h = Top();
  std::thread t([h] {
    for (int i = 0; i < 100; ++i) PostMessage(h, WM_USER, static_cast<WPARAM>(i), 0);
    PostMessage(h, WM_USER + 1, 0, 0);
  });
  std::vector<WPARAM> got;
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) {
    if (m.message == WM_USER) got.push_back(m.wParam);
    DispatchMessage(&m);
    if (m.message == WM_USER + 1) break;
  }
  t.join();
  ASSERT_EQ(got.size(), 100u);
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i);
}

TEST_F(TMessagesTest, CrossThreadSendIsAnsweredWhilePumpingAnotherRange) {
  HWND h = Top();
  Handler = [](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_APP + 5) {
      EXPECT_TRUE(InSendMessage());
      return static_cast<LRESULT>(w * 2);
    }
    return std::nullopt;
  };
  std::atomic<LRESULT> answer{0};
  std::thread t([&] {
    answer = SendMessage(h, WM_APP + 5, 21, 0);
    PostMessage(h, WM_USER, 0, 0);
  });
  // Only WM_USER is asked for; the sent message is answered on the way.
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, WM_USER, WM_USER));
  EXPECT_EQ(m.message, WM_USER);
  t.join();
  EXPECT_EQ(answer.load(), 42);
  EXPECT_FALSE(InSendMessage());
}

TEST_F(TMessagesTest, SendMessageTimeoutGivesUpOnABusyThread) {
  HWND h = Top();
  std::atomic<bool> timedOut{false};
  std::thread t([&] {
    DWORD_PTR r = 0;
    timedOut = SendMessageTimeout(h, WM_USER, 0, 0, SMTO_NORMAL, 20, &r) == 0 && GetLastError() == ERROR_TIMEOUT;
  });
  t.join();  // this thread never pumped
  EXPECT_TRUE(timedOut.load());
  TestPumpUntilIdle();  // the abandoned message is dropped, not handled late
  EXPECT_EQ(Messages({WM_USER}).size(), 0u);
}

// The sender gives up while the window's thread is inside the procedure for
// its message: the sender has its time-out at once, the procedure runs to
// its end once, and its late answer goes nowhere.
TEST_F(TMessagesTest, ASenderMayGiveUpWhileItsMessageIsBeingHandled) {
  HWND h = Top();
  static std::atomic<bool> gaveUp{false};
  gaveUp = false;
  Handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER) return std::nullopt;
    // Busy until the sender has stopped waiting for the answer.
    for (int i = 0; i < 10000 && !gaveUp; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 5;
  };
  std::atomic<bool> timedOut{false};
  std::thread t([&] {
    DWORD_PTR r = 0;
    timedOut = SendMessageTimeout(h, WM_USER, 0, 0, SMTO_NORMAL, 300, &r) == 0 && GetLastError() == ERROR_TIMEOUT;
    gaveUp = true;
  });
  while (!gaveUp) {
    TestPumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  t.join();
  TestPumpUntilIdle();
  EXPECT_TRUE(timedOut.load());
  EXPECT_EQ(Messages({WM_USER}).size(), 1u);
}

// An early answer reaches the sender whichever way it sent, and the value
// the procedure returns afterwards is dropped.
TEST_F(TMessagesTest, ReplyMessageAnswersEarlyForEveryKindOfSend) {
  HWND h = Top();
  static std::atomic<int> replied{0};
  static std::atomic<DWORD> kindAfter{0};
  replied = 0;
  kindAfter = 0;
  Handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER) return std::nullopt;
    if (ReplyMessage(7)) ++replied;
    EXPECT_FALSE(ReplyMessage(8));  // one answer only
    kindAfter = InSendMessageEx(nullptr);
    return 9;
  };
  EXPECT_FALSE(ReplyMessage(1));  // no send being handled
  static std::atomic<LRESULT> callbackAnswer{-1};
  callbackAnswer = -1;
  std::atomic<LRESULT> sendAnswer{-1};
  std::atomic<bool> done{false};
  std::thread t([&] {
    sendAnswer = SendMessage(h, WM_USER, 0, 0);
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // a queue of its own, for the answer
    SendMessageCallback(
        h, WM_USER, 0, 0, [](HWND, UINT, ULONG_PTR, LRESULT r) { callbackAnswer = r; }, 0);
    for (int i = 0; i < 500 && callbackAnswer == -1; ++i) {
      PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    done = true;
  });
  while (!done) {
    TestPumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  t.join();
  EXPECT_EQ(sendAnswer.load(), 7);
  EXPECT_EQ(callbackAnswer.load(), 7);
  EXPECT_EQ(replied.load(), 2);
  EXPECT_EQ(kindAfter.load(), ISMEX_CALLBACK | ISMEX_REPLIED);
}

// HWND_BROADCAST reaches every top-level window whichever way it is sent;
// a window or thread that is not there fails with the documented error.
TEST_F(TMessagesTest, BroadcastsAndBadTargetsGiveTheDocumentedAnswers) {
  HWND a = Top(), b = Top();
  TestPumpUntilIdle();
  Log.clear();
  auto reached = [](UINT msg) {
    std::vector<HWND> to;
    for (const auto& m : Log)
      if (m.msg == msg) to.push_back(m.hwnd);
    std::sort(to.begin(), to.end());
    return to;
  };
  std::vector<HWND> both{a, b};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(SendMessage(HWND_BROADCAST, WM_APP + 1, 0, 0), 0);
  EXPECT_EQ(reached(WM_APP + 1), both);
  EXPECT_TRUE(SendNotifyMessage(HWND_BROADCAST, WM_APP + 2, 0, 0));
  EXPECT_EQ(reached(WM_APP + 2), both);
  EXPECT_TRUE(PostMessage(HWND_BROADCAST, WM_APP + 3, 0, 0));
  EXPECT_TRUE(reached(WM_APP + 3).empty());  // posted: nothing until the pump runs
  TestPumpUntilIdle();
  EXPECT_EQ(reached(WM_APP + 3), both);

  Handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_APP + 4) return 5;
    return std::nullopt;
  };
  DWORD_PTR r = 0;
  EXPECT_EQ(SendMessageTimeout(a, WM_APP + 4, 0, 0, SMTO_NORMAL, 10, &r), 1);  // this thread's: called at once
  EXPECT_EQ(r, 5u);

  HWND gone = Top();
  DestroyWindow(gone);
  MSG m;
  struct Case {
    const char* what;
    std::function<bool()> fails;
    DWORD error;
  } cases[] = {
      {"post", [&] { return !PostMessage(gone, WM_USER, 0, 0); }, ERROR_INVALID_WINDOW_HANDLE},
      {"notify", [&] { return !SendNotifyMessage(gone, WM_USER, 0, 0); }, ERROR_INVALID_WINDOW_HANDLE},
      {"send with a time-out", [&] { return SendMessageTimeout(gone, WM_USER, 0, 0, SMTO_NORMAL, 10, &r) == 0; },
       ERROR_INVALID_WINDOW_HANDLE},
      {"post to a thread", [&] { return !PostThreadMessage(0x7FFFFFF0, WM_USER, 0, 0); }, ERROR_INVALID_THREAD_ID},
      {"get without a message", [&] { return GetMessage(nullptr, nullptr, 0, 0) == -1; }, ERROR_INVALID_PARAMETER},
      {"get for a window gone", [&] { return GetMessage(&m, gone, 0, 0) == -1; }, ERROR_INVALID_WINDOW_HANDLE},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_TRUE(c.fails()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
}

// A key's message is settled as it goes into the queue (Alt held or not),
// so a filter for system keys never takes a plain key, nor the other way.
TEST_F(TMessagesTest, AKeyFilterTakesOnlyTheKeyMessagesItNames) {
  HWND h = Top();
  SetFocus(h);
  TestPumpUntilIdle();
  TestPressKey('A');
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_SYSKEYDOWN, WM_SYSKEYUP, PM_REMOVE)) << m.message;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(m.message, WM_KEYDOWN);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_SYSKEYUP, WM_SYSKEYUP, PM_REMOVE)) << m.message;
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_KEYUP, WM_KEYUP, PM_REMOVE));
  EXPECT_EQ(m.message, WM_KEYUP);
  TestPumpUntilIdle();

  TestPressKey('F', TestAlt);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_KEYDOWN, WM_KEYUP, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE));
  EXPECT_EQ(m.message, WM_SYSKEYDOWN);
  EXPECT_EQ(m.wParam, static_cast<WPARAM>(VK_MENU));
  TestPumpUntilIdle();
}

TEST_F(TMessagesTest, PeekFiltersAndRemovalFlags) {
  HWND a = Top();
  HWND b = Top();
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 2, 0, 0);
  PostThreadMessage(GetCurrentThreadId(), WM_USER + 3, 0, 0);
  MSG m;
  EXPECT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 2u);
  EXPECT_TRUE(PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));  // only thread messages
  EXPECT_EQ(m.message, WM_USER + 3u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_USER + 5, WM_USER + 9, PM_REMOVE));
  EXPECT_TRUE(PeekMessage(&m, nullptr, WM_USER + 1, WM_USER + 2, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  EXPECT_EQ(HIWORD(GetQueueStatus(QS_POSTMESSAGE)), QS_POSTMESSAGE);
  EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
  EXPECT_EQ(m.message, WM_USER + 2u);
}

TEST_F(TMessagesTest, QuitComesAfterPostedMessagesAndEndsGetMessage) {
  HWND h = Top();
  PostQuitMessage(3);
  PostMessage(h, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

// A quit posted as a message, as a thread is told to end from another, is
// taken in its place among the posted messages and ends GetMessage too.
TEST_F(TMessagesTest, APostedQuitIsTakenInItsPlaceAndEndsGetMessage) {
  HWND h = Top(100, 100, 300, 200, WS_OVERLAPPEDWINDOW);  // hidden: no paint to come
  const DWORD self = GetCurrentThreadId();
  std::thread poster([&] {
    PostMessage(h, WM_USER, 0, 0);
    PostThreadMessage(self, WM_QUIT, 5, 0);
    PostMessage(h, WM_USER + 1, 0, 0);
  });
  poster.join();
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  // Whatever range of messages is asked for, as a loop that waits for some
  // only must still hear that the thread is to end.
  ASSERT_TRUE(PeekMessage(&m, nullptr, WM_USER + 5, WM_USER + 9, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 5u);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(TMessagesTest, TranslateMakesCharactersFromKeys) {
  HWND h = Top();
  SetFocus(h);
  TestPumpUntilIdle();
  Log.clear();
  TestPressKey('A', TestShift);
  TestPressKey('1');
  TestPressKey(VK_RETURN);
  TestPressKey('C', TestCtrl);
  TestPumpUntilIdle();
  std::vector<WPARAM> chars;
  for (const auto& m : Log)
    if (m.msg == WM_CHAR) chars.push_back(m.wParam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{'A', '1', '\r', 3}));
  const TLoggedMessage* down = Find(WM_KEYDOWN);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->wParam, VK_SHIFT);
  EXPECT_EQ((down->lParam >> 16) & 0xFF, 0x2A);  // the scan code in the key data
  EXPECT_EQ(down->lParam & 0xFFFF, 1);           // a repeat count of one
}

// TranslateMessage answers nonzero for every key message, whether or not a
// character came of it, and for a message it posted a character for; zero
// for anything else.
TEST_F(TMessagesTest, TranslateAnswersForEveryKeyMessage) {
  HWND h = Top(100, 100, 300, 200, WS_OVERLAPPEDWINDOW);  // hidden: no paint to come
  struct TCase {
    UINT msg;
    WPARAM wParam;
    BOOL answer;
    bool posts;  // a character comes next
  };
  const TCase cases[] = {
      {WM_KEYDOWN, 'A', TRUE, true},      {WM_KEYDOWN, VK_F5, TRUE, false}, {WM_KEYUP, 'A', TRUE, false},
      {WM_SYSKEYDOWN, 'F', TRUE, true},   {WM_SYSKEYUP, 'F', TRUE, false},  {WM_CHAR, 'a', FALSE, false},
      {WM_MOUSEMOVE, 0, FALSE, false},
  };
  for (const TCase& c : cases) {
    MSG in{};
    in.hwnd = h;
    in.message = c.msg;
    in.wParam = c.wParam;
    in.lParam = 1 | (static_cast<LPARAM>(MapVirtualKey(static_cast<UINT>(c.wParam), MAPVK_VK_TO_VSC)) << 16);
    EXPECT_EQ(TranslateMessage(&in) != FALSE, c.answer != FALSE) << c.msg << " " << c.wParam;
    MSG m;
    EXPECT_EQ(PeekMessage(&m, h, 0, 0, PM_REMOVE) != FALSE, c.posts) << c.msg << " " << c.wParam;
  }
}

TEST_F(TMessagesTest, AltKeysAreSystemKeys) {
  HWND h = Top();
  SetFocus(h);
  TestPumpUntilIdle();
  Log.clear();
  TestPressKey('F', TestAlt);
  TestPumpUntilIdle();
  EXPECT_EQ(Messages({WM_SYSKEYDOWN, WM_SYSCHAR, WM_KEYDOWN, WM_CHAR}, h),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR}));
  EXPECT_TRUE(Find(WM_SYSCHAR)->lParam & (1 << 29));
}

TEST_F(TMessagesTest, TimersFireOnTheAdvancedClockAndNotBefore) {
  TTestClock clock;
  HWND h = Top();
  TestPumpUntilIdle();
  ASSERT_EQ(SetTimer(h, 9, 100, nullptr), 9u);
  DWORD start = GetTickCount();
  TestPumpUntilIdle();
  clock.Advance(99);
  TestPumpUntilIdle();
  EXPECT_EQ(Messages({WM_TIMER}).size(), 0u);
  clock.Advance(1);
  TestPumpUntilIdle();
  ASSERT_EQ(Messages({WM_TIMER}).size(), 1u);
  EXPECT_EQ(Find(WM_TIMER)->wParam, 9u);
  EXPECT_EQ(GetTickCount() - start, 100u);
  Sleep(250);  // a sleep on the test clock moves it
  TestPumpUntilIdle();
  EXPECT_EQ(Messages({WM_TIMER}).size(), 2u);  // overdue timers come once, not once per period
  EXPECT_TRUE(KillTimer(h, 9));
  EXPECT_FALSE(KillTimer(h, 9));
  clock.Advance(1000);
  TestPumpUntilIdle();
  EXPECT_EQ(Messages({WM_TIMER}).size(), 2u);
}

int gTimerProcCalls = 0;
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++gTimerProcCalls; }

TEST_F(TMessagesTest, ThreadTimersCallTheirProcedureAndForgedTimersCallNothing) {
  TTestClock clock;
  gTimerProcCalls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 10, &CountingTimerProc);
  ASSERT_NE(id, 0u);
  clock.Advance(10);
  TestPumpUntilIdle();
  EXPECT_EQ(gTimerProcCalls, 1);
  // A posted WM_TIMER naming a procedure of its choosing calls nothing.
  PostThreadMessage(GetCurrentThreadId(), WM_TIMER, 12345, reinterpret_cast<LPARAM>(&CountingTimerProc));
  TestPumpUntilIdle();
  EXPECT_EQ(gTimerProcCalls, 1);
  KillTimer(nullptr, id);
}

TEST_F(TMessagesTest, PaintComesOnlyWhenTheQueueIsEmptyAndOnlyForTheInvalidPart) {
  HWND h = Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE);
  TestPumpUntilIdle();
  Log.clear();
  RECT part{10, 10, 30, 20};
  RECT seen{};
  Handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    BeginPaint(w, &ps);
    seen = ps.rcPaint;
    EndPaint(w, &ps);
    return 0;
  };
  InvalidateRect(h, &part, TRUE);
  PostMessage(h, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);  // posted before paint
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  DispatchMessage(&m);
  EXPECT_EQ(seen, part);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // validated by BeginPaint
  RECT upd;
  EXPECT_FALSE(GetUpdateRect(h, &upd, FALSE));
}

// A retrieval for one window takes that window's paint, whichever window
// of the thread would be painted first.
TEST_F(TMessagesTest, APaintAskedForOneWindowIsThatWindows) {
  HWND a = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND b = Top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  TestPumpUntilIdle();
  InvalidateRect(a, nullptr, FALSE);
  InvalidateRect(b, nullptr, FALSE);
  MSG m;
  for (HWND h : {a, b}) {
    ASSERT_TRUE(PeekMessage(&m, h, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << (h == a ? "a" : "b");
    EXPECT_EQ(m.hwnd, h);
    EXPECT_EQ(m.message, WM_PAINT);
  }
  EXPECT_FALSE(PeekMessage(&m, reinterpret_cast<HWND>(-1), WM_PAINT, WM_PAINT, PM_NOREMOVE));
  ValidateRect(a, nullptr);
  EXPECT_FALSE(PeekMessage(&m, a, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

LRESULT RaisingHook(int, WPARAM, LPARAM) { throw std::runtime_error("hook failed"); }
std::string gReported;
void Reporter(const char* what) { gReported = what; }

TEST_F(TMessagesTest, ExceptionsStayInsideThePumpAndAreReported) {
  HWND h = Top();
  TestPumpUntilIdle();
  auto old = SetMessageExceptionReporter(&Reporter);
  gReported.clear();
  Handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) throw std::runtime_error("procedure failed");
    return std::nullopt;
  };
  PostMessage(h, WM_USER, 0, 0);
  PostMessage(h, WM_USER + 1, 0, 0);
  TestPumpUntilIdle();
  EXPECT_NE(gReported.find("procedure failed"), std::string::npos);
  EXPECT_EQ(Messages({WM_USER + 1}).size(), 1u);  // the pump went on

  gReported.clear();
  HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, &RaisingHook, nullptr, GetCurrentThreadId());
  PostMessage(h, WM_USER + 2, 0, 0);
  TestPumpUntilIdle();
  UnhookWindowsHookEx(hook);
  EXPECT_NE(gReported.find("hook failed"), std::string::npos);
  EXPECT_EQ(Messages({WM_USER + 2}).size(), 1u);
  SetMessageExceptionReporter(old);
}

HHOOK gSelfRemoving = nullptr;
int gHookCalls = 0;
LRESULT SelfRemovingHook(int code, WPARAM w, LPARAM l) {
  ++gHookCalls;
  UnhookWindowsHookEx(gSelfRemoving);
  return CallNextHookEx(gSelfRemoving, code, w, l);
}
std::vector<UINT> gCalled;
LRESULT CallWndHook(int code, WPARAM w, LPARAM l) {
  gCalled.push_back(reinterpret_cast<CWPSTRUCT*>(l)->message);
  return CallNextHookEx(nullptr, code, w, l);
}

TEST_F(TMessagesTest, HooksChainAndMayUnhookThemselvesMidCall) {
  HWND h = Top();
  gCalled.clear();
  gHookCalls = 0;
  HHOOK inner = SetWindowsHookEx(WH_CALLWNDPROC, &CallWndHook, nullptr, 0);
  gSelfRemoving = SetWindowsHookEx(WH_CALLWNDPROC, &SelfRemovingHook, nullptr, 0);
  SendMessage(h, WM_USER + 7, 0, 0);
  SendMessage(h, WM_USER + 8, 0, 0);
  EXPECT_EQ(gHookCalls, 1);
  EXPECT_EQ(gCalled, (std::vector<UINT>{WM_USER + 7, WM_USER + 8}));  // the next hook still ran
  EXPECT_TRUE(UnhookWindowsHookEx(inner));
  EXPECT_FALSE(UnhookWindowsHookEx(inner));
  EXPECT_FALSE(SetWindowsHookEx(99, &CallWndHook, nullptr, 0));
}

// CallNextHookEx goes on from the hook that calls it whatever handle it is
// given, 0 included, so an older hook still sees the message.
LRESULT PassingZeroHook(int code, WPARAM w, LPARAM l) {
  ++gHookCalls;
  return CallNextHookEx(nullptr, code, w, l);
}

// Hooks still run while the program ends, after the thread's own objects
// are destroyed: a window that a unit's end frees sends its last messages
// through them.
LRESULT PassingHook(int code, WPARAM w, LPARAM l) { return CallNextHookEx(nullptr, code, w, l); }

TEST_F(TMessagesTest, HooksStillRunWhileTheProgramEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        HWND h = Top();
        SetWindowsHookEx(WH_CALLWNDPROC, &PassingHook, nullptr, 0);
        SendMessage(h, WM_USER + 12, 0, 0);
        static struct TAtEnd {
          HWND window;
          ~TAtEnd() { SendMessage(window, WM_USER + 13, 0, 0); }
        } atEnd{h};
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(TMessagesTest, CallNextHookExIgnoresTheHandleItIsGiven) {
  HWND h = Top();
  gCalled.clear();
  gHookCalls = 0;
  HHOOK older = SetWindowsHookEx(WH_CALLWNDPROC, &CallWndHook, nullptr, 0);
  HHOOK newer = SetWindowsHookEx(WH_CALLWNDPROC, &PassingZeroHook, nullptr, 0);
  SendMessage(h, WM_USER + 11, 0, 0);
  EXPECT_EQ(gHookCalls, 1);
  EXPECT_EQ(gCalled, (std::vector<UINT>{WM_USER + 11}));
  EXPECT_EQ(CallNextHookEx(newer, HC_ACTION, 0, 0), 0);  // outside any hook: nothing runs
  EXPECT_EQ(gCalled.size(), 1u);
  EXPECT_TRUE(UnhookWindowsHookEx(newer));
  EXPECT_TRUE(UnhookWindowsHookEx(older));
}

// The call hooks watch sent messages only, and their wParam tells a message
// this thread sent from one another thread sent; a posted message that is
// dispatched reaches the procedure without them.
std::vector<std::pair<UINT, WPARAM>> gSeen;
LRESULT SeenHook(int code, WPARAM w, LPARAM l) {
  gSeen.emplace_back(reinterpret_cast<CWPSTRUCT*>(l)->message, w);
  return CallNextHookEx(nullptr, code, w, l);
}

TEST_F(TMessagesTest, CallHooksSeeSentMessagesAndWhoSentThem) {
  HWND h = Top();
  gSeen.clear();
  HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, &SeenHook, nullptr, 0);
  SendMessage(h, WM_USER + 20, 0, 0);
  PostMessage(h, WM_USER + 21, 0, 0);
  std::thread t([&] {
    SendMessage(h, WM_USER + 22, 0, 0);
    PostMessage(h, WM_USER + 23, 0, 0);
  });
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) {
    DispatchMessage(&m);
    if (m.message == WM_USER + 23) break;
  }
  t.join();
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  std::vector<std::pair<UINT, WPARAM>> mine;
  for (const auto& s : gSeen)
    if (s.first >= WM_USER + 20 && s.first <= WM_USER + 23) mine.push_back(s);
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0].first, WM_USER + 20u);
  EXPECT_NE(mine[0].second, 0u);
  EXPECT_EQ(mine[1].first, WM_USER + 22u);
  EXPECT_EQ(mine[1].second, 0u);
}

// A hook belongs to the thread that set it: another thread's attempt to
// take it off fails and leaves it working, for its owner to take off.
TEST_F(TMessagesTest, AHookIsTakenOffOnlyByTheThreadThatSetIt) {
  HWND h = Top();
  gCalled.clear();
  HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, &CallWndHook, nullptr, 0);
  ASSERT_TRUE(hook);
  BOOL elsewhere = TRUE;
  std::thread([&] { elsewhere = UnhookWindowsHookEx(hook); }).join();
  EXPECT_FALSE(elsewhere);
  SendMessage(h, WM_USER + 9, 0, 0);
  EXPECT_EQ(gCalled, (std::vector<UINT>{WM_USER + 9}));
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  SendMessage(h, WM_USER + 10, 0, 0);
  EXPECT_EQ(gCalled.size(), 1u);
}

}  // namespace

namespace {

std::vector<int> gCbtCodes;
LRESULT RefusingCbt(int code, WPARAM, LPARAM) {
  gCbtCodes.push_back(code);
  return code == HCBT_MINMAX || code == HCBT_DESTROYWND ? 1 : 0;
}

TEST_F(TWindowTest, ACbtHookSeesAndMayRefuseWindowChanges) {
  gCbtCodes.clear();
  HHOOK hook = SetWindowsHookEx(WH_CBT, &RefusingCbt, nullptr, GetCurrentThreadId());
  HWND h = Top();
  ASSERT_TRUE(h);
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_FALSE(IsIconic(h));
  EXPECT_FALSE(DestroyWindow(h));
  EXPECT_TRUE(IsWindow(h));
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(gCbtCodes.front(), HCBT_CREATEWND);
  for (int code : {HCBT_ACTIVATE, HCBT_SETFOCUS, HCBT_MINMAX, HCBT_DESTROYWND})
    EXPECT_NE(std::find(gCbtCodes.begin(), gCbtCodes.end(), code), gCbtCodes.end()) << code;
  EXPECT_TRUE(DestroyWindow(h));
}

LRESULT CALLBACK_RefusingActivation(int code, WPARAM, LPARAM) { return code == HCBT_ACTIVATE ? 1 : 0; }

// Activation a hook refuses fails as documented: SetActiveWindow answers
// null, SetForegroundWindow false, and SetFocus, which would have to
// activate, leaves the focus alone.
TEST_F(TWindowTest, RefusedActivationFailsSetActiveWindowAndSetFocus) {
  HWND a = Top(0, 0, 100, 100);
  HWND b = Top(200, 0, 100, 100);
  HWND inA = Child(a, 0, 0, 10, 10);
  TestPumpUntilIdle();
  ASSERT_EQ(GetActiveWindow(), b);
  HWND focus = GetFocus();
  HHOOK hook = SetWindowsHookEx(WH_CBT, &CALLBACK_RefusingActivation, nullptr, GetCurrentThreadId());
  EXPECT_EQ(SetActiveWindow(a), nullptr);
  EXPECT_EQ(SetFocus(inA), nullptr);
  EXPECT_FALSE(SetForegroundWindow(a));
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(GetForegroundWindow(), b);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), focus);
  EXPECT_TRUE(SetFocus(inA));  // allowed, it activates as it goes
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), inA);
}

}  // namespace

namespace {

LRESULT EchoProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) return static_cast<LRESULT>(w) + 1;
  return DefWindowProc(h, m, w, l);
}

TEST_F(TWindowTest, TwoThreadsSendingToEachOtherAtOnceBothGetAnswers) {
  WNDCLASSW wc;
  wc.lpfnWndProc = &EchoProc;
  wc.lpszClassName = u"QmEcho";
  RegisterClass(&wc);
  HWND mine = CreateWindowEx(0, u"QmEcho", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  std::atomic<HWND> theirs{nullptr};
  std::atomic<bool> finished{false};
  std::atomic<int> theirAnswers{0};
  std::thread t([&] {
    HWND h = CreateWindowEx(0, u"QmEcho", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    theirs = h;
    for (int i = 0; i < 300; ++i)
      if (SendMessage(mine, WM_USER, static_cast<WPARAM>(i), 0) == i + 1) ++theirAnswers;
    while (!finished) {  // answers what the other side still sends
      MSG m;
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    DestroyWindow(h);
  });
  while (!theirs) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  int myAnswers = 0;
  for (int i = 0; i < 300; ++i)
    if (SendMessage(theirs, WM_USER, static_cast<WPARAM>(i), 0) == i + 1) ++myAnswers;
  while (theirAnswers < 300) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  finished = true;
  t.join();
  EXPECT_EQ(myAnswers, 300);
  EXPECT_EQ(theirAnswers.load(), 300);
  DestroyWindow(mine);
}

}  // namespace
