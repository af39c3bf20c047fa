/*
 * Maps handle numbers to shared objects in one locked table for the whole process. Closing a
 * handle drops only the table's reference, so an object lives on while others hold it.
 */
#include "platform/win/KernelObjects.h"

#include <map>
#include <mutex>

#include "platform/win/LastError.h"

namespace {

struct TTable {
  std::mutex Lock;
  std::map<uintptr_t, std::shared_ptr<TKernelObject>> Objects;
  uintptr_t Next = 0x400;  // multiples of four, as the system's handles are
};

TTable& Table() {
  static TTable table;
  return table;
}

}  // namespace

HANDLE AddKernelObject(std::shared_ptr<TKernelObject> object) {
  TTable& t = Table();
  std::lock_guard<std::mutex> lock(t.Lock);
  // Numbers only count up, 0x400 then 0x404, so a stale handle finds nothing rather than a newer
  // object.
  uintptr_t h = t.Next;
  t.Next += 4;
  t.Objects[h] = std::move(object);
  return reinterpret_cast<HANDLE>(h);
}

std::shared_ptr<TKernelObject> FindKernelObject(HANDLE handle) {
  TTable& t = Table();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto it = t.Objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.Objects.end() ? nullptr : it->second;
}

BOOL CloseHandle(HANDLE hObject) {
  // Declared before the guard, so destroyed after it: a destructor that closes another handle
  // would otherwise lock the mutex twice.
  std::shared_ptr<TKernelObject> closed;  // released outside the lock
  TTable& t = Table();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto it = t.Objects.find(reinterpret_cast<uintptr_t>(hObject));
  if (it == t.Objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  closed = std::move(it->second);
  t.Objects.erase(it);
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  std::shared_ptr<TKernelObject> obj = FindKernelObject(hHandle);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  // Waits without the table's lock, and `obj` keeps the object alive if another thread closes the
  // handle meanwhile.
  return obj->Wait(dwMilliseconds);
}
