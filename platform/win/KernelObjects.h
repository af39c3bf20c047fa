#pragma once
// Kernel object handles: one table for every object that CloseHandle closes
// and WaitForSingleObject waits on (processes, mutexes, file mappings), so
// that a handle of one kind is never mistaken for another.
//
// Named mutexes and file mappings are shared between processes of the same
// user. Each named object is a file in a folder private to the user
// ($XDG_RUNTIME_DIR/quillmap, else quillmap-<uid> in /dev/shm), named after
// the object (see NamedObjectFileName). Mutexes and mappings share the one
// namespace, and names are case-sensitive, as on Windows. A process holding
// a handle keeps a shared lock on the file; the last one to close removes
// it, and a file that nobody holds counts as absent. The folder, and every
// file found in it, must be the user's own and closed to everyone else:
// anything else answers ERROR_ACCESS_DENIED with nothing read or mapped.
// Security attributes are accepted and ignored.

#include <memory>
#include <string>

#include "platform/rtl/Threads.h"  // INFINITE
#include "platform/win/WinTypes.h"

struct SECURITY_ATTRIBUTES;

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_IO_COMPLETION = 0x000000C0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

class TKernelObject {
 public:
  virtual ~TKernelObject() = default;
  // WAIT_OBJECT_0 once signalled, WAIT_TIMEOUT when `ms` pass first.
  virtual DWORD Wait(DWORD ms) = 0;
  // Gives back what a successful Wait took (a mutex's ownership), for a wait
  // on several objects that must take all of them or none.
  virtual void Unwait() {}
};

// A new handle for the object; the table shares it with whoever else holds it.
HANDLE AddKernelObject(std::shared_ptr<TKernelObject> object);
// The object of a handle, nil for a handle that is closed or never was.
std::shared_ptr<TKernelObject> FindKernelObject(HANDLE handle);

// FALSE with ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE hObject);
// WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that is not open.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

// WaitForSingleObject that may be alertable: the layer queues no
// asynchronous procedure calls, so it never answers WAIT_IO_COMPLETION.
DWORD WaitForSingleObjectEx(HANDLE hHandle, DWORD dwMilliseconds, BOOL bAlertable);

constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_NOT_OWNER = 288;
constexpr DWORD ERROR_INVALID_ADDRESS = 487;
constexpr DWORD ERROR_FILE_INVALID = 1006;
constexpr DWORD ERROR_MAPPED_ALIGNMENT = 1132;

constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_WRITECOPY = 0x08;
constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// The folder that holds the named objects, made on first use, as bytes.
std::string NamedObjectFolder();
// The file of a named object: the name in UTF-8 without a "Local\" prefix,
// with "/", "%", control characters and a leading "." written as %XX.
std::string NamedObjectFileName(StringView name);

// A mutex: owned by one thread at a time, recursively. A thread (or
// process) that ends while owning it leaves it abandoned: the next wait
// answers WAIT_ABANDONED and owns it. An existing name answers its mutex
// with ERROR_ALREADY_EXISTS, and bInitialOwner applies only to a new one.
HANDLE CreateMutex(SECURITY_ATTRIBUTES* lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName);
// ERROR_FILE_NOT_FOUND when no such mutex exists, ERROR_INVALID_HANDLE when
// the name is a file mapping.
HANDLE OpenMutex(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
// FALSE with ERROR_NOT_OWNER unless the calling thread owns the mutex.
BOOL ReleaseMutex(HANDLE hMutex);
// Releases a mutex and waits for another object in one call.
DWORD SignalObjectAndWait(HANDLE hObjectToSignal, HANDLE hObjectToWaitOn, DWORD dwMilliseconds, BOOL bAlertable);

// A mapping backed by the paging file (hFile INVALID_HANDLE_VALUE; other
// files are not supported: ERROR_INVALID_HANDLE). A new one needs a size
// (else ERROR_INVALID_PARAMETER) and starts zeroed; an existing name answers
// its mapping, with the size it was made with, and ERROR_ALREADY_EXISTS.
HANDLE CreateFileMapping(HANDLE hFile, SECURITY_ATTRIBUTES* lpAttributes, DWORD flProtect, DWORD dwMaximumSizeHigh,
                         DWORD dwMaximumSizeLow, LPCWSTR lpName);
HANDLE OpenFileMapping(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);
// A view of `dwNumberOfBytesToMap` bytes (0: to the end) from an offset that
// is a multiple of 64 KiB (else ERROR_MAPPED_ALIGNMENT). A view beyond the
// mapping's size, or one the handle's access or the mapping's protection do
// not allow, answers ERROR_ACCESS_DENIED. The view keeps the mapping alive
// after its handle closes.
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                     size_t dwNumberOfBytesToMap);
// FALSE with ERROR_INVALID_ADDRESS for an address that starts no view.
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);

inline HANDLE CreateMutexW(SECURITY_ATTRIBUTES* a, BOOL owner, LPCWSTR name) { return CreateMutex(a, owner, name); }
inline HANDLE OpenMutexW(DWORD access, BOOL inherit, LPCWSTR name) { return OpenMutex(access, inherit, name); }
inline HANDLE CreateFileMappingW(HANDLE file, SECURITY_ATTRIBUTES* a, DWORD protect, DWORD high, DWORD low,
                                 LPCWSTR name) {
  return CreateFileMapping(file, a, protect, high, low, name);
}
inline HANDLE OpenFileMappingW(DWORD access, BOOL inherit, LPCWSTR name) { return OpenFileMapping(access, inherit, name); }
