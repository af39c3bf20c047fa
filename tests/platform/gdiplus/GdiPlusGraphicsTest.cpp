// Graphics over device contexts: where shapes land, aliased and smoothed,
// through the DC's origin and clip, on bottom-up and 16-bit surfaces.
#include <gtest/gtest.h>

#include "platform/win/Modules.h"
#include "tests/platform/gdiplus/GdiPlusTestSupport.h"
#include "tests/platform/win/GdiTestSurface.h"

namespace {

constexpr ARGB Red = 0xFFFF0000, Blue = 0xFF0000FF;

// The rectangle at (1, 1), 3 wide and 2 high, covers columns 1 to 3 and rows 1 to 2; the far
// edges, x = 4 and y = 3, are left out.
TEST(GdiPlusGraphics, AFilledRectangleCoversExactlyItsPixels) {
  TestSurface s(6, 4);
  GraphicsPtr g = GraphicsOn(s.dc);
  ASSERT_TRUE(g);
  BrushPtr red = Solid(Red);
  ASSERT_EQ(GdipFillRectangleI(g.get(), red.get(), 1, 1, 3, 2), Ok);
  g.reset();
  EXPECT_EQ(s.Map(),
            "......\n"
            ".###..\n"
            ".###..\n"
            "......\n");
  EXPECT_EQ(s.At(1, 1), RGB(255, 0, 0));
}

// The same rectangle as an outline reaches one pixel further, to column 4 and row 3, and leaves
// columns 2 and 3 of row 2 untouched.
TEST(GdiPlusGraphics, AOnePixelPenCoversTheRowsAndColumnsItIsGiven) {
  TestSurface s(6, 5);
  GraphicsPtr g = GraphicsOn(s.dc);
  PenPtr pen = PenOf(Blue);
  ASSERT_EQ(GdipDrawRectangleI(g.get(), pen.get(), 1, 1, 3, 2), Ok);
  g.reset();
  // GDI+ outlines take width + 1 by height + 1 pixels.
  EXPECT_EQ(s.Map(),
            "......\n"
            ".####.\n"
            ".#..#.\n"
            ".####.\n"
            "......\n");
}

TEST(GdiPlusGraphics, SmoothingModesChooseAliasedOrAntiAliasedEdges) {
  struct Case {
    SmoothingMode mode;
    bool partial;
  } cases[] = {{SmoothingModeDefault, false},
               {SmoothingModeNone, false},
               {SmoothingModeHighSpeed, false},
               {SmoothingModeAntiAlias, true},
               {SmoothingModeHighQuality, true}};
  for (const Case& c : cases) {
    TestSurface s(20, 20);
    GraphicsPtr g = GraphicsOn(s.dc);
    ASSERT_EQ(GdipSetSmoothingMode(g.get(), c.mode), Ok);
    SmoothingMode back;
    GdipGetSmoothingMode(g.get(), &back);
    EXPECT_EQ(back, c.mode);
    BrushPtr black = Solid(0xFF000000);
    GdipFillEllipseI(g.get(), black.get(), 1, 1, 17, 17);
    g.reset();
    int partial = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) {
        COLORREF v = s.At(x, y);
        // Counts the pixels that are neither the ellipse's black nor the surface's white: a
        // blended edge leaves some, an aliased one none.
        partial += v != RGB(0, 0, 0) && v != RGB(255, 255, 255);
      }
    EXPECT_EQ(partial > 0, c.partial) << c.mode;
  }
}

TEST(GdiPlusGraphics, ANegativeSweepTurnsCounterClockwise) {
  TestSurface s(20, 20);
  GraphicsPtr g = GraphicsOn(s.dc);
  BrushPtr red = Solid(Red);
  // Angles start at the positive x axis and grow clockwise on screen, so -90 from 0 sweeps the
  // upper right quarter around (10, 10). A pie turned the wrong way would colour (15, 14) instead.
  ASSERT_EQ(GdipFillPieI(g.get(), red.get(), 0, 0, 20, 20, 0, -90), Ok);
  g.reset();
  EXPECT_EQ(s.At(15, 6), RGB(255, 0, 0));    // upper right
  EXPECT_EQ(s.At(4, 6), RGB(255, 255, 255)); // upper left
  EXPECT_EQ(s.At(15, 14), RGB(255, 255, 255));
}

TEST(GdiPlusGraphics, DrawsThroughTheDcsOriginAndClip) {
  TestSurface s(10, 10);
  SetViewportOrgEx(s.dc, 2, 3, nullptr);
  // The clip is given in logical units, so the origin has to be moved first: 0 to 4 by 0 to 2
  // becomes device columns 2 to 5 and rows 3 to 4, the 8 pixels counted below.
  IntersectClipRect(s.dc, 0, 0, 4, 2);
  GraphicsPtr g = GraphicsOn(s.dc);
  BrushPtr red = Solid(Red);
  ASSERT_EQ(GdipFillRectangleI(g.get(), red.get(), -5, -5, 50, 50), Ok);
  BOOL visible = TRUE;
  // The clip ends before x = 4, so a rectangle starting there touches nothing, while the next one
  // shares the single pixel (3, 1) with it.
  GdipIsVisibleRectI(g.get(), 4, 0, 3, 3, &visible);
  EXPECT_FALSE(visible);
  GdipIsVisibleRectI(g.get(), 3, 1, 3, 3, &visible);
  EXPECT_TRUE(visible);
  g.reset();
  EXPECT_EQ(s.Count(RGB(255, 0, 0)), 8);
  EXPECT_EQ(s.At(2, 3), RGB(255, 0, 0));
  EXPECT_EQ(s.At(5, 4), RGB(255, 0, 0));
  EXPECT_EQ(s.At(6, 4), RGB(255, 255, 255));
}

TEST(GdiPlusGraphics, ABottomUpBitmapIsDrawnTheRightWayUp) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = 3;  // bottom-up
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  GraphicsPtr g = GraphicsOn(dc);
  BrushPtr red = Solid(Red);
  GdipFillRectangleI(g.get(), red.get(), 0, 0, 4, 1);
  g.reset();
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
  // Row 2 comes first in the memory of a bottom-up bitmap, so a fill that ignored the row order
  // would land here instead of in row 0.
  EXPECT_EQ(GetPixel(dc, 1, 2), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(GdiPlusGraphics, ASixteenBitDcIsDrawnThroughA32BitCopy) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 8;
  bi.bmiHeader.biHeight = -8;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 16;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  PatBlt(dc, 0, 0, 8, 8, WHITENESS);
  GraphicsPtr g = GraphicsOn(dc);
  ASSERT_TRUE(g);
  BrushPtr red = Solid(Red);
  GdipFillRectangleI(g.get(), red.get(), 2, 2, 2, 2);
  // What was drawn shows to GDI once it asks for the DC.
  HDC back = nullptr;
  ASSERT_EQ(GdipGetDC(g.get(), &back), Ok);
  EXPECT_EQ(back, dc);
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
  // While the DC is handed out the graphics refuses to draw, which leaves the surface to GDI until
  // GdipReleaseDC.
  EXPECT_EQ(GdipFillRectangleI(g.get(), red.get(), 0, 0, 1, 1), ObjectBusy);
  SetPixel(dc, 7, 7, RGB(0, 0, 255));
  ASSERT_EQ(GdipReleaseDC(g.get(), back), Ok);
  g.reset();
  // GDI's pixel drawn meanwhile is kept when the copy is written back.
  EXPECT_EQ(GetPixel(dc, 7, 7), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(GdiPlusGraphics, GradientModesRunAcrossTheirRectangle) {
  struct Case {
    LinearGradientMode mode;
    int x0, y0, x1, y1;  // a pixel near the first colour, one near the second
  } cases[] = {{LinearGradientModeHorizontal, 0, 5, 19, 5},
               {LinearGradientModeVertical, 5, 0, 5, 19},
               {LinearGradientModeForwardDiagonal, 0, 0, 19, 19},
               {LinearGradientModeBackwardDiagonal, 19, 0, 0, 19}};
  for (const Case& c : cases) {
    TestSurface s(20, 20);
    GraphicsPtr g = GraphicsOn(s.dc);
    GpRect r{0, 0, 20, 20};
    GpLineGradient* lg = nullptr;
    ASSERT_EQ(GdipCreateLineBrushFromRectI(&r, Red, Blue, c.mode, WrapModeTile, &lg), Ok);
    BrushPtr brush(lg);
    GdipFillRectangleI(g.get(), brush.get(), 0, 0, 20, 20);
    g.reset();
    // The first pixel's centre lies half a pixel into a run of 20, so for the horizontal case red
    // is still about 255 * (1 - 0.5 / 20) = 248; the bound of 220 leaves room for rounding but not
    // for a reversed gradient.
    EXPECT_GT(GetRValue(s.At(c.x0, c.y0)), 220) << c.mode;
    EXPECT_GT(GetBValue(s.At(c.x1, c.y1)), 220) << c.mode;
  }
}

TEST(GdiPlusGraphics, ATextureBrushTilesFromTheGraphicsOrigin) {
  uint32_t px[4] = {0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000};  // 2 x 2 checker
  GpBitmap* bmp = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 2, 8, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(px), &bmp), Ok);
  ImagePtr image(bmp);
  GpTexture* tex = nullptr;
  ASSERT_EQ(GdipCreateTexture2I(bmp, WrapModeTile, 0, 0, 2, 2, &tex), Ok);
  BrushPtr brush(tex);
  TestSurface s(5, 3);
  GraphicsPtr g = GraphicsOn(s.dc);
  GdipFillRectangleI(g.get(), brush.get(), 0, 0, 5, 3);
  g.reset();
  // The checker repeats every 2 pixels from (0, 0), so the parity of x + y picks the colour: (4,
  // 0) is even and red, (2, 1) is odd and blue.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(s.At(x, y), (x + y) % 2 ? RGB(0, 0, 255) : RGB(255, 0, 0)) << x << "," << y;
}

TEST(GdiPlusGraphics, APathJoinsItsLinesAndArcs) {
  TestSurface s(12, 12);
  GraphicsPtr g = GraphicsOn(s.dc);
  GpPath* path = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &path), Ok);
  GdipStartPathFigure(path);
  GdipAddPathLine(path, 2, 2, 10, 2);
  // The arc's box has its centre at (8, 6), and 180 degrees from 270 lead clockwise from (8, 2)
  // over (10, 6) to (8, 10). The lines before and after it end and begin at x = 10, so each needs
  // a joining line.
  GdipAddPathArc(path, 6, 2, 4, 8, 270, 180);  // no gap: joined by a line
  GdipAddPathLine(path, 10, 10, 2, 10);
  GdipClosePathFigure(path);
  BrushPtr red = Solid(Red);
  ASSERT_EQ(GdipFillPath(g.get(), red.get(), path), Ok);
  GdipDeletePath(path);
  g.reset();
  EXPECT_EQ(s.At(3, 5), RGB(255, 0, 0));
  EXPECT_EQ(s.At(0, 5), RGB(255, 255, 255));
}

TEST(GdiPlusGraphics, ClearFillsEveryPixelWithTheColourAsItIs) {
  TestSurface s(3, 3);
  GraphicsPtr g = GraphicsOn(s.dc);
  // Red is multiplied by the alpha, 255 * 128 / 255 = 128, which gives 0x80800000 below.
  ASSERT_EQ(GdipGraphicsClear(g.get(), 0x80FF0000), Ok);
  g.reset();
  EXPECT_EQ(s.Raw(1, 1), 0x80800000u);  // premultiplied, not blended
}

TEST(GdiPlusGraphics, RefusesWhatItCannotDrawOn) {
  // Starts as a pointer that is not null, so the check below shows that the failing call itself
  // sets it to null.
  GpGraphics* g = reinterpret_cast<GpGraphics*>(1);
  EXPECT_EQ(GdipCreateFromHDC(nullptr, &g), OutOfMemory);
  EXPECT_EQ(g, nullptr);
  EXPECT_EQ(GdipDrawLinesI(nullptr, nullptr, nullptr, 0), InvalidParameter);
  GpLineGradient* lg = nullptr;
  GpRect empty{0, 0, 0, 5};
  EXPECT_EQ(GdipCreateLineBrushFromRectI(&empty, Red, Blue, LinearGradientModeHorizontal, WrapModeTile, &lg),
            OutOfMemory);
}

}  // namespace
