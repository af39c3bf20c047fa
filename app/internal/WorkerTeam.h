#pragma once
// A team of threads kept for many jobs: the scan's steps that run side by
// side (locating the index's entries, listing its folders, parsing ahead)
// run one after the other on the same threads, scan after scan, instead of
// starting and ending threads for each step.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "app/internal/ParallelFor.h"
#include "platform/rtl/Objects.h"

namespace app_detail {

class TTeamThread;

class TWorkerTeam final : public TLoopRunner {
 public:
  using TJob = std::function<void(size_t worker)>;

  // `threads` threads beside the caller's, at least one.
  explicit TWorkerTeam(Integer threads);
  // Waits for a job still running, then ends the threads.
  ~TWorkerTeam();
  TWorkerTeam(const TWorkerTeam&) = delete;
  TWorkerTeam& operator=(const TWorkerTeam&) = delete;

  size_t Size() const { return FThreads.size(); }
  // Runs job(0) ... job(Size() - 1), each on a thread of its own, and
  // returns at once; a job started while another runs waits for it first.
  void Start(TJob job);
  // Waits until every thread is back from the job started last and raises
  // the first error one of them raised.
  void Wait();
  // ParallelFor on the team; the team must be idle.
  void RunLoop(size_t count, const TLoopBody& body) override;

 private:
  friend class TTeamThread;
  void ThreadLoop(size_t worker);
  void WaitLocked(std::unique_lock<std::mutex>& lock);

  std::mutex FLock;
  std::condition_variable FStarted;   // a job was started, or stop
  std::condition_variable FFinished;  // a thread is back from the job
  TJob FJob;
  uint64_t FGeneration = 0;  // counts the jobs started
  size_t FRunning = 0;       // threads not yet back from the current job
  std::exception_ptr FError;
  bool FStopping = false;
  std::vector<TOwned<TTeamThread>> FThreads;
};

}  // namespace app_detail
