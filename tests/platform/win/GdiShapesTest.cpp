// Lines, shapes, edges and focus rectangles, checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "GdiTestSurface.h"
#include "platform/win/Gdi.h"

namespace {

// The run-time library's rectangle converts to the window layer's and back
// unchanged, and moves, grows and holds points as OffsetRect, InflateRect
// and PtInRect do on the same rectangle.
TEST(GdiShapesTest, TRectArithmeticAgreesWithTheRectFunctions) {
  const TRect t = Rect(10, 20, 110, 70);
  const RECT r = ToRECT(t);
  EXPECT_EQ(r, (RECT{10, 20, 110, 70}));
  EXPECT_EQ(ToTRect(r), t);
  TRect moved = t;
  moved.Offset(-15, 5);
  RECT rMoved = r;
  OffsetRect(&rMoved, -15, 5);
  EXPECT_EQ(ToRECT(moved), rMoved);
  TRect grown = t;
  grown.Inflate(3, -4);
  RECT rGrown = r;
  InflateRect(&rGrown, 3, -4);
  EXPECT_EQ(ToRECT(grown), rGrown);
  for (const TPoint p : {Point(10, 20), Point(109, 69), Point(110, 50), Point(50, 70), Point(9, 20)})
    EXPECT_EQ(t.Contains(p), PtInRect(&r, POINT{p.X, p.Y}) != FALSE) << p.X << "," << p.Y;
  EXPECT_EQ(t.CenterPoint(), Point(60, 45));
}

TEST(GdiShapesTest, OnePixelLineLightsWindowsPixelsWithoutItsEndPoint) {
  TestSurface s(7, 5);
  MoveToEx(s.dc, 0, 0, nullptr);
  ASSERT_TRUE(LineTo(s.dc, 5, 3));
  EXPECT_EQ(s.Map(),
            "#......\n"
            ".##....\n"
            "...##..\n"
            ".......\n"
            ".......\n");
  POINT cur{};
  GetCurrentPositionEx(s.dc, &cur);
  EXPECT_EQ(cur, (POINT{5, 3}));
}

TEST(GdiShapesTest, LinesInEveryDirectionCoverTheSameCells) {
  // A line drawn back from its end lights its own end-excluded pixels; both
  // directions of a horizontal, vertical and diagonal line stay on the line.
  struct Case {
    POINT a, b;
  } cases[] = {{{0, 2}, {6, 2}}, {{3, 0}, {3, 5}}, {{0, 0}, {4, 4}}, {{6, 0}, {2, 4}}};
  for (const Case& c : cases) {
    TestSurface s(7, 6);
    MoveToEx(s.dc, c.a.x, c.a.y, nullptr);
    LineTo(s.dc, c.b.x, c.b.y);
    int n = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 7; ++x) n += s.At(x, y) != RGB(255, 255, 255);
    int len = std::max(std::abs(c.b.x - c.a.x), std::abs(c.b.y - c.a.y));
    EXPECT_EQ(n, len);
    EXPECT_EQ(s.At(c.a.x, c.a.y), RGB(0, 0, 0));
    EXPECT_EQ(s.At(c.b.x, c.b.y), RGB(255, 255, 255));
  }
}

TEST(GdiShapesTest, DottedAndDashedPensRepeatTheirRuns) {
  TestSurface s(40, 1);
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(s.dc, dot);
  SetBkMode(s.dc, TRANSPARENT);
  MoveToEx(s.dc, 0, 0, nullptr);
  LineTo(s.dc, 12, 0);
  EXPECT_EQ(s.Map().substr(0, 13), "###...###....");
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
  HPEN alt = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
  ASSERT_NE(alt, nullptr);
  SelectObject(s.dc, alt);
  s.Fill(RGB(255, 255, 255));
  MoveToEx(s.dc, 0, 0, nullptr);
  LineTo(s.dc, 6, 0);
  EXPECT_EQ(s.Map().substr(0, 7), "#.#.#..");
  SelectObject(s.dc, old);
  DeleteObject(dot);
  DeleteObject(alt);
  EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &lb, 0, nullptr), nullptr);
}

// Checks the shape drawn into [0,20) x [0,10) stays inside, leaves the
// corners, and is symmetric about both axes.
void ExpectSymmetricInside(const TestSurface& s) {
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      bool in = x >= 2 && x < 22 && y >= 2 && y < 12;
      if (!in) {
        EXPECT_EQ(s.At(x, y), RGB(255, 255, 255)) << x << "," << y;
      } else {
        EXPECT_EQ(s.At(x, y), s.At(23 - x, y)) << "mirror x " << x << "," << y;
        EXPECT_EQ(s.At(x, y), s.At(x, 13 - y)) << "mirror y " << x << "," << y;
      }
    }
  EXPECT_EQ(s.At(2, 2), RGB(255, 255, 255));
  EXPECT_EQ(s.At(21, 11), RGB(255, 255, 255));
}

TEST(GdiShapesTest, EllipseInsideA20By10Rectangle) {
  TestSurface s(24, 14);
  HBRUSH gray = CreateSolidBrush(RGB(128, 128, 128));
  HGDIOBJ old = SelectObject(s.dc, gray);
  ASSERT_TRUE(Ellipse(s.dc, 2, 2, 22, 12));
  SelectObject(s.dc, old);
  DeleteObject(gray);
  ExpectSymmetricInside(s);
  // It touches all four sides of its box; outline black, inside the brush.
  EXPECT_EQ(s.At(2, 6), RGB(0, 0, 0));
  EXPECT_EQ(s.At(21, 7), RGB(0, 0, 0));
  EXPECT_EQ(s.At(11, 2), RGB(0, 0, 0));
  EXPECT_EQ(s.At(12, 11), RGB(0, 0, 0));
  EXPECT_EQ(s.At(11, 6), RGB(128, 128, 128));
  EXPECT_EQ(s.At(4, 3), RGB(255, 255, 255));
}

TEST(GdiShapesTest, RoundRectInsideA20By10Rectangle) {
  TestSurface s(24, 14);
  ASSERT_TRUE(RoundRect(s.dc, 2, 2, 22, 12, 6, 6));
  ExpectSymmetricInside(s);
  // Straight sides between the corners, white inside (the stock white brush).
  for (int x = 6; x < 18; ++x) EXPECT_EQ(s.At(x, 2), RGB(0, 0, 0)) << x;
  for (int y = 6; y < 8; ++y) EXPECT_EQ(s.At(2, y), RGB(0, 0, 0)) << y;
  EXPECT_EQ(s.At(12, 7), RGB(255, 255, 255));
  // Corners larger than the box, even of the most negative size, round it
  // into the ellipse of the same box.
  TestSurface ellipse(24, 14);
  Ellipse(ellipse.dc, 2, 2, 22, 12);
  for (int size : {40, INT32_MAX, INT32_MIN}) {
    s.Fill(RGB(255, 255, 255));
    ASSERT_TRUE(RoundRect(s.dc, 2, 2, 22, 12, size, size));
    EXPECT_EQ(s.Map(), ellipse.Map()) << size;
  }
}

TEST(GdiShapesTest, RectangleOutlineAndNullPenFill) {
  TestSurface s(8, 6);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(s.dc, red);
  ASSERT_TRUE(Rectangle(s.dc, 1, 1, 7, 5));
  EXPECT_EQ(s.At(1, 1), RGB(0, 0, 0));
  EXPECT_EQ(s.At(6, 4), RGB(0, 0, 0));
  EXPECT_EQ(s.At(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(s.At(7, 5), RGB(255, 255, 255));
  // Without a pen the filled area is one pixel smaller to the right and below.
  s.Fill(RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(s.dc, GetStockObject(NULL_PEN));
  Rectangle(s.dc, 1, 1, 7, 5);
  EXPECT_EQ(s.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(s.At(5, 3), RGB(255, 0, 0));
  EXPECT_EQ(s.At(6, 3), RGB(255, 255, 255));
  EXPECT_EQ(s.At(5, 4), RGB(255, 255, 255));
  SelectObject(s.dc, oldPen);
  SelectObject(s.dc, oldBrush);
  DeleteObject(red);
}

// Without a pen a shape is a pixel smaller on the right and at the bottom;
// one of no width or height paints nothing at all.
TEST(GdiShapesTest, NullPenShapesOfNoWidthOrHeightPaintNothing) {
  const struct {
    const char* name;
    BOOL (*draw)(HDC, int, int, int, int);
  } shapes[] = {
      {"Rectangle", Rectangle},
      {"Ellipse", Ellipse},
      {"RoundRect", [](HDC dc, int l, int t, int r, int b) { return RoundRect(dc, l, t, r, b, 4, 4); }},
  };
  const RECT boxes[] = {{5, 2, 5, 10}, {2, 5, 10, 5}, {5, 5, 5, 5}, {5, 10, 5, 2}};
  for (const auto& shape : shapes)
    for (const RECT& b : boxes) {
      TestSurface s(12, 12);
      SelectObject(s.dc, GetStockObject(NULL_PEN));
      SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
      ASSERT_TRUE(shape.draw(s.dc, b.left, b.top, b.right, b.bottom));
      EXPECT_EQ(s.Count(RGB(255, 255, 255)), 12 * 12) << shape.name << " " << b.left << "," << b.top;
    }
}

// FrameRect's frame is one pixel wide: a rectangle one pixel wide or tall
// is all frame, a larger one keeps its inside.
TEST(GdiShapesTest, FrameRectOfThinRectanglesIsAllFrame) {
  const struct {
    RECT r;
    int framed;
  } cases[] = {{{5, 2, 6, 10}, 8}, {{2, 5, 10, 6}, 8}, {{5, 5, 6, 6}, 1}, {{2, 2, 4, 10}, 16}, {{2, 2, 6, 7}, 14}};
  for (const auto& c : cases) {
    TestSurface s(12, 12);
    FrameRect(s.dc, &c.r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(s.Count(RGB(0, 0, 0)), c.framed) << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
  }
}

TEST(GdiShapesTest, PolygonFillModesDifferOnAStar) {
  // A self-crossing pentagram: alternate leaves the centre empty, winding fills it.
  const POINT star[5] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    TestSurface s(21, 21);
    SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(s.dc, mode);
    ASSERT_TRUE(Polygon(s.dc, star, 5));
    bool centreFilled = s.At(10, 10) == RGB(0, 0, 0);
    EXPECT_EQ(centreFilled, mode == WINDING);
    EXPECT_EQ(s.At(10, 3), RGB(0, 0, 0));
  }
}

TEST(GdiShapesTest, FocusRectTwiceRestoresThePixels) {
  TestSurface s(9, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) SetPixelV(s.dc, x, y, RGB(x * 20, y * 30, 77));
  std::vector<uint32_t> before(s.bits, s.bits + 63);
  RECT r{1, 1, 8, 6};
  ASSERT_TRUE(DrawFocusRect(s.dc, &r));
  // Every other frame pixel changed, the inside did not.
  EXPECT_NE(s.Raw(1, 1), before[1 * 9 + 1]);
  EXPECT_EQ(s.Raw(2, 1), before[1 * 9 + 2]);
  EXPECT_NE(s.Raw(3, 1), before[1 * 9 + 3]);
  EXPECT_EQ(s.Raw(4, 3), before[3 * 9 + 4]);
  ASSERT_TRUE(DrawFocusRect(s.dc, &r));
  EXPECT_EQ(std::vector<uint32_t>(s.bits, s.bits + 63), before);
}

TEST(GdiShapesTest, RaisedEdgeInButtonColours) {
  TestSurface s(10, 8);
  RECT r{0, 0, 10, 8};
  ASSERT_TRUE(DrawEdge(s.dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST));
  EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(s.At(0, 6), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(s.At(1, 1), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(s.At(9, 7), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(s.At(9, 0), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(s.At(0, 7), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(s.At(8, 6), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(s.At(4, 4), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(r, (RECT{2, 2, 8, 6}));
  // Sunken and soft swap the colours; only the flagged sides are drawn.
  s.Fill(RGB(1, 1, 1));
  RECT t{0, 0, 10, 8};
  DrawEdge(s.dc, &t, EDGE_SUNKEN, BF_TOP | BF_LEFT);
  EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(s.At(1, 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(s.At(9, 7), RGB(1, 1, 1));
  RECT u{0, 0, 10, 8};
  DrawEdge(s.dc, &u, EDGE_RAISED, BF_RECT | BF_SOFT);
  EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_3DHILIGHT));
  EXPECT_EQ(s.At(1, 1), GetSysColor(COLOR_3DLIGHT));
}

TEST(GdiShapesTest, SystemColourTableIsTheWindows7One) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(51, 153, 255));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(160, 160, 160));
  EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), RGB(109, 109, 109));
  HBRUSH b = GetSysColorBrush(COLOR_HIGHLIGHT);
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(b, sizeof(lb), &lb), static_cast<int>(sizeof(LOGBRUSH)));
  EXPECT_EQ(lb.lbColor, RGB(51, 153, 255));
  // The system colour brushes survive DeleteObject.
  DeleteObject(b);
  EXPECT_EQ(GetObjectType(b), OBJ_BRUSH);
  // FillRect takes a colour index plus one in place of a brush.
  TestSurface s(2, 2);
  RECT r{0, 0, 2, 2};
  FillRect(s.dc, &r, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_HIGHLIGHT + 1)));
  EXPECT_EQ(s.At(1, 1), RGB(51, 153, 255));
}

TEST(GdiShapesTest, WidePenAndPieStayInsideTheirBoxes) {
  TestSurface s(30, 30);
  HPEN wide = CreatePen(PS_SOLID, 5, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(s.dc, wide);
  MoveToEx(s.dc, 5, 15, nullptr);
  LineTo(s.dc, 25, 15);
  SelectObject(s.dc, old);
  DeleteObject(wide);
  EXPECT_EQ(s.At(15, 13), RGB(0, 0, 255));
  EXPECT_EQ(s.At(15, 17), RGB(0, 0, 255));
  EXPECT_EQ(s.At(15, 18), RGB(255, 255, 255));
  s.Fill(RGB(255, 255, 255));
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  // A quarter pie: the upper right quadrant, counter-clockwise from 3 to 12 o'clock.
  ASSERT_TRUE(Pie(s.dc, 0, 0, 30, 30, 30, 15, 15, 0));
  EXPECT_EQ(s.At(22, 8), RGB(0, 0, 0));
  EXPECT_EQ(s.At(8, 8), RGB(255, 255, 255));
  EXPECT_EQ(s.At(22, 22), RGB(255, 255, 255));
}

// A clockwise arc from one radial to another covers what the counter-
// clockwise one covers with the radials swapped: pies and chords fill the
// same pixels both ways (without a pen, whose straight lines leave out
// their last pixel), arcs stroke the same ones.
TEST(GdiShapesTest, ClockwiseArcShapesMatchCounterClockwiseOnesWithTheRadialsSwapped) {
  using Shape = BOOL (*)(HDC, int, int, int, int, int, int, int, int);
  const struct {
    const char* name;
    Shape draw;
    int pen;
  } shapes[] = {{"Pie", Pie, NULL_PEN}, {"Chord", Chord, NULL_PEN}, {"Arc", Arc, BLACK_PEN}};
  for (const auto& shape : shapes) {
    TestSurface ccw(30, 30), cw(30, 30);
    for (HDC dc : {ccw.dc, cw.dc}) {
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      SelectObject(dc, GetStockObject(shape.pen));
    }
    // From 12 o'clock round the left and the bottom to 3 o'clock.
    shape.draw(ccw.dc, 2, 2, 28, 28, 15, 0, 30, 15);
    SetArcDirection(cw.dc, AD_CLOCKWISE);
    shape.draw(cw.dc, 2, 2, 28, 28, 30, 15, 15, 0);
    EXPECT_EQ(cw.Map(), ccw.Map()) << shape.name;
    EXPECT_EQ(cw.At(8, 20), shape.draw == Arc ? RGB(255, 255, 255) : RGB(0, 0, 0)) << shape.name;
    EXPECT_EQ(cw.At(23, 6), RGB(255, 255, 255)) << shape.name;  // the part cut off
  }
}

TEST(GdiShapesTest, PathsFillStrokeAndBecomeRegions) {
  TestSurface s(12, 12);
  BeginPath(s.dc);
  MoveToEx(s.dc, 2, 2, nullptr);
  LineTo(s.dc, 10, 2);
  LineTo(s.dc, 10, 10);
  LineTo(s.dc, 2, 10);
  CloseFigure(s.dc);
  EndPath(s.dc);
  // Nothing is drawn while recording.
  EXPECT_EQ(s.Count(RGB(0, 0, 0)), 0);
  HRGN r = PathToRegion(s.dc);
  ASSERT_NE(r, nullptr);
  RECT box{};
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{2, 2, 10, 10}));
  DeleteObject(r);
  EXPECT_FALSE(FillPath(s.dc));  // the path was used up
  BeginPath(s.dc);
  Rectangle(s.dc, 2, 2, 10, 10);
  EndPath(s.dc);
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(FillPath(s.dc));
  EXPECT_EQ(s.At(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(s.At(11, 11), RGB(255, 255, 255));
}

// Curved shapes drawn while a path is open go into the path, through the
// pixels of the outline, and paint nothing.
TEST(GdiShapesTest, CurvedShapesGoIntoAnOpenPath) {
  const struct {
    const char* name;
    std::function<void(HDC)> draw;
    POINT inside, outside;
  } cases[] = {
      {"Ellipse", [](HDC dc) { Ellipse(dc, 2, 2, 22, 22); }, {12, 12}, {3, 3}},
      {"RoundRect", [](HDC dc) { RoundRect(dc, 2, 2, 22, 22, 6, 6); }, {4, 12}, {2, 2}},
      // Counter-clockwise from 3 o'clock to 12 o'clock: the upper right.
      {"Pie", [](HDC dc) { Pie(dc, 2, 2, 22, 22, 22, 12, 12, 2); }, {16, 8}, {8, 16}},
      {"Chord", [](HDC dc) { Chord(dc, 2, 2, 22, 22, 22, 12, 12, 2); }, {18, 6}, {13, 11}},
  };
  for (const auto& c : cases) {
    TestSurface s(24, 24);
    SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(BeginPath(s.dc));
    c.draw(s.dc);
    ASSERT_TRUE(EndPath(s.dc));
    EXPECT_EQ(s.Count(RGB(255, 255, 255)), 24 * 24) << c.name;
    HRGN r = PathToRegion(s.dc);
    ASSERT_NE(r, nullptr) << c.name;
    RECT box{};
    EXPECT_NE(GetRgnBox(r, &box), NULLREGION) << c.name;
    EXPECT_GE(box.left, 2) << c.name;
    EXPECT_GE(box.top, 2) << c.name;
    EXPECT_LE(box.right, 21) << c.name;
    EXPECT_LE(box.bottom, 21) << c.name;
    EXPECT_TRUE(PtInRegion(r, c.inside.x, c.inside.y)) << c.name;
    EXPECT_FALSE(PtInRegion(r, c.outside.x, c.outside.y)) << c.name;
    DeleteObject(r);
  }
  // ArcTo adds the line to the arc's start and the arc, and moves on.
  TestSurface s(24, 24);
  MoveToEx(s.dc, 0, 12, nullptr);
  BeginPath(s.dc);
  ArcTo(s.dc, 2, 2, 22, 22, 22, 12, 2, 12);
  EndPath(s.dc);
  EXPECT_EQ(s.Count(RGB(255, 255, 255)), 24 * 24);
  POINT cur{};
  GetCurrentPositionEx(s.dc, &cur);
  EXPECT_NEAR(cur.x, 2, 1);
  EXPECT_NEAR(cur.y, 12, 1);
  ASSERT_TRUE(StrokePath(s.dc));
  EXPECT_EQ(s.At(12, 2), RGB(0, 0, 0));    // the top of the arc
  EXPECT_EQ(s.At(12, 21), RGB(255, 255, 255));
}

TEST(GdiShapesTest, InsideFramePensAndBrushKinds) {
  TestSurface s(12, 12);
  HPEN frame = CreatePen(PS_INSIDEFRAME, 3, RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(s.dc, frame);
  Rectangle(s.dc, 1, 1, 11, 11);
  // The pen stays inside the box: three pixels in from each side.
  EXPECT_EQ(s.At(1, 5), RGB(0, 0, 255));
  EXPECT_EQ(s.At(3, 5), RGB(0, 0, 255));
  EXPECT_EQ(s.At(4, 5), RGB(255, 255, 255));
  EXPECT_EQ(s.At(0, 5), RGB(255, 255, 255));
  EXPECT_EQ(s.At(10, 10), RGB(0, 0, 255));
  EXPECT_EQ(s.At(11, 11), RGB(255, 255, 255));
  SelectObject(s.dc, old);
  DeleteObject(frame);
  // Indirect brushes: solid, null and hatched.
  LOGBRUSH solid{BS_SOLID, RGB(9, 8, 7), 0}, none{BS_NULL, 0, 0}, hatch{BS_HATCHED, RGB(0, 0, 0), HS_CROSS};
  HBRUSH a = CreateBrushIndirect(&solid), b = CreateBrushIndirect(&none), c = CreateBrushIndirect(&hatch);
  RECT r{0, 0, 12, 12};
  FillRect(s.dc, &r, a);
  EXPECT_EQ(s.At(6, 6), RGB(9, 8, 7));
  FillRect(s.dc, &r, b);
  EXPECT_EQ(s.At(6, 6), RGB(9, 8, 7));
  SetBkMode(s.dc, TRANSPARENT);
  FillRect(s.dc, &r, c);
  EXPECT_GT(s.Count(RGB(0, 0, 0)), 12);
  EXPECT_GT(s.Count(RGB(9, 8, 7)), 40);  // the gaps of a transparent hatch stay
  LOGBRUSH lb{};
  GetObject(c, sizeof(lb), &lb);
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
  for (HBRUSH h : {a, b, c}) DeleteObject(h);
  // The DC brush and pen take their colours from the DC.
  SelectObject(s.dc, GetStockObject(DC_BRUSH));
  SelectObject(s.dc, GetStockObject(DC_PEN));
  SetDCBrushColor(s.dc, RGB(0, 200, 0));
  SetDCPenColor(s.dc, RGB(200, 0, 0));
  Rectangle(s.dc, 0, 0, 12, 12);
  EXPECT_EQ(s.At(0, 0), RGB(200, 0, 0));
  EXPECT_EQ(s.At(5, 5), RGB(0, 200, 0));
}

TEST(GdiShapesTest, PolylinesBeziersAndStrokedPaths) {
  TestSurface s(20, 20);
  const POINT zig[3] = {{0, 0}, {10, 0}, {10, 10}};
  ASSERT_TRUE(Polyline(s.dc, zig, 3));
  EXPECT_EQ(s.At(5, 0), RGB(0, 0, 0));
  EXPECT_EQ(s.At(10, 5), RGB(0, 0, 0));
  EXPECT_EQ(s.At(10, 10), RGB(255, 255, 255));  // the last point is left out
  EXPECT_FALSE(Polyline(s.dc, zig, 1));
  MoveToEx(s.dc, 0, 15, nullptr);
  const POINT to[2] = {{5, 15}, {5, 19}};
  ASSERT_TRUE(PolylineTo(s.dc, to, 2));
  POINT cur{};
  GetCurrentPositionEx(s.dc, &cur);
  EXPECT_EQ(cur, (POINT{5, 19}));
  EXPECT_EQ(s.At(2, 15), RGB(0, 0, 0));
  const POINT bez[3] = {{10, 19}, {15, 19}, {19, 15}};
  ASSERT_TRUE(PolyBezierTo(s.dc, bez, 3));
  GetCurrentPositionEx(s.dc, &cur);
  EXPECT_EQ(cur, (POINT{19, 15}));
  EXPECT_FALSE(PolyBezier(s.dc, bez, 3));  // one more than a multiple of three
  // A widened path fills where the pen would have drawn.
  s.Fill(RGB(255, 255, 255));
  HPEN wide = CreatePen(PS_SOLID, 5, 0);
  HGDIOBJ old = SelectObject(s.dc, wide);
  BeginPath(s.dc);
  MoveToEx(s.dc, 2, 10, nullptr);
  LineTo(s.dc, 18, 10);
  EndPath(s.dc);
  ASSERT_TRUE(WidenPath(s.dc));
  SelectObject(s.dc, old);
  DeleteObject(wide);
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  SelectObject(s.dc, GetStockObject(NULL_PEN));
  ASSERT_TRUE(FillPath(s.dc));
  EXPECT_EQ(s.At(10, 8), RGB(0, 0, 0));
  EXPECT_EQ(s.At(10, 12), RGB(0, 0, 0));
  EXPECT_EQ(s.At(10, 14), RGB(255, 255, 255));
  EXPECT_FALSE(StrokeAndFillPath(s.dc));  // no path any more
}

TEST(GdiShapesTest, FlatAndMonoEdgesAndMenuGlyphs) {
  struct Case {
    UINT flags;
    int outer, inner;
  } cases[] = {{BF_FLAT, COLOR_3DSHADOW, COLOR_3DFACE}, {BF_MONO, COLOR_WINDOWFRAME, COLOR_WINDOW}};
  for (const Case& c : cases) {
    TestSurface s(8, 8, RGB(1, 1, 1));
    RECT r{0, 0, 8, 8};
    DrawEdge(s.dc, &r, EDGE_SUNKEN, BF_RECT | c.flags);
    EXPECT_EQ(s.At(0, 0), GetSysColor(c.outer)) << c.flags;
    EXPECT_EQ(s.At(7, 7), GetSysColor(c.outer)) << c.flags;
    EXPECT_EQ(s.At(1, 1), GetSysColor(c.inner)) << c.flags;
    EXPECT_EQ(s.At(6, 6), GetSysColor(c.inner)) << c.flags;
    EXPECT_EQ(s.At(3, 3), RGB(1, 1, 1)) << c.flags;  // no BF_MIDDLE
  }
  // Menu glyphs are black on white, for use as masks.
  for (UINT kind : {DFCS_MENUARROW, DFCS_MENUCHECK, DFCS_MENUBULLET}) {
    TestSurface s(16, 16, RGB(1, 1, 1));
    RECT r{0, 0, 16, 16};
    ASSERT_TRUE(DrawFrameControl(s.dc, &r, DFC_MENU, kind));
    EXPECT_EQ(s.Count(RGB(0, 0, 0)) + s.Count(RGB(255, 255, 255)), 256) << kind;
    EXPECT_GT(s.Count(RGB(0, 0, 0)), 3) << kind;
    EXPECT_EQ(s.At(0, 0), RGB(255, 255, 255)) << kind;
  }
}

TEST(GdiShapesTest, ArcToMovesTheCurrentPositionAndStrokePathDraws) {
  TestSurface s(30, 30);
  MoveToEx(s.dc, 0, 15, nullptr);
  ASSERT_TRUE(ArcTo(s.dc, 5, 5, 25, 25, 25, 15, 5, 15));
  POINT cur{};
  GetCurrentPositionEx(s.dc, &cur);
  EXPECT_NEAR(cur.x, 5, 1);
  EXPECT_NEAR(cur.y, 15, 1);
  EXPECT_EQ(s.At(2, 15), RGB(0, 0, 0));    // the line to the arc's start
  EXPECT_EQ(s.At(15, 5), RGB(0, 0, 0));    // the top of the arc
  EXPECT_EQ(s.At(15, 24), RGB(255, 255, 255));  // counter-clockwise: not the bottom half
  // Clockwise the arc takes the bottom half, still from the start radial to
  // the end one: the line goes to the start and the position ends at the end.
  s.Fill(RGB(255, 255, 255));
  SetArcDirection(s.dc, AD_CLOCKWISE);
  MoveToEx(s.dc, 0, 15, nullptr);
  ASSERT_TRUE(ArcTo(s.dc, 5, 5, 25, 25, 25, 15, 5, 15));
  GetCurrentPositionEx(s.dc, &cur);
  EXPECT_NEAR(cur.x, 5, 1);
  EXPECT_NEAR(cur.y, 15, 1);
  EXPECT_EQ(s.At(15, 15), RGB(0, 0, 0));   // the line across to the start, at 3 o'clock
  EXPECT_EQ(s.At(15, 24), RGB(0, 0, 0));   // the bottom of the arc
  EXPECT_EQ(s.At(15, 5), RGB(255, 255, 255));
  SetArcDirection(s.dc, AD_COUNTERCLOCKWISE);
  // AngleArc: a quarter circle from 3 o'clock up to 12 o'clock.
  s.Fill(RGB(255, 255, 255));
  MoveToEx(s.dc, 25, 15, nullptr);
  ASSERT_TRUE(AngleArc(s.dc, 15, 15, 10, 0.0f, 90.0f));
  GetCurrentPositionEx(s.dc, &cur);
  EXPECT_EQ(cur, (POINT{15, 5}));
  EXPECT_EQ(s.At(22, 8), RGB(0, 0, 0));
  EXPECT_EQ(s.At(8, 22), RGB(255, 255, 255));
  s.Fill(RGB(255, 255, 255));
  BeginPath(s.dc);
  MoveToEx(s.dc, 2, 2, nullptr);
  LineTo(s.dc, 20, 2);
  EndPath(s.dc);
  ASSERT_TRUE(StrokePath(s.dc));
  EXPECT_EQ(s.At(10, 2), RGB(0, 0, 0));
  EXPECT_FALSE(StrokePath(s.dc));
}

// A sweep past a full turn goes round again and ends where the whole sweep
// ends, however large the float; an angle that is no number draws nothing.
TEST(GdiShapesTest, AngleArcTakesAnySweepAndRefusesAnglesThatAreNoNumber) {
  const float wholeTurns = std::ldexp(45.0f, 83);  // 360 * 2^80 degrees, exact in a float
  struct Case {
    DWORD radius;
    float sweep;
    double endDegrees;
  } cases[] = {
      {10, wholeTurns, 0}, {10, -wholeTurns, 0}, {1u << 27, 2000.0f, 200}, {1u << 27, -740.0f, -20},
  };
  for (const Case& c : cases) {
    TestSurface s(30, 30);
    MoveToEx(s.dc, 25, 15, nullptr);
    ASSERT_TRUE(AngleArc(s.dc, 15, 15, c.radius, 0.0f, c.sweep)) << c.sweep;
    POINT cur{};
    GetCurrentPositionEx(s.dc, &cur);
    const double a = c.endDegrees * M_PI / 180.0;
    EXPECT_NEAR(cur.x, 15 + c.radius * std::cos(a), 1) << c.radius << " " << c.sweep;
    EXPECT_NEAR(cur.y, 15 - c.radius * std::sin(a), 1) << c.radius << " " << c.sweep;
  }
  // The whole turns of a small circle draw it whole: its leftmost point too.
  TestSurface ring(30, 30);
  MoveToEx(ring.dc, 25, 15, nullptr);
  ASSERT_TRUE(AngleArc(ring.dc, 15, 15, 10, 0.0f, wholeTurns));
  EXPECT_EQ(ring.At(5, 15), RGB(0, 0, 0));

  const float nan = std::nanf(""), inf = HUGE_VALF;
  for (auto [start, sweep] : {std::pair{nan, 90.0f}, {0.0f, nan}, {inf, 90.0f}, {0.0f, -inf}}) {
    TestSurface s(30, 30);
    MoveToEx(s.dc, 25, 15, nullptr);
    EXPECT_FALSE(AngleArc(s.dc, 15, 15, 10, start, sweep)) << start << " " << sweep;
    POINT cur{};
    GetCurrentPositionEx(s.dc, &cur);
    EXPECT_EQ(cur, (POINT{25, 15}));
    EXPECT_EQ(s.Count(RGB(255, 255, 255)), 30 * 30);
  }
}

// The rectangle helpers on the edges painting code meets: empty and
// inverted rectangles, touching edges, and SubtractRect, which takes away
// only what leaves a rectangle.
TEST(GdiShapesTest, RectangleHelpersOnEmptyAndInvertedRectangles) {
  const RECT empty{}, a{10, 10, 100, 100}, inverted{100, 100, 10, 10}, flat{10, 10, 100, 10};
  using Op = BOOL (*)(LPRECT, const RECT*, const RECT*);
  struct Case {
    const char* name;
    Op op;
    RECT x, y;
    BOOL ok;
    RECT out;
  } cases[] = {
      {"intersect overlapping", IntersectRect, a, {50, 50, 150, 150}, TRUE, {50, 50, 100, 100}},
      {"intersect at a shared edge", IntersectRect, a, {100, 10, 150, 100}, FALSE, {}},
      {"intersect with an inverted one", IntersectRect, a, inverted, FALSE, {}},
      {"intersect with a flat one", IntersectRect, a, flat, FALSE, {}},
      {"union leaves out a flat one", UnionRect, a, flat, TRUE, a},
      {"union leaves out an inverted one", UnionRect, inverted, a, TRUE, a},
      {"union of two empty ones", UnionRect, empty, flat, FALSE, {}},
      {"union spans both", UnionRect, a, {0, 50, 20, 200}, TRUE, {0, 10, 100, 200}},
      {"subtract a corner", SubtractRect, a, {50, 50, 150, 150}, TRUE, a},
      {"subtract the right part", SubtractRect, a, {50, 10, 150, 150}, TRUE, {10, 10, 50, 100}},
      {"subtract the top part", SubtractRect, a, {0, 0, 200, 40}, TRUE, {10, 40, 100, 100}},
      {"subtract a band through the middle", SubtractRect, a, {40, 0, 60, 200}, TRUE, a},
      {"subtract all of it", SubtractRect, a, {0, 0, 200, 200}, FALSE, {}},
  };
  for (const Case& c : cases) {
    RECT out{1, 2, 3, 4};
    EXPECT_EQ(c.op(&out, &c.x, &c.y), c.ok) << c.name;
    if (c.ok || c.op == IntersectRect) {
      EXPECT_EQ(out, c.out) << c.name;
    }
  }
  // The right and bottom edges lie outside; an inverted rectangle is empty,
  // holds no point, and InflateRect leaves it inverted.
  EXPECT_TRUE(PtInRect(&a, POINT{10, 10}));
  EXPECT_FALSE(PtInRect(&a, POINT{100, 50}));
  EXPECT_FALSE(PtInRect(&a, POINT{50, 100}));
  EXPECT_FALSE(PtInRect(&inverted, POINT{50, 50}));
  EXPECT_TRUE(IsRectEmpty(&flat));
  EXPECT_TRUE(IsRectEmpty(&inverted));
  RECT grown = inverted;
  InflateRect(&grown, 5, -5);
  EXPECT_EQ(grown, (RECT{95, 105, 15, 5}));
  EXPECT_TRUE(EqualRect(&inverted, &inverted));
  EXPECT_FALSE(EqualRect(&empty, &flat));
  // Moving or growing an edge past the end of the int range wraps round to
  // the other end, as 32-bit rectangle arithmetic does.
  constexpr int kMin = INT32_MIN, kMax = INT32_MAX;
  const RECT all{kMin, kMin, kMax, kMax}, unbounded{0, 0, kMax, kMax};
  struct Move {
    const char* name;
    BOOL (*op)(LPRECT, int, int);
    RECT from;
    int dx, dy;
    RECT to;
  } moves[] = {
      {"offset past the far end", OffsetRect, unbounded, 1, 2, {1, 2, kMin, kMin + 1}},
      {"offset past the near end", OffsetRect, all, -1, -2, {kMax, kMax - 1, kMax - 1, kMax - 2}},
      {"grow past both ends", InflateRect, all, 1, 2, {kMax, kMax - 1, kMin, kMin + 1}},
      {"grow by the most negative int", InflateRect, a, kMin, kMin, {kMin + 10, kMin + 10, kMin + 100, kMin + 100}},
  };
  for (const Move& m : moves) {
    RECT r = m.from;
    EXPECT_TRUE(m.op(&r, m.dx, m.dy)) << m.name;
    EXPECT_EQ(r, m.to) << m.name;
  }
}

}  // namespace
