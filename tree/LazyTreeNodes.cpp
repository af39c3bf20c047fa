// The node store: allocating nodes and the hidden root, keeping the cached
// totals of every subtree, and linking nodes into and out of the tree.
#include <cstdlib>
#include <cstring>

#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {

// The hidden root is the one node that is its own sibling.
bool IsRoot(PLazyNode node) { return node->NextSibling == node; }

void AddClamped(uint32_t& value, int64_t change) { value = static_cast<uint32_t>(static_cast<int64_t>(value) + change); }

}  // namespace

// ---------------------------------------------------------------------------
// Visibility

bool TBaseLazyTree::IsEffectivelyFiltered(PLazyNode node) const {
  return node->States.Contains(vsFiltered) && !FOptions->PaintOptions().Contains(toShowFilteredNodes);
}

bool TBaseLazyTree::IsEffectivelyVisible(PLazyNode node) const {
  return node->States.Contains(vsVisible) && !IsEffectivelyFiltered(node);
}

bool TBaseLazyTree::FullyVisible(PLazyNode node) const {
  if (!node->States.Contains(vsVisible)) return false;
  if (IsRoot(node)) return true;
  // Only a path that reaches the root is shown: a subtree not linked into
  // the tree yet has none.
  for (PLazyNode p = node->Parent; p; p = p->Parent) {
    if (IsRoot(p)) return true;
    if (!p->States.Contains(vsVisible) || !p->States.Contains(vsExpanded)) return false;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Allocation

PLazyNode TBaseLazyTree::AllocateNode() {
  const bool designing = ComponentState().Contains(csDesigning);
  if (FNodeDataSize == -1 && !designing) {
    Integer size = 0;
    QueryNodeDataSize(size);
    FNodeDataSize = size < -1 ? -1 : size;
  }
  size_t bytes = sizeof(TLazyNode) + FTotalInternalDataSize;
  if (!designing && FNodeDataSize > 0) bytes += static_cast<size_t>(FNodeDataSize);
  // malloc's blocks are aligned for any fundamental type, 16 bytes here,
  // and never move.
  auto* node = static_cast<PLazyNode>(std::calloc(1, bytes));
  if (!node) throw EOutOfMemory(SOutOfMemory);
  node->TotalCount = 1;
  node->NodeHeight = static_cast<uint16_t>(FDefaultNodeHeight);
  node->TotalHeight = node->NodeHeight;
  node->States = {vsVisible};
  node->Align = 50;
  return node;
}

void TBaseLazyTree::CreateRootNode(uint32_t oldSize) {
  const size_t bytes = sizeof(TLazyNode) + FTotalInternalDataSize;
  if (!FRoot) {
    FRoot = static_cast<PLazyNode>(std::calloc(1, bytes));
    if (!FRoot) throw EOutOfMemory(SOutOfMemory);
  } else {
    // Only while the root has no children, so no node points at it yet
    // (ReserveInternalData's rule): it may move.
    auto* grown = static_cast<PLazyNode>(std::realloc(FRoot, bytes));
    if (!grown) throw EOutOfMemory(SOutOfMemory);
    FRoot = grown;
    if (bytes > oldSize) std::memset(reinterpret_cast<uint8_t*>(FRoot) + oldSize, 0, bytes - oldSize);
  }
  FRoot->States = {vsInitialized, vsExpanded, vsHasChildren, vsVisible};
  FRoot->TotalCount = 1;
  FRoot->NodeHeight = static_cast<uint16_t>(FDefaultNodeHeight);
  FRoot->TotalHeight = FDefaultNodeHeight;
  FRoot->Align = 50;
  FRoot->PrevSibling = FRoot;
  FRoot->NextSibling = FRoot;
  // The sentinel parent: the tree itself, never a node, where every upward
  // walk ends.
  FRoot->Parent = reinterpret_cast<PLazyNode>(this);
  UpdateVerticalRange();
}

void TBaseLazyTree::QueryNodeDataSize(Integer& size) {
  size = 0;
  if (OnGetNodeDataSize) OnGetNodeDataSize(this, size);
}

void* TBaseLazyTree::GetNodeData(PLazyNode node) {
  LT_ASSERT(FNodeDataSize > 0, SNodeDataSizeNotInitialized);
  if (!node || node == FRoot) return nullptr;
  return node->Data() + FTotalInternalDataSize;
}

uint32_t TBaseLazyTree::ReserveInternalData(uint32_t size) {
  LT_ASSERT(!FRoot || FRoot->ChildCount == 0, SInternalDataAfterNodes);
  const uint32_t offset = sizeof(TLazyNode) + FTotalInternalDataSize;
  FTotalInternalDataSize += (size + 3) & ~3u;
  CreateRootNode(offset);
  return offset;
}

// ---------------------------------------------------------------------------
// Totals

void TBaseLazyTree::PropagateTotalCount(PLazyNode node, Integer value, bool relative) {
  const int64_t change = relative ? value : static_cast<int64_t>(value) - node->TotalCount;
  if (change == 0) return;
  for (PLazyNode n = node; n; n = IsRoot(n) ? nullptr : n->Parent) AddClamped(n->TotalCount, change);
}

void TBaseLazyTree::PropagateTotalHeight(PLazyNode node, Integer value, bool relative) {
  const int64_t change = relative ? value : static_cast<int64_t>(value) - node->TotalHeight;
  if (change != 0) {
    PLazyNode n = node;
    AddClamped(n->TotalHeight, change);
    while (n->States.Contains(vsVisible) && !IsRoot(n) && n->Parent && n->Parent->States.Contains(vsExpanded)) {
      n = n->Parent;
      AddClamped(n->TotalHeight, change);
    }
  }
  UpdateVerticalRange();
}

void TBaseLazyTree::UpdateVerticalRange() {
  if (!FRoot) return;
  if (FRoot->TotalHeight < FDefaultNodeHeight) FRoot->TotalHeight = FDefaultNodeHeight;
  FRangeY = static_cast<Integer>(FRoot->TotalHeight + FBottomSpace - FRoot->NodeHeight);
}

void TBaseLazyTree::RecountTotalCount(PLazyNode node) {
  for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) {
    RecountTotalCount(child);
    node->TotalCount += child->TotalCount;
  }
}

void TBaseLazyTree::RecountTotalHeight(PLazyNode node) {
  for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) {
    RecountTotalHeight(child);
    if (node->States.Contains(vsExpanded) && child->States.Contains(vsVisible)) node->TotalHeight += child->TotalHeight;
  }
}

// ---------------------------------------------------------------------------
// Counting and flags

Integer TBaseLazyTree::LevelDifference(PLazyNode node1, PLazyNode node2) {
  LT_ASSERT(node1 && node2, SBothNodesAssigned);
  auto level = [](PLazyNode n) {
    Integer l = -1;
    for (; n && !IsRoot(n); n = n->Parent) ++l;
    return l;
  };
  return level(node2) - level(node1);
}

uint32_t TBaseLazyTree::CountShownDescendants(PLazyNode node) {
  if (!node->States.Contains(vsExpanded)) return 0;
  uint32_t count = 0;
  for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) {
    if (!child->States.Contains(vsVisible)) continue;
    count += CountShownDescendants(child);
    if (IsEffectivelyVisible(child)) ++count;
  }
  return count;
}

namespace {

// The hidden-children rule, with `leaving` (a child about to be unlinked)
// counted out.
void RefreshHiddenFlag(const TBaseLazyTree& tree, PLazyNode node, PLazyNode leaving,
                       bool (TBaseLazyTree::*shown)(PLazyNode) const) {
  const uint32_t remaining = node->ChildCount - (leaving ? 1 : 0);
  bool anyShown;
  if (remaining > 0) {
    anyShown = false;
    for (PLazyNode child = node->FirstChild; child && !anyShown; child = child->NextSibling)
      anyShown = child != leaving && (tree.*shown)(child);
  } else {
    anyShown = node->States.Contains(vsHasChildren);
  }
  if (anyShown) node->States.Exclude(vsAllChildrenHidden);
  else node->States.Include(vsAllChildrenHidden);
}

}  // namespace

void TBaseLazyTree::RefreshHiddenChildrenFlag(PLazyNode node) {
  RefreshHiddenFlag(*this, node, nullptr, &TBaseLazyTree::IsEffectivelyVisible);
}

void TBaseLazyTree::RefreshAllHiddenChildrenFlags() {
  // Tree order, without initialising anything: a plain walk of the links.
  PLazyNode n = FRoot->FirstChild;
  while (n) {
    RefreshHiddenChildrenFlag(n);
    if (n->FirstChild) {
      n = n->FirstChild;
      continue;
    }
    while (n && !IsRoot(n) && !n->NextSibling) n = n->Parent;
    n = n && !IsRoot(n) ? n->NextSibling : nullptr;
  }
}

void TBaseLazyTree::MarkPositionCacheInvalid() {
  FCacheTailOnly = false;
  DoStateChange({tsValidationNeeded}, {tsUseCache});
}

void TBaseLazyTree::FlagCutCopyNodes() {
  if (FSelectionCount == 0) return;
  for (PLazyNode n : FSelection) {
    // Entries marked for removal carry the lowest address bit.
    if (reinterpret_cast<uintptr_t>(n) & 1) continue;
    if (!n->States.Contains(vsDisabled)) n->States.Include(vsCutOrCopy);
  }
}

// ---------------------------------------------------------------------------
// Linking

void TBaseLazyTree::LinkNode(PLazyNode node, PLazyNode destination, TBaseLazyTree* target, TLTNodeAttachMode mode) {
  PLazyNode parent = nullptr;
  switch (mode) {
    case amNoWhere:
      break;
    case amInsertBefore: {
      parent = destination->Parent;
      node->Parent = parent;
      node->PrevSibling = destination->PrevSibling;
      node->NextSibling = destination;
      node->Index = destination->Index;
      destination->PrevSibling = node;
      if (node->PrevSibling) node->PrevSibling->NextSibling = node;
      else parent->FirstChild = node;
      for (PLazyNode n = destination; n; n = n->NextSibling) ++n->Index;
      break;
    }
    case amInsertAfter: {
      parent = destination->Parent;
      node->Parent = parent;
      node->PrevSibling = destination;
      node->NextSibling = destination->NextSibling;
      node->Index = destination->Index + 1;
      destination->NextSibling = node;
      if (node->NextSibling) node->NextSibling->PrevSibling = node;
      else parent->LastChild = node;
      for (PLazyNode n = node->NextSibling; n; n = n->NextSibling) ++n->Index;
      break;
    }
    case amAddChildFirst: {
      parent = destination;
      node->Parent = parent;
      node->PrevSibling = nullptr;
      node->NextSibling = parent->FirstChild;
      node->Index = 0;
      if (parent->FirstChild) parent->FirstChild->PrevSibling = node;
      else parent->LastChild = node;
      parent->FirstChild = node;
      for (PLazyNode n = node->NextSibling; n; n = n->NextSibling) ++n->Index;
      break;
    }
    case amAddChildLast: {
      parent = destination;
      node->Parent = parent;
      node->NextSibling = nullptr;
      node->PrevSibling = parent->LastChild;
      node->Index = node->PrevSibling ? node->PrevSibling->Index + 1 : 0;
      if (parent->LastChild) parent->LastChild->NextSibling = node;
      else parent->FirstChild = node;
      parent->LastChild = node;
      break;
    }
  }
  node->States -= TLazyNodeStates{vsChecking, vsCutOrCopy, vsDeleting, vsClearing};
  if (!parent) return;

  ++parent->ChildCount;
  parent->States.Include(vsHasChildren);
  target->PropagateTotalCount(parent, static_cast<Integer>(node->TotalCount), true);
  // The parent's height holds its shown children whenever it is open, also
  // while the parent itself is hidden (as the unlinking takes it away):
  // only the visible count needs the whole path open.
  if (parent->States.Contains(vsExpanded) && node->States.Contains(vsVisible))
    target->PropagateTotalHeight(parent, static_cast<Integer>(node->TotalHeight), true);
  if (target->FullyVisible(node))
    target->FVisibleCount += target->CountShownDescendants(node) + (target->IsEffectivelyVisible(node) ? 1 : 0);

  if (parent != target->FRoot) {
    if (target->IsEffectivelyVisible(node)) parent->States.Exclude(vsAllChildrenHidden);
    else if (parent->ChildCount == 1) parent->States.Include(vsAllChildrenHidden);
  }
}

void TBaseLazyTree::UnlinkNode(PLazyNode node, bool keepFocus, bool reindex) {
  LT_ASSERT(node && node != FRoot, SNodeNotNilNorRoot);
  if (node == FFocusedNode && !keepFocus) {
    DoFocusNode(nullptr, false);
    DoFocusChanged(FFocusedNode, FFocusedColumn);
  }
  if (node == FRangeAnchor) ResetRangeAnchor();

  PLazyNode parent = node->Parent;
  if (parent != FRoot && !parent->States.Contains(vsClearing)) {
    // The flag is taken over the children that stay, as the refresh at the
    // end of an update sees them.
    if (FUpdateCount == 0) RefreshHiddenFlag(*this, parent, node, &TBaseLazyTree::IsEffectivelyVisible);
    else FStates.Include(tsUpdateHiddenChildrenNeeded);
  }
  if (node->States.Contains(vsDeleting)) return;

  const bool wasShown = FullyVisible(node);
  node->States.Exclude(vsChecking);
  --parent->ChildCount;
  const bool heightChanges = parent->States.Contains(vsExpanded) && node->States.Contains(vsVisible);
  if (parent->ChildCount == 0) {
    parent->States -= TLazyNodeStates{vsHasChildren, vsAllChildrenHidden};
    if (parent != FRoot) parent->States.Exclude(vsExpanded);
  }
  PropagateTotalCount(parent, -static_cast<Integer>(node->TotalCount), true);
  if (heightChanges) PropagateTotalHeight(parent, -static_cast<Integer>(node->TotalHeight), true);
  if (wasShown) FVisibleCount -= CountShownDescendants(node) + (IsEffectivelyVisible(node) ? 1 : 0);

  if (node->PrevSibling) node->PrevSibling->NextSibling = node->NextSibling;
  else parent->FirstChild = node->NextSibling;
  if (node->NextSibling) {
    node->NextSibling->PrevSibling = node->PrevSibling;
    if (reindex) {
      uint32_t index = node->Index;
      for (PLazyNode n = node->NextSibling; n; n = n->NextSibling) n->Index = index++;
    }
  } else {
    parent->LastChild = node->PrevSibling;
  }
}

// ---------------------------------------------------------------------------
// Formats and the class factories

void TBaseLazyTree::ListNativeFormats(TFormatEtcArray& formats) {
  formats.clear();
  ClipboardFormatRegistry()->EnumerateFormats(ClassType(), formats, FClipboardFormats.get());
  DoGetUserClipboardFormats(formats);
}

TClass TBaseLazyTree::GetColumnClass() { return TLazyTreeColumn::StaticClass(); }
TClass TBaseLazyTree::GetHeaderClass() { return TLTHeader::StaticClass(); }
TClass TBaseLazyTree::GetHintWindowClass() { return TLazyTreeHintWindow::StaticClass(); }
TClass TBaseLazyTree::GetOptionsClass() { return TCustomLazyTreeOptions::StaticClass(); }


}  // namespace tree
