// The X11 display's windows and what the desktop's window manager reads and
// writes on them: names, size hints, the frame it draws, the states it
// sets, and the places it answers our moves with.
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinUser.h"

#include <algorithm>
#include <limits>

#include "platform/display/internal/X11Impl.h"

using display_detail::TXWindow;

void TX11Display::TImpl::Create(HWND h) {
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
  XChangeProperty(dpy, w.xwin, xdndAware, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&version), 1);
  byX[w.xwin] = h;
  wins[h] = w;
  SetTitle(wins[h]);
}

void TX11Display::TImpl::Drop(TXWindow& w) {
  FreeImage(w);
  if (w.ic) XDestroyIC(w.ic);
  if (w.xwin) XDestroyWindow(dpy, w.xwin);
  byX.erase(w.xwin);
}

RECT TX11Display::TImpl::Inner(HWND h, RECT& frame) {
  RECT wr{};
  GetWindowRect(h, &wr);
  frame = DesktopFrameWidths(h);
  return RECT{wr.left + frame.left, wr.top + frame.top, std::max(wr.left + frame.left + 1, wr.right - frame.right),
              std::max(wr.top + frame.top + 1, wr.bottom - frame.bottom)};
}

void TX11Display::TImpl::SetTitle(TXWindow& w) {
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

void TX11Display::TImpl::SetSizeHints(const TXWindow& w) {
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

void TX11Display::TImpl::Configured(HWND h, const XConfigureEvent& c) {
  TXWindow* w = Of(h);
  if (!w || !w->managed || c.serial < w->moveSerial) return;
  int rx = c.x, ry = c.y;
  if (!c.send_event) {
    ::Window child;
    XTranslateCoordinates(dpy, w->xwin, root, 0, 0, &rx, &ry, &child);
  }
  // The X window is the part inside the layer's own frame, wherever
  // the desktop draws its frame: the window's rectangle comes back
  // through the layer's widths. The desktop's widths differ; taking
  // them here shrank the window by the difference at every answer
  // to the move that followed, down to a pixel.
  const RECT got{rx, ry, rx + c.width, ry + c.height};
  if (AnswersReplacedMove(*w, got, c.send_event != 0)) return;
  w->inner = got;
  // Where the server has put the window is taken, not sent back to
  // it: placed by a frame other than ours, it would be moved again by
  // the difference at every answer, without end.
  applying = h;
  applyingRect = Outside(w->inner, w->frame);
  TScopeExit applied([this] { applying = nullptr; });
  DisplayWindowMoved(h, applyingRect);
}

bool TX11Display::TImpl::AnswersReplacedMove(TXWindow& w, const RECT& got, bool synthetic) {
  if (w.asked.empty()) return false;
  auto sameSize = [&](const RECT& r) {
    return r.right - r.left == got.right - got.left && r.bottom - r.top == got.bottom - got.top;
  };
  auto answers = [&](const RECT& r) { return synthetic ? EqualRect(&r, &got) != FALSE : sameSize(r); };
  auto oldest = std::find_if(w.asked.begin(), w.asked.end(), answers);
  if (oldest == w.asked.end()) {
    // None of our moves asked for it: the manager's own choice, taken.
    w.asked.clear();
    return false;
  }
  const bool latest = oldest + 1 == w.asked.end();
  if (latest) {
    w.asked.clear();
    return false;
  }
  // A real answer of the latest move's size while earlier moves of that
  // size wait for theirs may be any of them: the window already has the
  // latest move's place, and the synthetic answers that follow tell.
  if (!synthetic && sameSize(w.asked.back())) return true;
  w.asked.erase(w.asked.begin(), oldest + 1);
  return true;
}

void TX11Display::TImpl::Mapped(HWND h) {
  if (TXWindow* w = Of(h)) {
    w->mapped = true;
    if (w->managed && IsIconic(h)) DisplayWindowState(h, SW_RESTORE);
  }
}

void TX11Display::TImpl::Unmapped(HWND h) {
  if (TXWindow* w = Of(h)) {
    w->mapped = false;
    if (w->unmapping)
      w->unmapping = false;
    else if (w->managed)
      DisplayWindowState(h, SW_MINIMIZE);
  }
}

void TX11Display::TImpl::ReadWmState(TXWindow& w) {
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

RECT TX11Display::TImpl::Outside(const RECT& inner, const RECT& own) {
  auto at = [](int64_t v) {
    return static_cast<LONG>(
        std::clamp<int64_t>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
  };
  const int64_t left = int64_t{inner.left} - own.left, top = int64_t{inner.top} - own.top;
  return RECT{at(left), at(top), at(left + own.left + (int64_t{inner.right} - inner.left) + own.right),
              at(top + own.top + (int64_t{inner.bottom} - inner.top) + own.bottom)};
}

bool TX11Display::TImpl::ReadFrameExtents(::Window xwin, RECT& out) {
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
  const RECT before = w->inner;
  w->inner = inner;
  w->frame = frame;
  // The limits first: the manager holds a fixed form to the size they say.
  if (sized && w->managed) {
    F->SetSizeHints(*w);
    if (!(w = F->Of(h))) return;  // its answer to WM_GETMINMAXINFO destroyed it
  }
  w->moveSerial = NextRequest(F->dpy);
  if (w->managed) {
    // The place it leaves is replaced too: the manager may still answer
    // for it (its framing of the window, a move of its own).
    if (w->asked.empty()) w->asked.push_back(before);
    // A manager that never answers leaves no more than a few behind.
    if (w->asked.size() >= 8) w->asked.erase(w->asked.begin());
    w->asked.push_back(inner);
  }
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

bool TX11Display::FrameExtents(HWND h, RECT& extents) {
  if (!F->Usable()) return false;
  TXWindow* w = F->Of(h);
  return w && w->managed && F->ReadFrameExtents(w->xwin, extents);
}
