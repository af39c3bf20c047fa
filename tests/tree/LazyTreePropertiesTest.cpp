// The node properties: each setter keeps the totals, the visible count and
// the hidden-children flags, and the supporting routines (order, packing,
// the cache's size) answer as the rest of the tree expects.
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// Each test changes nodes through the tree's setters and compares the counts and heights kept in
// the nodes with values worked out by hand. Most tests of structure and height then call
// ExpectConsistent to check the tree as a whole. Expected heights are built from
// DefaultNodeHeight, and the root's total includes one row height of its own.
class LazyTreeProperties : public TLazyTreeTest {};

TEST_F(LazyTreeProperties, TheRootsChildCountMakesAndDeletesTopLevelNodesFromTheEnd) {
  TTestTree* t = NewTree();
  t->SetChildCount(nullptr, 5);
  ASSERT_EQ(t->RootNodeCount(), 5u);
  uint32_t index = 0;
  for (PLazyNode n = t->RootNode()->FirstChild; n; n = n->NextSibling) EXPECT_EQ(n->Index, index++);
  EXPECT_EQ(t->VisibleCount(), 5u);
  std::vector<uint32_t> freed;
  t->OnFreeNode = [&](TBaseLazyTree*, PLazyNode n) { freed.push_back(n->Index); };
  for (PLazyNode n = t->RootNode()->FirstChild; n; n = n->NextSibling) t->ValidateNode(n, false);
  t->SetChildCount(nullptr, 2);
  // The indices show the order of deletion: the last node goes first, and nodes 0 and 1 stay.
  EXPECT_EQ(freed, (std::vector<uint32_t>{4, 3, 2}));
  EXPECT_EQ(t->VisibleCount(), 2u);
  ExpectConsistent(t);
}

TEST_F(LazyTreeProperties, ChildrenOfACollapsedNodeCountButAddNoHeightUntilItOpens) {
  TTestTree* t = NewTree();
  PLazyNode top = t->AddChild(nullptr);
  PLazyNode node = t->AddChild(top);
  // Opens only the upper node. The lower one stays collapsed, so its new children count in the
  // totals of both but add no height yet.
  t->ToggleNode(top);
  const uint32_t topCount = top->TotalCount, nodeCount = node->TotalCount, height = t->RootNode()->TotalHeight;
  t->SetChildCount(node, 3);
  EXPECT_EQ(node->TotalCount, nodeCount + 3);
  EXPECT_EQ(top->TotalCount, topCount + 3);
  EXPECT_EQ(t->RootNode()->TotalHeight, height);
  t->ToggleNode(node);
  EXPECT_EQ(t->RootNode()->TotalHeight, height + 3 * t->DefaultNodeHeight());
  ExpectConsistent(t);
}

TEST_F(LazyTreeProperties, HidingAnOpenSubtreeTakesItAllAndFilteringOnlyTheRow) {
  TTestTree* t = NewTree();
  PLazyNode node = t->AddChild(nullptr);
  t->AddChild(node);
  t->AddChild(node);
  t->AddChild(nullptr);
  t->ToggleNode(node);
  const uint32_t row = t->DefaultNodeHeight();
  ASSERT_EQ(t->VisibleCount(), 4u);

  t->SetIsFiltered(node, true);
  EXPECT_EQ(t->VisibleCount(), 3u);
  // Four rows were visible. Filtering takes away the node's own row and leaves its two children
  // and the other top node: three rows, plus the root's own height.
  EXPECT_EQ(t->RootNode()->TotalHeight, row + 3 * row);
  ExpectConsistent(t);
  t->SetIsFiltered(node, false);

  t->SetIsVisible(node, false);
  // Hiding the node takes its two children along, so 4 - 3 = 1 row is left and the total is that
  // row plus the root's.
  EXPECT_EQ(t->VisibleCount(), 1u);
  EXPECT_EQ(t->RootNode()->TotalHeight, 2 * row);
  ExpectConsistent(t);
  t->SetIsVisible(node, true);
  EXPECT_EQ(t->VisibleCount(), 4u);
  ExpectConsistent(t);
}

TEST_F(LazyTreeProperties, AVerticalAlignmentAboveAHundredIsStoredAsAHundred) {
  TTestTree* t = NewTree();
  PLazyNode n = t->AddChild(nullptr);
  t->SetVerticalAlignment(n, 250);
  EXPECT_EQ(t->VerticalAlignment(n), 100);
  t->SetVerticalAlignment(n, 30);
  EXPECT_EQ(t->VerticalAlignment(n), 30);
}

TEST_F(LazyTreeProperties, PackingDropsTheMarkedEntriesInOrder) {
  TTestTree* t = NewTree();
  PLazyNode a = t->AddChild(nullptr), b = t->AddChild(nullptr), c = t->AddChild(nullptr), d = t->AddChild(nullptr);
  // A mark is the lowest bit of the address, which is free because nodes lie at even addresses.
  auto mark = [](PLazyNode n) { return reinterpret_cast<PLazyNode>(reinterpret_cast<uintptr_t>(n) + 1); };
  TNodeArray nodes{a, mark(b), c, mark(d)};
  // The result is the number of entries kept, moved to the front: a and c from four. An empty
  // array gives -1 instead of 0.
  EXPECT_EQ(TTestTree::PackNodeArray(nodes, 4), 2);
  EXPECT_EQ(nodes[0], a);
  EXPECT_EQ(nodes[1], c);
  TNodeArray clean{a, c};
  EXPECT_EQ(TTestTree::PackNodeArray(clean, 2), 2);
  EXPECT_EQ(clean, (TNodeArray{a, c}));
  TNodeArray empty;
  EXPECT_EQ(TTestTree::PackNodeArray(empty, 0), -1);
}

TEST_F(LazyTreeProperties, AChildComesAfterItsParentUnlessChildrenAreShownAbove) {
  TTestTree* t = NewTree();
  PLazyNode parent = t->AddChild(nullptr);
  PLazyNode child = t->AddChild(parent);
  PLazyNode second = t->AddChild(nullptr);
  EXPECT_EQ(t->CompareNodeOrder(child, parent, false), 1);
  EXPECT_EQ(t->CompareNodeOrder(parent, child, false), -1);
  EXPECT_LT(t->CompareNodeOrder(child, second, false), 0);
  EXPECT_EQ(t->CompareNodeOrder(second, second, false), 0);
  t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + TLTPaintOptions{toChildrenAbove});
  // The order turns round only when the option is set and the last argument asks for it. With
  // false the parent still comes first.
  EXPECT_EQ(t->CompareNodeOrder(child, parent, true), -1);
  EXPECT_EQ(t->CompareNodeOrder(child, parent, false), 1);
}

TEST_F(LazyTreeProperties, TheCacheHoldsAnEntryForEveryTwoThousandVisibleNodes) {
  TTestTree* t = NewTree();
  EXPECT_EQ(t->GetCacheEntryCount(), 0u);
  t->SetRootNodeCount(1);
  // This is not plain rounding up: 2001 nodes give 2 entries, but a single node gives none.
  EXPECT_EQ(t->GetCacheEntryCount(), 0u);
  t->SetRootNodeCount(2000);
  EXPECT_EQ(t->GetCacheEntryCount(), 1u);
  t->SetRootNodeCount(2001);
  EXPECT_EQ(t->GetCacheEntryCount(), 2u);
}

TEST_F(LazyTreeProperties, ReadOnlyRefusesStructureAndHeightChanges) {
  TTestTree* t = NewTree();
  PLazyNode n = t->AddChild(nullptr);
  // Set only after the node exists, since a read-only tree refuses AddChild and returns null.
  t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + TLTMiscOptions{toReadOnly});
  t->SetChildCount(n, 3);
  t->SetNodeHeight(n, 40);
  t->SetCheckType(n, ctCheckBox);
  EXPECT_EQ(n->ChildCount, 0u);
  EXPECT_EQ(n->NodeHeight, t->DefaultNodeHeight());
  EXPECT_EQ(n->CheckType, ctNone);
  EXPECT_EQ(t->AddChild(nullptr), nullptr);
}

TEST_F(LazyTreeProperties, ANodesHeightMovesItsAncestorsTotals) {
  TTestTree* t = NewTree();
  PLazyNode top = t->AddChild(nullptr);
  PLazyNode n = t->AddChild(top);
  t->ToggleNode(top);
  t->SetNodeHeight(n, 40);
  // The parent's total is its own row plus the child's new 40 pixels, which count because it is
  // open.
  EXPECT_EQ(top->TotalHeight, t->DefaultNodeHeight() + 40);
  ExpectConsistent(t);
}

TEST_F(LazyTreeProperties, MisuseStopsWithItsAssertion) {
  TTestTree* t = NewTree();
  EXPECT_THROW(t->SetIsVisible(nullptr, true), EAssertionFailed);
  EXPECT_THROW(t->SetIsFiltered(t->RootNode(), true), EAssertionFailed);
  EXPECT_THROW(t->VisiblePath(nullptr), EAssertionFailed);
  EXPECT_THROW(t->CompareNodeOrder(nullptr, nullptr), EAssertionFailed);
}

}  // namespace
}  // namespace tree_test
