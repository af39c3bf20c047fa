/*
 * Exercises threads, the main thread's work queue, events, locks, interlocked operations and
 * clocks, mostly by running a small lambda on a second thread and checking what it left behind.
 * TTestThread carries that lambda: the body reports through SetResult, the test collects the value
 * with WaitFor, and an exception that escapes is read back from the thread object. The tests
 * themselves run on the main thread, so synchronised work moves on only while the test waits for a
 * thread or calls CheckSynchronize. Events fix the order between the two sides, and locals
 * captured by reference must outlive the thread that uses them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/rtl/Threads.h"

namespace {

// Waits are generous: they bound a hang, they never measure anything.
constexpr Cardinal kLong = 10000;

class TTestThread : public TThread {
  QM_CLASS(TTestThread, TThread)
 public:
  using TBody = std::function<void(TTestThread&)>;
  // TThread is constructed before FBody is set, so a thread created running must not enter Execute
  // until construction is over. The destroyed event is only borrowed and has to outlive the
  // thread; null means nobody wants to hear of the end.
  TTestThread(bool suspended, TBody body, TEvent* destroyed = nullptr)
      : TThread(suspended), FBody(std::move(body)), FDestroyed(destroyed) {}
  ~TTestThread() override {
    // Stored before the event is set, so whoever wakes on the event reads the thread id of this
    // destruction and not an older one.
    DestroyedOn = GetCurrentThreadId();
    if (FDestroyed) FDestroyed->SetEvent();
  }
  void SetResult(int32_t v) { SetReturnValue(v); }
  // Static so that it can still be read once the object is gone. All instances share it, and the
  // last destructor to run wins.
  static inline std::atomic<TThreadID> DestroyedOn{0};

 protected:
  // The body gets the thread as an argument because a captured `t` may not be assigned yet when a
  // thread created running gets here.
  void Execute() override { FBody(*this); }

 private:
  TBody FBody;
  TEvent* FDestroyed;
};
QM_CLASS_IMPL(TTestThread)

}  // namespace

TEST(Threads, ExecuteRunsOnItsOwnThreadAndWaitForAnswersTheReturnValue) {
  std::atomic<TThreadID> ranOn{0};
  auto t = MakeOwned<TTestThread>(false, [&](TTestThread& self) {
    ranOn = GetCurrentThreadId();
    EXPECT_EQ(TThread::CurrentThread(), &self);
    self.SetResult(42);
  });
  EXPECT_NE(t->ThreadID(), 0u);
  // WaitFor also makes the reads below sound: once it has returned, the body has finished and
  // everything it wrote is visible.
  EXPECT_EQ(t->WaitFor(), 42);
  EXPECT_TRUE(t->Finished());
  EXPECT_EQ(ranOn.load(), t->ThreadID());
  EXPECT_NE(ranOn.load(), MainThreadID);
  EXPECT_EQ(GetCurrentThreadId(), MainThreadID);
  // The main thread is not run by a TThread object, so there is no current one to answer.
  EXPECT_EQ(TThread::CurrentThread(), nullptr);
  EXPECT_FALSE(t->FatalException());
  EXPECT_EQ(t->FatalExceptionMessage(), u"");
}

TEST(Threads, AnExceptionThatEscapesExecuteIsKept) {
  struct TCase {
    const char* Name;
    std::function<void()> Raise;
    String Message;
  };
  const TCase cases[] = {
      {"rtl exception", [] { throw EConvertError(u"'x' is not a valid integer value"); }, u"'x' is not a valid integer value"},
      {"standard exception", [] { throw std::runtime_error("disk on fire"); }, u"disk on fire"},
      {"anything else", [] { throw 17; }, u"Unknown exception"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto t = MakeOwned<TTestThread>(false, [&](TTestThread& self) {
      // Set before the raise, to show that an escaping exception leaves the return value alone:
      // WaitFor still answers 5.
      self.SetResult(5);
      c.Raise();
    });
    EXPECT_EQ(t->WaitFor(), 5);
    ASSERT_TRUE(t->FatalException());
    EXPECT_EQ(t->FatalExceptionMessage(), c.Message);
  }
  // The kept exception is the one raised, class and all.
  auto t = MakeOwned<TTestThread>(false, [](TTestThread&) { throw EConvertError(u"bad"); });
  t->WaitFor();
  // Rethrowing is the way to look at the class, since FatalException holds the exception behind a
  // pointer that does not tell its type.
  EXPECT_THROW(std::rethrow_exception(t->FatalException()), EConvertError);
}

TEST(Threads, TerminateEndsAThreadThatWatchesTerminated) {
  TEvent running;
  auto t = MakeOwned<TTestThread>(false, [&](TTestThread& self) {
    running.SetEvent();
    while (!self.Terminated()) Sleep(1);
    self.SetResult(1);
  });
  // Without this wait Terminate could come before the body has begun, and the check that the
  // thread is not finished would say nothing about a running loop.
  ASSERT_EQ(running.WaitFor(kLong), wrSignaled);
  EXPECT_FALSE(t->Finished());
  t->Terminate();
  EXPECT_TRUE(t->Terminated());
  EXPECT_EQ(t->WaitFor(), 1);
}

TEST(Threads, FreeingARunningThreadTerminatesItAndWaits) {
  TEvent running;
  std::atomic<bool> leftExecute{false};
  TTestThread* t = NewObject<TTestThread>(false, [&](TTestThread& self) {
    running.SetEvent();
    while (!self.Terminated()) Sleep(1);
    leftExecute = true;
  });
  ASSERT_EQ(running.WaitFor(kLong), wrSignaled);
  // The body leaves its loop only when Terminated turns true, so the free has to ask for the end
  // first and then wait. It must not return earlier, because the body still writes to leftExecute
  // on this stack.
  FreeObject(t);
  EXPECT_TRUE(leftExecute.load());
}

TEST(Threads, ASuspendedThreadRunsOnlyWhenStarted) {
  std::atomic<int> runs{0};
  auto t = MakeOwned<TTestThread>(true, [&](TTestThread&) { ++runs; });
  EXPECT_TRUE(t->Suspended());
  // No thread id is given out before Start; 0 stands for a thread that has not been started.
  EXPECT_EQ(t->ThreadID(), 0u);
  EXPECT_THROW(t->WaitFor(), EThread);  // it would never end
  t->Start();
  EXPECT_THROW(t->Start(), EThread);
  t->Resume();  // harmless once running
  t->WaitFor();
  EXPECT_EQ(runs.load(), 1);

  // One that is never started is freed without running.
  std::atomic<int> never{0};
  FreeObject(NewObject<TTestThread>(true, [&](TTestThread&) { ++never; }));
  EXPECT_EQ(never.load(), 0);
}

TEST(Threads, AThreadCannotWaitForItself) {
  // The wait raises inside Execute, so the error ends the body and is kept like any other. The
  // outer WaitFor can then return instead of hanging.
  auto t = MakeOwned<TTestThread>(false, [](TTestThread& self) { self.WaitFor(); });
  t->WaitFor();
  EXPECT_EQ(t->FatalExceptionMessage(), u"A thread cannot wait for itself");
}

TEST(Threads, FreeOnTerminateFreesTheThreadOnItsOwnThread) {
  TEvent destroyed;
  TEvent go;
  // Cleared because earlier tests have destroyed threads too and left their ids here.
  TTestThread::DestroyedOn = 0;
  std::atomic<TThreadID> ranOn{0};
  TTestThread* t = NewObject<TTestThread>(
      true,
      [&](TTestThread&) {
        // Holds the body back until the test has made its last call on `t`. Without it the thread
        // could end and free itself while the test still uses the pointer.
        go.WaitFor(kLong);
        ranOn = GetCurrentThreadId();
      },
      &destroyed);
  t->SetFreeOnTerminate(true);
  t->Start();
  EXPECT_THROW(t->WaitFor(), EThread);  // the object may vanish during the wait
  // From here on `t` may be dangling at any moment, so only the event and the atomics are looked
  // at.
  go.SetEvent();
  ASSERT_EQ(destroyed.WaitFor(kLong), wrSignaled);
  EXPECT_EQ(TTestThread::DestroyedOn.load(), ranOn.load());
}

// An owner that takes a self-freeing thread back while its OnTerminate still
// waits for the main thread frees the thread itself; the thread must not
// free itself as well.
TEST(Threads, ClearingFreeOnTerminateBeforeOnTerminateHasRunKeepsTheThread) {
  TEvent destroyed;
  bool terminated = false;
  TTestThread* t = NewObject<TTestThread>(true, [](TTestThread&) {}, &destroyed);
  t->SetFreeOnTerminate(true);
  t->OnTerminate = [&](TObject*) { terminated = true; };
  t->Start();
  // Execute is over; OnTerminate cannot run before this thread looks at its queue.
  for (int i = 0; i < 10000 && !t->Finished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(t->Finished());
  // This must come before the main thread serves its queue. The ended thread is still held up by
  // its pending OnTerminate, and looks at the flag only after that has run.
  t->SetFreeOnTerminate(false);
  // Waiting on the main thread runs the pending OnTerminate, which lets the thread come to its
  // end.
  t->WaitFor();
  EXPECT_TRUE(terminated);
  // Polls without waiting: the destructor has not run, so the object still belongs to the test and
  // the FreeObject below is the only free.
  EXPECT_EQ(destroyed.WaitFor(0), wrTimeout);
  FreeObject(t);
  EXPECT_EQ(destroyed.WaitFor(0), wrSignaled);
}

// The usual way to fire and forget: FreeOnTerminate set by the constructor
// and the thread created running, so that it may end and free itself
// before Start has returned on the creating thread.
class TSelfFreeingThread : public TTestThread {
  QM_CLASS(TSelfFreeingThread, TTestThread)
 public:
  explicit TSelfFreeingThread(TEvent* destroyed) : TTestThread(false, [](TTestThread&) {}, destroyed) {
    // Set here and not by the caller, because once NewObject has returned the thread may already
    // be over.
    SetFreeOnTerminate(true);
  }
};
QM_CLASS_IMPL(TSelfFreeingThread)

TEST(Threads, AThreadThatFreesItselfAtOnceLeavesItsCreatorUnharmed) {
  // Auto-reset and initially unset, so each wait uses up the signal of its own round. A manual
  // event would stay set after the first round and let the later ones pass without a destruction.
  TEvent destroyed(false, false);
  for (int i = 0; i < 300; ++i) {
    // The pointer is dropped on purpose, as the object may be gone by the time it is returned.
    NewObject<TSelfFreeingThread>(&destroyed);
    ASSERT_EQ(destroyed.WaitFor(kLong), wrSignaled) << i;
  }
}

TEST(Threads, OnTerminateRunsOnTheMainThreadAfterExecute) {
  std::vector<String> trace;  // touched by the main thread only, or before the sync
  std::atomic<TThreadID> terminateOn{0};
  // Created suspended so that OnTerminate is in place, and `t` assigned, before the thread can
  // finish.
  auto t = MakeOwned<TTestThread>(true, [&](TTestThread&) { trace.push_back(u"execute"); });
  t->OnTerminate = [&](TObject* sender) {
    EXPECT_EQ(sender, t.get());
    EXPECT_TRUE(t->Finished());
    terminateOn = GetCurrentThreadId();
    trace.push_back(u"terminate");
  };
  t->Start();
  t->WaitFor();  // runs the synchronised OnTerminate while it waits
  EXPECT_EQ(terminateOn.load(), MainThreadID);
  EXPECT_EQ(trace, (std::vector<String>{u"execute", u"terminate"}));
}

TEST(Threads, SynchronizeRunsOnTheMainThreadAndRaisesThereErrorsInTheCaller) {
  std::atomic<TThreadID> syncOn{0};
  String caught;
  auto t = MakeOwned<TTestThread>(false, [&](TTestThread& self) {
    // Blocks the worker until the main thread has run the lambda, which happens inside the WaitFor
    // below.
    TThread::Synchronize(&self, [&] { syncOn = GetCurrentThreadId(); });
    try {
      TThread::Synchronize(&self, [] { throw EListError(u"List index out of bounds (3)"); });
    } catch (const EListError& e) {
      caught = e.Message();
    }
  });
  t->WaitFor();
  EXPECT_EQ(syncOn.load(), MainThreadID);
  EXPECT_EQ(caught, u"List index out of bounds (3)");
  // The error was raised again in the worker and caught there, so nothing escaped Execute.
  EXPECT_FALSE(t->FatalException());

  // On the main thread it runs at once.
  bool ran = false;
  TThread::Synchronize(nullptr, [&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(Threads, QueuedWorkWaitsForCheckSynchronizeAndRunsInOrder) {
  std::vector<int> order;
  TEvent queued;
  auto t = MakeOwned<TTestThread>(false, [&](TTestThread& self) {
    // `i` is captured by value because the lambdas run after the loop is over; by reference they
    // would read a variable that no longer exists.
    for (int i = 1; i <= 3; ++i) TThread::Queue(&self, [&order, i] { order.push_back(i); });
    queued.SetEvent();
  });
  // Waits for the event and not for the thread, since a WaitFor on the main thread may already run
  // queued work and spoil the check that nothing has run.
  ASSERT_EQ(queued.WaitFor(kLong), wrSignaled);
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  // The answer tells whether there was work to run: true for the three entries above, false now
  // that the queue is empty.
  EXPECT_FALSE(CheckSynchronize());
  t->WaitFor();
}

TEST(Threads, RemoveQueuedEventsDropsWhatAThreadLeftBehind) {
  int runs = 0;
  auto t = MakeOwned<TTestThread>(false, [&](TTestThread& self) { TThread::Queue(&self, [&] { ++runs; }); });
  // Only join the thread: nothing is pumped before the removal.
  TEvent done;
  // The join is made from a helper thread because a WaitFor on the main thread could run the
  // queued lambda, and nothing would be left to remove.
  std::thread waiter([&] {
    t->WaitFor();
    done.SetEvent();
  });
  ASSERT_EQ(done.WaitFor(kLong), wrSignaled);
  waiter.join();
  // Entries are found by the thread that was passed to Queue, so the object must still exist and
  // be the same one.
  TThread::RemoveQueuedEvents(t.get());
  CheckSynchronize();
  EXPECT_EQ(runs, 0);
}

TEST(Threads, AnErrorOfQueuedWorkReachesCheckSynchronizeAndTheRestStaysQueued) {
  int later = 0;
  TEvent queued;
  auto t = MakeOwned<TTestThread>(false, [&](TTestThread& self) {
    TThread::Queue(&self, [] { throw EInvalidOperation(u"boom"); });
    TThread::Queue(&self, [&] { ++later; });
    queued.SetEvent();
  });
  ASSERT_EQ(queued.WaitFor(kLong), wrSignaled);
  // The raising entry leaves the queue and stops the round, so `later` is still 0. The second call
  // starts with the entry behind it and does not raise again.
  EXPECT_THROW(CheckSynchronize(), EInvalidOperation);
  EXPECT_EQ(later, 0);
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(later, 1);
  t->WaitFor();
}

TEST(Threads, CheckSynchronizeBelongsToTheMainThread) {
  auto t = MakeOwned<TTestThread>(false, [](TTestThread&) { CheckSynchronize(); });
  t->WaitFor();
  EXPECT_NE(t->FatalExceptionMessage().find(u"which is NOT the main thread"), String::npos);
}

TEST(Threads, TheHookHearsOfEveryArrival) {
  std::atomic<int> wakes{0};
  TEvent woken(false, false);
  // The hook may be called off the main thread, hence the atomic counter and the event.
  TSynchronizeHook previous = SetSynchronizeHook([&] {
    ++wakes;
    woken.SetEvent();
  });
  auto t = MakeOwned<TTestThread>(false, [](TTestThread& self) { TThread::Queue(&self, [] {}); });
  ASSERT_EQ(woken.WaitFor(kLong), wrSignaled);
  EXPECT_GE(wakes.load(), 1);
  t->WaitFor();
  CheckSynchronize();
  // Puts the former hook back before `wakes` and `woken` go out of scope, as the hook refers to
  // both. The exchange hands back the hook that was installed.
  TSynchronizeHook mine = SetSynchronizeHook(previous);
  EXPECT_TRUE(static_cast<bool>(mine));
}

TEST(Events, ResetModesAndInitialStates) {
  struct TCase {
    bool Manual;
    bool Initial;
    std::vector<TWaitResult> FirstTwoWaits;
  };
  const TCase cases[] = {
      {true, true, {wrSignaled, wrSignaled}},
      {true, false, {wrTimeout, wrTimeout}},
      {false, true, {wrSignaled, wrTimeout}},  // the first wait resets it
      {false, false, {wrTimeout, wrTimeout}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual " << c.Manual << ", initial " << c.Initial);
    TEvent ev(c.Manual, c.Initial);
    EXPECT_EQ(ev.WaitFor(0), c.FirstTwoWaits[0]);
    EXPECT_EQ(ev.WaitFor(1), c.FirstTwoWaits[1]);
    ev.SetEvent();
    EXPECT_EQ(ev.WaitFor(0), wrSignaled);
    // A manual event stays set through both waits, while an auto-reset one is used up by the
    // first.
    EXPECT_EQ(ev.WaitFor(0), c.Manual ? wrSignaled : wrTimeout);
    ev.SetEvent();
    ev.ResetEvent();
    EXPECT_EQ(ev.WaitFor(0), wrTimeout);
  }
  TSimpleEvent simple;
  EXPECT_TRUE(simple.ManualReset());
  EXPECT_EQ(simple.WaitFor(0), wrTimeout);
}

TEST(Events, AManualEventReleasesEveryWaiterAnAutoEventOneAtATime) {
  for (bool manual : {true, false}) {
    SCOPED_TRACE(manual ? "manual" : "auto");
    TEvent gate(manual, false);
    std::atomic<int> through{0};
    std::vector<TOwned<TTestThread>> waiters;
    for (int i = 0; i < 3; ++i)
      waiters.push_back(MakeOwned<TTestThread>(false, [&](TTestThread& self) {
        self.SetResult(gate.WaitFor(kLong) == wrSignaled);
        ++through;
      }));
    // One signal opens a manual event for all three waiters; an auto-reset one needs a signal for
    // each.
    int signals = manual ? 1 : 3;
    for (int i = 0; i < signals; ++i) {
      // Signals do not add up: setting an auto-reset event that is still set changes nothing. The
      // next one is therefore sent only after the last has let a waiter through.
      gate.SetEvent();
      if (!manual) {
        // Each signal lets one waiter through and is used up by it.
        for (int spin = 0; through.load() < i + 1 && spin < 10000; ++spin) Sleep(1);
        EXPECT_EQ(through.load(), i + 1);
        EXPECT_EQ(gate.WaitFor(0), wrTimeout);
      }
    }
    // A result of 1 means the waiter was signalled; one that ran into the timeout would answer 0.
    for (auto& w : waiters) EXPECT_EQ(w->WaitFor(), 1);
    EXPECT_EQ(through.load(), 3);
  }
}

namespace {
// Answers whether another thread gets the lock with `tryLock`; it lets go
// of it again at once.
bool OtherThreadGets(const std::function<bool()>& tryLock, const std::function<void()>& unlock) {
  // The attempt needs a thread of its own because the locks are reentrant: the caller, who may
  // hold the lock, would get it again. The same thread also lets go, as only the holder may.
  auto t = MakeOwned<TTestThread>(false, [&](TTestThread& self) {
    bool got = tryLock();
    if (got) unlock();
    self.SetResult(got);
  });
  // The caller is blocked until the attempt is over, so a `tryLock` that waits without limit for a
  // lock the caller holds would hang here.
  return t->WaitFor() != 0;
}
}  // namespace

TEST(Locks, ACriticalSectionIsReentrantAndHeldUntilLeftAsOftenAsEntered) {
  TCriticalSection cs;
  auto other = [&] { return OtherThreadGets([&] { return cs.TryEnter(); }, [&] { cs.Leave(); }); };
  EXPECT_TRUE(other());
  cs.Enter();
  cs.Acquire();
  // The third entry on this thread, after Enter and Acquire. Leave and Release take the depth from
  // 3 to 2, 1 and 0, and only at 0 does the other thread get in.
  EXPECT_TRUE(cs.TryEnter());
  cs.Leave();
  EXPECT_FALSE(other());
  cs.Release();
  EXPECT_FALSE(other());
  cs.Leave();
  EXPECT_TRUE(other());
}

TEST(Locks, MonitorsLockEachObjectOnItsOwn) {
  TObject a, b;
  auto other = [](const TObject* obj) {
    return OtherThreadGets([obj] { return MonitorTryEnter(obj); }, [obj] { MonitorExit(obj); });
  };
  ASSERT_TRUE(MonitorEnter(&a));
  ASSERT_TRUE(MonitorEnter(&a));  // reentrant
  EXPECT_FALSE(other(&a));
  EXPECT_TRUE(other(&b));
  // A timed enter gives up.
  EXPECT_FALSE(OtherThreadGets([&] { return MonitorEnter(&a, 20); }, [&] { MonitorExit(&a); }));
  MonitorExit(&a);
  EXPECT_FALSE(other(&a));
  MonitorExit(&a);
  EXPECT_TRUE(other(&a));
  // Two enters were matched by two exits, so this third exit finds no owner and raises.
  EXPECT_THROW(MonitorExit(&a), EMonitorLockException);
  // Leaving a lock another thread holds is refused too.
  ASSERT_TRUE(MonitorEnter(&b));
  auto t = MakeOwned<TTestThread>(false, [&](TTestThread&) { MonitorExit(&b); });
  t->WaitFor();
  EXPECT_EQ(t->FatalExceptionMessage(), u"Object lock not owned");
  MonitorExit(&b);
}

TEST(Locks, MonitorEnterWaitsForTheHolder) {
  TObject obj;
  TEvent holding, release;
  auto holder = MakeOwned<TTestThread>(false, [&](TTestThread&) {
    MonitorEnter(&obj);
    holding.SetEvent();
    release.WaitFor(kLong);
    MonitorExit(&obj);
  });
  // Makes sure the holder has the lock before it is tried; otherwise the try could win the race
  // and succeed.
  ASSERT_EQ(holding.WaitFor(kLong), wrSignaled);
  EXPECT_FALSE(MonitorTryEnter(&obj));
  release.SetEvent();
  EXPECT_TRUE(MonitorEnter(&obj, kLong));
  MonitorExit(&obj);
  holder->WaitFor();
}

TEST(Locks, ReadersShareWritersExclude) {
  TMultiReadExclusiveWriteSynchronizer sync;
  auto otherReads = [&] {
    // BeginRead waits instead of refusing, so this answers true or does not return while a writer
    // holds the lock.
    return OtherThreadGets([&] { sync.BeginRead(); return true; }, [&] { sync.EndRead(); });
  };
  sync.BeginRead();
  sync.BeginRead();
  EXPECT_TRUE(otherReads());  // readers share

  // A writer waits for the readers.
  TEvent wrote;
  auto writer = MakeOwned<TTestThread>(false, [&](TTestThread& self) {
    self.SetResult(sync.BeginWrite());
    wrote.SetEvent();
    sync.EndWrite();
  });
  EXPECT_EQ(wrote.WaitFor(50), wrTimeout);
  sync.EndRead();
  // Two reads were begun on this thread, so ending one still leaves the writer shut out until the
  // second EndRead.
  EXPECT_EQ(wrote.WaitFor(50), wrTimeout);
  sync.EndRead();
  EXPECT_EQ(writer->WaitFor(), 1);

  // Writing is reentrant and may read; a reader that promotes alone answers true.
  EXPECT_TRUE(sync.BeginWrite());
  EXPECT_TRUE(sync.BeginWrite());
  sync.BeginRead();
  sync.EndRead();
  sync.EndWrite();
  sync.EndWrite();
  sync.BeginRead();
  EXPECT_TRUE(sync.BeginWrite());
  sync.EndWrite();
  sync.EndRead();
  EXPECT_TRUE(otherReads());
}

TEST(Locks, TwoReadersThatBothPromoteDoNotDeadLock) {
  TMultiReadExclusiveWriteSynchronizer sync;
  // Manual reset, because one signal has to let both readers go on.
  TEvent bothReading(true, false);
  std::atomic<int> reading{0};
  auto body = [&](TTestThread& self) {
    sync.BeginRead();
    // The increment gives each thread its own number, so the second to arrive sets the event.
    // Neither asks to write before both are reading, which is the case that could deadlock.
    if (++reading == 2) bothReading.SetEvent();
    bothReading.WaitFor(kLong);
    self.SetResult(sync.BeginWrite() ? 1 : 2);
    sync.EndWrite();
    sync.EndRead();
  };
  auto a = MakeOwned<TTestThread>(false, body);
  auto b = MakeOwned<TTestThread>(false, body);
  int ra = a->WaitFor(), rb = b->WaitFor();
  // Whoever came second learns that the other wrote first.
  EXPECT_EQ(ra + rb, 3);
}

TEST(Interlocked, OperationsAnswerAsDocumented) {
  int32_t i = 5;
  // Increment and decrement answer the new value, whereas the exchanging operations answer the one
  // that was there before.
  EXPECT_EQ(InterlockedIncrement(&i), 6);
  EXPECT_EQ(InterlockedDecrement(i), 5);
  EXPECT_EQ(InterlockedExchange(&i, 9), 5);
  EXPECT_EQ(i, 9);
  EXPECT_EQ(InterlockedExchangeAdd(&i, 3), 9);
  EXPECT_EQ(i, 12);
  EXPECT_EQ(InterlockedCompareExchange(&i, 1, 7), 12);  // no match: unchanged
  EXPECT_EQ(i, 12);
  EXPECT_EQ(InterlockedCompareExchange(i, 1, 12), 12);
  EXPECT_EQ(i, 1);

  // A value beyond 32 bits shows that the 64-bit overloads keep the upper half.
  int64_t big = int64_t{1} << 40;
  EXPECT_EQ(InterlockedIncrement(&big), (int64_t{1} << 40) + 1);
  EXPECT_EQ(InterlockedExchangeAdd(big, -1), (int64_t{1} << 40) + 1);
  EXPECT_EQ(InterlockedCompareExchange(&big, 3, int64_t{1} << 40), int64_t{1} << 40);
  EXPECT_EQ(big, 3);

  int x = 0, y = 0;
  void* p = &x;
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &y, &y), &x);
  EXPECT_EQ(p, &x);
  EXPECT_EQ(InterlockedExchangePointer(&p, &y), &x);
  EXPECT_EQ(p, &y);
}

TEST(Interlocked, ConcurrentIncrementsLoseNothing) {
  int32_t counter = 0;
  int64_t total = 0;
  std::vector<TOwned<TTestThread>> threads;
  for (int n = 0; n < 4; ++n)
    threads.push_back(MakeOwned<TTestThread>(false, [&](TTestThread&) {
      // Four threads with 20000 rounds each give 80000 increments, and twice that for the total.
      // Both overload forms are used, by reference and by pointer.
      for (int k = 0; k < 20000; ++k) {
        InterlockedIncrement(counter);
        InterlockedExchangeAdd(&total, 2);
      }
    }));
  for (auto& t : threads) t->WaitFor();
  EXPECT_EQ(counter, 80000);
  EXPECT_EQ(total, 160000);
}

TEST(Clocks, CountersAreMonotonic) {
  int64_t freq = 0, c1 = 0, c2 = 0;
  ASSERT_TRUE(QueryPerformanceFrequency(&freq));
  EXPECT_GT(freq, 0);
  ASSERT_TRUE(QueryPerformanceCounter(&c1));
  uint64_t t1 = GetTickCount64();
  Sleep(2);
  ASSERT_TRUE(QueryPerformanceCounter(&c2));
  EXPECT_LE(c1, c2);
  EXPECT_LE(t1, GetTickCount64());
  // The 32-bit count is the low half of the 64-bit one: never behind it.
  uint64_t wide = GetTickCount64();
  // Unsigned subtraction copes with the 32-bit wrap: from 0xFFFFFFFF to 1 the difference is 2. A
  // count that lagged by 1 would give 0xFFFFFFFF and fail.
  EXPECT_LT(GetTickCount() - static_cast<Cardinal>(wide), 0x80000000u);
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}
