// The smooth resize of 32-bit bitmaps.

#include <gtest/gtest.h>

#include "kit/core/Core.h"
#include "kit/graphics/Graphics.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

using namespace kit;

namespace {

TOwned<TBitmap> Bitmap32(int width, int height) {
  TOwned<TBitmap> b(NewObject<TBitmap>());
  b->SetPixelFormat(pf32bit);
  b->SetSize(width, height);
  return b;
}

TOwned<TBitmap> Filled(int width, int height, RGBQUAD colour) {
  TOwned<TBitmap> b = Bitmap32(width, height);
  TRGBColors pixels(static_cast<size_t>(width * height), colour);
  qmSetBitmapColors(b.get(), pixels.data(), true);
  return b;
}

TRGBColors Pixels(TBitmap* b) {
  TRGBColors colors;
  qmGetBitmapColors(b, colors, true);
  return colors;
}

TEST(GraphicsResizeTest, EnlargingMapsTheFirstAndLastPixelsOntoEachOther) {
  TOwned<TBitmap> source = Filled(16, 16, RGBQUAD{0, 0, 0, 0});
  TRGBColors pixels = Pixels(source.get());
  for (int y = 0; y < 16; ++y) {
    pixels[static_cast<size_t>(y * 16)].rgbRed = 200;
    pixels[static_cast<size_t>(y * 16 + 15)].rgbRed = 100;
  }
  qmSetBitmapColors(source.get(), pixels.data(), true);
  TOwned<TBitmap> dest = Bitmap32(32, 32);
  wkLanczosResizeBitmap(source.get(), dest.get(), TwkResizeMode::Force);
  const TRGBColors out = Pixels(dest.get());
  for (int y : {0, 13, 31}) {
    EXPECT_EQ(out[static_cast<size_t>(y * 32)].rgbRed, 200) << y;
    EXPECT_NEAR(out[static_cast<size_t>(y * 32 + 31)].rgbRed, 100, 1) << y;
  }
}

// The weights of one destination pixel sum to 254..257 and are not
// normalised: one pass darkens 255 by at most two, the two passes of a
// pixel that is such in both directions by at most four; above 255 clamps.
TEST(GraphicsResizeTest, AUniformAreaComesOutAtMostSlightlyDarker) {
  struct TCase {
    int FromWidth, FromHeight, ToWidth, ToHeight, Least;
  };
  const TCase cases[] = {
      {16, 1, 32, 1, 253}, {32, 1, 16, 1, 253}, {16, 16, 32, 32, 251}, {32, 32, 16, 16, 251}, {7, 7, 23, 23, 253},
  };
  for (const TCase& c : cases) {
    TOwned<TBitmap> source = Filled(c.FromWidth, c.FromHeight, RGBQUAD{255, 255, 255, 255});
    TOwned<TBitmap> dest = Bitmap32(c.ToWidth, c.ToHeight);
    wkLanczosResizeBitmap(source.get(), dest.get(), TwkResizeMode::Force);
    for (const RGBQUAD& q : Pixels(dest.get())) {
      ASSERT_GE(q.rgbBlue, c.Least) << c.FromWidth << "->" << c.ToWidth;
      ASSERT_GE(q.rgbReserved, c.Least) << c.FromWidth << "->" << c.ToWidth;
    }
  }
}

// Sources narrower than the filter's reach: every tap folds back inside, so
// AddressSanitizer sees no read outside the pixels and a lone pixel spreads
// its colour, alpha included.
TEST(GraphicsResizeTest, NarrowSourcesReadOnlyTheirOwnPixels) {
  for (int from : {1, 2, 3}) {
    const RGBQUAD colour{40, 80, 120, 160};
    TOwned<TBitmap> source = Filled(from, from, colour);
    TOwned<TBitmap> dest = Bitmap32(16, 16);
    wkLanczosResizeBitmap(source.get(), dest.get(), TwkResizeMode::Force);
    for (const RGBQUAD& q : Pixels(dest.get())) {
      ASSERT_NEAR(q.rgbBlue, 40, 3) << from;
      ASSERT_NEAR(q.rgbRed, 120, 5) << from;
      ASSERT_NEAR(q.rgbReserved, 160, 6) << from;
    }
  }
  // Shrinking hard reaches far past a small source too.
  TOwned<TBitmap> source = Filled(5, 5, RGBQUAD{9, 9, 9, 9});
  TOwned<TBitmap> dest = Bitmap32(2, 1);
  wkLanczosResizeBitmap(source.get(), dest.get(), TwkResizeMode::Force);
  EXPECT_NEAR(Pixels(dest.get())[0].rgbGreen, 9, 3);
}

TEST(GraphicsResizeTest, AnEmptyBitmapOnEitherSideChangesNothing) {
  TOwned<TBitmap> source = Filled(4, 4, RGBQUAD{1, 2, 3, 4});
  TOwned<TBitmap> empty = Bitmap32(0, 8);
  wkLanczosResizeBitmap(source.get(), empty.get(), TwkResizeMode::Force);
  EXPECT_EQ(empty->Width(), 0);
  TOwned<TBitmap> dest = Filled(4, 4, RGBQUAD{7, 7, 7, 7});
  wkLanczosResizeBitmap(empty.get(), dest.get(), TwkResizeMode::Force);
  EXPECT_EQ(Pixels(dest.get())[5].rgbBlue, 7);
}

TEST(GraphicsResizeTest, WithoutForceTheSystemResamplesAndTheStretchModeIsKept) {
  ASSERT_TRUE(qmOSNTPlatform);
  TOwned<TBitmap> source = Filled(8, 8, RGBQUAD{50, 60, 70, 255});
  TOwned<TBitmap> dest = Bitmap32(16, 16);
  const int mode = GetStretchBltMode(dest->Canvas()->Handle());
  wkLanczosResizeBitmap(source.get(), dest.get(), TwkResizeMode::SystemWhenAvailable);
  EXPECT_EQ(GetStretchBltMode(dest->Canvas()->Handle()), mode);
  const RGBQUAD q = Pixels(dest.get())[17];
  EXPECT_NEAR(q.rgbGreen, 60, 1);
  EXPECT_EQ(source->Canvas()->LockCount(), 0);
}

}  // namespace
