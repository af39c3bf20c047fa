// The drag-and-drop pieces of the control unit: the insertion arrow's
// place, outline and drawing.
#include <algorithm>

#include "kit/controls/Controls.h"
#include "kit/graphics/Graphics.h"

namespace kit {

namespace {

constexpr Integer kArrowLength = 9;
constexpr Integer kArrowHalfWidth = 5;
constexpr TColor kArrowColor = clLime;  // pure green

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

}  // namespace

TRect wkDropArrowBounds(const TRect& AAreaBounds, const TRect& AClientRect, TwkArrowPlace APlace) {
  TRect r = AAreaBounds;
  if (!IsEmpty(AClientRect)) {
    for (Integer* x : {&r.Left, &r.Right}) *x = std::clamp(*x, AClientRect.Left, AClientRect.Right - 1);
    for (Integer* y : {&r.Top, &r.Bottom}) *y = std::clamp(*y, AClientRect.Top, AClientRect.Bottom - 1);
  }
  if (APlace == apLeft || APlace == apRight) {
    r.Bottom = r.Top + 1;
    r.Top -= kArrowHalfWidth;
    r.Bottom += kArrowHalfWidth;
    if (APlace == apLeft) {
      r.Right = r.Left;
      r.Left -= kArrowLength;
    } else {
      r.Left = r.Right;
      r.Right += kArrowLength;
    }
  } else {
    r.Right = r.Left + 1;
    r.Left -= kArrowHalfWidth;
    r.Right += kArrowHalfWidth;
    if (APlace == apTop) {
      r.Bottom = r.Top;
      r.Top -= kArrowLength;
    } else {
      r.Top = r.Bottom;
      r.Bottom += kArrowLength;
    }
  }
  return r;
}

void wkDropArrowPolygon(const TRect& R, TwkArrowPlace APlace, TwkDropArrowPoints& Points, bool AForRegion) {
  const Integer b = AForRegion ? 1 : 0;
  const Integer l = R.Left, t = R.Top, r = R.Right, bt = R.Bottom;
  switch (APlace) {
    case apLeft:
      Points = {{{l + 3, t - b}, {l + 3, t + 3}, {l, t + 3}, {l, bt + b - 4}, {l + 3, bt + b - 4}, {l + 3, bt + b - 1},
                 {r + b - 1, t + 5}}};
      break;
    case apTop:
      Points = {{{l + 3, t}, {r + b - 4, t}, {r + b - 4, t + 3}, {r + b - 1, t + 3}, {l + 5, bt + b - 1}, {l, t + 3},
                 {l + 3, t + 3}}};
      break;
    case apRight:
      Points = {{{r + b - 4, t - b}, {r + b - 4, t + 3}, {r + b - 1, t + 3}, {r + b - 1, bt + b - 4},
                 {r + b - 4, bt + b - 4}, {r + b - 4, bt + b - 1}, {l, t + 5}}};
      break;
    case apBottom:
      Points = {{{l + 3, bt + b - 1}, {r + b - 4, bt + b - 1}, {r + b - 4, bt + b - 4}, {r + b - 1, bt + b - 4},
                 {l + 5, t - b}, {l - b, bt + b - 4}, {l + 3, bt - 4}}};
      break;
  }
}

void wkDrawDropArrow(TwkCanvas* ACanvas, const TRect& R, TwkArrowPlace APlace) {
  TwkDropArrowPoints points;
  wkDropArrowPolygon(R, APlace, points, false);
  ACanvas->SetBrushColor(kArrowColor);
  ACanvas->Pen()->SetColor(clBlack);
  ACanvas->Polygon(std::vector<TPoint>(points.begin(), points.end()));
}

}  // namespace kit
