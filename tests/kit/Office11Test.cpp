// The Office 2003 colours: system formulas, scheme detection over a
// stand-in style library, gradients, arrows and the recoloured bitmap.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "FakeUxTheme.h"
#include "kit/core/Core.h"
#include "kit/core/LookAndFeels.h"
#include "kit/core/Office11.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

using namespace kit;

namespace {

// A 32-bit memory surface to draw on and read back.
class TSurface {
 public:
  TSurface(int w, int h) {
    FDC = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    qmInitBitmapInfoHeader32(info.bmiHeader, w, h, true);
    void* bits = nullptr;
    FBitmap = CreateDIBSection(FDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The bitmap that was selected before is kept, because the DC must get it back before FBitmap
    // can be deleted.
    FOld = SelectObject(FDC, FBitmap);
  }
  ~TSurface() {
    // Deselecting comes first: GDI does not delete a bitmap that is still selected into a DC.
    SelectObject(FDC, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
  }
  HDC DC() const { return FDC; }
  // GetPixel gives CLR_INVALID for a point outside the bitmap, so a wrong coordinate shows up as a
  // failed comparison.
  COLORREF At(int x, int y) const { return GetPixel(FDC, x, y); }

 private:
  HDC FDC;
  HBITMAP FBitmap;
  HGDIOBJ FOld;
};

TEST(Office11SystemColorsTest, WithoutThemesTheColoursComeFromTheSystemColours) {
  // With no visual style there is no scheme to detect, so the scheme number is 0 and the colours
  // are worked out from the system colours.
  qmOffice11SetUpColors();
  EXPECT_EQ(qmOffice11ColorScheme, 0);
  EXPECT_FALSE(qmOffice11UsesSchemeColors);
  EXPECT_EQ(qmOffice11DockColor1, static_cast<TColor>(RGB(252, 252, 252)));
  EXPECT_EQ(qmOffice11FaceColor, static_cast<TColor>(RGB(240, 240, 240)));
  EXPECT_EQ(qmOffice11GradientMiddlePercent, 75);
  // The bar framework's names are the same variables.
  EXPECT_EQ(&qmOffice11ToolbarsColor1, &qmOffice11DockColor1);
  EXPECT_EQ(qmOffice11MarkColors4[0], qmOffice11ItemColors4[0]);
}

TEST(Office11SystemColorsTest, BlendsMixPerChannelAndStayInRange) {
  // The last argument is the share of the first colour in percent: 100 gives the first colour and
  // 0 the second.
  EXPECT_EQ(qmBlendColors(clWhite, clBlack, 100), static_cast<TColor>(clWhite));
  EXPECT_EQ(qmBlendColors(clWhite, clBlack, 0), static_cast<TColor>(clBlack));
  // At 50 percent red is (200 + 0) / 2 = 100, green (0 + 200) / 2 = 100, and blue stays 100.
  EXPECT_EQ(qmBlendColors(RGB(200, 0, 100), RGB(0, 200, 100), 50), static_cast<TColor>(RGB(100, 100, 100)));
  EXPECT_EQ(qmScaleColor(RGB(200, 100, 50), 50), static_cast<TColor>(RGB(100, 50, 25)));
}

// A high-contrast desktop with a black button face, put back afterwards.
TEST(Office11SystemColorsTest, ABlackFaceTakesTheHighlightColours) {
  const INT elements[] = {COLOR_BTNFACE, COLOR_BTNTEXT};
  // Read before SetSysColors below, which changes the colours for the whole session and not just
  // for this case.
  const COLORREF saved[] = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT)};
  const COLORREF black[] = {RGB(0, 0, 0), RGB(255, 255, 0)};
  SetSysColors(2, elements, black);
  // The guard refers to the arrays above and is declared after them, so it runs while they still
  // exist, on an early return too.
  TScopeExit restore([&] { SetSysColors(2, elements, saved); });
  EXPECT_TRUE(qmButtonFaceIsBlack());
  EXPECT_TRUE(qmIsHighContrastBlackFace());
  // With a black face the three numbers play no part in the result, which is the highlight colour
  // itself.
  EXPECT_EQ(qmLightSystemColor(-2, 30, 72), static_cast<TColor>(GetSysColor(COLOR_HIGHLIGHT)));
  TSurface s(6, 6);
  qmOffice11FrameRect(s.DC(), TRect{0, 0, 6, 6});
  // (0, 3) lies on the left edge of the frame and (3, 3) well inside it, where the surface stays
  // black.
  EXPECT_EQ(s.At(0, 3), GetSysColor(COLOR_HIGHLIGHTTEXT));
  EXPECT_EQ(s.At(3, 3), RGB(0, 0, 0));
}

// The palette listener of the look-and-feel holds a reference on the colours
// from the unit's start on; a case that counts references from none ends
// the two units that keep it for its span.
struct TWithoutPaletteListener {
  TWithoutPaletteListener() {
    // The look-and-feels unit ends before the painters unit, and the destructor starts them in the
    // opposite order. Keep the two sequences mirrored.
    kit::FinalizeLookAndFeelsUnit();
    kit::FinalizeLookAndFeelPaintersUnit();
  }
  ~TWithoutPaletteListener() {
    kit::InitializeLookAndFeelPaintersUnit();
    kit::InitializeLookAndFeelsUnit();
  }
  // A copy would run the destructor a second time and start both units twice.
  TWithoutPaletteListener(const TWithoutPaletteListener&) = delete;
  TWithoutPaletteListener& operator=(const TWithoutPaletteListener&) = delete;
};

TEST(Office11ReferencesTest, TheLastReferenceFreesTheBrushes) {
  // Declared first and so destroyed last: the units start again after the case has given back its
  // own references.
  TWithoutPaletteListener withoutListener;
  ASSERT_EQ(qmOffice11ReferenceCount(), 0);
  qmReferenceOffice11Colors();
  qmReferenceOffice11Colors();
  ASSERT_NE(qmOffice11GripBrush, nullptr);
  // Two names share one brush here, so freeing the brushes must count it once.
  EXPECT_EQ(qmOffice11OwnerLinkBrush, qmOffice11MenuBrush);
  ASSERT_NE(qmOffice11ExpandButtonPlusBitmap, nullptr);
  EXPECT_EQ(qmOffice11ExpandButtonPlusBitmap->Width(), 11);
  // The count drops from 2 to 1 and the brushes stay. The second call takes it to 0, which frees
  // them and sets the variables to null.
  qmUnreferenceOffice11Colors();
  EXPECT_NE(qmOffice11GripBrush, nullptr);
  qmUnreferenceOffice11Colors();
  EXPECT_EQ(qmOffice11GripBrush, nullptr);
  EXPECT_EQ(qmOffice11SubMenuExpandBitmap, nullptr);
}

// ---------------------------------------------------------------------------

class TOffice11SchemeTest : public TFakeUxThemeTest {
 protected:
  void TearDown() override {
    // The cases pretend to run on other Windows versions. This call without arguments sets the
    // flags afresh for the tests that follow.
    qmInitOSVersionFlags();
    TFakeUxThemeTest::TearDown();
  }
};

TEST_F(TOffice11SchemeTest, XPKnowsOnlyLunaWhileVistaTakesAnyStyleFile) {
  FakeUxTheme().FileName = u"C:\\Themes\\ROYALE.MSSTYLES";
  FakeUxTheme().ColorName = u"NormalColor";
  // Version 5.1 is XP, where this style file is not recognised and the scheme is 0. The same file
  // under version 6.0 gives scheme 1.
  qmInitOSVersionFlags(2, 5, 1, TqmWow64Source::No);
  EXPECT_EQ(qmDetectOffice11Scheme(), 0);
  qmInitOSVersionFlags(2, 6, 0, TqmWow64Source::No);
  EXPECT_EQ(qmDetectOffice11Scheme(), 1);
  // The colour name picks the scheme, whatever its letter case: this spelling and "HomeStead" in
  // the next case are both known. A name that is not known gives 0.
  FakeUxTheme().ColorName = u"homestead";
  EXPECT_EQ(qmDetectOffice11Scheme(), 2);
  FakeUxTheme().ColorName = u"Metallic";
  EXPECT_EQ(qmDetectOffice11Scheme(), 3);
  FakeUxTheme().ColorName = u"Aero";
  EXPECT_EQ(qmDetectOffice11Scheme(), 0);
}

TEST_F(TOffice11SchemeTest, SchemeColoursComeFromTheTable) {
  struct Case {
    const char16_t* colorName;
    // A TColor holds blue in its high byte and red in its low one, so 0xFEECDD is RGB(0xDD, 0xEC,
    // 0xFE).
    TColor row0, row20, row36;
    int middle;
  } cases[] = {{u"NormalColor", 0xFEECDD, 0xC2EEFF, 0xB96837, 41},
               {u"HomeStead", 0xDEF7F4, 0xC2EEFF, 0x548973, 125},
               {u"Metallic", 0xFAF4F3, 0xC2EEFF, 0x916F70, 40}};
  for (const Case& c : cases) {
    // The colours are global and set up anew for each colour name, so nothing of the previous
    // scheme may remain in the three that are compared.
    FakeUxTheme().ColorName = c.colorName;
    qmOffice11SetUpColors();
    ASSERT_TRUE(qmOffice11UsesSchemeColors);
    EXPECT_EQ(qmOffice11DockColor1, c.row0);
    EXPECT_EQ(qmOffice11SelectedColor, c.row20);
    EXPECT_EQ(qmOffice11GroupRowTextColor, c.row36);
    EXPECT_EQ(qmOffice11GradientMiddlePercent, c.middle);
    EXPECT_EQ(qmOffice11DarkColor, static_cast<TColor>(clBlack));
  }
}

// A sub-menu arrow whose shaded pixels all have one red value: the share
// between the smallest and the largest red would divide by zero.
TEST_F(TOffice11SchemeTest, AnArrowOfOneShadeRecoloursWithoutANegativeChannel) {
  // While the listener holds its reference the arrow is already loaded, and the resource
  // registered below would not be read. The count has to reach 0 first.
  TWithoutPaletteListener withoutListener;
  TResourceData original;
  ASSERT_TRUE(FindResourceData(u"BITMAP", u"QMSUBMENUEXPAND", original));
  // The resource data is captured by value and put back under the same name when the case ends.
  TScopeExit restore([original] { RegisterResource(u"BITMAP", u"QMSUBMENUEXPAND", original.Data, original.Size); });
  // A 2 x 1 bitmap: white background, one pixel of red 100.
  static const uint8_t bmp[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                                1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                255, 255, 255, 100, 100, 100, 0, 0};
  RegisterResource(u"BITMAP", u"QMSUBMENUEXPAND", bmp, sizeof bmp);
  qmReferenceOffice11Colors();
  // The guards run in reverse order of declaration: this reference goes first, then the original
  // resource returns, and last the units start again. They therefore load the real arrow and not
  // the one made here.
  TScopeExit unreference([] { qmUnreferenceOffice11Colors(); });
  ASSERT_NE(qmOffice11SubMenuExpandBitmap, nullptr);
  TRGBColors pixels;
  ASSERT_TRUE(qmGetBitmapColors(qmOffice11SubMenuExpandBitmap, pixels, true));
  ASSERT_EQ(pixels.size(), 2u);
  // Share 0 of the first dock colour: the second one.
  const COLORREF z = static_cast<COLORREF>(qmOffice11DockColor2);
  EXPECT_EQ(RGB(pixels[1].rgbRed, pixels[1].rgbGreen, pixels[1].rgbBlue), z);
  // The background pixel is not recoloured and keeps its white.
  EXPECT_EQ(pixels[0].rgbRed, 255);
}

// ---------------------------------------------------------------------------

// Runs without msimg32's GradientFill, as on a system that lacks it.
class TBandedGradientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module is removed before the unit restarts, so that the unit looks for GradientFill at
    // its start, finds none and draws its gradients in bands.
    UnregisterModule(u"msimg32.dll");
    FinalizeOffice11Unit();
    InitializeOffice11Unit();
  }
  void TearDown() override {
    // The GDI unit comes first, to bring the module back before the Office 11 unit starts and
    // looks for it again.
    InitializeGdiUnit();
    FinalizeOffice11Unit();
    InitializeOffice11Unit();
  }
};

TEST_F(TBandedGradientTest, AtMost256BandsAndOnePixelBandsForShortRuns) {
  struct Case {
    // A run of 1000 pixels gets the full 256 bands, about 3.9 pixels wide each. A run of 10 pixels
    // gets 10 bands of one pixel.
    int width;
    size_t bands;
  } cases[] = {{1000, 256}, {10, 10}};
  for (const Case& c : cases) {
    TSurface s(c.width, 2);
    const TRect r{0, 0, c.width, 2};
    qmFillGradient(s.DC(), r, RGB(0, 0, 0), true, RGB(255, 0, 255));
    // The bands differ in colour, so the number of distinct colours in a row is the number of
    // bands.
    std::set<COLORREF> seen;
    for (int x = 0; x < c.width; ++x) {
      seen.insert(s.At(x, 1));
      // The colour at a position is the fill's, give or take the rounding
      // of a band's edge: one step of 255 / 255.
      const COLORREF at = static_cast<COLORREF>(qmGradientColorAt(r, x, RGB(0, 0, 0), RGB(255, 0, 255), true));
      EXPECT_NEAR(GetRValue(s.At(x, 0)), GetRValue(at), 1) << c.width << " at " << x;
    }
    EXPECT_EQ(seen.size(), c.bands) << c.width;
    // Both ends must be exact, although the pixels between them may be off by one.
    EXPECT_EQ(s.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(s.At(c.width - 1, 0), RGB(255, 0, 255));
  }
}

TEST_F(TBandedGradientTest, ARunOfOnePixelTakesTheFirstColour) {
  TSurface s(1, 1);
  // One pixel leaves no distance to spread the colours over, so the start colour is used alone.
  qmFillGradient(s.DC(), TRect{0, 0, 1, 1}, RGB(10, 20, 30), false, RGB(200, 200, 200));
  EXPECT_EQ(s.At(0, 0), RGB(10, 20, 30));
}

TEST(Office11GradientTest, TheTwoSegmentGradientAtOneHundredPercentIsLinear) {
  const int saved = qmOffice11GradientMiddlePercent;
  // The percentage is a global that other gradients read, so it is put back on leaving, even after
  // a failure.
  TScopeExit restore([saved] { qmOffice11GradientMiddlePercent = saved; });
  qmOffice11GradientMiddlePercent = 100;
  // 101 rows make 100 steps, so each row adds 2 to red and takes 2 from blue. Row 25 should read
  // red 50 and blue 150.
  const int n = 101;
  TSurface s(3, n);
  qmFillTwoSegmentGradient(s.DC(), TRect{0, 0, 3, n}, RGB(0, 0, 200), false, RGB(200, 0, 0));
  for (int i = 0; i < n; ++i) {
    const int expected = i * 200 / (n - 1);
    EXPECT_NEAR(GetRValue(s.At(1, i)), expected, 1) << i;
    EXPECT_NEAR(GetBValue(s.At(1, i)), 200 - expected, 1) << i;
  }
  qmOffice11GradientMiddlePercent = 41;
  qmFillTwoSegmentGradient(s.DC(), TRect{0, 0, 3, n}, RGB(0, 0, 200), false, RGB(200, 0, 0));
  // The middle line lies 41/200 of the way: about a fifth.
  EXPECT_NEAR(GetRValue(s.At(1, n / 2)), 41, 1);
}

TEST(Office11ArrowTest, TheArrowSizeFollowsTheRectangle) {
  // The size goes in steps and not in proportion: one pixel more of width, from 16 to 17, lifts it
  // from 3 to 5, and a 5 by 5 rectangle still gets 3.
  EXPECT_EQ(qmOffice11ArrowSizeInRect(TRect{0, 0, 16, 10}, true), 3);
  EXPECT_EQ(qmOffice11ArrowSizeInRect(TRect{0, 0, 17, 10}, true), 5);
  EXPECT_EQ(qmOffice11ArrowSizeInRect(TRect{0, 0, 5, 5}, true), 3);
  EXPECT_EQ(qmOffice11ArrowSizeInRect(TRect{0, 0, 5, 17}, false), 6);
}

TEST(Office11ArrowTest, ADownArrowIsATriangleOfTheSymbolColour) {
  // The arrow is compared with the symbol colour, so the colours must be set up before it is
  // drawn.
  qmOffice11SetUpColors();
  TSurface s(20, 20);
  const RECT all{0, 0, 20, 20};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(s.DC(), &all, white);
  DeleteObject(white);
  // Size 4 gives four rows of 7, 5, 3 and 1 pixels, from y 8 down to y 11. The two white checks
  // touch the pixel below the tip and the one left of the base.
  qmOffice11DrawArrow(s.DC(), TRect{0, 0, 20, 20}, true, 4, true, false);
  // Base from (6, 8) to (12, 8), tip (9, 11).
  const COLORREF symbol = static_cast<COLORREF>(qmOffice11SymbolColor);
  EXPECT_EQ(s.At(6, 8), symbol);
  EXPECT_EQ(s.At(12, 8), symbol);
  EXPECT_EQ(s.At(9, 11), symbol);
  EXPECT_EQ(s.At(9, 12), RGB(255, 255, 255));
  EXPECT_EQ(s.At(5, 8), RGB(255, 255, 255));
}

TEST(Office11GripTest, GripDotsAreCellsOfADotOverItsShadow) {
  TSurface s(12, 4);
  const RECT all{0, 0, 12, 4};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(s.DC(), &all, white);
  DeleteObject(white);
  qmOffice11PaintSizeGripDots(s.DC(), TRect{0, 0, 12, 3}, RGB(255, 0, 0), RGB(0, 0, 255));
  // The bottom row: three cells at x 0, 4, 8, each a dot at its corner.
  for (int x : {0, 4, 8}) {
    EXPECT_EQ(s.At(x, 0), RGB(255, 0, 0)) << x;
    EXPECT_EQ(s.At(x + 2, 2), RGB(0, 0, 255)) << x;
  }
  // Cells are 4 pixels wide, and column 3 is the gap before the next dot, so the white background
  // shows.
  EXPECT_EQ(s.At(3, 0), RGB(255, 255, 255));
}

}  // namespace
