// The painting protocol on window surfaces: erasing with the class brush,
// children clipped per style, scrolling pixels and the exposed band, the
// virtual screen and the non-client area.
#include <functional>
#include <map>
#include <memory>

#include "WindowTestSupport.h"

namespace {

using TPaintTest = TWindowTest;

// Paints the client area of every window it handles in one colour.
struct TSolidPainter {
  std::map<HWND, COLORREF> colours;
  std::vector<std::pair<HWND, RECT>> painted;
  std::optional<LRESULT> operator()(HWND h, UINT m, WPARAM, LPARAM) {
    if (m != WM_PAINT || !colours.count(h)) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH b = CreateSolidBrush(colours[h]);
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, b);
    DeleteObject(b);
    painted.emplace_back(h, ps.rcPaint);
    EndPaint(h, &ps);
    return 0;
  }
};

TEST_F(TPaintTest, ParentsEraseWithTheClassBrushAndChildrenPaintOverThem) {
  HWND top = Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE);
  HWND child = Child(top, 20, 20, 40, 30);
  auto painter = std::make_shared<TSolidPainter>();
  painter->colours[child] = RGB(255, 0, 0);
  Handler = [painter](HWND h, UINT m, WPARAM w, LPARAM l) { return (*painter)(h, m, w, l); };
  TestPumpUntilIdle();
  EXPECT_EQ(TestReadPixel(top, 5, 5), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(TestReadPixel(top, 25, 25), RGB(255, 0, 0));
  EXPECT_EQ(TestReadPixel(child, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(TestReadPixel(child, 40, 0), CLR_INVALID);
  // The screen shows what the surfaces hold.
  EXPECT_EQ(TestReadScreenPixel(25, 25), RGB(255, 0, 0));
}

TEST_F(TPaintTest, ClipChildrenKeepsAParentsPaintOffItsChildren) {
  for (bool clip : {false, true}) {
    HWND top = Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE | (clip ? WS_CLIPCHILDREN : 0));
    HWND child = Child(top, 20, 20, 40, 30);
    auto painter = std::make_shared<TSolidPainter>();
    painter->colours[top] = RGB(0, 0, 255);
    painter->colours[child] = RGB(0, 255, 0);
    Handler = [painter](HWND h, UINT m, WPARAM w, LPARAM l) { return (*painter)(h, m, w, l); };
    TestPumpUntilIdle();
    ASSERT_EQ(TestReadPixel(child, 5, 5), RGB(0, 255, 0));
    // The parent alone paints again; its child's pixels survive only with
    // WS_CLIPCHILDREN.
    painter->painted.clear();
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(TestReadPixel(child, 5, 5), clip ? RGB(0, 255, 0) : RGB(0, 0, 255)) << clip;
    DestroyWindow(top);
  }
}

TEST_F(TPaintTest, SiblingsClipEachOtherOnlyWithClipSiblings) {
  HWND top = Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE);
  HWND first = Child(top, 10, 10, 50, 50, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 1);
  HWND second = Child(top, 30, 30, 50, 50, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 2);
  auto painter = std::make_shared<TSolidPainter>();
  painter->colours[first] = RGB(255, 0, 0);
  painter->colours[second] = RGB(0, 0, 255);
  Handler = [painter](HWND h, UINT m, WPARAM w, LPARAM l) { return (*painter)(h, m, w, l); };
  TestPumpUntilIdle();
  // `first` is above `second` in the z-order: the overlap is first's.
  EXPECT_EQ(TestReadPixel(top, 40, 40), RGB(255, 0, 0));
  InvalidateRect(second, nullptr, TRUE);
  TestPumpUntilIdle();
  EXPECT_EQ(TestReadPixel(top, 40, 40), RGB(255, 0, 0));
  EXPECT_EQ(TestReadPixel(top, 70, 70), RGB(0, 0, 255));
}

// fErase asks the painter to erase only where an erase was asked for and
// WM_ERASEBKGND left it undone.
TEST_F(TPaintTest, BeginPaintSaysWhetherTheBackgroundStillNeedsErasing) {
  HWND top = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  TestPumpUntilIdle();
  struct Case {
    BOOL erase;            // as InvalidateRect is told
    bool handlerErases;    // what the window answers to WM_ERASEBKGND
    BOOL fErase;
    size_t eraseMessages;
  } cases[] = {
      {FALSE, true, FALSE, 0},
      {TRUE, true, FALSE, 1},
      {TRUE, false, TRUE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.erase << c.handlerErases);
    std::optional<BOOL> seen;
    Handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (h != top) return std::nullopt;
      if (m == WM_ERASEBKGND && !c.handlerErases) return 0;
      if (m != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      seen = ps.fErase;
      EndPaint(h, &ps);
      return 0;
    };
    Log.clear();
    InvalidateRect(top, nullptr, c.erase);
    UpdateWindow(top);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, c.fErase);
    EXPECT_EQ(Messages({WM_ERASEBKGND}, top).size(), c.eraseMessages);
  }
}

TEST_F(TPaintTest, ScrollWindowExMovesPixelsAndInvalidatesTheExposedBand) {
  HWND top = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  TestPumpUntilIdle();
  HDC dc = GetDC(top);
  for (int y = 0; y < 100; ++y) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(y, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, 0, y, nullptr);
    LineTo(dc, 100, y);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  ReleaseDC(top, dc);
  RECT update;
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  int kind = ScrollWindowEx(top, 0, -10, nullptr, nullptr, rgn, &update, SW_INVALIDATE);
  EXPECT_EQ(kind, SIMPLEREGION);
  EXPECT_EQ(update, (RECT{0, 90, 100, 100}));
  EXPECT_EQ(TestReadPixel(top, 50, 0), RGB(10, 0, 0));
  EXPECT_EQ(TestReadPixel(top, 50, 89), RGB(99, 0, 0));
  RECT pending;
  ASSERT_TRUE(GetUpdateRect(top, &pending, FALSE));
  EXPECT_EQ(pending, (RECT{0, 90, 100, 100}));
  DeleteObject(rgn);
}

// What waited to be painted in the scrolled area moves with its pixels;
// what lies outside the area stays where it was.
TEST_F(TPaintTest, ScrollingCarriesThePendingUpdateAlong) {
  HWND top = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  TestPumpUntilIdle();
  RECT band{0, 50, 100, 60};
  InvalidateRect(top, &band, FALSE);
  RECT left{0, 0, 50, 100};
  ScrollWindowEx(top, 0, -10, &left, nullptr, nullptr, nullptr, SW_INVALIDATE);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(top, update, FALSE), COMPLEXREGION);
  struct Probe {
    POINT p;
    bool pending;
  } probes[] = {
      {{10, 45}, true},   // the band, moved up within the area
      {{10, 55}, false},  // where it was there
      {{70, 55}, true},   // the band outside the area did not move
      {{70, 45}, false},
      {{10, 95}, true},   // what the scroll exposed
      {{70, 95}, false},
  };
  for (const Probe& pr : probes)
    EXPECT_EQ(PtInRegion(update, pr.p.x, pr.p.y) != FALSE, pr.pending) << pr.p.x << "," << pr.p.y;
  DeleteObject(update);
}

TEST_F(TPaintTest, ScrollingMovesChildrenWhenAsked) {
  HWND top = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND child = Child(top, 10, 50, 20, 20);
  TestPumpUntilIdle();
  Log.clear();
  ScrollWindowEx(top, 0, -20, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(Messages({WM_MOVE}, child).size(), 1u);
}

// A window region limits both what a window draws and what of it the
// screen shows: outside it the desktop stays.
TEST_F(TPaintTest, AWindowRegionClipsDrawingAndTheScreen) {
  HWND top = Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE);
  ASSERT_TRUE(SetWindowRgn(top, CreateRectRgn(10, 10, 110, 60), TRUE));
  TestPumpUntilIdle();
  HDC dc = GetDC(top);
  RECT all{0, 0, 200, 100};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, red);
  DeleteObject(red);
  ReleaseDC(top, dc);
  EXPECT_EQ(TestReadPixel(top, 50, 30), RGB(255, 0, 0));
  EXPECT_NE(TestReadPixel(top, 5, 5), RGB(255, 0, 0));
  EXPECT_NE(TestReadPixel(top, 150, 30), RGB(255, 0, 0));
  EXPECT_EQ(TestReadScreenPixel(50, 30), RGB(255, 0, 0));
  EXPECT_EQ(TestReadScreenPixel(5, 5), GetSysColor(COLOR_DESKTOP));
  EXPECT_EQ(TestReadScreenPixel(150, 80), GetSysColor(COLOR_DESKTOP));
}

TEST_F(TPaintTest, DrawingOnTheScreenShowsUntilWindowsRepaint) {
  HWND top = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  TestPumpUntilIdle();
  HDC screen = GetDC(nullptr);
  RECT r{10, 10, 20, 20};
  HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
  FillRect(screen, &r, b);
  DeleteObject(b);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(TestReadScreenPixel(15, 15), RGB(1, 2, 3));
  EXPECT_EQ(TestReadPixel(top, 15, 15), GetSysColor(COLOR_WINDOW));  // the window's own pixels are untouched
  InvalidateRect(top, nullptr, TRUE);
  TestPumpUntilIdle();
  EXPECT_EQ(TestReadScreenPixel(15, 15), GetSysColor(COLOR_WINDOW));
}

TEST_F(TPaintTest, ValidationAndRedrawFlags) {
  HWND top = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND child = Child(top, 0, 0, 10, 10);
  TestPumpUntilIdle();
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  RECT r;
  EXPECT_TRUE(GetUpdateRect(child, &r, FALSE));
  ValidateRect(top, nullptr);
  EXPECT_FALSE(GetUpdateRect(top, &r, FALSE));
  EXPECT_TRUE(GetUpdateRect(child, &r, FALSE));  // ValidateRect leaves children alone
  Log.clear();
  RedrawWindow(child, nullptr, nullptr, RDW_UPDATENOW);
  EXPECT_EQ(Messages({WM_PAINT}, child).size(), 1u);
  EXPECT_FALSE(GetUpdateRect(child, &r, FALSE));
  // Hidden windows are not painted.
  ShowWindow(child, SW_HIDE);
  InvalidateRect(child, nullptr, TRUE);
  Log.clear();
  TestPumpUntilIdle();
  EXPECT_EQ(Messages({WM_PAINT}, child).size(), 0u);
}

// Invalidating with the frame and validating in one call is the idiom for
// repainting the frame alone; only RDW_NOFRAME drops a pending frame paint.
TEST_F(TPaintTest, ValidatingLeavesAPendingFramePaintUnlessNoFrameIsGiven) {
  HWND top = Top(0, 0, 100, 80, WS_POPUP | WS_VISIBLE | WS_BORDER);
  TestPumpUntilIdle();
  struct Case {
    UINT flags;
    size_t ncPaints, paints;
  };
  for (Case k : {Case{RDW_INVALIDATE | RDW_VALIDATE | RDW_FRAME, 1, 1}, Case{RDW_INVALIDATE | RDW_FRAME, 1, 1}}) {
    Log.clear();
    RedrawWindow(top, nullptr, nullptr, k.flags);
    RECT r;
    EXPECT_EQ(GetUpdateRect(top, &r, FALSE), (k.flags & RDW_VALIDATE) ? FALSE : TRUE) << k.flags;
    TestPumpUntilIdle();
    EXPECT_EQ(Messages({WM_NCPAINT}, top).size(), k.ncPaints) << k.flags;
    EXPECT_EQ(Messages({WM_PAINT}, top).size(), k.paints) << k.flags;
  }
  // A pending frame paint is suppressed by RDW_NOFRAME, and left by a plain
  // validation of the client area.
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  ValidateRect(top, nullptr);
  Log.clear();
  TestPumpUntilIdle();
  EXPECT_EQ(Messages({WM_NCPAINT}, top).size(), 1u);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
  RedrawWindow(top, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOCHILDREN);
  Log.clear();
  TestPumpUntilIdle();
  EXPECT_TRUE(Messages({WM_NCPAINT, WM_PAINT}, top).empty());
}

// An internal paint is asked and called off on its own, with or without an
// invalid part; erasing and the frame need RDW_INVALIDATE.
TEST_F(TPaintTest, InternalPaintFlagsWorkWithoutInvalidating) {
  HWND top = Top(0, 0, 100, 80, WS_POPUP | WS_VISIBLE | WS_BORDER);
  TestPumpUntilIdle();
  struct Case {
    UINT before, flags;  // what is pending first, and the call
    size_t paints, ncPaints;
  };
  const UINT internal = RDW_INTERNALPAINT, invalid = RDW_INVALIDATE;
  for (Case k : {Case{0, RDW_INTERNALPAINT, 1, 0}, Case{0, RDW_INTERNALPAINT | RDW_VALIDATE, 1, 0},
                 Case{internal, RDW_NOINTERNALPAINT, 0, 0}, Case{internal, RDW_NOINTERNALPAINT | RDW_VALIDATE, 0, 0},
                 Case{internal, RDW_NOINTERNALPAINT | RDW_INVALIDATE, 1, 0},
                 Case{invalid, RDW_NOINTERNALPAINT, 1, 0}, Case{0, RDW_ERASE, 0, 0}, Case{0, RDW_FRAME, 0, 0},
                 Case{0, RDW_ERASE | RDW_FRAME | RDW_INTERNALPAINT, 1, 0}}) {
    if (k.before) RedrawWindow(top, nullptr, nullptr, k.before);
    Log.clear();
    RedrawWindow(top, nullptr, nullptr, k.flags);
    RECT r;
    EXPECT_EQ(GetUpdateRect(top, &r, FALSE), (k.flags | k.before) & RDW_INVALIDATE ? TRUE : FALSE) << k.flags;
    TestPumpUntilIdle();
    EXPECT_EQ(Messages({WM_PAINT}, top).size(), k.paints) << k.before << " then " << k.flags;
    EXPECT_EQ(Messages({WM_NCPAINT}, top).size(), k.ncPaints) << k.before << " then " << k.flags;
  }
}

TEST_F(TPaintTest, NonClientAreaIsPaintedAndHitTested) {
  HWND top = Top(10, 10, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_VSCROLL);
  TestPumpUntilIdle();
  RECT wr, cr;
  GetWindowRect(top, &wr);
  GetClientRect(top, &cr);
  POINT c{0, 0};
  ClientToScreen(top, &c);
  struct Case {
    POINT screen;
    LRESULT hit;
  };
  int frame = GetSystemMetrics(SM_CXSIZEFRAME);
  for (Case k : {Case{POINT{c.x + 5, c.y + 5}, HTCLIENT}, Case{POINT{wr.left + 60, wr.top + frame + 5}, HTCAPTION},
                 Case{POINT{wr.right - frame - 5, wr.top + frame + 5}, HTCLOSE},
                 Case{POINT{wr.left + 1, wr.top + 60}, HTLEFT}, Case{POINT{wr.right - 1, wr.bottom - 1}, HTBOTTOMRIGHT},
                 Case{POINT{c.x + cr.right + 3, c.y + 40}, HTVSCROLL}, Case{POINT{wr.right + 5, wr.top}, HTNOWHERE}}) {
    EXPECT_EQ(SendMessage(top, WM_NCHITTEST, 0, MAKELPARAM(k.screen.x, k.screen.y)), k.hit)
        << k.screen.x << "," << k.screen.y;
  }
  // The caption is painted in the active caption colour.
  HWND active = GetActiveWindow();
  EXPECT_EQ(active, top);
  HDC dc = GetWindowDC(top);
  COLORREF cap = GetPixel(dc, frame + 2, frame + 2);
  ReleaseDC(top, dc);
  EXPECT_EQ(cap, GetSysColor(COLOR_ACTIVECAPTION));
}

TEST_F(TPaintTest, WmPrintDrawsTheWindowIntoAGivenDC) {
  HWND top = Top(0, 0, 60, 40, WS_POPUP | WS_VISIBLE | WS_BORDER);
  HWND child = Child(top, 10, 10, 10, 10);
  auto painter = std::make_shared<TSolidPainter>();
  painter->colours[child] = RGB(0, 128, 0);
  Handler = [painter](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_PRINTCLIENT && painter->colours.count(h)) {
      HBRUSH b = CreateSolidBrush(painter->colours[h]);
      RECT r;
      GetClientRect(h, &r);
      FillRect(reinterpret_cast<HDC>(w), &r, b);
      DeleteObject(b);
      return 0;
    }
    return (*painter)(h, m, w, l);
  };
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(60, 40, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  SendMessage(top, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  EXPECT_EQ(GetPixel(mem, 0, 0), GetSysColor(COLOR_WINDOWFRAME));  // the border
  EXPECT_EQ(GetPixel(mem, 5, 5), GetSysColor(COLOR_WINDOW));       // erased
  EXPECT_EQ(GetPixel(mem, 15, 15), RGB(0, 128, 0));                // the child, printed in place
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

}  // namespace

namespace {

// A right-to-left DC of a window mirrors about the width of the window (or
// of its client area), however little of it can be seen: logical x lands on
// width - 1 - x also when only a part is to be painted or the parent cuts
// the window off.
TEST_F(TWindowTest, AMirroredWindowDCTurnsAboutTheWholeWidth) {
  HWND top = Top(0, 0, 100, 50, WS_POPUP | WS_VISIBLE);
  HWND cut = Child(top, 60, 20, 80, 20);  // only its left 40 pixels show
  TestPumpUntilIdle();
  using TDraw = std::function<void(HDC)>;
  // Draws through a mirrored DC that `get` gives for `h`.
  auto through = [](HWND h, HDC (*get)(HWND)) {
    return [h, get](const TDraw& draw) {
      HDC dc = get(h);
      SetLayout(dc, LAYOUT_RTL);
      draw(dc);
      ReleaseDC(h, dc);
    };
  };
  struct Case {
    const char* what;
    HWND hwnd;
    int x;  // logical; the pixel lands on client x width - 1 - x
    std::function<void(const TDraw&)> paint;
  } cases[] = {
      {"GetDC of the whole window", top, 3, through(top, &GetDC)},
      {"BeginPaint of its left part", top, 95,
       [&](const TDraw& draw) {
         Handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
           if (h != top || m != WM_PAINT) return std::nullopt;
           PAINTSTRUCT ps;
           HDC dc = BeginPaint(h, &ps);
           SetLayout(dc, LAYOUT_RTL);
           draw(dc);
           EndPaint(h, &ps);
           return 0;
         };
         RECT left{0, 0, 10, 10};
         InvalidateRect(top, &left, FALSE);
         UpdateWindow(top);
         Handler = nullptr;
       }},
      {"GetDC of a child its parent cuts off", cut, 70, through(cut, &GetDC)},
      {"GetWindowDC of that child", cut, 75, through(cut, &GetWindowDC)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RECT rc;
    GetClientRect(c.hwnd, &rc);
    c.paint([&](HDC dc) { SetPixel(dc, c.x, 1, RGB(255, 0, 0)); });
    EXPECT_EQ(TestReadPixel(c.hwnd, rc.right - 1 - c.x, 1), RGB(255, 0, 0));
    // The clip box comes back through the same mirror: the visible part,
    // which ends at the window's logical right edge.
    c.paint([&](HDC dc) {
      RECT box{};
      GetClipBox(dc, &box);
      EXPECT_EQ(box.right, rc.right) << box.left << ".." << box.right;
    });
  }
}

TEST_F(TWindowTest, ALockedWindowDrawsNothingUntilUnlocked) {
  HWND top = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  TestPumpUntilIdle();
  ASSERT_TRUE(LockWindowUpdate(top));
  EXPECT_FALSE(LockWindowUpdate(top));  // one window at a time
  HDC dc = GetDC(top);
  RECT r{0, 0, 10, 10};
  FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  ReleaseDC(top, dc);
  EXPECT_EQ(TestReadPixel(top, 5, 5), GetSysColor(COLOR_WINDOW));
  dc = GetDCEx(top, nullptr, DCX_LOCKWINDOWUPDATE);  // the one who locked draws on
  FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  ReleaseDC(top, dc);
  EXPECT_EQ(TestReadPixel(top, 5, 5), GetSysColor(COLOR_HIGHLIGHT));
  ASSERT_TRUE(LockWindowUpdate(nullptr));
  TestPumpUntilIdle();  // unlocking paints the window again
  EXPECT_EQ(TestReadPixel(top, 5, 5), GetSysColor(COLOR_WINDOW));
}

}  // namespace
