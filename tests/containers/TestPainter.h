#pragma once
// The tests' own painter style (id 100, "Test"): its header buttons and
// tab image margins are fields a test sets, so that every width and height
// the layout derives from them is known.

#include "containers/PC.h"
#include "containers/PCPaintersFactory.h"

namespace containers_test {

class TwkPCTestPainter : public containers::TwkPCCustomPainter {
  QM_CLASS(TwkPCTestPainter, containers::TwkPCCustomPainter)
 public:
  using TwkPCCustomPainter::TwkPCCustomPainter;

  // Arrows, go-dialog button and close button of the header.
  Integer HeaderHeight = 14;
  Integer ArrowWidth = 16;
  Integer GoDialogWidth = 18;
  Integer CloseWidth = 15;
  TRect ImageMargins{1, 3, 1, 5};

  Integer GetHeaderButtonHeight() override { return HeaderHeight; }
  Integer GetNavigatorButtonWidth(containers::TwkPCNavigatorButton AButton) override {
    switch (AButton) {
      case containers::nbGoDialog: return GoDialogWidth;
      case containers::nbClose: return CloseWidth;
      default: return ArrowWidth;
    }
  }
  void GetTabImageMargins(Integer, TRect& AMargins) override { AMargins = ImageMargins; }
};

inline containers::TwkPCCustomPainter* CreateTestPainter(containers::IwkTabControl* AParent) {
  return NewObject<TwkPCTestPainter>(AParent->ControlViewInfo());
}
inline containers::TwkPCStyleID TestPainterStyleID() { return 100; }
inline String TestPainterStyleName() { return u"Test"; }

// The test style's class record; a test registers it where it needs it.
inline const containers::TwkPCPainterClassRecord wkPCTestPainterClass = {
    &containers::wkPCCustomPainterClass,
    u"TwkPCTestPainter",
    &CreateTestPainter,
    nullptr,
    nullptr,
    &TestPainterStyleID,
    &TestPainterStyleName,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr};

}  // namespace containers_test
