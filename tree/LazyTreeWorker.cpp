// The position cache's worker thread, its queue and its state messages, and
// the cache builder it runs for each tree.
#include "tree/internal/LazyTreeWorker.h"

#include <exception>
#include <thread>

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree_detail {

using namespace tree;

namespace {

TWorkerThread* gWorker = nullptr;
TEvent* gWakeEvent = nullptr;

// The bits of the message, in their order.
constexpr TLazyTreeState StateBits[] = {tsStopValidation, tsUseCache, tsValidating, tsValidationNeeded};

// The cache holds one entry for this many visible nodes.
constexpr uint32_t CacheThreshold = 2000;

// Hands what the cache builder raised to the application on the window's
// thread; the worker goes on with the next tree.
void ReportFailure(std::exception_ptr failure) {
  // Queued for no thread in particular, so that the report stays when the
  // last tree ends the worker before the main loop comes round.
  TThread::Queue(nullptr, [failure] {
    try {
      std::rethrow_exception(failure);
    } catch (...) {
      if (TApplication* app = Application()) app->HandleException(nullptr);
    }
  });
}

}  // namespace

TLazyTreeStates TreeStatesFromBits(uintptr_t bits) {
  TLazyTreeStates result;
  for (size_t i = 0; i < std::size(StateBits); ++i)
    if (bits & (uintptr_t{1} << i)) result.Include(StateBits[i]);
  return result;
}

uintptr_t BitsFromTreeStates(const TLazyTreeStates& states) {
  uintptr_t bits = 0;
  for (size_t i = 0; i < std::size(StateBits); ++i)
    if (states.Contains(StateBits[i])) bits |= uintptr_t{1} << i;
  return bits;
}

TWorkerThread::TWorkerThread() : TThread(false) {}

void TWorkerThread::AddTree(TBaseLazyTree* tree) {
  LT_ASSERT(tree, u"Tree must not be nil.");
  tree->DoStateChange({}, {tsStopValidation});
  tree->FValidationStopRequested.store(false);
  tree->FValidationWindow.store(tree->HandleAllocated() ? tree->Handle() : nullptr);
  FWaiterList.Add(tree);
}

void TWorkerThread::RemoveTree(TBaseLazyTree* tree) {
  LT_ASSERT(tree, u"Tree must not be nil.");
  FWaiterList.RemoveItem(tree);
  // Inside the tree's own state message the worker waits for our answer:
  // it sees the stop request once we return, before it walks a node.
  if (tree->FTreeStatesDepth > 0) return;
  const HWND window = tree->FValidationWindow.load();
  while (FCurrentTree.load() == tree) {
    // The worker is blocked sending to this window: answering its sent
    // messages (which PeekMessage does) lets it finish. Nothing else is
    // taken from the queue, so no other work of the window runs here.
    MSG msg;
    if (window && IsWindow(window)) {
      if (PeekMessage(&msg, window, WM_TREESTATES, WM_TREESTATES, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        continue;
      }
    } else {
      // A window destroyed while the worker sends to it (its form went
      // first) takes no filter: looking at the thread's queue still answers
      // what was sent, and takes nothing from it.
      PeekMessage(&msg, nullptr, WM_TREESTATES, WM_TREESTATES, PM_NOREMOVE);
    }
    std::this_thread::yield();
  }
}

void TWorkerThread::Execute() {
  while (!Terminated()) {
    WorkerWakeEvent()->WaitFor(INFINITE);
    if (Terminated()) break;
    if (TBaseLazyTree* tree = NextTree()) ValidateTree(tree);
  }
}

TBaseLazyTree* TWorkerThread::NextTree() {
  TList<TBaseLazyTree*>* list = FWaiterList.LockList();
  TScopeExit unlock([this] { FWaiterList.UnlockList(); });
  if (list->Count() == 0) {
    FCurrentTree.store(nullptr);
    return nullptr;
  }
  TBaseLazyTree* tree = list->Items(0);
  // Set under the lock: a tree that is no longer queued is either current
  // or left alone, never in between.
  FCurrentTree.store(tree);
  list->Delete(0);
  // The rest are taken without a new request.
  if (list->Count() > 0) WorkerWakeEvent()->SetEvent();
  return tree;
}

void TWorkerThread::ValidateTree(TBaseLazyTree* tree) {
  const bool started = SendTreeStates(tree, {tsValidating}, {tsUseCache});
  TLazyTreeStates enter;
  std::exception_ptr failure;
  // A window that did not take the message never entered tsValidating, so
  // nothing keeps its nodes still: it is not walked.
  if (started && !tree->FValidationStopRequested.load()) {
    try {
      if (tree->DoValidateCache()) enter.Include(tsUseCache);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  TLazyTreeStates leave{tsValidating, tsStopValidation};
  if (enter.Contains(tsUseCache)) leave.Include(tsValidationNeeded);
  SendTreeStates(tree, enter, leave);
  FCurrentTree.store(nullptr);
  if (failure) ReportFailure(failure);
}

bool TWorkerThread::SendTreeStates(TBaseLazyTree* tree, const TLazyTreeStates& enter, const TLazyTreeStates& leave) {
  const HWND window = tree->FValidationWindow.load();
  if (!window) return false;
  return SendMessage(window, WM_TREESTATES, BitsFromTreeStates(enter), static_cast<LPARAM>(BitsFromTreeStates(leave))) ==
         1;
}

TWorkerThread* SharedWorkerThread() { return gWorker; }
TEvent* WorkerWakeEvent() { return gWakeEvent; }

void AddWorkerThreadReference() {
  if (!gWorker) {
    gWakeEvent = NewObject<TEvent>(false, false);
    gWorker = NewObject<TWorkerThread>();
  }
  ++gWorker->FRefCount;
}

void ReleaseWorkerThreadReference(TBaseLazyTree* tree) {
  if (!gWorker) return;
  --gWorker->FRefCount;
  tree->StopBackgroundValidation();
  if (gWorker->FRefCount > 0) return;
  TWorkerThread* worker = gWorker;
  worker->Terminate();
  gWakeEvent->SetEvent();
  gWorker = nullptr;
  // Freeing waits for the thread to end.
  FreeObject(worker);
  FreeAndNil(gWakeEvent);
}

}  // namespace tree_detail

namespace tree {

using namespace tree_detail;

bool TBaseLazyTree::IsBeingValidated() const {
  TWorkerThread* worker = SharedWorkerThread();
  return worker && worker->CurrentTree() == this;
}

void TBaseLazyTree::WMTreeStates(TMessage& message) {
  ++FTreeStatesDepth;
  TScopeExit done([this] { --FTreeStatesDepth; });
  const TLazyTreeStates enter = TreeStatesFromBits(message.WParam);
  const TLazyTreeStates leave = TreeStatesFromBits(static_cast<uintptr_t>(message.LParam));
  DoStateChange(enter, leave);
  // The builder runs on the worker, which must not touch the window: the
  // ranges follow a cache of variable heights here.
  if (enter.Contains(tsUseCache) && FOptions->MiscOptions().Contains(toVariableNodeHeight)) UpdateScrollBars(true);
  message.Result = 1;
}

// Walks the visible nodes without initialising them and keeps the node and
// its absolute top of every 2000th one, on the worker's thread: the window's
// thread stops the validation before it changes the nodes.
bool TBaseLazyTree::DoValidateCache() {
  if (FValidationStopRequested.load()) return false;
  if (FStartIndex == 0) FPositionCache.clear();
  if (FVisibleCount <= CacheThreshold) return false;
  const uint32_t size = GetCacheEntryCount();
  PLazyNode node;
  uint32_t top;
  if (FStartIndex > 0 && FStartIndex <= FPositionCache.size()) {
    node = FPositionCache[FStartIndex - 1].Node;
    top = FPositionCache[FStartIndex - 1].AbsoluteTop;
    FPositionCache.resize(FStartIndex - 1);
  } else {
    FPositionCache.clear();
    node = GetFirstVisibleNoInit(nullptr, true);
    top = 0;
  }
  FPositionCache.reserve(size);
  PLazyNode last = nullptr;
  uint32_t lastTop = 0;
  uint32_t walked = 0;
  while (node) {
    if (FValidationStopRequested.load()) return false;
    if (walked % CacheThreshold == 0) {
      if (FPositionCache.size() >= size) break;
      FPositionCache.push_back({node, top});
    }
    last = node;
    lastTop = top;
    ++walked;
    if (!IsEffectivelyFiltered(node)) top += node->NodeHeight;
    node = GetNextVisibleNoInit(node, true);
  }
  if (walked == 0) return false;
  if (FPositionCache.size() < size && FPositionCache.back().Node != last) FPositionCache.push_back({last, lastTop});
  return true;
}

// On the window's thread, after nodes were only added at the end: walks on
// from the last entry, so that a tree taking lines at its end never has its
// rows counted from the first again. No worker walks the tree meanwhile:
// the cache was whole (the worker done) and every other change clears the
// mark.
bool TBaseLazyTree::ExtendPositionCache() {
  const bool tailOnly = FCacheTailOnly;
  FCacheTailOnly = false;
  if (!tailOnly || FPositionCache.empty() || FStates.Contains(tsValidating)) return false;
  PLazyNode node = FPositionCache.back().Node;
  uint32_t top = FPositionCache.back().AbsoluteTop;
  for (uint32_t walked = 0; node; ++walked) {
    if (walked > 0 && walked % CacheThreshold == 0) FPositionCache.push_back({node, top});
    if (!IsEffectivelyFiltered(node)) top += node->NodeHeight;
    node = GetNextVisibleNoInit(node, true);
  }
  DoStateChange({tsUseCache}, {tsValidationNeeded});
  return true;
}

}  // namespace tree

QM_CLASS_INFO(tree_detail::TWorkerThread, "LazyTrees") {}
