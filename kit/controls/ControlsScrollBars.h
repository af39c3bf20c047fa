#pragma once
// The base control's own scroll bars and the size grip between them: the
// parameters a descendant computes until they are applied, and the grip
// filled in the painter's colour.

#include "kit/Forward.h"
#include "kit/controls/Controls.h"
#include "kit/controls/ScrollBar.h"

namespace kit {

// A line or page step: 1 .. 32767.
using TScrollBarInc = int16_t;

struct TwkScrollBarData {
  Integer Min = 0;
  Integer Max = 100;
  Integer Position = 0;
  Integer PageSize = 0;  // 0: no proportional thumb
  TScrollBarInc SmallChange = 1;
  TScrollBarInc LargeChange = 1;
  bool Enabled = true;
  bool Visible = false;
  bool AllowShow = true;
  // Whether the bar may go when it has nothing to scroll.
  bool AllowHide = true;
};

class TwkControlScrollBar : public TwkScrollBar {
  QM_CLASS(TwkControlScrollBar, TwkScrollBar)
 public:
  explicit TwkControlScrollBar(TComponent* AOwner);
  void AfterConstruction() override;
  ~TwkControlScrollBar() override;

  // Shows the data: the range when visible, the enabled state, and the
  // visibility itself.
  void ApplyData();
  bool Visible() const { return TwkScrollBar::Visible(); }
  void SetVisible(bool value) { TwkScrollBar::SetVisible(value); }

  TwkScrollBarData Data;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void SetZOrder(bool topMost) override;
  void WndProc(TMessage& message) override;

 private:
  friend class TwkControl;
};

class TwkSizeGrip : public TCustomControl {
  QM_CLASS(TwkSizeGrip, TCustomControl)
 public:
  explicit TwkSizeGrip(TComponent* AOwner);
  ~TwkSizeGrip() override;
  TwkLookAndFeel* LookAndFeel() const { return FLookAndFeel.get(); }

 protected:
  void Paint() override;
  void SetZOrder(bool topMost) override;
  void WndProc(TMessage& message) override;

 private:
  friend class TwkControl;
  void LookAndFeelChanged(TwkLookAndFeel* Sender, TwkLookAndFeelValues AChangedValues);
  TOwned<TwkLookAndFeel> FLookAndFeel;
};

}  // namespace kit
