// The parallel loop of the index: every index once, the first error raised
// again after all threads stop.
#include "app/internal/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using app_detail::ParallelFor;

TEST(ParallelFor, RunsEveryIndexOnceWhateverTheThreads) {
  for (Integer threads : {1, 2, 7, 64}) {
    std::vector<std::atomic<int>> hits(500);
    ParallelFor(hits.size(), threads, [&](size_t i) { ++hits[i]; });
    for (size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i].load(), 1) << "index " << i << ", threads " << threads;
  }
  int calls = 0;
  ParallelFor(0, 4, [&](size_t) { ++calls; });
  EXPECT_EQ(calls, 0);
}

TEST(ParallelFor, RaisesTheFirstErrorOnceAllHaveStopped) {
  for (Integer threads : {1, 4}) {
    std::atomic<int> running{0};
    EXPECT_THROW(ParallelFor(100, threads,
                             [&](size_t i) {
                               ++running;
                               if (i == 10) throw std::runtime_error("ten");
                               --running;
                             }),
                 std::runtime_error);
    EXPECT_EQ(running.load(), 1);  // only the one that raised never came back
  }
}
