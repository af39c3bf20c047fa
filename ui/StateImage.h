#pragma once
// A picture control with one picture per state (normal, disabled, hot) and
// the picture it was given as its default. With AutoState it follows its
// enabled state and turns hot under the mouse, so the search box's buttons
// need no code of their own to look alive.

#include <cstdint>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"

namespace ui {

enum TImageState : uint8_t { isDefault, isNormal, isDisabled, isHot };
QM_ENUM_INFO(TImageState, "TImageState", {"isDefault", "isNormal", "isDisabled", "isHot"})

class TStateImage : public TImage {
  QM_CLASS(TStateImage, TImage)
 public:
  explicit TStateImage(TComponent* owner);

  // The first change keeps a copy of the picture shown then, which
  // isDefault brings back; an empty state picture leaves the control empty.
  TImageState State() const { return FState; }
  void SetState(TImageState value);
  // Each setter copies the picture and shows the current state again.
  TPicture* PictureEnabled() const { return FPictureNormal.get(); }
  void SetPictureEnabled(TPicture* value);
  TPicture* PictureDisabled() const { return FPictureDisabled.get(); }
  void SetPictureDisabled(TPicture* value);
  TPicture* PictureHot() const { return FPictureHot.get(); }
  void SetPictureHot(TPicture* value);
  bool AutoState() const { return FAutoState; }
  void SetAutoState(bool value) { FAutoState = value; }

  void SetEnabled(bool value) override;

 protected:
  void WndProc(TMessage& message) override;

 private:
  void MouseEntered();
  void MouseLeft();
  TPicture* PictureOf(TImageState state) const;

  TOwned<TPicture> FPictureOriginal;  // nil until the first state change
  TOwned<TPicture> FPictureNormal;
  TOwned<TPicture> FPictureDisabled;
  TOwned<TPicture> FPictureHot;
  bool FAutoState = false;
  TImageState FState = isDefault;
};

}  // namespace ui
