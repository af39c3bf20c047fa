// The alpha bitmap's transparency and its pixel transformations.

#include <gtest/gtest.h>

#include "kit/graphics/Graphics.h"

using namespace kit;

namespace {

// RGBQUAD lists blue, green, red, alpha, so both values are fuchsia and differ in alpha alone.
constexpr RGBQUAD Fuchsia0{255, 0, 255, 0}, Fuchsia255{255, 0, 255, 255};

// Passes exactly w * h colours, one for each pixel of the new bitmap.
TOwned<TwkAlphaBitmap> Filled(int w, int h, RGBQUAD q) {
  TOwned<TwkAlphaBitmap> b(TwkAlphaBitmap::CreateSize(w, h));
  b->SetBitmapColors(TRGBColors(static_cast<size_t>(w * h), q));
  return b;
}

TRGBColors Colors(TwkBitmap32* b) {
  TRGBColors c;
  b->GetBitmapColors(c);
  return c;
}

bool Same(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed && a.rgbReserved == b.rgbReserved;
}

// The background given at creation is used by Clear only when its alpha is 255. With alpha 0 the
// pixels become all zero and the colour 1, 2, 3 is not written. MakeOpaque runs first so that the
// second bitmap has something to clear.
TEST(GraphicsAlphaBitmapTest, ClearFillsWithAnOpaqueBackgroundOnly) {
  TOwned<TwkAlphaBitmap> opaque(TwkAlphaBitmap::CreateSize(3, 3, RGBQUAD{1, 2, 3, 255}));
  opaque->Clear();
  for (const RGBQUAD& q : Colors(opaque.get())) ASSERT_TRUE(Same(q, RGBQUAD{1, 2, 3, 255}));
  TOwned<TwkAlphaBitmap> clear(TwkAlphaBitmap::CreateSize(3, 3, RGBQUAD{1, 2, 3, 0}));
  clear->MakeOpaque();
  clear->Clear();
  for (const RGBQUAD& q : Colors(clear.get())) ASSERT_TRUE(Same(q, RGBQUAD{0, 0, 0, 0}));
}

TEST(GraphicsAlphaBitmapTest, AListedColourIsTransparentWhateverItsAlpha) {
  TOwned<TwkAlphaBitmap> b = Filled(3, 1, Fuchsia0);
  TRGBColors c = Colors(b.get());
  c[1] = Fuchsia255;
  c[2] = RGBQUAD{0, 100, 200, 255};
  b->SetBitmapColors(c);
  // The list holds colours without alpha, so this single entry matches both fuchsia pixels, the
  // one with alpha 0 and the one with 255.
  b->TransparentPixels()->Add(clFuchsia);
  EXPECT_TRUE(b->IsColorTransparent(Fuchsia0));
  EXPECT_TRUE(b->IsColorTransparent(Fuchsia255));
  b->TransformBitmap(btmFade);
  c = Colors(b.get());
  // Listed pixels pass through the fade untouched, alpha included, while the third one turns grey.
  EXPECT_TRUE(Same(c[0], Fuchsia0));
  EXPECT_TRUE(Same(c[1], Fuchsia255));
  EXPECT_EQ(c[2].rgbRed, c[2].rgbBlue);
  // The mask is white where a pixel counted as transparent and all zero elsewhere. It still finds
  // the fuchsia pixels because the fade before it left them alone.
  b->TransformBitmap(btmMakeMask);
  c = Colors(b.get());
  EXPECT_TRUE(Same(c[0], RGBQUAD{255, 255, 255, 255}));
  EXPECT_TRUE(Same(c[2], RGBQUAD{0, 0, 0, 0}));
}

TEST(GraphicsAlphaBitmapTest, PixelRulesOfTheModes) {
  struct TCase {
    TwkBitmapTransformationMode Mode;
    RGBQUAD In, Out;  // blue, green, red, alpha
  };
  // Results are rounded. Gray scale takes the plain mean, (31 + 20 + 10) / 3 = 20. Fade gives 100
  // * 0.299 = 29.9, so 30, and disable 100 * 0.2125 = 21.25, so 21. The opaque dingy row moves
  // each channel three tenths of the way to 255, so 100 + 155 * 0.3 = 146.5 becomes 147. In the
  // dingy row with alpha 128 the outputs are the inputs times 200/255: 51 becomes 40 and the alpha
  // 100.
  const TCase cases[] = {
      {btmGrayScale, {31, 20, 10, 255}, {20, 20, 20, 255}},
      {btmFade, {0, 0, 100, 200}, {30, 30, 30, 200}},     // red weighs 0.299
      {btmDisable, {100, 0, 0, 255}, {21, 21, 21, 255}},  // blue weighs 0.2125
      {btmDingy, {0, 100, 255, 255}, {77, 147, 255, 255}},
      {btmDingy, {255, 51, 0, 128}, {200, 40, 0, 100}},
      {btmSetOpaque, {1, 2, 3, 4}, {1, 2, 3, 255}},
      {btmResetAlpha, {1, 2, 3, 4}, {1, 2, 3, 0}},
      {btmCorrectBlend, {1, 2, 3, 0}, {1, 2, 3, 255}},
      {btmCorrectBlend, {0, 0, 0, 0}, {0, 0, 0, 0}},  // the background colour stays transparent
  };
  for (const TCase& c : cases) {
    TOwned<TwkAlphaBitmap> b = Filled(2, 2, c.In);
    b->TransformBitmap(c.Mode);
    // Reads the last of the four pixels, so a transformation that stops early is noticed.
    const RGBQUAD q = Colors(b.get())[3];
    EXPECT_TRUE(Same(q, c.Out)) << int(c.Mode) << ": " << int(q.rgbBlue) << "," << int(q.rgbGreen) << ","
                                << int(q.rgbRed) << "," << int(q.rgbReserved);
  }
}

TEST(GraphicsAlphaBitmapTest, DirtyGreysAndDarkensTowardsTheShadow) {
  TOwned<TwkAlphaBitmap> b = Filled(1, 1, RGBQUAD{255, 255, 255, 255});
  b->TransformBitmap(btmDirty);
  // White stays 255 when greyed. The sum below is then 149.3 + 75.8 = 225.1, stored as 225.
  const RGBQUAD q = Colors(b.get())[0];
  // 160 * 238/255 + 255 * (1 - 192 * 238/255 / 255), the shadow (160) at alpha 0xC0
  EXPECT_TRUE(Same(q, RGBQUAD{225, 225, 225, 255}));
}

// The cell of a pixel is its x and its row divided by the step of 2. An even sum of the two takes
// the first colour and an odd sum the second: (2, 0) gives 1 + 0, blue, and (3, 3) gives 1 + 1,
// red.
TEST(GraphicsAlphaBitmapTest, HatchCellsAlternateFromTheBottomLeft) {
  TOwned<TwkAlphaBitmap> b = Filled(4, 4, RGBQUAD{0, 0, 0, 255});
  b->DrawHatch(clRed, clBlue, 2, 255, 255);
  const TRGBColors c = Colors(b.get());  // bottom-up
  auto at = [&](int x, int rowFromBottom) { return c[static_cast<size_t>(rowFromBottom * 4 + x)]; };
  for (int x : {0, 1})
    for (int y : {0, 1}) EXPECT_EQ(at(x, y).rgbRed, 255) << x << "," << y;
  EXPECT_EQ(at(2, 0).rgbBlue, 255);
  EXPECT_EQ(at(0, 2).rgbBlue, 255);
  EXPECT_EQ(at(3, 3).rgbRed, 255);
}

TEST(GraphicsAlphaBitmapTest, AHatchStepOfZeroDrawsCellsOfOnePixel) {
  TOwned<TwkAlphaBitmap> b = Filled(2, 1, RGBQUAD{0, 0, 0, 255});
  // The step, the last member, is 0 and acts as 1, so two neighbouring pixels already differ.
  b->DrawHatch(TwkHatchData{RGBQUAD{0, 0, 255, 255}, 255, RGBQUAD{255, 0, 0, 255}, 255, 0});
  const TRGBColors c = Colors(b.get());
  EXPECT_EQ(c[0].rgbRed, 255);
  EXPECT_EQ(c[1].rgbBlue, 255);
}

// Both pixels start with alpha 0. White keeps it because it is the colour passed in, and the other
// pixel is raised to 255.
TEST(GraphicsAlphaBitmapTest, RecoverAlphaChannelKeepsOnlyTheColourTransparent) {
  TOwned<TwkAlphaBitmap> b = Filled(2, 1, RGBQUAD{255, 255, 255, 0});
  TRGBColors c = Colors(b.get());
  c[1] = RGBQUAD{5, 5, 5, 0};
  b->SetBitmapColors(c);
  b->RecoverAlphaChannel(clWhite);
  c = Colors(b.get());
  EXPECT_EQ(c[0].rgbReserved, 0);
  EXPECT_EQ(c[1].rgbReserved, 255);
  // Besides taking the new size, this empties the list of transparent colours.
  b->RefreshImage(3, 2);
  EXPECT_EQ(b->TransparentPixels()->Count(), 0);
  EXPECT_EQ(b->Width(), 3);
}

TEST(GraphicsAlphaBitmapTest, AShadowFallsBelowRightAndCanGrowTheBitmap) {
  // A 4 x 4 black square on white: the mask is white where it is transparent.
  TOwned<TwkAlphaBitmap> picture = Filled(6, 6, RGBQUAD{255, 255, 255, 255});
  picture->TransparentPixels()->Add(clWhite);
  // The square covers 1 to 4 of 0 to 5 in both directions, so it lies the same whether rows are
  // counted from the top or from the bottom.
  TRGBColors c = Colors(picture.get());
  for (int y = 1; y < 5; ++y)
    for (int x = 1; x < 5; ++x) c[static_cast<size_t>(y * 6 + x)] = RGBQUAD{0, 0, 200, 255};
  picture->SetBitmapColors(c);
  TOwned<TwkAlphaBitmap> mask(TwkAlphaBitmap::CreateSize(6, 6));
  mask->CopyBitmap(picture.get());
  // White has to be listed on the mask before it is transformed, since btmMakeMask whitens what
  // counts as transparent and zeroes the rest.
  mask->TransparentPixels()->Add(clWhite);
  mask->TransformBitmap(btmMakeMask);
  // With the last argument true the bitmap grows by the shadow's offset, 6 + 2 = 8 each way.
  picture->DrawShadow(mask.get(), 2, clBlack, true);
  EXPECT_EQ(picture->Width(), 8);
  EXPECT_EQ(picture->Height(), 8);
  // Top-down (x, y): the square stays, the shadow shows right of and below it.
  const TColor inside = picture->Canvas()->Pixels(2, 2);
  EXPECT_EQ(GetRValue(inside), 200);
  // The square's last pixel (4, 4) moved by 2 is (6, 6), the far corner of the shadow and outside
  // the square itself.
  EXPECT_EQ(picture->Canvas()->Pixels(6, 6) & 0xFFFFFF, 0);
}

}  // namespace
