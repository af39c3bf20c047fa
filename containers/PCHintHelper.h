#pragma once
// The tab control's hint helper, part of the tab control's unit: it shows
// the hint of a tab or button below the mouse cursor. Apart from PC.h, as
// only the controller and the element states need the hint machinery.

#include "containers/CustomHint.h"
#include "containers/PC.h"

namespace containers {

class TwkCustomTabControlHintHelper : public TwkCustomHintHelper {
  QM_CLASS(TwkCustomTabControlHintHelper, TwkCustomHintHelper)
 public:
  // AController is borrowed: it owns the helper.
  explicit TwkCustomTabControlHintHelper(TwkCustomTabControlController* AController) : FController(AController) {}
  TwkCustomTabControlController* Controller() const { return FController; }

 protected:
  // The frame's inflation, then the top-left corner at the cursor and down
  // by the cursor's height below its hot spot.
  void InflateForHintWindowFrame(TRect& R) override;
  TWinControl* GetHintOwnerControl() override;

 private:
  TwkCustomTabControlController* FController;
};

}  // namespace containers
