// Blits and the alpha blend of 32-bit bitmaps.

#include <gtest/gtest.h>

#include "kit/graphics/Graphics.h"
#include "kit/internal/GraphicsInternal.h"
#include "platform/rtl/ScopeGuard.h"

using namespace kit;

namespace {

TEST(GraphicsBlendTest, APixelOfNoAlphaChangesNothing) {
  RGBQUAD dest{10, 20, 30, 40};
  wkBlendPixel(RGBQUAD{0, 0, 0, 0}, dest, 255);
  EXPECT_EQ(dest.rgbBlue, 10);
  EXPECT_EQ(dest.rgbReserved, 40);
  // Half-transparent premultiplied red over white at full and half opacity.
  dest = RGBQUAD{255, 255, 255, 255};
  wkBlendPixel(RGBQUAD{0, 0, 128, 128}, dest, 255);
  EXPECT_EQ(dest.rgbRed, 255);
  EXPECT_EQ(dest.rgbBlue, 127);
  dest = RGBQUAD{0, 0, 0, 0};
  wkBlendPixel(RGBQUAD{0, 0, 255, 255}, dest, 51);
  EXPECT_EQ(dest.rgbRed, 51);
  EXPECT_EQ(dest.rgbReserved, 51);
}

TOwned<TwkBitmap32> Filled(int w, int h, RGBQUAD q) {
  TOwned<TwkBitmap32> b(TwkBitmap32::CreateSize(w, h));
  b->SetBitmapColors(TRGBColors(static_cast<size_t>(w * h), q));
  return b;
}

// The system blend, the software blend and the smoothed stretch agree on
// a uniform picture.
TEST(GraphicsBlendTest, EveryWayOfBlendingGivesTheSameUniformResult) {
  const RGBQUAD over{0, 0, 128, 128};
  for (int way = 0; way < 3; ++way) {
    const kit_detail::TAlphaBlend bound = kit_detail::gAlphaBlend;
    if (way == 1) kit_detail::gAlphaBlend = nullptr;
    TScopeExit restore([&] { kit_detail::gAlphaBlend = bound; });
    TOwned<TwkBitmap32> dest = Filled(8, 8, RGBQUAD{255, 255, 255, 255});
    TOwned<TwkBitmap32> source = Filled(way == 2 ? 4 : 8, way == 2 ? 4 : 8, over);
    wkAlphaBlendBitmap(dest.get(), source.get(), TRect{2, 2, 6, 6}, source->ClientRect(), way == 2, 255);
    TRGBColors c;
    dest->GetBitmapColors(c);
    const RGBQUAD inside = c[static_cast<size_t>(4 * 8 + 4)];
    EXPECT_EQ(inside.rgbRed, 255) << way;
    EXPECT_NEAR(inside.rgbBlue, 127, 2) << way;
    EXPECT_EQ(c[0].rgbBlue, 255) << way;  // outside the rectangle
  }
}

TEST(GraphicsBlendTest, EmptyRectanglesBlendNothing) {
  TOwned<TwkBitmap32> dest = Filled(4, 4, RGBQUAD{1, 1, 1, 1});
  TOwned<TwkBitmap32> source = Filled(4, 4, RGBQUAD{200, 200, 200, 255});
  wkAlphaBlendBitmap(dest.get(), source.get(), TRect{2, 2, 2, 4}, source->ClientRect(), false, 255);
  wkAlphaBlendBitmap(dest.get(), source.get(), TRect{0, 0, 4, 4}, TRect{1, 1, 1, 1}, true, 255);
  TRGBColors c;
  dest->GetBitmapColors(c);
  for (const RGBQUAD& q : c) EXPECT_EQ(q.rgbBlue, 1);
}

}  // namespace
