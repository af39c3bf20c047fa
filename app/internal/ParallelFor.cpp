/*
 * Shares a loop's indexes between the caller and worker threads through one atomic counter, or
 * runs them in order on the caller when there is nothing to share.
 */
#include "app/internal/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

#include "app/internal/WorkerTeam.h"

namespace app_detail {

void ParallelFor(size_t count, Integer threads, const TLoopBody& body) {
  if (threads <= 1 || count <= 1) {
    for (size_t i = 0; i < count; ++i) body(i);
    return;
  }
  // The caller takes indexes too, so the team is one smaller: 3 indexes on 8 threads need 2
  // workers.
  TWorkerTeam team(static_cast<Integer>(std::min(count, static_cast<size_t>(threads)) - 1));
  ParallelFor(count, &team, body);
}

void ParallelFor(size_t count, TWorkerTeam* team, const TLoopBody& body) {
  if (!team || count <= 1) {
    for (size_t i = 0; i < count; ++i) body(i);
    return;
  }
  std::atomic<size_t> next{0};
  std::mutex lock;
  std::exception_ptr error;
  const auto loop = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) {
      try {
        body(i);
      } catch (...) {
        std::lock_guard<std::mutex> guard(lock);
        if (!error) error = std::current_exception();
        // Moves the counter to the end so that no new index is handed out; bodies already running
        // still finish.
        next.store(count);
      }
    }
  };
  team->Start([&](size_t) { loop(); });
  loop();
  // The workers use this call's locals, so it must not return or read the error before they are
  // done.
  team->Wait();
  if (error) std::rethrow_exception(error);
}

void ParallelFor(size_t count, TLoopRunner* runner, const TLoopBody& body) {
  if (!runner || count <= 1) {
    for (size_t i = 0; i < count; ++i) body(i);
    return;
  }
  runner->RunLoop(count, body);
}

}  // namespace app_detail
