// The node store: allocating nodes and the hidden root, keeping the cached
// totals of every subtree, and linking nodes into and out of the tree.
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeNodePool.h"
#include "tree/internal/LazyTreeShared.h"

// Under AddressSanitizer a free node and the unused rest of a block are
// poisoned, so that a node used after it was freed is still caught, until
// its place is given to a new node.
#if defined(__SANITIZE_ADDRESS__)
#define QM_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_POOL_POISONS 1
#endif
#endif
#ifdef QM_POOL_POISONS
#include <sanitizer/asan_interface.h>
#define QM_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define QM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define QM_POISON(p, n) ((void)(p), (void)(n))
#define QM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace tree_detail {

struct alignas(16) TNodePool::TBlock {
  // Nil once the pool is gone while nodes of the block live in another tree.
  TNodePool* Owner;
  TBlock* Next;
  size_t Bytes;
  size_t SlotSize;
  size_t Live;
};

namespace {

// Blocks are aligned to their size, so that a node finds its block (and its
// pool) from its own address. A node too large for four a block gets a
// block of its own, as large as it needs: its one node starts within the
// first BlockBytes all the same.
constexpr size_t BlockBytes = 32768;
constexpr size_t SlotAlignment = 16;
// How many blocks wait for the next tree: 256 MB, over three million nodes.
constexpr size_t MostSpareBlocks = (size_t{256} << 20) / BlockBytes;

using TBlock = TNodePool::TBlock;

TBlock* BlockOf(void* node) {
  return reinterpret_cast<TBlock*>(reinterpret_cast<uintptr_t>(node) & ~uintptr_t{BlockBytes - 1});
}

// The blocks of trees cleared or gone, for the next tree of any size. The
// heap would give them back to the system, and memory it asks for afresh
// costs a page fault every 4 KB: a million nodes in fresh blocks loaded
// half again as slowly as from the heap's own small blocks, which the heap
// keeps once freed. Trees live on any thread.
class TSpareBlocks {
 public:
  TBlock* Take() {
    std::lock_guard<std::mutex> hold(FLock);
    TBlock* block = FFirst;
    if (block) {
      FFirst = block->Next;
      --FCount;
    }
    return block;
  }
  // False when enough wait already: the caller frees the block.
  bool Keep(TBlock* block) {
    std::lock_guard<std::mutex> hold(FLock);
    if (FCount == MostSpareBlocks) return false;
    block->Next = FFirst;
    FFirst = block;
    ++FCount;
    return true;
  }

 private:
  std::mutex FLock;
  TBlock* FFirst = nullptr;
  size_t FCount = 0;
};

// Never destroyed: a tree may go while statics are torn down.
TSpareBlocks& SpareBlocks() {
  static auto* spares = new TSpareBlocks;
  return *spares;
}

void DisposeBlock(TBlock* block) {
  if (block->Bytes == BlockBytes && SpareBlocks().Keep(block)) {
    // A spare block is nobody's node until a tree takes it.
    QM_POISON(reinterpret_cast<uint8_t*>(block) + sizeof(TBlock), BlockBytes - sizeof(TBlock));
    return;
  }
  QM_UNPOISON(block, block->Bytes);
  std::free(block);
}

}  // namespace

TNodePool::~TNodePool() { ReleaseAll(); }

void* TNodePool::Allocate(size_t bytes) {
  const size_t slot = (bytes + SlotAlignment - 1) & ~(SlotAlignment - 1);
  if (slot == FSlotSize) {
    void* node = FFreeList;
    if (node) {
      QM_UNPOISON(node, slot);
      FFreeList = *static_cast<void**>(node);
      ++BlockOf(node)->Live;
    } else if (static_cast<size_t>(FEnd - FNext) >= slot) {
      node = FNext;
      QM_UNPOISON(node, slot);
      FNext += slot;
      ++FCurrent->Live;
    }
    if (node) {
      ++FLive;
      std::memset(node, 0, slot);
      return node;
    }
  }
  return AllocateSlow(slot);
}

void* TNodePool::AllocateSlow(size_t slot) {
  if (slot != FSlotSize) {
    if (FLive == 0) ReleaseAll();
    // The places of the old size stay empty until their blocks go.
    FSlotSize = slot;
    FFreeList = nullptr;
    FNext = FEnd = nullptr;
  }
  NewBlock(slot);
  return Allocate(slot);
}

void TNodePool::NewBlock(size_t slot) {
  static_assert(sizeof(TBlock) % SlotAlignment == 0, "slots after a block's header stay aligned");
  const bool own = slot > (BlockBytes - sizeof(TBlock)) / 4;
  const size_t bytes = own ? (sizeof(TBlock) + slot + BlockBytes - 1) & ~(BlockBytes - 1) : BlockBytes;
  TBlock* block = own ? nullptr : SpareBlocks().Take();
  if (block) {
    QM_UNPOISON(block, bytes);
  } else {
    block = static_cast<TBlock*>(std::aligned_alloc(BlockBytes, bytes));
    if (!block) throw EOutOfMemory(SOutOfMemory);
  }
  block->Owner = this;
  block->Next = FBlocks;
  block->Bytes = bytes;
  block->SlotSize = slot;
  block->Live = 0;
  FBlocks = block;
  FCurrent = block;
  FNext = reinterpret_cast<uint8_t*>(block) + sizeof(TBlock);
  FEnd = own ? FNext + slot : reinterpret_cast<uint8_t*>(block) + bytes;
  QM_POISON(FNext, bytes - sizeof(TBlock));
}

void TNodePool::Free(void* node) {
  TBlock* block = BlockOf(node);
  --block->Live;
  QM_POISON(node, block->SlotSize);
  TNodePool* pool = block->Owner;
  if (!pool) {
    if (block->Live == 0) DisposeBlock(block);
    return;
  }
  --pool->FLive;
  if (block->SlotSize == pool->FSlotSize) {
    QM_UNPOISON(node, sizeof(void*));
    *static_cast<void**>(node) = pool->FFreeList;
    QM_POISON(node, sizeof(void*));
    pool->FFreeList = node;
  }
}

void TNodePool::ReleaseIfEmpty() {
  if (FLive == 0) ReleaseAll();
}

void TNodePool::ReleaseAll() {
  while (TBlock* block = FBlocks) {
    FBlocks = block->Next;
    if (block->Live == 0) DisposeBlock(block);
    else block->Owner = nullptr;
  }
  FCurrent = nullptr;
  FFreeList = nullptr;
  FNext = FEnd = nullptr;
  FLive = 0;
}

}  // namespace tree_detail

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
  if (!FNodePool) FNodePool = std::make_unique<TNodePool>();
  auto* node = static_cast<PLazyNode>(FNodePool->Allocate(bytes));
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
