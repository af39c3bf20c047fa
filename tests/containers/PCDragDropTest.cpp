// Dragging tabs of a page control with the mouse: where a tab lands for
// each half of the tab it is dropped on, drops that move nothing, and the
// row scrolling by itself while the mouse rests at its cut end.
#include <gtest/gtest.h>

#include <vector>

#include "containers/PC.h"
#include "containers/TestPainter.h"
#include "kit/controls/ControlsPopup.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ControlFormFixture.h"

using namespace containers;
using namespace containers_test;

namespace {

// Tabs of 40 on top in a row of 289: with ten of them tabs 0 to 6 show and
// the seventh is cut at 257, where the arrows begin.
class TwkTabControlDragAndDropObjectTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    RegisterPCPainter(&wkPCTestPainterClass);
    Form = NewForm(320, 240);
  }
  void TearDown() override {
    TControlFormTest::TearDown();
    wkPCUnregisterPainterClass(&wkPCTestPainterClass);
  }
  void Make(int APages) {
    if (Control) FreeObject(Control);
    Control = Add<TwkPageControl>(Form);
    Control->SetStyleByStyleName(u"Test");
    Control->SetBounds(0, 0, 289, 193);
    Control->Properties()->AllowTabDragDrop = true;
    for (int i = 0; i < APages; ++i) {
      auto* page = NewObject<TwkTabSheet>(Form);
      page->SetCaption(u"P" + IntToStr(i));
      page->SetPageControl(Control);
    }
    Control->UpdateLayout();
    Pump();
  }
  // Presses on the tab at `from`, moves in steps to `to` and, unless asked
  // to hold, releases there.
  void DragTab(Integer AFromX, Integer AToX, bool AHold = false) {
    HWND h = Control->Handle();
    TestMouseMove(h, AFromX, 10);
    Pump();
    TestMouseDown(h, AFromX, 10);
    Pump();
    for (int i = 1; i <= 4; ++i) {
      TestMouseMove(h, AFromX + (AToX - AFromX) * i / 4, 10);
      Pump();
    }
    if (AHold) return;
    TestMouseUp(h, AToX, 10);
    Pump();
  }
  std::vector<String> Captions() {
    std::vector<String> result;
    for (Integer i = 0; i < Control->PageCount(); ++i) result.push_back(Control->Pages(i)->Caption());
    return result;
  }
  void Wait(Cardinal ms) {
    for (Cardinal t = 0; t < ms; t += 10) {
      Clock.Advance(10);
      Pump();
    }
  }

  TTestClock Clock;
  TForm* Form = nullptr;
  TwkPageControl* Control = nullptr;
};

TEST_F(TwkTabControlDragAndDropObjectTest, ATabLandsByTheHalfOfTheTabItIsDroppedOn) {
  const struct {
    Integer From;  // visible index of the dragged tab
    Integer ToX;
    Integer Lands;  // -1: nothing moves
  } cases[] = {
      {2, 190, 4},   // right half of 4
      {2, 170, 3},   // left half of 4
      {4, 90, 2},    // left half of 2
      {4, 110, 3},   // right half of 2
      {2, 130, -1},  // the half of 3 next to it
      {2, 100, -1},  // itself
  };
  for (const auto& c : cases) {
    Make(10);
    std::vector<String> expected = Captions();
    const String dragged = expected[static_cast<size_t>(c.From)];
    if (c.Lands != -1) {
      expected.erase(expected.begin() + c.From);
      expected.insert(expected.begin() + c.Lands, dragged);
    }
    DragTab(c.From * 40 + 20, c.ToX);
    EXPECT_EQ(Captions(), expected) << c.From << " to " << c.ToX;
    if (c.Lands != -1) {
      // The moved page is the selected one.
      EXPECT_EQ(Control->ActivePage()->Caption(), dragged) << c.From << " to " << c.ToX;
      EXPECT_EQ(Control->Properties()->TabIndex(), c.Lands);
    }
  }
}

// With 6 pixels between tabs of 40 the tabs stand at 0, 46, 92, ...; the
// arrows point at the far side of the gap the tab would fill (the next
// tab's near edge), above and below the row.
TEST_F(TwkTabControlDragAndDropObjectTest, TheArrowsPointAtTheGapTheTabWouldFill) {
  const struct {
    Integer From;
    Integer ToX;
    Integer GapX;  // the x the arrows' tips stand at, in the control
  } cases[] = {
      {2, 214, 230},  // right half of 4: between 4 and 5
      {4, 56, 46},    // left half of 1: between 0 and 1
      {0, 210, 230},    // right half of 4 from the start
  };
  for (const auto& c : cases) {
    Make(6);
    static_cast<TwkPCTestPainter*>(Control->Painter())->GapAlongRow = 6;
    Control->UpdateLayout();
    Pump();
    ASSERT_EQ(Control->ViewInfo()->TabsViewInfo()->ViewInfo(5)->NormalRect().Left, 230);
    DragTab(c.From * 46 + 20, c.ToX, true);
    auto* drag = dynamic_cast<TwkTabControlDragAndDropObject*>(Control->ControlDragAndDropObject());
    ASSERT_NE(drag, nullptr);
    ASSERT_NE(drag->DestinationArrow(0), nullptr) << c.From << " to " << c.ToX;
    ASSERT_NE(drag->DestinationArrow(1), nullptr);
    const TPoint origin = Control->ClientToScreen(TPoint{0, 0});
    const TRect above = drag->DestinationArrow(0)->BoundsRect();
    const TRect below = drag->DestinationArrow(1)->BoundsRect();
    // The marks are 3 wide around the gap; an arrow is 11 wide from the
    // mark's left.
    EXPECT_EQ((above.Left + above.Right) / 2 - origin.X, c.GapX - 1) << c.From << " to " << c.ToX;
    EXPECT_EQ((below.Left + below.Right) / 2 - origin.X, c.GapX - 1) << c.From << " to " << c.ToX;
    EXPECT_EQ(above.Bottom - origin.Y, 0);  // above the row, kept in the control
    EXPECT_EQ(below.Top - origin.Y, 22);    // below the row's bottom mark
    TestMouseUp(Control->Handle(), c.ToX, 10);
    Pump();
  }
}

TEST_F(TwkTabControlDragAndDropObjectTest, TheNewTabButtonIsNoPlaceToLand) {
  Make(3);
  Control->Properties()->SetNewButtonMode(nbmTab);
  Control->UpdateLayout();
  Pump();
  ASSERT_TRUE(Control->ViewInfo()->TabsViewInfo()->ViewInfo(3)->IsNewTabButton());
  const TRect button = Control->ViewInfo()->TabsViewInfo()->ViewInfo(3)->NormalRect();
  DragTab(20, button.Right - 2);
  EXPECT_EQ(Captions(), (std::vector<String>{u"P0", u"P1", u"P2"}));
}

TEST_F(TwkTabControlDragAndDropObjectTest, RestingOnTheCutLastTabScrollsAfter300AndThenEvery150) {
  Make(10);
  DragTab(60, 250, true);
  auto* drag = dynamic_cast<TwkTabControlDragAndDropObject*>(Control->ControlDragAndDropObject());
  ASSERT_NE(drag, nullptr);
  EXPECT_TRUE(drag->IsScrolling());
  EXPECT_EQ(Control->ViewInfo()->FirstTabVisibleIndex(), 0);
  Wait(290);
  EXPECT_EQ(Control->ViewInfo()->FirstTabVisibleIndex(), 0);
  Wait(10);
  EXPECT_EQ(Control->ViewInfo()->FirstTabVisibleIndex(), 1);
  Wait(150);
  EXPECT_EQ(Control->ViewInfo()->FirstTabVisibleIndex(), 2);
  TestMouseUp(Control->Handle(), 250, 10);
  Pump();
}

TEST_F(TwkTabControlDragAndDropObjectTest, APageFreedDuringItsDragLeavesNoDestination) {
  Make(5);
  DragTab(20, 150, true);
  auto* drag = dynamic_cast<TwkTabControlDragAndDropObject*>(Control->ControlDragAndDropObject());
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->DestinationTabVisibleIndex(), 3);
  FreeObject(Control->Pages(0));
  TestMouseMove(Control->Handle(), 152, 10);
  Pump();
  EXPECT_EQ(drag->DestinationTabVisibleIndex(), -1);
  TestMouseUp(Control->Handle(), 152, 10);
  Pump();
  EXPECT_EQ(Captions(), (std::vector<String>{u"P1", u"P2", u"P3", u"P4"}));
}

}  // namespace
