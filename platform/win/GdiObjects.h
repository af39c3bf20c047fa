#pragma once
// The inside of the graphics layer: the handle table, the objects behind
// the handles, surfaces, regions and the device-context state. Only the
// graphics sources, the image list and (later) the window system include it.
// Data members are camelCase and member functions PascalCase, throughout.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <utility>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win/Gdi.h"

namespace gdi {

// ---------------------------------------------------------------------------
// Pixels: 0xAARRGGBB in memory order B, G, R, A.

inline uint32_t ToPixel(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF ToColor(uint32_t px) { return ((px >> 16) & 0xFF) | (px & 0xFF00) | ((px & 0xFF) << 16); }
// A COLORREF as drawn: palette-relative forms become plain colours.
COLORREF Resolve(COLORREF c);

// A rectangle of pixels that drawing goes into: a bitmap's bits, or a
// window's surface owned by the window system. Row y starts at base + y * pitch
// (pitch is negative for bottom-up bitmaps).
struct Surface {
  int width = 0, height = 0;
  int bitCount = 32;
  uint8_t* base = nullptr;
  ptrdiff_t pitch = 0;
  std::vector<RGBQUAD> colors;  // colour table of 1, 4 and 8 bit surfaces
  bool monoDDB = false;         // a monochrome device bitmap: text and background colours apply
  bool rgb565 = false;          // a 16-bit surface with six bits of green (else five of each)

  uint8_t* Row(int y) const { return base + y * pitch; }
  uint32_t* Row32(int y) const { return reinterpret_cast<uint32_t*>(base + y * pitch); }
  bool Is32() const { return bitCount == 32; }
  // A 1-bit surface whose 0 is black and 1 is white: the monochrome rules apply.
  bool IsMono() const;
  uint32_t Get(int x, int y) const;        // as 0xAARRGGBB
  void Put(int x, int y, uint32_t px);     // mapped to the nearest colour of the format
  int RawIndex(int x, int y) const;        // the stored index of a 1/4/8-bit pixel
  void PutIndex(int x, int y, int index);  // the stored index of a 1/4/8-bit pixel
  int NearestIndex(uint32_t px) const;
};

// ---------------------------------------------------------------------------
// Regions: y-x banded rectangles, as the window system's regions are.

struct Band {
  int y0 = 0, y1 = 0;
  std::vector<int> xs;  // pairs [x0, x1), sorted, disjoint, not touching
};

class Region {
 public:
  std::vector<Band> bands;

  static Region FromRect(const RECT& rc);
  static Region FromRects(const RECT* rects, size_t count);
  // Scan conversion of closed polygons with the given fill mode, sampled at
  // pixel centres as Windows does; empty on absurd sizes.
  // Drawing code passes the rows it can see (with a margin), so that shapes
  // far larger than the surface cost only the visible rows.
  static Region FromPolygons(const std::vector<std::vector<POINT>>& polys, int fillMode, int rowLo = INT32_MIN,
                             int rowHi = INT32_MAX);
  struct PointF {
    double x, y;
  };
  // The same for corners at fractional positions (pixel centres at .5).
  static Region FromPolygonsF(const std::vector<std::vector<PointF>>& polys, int fillMode, int rowLo = INT32_MIN,
                              int rowHi = INT32_MAX);
  // Pixels whose 4-neighbours all lie in the region, taken `times` times:
  // the pixels whose diamond of that radius lies in the region. Drawing
  // code passes the rows it can see, so that a wide pen costs only those.
  Region Eroded(int times, int rowLo = INT32_MIN, int rowHi = INT32_MAX) const;
  // The pixel rows of an ellipse or round rectangle inside [l, r) x [t, b),
  // with corners we by he (sizes beyond the rectangle are its own).
  static Region FromRoundRect(int l, int t, int r, int b, long long we, long long he, int rowLo = INT32_MIN,
                              int rowHi = INT32_MAX);

  bool Empty() const { return bands.empty(); }
  RECT Box() const;
  int Kind() const;  // NULLREGION, SIMPLEREGION, COMPLEXREGION
  size_t RectCount() const;
  std::vector<RECT> Rects() const;
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& rc) const;
  // Moves the region; an offset that would carry coordinates out of the int
  // range (far beyond any surface) pins them at its edge, and what is
  // pinned together vanishes.
  void Offset(long long dx, long long dy);
  // One of RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF.
  static Region Combine(const Region& a, const Region& b, int mode);
  const Band* BandAt(int y) const;
  friend bool operator==(const Region& a, const Region& b);
};

// ---------------------------------------------------------------------------
// Objects

enum class Kind : uint8_t { DC, Bitmap, Pen, Brush, Font, Region, Palette, Icon };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  // How many device contexts have it selected. Stock objects are selected
  // into the DCs of every thread, so the count is kept atomically.
  std::atomic<int> selected{0};
};

struct BitmapObj : Object {
  BitmapObj() : Object(Kind::Bitmap) {}
  Surface surface;
  std::vector<uint8_t> storage;  // holds the bits (8-byte aligned start)
  bool dib = false;
  bool topDown = false;
  int bmWidthBytes = 0;  // scan line of GetBitmapBits: DDBs pad to 2 bytes, DIBs to 4
  HDC selectedInto = nullptr;
  SIZE dimension;
  BITMAPINFOHEADER header;  // of a DIB section
  DWORD masks[3] = {0, 0, 0};  // of a BI_BITFIELDS DIB section, as it was made
};

// The red, green and blue masks that the plain layout of a depth above 8
// bits implies: 5-5-5 for 16 bits, 8-8-8 for 24 and 32.
const DWORD* PlainMasks(int bitCount);

struct PenObj : Object {
  PenObj() : Object(Kind::Pen) {}
  DWORD style = PS_SOLID;  // the whole style word
  int width = 1;
  COLORREF color = 0;
  bool ext = false;  // made by ExtCreatePen: GetObject answers EXTLOGPEN
  UINT brushStyle = BS_SOLID;
  ULONG_PTR hatch = 0;
  std::vector<DWORD> user;  // PS_USERSTYLE entries
  bool dcPen = false;       // the stock DC_PEN: colour from the DC
  int Style() const { return static_cast<int>(style & PS_STYLE_MASK); }
};

struct BrushObj : Object {
  BrushObj() : Object(Kind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  ULONG_PTR lbHatch = 0;  // GetObject answer for pattern brushes
  // An 8x8 (or bitmap-sized) pattern; mono patterns take the DC's colours.
  int pw = 0, ph = 0;
  std::vector<uint32_t> pattern;  // colour patterns
  std::vector<uint8_t> mono;      // 0/1 per pixel for monochrome patterns
  bool isMono = false;
  bool dcBrush = false;
  bool sysColor = false;  // the brushes of GetSysColorBrush are never deleted
};

struct PaletteObj : Object {
  PaletteObj() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

struct IconObj : Object {
  IconObj() : Object(Kind::Icon) {}
  bool isIcon = true;
  DWORD hotX = 0, hotY = 0;
  HBITMAP color = nullptr;  // owned copies
  HBITMAP mask = nullptr;
  int width = 0, height = 0;
};

struct RegionObj : Object {
  RegionObj() : Object(Kind::Region) {}
  Region rgn;
};

struct FontObj;  // GdiText.cpp

// The state SaveDC keeps.
struct DCState {
  HBITMAP bitmap = nullptr;
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HGDIOBJ font = nullptr;
  HPALETTE palette = nullptr;
  COLORREF textColor = 0, bkColor = 0xFFFFFF;
  int bkMode = OPAQUE, rop2 = R2_COPYPEN, stretchMode = BLACKONWHITE, polyFill = ALTERNATE,
      arcDir = AD_COUNTERCLOCKWISE, mapMode = MM_TEXT;
  POINT brushOrg, curPos, viewOrg, winOrg;
  UINT textAlign = 0;
  int charExtra = 0;
  DWORD layout = 0;
  COLORREF dcBrush = 0xFFFFFF, dcPen = 0;
  std::optional<Region> clip;  // device coordinates; none = whole device
};

struct PathData {
  enum PointType : uint8_t { Move, Line, Close };
  std::vector<POINT> pts;  // surface coordinates, curves already flattened
  std::vector<uint8_t> types;
  bool open = false;    // between BeginPath and EndPath
  bool closed = false;  // EndPath done: a path is ready to use
};

// The page of a printer DC, in its device pixels.
struct PrinterPage {
  int dpi = 300;
  SIZE physical;    // the whole sheet
  POINT offset;     // where the printable area starts on it
  SIZE printable;
};

struct DCObj : Object {
  DCObj() : Object(Kind::DC) {}
  DCState s;
  std::optional<PrinterPage> printer;  // answers GetDeviceCaps as a printer
  std::vector<DCState> saved;
  bool memory = true;
  // The surface drawn into: the selected bitmap's, or one the window system owns.
  Surface* external = nullptr;
  POINT origin;                 // where device (0,0) lies on the external surface
  std::optional<Region> vis;    // the visible part on the external surface
  std::optional<SIZE> size;     // the external device's whole size (a window's)
  PathData path;

  Surface* Target() const;
  // The device's extent, for mirroring and GetClipBox.
  SIZE Extent() const;
  // Clip in surface coordinates: the clip region, the visible region and the surface.
  const Region& Clip();
  void InvalidateClip() { clipValid = false; }
  // Logical to device (mirroring included) and device to surface.
  POINT ToDevice(int x, int y) const;
  RECT ToDevice(const RECT& rc) const;  // normalised, as pixel spans
  POINT ToSurface(int x, int y) const {
    POINT p = ToDevice(x, y);
    return POINT{p.x + origin.x, p.y + origin.y};
  }
  RECT ToSurface(const RECT& rc) const {
    RECT r = ToDevice(rc);
    return RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
  }
  POINT ToLogical(int devX, int devY) const;
  int OffX() const { return origin.x; }
  int OffY() const { return origin.y; }

 private:
  Region clipCache;
  bool clipValid = false;
};

// The handle table: every handle is checked for existence and kind before use.
HGDIOBJ Register(std::unique_ptr<Object> obj);
Object* Lookup(const void* handle);
template <class T>
T* LookupAs(const void* handle, Kind k) {
  Object* o = Lookup(handle);
  return o && o->kind == k ? static_cast<T*>(o) : nullptr;
}
inline DCObj* LookupDC(HDC dc) { return LookupAs<DCObj>(dc, Kind::DC); }
inline BitmapObj* GetBitmap(HBITMAP b) { return LookupAs<BitmapObj>(b, Kind::Bitmap); }
inline PenObj* GetPen(HPEN p) { return LookupAs<PenObj>(p, Kind::Pen); }
inline BrushObj* GetBrush(HBRUSH b) { return LookupAs<BrushObj>(b, Kind::Brush); }
inline PaletteObj* GetPalette(HPALETTE p) { return LookupAs<PaletteObj>(p, Kind::Palette); }
inline IconObj* GetIcon(HICON i) { return LookupAs<IconObj>(i, Kind::Icon); }
Region* GetRegion(HRGN r);
// Frees the object behind a handle (no checks of selection).
void Unregister(const void* handle);
// How many objects the table holds, stock ones included: what tests count
// to see that a call gave back every handle it made for itself.
size_t ObjectCount();
HRGN NewRegion(Region r);

// A new bitmap: 32 bits (or 1, 4, 8, 24) with its bits zeroed; null when the
// size is not positive or too large.
BitmapObj* MakeBitmap(int w, int h, int bitCount, bool dib, bool topDown, HBITMAP* handle);
// The bitmap that a new memory DC holds: one monochrome pixel.
HBITMAP DefaultBitmap();

// ---------------------------------------------------------------------------
// Painting helpers shared between the sources

// Binary and ternary raster operations on whole pixels.
uint32_t Rop2(int rop2, uint32_t pen, uint32_t dst);
uint32_t Rop3(uint8_t code, uint32_t pat, uint32_t src, uint32_t dst);

// How a brush paints a pixel: a solid colour or a pattern at the brush origin.
struct BrushPaint {
  bool none = true;
  bool solid = true;
  uint32_t color = 0;
  // Pattern lookup in surface coordinates.
  const BrushObj* brush = nullptr;
  uint32_t fore = 0, back = 0;  // mono patterns: 0 bits and 1 bits
  bool transparentBack = false; // hatches on a TRANSPARENT background leave the 1 bits alone
  int orgX = 0, orgY = 0;
  int pw = 1, ph = 1;
  bool At(int x, int y, uint32_t& px) const;  // false: leave the pixel
};
BrushPaint MakeBrushPaint(DCObj* dc, HBRUSH brush);
uint32_t PenColor(DCObj* dc, const PenObj* pen);
// A colour as the target surface stores it (monochrome surfaces: black or white).
uint32_t DevicePixel(const Surface* s, uint32_t px);

// Fills surface pixels [x0, x1) of row y through the clip with a brush and a
// binary raster operation.
void FillSpan(DCObj* dc, int y, int x0, int x1, const BrushPaint& bp, int rop2);
// Fills a region (surface coordinates) through the clip.
void FillRegionSurface(DCObj* dc, const Region& rgn, const BrushPaint& bp, int rop2);
// One pixel through the clip and the DC's binary raster operation.
void PlotPixel(DCObj* dc, int x, int y, uint32_t color, int rop2);

// The visible spans of row y in [x0, x1) (surface coordinates) after clipping.
template <class F>
void ForClipSpans(DCObj* dc, int y, int x0, int x1, F&& f) {
  const Band* b = dc->Clip().BandAt(y);
  if (!b) return;
  for (size_t i = 0; i < b->xs.size(); i += 2) {
    int a = b->xs[i] > x0 ? b->xs[i] : x0;
    int e = b->xs[i + 1] < x1 ? b->xs[i + 1] : x1;
    if (a < e) f(a, e);
  }
}

// Lines: the pixels of a one-pixel line without its end point, in drawing
// order. A tie between two pixels goes to the one nearer the start, so that
// the pixels of the line do not depend on rounding of the major axis.
// Lines: the pixels of a one-pixel line without its end point, in drawing
// order, as f(x, y, step). A tie between two pixels goes to the one nearer
// the start. Only the steps that can land inside [bx0, bx1) x [by0, by1)
// are visited, so that a line of huge extent costs only its visible part;
// `step` counts from the start so that dash patterns keep their phase.
template <class F>
void LinePixelsIn(int x0, int y0, int x1, int y1, int bx0, int by0, int bx1, int by1, F&& f) {
  long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
  long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  bool xMajor = adx >= ady;
  long long major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  long long a0 = xMajor ? x0 : y0, m0 = xMajor ? y0 : x0;
  int sa = xMajor ? sx : sy, sm = xMajor ? sy : sx;
  long long alo = xMajor ? bx0 : by0, ahi = xMajor ? bx1 : by1, mlo = xMajor ? by0 : bx0, mhi = xMajor ? by1 : bx1;
  // Steps whose major coordinate is inside.
  long long ilo = 0, ihi = major - 1;
  if (sa > 0) ilo = std::max(ilo, alo - a0), ihi = std::min(ihi, ahi - 1 - a0);
  else ilo = std::max(ilo, a0 - (ahi - 1)), ihi = std::min(ihi, a0 - alo);
  // And whose minor offset can be inside: offsets run from 0 to `minor`.
  long long olo = sm > 0 ? mlo - m0 : m0 - (mhi - 1), ohi = sm > 0 ? mhi - 1 - m0 : m0 - mlo;
  if (ohi < 0 || olo > minor) return;
  if (minor > 0) {
    if (olo > 0) ilo = std::max(ilo, (olo - 1) * major / minor - 1);
    if (ohi < minor) ihi = std::min(ihi, (ohi + 1) * major / minor + 1);
  }
  for (long long i = std::max(ilo, 0LL); i <= ihi; ++i) {
    // The minor offset rounded to the nearest pixel, halves toward the start.
    long long m = (2 * i * minor + major - 1) / (2 * major);
    long long a = a0 + sa * i, b = m0 + sm * m;
    if (xMajor) f(static_cast<int>(a), static_cast<int>(b), i);
    else f(static_cast<int>(b), static_cast<int>(a), i);
  }
}

template <class F>
void LinePixels(int x0, int y0, int x1, int y1, F&& f) {
  LinePixelsIn(x0, y0, x1, y1, INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2,
               [&](int x, int y, long long) { f(x, y); });
}

void SetCurrentPositionDevice(DCObj* dc, POINT p);
// The rows of the DC's surface with a margin, for scan conversion.
inline std::pair<int, int> RowWindow(DCObj* dc, int margin) {
  Surface* t = dc->Target();
  return {-margin - 2, (t ? t->height : 0) + margin + 2};
}

// Path recording: shapes drawn between BeginPath and EndPath go here.
bool Recording(DCObj* dc);
void PathMove(DCObj* dc, POINT devPt);
void PathLine(DCObj* dc, POINT devPt);
void PathClose(DCObj* dc);

// Strokes a polyline (surface coordinates) with the selected pen.
void StrokePolyline(DCObj* dc, const std::vector<POINT>& pts, bool closed);
// Fills polygons (surface coordinates) with the selected brush.
void FillPolygons(DCObj* dc, const std::vector<std::vector<POINT>>& polys, int fillMode);

// Draws surface pixels of a 32-bit source with per-pixel alpha (premultiplied)
// onto the DC; used by icons and image lists.
void BlendPremultiplied(DCObj* dc, int dx, int dy, const Surface& src, int sx, int sy, int w, int h,
                        int constAlpha);

uint32_t SysPixel(int index);

// The stock system bitmaps (OBM_*), drawn by our own code; null for an unknown id.
HBITMAP MakeSystemBitmap(int id);
// A new DIB section copying a surface's pixels (same format and colour table).
HBITMAP CopySurfaceToDib(const Surface& s, int bitCount);

// Fonts live in GdiText.cpp; the object code reaches them through these.
int GetFontObject(Object* font, int size, void* buffer);
HGDIOBJ StockFont(int index);

// The size of the screen that GetDeviceCaps reports until a display says otherwise.
void SetScreenSize(int width, int height);
SIZE ScreenSize();

// A device context over a surface owned elsewhere (a window's), with the
// place of its device origin on that surface, the visible part of it
// (surface coordinates; null for all of it) and the device's whole size,
// which a right-to-left layout mirrors about (none: up to the visible
// part's far edge).
HDC CreateSurfaceDC(Surface* surface, POINT origin, const Region* visible,
                    std::optional<SIZE> size = std::nullopt);

}  // namespace gdi
