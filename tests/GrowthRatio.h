#pragma once
// How the cost of a piece of work grows with its size, for the tests that
// check a job is linear: the work of size n and of size 8n, each timed on
// the thread's own processor clock (which other processes on a loaded
// machine do not advance), the fastest of a few rounds. Linear work gives
// a ratio near 8, quadratic work near 64; a test asks for at most 10.

#include <time.h>

#include <algorithm>
#include <functional>

// The thread's processor time of the fastest of `rounds` runs of `work`,
// in seconds; `setUp` runs before each and is not counted.
inline double FastestThreadSeconds(const std::function<void()>& work, const std::function<void()>& setUp = nullptr,
                                   int rounds = 3) {
  double best = 1e300;
  for (int i = 0; i < rounds; ++i) {
    if (setUp) setUp();
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    best = std::min(best, double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) * 1e-9);
  }
  return best;
}

// The cost of work(8n) over that of work(n); `work(size)` does the whole
// job of that size, making what it needs first through `setUp(size)` when
// that is not to be counted. The two sizes take turns, round by round, so
// that a spell of a busy machine falls on both, and each keeps its fastest.
inline double GrowthFromNTo8N(int n, const std::function<void(int)>& work,
                              const std::function<void(int)>& setUp = nullptr, int rounds = 5) {
  double small = 1e300, large = 1e300;
  for (int i = 0; i < rounds; ++i)
    for (int size : {n, 8 * n}) {
      const double took = FastestThreadSeconds([&] { work(size); },
                                               setUp ? std::function<void()>([&] { setUp(size); }) : nullptr, 1);
      (size == n ? small : large) = std::min(size == n ? small : large, took);
    }
  return large / std::max(small, 1e-6);
}
