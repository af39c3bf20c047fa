// The drag-and-drop pieces of the control unit: the base control's own
// drag and drop with its operation object, its part in the class
// library's drag, and the insertion arrow's place, outline and drawing.
#include <algorithm>

#include "kit/controls/Controls.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"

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

// ---------------------------------------------------------------------------
// TwkDragAndDropObject

TwkDragAndDropObject::TwkDragAndDropObject(TComponent* AControl) : FControl(dynamic_cast<TwkControl*>(AControl)) {
  if (FControl) FCanvas = FControl->Canvas();
}

void TwkDragAndDropObject::SetDirty(bool value) {
  if (FDirty == value) return;
  FDirty = value;
  DirtyStateChanged();
}

TPoint TwkDragAndDropObject::GetCursorClientPos() {
  return FControl ? FControl->GetMouseCursorClientPos() : wkQueryCursorPos();
}

TCursor TwkDragAndDropObject::GetDropCursor(bool Accepted) { return Accepted ? crDrag : crNoDrop; }

void TwkDragAndDropObject::DragAndDrop(const TPoint&, bool& Accepted) {
  SetDirty(false);
  if (TScreen* screen = Screen()) screen->SetCursor(GetDropCursor(Accepted));
}

void TwkDragAndDropObject::EndDragAndDrop(bool) { SetDirty(true); }

void TwkDragAndDropObject::DoBeginDragAndDrop() {
  CurMousePos = PrevMousePos = GetCursorClientPos();
  BeginDragAndDrop();
}

void TwkDragAndDropObject::DoDragAndDrop(const TPoint& P, bool& Accepted) {
  PrevMousePos = CurMousePos;
  CurMousePos = P;
  DragAndDrop(P, Accepted);
}

void TwkDragAndDropObject::DoEndDragAndDrop(bool Accepted) {
  EndDragAndDrop(Accepted);
  DragAndDropFinished(Accepted);
}

// ---------------------------------------------------------------------------
// TwkDragControlObject

TDragImageList* TwkDragControlObject::GetDragImages() {
  auto* control = dynamic_cast<TwkControl*>(Control());
  return control ? control->GetDragImages() : nullptr;
}

TCursor TwkDragControlObject::GetDragCursor(bool accepted, Integer x, Integer y) {
  auto* control = dynamic_cast<TwkControl*>(Control());
  if (accepted && control && control->IsCopyDragDrop()) return wkDragCopyCursor;
  return TDragControlObject::GetDragCursor(accepted, x, y);
}

void TwkDragControlObject::Finished(TObject* target, Integer x, Integer y, bool accepted) {
  TDragControlObject::Finished(target, x, y, accepted);
  FreeObject(this);
}

// ---------------------------------------------------------------------------
// The control's own drag and drop

void TwkControl::SetDragAndDropState(TwkDragAndDropState value) {
  FDragAndDropState = value;
  if (value == ddsNone && !FFinishingDragAndDrop) CancelMouseOperations();
}

TwkDragAndDropObject* TwkControl::DragAndDropObject() {
  if (!FDragAndDropObject) FDragAndDropObject.reset(CreateDragAndDropObject());
  return FDragAndDropObject.get();
}

TwkDragAndDropObject* TwkControl::CreateDragAndDropObject() {
  TClass cls = DragAndDropObjectClass();
  return As<TwkDragAndDropObject>(cls && cls->Factory ? cls->Factory(this) : nullptr);
}

TClass TwkControl::GetDragAndDropObjectClass() {
  return FDragAndDropObjectClass ? FDragAndDropObjectClass : TwkDragAndDropObject::StaticClass();
}

void TwkControl::BeginDragAndDrop() {
  DragAndDropObject()->DoBeginDragAndDrop();
  SetMouseCapture(true);
  FDragAndDropPrevCursor = Screen() ? Screen()->Cursor() : crDefault;
  SetDragAndDropState(ddsInProcess);
}

void TwkControl::DragAndDrop(const TPoint& P, bool& Accepted) { DragAndDropObject()->DoDragAndDrop(P, Accepted); }

void TwkControl::EndDragAndDrop(bool Accepted) {
  SetDragAndDropState(ddsNone);
  if (Screen()) Screen()->SetCursor(FDragAndDropPrevCursor);
  SetMouseCapture(false);
  SetMouseCaptureObject(nullptr);
  DragAndDropObject()->DoEndDragAndDrop(Accepted);
}

void TwkControl::FinishDragAndDrop(bool Accepted) {
  // The end step may cause messages that come back here.
  if (FFinishingDragAndDrop) return;
  FFinishingDragAndDrop = true;
  auto alive = FLife.Watch();
  TScopeExit done([this, alive] {
    if (*alive) FFinishingDragAndDrop = false;
  });
  if (FDragAndDropState == ddsInProcess)
    EndDragAndDrop(Accepted);
  else
    SetDragAndDropState(ddsNone);
  // A handler of the end may have freed the control, and the object with it.
  if (*alive) FDragAndDropObject.reset();
}

bool TwkControl::StartDragAndDrop(const TPoint&) { return false; }

bool TwkControl::CanDrag(Integer, Integer) { return FDragAndDropState == ddsNone; }

bool TwkControl::StartDrag(TDragObject*) { return true; }

bool TwkControl::IsCopyDragDrop() { return wkIsCtrlPressed(); }

bool TwkControl::AllowAutoDragAndDropAtDesignTime(Integer, Integer, TShiftState) { return true; }

// ---------------------------------------------------------------------------
// The class library's drag

TClass TwkControl::GetDragObjectClass() { return TwkDragControlObject::StaticClass(); }

TClass TwkControl::GetDragImagesClass() { return TwkDragImageList::StaticClass(); }

void TwkControl::DrawDragImage(TwkCanvas*, const TRect&) {}

TDragImageList* TwkControl::GetDragImages() {
  if (!HasDragImages()) return nullptr;
  if (!FDragImages) {
    TClass cls = GetDragImagesClass();
    FDragImages.reset(As<TwkDragImageList>(cls && cls->Factory ? cls->Factory(this) : nullptr));
    if (!FDragImages) return nullptr;
    InitDragImages(FDragImages.get());
  }
  return FDragImages->Count() > 0 ? FDragImages.get() : nullptr;
}

void TwkControl::InitDragImages(TwkDragImageList* AImages) {
  const TPoint size = GetDragImagesSize();
  AImages->SetWidth(size.X);
  AImages->SetHeight(size.Y);
  if (size.X == 0 || size.Y == 0) return;
  TOwned<TwkBitmap> image(TwkBitmap::CreateSize(size.X, size.Y));
  DrawDragImage(image->wkCanvas(), TRect{0, 0, size.X, size.Y});
  AImages->AddMasked(image.get(), image->TransparentColor());
}

void TwkControl::DoStartDrag(TDragObject*& dragObject) {
  auto alive = FLife.Watch();
  Update();
  TCustomControl::DoStartDrag(dragObject);
  if (!*alive) return;
  if (!dragObject) {
    TClass cls = GetDragObjectClass();
    auto* made = As<TBaseDragControlObject>(cls && cls->Factory ? cls->Factory(nullptr) : nullptr);
    if (made) made->SetControl(this);
    dragObject = made;
  }
  if (dragObject && !StartDrag(dragObject)) {
    FreeObject(dragObject);
    dragObject = nullptr;
    if (*alive) CancelDrag();
  }
}

void TwkControl::DragOver(TObject* source, Integer x, Integer y, TDragState state, bool& accept) {
  auto alive = FLife.Watch();
  TCustomControl::DragOver(source, x, y, state, accept);
  if (*alive) FCurrentDragObject = state == dsDragLeave ? nullptr : DragObjectNow();
}

void TwkControl::DoEndDrag(TObject* target, Integer x, Integer y) {
  auto alive = FLife.Watch();
  TCustomControl::DoEndDrag(target, x, y);
  if (!*alive) return;
  FCurrentDragObject = nullptr;
  FDragImages.reset();
}

void wkDrawDropArrow(TwkCanvas* ACanvas, const TRect& R, TwkArrowPlace APlace) {
  TwkDropArrowPoints points;
  wkDropArrowPolygon(R, APlace, points, false);
  ACanvas->SetBrushColor(kArrowColor);
  ACanvas->Pen()->SetColor(clBlack);
  ACanvas->Polygon(std::vector<TPoint>(points.begin(), points.end()));
}

}  // namespace kit
