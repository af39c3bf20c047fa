// Timers of windows and threads, made into WM_TIMER when nothing else is
// waiting, and the clock tests install to move time on themselves.
#include <algorithm>
#include <atomic>

#include "platform/rtl/Threads.h"
#include "platform/win/LastError.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/internal/Windows.h"

namespace wm {

namespace {

// Keeps one list of timers per thread queue and measures them against GetTickCount64; nothing here
// fires by itself. SetTimer and SetSystemTimer both file through Add, where window, id and the
// system flag together identify a timer, so the layer's own can share an id with a program's.
// RunSystemTimers calls the first kind directly, while TakeDueTimer hands out the second as
// WM_TIMER. A TTestClock takes over the tick source while it lives, and moving it wakes the
// queues.
std::atomic<bool> gTestClock{false};
std::atomic<UINT_PTR> gNextThreadTimer{0x7FFF0000};

UINT Clamp(UINT ms) { return std::clamp<UINT>(ms, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM); }

UINT_PTR Add(HWND h, UINT_PTR id, UINT ms, TIMERPROC proc, bool system) {
  auto q = CurrentQueue();
  // Setting an existing timer again restarts its period from now instead of adding a second entry.
  // An interval of 0 is raised to USER_TIMER_MINIMUM.
  uint64_t due = GetTickCount64() + Clamp(ms);
  for (Timer& t : q->timers)
    if (t.hwnd == h && t.id == id && t.system == system) {
      t.interval = Clamp(ms);
      t.due = due;
      t.proc = proc;
      return id;
    }
  Timer t;
  t.hwnd = h;
  t.id = id;
  t.interval = Clamp(ms);
  t.due = due;
  t.proc = proc;
  t.system = system;
  q->timers.push_back(t);
  return id;
}

bool Remove(HWND h, UINT_PTR id, bool system) {
  auto q = CurrentQueue();
  auto& ts = q->timers;
  auto it = std::find_if(ts.begin(), ts.end(),
                         [&](const Timer& t) { return t.hwnd == h && t.id == id && t.system == system; });
  if (it == ts.end()) return false;
  ts.erase(it);
  return true;
}

}  // namespace

bool TestClockActive() { return gTestClock.load(); }

UINT_PTR SetSystemTimer(HWND h, UINT_PTR id, UINT ms, TIMERPROC proc) { return Add(h, id, ms, proc, true); }
void KillSystemTimer(HWND h, UINT_PTR id) { Remove(h, id, true); }

void KillWindowTimers(Window* w) {
  if (!w->queue) return;
  auto& ts = w->queue->timers;
  ts.erase(std::remove_if(ts.begin(), ts.end(), [&](const Timer& t) { return t.hwnd == w->hwnd; }), ts.end());
}

uint64_t NextTimerDue(Queue& q) {
  // UINT64_MAX stands for no timer at all. System timers count here too.
  uint64_t due = UINT64_MAX;
  for (const Timer& t : q.timers) due = std::min(due, t.due);
  return due;
}

void RunSystemTimers(Queue& q) {
  if (q.timers.empty()) return;
  uint64_t now = GetTickCount64();
  for (size_t i = 0; i < q.timers.size(); ++i) {
    // A copy, because the procedure may set or kill timers and so move the vector's storage; for
    // the same reason the loop goes by index and reads the size afresh.
    Timer t = q.timers[i];
    if (!t.system || t.due > now) continue;
    // Moved on before the call, so that a procedure which pumps messages does not find the same
    // timer still due.
    q.timers[i].due = now + t.interval;
    try {
      if (t.proc) t.proc(t.hwnd, WM_TIMER, t.id, static_cast<DWORD>(now));
    } catch (...) {
      ReportException("the layer's own timer");
    }
  }
}

bool TakeDueTimer(Queue& q, HWND filter, UINT mn, UINT mx, bool remove, MSG* out) {
  if (q.timers.empty()) return false;
  uint64_t now = GetTickCount64();
  if (!((mn == 0 && mx == 0) || (WM_TIMER >= mn && WM_TIMER <= mx))) return false;
  Timer* best = nullptr;
  for (Timer& t : q.timers) {
    if (t.system || t.due > now) continue;
    // A filter of -1 asks for thread messages, which here means timers without a window.
    if (filter && filter != reinterpret_cast<HWND>(-1) && t.hwnd != filter) continue;
    if (filter == reinterpret_cast<HWND>(-1) && t.hwnd) continue;
    if (!best || t.due < best->due) best = &t;
  }
  if (!best) return false;
  *out = MSG{};
  out->hwnd = best->hwnd;
  out->message = WM_TIMER;
  out->wParam = best->id;
  out->lParam = reinterpret_cast<LPARAM>(best->proc);
  out->time = static_cast<DWORD>(now);
  out->pt = CursorPos();
  // Counted from now, so missed periods fold into one message: due at 1000 with interval 100 and
  // taken at 1350, it is next due at 1450.
  if (remove) best->due = now + best->interval;
  return true;
}

}  // namespace wm

using namespace wm;

UINT_PTR SetTimer(HWND h, UINT_PTR id, UINT ms, TIMERPROC proc) {
  if (h) {
    Window* w = Check(h);
    if (!w) return 0;
    if (w->queue != CurrentQueue()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    Add(h, id, ms, proc, false);
    // With id 0 the answer is 1 merely to signal success; the timer stays filed under 0.
    return id ? id : 1;
  }
  auto q = CurrentQueue();
  for (const Timer& t : q->timers)
    if (!t.hwnd && !t.system && t.id == id && id) return Add(nullptr, id, ms, proc, false);
  // Without a window, an id that matches no existing thread timer is ignored and a fresh one
  // returned, which the caller must keep for KillTimer.
  return Add(nullptr, gNextThreadTimer++, ms, proc, false);
}

BOOL KillTimer(HWND h, UINT_PTR id) {
  if (h && !Check(h)) return FALSE;
  return Remove(h, id, false) ? TRUE : FALSE;
}

UINT timeBeginPeriod(UINT) { return TIMERR_NOERROR; }
UINT timeEndPeriod(UINT) { return TIMERR_NOERROR; }

// ---------------------------------------------------------------------------
// The test clock

TTestClock::TTestClock(uint64_t start) : FNow(start) {
  FPrevious = SetTickClock(this);
  gTestClock = true;
}

TTestClock::~TTestClock() {
  SetTickClock(FPrevious);
  // Clocks may nest: the flag stays set while an outer one is put back, so they must end in the
  // reverse order of their making.
  gTestClock = FPrevious != nullptr;
}

uint64_t TTestClock::Now() { return FNow.load(); }

void TTestClock::Sleep(Cardinal ms) { Advance(ms); }

void TTestClock::Advance(Cardinal ms) {
  // Time moves first, so that a woken thread already sees the new value.
  FNow += ms;
  NotifyAllQueues();
}
