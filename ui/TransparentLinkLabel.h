#pragma once
// The markup link label the about box and the settings dialog place: the
// support library's link label with a see-through background, every link
// blue whatever its state, and a link click reported when the button is
// released over a link, whichever link the press was on.

#include "support/LinkLabel.h"

namespace ui {

class TTransparentLinkLabel : public support::TAuxCustomLinkLabel {
  QM_CLASS(TTransparentLinkLabel, support::TAuxCustomLinkLabel)
 public:
  explicit TTransparentLinkLabel(TComponent* owner);

 protected:
  // A press does nothing: no clicked look, and OnMouseDown stays silent.
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  // Reports the link under the release point, if any; OnMouseUp stays
  // silent.
  void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
};

}  // namespace ui
