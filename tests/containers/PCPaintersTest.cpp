// The registered style painters: their identity, their metrics and the
// pixels they paint, through a tab control reduced to its view info.
#include <gtest/gtest.h>

#include <filesystem>

#include "containers/FakeTabControl.h"
#include "containers/PCPainters.h"
#include "kit/FakeUxTheme.h"
#include "kit/core/LookAndFeels.h"
#include "kit/core/Office11.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/win/Gdi.h"
#include "GalleryDir.h"

using namespace containers;
using namespace containers_test;

namespace containers_test {

// The fake control painted by one of the registered styles, with a look
// and feel and a font of its own.
class TStyledTabControl : public TFakeTabControl {
 public:
  // The base subobject is built before this class's members, so virtual calls made by the base
  // constructor don't reach the overrides below. The painter comes last, in the body, because it
  // is handed `this` and can then ask for a look and feel and a font that already exist.
  explicit TStyledTabControl(TwkPCPainterClass AClass)
      : LookAndFeel(MakeOwned<kit::TwkLookAndFeel>(nullptr)), Font(MakeOwned<TFont>()) {
    StylePainter.reset(wkPCCreatePainter(AClass, this));
  }
  // Hands out a borrowed pointer; StylePainter keeps ownership. While wkPCCreatePainter is still
  // running in the constructor the owner has not been given the new painter yet.
  TwkPCCustomPainter* ControlPainter() override { return StylePainter.get(); }
  kit::TwkLookAndFeel* ControlLookAndFeel() override { return LookAndFeel.get(); }
  TFont* ControlFont() override { return Font.get(); }
  bool ControlFocused() override { return Focused; }

  bool Focused = false;
  TOwned<kit::TwkLookAndFeel> LookAndFeel;
  TOwned<TFont> Font;
  // Declared last so that it is destroyed first: the painter goes while the look and feel and the
  // font it reaches through the control are still alive. Keep it below them.
  TOwned<TwkPCCustomPainter> StylePainter;
};

// A Tabs painter whose content is 21 high, whatever the font.
class TTabsPainter21 : public TwkPCTabsPainter {
  QM_CLASS(TTabsPainter21, TwkPCTabsPainter)
 public:
  using TwkPCTabsPainter::TwkPCTabsPainter;
  // The height is odd on purpose. With an image 16 high, 21 leaves 5 spare pixels, which can't be
  // split evenly; 22 leaves 6, three on each side.
  Integer GetTabContentHeight() override { return 21; }
};

}  // namespace containers_test

// Counterpart of QM_CLASS inside the class. It stands at global scope, which is why the class is
// named with its namespace.
QM_CLASS_IMPL(containers_test::TTabsPainter21)

namespace {

// System colours such as clBtnFace are symbolic values, not RGB triples, so they must be resolved
// before they can equal a pixel read from a bitmap. Colours that are already plain RGB pass
// through unchanged.
TColor RGBOf(TColor AColor) { return ColorToRGB(AColor); }

// Shared set-up for the painter tests. The usual order is Make, change properties,
// Control->Calculate() again, Paint, then Pixel. Rectangles copied from a tab before a new
// Calculate describe the old layout, so tests read FullRect afterwards.
class PCPaintersFixture : public ::testing::Test {
 protected:
  // A control of the style with ACount tabs "Tab0" .., laid out.
  TStyledTabControl& Make(TwkPCPainterClass AClass, Integer ACount, const TRect& ABounds = TRect{0, 0, 289, 193}) {
    // Replaces the control of an earlier Make in the same test. Painter, view info and properties
    // pointers taken from the old one dangle from here on, so tests that loop over styles fetch
    // them again after each call.
    Control = std::make_unique<TStyledTabControl>(AClass);
    Control->Bounds = ABounds;
    // Antialiased text would put blended shades around the glyphs; without it the text stays in
    // plain colours. The font is set up before Calculate because the layout depends on it.
    Control->Font->SetQuality(fqNonAntialiased);
    // A count of 0 is allowed and gives a control without tabs.
    for (Integer i = 0; i < ACount; ++i) Control->Properties->Tabs()->Add(u"Tab" + IntToStr(i));
    // Lays out with default properties. A test that changes a property afterwards calls Calculate
    // itself before it looks at rectangles or paints.
    Control->Calculate();
    return *Control;
  }
  TwkCustomTabControlProperties* Properties() { return Control->Properties.get(); }
  TwkCustomTabControlViewInfo* ViewInfo() { return Control->ViewInfo.get(); }
  template <class T>
  T* Painter() {
    // An unchecked cast: T has to be the class of the painter that Make created, or one of its
    // bases. Naming a sibling class compiles here and is undefined behaviour.
    return static_cast<T*>(Control->StylePainter.get());
  }
  // Paints the whole control into a bitmap of its size; the pixels are read
  // with the clip painting started from.
  void Paint() {
    Bitmap.reset(kit::TwkBitmap::CreateSize(Control->Bounds));
    // Fuchsia marks what the painter leaves untouched. No test that reads these pixels expects
    // fuchsia, so an unpainted spot can't pass for a painted one in an equality check.
    Bitmap->wkCanvas()->FillRect(Control->Bounds, clFuchsia);
    // GDI answers CLR_INVALID for a pixel outside the clip region, so a clip left narrowed by the
    // painter would spoil later reads. Saving and restoring around Paint keeps every pixel
    // readable.
    Bitmap->wkCanvas()->SaveClipRegion();
    Control->StylePainter->Paint(Bitmap->wkCanvas());
    Bitmap->wkCanvas()->RestoreClipRegion();
  }
  // Bitmap coordinates equal control coordinates because the bounds used in these tests all start
  // at (0, 0).
  TColor Pixel(Integer X, Integer Y) { return RGBOf(Bitmap->Canvas()->Pixels(X, Y)); }
  TwkTabViewInfo* Tab(Integer AVisibleIndex) { return Control->Tab(AVisibleIndex); }

  std::unique_ptr<TStyledTabControl> Control;
  TOwned<kit::TwkBitmap> Bitmap;
};

// ---------------------------------------------------------------------------
// Registry

TEST(PCPaintersRegistryTest, TheStylesAreRegisteredInOrderAndFoundByIdNameAndStandardStyle) {
  TwkPCPaintersFactory* factory = wkPCGlobalPaintersFactory();
  ASSERT_NE(factory, nullptr);
  std::vector<TwkPCStyleID> ids;
  for (Integer i = 0; i < factory->PainterClassCount(); ++i) ids.push_back(factory->GetPainterStyleID(i));
  // The ids follow registration order and skip 4, so an id is not an index: index 3 holds id 5,
  // and index 8 holds id 10.
  EXPECT_EQ(ids, (std::vector<TwkPCStyleID>{1, 2, 3, 5, 6, 7, 8, 9, 10}));
  // The names are passed in lower case, although wkPCStyleName returns capitals for a style such
  // as ExtraFlat.
  EXPECT_EQ(wkPCStyleID(factory->GetPainterClass(String(u"onenote"))), 10);
  EXPECT_EQ(wkPCStyleID(factory->GetPainterClass(String(u"tabs"))), 1);
  // A painter class is identified by the address of its record, so comparing pointers is enough.
  EXPECT_EQ(factory->GetPainterClass(tsButtons), &wkPCButtonsPainterClass);
  EXPECT_EQ(factory->GetPainterClass(tsFlatButtons), &wkPCFlatButtonsPainterClass);
  EXPECT_EQ(factory->GetPainterClass(tsTabs), &wkPCTabsPainterClass);
  // Each class answers through its record: pressable buttons, and the
  // standard style for every registered one.
  EXPECT_TRUE(wkPCTabPressable(&wkPCFlatButtonsPainterClass));
  // Buttons stand apart from the page, while the main tab of a style like UltraFlat is drawn as
  // one piece with it.
  EXPECT_FALSE(wkPCMainTabBoundWithClient(&wkPCButtonsPainterClass));
  EXPECT_TRUE(wkPCMainTabBoundWithClient(&wkPCUltraFlatPainterClass));
  EXPECT_TRUE(wkPCIsStandardStyle(&wkPCFlatPainterClass));
  EXPECT_EQ(wkPCStyleName(&wkPCExtraFlatPainterClass), u"ExtraFlat");
}

TEST(PCPaintersRegistryTest, TheLookAndFeelChoosesTheStyle) {
  TwkPCPaintersFactory* factory = wkPCGlobalPaintersFactory();
  TOwned<kit::TwkLookAndFeel> lookAndFeel = MakeOwned<kit::TwkLookAndFeel>(nullptr);
  EXPECT_EQ(factory->GetStyleID(lookAndFeel.get()), 6);  // the default: ultra flat, no themes
  EXPECT_EQ(factory->GetDefaultStyleID(lookAndFeel.get()), 1);  // native style on
  // With native style off, the kind decides among the checks that follow: lfStandard gives 1,
  // lfFlat 7 and lfOffice11 8.
  lookAndFeel->SetNativeStyle(false);
  lookAndFeel->SetKind(kit::lfStandard);
  EXPECT_EQ(factory->GetStyleID(lookAndFeel.get()), 1);
  lookAndFeel->SetKind(kit::lfFlat);
  EXPECT_EQ(factory->GetStyleID(lookAndFeel.get()), 7);
  lookAndFeel->SetKind(kit::lfOffice11);
  EXPECT_EQ(factory->GetStyleID(lookAndFeel.get()), 8);
}

// ---------------------------------------------------------------------------
// Colour routines

TEST(PCPaintersColorTest, LighteningKeepsHueAndSaturationAndTheLightFaceAddsTwenty) {
  // Brightness stops at its maximum: 240 grey is already at about 94 percent, so the result is
  // white and not an overflowed channel. Navy has full saturation and half brightness; raising the
  // brightness alone turns it into pure blue.
  EXPECT_EQ(LightenColor(RGB(240, 240, 240), 85), RGB(255, 255, 255));
  EXPECT_EQ(LightenColor(RGB(0, 0, 128), 100), RGB(0, 0, 255));
  long double h = 0, s = 0, b = 0;
  // A round trip through hue, saturation and brightness has to return the same red, without a
  // channel drifting by one through rounding.
  ColorToHSB(RGB(255, 0, 0), h, s, b);
  EXPECT_EQ(HSBToColor(h, s, b), RGB(255, 0, 0));
  EXPECT_EQ(HSBToColor(0, 0, 0), clBlack);
  // 236 and above go to white; below, twenty more.
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
  EXPECT_EQ(CalculateLightButtonFaceColor(), RGB(255, 255, 255));
  EXPECT_EQ(wkPCLightButtonFaceColor(), RGB(255, 255, 255));
  const INT element = COLOR_BTNFACE;
  const COLORREF classic = RGB(212, 208, 200), ours = RGB(240, 240, 240);
  // SetSysColors changes the colour for the whole desktop session, not just for this process, so
  // the test must restore it. 212, 208 and 200 lie below the limit and each gain twenty: 232, 228
  // and 220.
  ASSERT_TRUE(SetSysColors(1, &element, &classic));
  EXPECT_EQ(CalculateLightButtonFaceColor(), RGB(232, 228, 220));
  SetSysColors(1, &element, &ours);
}

// ---------------------------------------------------------------------------
// Standard metrics, through the Tabs painter

TEST_F(PCPaintersFixture, TheStandardNavigatorButtonsAndTabWidths) {
  Make(&wkPCTabsPainterClass, 3);
  auto* painter = Painter<TwkPCTabsPainter>();
  EXPECT_EQ(painter->GetHeaderButtonHeight(), 20);
  const TwkPCNavigatorButton kinds[4] = {nbTopLeft, nbBottomRight, nbGoDialog, nbClose};
  const Integer widths[4] = {20, 20, 12, 20};
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(painter->GetNavigatorButtonWidth(kinds[i]), widths[i]) << i;
  // The go-dialog button is the one whose width depends on the tab position: 12 with tabs on top,
  // 13 with tabs at the left. The painter pointer stays valid, since a new layout doesn't replace
  // the painter.
  Properties()->SetTabPosition(tpLeft);
  Control->Calculate();
  EXPECT_EQ(painter->GetNavigatorButtonWidth(nbGoDialog), 13);
  // A computed width below 42 becomes 42; a defined width stays.
  Integer width = 30;
  // The width is an in-out argument: 30 goes in and the minimum of 42 comes back.
  painter->AdjustTabNormalWidth(width);
  EXPECT_EQ(width, 42);
  Properties()->SetTabPosition(tpTop);
  // 25 lies well below that minimum, so reading it back from the tab shows that the adjustment is
  // skipped for a width set through the properties.
  Properties()->SetTabWidth(25);
  Control->Calculate();
  EXPECT_EQ(Tab(0)->NormalWidth(), 25);
}

TEST_F(PCPaintersFixture, ARotatedTabGrowsByOneWhenItsImageWouldSitOffCentre) {
  Make(&wkPCTabsPainterClass, 1);
  TOwned<TImageList> images(NewObject<TImageList>(nullptr));
  images->SetWidth(16);
  images->SetHeight(16);
  Properties()->SetImages(images.get());
  // A second painter on the same view info. The control keeps its own, and the metric is asked of
  // this one directly, so no new layout is needed after Rotate changes.
  TOwned<TTabsPainter21> painter(NewObject<TTabsPainter21>(ViewInfo()));
  EXPECT_EQ(painter->CalculateTabNormalHeight(), 21);  // not rotated
  Properties()->SetRotate(true);
  // One extra pixel makes the spare room even: 22 - 16 = 6.
  EXPECT_EQ(painter->CalculateTabNormalHeight(), 22);
  // The image list is a local and is destroyed before the fixture's control, so the properties let
  // go of it first.
  Properties()->SetImages(nullptr);
}

TEST_F(PCPaintersFixture, TheGoDialogOpensBelowAboveOrRightAlignedWithItsButton) {
  // Thirty tabs are far more than the control can show at once: at the minimum width of 42 they
  // would need well over a thousand pixels against 289. The test depends on the go-dialog button
  // being present in every position.
  Make(&wkPCTabsPainterClass, 30);
  Properties()->SetOptions(Properties()->Options() + pcoGoDialog);
  struct TCase {
    TwkTabPosition Position;
    TwkPCNavigatorPosition Navigator;
    bool Below;
    bool RightAligned;
  };
  // The navigator place alone doesn't settle the direction: with npRightTop the dialog opens
  // downwards for tabs on top and upwards for tabs at the bottom. The horizontal side does follow
  // the navigator, right-aligned for the right places and left-aligned for the left ones.
  const TCase cases[] = {{tpTop, npRightTop, true, true},
                         {tpTop, npLeftTop, true, false},
                         {tpBottom, npRightTop, false, true},
                         {tpRight, npRightTop, true, true},
                         {tpLeft, npLeftBottom, false, false}};
  for (const TCase& c : cases) {
    Properties()->SetTabPosition(c.Position);
    Properties()->SetNavigatorPosition(c.Navigator);
    Control->Calculate();
    TwkPCNavigatorButtonViewInfo* button = ViewInfo()->GetNavigatorButtonInfoByType(nbGoDialog);
    ASSERT_NE(button, nullptr) << c.Position;
    const TRect b = button->Bounds();
    TPoint p{};
    // The size is that of the dialog to be placed. Opening upwards, its top lies 50 above the
    // button's top, so the two edges touch. Right-aligned, a button ending at 212 would put the
    // dialog's left at 112.
    Painter<TwkPCTabsPainter>()->GetGoDialogPosition(TSize{100, 50}, p);
    EXPECT_EQ(p.Y, c.Below ? b.Bottom : b.Top - 50) << c.Position << " " << c.Navigator;
    EXPECT_EQ(p.X, c.RightAligned ? b.Right - 100 : b.Left) << c.Position << " " << c.Navigator;
  }
}

TEST_F(PCPaintersFixture, GlyphBoxesAndADisabledGlyphEmbossed) {
  Make(&wkPCTabsPainterClass, 1);
  auto* painter = Painter<TwkPCTabsPainter>();
  EXPECT_EQ(painter->GetNavigatorGlyphSize(nbTopLeft), (TSize{5, 9}));
  EXPECT_EQ(painter->GetNavigatorGlyphSize(nbGoDialog), (TSize{7, 4}));
  EXPECT_EQ(painter->GetNavigatorGlyphSize(nbClose), (TSize{8, 7}));
  // A disabled arrow: highlight one pixel down-right under the shadow.
  TOwned<kit::TwkBitmap> bitmap(kit::TwkBitmap::CreateSize(20, 20));
  kit::TwkCanvas* canvas = bitmap->wkCanvas();
  // Both parts of the embossed glyph differ from button face, so neither can be confused with the
  // background.
  canvas->FillRect(TRect{0, 0, 20, 20}, clBtnFace);
  TwkPCNavigatorButtonContentParams params{clBtnText, clBtnText, false, false};
  painter->DrawNavigatorButtonGlyph(canvas, nbBottomRight, TPoint{5, 5}, params);
  // The right arrow's tip is (9, 9): shadow there, highlight beyond it.
  EXPECT_EQ(RGBOf(bitmap->Canvas()->Pixels(5, 5)), RGBOf(clBtnShadow));
  EXPECT_EQ(RGBOf(bitmap->Canvas()->Pixels(10, 10)), RGBOf(clBtnHighlight));
  // The glyph is 5 by 9 and starts at (5, 5), so its lower left end is (5, 13). Moved one pixel
  // right and down, the highlight copy ends at (6, 14), where the shadow glyph doesn't reach.
  EXPECT_EQ(RGBOf(bitmap->Canvas()->Pixels(6, 14)), RGBOf(clBtnHighlight));
}

TEST(PCPaintersFrameTest, ThePressed3DFrameIsShadowOverHighlightOutsideAndDarkOverLightInside) {
  TOwned<kit::TwkBitmap> bitmap(kit::TwkBitmap::CreateSize(10, 10));
  kit::TwkCanvas* canvas = bitmap->wkCanvas();
  struct TCase {
    bool Pressed;
    TColor OuterLeft, OuterRight, InnerLeft, InnerRight;
  };
  // The second case paints over the first on the same bitmap. That works because the frame redraws
  // every pixel that is read.
  for (const TCase& c : {TCase{true, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight},
                         TCase{false, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow}}) {
    // The rectangle's right edge is exclusive, so the outer lines lie in columns 0 and 9 and the
    // inner ones in 1 and 8. Row 5 is far enough from the corners that just the vertical lines are
    // met.
    TwkPCStandardPainter::DrawButton3DFrame(canvas, TRect{0, 0, 10, 10}, false, c.Pressed);
    EXPECT_EQ(RGBOf(bitmap->Canvas()->Pixels(0, 5)), RGBOf(c.OuterLeft)) << c.Pressed;
    EXPECT_EQ(RGBOf(bitmap->Canvas()->Pixels(9, 5)), RGBOf(c.OuterRight)) << c.Pressed;
    EXPECT_EQ(RGBOf(bitmap->Canvas()->Pixels(1, 5)), RGBOf(c.InnerLeft)) << c.Pressed;
    EXPECT_EQ(RGBOf(bitmap->Canvas()->Pixels(8, 5)), RGBOf(c.InnerRight)) << c.Pressed;
  }
}

// ---------------------------------------------------------------------------
// Tabs

TEST_F(PCPaintersFixture, HiddenTabsLeaveTheTabsPageInsideItsTwoLineFrame) {
  Make(&wkPCTabsPainterClass, 1, TRect{0, 0, 128, 128});
  // Without tabs the page frame surrounds the whole control, so the page rectangle and all four
  // sides can be checked with fixed coordinates.
  Properties()->SetHideTabs(true);
  Control->Calculate();
  TRect page{};
  Control->StylePainter->CalculatePageClientArea(page);
  // Two frame lines on each side: 128 - 2 = 126.
  EXPECT_EQ(page, (TRect{2, 2, 126, 126}));
  Paint();
  // The literals are the default Windows colours of the four frame lines: white outside and 3D
  // light inside at the left, dark shadow outside and button shadow inside at the right. Reading
  // at 64 keeps clear of the corners.
  EXPECT_EQ(Pixel(0, 64), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(64, 0), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(127, 64), RGB(105, 105, 105));
  EXPECT_EQ(Pixel(64, 127), RGB(105, 105, 105));
  EXPECT_EQ(Pixel(1, 64), RGB(227, 227, 227));
  EXPECT_EQ(Pixel(126, 64), RGB(160, 160, 160));
}

TEST_F(PCPaintersFixture, TheUltraFlatPageFillsTheControlWithoutTabsOrFrame) {
  Make(&wkPCUltraFlatPainterClass, 1, TRect{0, 0, 128, 128});
  Properties()->SetHideTabs(true);
  Control->Calculate();
  TRect page{};
  Control->StylePainter->CalculatePageClientArea(page);
  // ShowFrame is not set here, so the page loses nothing to a border. The UltraFlat test further
  // down turns the frame on.
  EXPECT_EQ(page, (TRect{0, 0, 128, 128}));
}

TEST_F(PCPaintersFixture, TheMainTabJoinsThePageAndCoversItsNeighboursEdge) {
  Make(&wkPCTabsPainterClass, 3);
  Paint();
  const TRect main = Tab(0)->FullRect();
  // The checks below read columns 0 and 1 as the tab's left edge lines, which holds just when the
  // tab starts at 0.
  ASSERT_EQ(main.Left, 0);
  // Bottom is exclusive, so row b is the first row under the tab, where the page's top border
  // would run. The tab's two left lines carry on through it and the rest is face colour, so no
  // line separates tab and page.
  const Integer b = main.Bottom;
  EXPECT_EQ(Pixel(0, b), RGBOf(clBtnHighlight));
  EXPECT_EQ(Pixel(1, b), RGBOf(cl3DLight));
  EXPECT_EQ(Pixel(5, b), RGBOf(clBtnFace));
  // The outline of a tab away from the main one: line 1 and line 3, and
  // its corner in the control colour (the only row is the outermost one).
  const TRect other = Tab(2)->FullRect();
  EXPECT_EQ(Pixel(other.Left, other.Top + 2), RGBOf(clBtnHighlight));
  EXPECT_EQ(Pixel(other.Right - 1, other.Top + 2), RGBOf(cl3DDkShadow));
  EXPECT_EQ(Pixel(other.Left, other.Top), RGBOf(ViewInfo()->GetColor()));
  // The main tab reaches over its neighbour's left edge, whose highlight
  // line is not seen there; the neighbour stays in its rectangle.
  const TRect next = Tab(1)->FullRect();
  ASSERT_GT(main.Right, next.Left);
  // This column belongs to both rectangles. Shadow is the main tab's inner right line, which
  // proves that the main tab was painted over its neighbour and not the other way round.
  EXPECT_EQ(Pixel(next.Left, next.Top + 4), RGBOf(clBtnShadow));
  EXPECT_EQ(Pixel(main.Right - 1, main.Top + 4), RGBOf(cl3DDkShadow));
  EXPECT_EQ(Pixel(next.Right - 1, next.Top + 4), RGBOf(cl3DDkShadow));
}

TEST_F(PCPaintersFixture, AMainTabAtTheRightEdgeKeepsTheFramesShadowPixels) {
  Make(&wkPCTabsPainterClass, 2, TRect{0, 0, 200, 100});
  Properties()->SetTabsScroll(false);
  // Two tabs of 100 fill the width of 200 exactly, which brings the second tab's right edge onto
  // the control's edge.
  Properties()->SetTabWidth(100);
  Properties()->SetTabIndex(1);
  Control->Calculate();
  const TRect main = Tab(1)->FullRect();
  ASSERT_EQ(main.Right, 200);
  Paint();
  // In the row just below the tab the opening to the page must stop two pixels early. Columns 198
  // and 199 belong to the frame's right side, and clearing them would leave a gap in it.
  EXPECT_EQ(Pixel(198, main.Bottom), RGBOf(clBtnShadow));
  EXPECT_EQ(Pixel(199, main.Bottom), RGBOf(cl3DDkShadow));
  EXPECT_EQ(Pixel(150, main.Bottom), RGBOf(clBtnFace));
}

// ---------------------------------------------------------------------------
// Flat

TEST_F(PCPaintersFixture, FlatButtonsAreTwoPixelsSmallerAndThePageFrameIsOneLine) {
  Make(&wkPCFlatPainterClass, 1, TRect{0, 0, 128, 128});
  auto* painter = Painter<TwkPCFlatPainter>();
  EXPECT_EQ(painter->GetHeaderButtonHeight(), 18);
  const TwkPCNavigatorButton kinds[4] = {nbTopLeft, nbBottomRight, nbGoDialog, nbClose};
  // Each width is two less than in the Tabs style: 18 for 20 and 10 for 12.
  const Integer widths[4] = {18, 18, 10, 18};
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(painter->GetNavigatorButtonWidth(kinds[i]), widths[i]) << i;
  Properties()->SetHideTabs(true);
  Control->Calculate();
  Paint();
  EXPECT_EQ(Pixel(0, 64), RGBOf(clBtnHighlight));
  EXPECT_EQ(Pixel(64, 0), RGBOf(clBtnHighlight));
  EXPECT_EQ(Pixel(127, 64), RGBOf(clBtnShadow));
  EXPECT_EQ(Pixel(64, 127), RGBOf(clBtnShadow));
  // Face colour in the second column shows that the frame has no inner line.
  EXPECT_EQ(Pixel(1, 64), RGBOf(clBtnFace));
}

// ---------------------------------------------------------------------------
// Buttons and FlatButtons

TEST_F(PCPaintersFixture, TheMainButtonIsLightAndATrackedButtonSinksOnlyInButtons) {
  for (TwkPCPainterClass painterClass : {&wkPCButtonsPainterClass, &wkPCFlatButtonsPainterClass}) {
    Make(painterClass, 3);
    // Both button styles share this base, so one pointer type serves both rounds of the loop. It
    // is taken after Make, since the painter of the previous round is gone.
    auto* painter = static_cast<TwkPCButtonedPainter*>(Control->StylePainter.get());
    EXPECT_EQ(painter->GetTabBodyColor(0), clBtnHighlight);
    EXPECT_EQ(painter->GetTabBodyColor(1), clBtnFace);
    // The active tab's content sits a pixel further right.
    Integer start0 = 0, end0 = 0, start1 = 0, end1 = 0;
    painter->GetTabContentHorzOffsets(0, start0, end0);
    painter->GetTabContentHorzOffsets(1, start1, end1);
    // One more at the start and one less at the end: the content is shifted, not narrowed. Offsets
    // of 6 and 6, for example, become 7 and 5.
    EXPECT_EQ(start0, start1 + 1);
    EXPECT_EQ(end0, end1 - 1);
    // Tracking tab 1 (the mouse button is down on it).
    ViewInfo()->SetTrackingTabVisibleIndex(1);
    Paint();
    const TRect r = Tab(1)->FullRect();
    const bool buttons = painterClass == &wkPCButtonsPainterClass;
    // Dark left and light right reads as sunken, which is what Buttons shows for the tracked tab.
    // FlatButtons keeps the raised order, highlight left and shadow right.
    EXPECT_EQ(Pixel(r.Left, r.Top + 5), RGBOf(buttons ? cl3DDkShadow : clBtnHighlight)) << buttons;
    EXPECT_EQ(Pixel(r.Right - 1, r.Top + 5), RGBOf(buttons ? clBtnHighlight : clBtnShadow)) << buttons;
  }
}

TEST_F(PCPaintersFixture, FlatButtonsAreEtchedApartExceptAfterARowsLastButton) {
  Make(&wkPCFlatButtonsPainterClass, 3);
  Paint();
  // Half the height of the row, so that the probe meets the separator wherever its ends are.
  const Integer y = (Tab(0)->FullRect().Top + Tab(0)->FullRect().Bottom) / 2;
  for (Integer i = 0; i < 2; ++i) {
    // The separator starts four pixels after the button and is two columns wide, shadow then
    // highlight, which looks like an etched groove.
    const Integer x = Tab(i)->FullRect().Right + 4;
    EXPECT_EQ(Pixel(x, y), RGBOf(clBtnShadow)) << i;
    EXPECT_EQ(Pixel(x + 1, y), RGBOf(clBtnHighlight)) << i;
  }
  // Same distance after the last button of the row: no groove, as there is no button to divide it
  // from.
  const Integer x = Tab(2)->FullRect().Right + 4;
  EXPECT_NE(Pixel(x, y), RGBOf(clBtnShadow));
}

// ---------------------------------------------------------------------------
// ExtraFlat and UltraFlat

TEST_F(PCPaintersFixture, ExtraFlatMetricsAndSeparatorsBesideAllButTheMainTab) {
  Make(&wkPCExtraFlatPainterClass, 4);
  auto* painter = Painter<TwkPCExtraFlatPainter>();
  EXPECT_EQ(painter->GetHeaderButtonHeight(), 13);
  EXPECT_EQ(painter->GetNavigatorButtonWidth(nbGoDialog), 13);
  EXPECT_EQ(painter->GetMinTabHeight(), 17);
  Properties()->SetTabIndex(1);
  Control->Calculate();
  Paint();
  // Between tabs 2 and 3 a shadow line inset by 2; none beside the main tab.
  const TRect r2 = Tab(2)->FullRect();
  EXPECT_EQ(Pixel(r2.Right, r2.Top + 2), RGBOf(clBtnShadow));
  EXPECT_NE(Pixel(r2.Right, r2.Top + 1), RGBOf(clBtnShadow));
  const TRect r0 = Tab(0)->FullRect();
  // Tab 1 is the main tab, so the place after tab 0 is beside it and stays without a line.
  EXPECT_NE(Pixel(r0.Right, r0.Top + 5), RGBOf(clBtnShadow));
  // The row separator of top tabs, from the page side: face, face, white.
  TRect page{};
  painter->CalculatePageClientArea(page);
  const Integer x = (r2.Left + r2.Right) / 2;
  // The separator takes the three rows directly under the tabs. Counted downwards from r2.Bottom
  // they are white, face and face.
  const Integer rowBottom = r2.Bottom + 3;
  EXPECT_EQ(Pixel(x, rowBottom - 1), RGBOf(clBtnFace));
  EXPECT_EQ(Pixel(x, rowBottom - 2), RGBOf(clBtnFace));
  EXPECT_EQ(Pixel(x, rowBottom - 3), RGB(255, 255, 255));
}

TEST_F(PCPaintersFixture, WithoutAMainTabThePageGapIsButtonFace) {
  Make(&wkPCExtraFlatPainterClass, 2);
  Properties()->SetTabIndex(-1);
  Control->Calculate();
  ASSERT_EQ(ViewInfo()->MainTabVisibleIndex(), -1);
  Paint();
  TRect gap{};
  Painter<TwkPCExtraFlatPainter>()->CalculateTabsPageGapRect(gap);
  // Guards the pixel check: if the gap were empty, the row at gap.Top would belong to something
  // else.
  ASSERT_LT(gap.Top, gap.Bottom);
  EXPECT_EQ(Pixel(gap.Left + 10, gap.Top), RGBOf(clBtnFace));
}

TEST_F(PCPaintersFixture, UltraFlatButtonsAndItsBlackMainTabEdges) {
  Make(&wkPCUltraFlatPainterClass, 3);
  Properties()->SetShowFrame(true);
  Control->Calculate();
  auto* painter = Painter<TwkPCUltraFlatPainter>();
  EXPECT_EQ(painter->GetHeaderButtonHeight(), 15);
  const TwkPCNavigatorButton kinds[4] = {nbTopLeft, nbBottomRight, nbGoDialog, nbClose};
  const Integer widths[4] = {15, 15, 11, 14};
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(painter->GetNavigatorButtonWidth(kinds[i]), widths[i]) << i;
  Paint();
  const TRect main = Tab(0)->FullRect();
  // clBlack is a plain RGB value, so it is compared without RGBOf.
  EXPECT_EQ(Pixel(main.Left, main.Top + 5), clBlack);
  EXPECT_EQ(Pixel(main.Left + 5, main.Top), clBlack);
  EXPECT_EQ(Pixel(main.Right - 1, main.Top + 5), clBlack);
  // The page frame is shadow on the three sides away from the tabs.
  EXPECT_EQ(Pixel(288, 100), RGBOf(clBtnShadow));
  EXPECT_EQ(Pixel(100, 192), RGBOf(clBtnShadow));
}

// ---------------------------------------------------------------------------
// Office11

TEST_F(PCPaintersFixture, WithoutGradientsEveryPairIsOneFillInItsBlend) {
  Make(&wkPCOffice11PainterClass, 3);
  Properties()->SetOptions(Properties()->Options() - pcoGradient);
  Control->Calculate();
  Paint();
  // Each gradient has two end colours; without gradients the area gets their mixture at 50 percent
  // in one fill. Equal values near the top and the bottom of an area therefore mean that no
  // gradient was drawn.
  const TColor paneBlend = RGBOf(kit::qmBlendColors(kit::qmOffice11DockColor1, kit::qmOffice11DockColor2, 50));
  // The page, with the client-area gradient still asked for, and the band
  // beside the last tab.
  EXPECT_EQ(Pixel(100, 40), paneBlend);
  EXPECT_EQ(Pixel(100, 180), paneBlend);
  const TRect last = Tab(2)->FullRect();
  // Twenty pixels past the last tab is clear of its outline. One read near the top and one near
  // the bottom of the band would differ if it were still shaded.
  EXPECT_EQ(Pixel(last.Right + 20, last.Top + 2), paneBlend);
  EXPECT_EQ(Pixel(last.Right + 20, last.Bottom - 3), paneBlend);
}

TEST_F(PCPaintersFixture, AGradientPageNeedsBothOptions) {
  Make(&wkPCOffice11PainterClass, 3);
  Paint();
  EXPECT_NE(Pixel(100, 40), Pixel(100, 180));  // both options: a gradient
  // Replaces the whole set, so pcoGradient is off while the client-area option stays on. The two
  // rows are compared with each other, not with a fixed colour, so the test holds for any dock
  // colours.
  Properties()->SetOptions(TwkPCOptions{pcoGradientClientArea});
  Control->Calculate();
  Paint();
  EXPECT_EQ(Pixel(100, 40), Pixel(100, 180));
}

TEST_F(PCPaintersFixture, ATabOfItsOwnColourShowsOneGradientLineTowardsThePage) {
  Make(&wkPCOffice11PainterClass, 3);
  Properties()->Tabs()->Tabs(1)->SetColor(clRed);
  Control->Calculate();
  Paint();
  const TRect r = Tab(1)->FullRect();
  const Integer x = (r.Left + r.Right) / 2;
  // Starts inside the tab, below its top outline, and the loop then walks down to the first row
  // that isn't red. The bound at r.Bottom ends the walk even if the whole column were red.
  Integer y = r.Top + 4;
  EXPECT_EQ(Pixel(x, y), RGB(255, 0, 0));
  while (y < r.Bottom && Pixel(x, y) == RGB(255, 0, 0)) ++y;
  // One line of the pane's second colour, then no more red.
  EXPECT_EQ(Pixel(x, y), RGBOf(kit::qmOffice11DockColor2));
  // If the row after the gradient line were red again, the line would lie inside the tab and not
  // at its page side.
  EXPECT_NE(Pixel(x, y + 1), RGB(255, 0, 0));
}

// ---------------------------------------------------------------------------
// Slanted

TEST_F(PCPaintersFixture, SlantedButtonsAndItsOutline) {
  Make(&wkPCSlantedPainterClass, 3);
  auto* painter = Painter<TwkPCSlantedPainter>();
  EXPECT_EQ(painter->GetHeaderButtonHeight(), 17);
  const TwkPCNavigatorButton kinds[4] = {nbTopLeft, nbBottomRight, nbGoDialog, nbClose};
  const Integer widths[4] = {17, 17, 13, 16};
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(painter->GetNavigatorButtonWidth(kinds[i]), widths[i]) << i;
  Paint();
  const TRect r = Tab(1)->FullRect();
  // The middle of the top edge is read because the slants take away the corners, where there may
  // be no outline.
  EXPECT_EQ(Pixel((r.Left + r.Right) / 2, r.Top), RGBOf(clBtnShadow));
}

// Every pixel of a tab's outline lies outside its interior region and
// inside its outline region, in every position and for every slant.
TEST_F(PCPaintersFixture, TheInteriorRegionLeavesTheOutlineOutAndTheOuterOneTakesItIn) {
  struct TCase {
    TwkTabSlantKind Kind;
    TwkTabSlantPositions Positions;
  };
  // The empty position set is a case of its own, since such tabs still have an outline to keep
  // apart from the regions. Five cases, two styles, four positions and three tabs make 120
  // outlines.
  const TCase cases[] = {{skSlant, {spLeft, spRight}}, {skSlant, {spLeft}}, {skCutCorner, {spLeft, spRight}},
                         {skCutCorner, {spRight}}, {skSlant, {}}};
  for (TwkPCPainterClass painterClass : {&wkPCSlantedPainterClass, &wkPCOneNotePainterClass})
  for (const TCase& c : cases)
    for (TwkTabPosition position : {tpTop, tpBottom, tpLeft, tpRight}) {
      Make(painterClass, 3);
      Properties()->TabSlants()->SetKind(c.Kind);
      Properties()->TabSlants()->SetPositions(c.Positions);
      Properties()->SetTabPosition(position);
      Control->Calculate();
      // Used for OneNote as well, so the cast relies on the OneNote painter deriving from
      // TwkPCSlantedPainter.
      auto* painter = Painter<TwkPCSlantedPainter>();
      for (Integer t = 0; t < 3; ++t) {
        const TRect full = Tab(t)->FullRect();
        TOwned<kit::TwkBitmap> bitmap(kit::TwkBitmap::CreateSize(Control->Bounds));
        // A fresh white bitmap for each tab. The outline is drawn directly and not through Paint,
        // so a pixel in button shadow can come from nothing but this tab's outline.
        bitmap->wkCanvas()->FillRect(Control->Bounds, clWhite);
        painter->DrawTabOutline(bitmap->wkCanvas(), t, full);
        // The last argument chooses the region: true for the interior without the outline, false
        // for the shape that includes it.
        TOwned<kit::TwkRegion> interior(painter->CreateTabRegion(nullptr, t, true));
        TOwned<kit::TwkRegion> outer(painter->CreateTabRegion(nullptr, t, false));
        Integer outline = 0, wrong = 0;
        for (Integer y = full.Top; y < full.Bottom; ++y)
          for (Integer x = full.Left; x < full.Right; ++x) {
            const bool drawn = RGBOf(bitmap->Canvas()->Pixels(x, y)) == RGBOf(clBtnShadow);
            outline += drawn;
            // A drawn pixel is wrong if the interior contains it or the outer region misses it.
            // The next check covers the undrawn pixels too: whatever is interior must also be in
            // the outer region.
            if (drawn && (interior->PtInRegion(x, y) || !outer->PtInRegion(x, y))) ++wrong;
            if (interior->PtInRegion(x, y) && !outer->PtInRegion(x, y)) ++wrong;
          }
        const String name = wkPCStyleName(painterClass);
        // Without this the test would pass for an outline that was never drawn, since no drawn
        // pixel could then be wrong.
        EXPECT_GT(outline, 0) << name << " " << int(c.Kind) << " " << int(position) << " " << t;
        EXPECT_EQ(wrong, 0) << name << " " << int(c.Kind) << " " << int(position) << " " << t;
      }
    }
}

TEST_F(PCPaintersFixture, SlantedNeighboursOverlapAndTheOverlapWithTheMainTabIsTheMainTabs) {
  Make(&wkPCSlantedPainterClass, 3);
  Properties()->TabSlants()->SetPositions(TwkTabSlantPositions{spLeft, spRight});
  Properties()->SetTabIndex(1);
  Control->Calculate();
  const Integer cut = Painter<TwkPCSlantedPainter>()->CutValue();
  ASSERT_GT(cut, 0);
  // The overlap is the cut rounded down to an even number by integer division: a cut of 17 gives
  // 16, a cut of 18 stays 18.
  EXPECT_EQ(Tab(0)->FullRect().Right - Tab(1)->FullRect().Left, cut / 2 * 2);
  // Points low in each overlap, where both slants cover them.
  for (Integer left : {0, 1}) {
    // The main tab is the right one of the first pair and the left one of the second. Both
    // overlaps answering 1 shows that the hit test prefers the main tab and not simply the earlier
    // or later one.
    const TRect a = Tab(left)->FullRect(), b = Tab(left + 1)->FullRect();
    const Integer x = (a.Right + b.Left) / 2, y = a.Bottom - 3;
    EXPECT_EQ(ViewInfo()->VisibleIndexOfTabAt(x, y), 1) << left;
  }
}

TEST_F(PCPaintersFixture, WithoutSlantsTabsHaveCutCornersAndStandApart) {
  Make(&wkPCSlantedPainterClass, 3);
  Properties()->TabSlants()->SetPositions(TwkTabSlantPositions{});
  Control->Calculate();
  EXPECT_EQ(Tab(1)->FullRect().Left - Tab(0)->FullRect().Right, 1);
  TOwned<kit::TwkRegion> outer(Painter<TwkPCSlantedPainter>()->CreateTabRegion(nullptr, 1, false));
  const TRect r = Tab(1)->FullRect();
  // Together the four points describe the cut: the top row loses its first two pixels, the second
  // row loses one, and the third starts at the tab's left edge.
  EXPECT_FALSE(outer->PtInRegion(r.Left + 1, r.Top));
  EXPECT_FALSE(outer->PtInRegion(r.Left, r.Top + 1));
  EXPECT_TRUE(outer->PtInRegion(r.Left + 2, r.Top));
  EXPECT_TRUE(outer->PtInRegion(r.Left, r.Top + 2));
  // Rotated tabs never slant.
  Properties()->TabSlants()->SetPositions(TwkTabSlantPositions{spLeft, spRight});
  Properties()->SetRotate(true);
  Control->Calculate();
  // The slant positions are still set in the properties, yet the painter reports none once the
  // tabs are rotated. No width has to be kept for slants then, hence the minimum of 0.
  EXPECT_TRUE(Painter<TwkPCSlantedPainter>()->GetSlantSides().Empty());
  EXPECT_EQ(Painter<TwkPCSlantedPainter>()->GetMinTabShapeWidth(), 0);
}

// ---------------------------------------------------------------------------
// OneNote

TEST_F(PCPaintersFixture, OneNoteTabsOverlapByTheirSlantAndNeverTurn) {
  Make(&wkPCOneNotePainterClass, 3);
  auto* painter = Painter<TwkPCOneNotePainter>();
  EXPECT_EQ(painter->GetHeaderButtonHeight(), 17);
  EXPECT_EQ(painter->GetNavigatorButtonWidth(nbClose), 16);
  const Integer cut = painter->CutValue();
  // The neighbours share the slant except for five pixels: a cut of 20 would give an overlap of
  // 15.
  EXPECT_EQ(Tab(0)->FullRect().Right - Tab(1)->FullRect().Left, cut - 5);
  const TRect before = Tab(1)->FullRect();
  Properties()->SetRotate(true);
  Control->Calculate();
  // The property accepts the value, but the view info doesn't act on it for this style, and so the
  // layout has to come out identical to the rectangle taken before.
  EXPECT_FALSE(ViewInfo()->ActuallyRotate());
  EXPECT_EQ(Tab(1)->FullRect(), before);
}

TEST_F(PCPaintersFixture, OneNoteOutlinesAreShadowAndAHotTabTheHotColour) {
  Make(&wkPCOneNotePainterClass, 3);
  // Set after the layout and before Paint. It stands in for the mouse being over the third tab.
  ViewInfo()->SetHotTrackTabVisibleIndex(2);
  Paint();
  const TRect main = Tab(0)->FullRect(), hot = Tab(2)->FullRect();
  EXPECT_EQ(Pixel(main.Right - 1, main.Bottom - 3), RGBOf(clBtnShadow));
  EXPECT_EQ(Pixel(hot.Right - 1, hot.Bottom - 3), RGB(10, 36, 106));
  EXPECT_EQ(Pixel(hot.Right - 2, hot.Bottom - 3), RGB(10, 36, 106));  // the shade line too
}

class PCPaintersSchemeTest : public TFakeUxThemeTest {
 protected:
  // The order matters. The OneNote colours are shared state that outlives this test, so they are
  // reloaded after the base class has undone its own set-up. Loaded earlier, they would be taken
  // while the test's scheme is still in place and be left to the tests that follow.
  void TearDown() override {
    TFakeUxThemeTest::TearDown();
    LoadOneNoteTabColors();
  }
};

TEST_F(PCPaintersSchemeTest, ThePaletteNotificationReloadsTheOneNoteColoursOfTheScheme) {
  ASSERT_NE(kit::wkSystemPaletteChangedListener(), nullptr);
  // SendMessage returns after the window has handled the message, so the new colours can be
  // checked at once, without pumping a queue. It goes to the listener's window alone, not to the
  // whole desktop.
  SendMessage(kit::wkSystemPaletteChangedListener()->WindowHandle(), WM_SYSCOLORCHANGE, 0, 0);
  // The expected colours below belong to this scheme, so checking them under another one would say
  // nothing.
  ASSERT_EQ(kit::qmOffice11ColorScheme, 1);
  EXPECT_EQ(wkPCOneNoteTabColor(1), RGB(59, 97, 156));
  EXPECT_EQ(wkPCOneNoteTabColor(4), RGB(0, 0, 128));
  // This test derives from the theme fixture and not from PCPaintersFixture, so it does the work
  // of Make and Paint itself.
  TStyledTabControl control(&wkPCOneNotePainterClass);
  control.Properties->Tabs()->Add(u"One");
  control.Calculate();
  TOwned<kit::TwkBitmap> bitmap(kit::TwkBitmap::CreateSize(control.Bounds));
  bitmap->wkCanvas()->SaveClipRegion();
  control.StylePainter->Paint(bitmap->wkCanvas());
  bitmap->wkCanvas()->RestoreClipRegion();
  const TRect main = control.Tab(0)->FullRect();
  // The same spot on the main tab's right edge as in the test before. There it is button shadow;
  // under the scheme it takes tab colour 1.
  EXPECT_EQ(RGBOf(bitmap->Canvas()->Pixels(main.Right - 1, main.Bottom - 3)), RGB(59, 97, 156));
}

// ---------------------------------------------------------------------------
// Every style on every size

TEST_F(PCPaintersFixture, EveryStylePaintsTinyAndOddControlsInEveryPosition) {
  // There is nothing to compare here: the test passes when layout and painting get through every
  // combination. Nine styles, four sizes, two tab counts, four positions and both states of two
  // flags make 1152 rounds.
  const TwkPCPainterClass classes[] = {&wkPCTabsPainterClass,        &wkPCButtonsPainterClass,
                                       &wkPCFlatButtonsPainterClass, &wkPCExtraFlatPainterClass,
                                       &wkPCUltraFlatPainterClass,   &wkPCFlatPainterClass,
                                       &wkPCOffice11PainterClass,    &wkPCSlantedPainterClass,
                                       &wkPCOneNotePainterClass};
  // Empty, one pixel, and three pixels across in either direction. Insets, frames and glyphs are
  // larger than these, so rectangles can turn out empty or inverted along the way.
  const TRect sizes[] = {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 3, 300}, {0, 0, 300, 3}};
  for (TwkPCPainterClass painterClass : classes)
    for (const TRect& size : sizes)
      for (Integer tabs : {0, 3})
        for (TwkTabPosition position : {tpTop, tpBottom, tpLeft, tpRight})
          for (bool multiLine : {false, true})
            for (bool rotate : {false, true}) {
              Make(painterClass, tabs, size);
              Properties()->SetTabPosition(position);
              Properties()->SetMultiLine(multiLine);
              Properties()->SetRotate(rotate);
              // A close button on every tab asks for still more room where there is none.
              Properties()->SetCloseButtonMode(cbmEveryTab);
              Control->Calculate();
              Paint();
            }
}

// ---------------------------------------------------------------------------
// Gallery

// Sixteen-pixel images: a green square framed in navy.
TOwned<TImageList> GalleryImages() {
  TOwned<TImageList> list(NewObject<TImageList>(nullptr));
  TOwned<TBitmap> strip = MakeOwned<TBitmap>();
  strip->SetPixelFormat(pf24bit);
  // Five images side by side. The image list splits the 80 pixels into squares of its own size, 16
  // by default.
  strip->SetSize(16 * 5, 16);
  strip->Canvas()->Brush()->SetColor(clFuchsia);
  strip->Canvas()->FillRect(TRect{0, 0, 16 * 5, 16});
  for (Integer i = 0; i < 5; ++i) {
    strip->Canvas()->Brush()->SetColor(clNavy);
    // Navy covers 12 by 12 pixels and lime the inner 8 by 8, which leaves a frame two pixels
    // thick. The two pixels around it stay fuchsia.
    strip->Canvas()->FillRect(TRect{16 * i + 2, 2, 16 * i + 14, 14});
    strip->Canvas()->Brush()->SetColor(clLime);
    strip->Canvas()->FillRect(TRect{16 * i + 4, 4, 16 * i + 12, 12});
  }
  // Fuchsia is the mask colour, so the border of each image becomes transparent. The list keeps
  // its own copy of the pixels, so the strip may go when the function returns.
  list->AddMasked(strip.get(), clFuchsia);
  return list;
}

// Works with real controls on real forms, unlike the tests above, which paint a fake control into
// a bitmap.
class PCPaintersGalleryTest : public TControlFormTest {};

// One PNG of a form per style: four tab controls with tabs on top, at the
// bottom, left and right, each with a selected, a normal, a disabled, a
// hot and a cut tab, written into the gallery folder.
TEST_F(PCPaintersGalleryTest, GalleryOfEveryStyle) {
  const std::filesystem::path folder = GalleryDir();
  TOwned<TImageList> images = GalleryImages();
  const TwkPCPainterClass classes[] = {&wkPCTabsPainterClass,      &wkPCButtonsPainterClass,
                                       &wkPCFlatButtonsPainterClass, &wkPCExtraFlatPainterClass,
                                       &wkPCUltraFlatPainterClass, &wkPCFlatPainterClass,
                                       &wkPCOffice11PainterClass,  &wkPCSlantedPainterClass,
                                       &wkPCOneNotePainterClass};
  for (TwkPCPainterClass painterClass : classes) {
    // Two controls of 420 by 220 in each direction plus three margins of 10, which makes 870 by
    // 470.
    TForm* form = NewForm(2 * 420 + 30, 2 * 220 + 30);
    const TwkTabPosition positions[4] = {tpTop, tpBottom, tpLeft, tpRight};
    for (Integer i = 0; i < 4; ++i) {
      TwkCustomTabControl* c = Add<TwkCustomTabControl>(form);
      // i % 2 is the column and i / 2 the row. The last control, i = 3, lands at (440, 240) and
      // ends at (860, 460), ten short of the form's edges.
      c->SetBounds(10 + (i % 2) * 430, 10 + (i / 2) * 230, 420, 220);
      // The style is chosen by name, so the way through the registered names is used here too.
      c->SetStyleByStyleName(wkPCStyleName(painterClass));
      TwkCustomTabControlProperties* p = c->Properties();
      p->SetTabPosition(positions[i]);
      p->SetHotTrack(true);
      p->SetShowFrame(true);
      p->SetImages(images.get());
      p->SetCloseButtonMode(cbmEveryTab);
      const char16_t* captions[5] = {u"Selected", u"Normal", u"Disabled", u"Hot",
                                     u"A caption too long for the row, cut where it ends"};
      for (Integer t = 0; t < 5; ++t) {
        p->Tabs()->Add(captions[t]);
        p->Tabs()->Tabs(t)->SetImageIndex(t);
      }
      p->Tabs()->Tabs(2)->SetEnabled(false);
      p->SetTabIndex(0);
      // The layout has to exist before a tab can be marked hot, since the mark and the check below
      // refer to the tab's view info.
      c->UpdateLayout();
      Pump();
      // The fourth tab hot: the control does not take mouse input yet, so
      // the view info is told what the mouse would tell it.
      c->ViewInfo()->SetHotTrackTabVisibleIndex(3);
      // A failure leaves the whole test, not just this control, and the remaining styles then get
      // no picture.
      ASSERT_TRUE(c->ViewInfo()->TabsViewInfo()->ViewInfo(3)->IsHotTrack());
      // The mark changes how the tab is painted, so the control is repainted with it before the
      // picture is taken.
      c->Invalidate();
      Pump();
    }
    form->Repaint();
    Pump();
    // The style name becomes part of the file name, for example tab-style-ExtraFlat.png. A later
    // run writes to the same names.
    const std::filesystem::path file = folder / ("tab-style-" + std::string(UTF8Encode(wkPCStyleName(painterClass))) + ".png");
    // EXPECT and not ASSERT: a picture that can't be saved is reported, and the other styles are
    // still written.
    EXPECT_TRUE(TestSaveWindowPng(form->Handle(), UTF8ToString(file.string()))) << file;
    form->Hide();
  }
}

}  // namespace
