// Regions, the canvas's clip arithmetic and save stacks, and the shared
// screen and paint canvases.

#include <gtest/gtest.h>

#include "kit/graphics/Graphics.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

using namespace kit;

namespace {

// A 40 x 40 bitmap and a kit canvas over its canvas.
struct TCanvasFixture : ::testing::Test {
  TOwned<TBitmap> Bitmap{NewObject<TBitmap>()};
  TOwned<TwkCanvas> Canvas;
  void SetUp() override {
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(40, 40);
    Canvas.reset(NewObject<TwkCanvas>(Bitmap->Canvas()));
  }
  TRect ClipBounds() {
    TOwned<TwkRegion> clip(Canvas->GetClipRegion(TwkClipOrigin::Ignore));
    return clip->BoundsRect();
  }
  bool HasClip() {
    TOwned<TwkRegion> probe(NewObject<TwkRegion>());
    return GetClipRgn(Canvas->Handle(), probe->Handle()) == 1;
  }
};

TEST(GraphicsRegionTest, RoundCornersMoveOnlyLeftAndTopInByOne) {
  TOwned<TwkRegion> r(TwkRegion::CreateRoundCorners(0, 0, 10, 10, 4, 4));
  EXPECT_EQ(r->BoundsRect(), (TRect{1, 1, 10, 10}));
  EXPECT_TRUE(r->PtInRegion(5, 1));
  EXPECT_TRUE(r->PtInRegion(9, 5));
  EXPECT_FALSE(r->PtInRegion(5, 0));
  EXPECT_FALSE(r->PtInRegion(10, 5));
  EXPECT_FALSE(r->PtInRegion(1, 1));  // the rounded corner
}

TEST(GraphicsRegionTest, CombineWorksInPlaceAndFreesTheOtherWhenAsked) {
  struct TCase {
    TwkRegionOperation Operation;
    TPoint Inside, Outside;
  };
  const TCase cases[] = {
      {roSet, {15, 15}, {5, 5}},
      {roAdd, {25, 25}, {5, 25}},
      {roSubtract, {5, 5}, {15, 15}},
      {roIntersect, {15, 15}, {5, 5}},
  };
  for (const TCase& c : cases) {
    TOwned<TwkRegion> r(NewObject<TwkRegion>(0, 0, 20, 20));
    r->Combine(NewObject<TwkRegion>(10, 10, 30, 30), c.Operation, TwkRegionDisposal::Destroy);
    EXPECT_TRUE(r->PtInRegion(c.Inside)) << int(c.Operation);
    EXPECT_FALSE(r->PtInRegion(c.Outside)) << int(c.Operation);
  }
  TOwned<TwkRegion> kept(NewObject<TwkRegion>(10, 10, 30, 30));
  TOwned<TwkRegion> r(NewObject<TwkRegion>());
  r->Combine(kept.get(), roSet, TwkRegionDisposal::Keep);
  EXPECT_TRUE(r->IsEqual(kept.get()));
}

TEST(GraphicsRegionTest, EmptyRegionsAreEqualAndNilIsNot) {
  TOwned<TwkRegion> a(NewObject<TwkRegion>());
  TOwned<TwkRegion> b(NewObject<TwkRegion>(5, 5, 5, 9));
  EXPECT_TRUE(a->IsEmpty());
  EXPECT_EQ(a->BoundsRect(), (TRect{0, 0, 0, 0}));
  EXPECT_TRUE(a->IsEqual(b.get()));
  EXPECT_FALSE(a->IsEqual(static_cast<TwkRegion*>(nullptr)));
}

using GraphicsCanvasClipTest = TCanvasFixture;

TEST_F(GraphicsCanvasClipTest, NoClipReadsAsThirtyThousandSquare) {
  EXPECT_FALSE(HasClip());
  EXPECT_EQ(ClipBounds(), (TRect{0, 0, 30000, 30000}));
  // Saving and restoring makes that square an explicit clip.
  Canvas->SaveClipRegion();
  Canvas->RestoreClipRegion();
  EXPECT_TRUE(HasClip());
  EXPECT_EQ(ClipBounds(), (TRect{0, 0, 30000, 30000}));
}

TEST_F(GraphicsCanvasClipTest, SaveIntersectRestoreLeavesTheClipAlsoWhenTheOriginMoved) {
  Canvas->IntersectClipRect(TRect{0, 0, 20, 20});
  Canvas->SaveClipRegion();
  Canvas->SetWindowOrg(TPoint{5, 5});
  Canvas->IntersectClipRect(TRect{5, 5, 10, 10});
  EXPECT_EQ(ClipBounds(), (TRect{0, 0, 5, 5}));
  Canvas->SetWindowOrg(TPoint{0, 0});
  Canvas->RestoreClipRegion();
  EXPECT_EQ(ClipBounds(), (TRect{0, 0, 20, 20}));

  // Restored under a moved origin, the clip is the saved one where the
  // caller draws.
  Canvas->SaveClipRegion();
  Canvas->IntersectClipRect(TRect{2, 2, 4, 4});
  Canvas->SetWindowOrg(TPoint{3, 0});
  Canvas->RestoreClipRegion();
  TOwned<TwkRegion> logical(Canvas->GetClipRegion(TwkClipOrigin::Consider));
  EXPECT_EQ(logical->BoundsRect(), (TRect{0, 0, 20, 20}));
}

TEST_F(GraphicsCanvasClipTest, SubtractWithoutClipLeavesTheSquareMinusTheRegion) {
  Canvas->SetClipRegion(NewObject<TwkRegion>(10, 10, 20, 20), roSubtract, TwkRegionDisposal::Destroy,
                        TwkClipOrigin::Consider);
  TOwned<TwkRegion> clip(Canvas->GetClipRegion(TwkClipOrigin::Ignore));
  EXPECT_EQ(clip->BoundsRect(), (TRect{0, 0, 30000, 30000}));
  EXPECT_FALSE(clip->PtInRegion(15, 15));
  EXPECT_TRUE(clip->PtInRegion(5, 5));
  EXPECT_TRUE(clip->PtInRegion(29999, 29999));
}

TEST_F(GraphicsCanvasClipTest, SetClipRegionWithOriginKeepsAKeptRegionWhereItWas) {
  Canvas->SetWindowOrg(TPoint{-10, 0});  // drawing at x lands at x + 10
  TOwned<TwkRegion> region(NewObject<TwkRegion>(0, 0, 5, 5));
  Canvas->SetClipRegion(region.get(), roSet, TwkRegionDisposal::Keep, TwkClipOrigin::Consider);
  EXPECT_EQ(region->BoundsRect(), (TRect{0, 0, 5, 5}));
  EXPECT_EQ(ClipBounds(), (TRect{10, 0, 15, 5}));
}

TEST_F(GraphicsCanvasClipTest, AHalfVisibleRectIsVisibleButNotFullyVisible) {
  Canvas->IntersectClipRect(TRect{0, 0, 20, 20});
  const TRect half{10, 10, 30, 30};
  EXPECT_TRUE(Canvas->RectVisible(half));
  EXPECT_FALSE(Canvas->RectFullyVisible(half));
  EXPECT_TRUE(Canvas->RectFullyVisible(TRect{2, 2, 20, 20}));
}

TEST_F(GraphicsCanvasClipTest, PathBecomesARegionInTheCallersCoordinates) {
  Canvas->SetWindowOrg(TPoint{-4, 0});
  Canvas->BeginPath();
  Canvas->Rectangle(0, 0, 10, 10);
  Canvas->EndPath();
  TOwned<TwkRegion> logical(Canvas->PathToRegion(TwkClipOrigin::Consider));
  EXPECT_EQ(logical->BoundsRect().Left, 0);
}

using GraphicsCanvasStateTest = TCanvasFixture;

TEST_F(GraphicsCanvasStateTest, RestoreStateBringsBackToolsAndTheDC) {
  Canvas->Font()->SetColor(clRed);
  Canvas->Brush()->SetColor(clBlue);
  Canvas->Pen()->SetWidth(1);
  Canvas->SaveState();
  EXPECT_EQ(Canvas->Canvas()->LockCount(), 1);
  Canvas->Font()->SetColor(clGreen);
  Canvas->Brush()->SetColor(clYellow);
  Canvas->Pen()->SetWidth(3);
  Canvas->SetWindowOrg(TPoint{7, 7});
  Canvas->RestoreState();
  EXPECT_EQ(Canvas->Font()->Color(), clRed);
  EXPECT_EQ(Canvas->Brush()->Color(), clBlue);
  EXPECT_EQ(Canvas->Pen()->Width(), 1);
  EXPECT_EQ(Canvas->WindowOrg(), (TPoint{0, 0}));
  EXPECT_EQ(Canvas->Canvas()->LockCount(), 0);
}

TEST_F(GraphicsCanvasStateTest, RestoresOnEmptyStacksDoNothing) {
  Canvas->IntersectClipRect(TRect{0, 0, 20, 20});
  Canvas->Font()->SetColor(clGreen);
  Canvas->RestoreDC();
  Canvas->RestoreClipRegion();
  Canvas->RestoreState();
  EXPECT_EQ(ClipBounds(), (TRect{0, 0, 20, 20}));
  EXPECT_EQ(Canvas->Font()->Color(), clGreen);
  EXPECT_EQ(Canvas->Canvas()->LockCount(), 0);
}

TEST_F(GraphicsCanvasStateTest, FontAngleSetsEscapementAndTrueTypeOnlyForATurn) {
  LOGFONTW lf{};
  GetObjectW(Canvas->Font()->Handle(), sizeof(lf), &lf);
  const BYTE precision = lf.lfOutPrecision;
  Canvas->SetFontAngle(0);
  GetObjectW(Canvas->Font()->Handle(), sizeof(lf), &lf);
  EXPECT_EQ(lf.lfEscapement, 0);
  EXPECT_EQ(lf.lfOutPrecision, precision);
  Canvas->SetFontAngle(90);
  GetObjectW(Canvas->Font()->Handle(), sizeof(lf), &lf);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfOutPrecision, OUT_TT_ONLY_PRECIS);
}

TEST_F(GraphicsCanvasStateTest, ParamsCarryBrushFontAndTextColour) {
  TOwned<TFont> font(NewObject<TFont>());
  font->SetHeight(-20);
  TwkViewParams params{nullptr, clLime, font.get(), clMaroon};
  Canvas->SetParams(params);
  TwkViewParams back;
  Canvas->GetParams(back);
  EXPECT_EQ(back.Color, clLime);
  EXPECT_EQ(back.TextColor, clMaroon);
  EXPECT_EQ(back.Font->Height(), -20);
}

TEST(GraphicsPaintCanvasTest, EndPaintWithoutBeginPaintDoesNothing) {
  TOwned<TwkPaintCanvas> paint(NewObject<TwkPaintCanvas>());
  paint->EndPaint();
  EXPECT_EQ(paint->Counter(), 0);
  EXPECT_EQ(paint->Canvas(), nullptr);
}

TEST(GraphicsPaintCanvasTest, ADCLevelTakesOverTheSelectedToolsAndLeavesTheDCAsItWas) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 20, 20);
  HGDIOBJ oldBitmap = SelectObject(dc, bmp);
  HFONT font = CreateFontW(-17, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(1, 2, 3));
  HPEN pen = CreatePen(PS_DOT, 1, RGB(4, 5, 6));
  HGDIOBJ oldFont = SelectObject(dc, font), oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  SetTextColor(dc, RGB(7, 8, 9));
  SetROP2(dc, R2_XORPEN);
  TScopeExit cleanup([&] {
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBitmap);
    DeleteObject(font);
    DeleteObject(brush);
    DeleteObject(pen);
    DeleteObject(bmp);
    DeleteDC(dc);
  });

  TOwned<TwkPaintCanvas> paint(NewObject<TwkPaintCanvas>());
  paint->BeginPaint(dc);
  EXPECT_EQ(paint->Font()->Height(), -17);
  EXPECT_EQ(paint->Font()->Color(), static_cast<TColor>(RGB(7, 8, 9)));
  EXPECT_EQ(paint->Brush()->Style(), bsCross);
  EXPECT_EQ(paint->Brush()->Color(), static_cast<TColor>(RGB(1, 2, 3)));
  EXPECT_EQ(paint->Pen()->Style(), psDot);
  EXPECT_EQ(paint->Pen()->Color(), static_cast<TColor>(RGB(4, 5, 6)));
  EXPECT_EQ(paint->Pen()->Mode(), pmXor);
  paint->Font()->SetHeight(-30);
  paint->TextOut(0, 0, u"A");
  paint->SetWindowOrg(TPoint{3, 3});
  paint->EndPaint();
  EXPECT_EQ(paint->Canvas(), nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  POINT org{};
  GetWindowOrgEx(dc, &org);
  EXPECT_EQ(org.x, 0);
}

TEST(GraphicsPaintCanvasTest, LevelsNestAndTheArrayGrowsByFour) {
  TOwned<TBitmap> bitmap(NewObject<TBitmap>(8, 8));
  TOwned<TwkPaintCanvas> paint(NewObject<TwkPaintCanvas>());
  TCanvas* outer = bitmap->Canvas();
  paint->BeginPaint(outer);
  EXPECT_EQ(paint->SavedStatesCapacity(), 4);
  for (int i = 0; i < 3; ++i) paint->BeginPaint(outer->Handle());
  EXPECT_EQ(paint->SavedStatesCapacity(), 4);
  paint->BeginPaint(outer->Handle());
  EXPECT_EQ(paint->SavedStatesCapacity(), 8);
  EXPECT_EQ(paint->Counter(), 5);
  for (int i = 0; i < 4; ++i) paint->EndPaint();
  EXPECT_EQ(paint->Canvas(), outer);
  paint->EndPaint();
  EXPECT_EQ(paint->Canvas(), nullptr);
  EXPECT_EQ(outer->LockCount(), 0);
}

TEST(GraphicsScreenCanvasTest, TheDesktopDCIsHeldOnlyUntilDormant) {
  TOwned<TwkScreenCanvas> screen(NewObject<TwkScreenCanvas>());
  EXPECT_FALSE(screen->HandleAllocated());
  EXPECT_NE(screen->Handle(), nullptr);
  EXPECT_GT(screen->Canvas()->TextWidth(u"Wide text"), 0);
  screen->Dormant();
  EXPECT_FALSE(screen->HandleAllocated());
  EXPECT_NE(screen->Handle(), nullptr);
}

TEST(GraphicsGlobalCanvasTest, TheGlobalsAnswerNilOnceTheUnitEnded) {
  TwkScreenCanvas* screen = wkGlobalScreenCanvas();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(wkGlobalScreenCanvas(), screen);
  ASSERT_NE(wkGlobalPaintCanvas(), nullptr);
  kit::FinalizeGraphicsUnit();
  EXPECT_EQ(wkGlobalScreenCanvas(), nullptr);
  EXPECT_EQ(wkGlobalPaintCanvas(), nullptr);
  kit::InitializeGraphicsUnit();
  EXPECT_NE(wkGlobalPaintCanvas(), nullptr);
}

}  // namespace
