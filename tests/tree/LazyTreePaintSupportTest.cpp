// The painter's small questions and drawings: line images, dotted lines,
// the right-to-left shift, the rows' extent, the expand buttons, vertical
// alignment, erasing and tree-line pieces.
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

class LazyTreePaintSupport : public TLazyTreeTest {
 protected:
  static void SetPaintOption(TTestTree* t, TLTPaintOption o, bool on) {
    TLTPaintOptions p = t->TreeOptions()->PaintOptions();
    if (on) p.Include(o);
    else p.Exclude(o);
    t->TreeOptions()->SetPaintOptions(p);
  }
  // A bitmap of `w` x `h` filled white, with a paint record on it.
  struct TCanvasUnderTest {
    TOwned<TBitmap> Bitmap;
    TLTPaintInfo Info;
  };
  static TCanvasUnderTest NewCanvas(Integer w, Integer h) {
    TCanvasUnderTest c{MakeOwned<TBitmap>(w, h), {}};
    c.Bitmap->Canvas()->Brush()->SetColor(clWhite);
    c.Bitmap->Canvas()->FillRect(TRect{0, 0, w, h});
    c.Info.Canvas = c.Bitmap->Canvas();
    return c;
  }
  static bool IsBlack(TCanvas* c, Integer x, Integer y) { return ColorToRGB(c->Pixels(x, y)) == 0; }
};

TEST_F(LazyTreePaintSupport, TopLevelLineImagesFollowTheirPlaceAmongTheRootsChildren) {
  TTestTree* t = NewTree();
  SetPaintOption(t, toShowRoot, true);
  SetPaintOption(t, toShowTreeLines, true);
  PLazyNode lone = t->AddChild(nullptr);
  TLineImage image;
  t->BuildLineImage(lone, image);
  EXPECT_EQ(image, TLineImage{ltRight});
  PLazyNode second = t->AddChild(nullptr);
  PLazyNode third = t->AddChild(nullptr);
  struct Case {
    PLazyNode Node;
    TLTLineType Expected;
  };
  for (const Case& k : {Case{lone, ltBottomRight}, Case{second, ltTopDownRight}, Case{third, ltTopRight}}) {
    t->BuildLineImage(k.Node, image);
    EXPECT_EQ(image, TLineImage{k.Expected});
  }
  // Without the root's level a top-level node has no entry, children
  // above or not.
  SetPaintOption(t, toShowRoot, false);
  for (bool above : {false, true}) {
    SetPaintOption(t, toChildrenAbove, above);
    t->BuildLineImage(second, image);
    EXPECT_TRUE(image.empty());
  }
}

TEST_F(LazyTreePaintSupport, ADeepNodesLineImageCarriesOnlyTheLinesThatGoOn) {
  TTestTree* t = NewTree();
  SetPaintOption(t, toShowRoot, true);
  SetPaintOption(t, toShowTreeLines, true);
  // The last top-level node, whose child has a later sibling, and its
  // grandchild as the last child.
  t->AddChild(nullptr);
  PLazyNode top = t->AddChild(nullptr);
  PLazyNode parent = t->AddChild(top);
  t->AddChild(top);
  PLazyNode node = t->AddChild(parent);
  TLineImage image;
  EXPECT_EQ(t->BuildLineImage(node, image), 0);
  EXPECT_EQ(image, (TLineImage{ltNone, ltTopDown, ltTopRight}));
  // Selected ancestors are counted; the node's own selection is not.
  t->Select(top);
  t->Select(parent);
  t->Select(node);
  EXPECT_EQ(t->BuildLineImage(node, image), 2);
  // Without tree lines only the indentation remains.
  SetPaintOption(t, toShowTreeLines, false);
  TLineImage fresh;
  t->BuildLineImage(node, fresh);
  EXPECT_EQ(fresh, TLineImage(3, ltNone));
}

TEST_F(LazyTreePaintSupport, DottedLinesIncludeBothEndsInEitherOrder) {
  TTestTree* t = NewShownTree();
  t->SetLineStyle(lsSolid);
  t->BuildButtonBitmaps(false, true);
  ASSERT_NE(t->DottedBrush(), nullptr);
  TCanvasUnderTest c = NewCanvas(16, 16);
  c.Info.Canvas->Font()->SetColor(clBlack);
  t->DrawDottedHorzLine(c.Info, 10, 4, 3);
  t->DrawDottedVertLine(c.Info, 12, 6, 1);
  for (Integer x = 0; x < 16; ++x) EXPECT_EQ(IsBlack(c.Info.Canvas, x, 3), x >= 4 && x <= 10) << x;
  for (Integer y = 0; y < 16; ++y) EXPECT_EQ(IsBlack(c.Info.Canvas, 1, y), y >= 6 && y <= 12) << y;
  EXPECT_FALSE(IsBlack(c.Info.Canvas, 4, 2));
  EXPECT_FALSE(IsBlack(c.Info.Canvas, 4, 4));
}

TEST_F(LazyTreePaintSupport, TheDottedPatternLeavesEveryOtherPixel) {
  TTestTree* t = NewShownTree();
  t->BuildButtonBitmaps(false, true);
  TCanvasUnderTest c = NewCanvas(16, 4);
  c.Info.Canvas->Font()->SetColor(clBlack);
  t->DrawDottedHorzLine(c.Info, 0, 15, 1);
  int black = 0;
  for (Integer x = 0; x < 16; ++x) {
    black += IsBlack(c.Info.Canvas, x, 1) ? 1 : 0;
    if (x > 0) {
      EXPECT_NE(IsBlack(c.Info.Canvas, x, 1), IsBlack(c.Info.Canvas, x - 1, 1)) << x;
    }
  }
  EXPECT_EQ(black, 8);
}

TEST_F(LazyTreePaintSupport, RightToLeftShiftTakesTheHeaderBeyondTheRangeAndTheScrollBar) {
  TTestTree* t = NewShownTree();
  t->SetBounds(0, 0, 200, 100);
  t->SetHeaderRectForTest(TRect{0, 0, 500, 17});
  t->SetRangeX(300);
  t->SetRangeY(50);
  EXPECT_EQ(t->GetRightToLeftShift(false), 200);
  EXPECT_EQ(t->GetRightToLeftShift(true), 200);
  t->SetRangeY(5000);
  const Integer bar = GetSystemMetrics(SM_CXVSCROLL);
  ASSERT_EQ(bar, 17);
  EXPECT_EQ(t->GetRightToLeftShift(false), 200);
  EXPECT_EQ(t->GetRightToLeftShift(true), 183);
  // A header narrower than range and bar: the bar alone.
  t->SetHeaderRectForTest(TRect{0, 0, 310, 17});
  EXPECT_EQ(t->GetRightToLeftShift(false), 17);
}

TEST_F(LazyTreePaintSupport, RowsRightExtentIsTheMarginForAnEmptyTreeAndReachesTheDeepestRow) {
  TTestTree* t = NewShownTree();
  EXPECT_EQ(t->GetRowsRightExtent(), t->Margin());
  PLazyNode a = t->AddChild(nullptr);
  t->AddChild(a);
  t->SetExpanded(a, true);
  // With the root's level the child stands two indents in.
  EXPECT_EQ(t->GetRowsRightExtent(), 2 * 18 + t->Margin());
}

TEST_F(LazyTreePaintSupport, TriangleButtonsPointDownWhenOpenAndRightWhenClosed) {
  TTestTree* t = NewShownTree();
  t->SetButtonStyle(bsTriangle);
  TCanvas* minus = t->MinusBitmap()->Canvas();
  TCanvas* plus = t->PlusBitmap()->Canvas();
  ASSERT_EQ(t->MinusBitmap()->Width(), 9);
  struct Case {
    TCanvas* Canvas;
    Integer X, Y;
    bool Black;
  };
  for (const Case& k : {Case{minus, 0, 2, true}, Case{minus, 8, 2, true}, Case{minus, 4, 6, true},
                        Case{minus, 4, 4, true}, Case{minus, 4, 0, false}, Case{minus, 0, 6, false},
                        Case{plus, 2, 0, true}, Case{plus, 6, 4, true}, Case{plus, 2, 8, true},
                        Case{plus, 4, 4, true}, Case{plus, 0, 4, false}, Case{plus, 7, 0, false}})
    EXPECT_EQ(IsBlack(k.Canvas, k.X, k.Y), k.Black) << (k.Canvas == minus ? "minus " : "plus ") << k.X << "," << k.Y;
}

TEST_F(LazyTreePaintSupport, ShadedButtonsComeFromTheirBitmaps) {
  TTestTree* t = NewShownTree();
  t->SetButtonFillMode(fmShaded);
  EXPECT_EQ(t->PlusBitmap()->Width(), 9);
  EXPECT_EQ(t->PlusBitmap()->Height(), 9);
  // The plus carries a vertical stroke the minus has not.
  EXPECT_TRUE(IsBlack(t->PlusBitmap()->Canvas(), 4, 2));
  EXPECT_FALSE(IsBlack(t->MinusBitmap()->Canvas(), 4, 2));
}

TEST_F(LazyTreePaintSupport, ProportionalAlignmentCentresTheButtonInARowWithoutImages) {
  TTestTree* t = NewShownTree();
  t->BuildButtonBitmaps(true, false);
  PLazyNode n = t->AddChild(nullptr);
  ASSERT_EQ(n->Align, 50);
  Integer vAlign = 0, buttonY = 0;
  t->ComputeNodeVerticalAlignment(false, false, n, vAlign, buttonY);
  EXPECT_EQ(vAlign, 9);
  // 9 high in 18: 5 above, 4 below.
  EXPECT_EQ(buttonY, 5);
  t->SetNodeAlignment(naFromTop);
  n->Align = 3;
  t->ComputeNodeVerticalAlignment(false, false, n, vAlign, buttonY);
  EXPECT_EQ(vAlign, 3);
  t->SetNodeAlignment(naFromBottom);
  t->ComputeNodeVerticalAlignment(false, false, n, vAlign, buttonY);
  EXPECT_EQ(vAlign, 15);
}

TEST_F(LazyTreePaintSupport, AnIndentOf17DrawsTheVerticalLineAtItsRoundedHalf) {
  TTestTree* t = NewShownTree();
  t->SetLineStyle(lsSolid);
  t->BuildButtonBitmaps(false, true);
  t->SetIndent(17);
  TCanvasUnderTest c = NewCanvas(40, 20);
  c.Info.Canvas->Font()->SetColor(clBlack);
  t->DrawTreeLinePiece(c.Info, 0, 0, 18, 9, ltTopRight, false);
  EXPECT_TRUE(IsBlack(c.Info.Canvas, 8, 0));
  EXPECT_FALSE(IsBlack(c.Info.Canvas, 9, 0));
  // The stub runs from the half to the indent's end at the alignment line.
  EXPECT_TRUE(IsBlack(c.Info.Canvas, 17, 9));
  EXPECT_FALSE(IsBlack(c.Info.Canvas, 18, 9));
  EXPECT_FALSE(IsBlack(c.Info.Canvas, 8, 12));
}

TEST_F(LazyTreePaintSupport, ATransparentStaticBackgroundIsMaskedToItsRow) {
  TTestTree* t = NewShownTree();
  t->SetColor(clWhite);
  // A 30x30 picture: red with a magenta key corner.
  TOwned<TBitmap> picture = MakeOwned<TBitmap>(30, 30);
  picture->Canvas()->Brush()->SetColor(clRed);
  picture->Canvas()->FillRect(TRect{0, 0, 30, 30});
  picture->Canvas()->Brush()->SetColor(clFuchsia);
  picture->Canvas()->FillRect(TRect{0, 0, 5, 30});
  picture->SetTransparentColor(clFuchsia);
  picture->SetTransparent(true);
  t->Background()->SetBitmap(picture.get());
  TCanvasUnderTest c = NewCanvas(40, 40);
  c.Info.Canvas->Brush()->SetColor(clBlue);
  c.Info.Canvas->FillRect(TRect{0, 0, 40, 40});
  // The row from y 10 to 20 of the tree, drawn at the bitmap's top.
  t->PaintStaticBackground(t->Background(), c.Info.Canvas, TRect{0, 0, 40, 10}, TPoint{0, 10});
  EXPECT_EQ(ColorToRGB(c.Info.Canvas->Pixels(10, 5)), ColorToRGB(clRed));
  // The key colour shows the row's own colour, and nothing below the row changes.
  EXPECT_EQ(ColorToRGB(c.Info.Canvas->Pixels(2, 5)), ColorToRGB(clWhite));
  EXPECT_EQ(ColorToRGB(c.Info.Canvas->Pixels(35, 5)), ColorToRGB(clWhite));
  EXPECT_EQ(ColorToRGB(c.Info.Canvas->Pixels(10, 12)), ColorToRGB(clBlue));
}

TEST_F(LazyTreePaintSupport, PlacingImagesTakesTheirRoomFromTheNearEdge) {
  TTestTree* t = NewTree();
  TOwned<TImageList> images = MakeOwned<TImageList>(static_cast<TComponent*>(nullptr));
  images->SetWidth(16);
  images->SetHeight(16);
  TRect r{10, 0, 100, 18};
  TLTImageInfo info;
  t->PlaceCellImage(images.get(), bdLeftToRight, 9, r, info);
  EXPECT_EQ(info.XPos, 10);
  EXPECT_EQ(info.YPos, 1);
  EXPECT_EQ(r.Left, 28);
  t->PlaceCellImage(images.get(), bdRightToLeft, 9, r, info);
  EXPECT_EQ(info.XPos, 84);
  EXPECT_EQ(r.Right, 82);
}

}  // namespace
}  // namespace tree_test
