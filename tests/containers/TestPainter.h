#pragma once
// The tests' own painter style (id 100, "Test"): its header buttons, tab
// lengths, gaps and band are fields a test sets, so that every position the
// layout derives from them is known.

#include <vector>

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
  // The length of the tab at each visible index; DefaultTabLength beyond.
  std::vector<Integer> TabLengths;
  Integer DefaultTabLength = 40;
  Integer TabHeight = 20;
  Integer TabMinWidth = 10;
  // Between the tabs of a row (dw) and between rows (dh).
  Integer GapAlongRow = 0;
  Integer GapBetweenRows = 0;
  // Where the rows lie; empty: the whole control. The header buttons take
  // the far end of its first row, and the rest is the row's width.
  TRect Band{};
  Integer MinPartDistance = 0;

  containers::TwkPCPainterClass PainterClass() const override;
  Integer CalculateTabNormalWidth(containers::TwkTabViewInfo* ATab) override;
  Integer CalculateTabNormalHeight() override { return TabHeight; }
  Integer GetHeaderButtonHeight() override { return HeaderHeight; }
  Integer GetNavigatorButtonWidth(containers::TwkPCNavigatorButton AButton) override {
    switch (AButton) {
      case containers::nbGoDialog: return GoDialogWidth;
      case containers::nbClose: return CloseWidth;
      default: return ArrowWidth;
    }
  }
  void GetTabImageMargins(Integer, TRect& AMargins) override { AMargins = ImageMargins; }
  void GetTabImageAloneOffsets(Integer, Integer& AStart, Integer& AEnd) override { AStart = AEnd = 2; }
  void GetTabTextMargins(Integer, TRect& AMargins) override { AMargins = TRect{0, 2, 0, 2}; }
  Integer GetTabImageTextSpacing(Integer) override { return 3; }
  Integer GetTabMinWidth(Integer) override { return TabMinWidth; }
  void GetTabContentHorzOffsets(Integer, Integer& AStart, Integer& AEnd) override { AStart = AEnd = 4; }
  void GetTruncatedTabContentHorzOffsets(Integer, Integer& AStart, Integer& AEnd) override { AStart = AEnd = 2; }
  void GetTabsSpacing(Integer& ADW, Integer& ADH) override {
    ADW = GapAlongRow;
    ADH = GapBetweenRows;
  }
  bool IsTabDrawnActive(Integer AVisibleIndex) override;
  void CalculateTabsPosition(containers::TwkPCTabsPosition& APosition) override;
  // Plain boxes: the page, each tab with its caption, the header buttons.
  void Paint(kit::TwkCanvas* ACanvas) override;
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
