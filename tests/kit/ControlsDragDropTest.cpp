// The insertion arrow: its bounds beside an area, its outline and how it
// is drawn.

#include <gtest/gtest.h>

#include "kit/controls/Controls.h"
#include "kit/graphics/Graphics.h"
#include "platform/vcl/Graphics.h"

using namespace kit;

namespace {

struct TBoundsCase {
  TRect Area, Client;
  TwkArrowPlace Place;
  TRect Wanted;
};

TEST(wkDropArrowTest, BoundsStandBesideTheAreaAndInsideTheClientRectangle) {
  const TRect client{0, 0, 100, 50};
  const TBoundsCase cases[] = {
      {{20, 10, 40, 30}, client, apLeft, {11, 5, 20, 16}},
      {{20, 10, 40, 30}, client, apRight, {40, 5, 49, 16}},
      {{20, 10, 40, 30}, client, apTop, {15, 1, 26, 10}},
      {{20, 10, 40, 30}, client, apBottom, {15, 30, 26, 39}},
      // An area reaching past the client rectangle is clamped into it first.
      {{-30, -20, 140, 80}, client, apLeft, {-9, -5, 0, 6}},
      {{-30, -20, 140, 80}, client, apRight, {99, -5, 108, 6}},
      {{-30, -20, 140, 80}, client, apBottom, {-5, 49, 6, 58}},
      // An empty client rectangle clamps nothing.
      {{-30, -20, 140, 80}, TRect{}, apTop, {-35, -29, -24, -20}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    const TRect r = wkDropArrowBounds(cases[i].Area, cases[i].Client, cases[i].Place);
    EXPECT_EQ(r, cases[i].Wanted);
    const bool across = cases[i].Place == apLeft || cases[i].Place == apRight;
    EXPECT_EQ(r.Width(), across ? 9 : 11);
    EXPECT_EQ(r.Height(), across ? 11 : 9);
  }
}

TEST(wkDropArrowTest, ARegionsOutlineReachesOnePixelFurtherRightAndDown) {
  const TRect r{10, 20, 19, 31};
  TwkDropArrowPoints drawn, region;
  wkDropArrowPolygon(r, apLeft, drawn, false);
  wkDropArrowPolygon(r, apLeft, region, true);
  EXPECT_EQ(drawn[6], (TPoint{18, 25}));  // the tip, pointing right at the area
  EXPECT_EQ(region[6], (TPoint{19, 25}));
  EXPECT_EQ(region[0], (TPoint{13, 19}));
  EXPECT_EQ(region[5], (TPoint{13, 31}));
}

// Each arrow drawn on magenta: the tip and the shaft are green or black,
// the corners beside the tip stay magenta.
TEST(wkDropArrowTest, DrawsAGreenArrowOutlinedInBlackPointingAtTheArea) {
  struct TCase {
    TwkArrowPlace Place;
    TRect R;
    TPoint Inside, Tip, Outside;
  };
  const TCase cases[] = {
      {apLeft, {0, 0, 9, 11}, {4, 5}, {8, 5}, {8, 0}},
      {apRight, {0, 0, 9, 11}, {4, 5}, {0, 5}, {0, 0}},
      {apTop, {0, 0, 11, 9}, {5, 4}, {5, 8}, {0, 8}},
      {apBottom, {0, 0, 11, 9}, {5, 4}, {5, 0}, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "place " << int(c.Place));
    TOwned<TwkBitmap> bitmap(TwkBitmap::CreateSize(c.R));
    bitmap->wkCanvas()->FillRect(c.R, RGB(255, 0, 255));
    wkDrawDropArrow(bitmap->wkCanvas(), c.R, c.Place);
    EXPECT_EQ(bitmap->Canvas()->Pixels(c.Inside.X, c.Inside.Y), clLime);
    EXPECT_EQ(bitmap->Canvas()->Pixels(c.Tip.X, c.Tip.Y), clBlack);
    EXPECT_EQ(bitmap->Canvas()->Pixels(c.Outside.X, c.Outside.Y), RGB(255, 0, 255));
  }
}

}  // namespace
