// The drop shadow of a bar window beside a borderless form standing in for
// the menu: where its strips lie for each place of the owner item, the
// alpha ramp of their images, and their windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bars/BarEffects.h"
#include "bars/internal/BarEffectsUnit.h"
#include "bars/internal/BarRoutinesUnit.h"
#include "kit/core/Core.h"
#include "kit/graphics/Graphics.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Modules.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/WinUser.h"

using namespace bars;

namespace {

// One strip as it should turn out. Bounds are screen coordinates whose right and bottom lie just
// outside, and Corners names the ends that fade.
struct TExpectedPart {
  TRect Bounds;
  TqmBarShadowPartKind Kind;
  TqmBarShadowCorners Corners;
  bool Shown = true;
};

struct TLayoutCase {
  const char* Name;
  TRect Item;  // the owner item, or empty
  TRect Menu;
  bool Horizontal;
  // In the order of the shadow's slots. For a menu at (100, 100, 220, 180) and a width of 4 the
  // bottom strip starts 4 right of the menu's left edge and runs 4 past its right edge, while the
  // right strip starts 4 below the top and stops at 180, so the corner belongs to the bottom strip
  // and the two do not overlap.
  std::vector<TExpectedPart> Parts;
};

// With layered windows the shadow is 4 pixels wide.
const std::vector<TLayoutCase> kLayouts = {
    {"NoOwnerItem", {}, {100, 100, 220, 180}, true,
     {{{104, 180, 224, 184}, spHorizontal, {scLeft, scRight}},
      {{220, 104, 224, 180}, spVertical, {scTop}}}},
    {"ItemAboveNarrowerThanTheMenu", {100, 80, 150, 100}, {100, 100, 220, 180}, true,
     {{{150, 84, 154, 100}, spVertical, {scTop}},
      {{104, 180, 224, 184}, spHorizontal, {scLeft, scRight}},
      {{220, 104, 224, 180}, spVertical, {scTop}}}},
    {"ItemAboveReachingBeyondTheMenusRightEdge", {100, 80, 260, 100}, {100, 100, 220, 180}, true,
     {{{260, 84, 264, 100}, spVertical, {scTop}},
      {{104, 180, 224, 184}, spHorizontal, {scLeft, scRight}},
      {{220, 100, 264, 104}, spHorizontal, {scRight}},
      {{220, 100, 224, 180}, spVertical, {}}}},
    {"ItemAboveLeftOfTheMenu", {100, 80, 150, 100}, {120, 100, 220, 180}, true,
     {{{150, 84, 154, 100}, spVertical, {scTop}},
      {{124, 180, 224, 184}, spHorizontal, {scLeft, scRight}},
      {{104, 100, 120, 104}, spHorizontal, {scLeft}},
      {{220, 104, 224, 180}, spVertical, {scTop}}}},
    // The strip under the item left of the menu is 2 pixels long, too short
    // for its fading end: it is made but never shown.
    {"ItemAboveWithTooShortALeftStrip", {100, 80, 150, 100}, {106, 100, 220, 180}, true,
     {{{150, 84, 154, 100}, spVertical, {scTop}},
      {{110, 180, 224, 184}, spHorizontal, {scLeft, scRight}},
      {{104, 100, 106, 104}, spHorizontal, {scLeft}, false},
      {{220, 104, 224, 180}, spVertical, {scTop}}}},
    // A menu that opens upward trades places with its item: the menu is
    // laid out as the owner above.
    {"ItemBelowTheMenu", {100, 180, 150, 200}, {100, 100, 220, 180}, true,
     {{{220, 104, 224, 180}, spVertical, {scTop}},
      {{104, 200, 154, 204}, spHorizontal, {scLeft, scRight}},
      {{150, 180, 224, 184}, spHorizontal, {scRight}},
      {{150, 180, 154, 200}, spVertical, {}}}},
    {"ItemLeftOfTheMenu", {20, 100, 100, 120}, {100, 100, 220, 180}, false,
     {{{220, 104, 224, 180}, spVertical, {scTop}},
      {{24, 120, 100, 124}, spHorizontal, {scLeft}},
      {{104, 180, 224, 184}, spHorizontal, {scLeft, scRight}}}},
    {"ItemLeftReachingBelowTheMenu", {20, 150, 100, 170}, {100, 60, 220, 160}, false,
     {{{220, 64, 224, 160}, spVertical, {scTop}},
      {{24, 170, 104, 174}, spHorizontal, {scLeft, scRight}},
      {{100, 160, 104, 170}, spVertical, {}},
      {{100, 160, 224, 164}, spHorizontal, {scRight}}}},
    {"ItemLeftReachingAboveTheMenu", {20, 60, 100, 80}, {100, 70, 220, 180}, false,
     {{{220, 74, 224, 180}, spVertical, {scTop}},
      {{100, 64, 104, 70}, spVertical, {scTop}},
      {{24, 80, 100, 84}, spHorizontal, {scLeft}},
      {{104, 180, 224, 184}, spHorizontal, {scLeft, scRight}}}},
    // A menu that opens to the left of its item trades places with it.
    {"ItemRightOfTheMenu", {220, 100, 300, 120}, {100, 100, 220, 180}, false,
     {{{300, 104, 304, 120}, spVertical, {scTop}},
      {{104, 180, 224, 184}, spHorizontal, {scLeft, scRight}},
      {{220, 120, 224, 180}, spVertical, {}},
      {{220, 120, 304, 124}, spHorizontal, {scRight}}}},
};

TRect BoundsOf(TControl* c) { return Bounds(c->Left(), c->Top(), c->Width(), c->Height()); }

// The alpha of the image's pixel, rows counted from the top.
Byte AlphaAt(kit::TwkBitmap32* image, int x, int y) {
  // The colours come with the bottom row first, so row y from the top is row Height - 1 - y in the
  // array. In an image 120 wide and 4 high the pixel at (50, 0) is entry 3 * 120 + 50 = 410, and
  // its alpha sits in the reserved byte.
  kit::TRGBColors colors;
  image->GetBitmapColors(colors);
  return colors.at(static_cast<size_t>((image->Height() - 1 - y) * image->Width() + x)).rgbReserved;
}

class TqmBarShadowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bars_detail::StartBarRoutines();
    bars_detail::StartBarEffects();
  }
  void TearDown() override {
    // The shadow goes before the menu it was built on, and waiting messages are handled before the
    // effects and then the routines stop, in the reverse order of their start.
    Shadow.reset();
    Menu.reset();
    TestPumpUntilIdle();
    bars_detail::StopBarEffects();
    bars_detail::StopBarRoutines();
  }
  // A borderless form at the menu's place casts the shadow.
  void MakeMenu(const TRect& r) {
    Menu = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
    Menu->SetBorderStyle(bsNone);
    Menu->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    Menu->Show();
    Shadow = MakeOwned<TqmBarShadow>(Menu.get());
  }
  std::vector<TqmBarShadowPart*> PartsOf() {
    std::vector<TqmBarShadowPart*> parts;
    // Empty slots are skipped but the order is kept, so the result lines up with the expected
    // parts.
    for (int i = 0; i < TqmBarShadow::MaxParts; ++i)
      if (Shadow->Parts(i)) parts.push_back(Shadow->Parts(i));
    return parts;
  }

  TOwned<TForm> Menu;
  TOwned<TqmBarShadow> Shadow;
};

class TqmBarShadowLayoutTest : public TqmBarShadowTest, public ::testing::WithParamInterface<TLayoutCase> {};

TEST_P(TqmBarShadowLayoutTest, PartsLieAlongTheMenuAndItsItemWithTheirFadingEnds) {
  const TLayoutCase& c = GetParam();
  // The table holds only for a width of 4, so a run without layered windows has to end here.
  ASSERT_EQ(BarShadowSize(), 4);
  MakeMenu(c.Menu);
  Shadow->SetVisible(true);
  Shadow->SetOwnerBounds(c.Item, c.Menu);
  EXPECT_EQ(Shadow->Horizontal(), c.Horizontal);

  const std::vector<TExpectedPart>& expected = c.Parts;
  std::vector<TqmBarShadowPart*> parts = PartsOf();
  ASSERT_EQ(parts.size(), expected.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(BoundsOf(parts[i]), expected[i].Bounds);
    EXPECT_EQ(parts[i]->Kind(), expected[i].Kind);
    EXPECT_TRUE(parts[i]->Corners() == expected[i].Corners);
    EXPECT_EQ(parts[i]->Image()->Width(), expected[i].Bounds.Width());
    EXPECT_EQ(parts[i]->Image()->Height(), expected[i].Bounds.Height());
    // HandleAllocated comes first because Handle() would create the missing window and so spoil
    // the check.
    const bool shown = parts[i]->HandleAllocated() && IsWindowVisible(parts[i]->Handle());
    EXPECT_EQ(shown, expected[i].Shown);
    if (shown) {
      RECT wr{};
      GetWindowRect(parts[i]->Handle(), &wr);
      EXPECT_EQ((TRect{wr.left, wr.top, wr.right, wr.bottom}), expected[i].Bounds);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TqmBarShadowLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TqmBarShadowTest, StripsFadeOutwardAndRampAtTheirFadingEnds) {
  MakeMenu({100, 100, 220, 180});
  // Without an owner item slot 0 is the bottom strip and slot 1 the right one. The shadow is left
  // hidden, as the images can be read without windows.
  Shadow->SetOwnerBounds({}, {100, 100, 220, 180});
  TqmBarShadowPart* bottom = Shadow->Parts(0);
  TqmBarShadowPart* right = Shadow->Parts(1);
  ASSERT_EQ(bottom->Kind(), spHorizontal);
  ASSERT_EQ(right->Kind(), spVertical);
  const int s = 4;
  // Away from the ends: 60, 45, 30, 15 from the window outward.
  for (int d = 0; d < s; ++d) {
    SCOPED_TRACE(d);
    // Column 50 lies well clear of both fading ends of the 120 wide strip. d = 0 touches the menu
    // and has 60, d = 3 is the outermost with 15.
    EXPECT_EQ(AlphaAt(bottom->Image(), 50, d), 60 - 15 * d);
    EXPECT_EQ(AlphaAt(right->Image(), d, 40), 60 - 15 * d);
  }
  // At a fading end the pixel d from the end keeps (d + 1) / 5 of it; past
  // the S x S square nothing fades.
  const int ramp[4][4] = {{12, 24, 36, 48}, {9, 18, 27, 36}, {6, 12, 18, 24}, {3, 6, 9, 12}};  // [row][d]
  const int w = bottom->Image()->Width();
  for (int y = 0; y < s; ++y)
    for (int d = 0; d < s; ++d) {
      SCOPED_TRACE(testing::Message() << "row " << y << " d " << d);
      // Outward fall and end ramp multiply: row 1 has 45, and d = 2 keeps 3/5 of it, which is 27.
      EXPECT_EQ(AlphaAt(bottom->Image(), d, y), ramp[y][d]);
      EXPECT_EQ(AlphaAt(bottom->Image(), w - 1 - d, y), ramp[y][d]);
      // In the vertical strip the axes are swapped: the column is the distance from the menu and
      // the row is the distance from the fading top.
      EXPECT_EQ(AlphaAt(right->Image(), y, d), ramp[y][d]);
    }
  EXPECT_EQ(AlphaAt(bottom->Image(), 0, 0), 12);
  EXPECT_EQ(AlphaAt(bottom->Image(), s, 0), 60);
  EXPECT_EQ(AlphaAt(right->Image(), 0, s), 60);
  // A strip without fading ends keeps its full ramp at both ends.
  Shadow->SetOwnerBounds({100, 80, 260, 100}, {100, 100, 220, 180});
  // With the item reaching beyond the menu's right edge the fourth slot holds the vertical strip
  // beside the menu, which has no fading end.
  TqmBarShadowPart* plain = Shadow->Parts(3);
  ASSERT_TRUE(plain->Corners().Empty());
  EXPECT_EQ(AlphaAt(plain->Image(), 0, 0), 60);
  EXPECT_EQ(AlphaAt(plain->Image(), 0, plain->Height() - 1), 60);
}

TEST_F(TqmBarShadowTest, PartsLieJustBehindTheMenuOwnedByItAndAnswerTheMouseAsTransparent) {
  // This form lies under the whole menu and its shadow and was shown first, so it marks where the
  // walk down the window order may stop.
  TOwned<TForm> back(MakeOwned<TForm>(static_cast<TComponent*>(nullptr)));
  back->SetBorderStyle(bsNone);
  back->SetBounds(50, 50, 300, 200);
  back->Show();
  MakeMenu({100, 100, 220, 180});
  Shadow->SetOwnerBounds({}, {100, 100, 220, 180});
  EXPECT_EQ(Shadow->PartCount(), 2);
  EXPECT_FALSE(Shadow->Parts(0)->HandleAllocated());  // made hidden
  Shadow->SetVisible(true);
  TestPumpUntilIdle();

  HWND menu = Menu->Handle();
  std::vector<HWND> below;
  // Collects the windows from just below the menu down to the form behind, so a strip missing here
  // lies above the menu or too far down.
  for (HWND w = GetWindow(menu, GW_HWNDNEXT); w && w != back->Handle(); w = GetWindow(w, GW_HWNDNEXT))
    below.push_back(w);
  for (TqmBarShadowPart* part : PartsOf()) {
    HWND wnd = part->Handle();
    EXPECT_NE(std::find(below.begin(), below.end(), wnd), below.end()) << "between the menu and the form behind";
    // An owned window is destroyed together with its owner, so no strip can outlast the menu's
    // window.
    EXPECT_EQ(GetWindow(wnd, GW_OWNER), menu);
    EXPECT_TRUE(GetWindowLong(wnd, GWL_EXSTYLE) & WS_EX_LAYERED);
    // The pushed image: black, its alpha left to the screen.
    EXPECT_EQ(TestReadPixel(wnd, 1, 1), RGB(0, 0, 0));
    // The point is in screen coordinates, one pixel inside the strip. HTTRANSPARENT passes the
    // mouse on to the window beneath.
    EXPECT_EQ(SendMessage(wnd, WM_NCHITTEST, 0, MAKELPARAM(part->Left() + 1, part->Top() + 1)), HTTRANSPARENT);
  }

  Shadow->SetVisible(false);
  for (TqmBarShadowPart* part : PartsOf()) EXPECT_FALSE(part->HandleAllocated());
  // Made again while hidden, the parts stay hidden.
  Shadow->Refresh();
  for (TqmBarShadowPart* part : PartsOf()) EXPECT_FALSE(part->HandleAllocated());
}

TEST_F(TqmBarShadowTest, WithoutLayeredWindowsTheShadowIsTwoPixelsOfPlainWindows) {
  // With the module no longer registered the lookup of the layered window function fails. The
  // effects were already started by SetUp, so they have to start again to notice.
  UnregisterModule(u"user32.dll");
  bars_detail::StartBarEffects();
  EXPECT_FALSE(IsBarShadowTransparent());
  EXPECT_EQ(BarShadowSize(), 2);
  MakeMenu({100, 100, 220, 180});
  Shadow->SetVisible(true);
  Shadow->SetOwnerBounds({}, {100, 100, 220, 180});
  ASSERT_EQ(Shadow->PartCount(), 2);
  // The same layout as with layered windows, with 2 in place of 4: the strip starts at 100 + 2 and
  // ends at 220 + 2.
  EXPECT_EQ(BoundsOf(Shadow->Parts(0)), (TRect{102, 180, 222, 182}));
  EXPECT_EQ(BoundsOf(Shadow->Parts(1)), (TRect{220, 102, 222, 180}));
  for (TqmBarShadowPart* part : PartsOf()) {
    ASSERT_TRUE(part->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(part->Handle()));
    EXPECT_FALSE(GetWindowLong(part->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  }
  // The entries are put back because the registration outlives this case and the following ones
  // need layered windows; their SetUp starts the effects anew.
  RegisterModuleEntries(u"user32.dll", {{"GetScrollBarInfo", ModuleProc(&GetScrollBarInfo)},
                                        {"AnimateWindow", ModuleProc(&AnimateWindow)},
                                        {"UpdateLayeredWindow", ModuleProc(&UpdateLayeredWindow)}});
}

}  // namespace
