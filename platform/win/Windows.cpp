// Windows and their classes: the handle table, the desktop, registration,
// creation and destruction in the documented message order, window longs,
// properties, texts and the relations between windows.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include <unistd.h>

#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Threads.h"
#include "platform/win/LastError.h"
#include "platform/win/WinMenu.h"
#include "platform/win/internal/Windows.h"

namespace wm {

namespace {

// Keeps the process-wide tables of windows, classes, registered messages and thread queues, and
// carries windows from creation to release. One lock guards the tables, while a window's fields
// are used from the thread whose queue it holds. CreateWindowEx enters a window in the table and
// then sends its creation messages; DestroyWindow sends the closing ones and ends in FreeWindow.
// Since a procedure may destroy windows during a Send, code here goes back to the handle and calls
// Find again before it touches the pointer. The desktop and the message root are the two tree
// roots.
struct Tables {
  std::mutex lock;
  std::unordered_map<HWND, Window*> windows;
  uintptr_t nextHandle = 0x20000;
  std::vector<std::shared_ptr<WndClass>> classes;
  ATOM nextAtom = 0xC000;
  std::vector<String> messages;  // RegisterWindowMessage, from 0xC000
  std::unordered_map<DWORD, std::weak_ptr<Queue>> queues;
  Window* desktop = nullptr;
  Window* messageRoot = nullptr;
};

// The caller takes the lock itself. It is not recursive, so nothing that calls Find, NewHandle or
// CurrentQueue may run while it is held.
Tables& T() {
  static Tables* t = new Tables;  // lives to the end: threads may post while the process ends
  return *t;
}

// Handles rise by 4 from 0x20000 (0x20000, 0x20004, ...) and are not given out again, so a stale
// handle finds nothing instead of a later window.
HWND NewHandle(Window* w) {
  std::lock_guard<std::mutex> l(T().lock);
  HWND h = reinterpret_cast<HWND>(T().nextHandle);
  T().nextHandle += 4;
  w->hwnd = h;
  T().windows[h] = w;
  return h;
}

// The class made here is not put into the class table, so FindClass cannot find it and no program
// can create a window of it. No queue is set either: a root belongs to no thread.
Window* MakeRoot(const char16_t* className) {
  auto* w = new Window;
  auto cls = std::make_shared<WndClass>();
  cls->name = className;
  cls->system = true;
  cls->proc = &DefWindowProc;
  w->cls = cls;
  w->proc = &DefWindowProc;
  w->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  w->created = true;
  NewHandle(w);
  return w;
}

// Ties a queue to its thread: being thread_local, it is destroyed when the thread ends, and the
// destructor closes the queue and releases whoever still waits on it.
struct QueueHolder {
  std::shared_ptr<Queue> q;
  ~QueueHolder() {
    if (!q) return;
    std::deque<std::shared_ptr<SentMessage>> unanswered;
    {
      std::lock_guard<std::mutex> l(T().lock);
      T().queues.erase(q->threadId);
      // Taken inside the table lock. Other code must not take the two in the opposite order, or
      // threads could block each other.
      std::lock_guard<std::mutex> lq(q->m);
      q->closed = true;
      // Swapped out so that the answers can be given after both locks are released.
      unanswered.swap(q->sent);
      q->cv.notify_all();
    }
    // Senders waiting for this thread get 0, as for a thread that ended. A
    // sender looks for its answer under its own queue's lock, so the answer
    // is given under that lock, once this queue's is let go: two queue locks
    // are never held at once.
    for (auto& s : unanswered) {
      // A message without a sender has nobody waiting for its answer.
      if (!s->sender) continue;
      std::lock_guard<std::mutex> ls(s->sender->m);
      s->done = true;
      s->sender->cv.notify_all();
    }
  }
};
thread_local QueueHolder tQueue;

// The caller holds the table lock. The first match wins and the instance is not considered; names
// compare without regard to case, and a value made by MAKEINTATOM is compared with the atom
// instead.
std::shared_ptr<WndClass> FindClass(LPCWSTR name) {
  if (!name) return nullptr;
  for (auto& c : T().classes) {
    if (IS_INTRESOURCE(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(name))
                             : SameText(c->name, name))
      return c;
  }
  return nullptr;
}

}  // namespace

std::mutex& TableLock() { return T().lock; }

// The lock covers the lookup alone. The pointer stays good until the window is freed, so look the
// handle up again after anything that may run a window procedure.
Window* Find(HWND h) {
  if (!h) return nullptr;
  std::lock_guard<std::mutex> l(T().lock);
  auto it = T().windows.find(h);
  return it == T().windows.end() ? nullptr : it->second;
}

// Find for the API functions that must leave ERROR_INVALID_WINDOW_HANDLE behind when the handle is
// bad.
Window* Check(HWND h) {
  Window* w = Find(h);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Made on first use, with the screen's size at that moment. Making it takes the table lock through
// NewHandle, so the first call must not come from code that holds that lock.
Window* Desktop() {
  static Window* d = [] {
    Window* w = MakeRoot(u"#32769");
    SIZE s = gdi::ScreenSize();
    w->rect = RECT{0, 0, s.cx, s.cy};
    w->client = w->rect;
    T().desktop = w;
    return w;
  }();
  return d;
}

// The parent of message-only windows. It stands outside the desktop's tree, which keeps its
// children out of EnumWindows and FindWindow and makes ReallyVisible answer false for them.
Window* MessageRoot() {
  static Window* m = [] {
    Window* w = MakeRoot(u"Message");
    w->style = 0;
    T().messageRoot = w;
    return w;
  }();
  return m;
}

// Makes the thread's queue on first use. The table keeps just a weak pointer, so the queue lives
// through its thread's holder and through the windows that refer to it.
std::shared_ptr<Queue> CurrentQueue() {
  if (!tQueue.q) {
    auto q = std::make_shared<Queue>();
    q->thread = std::this_thread::get_id();
    q->threadId = GetCurrentThreadId();
    std::lock_guard<std::mutex> l(T().lock);
    T().queues[q->threadId] = q;
    tQueue.q = q;
  }
  return tQueue.q;
}

// The same queue without touching the reference count each time; the reference is good for as long
// as the thread runs.
Queue& ThisQueue() {
  if (!tQueue.q) CurrentQueue();
  return *tQueue.q;
}

// Answers the window only if it belongs to the calling thread. Otherwise the result is null, and a
// queue in other means that the window is another thread's. For an unknown handle other is left as
// it was, so pass it in empty.
Window* FindOwn(HWND h, std::shared_ptr<Queue>& other) {
  std::lock_guard<std::mutex> l(T().lock);
  auto it = T().windows.find(h);
  if (it == T().windows.end()) return nullptr;
  Window* w = it->second;
  if (w->queue && w->queue->thread == std::this_thread::get_id()) return w;
  other = w->queue;
  return nullptr;
}

std::shared_ptr<Queue> QueueOf(HWND h) {
  std::lock_guard<std::mutex> l(T().lock);
  auto it = T().windows.find(h);
  if (it == T().windows.end()) return nullptr;
  return it->second->queue;
}

// Null for a thread that has made no queue, and for one whose queue is already gone although its
// entry has not yet been looked at again.
std::shared_ptr<Queue> QueueOfThread(DWORD threadId) {
  std::lock_guard<std::mutex> l(T().lock);
  auto it = T().queues.find(threadId);
  return it == T().queues.end() ? nullptr : it->second.lock();
}

void NotifyAllQueues() {
  // Strong references are gathered under the table lock and the queues locked after it is
  // released, one at a time, so this never holds two locks together.
  std::vector<std::shared_ptr<Queue>> all;
  {
    std::lock_guard<std::mutex> l(T().lock);
    for (auto& [id, wq] : T().queues)
      if (auto q = wq.lock()) all.push_back(q);
  }
  for (auto& q : all) {
    // Notifying under the queue's lock keeps a thread that has just checked its condition, but
    // does not wait yet, from missing the wake-up.
    std::lock_guard<std::mutex> l(q->m);
    q->cv.notify_all();
  }
  if (TDisplay* d = CurrentDisplay()) d->Wake();
}

// Every window up the chain must be visible and the chain must end at the desktop. Null, or a
// chain that ends at the message root, gives false.
bool ReallyVisible(const Window* w) {
  for (; w && w != Desktop(); w = w->parent)
    if (!w->Visible()) return false;
  return w == Desktop();
}

// Climbs until the parent is one of the two roots. Null gives null, and a root gives itself.
Window* TopLevel(Window* w) {
  while (w && w->parent && w->parent != Desktop() && w->parent != MessageRoot()) w = w->parent;
  return w;
}

namespace {

// Free the window's own resources once WM_NCDESTROY has been answered.
void FreeWindow(Window* w) {
  // These steps need the window's handle and fields whole, so they come before it leaves the table
  // and is deleted.
  KillWindowTimers(w);
  ForgetInputState(w);
  CaretWindowGone(w);
  ForgetWindowDCs(w);
  if (Window* p = w->parent) {
    auto& c = p->children;
    // After SendNcDestroy has cleared the parent's list this finds nothing, which does no harm; it
    // matters for a window destroyed by itself.
    c.erase(std::remove(c.begin(), c.end(), w), c.end());
  }
  if (w->queue) {
    // Messages still waiting for this handle go with the window. The queue's lock is needed
    // because other threads may be posting at the same time.
    std::lock_guard<std::mutex> l(w->queue->m);
    auto& posted = w->queue->posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == w->hwnd; }),
                 posted.end());
    auto& input = w->queue->input;
    input.erase(std::remove_if(input.begin(), input.end(),
                               [&](const InputEvent& e) {
                                 if (e.target != w->hwnd) return false;
                                 // Input that will not be delivered is reported as dropped before
                                 // it is erased.
                                 InputDropped(e);
                                 return true;
                               }),
                input.end());
  }
  {
    // From here on Find answers null for the handle, on any thread.
    std::lock_guard<std::mutex> l(T().lock);
    T().windows.erase(w->hwnd);
  }
  // UnregisterClass refuses while this count is above zero.
  if (w->cls) --w->cls->windows;
  if (w->queue) --w->queue->windows;
  if (w->owner) --w->owner->ownedCount;
  // Only an owner has windows to let go of: looking through every window
  // for each one freed made freeing many windows quadratic.
  if (w->ownedCount > 0)
    for (Window* other : [] {
           // The pointers are copied under the lock and looked at after it, so that the table is
           // not held during the walk. Windows still owned by this one lose their owner, which
           // would otherwise point at freed memory.
           std::vector<Window*> all;
           std::lock_guard<std::mutex> l(T().lock);
           for (auto& [h, x] : T().windows) all.push_back(x);
           return all;
         }())
      if (other->owner == w) other->owner = nullptr;
  delete w;
}

// Sends WM_DESTROY from the top down. With SendNcDestroy afterwards, a window P with children A
// and B sees WM_DESTROY in the order P, A, B and then WM_NCDESTROY in the order A, B, P.
void SendDestroy(HWND h) {
  Window* w = Find(h);
  if (!w) return;
  w->destroying = true;
  Send(h, WM_DESTROY, 0, 0);
  // The procedure may have destroyed children or the window itself, so the children are listed
  // only now, and as handles, which stay harmless if one goes meanwhile.
  w = Find(h);
  if (!w) return;
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->hwnd);
  for (HWND c : kids) SendDestroy(c);
}

void SendNcDestroy(HWND h) {
  Window* w = Find(h);
  if (!w) return;
  // The children leave the list together, before the first is freed: each
  // one taken out of the list by itself (the rest moved up behind it) made
  // destroying a window of many children quadratic.
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->hwnd);
  w->children.clear();
  for (HWND c : kids) SendNcDestroy(c);
  // A child's procedure may have brought this window's end about already.
  if (!Find(h)) return;
  Send(h, WM_NCDESTROY, 0, 0);
  // The window is freed after its last message, and not at all if the procedure caused that to
  // happen during the message.
  if (Window* again = Find(h)) FreeWindow(again);
}

// Sends WM_PARENTNOTIFY up the chain, with the event in the low word and the child's id in the
// high one: WM_CREATE (1) for id 100 gives 0x00640001. The window may be gone afterwards, so
// callers look it up again.
void NotifyParents(Window* w, UINT event) {
  if (!w->IsChild() || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
  WPARAM wp = MAKEWPARAM(static_cast<WORD>(event), static_cast<WORD>(w->id));
  HWND self = w->hwnd;
  for (Window* p = w->parent; p && p != Desktop(); p = p->parent) {
    HWND ph = p->hwnd;
    Send(ph, WM_PARENTNOTIFY, wp, reinterpret_cast<LPARAM>(self));
    // Checked after sending: an ancestor that is no child, or that has WS_EX_NOPARENTNOTIFY, is
    // still told but ends the climb.
    p = Find(ph);
    if (!p || !p->IsChild() || (p->exStyle & WS_EX_NOPARENTNOTIFY)) break;
  }
}

// Where a new top-level window goes: above the others, below the topmost
// ones unless it is topmost itself.
void InsertChild(Window* parent, Window* w) {
  auto& c = parent->children;
  if (parent == Desktop() || parent == MessageRoot()) {
    auto it = c.begin();
    // The front of the list is the top of the z-order, with topmost windows first. Given T1, T2,
    // A, where the first two are topmost, an ordinary new window lands between T2 and A.
    if (!(w->exStyle & WS_EX_TOPMOST))
      while (it != c.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
    c.insert(it, w);
  } else {
    c.push_back(w);  // children go to the bottom: GW_CHILD gives the first made
  }
}

// Counts the windows given a default place, so that CreateWindowEx can offset each from the one
// before.
int gStagger = 0;

}  // namespace

}  // namespace wm

using namespace wm;

// ---------------------------------------------------------------------------
// Classes

namespace {

// The one place where entries join the class table, for the built-in classes as well as a
// program's. It answers the new atom, or 0 with the last error set.
ATOM Register(const WNDCLASSEXW& wc) {
  if (!wc.lpszClassName || (!IS_INTRESOURCE(wc.lpszClassName) && !*wc.lpszClassName) || !wc.lpfnWndProc ||
      wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Called before the lock is taken, since the first call makes the desktop and that takes the
  // same lock.
  Desktop();
  std::lock_guard<std::mutex> l(T().lock);
  if (IS_INTRESOURCE(wc.lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A name may be registered again under another instance, unless the class already there is
  // CS_GLOBALCLASS.
  for (auto& c : T().classes)
    if (SameText(c->name, wc.lpszClassName) && (c->inst == wc.hInstance || (c->style & CS_GLOBALCLASS))) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  auto c = std::make_shared<WndClass>();
  c->name = wc.lpszClassName;
  c->atom = T().nextAtom++;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->clsExtra = wc.cbClsExtra;
  c->wndExtra = wc.cbWndExtra;
  c->inst = wc.hInstance;
  c->icon = wc.hIcon;
  c->iconSm = wc.hIconSm;
  c->cursor = wc.hCursor;
  c->brush = wc.hbrBackground;
  // A menu given as an integer resource is not kept; the name then reads back as null.
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) c->menuName = wc.lpszMenuName;
  c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  T().classes.push_back(c);
  return c->atom;
}

// Built-in classes are made through Register itself, which therefore never
// asks for them.
void EnsureBuiltinClasses() {
  // Once per process, on whichever thread asks first; others wait until the classes are there.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterEditClass();
    RegisterStaticClass();
    RegisterMenuClass();
  });
}

// The two name pointers lead into the class's own strings, so they are good only while the class
// exists. The small icon is left to ClassInfo, because WNDCLASSW has no field for it.
template <class WC>
void FillClassInfo(const WndClass& c, WC* out) {
  out->style = c.style;
  out->lpfnWndProc = c.proc;
  out->cbClsExtra = c.clsExtra;
  out->cbWndExtra = c.wndExtra;
  out->hInstance = c.inst;
  out->hIcon = c.icon;
  out->hCursor = c.cursor;
  out->hbrBackground = c.brush;
  out->lpszMenuName = c.menuName.empty() ? nullptr : c.menuName.c_str();
  out->lpszClassName = c.name.c_str();
}

// The extra bytes of a class or window hold values of the caller's size at
// the offsets it chooses; one that does not fit wholly inside is refused,
// with ERROR_INVALID_INDEX as the last error.
template <class T>
bool ReadExtra(const std::vector<uint8_t>& extra, int index, T& out) {
  // The sign is tested before the cast, which would turn a negative index into a huge one. With 8
  // extra bytes, an 8-byte value fits at 0 but not at 4 (4 + 8 > 8), while a 4-byte value fits at
  // both.
  if (index < 0 || static_cast<size_t>(index) + sizeof(T) > extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return false;
  }
  // Copied by bytes because the caller's offset need not be aligned for the type.
  std::memcpy(&out, extra.data() + index, sizeof out);
  return true;
}

// Reading first does two jobs: it checks the range and fetches the old value. On a refusal neither
// the bytes nor old are changed.
template <class T>
bool WriteExtra(std::vector<uint8_t>& extra, int index, T value, T& old) {
  if (!ReadExtra(extra, index, old)) return false;
  std::memcpy(extra.data() + index, &value, sizeof value);
  return true;
}

// The extra bytes of the window or of its class; nil for a bad handle.
std::vector<uint8_t>* ExtraOf(HWND h, bool ofClass) {
  Window* w = Check(h);
  return !w ? nullptr : ofClass ? &w->cls->extra : &w->extra;
}

// A value of the caller's size among them (the old one when setting), or 0
// with the last error saying why.
template <class T>
T GetExtraLong(HWND h, int index, bool ofClass) {
  std::vector<uint8_t>* extra = ExtraOf(h, ofClass);
  T v;
  return extra && ReadExtra(*extra, index, v) ? v : 0;
}

template <class T>
T SetExtraLong(HWND h, int index, T value, bool ofClass) {
  std::vector<uint8_t>* extra = ExtraOf(h, ofClass);
  T old;
  return extra && WriteExtra(*extra, index, value, old) ? old : 0;
}

}  // namespace

// For the controls of the layer itself. It skips EnsureBuiltinClasses, since entering that again
// while it is still running would hang in call_once.
ATOM wm::RegisterBuiltinClass(const WNDCLASSEXW& wc) { return Register(wc); }

ATOM RegisterClass(const WNDCLASSW* wc) {
  EnsureBuiltinClasses();
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Widened to the extended form, so that both registrations share the same checks; the small icon
  // keeps its default.
  WNDCLASSEXW ex;
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return Register(ex);
}

ATOM RegisterClassEx(const WNDCLASSEXW* wc) {
  EnsureBuiltinClasses();
  // The size tells that the caller filled in the extended structure; any other value is refused
  // before a further field is read.
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return Register(*wc);
}

BOOL UnregisterClass(LPCWSTR name, HINSTANCE) {
  EnsureBuiltinClasses();
  std::lock_guard<std::mutex> l(T().lock);
  auto c = FindClass(name);
  if (!c || c->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Living windows hold the class too, but refusing here keeps its name findable for as long as
  // they exist.
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& all = T().classes;
  all.erase(std::remove(all.begin(), all.end(), c), all.end());
  return TRUE;
}

namespace {
template <class WC>
BOOL ClassInfo(LPCWSTR name, WC* out) {
  EnsureBuiltinClasses();
  std::lock_guard<std::mutex> l(T().lock);
  auto c = FindClass(name);
  if (!c || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  FillClassInfo(*c, out);
  // Guarded at compile time, since the smaller structure has no such member.
  if constexpr (std::is_same_v<WC, WNDCLASSEXW>) out->hIconSm = c->iconSm;
  return TRUE;
}
}  // namespace

BOOL GetClassInfo(HINSTANCE, LPCWSTR name, WNDCLASSW* out) { return ClassInfo(name, out); }
BOOL GetClassInfoEx(HINSTANCE, LPCWSTR name, WNDCLASSEXW* out) { return ClassInfo(name, out); }

int GetClassName(HWND h, LPWSTR buf, int max) {
  Window* w = Check(h);
  if (!w || !buf || max <= 0) return 0;
  // Leaves room for the terminator: a name of 6 characters with max 4 gives 3 characters, a zero
  // and the answer 3.
  int n = std::min<int>(static_cast<int>(w->cls->name.size()), max - 1);
  std::copy_n(w->cls->name.data(), n, buf);
  buf[n] = 0;
  return n;
}

// Named indexes are negative and pick a field; anything else is an offset into the class's extra
// bytes, checked by ReadExtra.
ULONG_PTR GetClassLongPtr(HWND h, int index) {
  Window* w = Check(h);
  if (!w) return 0;
  WndClass& c = *w->cls;
  switch (index) {
    case GCL_STYLE: return c.style;
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.brush);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.iconSm);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.inst);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.wndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.clsExtra);
    case GCW_ATOM: return c.atom;
    default: {
      ULONG_PTR v;
      return ReadExtra(c.extra, index, v) ? v : 0;
    }
  }
}

// The change is to the shared class, so all its windows see it. A new GCLP_WNDPROC, however,
// reaches just the windows made later, because each window copies the procedure when it is
// created.
ULONG_PTR SetClassLongPtr(HWND h, int index, LONG_PTR v) {
  Window* w = Check(h);
  if (!w) return 0;
  WndClass& c = *w->cls;
  ULONG_PTR old = GetClassLongPtr(h, index);
  switch (index) {
    case GCL_STYLE: c.style = static_cast<UINT>(v); break;
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(v); break;
    case GCLP_HBRBACKGROUND: c.brush = reinterpret_cast<HBRUSH>(v); break;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(v); break;
    case GCLP_HICONSM: c.iconSm = reinterpret_cast<HICON>(v); break;
    case GCLP_WNDPROC: c.proc = reinterpret_cast<WNDPROC>(v); break;
    default:
      // The extra sizes and the atom have no case above, so setting them ends here; their negative
      // indexes are refused with ERROR_INVALID_INDEX, which makes them read-only.
      if (WriteExtra(c.extra, index, static_cast<ULONG_PTR>(v), old)) break;
      return 0;
  }
  return old;
}

DWORD GetClassLong(HWND h, int index) {
  // Negative indexes are the named fields, cut to 32 bits. From 0 on, exactly four bytes are read,
  // so the neighbouring slot is not touched.
  if (index < 0) return static_cast<DWORD>(GetClassLongPtr(h, index));
  return GetExtraLong<DWORD>(h, index, true);
}

DWORD SetClassLong(HWND h, int index, LONG v) {
  if (index < 0) return static_cast<DWORD>(SetClassLongPtr(h, index, v));
  return SetExtraLong<DWORD>(h, index, static_cast<DWORD>(v), true);
}

// ---------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parentHandle, HMENU menu, HINSTANCE inst, LPVOID param) {
  // First the class, parent, styles and place are settled, then the window is built and given its
  // handle, and finally it is told in the order WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE, WM_SIZE,
  // WM_MOVE. Any of these may destroy it, hence the lookup after each.
  Window* desktop = Desktop();
  EnsureBuiltinClasses();
  std::shared_ptr<WndClass> cls;
  {
    // Held for the lookup alone; the shared pointer keeps the class alive from here on, even if it
    // is unregistered meanwhile.
    std::lock_guard<std::mutex> l(T().lock);
    cls = FindClass(className);
  }
  if (!cls || cls->system) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Window* parent = nullptr;
  Window* owner = nullptr;
  if (parentHandle == HWND_MESSAGE) {
    parent = MessageRoot();
    // A message-only window is neither a child nor shown, whatever the caller asked for.
    style &= ~(WS_CHILD | WS_VISIBLE);
  } else if (parentHandle) {
    Window* p = Check(parentHandle);
    if (!p) return nullptr;
    if (style & WS_CHILD) {
      parent = p;
    } else {
      parent = desktop;
      // An owner is a top-level window: given a button on a form as parent, a pop-up is owned by
      // the form.
      owner = TopLevel(p);
    }
  } else {
    if (style & WS_CHILD) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    parent = desktop;
  }
  bool topLevel = parent == desktop || parent == MessageRoot();
  if (topLevel) {
    style |= WS_CLIPSIBLINGS;
    // A top-level window that is not a pop-up gets a caption even when its style does not ask for
    // one.
    if (!(style & WS_POPUP)) style |= WS_CAPTION;
  }
  if (exStyle & WS_EX_DLGMODALFRAME) exStyle |= WS_EX_WINDOWEDGE;
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain
  // non-zero test would accept a mere border.
  if (topLevel && (style & WS_CAPTION) == WS_CAPTION && (style & WS_THICKFRAME)) exStyle |= WS_EX_WINDOWEDGE;

  // Default places for overlapped windows, staggered as the system does; a
  // pop-up or a child asking for one gets zero.
  const bool overlapped = topLevel && !(style & WS_POPUP);
  if (x == CW_USEDEFAULT) {
    if (overlapped) {
      // The first window goes to 26, 26, the next to 52, 52 and the eighth to 208, 208; the ninth
      // starts over at 26. The caller's y is ignored once x asks for the default.
      x = y = 26 * (1 + gStagger++ % 8);
    } else {
      x = y = 0;
    }
  }
  if (width == CW_USEDEFAULT) {
    SIZE s = gdi::ScreenSize();
    // Height follows width here and its own value is not looked at. On a 1024 by 768 screen an
    // overlapped window gets 768 by 576.
    width = overlapped ? s.cx * 3 / 4 : 0;
    height = overlapped ? s.cy * 3 / 4 : 0;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);

  auto* w = new Window;
  w->cls = cls;
  w->proc = cls->proc;
  // Made hidden whatever was asked; ShowWindow at the end brings it up once the creation messages
  // are answered. The structure passed to the procedure still carries the style with WS_VISIBLE.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->inst = inst;
  w->parent = parent;
  w->owner = owner;
  if (owner) ++owner->ownedCount;
  // The menu argument serves two purposes: for a child it carries the control's id, for others the
  // menu bar.
  if (style & WS_CHILD)
    w->id = reinterpret_cast<LONG_PTR>(menu);
  else
    w->menu = menu;
  w->rect = RECT{x, y, x + width, y + height};
  w->normalRect = w->rect;
  w->client = RECT{0, 0, width, height};
  // This ties the window to the calling thread, which from now on is the one that may destroy it.
  w->queue = CurrentQueue();
  ++w->queue->windows;
  w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
  ++cls->windows;
  // The handle must exist before the first hook or message, since both are given it.
  HWND h = NewHandle(w);

  CREATESTRUCTW cs;
  cs.lpCreateParams = param;
  cs.hInstance = inst;
  cs.hMenu = menu;
  cs.hwndParent = parentHandle == HWND_MESSAGE ? nullptr : parentHandle;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  // Ends a window whose WM_NCCREATE was refused: it gets WM_NCDESTROY but no WM_DESTROY, as it
  // never came to be. Nothing is done if a destruction is already under way.
  auto fail = [&]() -> HWND {
    if (Window* again = Find(h)) {
      if (!again->destroying) {
        again->destroying = true;
        SendNcDestroy(h);
      }
    }
    return nullptr;
  };

  if (HasHooks(WH_CBT)) {
    CBT_CREATEWND cbt;
    cbt.lpcs = &cs;
    cbt.hwndInsertAfter = HWND_TOP;
    if (CallHooks(WH_CBT, HCBT_CREATEWND, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(&cbt))) {
      std::lock_guard<std::mutex> l(T().lock);
      T().windows.erase(h);
      --cls->windows;
      --w->queue->windows;
      delete w;
      return nullptr;
    }
  }
  // The window joins the z-order after the hook has let it pass, so enumerations made inside the
  // hook do not meet it.
  InsertChild(parent, w);
  // Only windows directly on the desktop own a surface; children and message-only windows get none
  // here.
  if (topLevel && parent == desktop) {
    w->surface = std::make_unique<TopSurface>();
    w->surface->Resize(width, height);
  }

  if (!(style & WS_CHILD)) {
    MINMAXINFO mmi = DefaultMinMaxInfo(w);
    // Sent before WM_NCCREATE, so a procedure that sets up its state there must be ready to get
    // this message without it.
    Send(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (!Find(h)) return nullptr;
  }
  if (!Send(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) return fail();
  if (!(w = Find(h))) return nullptr;
  RecalcClient(w, w->rect, w->client);  // before it counts as made: no former place to tell
  if (!(w = Find(h))) return nullptr;
  w->created = true;
  // Unlike a refused WM_NCCREATE, an answer of -1 goes through the full DestroyWindow, with
  // WM_DESTROY included.
  if (Send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (Find(h)) DestroyWindow(h);
    return nullptr;
  }
  if (!(w = Find(h)) || w->destroying) return nullptr;
  RECT cr = w->client;
  Send(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(cr.right - cr.left),
                                             static_cast<WORD>(cr.bottom - cr.top)));
  if (!(w = Find(h))) return nullptr;
  // The client rectangle is relative to the window, so its corner is added to the window's: a
  // window at 100, 50 with its client area at 4, 23 reports 104, 73.
  POINT co{w->rect.left + w->client.left, w->rect.top + w->client.top};
  Send(h, WM_MOVE, 0, PointToLParam(co));
  if (!(w = Find(h))) return nullptr;
  NotifyParents(w, WM_CREATE);
  if (!(w = Find(h))) return nullptr;
  if (style & WS_VISIBLE) {
    // Showing a child must not move the activation to it.
    bool noActivate = (exStyle & WS_EX_NOACTIVATE) || (style & WS_CHILD);
    ShowWindow(h, noActivate ? SW_SHOWNOACTIVATE : SW_SHOW);
  }
  // Showing sends messages too, so the handle is returned only if the window outlived them.
  return Find(h) ? h : nullptr;
}

// The order is: hook, hiding, notice to the parents, owned windows, then WM_DESTROY and
// WM_NCDESTROY through the tree. It answers TRUE as well when the window vanishes on the way,
// since the aim is reached.
BOOL DestroyWindow(HWND h) {
  Window* w = Check(h);
  if (!w || w == Desktop() || w == MessageRoot()) return FALSE;
  if (w->destroying) return TRUE;
  if (w->queue && w->queue->thread != std::this_thread::get_id()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A hook that answers non-zero forbids the destruction. It is asked before anything has changed,
  // so the window carries on untouched.
  if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_DESTROYWND, reinterpret_cast<WPARAM>(h), 0)) return FALSE;
  // Set before the first message goes out, so that a procedure calling DestroyWindow again from
  // inside one gets TRUE instead of starting over.
  w->destroying = true;
  // A window's menu bar goes with it, as on Windows: owners that keep theirs
  // take it off first with SetMenu.
  TScopeExit menu([bar = w->IsChild() ? nullptr : w->menu] {
    // The bar was noted on entry, so taking it off during WM_DESTROY is too late to keep it.
    // IsMenu passes over one that has been destroyed in the meantime.
    if (bar && IsMenu(bar)) DestroyMenu(bar);
  });
  if (w->Visible()) {
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!(w = Find(h))) return TRUE;
  }
  NotifyParents(w, WM_DESTROY);
  if (!(w = Find(h))) return TRUE;
  // Owned windows go first, the most recent first.
  if (!w->IsChild()) {
    // Handles are gathered first, because each destruction changes the desktop's list of children.
    std::vector<HWND> owned;
    for (Window* t : Desktop()->children)
      if (t->owner == w) owned.push_back(t->hwnd);
    for (HWND o : owned) DestroyWindow(o);
    if (!(w = Find(h))) return TRUE;
  }
  WindowGone(w);
  if (w->surface && CurrentDisplay()) CurrentDisplay()->WindowDestroyed(h);
  SendDestroy(h);
  // A second pass through the tree: WM_NCDESTROY begins once WM_DESTROY has reached the
  // descendants.
  SendNcDestroy(h);
  return TRUE;
}

BOOL IsWindow(HWND h) { return Find(h) != nullptr; }

DWORD GetWindowThreadProcessId(HWND h, DWORD* pid) {
  auto q = QueueOf(h);
  if (!q) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Every window here is of this process. For a bad handle the caller's variable is left as it
  // was.
  if (pid) *pid = static_cast<DWORD>(::getpid());
  return q->threadId;
}

// ---------------------------------------------------------------------------
// Window longs

LONG_PTR GetWindowLongPtr(HWND h, int index) {
  Window* w = Check(h);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->inst);
    case GWLP_HWNDPARENT:
      // A child answers its parent, any other window its owner.
      return reinterpret_cast<LONG_PTR>(w->IsChild() ? (w->parent ? w->parent->hwnd : nullptr)
                                                     : (w->owner ? w->owner->hwnd : nullptr));
    case GWLP_ID: return w->id;
    // The cast through LONG extends the sign: WS_POPUP (0x80000000) reads back as a negative
    // number, as the 32-bit form gives it.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default: {
      LONG_PTR v;
      return ReadExtra(w->extra, index, v) ? v : 0;
    }
  }
}

LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR v) {
  // A success leaves the last error as it was: a caller who needs to tell a
  // previous value of 0 from a failure clears it first.
  Window* w = Check(h);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      if (!v) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->proc = reinterpret_cast<WNDPROC>(v);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->inst);
      w->inst = reinterpret_cast<HINSTANCE>(v);
      return old;
    case GWLP_HWNDPARENT: {
      old = GetWindowLongPtr(h, index);
      // A child's parent is not changed through this index; SetParent is for that.
      if (w->IsChild()) return old;
      Window* owner = v ? TopLevel(Find(reinterpret_cast<HWND>(v))) : nullptr;
      // Owned by itself or by a window it owns, the chain of owners would
      // go round for ever (GA_ROOTOWNER, activation, the z-order).
      for (Window* o = owner; o; o = o->owner)
        if (o == w) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return 0;
        }
      // The counts must follow each change of owner, because FreeWindow looks for owned windows
      // only where the count is above zero.
      if (w->owner) --w->owner->ownedCount;
      w->owner = owner;
      if (owner) ++owner->ownedCount;
      return old;
    }
    case GWLP_ID:
      old = w->id;
      w->id = v;
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = v;
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      bool ex = index == GWL_EXSTYLE;
      STYLESTRUCT ss;
      ss.styleOld = ex ? w->exStyle : w->style;
      ss.styleNew = static_cast<DWORD>(v);
      // The procedure gets a pointer to the structure and may alter styleNew, which is why it is
      // read back from there below.
      Send(h, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      if (!(w = Find(h))) return 0;
      DWORD& field = ex ? w->exStyle : w->style;
      // Read after the message, since the procedure may itself have changed the style while
      // answering.
      old = static_cast<LONG_PTR>(static_cast<LONG>(field));
      // A window cannot change between child and top-level through its style.
      if (!ex) ss.styleNew = (ss.styleNew & ~WS_CHILD) | (w->style & WS_CHILD);
      field = ss.styleNew;
      // A window that stops being layered drops its attributes, as the
      // system's do, and is composed plainly from then on.
      if (ex && (ss.styleOld & WS_EX_LAYERED) && !(ss.styleNew & WS_EX_LAYERED) && w->layered) {
        w->layered = 0;
        if (w->Visible() && w->parent == Desktop()) {
          POINT o = ScreenOrigin(w);
          MarkScreenDirty(RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()});
        }
      }
      Send(h, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      return old;
    }
    default:
      return WriteExtra(w->extra, index, v, old) ? old : 0;
  }
}

LONG GetWindowLong(HWND h, int index) {
  // Negative indexes name fields and are cut to 32 bits, so a procedure or pointer should be read
  // with GetWindowLongPtr.
  if (index < 0) return static_cast<LONG>(GetWindowLongPtr(h, index));
  return GetExtraLong<LONG>(h, index, false);
}

LONG SetWindowLong(HWND h, int index, LONG v) {
  if (index < 0) return static_cast<LONG>(SetWindowLongPtr(h, index, v));
  return SetExtraLong<LONG>(h, index, v, false);
}

LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (!proc) return 0;
  return proc(h, msg, wp, lp);
}

// ---------------------------------------------------------------------------
// Properties and registered messages

namespace {
// Atom-named properties (MAKEINTATOM) are kept under a name of their own.
String PropName(LPCWSTR s) {
  // Atom 5 becomes the key #5, so a property set under the string "#5" is the same one.
  if (IS_INTRESOURCE(s)) return u"#" + IntToStr(static_cast<int>(reinterpret_cast<uintptr_t>(s)));
  return String(s);
}
}  // namespace

BOOL SetProp(HWND h, LPCWSTR name, HANDLE data) {
  Window* w = Check(h);
  if (!w || !name) return FALSE;
  String key = PropName(name);
  // Setting a name again replaces its value; there is one entry for a name, whatever its case.
  for (auto& p : w->props)
    if (SameText(p.first, key)) {
      p.second = data;
      return TRUE;
    }
  w->props.emplace_back(key, data);
  return TRUE;
}

HANDLE GetProp(HWND h, LPCWSTR name) {
  // Find, not Check: asking a window that is gone leaves the last error alone. RemoveProp does set
  // it.
  Window* w = Find(h);
  if (!w || !name) return nullptr;
  String key = PropName(name);
  for (auto& p : w->props)
    if (SameText(p.first, key)) return p.second;
  return nullptr;
}

HANDLE RemoveProp(HWND h, LPCWSTR name) {
  Window* w = Check(h);
  if (!w || !name) return nullptr;
  String key = PropName(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (SameText(it->first, key)) {
      // The value goes back to the caller, who remains responsible for what it refers to.
      HANDLE v = it->second;
      w->props.erase(it);
      return v;
    }
  return nullptr;
}

UINT RegisterWindowMessage(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> l(T().lock);
  auto& m = T().messages;
  // The id is the position in the list plus 0xC000, so entries must not be removed or reordered.
  // The third name gets 0xC002 in every later call.
  for (size_t i = 0; i < m.size(); ++i)
    if (SameText(m[i], name)) return static_cast<UINT>(0xC000 + i);
  // Keeps the ids within 16 bits: the last one given is 0xC000 + 0x3FFE = 0xFFFE.
  if (m.size() >= 0x3FFF) return 0;
  m.emplace_back(name);
  return static_cast<UINT>(0xC000 + m.size() - 1);
}

// ---------------------------------------------------------------------------
// Texts and menus

BOOL SetWindowText(HWND h, LPCWSTR text) {
  if (!Check(h)) return FALSE;
  // The text is set by the window's procedure in answer to WM_SETTEXT, so a control may handle it
  // in its own way. Null counts as an empty text.
  return Send(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

// The text is what the window's procedure answers, asked through the
// window's thread when that is another, as for a window of this process on
// Windows: a window's fields are its own thread's to read.
String GetWindowTextString(HWND h) {
  if (!Check(h)) return String();
  int len = static_cast<int>(Send(h, WM_GETTEXTLENGTH, 0, 0));
  if (len <= 0) return String();
  // One more than the length, for the zero that WM_GETTEXT writes at the end.
  String buf(static_cast<size_t>(len) + 1, u'\0');
  int got = static_cast<int>(Send(h, WM_GETTEXT, static_cast<WPARAM>(len + 1), reinterpret_cast<LPARAM>(buf.data())));
  // The text may have changed between the two messages, so the count actually answered decides,
  // held between 0 and the room there was.
  buf.resize(static_cast<size_t>(std::clamp(got, 0, len)));
  return buf;
}

int GetWindowText(HWND h, LPWSTR buf, int max) {
  if (!buf || max <= 0) return 0;
  // Set before the handle is checked, so that the caller has an empty string even after a failure.
  buf[0] = 0;
  if (!Check(h)) return 0;
  return static_cast<int>(Send(h, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND h) {
  if (!Check(h)) return 0;
  return static_cast<int>(Send(h, WM_GETTEXTLENGTH, 0, 0));
}

HMENU GetMenu(HWND h) {
  Window* w = Check(h);
  return w && !w->IsChild() ? w->menu : nullptr;
}

BOOL SetMenu(HWND h, HMENU menu) {
  Window* w = Check(h);
  if (!w || w->IsChild()) return FALSE;
  w->menu = menu;
  // SWP_FRAMECHANGED has the frame worked out again, as the band for the bar may appear or vanish.
  // The former menu is not destroyed and stays the caller's.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL DrawMenuBar(HWND h) {
  Window* w = Check(h);
  if (!w) return FALSE;
  // Items that came or went may change the rows the bar wraps onto: then
  // the frame is worked out afresh, and the client area with it.
  RECT band = MenuBarRect(w);
  if (!IsRectEmpty(&band) && MenuBarRows(w->menu, band.right - band.left) != w->menuRows)
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(h, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Relations

HWND GetDesktopWindow() { return Desktop()->hwnd; }

HWND GetParent(HWND h) {
  Window* w = Check(h);
  if (!w) return nullptr;
  if (w->IsChild()) return w->parent ? w->parent->hwnd : nullptr;
  // A pop-up answers its owner. An overlapped window answers null even if it has one; GetWindow
  // with GW_OWNER tells it.
  if (w->style & WS_POPUP) return w->owner ? w->owner->hwnd : nullptr;
  return nullptr;
}

HWND GetAncestor(HWND h, UINT flags) {
  Window* w = Check(h);
  if (!w || w == Desktop()) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->hwnd : nullptr;
    case GA_ROOT: return TopLevel(w)->hwnd;
    // Climbs to the top-level window and then along the owners. This ends because SetWindowLongPtr
    // refuses an owner that would close a ring.
    case GA_ROOTOWNER: {
      Window* t = TopLevel(w);
      while (t->owner) t = t->owner;
      return t->hwnd;
    }
    default: return nullptr;
  }
}

HWND GetWindow(HWND h, UINT cmd) {
  Window* w = Check(h);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->hwnd;
  if (cmd == GW_OWNER) return w->owner ? w->owner->hwnd : nullptr;
  if (cmd == GW_ENABLEDPOPUP) {
    for (Window* t : Desktop()->children)
      if (t->owner == w && t->Visible() && !(t->style & WS_DISABLED)) return t->hwnd;
    return h;  // none: the window itself, as documented
  }
  if (!w->parent) return nullptr;
  // The siblings are kept from top to bottom, so GW_HWNDNEXT is the window below and GW_HWNDPREV
  // the one above.
  auto& sib = w->parent->children;
  auto it = std::find(sib.begin(), sib.end(), w);
  switch (cmd) {
    case GW_HWNDFIRST: return sib.front()->hwnd;
    case GW_HWNDLAST: return sib.back()->hwnd;
    case GW_HWNDNEXT: return it + 1 != sib.end() ? (*(it + 1))->hwnd : nullptr;
    case GW_HWNDPREV: return it != sib.begin() ? (*(it - 1))->hwnd : nullptr;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetTopWindow(HWND h) {
  Window* w = h ? Check(h) : Desktop();
  if (!w || w->children.empty()) return nullptr;
  return w->children.front()->hwnd;
}

HWND GetLastActivePopup(HWND h) {
  Window* w = Check(h);
  if (!w) return nullptr;
  // The handle noted may be of a pop-up destroyed since; then the window itself is the answer.
  if (w->lastActivePopup && IsWindow(w->lastActivePopup)) return w->lastActivePopup;
  return h;
}

BOOL IsChild(HWND parent, HWND h) {
  Window* w = Find(h);
  Window* p = Find(parent);
  if (!w || !p) return FALSE;
  // Climbs through child windows alone, so the walk ends at the first top-level window: an owned
  // pop-up is no child of its owner, and no window is a child of itself.
  for (Window* x = w; x->IsChild() && x->parent; x = x->parent)
    if (x->parent == p) return TRUE;
  return FALSE;
}

namespace {
// Walks a snapshot of handles so that windows destroyed by the callback are
// simply skipped.
bool EnumTree(Window* w, WNDENUMPROC f, LPARAM lp) {
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids) {
    if (!Find(k)) continue;
    // A false answer passes up through every level and ends the whole walk, not just this branch.
    if (!f(k, lp)) return false;
    if (Window* kw = Find(k))
      if (!EnumTree(kw, f, lp)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC f, LPARAM lp) {
  Window* w = parent ? Check(parent) : Desktop();
  if (!w || !f) return FALSE;
  // Whether the callback stopped early is not told; EnumWindows, by contrast, answers FALSE then.
  EnumTree(w, f, lp);
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC f, LPARAM lp) {
  if (!f) return FALSE;
  std::vector<HWND> tops;
  for (Window* c : Desktop()->children) tops.push_back(c->hwnd);
  for (HWND t : tops)
    if (Find(t) && !f(t, lp)) return FALSE;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC f, LPARAM lp) {
  if (!f) return FALSE;
  std::vector<HWND> tops;
  for (Window* c : Desktop()->children)
    if (c->queue && c->queue->threadId == threadId) tops.push_back(c->hwnd);
  // A thread without windows has nothing the callback went through.
  if (tops.empty()) return FALSE;
  for (HWND t : tops)
    if (Find(t) && !f(t, lp)) return FALSE;
  return TRUE;
}

namespace {
// A null class or title matches anything, so two nulls accept the first window met. The title is
// read from the window's field, without sending WM_GETTEXT.
bool Matches(Window* w, LPCWSTR cls, LPCWSTR title) {
  if (cls) {
    if (IS_INTRESOURCE(cls)) {
      if (w->cls->atom != static_cast<ATOM>(reinterpret_cast<uintptr_t>(cls))) return false;
    } else if (!SameText(w->cls->name, cls)) {
      return false;
    }
  }
  // Titles, like class names, are found without regard to case.
  return !title || SameText(w->text, title);
}
}  // namespace

HWND FindWindow(LPCWSTR cls, LPCWSTR title) {
  for (Window* c : Desktop()->children)
    if (Matches(c, cls, title)) return c->hwnd;
  return nullptr;
}

HWND FindWindowEx(HWND parent, HWND after, LPCWSTR cls, LPCWSTR title) {
  Window* p = parent ? (parent == HWND_MESSAGE ? MessageRoot() : Check(parent)) : Desktop();
  if (!p) return nullptr;
  // The search begins behind the given sibling, so passing the last result back in walks through
  // the matches one by one. If that window is not among the children, nothing is found.
  bool started = after == nullptr;
  for (Window* c : p->children) {
    if (!started) {
      started = c->hwnd == after;
      continue;
    }
    if (Matches(c, cls, title)) return c->hwnd;
  }
  return nullptr;
}

BOOL IsWindowVisible(HWND h) {
  Window* w = Find(h);
  // Asks for the whole chain: a child with WS_VISIBLE inside a hidden parent answers FALSE.
  return w && ReallyVisible(w);
}

BOOL IsIconic(HWND h) {
  Window* w = Find(h);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND h) {
  Window* w = Find(h);
  return w && (w->style & WS_MAXIMIZE);
}

BOOL IsWindowUnicode(HWND h) { return Find(h) ? TRUE : FALSE; }

// Answers the full number even when the buffer holds fewer, so a call with a null buffer tells the
// size needed. Handles come from the top of the z-order down.
int VisibleTopLevelWindows(HWND* buffer, int count) {
  int n = 0;
  for (Window* c : Desktop()->children)
    if (c->Visible()) {
      if (buffer && n < count) buffer[n] = c->hwnd;
      ++n;
    }
  return n;
}
