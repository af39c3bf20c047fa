// Named mutexes and file mappings: one namespace shared by the processes of
// the user, kept in a folder that nobody else may touch.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "EnvScope.h"
#include "TempFolder.h"
#include "platform/win/KernelObjects.h"
#include "platform/win/LastError.h"
#include "platform/win/SystemInfo.h"

namespace {

class KernelObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { FEnv.Set("XDG_RUNTIME_DIR", FHome.Path().c_str()); }
  std::string Folder() const { return FHome.File("quillmap"); }
  std::string FileOf(const char16_t* name) const { return Folder() + "/" + NamedObjectFileName(name); }

  TTempFolder FHome;
  TEnvScope FEnv;
};

// A child process that runs `body` and ends with its answer; the pipe tells
// the parent when the child has got as far as `body` says.
struct TChild {
  pid_t Pid = -1;
  int Ready = -1;
  template <class F>
  explicit TChild(F body) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    Pid = ::fork();
    if (Pid == 0) {
      ::close(fds[0]);
      int code = body(fds[1]);
      ::_exit(code);
    }
    ::close(fds[1]);
    Ready = fds[0];
  }
  // Waits until the child writes its byte.
  bool WaitReady() {
    char c;
    return ::read(Ready, &c, 1) == 1;
  }
  int Join() {
    int status = 0;
    ::waitpid(Pid, &status, 0);
    ::close(Ready);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
};

void Signal(int fd) {
  char c = 1;
  (void)!::write(fd, &c, 1);
}

TEST_F(KernelObjectsTest, FileNamesEscapeWhatAFolderWouldRead) {
  struct Case {
    const char16_t* name;
    const char* file;
  } cases[] = {{u"Local\\Sup", "Sup"},      {u"Global\\Sup", "Global\\Sup"}, {u"a/b%c", "a%2Fb%25c"},
               {u"..", "%2E."},             {u"x\ny", "x%0Ay"},              {u"caf\u00E9", "caf\xC3\xA9"},
               {u"Local\\Local\\x", "Local\\x"}};
  for (const Case& c : cases) EXPECT_EQ(NamedObjectFileName(c.name), c.file);
}

TEST_F(KernelObjectsTest, AMutexIsOwnedRecursivelyByOneThread) {
  HANDLE m = CreateMutex(nullptr, TRUE, u"Local\\Owned");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // recursion

  DWORD other = 0;
  std::thread([&] { other = WaitForSingleObject(m, 20); }).join();
  EXPECT_EQ(other, WAIT_TIMEOUT);

  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

  BOOL released = TRUE;
  std::thread([&] {
    other = WaitForSingleObjectEx(m, INFINITE, TRUE);
    released = ReleaseMutex(m);
  }).join();
  EXPECT_EQ(other, WAIT_OBJECT_0);
  EXPECT_TRUE(released);
  EXPECT_TRUE(CloseHandle(m));
  EXPECT_FALSE(std::filesystem::exists(FileOf(u"Owned")));
}

TEST_F(KernelObjectsTest, ANameIsOneObjectOfOneKind) {
  HANDLE a = CreateMutex(nullptr, FALSE, u"Shared");
  HANDLE b = CreateMutex(nullptr, TRUE, u"Shared");  // exists: not owned
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_FALSE(ReleaseMutex(b));
  HANDLE c = OpenMutex(SYNCHRONIZE, FALSE, u"Shared");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(c));  // the same mutex through another handle

  EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, u"shared"), nullptr);  // names are case-sensitive
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, u"Shared"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, u"Shared"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  for (HANDLE h : {a, b, c}) CloseHandle(h);
  EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, u"Shared"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(KernelObjectsTest, ClosingAMutexItOwnsLeavesTheThreadSound) {
  for (const char16_t* name : {u"Closed", static_cast<const char16_t*>(nullptr)}) {
    HANDLE m = CreateMutex(nullptr, TRUE, name);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    CloseHandle(m);
  }
  // The thread's list of owned mutexes still reaches the closed ones.
  HANDLE next = CreateMutex(nullptr, FALSE, u"Next");
  EXPECT_EQ(WaitForSingleObject(next, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(next, 10), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(next));
  EXPECT_TRUE(ReleaseMutex(next));
  CloseHandle(next);
}

TEST_F(KernelObjectsTest, SignalObjectAndWaitReleasesThenWaits) {
  HANDLE first = CreateMutex(nullptr, TRUE, nullptr);
  HANDLE second = CreateMutex(nullptr, FALSE, nullptr);
  EXPECT_EQ(SignalObjectAndWait(first, second, 0, FALSE), WAIT_OBJECT_0);
  EXPECT_FALSE(ReleaseMutex(first));
  EXPECT_TRUE(ReleaseMutex(second));
  EXPECT_EQ(SignalObjectAndWait(first, second, 0, FALSE), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  CloseHandle(first);
  CloseHandle(second);
}

TEST_F(KernelObjectsTest, MappingsShareTheirBytes) {
  HANDLE a = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100, u"Block");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  auto* p = static_cast<char*>(MapViewOfFile(a, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[99], 0);
  std::strcpy(p, "hello");

  // An existing mapping keeps its size, whatever size is asked for.
  HANDLE b = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"Block");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(MapViewOfFile(b, FILE_MAP_READ, 0, 0, 4096), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  auto* q = static_cast<char*>(MapViewOfFile(b, FILE_MAP_READ, 0, 0, 100));
  ASSERT_NE(q, nullptr);
  EXPECT_NE(q, p);
  EXPECT_STREQ(q, "hello");

  // A view outlives its handle.
  CloseHandle(a);
  CloseHandle(b);
  HANDLE c = OpenFileMapping(FILE_MAP_READ, FALSE, u"Block");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(MapViewOfFile(c, FILE_MAP_WRITE, 0, 0, 0), nullptr);  // the handle grants reading only
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  CloseHandle(c);
  EXPECT_STREQ(q, "hello");
  EXPECT_TRUE(UnmapViewOfFile(p));
  EXPECT_FALSE(UnmapViewOfFile(p));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
  EXPECT_TRUE(std::filesystem::exists(FileOf(u"Block")));
  EXPECT_TRUE(UnmapViewOfFile(q));
  EXPECT_FALSE(std::filesystem::exists(FileOf(u"Block")));
}

TEST_F(KernelObjectsTest, MappingArgumentsAreChecked) {
  EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, u"Empty"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, 0x40, 0, 8, u"Odd"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  HANDLE ro = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 200000, nullptr);
  ASSERT_NE(ro, nullptr);
  EXPECT_EQ(MapViewOfFile(ro, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // A copy-on-write view of it is allowed, and what it writes stays its own.
  auto* mine = static_cast<char*>(MapViewOfFile(ro, FILE_MAP_COPY, 0, 0, 16));
  ASSERT_NE(mine, nullptr);
  mine[0] = 'x';
  auto* seen = static_cast<const char*>(MapViewOfFile(ro, FILE_MAP_READ, 0, 0, 16));
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen[0], 0);
  UnmapViewOfFile(mine);
  UnmapViewOfFile(seen);
  EXPECT_EQ(MapViewOfFile(ro, FILE_MAP_READ, 0, 4096, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MAPPED_ALIGNMENT);
  void* tail = MapViewOfFile(ro, FILE_MAP_READ, 0, 65536, 0);
  EXPECT_NE(tail, nullptr);
  UnmapViewOfFile(tail);
  EXPECT_EQ(MapViewOfFile(ro, FILE_MAP_READ, 0, 196608, 4000), nullptr);  // reaches past the end
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(WaitForSingleObject(ro, 0), WAIT_FAILED);
  CloseHandle(ro);
  EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(KernelObjectsTest, AnotherProcessSeesTheSameBytes) {
  HANDLE a = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, u"Cross");
  auto* p = static_cast<char*>(MapViewOfFile(a, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  std::strcpy(p, "parent");
  CloseHandle(a);
  // Forked after the parent let go of its handle, so the child opens the
  // name on its own; the parent's view keeps the object alive.
  TChild child([](int) {
    HANDLE h = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, u"Cross");
    if (!h) return 1;
    auto* v = static_cast<char*>(MapViewOfFile(h, FILE_MAP_WRITE, 0, 0, 0));
    if (!v || std::strcmp(v, "parent") != 0) return 2;
    std::strcpy(v, "child");
    return 0;
  });
  EXPECT_EQ(child.Join(), 0);
  EXPECT_STREQ(p, "child");
  UnmapViewOfFile(p);
}

TEST_F(KernelObjectsTest, AKilledOwnerLeavesTheMutexAbandoned) {
  TChild child([](int ready) {
    HANDLE m = CreateMutex(nullptr, TRUE, u"Abandon");
    if (!m) return 1;
    Signal(ready);
    ::pause();
    return 0;
  });
  ASSERT_TRUE(child.WaitReady());
  HANDLE m = OpenMutex(SYNCHRONIZE, FALSE, u"Abandon");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);
  ::kill(child.Pid, SIGKILL);
  EXPECT_EQ(child.Join(), -SIGKILL);
  EXPECT_EQ(WaitForSingleObject(m, 5000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // usable again
  ReleaseMutex(m);
  CloseHandle(m);
}

TEST_F(KernelObjectsTest, AFileNobodyHoldsCountsAsAbsent) {
  // What a crashed process leaves: a well-formed file that no one holds.
  HANDLE m = CreateMutex(nullptr, FALSE, u"Stale");
  const std::string file = FileOf(u"Stale");
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  CloseHandle(m);
  {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
  }
  ::chmod(file.c_str(), 0600);
  EXPECT_EQ(OpenMutex(SYNCHRONIZE, FALSE, u"Stale"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(std::filesystem::exists(file));

  // A torn file is made anew as well.
  {
    std::ofstream out(file, std::ios::binary);
    out << "junk";
  }
  ::chmod(file.c_str(), 0600);
  HANDLE fresh = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, u"Stale");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(fresh);
}

// The security rule: only our own folder and our own private files are used.
TEST_F(KernelObjectsTest, ForeignOrOpenFilesAreRefused) {
  ASSERT_EQ(::mkdir(Folder().c_str(), 0700), 0);
  struct Plant {
    const char16_t* name;
    int mode;
    bool link;
  } plants[] = {{u"Wide", 0644, false}, {u"Link", 0600, true}, {u"Dir", 0, false}};
  for (const Plant& p : plants) {
    const std::string file = FileOf(p.name);
    if (p.link) {
      std::ofstream(FHome.File("target")) << "x";
      ASSERT_EQ(::symlink(FHome.File("target").c_str(), file.c_str()), 0);
    } else if (p.mode == 0) {
      ASSERT_EQ(::mkdir(file.c_str(), 0700), 0);
    } else {
      std::ofstream(file) << std::string(8192, '\0');
      ASSERT_EQ(::chmod(file.c_str(), static_cast<mode_t>(p.mode)), 0);
    }
    EXPECT_EQ(CreateMutex(nullptr, FALSE, p.name), nullptr) << file;
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, p.name), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file)));  // left alone
  }
  // A folder others may enter is not used at all.
  ::chmod(Folder().c_str(), 0750);
  EXPECT_EQ(CreateMutex(nullptr, FALSE, u"Fine"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ::chmod(Folder().c_str(), 0700);
  HANDLE ok = CreateMutex(nullptr, FALSE, u"Fine");
  ASSERT_NE(ok, nullptr);
  struct stat st;
  ASSERT_EQ(::stat(FileOf(u"Fine").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  CloseHandle(ok);
}

// A mapping's blocks are taken when it is made: one that does not fit its
// file system fails at once with ERROR_DISK_FULL and leaves no file, where
// the first touch of its bytes would otherwise end the process (SIGBUS).
TEST_F(KernelObjectsTest, AMappingLargerThanItsFileSystemIsRefusedWhenMade) {
  ASSERT_EQ(::mkdir(Folder().c_str(), 0700), 0);
  // A file system of 1 MB of the child's own, mounted over the folder in a
  // mount namespace of its own; skipped where the machine lets us make none.
  const std::string folder = Folder();
  TChild child([&](int) {
    const uid_t uid = ::geteuid();
    if (::unshare(CLONE_NEWNS) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 77;
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0)
      return 77;
    SetLastError(0);
    if (CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16 << 20, u"Big")) return 1;
    if (GetLastError() != ERROR_DISK_FULL) return 2;
    if (std::filesystem::exists(folder + "/" + NamedObjectFileName(u"Big"))) return 3;
    // What fits is made and can be written to its end.
    HANDLE small = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 256 << 10, u"Small");
    auto* p = static_cast<char*>(MapViewOfFile(small, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!p) return 4;
    std::memset(p, 1, 256 << 10);
    return 0;
  });
  const int code = child.Join();
  if (code == 77) GTEST_SKIP() << "no file system of our own can be mounted here";
  EXPECT_EQ(code, 0);
}

// A mapping whose file another process of the user cut short is refused
// with ERROR_FILE_INVALID, by whoever opens it and for every new view,
// instead of a view that faults on its first touch.
TEST_F(KernelObjectsTest, AMappingWhoseFileWasCutShortIsRefused) {
  HANDLE a = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1 << 20, u"Cut");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(::truncate(FileOf(u"Cut").c_str(), 4096 + 8192), 0);
  SetLastError(0);
  EXPECT_EQ(MapViewOfFile(a, FILE_MAP_ALL_ACCESS, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
  CloseHandle(a);
  // One another process holds, opened here after it was cut.
  TChild holder([](int ready) {
    if (!CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1 << 20, u"Held")) return 1;
    Signal(ready);
    ::pause();
    return 0;
  });
  ASSERT_TRUE(holder.WaitReady());
  ASSERT_EQ(::truncate(FileOf(u"Held").c_str(), 4096 + 8192), 0);
  SetLastError(0);
  EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, u"Held"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
  ::kill(holder.Pid, SIGKILL);
  holder.Join();
}

TEST_F(KernelObjectsTest, AHeldFileWithABadHeaderIsRefused) {
  // A process that holds a file it made badly: its lock makes the file live.
  ASSERT_EQ(::mkdir(Folder().c_str(), 0700), 0);
  const std::string file = FileOf(u"Torn");
  {
    std::ofstream out(file, std::ios::binary);
    out << std::string(8192, 'X');
  }
  ::chmod(file.c_str(), 0600);
  TChild holder([&](int ready) {
    int fd = ::open(file.c_str(), O_RDWR);
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &fl) != 0) return 1;
    Signal(ready);
    ::pause();
    return 0;
  });
  ASSERT_TRUE(holder.WaitReady());
  EXPECT_EQ(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"Torn"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  ::kill(holder.Pid, SIGKILL);
  holder.Join();
}

}  // namespace
