#pragma once
// The action main-menu bar: one caption per top-level client ("&File",
// "&Scan", ...); clicking one opens its items as a pop-up menu below it,
// built afresh from the clients each time, so that hidden and disabled
// actions show as they stand, and the chosen item's action runs.

#include "platform/vcl/ActnMan.h"

// A caption of the menu bar, flat until the mouse is over it.
class TCustomMenuButton : public TCustomActionControl {
  QM_CLASS(TCustomMenuButton, TCustomActionControl)
 public:
  explicit TCustomMenuButton(TComponent* owner) : TCustomActionControl(owner) {}
  // Opens the client's items below the caption and runs what is chosen;
  // false when nothing was.
  bool DropDown();
  void Click() override;
  // Alt and the caption's accelerator letter opens the items too.
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;

 private:
  bool FPressedMenu = false;  // its items are open
};

class TCustomActionMainMenuBar : public TCustomActionBar {
  QM_CLASS(TCustomActionMainMenuBar, TCustomActionBar)
 public:
  explicit TCustomActionMainMenuBar(TComponent* owner);

 protected:
  TCustomActionControl* CreateControl(TActionClientItem* item) override;
};

class TActionMainMenuBar : public TCustomActionMainMenuBar {
  QM_CLASS(TActionMainMenuBar, TCustomActionMainMenuBar)
 public:
  explicit TActionMainMenuBar(TComponent* owner) : TCustomActionMainMenuBar(owner) {}
};

void InitializeActnMenusUnit();
void FinalizeActnMenusUnit();
