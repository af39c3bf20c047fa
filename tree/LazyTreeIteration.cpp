// Walking the tree: the first/next/previous/last families of each node
// set in the normal and the children-above order, in an initialising and a
// raw form, the subtree iteration, the structural queries and the
// enumerations of range-for loops. The raw forms follow the existing links
// only; the tree paints and hit-tests with them, so they never call the
// application.
#include "platform/rtl/ScopeGuard.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

bool TBaseLazyTree::ChildrenAboveOrder(bool considerChildrenAbove) const {
  return considerChildrenAbove && FOptions->PaintOptions().Contains(toChildrenAbove);
}

PLazyNode TBaseLazyTree::Touch(PLazyNode node, bool init) {
  if (node && init) EnsureInitialized(node);
  return node;
}

PLazyNode TBaseLazyTree::FirstChildOf(PLazyNode node, bool init) {
  if (init && node != FRoot) {
    EnsureInitialized(node);
    EnsureChildren(node);
  }
  return Touch(node->FirstChild, init);
}

PLazyNode TBaseLazyTree::LastChildOf(PLazyNode node, bool init) {
  if (init && node != FRoot) {
    EnsureInitialized(node);
    EnsureChildren(node);
  }
  return Touch(node->LastChild, init);
}

PLazyNode TBaseLazyTree::DeepestFirst(PLazyNode node, bool init) {
  while (PLazyNode child = FirstChildOf(node, init)) node = child;
  return node;
}

PLazyNode TBaseLazyTree::NextBeyondSubtree(PLazyNode node) const {
  for (; node != FRoot; node = node->Parent)
    if (node->NextSibling) return node->NextSibling;
  return nullptr;
}

// ---------------------------------------------------------------------------
// All nodes

PLazyNode TBaseLazyTree::WalkFirst(bool cca, bool init) {
  PLazyNode first = Touch(FRoot->FirstChild, init);
  if (first && ChildrenAboveOrder(cca)) return DeepestFirst(first, init);
  return first;
}

PLazyNode TBaseLazyTree::WalkNext(PLazyNode node, bool cca, bool init) {
  LT_ASSERT(node != FRoot, SNodeNotRoot);
  if (!node) return nullptr;
  if (ChildrenAboveOrder(cca)) {
    if (node->NextSibling) return DeepestFirst(Touch(node->NextSibling, init), init);
    return node->Parent == FRoot ? nullptr : Touch(node->Parent, init);
  }
  if (PLazyNode child = FirstChildOf(node, init)) return child;
  return Touch(NextBeyondSubtree(node), init);
}

PLazyNode TBaseLazyTree::WalkLast(PLazyNode node, bool cca, bool init) {
  if (!node) node = FRoot;
  PLazyNode last = LastChildOf(node, init);
  if (!last || ChildrenAboveOrder(cca)) return last;
  while (PLazyNode child = LastChildOf(last, init)) last = child;
  return last;
}

PLazyNode TBaseLazyTree::WalkPrevious(PLazyNode node, bool cca, bool init) {
  LT_ASSERT(node != FRoot, SNodeNotRoot);
  if (!node) return nullptr;
  if (ChildrenAboveOrder(cca)) {
    if (PLazyNode child = LastChildOf(node, init)) return child;
    for (PLazyNode n = node; n != FRoot; n = n->Parent)
      if (n->PrevSibling) return Touch(n->PrevSibling, init);
    return nullptr;
  }
  if (PLazyNode previous = Touch(node->PrevSibling, init)) {
    PLazyNode last = WalkLast(previous, false, init);
    return last ? last : previous;
  }
  return node->Parent == FRoot ? nullptr : Touch(node->Parent, init);
}

PLazyNode TBaseLazyTree::GetFirst(bool cca) { return WalkFirst(cca, true); }
PLazyNode TBaseLazyTree::GetFirstNoInit(bool cca) { return WalkFirst(cca, false); }
PLazyNode TBaseLazyTree::GetNext(PLazyNode node, bool cca) { return WalkNext(node, cca, true); }
PLazyNode TBaseLazyTree::GetNextNoInit(PLazyNode node, bool cca) { return WalkNext(node, cca, false); }
PLazyNode TBaseLazyTree::GetPrevious(PLazyNode node, bool cca) { return WalkPrevious(node, cca, true); }
PLazyNode TBaseLazyTree::GetPreviousNoInit(PLazyNode node, bool cca) { return WalkPrevious(node, cca, false); }
PLazyNode TBaseLazyTree::GetLast(PLazyNode node, bool cca) { return WalkLast(node, cca, true); }
PLazyNode TBaseLazyTree::GetLastNoInit(PLazyNode node, bool cca) { return WalkLast(node, cca, false); }

// ---------------------------------------------------------------------------
// The searching sets: a raw walk for nodes that pass a test

PLazyNode TBaseLazyTree::SearchForward(PLazyNode node, bool cca, const std::function<bool(PLazyNode)>& test,
                                       bool initResult) {
  PLazyNode n = !node || node == FRoot ? WalkFirst(cca, false) : WalkNext(node, cca, false);
  while (n && !test(n)) n = WalkNext(n, cca, false);
  return Touch(n, initResult);
}

PLazyNode TBaseLazyTree::SearchBackward(PLazyNode node, bool cca, const std::function<bool(PLazyNode)>& test,
                                        bool initResult) {
  PLazyNode n = !node || node == FRoot ? WalkLast(nullptr, cca, false) : WalkPrevious(node, cca, false);
  while (n && !test(n)) n = WalkPrevious(n, cca, false);
  return Touch(n, initResult);
}

namespace {
bool IsInitialized(PLazyNode n) { return n->States.Contains(vsInitialized); }
}  // namespace

PLazyNode TBaseLazyTree::GetFirstInitialized(bool cca) { return SearchForward(nullptr, cca, IsInitialized, false); }
PLazyNode TBaseLazyTree::GetNextInitialized(PLazyNode node, bool cca) {
  return node ? SearchForward(node, cca, IsInitialized, false) : nullptr;
}
PLazyNode TBaseLazyTree::GetPreviousInitialized(PLazyNode node, bool cca) {
  return node ? SearchBackward(node, cca, IsInitialized, false) : nullptr;
}
PLazyNode TBaseLazyTree::GetLastInitialized(PLazyNode node, bool cca) {
  PLazyNode last = WalkLast(node, cca, false);
  if (last && !IsInitialized(last)) last = SearchBackward(last, cca, IsInitialized, false);
  return last;
}

PLazyNode TBaseLazyTree::GetFirstChecked(TCheckState state, bool cca) {
  return SearchForward(nullptr, cca, [state](PLazyNode n) { return n->CheckState == state; }, true);
}
PLazyNode TBaseLazyTree::GetNextChecked(PLazyNode node, TCheckState state, bool cca) {
  return SearchForward(node, cca, [state](PLazyNode n) { return n->CheckState == state; }, true);
}
PLazyNode TBaseLazyTree::GetNextChecked(PLazyNode node, bool cca) { return GetNextChecked(node, csCheckedNormal, cca); }
PLazyNode TBaseLazyTree::GetPreviousChecked(PLazyNode node, TCheckState state, bool cca) {
  return SearchBackward(node, cca, [state](PLazyNode n) { return n->CheckState == state; }, true);
}

bool TBaseLazyTree::CutCopyPending() const {
  return FStates.Contains(tsCutPending) || FStates.Contains(tsCopyPending);
}

namespace {
bool IsCutOrCopy(PLazyNode n) { return n->States.Contains(vsCutOrCopy); }
bool IsSelected(PLazyNode n) { return n->States.Contains(vsSelected); }
}  // namespace

PLazyNode TBaseLazyTree::GetFirstCutCopy(bool cca) { return GetNextCutCopy(nullptr, cca); }
PLazyNode TBaseLazyTree::GetNextCutCopy(PLazyNode node, bool cca) {
  return CutCopyPending() ? SearchForward(node, cca, IsCutOrCopy, true) : nullptr;
}
PLazyNode TBaseLazyTree::GetPreviousCutCopy(PLazyNode node, bool cca) {
  return CutCopyPending() ? SearchBackward(node, cca, IsCutOrCopy, true) : nullptr;
}

PLazyNode TBaseLazyTree::GetFirstSelected(bool cca) { return GetNextSelected(nullptr, cca); }
PLazyNode TBaseLazyTree::GetNextSelected(PLazyNode node, bool cca) {
  return FSelectionCount > 0 ? SearchForward(node, cca, IsSelected, true) : nullptr;
}
PLazyNode TBaseLazyTree::GetPreviousSelected(PLazyNode node, bool cca) {
  return FSelectionCount > 0 ? SearchBackward(node, cca, IsSelected, true) : nullptr;
}

// ---------------------------------------------------------------------------
// Leaves and levels

PLazyNode TBaseLazyTree::GetFirstLeaf() {
  PLazyNode n = GetFirst();
  while (n && n->States.Contains(vsHasChildren)) n = GetNext(n);
  return n;
}

PLazyNode TBaseLazyTree::GetNextLeaf(PLazyNode node) {
  if (!node || node == FRoot) return nullptr;
  PLazyNode n = GetNext(node);
  while (n && n->States.Contains(vsHasChildren)) n = GetNext(n);
  return n;
}

PLazyNode TBaseLazyTree::GetPreviousLeaf(PLazyNode node) {
  if (!node || node == FRoot) return nullptr;
  PLazyNode n = GetPrevious(node);
  while (n && n->States.Contains(vsHasChildren)) n = GetPrevious(n);
  return n;
}

PLazyNode TBaseLazyTree::GetFirstLevel(uint32_t nodeLevel) {
  PLazyNode n = GetFirstNoInit(true);
  while (n && GetNodeLevel(n) != nodeLevel) n = GetNextNoInit(n, true);
  return Touch(n, true);
}

PLazyNode TBaseLazyTree::GetNextLevel(PLazyNode node, uint32_t nodeLevel) {
  if (!node || node == FRoot) return nullptr;
  uint32_t level = GetNodeLevel(node);
  for (; level > nodeLevel; --level) node = node->Parent;
  if (level == nodeLevel) {
    // Past the node's subtree, without looking into it.
    node = NextBeyondSubtree(node);
    if (!node) return nullptr;
    if (GetNodeLevel(node) == nodeLevel) return Touch(node, true);
  }
  PLazyNode n = GetNext(node);
  while (n && GetNodeLevel(n) != nodeLevel) n = GetNext(n);
  return n;
}

PLazyNode TBaseLazyTree::GetPreviousLevel(PLazyNode node, uint32_t nodeLevel) {
  if (!node || node == FRoot) return nullptr;
  // From below the level, its own ancestor at the level comes before it.
  uint32_t level = GetNodeLevel(node);
  if (level > nodeLevel) {
    for (; level > nodeLevel; --level) node = node->Parent;
    return Touch(node, true);
  }
  PLazyNode n = GetPrevious(node);
  while (n && GetNodeLevel(n) != nodeLevel) n = GetPrevious(n);
  return n;
}

// ---------------------------------------------------------------------------
// Children

PLazyNode TBaseLazyTree::GetFirstChild(PLazyNode node) { return FirstChildOf(node ? node : FRoot, true); }
PLazyNode TBaseLazyTree::GetLastChild(PLazyNode node) { return LastChildOf(node ? node : FRoot, true); }
PLazyNode TBaseLazyTree::GetLastChildNoInit(PLazyNode node) { return (node ? node : FRoot)->LastChild; }

PLazyNode TBaseLazyTree::GetNextSibling(PLazyNode node) {
  LT_ASSERT(node != FRoot, SNodeNotRoot);
  return node ? Touch(node->NextSibling, true) : nullptr;
}

PLazyNode TBaseLazyTree::GetPreviousSibling(PLazyNode node) {
  LT_ASSERT(node != FRoot, SNodeNotRoot);
  return node ? Touch(node->PrevSibling, true) : nullptr;
}

// ---------------------------------------------------------------------------
// Visible nodes

bool TBaseLazyTree::Shown(PLazyNode node, bool includeFiltered) const {
  return node->States.Contains(vsVisible) && (includeFiltered || !IsEffectivelyFiltered(node));
}

PLazyNode TBaseLazyTree::VisibleSibling(PLazyNode node, bool forward, bool includeFiltered, bool init) {
  PLazyNode n = Touch(forward ? node->NextSibling : node->PrevSibling, init);
  while (n && !Shown(n, includeFiltered)) n = Touch(forward ? n->NextSibling : n->PrevSibling, init);
  return n;
}

PLazyNode TBaseLazyTree::VisibleChild(PLazyNode node, bool first, bool includeFiltered, bool init) {
  if (!node) node = FRoot;
  PLazyNode n = first ? FirstChildOf(node, init) : LastChildOf(node, init);
  if (n && !Shown(n, includeFiltered)) n = VisibleSibling(n, first, includeFiltered, init);
  return n;
}

bool TBaseLazyTree::Opened(PLazyNode node) const { return node->States.Contains(vsExpanded); }

PLazyNode TBaseLazyTree::VisibleStep(PLazyNode node, bool forward, bool cca, bool init) {
  LT_ASSERT(node != FRoot, SNodeNotRoot);
  if (!node) return nullptr;
  const bool above = ChildrenAboveOrder(cca);
  // A node out of sight steps from the row that stands for it.
  bool skipChildren = false;
  PLazyNode n = node;
  if (!FullyVisible(node)) {
    PLazyNode parent = GetVisibleParent(node, true);
    if (parent != FRoot) {
      n = parent;
      if (forward != above) skipChildren = true;
      else if (!IsEffectivelyFiltered(n)) return Touch(n, init);
    } else {
      skipChildren = true;
    }
  }
  for (;;) {
    if (forward != above) {
      // Into an open node's children first, else on to the next sibling
      // of the node or of its nearest ancestor that has one.
      PLazyNode next = nullptr;
      if (!skipChildren && Opened(n)) next = VisibleChild(n, forward, true, init);
      for (PLazyNode up = n; !next; up = up->Parent) {
        if (up == FRoot) return nullptr;
        next = VisibleSibling(up, forward, true, init);
      }
      n = next;
    } else {
      // The sibling's deepest shown descendant on this side, else the
      // parent.
      if (PLazyNode sibling = VisibleSibling(n, forward, true, init)) {
        n = sibling;
        while (Opened(n)) {
          PLazyNode child = VisibleChild(n, forward, true, init);
          if (!child) break;
          n = child;
        }
      } else {
        n = n->Parent;
        if (n == FRoot) return nullptr;
      }
    }
    skipChildren = false;
    if (!IsEffectivelyFiltered(n)) return n;
  }
}

PLazyNode TBaseLazyTree::GetNextVisible(PLazyNode node, bool cca) { return VisibleStep(node, true, cca, true); }
PLazyNode TBaseLazyTree::GetNextVisibleNoInit(PLazyNode node, bool cca) { return VisibleStep(node, true, cca, false); }
PLazyNode TBaseLazyTree::GetPreviousVisible(PLazyNode node, bool cca) { return VisibleStep(node, false, cca, true); }
PLazyNode TBaseLazyTree::GetPreviousVisibleNoInit(PLazyNode node, bool cca) {
  return VisibleStep(node, false, cca, false);
}

PLazyNode TBaseLazyTree::FirstVisibleBelow(PLazyNode node, bool cca, bool includeFiltered, bool init) {
  if (!node) node = FRoot;
  if (node != FRoot && !Opened(node)) return nullptr;
  PLazyNode n = VisibleChild(node, true, true, init);
  if (n && ChildrenAboveOrder(cca)) {
    while (Opened(n)) {
      PLazyNode child = VisibleChild(n, true, true, init);
      if (!child) break;
      n = child;
    }
  }
  if (n && !includeFiltered && IsEffectivelyFiltered(n)) n = VisibleStep(n, true, cca, init);
  return n;
}

PLazyNode TBaseLazyTree::LastVisibleBelow(PLazyNode node, bool cca, bool includeFiltered, bool init) {
  if (!node) node = FRoot;
  if (node != FRoot && !(FullyVisible(node) && Opened(node))) return nullptr;
  PLazyNode n = VisibleChild(node, false, true, init);
  if (n && !ChildrenAboveOrder(cca)) {
    while (Opened(n)) {
      PLazyNode child = VisibleChild(n, false, true, init);
      if (!child) break;
      n = child;
    }
  }
  if (n && !includeFiltered && IsEffectivelyFiltered(n)) n = VisibleStep(n, false, cca, init);
  return n;
}

PLazyNode TBaseLazyTree::GetFirstVisible(PLazyNode node, bool cca, bool includeFiltered) {
  return FirstVisibleBelow(node, cca, includeFiltered, true);
}
PLazyNode TBaseLazyTree::GetFirstVisibleNoInit(PLazyNode node, bool cca, bool includeFiltered) {
  return FirstVisibleBelow(node, cca, includeFiltered, false);
}
PLazyNode TBaseLazyTree::GetLastVisible(PLazyNode node, bool cca, bool includeFiltered) {
  return LastVisibleBelow(node, cca, includeFiltered, true);
}
PLazyNode TBaseLazyTree::GetLastVisibleNoInit(PLazyNode node, bool cca, bool includeFiltered) {
  return LastVisibleBelow(node, cca, includeFiltered, false);
}

PLazyNode TBaseLazyTree::GetFirstVisibleChild(PLazyNode node, bool includeFiltered) {
  return VisibleChild(node, true, includeFiltered, true);
}
PLazyNode TBaseLazyTree::GetLastVisibleChild(PLazyNode node, bool includeFiltered) {
  return VisibleChild(node, false, includeFiltered, true);
}
PLazyNode TBaseLazyTree::GetFirstVisibleChildNoInit(PLazyNode node, bool includeFiltered) {
  return VisibleChild(node, true, includeFiltered, false);
}
PLazyNode TBaseLazyTree::GetLastVisibleChildNoInit(PLazyNode node, bool includeFiltered) {
  return VisibleChild(node, false, includeFiltered, false);
}

PLazyNode TBaseLazyTree::GetNextVisibleSibling(PLazyNode node, bool includeFiltered) {
  LT_ASSERT(node && node != FRoot, SInvalidParameter);
  return VisibleSibling(node, true, includeFiltered, true);
}
PLazyNode TBaseLazyTree::GetPreviousVisibleSibling(PLazyNode node, bool includeFiltered) {
  LT_ASSERT(node && node != FRoot, SInvalidParameter);
  return VisibleSibling(node, false, includeFiltered, true);
}
PLazyNode TBaseLazyTree::GetNextVisibleSiblingNoInit(PLazyNode node, bool includeFiltered) {
  LT_ASSERT(node && node != FRoot, SInvalidParameter);
  return VisibleSibling(node, true, includeFiltered, false);
}
PLazyNode TBaseLazyTree::GetPreviousVisibleSiblingNoInit(PLazyNode node, bool includeFiltered) {
  LT_ASSERT(node && node != FRoot, SInvalidParameter);
  return VisibleSibling(node, false, includeFiltered, false);
}

// ---------------------------------------------------------------------------
// Other queries

PLazyNode TBaseLazyTree::IterateSubtree(PLazyNode node, const TLTGetNodeProc& callback, void* data,
                                        TLazyNodeStates filter, bool doInit, bool childNodesOnly) {
  LT_ASSERT(node != FRoot, SNodeNotRoot);
  const bool wasIterating = FStates.Contains(tsIterating);
  DoStateChange({tsIterating});
  TScopeExit leave([this, wasIterating] {
    if (!wasIterating) DoStateChange({}, {tsIterating});
  });
  PLazyNode n, stop = nullptr;
  if (node) {
    if (doInit) EnsureInitialized(node);
    stop = NextBeyondSubtree(node);
    n = !childNodesOnly ? node : node->ChildCount ? WalkNext(node, false, doInit) : nullptr;
  } else {
    n = WalkFirst(false, doInit);
  }
  bool abort = false;
  for (; n && n != stop; n = WalkNext(n, false, doInit)) {
    if (!filter.Empty() && (n->States * filter) != filter) continue;
    callback(this, n, data, abort);
    if (abort) return n;
  }
  return nullptr;
}

uint32_t TBaseLazyTree::AbsoluteIndex(PLazyNode node) {
  uint32_t index = 0;
  if (!node) return 0;
  while (node != FRoot) {
    EnsureInitialized(node);
    if (node->PrevSibling) {
      node = node->PrevSibling;
      index += node->TotalCount;
    } else {
      node = node->Parent;
      if (node != FRoot) ++index;
    }
  }
  return index;
}

uint32_t TBaseLazyTree::GetNodeLevel(PLazyNode node) const {
  uint32_t level = 0;
  if (!node || node == FRoot) return 0;
  for (PLazyNode p = node->Parent; p != FRoot; p = p->Parent) ++level;
  return level;
}

bool TBaseLazyTree::HasAsParent(PLazyNode node, PLazyNode potentialParent) const {
  if (!node || !potentialParent || node == potentialParent || node == FRoot) return false;
  if (potentialParent == FRoot) return true;
  for (PLazyNode p = node->Parent; p != FRoot; p = p->Parent)
    if (p == potentialParent) return true;
  return false;
}

PLazyNode TBaseLazyTree::GetVisibleParent(PLazyNode node, bool includeFiltered) {
  LT_ASSERT(node, SNodeNotNil);
  LT_ASSERT(node != FRoot, SNodeNotRoot);
  PLazyNode p = node->Parent;
  while (p != FRoot && !(FullyVisible(p) && (includeFiltered || !IsEffectivelyFiltered(p)))) p = p->Parent;
  return p;
}

TNodeArray TBaseLazyTree::SortedSet(TLazyNodeState state, bool resolve) {
  TNodeArray result;
  PLazyNode n = FRoot->FirstChild;
  while (n) {
    if (n->States.Contains(state)) {
      result.push_back(n);
      if (resolve) {
        n = NextBeyondSubtree(n);
        continue;
      }
    }
    n = WalkNext(n, false, false);
  }
  return result;
}

TNodeArray TBaseLazyTree::GetSortedSelection(bool resolve) {
  if (FSelectionCount == 0) return {};
  return SortedSet(vsSelected, resolve);
}

TNodeArray TBaseLazyTree::GetSortedCutCopySet(bool resolve) { return SortedSet(vsCutOrCopy, resolve); }

void TBaseLazyTree::ClearChecked() {
  for (PLazyNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
    if (n->CheckState != csUncheckedNormal) SetCheckState(n, csUncheckedNormal);
}

// ---------------------------------------------------------------------------
// Enumerations

TLTNodeEnumeration TBaseLazyTree::Enumeration(TLTNodeEnumerationMode mode, PLazyNode node, bool cca,
                                              bool includeFiltered) {
  TLTNodeEnumeration e;
  e.FMode = mode;
  e.FTree = this;
  e.FNode = node;
  e.FConsiderChildrenAbove = cca;
  e.FIncludeFiltered = includeFiltered;
  return e;
}

TLTNodeEnumeration TBaseLazyTree::Nodes(bool cca) { return Enumeration(vneAll, nullptr, cca, true); }
TLTNodeEnumeration TBaseLazyTree::CheckedNodes(TCheckState state, bool cca) {
  TLTNodeEnumeration e = Enumeration(vneChecked, nullptr, cca, true);
  e.FState = state;
  return e;
}
TLTNodeEnumeration TBaseLazyTree::ChildNodes(PLazyNode node) { return Enumeration(vneChild, node, false, true); }
TLTNodeEnumeration TBaseLazyTree::CutCopyNodes(bool cca) { return Enumeration(vneCutCopy, nullptr, cca, true); }
TLTNodeEnumeration TBaseLazyTree::InitializedNodes(bool cca) {
  return Enumeration(vneInitialized, nullptr, cca, true);
}
TLTNodeEnumeration TBaseLazyTree::LeafNodes() { return Enumeration(vneLeaf, nullptr, false, true); }
TLTNodeEnumeration TBaseLazyTree::LevelNodes(uint32_t nodeLevel) {
  TLTNodeEnumeration e = Enumeration(vneLevel, nullptr, false, true);
  e.FNodeLevel = nodeLevel;
  return e;
}
TLTNodeEnumeration TBaseLazyTree::NoInitNodes(bool cca) { return Enumeration(vneNoInit, nullptr, cca, true); }
TLTNodeEnumeration TBaseLazyTree::SelectedNodes(bool cca) { return Enumeration(vneSelected, nullptr, cca, true); }
TLTNodeEnumeration TBaseLazyTree::VisibleNodes(PLazyNode node, bool cca, bool includeFiltered) {
  return Enumeration(vneVisible, node, cca, includeFiltered);
}
TLTNodeEnumeration TBaseLazyTree::VisibleChildNodes(PLazyNode node, bool includeFiltered) {
  return Enumeration(vneVisibleChild, node, false, includeFiltered);
}
TLTNodeEnumeration TBaseLazyTree::VisibleChildNoInitNodes(PLazyNode node, bool includeFiltered) {
  return Enumeration(vneVisibleNoInitChild, node, false, includeFiltered);
}
TLTNodeEnumeration TBaseLazyTree::VisibleNoInitNodes(PLazyNode node, bool cca, bool includeFiltered) {
  return Enumeration(vneVisibleNoInit, node, cca, includeFiltered);
}

bool TLTNodeEnumerator::MoveNext() {
  if (!FCanModeNext) return false;
  TLTNodeEnumeration& e = *FEnumeration;
  TBaseLazyTree* t = e.FTree;
  const bool cca = e.FConsiderChildrenAbove;
  PLazyNode n = FNode;
  switch (e.FMode) {
    case vneAll: n = n ? t->GetNext(n, cca) : t->GetFirst(cca); break;
    case vneChecked: n = n ? t->GetNextChecked(n, e.FState, cca) : t->GetFirstChecked(e.FState, cca); break;
    case vneChild: n = n ? t->GetNextSibling(n) : t->GetFirstChild(e.FNode); break;
    case vneCutCopy: n = n ? t->GetNextCutCopy(n, cca) : t->GetFirstCutCopy(cca); break;
    case vneInitialized: n = n ? t->GetNextInitialized(n, cca) : t->GetFirstInitialized(cca); break;
    case vneLeaf: n = n ? t->GetNextLeaf(n) : t->GetFirstLeaf(); break;
    case vneLevel: n = n ? t->GetNextLevel(n, e.FNodeLevel) : t->GetFirstLevel(e.FNodeLevel); break;
    case vneNoInit: n = n ? t->GetNextNoInit(n, cca) : t->GetFirstNoInit(cca); break;
    case vneSelected: n = n ? t->GetNextSelected(n, cca) : t->GetFirstSelected(cca); break;
    case vneVisible:
    case vneVisibleNoInit: {
      const bool init = e.FMode == vneVisible;
      if (!n) n = init ? t->GetFirstVisible(e.FNode, cca, true) : t->GetFirstVisibleNoInit(e.FNode, cca, true);
      else n = init ? t->GetNextVisible(n, cca) : t->GetNextVisibleNoInit(n, cca);
      while (n && !e.FIncludeFiltered && t->IsEffectivelyFiltered(n))
        n = init ? t->GetNextVisible(n, cca) : t->GetNextVisibleNoInit(n, cca);
      break;
    }
    case vneVisibleChild:
      n = n ? t->GetNextVisibleSibling(n, e.FIncludeFiltered) : t->GetFirstVisibleChild(e.FNode, e.FIncludeFiltered);
      break;
    case vneVisibleNoInitChild:
      n = n ? t->GetNextVisibleSiblingNoInit(n, e.FIncludeFiltered)
            : t->GetFirstVisibleChildNoInit(e.FNode, e.FIncludeFiltered);
      break;
  }
  FNode = n;
  FCanModeNext = n != nullptr;
  return FCanModeNext;
}

}  // namespace tree
