#pragma once
// A tree's own store of nodes. Every node of a tree has the same size while
// the tree has nodes, so nodes are cut from blocks one after another and a
// freed one goes on a list for the next, instead of one trip through the
// heap each: the heap takes its arena's lock for every small block once the
// tree's worker thread runs, which cost a load a third of its time.

#include <cstddef>
#include <cstdint>

namespace tree_detail {

class TNodePool {
 public:
  TNodePool() = default;
  TNodePool(const TNodePool&) = delete;
  TNodePool& operator=(const TNodePool&) = delete;
  // The blocks go, but for those still holding nodes linked into another
  // tree: each of them goes with the last of its nodes.
  ~TNodePool();

  // `bytes` zeroed bytes, 16-byte aligned, which never move. Throws
  // EOutOfMemory.
  void* Allocate(size_t bytes);
  // A node of any pool: a node may be linked into another tree than the
  // one that made it, and goes back to the pool of its block.
  static void Free(void* node);
  // Gives the blocks back once no node of them is left, as after Clear.
  void ReleaseIfEmpty();

  // Nodes of this pool not freed, in whichever tree.
  size_t LiveCount() const { return FLive; }

  // A block's header, at the block's start: a node finds its block by
  // rounding its address down to the block size.
  struct TBlock;

 private:
  void* AllocateSlow(size_t slot);
  void NewBlock(size_t slot);
  void ReleaseAll();

  // What the newest nodes take, 0 before the first. Blocks of an earlier
  // size (a node data size set while the tree loads from form data) keep
  // their nodes but give no more.
  size_t FSlotSize = 0;
  size_t FLive = 0;
  void* FFreeList = nullptr;
  // The unused tail of the newest block.
  TBlock* FCurrent = nullptr;
  uint8_t* FNext = nullptr;
  uint8_t* FEnd = nullptr;
  TBlock* FBlocks = nullptr;
};

}  // namespace tree_detail
