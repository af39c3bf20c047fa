// The geometry routines the tab control's layout and painters share.
#include <gtest/gtest.h>

#include "containers/PC.h"

using namespace containers;

namespace {

TEST(PCControlGeometryTest, MarginsTurnToEachTabPositionAndBack) {
  const TRect m{1, 2, 3, 4};
  struct TCase {
    TwkTabPosition Position;
    TRect Turned;
  };
  const TCase cases[] = {
      {tpTop, {1, 2, 3, 4}},
      {tpBottom, {3, 4, 1, 2}},
      {tpLeft, {2, 3, 4, 1}},
      {tpRight, {4, 1, 2, 3}},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(wkPCRotateMargins(m, c.Position), c.Turned) << static_cast<int>(c.Position);
    EXPECT_EQ(wkPCRotateMarginsBack(c.Turned, c.Position), m) << static_cast<int>(c.Position);
  }
}

TEST(PCControlGeometryTest, ValidatingARectangleNeverLetsItTurnInsideOut) {
  struct TCase {
    TRect In, Out;
  };
  const TCase cases[] = {
      {{10, 10, 5, 20}, {10, 10, 10, 20}},
      {{0, 30, 40, -7}, {0, 30, 40, 30}},
      {{2, 3, 4, 5}, {2, 3, 4, 5}},
  };
  for (const TCase& c : cases) {
    TRect r = c.In;
    wkPCValidateRect(r);
    EXPECT_EQ(r, c.Out);
  }
}

}  // namespace
