// The nearest object in a direction: the nearest edge first, the smaller
// deviation from the direction between equally near ones.
#include <cmath>
#include <cstdint>

#include "bars/internal/Navigation.h"

namespace bars_detail {

namespace {

using containers::andDown;
using containers::andLeft;
using containers::andRight;
using containers::andUp;
using containers::TwkAccessibilityNavigationDirection;

// The far side of the screen a wrapped search starts from.
constexpr int64_t kFarEdge = 0x3FFFFFFF;

double CentreX(const TRect& R) { return R.Left + (R.Right - R.Left) / 2.0; }
double CentreY(const TRect& R) { return R.Top + (R.Bottom - R.Top) / 2.0; }

// How far the direction from S to R turns from ADirection, in degrees.
double Deviation(const TRect& S, const TRect& R, TwkAccessibilityNavigationDirection ADirection) {
  // Screen y grows downward: right is 0, below 90, left 180, above 270.
  double a = std::atan2(CentreY(R) - CentreY(S), CentreX(R) - CentreX(S)) * 180.0 / M_PI;
  if (a < 0) a += 360;
  switch (ADirection) {
    case andLeft: a -= 180; break;
    case andUp: a -= 270; break;
    case andDown: a -= 90; break;
    default: break;
  }
  return a < 0 ? std::min(std::fabs(a), std::fabs(a + 360)) : std::min(std::fabs(a), std::fabs(a - 360));
}

int64_t Distance(const TRect& S, const TRect& R, TwkAccessibilityNavigationDirection ADirection) {
  switch (ADirection) {
    case andLeft: return int64_t{S.Left} - R.Right;
    case andUp: return int64_t{S.Top} - R.Bottom;
    case andRight: return int64_t{R.Left} - S.Right;
    default: return int64_t{R.Top} - S.Bottom;
  }
}

int Nearest(const TRect& S, const std::vector<TRect>& ACandidates, TwkAccessibilityNavigationDirection ADirection) {
  int winner = -1;
  int64_t bestDistance = 0;
  double bestDeviation = 0;
  for (size_t i = 0; i < ACandidates.size(); ++i) {
    const int64_t distance = Distance(S, ACandidates[i], ADirection);
    if (distance < 0) continue;
    const double deviation = Deviation(S, ACandidates[i], ADirection);
    if (winner < 0 || distance < bestDistance || (distance == bestDistance && deviation < bestDeviation)) {
      winner = static_cast<int>(i);
      bestDistance = distance;
      bestDeviation = deviation;
    }
  }
  return winner;
}

}  // namespace

int NearestBoundsInDirection(const TRect& ASource, const std::vector<TRect>& ACandidates,
                             TwkAccessibilityNavigationDirection ADirection, bool AWrap) {
  if (ADirection != andLeft && ADirection != andUp && ADirection != andRight && ADirection != andDown) return -1;
  const int winner = Nearest(ASource, ACandidates, ADirection);
  if (winner >= 0 || !AWrap || (ADirection != andLeft && ADirection != andRight)) return winner;
  TRect far = ASource;
  const int width = ASource.Right - ASource.Left;
  if (ADirection == andLeft) {
    far.Right = static_cast<int>(kFarEdge);
    far.Left = far.Right - width;
  } else {
    far.Left = static_cast<int>(-kFarEdge);
    far.Right = far.Left + width;
  }
  return Nearest(far, ACandidates, ADirection);
}

}  // namespace bars_detail
