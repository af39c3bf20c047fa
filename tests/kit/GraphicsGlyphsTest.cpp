// Blits and the alpha blend of 32-bit bitmaps.

#include <gtest/gtest.h>

#include <cstring>

#include "kit/graphics/Graphics.h"
#include "kit/internal/GraphicsInternal.h"
#include "platform/rtl/ScopeGuard.h"

using namespace kit;

namespace {

// With a source alpha of 0 the whole destination weight remains, 255 of 255, so colour and alpha
// must come back unchanged even at full constant alpha.
TEST(GraphicsBlendTest, APixelOfNoAlphaChangesNothing) {
  RGBQUAD dest{10, 20, 30, 40};
  wkBlendPixel(RGBQUAD{0, 0, 0, 0}, dest, 255);
  EXPECT_EQ(dest.rgbBlue, 10);
  EXPECT_EQ(dest.rgbReserved, 40);
  // Half-transparent premultiplied red over white at full and half opacity.
  dest = RGBQUAD{255, 255, 255, 255};
  // The source is premultiplied, so its red is added as it stands and white keeps 127/255: red is
  // 128 + 127 = 255, while blue is 0 + 127 = 127.
  wkBlendPixel(RGBQUAD{0, 0, 128, 128}, dest, 255);
  EXPECT_EQ(dest.rgbRed, 255);
  EXPECT_EQ(dest.rgbBlue, 127);
  dest = RGBQUAD{0, 0, 0, 0};
  // The constant alpha scales the colour and the alpha of the source alike. Over an all-zero pixel
  // nothing else is added, so both end as 255 * 51 / 255 = 51.
  wkBlendPixel(RGBQUAD{0, 0, 255, 255}, dest, 51);
  EXPECT_EQ(dest.rgbRed, 51);
  EXPECT_EQ(dest.rgbReserved, 51);
}

// One colour for every pixel makes row order and scaling irrelevant to what a test reads back.
TOwned<TwkBitmap32> Filled(int w, int h, RGBQUAD q) {
  TOwned<TwkBitmap32> b(TwkBitmap32::CreateSize(w, h));
  b->SetBitmapColors(TRGBColors(static_cast<size_t>(w * h), q));
  return b;
}

// The system blend, the software blend and the smoothed stretch agree on
// a uniform picture.
TEST(GraphicsBlendTest, EveryWayOfBlendingGivesTheSameUniformResult) {
  const RGBQUAD over{0, 0, 128, 128};
  // Way 0 keeps the bound system function, way 1 nulls the pointer to force the software blend,
  // and way 2 turns smoothing on with a 4 x 4 source.
  for (int way = 0; way < 3; ++way) {
    const kit_detail::TAlphaBlend bound = kit_detail::gAlphaBlend;
    if (way == 1) kit_detail::gAlphaBlend = nullptr;
    // Runs at the end of each pass, so the pointer nulled in way 1 is back before way 2 saves it
    // again. It captures by reference, so the saved value must be declared before the guard.
    TScopeExit restore([&] { kit_detail::gAlphaBlend = bound; });
    TOwned<TwkBitmap32> dest = Filled(8, 8, RGBQUAD{255, 255, 255, 255});
    TOwned<TwkBitmap32> source = Filled(way == 2 ? 4 : 8, way == 2 ? 4 : 8, over);
    wkAlphaBlendBitmap(dest.get(), source.get(), TRect{2, 2, 6, 6}, source->ClientRect(), way == 2, 255);
    TRGBColors c;
    dest->GetBitmapColors(c);
    // Index 36 is column 4 in row 4 counted from the bottom, which is y = 3 from the top. Both lie
    // within 2 to 5, so the row order does not matter here.
    const RGBQUAD inside = c[static_cast<size_t>(4 * 8 + 4)];
    EXPECT_EQ(inside.rgbRed, 255) << way;
    // The paths may round differently, hence the tolerance of 2.
    EXPECT_NEAR(inside.rgbBlue, 127, 2) << way;
    EXPECT_EQ(c[0].rgbBlue, 255) << way;  // outside the rectangle
  }
}

// The software blend straight on the pixels gives what wkBlendPixel gives
// each pixel, for every alpha and constant alpha, also where the
// rectangles reach past either bitmap.
TEST(GraphicsBlendTest, TheSoftwareBlendIsThePixelBlendOfEachPixel) {
  const kit_detail::TAlphaBlend bound = kit_detail::gAlphaBlend;
  kit_detail::gAlphaBlend = nullptr;
  // The ASSERT below returns from the test on a mismatch. Without the guard the null pointer would
  // then stay in place for later tests.
  TScopeExit restore([&] { kit_detail::gAlphaBlend = bound; });
  constexpr int w = 37, h = 9;
  TRGBColors over(static_cast<size_t>(w * h)), under(over.size());
  // There are 37 * 9 = 333 pixels, and 7 is odd, so i * 7 modulo 256 takes on all 256 alpha
  // values.
  for (size_t i = 0; i < over.size(); ++i) {
    const auto a = static_cast<BYTE>(i * 7);
    // No colour may exceed its alpha, as the source is premultiplied. For i = 3 alpha is 21, blue
    // 21 * 3 / 4 = 15, green 7 and red 21.
    over[i] = RGBQUAD{BYTE(a * (i % 5) / 4), BYTE(a / 3), BYTE(a), a};
    under[i] = RGBQUAD{BYTE(i * 13), BYTE(255 - i), BYTE(i * 31), BYTE(i * 3)};
  }
  for (Byte constantAlpha : {255, 128, 51, 0})
    for (const TRect& destRect : {TRect{0, 0, w, h}, TRect{-3, 2, w - 5, h + 4}}) {
      TOwned<TwkBitmap32> dest(TwkBitmap32::CreateSize(w, h));
      TOwned<TwkBitmap32> source(TwkBitmap32::CreateSize(w, h));
      dest->SetBitmapColors(under);
      source->SetBitmapColors(over);
      // It has the size of the destination rectangle, so nothing is scaled. For the second
      // rectangle, -3,2 to 32,13, it becomes 4,-1 to 39,10, which passes the source at the top,
      // right and bottom.
      const TRect sourceRect{4, -1, 4 + destRect.Right - destRect.Left, -1 + destRect.Bottom - destRect.Top};
      wkAlphaBlendBitmap(dest.get(), source.get(), destRect, sourceRect, false, constantAlpha);
      TRGBColors result;
      dest->GetBitmapColors(result);
      // Rows of the colours run bottom-up.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // With 9 rows, y = 0 is the last stored row, so the top left pixel has index 8 * 37 =
          // 296.
          const size_t at = static_cast<size_t>((h - 1 - y) * w + x);
          RGBQUAD expected = under[at];
          // In the second rectangle pixel 0,2 maps to source 7,-1 and must stay as it was, while
          // 0,3 maps to 7,0 and is blended.
          const int sx = x - destRect.Left + sourceRect.Left, sy = y - destRect.Top + sourceRect.Top;
          const bool inside = x >= destRect.Left && x < destRect.Right && y >= destRect.Top && y < destRect.Bottom;
          if (inside && sx >= 0 && sx < w && sy >= 0 && sy < h)
            wkBlendPixel(over[static_cast<size_t>((h - 1 - sy) * w + sx)], expected, constantAlpha);
          // All four bytes must match exactly, alpha included, so the software blend has to round
          // just as wkBlendPixel does.
          ASSERT_EQ(std::memcmp(&result[at], &expected, sizeof expected), 0)
              << "pixel " << x << "," << y << " constant alpha " << int(constantAlpha);
        }
    }
}

TEST(GraphicsBlendTest, EmptyRectanglesBlendNothing) {
  TOwned<TwkBitmap32> dest = Filled(4, 4, RGBQUAD{1, 1, 1, 1});
  TOwned<TwkBitmap32> source = Filled(4, 4, RGBQUAD{200, 200, 200, 255});
  // The destination has no width here; the next call has a full destination but an empty source,
  // with smoothing on.
  wkAlphaBlendBitmap(dest.get(), source.get(), TRect{2, 2, 2, 4}, source->ClientRect(), false, 255);
  wkAlphaBlendBitmap(dest.get(), source.get(), TRect{0, 0, 4, 4}, TRect{1, 1, 1, 1}, true, 255);
  TRGBColors c;
  dest->GetBitmapColors(c);
  // The source is opaque, so a pixel wrongly blended would show 200 instead of 1.
  for (const RGBQUAD& q : c) EXPECT_EQ(q.rgbBlue, 1);
}

}  // namespace

#include "platform/vcl/ImgList.h"
#include "platform/win/ImageList.h"

namespace {

// A 16 x 16 target on a bitmap filled with one colour.
struct TTarget {
  // Created before the constructor body runs, which already draws on it. The handle from DC
  // belongs to its canvas, so the target must outlive any use of it.
  TOwned<TBitmap> Bitmap{NewObject<TBitmap>()};
  explicit TTarget(TColor colour) {
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(16, 16);
    Bitmap->Canvas()->Brush()->SetColor(colour);
    Bitmap->Canvas()->FillRect(TRect{0, 0, 16, 16});
  }
  HDC DC() { return Bitmap->Canvas()->Handle(); }
  TColor At(int x, int y) { return Bitmap->Canvas()->Pixels(x, y); }
  void Draw(TCustomImageList* list, TwkImageDrawMode mode) {
    wkDrawGlyphOrImage(DC(), TRect{0, 0, 16, 16}, TRect{0, 0, 16, 16}, nullptr, list, 0, mode, false, nullptr,
                       clNone);
  }
};

// A 32-bit list with one image: the left half see-through, the right half
// `right` (premultiplied).
TOwned<TCustomImageList> AlphaList(RGBQUAD right) {
  TOwned<TCustomImageList> list(TCustomImageList::CreateSize(16, 16));
  list->SetColorDepth(cd32Bit);
  TOwned<TwkBitmap32> image(TwkBitmap32::CreateSize(16, 16));
  TRGBColors c(256, RGBQUAD{0, 0, 0, 0});
  // The pattern depends on x alone, so it is the same whether rows run top-down or bottom-up.
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) c[static_cast<size_t>(y * 16 + x)] = right;
  image->SetBitmapColors(c);
  // No mask is passed, so the alpha channel alone says what is see-through.
  list->Add(image.get(), nullptr);
  return list;
}

TEST(GraphicsGlyphPainterTest, AnAlphaImageLeavesTheBackgroundWhereItIsSeeThrough) {
  TOwned<TCustomImageList> list = AlphaList(RGBQUAD{128, 0, 0, 128});
  TTarget target(clRed);
  target.Draw(list.get(), idmNormal);
  EXPECT_EQ(target.At(3, 8), clRed);
  const TColor blended = target.At(12, 8);
  // Half-transparent blue leaves 127/255 of the red background and adds its own premultiplied 128.
  EXPECT_NEAR(GetRValue(blended), 127, 1);
  EXPECT_NEAR(GetBValue(blended), 128, 1);
}

TEST(GraphicsGlyphPainterTest, DisabledAndFadedAlphaImagesAreGreyAtTheirOpacity) {
  struct TCase {
    TwkImageDrawMode Mode;
    int Grey;
  };
  // Opaque green over black: the disabled grey is 255 * 0.7146 = 182 at
  // 151/255, the faded (luma) grey 255 * 0.587 = 150 at 64/255.
  for (const TCase& c : {TCase{idmDisabled, 108}, TCase{idmFaded, 38}, TCase{idmGrayScale, 85}}) {
    TOwned<TCustomImageList> list = AlphaList(RGBQUAD{0, 255, 0, 255});
    TTarget target(clBlack);
    target.Draw(list.get(), c.Mode);
    const TColor pixel = target.At(12, 8);
    EXPECT_NEAR(GetRValue(pixel), c.Grey, 1) << int(c.Mode);
    EXPECT_EQ(GetRValue(pixel), GetGValue(pixel)) << int(c.Mode);
    EXPECT_EQ(target.At(3, 8), clBlack) << int(c.Mode);
  }
}

TEST(GraphicsGlyphPainterTest, AMaskedImageKeepsItsCornersInEveryMode) {
  TOwned<TBitmap> picture(NewObject<TBitmap>());
  picture->SetPixelFormat(pf24bit);
  picture->SetSize(16, 16);
  picture->Canvas()->Brush()->SetColor(clFuchsia);
  picture->Canvas()->FillRect(TRect{0, 0, 16, 16});
  picture->Canvas()->Brush()->SetColor(clNavy);
  picture->Canvas()->FillRect(TRect{4, 4, 12, 12});
  TOwned<TCustomImageList> list(TCustomImageList::CreateSize(16, 16));
  list->SetColorDepth(cd24Bit);
  // Fuchsia becomes the mask, since a 24-bit picture has no alpha. Only the navy square from 4 to
  // 11 is left to draw.
  list->AddMasked(picture.get(), clFuchsia);
  for (TwkImageDrawMode mode : {idmNormal, idmDisabled, idmFaded, idmGrayScale, idmDingy, idmShadowed}) {
    TTarget target(clRed);
    target.Draw(list.get(), mode);
    EXPECT_EQ(target.At(0, 0), clRed) << int(mode);
    EXPECT_EQ(target.At(15, 0), clRed) << int(mode);
    EXPECT_EQ(target.At(0, 15), clRed) << int(mode);
    // Each mode may colour the square differently, so the test asks only that something was drawn
    // there.
    EXPECT_NE(target.At(8, 8), clRed) << int(mode);
  }
}

TEST(GraphicsGlyphPainterTest, AGlyphOnABrushAndNothingWithoutAnImage) {
  TOwned<TBitmap> glyph(NewObject<TBitmap>(8, 8));
  glyph->Canvas()->Brush()->SetColor(clLime);
  glyph->Canvas()->FillRect(TRect{0, 0, 8, 8});
  glyph->Canvas()->Brush()->SetColor(clNavy);
  glyph->Canvas()->FillRect(TRect{2, 2, 6, 6});
  glyph->SetTransparentColor(clLime);
  TTarget target(clRed);
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  // The 8 x 8 glyph fits the first rectangle unscaled, and the brush fills the larger second one
  // around and behind it. Target 7,7 is therefore glyph pixel 3,3, inside the navy square.
  wkDrawGlyphOrImage(target.DC(), TRect{4, 4, 12, 12}, TRect{2, 2, 14, 14}, glyph.get(), nullptr, -1, idmNormal,
                     false, yellow, clNone, TwkGlyphTransparency::UseGlyphColor);
  // The caller still owns the brush after the call and has to free it.
  DeleteObject(yellow);
  EXPECT_EQ(target.At(1, 1), clRed);                          // outside the draw rectangle
  // A TColor holds red in its lowest byte, so yellow reads 0x00FFFF.
  EXPECT_EQ(target.At(3, 3), static_cast<TColor>(0x00FFFF));  // the brush
  EXPECT_EQ(target.At(4, 4), static_cast<TColor>(0x00FFFF));  // the glyph's transparent colour
  EXPECT_EQ(target.At(7, 7), clNavy);

  TOwned<TCustomImageList> empty(TCustomImageList::CreateSize(16, 16));
  TTarget untouched(clRed);
  // Index 0 does not exist in a list without images, and the call must then leave the target
  // alone.
  wkDrawGlyphOrImage(untouched.DC(), TRect{0, 0, 16, 16}, TRect{0, 0, 16, 16}, nullptr, empty.get(), 0, idmNormal,
                     false, nullptr, clNone);
  EXPECT_EQ(untouched.At(8, 8), clRed);
}

TEST(GraphicsGlyphPainterTest, AHatchOfStepZeroAlternatesPixels) {
  TTarget target(clBlack);
  wkDrawHatchOverRect(target.DC(), TRect{0, 0, 4, 4}, clWhite, clBlack, 0, 255, 255);
  // Only the difference between neighbours is checked, not which of them gets which colour. Pixel
  // 5,5 lies outside the 4 x 4 rectangle and keeps the background.
  EXPECT_NE(target.At(0, 3), target.At(1, 3));
  EXPECT_EQ(target.At(5, 5), clBlack);
}

TEST(GraphicsGlyphPainterTest, DrawStyleFlags) {
  EXPECT_EQ(wkImageListDrawStyleFlags(dsNormal, itImage), UINT(ILD_NORMAL));
  // The image type adds its flag to that of the style, so the two arguments are independent.
  EXPECT_EQ(wkImageListDrawStyleFlags(dsTransparent, itMask), UINT(ILD_TRANSPARENT | ILD_MASK));
  EXPECT_EQ(wkImageListDrawStyleFlags(dsFocus, itImage), UINT(ILD_FOCUS));
  EXPECT_EQ(wkImageListDrawStyleFlags(dsSelected, itImage), UINT(ILD_SELECTED));
}

}  // namespace
