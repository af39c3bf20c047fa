// Regions, the canvas's clip arithmetic and save stacks, and the shared
// screen and paint canvases.

#include <gtest/gtest.h>

#include "kit/core/Classes.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

using namespace kit;

namespace {

// A 40 x 40 bitmap and a kit canvas over its canvas.
struct TCanvasFixture : ::testing::Test {
  // Declared before the canvas so that it is destroyed after it. The kit canvas draws on this
  // bitmap's canvas.
  TOwned<TBitmap> Bitmap{NewObject<TBitmap>()};
  TOwned<TwkCanvas> Canvas;
  void SetUp() override {
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(40, 40);
    Canvas.reset(NewObject<TwkCanvas>(Bitmap->Canvas()));
  }
  // With Ignore the clip comes back in device coordinates. Under a window origin of (5, 5), a clip
  // set to (5, 5, 10, 10) reads as (0, 0, 5, 5).
  TRect ClipBounds() {
    TOwned<TwkRegion> clip(Canvas->GetClipRegion(TwkClipOrigin::Ignore));
    return clip->BoundsRect();
  }
  // GetClipRgn needs an existing region to copy into. It answers 1 when an explicit clip is set, 0
  // when there is none and -1 on an error.
  bool HasClip() {
    TOwned<TwkRegion> probe(NewObject<TwkRegion>());
    return GetClipRgn(Canvas->Handle(), probe->Handle()) == 1;
  }
};

// A request for 0 to 10 gives bounds of 1 to 10. Right and bottom are exclusive, so x = 9 is still
// inside and x = 10 is not. Callers who need the full left and top edge have to allow for that
// pixel.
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
  // The region starts as 0 to 20 and the other one is 10 to 30. Each row names a point that must
  // be in the result and one that must not. For rgoAdd, (5, 25) lies in the joint bounds but in
  // neither square, so a result that merely took the bounds would fail.
  const TCase cases[] = {
      {rgoSet, {15, 15}, {5, 5}},
      {rgoAdd, {25, 25}, {5, 25}},
      {rgoSubtract, {5, 5}, {15, 15}},
      {rgoIntersect, {15, 15}, {5, 5}},
  };
  for (const TCase& c : cases) {
    TOwned<TwkRegion> r(NewObject<TwkRegion>(0, 0, 20, 20));
    // The new region has no other owner. With Destroy, Combine frees it, so the caller must not
    // use it again.
    r->Combine(NewObject<TwkRegion>(10, 10, 30, 30), c.Operation, TwkRegionDisposal::Destroy);
    EXPECT_TRUE(r->PtInRegion(c.Inside)) << int(c.Operation);
    EXPECT_FALSE(r->PtInRegion(c.Outside)) << int(c.Operation);
  }
  TOwned<TwkRegion> kept(NewObject<TwkRegion>(10, 10, 30, 30));
  TOwned<TwkRegion> r(NewObject<TwkRegion>());
  // Keep is needed here because TOwned frees this region later. With Destroy it would be freed
  // twice.
  r->Combine(kept.get(), rgoSet, TwkRegionDisposal::Keep);
  EXPECT_TRUE(r->IsEqual(kept.get()));
}

TEST(GraphicsRegionTest, EmptyRegionsAreEqualAndNilIsNot) {
  TOwned<TwkRegion> a(NewObject<TwkRegion>());
  // A rectangle with Left = Right gives an empty region whatever its height, equal to one created
  // empty.
  TOwned<TwkRegion> b(NewObject<TwkRegion>(5, 5, 5, 9));
  EXPECT_TRUE(a->IsEmpty());
  EXPECT_EQ(a->BoundsRect(), (TRect{0, 0, 0, 0}));
  EXPECT_TRUE(a->IsEqual(b.get()));
  // The cast says which type of argument the null stands for. A null region is unequal even to an
  // empty one.
  EXPECT_FALSE(a->IsEqual(static_cast<TwkRegion*>(nullptr)));
}

using GraphicsCanvasClipTest = TCanvasFixture;

TEST_F(GraphicsCanvasClipTest, NoClipReadsAsThirtyThousandSquare) {
  // The bounds are the same before and after the save and restore, so HasClip is what tells "no
  // clip" from an explicit one of that size.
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
  // With the origin at (5, 5), device = logical - 5. The rectangle 5 to 10 therefore clips the
  // device area 0 to 5.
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
  // Here the origin moves between save and restore and is not put back. The restored clip has to
  // read 0 to 20 in the new logical coordinates, so it is asked for with Consider.
  Canvas->SetWindowOrg(TPoint{3, 0});
  Canvas->RestoreClipRegion();
  TOwned<TwkRegion> logical(Canvas->GetClipRegion(TwkClipOrigin::Consider));
  EXPECT_EQ(logical->BoundsRect(), (TRect{0, 0, 20, 20}));
}

// Without a clip there is nothing to subtract from, so the square of 30000 takes its place. The
// outer bounds stay, the hole at (15, 15) is cut out, and 29999 is the last coordinate still
// inside.
TEST_F(GraphicsCanvasClipTest, SubtractWithoutClipLeavesTheSquareMinusTheRegion) {
  Canvas->SetClipRegion(NewObject<TwkRegion>(10, 10, 20, 20), rgoSubtract, TwkRegionDisposal::Destroy,
                        TwkClipOrigin::Consider);
  TOwned<TwkRegion> clip(Canvas->GetClipRegion(TwkClipOrigin::Ignore));
  EXPECT_EQ(clip->BoundsRect(), (TRect{0, 0, 30000, 30000}));
  EXPECT_FALSE(clip->PtInRegion(15, 15));
  EXPECT_TRUE(clip->PtInRegion(5, 5));
  EXPECT_TRUE(clip->PtInRegion(29999, 29999));
}

// The region is given in drawing coordinates, so 0 to 5 has to clip device columns 10 to 15. The
// caller's region must read 0 to 5 afterwards, so no shift made on the way may remain in it.
TEST_F(GraphicsCanvasClipTest, SetClipRegionWithOriginKeepsAKeptRegionWhereItWas) {
  Canvas->SetWindowOrg(TPoint{-10, 0});  // drawing at x lands at x + 10
  TOwned<TwkRegion> region(NewObject<TwkRegion>(0, 0, 5, 5));
  Canvas->SetClipRegion(region.get(), rgoSet, TwkRegionDisposal::Keep, TwkClipOrigin::Consider);
  EXPECT_EQ(region->BoundsRect(), (TRect{0, 0, 5, 5}));
  EXPECT_EQ(ClipBounds(), (TRect{10, 0, 15, 5}));
}

// The clip is 0 to 20 and the rectangle 10 to 30, so only a quarter of it shows. Right and bottom
// are exclusive, so a rectangle that ends at 20 still fits fully.
TEST_F(GraphicsCanvasClipTest, AHalfVisibleRectIsVisibleButNotFullyVisible) {
  Canvas->IntersectClipRect(TRect{0, 0, 20, 20});
  const TRect half{10, 10, 30, 30};
  EXPECT_TRUE(Canvas->RectVisible(half));
  EXPECT_FALSE(Canvas->RectFullyVisible(half));
  EXPECT_TRUE(Canvas->RectFullyVisible(TRect{2, 2, 20, 20}));
}

TEST_F(GraphicsCanvasClipTest, PathBecomesARegionInTheCallersCoordinates) {
  // The path's left edge, drawn at 0, lands on device column 4. Consider has to take that shift
  // out again.
  Canvas->SetWindowOrg(TPoint{-4, 0});
  Canvas->BeginPath();
  Canvas->Rectangle(0, 0, 10, 10);
  Canvas->EndPath();
  TOwned<TwkRegion> logical(Canvas->PathToRegion(TwkClipOrigin::Consider));
  EXPECT_EQ(logical->BoundsRect().Left, 0);
}

using GraphicsCanvasStateTest = TCanvasFixture;

// SaveState keeps both the tools and the state of the DC, which is why the window origin comes
// back too. It also holds one lock on the underlying canvas until RestoreState, so each save needs
// its restore.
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

// A restore without a save must leave the clip, the tools and the lock count alone. Above all it
// must not take the lock count below 0.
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

// lfEscapement counts tenths of a degree, so 90 degrees become 900. A turned font also asks for
// TrueType outlines, as raster fonts cannot be turned freely. An angle of 0 must leave the
// precision as it was, so ordinary text keeps its font.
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
  // The text colour travels in the params beside the font, so the font itself need not carry
  // clMaroon.
  TwkViewParams params{nullptr, clLime, font.get(), clMaroon};
  Canvas->SetParams(params);
  TwkViewParams back;
  Canvas->GetParams(back);
  EXPECT_EQ(back.Color, clLime);
  EXPECT_EQ(back.TextColor, clMaroon);
  EXPECT_EQ(back.Font->Height(), -20);
}

// No level is open, so the counter has to stay at 0 and not drop to -1.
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
  // The old objects go back into the DC before the tools are deleted, as GDI does not free an
  // object that is still selected. The guard is declared before the paint canvas, so the canvas is
  // destroyed first, while the DC still exists.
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
  // Opening a level on a bare DC reads what is selected there: the hatch brush becomes bsCross,
  // the dotted pen psDot and R2_XORPEN pmXor. Font colour comes from the DC's text colour, since a
  // GDI font has none.
  paint->BeginPaint(dc);
  EXPECT_EQ(paint->Font()->Height(), -17);
  EXPECT_EQ(paint->Font()->Color(), static_cast<TColor>(RGB(7, 8, 9)));
  EXPECT_EQ(paint->Brush()->Style(), bsCross);
  EXPECT_EQ(paint->Brush()->Color(), static_cast<TColor>(RGB(1, 2, 3)));
  EXPECT_EQ(paint->Pen()->Style(), psDot);
  EXPECT_EQ(paint->Pen()->Color(), static_cast<TColor>(RGB(4, 5, 6)));
  EXPECT_EQ(paint->Pen()->Mode(), pmXor);
  // Changing the font and drawing with it, then moving the origin, gives EndPaint something to
  // undo. The checks afterwards compare handles, so the very same objects have to be selected
  // again, not equal ones.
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
  // This level is opened on a canvas and the later ones on its DC handle. The first level makes
  // room for four, three more fill it, and the fifth extends it to eight.
  paint->BeginPaint(outer);
  EXPECT_EQ(paint->SavedStatesCapacity(), 4);
  for (int i = 0; i < 3; ++i) paint->BeginPaint(outer->Handle());
  EXPECT_EQ(paint->SavedStatesCapacity(), 4);
  paint->BeginPaint(outer->Handle());
  EXPECT_EQ(paint->SavedStatesCapacity(), 8);
  EXPECT_EQ(paint->Counter(), 5);
  for (int i = 0; i < 4; ++i) paint->EndPaint();
  // Four of the five levels are closed, so the canvas of the first one is current again.
  EXPECT_EQ(paint->Canvas(), outer);
  paint->EndPaint();
  EXPECT_EQ(paint->Canvas(), nullptr);
  // Each lock that a level put on the outer canvas has been released.
  EXPECT_EQ(outer->LockCount(), 0);
}

TEST(GraphicsPaintCanvasTest, APaintCanvasFreedWithOpenLevelsFreesTheirCanvases) {
  TOwned<TBitmap> bitmap(NewObject<TBitmap>(8, 8));
  TOwned<TwkPaintCanvas> paint(NewObject<TwkPaintCanvas>());
  paint->BeginPaint(bitmap->Canvas()->Handle());
  // Both levels are open on bare DCs and are never ended, so freeing the paint canvas has to free
  // what they hold. The bitmap is declared first and outlives it.
  paint->BeginPaint(bitmap->Canvas()->Handle());
  paint.reset();  // the leak check of the sanitizer build sees the rest
}

// The DC is fetched on the first request for Handle, and Dormant gives it up. The object stays
// usable: the next request fetches a DC again.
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
  // This destroys the globals, so the pointer fetched above must not be used from here on. The
  // unit is started again below because later tests in the same program need it.
  kit::FinalizeGraphicsUnit();
  EXPECT_EQ(wkGlobalScreenCanvas(), nullptr);
  EXPECT_EQ(wkGlobalPaintCanvas(), nullptr);
  kit::InitializeGraphicsUnit();
  EXPECT_NE(wkGlobalPaintCanvas(), nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing and text

namespace {

// The background of each test bitmap. A pixel that still has this colour was not drawn on.
constexpr TColor Paper = static_cast<TColor>(0x00FFFFFF);

// A 48 x 48 white bitmap with a kit canvas, read back as pixels.
struct TDrawFixture : TCanvasFixture {
  // Does not call the base version but does the same work with a larger bitmap, then fills it so
  // that later pixel checks start from a known colour.
  void SetUp() override {
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(48, 48);
    Canvas.reset(NewObject<TwkCanvas>(Bitmap->Canvas()));
    Canvas->FillRect(TRect{0, 0, 48, 48}, Paper);
  }
  TColor At(int x, int y) { return Bitmap->Canvas()->Pixels(x, y); }
};

using GraphicsCanvasDrawTest = TDrawFixture;

TEST(GraphicsTextFlagsTest, TheFlagWordBecomesDrawTextFlags) {
  struct TCase {
    Integer Flags;
    UINT Expected;
  };
  // DT_NOPREFIX is set unless wktfShowPrefix is given, so an "&" prints as it is by default. Left
  // and top add no bits. Word break brings DT_EDITCONTROL, which also breaks inside long words,
  // unless wktfDontBreakChars is set. wktfNoFullWidthCharBreak on its own is dropped, as the last
  // row but one shows.
  const TCase cases[] = {
      {0, DT_NOPREFIX},
      {wktfLeft | wktfTop, DT_NOPREFIX},
      {wktfRight | wktfBottom, DT_NOPREFIX | DT_RIGHT | DT_BOTTOM},
      {wktfCenterX | wktfCenterY | wktfSingleLine, DT_NOPREFIX | DT_CENTER | DT_VCENTER | DT_SINGLELINE},
      {wktfShowPrefix | wktfNoClip | wktfExpandTabs, DT_NOCLIP | DT_EXPANDTABS},
      {wktfWordBreak, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL},
      {wktfWordBreak | wktfDontBreakChars, DT_NOPREFIX | DT_WORDBREAK},
      {wktfWordBreak | wktfDontBreakChars | wktfNoFullWidthCharBreak,
       DT_NOPREFIX | DT_WORDBREAK | DT_NOFULLWIDTHCHARBREAK},
      {wktfNoFullWidthCharBreak, DT_NOPREFIX},
      {wktfEndEllipsis | wktfPathEllipsis | wktfCalcRect,
       DT_NOPREFIX | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_CALCRECT},
  };
  for (const TCase& c : cases) EXPECT_EQ(wkTextFlagsToDrawTextFlags(c.Flags), c.Expected) << std::hex << c.Flags;
}

TEST_F(GraphicsCanvasDrawTest, AFrameWiderThanTheRectFillsItAndNoneChangesNothing) {
  // A width of 30 in a rectangle of 10 has to be limited: the inside fills up and column 20 stays
  // paper.
  Canvas->FrameRect(TRect{10, 10, 20, 20}, clRed, 30);
  for (int x : {10, 15, 19}) EXPECT_EQ(At(x, 15), clRed) << x;
  EXPECT_EQ(At(20, 15), Paper);
  Canvas->Brush()->SetColor(clBlue);
  // With clNone nothing may change, not even the clip, although the last argument asks for the
  // frame to be excluded from it.
  Canvas->FrameRect(TRect{0, 0, 48, 48}, clNone, 2, wkAllBorders, true);
  EXPECT_EQ(Canvas->Brush()->Color(), clBlue);
  EXPECT_FALSE(HasClip());
  // The last argument takes the drawn strips out of the clip, so later drawing cannot cover them.
  // The inside of the rectangle stays visible.
  Canvas->FrameRect(TRect{30, 30, 40, 40}, clGreen, 2, TwkBorders{bLeft, bBottom}, true);
  EXPECT_FALSE(Canvas->RectVisible(TRect{30, 30, 31, 31}));
  EXPECT_TRUE(Canvas->RectVisible(TRect{35, 32, 36, 33}));
  // The clip has to go before pixels are read, as GDI reports no colour for a pixel outside it.
  SelectClipRgn(Canvas->Handle(), nullptr);
  EXPECT_EQ(At(31, 33), clGreen);
  EXPECT_EQ(At(35, 39), clGreen);
  // Column 38 belongs to the right side, which was not asked for.
  EXPECT_EQ(At(38, 31), Paper);
}

// The tile is chosen by the canvas position modulo 16, not by the distance from the rectangle's
// corner. The fill starting at (10, 10) begins with tile pixel (10, 10), column 16 starts a new
// tile at 0, and 39 gives 39 - 32 = 7. Neighbouring fills therefore join without a seam.
TEST_F(GraphicsCanvasDrawTest, ATiledFillStaysAlignedToTheCanvas) {
  TOwned<TBitmap> tile(NewObject<TBitmap>());
  tile->SetPixelFormat(pf32bit);
  tile->SetSize(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) tile->Canvas()->SetPixels(x, y, static_cast<TColor>(RGB(x * 10, y * 10, 77)));
  Canvas->FillRect(TRect{10, 10, 40, 40}, tile.get());
  struct TCase {
    int X, Y, TileX, TileY;
  };
  for (const TCase& c : {TCase{10, 10, 10, 10}, TCase{15, 12, 15, 12}, TCase{16, 10, 0, 10}, TCase{32, 16, 0, 0},
                         TCase{39, 39, 7, 7}})
    EXPECT_EQ(At(c.X, c.Y), static_cast<TColor>(RGB(c.TileX * 10, c.TileY * 10, 77))) << c.X << "," << c.Y;
  EXPECT_EQ(At(9, 20), Paper);
  EXPECT_EQ(At(40, 20), Paper);
  EXPECT_EQ(At(20, 40), Paper);
}

TEST_F(GraphicsCanvasDrawTest, EdgesTakeTheirSystemColours) {
  struct TCase {
    bool Sunken, Outer;
    TColor LeftTop, RightBottom;
  };
  // Which colour goes to left and top and which to right and bottom depends on both flags. They
  // are system colours, so ColorToRGB resolves them before they are compared with pixels. The
  // right and bottom strips lie at 19, one before the exclusive edge.
  const TCase cases[] = {{true, true, clBtnShadow, clBtnHighlight},
                         {true, false, cl3DDkShadow, cl3DLight},
                         {false, true, cl3DLight, cl3DDkShadow},
                         {false, false, clBtnHighlight, clBtnShadow}};
  for (const TCase& c : cases) {
    Canvas->DrawEdge(TRect{4, 4, 20, 20}, c.Sunken, c.Outer);
    EXPECT_EQ(At(4, 10), ColorToRGB(c.LeftTop));
    EXPECT_EQ(At(10, 4), ColorToRGB(c.LeftTop));
    EXPECT_EQ(At(19, 10), ColorToRGB(c.RightBottom));
    EXPECT_EQ(At(10, 19), ColorToRGB(c.RightBottom));
    EXPECT_EQ(At(19, 4), ColorToRGB(c.RightBottom));  // the later strip wins the corner
  }
}

TEST_F(GraphicsCanvasDrawTest, AFocusRectOfTheBottomOnlyDotsTheBottomOnly) {
  Canvas->DrawFocusRectEx(TRect{4, 4, 24, 24}, TwkBorders{bBottom});
  int dark = 0;
  for (int x = 4; x < 24; ++x) dark += At(x, 23) != Paper;
  // The bottom row has 20 pixels and about every second one is dotted, so 8 leaves some room for
  // where the pattern begins.
  EXPECT_GE(dark, 8);
  // Stops before row 23, which holds the dots, and checks that the other three sides stay clean.
  for (int i = 4; i < 23; ++i) {
    ASSERT_EQ(At(4, i), Paper) << i;
    ASSERT_EQ(At(23, i), Paper) << i;
    ASSERT_EQ(At(i, 4), Paper) << i;
  }
  // An empty set of borders is allowed. The next call excludes the top strip alone, so the row at
  // 39 stays visible.
  Canvas->DrawFocusRectEx(TRect{4, 4, 24, 24}, TwkBorders{});
  Canvas->DrawFocusRectEx(TRect{30, 30, 40, 40}, TwkBorders{bTop}, true);
  EXPECT_FALSE(Canvas->RectVisible(TRect{30, 30, 40, 31}));
  EXPECT_TRUE(Canvas->RectVisible(TRect{30, 39, 40, 40}));
}

// The arguments after the rectangle are the start angle and the sweep, in degrees. A sweep of 0
// and one of 360 end at the same point, and GDI draws a whole ellipse when both radials meet. The
// empty pie therefore has to be caught by its angle.
TEST_F(GraphicsCanvasDrawTest, APieByAngleDrawsWholeForAFullTurnAndNothingForNoSweep) {
  Canvas->Brush()->SetColor(clRed);
  Canvas->Pen()->SetColor(clRed);
  Canvas->Pie(TRect{0, 0, 20, 20}, 10, 0);
  EXPECT_EQ(At(10, 10), Paper);
  Canvas->Pie(TRect{0, 0, 20, 20}, 0, 360);
  for (const TPoint p : {TPoint{4, 10}, TPoint{15, 10}, TPoint{10, 4}, TPoint{10, 15}})
    EXPECT_EQ(At(p.X, p.Y), clRed) << p.X << "," << p.Y;
  // A quarter from three to twelve o'clock fills only the top right.
  Canvas->Brush()->SetColor(clBlue);
  Canvas->Pen()->SetColor(clBlue);
  Canvas->Pie(TRect{24, 0, 44, 20}, 0, 90);
  EXPECT_EQ(At(38, 5), clBlue);
  EXPECT_EQ(At(29, 15), Paper);
}

TEST_F(GraphicsCanvasDrawTest, DisabledTextIsAHighlightCopyOffsetUnderAShadowCopy) {
  // Without smoothing each pixel of a letter has exactly the font's colour, so the text can be
  // found again by comparing colours.
  wkSetFontNonAntialiased(Canvas->Font());
  Canvas->Font()->SetColor(clBlack);
  Canvas->Brush()->SetStyle(bsClear);
  TRect r{2, 2, 46, 20};
  Canvas->DrawTexT(u"Hg", r, wktfLeft | wktfTop | wktfSingleLine, true);
  // The places the enabled text covers serve as the pattern for the disabled text drawn at the
  // same position.
  std::vector<TPoint> ink;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      if (At(x, y) == clBlack) ink.push_back(TPoint{x, y});
  ASSERT_FALSE(ink.empty());

  Canvas->FillRect(TRect{0, 0, 48, 48}, clBtnFace);
  // Set again after the fill, so that the check of the style at the end starts from a known value.
  Canvas->Brush()->SetStyle(bsClear);
  // DrawTexT takes the rectangle by reference and can move it, so it is set anew before the second
  // call.
  r = TRect{2, 2, 46, 20};
  Canvas->DrawTexT(u"Hg", r, wktfLeft | wktfTop | wktfSingleLine, false);
  for (const TPoint& p : ink) ASSERT_EQ(At(p.X, p.Y), ColorToRGB(clBtnShadow)) << p.X << "," << p.Y;
  int highlights = 0;
  // The highlight lies one pixel right and down and is drawn first. The shadow covers part of it,
  // so some pixels are enough and not every one has to match.
  for (const TPoint& p : ink) highlights += At(p.X + 1, p.Y + 1) == ColorToRGB(clBtnHighlight);
  EXPECT_GT(highlights, 0);
  EXPECT_EQ(Canvas->Brush()->Style(), bsClear);
  EXPECT_EQ(Canvas->Font()->Color(), clBlack);
}

TEST_F(GraphicsCanvasDrawTest, SingleLineTextIsClippedOnlyWhenItDoesNotFit) {
  wkSetFontNonAntialiased(Canvas->Font());
  Canvas->Font()->SetColor(clBlack);
  Canvas->Brush()->SetStyle(bsClear);
  // Six pixels are too few for four wide letters, so without clipping ink would appear from column
  // 8 on.
  TRect narrow{2, 2, 8, 20};
  Canvas->DrawTexT(u"WWWW", narrow, wktfLeft | wktfSingleLine, true);
  for (int y = 0; y < 20; ++y)
    for (int x = 8; x < 48; ++x) ASSERT_EQ(At(x, y), Paper) << x << "," << y;
  // Right alignment of text that fits moves it to end at the right edge.
  TRect wide{0, 24, 46, 44};
  Canvas->DrawTexT(u"I", wide, wktfRight | wktfSingleLine, true);
  // The rectangle comes back with Left moved to where the text begins, 46 minus its width.
  EXPECT_EQ(wide.Left, 46 - Canvas->TextWidth(u"I"));
}

// The rectangle shrinks to the size of the text and moves to the edge or the centre asked for.
// Centred, half of the space left over goes before the text: 190 is the width from 10 to 200 and
// 90 the height from 10 to 100.
TEST_F(GraphicsCanvasDrawTest, TextExtentPlacesTheMeasuredTextByTheAlignment) {
  const TSize size = Canvas->TextExtent(u"Abc");
  TRect r{10, 10, 200, 100};
  Canvas->TextExtent(u"Abc", r, wktfRight | wktfBottom | wktfSingleLine);
  EXPECT_EQ(r, (TRect{200 - size.cx, 100 - size.cy, 200, 100}));
  r = TRect{10, 10, 200, 100};
  Canvas->TextExtent(u"Abc", r, wktfCenterX | wktfCenterY | wktfSingleLine);
  EXPECT_EQ(r.Left, 10 + (190 - size.cx) / 2);
  EXPECT_EQ(r.Top, 10 + (90 - size.cy) / 2);
}

TEST_F(GraphicsCanvasDrawTest, WrappedTextMovesDownForBottomAlignment) {
  const Integer lineHeight = Canvas->TextHeight(u"Zq");
  // One line of text in a height of 100: at the bottom it starts at 100 - lineHeight, centred at
  // half of that.
  TRect r{0, 0, 200, 100};
  Canvas->AlignMultiLineTextRectVertically(r, u"one", vaBottom, true, false);
  EXPECT_EQ(r.Top, 100 - lineHeight);
  r = TRect{0, 0, 200, 100};
  Canvas->AlignMultiLineTextRectVertically(r, u"one", vaCenter, true, false);
  EXPECT_EQ(r.Top, (100 - lineHeight) / 2);
  // With the further arguments the result follows the whole lines that the rectangle can hold, not
  // the single line of the text. Ten lines leave 5 pixels, and one more is taken off, so Top is 4.
  r = TRect{0, 0, 200, 10 * lineHeight + 5};
  Canvas->AlignMultiLineTextRectVertically(r, u"one", vaBottom, true, false, false, false, true);
  EXPECT_EQ(r.Top, 5 - 1);  // ten whole lines fit; disabled text takes one pixel more
}

TEST_F(GraphicsCanvasDrawTest, StringBoundsBreakAtSpacesAndLineBreaks) {
  const Integer a = Canvas->TextWidth(u"aaaa");
  std::vector<TRect> bounds;
  // The width of a + 2 holds the first word but not both, so the break falls at the space. The
  // second line begins where the first one ends.
  Canvas->GetTextStringsBounds(u"aaaa bbbb", TRect{0, 0, a + 2, 200}, wktfLeft | wktfWordBreak, true, bounds);
  ASSERT_EQ(bounds.size(), 2u);
  EXPECT_EQ(bounds[0].Left, 0);
  EXPECT_EQ(bounds[1].Top, bounds[0].Bottom);
  // Right-aligned lines drop the space they break at.
  bounds.clear();
  Canvas->GetTextStringsBounds(u"aaaa bbbb", TRect{0, 0, a + 2, 200}, wktfRight | wktfWordBreak, true, bounds);
  ASSERT_EQ(bounds.size(), 2u);
  // The line is exactly as wide as "aaaa" and starts at (a + 2) - a = 2. With the space counted
  // in, it would start further left.
  EXPECT_EQ(bounds[0], (TRect{2, 0, a + 2, bounds[0].Bottom}));
  bounds.clear();
  // Both "\r\n" and "\n\r" count as one break. Taken singly, they would give empty lines between
  // the letters and more than three bounds.
  Canvas->GetTextStringsBounds(u"x\r\ny\n\rz", TRect{0, 0, 200, 200}, wktfRight | wktfWordBreak, true, bounds);
  ASSERT_EQ(bounds.size(), 3u);
  EXPECT_EQ(bounds[2].Right, 200);
  // A word longer than the width is cut, a character at least a line.
  bounds.clear();
  // One pixel is narrower than any letter here. Each line still takes one character, or the
  // splitting would never get to the end. The flags hold no word break, yet the text is split.
  Canvas->GetTextStringsBounds(u"WWW", TRect{0, 0, 1, 200}, wktfLeft, true, bounds);
  EXPECT_EQ(bounds.size(), 3u);
}

TEST(GraphicsBitmapTransformTest, RotationsAndFlipsMoveThePixels) {
  // 2 wide, 3 high: a b / c d / e f
  TOwned<TBitmap> b(NewObject<TBitmap>());
  // Numbers the pixels 1 to 6 in the red channel, row by row. It runs before each case because the
  // operations change the bitmap itself, and a quarter turn also swaps its width and height.
  auto make = [&] {
    b->SetPixelFormat(pf32bit);
    b->SetSize(2, 3);
    int v = 1;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 2; ++x) b->Canvas()->SetPixels(x, y, static_cast<TColor>(RGB(v++, 0, 0)));
  };
  // Takes the size from the bitmap each time, so a turned picture reads as two rows of three. Red
  // is the lowest byte of a TColor.
  auto rows = [&] {
    std::vector<std::vector<int>> out(static_cast<size_t>(b->Height()));
    for (int y = 0; y < b->Height(); ++y)
      for (int x = 0; x < b->Width(); ++x) out[static_cast<size_t>(y)].push_back(b->Canvas()->Pixels(x, y) & 0xFF);
    return out;
  };
  // These operations work on the bitmap passed to them, so the canvas is made with nothing beneath
  // it.
  TOwned<TwkCanvas> c(NewObject<TwkCanvas>(nullptr));
  using TRows = std::vector<std::vector<int>>;
  struct TCase {
    TwkRotationAngle Angle;
    bool Flip;
    TRows Expected;
  };
  // raPlus90 turns counterclockwise: the right column 2, 4, 6 becomes the top row. raMinus90 puts
  // the left column there, read upwards as 5, 3, 1. The flip with ra0 reverses the rows, and ra0
  // without it changes nothing.
  const TCase cases[] = {
      {raPlus90, false, {{2, 4, 6}, {1, 3, 5}}},
      {raMinus90, false, {{5, 3, 1}, {6, 4, 2}}},
      {ra180, false, {{6, 5}, {4, 3}, {2, 1}}},
      {ra0, true, {{5, 6}, {3, 4}, {1, 2}}},
      {ra0, false, {{1, 2}, {3, 4}, {5, 6}}},
  };
  for (const TCase& k : cases) {
    make();
    c->RotateBitmap(b.get(), k.Angle, k.Flip);
    EXPECT_EQ(rows(), k.Expected) << int(k.Angle) << k.Flip;
  }
  make();
  c->FlipHorizontally(b.get());
  EXPECT_EQ(rows(), (TRows{{2, 1}, {4, 3}, {6, 5}}));
}

}  // namespace

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "kit/internal/GraphicsInternal.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Png.h"
#include "GalleryDir.h"

namespace {

TEST_F(GraphicsCanvasDrawTest, TransparentDrawBlendsWithOrWithoutTheSystemBlend) {
  TOwned<TBitmap> red(NewObject<TBitmap>());
  red->SetPixelFormat(pf32bit);
  red->SetSize(8, 8);
  red->Canvas()->Brush()->SetColor(clRed);
  red->Canvas()->FillRect(TRect{0, 0, 8, 8});
  ASSERT_NE(kit_detail::gAlphaBlend, nullptr);
  // Drawn once through the system function and then, with the pointer emptied, through the kit's
  // own blend. Both have to give the same picture.
  Canvas->TransparentDraw(0, 0, red.get(), 128);
  const kit_detail::TAlphaBlend bound = kit_detail::gAlphaBlend;
  kit_detail::gAlphaBlend = nullptr;
  // Puts the pointer back at the end of the test, however it is left, so that later tests blend
  // through the system again.
  TScopeExit restore([&] { kit_detail::gAlphaBlend = bound; });
  Canvas->TransparentDraw(20, 0, red.get(), 128);
  for (int x : {0, 20}) {
    const TColor c = At(x + 3, 3);
    EXPECT_EQ(GetRValue(c), 255) << x;
    // Half-transparent red over white: red stays 255, and green keeps 255 * (255 - 128) / 255 =
    // 127. One step either way is allowed because the two ways may round differently.
    EXPECT_NEAR(GetGValue(c), 127, 1) << x;
    EXPECT_NEAR(GetBValue(c), 127, 1) << x;
  }
}

TEST_F(GraphicsCanvasDrawTest, AGlyphDrawsWithoutItsTransparentColour) {
  TOwned<TBitmap> glyph(NewObject<TBitmap>(8, 8));
  glyph->Canvas()->Brush()->SetColor(clFuchsia);
  glyph->Canvas()->FillRect(TRect{0, 0, 8, 8});
  glyph->Canvas()->Brush()->SetColor(clNavy);
  glyph->Canvas()->FillRect(TRect{2, 2, 6, 6});
  glyph->SetTransparentColor(clFuchsia);
  // Drawn at (4, 4), so canvas pixel (7, 7) shows glyph pixel (3, 3), inside the navy square. With
  // clNone the background shows through where the glyph is fuchsia, and with a colour that area is
  // painted.
  Canvas->DrawGlyph(4, 4, glyph.get(), true, clNone);
  EXPECT_EQ(At(4, 4), Paper);
  EXPECT_EQ(At(7, 7), clNavy);
  Canvas->DrawGlyph(20, 4, glyph.get(), true, clYellow);
  EXPECT_EQ(At(20, 4), clYellow);
  Canvas->DrawGlyph(32, 4, glyph.get(), false, clNone);
  EXPECT_EQ(At(32, 4), Paper);
  EXPECT_NE(At(35, 7), clNavy);  // disabled: grey, not the glyph's own colour
  EXPECT_NE(At(35, 7), Paper);
}

TEST_F(GraphicsCanvasDrawTest, TurnedTextRunsUpTheRectangle) {
  wkSetFontNonAntialiased(Canvas->Font());
  Canvas->Font()->SetColor(clBlack);
  Canvas->Brush()->SetStyle(bsClear);
  TRect r{4, 2, 24, 46};
  Canvas->DrawTexT(u"WWWW", r, wktfLeft | wktfSingleLine, true, raPlus90);
  // The starting values lie outside the picture on the opposite side. If no black pixel is found,
  // bottom stays -1 and the check below ends the test.
  int top = 48, bottom = -1, right = -1;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      if (At(x, y) == clBlack) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        right = std::max(right, x);
      }
  ASSERT_GE(bottom, 0);
  // Subtracting the rectangle's left edge, 4, from the rightmost ink gives the width to compare
  // the height with.
  EXPECT_GT(bottom - top, right - 4);  // taller than wide
  EXPECT_GT(bottom, 30);               // starting from the bottom
}

// ---------------------------------------------------------------------------
// A picture of what the canvas draws, for a person to look at.

TEST(GraphicsGallery, CanvasDrawing) {
  TOwned<TBitmap> picture(NewObject<TBitmap>());
  picture->SetPixelFormat(pf32bit);
  picture->SetSize(400, 300);
  TOwned<TwkCanvas> c(NewObject<TwkCanvas>(picture->Canvas()));
  c->FillRect(TRect{0, 0, 400, 300}, clBtnFace);

  // Frames and edges.
  c->FrameRect(TRect{10, 10, 60, 40}, clNavy, 3);
  c->FrameRect(TRect{70, 10, 120, 40}, clMaroon, 2, TwkBorders{bLeft, bBottom});
  c->DrawComplexFrame(TRect{130, 10, 180, 40}, clBtnHighlight, clBtnShadow, wkAllBorders, 2);
  // Each full edge takes two calls, the outer line first and then the inner one in a rectangle one
  // pixel smaller on every side.
  c->DrawEdge(TRect{190, 10, 240, 40}, true, true);
  c->DrawEdge(TRect{191, 11, 239, 39}, true, false);
  c->DrawEdge(TRect{250, 10, 300, 40}, false, true);
  c->DrawEdge(TRect{251, 11, 299, 39}, false, false);
  c->DrawFocusRectEx(TRect{310, 10, 390, 40}, TwkBorders{bBottom, bLeft});

  // Tiled fill: two neighbours stay aligned.
  TOwned<TBitmap> tile(NewObject<TBitmap>());
  tile->SetPixelFormat(pf32bit);
  tile->SetSize(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      tile->Canvas()->SetPixels(x, y, ((x / 4 + y / 4) % 2) ? clTeal : static_cast<TColor>(RGB(x * 16, 200, y * 16)));
  c->FillRect(TRect{10, 50, 55, 100}, tile.get());
  // Begins at column 55, which is tile column 55 - 48 = 7, and so continues the pattern of the
  // fill to its left.
  c->FillRect(TRect{55, 50, 100, 100}, tile.get());

  // Pies.
  c->Brush()->SetColor(clRed);
  c->Pie(TRect{110, 50, 160, 100}, 0, 360);
  c->Brush()->SetColor(clBlue);
  c->Pie(TRect{170, 50, 220, 100}, 30, 120);
  c->Brush()->SetColor(clGreen);
  c->Pie(TRect{230, 50, 280, 100}, 200, 250);
  TOwned<TwkRegion> rounded(TwkRegion::CreateRoundCorners(290, 50, 390, 100, 20, 20));
  c->DrawRegion(rounded.get(), clYellow, clOlive, 2, 2);

  // Text: plain, disabled, aligned and turned.
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(clBlack);
  TRect r{10, 110, 200, 130};
  c->DrawTexT(u"Enabled text", r, wktfLeft | wktfSingleLine, true);
  r = TRect{10, 132, 200, 152};
  c->DrawTexT(u"Disabled text", r, wktfLeft | wktfSingleLine, false);
  r = TRect{10, 154, 200, 174};
  c->FrameRect(r, clGray);
  // Cleared again after the frame, so the text does not paint a background behind itself.
  c->Brush()->SetStyle(bsClear);
  c->DrawTexT(u"Right, ellipsis at the end of a long line", r, wktfRight | wktfSingleLine | wktfEndEllipsis, true);
  r = TRect{10, 176, 200, 216};
  c->DrawTexT(u"Wrapped text in a box, centred vertically", r, wktfCenterX | wktfCenterY | wktfWordBreak, true);
  r = TRect{210, 110, 230, 215};
  c->DrawTexT(u"Up the side", r, wktfLeft | wktfSingleLine, true, raPlus90);
  r = TRect{235, 110, 255, 215};
  c->DrawTexT(u"Down the side", r, wktfLeft | wktfSingleLine, true, raMinus90);
  r = TRect{260, 110, 390, 130};
  c->DrawTexT(u"Upside down", r, wktfLeft | wktfSingleLine, true, ra180);

  // Smooth resize of a small picture.
  TOwned<TBitmap> small(NewObject<TBitmap>());
  small->SetPixelFormat(pf32bit);
  small->SetSize(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) small->Canvas()->SetPixels(x, y, ((x + y) % 2) ? clWhite : clPurple);
  TOwned<TBitmap> large(NewObject<TBitmap>());
  large->SetPixelFormat(pf32bit);
  large->SetSize(64, 64);
  // The target gets its size before the call, and that sets the scale: 8 to 64 pixels, eight times
  // as large.
  wkLanczosResizeBitmap(small.get(), large.get(), TwkResizeMode::Force);
  c->Draw(270, 140, small.get());
  c->Draw(290, 140, large.get());

  // The six looks of a soft-edged alpha image and of a masked one over a
  // checkerboard, then the alpha image stretched, plain and smooth.
  for (int y = 220; y < 300; y += 8)
    for (int x = 0; x < 400; x += 8) c->FillRect(TRect{x, y, x + 8, y + 8}, ((x + y) / 8) % 2 ? clWhite : clSilver);
  TOwned<TwkBitmap32> disc(TwkBitmap32::CreateSize(16, 16));
  TRGBColors px(256);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // The distance is taken from the centre between pixels 7 and 8. The alpha is full up to 6.5
      // pixels from there and gone at 7.5. For pixel (1, 7) the distance is 6.52, so a is 0.98 and
      // the alpha 250.
      const double d = std::hypot(x - 7.5, y - 7.5);
      const double a = std::clamp(7.5 - d, 0.0, 1.0);
      const auto alpha = static_cast<BYTE>(a * 255);
      // Premultiplied: a red-to-blue ramp scaled by alpha.
      px[static_cast<size_t>(y * 16 + x)] =
          RGBQUAD{BYTE(x * 16 * a), BYTE(60 * a), BYTE((255 - x * 16) * a), alpha};
    }
  disc->SetBitmapColors(px);
  TOwned<TCustomImageList> alphaList(TCustomImageList::CreateSize(16, 16));
  // Set before the picture is added, so that the list has 32 bits for each pixel and room for the
  // alpha channel.
  alphaList->SetColorDepth(cd32Bit);
  alphaList->Add(disc.get(), nullptr);
  TOwned<TBitmap> masked(NewObject<TBitmap>());
  masked->SetPixelFormat(pf24bit);
  masked->SetSize(16, 16);
  masked->Canvas()->Brush()->SetColor(clFuchsia);
  masked->Canvas()->FillRect(TRect{0, 0, 16, 16});
  masked->Canvas()->Brush()->SetColor(clNavy);
  masked->Canvas()->Pen()->SetColor(clYellow);
  masked->Canvas()->Rectangle(2, 2, 14, 14);
  TOwned<TCustomImageList> maskedList(TCustomImageList::CreateSize(16, 16));
  maskedList->SetColorDepth(cd24Bit);
  // Fuchsia becomes the transparent part, so of this picture the list shows the navy square with
  // its yellow border.
  maskedList->AddMasked(masked.get(), clFuchsia);
  const HDC dc = picture->Canvas()->Handle();
  // Runs through the modes as consecutive numbers and draws them 30 pixels apart. The outer
  // rectangles are 22 wide, so neighbours do not touch.
  for (int mode = idmNormal; mode <= idmShadowed; ++mode) {
    const int x = 10 + mode * 30;
    wkDrawGlyphOrImage(dc, TRect{x, 228, x + 16, 244}, TRect{x - 2, 226, x + 20, 248}, nullptr, alphaList.get(), 0,
                       static_cast<TwkImageDrawMode>(mode), false, nullptr, clNone);
    wkDrawGlyphOrImage(dc, TRect{x, 256, x + 16, 272}, TRect{x - 2, 254, x + 20, 276}, nullptr, maskedList.get(), 0,
                       static_cast<TwkImageDrawMode>(mode), false, nullptr, clNone);
  }
  // A 16 x 16 image in a 64 x 64 rectangle is enlarged four times, first plain and then, with the
  // flag set, smooth.
  wkDrawGlyphOrImage(dc, TRect{200, 226, 264, 290}, TRect{200, 226, 264, 290}, nullptr, alphaList.get(), 0,
                     idmNormal, false, nullptr, clNone);
  wkDrawGlyphOrImage(dc, TRect{280, 226, 344, 290}, TRect{280, 226, 344, 290}, nullptr, alphaList.get(), 0,
                     idmNormal, true, nullptr, clNone);
  wkDrawHatchOverRect(dc, TRect{350, 226, 390, 290}, clNavy, clWhite, 4, 160, 60);

  const std::filesystem::path path = GalleryDir() / "kit_graphics.png";
  ASSERT_TRUE(SavePng(picture->Handle(), UTF8ToString(path.string())));
}

}  // namespace
