// Scrolling: ranges and scroll bars, into view, offsets, the scroll-bar
// messages, the wheel through real input and automatic scrolling.
#include "platform/win/WinTestInput.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// Each test builds a tree with NewScrollTree, moves it through a setter, a window message or a
// wheel turn, and reads the offsets back. Offsets are zero or negative: at -54 the content has
// moved up by 54 pixels. The other end of the range is the client height minus RangeY().
class LazyTreeScroll : public TLazyTreeTest {
 protected:
  // A shown tree of `count` top-level rows 18 high, 200x120.
  TTestTree* NewScrollTree(int count) {
    TTestTree* t = NewShownTree();
    // Size and row count are set before the scroll bars are updated, because the range follows
    // from both. At 18 pixels a row, 100 rows give a range of 1800, while 2 rows take 36 and fit.
    t->SetBounds(0, 0, 200, 120);
    t->SetRootNodeCount(static_cast<uint32_t>(count));
    t->UpdateScrollBars(true);
    Pump();
    return t;
  }
  static bool BarShown(TTestTree* t, int bar) {
    // This reads the window style, so a bar that is present but disabled still counts as shown.
    return (GetWindowLong(t->Handle(), GWL_STYLE) & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0;
  }
  // The wheel turns for the window with the focus.
  static void Wheel(TTestTree* t, int notches, unsigned shift = 0) {
    t->SetFocus();
    TestPumpUntilIdle();
    // The modifiers are held only around the turn of the wheel and let go in reverse order, so no
    // key stays down for the next call.
    if (shift & TestCtrl) TestKeyDown(VK_CONTROL);
    if (shift & TestShift) TestKeyDown(VK_SHIFT);
    TestWheel(t->Handle(), 20, 20, notches);
    if (shift & TestShift) TestKeyUp(VK_SHIFT);
    if (shift & TestCtrl) TestKeyUp(VK_CONTROL);
    TestPumpUntilIdle();
  }
};

TEST_F(LazyTreeScroll, OneWheelNotchScrollsThreeLinesAndWithCtrlAClientHeight) {
  TTestTree* t = NewScrollTree(100);
  struct Case {
    unsigned Shift;
    Integer From, Expected;
  };
  // A notch moves three rows of 18, so -200 + 54 gives -146. From -30 the same step would reach 24
  // and is held at 0, and so is the larger step with Ctrl.
  for (const Case& k : {Case{0, -200, -146}, Case{TestCtrl, -200, -200 + t->ClientHeight()}, Case{0, -30, 0},
                        Case{TestCtrl, -30, 0}}) {
    t->SetOffsetY(k.From);
    // If the start were clamped, the expected values would mean nothing, so the test stops here.
    ASSERT_EQ(t->OffsetY(), k.From);
    Wheel(t, 1, k.Shift);
    EXPECT_EQ(t->OffsetY(), k.Expected) << k.Shift << " from " << k.From;
  }
  // Towards the user scrolls down.
  t->SetOffsetY(0);
  Wheel(t, -1);
  EXPECT_EQ(t->OffsetY(), -54);
}

TEST_F(LazyTreeScroll, TheWheelScrollsSidewaysWithShiftOrWithoutAVerticalRange) {
  // With 100 rows there is a vertical range, so Shift is needed to turn the wheel sideways. Two
  // rows fit the window, and the plain wheel goes sideways. The three columns add up to 450 in a
  // window 200 wide, which leaves room to move.
  for (int rows : {100, 2}) {
    TTestTree* t = NewScrollTree(rows);
    for (int i = 0; i < 3; ++i) t->Header()->Columns()->Add()->SetWidth(150);
    t->UpdateScrollBars(true);
    t->SetOffsetY(0);
    Wheel(t, -1, rows == 100 ? TestShift : 0);
    EXPECT_EQ(t->OffsetY(), 0) << rows;
    EXPECT_LT(t->OffsetX(), 0) << rows;
  }
}

TEST_F(LazyTreeScroll, OffsetsAreClampedAndAnUnchangedOffsetFiresNoScroll) {
  TTestTree* t = NewScrollTree(100);
  int scrolls = 0;
  t->OnScroll = [&](TBaseLazyTree*, Integer, Integer) { ++scrolls; };
  // A positive offset is clamped to 0, which is where the tree already stands, so OnScroll must
  // stay silent.
  t->SetOffsetY(5);
  EXPECT_EQ(t->OffsetY(), 0);
  EXPECT_EQ(scrolls, 0);
  // Far beyond either end, the 32-bit extremes included.
  const Integer bottom = t->ClientHeight() - t->RangeY();
  for (Integer v : {-2147483647, INT32_MIN, -100000, 2147483647}) {
    t->SetOffsetY(v);
    EXPECT_EQ(t->OffsetY(), v > 0 ? 0 : bottom) << v;
  }
  // No column was added, so there is nothing to scroll sideways and the offset stays 0.
  t->SetOffsetX(-50);
  EXPECT_EQ(t->OffsetX(), 0);
  // The handler holds a reference to a local, so it is taken off while that local still exists.
  t->OnScroll = nullptr;
}

TEST_F(LazyTreeScroll, FewRowsShowNoVerticalBarUnlessAlwaysVisible) {
  TTestTree* t = NewScrollTree(2);
  EXPECT_FALSE(BarShown(t, SB_VERT));
  t->ScrollBarOptions()->SetAlwaysVisible(true);
  t->UpdateScrollBars(true);
  EXPECT_TRUE(BarShown(t, SB_VERT));
  SCROLLBARINFO info{};
  info.cbSize = sizeof(info);
  GetScrollBarInfo(t->Handle(), OBJID_VSCROLL, &info);
  // The bar is there only because it was asked for. Two rows give it nothing to scroll, so it is
  // disabled.
  EXPECT_TRUE(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
  TTestTree* many = NewScrollTree(100);
  EXPECT_TRUE(BarShown(many, SB_VERT));
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  GetScrollInfo(many->Handle(), SB_VERT, &si);
  EXPECT_EQ(si.nMax, many->RangeY());
  // Windows lets a thumb go as far as nMax - nPage + 1. With these values that is RangeY() minus
  // the client height, exactly the lowest offset with its sign turned.
  EXPECT_EQ(static_cast<Integer>(si.nPage), many->ClientHeight() + 1);
}

TEST_F(LazyTreeScroll, AfterClearTheRangeIsTheBottomSpaceAsInANewTree) {
  TTestTree* t = NewScrollTree(100);
  t->SetBottomSpace(7);
  // An empty tree without bottom space has range 0, so the 7 expected below can come from the
  // bottom space alone.
  EXPECT_EQ(NewScrollTree(0)->RangeY(), 0);
  t->Clear();
  EXPECT_EQ(t->RangeY(), 7);
  EXPECT_EQ(t->OffsetY(), 0);
}

TEST_F(LazyTreeScroll, ThumbTrackingHoldsTheVerticalBarUntilTheEndOfTheScroll) {
  TTestTree* t = NewScrollTree(100);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_POS;
  SendMessage(t->Handle(), WM_VSCROLL, SB_THUMBTRACK, 0);
  EXPECT_TRUE(t->TreeStates().Contains(tsThumbTracking));
  // While tsThumbTracking is set the offset moves but the bar's position does not. SB_ENDSCROLL
  // brings the bar up to date, with -300 shown as position 300.
  t->SetOffsetY(-300);
  GetScrollInfo(t->Handle(), SB_VERT, &si);
  EXPECT_EQ(si.nPos, 0);
  SendMessage(t->Handle(), WM_VSCROLL, SB_ENDSCROLL, 0);
  EXPECT_FALSE(t->TreeStates().Contains(tsThumbTracking));
  GetScrollInfo(t->Handle(), SB_VERT, &si);
  EXPECT_EQ(si.nPos, 300);
  // The line and page codes.
  struct Case {
    UINT Code;
    Integer Expected;
  };
  // The cases form a chain, each starting where the one before ended: -300 goes to -320, back to
  // -300, then a page down, to the top and to the bottom. A line here is 20 pixels, not a row of
  // 18. Changing the order changes the expected values.
  for (const Case& k : {Case{SB_LINEDOWN, -320}, Case{SB_LINEUP, -300}, Case{SB_PAGEDOWN, -300 - t->ClientHeight()},
                        Case{SB_TOP, 0}, Case{SB_BOTTOM, t->ClientHeight() - t->RangeY()}}) {
    SendMessage(t->Handle(), WM_VSCROLL, k.Code, 0);
    EXPECT_EQ(t->OffsetY(), k.Expected) << k.Code;
  }
}

TEST_F(LazyTreeScroll, ScrollIntoViewOpensParentsAndCentresOnRequest) {
  TTestTree* t = NewScrollTree(0);
  PLazyNode parent = nullptr;
  // The loop leaves `parent` at the last of 40 rows, 720 pixels down, so its descendants start out
  // both collapsed and below the window.
  for (int i = 0; i < 40; ++i) parent = t->AddChild(nullptr);
  PLazyNode inner = t->AddChild(parent);
  PLazyNode deep = t->AddChild(inner);
  t->UpdateScrollBars(true);
  EXPECT_TRUE(t->ScrollIntoView(deep, false));
  EXPECT_TRUE(t->Expanded(parent));
  EXPECT_TRUE(t->Expanded(inner));
  const TRect r = t->GetDisplayRect(deep, ColumnNone, false);
  EXPECT_GE(r.Top, 0);
  EXPECT_LE(r.Bottom, t->ClientHeight());
  // A visible node is centred when asked to.
  PLazyNode middle = t->GetFirst();
  for (int i = 0; i < 20; ++i) middle = t->GetNext(middle);
  // Row 20 begins at 360, so with offset -270 it lies at 90 on screen. It is then already in view,
  // and only the request to centre can move it.
  t->SetOffsetY(-18 * 15);
  ASSERT_GE(t->GetDisplayRect(middle, ColumnNone, false).Top, 0);
  EXPECT_TRUE(t->ScrollIntoView(middle, true, false));
  // Centred means that the bottom edge of the row, not its middle, lies at half the client height.
  EXPECT_EQ(t->GetDisplayRect(middle, ColumnNone, false).Bottom, t->ClientHeight() / 2);
  EXPECT_FALSE(t->ScrollIntoView(static_cast<PLazyNode>(nullptr), false));
}

TEST_F(LazyTreeScroll, ScrollingAColumnIntoViewAnswersTrueForAVisibleColumn) {
  TTestTree* t = NewScrollTree(5);
  for (int i = 0; i < 4; ++i) t->Header()->Columns()->Add()->SetWidth(100);
  t->UpdateScrollBars(true);
  EXPECT_TRUE(t->ScrollIntoView(0, false));
  EXPECT_EQ(t->OffsetX(), 0);
  EXPECT_TRUE(t->ScrollIntoView(3, false));
  // The four columns end at 400, and the last one is brought in just until its right edge meets
  // that of the window.
  EXPECT_EQ(t->OffsetX(), t->ClientWidth() - 400);
  EXPECT_FALSE(t->ScrollIntoView(7, false));
}

TEST_F(LazyTreeScroll, AFixedColumnsPixelsStayWhileTheRestScrolls) {
  TTestTree* t = NewScrollTree(5);
  t->SetColor(clWhite);
  TLazyTreeColumns* cols = t->Header()->Columns();
  TLazyTreeColumn* fixed = cols->Add();
  fixed->SetWidth(60);
  // Without taking coParentColor away the column's own colour would not be the one painted, and
  // the pixel checks could not tell the columns apart.
  fixed->SetOptions(fixed->Options() + coFixed - coParentColor);
  fixed->SetColor(clYellow);
  for (int i = 0; i < 3; ++i) cols->Add()->SetWidth(150);
  cols->Items(1)->SetOptions(cols->Items(1)->Options() - coParentColor);
  cols->Items(1)->SetColor(clLime);
  t->UpdateScrollBars(true);
  t->Invalidate();
  Pump();
  // x 30 lies in the fixed column, which covers 0 to 60, and x 100 in the next one, which covers
  // 60 to 210 before scrolling.
  ASSERT_EQ(Pixel(t, 30, 60), Rgb(clYellow));
  ASSERT_EQ(Pixel(t, 100, 60), Rgb(clLime));
  SendMessage(t->Handle(), WM_HSCROLL, SB_PAGERIGHT, 0);
  Pump();
  EXPECT_LT(t->OffsetX(), 0);
  EXPECT_EQ(Pixel(t, 30, 60), Rgb(clYellow));
  EXPECT_NE(Pixel(t, 100, 60), Rgb(clLime));
}

TEST_F(LazyTreeScroll, AutoScrollWaitsItsDelayThenScrollsALineATick) {
  TTestClock clock;
  TTestTree* t = NewScrollTree(100);
  t->TreeOptions()->SetAutoOptions(t->TreeOptions()->AutoOptions() + TLTAutoOptions{toAutoScroll});
  t->SetAutoScrollDelay(300);
  t->SetAutoScrollInterval(50);
  // The state is set by hand because no button is pressed in this test, and it is taken back at
  // the end.
  t->DoStateChange({tsDrawSelPending});
  const Integer y = t->ClientHeight() - 5;
  TestMouseMove(t->Handle(), 50, y);
  TestPumpUntilIdle();
  t->DoAutoScroll(50, y);
  EXPECT_TRUE(t->TreeStates().Contains(tsScrollPending));
  // The delay of 300 is tested on both sides: nothing moves at 299, and the first line comes at
  // 300. After that each interval of 50 adds one line.
  clock.Advance(299);
  TestPumpUntilIdle();
  EXPECT_EQ(t->OffsetY(), 0);
  clock.Advance(1);
  TestPumpUntilIdle();
  const Integer line = std::min<Integer>(t->ScrollBarOptions()->VerticalIncrement(), t->ClientHeight());
  EXPECT_EQ(t->OffsetY(), -line);
  EXPECT_TRUE(t->TreeStates().Contains(tsScrolling));
  clock.Advance(50);
  TestPumpUntilIdle();
  EXPECT_EQ(t->OffsetY(), -2 * line);
  // Away from the edge it stops.
  t->DoAutoScroll(50, 50);
  EXPECT_FALSE(t->TreeStates().Contains(tsScrolling));
  EXPECT_FALSE(t->TreeStates().Contains(tsScrollPending));
  t->DoStateChange({}, {tsDrawSelPending});
}

}  // namespace
}  // namespace tree_test
