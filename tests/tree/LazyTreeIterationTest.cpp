// Walking the tree: each family in both orders, the raw forms that never
// call the application, the visible walks, the subtree iteration, the
// queries and the range-for enumerations.
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// A: A1 (A11), A2; B
class LazyTreeIteration : public TLazyTreeTest {
 protected:
  // The base must be set up before a tree is made. The nodes are added in the order of the normal
  // walk, A, A1, A11, A2, B, and the tests rely on all of them starting collapsed.
  void SetUp() override {
    TLazyTreeTest::SetUp();
    t = NewTree();
    A = t->AddChild(nullptr);
    A1 = t->AddChild(A);
    A11 = t->AddChild(A1);
    A2 = t->AddChild(A);
    B = t->AddChild(nullptr);
  }
  // Collects nodes from `first` on until `next` answers null, so a step that went round in a
  // circle would never end rather than fail.
  std::vector<PLazyNode> Walk(PLazyNode first, const std::function<PLazyNode(PLazyNode)>& next) {
    std::vector<PLazyNode> r;
    for (PLazyNode n = first; n; n = next(n)) r.push_back(n);
    return r;
  }
  TTestTree* t = nullptr;
  PLazyNode A, A1, A11, A2, B;
};

TEST_F(LazyTreeIteration, AllNodesInTheNormalAndTheChildrenAboveOrder) {
  using V = std::vector<PLazyNode>;
  EXPECT_EQ(Walk(t->GetFirst(), [&](PLazyNode n) { return t->GetNext(n); }), (V{A, A1, A11, A2, B}));
  EXPECT_EQ(Walk(t->GetLast(), [&](PLazyNode n) { return t->GetPrevious(n); }), (V{B, A2, A11, A1, A}));
  t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + TLTPaintOptions{toChildrenAbove});
  // With children above, a parent follows its whole subtree: A11 comes before A1, and A after A2.
  // The argument true makes the walk heed the option; false below ignores it and starts at A
  // again.
  EXPECT_EQ(Walk(t->GetFirst(true), [&](PLazyNode n) { return t->GetNext(n, true); }), (V{A11, A1, A2, A, B}));
  EXPECT_EQ(Walk(t->GetLast(nullptr, true), [&](PLazyNode n) { return t->GetPrevious(n, true); }),
            (V{B, A, A2, A1, A11}));
  EXPECT_EQ(t->GetFirst(false), A);
}

TEST_F(LazyTreeIteration, RawFormsFireNoEventAndInitialisingFormsCreateChildren) {
  TTestTree* u = NewTree();
  u->SetRootNodeCount(2);
  std::vector<PLazyNode> initialised;
  u->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates& states) {
    initialised.push_back(n);
    if (n->Parent == u->RootNode()) states.Include(ivsHasChildren);
  };
  u->OnInitChildren = [&](TBaseLazyTree*, PLazyNode, uint32_t& count) { count = 2; };
  PLazyNode first = u->GetFirstNoInit();
  EXPECT_EQ(u->GetNextNoInit(first), first->NextSibling);
  EXPECT_EQ(u->GetLastNoInit(), first->NextSibling);
  EXPECT_TRUE(initialised.empty());
  EXPECT_EQ(u->GetFirst(), first);
  // Fetching the first node initialises that one alone; its sibling is still untouched.
  EXPECT_EQ(initialised, (std::vector<PLazyNode>{first}));
  PLazyNode child = u->GetNext(first);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->Parent, first);
  // The total is 2 + 2 * 2 = 6. It includes the two children of the second top-level node,
  // although the walk has gone no further than the first one's child.
  EXPECT_EQ(u->TotalCount(), 6u);
  ExpectConsistent(u);
  u->OnInitNode = nullptr;
  u->OnInitChildren = nullptr;
}

TEST_F(LazyTreeIteration, VisibleWalksSkipCollapsedChildrenHiddenAndFilteredNodes) {
  using V = std::vector<PLazyNode>;
  EXPECT_EQ(Walk(t->GetFirstVisible(), [&](PLazyNode n) { return t->GetNextVisible(n); }), (V{A, B}));
  t->ToggleNode(A);
  t->ToggleNode(A1);
  t->SetIsFiltered(A1, true);
  t->SetIsVisible(A2, false);
  // A filtered node loses its own row but, being expanded, still lets A11 show. A2 is hidden and
  // drops out.
  EXPECT_EQ(Walk(t->GetFirstVisible(), [&](PLazyNode n) { return t->GetNextVisible(n); }), (V{A, A11, B}));
  EXPECT_EQ(Walk(t->GetLastVisible(), [&](PLazyNode n) { return t->GetPreviousVisible(n); }), (V{B, A11, A}));
  // From a node out of sight the step starts at the row that shows it.
  t->ToggleNode(A);
  EXPECT_EQ(t->GetNextVisibleNoInit(A11), B);
  EXPECT_EQ(t->GetPreviousVisibleNoInit(A11), A);
  EXPECT_EQ(t->GetFirstVisibleChild(A), A1);
  // Leaving out filtered nodes finds nothing, as A1 is filtered and A2 hidden.
  EXPECT_EQ(t->GetFirstVisibleChild(A, false), nullptr);
}

TEST_F(LazyTreeIteration, TheSearchingSetsFindFromEitherEnd) {
  t->TreeOptions()->SetSelectionOptions({toMultiSelect});
  t->SetSelected(A11, true);
  t->SetSelected(B, true);
  EXPECT_EQ(t->GetFirstSelected(), A11);
  EXPECT_EQ(t->GetNextSelected(A11), B);
  // A backward search from null begins at the end of the tree, so it meets B before A11.
  EXPECT_EQ(t->GetPreviousSelected(nullptr), B);
  t->SetSelected(B, false);
  EXPECT_EQ(t->GetPreviousSelected(nullptr), A11);
  // The state is written straight into the node, past the tree's setter, and the search and the
  // count still find it.
  A2->CheckState = csCheckedNormal;
  EXPECT_EQ(t->GetFirstChecked(), A2);
  EXPECT_EQ(t->CheckedCount(), 1u);
  EXPECT_EQ(t->GetFirstCutCopy(), nullptr);
  EXPECT_EQ(t->GetFirstLeaf(), A11);
  EXPECT_EQ(t->GetNextLeaf(A11), A2);
  EXPECT_EQ(t->GetFirstLevel(1), A1);
  EXPECT_EQ(t->GetNextLevel(A1, 1), A2);
  // The starting node need not be on the level asked for. From A11 on level 2 the search goes
  // forward to A2, and backward, below, to its own parent A1.
  EXPECT_EQ(t->GetNextLevel(A11, 1), A2);
  EXPECT_EQ(t->GetNextLevel(A2, 1), nullptr);
  EXPECT_EQ(t->GetPreviousLevel(A2, 1), A1);
  EXPECT_EQ(t->GetPreviousLevel(A11, 1), A1);
  EXPECT_EQ(t->GetPreviousLevel(A1, 1), nullptr);
  EXPECT_EQ(t->GetPreviousLevel(B, 0), A);
}

TEST_F(LazyTreeIteration, TheQueriesAnswerFromTheCachedTotals) {
  EXPECT_EQ(t->AbsoluteIndex(A), 0u);
  // A node's total includes itself, so A counts A, A1, A11 and A2. That makes 4, which is the
  // index of B.
  EXPECT_EQ(t->AbsoluteIndex(B), A->TotalCount);
  EXPECT_EQ(t->AbsoluteIndex(A2), 3u);
  EXPECT_EQ(t->GetNodeLevel(A11), 2u);
  EXPECT_TRUE(t->HasAsParent(A11, A));
  EXPECT_TRUE(t->HasAsParent(A11, t->RootNode()));
  EXPECT_FALSE(t->HasAsParent(A, A));
  // The nearest ancestor on an open path.
  EXPECT_EQ(t->GetVisibleParent(A11), A);
  t->ToggleNode(A);
  // With A open, A1 has a row but is itself collapsed, so it is the nearest one in sight. Hiding
  // it moves the answer up to A.
  EXPECT_EQ(t->GetVisibleParent(A11), A1);
  t->SetIsVisible(A1, false);
  EXPECT_EQ(t->GetVisibleParent(A11), A);
  EXPECT_THROW(t->GetVisibleParent(nullptr), EAssertionFailed);
  EXPECT_THROW(t->GetNext(t->RootNode()), EAssertionFailed);
}

TEST_F(LazyTreeIteration, SubtreeIterationFiltersAbortsAndStaysInItsSubtree) {
  t->TreeOptions()->SetSelectionOptions({toMultiSelect});
  t->SetSelected(A1, true);
  t->SetSelected(A2, true);
  t->SetIsVisible(A2, false);
  std::vector<PLazyNode> met;
  auto collect = [&](TBaseLazyTree*, PLazyNode n, void*, bool&) { met.push_back(n); };
  // A node must have both states to be met: A2 is selected but hidden, and A is not selected.
  t->IterateSubtree(A, collect, nullptr, {vsSelected, vsVisible});
  EXPECT_EQ(met, (std::vector<PLazyNode>{A1}));
  met.clear();
  // With an empty filter the last argument alone keeps A, the start of the iteration, out of the
  // result.
  t->IterateSubtree(A, collect, nullptr, {}, false, true);
  EXPECT_EQ(met, (std::vector<PLazyNode>{A1, A11, A2}));
  PLazyNode stopped = t->IterateSubtree(
      nullptr, [&](TBaseLazyTree*, PLazyNode n, void*, bool& abort) { abort = n == A11; }, nullptr);
  // The node at which the callback set its abort flag is returned, and the iterating state is left
  // even after such an early end.
  EXPECT_EQ(stopped, A11);
  EXPECT_FALSE(t->TreeStates().Contains(tsIterating));
}

TEST_F(LazyTreeIteration, EnumerationsWalkTheirSetsInARangeFor) {
  using V = std::vector<PLazyNode>;
  V all, children, level, visible;
  for (PLazyNode n : t->Nodes()) all.push_back(n);
  for (PLazyNode n : t->ChildNodes(A)) children.push_back(n);
  for (PLazyNode n : t->LevelNodes(1)) level.push_back(n);
  t->ToggleNode(A);
  t->SetIsFiltered(A1, true);
  for (PLazyNode n : t->VisibleNodes(nullptr, true, false)) visible.push_back(n);
  EXPECT_EQ(all, (V{A, A1, A11, A2, B}));
  EXPECT_EQ(children, (V{A1, A2}));
  EXPECT_EQ(level, (V{A1, A2}));
  // A1 is filtered and still collapsed, so A11 is missing as well.
  EXPECT_EQ(visible, (V{A, A2, B}));
  int none = 0;
  for (PLazyNode n : t->SelectedNodes()) none += n != nullptr;
  EXPECT_EQ(none, 0);
}

TEST_F(LazyTreeIteration, TheSortedSelectionResolvesDescendants) {
  t->TreeOptions()->SetSelectionOptions({toMultiSelect});
  // The nodes are selected out of tree order on purpose: the sorted result must come from their
  // position. Resolving then drops A11, because its ancestor A is selected too.
  for (PLazyNode n : {B, A11, A}) t->SetSelected(n, true);
  EXPECT_EQ(t->GetSortedSelection(false), (TNodeArray{A, A11, B}));
  EXPECT_EQ(t->GetSortedSelection(true), (TNodeArray{A, B}));
}

}  // namespace
}  // namespace tree_test
