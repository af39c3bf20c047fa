#pragma once
// How the multi-line layout hands tabs to rows and balances them, apart
// from the view infos so that the rules can be run on plain lengths.

#include <cmath>
#include <functional>
#include <vector>

#include "containers/PC.h"
#include "platform/rtl/Types.h"

namespace containers_detail {

// A row's deviation 2^(W - length) and sums of them, as a mantissa and a
// binary exponent: a row with more than 1023 units of free space would
// overflow a double, and every total with it would be infinite and equal.
// A sum aligns the smaller term to the larger one's exponent and rounds once
// in double, so wherever plain doubles do not overflow the results are
// theirs, a small term absorbed by a much larger total included.
class TwkPCDeviation {
 public:
  TwkPCDeviation() = default;
  // 2^AExponent.
  static TwkPCDeviation PowerOfTwo(Integer AExponent);

  friend TwkPCDeviation operator+(const TwkPCDeviation& a, const TwkPCDeviation& b);
  friend bool operator<(const TwkPCDeviation& a, const TwkPCDeviation& b);
  friend bool operator==(const TwkPCDeviation& a, const TwkPCDeviation& b) = default;
  friend bool operator>(const TwkPCDeviation& a, const TwkPCDeviation& b) { return b < a; }
  // The value as a double: infinite beyond its range.
  double ToDouble() const { return std::ldexp(FMantissa, FExponent); }
  // Whether adding this to the power of two APower gives APower itself:
  // this is at most half of APower's last unit (a tie rounds to APower,
  // whose last bit is even).
  bool IsAbsorbedBy(const TwkPCDeviation& APower) const {
    const Integer e = APower.FExponent - 1;  // APower = 2^e
    return FMantissa == 0 || FExponent <= e - 53 || (FExponent == e - 52 && FMantissa == 0.5);
  }

 private:
  TwkPCDeviation(double AMantissa, Integer AExponent);
  // In [0.5, 1), or 0 for zero (with exponent 0).
  double FMantissa = 0;
  Integer FExponent = 0;
};

using containers::TwkPCIndexInterval;

struct TwkPCRowsRequest {
  Integer RowWidth = 0;  // W
  Integer Gap = 0;       // between neighbouring tabs of a row
  bool Rotated = false;
  bool RaggedRight = false;
  // The least length of tab i; a longer tab than the row is cut to the row
  // when this is below W (tabs not rotated). Nil: 0.
  std::function<Integer(Integer)> TabMinWidth;
};

// Gives every tab its row; Lengths may be cut for tabs longer than the row.
// Returns the number of rows.
Integer DistributeTabsToRows(std::vector<Integer>& ALengths, std::vector<Integer>& ARows,
                             const TwkPCRowsRequest& ARequest);
// Balances the rows of the tabs AFirst .. ALast (their rows already given).
void BalanceRows(const std::vector<Integer>& ALengths, std::vector<Integer>& ARows, Integer AFirst, Integer ALast,
                 const TwkPCRowsRequest& ARequest);

// Spreads ADelta (negative to shrink) over the widths AFirst .. ALast in
// proportion to them: each but the last gets ADelta * width div the sum of
// the widths, truncated, and the last what remains, so that the widths
// change by ADelta exactly.
void SpreadAlongRow(std::vector<Integer>& AWidths, Integer AFirst, Integer ALast, Integer ADelta);

}  // namespace containers_detail
