#include "support/SysUtils.h"

#include <atomic>
#include <cstring>
#include <list>

#include "platform/rtl/Format.h"
#include "platform/win/KernelObjects.h"
#include "platform/win/LastError.h"
#include "platform/win/Modules.h"
#include "platform/win/SystemInfo.h"
#include "support/Synch.h"
#include "support/Win32.h"

namespace support {

namespace {

struct TMMFHandleListItem {
  void* Memory;
  HANDLE Handle;
  String Name;
  uint32_t Size;  // the bytes the view holds, 0 the whole block: a later open may ask for no more
  Integer References;
};

std::list<TMMFHandleListItem> gMMFList;  // newest first
std::atomic<TSupIntfCriticalSection*> gMMFListLock{nullptr};
std::atomic<bool> gFinalized{false};

[[noreturn]] void RaiseLastOSError() {
  const DWORD code = GetLastError();
  throw EOSError(Format(u"System Error.  Code: %d.\r\n%s", {static_cast<Integer>(code), Win32ErrorMessage(code)}));
}

}  // namespace

Ref<IInterface> GetMMFHandleListLock() {
  if (!gMMFListLock.load() && !gFinalized) {
    TSupIntfCriticalSection* made = NewObject<TSupIntfCriticalSection>();
    TSupIntfCriticalSection* expected = nullptr;
    if (!gMMFListLock.compare_exchange_strong(expected, made)) FreeObject(made);
  }
  TSupIntfCriticalSection* lock = gFinalized ? nullptr : gMMFListLock.load();
  return Ref<IInterface>(lock);
}

uint32_t OpenSharedMemory(void*& p, const String& name, uint32_t size, uint32_t desiredAccess) {
  p = nullptr;
  const TReportedVersion version = ReportedVersion();
  if (version.Major < 5 && (name.empty() || name.find(u'\\') != String::npos))
    throw ESharedMemError(Format(SInvalidMMFName, {name}));
  Ref<IInterface> lock = GetMMFHandleListLock();

  for (TMMFHandleListItem& item : gMMFList) {
    // Names of kernel objects are case-sensitive; matching them without
    // case, or whatever the size, would hand out another block or too
    // small a view.
    if (item.Name != name) continue;
    if (size > item.Size) {
      if (item.Size != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        RaiseLastOSError();
      }
      // A view opened without a size holds the whole block, however large
      // that is: a view of the size asked for tells whether it is enough.
      void* probe = MapViewOfFile(item.Handle, desiredAccess, 0, 0, size);
      if (!probe) RaiseLastOSError();
      UnmapViewOfFile(probe);
    }
    ++item.References;
    p = item.Memory;
    return ERROR_ALREADY_EXISTS;
  }

  uint32_t result = ERROR_SUCCESS;
  HANDLE handle = OpenFileMappingW(desiredAccess, FALSE, name.c_str());
  if (handle) {
    result = ERROR_ALREADY_EXISTS;
  } else {
    if (size == 0) throw ESharedMemError(Format(SMMFCannotBeCreatedEmpty, {name}));
    const DWORD protect =
        version.PlatformId == VER_PLATFORM_WIN32_WINDOWS && desiredAccess == FILE_MAP_COPY ? PAGE_WRITECOPY
                                                                                           : PAGE_READWRITE;
    handle = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, protect, 0, size, name.c_str());
    if (GetLastError() == ERROR_ALREADY_EXISTS) result = ERROR_ALREADY_EXISTS;
    else if (!handle) RaiseLastOSError();
  }
  p = MapViewOfFile(handle, desiredAccess, 0, 0, size);
  if (!p) {
    const DWORD code = GetLastError();
    CloseHandle(handle);
    SetLastError(code);
    RaiseLastOSError();
  }
  gMMFList.push_front(TMMFHandleListItem{p, handle, name, size, 1});
  return result;
}

bool CloseSharedMemory(void*& p) { return UnmapSharedMemory(p); }

bool UnmapSharedMemory(void*& p) {
  if (!p) return true;
  Ref<IInterface> lock = GetMMFHandleListLock();
  for (auto it = gMMFList.begin(); it != gMMFList.end(); ++it) {
    if (it->Memory != p) continue;
    if (it->References < 2) {
      UnmapViewOfFile(it->Memory);
      CloseHandle(it->Handle);
      gMMFList.erase(it);
    } else {
      --it->References;
    }
    p = nullptr;
    return true;
  }
  return false;
}

void ZeroMemoryBlock(void* buffer, NativeInt size) {
  if (size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
}

void ReleaseLibraryHandle(HMODULE& module) {
  if (module) FreeLibrary(module);
  module = nullptr;
}

void FinalizeSysUtils() {
  gFinalized = true;
  FreeObject(gMMFListLock.exchange(nullptr));
}

}  // namespace support

QM_CLASS_IMPL(support::ESharedMemError)
