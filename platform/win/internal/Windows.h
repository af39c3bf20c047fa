#pragma once
// The inside of the window system: windows, classes, thread queues and the
// state shared by its sources. Only the window system's own sources include
// it.
//
// Windows are used from the thread that made them, so their fields need no
// lock; what other threads reach (the handle table, a window's queue, the
// queues' contents) is guarded by the table lock and each queue's lock.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/win/GdiObjects.h"
#include "platform/win/WinDisplay.h"
#include "platform/win/WinUser.h"

namespace wm {

struct WndClass {
  String name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0, wndExtra = 0;
  HINSTANCE inst = nullptr;
  HICON icon = nullptr, iconSm = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH brush = nullptr;
  String menuName;
  std::vector<uint8_t> extra;
  int windows = 0;
  bool system = false;
};

struct Queue;

// A top-level window's pixels.
struct TopSurface {
  gdi::Surface s;
  std::vector<uint32_t> px;
  void Resize(int w, int h);
};

struct ScrollBarState {
  int min = 0, max = 100;
  UINT page = 0;
  int pos = 0, trackPos = 0;
  bool set = false;      // SetScrollInfo was called
  UINT disabled = 0;     // ESB_DISABLE_* arrows
  bool tracking = false;
};

struct Window {
  HWND hwnd = nullptr;
  std::shared_ptr<WndClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0, exStyle = 0;
  LONG_PTR id = 0, userData = 0;
  HINSTANCE inst = nullptr;
  HMENU menu = nullptr;
  int menuRows = 1;  // rows of the menu bar at the width WM_NCCALCSIZE last saw
  Window* parent = nullptr;  // the desktop for top-level windows
  Window* owner = nullptr;
  int ownedCount = 0;  // windows whose owner this is
  std::vector<Window*> children;  // top of the z-order first
  RECT rect;    // in the parent's client coordinates (the screen for top-level windows)
  RECT client;  // the client area in window coordinates
  String text;
  std::shared_ptr<Queue> queue;
  gdi::Region update;  // client coordinates
  bool erase = false, ncPaint = false, internalPaint = false;
  bool destroying = false, created = false;
  RECT normalRect;  // the restored place of a minimised or maximised window
  std::vector<std::pair<String, HANDLE>> props;
  std::vector<uint8_t> extra;
  std::unique_ptr<TopSurface> surface;
  ScrollBarState sb[2];
  std::optional<gdi::Region> windowRgn;  // window coordinates
  BYTE alpha = 255;
  COLORREF colorKey = 0;
  DWORD layered = 0;  // LWA_ flags
  bool flashed = false;
  HWND lastActivePopup = nullptr;

  bool IsChild() const { return (style & WS_CHILD) != 0; }
  bool Visible() const { return (style & WS_VISIBLE) != 0; }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
};

// A message sent from one thread to a window of another.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  bool notify = false;     // nobody waits for the answer
  // The sender gave up waiting: set on the sender's thread, read on the
  // window's without a common lock.
  std::atomic<bool> abandoned{false};
  std::shared_ptr<Queue> sender;
  SENDASYNCPROC callback = nullptr;
  ULONG_PTR data = 0;
};

// A mouse or key event on its way to a window of the queue's thread.
struct InputEvent {
  UINT msg = 0;          // WM_MOUSEMOVE .. WM_MOUSEHWHEEL, WM_KEYDOWN .. WM_SYSKEYUP
  HWND target = nullptr;
  POINT pt;              // screen
  WPARAM wParam = 0;     // keys: the virtual key; wheel: the delta in the high word; X buttons: which
  LPARAM lParam = 0;     // keys: the key data
  DWORD time = 0;
  WCHAR ch = 0;          // the character the input method made of a key
  uint64_t seq = 0;      // its place in the queue, increasing: finds it again after procedures ran
};

// Where an event goes and the message it becomes there, worked out before it
// is taken so that a retrieval filter can be held to what is delivered.
struct InputRoute {
  HWND target = nullptr;  // after hit testing (a transparent window passes it to its parent)
  UINT msg = 0;           // as delivered: frame or client form, double click or not
  LRESULT hit = HTCLIENT;
  bool client = true, captured = false, dblClick = false;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  uint64_t due = 0;
  TIMERPROC proc = nullptr;
  bool system = false;  // the layer's own (caret blink, scroll repeat, hover)
};

struct HookNode {
  int type = 0;
  HOOKPROC proc = nullptr;
  HHOOK handle = nullptr;
  bool removed = false;
};

struct Queue {
  std::mutex m;
  std::condition_variable cv;
  std::thread::id thread;
  DWORD threadId = 0;
  // Guarded by m:
  std::deque<MSG> posted;
  std::deque<InputEvent> input;
  uint64_t inputSeq = 0;  // the last InputEvent::seq given
  std::deque<std::shared_ptr<SentMessage>> sent;     // waiting to be handled here
  std::deque<std::shared_ptr<SentMessage>> replies;  // callbacks of SendMessageCallback
  bool quit = false;
  int quitCode = 0;
  UINT wakeBits = 0;  // QS_ bits of what arrived since GetQueueStatus last looked
  std::atomic<bool> closed{false};  // the thread has ended; read without the lock
  std::atomic<int> windows{0};  // of this thread: a thread without any never walks the window tree

  // The thread's own:
  std::vector<Timer> timers;
  MSG last;  // what GetMessageTime and GetMessagePos answer
  std::vector<std::shared_ptr<SentMessage>> handling;  // cross-thread sends being handled, innermost last
  std::vector<std::shared_ptr<HookNode>> hooks;  // newest first
  int hookCalls = 0;
  // The character the input method made of the key message last retrieved.
  MSG lastKey;
  WCHAR lastKeyChar = 0;
  // The key last pressed, so that releasing Alt or F10 knows whether it was
  // pressed alone (which selects the menu bar); 0 after a mouse press or a
  // menu loop.
  BYTE lastKeyDown = 0;
  // The Alt + numeric keypad code being typed: -1 when none; capped, so a
  // long run of digits never overflows. A leading 0 picks Windows-1252
  // over the DOS code page.
  int altCode = -1;
  bool altCodeLeadingZero = false;
};

// ---------------------------------------------------------------------------
// Shared state and helpers

std::mutex& TableLock();
Window* Find(HWND h);           // the calling thread's view; nil for a bad handle
Window* Desktop();
// The window, or nil with ERROR_INVALID_WINDOW_HANDLE.
Window* Check(HWND h);
std::shared_ptr<Queue> CurrentQueue();
Queue& ThisQueue();                                 // the same, without sharing it
// A window of this thread; for another thread's window nil, with its queue.
Window* FindOwn(HWND h, std::shared_ptr<Queue>& other);
std::shared_ptr<Queue> QueueOf(HWND h);            // any thread
std::shared_ptr<Queue> QueueOfThread(DWORD threadId);
void WakeQueue(Queue& q, UINT bits);               // with q.m held
// Waits up to `ms` for anything to arrive, or the clock to move.
void WaitForQueue(Queue& q, DWORD ms);
void NotifyAllQueues();                            // the clock moved

// Where a message handed to a procedure comes from. The call hooks watch
// sent messages only, and tell the hook whether this thread sent it.
enum class MessageFrom { ThisThread, OtherThread, Queue };
// Calls a window's procedure on this thread, with the call hooks around a
// sent message.
LRESULT CallProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam, MessageFrom from = MessageFrom::ThisThread);
LRESULT Send(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
void ReportException(const char* where);  // inside a catch

// Geometry.
POINT ScreenOrigin(const Window* w);   // of the window rect
POINT ClientOrigin(const Window* w);   // of the client area, on the screen
Window* TopLevel(Window* w);           // the child of the desktop it lies in
POINT OffsetInTop(const Window* w);    // of the window rect in its top-level window's surface
bool ReallyVisible(const Window* w);   // it and every ancestor
RECT NcInsets(DWORD style, DWORD exStyle, bool menu, bool topLevel);
// WM_NCCALCSIZE for the window's rect as it now stands: at creation the
// rect alone, later with where the window and its client area were before.
void RecalcClient(Window* w, const RECT& oldRect, const RECT& oldClient);
void UpdateSurfaceSize(Window* w);
// What WM_GETMINMAXINFO brings the window to answer: maximised it fills its
// parent's client area (a top-level window the work area, its frame outside),
// and it is sized by hand within the system's tracking sizes.
MINMAXINFO DefaultMinMaxInfo(const Window* w);
void MarkScreenDirty(const RECT& screenRect);
HWND HitWindow(POINT screen, bool skipDisabled);  // what the mouse is over
// An owned window always lies above its owner: after a top-level window
// moves in the z-order, the windows it owns (and theirs) come right above
// it, in the order they were in.
void RaiseOwnedWindows(Window* owner);

// Painting. While LockWindowUpdate holds a window, its DCs and its
// children's draw nothing (unless asked for with DCX_LOCKWINDOWUPDATE).
HWND LockedWindow();
void InvalidateInternal(Window* w, const gdi::Region* rgnClient, UINT flags);
gdi::Region VisibleRegion(Window* w, bool client, bool clipChildren, bool clipSiblings);  // top surface coords
void DamageSurface(Window* top, const RECT& rc);  // top-level window coordinates
void FlushDisplay();
Window* FindPaintWindow(Queue& q);
void ForgetWindowDCs(Window* w);

// Non-client area.
LRESULT NcHitTest(Window* w, POINT screen);
void NcPaint(Window* w, HDC dc);
RECT ScrollBarRect(Window* w, int bar);  // window coordinates; empty when not shown
RECT MenuBarRect(const Window* w);       // the menu band, window coordinates; empty without one
// The rows a menu bar takes in a band that wide (1 for a bad menu).
int MenuBarRows(HMENU menu, int bandWidth);
void PaintMenuBar(Window* w, HDC windowDC);
// The menu bar's modal loop: SC_MOUSEMENU with the press's screen point,
// SC_KEYMENU with the accelerator typed (0: the bar selected by Alt or F10).
void TrackMenuBar(HWND h, UINT command, LPARAM lParam);
// WM_CANCELMODE's default: a menu this window owns ends, choosing nothing.
void CancelMenuOf(HWND owner);
void TrackScrollBar(Window* w, int bar, POINT screen);
// SC_SIZE's modal loop: the edge (WMSZ_) follows the mouse from the screen
// point pressed until the button goes up; Escape puts the window back.
void TrackSize(HWND h, int edge, POINT screen);

// Input.
// False when the event has no window to go to. Hit testing runs procedures;
// nothing else changes.
bool RouteInput(const InputEvent& ev, InputRoute& route);
// Delivers a routed event; with `remove`, the state it moves (keys, double
// clicks, activation) moves.
void DeliverInput(Queue& q, const InputEvent& ev, const InputRoute& route, MSG* out, bool remove, bool& keep);
void InputDropped(const InputEvent& ev);  // keeps the key state of input that is thrown away
void WindowGone(Window* w);           // focus, capture, activation and tracking let go, with messages
void ForgetInputState(Window* w);     // the same without messages, for a window that is gone
POINT CursorPos();
DWORD KeyFlags();                     // MK_ bits of the buttons and keys held now
bool MouseButtonsSwapped();           // SwapMouseButton's setting
extern std::thread::id gDisplayThread;
void ActivateWindow(Window* top, WORD how);
void SetKeyStateSync(BYTE vk, bool down);
DWORD Now32();

UINT NcCounterpartOf(UINT msg);      // a client mouse message's non-client form

// Timers. The layer's own (caret blink, hover, scroll repeat) call their
// procedure directly when due instead of making WM_TIMER.
UINT_PTR SetSystemTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc);
void KillSystemTimer(HWND hwnd, UINT_PTR id);
void RunSystemTimers(Queue& q);  // the layer's own, whose work may post messages
bool TakeDueTimer(Queue& q, HWND filter, UINT mn, UINT mx, bool remove, MSG* out);
uint64_t NextTimerDue(Queue& q);  // UINT64_MAX for none
void KillWindowTimers(Window* w);
bool TestClockActive();

// Hooks: whether any is set, and the call of the chain.
bool HasHooks(int type);
LRESULT CallHooks(int type, int code, WPARAM wParam, LPARAM lParam);

// Caret.
void HideCaretForPaint(Window* w);
void ShowCaretAfterPaint(Window* w);
void CaretWindowGone(Window* w);

// Cursors.
HCURSOR SizeCursorFor(LRESULT hit);

// Metrics.
int Metric(int index);

// The classes the layer gives every program (the edit and static controls), registered
// as global classes before the first class is looked up or made.
ATOM RegisterBuiltinClass(const WNDCLASSEXW& wc);
void RegisterEditClass();
void RegisterStaticClass();
void RegisterMenuClass();  // the pop-up menus' windows

// Scroll bars.
void PaintScrollBars(Window* w, HDC windowDC);

}  // namespace wm
