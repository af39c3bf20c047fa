// The Office 2003 drawing routines: fills, frames, gradients, arrows and
// grip dots.
#include <algorithm>

#include "kit/core/Office11.h"
#include "kit/internal/Office11Internal.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace kit {

namespace {

// Paints fills, frames, gradients, arrows and grip dots on a caller's DC, keeping no state of its
// own. Colours may name system colours, so Rgb resolves them before GDI or the channel arithmetic
// sees them. Gradients use the system function when its pointer is set and bands of solid colour
// otherwise; qmGradientColorAt repeats the band arithmetic for one position. Frames, arrows and
// dots take their defaults from the shared colour set, whose brushes may be null.
COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }

void Channels(TColor c, int ch[3]) {
  const COLORREF v = Rgb(c);
  ch[0] = GetRValue(v);
  ch[1] = GetGValue(v);
  ch[2] = GetBValue(v);
}

COLORREF FromChannels(const int ch[3]) {
  return RGB(static_cast<BYTE>(std::clamp(ch[0], 0, 255)), static_cast<BYTE>(std::clamp(ch[1], 0, 255)),
             static_cast<BYTE>(std::clamp(ch[2], 0, 255)));
}

void FillWith(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The band count of the banded fill over an extent.
int BandCount(int extent) { return std::min(extent, 256); }

// Dividing by bands - 1 makes the last band land exactly on c2: five bands from 0 to 100 give 0,
// 25, 50, 75 and 100.
COLORREF BandColor(int band, int bands, const int c1[3], const int c2[3]) {
  int ch[3];
  // One band has nowhere to go: it is the first colour.
  for (int i = 0; i < 3; ++i) ch[i] = bands > 1 ? c1[i] + MulDiv(band, c2[i] - c1[i], bands - 1) : c1[i];
  return FromChannels(ch);
}

void FillBanded(HDC dc, const TRect& r, TColor color1, TColor color2, bool horizontal) {
  const int start = horizontal ? r.Left : r.Top;
  const int extent = horizontal ? r.Width() : r.Height();
  if (extent <= 0) return;
  const int bands = BandCount(extent);
  int c1[3], c2[3];
  Channels(color1, c1);
  Channels(color2, c2);
  for (int i = 0; i < bands; ++i) {
    // Both edges come from one formula, so each band ends where the next begins. An extent of 300
    // has 256 bands, each one or two pixels wide.
    const int from = start + MulDiv(i, extent, bands), to = start + MulDiv(i + 1, extent, bands);
    if (to > from) {
      const RECT band = horizontal ? RECT{from, r.Top, to, r.Bottom} : RECT{r.Left, from, r.Right, to};
      FillWith(dc, band, BandColor(i, bands, c1, c2));
    }
    if (to >= start + extent) break;
  }
}

COLOR16 Channel16(int v) { return static_cast<COLOR16>(v << 8); }

}  // namespace

void qmFillRectWithColor(HDC dc, const TRect& r, TColor color) {
  const RECT rc = ToRECT(r);
  FillWith(dc, rc, Rgb(color));
}

void qmFrameRectWithColor(HDC dc, const TRect& r, TColor color) {
  const RECT rc = ToRECT(r);
  HBRUSH brush = CreateSolidBrush(Rgb(color));
  FrameRect(dc, &rc, brush);
  DeleteObject(brush);
}

void qmOffice11FrameRect(HDC dc, const TRect& r) {
  // A black button face takes the highlight text colour; otherwise a temporary brush stands in
  // only while the shared one is null.
  if (qmButtonFaceIsBlack() || !qmOffice11SelectionBorderBrush) {
    qmFrameRectWithColor(dc, r, qmButtonFaceIsBlack() ? clHighlightText : qmOffice11SelectionBorderColor);
    return;
  }
  const RECT rc = ToRECT(r);
  FrameRect(dc, &rc, qmOffice11SelectionBorderBrush);
}

void qmFillGradient(HDC dc, const TRect& r, TColor color1, bool horizontal, TColor color2) {
  if (Rgb(color1) == Rgb(color2)) {
    qmFillRectWithColor(dc, r, color1);
    return;
  }
  if (!kit_detail::gGradientFill) {
    FillBanded(dc, r, color1, color2, horizontal);
    return;
  }
  int c1[3], c2[3];
  Channels(color1, c1);
  Channels(color2, c2);
  TRIVERTEX v[2];
  v[0].x = r.Left;
  v[0].y = r.Top;
  v[0].Red = Channel16(c1[0]);
  v[0].Green = Channel16(c1[1]);
  v[0].Blue = Channel16(c1[2]);
  v[1].x = r.Right;
  v[1].y = r.Bottom;
  v[1].Red = Channel16(c2[0]);
  v[1].Green = Channel16(c2[1]);
  v[1].Blue = Channel16(c2[2]);
  GRADIENT_RECT mesh{0, 1};
  kit_detail::gGradientFill(dc, v, 2, &mesh, 1, horizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
}

TColor qmGradientColorAt(const TRect& r, int pos, TColor color1, TColor color2, bool horizontal) {
  const int start = horizontal ? r.Left : r.Top;
  const int extent = horizontal ? r.Width() : r.Height();
  if (extent <= 0) return static_cast<TColor>(Rgb(color1));
  const int bands = BandCount(extent);
  // The 1 added before scaling and taken off after makes the last pixel hit the last band: offset
  // 299 of 300 gives MulDiv(300, 256, 300) - 1 = 255. Positions outside the rectangle clamp to the
  // end colours.
  const int band = std::clamp(MulDiv(pos - start + 1, bands, extent) - 1, 0, bands - 1);
  int c1[3], c2[3];
  Channels(color1, c1);
  Channels(color2, c2);
  return static_cast<TColor>(BandColor(band, bands, c1, c2));
}

// Draws two straight gradients that meet at pixel n / 2. The middle colour lies p / 200 of the way
// from color1 to color2, so 100 percent is the even midpoint. With 10 pixels, p 50 and a channel
// going from 200 to 100, d is 25 and the middle pixel is 175.
void qmFillTwoSegmentGradient(HDC dc, const TRect& r, TColor color1, bool horizontal, TColor color2) {
  if (Rgb(color1) == Rgb(color2)) {
    qmFillRectWithColor(dc, r, color1);
    return;
  }
  const int start = horizontal ? r.Left : r.Top;
  const int n = horizontal ? r.Width() : r.Height();
  if (n <= 0) return;
  const int h = n / 2;
  const int p = qmOffice11GradientMiddlePercent;
  int c1[3], c2[3], d[3], f[3], base[3] = {};
  Channels(color1, c1);
  Channels(color2, c2);
  for (int k = 0; k < 3; ++k) {
    d[k] = MulDiv(c1[k] - c2[k], p, 200);
    // Stretches the drop to the whole extent, so both halves can divide by n - 1: here f is 50 and
    // pixel 4 gets 200 - 22 = 178.
    f[k] = h > 0 ? MulDiv(d[k], n, h) : 0;
  }
  for (int i = 0; i < n; ++i) {
    int ch[3];
    for (int k = 0; k < 3; ++k) {
      if (i < h) {
        ch[k] = c1[k] + MulDiv(i, -f[k], n - 1);
      } else if (i == h) {
        ch[k] = c1[k] - d[k];
        // Projects the second half back to pixel 0: 100 + 75 * 10 / 5 = 250, falling to 100 at
        // pixel 9. A single pixel has h 0 and ends in this branch, so nothing is divided by n - 1
        // = 0.
        base[k] = h > 0 ? c2[k] + MulDiv(c1[k] - d[k] - c2[k], n, h) : c2[k];
      } else {
        ch[k] = base[k] + MulDiv(i, c2[k] - base[k], n - 1);
      }
    }
    const int at = start + i;
    const RECT line = horizontal ? RECT{at, r.Top, at + 1, r.Bottom} : RECT{r.Left, at, r.Right, at + 1};
    FillWith(dc, line, FromChannels(ch));
  }
}

void qmOffice11DrawArrow(HDC dc, const TRect& r, bool down, int size, bool enabled, bool selected) {
  TColor color;
  if (!enabled)
    color = qmOffice11DisabledSymbolColor;
  else if (selected && qmButtonFaceIsWhite())
    color = clWhite;
  else
    color = qmOffice11SymbolColor;
  const int s = size;
  POINT pts[3];
  if (down) {
    // The base is 2 * s - 1 pixels and the height s: size 4 is 7 wide and 4 high, with its tip on
    // the middle pixel, x + 3.
    const int x = (r.Left + r.Right - (2 * s - 1)) / 2, y = (r.Top + r.Bottom - s) / 2;
    pts[0] = POINT{x, y};
    pts[1] = POINT{x + 2 * s - 2, y};
    pts[2] = POINT{x + s - 1, y + s - 1};
  } else {
    const int x = (r.Left + r.Right - s) / 2, y = (r.Top + r.Bottom - (2 * s - 1)) / 2;
    pts[0] = POINT{x, y};
    pts[1] = POINT{x, y + 2 * s - 2};
    pts[2] = POINT{x + s - 1, y + s - 1};
  }
  HPEN pen = CreatePen(PS_SOLID, 1, Rgb(color));
  HBRUSH brush = CreateSolidBrush(Rgb(color));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  Polygon(dc, pts, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

int qmOffice11ArrowSizeInRect(const TRect& r, bool down) {
  // Keeps 8 pixels free across or 6 down: a width of 17 leaves 9 and gives size 5, whose base is
  // 9. Small or empty rectangles still get size 3.
  const int d = down ? r.Width() - 8 : r.Height() - 6;
  int s = (d - 1) / 2;
  if (d % 2 != 0) ++s;
  return std::max(s, 3);
}

void qmOffice11DrawArrowInRect(HDC dc, const TRect& r, bool down, bool enabled, bool selected) {
  qmOffice11DrawArrow(dc, r, down, qmOffice11ArrowSizeInRect(r, down), enabled, selected);
}

void qmOffice11DrawGripDots(HDC dc, const TRect& r, bool vertical, HBRUSH shadowBrush, HBRUSH dotBrush) {
  if (!shadowBrush) shadowBrush = qmOffice11GripShadowBrush;
  if (!dotBrush) dotBrush = qmOffice11GripBrush;
  const int extent = vertical ? r.Height() : r.Width();
  // Dots repeat every 4 pixels, and a remainder moves the start by one pixel at most. A height of
  // 11 puts dots at 1 and 5; one at 9 would need 13.
  int shift = extent % 4;
  if (shift >= 2) shift = 1;
  int x = r.Left + (vertical ? 0 : shift), y = r.Top + (vertical ? shift : 0);
  bool first = true;
  while (first || (vertical ? y + 4 <= r.Bottom : x + 4 <= r.Right)) {
    first = false;
    const RECT shadow{x + 1, y + 1, x + 3, y + 3};
    const RECT dot{x, y, x + 2, y + 2};
    if (shadowBrush) FillRect(dc, &shadow, shadowBrush);
    if (dotBrush) FillRect(dc, &dot, dotBrush);
    if (vertical)
      y += 4;
    else
      x += 4;
  }
}

void qmOffice11PaintSizeGripDots(HDC dc, const TRect& r, TColor dotColor, TColor shadowColor) {
  // clDefault leaves the local brush null, so qmOffice11DrawGripDots picks the shared one and the
  // deletes below touch only brushes made here.
  HBRUSH dot = dotColor == clDefault ? nullptr : CreateSolidBrush(Rgb(dotColor));
  HBRUSH shadow = shadowColor == clDefault ? nullptr : CreateSolidBrush(Rgb(shadowColor));
  TRect row{r.Right - 12, r.Bottom - 3, r.Right, r.Bottom};
  for (int i = 0; i < 3; ++i) {
    qmOffice11DrawGripDots(dc, row, false, shadow, dot);
    // The next row starts 4 pixels further right and 4 higher, so the rows hold 3, 2 and 1 dots, a
    // triangle in the corner.
    row = TRect{row.Left + 4, row.Top - 4, row.Right, row.Bottom - 4};
  }
  if (dot) DeleteObject(dot);
  if (shadow) DeleteObject(shadow);
}

}  // namespace kit
