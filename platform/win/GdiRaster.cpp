// Raster operations: brushes as painted, spans through the clip, the block
// transfers with every ternary code, alpha blending, gradients, pixels and
// flood fills.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/win/GdiObjects.h"
#include "platform/win/LastError.h"

namespace gdi {

uint32_t Rop2(int rop2, uint32_t p, uint32_t d) {
  switch (rop2) {
    case R2_COPYPEN: return p;
    case R2_XORPEN: return p ^ d;
    case R2_NOT: return ~d;
    case R2_NOP: return d;
    case R2_BLACK: return 0;
    case R2_WHITE: return 0xFFFFFFFF;
    default: {
      // The code less one is the truth table over (pen, destination), pen high.
      unsigned t = static_cast<unsigned>(rop2 - 1) & 0xF;
      uint32_t r = 0;
      if (t & 1) r |= ~p & ~d;
      if (t & 2) r |= ~p & d;
      if (t & 4) r |= p & ~d;
      if (t & 8) r |= p & d;
      return r;
    }
  }
}

uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  switch (code) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFF;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x33: return ~s;
    case 0x55: return ~d;
    case 0x5A: return p ^ d;
    case 0xC0: return p & s;
    case 0xAA: return d;
    default: {
      // Bit (p<<2 | s<<1 | d) of the code is the answer for those inputs.
      uint32_t r = 0;
      for (int i = 0; i < 8; ++i) {
        if (!(code >> i & 1)) continue;
        uint32_t m = (i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d);
        r |= m;
      }
      return r;
    }
  }
}

bool BrushPaint::At(int x, int y, uint32_t& px) const {
  if (none) return false;
  if (solid) {
    px = color;
    return true;
  }
  int ix = (x - orgX) % pw, iy = (y - orgY) % ph;
  if (ix < 0) ix += pw;
  if (iy < 0) iy += ph;
  size_t i = static_cast<size_t>(iy) * pw + ix;
  if (brush->isMono) {
    bool one = brush->mono[i] != 0;
    if (one && transparentBack) return false;
    px = one ? back : fore;
    return true;
  }
  px = brush->pattern[i];
  return true;
}

uint32_t PenColor(DCObj* dc, const PenObj* pen) {
  COLORREF c = pen->dcPen ? dc->s.dcPen : pen->color;
  return DevicePixel(dc->Target(), ToPixel(Resolve(c)));
}

BrushPaint MakeBrushPaint(DCObj* dc, HBRUSH h) {
  BrushPaint bp;
  const BrushObj* b = GetBrush(h);
  if (!b || b->style == BS_NULL) return bp;
  Surface* t = dc->Target();
  bp.none = false;
  bp.orgX = dc->s.brushOrg.x + dc->origin.x;
  bp.orgY = dc->s.brushOrg.y + dc->origin.y;
  if (b->style == BS_SOLID) {
    bp.color = DevicePixel(t, ToPixel(Resolve(b->dcBrush ? dc->s.dcBrush : b->color)));
    return bp;
  }
  bp.solid = false;
  bp.brush = b;
  bp.pw = b->pw;
  bp.ph = b->ph;
  if (b->style == BS_HATCHED) {
    // Hatch lines in the brush colour; the gaps in the background colour when opaque.
    bp.fore = DevicePixel(t, ToPixel(Resolve(b->color)));
    bp.back = DevicePixel(t, ToPixel(Resolve(dc->s.bkColor)));
    bp.transparentBack = dc->s.bkMode == TRANSPARENT;
  } else {
    bp.fore = DevicePixel(t, ToPixel(Resolve(dc->s.textColor)));
    bp.back = DevicePixel(t, ToPixel(Resolve(dc->s.bkColor)));
  }
  return bp;
}

namespace {

inline void PutPixel(Surface* t, int x, int y, uint32_t v) {
  if (t->Is32()) t->Row32(y)[x] = v;
  else t->Put(x, y, v & 0xFFFFFF);
}

inline uint32_t GetPixelRaw(const Surface* t, int x, int y) { return t->Is32() ? t->Row32(y)[x] : t->Get(x, y); }

}  // namespace

void FillSpan(DCObj* dc, int y, int x0, int x1, const BrushPaint& bp, int rop2) {
  if (bp.none || rop2 == R2_NOP) return;
  Surface* t = dc->Target();
  if (!t || y < 0 || y >= t->height) return;
  ForClipSpans(dc, y, x0, x1, [&](int a, int e) {
    if (t->Is32() && bp.solid && rop2 == R2_COPYPEN) {
      std::fill(t->Row32(y) + a, t->Row32(y) + e, bp.color);
      return;
    }
    if (t->Is32() && bp.solid && rop2 == R2_XORPEN) {
      uint32_t* r = t->Row32(y);
      for (int x = a; x < e; ++x) r[x] ^= bp.color;
      return;
    }
    for (int x = a; x < e; ++x) {
      uint32_t p;
      if (!bp.At(x, y, p)) continue;
      if (rop2 == R2_COPYPEN) PutPixel(t, x, y, p);
      else PutPixel(t, x, y, Rop2(rop2, p, GetPixelRaw(t, x, y)));
    }
  });
}

void FillRegionSurface(DCObj* dc, const Region& rgn, const BrushPaint& bp, int rop2) {
  Surface* t = dc->Target();
  if (!t) return;
  for (const Band& b : rgn.bands) {
    int y0 = std::max(b.y0, 0), y1 = std::min(b.y1, t->height);
    for (int y = y0; y < y1; ++y)
      for (size_t i = 0; i < b.xs.size(); i += 2) FillSpan(dc, y, b.xs[i], b.xs[i + 1], bp, rop2);
  }
}

void PlotPixel(DCObj* dc, int x, int y, uint32_t color, int rop2) {
  Surface* t = dc->Target();
  if (!t || x < 0 || y < 0 || x >= t->width || y >= t->height) return;
  if (!dc->Clip().Contains(x, y)) return;
  if (rop2 == R2_COPYPEN) PutPixel(t, x, y, color);
  else PutPixel(t, x, y, Rop2(rop2, color, GetPixelRaw(t, x, y)));
}

uint32_t SysPixel(int index) { return ToPixel(GetSysColor(index)); }

// The one premultiplied-alpha blend: `s` over `d`, every channel of `s`
// first scaled by the constant alpha (255 leaves it as it is).
inline uint32_t BlendOver(uint32_t s, uint32_t d, unsigned constAlpha) {
  uint32_t out = 0;
  unsigned sc[4];
  for (int c = 0; c < 4; ++c) {
    sc[c] = (s >> (8 * c)) & 0xFF;
    if (constAlpha != 255) sc[c] = (sc[c] * constAlpha + 127) / 255;
  }
  const unsigned inv = 255 - sc[3];
  for (int c = 0; c < 4; ++c) out |= std::min(255u, sc[c] + (((d >> (8 * c)) & 0xFF) * inv + 127) / 255) << (8 * c);
  return out;
}

void BlendPremultiplied(DCObj* dc, int dx, int dy, const Surface& src, int sx, int sy, int w, int h,
                        int constAlpha) {
  Surface* t = dc->Target();
  if (!t) return;
  for (int j = 0; j < h; ++j) {
    int y = dy + j, syy = sy + j;
    if (y < 0 || y >= t->height || syy < 0 || syy >= src.height) continue;
    ForClipSpans(dc, y, dx, dx + w, [&](int a, int e) {
      for (int x = a; x < e; ++x) {
        int sxx = sx + (x - dx);
        if (sxx < 0 || sxx >= src.width) continue;
        uint32_t s = src.Get(sxx, syy);
        if (src.bitCount != 32) s |= 0xFF000000;
        if (s == 0) continue;  // nothing to add: the pixel stays
        PutPixel(t, x, y, BlendOver(s, GetPixelRaw(t, x, y), static_cast<unsigned>(constAlpha)));
      }
    });
  }
}

}  // namespace gdi

using namespace gdi;

// ---------------------------------------------------------------------------
// Block transfers

namespace {

// The end of a span of w pixels from x, kept inside the int range.
inline int SpanEnd(int x, int w) { return static_cast<int>(std::min<long long>(static_cast<long long>(x) + w, INT32_MAX)); }

bool UsesSource(uint8_t c) { return (((c >> 2) ^ c) & 0x33) != 0; }
bool UsesPattern(uint8_t c) { return (((c >> 4) ^ c) & 0x0F) != 0; }

// Reads source pixels as the destination sees them: monochrome to colour
// through the destination's text and background colours, colour to
// monochrome through the source's background colour.
struct SourceReader {
  const Surface* s = nullptr;
  uint32_t monoZero = 0, monoOne = 0xFFFFFF;
  bool toMono = false;
  bool fromMono = false;
  uint32_t srcBk = 0;
  uint32_t Read(int x, int y) const {
    if (fromMono) return s->RawIndex(x, y) ? monoOne : monoZero;
    uint32_t v = s->Is32() ? s->Row32(y)[x] : s->Get(x, y);
    if (toMono) return (v & 0xFFFFFF) == srcBk ? 0xFFFFFF : 0;
    return v;
  }
};

SourceReader MakeReader(DCObj* dst, DCObj* src, const Surface* ss) {
  SourceReader r;
  r.s = ss;
  const Surface* ds = dst->Target();
  bool dMono = ds && ds->bitCount == 1 && ds->IsMono();
  bool sMono = ss->bitCount == 1 && ss->IsMono();
  if (sMono && !dMono) {
    r.fromMono = true;
    r.monoZero = ToPixel(Resolve(dst->s.textColor));
    r.monoOne = ToPixel(Resolve(dst->s.bkColor));
  } else if (sMono && dMono) {
    r.fromMono = true;
  } else if (!sMono && dMono) {
    r.toMono = true;
    r.srcBk = ToPixel(Resolve(src->s.bkColor));
  }
  return r;
}

// A source coordinate a distance from a surface position; positions that
// far out are off every surface, so clamping keeps the answer.
inline int Shifted(int base, long long d) {
  return static_cast<int>(std::clamp<long long>(base + d, INT32_MIN, INT32_MAX));
}

// A negative extent runs left (or up) from its start: the same pixels as
// the positive extent from the far end, mirrored. The arithmetic is wide so
// that an extent of INT_MIN, or one that runs past the int range, stays
// defined; coordinates that far out are off every surface anyway.
void FlipNegative(int& pos, int& extent, bool& flip) {
  if (extent >= 0) return;
  long long start = static_cast<long long>(pos) + extent + 1;
  pos = static_cast<int>(std::max<long long>(start, INT32_MIN));
  extent = extent == INT32_MIN ? INT32_MAX : -extent;
  flip = !flip;
}

// On a mirrored device a rectangle's logical start is its rightmost pixel:
// its leftmost lies `extent` - 1 further left, kept in the int range for
// extents as wide as the range itself (that far out is off every surface).
inline LONG MirroredStart(LONG x, int extent) {
  return static_cast<LONG>(std::max<long long>(static_cast<long long>(x) - (extent - 1LL), INT32_MIN / 2));
}

// The surface position of the leftmost pixel of a rectangle `w` wide whose
// logical start is (x, y).
POINT RectOnSurface(const DCObj* d, int x, int y, int w) {
  POINT o = d->ToSurface(x, y);
  if (d->s.layout & LAYOUT_RTL) o.x = MirroredStart(o.x, w);
  return o;
}

// Whether an image copied onto the DC turns with its mirroring: unless the
// DC keeps its bitmaps' orientation, the first source column lands on the
// logical start, which is the rectangle's right end.
bool MirrorsImages(const DCObj* d) {
  return (d->s.layout & (LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED)) == LAYOUT_RTL;
}

// Maps destination offset i in [0, n) to a source offset in [0, m) for a
// stretch of m source pixels over n destination pixels (nearest sample).
inline int MapStretch(long long i, long long n, long long m) { return static_cast<int>((2 * i + 1) * m / (2 * n)); }

// What a block transfer asks for, in the callers' logical coordinates.
struct TransferArgs {
  DCObj* dest = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  DCObj* src = nullptr;  // null when the codes read no source
  int sx = 0, sy = 0;
  // The source extent of a stretch. Without one the source is as large as
  // the destination and mirrors with it.
  std::optional<SIZE> srcExtent = std::nullopt;
  uint8_t fore = 0xCC, back = 0xCC;  // the codes where the mask has 1 bits and 0 bits
  const BitmapObj* mask = nullptr;   // none: `fore` everywhere
  int mx = 0, my = 0;
};

// How the rows of a transfer are painted.
enum class RowKernel : uint8_t {
  Copy,     // 32-bit source copied unchanged: a memcpy per span
  Sample,   // one source pixel (or none) per destination pixel, through the codes
  Average,  // a shrink that reads every source pixel under a destination pixel
};

// Everything a transfer works out before its first pixel: the rectangles on
// both surfaces after mirroring, the source reader, the brush, the rows that
// land on the surface and the kernel. The row loop then only walks spans.
struct TransferPlan {
  TransferPlan() = default;
  TransferPlan(const TransferPlan&) = delete;  // `source` may point at `copy`
  TransferPlan& operator=(const TransferPlan&) = delete;

  DCObj* d = nullptr;
  Surface* t = nullptr;
  const Surface* source = nullptr;
  SourceReader reader;
  BrushPaint brush;
  uint8_t fore = 0, back = 0;
  const BitmapObj* mask = nullptr;
  int mx = 0, my = 0;
  POINT o{0, 0}, so{0, 0};  // surface positions of the destination and the source
  int w = 0, h = 0, sw = 0, sh = 0;
  bool flipX = false, flipY = false;
  bool needSrc = false;
  bool stretch = false;
  int mode = 0;  // the destination's stretch mode
  RowKernel kernel = RowKernel::Sample;
  int jFirst = 0, jEnd = 0;  // the rows that land on the surface
  // A transfer within one surface reads a copy, so that overlapping
  // rectangles move as a whole.
  Surface copy;
  std::vector<uint8_t> copyBits;

  int SourceRow(int j) const { return Shifted(so.y, MapStretch(flipY ? h - 1 - j : j, h, sh)); }
};

enum class PlanResult : uint8_t { Fail, NothingToPaint, Paint };

PlanResult MakePlan(const TransferArgs& a, TransferPlan& p) {
  DCObj* d = a.dest;
  p.d = d;
  p.t = d->Target();
  if (!p.t) return PlanResult::Fail;
  p.fore = a.fore, p.back = a.back, p.mask = a.mask, p.mx = a.mx, p.my = a.my;
  p.needSrc = UsesSource(a.fore) || UsesSource(a.back);
  bool needPat = UsesPattern(a.fore) || UsesPattern(a.back);
  if (p.needSrc) {
    if (!a.src) return PlanResult::Fail;
    p.source = a.src->Target();
    if (!p.source) return PlanResult::Fail;
  }
  if (a.w == 0 || a.h == 0) return PlanResult::NothingToPaint;
  // Destination extent in surface coordinates; a negative extent mirrors.
  int x = a.x, y = a.y, sx = a.sx, sy = a.sy;
  p.w = a.w, p.h = a.h;
  FlipNegative(x, p.w, p.flipX);
  FlipNegative(y, p.h, p.flipY);
  p.stretch = a.srcExtent.has_value();
  p.sw = p.stretch ? a.srcExtent->cx : p.w;
  p.sh = p.stretch ? a.srcExtent->cy : p.h;
  FlipNegative(sx, p.sw, p.flipX);
  FlipNegative(sy, p.sh, p.flipY);
  if (p.needSrc && (p.sw == 0 || p.sh == 0)) return PlanResult::NothingToPaint;
  p.o = RectOnSurface(d, x, y, p.w);
  if (MirrorsImages(d)) p.flipX = !p.flipX;
  if (p.needSrc) p.so = RectOnSurface(a.src, sx, sy, p.sw);
  if (needPat) p.brush = MakeBrushPaint(d, d->s.brush);
  if (p.needSrc && p.source == p.t) {
    const Surface* t = p.t;
    size_t stride = static_cast<size_t>(std::abs(t->pitch));
    p.copyBits.resize(stride * t->height);
    for (int r = 0; r < t->height; ++r) std::memcpy(p.copyBits.data() + r * stride, t->Row(r), stride);
    p.copy = *t;
    p.copy.base = p.copyBits.data();
    p.copy.pitch = static_cast<ptrdiff_t>(stride);
    p.source = &p.copy;
  }
  if (p.needSrc) p.reader = MakeReader(d, a.src, p.source);
  p.mode = d->s.stretchMode;
  bool shrink = p.stretch && p.needSrc && (p.sw > p.w || p.sh > p.h);
  if (shrink && (p.mode == HALFTONE || p.mode == BLACKONWHITE || p.mode == WHITEONBLACK))
    p.kernel = RowKernel::Average;
  else if (p.needSrc && !needPat && a.fore == 0xCC && a.back == 0xCC && !p.stretch && !p.flipX && !p.flipY &&
           !p.reader.fromMono && !p.reader.toMono && p.t->Is32() && p.source->Is32())
    p.kernel = RowKernel::Copy;
  p.jFirst = std::max(0, -p.o.y);
  p.jEnd = std::min(p.h, p.t->height - p.o.y);
  return PlanResult::Paint;
}

// One destination pixel from its source value `sv`: the code the mask picks,
// the pattern, the ternary operation. Offsets i, j count from the
// destination rectangle's corner.
inline void PutThroughCodes(const TransferPlan& p, int dx, int dy, int i, int j, uint32_t sv) {
  uint8_t code = p.fore;
  if (p.mask) {
    const Surface& m = p.mask->surface;
    int mxx = p.mx + i, myy = p.my + j;
    bool bit = mxx >= 0 && myy >= 0 && mxx < m.width && myy < m.height && m.RawIndex(mxx, myy);
    code = bit ? p.fore : p.back;
  }
  uint32_t pv = 0;
  // A pattern that leaves this pixel (a transparent hatch gap).
  if (UsesPattern(code) && !p.brush.At(dx, dy, pv) && code == 0xF0) return;
  uint32_t r = Rop3(code, pv, sv, GetPixelRaw(p.t, dx, dy));
  if (!p.t->Is32()) r &= 0xFFFFFF;
  PutPixel(p.t, dx, dy, r);
}

// Copy: the span of source row `sy`, cut to the source's width, moved as it is.
void CopyRow(const TransferPlan& p, int dy, int sy, int a, int e) {
  int sxa = p.so.x + (a - p.o.x), sxe = sxa + (e - a);
  int ca = std::max(sxa, 0), ce = std::min(sxe, p.source->width);
  if (ca < ce)
    std::memcpy(p.t->Row32(dy) + a + (ca - sxa), p.source->Row32(sy) + ca, sizeof(uint32_t) * (ce - ca));
}

// Sample: the nearest source pixel of row `sy` (none when the codes read no
// source), mirrored and stretched as planned.
void SampleRow(const TransferPlan& p, int dy, int j, int sy, int a, int e) {
  for (int dx = a; dx < e; ++dx) {
    int i = dx - p.o.x;
    uint32_t sv = 0;
    if (p.needSrc) {
      int ii = p.flipX ? p.w - 1 - i : i;
      int sxx = Shifted(p.so.x, p.stretch ? MapStretch(ii, p.w, p.sw) : ii);
      if (sxx < 0 || sxx >= p.source->width) continue;
      sv = p.reader.Read(sxx, sy);
    }
    PutThroughCodes(p, dx, dy, i, j, sv);
  }
}

// Every source pixel of [x0, x1) x [y0, y1) folded into one as the stretch
// mode says: the rounded mean of each channel (halftone), their AND
// (black on white keeps black) or their OR (white on black keeps white).
uint32_t FoldArea(const TransferPlan& p, int x0, int x1, int y0, int y1) {
  const SourceReader& rd = p.reader;
  if (p.mode == HALFTONE) {
    unsigned long long acc[4] = {0, 0, 0, 0};
    unsigned long long n = 0;
    for (int yy = y0; yy < y1; ++yy)
      for (int xx = x0; xx < x1; ++xx, ++n) {
        uint32_t v = rd.Read(xx, yy);
        for (int c = 0; c < 4; ++c) acc[c] += (v >> (8 * c)) & 0xFF;
      }
    uint32_t sv = 0;
    for (int c = 0; c < 4; ++c) sv |= static_cast<uint32_t>((acc[c] + n / 2) / n) << (8 * c);
    return sv;
  }
  const bool keepBlack = p.mode == BLACKONWHITE;
  uint32_t sv = keepBlack ? 0xFFFFFFFF : 0;
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) {
      if (keepBlack) sv &= rd.Read(xx, yy);
      else sv |= rd.Read(xx, yy);
    }
  return sv;
}

// The source pixels [first, end) under destination offset k (mirrored
// already) of a shrink of m pixels from `base` over n: at least one, then
// cut to [0, limit).
inline std::pair<int, int> Covered(int base, long long k, long long n, long long m, int limit) {
  int first = Shifted(base, k * m / n);
  int end = Shifted(base, (k + 1) * m / n);
  end = std::min(std::max(end, Shifted(first, 1)), limit);
  return {std::max(first, 0), end};
}

// Average: each destination pixel of a shrink from every source pixel that
// falls on it.
void AverageRow(const TransferPlan& p, int dy, int j, int a, int e) {
  auto [y0, y1] = Covered(p.so.y, p.flipY ? p.h - 1 - j : j, p.h, p.sh, p.source->height);
  if (y0 >= y1) return;
  for (int dx = a; dx < e; ++dx) {
    int i = dx - p.o.x;
    auto [x0, x1] = Covered(p.so.x, p.flipX ? p.w - 1 - i : i, p.w, p.sw, p.source->width);
    if (x0 >= x1) continue;
    PutThroughCodes(p, dx, dy, i, j, FoldArea(p, x0, x1, y0, y1));
  }
}

// The one block transfer behind BitBlt, StretchBlt, PatBlt and MaskBlt:
// planned once, then painted row by row through the clip.
bool Transfer(const TransferArgs& args) {
  TransferPlan p;
  switch (MakePlan(args, p)) {
    case PlanResult::Fail: return false;
    case PlanResult::NothingToPaint: return true;
    case PlanResult::Paint: break;
  }
  const int spanEnd = SpanEnd(p.o.x, p.w);
  for (int j = p.jFirst; j < p.jEnd; ++j) {
    const int dy = p.o.y + j;
    if (p.kernel == RowKernel::Average) {
      ForClipSpans(p.d, dy, p.o.x, spanEnd, [&](int a, int e) { AverageRow(p, dy, j, a, e); });
      continue;
    }
    const int sy = p.needSrc ? p.SourceRow(j) : 0;
    if (p.needSrc && (sy < 0 || sy >= p.source->height)) continue;
    if (p.kernel == RowKernel::Copy)
      ForClipSpans(p.d, dy, p.o.x, spanEnd, [&](int a, int e) { CopyRow(p, dy, sy, a, e); });
    else
      ForClipSpans(p.d, dy, p.o.x, spanEnd, [&](int a, int e) { SampleRow(p, dy, j, sy, a, e); });
  }
  return true;
}

}  // namespace

namespace {

// BitBlt and StretchBlt: a source DC, when given, must be one; codes that
// read the source need it. A stretch names its source extent.
BOOL Blit(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, std::optional<SIZE> srcExtent,
          DWORD rop) {
  DCObj* d = LookupDC(dest);
  if (!d) return FALSE;
  uint8_t code = static_cast<uint8_t>(rop >> 16);
  DCObj* s = src ? LookupDC(src) : nullptr;
  if (src && !s) return FALSE;
  if (UsesSource(code) && !s) return FALSE;
  TransferArgs a{.dest = d, .x = x, .y = y, .w = w, .h = h, .src = s, .sx = xSrc, .sy = ySrc,
                 .srcExtent = srcExtent, .fore = code, .back = code};
  return Transfer(a) ? TRUE : FALSE;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, DWORD rop) {
  return Blit(dest, x, y, w, h, src, xSrc, ySrc, std::nullopt, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
  return Blit(dest, x, y, w, h, src, xSrc, ySrc, SIZE{wSrc, hSrc}, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  DCObj* d = LookupDC(dc);
  if (!d) return FALSE;
  uint8_t code = static_cast<uint8_t>(rop >> 16);
  if (UsesSource(code)) return FALSE;
  return Transfer(TransferArgs{.dest = d, .x = x, .y = y, .w = w, .h = h, .fore = code, .back = code}) ? TRUE
                                                                                                      : FALSE;
}

BOOL MaskBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, HBITMAP mask, int xMask, int yMask,
             DWORD rop4) {
  DCObj* d = LookupDC(dest);
  if (!d) return FALSE;
  uint8_t fore = static_cast<uint8_t>(rop4 >> 16);
  uint8_t back = static_cast<uint8_t>(rop4 >> 24);
  const BitmapObj* m = nullptr;
  if (mask) {
    m = GetBitmap(mask);
    if (!m || m->surface.bitCount != 1) return FALSE;
    // The mask must cover the whole rectangle: there is no code for a pixel
    // that it does not reach.
    if (xMask < 0 || yMask < 0 || xMask + std::llabs(static_cast<long long>(w)) > m->surface.width ||
        yMask + std::llabs(static_cast<long long>(h)) > m->surface.height)
      return FALSE;
  } else {
    back = fore;
  }
  DCObj* s = src ? LookupDC(src) : nullptr;
  if (src && !s) return FALSE;
  if ((UsesSource(fore) || UsesSource(back)) && !s) return FALSE;
  TransferArgs a{.dest = d, .x = x, .y = y, .w = w, .h = h, .src = s, .sx = xSrc, .sy = ySrc,
                 .fore = fore, .back = back, .mask = m, .mx = xMask, .my = yMask};
  return Transfer(a) ? TRUE : FALSE;
}

BOOL TransparentBlt(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                    UINT transparent) {
  DCObj* d = LookupDC(dest);
  DCObj* s = LookupDC(src);
  if (!d || !s || w < 0 || h < 0 || wSrc < 0 || hSrc < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Surface* t = d->Target();
  const Surface* ss = s->Target();
  if (!t || !ss) return FALSE;
  if (w == 0 || h == 0 || wSrc == 0 || hSrc == 0) return TRUE;
  uint32_t key = ToPixel(Resolve(transparent)) & 0xFFFFFF;
  POINT o = RectOnSurface(d, x, y, w);
  POINT so = RectOnSurface(s, xSrc, ySrc, wSrc);
  const bool flip = MirrorsImages(d);
  SourceReader rd = MakeReader(d, s, ss);
  for (int j = std::max(0, -o.y); j < std::min(h, t->height - o.y); ++j) {
    int dy = o.y + j;
    int syy = Shifted(so.y, MapStretch(j, h, hSrc));
    if (syy < 0 || syy >= ss->height) continue;
    ForClipSpans(d, dy, o.x, SpanEnd(o.x, w), [&](int a, int e) {
      for (int dx = a; dx < e; ++dx) {
        int i = dx - o.x;
        int sxx = Shifted(so.x, MapStretch(flip ? w - 1 - i : i, w, wSrc));
        if (sxx < 0 || sxx >= ss->width) continue;
        // The key compares the stored colour, before any monochrome conversion.
        uint32_t raw = ss->Get(sxx, syy) & 0xFFFFFF;
        if (raw == key) continue;
        PutPixel(t, dx, dy, rd.Read(sxx, syy));
      }
    });
  }
  return TRUE;
}

BOOL AlphaBlend(HDC dest, int x, int y, int w, int h, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                BLENDFUNCTION bf) {
  DCObj* d = LookupDC(dest);
  DCObj* s = LookupDC(src);
  if (!d || !s || bf.BlendOp != AC_SRC_OVER || w < 0 || h < 0 || wSrc < 0 || hSrc < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Surface* t = d->Target();
  const Surface* ss = s->Target();
  if (!t || !ss) return FALSE;
  POINT so = RectOnSurface(s, xSrc, ySrc, wSrc);
  // The source rectangle must lie inside the source surface, and per-pixel
  // alpha needs a source that has an alpha byte.
  if (so.x < 0 || so.y < 0 || static_cast<long long>(so.x) + wSrc > ss->width ||
      static_cast<long long>(so.y) + hSrc > ss->height || ((bf.AlphaFormat & AC_SRC_ALPHA) && ss->bitCount != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (w == 0 || h == 0 || wSrc == 0 || hSrc == 0) return TRUE;
  bool perPixel = (bf.AlphaFormat & AC_SRC_ALPHA) != 0;
  unsigned ca = bf.SourceConstantAlpha;
  POINT o = RectOnSurface(d, x, y, w);
  const bool flip = MirrorsImages(d);
  for (int j = std::max(0, -o.y); j < std::min(h, t->height - o.y); ++j) {
    int dy = o.y + j;
    int syy = so.y + MapStretch(j, h, hSrc);
    ForClipSpans(d, dy, o.x, SpanEnd(o.x, w), [&](int a, int e) {
      for (int dx = a; dx < e; ++dx) {
        int i = dx - o.x;
        int sxx = so.x + MapStretch(flip ? w - 1 - i : i, w, wSrc);
        uint32_t sv = ss->Get(sxx, syy);
        uint32_t dv = GetPixelRaw(t, dx, dy);
        if (perPixel) {
          PutPixel(t, dx, dy, BlendOver(sv, dv, ca));
          continue;
        }
        unsigned sc[4], dc4[4];
        for (int c = 0; c < 4; ++c) sc[c] = (sv >> (8 * c)) & 0xFF, dc4[c] = (dv >> (8 * c)) & 0xFF;
        // Without per-pixel alpha the constant alpha mixes the two.
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
          unsigned sv2 = c == 3 && ss->bitCount != 32 ? 0 : sc[c];
          out |= ((sv2 * ca + dc4[c] * (255 - ca) + 127) / 255) << (8 * c);
        }
        PutPixel(t, dx, dy, out);
      }
    });
  }
  return TRUE;
}

BOOL GradientFill(HDC dc, TRIVERTEX* v, ULONG nv, void* mesh, ULONG nMesh, ULONG mode) {
  DCObj* d = LookupDC(dc);
  if (!d || !v || !mesh || nv == 0) return FALSE;
  Surface* t = d->Target();
  if (!t) return FALSE;
  auto pix = [](double r, double g, double b, double a) {
    auto c = [](double x) { return static_cast<uint32_t>(std::clamp(x / 256.0, 0.0, 255.0)); };
    return c(b) | (c(g) << 8) | (c(r) << 16) | (c(a) << 24);
  };
  if (mode == GRADIENT_FILL_RECT_H || mode == GRADIENT_FILL_RECT_V) {
    const GRADIENT_RECT* rs = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG k = 0; k < nMesh; ++k) {
      if (rs[k].UpperLeft >= nv || rs[k].LowerRight >= nv) return FALSE;
      const TRIVERTEX& a = v[rs[k].UpperLeft];
      const TRIVERTEX& b = v[rs[k].LowerRight];
      RECT r = d->ToSurface(RECT{a.x, a.y, b.x, b.y});
      const TRIVERTEX& first = (a.x <= b.x && mode == GRADIENT_FILL_RECT_H) || (a.y <= b.y && mode == GRADIENT_FILL_RECT_V) ? a : b;
      const TRIVERTEX& last = &first == &a ? b : a;
      int len = mode == GRADIENT_FILL_RECT_H ? r.right - r.left : r.bottom - r.top;
      for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, t->height); ++y) {
        ForClipSpans(d, y, r.left, r.right, [&](int x0, int x1) {
          for (int x = x0; x < x1; ++x) {
            int pos = mode == GRADIENT_FILL_RECT_H ? x - r.left : y - r.top;
            double f = len > 1 ? static_cast<double>(pos) / (len - 1) : 0.0;
            if (d->s.layout & LAYOUT_RTL && mode == GRADIENT_FILL_RECT_H) f = 1.0 - f;
            uint32_t px = pix(first.Red + (last.Red - first.Red) * f, first.Green + (last.Green - first.Green) * f,
                              first.Blue + (last.Blue - first.Blue) * f, first.Alpha + (last.Alpha - first.Alpha) * f);
            PutPixel(t, x, y, t->Is32() ? px : px & 0xFFFFFF);
          }
        });
      }
    }
    return TRUE;
  }
  if (mode != GRADIENT_FILL_TRIANGLE) return FALSE;
  const GRADIENT_TRIANGLE* ts = static_cast<const GRADIENT_TRIANGLE*>(mesh);
  for (ULONG k = 0; k < nMesh; ++k) {
    if (ts[k].Vertex1 >= nv || ts[k].Vertex2 >= nv || ts[k].Vertex3 >= nv) return FALSE;
    const TRIVERTEX* tv[3] = {&v[ts[k].Vertex1], &v[ts[k].Vertex2], &v[ts[k].Vertex3]};
    POINT p[3];
    for (int i = 0; i < 3; ++i) p[i] = d->ToSurface(tv[i]->x, tv[i]->y);
    double den = static_cast<double>(p[1].y - p[2].y) * (p[0].x - p[2].x) +
                 static_cast<double>(p[2].x - p[1].x) * (p[0].y - p[2].y);
    if (den == 0) continue;
    auto rows = RowWindow(d, 0);
    Region tri = Region::FromPolygons({{p[0], p[1], p[2]}}, ALTERNATE, rows.first, rows.second);
    for (const Band& b : tri.bands)
      for (int y = std::max(b.y0, 0); y < std::min(b.y1, t->height); ++y)
        for (size_t i = 0; i < b.xs.size(); i += 2)
          ForClipSpans(d, y, b.xs[i], b.xs[i + 1], [&](int x0, int x1) {
            for (int x = x0; x < x1; ++x) {
              double px = x + 0.5, py = y + 0.5;
              double l0 = ((p[1].y - p[2].y) * (px - p[2].x) + (p[2].x - p[1].x) * (py - p[2].y)) / den;
              double l1 = ((p[2].y - p[0].y) * (px - p[2].x) + (p[0].x - p[2].x) * (py - p[2].y)) / den;
              double l2 = 1.0 - l0 - l1;
              auto mix = [&](COLOR16 TRIVERTEX::*c) {
                return tv[0]->*c * l0 + tv[1]->*c * l1 + tv[2]->*c * l2;
              };
              uint32_t out = pix(mix(&TRIVERTEX::Red), mix(&TRIVERTEX::Green), mix(&TRIVERTEX::Blue),
                                 mix(&TRIVERTEX::Alpha));
              PutPixel(t, x, y, t->Is32() ? out : out & 0xFFFFFF);
            }
          });
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Pixels and flood fills

namespace {

// The surface under a logical point and the point on it, or null when the
// point lies outside the surface or the clip.
Surface* VisiblePixel(HDC dc, int x, int y, POINT& p) {
  DCObj* d = LookupDC(dc);
  if (!d) return nullptr;
  Surface* t = d->Target();
  p = d->ToSurface(x, y);
  if (!t || p.x < 0 || p.y < 0 || p.x >= t->width || p.y >= t->height || !d->Clip().Contains(p.x, p.y))
    return nullptr;
  return t;
}

}  // namespace

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  POINT p;
  Surface* t = VisiblePixel(dc, x, y, p);
  if (!t) return CLR_INVALID;
  uint32_t px = DevicePixel(t, ToPixel(Resolve(color)));
  PutPixel(t, p.x, p.y, px);
  return ToColor(t->Get(p.x, p.y));
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC dc, int x, int y) {
  POINT p;
  Surface* t = VisiblePixel(dc, x, y, p);
  if (!t) return CLR_INVALID;
  return ToColor(t->Get(p.x, p.y));
}

BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type) {
  DCObj* d = LookupDC(dc);
  if (!d || (type != FLOODFILLBORDER && type != FLOODFILLSURFACE)) return FALSE;
  Surface* t = d->Target();
  if (!t) return FALSE;
  POINT p = d->ToSurface(x, y);
  const Region& clip = d->Clip();
  if (p.x < 0 || p.y < 0 || p.x >= t->width || p.y >= t->height || !clip.Contains(p.x, p.y)) return FALSE;
  uint32_t key = DevicePixel(t, ToPixel(Resolve(color))) & 0xFFFFFF;
  auto inside = [&](int px, int py) {
    uint32_t c = t->Get(px, py) & 0xFFFFFF;
    return type == FLOODFILLBORDER ? c != key : c == key;
  };
  if (!inside(p.x, p.y)) return FALSE;
  // Find the area first, then paint it, so that a brush that happens to
  // paint the key colour cannot make the fill run away.
  std::vector<uint8_t> seen(static_cast<size_t>(t->width) * t->height, 0);
  std::vector<POINT> stack{p};
  std::vector<RECT> spans;
  while (!stack.empty()) {
    POINT q = stack.back();
    stack.pop_back();
    size_t row = static_cast<size_t>(q.y) * t->width;
    if (seen[row + q.x]) continue;
    int l = q.x, r = q.x;
    while (l > 0 && !seen[row + l - 1] && inside(l - 1, q.y) && clip.Contains(l - 1, q.y)) --l;
    while (r + 1 < t->width && !seen[row + r + 1] && inside(r + 1, q.y) && clip.Contains(r + 1, q.y)) ++r;
    for (int i = l; i <= r; ++i) seen[row + i] = 1;
    spans.push_back(RECT{l, q.y, r + 1, q.y + 1});
    for (int ny : {q.y - 1, q.y + 1}) {
      if (ny < 0 || ny >= t->height) continue;
      size_t nrow = static_cast<size_t>(ny) * t->width;
      for (int i = l; i <= r; ++i)
        if (!seen[nrow + i] && inside(i, ny) && clip.Contains(i, ny)) stack.push_back(POINT{i, ny});
    }
  }
  BrushPaint bp = MakeBrushPaint(d, d->s.brush);
  for (const RECT& s : spans) FillSpan(d, s.top, s.left, s.right, bp, R2_COPYPEN);
  return TRUE;
}

BOOL FloodFill(HDC dc, int x, int y, COLORREF color) { return ExtFloodFill(dc, x, y, color, FLOODFILLBORDER); }
