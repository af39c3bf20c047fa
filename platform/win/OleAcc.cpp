// Accessibility entry points without a screen-reader bridge.
#include "platform/win/OleAcc.h"

#include <deque>
#include <mutex>

#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"

namespace {

struct TEventLog {
  std::mutex Lock;
  std::deque<TWinEventRecord> Events;
};

TEventLog& Log() {
  // Never deleted, so code that still raises events while static objects are destroyed at exit
  // finds a live log.
  static TEventLog* log = new TEventLog;
  return *log;
}

}  // namespace

LRESULT LresultFromObject(REFIID, WPARAM, IUnknown*) { return 0; }

HRESULT AccessibleObjectFromWindow(HWND hwnd, DWORD id, REFIID, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!hwnd || !IsWindow(hwnd)) return E_INVALIDARG;
  // The inner cast keeps the sign: OBJID_CARET passed as 0xFFFFFFF8 arrives as -8, in a 64-bit
  // LPARAM too. The window's reply is not used.
  SendMessage(hwnd, WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<LONG>(id)));
  return E_FAIL;
}

void NotifyWinEvent(DWORD event, HWND hwnd, LONG idObject, LONG idChild) {
  TEventLog& log = Log();
  std::lock_guard<std::mutex> lock(log.Lock);
  // Making room first keeps the log within its capacity: at 4096 entries the oldest goes and the
  // size stays 4096.
  if (log.Events.size() >= WinEventLogCapacity) log.Events.pop_front();
  log.Events.push_back({event, hwnd, idObject, idChild});
}

std::vector<TWinEventRecord> WinEventLog() {
  TEventLog& log = Log();
  std::lock_guard<std::mutex> lock(log.Lock);
  return std::vector<TWinEventRecord>(log.Events.begin(), log.Events.end());
}

void ClearWinEventLog() {
  TEventLog& log = Log();
  std::lock_guard<std::mutex> lock(log.Lock);
  log.Events.clear();
}
