/*
 * Keeps threads parked on a condition variable and hands them one job at a time. Start publishes
 * the job under FLock and raises the generation number, on which each thread runs it once with its
 * own index. The last thread back wakes whoever waits for the team to be idle.
 */
#include "app/internal/WorkerTeam.h"

#include <utility>

#include "platform/rtl/Threads.h"

namespace app_detail {

class TTeamThread : public TThread {
  QM_CLASS(TTeamThread, TThread)
 public:
  TTeamThread(TWorkerTeam* team, size_t worker) : TThread(false), FTeam(team), FWorker(worker) {}

 protected:
  void Execute() override { FTeam->ThreadLoop(FWorker); }

 private:
  TWorkerTeam* FTeam;  // borrowed: the team ends its threads before it goes
  size_t FWorker;
};
QM_CLASS_IMPL(TTeamThread)

TWorkerTeam::TWorkerTeam(Integer threads) {
  const size_t count = threads < 1 ? 1 : static_cast<size_t>(threads);
  for (size_t i = 0; i < count; ++i) FThreads.push_back(MakeOwned<TTeamThread>(this, i));
}

TWorkerTeam::~TWorkerTeam() {
  {
    std::unique_lock<std::mutex> lock(FLock);
    WaitLocked(lock);
    // Set only once the team is idle, because a thread that sees it returns without running a
    // pending job.
    FStopping = true;
  }
  FStarted.notify_all();
  for (auto& t : FThreads) t->WaitFor();
}

void TWorkerTeam::WaitLocked(std::unique_lock<std::mutex>& lock) {
  FFinished.wait(lock, [&] { return FRunning == 0; });
}

void TWorkerTeam::Start(TJob job) {
  {
    std::unique_lock<std::mutex> lock(FLock);
    WaitLocked(lock);
    FJob = std::move(job);
    FError = nullptr;
    FRunning = FThreads.size();
    ++FGeneration;
  }
  FStarted.notify_all();
}

void TWorkerTeam::Wait() {
  std::exception_ptr error;
  {
    std::unique_lock<std::mutex> lock(FLock);
    WaitLocked(lock);
    // Taking the error out clears it, so a second Wait does not raise it again.
    error = std::exchange(FError, nullptr);
  }
  if (error) std::rethrow_exception(error);
}

void TWorkerTeam::RunLoop(size_t count, const TLoopBody& body) { ParallelFor(count, this, body); }

void TWorkerTeam::ThreadLoop(size_t worker) {
  uint64_t done = 0;
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    // With done at 0 and FGeneration at 1 a thread goes straight on, even if it missed the
    // notification; done then becomes 1 and it sleeps until 2.
    FStarted.wait(lock, [&] { return FStopping || FGeneration != done; });
    if (FStopping) return;
    done = FGeneration;
    // The job stays put until every thread is back from it.
    const TJob& job = FJob;
    lock.unlock();
    try {
      job(worker);
    } catch (...) {
      std::lock_guard<std::mutex> guard(FLock);
      if (!FError) FError = std::current_exception();
    }
    lock.lock();
    if (--FRunning == 0) FFinished.notify_all();
  }
}

}  // namespace app_detail
