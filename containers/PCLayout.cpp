// The layout of the tab control's rows: handing tabs to rows and balancing
// them in multi-line mode.
#include <algorithm>

#include "containers/internal/PCLayout.h"

namespace containers_detail {

// ---------------------------------------------------------------------------
// TwkPCDeviation

TwkPCDeviation::TwkPCDeviation(double AMantissa, Integer AExponent) {
  if (AMantissa == 0) return;
  int e = 0;
  FMantissa = std::frexp(AMantissa, &e);
  FExponent = AExponent + e;
}

TwkPCDeviation TwkPCDeviation::PowerOfTwo(Integer AExponent) { return TwkPCDeviation(0.5, AExponent + 1); }

TwkPCDeviation operator+(const TwkPCDeviation& a, const TwkPCDeviation& b) {
  if (a.FMantissa == 0) return b;
  if (b.FMantissa == 0) return a;
  const TwkPCDeviation& big = a.FExponent >= b.FExponent ? a : b;
  const TwkPCDeviation& small = a.FExponent >= b.FExponent ? b : a;
  // Far below the larger term's last bit the smaller one is absorbed, as in
  // a double; ldexp would only lose it to underflow there anyway.
  const Integer shift = small.FExponent - big.FExponent;
  if (shift < -60) return big;
  return TwkPCDeviation(big.FMantissa + std::ldexp(small.FMantissa, shift), big.FExponent);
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
    for (Integer k = 0; k < rowCount; ++k) Evaluate(k);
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
  void Restore(const TSaved& s) {
    for (int j = 1; j >= 0; --j) {
      FIntervals[s.Row[j]] = s.Interval[j];
      FRowLengths[s.Row[j]] = s.Length[j];
      FDeviations[s.Row[j]] = s.Deviation[j];
    }
  }
  const std::vector<TwkPCIndexInterval>& Intervals() const { return FIntervals; }

  // Summed in row order, as a plain sum of the rows would be.
  TwkPCDeviation Total() const {
    TwkPCDeviation total;
    for (const TwkPCDeviation& d : FDeviations) total = total + d;
    return total;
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
  }

  const std::vector<Integer>* FLengths;  // borrowed: the caller's
  Integer FWidth, FGap;
  std::vector<TwkPCIndexInterval> FIntervals;
  std::vector<Integer> FRowLengths;
  std::vector<TwkPCDeviation> FDeviations;
};

// From the last row back: pull tabs into a row while that is good and does
// not raise the total; a move that raised it stays in the working copy.
bool ComplexPass(TRowSet& rows) {
  const TwkPCDeviation start = rows.Total();
  TRowSet copy = rows;
  for (Integer k = copy.Count() - 1; k >= 0; --k) {
    for (;;) {
      const TwkPCDeviation before = copy.Total();
      if (!copy.Move(k, -1)) break;
      if (copy.Total() > before) break;
    }
    if (copy.Total() < start) {
      rows = copy;
      return true;
    }
  }
  return false;
}

// One move per row tried from the same rows, the first that lowers the
// total kept. A tried move is taken back on the two rows it changed.
bool SimplePass(TRowSet& rows, Integer direction) {
  const TwkPCDeviation start = rows.Total();
  for (Integer k = 0; k < rows.Count(); ++k) {
    const TRowSet::TSaved saved = rows.Save(k, k + direction);
    if (!rows.Move(k, direction)) continue;
    if (rows.Total() < start) return true;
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
