// Input: the mouse and keyboard events a display or a test reports, turned
// into the messages Windows sends (hit testing, mouse activation, cursor
// setting, double clicks, hover and leave tracking, key data), and the
// state around them: focus, activation, capture, enabled windows and the
// keyboard's state and layout (US English).
#include <algorithm>
#include <cstdlib>

#include "platform/rtl/Threads.h"
#include "platform/win/LastError.h"
#include "platform/win/internal/Windows.h"

namespace wm {

std::thread::id gDisplayThread;

namespace {

struct InputState {
  // These are handles, not Window pointers: a message sent from this code may destroy its window,
  // so a pointer is looked up again with Find after each such send.
  HWND focus = nullptr, active = nullptr, foreground = nullptr, capture = nullptr;
  bool appActive = false;
  POINT cursor{0, 0};
  RECT clip{};
  bool clipped = false;
  // In both tables bit 0x80 means held, and bit 0x01 flips with each fresh press. This one moves
  // as a thread takes input off its queue, so GetKeyState agrees with the message being handled;
  // async moves at once in the Inject functions.
  BYTE keys[256] = {};   // as of the messages retrieved
  BYTE async[256] = {};  // as of the input reported
  // Zero means that no earlier press can pair with the next one, since it matches no button
  // message.
  UINT lastDownMsg = 0;
  HWND lastDownWnd = nullptr;
  DWORD lastDownTime = 0;
  POINT lastDownPt{0, 0};
  UINT dblTime = 500;
  bool swapped = false;
  HWND leaveWnd = nullptr;
  bool leaveNc = false;
  HWND hoverWnd = nullptr;
  bool hoverNc = false;
  DWORD hoverTime = 400;
  POINT hoverPt{0, 0};
};

InputState& S() {
  static InputState s;
  return s;
}

constexpr UINT_PTR kHoverTimer = 0xFFFF0001;

// Takes the raw client messages only. Input events carry these even for presses that end up as
// nonclient or double-click messages, so callers test ev.msg and not the routed message.
bool IsButtonDown(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_XBUTTONDOWN;
}

void SetKey(BYTE* keys, BYTE vk, bool down) {
  if (down) {
    // The toggle flips only when the key was up, so auto-repeat leaves it alone. From 0x00 a press
    // gives 0x81, a repeat keeps 0x81, the release gives 0x01, the next press 0x80 and its release
    // 0x00.
    if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01;  // every key toggles as it goes down
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= static_cast<BYTE>(~0x80);
  }
}

// The modifiers that have a key on either side: the generic code, then the
// left and right ones.
struct SidedModifier {
  BYTE generic, left, right;
};
constexpr SidedModifier kSidedModifiers[] = {
    {VK_SHIFT, VK_LSHIFT, VK_RSHIFT}, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}, {VK_MENU, VK_LMENU, VK_RMENU}};

const SidedModifier* SidedModifierOf(BYTE vk) {
  for (const SidedModifier& m : kSidedModifiers)
    if (vk == m.generic || vk == m.left || vk == m.right) return &m;
  return nullptr;
}

// The key a person pressed, by side: a generic modifier code stands for the
// left key, as the scan code the layout gives it says.
BYTE PhysicalKey(BYTE vk) {
  const SidedModifier* m = SidedModifierOf(vk);
  return m && vk == m->generic ? m->left : vk;
}

// The code a key message carries: the generic one for either side.
BYTE MessageKey(BYTE vk) {
  const SidedModifier* m = SidedModifierOf(vk);
  return m ? m->generic : vk;
}

// The side of a modifier's key message, from its key data as on Windows:
// right Shift has a scan code of its own, right Ctrl and Alt the extended flag.
BYTE PhysicalKeyOfMessage(WPARAM wp, LPARAM lp) {
  BYTE vk = static_cast<BYTE>(wp);
  UINT scan = (static_cast<UINT>(lp) >> 16) & 0xFF;
  bool extended = (lp >> 24) & 1;
  switch (vk) {
    case VK_SHIFT: return scan == MapVirtualKey(VK_RSHIFT, MAPVK_VK_TO_VSC) ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return extended ? VK_RMENU : VK_LMENU;
    default: return vk;
  }
}

// A left or right key moves the generic one too, which is down while either
// side is; the generic code alone stands for the left key.
void SetKeyWithSides(BYTE* keys, BYTE vk, bool down) {
  const SidedModifier* m = SidedModifierOf(vk);
  if (!m) {
    SetKey(keys, vk, down);
    return;
  }
  SetKey(keys, PhysicalKey(vk), down);
  // Computed from both sides after the side has changed. With both Shift keys held, letting go of
  // the left one keeps VK_SHIFT down; it goes up with the right one. The second press finds the
  // generic key already down and so does not toggle it again.
  SetKey(keys, m->generic, (keys[m->left] & 0x80) || (keys[m->right] & 0x80));
}

BYTE ButtonKey(UINT msg, WPARAM wp) {
  switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: return VK_LBUTTON;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: return VK_RBUTTON;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: return VK_MBUTTON;
    case WM_XBUTTONDOWN: case WM_XBUTTONUP: return HIWORD(wp) == XBUTTON2 ? VK_XBUTTON2 : VK_XBUTTON1;
    default: return 0;
  }
}

// Builds the MK_ flags of a mouse message from either key table: callers pass async for input
// being reported and keys for a message made at retrieval. There is no MK_ flag for Alt, so it is
// left out.
DWORD FlagsFrom(const BYTE* k) {
  DWORD f = 0;
  if (k[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (k[VK_XBUTTON1] & 0x80) f |= MK_XBUTTON1;
  if (k[VK_XBUTTON2] & 0x80) f |= MK_XBUTTON2;
  if (k[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

// Appends an event to the queue of the target's thread, under that queue's lock; an event for a
// window without a queue is dropped. With coalesceMoves, a move replaces a move to the same window
// at the very end of the queue, so a slow reader sees one current position. A press in between
// stops the merging and keeps the order of moves and clicks.
void Push(HWND target, const InputEvent& ev, bool coalesceMoves) {
  auto q = QueueOf(target);
  if (!q) return;
  std::lock_guard<std::mutex> l(q->m);
  InputEvent queued = ev;
  // A move that replaces the last one counts as new, so that a retrieval
  // that already looked at the old one does not take the new in its place.
  queued.seq = ++q->inputSeq;
  if (coalesceMoves && !q->input.empty() && q->input.back().msg == WM_MOUSEMOVE && q->input.back().target == target)
    q->input.back() = queued;
  else
    q->input.push_back(queued);
  WakeQueue(*q, ev.msg == WM_MOUSEMOVE ? QS_MOUSEMOVE : (ev.msg >= WM_KEYFIRST && ev.msg <= WM_KEYLAST) ? QS_KEY
                                                                                                       : QS_MOUSEBUTTON);
}

// Ends leave tracking by posting the leave message it promised, in the client or nonclient form
// that was asked for. To drop the request without a message, as TME_CANCEL does, clear leaveWnd
// directly.
void CancelLeave() {
  InputState& s = S();
  if (s.leaveWnd) {
    PostMessage(s.leaveWnd, s.leaveNc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    s.leaveWnd = nullptr;
  }
}

void CancelHover() {
  InputState& s = S();
  if (s.hoverWnd) {
    KillSystemTimer(s.hoverWnd, kHoverTimer);
    s.hoverWnd = nullptr;
  }
}

void HoverDue(HWND h, UINT, UINT_PTR, DWORD) {
  InputState& s = S();
  // A timer call for a window that is no longer the tracked one is ignored.
  if (s.hoverWnd != h) return;
  POINT p = s.cursor;
  bool nc = s.hoverNc;
  // Hover is reported once per request, so tracking ends before the message goes out; the window
  // has to call TrackMouseEvent again for another. The position and the nonclient flag were copied
  // first for the messages below.
  CancelHover();
  if (nc) {
    PostMessage(h, WM_NCMOUSEHOVER, static_cast<WPARAM>(SendMessage(h, WM_NCHITTEST, 0, PointToLParam(p))),
                PointToLParam(p));
  } else {
    ScreenToClient(h, &p);
    PostMessage(h, WM_MOUSEHOVER, FlagsFrom(s.keys), PointToLParam(p));
  }
}

void ArmHover(HWND h) {
  InputState& s = S();
  // The pointer's present position becomes the point that TrackMove measures from, and the wait
  // starts over at its full length.
  s.hoverPt = s.cursor;
  SetSystemTimer(h, kHoverTimer, s.hoverTime, &HoverDue);
}

// Runs for each mouse message taken from the queue, other than the wheel. Moving to another
// window, or between the client and nonclient parts of the same one, ends the tracking; staying
// inside only restarts the hover wait when the pointer has strayed too far.
void TrackMove(HWND target, bool nc) {
  InputState& s = S();
  if (s.leaveWnd && (s.leaveWnd != target || s.leaveNc != nc)) CancelLeave();
  if (s.hoverWnd) {
    if (s.hoverWnd != target || s.hoverNc != nc) {
      CancelHover();
    } else {
      int w = 4, h = 4;
      SystemParametersInfo(SPI_GETMOUSEHOVERWIDTH, 0, &w, 0);
      SystemParametersInfo(SPI_GETMOUSEHOVERHEIGHT, 0, &h, 0);
      // The hover rectangle is centred on hoverPt, so half its size is allowed each way: with a
      // width of 4, a move of 2 pixels keeps the timer running and a move of 3 restarts it.
      if (std::abs(s.cursor.x - s.hoverPt.x) > w / 2 || std::abs(s.cursor.y - s.hoverPt.y) > h / 2) ArmHover(target);
    }
  }
}

void SendActivateApp(bool active, HWND except) {
  (void)except;
  // The handles are collected before anything is sent, because a WM_ACTIVATEAPP handler may
  // create, destroy or reorder top-level windows and so change the list being walked.
  std::vector<HWND> tops;
  auto q = CurrentQueue();
  for (Window* t : Desktop()->children)
    if (t->queue == q) tops.push_back(t->hwnd);
  for (HWND t : tops) Send(t, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

// Where activation goes when the active window leaves: its owner, else the
// next window that can be activated.
Window* NextActive(Window* leaving) {
  if (leaving && leaving->owner && leaving->owner->Visible() && !(leaving->owner->style & WS_DISABLED))
    return leaving->owner;
  // Takes the first match in the desktop's order, which is front to back. Tool windows, disabled,
  // minimized and other threads' windows are passed over, as are unowned popups without a full
  // caption. WS_CAPTION is two bits, hence the comparison with the whole value: a popup with only
  // a border does not count as captioned.
  for (Window* t : Desktop()->children)
    if (t != leaving && t->Visible() && !(t->style & (WS_DISABLED | WS_MINIMIZE)) &&
        !(t->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)) && t->queue == CurrentQueue() &&
        !(t->style & WS_POPUP && !t->owner && (t->style & WS_CAPTION) != WS_CAPTION))
      return t;
  return nullptr;
}

bool Within(HWND h, Window* w) {
  if (!h || !w) return false;
  // IsChild does not count a window as its own child, so the window itself is tested separately.
  return h == w->hwnd || IsChild(w->hwnd, h);
}

}  // namespace

POINT CursorPos() { return S().cursor; }
DWORD KeyFlags() { return FlagsFrom(S().async); }
bool MouseButtonsSwapped() { return S().swapped; }
DWORD Now32() { return GetTickCount(); }

// Changes only the retrieved state; async, and with it GetAsyncKeyState, stays as reported.
void SetKeyStateSync(BYTE vk, bool down) { SetKeyWithSides(S().keys, vk, down); }

// Moves activation to a top-level window, or to nothing when top is null. The old window is told
// first, then the state and the stacking order change, then the new window is told. Each send may
// run code that activates something else or destroys either window, so the state is checked again
// after the sends and the rest is given up when it no longer fits. Callers learn the outcome from
// s.active.
void ActivateWindow(Window* top, WORD how) {
  InputState& s = S();
  HWND newH = top ? top->hwnd : nullptr;
  HWND oldH = s.active;
  if (oldH == newH) return;
  if (HasHooks(WH_CBT) && newH) {
    CBTACTIVATESTRUCT cbt;
    cbt.fMouse = how == WA_CLICKACTIVE;
    cbt.hWndActive = oldH;
    // A nonzero answer from the hook refuses the activation before anything has changed.
    // Activating nothing does not ask the hook.
    if (CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(newH), reinterpret_cast<LPARAM>(&cbt))) return;
  }
  if (oldH && IsWindow(oldH)) {
    // s.active still names the old window during these two messages. That is how the check after
    // them can tell that a handler activated another window, whose nested call has then done the
    // whole job.
    Send(oldH, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(newH));
    Send(oldH, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(oldH) ? 1 : 0), reinterpret_cast<LPARAM>(newH));
    if (s.active != oldH) return;  // something else took activation meanwhile
    Window* ow = Find(oldH);
    // The focus leaves with the old window unless it already lies inside the new one. It is
    // cleared before WM_KILLFOCUS goes out, so GetFocus returns null inside that handler.
    if (ow && Within(s.focus, ow) && (!newH || !Within(s.focus, Find(newH)))) {
      HWND f = s.focus;
      s.focus = nullptr;
      Send(f, WM_KILLFOCUS, 0, 0);
    }
  }
  // The old window's handlers may have destroyed the new one: activation
  // then ends on nothing rather than on a handle that is gone.
  if (newH && !IsWindow(newH)) newH = nullptr;
  s.active = newH;
  if (!newH) {
    // appActive makes WM_ACTIVATEAPP go out only when the program as a whole gains or loses
    // activation, and not when it passes between two of its own windows.
    if (s.appActive) {
      s.appActive = false;
      SendActivateApp(false, nullptr);
    }
    return;
  }
  s.foreground = newH;
  // The messages above may have destroyed windows, so the pointer passed in can be stale here and
  // is fetched anew from the handle.
  if (!(top = Find(newH))) return;
  if (top->owner) top->owner->lastActivePopup = newH;
  // Activation brings the window to the top of its band.
  auto& c = Desktop()->children;
  c.erase(std::remove(c.begin(), c.end(), top), c.end());
  auto it = c.begin();
  // Topmost windows stay at the front of the list. With T1 and T2 topmost and the order T1, T2, A,
  // B, activating B gives T1, T2, B, A; a topmost window goes to the very front.
  if (!(top->exStyle & WS_EX_TOPMOST))
    while (it != c.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
  c.insert(it, top);
  if (top->Visible()) MarkScreenDirty(RECT{top->rect.left, top->rect.top, top->rect.right, top->rect.bottom});
  RaiseOwnedWindows(top);
  if (!s.appActive) {
    s.appActive = true;
    SendActivateApp(true, newH);
  }
  // A WM_ACTIVATEAPP handler may have moved activation on, and the new window must not then be
  // told that it is active.
  if (s.active != newH) return;
  Send(newH, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(oldH));
  Send(newH, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(newH) ? 1 : 0), reinterpret_cast<LPARAM>(oldH));
}

// Takes capture, focus and activation away from a window that is leaving, with the messages that
// go with each, while its handle still works. Capture and focus are also taken from its children.
// Any of the handlers may destroy the window, hence the repeated Find. ForgetInputState is the
// silent counterpart.
void WindowGone(Window* w) {
  if (!w) return;
  InputState& s = S();
  HWND h = w->hwnd;
  if (s.capture && Within(s.capture, w)) {
    ReleaseCapture();
    // A window that closes itself when it loses the mouse is gone by now.
    if (!(w = Find(h))) return;
  }
  if (s.focus && Within(s.focus, w)) {
    HWND f = s.focus;
    s.focus = nullptr;
    Send(f, WM_KILLFOCUS, 0, 0);
  }
  if (!(w = Find(h))) return;
  if (s.active == h) {
    Window* next = NextActive(w);
    ActivateWindow(next, WA_ACTIVE);
    // Activation can still be here after the call, for instance when a WH_CBT hook refused the
    // next window.
    if (s.active == h) {
      // Nothing else to activate: the window just stops being active.
      Send(h, WM_NCACTIVATE, FALSE, 0);
      s.active = nullptr;
    }
  }
}

// Wipes the handle from the shared state without sending anything. Only exact matches are cleared,
// so a child's handle needs a call of its own.
void ForgetInputState(Window* w) {
  InputState& s = S();
  HWND h = w->hwnd;
  if (s.focus == h) s.focus = nullptr;
  if (s.active == h) s.active = nullptr;
  if (s.foreground == h) s.foreground = nullptr;
  if (s.capture == h) s.capture = nullptr;
  if (s.lastDownWnd == h) s.lastDownWnd = nullptr;
  if (s.leaveWnd == h) s.leaveWnd = nullptr;
  if (s.hoverWnd == h) s.hoverWnd = nullptr;
}

// Input whose window went away before it was read still moved the keys and
// buttons: without this, a key released over a window that was destroyed
// meanwhile would stay held in the thread's key state for good.
void InputDropped(const InputEvent& ev) {
  if (ev.msg >= WM_KEYFIRST && ev.msg <= WM_KEYLAST) {
    if (ev.msg == WM_KEYDOWN || ev.msg == WM_SYSKEYDOWN || ev.msg == WM_KEYUP || ev.msg == WM_SYSKEYUP)
      SetKeyWithSides(S().keys, PhysicalKeyOfMessage(ev.wParam, ev.lParam),
                      ev.msg == WM_KEYDOWN || ev.msg == WM_SYSKEYDOWN);
  } else if (BYTE vk = ButtonKey(ev.msg, ev.wParam)) {
    SetKeyWithSides(S().keys, vk, IsButtonDown(ev.msg));
  }
}

// Decides which window gets an event and as which message, without changing any input state, so
// the same event can be routed again after a peek. DeliverInput then acts on the result. False
// means that there is no window to give it to. Key events go to their target as they are.
bool RouteInput(const InputEvent& ev, InputRoute& route) {
  InputState& s = S();
  route = InputRoute{};
  route.target = ev.target;
  route.msg = ev.msg;
  Window* w = Find(ev.target);
  if (!w) return false;
  if (ev.msg >= WM_KEYFIRST && ev.msg <= WM_KEYLAST) return true;
  bool wheel = ev.msg == WM_MOUSEWHEEL || ev.msg == WM_MOUSEHWHEEL;
  // Capture is read now, at retrieval, and may differ from what it was when the event was queued.
  route.captured = s.capture == ev.target;
  if (!route.captured && !wheel) {
    // HTTRANSPARENT passes the event up to the parent, short of the desktop, asking each window in
    // turn. The bound ends the walk after 64 windows; an answer that is still transparent then
    // drops the event.
    for (int guard = 0; guard < 64; ++guard) {
      route.hit = Send(route.target, WM_NCHITTEST, 0, PointToLParam(ev.pt));
      // The hit test runs the window's own code, which may destroy it.
      if (!(w = Find(route.target))) return false;
      if (route.hit != HTTRANSPARENT || !w->parent || w->parent == Desktop()) break;
      route.target = w->parent->hwnd;  // the window beneath takes it
    }
    if (route.hit == HTTRANSPARENT) return false;
  }
  route.client = route.hit == HTCLIENT || route.captured || wheel;
  // Whether this press makes a double click is read from the state the
  // presses taken so far left, and only the press that is taken changes it:
  // a press a filter passes over stays what it would have been.
  if (IsButtonDown(ev.msg)) {
    // Client double clicks need CS_DBLCLKS in the window class; nonclient ones do not, which is
    // why a caption can be double-clicked in a window without that style.
    bool dblAllowed = !route.client || (w->cls->style & CS_DBLCLKS);
    int cx = Metric(SM_CXDOUBLECLK), cy = Metric(SM_CYDOUBLECLK);
    // The times are unsigned, so the difference survives the wrap of the tick count: from
    // 0xFFFFFFF0 to 0x10 is 32 ms. The distance allowed is half the metric each way, so a metric
    // of 4 accepts 2 pixels and not 3.
    route.dblClick = dblAllowed && s.lastDownMsg == ev.msg && s.lastDownWnd == route.target &&
                     ev.time - s.lastDownTime <= s.dblTime && std::abs(ev.pt.x - s.lastDownPt.x) <= cx / 2 &&
                     std::abs(ev.pt.y - s.lastDownPt.y) <= cy / 2;
  }
  UINT msg = route.dblClick ? ev.msg + 2 : ev.msg;  // WM_xBUTTONDOWN to WM_xBUTTONDBLCLK
  route.msg = route.client ? msg : NcCounterpartOf(msg);
  return true;
}

// Turns a routed event into the message the caller of the retrieval sees. When keep comes back
// false there is no message to return: a hook or the window's answer to WM_MOUSEACTIVATE swallowed
// it, or the target is gone. With remove false it is a peek: hooks run with HC_NOREMOVE, but the
// key state, the double-click state and activation are left for the call that takes the event.
void DeliverInput(Queue& q, const InputEvent& ev, const InputRoute& route, MSG* out, bool remove, bool& keep) {
  InputState& s = S();
  keep = false;
  HWND target = route.target;
  *out = MSG{};
  out->time = ev.time;
  out->pt = ev.pt;
  bool isKey = ev.msg >= WM_KEYFIRST && ev.msg <= WM_KEYLAST;
  if (isKey) {
    if (HasHooks(WH_KEYBOARD)) {
      LRESULT eat = CallHooks(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, ev.wParam, ev.lParam);
      if (eat && remove) {
        if (HasHooks(WH_CBT)) CallHooks(WH_CBT, HCBT_KEYSKIPPED, ev.wParam, ev.lParam);
        return;
      }
    }
    // The keyboard hook may have destroyed the target. The key still moved, so its state is
    // recorded when the event is being removed.
    if (!Find(target)) {
      if (remove) InputDropped(ev);
      return;
    }
    if (remove) {
      SetKeyWithSides(s.keys, PhysicalKeyOfMessage(ev.wParam, ev.lParam),
                      ev.msg == WM_KEYDOWN || ev.msg == WM_SYSKEYDOWN);
      q.lastKey = MSG{target, ev.msg, ev.wParam, ev.lParam, ev.time, ev.pt};
      q.lastKeyChar = ev.ch;
      if (ev.msg == WM_KEYDOWN || ev.msg == WM_SYSKEYDOWN) q.lastKeyDown = static_cast<BYTE>(ev.wParam);
    }
    out->hwnd = target;
    out->message = ev.msg;
    out->wParam = ev.wParam;
    out->lParam = ev.lParam;
    keep = true;
    return;
  }

  bool wheel = ev.msg == WM_MOUSEWHEEL || ev.msg == WM_MOUSEHWHEEL;
  bool captured = route.captured, client = route.client;
  LRESULT hit = route.hit;
  UINT finalMsg = route.msg;
  if (IsButtonDown(ev.msg) && remove) {
    q.lastKeyDown = 0;  // Alt held over a click no longer selects the menu bar
    if (route.dblClick) {
      // A finished double click cannot serve as the first half of another: four quick presses give
      // down, double click, down, double click.
      s.lastDownMsg = 0;
    } else {
      s.lastDownMsg = ev.msg;
      s.lastDownWnd = target;
      s.lastDownTime = ev.time;
      s.lastDownPt = ev.pt;
    }
  }
  if (HasHooks(WH_MOUSE)) {
    MOUSEHOOKSTRUCTEX mh;
    mh.pt = ev.pt;
    mh.hwnd = target;
    mh.wHitTestCode = static_cast<UINT>(hit);
    mh.mouseData = static_cast<DWORD>(HIWORD(ev.wParam)) << 16;
    LRESULT eat = CallHooks(WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, finalMsg, reinterpret_cast<LPARAM>(&mh));
    if (eat && remove) {
      // The button really moved even though the hook swallowed its message, so the key state
      // follows it.
      if (BYTE vk = ButtonKey(ev.msg, ev.wParam)) SetKeyWithSides(s.keys, vk, IsButtonDown(ev.msg));
      if (HasHooks(WH_CBT)) CallHooks(WH_CBT, HCBT_CLICKSKIPPED, finalMsg, reinterpret_cast<LPARAM>(&mh));
      return;
    }
    if (!Find(target)) return;
  }
  if (!remove) {
    out->hwnd = target;
    out->message = finalMsg;
  } else {
    bool eat = false;
    // A press asks the window whether to activate its top-level window, before the press itself is
    // delivered. With the mouse captured the question is skipped, and so is WM_SETCURSOR below.
    if (IsButtonDown(ev.msg) && !captured) {
      HWND top = GetAncestor(target, GA_ROOT);
      LRESULT ma = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                        MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(ev.msg)));
      Window* tw = Find(top);
      if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) && tw && s.active != top &&
          !(tw->exStyle & WS_EX_NOACTIVATE))
        ActivateWindow(tw, WA_CLICKACTIVE);
      // The "and eat" answers suppress only the message. Cursor, button state and tracking below
      // are still brought up to date before the return.
      eat = ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT;
      if (!Find(target)) return;
    }
    if (!captured && !wheel) {
      Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
           MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(ev.msg)));
      if (!Find(target)) return;
    }
    // The state changes only here, so handlers of WM_MOUSEACTIVATE and WM_SETCURSOR still see the
    // button as it was before this event.
    if (BYTE vk = ButtonKey(ev.msg, ev.wParam)) SetKeyWithSides(s.keys, vk, IsButtonDown(ev.msg));
    if (!wheel) TrackMove(target, !client);
    if (eat) return;
    out->hwnd = target;
    out->message = finalMsg;
  }
  if (wheel) {
    out->wParam = ev.wParam;
    // Wheel messages carry screen coordinates, unlike the client messages below.
    out->lParam = PointToLParam(ev.pt);
  } else if (client) {
    POINT p = ev.pt;
    ScreenToClient(target, &p);
    out->wParam = ev.wParam;
    out->lParam = PointToLParam(p);
  } else {
    // Nonclient messages carry the hit-test code where client ones have the MK_ flags, and their
    // position stays in screen coordinates. For the X buttons the high word keeps which of the two
    // it was.
    out->wParam = (ev.msg == WM_XBUTTONDOWN || ev.msg == WM_XBUTTONUP)
                      ? MAKEWPARAM(static_cast<WORD>(hit), HIWORD(ev.wParam))
                      : static_cast<WPARAM>(hit);
    out->lParam = PointToLParam(ev.pt);
  }
  keep = true;
}

UINT NcCounterpartOf(UINT msg) {
  // Both families run in the same order, so the offset carries over: WM_LBUTTONDOWN, one past
  // WM_MOUSEMOVE, becomes WM_NCLBUTTONDOWN, one past WM_NCMOUSEMOVE. The X buttons need a range of
  // their own because the wheel message lies between; it has no counterpart and is returned as it
  // is.
  if (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK) return msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
  if (msg >= WM_XBUTTONDOWN && msg <= WM_XBUTTONDBLCLK) return msg - WM_XBUTTONDOWN + WM_NCXBUTTONDOWN;
  return msg;
}

}  // namespace wm

using namespace wm;

// ---------------------------------------------------------------------------
// What the display or the test helpers report

void InjectMouseMove(int x, int y) {
  InputState& s = S();
  if (s.clipped) {
    // The right and bottom edges lie outside the rectangle: with left 0 and right 100, 150 becomes
    // 99. The inner max keeps the upper bound from falling below the lower one for an empty
    // rectangle, which std::clamp does not allow.
    x = std::clamp<int>(x, s.clip.left, std::max(s.clip.left, s.clip.right - 1));
    y = std::clamp<int>(y, s.clip.top, std::max(s.clip.top, s.clip.bottom - 1));
  }
  s.cursor = POINT{x, y};
  HWND target = s.capture ? s.capture : HitWindow(s.cursor, true);
  // Over no window there is no message whose retrieval would run TrackMove, so tracking is ended
  // here.
  if (!target) {
    CancelLeave();
    CancelHover();
    return;
  }
  InputEvent ev;
  ev.msg = WM_MOUSEMOVE;
  ev.target = target;
  ev.pt = s.cursor;
  ev.wParam = FlagsFrom(s.async);
  ev.time = Now32();
  Push(target, ev, true);
}

void InjectMouseButton(int button, bool down, int x, int y) {
  InputState& s = S();
  // Swapping exchanges buttons 0 and 1 before anything else is looked up, so messages, key state
  // and flags all agree on the logical button.
  if (s.swapped && button < 2) button = 1 - button;
  static const UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN, WM_XBUTTONDOWN};
  static const BYTE vks[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};
  if (button < 0 || button > 4) return;
  // A press at a new place is preceded by a move to it, so the window sees the pointer arrive
  // first, and the press uses the position after clipping.
  if (s.cursor.x != x || s.cursor.y != y) InjectMouseMove(x, y);
  // Done before the target is looked for, so a release over no window still frees the button. The
  // flags below therefore include the button on its press and not on its release.
  SetKeyWithSides(s.async, vks[button], down);
  HWND target = s.capture ? s.capture : HitWindow(s.cursor, true);
  if (!target) return;
  InputEvent ev;
  // Each button's up message follows its down message by one.
  ev.msg = downs[button] + (down ? 0 : 1);
  ev.target = target;
  ev.pt = s.cursor;
  ev.wParam = FlagsFrom(s.async);
  if (button >= 3) ev.wParam |= static_cast<WPARAM>(button == 3 ? XBUTTON1 : XBUTTON2) << 16;
  ev.time = Now32();
  Push(target, ev, false);
}

void InjectMouseWheel(int delta, bool horizontal, int x, int y) {
  InputState& s = S();
  s.cursor = POINT{x, y};
  // The wheel goes to the focus, then to the active window, and only without either to the window
  // under the pointer.
  HWND target = s.focus ? s.focus : s.active;
  if (!target) target = HitWindow(s.cursor, true);
  if (!target) return;
  InputEvent ev;
  ev.msg = horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
  ev.target = target;
  ev.pt = s.cursor;
  // The high word holds the signed distance: -120 is stored as 0xFF88, and a reader has to take it
  // back as a short.
  ev.wParam = MAKEWPARAM(static_cast<WORD>(FlagsFrom(s.async)), static_cast<WORD>(static_cast<short>(delta)));
  ev.time = Now32();
  Push(target, ev, false);
}

namespace {
bool IsExtendedKey(BYTE vk) {
  switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_LEFT:
    case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_NUMLOCK: case VK_RCONTROL: case VK_RMENU: case VK_DIVIDE:
    case VK_LWIN: case VK_RWIN: case VK_APPS: case VK_SNAPSHOT:
      return true;
    default: return false;
  }
}
}  // namespace

void InjectKey(BYTE reported, bool down, WCHAR ch) {
  InputState& s = S();
  // The state keeps the side of a modifier; its message has the generic code
  // and says the side in the key data.
  BYTE key = PhysicalKey(reported), vk = MessageKey(reported);
  // Read before the state changes; it becomes the "was down" bit that tells an auto-repeat from a
  // first press.
  bool wasDown = (s.async[key] & 0x80) != 0;
  SetKeyWithSides(s.async, key, down);
  HWND target = s.focus ? s.focus : s.active;
  if (!target) return;
  bool alt = (s.async[VK_MENU] & 0x80) != 0;
  bool ctrl = (s.async[VK_CONTROL] & 0x80) != 0;
  // System keys are those pressed with Alt but without Ctrl, F10, Alt itself, and anything typed
  // while no window has the focus, when the active window gets them. Ctrl+Alt stays an ordinary
  // key combination.
  bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU || !s.focus;
  if (vk == VK_MENU && !down) sys = true;
  InputEvent ev;
  ev.msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  ev.target = target;
  ev.pt = s.cursor;
  ev.wParam = vk;
  UINT scan = MapVirtualKey(key, MAPVK_VK_TO_VSC);
  // The low word is the repeat count, always 1, and bits 16 to 23 the scan code. With bit 30 for
  // "was down" and bit 31 for a release, scan code 0x1E gives 0x001E0001 for the first press,
  // 0x401E0001 for a repeat and 0xC01E0001 for the release, before the extended and Alt bits.
  LPARAM lp = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16);
  if (IsExtendedKey(key)) lp |= 1 << 24;
  // Bit 29 says that Alt is held. Releasing Alt leaves it clear, even while the other Alt key is
  // still down.
  if (alt && sys && (down || vk != VK_MENU)) lp |= 1 << 29;
  if (wasDown || !down) lp |= 1 << 30;
  if (!down) lp |= static_cast<LPARAM>(1u << 31);
  ev.lParam = lp;
  ev.time = Now32();
  ev.ch = down ? ch : 0;
  Push(target, ev, false);
}

// ---------------------------------------------------------------------------
// Focus, activation, enabled state

HWND SetFocus(HWND h) {
  InputState& s = S();
  HWND old = s.focus;
  if (!h) {
    if (old) {
      if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_SETFOCUS, 0, reinterpret_cast<LPARAM>(old))) return nullptr;
      // Cleared before the message, so the handler finds no focus and may set a new one that
      // lasts.
      s.focus = nullptr;
      Send(old, WM_KILLFOCUS, 0, 0);
    }
    return old;
  }
  Window* w = Check(h);
  if (!w) return nullptr;
  if (w->queue != CurrentQueue()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (h == old) return old;
  if (HasHooks(WH_CBT) &&
      CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(old)))
    return nullptr;
  // A minimized window anywhere up the chain refuses the focus, and so does a disabled ancestor. A
  // window that is only disabled itself passes this check.
  for (Window* x = w; x && x != Desktop(); x = x->parent)
    if (x->style & (WS_DISABLED | WS_MINIMIZE)) {
      if (x->style & WS_MINIMIZE) return nullptr;
      if (x != w) return nullptr;
    }
  Window* top = TopLevel(w);
  // The top-level window has to be active before anything in it has the focus. Its activation
  // handlers may already have set the focus to h, in which case there is nothing left to send.
  if (top && s.active != top->hwnd) {
    HWND topH = top->hwnd;
    ActivateWindow(top, WA_ACTIVE);
    if (!(w = Find(h))) return nullptr;
    if (s.focus == h) return old;
    if (s.active != topH) return nullptr;  // refused: no focus inside a window that is not active
    // Activation may have taken the focus from the old window and sent its WM_KILLFOCUS; reading
    // it again avoids telling that window twice.
    old = s.focus;
  }
  if (old) {
    // Here s.focus keeps the old value during the message, so that a change made by the handler
    // can be recognized afterwards.
    Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    // The handler moved the focus itself; one that only destroyed its window
    // left the focus nowhere, and it still goes where it was asked to.
    if (s.focus != old && (s.focus || IsWindow(old))) return old;
  }
  if (!Find(h)) return old;
  s.focus = h;
  Send(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return S().focus; }

HWND SetActiveWindow(HWND h) {
  HWND old = S().active;
  if (!h) {
    ActivateWindow(nullptr, WA_INACTIVE);
    return old;
  }
  Window* w = Check(h);
  if (!w) return nullptr;
  // Kept as a handle, since the window may be gone when activation returns.
  HWND top = TopLevel(w)->hwnd;
  ActivateWindow(TopLevel(w), WA_ACTIVE);
  return S().active == top ? old : nullptr;  // null when a hook refused it
}

HWND GetActiveWindow() { return S().active; }

BOOL SetForegroundWindow(HWND h) {
  Window* w = Check(h);
  if (!w) return FALSE;
  // The activation's handlers may destroy the window, or a hook refuse it.
  HWND top = TopLevel(w)->hwnd;
  ActivateWindow(TopLevel(w), WA_ACTIVE);
  if (S().active != top) return FALSE;
  S().foreground = top;
  return TRUE;
}

// The recorded foreground window outlasts a loss of activation, so it is checked for existence and
// the active window stands in for it.
HWND GetForegroundWindow() { return S().foreground && IsWindow(S().foreground) ? S().foreground : S().active; }

BOOL EnableWindow(HWND h, BOOL enable) {
  Window* w = Check(h);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    Send(h, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so it can end a drag or menu loop of its own; the
    // disabled style follows.
    Send(h, WM_CANCELMODE, 0, 0);
    if (!(w = Find(h))) return FALSE;
    w->style |= WS_DISABLED;
    InputState& s = S();
    if (s.focus && Within(s.focus, w)) {
      SetFocus(nullptr);
      if (!(w = Find(h))) return FALSE;  // it ended itself on losing the focus
    }
    if (s.capture && Within(s.capture, w)) ReleaseCapture();
    Send(h, WM_ENABLE, FALSE, 0);
  }
  // As on Windows, the result is the state before the call: nonzero when the window was disabled,
  // and not a sign of success.
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND h) {
  Window* w = Find(h);
  return w && !(w->style & WS_DISABLED);
}

// ---------------------------------------------------------------------------
// Capture and mouse tracking

HWND SetCapture(HWND h) {
  InputState& s = S();
  HWND old = s.capture;
  if (h && !Check(h)) return old;
  if (old == h) return old;
  // The new owner is in place before the old one hears of it, so GetCapture in the
  // WM_CAPTURECHANGED handler returns h.
  s.capture = h;
  if (old && IsWindow(old)) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
  return old;
}

BOOL ReleaseCapture() {
  InputState& s = S();
  HWND old = s.capture;
  // Cleared first, so a handler that calls ReleaseCapture again finds nothing to release and the
  // calls do not recurse.
  s.capture = nullptr;
  if (old && IsWindow(old)) Send(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return S().capture; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* t) {
  InputState& s = S();
  if (!t || t->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool nc = (t->dwFlags & TME_NONCLIENT) != 0;
  // A query overwrites the caller's structure with the requests now pending. If leave and hover
  // are tracked for different windows, hwndTrack names the hover one.
  if (t->dwFlags & TME_QUERY) {
    t->dwFlags = 0;
    t->hwndTrack = nullptr;
    if (s.leaveWnd) {
      t->dwFlags |= TME_LEAVE | (s.leaveNc ? TME_NONCLIENT : 0);
      t->hwndTrack = s.leaveWnd;
    }
    if (s.hoverWnd) {
      t->dwFlags |= TME_HOVER | (s.hoverNc ? TME_NONCLIENT : 0);
      t->hwndTrack = s.hoverWnd;
      t->dwHoverTime = s.hoverTime;
    }
    return TRUE;
  }
  if (!Check(t->hwndTrack)) return FALSE;
  if (t->dwFlags & TME_CANCEL) {
    if ((t->dwFlags & TME_LEAVE) && s.leaveWnd == t->hwndTrack) s.leaveWnd = nullptr;
    if ((t->dwFlags & TME_HOVER) && s.hoverWnd == t->hwndTrack) CancelHover();
    return TRUE;
  }
  HWND over = HitWindow(s.cursor, true);
  bool inside = over == t->hwndTrack;
  if (inside) {
    LRESULT hit = SendMessage(t->hwndTrack, WM_NCHITTEST, 0, PointToLParam(s.cursor));
    // The pointer has to be over the part asked about: a client request made while it is on the
    // caption counts as outside.
    inside = nc ? hit != HTCLIENT : hit == HTCLIENT;
  }
  if (t->dwFlags & TME_LEAVE) {
    if (!inside) {
      // The pointer is already outside, so the leave message is posted at once instead of waiting
      // for a departure that cannot come. A hover request is simply ignored in that case.
      PostMessage(t->hwndTrack, nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    } else {
      if (s.leaveWnd && s.leaveWnd != t->hwndTrack) CancelLeave();
      s.leaveWnd = t->hwndTrack;
      s.leaveNc = nc;
    }
  }
  if ((t->dwFlags & TME_HOVER) && inside) {
    if (s.hoverWnd && s.hoverWnd != t->hwndTrack) CancelHover();
    s.hoverWnd = t->hwndTrack;
    s.hoverNc = nc;
    if (t->dwHoverTime == HOVER_DEFAULT) {
      UINT ms = 400;
      SystemParametersInfo(SPI_GETMOUSEHOVERTIME, 0, &ms, 0);
      s.hoverTime = ms;
    } else {
      s.hoverTime = std::max<DWORD>(t->dwHoverTime, USER_TIMER_MINIMUM);
    }
    ArmHover(t->hwndTrack);
  }
  return TRUE;
}

BOOL DragDetect(HWND h, POINT pt) {
  if (!Check(h)) return FALSE;
  int cx = Metric(SM_CXDRAG), cy = Metric(SM_CYDRAG);
  // PtInRect leaves out the right and bottom edges, so the extra 1 makes both sides equal: with a
  // metric of 4 and x at 100, 96 to 104 is still a click and 95 or 105 a drag.
  RECT r{pt.x - cx, pt.y - cy, pt.x + cx + 1, pt.y + cy + 1};
  HWND oldCapture = SetCapture(h);
  BOOL result = FALSE;
  for (;;) {
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      // Nothing left to decide on: a person holding the button still.
      if (!(S().async[VK_LBUTTON] & 0x80)) break;
      // Without a display nobody can supply further input, and waiting would never end.
      if (CurrentDisplay() == nullptr) break;
      WaitMessage();
      continue;
    }
    if (m.message == WM_LBUTTONUP || (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE)) break;
    if (m.message == WM_MOUSEMOVE) {
      POINT p = m.pt;
      if (!PtInRect(&r, p)) {
        result = TRUE;
        break;
      }
      continue;
    }
    // Other keys are swallowed while the decision is open; timers, painting and the rest are
    // dispatched as usual.
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // A dispatched handler may have moved the capture elsewhere, and it is then left there.
  if (GetCapture() == h) {
    if (oldCapture && IsWindow(oldCapture))
      SetCapture(oldCapture);
    else
      ReleaseCapture();
  }
  return result;
}

UINT GetDoubleClickTime() { return S().dblTime; }

BOOL SetDoubleClickTime(UINT ms) {
  S().dblTime = ms ? ms : 500;
  return TRUE;
}

BOOL SwapMouseButton(BOOL swap) {
  BOOL was = S().swapped;
  S().swapped = swap != FALSE;
  return was;
}

BOOL GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  *p = S().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  InjectMouseMove(x, y);
  return TRUE;
}

BOOL ClipCursor(const RECT* rc) {
  InputState& s = S();
  s.clipped = rc != nullptr;
  if (rc) {
    s.clip = *rc;
    // Repeats the present position so that a pointer outside the new rectangle is pulled in at
    // once.
    InjectMouseMove(s.cursor.x, s.cursor.y);
  }
  return TRUE;
}

BOOL GetClipCursor(LPRECT rc) {
  if (!rc) return FALSE;
  InputState& s = S();
  if (s.clipped) {
    *rc = s.clip;
  } else {
    SIZE sz = gdi::ScreenSize();
    *rc = RECT{0, 0, sz.cx, sz.cy};
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Keyboard state

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE b = S().keys[vk];
  // The high bit makes the SHORT negative while the key is held, and the low bit is the toggle: a
  // stored 0x81 returns 0x8001.
  return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  return static_cast<SHORT>((S().async[vk] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* out) {
  if (!out) return FALSE;
  std::copy_n(S().keys, 256, out);
  return TRUE;
}

BOOL SetKeyboardState(BYTE* in) {
  if (!in) return FALSE;
  // Replaces the retrieved state only, toggles included. GetAsyncKeyState and the flags of later
  // mouse input keep following what was reported.
  std::copy_n(in, 256, S().keys);
  return TRUE;
}
