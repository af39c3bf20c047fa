// The X11 display under a window manager, as on every desktop: an Xvfb of
// the test's own with openbox on it. The manager reparents each form into a
// frame of its own and answers every move and resize with synthetic events;
// the form must still come out where and as large as it asked, follow what
// the manager does to it, and show its pixels. The tests skip where no
// server or no openbox can be started.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/display/X11Display.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/WinUser.h"
#include "tests/platform/display/X11TestSupport.h"
#include "tests/platform/display/XWindowManager.h"

// Xlib's macros after the layer's headers, whose names they would change.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct TSeenSize {
  WPARAM kind;
  int width, height;
};
std::vector<POINT> gMoves;
LPARAM gClickAt = -1;
std::vector<TSeenSize> gSizes;
SIZE gSmallest{0, 0}, gLargest{0, 0};

LRESULT ManagedProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      HBRUSH b = CreateSolidBrush(RGB(30, 90, 200));
      FillRect(dc, &r, b);
      DeleteObject(b);
      RECT mark{10, 10, 60, 40};
      b = CreateSolidBrush(RGB(220, 40, 40));
      FillRect(dc, &mark, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_GETMINMAXINFO:
      if (gSmallest.cx > 0) {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
        mmi->ptMinTrackSize = POINT{gSmallest.cx, gSmallest.cy};
        mmi->ptMaxTrackSize = POINT{gLargest.cx, gLargest.cy};
      }
      return 0;
    case WM_LBUTTONDOWN: gClickAt = l; break;
    case WM_MOVE: gMoves.push_back(POINT{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))}); break;
    case WM_SIZE: gSizes.push_back(TSeenSize{w, LOWORD(l), HIWORD(l)}); break;
    default: break;
  }
  return DefWindowProc(h, m, w, l);
}

// Our display on a server with openbox running, and a connection of the
// test's own that looks at the server and asks the manager for changes as
// another program (a pager, a task bar, xdotool) would.
class X11UnderManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Server.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
    if (!Manager.Start(Server.Name())) GTEST_SKIP() << "openbox cannot be started here";
    X = XOpenDisplay(Server.Name());
    ASSERT_TRUE(X);
    Root = DefaultRootWindow(X);
    Own = TX11Display::Open(Server.Name());
    ASSERT_TRUE(Own);
    Before = SetDisplay(Own.get());
    WNDCLASSW wc;
    wc.lpfnWndProc = &ManagedProc;
    wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
    wc.lpszClassName = u"QmX11Managed";
    RegisterClass(&wc);
    gMoves.clear();
    gSizes.clear();
    gClickAt = -1;
    gSmallest = gLargest = SIZE{0, 0};
  }
  void TearDown() override {
    if (Form) DestroyWindow(Form);
    if (Own) SetDisplay(Before);
    Own.reset();
    Manager.Stop();
    if (X) XCloseDisplay(X);
  }

  Atom AtomOf(const char* name) { return XInternAtom(X, name, False); }

  // Up to four 32-bit items of a property, as Xlib hands them out (longs).
  std::vector<long> Property(::Window w, const char* name, Atom type) {
    Atom got;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(X, w, AtomOf(name), 0, 16, False, type, &got, &format, &count, &after, &data) == Success &&
        data && format == 32) {
      const long* v = reinterpret_cast<const long*>(data);
      out.assign(v, v + count);
    }
    if (data) XFree(data);
    return out;
  }

  // A form shown at the window rectangle asked for.
  HWND ShowForm(int x, int y, int width, int height, DWORD style = WS_OVERLAPPEDWINDOW) {
    Form = CreateWindowEx(0, u"QmX11Managed", u"Quillmap under a manager", style, x, y, width, height, nullptr,
                          nullptr, nullptr, nullptr);
    ShowWindow(Form, SW_SHOW);
    UpdateWindow(Form);
    return Form;
  }

  // The form's X window, once the manager has framed it and lists it.
  ::Window Client() {
    std::vector<long> list = Property(Root, "_NET_CLIENT_LIST", XA_WINDOW);
    return list.empty() ? 0 : static_cast<::Window>(list.back());
  }

  // Where a window is on the screen and how large.
  RECT Placed(::Window w) {
    ::Window root, child;
    int x = 0, y = 0, sx = 0, sy = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(X, w, &root, &x, &y, &width, &height, &border, &depth);
    XTranslateCoordinates(X, w, Root, 0, 0, &sx, &sy, &child);
    return RECT{sx, sy, sx + static_cast<int>(width), sy + static_cast<int>(height)};
  }

  ::Window FrameOf(::Window w) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    XQueryTree(X, w, &root, &parent, &children, &n);
    if (children) XFree(children);
    return parent;
  }

  // Where the form's X window should be: its rectangle less the layer's own
  // frame widths, which the manager's frame stands in for.
  RECT ExpectedClientPart() {
    RECT wr, f = DesktopFrameWidths(Form);
    GetWindowRect(Form, &wr);
    return RECT{wr.left + f.left, wr.top + f.top, wr.right - f.right, wr.bottom - f.bottom};
  }

  bool PumpUntil(const std::function<bool()>& done) {
    return ::PumpUntil(*Own, [&] {
      XSync(X, False);
      return done();
    });
  }

  // Waits until the manager has framed the form where the layer has it.
  bool Framed() {
    return PumpUntil([&] {
      ::Window c = Client();
      if (!c || FrameOf(c) == Root || Property(c, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() != 4) return false;
      RECT placed = Placed(c), expected = ExpectedClientPart();
      return EqualRect(&placed, &expected) != FALSE;
    });
  }

  // A _NET_WM_STATE change asked of the manager (1 add, 0 remove).
  void AskState(long action, const char* first, const char* second) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Client();
    e.xclient.message_type = AtomOf("_NET_WM_STATE");
    e.xclient.format = 32;
    e.xclient.data.l[0] = action;
    e.xclient.data.l[1] = static_cast<long>(AtomOf(first));
    e.xclient.data.l[2] = second ? static_cast<long>(AtomOf(second)) : 0;
    e.xclient.data.l[3] = 2;  // asked by a pager or task bar, as a person's click there
    XSendEvent(X, Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(X);
  }
  void AskRootMessage(const char* type, long first, long second = 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Client();
    e.xclient.message_type = AtomOf(type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = first;
    e.xclient.data.l[1] = second;
    XSendEvent(X, Root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(X);
  }

  bool SawSize(WPARAM kind) {
    for (const TSeenSize& s : gSizes)
      if (s.kind == kind) return true;
    return false;
  }

  TXvfb Server;
  TWindowManager Manager;
  ::Display* X = nullptr;
  ::Window Root = 0;
  std::unique_ptr<TX11Display> Own;
  TDisplay* Before = nullptr;
  HWND Form = nullptr;
};

TEST_F(X11UnderManagerTest, AFormComesOutWhereAndAsLargeAsItAskedInsideTheManagersFrame) {
  if (IsSkipped()) return;
  gSmallest = SIZE{200, 150};
  gLargest = SIZE{600, 450};
  ShowForm(100, 100, 400, 300);
  ASSERT_TRUE(Framed());
  RECT wr;
  GetWindowRect(Form, &wr);
  EXPECT_EQ(wr, (RECT{100, 100, 500, 400}));

  // The client part is the X window, where the layer has it and as large;
  // the manager's frame goes round it by the widths it reports.
  ::Window c = Client();
  RECT placed = Placed(c), frame = Placed(FrameOf(c));
  RECT f = DesktopFrameWidths(Form);
  EXPECT_EQ(placed, (RECT{100 + f.left, 100 + f.top, 500 - f.right, 400 - f.bottom}));
  std::vector<long> extents = Property(c, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  ASSERT_EQ(extents.size(), 4u);
  EXPECT_EQ(frame, (RECT{placed.left - static_cast<LONG>(extents[0]), placed.top - static_cast<LONG>(extents[2]),
                         placed.right + static_cast<LONG>(extents[1]), placed.bottom + static_cast<LONG>(extents[3])}));
  POINT origin{0, 0};
  ClientToScreen(Form, &origin);
  EXPECT_EQ(origin, (POINT{placed.left, placed.top}));

  // What the manager is told: the place and size asked for, and the
  // form's limits in the same terms.
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(X, c, &hints, &supplied));
  EXPECT_EQ(hints.flags & (USPosition | USSize | PMinSize | PMaxSize | PWinGravity),
            USPosition | USSize | PMinSize | PMaxSize | PWinGravity);
  EXPECT_EQ(hints.win_gravity, StaticGravity);
  EXPECT_EQ((POINT{hints.x, hints.y}), (POINT{placed.left, placed.top}));
  EXPECT_EQ((SIZE{hints.width, hints.height}), (SIZE{placed.right - placed.left, placed.bottom - placed.top}));
  const int dx = f.left + f.right, dy = f.top + f.bottom;
  EXPECT_EQ((SIZE{hints.min_width, hints.min_height}), (SIZE{200 - dx, 150 - dy}));
  EXPECT_EQ((SIZE{hints.max_width, hints.max_height}), (SIZE{600 - dx, 450 - dy}));

  // The screen shows the form's painted pixels there, once the manager has
  // mapped its frame and the form has painted what that exposed.
  RECT cr;
  GetClientRect(Form, &cr);
  std::vector<uint32_t> screen;
  int sw = 0, sh = 0;
  auto at = [&](POINT client) {
    ClientToScreen(Form, &client);
    return screen[static_cast<size_t>(client.y) * sw + client.x];
  };
  EXPECT_TRUE(PumpUntil([&] {
    return Own->CaptureScreen(screen, sw, sh) && at(POINT{20, 20}) == 0xDC2828u &&  // the red mark
           at(POINT{200, 150}) == 0x1E5AC8u && at(POINT{cr.right - 1, cr.bottom - 1}) == 0x1E5AC8u;
  }));
}

// A form without a sizing frame tells the manager its size is fixed, and
// the program's own resize still goes through.
TEST_F(X11UnderManagerTest, AFormWithoutASizingFrameKeepsTheSizeItsProgramGivesIt) {
  if (IsSkipped()) return;
  ShowForm(100, 100, 300, 200, WS_CAPTION | WS_SYSMENU);
  ASSERT_TRUE(Framed());
  auto fixedAt = [&](SIZE size) {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(X, Client(), &hints, &supplied)) return false;
    return (hints.flags & (PMinSize | PMaxSize)) == (PMinSize | PMaxSize) &&
           SIZE{hints.min_width, hints.min_height} == size && SIZE{hints.max_width, hints.max_height} == size;
  };
  RECT placed = Placed(Client());
  EXPECT_TRUE(fixedAt(SIZE{placed.right - placed.left, placed.bottom - placed.top}));
  SetWindowPos(Form, nullptr, 0, 0, 360, 240, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(Framed());
  placed = Placed(Client());
  RECT f = DesktopFrameWidths(Form);
  EXPECT_EQ((SIZE{placed.right - placed.left, placed.bottom - placed.top}),
            (SIZE{360 - f.left - f.right, 240 - f.top - f.bottom}));
  EXPECT_TRUE(fixedAt(SIZE{placed.right - placed.left, placed.bottom - placed.top}));
}

TEST_F(X11UnderManagerTest, AMoveAndAResizeThroughTheManagerReachTheForm) {
  if (IsSkipped()) return;
  ShowForm(100, 100, 400, 300);
  ASSERT_TRUE(Framed());
  gMoves.clear();
  gSizes.clear();
  // Another program moves and sizes the form's X window: the server hands
  // the request to the manager, which places the frame and answers.
  ::Window c = Client();
  XMoveResizeWindow(X, c, 150, 120, 320, 200);
  XFlush(X);
  ASSERT_TRUE(PumpUntil([&] {
    RECT placed = Placed(c);
    return placed == (RECT{150, 120, 470, 320}) && !gMoves.empty() && !gSizes.empty() &&
           gMoves.back() == (POINT{150, 120}) && gSizes.back().width == 320;
  }));
  EXPECT_EQ(gSizes.back().kind, static_cast<WPARAM>(SIZE_RESTORED));
  EXPECT_EQ(gSizes.back().height, 200);
  RECT wr, f = DesktopFrameWidths(Form);
  GetWindowRect(Form, &wr);
  EXPECT_EQ(wr, (RECT{150 - f.left, 120 - f.top, 470 + f.right, 320 + f.bottom}));
  // A click there reaches the form where the person pointed.
  Own->FakeMouseMove(150 + 30, 120 + 25);
  Own->FakeButton(1, true);
  Own->FakeButton(1, false);
  EXPECT_TRUE(PumpUntil([] { return gClickAt != -1; }));
  EXPECT_EQ(gClickAt, MAKELPARAM(30, 25));

  // The layer's own move goes through the manager the same way and stays.
  SetWindowPos(Form, nullptr, 60, 50, 420, 310, SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(Framed());
  GetWindowRect(Form, &wr);
  EXPECT_EQ(wr, (RECT{60, 50, 480, 360}));
}

TEST_F(X11UnderManagerTest, MinimiseMaximiseAndRestoreThroughTheManagerReachTheForm) {
  if (IsSkipped()) return;
  ShowForm(100, 100, 400, 300);
  ASSERT_TRUE(Framed());
  RECT normal;
  GetWindowRect(Form, &normal);
  gSizes.clear();

  AskState(1, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
  // The manager may size the frame in more than one step: the form
  // follows to the last.
  EXPECT_TRUE(PumpUntil([&] {
    RECT placed = Placed(Client()), cr;
    GetClientRect(Form, &cr);
    return IsZoomed(Form) && placed.right - placed.left > 500 &&
           SIZE{cr.right, cr.bottom} == SIZE{placed.right - placed.left, placed.bottom - placed.top};
  }));
  EXPECT_TRUE(SawSize(SIZE_MAXIMIZED));

  gSizes.clear();
  AskState(0, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
  ASSERT_TRUE(PumpUntil([&] {
    RECT wr;
    GetWindowRect(Form, &wr);
    return !IsZoomed(Form) && EqualRect(&wr, &normal);
  }));
  EXPECT_TRUE(SawSize(SIZE_RESTORED));

  // Minimising is asked with WM_CHANGE_STATE (IconicState), as a task bar does.
  gSizes.clear();
  AskRootMessage("WM_CHANGE_STATE", IconicState);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(Form) != FALSE; }));
  EXPECT_TRUE(SawSize(SIZE_MINIMIZED));

  gSizes.clear();
  AskRootMessage("_NET_ACTIVE_WINDOW", 2);
  ASSERT_TRUE(PumpUntil([&] { return !IsIconic(Form) && SawSize(SIZE_RESTORED); }));
  RECT wr;
  GetWindowRect(Form, &wr);
  EXPECT_EQ(wr, normal);
}

}  // namespace
