#pragma once
// Kernel object handles: one table for every object that CloseHandle closes
// and WaitForSingleObject waits on (processes now; events and mutexes can
// join it), so that a handle of one kind is never mistaken for another.

#include <memory>

#include "platform/rtl/Threads.h"  // INFINITE
#include "platform/win/WinTypes.h"

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

class TKernelObject {
 public:
  virtual ~TKernelObject() = default;
  // WAIT_OBJECT_0 once signalled, WAIT_TIMEOUT when `ms` pass first.
  virtual DWORD Wait(DWORD ms) = 0;
};

// A new handle for the object; the table shares it with whoever else holds it.
HANDLE AddKernelObject(std::shared_ptr<TKernelObject> object);
// The object of a handle, nil for a handle that is closed or never was.
std::shared_ptr<TKernelObject> FindKernelObject(HANDLE handle);

// FALSE with ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE hObject);
// WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that is not open.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
