#pragma once
// A tab control reduced to what the view infos ask of it: its properties,
// controller, view info and test painter, a mouse position a test sets, and
// a record of what it was asked to repaint and recalculate.

#include <vector>

#include "containers/PC.h"
#include "containers/TestPainter.h"

namespace containers_test {

using namespace containers;

// The mouse is where the test puts it.
class TFakeController : public TwkCustomTabControlController {
  QM_CLASS(TFakeController, TwkCustomTabControlController)
 public:
  using TwkCustomTabControlController::TwkCustomTabControlController;
  TPoint GetMouseCursorClientPos() override { return Mouse; }
  TPoint Mouse{-1, -1};
};

class TFakeTabControl : public TNoRefCountObject, public virtual IwkTabControl {
  QM_CLASS(TFakeTabControl, TNoRefCountObject)
  QM_INTERFACES(IwkControlComponentState, IwkTabControl)
 public:
  TFakeTabControl()
      : Properties(MakeOwned<TwkCustomTabControlProperties>(nullptr)),
        Controller(MakeOwned<TFakeController>(this)),
        ViewInfo(MakeOwned<TwkCustomTabControlViewInfo>(this)),
        Painter(MakeOwned<TwkPCTestPainter>(ViewInfo.get())) {}

  bool IsDesignTime() override { return Designing; }
  bool IsBeingDestroyed() override { return false; }
  bool IsBeingLoaded() override { return false; }
  TwkCustomTabControlController* ControlController() override { return Controller.get(); }
  TwkPCCustomPainter* ControlPainter() override { return Painter.get(); }
  TwkCustomTabControlProperties* ControlProperties() override { return Properties.get(); }
  TwkCustomTabControlViewInfo* ControlViewInfo() override { return ViewInfo.get(); }
  bool ParentBackgroundPaintable() override { return false; }
  TRect ControlBoundsRect() override { return Bounds; }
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
  void RequestRecalculation() override { ++Recalculations; }

  // Lays the tabs out with the test painter's fields.
  void Calculate() { ViewInfo->Calculate(); }
  TwkTabViewInfo* Tab(Integer AVisibleIndex) { return ViewInfo->TabsViewInfo()->ViewInfo(AVisibleIndex); }

  bool Designing = false;
  TRect Bounds{0, 0, 289, 193};
  int Recalculations = 0;
  std::vector<TRect> Invalidated;
  TOwned<TwkCustomTabControlProperties> Properties;
  TOwned<TFakeController> Controller;
  TOwned<TwkCustomTabControlViewInfo> ViewInfo;
  TOwned<TwkPCTestPainter> Painter;
};

}  // namespace containers_test
