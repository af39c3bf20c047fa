// The container control on a form, through real input.
#include <gtest/gtest.h>

#include "containers/Container.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "GalleryDir.h"
#include "platform/rtl/CodePages.h"

using namespace containers;
using namespace kit;

namespace {

// Holds one form with a 120 by 40 container on it. Pixel and region coordinates in the tests count
// from the container's own top left corner.
class TwkContainerTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewForm(300, 200);
    Container = Add<TwkContainer>(Form);
    Container->SetBounds(20, 20, 120, 40);
    // Messages are handled before a test goes on, so the window is shown and painted by the time
    // pixels are read.
    Pump();
  }
  TEdit* AddInnerEdit() {
    TEdit* edit = Add<TEdit>(Container);
    // With automatic sizing an edit picks its own height and could not fill the client area, which
    // the clipping test takes as its starting point.
    edit->SetAutoSize(false);
    Container->SetInnerControl(edit);
    Container->ShortRefreshContainer(false);
    Pump();
    return edit;
  }
  // Whether the window region holds the point; a window without one holds all.
  static bool RegionHolds(HWND wnd, int x, int y) {
    // GetWindowRgn copies into a region that must already exist, hence the empty one, which is
    // deleted again before returning. ERROR means the window has no region.
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    const bool has = GetWindowRgn(wnd, r) != ERROR;
    const bool in = !has || PtInRegion(r, x, y);
    DeleteObject(r);
    return in;
  }
  // Needed beside RegionHolds, which answers true for a window without a region and so cannot tell
  // that case from a region holding the point.
  static bool HasRegion(HWND wnd) {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    const bool has = GetWindowRgn(wnd, r) != ERROR;
    DeleteObject(r);
    return has;
  }
  TForm* Form = nullptr;
  TwkContainer* Container = nullptr;
};

TEST_F(TwkContainerTest, ADisabledContainerUsesTheDisabledStyleAndAButtonShadowBorder) {
  Container->Style()->SetBorderStyle(cbsSingle);
  Container->Style()->SetBorderColor(clRed);
  // A transparent border leaves the outermost pixel out of the window region, and column 0 is the
  // one sampled below.
  Container->Style()->SetTransparentBorder(false);
  Pump();
  EXPECT_EQ(Pixel(Container, 0, 10), Rgb(clRed));
  Container->SetEnabled(false);
  Pump();
  EXPECT_EQ(Container->ViewInfo()->ContainerState, TwkContainerState{csDisabled});
  EXPECT_EQ(Container->ActiveStyle(), Container->StyleDisabled());
  // The red set on the normal style is overridden, not erased; only the colour worked out for
  // painting changes.
  EXPECT_EQ(Container->ViewInfo()->BorderColor, clBtnShadow);
  EXPECT_EQ(Pixel(Container, 0, 10), Rgb(clBtnShadow));
}

TEST_F(TwkContainerTest, HoveringHotTracksOnlyWithoutAButtonHeld) {
  Container->Style()->SetBorderStyle(cbsSingle);
  // Pressed and not yet released, so the next move arrives with the button held.
  TestMouseDown(Container->Handle(), 10, 10);
  Pump();
  TestMouseMove(Container->Handle(), 30, 15);
  Pump();
  EXPECT_FALSE(Container->ViewInfo()->ContainerState.Contains(csHotTrack));
  TestMouseUp(Container->Handle(), 30, 15);
  Pump();
  // A new move is needed after the release, since hot tracking is worked out as the mouse moves.
  TestMouseMove(Container->Handle(), 40, 15);
  Pump();
  // The press focused it, so the focused style serves the hot state too.
  EXPECT_EQ(Container->ViewInfo()->ContainerState, (TwkContainerState{csActive, csHotTrack}));
  EXPECT_EQ(Container->ViewInfo()->HotState, chsSelected);
}

TEST_F(TwkContainerTest, AShadowNarrowsTheVisibleBoundsAndWidensTheWindowRegion) {
  Container->Style()->SetColor(clInfoBk);
  // The transparent border leaves the single border's pixel outside.
  EXPECT_EQ(Container->VisibleBounds(), (TRect{1, 1, 119, 39}));
  Container->Style()->SetShadow(true);
  Pump();
  // The shadow takes three pixels on the right and at the bottom: 119 - 3 = 116 and 39 - 3 = 36.
  EXPECT_EQ(Container->VisibleBounds(), (TRect{1, 1, 116, 36}));
  const HWND h = Container->Handle();
  EXPECT_TRUE(RegionHolds(h, 118, 38)) << "the shadow's corner";
  EXPECT_TRUE(RegionHolds(h, 60, 20));
  // The shadow starts three pixels below the visible top, at y 1 + 3 = 4, so at y 2 the strip to
  // the right of the container is cut out of the window.
  EXPECT_FALSE(RegionHolds(h, 118, 2)) << "beside the shadow's start";
  EXPECT_FALSE(RegionHolds(h, 0, 0));
  // y 38 lies in the shadow's strip, rows 36 to 38.
  EXPECT_EQ(Pixel(Container, 60, 38), Rgb(clBtnShadow));
  TestSaveWindowPng(Form->Handle(), UTF8ToString((GalleryDir() / "container-shadow.png").string()));
  Container->Style()->SetShadow(false);
  Pump();
  // Without the shadow the container itself covers this point again. Right and bottom edges are
  // exclusive, so 118, 38 is the last pixel inside and 119, 39 is out.
  EXPECT_TRUE(RegionHolds(h, 118, 38));
  EXPECT_FALSE(RegionHolds(h, 119, 39));
}

TEST_F(TwkContainerTest, AnInnerControlTooLargeForTheClientAreaIsClippedUntilItFits) {
  TEdit* edit = AddInnerEdit();
  // Taken as a copy before the edit grows, so later sizes are measured against the same rectangle.
  const TRect client = Container->ViewInfo()->ClientRect;
  EXPECT_EQ(edit->BoundsRect(), client);
  EXPECT_FALSE(HasRegion(edit->Handle()));
  edit->SetBounds(client.Left, client.Top, client.Width() + 30, client.Height() + 10);
  ASSERT_TRUE(HasRegion(edit->Handle()));
  EXPECT_TRUE(RegionHolds(edit->Handle(), client.Width() - 1, 1));
  // The edit is 30 pixels wider than the client area, so this point is within its bounds and only
  // the region hides it.
  EXPECT_FALSE(RegionHolds(edit->Handle(), client.Width() + 5, 1));
  edit->SetBounds(client.Left, client.Top, client.Width(), client.Height());
  // The region is removed once the edit fits, not merely widened.
  EXPECT_FALSE(HasRegion(edit->Handle()));
}

TEST_F(TwkContainerTest, FocusAndKeysReachTheInnerEdit) {
  TEdit* edit = AddInnerEdit();
  Container->SetFocus();
  Pump();
  // The container passes the focus on, yet counts as focused itself while its inner control has
  // it.
  EXPECT_EQ(GetFocus(), edit->Handle());
  EXPECT_TRUE(Container->Focused());
  EXPECT_TRUE(Container->ViewInfo()->ContainerState.Contains(csActive));
  TestTypeText(u"abc");
  Pump();
  EXPECT_EQ(edit->Text(), u"abc");
  // Keys sent to the container's own window go on to the edit.
  SendMessage(Container->Handle(), WM_CHAR, 'd', 0);
  // SendMessage returns after the message was handled, so no Pump is needed before reading the
  // text.
  EXPECT_EQ(edit->Text(), u"abcd");
}

TEST_F(TwkContainerTest, ColourSetFromOutsideGoesIntoTheNormalStyle) {
  Container->SetColor(clAqua);
  // The colour has to be marked as assigned; otherwise the style would go on using its default.
  EXPECT_TRUE(Container->Style()->AssignedValues().Contains(csvColor));
  EXPECT_EQ(Container->Style()->Color(), clAqua);
  Pump();
  EXPECT_EQ(Pixel(Container, 60, 20), Rgb(clAqua));
}

}  // namespace
