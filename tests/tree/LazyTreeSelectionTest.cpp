// The selection store and its range operations: the address-sorted array,
// the constraints, the scratch list and the whole-tree operations.
#include <algorithm>

#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// The tests reach the selection through both the public calls and the internal ones, and compare
// the stored array with the nodes' own selected state. MultiTree supplies trees that allow several
// selected nodes; the constraint tests set their own options.
class LazyTreeSelection : public TLazyTreeTest {
 protected:
  TTestTree* MultiTree(uint32_t topLevel) {
    TTestTree* t = NewTree();
    t->TreeOptions()->SetSelectionOptions({toMultiSelect});
    t->SetRootNodeCount(topLevel);
    return t;
  }
  static bool SortedByAddress(TTestTree* t) {
    const TNodeArray& s = t->Selection();
    // Only the first SelectedCount() entries are looked at. Addresses are compared as integers
    // because C++ does not define the result of `<` on pointers to unrelated objects.
    return std::is_sorted(s.begin(), s.begin() + t->SelectedCount(),
                          [](PLazyNode a, PLazyNode b) { return uintptr_t(a) < uintptr_t(b); });
  }
  static std::vector<PLazyNode> TopLevel(TTestTree* t) {
    std::vector<PLazyNode> r;
    // Following the sibling links gives the nodes in tree order, which need not be the order of
    // their addresses.
    for (PLazyNode n = t->RootNode()->FirstChild; n; n = n->NextSibling) r.push_back(n);
    return r;
  }
};

TEST_F(LazyTreeSelection, TheArrayStaysSortedByAddressAndAddsEachNodeOnce) {
  TTestTree* t = MultiTree(6);
  auto n = TopLevel(t);
  TNodeArray batch{n[4], n[0], n[2]};
  EXPECT_TRUE(t->InternalAddToSelection(batch, 3, false));
  // n[2] is in both batches, so three and three make five. The batches are also out of tree order,
  // which leaves the sorting to the store.
  TNodeArray more{n[5], n[1], n[2]};
  EXPECT_TRUE(t->InternalAddToSelection(more, 3, false));
  EXPECT_EQ(t->SelectedCount(), 5);
  EXPECT_TRUE(SortedByAddress(t));
  EXPECT_FALSE(t->InternalAddToSelection(n[0], false));
  Integer index = -1;
  EXPECT_TRUE(t->FindNodeInSelection(n[2], index, -1, -1));
  EXPECT_EQ(t->Selection()[index], n[2]);
  t->InternalRemoveFromSelection(n[2]);
  // Four nodes are left after packing: n[0], n[1], n[4] and n[5].
  EXPECT_EQ(TTestTree::PackNodeArray(const_cast<TNodeArray&>(t->Selection()), t->SelectedCount()), 4);
}

TEST_F(LazyTreeSelection, LevelAndSiblingConstraintsRejectFromTheFirstEntry) {
  TTestTree* t = NewTree();
  PLazyNode a = t->AddChild(nullptr), b = t->AddChild(nullptr);
  PLazyNode a1 = t->AddChild(a), b1 = t->AddChild(b);
  t->TreeOptions()->SetSelectionOptions({toMultiSelect, toLevelSelectConstraint});
  // The first entry sets the level. a1 is on the second level, so b on the first is refused, while
  // b1 passes although it has another parent.
  TNodeArray mixed{a1, b, b1};
  t->InternalAddToSelection(mixed, 3, false);
  EXPECT_TRUE(t->Selected(a1));
  EXPECT_TRUE(t->Selected(b1));
  EXPECT_FALSE(t->Selected(b));

  TTestTree* u = NewTree();
  PLazyNode c = u->AddChild(nullptr), d = u->AddChild(nullptr);
  PLazyNode c1 = u->AddChild(c), c2 = u->AddChild(c), d1 = u->AddChild(d);
  u->TreeOptions()->SetSelectionOptions({toMultiSelect, toSiblingSelectConstraint});
  // Here the first entry sets the parent and becomes the anchor. d1 is on the same level as c1 but
  // below d, so it is refused.
  TNodeArray siblings{c1, d1, c2};
  u->InternalAddToSelection(siblings, 3, false);
  EXPECT_EQ(u->RangeAnchor(), c1);
  EXPECT_TRUE(u->Selected(c2));
  EXPECT_FALSE(u->Selected(d1));
}

TEST_F(LazyTreeSelection, TheScratchListGrowsToAHundredThenByATenth) {
  TTestTree* t = MultiTree(1);
  PLazyNode n = t->RootNode()->FirstChild;
  EXPECT_EQ(t->TempCache().size(), 0u);
  std::vector<size_t> sizes;
  for (int i = 0; i < 111; ++i) {
    // The same node is cached each time, since the list does not drop duplicates. The first call
    // makes room for 100, the 101st for 110 and the 111th for 121.
    t->InternalCacheNode(n);
    if (sizes.empty() || sizes.back() != t->TempCache().size()) sizes.push_back(t->TempCache().size());
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{100, 110, 121}));
}

TEST_F(LazyTreeSelection, InvertingTwiceRestoresAndSelectAllNeedsMultiSelect) {
  TTestTree* t = MultiTree(5);
  auto n = TopLevel(t);
  t->SetSelected(n[1], true);
  t->SetSelected(n[3], true);
  // Of five nodes, 1 and 3 are selected, so inverting leaves 0, 2 and 4.
  t->InvertSelection(false);
  EXPECT_EQ(t->SelectedCount(), 3);
  EXPECT_TRUE(t->Selected(n[0]));
  EXPECT_FALSE(t->Selected(n[1]));
  t->InvertSelection(false);
  EXPECT_EQ(t->SelectedCount(), 2);
  EXPECT_TRUE(t->Selected(n[1]) && t->Selected(n[3]));
  EXPECT_TRUE(SortedByAddress(t));
  t->SelectAll(false);
  EXPECT_EQ(t->SelectedCount(), 5);

  TTestTree* single = NewTree();
  single->SetRootNodeCount(3);
  // This tree was not given toMultiSelect, so the call selects nothing at all rather than one
  // node.
  single->SelectAll(false);
  EXPECT_EQ(single->SelectedCount(), 0);
}

TEST_F(LazyTreeSelection, RangesSelectToggleAndUnselectTheVisibleNodesBetween) {
  TTestTree* t = MultiTree(5);
  auto n = TopLevel(t);
  // A range with the same node at both ends holds that one node.
  t->SelectNodeRange(n[1], n[1]);
  EXPECT_EQ(t->SelectedCount(), 1);
  // The ends may come in either order: from n[3] back to n[1] is three nodes.
  t->SelectNodeRange(n[3], n[1]);
  EXPECT_EQ(t->SelectedCount(), 3);
  t->UnselectNodeRange(n[2], n[3]);
  EXPECT_EQ(t->SelectedCount(), 1);
  EXPECT_TRUE(t->Selected(n[1]));
  // From the anchor: it stays, the rest toggles.
  t->SetSelected(n[1], false);
  t->SetSelected(n[1], true);
  ASSERT_EQ(t->RangeAnchor(), n[1]);
  t->ToggleSelectionRange(n[1], n[3]);
  EXPECT_TRUE(t->Selected(n[1]) && t->Selected(n[2]) && t->Selected(n[3]));
  EXPECT_TRUE(SortedByAddress(t));
}

TEST_F(LazyTreeSelection, ClearingTellsEachNodeAndAnEmptySelectionTellsNobody) {
  TTestTree* t = MultiTree(3);
  int removed = 0, changes = 0;
  t->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode) { ++removed; };
  t->OnChange = [&](TBaseLazyTree*, PLazyNode) { ++changes; };
  t->ClearSelection();
  EXPECT_EQ(changes, 0);
  t->SelectAll(false);
  // Selecting may have raised OnChange as well, so the count starts again and covers the clearing
  // only.
  changes = 0;
  t->ClearSelection();
  EXPECT_EQ(removed, 3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(t->SelectedCount(), 0);
}

TEST_F(LazyTreeSelection, RemovingTheLastSelectedNodeResetsTheAnchorToTheFocus) {
  TTestTree* t = MultiTree(3);
  auto n = TopLevel(t);
  // The focus is set apart from the selection, so that when n[0] goes there is another node for
  // the anchor to fall back on.
  t->SetFocused(n[2]);
  t->SetSelected(n[0], true);
  t->RemoveFromSelection(n[0]);
  EXPECT_EQ(t->RangeAnchor(), n[2]);
  EXPECT_THROW(t->RemoveFromSelection(nullptr), EAssertionFailed);
  // The cast makes it plain that the null is meant as a node. Both calls assert instead of
  // ignoring it.
  EXPECT_THROW(t->AddToSelection(static_cast<PLazyNode>(nullptr)), EAssertionFailed);
}

TEST_F(LazyTreeSelection, InsideAnUpdateOnlyTheNodesStillSelectedAreToldOnClearing) {
  TTestTree* t = MultiTree(3);
  t->SelectAll(false);
  std::vector<PLazyNode> told;
  t->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode n) { told.push_back(n); };
  t->BeginUpdate();
  // This node leaves the selection before the clearing and inside the same update. It must be
  // reported once, not again by the clearing.
  t->InternalRemoveFromSelection(t->RootNode()->FirstChild);
  t->InternalClearSelection();
  t->EndUpdate();
  EXPECT_EQ(told.size(), 3u);  // the one removed first, then the two left
  EXPECT_EQ(std::count(told.begin(), told.end(), t->RootNode()->FirstChild), 1);
}

}  // namespace
}  // namespace tree_test
