// The base control's scroll bars: what a descendant's parameters make of
// them, their layout with the size grip, the lock, the wheel and the
// middle-button panning.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

#include "kit/controls/Controls.h"
#include "kit/controls/ControlsScrollBars.h"
#include "kit/internal/ControlsInternal.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"

using namespace kit;

namespace {

// Content of a size in pixels, scrolled by the bars.
class TScrolledControl : public TwkControl {
  QM_CLASS(TScrolledControl, TwkControl)
 public:
  using TwkControl::RefreshScrollBars;
  using TwkControl::TwkControl;
  // Setting this changes nothing by itself; the bars follow at the next RefreshScrollBars or
  // layout.
  TSize Content{0, 0};
  bool AllowHide = true;
  bool PixelBars = false;
  // When set, gives the parameters instead of the content rule.
  std::function<void(TScrolledControl*)> Params;
  // Counts the calls for parameters, so a test can tell how many rounds an update took.
  int ParamCalls = 0;
  // Bar, scroll code and position of each call to Scroll, in order.
  std::vector<std::tuple<TScrollBarKind, TScrollCode, Integer>> Scrolls;
  // Runs after the call is logged, so it can look at Scrolls.
  std::function<void()> OnScrolled;

 protected:
  // The range includes both ends, so 500 pixels of content run from 0 to 499. The page is the
  // client area, which gets smaller once the other bar shows. Content of size 0 gives a maximum of
  // -1, below the minimum, and so nothing to scroll.
  void InitScrollBarsParameters() override {
    ++ParamCalls;
    if (Params) {
      Params(this);
      return;
    }
    const TRect cb = ClientBounds();
    SetScrollBarInfo(sbHorizontal, 0, Content.cx - 1, 1, cb.Width(), 0, true, AllowHide);
    SetScrollBarInfo(sbVertical, 0, Content.cy - 1, 1, cb.Height(), 0, true, AllowHide);
  }
  bool IsPixelScrollBar(TScrollBarKind) override { return PixelBars; }
  // Leaves APos as it came, so the bar does not move and the logged position stays 0 in the tests
  // that scroll from the start.
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) override {
    Scrolls.emplace_back(AKind, ACode, APos);
    // Comes last because a handler may free the control.
    if (OnScrolled) OnScrolled();
  }
};

class TwkControlScrollBarsTest : public TControlFormTest {
 protected:
  // 200 x 100 at (10, 10) of a form.
  TScrolledControl* NewScrolled(TForm* form, TSize content) {
    TScrolledControl* c = Add<TScrolledControl>(form);
    c->Content = content;
    c->SetBounds(10, 10, 200, 100);
    Pump();
    // The control cannot know that the Content field was assigned, so it is asked explicitly.
    c->RefreshScrollBars();
    Pump();
    return c;
  }
};

TEST_F(TwkControlScrollBarsTest, TheBarsDataHidesOrDisablesWhatHasNothingToScroll) {
  TForm* form = NewForm();
  TScrolledControl* c = NewScrolled(form, TSize{0, 0});
  struct TCase {
    const char* Name;
    TScrollStyle Style;
    Integer Min, Max, Page, Pos;
    bool AllowHide;
    bool Visible, Enabled;
  };
  // The range 0 to 99 holds 100 values: a page of 99 leaves one step to scroll, a page of 100
  // none. With nothing to scroll, the last flag decides between hiding the bar and showing it
  // disabled; a hidden bar keeps Enabled. INT_MIN to INT_MAX holds 4294967296 values, more than 32
  // bits can count, so the comparison with the page needs wider arithmetic.
  const TCase cases[] = {
      {"a page short of the range", ssBoth, 0, 99, 99, 0, true, true, true},
      {"a page of the whole range, may hide", ssBoth, 0, 99, 100, 0, true, false, true},
      {"a page of the whole range, may not hide", ssBoth, 0, 99, 100, 0, false, true, false},
      {"a minimum above the maximum", ssBoth, 10, 0, 1, 10, false, true, false},
      {"a position below the minimum", ssBoth, 5, 99, 10, 0, true, false, true},
      {"the whole 32-bit range", ssBoth, INT_MIN, INT_MAX, 10, 0, true, true, true},
      {"a style without the horizontal bar", ssVertical, 0, 99, 10, 0, false, false, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    c->SetScrollBars(k.Style);
    // Cleared so that nothing from the case before can pass for this one's result.
    c->HScrollBar()->Data = TwkScrollBarData{};
    c->SetScrollBarInfo(sbHorizontal, k.Min, k.Max, 3, k.Page, k.Pos, true, k.AllowHide);
    const TwkScrollBarData& d = c->HScrollBar()->Data;
    EXPECT_EQ(d.Visible, k.Visible);
    EXPECT_EQ(d.Enabled, k.Enabled);
    // The range and page are compared for a working bar alone; the other cases check just the two
    // flags.
    if (k.Visible && k.Enabled) {
      EXPECT_EQ(d.Min, k.Min);
      EXPECT_EQ(d.Max, k.Max);
      EXPECT_EQ(d.PageSize, k.Page);
      EXPECT_EQ(d.SmallChange, 3);
    }
  }
}

TEST_F(TwkControlScrollBarsTest, BarsTheContentNeedsStandBelowAndRightWithTheGripBetween) {
  TForm* form = NewForm(400, 300);
  struct TCase {
    TScrollStyle Style;
    bool H, V;
  };
  for (const TCase& k : {TCase{ssBoth, true, true}, TCase{ssVertical, false, true}, TCase{ssHorizontal, true, false},
                         TCase{ssNone, false, false}}) {
    SCOPED_TRACE(testing::Message() << "style " << int(k.Style));
    // 500 x 300 is larger than the 200 x 100 control both ways, so the style alone decides which
    // bars show.
    TScrolledControl* c = NewScrolled(form, TSize{500, 300});
    c->SetScrollBars(k.Style);
    Pump();
    EXPECT_EQ(c->HScrollBar()->Visible(), k.H);
    EXPECT_EQ(c->VScrollBar()->Visible(), k.V);
    EXPECT_EQ(c->SizeGrip()->Visible(), k.H && k.V);
    const Integer h = GetSystemMetrics(SM_CYHSCROLL), w = GetSystemMetrics(SM_CXVSCROLL);
    // What the bars leave over: the vertical bar takes its width off the right, the horizontal one
    // its height off the bottom. The bars' and the grip's expected places all follow from this
    // rectangle.
    const TRect client{0, 0, k.V ? 200 - w : 200, k.H ? 100 - h : 100};
    EXPECT_EQ(c->ClientBounds(), client);
    if (k.H) {
      EXPECT_EQ(c->HScrollBar()->BoundsRect(), (TRect{0, client.Bottom, client.Right, 100}));
      EXPECT_EQ(c->HScrollBar()->Max(), 499);
      // The page is the width that is left beside the vertical bar, not the control's full 200.
      EXPECT_EQ(c->HScrollBar()->PageSize(), client.Right);
    }
    if (k.V) EXPECT_EQ(c->VScrollBar()->BoundsRect(), (TRect{client.Right, 0, 200, client.Bottom}));
    if (k.H && k.V) EXPECT_EQ(c->SizeGrip()->BoundsRect(), (TRect{client.Right, client.Bottom, 200, 100}));
    FreeObject(c);
  }
}

TEST_F(TwkControlScrollBarsTest, ResizingLaysTheBarsOutAgainAndASystemChangeGivesThemTheSystemsSizes) {
  TForm* form = NewForm(600, 500);
  TScrolledControl* c = NewScrolled(form, TSize{300, 200});
  ASSERT_TRUE(c->HScrollBar()->Visible());
  // 400 x 300 holds the content of 300 x 200, so both bars go. There is no Pump before the checks,
  // so SetBounds has to do the layout itself.
  c->SetBounds(10, 10, 400, 300);
  EXPECT_FALSE(c->HScrollBar()->Visible());
  EXPECT_FALSE(c->VScrollBar()->Visible());
  c->SetBounds(10, 10, 200, 100);
  ASSERT_TRUE(c->VScrollBar()->Visible());
  // Sizes unlike the system's, so that SystemInfoChanged has something to put right.
  c->HScrollBar()->SetHeight(30);
  c->VScrollBar()->SetWidth(30);
  c->SystemInfoChanged(0);
  Pump();
  EXPECT_EQ(c->HScrollBar()->Height(), GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(c->VScrollBar()->Width(), GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(c->VScrollBar()->Left(), 200 - GetSystemMetrics(SM_CXVSCROLL)) << "laid out again";
}

TEST_F(TwkControlScrollBarsTest, TwoPixelBarsNeededOnlyForEachOthersRoomBothGo) {
  TForm* form = NewForm();
  struct TCase {
    bool Pixel;
    Integer HPage, VPage;
    bool Shown;
  };
  // 17 more pixels of page would cover 200 and 100 in the first case; in
  // the last the horizontal bar is needed on its own.
  for (const TCase& k : {TCase{true, 190, 90, false}, TCase{false, 190, 90, true}, TCase{true, 150, 90, true}}) {
    TScrolledControl* c = NewScrolled(form, TSize{0, 0});
    c->PixelBars = k.Pixel;
    c->Params = [&k](TScrolledControl* s) {
      s->SetScrollBarInfo(sbHorizontal, 0, 199, 1, k.HPage, 0, true, true);
      s->SetScrollBarInfo(sbVertical, 0, 99, 1, k.VPage, 0, true, true);
    };
    c->RefreshScrollBars();
    EXPECT_EQ(c->HScrollBar()->Visible(), k.Shown) << k.Pixel << " " << k.HPage;
    EXPECT_EQ(c->VScrollBar()->Visible(), k.Shown) << k.Pixel << " " << k.HPage;
    // Freed within the pass, because Params holds a reference to this pass's case.
    FreeObject(c);
  }
}

TEST_F(TwkControlScrollBarsTest, ContentThatFlipsABarSettlesAfterOneNestedUpdateWithTheBarDisabled) {
  TForm* form = NewForm();
  TScrolledControl* c = NewScrolled(form, TSize{0, 0});
  // Needs the bar exactly while the bar is not shown.
  c->Params = [](TScrolledControl* s) {
    // A page of 200 covers the range and a page of 10 does not, so showing the bar removes the
    // need for it and hiding it brings the need back. Left to itself this would go back and forth
    // without end; the control settles on a bar that is shown but disabled.
    const Integer page = s->HScrollBar()->Visible() ? 200 : 10;
    s->SetScrollBarInfo(sbHorizontal, 0, 99, 1, page, 0, true, true);
  };
  // Creating the control has already asked for parameters, so the count starts over here.
  c->ParamCalls = 0;
  c->RefreshScrollBars();
  EXPECT_TRUE(c->HScrollBar()->Visible());
  EXPECT_FALSE(c->HScrollBar()->Enabled());
  EXPECT_FALSE(c->VScrollBar()->Visible());
  EXPECT_LE(c->ParamCalls, 4);
}

TEST_F(TwkControlScrollBarsTest, TheLockHoldsUpdatesAndAnUnmatchedUnlockDoesNothing) {
  TForm* form = NewForm();
  TScrolledControl* c = NewScrolled(form, TSize{100, 50});
  ASSERT_FALSE(c->VScrollBar()->Visible());
  // Were this counted as -1, the lock after it would bring the count to 0 and the refresh below
  // would go through.
  c->UnlockScrollBars();
  c->LockScrollBars();
  c->Content = TSize{100, 500};
  c->RefreshScrollBars();
  EXPECT_FALSE(c->VScrollBar()->Visible()) << "still locked: the unmatched unlock counted for nothing";
  c->UnlockScrollBars();
  // The held update runs on unlocking, with no further RefreshScrollBars.
  EXPECT_TRUE(c->VScrollBar()->Visible());
}

TEST_F(TwkControlScrollBarsTest, TheWheelScrollsTheVerticalBarsLinesPerNotch) {
  TForm* form = NewForm();
  TScrolledControl* flat = NewScrolled(form, TSize{100, 50});
  // Wheel messages go to the window with the focus.
  flat->SetFocus();
  TestWheel(flat->Handle(), 20, 20, -1);
  Pump();
  EXPECT_TRUE(flat->Scrolls.empty()) << "no vertical bar, no wheel scrolling";
  FreeObject(flat);
  TScrolledControl* c = NewScrolled(form, TSize{100, 500});
  c->SetFocus();
  // The number of lines per notch is a setting of the system, so it is read here and not assumed.
  // Each line arrives as a Scroll call of its own.
  const auto lines = static_cast<size_t>(Mouse()->WheelScrollLines());
  TestWheel(c->Handle(), 20, 20, -1);
  Pump();
  ASSERT_EQ(c->Scrolls.size(), lines);
  for (const auto& s : c->Scrolls) EXPECT_EQ(s, std::make_tuple(sbVertical, scLineDown, 0));
  c->Scrolls.clear();
  TestWheel(c->Handle(), 20, 20, 1);
  Pump();
  ASSERT_EQ(c->Scrolls.size(), lines);
  EXPECT_EQ(std::get<1>(c->Scrolls[0]), scLineUp);
}

TEST(TPanSteeringTest, DirectionAndSpeedFollowTheDistanceFromTheAnchor) {
  struct TCase {
    bool H, V;
    TPoint P;
    TwkDirection Direction;
    Integer Speed;
  };
  const TPoint anchor{500, 500};
  // Half of the size 28 is 14, the reach of the neutral zone, and the speed stops at 12: (500 -
  // 14) div 5 + 1 would be 98. With one bar the other axis is ignored: for {440, 300} only the 60
  // pixels to the left count, (60 - 14) div 5 + 1 = 10, although the pointer is 200 above.
  const TCase cases[] = {
      {true, true, {500, 460}, dirUp, 6},     // (40 - 14) div 5 + 1
      {true, true, {500, 490}, dirNone, 0},   // inside the neutral square
      {true, true, {530, 500}, dirRight, 4},  // (30 - 14) div 5 + 1
      {true, true, {520, 520}, dirDown, 2},   // a tie goes vertical
      {true, true, {500, 1000}, dirDown, 12},
      {true, false, {500, 200}, dirNone, 0},  // no vertical bar: the zone is the screen's height
      {true, false, {440, 300}, dirLeft, 10},
      {false, true, {900, 495}, dirNone, 0},  // no horizontal bar: the zone is the screen's width
      {false, true, {900, 480}, dirUp, 2},
  };
  for (const TCase& k : cases) {
    kit_detail::TPanSteering s;
    s.Horizontal = k.H;
    s.Vertical = k.V;
    s.Anchor = anchor;
    s.Size = 28;
    s.Steer(k.P, 1024, 768);
    EXPECT_EQ(s.Direction, k.Direction) << k.P.X << "," << k.P.Y;
    EXPECT_EQ(s.Speed, k.Speed) << k.P.X << "," << k.P.Y;
    // Each case starts with a new object, so the flag reflects this one position.
    EXPECT_EQ(s.LeftZone, k.Direction != dirNone);
  }
}

TEST(TPanSteeringTest, AtSpeedSixTheContentMovesEverySeventhTick) {
  kit_detail::TPanSteering s;
  s.Horizontal = s.Vertical = true;
  s.Anchor = TPoint{500, 500};
  s.Size = 28;
  s.Steer(TPoint{500, 460}, 1024, 768);
  std::vector<int> moves;
  // 21 ticks leave room for three moves, which shows that the count starts again after each of
  // them.
  for (int tick = 1; tick <= 21; ++tick)
    if (s.Tick()) moves.push_back(tick);
  EXPECT_EQ(moves, (std::vector<int>{7, 14, 21}));
}

TEST_F(TwkControlScrollBarsTest, MiddleButtonPanningScrollsTowardsThePointerUntilEscape) {
  // The anchor's pictures, 28 pixels across.
  for (const char16_t* name : {u"WK_FULLSCROLLBITMAP", u"WK_HORSCROLLBITMAP", u"WK_VERSCROLLBITMAP"}) {
    HBITMAP b = LoadBitmap(GetModuleHandle(nullptr), name);
    ASSERT_NE(b, nullptr);
    BITMAP info{};
    GetObject(b, sizeof(info), &info);
    EXPECT_EQ(info.bmWidth, 28);
    EXPECT_EQ(info.bmHeight, 28);
    // LoadBitmap hands over a bitmap that the caller has to delete.
    DeleteObject(b);
  }
  TForm* form = NewForm(400, 300);
  TScrolledControl* c = NewScrolled(form, TSize{500, 500});
  ASSERT_TRUE(c->VScrollBar()->Visible());
  HWND w = c->Handle();
  // Filled in from inside the scroll handler, since the cursor and the anchor window are there
  // just while the panning runs, and that is within Pump.
  bool upCursor = false;
  COLORREF anchorCentre = CLR_INVALID, anchorDisc = CLR_INVALID;
  const TPoint anchor = c->ClientToScreen(TPoint{90, 60});
  c->OnScrolled = [&] {
    upCursor = GetCursor() == Screen()->Cursors(wkUpScrollCursor);
    // The anchor window over the press: the picture's black centre on its
    // white disc.
    anchorCentre = TestReadScreenPixel(anchor.X, anchor.Y);
    anchorDisc = TestReadScreenPixel(anchor.X - 9, anchor.Y - 9);
    // Ends the panning from within, at the second scroll, which is why exactly two are expected
    // below. The message is posted, so this scroll finishes first.
    if (c->Scrolls.size() == 2) PostMessage(w, WM_KEYDOWN, VK_ESCAPE, 0);
  };
  // A click without moving, then the pointer 40 pixels above the anchor.
  TestMouseMove(w, 90, 60);
  // Press and release on the same spot leave the panning on; the move that follows sets its
  // direction and, at 40 pixels, the speed of 6.
  TestMouseDown(w, 90, 60, TTestButton::Middle);
  TestMouseUp(w, 90, 60, TTestButton::Middle);
  TestMouseMove(w, 90, 20);
  // Should the loop never scroll, Escape ends it all the same.
  std::atomic<bool> over{false};
  // Waits up to 1000 * 10 ms, about ten seconds, in a second thread, because this one is held in
  // Pump for as long as the panning lasts.
  std::thread watchdog([w, &over] {
    for (int i = 0; i < 1000 && !over; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!over) PostMessage(w, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  Pump();
  over = true;
  // Joined before the first ASSERT, which may leave the function: destroying a thread that is
  // still joinable ends the program, and this one uses the local flag.
  watchdog.join();
  EXPECT_FALSE(c->IsScrollingContent());
  EXPECT_NE(GetCapture(), w);
  ASSERT_EQ(c->Scrolls.size(), 2u);
  for (const auto& s : c->Scrolls) EXPECT_EQ(s, std::make_tuple(sbVertical, scLineUp, 0));
  EXPECT_TRUE(upCursor);
  EXPECT_EQ(anchorCentre, RGB(0, 0, 0));
  EXPECT_EQ(anchorDisc, RGB(255, 255, 255));
  EXPECT_NE(TestReadScreenPixel(anchor.X, anchor.Y), RGB(0, 0, 0)) << "the anchor window is gone";
}

TEST_F(TwkControlScrollBarsTest, PanningEndsAtTheNextClickOrAMiddleReleaseAfterThePointerLeftTheAnchor) {
  TForm* form = NewForm(400, 300);
  enum TStep { MiddleDown, MiddleUp, MoveAway, LeftDown, LeftUp, RightDown, RightUp };
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
  };
  // In the first case the pointer leaves the anchor while the button is down, so the release ends
  // the panning. In the others the release comes on the anchor and the panning goes on until the
  // next click, whether or not the pointer has moved away by then.
  const TCase cases[] = {
      {"a drag with the middle button", {MiddleDown, MoveAway, MiddleUp}},
      {"a middle click, then a left click", {MiddleDown, MiddleUp, LeftDown, LeftUp}},
      {"a middle click, a move away, then a right click", {MiddleDown, MiddleUp, MoveAway, RightDown, RightUp}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TScrolledControl* c = NewScrolled(form, TSize{500, 500});
    HWND w = c->Handle();
    // The click that ends the panning is the loop's: the control never hears it.
    int otherPresses = 0;
    // A left or right press that got past the panning loop would be counted here; the middle press
    // that starts it is not.
    c->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, Integer, Integer) {
      otherPresses += button != mbMiddle;
    };
    // Each step where the pointer stands; moving back would take the
    // place of the move away, as queued moves do.
    Integer y = 60;
    TestMouseMove(w, 90, y);
    for (TStep step : k.Steps) {
      switch (step) {
        case MiddleDown: TestMouseDown(w, 90, y, TTestButton::Middle); break;
        case MiddleUp: TestMouseUp(w, 90, y, TTestButton::Middle); break;
        case MoveAway:
          // Kept for the steps that follow, so that a release or click after the move happens at
          // the new place, 50 pixels above the anchor.
          y = 10;
          TestMouseMove(w, 90, y);
          break;
        case LeftDown: TestMouseDown(w, 90, y); break;
        case LeftUp: TestMouseUp(w, 90, y); break;
        case RightDown: TestMouseDown(w, 90, y, TTestButton::Right); break;
        case RightUp: TestMouseUp(w, 90, y, TTestButton::Right); break;
      }
    }
    std::atomic<bool> over{false}, rescued{false};
    std::thread watchdog([w, &over, &rescued] {
      for (int i = 0; i < 500 && !over; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!over) {
        // Set before the Escape is posted, so it is already true when that message lets Pump
        // return.
        rescued = true;
        PostMessage(w, WM_KEYDOWN, VK_ESCAPE, 0);
      }
    });
    Pump();
    over = true;
    watchdog.join();
    // Escape ends the panning in any case, so the flag is what tells a proper end from a rescue.
    EXPECT_FALSE(rescued) << "the panning did not end by itself";
    EXPECT_EQ(otherPresses, 0);
    EXPECT_FALSE(c->IsScrollingContent());
    EXPECT_NE(GetCapture(), w);
    FreeObject(c);
    Pump();
  }
}

TEST_F(TwkControlScrollBarsTest, AScrollHandlerThatFreesTheControlEndsTheBarsClickThere) {
  TForm* form = NewForm();
  TScrolledControl* c = NewScrolled(form, TSize{100, 500});
  // The bar belongs to the control, so this frees the bar as well while it is still handling the
  // press.
  c->OnScrolled = [c] { FreeObject(c); };
  TwkControlScrollBar* bar = c->VScrollBar();
  // Five pixels above the bar's lower end, on its down arrow.
  TestMouseDown(bar->Handle(), 5, bar->Height() - 5);
  Pump();
  // The bar is gone by now, so the release goes to the form and the bar pointer is not used again.
  TestMouseUp(form->Handle(), 5, 5);
  Pump();
  EXPECT_EQ(form->ControlCount(), 0);
}

}  // namespace

QM_CLASS_IMPL(TScrolledControl)
