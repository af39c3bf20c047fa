// The bars' shared drawing and message routines, drawn into bitmaps and
// checked pixel by pixel, and driven through the window layer's queue.

#include "bars/BarRoutines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GalleryDir.h"
#include "bars/internal/BarRoutinesUnit.h"
#include "kit/FakeUxTheme.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinTestInput.h"

using namespace bars;

namespace {

// A TColor may name a system colour such as clBtnText; it is resolved here to the plain RGB value
// that GetPixel reports, so the two can be compared.
COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

// A 32-bit bitmap of the size, filled with one colour, to draw into.
struct TTarget {
  TOwned<TBitmap> Bitmap{NewObject<TBitmap>()};
  TTarget(int w, int h, TColor colour) {
    // With 32 bits a pixel, the colours drawn are read back unchanged, which lets the tests
    // compare for equality instead of allowing a tolerance.
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(w, h);
    Bitmap->Canvas()->Brush()->SetColor(colour);
    Bitmap->Canvas()->FillRect(TRect{0, 0, w, h});
  }
  HDC DC() { return Bitmap->Canvas()->Handle(); }
  // GetPixel answers CLR_INVALID for a pixel outside the DC's clip region, so a test that has set
  // a clip must remove it before reading there.
  COLORREF At(int x, int y) { return GetPixel(DC(), x, y); }
  // The pixels of one row from x0 to x1 (excluded) that have the colour.
  std::vector<int> ColumnsOf(int y, COLORREF colour) {
    // The whole width of the bitmap is scanned from left to right, so the columns come out in
    // ascending order, and a row without the colour gives an empty vector.
    std::vector<int> xs;
    for (int x = 0; x < Bitmap->Width(); ++x)
      if (At(x, y) == colour) xs.push_back(x);
    return xs;
  }
};

// Every pixel tells where it lies: red is x * 8, green y * 8.
TOwned<TBitmap> CoordinateBitmap(int w, int h) {
  // Each colour byte holds at most 255, so positions stay distinct up to 31. The 16 x 16 tiles
  // used here reach 15 * 8 = 120. The constant blue of 77 tells a tile pixel from the white, red
  // and green used around it.
  TOwned<TBitmap> b(NewObject<TBitmap>());
  b->SetPixelFormat(pf32bit);
  b->SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(b->Canvas()->Handle(), x, y, RGB(x * 8, y * 8, 77));
  return b;
}

// The C++ remainder takes the sign of the dividend, so a plain a % b would be negative left of the
// origin. For -21 and 16: -21 % 16 is -5, adding 16 gives 11, and the last % leaves 11. b must be
// positive.
int FloorMod(int a, int b) { return ((a % b) + b) % b; }

// GetClipBox gives the bounding rectangle of the clip region, so a region made of several
// rectangles shows here only by its outer limits.
TRect ClipBox(HDC dc) {
  RECT r{};
  GetClipBox(dc, &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

// The unit is started before and stopped after each test, so a brush or another resource made by
// one test is not carried into the next.
class BarRoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override { bars_detail::StartBarRoutines(); }
  void TearDown() override { bars_detail::StopBarRoutines(); }
};

// ---------------------------------------------------------------------------
// Unit-level values

TEST_F(BarRoutinesTest, TheCheckerBrushHasTheButtonFaceWhereRowAndColumnShareParity) {
  EXPECT_EQ(BarScreenColorDepth(), 32);
  ASSERT_NE(BarCheckerBrush(), nullptr);
  TTarget target(16, 16, clRed);
  const RECT all{0, 0, 16, 16};
  FillRect(target.DC(), &all, BarCheckerBrush());
  const COLORREF face = GetSysColor(COLOR_BTNFACE), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  // If the colour scheme gave both system colours the same value, a solid brush would pass the
  // loop below; the test stops here instead.
  ASSERT_NE(face, highlight);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(target.At(x, y), (x % 2 == y % 2) ? face : highlight) << x << "," << y;
}

TEST_F(BarRoutinesTest, NoCheckerBrushIsMadeWhileTheUnitStops) {
  // While the unit runs, a colour change must still leave a brush to paint with.
  BarSystemColorsChanged();
  EXPECT_NE(BarCheckerBrush(), nullptr);
  bars_detail::StopBarRoutines();
  EXPECT_EQ(BarCheckerBrush(), nullptr);
  // A system colour change that comes late makes no brush nobody would free.
  BarSystemColorsChanged();
  EXPECT_EQ(BarCheckerBrush(), nullptr);
  // Starts the unit again so that the fixture's TearDown stops a running unit, as it does after
  // the other tests.
  bars_detail::StartBarRoutines();
  EXPECT_NE(BarCheckerBrush(), nullptr);
}

// ---------------------------------------------------------------------------
// GDI and windows

LRESULT CountingProc(HWND h, UINT m, WPARAM w, LPARAM l);

// A popup window that notes the messages its procedure gets.
struct TNotingWindow {
  // The list is static because the window procedure is a plain function that knows no
  // TNotingWindow. All such windows therefore share one list, and Count adds up the messages of
  // every one of them.
  static std::vector<UINT>& Messages() {
    static std::vector<UINT> messages;
    return messages;
  }
  HWND Handle = nullptr;
  TNotingWindow() {
    // The initialiser of a static local runs once in the process. Registering the same class name
    // a second time would fail, and windows are made by several tests.
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = &CountingProc;
      wc.lpszClassName = u"QmBarRoutinesNoting";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    // Cleared before the window is made, since CreateWindowEx already calls the procedure while it
    // runs. The list thus holds the creation messages afterwards, and a test that counts has to
    // clear it again.
    Messages().clear();
    Handle = CreateWindowEx(0, u"QmBarRoutinesNoting", u"", WS_POPUP | WS_VISIBLE, 10, 10, 60, 40, nullptr, nullptr,
                            nullptr, nullptr);
  }
  ~TNotingWindow() {
    // A test may have destroyed the window through a copy of the handle, so the handle is checked
    // before it is destroyed here.
    if (IsWindow(Handle)) DestroyWindow(Handle);
  }
  // The destructor destroys the window, so the handle must have a single owner; a copy would take
  // the window away from the other object.
  TNotingWindow(const TNotingWindow&) = delete;
  TNotingWindow& operator=(const TNotingWindow&) = delete;
  static int Count(UINT message) { return static_cast<int>(std::count(Messages().begin(), Messages().end(), message)); }
};

// Each message is noted and then left to DefWindowProc. For WM_PAINT the default handling
// validates the window, without which the system would go on producing paint messages.
LRESULT CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  TNotingWindow::Messages().push_back(m);
  return DefWindowProc(h, m, w, l);
}

TEST_F(BarRoutinesTest, HandlesAndTimersAreFreedOnceAndTheirVariablesZeroed) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  // The variable is passed by reference: the object is deleted and the caller's handle set to
  // null, so the second call below finds nothing to delete.
  FreeGdiObjectVar(brush);
  EXPECT_EQ(brush, nullptr);
  FreeGdiObjectVar(brush);  // a zero variable is left alone
  EXPECT_EQ(brush, nullptr);

  TNotingWindow kept, destroyed;
  // Copies are handed over because the call zeroes its variable; the handles inside the two
  // structs remain available to ask whether each window still exists.
  HWND forget = kept.Handle, destroy = destroyed.Handle;
  FreeWindowHandleVar(forget, TqmWindowRelease::Forget);
  FreeWindowHandleVar(destroy, TqmWindowRelease::Destroy);
  EXPECT_EQ(forget, nullptr);
  EXPECT_EQ(destroy, nullptr);
  EXPECT_TRUE(IsWindow(kept.Handle));
  EXPECT_FALSE(IsWindow(destroyed.Handle));

  // An id of zero means that no timer runs, so the call reports false and has nothing to reset.
  UINT_PTR none = 0;
  EXPECT_FALSE(KillBarTimer(kept.Handle, none));
  UINT_PTR timer = SetTimer(kept.Handle, 5, 100, nullptr);
  ASSERT_EQ(timer, 5u);
  EXPECT_TRUE(KillBarTimer(kept.Handle, timer));
  EXPECT_EQ(timer, 0u);
  // A timer that is not running keeps its id: nothing was killed.
  UINT_PTR stale = 9;
  EXPECT_FALSE(KillBarTimer(kept.Handle, stale));
  EXPECT_EQ(stale, 9u);
}

TEST_F(BarRoutinesTest, APolygonIsOutlinedAndFilledAndTheDCKeepsItsPenAndBrush) {
  TTarget target(20, 20, clWhite);
  // The handles selected before the drawing are remembered and compared at the end. If the routine
  // left its own pen or brush selected, the DC would go on using objects it does not own.
  HGDIOBJ pen = GetCurrentObject(target.DC(), OBJ_PEN), brush = GetCurrentObject(target.DC(), OBJ_BRUSH);
  const TPoint square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
  FillPolygonWithColors(target.DC(), square, clRed, clBlue);
  // The points (2,2), (7,2) and (2,7) lie on the top and left edges and take the first colour,
  // (7,7) lies inside and takes the second, and (15,15) lies beyond the corner at 12.
  EXPECT_EQ(target.At(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(target.At(7, 2), RGB(255, 0, 0));
  EXPECT_EQ(target.At(2, 7), RGB(255, 0, 0));
  EXPECT_EQ(target.At(7, 7), RGB(0, 0, 255));
  EXPECT_EQ(target.At(15, 15), RGB(255, 255, 255));
  EXPECT_EQ(GetCurrentObject(target.DC(), OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(target.DC(), OBJ_BRUSH), brush);
}

TEST_F(BarRoutinesTest, ASavedClipRegionComesBackAndNoneStaysNone) {
  TTarget target(40, 40, clWhite);
  HDC dc = target.DC();
  HRGN saved = nullptr;
  // Starts as true so that the false expected below must have been written by the call.
  bool exists = true;
  SaveDCClipRegion(dc, saved, exists);
  EXPECT_FALSE(exists);
  IntersectClipRect(dc, 5, 5, 10, 10);
  RestoreDCClipRegion(dc, saved, exists);
  // GetClipRgn copies into a region that must already exist, so an empty one is made for it. Its
  // answer of 0 means that the DC has no clip region at all, which differs from having an empty
  // one.
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  TScopeExit freeProbe([&] { DeleteObject(probe); });
  EXPECT_EQ(GetClipRgn(dc, probe), 0);

  IntersectClipRect(dc, 2, 3, 20, 30);
  // The same two variables are used for a second round, now with a region present; the narrower
  // clip set next must be undone without losing the one saved here.
  SaveDCClipRegion(dc, saved, exists);
  EXPECT_TRUE(exists);
  IntersectClipRect(dc, 4, 4, 8, 8);
  EXPECT_EQ(ClipBox(dc), (TRect{4, 4, 8, 8}));
  RestoreDCClipRegion(dc, saved, exists);
  EXPECT_EQ(ClipBox(dc), (TRect{2, 3, 20, 30}));

  // The rectangle is joined to the present clip, not cut with it. The box around 2, 3, 20, 30 and
  // 25, 25, 35, 35 reaches from 2, 3 to 35, 35, although the area between the two stays clipped.
  AddRectToClipRegion(dc, TRect{25, 25, 35, 35});
  EXPECT_EQ(ClipBox(dc), (TRect{2, 3, 35, 35}));
}

TEST_F(BarRoutinesTest, ClippingOutAFrameLeavesOnlyTheContentAndTheOutsidePaintable) {
  TTarget target(30, 30, clWhite);
  TOwned<kit::TwkCanvas> canvas(NewObject<kit::TwkCanvas>(target.Bitmap->Canvas()));
  // The ring between the outer rectangle 5 to 25 and the inner one 10 to 20 leaves the clip.
  // Filling the whole bitmap afterwards shows by colour which parts could still be painted.
  ClipOutFrameRegion(canvas.get(), TRect{5, 5, 25, 25}, TRect{10, 10, 20, 20});
  const RECT all{0, 0, 30, 30};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(target.DC(), &all, red);
  DeleteObject(red);
  SelectClipRgn(target.DC(), nullptr);  // clipped pixels do not read
  EXPECT_EQ(target.At(2, 2), RGB(255, 0, 0));      // outside the frame
  EXPECT_EQ(target.At(7, 7), RGB(255, 255, 255));  // the ring
  // Column 24 is the last one of the ring, as the right side 25 is excluded.
  EXPECT_EQ(target.At(24, 15), RGB(255, 255, 255));
  EXPECT_EQ(target.At(15, 15), RGB(255, 0, 0));    // the content
}

TEST_F(BarRoutinesTest, TheDoubleFocusRectangleDotsThePixelsOfEvenSumOnBothFrames) {
  TTarget target(12, 12, clWhite);
  DrawDoubleFocusRect(target.DC(), TRect{0, 0, 10, 10});
  const COLORREF text = GetSysColor(COLOR_BTNTEXT), white = RGB(255, 255, 255);
  ASSERT_NE(text, white);
  // Tells whether a pixel lies on the one pixel wide border of a rectangle whose right and bottom
  // sides are excluded, so the last column is r - 1 and the last row b - 1.
  auto onFrame = [](int x, int y, int l, int t, int r, int b) {
    return x >= l && x < r && y >= t && y < b && (x == l || x == r - 1 || y == t || y == b - 1);
  };
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // The second frame is the first one moved in by one pixel on each side. Thus (1,1) is on the
      // inner frame with the even sum 2 and is dotted, (0,1) has the odd sum 1 and stays white,
      // and (2,2) is on neither frame.
      const bool framed = onFrame(x, y, 0, 0, 10, 10) || onFrame(x, y, 1, 1, 9, 9);
      ASSERT_EQ(target.At(x, y), framed && (x + y) % 2 == 0 ? text : white) << x << "," << y;
    }
}

TEST_F(BarRoutinesTest, SystemColourFramesAreTwoRingsAndTheHighlightFrameOne) {
  TTarget target(12, 12, clWhite);
  DrawDoubleSysColorFrame(target.DC(), TRect{0, 0, 10, 10}, COLOR_BTNSHADOW);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(target.At(0, 5), shadow);
  EXPECT_EQ(target.At(1, 5), shadow);
  // The lower right corner of the inner ring, which covers 1 to 8; the next checks take the first
  // column inside both rings and the first one right of the rectangle.
  EXPECT_EQ(target.At(8, 8), shadow);
  EXPECT_EQ(target.At(2, 5), RGB(255, 255, 255));
  EXPECT_EQ(target.At(10, 5), RGB(255, 255, 255));

  TTarget single(12, 12, clWhite);
  FrameHighlightRect(single.DC(), TRect{0, 0, 10, 10});
  EXPECT_EQ(single.At(0, 5), GetSysColor(COLOR_HIGHLIGHT));
  // Column 1 is still white, so this frame is one pixel wide where the one above has two.
  EXPECT_EQ(single.At(1, 5), RGB(255, 255, 255));
}

// The destination shows the endless tiling of the bitmap from the source
// rectangle's top-left on, and nothing outside the destination changes.
TEST_F(BarRoutinesTest, TiledBackgroundsLineUpWithTheSourceOriginInsideTheDestinationOnly) {
  struct TCase {
    TRect Dest, Source;
  };
  const TCase cases[] = {
      {{0, 0, 40, 10}, {20, 0, 60, 10}},   // tiles of columns 1 to 3
      {{7, 5, 37, 25}, {0, 0, 30, 20}},    // an offset destination
      {{3, 2, 43, 32}, {-5, -21, 35, 9}},  // a source reaching left of and above the origin
      {{0, 0, 20, 20}, {16, 16, 36, 36}},  // starting on a tile's edge
  };
  TOwned<TBitmap> tile = CoordinateBitmap(16, 16);
  for (const TCase& c : cases) {
    TTarget target(50, 40, clWhite);
    // One column narrower than the bitmap, so a clip region that was put back can be told from
    // none at all, whose box would be 50 wide. No destination reaches column 49.
    IntersectClipRect(target.DC(), 0, 0, 49, 40);
    FillRectWithBitmap(target.DC(), c.Dest, c.Source, tile.get());
    EXPECT_EQ(ClipBox(target.DC()), (TRect{0, 0, 49, 40})) << "clip region not restored";
    // Column 49 is outside the clip set above and could not be read before the clip is removed.
    SelectClipRgn(target.DC(), nullptr);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 50; ++x) {
        COLORREF expected = RGB(255, 255, 255);
        if (c.Dest.Contains(TPoint{x, y}) && x < 49) {
          // Moves the pixel from the destination into the source and wraps it into the tile. For
          // the third case, pixel (3,2) gives -5 and -21, both of which wrap to 11, so RGB(88, 88,
          // 77) is expected. In the first case column 0 gives 20, which wraps to 4.
          const int sx = FloorMod(x - c.Dest.Left + c.Source.Left, 16), sy = FloorMod(y - c.Dest.Top + c.Source.Top, 16);
          expected = RGB(sx * 8, sy * 8, 77);
        }
        ASSERT_EQ(target.At(x, y), expected) << x << "," << y << " of the destination at " << c.Dest.Left;
      }
  }
}

TEST_F(BarRoutinesTest, ABackgroundFillTakesTheBitmapElseTheBrushElseTheColour) {
  TOwned<TBitmap> tile = CoordinateBitmap(16, 16);
  // A bitmap that was never given a size; the second strip below shows that it counts as no
  // bitmap, so the brush is used.
  TOwned<TBitmap> empty(NewObject<TBitmap>());
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  TScopeExit freeBrush([&] { DeleteObject(green); });
  TTarget target(30, 10, clWhite);
  // Three strips side by side, each leaving out one source of the fill. The first has a bitmap, a
  // brush and a colour, and the bitmap wins. Its source starts at (3,4), so the strip's first
  // pixel shows the tile's pixel (3,4).
  FillBarBackgroundRect(target.DC(), TRect{0, 0, 10, 10}, TRect{3, 4, 13, 14}, green, clRed, tile.get());
  FillBarBackgroundRect(target.DC(), TRect{10, 0, 20, 10}, TRect{3, 4, 13, 14}, green, clRed, empty.get());
  FillBarBackgroundRect(target.DC(), TRect{20, 0, 30, 10}, TRect{3, 4, 13, 14}, nullptr, clRed, nullptr);
  EXPECT_EQ(target.At(0, 0), RGB(3 * 8, 4 * 8, 77));
  EXPECT_EQ(target.At(15, 5), RGB(0, 255, 0));
  EXPECT_EQ(target.At(25, 5), RGB(255, 0, 0));

  // An empty source rectangle tiles nothing.
  TTarget untouched(10, 10, clWhite);
  // The source has a height of 4 but a width of 0, so one empty side is enough to draw nothing.
  FillRectWithBitmap(untouched.DC(), TRect{0, 0, 10, 10}, TRect{5, 5, 5, 9}, tile.get());
  EXPECT_EQ(untouched.At(4, 4), RGB(255, 255, 255));
}

TEST_F(BarRoutinesTest, TheWorkAreaTheScreenColourAndTheMinimumEditWidth) {
  // A true colour screen has every RGB value, so the colour comes back as it was; a system colour
  // is first resolved to its RGB value.
  EXPECT_EQ(GetNearestScreenColor(RGB(12, 34, 56)), static_cast<TColor>(RGB(12, 34, 56)));
  EXPECT_EQ(GetNearestScreenColor(clBtnFace), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
  const TRect area = GetBarWorkAreaAtPoint(TPoint{5, 5});
  EXPECT_TRUE(area.Contains(TPoint{5, 5}));
  EXPECT_GT(area.Width(), 0);
  Integer width = 20;
  // The width is only ever raised: 20 becomes 35, and the later minimum of 10 leaves the 35 alone.
  EnsureMinEditWidth(width, 35);
  EXPECT_EQ(width, 35);
  EnsureMinEditWidth(width, 10);
  EXPECT_EQ(width, 35);
}

// ---------------------------------------------------------------------------
// Arrows

TEST_F(BarRoutinesTest, TheItemArrowSizeFollowsTheRectangle) {
  struct TCase {
    Integer Width, Height, Direction, Size;
  };
  // F is the width less 8 for a downward arrow and the height less 6 for a right-pointing one. In
  // these cases an odd F gives (F + 1) / 2, so 9 gives 5 and 11 gives 6, while an even F gives F /
  // 2 - 1, so 8 gives 3 and 10 gives 4. An F of 2 would give 0 and is raised to 3.
  const TCase cases[] = {
      {16, 30, qmBarArrowDown, 3},  // F = 8
      {19, 30, qmBarArrowDown, 6},  // F = 11: odd sizes round up
      {17, 30, qmBarArrowDown, 5},  // F = 9
      {10, 30, qmBarArrowDown, 3},  // never below 3
      {30, 17, 0, 6},               // right-pointing: the height less 6
      {30, 16, 2, 4},               // any other direction points right
      {30, 8, 0, 3},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(BarItemArrowSize(TRect{0, 0, c.Width, c.Height}, c.Direction), c.Size) << c.Width << "x" << c.Height;
}

TEST_F(BarRoutinesTest, ADownwardArrowNarrowsRowByRowFromItsCentredTop) {
  TTarget target(16, 16, clWhite);
  DrawBarItemArrow(target.DC(), TRect{0, 0, 16, 16}, qmBarArrowDown, clRed, {TqmBarArrowState::Enabled});
  // Size 3: X0 = (16 - 6 + 1) div 2 = 5, Y0 = (16 - 3) div 2 = 6.
  const COLORREF red = RGB(255, 0, 0);
  // The rows just above and below the arrow are checked too, so an arrow one row too tall or
  // shifted would fail. The top row has 2 * 3 - 1 = 5 pixels starting at X0, and each further row
  // loses one at both ends.
  EXPECT_EQ(target.ColumnsOf(5, red), std::vector<int>{});
  EXPECT_EQ(target.ColumnsOf(6, red), (std::vector<int>{5, 6, 7, 8, 9}));
  EXPECT_EQ(target.ColumnsOf(7, red), (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(target.ColumnsOf(8, red), (std::vector<int>{7}));
  EXPECT_EQ(target.ColumnsOf(9, red), std::vector<int>{});
}

TEST_F(BarRoutinesTest, ARightPointingArrowWidensColumnByColumn) {
  TTarget target(20, 20, clWhite);
  // The size is given here, not worked out from the rectangle, so this checks the shape alone.
  DrawBarArrowShape(target.DC(), TRect{0, 0, 20, 20}, false, 4, {TqmBarArrowState::Enabled}, clBlue);
  // X0 = (20 - 4) div 2 = 8, Y0 = (20 - 8 + 1) div 2 = 6: columns 8..11 hold 7, 5, 3, 1 pixels.
  const COLORREF blue = RGB(0, 0, 255);
  for (int y = 0; y < 20; ++y) {
    // The tip's row is Y0 + 3 = 9. A row at distance d holds columns 8 to 11 - d: row 9 has 8 to
    // 11, row 6 with d = 3 only column 8. Column 8 is thus filled in rows 6 to 12, which are the 7
    // pixels named above.
    const int d = y < 9 ? 9 - y : y - 9;  // distance from the tip's row
    std::vector<int> expected;
    for (int x = 8; x <= 11 - d; ++x) expected.push_back(x);
    if (d > 3) expected.clear();
    EXPECT_EQ(target.ColumnsOf(y, blue), expected) << "row " << y;
  }
}

TEST_F(BarRoutinesTest, TheArrowsDefaultColourAndEmbossFollowItsState) {
  struct TCase {
    TqmBarArrowStates States;
    TColor Colour;
    bool Embossed;
  };
  // Passing clDefault leaves the colour to the states. Selected changes it only together with
  // Enabled here, and Flat without Enabled keeps the shadow colour but drops the emboss.
  const TCase cases[] = {
      {{TqmBarArrowState::Enabled}, clBtnText, false},
      {{TqmBarArrowState::Enabled, TqmBarArrowState::Selected}, clHighlightText, false},
      {{}, clBtnShadow, true},
      {{TqmBarArrowState::Flat}, clBtnShadow, false},
  };
  for (const TCase& c : cases) {
    TTarget target(16, 16, clRed);
    DrawBarItemArrow(target.DC(), TRect{0, 0, 16, 16}, qmBarArrowDown, clDefault, c.States);
    EXPECT_EQ(target.At(7, 8), Rgb(c.Colour));  // the tip
    // The emboss runs from right of the tip up to the top row's right end.
    const COLORREF edge = target.At(8, 8), beside = target.At(9, 7);
    // Both pixels lie just outside the arrow: row 8 holds only column 7 and row 7 ends at column
    // 8. A highlight found there therefore comes from the emboss and not from the arrow itself.
    EXPECT_EQ(edge == GetSysColor(COLOR_BTNHIGHLIGHT), c.Embossed);
    EXPECT_EQ(beside == GetSysColor(COLOR_BTNHIGHLIGHT), c.Embossed);
    if (!c.Embossed) {
      EXPECT_EQ(edge, RGB(255, 0, 0));
    }
  }
}

// ---------------------------------------------------------------------------
// Glyphs and the size grip

TEST_F(BarRoutinesTest, TheGlyphModeFollowsTheStates) {
  using S = TqmBarGlyphState;
  struct TCase {
    TqmBarGlyphStates States;
    kit::TwkImageDrawMode Mode;
  };
  // The cases show which state outweighs which. Without Enabled the glyph is disabled, or faded if
  // FadeDisabled is set; GrayScale outweighs FlatImage; glyphs that are not flat are drawn
  // normally. Among flat ones, Selected or Downed lifts the glyph out of the dingy rest state.
  // HasShadow counts only with Selected, and DrawDowned cancels it.
  const TCase cases[] = {
      {{}, kit::idmDisabled},
      {{S::FadeDisabled, S::FlatImage}, kit::idmFaded},
      {{S::Enabled, S::GrayScale, S::FlatImage}, kit::idmGrayScale},
      {{S::Enabled}, kit::idmNormal},                                   // glyphs not flat
      {{S::Enabled, S::FlatImage}, kit::idmDingy},                      // at rest
      {{S::Enabled, S::FlatImage, S::Downed}, kit::idmNormal},
      {{S::Enabled, S::FlatImage, S::Selected}, kit::idmNormal},
      {{S::Enabled, S::FlatImage, S::Selected, S::HasShadow}, kit::idmShadowed},
      {{S::Enabled, S::FlatImage, S::Selected, S::HasShadow, S::DrawDowned}, kit::idmNormal},
      {{S::Enabled, S::FlatImage, S::HasShadow}, kit::idmDingy},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(BarGlyphDrawMode(cases[i].States), cases[i].Mode) << i;
}

// A 6 x 6 glyph: green with a black centre, on its own transparent colour
// (the bottom-left pixel, white) at the rim.
TOwned<TBitmap> RimmedGlyph() {
  TOwned<TBitmap> glyph(NewObject<TBitmap>());
  // The format has no alpha channel, so transparency can come only from the transparent colour.
  glyph->SetPixelFormat(pf24bit);
  glyph->SetSize(6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool rim = x == 0 || y == 0 || x == 5 || y == 5;
      // The centre differs from the green around it, so a glyph shifted by a pixel or more would
      // show a wrong colour at the points tested.
      const bool centre = (x == 2 || x == 3) && (y == 2 || y == 3);
      SetPixel(glyph->Canvas()->Handle(), x, y, rim ? RGB(255, 255, 255) : centre ? RGB(0, 0, 0) : RGB(0, 200, 0));
    }
  glyph->SetTransparent(true);
  return glyph;
}

TEST_F(BarRoutinesTest, AGlyphIsDrawnIntoItsRectangleOverTheBrushOrWhatTheDCShows) {
  TOwned<TBitmap> glyph = RimmedGlyph();
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  TScopeExit freeBrush([&] { DeleteObject(blue); });
  // FlatImage is left out; by the mode table above such an enabled glyph is drawn normally, so its
  // own green and black are expected unchanged.
  const TqmBarGlyphStates enabled{TqmBarGlyphState::Enabled, TqmBarGlyphState::UseLeftBottomPixelAsTransparent};

  TTarget onBrush(20, 20, clRed);
  // The glyph's rectangle is 6 x 6 like the bitmap, so nothing is scaled and target pixel (x, y)
  // shows glyph pixel (x - 4, y - 4): (5,5) is the green (1,1) and (6,6) the black (2,2).
  DrawBarGlyph(onBrush.DC(), blue, TRect{0, 0, 20, 20}, TRect{4, 4, 10, 10}, glyph.get(), nullptr, -1, clGreen,
               enabled);
  EXPECT_EQ(onBrush.At(1, 1), RGB(0, 0, 255));   // the brush outside the glyph
  EXPECT_EQ(onBrush.At(4, 4), RGB(0, 0, 255));   // the glyph's see-through rim
  EXPECT_EQ(onBrush.At(5, 5), RGB(0, 200, 0));   // the glyph
  EXPECT_EQ(onBrush.At(6, 6), RGB(0, 0, 0));
  EXPECT_EQ(onBrush.At(15, 15), RGB(0, 0, 255));

  TTarget transparent(20, 20, clRed);
  // No brush is passed here, so the red already in the target must remain, both around the glyph
  // and through its rim.
  DrawBarGlyphTransparent(transparent.DC(), TRect{0, 0, 20, 20}, TRect{4, 4, 10, 10}, glyph.get(), nullptr, -1,
                          clGreen, enabled);
  EXPECT_EQ(transparent.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(transparent.At(4, 4), RGB(255, 0, 0));
  EXPECT_EQ(transparent.At(5, 5), RGB(0, 200, 0));

  TTarget plain(20, 20, clRed), disabled(20, 20, clRed);
  DrawGlyphTransparent(plain.DC(), TRect{4, 4, 10, 10}, glyph.get(), true);
  DrawGlyphTransparent(disabled.DC(), TRect{4, 4, 10, 10}, glyph.get(), false);
  EXPECT_EQ(plain.At(4, 4), RGB(255, 0, 0));
  EXPECT_EQ(plain.At(5, 5), RGB(0, 200, 0));
  EXPECT_EQ(disabled.At(4, 4), RGB(255, 0, 0));
  // The exact shade is left open: equal red, green and blue are enough to show that the colour was
  // taken out. The rim must stay see-through for a disabled glyph too.
  const COLORREF grey = disabled.At(5, 5);
  EXPECT_NE(grey, RGB(0, 200, 0));
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
  EXPECT_EQ(GetGValue(grey), GetBValue(grey));
}

TEST_F(BarRoutinesTest, TheDisabledHatchDarkensCellsOfTwoPixelsByTurns) {
  TTarget target(8, 8, clWhite);
  DrawDisabledBarHatch(target.DC(), TRect{0, 0, 8, 8});
  // These two pixels lie in neighbouring cells and serve as samples of the two kinds.
  const COLORREF first = target.At(0, 0), second = target.At(2, 0);
  // Black strongly over one kind of cell, the button face faintly over the other.
  EXPECT_LT(std::min(GetRValue(first), GetRValue(second)), 128);
  EXPECT_GT(std::max(GetRValue(first), GetRValue(second)), 230);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(target.At(x, y), ((x / 2 + y / 2) % 2 == 0) ? first : second) << x << "," << y;
}

TEST_F(BarRoutinesTest, TheSizeGripReplacesTheBackgroundOnlyWithItsOwnPixels) {
  const int w = 17, h = 17;
  TTarget grip(w, h, clWhite);
  RECT r{0, 0, w, h};
  // The system's own grip is drawn as the reference; where it has the button face colour, the
  // pixel counts as background.
  DrawFrameControl(grip.DC(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);

  TTarget target(w + 4, h + 4, clRed);
  DrawTransparentSizeGrip(target.DC(), TRect{2, 2, 2 + w, 2 + h});
  int gripPixels = 0;
  for (int y = 0; y < h + 4; ++y)
    for (int x = 0; x < w + 4; ++x) {
      const bool inside = x >= 2 && y >= 2 && x < 2 + w && y < 2 + h;
      // Outside the grip the reference is set to the face colour, so the untouched red is expected
      // there by the same rule as for the grip's background pixels. The shift by 2 lines the
      // reference up with the grip in the target.
      const COLORREF own = inside ? grip.At(x - 2, y - 2) : face;
      gripPixels += own != face;
      ASSERT_EQ(target.At(x, y), own != face ? own : RGB(255, 0, 0)) << x << "," << y;
    }
  // Without this, a reference drawn entirely in the face colour would let the loop pass with no
  // grip in the target.
  EXPECT_GT(gripPixels, 10);
}

// ---------------------------------------------------------------------------
// Themes: with no visual styles, the system's colours and no sizes.

TEST_F(BarRoutinesTest, WithoutThemesTheEditAndToolbarColoursAreTheSystemOnes) {
  TOwned<TEdit> edit(NewObject<TEdit>(static_cast<TComponent*>(nullptr)));
  // State 1 stands for an enabled edit and 4 for a disabled one; the same two numbers are passed
  // to the colour routines below.
  EXPECT_EQ(GetEditThemeState(edit.get()), 1);
  edit->SetEnabled(false);
  EXPECT_EQ(GetEditThemeState(edit.get()), 4);

  // A null theme handle selects the system colours. The background is the window colour in both
  // states, and only the text turns grey for state 4.
  EXPECT_EQ(GetThemedEditBkColor(nullptr, 1), clWindow);
  EXPECT_EQ(GetThemedEditBkColor(nullptr, 4), clWindow);
  EXPECT_EQ(GetThemedEditTextColor(nullptr, 1), clWindowText);
  EXPECT_EQ(GetThemedEditTextColor(nullptr, 4), clGrayText);
  EXPECT_EQ(GetThemedToolbarFillColor(), clBtnFace);
  // Given a value beforehand, so the zeros expected below show that the routine clears the size
  // when it reports false.
  TSize size{5, 5};
  EXPECT_FALSE(GetThemedSizeGripSize(size));
  EXPECT_EQ(size, (TSize{0, 0}));
  size = TSize{5, 5};
  EXPECT_FALSE(GetThemedScrollBarGripSize(size));
  EXPECT_EQ(size, (TSize{0, 0}));
}

// With visual styles, the theme's values for the parts, states and
// properties these routines ask for, and nothing for any other.
namespace fake_theme_values {
// The fake theme handle is a position in FakeUxTheme().Handles counted from 1. A null or unknown
// handle gives an empty string, which matches none of the class names compared below. Upper case
// makes those comparisons independent of how the class was spelled when opened.
String ClassOf(HANDLE theme) {
  const size_t i = reinterpret_cast<size_t>(theme);
  return i >= 1 && i <= FakeUxTheme().Handles.size() ? UpperCase(FakeUxTheme().Handles[i - 1]) : String();
}
// Answers only for the listed combinations and otherwise fails without writing to color. The text
// colour carries the state in its blue part, 7 for state 1 and 10 for state 4, so a caller that
// passes the wrong state is noticed.
HRESULT GetThemeColor(HANDLE theme, int part, int state, int property, COLORREF* color) {
  const String c = ClassOf(theme);
  if (c == u"EDIT" && part == 1 && state == 4 && property == 3802) *color = RGB(1, 2, 3);
  else if (c == u"EDIT" && part == 1 && property == 3803) *color = RGB(4, 5, 6 + state);
  else if (c == u"TOOLBAR" && part == 0 && state == 0 && property == 3802) *color = RGB(7, 8, 9);
  else return E_FAIL;
  return S_OK;
}
// Width and height differ in each answer, so a caller that swaps them is noticed; any state other
// than 0 fails.
HRESULT GetThemePartSize(HANDLE theme, HDC, int part, int state, const RECT*, kit::THEMESIZE, SIZE* size) {
  const String c = ClassOf(theme);
  if (state != 0) return E_FAIL;
  if (c == u"WINDOW" && part == 19) *size = SIZE{13, 14};
  else if (c == u"SCROLLBAR" && part == 10) *size = SIZE{15, 16};
  else return E_FAIL;
  return S_OK;
}
}  // namespace fake_theme_values

class BarRoutinesThemeTest : public TFakeUxThemeTest {
 protected:
  // The base class sets up the fake theme library first, then the two functions are added, and the
  // theme units are restarted last so that they start with these entries in place.
  void SetUp() override {
    TFakeUxThemeTest::SetUp();
    RegisterModuleEntries(u"uxtheme.dll", {{"GetThemeColor", ModuleProc(&fake_theme_values::GetThemeColor)},
                                           {"GetThemePartSize", ModuleProc(&fake_theme_values::GetThemePartSize)}});
    RestartThemeUnits();
  }
};

TEST_F(BarRoutinesThemeTest, TheThemesColoursAndGripSizesAreTakenWhereItHasThem) {
  HTHEME edit = kit::qmOpenThemeHandle(kit::totEdit), toolbar = kit::qmOpenThemeHandle(kit::totToolBar);
  // A null handle would lead to the system colours and make the checks below say nothing about the
  // theme.
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetThemedEditBkColor(edit, 4), static_cast<TColor>(RGB(1, 2, 3)));
  EXPECT_EQ(GetThemedEditBkColor(edit, 1), clWindow);  // an enabled edit keeps the window colour
  EXPECT_EQ(GetThemedEditTextColor(edit, 1), static_cast<TColor>(RGB(4, 5, 7)));
  EXPECT_EQ(GetThemedEditTextColor(edit, 4), static_cast<TColor>(RGB(4, 5, 10)));
  // A theme without the colours leaves the system's.
  EXPECT_EQ(GetThemedEditBkColor(toolbar, 4), clWindow);
  // The handle is valid but of another class. The fake knows part 1 only for edits, so the request
  // fails and the system colour is kept.
  EXPECT_EQ(GetThemedEditTextColor(toolbar, 4), clGrayText);
  // No handle is passed, so the routine has to find the toolbar theme by itself.
  EXPECT_EQ(GetThemedToolbarFillColor(), static_cast<TColor>(RGB(7, 8, 9)));
  TSize size;
  EXPECT_TRUE(GetThemedSizeGripSize(size));
  EXPECT_EQ(size, (TSize{13, 14}));
  EXPECT_TRUE(GetThemedScrollBarGripSize(size));
  // The theme reports 15 x 16; the routine adds 2 to each side.
  EXPECT_EQ(size, (TSize{17, 18}));
}

// ---------------------------------------------------------------------------
// Fonts

LOGFONTW LogFontOf(HFONT font) {
  // Zeroed first, so the face name is an empty string and not leftover memory if nothing is filled
  // in.
  LOGFONTW lf{};
  kit::wkGetLogFont(font, lf);
  return lf;
}

TEST_F(BarRoutinesTest, TheEditFontIsACopyOrTakesTheIconTitleHeightWhenScaled) {
  TOwned<TFont> managerFont(NewObject<TFont>()), editFont(NewObject<TFont>());
  managerFont->SetName(u"Courier New");
  // Smaller than the 11 pixels that the scaled case guarantees, so a height simply copied from
  // this font would fail there.
  managerFont->SetHeight(-8);
  managerFont->SetStyle(TFontStyles{fsBold});
  LOGFONTW system{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(system), &system, 0));

  AssignBarFontHandle(managerFont.get(), editFont.get(), false);
  EXPECT_EQ(editFont->Height(), -8);
  EXPECT_EQ(editFont->Name(), u"Courier New");
  EXPECT_TRUE(editFont->Style().Contains(fsBold));
  // The edit font has a handle of its own, although all its properties equal those of the
  // manager's font.
  EXPECT_NE(editFont->Handle(), managerFont->Handle());

  AssignBarFontHandle(managerFont.get(), editFont.get(), true);
  // Negative heights measure the characters, so the smaller number is the larger font. A system
  // height of -12 stays -12, while -9 would be raised to -11.
  EXPECT_EQ(editFont->Height(), std::min<LONG>(system.lfHeight, -11));
  EXPECT_EQ(editFont->Name(), u"Courier New");
  EXPECT_LE(editFont->Height(), -11);  // at least 11 pixels high
}

TEST_F(BarRoutinesTest, TheCaptionFontIsTheSystemsSmallCaptionFontWithTheManagersFace) {
  NONCLIENTMETRICSW metrics{};
  // The structure's size has to be set before the call, as SystemParametersInfo goes by it.
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  TOwned<TFont> managerFont(NewObject<TFont>());
  managerFont->SetName(u"Courier New");

  // The caller owns the returned font handle and deletes it. The flag chooses the system's face at
  // its own height; without it the manager's face is used and the height is held to at least 11
  // pixels.
  HFONT system = CreateSmallCaptionFontHandle(managerFont.get(), true);
  TScopeExit freeSystem([&] { DeleteObject(system); });
  EXPECT_EQ(String(LogFontOf(system).lfFaceName), String(metrics.lfSmCaptionFont.lfFaceName));
  EXPECT_EQ(LogFontOf(system).lfHeight, metrics.lfSmCaptionFont.lfHeight);

  HFONT own = CreateSmallCaptionFontHandle(managerFont.get(), false);
  TScopeExit freeOwn([&] { DeleteObject(own); });
  EXPECT_EQ(String(LogFontOf(own).lfFaceName), u"Courier New");
  EXPECT_EQ(LogFontOf(own).lfHeight, std::min<LONG>(metrics.lfSmCaptionFont.lfHeight, -11));

  // A face name longer than a logical font holds is cut to fit, with its end.
  managerFont->SetName(String(40, u'W'));
  HFONT cut = CreateSmallCaptionFontHandle(managerFont.get(), false);
  TScopeExit freeCut([&] { DeleteObject(cut); });
  // LF_FACESIZE counts the terminating zero, so of the 40 letters one fewer than LF_FACESIZE
  // remain.
  EXPECT_EQ(String(LogFontOf(cut).lfFaceName), String(LF_FACESIZE - 1, u'W'));
}

// ---------------------------------------------------------------------------
// Messages, input, message box and sounds

TEST_F(BarRoutinesTest, PendingMouseMessagesAreDispatchedAndAQuitStaysForTheLoop) {
  // Messages left by earlier tests are drained first, then those caused by the new window.
  // Together with clearing the list, this makes the counts below belong to the posted messages
  // alone.
  TestPumpUntilIdle();
  TNotingWindow window;
  TestPumpUntilIdle();
  TNotingWindow::Messages().clear();
  PostMessage(window.Handle, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  PostMessage(window.Handle, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  PostMessage(window.Handle, WM_USER, 0, 0);
  // PeekMessage hands out a WM_QUIT whatever range of messages it is asked for, so a loop that
  // looks for mouse messages can take it. It is posted before the dispatch to show that it
  // survives.
  PostQuitMessage(7);
  DispatchPendingMouseMessages();
  EXPECT_EQ(TNotingWindow::Count(WM_MOUSEMOVE), 1);
  EXPECT_EQ(TNotingWindow::Count(WM_LBUTTONUP), 1);
  EXPECT_EQ(TNotingWindow::Count(WM_USER), 0);
  MSG msg{};
  // The WM_USER message is still queued, as it is no mouse message. It comes before the quit
  // because posted messages are delivered ahead of WM_QUIT.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  // GetMessage returns 0 for WM_QUIT alone, and the exit code given to PostQuitMessage arrives in
  // wParam.
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(BarRoutinesTest, PendingPaintsAreDispatchedAndAQuitAmongThemIsPostedAgain) {
  TestPumpUntilIdle();
  TNotingWindow window;
  TestPumpUntilIdle();
  TNotingWindow::Messages().clear();
  // The window is only marked as needing paint; the system produces the WM_PAINT when the queue is
  // asked for it.
  InvalidateRect(window.Handle, nullptr, FALSE);
  PostQuitMessage(3);
  DispatchPendingPaintMessages();
  // The second call finds a window that has been validated already, so the count stays at 1. It
  // also meets the quit again, which must not be lost in either call.
  DispatchPendingPaintMessages();
  EXPECT_EQ(TNotingWindow::Count(WM_PAINT), 1);
  MSG msg{};
  // The quit can come back in spite of the paint-only range, so the message itself is compared
  // too. PM_NOREMOVE leaves it in the queue for the GetMessage below.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE) && msg.message == WM_PAINT);
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(BarRoutinesTest, TheMouseButtonTestsReadTheHeldButtons) {
  TNotingWindow window;
  TestPumpUntilIdle();
  EXPECT_FALSE(IsLeftMouseButtonDown());
  TestMouseDown(window.Handle, 5, 5);
  EXPECT_TRUE(IsLeftMouseButtonDown());
  EXPECT_FALSE(IsRightMouseButtonDown());
  TestMouseUp(window.Handle, 5, 5);
  // Each button is pressed alone, so a test that reported any held button would fail for the other
  // one.
  TestMouseDown(window.Handle, 5, 5, TTestButton::Right);
  EXPECT_FALSE(IsLeftMouseButtonDown());
  EXPECT_TRUE(IsRightMouseButtonDown());
  TestMouseUp(window.Handle, 5, 5, TTestButton::Right);
  EXPECT_FALSE(IsRightMouseButtonDown());
  TestPumpUntilIdle();
  // With the buttons swapped, the tests ask the other button's key.
  const BOOL wasSwapped = SwapMouseButton(TRUE);
  // Puts back the setting that SwapMouseButton reported, which affects the buttons beyond this
  // test.
  TScopeExit unswap([&] { SwapMouseButton(wasSwapped); });
  // With the buttons swapped, the physical right button acts as the left one, so holding
  // VK_RBUTTON must count as the left button down.
  TestKeyDown(VK_RBUTTON);
  EXPECT_TRUE(IsLeftMouseButtonDown());
  EXPECT_FALSE(IsRightMouseButtonDown());
  TestKeyUp(VK_RBUTTON);
  EXPECT_FALSE(IsLeftMouseButtonDown());
  TestPumpUntilIdle();
}

TEST_F(BarRoutinesTest, TheMessageBoxHasTheApplicationsTitleAndAnswersTheButton) {
  const String oldTitle = Application()->Title();
  Application()->SetTitle(u"Quillmap test");
  TScopeExit restoreTitle([&] { Application()->SetTitle(oldTitle); });
  String text, caption;
  UINT flags = 0;
  // The responder answers in place of a person, and mrNo must come back as the result of the call.
  // It writes into the local variables above, so it has to be removed before they go out of scope;
  // the guard declared after them runs first and sees to that.
  TMessageBoxResponder old = SetMessageBoxResponder([&](const String& t, const String& c, UINT f) {
    text = t;
    caption = c;
    flags = f;
    return mrNo;
  });
  TScopeExit restore([&] { SetMessageBoxResponder(old); });
  EXPECT_EQ(ShowBarMessageBox(u"Reset the toolbar?", MB_YESNO | MB_ICONQUESTION), mrNo);
  EXPECT_EQ(text, u"Reset the toolbar?");
  EXPECT_EQ(caption, u"Quillmap test");
  EXPECT_EQ(flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
}

TEST_F(BarRoutinesTest, MenuSoundsPlayTheirSystemAliasesAsynchronously) {
  // The log is shared by the process, so sounds from earlier tests are removed before counting.
  ClearSoundLog();
  PlayBarMenuSound(TqmBarMenuSound::Popup);
  PlayBarMenuSound(TqmBarMenuSound::Command);
  PlayBarMenuSound(TqmBarMenuSound::None);
  InitBarMenuSound();
  const std::vector<TSoundRecord> log = SoundLog();
  ASSERT_EQ(log.size(), 4u);
  // The entries follow the order of the calls. Both the None sound and InitBarMenuSound are logged
  // with an empty name and the same flags as the named ones.
  const String expected[] = {u"MenuPopup", u"MenuCommand", u"", u""};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(log[i].Sound, expected[i]) << i;
    EXPECT_EQ(log[i].Flags, 0x12003u) << i;
  }
}

// ---------------------------------------------------------------------------
// A picture for a person: arrows in their states and sizes, the checker,
// the double focus rectangle, a tiled background and the size grip.

TEST_F(BarRoutinesTest, ThePictureOfTheRoutinesIsLeftInTheGallery) {
  TNotingWindow window;
  // The window is created 60 x 40 and enlarged here to hold the whole picture; the flags keep its
  // position and its place in the stacking order.
  SetWindowPos(window.Handle, nullptr, 0, 0, 200, 60, SWP_NOMOVE | SWP_NOZORDER);
  // Lets the messages caused by showing and resizing run first, so that a later erase does not
  // wipe out the drawing.
  TestPumpUntilIdle();
  HDC dc = GetDC(window.Handle);
  TScopeExit release([&] { ReleaseDC(window.Handle, dc); });
  const RECT all{0, 0, 200, 60};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  const TqmBarArrowStates states[] = {
      {TqmBarArrowState::Enabled}, {TqmBarArrowState::Enabled, TqmBarArrowState::Selected}, {}, {TqmBarArrowState::Flat}};
  for (int i = 0; i < 4; ++i) {
    // A box 19 wide gives a downward arrow of size 6, and the height of 17 below gives size 6 to
    // the right-pointing one, so the two rows match in size.
    DrawBarItemArrow(dc, TRect{i * 20, 0, i * 20 + 19, 20}, qmBarArrowDown, clDefault, states[i]);
    DrawBarItemArrow(dc, TRect{i * 20, 20, i * 20 + 20, 37}, 0, clDefault, states[i]);
  }
  const RECT checker{80, 0, 120, 20};
  FillRect(dc, &checker, BarCheckerBrush());
  DrawDoubleFocusRect(dc, TRect{80, 22, 120, 40});
  TOwned<TBitmap> tile = CoordinateBitmap(16, 16);
  // Source and destination are both 46 x 40; the source starts at (20,4), so the tiling begins in
  // the tile's column 4 and row 4.
  FillRectWithBitmap(dc, TRect{124, 0, 170, 40}, TRect{20, 4, 66, 44}, tile.get());
  DrawTransparentSizeGrip(dc, TRect{176, 36, 193, 53});
  // Only the saving is checked; how the picture looks is left to the person viewing it. The DC is
  // still held here and is released when the test ends.
  EXPECT_TRUE(TestSaveWindowPng(window.Handle, UTF8ToString((GalleryDir() / "bar-routines.png").string())));
}

}  // namespace
