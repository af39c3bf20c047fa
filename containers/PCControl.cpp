// The tab control's shared geometry routines.
#include <algorithm>

#include "containers/PC.h"

namespace containers {

void wkPCAddRectSides(TRect& R, const TRect& M) {
  R.Left += M.Left;
  R.Top += M.Top;
  R.Right += M.Right;
  R.Bottom += M.Bottom;
}

Integer wkPCSizeDimension(const TSize& S, bool AWidth) { return AWidth ? S.cx : S.cy; }

TRect wkPCLocalBounds(TControl* AControl) { return TRect{0, 0, AControl->Width(), AControl->Height()}; }

bool wkPCIsEitherButton(TwkPCNavigatorButton B1, TwkPCNavigatorButton B2, TwkPCNavigatorButton B) {
  return B == B1 || B == B2;
}

Integer wkPCPointCoordinate(const TPoint& P, bool AY) { return AY ? P.Y : P.X; }

void wkPCSetPointCoordinate(TPoint& P, bool AY, Integer V) { (AY ? P.Y : P.X) = V; }

void wkPCSetRectSide(TRect& R, bool ALeftTop, bool AY, Integer V) {
  if (ALeftTop)
    (AY ? R.Top : R.Left) = V;
  else
    (AY ? R.Bottom : R.Right) = V;
}

TRect wkPCRotateMargins(const TRect& R, TwkTabPosition ATabPosition) {
  switch (ATabPosition) {
    case tpTop: return R;
    case tpBottom: return TRect{R.Right, R.Bottom, R.Left, R.Top};
    case tpLeft: return TRect{R.Top, R.Right, R.Bottom, R.Left};
    case tpRight: return TRect{R.Bottom, R.Left, R.Top, R.Right};
  }
  return R;
}

TRect wkPCRotateMarginsBack(const TRect& R, TwkTabPosition ATabPosition) {
  switch (ATabPosition) {
    case tpTop: return R;
    case tpBottom: return wkPCRotateMargins(R, tpBottom);
    case tpLeft: return wkPCRotateMargins(R, tpRight);
    case tpRight: return wkPCRotateMargins(R, tpLeft);
  }
  return R;
}

void wkPCValidateRect(TRect& R) {
  R.Right = std::max(R.Left, R.Right);
  R.Bottom = std::max(R.Top, R.Bottom);
}

}  // namespace containers
