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

// Draws the bars through raw GDI calls: dotted and doubled frames, brushed or tiled backgrounds,
// arrows, glyphs and a size grip that lets the background show through. The routines keep no state
// between calls. One that selects a pen, brush or bitmap puts the previous one back before it
// returns, while ClipOutFrameRegion and AddRectToClipRegion leave the clip changed for the drawing
// that follows. Bitmap backgrounds go from FillBarBackgroundRect on to FillRectWithBitmap, the
// arrow routines all end in DrawBarArrowShape, and BarGlyphDrawMode turns a glyph's states into
// the mode the kit draws with.
void DeleteGdiObject(HGDIOBJ object) { DeleteObject(object); }

}  // namespace bars_detail

namespace bars {

namespace {

// Dingy glyphs for the items at rest: a switch the framework never turns off.
constexpr bool kFadeRestingGlyphs = true;

// ColorToRGB turns a system colour such as clBtnFace into the RGB value now in force; GDI's pens
// and brushes need that plain value.
COLORREF ToColorRef(TColor color) { return static_cast<COLORREF>(ColorToRGB(color)); }

// Pascal's div rounds toward zero; tiles must line up on negative source
// coordinates too, so the tile index rounds down.
Integer FloorDiv(Integer a, Integer b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The pixels of one dotted frame whose x + y is even.
void DotFrame(HDC dc, const TRect& r, COLORREF color) {
  // An empty frame draws nothing. DrawDoubleFocusRect relies on this: the inner frame of a
  // rectangle two pixels wide has no width left.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  auto dot = [&](Integer x, Integer y) {
    // The parity comes from the coordinates of the device context, not from the rectangle's
    // corner, so the dots of nested frames fall into one checkerboard.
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

void Line(HDC dc, Integer x1, Integer y1, Integer x2, Integer y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

}  // namespace

// ---------------------------------------------------------------------------
// GDI and windows

void SelectBackAndDeleteGdiObject(HDC dc, HGDIOBJ previousObject) { DeleteObject(SelectObject(dc, previousObject)); }

// With a release other than Destroy the window lives on and only the variable forgets it. A null
// handle is left alone, so a second call does nothing.
void FreeWindowHandleVar(HWND& wnd, TqmWindowRelease release) {
  if (!wnd) return;
  if (release == TqmWindowRelease::Destroy) DestroyWindow(wnd);
  wnd = nullptr;
}

// The id is cleared only once KillTimer succeeds, so a failed call leaves it for another try. Zero
// stands for no timer.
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
  // The new pen and brush are still selected at this point, so selecting the previous ones hands
  // back the very objects to delete.
  TScopeExit restore([&] {
    SelectBackAndDeleteGdiObject(dc, previousPen);
    SelectBackAndDeleteGdiObject(dc, previousBrush);
  });
  Polygon(dc, pts.data(), static_cast<int>(pts.size()));
}

// Takes only the ring between the two rectangles out of the clip. With a frame of 0..10 and a
// content of 2..8 on both axes, a border two pixels wide is closed to later painting while the
// content stays open.
void ClipOutFrameRegion(kit::TwkCanvas* canvas, const TRect& frameRect, const TRect& contentRect) {
  auto* ring = NewObject<kit::TwkRegion>(frameRect);
  ring->Combine(NewObject<kit::TwkRegion>(contentRect), kit::rgoSubtract);
  canvas->SetClipRegion(ring, kit::rgoSubtract);
}

// GetClipRgn copies into a region that must already exist, hence the empty one made first. It
// returns 1 only if the context has a clip region. Pair each call with RestoreDCClipRegion, which
// frees the region.
void SaveDCClipRegion(HDC dc, HRGN& region, bool& exists) {
  region = CreateRectRgn(0, 0, 0, 0);
  exists = GetClipRgn(dc, region) == 1;
}

// Without a former clip region a null one is selected, which removes the clip; the empty saved
// region would block all drawing instead. SelectClipRgn works on a copy, so the handle can be
// deleted afterwards.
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

// The first source present wins: bitmap, then brush, then colour. Only the bitmap uses sourceRect.
// The caller's brush stays alive; the one made here is deleted.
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

// sourceRect is a window onto an endless plane of tiles, laid at destRect's corner. With w = 16,
// source x from 20 to 50 and destRect.Left = 100, columns 1 to 3 are drawn, the first at 16 - 20 +
// 100 = 96, and the clip hides its first four pixels.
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

// ---------------------------------------------------------------------------
// Arrows

Integer BarItemArrowSize(const TRect& r, Integer direction) {
  // The arrow's base is 2 * size - 1 pixels long. A width of 17 gives f = 9 and size 5, so a base
  // of 9; a width of 16 gives f = 8, size 3 and a base of 5. However small the rectangle, the size
  // is at least 3.
  const Integer f = direction == qmBarArrowDown ? r.Width() - 8 : r.Height() - 6;
  Integer size = (f - 1) / 2;
  if (f % 2 != 0) ++size;
  return std::max<Integer>(size, 3);
}

void DrawBarItemArrow(HDC dc, const TRect& r, Integer direction, TColor color, TqmBarArrowStates states) {
  DrawBarArrowShape(dc, r, direction == qmBarArrowDown, BarItemArrowSize(r, direction), states, color);
}

void DrawLargeBarItemArrow(HDC dc, const TRect& r, Integer direction, Integer size, TColor color,
                           TqmBarArrowStates states) {
  DrawBarArrowShape(dc, r, direction == qmBarArrowDown, size, states, color);
}

void DrawBarArrowShape(HDC dc, const TRect& r, bool down, Integer size, TqmBarArrowStates states, TColor color) {
  const bool enabled = states.Contains(TqmBarArrowState::Enabled);
  if (color == clDefault) {
    if (!enabled)
      color = clBtnShadow;
    else if (states.Contains(TqmBarArrowState::Selected))
      color = kit::qmButtonFaceIsWhite() ? clBtnFace : clHighlightText;
    else
      color = clBtnText;
  }
  const Integer s = size;
  Integer x0 = 0, y0 = 0;
  if (down) {
    // For a rectangle from 0 to 17 and s = 5 this is (17 - 10 + 1) / 2 = 4, which leaves 4 pixels
    // on both sides of the base of 9.
    x0 = (r.Left + r.Right - 2 * s + 1) / 2;
    y0 = (r.Top + r.Bottom - s) / 2;
  } else {
    x0 = (r.Left + r.Right - s) / 2;
    y0 = (r.Top + r.Bottom - 2 * s + 1) / 2;
  }
  // The triangle (x0, y0), (x0 + 2s - 2, y0), (x0 + s - 1, y0 + s - 1), or
  // its turn to the right, filled and outlined in the colour: its rows (or
  // columns) are laid one by one, so that the arrow is solid to the pixel
  // whichever way the slanted edges would be sampled.
  HBRUSH brush = CreateSolidBrush(ToColorRef(color));
  TScopeExit freeBrush([&] { DeleteObject(brush); });
  for (Integer i = 0; i < s; ++i) {
    // Each strip is one pixel shorter at both ends than the one before: for s = 5 they are 9, 7,
    // 5, 3 and 1 pixels long.
    const RECT line = down ? RECT{x0 + i, y0 + i, x0 + 2 * s - 1 - i, y0 + i + 1}
                           : RECT{x0 + i, y0 + i, x0 + i + 1, y0 + 2 * s - 1 - i};
    FillRect(dc, &line, brush);
  }
  if (enabled || states.Contains(TqmBarArrowState::Flat)) return;
  // The embossed edge of a disabled arrow, as light falling from the top left.
  HGDIOBJ previousPen = SelectObject(dc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
  TScopeExit restore([&] { SelectBackAndDeleteGdiObject(dc, previousPen); });
  if (down) {
    // The first line runs one pixel outside the right slanted edge and the second one pixel below
    // it. LineTo leaves out its end point, so neither line reaches the row y0.
    Line(dc, x0 + s, y0 + s - 1, x0 + 2 * s - 1, y0);
    Line(dc, x0 + s, y0 + s, x0 + 2 * s, y0);
  } else {
    Line(dc, x0 + s - 1, y0 + s, x0, y0 + 2 * s - 1);
    Line(dc, x0 + s, y0 + s, x0, y0 + 2 * s);
  }
}

// ---------------------------------------------------------------------------
// Glyphs

void DrawDisabledBarHatch(HDC dc, const TRect& r) {
  // Black on the even cells of two pixels, the button face faintly on the odd.
  kit::wkDrawHatchOverRect(dc, r, 0, clBtnFace, 2, 170, 20);
}

void DrawGlyphTransparent(HDC dc, const TRect& r, TBitmap* glyph, bool enabled) {
  kit::wkDrawGlyphOrImage(dc, r, r, glyph, nullptr, -1, enabled ? kit::idmNormal : kit::idmDisabled, false, nullptr,
                          clNone, kit::TwkGlyphTransparency::UseGlyphColor);
}

// Earlier tests outrank later ones. An enabled flat image that is neither selected nor downed is
// dingy above 8 bits of colour; once selected with HasShadow it is shadowed, unless DrawDowned is
// set. An image that is not flat leaves as normal before either test.
kit::TwkImageDrawMode BarGlyphDrawMode(TqmBarGlyphStates states) {
  using S = TqmBarGlyphState;
  if (!states.Contains(S::Enabled)) return states.Contains(S::FadeDisabled) ? kit::idmFaded : kit::idmDisabled;
  if (states.Contains(S::GrayScale)) return kit::idmGrayScale;
  if (!states.Contains(S::FlatImage)) return kit::idmNormal;
  const bool selected = states.Contains(S::Selected);
  if (!selected && !states.Contains(S::Downed) && kFadeRestingGlyphs && BarScreenColorDepth() > 8) return kit::idmDingy;
  if (states.Contains(S::HasShadow) && selected && !states.Contains(S::DrawDowned)) return kit::idmShadowed;
  return kit::idmNormal;
}

void DrawBarGlyph(HDC dc, HBRUSH brush, const TRect& r, const TRect& glyphRect, TBitmap* glyph,
                  TCustomImageList* images, Integer imageIndex, TColor bkColor, TqmBarGlyphStates states) {
  if (kit::wkIsBitmapAssigned(glyph)) bkColor = clNone;
  kit::wkDrawGlyphOrImage(dc, glyphRect, r, glyph, images, imageIndex, BarGlyphDrawMode(states),
                          states.Contains(TqmBarGlyphState::Smooth), brush, bkColor,
                          states.Contains(TqmBarGlyphState::UseLeftBottomPixelAsTransparent)
                              ? kit::TwkGlyphTransparency::UseGlyphColor
                              : kit::TwkGlyphTransparency::Ignore);
}

void DrawBarGlyphTransparent(HDC dc, const TRect& r, const TRect& glyphRect, TBitmap* glyph,
                             TCustomImageList* images, Integer imageIndex, TColor bkColor, TqmBarGlyphStates states) {
  DrawBarGlyph(dc, nullptr, r, glyphRect, glyph, images, imageIndex, bkColor, states);
}

// ---------------------------------------------------------------------------
// Size grip

void DrawTransparentSizeGrip(HDC dc, const TRect& r) {
  const Integer w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  HDC background = CreateCompatibleDC(dc), grip = CreateCompatibleDC(dc), mask = CreateCompatibleDC(dc);
  // The bitmaps are made compatible with dc, not with the memory contexts: those start out with a
  // monochrome bitmap and would yield monochrome ones.
  HGDIOBJ backgroundPrevious = SelectObject(background, CreateCompatibleBitmap(dc, w, h));
  HGDIOBJ gripPrevious = SelectObject(grip, CreateCompatibleBitmap(dc, w, h));
  HGDIOBJ maskPrevious = SelectObject(mask, CreateBitmap(w, h, 1, 1, nullptr));
  TScopeExit release([&] {
    SelectBackAndDeleteGdiObject(mask, maskPrevious);
    SelectBackAndDeleteGdiObject(grip, gripPrevious);
    SelectBackAndDeleteGdiObject(background, backgroundPrevious);
    DeleteDC(mask);
    DeleteDC(grip);
    DeleteDC(background);
  });
  BitBlt(background, 0, 0, w, h, dc, r.Left, r.Top, SRCCOPY);
  RECT gripRect{0, 0, w, h};
  DrawFrameControl(grip, &gripRect, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // The mask is white where the grip shows only the button face.
  SetBkColor(grip, GetSysColor(COLOR_BTNFACE));
  // A copy from colour to monochrome turns pixels of the source's background colour white and the
  // others black, so that colour has to be set first.
  BitBlt(mask, 0, 0, w, h, grip, 0, 0, SRCCOPY);
  // The mask's white and black read as white and black on both bitmaps.
  for (HDC target : {background, grip}) {
    SetTextColor(target, RGB(0, 0, 0));
    SetBkColor(target, RGB(255, 255, 255));
  }
  // The grip's pixels turn white on the background and the face around
  // them white on the grip; and-ing the two keeps each one's own part.
  BitBlt(background, 0, 0, w, h, mask, 0, 0, MERGEPAINT);
  // Where the mask is black, the background is now white and the grip keeps its pixel g, and white
  // AND g is g. Where the mask is white, the background keeps its pixel b, the grip turns white,
  // and the result is b.
  BitBlt(grip, 0, 0, w, h, mask, 0, 0, SRCPAINT);
  BitBlt(background, 0, 0, w, h, grip, 0, 0, SRCAND);
  BitBlt(dc, r.Left, r.Top, w, h, background, 0, 0, SRCCOPY);
}

}  // namespace bars
