#include "platform/rtl/Threads.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <system_error>
#include <unordered_map>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"

namespace {

// The unit's messages.
constexpr const Char* SThreadStarted = u"Cannot call Start on a running or suspended thread";
constexpr const Char* SThreadCreateError = u"Thread creation error: %s";
constexpr const Char* SUnknownException = u"Unknown exception";
constexpr const Char* SThreadNotStarted = u"Cannot wait for a thread that was never started";
constexpr const Char* SThreadWaitsForItself = u"A thread cannot wait for itself";
constexpr const Char* SThreadFreesItself = u"Cannot wait for a thread that frees itself";
constexpr const Char* SMonitorNeedsObject = u"MonitorEnter needs an object";
constexpr const Char* SLockNotOwned = u"Object lock not owned";

}  // namespace

// The process's first thread has the process id as its thread id, so the
// main thread is known without a start-up step.
const TThreadID MainThreadID = static_cast<TThreadID>(::getpid());

TThreadID GetCurrentThreadId() {
  thread_local TThreadID id = static_cast<TThreadID>(::syscall(SYS_gettid));
  return id;
}

namespace {

bool OnMainThread() { return GetCurrentThreadId() == MainThreadID; }

thread_local TThread* tCurrentThread = nullptr;

struct TSyncRequest {
  TThread* Thread;
  TThreadMethod Method;
  bool Synchronous;
  bool Done = false;
  std::exception_ptr Error;
};

struct TSyncQueue {
  std::mutex Lock;
  std::condition_variable WorkArrived;  // the main thread waits on it
  std::condition_variable WorkDone;     // threads in Synchronize wait on it
  std::deque<std::shared_ptr<TSyncRequest>> Items;
  uint64_t Wakes = 0;  // counts arrivals and thread ends, so that a wait can tell it missed none
  TSynchronizeHook Hook;
};

// Never destroyed: a thread that frees itself may still queue work while the
// process runs its exit handlers.
TSyncQueue& SyncQueue() {
  static TSyncQueue* queue = new TSyncQueue;
  return *queue;
}

void WakeMainThread() {
  TSyncQueue& q = SyncQueue();
  TSynchronizeHook hook;
  {
    std::lock_guard<std::mutex> l(q.Lock);
    ++q.Wakes;
    hook = q.Hook;
  }
  q.WorkArrived.notify_all();
  if (hook) hook();
}

uint64_t WakeCount() {
  TSyncQueue& q = SyncQueue();
  std::lock_guard<std::mutex> l(q.Lock);
  return q.Wakes;
}

// Waits up to `timeout` ms unless work is queued or a wake came after
// `seen`, then runs the work that was queued when it started.
bool RunSynchronized(Cardinal timeout, uint64_t seen) {
  TSyncQueue& q = SyncQueue();
  std::unique_lock<std::mutex> l(q.Lock);
  if (q.Items.empty() && timeout > 0) {
    auto ready = [&] { return !q.Items.empty() || q.Wakes != seen; };
    if (timeout == INFINITE)
      q.WorkArrived.wait(l, ready);
    else
      q.WorkArrived.wait_for(l, std::chrono::milliseconds(timeout), ready);
  }
  // Only what is there now: work that queues more work must not keep the
  // main thread here for ever.
  size_t count = q.Items.size();
  bool ran = false;
  for (; count > 0 && !q.Items.empty(); --count) {
    std::shared_ptr<TSyncRequest> req = q.Items.front();
    q.Items.pop_front();
    l.unlock();
    ran = true;
    if (req->Synchronous) {
      try {
        req->Method();
      } catch (...) {
        req->Error = std::current_exception();
      }
      l.lock();
      req->Done = true;
      q.WorkDone.notify_all();
    } else {
      req->Method();  // an exception goes to the caller; the rest stays queued
      l.lock();
    }
  }
  return ran;
}

String FormatHex(const char* fmt, unsigned value) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, value);
  return ToString(buf);
}

}  // namespace

TSynchronizeHook SetSynchronizeHook(TSynchronizeHook hook) {
  TSyncQueue& q = SyncQueue();
  std::lock_guard<std::mutex> l(q.Lock);
  std::swap(q.Hook, hook);
  return hook;
}

bool CheckSynchronize(Cardinal timeout) {
  if (!OnMainThread())
    throw EThread(FormatHex("CheckSynchronize called from thread $%x, which is NOT the main thread.", GetCurrentThreadId()));
  return RunSynchronized(timeout, WakeCount());
}

// ---------------------------------------------------------------- TThread

TThread::TThread(bool CreateSuspended) : FCreateSuspended(CreateSuspended) {}

TThread::~TThread() {
  RemoveQueuedEvents(this);
  if (FThread.joinable()) {
    if (FThread.get_id() == std::this_thread::get_id()) {
      FThread.detach();  // a thread that frees itself
    } else {
      FTerminated = true;
      FThread.join();
    }
  }
}

void TThread::AfterConstruction() {
  inherited::AfterConstruction();
  if (!FCreateSuspended) Start();
}

void TThread::BeforeDestruction() {
  if (FStarted && FThread.get_id() != std::this_thread::get_id()) {
    bool done;
    {
      std::lock_guard<std::mutex> l(FLock);
      done = FDone;
    }
    if (!done) {
      Terminate();
      WaitUntilDone();
    }
  }
  inherited::BeforeDestruction();
}

void TThread::Start() {
  if (FStarted) throw EThread(SThreadStarted);
  FStarted = true;
  // The new thread may end, and free itself, as soon as it runs; so it
  // waits on FLock until FThread is assigned and this thread has stopped
  // touching the object. ThreadID is known once Start returns, as on Windows.
  std::unique_lock<std::mutex> l(FLock);
  try {
    FThread = std::thread([this] { Run(); });
  } catch (const std::system_error& e) {
    FStarted = false;
    throw EThread(Format(SThreadCreateError, {UTF8ToString(e.what())}));
  }
  FDoneSignal.wait(l, [this] { return FIdKnown; });
  FStartReturned = true;
  FDoneSignal.notify_all();  // under the lock: the object may go once it is released
}

void TThread::Resume() {
  if (!FStarted) Start();
}

void TThread::Terminate() {
  FTerminated = true;
  TerminatedSet();
}

void TThread::Run() {
  tCurrentThread = this;
  {
    std::unique_lock<std::mutex> l(FLock);
    FThreadID = GetCurrentThreadId();
    FIdKnown = true;
    FDoneSignal.notify_all();
    FDoneSignal.wait(l, [this] { return FStartReturned; });
  }

  auto keep = [this](const String& msg) {
    std::lock_guard<std::mutex> l(FLock);
    if (FFatalException) return;
    FFatalException = std::current_exception();
    FFatalMessage = msg;
  };
  auto guarded = [&](auto&& work) {
    try {
      work();
    } catch (const Exception& e) {
      keep(e.Message());
    } catch (const std::exception& e) {
      keep(UTF8ToString(e.what()));
    } catch (...) {
      keep(SUnknownException);
    }
  };

  guarded([this] {
    if (!Terminated()) Execute();
  });
  FFinished = true;
  guarded([this] { DoTerminate(); });

  // Decided only now: an owner that saw the thread still running may have
  // cleared FreeOnTerminate meanwhile to free the thread itself, and the
  // thread must not then free itself under it.
  if (FFreeOnTerminate) {
    FreeObject(this);
    tCurrentThread = nullptr;
    return;
  }
  tCurrentThread = nullptr;
  {
    std::lock_guard<std::mutex> l(FLock);
    FDone = true;
  }
  FDoneSignal.notify_all();
  // Nothing of this object is touched from here: its owner may free it.
  WakeMainThread();
}

void TThread::DoTerminate() {
  if (OnTerminate) Synchronize(this, [this] { OnTerminate(this); });
}

int32_t TThread::WaitFor() {
  if (!FStarted) throw EThread(SThreadNotStarted);
  if (tCurrentThread == this) throw EThread(SThreadWaitsForItself);
  if (FFreeOnTerminate) throw EThread(SThreadFreesItself);
  WaitUntilDone();
  return ReturnValue();
}

void TThread::WaitUntilDone() {
  if (OnMainThread()) {
    for (;;) {
      uint64_t seen = WakeCount();
      {
        std::lock_guard<std::mutex> l(FLock);
        if (FDone) return;
      }
      // A thread's end counts as a wake, so this returns as soon as it ends;
      // the timeout only bounds the wait should a wake be missed.
      RunSynchronized(1000, seen);
    }
  }
  std::unique_lock<std::mutex> l(FLock);
  FDoneSignal.wait(l, [this] { return FDone; });
}

std::exception_ptr TThread::FatalException() const {
  std::lock_guard<std::mutex> l(FLock);
  return FFatalException;
}

String TThread::FatalExceptionMessage() const {
  std::lock_guard<std::mutex> l(FLock);
  return FFatalMessage;
}

void TThread::Synchronize(TThread* thread, const TThreadMethod& method) {
  if (OnMainThread()) {
    method();
    return;
  }
  auto req = std::make_shared<TSyncRequest>(TSyncRequest{thread, method, true, false, nullptr});
  TSyncQueue& q = SyncQueue();
  {
    std::lock_guard<std::mutex> l(q.Lock);
    q.Items.push_back(req);
  }
  WakeMainThread();
  {
    std::unique_lock<std::mutex> l(q.Lock);
    q.WorkDone.wait(l, [&] { return req->Done; });
  }
  if (req->Error) std::rethrow_exception(req->Error);
}

void TThread::Queue(TThread* thread, const TThreadMethod& method) {
  if (OnMainThread()) {
    method();
    return;
  }
  TSyncQueue& q = SyncQueue();
  {
    std::lock_guard<std::mutex> l(q.Lock);
    q.Items.push_back(std::make_shared<TSyncRequest>(TSyncRequest{thread, method, false, false, nullptr}));
  }
  WakeMainThread();
}

void TThread::RemoveQueuedEvents(TThread* thread) {
  TSyncQueue& q = SyncQueue();
  std::lock_guard<std::mutex> l(q.Lock);
  // Synchronous requests stay: their threads wait for them.
  std::erase_if(q.Items, [&](const std::shared_ptr<TSyncRequest>& r) { return !r->Synchronous && r->Thread == thread; });
}

TThread* TThread::CurrentThread() { return tCurrentThread; }

// ---------------------------------------------------------------- events

TWaitResult TSynchroObject::WaitFor(Cardinal) { return wrError; }

TEvent::TEvent(bool ManualReset, bool InitialState) : FManualReset(ManualReset), FState(InitialState) {}

void TEvent::SetEvent() {
  // Notified under the lock: a waiter that wakes may free the event at once
  // (a thread's last act is often to signal the one that frees it).
  std::lock_guard<std::mutex> l(FMutex);
  FState = true;
  if (FManualReset)
    FSignal.notify_all();
  else
    FSignal.notify_one();
}

void TEvent::ResetEvent() {
  std::lock_guard<std::mutex> l(FMutex);
  FState = false;
}

TWaitResult TEvent::WaitFor(Cardinal timeout) {
  std::unique_lock<std::mutex> l(FMutex);
  auto signalled = [this] { return FState; };
  if (timeout == INFINITE)
    FSignal.wait(l, signalled);
  else if (!FSignal.wait_for(l, std::chrono::milliseconds(timeout), signalled))
    return wrTimeout;
  if (!FManualReset) FState = false;
  return wrSignaled;
}

// ---------------------------------------------------------------- monitors

namespace {

struct TMonitorEntry {
  TThreadID Owner = 0;
  int Depth = 0;
  int Waiting = 0;
  std::condition_variable Free;
};

struct TMonitorTable {
  std::mutex Lock;
  std::unordered_map<const TObject*, std::unique_ptr<TMonitorEntry>> Entries;
};

TMonitorTable& Monitors() {
  static TMonitorTable* table = new TMonitorTable;
  return *table;
}

}  // namespace

bool MonitorEnter(const TObject* obj, Cardinal timeout) {
  if (!obj) throw EArgumentNilException(SMonitorNeedsObject);
  TMonitorTable& t = Monitors();
  TThreadID me = GetCurrentThreadId();
  std::unique_lock<std::mutex> l(t.Lock);
  auto& slot = t.Entries[obj];
  if (!slot) slot = std::make_unique<TMonitorEntry>();
  TMonitorEntry& e = *slot;
  if (e.Owner == me) {
    ++e.Depth;
    return true;
  }
  ++e.Waiting;
  auto free = [&] { return e.Owner == 0; };
  bool got = true;
  if (timeout == INFINITE)
    e.Free.wait(l, free);
  else
    got = e.Free.wait_for(l, std::chrono::milliseconds(timeout), free);
  --e.Waiting;
  if (!got) {
    if (e.Owner == 0 && e.Waiting == 0) t.Entries.erase(obj);
    return false;
  }
  e.Owner = me;
  e.Depth = 1;
  return true;
}

bool MonitorTryEnter(const TObject* obj) { return MonitorEnter(obj, 0); }

void MonitorExit(const TObject* obj) {
  TMonitorTable& t = Monitors();
  std::lock_guard<std::mutex> l(t.Lock);
  auto it = t.Entries.find(obj);
  if (it == t.Entries.end() || it->second->Owner != GetCurrentThreadId())
    throw EMonitorLockException(SLockNotOwned);
  TMonitorEntry& e = *it->second;
  if (--e.Depth > 0) return;
  e.Owner = 0;
  if (e.Waiting == 0)
    t.Entries.erase(it);
  else
    e.Free.notify_one();
}

// ------------------------------------------------- multi-reader lock

int TMultiReadExclusiveWriteSynchronizer::ReadsOf(TThreadID id) const {
  for (const TReader& r : FReadList)
    if (r.Id == id) return r.Count;
  return 0;
}

void TMultiReadExclusiveWriteSynchronizer::BeginRead() {
  TThreadID me = GetCurrentThreadId();
  std::unique_lock<std::mutex> l(FMutex);
  // A thread that reads already, or writes, reads on without waiting.
  if (FWriter != me && ReadsOf(me) == 0) FChanged.wait(l, [this] { return FWriter == 0; });
  for (TReader& r : FReadList)
    if (r.Id == me) {
      ++r.Count;
      ++FReaders;
      return;
    }
  FReadList.push_back({me, 1});
  ++FReaders;
}

void TMultiReadExclusiveWriteSynchronizer::EndRead() {
  TThreadID me = GetCurrentThreadId();
  std::lock_guard<std::mutex> l(FMutex);
  for (size_t i = 0; i < FReadList.size(); ++i)
    if (FReadList[i].Id == me) {
      --FReaders;
      if (--FReadList[i].Count == 0) FReadList.erase(FReadList.begin() + static_cast<std::ptrdiff_t>(i));
      FChanged.notify_all();
      return;
    }
}

bool TMultiReadExclusiveWriteSynchronizer::BeginWrite() {
  TThreadID me = GetCurrentThreadId();
  std::unique_lock<std::mutex> l(FMutex);
  if (FWriter == me) {
    ++FWriteDepth;
    return true;
  }
  int myReads = ReadsOf(me);
  if (myReads > 0) {
    // Our own reads must not hold us up, nor those of another reader that
    // waits to write as we do: that would dead-lock the two of us.
    FReaders -= myReads;
    FChanged.notify_all();
  }
  uint64_t writesBefore = FWriteCount;
  FChanged.wait(l, [this] { return FWriter == 0 && FReaders == 0; });
  FReaders += myReads;
  FWriter = me;
  FWriteDepth = 1;
  return FWriteCount == writesBefore;
}

void TMultiReadExclusiveWriteSynchronizer::EndWrite() {
  std::lock_guard<std::mutex> l(FMutex);
  if (FWriter != GetCurrentThreadId()) return;
  if (--FWriteDepth > 0) return;
  FWriter = 0;
  ++FWriteCount;
  FChanged.notify_all();
}

// ---------------------------------------------------------------- clocks

namespace {
std::atomic<TTickClock*> GTickClock{nullptr};
}

TTickClock* SetTickClock(TTickClock* clock) { return GTickClock.exchange(clock); }

void Sleep(Cardinal ms) {
  if (TTickClock* clock = GTickClock.load()) {
    clock->Sleep(ms);
    return;
  }
  if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t GetTickCount64() {
  if (TTickClock* clock = GTickClock.load()) return clock->Now();
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Cardinal GetTickCount() { return static_cast<Cardinal>(GetTickCount64()); }

Cardinal timeGetTime() { return GetTickCount(); }

bool QueryPerformanceCounter(int64_t* count) {
  using namespace std::chrono;
  if (!count) return false;
  *count = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
  return true;
}

bool QueryPerformanceFrequency(int64_t* frequency) {
  if (!frequency) return false;
  *frequency = 1000000000;  // the counter counts nanoseconds
  return true;
}

QM_CLASS_IMPL(EMonitorLockException)
QM_CLASS_IMPL(TThread)
QM_CLASS_IMPL(TSynchroObject)
QM_CLASS_IMPL(TCriticalSection)
QM_CLASS_IMPL(TEvent)
QM_CLASS_IMPL(TSimpleEvent)
QM_CLASS_IMPL(TMultiReadExclusiveWriteSynchronizer)
