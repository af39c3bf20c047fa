// Regions and clipping.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "GdiTestSurface.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiObjects.h"

namespace {

TEST(GdiRegionsTest, CombinedFourWaysAnswersKindsAndBoxes) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode, kind;
    RECT box;
    DWORD rects;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, 1},
      {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, 3},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, 4},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, 2},
      {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
    RECT box{};
    EXPECT_EQ(GetRgnBox(d, &box), c.kind);
    EXPECT_EQ(box, c.box) << c.mode;
    DWORD size = GetRegionData(d, 0, nullptr);
    std::vector<char> buf(size);
    ASSERT_EQ(GetRegionData(d, size, reinterpret_cast<RGNDATA*>(buf.data())), size);
    EXPECT_EQ(reinterpret_cast<RGNDATA*>(buf.data())->rdh.nCount, c.rects) << c.mode;
    // The data makes the same region again.
    HRGN again = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(buf.data()));
    EXPECT_TRUE(EqualRgn(again, d)) << c.mode;
    DeleteObject(again);
  }
  HRGN far = CreateRectRgn(50, 50, 60, 60);
  EXPECT_EQ(CombineRgn(d, a, far, RGN_AND), NULLREGION);
  EXPECT_EQ(CombineRgn(d, a, far, 99), ERROR);
  for (HRGN r : {a, b, d, far}) DeleteObject(r);
}

// GetRegionData answers the bytes needed when given no buffer, the size of
// a buffer that is large enough, and 0 for one that is too small, which it
// leaves as it was.
TEST(GdiRegionsTest, RegionDataAnswersByTheBufferItIsGiven) {
  HRGN r = CreateRectRgn(0, 0, 4, 4);
  HRGN more = CreateRectRgn(2, 2, 8, 8);
  CombineRgn(r, r, more, RGN_OR);  // three rectangles
  const DWORD need = sizeof(RGNDATAHEADER) + 3 * sizeof(RECT);
  struct Case {
    DWORD size;
    bool buffer;
    DWORD answer;
  } cases[] = {
      {0, false, need},    {1000, false, need}, {need, true, need},
      {1000, true, 1000}, {need - 1, true, 0},  {0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << (c.buffer ? " with a buffer" : " without"));
    std::vector<char> buf(1000, '\x5A');
    RGNDATA* data = c.buffer ? reinterpret_cast<RGNDATA*>(buf.data()) : nullptr;
    EXPECT_EQ(GetRegionData(r, c.size, data), c.answer);
    if (!c.buffer) continue;
    if (c.answer) EXPECT_EQ(data->rdh.nCount, 3u);
    else EXPECT_EQ(buf, std::vector<char>(1000, '\x5A'));
  }
  EXPECT_EQ(GetRegionData(nullptr, 0, nullptr), 0u);
  DeleteObject(r);
  DeleteObject(more);
}

TEST(GdiRegionsTest, CombinedRegionsHoldExactlyTheirPoints) {
  // The same two overlapping squares as above: which of five probe points
  // each mode keeps (only in a, in both, only in b, in neither, the far corner
  // of a's box), also when the answer goes into one of the sources.
  const POINT probes[5] = {{2, 2}, {7, 7}, {12, 12}, {12, 2}, {9, 9}};
  struct Case {
    int mode;
    const char* kept;  // one character a probe
  } cases[] = {
      {RGN_AND, ".#..#"}, {RGN_OR, "###.#"}, {RGN_XOR, "#.#.."}, {RGN_DIFF, "#...."}, {RGN_COPY, "##..#"},
  };
  for (const Case& c : cases) {
    for (int into = 0; into < 3; ++into) {  // a fresh region, the first source, the second source
      HRGN a = CreateRectRgn(0, 0, 10, 10);
      HRGN b = CreateRectRgn(5, 5, 15, 15);
      HRGN fresh = CreateRectRgn(0, 0, 0, 0);
      HRGN dest = into == 0 ? fresh : into == 1 ? a : b;
      ASSERT_NE(CombineRgn(dest, a, b, c.mode), ERROR) << c.mode << " into " << into;
      std::string kept;
      for (const POINT& p : probes) kept += PtInRegion(dest, p.x, p.y) ? '#' : '.';
      EXPECT_EQ(kept, c.kept) << "mode " << c.mode << " into " << into;
      for (HRGN r : {a, b, fresh}) DeleteObject(r);
    }
  }
}

TEST(GdiRegionsTest, CombineAnswersTheKindOfWhatIsLeft) {
  struct Case {
    RECT a, b;
    int mode, kind;
    RECT box;
  } cases[] = {
      {{0, 0, 10, 10}, {10, 0, 20, 10}, RGN_OR, SIMPLEREGION, {0, 0, 20, 10}},    // side by side: one rectangle
      {{0, 0, 10, 10}, {0, 10, 10, 20}, RGN_OR, SIMPLEREGION, {0, 0, 10, 20}},    // stacked: one rectangle
      {{0, 0, 10, 10}, {0, 0, 10, 10}, RGN_XOR, NULLREGION, {0, 0, 0, 0}},        // itself: nothing
      {{2, 2, 8, 8}, {0, 0, 10, 10}, RGN_DIFF, NULLREGION, {0, 0, 0, 0}},         // inside the other
      {{0, 0, 10, 10}, {5, 0, 15, 10}, RGN_DIFF, SIMPLEREGION, {0, 0, 5, 10}},    // a strip stays
      {{0, 0, 10, 10}, {3, 3, 6, 6}, RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}},    // a hole
      {{0, 0, 10, 10}, {10, 10, 20, 20}, RGN_AND, NULLREGION, {0, 0, 0, 0}},      // corners touch only
      {{0, 0, 0, 0}, {1, 1, 4, 4}, RGN_OR, SIMPLEREGION, {1, 1, 4, 4}},           // empty with something
      {{0, 0, 0, 0}, {1, 1, 4, 4}, RGN_DIFF, NULLREGION, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    HRGN a = CreateRectRgnIndirect(&c.a);
    HRGN b = CreateRectRgnIndirect(&c.b);
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode << " " << c.b.left;
    RECT box{-1, -1, -1, -1};
    EXPECT_EQ(GetRgnBox(d, &box), c.kind);
    EXPECT_EQ(box, c.box) << c.mode << " " << c.b.left;
    for (HRGN r : {a, b, d}) DeleteObject(r);
  }
}

TEST(GdiRegionsTest, PointsRectanglesAndOffsets) {
  HRGN r = CreateEllipticRgn(0, 0, 20, 10);
  EXPECT_TRUE(PtInRegion(r, 10, 5));
  EXPECT_FALSE(PtInRegion(r, 0, 0));
  RECT corner{0, 0, 2, 2}, middle{8, 3, 12, 7};
  EXPECT_FALSE(RectInRegion(r, &corner));
  EXPECT_TRUE(RectInRegion(r, &middle));
  EXPECT_EQ(OffsetRgn(r, 100, 50), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(r, 110, 55));
  RECT box{};
  GetRgnBox(r, &box);
  EXPECT_EQ(box, (RECT{100, 50, 120, 60}));
  DeleteObject(r);
  // Polygons in both fill modes: a square inside a square drawn the same way.
  const POINT pts[8] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {7, 3}, {7, 7}, {3, 7}};
  const INT counts[2] = {4, 4};
  HRGN alt = CreatePolyPolygonRgn(pts, counts, 2, ALTERNATE);
  HRGN wind = CreatePolyPolygonRgn(pts, counts, 2, WINDING);
  EXPECT_FALSE(PtInRegion(alt, 5, 5));
  EXPECT_TRUE(PtInRegion(wind, 5, 5));
  EXPECT_TRUE(PtInRegion(alt, 1, 1));
  DeleteObject(alt);
  DeleteObject(wind);
}

// Ellipses and round rectangles whose sides lie near the ends of the int
// range, or whose corner sizes are the most negative int: a short band of
// rows is still a region, inside its rectangle, with its corners cut and
// its middle rows reaching from side to side.
TEST(GdiRegionsTest, RoundRegionsReachingTheEndsOfTheIntRange) {
  struct Case {
    const char* what;
    HRGN rgn;
    RECT rect;
    POINT in[2], out;  // points inside near either side, a corner outside
  } cases[] = {
      {"ellipse over every int", CreateEllipticRgn(INT32_MIN, 0, INT32_MAX, 10), {INT32_MIN, 0, INT32_MAX, 10},
       {{INT32_MIN / 2, 5}, {INT32_MAX / 2, 4}}, {INT32_MIN, 0}},
      {"ellipse given right to left", CreateEllipticRgn(INT32_MAX, 10, INT32_MIN, 0), {INT32_MIN, 0, INT32_MAX, 10},
       {{INT32_MIN / 2, 5}, {INT32_MAX / 2, 4}}, {INT32_MAX - 1, 9}},
      {"round rectangle to the right end", CreateRoundRectRgn(-5, 0, INT32_MAX, 10, 20, 4), {-5, 0, INT32_MAX, 10},
       {{-5, 5}, {INT32_MAX - 1, 5}}, {-5, 0}},
      {"round rectangle from the left end", CreateRoundRectRgn(INT32_MIN, 0, 5, 10, 20, 4), {INT32_MIN, 0, 5, 10},
       {{INT32_MIN, 5}, {4, 5}}, {4, 9}},
      {"corners of the most negative size", CreateRoundRectRgn(0, 0, 10, 10, INT32_MIN, INT32_MIN), {0, 0, 10, 10},
       {{0, 5}, {9, 5}}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.rgn, nullptr);
    RECT box{};
    EXPECT_EQ(GetRgnBox(c.rgn, &box), COMPLEXREGION);
    EXPECT_EQ(box.top, c.rect.top);
    EXPECT_EQ(box.bottom, c.rect.bottom);
    EXPECT_GE(box.left, c.rect.left);
    EXPECT_LE(box.right, c.rect.right);
    for (POINT p : c.in) EXPECT_TRUE(PtInRegion(c.rgn, p.x, p.y)) << p.x << "," << p.y;
    EXPECT_FALSE(PtInRegion(c.rgn, c.out.x, c.out.y));
    DeleteObject(c.rgn);
  }
  // A corner size beyond the rectangle is the rectangle's own: the most
  // negative one makes the ellipse.
  HRGN huge = CreateRoundRectRgn(0, 0, 10, 10, INT32_MIN, INT32_MIN);
  HRGN ellipse = CreateEllipticRgn(0, 0, 10, 10);
  EXPECT_TRUE(EqualRgn(huge, ellipse));
  DeleteObject(huge);
  DeleteObject(ellipse);
}

TEST(GdiRegionsTest, ClippingToAComplexRegion) {
  TestSurface s(16, 16);
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  CombineRgn(a, a, b, RGN_OR);
  EXPECT_EQ(SelectClipRgn(s.dc, a), COMPLEXREGION);
  RECT all{0, 0, 16, 16};
  FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      bool in = (x < 10 && y < 10) || (x >= 5 && x < 15 && y >= 5 && y < 15);
      EXPECT_EQ(s.At(x, y), in ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x << "," << y;
    }
  RECT box{};
  EXPECT_EQ(GetClipBox(s.dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{0, 0, 15, 15}));
  EXPECT_FALSE(PtVisible(s.dc, 12, 2));
  RECT inside{6, 6, 7, 7}, outside{11, 0, 14, 4};
  EXPECT_TRUE(RectVisible(s.dc, &inside));
  EXPECT_FALSE(RectVisible(s.dc, &outside));
  // The DC keeps its own copy: changing the region later changes nothing.
  SetRectRgn(a, 0, 0, 1, 1);
  HRGN got = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(s.dc, got), 1);
  EXPECT_TRUE(PtInRegion(got, 12, 12));
  EXPECT_EQ(SelectClipRgn(s.dc, nullptr), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(s.dc, got), 0);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(got);
}

TEST(GdiRegionsTest, ClipRectanglesOffsetsAndSavedStates) {
  TestSurface s(10, 10);
  EXPECT_EQ(IntersectClipRect(s.dc, 2, 2, 8, 8), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(s.dc, 4, 4, 6, 6), COMPLEXREGION);
  int saved = SaveDC(s.dc);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(OffsetClipRgn(s.dc, 1, 0), COMPLEXREGION);
  EXPECT_TRUE(PtVisible(s.dc, 8, 2));
  EXPECT_TRUE(RestoreDC(s.dc, -1));
  EXPECT_FALSE(PtVisible(s.dc, 8, 2));
  EXPECT_TRUE(PtVisible(s.dc, 2, 2));
  EXPECT_FALSE(PtVisible(s.dc, 4, 4));
  EXPECT_FALSE(RestoreDC(s.dc, -1));  // nothing left to restore
  // The window origin moves logical coordinates, the clip stays on the device.
  SetWindowOrgEx(s.dc, 2, 2, nullptr);
  EXPECT_TRUE(PtVisible(s.dc, 4, 4));   // device (2, 2)
  EXPECT_FALSE(PtVisible(s.dc, 2, 2));  // device (0, 0)
  POINT p{0, 0};
  LPtoDP(s.dc, &p, 1);
  EXPECT_EQ(p, (POINT{-2, -2}));
}

TEST(GdiRegionsTest, ExtCreateRegionOfAMillionRectangles) {
  // A 1000 by 1000 grid of one-pixel squares with gaps between them.
  std::vector<char> buf(sizeof(RGNDATAHEADER) + sizeof(RECT) * 1000000);
  RGNDATA* data = reinterpret_cast<RGNDATA*>(buf.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = 1000000;
  RECT* rects = reinterpret_cast<RECT*>(buf.data() + sizeof(RGNDATAHEADER));
  for (int y = 0; y < 1000; ++y)
    for (int x = 0; x < 1000; ++x) rects[y * 1000 + x] = RECT{2 * x, 2 * y, 2 * x + 1, 2 * y + 1};
  HRGN r = ExtCreateRegion(nullptr, static_cast<DWORD>(buf.size()), data);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(GetRegionData(r, 0, nullptr), sizeof(RGNDATAHEADER) + sizeof(RECT) * 1000000);
  EXPECT_TRUE(PtInRegion(r, 1998, 1998));
  EXPECT_FALSE(PtInRegion(r, 1997, 1998));
  TestSurface s(8, 8);
  EXPECT_EQ(SelectClipRgn(s.dc, r), COMPLEXREGION);
  RECT all{0, 0, 8, 8};
  FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s.Count(RGB(0, 0, 0)), 16);
  DeleteObject(r);
  // A count that runs past the buffer is refused.
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER) + sizeof(RECT), data), nullptr);
}

TEST(GdiRegionsTest, ErodingRowsAtOnceMatchesErodingStepByStep) {
  // Wide pens shrink shapes by their width; for a window of rows that is done
  // row by row at once. Within those rows it must be exactly the step-by-step
  // erosion by one pixel, repeated.
  using gdi::Region;
  const RECT hole[2] = {{0, 0, 40, 30}, {0, 0, 0, 0}};
  Region ring = Region::Combine(Region::FromRects(hole, 1), Region::FromRect(RECT{12, 9, 27, 20}), RGN_DIFF);
  const std::vector<std::vector<POINT>> star = {{{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}}};
  const Region shapes[] = {
      Region::FromRoundRect(0, 0, 41, 29, 41, 29),       // an ellipse
      Region::FromRoundRect(0, 0, 40, 30, 18, 12),       // a round rectangle
      Region::FromPolygons(star, WINDING),               // spikes and a filled middle
      Region::FromPolygons(star, ALTERNATE),             // spikes around a hole
      ring,                                              // two spans on the middle rows
  };
  for (size_t k = 0; k < std::size(shapes); ++k)
    for (int times : {3, 4, 7}) {
      Region stepwise = shapes[k];
      for (int i = 0; i < times; ++i) stepwise = stepwise.Eroded(1);
      // A window of a few rows, so that the rows-at-once path is the one taken.
      for (int top : {0, 5, 11, 16, 25}) {
        Region rows = Region::FromRect(RECT{-100, top, 100, top + 3});
        Region atOnce = shapes[k].Eroded(times, top, top + 3);
        EXPECT_TRUE(Region::Combine(atOnce, rows, RGN_AND) == Region::Combine(stepwise, rows, RGN_AND))
            << "shape " << k << ", " << times << " times, rows from " << top;
      }
    }
}

TEST(GdiRegionsTest, FillFramePaintAndInvertRegions) {
  TestSurface s(10, 10);
  HRGN r = CreateRectRgn(2, 2, 8, 8);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  ASSERT_TRUE(FillRgn(s.dc, r, red));
  EXPECT_EQ(s.Count(RGB(255, 0, 0)), 36);
  ASSERT_TRUE(FrameRgn(s.dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 1, 1));
  EXPECT_EQ(s.Count(RGB(0, 0, 0)), 20);  // the ring just inside the region
  EXPECT_EQ(s.At(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(s.At(3, 3), RGB(255, 0, 0));
  ASSERT_TRUE(InvertRgn(s.dc, r));
  EXPECT_EQ(s.At(3, 3), RGB(0, 255, 255));
  EXPECT_EQ(s.At(0, 0), RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(s.dc, red);
  SetROP2(s.dc, R2_XORPEN);
  ASSERT_TRUE(PaintRgn(s.dc, r));  // the selected brush, through the binary raster mode
  EXPECT_EQ(s.At(3, 3), RGB(255, 255, 255));
  SelectObject(s.dc, old);
  // Regions are in logical units: the window origin moves them.
  s.Fill(RGB(255, 255, 255));
  SetROP2(s.dc, R2_COPYPEN);
  SetViewportOrgEx(s.dc, 2, 0, nullptr);
  FillRgn(s.dc, r, red);
  EXPECT_EQ(s.At(9, 7), RGB(255, 0, 0));
  EXPECT_EQ(s.At(3, 7), RGB(255, 255, 255));
  DeleteObject(red);
  DeleteObject(r);
}

}  // namespace
