#pragma once
// A tab control reduced to what the view infos ask of it: its properties,
// view info and painter, and a record of what it was asked to repaint.

#include <vector>

#include "containers/PC.h"

namespace containers_test {

using namespace containers;

// Header metrics the tests set: arrows 16 wide, the go-dialog button 18,
// the close button 15, all 14 high.
class TFixedHeaderPainter : public TwkPCCustomPainter {
  QM_CLASS(TFixedHeaderPainter, TwkPCCustomPainter)
 public:
  using TwkPCCustomPainter::TwkPCCustomPainter;
  Integer HeaderHeight = 14;
  Integer GetHeaderButtonHeight() override { return HeaderHeight; }
  Integer GetNavigatorButtonWidth(TwkPCNavigatorButton AButton) override {
    switch (AButton) {
      case nbGoDialog: return 18;
      case nbClose: return 15;
      default: return 16;
    }
  }
  // Images 3 below the top and 5 above the bottom.
  void GetTabImageMargins(Integer, TRect& AMargins) override { AMargins = TRect{1, 3, 1, 5}; }
};

class TFakeTabControl : public TNoRefCountObject, public virtual IwkTabControl {
  QM_CLASS(TFakeTabControl, TNoRefCountObject)
  QM_INTERFACES(IwkControlComponentState, IwkTabControl)
 public:
  TFakeTabControl()
      : Properties(MakeOwned<TwkCustomTabControlProperties>(nullptr)),
        ViewInfo(MakeOwned<TwkCustomTabControlViewInfo>(this)),
        Painter(MakeOwned<TFixedHeaderPainter>(ViewInfo.get())) {}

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
  TOwned<TFixedHeaderPainter> Painter;
};

}  // namespace containers_test
