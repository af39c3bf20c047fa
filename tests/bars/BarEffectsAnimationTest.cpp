// The show animation played on a bordered popup window standing in for
// the menu: each frame's window bounds and pixels, recorded as the frame is
// drawn, and the end of the animation by itself, by the user and when the
// menu goes.

#include <gtest/gtest.h>

#include <vector>

#include "bars/BarEffects.h"
#include "kit/core/Classes.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/Controls.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/WinUser.h"

using namespace bars;

namespace {

constexpr int kWidth = 200, kHeight = 300;
constexpr int kLeft = 100, kTop = 40;

// Every pixel of the finished menu tells where it lies.
COLORREF ImageColor(int x, int y) { return RGB(x, y % 256, 16 + y / 256); }

struct TFrame {
  TRect Window;
  TSize Client;
  COLORREF TopLeft, BottomRight;  // the client's corner pixels
};

// What the menu window will give the animation, and nothing more.
class TTestMenu : public TCustomControl, public TqmBarAnimatedMenu {
  QM_CLASS_INLINE(TTestMenu, TCustomControl)
 public:
  explicit TTestMenu(TComponent* owner) : TCustomControl(owner) {}
  // As the component base's controls do, which the menu window is one of.
  ~TTestMenu() override { kit::wkClearObjectLinks(this); }

  TWinControl* AnimationControl() override { return this; }
  void PaintAnimationImage(HDC dc) override {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) SetPixel(dc, x, y, ImageColor(x, y));
  }
  void SelectLightPalette(HDC) override { ++PaletteSelections; }
  // Each frame ends here, its copy done: the frame is read off the DC.
  void RestoreDefaultPalette(HDC dc) override {
    RECT wr{}, cr{};
    GetWindowRect(Handle(), &wr);
    GetClientRect(Handle(), &cr);
    Frames.push_back({TRect{wr.left, wr.top, wr.right, wr.bottom}, TSize{cr.right, cr.bottom}, GetPixel(dc, 0, 0),
                      GetPixel(dc, cr.right - 1, cr.bottom - 1)});
  }
  void ClearShowAnimation() override { ShowAnimation = false; }

  bool ShowAnimation = true;
  int PaletteSelections = 0;
  std::vector<TFrame> Frames;

 protected:
  void CreateParams(TCreateParams& params) override {
    TCustomControl::CreateParams(params);
    params.Style = WS_POPUP | WS_BORDER;
  }
  // Stays away while the animation draws, as the menu does.
  void Paint() override {
    if (ShowAnimation) return;
    PaintAnimationImage(Canvas()->Handle());
  }
};

struct TDirectionCase {
  const char* Name;
  bool Left, Top;
};

class TqmBarAnimationThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Menu = MakeOwned<TTestMenu>(nullptr);
    Menu->SetBounds(kLeft, kTop, kWidth + 2, kHeight + 2);
    Menu->HandleNeeded();
  }
  void TearDown() override {
    Menu.reset();
    TestPumpUntilIdle();
  }

  // As the menu window fills it when its window is made.
  TqmBarAnimationInfo Info(TqmBarMenuAnimations type, bool left = false, bool top = false) {
    TqmBarAnimationInfo info;
    info.AnimationMenu = Menu.get();
    info.AnimationType = type;
    info.LeftDirection = left;
    info.TopDirection = top;
    info.RealLeft = kLeft;
    info.RealTop = kTop;
    RECT cr{};
    GetClientRect(Menu->Handle(), &cr);
    info.RealClientWidth = cr.right;
    info.RealClientHeight = cr.bottom;
    info.BorderWidth = Menu->Width() - cr.right;
    info.BorderHeight = Menu->Height() - cr.bottom;
    if (type == maUnfold) {
      const int d = cr.bottom - cr.right;
      info.OldClientRect = d <= 0 ? TRect{0, 0, -d, 0} : TRect{0, 0, 0, d};
      info.Delta = d <= 0 ? cr.bottom : cr.right;
      info.FirstValue = d;
      info.Step = 8;
    } else {
      info.OldClientRect = TRect{0, 0, cr.right, 0};
      info.Delta = cr.bottom;
      info.Step = 17;
    }
    return info;
  }
  TqmBarAnimationThread* Start(const TqmBarAnimationInfo& info) {
    auto* thread = NewObject<TqmBarAnimationThread>(info);
    thread->OnTerminate = [this](TObject*) { ++Terminations; };
    thread->Resume();
    return thread;
  }
  // Runs the frames the thread hands to this thread, one at a time, until
  // `frames` were drawn or, for -1, the last step ran.
  void RunFrames(int frames = -1) {
    for (int spins = 0; spins < 20000; ++spins) {
      if (frames >= 0 && static_cast<int>(Menu->Frames.size()) >= frames) return;
      if (frames < 0 && Terminations > 0) return;
      CheckSynchronize(10);
    }
    FAIL() << "the animation stalled";
  }
  TRect WindowRect() {
    RECT wr{};
    GetWindowRect(Menu->Handle(), &wr);
    return TRect{wr.left, wr.top, wr.right, wr.bottom};
  }

  TOwned<TTestMenu> Menu;
  int Terminations = 0;
};

class TqmBarUnfoldTest : public TqmBarAnimationThreadTest, public ::testing::WithParamInterface<TDirectionCase> {};

TEST_P(TqmBarUnfoldTest, FramesGrowFromTheFixedCornerAndShowTheImagePartThatLiesThere) {
  const TDirectionCase& c = GetParam();
  const TqmBarAnimationInfo info = Info(maUnfold, c.Left, c.Top);
  ASSERT_EQ(info.BorderWidth, 2);
  ASSERT_EQ(info.Delta, 200);
  ASSERT_EQ(BarAnimationFrameCount(info), 25);
  Start(info);
  RunFrames();

  ASSERT_EQ(Menu->Frames.size(), 25u);
  EXPECT_EQ(Menu->PaletteSelections, 25);
  for (size_t i = 0; i < Menu->Frames.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const TFrame& f = Menu->Frames[i];
    const int vw = 8 * static_cast<int>(i + 1), vh = vw + 100;
    EXPECT_EQ(f.Client, (TSize{vw, vh}));
    // The right edge stays when growing to the left, the bottom when
    // growing upward; the other corner is the final one.
    const int right = kLeft + kWidth + 2, bottom = kTop + kHeight + 2;
    EXPECT_EQ(f.Window.Left, c.Left ? right - vw - 2 : kLeft);
    EXPECT_EQ(f.Window.Top, c.Top ? bottom - vh - 2 : kTop);
    EXPECT_EQ(f.Window.Width(), vw + 2);
    EXPECT_EQ(f.Window.Height(), vh + 2);
    const int sx = !c.Top && c.Left ? kWidth - vw : 0;
    const int sy = c.Top ? 0 : kHeight - vh;
    EXPECT_EQ(f.TopLeft, ImageColor(sx, sy));
    EXPECT_EQ(f.BottomRight, ImageColor(sx + vw - 1, sy + vh - 1));
  }
  EXPECT_EQ(Menu->Frames.front().Client, (TSize{8, 108}));
  EXPECT_EQ(Menu->Frames.back().Client, (TSize{kWidth, kHeight}));
  // The last frame is the whole menu at its final place.
  EXPECT_EQ(Menu->Frames.back().Window, (TRect{kLeft, kTop, kLeft + kWidth + 2, kTop + kHeight + 2}));
  EXPECT_EQ(Terminations, 1);
  EXPECT_FALSE(Menu->ShowAnimation);
  EXPECT_EQ(WindowRect(), (TRect{kLeft, kTop, kLeft + kWidth + 2, kTop + kHeight + 2}));
}

INSTANTIATE_TEST_SUITE_P(Directions, TqmBarUnfoldTest,
                         ::testing::Values(TDirectionCase{"RightAndDown", false, false},
                                           TDirectionCase{"LeftAndDown", true, false},
                                           TDirectionCase{"RightAndUp", false, true},
                                           TDirectionCase{"LeftAndUp", true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TqmBarAnimationThreadTest, AWideMenuUnfoldsByItsHeightAndASlideKeepsTheFullWidth) {
  // Wider than high: the height grows by the step and leads the width.
  Menu->SetBounds(kLeft, kTop, 302, 162);
  TqmBarAnimationInfo wide = Info(maUnfold);
  EXPECT_EQ(wide.FirstValue, -140);
  EXPECT_EQ(BarAnimationFrameCount(wide), 20);
  EXPECT_EQ(BarAnimationFrameSize(wide, 1), (TSize{148, 8}));
  EXPECT_EQ(BarAnimationFrameSize(wide, 20), (TSize{300, 160}));

  // 300 high slides down 17 pixels a frame: 17 frames, the last 289 high,
  // and the final step puts the window at its full height.
  Menu->SetBounds(kLeft, kTop, kWidth + 2, kHeight + 2);
  Start(Info(maSlide));
  RunFrames();
  ASSERT_EQ(Menu->Frames.size(), 17u);
  for (size_t i = 0; i < Menu->Frames.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const int vh = 17 * static_cast<int>(i + 1);
    EXPECT_EQ(Menu->Frames[i].Client, (TSize{kWidth, vh}));
    EXPECT_EQ(Menu->Frames[i].TopLeft, ImageColor(0, kHeight - vh));
  }
  EXPECT_EQ(WindowRect(), (TRect{kLeft, kTop, kLeft + kWidth + 2, kTop + kHeight + 2}));
  EXPECT_FALSE(Menu->ShowAnimation);
}

TEST_F(TqmBarAnimationThreadTest, StoppedByTheUserTheMenuStaysAtItsLastFrameOrJumpsToItsFinalBounds) {
  struct TCase {
    bool NeedFinish;
  };
  for (TCase c : {TCase{false}, TCase{true}}) {
    SCOPED_TRACE(c.NeedFinish);
    Menu->SetBounds(kLeft, kTop, kWidth + 2, kHeight + 2);
    Menu->Frames.clear();
    Menu->ShowAnimation = true;
    Terminations = 0;
    TqmBarAnimationThread* thread = Start(Info(maUnfold));
    RunFrames(3);
    thread->TerminateAnimation(c.NeedFinish);  // waits: the thread is gone now
    ASSERT_LT(Menu->Frames.size(), 25u);
    EXPECT_EQ(Terminations, 1);
    if (c.NeedFinish) {
      EXPECT_FALSE(Menu->ShowAnimation);
      EXPECT_EQ(WindowRect(), (TRect{kLeft, kTop, kLeft + kWidth + 2, kTop + kHeight + 2}));
    } else {
      EXPECT_TRUE(Menu->ShowAnimation);
      EXPECT_EQ(WindowRect(), Menu->Frames.back().Window);
    }
  }
}

TEST_F(TqmBarAnimationThreadTest, AMenuFreedDuringTheAnimationIsNeitherDrawnNorToldAnything) {
  TqmBarAnimationThread* thread = Start(Info(maUnfold));
  RunFrames(2);
  Menu.reset();
  // The frame waiting for this thread is dropped and the end handler of
  // the freed menu is not called: under the address sanitizer a touch of
  // the freed menu fails the case.
  thread->TerminateAnimation(true);
  EXPECT_EQ(Terminations, 0);
}

TEST_F(TqmBarAnimationThreadTest, AThreadStoppedBeforeItStartsIsFreedWithoutDrawing) {
  auto* thread = NewObject<TqmBarAnimationThread>(Info(maSlide));
  thread->TerminateAnimation(true);
  EXPECT_TRUE(Menu->Frames.empty());
  EXPECT_TRUE(Menu->ShowAnimation);
}

}  // namespace
