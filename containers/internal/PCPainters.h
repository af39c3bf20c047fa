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

}  // namespace containers_detail
