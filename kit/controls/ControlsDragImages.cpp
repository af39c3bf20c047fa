// The drag image windows: the translucent image under the pointer and the
// insertion arrow's window.
#include "kit/controls/Controls.h"
#include "kit/controls/ControlsPopup.h"
#include "kit/graphics/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"

namespace kit {

namespace {

constexpr Byte kDragImageAlpha = 180;

}  // namespace

// ---------------------------------------------------------------------------
// TwkCustomDragImage

TwkCustomDragImage::TwkCustomDragImage() {
  SetBounds(0, 0, 0, 0);
  SetAlphaBlend(true);
  SetAlphaBlendValue(kDragImageAlpha);
  FControlStyle.Include(csOverrideStylePaint);
  SetPopupMode(pmExplicit);
}

TwkCustomDragImage::~TwkCustomDragImage() { SetPopupMode(pmNone); }

void TwkCustomDragImage::CreateParams(TCreateParams& params) {
  TwkPopupWindow::CreateParams(params);
  // Owned by the popup parent's window, else by the active form's, so that
  // the image stays above the form it is dragged over.
  TCustomForm* owner = PopupParent();
  if (!owner && Screen() && Screen()->ActiveForm() != this) owner = Screen()->ActiveForm();
  if (owner && owner->HandleAllocated()) params.WndParent = owner->Handle();
}

void TwkCustomDragImage::Init(const TRect& ASourceBounds, const TPoint& ASourcePoint) {
  SetBounds(Left(), Top(), ASourceBounds.Width(), ASourceBounds.Height());
  FPositionOffset = TPoint{ASourcePoint.X - ASourceBounds.Left, ASourcePoint.Y - ASourceBounds.Top};
}

void TwkCustomDragImage::MoveTo(const TPoint& APosition) {
  HandleNeeded();
  SetBounds(APosition.X - FPositionOffset.X, APosition.Y - FPositionOffset.Y, Width(), Height());
}

void TwkCustomDragImage::Show(int ACmdShow) {
  HandleNeeded();
  ShowWindow(Handle(), ACmdShow);
  Update();
}

void TwkCustomDragImage::Hide() {
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

bool TwkCustomDragImage::Visible() const {
  return const_cast<TwkCustomDragImage*>(this)->HandleAllocated() &&
         IsWindowVisible(const_cast<TwkCustomDragImage*>(this)->Handle());
}

void TwkCustomDragImage::SetVisible(bool value) {
  if (value)
    Show(SW_SHOWNA);
  else
    Hide();
}

void TwkCustomDragImage::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_NCHITTEST: message.Result = HTTRANSPARENT; return;
    default: TwkPopupWindow::WndProc(message);
  }
}

// ---------------------------------------------------------------------------
// TwkDragImage

TwkDragImage::TwkDragImage() : FImage(TwkBitmap::CreateSize(0, 0)) {}

TwkDragImage::~TwkDragImage() = default;

TwkCanvas* TwkDragImage::Canvas() const { return FImage->wkCanvas(); }

void TwkDragImage::Resize() {
  TwkCustomDragImage::Resize();
  if (FImage && (FImage->Width() != Width() || FImage->Height() != Height())) FImage->SetSize(Width(), Height());
}

void TwkDragImage::Paint() {
  DrawFrame();
  TCustomForm::Canvas()->Draw(0, 0, FImage.get());
}

// ---------------------------------------------------------------------------
// TwkDragAndDropArrow

TwkDragAndDropArrow::TwkDragAndDropArrow(bool ATransparent) : FTransparent(ATransparent) { SetAlphaBlend(false); }

void TwkDragAndDropArrow::AfterConstruction() {
  TwkDragImage::AfterConstruction();
  if (FTransparent) {
    SetTransparentColorValue(GetTransparentColor());
    SetTransparentColor(true);
  }
}

TColor TwkDragAndDropArrow::GetTransparentColor() { return clFuchsia; }

void TwkDragAndDropArrow::Init(TControl* AOwner, const TRect& AAreaBounds, const TRect& AClientRect,
                               TwkArrowPlace APlace) {
  const TPoint origin = AOwner ? AOwner->ClientToScreen(TPoint{0, 0}) : TPoint{0, 0};
  Init(origin, AAreaBounds, AClientRect, APlace);
}

void TwkDragAndDropArrow::Init(const TPoint& AOwnerOrigin, const TRect& AAreaBounds, const TRect& AClientRect,
                               TwkArrowPlace APlace) {
  TRect r = wkDropArrowBounds(AAreaBounds, AClientRect, APlace);
  r.Offset(AOwnerOrigin.X, AOwnerOrigin.Y);
  HandleNeeded();
  SetBoundsRect(r);
  const TRect client{0, 0, Width(), Height()};
  Canvas()->FillRect(client, GetTransparentColor());
  wkDrawDropArrow(Canvas(), client, APlace);
  if (!FTransparent) {
    TwkDropArrowPoints points;
    wkDropArrowPolygon(client, APlace, points, true);
    POINT pts[7];
    for (size_t i = 0; i < points.size(); ++i) pts[i] = POINT{points[i].X, points[i].Y};
    SetWindowRgn(Handle(), CreatePolygonRgn(pts, 7, WINDING), TRUE);
  }
}

}  // namespace kit

QM_CLASS_IMPL(kit::TwkCustomDragImage)

QM_CLASS_IMPL(kit::TwkDragImage)

QM_CLASS_IMPL(kit::TwkDragAndDropArrow)
