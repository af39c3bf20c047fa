// The owner-drawn tree: cells, widths, margins and hints come from its
// events, and nothing is drawn or measured without them.
#include <algorithm>

#include "tests/tree/LazyTreeFixture.h"
#include "tree/LazyDrawTree.h"

namespace tree_test {
namespace {

class TOpenDrawTree : public TCustomLazyDrawTree {
  QM_CLASS(TOpenDrawTree, TCustomLazyDrawTree)
 public:
  explicit TOpenDrawTree(TComponent* owner) : TCustomLazyDrawTree(owner) {}
  using TCustomLazyDrawTree::DoDrawHint;
  using TCustomLazyDrawTree::DoGetCellContentMargin;
  using TCustomLazyDrawTree::DoGetHintSize;
  using TCustomLazyDrawTree::DoGetNodeWidth;
};
QM_CLASS_IMPL(TOpenDrawTree)

class LazyDrawTree : public TLazyTreeTest {
 protected:
  TOpenDrawTree* NewDrawTree() {
    TForm* f = NewForm(300, 200);
    auto* t = Add<TOpenDrawTree>(f);
    t->SetBounds(0, 0, 200, 120);
    t->SetColor(clWhite);
    t->HandleNeeded();
    t->SetRootNodeCount(2);
    Pump();
    return t;
  }
  void TearDown() override {
    for (TOpenDrawTree* t : FDrawn) {
      t->OnDrawNode = nullptr;
      t->OnGetNodeWidth = nullptr;
    }
    TLazyTreeTest::TearDown();
  }
  static int NotWhite(TBitmap* b, const TRect& r) {
    int n = 0;
    for (Integer y = r.Top; y < std::min(r.Bottom, b->Height()); ++y)
      for (Integer x = r.Left; x < std::min(r.Right, b->Width()); ++x)
        n += ColorToRGB(b->Canvas()->Pixels(x, y)) != ColorToRGB(clWhite);
    return n;
  }
  static TOwned<TBitmap> PaintInto(TBaseLazyTree* t) {
    TOwned<TBitmap> b = MakeOwned<TBitmap>(t->ClientWidth(), t->ClientHeight());
    t->PaintTree(b->Canvas(), TRect{0, 0, b->Width(), b->Height()}, TPoint{0, 0},
                 TLTInternalPaintOptions{poBackground, poColumnColor, poDrawSelection, poGridLines});
    return b;
  }
  std::vector<TOpenDrawTree*> FDrawn;
};

TEST_F(LazyDrawTree, WithoutOnDrawNodeTheCellsStayEmptyAndWithItTheHandlerDrawsEachCell) {
  TOpenDrawTree* t = NewDrawTree();
  FDrawn.push_back(t);
  const Integer contentLeft = t->Margin() + static_cast<Integer>(t->Indent());
  const TRect content{contentLeft, 0, t->ClientWidth(), t->ClientHeight()};
  TOwned<TBitmap> empty = PaintInto(t);
  EXPECT_EQ(NotWhite(empty.get(), content), 0);

  std::vector<PLazyNode> drawn;
  t->OnDrawNode = [&](TBaseLazyTree* sender, const TLTPaintInfo& info) {
    EXPECT_EQ(sender, t);
    EXPECT_EQ(info.Column, ColumnNone);
    drawn.push_back(info.Node);
    info.Canvas->Brush()->SetColor(clRed);
    info.Canvas->FillRect(TRect{info.ContentRect.Left, info.ContentRect.Top + 2, info.ContentRect.Left + 20,
                                info.ContentRect.Bottom - 2});
  };
  TOwned<TBitmap> painted = PaintInto(t);
  EXPECT_EQ(drawn, (std::vector<PLazyNode>{t->GetFirst(), t->GetFirst()->NextSibling}));
  EXPECT_GT(NotWhite(painted.get(), content), 2 * 20 * 10);
}

TEST_F(LazyDrawTree, ANodesWidthIsTwoTextMarginsUnlessTheHandlerSaysOtherwise) {
  TOpenDrawTree* t = NewDrawTree();
  FDrawn.push_back(t);
  PLazyNode n = t->GetFirst();
  t->SetTextMargin(6);
  EXPECT_EQ(t->DoGetNodeWidth(n, ColumnNone), 12);
  TCanvas* seen = nullptr;
  t->OnGetNodeWidth = [&](TBaseLazyTree*, TCanvas* canvas, PLazyNode node, TColumnIndex column, Integer& width) {
    seen = canvas;
    EXPECT_EQ(node, n);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(width, 12);
    width = 99;
  };
  EXPECT_EQ(t->DoGetNodeWidth(n, 2), 99);
  EXPECT_EQ(seen, t->Canvas());
  TOwned<TBitmap> other = MakeOwned<TBitmap>(4, 4);
  t->DoGetNodeWidth(n, 2, other->Canvas());
  EXPECT_EQ(seen, other->Canvas());
}

TEST_F(LazyDrawTree, MarginsAndHintsComeFromTheirEvents) {
  TOpenDrawTree* t = NewDrawTree();
  PLazyNode n = t->GetFirst();
  EXPECT_EQ(t->DoGetCellContentMargin(n, 0, ccmtTopLeftOnly), (TPoint{0, 0}));
  t->OnGetCellContentMargin = [&](TBaseLazyTree*, TCanvas* canvas, PLazyNode node, TColumnIndex,
                                  TLTCellContentMarginType type, TPoint& margin) {
    EXPECT_EQ(canvas, t->Canvas());
    EXPECT_EQ(node, n);
    margin = type == ccmtTopLeftOnly ? TPoint{3, 4} : TPoint{5, 6};
  };
  EXPECT_EQ(t->DoGetCellContentMargin(n, 0, ccmtTopLeftOnly), (TPoint{3, 4}));
  EXPECT_EQ(t->DoGetCellContentMargin(n, 0), (TPoint{5, 6}));

  TRect size{0, 0, 10, 10};
  t->DoGetHintSize(n, 1, size);
  EXPECT_EQ(size, (TRect{0, 0, 10, 10}));
  t->OnGetHintSize = [&](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TRect& r) {
    EXPECT_EQ(node, n);
    EXPECT_EQ(column, 1);
    r.Right = 80;
  };
  t->DoGetHintSize(n, 1, size);
  EXPECT_EQ(size, (TRect{0, 0, 80, 10}));

  TOwned<TBitmap> hint = MakeOwned<TBitmap>(80, 10);
  TRect drawnIn;
  t->OnDrawHint = [&](TBaseLazyTree*, TCanvas* canvas, PLazyNode node, const TRect& r, TColumnIndex column) {
    EXPECT_EQ(canvas, hint->Canvas());
    EXPECT_EQ(node, n);
    EXPECT_EQ(column, 1);
    drawnIn = r;
  };
  t->DoDrawHint(hint->Canvas(), n, size, 1);
  EXPECT_EQ(drawnIn, size);
  t->OnGetCellContentMargin = nullptr;
  t->OnGetHintSize = nullptr;
  t->OnDrawHint = nullptr;
}

}  // namespace
}  // namespace tree_test
