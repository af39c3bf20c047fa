// Initialisation on first use: what OnInitNode answers takes effect at
// once, children are made when first needed, and the validations,
// re-initialisations and resets force, repeat or undo that.
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// Trees here get their nodes by number alone, so a node exists before the application has been
// asked about it. The first walk or validation that reaches a node runs OnInitNode, and a node
// that claims children gets their number from OnInitChildren. Most tests count those calls and
// then compare the tree's totals with the nodes made. Handlers are cleared at the end, since some
// write to locals of the test while the tree is not freed in its body.
class LazyTreeInit : public TLazyTreeTest {};

TEST_F(LazyTreeInit, ANodeAskingToBeExpandedOpensAtOnceWithItsChildrenMadeButNotInitialised) {
  TTestTree* t = NewTree();
  t->SetRootNodeCount(1);
  int initialised = 0;
  t->OnInitNode = [&](TBaseLazyTree*, PLazyNode parent, PLazyNode, TLazyNodeInitStates& states) {
    ++initialised;
    // The parent is null for a top-level node, so the children do not ask to be opened in turn.
    if (!parent) states += TLazyNodeInitStates{ivsHasChildren, ivsExpanded};
  };
  t->OnInitChildren = [](TBaseLazyTree*, PLazyNode, uint32_t& count) { count = 2; };
  PLazyNode n = t->GetFirst();
  EXPECT_TRUE(n->States.Contains(vsExpanded));
  EXPECT_EQ(n->ChildCount, 2u);
  EXPECT_EQ(initialised, 1);
  EXPECT_FALSE(n->FirstChild->States.Contains(vsInitialized));
  EXPECT_EQ(t->VisibleCount(), 3u);
  ExpectConsistent(t);
  // Initialised again without the wish to open: it stays open.
  t->OnInitNode = [](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates& states) {
    EXPECT_TRUE(states.Contains(ivsReInit));
  };
  t->ReinitNode(n, false);
  EXPECT_TRUE(n->States.Contains(vsExpanded));
  t->OnInitNode = nullptr;
  t->OnInitChildren = nullptr;
}

TEST_F(LazyTreeInit, AFilteredAnswerTakesTheRowOutOfTheCountsUnlessFilteredNodesShow) {
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    TTestTree* t = NewTree();
    if (shown)
      t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + TLTPaintOptions{toShowFilteredNodes});
    t->SetRootNodeCount(2);
    t->OnInitNode = [](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates& s) { s.Include(ivsFiltered); };
    // Validates the first of two nodes without recursion, so one row of two is filtered: 1 stays
    // visible, or 2 when filtered nodes show.
    t->ValidateNode(t->RootNode()->FirstChild, false);
    EXPECT_EQ(t->VisibleCount(), shown ? 2u : 1u);
    ExpectConsistent(t);
    t->OnInitNode = nullptr;
  }
}

TEST_F(LazyTreeInit, ValidatingTheRootAloneDoesNothingAndRecursivelyMakesTheWholeTree) {
  TTestTree* t = NewTree();
  t->SetRootNodeCount(3);
  int initialised = 0;
  t->OnInitNode = [&](TBaseLazyTree*, PLazyNode parent, PLazyNode, TLazyNodeInitStates& states) {
    ++initialised;
    // Without this condition each new child would claim children too and the recursive validation
    // would never end. With it the tree is 3 + 3 * 2 = 9 nodes.
    if (!parent) states.Include(ivsHasChildren);
  };
  t->OnInitChildren = [](TBaseLazyTree*, PLazyNode, uint32_t& count) { count = 2; };
  t->ValidateNode(nullptr, false);
  EXPECT_EQ(initialised, 0);
  t->ValidateNode(nullptr, true);
  EXPECT_EQ(initialised, 9);
  EXPECT_EQ(t->TotalCount(), 9u);
  ExpectConsistent(t);
  t->OnInitNode = nullptr;
  t->OnInitChildren = nullptr;
}

TEST_F(LazyTreeInit, NoChildrenFromTheApplicationTakesTheButtonAway) {
  TTestTree* t = NewTree();
  PLazyNode n = t->AddChild(nullptr);
  // The flag is set while no child exists, so the next request for a child has to ask
  // OnInitChildren.
  t->SetHasChildren(n, true);
  t->OnInitChildren = [](TBaseLazyTree*, PLazyNode, uint32_t& count) { count = 0; };
  EXPECT_EQ(t->GetFirstChild(n), nullptr);
  EXPECT_FALSE(n->States.Contains(vsHasChildren));
  t->OnInitChildren = nullptr;
}

TEST_F(LazyTreeInit, UserDataIsHandedOutForRealNodesOnly) {
  TTestTree* t = NewDataTree(12);
  PLazyNode n = t->AddChild(nullptr);
  EXPECT_EQ(t->GetNodeData(nullptr), nullptr);
  EXPECT_EQ(t->GetNodeData(t->RootNode()), nullptr);
  ASSERT_NE(t->GetNodeData(n), nullptr);
  EXPECT_EQ(*static_cast<uint32_t*>(t->GetNodeData(n)), 0u);
  TTestTree* none = NewDataTree(0);
  // With no data size the call throws even for null, which a tree with data answers with null.
  EXPECT_THROW(none->GetNodeData(nullptr), EAssertionFailed);
}

}  // namespace
}  // namespace tree_test
