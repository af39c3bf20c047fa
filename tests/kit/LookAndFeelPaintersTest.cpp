// The painters: the manager after the unit's start, the base painter's
// geometry and default colours, the five looks' pixels, the radio images,
// and a gallery of every look for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "FakeUxTheme.h"
#include "kit/core/LookAndFeels.h"
#include "kit/core/Office11.h"
#include "kit/graphics/Graphics.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/Png.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"
#include "GalleryDir.h"

using namespace kit;

namespace {

// The manager keeps the painter, so callers must not free it. An unknown name gives null, which
// the tests below avoid by asking for the looks registered at start.
TwkCustomLookAndFeelPainter* Painter(const String& name) { return wkLookAndFeelPaintersManager()->GetPainter(name); }

// A white 64 x 64 bitmap and a kit canvas over it.
struct TPainterFixture : ::testing::Test {
  TOwned<TwkBitmap> Bitmap{TwkBitmap::CreateSize(64, 64, pf32bit)};
  // Belongs to Bitmap and is valid as long as the fixture is.
  TwkCanvas* Canvas = nullptr;
  void SetUp() override {
    Canvas = Bitmap->wkCanvas();
    // White is the "nothing was drawn here" value that many tests below compare with.
    Canvas->FillRect(Bitmap->ClientRect(), clWhite);
  }
  // Reads the finished pixel as a plain RGB value, so black compares equal to 0.
  TColor At(Integer x, Integer y) { return Bitmap->Canvas()->Pixels(x, y); }
  // System colours such as clBtnFace are indexes, not RGB values, and must be resolved before they
  // can equal a pixel.
  static TColor Rgb(TColor c) { return ColorToRGB(c); }
};

TEST(TwkLookAndFeelPaintersManagerTest, StartRegistersTheFiveLooksSortedByName) {
  TwkLookAndFeelPaintersManager* m = wkLookAndFeelPaintersManager();
  ASSERT_EQ(m->Count(), 5);
  const char16_t* names[] = {u"Flat", u"Native", u"Office11", u"Standard", u"UltraFlat"};
  for (Integer i = 0; i < 5; ++i) EXPECT_EQ(m->Items(i)->LookAndFeelName(), names[i]);
  // A lookup by name ignores case, and a lookup by style reaches the very same object.
  EXPECT_EQ(m->GetPainter(u"office11"), m->GetPainter(lfsOffice11));
  // None of the five looks has the skin style. TTestPainter below relies on that, so a painter
  // registered with this style must be unregistered again.
  EXPECT_EQ(m->GetPainter(lfsSkin), nullptr);
  EXPECT_EQ(m->GetPainter(u"NoSuchLook"), nullptr);
  EXPECT_EQ(m->GetPainter(lfsNative)->LookAndFeelName(), u"Native");
}

TEST(TwkLookAndFeelPaintersManagerTest, ASecondPainterOfATakenNameIsRefusedAndFreed) {
  TwkLookAndFeelPaintersManager* m = wkLookAndFeelPaintersManager();
  TwkCustomLookAndFeelPainter* first = m->GetPainter(u"Flat");
  // Register takes over the painter even when it returns false, so the caller must not keep or
  // free the pointer.
  EXPECT_FALSE(m->Register(NewObject<TwkFlatLookAndFeelPainter>()));  // freed: the sanitizer sees a leak otherwise
  EXPECT_EQ(m->Count(), 5);
  EXPECT_EQ(m->GetPainter(u"Flat"), first);
  EXPECT_FALSE(m->Unregister(u"NoSuchLook"));
}

TEST(TwkLookAndFeelPaintersManagerTest, SharedResourcesAreMadeAtStart) {
  EXPECT_EQ(wkIndicatorImages()->Count(), 6);
  EXPECT_EQ(wkCheckButtonSize(), (TSize{13, 13}));
  EXPECT_EQ(Painter(u"Standard")->CheckButtonSize(), (TSize{13, 13}));
}

TEST(TwkCustomLookAndFeelPainterTest, DefaultColoursFollowTheColoursTheyAreMadeOf) {
  // Two source colours are overridden and the derived ones are asked for. They can come out red
  // and navy only if the base calls its virtual methods instead of returning fixed colours.
  struct TContent : TwkCustomLookAndFeelPainter {
    TColor DefaultContentColor() override { return clRed; }
    TColor DefaultVGridLineColor() override { return clNavy; }
  } content;
  EXPECT_EQ(content.DefaultContentEvenColor(), clRed);
  EXPECT_EQ(content.DefaultContentOddColor(), clRed);
  EXPECT_EQ(content.DefaultLayoutViewContentColor(), clRed);
  EXPECT_EQ(content.DefaultDateNavigatorContentColor(), clRed);
  EXPECT_EQ(content.DefaultVGridBandLineColor(), clNavy);
  TwkCustomLookAndFeelPainter base;
  EXPECT_EQ(base.DefaultVGridBandLineColor(), clBlack);
}

TEST(TwkCustomLookAndFeelPainterTest, ArrowPointsOfANineSquareDownArrowHaveDepthThreeAndBaseFive) {
  TwkCustomLookAndFeelPainter p;
  TwkArrowPoints points;
  p.CalculateArrowPoints(TRect{0, 0, 9, 9}, points, adDown, false, 0);
  // Point 0 is the right end of the base, point 2 the left end and point 1 the tip. Both ends
  // count, hence the + 1. A depth of 3 with rows two pixels narrower each time gives the base 2 *
  // 3 - 1 = 5.
  EXPECT_EQ(points[0].X - points[2].X + 1, 5);  // base
  EXPECT_EQ(points[1].Y - points[0].Y + 1, 3);  // depth
  EXPECT_EQ(points[1].X, 4);
}

TEST(TwkCustomLookAndFeelPainterTest, MetricsOfTheBase) {
  TwkCustomLookAndFeelPainter p;
  // The focus rectangle lies 4 pixels inside the button: 20 gives 4 .. 16. In an 8-pixel square
  // that would leave 4 .. 4, nothing at all, so the square comes back whole.
  EXPECT_EQ(p.ButtonFocusRect(nullptr, TRect{0, 0, 8, 8}), (TRect{0, 0, 8, 8}));
  EXPECT_EQ(p.ButtonFocusRect(nullptr, TRect{0, 0, 20, 20}), (TRect{4, 4, 16, 16}));
  TRect r{0, 0, 20, 20};
  // The rectangle goes in and out: the call moves each side inward by the border's width and
  // leaves the inner area to the caller. This style gets by without a canvas.
  p.DrawEditPopupWindowBorder(nullptr, r, epbsDefault, false);
  EXPECT_EQ(r, (TRect{1, 1, 19, 19}));
  TSize kept{3, 4};
  // The size is passed by reference, and for a custom button the base leaves the caller's value as
  // it was.
  p.AlertWindowButtonGlyphSize(awbkCustom, kept);
  EXPECT_EQ(kept, (TSize{3, 4}));
  TRect bounds{0, 0, 20, 100}, text, arrow;
  p.CalculateSchedulerNavigationButtonRects(false, true, TSize{}, TSize{}, bounds, text, arrow);
  // The bounds are changed in place: the height goes from 100 to 33, a third rounded down. The
  // text rectangle comes out empty.
  EXPECT_EQ(bounds.Bottom - bounds.Top, 33);
  EXPECT_EQ(text, (TRect{0, 0, 0, 0}));
  EXPECT_EQ(p.CalcEditButtonTextColor(cbNone), clBlue);
}

using TwkPainterPixelsTest = TPainterFixture;

TEST_F(TwkPainterPixelsTest, DropDownGlyphIsFiveByThreeInTenPixels) {
  // The using declaration makes the method callable from the test.
  struct TOpen : TwkCustomLookAndFeelPainter {
    using TwkCustomLookAndFeelPainter::DrawDropDownGlyph;
  } p;
  p.DrawDropDownGlyph(Canvas, TRect{0, 0, 10, 10}, clBlack);
  // The limits start inside out, so the first black pixel sets all four. With no black pixel the
  // width would be -1 - 64 + 1 = -64 and the test would fail.
  Integer left = 64, right = -1, top = 64, bottom = -1;
  // The scan goes two pixels past the 10-pixel rectangle, so a glyph that spills over its edge is
  // measured too.
  for (Integer y = 0; y < 12; ++y)
    for (Integer x = 0; x < 12; ++x)
      if (At(x, y) == 0) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                         bottom = std::max(bottom, y);
  EXPECT_EQ(right - left + 1, 5);
  EXPECT_EQ(bottom - top + 1, 3);
}

TEST_F(TwkPainterPixelsTest, StandardButtonCornersAndBorderWidths) {
  TwkCustomLookAndFeelPainter* p = Painter(u"Standard");
  p->DrawButton(Canvas, TRect{0, 0, 30, 20}, String(), wkbsNormal);
  EXPECT_EQ(At(0, 0), RGB(255, 255, 255));
  // Right and bottom are exclusive, so the last pixel of a 30 x 20 button is 29, 19.
  EXPECT_EQ(At(29, 19), RGB(105, 105, 105));
  EXPECT_EQ(p->ButtonBorderSize(wkbsPressed), 2);
  EXPECT_EQ(p->ButtonBorderSize(wkbsDefault), 3);
}

TEST_F(TwkPainterPixelsTest, StandardScrollBarDisabledThumbPaintsNothingAndPressedPageIsBlackPattern) {
  TwkCustomLookAndFeelPainter* p = Painter(u"Standard");
  // This comes before the page part, which paints over the same pixels; at that point they are
  // still the fixture's white.
  p->DrawScrollBarPart(Canvas, false, TRect{0, 0, 17, 30}, sbpThumbnail, wkbsDisabled);
  EXPECT_EQ(At(5, 5), RGB(255, 255, 255));
  p->DrawScrollBarPart(Canvas, false, TRect{0, 0, 16, 16}, sbpPageUp, wkbsPressed);
  // The pattern changes from pixel to pixel, so two neighbours in one row show both of its
  // colours.
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(1, 0), Rgb(cl3DDkShadow));
}

TEST_F(TwkPainterPixelsTest, StandardMonthHeaderBetweenNeighboursHasBlackLinesOnlyTopAndBottom) {
  TwkCustomLookAndFeelPainter* p = Painter(u"Standard");
  TwkViewParams params;
  params.Color = clBtnFace;
  p->DrawMonthHeader(Canvas, TRect{0, 0, 40, 20}, String(), {nLeft, nRight}, params, {}, 0);
  // Each side is read at its middle. A corner pixel belongs to two sides, so a black top line
  // would make the left side look black there as well.
  EXPECT_EQ(At(20, 0), 0);
  EXPECT_EQ(At(20, 19), 0);
  EXPECT_NE(At(0, 10), 0);
  EXPECT_NE(At(39, 10), 0);
}

TEST_F(TwkPainterPixelsTest, FlatDefaultButtonHasABlackFrameAndAOnePixelRaisedEdge) {
  TwkCustomLookAndFeelPainter* p = Painter(u"Flat");
  p->DrawButton(Canvas, TRect{0, 0, 30, 20}, String(), wkbsDefault);
  // The pixels go inward along the diagonal: frame at 0, raised edge at 1, face at 2. From the
  // other corner the frame is at 29, 19 and the shadow edge at 28, 18.
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(1, 1), Rgb(clBtnHighlight));
  EXPECT_EQ(At(28, 18), Rgb(clBtnShadow));
  EXPECT_EQ(At(2, 2), Rgb(clBtnFace));
  // The method returns the system colour itself, not a pixel, so it is compared without Rgb.
  EXPECT_EQ(p->GetSplitterOuterColor(true), cl3DDkShadow);
  EXPECT_EQ(p->GetSplitterOuterColor(false), clBtnShadow);
}

TEST_F(TwkPainterPixelsTest, UltraFlatLook) {
  TwkCustomLookAndFeelPainter* p = Painter(u"UltraFlat");
  // The loop needs the button states to be consecutive, with wkbsDefault first and wkbsDisabled
  // last.
  for (Integer s = wkbsDefault; s <= wkbsDisabled; ++s)
    EXPECT_EQ(p->ButtonSymbolState(static_cast<TwkButtonState>(s)), wkbsNormal);
  // A side with a neighbour gives up its border, so that two adjoining headers have one line
  // between them and not two.
  EXPECT_EQ(p->HeaderBorders({nLeft, nTop}), (TwkBorders{bRight, bBottom}));
  EXPECT_EQ(Rgb(wkUltraFlatHotColor()), RGB(194, 225, 255));
  EXPECT_EQ(Rgb(wkUltraFlatPressedColor()), RGB(158, 203, 248));
  p->DrawHeaderControlSection(Canvas, TRect{0, 0, 40, 20}, TRect{0, 0, 40, 20}, {}, wkAllBorders, wkbsHot,
                              taLeftJustify, vaCenter, false, false, String(), nullptr, clBlack, clRed);
  // The hot colour wins over the clRed passed as the background.
  EXPECT_EQ(At(20, 10), RGB(194, 225, 255));
  // The header section has just filled these pixels with the same hot colour the button must show,
  // so without a white ground the old fill could pass for the new one.
  Canvas->FillRect(Bitmap->ClientRect(), clWhite);
  p->DrawBreadcrumbEditButton(Canvas, TRect{0, 0, 30, 20}, qmbcbsHot, true, true);
  EXPECT_EQ(At(0, 10), RGB(194, 225, 255));  // filled, no side frame
  EXPECT_EQ(At(29, 10), RGB(194, 225, 255));
}

TEST_F(TwkPainterPixelsTest, Office11PressedHeaderSectionIsAHeaderInverted) {
  TwkCustomLookAndFeelPainter* p = Painter(u"Office11");
  p->DrawHeaderControlSection(Canvas, TRect{0, 0, 40, 20}, TRect{0, 0, 40, 20}, {}, wkAllBorders, wkbsNormal,
                              taLeftJustify, vaCenter, false, false, String(), nullptr, clBlack, clRed);
  // The normal colour is read before the pressed section is drawn over it.
  const TColor normal = At(20, 8);
  p->DrawHeaderControlSection(Canvas, TRect{0, 0, 40, 20}, TRect{0, 0, 40, 20}, {}, wkAllBorders, wkbsPressed,
                              taLeftJustify, vaCenter, false, false, String(), nullptr, clBlack, clRed);
  // The xor flips all 24 colour bits, for example a channel of F0 to 0F. Comparing with the normal
  // pixel keeps the test free of fixed colours, which depend on the system.
  EXPECT_EQ(At(20, 8), normal ^ 0xFFFFFF);
  // Both outcomes are allowed here, as the flag depends on the running system.
  // TwkOffice11SchemePainterTest below pins the scheme branch.
  EXPECT_EQ(p->ButtonSymbolColor(wkbsPressed), qmOffice11UsesSchemeColors ? qmOffice11SymbolColor : clHighlightText);
}

TEST_F(TwkPainterPixelsTest, NativeLookWithoutThemesDrawsAsStandardButTheNamedRows) {
  TwkCustomLookAndFeelPainter* n = Painter(u"Native");
  EXPECT_EQ(n->SeparatorSize(), 6);
  EXPECT_EQ(n->ButtonTextOffset(), 2);
  EXPECT_EQ(n->SortingMarkSize(), (TPoint{7, 8}));
  EXPECT_EQ(n->NavigatorButtonMinSize(), (TSize{18, 19}));
  EXPECT_EQ(n->GetBevelMinimalShapeSize(qmbsBox), (TSize{6, 6}));
  EXPECT_EQ(n->AlertWindowCornerRadius(), 5);
  // The Standard look has 3 for the same state.
  EXPECT_EQ(n->ButtonBorderSize(wkbsDefault), 2);
  // Where the look has no value of its own, Standard's must come through.
  EXPECT_EQ(n->BorderSize(), Painter(u"Standard")->BorderSize());
  // The rectangle has no area, so the button must leave the bitmap white. The splitter below does
  // have area and must still paint nothing.
  n->DrawButton(Canvas, TRect{10, 10, 10, 10}, String(), wkbsNormal);
  n->DrawSplitter(Canvas, TRect{0, 0, 40, 20}, false, false, true);
  // Every third pixel in both directions is enough of a sample, and ASSERT stops at the first one
  // that is not white.
  for (Integer y = 0; y < 64; y += 3)
    for (Integer x = 0; x < 64; x += 3) ASSERT_EQ(At(x, y), RGB(255, 255, 255)) << x << "," << y;
}

TEST_F(TwkPainterPixelsTest, PinInTenPixelsAndARaisedBoxBevel) {
  TwkCustomLookAndFeelPainter p;
  p.DrawPin(Canvas, TRect{0, 0, 10, 10}, clBlack, true);
  EXPECT_EQ(At(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(At(2, 0), 0);  // head 5 wide from column 2
  EXPECT_EQ(At(6, 0), 0);
  EXPECT_EQ(At(7, 0), RGB(255, 255, 255));
  EXPECT_EQ(At(8, 4), 0);  // collar 9 wide
  EXPECT_EQ(At(9, 4), RGB(255, 255, 255));
  EXPECT_EQ(At(0, 4), 0);  // collar 9 wide on row 4
  EXPECT_EQ(At(4, 8), 0);  // needle
  EXPECT_EQ(At(3, 8), RGB(255, 255, 255));
  Canvas->FillRect(Bitmap->ClientRect(), clWhite);
  p.DrawBevelShape(Canvas, TRect{0, 0, 20, 20}, qmbsBox, qmbsRaised);
  // Raised means light on the left and top and shadow on the right; the sides are read at their
  // middles, away from the shared corners.
  EXPECT_EQ(At(0, 10), Rgb(clBtnHighlight));
  EXPECT_EQ(At(10, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(At(19, 10), Rgb(clBtnShadow));
  Canvas->FillRect(Bitmap->ClientRect(), clWhite);
  // An item with an empty view state gets no selection drawn.
  p.DrawGalleryItemSelection(Canvas, TRect{0, 0, 20, 20}, TqmGalleryItemViewState{});
  EXPECT_EQ(At(0, 0), RGB(255, 255, 255));
}

TEST_F(TwkPainterPixelsTest, CheckButtonMarksByState) {
  TwkCustomLookAndFeelPainter* p = Painter(u"Standard");
  // Looks for the given colour in columns and rows 2 .. 10, leaving out the two outermost pixels
  // of the 13-pixel box so that its edge is not taken for the mark.
  auto dark = [&](TColor color) {
    for (Integer y = 2; y < 11; ++y)
      for (Integer x = 2; x < 11; ++x)
        if (At(x, y) == Rgb(color)) return true;
    return false;
  };
  p->DrawCheckButton(Canvas, TRect{0, 0, 13, 13}, wkbsNormal, cbsGrayed);
  EXPECT_FALSE(dark(clGrayText));
  // Drawn over the first box without clearing. The check above found no clGrayText there, so any
  // found now comes from this mark.
  p->DrawCheckButton(Canvas, TRect{0, 0, 13, 13}, wkbsDisabled, cbsChecked);
  EXPECT_TRUE(dark(clGrayText));
}

TEST(TwkRadioButtonImageListTest, ImagesMapAndTheDefaultState) {
  TwkRadioButtonImageList* list = wkRadioButtonImageList();
  // The number fits 4 looks, 4 states and 3 yes-or-no arguments: 4 * 4 * 2 * 2 * 2 = 128. There
  // are five button states, but the default one shares the normal one's images, as the next check
  // shows.
  EXPECT_EQ(list->ImageCount(), 128);
  EXPECT_EQ(list->ImageIndexOf(lfStandard, wkbsDefault, true, false, false),
            list->ImageIndexOf(lfStandard, wkbsNormal, true, false, false));
  const Integer before = list->ImageIndexOf(lfFlat, wkbsHot, false, true, true);
  // Reset makes the images again in an order that gives the same index for the same arguments, so
  // an index taken earlier still holds.
  list->Reset();
  EXPECT_EQ(list->ImageCount(), 128);
  EXPECT_EQ(list->ImageIndexOf(lfFlat, wkbsHot, false, true, true), before);
}

TEST_F(TwkPainterPixelsTest, RadioCornersStayUnlessAColourIsGiven) {
  TwkRadioButtonImageList* list = wkRadioButtonImageList();
  // With clDefault the corners outside the circle are left alone and what lies beneath shows
  // through.
  list->Draw(Canvas, 0, 0, clDefault, lfStandard, wkbsNormal, false, false, false);
  EXPECT_EQ(At(0, 0), RGB(255, 255, 255));
  // Placed 20 pixels to the right so that the first image does not mix with this one.
  list->Draw(Canvas, 20, 0, clRed, lfStandard, wkbsNormal, false, false, false);
  EXPECT_EQ(At(20, 0), RGB(255, 0, 0));
  const TSize size = list->GetSize();
  const TColor centre = At(20 + size.cx / 2, size.cy / 2);
  EXPECT_EQ(centre, Rgb(clWindow));  // no dot when unchecked
}

// A listener that fails when a painter goes.
class TFailingListener : public TInterfacedObject, public virtual IwkLookAndFeelPainterListener {
  QM_CLASS_INLINE(TFailingListener, TInterfacedObject)
  QM_INTERFACES(IwkLookAndFeelPainterListener)
 public:
  // Tells one notification from two when the listener was added twice.
  Integer Added = 0;
  void PainterAdded(TwkCustomLookAndFeelPainter*) override { ++Added; }
  // Throws in the middle of a removal, which the manager has to finish regardless.
  void PainterRemoved(TwkCustomLookAndFeelPainter*) override { throw Exception(u"listener failed"); }
};

// A look of its own, registered and unregistered by a test.
class TTestPainter : public TwkCustomLookAndFeelPainter {
  QM_CLASS_INLINE(TTestPainter, TwkCustomLookAndFeelPainter)
 public:
  String LookAndFeelName() override { return u"Test"; }
  // No built-in look has this style, so a lookup by it finds this painter or nothing.
  TwkLookAndFeelStyle LookAndFeelStyle() override { return lfsSkin; }
};

TEST(TwkLookAndFeelPaintersManagerTest, APainterGoesEvenWhenAListenerFails) {
  TwkLookAndFeelPaintersManager* m = wkLookAndFeelPaintersManager();
  // The Ref keeps the listener alive to the end of the test, while the manager is handed plain
  // pointers.
  Ref<TFailingListener> listener(NewObject<TFailingListener>());
  m->AddListener(listener.Get());
  m->AddListener(listener.Get());  // once only
  ASSERT_TRUE(m->Register(NewObject<TTestPainter>()));
  EXPECT_EQ(listener->Added, 1);
  // The order is now Flat, Native, Office11, Standard, Test, UltraFlat: the new painter takes
  // index 4 and UltraFlat moves to 5.
  EXPECT_EQ(m->Items(4)->LookAndFeelName(), u"Test");  // sorted in among the others
  EXPECT_NE(m->GetPainter(lfsSkin), nullptr);
  // The listener's exception comes out of Unregister. The lower-case name must still find the
  // painter, as an unknown name would return false and throw nothing.
  EXPECT_THROW(m->Unregister(u"test"), Exception);
  // The manager is shared by the whole process, so a listener left in it would be called, and
  // would throw, in later tests.
  m->RemoveListener(listener.Get());
  EXPECT_EQ(m->GetPainter(u"Test"), nullptr);  // freed all the same: the sanitizer sees a leak otherwise
  // Other tests count on exactly five painters, whatever order the tests run in.
  EXPECT_EQ(m->Count(), 5);
}

TEST(TwkCustomLookAndFeelPainterTest, MeasuresOfHeadersAndPopupBorders) {
  TwkCustomLookAndFeelPainter* p = Painter(u"Standard");
  TOwned<TwkBitmap> bitmap(TwkBitmap::CreateSize(10, 10, pf32bit));
  // The text is measured on the same canvas, so the font drops out of the comparison and the
  // margins alone are tested.
  const Integer text = bitmap->wkCanvas()->TextWidth(u"Header");
  EXPECT_EQ(p->HeaderWidth(bitmap->wkCanvas(), {bLeft, bRight}, u"Header", nullptr), text + 4);
  // Fewer borders do not simply mean a narrower header: without the right one the width grows by a
  // pixel, without the left one it shrinks by a pixel.
  EXPECT_EQ(p->HeaderWidth(bitmap->wkCanvas(), {bLeft}, u"Header", nullptr), text + 5);
  EXPECT_EQ(p->HeaderWidth(bitmap->wkCanvas(), {bRight}, u"Header", nullptr), text + 3);
  struct TCase {
    TwkEditPopupBorderStyle Style;
    // Pixels the border takes from a side of the rectangle.
    Integer Consumed;
  } cases[] = {{epbsDefault, 1}, {epbsSingle, 1}, {epbsFrame3D, 4}, {epbsFlat, 2}};
  for (const TCase& c : cases) {
    // Made anew for each style, because the call shrinks it and the losses would add up.
    TRect r{0, 0, 40, 40};
    p->DrawEditPopupWindowBorder(bitmap->wkCanvas(), r, c.Style, false);
    EXPECT_EQ(r.Left, c.Consumed) << int(c.Style);
    if (c.Style != epbsDefault) {
      EXPECT_EQ(p->GetEditPopupWindowBorderWidth(c.Style), c.Consumed) << int(c.Style);
    }
  }
}

TEST_F(TwkPainterPixelsTest, DropDownGlyphWidthIsMadeOdd) {
  struct TOpen : TwkCustomLookAndFeelPainter {
    using TwkCustomLookAndFeelPainter::DrawDropDownGlyph;
  } p;
  p.DrawDropDownGlyph(Canvas, TRect{0, 0, 12, 12}, clBlack);
  Integer left = 64, right = -1, top = 64, bottom = -1;
  for (Integer y = 0; y < 14; ++y)
    for (Integer x = 0; x < 14; ++x)
      if (At(x, y) == 0) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                         bottom = std::max(bottom, y);
  // The results fit half the width raised to an odd number: 10 gives 5, while 12 gives 6 and so 7.
  // An odd base lets the glyph end in a single pixel, with a depth of (7 + 1) / 2 = 4.
  EXPECT_EQ(right - left + 1, 7);
  EXPECT_EQ(bottom - top + 1, 4);
}

TEST_F(TwkPainterPixelsTest, ASingleContainerBorderFramesEverySideWhateverTheBorders) {
  TwkCustomLookAndFeelPainter p;
  // The set of borders is empty, yet all four sides must be drawn for this style.
  p.DrawContainerBorder(Canvas, TRect{0, 0, 20, 20}, cbsSingle, 1, clBlack, {});
  for (const TPoint& pt : {TPoint{0, 10}, TPoint{10, 0}, TPoint{19, 10}, TPoint{10, 19}}) EXPECT_EQ(At(pt.X, pt.Y), 0);
  EXPECT_EQ(At(10, 10), RGB(255, 255, 255));
}

TEST_F(TwkPainterPixelsTest, ALowButtonLiftsItsCaptionOnePixel) {
  // A 17-pixel button loses its odd bottom row and then, being lower than
  // 18, gains one at the top: its caption is centred in rows -1 .. 16.
  TwkCustomLookAndFeelPainter* p = Painter(u"UltraFlat");
  // Finds the topmost row with a pure black pixel, or -1. Softened grey edges of a letter are
  // passed over, in both pictures alike.
  auto firstInkRow = [&]() {
    for (Integer y = 0; y < 20; ++y)
      for (Integer x = 0; x < 60; ++x)
        if (At(x, y) == 0) return y;
    return -1;
  };
  p->DrawButton(Canvas, TRect{0, 0, 60, 17}, u"T", wkbsNormal, false, clWhite, clBlack);
  const Integer button = firstInkRow();
  // The button's caption must go, or its ink would be found again in the second picture.
  Canvas->FillRect(Bitmap->ClientRect(), clWhite);
  Canvas->Font()->SetColor(clBlack);
  // With a clear brush the text call paints the letter and no background.
  Canvas->Brush()->SetStyle(bsClear);
  // The middle of -1 .. 16 is 7.5, against 8.5 for the button's own 0 .. 17, so the text sits one
  // pixel higher.
  TRect lifted{0, -1, 60, 16};
  Canvas->DrawTexT(u"T", lifted, wktfCenterX | wktfCenterY | wktfSingleLine | wktfShowPrefix);
  // Without this, two pictures with no ink would agree at -1 and the test would pass.
  EXPECT_GE(button, 0);
  EXPECT_EQ(button, firstInkRow());
}

TEST_F(TwkPainterPixelsTest, ASizeGripTowardTheTopLeftIsTheGripMirroredBothWays) {
  TwkCustomLookAndFeelPainter p;
  TOwned<TwkBitmap> plain(TwkBitmap::CreateSize(17, 17, pf32bit));
  plain->wkCanvas()->FillRect(plain->ClientRect(), clWhite);
  // The plain grip serves as the reference for both comparisons below.
  p.DoDrawSizeGrip(plain->wkCanvas(), plain->ClientRect());
  p.DrawSizeGrip(Canvas, TRect{0, 0, 17, 17}, clWhite, coTopLeft);
  Integer differing = 0;
  // Mirroring both ways sends x, y of a 17-pixel square to 16 - x, 16 - y, so 0, 0 is compared
  // with 16, 16.
  for (Integer y = 0; y < 17; ++y)
    for (Integer x = 0; x < 17; ++x)
      if (At(x, y) != plain->Canvas()->Pixels(16 - x, 16 - y)) ++differing;
  EXPECT_EQ(differing, 0);
  // A grip that looked the same after mirroring would pass the first comparison without being
  // turned, so at least one pixel has to differ from the plain one.
  Integer moved = 0;  // the grip is not where the plain one is
  for (Integer y = 0; y < 17; ++y)
    for (Integer x = 0; x < 17; ++x)
      if (At(x, y) != plain->Canvas()->Pixels(x, y)) ++moved;
  EXPECT_GT(moved, 0);
}

TEST_F(TwkPainterPixelsTest, AtNoonEveryHandOfTheClockPointsUp) {
  TwkCustomLookAndFeelPainter p;
  // The time is a fraction of a day, so 0.5 is twelve o'clock.
  p.DrawClock(Canvas, TRect{0, 0, 64, 64}, 0.5, clWhite);
  // Above the centre the hands; below it only their short tails.
  EXPECT_EQ(At(31, 22), RGB(0, 128, 128));
  EXPECT_EQ(At(32, 12), RGB(255, 0, 0));  // the second hand over them
  // 18 pixels under the centre, past the end of the tails. The next two points lie 13 pixels to
  // the right and left of it, where a hand at three or nine would show.
  EXPECT_EQ(At(32, 50), RGB(255, 255, 255));
  EXPECT_EQ(At(45, 32), RGB(255, 255, 255));
  EXPECT_EQ(At(19, 32), RGB(255, 255, 255));
}

TEST_F(TwkPainterPixelsTest, Office11ExpandButtonIsItsElevenPixelBitmap) {
  TwkCustomLookAndFeelPainter* p = Painter(u"Office11");
  ASSERT_NE(qmOffice11ExpandButtonPlusBitmap, nullptr);
  // The rectangle is far larger than the bitmap, which must be neither stretched nor centred: it
  // covers 0 .. 10 from the top left corner, and 11 is white again.
  p->DrawExpandButton(Canvas, TRect{0, 0, 30, 30}, false);
  EXPECT_EQ(At(5, 5), qmOffice11ExpandButtonPlusBitmap->Canvas()->Pixels(5, 5));
  EXPECT_EQ(At(11, 5), RGB(255, 255, 255));
  EXPECT_EQ(At(5, 11), RGB(255, 255, 255));
}

using TwkOffice11SchemePainterTest = TFakeUxThemeTest;

TEST_F(TwkOffice11SchemePainterTest, PressedSymbolsTakeTheSchemesSymbolColour) {
  TwkCustomLookAndFeelPainter* p = Painter(u"Office11");
  // The colours are shared globals, so they are worked out again while the fixture's fake theme is
  // in place.
  qmOffice11SetUpColors();
  ASSERT_TRUE(qmOffice11UsesSchemeColors);
  EXPECT_EQ(p->ButtonSymbolColor(wkbsPressed), qmOffice11SymbolColor);
  EXPECT_EQ(p->ButtonSymbolColor(wkbsDisabled), qmOffice11DisabledSymbolColor);
}

TEST_F(TwkPainterPixelsTest, EmptyAndInvertedRectanglesDrawNothing) {
  // The first has a height but no width; in the second, right and bottom lie before left and top.
  const TRect rects[] = {TRect{10, 10, 10, 30}, TRect{30, 30, 10, 10}};
  for (const String name : {u"Standard", u"Flat", u"UltraFlat", u"Office11", u"Native"}) {
    TwkCustomLookAndFeelPainter* p = Painter(name);
    for (const TRect& r : rects) {
      p->DrawButton(Canvas, r, u"x", wkbsNormal);
      p->DrawScrollBarPart(Canvas, false, r, sbpThumbnail, wkbsNormal);
      p->DrawScrollBarPart(Canvas, true, r, sbpPageDown, wkbsPressed);
      p->DrawSizeGrip(Canvas, r);
      p->DrawExpandButtonEx(Canvas, r, wkbsNormal, true, raPlus90);
      // All flags are set, so that the empty area and not an empty state is what keeps the
      // selection from drawing.
      p->DrawGalleryItemSelection(Canvas, r, TqmGalleryItemViewState{true, true, true, true, true});
      p->DrawBreadcrumbEditButton(Canvas, r, qmbcbsHot, false, false);
    }
    // Checked after each look, so that a failure names the look that painted. Nothing may have
    // been drawn, so the bitmap needs no clearing in between.
    for (Integer y = 0; y < 64; y += 2)
      for (Integer x = 0; x < 64; ++x) ASSERT_EQ(At(x, y), RGB(255, 255, 255)) << StringToAnsi(name).c_str() << x;
  }
}

TEST(TwkRadioButtonImageListTest, UltraFlatRingsByFocusDesignAndState) {
  TwkRadioButtonImageList* list = wkRadioButtonImageList();
  const TSize size = list->GetSize();
  TPoint ring{-1, -1};
  // The break below leaves the inner loop only; the test on ring.X ends the outer one.
  for (Integer i = 0; i < size.cy && ring.X < 0; ++i)
    for (Integer j = 0; j < size.cx; ++j)
      if (list->PatternAt(i, j) == 1) {
        // PatternAt takes the row first and then the column, while a point is x and then y, hence
        // the swap.
        ring = TPoint{j, i};
        break;
      }
  ASSERT_GE(ring.X, 0);
  struct TCase {
    TwkButtonState State;
    bool Focused, Designing;
    // Focus or a hot state gives the highlight colour, and focus does so even on a disabled
    // button. The designing flag without focus, like the plain normal state, gives the shadow
    // colour.
    TColor Ring;
  } cases[] = {{wkbsDisabled, true, false, clHighlight},
               {wkbsDisabled, false, true, clBtnShadow},
               {wkbsNormal, false, false, clBtnShadow},
               {wkbsHot, false, false, clHighlight}};
  for (const TCase& c : cases) {
    // Exactly the size of an image drawn at 0, 0, so the pattern's position is also the pixel's
    // position.
    TOwned<TwkBitmap> bitmap(TwkBitmap::CreateSize(size.cx, size.cy, pf32bit));
    bitmap->wkCanvas()->FillRect(bitmap->ClientRect(), clWhite);
    list->Draw(bitmap->wkCanvas(), 0, 0, clDefault, lfUltraFlat, c.State, false, c.Focused, c.Designing);
    EXPECT_EQ(bitmap->Canvas()->Pixels(ring.X, ring.Y), ColorToRGB(c.Ring)) << int(c.State) << c.Focused;
  }
}

TEST(TwkRadioButtonImageListTest, ASystemColourChangeMakesTheImagesAgain) {
  TwkRadioButtonImageList* list = wkRadioButtonImageList();
  ASSERT_NE(wkSystemPaletteChangedListener(), nullptr);
  const Integer index = list->ImageIndexOf(lfOffice11, wkbsPressed, true, true, false);
  // SendMessage returns once the window has handled the message, so the result can be checked
  // without pumping.
  SendMessage(wkSystemPaletteChangedListener()->WindowHandle(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(list->ImageCount(), 128);
  EXPECT_EQ(list->ImageIndexOf(lfOffice11, wkbsPressed, true, true, false), index);
}

// A paint box on a form of the headless display that paints through a look.
class TwkPainterOnAFormTest : public TControlFormTest {
 protected:
  // Returns the box after it has been painted, ready for its pixels to be read. The paint function
  // may run more than once and should draw the same each time.
  TPaintBox* Box(const std::function<void(TwkCanvas*)>& paint) {
    TForm* f = NewForm(200, 100);
    TPaintBox* box = Add<TPaintBox>(f);
    box->SetBounds(10, 10, 120, 60);
    // The paint function is copied into the handler, because the handler outlives this call and
    // its reference argument.
    box->OnPaint = [box, paint](TObject*) {
      // A kit canvas laid over the box's own for the length of one paint, since the painters draw
      // on kit canvases.
      TwkCanvas canvas(box->Canvas());
      paint(&canvas);
    };
    box->Repaint();
    // Lets waiting messages through, so that the picture is complete before a test reads it.
    Pump();
    return box;
  }
};

TEST_F(TwkPainterOnAFormTest, AStandardButtonShowsItsRaisedCornersOnTheWindow) {
  TPaintBox* box = Box([](TwkCanvas* c) {
    Painter(u"Standard")->DrawButton(c, TRect{0, 0, 80, 24}, u"OK", wkbsNormal);
  });
  EXPECT_EQ(Pixel(box, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(box, 79, 23), RGB(105, 105, 105));
  // One pixel inside the last corner at 79, 23 lies the second, lighter line of the shadow edge.
  EXPECT_EQ(Pixel(box, 78, 22), RGB(160, 160, 160));
  EXPECT_EQ(Pixel(box, 5, 5), ColorToRGB(clBtnFace));
}

TEST_F(TwkPainterOnAFormTest, AnUltraFlatHotButtonFillsInTheHotColourInsideAHighlightFrame) {
  TPaintBox* box = Box([](TwkCanvas* c) {
    Painter(u"UltraFlat")->DrawButton(c, TRect{0, 0, 80, 24}, String(), wkbsHot);
  });
  EXPECT_EQ(Pixel(box, 0, 0), ColorToRGB(clHighlight));
  EXPECT_EQ(Pixel(box, 40, 12), RGB(194, 225, 255));
}

// One picture per look: buttons in five states, check boxes, radio buttons,
// headers with neighbours and sort marks, tabs, both scroll bars, borders,
// expand buttons, group boxes, footers and splitters.
TEST(TwkPainterGallery, EveryLook) {
  // The pictures are for the eye: the sole thing checked is that each one was saved.
  for (const String name : {u"Standard", u"Flat", u"UltraFlat", u"Office11", u"Native"}) {
    TwkCustomLookAndFeelPainter* p = Painter(name);
    TOwned<TwkBitmap> bitmap(TwkBitmap::CreateSize(420, 300, pf32bit));
    TwkCanvas* c = bitmap->wkCanvas();
    c->FillRect(bitmap->ClientRect(), clBtnFace);
    // Buttons are 70 wide at a step of 80, so state 2 lies at 170 .. 240.
    for (Integer s = wkbsDefault; s <= wkbsDisabled; ++s)
      p->DrawButton(c, TRect{10 + s * 80, 10, 80 + s * 80, 34}, u"Button", static_cast<TwkButtonState>(s));
    // The boxes are 13 wide at a step of 16, with 60 pixels for each state: state 1 with mark 2
    // starts at 10 + 60 + 32 = 102.
    for (Integer s = wkbsNormal; s <= wkbsDisabled; ++s)
      for (Integer q = cbsUnchecked; q <= cbsGrayed; ++q)
        p->DrawCheckButton(c, TRect{10 + s * 60 + q * 16, 44, 23 + s * 60 + q * 16, 57},
                           static_cast<TwkButtonState>(s), static_cast<TwkCheckBoxState>(q));
    for (Integer s = wkbsNormal; s <= wkbsDisabled; ++s) {
      p->DrawRadioButton(c, 280 + s * 20, 44, static_cast<TwkButtonState>(s), false, false, clDefault);
      p->DrawRadioButton(c, 280 + s * 20, 60, static_cast<TwkButtonState>(s), true, false, clDefault);
    }
    // Matches the places in the row: the first header has a neighbour on its right, the middle one
    // on both sides, the last on its left.
    const TwkNeighbors neighbors[] = {{nRight}, {nLeft, nRight}, {nLeft}};
    for (Integer i = 0; i < 3; ++i) {
      const TRect r{10 + i * 80, 80, 90 + i * 80, 100};
      p->DrawHeader(c, r, r, neighbors[i], wkAllBorders, i == 1 ? wkbsHot : wkbsNormal, taLeftJustify, vaCenter,
                    false, false, u"Header", nullptr, clBtnText, p->DefaultHeaderColor());
      p->DrawSortingMark(c, TRect{r.Right - 16, r.Top, r.Right - 2, r.Bottom}, i != 2);
    }
    // A tab's border is drawn as three strips one pixel thick, left, top and right. The bottom is
    // left open.
    for (Integer i = 0; i < 3; ++i) {
      p->DrawTabBorder(c, TRect{260 + i * 40, 80, 261 + i * 40, 100}, bLeft, wkAllBorders, false);
      p->DrawTabBorder(c, TRect{260 + i * 40, 80, 295 + i * 40, 81}, bTop, wkAllBorders, false);
      p->DrawTabBorder(c, TRect{294 + i * 40, 80, 295 + i * 40, 100}, bRight, wkAllBorders, false);
    }
    const TwkScrollBarPart parts[] = {sbpLineUp, sbpPageUp, sbpThumbnail, sbpPageDown, sbpLineDown};
    // Goes with parts by index. The lengths add up to 104, so a vertical bar runs from 110 to 214.
    const Integer sizes[] = {17, 20, 30, 20, 17};
    for (Integer s = wkbsNormal; s <= wkbsDisabled; ++s) {
      Integer y = 110;
      for (Integer k = 0; k < 5; ++k) {
        p->DrawScrollBarPart(c, false, TRect{10 + s * 20, y, 27 + s * 20, y + sizes[k]}, parts[k],
                             static_cast<TwkButtonState>(s));
        y += sizes[k];
      }
      // Horizontal bars are stacked one below another, with s - 1 putting the normal state's bar
      // at the top.
      Integer x = 110;
      for (Integer k = 0; k < 5; ++k) {
        p->DrawScrollBarPart(c, true, TRect{x, 110 + (s - 1) * 20, x + sizes[k], 127 + (s - 1) * 20}, parts[k],
                             static_cast<TwkButtonState>(s));
        x += sizes[k];
      }
    }
    p->DrawBorder(c, TRect{230, 110, 290, 150});
    // The size is asked of the painter, as it differs between looks.
    p->DrawExpandButton(c, TRect{300, 110, 300 + p->ExpandButtonSize(), 110 + p->ExpandButtonSize()}, false);
    p->DrawExpandButton(c, TRect{320, 110, 320 + p->ExpandButtonSize(), 110 + p->ExpandButtonSize()}, true);
    p->DrawGroupExpandButton(c, TRect{340, 110, 355, 125}, true, wkbsNormal);
    p->DrawGroupBoxFrame(c, TRect{230, 200, 320, 260}, true, wkgpTop);
    TwkViewParams params;
    params.Color = p->DefaultFooterColor();
    // The panel comes first, because the cell below is drawn on top of it.
    p->DrawFooterPanel(c, TRect{10, 220, 200, 250}, params, wkAllBorders);
    p->DrawFooterCell(c, TRect{20, 225, 100, 245}, taLeftJustify, vaCenter, false, u"Footer", nullptr, clBtnText,
                      p->DefaultFooterColor());
    p->DrawSplitter(c, TRect{10, 260, 200, 270}, false, false, true);
    p->DrawSplitter(c, TRect{330, 200, 340, 290}, false, false, false);
    p->DrawSizeGrip(c, TRect{390, 270, 407, 287}, clBtnFace);
    // The look's name is part of the file name, so the pictures do not overwrite one another.
    const std::filesystem::path path = GalleryDir() / ("kit_painter_" + std::string(UTF8Encode(name)) + ".png");
    ASSERT_TRUE(SavePng(bitmap->Handle(), UTF8ToString(path.string())));
  }
}

}  // namespace
