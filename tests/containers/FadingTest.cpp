// The fader: the options' ranges, the pace of each fade on the 10 ms timer,
// the blended frames, turning a fade round half-way, the limit on running
// fades and the requests it refuses.
#include <gtest/gtest.h>

#include "containers/Fading.h"
#include "kit/gdiplus/GPImage.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinTestInput.h"

using namespace containers;

namespace {

// Counts how many of its kind were freed, so a test can see the fader
// free the pictures it was handed.
class TCountedBitmap : public TBitmap {
  QM_CLASS(TCountedBitmap, TBitmap)
 public:
  TCountedBitmap() = default;
  ~TCountedBitmap() override { ++Freed; }
  static inline int Freed = 0;
};

// A bitmap of one colour, opaque.
TBitmap* Solid(Byte value, int width = 4, int height = 3) {
  TBitmap* b = NewObject<TCountedBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(width, height);
  b->Canvas()->Brush()->SetColor(RGB(value, value, value));
  b->Canvas()->FillRect(Rect(0, 0, width, height));
  return b;
}

class TFadingThing : public TqmFadingObjectHelper {
  QM_CLASS(TFadingThing, TqmFadingObjectHelper)
 public:
  bool CanFade() override { return Allowed; }
  void InvalidateElement() override { ++Repaints; }
  void PrepareFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage) override {
    AFadeOutImage = Solid(0);
    AFadeInImage = Solid(255);
  }
  bool Allowed = true;
  int Repaints = 0;
};

}  // namespace

QM_CLASS_IMPL(TCountedBitmap)
QM_CLASS_IMPL(TFadingThing)

namespace {

struct TFaderFixture : ::testing::Test {
  void SetUp() override {
    Fader.reset(NewObject<TqmFader>());
    Fader->SetState(fasEnabled);
    TCountedBitmap::Freed = 0;
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      Clock.Advance(10);
      TestPumpUntilIdle();
    }
  }
  TqmFadingElement* ElementOf(TObject* thing) {
    TqmFadingElement* element = nullptr;
    Fader->Find(thing, element);
    return element;
  }
  // The blue byte of the current frame's first pixel.
  int FrameByte(TObject* thing) {
    TqmFadingElement* element = ElementOf(thing);
    if (!element || !element->WorkImage()) return -1;
    return element->WorkImage()->GetBitmapBits()[0].rgbBlue;
  }
  TTestClock Clock;
  TOwned<TqmFader> Fader;
};

using TqmFadingOptionsTest = TFaderFixture;

TEST_F(TqmFadingOptionsTest, CountsDelaysAndTheLimitAreClampedToTheirRanges) {
  TOwned<TqmFadingOptions> options = MakeOwned<TqmFadingOptions>();
  options->SetFadeInFrameDelay(5);
  options->SetFadeOutFrameDelay(1000);
  options->SetFadeOutFrameCount(40);
  options->SetFadeInFrameCount(-3);
  EXPECT_EQ(options->FadeInFrameDelay(), 10);
  EXPECT_EQ(options->FadeOutFrameDelay(), 300);
  EXPECT_EQ(options->FadeOutFrameCount(), 32);
  EXPECT_EQ(options->FadeInFrameCount(), 0);
  Fader->SetMaxAnimationCount(25);
  EXPECT_EQ(Fader->MaxAnimationCount(), 20);
}

using TqmFaderTest = TFaderFixture;

TEST_F(TqmFaderTest, AFadeAdvancesOnceItsDelayInTimerTicksIsUp) {
  const struct {
    Integer Delay;
    int Ticks;
    Integer Stage;
  } cases[] = {{15, 3, 3}, {20, 3, 1}, {20, 4, 2}, {300, 29, 0}, {300, 30, 1}};
  for (const auto& c : cases) {
    TFadingThing thing;
    Fader->FadeEx(&thing, Solid(0), Solid(255), 32, c.Delay);
    Ticks(c.Ticks);
    ASSERT_NE(ElementOf(&thing), nullptr) << c.Delay;
    EXPECT_EQ(ElementOf(&thing)->Stage(), c.Stage) << c.Delay << " after " << c.Ticks;
    Fader->Remove(&thing, true);
  }
}

TEST_F(TqmFaderTest, FramesBlendFromTheFirstPictureToTheSecondAndThenTheFadeEnds) {
  TFadingThing thing;
  Fader->FadeEx(&thing, Solid(0), Solid(255), 4, 15);
  EXPECT_EQ(FrameByte(&thing), 0);
  EXPECT_TRUE(Fader->Timer()->Enabled());
  Ticks(1);
  EXPECT_EQ(FrameByte(&thing), 64);
  Ticks(1);
  EXPECT_EQ(FrameByte(&thing), 128);
  Ticks(2);
  EXPECT_EQ(FrameByte(&thing), 255);
  const int repaints = thing.Repaints;
  Ticks(1);
  EXPECT_FALSE(Fader->Contains(&thing));
  EXPECT_EQ(thing.Repaints, repaints + 1);
  EXPECT_FALSE(Fader->Timer()->Enabled());
  EXPECT_EQ(TCountedBitmap::Freed, 2);
}

TEST_F(TqmFaderTest, FadingBackHalfWayStartsFromTheShownFrameForTheTimeLeft) {
  TFadingThing thing;
  Fader->FadeOut(&thing);  // 12 frames from the hot look to the normal one
  ASSERT_TRUE(Fader->Contains(&thing));
  Ticks(12);  // delay 20: six frames
  ASSERT_EQ(ElementOf(&thing)->Stage(), 6);
  const int shown = FrameByte(&thing);
  Fader->FadeIn(&thing);  // 4 frames
  TqmFadingElement* element = ElementOf(&thing);
  EXPECT_EQ(element->AnimationFrameCount(), 4);
  EXPECT_EQ(element->Stage(), 2);
  // Stage 2 of 4 blends half of the second picture into the frame shown.
  EXPECT_NEAR(FrameByte(&thing), (shown + 255 + 1) / 2, 1);
  Fader->Clear();
}

TEST_F(TqmFaderTest, BeyondTheLimitTheOldestFadeFinishesAtOnce) {
  TFadingThing things[11];
  for (int i = 0; i < 10; ++i) Fader->FadeIn(&things[i]);
  EXPECT_EQ(Fader->Count(), 10);
  Fader->FadeIn(&things[10]);
  EXPECT_EQ(Fader->Count(), 10);
  EXPECT_FALSE(Fader->Contains(&things[0]));
  EXPECT_TRUE(Fader->Contains(&things[10]));
  Fader->SetMaxAnimationCount(3);
  EXPECT_EQ(Fader->Count(), 3);
  EXPECT_TRUE(Fader->Contains(&things[8]));
  Fader->Clear();
}

TEST_F(TqmFaderTest, RefusedRequestsStillFreeBothPictures) {
  TFadingThing thing;
  TRect r = Rect(0, 0, 4, 3);
  Fader->SetState(fasDisabled);
  Fader->FadeIn(&thing);
  Fader->FadeEx(&thing, Solid(0), Solid(255), 4, 15);
  EXPECT_FALSE(Fader->Contains(&thing));
  EXPECT_FALSE(Fader->DrawFadeImage(&thing, nullptr, r));
  EXPECT_EQ(TCountedBitmap::Freed, 2);

  Fader->SetState(fasEnabled);
  TCountedBitmap::Freed = 0;
  Fader->FadeEx(&thing, Solid(0), Solid(255, 5, 3), 4, 15);  // sizes differ
  Fader->FadeEx(&thing, Solid(0), Solid(255), 0, 15);        // no frames
  thing.Allowed = false;
  Fader->FadeEx(&thing, Solid(0), Solid(255), 4, 15);
  EXPECT_EQ(Fader->Count(), 0);
  EXPECT_EQ(TCountedBitmap::Freed, 6);

  // With no room for a fade the request is refused before any element is
  // made, and the pictures still go.
  thing.Allowed = true;
  TCountedBitmap::Freed = 0;
  Fader->SetMaxAnimationCount(0);
  Fader->FadeIn(&thing);
  EXPECT_EQ(Fader->Count(), 0);
  EXPECT_EQ(TCountedBitmap::Freed, 2);
  EXPECT_EQ(thing.Repaints, 0);
}

TEST_F(TqmFaderTest, RemovingAFadeRepaintsOnceUnlessTheObjectIsGoing) {
  TFadingThing a, b;
  Fader->FadeIn(&a);
  Fader->FadeIn(&b);
  const int aRepaints = a.Repaints, bRepaints = b.Repaints;
  Fader->Remove(&a, false);
  Fader->Remove(&b, true);
  EXPECT_EQ(a.Repaints, aRepaints + 1);
  EXPECT_EQ(b.Repaints, bRepaints);
  EXPECT_EQ(Fader->Count(), 0);
}

TEST(TqmFadingObjectHelperTest, TheGlobalFaderDrawsTheHelpersFrame) {
  TqmFader* fader = GetGlobalFader();
  ASSERT_NE(fader, nullptr);
  const TqmFaderAnimationState state = fader->State();
  fader->SetState(fasEnabled);
  TFadingThing thing;
  EXPECT_TRUE(thing.IsEmpty());
  fader->FadeIn(&thing);
  EXPECT_FALSE(thing.IsEmpty());
  TOwned<TBitmap> target = MakeOwned<TBitmap>(4, 3);
  EXPECT_TRUE(thing.DrawImage(target->Canvas()->Handle(), Rect(0, 0, 4, 3)));
  fader->Remove(&thing, true);
  EXPECT_TRUE(thing.IsEmpty());
  fader->SetState(state);
}

}  // namespace
