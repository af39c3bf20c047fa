// The base bar painter drawn into bitmaps and checked pixel by pixel: item
// backgrounds, glyph geometry and glyphs in their states, item text with
// its colours, alignments, clipping and accelerators.

#include "bars/BarPainter.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "GalleryDir.h"
#include "bars/Bar.h"
#include "bars/internal/BarRoutinesUnit.h"
#include "kit/graphics/Graphics.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringLists.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/Png.h"

using namespace bars;

namespace {

// Draws with the base painter into small bitmaps filled with a paper colour, then reads pixels
// back and compares them with system colours, expected bounds or a second drawing. TTarget owns
// the bitmap and the selected font and offers the pixel queries, while the fixture starts and
// stops the bar routines around a test and supplies the painter. Geometry and metrics are checked
// from returned values without looking at pixels. The last test compares nothing and saves a
// picture. Exact comparison depends on text drawn without smoothing, since blended edge pixels
// would match none of the expected colours.
COLORREF Sys(int index) { return GetSysColor(index); }
// Resolves a TColor that names a system colour into its actual RGB value, so that it can be
// compared with Sys and with pixels read back.
COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

// A colour no system colour has, for what the painter must leave alone.
constexpr COLORREF kPaper = RGB(10, 200, 30);

// A 32-bit bitmap to draw into, filled with the paper colour, with a
// non-antialiased font selected so that text pixels take exact colours.
struct TTarget {
  // The destructor's body still needs the bitmap's DC. Members are destroyed after that body has
  // run, so the bitmap is alive while the font is taken out.
  TOwned<TBitmap> Bitmap{NewObject<TBitmap>()};
  HFONT Font = nullptr;
  HGDIOBJ PreviousFont = nullptr;
  // The escapement is in tenths of a degree, counterclockwise: 2700 is 270 degrees, which makes
  // text run from top to bottom.
  TTarget(int w, int h, LONG escapement = 0) {
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(w, h);
    Fill(TRect{0, 0, w, h}, kPaper);
    LOGFONTW lf{};
    // A negative height asks for the character height without internal leading; a positive one
    // would mean the cell height.
    lf.lfHeight = -13;
    // In GDI's default graphics mode the two angles must be equal, so they are set together.
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    Font = CreateFontIndirect(&lf);
    // The DC's earlier font is kept for the destructor, which has to put it back before the new
    // one can be deleted.
    PreviousFont = SelectObject(DC(), Font);
  }
  // Order matters: a font must not be deleted while it is selected into a DC, so the earlier one
  // goes back first.
  ~TTarget() {
    SelectObject(DC(), PreviousFont);
    DeleteObject(Font);
  }
  // A copy would delete the same font handle a second time.
  TTarget(const TTarget&) = delete;
  TTarget& operator=(const TTarget&) = delete;
  HDC DC() { return Bitmap->Canvas()->Handle(); }
  // Fills up to but not including the right and bottom edges, as FillRect does. The fill is
  // subject to the DC's clip region, which some tests use to see whether the painter restored it.
  void Fill(const TRect& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT rc = ToRECT(r);
    FillRect(DC(), &rc, brush);
    DeleteObject(brush);
  }
  // GetPixel gives CLR_INVALID for a point outside the bitmap or the clip region, and that value
  // equals no colour used here.
  COLORREF At(int x, int y) { return GetPixel(DC(), x, y); }
  // Every pixel of the colour, as (x, y).
  std::vector<std::pair<int, int>> PixelsOf(COLORREF colour) {
    // Gathered row by row from the top, and from left to right within a row.
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < Bitmap->Height(); ++y)
      for (int x = 0; x < Bitmap->Width(); ++x)
        if (At(x, y) == colour) found.emplace_back(x, y);
    return found;
  }
  // The bounds of every pixel that is not paper; empty when all is paper.
  TRect Ink() {
    // Starts inside out, with the left and top at the far edges, so that the first inked pixel
    // sets all four sides. A lone pixel at (3, 4) gives {3, 4, 4, 5}, as right and bottom are
    // exclusive. With no ink the rectangle stays inverted and an empty one is returned.
    TRect r{Bitmap->Width(), Bitmap->Height(), 0, 0};
    for (int y = 0; y < Bitmap->Height(); ++y)
      for (int x = 0; x < Bitmap->Width(); ++x)
        if (At(x, y) != kPaper)
          r = TRect{std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
    return r.Left < r.Right ? r : TRect{};
  }
  // The distinct colours inside the rectangle, paper included. A test that wants the ink alone has
  // to erase kPaper from the result.
  std::set<COLORREF> Colours(const TRect& r) {
    std::set<COLORREF> colours;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) colours.insert(At(x, y));
    return colours;
  }
};

// A 16 x 16 glyph: a blue square on a red ground, the bottom-left pixel
// (the transparent colour) white.
TOwned<TBitmap> SquareGlyph() {
  // The format has 24 bits and so no alpha channel; transparency comes from the colour of the
  // bottom-left pixel alone. The blue square covers pixels 4 to 11 on both axes, because FillRect
  // leaves out the right and bottom edges.
  TOwned<TBitmap> b(NewObject<TBitmap>());
  b->SetPixelFormat(pf24bit);
  b->SetSize(16, 16);
  b->Canvas()->Brush()->SetColor(clRed);
  b->Canvas()->FillRect(TRect{0, 0, 16, 16});
  b->Canvas()->Brush()->SetColor(clBlue);
  b->Canvas()->FillRect(TRect{4, 4, 12, 12});
  // Row 15 is the bottom row, as canvas coordinates count from the top.
  b->Canvas()->SetPixels(0, 15, clWhite);
  return b;
}

// Starts the bar routines before a test and stops them after it, so the tests share no state
// through them. The painter is held by reference and is not freed here.
class BarPainterTest : public ::testing::Test {
 protected:
  void SetUp() override { bars_detail::StartBarRoutines(); }
  void TearDown() override { bars_detail::StopBarRoutines(); }
  const TqmBarPainter& Painter = BarPainterOfClass<TqmBarPainter>();
};

// ---------------------------------------------------------------------------
// Item backgrounds

TEST_F(BarPainterTest, ABackgroundFrameOfAnItemOnItsBarPaintsOnlyTheOuterRing) {
  TTarget target(20, 20);
  // Created without an owner, so the smart pointer is the one that frees it.
  TOwned<TCustomqmBarControl> bar(NewObject<TCustomqmBarControl>(nullptr));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // The guard deletes the brush at the end of the test, after both drawing calls have used it.
  TScopeExit freeBrush([&] { DeleteObject(red); });
  Painter.DrawBackgroundFrameRect(bar.get(), target.DC(), TRect{2, 2, 18, 18}, red, false);
  // The ring is one pixel wide. For {2, 2, 18, 18} it covers columns 2 and 17 and rows 2 and 17,
  // so (10, 3) is already inside and (1, 1) is outside.
  EXPECT_EQ(target.At(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(target.At(17, 10), RGB(255, 0, 0));
  EXPECT_EQ(target.At(10, 3), kPaper) << "the inside is left to the item";
  EXPECT_EQ(target.At(1, 1), kPaper);
  // The clip region is the DC's again: a later fill reaches the inside.
  Painter.DrawBackground(bar.get(), target.DC(), TRect{2, 2, 18, 18}, red, true);
  EXPECT_EQ(target.At(10, 10), RGB(255, 0, 0));
}

TEST_F(BarPainterTest, AGlyphAreaTakesTheColourOfItsItemsState) {
  // An enabled item's area takes the text colour, except when the item is selected and the button
  // face is white: then it takes the face colour. A disabled item's area takes the shadow colour,
  // whatever the other two flags are.
  struct TCase {
    bool Enabled, Selected, WhiteFace;
    int Expected;
  } cases[] = {
      {true, false, false, COLOR_BTNTEXT}, {true, true, false, COLOR_BTNTEXT},     {true, true, true, COLOR_BTNFACE},
      {true, false, true, COLOR_BTNTEXT},  {false, false, false, COLOR_BTNSHADOW}, {false, true, true, COLOR_BTNSHADOW},
  };
  // Read before the loop changes it. SetSysColors acts on the whole desktop and not just on this
  // process, so the guard below has to put this value back when the test ends.
  const COLORREF face = Sys(COLOR_BTNFACE);
  TScopeExit restore([&] {
    const INT element = COLOR_BTNFACE;
    SetSysColors(1, &element, &face);
  });
  for (const TCase& c : cases) {
    const INT element = COLOR_BTNFACE;
    const COLORREF value = c.WhiteFace ? RGB(255, 255, 255) : face;
    // Rows without WhiteFace write the saved face again, which undoes the white left by an earlier
    // row.
    SetSysColors(1, &element, &value);
    TTarget target(8, 8);
    kit::TwkCanvas canvas(target.Bitmap->Canvas());
    TqmBarItemControlDrawParams params;
    params.Canvas = &canvas;
    params.Enabled = c.Enabled;
    params.DrawSelected = c.Selected;
    Painter.FillGlyphAreaByState(params, TRect{1, 1, 7, 7});
    // Sys reads the colour at this moment, after the change, so the row that expects COLOR_BTNFACE
    // expects white.
    EXPECT_EQ(target.At(3, 3), Sys(c.Expected)) << c.Enabled << c.Selected << c.WhiteFace;
    EXPECT_EQ(target.At(0, 0), kPaper);
  }
}

TEST_F(BarPainterTest, ALoweredRectangleGetsASunkenEdgeAndShrinksByOne) {
  TTarget target(12, 12);
  TRect r{1, 1, 11, 11};
  Painter.DrawLowered(target.DC(), r);
  // The rectangle is passed by reference and comes back one pixel smaller on every side, ready for
  // drawing inside the edge.
  EXPECT_EQ(r, (TRect{2, 2, 10, 10}));
  EXPECT_EQ(target.At(1, 5), Sys(COLOR_BTNSHADOW)) << "top-left is in shadow";
  // Column 10 is the last one inside the original rectangle, since its right edge of 11 is
  // exclusive.
  EXPECT_EQ(target.At(10, 5), Sys(COLOR_BTNHIGHLIGHT)) << "bottom-right is lit";
  EXPECT_EQ(target.At(5, 5), kPaper);
}

// ---------------------------------------------------------------------------
// Glyph geometry

TEST_F(BarPainterTest, SmallGlyphsAreCentredInTheAreaTheirPlaceGivesThem) {
  using TLargeIcons = TqmBarSmallGlyphGeometry::TLargeIcons;
  // A 16-pixel glyph in a 60 x 50 area. On a horizontal bar its left is (42 - 16) / 2 = 13, from
  // the default button's width, and its top (50 - 16) / 2 = 17. A vertical bar swaps the roles:
  // left (60 - 16) / 2 = 22, top 13. Doubled to 32 pixels it starts at (5, 9), and at the list's
  // 24 pixels at (9, 13). A glyph with its own large version keeps the small bounds here.
  struct TCase {
    const char* Name;
    TqmBarPaintType PaintType;
    bool Centered;
    double Ratio;
    TLargeIcons LargeIcons;
    TRect Expected;
  } cases[] = {
      // A horizontal toolbar centres across the default button's width,
      // a vertical one along its height.
      {"horizontal", ptHorz, false, 0, TLargeIcons::None, {13, 17, 29, 33}},
      {"vertical", ptVert, false, 0, TLargeIcons::None, {22, 13, 38, 29}},
      {"centred", ptHorz, true, 0, TLargeIcons::None, {22, 17, 38, 33}},
      {"menu", ptMenu, false, 0, TLargeIcons::None, {22, 17, 38, 33}},
      // 16 grows to 24 with 36 to spare in width and 26 in height: even
      // margins, kept.
      {"menu stretched even", ptMenu, false, 1.5, TLargeIcons::None, {18, 13, 42, 37}},
      {"doubled", ptHorz, false, 0, TLargeIcons::Doubled, {5, 9, 37, 41}},
      {"large list", ptHorz, false, 0, TLargeIcons::ListImageSize, {9, 13, 33, 37}},
      {"own large glyph", ptHorz, false, 0, TLargeIcons::OwnLargeGlyph, {13, 17, 29, 33}},
      {"large icons skip menus", ptMenu, false, 0, TLargeIcons::Doubled, {22, 17, 38, 33}},
  };
  const TRect drawRect{0, 0, 60, 50};
  for (const TCase& c : cases) {
    // Made afresh for each case, so fields that a case does not set keep their defaults.
    TqmBarSmallGlyphGeometry g;
    g.ImageSize = TSize{16, 16};
    g.PaintType = c.PaintType;
    g.Centered = c.Centered;
    // Wider than the glyph but narrower than the 60-pixel area, so centring in the button and
    // centring in the area give different results.
    g.DefaultButtonSize = TSize{42, 42};
    g.StretchRatio = c.Ratio;
    g.LargeIcons = c.LargeIcons;
    g.LargeListImageSize = TSize{24, 24};
    g.Downed = true;  // the base painter does not shift down items
    EXPECT_EQ(Painter.GetSmallImageBounds(drawRect, g), c.Expected) << c.Name;
  }
}

TEST_F(BarPainterTest, AStretchedMenuGlyphWithOddMarginsOnBothAxesLosesAPixelToCentreOnWholePixels) {
  TqmBarSmallGlyphGeometry g;
  g.ImageSize = TSize{16, 16};
  g.PaintType = ptMenu;
  // 16 grows to 21, which leaves 24 - 21 = 3 pixels on both axes. An odd margin cannot be split
  // evenly, so the glyph shrinks to 20 and gets 2 pixels on every side. In the 24 x 25 area below
  // the margins are 3 and 4, and 21 is kept.
  g.StretchRatio = 21.0 / 16;
  EXPECT_EQ(Painter.GetSmallImageBounds(TRect{0, 0, 24, 24}, g), (TRect{2, 2, 22, 22}));
  // Only one odd margin: the glyph keeps its stretched size.
  EXPECT_EQ(Painter.GetSmallImageBounds(TRect{0, 0, 24, 25}, g), (TRect{1, 2, 22, 23}));
  // A glyph that does not grow is never made smaller.
  g.StretchRatio = 0.75;
  // 16 x 0.75 = 12 leaves 17 - 12 = 5 on both axes, odd again, yet the size stays 12. The halved
  // margin rounds down to 2.
  EXPECT_EQ(Painter.GetSmallImageBounds(TRect{0, 0, 17, 17}, g), (TRect{2, 2, 14, 14}));
}

TEST_F(BarPainterTest, ALargeGlyphMovesToItsLayoutsSideOnlyWhenTheItemShowsText) {
  // Along the bar the glyph keeps 4 pixels from the edge, and across it 2. On a horizontal bar
  // glLeft gives 10 + 4 = 14 and glRight 90 - 4 - 32 = 54, while glTop gives 10 + 2 = 12. A
  // vertical bar turns the layouts a quarter clockwise: left becomes top, top becomes right, right
  // becomes bottom and bottom becomes left.
  struct TCase {
    TqmBarPaintType PaintType;
    TqmBarGlyphLayout Layout;
    TRect Expected;
  } cases[] = {
      {ptHorz, glLeft, {14, 24, 46, 56}},   {ptHorz, glRight, {54, 24, 86, 56}},  {ptHorz, glTop, {34, 12, 66, 44}},
      {ptHorz, glBottom, {34, 36, 66, 68}}, {ptVert, glLeft, {34, 14, 66, 46}},   {ptVert, glRight, {34, 34, 66, 66}},
      {ptVert, glTop, {56, 24, 88, 56}},    {ptVert, glBottom, {12, 24, 44, 56}},
  };
  const TRect drawRect{10, 10, 90, 70};
  for (const TCase& c : cases) {
    EXPECT_EQ(TqmBarPainter::GetLargeImageBounds(drawRect, TSize{32, 32}, c.PaintType, c.Layout, {cpIcon, cpText}),
              c.Expected)
        << int(c.PaintType) << int(c.Layout);
    // With the icon alone the layout has no effect. The glyph is centred in the 80 x 60 area: 10 +
    // (80 - 32) / 2 = 34 and 10 + (60 - 32) / 2 = 24.
    EXPECT_EQ(TqmBarPainter::GetLargeImageBounds(drawRect, TSize{32, 32}, c.PaintType, c.Layout, {cpIcon}),
              (TRect{34, 24, 66, 56}));
  }
}

// ---------------------------------------------------------------------------
// Glyphs and their backgrounds

TEST_F(BarPainterTest, AnEmptyGlyphOfADownMenuItemShowsACentredCheckMarkThatDoublesForLargeFonts) {
  for (bool large : {false, true}) {
    TTarget target(30, 30);
    // A brush from GetSysColorBrush belongs to the system, so it is not deleted here, unlike those
    // made with CreateSolidBrush.
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    TqmBarGlyphDrawState state;
    state.InMenu = state.Downed = true;
    TqmBarGlyphImageOptions options;
    options.LargeFont = large;
    // Neither a glyph nor image bounds are given, so the check mark has to be placed from the
    // outer rectangle alone.
    Painter.DrawGlyphAndBkgnd(nullptr, target.DC(), TRect{0, 0, 30, 30}, TRect{}, face, {}, state, options);
    // Room for a frame: the background stays a pixel inside the rectangle.
    EXPECT_EQ(target.At(0, 0), kPaper);
    EXPECT_EQ(target.At(1, 1), Sys(COLOR_BTNFACE));
    // The mark is 9 x 7, or twice that for a large font. In the 28-pixel inner square the small
    // one starts at 1 + 19 / 2 = 10 and 1 + 21 / 2 = 11, which gives {10, 11, 19, 18}; the large
    // one covers {6, 8, 24, 22}.
    const int w = large ? 18 : 9, h = large ? 14 : 7;
    const TRect inner{1, 1, 29, 29};
    const TRect expected{inner.Left + (28 - w) / 2, inner.Top + (28 - h) / 2, inner.Left + (28 - w) / 2 + w,
                         inner.Top + (28 - h) / 2 + h};
    // Starts inverted, as in Ink, but follows the text colour alone, because the face colour
    // around the mark is not paper either.
    TRect mark{30, 30, 0, 0};
    for (auto [x, y] : target.PixelsOf(Sys(COLOR_BTNTEXT)))
      mark = TRect{std::min(mark.Left, x), std::min(mark.Top, y), std::max(mark.Right, x + 1),
                   std::max(mark.Bottom, y + 1)};
    EXPECT_EQ(mark, expected) << large;
  }
  // Not down, or not in a menu: no mark.
  TTarget target(30, 30);
  TqmBarGlyphDrawState state;
  // Downed stays false, so the item is in a menu but not checked.
  state.InMenu = true;
  Painter.DrawGlyphAndBkgnd(nullptr, target.DC(), TRect{0, 0, 30, 30}, TRect{}, GetSysColorBrush(COLOR_BTNFACE), {},
                            state, {});
  EXPECT_TRUE(target.PixelsOf(Sys(COLOR_BTNTEXT)).empty());
}

TEST_F(BarPainterTest, AGlyphOnlyAPixelSmallerThanItsRectangleGetsNoFrameSpace) {
  TTarget target(20, 20);
  TqmBarGlyphDrawState state;
  TqmBarGlyphImageOptions options;
  // The rectangle is 17 pixels wide, one more than the glyph. A frame needs a pixel on both sides,
  // and 17 - 16 = 1 is not enough for that.
  options.GlyphSize = 16;
  Painter.DrawGlyphAndBkgnd(nullptr, target.DC(), TRect{2, 2, 19, 19}, TRect{}, GetSysColorBrush(COLOR_BTNFACE), {},
                            state, options);
  EXPECT_EQ(target.At(2, 2), Sys(COLOR_BTNFACE)) << "the background covers the whole rectangle";
  EXPECT_EQ(target.At(18, 18), Sys(COLOR_BTNFACE));
  EXPECT_EQ(target.At(1, 1), kPaper);
}

TEST_F(BarPainterTest, AGlyphTakesTheColoursOfItsState) {
  TOwned<TBitmap> glyph = SquareGlyph();
  // The last two cases differ in the faded option alone. Both are disabled, and their colours are
  // compared after the loop.
  struct TCase {
    const char* Name;
    bool Enabled, Faded, Selected;
  } cases[] = {
      {"normal", true, false, false},
      {"selected", true, false, true},
      {"disabled", false, false, false},
      {"faded", false, true, false},
  };
  // One set of colours per case, in the order of the table; the comparisons at the end rely on
  // these positions.
  std::vector<std::set<COLORREF>> seen;
  for (const TCase& c : cases) {
    TTarget target(24, 24);
    TqmBarGlyphDrawState state;
    state.Enabled = c.Enabled;
    state.Selected = c.Selected;
    TqmBarGlyphImageOptions options;
    options.MakeDisabledImagesFaded = c.Faded;
    TqmBarGlyphSource source;
    source.Glyph = glyph.get();
    // The glyph is placed at (4, 4), so its blue square covers 8 to 15 in the target, and its
    // transparent pixel (0, 15) lands on (4, 19).
    Painter.DrawGlyphAndBkgnd(nullptr, target.DC(), TRect{0, 0, 24, 24}, TRect{4, 4, 20, 20},
                              GetSysColorBrush(COLOR_BTNFACE), source, state, options);
    const std::set<COLORREF> colours = target.Colours(TRect{4, 4, 20, 20});
    if (c.Enabled) {
      EXPECT_EQ(target.At(10, 10), RGB(0, 0, 255)) << c.Name;
      EXPECT_EQ(target.At(5, 5), RGB(255, 0, 0)) << c.Name;
      EXPECT_EQ(target.At(4, 19), Sys(COLOR_BTNFACE)) << c.Name << ": the transparent colour shows the brush";
    } else {
      // Neither way of showing a disabled glyph may leave one of its original colours anywhere in
      // the image's rectangle.
      EXPECT_EQ(colours.count(RGB(0, 0, 255)), 0u) << c.Name;
      EXPECT_EQ(colours.count(RGB(255, 0, 0)), 0u) << c.Name;
    }
    // An opaque glyph repaints its rectangle over the brush; the pixel
    // outside stays.
    EXPECT_EQ(target.At(1, 1), Sys(COLOR_BTNFACE)) << c.Name;
    // The image leaves 4 pixels around it, so there is room for a frame, and the outermost pixel
    // of the rectangle is not painted.
    EXPECT_EQ(target.At(0, 0), kPaper) << c.Name;
    seen.push_back(colours);
  }
  EXPECT_EQ(seen[0], seen[1]) << "the base painter draws a selected glyph as it is";
  EXPECT_NE(seen[2], seen[3]) << "a faded glyph is not drawn as a disabled one";
}

TEST_F(BarPainterTest, TheGlyphBackgroundIsTheItemsOwnWhenTheStateAsksForIt) {
  // Without a glyph, being down, selected, drawn down or non-recent makes the background opaque,
  // and an own brush alone does not. With a glyph the first three no longer count, and either the
  // non-recent state or the own brush is enough.
  struct TCase {
    bool Empty, Downed, Selected, DrawDowned, NonRecent, OwnBrush, Opaque;
  } cases[] = {
      {true, false, false, false, false, true, false}, {true, true, false, false, false, false, true},
      {true, false, true, false, false, false, true},  {true, false, false, true, false, false, true},
      {true, false, false, false, true, false, true},  {false, true, true, true, false, false, false},
      {false, false, false, false, true, false, true}, {false, false, false, false, false, true, true},
  };
  for (const TCase& c : cases) {
    TqmBarGlyphDrawState state;
    state.Downed = c.Downed;
    state.Selected = c.Selected;
    state.DrawDowned = c.DrawDowned;
    state.NonRecent = c.NonRecent;
    state.OwnBackgroundBrush = c.OwnBrush;
    EXPECT_EQ(Painter.IsGlyphImageBackgroundOpaque(state, c.Empty), c.Opaque)
        << c.Empty << c.Downed << c.Selected << c.DrawDowned << c.NonRecent << c.OwnBrush;
  }
  TqmBarGlyphDrawState onImage;
  // A dock with a background makes the glyph transparent so that the dock shows through. The
  // non-recent state set below overrules this.
  onImage.DockHasBackground = true;
  EXPECT_TRUE(Painter.IsGlyphImageTransparent(onImage));
  onImage.NonRecent = true;
  EXPECT_FALSE(Painter.IsGlyphImageTransparent(onImage)) << "a non-recent item paints its own band";
}

// ---------------------------------------------------------------------------
// Item text

TEST_F(BarPainterTest, ItemTextTakesOneOrTwoColoursByItsState) {
  // Two different colours are expected in one case: a disabled, unselected item in a style that is
  // not flat, which is drawn embossed. The other rows repeat one colour, and selection changes the
  // colour of an enabled item only when the style is not flat.
  struct TCase {
    bool Enabled, Selected, Flat;
    int Color1, Color2;
  } cases[] = {
      {true, false, false, COLOR_BTNTEXT, COLOR_BTNTEXT},
      {true, true, false, COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHTTEXT},
      {true, true, true, COLOR_BTNTEXT, COLOR_BTNTEXT},
      {false, false, false, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW},
      {false, true, false, COLOR_GRAYTEXT, COLOR_GRAYTEXT},
      {false, false, true, COLOR_GRAYTEXT, COLOR_GRAYTEXT},
  };
  for (const TCase& c : cases) {
    // Both are outputs. They start at clDefault, so the comparison below has to see values that
    // the painter wrote.
    TColor color1 = clDefault, color2 = clDefault;
    Painter.GetItemTextColors(nullptr, c.Enabled, c.Selected, c.Flat, color1, color2);
    EXPECT_EQ(Rgb(color1), Sys(c.Color1)) << c.Enabled << c.Selected << c.Flat;
    EXPECT_EQ(Rgb(color2), Sys(c.Color2)) << c.Enabled << c.Selected << c.Flat;

    TTarget target(80, 24);
    Painter.DrawItemText(nullptr, target.DC(), u"Open", TRect{4, 2, 76, 22}, TqmBarTextAlignment::Left, c.Enabled,
                         c.Selected, false, false, c.Flat);
    // The whole bitmap is read, not just the text's rectangle, so a stray pixel of another colour
    // anywhere fails the comparison.
    std::set<COLORREF> ink = target.Colours(TRect{0, 0, 80, 24});
    ink.erase(kPaper);
    // Where both colours are the same the set holds one entry, so the same comparison serves plain
    // and embossed text.
    const std::set<COLORREF> expected{Sys(c.Color1), Sys(c.Color2)};
    EXPECT_EQ(ink, expected) << c.Enabled << c.Selected << c.Flat;
  }
  // The control's own text colour is asked for only by styles that use it.
  EXPECT_EQ(Painter.GetDrawParamsTextColor(TqmBarButtonLikeControlDrawParams{}), clDefault);
}

TEST_F(BarPainterTest, EmbossedTextIsTheShadowInPlaceOverItsHighlightOnePixelDownAndRight) {
  TTarget target(80, 24);
  Painter.DrawItemText(nullptr, target.DC(), u"Open", TRect{4, 2, 76, 22}, TqmBarTextAlignment::Left, false, false,
                       false, false, false);
  const auto shadow = target.PixelsOf(Sys(COLOR_BTNSHADOW));
  // Stops the test here if there is no shadow, because the search below would return the end
  // iterator and dereferencing it is undefined.
  ASSERT_FALSE(shadow.empty());
  // The rightmost, lowest shadow pixel has its highlight copy below right.
  auto [x, y] = *std::max_element(shadow.begin(), shadow.end(),
                                  [](auto a, auto b) { return a.second + a.first < b.second + b.first; });
  // The chosen pixel has the largest x + y of all shadow pixels. The one below right has a sum two
  // higher, so no shadow pixel can lie there and cover the highlight.
  EXPECT_EQ(target.At(x + 1, y + 1), Sys(COLOR_BTNHIGHLIGHT));
}

TEST_F(BarPainterTest, HorizontalTextIsAlignedAndCentredAcrossItsRectangle) {
  // The rectangle starts at 10 in a bitmap 120 wide, so text placed from the bitmap's edge instead
  // of the rectangle's would be noticed.
  const TRect paint{10, 0, 110, 30};
  TRect left, center, right;
  for (auto [alignment, result] :
       {std::pair{TqmBarTextAlignment::Left, &left}, std::pair{TqmBarTextAlignment::Center, &center},
        std::pair{TqmBarTextAlignment::Right, &right}}) {
    TTarget target(120, 30);
    Painter.DrawItemText(nullptr, target.DC(), u"Save", paint, alignment, true, false, false, false, false);
    *result = target.Ink();
  }
  // Letters have a little empty space at their sides, so the ink need not touch the edge exactly;
  // two pixels are allowed for that.
  EXPECT_LE(left.Left - paint.Left, 2);
  EXPECT_LE(paint.Right - right.Right, 2);
  EXPECT_LE(std::abs((center.Left - paint.Left) - (paint.Right - center.Right)), 2);
  // Equal widths show that alignment moves the text without cutting or stretching it.
  EXPECT_EQ(left.Width(), right.Width());
  EXPECT_LE(std::abs((left.Top - paint.Top) - (paint.Bottom - left.Bottom)), 3) << "centred vertically";
}

TEST_F(BarPainterTest, ClippedTextStaysInItsRectangleAndUnclippedTextRunsOn) {
  const TRect paint{0, 0, 30, 24};
  // The caption is far wider than 30 pixels, and the bitmap leaves 90 more to its right where
  // unclipped text can show up.
  for (bool clipped : {true, false}) {
    TTarget target(120, 24);
    Painter.DrawItemText(nullptr, target.DC(), u"Properties of the item", paint, TqmBarTextAlignment::Left, true, false,
                         false, clipped, false);
    const TRect ink = target.Ink();
    if (clipped)
      EXPECT_LE(ink.Right, paint.Right);
    else
      EXPECT_GT(ink.Right, paint.Right);
  }
  // Turned text is cut where it leaves the rectangle along the bar, and
  // the DC's clip region is as it was afterwards.
  const TRect turnedPaint{0, 0, 24, 30};
  for (bool clipped : {true, false}) {
    // The same layout turned by 270 degrees: the text runs down, so the limit to watch is the
    // bottom edge at 30 and not the right one.
    TTarget target(24, 120, 2700);
    Painter.DrawItemText(nullptr, target.DC(), u"Properties of the item", turnedPaint, TqmBarTextAlignment::Left, true,
                         false, true, clipped, false);
    const TRect ink = target.Ink();
    if (clipped)
      EXPECT_LE(ink.Bottom, turnedPaint.Bottom);
    else
      EXPECT_GT(ink.Bottom, turnedPaint.Bottom);
    // Far below the text's rectangle. Had the painter left its clip region in the DC, this fill
    // would be cut off and the pixel would not take the new colour.
    target.Fill(TRect{0, 100, 24, 120}, RGB(1, 2, 3));
    EXPECT_EQ(target.At(5, 110), RGB(1, 2, 3)) << clipped;
  }
}

TEST_F(BarPainterTest, AnAcceleratorIsUnderlinedAndItsMarkNotDrawn) {
  for (bool rotated : {false, true}) {
    // Two targets of the same size and font, so any differing pixel comes from the accelerator
    // mark in the caption.
    TTarget marked(60, 60, rotated ? 2700 : 0), plain(60, 60, rotated ? 2700 : 0);
    const TRect paint{4, 4, 56, 56};
    Painter.DrawItemText(nullptr, marked.DC(), u"&Edit", paint, TqmBarTextAlignment::Left, true, false, rotated, false,
                         false);
    Painter.DrawItemText(nullptr, plain.DC(), u"Edit", paint, TqmBarTextAlignment::Left, true, false, rotated, false,
                         false);
    // The same letters; the marked caption adds one line of ink, along
    // the text, over the width of its first letter.
    std::set<int> lines;
    int extra = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        const bool a = marked.At(x, y) != kPaper, b = plain.At(x, y) != kPaper;
        // The marked caption must contain every pixel of the plain one. A drawn ampersand would
        // shift the letters and leave some of these pixels bare.
        EXPECT_FALSE(b && !a) << rotated << " " << x << "," << y;
        if (a && !b) {
          ++extra;
          // Upright text has its underline in one row, so y is collected; turned text has it in
          // one column, so x is. Either way a straight line one pixel thick adds a single entry.
          lines.insert(rotated ? x : y);
        }
      }
    EXPECT_EQ(lines.size(), 1u) << rotated;
    EXPECT_GE(extra, 4) << rotated;
    const TRect ink = plain.Ink();
    if (rotated) {
      EXPECT_GT(ink.Height(), ink.Width()) << "turned text runs down the bar";
      // Turned by 270 degrees, the letters have their feet to the left, so the underline lies near
      // the left edge of the ink.
      EXPECT_LT(*lines.begin(), ink.Left + 3) << "below the baseline, on the letters' feet side";
    } else {
      // None of the letters in "Edit" goes below the baseline, so the bottom of the plain ink
      // marks the baseline itself.
      EXPECT_GE(*lines.begin(), ink.Bottom - 3);
    }
  }
}

TEST_F(BarPainterTest, TurnedTextIsCentredAcrossTheBarAndPlacedAlongItByAlignment) {
  // The bar runs downwards here: alignment works over the 120 pixels of height, and the text is
  // centred over the 24 pixels of width.
  const TRect paint{10, 0, 34, 120};
  TRect start, center, end;
  for (auto [alignment, result] :
       {std::pair{TqmBarTextAlignment::Left, &start}, std::pair{TqmBarTextAlignment::Center, &center},
        std::pair{TqmBarTextAlignment::Right, &end}}) {
    TTarget target(44, 120, 2700);
    Painter.DrawItemText(nullptr, target.DC(), u"View", paint, alignment, true, false, true, false, false);
    *result = target.Ink();
  }
  // Left alignment means the top of a turned bar, and right alignment its bottom.
  EXPECT_LE(start.Top - paint.Top, 2);
  EXPECT_LE(paint.Bottom - end.Bottom, 2);
  EXPECT_LE(std::abs((center.Top - paint.Top) - (paint.Bottom - center.Bottom)), 2);
  EXPECT_GE(start.Left, paint.Left);
  EXPECT_LE(start.Right, paint.Right);
}

// A painter that notes the lines it is asked to draw.
class TNotingPainter : public TqmBarPainter {
 public:
  // Mutable because DrawItemText is const and still has to add to the list.
  mutable std::vector<std::pair<String, TRect>> Lines;
  // Replaces the drawing altogether: the caption and its rectangle are noted and nothing reaches
  // the DC. DrawItemMultilineText, which is inherited, calls it once for each line.
  void DrawItemText(TqmBarItemControl*, HDC, const String& S, const TRect& APaintRect, TqmBarTextAlignment, bool, bool,
                    bool, bool, bool, UINT) const override {
    Lines.emplace_back(S, APaintRect);
  }
};

TEST_F(BarPainterTest, AWrappedDescriptionCutToTwoLinesPutsAllTheRestOnTheSecond) {
  TTarget target(60, 200);
  kit::TwkCanvas canvas(target.Bitmap->Canvas());
  TqmBarItemControlDrawParams params;
  params.Canvas = &canvas;
  // Measured on the same canvas that the painter gets, so the line height expected below belongs
  // to the font in use.
  TEXTMETRICW metrics{};
  GetTextMetrics(canvas.Handle(), &metrics);
  const String text = u"one two three four five six seven eight";
  // The width of 60 pixels cannot hold the text in two or three lines, so either limit forces a
  // cut. The painter is new in each round and starts with no lines.
  for (Integer limit : {2, 3}) {
    TNotingPainter painter;
    painter.DrawItemMultilineText(params, text, TRect{0, 10, 60, 200}, TqmBarTextAlignment::Left, limit);
    // Has to hold before going on, since the checks below index the first two lines.
    ASSERT_EQ(painter.Lines.size(), static_cast<size_t>(limit));
    EXPECT_EQ(painter.Lines[0].second.Top, 10);
    // Lines follow one another at the height of the font, with no extra space between them.
    EXPECT_EQ(painter.Lines[1].second.Top, 10 + metrics.tmHeight);
    // The lines shown, joined, are the whole text: nothing is said twice.
    String joined;
    // The space at a line break belongs to neither line, so one is put back between the pieces. A
    // word lost or repeated at a break would make the joined text differ.
    for (const auto& [line, rect] : painter.Lines) joined += (joined.empty() ? u"" : u" ") + line;
    EXPECT_EQ(joined, text) << limit;
  }
}

// ---------------------------------------------------------------------------
// Metrics

TEST_F(BarPainterTest, TextMetricsFollowTheFontAndThePlaceOfTheItem) {
  TTarget target(10, 10);
  kit::TwkCanvas canvas(target.Bitmap->Canvas());
  TEXTMETRICW metrics{};
  GetTextMetrics(canvas.Handle(), &metrics);
  // The default text size is the font's height plus 6 pixels.
  EXPECT_EQ(Painter.GetDefaultTextSize(&canvas), metrics.tmHeight + 6);

  TOwned<TCustomqmBarControl> bar(NewObject<TCustomqmBarControl>(nullptr));
  bar->SetTextSize(22);
  // In a menu the offset is the bar's text size plus one, 22 + 1 = 23. On a horizontal bar it is
  // 0.
  EXPECT_EQ(Painter.TextAreaOffset(bar.get(), ptMenu), 23);
  EXPECT_EQ(Painter.TextAreaOffset(bar.get(), ptHorz), 0);
  bar->Font()->SetHeight(-11);
  // The offset is the font's height negated and halved: 11 / 2 = 5, where integer division drops
  // the fraction.
  EXPECT_EQ(Painter.GetControlCaptionOffset(bar.get()), 5) << "halved toward zero";
  // A positive height is legal for a font and turns the sign of the offset: -14 / 2 = -7.
  bar->Font()->SetHeight(14);
  EXPECT_EQ(Painter.GetControlCaptionOffset(bar.get()), -7);
}

TEST_F(BarPainterTest, ABarBelowSeventeenPixelsIsSmallAndTheLookAndFeelIsTheStandardOne) {
  // The limit applies to the height: 16 is small and 17 is not, although the width is 100 in both
  // cases.
  EXPECT_TRUE(Painter.BarIsSmall(TRect{0, 0, 100, 16}));
  EXPECT_FALSE(Painter.BarIsSmall(TRect{0, 0, 100, 17}));
  kit::TwkCustomLookAndFeelPainter* painter = Painter.GetLookAndFeelPainter();
  ASSERT_NE(painter, nullptr);
  // Compares pointers: the painter must hand out the very object registered for the standard
  // style, not another one like it.
  EXPECT_EQ(painter, kit::wkLookAndFeelPaintersManager()->GetPainter(kit::lfsStandard));
}

// ---------------------------------------------------------------------------
// A picture for a person: glyphs in their states, a menu check mark, text
// left, centred, cut and embossed, and turned text with its accelerator.

TEST_F(BarPainterTest, ThePictureOfThePainterIsLeftInTheGallery) {
  TTarget target(260, 120);
  // The paper colour is covered with the button face, so the picture looks like a real bar.
  target.Fill(TRect{0, 0, 260, 120}, Sys(COLOR_BTNFACE));
  TOwned<TBitmap> glyph = SquareGlyph();
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  TqmBarGlyphSource source;
  source.Glyph = glyph.get();
  // From left to right: normal, selected, disabled and faded. The steps of 26 pixels leave gaps of
  // 2 between the 24-pixel squares, and the last one ends at 106, short of the check mark at 110.
  for (int i = 0; i < 4; ++i) {
    TqmBarGlyphDrawState state;
    state.Enabled = i < 2;
    state.Selected = i == 1;
    TqmBarGlyphImageOptions options;
    options.MakeDisabledImagesFaded = i == 3;
    const TRect r{4 + i * 26, 4, 28 + i * 26, 28};
    Painter.DrawGlyphAndBkgnd(nullptr, target.DC(), r, TRect{r.Left + 4, r.Top + 4, r.Left + 20, r.Top + 20}, face,
                              source, state, options);
  }
  TqmBarGlyphDrawState checked;
  checked.InMenu = checked.Downed = true;
  // The check mark stands on the window colour, which sets its square apart from the button face
  // around it.
  Painter.DrawGlyphAndBkgnd(nullptr, target.DC(), TRect{110, 4, 134, 28}, TRect{}, GetSysColorBrush(COLOR_WINDOW), {},
                            checked, {});
  const TqmBarTextAlignment alignments[] = {TqmBarTextAlignment::Left, TqmBarTextAlignment::Center,
                                            TqmBarTextAlignment::Right};
  // Three rows of 18 pixels, from 32 to 86, with the same caption at the left, centred and at the
  // right of a column 100 pixels wide.
  for (int i = 0; i < 3; ++i)
    Painter.DrawItemText(nullptr, target.DC(), u"&File", TRect{4, 32 + i * 18, 104, 50 + i * 18}, alignments[i], true,
                         false, false, false, false);
  // The rectangle is 50 pixels wide and the clipping flag is set, so the caption ends at its right
  // edge.
  Painter.DrawItemText(nullptr, target.DC(), u"Cut off caption", TRect{110, 32, 160, 50}, TqmBarTextAlignment::Left,
                       true, false, false, true, false);
  Painter.DrawItemText(nullptr, target.DC(), u"Disabled", TRect{110, 50, 200, 68}, TqmBarTextAlignment::Left, false,
                       false, false, false, false);
  Painter.DrawItemText(nullptr, target.DC(), u"Selected", TRect{110, 68, 200, 86}, TqmBarTextAlignment::Left, false,
                       true, false, false, false);
  {
    LOGFONTW lf{};
    lf.lfHeight = -13;
    // The target was made for upright text, so the turned caption needs a font of its own,
    // selected for this one call.
    lf.lfEscapement = lf.lfOrientation = 2700;
    lf.lfQuality = NONANTIALIASED_QUALITY;
    HFONT turned = CreateFontIndirect(&lf);
    HGDIOBJ previous = SelectObject(target.DC(), turned);
    Painter.DrawItemText(nullptr, target.DC(), u"&Tools", TRect{220, 4, 244, 116}, TqmBarTextAlignment::Center, true,
                         false, true, false, false);
    // Puts the target's own font back. The turned font can then be deleted, and the target's
    // destructor finds its font in the DC as it left it.
    SelectObject(target.DC(), previous);
    DeleteObject(turned);
  }
  // The test itself checks only that the file could be written; how the picture looks is left to
  // the person who opens it.
  EXPECT_TRUE(SavePng(target.Bitmap->Handle(), UTF8ToString((GalleryDir() / "bar-painter.png").string())));
}

}  // namespace
