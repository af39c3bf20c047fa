#pragma once
// Kernel wait objects as classes: a named mutex, and two in-process locks.

#include <atomic>

#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Threads.h"
#include "platform/win/WinTypes.h"
#include "support/Win32.h"

struct SECURITY_ATTRIBUTES;

namespace support {

QM_EXCEPTION(ESupMutexError, ESupWin32Error)

inline constexpr const char16_t* SCreateMutexFailed = u"Failed to create mutex";
inline constexpr const char16_t* SOpenMutexFailed = u"Failed to open mutex";

enum TSupWaitResult : uint8_t { wrAbandoned, wrError, wrIoCompletion, wrSignaled, wrTimeout };

// A kernel wait result: WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_IO_COMPLETION
// and WAIT_TIMEOUT by name, anything else wrError.
TSupWaitResult MapWaitResult(DWORD result);

class TSupDispatcherObject : public TObject {
  QM_CLASS(TSupDispatcherObject, TObject)
 public:
  TSupDispatcherObject() = default;
  // Takes over a handle: Existed, no name.
  static TSupDispatcherObject* Attach(HANDLE handle);
  ~TSupDispatcherObject() override;
  TSupDispatcherObject(const TSupDispatcherObject&) = delete;
  TSupDispatcherObject& operator=(const TSupDispatcherObject&) = delete;

  bool Existed() const { return FExisted; }
  HANDLE Handle() const { return FHandle; }
  const String& Name() const { return FName; }

  TSupWaitResult WaitFor(DWORD timeOut);
  TSupWaitResult WaitForever() { return WaitFor(INFINITE); }
  TSupWaitResult WaitAlertable(DWORD timeOut);
  // Signals obj and waits on this object in one step.
  TSupWaitResult SignalAndWait(const TSupDispatcherObject& obj, DWORD timeOut, bool alertable);

 protected:
  bool FExisted = false;
  HANDLE FHandle = nullptr;
  String FName;
};

class TSupMutex : public TSupDispatcherObject {
  QM_CLASS(TSupMutex, TSupDispatcherObject)
 public:
  // ESupMutexError "Failed to create mutex"; Existed when the name was
  // there before.
  static TSupMutex* Create(SECURITY_ATTRIBUTES* secAttr, bool initialOwner, const String& name);
  // ESupMutexError "Failed to open mutex".
  static TSupMutex* Open(DWORD access, bool inheritable, const String& name);

  // Whether the wait gave the mutex signalled (an abandoned one is not).
  bool Acquire(DWORD timeOut = INFINITE);
  bool Release();
};

class TSupCriticalSection : public TObject {
  QM_CLASS(TSupCriticalSection, TObject)
 public:
  void Enter() { FCriticalSection.lock(); }
  void Leave() { FCriticalSection.unlock(); }
  // Makes the lock in `cs` when there is none yet (the first of racing
  // threads wins, the others free theirs), then enters it.
  static void CreateAndEnter(std::atomic<TSupCriticalSection*>& cs);

 private:
  std::recursive_mutex FCriticalSection;
};

// A lock held for as long as an interface reference to it is: _AddRef
// enters, _Release leaves, and neither counts the object's lifetime.
class TSupIntfCriticalSection : public TNoRefCountObject {
  QM_CLASS(TSupIntfCriticalSection, TNoRefCountObject)
 public:
  int32_t _AddRef() override;
  int32_t _Release() override;

 private:
  TCriticalSection FCriticalSection;
};

}  // namespace support
