// The X11 display over Xlib, with MIT-SHM for the pixels when the server
// offers it and XTest for the test helpers.
// The layer's headers come first: Xlib's macros (None, Bool, Status, ...)
// would change their meaning.
#include "platform/display/X11Display.h"
#include "platform/display/SelectionFormats.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Ole.h"
#include "platform/win/OleData.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Threads.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Gdi.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

struct TXWindow {
  HWND hwnd = nullptr;
  ::Window xwin = 0;
  bool managed = false;
  bool mapped = false;
  bool unmapping = false;  // we unmapped it: the UnmapNotify is ours, not a minimise
  RECT inner{};            // where the X window is, in screen coordinates
  // The request of our last move: the server's answers to earlier ones
  // come before it and tell of a place the window has left.
  unsigned long moveSerial = 0;
  RECT frame{};            // the desktop's frame widths around it
  std::vector<RECT> damage;  // window coordinates
  XImage* shmImage = nullptr;
  XShmSegmentInfo seg{};
  XIC ic = nullptr;
};

// Which display an error belongs to is not needed: errors of a request are
// reported and otherwise ignored, as a window vanishing under us is normal.
int OnError(Display*, XErrorEvent*) { return 0; }

// The server went away: Xlib would end the process after saying so; the
// display instead notes it, and the windows live on in memory.
std::map<Display*, bool*> gDeadFlags;
int OnIoError(Display* dpy) {
  auto it = gDeadFlags.find(dpy);
  if (it != gDeadFlags.end() && !*it->second) {
    *it->second = true;
    std::fprintf(stderr, "Quillmap: the X server went away; windows stay in memory\n");
  }
  return 0;
}

BYTE KeysymToVk(KeySym k) {
  if (k >= XK_a && k <= XK_z) return static_cast<BYTE>('A' + (k - XK_a));
  if (k >= XK_A && k <= XK_Z) return static_cast<BYTE>('A' + (k - XK_A));
  if (k >= XK_0 && k <= XK_9) return static_cast<BYTE>('0' + (k - XK_0));
  if (k >= XK_F1 && k <= XK_F24) return static_cast<BYTE>(VK_F1 + (k - XK_F1));
  if (k >= XK_KP_0 && k <= XK_KP_9) return static_cast<BYTE>(VK_NUMPAD0 + (k - XK_KP_0));
  switch (k) {
    case XK_BackSpace: return VK_BACK;
    case XK_Tab: case XK_ISO_Left_Tab: return VK_TAB;
    case XK_Return: case XK_KP_Enter: return VK_RETURN;
    case XK_Escape: return VK_ESCAPE;
    case XK_space: return VK_SPACE;
    case XK_Prior: case XK_KP_Prior: return VK_PRIOR;
    case XK_Next: case XK_KP_Next: return VK_NEXT;
    case XK_End: case XK_KP_End: return VK_END;
    case XK_Home: case XK_KP_Home: return VK_HOME;
    case XK_Left: case XK_KP_Left: return VK_LEFT;
    case XK_Up: case XK_KP_Up: return VK_UP;
    case XK_Right: case XK_KP_Right: return VK_RIGHT;
    case XK_Down: case XK_KP_Down: return VK_DOWN;
    case XK_Insert: case XK_KP_Insert: return VK_INSERT;
    case XK_Delete: case XK_KP_Delete: return VK_DELETE;
    case XK_Clear: case XK_KP_Begin: return VK_CLEAR;  // the keypad's 5 without Num Lock
    // The modifiers by side, for the key state; their key messages carry the
    // one generic code, which code above compares with.
    case XK_Shift_L: return VK_LSHIFT;
    case XK_Shift_R: return VK_RSHIFT;
    case XK_Control_L: return VK_LCONTROL;
    case XK_Control_R: return VK_RCONTROL;
    case XK_Alt_L: case XK_Meta_L: return VK_LMENU;
    case XK_Alt_R: case XK_Meta_R: return VK_RMENU;
    // The key that picks a layout's third characters is no Alt: with it
    // held, letters must still type their characters, not reach menus. The
    // layout's translation already gives us what it makes.
    case XK_ISO_Level3_Shift: return 0;
    case XK_Super_L: return VK_LWIN;
    case XK_Super_R: return VK_RWIN;
    case XK_Menu: return VK_APPS;
    case XK_Caps_Lock: return VK_CAPITAL;
    case XK_Num_Lock: return VK_NUMLOCK;
    case XK_Scroll_Lock: return VK_SCROLL;
    case XK_Pause: return VK_PAUSE;
    case XK_Print: return VK_SNAPSHOT;
    case XK_KP_Multiply: return VK_MULTIPLY;
    case XK_KP_Add: return VK_ADD;
    case XK_KP_Subtract: return VK_SUBTRACT;
    case XK_KP_Decimal: return VK_DECIMAL;
    case XK_KP_Divide: return VK_DIVIDE;
    case XK_semicolon: case XK_colon: return VK_OEM_1;
    case XK_equal: case XK_plus: return VK_OEM_PLUS;
    case XK_comma: case XK_less: return VK_OEM_COMMA;
    case XK_minus: case XK_underscore: return VK_OEM_MINUS;
    case XK_period: case XK_greater: return VK_OEM_PERIOD;
    case XK_slash: case XK_question: return VK_OEM_2;
    case XK_grave: case XK_asciitilde: return VK_OEM_3;
    case XK_bracketleft: case XK_braceleft: return VK_OEM_4;
    case XK_backslash: case XK_bar: return VK_OEM_5;
    case XK_bracketright: case XK_braceright: return VK_OEM_6;
    case XK_apostrophe: case XK_quotedbl: return VK_OEM_7;
    default: return 0;
  }
}

unsigned FontCursorFor(uintptr_t id) {
  switch (id) {
    case IDC_IBEAM: return XC_xterm;
    case IDC_WAIT: return XC_watch;
    case IDC_APPSTARTING: return XC_watch;
    case IDC_CROSS: return XC_crosshair;
    case IDC_UPARROW: return XC_sb_up_arrow;
    case IDC_SIZEWE: return XC_sb_h_double_arrow;
    case IDC_SIZENS: return XC_sb_v_double_arrow;
    case IDC_SIZENWSE: return XC_bottom_right_corner;
    case IDC_SIZENESW: return XC_bottom_left_corner;
    case IDC_SIZE:
    case IDC_SIZEALL: return XC_fleur;
    case IDC_NO: return XC_X_cursor;
    case IDC_HAND: return XC_hand2;
    case IDC_HELP: return XC_question_arrow;
    default: return XC_left_ptr;
  }
}

}  // namespace

struct TX11Display::TImpl {
  Display* dpy = nullptr;
  int screen = 0;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 24;
  GC gc = nullptr;
  int wakeFd = -1;
  bool dead = false;
  bool shm = false;
  XIM im = nullptr;
  Atom wmDelete = 0, wmProtocols = 0, netWmName = 0, utf8 = 0, netFrameExtents = 0;
  // The window whose place the server reported, while the layer takes it.
  HWND applying = nullptr;
  RECT applyingRect{};
  // The CLIPBOARD selection, bridged to the in-process clipboard: text set
  // here is offered to other programs, text they offer is taken in.
  Atom clipboard = 0, targets = 0, transfer = 0, incr = 0;
  Atom uriList = 0, textPlainUtf8 = 0, textPlain = 0, textHtml = 0, textRtf = 0, textCsv = 0;
  Atom xdndAware = 0, xdndEnter = 0, xdndPosition = 0, xdndStatus = 0, xdndLeave = 0, xdndDrop = 0, xdndFinished = 0;
  Atom xdndSelection = 0, xdndTypeList = 0, xdndActionCopy = 0, xdndActionMove = 0, xdndActionLink = 0;
  Atom xdndProxy = 0;
  Atom netWmState = 0, maxVert = 0, maxHorz = 0, hidden = 0;
  ::Window util = 0;  // an unmapped window that owns and receives selections
  DWORD clipboardSeq = 0;
  ::Window lastOwner = 0;
  std::chrono::steady_clock::time_point ownerChecked;
  bool offering = false;  // serving `offered` instead of the clipboard (the test helper)
  String offered;
  std::map<HWND, TXWindow> wins;
  std::map<::Window, HWND> byX;
  std::map<unsigned, Cursor> cursors;
  std::map<HCURSOR, Cursor> imageCursors;  // cursors of our own drawing
  Cursor blank = 0;
  Cursor current = 0;

  ~TImpl() {
    if (dpy) {
      // After the server went away only Xlib's own memory is let go.
      if (!dead) {
        for (auto& [h, w] : wins) Drop(w);
        for (auto& [shape, c] : cursors) XFreeCursor(dpy, c);
        for (auto& [h, c] : imageCursors) XFreeCursor(dpy, c);
        if (blank) XFreeCursor(dpy, blank);
        if (im) XCloseIM(im);
        if (util) XDestroyWindow(dpy, util);
      } else {
        for (auto& [h, w] : wins)
          if (w.shmImage) {
            XDestroyImage(w.shmImage);
            shmdt(w.seg.shmaddr);
          }
      }
      if (gc) XFreeGC(dpy, gc);
      XCloseDisplay(dpy);
      gDeadFlags.erase(dpy);
    }
    if (wakeFd >= 0) ::close(wakeFd);
  }

  static void OnIoErrorExit(Display*, void* self) { static_cast<TImpl*>(self)->dead = true; }

  bool Usable() const { return dpy && !dead; }

  TXWindow* Of(HWND h) {
    auto it = wins.find(h);
    return it == wins.end() ? nullptr : &it->second;
  }

  void FreeImage(TXWindow& w) {
    if (!w.shmImage) return;
    XShmDetach(dpy, &w.seg);
    XDestroyImage(w.shmImage);
    shmdt(w.seg.shmaddr);
    w.shmImage = nullptr;
  }

  void Drop(TXWindow& w) {
    FreeImage(w);
    if (w.ic) XDestroyIC(w.ic);
    if (w.xwin) XDestroyWindow(dpy, w.xwin);
    byX.erase(w.xwin);
  }

  RECT Inner(HWND h, RECT& frame) {
    RECT wr{};
    GetWindowRect(h, &wr);
    frame = DesktopFrameWidths(h);
    return RECT{wr.left + frame.left, wr.top + frame.top, std::max(wr.left + frame.left + 1, wr.right - frame.right),
                std::max(wr.top + frame.top + 1, wr.bottom - frame.bottom)};
  }

  void SetTitle(TXWindow& w) {
    UTF8String title = UTF8Encode(GetWindowTextString(w.hwnd));
    XChangeProperty(dpy, w.xwin, netWmName, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    // WM_NAME holds Latin-1 (STRING) or compound text, not UTF-8: a
    // desktop that reads it would show each UTF-8 byte as a letter.
    char* list[1] = {title.data()};
    XTextProperty name{};
    if (Xutf8TextListToTextProperty(dpy, list, 1, XStdICCTextStyle, &name) >= Success) {
      XSetWMName(dpy, w.xwin, &name);
      XFree(name.value);
    } else {
      XStoreName(dpy, w.xwin, title.c_str());
    }
  }

  // Where the form asked to be and how small and large a person may make
  // it, in the X window's terms. The gravity is static: the position is
  // the X window's own, not the desktop's frame's, so the client part sits
  // where the window layer has it whatever frame the desktop draws around
  // it, and the places the desktop reports back mean the same.
  void SetSizeHints(const TXWindow& w) {
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PWinGravity;
    hints.x = w.inner.left;
    hints.y = w.inner.top;
    hints.width = w.inner.right - w.inner.left;
    hints.height = w.inner.bottom - w.inner.top;
    hints.win_gravity = StaticGravity;
    SIZE smallest, largest;
    if (!(GetWindowLongPtr(w.hwnd, GWL_STYLE) & WS_THICKFRAME)) {
      // A form without a sizing frame keeps the size the program gives it.
      hints.flags |= PMinSize | PMaxSize;
      hints.min_width = hints.max_width = hints.width;
      hints.min_height = hints.max_height = hints.height;
    } else if (DesktopTrackSizes(w.hwnd, smallest, largest)) {
      const int dx = w.frame.left + w.frame.right, dy = w.frame.top + w.frame.bottom;
      hints.flags |= PMinSize | PMaxSize;
      hints.min_width = std::max(1, static_cast<int>(smallest.cx) - dx);
      hints.min_height = std::max(1, static_cast<int>(smallest.cy) - dy);
      hints.max_width = std::max(hints.min_width, static_cast<int>(std::min<LONG>(largest.cx, 1 << 15)) - dx);
      hints.max_height = std::max(hints.min_height, static_cast<int>(std::min<LONG>(largest.cy, 1 << 15)) - dy);
    }
    XSetWMNormalHints(dpy, w.xwin, &hints);
  }

  void Create(HWND h) {
    TXWindow w;
    w.hwnd = h;
    w.managed = IsDesktopFramed(h);
    w.inner = Inner(h, w.frame);
    XSetWindowAttributes a{};
    a.override_redirect = w.managed ? False : True;
    a.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   KeyPressMask | KeyReleaseMask | FocusChangeMask | EnterWindowMask | LeaveWindowMask |
                   PropertyChangeMask;
    a.bit_gravity = NorthWestGravity;
    a.background_pixmap = 0;
    a.cursor = current;
    w.xwin = XCreateWindow(dpy, root, w.inner.left, w.inner.top, static_cast<unsigned>(w.inner.right - w.inner.left),
                           static_cast<unsigned>(w.inner.bottom - w.inner.top), 0, depth, InputOutput, visual,
                           CWOverrideRedirect | CWEventMask | CWBitGravity | CWBackPixmap | (current ? CWCursor : 0),
                           &a);
    if (w.managed) {
      XSetWMProtocols(dpy, w.xwin, &wmDelete, 1);
      SetSizeHints(w);
      if (!IsWindow(h)) {
        // Its answer to WM_GETMINMAXINFO destroyed it.
        XDestroyWindow(dpy, w.xwin);
        return;
      }
      XClassHint cls;
      char name[] = "quillmap", klass[] = "Quillmap";
      cls.res_name = name;
      cls.res_class = klass;
      XSetClassHint(dpy, w.xwin, &cls);
      HWND owner = GetWindow(h, GW_OWNER);
      if (TXWindow* o = Of(owner)) XSetTransientForHint(dpy, w.xwin, o->xwin);
    }
    if (im)
      w.ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, w.xwin, XNFocusWindow,
                       w.xwin, nullptr);
    // Every top-level window takes drops from other programs; which of its
    // parts accept them is the registered drop targets' business.
    long version = kXdndVersion;
    XChangeProperty(dpy, w.xwin, xdndAware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&version),
                    1);
    byX[w.xwin] = h;
    wins[h] = w;
    SetTitle(wins[h]);
  }

  void MakeImage(TXWindow& w) {
    FreeImage(w);
    if (!shm) return;
    int width = w.inner.right - w.inner.left, height = w.inner.bottom - w.inner.top;
    w.shmImage = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &w.seg,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!w.shmImage) return;
    w.seg.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(w.shmImage->bytes_per_line) * height, IPC_CREAT | 0600);
    if (w.seg.shmid < 0) {
      XDestroyImage(w.shmImage);
      w.shmImage = nullptr;
      return;
    }
    void* at = shmat(w.seg.shmid, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
      // Not mapped here: the segment goes, and the pixels travel in requests.
      shmctl(w.seg.shmid, IPC_RMID, nullptr);
      XDestroyImage(w.shmImage);
      w.shmImage = nullptr;
      return;
    }
    w.seg.shmaddr = w.shmImage->data = static_cast<char*>(at);
    w.seg.readOnly = False;
    XShmAttach(dpy, &w.seg);
    XSync(dpy, False);
    shmctl(w.seg.shmid, IPC_RMID, nullptr);  // gone as soon as both sides let go
  }

  void Present(TXWindow& w) {
    if (w.damage.empty() || !w.mapped) return;
    TSurfaceView view;
    if (!GetWindowSurface(w.hwnd, view)) {
      w.damage.clear();
      return;
    }
    int width = w.inner.right - w.inner.left, height = w.inner.bottom - w.inner.top;
    if (w.shmImage && (w.shmImage->width != width || w.shmImage->height != height)) MakeImage(w);
    if (!w.shmImage && shm) MakeImage(w);
    RECT all{0, 0, width, height};
    for (const RECT& d : w.damage) {
      RECT r{d.left - w.frame.left, d.top - w.frame.top, d.right - w.frame.left, d.bottom - w.frame.top};
      RECT on;
      if (!IntersectRect(&on, &r, &all)) continue;
      on.right = std::min<LONG>(on.right, view.Width - w.frame.left);
      on.bottom = std::min<LONG>(on.bottom, view.Height - w.frame.top);
      if (on.right <= on.left || on.bottom <= on.top) continue;
      int cw = on.right - on.left, ch = on.bottom - on.top;
      if (w.shmImage) {
        for (int y = on.top; y < on.bottom; ++y)
          std::memcpy(w.shmImage->data + static_cast<ptrdiff_t>(y) * w.shmImage->bytes_per_line + on.left * 4,
                      view.Bits + (y + w.frame.top) * view.Pitch + (on.left + w.frame.left) * 4,
                      static_cast<size_t>(cw) * 4);
        XShmPutImage(dpy, w.xwin, gc, w.shmImage, on.left, on.top, on.left, on.top, static_cast<unsigned>(cw),
                     static_cast<unsigned>(ch), False);
      } else {
        XImage* img = XCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                   reinterpret_cast<char*>(const_cast<uint8_t*>(view.Bits)),
                                   static_cast<unsigned>(view.Width), static_cast<unsigned>(view.Height), 32,
                                   static_cast<int>(view.Pitch));
        if (!img) continue;
        XPutImage(dpy, w.xwin, gc, img, on.left + w.frame.left, on.top + w.frame.top, on.left, on.top,
                  static_cast<unsigned>(cw), static_cast<unsigned>(ch));
        img->data = nullptr;  // the surface's pixels are not Xlib's to free
        XDestroyImage(img);
      }
    }
    w.damage.clear();
  }

  void Handle(XEvent& e) {
    if (im && XFilterEvent(&e, 0)) return;
    auto it = byX.find(e.xany.window);
    HWND h = it == byX.end() ? nullptr : it->second;
    switch (e.type) {
      case MotionNotify: {
        // Moves that follow each other make one; a move after a button or
        // key must come after it, or a drag would end where the pointer
        // went next.
        while (XEventsQueued(dpy, QueuedAlready) > 0) {
          XEvent next;
          XPeekEvent(dpy, &next);
          if (next.type != MotionNotify || next.xany.window != e.xany.window) break;
          XNextEvent(dpy, &e);
        }
        InjectMouseMove(e.xmotion.x_root, e.xmotion.y_root);
        break;
      }
      case LeaveNotify:
        // Onto the desktop or another program's window no move reaches
        // us: the pointer's last place is where it left, so that the
        // window left hears WM_MOUSELEAVE. Into another window of ours
        // (one that opened under a pointer at rest, too) its own events
        // tell, and crossings of grabs starting or ending are no moves.
        if (h && e.xcrossing.mode == NotifyNormal && e.xcrossing.detail != NotifyInferior &&
            !OverOurs(POINT{e.xcrossing.x_root, e.xcrossing.y_root}))
          InjectMouseMove(e.xcrossing.x_root, e.xcrossing.y_root);
        break;
      case ButtonPress:
      case ButtonRelease: {
        bool down = e.type == ButtonPress;
        int x = e.xbutton.x_root, y = e.xbutton.y_root;
        switch (e.xbutton.button) {
          case Button1: InjectMouseButton(0, down, x, y); break;
          case Button2: InjectMouseButton(2, down, x, y); break;
          case Button3: InjectMouseButton(1, down, x, y); break;
          case Button4: if (down) InjectMouseWheel(WHEEL_DELTA, false, x, y); break;
          case Button5: if (down) InjectMouseWheel(-WHEEL_DELTA, false, x, y); break;
          case 6: if (down) InjectMouseWheel(-WHEEL_DELTA, true, x, y); break;
          case 7: if (down) InjectMouseWheel(WHEEL_DELTA, true, x, y); break;
          case 8: InjectMouseButton(3, down, x, y); break;
          case 9: InjectMouseButton(4, down, x, y); break;
          default: break;
        }
        break;
      }
      case KeyPress:
      case KeyRelease: {
        bool down = e.type == KeyPress;
        KeySym sym = 0;
        char buf[32] = {};
        int n = 0;
        String chars;
        TXWindow* w = Of(h);
        if (down && w && w->ic) {
          Status st;
          n = Xutf8LookupString(w->ic, &e.xkey, buf, sizeof buf - 1, &sym, &st);
          std::string more;
          if (st == XBufferOverflow && n > 0) {
            // An input method's text longer than the buffer: Xlib keeps it
            // for a second look with room enough.
            more.resize(static_cast<size_t>(n));
            n = Xutf8LookupString(w->ic, &e.xkey, more.data(), n, &sym, &st);
          }
          const char* got = more.empty() ? buf : more.data();
          if (st == XLookupChars || st == XLookupBoth) chars = UTF8Decode(UTF8String(got, static_cast<size_t>(std::max(n, 0))));
          if (st == XLookupChars) sym = XLookupKeysym(&e.xkey, 0);
        } else {
          n = XLookupString(&e.xkey, buf, sizeof buf - 1, &sym, nullptr);
          if (down && n > 0) chars = AnsiToString(AnsiString(buf, static_cast<size_t>(n)));
        }
        BYTE vk = KeysymToVk(sym);
        if (!vk) vk = KeysymToVk(XLookupKeysym(&e.xkey, 0));
        // Control characters come from the layout's own translation.
        WCHAR ch = (chars.size() == 1 && chars[0] >= 0x20 && chars[0] != 0x7F) ? chars[0] : 0;
        if (vk) {
          InjectKey(vk, down, ch);
        } else if (down) {
          // What no key stands for (an input method's text, a character
          // beyond the first plane) comes as Windows sends typed text: a
          // VK_PACKET press for each UTF-16 unit.
          for (WCHAR unit : chars) {
            if (unit < 0x20 || unit == 0x7F) continue;
            InjectKey(VK_PACKET, true, unit);
            InjectKey(VK_PACKET, false);
          }
        }
        break;
      }
      case FocusIn:
      case FocusOut:
        if (h && e.xfocus.mode != NotifyGrab && e.xfocus.mode != NotifyUngrab && e.xfocus.detail != NotifyInferior) {
          if (TXWindow* w = Of(h); w && w->ic) e.type == FocusIn ? XSetICFocus(w->ic) : XUnsetICFocus(w->ic);
          if (e.type == FocusIn) ReleaseModifiersLetGoElsewhere();
          DisplayFocus(h, e.type == FocusIn);
        }
        break;
      case ConfigureNotify: {
        TXWindow* w = Of(h);
        if (!w || !w->managed || e.xconfigure.serial < w->moveSerial) break;
        int rx = e.xconfigure.x, ry = e.xconfigure.y;
        if (!e.xconfigure.send_event) {
          ::Window child;
          XTranslateCoordinates(dpy, w->xwin, root, 0, 0, &rx, &ry, &child);
        }
        // The X window is the part inside the layer's own frame, wherever
        // the desktop draws its frame: the window's rectangle comes back
        // through the layer's widths. The desktop's widths differ; taking
        // them here shrank the window by the difference at every answer
        // to the move that followed, down to a pixel.
        w->inner = RECT{rx, ry, rx + e.xconfigure.width, ry + e.xconfigure.height};
        // Where the server has put the window is taken, not sent back to
        // it: placed by a frame other than ours, it would be moved again by
        // the difference at every answer, without end.
        applying = h;
        applyingRect = Outside(w->inner, w->frame);
        TScopeExit applied([this] { applying = nullptr; });
        DisplayWindowMoved(h, applyingRect);
        break;
      }
      case Expose: {
        TXWindow* w = Of(h);
        if (!w) break;
        RECT rc{e.xexpose.x + w->frame.left, e.xexpose.y + w->frame.top,
                e.xexpose.x + e.xexpose.width + w->frame.left, e.xexpose.y + e.xexpose.height + w->frame.top};
        DisplayExposed(h, rc);
        break;
      }
      case MapNotify:
        if (TXWindow* w = Of(h)) {
          w->mapped = true;
          if (w->managed && IsIconic(h)) DisplayWindowState(h, SW_RESTORE);
        }
        break;
      case UnmapNotify:
        if (TXWindow* w = Of(h)) {
          w->mapped = false;
          if (w->unmapping)
            w->unmapping = false;
          else if (w->managed)
            DisplayWindowState(h, SW_MINIMIZE);
        }
        break;
      case PropertyNotify:
        if (e.xproperty.state == PropertyDelete && !IsOurs(e.xproperty.window)) ContinueIncr(e.xproperty);
        if (TXWindow* w = Of(h); w && w->managed && e.xproperty.atom == netWmState) ReadWmState(*w);
        break;
      case SelectionRequest: Serve(e.xselectionrequest); break;
      case SelectionClear:
        if (e.xselectionclear.selection == clipboard && e.xselectionclear.window == util) {
          offering = false;
          // Someone else copied: take what they offer in, and know them as
          // the owner, so that the next look does not take it in again.
          lastOwner = XGetSelectionOwner(dpy, clipboard);
          TakeClipboard();
        }
        break;
      case ClientMessage:
        if (e.xclient.format != 32) break;  // nothing we speak comes in other units
        if (h && e.xclient.message_type == wmProtocols && static_cast<Atom>(e.xclient.data.l[0]) == wmDelete)
          DisplayCloseRequested(h);
        else if (h)
          XdndTargetMessage(e.xclient);
        else if (e.xclient.window == util)
          XdndSourceMessage(e.xclient);
        break;
      default: break;
    }
  }

  // A modifier let go while another program had the keyboard (the Alt of
  // a switch between programs) never came up here. On Windows the key
  // state is one for all programs: before a window of ours is active
  // again the state follows the server's, without messages (a lone Alt up
  // would open the menu bar).
  void ReleaseModifiersLetGoElsewhere() {
    if (GetActiveWindow() || GetFocus()) return;  // ours all along: its keys came here
    static const struct {
      BYTE vk;
      KeySym sym;
    } kModifiers[] = {{VK_LSHIFT, XK_Shift_L}, {VK_RSHIFT, XK_Shift_R}, {VK_LCONTROL, XK_Control_L},
                      {VK_RCONTROL, XK_Control_R}, {VK_LMENU, XK_Alt_L}, {VK_RMENU, XK_Alt_R},
                      {VK_LWIN, XK_Super_L}, {VK_RWIN, XK_Super_R}};
    char held[32] = {};
    XQueryKeymap(dpy, held);
    BYTE state[256];
    GetKeyboardState(state);
    bool changed = false;
    for (const auto& m : kModifiers) {
      if (!(GetAsyncKeyState(m.vk) & 0x8000)) continue;
      KeyCode code = XKeysymToKeycode(dpy, m.sym);
      if (code && (held[code / 8] & (1 << (code % 8)))) continue;
      InjectKey(m.vk, false);  // no window is active: only the state changes
      state[m.vk] &= 0x7F;
      changed = true;
    }
    if (!changed) return;
    for (BYTE generic : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
      BYTE left = generic == VK_SHIFT ? VK_LSHIFT : generic == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
      if (!((state[left] | state[left + 1]) & 0x80)) state[generic] &= 0x7F;
    }
    SetKeyboardState(state);
  }

  bool OverOurs(POINT pt) const {
    for (const auto& [h, w] : wins)
      if (w.mapped && PtInRect(&w.inner, pt)) return true;
    return false;
  }

  // The window manager maximised, restored or hid a form.
  void ReadWmState(TXWindow& w) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Any program may set the property, in any unit: only a list of
    // 32-bit items holds atoms (Xlib hands each out as a long).
    if (XGetWindowProperty(dpy, w.xwin, netWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) !=
            Success ||
        !data || type != XA_ATOM || format != 32) {
      if (data) XFree(data);
      return;
    }
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    bool vert = false, horz = false, gone = false;
    for (unsigned long i = 0; i < count; ++i) {
      vert |= atoms[i] == maxVert;
      horz |= atoms[i] == maxHorz;
      gone |= atoms[i] == hidden;
    }
    XFree(data);
    if (gone) return;  // minimising comes as the unmap
    bool maximised = vert && horz;
    if (maximised != (IsZoomed(w.hwnd) != FALSE)) DisplayWindowState(w.hwnd, maximised ? SW_MAXIMIZE : SW_RESTORE);
  }

  // ------------------------------------------------------------------------
  // Selections: what CLIPBOARD and XdndSelection carry, in which X targets.

  // An X target and the layer's format behind it.
  enum class TFlavourKind { Utf8Text, AnsiText, Html, Rtf, Csv, UriList };
  struct TFlavour {
    Atom target;
    UINT format;
    TFlavourKind kind;
  };
  std::vector<TFlavour> flavours;  // in the order we prefer to take them

  // What a selection we own holds: the clipboard, or the data of a drag.
  struct TSource {
    std::function<bool(UINT)> has;
    std::function<bool(UINT, TBytes&)> render;
  };

  TSource ClipboardSource() {
    if (offering)
      return TSource{[](UINT f) { return f == CF_UNICODETEXT; },
                     [this](UINT f, TBytes& out) {
                       if (f != CF_UNICODETEXT) return false;
                       const uint8_t* p = reinterpret_cast<const uint8_t*>(offered.c_str());
                       out.assign(p, p + (offered.size() + 1) * sizeof(char16_t));
                       return true;
                     }};
    return TSource{[](UINT f) { return IsClipboardFormatAvailable(f) != FALSE; },
                   [](UINT f, TBytes& out) {
                     if (!OpenClipboard(nullptr)) return false;
                     HANDLE h = GetClipboardData(f);
                     if (h) out = GlobalBlockBytes(static_cast<HGLOBAL>(h));
                     CloseClipboard();
                     return h != nullptr;
                   }};
  }

  static TSource DataSource(IDataObject* data) {
    return TSource{[data](UINT f) {
                     FORMATETC fe;
                     fe.cfFormat = static_cast<CLIPFORMAT>(f);
                     fe.tymed = TYMED_HGLOBAL | TYMED_ISTREAM;
                     return f <= 0xFFFF && data->QueryGetData(&fe) == S_OK;
                   },
                   [data](UINT f, TBytes& out) {
                     return f <= 0xFFFF && RenderDataObjectFormat(data, static_cast<CLIPFORMAT>(f), out);
                   }};
  }

  std::vector<Atom> TargetsOf(const TSource& src) {
    std::vector<Atom> out;
    std::map<UINT, bool> has;
    for (const TFlavour& f : flavours) {
      auto it = has.find(f.format);
      if (it == has.end()) it = has.emplace(f.format, src.has(f.format)).first;
      if (it->second) out.push_back(f.target);
    }
    return out;
  }

  // The bytes up to the first zero of a block holding text of `unit` bytes
  // a character.
  static std::string_view UpToZero(const TBytes& b, size_t unit) {
    size_t n = 0;
    while (n + unit <= b.size()) {
      bool zero = true;
      for (size_t i = 0; i < unit; ++i) zero &= b[n + i] == 0;
      if (zero) break;
      n += unit;
    }
    return std::string_view(reinterpret_cast<const char*>(b.data()), n);
  }

  static String Utf16Of(const TBytes& b) {
    std::string_view v = UpToZero(b, 2);
    String s(v.size() / 2, u'\0');
    if (!v.empty()) std::memcpy(s.data(), v.data(), v.size());
    return s;
  }

  static TBytes BlockOf(std::string_view bytes) {
    TBytes b(bytes.begin(), bytes.end());
    b.push_back(0);
    return b;
  }

  static TBytes BlockOf(const String& text) {
    TBytes b((text.size() + 1) * sizeof(char16_t), 0);
    if (!text.empty()) std::memcpy(b.data(), text.data(), text.size() * sizeof(char16_t));
    return b;
  }

  bool Render(const TFlavour& f, const TSource& src, std::string& out) {
    TBytes b;
    if (!src.render(f.format, b)) return false;
    switch (f.kind) {
      case TFlavourKind::Utf8Text: out = UTF8Encode(Utf16Of(b)); return true;
      case TFlavourKind::AnsiText: out = StringToAnsi(Utf16Of(b)); return true;
      case TFlavourKind::Html: out = HtmlFromClipboardHtml(UpToZero(b, 1)); return true;
      case TFlavourKind::Rtf: out = std::string(UpToZero(b, 1)); return true;
      case TFlavourKind::Csv: out = UTF8Encode(AnsiToString(UpToZero(b, 1))); return true;
      case TFlavourKind::UriList: {
        std::vector<String> names = ReadDropFiles(b.data(), b.size());
        if (names.empty()) return false;
        out = UriListFromNames(names);
        return !out.empty();
      }
    }
    return false;
  }

  // The block of the layer's format made of what another program sent.
  bool Take(const TFlavour& f, const std::string& bytes, TBytes& block) {
    switch (f.kind) {
      case TFlavourKind::Utf8Text: block = BlockOf(UTF8Decode(bytes)); return true;
      case TFlavourKind::AnsiText: block = BlockOf(AnsiToString(bytes)); return true;
      case TFlavourKind::Html: block = BlockOf(ClipboardHtmlFromHtml(bytes)); return true;
      case TFlavourKind::Rtf: block = BlockOf(bytes); return true;
      case TFlavourKind::Csv: block = BlockOf(std::string_view(StringToAnsi(UTF8Decode(bytes)))); return true;
      case TFlavourKind::UriList: {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        std::vector<String> names = NamesFromUriList(bytes, host);
        if (names.empty()) return false;
        HDROP drop = CreateDropFiles(names, POINT{0, 0});
        if (!drop) return false;
        block = GlobalBlockBytes(reinterpret_cast<HGLOBAL>(drop));
        DragFinish(drop);
        return true;
      }
    }
    return false;
  }

  // Above this a property goes in pieces (INCR): one request must stay
  // below the server's limit.
  size_t MaxPiece() const { return static_cast<size_t>(XMaxRequestSize(dpy)) * 4 - 1024; }

  struct TIncrOut {
    ::Window requestor;
    Atom property, type;
    std::shared_ptr<const std::string> bytes;  // shared by the transfers of one rendering
    size_t sent = 0;
    std::chrono::steady_clock::time_point touched;
  };
  std::vector<TIncrOut> incrOut;
  // The clipboard's last rendering for a target, kept while the clipboard
  // holds what it was made of: requestors asking again and again cost one.
  struct TRendered {
    DWORD seq = 0;
    bool offering = false;
    Atom target = 0;
    std::shared_ptr<const std::string> bytes;
  } rendered;

  bool IsOurs(::Window w) const { return w == util || byX.count(w) != 0; }

  // What is held for requestors that take an answer in pieces: other
  // programs ask as often as they like and need not read what they asked.
  static constexpr size_t kIncrPerRequestor = 4;
  static constexpr size_t kIncrHeldBytes = 64u << 20;
  static constexpr auto kIncrUnread = std::chrono::seconds(5);

  // Gives up the transfers whose requestors have not read for a while.
  void DropUnreadIncr() {
    if (incrOut.empty()) return;
    auto now = std::chrono::steady_clock::now();
    std::erase_if(incrOut, [&](const TIncrOut& t) { return now - t.touched > kIncrUnread; });
  }

  // Puts an answer on the requestor's property, announced as INCR when it
  // is larger than one request; false when it is more than we hold for it.
  bool PutProperty(::Window requestor, Atom property, Atom type, std::shared_ptr<const std::string> bytes) {
    if (bytes->size() <= MaxPiece() || IsOurs(requestor)) {
      XChangeProperty(dpy, requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes->data()), static_cast<int>(bytes->size()));
      return true;
    }
    // A new request on a property replaces the transfer on it.
    DropUnreadIncr();
    std::erase_if(incrOut, [&](const TIncrOut& t) { return t.requestor == requestor && t.property == property; });
    auto now = std::chrono::steady_clock::now();
    size_t held = 0, ofRequestor = 0;
    for (const TIncrOut& t : incrOut) {
      held += t.bytes->size();
      if (t.requestor == requestor) ++ofRequestor;
    }
    if (ofRequestor >= kIncrPerRequestor || bytes->size() > kIncrHeldBytes - std::min(held, kIncrHeldBytes))
      return false;
    XSelectInput(dpy, requestor, PropertyChangeMask);
    long size = static_cast<long>(bytes->size());
    XChangeProperty(dpy, requestor, property, incr, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&size),
                    1);
    incrOut.push_back(TIncrOut{requestor, property, type, std::move(bytes), 0, now});
    return true;
  }

  // The requestor took the last piece away: the next one, and after the
  // last an empty one that ends the transfer.
  void ContinueIncr(const XPropertyEvent& p) {
    for (auto it = incrOut.begin(); it != incrOut.end(); ++it) {
      if (it->requestor != p.window || it->property != p.atom) continue;
      size_t n = std::min(MaxPiece(), it->bytes->size() - it->sent);
      XChangeProperty(dpy, it->requestor, it->property, it->type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(it->bytes->data() + it->sent), static_cast<int>(n));
      it->sent += n;
      it->touched = std::chrono::steady_clock::now();
      if (n == 0) {
        ::Window w = it->requestor;
        incrOut.erase(it);
        bool more = std::any_of(incrOut.begin(), incrOut.end(), [&](const TIncrOut& t) { return t.requestor == w; });
        if (!more) XSelectInput(dpy, w, NoEventMask);
      }
      return;
    }
  }

  void Serve(const XSelectionRequestEvent& r) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = r.display;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = 0;
    Atom property = r.property ? r.property : r.target;
    std::optional<TSource> src;
    if (r.owner == util && r.selection == clipboard) src = ClipboardSource();
    if (r.owner == util && r.selection == xdndSelection && outgoing) src = DataSource(outgoing->data.Get());
    if (src) {
      if (r.target == targets) {
        std::vector<Atom> list = TargetsOf(*src);
        list.insert(list.begin(), targets);
        std::vector<long> wire(list.begin(), list.end());
        XChangeProperty(dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(wire.data()), static_cast<int>(wire.size()));
        reply.property = property;
      } else {
        const bool ofClipboard = r.selection == clipboard;
        const DWORD seq = GetClipboardSequenceNumber();
        for (const TFlavour& f : flavours) {
          if (f.target != r.target || !src->has(f.format)) continue;
          std::shared_ptr<const std::string> bytes;
          if (ofClipboard && rendered.bytes && rendered.seq == seq && rendered.offering == offering &&
              rendered.target == f.target) {
            bytes = rendered.bytes;
          } else {
            std::string made;
            if (!Render(f, *src, made)) continue;
            bytes = std::make_shared<const std::string>(std::move(made));
            if (ofClipboard) rendered = TRendered{seq, offering, f.target, bytes};
          }
          if (PutProperty(r.requestor, property, r.target, std::move(bytes))) reply.property = property;
          break;
        }
      }
    }
    XSendEvent(dpy, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  }

  using TDeadline = std::chrono::steady_clock::time_point;
  static TDeadline DeadlineIn(DWORD ms) { return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms); }

  // Waits up to `ms` for an event `want` picks, serving other programs'
  // requests meanwhile: two programs asking each other at once both get
  // their answers.
  bool WaitFor(XEvent& out, const std::function<bool(const XEvent&)>& want, DWORD ms) {
    return WaitFor(out, want, DeadlineIn(ms));
  }
  bool WaitFor(XEvent& out, const std::function<bool(const XEvent&)>& want, TDeadline deadline) {
    auto match = [](Display*, XEvent* e, XPointer arg) -> int {
      return (*reinterpret_cast<const std::function<bool(const XEvent&)>*>(arg))(*e) ? True : False;
    };
    auto serving = [](Display*, XEvent* e, XPointer arg) -> int {
      auto* self = reinterpret_cast<TImpl*>(arg);
      if (e->type == SelectionRequest) return True;
      return e->type == PropertyNotify && e->xproperty.state == PropertyDelete && !self->IsOurs(e->xproperty.window);
    };
    for (;;) {
      if (!Usable()) return false;
      XFlush(dpy);
      if (XCheckIfEvent(dpy, &out, match, reinterpret_cast<XPointer>(const_cast<std::function<bool(const XEvent&)>*>(&want))))
        return true;
      XEvent other;
      while (Usable() && XCheckIfEvent(dpy, &other, serving, reinterpret_cast<XPointer>(this))) {
        if (other.type == SelectionRequest)
          Serve(other.xselectionrequest);
        else
          ContinueIncr(other.xproperty);
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
      ::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 20)));
    }
  }

  // Reads a property of ours and deletes it; false when it is absent or
  // larger than we take.
  bool ReadProperty(Atom property, Atom& type, int& format, std::string& bytes) {
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, util, property, 0, kMaxSelection / 4, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success) {
      if (data) XFree(data);
      return false;
    }
    bool ok = type != 0 && after == 0;
    if (ok && format == 8) bytes.assign(reinterpret_cast<const char*>(data), count);
    else if (ok && format == 32) bytes.assign(reinterpret_cast<const char*>(data), count * sizeof(long));
    else ok = ok && count == 0;
    if (data) XFree(data);
    return ok;
  }
  static constexpr long kMaxSelection = 64L << 20;
  // The longest a fetch that runs inside the message loop (another
  // program's clipboard taken in, a drop's data) holds it, in all.
  static constexpr DWORD kLoopFetchMs = 2000;

  // Asks the owner of `selection` for `target` and waits until `deadline`
  // for the whole answer, taken in pieces when it comes as INCR: an owner
  // that sends each piece just in time would otherwise hold us as long as
  // it likes.
  bool Fetch(Atom selection, Atom target, Time time, std::string& bytes, Atom& type, int& format,
             TDeadline deadline) {
    fetchTimedOut = false;
    if (!Usable()) return false;
    XDeleteProperty(dpy, util, transfer);
    XConvertSelection(dpy, selection, target, transfer, util, time);
    XEvent e;
    if (!WaitFor(e, [&](const XEvent& x) {
          return x.type == SelectionNotify && x.xselection.requestor == util && x.xselection.selection == selection;
        }, deadline)) {
      fetchTimedOut = true;
      return false;
    }
    if (e.xselection.property != transfer) return false;
    if (!ReadProperty(transfer, type, format, bytes)) return false;
    if (type != incr) return true;
    // In pieces: each new value is read and deleted, an empty one ends it.
    bytes.clear();
    for (;;) {
      if (!WaitFor(e, [&](const XEvent& x) {
            return x.type == PropertyNotify && x.xproperty.window == util && x.xproperty.atom == transfer &&
                   x.xproperty.state == PropertyNewValue;
          }, deadline)) {
        fetchTimedOut = true;
        return false;
      }
      std::string piece;
      Atom t = 0;
      int f = 0;
      if (!ReadProperty(transfer, t, f, piece)) {
        if (t == 0) continue;  // an old notice of a value already taken
        return false;          // larger than we take, or in no unit we read
      }
      // An owner that announces a transfer again instead of sending its
      // data would hold us here for as long as it goes on.
      if (t == incr) return false;
      type = t;
      format = f;
      if (piece.empty()) return true;
      if (bytes.size() + piece.size() > static_cast<size_t>(kMaxSelection)) return false;
      bytes += piece;
    }
  }

  // The last Fetch got no answer in time: an owner that hangs is asked
  // nothing more, so that it holds us up once, not once a target.
  bool fetchTimedOut = false;

  // The targets the owner of a selection offers; false when it answers none.
  bool FetchTargets(Atom selection, Time time, std::vector<Atom>& out, TDeadline deadline) {
    std::string bytes;
    Atom type = 0;
    int format = 0;
    if (!Fetch(selection, targets, time, bytes, type, format, deadline) || type != XA_ATOM || format != 32) return false;
    const long* v = reinterpret_cast<const long*>(bytes.data());
    for (size_t i = 0; i < bytes.size() / sizeof(long); ++i) out.push_back(static_cast<Atom>(v[i] & 0xFFFFFFFFul));
    return true;
  }

  // What another program offers on a selection, as the layer's blocks: per
  // format the first target that came through. None when the owner did not
  // answer by `deadline`: what came of a transfer given up is not taken.
  TFormatBlocks FetchBlocks(Atom selection, const std::vector<Atom>& offered, Time time, TDeadline deadline) {
    TFormatBlocks blocks;
    for (const TFlavour& f : flavours) {
      if (std::find(offered.begin(), offered.end(), f.target) == offered.end()) continue;
      bool have = std::any_of(blocks.begin(), blocks.end(), [&](const auto& b) { return b.first == f.format; });
      if (have) continue;
      std::string bytes;
      Atom type = 0;
      int format = 0;
      if (!Fetch(selection, f.target, time, bytes, type, format, deadline) || format != 8) {
        if (fetchTimedOut) return {};
        continue;
      }
      TBytes block;
      if (Take(f, bytes, block)) blocks.emplace_back(static_cast<CLIPFORMAT>(f.format), std::move(block));
    }
    return blocks;
  }

  // Someone else owns CLIPBOARD: their text and registered formats are
  // taken into the clipboard, in place of what it held.
  void TakeClipboard() {
    // One deadline for the whole of it: this runs inside the message loop.
    const TDeadline deadline = DeadlineIn(kLoopFetchMs);
    std::vector<Atom> offered;
    if (!FetchTargets(clipboard, CurrentTime, offered, deadline)) {
      if (fetchTimedOut) return;
      offered = {utf8, XA_STRING};  // an old owner without TARGETS may still have text
    }
    TFormatBlocks blocks = FetchBlocks(clipboard, offered, CurrentTime, deadline);
    // What the new owner holds replaces ours even when we can take none of
    // it, or what we copied before would still paste; an owner that hangs
    // changes nothing.
    if (offering || (blocks.empty() && fetchTimedOut)) return;
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    for (const auto& [format, block] : blocks)
      if (HGLOBAL mem = GlobalBlockFrom(block.data(), block.size()))
        if (!SetClipboardData(format, mem)) GlobalFree(mem);
    CloseClipboard();
    clipboardSeq = GetClipboardSequenceNumber();  // ours now, not to be offered back
  }

  // Called as the GUI thread goes idle: what is copied here is offered to
  // the desktop, and a new owner there is noticed (twice a second at most).
  void SyncClipboard() {
    DropUnreadIncr();
    DWORD seq = GetClipboardSequenceNumber();
    if (seq != clipboardSeq) {
      clipboardSeq = seq;
      if (!TargetsOf(ClipboardSource()).empty()) {
        offering = false;
        XSetSelectionOwner(dpy, clipboard, util, CurrentTime);
      }
    }
    auto now = std::chrono::steady_clock::now();
    if (now - ownerChecked < std::chrono::milliseconds(500)) return;
    ownerChecked = now;
    ::Window owner = XGetSelectionOwner(dpy, clipboard);
    if (owner != lastOwner) {
      lastOwner = owner;
      if (owner && owner != util) TakeClipboard();
    }
  }

  // ------------------------------------------------------------------------
  // Drag and drop with other programs (XDND).

  static constexpr long kXdndVersion = 5;
  static constexpr long kXdndOldest = 3;

  static Atom AtomAt(const XClientMessageEvent& m, int i) {
    return static_cast<Atom>(static_cast<unsigned long>(m.data.l[i]) & 0xFFFFFFFFul);
  }

  DWORD EffectOfAction(Atom a) const {
    if (a == xdndActionMove) return DROPEFFECT_MOVE;
    if (a == xdndActionLink) return DROPEFFECT_LINK;
    return DROPEFFECT_COPY;  // copy, ask and private actions
  }

  Atom ActionOfEffect(DWORD effect, Atom preferred) const {
    if (effect & EffectOfAction(preferred)) return preferred;
    if (effect & DROPEFFECT_COPY) return xdndActionCopy;
    if (effect & DROPEFFECT_MOVE) return xdndActionMove;
    if (effect & DROPEFFECT_LINK) return xdndActionLink;
    return 0;
  }

  // The modifier keys and buttons held now, as the drop calls take them.
  DWORD PointerKeys() {
    ::Window r, c;
    int rx, ry, wx, wy;
    unsigned mask = 0;
    if (!XQueryPointer(dpy, root, &r, &c, &rx, &ry, &wx, &wy, &mask)) return 0;
    DWORD k = 0;
    if (mask & Button1Mask) k |= MK_LBUTTON;
    if (mask & Button3Mask) k |= MK_RBUTTON;
    if (mask & Button2Mask) k |= MK_MBUTTON;
    if (mask & ShiftMask) k |= MK_SHIFT;
    if (mask & ControlMask) k |= MK_CONTROL;
    if (mask & Mod1Mask) k |= MK_ALT;
    return k;
  }

  // A client message about window `to`, delivered to `via` when given (a
  // drop proxy of `to`).
  void SendClient(::Window to, Atom type, long l0, long l1, long l2, long l3, long l4, ::Window via = 0) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.display = dpy;
    ev.xclient.window = to;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[2] = l2;
    ev.xclient.data.l[3] = l3;
    ev.xclient.data.l[4] = l4;
    XSendEvent(dpy, via ? via : to, False, NoEventMask, &ev);
  }

  // A drag another program runs over one of our windows.
  struct TIncoming {
    ::Window source = 0, xwin = 0;
    long version = 0;
    std::vector<Atom> types;
    bool fetched = false;
    Ref<IDataObject> data;
    std::shared_ptr<TDropTracker> tracker;  // held on the stack too while a target runs
    POINT pt{};
    DWORD ok = DROPEFFECT_NONE;
    Atom action = 0;
  };
  std::unique_ptr<TIncoming> incoming;

  // An atom (or window) list property of another program's window, at most
  // `max` long. A window that is gone answers BadWindow, which the error
  // handler lets pass, and reads as no property.
  bool ReadAtoms(::Window w, Atom property, std::vector<Atom>& out, long max, Atom kind = XA_ATOM) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int rc = XGetWindowProperty(dpy, w, property, 0, max, False, kind, &type, &format, &count, &after, &data);
    bool ok = rc == Success && type == kind && format == 32 && data;
    if (ok) {
      const long* v = reinterpret_cast<const long*>(data);
      for (unsigned long i = 0; i < count; ++i) out.push_back(static_cast<Atom>(v[i] & 0xFFFFFFFFul));
    }
    if (data) XFree(data);
    return ok;
  }

  void LeaveIncoming() {
    if (!incoming) return;
    std::unique_ptr<TIncoming> gone = std::move(incoming);
    if (gone->tracker) gone->tracker->Leave();
  }

  void XdndTargetMessage(const XClientMessageEvent& m) {
    ::Window source = AtomAt(m, 0);
    if (m.message_type == xdndEnter) {
      long version = (static_cast<unsigned long>(m.data.l[1]) >> 24) & 0xFF;
      if (version < kXdndOldest || version > kXdndVersion || !source) return;
      LeaveIncoming();  // a new drag replaces one that never left
      auto in = std::make_unique<TIncoming>();
      in->source = source;
      in->xwin = m.window;
      in->version = version;
      if (m.data.l[1] & 1) {
        if (!ReadAtoms(source, xdndTypeList, in->types, 1024)) return;
      } else {
        for (int i = 2; i < 5; ++i)
          if (Atom a = AtomAt(m, i)) in->types.push_back(a);
      }
      incoming = std::move(in);
      return;
    }
    if (!incoming || source != incoming->source || m.window != incoming->xwin) return;
    if (m.message_type == xdndPosition) {
      unsigned long xy = static_cast<unsigned long>(m.data.l[2]);
      incoming->pt = POINT{static_cast<LONG>((xy >> 16) & 0xFFFF), static_cast<LONG>(xy & 0xFFFF)};
      Time time = static_cast<Time>(static_cast<unsigned long>(m.data.l[3]) & 0xFFFFFFFFul);
      incoming->action = AtomAt(m, 4);
      incoming->ok = EffectOfAction(incoming->action);
      if (!incoming->fetched) {
        // The data is taken at the first position, so that the targets see
        // it from DragEnter on.
        incoming->fetched = true;
        TFormatBlocks blocks;
        if (XGetSelectionOwner(dpy, xdndSelection) == incoming->source)
          blocks = FetchBlocks(xdndSelection, incoming->types, time, DeadlineIn(kLoopFetchMs));
        if (!incoming) return;  // the source gave up meanwhile
        if (!blocks.empty()) {
          incoming->data = CreateBlockDataObject(std::move(blocks));
          incoming->tracker = std::make_shared<TDropTracker>(incoming->data.Get());
        }
      }
      DWORD effect = DROPEFFECT_NONE;
      ::Window to = incoming->source, from = incoming->xwin;
      {
        // A raising target still gets its refusal sent.
        TScopeExit answer([&] {
          Atom a = ActionOfEffect(effect, incoming ? incoming->action : xdndActionCopy);
          SendClient(to, xdndStatus, static_cast<long>(from), (a ? 1 : 0) | 2, 0, 0, static_cast<long>(a));
        });
        std::shared_ptr<TDropTracker> tracker = incoming->tracker;
        Ref<IDataObject> data = incoming->data;
        if (tracker) effect = tracker->Over(incoming->pt, PointerKeys(), incoming->ok);
      }
      return;
    }
    if (m.message_type == xdndLeave) {
      LeaveIncoming();
      return;
    }
    if (m.message_type == xdndDrop) {
      std::unique_ptr<TIncoming> in = std::move(incoming);
      DWORD effect = DROPEFFECT_NONE;
      TScopeExit finish([&] {
        Atom a = ActionOfEffect(effect, in->action);
        bool v5 = in->version >= 5;
        SendClient(in->source, xdndFinished, static_cast<long>(in->xwin), v5 && a ? 1 : 0, v5 ? static_cast<long>(a) : 0,
                   0, 0);
        XFlush(dpy);
      });
      if (in->tracker) effect = in->tracker->Drop(in->pt, PointerKeys(), in->ok);
    }
  }

  // A drag of ours (DoDragDrop) over other programs' windows.
  struct TOutgoing {
    Ref<IDataObject> data;
    DWORD ok = DROPEFFECT_NONE;
    std::vector<Atom> types;
    bool grabbed = false;
    ::Window target = 0;  // the window under the pointer, named in every message
    ::Window proxy = 0;   // where the messages go instead, when the target has a proxy
    long version = 0;
    bool waiting = false;  // a position went out and its status has not come
    bool pending = false;  // a newer position waits for that status
    POINT pendingPt{};
    Atom pendingAction = 0;
    POINT pt{};
    bool accepted = false;
    Atom action = 0;  // what the target said it would do
    bool finished = false;
    bool finishedOk = false;
    Atom finishedAction = 0;
  };
  std::unique_ptr<TOutgoing> outgoing;

  long AwareVersion(::Window w) {
    std::vector<Atom> v;
    if (!ReadAtoms(w, xdndAware, v, 1) || v.empty()) return 0;
    long version = static_cast<long>(v[0]);
    return version >= kXdndOldest ? std::min(version, kXdndVersion) : 0;
  }

  ::Window ProxyProperty(::Window w) {
    std::vector<Atom> v;
    return ReadAtoms(w, xdndProxy, v, 1, XA_WINDOW) && !v.empty() ? static_cast<::Window>(v[0]) : 0;
  }

  // Whether drops on `w` are taken: the XDND version (0 when not), and the
  // window the messages go to. A window may hand them to a proxy (desktops
  // do so for the root window); the proxy then is the one that must be
  // XdndAware. A proxy that does not name itself as its own proxy, or that
  // is gone, was left behind by a program that ended: it is ignored.
  long DropTargetVersion(::Window w, ::Window& proxy) {
    proxy = 0;
    ::Window p = ProxyProperty(w);
    if (p && p != w && ProxyProperty(p) == p) {
      long v = AwareVersion(p);
      if (v) proxy = p;
      return v;
    }
    return AwareVersion(w);
  }

  // What is under the point, from the top: false for one of our windows,
  // else true with the XDND-aware window found on the way down (or none),
  // and the proxy that takes its messages (or none). Over the bare root
  // window the root itself is asked.
  bool ForeignTargetAt(POINT pt, ::Window& aware, ::Window& proxy, long& version) {
    aware = proxy = 0;
    version = 0;
    ::Window w = root;
    for (int depth = 0; depth < 64; ++depth) {
      ::Window child = 0;
      int cx, cy;
      if (!XTranslateCoordinates(dpy, root, w, pt.x, pt.y, &cx, &cy, &child)) return true;
      if (!child && w != root) return true;
      if (child) w = child;
      if (IsOurs(w)) return false;
      if (long v = DropTargetVersion(w, proxy)) {
        aware = w;
        version = v;
        return true;
      }
      if (!child) return true;
    }
    return true;
  }

  // An XDND message of our drag to the target, through its proxy if it has one.
  void SendToTarget(Atom type, long l1, long l2, long l3, long l4) {
    SendClient(outgoing->target, type, static_cast<long>(util), l1, l2, l3, l4, outgoing->proxy);
  }

  void LeaveTarget() {
    if (!outgoing || !outgoing->target) return;
    SendToTarget(xdndLeave, 0, 0, 0, 0);
    outgoing->target = outgoing->proxy = 0;
    outgoing->waiting = outgoing->pending = outgoing->accepted = false;
    XFlush(dpy);
  }

  void SendPosition(POINT pt, Atom action) {
    TOutgoing& o = *outgoing;
    if (o.waiting) {
      o.pending = true;
      o.pendingPt = pt;
      o.pendingAction = action;
      return;
    }
    long xy = (static_cast<long>(pt.x & 0xFFFF) << 16) | (pt.y & 0xFFFF);
    SendToTarget(xdndPosition, 0, xy, CurrentTime, static_cast<long>(action));
    o.waiting = true;
    XFlush(dpy);
  }

  Atom ActionForKeys(DWORD keys, DWORD ok) const {
    DWORD want = (keys & MK_CONTROL) && (keys & MK_SHIFT) ? DROPEFFECT_LINK
                 : (keys & MK_CONTROL)                    ? DROPEFFECT_COPY
                 : (keys & MK_SHIFT)                      ? DROPEFFECT_MOVE
                                                          : DROPEFFECT_MOVE;
    if (!(ok & want)) want = ok & DROPEFFECT_MOVE ? DROPEFFECT_MOVE : ok & DROPEFFECT_COPY ? DROPEFFECT_COPY
                                                                                           : DROPEFFECT_LINK;
    return want == DROPEFFECT_COPY ? xdndActionCopy : want == DROPEFFECT_MOVE ? xdndActionMove : xdndActionLink;
  }

  DWORD OutgoingEffect() const {
    if (!outgoing->accepted) return DROPEFFECT_NONE;
    return EffectOfAction(outgoing->action) & outgoing->ok;
  }

  // Answers of the program we drag over, sent to our selection window. A
  // proxy may answer in the target's name or in its own.
  void XdndSourceMessage(const XClientMessageEvent& m) {
    if (!outgoing || !outgoing->target) return;
    ::Window from = AtomAt(m, 0);
    if (from != outgoing->target && (!outgoing->proxy || from != outgoing->proxy)) return;
    TOutgoing& o = *outgoing;
    if (m.message_type == xdndStatus) {
      DWORD before = OutgoingEffect();
      o.waiting = false;
      o.accepted = (m.data.l[1] & 1) != 0;
      o.action = o.accepted ? AtomAt(m, 4) : 0;
      if (o.accepted && !o.action) o.action = xdndActionCopy;
      if (o.pending) {
        o.pending = false;
        SendPosition(o.pendingPt, o.pendingAction);
      } else if (OutgoingEffect() != before) {
        InjectMouseMove(o.pt.x, o.pt.y);  // the drag loop shows the new effect
      }
    } else if (m.message_type == xdndFinished) {
      o.finished = true;
      o.finishedOk = o.version < 5 || (m.data.l[1] & 1) != 0;
      o.finishedAction = o.version >= 5 ? AtomAt(m, 2) : o.action;
    }
  }

  bool IsSourceAnswer(const XEvent& x) const {
    return x.type == ClientMessage && x.xclient.window == util && x.xclient.format == 32 &&
           (x.xclient.message_type == xdndStatus || x.xclient.message_type == xdndFinished);
  }

  // A cursor of the layer's own drawing, made into an X cursor of two
  // colours: its opaque pixels, dark ones black and light ones white.
  Cursor ImageCursor(HCURSOR c) {
    auto it = imageCursors.find(c);
    if (it != imageCursors.end()) return it->second;
    Cursor made = 0;
    ICONINFO ii;
    if (GetIconInfo(c, &ii)) {
      HDC dc = CreateCompatibleDC(nullptr);
      auto read = [&](HBITMAP b, int& w, int& h, std::vector<uint32_t>& px) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        if (!b || !GetDIBits(dc, b, 0, 0, nullptr, &bi, DIB_RGB_COLORS)) return false;
        w = bi.bmiHeader.biWidth;
        h = std::abs(bi.bmiHeader.biHeight);
        if (w <= 0 || h <= 0 || w > 256 || h > 512) return false;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biCompression = BI_RGB;
        px.assign(static_cast<size_t>(w) * h, 0);
        return GetDIBits(dc, b, 0, static_cast<UINT>(h), px.data(), &bi, DIB_RGB_COLORS) == h;
      };
      int mw = 0, mh = 0, cw = 0, ch = 0;
      std::vector<uint32_t> mask, color;
      bool ok = read(ii.hbmMask, mw, mh, mask);
      // A cursor without colours holds its XOR image below the mask.
      if (ok && ii.hbmColor) ok = read(ii.hbmColor, cw, ch, color) && cw == mw && ch == mh;
      else if (ok) ok = (mh % 2) == 0 && (mh /= 2) > 0;
      if (ok) {
        int stride = (mw + 7) / 8;
        std::vector<char> src(static_cast<size_t>(stride) * mh, 0), opaque(src.size(), 0);
        for (int y = 0; y < mh; ++y)
          for (int x = 0; x < mw; ++x) {
            size_t i = static_cast<size_t>(y) * mw + x;
            uint32_t v = ii.hbmColor ? color[i] : mask[i + static_cast<size_t>(mw) * mh];
            bool shown = (mask[i] & 0xFFFFFF) == 0;
            int luma = ((v >> 16) & 0xFF) * 3 + ((v >> 8) & 0xFF) * 6 + (v & 0xFF);
            size_t bit = static_cast<size_t>(y) * stride + x / 8;
            if (shown) opaque[bit] |= static_cast<char>(1 << (x % 8));
            if (shown && luma < 128 * 10) src[bit] |= static_cast<char>(1 << (x % 8));
          }
        Pixmap s = XCreateBitmapFromData(dpy, root, src.data(), static_cast<unsigned>(mw), static_cast<unsigned>(mh));
        Pixmap m = XCreateBitmapFromData(dpy, root, opaque.data(), static_cast<unsigned>(mw), static_cast<unsigned>(mh));
        XColor black{}, white{};
        white.red = white.green = white.blue = 0xFFFF;
        made = XCreatePixmapCursor(dpy, s, m, &black, &white, std::min<unsigned>(ii.xHotspot, mw - 1),
                                   std::min<unsigned>(ii.yHotspot, mh - 1));
        XFreePixmap(dpy, s);
        XFreePixmap(dpy, m);
      }
      DeleteDC(dc);
      if (ii.hbmMask) DeleteObject(ii.hbmMask);
      if (ii.hbmColor) DeleteObject(ii.hbmColor);
    }
    if (!made) made = XCreateFontCursor(dpy, XC_left_ptr);
    imageCursors.emplace(c, made);
    return made;
  }

  // The window's rectangle around `inner` by our own frame widths, which is
  // what the window's inner size is made from again: the desktop's frame,
  // whatever it reports, is drawn around the inner part. Summed in 64 bits
  // and kept within a LONG, whatever a synthetic event gave.
  static RECT Outside(const RECT& inner, const RECT& own) {
    auto at = [](int64_t v) {
      return static_cast<LONG>(std::clamp<int64_t>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
    };
    const int64_t left = int64_t{inner.left} - own.left, top = int64_t{inner.top} - own.top;
    return RECT{at(left), at(top), at(left + own.left + (int64_t{inner.right} - inner.left) + own.right),
                at(top + own.top + (int64_t{inner.bottom} - inner.top) + own.bottom)};
  }

  bool ReadFrameExtents(::Window xwin, RECT& out) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, xwin, netFrameExtents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success ||
        !data || count != 4 || format != 32) {
      if (data) XFree(data);
      return false;
    }
    // Any client may set the property on our window: a frame wider than
    // the screen is none a window manager draws, and taken as it stands it
    // would wrap the window's rectangle.
    const long* v = reinterpret_cast<const long*>(data);
    const long w = DisplayWidth(dpy, screen), h = DisplayHeight(dpy, screen);
    auto width = [](long value, long most) { return static_cast<LONG>(std::clamp(value, 0L, most)); };
    out = RECT{width(v[0], w), width(v[2], h), width(v[1], w), width(v[3], h)};
    XFree(data);
    return true;
  }

  void Pump() {
    while (Usable() && XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      Handle(e);
    }
  }
};

std::unique_ptr<TX11Display> TX11Display::Open(const char* name) {
  Display* dpy = XOpenDisplay(name);
  if (!dpy) return nullptr;
  auto impl = std::make_unique<TImpl>();
  impl->dpy = dpy;
  XSetErrorHandler(&OnError);
  XSetIOErrorHandler(&OnIoError);
  gDeadFlags[dpy] = &impl->dead;
  XSetIOErrorExitHandler(dpy, &TImpl::OnIoErrorExit, impl.get());
  impl->screen = DefaultScreen(dpy);
  impl->root = RootWindow(dpy, impl->screen);
  impl->visual = DefaultVisual(dpy, impl->screen);
  impl->depth = DefaultDepth(dpy, impl->screen);
  if (impl->depth != 24 && impl->depth != 32) {
    // The surfaces are 32-bit BGRA: other visuals are not worth a converter.
    XCloseDisplay(dpy);
    impl->dpy = nullptr;
    return nullptr;
  }
  impl->gc = XCreateGC(dpy, impl->root, 0, nullptr);
  impl->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  impl->shm = XShmQueryExtension(dpy) == True;
  // A held key repeats as presses alone, as on Windows, rather than as a
  // release and a press each time: a release there means the key came up
  // (a button held down with Space would click at every repeat).
  Bool repeatsDetectably = False;
  XkbSetDetectableAutoRepeat(dpy, True, &repeatsDetectably);
  impl->wmDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  impl->wmProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  impl->netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
  impl->utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  impl->netFrameExtents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);
  impl->netWmState = XInternAtom(dpy, "_NET_WM_STATE", False);
  impl->maxVert = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  impl->maxHorz = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  impl->hidden = XInternAtom(dpy, "_NET_WM_STATE_HIDDEN", False);
  impl->clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  impl->targets = XInternAtom(dpy, "TARGETS", False);
  impl->transfer = XInternAtom(dpy, "QUILLMAP_SELECTION", False);
  impl->incr = XInternAtom(dpy, "INCR", False);
  impl->uriList = XInternAtom(dpy, "text/uri-list", False);
  impl->textPlainUtf8 = XInternAtom(dpy, "text/plain;charset=utf-8", False);
  impl->textPlain = XInternAtom(dpy, "text/plain", False);
  impl->textHtml = XInternAtom(dpy, "text/html", False);
  impl->textRtf = XInternAtom(dpy, "text/rtf", False);
  impl->textCsv = XInternAtom(dpy, "text/csv", False);
  impl->xdndAware = XInternAtom(dpy, "XdndAware", False);
  impl->xdndEnter = XInternAtom(dpy, "XdndEnter", False);
  impl->xdndPosition = XInternAtom(dpy, "XdndPosition", False);
  impl->xdndStatus = XInternAtom(dpy, "XdndStatus", False);
  impl->xdndLeave = XInternAtom(dpy, "XdndLeave", False);
  impl->xdndDrop = XInternAtom(dpy, "XdndDrop", False);
  impl->xdndFinished = XInternAtom(dpy, "XdndFinished", False);
  impl->xdndSelection = XInternAtom(dpy, "XdndSelection", False);
  impl->xdndTypeList = XInternAtom(dpy, "XdndTypeList", False);
  impl->xdndActionCopy = XInternAtom(dpy, "XdndActionCopy", False);
  impl->xdndActionMove = XInternAtom(dpy, "XdndActionMove", False);
  impl->xdndActionLink = XInternAtom(dpy, "XdndActionLink", False);
  impl->xdndProxy = XInternAtom(dpy, "XdndProxy", False);
  using K = TImpl::TFlavourKind;
  UINT html = RegisterClipboardFormat(u"HTML Format"), rtf = RegisterClipboardFormat(u"Rich Text Format"),
       csv = RegisterClipboardFormat(u"CSV");
  impl->flavours = {{impl->utf8, CF_UNICODETEXT, K::Utf8Text},     {impl->textPlainUtf8, CF_UNICODETEXT, K::Utf8Text},
                    {impl->textPlain, CF_UNICODETEXT, K::Utf8Text}, {XA_STRING, CF_UNICODETEXT, K::AnsiText},
                    {impl->textHtml, html, K::Html},               {impl->textRtf, rtf, K::Rtf},
                    {impl->textCsv, csv, K::Csv},                  {impl->uriList, CF_HDROP, K::UriList}};
  XSetWindowAttributes ua{};
  ua.event_mask = PropertyChangeMask;
  impl->util = XCreateWindow(dpy, impl->root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &ua);
  impl->clipboardSeq = GetClipboardSequenceNumber();
  XSetLocaleModifiers("");
  impl->im = XOpenIM(dpy, nullptr, nullptr, nullptr);
  return std::unique_ptr<TX11Display>(new TX11Display(std::move(impl)));
}

TX11Display::TX11Display(std::unique_ptr<TImpl> impl) : F(std::move(impl)) {}
TX11Display::~TX11Display() = default;

bool TX11Display::Connected() const { return F->Usable(); }
bool TX11Display::UsesSharedMemory() const { return F->shm; }

SIZE TX11Display::ScreenSize() {
  if (!F->Usable()) return SIZE{0, 0};
  return SIZE{DisplayWidth(F->dpy, F->screen), DisplayHeight(F->dpy, F->screen)};
}

void TX11Display::WindowShown(HWND h) {
  if (!F->Usable()) return;
  if (!F->Of(h)) F->Create(h);
  TXWindow* w = F->Of(h);
  if (!w) return;
  XMapRaised(F->dpy, w->xwin);
  w->mapped = true;
  RECT all{0, 0, 1 << 15, 1 << 15};
  w->damage.push_back(all);
}

void TX11Display::WindowHidden(HWND h) {
  if (!F->Usable()) return;
  if (TXWindow* w = F->Of(h); w && w->mapped) {
    w->unmapping = true;
    w->mapped = false;
    XUnmapWindow(F->dpy, w->xwin);
  }
}

void TX11Display::WindowMoved(HWND h) {
  if (!F->Usable()) return;
  TXWindow* w = F->Of(h);
  if (!w || IsIconic(h)) return;
  RECT frame;
  RECT inner = F->Inner(h, frame);
  RECT wr;
  if (h == F->applying && GetWindowRect(h, &wr) && EqualRect(&wr, &F->applyingRect)) {
    w->frame = frame;
    return;  // the window is where the server has it
  }
  if (EqualRect(&inner, &w->inner)) {
    XRaiseWindow(F->dpy, w->xwin);
    return;
  }
  bool sized = inner.right - inner.left != w->inner.right - w->inner.left ||
               inner.bottom - inner.top != w->inner.bottom - w->inner.top;
  w->inner = inner;
  w->frame = frame;
  // The limits first: the manager holds a fixed form to the size they say.
  if (sized && w->managed) {
    F->SetSizeHints(*w);
    if (!(w = F->Of(h))) return;  // its answer to WM_GETMINMAXINFO destroyed it
  }
  w->moveSerial = NextRequest(F->dpy);
  XMoveResizeWindow(F->dpy, w->xwin, inner.left, inner.top, static_cast<unsigned>(inner.right - inner.left),
                    static_cast<unsigned>(inner.bottom - inner.top));
  if (sized) w->damage.push_back(RECT{0, 0, 1 << 15, 1 << 15});
}

void TX11Display::WindowTextChanged(HWND h) {
  if (!F->Usable()) return;
  if (TXWindow* w = F->Of(h)) F->SetTitle(*w);
}

void TX11Display::WindowDestroyed(HWND h) {
  if (!F->Usable()) return;
  auto it = F->wins.find(h);
  if (it == F->wins.end()) return;
  F->Drop(it->second);
  F->wins.erase(it);
  XFlush(F->dpy);
}

void TX11Display::SurfaceChanged(HWND h, const RECT& rc) {
  if (!F->Usable()) return;
  if (TXWindow* w = F->Of(h)) {
    // Many small changes make one: a paint of many children is one put.
    if (w->damage.size() >= 16) {
      RECT u = w->damage.front();
      for (const RECT& d : w->damage) UnionRect(&u, &u, &d);
      w->damage.assign(1, u);
    }
    w->damage.push_back(rc);
  }
}

void TX11Display::Flush() {
  if (!F->Usable()) return;
  for (auto& [h, w] : F->wins) F->Present(w);
  F->SyncClipboard();
  XFlush(F->dpy);
}

void TX11Display::CursorChanged(HCURSOR c) {
  if (!F->Usable()) return;
  Cursor xc;
  if (!c) {
    if (!F->blank) {
      char none[1] = {0};
      Pixmap p = XCreateBitmapFromData(F->dpy, F->root, none, 1, 1);
      XColor black{};
      F->blank = XCreatePixmapCursor(F->dpy, p, p, &black, &black, 0, 0);
      XFreePixmap(F->dpy, p);
    }
    xc = F->blank;
  } else {
    if (uintptr_t id = StockCursorId(c)) {
      unsigned shape = FontCursorFor(id);
      auto it = F->cursors.find(shape);
      if (it == F->cursors.end()) it = F->cursors.emplace(shape, XCreateFontCursor(F->dpy, shape)).first;
      xc = it->second;
    } else {
      xc = F->ImageCursor(c);
    }
  }
  if (xc == F->current) return;
  F->current = xc;
  for (auto& [h, w] : F->wins) XDefineCursor(F->dpy, w.xwin, xc);
  if (F->outgoing && F->outgoing->grabbed)  // outside our windows the grab's cursor shows
    XChangeActivePointerGrab(F->dpy, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, xc, CurrentTime);
  XFlush(F->dpy);
}

bool TX11Display::HasEvents() { return F->Usable(); }

void TX11Display::WaitEvents(DWORD ms) {
  if (!F->Usable()) return;
  F->Pump();
  if (!F->Usable()) return;
  Flush();
  pollfd fds[2] = {{ConnectionNumber(F->dpy), POLLIN, 0}, {F->wakeFd, POLLIN, 0}};
  int timeout = ms == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(ms, 0x7FFFFFFF));
  // What the flush asked the server (the clipboard's owner, a fetch from
  // it) read the events that came meanwhile off the connection: they wait
  // in Xlib's queue, where poll cannot see them.
  if (XEventsQueued(F->dpy, QueuedAlready) > 0) timeout = 0;
  if (::poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN)) {
    uint64_t v;
    while (::read(F->wakeFd, &v, sizeof v) > 0) {
    }
  }
  F->Pump();
}

void TX11Display::Wake() {
  uint64_t one = 1;
  if (F->wakeFd >= 0) (void)!::write(F->wakeFd, &one, sizeof one);
}

bool TX11Display::FrameExtents(HWND h, RECT& extents) {
  if (!F->Usable()) return false;
  TXWindow* w = F->Of(h);
  return w && w->managed && F->ReadFrameExtents(w->xwin, extents);
}

bool TX11Display::FakeMouseMove(int x, int y) {
  if (!F->Usable()) return false;
  XTestFakeMotionEvent(F->dpy, F->screen, x, y, 0);
  XFlush(F->dpy);
  return true;
}

bool TX11Display::FakeButton(int button, bool down) {
  if (!F->Usable()) return false;
  XTestFakeButtonEvent(F->dpy, static_cast<unsigned>(button), down ? True : False, 0);
  XFlush(F->dpy);
  return true;
}

bool TX11Display::FakeKey(unsigned long keysym, bool down) {
  if (!F->Usable()) return false;
  KeyCode code = XKeysymToKeycode(F->dpy, static_cast<KeySym>(keysym));
  if (!code) return false;
  XTestFakeKeyEvent(F->dpy, code, down ? True : False, 0);
  XFlush(F->dpy);
  return true;
}

bool TX11Display::CaptureScreen(std::vector<uint32_t>& pixels, int& width, int& height) {
  if (!F->Usable()) return false;
  width = DisplayWidth(F->dpy, F->screen);
  height = DisplayHeight(F->dpy, F->screen);
  XImage* img = XGetImage(F->dpy, F->root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                          AllPlanes, ZPixmap);
  if (!img) return false;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = XGetPixel(img, x, y) & 0xFFFFFF;
  XDestroyImage(img);
  return true;
}

void TX11Display::OfferText(const String& text) {
  if (!F->Usable()) return;
  F->offering = true;
  F->offered = text;
  F->rendered = {};
  XSetSelectionOwner(F->dpy, F->clipboard, F->util, CurrentTime);
  XFlush(F->dpy);
}

bool TX11Display::RequestText(String& text, DWORD ms) {
  if (!F->Usable()) return false;
  std::string bytes;
  Atom type = 0;
  int format = 0;
  if (!F->Fetch(F->clipboard, F->utf8, CurrentTime, bytes, type, format, F->DeadlineIn(ms)) || type != F->utf8 ||
      format != 8)
    return false;
  text = UTF8Decode(bytes);
  return true;
}

void TX11Display::Sync() {
  if (!F->Usable()) return;
  XSync(F->dpy, False);
  F->Pump();
}

void TX11Display::DragBegun(IDataObject* data, DWORD ok) {
  if (!F->Usable() || !data) return;
  F->outgoing = std::make_unique<TImpl::TOutgoing>();
  TImpl::TOutgoing& o = *F->outgoing;
  o.data = Ref<IDataObject>(data);
  o.ok = ok;
  o.types = F->TargetsOf(TImpl::DataSource(data));
  std::vector<long> wire(o.types.begin(), o.types.end());
  XChangeProperty(F->dpy, F->util, F->xdndTypeList, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(wire.data()), static_cast<int>(wire.size()));
  XSetSelectionOwner(F->dpy, F->xdndSelection, F->util, CurrentTime);
  // The pointer's events keep coming to us wherever it goes.
  for (auto& [h, w] : F->wins)
    if (w.mapped && XGrabPointer(F->dpy, w.xwin, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                 GrabModeAsync, GrabModeAsync, 0, F->current, CurrentTime) == GrabSuccess) {
      o.grabbed = true;
      break;
    }
  XFlush(F->dpy);
}

bool TX11Display::DragOutside(POINT pt, DWORD keys, DWORD* effect) {
  if (!F->Usable() || !F->outgoing) return false;
  ::Window aware = 0, proxy = 0;
  long version = 0;
  if (!F->ForeignTargetAt(pt, aware, proxy, version)) {
    F->LeaveTarget();
    return false;
  }
  TImpl::TOutgoing& o = *F->outgoing;
  o.pt = pt;
  if (aware != o.target || proxy != o.proxy) {
    F->LeaveTarget();
    if (aware && !o.types.empty()) {
      o.target = aware;
      o.proxy = proxy;
      o.version = version;
      long flags = (version << 24) | (o.types.size() > 3 ? 1 : 0);
      long t[3] = {0, 0, 0};
      for (size_t i = 0; i < 3 && i < o.types.size(); ++i) t[i] = static_cast<long>(o.types[i]);
      F->SendToTarget(F->xdndEnter, flags, t[0], t[1], t[2]);
    }
  }
  if (o.target) F->SendPosition(pt, F->ActionForKeys(keys, o.ok));
  *effect = o.target ? F->OutgoingEffect() : DROPEFFECT_NONE;
  return true;
}

DWORD TX11Display::DropOutside(POINT, DWORD) {
  if (!F->Usable() || !F->outgoing || !F->outgoing->target) return DROPEFFECT_NONE;
  TImpl::TOutgoing& o = *F->outgoing;
  XEvent e;
  auto answer = [this](const XEvent& x) { return F->IsSourceAnswer(x); };
  // The answer to the last position decides whether the drop goes ahead.
  while (F->outgoing && (o.waiting || o.pending) && F->WaitFor(e, answer, 2000)) F->XdndSourceMessage(e.xclient);
  if (!F->outgoing || o.waiting || !o.accepted) {
    F->LeaveTarget();
    return DROPEFFECT_NONE;
  }
  F->SendToTarget(F->xdndDrop, 0, CurrentTime, 0, 0);
  // The target takes the data now; we serve it until it says it is done.
  while (!o.finished && F->WaitFor(e, answer, 5000)) F->XdndSourceMessage(e.xclient);
  o.target = o.proxy = 0;
  if (!o.finished || !o.finishedOk) return DROPEFFECT_NONE;
  return F->EffectOfAction(o.finishedAction) & o.ok;
}

void TX11Display::DragEnded() {
  if (!F->Usable() || !F->outgoing) {
    F->outgoing.reset();
    return;
  }
  F->LeaveTarget();
  if (F->outgoing->grabbed) XUngrabPointer(F->dpy, CurrentTime);
  if (XGetSelectionOwner(F->dpy, F->xdndSelection) == F->util) XSetSelectionOwner(F->dpy, F->xdndSelection, 0, CurrentTime);
  F->outgoing.reset();
  XFlush(F->dpy);
}
