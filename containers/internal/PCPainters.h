#pragma once
// What the style painters share among themselves.

#include <vector>

#include "containers/Forward.h"
#include "platform/rtl/Types.h"

namespace containers_detail {

// The first and last visible index of one visible row; First is -1 for a
// row without tabs in the visible range.
struct TwkPCRowRange {
  Integer First, Last;
};

// One range per visible row, in row order.
std::vector<TwkPCRowRange> VisibleRowRanges(containers::TwkPCCustomPainter* APainter);

// Where a tab's rectangle ARect (in control coordinates) lands on a bitmap
// of AWidth x AHeight whose corner stands at AOffset, as a tab is drawn
// upright and turned afterwards: transposed for vertical text and placed
// by the turn; AReverse answers whether the fill runs the other way.
TRect TabRectOnBitmap(containers::TwkCustomTabControlViewInfo* AViewInfo, TRect ARect, TPoint AOffset,
                      Integer AWidth, Integer AHeight, bool& AReverse);

}  // namespace containers_detail
