#pragma once
// Runs body(0) ... body(count - 1) on up to `threads` threads, the caller's
// among them, each taking the next index as it is free; returns when all
// are done. The first exception a body raises is raised again here once
// every thread has stopped. One thread runs everything in order, inline.

#include <cstddef>
#include <functional>

#include "platform/rtl/Types.h"

namespace app_detail {

class TWorkerTeam;

using TLoopBody = std::function<void(size_t index)>;

// Threads kept for loops: a worker team, or the parse-ahead pool while the
// index it parses beside is built. Runs the loop as ParallelFor does, on
// its threads and the caller's.
class TLoopRunner {
 public:
  virtual void RunLoop(size_t count, const TLoopBody& body) = 0;

 protected:
  ~TLoopRunner() = default;
};

void ParallelFor(size_t count, Integer threads, const TLoopBody& body);
// The same on the team's threads and the caller's; a nil team runs
// everything inline. The team must be idle.
void ParallelFor(size_t count, TWorkerTeam* team, const TLoopBody& body);
// The same on the runner's threads; a nil runner runs everything inline.
void ParallelFor(size_t count, TLoopRunner* runner, const TLoopBody& body);

}  // namespace app_detail
