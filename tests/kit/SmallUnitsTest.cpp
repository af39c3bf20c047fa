// The small units: pattern brushes and the first day of the week.

#include <gtest/gtest.h>

#include "kit/core/SmallUnits.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/Gdi.h"
#include "platform/win/Locale.h"

using namespace kit;

namespace {

TEST(PatternBrushesTest, TheNormalBrushPaintsACheckerboardAndTheBoldOneIsSolid) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 8;
  // A negative height makes the bitmap top-down, with row 0 at the top.
  info.bmiHeader.biHeight = -8;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  // A monochrome pattern brush is painted in the DC's text and background colours, so black and
  // white make its two kinds of pixel easy to tell apart.
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  const RECT all{0, 0, 8, 8};
  FillRect(dc, &all, wkNormalPatternBrush);
  int dark = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool isDark = GetPixel(dc, x, y) == RGB(0, 0, 0);
      dark += isDark;
      // Compares with the left neighbour, so column 0 is left out. Strict alternation gives 4 dark
      // pixels in a row of 8, and 8 rows give the 32 expected below.
      if (x > 0) {
        EXPECT_NE(isDark, GetPixel(dc, x - 1, y) == RGB(0, 0, 0)) << x << "," << y;
      }
    }
  EXPECT_EQ(dark, 32);
  FillRect(dc, &all, wkBoldPatternBrush);
  // These two neighbours would differ under the checkerboard brush.
  EXPECT_EQ(GetPixel(dc, 3, 5), GetPixel(dc, 4, 5));
  // The bitmap must leave the DC first, as GDI does not delete one that is still selected.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

TEST(FirstDayOfWeekTest, TheLocalesNumberingMapsToSundayZero) {
  struct Case {
    const char16_t* text;
    // The locale counts from Monday as 0, the result from Sunday as 0, so a valid digit n becomes
    // (n + 1) mod 7: "5" gives 6 and "6" wraps to 0. "9" and "x" are no such digit and give 1,
    // Monday.
    int day;
  } cases[] = {{u"0", 1}, {u"5", 6}, {u"6", 0}, {u"", 1}, {u"9", 1}, {u"x", 1}};
  for (const Case& c : cases) EXPECT_EQ(wkLocaleFirstDayOfWeekFromText(c.text), c.day) << UTF8Encode(c.text);
  // The value depends on the locale of the machine, so just its range can be checked.
  EXPECT_GE(wkLocaleFirstDayOfWeek, 0);
  EXPECT_LE(wkLocaleFirstDayOfWeek, 6);
}

}  // namespace
