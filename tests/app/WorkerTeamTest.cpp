// The scan's kept threads: each job runs once on every thread, the same
// threads job after job, and a job's error reaches whoever waits for it.
#include "app/internal/WorkerTeam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/internal/ParallelFor.h"

using app_detail::TWorkerTeam;

TEST(WorkerTeam, RunsEachJobOnceOnEveryThreadAndKeepsTheThreads) {
  TWorkerTeam team(3);
  ASSERT_EQ(team.Size(), 3u);
  std::mutex lock;
  std::vector<std::set<std::thread::id>> seen(2);
  for (size_t job = 0; job < 2; ++job) {
    std::vector<std::atomic<int>> calls(team.Size());
    team.Start([&](size_t worker) {
      ++calls[worker];
      std::lock_guard<std::mutex> guard(lock);
      seen[job].insert(std::this_thread::get_id());
    });
    team.Wait();
    for (size_t w = 0; w < calls.size(); ++w) EXPECT_EQ(calls[w].load(), 1) << "job " << job << ", worker " << w;
  }
  EXPECT_EQ(seen[0].size(), 3u);
  EXPECT_EQ(seen[0], seen[1]);  // no thread started for the second job
  EXPECT_EQ(seen[0].count(std::this_thread::get_id()), 0u);
}

TEST(WorkerTeam, StartWaitsForTheJobBeforeAndWaitRaisesTheJobsError) {
  TWorkerTeam team(2);
  std::atomic<int> finished{0};
  team.Start([&](size_t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++finished;
  });
  int seenByNext = -1;
  team.Start([&](size_t worker) {
    if (worker == 0) seenByNext = finished.load();
    if (worker == 1) throw std::runtime_error("one");
  });
  EXPECT_THROW(team.Wait(), std::runtime_error);
  EXPECT_EQ(seenByNext, 2);
  // The error went to that wait; the team goes on with the next job.
  std::atomic<int> calls{0};
  team.Start([&](size_t) { ++calls; });
  EXPECT_NO_THROW(team.Wait());
  EXPECT_EQ(calls.load(), 2);
}

TEST(WorkerTeam, ParallelForOnATeamRunsEveryIndexOnceAndRaisesTheFirstError) {
  TWorkerTeam team(4);
  for (size_t count : {0u, 1u, 500u}) {
    std::vector<std::atomic<int>> hits(count);
    app_detail::ParallelFor(hits.size(), &team, [&](size_t i) { ++hits[i]; });
    for (size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i].load(), 1) << "index " << i << " of " << count;
  }
  EXPECT_THROW(app_detail::ParallelFor(100, &team,
                                       [&](size_t i) {
                                         if (i == 10) throw std::runtime_error("ten");
                                       }),
               std::runtime_error);
  // Still usable after the error.
  std::atomic<int> calls{0};
  app_detail::ParallelFor(50, &team, [&](size_t) { ++calls; });
  EXPECT_EQ(calls.load(), 50);
}
