// Handing tabs to rows and balancing the rows of a multi-line layout, and
// the deviation sums that keep wide rows comparable.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "containers/internal/PCLayout.h"

using namespace containers_detail;

namespace {

// The number of tabs in each row, in row order.
std::vector<int> TabsPerRow(const std::vector<Integer>& rows) {
  std::vector<int> counts;
  for (Integer r : rows) {
    if (r >= static_cast<Integer>(counts.size())) counts.resize(r + 1, 0);
    ++counts[r];
  }
  return counts;
}

std::vector<Integer> Scaled(std::vector<Integer> lengths, Integer factor) {
  for (Integer& l : lengths) l *= factor;
  return lengths;
}

TEST(PCLayoutRowsTest, TabsAreBalancedSoThatFreeSpaceIsSpreadOverTheRows) {
  struct TCase {
    const char* Name;
    std::vector<Integer> Lengths;
    Integer Width;
    std::vector<int> Expected;
  };
  const TCase cases[] = {
      {"the short last row takes two tabs", {50, 30, 20, 30}, 100, {1, 3}},
      {"seven of 30", {30, 30, 30, 30, 30, 30, 30}, 100, {3, 2, 2}},
      {"no move lowers the total", {40, 40, 40, 40, 40}, 100, {2, 2, 1}},
      {"a full first row gives up all but its first tab", {50, 30, 20, 10}, 100, {1, 3}},
      // Rows with more than 1023 units of free space: plain doubles make
      // every total infinite and leave the rows unbalanced.
      {"the same, thirty times as wide", Scaled({50, 30, 20, 10}, 30), 3000, {1, 3}},
      {"seven of 30, thirty times as wide", Scaled({30, 30, 30, 30, 30, 30, 30}, 30), 3000, {3, 2, 2}},
  };
  for (const TCase& c : cases) {
    std::vector<Integer> lengths = c.Lengths, rows;
    TwkPCRowsRequest request;
    request.RowWidth = c.Width;
    const Integer rowCount = DistributeTabsToRows(lengths, rows, request);
    EXPECT_EQ(TabsPerRow(rows), c.Expected) << c.Name;
    EXPECT_EQ(rowCount, static_cast<Integer>(c.Expected.size())) << c.Name;
  }
}

TEST(PCLayoutRowsTest, ATabLongerThanTheRowGetsARowOfItsOwnCutToTheRow) {
  std::vector<Integer> lengths = {30, 30, 150, 40, 40}, rows;
  TwkPCRowsRequest request;
  request.RowWidth = 100;
  request.TabMinWidth = [](Integer) { return 20; };
  EXPECT_EQ(DistributeTabsToRows(lengths, rows, request), 3);
  EXPECT_EQ(rows, (std::vector<Integer>{0, 0, 1, 2, 2}));
  EXPECT_EQ(lengths[2], 100);
  // A tab whose least width does not allow it keeps its length.
  lengths = {150};
  request.TabMinWidth = [](Integer) { return 120; };
  EXPECT_EQ(DistributeTabsToRows(lengths, rows, request), 1);
  EXPECT_EQ(lengths[0], 150);
}

TEST(PCLayoutRowsTest, GapsCountBetweenTheTabsOfARow) {
  std::vector<Integer> lengths = {30, 30, 30}, rows;
  TwkPCRowsRequest request;
  request.RowWidth = 100;
  request.Gap = 10;
  // 30 + 10 + 30 + 10 + 30 = 110: the third tab opens a row; balancing
  // cannot make a row of two and one better.
  DistributeTabsToRows(lengths, rows, request);
  EXPECT_EQ(TabsPerRow(rows), (std::vector<int>{2, 1}));
}

TEST(PCLayoutRowsTest, RotatedRaggedRowsAreNotBalanced) {
  std::vector<Integer> lengths = {50, 30, 20, 30}, rows;
  TwkPCRowsRequest request;
  request.RowWidth = 100;
  request.Rotated = true;
  request.RaggedRight = true;
  DistributeTabsToRows(lengths, rows, request);
  EXPECT_EQ(TabsPerRow(rows), (std::vector<int>{3, 1}));
}

TEST(PCLayoutRowsTest, AFittedRowShrinksInProportionAndEndsAtTheRowsLength) {
  struct TCase {
    std::vector<Integer> Widths;
    Integer RowWidth;
    std::vector<Integer> Expected;
  };
  const TCase cases[] = {
      {{100, 50, 50}, 100, {50, 25, 25}},
      {{70, 20, 10}, 97, {68, 20, 9}},  // -2.1 and -0.6 truncate; the last takes the rest
      {{40, 40}, 100, {50, 50}},        // a row of a multi-line layout stretched
  };
  for (const TCase& c : cases) {
    std::vector<Integer> widths = c.Widths;
    Integer sum = 0;
    for (Integer w : widths) sum += w;
    SpreadAlongRow(widths, 0, static_cast<Integer>(widths.size()) - 1, c.RowWidth - sum);
    EXPECT_EQ(widths, c.Expected) << c.RowWidth;
    Integer total = 0;
    for (Integer w : widths) total += w;
    EXPECT_EQ(total, c.RowWidth);
  }
}

TEST(PCLayoutDeviationTest, SumsAndOrderEqualPlainDoublesWhereTheyDoNotOverflow) {
  const Integer exponents[][3] = {{0, 0, 0},  {70, 20, 50}, {10, 10, 70},     {60, 0, 7},
                                  {53, 0, 0}, {54, 1, 0},   {1000, 946, 947}, {-3, 5, 1022}};
  for (const auto& e : exponents) {
    TwkPCDeviation sum;
    double plain = 0;
    for (Integer x : e) {
      sum = sum + TwkPCDeviation::PowerOfTwo(x);
      plain += std::ldexp(1.0, x);
    }
    EXPECT_EQ(sum.ToDouble(), plain) << e[0] << " " << e[1] << " " << e[2];
  }
  // 2^60 + 1 absorbs the 1, as a double does.
  EXPECT_EQ(TwkPCDeviation::PowerOfTwo(60) + TwkPCDeviation::PowerOfTwo(0), TwkPCDeviation::PowerOfTwo(60));
  EXPECT_LT(TwkPCDeviation::PowerOfTwo(2000) + TwkPCDeviation::PowerOfTwo(600), TwkPCDeviation::PowerOfTwo(2001));
  EXPECT_GT(TwkPCDeviation::PowerOfTwo(2000) + TwkPCDeviation::PowerOfTwo(2000), TwkPCDeviation::PowerOfTwo(2000));
  EXPECT_LT(TwkPCDeviation(), TwkPCDeviation::PowerOfTwo(-10));
}

}  // namespace
