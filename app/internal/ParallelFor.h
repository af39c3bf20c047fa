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

void ParallelFor(size_t count, Integer threads, const std::function<void(size_t index)>& body);
// The same on the team's threads and the caller's; a nil team runs
// everything inline. The team must be idle.
void ParallelFor(size_t count, TWorkerTeam* team, const std::function<void(size_t index)>& body);

}  // namespace app_detail
