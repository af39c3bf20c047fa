// Wheel panning through real input: the mark shown at a middle click, the
// scrolling towards the mouse on the clock, the cursor that points the
// way, and what ends it.
#include "platform/win/Modules.h"
#include "tests/tree/LazyTreeInputFixture.h"

namespace tree_test {
namespace {

// Drives panning with posted mouse input and pumps the messages after each step, so that the
// tree's state can be read at once. A middle press starts panning together with click scrolling.
// What follows decides how it ends: a release in place leaves it running until the next click, a
// drag makes the release end it, and losing the focus ends it too. ExpectEnded checks that window,
// image, mouse capture and both states are gone.
class LazyTreePanning : public TLazyTreeInputTest {
 protected:
  // Thirty rows: taller than the client area, narrower than it.
  TInputTree* NewPanTree() {
    TInputTree* t = NewInputTree();
    for (int i = 0; i < 30; ++i) t->AddText(u"node");
    t->UpdateScrollBars(true);
    TestPumpUntilIdle();
    return t;
  }
  static void Middle(TBaseLazyTree* t, bool down, int x, int y) {
    if (down) TestMouseDown(t->Handle(), x, y, TTestButton::Middle);
    else TestMouseUp(t->Handle(), x, y, TTestButton::Middle);
    TestPumpUntilIdle();
  }
  static void ExpectEnded(TInputTree* t) {
    EXPECT_EQ(t->PanningWindow(), nullptr);
    EXPECT_EQ(t->PanningImage(), nullptr);
    EXPECT_NE(GetCapture(), t->Handle());
    EXPECT_FALSE(t->TreeStates().Contains(tsWheelPanning));
    EXPECT_FALSE(t->TreeStates().Contains(tsWheelScrolling));
  }
};

TEST_F(LazyTreePanning, AMiddleClickShowsTheUpDownMarkAndScrollsTowardsTheMouseUntilTheNextClick) {
  // Scrolling follows this clock, so the offset moves only when the test advances it.
  TTestClock clock;
  TInputTree* t = NewPanTree();
  // With nothing to scroll sideways, the mark must be the up-down one.
  ASSERT_LE(t->RangeX(), t->ClientWidth());
  Middle(t, true, 100, 30);
  Middle(t, false, 100, 30);
  ASSERT_NE(t->PanningWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(t->PanningWindow()));
  RECT r{};
  GetWindowRect(t->PanningWindow(), &r);
  POINT centre{100, 30};
  ClientToScreen(t->Handle(), &centre);
  // The mark is 32 pixels wide and centred on the click, so it starts 16 to its left.
  EXPECT_EQ(r.left, centre.x - 16);
  EXPECT_EQ(r.right - r.left, 32);
  // The up-down mark has the arrow heads above and below, none at the sides.
  TCanvas* image = t->PanningImage()->Canvas();
  EXPECT_EQ(image->Pixels(15, 5), TColor(0));
  EXPECT_NE(image->Pixels(5, 15), TColor(0));
  EXPECT_TRUE(t->TreeStates().Contains(tsWheelScrolling));

  TestMouseMove(t->Handle(), 100, 80);
  TestPumpUntilIdle();
  EXPECT_EQ(GetCursor(), LoadCursor(GetModuleHandle(nullptr), u"LT_MOVES"));
  // Moving the mouse only sets the direction. The first step needs time to pass, and offsets then
  // grow more negative.
  EXPECT_EQ(t->OffsetY(), 0);
  clock.Advance(20);
  TestPumpUntilIdle();
  const Integer first = t->OffsetY();
  EXPECT_LT(first, 0);
  clock.Advance(20);
  TestPumpUntilIdle();
  EXPECT_LT(t->OffsetY(), first);

  clock.Advance(1000);
  Click(t, POINT{100, 80});
  ExpectEnded(t);
  const Integer stopped = t->OffsetY();
  clock.Advance(100);
  TestPumpUntilIdle();
  EXPECT_EQ(t->OffsetY(), stopped);
}

TEST_F(LazyTreePanning, SmallMovesKeepClickScrollingAndALargerOneMakesTheReleaseEndIt) {
  TInputTree* t = NewPanTree();
  Middle(t, true, 100, 30);
  // One pixel each way is still a click, while the 30 pixels below make it a drag.
  TestMouseMove(t->Handle(), 101, 31);
  TestPumpUntilIdle();
  EXPECT_TRUE(t->TreeStates().Contains(tsWheelScrolling));
  TestMouseMove(t->Handle(), 100, 60);
  TestPumpUntilIdle();
  EXPECT_FALSE(t->TreeStates().Contains(tsWheelScrolling));
  EXPECT_TRUE(t->TreeStates().Contains(tsWheelPanning));
  Middle(t, false, 100, 60);
  ExpectEnded(t);
}

TEST_F(LazyTreePanning, LosingTheFocusEndsPanning) {
  TInputTree* t = NewPanTree();
  Middle(t, true, 100, 30);
  Middle(t, false, 100, 30);
  ASSERT_NE(t->PanningWindow(), nullptr);
  t->Parent()->SetFocus();
  TestPumpUntilIdle();
  ExpectEnded(t);
}

}  // namespace
}  // namespace tree_test
