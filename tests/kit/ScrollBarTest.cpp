// The look-and-feel scroll bar on a form of the headless display, pressed
// and dragged through the test input.

#include <gtest/gtest.h>

#include <vector>

#include "kit/controls/ScrollBar.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinTestInput.h"

using namespace kit;

namespace {

// Records the state each part is drawn in.
class TRecordingScrollBar : public TwkScrollBar {
  QM_CLASS(TRecordingScrollBar, TwkScrollBar)
 public:
  using TwkScrollBar::TwkScrollBar;
  std::vector<std::pair<TwkScrollBarPart, TwkButtonState>> Drawn;

 protected:
  // Notes the part and its state, then lets the base class draw as usual, so recording does not
  // alter what appears.
  void DrawScrollBarPart(TwkCanvas* ACanvas, const TRect& R, TwkScrollBarPart APart,
                         TwkButtonState AState) override {
    Drawn.emplace_back(APart, AState);
    TwkScrollBar::DrawScrollBarPart(ACanvas, R, APart, AState);
  }
};

// A rectangle with no width or no height counts as empty, and so does one whose edges have
// crossed.
bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

struct TScrolled {
  TScrollCode Code;
  Integer Pos;
  // Lets a case compare a code and its position in one expectation.
  bool operator==(const TScrolled&) const = default;
};

class TwkScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
    // Without a border the client area fills the form's bounds, so the bar's position in the form
    // is not shifted by a frame.
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(50, 50, 400, 400);
    Form->Show();
    // The form owns the bar. Bar is a plain pointer and must not be freed here, except by a case
    // that also sets it to null.
    Bar = NewObject<TRecordingScrollBar>(Form.get());
    Bar->SetParent(Form.get());
    // The position arrives by reference and a handler could change it. This one copies it and
    // leaves the scroll as it is.
    Bar->OnScroll = [this](TObject*, TScrollCode code, Integer& pos) { Scrolls.push_back({code, pos}); };
    TestPumpUntilIdle();
  }
  void TearDown() override {
    // Frees the bar along with the form. Pumping afterwards clears the messages that are left
    // before the next case begins.
    Form.reset();
    TestPumpUntilIdle();
  }
  // A vertical bar whose track between the arrows is `track` pixels.
  void MakeVertical(Integer track) {
    Bar->SetKind(sbVertical);
    // Set after the kind, so the size is the one given here whatever the change of direction did
    // to it. The arrows take one SM_CXVSCROLL each, which leaves exactly the track between them.
    Bar->SetBounds(10, 10, 17, track + 2 * GetSystemMetrics(SM_CXVSCROLL));
    TestPumpUntilIdle();
  }
  HWND Handle() { return Bar->Handle(); }
  std::vector<Integer> Positions() const {
    std::vector<Integer> v;
    // The end of a scroll is left out, as it marks the release and not a step.
    for (const TScrolled& s : Scrolls)
      if (s.Code != scEndScroll) v.push_back(s.Pos);
    return v;
  }

  std::vector<TScrolled> Scrolls;
  TOwned<TForm> Form;
  TRecordingScrollBar* Bar = nullptr;
};

TEST_F(TwkScrollBarTest, StartsAsAWideHorizontalBarOfTheSystemsHeight) {
  EXPECT_EQ(Bar->Width(), 121);
  EXPECT_EQ(Bar->Height(), GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(Bar->Kind(), sbHorizontal);
  EXPECT_EQ(Bar->ControlStyle(), (TControlStyle{csCaptureMouse, csFramed, csOpaque}));
  EXPECT_EQ(Bar->Max(), 100);
  EXPECT_EQ(Bar->Position(), 0);
  // The arrows of a horizontal bar are squares as long as the bar is high, one at each end of its
  // 121 pixels.
  const Integer arrow = GetSystemMetrics(SM_CYHSCROLL);
  EXPECT_EQ(Bar->ViewInfo()->TopLeftArrowRect(), (TRect{0, 0, arrow, arrow}));
  EXPECT_EQ(Bar->ViewInfo()->BottomRightArrowRect(), (TRect{121 - arrow, 0, 121, arrow}));
}

struct TParamsCase {
  Integer Min, Max, Position, Page;
  bool Raises;
  // Read only for the cases that do not raise. In the others the 0 is a filler.
  Integer WantedPosition;
};

TEST_F(TwkScrollBarTest, RefusesAMinimumAboveTheMaximumOrAPageAboveTheRange) {
  // A page may be as large as Max - Min but not larger: 0 to 10 takes a page of 10 and refuses 11.
  // In the last two cases Max - Min is 4294967295, which overflows a signed 32-bit number. The
  // minimum is written as a subtraction because 2147483648 does not fit an int.
  const TParamsCase cases[] = {
      {0, 10, 5, 11, true, 0},
      {0, 10, 5, 10, false, 5},
      {5, 4, 4, 0, true, 0},
      {0, 10, 50, 0, false, 10},   // the position is clamped to the range
      {0, 10, -5, 0, false, 0},
      {-2147483647 - 1, 2147483647, 0, 10, false, 0},  // a whole 32-bit range
      {-2147483647 - 1, 2147483647, 2147483647, 2147483647, false, 2147483647},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    const TParamsCase& c = cases[i];
    // Each case starts from the same settings, so a refused call can be seen to have left the
    // maximum at 100 and the page at 0.
    Bar->SetScrollParams(0, 100, 0, 0);
    if (c.Raises) {
      EXPECT_THROW(Bar->SetScrollParams(c.Min, c.Max, c.Position, c.Page), EInvalidOperation);
      EXPECT_EQ(Bar->Max(), 100);
      EXPECT_EQ(Bar->PageSize(), 0);
    } else {
      Bar->SetScrollParams(c.Min, c.Max, c.Position, c.Page);
      EXPECT_EQ(Bar->Position(), c.WantedPosition);
      EXPECT_EQ(Bar->Min(), c.Min);
      EXPECT_EQ(Bar->Max(), c.Max);
    }
  }
}

TEST_F(TwkScrollBarTest, APageOfTenOverAHundredGivesATenPixelThumbOnAHundredPixelTrack) {
  MakeVertical(100);
  // 0 to 99 is 100 positions, so a page of 10 takes 10 * 100 / 100 = 10 pixels of the track. The
  // other 90 pixels stand for the positions 0 to 90.
  Bar->SetScrollParams(0, 99, 0, 10);
  const TRect thumb = Bar->ViewInfo()->ThumbnailRect();
  const Integer arrow = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(thumb, (TRect{0, arrow, 17, arrow + 10}));
  EXPECT_TRUE(IsEmpty(Bar->ViewInfo()->PageUpRect()));  // the thumb is at the top
  EXPECT_EQ(Bar->ViewInfo()->PageDownRect(), (TRect{0, arrow + 10, 17, arrow + 100}));
  Bar->SetPosition(90);
  EXPECT_EQ(Bar->ViewInfo()->ThumbnailRect().Bottom, arrow + 100);
  Bar->SetPosition(99);  // past the last page: the thumb stays at the end
  EXPECT_EQ(Bar->ViewInfo()->ThumbnailRect().Bottom, arrow + 100);
}

TEST_F(TwkScrollBarTest, ABarTooShortForItsArrowsSplitsItAndShowsNoThumb) {
  Bar->SetKind(sbVertical);
  // The 20 pixels cannot hold two full arrows, so each gets half, 10 pixels, and no track is left
  // for a thumb. The point at y 15 below therefore falls on the lower arrow.
  Bar->SetBounds(10, 10, 17, 20);
  EXPECT_EQ(Bar->ViewInfo()->TopLeftArrowRect(), (TRect{0, 0, 17, 10}));
  EXPECT_EQ(Bar->ViewInfo()->BottomRightArrowRect(), (TRect{0, 10, 17, 20}));
  EXPECT_TRUE(IsEmpty(Bar->ViewInfo()->ThumbnailRect()));
  EXPECT_EQ(Bar->GetScrollBarPart(TPoint{5, 15}), sbpLineDown);
}

TEST_F(TwkScrollBarTest, HoldingAnArrowStepsAtOnceThenAfter400AndEvery60Milliseconds) {
  // Time moves only through this clock, so the steps do not depend on how fast the test runs.
  TTestClock clock;
  MakeVertical(100);
  // Five pixels into the lower arrow, past the upper arrow and the track of 100.
  const Integer down = 100 + GetSystemMetrics(SM_CXVSCROLL) + 5;
  TestMouseDown(Handle(), 8, down);
  TestPumpUntilIdle();
  EXPECT_EQ(Bar->Position(), 1);
  // Counted from the press these are 399, 400, 459, 460 and 520 ms. The position moves at 400, 460
  // and 520 and must not move one millisecond early.
  const Cardinal steps[] = {399, 1, 59, 1, 60};
  const Integer wanted[] = {1, 2, 2, 3, 4};
  for (size_t i = 0; i < std::size(steps); ++i) {
    clock.Advance(steps[i]);
    TestPumpUntilIdle();
    EXPECT_EQ(Bar->Position(), wanted[i]) << "after step " << i;
  }
  TestMouseMove(Handle(), 8, 60);  // onto the page area: the repeat pauses
  TestPumpUntilIdle();
  // Five repeat periods pass without a step while the pointer is off the arrow, yet the press
  // itself is not over: moving back resumes it.
  clock.Advance(300);
  TestPumpUntilIdle();
  EXPECT_EQ(Bar->Position(), 4);
  TestMouseMove(Handle(), 8, down);
  TestPumpUntilIdle();
  clock.Advance(60);
  TestPumpUntilIdle();
  EXPECT_EQ(Bar->Position(), 5);
  TestMouseUp(Handle(), 8, down);
  TestPumpUntilIdle();
  EXPECT_EQ(Bar->State().PressedPart, sbpNone);
  EXPECT_EQ(Scrolls.back().Code, scEndScroll);
  // Longer than the first delay and the repeat together, so a timer left running would show.
  clock.Advance(500);
  TestPumpUntilIdle();
  EXPECT_EQ(Bar->Position(), 5);
}

TEST_F(TwkScrollBarTest, PagingStopsAtTheMaximumNotAtTheLastPage) {
  MakeVertical(100);
  // The last page begins at 20 - 10 + 1 = 11, and 15 is already beyond it. Paging down still goes
  // on: 15 + 10 = 25 is cut to the maximum of 20.
  Bar->SetScrollParams(0, 20, 15, 10);
  Bar->SetLargeChange(10);
  // Hands the scroll code straight to the bar as a notification message, with no mouse involved.
  Bar->Perform(CN_VSCROLL, scPageDown, 0);
  EXPECT_EQ(Bar->Position(), 20);
  Bar->Perform(CN_VSCROLL, scTop, 0);
  EXPECT_EQ(Bar->Position(), 0);
}

TEST_F(TwkScrollBarTest, DraggingTheThumbFarSidewaysPutsItBackAndComingBackResumes) {
  MakeVertical(100);
  Bar->SetScrollParams(0, 99, 0, 10);
  // Five pixels into the thumb, which starts below the upper arrow and is 10 pixels long. The drag
  // is measured from this point.
  const Integer grip = GetSystemMetrics(SM_CXVSCROLL) + 5;
  TestMouseDown(Handle(), 8, grip);
  TestMouseMove(Handle(), 8, grip + 45);
  TestPumpUntilIdle();
  EXPECT_EQ(Bar->Position(), 45);  // 45 of 90 free pixels over the 90 first positions of a page
  TestMouseMove(Handle(), 8 + 135, grip + 45);
  TestPumpUntilIdle();
  EXPECT_EQ(Bar->Position(), 45);  // still inside the zone: 135 px across
  TestMouseMove(Handle(), 17 + 137, grip + 45);
  // The bar is 17 wide, so this is 137 pixels beyond its right edge and outside the zone. The
  // position returns to 0, where the drag began, but the drag goes on.
  TestPumpUntilIdle();
  EXPECT_EQ(Bar->Position(), 0);
  EXPECT_EQ(Bar->ViewInfo()->ThumbnailRect().Top, GetSystemMetrics(SM_CXVSCROLL));
  // The button was not released, so coming back puts the thumb under the pointer again at 45.
  TestMouseMove(Handle(), 8, grip + 45);
  TestPumpUntilIdle();
  EXPECT_EQ(Bar->Position(), 45);
  TestMouseUp(Handle(), 8, grip + 45);
  TestPumpUntilIdle();
  EXPECT_EQ(Bar->Position(), 45);
  // The press itself reports a track at the old position. The release reports the final position
  // first and the end of the scroll after it.
  EXPECT_EQ(Scrolls.front(), (TScrolled{scTrack, 0}));
  EXPECT_EQ(Scrolls[Scrolls.size() - 2].Code, scPosition);
  EXPECT_EQ(Scrolls.back().Code, scEndScroll);
}

TEST_F(TwkScrollBarTest, UnlimitedTrackingFollowsThePointerAnywhere) {
  MakeVertical(100);
  Bar->SetScrollParams(0, 99, 0, 10);
  Bar->SetUnlimitedTracking(true);
  const Integer grip = GetSystemMetrics(SM_CXVSCROLL) + 5;
  TestMouseDown(Handle(), 8, grip);
  TestPumpUntilIdle();  // the bar holds the mouse from here on
  // Far enough sideways to send the thumb back if tracking were limited. The 300 pixels down
  // exceed the 90 that are free, so the position stops at 90.
  TestMouseMove(Handle(), 300, grip + 300);
  TestPumpUntilIdle();
  EXPECT_EQ(Bar->Position(), 90);  // the thumb stops at the lower arrow
  TestMouseUp(Handle(), 300, grip + 300);
  TestPumpUntilIdle();
}

TEST_F(TwkScrollBarTest, ADisabledBarHasNoThumbAndDrawsEveryPartDisabled) {
  MakeVertical(100);
  Bar->SetScrollParams(0, 99, 40, 10);
  Bar->SetEnabled(false);
  EXPECT_TRUE(IsEmpty(Bar->ViewInfo()->ThumbnailRect()));
  // Drops what was drawn while the bar was being set up, so the list holds the disabled drawing
  // alone.
  Bar->Drawn.clear();
  Bar->Repaint();
  TestPumpUntilIdle();
  // Without this check an empty list would pass the loop below.
  ASSERT_FALSE(Bar->Drawn.empty());
  for (const auto& [part, state] : Bar->Drawn) {
    EXPECT_NE(part, sbpThumbnail);
    EXPECT_EQ(state, wkbsDisabled);
  }
  // The press has no effect: a disabled bar keeps the position of 40 it was given.
  TestMouseDown(Handle(), 8, 60);
  TestPumpUntilIdle();
  EXPECT_EQ(Bar->Position(), 40);
}

TEST_F(TwkScrollBarTest, TheHeldPartDrawsPressedAndTheOthersNormal) {
  MakeVertical(100);
  Bar->SetScrollParams(0, 99, 40, 10);
  const Integer arrow = GetSystemMetrics(SM_CXVSCROLL);
  // The middle of the upper arrow. The press is held during the repaint, so that arrow is the one
  // part drawn pressed.
  TestMouseDown(Handle(), 8, arrow / 2);
  TestPumpUntilIdle();
  Bar->Drawn.clear();
  Bar->Repaint();
  TestPumpUntilIdle();
  for (const auto& [part, state] : Bar->Drawn) EXPECT_EQ(state, part == sbpLineUp ? wkbsPressed : wkbsNormal);
  TestMouseUp(Handle(), 8, arrow / 2);
  TestPumpUntilIdle();
}

TEST_F(TwkScrollBarTest, AScrollHandlerMayFreeTheBar) {
  MakeVertical(100);
  // The handler goes with the bar: nothing of its closure is read after.
  Bar->OnScroll = [this](TObject*, TScrollCode, Integer&) { FreeObject(std::exchange(Bar, nullptr)); };
  // The bar calls OnScroll from inside its own mouse handling and is gone when the call returns,
  // so that code may not touch the bar afterwards. The exchange sets Bar to null before the object
  // is freed.
  TestMouseDown(Handle(), 8, 60);
  TestPumpUntilIdle();
  EXPECT_EQ(Bar, nullptr);
  // The bar's window no longer exists, so the release goes to the form. (18, 70) is the same point
  // as (8, 60) in the bar, which stood at (10, 10).
  TestMouseUp(Form->Handle(), 18, 70);
  TestPumpUntilIdle();
}

TEST_F(TwkScrollBarTest, AMouseDownHandlerMayFreeTheBar) {
  MakeVertical(100);
  Bar->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) {
    FreeObject(std::exchange(Bar, nullptr));
  };
  TestMouseDown(Handle(), 8, 60);
  TestPumpUntilIdle();
  EXPECT_EQ(Bar, nullptr);
  // OnMouseDown runs before the scroll starts. Once it has freed the bar, the press must end there
  // without a scroll being reported.
  EXPECT_TRUE(Scrolls.empty());
}

}  // namespace

QM_CLASS_IMPL(TRecordingScrollBar)
