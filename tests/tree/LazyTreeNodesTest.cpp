// The node store: allocation, the hidden root, the cached totals and the
// linking of nodes, checked against the invariants every node operation
// keeps.
#include "tests/tree/LazyStringTreeFixture.h"
#include "tests/tree/LazyTreeFixture.h"

#include <cstring>
#include <set>
#include <vector>

#include "tree/internal/LazyTreeNodePool.h"

namespace tree_test {
namespace {

// The tests often set node states directly, which bypasses the tree's bookkeeping, so
// ExpectConsistent suits those where the states were set before the nodes were linked or given
// children. It recomputes the totals from the links and compares them with the cached ones.
class LazyTreeNodes : public TLazyTreeTest {
 protected:
  // The invariants that hold after every change: totals, indexes, links
  // and the visible count.
  void ExpectConsistent(TTestTree* t) {
    uint32_t shown = 0;
    // The root starts with an open path, since its own flags do not decide whether top-level nodes
    // are shown.
    Check(t, t->RootNode(), true, shown);
    EXPECT_EQ(t->VisibleCount(), shown);
    EXPECT_GE(t->RootNode()->TotalHeight, t->DefaultNodeHeight());
  }

 private:
  // Returns the number of nodes in n's subtree, n included, and adds the shown ones to the shared
  // counter. A node with two leaves returns 3, which must equal its TotalCount.
  uint32_t Check(TTestTree* t, PLazyNode n, bool path, uint32_t& shown) {
    uint32_t count = 1, index = 0;
    EXPECT_EQ(n->FirstChild == nullptr, n->ChildCount == 0);
    for (PLazyNode c = n->FirstChild; c; c = c->NextSibling, ++index) {
      EXPECT_EQ(c->Index, index);
      EXPECT_EQ(c->Parent, n);
      // Children lie on an open path if n is visible and expanded and its own path is open.
      // Filtering is left out here on purpose of the count: a filtered node is not shown itself,
      // but its children still can be.
      const bool childPath = path && (n == t->RootNode() || (n->States.Contains(vsVisible) &&
                                                             n->States.Contains(vsExpanded)));
      if (childPath && c->States.Contains(vsVisible) && t->IsEffectivelyVisible(c)) ++shown;
      count += Check(t, c, childPath, shown);
    }
    EXPECT_EQ(index, n->ChildCount);
    EXPECT_EQ(n->TotalCount, count);
    // The root's height has a lower bound of one default row, so ExpectConsistent checks it
    // against that bound instead.
    if (n != t->RootNode()) {
      EXPECT_EQ(n->TotalHeight, t->ComputedHeight(n));
    }
    return count;
  }
};

TEST_F(LazyTreeNodes, AnEmptyTreeCountsOnlyItsRootAndScrollsByTheBottomSpace) {
  TTestTree* t = NewTree();
  PLazyNode root = t->RootNode();
  ASSERT_NE(root, nullptr);
  // The root counts itself in its own field, while the tree's TotalCount() leaves it out: 1
  // against 0.
  EXPECT_EQ(root->TotalCount, 1u);
  EXPECT_EQ(t->TotalCount(), 0u);
  EXPECT_EQ(t->VisibleCount(), 0u);
  // The scroll range leaves out the root's own 18 pixels and adds the bottom space, so an empty
  // tree gives 0 and then 7.
  EXPECT_EQ(t->RangeY(), 0);
  EXPECT_EQ(root->States, (TLazyNodeStates{vsInitialized, vsExpanded, vsHasChildren, vsVisible}));
  EXPECT_EQ(root->NodeHeight, 18);
  EXPECT_EQ(root->TotalHeight, 18u);
  EXPECT_EQ(root->Align, 50);
  EXPECT_EQ(root->PrevSibling, root);
  EXPECT_EQ(root->NextSibling, root);
  // The root's parent is the tree itself, never a node.
  EXPECT_EQ(OwnerTreeOfNode(root), t);
  t->SetBottomSpace(7);
  EXPECT_EQ(t->RangeY(), 7);
}

TEST_F(LazyTreeNodes, ANewNodeIsVisibleZeroedAndOfTheDefaultHeight) {
  TTestTree* t = NewTree();
  // The height is read when a node is allocated, so the default has to be set first.
  t->SetDefaultNodeHeight(22);
  PLazyNode n = t->AllocateNode();
  EXPECT_EQ(n->States, TLazyNodeStates{vsVisible});
  EXPECT_EQ(n->TotalCount, 1u);
  EXPECT_EQ(n->NodeHeight, 22);
  EXPECT_EQ(n->TotalHeight, 22u);
  EXPECT_EQ(n->Align, 50);
  // An allocated node has no parent until LinkNode gives it one. It is therefore released with
  // DoFreeNode, with no unlinking before it.
  EXPECT_EQ(n->Parent, nullptr);
  EXPECT_EQ(n->FirstChild, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(n) % 8, 0u);
  t->DoFreeNode(n);
}

TEST_F(LazyTreeNodes, TheUserDataSizeIsAskedOnceAndItsBytesStartZeroed) {
  TTestTree* t = NewTree();
  int asked = 0;
  t->OnGetNodeDataSize = [&](TBaseLazyTree*, Integer& size) {
    ++asked;
    size = 12;
  };
  PLazyNode a = t->Add();
  PLazyNode b = t->Add();
  // The first Add asks for the size and the second uses the stored answer. A different size later
  // would not fit nodes already allocated.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(t->NodeDataSize(), 12);
  auto* data = static_cast<uint8_t*>(t->GetNodeData(a));
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(data[i], 0);
  // With no internal data reserved, the user data begins right where the fixed record ends.
  EXPECT_EQ(data, a->Data());
  // The root and a null node give null instead of failing, unlike a node in a tree whose data size
  // is zero.
  EXPECT_EQ(t->GetNodeData(t->RootNode()), nullptr);
  EXPECT_EQ(t->GetNodeData(nullptr), nullptr);
  (void)b;
}

TEST_F(LazyTreeNodes, WithoutADataSizeHandlerTheSizeBecomesZeroAndNoDataIsHandedOut) {
  TTestTree* t = NewTree();
  PLazyNode a = t->Add();
  EXPECT_EQ(t->NodeDataSize(), 0);
  // Asking for data that was never sized is treated as a programming error and asserts.
  EXPECT_THROW(t->GetNodeData(a), EAssertionFailed);
}

TEST_F(LazyTreeNodes, InternalDataIsReservedInWholeWordsAfterTheFixedRecord) {
  TTestTree* t = NewTree();
  // The result is the offset of the new area from the start of the node. Sizes round up to
  // multiples of 4: 5 takes 8 bytes, so the next area starts 8 after the first, and the 4 it asks
  // for bring the total to 12.
  EXPECT_EQ(t->ReserveInternalData(5), sizeof(TLazyNode));
  EXPECT_EQ(t->TotalInternalDataSize(), 8u);
  EXPECT_EQ(t->ReserveInternalData(4), sizeof(TLazyNode) + 8);
  EXPECT_EQ(t->TotalInternalDataSize(), 12u);
  // The root keeps its fields and has the new areas, zeroed.
  PLazyNode root = t->RootNode();
  EXPECT_EQ(root->NextSibling, root);
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(root->Data()[i], 0);
  t->OnGetNodeDataSize = [](TBaseLazyTree*, Integer& size) { size = 4; };
  PLazyNode n = t->Add();
  // User data follows the reserved areas, so its offset is the record plus 12. Code that reaches
  // it by a fixed offset would break once something is reserved.
  EXPECT_EQ(static_cast<uint8_t*>(t->GetNodeData(n)), reinterpret_cast<uint8_t*>(n) + sizeof(TLazyNode) + 12);
}

TEST_F(LazyTreeNodes, ReservingAfterANodeExistsIsRefusedAndChangesNothing) {
  TTestTree* t = NewTree();
  t->Add();
  // A try block is used because the message text is checked too. FAIL is reached if nothing is
  // thrown.
  try {
    t->ReserveInternalData(4);
    FAIL() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_NE(e.Message().find(u"Internal data allocation must be done before any node is created."), String::npos);
    EXPECT_NE(e.Message().find(u"LazyTrees"), String::npos);
  }
  EXPECT_EQ(t->TotalInternalDataSize(), 0u);
}

TEST_F(LazyTreeNodes, ChildrenOfACollapsedNodeRaiseCountsButNoHeights) {
  TTestTree* t = NewTree();
  PLazyNode top = t->Add();
  PLazyNode mid = t->Add(top);
  top->States.Include(vsExpanded);  // mid was linked while top was collapsed
  // Adding mid under a collapsed top left its 18 pixels out of top's height. Opening top by its
  // flag alone does not make up for that, so the difference is added by hand.
  t->PropagateTotalHeight(top, static_cast<Integer>(mid->TotalHeight), true);
  const uint32_t heightBefore = t->RootNode()->TotalHeight;
  // mid is still collapsed, so its three children raise the counts (mid 1 + 3 = 4, top 5) while
  // its height stays at 18.
  for (int i = 0; i < 3; ++i) t->Add(mid);
  EXPECT_EQ(mid->TotalCount, 4u);
  EXPECT_EQ(top->TotalCount, 5u);
  EXPECT_EQ(t->TotalCount(), 5u);
  EXPECT_EQ(t->RootNode()->TotalHeight, heightBefore);
  EXPECT_EQ(mid->TotalHeight, 18u);
}

TEST_F(LazyTreeNodes, EachAttachModePutsTheNodeWhereItSaysAndRenumbers) {
  struct Case {
    TLTNodeAttachMode Mode;
    int Destination;  // index of the existing child, -1 for the parent
    int Expected;     // where the new node ends up
  };
  // With three children, inserting after index 2 gives position 3, the same as adding last. The
  // two add modes take the parent as the destination, the insert modes a sibling.
  for (const Case& c : {Case{amInsertBefore, 0, 0}, Case{amInsertBefore, 2, 2}, Case{amInsertAfter, 0, 1},
                        Case{amInsertAfter, 2, 3}, Case{amAddChildFirst, -1, 0}, Case{amAddChildLast, -1, 3}}) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.Mode) << " at " << c.Destination);
    TTestTree* t = NewTree();
    PLazyNode parent = t->Add();
    std::vector<PLazyNode> kids;
    for (int i = 0; i < 3; ++i) kids.push_back(t->Add(parent));
    PLazyNode n = t->AllocateNode();
    t->LinkNode(n, c.Destination < 0 ? parent : kids[static_cast<size_t>(c.Destination)], t, c.Mode);
    // The vector gets the same insertion as the tree and so serves as the model for the order, the
    // indexes and the last child.
    kids.insert(kids.begin() + c.Expected, n);
    uint32_t i = 0;
    for (PLazyNode k = parent->FirstChild; k; k = k->NextSibling, ++i) {
      EXPECT_EQ(k, kids[i]);
      EXPECT_EQ(k->Index, i);
    }
    EXPECT_EQ(parent->LastChild, kids.back());
    EXPECT_EQ(parent->ChildCount, 4u);
    ExpectConsistent(t);
  }
}

TEST_F(LazyTreeNodes, NoWhereLinksNothingButClearsTheTransientStates) {
  TTestTree* t = NewTree();
  PLazyNode n = t->AllocateNode();
  n->States += TLazyNodeStates{vsChecking, vsCutOrCopy, vsDeleting, vsClearing, vsDisabled};
  t->LinkNode(n, t->RootNode(), t, amNoWhere);
  // The four states that belong to an operation in progress are dropped, while vsVisible and
  // vsDisabled, which describe the node itself, remain.
  EXPECT_EQ(n->States, (TLazyNodeStates{vsVisible, vsDisabled}));
  EXPECT_EQ(t->RootNode()->ChildCount, 0u);
  t->DoFreeNode(n);
}

TEST_F(LazyTreeNodes, AHiddenOnlyChildHidesAllChildrenUntilAVisibleOneComes) {
  TTestTree* t = NewTree();
  PLazyNode parent = t->Add();
  PLazyNode hidden = t->AllocateNode();
  // Visibility is taken away before linking, because LinkNode works out the parent's
  // vsAllChildrenHidden from the state it finds.
  hidden->States.Exclude(vsVisible);
  t->LinkNode(hidden, parent, t, amAddChildLast);
  EXPECT_TRUE(parent->States.Contains(vsAllChildrenHidden));
  EXPECT_TRUE(parent->States.Contains(vsHasChildren));
  t->Add(parent);
  EXPECT_FALSE(parent->States.Contains(vsAllChildrenHidden));
}

TEST_F(LazyTreeNodes, ShownNodesUnderOpenParentsAddToHeightsAndTheVisibleCount) {
  TTestTree* t = NewTree();
  PLazyNode a = t->Add();
  // The flag is set while a has no children, so no height is owed and the later Adds keep the
  // totals right.
  a->States.Include(vsExpanded);
  PLazyNode b = t->Add(a);
  t->Add(a);
  PLazyNode hidden = t->AllocateNode();
  hidden->States.Exclude(vsVisible);
  t->LinkNode(hidden, a, t, amAddChildLast);
  EXPECT_EQ(t->VisibleCount(), 3u);
  // a and its two visible children make 3 * 18 = 54. The hidden third child adds nothing to the
  // height but is in the total count: a, three children and b's child make 5.
  EXPECT_EQ(a->TotalHeight, 54u);
  EXPECT_EQ(t->RangeY(), 54);
  ExpectConsistent(t);
  // A collapsed child's own children count but are not shown.
  t->Add(b);
  EXPECT_EQ(t->VisibleCount(), 3u);
  EXPECT_EQ(t->TotalCount(), 5u);
  ExpectConsistent(t);
}

TEST_F(LazyTreeNodes, AChildOfAnOpenButHiddenParentStillCountsInTheParentsHeight) {
  TTestTree* t = NewTree();
  PLazyNode a = t->AllocateNode();
  a->States.Include(vsExpanded);
  a->States.Exclude(vsVisible);
  t->LinkNode(a, t->RootNode(), t, amAddChildLast);
  t->Add(a);
  // a counts its open child, 18 + 18 = 36, although a is hidden. The sum stops there: the root
  // stays at 18, since a hidden node adds nothing to its parent.
  EXPECT_EQ(a->TotalHeight, 36u);
  EXPECT_EQ(t->VisibleCount(), 0u);
  EXPECT_EQ(t->RootNode()->TotalHeight, 18u);
  ExpectConsistent(t);
}

TEST_F(LazyTreeNodes, UnlinkingTheLastChildDropsItAndItsShownDescendantsFromTheCount) {
  TTestTree* t = NewTree();
  PLazyNode a = t->Add();
  a->States.Include(vsExpanded);
  PLazyNode b = t->AllocateNode();
  b->States.Include(vsExpanded);
  PLazyNode c = t->AllocateNode();
  // c joins b while b is still outside the tree, so linking b must bring a whole subtree into the
  // counts at once: a, b and c make 3.
  t->LinkNode(c, b, t, amAddChildLast);
  t->LinkNode(b, a, t, amAddChildLast);
  EXPECT_EQ(t->VisibleCount(), 3u);
  ExpectConsistent(t);
  t->UnlinkNode(b, false, true);
  EXPECT_EQ(t->VisibleCount(), 1u);
  EXPECT_FALSE(a->States.Contains(vsHasChildren));
  // A node left without children also loses its expanded flag. If it stayed, the next child added
  // would be shown at once.
  EXPECT_FALSE(a->States.Contains(vsExpanded));
  EXPECT_FALSE(a->States.Contains(vsAllChildrenHidden));
  EXPECT_EQ(a->FirstChild, nullptr);
  EXPECT_EQ(a->TotalCount, 1u);
  EXPECT_EQ(a->TotalHeight, 18u);
  ExpectConsistent(t);
  // b keeps its links to the tree it left: its subtree goes without them.
  t->DoFreeNode(c);
  t->DoFreeNode(b);
}

TEST_F(LazyTreeNodes, UnlinkingRenumbersTheFollowingSiblingsOnlyWhenAsked) {
  // The last argument decides about renumbering. Without it the links and ChildCount are right,
  // but the indexes keep a gap: 0, 2, 3. A caller that passes false must not rely on Index until
  // it has been put right.
  for (bool reindex : {true, false}) {
    TTestTree* t = NewTree();
    std::vector<PLazyNode> kids;
    for (int i = 0; i < 4; ++i) kids.push_back(t->Add());
    t->UnlinkNode(kids[1], false, reindex);
    EXPECT_EQ(kids[0]->NextSibling, kids[2]);
    EXPECT_EQ(kids[2]->PrevSibling, kids[0]);
    EXPECT_EQ(kids[2]->Index, reindex ? 1u : 2u);
    EXPECT_EQ(kids[3]->Index, reindex ? 2u : 3u);
    EXPECT_EQ(t->RootNode()->ChildCount, 3u);
    t->DoFreeNode(kids[1]);
  }
}

TEST_F(LazyTreeNodes, UnlinkingTheOneShownChildHidesAllChildrenOfItsParent) {
  TTestTree* t = NewTree();
  PLazyNode parent = t->Add();
  PLazyNode shown = t->Add(parent);
  PLazyNode hidden = t->AllocateNode();
  hidden->States.Exclude(vsVisible);
  t->LinkNode(hidden, parent, t, amAddChildLast);
  EXPECT_FALSE(parent->States.Contains(vsAllChildrenHidden));
  // The hidden sibling remains, so the parent still has children but none to show, and the flag
  // has to be worked out again on removal.
  t->Remove(shown);
  EXPECT_TRUE(parent->States.Contains(vsAllChildrenHidden));
}

TEST_F(LazyTreeNodes, DuringAnUpdateTheHiddenFlagsWaitForItsEnd) {
  TTestTree* t = NewTree();
  PLazyNode parent = t->Add();
  PLazyNode shown = t->Add(parent);
  PLazyNode hidden = t->AllocateNode();
  hidden->States.Exclude(vsVisible);
  t->LinkNode(hidden, parent, t, amAddChildLast);
  t->BeginUpdate();
  t->Remove(shown);
  // Between BeginUpdate and EndUpdate the parent's flag may be out of date. The tree notes that
  // with tsUpdateHiddenChildrenNeeded and settles it when the update ends.
  EXPECT_FALSE(parent->States.Contains(vsAllChildrenHidden));
  EXPECT_TRUE(t->TreeStates().Contains(tsUpdateHiddenChildrenNeeded));
  t->EndUpdate();
  EXPECT_TRUE(parent->States.Contains(vsAllChildrenHidden));
  EXPECT_FALSE(t->TreeStates().Contains(tsUpdateHiddenChildrenNeeded));
}

TEST_F(LazyTreeNodes, UnlinkingTheFocusedNodeTellsOfTheLostFocusOnce) {
  TTestTree* t = NewTree();
  PLazyNode n = t->Add();
  t->SetFocused(n);
  std::vector<PLazyNode> told;
  // The handler is attached after SetFocused, so the list holds just what the removal reports: one
  // call with a null node.
  t->OnFocusChanged = [&](TBaseLazyTree*, PLazyNode node, TColumnIndex) { told.push_back(node); };
  t->Remove(n);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], nullptr);
  EXPECT_EQ(t->FocusedNode(), nullptr);
}

TEST_F(LazyTreeNodes, UnlinkingKeepsTheFocusWhenAsked) {
  TTestTree* t = NewTree();
  PLazyNode n = t->Add();
  t->SetFocused(n);
  int told = 0;
  t->OnFocusChanged = [&](TBaseLazyTree*, PLazyNode, TColumnIndex) { ++told; };
  t->UnlinkNode(n, true, true);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(t->FocusedNode(), n);
  // The second argument kept the focus on a node outside the tree. It must be cleared before the
  // node is freed, or the tree would be left holding a dangling pointer.
  t->SetFocused(nullptr);
  t->DoFreeNode(n);
}

TEST_F(LazyTreeNodes, UnlinkingNothingOrTheRootIsRefused) {
  TTestTree* t = NewTree();
  EXPECT_THROW(t->UnlinkNode(nullptr, false, true), EAssertionFailed);
  EXPECT_THROW(t->UnlinkNode(t->RootNode(), false, true), EAssertionFailed);
  // The refusal comes before any change, so the root's count is still intact.
  EXPECT_EQ(t->RootNode()->TotalCount, 1u);
}

TEST_F(LazyTreeNodes, ShownDescendantsCountOnlyVisibleOpenPaths) {
  TTestTree* t = NewTree();
  PLazyNode a = t->Add();
  for (int i = 0; i < 3; ++i) t->Add(a);
  EXPECT_EQ(t->CountShownDescendants(a), 0u);  // collapsed
  a->States.Include(vsExpanded);
  EXPECT_EQ(t->CountShownDescendants(a), 3u);
  // A hidden child hides its subtree; a filtered one only itself.
  PLazyNode hidden = a->FirstChild;
  hidden->States.Exclude(vsVisible);
  PLazyNode filtered = hidden->NextSibling;
  filtered->States.Include(vsFiltered);
  filtered->States.Include(vsExpanded);
  t->Add(filtered);
  t->Add(hidden);
  // The two are the filtered node's child and the third child. The filtered node itself joins them
  // once filtered nodes are shown, which gives 3.
  EXPECT_EQ(t->CountShownDescendants(a), 2u);
  TLTPaintOptions p = t->TreeOptions()->PaintOptions();
  t->TreeOptions()->SetPaintOptions(p + toShowFilteredNodes);
  EXPECT_EQ(t->CountShownDescendants(a), 3u);
}

TEST_F(LazyTreeNodes, LevelDifferenceCountsStepsBetweenLevels) {
  TTestTree* t = NewTree();
  PLazyNode top = t->Add();
  PLazyNode grandchild = t->Add(t->Add(top));
  // The result is the second node's level minus the first's, so swapping the arguments flips the
  // sign.
  EXPECT_EQ(t->LevelDifference(top, grandchild), 2);
  EXPECT_EQ(t->LevelDifference(grandchild, top), -2);
  EXPECT_EQ(t->LevelDifference(top, t->Add()), 0);
  EXPECT_THROW(t->LevelDifference(top, nullptr), EAssertionFailed);
}

TEST_F(LazyTreeNodes, TheRecountsRebuildTotalsOfAReadSubtree) {
  TTestTree* t = NewTree();
  PLazyNode a = t->Add();
  a->States.Include(vsExpanded);
  PLazyNode b = t->Add(a);
  PLazyNode c = t->Add(a);
  c->States.Exclude(vsVisible);
  t->Add(b);
  // As the stream reader leaves them: every total at its start value.
  for (PLazyNode n : {a, b, c, b->FirstChild}) {
    n->TotalCount = 1;
    n->TotalHeight = n->NodeHeight;
  }
  t->RecountTotalCount(a);
  t->RecountTotalHeight(a);
  EXPECT_EQ(a->TotalCount, 4u);
  // a's own 18 plus 18 for b makes 36. b's child is under a collapsed node, and c is hidden.
  EXPECT_EQ(a->TotalHeight, 36u);  // b collapsed, c hidden
  EXPECT_EQ(b->TotalCount, 2u);
}

TEST_F(LazyTreeNodes, HeightsStopRisingAtAClosedAncestorButTheRangeFollows) {
  TTestTree* t = NewTree();
  PLazyNode a = t->Add();
  PLazyNode b = t->Add(a);
  // The last argument says how to read the number: true adds it (18 + 10 = 28), false sets it as
  // the new total.
  t->PropagateTotalHeight(b, 10, true);
  EXPECT_EQ(b->TotalHeight, 28u);
  EXPECT_EQ(a->TotalHeight, 18u);
  t->PropagateTotalHeight(b, 18, false);
  EXPECT_EQ(b->TotalHeight, 18u);
  // a goes from 2 to the given 3, and the difference of 1 is passed up, taking the root from 3 to
  // 4. The totals no longer match the links after this, so no consistency check follows.
  t->PropagateTotalCount(a, 3, false);
  EXPECT_EQ(a->TotalCount, 3u);
  EXPECT_EQ(t->RootNode()->TotalCount, 4u);
}

TEST_F(LazyTreeNodes, TheRootNeverFallsBelowTheDefaultHeight) {
  TTestTree* t = NewTree();
  // 18 - 10 would give 8, but the root is held at one default row, so the scroll range cannot turn
  // negative.
  t->PropagateTotalHeight(t->RootNode(), -10, true);
  EXPECT_EQ(t->RootNode()->TotalHeight, 18u);
  EXPECT_EQ(t->RangeY(), 0);
}

TEST_F(LazyTreeNodes, CutAndCopyMarksSkipDisabledNodes) {
  TTestTree* t = NewTree();
  PLazyNode a = t->Add(), b = t->Add(), c = t->Add();
  b->States.Include(vsDisabled);
  t->FlagCutCopyNodes();
  // The first call has no selection to work on. The second runs with three nodes selected and
  // still passes over the disabled one.
  EXPECT_FALSE(a->States.Contains(vsCutOrCopy));  // nothing selected
  for (PLazyNode n : {a, b, c}) t->Select(n);
  t->FlagCutCopyNodes();
  EXPECT_TRUE(a->States.Contains(vsCutOrCopy));
  EXPECT_FALSE(b->States.Contains(vsCutOrCopy));
  EXPECT_TRUE(c->States.Contains(vsCutOrCopy));
}

TEST_F(LazyTreeNodes, NodesMoveBetweenTreesWithTheCountsOfTheTarget) {
  TTestTree* source = NewTree();
  TTestTree* target = NewTree();
  PLazyNode n = source->Add();
  // The node must leave the source before it is linked elsewhere, so that the source's counts drop
  // while its old links are still there to follow.
  source->UnlinkNode(n, false, true);
  target->LinkNode(n, target->RootNode(), target, amAddChildLast);
  EXPECT_EQ(source->TotalCount(), 0u);
  EXPECT_EQ(source->VisibleCount(), 0u);
  EXPECT_EQ(target->TotalCount(), 1u);
  EXPECT_EQ(target->VisibleCount(), 1u);
  // The owner follows the node's place in a tree, not the tree that allocated it.
  EXPECT_EQ(OwnerTreeOfNode(n), target);
}

TEST_F(LazyTreeNodes, TheFactoriesGiveTheTreesOwnClasses) {
  TTextTree* t = NewTree<TTextTree>();
  EXPECT_TRUE(Is<TCustomStringTreeOptions>(t->TreeOptions()));
  EXPECT_EQ(t->Header()->ClassType(), TLTHeader::StaticClass());
  EXPECT_EQ(t->Header()->Columns()->ItemClass(), TLazyTreeColumn::StaticClass());
  EXPECT_EQ(t->Header()->Columns()->Count(), 0);
  EXPECT_EQ(t->Header()->MainColumn(), ColumnNone);
}

// Adds nothing but a class of its own, so the test can tell it apart from the default options by
// ClassType.
class TOwnOptions : public TStringTreeOptions {
  QM_CLASS(TOwnOptions, TStringTreeOptions)
 public:
  explicit TOwnOptions(TComponent* owner) : TStringTreeOptions(owner) {}
};
QM_CLASS_IMPL(TOwnOptions)


class TOwnOptionsTree : public TTestTree {
  QM_CLASS(TOwnOptionsTree, TTestTree)
 public:
  explicit TOwnOptionsTree(TComponent* owner) : TTestTree(owner) {}

 protected:
  // C++ does not dispatch a virtual call to a derived class while a base constructor runs, so the
  // options have to be made after the base constructors for this override to count.
  TClass GetOptionsClass() override { return TOwnOptions::StaticClass(); }
};
QM_CLASS_IMPL(TOwnOptionsTree)


TEST_F(LazyTreeNodes, ADescendantsOptionsClassIsTheOneMade) {
  TOwned<TOwnOptionsTree> t = MakeOwned<TOwnOptionsTree>(nullptr);
  EXPECT_EQ(t->TreeOptions()->ClassType(), TOwnOptions::StaticClass());
  EXPECT_EQ(t->TreeOptions()->Owner(), t.get());
}

// The pool's nodes as the tree relies on them: zeroed, 16-byte aligned, apart
// from each other, and zeroed again when a freed node's place is given out,
// across the blocks a large tree fills, for a node of another size made
// while pooled ones live and for a node that outlives its pool in another
// tree.
TEST(LazyTreeNodePool, NodesComeZeroedAlignedAndApartAndFreedPlacesComeBackZeroed) {
  struct TCase {
    size_t Bytes, Count;
  };
  // One node, a large tree's size over many blocks, nodes of a block each.
  const TCase cases[] = {{72, 1}, {80, 40000}, {9000, 9}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Bytes);
    tree_detail::TNodePool pool;
    std::vector<uint8_t*> nodes;
    // Holds the addresses of the first pass. Equal sets in the second pass mean that freed places
    // were reused and no further memory was taken.
    std::set<uint8_t*> first;
    for (int pass = 0; pass < 2; ++pass) {
      std::set<uint8_t*> seen;
      for (size_t i = 0; i < c.Count; ++i) {
        auto* n = static_cast<uint8_t*>(pool.Allocate(c.Bytes));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(n) % 16, 0u);
        // insert reports false for an address already given out, which would mean two live nodes
        // in one place.
        ASSERT_TRUE(seen.insert(n).second);
        for (size_t b = 0; b < c.Bytes; ++b) ASSERT_EQ(n[b], 0) << "byte " << b << " of node " << i;
        // The fill serves two checks: a later node overlapping this one would fail its zero check
        // in the same pass, and the second pass finds dirty places that Allocate has to clear
        // again.
        std::memset(n, 0xA5, c.Bytes);
        nodes.push_back(n);
      }
      EXPECT_EQ(pool.LiveCount(), c.Count);
      // The second pass is served from the places the first one freed.
      if (pass == 0) first = seen;
      else EXPECT_EQ(seen, first);
      // Free is static and takes just the node, so the pool has to be found from the node itself.
      for (uint8_t* n : nodes) tree_detail::TNodePool::Free(n);
      nodes.clear();
      EXPECT_EQ(pool.LiveCount(), 0u);
    }
  }

  tree_detail::TNodePool pool;
  void* pooled = pool.Allocate(80);
  // The pool already holds 80-byte nodes when 120 bytes are asked for. The odd node must be zeroed
  // and counted as live like the others.
  auto* odd = static_cast<uint8_t*>(pool.Allocate(120));
  for (int b = 0; b < 120; ++b) ASSERT_EQ(odd[b], 0);
  std::memset(odd, 1, 120);
  EXPECT_EQ(pool.LiveCount(), 2u);
  tree_detail::TNodePool::Free(odd);
  tree_detail::TNodePool::Free(pooled);
  // This comes after both nodes are freed, since the blocks can be given up only when the pool is
  // empty.
  pool.ReleaseIfEmpty();
  // Empty, the pool takes the new size for its blocks.
  auto* next = static_cast<uint8_t*>(pool.Allocate(120));
  for (int b = 0; b < 120; ++b) ASSERT_EQ(next[b], 0);
  tree_detail::TNodePool::Free(next);

  // The sanitizer's leak check and its poisoned places watch the rest.
  void* moved = nullptr;
  {
    tree_detail::TNodePool gone;
    // One node stays live and another is freed before the pool's scope ends, so the pool goes away
    // with its memory partly in use.
    moved = gone.Allocate(80);
    tree_detail::TNodePool::Free(gone.Allocate(80));
  }
  // The memory must still be writable after the pool is gone, and the Free that follows has to
  // work without it.
  std::memset(moved, 2, 80);
  tree_detail::TNodePool::Free(moved);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer by this macro, Clang by __has_feature. The latter is tested in a
// nested #if, because a preprocessor that lacks it could not parse the call in a shared condition.
#define QM_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_TEST_UNDER_ASAN 1
#endif
#endif

// Nodes live in the tree's blocks, not in the heap's own: the sanitizer
// still has to catch a node read after the tree deleted it.
TEST_F(LazyTreeNodes, ANodeReadAfterItWasDeletedStopsTheProgramUnderTheAddressSanitizer) {
#ifndef QM_TEST_UNDER_ASAN
  GTEST_SKIP() << "only the address sanitizer catches the read";
#else
  // In this style the death test's child process runs the test program afresh instead of
  // continuing from a bare fork, which is safer when threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TTestTree* t = NewTree();
  // This node stays in the tree, so the deleted one is not the last.
  t->Add();
  PLazyNode gone = t->Add();
  t->DeleteNode(gone);
  // The volatile read keeps the compiler from dropping an unused load. The expected text is what
  // the sanitizer reports for memory poisoned by hand, where a freed heap block would give a
  // different message.
  EXPECT_DEATH(
      {
        volatile uint32_t count = gone->TotalCount;
        (void)count;
      },
      "use-after-poison");
#endif
}

}  // namespace
}  // namespace tree_test
