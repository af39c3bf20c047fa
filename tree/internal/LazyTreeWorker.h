#pragma once
// The one background thread that builds every tree's position cache. Trees
// queue themselves; the thread takes them one at a time, first in first
// out, and tells the tree's window by WM_TREESTATES when it starts and when
// it is done, so that the tree's states only ever change on the window's
// thread.

#include <atomic>

#include "platform/rtl/Collections.h"
#include "platform/rtl/Threads.h"
#include "tree/LazyTrees.h"

namespace tree_detail {

using tree::TBaseLazyTree;
using tree::TLazyTreeStates;

// The validation states a WM_TREESTATES bit set names; other bits name
// nothing.
TLazyTreeStates TreeStatesFromBits(uintptr_t bits);
uintptr_t BitsFromTreeStates(const TLazyTreeStates& states);

class TWorkerThread : public TThread {
  QM_CLASS(TWorkerThread, TThread)
 public:
  TWorkerThread();

  // The tree being validated now, nil between jobs. Read without a lock by
  // the window's thread while it waits for the worker to let go.
  TBaseLazyTree* CurrentTree() const { return FCurrentTree.load(); }

  // Queues the tree once (it leaves tsStopValidation first); the caller
  // wakes the thread.
  void AddTree(TBaseLazyTree* tree);
  // Takes the tree out of the queue and, while the thread works on it,
  // answers that window's state messages until the thread has moved on.
  void RemoveTree(TBaseLazyTree* tree);

  uint32_t RefCount() const { return FRefCount; }

 protected:
  void Execute() override;

 private:
  friend void AddWorkerThreadReference();
  friend void ReleaseWorkerThreadReference(TBaseLazyTree* tree);

  TBaseLazyTree* NextTree();
  void ValidateTree(TBaseLazyTree* tree);
  // Answers whether the tree's window took the message.
  bool SendTreeStates(TBaseLazyTree* tree, const TLazyTreeStates& enter, const TLazyTreeStates& leave);

  std::atomic<TBaseLazyTree*> FCurrentTree{nullptr};
  TThreadList<TBaseLazyTree*> FWaiterList;
  uint32_t FRefCount = 0;  // only the window's thread counts
};

// Made by the first tree and ended with the last.
void AddWorkerThreadReference();
void ReleaseWorkerThreadReference(TBaseLazyTree* tree);
TWorkerThread* SharedWorkerThread();
// Auto-reset and not signalled at first: one SetEvent wakes the thread once.
TEvent* WorkerWakeEvent();

}  // namespace tree_detail
