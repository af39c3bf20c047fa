/*
 * Keeps a tree of nodes in fixed-size blocks and copies whole trees between stores. A node handle
 * is the address of its record, so lookups are plain casts. AddChild takes a record from NewRecord
 * and links it behind its last sibling; the walking methods follow these links. Records are not
 * freed singly: Clear frees the data and then the blocks, after which the old handles must not be
 * used. MoveUnitTree works through the store interface alone, so either side may be another kind
 * of tree.
 */
#include "app/NodeStore.h"

#include <algorithm>
#include <unordered_map>

#include "app/UnitModel.h"
#include "platform/rtl/Objects.h"

namespace app {

// A node of the memory store. The links make pre-order walks and appends
// constant time; the index among the siblings is kept so that the scan's
// user index and ChildCount (the last child's index plus one) need no walk.
struct TMemoryNodeStore::TRecord {
  TRecord* Parent = nullptr;
  TRecord* FirstChild = nullptr;
  TRecord* LastChild = nullptr;
  TRecord* NextSibling = nullptr;
  TNodeObject* Data = nullptr;  // owned
  Integer UserIndex = -1;
  uint32_t IndexAndHidden = 0;  // the index below, the hidden flag in the top bit

  static constexpr uint32_t kHidden = 0x80000000u;
  // The mask drops the hidden flag: a hidden third child holds 0x80000002 and gives 2.
  Integer IndexOf() const { return static_cast<Integer>(IndexAndHidden & ~kHidden); }
};


TMemoryNodeStore::TMemoryNodeStore() = default;

// Data is a raw pointer, so dropping the blocks alone would leak the objects; Clear frees them
// first.
TMemoryNodeStore::~TMemoryNodeStore() { Clear(); }

// FCount is both the number of records and the place of the next one. With 1024 records the slot
// is 0 and 1024 / 1024 equals the one block present, so a second block is made; record 1024 is
// then its slot 0.
TMemoryNodeStore::TRecord* TMemoryNodeStore::NewRecord() {
  static_assert(sizeof(void*) != 8 || sizeof(TRecord) <= 48, "a memory node is 48 bytes at most");
  const size_t slot = static_cast<size_t>(FCount) % kBlockSize;
  if (slot == 0 && static_cast<size_t>(FCount) / kBlockSize == FBlocks.size()) {
    // Growing FBlocks moves the owning pointers, not the arrays, so handles already given out stay
    // valid.
    FBlocks.push_back(std::make_unique<TRecord[]>(kBlockSize));
    const TBlockStart start{reinterpret_cast<uintptr_t>(FBlocks.back().get()), FBlocks.size() - 1};
    // A new block may lie at a lower address than older ones. The list is kept in address order
    // for the search in Owns, and Block remembers the block's place in FBlocks.
    FBlockStarts.insert(std::upper_bound(FBlockStarts.begin(), FBlockStarts.end(), start,
                                         [](const TBlockStart& a, const TBlockStart& b) { return a.Address < b.Address; }),
                        start);
  }
  TRecord* r = &FBlocks[static_cast<size_t>(FCount) / kBlockSize][slot];
  ++FCount;
  return r;
}

// Compares addresses without reading through the node, so it can be asked about a handle from
// another store.
bool TMemoryNodeStore::Owns(PUnitNode node) const {
  if (!node) return false;
  const uintptr_t at = reinterpret_cast<uintptr_t>(node);
  // Finds the first block that starts after the address; the one before it is the only block that
  // can hold the node.
  auto it = std::upper_bound(FBlockStarts.begin(), FBlockStarts.end(), at,
                             [](uintptr_t a, const TBlockStart& b) { return a < b.Address; });
  if (it == FBlockStarts.begin()) return false;
  --it;
  const uintptr_t offset = at - it->Address;
  // With records of 48 bytes, offset 96 is record 2, 100 is inside a record and so no node, and
  // 49152 is past the block's end.
  if (offset % sizeof(TRecord) != 0 || offset / sizeof(TRecord) >= kBlockSize) return false;
  // Only records handed out count: the rest of the last block is unused.
  return it->Block * kBlockSize + offset / sizeof(TRecord) < static_cast<size_t>(FCount);
}

// A cast without a check: nil stays nil, and any other node must belong to this store. Callers
// that may get a foreign node have to ask Owns first.
const TMemoryNodeStore::TRecord* TMemoryNodeStore::Find(PUnitNode node) const {
  return reinterpret_cast<const TRecord*>(node);
}
TMemoryNodeStore::TRecord* TMemoryNodeStore::Find(PUnitNode node) { return reinterpret_cast<TRecord*>(node); }

PUnitNode TMemoryNodeStore::AddChild(PUnitNode parent, TNodeObject* data, Integer userIndex) {
  TRecord* p = Find(parent);
  TRecord* r = NewRecord();
  r->Parent = p;
  r->Data = data;
  r->UserIndex = userIndex;
  // References to the list ends, so that the same lines below update either the parent's children
  // or the store's top-level nodes.
  TRecord*& first = p ? p->FirstChild : FFirstTop;
  TRecord*& last = p ? p->LastChild : FLastTop;
  // Must read the old last sibling before it is replaced. Going through IndexOf keeps a hidden
  // sibling's flag out of the new node: 0x80000002 gives 3, visible.
  r->IndexAndHidden = last ? static_cast<uint32_t>(last->IndexOf() + 1) : 0;
  if (last) last->NextSibling = r;
  else first = r;
  last = r;
  return reinterpret_cast<PUnitNode>(r);
}

void TMemoryNodeStore::SetUserIndex(PUnitNode node, Integer index) {
  if (node) Find(node)->UserIndex = index;
}

Integer TMemoryNodeStore::GetUserIndex(PUnitNode node) const {
  if (!Owns(node)) return -1;
  return Find(node)->UserIndex;
}

// There is no view to scroll, so the scroll mode is ignored and the node is just remembered.
void TMemoryNodeStore::SelectNodeEx(PUnitNode node, TSelectScroll) { FFocused = node; }

TNodeObject* TMemoryNodeStore::GetNodeData(PUnitNode node) const { return node ? Find(node)->Data : nullptr; }

PUnitNode TMemoryNodeStore::GetNodeParent(PUnitNode node) const {
  return node ? reinterpret_cast<PUnitNode>(Find(node)->Parent) : nullptr;
}

PUnitNode TMemoryNodeStore::GetFirst() const { return reinterpret_cast<PUnitNode>(FFirstTop); }

// Goes down to the first child, else to the next sibling, else up to the nearest ancestor that has
// one. For A with children B and C, followed by D, the walk is A, B, C, D: C has no sibling, so
// the climb reaches A and takes D.
PUnitNode TMemoryNodeStore::GetNext(PUnitNode node) const {
  const TRecord* r = Find(node);
  if (!r) return nullptr;
  if (r->FirstChild) return reinterpret_cast<PUnitNode>(r->FirstChild);
  while (r && !r->NextSibling) r = r->Parent;
  return r ? reinterpret_cast<PUnitNode>(r->NextSibling) : nullptr;
}

PUnitNode TMemoryNodeStore::GetFirstChild(PUnitNode parent) const {
  return reinterpret_cast<PUnitNode>(parent ? Find(parent)->FirstChild : FFirstTop);
}

PUnitNode TMemoryNodeStore::GetNextSibling(PUnitNode node) const {
  return node ? reinterpret_cast<PUnitNode>(Find(node)->NextSibling) : nullptr;
}

Integer TMemoryNodeStore::ChildCount(PUnitNode parent) const {
  const TRecord* last = parent ? Find(parent)->LastChild : FLastTop;
  return last ? last->IndexOf() + 1 : 0;
}

Integer TMemoryNodeStore::Index(PUnitNode node) const { return node ? Find(node)->IndexOf() : -1; }

bool TMemoryNodeStore::IsVisible(PUnitNode node) const {
  return node && !(Find(node)->IndexAndHidden & TRecord::kHidden);
}

void TMemoryNodeStore::SetVisible(PUnitNode node, bool visible) {
  if (!node) return;
  TRecord* r = Find(node);
  // Touches the top bit alone, so the index survives. Descendants keep their own flags.
  if (visible) r->IndexAndHidden &= ~TRecord::kHidden;
  else r->IndexAndHidden |= TRecord::kHidden;
}

void TMemoryNodeStore::EndUpdate() {
  // A surplus call leaves the count at zero instead of making it negative.
  if (FUpdateCount > 0) --FUpdateCount;
}

void TMemoryNodeStore::Clear() {
  // The data goes as the tree's free-node event would free it.
  for (size_t i = 0; i < static_cast<size_t>(FCount); ++i) {
    // Goes by position instead of by links, which reaches each record handed out without walking
    // the tree.
    TRecord& r = FBlocks[i / kBlockSize][i % kBlockSize];
    if (r.Data) FreeObject(r.Data);
  }
  FBlocks.clear();
  FBlockStarts.clear();
  FCount = 0;
  FFirstTop = FLastTop = nullptr;
  FFocused = nullptr;
}

void MoveUnitTree(IUnitNodeStore& from, IUnitNodeStore& to, TUnitModel& model) {
  // Pre-order gives every parent before its children; links point at base
  // nodes, which may come later in another tree's order, so they are
  // repointed once every node has its new place.
  std::unordered_map<PUnitNode, PUnitNode> moved;
  to.BeginUpdate();
  for (PUnitNode n = from.GetFirst(); n; n = from.GetNext(n)) {
    const TNodeObject* old = from.GetNodeData(n);
    TNodeObject* copy = nullptr;
    if (old) {
      // The data is copied, not handed over, because from.Clear() frees the old objects.
      copy = NewObject<TNodeObject>();
      copy->FDelphiFile = old->FDelphiFile;
      copy->FLink = old->FLink;
      copy->FCircularReference = old->FCircularReference;
    }
    PUnitNode parent = from.GetNodeParent(n);
    // at() would throw for a parent not yet moved; pre-order rules that out.
    PUnitNode added = to.AddChild(parent ? moved.at(parent) : nullptr, copy, from.GetUserIndex(n));
    to.SetVisible(added, from.IsVisible(n));
    moved.emplace(n, added);
  }
  auto remap = [&](PUnitNode node) -> PUnitNode {
    if (!node) return nullptr;
    // A node that was not in the old tree becomes nil, so no stale handle is carried over.
    auto it = moved.find(node);
    return it == moved.end() ? nullptr : it->second;
  };
  for (auto& [oldNode, newNode] : moved) {
    TNodeObject* data = to.GetNodeData(newNode);
    if (data) data->FLink = remap(data->FLink);
  }
  for (Integer i = 0; i < model.FDelphiFileList->Count(); ++i) {
    TDelphiFile* file = model.FDelphiFileList->Items(i);
    file->FBaseNode = remap(file->FBaseNode);
  }
  // The focus has to be read before from is cleared, since clearing may drop it.
  if (PUnitNode focused = remap(from.FocusedNode())) to.SelectNodeEx(focused, TSelectScroll::None);
  model.FLastScanNode = remap(model.FLastScanNode);
  to.EndUpdate();
  from.Clear();
}

}  // namespace app
