// The position cache's worker: its queue, its state messages, the cache it
// builds and what happens when a tree changes or goes while it works.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Threads.h"
#include "tests/tree/LazyTreeFixture.h"
#include "tree/internal/LazyTreeWorker.h"

namespace tree_test {
namespace {

using tree_detail::SharedWorkerThread;
using tree_detail::WorkerWakeEvent;

// A tree whose cache and look-ups are open to the test, with a way to hold
// the builder on its first run or make it fail there.
class TWorkerTree : public TTestTree {
  QM_CLASS(TWorkerTree, TTestTree)
 public:
  explicit TWorkerTree(TComponent* owner) : TTestTree(owner) {}

  enum class TFirstRun : uint8_t { Normal, HoldAfterBuilding, HoldBeforeBuilding, Raise };
  TFirstRun FirstRun = TFirstRun::Normal;
  std::atomic<bool> Entered{false}, Built{false}, Gate{false};
  std::atomic<int> Runs{0};

  size_t CacheSize() const { return FPositionCache.size(); }
  using TBaseLazyTree::LookUpPositionCacheByNode;
  using TBaseLazyTree::LookUpPositionCacheByTop;

 protected:
  bool DoValidateCache() override {
    const bool first = Runs.fetch_add(1) == 0;
    if (!first || FirstRun == TFirstRun::Normal) return TTestTree::DoValidateCache();
    Entered = true;
    if (FirstRun == TFirstRun::Raise) throw Exception(u"The cache broke.");
    bool result = false;
    if (FirstRun == TFirstRun::HoldAfterBuilding) result = TTestTree::DoValidateCache();
    Built = true;
    // Until the window's thread asks it to stop or the test lets it go; a
    // bound, so that a fault shows as a failure and not as a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ValidationStopRequested() && !Gate && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    if (FirstRun == TFirstRun::HoldBeforeBuilding) result = TTestTree::DoValidateCache();
    return result && !ValidationStopRequested();
  }
};
QM_CLASS_IMPL(TWorkerTree)

class TLazyTreeWorkerTest : public TLazyTreeTest {
 protected:
  // Runs the loop until `done` holds; false after a generous bound.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Pump();
      std::this_thread::yield();
    }
    return true;
  }
  // Pumps until the worker has let go of the tree and nothing is queued.
  bool PumpUntilSettled(TBaseLazyTree* t) {
    return PumpUntil([&] {
      TLazyTreeStates s = t->TreeStates();
      return !t->IsBeingValidated() && !s.Contains(tsValidating) && !s.Contains(tsValidationNeeded);
    });
  }
  static void Fill(TWorkerTree* t, uint32_t top, uint32_t children) {
    t->BeginUpdate();
    t->SetRootNodeCount(top);
    for (PLazyNode n = t->GetFirst(); n; n = n->NextSibling) t->SetChildCount(n, children);
    t->EndUpdate();
    if (children > 0) t->FullExpand(nullptr);
  }
  // The node at a vertical position and its top, walking the visible nodes
  // from `start` (at `startTop`), as the geometry does from a cache entry.
  static PLazyNode WalkToTop(TWorkerTree* t, PLazyNode start, uint32_t startTop, uint32_t y, uint32_t& top) {
    PLazyNode n = start ? start : t->GetFirstVisibleNoInit(nullptr, true);
    top = start ? startTop : 0;
    while (n) {
      PLazyNode next = t->GetNextVisibleNoInit(n, true);
      if (!next || top + n->NodeHeight > y) return n;
      top += n->NodeHeight;
      n = next;
    }
    return nullptr;
  }
  // Every sampled position finds the same node and top through the cache
  // as by walking from the first node, and every cache entry's top is its
  // node's true top.
  static void ExpectCacheAgreesWithWalk(TWorkerTree* t) {
    ASSERT_TRUE(t->TreeStates().Contains(tsUseCache));
    const uint32_t total = t->ComputedHeight(t->RootNode()) - t->RootNode()->NodeHeight;
    std::vector<uint32_t> ys;
    for (uint32_t y = 0; y < total; y += std::max(1u, total / 120)) ys.push_back(y);
    ys.push_back(total - 1);
    for (uint32_t y : ys) {
      uint32_t entryTop = 0, walkedTop = 0, cachedTop = 0;
      PLazyNode entry = t->LookUpPositionCacheByTop(y, entryTop);
      ASSERT_NE(entry, nullptr) << y;
      PLazyNode walked = WalkToTop(t, nullptr, 0, y, walkedTop);
      PLazyNode cached = WalkToTop(t, entry, entryTop, y, cachedTop);
      ASSERT_EQ(cached, walked) << "y " << y;
      ASSERT_EQ(cachedTop, walkedTop) << "y " << y;
      uint32_t byNodeTop = 0;
      PLazyNode before = t->LookUpPositionCacheByNode(walked, byNodeTop);
      ASSERT_NE(before, nullptr);
      uint32_t topOfBefore = 0;
      WalkToTop(t, nullptr, 0, byNodeTop, topOfBefore);
      EXPECT_EQ(topOfBefore, byNodeTop) << "y " << y;
    }
  }
  static void RandomHeights(TWorkerTree* t, uint32_t seed) {
    std::mt19937 random(seed);
    t->BeginUpdate();
    for (PLazyNode n = t->GetFirst(); n; n = t->GetNext(n)) t->SetNodeHeight(n, 1 + random() % 60);
    t->EndUpdate();
  }
};

TEST_F(TLazyTreeWorkerTest, OnlyMoreThanTwoThousandVisibleNodesGetACache) {
  struct TCase {
    uint32_t Nodes;
    bool UsesCache;
    size_t Entries;
  } cases[] = {{2000, false, 0}, {2001, true, 2}, {6001, true, 4}};
  for (const TCase& c : cases) {
    auto* t = NewShownTree<TWorkerTree>();
    t->SetRootNodeCount(c.Nodes);
    ASSERT_TRUE(PumpUntil([&] { return t->Runs > 0; })) << c.Nodes;
    ASSERT_TRUE(PumpUntil([&] { return !t->IsBeingValidated() && !t->TreeStates().Contains(tsValidating); }));
    EXPECT_EQ(t->TreeStates().Contains(tsUseCache), c.UsesCache) << c.Nodes;
    EXPECT_EQ(t->CacheSize(), c.Entries) << c.Nodes;
  }
}

TEST_F(TLazyTreeWorkerTest, AWindowMadeAnewHasItsCacheBuiltAgain) {
  auto* t = NewShownTree<TWorkerTree>();
  t->SetRootNodeCount(4001);
  ASSERT_TRUE(PumpUntilSettled(t));
  ASSERT_TRUE(t->TreeStates().Contains(tsUseCache));
  const int runs = t->Runs;
  // Other scroll bars make the window anew; its end stops the worker.
  t->ScrollBarOptions()->SetScrollBars(ssVertical);
  ASSERT_TRUE(PumpUntil([&] { return t->Runs > runs; }));
  ASSERT_TRUE(PumpUntilSettled(t));
  ExpectCacheAgreesWithWalk(t);
}

TEST_F(TLazyTreeWorkerTest, StateChangesComeInTheProtocolsOrderOnTheWindowsThread) {
  auto* t = NewShownTree<TWorkerTree>();
  std::vector<std::pair<TLazyTreeStates, TLazyTreeStates>> seen;
  bool onWindowThread = true;
  t->OnStateChange = [&](TBaseLazyTree*, const TLazyTreeStates& enter, const TLazyTreeStates& leave) {
    if (GetCurrentThreadId() != MainThreadID) onWindowThread = false;
    if ((enter + leave).Contains(tsValidating)) seen.emplace_back(enter, leave);
  };
  t->SetRootNodeCount(2001);
  ASSERT_TRUE(PumpUntilSettled(t));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, TLazyTreeStates{tsValidating});
  EXPECT_EQ(seen[0].second, TLazyTreeStates{tsUseCache});
  EXPECT_EQ(seen[1].first, TLazyTreeStates{tsUseCache});
  EXPECT_EQ(seen[1].second, (TLazyTreeStates{tsValidating, tsStopValidation, tsValidationNeeded}));
  EXPECT_TRUE(onWindowThread);
}

TEST_F(TLazyTreeWorkerTest, ATreeQueuedTwiceIsValidatedOnceAndTheNextFollowsWithoutANewWake) {
  auto* a = NewShownTree<TWorkerTree>();
  auto* b = NewShownTree<TWorkerTree>();
  a->SetRootNodeCount(3000);
  b->SetRootNodeCount(3000);
  ASSERT_TRUE(PumpUntilSettled(a));
  ASSERT_TRUE(PumpUntilSettled(b));
  const int aRuns = a->Runs, bRuns = b->Runs;
  SharedWorkerThread()->AddTree(a);
  SharedWorkerThread()->AddTree(a);
  SharedWorkerThread()->AddTree(b);
  WorkerWakeEvent()->SetEvent();
  ASSERT_TRUE(PumpUntil([&] { return b->Runs == bRuns + 1 && !b->IsBeingValidated(); }));
  EXPECT_EQ(a->Runs, aRuns + 1);
  EXPECT_TRUE(b->TreeStates().Contains(tsUseCache));
}

TEST_F(TLazyTreeWorkerTest, TheCacheFindsWhatAWalkFindsOnTenThousandNodesOfRandomHeights) {
  auto* t = NewShownTree<TWorkerTree>();
  Fill(t, 100, 99);
  RandomHeights(t, 7);
  ASSERT_TRUE(PumpUntilSettled(t));
  ASSERT_EQ(t->VisibleCount(), 10000u);
  EXPECT_EQ(t->CacheSize(), 5u);
  ExpectCacheAgreesWithWalk(t);
}

// A log-like tree takes lines at its end: the cache keeps its entries and
// grows from its end on the window's thread; any other change has the
// worker build it again.
TEST_F(TLazyTreeWorkerTest, NodesAddedAfterTheLastRootChildExtendTheCacheWithoutTheWorker) {
  auto* t = NewShownTree<TWorkerTree>();
  Fill(t, 100, 99);
  RandomHeights(t, 5);
  ASSERT_TRUE(PumpUntilSettled(t));
  const int runs = t->Runs;
  for (int round = 0; round < 3; ++round) {
    t->BeginUpdate();
    for (int i = 0; i < 2500; ++i) t->AddChild(nullptr);
    t->EndUpdate();
    t->AddChild(nullptr);
    t->AddChild(nullptr);
    Pump();
    EXPECT_EQ(t->Runs, runs) << round;
    ExpectCacheAgreesWithWalk(t);
  }
  EXPECT_EQ(t->CacheSize(), 9u);
  // A child of an inner node moves the rows after it.
  t->AddChild(t->GetFirst());
  ASSERT_TRUE(PumpUntil([&] { return t->Runs > runs; }));
  ASSERT_TRUE(PumpUntilSettled(t));
  ExpectCacheAgreesWithWalk(t);
}

TEST_F(TLazyTreeWorkerTest, HeightsChangedWhileTheWorkerBuildsLeaveNoStaleCache) {
  for (auto run : {TWorkerTree::TFirstRun::HoldAfterBuilding, TWorkerTree::TFirstRun::HoldBeforeBuilding}) {
    auto* t = NewShownTree<TWorkerTree>();
    t->FirstRun = run;
    Fill(t, 100, 99);
    ASSERT_TRUE(PumpUntil([&] { return t->Entered.load(); }));
    // The worker holds the tree: the window's thread changes heights now.
    std::mt19937 random(11);
    for (PLazyNode n = t->GetFirst(); n; n = t->GetNext(n))
      if (random() % 3 == 0) t->SetNodeHeight(n, 1 + random() % 60);
    t->Gate = true;
    ASSERT_TRUE(PumpUntilSettled(t));
    ASSERT_GE(t->Runs, 2);
    ExpectCacheAgreesWithWalk(t);
  }
}

TEST_F(TLazyTreeWorkerTest, AFailingBuilderIsReportedAndTheWorkerGoesOn) {
  std::vector<String> reported;
  Application()->OnException = [&](TObject*, Exception* e) { reported.push_back(e->Message()); };
  TScopeExit restore([] { Application()->OnException = nullptr; });
  auto* failing = NewShownTree<TWorkerTree>();
  failing->FirstRun = TWorkerTree::TFirstRun::Raise;
  failing->SetRootNodeCount(3000);
  ASSERT_TRUE(PumpUntil([&] { return failing->Entered && !failing->IsBeingValidated(); }));
  // The final message came all the same.
  EXPECT_FALSE(failing->TreeStates().Contains(tsValidating));
  EXPECT_FALSE(failing->TreeStates().Contains(tsUseCache));
  ASSERT_TRUE(PumpUntil([&] {
    CheckSynchronize();
    return !reported.empty();
  }));
  EXPECT_EQ(reported, std::vector<String>{u"The cache broke."});
  auto* next = NewShownTree<TWorkerTree>();
  next->SetRootNodeCount(3000);
  ASSERT_TRUE(PumpUntilSettled(next));
  EXPECT_TRUE(next->TreeStates().Contains(tsUseCache));
  // The failed tree is validated again when it asks again.
  failing->SetRootNodeCount(3001);
  ASSERT_TRUE(PumpUntilSettled(failing));
  EXPECT_TRUE(failing->TreeStates().Contains(tsUseCache));
}

TEST_F(TLazyTreeWorkerTest, ATreeFreedWhileValidatedWaitsForTheWorkerAndLeavesNoJob) {
  // Another tree keeps the worker alive.
  auto* next = NewShownTree<TWorkerTree>();
  TForm* form = NewForm();
  auto* doomed = Add<TWorkerTree>(form);
  doomed->HandleNeeded();
  doomed->FirstRun = TWorkerTree::TFirstRun::HoldBeforeBuilding;
  doomed->SetRootNodeCount(3000);
  ASSERT_TRUE(PumpUntil([&] { return doomed->Entered.load(); }));
  // A second request for the same tree sits in the queue meanwhile.
  SharedWorkerThread()->AddTree(doomed);
  FreeObject(doomed);
  EXPECT_EQ(SharedWorkerThread()->CurrentTree(), nullptr);
  next->SetRootNodeCount(3000);
  ASSERT_TRUE(PumpUntilSettled(next));
  EXPECT_TRUE(next->TreeStates().Contains(tsUseCache));
}

TEST_F(TLazyTreeWorkerTest, AFormFreedWhileTheWorkerSendsToItsTreeDoesNotHang) {
  auto* next = NewShownTree<TWorkerTree>();
  TForm* form = NewObject<TForm>(static_cast<TComponent*>(nullptr));
  auto* doomed = Add<TWorkerTree>(form);
  doomed->HandleNeeded();
  doomed->SetRootNodeCount(3000);
  // Without the loop running, the worker blocks in its first message; the
  // form destroys the tree's window before it frees the tree.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!doomed->IsBeingValidated() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  ASSERT_TRUE(doomed->IsBeingValidated());
  FreeObject(form);
  EXPECT_EQ(SharedWorkerThread()->CurrentTree(), nullptr);
  next->SetRootNodeCount(3000);
  ASSERT_TRUE(PumpUntilSettled(next));
  EXPECT_TRUE(next->TreeStates().Contains(tsUseCache));
}

TEST_F(TLazyTreeWorkerTest, TheLastTreeEndsTheWorker) {
  auto* first = NewObject<TWorkerTree>(static_cast<TComponent*>(nullptr));
  auto* second = NewObject<TWorkerTree>(static_cast<TComponent*>(nullptr));
  ASSERT_NE(SharedWorkerThread(), nullptr);
  EXPECT_EQ(SharedWorkerThread()->RefCount(), 2u);
  FreeObject(first);
  EXPECT_EQ(SharedWorkerThread()->RefCount(), 1u);
  FreeObject(second);
  EXPECT_EQ(SharedWorkerThread(), nullptr);
  EXPECT_EQ(WorkerWakeEvent(), nullptr);
  // A new tree starts a new worker, which builds as before.
  auto* again = NewShownTree<TWorkerTree>();
  again->SetRootNodeCount(2001);
  ASSERT_TRUE(PumpUntilSettled(again));
  EXPECT_TRUE(again->TreeStates().Contains(tsUseCache));
}

TEST_F(TLazyTreeWorkerTest, TheStateMessageTakesOnlyItsFourBits) {
  auto* t = NewShownTree<TWorkerTree>();
  struct TCase {
    WPARAM Enter;
    LPARAM Leave;
    TLazyTreeStates Before, After;
  } cases[] = {
      {4, 2, {tsUseCache}, {tsValidating}},
      {1 | 8, 0, {}, {tsStopValidation, tsValidationNeeded}},
      {0, 1 | 2 | 4 | 8, {tsStopValidation, tsUseCache, tsValidating, tsValidationNeeded}, {}},
      // Other bits name no state, in either direction.
      {~WPARAM{0xF}, ~LPARAM{0xF}, {tsUpdating}, {tsUpdating}},
      {0xFFFFFFFF, 0, {}, {tsStopValidation, tsUseCache, tsValidating, tsValidationNeeded}},
  };
  const TLazyTreeStates all{tsStopValidation, tsUseCache, tsValidating, tsValidationNeeded, tsUpdating};
  for (const TCase& c : cases) {
    t->DoStateChange(c.Before, all - c.Before);
    EXPECT_EQ(SendMessage(t->Handle(), WM_TREESTATES, c.Enter, c.Leave), 1);
    EXPECT_EQ(t->TreeStates() * all, c.After) << c.Enter << " " << c.Leave;
  }
  t->DoStateChange({}, all);
}

}  // namespace
}  // namespace tree_test
