#pragma once
// The action tool bar: one flat button per client of its bar item, in the
// clients' order, each showing its action's image and caption and running
// the action when clicked. A client whose action turns invisible leaves
// the bar and the buttons after it close up; it comes back in its place.

#include "platform/vcl/ActnMan.h"

// A flat tool button in the classic look: raised while the mouse is over
// it, sunken while pressed or while its action is checked, its caption
// etched when disabled.
class TCustomButtonControl : public TCustomActionControl {
  QM_CLASS(TCustomButtonControl, TCustomActionControl)
 public:
  explicit TCustomButtonControl(TComponent* owner) : TCustomActionControl(owner) {}

 protected:
  void Paint() override;
};

class TCustomActionToolBar : public TCustomActionBar {
  QM_CLASS(TCustomActionToolBar, TCustomActionBar)
 public:
  explicit TCustomActionToolBar(TComponent* owner);

 protected:
  TCustomActionControl* CreateControl(TActionClientItem* item) override;
};

class TActionToolBar : public TCustomActionToolBar {
  QM_CLASS(TActionToolBar, TCustomActionToolBar)
 public:
  explicit TActionToolBar(TComponent* owner) : TCustomActionToolBar(owner) {}
};

void InitializeActnCtrlsUnit();
void FinalizeActnCtrlsUnit();
