// Messages and the queue of each thread: sending (directly on the window's
// thread, through its queue from another), posting, retrieving in the
// documented order (sent, posted, input, quit, paint, timer), translating
// keys into characters and dispatching.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Threads.h"
#include "platform/win/KernelObjects.h"
#include "platform/win/LastError.h"
#include "platform/win/internal/Windows.h"

namespace wm {

namespace {

void DefaultReporter(const char* what) { std::fprintf(stderr, "Quillmap: exception in the message loop: %s\n", what); }
std::atomic<TMessageExceptionReporter> gReporter{&DefaultReporter};

bool OnThread(const Queue& q) { return q.thread == std::this_thread::get_id(); }

// The answer to a cross-thread send, once: false when it was given already
// (by ReplyMessage) or nobody takes it.
bool Complete(const std::shared_ptr<SentMessage>& s, LRESULT r) {
  if (!s->sender) return false;
  std::lock_guard<std::mutex> l(s->sender->m);
  if (s->done) return false;
  s->result = r;
  s->done = true;
  if (s->callback) s->sender->replies.push_back(s);
  s->sender->cv.notify_all();
  return true;
}

// Handles the messages other threads sent to this one, and the answers to
// its own SendMessageCallback calls.
void ProcessSent(Queue& q) {
  for (;;) {
    std::shared_ptr<SentMessage> s;
    std::shared_ptr<SentMessage> reply;
    {
      std::lock_guard<std::mutex> l(q.m);
      if (!q.sent.empty()) {
        s = q.sent.front();
        q.sent.pop_front();
      } else if (!q.replies.empty()) {
        reply = q.replies.front();
        q.replies.pop_front();
      } else {
        return;
      }
    }
    if (reply) {
      try {
        reply->callback(reply->hwnd, reply->msg, reply->data, reply->result);
      } catch (...) {
        ReportException("a send callback");
      }
      continue;
    }
    if (s->abandoned) continue;
    LRESULT r = 0;
    q.handling.push_back(s);
    try {
      if (Window* w = Find(s->hwnd)) r = CallProc(w, s->msg, s->wParam, s->lParam, MessageFrom::OtherThread);
    } catch (...) {
      ReportException("a window procedure");
    }
    q.handling.pop_back();
    Complete(s, r);
  }
}

bool HasWork(Queue& q) { return !q.posted.empty() || !q.input.empty() || !q.sent.empty() || !q.replies.empty() || q.quit; }

// Waits until something arrives for the thread or `ms` pass.
void WaitForWork(Queue& q, DWORD ms) {
  FlushDisplay();
  TDisplay* d = CurrentDisplay();
  if (d && d->HasEvents() && std::this_thread::get_id() == gDisplayThread) {
    {
      std::lock_guard<std::mutex> l(q.m);
      if (HasWork(q)) return;
    }
    d->WaitEvents(ms);
    return;
  }
  std::unique_lock<std::mutex> l(q.m);
  if (HasWork(q)) return;
  if (ms == INFINITE)
    q.cv.wait(l);
  else
    q.cv.wait_for(l, std::chrono::milliseconds(ms));
}

// How long the thread may sleep before a timer of its falls due.
DWORD TimeToNextTimer(Queue& q) {
  uint64_t due = NextTimerDue(q);
  if (due == UINT64_MAX || TestClockActive()) return INFINITE;
  uint64_t now = GetTickCount64();
  return due <= now ? 0 : static_cast<DWORD>(std::min<uint64_t>(due - now, 0x7FFFFFFF));
}

bool InRange(UINT msg, UINT mn, UINT mx) { return (mn == 0 && mx == 0) || (msg >= mn && msg <= mx); }

bool WindowMatches(HWND msgWnd, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return msgWnd == nullptr;
  return msgWnd == filter;
}

// Whether an event can become a message in the range at all: a key event is
// already the message it will be (WM_KEYDOWN or, with Alt, WM_SYSKEYDOWN); a
// mouse event may still become its frame counterpart or a double click.
bool InputMayMatch(const InputEvent& ev, UINT mn, UINT mx) {
  auto either = [&](UINT m) { return InRange(m, mn, mx) || InRange(NcCounterpartOf(m), mn, mx); };
  if (either(ev.msg)) return true;
  bool press = ev.msg == WM_LBUTTONDOWN || ev.msg == WM_RBUTTONDOWN || ev.msg == WM_MBUTTONDOWN ||
               ev.msg == WM_XBUTTONDOWN;
  return press && either(ev.msg + 2);  // WM_xBUTTONDOWN to WM_xBUTTONDBLCLK
}

// Takes the event out of the queue; false when a procedure that ran since it
// was looked at took it, or it was dropped with its window.
bool TakeInput(Queue& q, uint64_t seq) {
  std::lock_guard<std::mutex> l(q.m);
  auto it = std::find_if(q.input.begin(), q.input.end(), [&](const InputEvent& e) { return e.seq == seq; });
  if (it == q.input.end()) return false;
  q.input.erase(it);
  return true;
}

// The first input, in order, whose message as it will be delivered is in the
// range and for the window asked: an event that is not stays in its place,
// unchanged, for a later retrieval.
bool TakeInputMessage(Queue& q, MSG* out, HWND filter, UINT mn, UINT mx, bool remove) {
  if (filter == reinterpret_cast<HWND>(-1)) return false;  // thread messages only
  uint64_t seen = 0;  // events up to this one have been looked at
  for (;;) {
    InputEvent ev;
    {
      std::lock_guard<std::mutex> l(q.m);
      auto it = std::find_if(q.input.begin(), q.input.end(),
                             [&](const InputEvent& e) { return e.seq > seen && InputMayMatch(e, mn, mx); });
      if (it == q.input.end()) return false;
      ev = *it;
    }
    seen = ev.seq;
    InputRoute route;
    bool routed = false;
    try {
      routed = RouteInput(ev, route);
    } catch (...) {
      ReportException("a window procedure, hit testing input");
    }
    if (routed && (!InRange(route.msg, mn, mx) || !WindowMatches(route.target, filter))) continue;
    if (remove && !TakeInput(q, ev.seq)) continue;
    if (!routed) {
      // Nowhere to go: dropped by the call that would have taken it.
      if (remove) InputDropped(ev);
      continue;
    }
    bool keep = true;
    try {
      DeliverInput(q, ev, route, out, remove, keep);
    } catch (...) {
      // A procedure that raised while the input was on its way: the input is dropped.
      ReportException("a window procedure, handling input");
      keep = false;
    }
    if (keep) return true;
  }
}

// The window a WM_PAINT goes to: the first of the thread's to paint, or,
// for a retrieval of one window's messages, that window when it has
// something to paint, whichever would come first.
Window* PaintWindowFor(Queue& q, HWND filter) {
  if (!filter) return FindPaintWindow(q);
  if (filter == reinterpret_cast<HWND>(-1)) return nullptr;  // thread messages only
  Window* w = Find(filter);
  if (!w || w->queue.get() != &q || !ReallyVisible(w)) return nullptr;
  return !w->update.Empty() || w->internalPaint || w->ncPaint ? w : nullptr;
}

// One attempt to take a message; false when there is none now.
bool TakeMessage(Queue& q, MSG* out, HWND filter, UINT mn, UINT mx, UINT flags) {
  bool remove = (flags & PM_REMOVE) != 0;
  ProcessSent(q);
  RunSystemTimers(q);
  {
    std::lock_guard<std::mutex> l(q.m);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
      // A WM_QUIT posted as a message (to end another thread's loop) is
      // taken in its place, as any posted message is, and within any range
      // of messages asked for, as the quit PostQuitMessage sets is.
      if ((it->message != WM_QUIT && !InRange(it->message, mn, mx)) || !WindowMatches(it->hwnd, filter)) continue;
      *out = *it;
      if (remove) q.posted.erase(it);
      return true;
    }
  }
  if (TakeInputMessage(q, out, filter, mn, mx, remove)) return true;
  {
    std::lock_guard<std::mutex> l(q.m);
    if (q.quit) {
      *out = MSG{};
      out->message = WM_QUIT;
      out->wParam = static_cast<WPARAM>(q.quitCode);
      out->time = Now32();
      out->pt = CursorPos();
      if (remove) q.quit = false;
      return true;
    }
  }
  if (InRange(WM_PAINT, mn, mx)) {
    for (Window* pw = PaintWindowFor(q, filter); pw; pw = nullptr) {
      *out = MSG{};
      out->hwnd = pw->hwnd;
      out->message = WM_PAINT;
      out->time = Now32();
      out->pt = CursorPos();
      return true;
    }
  }
  if (TakeDueTimer(q, filter, mn, mx, remove, out)) return true;
  return false;
}

bool Fetch(MSG* out, HWND filter, UINT mn, UINT mx, UINT flags, bool wait) {
  Queue* q = &ThisQueue();
  {
    std::lock_guard<std::mutex> l(q->m);
    q->wakeBits = 0;  // what is there now has been seen
  }
  for (;;) {
    if (TakeMessage(*q, out, filter, mn, mx, flags)) {
      if (HasHooks(WH_GETMESSAGE)) {
        try {
          CallHooks(WH_GETMESSAGE, HC_ACTION, flags & PM_REMOVE, reinterpret_cast<LPARAM>(out));
        } catch (...) {
          ReportException("a message hook");
        }
      }
      if (flags & PM_REMOVE) q->last = *out;
      return true;
    }
    if (!wait) {
      FlushDisplay();
      return false;
    }
    WaitForWork(*q, TimeToNextTimer(*q));
  }
}

LRESULT SendAcross(const std::shared_ptr<Queue>& target, HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT flags,
                   DWORD timeout, bool* timedOut) {
  auto self = CurrentQueue();
  auto s = std::make_shared<SentMessage>();
  s->hwnd = h;
  s->msg = msg;
  s->wParam = wp;
  s->lParam = lp;
  s->sender = self;
  {
    std::lock_guard<std::mutex> l(target->m);
    if (target->closed) return 0;
    target->sent.push_back(s);
    WakeQueue(*target, QS_SENDMESSAGE);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout == INFINITE ? 0 : timeout);
  for (;;) {
    // Messages sent to this thread meanwhile are answered, so that two
    // threads sending to each other cannot hold each other up.
    if (!(flags & SMTO_BLOCK)) ProcessSent(*self);
    // The target's state is read without its lock: two threads sending to
    // each other must never hold both locks at once.
    if (target->closed) return 0;
    std::unique_lock<std::mutex> l(self->m);
    if (s->done) return s->result;
    if (timeout != INFINITE && std::chrono::steady_clock::now() >= deadline) {
      s->abandoned = true;
      if (timedOut) *timedOut = true;
      return 0;
    }
    if (!(flags & SMTO_BLOCK) && !self->sent.empty()) continue;
    self->cv.wait_for(l, std::chrono::milliseconds(20));
  }
}

}  // namespace

void WaitForQueue(Queue& q, DWORD ms) { WaitForWork(q, ms); }

void ReportException(const char* where) {
  std::string what;
  try {
    throw;
  } catch (const Exception& e) {
    what = UTF8Encode(e.Message());
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "unknown exception";
  }
  what += std::string(" (in ") + where + ")";
  gReporter.load()(what.c_str());
}

void WakeQueue(Queue& q, UINT bits) {
  q.wakeBits |= bits;
  q.cv.notify_all();
  if (q.thread == gDisplayThread)
    if (TDisplay* d = CurrentDisplay()) d->Wake();
}

LRESULT CallProc(Window* w, UINT msg, WPARAM wp, LPARAM lp, MessageFrom from) {
  HWND h = w->hwnd;
  WNDPROC proc = w->proc;
  const bool sent = from != MessageFrom::Queue;
  if (sent && HasHooks(WH_CALLWNDPROC)) {
    CWPSTRUCT cwp;
    cwp.lParam = lp;
    cwp.wParam = wp;
    cwp.message = msg;
    cwp.hwnd = h;
    try {
      CallHooks(WH_CALLWNDPROC, HC_ACTION, from == MessageFrom::ThisThread, reinterpret_cast<LPARAM>(&cwp));
    } catch (...) {
      ReportException("a window procedure hook");
    }
  }
  LRESULT r = proc ? proc(h, msg, wp, lp) : 0;
  if (sent && HasHooks(WH_CALLWNDPROCRET)) {
    CWPRETSTRUCT ret;
    ret.lResult = r;
    ret.lParam = lp;
    ret.wParam = wp;
    ret.message = msg;
    ret.hwnd = h;
    try {
      // Nonzero for a message of this process, which every one is.
      CallHooks(WH_CALLWNDPROCRET, HC_ACTION, TRUE, reinterpret_cast<LPARAM>(&ret));
    } catch (...) {
      ReportException("a window procedure hook");
    }
  }
  return r;
}

LRESULT Send(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return SendMessage(h, msg, wp, lp); }

}  // namespace wm

using namespace wm;

TMessageExceptionReporter SetMessageExceptionReporter(TMessageExceptionReporter reporter) {
  return gReporter.exchange(reporter ? reporter : &DefaultReporter);
}

namespace {
void Broadcast(UINT msg, WPARAM wp, LPARAM lp, bool post) {
  std::vector<HWND> tops;
  for (Window* c : Desktop()->children) tops.push_back(c->hwnd);
  for (HWND t : tops) post ? (void)PostMessage(t, msg, wp, lp) : (void)SendMessage(t, msg, wp, lp);
}
}  // namespace

LRESULT SendMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (h == HWND_BROADCAST) {
    Broadcast(msg, wp, lp, false);
    return 0;
  }
  std::shared_ptr<Queue> q;
  if (Window* w = FindOwn(h, q)) return CallProc(w, msg, wp, lp);
  if (!q) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return SendAcross(q, h, msg, wp, lp, SMTO_NORMAL, INFINITE, nullptr);
}

LRESULT SendMessageTimeout(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT flags, UINT timeout, DWORD_PTR* result) {
  std::shared_ptr<Queue> q = QueueOf(h);
  if (!q) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LRESULT r;
  if (OnThread(*q)) {
    Window* w = Find(h);
    r = w ? CallProc(w, msg, wp, lp) : 0;
  } else {
    bool timedOut = false;
    r = SendAcross(q, h, msg, wp, lp, flags, timeout, &timedOut);
    if (timedOut) {
      SetLastError(ERROR_TIMEOUT);
      return 0;
    }
  }
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}

namespace {
BOOL SendWithoutWaiting(HWND h, UINT msg, WPARAM wp, LPARAM lp, SENDASYNCPROC cb, ULONG_PTR data) {
  std::shared_ptr<Queue> q = QueueOf(h);
  if (!q) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (OnThread(*q)) {
    Window* w = Find(h);
    LRESULT r = w ? CallProc(w, msg, wp, lp) : 0;
    if (cb) cb(h, msg, data, r);
    return TRUE;
  }
  auto s = std::make_shared<SentMessage>();
  s->hwnd = h;
  s->msg = msg;
  s->wParam = wp;
  s->lParam = lp;
  s->notify = !cb;
  s->callback = cb;
  s->data = data;
  if (cb) s->sender = CurrentQueue();
  std::lock_guard<std::mutex> l(q->m);
  if (q->closed) return FALSE;
  q->sent.push_back(s);
  WakeQueue(*q, QS_SENDMESSAGE);
  return TRUE;
}
}  // namespace

BOOL SendNotifyMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (h == HWND_BROADCAST) {
    std::vector<HWND> tops;
    for (Window* c : Desktop()->children) tops.push_back(c->hwnd);
    for (HWND t : tops) SendWithoutWaiting(t, msg, wp, lp, nullptr, 0);
    return TRUE;
  }
  return SendWithoutWaiting(h, msg, wp, lp, nullptr, 0);
}

BOOL SendMessageCallback(HWND h, UINT msg, WPARAM wp, LPARAM lp, SENDASYNCPROC cb, ULONG_PTR data) {
  return SendWithoutWaiting(h, msg, wp, lp, cb, data);
}

namespace {
BOOL PostTo(const std::shared_ptr<Queue>& q, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  MSG m;
  m.hwnd = h;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  m.time = Now32();
  m.pt = CursorPos();
  std::lock_guard<std::mutex> l(q->m);
  if (q->closed) return FALSE;
  q->posted.push_back(m);
  WakeQueue(*q, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
  return TRUE;
}
}  // namespace

BOOL PostMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (!h) return PostThreadMessage(GetCurrentThreadId(), msg, wp, lp);
  if (h == HWND_BROADCAST) {
    Broadcast(msg, wp, lp, true);
    return TRUE;
  }
  std::shared_ptr<Queue> q = QueueOf(h);
  if (!q) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostTo(q, h, msg, wp, lp);
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wp, LPARAM lp) {
  std::shared_ptr<Queue> q = threadId == GetCurrentThreadId() ? CurrentQueue() : QueueOfThread(threadId);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return PostTo(q, nullptr, msg, wp, lp);
}

void PostQuitMessage(int code) {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> l(q->m);
  q->quit = true;
  q->quitCode = code;
  q->cv.notify_all();
}

BOOL GetMessage(LPMSG msg, HWND h, UINT mn, UINT mx) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (h && h != reinterpret_cast<HWND>(-1) && !Check(h)) return -1;
  Fetch(msg, h, mn, mx, PM_REMOVE, true);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND h, UINT mn, UINT mx, UINT flags) {
  if (!msg) return FALSE;
  if (h && h != reinterpret_cast<HWND>(-1) && !Check(h)) return FALSE;
  return Fetch(msg, h, mn, mx, flags, false) ? TRUE : FALSE;
}

namespace {

// The character of a finished Alt + keypad code: below 256 from the DOS
// code page, or Windows-1252 after a leading 0; above, the code's low byte
// in the DOS code page, as the system has always typed them.
WCHAR AltCodeChar(int code, bool leadingZero) {
  if (code < 256) return leadingZero ? AnsiCharToWide(static_cast<uint8_t>(code)) : OemCharToWide(static_cast<uint8_t>(code));
  return OemCharToWide(static_cast<uint8_t>(code % 256));
}

void PostCharFirst(Queue* q, const MSG& key, UINT message, WCHAR ch) {
  MSG c = key;
  c.message = message;
  c.wParam = ch;
  std::lock_guard<std::mutex> l(q->m);
  q->posted.push_front(c);
}

// Alt held with the keypad's digits types a character code: the digits make
// no characters, and Alt's release posts the code's character. Answers
// whether the message belonged to such a code.
bool TranslateAltCode(Queue* q, const MSG* m) {
  const bool down = m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN;
  const auto vk = static_cast<UINT>(m->wParam);
  if (down && vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9 && GetKeyState(VK_MENU) < 0 && GetKeyState(VK_CONTROL) >= 0) {
    const int digit = static_cast<int>(vk - VK_NUMPAD0);
    if (q->altCode < 0) {
      q->altCode = 0;
      q->altCodeLeadingZero = digit == 0;
    }
    q->altCode = std::min(q->altCode * 10 + digit, 1000000);
    return true;
  }
  if (!down && (vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU) && q->altCode >= 0) {
    const int code = q->altCode;
    q->altCode = -1;
    const WCHAR ch = AltCodeChar(code, q->altCodeLeadingZero);
    if (ch != 0) PostCharFirst(q, *m, WM_CHAR, ch);
    return true;
  }
  // Any other key pressed meanwhile ends the code unfinished.
  if (down && vk != VK_MENU && vk != VK_LMENU && vk != VK_RMENU) q->altCode = -1;
  return false;
}

}  // namespace

BOOL TranslateMessage(const MSG* m) {
  if (!m) return FALSE;
  const bool keyMessage = m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN || m->message == WM_KEYUP ||
                          m->message == WM_SYSKEYUP;
  if (!keyMessage) return FALSE;
  auto q = CurrentQueue();
  if (TranslateAltCode(q.get(), m)) return TRUE;
  // Every key message answers nonzero, whether a character comes of it or not.
  if (m->message == WM_KEYUP || m->message == WM_SYSKEYUP) return TRUE;
  WCHAR buf[4] = {};
  int n = 0;
  if (q->lastKeyChar && q->lastKey.hwnd == m->hwnd && q->lastKey.message == m->message &&
      q->lastKey.wParam == m->wParam && q->lastKey.lParam == m->lParam) {
    buf[0] = q->lastKeyChar;
    n = 1;
  } else {
    BYTE state[256];
    GetKeyboardState(state);
    n = ToUnicode(static_cast<UINT>(m->wParam), (static_cast<UINT>(m->lParam) >> 16) & 0xFF, state, buf, 4, 0);
  }
  if (n <= 0) return TRUE;
  UINT charMsg = m->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  std::lock_guard<std::mutex> l(q->m);
  // The characters come next, before anything posted meanwhile.
  for (int i = n - 1; i >= 0; --i) {
    MSG c = *m;
    c.message = charMsg;
    c.wParam = buf[i];
    q->posted.push_front(c);
  }
  return TRUE;
}

LRESULT DispatchMessage(const MSG* m) {
  if (!m) return 0;
  try {
    if (m->message == WM_TIMER && m->lParam) {
      // Only a timer procedure that a live timer names is called: a posted
      // WM_TIMER with an address of its choosing is not a way to run code.
      Queue* q = &ThisQueue();
      TIMERPROC proc = nullptr;
      for (const Timer& t : q->timers)
        if (t.hwnd == m->hwnd && t.id == m->wParam && reinterpret_cast<LPARAM>(t.proc) == m->lParam) proc = t.proc;
      if (proc) proc(m->hwnd, WM_TIMER, m->wParam, GetTickCount());
      return 0;
    }
    if (!m->hwnd) return 0;
    Window* w = Check(m->hwnd);
    if (!w) return 0;
    if (w->queue && !OnThread(*w->queue)) {
      SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
      return 0;
    }
    return CallProc(w, m->message, m->wParam, m->lParam, MessageFrom::Queue);
  } catch (...) {
    ReportException("a window procedure");
    return 0;
  }
}

BOOL WaitMessage() {
  auto q = CurrentQueue();
  for (;;) {
    MSG m;
    if (TakeMessage(*q, &m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
    WaitForWork(*q, TimeToNextTimer(*q));
  }
}

DWORD GetQueueStatus(UINT flags) {
  auto q = CurrentQueue();
  ProcessSent(*q);
  UINT now = 0, added;
  {
    std::lock_guard<std::mutex> l(q->m);
    if (!q->posted.empty()) now |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!q->sent.empty()) now |= QS_SENDMESSAGE;
    for (const InputEvent& e : q->input) {
      if (e.msg == WM_MOUSEMOVE) now |= QS_MOUSEMOVE;
      else if (e.msg >= WM_KEYFIRST && e.msg <= WM_KEYLAST) now |= QS_KEY;
      else now |= QS_MOUSEBUTTON;
    }
    added = q->wakeBits;
    q->wakeBits &= ~flags;
  }
  if (FindPaintWindow(*q)) now |= QS_PAINT;
  uint64_t due = NextTimerDue(*q);
  if (due != UINT64_MAX && due <= GetTickCount64()) now |= QS_TIMER;
  return MAKELONG(static_cast<WORD>(added & flags), static_cast<WORD>(now & flags));
}

BOOL GetInputState() { return (HIWORD(GetQueueStatus(QS_INPUT)) & (QS_KEY | QS_MOUSEBUTTON)) ? TRUE : FALSE; }

namespace {
// One look at the objects, the way a wait takes them: any one (the first in
// order, and only that one, since a wait on a mutex owns it) or all at once.
// A wait for all that finds one not signalled gives back what it took, so that
// no mutex stays owned, nor is owned once more on every look.
DWORD TakeObjects(const std::vector<std::shared_ptr<TKernelObject>>& objects, bool all) {
  DWORD count = static_cast<DWORD>(objects.size()), abandoned = WAIT_TIMEOUT;
  for (DWORD i = 0; i < count; ++i) {
    DWORD r = objects[i]->Wait(0);
    if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) {
      if (!all) return r + i;
      if (r == WAIT_ABANDONED && abandoned == WAIT_TIMEOUT) abandoned = WAIT_ABANDONED + i;
      continue;
    }
    if (all)
      for (DWORD j = 0; j < i; ++j) objects[j]->Unwait();
    if (r == WAIT_FAILED) return WAIT_FAILED;
    if (all) return WAIT_TIMEOUT;
  }
  if (all) return abandoned == WAIT_TIMEOUT ? WAIT_OBJECT_0 : abandoned;
  return WAIT_TIMEOUT;
}
}  // namespace

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD ms, DWORD mask, DWORD flags) {
  if (count > 0 && !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<TKernelObject>> objects;
  for (DWORD i = 0; i < count; ++i) {
    auto o = FindKernelObject(handles[i]);
    if (!o) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(o);
  }
  bool waitAll = (flags & MWMO_WAITALL) != 0;
  auto q = CurrentQueue();
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (!objects.empty()) {
      DWORD got = TakeObjects(objects, waitAll);
      if (got != WAIT_TIMEOUT) return got;
    }
    DWORD st = GetQueueStatus(mask);
    // Only what arrived since the queue was last looked at wakes it, unless
    // MWMO_INPUTAVAILABLE asks for anything there.
    if ((flags & MWMO_INPUTAVAILABLE) ? HIWORD(st) != 0 : LOWORD(st) != 0)
      if (!waitAll || objects.empty()) return WAIT_OBJECT_0 + count;
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (ms != INFINITE && elapsed.count() >= ms) return WAIT_TIMEOUT;
    DWORD slice = objects.empty() ? std::min<DWORD>(TimeToNextTimer(*q), 50) : 2;
    if (ms != INFINITE) slice = std::min<DWORD>(slice, ms - static_cast<DWORD>(elapsed.count()));
    WaitForWork(*q, slice);
  }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms, DWORD mask) {
  return MsgWaitForMultipleObjectsEx(count, handles, ms, mask, waitAll ? MWMO_WAITALL : 0);
}

DWORD GetMessagePos() {
  auto q = CurrentQueue();
  return MAKELONG(static_cast<WORD>(q->last.pt.x), static_cast<WORD>(q->last.pt.y));
}

LONG GetMessageTime() { return static_cast<LONG>(ThisQueue().last.time); }
LPARAM GetMessageExtraInfo() { return 0; }

BOOL InSendMessage() { return ThisQueue().handling.empty() ? FALSE : TRUE; }

DWORD InSendMessageEx(LPVOID) {
  auto q = CurrentQueue();
  if (q->handling.empty()) return ISMEX_NOSEND;
  const std::shared_ptr<SentMessage>& s = q->handling.back();
  DWORD r = s->notify ? ISMEX_NOTIFY : s->callback ? ISMEX_CALLBACK : ISMEX_SEND;
  if (s->done) r |= ISMEX_REPLIED;
  return r;
}

BOOL ReplyMessage(LRESULT result) {
  auto q = CurrentQueue();
  if (q->handling.empty()) return FALSE;
  std::shared_ptr<SentMessage> s = q->handling.back();
  if (s->notify) return FALSE;
  // Through the same answer as the procedure's return, so that a callback
  // send hears the early answer too, and the later return is dropped.
  return Complete(s, result) ? TRUE : FALSE;
}

BOOL IsDialogMessage(HWND, LPMSG) { return FALSE; }
