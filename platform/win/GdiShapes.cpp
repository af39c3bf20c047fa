// Lines, pens as stroked, polygons, ellipses, arcs, rectangles and paths.
#include <algorithm>
#include <cmath>

#include "platform/win/GdiObjects.h"
#include "platform/win/LastError.h"

namespace gdi {

namespace {

// The on and off runs of the cosmetic pen styles, in pixels.
std::vector<int> DashPattern(const PenObj* p) {
  switch (p->Style()) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    case PS_USERSTYLE: {
      std::vector<int> v;
      for (DWORD e : p->user) v.push_back(static_cast<int>(std::clamp<DWORD>(e, 1, 1 << 16)));
      if (v.size() & 1) v.insert(v.end(), v.begin(), v.end());
      return v;
    }
    default: return {};
  }
}

bool IsWide(const PenObj* p) { return p->width > 1; }

Region Disc(double cx, double cy, int w, std::pair<int, int> rows) {
  int l = static_cast<int>(std::floor(cx - w / 2.0 + 0.5));
  int t = static_cast<int>(std::floor(cy - w / 2.0 + 0.5));
  return Region::FromRoundRect(l, t, l + w, t + w, w, w, rows.first, rows.second);
}

// A wide pen's stroke as a region: a band along each segment and round joins.
Region WideStroke(const std::vector<POINT>& pts, bool closed, int w, DWORD cap,
                  std::pair<int, int> rows = {INT32_MIN, INT32_MAX}) {
  Region r;
  size_t n = pts.size();
  if (n == 0) return r;
  double h = w / 2.0;
  size_t segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    POINT a = pts[i], b = pts[(i + 1) % n];
    double ax = a.x + 0.5, ay = a.y + 0.5, bx = b.x + 0.5, by = b.y + 0.5;
    double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    if (len == 0) continue;
    double ux = dx / len, uy = dy / len;
    double nx = -uy * h, ny = ux * h;
    bool first = i == 0 && !closed, last = i + 1 == segs && !closed;
    if (cap == PS_ENDCAP_SQUARE) {
      if (first) ax -= ux * h, ay -= uy * h;
      if (last) bx += ux * h, by += uy * h;
    }
    std::vector<Region::PointF> q{{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}};
    r = Region::Combine(r, Region::FromPolygonsF({q}, WINDING, rows.first, rows.second), RGN_OR);
  }
  for (size_t i = 0; i < n; ++i) {
    bool end = !closed && (i == 0 || i + 1 == n);
    if (end && cap != PS_ENDCAP_ROUND) continue;
    r = Region::Combine(r, Disc(pts[i].x + 0.5, pts[i].y + 0.5, w, rows), RGN_OR);
  }
  return r;
}

BrushPaint SolidPaint(uint32_t c) {
  BrushPaint bp;
  bp.none = false;
  bp.color = c;
  return bp;
}

}  // namespace

void StrokePolyline(DCObj* dc, const std::vector<POINT>& pts, bool closed) {
  const PenObj* pen = GetPen(dc->s.pen);
  if (!pen || pen->Style() == static_cast<int>(PS_NULL) || pts.size() < 2) return;
  uint32_t color = PenColor(dc, pen);
  int rop = dc->s.rop2;
  if (IsWide(pen)) {
    FillRegionSurface(dc, WideStroke(pts, closed, pen->width, pen->style & PS_ENDCAP_MASK, RowWindow(dc, pen->width)),
                      SolidPaint(color), rop);
    return;
  }
  std::vector<int> dash = DashPattern(pen);
  bool opaqueGaps = dc->s.bkMode == OPAQUE && pen->Style() != static_cast<int>(PS_ALTERNATE) &&
                    pen->Style() != static_cast<int>(PS_USERSTYLE);
  uint32_t bk = DevicePixel(dc->Target(), ToPixel(Resolve(dc->s.bkColor)));
  long long period = 0;
  for (int v : dash) period += v;
  Surface* t = dc->Target();
  if (!t) return;
  size_t n = pts.size();
  size_t segs = closed ? n : n - 1;
  long long base = 0;  // pixels of the pattern used by the segments before
  for (size_t i = 0; i < segs; ++i) {
    POINT a = pts[i], b = pts[(i + 1) % n];
    LinePixelsIn(a.x, a.y, b.x, b.y, 0, 0, t->width, t->height, [&](int x, int y, long long step) {
      if (dash.empty()) {
        PlotPixel(dc, x, y, color, rop);
        return;
      }
      // Where this pixel falls in the on/off pattern.
      long long p = (base + step) % period;
      size_t k = 0;
      while (p >= dash[k]) p -= dash[k++];
      if ((k & 1) == 0) PlotPixel(dc, x, y, color, rop);
      else if (opaqueGaps) PlotPixel(dc, x, y, bk, rop);
    });
    base += std::max(std::abs(static_cast<long long>(b.x) - a.x), std::abs(static_cast<long long>(b.y) - a.y));
  }
}

void FillPolygons(DCObj* dc, const std::vector<std::vector<POINT>>& polys, int fillMode) {
  BrushPaint bp = MakeBrushPaint(dc, dc->s.brush);
  if (bp.none) return;
  auto rows = RowWindow(dc, 0);
  FillRegionSurface(dc, Region::FromPolygons(polys, fillMode, rows.first, rows.second), bp, dc->s.rop2);
}

void SetCurrentPositionDevice(DCObj* dc, POINT p) { dc->s.curPos = p; }

bool Recording(DCObj* dc) { return dc->path.open; }

void PathMove(DCObj* dc, POINT p) {
  dc->path.pts.push_back(p);
  dc->path.types.push_back(PathData::Move);
}

void PathLine(DCObj* dc, POINT p) {
  if (dc->path.pts.empty()) PathMove(dc, p);
  dc->path.pts.push_back(p);
  dc->path.types.push_back(PathData::Line);
}

void PathClose(DCObj* dc) {
  if (!dc->path.pts.empty()) {
    dc->path.pts.push_back(dc->path.pts.back());
    dc->path.types.push_back(PathData::Close);
  }
}

}  // namespace gdi

using namespace gdi;

namespace {

std::vector<POINT> ToSurfacePoints(DCObj* d, const POINT* pts, size_t n) {
  std::vector<POINT> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = d->ToSurface(pts[i].x, pts[i].y);
  return v;
}

// Records a figure in the path when one is open; otherwise draws nothing.
void RecordFigure(DCObj* d, const std::vector<POINT>& sp, bool closed) {
  if (sp.empty()) return;
  PathMove(d, sp[0]);
  for (size_t i = 1; i < sp.size(); ++i) PathLine(d, sp[i]);
  if (closed) PathClose(d);
}

void FlattenBezier(POINT p0, POINT p1, POINT p2, POINT p3, std::vector<POINT>& out) {
  double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
               std::hypot(p3.x - p2.x, p3.y - p2.y);
  int steps = std::clamp(static_cast<int>(len / 3), 2, 200);
  for (int i = 1; i <= steps; ++i) {
    double t = static_cast<double>(i) / steps, u = 1 - t;
    double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
    double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
    POINT q{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    if (out.empty() || !(out.back() == q)) out.push_back(q);
  }
}

// Points along the ellipse centred on (cx, cy) with radii (ra, rb), from
// angle a0 (counter-clockwise, y up) through `sweep`, appended to `out`:
// how curved shapes go into a path.
void FlattenEllipseArc(double cx, double cy, double ra, double rb, double a0, double sweep, std::vector<POINT>& out) {
  int steps = std::clamp(static_cast<int>(std::fabs(sweep) * std::max(ra, rb) / 3), 4, 256);
  for (int i = 0; i <= steps; ++i) {
    double a = a0 + sweep * i / steps;
    POINT q{static_cast<LONG>(std::lround(cx + ra * std::cos(a))), static_cast<LONG>(std::lround(cy - rb * std::sin(a)))};
    if (out.empty() || !(out.back() == q)) out.push_back(q);
  }
}

// The outer region of a filled shape and the part the brush fills, for the
// selected pen: a null pen leaves the shape one pixel smaller on the right
// and bottom, an inside-frame pen stays within the box, other wide pens
// straddle the outline.
struct ShapeBoxes {
  RECT outer;
  int penWidth = 0;  // 0: no outline
  bool styled = false;
};

ShapeBoxes Boxes(DCObj* d, RECT r) {
  ShapeBoxes s;
  const PenObj* pen = GetPen(d->s.pen);
  int style = pen ? pen->Style() : static_cast<int>(PS_NULL);
  if (style == static_cast<int>(PS_NULL)) {
    // A box of no width or height stays empty rather than turning round
    // to cover the pixel before it.
    s.outer = RECT{r.left, r.top, std::max(r.left, r.right - 1), std::max(r.top, r.bottom - 1)};
    return s;
  }
  int w = std::max(pen->width, 1);
  s.penWidth = w;
  s.styled = w == 1 && style != static_cast<int>(PS_SOLID) && style != static_cast<int>(PS_INSIDEFRAME);
  if (style == static_cast<int>(PS_INSIDEFRAME) || w == 1) {
    s.outer = r;
  } else {
    s.outer = RECT{r.left - (w - 1) / 2, r.top - (w - 1) / 2, r.right + w / 2, r.bottom + w / 2};
  }
  return s;
}

void PaintShape(DCObj* d, const Region& outer, int penWidth, bool styled, const std::vector<POINT>* styledOutline) {
  // Only the surface's rows are painted: the inside is needed only there.
  auto rows = RowWindow(d, 0);
  Region inner = penWidth > 0 ? outer.Eroded(penWidth, rows.first, rows.second) : outer;
  BrushPaint bp = MakeBrushPaint(d, d->s.brush);
  if (!bp.none) FillRegionSurface(d, styled ? outer.Eroded(1) : inner, bp, d->s.rop2);
  if (penWidth <= 0) return;
  if (styled && styledOutline) {
    StrokePolyline(d, *styledOutline, true);
    return;
  }
  const PenObj* pen = GetPen(d->s.pen);
  BrushPaint pp;
  pp.none = false;
  pp.color = PenColor(d, pen);
  FillRegionSurface(d, Region::Combine(outer, inner, RGN_DIFF), pp, d->s.rop2);
}

RECT Normal(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// Angles measured counter-clockwise with y up, as the arc functions take them.
double AngleOf(double cx, double cy, double x, double y) { return std::atan2(-(y - cy), x - cx); }

bool InSweep(double a, double start, double sweep) {
  double t = std::fmod(a - start, 2 * M_PI);
  if (t < 0) t += 2 * M_PI;
  return t <= sweep;
}

Region Sector(const Region& r, double cx, double cy, double start, double sweep) {
  Region out;
  std::vector<RECT> rects;
  for (const Band& b : r.bands)
    for (int y = b.y0; y < b.y1; ++y)
      for (size_t i = 0; i < b.xs.size(); i += 2)
        for (int x = b.xs[i]; x < b.xs[i + 1]; ++x)
          if (InSweep(AngleOf(cx, cy, x + 0.5, y + 0.5), start, sweep)) rects.push_back(RECT{x, y, x + 1, y + 1});
  return Region::FromRects(rects.data(), rects.size());
}

struct ArcGeom {
  RECT box;
  double cx, cy, start, sweep;
  POINT ps, pe;  // where the radials meet the ellipse
  bool ccw;      // the sweep from `start` runs from ps (else from pe)
};

ArcGeom MakeArc(DCObj* d, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  ArcGeom g;
  g.box = Normal(d->ToSurface(RECT{l, t, r, b}));
  POINT s = d->ToSurface(xs, ys), e = d->ToSurface(xe, ye);
  g.cx = (g.box.left + g.box.right) / 2.0;
  g.cy = (g.box.top + g.box.bottom) / 2.0;
  double a0 = AngleOf(g.cx, g.cy, s.x, s.y), a1 = AngleOf(g.cx, g.cy, e.x, e.y);
  bool ccw = d->s.arcDir == AD_COUNTERCLOCKWISE;
  if (d->s.layout & LAYOUT_RTL) ccw = !ccw;
  if (!ccw) std::swap(a0, a1);
  g.ccw = ccw;
  g.start = a0;
  double sw = std::fmod(a1 - a0, 2 * M_PI);
  if (sw <= 0) sw += 2 * M_PI;
  g.sweep = sw;
  double ra = (g.box.right - g.box.left - 1) / 2.0, rb = (g.box.bottom - g.box.top - 1) / 2.0;
  auto onEllipse = [&](POINT p) {
    double ang = AngleOf(g.cx, g.cy, p.x, p.y);
    // Where the radial through the point crosses the ellipse.
    double c = std::cos(ang), sn = std::sin(ang);
    double k = ra > 0 && rb > 0 ? 1.0 / std::sqrt(c * c / (ra * ra) + sn * sn / (rb * rb)) : 0;
    return POINT{static_cast<LONG>(std::lround(g.cx - 0.5 + k * c)), static_cast<LONG>(std::lround(g.cy - 0.5 - k * sn))};
  };
  g.ps = onEllipse(s);
  g.pe = onEllipse(e);
  return g;
}

enum class ArcKind { Arc, Pie, Chord };

BOOL DrawArcShape(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind, bool arcTo) {
  DCObj* d = LookupDC(dc);
  if (!d) return FALSE;
  ArcGeom g = MakeArc(d, l, t, r, b, xs, ys, xe, ye);
  if (Recording(d)) {
    // The arc from the start radial to the end one, on the same pixel
    // ellipse as the outline, with the lines of its kind.
    std::vector<POINT> arc;
    double ra = (g.box.right - g.box.left - 1) / 2.0, rb = (g.box.bottom - g.box.top - 1) / 2.0;
    FlattenEllipseArc(g.cx - 0.5, g.cy - 0.5, ra, rb, g.start, g.sweep, arc);
    if (!g.ccw) std::reverse(arc.begin(), arc.end());
    if (kind == ArcKind::Pie)
      arc.insert(arc.begin(), POINT{static_cast<LONG>(std::floor(g.cx)), static_cast<LONG>(std::floor(g.cy))});
    if (arcTo) {
      if (d->path.pts.empty()) PathMove(d, d->ToSurface(d->s.curPos.x, d->s.curPos.y));
      for (const POINT& q : arc) PathLine(d, q);
      d->s.curPos = d->ToLogical(arc.back().x - d->origin.x, arc.back().y - d->origin.y);
    } else {
      RecordFigure(d, arc, kind != ArcKind::Arc);
    }
    return TRUE;
  }
  if (g.box.right - g.box.left < 2 || g.box.bottom - g.box.top < 2) return TRUE;
  const PenObj* pen = GetPen(d->s.pen);
  int pw = pen && pen->Style() != static_cast<int>(PS_NULL) ? std::max(pen->width, 1) : 0;
  auto rows = RowWindow(d, pw);
  Region ell = Region::FromRoundRect(g.box.left, g.box.top, g.box.right, g.box.bottom, g.box.right - g.box.left,
                                     g.box.bottom - g.box.top, rows.first, rows.second);
  // Only the columns near the surface matter; the sector test goes pixel by pixel.
  int cols = d->Target() ? d->Target()->width : 0;
  ell = Region::Combine(ell, Region::FromRect(RECT{-pw - 2, rows.first, cols + pw + 2, rows.second}), RGN_AND);
  // The rows around the surface were needed to shrink the ellipse by the
  // pen; what is painted, and tested pixel by pixel, is only the surface's.
  auto visible = RowWindow(d, 0);
  Region inner = pw ? ell.Eroded(pw, visible.first, visible.second) : ell;
  ell = Region::Combine(ell, Region::FromRect(RECT{-pw - 2, visible.first, cols + pw + 2, visible.second}), RGN_AND);
  Region ring = pw ? Region::Combine(ell, inner, RGN_DIFF) : Region();
  // The arc runs from the start radial to the end radial in either
  // direction: ArcTo's line goes to the start and the position ends at the end.
  if (arcTo) {
    POINT cur = d->ToSurface(d->s.curPos.x, d->s.curPos.y);
    StrokePolyline(d, {cur, g.ps}, false);
  }
  if (kind != ArcKind::Arc) {
    Region fill;
    if (kind == ArcKind::Pie) {
      fill = Sector(ell, g.cx, g.cy, g.start, g.sweep);
    } else {
      // The part of the ellipse on the arc's side of the chord.
      std::vector<Region::PointF> poly;
      // From the end of the chord where the sweep starts round to the other.
      POINT from = g.ccw ? g.ps : g.pe, to = g.ccw ? g.pe : g.ps;
      poly.push_back({from.x + 0.5, from.y + 0.5});
      int steps = 64;
      for (int i = 0; i <= steps; ++i) {
        double a = g.start + g.sweep * i / steps;
        double ra = (g.box.right - g.box.left) / 2.0 + 1, rb = (g.box.bottom - g.box.top) / 2.0 + 1;
        poly.push_back({g.cx + ra * std::cos(a) * 1.5, g.cy - rb * std::sin(a) * 1.5});
      }
      poly.push_back({to.x + 0.5, to.y + 0.5});
      fill = Region::Combine(ell, Region::FromPolygonsF({poly}, WINDING, rows.first, rows.second), RGN_AND);
    }
    BrushPaint bp = MakeBrushPaint(d, d->s.brush);
    if (!bp.none) FillRegionSurface(d, pw ? Region::Combine(fill, ring, RGN_DIFF) : fill, bp, d->s.rop2);
  }
  if (pw) {
    BrushPaint pp;
    pp.none = false;
    pp.color = PenColor(d, pen);
    FillRegionSurface(d, Sector(ring, g.cx, g.cy, g.start, g.sweep), pp, d->s.rop2);
    POINT c{static_cast<LONG>(std::floor(g.cx)), static_cast<LONG>(std::floor(g.cy))};
    if (kind == ArcKind::Pie) StrokePolyline(d, {g.ps, c, g.pe}, false);
    if (kind == ArcKind::Chord) StrokePolyline(d, {g.ps, g.pe}, false);
  }
  if (arcTo) d->s.curPos = d->ToLogical(g.pe.x - d->origin.x, g.pe.y - d->origin.y);
  return TRUE;
}

}  // namespace

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
  DCObj* d = LookupDC(dc);
  if (!d) return FALSE;
  if (old) *old = d->s.curPos;
  d->s.curPos = POINT{x, y};
  if (Recording(d)) PathMove(d, d->ToSurface(x, y));
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  DCObj* d = LookupDC(dc);
  if (!d) return FALSE;
  POINT a = d->ToSurface(d->s.curPos.x, d->s.curPos.y), b = d->ToSurface(x, y);
  if (Recording(d)) {
    if (d->path.pts.empty()) PathMove(d, a);
    PathLine(d, b);
  } else {
    StrokePolyline(d, {a, b}, false);
  }
  d->s.curPos = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* pts, int count) {
  DCObj* d = LookupDC(dc);
  if (!d || !pts || count < 2) return FALSE;
  std::vector<POINT> sp = ToSurfacePoints(d, pts, static_cast<size_t>(count));
  if (Recording(d)) RecordFigure(d, sp, false);
  else StrokePolyline(d, sp, false);
  return TRUE;
}

namespace {

// The current position and then the given points, on the surface.
std::vector<POINT> FromCurrentPosition(DCObj* d, const POINT* pts, DWORD count) {
  std::vector<POINT> sp{d->ToSurface(d->s.curPos.x, d->s.curPos.y)};
  for (DWORD i = 0; i < count; ++i) sp.push_back(d->ToSurface(pts[i].x, pts[i].y));
  return sp;
}

// PolylineTo and PolyBezierTo: the open figure from the current position,
// into the path or stroked, and the current position moves to `last`.
void DrawFromCurrentPosition(DCObj* d, const std::vector<POINT>& sp, POINT last) {
  if (Recording(d)) {
    if (d->path.pts.empty()) PathMove(d, sp[0]);
    for (size_t i = 1; i < sp.size(); ++i) PathLine(d, sp[i]);
  } else {
    StrokePolyline(d, sp, false);
  }
  d->s.curPos = last;
}

}  // namespace

BOOL PolylineTo(HDC dc, const POINT* pts, DWORD count) {
  DCObj* d = LookupDC(dc);
  if (!d || !pts || count == 0) return FALSE;
  DrawFromCurrentPosition(d, FromCurrentPosition(d, pts, count), pts[count - 1]);
  return TRUE;
}

BOOL PolyPolyline(HDC dc, const POINT* pts, const DWORD* counts, DWORD polyCount) {
  if (!LookupDC(dc) || !pts || !counts) return FALSE;
  size_t at = 0;
  for (DWORD i = 0; i < polyCount; ++i) {
    if (counts[i] < 2) return FALSE;
    Polyline(dc, pts + at, static_cast<int>(counts[i]));
    at += counts[i];
  }
  return TRUE;
}

BOOL PolyPolygon(HDC dc, const POINT* pts, const INT* counts, int polyCount) {
  DCObj* d = LookupDC(dc);
  if (!d || !pts || !counts || polyCount <= 0) return FALSE;
  std::vector<std::vector<POINT>> polys;
  size_t at = 0;
  for (int i = 0; i < polyCount; ++i) {
    if (counts[i] < 2) return FALSE;
    polys.push_back(ToSurfacePoints(d, pts + at, static_cast<size_t>(counts[i])));
    at += static_cast<size_t>(counts[i]);
  }
  if (Recording(d)) {
    for (auto& p : polys) RecordFigure(d, p, true);
    return TRUE;
  }
  FillPolygons(d, polys, d->s.polyFill);
  for (auto& p : polys) StrokePolyline(d, p, true);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* pts, int count) {
  INT c = count;
  return PolyPolygon(dc, pts, &c, 1);
}

BOOL PolyBezier(HDC dc, const POINT* pts, DWORD count) {
  DCObj* d = LookupDC(dc);
  if (!d || !pts || count < 4 || (count - 1) % 3 != 0) return FALSE;
  std::vector<POINT> sp = ToSurfacePoints(d, pts, count);
  std::vector<POINT> flat{sp[0]};
  for (DWORD i = 0; i + 3 < count; i += 3) FlattenBezier(sp[i], sp[i + 1], sp[i + 2], sp[i + 3], flat);
  if (Recording(d)) RecordFigure(d, flat, false);
  else StrokePolyline(d, flat, false);
  return TRUE;
}

BOOL PolyBezierTo(HDC dc, const POINT* pts, DWORD count) {
  DCObj* d = LookupDC(dc);
  if (!d || !pts || count < 3 || count % 3 != 0) return FALSE;
  std::vector<POINT> sp = FromCurrentPosition(d, pts, count);
  std::vector<POINT> flat{sp[0]};
  for (size_t i = 0; i + 3 < sp.size(); i += 3) FlattenBezier(sp[i], sp[i + 1], sp[i + 2], sp[i + 3], flat);
  DrawFromCurrentPosition(d, flat, pts[count - 1]);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  DCObj* d = LookupDC(dc);
  if (!d) return FALSE;
  RECT r = Normal(d->ToSurface(RECT{left, top, right, bottom}));
  if (Recording(d)) {
    RecordFigure(d, {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}}, true);
    return TRUE;
  }
  ShapeBoxes s = Boxes(d, r);
  std::vector<POINT> outline{{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
  PaintShape(d, Region::FromRect(s.outer), s.penWidth, s.styled, &outline);
  return TRUE;
}

namespace {

// RoundRect and Ellipse: rounded corners of we by he, or (ellipse) corners
// as wide and tall as the shape's outer box, which is an ellipse.
BOOL RoundShape(HDC dc, const RECT& logical, int we, int he, bool ellipse) {
  DCObj* d = LookupDC(dc);
  if (!d) return FALSE;
  RECT r = Normal(d->ToSurface(logical));
  if (Recording(d)) {
    // The outline through the pixels that Rectangle's would run through:
    // four quarter ellipses joined by the straight sides.
    double L = r.left, T = r.top, R = std::max<double>(r.right - 1, L), B = std::max<double>(r.bottom - 1, T);
    double ra = ellipse ? (R - L) / 2 : std::min(std::fabs(static_cast<double>(we)), R - L) / 2;
    double rb = ellipse ? (B - T) / 2 : std::min(std::fabs(static_cast<double>(he)), B - T) / 2;
    std::vector<POINT> outline;
    FlattenEllipseArc(R - ra, T + rb, ra, rb, 0, M_PI / 2, outline);
    FlattenEllipseArc(L + ra, T + rb, ra, rb, M_PI / 2, M_PI / 2, outline);
    FlattenEllipseArc(L + ra, B - rb, ra, rb, M_PI, M_PI / 2, outline);
    FlattenEllipseArc(R - ra, B - rb, ra, rb, 3 * M_PI / 2, M_PI / 2, outline);
    RecordFigure(d, outline, true);
    return TRUE;
  }
  ShapeBoxes s = Boxes(d, r);
  if (ellipse) we = s.outer.right - s.outer.left, he = s.outer.bottom - s.outer.top;
  auto rows = RowWindow(d, s.penWidth);
  PaintShape(d,
             Region::FromRoundRect(s.outer.left, s.outer.top, s.outer.right, s.outer.bottom, we, he, rows.first,
                                   rows.second),
             s.penWidth, false, nullptr);
  return TRUE;
}

}  // namespace

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int we, int he) {
  return RoundShape(dc, RECT{left, top, right, bottom}, we, he, false);
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  return RoundShape(dc, RECT{left, top, right, bottom}, 0, 0, true);
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc, false);
}
BOOL ArcTo(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc, true);
}
BOOL AngleArc(HDC dc, int x, int y, DWORD radius, float startAngle, float sweepAngle) {
  DCObj* d = LookupDC(dc);
  if (!d || radius > (1u << 27)) return FALSE;
  // An angle that is no number has no arc to draw.
  if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return FALSE;
  // A sweep past a full turn goes round again over the same pixels: we draw
  // one turn and the rest, which ends where the whole sweep ends and keeps
  // the chord count below in range for any float.
  double sweep = sweepAngle;
  if (std::fabs(sweep) > 360.0) sweep = std::copysign(360.0 + std::fmod(std::fabs(sweep), 360.0), sweep);
  // The arc as a polyline of short chords, from the current position on.
  std::vector<POINT> logical{d->s.curPos};
  double a0 = startAngle * M_PI / 180.0, sw = sweep * M_PI / 180.0;
  int steps = std::clamp(static_cast<int>(std::fabs(sw) * radius / 2.0), 1, 720);
  for (int i = 0; i <= steps; ++i) {
    double a = a0 + sw * i / steps;
    logical.push_back(POINT{static_cast<LONG>(std::lround(x + radius * std::cos(a))),
                            static_cast<LONG>(std::lround(y - radius * std::sin(a)))});
  }
  std::vector<POINT> sp = ToSurfacePoints(d, logical.data(), logical.size());
  if (Recording(d)) {
    if (d->path.pts.empty()) PathMove(d, sp[0]);
    for (size_t i = 1; i < sp.size(); ++i) PathLine(d, sp[i]);
  } else {
    StrokePolyline(d, sp, false);
  }
  d->s.curPos = logical.back();
  return TRUE;
}

BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie, false);
}
BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return DrawArcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord, false);
}

namespace {

// FillRect and friends take a system colour index plus one in place of a brush.
HBRUSH BrushArg(HBRUSH b) {
  uintptr_t v = reinterpret_cast<uintptr_t>(b);
  if (v > 0 && v <= static_cast<uintptr_t>(COLOR_MENUBAR) + 1) return GetSysColorBrush(static_cast<int>(v - 1));
  return b;
}

}  // namespace

int FillRect(HDC dc, const RECT* rc, HBRUSH brush) {
  DCObj* d = LookupDC(dc);
  brush = BrushArg(brush);
  if (!d || !rc || !GetBrush(brush)) return 0;
  if (rc->left >= rc->right || rc->top >= rc->bottom) return 1;
  RECT r = d->ToSurface(*rc);
  BrushPaint bp = MakeBrushPaint(d, brush);
  Surface* t = d->Target();
  if (!t) return 0;
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, t->height); ++y)
    FillSpan(d, y, r.left, r.right, bp, R2_COPYPEN);
  return 1;
}

int FrameRect(HDC dc, const RECT* rc, HBRUSH brush) {
  DCObj* d = LookupDC(dc);
  brush = BrushArg(brush);
  if (!d || !rc || !GetBrush(brush)) return 0;
  if (rc->left >= rc->right || rc->top >= rc->bottom) return 1;
  RECT r = d->ToSurface(*rc);
  Region outer = Region::FromRect(r);
  // A rectangle one pixel wide or tall is all frame: its inside is empty,
  // not turned round to cover it.
  RECT in{r.left + 1, r.top + 1, std::max(r.left + 1, r.right - 1), std::max(r.top + 1, r.bottom - 1)};
  Region frame = Region::Combine(outer, Region::FromRect(in), RGN_DIFF);
  FillRegionSurface(d, frame, MakeBrushPaint(d, brush), R2_COPYPEN);
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* rc) {
  if (!rc) return FALSE;
  return PatBlt(dc, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC dc, const RECT* rc) {
  DCObj* d = LookupDC(dc);
  if (!d || !rc) return FALSE;
  RECT r = Normal(d->ToSurface(*rc));
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
  Surface* t = d->Target();
  if (!t) return FALSE;
  // Every other pixel of the frame, counted from the top-left corner, is
  // inverted; each pixel at most once, so that a second call restores it.
  auto flip = [&](int x, int y) {
    if (((x - r.left) + (y - r.top)) & 1) return;
    if (x < 0 || y < 0 || x >= t->width || y >= t->height || !d->Clip().Contains(x, y)) return;
    uint32_t v = t->Get(x, y) ^ 0x00FFFFFF;
    if (t->Is32()) t->Row32(y)[x] = v;
    else t->Put(x, y, v & 0xFFFFFF);
  };
  for (int x = r.left; x < r.right; ++x) {
    flip(x, r.top);
    if (r.bottom - 1 > r.top) flip(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    flip(r.left, y);
    if (r.right - 1 > r.left) flip(r.right - 1, y);
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Paths

BOOL BeginPath(HDC dc) {
  DCObj* d = LookupDC(dc);
  if (!d) return FALSE;
  d->path = PathData();
  d->path.open = true;
  return TRUE;
}

BOOL EndPath(HDC dc) {
  DCObj* d = LookupDC(dc);
  if (!d || !d->path.open) return FALSE;
  d->path.open = false;
  d->path.closed = true;
  return TRUE;
}

BOOL AbortPath(HDC dc) {
  DCObj* d = LookupDC(dc);
  if (!d) return FALSE;
  d->path = PathData();
  return TRUE;
}

BOOL CloseFigure(HDC dc) {
  DCObj* d = LookupDC(dc);
  if (!d || !d->path.open) return FALSE;
  PathClose(d);
  return TRUE;
}

namespace {

struct Figure {
  std::vector<POINT> pts;
  bool closed = false;
};

std::vector<Figure> Figures(const PathData& p) {
  std::vector<Figure> out;
  for (size_t i = 0; i < p.pts.size(); ++i) {
    switch (p.types[i]) {
      case PathData::Move: out.push_back(Figure{{p.pts[i]}, false}); break;
      case PathData::Line:
        if (out.empty()) out.push_back(Figure{});
        out.back().pts.push_back(p.pts[i]);
        break;
      case PathData::Close:
        if (!out.empty()) out.back().closed = true;
        break;
    }
  }
  return out;
}

Region PathRegion(DCObj* d) {
  std::vector<std::vector<POINT>> polys;
  for (Figure& f : Figures(d->path))
    if (f.pts.size() >= 2) polys.push_back(f.pts);
  return Region::FromPolygons(polys, d->s.polyFill);
}

}  // namespace

BOOL StrokePath(HDC dc) {
  DCObj* d = LookupDC(dc);
  if (!d || !d->path.closed) return FALSE;
  for (Figure& f : Figures(d->path)) StrokePolyline(d, f.pts, f.closed);
  d->path = PathData();
  return TRUE;
}

namespace {

// FillPath and StrokeAndFillPath: the path's inside with the selected brush,
// then (when asked) every figure closed and stroked; the path is used up.
BOOL FillThePath(HDC dc, bool stroke) {
  DCObj* d = LookupDC(dc);
  if (!d || !d->path.closed) return FALSE;
  BrushPaint bp = MakeBrushPaint(d, d->s.brush);
  if (!bp.none) FillRegionSurface(d, PathRegion(d), bp, d->s.rop2);
  if (stroke)
    for (Figure& f : Figures(d->path)) StrokePolyline(d, f.pts, true);
  d->path = PathData();
  return TRUE;
}

}  // namespace

BOOL FillPath(HDC dc) { return FillThePath(dc, false); }

BOOL StrokeAndFillPath(HDC dc) { return FillThePath(dc, true); }

BOOL FlattenPath(HDC dc) {
  DCObj* d = LookupDC(dc);
  // Curves are flattened as they are recorded.
  return d && d->path.closed ? TRUE : FALSE;
}

BOOL WidenPath(HDC dc) {
  DCObj* d = LookupDC(dc);
  if (!d || !d->path.closed) return FALSE;
  const PenObj* pen = GetPen(d->s.pen);
  if (!pen) return FALSE;
  // The widened path is the outline of the pen's stroke, kept as the
  // rectangles of its region.
  Region all;
  int w = std::max(pen->width, 1);
  for (Figure& f : Figures(d->path)) all = Region::Combine(all, WideStroke(f.pts, f.closed, w, pen->style & PS_ENDCAP_MASK), RGN_OR);
  d->path = PathData();
  d->path.closed = true;
  for (const RECT& r : all.Rects()) {
    PathMove(d, POINT{r.left, r.top});
    PathLine(d, POINT{r.right, r.top});
    PathLine(d, POINT{r.right, r.bottom});
    PathLine(d, POINT{r.left, r.bottom});
    PathClose(d);
  }
  return TRUE;
}

HRGN PathToRegion(HDC dc) {
  DCObj* d = LookupDC(dc);
  if (!d || !d->path.closed) return nullptr;
  Region r = PathRegion(d);
  // The region is in device coordinates.
  r.Offset(-d->origin.x, -d->origin.y);
  d->path = PathData();
  return NewRegion(std::move(r));
}

BOOL SelectClipPath(HDC dc, int mode) {
  DCObj* d = LookupDC(dc);
  if (!d || !d->path.closed) return FALSE;
  HRGN r = PathToRegion(dc);
  int k = ExtSelectClipRgn(dc, r, mode);
  DeleteObject(r);
  return k != ERROR;
}

// ---------------------------------------------------------------------------
// Rectangles

BOOL SetRect(LPRECT rc, int l, int t, int r, int b) {
  if (!rc) return FALSE;
  *rc = RECT{l, t, r, b};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT rc) {
  if (!rc) return FALSE;
  *rc = RECT{};
  return TRUE;
}
BOOL CopyRect(LPRECT dest, const RECT* src) {
  if (!dest || !src) return FALSE;
  *dest = *src;
  return TRUE;
}
namespace {

// An edge moved by d, wrapping round at the ends of the int range as 32-bit
// rectangle arithmetic does: callers move "unbounded" rectangles with edges
// at the limits, and a signed overflow would be undefined.
LONG Moved(LONG edge, long long d) { return static_cast<LONG>(static_cast<uint32_t>(edge) + static_cast<uint32_t>(d)); }

}  // namespace

BOOL InflateRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  *rc = RECT{Moved(rc->left, -static_cast<long long>(dx)), Moved(rc->top, -static_cast<long long>(dy)),
             Moved(rc->right, dx), Moved(rc->bottom, dy)};
  return TRUE;
}
BOOL OffsetRect(LPRECT rc, int dx, int dy) {
  if (!rc) return FALSE;
  *rc = RECT{Moved(rc->left, dx), Moved(rc->top, dy), Moved(rc->right, dx), Moved(rc->bottom, dy)};
  return TRUE;
}
BOOL IsRectEmpty(const RECT* rc) { return !rc || rc->left >= rc->right || rc->top >= rc->bottom; }
BOOL PtInRect(const RECT* rc, POINT p) {
  return rc && p.x >= rc->left && p.x < rc->right && p.y >= rc->top && p.y < rc->bottom;
}
BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (r.left >= r.right || r.top >= r.bottom) {
    *dest = RECT{};
    return FALSE;
  }
  *dest = r;
  return TRUE;
}
BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    *dest = RECT{};
    return FALSE;
  }
  if (ea) *dest = *b;
  else if (eb) *dest = *a;
  else
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
  return TRUE;
}
BOOL SubtractRect(LPRECT dest, const RECT* a, const RECT* b) {
  if (!dest || !a || !b) return FALSE;
  RECT r = *a;
  RECT i;
  if (IntersectRect(&i, a, b)) {
    // Only a subtraction that leaves a rectangle changes it.
    if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    }
  }
  *dest = r;
  if (IsRectEmpty(&r)) {
    *dest = RECT{};
    return FALSE;
  }
  return TRUE;
}
BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && *a == *b; }
