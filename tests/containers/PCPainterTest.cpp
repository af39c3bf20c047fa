// The painter base's answers every style starts from and its painting
// skeleton.
#include <gtest/gtest.h>

#include "containers/FakeTabControl.h"
#include "containers/PC.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/Format.h"

using namespace containers;
using namespace containers_test;

namespace containers_test {

// A view info of a control whose page shows no frame sides of its own.
class TBorderlessViewInfo : public TwkCustomTabControlViewInfo {
  QM_CLASS(TBorderlessViewInfo, TwkCustomTabControlViewInfo)
 public:
  using TwkCustomTabControlViewInfo::TwkCustomTabControlViewInfo;
  bool ShowsBorders() const override { return false; }
};

}  // namespace containers_test

namespace {

class PCPainterFixture : public ::testing::Test {
 protected:
  TwkPCTestPainter* Painter() { return Control.Painter.get(); }
  TwkCustomTabControlProperties* Properties() { return Control.Properties.get(); }
  TwkCustomTabControlViewInfo* ViewInfo() { return Control.ViewInfo.get(); }
  void AddTabs(Integer ACount) {
    for (Integer i = 0; i < ACount; ++i) Properties()->Tabs()->Add(u"Tab" + IntToStr(i));
  }
  // A bitmap of the control's size in the control's colour, its text drawn
  // without smoothing so that colours are exact.
  kit::TwkCanvas* Canvas() {
    if (!Bitmap) {
      Bitmap.reset(kit::TwkBitmap::CreateSize(Control.Bounds));
      Bitmap->wkCanvas()->FillRect(Control.Bounds, clBtnFace);
      Bitmap->Canvas()->Font()->SetQuality(fqNonAntialiased);
    }
    return Bitmap->wkCanvas();
  }
  TColor Pixel(Integer X, Integer Y) { return ColorToRGB(Bitmap->Canvas()->Pixels(X, Y)); }
  TFakeTabControl Control;
  TOwned<kit::TwkBitmap> Bitmap;
};

TEST_F(PCPainterFixture, TheFrameBordersAreTheTabSideAndTheOppositeOneWithRowsOnBoth) {
  EXPECT_EQ(Painter()->GetFrameBorders(), 15);  // while the view info shows borders
  Control.Painter.reset();
  Control.ViewInfo = MakeOwned<TBorderlessViewInfo>(&Control);
  Control.Painter = MakeOwned<TwkPCTestPainter>(Control.ViewInfo.get());
  Control.Calculate();
  EXPECT_EQ(Painter()->GetFrameBorders(), 0);  // no tabs
  AddTabs(3);
  struct TCase {
    TwkTabPosition Position;
    Integer Expected;
  };
  for (const TCase& c : {TCase{tpTop, 2}, TCase{tpBottom, 8}, TCase{tpLeft, 1}, TCase{tpRight, 4}}) {
    Properties()->SetTabPosition(c.Position);
    Control.Calculate();
    EXPECT_EQ(Painter()->GetFrameBorders(), c.Expected) << c.Position;
  }
  // Three rows with the main tab in the middle one: the rows after it go
  // to the opposite side of the page.
  Properties()->SetTabPosition(tpTop);
  Properties()->SetMultiLine(true);
  Properties()->SetScrollOpposite(true);
  Painter()->DefaultTabLength = 200;
  Properties()->SetTabIndex(1);
  Control.Calculate();
  ASSERT_TRUE(ViewInfo()->IsTabsOnBothSides());
  EXPECT_EQ(Painter()->GetFrameBorders(), 2 | 8);
}

TEST_F(PCPainterFixture, ThePageIsWhatTheRowsLeaveAndEmptyWhenTheyCoverTheControl) {
  AddTabs(3);
  Control.Calculate();
  TRect page{};
  Painter()->CalculatePageClientArea(page);
  EXPECT_EQ(page, (TRect{0, 20, 289, 193}));
  Properties()->SetTabPosition(tpRight);
  Control.Calculate();
  Painter()->CalculatePageClientArea(page);
  EXPECT_EQ(page, (TRect{0, 0, 289 - 20, 193}));
  // A control no taller than its row has no page at all.
  Properties()->SetTabPosition(tpTop);
  Control.Bounds = TRect{0, 0, 289, 20};
  Control.Calculate();
  EXPECT_FALSE(Painter()->TabsLeaveRoomForPage());
  Painter()->CalculatePageClientArea(page);
  EXPECT_EQ(page, TRect{});
  Painter()->CalculatePageFrameArea(page);
  EXPECT_EQ(page, TRect{});
}

TEST_F(PCPainterFixture, PaintingFillsTheBackgroundOnlyWhereTabsHeaderAndPageLeftIt) {
  AddTabs(3);
  Control.Calculate();
  Painter()->TabBodyColor = clRed;
  // Painting leaves the clip without what it painted; the pixels are read
  // with the clip it started from.
  Canvas()->SaveClipRegion();
  Painter()->TwkPCCustomPainter::Paint(Canvas());
  Canvas()->RestoreClipRegion();
  // The tabs were painted first and kept out of the later fills.
  const TRect tab = Control.Tab(1)->VisibleRect();
  EXPECT_EQ(Pixel(tab.Left + 1, tab.Top + 1), clRed);
  // The page in the page colour, the rest of the row in the background.
  EXPECT_EQ(Pixel(100, 100), ColorToRGB(clBtnFace));
  EXPECT_EQ(Pixel(280, 5), ColorToRGB(clBtnFace));
}

TEST_F(PCPainterFixture, ADisabledCaptionIsEmbossedLightOnePixelDownRightUnderTheShadow) {
  AddTabs(1);
  Properties()->Tabs()->Tabs(0)->SetCaption(u"HHH");
  Properties()->Tabs()->Tabs(0)->SetEnabled(false);
  Painter()->DefaultTabLength = 80;
  Control.Calculate();
  kit::TwkCanvas* canvas = Canvas();
  const TRect r = Control.Tab(0)->FullRect();
  canvas->FillRect(r, clBtnFace);
  Painter()->PaintTabContent(canvas, 0);
  const TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
  EXPECT_EQ(shadow, RGB(160, 160, 160));
  EXPECT_EQ(light, RGB(255, 255, 255));
  Integer shadows = 0, lights = 0;
  for (Integer y = r.Top; y < r.Bottom; ++y)
    for (Integer x = r.Left; x < r.Right; ++x) {
      const TColor c = Pixel(x, y);
      if (c == light) {
        ++lights;
        // Every light pixel is the shadowed glyph moved by (1, 1).
        EXPECT_EQ(Pixel(x - 1, y - 1), shadow) << x << "," << y;
      } else if (c == shadow) {
        ++shadows;
        if (Pixel(x + 1, y + 1) != shadow) EXPECT_EQ(Pixel(x + 1, y + 1), light) << x << "," << y;
      }
    }
  EXPECT_GT(shadows, 0);
  EXPECT_GT(lights, 0);
}

TEST_F(PCPainterFixture, ACloseButtonIsTheStylesOrTheLookAndFeelsAsTheStyleAsks) {
  AddTabs(1);
  Properties()->SetCloseButtonMode(cbmEveryTab);
  Control.Calculate();
  TwkPCCustomTabButtonViewInfo* close = Control.Tab(0)->CloseButtonInfo();
  ASSERT_NE(close, nullptr);
  const TRect b = close->Bounds();
  ASSERT_LT(b.Left, b.Right);
  const TPoint middle{(b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2};
  Painter()->DrawTabButtons(Canvas(), 0);
  EXPECT_EQ(Pixel(middle.X, middle.Y), ColorToRGB(clFuchsia));
  Painter()->LookAndFeelTabButtons = true;
  Canvas()->FillRect(b, clBtnFace);
  Painter()->DrawTabButtons(Canvas(), 0);
  Integer changed = 0, fuchsia = 0;
  for (Integer y = b.Top; y < b.Bottom; ++y)
    for (Integer x = b.Left; x < b.Right; ++x) {
      changed += Pixel(x, y) != ColorToRGB(clBtnFace);
      fuchsia += Pixel(x, y) == ColorToRGB(clFuchsia);
    }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(fuchsia, 0);
}

TEST_F(PCPainterFixture, TheDragImageFlagIsClearedEvenWhenPaintingRaises) {
  AddTabs(1);
  Control.Calculate();
  Painter()->RaiseInDragImage = true;
  EXPECT_THROW(Painter()->PaintTabForDragImage(Canvas(), 0), Exception);
  EXPECT_FALSE(Painter()->IsDragImagePainted());
}

TEST_F(PCPainterFixture, ClippingToARectangleRefusesWhatCannotShowAndRestoresTheClip) {
  kit::TwkCanvas* canvas = Canvas();
  EXPECT_FALSE(Painter()->BeginClipToRect(canvas, TRect{10, 10, 10, 20}, true));
  canvas->IntersectClipRect(TRect{0, 0, 50, 50});
  EXPECT_FALSE(Painter()->BeginClipToRect(canvas, TRect{60, 60, 70, 70}, true));
  // Replacing reaches outside the old clip; ending brings the old one back.
  ASSERT_TRUE(Painter()->BeginClipToRect(canvas, TRect{60, 60, 70, 70}, false));
  EXPECT_TRUE(canvas->RectVisible(TRect{61, 61, 62, 62}));
  EXPECT_FALSE(canvas->RectVisible(TRect{5, 5, 6, 6}));
  Painter()->EndClipToRect(canvas);
  EXPECT_TRUE(canvas->RectVisible(TRect{5, 5, 6, 6}));
  EXPECT_FALSE(canvas->RectVisible(TRect{61, 61, 62, 62}));
}

TEST(PCPainterOutlineTest, APolylineWithItsLastPointPaintsTheLastPixelAndNoFurther) {
  TOwned<kit::TwkBitmap> bitmap(kit::TwkBitmap::CreateSize(10, 10));
  bitmap->wkCanvas()->FillRect(TRect{0, 0, 10, 10}, clWhite);
  const TPoint points[3] = {{1, 1}, {5, 1}, {5, 6}};
  TwkPCCustomPainter::DrawPolylineWithLastPoint(points, 2, bitmap->wkCanvas(), clBlack);
  EXPECT_EQ(bitmap->Canvas()->Pixels(5, 6), clBlack);
  EXPECT_EQ(bitmap->Canvas()->Pixels(1, 1), clBlack);
  EXPECT_EQ(bitmap->Canvas()->Pixels(6, 7), clWhite);
}

TEST_F(PCPainterFixture, InsertionMarksSitAtTheBoundaryTheDropLandsOn) {
  AddTabs(3);
  Control.Calculate();
  TRect marks[2];
  // Dragging tab 0 behind tab 1: the marks stand on tab 1's right edge.
  Painter()->CalculateInsertionMarkRects(0, 1, marks, 1);
  EXPECT_EQ(marks[0], (TRect{79, -1, 82, 2}));
  EXPECT_EQ(marks[1], (TRect{79, 19, 82, 22}));
  // Dragging tab 2 before tab 1: on tab 1's left edge.
  Painter()->CalculateInsertionMarkRects(2, 1, marks, 1);
  EXPECT_EQ(marks[0], (TRect{39, -1, 42, 2}));
}

TEST_F(PCPainterFixture, TheBaseMetricsOfTabButtonsAndContent) {
  TSize size{};
  Painter()->GetTabButtonSize(size);
  EXPECT_EQ(size.cx, 16);
  EXPECT_EQ(size.cy, 14);
  TRect r{};
  Painter()->GetTabContentOffsets(-1, r);
  EXPECT_EQ(r, (TRect{4, 2, 0, 2}));
  // A real tab takes its top and, one less, its bottom from the image margins.
  Painter()->GetTabContentOffsets(0, r);
  EXPECT_EQ(r, (TRect{4, 3, 0, 4}));
  EXPECT_EQ(Painter()->GetTabButtonsSpacing(), 3);
  Painter()->GetTabButtonContentMargins(r);
  EXPECT_EQ(r, (TRect{2, 2, 2, 2}));
  Painter()->GetHeaderButtonContentMargins(r);
  EXPECT_EQ(r, (TRect{2, 2, 2, 2}));
  Painter()->GetLookAndFeelTabButtonMargins(r);
  EXPECT_EQ(r, (TRect{}));
  Painter()->GetFrameSideWidths(r);
  EXPECT_EQ(r, (TRect{}));
  EXPECT_EQ(Painter()->GetTabWidthForButton(-1), 20);
  EXPECT_FALSE(Painter()->IsHotTrackForced());
}

TEST_F(PCPainterFixture, TheButtonsAreaHoldsEveryButtonWithTheSpacingBetweenThem) {
  Properties()->Tabs()->Add(u"Tab0");
  Properties()->SetCloseButtonMode(cbmEveryTab);
  TwkTabsViewInfo* tabs = Control.ViewInfo->TabsViewInfo();
  tabs->RebuildViewInfosIfNeeded();
  Control.ViewInfo->CalculateTabButtonHeight();
  tabs->RebuildButtonInfos();
  EXPECT_EQ(Painter()->GetTabButtonsAreaWidth(0), 4 + 16);
  EXPECT_EQ(Painter()->GetTabHeightForButtons(0), 3 + 14 + 4);
  TwkPCButton* custom = Properties()->CustomButtons()->Buttons()->Add();
  custom->SetPosition(pcbpTabs);
  Properties()->CustomButtons()->SetMode(cbmEveryTab);
  tabs->RebuildButtonInfos();
  EXPECT_EQ(Painter()->GetTabButtonsAreaWidth(0), 4 + 16 + 3 + 16);
}

}  // namespace

namespace {

TEST(TwkPCTestPainterTest, TheTestStyleIsFoundByItsIdAndNameAndMakesItsPainter) {
  RegisterPCPainter(&wkPCTestPainterClass);
  TwkPCPaintersFactory* factory = wkPCGlobalPaintersFactory();
  EXPECT_EQ(factory->GetPainterClass(TwkPCStyleID{100}), &wkPCTestPainterClass);
  EXPECT_EQ(factory->GetPainterClass(String(u"Test")), &wkPCTestPainterClass);
  EXPECT_TRUE(wkPCTabRotationSupported(&wkPCTestPainterClass));  // the base's answer
  TFakeTabControl control;
  TOwned<TwkPCCustomPainter> painter(wkPCCreatePainter(&wkPCTestPainterClass, &control));
  ASSERT_TRUE(Is<TwkPCTestPainter>(painter.get()));
  EXPECT_EQ(painter->ViewInfo(), control.ViewInfo.get());
  wkPCUnregisterPainterClass(&wkPCTestPainterClass);
}

}  // namespace

QM_CLASS_IMPL(containers_test::TBorderlessViewInfo)
