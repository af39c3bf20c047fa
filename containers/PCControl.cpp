// The tab control's shared geometry routines.
#include <algorithm>

#include "containers/PC.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinUser.h"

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

kit::TwkRotationAngle wkPCEffectiveTextRotation(const TwkCustomTabControlViewInfo* AViewInfo) {
  return AViewInfo->IsNativePainting() ? kit::ra0 : AViewInfo->GetTextRotationAngle();
}

bool wkPCEffectiveVerticalText(const TwkCustomTabControlViewInfo* AViewInfo) {
  return !AViewInfo->IsNativePainting() && AViewInfo->IsVerticalText();
}

TSize wkPCMeasureTabText(TwkTabViewInfo* ATabViewInfo, const String& AText, TFont* AFont) {
  kit::TwkScreenCanvas* canvas = kit::wkGlobalScreenCanvas();
  TScopeExit dormant([canvas] { canvas->Dormant(); });
  if (AFont)
    canvas->Font()->Assign(AFont);
  else
    ATabViewInfo->GetControlViewInfo()->PrepareTabCanvasFont(ATabViewInfo, canvas);
  return canvas->TextExtent(AText);
}

// ---------------------------------------------------------------------------
// The hit test and the controller's coordinates

void TwkCustomTabControlHitTest::Clear() {
  FFlags = 0;
  FHitObject = nullptr;
  FHitTab = nullptr;
}

void TwkCustomTabControlHitTest::Update(TShiftState AShift, const TPoint& P) {
  FShift = AShift;
  FHitPoint = P;
  Clear();
  FController->IControl()->ControlViewInfo()->CalculateHitTest(this);
}

void TwkCustomTabControlHitTest::SetBitState(Integer AIndex, bool AValue) {
  const uint64_t bit = uint64_t{1} << AIndex;
  FFlags = AValue ? FFlags | bit : FFlags & ~bit;
}

TwkCustomTabControlController::TwkCustomTabControlController(IwkTabControl* AControl)
    : FHitTest(MakeOwned<TwkCustomTabControlHitTest>(this)), FIControl(AControl) {}

TwkCustomTabControlController::~TwkCustomTabControlController() = default;

HWND TwkCustomTabControlController::GetWindowHandle() {
  TWinControl* control = FIControl->ControlInstance();
  return control && control->HandleAllocated() ? control->Handle() : HWND{};
}

TPoint TwkCustomTabControlController::ClientToScreen(const TPoint& P) {
  POINT p{P.X, P.Y};
  if (HWND window = GetWindowHandle()) ::ClientToScreen(window, &p);
  return TPoint{p.x, p.y};
}

TPoint TwkCustomTabControlController::ScreenToClient(const TPoint& P) {
  POINT p{P.X, P.Y};
  if (HWND window = GetWindowHandle()) ::ScreenToClient(window, &p);
  return TPoint{p.x, p.y};
}

TPoint TwkCustomTabControlController::GetMouseCursorClientPos() {
  HWND window = GetWindowHandle();
  if (!window) return TPoint{};
  POINT p{};
  ::GetCursorPos(&p);
  ::ScreenToClient(window, &p);
  return TPoint{p.x, p.y};
}

}  // namespace containers

QM_CLASS_IMPL(containers::TwkCustomTabControlHitTest)
QM_CLASS_IMPL(containers::TwkCustomTabControlController)
