// The controller's input on a laid-out control: clicks on tabs, a held
// navigator arrow on the test clock, the wheel, the keyboard and closing
// with the middle button.
#include <gtest/gtest.h>

#include <vector>

#include "containers/FakeTabControl.h"
#include "platform/rtl/Format.h"
#include "platform/win/WinTestInput.h"

using namespace containers;
using namespace containers_test;

namespace {

// Lays itself out again whenever the controller asks, as the real control
// does.
class TLiveTabControl : public TFakeTabControl {
  QM_CLASS(TLiveTabControl, TFakeTabControl)
 public:
  void RequestRecalculation() override {
    // The inherited call comes first, then the layout is redone at once, so each test sees the new
    // first tab and button states straight after its input.
    TFakeTabControl::RequestRecalculation();
    Calculate();
  }
};

}  // namespace

QM_CLASS_IMPL(TLiveTabControl)

namespace {

// Ten tabs of 40 in a single row of 289: tabs 0 to 6 show, the arrows
// stand at 257 (back) and 273 (forward); scrolled to the end the row
// starts at tab 4.
class TwkCustomTabControlControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 10; ++i) Properties()->Tabs()->Add(u"Tab" + IntToStr(i));
    // Clicks are matched against laid-out tabs, so the layout has to follow the adding of the
    // tabs.
    Control.Calculate();
  }
  TwkCustomTabControlProperties* Properties() { return Control.Properties.get(); }
  TwkCustomTabControlViewInfo* ViewInfo() { return Control.ViewInfo.get(); }
  TwkCustomTabControlController* Controller() { return Control.Controller.get(); }
  void Down(Integer X, Integer Y, TMouseButton B = mbLeft) {
    // The controller's own idea of the mouse position is set along with the event, so both agree.
    // Up leaves it where the last Down or Move put it.
    Control.Controller->Mouse = TPoint{X, Y};
    Controller()->MouseDown(B, TShiftState{}, X, Y);
  }
  void Move(Integer X, Integer Y) {
    Control.Controller->Mouse = TPoint{X, Y};
    Controller()->MouseMove(TShiftState{ssLeft}, X, Y);
  }
  void Up(Integer X, Integer Y, TMouseButton B = mbLeft) { Controller()->MouseUp(B, TShiftState{}, X, Y); }
  void Click(Integer X, Integer Y) {
    Down(X, Y);
    Up(X, Y);
  }
  void Wait(Cardinal ms) {
    // Time moves in steps of 10 with messages pumped after each, so a repeat that falls due runs
    // before the clock goes on. A wait that is no multiple of 10 is rounded up.
    for (Cardinal t = 0; t < ms; t += 10) {
      Clock.Advance(10);
      TestPumpUntilIdle();
    }
  }
  bool Key(Word AKey, TShiftState AShift = {}) { return Controller()->KeyDown(AKey, AShift); }
  Integer First() { return ViewInfo()->FirstTabVisibleIndex(); }

  // Declared before Control, so the clock is there first and goes last, and the control spends its
  // whole life on test time.
  TTestClock Clock;
  TLiveTabControl Control;
};

TEST_F(TwkCustomTabControlControllerTest, AClickOnATabSelectsItButNotADisabledOne) {
  std::vector<Integer> clicked;
  Properties()->OnTabClick = [&](TObject*, Integer AVisibleIndex, TShiftState) { clicked.push_back(AVisibleIndex); };
  // With tabs of 40, x 85 lies in tab 2, which runs from 80 to 120; 165 further down lies in tab
  // 4.
  Click(85, 10);
  EXPECT_EQ(Properties()->TabIndex(), 2);
  EXPECT_EQ(clicked, std::vector<Integer>{2});
  Properties()->Tabs()->Tabs(4)->SetEnabled(false);
  Click(165, 10);
  EXPECT_EQ(Properties()->TabIndex(), 2);
}

TEST_F(TwkCustomTabControlControllerTest, AHeldArrowScrollsAtOnceThenAfter300AndEvery150UntilReleased) {
  // The press itself scrolls from 0 to 1. The next steps come at 300 and 450, which the waits
  // below approach from both sides.
  Down(280, 5);
  EXPECT_EQ(First(), 1);
  Wait(290);
  EXPECT_EQ(First(), 1);
  Wait(10);
  EXPECT_EQ(First(), 2);
  Wait(150);
  EXPECT_EQ(First(), 3);
  Up(280, 5);
  // Long enough for several more steps had the release not ended the repeat.
  Wait(600);
  EXPECT_EQ(First(), 3);
  EXPECT_FALSE(Controller()->IsAutoRepeating());
}

TEST_F(TwkCustomTabControlControllerTest, TheRepeatStopsWhenTheArrowDisablesAtTheEnd) {
  Down(280, 5);
  // The row starts at 1 on the press, then at 2, 3 and 4 after 300, 450 and 600. From tab 4 the
  // six tabs left take 240 and fit before the arrows at 257; from tab 3 they would need 280.
  Wait(300 + 150 + 150);
  EXPECT_EQ(First(), 4);
  EXPECT_EQ(ViewInfo()->GetNavigatorButtonInfoByType(nbBottomRight)->State(), nbsDisabled);
  Wait(300);
  EXPECT_EQ(First(), 4);
  // The button is still held here: the repeat ends because the arrow is disabled, not because of a
  // release.
  EXPECT_FALSE(Controller()->IsAutoRepeating());
  Up(280, 5);
}

TEST_F(TwkCustomTabControlControllerTest, DraggingOffTheArrowStopsAndComingBackResumesAtOnce) {
  Properties()->SetHotTrack(true);
  Move(280, 5);
  Down(280, 5);
  EXPECT_EQ(First(), 1);
  Move(100, 10);
  // 450 would have brought two steps with the mouse still on the arrow.
  Wait(450);
  EXPECT_EQ(First(), 1);
  Move(280, 5);
  // Coming back scrolls at once, like a new press, and the next step again takes the full 300.
  EXPECT_EQ(First(), 2);
  Wait(300);
  EXPECT_EQ(First(), 3);
  Up(280, 5);
}

TEST_F(TwkCustomTabControlControllerTest, TheWheelScrollsOnlyOverTheRowBandWithBothArrows) {
  EXPECT_TRUE(Controller()->MouseWheelDown(TShiftState{}, TPoint{100, 10}));
  EXPECT_EQ(First(), 1);
  EXPECT_TRUE(Controller()->MouseWheelUp(TShiftState{}, TPoint{100, 10}));
  EXPECT_EQ(First(), 0);
  // y 50 is below the row of tabs, on the page, so the wheel is reported as not handled.
  EXPECT_FALSE(Controller()->MouseWheelDown(TShiftState{}, TPoint{100, 50}));
  EXPECT_EQ(First(), 0);
  Properties()->SetMultiLine(true);
  Control.Calculate();
  Controller()->MouseWheelDown(TShiftState{}, TPoint{100, 10});
  EXPECT_EQ(First(), 0);
}

TEST_F(TwkCustomTabControlControllerTest, CtrlTabWrapsBothWaysAndAltArrowsAreLeftToTheMenus) {
  Properties()->Tabs()->Tabs(0)->SetEnabled(false);
  Properties()->SetTabIndex(9);
  Control.Calculate();
  // The cases run in order on one control, each starting from the tab the last one left: 9, 1, 9,
  // and so on. Moving a row changes what the next ones should expect. Home stops at 1, as tab 0 is
  // disabled.
  const struct {
    Word Key;
    TShiftState Shift;
    bool Handled;
    Integer TabIndex;
  } cases[] = {
      {VK_TAB, {ssCtrl}, true, 1},           // past the disabled first tab
      {VK_TAB, {ssCtrl, ssShift}, true, 9},  // and back over the end
      {VK_TAB, {}, false, 9},
      {VK_LEFT, {ssAlt}, false, 9},
      {VK_LEFT, {ssShift, ssAlt}, false, 9},
      {VK_LEFT, {ssCtrl}, true, 8},
      {VK_HOME, {}, true, 1},
      {VK_END, {}, true, 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Key(c.Key, c.Shift), c.Handled) << c.Key;
    EXPECT_EQ(Properties()->TabIndex(), c.TabIndex) << c.Key;
  }
}

TEST_F(TwkCustomTabControlControllerTest, WithoutActivatingTheFocusedTabArrowsMoveTheFocusAndReturnSelects) {
  Properties()->SetActivateFocusedTab(false);
  Properties()->SetTabIndex(0);
  Control.Calculate();
  EXPECT_TRUE(Key(VK_RIGHT));
  EXPECT_TRUE(Key(VK_RIGHT));
  // Two steps take the focus from 0 to 2 while the selected tab stays at 0; the two part ways
  // until Return joins them.
  EXPECT_EQ(ViewInfo()->FocusedTabVisibleIndex(), 2);
  EXPECT_EQ(Properties()->TabIndex(), 0);
  EXPECT_TRUE(Key(VK_RETURN));
  EXPECT_EQ(Properties()->TabIndex(), 2);
}

TEST_F(TwkCustomTabControlControllerTest, AMiddleClickAsksOnCanCloseAndClosesTheTab) {
  std::vector<Integer> asked;
  bool allow = false;
  Properties()->OnCanClose = [&](TObject*, Integer AIndex, bool& ACanClose) {
    asked.push_back(AIndex);
    // allow is captured by reference, so setting it later changes the answer without a new
    // handler.
    ACanClose = allow;
  };
  Down(85, 10, mbMiddle);
  EXPECT_EQ(Properties()->Tabs()->Count(), 10);  // the option is off
  Properties()->CloseTabWithMiddleClick = true;
  Down(85, 10, mbMiddle);
  EXPECT_EQ(Properties()->Tabs()->Count(), 10);
  allow = true;
  Down(85, 10, mbMiddle);
  EXPECT_EQ(Properties()->Tabs()->Count(), 9);
  EXPECT_EQ(Properties()->Tabs()->Tabs(2)->Caption(), u"Tab3");
  // Two questions for three presses: with the option off, the handler was not asked at all.
  EXPECT_EQ(asked, (std::vector<Integer>{2, 2}));
  // allow is still true and the option still on, so the designing state alone keeps the tab from
  // closing.
  Control.Designing = true;
  Down(85, 10, mbMiddle);
  EXPECT_EQ(Properties()->Tabs()->Count(), 9);
}

// A menu that raises as it opens.
class TRaisingPopupMenu : public TwkPCInternalPopupMenu {
  QM_CLASS(TRaisingPopupMenu, TwkPCInternalPopupMenu)
 public:
  TRaisingPopupMenu() = default;
  bool ShowPopup(Integer, Integer) override { throw Exception(u"no menu"); }
};

}  // namespace

QM_CLASS_IMPL(TRaisingPopupMenu)

namespace {

TEST_F(TwkCustomTabControlControllerTest, AGoDialogWhoseMenuRaisesLeavesTheControlAnsweringTheMouse) {
  // Added to the options already set, so the other navigator buttons stay as they were.
  Properties()->SetOptions(Properties()->Options() + TwkPCOptions{pcoGoDialog});
  Control.Calculate();
  ASSERT_NE(ViewInfo()->GetNavigatorButtonInfoByType(nbGoDialog), nullptr);
  // The menu class is a global, so it must be put back for the tests that follow. EXPECT_THROW
  // catches the exception, and the line that restores it is reached.
  const TClass saved = wkPCInternalPopupMenuClass;
  wkPCInternalPopupMenuClass = TRaisingPopupMenu::StaticClass();
  EXPECT_THROW(Controller()->OpenGoDialog(), Exception);
  wkPCInternalPopupMenuClass = saved;
  // The showing state must be cleared on the way out of the exception too; the click below then
  // has to select tab 2 as usual.
  EXPECT_FALSE(Controller()->IsGoDialogShowing());
  Click(85, 10);
  EXPECT_EQ(Properties()->TabIndex(), 2);
}

}  // namespace
