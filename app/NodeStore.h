#pragma once
// Where the dependency tree lives. The model, the scan, the views and the
// rewriting reach the tree only through IUnitNodeStore, so that the scan can
// run on a memory store (tests, benchmarks) as well as on the window's tree.
// The operation names are the tree's own.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/Forward.h"
#include "platform/rtl/Types.h"

namespace app {

// How SelectNodeEx brings the node into view.
enum class TSelectScroll : uint8_t { None, IntoView, Centred };

struct IUnitNodeStore {
  virtual ~IUnitNodeStore() = default;

  // Adds `data` as the last child of `parent` (nil: a top-level node) and
  // stores `userIndex` unless it is -1. The store owns `data` from here on
  // and frees it with the node.
  virtual PUnitNode AddChild(PUnitNode parent, TNodeObject* data, Integer userIndex) = 0;
  // -1 removes the node's index; nothing happens for nil.
  virtual void SetUserIndex(PUnitNode node, Integer index) = 0;
  // -1 for nil, for a node without an index and for another store's node.
  virtual Integer GetUserIndex(PUnitNode node) const = 0;
  // Makes the node the focused (and only selected) one; nil clears the focus.
  virtual void SelectNodeEx(PUnitNode node, TSelectScroll scroll) = 0;
  virtual TNodeObject* GetNodeData(PUnitNode node) const = 0;
  // Nil for a top-level node.
  virtual PUnitNode GetNodeParent(PUnitNode node) const = 0;
  // Pre-order: a node, then its children's subtrees in order.
  virtual PUnitNode GetFirst() const = 0;
  virtual PUnitNode GetNext(PUnitNode node) const = 0;
  // Nil parent: the first top-level node.
  virtual PUnitNode GetFirstChild(PUnitNode parent) const = 0;
  virtual PUnitNode GetNextSibling(PUnitNode node) const = 0;
  // Nil parent: the number of top-level nodes.
  virtual Integer ChildCount(PUnitNode parent) const = 0;
  // The node's index among its siblings.
  virtual Integer Index(PUnitNode node) const = 0;
  virtual bool IsVisible(PUnitNode node) const = 0;
  virtual void SetVisible(PUnitNode node, bool visible) = 0;
  virtual PUnitNode FocusedNode() const = 0;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  // Frees every node and its data.
  virtual void Clear() = 0;
};

// The store of the tests and the benchmarks, and of a scan without a
// window: nodes in blocks that never move, so that a node stays where it
// is while the tree grows, each node 48 bytes.
class TMemoryNodeStore final : public IUnitNodeStore {
 public:
  TMemoryNodeStore();
  ~TMemoryNodeStore() override;
  TMemoryNodeStore(const TMemoryNodeStore&) = delete;
  TMemoryNodeStore& operator=(const TMemoryNodeStore&) = delete;

  PUnitNode AddChild(PUnitNode parent, TNodeObject* data, Integer userIndex) override;
  void SetUserIndex(PUnitNode node, Integer index) override;
  Integer GetUserIndex(PUnitNode node) const override;
  void SelectNodeEx(PUnitNode node, TSelectScroll scroll) override;
  TNodeObject* GetNodeData(PUnitNode node) const override;
  PUnitNode GetNodeParent(PUnitNode node) const override;
  PUnitNode GetFirst() const override;
  PUnitNode GetNext(PUnitNode node) const override;
  PUnitNode GetFirstChild(PUnitNode parent) const override;
  PUnitNode GetNextSibling(PUnitNode node) const override;
  Integer ChildCount(PUnitNode parent) const override;
  Integer Index(PUnitNode node) const override;
  bool IsVisible(PUnitNode node) const override;
  void SetVisible(PUnitNode node, bool visible) override;
  PUnitNode FocusedNode() const override { return FFocused; }
  void BeginUpdate() override { ++FUpdateCount; }
  void EndUpdate() override;
  void Clear() override;

  Integer UpdateCount() const { return FUpdateCount; }
  Integer NodeCount() const { return FCount; }
  // Whether the node is one of this store's.
  bool Owns(PUnitNode node) const;

 private:
  struct TRecord;
  struct TBlockStart {
    uintptr_t Address;
    size_t Block;
  };
  static constexpr size_t kBlockSize = 1024;
  TRecord* NewRecord();
  const TRecord* Find(PUnitNode node) const;
  TRecord* Find(PUnitNode node);

  std::vector<std::unique_ptr<TRecord[]>> FBlocks;  // each kBlockSize records
  std::vector<TBlockStart> FBlockStarts;            // by address, to tell our nodes from others
  Integer FCount = 0;
  TRecord* FFirstTop = nullptr;
  TRecord* FLastTop = nullptr;
  PUnitNode FFocused = nullptr;
  Integer FUpdateCount = 0;
};

// Moves every node of `from` to `to` in pre-order, with its data, user
// index and visibility, and points the units' base nodes and the nodes'
// links at the new nodes; `from` is empty afterwards.
void MoveUnitTree(IUnitNodeStore& from, IUnitNodeStore& to, TUnitModel& model);

}  // namespace app
