#pragma once
// The measure by which keyboard navigation picks the nearest object in a
// direction, over screen bounds, so that every kind of accessibility
// helper of the bars can ask it.

#include <vector>

#include "containers/Accessibility.h"

namespace bars_detail {

// The index of the candidate nearest to ASource in the direction, -1 when
// none lies that way (always for andPrev and andNext). With AWrap, left and
// right go on from the far side of the screen when nothing is found.
int NearestBoundsInDirection(const TRect& ASource, const std::vector<TRect>& ACandidates,
                             containers::TwkAccessibilityNavigationDirection ADirection, bool AWrap);

}  // namespace bars_detail
