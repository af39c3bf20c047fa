// The layout of the tab control: handing tabs to rows and balancing them
// in multi-line mode, placing tabs along their rows and rows across the
// control, scrolling a single row and the header it needs.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "containers/internal/PC.h"
#include "containers/internal/PCLayout.h"
#include "platform/rtl/ScopeGuard.h"

namespace containers_detail {

// ---------------------------------------------------------------------------
// TwkPCDeviation

TwkPCDeviation::TwkPCDeviation(double AMantissa, Integer AExponent) {
  if (AMantissa == 0) return;
  int e = 0;
  FMantissa = std::frexp(AMantissa, &e);
  FExponent = AExponent + e;
}

TwkPCDeviation TwkPCDeviation::PowerOfTwo(Integer AExponent) {
  TwkPCDeviation d;
  d.FMantissa = 0.5;
  d.FExponent = AExponent + 1;
  return d;
}

namespace {

// 2^AShift for -1022 <= AShift <= 0, built from its bits: balancing adds
// deviations in its inner loops, where a call of ldexp costs more than
// the addition.
double PowerOfTwoBits(Integer AShift) {
  return std::bit_cast<double>(static_cast<uint64_t>(1023 + AShift) << 52);
}

}  // namespace

TwkPCDeviation operator+(const TwkPCDeviation& a, const TwkPCDeviation& b) {
  if (a.FMantissa == 0) return b;
  if (b.FMantissa == 0) return a;
  const TwkPCDeviation& big = a.FExponent >= b.FExponent ? a : b;
  const TwkPCDeviation& small = a.FExponent >= b.FExponent ? b : a;
  // Far below the larger term's last bit the smaller one is absorbed, as in
  // a double; ldexp would only lose it to underflow there anyway.
  const Integer shift = small.FExponent - big.FExponent;
  if (shift < -60) return big;
  // Both mantissas lie in [0.5, 1), so the sum, rounded once, lies in
  // [0.5, 2) and halving it is exact.
  TwkPCDeviation sum;
  sum.FMantissa = big.FMantissa + small.FMantissa * PowerOfTwoBits(shift);
  sum.FExponent = big.FExponent;
  if (sum.FMantissa >= 1) {
    sum.FMantissa *= 0.5;
    ++sum.FExponent;
  }
  return sum;
}

bool operator<(const TwkPCDeviation& a, const TwkPCDeviation& b) {
  if (a.FMantissa == 0 || b.FMantissa == 0) return a.FMantissa < b.FMantissa;
  if (a.FExponent != b.FExponent) return a.FExponent < b.FExponent;
  return a.FMantissa < b.FMantissa;
}

// ---------------------------------------------------------------------------
// Distribution

Integer DistributeTabsToRows(std::vector<Integer>& ALengths, std::vector<Integer>& ARows,
                             const TwkPCRowsRequest& ARequest) {
  const Integer n = static_cast<Integer>(ALengths.size());
  const Integer w = ARequest.RowWidth, g = ARequest.Gap;
  ARows.assign(n, 0);
  Integer rowCount = 1, length = 0, runStart = 0;
  auto spansRows = [&](Integer first, Integer last) { return ARows[first] != ARows[last]; };
  for (Integer i = 0; i < n; ++i) {
    const Integer s = ALengths[i];
    if (s < w) {
      if (length + s > w) {
        ++rowCount;
        length = s + g;
      } else {
        length += s + g;
      }
      ARows[i] = rowCount - 1;
      continue;
    }
    if (length != 0) {
      ++rowCount;
      length = 0;
    }
    if (runStart < i && spansRows(runStart, i - 1)) BalanceRows(ALengths, ARows, runStart, i - 1, ARequest);
    const Integer minWidth = ARequest.TabMinWidth ? ARequest.TabMinWidth(i) : 0;
    if (!ARequest.Rotated && minWidth < w) ALengths[i] = w;
    ARows[i] = rowCount - 1;
    if (i < n - 1) ++rowCount;
    runStart = i + 1;
  }
  if (runStart < n - 1 && spansRows(runStart, n - 1)) BalanceRows(ALengths, ARows, runStart, n - 1, ARequest);
  return rowCount;
}

// ---------------------------------------------------------------------------
// Fitting and stretching a row

void SpreadAlongRow(std::vector<Integer>& AWidths, Integer AFirst, Integer ALast, Integer ADelta) {
  if (AFirst > ALast) return;
  Int64 sum = 0;
  for (Integer i = AFirst; i <= ALast; ++i) sum += AWidths[i];
  if (sum <= 0) {
    AWidths[ALast] += ADelta;
    return;
  }
  Integer given = 0;
  for (Integer i = AFirst; i < ALast; ++i) {
    const auto share = static_cast<Integer>(static_cast<Int64>(ADelta) * AWidths[i] / sum);
    AWidths[i] += share;
    given += share;
  }
  AWidths[ALast] += ADelta - given;
}

// ---------------------------------------------------------------------------
// Balancing

namespace {

// The rows of a run of tabs, with each row's length and deviation kept, so
// that a move re-evaluates only the two rows it changes.
class TRowSet {
 public:
  TRowSet(const std::vector<Integer>& lengths, const TwkPCRowsRequest& request)
      : FLengths(&lengths), FWidth(request.RowWidth), FGap(request.Gap) {}

  void Build(const std::vector<Integer>& rows, Integer first, Integer last) {
    const Integer rowCount = rows[last] - rows[first] + 1;
    FIntervals.assign(rowCount, TwkPCIndexInterval{0, -1});
    for (Integer i = first; i <= last; ++i) {
      TwkPCIndexInterval& r = FIntervals[rows[i] - rows[first]];
      if (r.Left > r.Right) r.Left = i;
      r.Right = i;
    }
    FRowLengths.resize(rowCount);
    FDeviations.resize(rowCount);
    FTotals.assign(rowCount + 1, TwkPCDeviation());
    for (Integer k = 0; k < rowCount; ++k) Evaluate(k);
    FTotalsValid = 0;
    FChangedHigh = rowCount;
    FLastAbsorbing = -1;
  }

  Integer Count() const { return static_cast<Integer>(FIntervals.size()); }

  // Two rows as they stand, to take a tried move back.
  struct TSaved {
    Integer Row[2];
    TwkPCIndexInterval Interval[2];
    Integer Length[2];
    TwkPCDeviation Deviation[2];
  };
  TSaved Save(Integer a, Integer b) const {
    TSaved s{};
    const Integer rows[2] = {a, b};
    for (int j = 0; j < 2; ++j) {
      const Integer k = rows[j] >= 0 && rows[j] < Count() ? rows[j] : a;
      s.Row[j] = k;
      s.Interval[j] = FIntervals[k];
      s.Length[j] = FRowLengths[k];
      s.Deviation[j] = FDeviations[k];
    }
    return s;
  }
  // Takes a tried move back; the running sums, untouched by the try, stand
  // for the rows as they were.
  void Restore(const TSaved& s) {
    for (int j = 1; j >= 0; --j) {
      FIntervals[s.Row[j]] = s.Interval[j];
      FRowLengths[s.Row[j]] = s.Length[j];
      FDeviations[s.Row[j]] = s.Deviation[j];
    }
    FTotalsValid = Count();
    FChangedHigh = -1;
  }
  const std::vector<TwkPCIndexInterval>& Intervals() const { return FIntervals; }

  // Summed in row order, as a plain sum of the rows would be. The running
  // sums before the first changed row stand, and past the last changed row
  // a running sum equal to the one before the change means all later ones
  // are equal too, so a move is summed again only where it shows.
  TwkPCDeviation Total() {
    const Integer n = Count(), from = FTotalsValid;
    if (from >= n) return FTotals[n];
    Integer last = n - 1;
    for (Integer k = from; k < n; ++k) {
      const TwkPCDeviation sum = FTotals[k] + FDeviations[k];
      if (k >= FChangedHigh && sum == FTotals[k + 1]) {
        last = k;
        break;
      }
      FTotals[k + 1] = sum;
    }
    FTotalsValid = n;
    FChangedHigh = -1;
    UpdateLastAbsorbing(from, last);
    return FTotals[n];
  }

  // Whether the total rose with the move just made on the rows AFrom and
  // AFrom + 1, whose deviations were AOld0 and AOld1: the sums before and
  // after run side by side from the unchanged rows before AFrom and stop
  // where they meet or the new one is not above.
  bool RoseWithMove(Integer AFrom, const TwkPCDeviation& AOld0, const TwkPCDeviation& AOld1) const {
    const Integer n = Count();
    TwkPCDeviation after = FTotals[AFrom] + FDeviations[AFrom], before = FTotals[AFrom] + AOld0;
    if (AFrom + 1 < n) {
      after = after + FDeviations[AFrom + 1];
      before = before + AOld1;
    }
    for (Integer k = AFrom + 2; k < n && before < after; ++k) {
      after = after + FDeviations[k];
      before = before + FDeviations[k];
    }
    return before < after;
  }

  // Whether these rows, which differ from AStart's only from AFrom on (and
  // not past FChangedHigh), total below them; AStart's sums are all known.
  bool BelowTotalOf(const TRowSet& AStart, Integer AFrom) const {
    // A row past the changed ones that absorbs the start's sum before it
    // leaves these rows' total equal to the start's or above it.
    if (AStart.FLastAbsorbing > FChangedHigh) return false;
    const Integer n = Count();
    TwkPCDeviation sum = AStart.FTotals[AFrom];
    for (Integer k = AFrom; k < n; ++k) {
      sum = sum + FDeviations[k];
      if (k >= FChangedHigh && !(sum < AStart.FTotals[k + 1])) return false;
    }
    return sum < AStart.FTotals[n];
  }

  // Whether the total with the rows changed since the last Total is below
  // that total, without writing the running sums: summing is monotonic, so
  // past the changed rows a running sum at or above the old one can only
  // end at or above the old total.
  bool BelowLastTotal() const {
    if (FLastAbsorbing > FChangedHigh) return false;
    const Integer n = Count();
    TwkPCDeviation sum = FTotals[FTotalsValid];
    for (Integer k = FTotalsValid; k < n; ++k) {
      sum = sum + FDeviations[k];
      if (k >= FChangedHigh && !(sum < FTotals[k + 1])) return false;
    }
    return sum < FTotals[n];
  }

  // Row k takes the last tab of row k - 1 (ADirection -1) or the first of
  // row k + 1 (+1), when the move is good: it lowers row k's deviation and
  // row k still fits. Answers whether it moved.
  bool Move(Integer k, Integer direction) {
    const Integer other = k + direction;
    if (other < 0 || other >= Count() || Empty(other)) return false;
    const Integer tab = direction < 0 ? FIntervals[other].Right : FIntervals[other].Left;
    const Integer newLength = Empty(k) ? (*FLengths)[tab] : FRowLengths[k] + FGap + (*FLengths)[tab];
    if (newLength > FWidth || !(Deviation(newLength) < FDeviations[k])) return false;
    if (direction < 0) {
      --FIntervals[other].Right;
      FIntervals[k].Left = tab;
      if (FIntervals[k].Right < tab) FIntervals[k].Right = tab;
    } else {
      ++FIntervals[other].Left;
      FIntervals[k].Right = tab;
      if (FIntervals[k].Left > tab) FIntervals[k].Left = tab;
    }
    Evaluate(k);
    Evaluate(other);
    return true;
  }

 private:
  bool Empty(Integer k) const { return FIntervals[k].Left > FIntervals[k].Right; }
  TwkPCDeviation Deviation(Integer length) const { return TwkPCDeviation::PowerOfTwo(FWidth - length); }
  void Evaluate(Integer k) {
    Integer length = 0;
    const TwkPCIndexInterval& r = FIntervals[k];
    for (Integer i = r.Left; i <= r.Right; ++i) length += (*FLengths)[i] + (i > r.Left ? FGap : 0);
    FRowLengths[k] = length;
    FDeviations[k] = Deviation(length);
    FTotalsValid = std::min(FTotalsValid, k);
    FChangedHigh = std::max(FChangedHigh, k);
  }

  const std::vector<Integer>* FLengths;  // borrowed: the caller's
  Integer FWidth, FGap;
  std::vector<TwkPCIndexInterval> FIntervals;
  std::vector<Integer> FRowLengths;
  std::vector<TwkPCDeviation> FDeviations;
  // Row k absorbs the sum of the rows before it.
  bool Absorbs(Integer k) const { return k > 0 && FTotals[k].IsAbsorbedBy(FDeviations[k]); }
  // The running sums of AFrom .. ALast + 1 were made anew: so may the rows
  // there have begun or ceased to absorb.
  void UpdateLastAbsorbing(Integer AFrom, Integer ALast) {
    if (FLastAbsorbing > ALast) return;
    for (Integer k = ALast; k >= AFrom; --k)
      if (Absorbs(k)) {
        FLastAbsorbing = k;
        return;
      }
    if (FLastAbsorbing < AFrom) return;
    FLastAbsorbing = -1;
    for (Integer k = AFrom - 1; k > 0; --k)
      if (Absorbs(k)) {
        FLastAbsorbing = k;
        return;
      }
  }

  // FTotals[k]: the sum of the rows before k, valid up to FTotalsValid;
  // beyond, the sums of the rows as the last Total found them, which rows
  // up to FChangedHigh have changed since.
  std::vector<TwkPCDeviation> FTotals;
  Integer FTotalsValid = 0;
  Integer FChangedHigh = 0;
  // The last row that absorbs the sum of the rows before it, -1 for none.
  Integer FLastAbsorbing = -1;
};

// From the last row back: pull tabs into a row while that is good and does
// not raise the total; a move that raised it stays in the working copy.
bool ComplexPass(TRowSet& rows) {
  rows.Total();
  // The rows before the one worked on never change in the pass, so their
  // running sums, the start's, stand in the copy.
  TRowSet copy = rows;
  // Row 0 has no row before it to take a tab from.
  for (Integer k = copy.Count() - 1; k >= 1; --k) {
    bool moved = false;
    for (;;) {
      const TRowSet::TSaved saved = copy.Save(k - 1, k);
      if (!copy.Move(k, -1)) break;
      moved = true;
      if (copy.RoseWithMove(k - 1, saved.Deviation[0], saved.Deviation[1])) break;
    }
    // Without a move the total is the one found not below at the row before.
    if (moved && copy.BelowTotalOf(rows, k - 1)) {
      rows = copy;
      rows.Total();
      return true;
    }
  }
  return false;
}

// One move per row tried from the same rows, the first that lowers the
// total kept. A tried move is taken back on the two rows it changed.
bool SimplePass(TRowSet& rows, Integer direction) {
  rows.Total();
  for (Integer k = 0; k < rows.Count(); ++k) {
    const TRowSet::TSaved saved = rows.Save(k, k + direction);
    if (!rows.Move(k, direction)) continue;
    if (rows.BelowLastTotal()) return true;
    rows.Restore(saved);
  }
  return false;
}

}  // namespace

void BalanceRows(const std::vector<Integer>& ALengths, std::vector<Integer>& ARows, Integer AFirst, Integer ALast,
                 const TwkPCRowsRequest& ARequest) {
  if (ARequest.Rotated && ARequest.RaggedRight) return;
  TRowSet rows(ALengths, ARequest);
  rows.Build(ARows, AFirst, ALast);
  while (ComplexPass(rows) || SimplePass(rows, +1) || SimplePass(rows, -1)) {
  }
  Integer row = ARows[AFirst];
  for (const TwkPCIndexInterval& r : rows.Intervals()) {
    for (Integer i = r.Left; i <= r.Right; ++i) ARows[i] = row;
    ++row;
  }
}

}  // namespace containers_detail

namespace containers {

namespace {

// Along the row: X for tabs on top or bottom, Y for tabs left or right.
Integer& Along(TPoint& P, bool AVertical) { return AVertical ? P.Y : P.X; }
Integer& Across(TPoint& P, bool AVertical) { return AVertical ? P.X : P.Y; }
Integer& AlongNear(TRect& R, bool AVertical) { return AVertical ? R.Top : R.Left; }
Integer& AlongFar(TRect& R, bool AVertical) { return AVertical ? R.Bottom : R.Right; }
Integer& AcrossNear(TRect& R, bool AVertical) { return AVertical ? R.Left : R.Top; }
Integer& AcrossFar(TRect& R, bool AVertical) { return AVertical ? R.Right : R.Bottom; }

// Rounds a handler may start by changing the tabs during a layout; beyond
// them the last layout stands.
constexpr int kMaxLayoutRounds = 8;

}  // namespace

// ---------------------------------------------------------------------------
// Entry points

void TwkCustomTabControlViewInfo::Calculate() {
  if (FUpdating) {
    FCalculateAgain = true;
    return;
  }
  for (int round = 0; round < kMaxLayoutRounds; ++round) {
    FCalculateAgain = false;
    {
      FUpdating = true;
      TScopeExit done([this] { FUpdating = false; });
      CalculateLayout();
      Properties()->InnerImages()->ImageRotationAngle = IsNativePainting() ? kit::ra0 : GetTextRotationAngle();
      kit::TwkRotationAngle headerAngle = kit::ra0;
      if (IsVerticalPosition())
        headerAngle = Properties()->Options().Contains(pcoTopToBottomText) ? kit::raMinus90 : kit::raPlus90;
      Properties()->CustomButtons()->HeaderImageList()->ImageRotationAngle = headerAngle;
      UpdateHotTrackStates(containers_detail::KeyboardShiftState());
    }
    if (!FCalculateAgain) break;
  }
}

bool TwkCustomTabControlViewInfo::TabsChangedDuringLayout() {
  TwkTabs* tabs = Properties()->Tabs();
  if (tabs->StructureVersion() == FLayoutStructureVersion && TabCount() == FLayoutTabCount) return false;
  FCalculateAgain = true;
  return true;
}

void TwkCustomTabControlViewInfo::CalculateLayout() {
  CalculateTabButtonHeight();
  FTabsViewInfo->RebuildViewInfosIfNeeded();
  FLayoutStructureVersion = Properties()->Tabs()->StructureVersion();
  FLayoutTabCount = TabCount();
  const Integer tabIndex = TabIndex();
  FExtendedTopOrLeftTabsRect = TRect{};
  FExtendedBottomOrRightTabsRect = TRect{};
  FRowCount = 0;
  FTopOrLeftPartRowCount = 0;
  ValidateIndices();
  const Integer mainTab = FMainTabVisibleIndex;
  if (TabCount() == 0) {
    UpdateNavigatorButtons(true);
    ClearNavigatorButtons();
    RecalculateTabsPosition(false);
    FTabsViewInfo->ApplyPendingTabIndex();
    return;
  }
  Painter()->PrepareCalculation();
  UpdateMainTabVisibleIndex();
  FTabsViewInfo->RebuildButtonInfos();
  if (TabsChangedDuringLayout()) return;
  FTabsViewInfo->CalculateNormalSizes();
  if (TabsChangedDuringLayout()) return;
  CalculateRows();
  if (TabsChangedDuringLayout()) return;
  if (TabIndex() == tabIndex && FMainTabVisibleIndex != mainTab && FMainTabVisibleIndex != -1)
    EnsureTabVisible(FMainTabVisibleIndex);
  FTabsViewInfo->ApplyPendingTabIndex();
  FTabsViewInfo->CalculateTabParts();
  TabsChangedDuringLayout();
}

void TwkCustomTabControlViewInfo::ValidateIndices() {
  const Integer n = TabCount();
  if (FMainTabVisibleIndex >= n) FMainTabVisibleIndex = -1;
  if (FHotTrackTabVisibleIndex >= n) FHotTrackTabVisibleIndex = -1;
  if (FPressedTabVisibleIndex >= n) FPressedTabVisibleIndex = -1;
  if (Properties()->ActivateFocusedTab() || FFocusedTabVisibleIndex >= n) FFocusedTabVisibleIndex = -1;
  if (n == 0)
    FFirstTabVisibleIndex = -1;
  else if (FFirstTabVisibleIndex == -1)
    FFirstTabVisibleIndex = 0;
  else
    FFirstTabVisibleIndex = std::min(FFirstTabVisibleIndex, n - 1);
  FLastTabVisibleIndex = std::max(FLastTabVisibleIndex, FFirstTabVisibleIndex);
  if (FLastTabVisibleIndex >= n) FLastTabVisibleIndex = -1;
  const Integer tabs = Properties()->Tabs()->Count();
  if (TabIndex() >= tabs) SetTabIndex(tabs - 1);
}

void TwkCustomTabControlViewInfo::UpdateMainTabVisibleIndex() {
  Integer main = -1;
  const Integer tabIndex = TabIndex();
  if (tabIndex != -1) {
    TwkTabViewInfo* tab = Properties()->Tabs()->Tabs(tabIndex)->ViewInfo();
    if (tab) {
      main = tab->VisibleIndex();
    } else {
      main = FMainTabVisibleIndex;
      const Integer last = FTabsViewInfo->GetLastTabVisibleIndex();
      if (last < FMainTabVisibleIndex) main = last;
    }
  }
  SetMainTabVisibleIndex(main);
}

Integer TwkCustomTabControlViewInfo::GetOptimalSize() {
  if (TabCount() == 0) return 0;
  FTabsViewInfo->CalculateNormalSizes();
  UpdateNavigatorButtons(true);
  RecalculateTabsPosition(true);
  const bool vertical = IsVerticalPosition();
  TRect normal = FTabsPosition.NormalTabsRect;
  const Integer start = AlongNear(normal, vertical);
  const Integer rowEnd = start + FTabsPosition.NormalRowWidth - 1;
  Integer end = start - 1;
  const Integer gap = GetTabsGapAlongRow();
  for (Integer i = 0; i < TabCount(); ++i) end += Tab(i)->GetLengthAlongRow() + (i > 0 ? gap : 0);
  FIsLastTabFullyVisible = end <= rowEnd;
  return (vertical ? Height() : Width()) + end - rowEnd;
}

void TwkCustomTabControlViewInfo::InitializeVisibleTabRange(Integer& AFirst, Integer& ALast) const {
  if (Properties()->MultiLine()) {
    AFirst = 0;
    ALast = TabCount() - 1;
  } else if (FFirstTabVisibleIndex == -1) {
    AFirst = -1;
    ALast = -2;
  } else {
    AFirst = FFirstTabVisibleIndex;
    ALast = FLastTabVisibleIndex;
  }
}

void TwkCustomTabControlViewInfo::InitializeLineBoundsArray(TwkPCLineIndexBoundsArray& ABounds) const {
  ABounds.assign(std::max<Integer>(FRowCount, 0), TwkPCIndexInterval{-1, -1});
  Integer first = 0, last = 0;
  InitializeVisibleTabRange(first, last);
  for (Integer i = first; i <= last; ++i) {
    const Integer row = Tab(i)->VisibleRow();
    if (row < 0 || row >= FRowCount) continue;
    TwkPCIndexInterval& r = ABounds[row];
    if (r.Left == -1) {
      r.Left = r.Right = i;
    } else {
      r.Left = std::min(r.Left, i);
      r.Right = std::max(r.Right, i);
    }
  }
}

// ---------------------------------------------------------------------------
// Header and rows

void TwkCustomTabControlViewInfo::RecalculateTabsPosition(bool ACreateButtons) {
  ClearNavigatorButtons();
  if (ACreateButtons && !Properties()->MultiLine()) CreateNavigatorButtons();
  FTabsPosition = TwkPCTabsPosition{};
  Painter()->CalculateTabsPosition(FTabsPosition);
}

void TwkCustomTabControlViewInfo::CalculateRows() {
  if (Properties()->MultiLine())
    CalculateMultiLineRows();
  else
    CalculateSingleLineRows();
}

void TwkCustomTabControlViewInfo::CalculateSingleLineRows() {
  FRowCount = 1;
  FTopOrLeftPartRowCount = IsTopOrLeftPosition() ? 1 : 0;
  PositionTabsAlongRows();
  if (NoRoomForTabs()) return;
  Integer first = 0, last = 0;
  InitializeVisibleTabRange(first, last);
  for (Integer i = first; i <= last; ++i) {
    Tab(i)->SetRow(0);
    Tab(i)->SetVisibleRow(0);
  }
  CalculateRowHeight();
  PositionRows();
}

void TwkCustomTabControlViewInfo::CalculateMultiLineRows() {
  UpdateNavigatorButtons(true);
  RecalculateTabsPosition(false);
  if (NoRoomForTabs()) return;
  DistributeTabsToRows();
  PositionTabsAlongRows();
  CalculateRowHeight();
  CalculateVisibleRows();
}

void TwkCustomTabControlViewInfo::DistributeTabsToRows() {
  const Integer n = TabCount();
  std::vector<Integer> lengths(n), rows;
  for (Integer i = 0; i < n; ++i) lengths[i] = Tab(i)->GetLengthAlongRow();
  containers_detail::TwkPCRowsRequest request;
  request.RowWidth = FTabsPosition.NormalRowWidth;
  request.Gap = GetTabsGapAlongRow();
  request.Rotated = ActuallyRotate();
  request.RaggedRight = Properties()->RaggedRight();
  TwkPCCustomPainter* painter = Painter();
  request.TabMinWidth = [painter](Integer i) { return painter->GetTabMinWidth(i); };
  FRowCount = containers_detail::DistributeTabsToRows(lengths, rows, request);
  for (Integer i = 0; i < n; ++i) {
    Tab(i)->SetRow(rows[i]);
    // A tab longer than the row was cut to it.
    if (!request.Rotated && lengths[i] != Tab(i)->NormalWidth()) Tab(i)->SetNormalWidth(lengths[i]);
  }
}

void TwkCustomTabControlViewInfo::PositionTabsAlongRows() {
  if (TabCount() == 0) return;
  if (FRowCount >= 2)
    MultiRowPlacement();
  else if (Properties()->TabsScroll())
    ScrollingPlacement();
  else
    FittingPlacement();
  if (NoRoomForTabs()) return;
  const bool vertical = IsVerticalPosition();
  TRect extended = FTabsPosition.ExtendedTabsRect;
  for (TRect* r : {&FExtendedTopOrLeftTabsRect, &FExtendedBottomOrRightTabsRect}) {
    AlongNear(*r, vertical) = AlongNear(extended, vertical);
    AlongFar(*r, vertical) = AlongFar(extended, vertical);
  }
}

void TwkCustomTabControlViewInfo::PlaceTabs(Integer AFirst, Integer ALast, bool AIgnoreOverflow) {
  const bool vertical = IsVerticalPosition(), backward = IsReversedAlongRow();
  TRect normal = FTabsPosition.NormalTabsRect;
  const Integer start = AlongNear(normal, vertical);
  const Integer end = start + FTabsPosition.NormalRowWidth - 1;
  const Integer gap = GetTabsGapAlongRow();
  FIsLastTabFullyVisible = false;
  // Forward: where the next tab starts; backward: one past where it ends.
  Integer next = backward ? end + 1 : start;
  for (Integer i = AFirst; i <= ALast; ++i) {
    TwkTabViewInfo* tab = Tab(i);
    const Integer length = tab->GetLengthAlongRow();
    const Integer position = backward ? next - length : next;
    next = backward ? position - gap : position + length + gap;
    FLastTabVisibleIndex = i;
    TPoint p = tab->NormalPosition();
    Along(p, vertical) = position;
    tab->SetNormalPosition(p);
    FIsLastTabFullyVisible = i == ALast && position >= start && position + length - 1 <= end;
    if (!AIgnoreOverflow && (backward ? next - 1 < start : next > end)) break;
  }
}

void TwkCustomTabControlViewInfo::ScrollingPlacement() {
  const Integer kept = FFirstTabVisibleIndex;
  const Integer last = TabCount() - 1;
  FFirstTabVisibleIndex = 0;
  UpdateNavigatorButtons(true);
  RecalculateTabsPosition(true);
  if (NoRoomForTabs()) return;
  PlaceTabs(0, last, true);
  if (!FIsLastTabFullyVisible) {
    FFirstTabVisibleIndex = std::clamp<Integer>(kept, 0, last);
    UpdateNavigatorButtons(false);
    RecalculateTabsPosition(true);
    if (NoRoomForTabs()) return;
    PlaceTabs(FFirstTabVisibleIndex, last, false);
    // Room left at the end: show as many tabs before the first as fit.
    while (FIsLastTabFullyVisible && FFirstTabVisibleIndex > 0) {
      --FFirstTabVisibleIndex;
      PlaceTabs(FFirstTabVisibleIndex, last, false);
      if (!FIsLastTabFullyVisible) {
        ++FFirstTabVisibleIndex;
        PlaceTabs(FFirstTabVisibleIndex, last, false);
        break;
      }
    }
  }
  UpdateNavigatorButtonStates();
}

void TwkCustomTabControlViewInfo::FittingPlacement() {
  UpdateNavigatorButtons(true);
  RecalculateTabsPosition(true);
  if (NoRoomForTabs()) return;
  // The first row's tabs: all of them once a single-line layout has run.
  const Integer row = Tab(0)->Row();
  Integer right = 0;
  while (right + 1 < TabCount() && Tab(right + 1)->Row() == row) ++right;
  const Integer gap = GetTabsGapAlongRow();
  Integer length = 0;
  for (Integer i = 0; i <= right; ++i) length += Tab(i)->GetLengthAlongRow() + (i > 0 ? gap : 0);
  if (ActuallyRotate() || length <= FTabsPosition.NormalRowWidth) {
    ScrollingPlacement();
    return;
  }
  FFirstTabVisibleIndex = 0;
  SpreadOverTabs(0, right, FTabsPosition.NormalRowWidth - length);
  PlaceTabs(0, TabCount() - 1, false);
}

void TwkCustomTabControlViewInfo::MultiRowPlacement() {
  UpdateNavigatorButtons(true);
  RecalculateTabsPosition(false);
  if (NoRoomForTabs()) return;
  std::vector<TwkPCIndexInterval> rows(FRowCount, TwkPCIndexInterval{0, -1});
  for (Integer i = 0; i < TabCount(); ++i) {
    const Integer r = Tab(i)->Row();
    if (r < 0 || r >= FRowCount) continue;
    if (rows[r].Left > rows[r].Right) rows[r].Left = i;
    rows[r].Right = i;
  }
  const bool stretch = IsRowStretched();
  const Integer gap = GetTabsGapAlongRow();
  for (const TwkPCIndexInterval& r : rows) {
    if (r.Left > r.Right) continue;
    if (stretch) {
      Integer length = 0;
      for (Integer i = r.Left; i <= r.Right; ++i) length += Tab(i)->GetLengthAlongRow() + (i > r.Left ? gap : 0);
      const Integer free = FTabsPosition.NormalRowWidth - length;
      if (free > 0) SpreadOverTabs(r.Left, r.Right, free);
    }
    PlaceTabs(r.Left, r.Right, false);
  }
}

void TwkCustomTabControlViewInfo::SpreadOverTabs(Integer AFirst, Integer ALast, Integer ADelta) {
  std::vector<Integer> widths;
  widths.reserve(ALast - AFirst + 1);
  for (Integer i = AFirst; i <= ALast; ++i) widths.push_back(Tab(i)->NormalWidth());
  containers_detail::SpreadAlongRow(widths, 0, ALast - AFirst, ADelta);
  for (Integer i = AFirst; i <= ALast; ++i) Tab(i)->SetNormalWidth(widths[i - AFirst]);
}

void TwkCustomTabControlViewInfo::CalculateRowHeight() {
  if (!ActuallyRotate()) {
    FRowHeight = FTabsViewInfo->TabNormalHeight();
    return;
  }
  Integer first = 0, last = TabCount() - 1;
  if (!Properties()->Options().Contains(pcoFixedTabWidthWhenRotated)) InitializeVisibleTabRange(first, last);
  TwkTabViewInfo* widest = nullptr;
  for (Integer i = first; i <= last; ++i)
    if (Tab(i)->NormalWidth() > (widest ? widest->NormalWidth() : 0)) widest = Tab(i);
  if (!widest) {
    FMaxTabCaptionWidth = 0;
    FRowHeight = 0;
  } else {
    // Measuring runs the font handlers, which may free the tab.
    FRowHeight = widest->NormalWidth();
    FMaxTabCaptionWidth = wkPCMeasureTabText(widest, widest->Caption(), nullptr).cx;
  }
  const Integer maxWidth = GetRotatedTabsMaxWidth();
  if (maxWidth > 0 && maxWidth < FRowHeight) FRowHeight = maxWidth;
}

void TwkCustomTabControlViewInfo::CalculateVisibleRows() {
  if (TabCount() == 0 || FRowCount == 0) return;
  const bool rotate = ActuallyRotate();
  const bool topToBottom = Properties()->Options().Contains(pcoTopToBottomText);
  bool reversed = IsVerticalPosition() ? !rotate && topToBottom : rotate && !topToBottom;
  const bool farSide = TabPosition() == tpBottom || TabPosition() == tpRight;
  if (farSide) reversed = !reversed;
  for (Integer i = 0; i < TabCount(); ++i)
    Tab(i)->SetVisibleRow(reversed ? FRowCount - Tab(i)->Row() - 1 : Tab(i)->Row());
  Integer part = FRowCount;
  if (IsValidVisibleIndex(FMainTabVisibleIndex)) {
    const Integer mainRow = Tab(FMainTabVisibleIndex)->VisibleRow();
    if (Properties()->ScrollOpposite()) {
      part = mainRow + 1;
    } else if (wkPCMainTabBoundWithClient(Painter()->PainterClass())) {
      for (Integer i = 0; i < TabCount(); ++i)
        Tab(i)->SetVisibleRow((Tab(i)->VisibleRow() + FRowCount - mainRow - 1) % FRowCount);
    }
  }
  FTopOrLeftPartRowCount = part;
  if (farSide) {
    for (Integer i = 0; i < TabCount(); ++i) Tab(i)->SetVisibleRow(FRowCount - Tab(i)->VisibleRow() - 1);
    FTopOrLeftPartRowCount = FRowCount - part;
  }
  PositionRows();
}

void TwkCustomTabControlViewInfo::PositionRows() {
  const bool vertical = IsVerticalPosition();
  const Integer h = FRowHeight, r = GetTabsGapBetweenRows(), t = FTopOrLeftPartRowCount, n = FRowCount;
  TRect normal = FTabsPosition.NormalTabsRect, extended = FTabsPosition.ExtendedTabsRect;
  const Integer a0 = AcrossNear(normal, vertical), a1 = AcrossFar(normal, vertical);
  const Integer x0 = AcrossNear(extended, vertical), x1 = AcrossFar(extended, vertical);
  Integer first = 0, last = 0;
  InitializeVisibleTabRange(first, last);
  for (Integer i = first; i <= last; ++i) {
    TwkTabViewInfo* tab = Tab(i);
    const Integer v = tab->VisibleRow();
    TPoint p = tab->NormalPosition();
    Across(p, vertical) = v < t ? a0 + v * (h + r) : a1 - (n - v) * h - (n - v - 1) * r;
    tab->SetNormalPosition(p);
  }
  TRect& nearRows = FExtendedTopOrLeftTabsRect;
  TRect& farRows = FExtendedBottomOrRightTabsRect;
  AcrossNear(nearRows, vertical) = x0;
  AcrossFar(nearRows, vertical) =
      std::min(x1, a0 + t * (h + r) - r + FTabsPosition.ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset);
  AcrossFar(farRows, vertical) = x1;
  AcrossNear(farRows, vertical) =
      std::max(x0, a1 + r + FTabsPosition.ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset - (n - t) * (h + r));
  if (t > 0 && t < n) {
    const Integer distance = FTabsPosition.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects;
    if (IsTopOrLeftPosition()) {
      if (AcrossNear(farRows, vertical) < AcrossFar(nearRows, vertical) + distance)
        AcrossNear(farRows, vertical) = std::min(x1, AcrossFar(nearRows, vertical) + distance);
    } else if (AcrossFar(nearRows, vertical) > AcrossNear(farRows, vertical) - distance) {
      AcrossFar(nearRows, vertical) = std::max(x0, AcrossNear(farRows, vertical) - distance);
    }
  }
}

// ---------------------------------------------------------------------------
// Scrolling a single row

bool TwkCustomTabControlViewInfo::ScrollToShowTab(Integer AVisibleIndex) {
  const Integer old = FFirstTabVisibleIndex;
  if (AVisibleIndex < FFirstTabVisibleIndex) {
    FFirstTabVisibleIndex = AVisibleIndex;
  } else if (AVisibleIndex > FLastTabVisibleIndex ||
             (AVisibleIndex == FLastTabVisibleIndex && !FIsLastTabFullyVisible)) {
    RecalculateTabsPosition(true);
    FFirstTabVisibleIndex = AVisibleIndex;
    if (!NoRoomForTabs()) {
      const Integer width = FTabsPosition.NormalRowWidth, gap = GetTabsGapAlongRow();
      Integer sum = Tab(AVisibleIndex)->GetLengthAlongRow();
      while (sum + gap < width && FFirstTabVisibleIndex > 0) {
        --FFirstTabVisibleIndex;
        sum += gap + Tab(FFirstTabVisibleIndex)->GetLengthAlongRow();
        if (sum > width) {
          ++FFirstTabVisibleIndex;
          break;
        }
      }
    }
  }
  return FFirstTabVisibleIndex != old;
}

void TwkCustomTabControlViewInfo::EnsureTabVisible(Integer AVisibleIndex) {
  if (Properties()->MultiLine() || !IsValidVisibleIndex(AVisibleIndex) || IsTabFullyVisible(AVisibleIndex)) return;
  if (!ScrollToShowTab(AVisibleIndex)) return;
  CalculateRows();
  FIControl->RequestRecalculation();
}

bool TwkCustomTabControlViewInfo::ScrollByNavigatorArrow(TwkPCNavigatorButton AKind) {
  if (!IsNavigatorButtonEnabled(AKind)) return false;
  const TwkPCNavigatorButton forward = IsReversedAlongRow() ? nbTopLeft : nbBottomRight;
  const Integer index = FFirstTabVisibleIndex + (AKind == forward ? 1 : -1);
  if (!IsValidVisibleIndex(index)) return false;
  FFirstTabVisibleIndex = index;
  return true;
}

// ---------------------------------------------------------------------------
// Orientation and forwarded answers

bool TwkCustomTabControlViewInfo::ActuallyRotate() const {
  return Properties()->Rotate() && wkPCTabRotationSupported(Painter()->PainterClass());
}

bool TwkCustomTabControlViewInfo::IsVerticalText() const {
  return IsVerticalPosition() != ActuallyRotate();
}

kit::TwkRotationAngle TwkCustomTabControlViewInfo::GetTextRotationAngle() const {
  if (!IsVerticalText()) return kit::ra0;
  return Properties()->Options().Contains(pcoTopToBottomText) ? kit::raMinus90 : kit::raPlus90;
}

bool TwkCustomTabControlViewInfo::IsRightToLeftAlignment() const {
  return !IsVerticalPosition() && ActuallyRotate() && Properties()->Options().Contains(pcoTopToBottomText);
}

bool TwkCustomTabControlViewInfo::IsBottomToTopAlignment() const {
  return IsVerticalPosition() && !ActuallyRotate() && !Properties()->Options().Contains(pcoTopToBottomText);
}

bool TwkCustomTabControlViewInfo::IsTabsOnBothSides() const {
  return IsTopOrLeftPosition() ? FTopOrLeftPartRowCount < FRowCount : FTopOrLeftPartRowCount > 0;
}

bool TwkCustomTabControlViewInfo::IsNativePainting() const { return Painter()->PaintsNatively(); }

TSize TwkCustomTabControlViewInfo::GetTabImageSize() const { return Properties()->InnerImages()->BaseImageSize(); }

Integer TwkCustomTabControlViewInfo::GetImageAreaWidth() const {
  return GetTabImageSize().cx + 2 * Properties()->ImageBorder();
}

Integer TwkCustomTabControlViewInfo::GetImageAreaHeight() const {
  return GetTabImageSize().cy + 2 * Properties()->ImageBorder();
}

Integer TwkCustomTabControlViewInfo::GetRotatedTabsMaxWidth() const {
  const Integer width = Properties()->RotatedTabsMaxWidth();
  return width <= 0 ? width : std::max(width, Painter()->GetTabMinWidth(-1));
}

TColor TwkCustomTabControlViewInfo::GetColor() const {
  const TColor color = FIControl->ControlColor();
  return color == clNone ? clBtnFace : color;
}

TRect TwkCustomTabControlViewInfo::GetClientRect() const {
  const TRect r = BoundsRect();
  return TRect{0, 0, r.Right - r.Left, r.Bottom - r.Top};
}

TRect TwkCustomTabControlViewInfo::GetControlBounds() const { return GetClientRect(); }
Integer TwkCustomTabControlViewInfo::Width() const { return GetClientRect().Right; }
Integer TwkCustomTabControlViewInfo::Height() const { return GetClientRect().Bottom; }

TRect TwkCustomTabControlViewInfo::GetTabsAreaRect() const {
  TRect r = GetClientRect(), frame{};
  Painter()->CalculatePageFrameArea(frame);
  switch (TabPosition()) {
    case tpTop: r.Bottom = frame.Top; break;
    case tpBottom: r.Top = frame.Bottom; break;
    case tpLeft: r.Right = frame.Left; break;
    case tpRight: r.Left = frame.Right; break;
  }
  return r;
}

TRect TwkCustomTabControlViewInfo::GetPageClientRect() const {
  TRect r{};
  Painter()->CalculatePageClientArea(r);
  return r;
}

TRect TwkCustomTabControlViewInfo::GetPageClientRectOffset() const {
  TRect r{};
  Painter()->GetPageClientOffsets(r);
  return wkPCRotateMargins(r, TabPosition());
}

TRect TwkCustomTabControlViewInfo::GetTabPartRect(const TwkTabViewInfo* ATab) const {
  return ATab->VisibleRow() < FTopOrLeftPartRowCount ? FExtendedTopOrLeftTabsRect : FExtendedBottomOrRightTabsRect;
}

Integer TwkCustomTabControlViewInfo::GetTabsGapAlongRow() const {
  Integer dw = 0, dh = 0;
  Painter()->GetTabsSpacing(dw, dh);
  return ActuallyRotate() ? dh : dw;
}

Integer TwkCustomTabControlViewInfo::GetTabsGapBetweenRows() const {
  Integer dw = 0, dh = 0;
  Painter()->GetTabsSpacing(dw, dh);
  return ActuallyRotate() ? dw : dh;
}

TwkPCPainterClass TwkCustomTabControlViewInfo::GetPainterClass() const {
  TwkPCPaintersFactory* factory = wkPCGlobalPaintersFactory();
  if (!factory) return nullptr;
  TwkPCStyleID style = Properties()->Style();
  if (style == 0) {
    kit::TwkLookAndFeel* lookAndFeel = FIControl->ControlLookAndFeel();
    style = factory->GetStyleID(lookAndFeel);
    if (style == -1) style = factory->GetDefaultStyleID(lookAndFeel);
  }
  return factory->GetPainterClass(style);
}

TWinControl* TwkCustomTabControlViewInfo::GetPopupOwner() const { return FIControl->ControlInstance(); }

void TwkCustomTabControlViewInfo::PrepareTabCanvasFont(TwkTabViewInfo* ATab, kit::TwkCanvas* ACanvas) {
  TCanvas* canvas = ACanvas->Canvas();
  canvas->Lock();
  TScopeExit unlock([canvas] { canvas->Unlock(); });
  if (TFont* font = FIControl->ControlFont()) ACanvas->Font()->Assign(font);
  const Integer index = ATab->VisibleIndex();
  TwkTab* tab = ATab->Tab();
  ACanvas->Font()->SetColor(Painter()->GetTabTextColor(index));
  const uint64_t version = Properties()->Tabs()->StructureVersion();
  Properties()->FireDrawTabEx(index, ACanvas->Font());
  // The first handler may have deleted the tab.
  if (Properties()->Tabs()->StructureVersion() == version) Properties()->FirePrepareTabCanvasFont(tab, canvas);
}

}  // namespace containers
