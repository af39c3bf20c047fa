// The drawing routines of the bars: GDI helpers, clip regions, frames,
// tiled backgrounds, arrows, glyphs and the transparent size grip.

#include <algorithm>
#include <vector>

#include "bars/BarRoutines.h"
#include "kit/controls/Controls.h"
#include "kit/core/Office11.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace bars_detail {

void DeleteGdiObject(HGDIOBJ object) { DeleteObject(object); }

}  // namespace bars_detail

namespace bars {

namespace {

COLORREF ToColorRef(TColor color) { return static_cast<COLORREF>(ColorToRGB(color)); }

// Pascal's div rounds toward zero; tiles must line up on negative source
// coordinates too, so the tile index rounds down.
Integer FloorDiv(Integer a, Integer b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The pixels of one dotted frame whose x + y is even.
void DotFrame(HDC dc, const TRect& r, COLORREF color) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  auto dot = [&](Integer x, Integer y) {
    if (((x + y) & 1) == 0) SetPixel(dc, x, y, color);
  };
  for (Integer x = r.Left; x < r.Right; ++x) {
    dot(x, r.Top);
    if (r.Bottom - 1 > r.Top) dot(x, r.Bottom - 1);
  }
  for (Integer y = r.Top + 1; y < r.Bottom - 1; ++y) {
    dot(r.Left, y);
    if (r.Right - 1 > r.Left) dot(r.Right - 1, y);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// GDI and windows

void SelectBackAndDeleteGdiObject(HDC dc, HGDIOBJ previousObject) { DeleteObject(SelectObject(dc, previousObject)); }

void FreeWindowHandleVar(HWND& wnd, TqmWindowRelease release) {
  if (!wnd) return;
  if (release == TqmWindowRelease::Destroy) DestroyWindow(wnd);
  wnd = nullptr;
}

bool KillBarTimer(HWND wnd, UINT_PTR& timerId) {
  if (timerId == 0 || !KillTimer(wnd, timerId)) return false;
  timerId = 0;
  return true;
}

void FillPolygonWithColors(HDC dc, std::span<const TPoint> points, TColor borderColor, TColor fillColor) {
  if (points.empty()) return;
  std::vector<POINT> pts;
  pts.reserve(points.size());
  for (const TPoint& p : points) pts.push_back(POINT{p.X, p.Y});
  HGDIOBJ previousBrush = SelectObject(dc, CreateSolidBrush(ToColorRef(fillColor)));
  HGDIOBJ previousPen = SelectObject(dc, CreatePen(PS_SOLID, 1, ToColorRef(borderColor)));
  TScopeExit restore([&] {
    SelectBackAndDeleteGdiObject(dc, previousPen);
    SelectBackAndDeleteGdiObject(dc, previousBrush);
  });
  Polygon(dc, pts.data(), static_cast<int>(pts.size()));
}

void ClipOutFrameRegion(kit::TwkCanvas* canvas, const TRect& frameRect, const TRect& contentRect) {
  auto* ring = NewObject<kit::TwkRegion>(frameRect);
  ring->Combine(NewObject<kit::TwkRegion>(contentRect), kit::rgoSubtract);
  canvas->SetClipRegion(ring, kit::rgoSubtract);
}

void SaveDCClipRegion(HDC dc, HRGN& region, bool& exists) {
  region = CreateRectRgn(0, 0, 0, 0);
  exists = GetClipRgn(dc, region) == 1;
}

void RestoreDCClipRegion(HDC dc, HRGN region, bool exists) {
  SelectClipRgn(dc, exists ? region : nullptr);
  if (region) DeleteObject(region);
}

void AddRectToClipRegion(HDC dc, const TRect& r) {
  HRGN region = CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
  ExtSelectClipRgn(dc, region, RGN_OR);
  DeleteObject(region);
}

TColor GetNearestScreenColor(TColor color) {
  HDC screen = GetDC(nullptr);
  TScopeExit release([&] { ReleaseDC(nullptr, screen); });
  return static_cast<TColor>(GetNearestColor(screen, ToColorRef(color)));
}

void FrameHighlightRect(HDC dc, const TRect& r) {
  const RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  FrameRect(dc, &rc, GetSysColorBrush(COLOR_HIGHLIGHT));
}

void DrawDoubleSysColorFrame(HDC dc, const TRect& r, Integer colorIndex) {
  HBRUSH brush = GetSysColorBrush(colorIndex);
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  FrameRect(dc, &rc, brush);
  InflateRect(&rc, -1, -1);
  FrameRect(dc, &rc, brush);
}

void DrawDoubleFocusRect(HDC dc, const TRect& r) {
  const COLORREF color = GetSysColor(COLOR_BTNTEXT);
  DotFrame(dc, r, color);
  DotFrame(dc, TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, color);
}

void FillBarBackgroundRect(HDC dc, const TRect& destRect, const TRect& sourceRect, HBRUSH brush, TColor color,
                           TBitmap* bitmap) {
  if (kit::wkIsBitmapAssigned(bitmap)) {
    FillRectWithBitmap(dc, destRect, sourceRect, bitmap);
    return;
  }
  const RECT rc{destRect.Left, destRect.Top, destRect.Right, destRect.Bottom};
  if (brush) {
    FillRect(dc, &rc, brush);
    return;
  }
  HBRUSH solid = CreateSolidBrush(ToColorRef(color));
  FillRect(dc, &rc, solid);
  DeleteObject(solid);
}

void FillRectWithBitmap(HDC dc, const TRect& destRect, const TRect& sourceRect, TBitmap* bitmap) {
  if (!kit::wkIsBitmapAssigned(bitmap) || sourceRect.Right <= sourceRect.Left || sourceRect.Bottom <= sourceRect.Top)
    return;
  const Integer w = bitmap->Width(), h = bitmap->Height();
  HRGN saved = nullptr;
  bool hadClip = false;
  SaveDCClipRegion(dc, saved, hadClip);
  TScopeExit restore([&] { RestoreDCClipRegion(dc, saved, hadClip); });
  IntersectClipRect(dc, destRect.Left, destRect.Top, destRect.Right, destRect.Bottom);
  HDC source = bitmap->Canvas()->Handle();
  for (Integer row = FloorDiv(sourceRect.Top, h); row <= FloorDiv(sourceRect.Bottom - 1, h); ++row)
    for (Integer col = FloorDiv(sourceRect.Left, w); col <= FloorDiv(sourceRect.Right - 1, w); ++col)
      BitBlt(dc, col * w - sourceRect.Left + destRect.Left, row * h - sourceRect.Top + destRect.Top, w, h, source, 0,
             0, SRCCOPY);
}

TRect GetBarWorkAreaAtPoint(const TPoint& p) { return kit::wkWorkAreaAtPoint(p); }

void EnsureMinEditWidth(Integer& width, Integer minWidth) { width = std::max(width, minWidth); }

}  // namespace bars
