#include "ui/StateImage.h"

#include "platform/vcl/Controls.h"

namespace ui {

TStateImage::TStateImage(TComponent* owner)
    : TImage(owner),
      FPictureNormal(MakeOwned<TPicture>()),
      FPictureDisabled(MakeOwned<TPicture>()),
      FPictureHot(MakeOwned<TPicture>()) {
  SetTransparent(true);
}

TPicture* TStateImage::PictureOf(TImageState state) const {
  switch (state) {
    case isNormal: return FPictureNormal.get();
    case isDisabled: return FPictureDisabled.get();
    case isHot: return FPictureHot.get();
    default: return FPictureOriginal.get();
  }
}

void TStateImage::SetState(TImageState value) {
  if (!FPictureOriginal) {
    FPictureOriginal = MakeOwned<TPicture>();
    FPictureOriginal->Assign(Picture());
  }
  FState = value;
  Picture()->Assign(PictureOf(value));
  Invalidate();
}

void TStateImage::SetPictureEnabled(TPicture* value) {
  FPictureNormal->Assign(value);
  if (FPictureOriginal) SetState(FState);
}

void TStateImage::SetPictureDisabled(TPicture* value) {
  FPictureDisabled->Assign(value);
  if (FPictureOriginal) SetState(FState);
}

void TStateImage::SetPictureHot(TPicture* value) {
  FPictureHot->Assign(value);
  if (FPictureOriginal) SetState(FState);
}

void TStateImage::SetEnabled(bool value) {
  TImage::SetEnabled(value);
  if (FAutoState) SetState(Enabled() ? isNormal : isDisabled);
}

void TStateImage::MouseEntered() {
  if (ComponentState().Contains(csDesigning)) return;
  if (FAutoState && FState != isDisabled && Enabled()) SetState(isHot);
}

void TStateImage::MouseLeft() {
  if (FAutoState && FState != isDisabled) SetState(Enabled() ? isNormal : isDisabled);
}

void TStateImage::WndProc(TMessage& message) {
  // Only our own entering and leaving; a parent hears its children's too.
  const bool own = message.LParam == 0 || message.LParam == reinterpret_cast<LPARAM>(this);
  TImage::WndProc(message);
  if (message.Msg == CM_MOUSEENTER && own) MouseEntered();
  if (message.Msg == CM_MOUSELEAVE && own) MouseLeft();
}

}  // namespace ui

// The pictures and the state the search box's form text sets.
QM_CLASS_INFO(ui::TStateImage, "StateImage") {
  using T = ui::TStateImage;
  d.Property(u"PictureEnabled", &T::PictureEnabled, &T::SetPictureEnabled);
  d.Property(u"PictureDisabled", &T::PictureDisabled, &T::SetPictureDisabled);
  d.Property(u"PictureHot", &T::PictureHot, &T::SetPictureHot);
  d.Property(u"AutoState", &T::AutoState, &T::SetAutoState).Default(0);
  d.Property(u"State", &T::State, &T::SetState).Default(ui::isDefault);
  d.Property(u"Transparent", &T::Transparent, &T::SetTransparent).Default(1);
}
