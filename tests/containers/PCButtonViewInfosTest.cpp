// The header buttons of a tab control: hints, widths, states and clicks,
// and the control forgetting a button that goes.
#include <gtest/gtest.h>

#include "containers/FakeTabControl.h"
#include "containers/PC.h"

using namespace containers;
using namespace containers_test;

// Sets up header buttons over a fake tab control and checks their hints, widths, states, hit areas
// and clicks. In the earlier tests the buttons are locals built straight on the view info, and
// properties are often changed after a button exists, so its answers must follow the properties as
// they stand at the call. The later tests have the view info make the buttons itself:
// UpdateNavigatorButtons settles which ones are wanted, then CreateNavigatorButtons builds them.
// Buttons and view info also share the hot and pressed pointers, which must not outlive the button
// they point to.
QM_CLASS_IMPL(containers_test::TFakeTabControl)

namespace {

class PCButtonViewInfosFixture : public ::testing::Test {
 protected:
  TwkCustomTabControlViewInfo* ViewInfo() { return Control.ViewInfo.get(); }
  TwkCustomTabControlProperties* Properties() { return Control.Properties.get(); }
  // Every test gets a fresh control, as gtest builds a new fixture for each. Buttons that are
  // locals of a test body are destroyed before it, so they can still reach the view info as they
  // go.
  TFakeTabControl Control;
};

TEST_F(PCButtonViewInfosFixture, ButtonHintsNameWhatEachButtonDoesOnlyWhileTheSwitchIsOn) {
  TwkPCButton* custom = Properties()->CustomButtons()->Buttons()->Add();
  custom->SetHint(u"Save all");
  TwkPCNavigatorButtonViewInfo previous(ViewInfo(), nbTopLeft);
  TwkPCNavigatorButtonViewInfo next(ViewInfo(), nbBottomRight);
  TwkPCNavigatorButtonViewInfo go(ViewInfo(), nbGoDialog);
  TwkPCNavigatorButtonViewInfo close(ViewInfo(), nbClose);
  TwkPCHeaderButtonViewInfo header(ViewInfo(), custom);
  struct TCase {
    TwkPCCustomButtonViewInfo* Button;
    const char16_t* Hint;
  };
  const TCase cases[] = {{&previous, u"Previous tab"},
                         {&next, u"Next tab"},
                         {&go, u"Open go dialog"},
                         {&close, u"Close active tab"},
                         {&header, u"Save all"}};
  // The custom button already has its hint here and must still answer with an empty one. The
  // expected text is streamed just to tell which button failed.
  for (const TCase& c : cases) EXPECT_EQ(c.Button->Hint(), String()) << String(c.Hint);
  // The buttons exist before the switch is turned on, so a hint fixed at construction would fail
  // the second pass.
  Properties()->ShowButtonHints = true;
  for (const TCase& c : cases) EXPECT_EQ(c.Button->Hint(), String(c.Hint));
}

TEST_F(PCButtonViewInfosFixture, NavigatorButtonsKeepTheirProportionsInATallerHeader) {
  TwkPCNavigatorButtonViewInfo go(ViewInfo(), nbGoDialog);
  ViewInfo()->CalculateHeaderButtonHeight();
  EXPECT_EQ(ViewInfo()->HeaderButtonHeight(), 14);
  EXPECT_EQ(go.GetWidth(), 18);
  // Header images of 17 with margins of 2 make the header 21 high.
  TOwned<TImageList> images(NewObject<TImageList>(nullptr));
  images->SetWidth(20);
  images->SetHeight(17);
  Properties()->CustomButtons()->SetHeaderImages(images.get());
  ViewInfo()->CalculateHeaderButtonHeight();
  EXPECT_EQ(ViewInfo()->HeaderButtonHeight(), 21);
  // 18 * 21 is 378, and 378 / 14 is exactly 27, so rounding plays no part in this check.
  EXPECT_EQ(go.GetWidth(), 27);  // MulDiv(18, 21, 14)
  TwkPCHeaderButtonViewInfo header(ViewInfo(), Properties()->CustomButtons()->Buttons()->Add());
  EXPECT_EQ(header.GetWidth(), 24);  // image width with both margins
  // This also detaches the list before images frees it at the end of the test, while Control, a
  // fixture member, lives on.
  Properties()->CustomButtons()->SetHeaderImages(nullptr);
  // The same button object answered 24 a moment ago, so its width depends on the current image
  // list and is not kept from construction.
  EXPECT_EQ(header.GetWidth(), 15);  // as wide as the close button
}

TEST_F(PCButtonViewInfosFixture, ADisabledCustomButtonReportsDisabledAndIgnoresClicks) {
  TwkPCButton* custom = Properties()->CustomButtons()->Buttons()->Add();
  int clicks = 0;
  custom->OnClick = [&](TObject*) { ++clicks; };
  TwkPCHeaderButtonViewInfo header(ViewInfo(), custom);
  header.SetState(nbsHotTrack);
  header.PerformClick();
  EXPECT_EQ(clicks, 1);
  custom->SetEnabled(false);
  // Disabled covers the hot state without overwriting it: once the button is enabled again,
  // State() gives nbsHotTrack with no further SetState.
  EXPECT_EQ(header.State(), nbsDisabled);
  EXPECT_FALSE(header.IsClickable());
  header.PerformClick();
  EXPECT_EQ(clicks, 1);
  custom->SetEnabled(true);
  EXPECT_EQ(header.State(), nbsHotTrack);
}

TEST_F(PCButtonViewInfosFixture, AStateChangeRepaintsTheButtonOnceWithoutErasing) {
  TwkPCNavigatorButtonViewInfo next(ViewInfo(), nbBottomRight);
  // The bounds come first because they are the area a state change invalidates.
  next.SetBounds(TRect{10, 2, 26, 16});
  next.SetState(nbsHotTrack);
  next.SetState(nbsHotTrack);
  // One entry stands for all three calls above: the second, equal SetState must add nothing. The
  // assertion also guards the index below against an empty list.
  ASSERT_EQ(Control.Invalidated.size(), 1u);
  EXPECT_EQ(Control.Invalidated[0], (TRect{10, 2, 26, 16}));
}

TEST_F(PCButtonViewInfosFixture, ButtonsContainTheirLeftAndTopEdgesButNotTheRightAndBottom) {
  TwkPCNavigatorButtonViewInfo next(ViewInfo(), nbBottomRight);
  next.SetBounds(TRect{10, 2, 26, 16});
  // The button covers x 10 to 25 and y 2 to 15, so two buttons that meet at x 26 never both claim
  // a point.
  EXPECT_TRUE(next.ContainsPoint(TPoint{10, 2}));
  EXPECT_TRUE(next.ContainsPoint(TPoint{25, 15}));
  EXPECT_FALSE(next.ContainsPoint(TPoint{26, 15}));
  EXPECT_FALSE(next.ContainsPoint(TPoint{25, 16}));
  EXPECT_FALSE(next.ContainsPoint(TPoint{9, 2}));
}

TEST_F(PCButtonViewInfosFixture, OnlyTheArrowsHotTrackWhileTheControlIsDesigned) {
  TwkPCNavigatorButtonViewInfo previous(ViewInfo(), nbTopLeft);
  TwkPCNavigatorButtonViewInfo close(ViewInfo(), nbClose);
  TwkPCHeaderButtonViewInfo header(ViewInfo(), Properties()->CustomButtons()->Buttons()->Add());
  EXPECT_TRUE(previous.CanHotTrack() && close.CanHotTrack() && header.CanHotTrack());
  Control.Designing = true;
  EXPECT_TRUE(previous.CanHotTrack());
  EXPECT_FALSE(close.CanHotTrack());
  EXPECT_FALSE(header.CanHotTrack());
  EXPECT_TRUE(previous.IsNavigatorButton());
  EXPECT_FALSE(header.IsNavigatorButton());
  // With a set as argument the question narrows to those types: close is in it, while previous is
  // a navigator button outside it.
  EXPECT_TRUE(close.IsNavigatorButton(TwkPCNavigatorButtons{nbClose, nbGoDialog}));
  EXPECT_FALSE(previous.IsNavigatorButton(TwkPCNavigatorButtons{nbClose, nbGoDialog}));
}

TEST_F(PCButtonViewInfosFixture, TheGoDialogButtonStaysPressedAndIsForgottenWhenFreed) {
  {
    // The inner block ends this button's life before the last check.
    TwkPCNavigatorButtonViewInfo go(ViewInfo(), nbGoDialog);
    go.PerformClick();
    EXPECT_EQ(ViewInfo()->PressedNavigatorButton(), &go);
    EXPECT_EQ(go.State(), nbsPressed);
  }
  // Destroying the button must clear the view info's pointer, or it would keep the address of a
  // dead local.
  EXPECT_EQ(ViewInfo()->PressedNavigatorButton(), nullptr);
}

}  // namespace

namespace {

// The header's buttons as letters: c custom, g go dialog, l and r the
// arrows, x close.
String HeaderOrder(TwkCustomTabControlViewInfo* AViewInfo) {
  String order;
  for (Integer i = 0; i < AViewInfo->NavigatorButtonCount(); ++i) {
    // Custom buttons are sorted out first, because the cast below is valid just for navigator
    // buttons.
    TwkPCCustomHeaderButtonViewInfo* b = AViewInfo->GetNavigatorButtonInfos(i);
    if (!b->IsNavigatorButton()) {
      order += u"c";
      continue;
    }
    // Indexed by the numeric value of the button type, so the letters must stay in the order of
    // that enum.
    const char16_t* letters = u"lrgx";
    order += String(1, letters[static_cast<TwkPCNavigatorButtonViewInfo*>(b)->ButtonType()]);
  }
  return order;
}

TEST_F(PCButtonViewInfosFixture, TheHeaderOrdersItsButtonsByWhereTheNavigatorStands) {
  Properties()->SetOptions(TwkPCOptions{pcoGoDialog, pcoCloseButton});
  Properties()->CustomButtons()->Buttons()->Add();                         // in the header
  Properties()->CustomButtons()->Buttons()->Add()->SetPosition(pcbpTabs);  // not
  struct TCase {
    TwkTabPosition Tabs;
    TwkPCNavigatorPosition Navigator;
    bool AllFit;
    const char16_t* Order;
  };
  // What counts is the end of the row the navigator stands at. At the far end the order is cglrx;
  // at the near end it is mirrored, except that the arrows stay l before r. When all tabs fit, the
  // arrows and the go dialog drop out and cx remains.
  const TCase cases[] = {
      {tpTop, npRightTop, false, u"cglrx"}, {tpTop, npLeftTop, false, u"xlrgc"},
      {tpTop, npLeftBottom, false, u"xlrgc"}, {tpLeft, npLeftTop, false, u"xlrgc"},
      {tpLeft, npLeftBottom, false, u"cglrx"}, {tpTop, npRightTop, true, u"cx"},
  };
  for (const TCase& c : cases) {
    Properties()->SetTabPosition(c.Tabs);
    Properties()->SetNavigatorPosition(c.Navigator);
    ViewInfo()->UpdateNavigatorButtons(c.AllFit);
    ViewInfo()->CreateNavigatorButtons();
    EXPECT_EQ(HeaderOrder(ViewInfo()), String(c.Order)) << c.Tabs << " " << c.Navigator;
  }
  // These checks rest on the last case of the table, where all tabs fit; a case added after it
  // would change them.
  EXPECT_TRUE(ViewInfo()->HasNavigatorButton(nbClose));
  EXPECT_FALSE(ViewInfo()->HasNavigatorButton(nbTopLeft));
  EXPECT_EQ(ViewInfo()->HeaderButtonHeight(), 14);
  // With several rows the close button goes too, and passing false for the fit does not bring the
  // arrows back.
  Properties()->SetMultiLine(true);
  ViewInfo()->UpdateNavigatorButtons(false);
  ViewInfo()->CreateNavigatorButtons();
  EXPECT_EQ(HeaderOrder(ViewInfo()), u"c");
}

TEST_F(PCButtonViewInfosFixture, AHotOrPressedHeaderButtonIsForgottenWhenTheHeaderIsMadeAnew) {
  Properties()->SetOptions(TwkPCOptions{pcoCloseButton});
  ViewInfo()->UpdateNavigatorButtons(true);
  ViewInfo()->CreateNavigatorButtons();
  TwkPCNavigatorButtonViewInfo* close = ViewInfo()->GetNavigatorButtonInfoByType(nbClose);
  ASSERT_NE(close, nullptr);
  ViewInfo()->SetHotTrackNavigatorButton(close);
  ViewInfo()->SetPressedNavigatorButton(close);
  // This replaces the header's buttons, so close must not be used after it; both pointers to it
  // have to be cleared along the way.
  ViewInfo()->CreateNavigatorButtons();
  EXPECT_EQ(ViewInfo()->HotTrackNavigatorButton(), nullptr);
  EXPECT_EQ(ViewInfo()->PressedNavigatorButton(), nullptr);
}

}  // namespace
