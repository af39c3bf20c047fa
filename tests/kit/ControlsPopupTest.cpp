// The popup window on the headless display: where it opens beside its
// owner, how it sizes to its children, its frames and its closing.

#include <gtest/gtest.h>

#include "kit/controls/Controls.h"
#include "kit/controls/ControlsPopup.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinTestInput.h"

using namespace kit;

namespace {

// An owner form at the screen's top-left, so that its client coordinates
// are screen coordinates, and a popup beside a rectangle of it.
class TwkPopupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The work area leaves out the taskbar and need not start at (0, 0), so the tests add its
    // corner to their coordinates.
    Area = wkWorkAreaAtPoint(TPoint{0, 0});
    Owner = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
    Owner->SetBorderStyle(bsNone);
    Owner->SetBounds(Area.Left, Area.Top, Area.Width(), Area.Height());
    Owner->Show();
    Popup = MakeOwned<TwkPopupWindow>();
    Popup->SetOwnerParent(Owner.get());
    TestPumpUntilIdle();
  }
  void TearDown() override {
    // The popup goes before the form it holds as its owner parent, the reverse of SetUp.
    Popup.reset();
    Owner.reset();
    TestPumpUntilIdle();
  }
  // A popup of w x h without children, beside the owner rectangle r.
  TPoint PlaceAt(const TRect& r, Integer w, Integer h) {
    // Without this the popup would size itself to its children instead of keeping w x h. It is
    // still open on return, so a caller that places it again closes it first.
    Popup->SetAdjustable(false);
    Popup->SetBounds(0, 0, w, h);
    Popup->SetOwnerBounds(r);
    Popup->Popup();
    TestPumpUntilIdle();
    return TPoint{Popup->Left(), Popup->Top()};
  }
  TPanel* AddChild(Integer l, Integer t, Integer w, Integer h) {
    // The popup is both owner and parent of the panel, so the panel is freed along with it.
    TPanel* child = NewObject<TPanel>(Popup.get());
    child->SetParent(Popup.get());
    child->SetBounds(l, t, w, h);
    return child;
  }

  TRect Area;
  TOwned<TForm> Owner;
  TOwned<TwkPopupWindow> Popup;
};

TEST_F(TwkPopupWindowTest, StartsAsAHiddenBorderlessStayOnTopFormThatIsNotSkinned) {
  EXPECT_FALSE(Popup->Visible());
  // The qualified call reaches the form's own border style, which the popup's BorderStyle hides.
  // The two are separate: the window has no system border, whatever frame the popup draws.
  EXPECT_EQ(Popup->TCustomForm::BorderStyle(), bsNone);
  EXPECT_EQ(Popup->FormStyle(), fsStayOnTop);
  EXPECT_EQ(Popup->DefaultMonitor(), dmDesktop);
  EXPECT_EQ(Popup->BorderStyle(), pbsNone);
  EXPECT_EQ(Popup->AlignVert(), pavBottom);
  EXPECT_EQ(Popup->Direction(), pdVertical);
  EXPECT_FALSE(Popup->IsSkinnable());
}

struct TPlaceCase {
  const char* What;
  TwkPopupDirection Direction;
  TwkPopupAlignHorz Horz;
  TwkPopupAlignVert Vert;
  TRect Owner;  // relative to the work area's top-left
  Integer W, H;
  TPoint Wanted;  // relative to the work area; X or Y of -1 from its right or bottom
};

TEST_F(TwkPopupWindowTest, OpensBesideTheOwnerFlippingToTheSideWithMoreRoom) {
  const Integer aw = Area.Width(), ah = Area.Height();
  // Centred is 100 + (100 - 50) / 2 = 125. At the bottom just 10 pixels are left below an owner
  // that ends at ah - 10, so a popup of 40 flips and ends at the owner's top: ah - 30 - 40 = ah -
  // 70. Sideways, 20 free pixels are too few for 50, giving aw - 100 - 50. On the other axis the
  // popup is pushed back inside instead of flipped, and one wider than the work area starts at its
  // left edge.
  const TPlaceCase cases[] = {
      {"below", pdVertical, pahLeft, pavBottom, {100, 100, 200, 120}, 50, 40, {100, 120}},
      {"right-aligned below", pdVertical, pahRight, pavBottom, {100, 100, 200, 120}, 50, 40, {150, 120}},
      {"centred below", pdVertical, pahCenter, pavBottom, {100, 100, 200, 120}, 50, 40, {125, 120}},
      {"above", pdVertical, pahLeft, pavTop, {100, 100, 200, 120}, 50, 40, {100, 60}},
      {"flipped above at the bottom", pdVertical, pahLeft, pavBottom, {100, ah - 30, 200, ah - 10}, 50, 40,
       {100, ah - 70}},
      {"flipped below at the top", pdVertical, pahLeft, pavTop, {100, 10, 200, 30}, 50, 40, {100, 30}},
      {"to the right", pdHorizontal, pahRight, pavTop, {100, 100, 200, 120}, 50, 40, {200, 100}},
      {"to the left", pdHorizontal, pahLeft, pavTop, {100, 100, 200, 120}, 50, 40, {50, 100}},
      {"flipped left at the right", pdHorizontal, pahRight, pavTop, {aw - 100, 100, aw - 20, 120}, 50, 40,
       {aw - 150, 100}},
      {"horizontal, clamped up", pdHorizontal, pahRight, pavTop, {100, ah - 30, 200, ah - 10}, 50, 400,
       {200, ah - 400}},
      {"clamped left of the right edge", pdVertical, pahLeft, pavBottom, {aw - 20, 100, aw - 10, 120}, 50, 40,
       {aw - 50, 120}},
      {"wider than the work area", pdVertical, pahLeft, pavBottom, {100, 100, 200, 120}, aw + 60, 40, {0, 120}},
  };
  for (const TPlaceCase& c : cases) {
    SCOPED_TRACE(c.What);
    Popup->SetDirection(c.Direction);
    Popup->SetAlignHorz(c.Horz);
    Popup->SetAlignVert(c.Vert);
    // SetOwnerBounds takes screen coordinates, so the work area's corner is added here and taken
    // off again below.
    const TRect owner{Area.Left + c.Owner.Left, Area.Top + c.Owner.Top, Area.Left + c.Owner.Right,
                      Area.Top + c.Owner.Bottom};
    const TPoint p = PlaceAt(owner, c.W, c.H);
    EXPECT_EQ(p.X - Area.Left, c.Wanted.X);
    EXPECT_EQ(p.Y - Area.Top, c.Wanted.Y);
    EXPECT_EQ(Popup->AlignVert(), c.Vert);  // the flip works on a copy
    // Closes it so that the next case opens and is placed anew.
    Popup->CloseUp();
  }
}

// With more room below, a popup too tall for it stays below and reaches
// past the bottom: a vertical popup that is not centred is not clamped up.
TEST_F(TwkPopupWindowTest, ATallPopupUnderAnOwnerNearTheTopStaysBelowPastTheBottom) {
  const TRect owner{Area.Left + 10, Area.Top + 10, Area.Left + 60, Area.Top + 30};
  // As tall as the whole work area but starting 30 pixels down, it ends 30 pixels past the bottom.
  const TPoint p = PlaceAt(owner, 50, Area.Height());
  EXPECT_EQ(p.Y, Area.Top + 30);
}

TEST_F(TwkPopupWindowTest, A3DFrameWithABorderSpaceOf2MakesBordersOf4AndTheWindow8PixelsLarger) {
  // Together the panels reach 60 and 10 + 80 = 90 across and 20 + 30 = 50 down, so the content is
  // 90 x 50. The frame of 2 and the space of 2 add 4 on each side and move the children by 4,
  // which takes the second one from (10, 20) to (14, 24).
  AddChild(0, 0, 60, 20);
  TPanel* second = AddChild(10, 20, 80, 30);
  Popup->SetBorderStyle(pbs3D);
  Popup->SetBorderSpace(2);
  for (TwkBorder b : {bLeft, bTop, bRight, bBottom}) {
    EXPECT_EQ(Popup->FrameWidths(b), 2);
    EXPECT_EQ(Popup->BorderWidths(b), 4);
  }
  Popup->SetOwnerBounds(TRect{Area.Left + 100, Area.Top + 100, Area.Left + 200, Area.Top + 120});
  Popup->Popup();
  TestPumpUntilIdle();
  EXPECT_EQ(Popup->Width(), 90 + 8);
  EXPECT_EQ(Popup->Height(), 50 + 8);
  EXPECT_EQ(second->Left(), 14);
  EXPECT_EQ(second->Top(), 24);
  EXPECT_EQ(Popup->ClientBounds(), (TRect{4, 4, 94, 54}));
}

TEST_F(TwkPopupWindowTest, ASecondPopupLeavesTheChildrenWhereTheFirstPutThem) {
  TPanel* child = AddChild(5, 6, 40, 20);
  Popup->SetBorderStyle(pbsUltraFlat);
  Popup->SetBorderSpace(3);
  // Repeats the opening to show that the offset of 1 + 3 = 4 is applied once and does not add up:
  // 5 becomes 9 and stays 9. The width counts from the origin, so the child's left gap is part of
  // the 5 + 40 = 45.
  for (int i = 0; i < 3; ++i) {
    Popup->Popup();
    TestPumpUntilIdle();
    Popup->CloseUp();
    EXPECT_EQ(child->Left(), 9);
    EXPECT_EQ(child->Top(), 10);
    EXPECT_EQ(Popup->Width(), 4 + 45 + 4);
  }
  // A new border takes the old offset back before the next sizing.
  Popup->SetBorderStyle(pbsNone);
  // Checked before the popup opens again: changing the border puts the child back at once. The
  // next opening then adds 3 for the space alone.
  EXPECT_EQ(child->Left(), 5);
  Popup->Popup();
  EXPECT_EQ(child->Left(), 8);
  EXPECT_EQ(Popup->Width(), 3 + 45 + 3);
}

TEST_F(TwkPopupWindowTest, ANonAdjustablePopupKeepsItsSizeAndItsChildren) {
  TPanel* child = AddChild(5, 6, 40, 20);
  // With sizing off the popup leaves its children alone too: the frame takes 2 pixels, yet the
  // child stays at 5.
  Popup->SetAdjustable(false);
  Popup->SetBorderStyle(pbs3D);
  Popup->SetBounds(0, 0, 150, 70);
  Popup->Popup();
  TestPumpUntilIdle();
  EXPECT_EQ(Popup->Width(), 150);
  EXPECT_EQ(Popup->Height(), 70);
  EXPECT_EQ(child->Left(), 5);
}

TEST_F(TwkPopupWindowTest, AnUltraFlatFrameIsOnePixelOfTheFrameColour) {
  Popup->SetBorderStyle(pbsUltraFlat);
  Popup->SetFrameColor(clRed);
  PlaceAt(TRect{Area.Left + 100, Area.Top + 100, Area.Left + 200, Area.Top + 120}, 60, 40);
  Popup->Repaint();
  TestPumpUntilIdle();
  // One point on the corner, one on the right edge (60 - 1) and one on the bottom edge (40 - 1).
  // The pixel at (1, 1) is the first inside a frame one pixel thick.
  for (const TPoint& p : {TPoint{0, 0}, TPoint{59, 20}, TPoint{30, 39}})
    EXPECT_EQ(TestReadPixel(Popup->Handle(), p.X, p.Y), RGB(255, 0, 0));
  EXPECT_NE(TestReadPixel(Popup->Handle(), 1, 1), RGB(255, 0, 0));
}

TEST_F(TwkPopupWindowTest, LosingActivationClosesIt) {
  PlaceAt(TRect{Area.Left + 100, Area.Top + 100, Area.Left + 200, Area.Top + 120}, 60, 40);
  ASSERT_TRUE(Popup->Visible());
  // The popup has to be active before it can lose activation to the owner form.
  Popup->SetFocus();
  TestPumpUntilIdle();
  Owner->SetFocus();
  TestPumpUntilIdle();
  EXPECT_FALSE(Popup->Visible());
}

TEST_F(TwkPopupWindowTest, TheApplicationLosingActivationClosesIt) {
  PlaceAt(TRect{Area.Left + 100, Area.Top + 100, Area.Left + 200, Area.Top + 120}, 60, 40);
  // A zero wParam says that the application is being deactivated. Perform delivers the message at
  // once, so the check needs no pump.
  Popup->Perform(WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(Popup->Visible());
}

TEST_F(TwkPopupWindowTest, AnOwnerParentThatIsFreedIsForgotten) {
  TPanel* panel = NewObject<TPanel>(Owner.get());
  panel->SetParent(Owner.get());
  // Takes the place of the form set in SetUp, so that the owner parent can be freed while the
  // popup lives on.
  Popup->SetOwnerParent(panel);
  FreeObject(panel);
  EXPECT_EQ(Popup->OwnerParent(), nullptr);
}

}  // namespace
