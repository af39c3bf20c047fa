// Adding, inserting, deleting, clearing, copying and moving nodes, with the
// events and errors that come with them.
#include <cstring>

#include "platform/rtl/Streams.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// Runs structural edits on small trees and compares the parent, sibling, count and index fields
// read straight from the nodes. A test usually builds its tree, then hooks a counting or recording
// lambda, then performs the edit, so the setup calls stay out of what is recorded. Where the links
// as a whole matter, the fixture's ExpectConsistent checks the tree after the edit. Node pointers
// are kept across edits, so a test reads only those whose nodes are still in a tree.
class LazyTreeOperations : public TLazyTreeTest {};

TEST_F(LazyTreeOperations, MovingANodeOntoItsDescendantRaisesAndMovesNothing) {
  TTestTree* t = NewTree();
  PLazyNode a = t->AddChild(nullptr);
  PLazyNode child = t->AddChild(a);
  try {
    t->MoveTo(a, child, amAddChildLast, false);
    // FAIL returns from the test, so the checks after the catch block run only when the error was
    // raised.
    FAIL() << "no error";
  } catch (const ELazyTreeError& e) {
    EXPECT_EQ(e.HelpContext(), 2001);
    EXPECT_EQ(e.Message(), u"Target node cannot be a child node of the node to be moved.");
  }
  // Both parent links are as they were, so the refusal came before any relinking.
  EXPECT_EQ(child->Parent, a);
  EXPECT_EQ(a->Parent, t->RootNode());
  ExpectConsistent(t);
  // Onto itself without its children: nothing.
  t->MoveTo(a, a, amAddChildLast, false);
  EXPECT_EQ(a->Parent, t->RootNode());
}

TEST_F(LazyTreeOperations, InitialUserDataNeedsRoomForAPointerAndTheNodeStays) {
  // Initial user data is stored as a pointer. In a 64-bit build that takes 8 bytes, so 4 bytes of
  // node data are too few.
  TTestTree* t = NewDataTree(4);
  int value = 0;
  try {
    t->AddChild(nullptr, &value);
    FAIL() << "no error";
  } catch (const ELazyTreeError& e) {
    EXPECT_EQ(e.HelpContext(), 2008);
    EXPECT_EQ(e.Message(), u"Cannot set initial user data because there is not enough user data space allocated.");
  }
  // The node is linked before the error is raised and is not taken back, so the count is 1 and not
  // 0.
  EXPECT_EQ(t->RootNodeCount(), 1u);
  TTestTree* wide = NewDataTree(sizeof(void*));
  PLazyNode n = wide->AddChild(nullptr, &value);
  void* stored = nullptr;
  // GetNodeData returns the address of the node's data area, and the area holds the pointer
  // itself. Copying its bytes out gives &value, not the 0 that value contains.
  std::memcpy(&stored, wide->GetNodeData(n), sizeof stored);
  EXPECT_EQ(stored, &value);
  EXPECT_TRUE(n->States.Contains(vsInitialUserData));
}

TEST_F(LazyTreeOperations, InsertingBeforeTheRootAddsAFirstTopLevelNode) {
  TTestTree* t = NewTree();
  PLazyNode second = t->AddChild(nullptr);
  std::vector<TChangeReason> reasons;
  t->OnStructureChange = [&](TBaseLazyTree*, PLazyNode, TChangeReason r) { reasons.push_back(r); };
  // A null node stands for the root, which can have no sibling, so the new node becomes its first
  // child. The handler is hooked after second was added and therefore records this insertion
  // alone.
  PLazyNode first = t->InsertNode(nullptr, amInsertBefore);
  EXPECT_EQ(t->RootNode()->FirstChild, first);
  EXPECT_EQ(first->NextSibling, second);
  // second was added at index 0 and is pushed to 1 by the node now in front of it.
  EXPECT_EQ(second->Index, 1u);
  EXPECT_EQ(reasons, (std::vector<TChangeReason>{crNodeAdded}));
  PLazyNode after = t->InsertNode(first, amInsertAfter);
  EXPECT_EQ(first->NextSibling, after);
  EXPECT_EQ(t->InsertNode(first, amNoWhere), nullptr);
  ExpectConsistent(t);
}

TEST_F(LazyTreeOperations, ASelectedParentAndChildAreDeletedOnce) {
  TTestTree* t = NewTree();
  t->TreeOptions()->SetSelectionOptions({toMultiSelect});
  PLazyNode parent = t->AddChild(nullptr);
  PLazyNode child = t->AddChild(parent);
  t->AddChild(nullptr);
  t->ValidateNode(nullptr, true);
  t->SetSelected(parent, true);
  t->SetSelected(child, true);
  int freed = 0;
  t->OnFreeNode = [&](TBaseLazyTree*, PLazyNode) { ++freed; };
  t->DeleteSelectedNodes();
  // Deleting parent takes child with it, although child is selected too. That makes two frees, not
  // three, and leaves the unselected third node as the only top-level one.
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(t->RootNodeCount(), 1u);
  EXPECT_EQ(t->SelectedCount(), 0);
  ExpectConsistent(t);
}

TEST_F(LazyTreeOperations, DeletingTheFocusedNodeMovesTheFocusToNothing) {
  TTestTree* t = NewTree();
  PLazyNode a = t->AddChild(nullptr);
  t->AddChild(nullptr);
  PLazyNode c = t->AddChild(nullptr);
  t->SetFocusedNode(a);
  std::vector<PLazyNode> told;
  t->OnFocusChanged = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex) { told.push_back(n); };
  // With false the later siblings keep their indexes. Two nodes remain, so a renumbered c would
  // have index 1.
  t->DeleteNode(a, false);
  EXPECT_EQ(t->FocusedNode(), nullptr);
  EXPECT_EQ(told, (std::vector<PLazyNode>{nullptr}));
  // Without renumbering the gap stays.
  EXPECT_EQ(c->Index, 2u);
}

TEST_F(LazyTreeOperations, AReadOnlyTreeIsNotClearedButItsDestructionClearsIt) {
  TTestTree* t = NewTree();
  t->SetRootNodeCount(3);
  t->ValidateNode(nullptr, true);
  // The setter replaces the whole set, so toReadOnly is added to the current options to keep the
  // others.
  t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + TLTMiscOptions{toReadOnly});
  t->Clear();
  EXPECT_EQ(t->RootNodeCount(), 3u);
  int freed = 0;
  t->OnFreeNode = [&](TBaseLazyTree*, PLazyNode) { ++freed; };
  // This tree has no owner, so the test destroys it itself with FreeObject.
  TTestTree* own = NewObject<TTestTree>(static_cast<TComponent*>(nullptr));
  own->SetRootNodeCount(2);
  own->ValidateNode(nullptr, true);
  own->TreeOptions()->SetMiscOptions(own->TreeOptions()->MiscOptions() + TLTMiscOptions{toReadOnly});
  own->OnFreeNode = [&](TBaseLazyTree*, PLazyNode) { ++freed; };
  FreeObject(own);
  // Both trees count into freed. The total of 2 is own's two nodes, while the three nodes of t are
  // still there.
  EXPECT_EQ(freed, 2);
}

TEST_F(LazyTreeOperations, CopyingIntoAnotherTreeCarriesTheSubtreeAndItsUserData) {
  TTestTree* source = NewDataTree(4);
  TTestTree* target = NewDataTree(4);
  PLazyNode a = source->AddChild(nullptr);
  PLazyNode b = source->AddChild(a);
  source->ValidateNode(nullptr, true);
  *static_cast<uint32_t*>(source->GetNodeData(a)) = 11;
  *static_cast<uint32_t*>(source->GetNodeData(b)) = 22;
  // User data crosses between the trees through a stream: the source writes a node's 4 bytes and
  // the target reads them into the new node. Both handlers must use the same size, here the data
  // size both trees were created with.
  source->OnSaveNode = [](TBaseLazyTree* s, PLazyNode n, TStream* st) { st->WriteBuffer(s->GetNodeData(n), 4); };
  target->OnLoadNode = [](TBaseLazyTree* s, PLazyNode n, TStream* st) { st->ReadBuffer(s->GetNodeData(n), 4); };
  std::vector<PLazyNode> copying, copied;
  source->OnNodeCopying = [&](TBaseLazyTree*, PLazyNode n, PLazyNode, bool&) { copying.push_back(n); };
  source->OnNodeCopied = [&](TBaseLazyTree*, PLazyNode n) { copied.push_back(n); };
  PLazyNode copy = source->CopyTo(a, target, amAddChildLast, false);
  ASSERT_TRUE(copy);
  // Both events name the new node, not a, and come once for the copied subtree although it holds
  // two nodes.
  EXPECT_EQ(copying, (std::vector<PLazyNode>{copy}));
  EXPECT_EQ(copied, (std::vector<PLazyNode>{copy}));
  EXPECT_EQ(*static_cast<uint32_t*>(target->GetNodeData(copy)), 11u);
  ASSERT_EQ(copy->ChildCount, 1u);
  EXPECT_EQ(*static_cast<uint32_t*>(target->GetNodeData(copy->FirstChild)), 22u);
  EXPECT_EQ(source->RootNodeCount(), 1u);
  ExpectConsistent(source);
  ExpectConsistent(target);
  source->OnSaveNode = nullptr;
  target->OnLoadNode = nullptr;
  // These two handlers hold references to the local lists, so they are detached before the lists
  // go out of scope.
  source->OnNodeCopying = nullptr;
  source->OnNodeCopied = nullptr;
}

TEST_F(LazyTreeOperations, MovingKeepsChildrenInOrderAndAcrossTreesFreesTheSource) {
  TTestTree* t = NewTree();
  PLazyNode from = t->AddChild(nullptr);
  PLazyNode to = t->AddChild(nullptr);
  PLazyNode c1 = t->AddChild(from), c2 = t->AddChild(from), c3 = t->AddChild(from);
  t->ValidateNode(nullptr, true);
  // The last argument true moves only the children. from stays where it is, childless, and the top
  // level becomes from, to, c1, c2, c3.
  t->MoveTo(from, to, amInsertAfter, true);
  EXPECT_EQ(to->NextSibling, c1);
  EXPECT_EQ(c1->NextSibling, c2);
  EXPECT_EQ(c2->NextSibling, c3);
  EXPECT_EQ(from->ChildCount, 0u);
  ExpectConsistent(t);

  TTestTree* other = NewTree();
  t->MoveTo(to, other, amAddChildLast, false);
  // Of the five top-level nodes, to has left for the other tree, which leaves four.
  EXPECT_EQ(t->RootNodeCount(), 4u);
  EXPECT_EQ(other->RootNodeCount(), 1u);
  ExpectConsistent(t);
  ExpectConsistent(other);
  // c1 still belongs to t, and a node must be moved by the tree that holds it.
  EXPECT_THROW(other->MoveTo(c1, other->RootNode(), amAddChildLast, false), EAssertionFailed);
}

TEST_F(LazyTreeOperations, AddingInOneUpdateGivesOneAccumulatedStructureChange) {
  TTestTree* t = NewTree();
  int changes = 0;
  t->OnStructureChange = [&](TBaseLazyTree*, PLazyNode, TChangeReason) { ++changes; };
  t->BeginUpdate();
  for (int i = 0; i < 100; ++i) t->AddChild(nullptr);
  // Inside the update the 100 additions raise no event. EndUpdate then reports them all with a
  // single one.
  EXPECT_EQ(changes, 0);
  t->EndUpdate();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(t->RootNodeCount(), 100u);
  ExpectConsistent(t);
}

TEST_F(LazyTreeOperations, DeletingWhileIteratingStopsWithItsAssertionAndChangesNothing) {
  TTestTree* t = NewTree();
  t->SetRootNodeCount(3);
  EXPECT_THROW(t->IterateSubtree(nullptr, [](TBaseLazyTree* s, PLazyNode n, void*, bool&) { s->DeleteNode(n); },
                                 nullptr),
               EAssertionFailed);
  EXPECT_EQ(t->RootNodeCount(), 3u);
  // The exception leaves through IterateSubtree, which must still take back its iterating state,
  // or the tree would go on refusing deletions.
  EXPECT_FALSE(t->TreeStates().Contains(tsIterating));
}

TEST_F(LazyTreeOperations, ResettingANodeDeletesItsChildrenAndUninitialisesIt) {
  TTestTree* t = NewTree();
  PLazyNode n = t->AddChild(nullptr);
  t->AddChild(n);
  t->ValidateNode(n, true);
  int resets = 0;
  t->OnResetNode = [&](TBaseLazyTree*, PLazyNode) { ++resets; };
  t->ResetNode(n);
  // Only n is reset. Its child is deleted and gets no reset event of its own.
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(n->ChildCount, 0u);
  EXPECT_FALSE(n->States.Contains(vsInitialized));
  EXPECT_FALSE(n->States.Contains(vsHasChildren));
  ExpectConsistent(t);
  // A null node means the whole tree, so the remaining top-level node goes as well.
  t->ResetNode(nullptr);
  EXPECT_EQ(t->RootNodeCount(), 0u);
  t->OnResetNode = nullptr;
}

}  // namespace
}  // namespace tree_test
