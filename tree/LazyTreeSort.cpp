// Sorting: a stable merge sort over a sibling chain by the application's
// comparison, which a cancelled operation turns into "equal" so that the
// chain stays a valid permutation.
#include "platform/rtl/ScopeGuard.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

// A sort works on NextSibling alone: the chain is split down to single nodes, merged back in
// order, and only then are PrevSibling, Index and the parent's first and last child rebuilt. Until
// that is done the sibling links are unreliable, so a comparison must not walk them. Sorting a
// subtree repeats this level by level, and sorting the tree wraps it in one update.
PLazyNode TBaseLazyTree::MergeSiblings(PLazyNode left, PLazyNode right, TColumnIndex column, bool descending) {
  PLazyNode head = nullptr;
  PLazyNode* tail = &head;
  while (left && right) {
    const Integer order = OperationCanceled() ? 0 : DoCompareNodes(left, right, column);
    // Ties take the left head, so equal nodes keep their order both ways.
    const bool takeRight = descending ? order < 0 : order > 0;
    // This is a reference to the list head itself, so assigning to it below advances that list.
    PLazyNode& taken = takeRight ? right : left;
    *tail = taken;
    tail = &taken->NextSibling;
    taken = taken->NextSibling;
  }
  *tail = left ? left : right;
  return head;
}

PLazyNode TBaseLazyTree::SortSiblings(PLazyNode& list, uint32_t count, TColumnIndex column, bool descending) {
  // The count must be at least 1, as 0 would recurse without end. Each single node cut off
  // advances list, so the right half begins where the left one stopped: 5 nodes split into 2 and
  // 3.
  if (count == 1) {
    PLazyNode head = list;
    list = list->NextSibling;
    head->NextSibling = nullptr;
    return head;
  }
  PLazyNode left = SortSiblings(list, count / 2, column, descending);
  PLazyNode right = SortSiblings(list, (count + 1) / 2, column, descending);
  return MergeSiblings(left, right, column, descending);
}

void TBaseLazyTree::Sort(PLazyNode node, TColumnIndex column, TSortDirection direction, bool doInit) {
  StopBackgroundValidation();
  if (FStates.Contains(tsEditPending)) {
    KillTreeTimer(EditTimer);
    DoStateChange({}, {tsEditPending});
  }
  // An edit that refuses to end leaves the order untouched.
  if (FStates.Contains(tsEditing) && !EndEditNode()) return;
  if (!node) node = FRoot;
  if (!node->States.Contains(vsHasChildren)) return;
  if (doInit) {
    if (node->ChildCount == 0) InitChildren(node);
    else ValidateChildren(node, false);
  }
  if (node->ChildCount > 1) {
    StartOperation(okSortNode);
    TScopeExit end([this] { EndOperation(okSortNode); });
    PLazyNode list = node->FirstChild;
    PLazyNode head = SortSiblings(list, node->ChildCount, column, direction == sdDescending);
    PLazyNode previous = nullptr;
    uint32_t index = 0;
    for (PLazyNode n = head; n; n = n->NextSibling) {
      n->PrevSibling = previous;
      n->Index = index++;
      previous = n;
    }
    node->FirstChild = head;
    node->LastChild = previous;
    MarkPositionCacheInvalid();
  }
  // Inside an update this is left to the code that ends it, as in SortTree.
  if (FUpdateCount == 0) {
    StartBackgroundValidation();
    Invalidate();
  }
}

void TBaseLazyTree::SortSubtree(PLazyNode node, TColumnIndex column, TSortDirection direction, bool doInit) {
  Sort(node, column, direction, doInit);
  // The children are read after the sort, so they are visited in their new order.
  for (PLazyNode child = node->FirstChild; child && !OperationCanceled(); child = child->NextSibling) {
    if (doInit) EnsureInitialized(child);
    if (child->States.Contains(vsInitialized)) SortSubtree(child, column, direction, doInit);
  }
}

void TBaseLazyTree::SortTree(TColumnIndex column, TSortDirection direction, bool doInit) {
  ++FUpdateCount;
  // Declared first, this guard runs last, after the operation has ended and the position cache is
  // marked invalid.
  TScopeExit lower([this] {
    if (--FUpdateCount == 0) {
      StartBackgroundValidation();
      Invalidate();
    }
  });
  if (column >= ColumnNone) {
    StartOperation(okSortTree);
    TScopeExit end([this] { EndOperation(okSortTree); });
    SortSubtree(FRoot, column, direction, doInit);
  }
  MarkPositionCacheInvalid();
}

}  // namespace tree
