#pragma once
// A tab control reduced to what the view infos ask of it: its properties,
// view info and test painter, and a record of what it was asked to repaint.

#include <vector>

#include "containers/PC.h"
#include "containers/TestPainter.h"

namespace containers_test {

using namespace containers;

class TFakeTabControl : public TNoRefCountObject, public virtual IwkTabControl {
  QM_CLASS(TFakeTabControl, TNoRefCountObject)
  QM_INTERFACES(IwkControlComponentState, IwkTabControl)
 public:
  TFakeTabControl()
      : Properties(MakeOwned<TwkCustomTabControlProperties>(nullptr)),
        ViewInfo(MakeOwned<TwkCustomTabControlViewInfo>(this)),
        Painter(MakeOwned<TwkPCTestPainter>(ViewInfo.get())) {}

  bool IsDesignTime() override { return Designing; }
  bool IsBeingDestroyed() override { return false; }
  bool IsBeingLoaded() override { return false; }
  TwkCustomTabControlController* ControlController() override { return nullptr; }
  TwkPCCustomPainter* ControlPainter() override { return Painter.get(); }
  TwkCustomTabControlProperties* ControlProperties() override { return Properties.get(); }
  TwkCustomTabControlViewInfo* ControlViewInfo() override { return ViewInfo.get(); }
  bool ParentBackgroundPaintable() override { return false; }
  TRect ControlBoundsRect() override { return TRect{0, 0, 289, 193}; }
  kit::TwkCanvas* ControlCanvas() override { return nullptr; }
  TWinControl* ControlInstance() override { return nullptr; }
  TColor ControlColor() override { return clBtnFace; }
  kit::TwkDragAndDropObject* ControlDragAndDropObject() override { return nullptr; }
  kit::TwkDragAndDropState ControlDragAndDropState() override { return kit::TwkDragAndDropState{}; }
  TFont* ControlFont() override { return nullptr; }
  kit::TwkLookAndFeel* ControlLookAndFeel() override { return nullptr; }
  void InvalidateControlRect(const TRect& R, bool) override { Invalidated.push_back(R); }
  void NotifyDesignerModified() override {}
  bool ControlEnabled() override { return true; }
  bool ControlFocused() override { return false; }
  bool ControlParentBackground() override { return false; }
  void RequestRecalculation() override {}

  bool Designing = false;
  std::vector<TRect> Invalidated;
  TOwned<TwkCustomTabControlProperties> Properties;
  TOwned<TwkCustomTabControlViewInfo> ViewInfo;
  TOwned<TwkPCTestPainter> Painter;
};

}  // namespace containers_test
