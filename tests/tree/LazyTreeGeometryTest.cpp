// Display rectangles, the node at a position, hit tests, the width a
// column needs and measured heights.
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// Checks the tree's geometry in pixels on a shown tree, because client size and hit tests need a
// real window. Most expected numbers follow from rows 18 high and indents 18 wide, so row i covers
// 18 * i to 18 * i + 17 unless a test changes a height. Tests that need a certain shape start from
// an empty tree and add their nodes by hand.
class LazyTreeGeometry : public TLazyTreeTest {
 protected:
  // A shown tree, 200 wide, of `count` top-level nodes 18 high.
  TTestTree* NewRowTree(int count) {
    TTestTree* t = NewShownTree();
    t->SetBounds(0, 0, 200, 120);
    // A count of 0 leaves the tree empty for tests that add their own nodes.
    t->SetRootNodeCount(static_cast<uint32_t>(count));
    return t;
  }
  static void AddOption(TTestTree* t, TLTMiscOption o) {
    // The option is joined to the current set, so the defaults and earlier additions stay in
    // force.
    t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + TLTMiscOptions{o});
  }
  static void AddOption(TTestTree* t, TLTPaintOption o) {
    t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + TLTPaintOptions{o});
  }
};

TEST_F(LazyTreeGeometry, ANodeUnderACollapsedParentHasAnEmptyRectangleEvenWhenItIsExpanded) {
  TTestTree* t = NewRowTree(0);
  PLazyNode parent = t->AddChild(nullptr);
  PLazyNode child = t->AddChild(parent);
  t->AddChild(child);
  // The child is expanded while its parent is still collapsed: its own state must not make it
  // count as displayed.
  t->SetExpanded(child, true);
  EXPECT_EQ(t->GetDisplayRect(child, ColumnNone, false), TRect{});
  t->SetExpanded(parent, true);
  const TRect r = t->GetDisplayRect(child, ColumnNone, false);
  // Once the parent opens, the child is the second row, 18 to 36, and without the text-only flag
  // the rectangle spans the whole client width.
  EXPECT_EQ(r, (TRect{0, 18, t->ClientWidth(), 36}));
}

TEST_F(LazyTreeGeometry, RowsFollowTheVerticalOffsetAndTextStartsAfterIndentAndMargin) {
  TTestTree* t = NewRowTree(0);
  PLazyNode a = t->AddChild(nullptr);
  PLazyNode b = t->AddChild(a);
  t->SetExpanded(a, true);
  // A height other than 18 shows that b's top, 30, is taken from a's real height and not from a
  // row count.
  t->SetNodeHeight(a, 30);
  // The text rectangle of a node two levels in: root indent, its level, the margin.
  AddOption(t, toShowRoot);
  const TRect text = t->GetDisplayRect(b, ColumnNone, true);
  EXPECT_EQ(text.Left, 2 * 18 + t->Margin());
  EXPECT_EQ(text.Top, 30);
  // The base tree's text has no width: the rectangle shrinks to it.
  EXPECT_EQ(text.Right, text.Left);
}

TEST_F(LazyTreeGeometry, GetNodeAtFindsRowsByPositionAndGivesNilBelowTheLast) {
  TTestTree* t = NewRowTree(3);
  PLazyNode first = t->GetFirst();
  PLazyNode second = t->GetNext(first);
  struct Case {
    Integer Y;
    PLazyNode Expected;
    Integer Top;
  };
  // Three rows cover 0 to 53, so 17 and 18 lie on either side of the first border and 54 is the
  // first position past the end. A negative position still gives the first node, with top 0.
  for (const Case& k : {Case{-5, first, 0}, Case{0, first, 0}, Case{17, first, 0}, Case{18, second, 18},
                        Case{53, t->GetLast(), 36}, Case{54, nullptr, 0}}) {
    Integer top = -1;
    EXPECT_EQ(t->GetNodeAt(0, k.Y, true, top), k.Expected) << k.Y;
    // When no node is found the top is not checked, so the 0 in the last case means nothing.
    if (k.Expected) {
      EXPECT_EQ(top, k.Top) << k.Y;
    }
  }
}

TEST_F(LazyTreeGeometry, HitPositionsInsideARowByWhereThePointLies) {
  TTestTree* t = NewRowTree(0);
  AddOption(t, toCheckSupport);
  AddOption(t, toShowRoot);
  // The expected check box area depends on the images, so stop here if there are none.
  ASSERT_NE(t->CheckImages(), nullptr);
  PLazyNode leaf = t->AddChild(nullptr);
  PLazyNode parent = t->AddChild(nullptr);
  t->AddChild(parent);
  t->SetCheckType(leaf, ctCheckBox);
  const Integer margin = t->Margin();
  struct Case {
    PLazyNode Node;
    Integer X;
    THitPositions Expected;
  };
  // The leaf is row 0 and the parent row 1, which starts at 18; 5 and 20 therefore lie inside
  // their rows.
  const Integer parentY = 20;
  for (const Case& k : {
           // The button area of a leaf is only indent.
           Case{leaf, 10, THitPositions{hiOnItem, hiOnItemIndent}},
           // The last pixels of a parent's indent are its button.
           Case{parent, 16, THitPositions{hiOnItem, hiOnItemButton, hiOnItemButtonExact}},
           Case{parent, 2, THitPositions{hiOnItem, hiOnItemButton}},
           // Left of the check box inside the margin.
           Case{leaf, 18 + margin - 1, THitPositions{hiOnItem, hiOnItemCheckbox}},
           Case{leaf, 18 + margin + 3, THitPositions{hiOnItem, hiOnItemCheckbox}},
           // Past the empty text.
           Case{leaf, 150, THitPositions{hiOnItem, hiOnItemRight}},
       }) {
    THitInfo hit;
    // The indent fills X 0 to 17 and the margin begins at 18, which is why the check box cases
    // count from there.
    t->GetHitTestInfoAt(k.X, k.Node == leaf ? 5 : parentY, true, hit);
    EXPECT_EQ(hit.HitNode, k.Node) << k.X;
    EXPECT_EQ(hit.HitPositions, k.Expected) << k.X;
    EXPECT_EQ(hit.HitColumn, ColumnNone);
  }
}

TEST_F(LazyTreeGeometry, PointsOutsideTheTreeAndBelowTheRowsSayWhere) {
  TTestTree* t = NewRowTree(2);
  struct Case {
    Integer X, Y;
    THitPositions Expected;
  };
  // The right and bottom cases are measured from the client size, which need not equal the bounds
  // set on the tree. Y 40 is inside the client area but past the two rows, which end at 36.
  for (const Case& k : {Case{-1, 5, THitPositions{hiToLeft}}, Case{5, -1, THitPositions{hiAbove}},
                        Case{-1, -1, THitPositions{hiToLeft, hiAbove}},
                        Case{t->ClientWidth() + 1, 5, THitPositions{hiToRight}},
                        Case{5, t->ClientHeight() + 1, THitPositions{hiBelow}},
                        Case{5, 40, THitPositions{hiNowhere}}}) {
    THitInfo hit;
    t->GetHitTestInfoAt(k.X, k.Y, true, hit);
    EXPECT_EQ(hit.HitPositions, k.Expected) << k.X << "," << k.Y;
    EXPECT_EQ(hit.HitNode, nullptr);
  }
}

TEST_F(LazyTreeGeometry, NodeHeightResizeMakesTheTopTwoAndBottomThreePixelRowsSplitters) {
  TTestTree* t = NewRowTree(2);
  AddOption(t, toNodeHeightResize);
  struct Case {
    Integer Y;
    THitPosition Splitter;
    bool Expected;
  };
  // The second row covers 18 to 35. Its upper splitter is 18 and 19, its lower one 33 to 35, and
  // the cases at 20 and 32 are the nearest positions that belong to neither.
  for (const Case& k : {Case{18, hiUpperSplitter, true}, Case{19, hiUpperSplitter, true},
                        Case{20, hiUpperSplitter, false}, Case{32, hiLowerSplitter, false},
                        Case{33, hiLowerSplitter, true}, Case{35, hiLowerSplitter, true}}) {
    THitInfo hit;
    t->GetHitTestInfoAt(100, k.Y, true, hit);
    EXPECT_EQ(hit.HitPositions.Contains(k.Splitter), k.Expected) << k.Y;
    // However the row is hit, the two splitters exclude each other.
    EXPECT_FALSE(hit.HitPositions.Contains(hiUpperSplitter) && hit.HitPositions.Contains(hiLowerSplitter));
  }
}

TEST_F(LazyTreeGeometry, ColumnsTakeTheCellUnderThePointAndEmptyCellsSpanWithAutoSpan) {
  TTestTree* t = NewRowTree(1);
  TLTHeader* h = t->Header();
  // Three columns of 50 end at 150: X 120 is in column 2 (100 to 149), while 170 is past them all
  // and gives no valid column although a row lies at that height.
  for (int i = 0; i < 3; ++i) h->Columns()->Add()->SetWidth(50);
  THitInfo hit;
  t->GetHitTestInfoAt(120, 5, true, hit);
  EXPECT_EQ(hit.HitColumn, 2);
  t->GetHitTestInfoAt(170, 5, true, hit);
  EXPECT_EQ(hit.HitColumn, ColumnInvalid);
  EXPECT_EQ(hit.HitPositions, THitPositions{hiNowhere});
  // Column 2's cell is empty: its room belongs to column 1.
  t->OnGetCellIsEmpty = [](TBaseLazyTree*, PLazyNode, TColumnIndex c, bool& empty) { empty = c == 2; };
  t->TreeOptions()->SetAutoOptions(t->TreeOptions()->AutoOptions() + TLTAutoOptions{toAutoSpanColumns});
  // The same point as before, now credited to the column on its left.
  t->GetHitTestInfoAt(120, 5, true, hit);
  EXPECT_EQ(hit.HitColumn, 1);
  // DropHandlers does not reset this event, so the test clears it itself.
  t->OnGetCellIsEmpty = nullptr;
}

TEST_F(LazyTreeGeometry, MaxColumnWidthCoversIndentCheckAndImagesAndGridLinesAddAPixel) {
  TTestTree* t = NewRowTree(0);
  PLazyNode a = t->AddChild(nullptr);
  PLazyNode b = t->AddChild(a);
  t->SetExpanded(a, true);
  // The deeper node reaches furthest: the root's and its own indent, the
  // margin and no text.
  ASSERT_TRUE(t->TreeOptions()->PaintOptions().Contains(toShowRoot));
  // Measured with no check boxes or grid lines, this is the base the later widths are built on.
  const Integer plain = t->GetMaxColumnWidth(ColumnNone);
  EXPECT_EQ(plain, 2 * 18 + t->Margin());
  AddOption(t, toShowVertGridLines);
  EXPECT_EQ(t->GetMaxColumnWidth(ColumnNone), plain + 1);
  AddOption(t, toCheckSupport);
  // The check box goes on the deeper node, which already sets the maximum, so its image width plus
  // 2 pixels shows up in full on top of the grid line's pixel.
  t->SetCheckType(b, ctCheckBox);
  EXPECT_EQ(t->GetMaxColumnWidth(ColumnNone), plain + 1 + t->CheckImages()->Width() + 2);
  Integer before = 0, after = 0;
  // The handler sees the finished width and may replace it: before keeps the computed value, and
  // the caller gets 77.
  t->OnAfterGetMaxColumnWidth = [&](TLTHeader*, TColumnIndex, Integer& w) {
    before = w;
    w = 77;
  };
  after = t->GetMaxColumnWidth(ColumnNone);
  EXPECT_EQ(after, 77);
  EXPECT_EQ(before, plain + 1 + t->CheckImages()->Width() + 2);
  // The handler holds references to this test's locals and DropHandlers does not cover the event,
  // so it must go before the body ends.
  t->OnAfterGetMaxColumnWidth = nullptr;
}

TEST_F(LazyTreeGeometry, MeasureItemHeightAsksOnceAndTakesTheAnswer) {
  TTestTree* t = NewRowTree(2);
  int asked = 0;
  // Counts the calls, because the second measurement of the same node must use the stored height
  // without asking again.
  t->OnMeasureItem = [&](TBaseLazyTree*, TCanvas*, PLazyNode, Integer& h) {
    ++asked;
    h = 25;
  };
  PLazyNode n = t->GetFirst();
  t->MeasureItemHeight(t->Canvas(), n);
  t->MeasureItemHeight(t->Canvas(), n);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(t->NodeHeight(n), 25u);
  // The next node moves from 18 to 25, so the measured height also reaches the layout of the rows
  // below.
  EXPECT_EQ(t->GetDisplayRect(t->GetNext(n), ColumnNone, false).Top, 25);
  // Cleared here because it refers to the local counter and the fixture's TearDown does not reset
  // it.
  t->OnMeasureItem = nullptr;
  // A changed height must leave the node store's bookkeeping in order too.
  ExpectConsistent(t);
}

TEST_F(LazyTreeGeometry, TheTreeRectIsAtLeastTheClientArea) {
  TTestTree* t = NewRowTree(1);
  // A single row of 18 is smaller than the client area, so the client size wins.
  EXPECT_EQ(t->GetTreeRect(), (TRect{0, 0, t->ClientWidth(), t->ClientHeight()}));
  // Sets the range field directly; 500 is wider than the 200 wide tree, so now the range decides
  // the right edge.
  t->SetRangeX(500);
  EXPECT_EQ(t->GetTreeRect().Right, 500);
}

}  // namespace
}  // namespace tree_test
