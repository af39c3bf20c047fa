// The painter base's answers every style starts from.
#include <gtest/gtest.h>

#include "containers/FakeTabControl.h"
#include "containers/PC.h"

using namespace containers;
using namespace containers_test;

namespace {

class PCPainterFixture : public ::testing::Test {
 protected:
  TwkPCTestPainter* Painter() { return Control.Painter.get(); }
  TwkCustomTabControlProperties* Properties() { return Control.Properties.get(); }
  TFakeTabControl Control;
};

TEST_F(PCPainterFixture, TheBaseMetricsOfTabButtonsAndContent) {
  TSize size{};
  Painter()->GetTabButtonSize(size);
  EXPECT_EQ(size.cx, 16);
  EXPECT_EQ(size.cy, 14);
  TRect r{};
  Painter()->GetTabContentOffsets(-1, r);
  EXPECT_EQ(r, (TRect{4, 2, 0, 2}));
  // A real tab takes its top and, one less, its bottom from the image margins.
  Painter()->GetTabContentOffsets(0, r);
  EXPECT_EQ(r, (TRect{4, 3, 0, 4}));
  EXPECT_EQ(Painter()->GetTabButtonsSpacing(), 3);
  Painter()->GetTabButtonContentMargins(r);
  EXPECT_EQ(r, (TRect{2, 2, 2, 2}));
  Painter()->GetHeaderButtonContentMargins(r);
  EXPECT_EQ(r, (TRect{2, 2, 2, 2}));
  Painter()->GetLookAndFeelTabButtonMargins(r);
  EXPECT_EQ(r, (TRect{}));
  Painter()->GetFrameSideWidths(r);
  EXPECT_EQ(r, (TRect{}));
  EXPECT_EQ(Painter()->GetTabWidthForButton(-1), 20);
  EXPECT_FALSE(Painter()->IsHotTrackForced());
}

TEST_F(PCPainterFixture, TheButtonsAreaHoldsEveryButtonWithTheSpacingBetweenThem) {
  Properties()->Tabs()->Add(u"Tab0");
  Properties()->SetCloseButtonMode(cbmEveryTab);
  TwkTabsViewInfo* tabs = Control.ViewInfo->TabsViewInfo();
  tabs->RebuildViewInfosIfNeeded();
  Control.ViewInfo->CalculateTabButtonHeight();
  tabs->RebuildButtonInfos();
  EXPECT_EQ(Painter()->GetTabButtonsAreaWidth(0), 4 + 16);
  EXPECT_EQ(Painter()->GetTabHeightForButtons(0), 3 + 14 + 4);
  TwkPCButton* custom = Properties()->CustomButtons()->Buttons()->Add();
  custom->SetPosition(pcbpTabs);
  Properties()->CustomButtons()->SetMode(cbmEveryTab);
  tabs->RebuildButtonInfos();
  EXPECT_EQ(Painter()->GetTabButtonsAreaWidth(0), 4 + 16 + 3 + 16);
}

}  // namespace

namespace {

TEST(TwkPCTestPainterTest, TheTestStyleIsFoundByItsIdAndNameAndMakesItsPainter) {
  RegisterPCPainter(&wkPCTestPainterClass);
  TwkPCPaintersFactory* factory = wkPCGlobalPaintersFactory();
  EXPECT_EQ(factory->GetPainterClass(TwkPCStyleID{100}), &wkPCTestPainterClass);
  EXPECT_EQ(factory->GetPainterClass(String(u"Test")), &wkPCTestPainterClass);
  EXPECT_TRUE(wkPCTabRotationSupported(&wkPCTestPainterClass));  // the base's answer
  TFakeTabControl control;
  TOwned<TwkPCCustomPainter> painter(wkPCCreatePainter(&wkPCTestPainterClass, &control));
  ASSERT_TRUE(Is<TwkPCTestPainter>(painter.get()));
  EXPECT_EQ(painter->ViewInfo(), control.ViewInfo.get());
  wkPCUnregisterPainterClass(&wkPCTestPainterClass);
}

}  // namespace
