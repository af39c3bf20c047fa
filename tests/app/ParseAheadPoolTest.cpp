// Parsing ahead of the scan's walk: the pool started while the index is
// still being built runs the indexing's loops on its threads, parses the
// roots beside them, and parses what their entries name only once the
// index is built.
#include "app/internal/ParseAheadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ScanFixture.h"
#include "app/internal/WorkerTeam.h"
#include "platform/rtl/Files.h"

using app_detail::TIndexState;
using app_detail::TParseAheadPool;
using app_detail::TWorkerTeam;
using app_test::UnitText;

namespace {

// Which files were parsed and on which threads, with a wait for one file.
struct TParses {
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<std::pair<String, std::thread::id>> Seen;

  TParseAheadPool::TBeforeParse Hook() {
    return [this](const String& file) {
      std::lock_guard<std::mutex> guard(Lock);
      Seen.emplace_back(file, std::this_thread::get_id());
      Changed.notify_all();
    };
  }
  // Whether a thread other than the test's parsed the file within a while.
  bool ParsedByAWorker(const String& file) {
    std::unique_lock<std::mutex> lock(Lock);
    return Changed.wait_for(lock, std::chrono::seconds(20), [&] {
      for (const auto& [f, thread] : Seen)
        if (f == file && thread != std::this_thread::get_id()) return true;
      return false;
    });
  }
  int Count(const String& file) {
    std::lock_guard<std::mutex> guard(Lock);
    int n = 0;
    for (const auto& seen : Seen) n += seen.first == file;
    return n;
  }
};

struct TIndexed {
  TTempFolder Tmp;
  app::TMemoryLog Log;
  app::TUnitFileIndex Index{&Log};
  TOwned<TStringList> Roots = MakeOwned<TStringList>();
  TOwned<TStringList> None = MakeOwned<TStringList>();

  TIndexed() {
    Tmp.Write("A.pas", UnitText("A", "B"));
    Tmp.Write("B.pas", UnitText("B"));
    Roots->Add(Tmp.Name("A.pas"));
    Index.SetLists(Roots.get(), None.get(), None.get());
  }
};

}  // namespace

TEST(TParseAheadPoolTest, RunsEachIndexOfALoopOnceAndRaisesTheFirstErrorAfterAllStopped) {
  TIndexed rig;
  TWorkerTeam team(3);
  TParseAheadPool pool(rig.Index, team, nullptr, TIndexState::Building);
  pool.Expect({rig.Tmp.Name("A.pas")});
  std::vector<std::atomic<int>> hits(500);
  std::mutex lock;
  std::set<std::thread::id> threads;
  pool.RunLoop(hits.size(), [&](size_t i) {
    ++hits[i];
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    std::lock_guard<std::mutex> guard(lock);
    threads.insert(std::this_thread::get_id());
  });
  for (size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i].load(), 1) << i;
  EXPECT_GT(threads.size(), 1u);

  std::atomic<int> running{0}, ranAfterError{0};
  std::atomic<bool> failed{false};
  EXPECT_THROW(pool.RunLoop(200,
                            [&](size_t i) {
                              ++running;
                              if (failed) ++ranAfterError;
                              std::this_thread::sleep_for(std::chrono::microseconds(200));
                              if (i == 3) {
                                failed = true;
                                --running;
                                throw std::runtime_error("three");
                              }
                              --running;
                            }),
               std::runtime_error);
  // Nobody is still inside the loop once it raised, and the loop stopped
  // handing out indexes soon after the error.
  EXPECT_EQ(running.load(), 0);
  EXPECT_LT(ranAfterError.load(), 50);

  // The pool goes on: the next loop runs whole.
  std::atomic<int> calls{0};
  pool.RunLoop(64, [&](size_t) { ++calls; });
  EXPECT_EQ(calls.load(), 64);
}

TEST(TParseAheadPoolTest, ParsesTheRootsBeforeTheIndexIsBuiltAndWhatTheyNameAfter) {
  TIndexed rig;
  TParses parses;
  TWorkerTeam team(2);
  const String a = rig.Tmp.Name("A.pas"), b = rig.Tmp.Name("B.pas");
  {
    TParseAheadPool pool(rig.Index, team, parses.Hook(), TIndexState::Building);
    pool.Expect({a});
    ASSERT_TRUE(parses.ParsedByAWorker(a));
    // What A names is not looked for before the index is built.
    EXPECT_EQ(parses.Count(b), 0);
    // The index fills meanwhile, as the scan's indexing does.
    rig.Index.IndexSearchDirectories(app::TIndexLogging::Quiet);
    pool.IndexBuilt();
    ASSERT_TRUE(parses.ParsedByAWorker(b));

    ASSERT_EQ(parses.Count(b), 1);
    auto extractor = MakeOwned<foundation::TPascalUnitExtractor>(nullptr);
    Ref<foundation::IUnitInfo> info;
    ASSERT_TRUE(pool.Take(pool.SlotFor(a), a, *extractor, info));
    ASSERT_EQ(info->UsedUnits()->Count(), 1);
    EXPECT_EQ(info->UsedUnits()->Items(0)->DelphiUnitName(), u"B");
    ASSERT_TRUE(pool.Take(pool.SlotFor(b), b, *extractor, info));
    EXPECT_EQ(info->DelphiUnitName(), u"B");
  }
  // Each file once, by the workers alone.
  EXPECT_EQ(parses.Count(a), 1);
  EXPECT_EQ(parses.Count(b), 1);
}
