// The element states of a laid-out tab control: what lies under a point,
// the hit test, hot tracking from the mouse, and the navigator buttons
// that can be used.
#include <gtest/gtest.h>

#include <vector>

#include "containers/FakeTabControl.h"
#include "platform/rtl/Format.h"

using namespace containers;
using namespace containers_test;

namespace {

// Ten tabs of 40 in a single row of 289: the arrows take the last 32, tabs
// 0 to 6 show, the seventh cut at 257.
class PCStatesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 10; ++i) Properties()->Tabs()->Add(u"Tab" + IntToStr(i));
    Control.Calculate();
  }
  TwkCustomTabControlProperties* Properties() { return Control.Properties.get(); }
  TwkCustomTabControlViewInfo* ViewInfo() { return Control.ViewInfo.get(); }
  TwkCustomTabControlHitTest* HitTest() { return Control.Controller->HitTest(); }
  TwkTabViewInfo* Tab(Integer i) { return Control.Tab(i); }
  TwkPCNavigatorButtonViewInfo* Arrow(TwkPCNavigatorButton AKind) {
    return ViewInfo()->GetNavigatorButtonInfoByType(AKind);
  }
  void MoveMouse(Integer X, Integer Y) {
    Control.Controller->Mouse = TPoint{X, Y};
    ViewInfo()->UpdateHotTrackStates(TShiftState{});
  }
  TFakeTabControl Control;
};

TEST_F(PCStatesFixture, PointQueriesFindTheShownTabAndTheScrollZonesAtTheRowsEnds) {
  struct TCase {
    TPoint P;
    Integer VisibleIndex;
    bool ScrollZone;
    Integer Direction;
  };
  auto check = [this](const std::vector<TCase>& cases) {
    for (const TCase& c : cases) {
      EXPECT_EQ(ViewInfo()->VisibleIndexOfTabAt(c.P.X, c.P.Y), c.VisibleIndex) << c.P.X << "," << c.P.Y;
      Integer direction = 7;
      EXPECT_EQ(ViewInfo()->GetScrollDirectionAt(c.P, direction), c.ScrollZone) << c.P.X;
      EXPECT_EQ(direction, c.VisibleIndex == -1 ? 0 : c.Direction) << c.P.X;
    }
  };
  check({{{5, 10}, 0, false, 0},
         {{250, 10}, 6, true, 1},  // the cut last tab scrolls on
         {{260, 10}, -1, false, 0},
         {{40, 19}, 1, false, 0},
         {{40, 20}, -1, false, 0}});
  EXPECT_EQ(ViewInfo()->IndexOfTabAt(45, 5), 1);
  EXPECT_TRUE(ViewInfo()->IsActiveTabAt(5, 5));
  EXPECT_FALSE(ViewInfo()->IsActiveTabAt(45, 5));
  EXPECT_TRUE(ViewInfo()->IsPointInTabRowBand(TPoint{280, 19}));
  EXPECT_FALSE(ViewInfo()->IsPointInTabRowBand(TPoint{5, 20}));

  // Scrolled to the end: the first shown tab scrolls back in a strip of a
  // quarter of its length at its start.
  ViewInfo()->EnsureTabVisible(9);
  check({{{5, 10}, 4, true, -1}, {{15, 10}, 4, false, -1}, {{205, 10}, 9, false, 0}});
  EXPECT_EQ(ViewInfo()->IndexOfTabAt(5, 5), 4);
}

TEST_F(PCStatesFixture, TheMouseMakesTabsAndUsableArrowsHotButNotADisabledOneOrTab) {
  Properties()->SetHotTrack(true);
  MoveMouse(85, 10);
  EXPECT_EQ(ViewInfo()->HotTrackTabVisibleIndex(), 2);
  EXPECT_TRUE(Properties()->Tabs()->Tabs(2)->HotTrack());
  EXPECT_TRUE(HitTest()->HitAtTab());
  EXPECT_EQ(HitTest()->HitTab(), Tab(2));

  // The back arrow is disabled while the row starts at the first tab.
  MoveMouse(260, 5);
  EXPECT_TRUE(HitTest()->HitAtNavigatorButton());
  EXPECT_EQ(ViewInfo()->HotTrackTabVisibleIndex(), -1);
  EXPECT_EQ(ViewInfo()->HotTrackNavigatorButton(), nullptr);
  EXPECT_EQ(Arrow(nbTopLeft)->State(), nbsDisabled);

  MoveMouse(280, 5);
  EXPECT_EQ(ViewInfo()->HotTrackNavigatorButton(), Arrow(nbBottomRight));
  EXPECT_EQ(Arrow(nbBottomRight)->State(), nbsHotTrack);

  Properties()->Tabs()->Tabs(3)->SetEnabled(false);
  MoveMouse(125, 10);
  EXPECT_EQ(ViewInfo()->HotTrackTabVisibleIndex(), -1);
  EXPECT_EQ(Arrow(nbBottomRight)->State(), nbsNormal);
}

TEST_F(PCStatesFixture, ACloseButtonUnderTheMouseIsHitOnItsTabAndBecomesTheHotTabButton) {
  Properties()->SetCloseButtonMode(cbmEveryTab);
  Control.Calculate();
  TwkPCTabCloseButtonViewInfo* close = Tab(0)->CloseButtonInfo();
  ASSERT_NE(close, nullptr);
  // "Tab0" no longer fits beside the button, so the content takes the
  // narrower offsets of a cut caption (2 .. 38); the button ends there,
  // centred between the image margins across the tab.
  EXPECT_TRUE(Tab(0)->IsTextTooLong());
  EXPECT_EQ(close->Bounds(), (TRect{22, 3, 38, 17}));
  MoveMouse(25, 10);
  EXPECT_TRUE(HitTest()->HitAtTabCloseButton());
  EXPECT_TRUE(HitTest()->HitAtTabButton());
  EXPECT_TRUE(HitTest()->HitAtTab());
  EXPECT_EQ(HitTest()->HitTab(), Tab(0));
  EXPECT_EQ(HitTest()->HitObject(), close);
  EXPECT_EQ(ViewInfo()->HotTrackTabButton(), close);
  MoveMouse(10, 10);
  EXPECT_EQ(HitTest()->HitObject(), Tab(0));
  EXPECT_EQ(ViewInfo()->HotTrackTabButton(), nullptr);
}

TEST_F(PCStatesFixture, AnArrowOrCloseButtonThatCannotBeUsedIsDisabledAndNoLongerHotOrPressed) {
  Properties()->SetHotTrack(true);
  MoveMouse(280, 5);
  ViewInfo()->SetPressedNavigatorButton(Arrow(nbBottomRight));
  ASSERT_EQ(ViewInfo()->HotTrackNavigatorButton(), Arrow(nbBottomRight));
  // With the last tab shown whole there is nothing more to scroll to.
  ViewInfo()->EnsureTabVisible(9);
  EXPECT_EQ(Arrow(nbBottomRight)->State(), nbsDisabled);
  EXPECT_EQ(Arrow(nbTopLeft)->State(), nbsNormal);
  EXPECT_EQ(ViewInfo()->HotTrackNavigatorButton(), nullptr);
  EXPECT_EQ(ViewInfo()->PressedNavigatorButton(), nullptr);

  // The close button wants a main tab.
  Properties()->SetOptions(Properties()->Options() + TwkPCOptions{pcoCloseButton});
  Control.Calculate();
  TwkPCNavigatorButtonViewInfo* close = Arrow(nbClose);
  ASSERT_NE(close, nullptr);
  // It now stands last, under the mouse.
  EXPECT_EQ(close->Bounds().Right, 289);
  EXPECT_EQ(ViewInfo()->HotTrackNavigatorButton(), close);
  EXPECT_EQ(close->State(), nbsHotTrack);
  ViewInfo()->SetPressedNavigatorButton(close);
  ViewInfo()->SetMainTabVisibleIndex(-1);
  EXPECT_EQ(close->State(), nbsDisabled);
  EXPECT_EQ(ViewInfo()->HotTrackNavigatorButton(), nullptr);
  EXPECT_EQ(ViewInfo()->PressedNavigatorButton(), nullptr);
}

TEST_F(PCStatesFixture, DestroyingTheTabUnderTheMouseClearsTheHitTestFirst) {
  MoveMouse(45, 10);
  ASSERT_EQ(HitTest()->HitTab(), Tab(1));
  // Subscribed after the view info, so it runs once the view info went.
  struct TWatcher {
    TwkCustomTabControlHitTest* HitTest;
    bool Cleared = false;
    void Destroyed(TObject*, const void*) { Cleared = HitTest->HitTab() == nullptr && !HitTest->HitAtTab(); }
  } watcher{HitTest()};
  Properties()->Tabs()->Tabs(1)->DestroyHandlers().Add(kit::TwkEventHandler(&watcher, &TWatcher::Destroyed));
  Properties()->Tabs()->Delete(1);
  EXPECT_TRUE(watcher.Cleared);
  EXPECT_EQ(HitTest()->HitTab(), nullptr);
  EXPECT_EQ(HitTest()->HitObject(), nullptr);
  EXPECT_FALSE(HitTest()->HitAtTab());
}

TEST_F(PCStatesFixture, ANewMainTabTakesTheFocusAndTrackingAway) {
  Properties()->SetActivateFocusedTab(false);
  ViewInfo()->SetFocusedTabVisibleIndex(3);
  ViewInfo()->SetTrackingTabVisibleIndex(4);
  EXPECT_EQ(ViewInfo()->FocusedTabVisibleIndex(), 3);
  EXPECT_TRUE(Properties()->Tabs()->Tabs(4)->Tracking());
  ViewInfo()->SetMainTabVisibleIndex(2);
  EXPECT_EQ(ViewInfo()->FocusedTabVisibleIndex(), 2);
  EXPECT_EQ(ViewInfo()->TrackingTabVisibleIndex(), -1);
  EXPECT_TRUE(Properties()->Tabs()->Tabs(2)->IsMainTab());
  // Focusing a tab out of view scrolls it into view.
  ViewInfo()->SetFocusedTabVisibleIndex(8);
  EXPECT_EQ(ViewInfo()->FirstTabVisibleIndex(), 3);
  EXPECT_TRUE(ViewInfo()->IsTabFullyVisible(8));
}

}  // namespace
