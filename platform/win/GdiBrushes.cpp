// Pens, brushes, system colours and palettes.
#include <algorithm>
#include <mutex>

#include "platform/win/GdiObjects.h"
#include "platform/win/LastError.h"
#include "platform/win/WinUser.h"

using namespace gdi;

namespace {

// The colours of a default Windows 7 desktop with visual styles off for the
// classic paths: one table that everything, tests included, relies on.
COLORREF gSysColors[31] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(51, 153, 255),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(67, 78, 84),     // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(181, 181, 181),  // 25, no name
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

// Guards gSysColors and gSysBrushes together, so a colour set in SetSysColors and a brush made in
// GetSysColorBrush cannot miss each other. It is not recursive: code that holds it must not call
// GetSysColor, SetSysColors or GetSysColorBrush.
std::mutex gSysLock;
HBRUSH gSysBrushes[31] = {};

// The caller must have checked that hatch lies between HS_HORIZONTAL and HS_DIAGCROSS, 0 to 5,
// since it indexes the table directly; CreateHatchBrush does so. The rows are static, so the
// pointer stays valid and needs no freeing.
const uint8_t* HatchRows(int hatch) {
  // One byte a row, bit 7 the leftmost pixel; set bits are the hatch lines.
  static const uint8_t kHatch[6][8] = {
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // HS_HORIZONTAL
      {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
      {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
      {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
      {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF},  // HS_CROSS
      {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
  };
  return kHatch[hatch];
}

// Builds a brush with its own w by h copy of the pixels, so the surface may go once this returns.
// A one-bit monochrome surface keeps raw indices, which carry no colour of their own; anything
// else is stored as 24-bit colours. lbHatch is recorded as a number and not followed here.
HBRUSH PatternFromSurface(const Surface& s, int w, int h, UINT style, ULONG_PTR lbHatch) {
  auto b = std::make_unique<BrushObj>();
  b->style = style;
  b->lbHatch = lbHatch;
  b->pw = w;
  b->ph = h;
  if (s.bitCount == 1 && s.IsMono()) {
    b->isMono = true;
    b->mono.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b->mono[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(s.RawIndex(x, y));
  } else {
    b->pattern.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b->pattern[static_cast<size_t>(y) * w + x] = s.Get(x, y) & 0xFFFFFF;
  }
  return static_cast<HBRUSH>(Register(std::move(b)));
}

}  // namespace

DWORD GetSysColor(int index) {
  // COLOR_MENUBAR is 30, the last of the 31 entries. An index outside the table gives 0, which a
  // caller cannot tell from black.
  if (index < 0 || index > COLOR_MENUBAR) return 0;
  std::lock_guard<std::mutex> g(gSysLock);
  return gSysColors[index];
}

BOOL SetSysColors(int count, const INT* elements, const COLORREF* values) {
  if (count < 0 || (count > 0 && (!elements || !values))) return FALSE;
  {
    // The lock ends with this block, before the broadcast, because a window procedure run on this
    // thread may answer by calling GetSysColor, and that would try to take the same mutex again.
    std::lock_guard<std::mutex> g(gSysLock);
    for (int i = 0; i < count; ++i) {
      if (elements[i] < 0 || elements[i] > COLOR_MENUBAR) continue;
      gSysColors[elements[i]] = values[i] & 0xFFFFFF;
      // Recolouring the existing brush in place means handles handed out earlier show the new
      // colour. A slot without a brush needs nothing, as GetSysColorBrush reads the table when it
      // makes one.
      if (BrushObj* b = GetBrush(gSysBrushes[elements[i]])) b->color = values[i] & 0xFFFFFF;
    }
  }
  // Every top-level window hears of it, as the system tells them.
  BroadcastSettingChange(WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

// Callers asking for the same index share one handle, so none of them owns it. Lookup and creation
// happen under one lock, which keeps two threads from each registering a brush for the same slot.
HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index > COLOR_MENUBAR) return nullptr;
  std::lock_guard<std::mutex> g(gSysLock);
  if (!gSysBrushes[index]) {
    auto b = std::make_unique<BrushObj>();
    b->style = BS_SOLID;
    b->color = gSysColors[index];
    b->sysColor = true;
    b->stock = true;
    gSysBrushes[index] = static_cast<HBRUSH>(Register(std::move(b)));
  }
  return gSysBrushes[index];
}

// ---------------------------------------------------------------------------
// Pens

HPEN CreatePen(int style, int width, COLORREF color) {
  // The test relies on the order of the PS_ constants, from 0 for PS_SOLID to 6 for
  // PS_INSIDEFRAME; PS_USERSTYLE and PS_ALTERNATE come later and are left to ExtCreatePen.
  if (style < 0 || style > static_cast<int>(PS_INSIDEFRAME)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_unique<PenObj>();
  p->style = static_cast<DWORD>(style);
  // A negative width becomes 0 rather than an error. The width is settled before the style test
  // below, which reads it: PS_DASH at width 3 turns into PS_SOLID, at width 1 it stays dashed.
  p->width = std::max(width, 0);
  p->color = color;
  // Styled pens wider than one pixel draw solid, as documented for CreatePen.
  if (p->width > 1 && style >= static_cast<int>(PS_DASH) && style <= static_cast<int>(PS_DASHDOTDOT))
    p->style = PS_SOLID;
  return static_cast<HPEN>(Register(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount, const DWORD* styles) {
  DWORD type = style & PS_TYPE_MASK;
  DWORD st = style & PS_STYLE_MASK;
  // A cosmetic pen must be exactly one wide, PS_ALTERNATE belongs to cosmetic pens alone, and
  // PS_USERSTYLE needs 1 to 16 lengths. The other styles must come with a count of 0, so a stray
  // count is an error and not ignored.
  if (!lb || (type != PS_COSMETIC && type != PS_GEOMETRIC) || st > PS_ALTERNATE ||
      (type == PS_COSMETIC && width != 1) || (type == PS_GEOMETRIC && st == PS_ALTERNATE) ||
      (st == PS_USERSTYLE && (styleCount == 0 || styleCount > 16 || !styles)) ||
      (st != PS_USERSTYLE && styleCount != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (type == PS_COSMETIC && lb->lbStyle != BS_SOLID) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_unique<PenObj>();
  p->ext = true;
  p->style = style;
  // The cap is applied while the width is still unsigned; a DWORD such as 0xFFFFFFFF becomes 65536
  // instead of a negative int.
  p->width = static_cast<int>(std::min<DWORD>(width, 1 << 16));
  p->color = lb->lbColor;
  p->brushStyle = lb->lbStyle;
  p->hatch = lb->lbHatch;
  if (st == PS_USERSTYLE) p->user.assign(styles, styles + styleCount);
  return static_cast<HPEN>(Register(std::move(p)));
}

// ---------------------------------------------------------------------------
// Brushes

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_unique<BrushObj>();
  b->style = BS_SOLID;
  b->color = color;
  return static_cast<HBRUSH>(Register(std::move(b)));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = std::make_unique<BrushObj>();
  b->style = BS_HATCHED;
  b->color = color;
  b->hatch = hatch;
  b->pw = b->ph = 8;
  b->isMono = true;
  // The hatch lines are the 0 bits (painted in the brush colour), the gaps the 1 bits.
  const uint8_t* rows = HatchRows(hatch);
  // One byte a pixel, row after row. A row of 0x08 is shifted right by 7 - x, so its one set bit
  // shows up at x = 4 and gives 0 there, while the other seven pixels get 1.
  b->mono.resize(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b->mono[y * 8 + x] = (rows[y] >> (7 - x) & 1) ? 0 : 1;
  return static_cast<HBRUSH>(Register(std::move(b)));
}

HBRUSH CreatePatternBrush(HBITMAP bmp) {
  BitmapObj* b = GetBitmap(bmp);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The brush takes a copy: the bitmap may be deleted afterwards.
  return PatternFromSurface(b->surface, b->surface.width, b->surface.height, BS_PATTERN,
                            reinterpret_cast<ULONG_PTR>(bmp));
}

HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage) {
  if (!packed || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFO* bi = static_cast<const BITMAPINFO*>(packed);
  const BITMAPINFOHEADER& h = bi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 256 ||
      std::abs(h.biHeight) > 256)
    return nullptr;
  // A biClrUsed of 0 stands for the full table, so 4 bits a pixel give 1 << 4 = 16 entries.
  int colors = h.biBitCount <= 8 ? (h.biClrUsed ? static_cast<int>(h.biClrUsed) : 1 << h.biBitCount) : 0;
  if (colors > 256) return nullptr;
  // The plain header has the three colour masks of BI_BITFIELDS after it;
  // the pixels follow them.
  size_t masks = h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER) ? 3 * sizeof(DWORD) : 0;
  // With a 40-byte header and 16 colours the pixels start at 40 + 0 + 16 * 4 = 104; a 16-bit
  // BI_BITFIELDS image has them at 40 + 12 + 0 = 52.
  const uint8_t* bits = reinterpret_cast<const uint8_t*>(packed) + h.biSize + masks + colors * sizeof(RGBQUAD);
  void* dibBits = nullptr;
  HBITMAP tmp = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &dibBits, nullptr, 0);
  if (!tmp) return nullptr;
  BitmapObj* b = GetBitmap(tmp);
  std::memcpy(b->storage.data(), bits, b->storage.size());
  HBRUSH br = PatternFromSurface(b->surface, b->surface.width, b->surface.height, BS_DIBPATTERNPT,
                                 reinterpret_cast<ULONG_PTR>(packed));
  DeleteObject(tmp);
  return br;
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  // lbHatch changes meaning with the style: a hatch number, a bitmap handle or a pointer to a
  // packed DIB. For the last one the low word of lbColor holds the colour usage that
  // CreateDIBPatternBrushPt checks.
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    case BS_PATTERN: case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), lb->lbColor & 0xFFFF);
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Colours and palettes

COLORREF GetNearestColor(HDC dc, COLORREF color) {
  DCObj* d = LookupDC(dc);
  if (!d) return CLR_INVALID;
  return ToColor(DevicePixel(d->Target(), ToPixel(Resolve(color))));
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palNumEntries == 0 || lp->palVersion != 0x300) return nullptr;
  auto p = std::make_unique<PaletteObj>();
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return static_cast<HPALETTE>(Register(std::move(p)));
}

HPALETTE CreateHalftonePalette(HDC) {
  // Blue runs fastest, so step (r, g, b) lands at r * 36 + g * 6 + b. Step (1, 0, 2) is entry 38
  // with the colour 51, 0, 102; step 5 reaches 5 * 51 = 255.
  auto p = std::make_unique<PaletteObj>();
  // A 6x6x6 colour cube and the static colours.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        p->entries.push_back(PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51),
                                          static_cast<BYTE>(b * 51), 0});
  return static_cast<HPALETTE>(Register(std::move(p)));
}

HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL) {
  DCObj* d = LookupDC(dc);
  // Both handles are checked before the swap, so a failed call leaves the DC's palette as it was.
  if (!d || !GetPalette(pal)) return nullptr;
  return std::exchange(d->s.palette, pal);
}

UINT RealizePalette(HDC dc) { return LookupDC(dc) ? 0 : GDI_ERROR; }

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries) {
  PaletteObj* p = GetPalette(pal);
  if (!p) return 0;
  UINT n = static_cast<UINT>(p->entries.size());
  if (!entries) return n;
  // This test must come before n - start, which is unsigned and would wrap. With 216 entries,
  // start 210 and count 10 give min(10, 6) = 6.
  if (start >= n) return 0;
  UINT m = std::min(count, n - start);
  std::copy_n(p->entries.begin() + start, m, entries);
  return m;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries) {
  PaletteObj* p = GetPalette(pal);
  if (!p || !entries || p->stock) return 0;
  UINT n = static_cast<UINT>(p->entries.size());
  if (start >= n) return 0;
  UINT m = std::min(count, n - start);
  std::copy_n(entries, m, p->entries.begin() + start);
  return m;
}

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF c) {
  PaletteObj* p = GetPalette(pal);
  if (!p || p->entries.empty()) return CLR_INVALID;
  c = Resolve(c);
  UINT best = 0;
  long bestD = -1;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY& e = p->entries[i];
    long dr = e.peRed - GetRValue(c), dg = e.peGreen - GetGValue(c), db = e.peBlue - GetBValue(c);
    long dd = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index on a tie. The largest distance, 3 * 255 * 255 =
    // 195075, fits a 32-bit long.
    if (bestD < 0 || dd < bestD) bestD = dd, best = i;
  }
  return best;
}

UINT GetSystemPaletteEntries(HDC dc, UINT, UINT, PALETTEENTRY*) {
  // A true-colour device has no system palette.
  return LookupDC(dc) ? 0 : 0;
}
