// The graphics unit's routines.

#include <gtest/gtest.h>

#include "kit/graphics/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/ScopeGuard.h"

using namespace kit;

namespace {

TEST(GraphicsDPITest, ScalingFollowsTheScreenDPI) {
  EXPECT_EQ(wkCurrentDPI(), 96);
  EXPECT_EQ(wkScaleToCurrentDPI(16), 16);
  wkSetScreenPixelsPerInchForTests(TPoint{120, 120});
  TScopeExit restore([] { wkSetScreenPixelsPerInchForTests(TPoint{96, 96}); });
  EXPECT_EQ(wkScaleToCurrentDPI(16), 20);
  EXPECT_EQ(wkScaleRectToCurrentDPI(TRect{0, 8, 16, 32}), (TRect{0, 10, 20, 40}));
}

TEST(GraphicsUnitTest, TheBitmapClassesAreKnownByName) {
  EXPECT_EQ(GetClass(u"TwkBitmap"), TwkBitmap::StaticClass());
  EXPECT_EQ(GetClass(u"TwkBitmap32"), TwkBitmap32::StaticClass());
}

}  // namespace
