#include "support/Synch.h"

#include "platform/win/KernelObjects.h"
#include "platform/win/LastError.h"

namespace support {

TSupWaitResult MapWaitResult(DWORD result) {
  switch (result) {
    case WAIT_OBJECT_0:
      return wrSignaled;
    case WAIT_ABANDONED:
      return wrAbandoned;
    case WAIT_IO_COMPLETION:
      return wrIoCompletion;
    case WAIT_TIMEOUT:
      return wrTimeout;
    default:
      return wrError;
  }
}

TSupDispatcherObject* TSupDispatcherObject::Attach(HANDLE handle) {
  TSupDispatcherObject* obj = NewObject<TSupDispatcherObject>();
  obj->FExisted = true;
  obj->FHandle = handle;
  return obj;
}

TSupDispatcherObject::~TSupDispatcherObject() {
  if (FHandle) CloseHandle(FHandle);
}

TSupWaitResult TSupDispatcherObject::WaitFor(DWORD timeOut) { return MapWaitResult(WaitForSingleObject(FHandle, timeOut)); }

TSupWaitResult TSupDispatcherObject::WaitAlertable(DWORD timeOut) {
  return MapWaitResult(WaitForSingleObjectEx(FHandle, timeOut, TRUE));
}

TSupWaitResult TSupDispatcherObject::SignalAndWait(const TSupDispatcherObject& obj, DWORD timeOut, bool alertable) {
  return MapWaitResult(SignalObjectAndWait(obj.Handle(), FHandle, timeOut, alertable));
}

TSupMutex* TSupMutex::Create(SECURITY_ATTRIBUTES* secAttr, bool initialOwner, const String& name) {
  TOwned<TSupMutex> m = MakeOwned<TSupMutex>();
  m->FName = name;
  m->FHandle = CreateMutexW(secAttr, initialOwner, name.empty() ? nullptr : name.c_str());
  if (!m->FHandle) throw ESupMutexError(SCreateMutexFailed);
  m->FExisted = GetLastError() == ERROR_ALREADY_EXISTS;
  return m.release();
}

TSupMutex* TSupMutex::Open(DWORD access, bool inheritable, const String& name) {
  TOwned<TSupMutex> m = MakeOwned<TSupMutex>();
  m->FName = name;
  m->FExisted = true;
  m->FHandle = OpenMutexW(access, inheritable, name.c_str());
  if (!m->FHandle) throw ESupMutexError(SOpenMutexFailed);
  return m.release();
}

bool TSupMutex::Acquire(DWORD timeOut) { return WaitFor(timeOut) == wrSignaled; }

bool TSupMutex::Release() { return ReleaseMutex(FHandle) != FALSE; }

void TSupCriticalSection::CreateAndEnter(std::atomic<TSupCriticalSection*>& cs) {
  if (!cs.load()) {
    TSupCriticalSection* made = NewObject<TSupCriticalSection>();
    TSupCriticalSection* expected = nullptr;
    if (!cs.compare_exchange_strong(expected, made)) FreeObject(made);
  }
  cs.load()->Enter();
}

int32_t TSupIntfCriticalSection::_AddRef() {
  FCriticalSection.Acquire();
  return 0;
}

int32_t TSupIntfCriticalSection::_Release() {
  FCriticalSection.Release();
  return 0;
}

}  // namespace support

QM_CLASS_IMPL(support::ESupMutexError)
QM_CLASS_IMPL(support::TSupDispatcherObject)
QM_CLASS_IMPL(support::TSupMutex)
QM_CLASS_IMPL(support::TSupCriticalSection)
QM_CLASS_IMPL(support::TSupIntfCriticalSection)
