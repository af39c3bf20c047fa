// The tab control's hints: a cut caption's hint below the cursor, kept
// while the mouse stays on the tab, hidden by a press or the hide pause,
// and nothing left to fire when the control goes.
#include "containers/PCHintHelper.h"

#include <gtest/gtest.h>

#include "containers/TestPainter.h"
#include "kit/graphics/Graphics.h"
#include "platform/vcl/ControlFormFixture.h"

using namespace containers;
using namespace containers_test;

namespace {

class TwkCustomTabControlHintHelperTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    RegisterPCPainter(&wkPCTestPainterClass);
    Form = NewForm(400, 300);
    Control = NewObject<TwkCustomTabControl>(Form);
    Control->SetStyleByStyleName(u"Test");
    Control->SetParent(Form);
    Control->SetBounds(10, 10, 300, 200);
    Control->Properties()->ShowTabHints = true;
    Control->Properties()->Tabs()->Add(u"A caption far too long for any tab of forty");
    Control->Properties()->Tabs()->Add(u"B");
    Pump();
  }
  void TearDown() override {
    if (Control) FreeObject(Control);
    TControlFormTest::TearDown();
    wkPCUnregisterPainterClass(&wkPCTestPainterClass);
  }
  // The mouse over a point of the control, as the controller's input would report it.
  void Hover(int x, int y) {
    TestMouseMove(Control->Handle(), x, y);
    Pump();
    Control->ViewInfo()->UpdateHotTrackStates(TShiftState{});  // fills the hit test at the cursor
    Control->Controller()->UpdateHint();
  }
  bool Shown() {
    THintWindow* w = Helper()->HintWindow();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  TwkCustomTabControlHintHelper* Helper() { return Control->Controller()->HintHelper(); }
  void Advance(Cardinal ms) {
    for (Cardinal t = 0; t < ms; t += 50) {
      Clock.Advance(50);
      Pump();
    }
  }
  TTestClock Clock;
  TForm* Form = nullptr;
  TwkCustomTabControl* Control = nullptr;
};

TEST_F(TwkCustomTabControlHintHelperTest, ACutCaptionShowsItsHintBelowTheCursorAndKeepsItWithinTheTab) {
  Hover(10, 8);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Helper()->HintableObject(), Control->Properties()->Tabs()->Tabs(0)->ViewInfo());
  RECT w;
  GetWindowRect(Helper()->HintWindow()->Handle(), &w);
  const TPoint cursor = kit::wkQueryCursorPos();
  ICONINFO icon{};
  int hotSpot = 0;
  if (GetIconInfo(GetCursor(), &icon)) {
    hotSpot = static_cast<int>(icon.yHotspot);
    if (icon.hbmMask) DeleteObject(icon.hbmMask);
    if (icon.hbmColor) DeleteObject(icon.hbmColor);
  }
  EXPECT_EQ(w.left, cursor.X);
  EXPECT_EQ(w.top, cursor.Y + kit::wkGetCursorSize().cy - hotSpot);
  Hover(14, 9);
  EXPECT_TRUE(Shown()) << "moving within the tab keeps it";
  Helper()->MouseDown();
  EXPECT_FALSE(Shown()) << "a press hides it at once";
}

// Only the mouse: the control's own mouse handling updates the hint.
TEST_F(TwkCustomTabControlHintHelperTest, RestingTheMouseOnACutTabShowsItsCaptionAsTheHint) {
  TestMouseMove(Control->Handle(), 60, 8);  // "B" fits its tab
  Pump();
  EXPECT_FALSE(Shown());
  TestMouseMove(Control->Handle(), 12, 8);
  Pump();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Helper()->HintableObject(), Control->Properties()->Tabs()->Tabs(0)->ViewInfo());
  EXPECT_EQ(Helper()->HintWindow()->Caption(), u"A caption far too long for any tab of forty");
}

TEST_F(TwkCustomTabControlHintHelperTest, TheHintGoesAfterTheHidePauseAndAFreedControlLeavesNothingToFire) {
  Hover(10, 8);
  ASSERT_TRUE(Shown());
  Advance(2600);
  EXPECT_FALSE(Shown());
  Hover(12, 8);
  FreeObject(Control);
  Control = nullptr;
  Advance(3000);
}

TEST_F(TwkCustomTabControlHintHelperTest, AFreedTabCancelsItsHint) {
  Hover(10, 8);
  ASSERT_TRUE(Shown());
  Control->Properties()->Tabs()->Delete(0);
  Pump();
  EXPECT_EQ(Helper()->HintableObject(), nullptr);
  EXPECT_EQ(Control->Controller()->HintObject(), nullptr);
  EXPECT_FALSE(Shown());
  Advance(3000);
}

}  // namespace
