// The node properties: every setter keeps the cached totals, the visible
// count and the hidden-children flags, stops the position cache's
// validation before it touches nodes and repaints only what changed. Also
// the check change with its propagation, the order of two nodes, the
// position cache's look-ups and the packing of node arrays.
#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"
#include "tree/internal/LazyTreeWorker.h"

namespace tree {

using namespace tree_detail;

namespace {

bool IsCheckBox(TCheckType type) { return type == ctTriStateCheckBox || type == ctCheckBox; }

}  // namespace

bool TBaseLazyTree::ReadOnly() const { return FOptions->MiscOptions().Contains(toReadOnly); }

// ---------------------------------------------------------------------------
// Getters that do more than read a field

bool TBaseLazyTree::ChildrenInitialized(PLazyNode node) const {
  return !(node->States.Contains(vsHasChildren) && node->ChildCount == 0);
}

bool TBaseLazyTree::IsVisible(PLazyNode node) {
  if (!node) node = FRoot;
  EnsureInitialized(node);
  return node->States.Contains(vsVisible);
}

uint32_t TBaseLazyTree::NodeHeight(PLazyNode node) {
  if (!node || node == FRoot) return 0;
  // Measuring rows comes with the geometry; until then a variable height
  // is the one stored.
  if (FOptions->MiscOptions().Contains(toVariableNodeHeight) && !node->States.Contains(vsDeleting))
    EnsureInitialized(node);
  return node->NodeHeight;
}

bool TBaseLazyTree::VisiblePath(PLazyNode node) const {
  LT_ASSERT(node && node != FRoot, SInvalidParameters);
  PLazyNode n = node->Parent;
  while (n != FRoot && n->States.Contains(vsExpanded) && n->States.Contains(vsVisible)) n = n->Parent;
  return n == FRoot;
}

uint32_t TBaseLazyTree::TotalCount() {
  if (!FRoot) return 0;
  // Every child list is created, so that the count is the whole tree's.
  ++FUpdateCount;
  TScopeExit lower([this] { --FUpdateCount; });
  ValidateNode(nullptr, true);
  return FRoot->TotalCount - 1;
}

uint32_t TBaseLazyTree::CheckedCount() {
  uint32_t count = 0;
  for (PLazyNode n = GetFirstChecked(csCheckedNormal); n; n = GetNextChecked(n, csCheckedNormal)) ++count;
  return count;
}

uint32_t TBaseLazyTree::CutCopyCount() {
  uint32_t count = 0;
  for (PLazyNode n = GetFirstCutCopy(); n; n = GetNextCutCopy(n)) ++count;
  return count;
}

PLazyNode TBaseLazyTree::TopNode() {
  THitInfo hit;
  GetHitTestInfoAt(0, 0, true, hit);
  return hit.HitNode;
}

PLazyNode TBaseLazyTree::BottomNode() {
  THitInfo hit;
  GetHitTestInfoAt(0, ClientHeight() - 1, true, hit);
  return hit.HitNode;
}

// ---------------------------------------------------------------------------
// Check state and type

void TBaseLazyTree::SetCheckState(PLazyNode node, TCheckState value) {
  if (node->CheckState == value || node->States.Contains(vsDisabled)) return;
  TCheckState proposed = value;
  if (DoChecking(node, proposed)) DoCheckClick(node, proposed);
}

void TBaseLazyTree::SetCheckType(PLazyNode node, TCheckType value) {
  if (node->CheckType == value || ReadOnly()) return;
  node->CheckType = value;
  node->CheckState = csUncheckedNormal;
  PLazyNode parent = node->Parent;
  if (FOptions->AutoOptions().Contains(toAutoTristateTracking) && IsCheckBox(value) && parent != FRoot) {
    EnsureInitialized(parent);
    if (parent->CheckType == ctTriStateCheckBox &&
        (parent->CheckState == csUncheckedNormal || parent->CheckState == csCheckedNormal))
      SetCheckState(node, parent->CheckState);
  }
  InvalidateNode(node);
}

bool TBaseLazyTree::ApplyCheckStateWithPropagation(PLazyNode node, TCheckState newState) {
  // A node being checked already: the walk through parents and children
  // has come back to it.
  if (node->States.Contains(vsChecking)) return false;
  node->States.Include(vsChecking);
  EnsureInitialized(node);
  if (FCheckPropagationCount == 0) DoStateChange({tsCheckPropagation});
  ++FCheckPropagationCount;
  TScopeExit done([this, node] {
    InvalidateNode(node);
    node->States.Exclude(vsChecking);
    if (--FCheckPropagationCount == 0) DoStateChange({}, {tsCheckPropagation});
  });

  const bool tracking = FOptions->AutoOptions().Contains(toAutoTristateTracking);
  if (node->CheckType == ctTriStateCheckBox && tracking &&
      (newState == csUncheckedNormal || newState == csCheckedNormal) && node->FirstChild) {
    uint32_t unchecked = 0, checked = 0, mixed = 0;
    for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) {
      if (!IsCheckBox(child->CheckType)) continue;
      SetCheckState(child, newState);
      switch (child->CheckState) {
        case csUncheckedNormal: ++unchecked; break;
        case csCheckedNormal: ++checked; break;
        case csMixedNormal: ++mixed; break;
        default: break;
      }
    }
    if (mixed > 0) newState = csMixedNormal;
    else if (checked > 0) newState = unchecked > 0 ? csMixedNormal : csCheckedNormal;
  }
  if (node->CheckType == ctRadioButton && newState == csCheckedNormal) {
    for (PLazyNode sibling = node->Parent->FirstChild; sibling; sibling = sibling->NextSibling)
      if (sibling->CheckType == ctRadioButton) sibling->CheckState = csUncheckedNormal;
    Invalidate();
  }
  node->CheckState = newState;

  PLazyNode parent = node->Parent;
  if (parent == FRoot) return true;
  EnsureInitialized(parent);
  if (tracking && !parent->States.Contains(vsChecking) && !parent->States.Contains(vsDisabled) &&
      IsCheckBox(node->CheckType) && parent->CheckType == ctTriStateCheckBox)
    return CheckParentCheckState(node, newState);
  return true;
}

// ---------------------------------------------------------------------------
// Children, expansion and visibility

void TBaseLazyTree::SetChildCount(PLazyNode node, uint32_t newChildCount) {
  if (ReadOnly()) return;
  if (!node) node = FRoot;
  if (newChildCount == 0) {
    DeleteChildren(node, false);
    return;
  }
  if (newChildCount == node->ChildCount) return;
  StopBackgroundValidation();
  if (newChildCount > node->ChildCount) {
    uint32_t index;
    if (node->LastChild) {
      index = node->LastChild->Index + 1;
    } else {
      index = 0;
      node->States.Include(vsHasChildren);
    }
    node->States -= TLazyNodeStates{vsAllChildrenHidden, vsHeightMeasured};
    const uint32_t added = newChildCount - node->ChildCount;
    int64_t heights = 0;
    for (uint32_t i = 0; i < added; ++i) {
      PLazyNode child = AllocateNode();
      child->Index = index++;
      child->Parent = node;
      child->PrevSibling = node->LastChild;
      if (node->LastChild) node->LastChild->NextSibling = child;
      else node->FirstChild = child;
      node->LastChild = child;
      // Counted as it is linked: a raise above leaves the counts right.
      ++node->ChildCount;
      PropagateTotalCount(node, 1, true);
      heights += child->NodeHeight;
    }
    if (node->States.Contains(vsExpanded)) {
      PropagateTotalHeight(node, static_cast<Integer>(heights), true);
      if (FullyVisible(node)) FVisibleCount += added;
    }
    if (FUpdateCount == 0 && FOptions->AutoOptions().Contains(toAutoSort) && FHeader->SortColumn() >= ColumnNone)
      Sort(node, FHeader->SortColumn(), FHeader->SortDirection(), true);
    MarkPositionCacheInvalid();
  } else {
    while (node->ChildCount > newChildCount && node->LastChild) DeleteNode(node->LastChild, true);
  }
  if (FUpdateCount == 0) {
    StartBackgroundValidation();
    UpdateScrollBars(true);
    Invalidate();
  }
  StructureChange(node == FRoot ? nullptr : node, crChildAdded);
}

void TBaseLazyTree::SetRootNodeCount(uint32_t value) {
  if (Loading()) {
    FRoot->ChildCount = value;
    DoStateChange({tsNeedRootCountUpdate});
    return;
  }
  if (FRoot->ChildCount == value) return;
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  StopBackgroundValidation();
  SetChildCount(FRoot, value);
}

void TBaseLazyTree::SetExpanded(PLazyNode node, bool value) {
  if (node && node != FRoot && node->States.Contains(vsExpanded) != value) ToggleNode(node);
}

void TBaseLazyTree::SetFullyVisible(PLazyNode node, bool value) {
  LT_ASSERT(node && node != FRoot, SInvalidParameterNoStop);
  SetIsVisible(node, value);
  if (!value) return;
  for (PLazyNode p = node->Parent; p != FRoot; p = p->Parent) {
    if (!p->States.Contains(vsExpanded)) ToggleNode(p);
    if (!p->States.Contains(vsVisible)) SetIsVisible(p, true);
  }
}

void TBaseLazyTree::SetHasChildren(PLazyNode node, bool value) {
  if (!node || ReadOnly()) return;
  if (value) {
    node->States.Include(vsHasChildren);
  } else {
    node->States.Exclude(vsHasChildren);
    DeleteChildren(node, false);
  }
}

void TBaseLazyTree::SetIsDisabled(PLazyNode node, bool value) {
  if (!node || node->States.Contains(vsDisabled) == value) return;
  if (value) node->States.Include(vsDisabled);
  else node->States.Exclude(vsDisabled);
  if (FUpdateCount == 0) InvalidateNode(node);
}

void TBaseLazyTree::AfterVisibleCountChange(uint32_t oldVisibleCount) {
  MarkPositionCacheInvalid();
  if (FVisibleCount != oldVisibleCount && FUpdateCount == 0) {
    StartBackgroundValidation();
    UpdateScrollBars(true);
    Invalidate();
  }
}

void TBaseLazyTree::SetIsFiltered(PLazyNode node, bool value) {
  LT_ASSERT(node && node != FRoot, SInvalidParameter);
  EnsureInitialized(node);
  if (node->States.Contains(vsFiltered) == value) return;
  StopBackgroundValidation();
  const uint32_t oldCount = FVisibleCount;
  const bool shownAnyway = FOptions->PaintOptions().Contains(toShowFilteredNodes);
  if (value) {
    node->States.Include(vsFiltered);
    if (!shownAnyway) {
      // Only the node's own row goes; its shown descendants stay.
      PropagateTotalHeight(node, -static_cast<Integer>(node->NodeHeight), true);
      if (FullyVisible(node)) --FVisibleCount;
    }
    if (FUpdateCount > 0) FStates.Include(tsUpdateHiddenChildrenNeeded);
    else if (node->Parent != FRoot) RefreshHiddenChildrenFlag(node->Parent);
  } else {
    node->States.Exclude(vsFiltered);
    if (!shownAnyway) {
      PropagateTotalHeight(node, node->NodeHeight, true);
      if (FullyVisible(node)) ++FVisibleCount;
    }
    if (node->States.Contains(vsVisible)) node->Parent->States.Exclude(vsAllChildrenHidden);
  }
  if (shownAnyway) {
    MarkPositionCacheInvalid();
    return;
  }
  AfterVisibleCountChange(oldCount);
}

void TBaseLazyTree::SetIsVisible(PLazyNode node, bool value) {
  LT_ASSERT(node && node != FRoot, SInvalidParameter);
  if (node->States.Contains(vsVisible) == value) return;
  StopBackgroundValidation();
  const uint32_t oldCount = FVisibleCount;
  PLazyNode parent = node->Parent;
  if (value) {
    node->States.Include(vsVisible);
    if (parent->States.Contains(vsExpanded)) PropagateTotalHeight(parent, static_cast<Integer>(node->TotalHeight), true);
    if (VisiblePath(node)) FVisibleCount += CountShownDescendants(node) + (IsEffectivelyVisible(node) ? 1 : 0);
    if (!IsEffectivelyFiltered(node)) parent->States.Exclude(vsAllChildrenHidden);
  } else {
    if (parent->States.Contains(vsExpanded))
      PropagateTotalHeight(parent, -static_cast<Integer>(node->TotalHeight), true);
    if (VisiblePath(node)) FVisibleCount -= CountShownDescendants(node) + (IsEffectivelyVisible(node) ? 1 : 0);
    node->States.Exclude(vsVisible);
    if (FUpdateCount > 0) FStates.Include(tsUpdateHiddenChildrenNeeded);
    else if (parent != FRoot) RefreshHiddenChildrenFlag(parent);
  }
  AfterVisibleCountChange(oldCount);
}

void TBaseLazyTree::SetMultiLine(PLazyNode node, bool value) {
  if (!node || node == FRoot || node->States.Contains(vsMultiline) == value) return;
  if (value) node->States.Include(vsMultiline);
  else node->States.Exclude(vsMultiline);
  if (FUpdateCount == 0) InvalidateNode(node);
}

void TBaseLazyTree::SetNodeHeight(PLazyNode node, uint32_t value) {
  if (!node || node == FRoot || ReadOnly()) return;
  const uint16_t height = static_cast<uint16_t>(value);
  if (node->NodeHeight == height) return;
  // The worker reads heights while it builds the cache: it lets go of the
  // tree before one changes, and the cache is built again after.
  const bool wasValidating = FStates.Contains(tsValidating);
  if (wasValidating) StopBackgroundValidation();
  const Integer change = static_cast<Integer>(height) - node->NodeHeight;
  node->NodeHeight = height;
  if (IsEffectivelyFiltered(node)) {
    if (wasValidating && FUpdateCount == 0) StartBackgroundValidation();
    return;
  }
  PropagateTotalHeight(node, change, true);
  UpdateEditBounds();
  if (!FullyVisible(node)) {
    if (wasValidating && FUpdateCount == 0) StartBackgroundValidation();
    return;
  }
  MarkPositionCacheInvalid();
  if (FUpdateCount == 0) {
    StartBackgroundValidation();
    InvalidateToBottom(node);
    UpdateScrollBars(true);
  }
}

void TBaseLazyTree::SetNodeParent(PLazyNode node, PLazyNode value) {
  if (node && value && node->Parent != value) MoveTo(node, value, amAddChildLast, false);
}

void TBaseLazyTree::SetSelected(PLazyNode node, bool value) {
  if (FSelectionLocked || !node || node == FRoot || node->States.Contains(vsSelected) == value) return;
  if (value) {
    if (FSelectionCount == 0) FRangeAnchor = node;
    else if (!FOptions->SelectionOptions().Contains(toMultiSelect)) ClearSelection();
    AddToSelection(node);
    // Selecting by code puts the focus on a column, as a click would; the
    // columns here are all shown and all take the focus.
    if (FFocusedColumn < 0 && FHeader->MainColumn() >= 0) FFocusedColumn = FHeader->MainColumn();
    if (!FRangeAnchor) FRangeAnchor = node;
  } else {
    RemoveFromSelection(node);
    if (FSelectionCount == 0) ResetRangeAnchor();
  }
  if (FullyVisible(node) && !IsEffectivelyFiltered(node)) InvalidateNode(node);
}

void TBaseLazyTree::SetVerticalAlignment(PLazyNode node, uint8_t value) {
  value = std::min<uint8_t>(value, 100);
  if (node->Align == value) return;
  node->Align = value;
  if (FullyVisible(node) && !IsEffectivelyFiltered(node)) InvalidateNode(node);
}

void TBaseLazyTree::SetVisiblePath(PLazyNode node, bool value) {
  LT_ASSERT(node && node != FRoot, SInvalidParameter);
  if (!value) return;
  for (PLazyNode p = node->Parent; p != FRoot; p = p->Parent)
    if (!p->States.Contains(vsExpanded)) ToggleNode(p);
}

void TBaseLazyTree::OpenAncestors(PLazyNode node) {
  for (PLazyNode p = node->Parent; p && p != FRoot; p = p->Parent)
    if (!p->States.Contains(vsExpanded)) ToggleNode(p);
}

void TBaseLazyTree::SetTopNode(PLazyNode node) {
  if (!node) return;
  OpenAncestors(node);
  const TRect r = GetDisplayRect(node, FHeader->MainColumn(), true);
  SetOffsetY(FOffsetY - r.Top);
}

void TBaseLazyTree::SetBottomNode(PLazyNode node) {
  if (!node) return;
  OpenAncestors(node);
  const TRect r = GetDisplayRect(node, FHeader->MainColumn(), true);
  DoSetOffsetXY(TPoint{FOffsetX, ClientHeight() + FOffsetY - r.Top - static_cast<Integer>(node->NodeHeight)},
                {suoRepaintScrollBars, suoUpdateNCArea});
}

void TBaseLazyTree::SetOffsetX(Integer value) { SetOffsetXY(TPoint{value, FOffsetY}); }
void TBaseLazyTree::SetOffsetY(Integer value) { SetOffsetXY(TPoint{FOffsetX, value}); }
void TBaseLazyTree::SetOffsetXY(const TPoint& value) {
  DoSetOffsetXY(value, {suoRepaintHeader, suoRepaintScrollBars, suoScrollClientArea, suoUpdateNCArea});
}

void TBaseLazyTree::SetFocusedNode(PLazyNode value) {
  PLazyNode old = FFocusedNode;
  DoFocusNode(value, true);
  if (old != FFocusedNode && FFocusedNode == value) DoFocusChanged(FFocusedNode, FFocusedColumn);
}

// ---------------------------------------------------------------------------
// Order, the position cache and node arrays

Integer TBaseLazyTree::CompareNodeOrder(PLazyNode node1, PLazyNode node2, bool considerChildrenAbove) {
  LT_ASSERT(node1 && node2, SNodesNeverNil);
  if (node1 == node2) return 0;
  const bool above = considerChildrenAbove && FOptions->PaintOptions().Contains(toChildrenAbove);
  if (HasAsParent(node1, node2)) return above ? -1 : 1;
  if (HasAsParent(node2, node1)) return above ? 1 : -1;
  uint32_t level1 = GetNodeLevel(node1), level2 = GetNodeLevel(node2);
  for (; level1 > level2; --level1) node1 = node1->Parent;
  for (; level2 > level1; --level2) node2 = node2->Parent;
  while (node1->Parent != node2->Parent) {
    node1 = node1->Parent;
    node2 = node2->Parent;
  }
  return static_cast<Integer>(node1->Index - node2->Index);
}

PLazyNode TBaseLazyTree::LookUpPositionCacheByNode(PLazyNode node, uint32_t& absoluteTop) {
  absoluteTop = 0;
  // The last entry that does not come after the node.
  auto it = std::upper_bound(FPositionCache.begin(), FPositionCache.end(), node,
                             [this](PLazyNode n, const TCacheEntry& e) { return CompareNodeOrder(e.Node, n, true) > 0; });
  if (it == FPositionCache.begin()) return nullptr;
  --it;
  absoluteTop = it->AbsoluteTop;
  return it->Node;
}

PLazyNode TBaseLazyTree::LookUpPositionCacheByTop(uint32_t position, uint32_t& absoluteTop) {
  absoluteTop = 0;
  auto it = std::upper_bound(FPositionCache.begin(), FPositionCache.end(), position,
                             [](uint32_t p, const TCacheEntry& e) { return e.AbsoluteTop > p; });
  if (it == FPositionCache.begin()) return nullptr;
  --it;
  absoluteTop = it->AbsoluteTop;
  return it->Node;
}

uint32_t TBaseLazyTree::GetCacheEntryCount() const {
  if (FVisibleCount < 2) return 0;
  return (FVisibleCount + 1999) / 2000;
}

void TBaseLazyTree::StopBackgroundValidation() {
  FValidationStopRequested.store(true);
  DoStateChange({tsStopValidation}, {tsUseCache});
  tree_detail::TWorkerThread* worker = tree_detail::SharedWorkerThread();
  if (!worker) return;
  const bool wasValidating = FStates.Contains(tsValidating);
  worker->RemoveTree(this);
  // The worker's last message left tsValidating: the cache it did not
  // finish is still to be built.
  if (wasValidating) DoStateChange({tsValidationNeeded});
}

Integer TBaseLazyTree::PackNodeArray(TNodeArray& nodes, Integer count) {
  if (count == 0) return -1;
  auto marked = [](PLazyNode n) { return (reinterpret_cast<uintptr_t>(n) & 1) != 0; };
  Integer source = 0;
  while (source < count && !marked(nodes[source])) ++source;
  Integer target = source;
  for (; source < count; ++source)
    if (!marked(nodes[source])) nodes[target++] = nodes[source];
  return target;
}

}  // namespace tree
