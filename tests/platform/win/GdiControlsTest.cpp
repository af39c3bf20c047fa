// Frame controls, icons, DCs over surfaces owned elsewhere, and the entry
// points other code binds by name.
#include <gtest/gtest.h>

#include "GdiTestSurface.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiObjects.h"
#include "platform/win/Modules.h"

namespace {

int CountColor(const TestSurface& s, COLORREF c, RECT r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += s.At(x, y) == c;
  return n;
}

TEST(GdiControlsTest, CheckBoxStates) {
  struct Case {
    UINT state;
    COLORREF inside;  // the box's background
    bool mark;
    COLORREF markColor;
  } cases[] = {
      {DFCS_BUTTONCHECK, GetSysColor(COLOR_WINDOW), false, 0},
      {DFCS_BUTTONCHECK | DFCS_CHECKED, GetSysColor(COLOR_WINDOW), true, GetSysColor(COLOR_WINDOWTEXT)},
      {DFCS_BUTTONCHECK | DFCS_PUSHED, GetSysColor(COLOR_BTNFACE), false, 0},
      {DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, GetSysColor(COLOR_BTNFACE), true, GetSysColor(COLOR_BTNSHADOW)},
  };
  for (const Case& c : cases) {
    TestSurface s(13, 13, RGB(1, 2, 3));
    RECT r{0, 0, 13, 13};
    ASSERT_TRUE(DrawFrameControl(s.dc, &r, DFC_BUTTON, c.state));
    EXPECT_EQ(s.At(0, 0), GetSysColor(COLOR_3DSHADOW)) << c.state;
    EXPECT_EQ(s.At(12, 12), GetSysColor(COLOR_3DHILIGHT)) << c.state;
    EXPECT_EQ(s.At(2, 2), c.inside) << c.state;
    int marks = CountColor(s, c.markColor, RECT{2, 2, 11, 11});
    if (c.mark) {
      EXPECT_GE(marks, 15) << c.state;
    } else {
      EXPECT_EQ(CountColor(s, c.inside, RECT{2, 2, 11, 11}), 81) << c.state;
    }
  }
}

TEST(GdiControlsTest, RadioIsRoundAndPushButtonsSink) {
  TestSurface s(12, 12, RGB(1, 2, 3));
  RECT r{0, 0, 12, 12};
  ASSERT_TRUE(DrawFrameControl(s.dc, &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED));
  EXPECT_EQ(s.At(0, 0), RGB(1, 2, 3));    // the corners stay untouched
  EXPECT_EQ(s.At(11, 11), RGB(1, 2, 3));
  EXPECT_EQ(s.At(5, 5), GetSysColor(COLOR_WINDOWTEXT));  // the dot
  EXPECT_EQ(s.At(3, 5), GetSysColor(COLOR_WINDOW));

  TestSurface b(20, 10);
  RECT br{0, 0, 20, 10};
  DrawFrameControl(b.dc, &br, DFC_BUTTON, DFCS_BUTTONPUSH);
  EXPECT_EQ(b.At(0, 0), GetSysColor(COLOR_3DHILIGHT));  // soft raised edge
  EXPECT_EQ(b.At(19, 9), GetSysColor(COLOR_3DDKSHADOW));
  DrawFrameControl(b.dc, &br, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
  EXPECT_EQ(b.At(19, 9), GetSysColor(COLOR_3DHILIGHT));
  RECT adj{0, 0, 20, 10};
  DrawFrameControl(b.dc, &adj, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT);
  EXPECT_EQ(adj, (RECT{2, 2, 18, 8}));
  EXPECT_FALSE(DrawFrameControl(b.dc, &br, 99, 0));
  RECT empty{5, 5, 5, 5};
  EXPECT_FALSE(DrawFrameControl(b.dc, &empty, DFC_BUTTON, 0));
}

TEST(GdiControlsTest, ScrollArrowsPointTheirWay) {
  struct Case {
    UINT kind;
    int dx, dy;  // the direction of the tip
  } cases[] = {{DFCS_SCROLLUP, 0, -1}, {DFCS_SCROLLDOWN, 0, 1}, {DFCS_SCROLLLEFT, -1, 0}, {DFCS_SCROLLRIGHT, 1, 0}};
  for (const Case& c : cases) {
    TestSurface s(17, 17);
    RECT r{0, 0, 17, 17};
    DrawFrameControl(s.dc, &r, DFC_SCROLL, c.kind);
    // The glyph's pixels: their mean lies away from the tip, where the base is wide.
    long sx = 0, sy = 0, n = 0;
    int minX = 17, maxX = -1, minY = 17, maxY = -1;
    for (int y = 3; y < 14; ++y)
      for (int x = 3; x < 14; ++x)
        if (s.At(x, y) == GetSysColor(COLOR_BTNTEXT)) {
          sx += x, sy += y, ++n;
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    ASSERT_GT(n, 3) << c.kind;
    double mx = static_cast<double>(sx) / n, my = static_cast<double>(sy) / n;
    if (c.dy) {
      EXPECT_LT(c.dy * (my - (minY + maxY) / 2.0), 0) << c.kind;
    }
    if (c.dx) {
      EXPECT_LT(c.dx * (mx - (minX + maxX) / 2.0), 0) << c.kind;
    }
  }
  // Inactive arrows are embossed in the highlight and shadow colours.
  TestSurface s(17, 17);
  RECT r{0, 0, 17, 17};
  DrawFrameControl(s.dc, &r, DFC_SCROLL, DFCS_SCROLLUP | DFCS_INACTIVE);
  EXPECT_EQ(CountColor(s, GetSysColor(COLOR_BTNTEXT), RECT{3, 3, 14, 14}), 0);
  EXPECT_GT(CountColor(s, GetSysColor(COLOR_3DSHADOW), RECT{3, 3, 14, 14}), 3);
}

TEST(GdiControlsTest, IconsDrawThroughTheirMaskOrTheirAlpha) {
  // A 2 by 1 icon: the left pixel transparent (mask 1), the right one red.
  uint8_t maskBits[2] = {0x80, 0};
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
  TestSurface color(2, 1, RGB(0, 0, 0));
  SetPixel(color.dc, 1, 0, RGB(255, 0, 0));
  ICONINFO ii;
  ii.hbmMask = mask;
  ii.hbmColor = color.bmp;
  HICON icon = CreateIconIndirect(&ii);
  ASSERT_NE(icon, nullptr);
  TestSurface s(2, 1, RGB(0, 200, 0));
  ASSERT_TRUE(DrawIconEx(s.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(s.At(0, 0), RGB(0, 200, 0));
  EXPECT_EQ(s.At(1, 0), RGB(255, 0, 0));
  ICONINFO got{};
  ASSERT_TRUE(GetIconInfo(icon, &got));
  EXPECT_TRUE(got.fIcon);
  BITMAP bm{};
  GetObject(got.hbmColor, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 2);
  DeleteObject(got.hbmColor);
  DeleteObject(got.hbmMask);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIcon(s.dc, 0, 0, icon));

  // A 32-bit colour bitmap with alpha blends, whatever the mask says.
  TestSurface alpha(1, 1);
  alpha.bits[0] = 0x800000FF;  // blue at half alpha, straight
  ii.hbmColor = alpha.bmp;
  HBITMAP mask1 = CreateBitmap(1, 1, 1, 1, nullptr);
  ii.hbmMask = mask1;
  HICON a = CreateIconIndirect(&ii);
  TestSurface w(1, 1);
  DrawIcon(w.dc, 0, 0, a);
  EXPECT_NEAR(GetBValue(w.At(0, 0)), 255, 1);
  EXPECT_NEAR(GetRValue(w.At(0, 0)), 127, 2);
  DestroyIcon(a);
  DeleteObject(mask);
  DeleteObject(mask1);
  EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
}

// A monochrome icon holds its AND half above its XOR half in one bitmap:
// black, white, the background and the background inverted, as cursors
// without colour draw.
TEST(GdiControlsTest, MonochromeIconsDrawThroughBothHalvesOfTheirMask) {
  // Four pixels a row; rows padded to a word. AND 0 0 1 1 above XOR 0 1 0 1.
  const uint8_t halves[4] = {0x30, 0, 0x50, 0};
  HBITMAP mask = CreateBitmap(4, 2, 1, 1, halves);
  ICONINFO ii{};
  ii.fIcon = FALSE;
  ii.hbmMask = mask;
  HICON cursor = CreateIconIndirect(&ii);
  ASSERT_NE(cursor, nullptr);
  const COLORREF bg = RGB(0, 200, 10), inverted = RGB(255, 55, 245);
  struct Case {
    UINT flags;
    COLORREF pixels[4];
  } cases[] = {
      {DI_NORMAL, {RGB(0, 0, 0), RGB(255, 255, 255), bg, inverted}},
      {DI_MASK, {RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255)}},
      {DI_IMAGE, {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    TestSurface s(4, 1, bg);
    ASSERT_TRUE(DrawIconEx(s.dc, 0, 0, cursor, 0, 0, 0, nullptr, c.flags));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(s.At(x, 0), c.pixels[x]) << x;
  }
  // Its height is the half of the mask, as GetIconInfo's copy shows.
  ICONINFO got{};
  ASSERT_TRUE(GetIconInfo(cursor, &got));
  EXPECT_EQ(got.hbmColor, nullptr);
  BITMAP bm{};
  GetObject(got.hbmMask, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmHeight, 2);
  DeleteObject(got.hbmMask);
  DestroyIcon(cursor);
  DeleteObject(mask);
}

TEST(GdiControlsTest, SurfaceDCsDrawAtTheirOriginAndOnlyWhereVisible) {
  // The window system's case: a DC over part of a surface it owns.
  std::vector<uint32_t> pixels(20 * 10, 0x00FFFFFF);
  gdi::Surface surface;
  surface.width = 20;
  surface.height = 10;
  surface.bitCount = 32;
  surface.base = reinterpret_cast<uint8_t*>(pixels.data());
  surface.pitch = 20 * 4;
  gdi::Region visible = gdi::Region::FromRect(RECT{5, 2, 15, 8});
  HDC dc = gdi::CreateSurfaceDC(&surface, POINT{5, 2}, &visible);
  ASSERT_NE(dc, nullptr);
  RECT all{-100, -100, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      bool in = x >= 5 && x < 15 && y >= 2 && y < 8;
      EXPECT_EQ(pixels[y * 20 + x] & 0xFFFFFF, in ? 0u : 0xFFFFFFu) << x << "," << y;
    }
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(255, 0, 0)), RGB(255, 0, 0));
  EXPECT_EQ(pixels[2 * 20 + 5] & 0xFFFFFF, 0xFF0000u);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 10, 6}));
  HBITMAP one = CreateBitmap(1, 1, 1, 1, nullptr);
  EXPECT_EQ(SelectObject(dc, one), nullptr);  // not a memory DC
  EXPECT_TRUE(DeleteObject(one));
  DeleteDC(dc);
}

TEST(GdiControlsTest, EntryPointsBoundByName) {
  InitializeGdiUnit();
  HMODULE m = LoadLibrary(u"msimg32.dll");
  ASSERT_NE(m, nullptr);
  auto blend = reinterpret_cast<decltype(&AlphaBlend)>(reinterpret_cast<void (*)()>(GetProcAddress(m, "AlphaBlend")));
  ASSERT_EQ(blend, &AlphaBlend);
  EXPECT_NE(GetProcAddress(m, "GradientFill"), nullptr);
  FreeLibrary(m);
}

}  // namespace
