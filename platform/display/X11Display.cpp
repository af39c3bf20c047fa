// The X11 display over Xlib, with MIT-SHM for the pixels when the server
// offers it and XTest for the test helpers.
// The layer's headers come first: Xlib's macros (None, Bool, Status, ...)
// would change their meaning.
#include "platform/display/X11Display.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Threads.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>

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
    case XK_Shift_L: return VK_LSHIFT;
    case XK_Shift_R: return VK_RSHIFT;
    case XK_Control_L: return VK_LCONTROL;
    case XK_Control_R: return VK_RCONTROL;
    case XK_Alt_L: case XK_Meta_L: return VK_LMENU;
    case XK_Alt_R: case XK_Meta_R: case XK_ISO_Level3_Shift: return VK_RMENU;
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
  // The CLIPBOARD selection, bridged to the in-process clipboard: text set
  // here is offered to other programs, text they offer is taken in.
  Atom clipboard = 0, targets = 0, transfer = 0;
  Atom netWmState = 0, maxVert = 0, maxHorz = 0, hidden = 0;
  ::Window util = 0;  // an unmapped window that owns and receives selections
  DWORD clipboardSeq = 0;
  ::Window lastOwner = 0;
  std::chrono::steady_clock::time_point ownerChecked;
  bool offering = false;  // serving `offered` instead of the clipboard (the test helper)
  String offered;
  bool received = false;
  bool requestOnly = false;  // RequestText: the answer is for the caller, not the clipboard
  String receivedText;
  std::map<HWND, TXWindow> wins;
  std::map<::Window, HWND> byX;
  std::map<unsigned, Cursor> cursors;
  Cursor blank = 0;
  Cursor current = 0;

  ~TImpl() {
    if (dpy) {
      // After the server went away only Xlib's own memory is let go.
      if (!dead) {
        for (auto& [h, w] : wins) Drop(w);
        for (auto& [shape, c] : cursors) XFreeCursor(dpy, c);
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
    XStoreName(dpy, w.xwin, title.c_str());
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
      XSizeHints hints{};
      hints.flags = USPosition | USSize;
      hints.x = w.inner.left;
      hints.y = w.inner.top;
      hints.width = w.inner.right - w.inner.left;
      hints.height = w.inner.bottom - w.inner.top;
      XSetWMNormalHints(dpy, w.xwin, &hints);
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
    w.seg.shmaddr = w.shmImage->data = static_cast<char*>(shmat(w.seg.shmid, nullptr, 0));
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
        while (XCheckTypedWindowEvent(dpy, e.xany.window, MotionNotify, &e)) {
        }
        InjectMouseMove(e.xmotion.x_root, e.xmotion.y_root);
        break;
      }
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
          if (st == XLookupChars || st == XLookupBoth) chars = UTF8Decode(UTF8String(buf, static_cast<size_t>(std::max(n, 0))));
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
        } else if (down && ch) {
          InjectKey(VK_PACKET, true, ch);
          InjectKey(VK_PACKET, false);
        }
        break;
      }
      case FocusIn:
      case FocusOut:
        if (h && e.xfocus.mode != NotifyGrab && e.xfocus.mode != NotifyUngrab && e.xfocus.detail != NotifyInferior) {
          if (TXWindow* w = Of(h); w && w->ic) e.type == FocusIn ? XSetICFocus(w->ic) : XUnsetICFocus(w->ic);
          DisplayFocus(h, e.type == FocusIn);
        }
        break;
      case ConfigureNotify: {
        TXWindow* w = Of(h);
        if (!w || !w->managed) break;
        int rx = e.xconfigure.x, ry = e.xconfigure.y;
        if (!e.xconfigure.send_event) {
          ::Window child;
          XTranslateCoordinates(dpy, w->xwin, root, 0, 0, &rx, &ry, &child);
        }
        RECT f = w->frame;
        RECT reported;
        if (ReadFrameExtents(w->xwin, reported)) f = reported;
        w->inner = RECT{rx, ry, rx + e.xconfigure.width, ry + e.xconfigure.height};
        DisplayWindowMoved(h, RECT{rx - f.left, ry - f.top, rx + e.xconfigure.width + f.right,
                                   ry + e.xconfigure.height + f.bottom});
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
        if (TXWindow* w = Of(h); w && w->managed && e.xproperty.atom == netWmState) ReadWmState(*w);
        break;
      case SelectionRequest: Serve(e.xselectionrequest); break;
      case SelectionClear:
        if (e.xselectionclear.selection == clipboard) {
          offering = false;
          RequestClipboard();  // someone else copied: take their text in
        }
        break;
      case SelectionNotify: TakeSelection(e.xselection); break;
      case ClientMessage:
        if (h && e.xclient.message_type == wmProtocols && static_cast<Atom>(e.xclient.data.l[0]) == wmDelete)
          DisplayCloseRequested(h);
        break;
      default: break;
    }
  }

  // The window manager maximised, restored or hid a form.
  void ReadWmState(TXWindow& w) {
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w.xwin, netWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) !=
            Success ||
        !data) {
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

  String ClipboardText() {
    if (offering) return offered;
    String text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
      if (auto* p = static_cast<const char16_t*>(GlobalLock(h))) {
        size_t max = GlobalSize(h) / sizeof(char16_t), n = 0;
        while (n < max && p[n]) ++n;
        text.assign(p, n);
        GlobalUnlock(h);
      }
    }
    CloseClipboard();
    return text;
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
    if (r.selection == clipboard && r.owner == util) {
      if (r.target == targets) {
        Atom list[] = {targets, utf8, XA_STRING};
        XChangeProperty(dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list), 3);
        reply.property = property;
      } else if (r.target == utf8 || r.target == XA_STRING) {
        String text = ClipboardText();
        std::string bytes = r.target == utf8 ? UTF8Encode(text) : StringToAnsi(text);
        XChangeProperty(dpy, r.requestor, property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
        reply.property = property;
      }
    }
    XSendEvent(dpy, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  }

  void RequestClipboard() {
    if (util) XConvertSelection(dpy, clipboard, utf8, transfer, util, CurrentTime);
  }

  void TakeSelection(const XSelectionEvent& n) {
    if (n.requestor != util || n.selection != clipboard || !n.property) return;
    Atom type;
    int format;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, util, n.property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after,
                           &data) != Success || !data) {
      if (data) XFree(data);
      return;
    }
    std::string bytes(reinterpret_cast<const char*>(data), count);
    XFree(data);
    String text = type == utf8 ? UTF8Decode(bytes) : type == XA_STRING ? AnsiToString(bytes) : String();
    if (type != utf8 && type != XA_STRING) return;
    received = true;
    receivedText = text;
    if (offering || requestOnly) return;
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (auto* p = static_cast<char16_t*>(GlobalLock(mem))) {
      std::copy(text.begin(), text.end(), p);
      p[text.size()] = 0;
      GlobalUnlock(mem);
      SetClipboardData(CF_UNICODETEXT, mem);
    }
    CloseClipboard();
    clipboardSeq = GetClipboardSequenceNumber();  // ours now, not to be offered back
  }

  // Called as the GUI thread goes idle: text copied here is offered to the
  // desktop, and a new owner there is noticed (twice a second at most).
  void SyncClipboard() {
    DWORD seq = GetClipboardSequenceNumber();
    if (seq != clipboardSeq) {
      clipboardSeq = seq;
      if (IsClipboardFormatAvailable(CF_UNICODETEXT) || IsClipboardFormatAvailable(CF_TEXT)) {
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
      if (owner && owner != util) RequestClipboard();
    }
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
    const long* v = reinterpret_cast<const long*>(data);
    out = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[2]), static_cast<LONG>(v[1]), static_cast<LONG>(v[3])};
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
  if (EqualRect(&inner, &w->inner)) {
    XRaiseWindow(F->dpy, w->xwin);
    return;
  }
  bool sized = inner.right - inner.left != w->inner.right - w->inner.left ||
               inner.bottom - inner.top != w->inner.bottom - w->inner.top;
  w->inner = inner;
  w->frame = frame;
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
    unsigned shape = FontCursorFor(StockCursorId(c));
    auto it = F->cursors.find(shape);
    if (it == F->cursors.end()) it = F->cursors.emplace(shape, XCreateFontCursor(F->dpy, shape)).first;
    xc = it->second;
  }
  if (xc == F->current) return;
  F->current = xc;
  for (auto& [h, w] : F->wins) XDefineCursor(F->dpy, w.xwin, xc);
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
  XSetSelectionOwner(F->dpy, F->clipboard, F->util, CurrentTime);
  XFlush(F->dpy);
}

bool TX11Display::RequestText(String& text, DWORD ms) {
  if (!F->Usable()) return false;
  F->received = false;
  F->requestOnly = true;
  F->RequestClipboard();
  XFlush(F->dpy);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!F->received && F->Usable() && std::chrono::steady_clock::now() < deadline) {
    F->Pump();
    if (F->received) break;
    pollfd fd{ConnectionNumber(F->dpy), POLLIN, 0};
    ::poll(&fd, 1, 10);
  }
  F->requestOnly = false;
  if (F->received) text = F->receivedText;
  return F->received;
}

void TX11Display::Sync() {
  if (!F->Usable()) return;
  XSync(F->dpy, False);
  F->Pump();
}
