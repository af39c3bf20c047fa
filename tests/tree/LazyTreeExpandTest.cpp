// Expanding and collapsing, the full forms and the animation driver.
#include <algorithm>

#include "platform/win/WinTestInput.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// A tree that fills the cell of each node marked red with red, so that a
// row can be found on the window's surface.
class TMarkedTree : public TTestTree {
  QM_CLASS(TMarkedTree, TTestTree)
 public:
  explicit TMarkedTree(TComponent* owner) : TTestTree(owner) {}
  std::vector<PLazyNode> Marked;

 protected:
  Integer DoGetNodeWidth(PLazyNode, TColumnIndex, TCanvas*) override { return 50; }
  void PaintNodeContent(TLTPaintInfo& info) override {
    if (std::find(Marked.begin(), Marked.end(), info.Node) == Marked.end()) return;
    info.Canvas->Brush()->SetColor(clRed);
    info.Canvas->FillRect(info.ContentRect);
  }
};
QM_CLASS_IMPL(TMarkedTree)

class LazyTreeExpand : public TLazyTreeTest {
 protected:
  // A shown tree of `count` top-level nodes with the auto options given.
  TMarkedTree* NewToggleTree(int count, TLTAutoOptions autoOptions) {
    TMarkedTree* t = NewShownTree<TMarkedTree>();
    t->TreeOptions()->SetAutoOptions(autoOptions);
    t->SetColor(clWhite);
    t->SetRootNodeCount(static_cast<uint32_t>(count));
    Pump();
    return t;
  }
  static PLazyNode Nth(TBaseLazyTree* t, int index) {
    PLazyNode n = t->GetFirst();
    while (index-- > 0) n = n->NextSibling;
    return n;
  }
  // Whether the marked cell's pixel at row y is red on the surface.
  static bool RedAt(TBaseLazyTree* t, int y) { return Pixel(t, 18 + t->Margin() + 10, y) == Rgb(clRed); }
};

TEST_F(LazyTreeExpand, ARefusedOrChildlessExpansionFiresNoExpanded) {
  TTestTree* t = NewTree();
  PLazyNode refused = t->AddChild(nullptr);
  t->AddChild(refused);
  PLazyNode empty = t->AddChild(nullptr);
  t->SetHasChildren(empty, true);
  int expanded = 0, asked = 0;
  t->OnExpanding = [&](TBaseLazyTree*, PLazyNode n, bool& allowed) {
    ++asked;
    allowed = n != refused;
  };
  t->OnExpanded = [&](TBaseLazyTree*, PLazyNode) { ++expanded; };
  t->OnInitChildren = [&](TBaseLazyTree*, PLazyNode, uint32_t& count) { count = 0; };
  t->ToggleNode(refused);
  t->ToggleNode(empty);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(expanded, 0);
  EXPECT_FALSE(refused->States.Contains(vsExpanded));
  EXPECT_FALSE(empty->States.Contains(vsExpanded));
  EXPECT_FALSE(empty->States.Contains(vsHasChildren));
  ExpectConsistent(t);
  t->OnExpanding = nullptr;
  t->OnExpanded = nullptr;
  t->OnInitChildren = nullptr;
}

TEST_F(LazyTreeExpand, AutoFreeOnCollapseFreesTheChildrenAndKeepsTheButton) {
  TTestTree* t = NewTree();
  t->TreeOptions()->SetAutoOptions(t->TreeOptions()->AutoOptions() + TLTAutoOptions{toAutoFreeOnCollapse});
  PLazyNode n = t->AddChild(nullptr);
  t->AddChild(n);
  t->AddChild(n);
  t->ValidateNode(nullptr, true);
  t->ToggleNode(n);
  int freed = 0;
  t->OnFreeNode = [&](TBaseLazyTree*, PLazyNode) { ++freed; };
  t->ToggleNode(n);
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(n->ChildCount, 0u);
  EXPECT_TRUE(n->States.Contains(vsHasChildren));
  ExpectConsistent(t);
}

TEST_F(LazyTreeExpand, TogglingFromInsideItsOwnExpandedEventDoesNothing) {
  TTestTree* t = NewTree();
  PLazyNode n = t->AddChild(nullptr);
  t->AddChild(n);
  t->OnExpanded = [&](TBaseLazyTree* s, PLazyNode node) { s->ToggleNode(node); };
  t->ToggleNode(n);
  EXPECT_TRUE(n->States.Contains(vsExpanded));
  t->OnExpanded = nullptr;
}

TEST_F(LazyTreeExpand, FullExpandOpensEverythingAndFullCollapseClosesIt) {
  TTestTree* t = NewTree();
  PLazyNode a = t->AddChild(nullptr);
  PLazyNode b = t->AddChild(a);
  t->AddChild(b);
  t->AddChild(nullptr);
  t->FullExpand();
  EXPECT_TRUE(a->States.Contains(vsExpanded));
  EXPECT_TRUE(b->States.Contains(vsExpanded));
  EXPECT_EQ(t->VisibleCount(), 4u);
  EXPECT_EQ(t->UpdateCount(), 0u);
  ExpectConsistent(t);
  t->FullCollapse();
  EXPECT_FALSE(a->States.Contains(vsExpanded));
  EXPECT_FALSE(b->States.Contains(vsExpanded));
  EXPECT_EQ(t->VisibleCount(), 2u);
  ExpectConsistent(t);
}

TEST_F(LazyTreeExpand, TheAnimationDriverSpreadsItsStepsOverTheDurationOfTheClock) {
  TTestTree* t = NewTree();
  TTestClock clock;
  const Cardinal start = GetTickCount();
  std::vector<uint32_t> steps;
  t->Animate(
      10, 100,
      [&](uint32_t step, uint32_t size, void*) {
        steps.push_back(step);
        return size > 0 || true;
      },
      nullptr);
  EXPECT_EQ(steps.size(), 11u);  // ten steps and the closing call
  EXPECT_EQ(steps.back(), 0u);
  EXPECT_GE(GetTickCount() - start, 100u);
  EXPECT_FALSE(t->TreeStates().Contains(tsInAnimation));
  steps.clear();
  t->Animate(10, 0, [&](uint32_t s, uint32_t, void*) { return steps.push_back(s), true; }, nullptr);
  EXPECT_TRUE(steps.empty());
}

TEST_F(LazyTreeExpand, AnAnimatedToggleMovesTheRowsOnTheWindowBeforeTheyArePaintedAgain) {
  TMarkedTree* t = NewToggleTree(3, {});
  PLazyNode a = t->GetFirst();
  t->SetChildCount(a, 3);
  t->SetExpanded(a, true);
  t->Marked = {Nth(t, 1)};
  t->TreeOptions()->SetAnimationOptions({toAnimatedToggle});
  t->Invalidate();
  Pump();
  // Below the three children.
  ASSERT_TRUE(RedAt(t, 4 * 18 + 9));
  TTestClock clock;
  std::vector<TLazyTreeStates> entered;
  t->OnStateChange = [&entered](TBaseLazyTree*, const TLazyTreeStates& enter, const TLazyTreeStates&) {
    entered.push_back(enter);
  };
  t->ToggleNode(a);
  t->OnStateChange = nullptr;
  EXPECT_TRUE(std::any_of(entered.begin(), entered.end(),
                          [](const TLazyTreeStates& s) { return s.Contains(tsInAnimation); }));
  // Scrolled up by the children's rows on the surface, not yet repainted.
  EXPECT_TRUE(RedAt(t, 18 + 9));
  EXPECT_FALSE(RedAt(t, 4 * 18 + 9));
  // Opened again, the rows below go down by as much.
  Pump();
  t->ToggleNode(a);
  EXPECT_TRUE(RedAt(t, 4 * 18 + 9));
  EXPECT_FALSE(RedAt(t, 18 + 9));
  Pump();
  EXPECT_TRUE(RedAt(t, 4 * 18 + 9));
  // Inside an update nothing animates.
  t->BeginUpdate();
  t->ToggleNode(a);
  EXPECT_TRUE(RedAt(t, 4 * 18 + 9));
  t->EndUpdate();
}

TEST_F(LazyTreeExpand, ExpandingScrollsTheNewChildrenIntoViewWhenAskedTo) {
  TMarkedTree* t = NewToggleTree(30, {toAutoScrollOnExpand});
  const Integer h = t->ClientHeight();
  // A node in the last visible row whose children fit with it: its last
  // child comes up to the bottom edge.
  PLazyNode low = Nth(t, h / 18 - 1);
  t->SetChildCount(low, 3);
  ASSERT_LE(t->GetDisplayRect(low, ColumnNone, false).Bottom, h);
  int measured = 0;
  t->OnMeasureItem = [&measured](TBaseLazyTree*, TCanvas*, PLazyNode, Integer&) { ++measured; };
  t->ToggleNode(low);
  t->OnMeasureItem = nullptr;
  EXPECT_EQ(measured, 3);
  EXPECT_EQ(t->GetDisplayRect(low->LastChild, ColumnNone, false).Bottom, h);
  // Children that do not fit with their parent: the parent becomes the top row.
  PLazyNode big = Nth(t, 20);
  t->SetChildCount(big, 40);
  t->ToggleNode(big);
  EXPECT_EQ(t->GetDisplayRect(big, ColumnNone, false).Top, 0);
  // Collapsing keeps the position, and so does expanding when not asked
  // to scroll.
  const Integer offset = t->OffsetY();
  t->ToggleNode(low);
  EXPECT_EQ(t->OffsetY(), offset);
  t->TreeOptions()->SetAutoOptions({});
  t->ToggleNode(low);
  EXPECT_EQ(t->OffsetY(), offset);
}

TEST_F(LazyTreeExpand, WithChildrenAboveTheToggledNodeStaysWhereItIs) {
  TMarkedTree* t = NewToggleTree(30, {});
  t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + toChildrenAbove);
  t->SetOffsetY(-10 * 18);
  PLazyNode n = Nth(t, 15);
  t->SetChildCount(n, 2);
  const Integer top = t->GetDisplayRect(n, ColumnNone, false).Top;
  const Integer offset = t->OffsetY();
  t->ToggleNode(n);
  EXPECT_EQ(t->OffsetY(), offset - 36);
  EXPECT_EQ(t->GetDisplayRect(n, ColumnNone, false).Top, top);
  t->ToggleNode(n);
  EXPECT_EQ(t->OffsetY(), offset);
  EXPECT_EQ(t->GetDisplayRect(n, ColumnNone, false).Top, top);
}

}  // namespace
}  // namespace tree_test
