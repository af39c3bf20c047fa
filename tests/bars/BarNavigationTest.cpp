// The nearest bounds in a direction: nearest edge, then least deviation,
// and the wrap of left and right around the screen.
#include <gtest/gtest.h>

#include "bars/internal/Navigation.h"

using namespace containers;
using bars_detail::NearestBoundsInDirection;

namespace {

TRect Box(int x, int y) { return TRect{x, y, x + 10, y + 10}; }

TEST(BarNavigationTest, TheNearestEdgeWinsAndEqualEdgesGoToTheStraighterOne) {
  const TRect source = Box(100, 100);
  // Right of the source: one straight, one as near but lower, one farther.
  const std::vector<TRect> candidates{Box(130, 140), Box(130, 100), Box(160, 100), Box(40, 100), Box(100, 40)};
  const struct {
    TwkAccessibilityNavigationDirection Direction;
    int Winner;
  } cases[] = {{andRight, 1}, {andLeft, 3}, {andUp, 4}, {andDown, 0}, {andPrev, -1}, {andNext, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(NearestBoundsInDirection(source, candidates, c.Direction, false), c.Winner) << int(c.Direction);
}

TEST(BarNavigationTest, LeftAndRightWrapAroundTheScreenAndUpAndDownDoNot) {
  const TRect source = Box(0, 100);
  const std::vector<TRect> rightOnly{Box(50, 100), Box(300, 100), Box(200, 100)};
  EXPECT_EQ(NearestBoundsInDirection(source, rightOnly, andLeft, false), -1);
  // From the right-hand end of the screen: the rightmost candidate.
  EXPECT_EQ(NearestBoundsInDirection(source, rightOnly, andLeft, true), 1);
  const std::vector<TRect> leftOnly{Box(-50, 100), Box(-300, 100)};
  EXPECT_EQ(NearestBoundsInDirection(source, leftOnly, andRight, true), 1);
  EXPECT_EQ(NearestBoundsInDirection(source, {Box(0, 0)}, andDown, true), -1);
  EXPECT_EQ(NearestBoundsInDirection(source, {}, andLeft, true), -1);
}

}  // namespace
