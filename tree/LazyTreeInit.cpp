// Initialisation on first use: a node is a bare record until an operation
// touches it, then the application fills it in through OnInitNode, and its
// children are made only when their count is first needed. Also the
// operations that force, repeat or undo that.
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

void TBaseLazyTree::InitNode(PLazyNode node) {
  TLazyNodeInitStates initStates;
  if (node->States.Contains(vsInitialized)) initStates.Include(ivsReInit);
  node->States.Include(vsInitialized);
  DoInitNode(node->Parent == FRoot ? nullptr : node->Parent, node, initStates);
  if (initStates.Contains(ivsDisabled)) node->States.Include(vsDisabled);
  if (initStates.Contains(ivsHasChildren)) node->States.Include(vsHasChildren);
  if (initStates.Contains(ivsSelected)) {
    FSingletonNodeArray.assign(1, node);
    InternalAddToSelection(FSingletonNodeArray, 1, false);
  }
  if (initStates.Contains(ivsMultiline)) node->States.Include(vsMultiline);
  if (initStates.Contains(ivsFiltered)) {
    node->States.Include(vsFiltered);
    if (!FOptions->PaintOptions().Contains(toShowFilteredNodes)) {
      PropagateTotalHeight(node, -static_cast<Integer>(node->NodeHeight), true);
      if (FullyVisible(node)) --FVisibleCount;
      UpdateScrollBars(true);
    }
  }
  const bool asked = initStates.Contains(ivsExpanded);
  if (node->States.Contains(vsExpanded) != asked) {
    if (asked) ToggleNode(node);
    else if (node->States.Contains(vsHasChildren)) InitChildren(node);
  }
}

void TBaseLazyTree::InitChildren(PLazyNode node) {
  if (!node || node == FRoot || !node->States.Contains(vsHasChildren)) return;
  uint32_t count = node->ChildCount;
  DoInitChildren(node, count);
  if (count == 0) {
    DeleteChildren(node, false);
    node->States.Exclude(vsHasChildren);
  } else {
    SetChildCount(node, count);
  }
}

void TBaseLazyTree::ValidateNode(PLazyNode node, bool recursive) {
  if (!node) node = FRoot;
  if (node != FRoot) EnsureInitialized(node);
  if (!recursive) return;
  if (node != FRoot) EnsureChildren(node);
  for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) ValidateNode(child, true);
}

void TBaseLazyTree::ValidateChildren(PLazyNode node, bool recursive) {
  if (!node) node = FRoot;
  if (node != FRoot) EnsureChildren(node);
  for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) ValidateNode(child, recursive);
}

void TBaseLazyTree::ReinitNode(PLazyNode node, bool recursive) {
  if (node && node != FRoot) {
    node->States -= TLazyNodeStates{vsChecking, vsCutOrCopy, vsDeleting, vsHeightMeasured};
    InitNode(node);
  }
  if (recursive) ReinitChildren(node, true);
}

void TBaseLazyTree::ReinitChildren(PLazyNode node, bool recursive) {
  if (!node) node = FRoot;
  InitChildren(node);
  for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) ReinitNode(child, recursive);
}

void TBaseLazyTree::ResetNode(PLazyNode node) {
  DoCancelEdit();
  if (!node || node == FRoot) {
    Clear();
    return;
  }
  DoReset(node);
  DeleteChildren(node, false);
  node->States -= TLazyNodeStates{vsInitialized, vsChecking, vsCutOrCopy, vsDeleting, vsExpanded, vsHasChildren,
                                  vsHeightMeasured};
  InvalidateNode(node);
}

}  // namespace tree
