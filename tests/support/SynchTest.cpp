// The mutex and lock classes, and shared memory mapped once per process.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/win/KernelObjects.h"
#include "platform/win/LastError.h"
#include "support/SysUtils.h"
#include "support/Synch.h"

using namespace support;

namespace {

TEST(SupSynchTest, WaitResultsMapByName) {
  struct Case {
    DWORD result;
    TSupWaitResult mapped;
  } cases[] = {{0, support::wrSignaled},  {128, support::wrAbandoned}, {192, support::wrIoCompletion}, {258, support::wrTimeout},
               {1, support::wrError},     {WAIT_FAILED, support::wrError}};
  for (const Case& c : cases) EXPECT_EQ(MapWaitResult(c.result), c.mapped) << c.result;
}

TEST(SupSynchTest, MutexesKnowWhetherTheyExisted) {
  TOwned<TSupMutex> first(TSupMutex::Create(nullptr, false, u"SupMutex"));
  EXPECT_FALSE(first->Existed());
  TOwned<TSupMutex> second(TSupMutex::Create(nullptr, false, u"SupMutex"));
  EXPECT_TRUE(second->Existed());
  EXPECT_EQ(second->Name(), u"SupMutex");
  TOwned<TSupMutex> opened(TSupMutex::Open(SYNCHRONIZE, false, u"SupMutex"));
  EXPECT_TRUE(opened->Existed());

  EXPECT_TRUE(first->Acquire(0));
  bool other = true;
  std::thread([&] { other = opened->Acquire(10); }).join();
  EXPECT_FALSE(other);
  EXPECT_TRUE(second->Release());
  EXPECT_FALSE(second->Release());

  try {
    TOwned<TSupMutex> missing(TSupMutex::Open(SYNCHRONIZE, false, u"NoSuchMutex"));
    FAIL();
  } catch (const ESupMutexError& e) {
    EXPECT_EQ(e.LastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(e.Message(), u"Win32 error: The system cannot find the file specified. (2)\r\nFailed to open mutex");
  }
}

TEST(SupWin32ErrorTest, TheMessageIsFormattedWithoutLosingTheLastError) {
  // Formatting may itself make system calls: the code reported is the one
  // the caller's failure left.
  SetLastError(ERROR_ACCESS_DENIED);
  ESupWin32Error e = ESupWin32Error::CreateFmt(u"Cannot open %s (%d)", {String(u"x.dat"), 3});
  EXPECT_EQ(e.LastError(), static_cast<uint32_t>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(e.LastErrorMsg(), u"Access is denied.");
  EXPECT_EQ(e.Message(), u"Win32 error: Access is denied. (5)\r\nCannot open x.dat (3)");
  SetLastError(54321);
  EXPECT_EQ(ESupWin32Error(u"odd").Message(), u"Win32 error: Unknown error 54321 (54321)\r\nodd");
  SetLastError(0);
  EXPECT_EQ(ESupWin32Error(u"none").LastErrorMsg(), u"The operation completed successfully.");
}

TEST(SupSynchTest, SignalAndWaitHandsOverInOneStep) {
  TOwned<TSupMutex> held(TSupMutex::Create(nullptr, true, String()));
  TOwned<TSupMutex> next(TSupMutex::Create(nullptr, false, String()));
  EXPECT_EQ(next->SignalAndWait(*held, 0, false), support::wrSignaled);
  EXPECT_EQ(next->WaitAlertable(0), support::wrSignaled);
  EXPECT_FALSE(held->Release());
  TOwned<TSupDispatcherObject> attached(TSupDispatcherObject::Attach(CreateMutex(nullptr, FALSE, nullptr)));
  EXPECT_TRUE(attached->Existed());
  EXPECT_EQ(attached->WaitForever(), support::wrSignaled);
}

TEST(SupSynchTest, AKilledOwnerLeavesTheMutexAbandoned) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    HANDLE m = CreateMutex(nullptr, TRUE, u"SupAbandoned");
    char c = m ? 1 : 0;
    (void)!::write(fds[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(fds[0], &c, 1), 1);
  ASSERT_EQ(c, 1);
  TOwned<TSupMutex> m(TSupMutex::Open(SYNCHRONIZE, false, u"SupAbandoned"));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_EQ(m->WaitFor(5000), support::wrAbandoned);
  EXPECT_TRUE(m->Release());
}

TEST(SupSynchTest, LazyLocksAreMadeOnce) {
  std::atomic<TSupCriticalSection*> cs{nullptr};
  std::vector<std::thread> threads;
  int counter = 0;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      TSupCriticalSection::CreateAndEnter(cs);
      ++counter;
      cs.load()->Leave();
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 8);
  FreeObject(cs.load());
}

TEST(SupSynchTest, AnInterfaceReferenceHoldsTheLock) {
  TOwned<TSupIntfCriticalSection> cs = MakeOwned<TSupIntfCriticalSection>();
  bool entered = false;
  {
    Ref<IInterface> held(static_cast<IInterface*>(cs.get()));
    std::thread t([&] {
      Ref<IInterface> again(static_cast<IInterface*>(cs.get()));
      entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    held = nullptr;
    t.join();
  }
  EXPECT_TRUE(entered);

  // The reference QueryInterface answers holds the lock as well, and the Ref
  // that adopts it leaves it once, as it goes.
  std::atomic<bool> enteredAfter{false};
  std::thread waiter;
  {
    void* p = nullptr;
    EXPECT_EQ(cs->QueryInterface(IInterface::IID, &p), S_OK);
    Ref<IInterface> self = Ref<IInterface>::Attach(static_cast<IInterface*>(p));
    waiter = std::thread([&] {
      Ref<IInterface> again(static_cast<IInterface*>(cs.get()));
      enteredAfter = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(enteredAfter.load());
  }
  waiter.join();
  EXPECT_TRUE(enteredAfter.load());
}

TEST(SupSharedMemoryTest, ABlockIsMappedOncePerProcess) {
  void* a = nullptr;
  EXPECT_EQ(OpenSharedMemory(a, u"SupBlock", 64, FILE_MAP_ALL_ACCESS), ERROR_SUCCESS);
  ASSERT_NE(a, nullptr);
  std::strcpy(static_cast<char*>(a), "shared");
  void* b = nullptr;
  EXPECT_EQ(OpenSharedMemory(b, u"SupBlock", 16, FILE_MAP_ALL_ACCESS), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(a, b);
  void* first = a;
  EXPECT_TRUE(CloseSharedMemory(a));
  EXPECT_EQ(a, nullptr);
  EXPECT_STREQ(static_cast<char*>(b), "shared");  // still mapped: one reference left
  EXPECT_TRUE(CloseSharedMemory(b));
  void* stale = first;
  EXPECT_FALSE(CloseSharedMemory(stale));
  EXPECT_EQ(stale, first);
  void* none = nullptr;
  EXPECT_TRUE(CloseSharedMemory(none));
}

TEST(SupSharedMemoryTest, AnOpenBlockAnswersOnlyItsOwnNameAndSize) {
  void* small = nullptr;
  OpenSharedMemory(small, u"X", 4, FILE_MAP_ALL_ACCESS);
  void* big = nullptr;
  EXPECT_THROW(OpenSharedMemory(big, u"X", 4096, FILE_MAP_ALL_ACCESS), EOSError);
  EXPECT_EQ(big, nullptr);
  // Another case is another name, and so another block.
  void* other = nullptr;
  EXPECT_EQ(OpenSharedMemory(other, u"x", 4096, FILE_MAP_ALL_ACCESS), ERROR_SUCCESS);
  EXPECT_NE(other, small);
  CloseSharedMemory(other);
  CloseSharedMemory(small);
}

TEST(SupSharedMemoryTest, ANewBlockNeedsASize) {
  void* p = nullptr;
  try {
    OpenSharedMemory(p, u"X", 0, FILE_MAP_ALL_ACCESS);
    FAIL();
  } catch (const ESharedMemError& e) {
    EXPECT_EQ(e.Message(), u"The MMF named \"X\" cannot be created empty");
  }
  // A block another part of the process made is found whatever the size.
  HANDLE h = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 32, u"Made");
  void* view = MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  std::strcpy(static_cast<char*>(view), "made");
  EXPECT_EQ(OpenSharedMemory(p, u"Made", 0, FILE_MAP_ALL_ACCESS), ERROR_ALREADY_EXISTS);
  EXPECT_STREQ(static_cast<char*>(p), "made");
  // That view holds the whole block: a later open within it shares it, one
  // beyond it fails as a view beyond the block does.
  void* again = nullptr;
  EXPECT_EQ(OpenSharedMemory(again, u"Made", 32, FILE_MAP_ALL_ACCESS), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(again, p);
  void* beyond = nullptr;
  EXPECT_THROW(OpenSharedMemory(beyond, u"Made", 33, FILE_MAP_ALL_ACCESS), EOSError);
  EXPECT_EQ(beyond, nullptr);
  EXPECT_TRUE(CloseSharedMemory(again));
  EXPECT_STREQ(static_cast<char*>(p), "made");  // still mapped: one reference left
  CloseSharedMemory(p);
  UnmapViewOfFile(view);
  CloseHandle(h);
}

TEST(SupSharedMemoryTest, SmallHelpers) {
  char buf[4] = {1, 2, 3, 4};
  ZeroMemoryBlock(buf, 0);
  ZeroMemoryBlock(buf, -3);
  EXPECT_EQ(buf[0], 1);
  ZeroMemoryBlock(buf, 3);
  EXPECT_EQ(buf[2], 0);
  EXPECT_EQ(buf[3], 4);
  HMODULE none = nullptr;
  ReleaseLibraryHandle(none);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
