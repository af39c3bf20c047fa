// Handing tabs to rows and balancing the rows of a multi-line layout, the
// deviation sums that keep wide rows comparable, and the control view
// info's layout of tabs, rows and header through the test painter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "containers/FakeTabControl.h"
#include "containers/internal/PCLayout.h"
#include "platform/rtl/Format.h"

using namespace containers_detail;
using containers::TwkTabViewInfo;
using containers_test::TFakeTabControl;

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

// The balancing rules as they read, every total summed anew over all rows,
// against which the balancing that sums only what a move changed is held.
class TPlainBalancer {
 public:
  TPlainBalancer(const std::vector<Integer>& ALengths, Integer AWidth) : FLengths(ALengths), FWidth(AWidth) {}

  std::vector<Integer> Rows() {
    // Handed out greedily, then balanced while a pass succeeds.
    std::vector<TwkPCIndexInterval> rows{{0, -1}};
    Integer length = 0;
    for (Integer i = 0; i < static_cast<Integer>(FLengths.size()); ++i) {
      if (length + FLengths[i] > FWidth) {
        rows.push_back({i, i});
        length = FLengths[i];
      } else {
        if (rows.back().Left > rows.back().Right) rows.back().Left = i;
        rows.back().Right = i;
        length += FLengths[i];
      }
    }
    if (rows.size() > 1)
      while (Complex(rows) || Simple(rows, +1) || Simple(rows, -1)) {
      }
    std::vector<Integer> result;
    for (size_t r = 0; r < rows.size(); ++r)
      for (Integer i = rows[r].Left; i <= rows[r].Right; ++i) result.push_back(static_cast<Integer>(r));
    return result;
  }

 private:
  using TRows = std::vector<TwkPCIndexInterval>;
  Integer Length(const TwkPCIndexInterval& r) const {
    Integer l = 0;
    for (Integer i = r.Left; i <= r.Right; ++i) l += FLengths[i];
    return l;
  }
  TwkPCDeviation Deviation(const TwkPCIndexInterval& r) const { return TwkPCDeviation::PowerOfTwo(FWidth - Length(r)); }
  TwkPCDeviation Total(const TRows& rows) const {
    TwkPCDeviation t;
    for (const TwkPCIndexInterval& r : rows) t = t + Deviation(r);
    return t;
  }
  bool Move(TRows& rows, Integer k, Integer direction) const {
    const Integer other = k + direction;
    if (other < 0 || other >= static_cast<Integer>(rows.size()) || rows[other].Left > rows[other].Right) return false;
    const Integer tab = direction < 0 ? rows[other].Right : rows[other].Left;
    TwkPCIndexInterval moved = rows[k];
    if (direction < 0) {
      moved.Left = tab;
      if (moved.Right < tab) moved.Right = tab;
    } else {
      moved.Right = tab;
      if (moved.Left > tab) moved.Left = tab;
    }
    if (Length(moved) > FWidth || !(Deviation(moved) < Deviation(rows[k]))) return false;
    (direction < 0 ? rows[other].Right : rows[other].Left) -= direction < 0 ? 1 : -1;
    rows[k] = moved;
    return true;
  }
  bool Complex(TRows& rows) const {
    const TwkPCDeviation start = Total(rows);
    TRows copy = rows;
    for (Integer k = static_cast<Integer>(copy.size()) - 1; k >= 0; --k) {
      for (;;) {
        const TwkPCDeviation before = Total(copy);
        if (!Move(copy, k, -1) || Total(copy) > before) break;
      }
      if (Total(copy) < start) {
        rows = copy;
        return true;
      }
    }
    return false;
  }
  bool Simple(TRows& rows, Integer direction) const {
    const TwkPCDeviation start = Total(rows);
    for (Integer k = 0; k < static_cast<Integer>(rows.size()); ++k) {
      TRows copy = rows;
      if (Move(copy, k, direction) && Total(copy) < start) {
        rows = copy;
        return true;
      }
    }
    return false;
  }
  const std::vector<Integer>& FLengths;
  Integer FWidth;
};

TEST(PCLayoutRowsTest, BalancingSumsOnlyWhatAMoveChangesAndEndsAsSummingEverything) {
  // Widths where no row's free space overflows, where a short last row
  // absorbs all others, and both; tab lengths from a fixed sequence.
  uint32_t seed = 12345;
  auto next = [&seed](Integer n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<Integer>((seed >> 8) % static_cast<uint32_t>(n));
  };
  for (int round = 0; round < 300; ++round) {
    const Integer width = round % 3 == 0 ? 100 : round % 3 == 1 ? 1000 : 3000;
    const Integer n = 2 + next(80);
    std::vector<Integer> lengths(n);
    for (Integer& l : lengths) l = 1 + next(width / (1 + next(6)) - 1);
    std::vector<Integer> cut = lengths, rows;
    TwkPCRowsRequest request;
    request.RowWidth = width;
    DistributeTabsToRows(cut, rows, request);
    ASSERT_EQ(rows, TPlainBalancer(lengths, width).Rows()) << "round " << round;
  }
}

// ---------------------------------------------------------------------------
// The view info's layout

class PCLayoutFixture : public ::testing::Test {
 protected:
  containers::TwkCustomTabControlProperties* Properties() { return Control.Properties.get(); }
  containers::TwkCustomTabControlViewInfo* ViewInfo() { return Control.ViewInfo.get(); }
  containers_test::TwkPCTestPainter* Painter() { return Control.Painter.get(); }
  // Tabs "Tab0".. of the lengths, laid out in a band of the width.
  void Layout(const std::vector<Integer>& lengths, Integer width) {
    for (size_t i = 0; i < lengths.size(); ++i) Properties()->Tabs()->Add(u"Tab" + IntToStr(static_cast<Integer>(i)));
    Painter()->TabLengths = lengths;
    Painter()->Band = TRect{0, 0, width, 193};
    Control.Calculate();
  }
  TwkTabViewInfo* Tab(Integer i) { return Control.Tab(i); }
  std::vector<Integer> Rows() {
    std::vector<Integer> rows;
    for (Integer i = 0; i < ViewInfo()->TabsViewInfo()->ViewInfoCount(); ++i) rows.push_back(Tab(i)->Row());
    return rows;
  }
  TFakeTabControl Control;
};

TEST_F(PCLayoutFixture, MultiLineRowsAreBalancedStretchedAndStackedFromTheRowsStart) {
  struct TCase {
    std::vector<Integer> Lengths;
    Integer Width;
    std::vector<Integer> Rows;
  };
  const TCase cases[] = {
      {{50, 30, 20, 30}, 100, {0, 1, 1, 1}},
      {{30, 30, 30, 30, 30, 30, 30}, 100, {0, 0, 0, 1, 1, 2, 2}},
      {{40, 40, 40, 40, 40}, 100, {0, 0, 1, 1, 2}},
      {{50, 30, 20, 10}, 100, {0, 1, 1, 1}},
      // Plain doubles overflow beyond 1023 units of free space and leave
      // these rows as handed out.
      {{1500, 900, 600, 300}, 3000, {0, 1, 1, 1}},
  };
  for (const TCase& c : cases) {
    TFakeTabControl control;
    control.Properties->SetMultiLine(true);
    for (size_t i = 0; i < c.Lengths.size(); ++i) control.Properties->Tabs()->Add(u"T");
    control.Painter->TabLengths = c.Lengths;
    control.Painter->Band = TRect{0, 0, c.Width, 193};
    control.Calculate();
    const Integer n = static_cast<Integer>(c.Lengths.size());
    std::vector<Integer> rows;
    for (Integer i = 0; i < n; ++i) rows.push_back(control.Tab(i)->Row());
    EXPECT_EQ(rows, c.Rows) << c.Width << " " << n;
    EXPECT_EQ(control.ViewInfo->RowCount(), c.Rows.back() + 1);
    // Each row is stretched to the band and its tabs follow one another.
    for (Integer i = 0; i < n; ++i) {
      const TRect r = control.Tab(i)->FullRect();
      const bool firstOfRow = i == 0 || rows[i - 1] != rows[i];
      const bool lastOfRow = i == n - 1 || rows[i + 1] != rows[i];
      if (firstOfRow) EXPECT_EQ(r.Left, 0) << i;
      if (!firstOfRow) EXPECT_EQ(r.Left, control.Tab(i - 1)->FullRect().Right) << i;
      if (lastOfRow) EXPECT_EQ(r.Right, c.Width) << i;
      EXPECT_EQ(r.Top, control.Tab(i)->VisibleRow() * 20);
      EXPECT_EQ(r.Bottom - r.Top, 20);
      EXPECT_EQ(control.Tab(i)->Tab()->FullRect(), r);
    }
  }
}

TEST_F(PCLayoutFixture, TheMainTabsRowLiesNextToThePageOnEitherSide) {
  Properties()->SetMultiLine(true);
  Layout({40, 40, 40, 40, 40}, 100);
  // The main tab (the first, selected when added) is in row 0; its row
  // moves to the page side, the last of the three from the top.
  EXPECT_EQ(Tab(0)->VisibleRow(), 2);
  EXPECT_EQ(Tab(0)->FullRect().Top, 40);
  EXPECT_EQ(ViewInfo()->TopOrLeftPartRowCount(), 3);
  EXPECT_EQ(ViewInfo()->ExtendedTopOrLeftTabsRect(), (TRect{0, 0, 100, 60}));
  // On the bottom the rows count from the opposite side and the main row
  // is the top one, against the page.
  Properties()->SetTabPosition(containers::tpBottom);
  Control.Calculate();
  EXPECT_EQ(ViewInfo()->TopOrLeftPartRowCount(), 0);
  EXPECT_EQ(Tab(0)->FullRect().Top, 193 - 60);
  EXPECT_EQ(Tab(4)->FullRect().Top, 193 - 20);
  EXPECT_EQ(ViewInfo()->ExtendedBottomOrRightTabsRect(), (TRect{0, 133, 100, 193}));
}

TEST_F(PCLayoutFixture, ATabLongerThanTheRowGetsARowOfItsOwnCutToTheRow) {
  Properties()->SetMultiLine(true);
  Layout({30, 150, 30}, 100);
  EXPECT_EQ(Rows(), (std::vector<Integer>{0, 1, 2}));
  EXPECT_EQ(Tab(1)->FullRect().Right - Tab(1)->FullRect().Left, 100);
}

TEST_F(PCLayoutFixture, WithoutScrollingATooLongRowShrinksInProportionToTheRowsWidth) {
  Properties()->SetTabsScroll(false);
  Layout({100, 50, 50}, 100);
  EXPECT_EQ(ViewInfo()->TabsPosition().NormalRowWidth, 100);
  EXPECT_EQ(ViewInfo()->NavigatorButtonCount(), 0);
  std::vector<Integer> widths;
  for (Integer i = 0; i < 3; ++i) widths.push_back(Tab(i)->NormalWidth());
  EXPECT_EQ(widths, (std::vector<Integer>{50, 25, 25}));
  EXPECT_EQ(Tab(2)->VisibleRect(), (TRect{75, 0, 100, 20}));
  EXPECT_EQ(ViewInfo()->GetOptimalSize(), 289 + 100);
}

TEST_F(PCLayoutFixture, ARowThatDoesNotFitScrollsBehindArrowsAndShowsATabAskedFor) {
  Layout(std::vector<Integer>(10, 40), 289);
  // The arrows take 32 of the 289.
  EXPECT_EQ(ViewInfo()->TabsPosition().NormalRowWidth, 257);
  ASSERT_EQ(ViewInfo()->NavigatorButtonCount(), 2);
  EXPECT_EQ(ViewInfo()->FirstTabVisibleIndex(), 0);
  EXPECT_EQ(ViewInfo()->LastTabVisibleIndex(), 6);
  EXPECT_FALSE(ViewInfo()->IsTabFullyVisible(6));
  EXPECT_EQ(Tab(6)->VisibleRect(), (TRect{240, 0, 257, 20}));
  EXPECT_EQ(Tab(7)->VisibleRect(), TRect{});
  auto* back = ViewInfo()->GetNavigatorButtonInfoByType(containers::nbTopLeft);
  auto* forward = ViewInfo()->GetNavigatorButtonInfoByType(containers::nbBottomRight);
  EXPECT_EQ(back->State(), containers::nbsDisabled);
  EXPECT_EQ(forward->State(), containers::nbsNormal);
  EXPECT_EQ(forward->Bounds(), (TRect{273, 0, 289, 14}));

  // The last tab shown whole: as many tabs before it as fit.
  ViewInfo()->EnsureTabVisible(9);
  EXPECT_EQ(Control.Recalculations, 11);
  EXPECT_EQ(ViewInfo()->FirstTabVisibleIndex(), 4);
  EXPECT_EQ(ViewInfo()->LastTabVisibleIndex(), 9);
  EXPECT_EQ(Tab(9)->FullRect(), (TRect{200, 0, 240, 20}));
  EXPECT_TRUE(ViewInfo()->IsTabFullyVisible(9));
  forward = ViewInfo()->GetNavigatorButtonInfoByType(containers::nbBottomRight);
  EXPECT_EQ(forward->State(), containers::nbsDisabled);
  EXPECT_TRUE(ViewInfo()->ScrollByNavigatorArrow(containers::nbTopLeft));
  EXPECT_FALSE(ViewInfo()->ScrollByNavigatorArrow(containers::nbBottomRight));
  EXPECT_EQ(ViewInfo()->FirstTabVisibleIndex(), 3);

  // Wide enough for all: no arrows, and the optimal size is the width.
  Painter()->Band = TRect{0, 0, 400, 193};
  Control.Calculate();
  EXPECT_EQ(ViewInfo()->NavigatorButtonCount(), 0);
  EXPECT_EQ(ViewInfo()->FirstTabVisibleIndex(), 0);
  EXPECT_EQ(ViewInfo()->LastTabVisibleIndex(), 9);
  EXPECT_EQ(ViewInfo()->GetOptimalSize(), 289);
}

TEST_F(PCLayoutFixture, ACaptionLongerThanItsTabHintsItselfAndAShortOneDoesNot) {
  Properties()->ShowTabHints = true;
  Properties()->Tabs()->Add(u"A caption far longer than its tab");
  Properties()->Tabs()->Add(u"Ab");
  Painter()->TabLengths = {40, 80};
  Control.Calculate();
  EXPECT_TRUE(Tab(0)->IsTextTooLong());
  EXPECT_EQ(Tab(0)->GetHint(), u"A caption far longer than its tab");
  EXPECT_FALSE(Tab(1)->IsTextTooLong());
  EXPECT_EQ(Tab(1)->GetHint(), u"");
  // The caption lies inside the content, between the content offsets.
  const TRect text = Tab(1)->TextRect();
  EXPECT_GE(text.Left, 40 + 4);
  EXPECT_LE(text.Right, 40 + 80 - 4);
  EXPECT_GT(text.Right, text.Left);
}

TEST_F(PCLayoutFixture, AHandlerThatDeletesATabDuringTheLayoutGetsAFreshLayoutAfterwards) {
  int calls = 0;
  Properties()->OnPrepareTabCanvasFont = [&](TObject*, containers::TwkTab*, TCanvas*) {
    if (calls++ == 0) Properties()->Tabs()->Delete(0);
  };
  Layout({40, 40, 40}, 289);
  ASSERT_EQ(ViewInfo()->TabsViewInfo()->ViewInfoCount(), 2);
  EXPECT_EQ(Tab(0)->Caption(), u"Tab1");
  EXPECT_EQ(Tab(1)->FullRect(), (TRect{40, 0, 80, 20}));
  EXPECT_GT(Tab(1)->TextRect().Right, Tab(1)->TextRect().Left);
}

TEST_F(PCLayoutFixture, AListFilledInsideAnUpdateAsksForOneLayout) {
  Properties()->Tabs()->BeginUpdate();
  for (int i = 0; i < 10; ++i) Properties()->Tabs()->Add(u"T");
  Properties()->Tabs()->EndUpdate();
  EXPECT_EQ(Control.Recalculations, 1);
}

}  // namespace
