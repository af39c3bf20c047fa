#pragma once
// Controls of the tests' own for focus and alignment: a plain container, as
// panels are, and a control that takes the focus.

#include "platform/vcl/Controls.h"

// A plain container, as panels are.
class TBox : public TCustomControl {
  QM_CLASS_INLINE(TBox, TCustomControl)
 public:
  explicit TBox(TComponent* owner) : TCustomControl(owner) {
    FControlStyle.Include(csAcceptsControls);
    SetBounds(0, 0, 50, 50);
  }
};

// A control that takes the focus.
class TFocusBox : public TCustomControl {
  QM_CLASS_INLINE(TFocusBox, TCustomControl)
 public:
  explicit TFocusBox(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 40, 20);
  }
};
