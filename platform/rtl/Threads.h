#pragma once
// Threads and the means to keep them apart: TThread with Synchronize and
// Queue, critical sections, events, per-object monitors, a multi-reader lock,
// the interlocked operations and the clocks of the Windows API.
//
// The main thread is the thread the process started with. Work that other
// threads hand to it through Synchronize or Queue waits in one queue until
// the main thread calls CheckSynchronize; the window layer installs a hook
// (SetSynchronizeHook) that posts a message to wake its loop when work
// arrives, as the class library's WakeMainThread does. Without a hook the
// work simply waits for the next CheckSynchronize.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/rtl/Events.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Objects.h"

using TThreadID = uint32_t;

// A wait that never times out.
inline constexpr Cardinal INFINITE = 0xFFFFFFFFu;

// The operating system's id of the calling thread, and of the main thread.
TThreadID GetCurrentThreadId();
extern const TThreadID MainThreadID;

using TThreadMethod = std::function<void()>;
// Called, on whatever thread queued the work, each time work for the main
// thread arrives: the window layer posts a message from it to wake its loop.
using TSynchronizeHook = std::function<void()>;

// Installs the hook and answers the one it replaces (empty for none).
TSynchronizeHook SetSynchronizeHook(TSynchronizeHook hook);

// Runs the work that Synchronize and Queue left for the main thread, waiting
// up to `timeout` ms for some to arrive when there is none. Answers whether
// anything ran. Only the main thread may call it (EThread otherwise). An
// exception raised by queued work passes to the caller; the work behind it
// stays queued.
bool CheckSynchronize(Cardinal timeout = 0);

class TThread : public TObject {
  QM_CLASS(TThread, TObject)
 public:
  // A thread not created suspended starts in AfterConstruction, once the
  // whole object is made; create threads through NewObject or MakeOwned.
  explicit TThread(bool CreateSuspended);
  ~TThread() override;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  void AfterConstruction() override;
  // Freeing a thread that runs asks it to terminate and waits for it; one
  // that never started is freed without ever running Execute.
  void BeforeDestruction() override;

  // Starts a thread created suspended; EThread when it runs already.
  void Start();
  // Starts a suspended thread; nothing for one that has started.
  void Resume();
  // Sets Terminated; Execute is expected to look at it and end.
  void Terminate();
  bool Terminated() const { return FTerminated.load(); }
  // Waits until Execute and OnTerminate are done and answers ReturnValue.
  // The main thread goes on running synchronised work while it waits, so a
  // thread that synchronises while it ends cannot dead-lock it. EThread for
  // a thread waiting for itself, for a thread that was never started and for
  // one that frees itself (it may be gone before the wait ends).
  int32_t WaitFor();

  // Looked at once Execute and OnTerminate are over, so that an owner on
  // the main thread may clear it while OnTerminate still waits there and
  // then wait for the thread and free it itself.
  bool FreeOnTerminate() const { return FFreeOnTerminate.load(); }
  void SetFreeOnTerminate(bool value) { FFreeOnTerminate.store(value); }
  // Set when Execute has returned, before OnTerminate runs.
  bool Finished() const { return FFinished.load(); }
  bool Started() const { return FStarted; }
  bool Suspended() const { return !FStarted; }
  // The operating system's id; 0 until the thread starts.
  TThreadID ThreadID() const { return FThreadID.load(); }
  int32_t ReturnValue() const { return FReturnValue.load(); }
  // The exception that escaped Execute (or OnTerminate), kept for the owner
  // to look at or rethrow; null when there was none.
  std::exception_ptr FatalException() const;
  // Its message: Message() of an Exception, what() of any other standard
  // exception, "Unknown exception" otherwise; empty when there was none.
  String FatalExceptionMessage() const;

  // Runs on the main thread through Synchronize once Execute has returned.
  TNotifyEvent OnTerminate;

  // Runs `method` on the main thread and waits until it has run; an
  // exception it raises is raised again here. On the main thread it runs at
  // once. `thread` may be null (work of a thread not made by TThread).
  static void Synchronize(TThread* thread, const TThreadMethod& method);
  // Leaves `method` for the main thread and returns at once; on the main
  // thread it runs at once. Work queued for a thread is dropped when that
  // thread is freed before it ran; work queued for null is always kept.
  static void Queue(TThread* thread, const TThreadMethod& method);
  // Drops work that `thread` queued and that has not run yet.
  static void RemoveQueuedEvents(TThread* thread);
  // The TThread whose Execute runs on the calling thread, null on others.
  static TThread* CurrentThread();

 protected:
  virtual void Execute() = 0;
  // Runs OnTerminate through Synchronize when it is assigned.
  virtual void DoTerminate();
  // Called by Terminate, on the terminating thread, so that a thread asleep
  // on an event can be woken.
  virtual void TerminatedSet() {}
  void SetReturnValue(int32_t value) { FReturnValue.store(value); }
  void Synchronize(const TThreadMethod& method) { Synchronize(this, method); }
  void Queue(const TThreadMethod& method) { Queue(this, method); }

 private:
  void Run();
  void WaitUntilDone();

  std::thread FThread;
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FFinished{false};
  std::atomic<TThreadID> FThreadID{0};
  std::atomic<int32_t> FReturnValue{0};
  bool FCreateSuspended;
  bool FStarted = false;
  std::atomic<bool> FFreeOnTerminate{false};
  mutable std::mutex FLock;
  std::condition_variable FDoneSignal;
  bool FDone = false;           // Execute and OnTerminate are over
  bool FIdKnown = false;        // the new thread has published its id
  bool FStartReturned = false;  // Start touches the object no more
  std::exception_ptr FFatalException;
  String FFatalMessage;
};

// The base of the waitable objects, as the class library has it.
enum TWaitResult : uint8_t { wrSignaled, wrTimeout, wrAbandoned, wrError, wrIOCompletion };

class TSynchroObject : public TObject {
  QM_CLASS(TSynchroObject, TObject)
 public:
  virtual void Acquire() {}
  virtual void Release() {}
  virtual TWaitResult WaitFor(Cardinal timeout = INFINITE);
};

// A reentrant lock: the thread that holds it may enter it again, and leaves
// it as often as it entered.
class TCriticalSection : public TSynchroObject {
  QM_CLASS(TCriticalSection, TSynchroObject)
 public:
  void Acquire() override { FMutex.lock(); }
  void Release() override { FMutex.unlock(); }
  void Enter() { Acquire(); }
  void Leave() { Release(); }
  bool TryEnter() { return FMutex.try_lock(); }

 private:
  std::recursive_mutex FMutex;
};

// An event object. A manual-reset event stays signalled until ResetEvent and
// releases every waiter; an auto-reset event releases one waiter and resets
// itself as it does.
class TEvent : public TSynchroObject {
  QM_CLASS(TEvent, TSynchroObject)
 public:
  // Manual reset, not signalled.
  TEvent() : TEvent(true, false) {}
  TEvent(bool ManualReset, bool InitialState);

  void SetEvent();
  void ResetEvent();
  TWaitResult WaitFor(Cardinal timeout = INFINITE) override;
  bool ManualReset() const { return FManualReset; }

 private:
  std::mutex FMutex;
  std::condition_variable FSignal;
  bool FManualReset;
  bool FState;
};

class TSimpleEvent : public TEvent {
  QM_CLASS(TSimpleEvent, TEvent)
 public:
  TSimpleEvent() = default;
  TSimpleEvent(bool ManualReset, bool InitialState) : TEvent(ManualReset, InitialState) {}
};

// MonitorExit by a thread that does not hold the object's lock.
QM_EXCEPTION(EMonitorLockException, Exception)

// TMonitor's locking on any object: a reentrant lock per object, made when a
// thread first enters it and dropped when no thread holds or wants it.
// MonitorEnter answers false when `timeout` ms pass without the lock.
bool MonitorEnter(const TObject* obj, Cardinal timeout = INFINITE);
bool MonitorTryEnter(const TObject* obj);
void MonitorExit(const TObject* obj);

// Many readers or one writer. Both locks are reentrant, a writer may read,
// and a reader may ask to write: it then gives up its reading while it waits,
// and BeginWrite answers false when another writer came first (what it read
// may have changed).
class TMultiReadExclusiveWriteSynchronizer : public TObject {
  QM_CLASS(TMultiReadExclusiveWriteSynchronizer, TObject)
 public:
  void BeginRead();
  void EndRead();
  bool BeginWrite();
  void EndWrite();

 private:
  int ReadsOf(TThreadID id) const;

  std::mutex FMutex;
  std::condition_variable FChanged;
  TThreadID FWriter = 0;
  int FWriteDepth = 0;
  uint64_t FWriteCount = 0;  // completed write locks, to tell a reader that promoted
  int FReaders = 0;          // read locks held by threads not waiting to write
  struct TReader {
    TThreadID Id;
    int Count;
  };
  std::vector<TReader> FReadList;
};

using TMREWSync = TMultiReadExclusiveWriteSynchronizer;

// The interlocked operations: Increment and Decrement answer the new value,
// Exchange, ExchangeAdd and CompareExchange the value before. The Windows
// forms take a pointer, the Pascal ones a variable.
inline int32_t InterlockedIncrement(int32_t* addend) { return std::atomic_ref(*addend).fetch_add(1) + 1; }
inline int64_t InterlockedIncrement(int64_t* addend) { return std::atomic_ref(*addend).fetch_add(1) + 1; }
inline int32_t InterlockedDecrement(int32_t* addend) { return std::atomic_ref(*addend).fetch_sub(1) - 1; }
inline int64_t InterlockedDecrement(int64_t* addend) { return std::atomic_ref(*addend).fetch_sub(1) - 1; }
inline int32_t InterlockedExchange(int32_t* target, int32_t value) { return std::atomic_ref(*target).exchange(value); }
inline int64_t InterlockedExchange(int64_t* target, int64_t value) { return std::atomic_ref(*target).exchange(value); }
inline int32_t InterlockedExchangeAdd(int32_t* addend, int32_t value) { return std::atomic_ref(*addend).fetch_add(value); }
inline int64_t InterlockedExchangeAdd(int64_t* addend, int64_t value) { return std::atomic_ref(*addend).fetch_add(value); }
inline int32_t InterlockedCompareExchange(int32_t* dest, int32_t exchange, int32_t comparand) {
  std::atomic_ref(*dest).compare_exchange_strong(comparand, exchange);
  return comparand;
}
inline int64_t InterlockedCompareExchange(int64_t* dest, int64_t exchange, int64_t comparand) {
  std::atomic_ref(*dest).compare_exchange_strong(comparand, exchange);
  return comparand;
}
inline void* InterlockedExchangePointer(void** target, void* value) { return std::atomic_ref(*target).exchange(value); }
inline void* InterlockedCompareExchangePointer(void** dest, void* exchange, void* comparand) {
  std::atomic_ref(*dest).compare_exchange_strong(comparand, exchange);
  return comparand;
}
inline int32_t InterlockedIncrement(int32_t& addend) { return InterlockedIncrement(&addend); }
inline int64_t InterlockedIncrement(int64_t& addend) { return InterlockedIncrement(&addend); }
inline int32_t InterlockedDecrement(int32_t& addend) { return InterlockedDecrement(&addend); }
inline int64_t InterlockedDecrement(int64_t& addend) { return InterlockedDecrement(&addend); }
inline int32_t InterlockedExchange(int32_t& target, int32_t value) { return InterlockedExchange(&target, value); }
inline int64_t InterlockedExchange(int64_t& target, int64_t value) { return InterlockedExchange(&target, value); }
inline int32_t InterlockedExchangeAdd(int32_t& addend, int32_t value) { return InterlockedExchangeAdd(&addend, value); }
inline int64_t InterlockedExchangeAdd(int64_t& addend, int64_t value) { return InterlockedExchangeAdd(&addend, value); }
inline int32_t InterlockedCompareExchange(int32_t& dest, int32_t exchange, int32_t comparand) {
  return InterlockedCompareExchange(&dest, exchange, comparand);
}
inline int64_t InterlockedCompareExchange(int64_t& dest, int64_t exchange, int64_t comparand) {
  return InterlockedCompareExchange(&dest, exchange, comparand);
}

// A clock that stands in for the system's: the window layer's test clock,
// so that tests advance time instead of sleeping, and controls that wait on
// the tick count during animations see it move. While one is installed the
// tick counts (and timeGetTime) read it and Sleep asks it to pass the time.
class TTickClock {
 public:
  virtual ~TTickClock() = default;
  virtual uint64_t Now() = 0;
  virtual void Sleep(Cardinal ms) = 0;
};
// Installs the clock (nil: the system's again) and answers the one it
// replaces. The caller keeps the clock alive while it is installed.
TTickClock* SetTickClock(TTickClock* clock);

// Suspends the calling thread for `ms` milliseconds (0 gives up the rest of
// its time slice).
void Sleep(Cardinal ms);
// Milliseconds of a monotonic clock: the 32-bit count wraps after 49.7 days
// as on Windows; the 64-bit one does not. timeGetTime counts the same.
Cardinal GetTickCount();
uint64_t GetTickCount64();
Cardinal timeGetTime();
// The high-resolution counter: ticks of a monotonic clock and the ticks per
// second. Both fail only for a null pointer.
bool QueryPerformanceCounter(int64_t* count);
bool QueryPerformanceFrequency(int64_t* frequency);
