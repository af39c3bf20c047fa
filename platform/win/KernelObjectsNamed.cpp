// Named mutexes and file mappings over files in a folder private to the
// user. Every object is one file: a header page (kind, size and, for a
// mutex, a robust process-shared pthread mutex), then a mapping's bytes.
//
// Lifetime follows Windows: each process that holds the object keeps a
// shared open-file-description lock on its file. Whoever can take the
// exclusive lock is alone: a closing process then removes the file, and an
// opening one finds a file nobody holds (left by a crash) and makes the
// object anew. A creator holds the exclusive lock while it fills the header,
// so that an opener, which waits for the shared lock, never sees half an
// object.

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/win/KernelObjects.h"
#include "platform/win/LastError.h"

namespace {

constexpr size_t kHeaderSize = 4096;  // a page, so that the bytes that follow map page-aligned
constexpr uint64_t kViewAlignment = 65536;
constexpr char kMagic[8] = {'Q', 'M', 'K', 'O', 'B', 'J', '1', 0};

enum TKind : uint32_t { kMutex = 1, kSection = 2 };

struct THeader {
  char Magic[8];
  uint32_t Kind;
  uint32_t Protect;
  uint64_t Size;
  pthread_mutex_t Mutex;
};
static_assert(sizeof(THeader) <= kHeaderSize);

// The folder as an open descriptor, checked to be the user's own: a real
// folder (no link), owned by the effective user, with no rights for group
// or others. -1 with the last error set otherwise.
int OpenFolder(std::string& path) {
  path = NamedObjectFolder();
  ::mkdir(path.c_str(), 0700);
  int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
    return -1;
  }
  struct stat st;
  if (::fstat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    ::close(dir);
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  return dir;
}

bool LockFile(int fd, short type, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  return ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0;
}

// Whether `name` in `dir` is still the file open as `fd`.
bool StillNamed(int dir, const std::string& name, int fd) {
  struct stat a, b;
  return ::fstat(fd, &a) == 0 && ::fstatat(dir, name.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

// One object as this process holds it: shared by every handle and view of
// it in the process.
struct TObjectFile {
  int Dir = -1;  // -1 for an unnamed object
  int Fd = -1;
  std::string Name;
  THeader* Header = nullptr;
  // Acquisitions of the mutex in this process not yet released. An owned
  // robust mutex sits on its owner thread's robust list, which the C
  // library walks on every later lock: its page must stay mapped.
  std::atomic<int> Owned{0};

  ~TObjectFile() {
    if (Header && Owned.load() == 0) ::munmap(Header, kHeaderSize);
    if (Dir >= 0) {
      // The last holder anywhere removes the file.
      if (LockFile(Fd, F_WRLCK, false) && StillNamed(Dir, Name, Fd)) ::unlinkat(Dir, Name.c_str(), 0);
      ::close(Dir);
    }
    if (Fd >= 0) ::close(Fd);
  }

  bool MapHeader() {
    void* p = ::mmap(nullptr, kHeaderSize, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
    if (p == MAP_FAILED) return false;
    Header = static_cast<THeader*>(p);
    return true;
  }
};

struct TCreateArgs {
  TKind Kind;
  uint64_t Size = 0;
  uint32_t Protect = 0;
  bool InitialOwner = false;
};

// Fills a new file's header; the magic goes last.
bool InitObject(TObjectFile& f, const TCreateArgs& args) {
  // The blocks are taken now, not at the first touch of a page: a file
  // system without room for them would end the process there (SIGBUS).
  if (args.Size > static_cast<uint64_t>(std::numeric_limits<off_t>::max()) - kHeaderSize) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  if (int rc = ::posix_fallocate(f.Fd, 0, static_cast<off_t>(kHeaderSize + args.Size)); rc != 0) {
    SetLastError(rc == ENOSPC || rc == EFBIG || rc == EDQUOT ? ERROR_DISK_FULL : ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  if (!f.MapHeader()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  THeader* h = f.Header;
  h->Kind = args.Kind;
  h->Protect = args.Protect;
  h->Size = args.Size;
  if (args.Kind == kMutex) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&h->Mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    if (args.InitialOwner && pthread_mutex_lock(&h->Mutex) == 0) ++f.Owned;
  }
  std::memcpy(h->Magic, kMagic, sizeof kMagic);
  return true;
}

// Checks an existing file before anything of it is used. The kind decides
// between ERROR_ACCESS_DENIED (not one of our objects) and
// ERROR_INVALID_HANDLE (an object of the other kind).
bool CheckExisting(TObjectFile& f, TKind kind) {
  struct stat st;
  THeader h;
  if (::fstat(f.Fd, &st) != 0 || static_cast<uint64_t>(st.st_size) < kHeaderSize ||
      ::pread(f.Fd, &h, sizeof h, 0) != static_cast<ssize_t>(sizeof h) ||
      std::memcmp(h.Magic, kMagic, sizeof kMagic) != 0 || (h.Kind != kMutex && h.Kind != kSection)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (h.Kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // Cut short since it was made: its views would fault past the end.
  if (h.Size > static_cast<uint64_t>(st.st_size) - kHeaderSize) {
    SetLastError(ERROR_FILE_INVALID);
    return false;
  }
  if (!f.MapHeader()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

// The objects this process holds, by file path, so that every handle of
// one name shares one file, one lock and one mutex.
struct TRegistry {
  std::mutex Lock;
  std::map<std::string, std::weak_ptr<TObjectFile>> Files;
};
TRegistry& Registry() {
  static TRegistry r;
  return r;
}

std::shared_ptr<TObjectFile> NewUnnamed(const TCreateArgs& args) {
  auto f = std::make_shared<TObjectFile>();
  f->Fd = ::memfd_create("quillmap-object", MFD_CLOEXEC);
  if (f->Fd < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!InitObject(*f, args)) return nullptr;
  return f;
}

// Opens (and with `create` makes) the object of a name. Nil with the last
// error set on failure; `existed` tells a found object from a new one.
std::shared_ptr<TObjectFile> OpenNamed(StringView name, const TCreateArgs& args, bool create, bool& existed) {
  existed = false;
  std::string folder;
  const std::string fileName = NamedObjectFileName(name);
  if (fileName.size() > 255) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  TRegistry& reg = Registry();
  std::lock_guard<std::mutex> lock(reg.Lock);
  int dir = OpenFolder(folder);
  if (dir < 0) return nullptr;
  const std::string key = folder + "/" + fileName;
  if (auto it = reg.Files.find(key); it != reg.Files.end()) {
    if (std::shared_ptr<TObjectFile> f = it->second.lock()) {
      ::close(dir);
      if (f->Header->Kind != args.Kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      existed = true;
      return f;
    }
    reg.Files.erase(it);
  }

  auto f = std::make_shared<TObjectFile>();
  f->Dir = dir;
  f->Name = fileName;
  const char* n = fileName.c_str();
  // A few rounds: each one that loses a race with another process (a file
  // removed or made anew between two steps) starts over.
  for (int round = 0; round < 16; ++round) {
    if (create) {
      int fd = ::openat(dir, n, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) {
        f->Fd = fd;
        ::fchmod(fd, 0600);
        if (!LockFile(fd, F_WRLCK, false) || !StillNamed(dir, fileName, fd)) {
          // Taken for a stale file and removed by another process first.
          ::close(fd);
          f->Fd = -1;
          continue;
        }
        if (!InitObject(*f, args)) {
          ::unlinkat(dir, n, 0);
          f->Dir = -1;
          ::close(dir);
          return nullptr;
        }
        LockFile(fd, F_RDLCK, false);  // a downgrade never conflicts
        reg.Files[key] = f;
        return f;
      }
      if (errno == ENAMETOOLONG) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
      }
      if (errno != EEXIST) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
      }
    }
    int fd = ::openat(dir, n, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) {
        if (create) continue;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
      }
      SetLastError(errno == ENAMETOOLONG ? ERROR_FILENAME_EXCED_RANGE : ERROR_ACCESS_DENIED);
      return nullptr;
    }
    f->Fd = fd;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0600) {
      SetLastError(ERROR_ACCESS_DENIED);
      f->Dir = -1;  // not ours to remove
      ::close(dir);
      return nullptr;
    }
    if (LockFile(fd, F_WRLCK, false)) {
      // Nobody holds it: what a crashed process left behind.
      if (StillNamed(dir, fileName, fd)) ::unlinkat(dir, n, 0);
      ::close(fd);
      f->Fd = -1;
      if (create) continue;
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    LockFile(fd, F_RDLCK, true);  // waits while its creator fills it in
    if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {
      // Its last holder closed it meanwhile.
      ::close(fd);
      f->Fd = -1;
      if (create) continue;
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    if (!CheckExisting(*f, args.Kind)) {
      f->Dir = -1;  // our lock goes with the descriptor; the file stays
      ::close(dir);
      return nullptr;
    }
    existed = true;
    reg.Files[key] = f;
    return f;
  }
  SetLastError(ERROR_ACCESS_DENIED);
  return nullptr;
}

std::shared_ptr<TObjectFile> OpenObject(LPCWSTR name, const TCreateArgs& args, bool create, bool& existed) {
  existed = false;
  if (name && *name) return OpenNamed(name, args, create, existed);
  if (!create) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return NewUnnamed(args);
}

class TMutexObject : public TKernelObject {
 public:
  explicit TMutexObject(std::shared_ptr<TObjectFile> file) : FFile(std::move(file)) {}

  DWORD Wait(DWORD ms) override {
    pthread_mutex_t* m = &FFile->Header->Mutex;
    int rc;
    if (ms == INFINITE) {
      rc = pthread_mutex_lock(m);
    } else if (ms == 0) {
      rc = pthread_mutex_trylock(m);
      if (rc == EBUSY) rc = ETIMEDOUT;
    } else {
      struct timespec until;
      clock_gettime(CLOCK_MONOTONIC, &until);
      until.tv_sec += ms / 1000;
      until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
      if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
      }
      rc = pthread_mutex_clocklock(m, CLOCK_MONOTONIC, &until);
    }
    switch (rc) {
      case 0:
        ++FFile->Owned;
        return WAIT_OBJECT_0;
      case ETIMEDOUT:
        return WAIT_TIMEOUT;
      case EOWNERDEAD:
        // Its owner ended without releasing it: ours now, and usable again.
        pthread_mutex_consistent(m);
        ++FFile->Owned;
        return WAIT_ABANDONED;
      default:
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
  }

  void Unwait() override { Release(); }

  BOOL Release() {
    if (pthread_mutex_unlock(&FFile->Header->Mutex) != 0) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    --FFile->Owned;
    return TRUE;
  }

 private:
  std::shared_ptr<TObjectFile> FFile;
};

class TSectionObject : public TKernelObject {
 public:
  TSectionObject(std::shared_ptr<TObjectFile> file, DWORD access) : File(std::move(file)), Access(access) {}
  // Not a waitable object.
  DWORD Wait(DWORD) override {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }

  std::shared_ptr<TObjectFile> File;
  DWORD Access;
};

struct TView {
  size_t Length;
  std::shared_ptr<TObjectFile> File;  // a view keeps its mapping alive
};
struct TViews {
  std::mutex Lock;
  std::map<uintptr_t, TView> Map;
};
TViews& Views() {
  static TViews v;
  return v;
}

HANDLE OpenedHandle(std::shared_ptr<TKernelObject> object, bool existed) {
  HANDLE h = AddKernelObject(std::move(object));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

}  // namespace

std::string NamedObjectFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/quillmap";
  return "/dev/shm/quillmap-" + std::to_string(::geteuid());
}

std::string NamedObjectFileName(StringView name) {
  if (name.substr(0, 6) == u"Local\\") name.remove_prefix(6);
  const std::string utf8 = UTF8Encode(name);
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // A leading "." would make "." and ".." name folders.
    if (c == '/' || c == '%' || c < 0x20 || c == 0x7F || (i == 0 && c == '.')) {
      out += '%' + UTF8Encode(IntToHex(static_cast<Cardinal>(c), 2));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

DWORD WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL) {
  return WaitForSingleObject(hHandle, dwMilliseconds);
}

HANDLE CreateMutex(SECURITY_ATTRIBUTES*, BOOL bInitialOwner, LPCWSTR lpName) {
  TCreateArgs args{kMutex};
  args.InitialOwner = bInitialOwner != FALSE;
  bool existed;
  std::shared_ptr<TObjectFile> f = OpenObject(lpName, args, true, existed);
  if (!f) return nullptr;
  return OpenedHandle(std::make_shared<TMutexObject>(std::move(f)), existed);
}

HANDLE OpenMutex(DWORD, BOOL, LPCWSTR lpName) {
  bool existed;
  std::shared_ptr<TObjectFile> f = OpenObject(lpName, TCreateArgs{kMutex}, false, existed);
  if (!f) return nullptr;
  return OpenedHandle(std::make_shared<TMutexObject>(std::move(f)), false);
}

BOOL ReleaseMutex(HANDLE hMutex) {
  auto m = std::dynamic_pointer_cast<TMutexObject>(FindKernelObject(hMutex));
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return m->Release();
}

DWORD SignalObjectAndWait(HANDLE hObjectToSignal, HANDLE hObjectToWaitOn, DWORD dwMilliseconds, BOOL bAlertable) {
  auto m = std::dynamic_pointer_cast<TMutexObject>(FindKernelObject(hObjectToSignal));
  if (!m || !FindKernelObject(hObjectToWaitOn)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  if (!m->Release()) return WAIT_FAILED;
  return WaitForSingleObjectEx(hObjectToWaitOn, dwMilliseconds, bAlertable);
}

HANDLE CreateFileMapping(HANDLE hFile, SECURITY_ATTRIBUTES*, DWORD flProtect, DWORD dwMaximumSizeHigh,
                         DWORD dwMaximumSizeLow, LPCWSTR lpName) {
  if (hFile != INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const DWORD protect = flProtect & 0xFF;
  if (protect != PAGE_READONLY && protect != PAGE_READWRITE && protect != PAGE_WRITECOPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  TCreateArgs args{kSection};
  args.Size = static_cast<uint64_t>(dwMaximumSizeHigh) << 32 | dwMaximumSizeLow;
  args.Protect = protect;
  bool existed = false;
  std::shared_ptr<TObjectFile> f;
  if (lpName && *lpName) {
    // An existing mapping is answered whatever size is asked for.
    f = OpenNamed(lpName, args, false, existed);
    if (!f && GetLastError() != ERROR_FILE_NOT_FOUND) return nullptr;
  }
  if (!f) {
    if (args.Size == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    f = OpenObject(lpName, args, true, existed);
    if (!f) return nullptr;
  }
  return OpenedHandle(std::make_shared<TSectionObject>(std::move(f), FILE_MAP_ALL_ACCESS), existed);
}

HANDLE OpenFileMapping(DWORD dwDesiredAccess, BOOL, LPCWSTR lpName) {
  bool existed;
  std::shared_ptr<TObjectFile> f = OpenObject(lpName, TCreateArgs{kSection}, false, existed);
  if (!f) return nullptr;
  return OpenedHandle(std::make_shared<TSectionObject>(std::move(f), dwDesiredAccess), false);
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                     size_t dwNumberOfBytesToMap) {
  auto s = std::dynamic_pointer_cast<TSectionObject>(FindKernelObject(hFileMappingObject));
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const THeader* h = s->File->Header;
  const bool write = dwDesiredAccess & FILE_MAP_WRITE;
  const bool copy = (dwDesiredAccess & FILE_MAP_COPY) && !write;
  if ((dwDesiredAccess & (FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY)) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The handle must grant what the view asks, and the protection allow it.
  // A copy-on-write view never writes the mapping, so every protection,
  // read-only too, allows one.
  if ((dwDesiredAccess & ~s->Access & (FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY)) != 0 ||
      (write && h->Protect != PAGE_READWRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const uint64_t offset = static_cast<uint64_t>(dwFileOffsetHigh) << 32 | dwFileOffsetLow;
  if (offset % kViewAlignment != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  const uint64_t size = h->Size;
  uint64_t length = dwNumberOfBytesToMap;
  if (offset >= size || (length == 0 ? false : length > size - offset)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (length == 0) length = size - offset;
  // The file itself must still hold the view: nothing may map past its end.
  struct stat st;
  if (::fstat(s->File->Fd, &st) != 0 || static_cast<uint64_t>(st.st_size) < kHeaderSize + offset + length) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  const int prot = PROT_READ | (write || copy ? PROT_WRITE : 0);
  void* p = ::mmap(nullptr, static_cast<size_t>(length), prot, copy ? MAP_PRIVATE : MAP_SHARED, s->File->Fd,
                   static_cast<off_t>(kHeaderSize + offset));
  if (p == MAP_FAILED) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  TViews& v = Views();
  std::lock_guard<std::mutex> lock(v.Lock);
  v.Map[reinterpret_cast<uintptr_t>(p)] = TView{static_cast<size_t>(length), s->File};
  return p;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
  std::shared_ptr<TObjectFile> released;  // freed outside the lock
  TViews& v = Views();
  std::lock_guard<std::mutex> lock(v.Lock);
  auto it = v.Map.find(reinterpret_cast<uintptr_t>(lpBaseAddress));
  if (it == v.Map.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  ::munmap(const_cast<void*>(lpBaseAddress), it->second.Length);
  released = std::move(it->second.File);
  v.Map.erase(it);
  return TRUE;
}
