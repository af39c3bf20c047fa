// Regions as y-x banded rectangles, their set operations, the region API,
// and clipping of device contexts.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/win/GdiObjects.h"
#include "platform/win/LastError.h"

namespace gdi {

namespace {

// Scan conversion refuses shapes taller than this many rows: a region is a
// list of bands, and a band per row of a huge ellipse would exhaust memory.
constexpr long long kMaxScanRows = 1 << 18;
// The work that building a region from loose rectangles may take.
constexpr long long kMaxRectWork = 1LL << 27;

// Decides whether a point belongs to the result from its membership in a and b. An unlisted mode,
// RGN_COPY among them, keeps a and ignores b.
bool Op(bool a, bool b, int mode) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// Merges two rows of span edges. Each list holds ascending x values in pairs, left inclusive and
// right exclusive, so passing an edge flips between outside and inside. With {0, 10} and {5, 15},
// RGN_XOR gives {0, 5, 10, 15} and RGN_OR gives {0, 15}. A null list counts as an empty row. out
// is cleared before the inputs are read, so it must not be one of them.
void CombineXs(const std::vector<int>* A, const std::vector<int>* B, int mode, std::vector<int>& out) {
  static const std::vector<int> kNone;
  const std::vector<int>& a = A ? *A : kNone;
  const std::vector<int>& b = B ? *B : kNone;
  out.clear();
  size_t i = 0, j = 0;
  bool inA = false, inB = false, in = false;
  // Edges of both lists at the same x are used up before the result is tested. For {0, 5} OR {5,
  // 9}, a leaves and b enters at 5 in one step, so no edge is written there and the spans fuse
  // into {0, 9}.
  while (i < a.size() || j < b.size()) {
    int x;
    if (j >= b.size() || (i < a.size() && a[i] <= b[j])) x = a[i];
    else x = b[j];
    while (i < a.size() && a[i] == x) inA = !inA, ++i;
    while (j < b.size() && b[j] == x) inB = !inB, ++j;
    bool now = Op(inA, inB, mode);
    if (now != in) {
      out.push_back(x);
      in = now;
    }
  }
}

// Adds rows y0 up to but not including y1 below the bands already there; callers must work from
// top to bottom. Empty rows leave no band, so a gap in y is simply a jump between neighbours. Rows
// that continue the last band with the same edges extend it: this keeps one band per run of equal
// rows, which operator== and Kind() rely on.
void Append(std::vector<Band>& bands, int y0, int y1, std::vector<int>& xs) {
  if (xs.empty() || y0 >= y1) return;
  if (!bands.empty() && bands.back().y1 == y0 && bands.back().xs == xs) {
    bands.back().y1 = y1;
    return;
  }
  bands.push_back(Band{y0, y1, xs});
}

}  // namespace

// Puts swapped edges in order first, so {10, 10, 0, 0} gives the same region as {0, 0, 10, 10}.
// Zero width or height gives the empty region, which has no bands.
Region Region::FromRect(const RECT& rc) {
  Region r;
  RECT n{std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right),
         std::max(rc.top, rc.bottom)};
  if (n.left < n.right && n.top < n.bottom) r.bands.push_back(Band{n.top, n.bottom, {n.left, n.right}});
  return r;
}

// Unites loose, possibly overlapping rectangles by sweeping down the distinct top and bottom
// edges. {0, 0, 10, 10} and {5, 5, 15, 15} cut y at 0, 5, 10 and 15 and give the rows {0, 10}, {0,
// 15} and {5, 15}. Unlike in FromRect, rectangles with swapped edges are dropped, not reordered.
Region Region::FromRects(const RECT* rects, size_t count) {
  Region r;
  std::vector<RECT> rs;
  rs.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const RECT& q = rects[i];
    if (q.left < q.right && q.top < q.bottom) rs.push_back(q);
  }
  if (rs.empty()) return r;
  std::sort(rs.begin(), rs.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
  std::vector<int> ys;
  ys.reserve(rs.size() * 2);
  for (const RECT& q : rs) ys.push_back(q.top), ys.push_back(q.bottom);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // Rectangles that cover the current slab. The pointers lead into rs, which must not grow or be
  // sorted again from here on.
  std::vector<const RECT*> active;
  size_t next = 0;
  long long work = 0;
  std::vector<std::pair<int, int>> spans;
  std::vector<int> xs;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    int y = ys[k];
    active.erase(std::remove_if(active.begin(), active.end(), [&](const RECT* q) { return q->bottom <= y; }),
                 active.end());
    while (next < rs.size() && rs[next].top <= y) active.push_back(&rs[next++]);
    // Counts the rectangles looked at in each slab, as many tall overlapping ones make the sweep
    // quadratic. Going over the limit returns an empty region, the same answer as for input
    // without area; ExtCreateRegion tells the two apart afterwards.
    work += static_cast<long long>(active.size()) + 1;
    if (work > kMaxRectWork) return Region();
    if (active.empty()) continue;
    spans.clear();
    for (const RECT* q : active) spans.emplace_back(q->left, q->right);
    std::sort(spans.begin(), spans.end());
    xs.clear();
    // The spans are sorted by left edge, so comparing with the last right edge is enough to merge.
    // Touching spans merge too: {0, 5} and {5, 9} become {0, 9}, which keeps the edges strictly
    // ascending.
    for (auto& s : spans) {
      if (!xs.empty() && s.first <= xs.back()) xs.back() = std::max(xs.back(), s.second);
      else xs.push_back(s.first), xs.push_back(s.second);
    }
    Append(r.bands, y, ys[k + 1], xs);
  }
  return r;
}

// An int fits a double exactly, so going through the floating-point version loses nothing.
Region Region::FromPolygons(const std::vector<std::vector<POINT>>& polys, int fillMode, int rowLo, int rowHi) {
  std::vector<std::vector<PointF>> f;
  f.reserve(polys.size());
  for (const auto& p : polys) {
    f.emplace_back();
    for (const POINT& q : p) f.back().push_back(PointF{double(q.x), double(q.y)});
  }
  return FromPolygonsF(f, fillMode, rowLo, rowHi);
}

// Scan converts polygons by testing each row at its centre, y + 0.5. The polygons share one list
// of crossings, so the fill mode applies across all of them together. The result is empty when
// nothing is enclosed, and also when the rows left after cutting to rowLo and rowHi exceed
// kMaxScanRows; a caller that must report the latter has to check the height itself.
Region Region::FromPolygonsF(const std::vector<std::vector<PointF>>& polys, int fillMode, int rowLo, int rowHi) {
  Region r;
  struct Edge {
    double x0, y0, x1, y1;
    // 1 for an edge drawn downwards, -1 for one drawn upwards. The end points are stored top
    // first, so the direction would otherwise be lost to the WINDING count.
    int dir;
  };
  std::vector<Edge> edges;
  double minY = 1e300, maxY = -1e300;
  for (const auto& p : polys) {
    size_t n = p.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      const PointF& a = p[i];
      // The modulo joins the last point to the first, so figures need not be closed by the caller.
      const PointF& b = p[(i + 1) % n];
      // A horizontal edge crosses no row centre line, and it would divide by zero in the slope
      // below.
      if (a.y == b.y) continue;
      if (a.y < b.y) edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
      else edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
      minY = std::min(minY, std::min(a.y, b.y));
      maxY = std::max(maxY, std::max(a.y, b.y));
    }
  }
  if (edges.empty()) return r;
  // The window is applied before the height test, so a huge shape can still be converted when few
  // of its rows are wanted.
  minY = std::max(minY, static_cast<double>(rowLo));
  maxY = std::min(maxY, static_cast<double>(rowHi));
  if (minY >= maxY) return r;
  if (maxY - minY > static_cast<double>(kMaxScanRows)) return r;
  // Sorted by top, so next moves through the edges once while active holds those that reach the
  // current row. active points into edges, which stays unchanged from here.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  std::vector<std::pair<double, int>> hits;
  std::vector<int> xs;
  std::vector<const Edge*> active;
  size_t next = 0;
  long long y0 = static_cast<long long>(std::floor(minY - 0.5)), y1 = static_cast<long long>(std::ceil(maxY));
  for (long long y = y0; y < y1; ++y) {
    double yc = static_cast<double>(y) + 0.5;
    while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
    // An edge covers its top but not its bottom. Where two edges meet exactly on a row centre, the
    // one ending there is dropped and the one starting there is kept, so the outline is counted
    // once and parity holds.
    active.erase(std::remove_if(active.begin(), active.end(), [&](const Edge* e) { return e->y1 <= yc; }),
                 active.end());
    hits.clear();
    for (const Edge* e : active) {
      if (yc < e->y0 || yc >= e->y1) continue;
      double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
      hits.emplace_back(x, e->dir);
    }
    if (hits.empty()) continue;
    // Only x is compared. Crossings at the same x may come in either order, as the span between
    // them has no width and is skipped.
    std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.first < b.first; });
    xs.clear();
    int wind = 0;
    // Looks at the gap after each crossing. For two nested squares drawn in the same direction,
    // WINDING counts 1, 2, 1 and fills straight across, while ALTERNATE finds the second gap even
    // and leaves a hole.
    for (size_t i = 0; i + 1 < hits.size(); ++i) {
      wind += fillMode == WINDING ? hits[i].second : 1;
      bool inside = fillMode == WINDING ? wind != 0 : (wind & 1) != 0;
      if (!inside) continue;
      // Pixels whose centres lie inside [xa, xb).
      int xa = static_cast<int>(std::ceil(hits[i].first - 0.5));
      // Crossings at 1.5 and 4.2 give 1 and 4, that is pixels 1, 2 and 3 with centres 1.5, 2.5 and
      // 3.5. A centre exactly on the left crossing is in and one on the right crossing is out, so
      // shapes sharing an edge neither overlap nor leave a gap.
      int xb = static_cast<int>(std::ceil(hits[i + 1].first - 0.5));
      if (xa >= xb) continue;
      if (!xs.empty() && xa <= xs.back()) xs.back() = std::max(xs.back(), xb);
      else xs.push_back(xa), xs.push_back(xb);
    }
    Append(r.bands, static_cast<int>(y), static_cast<int>(y + 1), xs);
  }
  return r;
}

// Shrinks the region by a diamond of radius times: a pixel stays when all pixels within that many
// horizontal and vertical steps are inside. rowLo and rowHi only spare work in the row-by-row
// path. The stepwise path ignores them and returns all rows, so callers must not count on the
// result being cut to the window.
Region Region::Eroded(int times, int rowLo, int rowHi) const {
  RECT box = Box();
  // A row closer than times to the top or bottom of the box would need rows outside the region, so
  // it cannot survive.
  long long lo = std::max<long long>(static_cast<long long>(box.top) + times, rowLo);
  long long hi = std::min<long long>(static_cast<long long>(box.bottom) - times, rowHi);
  // At most 2 * times + 1 rows, and so that many bands, bear on one row. With times 10, 1000 bands
  // and 100 rows asked for, the test below compares 100 * 21 = 2100 with 10 * 1000 = 10000 and
  // goes row by row.
  long long window = std::min<long long>(static_cast<long long>(bands.size()), 2LL * times + 1);
  if (times > 2 && !Empty() &&
      std::max(hi - lo, 0LL) * window < static_cast<long long>(times) * static_cast<long long>(bands.size())) {
    // Row by row: pixel (x, y) stays when every row y + k (|k| <= times)
    // holds [x - m, x + m] for m = times - |k|. That costs the rows asked
    // for times the bands near each, where eroding step by step costs the
    // radius times all the bands, which a wide pen on a large shape makes
    // enormous; the cheaper of the two is taken.
    Region out;
    const long long n = times;
    std::vector<int> acc, shrunk, both;
    for (long long y = lo; y < hi; ++y) {
      // Finds the first band that reaches row y - n or lies below it, the top of the diamond.
      auto b = std::lower_bound(bands.begin(), bands.end(), y - n, [](const Band& x, long long v) { return x.y1 <= v; });
      // The next row that still has to be found inside the region. It moves to the end of each
      // band visited, so a band starting beyond it reveals a gap.
      long long covered = y - n;
      bool first = true;
      acc.clear();
      for (; b != bands.end() && b->y0 <= y + n; ++b) {
        if (b->y0 > covered) break;  // a gap in the rows: nothing survives
        // Distance from y to the nearest row of the band. That row demands the widest margin, so
        // testing it settles the whole band. For y 10, n 5 and a band of rows 12 to 14, the
        // distance is 2 and the margin 3, which turns the span {0, 20} into {3, 17}.
        long long dist = y < b->y0 ? b->y0 - y : (y >= b->y1 ? y - (b->y1 - 1) : 0);
        long long m = n - dist;
        shrunk.clear();
        for (size_t i = 0; i < b->xs.size(); i += 2)
          if (b->xs[i + 1] - b->xs[i] > 2 * m) {
            shrunk.push_back(static_cast<int>(b->xs[i] + m));
            shrunk.push_back(static_cast<int>(b->xs[i + 1] - m));
          }
        if (first) {
          acc.swap(shrunk);
          first = false;
        } else {
          CombineXs(&acc, &shrunk, RGN_AND, both);
          acc.swap(both);
        }
        covered = b->y1;
        if (acc.empty()) break;
      }
      // The bands ended before the last row of the diamond, so no pixel of this row has all the
      // rows it needs.
      if (covered <= y + n) acc.clear();
      Append(out.bands, static_cast<int>(y), static_cast<int>(y + 1), acc);
    }
    return out;
  }
  Region r = *this;
  for (int i = 0; i < times && !r.Empty(); ++i) {
    Region n = r;
    // One step keeps a pixel when its four neighbours are inside too. The shifted copies are made
    // from r, not from the shrinking n; otherwise the four directions would add up within a single
    // step.
    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      Region m = r;
      m.Offset(dx, dy);
      n = Combine(n, m, RGN_AND);
    }
    r = std::move(n);
  }
  return r;
}

// we and he are the full width and height of the corner ellipses; their sign is ignored and they
// are limited to the sides. When they equal the sides, the corner centres coincide and the shape
// is an ellipse. Only rows from rowLo to rowHi are built, and more than kMaxScanRows of them gives
// an empty region.
Region Region::FromRoundRect(int l, int t, int rr, int b, long long we, long long he, int rowLo, int rowHi) {
  Region r;
  if (l > rr) std::swap(l, rr);
  if (t > b) std::swap(t, b);
  if (l >= rr || t >= b) return r;
  int y0 = std::max(t, rowLo), y1 = std::min(b, rowHi);
  if (y0 >= y1) return r;
  if (static_cast<long long>(y1) - y0 > kMaxScanRows) return r;
  // Sides at the ends of the int range are further apart than an int can
  // say, and so may the corners be; the sizes are wide.
  we = std::min(std::llabs(we), static_cast<long long>(rr) - l);
  he = std::min(std::llabs(he), static_cast<long long>(b) - t);
  // Corners under two pixels across round nothing off, so the cut-down rectangle takes one band.
  if (we < 2 || he < 2) return FromRect(RECT{l, y0, rr, y1});
  double ra = static_cast<double>(we) / 2.0, rb = static_cast<double>(he) / 2.0;
  // Centres of the corner ellipses.
  double cxl = l + ra, cxr = rr - ra, cyt = t + rb, cyb = b - rb;
  std::vector<int> xs;
  for (int y = y0; y < y1; ++y) {
    // For a 10 by 10 square at the origin with 4 by 4 corners, row 0 has its centre 1.5 above the
    // corner centre. The half width is 2 * sqrt(1 - 0.75 * 0.75), about 1.32, and the row becomes
    // {1, 9}. Row 1 already gives {0, 10}.
    double yc = y + 0.5;
    double dy = 0;
    if (yc < cyt) dy = cyt - yc;
    else if (yc > cyb) dy = yc - cyb;
    double hw = 0;
    if (dy > 0) {
      double q = 1.0 - (dy / rb) * (dy / rb);
      if (q <= 0) continue;
      hw = ra * std::sqrt(q);
    } else {
      hw = ra;
    }
    int x0 = static_cast<int>(std::ceil(cxl - hw - 0.5));
    int x1 = static_cast<int>(std::floor(cxr + hw - 0.5)) + 1;
    x0 = std::max(x0, l);
    x1 = std::min(x1, rr);
    if (x0 >= x1) continue;
    xs.assign({x0, x1});
    Append(r.bands, y, y + 1, xs);
  }
  return r;
}

// Bands are sorted and never hold an empty edge list, so the first and last bands give the height
// and the outer edges of each give the width. An empty region answers with zeros.
RECT Region::Box() const {
  if (bands.empty()) return RECT{0, 0, 0, 0};
  RECT rc{INT32_MAX, bands.front().y0, INT32_MIN, bands.back().y1};
  for (const Band& b : bands) {
    rc.left = std::min(rc.left, b.xs.front());
    rc.right = std::max(rc.right, b.xs.back());
  }
  return rc;
}

int Region::Kind() const {
  if (bands.empty()) return NULLREGION;
  return RectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

size_t Region::RectCount() const {
  size_t n = 0;
  for (const Band& b : bands) n += b.xs.size() / 2;
  return n;
}

std::vector<RECT> Region::Rects() const {
  std::vector<RECT> out;
  out.reserve(RectCount());
  for (const Band& b : bands)
    for (size_t i = 0; i < b.xs.size(); i += 2) out.push_back(RECT{b.xs[i], b.y0, b.xs[i + 1], b.y1});
  return out;
}

// Finds the first band ending below y, then checks that it has begun, since y may fall in a gap.
// The pointer leads into bands and is good only until the region changes.
const Band* Region::BandAt(int y) const {
  auto it = std::upper_bound(bands.begin(), bands.end(), y, [](int v, const Band& b) { return v < b.y1; });
  if (it == bands.end() || it->y0 > y) return nullptr;
  return &*it;
}

bool Region::Contains(int x, int y) const {
  const Band* b = BandAt(y);
  if (!b) return false;
  // An odd number of edges at or before x means inside. In {0, 5, 10, 15}, x = 12 has three before
  // it and is in; x = 5 has two and is out, as right edges are exclusive.
  auto it = std::upper_bound(b->xs.begin(), b->xs.end(), x);
  return ((it - b->xs.begin()) & 1) != 0;
}

// True when at least one pixel is shared; touching edges do not count. A rectangle with swapped
// edges answers false, so callers put the edges in order first.
bool Region::Intersects(const RECT& rc) const {
  if (rc.left >= rc.right || rc.top >= rc.bottom) return false;
  for (const Band& b : bands) {
    if (b.y1 <= rc.top) continue;
    if (b.y0 >= rc.bottom) break;
    for (size_t i = 0; i < b.xs.size(); i += 2)
      if (b.xs[i] < rc.right && b.xs[i + 1] > rc.left) return true;
  }
  return false;
}

// Moves the region, pinning it to the int range instead of wrapping around.
void Region::Offset(long long dx, long long dy) {
  if (bands.empty()) return;
  RECT box = Box();
  auto fits = [](long long v) { return v >= INT32_MIN && v <= INT32_MAX; };
  // All other coordinates lie between those of the box, so checking its corners covers them and
  // the bands can be moved in place.
  if (fits(box.left + dx) && fits(box.right + dx) && fits(box.top + dy) && fits(box.bottom + dy)) {
    for (Band& b : bands) {
      b.y0 = static_cast<int>(b.y0 + dy);
      b.y1 = static_cast<int>(b.y1 + dy);
      for (int& x : b.xs) x = static_cast<int>(x + dx);
    }
    return;
  }
  auto pin = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); };
  // Pinning can flatten rectangles or make edges coincide, which would break the band rules, so
  // the region is built anew. A rectangle pushed wholly past the limit has both edges pinned to
  // the same value and drops out.
  std::vector<RECT> rs = Rects();
  for (RECT& r : rs) r = RECT{pin(r.left + dx), pin(r.top + dy), pin(r.right + dx), pin(r.bottom + dy)};
  *this = FromRects(rs.data(), rs.size());
}

// Cuts both regions at every band edge of either, so that within a slab each one has a single row
// of spans. For rows 0 to 10 less rows 5 to 15 of the same width, the slabs are 0-5, 5-10 and
// 10-15 and only the first keeps anything. The result is a new value, so callers may assign it to
// one of the operands.
Region Region::Combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  Region r;
  if (mode == RGN_AND && (a.Empty() || b.Empty())) return r;
  if ((mode == RGN_OR || mode == RGN_XOR) && b.Empty()) return a;
  if ((mode == RGN_OR || mode == RGN_XOR) && a.Empty()) return b;
  if (mode == RGN_DIFF && (a.Empty() || b.Empty())) return a;
  std::vector<int> ys;
  ys.reserve((a.bands.size() + b.bands.size()) * 2);
  for (const Band& x : a.bands) ys.push_back(x.y0), ys.push_back(x.y1);
  for (const Band& x : b.bands) ys.push_back(x.y0), ys.push_back(x.y1);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  size_t ia = 0, ib = 0;
  std::vector<int> xs;
  for (size_t k = 0; k + 1 < ys.size(); ++k) {
    int y = ys[k];
    while (ia < a.bands.size() && a.bands[ia].y1 <= y) ++ia;
    while (ib < b.bands.size() && b.bands[ib].y1 <= y) ++ib;
    // ia and ib stand at the first band ending below y. If that band has not begun, the slab lies
    // in a gap and the region adds nothing to it.
    const std::vector<int>* xa = ia < a.bands.size() && a.bands[ia].y0 <= y ? &a.bands[ia].xs : nullptr;
    const std::vector<int>* xb = ib < b.bands.size() && b.bands[ib].y0 <= y ? &b.bands[ib].xs : nullptr;
    if (!xa && !xb) continue;
    CombineXs(xa, xb, mode, xs);
    Append(r.bands, y, ys[k + 1], xs);
  }
  return r;
}

// Compares the bands one by one. This amounts to comparing pixels because Append merges equal
// neighbouring rows, so the same shape is not split in different ways.
bool operator==(const Region& a, const Region& b) {
  if (a.bands.size() != b.bands.size()) return false;
  for (size_t i = 0; i < a.bands.size(); ++i)
    if (a.bands[i].y0 != b.bands[i].y0 || a.bands[i].y1 != b.bands[i].y1 || a.bands[i].xs != b.bands[i].xs)
      return false;
  return true;
}

}  // namespace gdi

using namespace gdi;

// ---------------------------------------------------------------------------
// The region API

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(Region::FromRect(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* rc) {
  if (!rc) return nullptr;
  return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

namespace {

// A round rectangle or ellipse region, refused when it is too tall to scan.
HRGN NewRoundRegion(int left, int top, int right, int bottom, long long we, long long he) {
  // FromRoundRect answers a shape that is too tall with an empty region, which would look like
  // success, so the height is checked here. It is taken in wide arithmetic, as the sides may be
  // further apart than an int holds.
  long long h = std::llabs(static_cast<long long>(bottom) - top);
  if (h > kMaxScanRows) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return NewRegion(Region::FromRoundRect(left, top, right, bottom, we, he));
}

}  // namespace

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int we, int he) {
  return NewRoundRegion(left, top, right, bottom, we, he);
}

// Swapped sides make the differences negative, which does no harm: FromRoundRect orders the sides
// and takes the sizes as absolute values.
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  // Corners as large as the rectangle, which may be wider than an int.
  return NewRoundRegion(left, top, right, bottom, static_cast<long long>(right) - left,
                        static_cast<long long>(bottom) - top);
}

HRGN CreateEllipticRgnIndirect(const RECT* rc) {
  if (!rc) return nullptr;
  return CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom);
}

// The points of all polygons lie one after another in pts, and counts tells how many belong to
// each. One polygon with fewer than two points fails the whole call.
HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polyCount, int fillMode) {
  if (!pts || !counts || polyCount <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
  std::vector<std::vector<POINT>> polys;
  long long minY = LLONG_MAX, maxY = LLONG_MIN;
  size_t at = 0;
  for (int i = 0; i < polyCount; ++i) {
    if (counts[i] < 2) return nullptr;
    polys.emplace_back(pts + at, pts + at + counts[i]);
    for (int k = 0; k < counts[i]; ++k) {
      minY = std::min<long long>(minY, pts[at + k].y);
      maxY = std::max<long long>(maxY, pts[at + k].y);
    }
    at += static_cast<size_t>(counts[i]);
  }
  // Scan conversion would return an empty region for this height; checking here turns that into an
  // error the caller can see.
  if (maxY - minY > kMaxScanRows) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return NewRegion(Region::FromPolygons(polys, fillMode));
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  INT c = count;
  return CreatePolyPolygonRgn(pts, &c, 1, fillMode);
}

HRGN ExtCreateRegion(const void* xform, DWORD size, const RGNDATA* data) {
  // Transformations are not supported: only the identity (null) is.
  if (xform || !data || size < sizeof(RGNDATAHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const RGNDATAHEADER& h = data->rdh;
  // The rectangles start at dwSize, which may be larger than the header known here. The sum is
  // made in 64 bits so that a large nCount cannot wrap around and pass: a 32-byte header with two
  // rectangles needs 32 + 2 * 16 = 64 bytes.
  if (h.dwSize < sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES ||
      static_cast<unsigned long long>(h.dwSize) + static_cast<unsigned long long>(h.nCount) * sizeof(RECT) > size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const RECT* rects = reinterpret_cast<const RECT*>(reinterpret_cast<const char*>(data) + h.dwSize);
  Region r = Region::FromRects(rects, h.nCount);
  if (r.Empty() && h.nCount > 0) {
    // Empty because the rectangles were all empty is fine; empty because the
    // work limit stopped it is a failure.
    bool anyArea = false;
    for (DWORD i = 0; i < h.nCount && !anyArea; ++i)
      anyArea = rects[i].left < rects[i].right && rects[i].top < rects[i].bottom;
    if (anyArea) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  return NewRegion(std::move(r));
}

DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data) {
  Region* r = GetRegion(rgn);
  if (!r) return 0;
  std::vector<RECT> rects = r->Rects();
  unsigned long long need = sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT);
  // The size is returned as a DWORD, so a larger one cannot be told to the caller.
  if (need > UINT32_MAX) return 0;
  // Without a buffer the call reports the size needed. Callers ask this way first, then call again
  // with a buffer; one that is too small gets 0 and is left untouched.
  if (!data) return static_cast<DWORD>(need);
  if (size < need) return 0;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  data->rdh.rcBound = r->Box();
  if (!rects.empty())
    std::memcpy(reinterpret_cast<char*>(data) + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  // A buffer that was large enough is answered with its own size, not the
  // bytes used: callers test the answer against the size they passed.
  return size;
}

// dest may be the same region as src1 or src2, since the result is complete before it is stored.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  Region* d = GetRegion(dest);
  Region* a = GetRegion(src1);
  if (!d || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    *d = *a;
    return d->Kind();
  }
  // Looked up only now because RGN_COPY works without a second source.
  Region* b = GetRegion(src2);
  if (!b) return ERROR;
  *d = Region::Combine(*a, *b, mode);
  return d->Kind();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  Region* r = GetRegion(rgn);
  if (!r) return ERROR;
  r->Offset(dx, dy);
  return r->Kind();
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  Region* r = GetRegion(rgn);
  if (!r) return FALSE;
  *r = Region::FromRect(RECT{left, top, right, bottom});
  return TRUE;
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  Region* r = GetRegion(rgn);
  return r && r->Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
  Region* r = GetRegion(rgn);
  if (!r || !rc) return FALSE;
  // Intersects answers false for swapped edges, so they are put in order here.
  RECT n{std::min(rc->left, rc->right), std::min(rc->top, rc->bottom), std::max(rc->left, rc->right),
         std::max(rc->top, rc->bottom)};
  return r->Intersects(n) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = GetRegion(a);
  Region* rb = GetRegion(b);
  // ERROR is 0, the same as FALSE, so a bad handle reads as not equal.
  if (!ra || !rb) return ERROR;
  return *ra == *rb ? TRUE : FALSE;
}

int GetRgnBox(HRGN rgn, LPRECT rc) {
  Region* r = GetRegion(rgn);
  if (!r || !rc) return ERROR;
  *rc = r->Box();
  return r->Kind();
}

namespace {

// A logical-coordinate region on a DC, in surface coordinates.
Region ToSurfaceRegion(DCObj* d, const Region& r) {
  Region s = r;
  // Only the origins are applied here, with no scaling. In the mirrored case the window and
  // viewport origins for x are already part of mirror(), which is why the Offset after it adds
  // just the DC origin in x.
  if (d->s.layout & LAYOUT_RTL) {
    // Mirror each band's spans.
    int w = d->Extent().cx;
    for (Band& b : s.bands) {
      std::vector<int> xs;
      // Mirrored about the device's width, in wide arithmetic and pinned to
      // the int range like every other offset.
      auto mirror = [&](int x) {
        long long v = static_cast<long long>(w) - (static_cast<long long>(x) - d->s.winOrg.x + d->s.viewOrg.x);
        return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
      };
      // Mirroring reverses the order of the edges, so they are read from the back to stay
      // ascending, and each right edge becomes a left one. With a width of 100 and zero origins,
      // {10, 20, 30, 50} becomes {50, 70, 80, 90}.
      for (size_t i = b.xs.size(); i >= 2; i -= 2) {
        xs.push_back(mirror(b.xs[i - 1]));
        xs.push_back(mirror(b.xs[i - 2]));
      }
      b.xs = xs;
    }
    s.Offset(d->origin.x, static_cast<long long>(d->s.viewOrg.y) - d->s.winOrg.y + d->origin.y);
  } else {
    s.Offset(static_cast<long long>(d->s.viewOrg.x) - d->s.winOrg.x + d->origin.x,
             static_cast<long long>(d->s.viewOrg.y) - d->s.winOrg.y + d->origin.y);
  }
  return s;
}

}  // namespace

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
  DCObj* d = LookupDC(dc);
  Region* r = GetRegion(rgn);
  if (!d || !r || !GetBrush(brush)) return FALSE;
  FillRegionSurface(d, ToSurfaceRegion(d, *r), MakeBrushPaint(d, brush), R2_COPYPEN);
  return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN rgn) {
  DCObj* d = LookupDC(dc);
  Region* r = GetRegion(rgn);
  if (!d || !r) return FALSE;
  // Unlike FillRgn, this takes the brush selected in the DC and honours its raster operation.
  FillRegionSurface(d, ToSurfaceRegion(d, *r), MakeBrushPaint(d, d->s.brush), d->s.rop2);
  return TRUE;
}

BOOL InvertRgn(HDC dc, HRGN rgn) {
  DCObj* d = LookupDC(dc);
  Region* r = GetRegion(rgn);
  if (!d || !r) return FALSE;
  // R2_NOT inverts what is on the surface whatever the brush colour, so the 0 has no effect.
  BrushPaint bp;
  bp.none = false;
  bp.color = 0;
  FillRegionSurface(d, ToSurfaceRegion(d, *r), bp, R2_NOT);
  return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h) {
  DCObj* d = LookupDC(dc);
  Region* r = GetRegion(rgn);
  if (!d || !r || !GetBrush(brush) || w <= 0 || h <= 0) return FALSE;
  // The frame is the region less the region shrunk by w across and h down.
  Region inner = *r;
  // Intersecting with copies moved both ways trims both sides. A 10 by 10 square with w 2 and h 1
  // leaves columns 2 to 7 and rows 1 to 8, so the frame lies wholly inside the region. A rectangle
  // no wider than 2 * w has no inner part and is painted whole.
  for (int dx : {-w, w}) {
    Region m = *r;
    m.Offset(dx, 0);
    inner = Region::Combine(inner, m, RGN_AND);
  }
  for (int dy : {-h, h}) {
    Region m = *r;
    m.Offset(0, dy);
    inner = Region::Combine(inner, m, RGN_AND);
  }
  Region frame = Region::Combine(*r, inner, RGN_DIFF);
  FillRegionSurface(d, ToSurfaceRegion(d, frame), MakeBrushPaint(d, brush), R2_COPYPEN);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Clipping. Clip regions are kept in device coordinates, as SelectClipRgn
// takes them; the rectangle forms take logical coordinates.

namespace {

// Stands in for the clip region when none is selected, so that combining has something to start
// from.
Region DeviceBounds(DCObj* d) {
  SIZE e = d->Extent();
  return Region::FromRect(RECT{0, 0, e.cx, e.cy});
}

// To be called after each change to s.clip. Invalidating first makes Clip() reflect that change,
// and the kind returned is that of Clip(), not of the selected region alone.
int ClipKind(DCObj* d) {
  d->InvalidateClip();
  return d->Clip().Kind();
}

}  // namespace

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
  DCObj* d = LookupDC(dc);
  if (!d || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // No region with RGN_COPY removes the clip; the other modes need an operand and fail.
  if (!rgn) {
    if (mode != RGN_COPY) return ERROR;
    d->s.clip.reset();
    return ClipKind(d);
  }
  Region* r = GetRegion(rgn);
  if (!r) return ERROR;
  if (mode == RGN_COPY) {
    // The DC keeps a copy, so the caller may change or delete its region afterwards.
    d->s.clip = *r;
  } else {
    // With no clip selected, RGN_DIFF therefore cuts a hole in the whole device area.
    Region cur = d->s.clip ? *d->s.clip : DeviceBounds(d);
    d->s.clip = Region::Combine(cur, *r, mode);
  }
  return ClipKind(d);
}

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

// Returns -1 for a bad handle, 0 when no clip is selected and 1 when it was copied. On 0 the
// caller's region is left as it was.
int GetClipRgn(HDC dc, HRGN rgn) {
  DCObj* d = LookupDC(dc);
  Region* r = GetRegion(rgn);
  if (!d || !r) return -1;
  if (!d->s.clip) return 0;
  *r = *d->s.clip;
  return 1;
}

int GetClipBox(HDC dc, LPRECT rc) {
  DCObj* d = LookupDC(dc);
  if (!d || !rc) return ERROR;
  const Region& c = d->Clip();
  RECT b = c.Box();
  if (c.Empty()) {
    *rc = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // Clip() is in surface coordinates, so the DC origin comes off before the mapping to logical
  // ones.
  b.left -= d->origin.x;
  b.right -= d->origin.x;
  b.top -= d->origin.y;
  b.bottom -= d->origin.y;
  POINT a = d->ToLogical(b.left, b.top);
  POINT e = d->ToLogical(b.right, b.bottom);
  // Both ends move by the same amount, so the width is unchanged. The min and max below put the
  // edges back in order where the mapping has swapped them.
  if (d->s.layout & LAYOUT_RTL) {
    a.x += 1;
    e.x += 1;
  }
  *rc = RECT{std::min(a.x, e.x), std::min(a.y, e.y), std::max(a.x, e.x), std::max(a.y, e.y)};
  return c.Kind();
}

namespace {

// IntersectClipRect and ExcludeClipRect: the clip (the whole device when
// there is none) combined with a logical rectangle.
int CombineClipRect(HDC dc, const RECT& rc, int mode) {
  DCObj* d = LookupDC(dc);
  if (!d) return ERROR;
  // FromRect puts the edges in order, so a rectangle given backwards or turned round by the
  // mapping still works.
  Region r = Region::FromRect(d->ToDevice(rc));
  Region cur = d->s.clip ? *d->s.clip : DeviceBounds(d);
  d->s.clip = Region::Combine(cur, r, mode);
  return ClipKind(d);
}

}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  return CombineClipRect(dc, RECT{left, top, right, bottom}, RGN_AND);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  return CombineClipRect(dc, RECT{left, top, right, bottom}, RGN_DIFF);
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  DCObj* d = LookupDC(dc);
  if (!d) return ERROR;
  // The clip is in device coordinates, where x runs against logical x in a mirrored layout, hence
  // the sign change. It is made in wide arithmetic because the lowest int has no positive
  // counterpart. With no clip selected nothing moves, and the current kind is still returned.
  if (d->s.clip) d->s.clip->Offset((d->s.layout & LAYOUT_RTL) ? -static_cast<long long>(dx) : dx, dy);
  return ClipKind(d);
}

BOOL RectVisible(HDC dc, const RECT* rc) {
  DCObj* d = LookupDC(dc);
  if (!d || !rc) return FALSE;
  return d->Clip().Intersects(d->ToSurface(*rc)) ? TRUE : FALSE;
}

BOOL PtVisible(HDC dc, int x, int y) {
  DCObj* d = LookupDC(dc);
  // A bad DC gives -1, distinct from both TRUE and FALSE, whereas RectVisible answers FALSE.
  if (!d) return -1;
  POINT p = d->ToSurface(x, y);
  return d->Clip().Contains(p.x, p.y) ? TRUE : FALSE;
}
