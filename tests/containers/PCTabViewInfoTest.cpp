// Tab view infos: kept in step with the tabs, the buttons drawn on tabs
// with their widths, states, clicks and hints.
#include <gtest/gtest.h>

#include "containers/FakeTabControl.h"
#include "containers/PC.h"
#include "platform/rtl/Format.h"

using namespace containers;
using namespace containers_test;

namespace {

// Drives the tab view infos of a fake tab control through changes to its properties and tabs, then
// reads back which tabs have a view info and which buttons stand on them. View infos and buttons
// are built by separate calls: the tests ask for a rebuild after adding or showing a tab, while
// hiding or deleting one is read back directly. The control's view info also holds the hot and
// pressed state, which has to be given up when a tab goes.
class PCTabViewInfoFixture : public ::testing::Test {
 protected:
  TwkCustomTabControlViewInfo* ViewInfo() { return Control.ViewInfo.get(); }
  TwkTabsViewInfo* TabsViewInfo() { return ViewInfo()->TabsViewInfo(); }
  TwkCustomTabControlProperties* Properties() { return Control.Properties.get(); }
  TwkTabs* Tabs() { return Properties()->Tabs(); }
  void AddTabs(int n) {
    for (int i = 0; i < n; ++i) Tabs()->Add(u"Tab" + IntToStr(i));
    TabsViewInfo()->RebuildViewInfosIfNeeded();
  }
  // The tab indices of the view infos, in visible order.
  std::vector<Integer> Shown() {
    std::vector<Integer> result;
    for (Integer i = 0; i < TabsViewInfo()->ViewInfoCount(); ++i) {
      // Each reading also checks the numbering, so visible indices that were not renewed after a
      // change fail whichever test asks.
      EXPECT_EQ(TabsViewInfo()->ViewInfo(i)->VisibleIndex(), i);
      result.push_back(TabsViewInfo()->ViewInfo(i)->Index());
    }
    return result;
  }
  TFakeTabControl Control;
};

using TIndices = std::vector<Integer>;

TEST_F(PCTabViewInfoFixture, ViewInfosFollowTheVisibleTabsAndTheirIndicesAnswerAtOnce) {
  AddTabs(4);
  EXPECT_EQ(Shown(), (TIndices{0, 1, 2, 3}));
  EXPECT_EQ(Tabs()->VisibleTabsCount(), 4);
  Tabs()->Tabs(1)->SetVisible(false);
  EXPECT_EQ(Shown(), (TIndices{0, 2, 3}));
  // With tab 1 hidden the visible indices close up: tab 2 moves to 1 and tab 3 to 2, the hidden
  // tab answers -1, and position 3 is past the end and yields null.
  EXPECT_EQ(Tabs()->Tabs(2)->VisibleIndex(), 1);
  EXPECT_EQ(Tabs()->Tabs(1)->VisibleIndex(), -1);
  EXPECT_EQ(Tabs()->GetVisibleTab(2), Tabs()->Tabs(3));
  EXPECT_EQ(Tabs()->GetVisibleTab(3), nullptr);
  Tabs()->Delete(0);
  EXPECT_EQ(Shown(), (TIndices{1, 2}));
  Tabs()->Tabs(0)->SetVisible(true);
  TabsViewInfo()->RebuildViewInfosIfNeeded();
  EXPECT_EQ(Shown(), (TIndices{0, 1, 2}));
  Properties()->SetNewButtonMode(nbmTab);
  TabsViewInfo()->RebuildViewInfosIfNeeded();
  // The new tab button gets a view info after the last tab, with the index -2 instead of a place
  // in the tab list.
  EXPECT_EQ(Shown(), (TIndices{0, 1, 2, -2}));
  EXPECT_TRUE(TabsViewInfo()->ViewInfo(3)->IsNewTabButton());
}

TEST_F(PCTabViewInfoFixture, HidingTheActiveTabDropsItsViewInfoAtOnce) {
  AddTabs(3);
  Properties()->SetTabIndex(1);
  TwkTab* active = Tabs()->Tabs(1);
  ASSERT_TRUE(active->ViewInfo() && active->ViewInfo()->IsActive());
  active->SetVisible(false);
  // No rebuild is asked for: the view info has to be gone when SetVisible returns, even though the
  // tab was active.
  EXPECT_EQ(active->ViewInfo(), nullptr);
  EXPECT_EQ(Shown(), (TIndices{0, 2}));
}

TEST_F(PCTabViewInfoFixture, ALockedListIsOnlyMarkedAndBuiltOnceAfterwards) {
  Properties()->BeginUpdate();
  for (int i = 0; i < 5; ++i) Tabs()->Add(u"Tab" + IntToStr(i));
  // Builds nothing while the lock is held. The need for a rebuild survives CancelUpdate, and the
  // same call afterwards builds all five.
  TabsViewInfo()->RebuildViewInfosIfNeeded();
  EXPECT_TRUE(Shown().empty());
  Properties()->CancelUpdate();
  TabsViewInfo()->RebuildViewInfosIfNeeded();
  EXPECT_EQ(Shown(), (TIndices{0, 1, 2, 3, 4}));
}

TEST_F(PCTabViewInfoFixture, ACloseButtonInATallerTabRowKeepsItsProportions) {
  Properties()->SetCloseButtonMode(cbmEveryTab);
  AddTabs(1);
  ViewInfo()->CalculateTabButtonHeight();
  EXPECT_EQ(ViewInfo()->TabButtonHeight(), 14);
  // Tab button images of 17 with margins of 2 make the buttons 21 high.
  TOwned<TImageList> images(NewObject<TImageList>(nullptr));
  images->SetWidth(10);
  images->SetHeight(17);
  Properties()->CustomButtons()->SetTabImages(images.get());
  ViewInfo()->CalculateTabButtonHeight();
  EXPECT_EQ(ViewInfo()->TabButtonHeight(), 21);
  TwkTabViewInfo* tab = TabsViewInfo()->ViewInfo(0);
  tab->CreateButtonInfos();
  ASSERT_NE(tab->CloseButtonInfo(), nullptr);
  // A width of 16 belongs to the default height of 14; at height 21 it grows in proportion, 16 *
  // 21 / 14 = 24.
  EXPECT_EQ(tab->CloseButtonInfo()->GetWidth(), 24);  // MulDiv(16, 21, 14)
}

TEST_F(PCTabViewInfoFixture, TabButtonsComeCloseButtonFirstAndOnlyWhereTheirModeShowsThem) {
  AddTabs(3);
  Properties()->SetTabIndex(1);
  Properties()->SetCloseButtonMode(cbmActiveTab);
  TwkPCButtons* buttons = Properties()->CustomButtons()->Buttons();
  TwkPCButton* onTabs = buttons->Add();
  onTabs->SetPosition(pcbpTabs);
  onTabs->OnCanShow = [](TObject*, Integer tab, bool& can) { can = tab != 2; };
  buttons->Add()->SetPosition(pcbpHeader);
  Properties()->CustomButtons()->SetMode(cbmEveryTab);
  TabsViewInfo()->RebuildButtonInfos();
  struct TCase {
    Integer Tab;
    Integer Count;
    bool Close;
  };
  // Tab 0 carries just the custom button, tab 1 as the active one the close button and the custom
  // one, and tab 2 nothing, since OnCanShow refuses it. The header button counts on none of them.
  for (const TCase& c : {TCase{0, 1, false}, TCase{1, 2, true}, TCase{2, 0, false}}) {
    TwkTabViewInfo* tab = TabsViewInfo()->ViewInfo(c.Tab);
    EXPECT_EQ(tab->ButtonsCount(), c.Count) << c.Tab;
    EXPECT_EQ(tab->CloseButtonInfo() != nullptr, c.Close) << c.Tab;
    if (c.Close) EXPECT_EQ(tab->ButtonInfos()->Items(0), tab->CloseButtonInfo());
  }
  // On demand: only while the mouse is over the tab.
  Properties()->CustomButtons()->SetMode(cbmActiveAndHoverTabs);
  // Tab 0 is not the active tab, so its custom button depends on the hot index: one button while
  // that is 0, none after it turns -1.
  ViewInfo()->SetHotTrackTabVisibleIndex(0);
  TabsViewInfo()->RebuildButtonInfos();
  EXPECT_EQ(TabsViewInfo()->ViewInfo(0)->ButtonsCount(), 1);
  ViewInfo()->SetHotTrackTabVisibleIndex(-1);
  TabsViewInfo()->RebuildButtonInfos();
  EXPECT_EQ(TabsViewInfo()->ViewInfo(0)->ButtonsCount(), 0);
}

TEST_F(PCTabViewInfoFixture, ButtonsOfADisabledTabOrADisabledButtonAreDisabled) {
  AddTabs(1);
  TwkPCButton* custom = Properties()->CustomButtons()->Buttons()->Add();
  custom->SetPosition(pcbpTabs);
  int clicks = 0;
  custom->OnClick = [&](TObject*) { ++clicks; };
  Properties()->CustomButtons()->SetMode(cbmEveryTab);
  TwkTabViewInfo* tab = TabsViewInfo()->ViewInfo(0);
  tab->CreateButtonInfos();
  TwkPCCustomTabButtonViewInfo* button = tab->ButtonInfos()->Items(0);
  EXPECT_EQ(button->State(), nbsNormal);
  EXPECT_EQ(button->GetWidth(), 16);
  // The same button info is read from here on without a rebuild, so its state has to follow the
  // tab, the access setting and the button itself. AllowDisabledTabAccess lifts the tab's
  // disabling but not the button's own.
  Tabs()->Tabs(0)->SetEnabled(false);
  EXPECT_EQ(button->State(), nbsDisabled);
  Properties()->SetAllowDisabledTabAccess(true);
  EXPECT_EQ(button->State(), nbsNormal);
  custom->SetEnabled(false);
  EXPECT_EQ(button->State(), nbsDisabled);
  button->PerformClick();
  EXPECT_EQ(clicks, 0);
  custom->SetEnabled(true);
  button->PerformClick();
  EXPECT_EQ(clicks, 1);
}

TEST_F(PCTabViewInfoFixture, TheCloseButtonClosesItsTabAndIsNamedInItsHint) {
  AddTabs(3);
  Properties()->SetCloseButtonMode(cbmEveryTab);
  Properties()->ShowButtonHints = true;
  TabsViewInfo()->RebuildButtonInfos();
  TwkPCTabCloseButtonViewInfo* close = TabsViewInfo()->ViewInfo(1)->CloseButtonInfo();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->Hint(), u"Close tab");
  close->PerformClick();  // frees the button with its tab
  EXPECT_EQ(Tabs()->Count(), 2);
  EXPECT_EQ(Shown(), (TIndices{0, 1}));
  EXPECT_EQ(Tabs()->Tabs(1)->Caption(), u"Tab2");
}

TEST_F(PCTabViewInfoFixture, AGoingTabTakesItsHotButtonAndHotIndexWithIt) {
  AddTabs(2);
  Properties()->SetCloseButtonMode(cbmEveryTab);
  TabsViewInfo()->RebuildButtonInfos();
  ViewInfo()->SetHotTrackTabVisibleIndex(1);
  ViewInfo()->SetHotTrackTabButton(TabsViewInfo()->ViewInfo(1)->CloseButtonInfo());
  ViewInfo()->SetPressedTabButton(TabsViewInfo()->ViewInfo(1)->CloseButtonInfo());
  // All three refer to the tab about to go; left in place, the two buttons would be pointers to
  // freed objects and index 1 would lie outside the row.
  Tabs()->Delete(1);
  EXPECT_EQ(ViewInfo()->HotTrackTabButton(), nullptr);
  EXPECT_EQ(ViewInfo()->PressedTabButton(), nullptr);
  EXPECT_EQ(ViewInfo()->HotTrackTabVisibleIndex(), -1);
}

TEST_F(PCTabViewInfoFixture, TheNewTabButtonHintsNewTabAndCarriesNoButtons) {
  AddTabs(1);
  Properties()->SetNewButtonMode(nbmTab);
  Properties()->SetCloseButtonMode(cbmEveryTab);
  Properties()->ShowTabHints = true;
  TabsViewInfo()->RebuildViewInfosIfNeeded();
  TabsViewInfo()->RebuildButtonInfos();
  TwkTabViewInfo* newButton = TabsViewInfo()->ViewInfo(1);
  EXPECT_EQ(newButton->Hint(), u"New tab");
  // The new tab button stays bare although the close button mode covers every tab; the real tab
  // beside it does get one.
  EXPECT_EQ(newButton->ButtonsCount(), 0);
  EXPECT_EQ(TabsViewInfo()->ViewInfo(0)->ButtonsCount(), 1);
}

}  // namespace

namespace {

TEST_F(PCTabViewInfoFixture, KeyboardNavigationSkipsDisabledTabsAndWrapsOnlyWhenAsked) {
  AddTabs(1);
  EXPECT_EQ(ViewInfo()->FindNextFocusableTab(0, 1, true, false), -1);  // one tab
  AddTabs(3);
  Tabs()->Tabs(1)->SetEnabled(false);
  struct TCase {
    Integer Start, Step;
    bool Wrap;
    Integer Expected;
  };
  // {0, 1, false, 2} skips the disabled tab 1, and {3, 1, true, 0} wraps past the end. A start of
  // -1 or 4, just outside the four tabs, makes the search begin with the first or last one.
  const TCase cases[] = {
      {0, 1, false, 2}, {2, -1, false, 0}, {3, 1, false, -1}, {3, 1, true, 0},
      {0, -1, true, 3}, {-1, 1, false, 0}, {4, -1, false, 3},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ViewInfo()->FindNextFocusableTab(c.Start, c.Step, c.Wrap, false), c.Expected)
        << c.Start << " " << c.Step << " " << c.Wrap;
  Properties()->SetAllowDisabledTabAccess(true);
  EXPECT_EQ(ViewInfo()->FindNextFocusableTab(0, 1, false, false), 1);
  // Only disabled tabs besides the start: a full round ends at the start.
  Properties()->SetAllowDisabledTabAccess(false);
  for (Integer i : {1, 2, 3}) Tabs()->Tabs(i)->SetEnabled(false);
  EXPECT_EQ(ViewInfo()->FindNextFocusableTab(0, 1, true, false), 0);
  Tabs()->Tabs(0)->SetEnabled(false);
  // With no usable tab left and a start outside the row, the round finds nothing and returns -1,
  // whereas the start on the enabled tab 0 returned 0.
  EXPECT_EQ(ViewInfo()->FindNextFocusableTab(-1, 1, true, false), -1);
}

TEST_F(PCTabViewInfoFixture, TheNewTabButtonTakesTheFocusOnlyWithoutActivatingFocusedTabs) {
  AddTabs(1);
  Properties()->SetNewButtonMode(nbmTab);
  TabsViewInfo()->RebuildViewInfosIfNeeded();
  EXPECT_EQ(ViewInfo()->FindNextFocusableTab(0, 1, false, false), -1);
  Properties()->SetActivateFocusedTab(false);
  // Visible index 1 is the new tab button. It was passed over while ActivateFocusedTab was on, and
  // a last argument of true still excludes it now.
  EXPECT_EQ(ViewInfo()->FindNextFocusableTab(0, 1, false, false), 1);
  EXPECT_EQ(ViewInfo()->FindNextFocusableTab(0, 1, false, true), -1);
}

TEST_F(PCTabViewInfoFixture, APressedButtonTurnsHotWhenReleasedUnderTheMouseWithHotTracking) {
  Properties()->SetHotTrack(true);
  // A button built by hand is enough here, because its state follows the view info's hot and
  // pressed button and the HotTrack setting.
  TwkPCNavigatorButtonViewInfo next(ViewInfo(), nbBottomRight);
  ViewInfo()->SetHotTrackNavigatorButton(&next);
  EXPECT_EQ(next.State(), nbsHotTrack);
  ViewInfo()->SetPressedNavigatorButton(&next);
  EXPECT_EQ(next.State(), nbsPressed);
  // Pressed outranks hot, but the hot button stays remembered under it, so releasing returns to
  // the hot state and not to normal.
  ViewInfo()->SetPressedNavigatorButton(nullptr);
  EXPECT_EQ(next.State(), nbsHotTrack);
  ViewInfo()->ResetHotTrack();
  EXPECT_EQ(next.State(), nbsNormal);
  Properties()->SetHotTrack(false);
  ViewInfo()->SetHotTrackNavigatorButton(&next);
  EXPECT_EQ(next.State(), nbsNormal);
}

}  // namespace
