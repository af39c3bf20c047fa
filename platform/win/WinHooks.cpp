// Thread hooks: chains per thread, newest first, called with their documented
// codes. A hook may unhook itself or others from inside a call; removed
// hooks stay in the chain until no call runs, so that CallNextHookEx from
// them still finds the next one.
#include <algorithm>
#include <map>

#include "platform/win/LastError.h"
#include "platform/win/internal/Windows.h"

namespace wm {

namespace {

struct HookHandles {
  std::mutex lock;
  std::map<HHOOK, std::weak_ptr<Queue>> owners;
  uintptr_t next = 0x4000;
};
HookHandles& H() {
  static HookHandles* h = new HookHandles;
  return *h;
}

bool Known(int type) {
  return type >= WH_MSGFILTER && type <= WH_MOUSE_LL && type != 8;
}

// The hooks running on this thread, innermost first: each call's frame on
// the stack links to the one it runs inside. CallNextHookEx goes on from the
// innermost one whatever handle it is given, as Windows ignores that handle:
// a hook that passes 0 still lets the older hooks see the call. A plain
// pointer, not a container, since hooks still run while the program ends,
// after the thread's containers are destroyed (a window freed by a unit's
// end sends its last messages through the hooks).
struct TRunningHook {
  HHOOK handle;
  const TRunningHook* outer;
};
thread_local const TRunningHook* tInnermost = nullptr;

void Purge(Queue& q) {
  if (q.hookCalls > 0) return;
  auto& v = q.hooks;
  v.erase(std::remove_if(v.begin(), v.end(), [](const std::shared_ptr<HookNode>& n) { return n->removed; }), v.end());
}

LRESULT CallFrom(Queue& q, size_t start, int type, int code, WPARAM wp, LPARAM lp) {
  for (size_t i = start; i < q.hooks.size(); ++i) {
    std::shared_ptr<HookNode> n = q.hooks[i];
    if (n->removed || n->type != type) continue;
    ++q.hookCalls;
    const TRunningHook running{n->handle, tInnermost};
    tInnermost = &running;
    LRESULT r = 0;
    try {
      r = n->proc(code, wp, lp);
    } catch (...) {
      ReportException("a hook");
      r = 0;
    }
    tInnermost = running.outer;
    --q.hookCalls;
    Purge(q);
    return r;
  }
  return 0;
}

}  // namespace

bool HasHooks(int type) {
  Queue& q = ThisQueue();
  if (q.hooks.empty()) return false;
  for (const auto& n : q.hooks)
    if (n->type == type && !n->removed) return true;
  return false;
}

LRESULT CallHooks(int type, int code, WPARAM wp, LPARAM lp) { return CallFrom(ThisQueue(), 0, type, code, wp, lp); }

}  // namespace wm

using namespace wm;

HHOOK SetWindowsHookEx(int type, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (!Known(type)) {
    SetLastError(ERROR_INVALID_HOOK_FILTER);
    return nullptr;
  }
  if (!proc) {
    SetLastError(ERROR_INVALID_FILTER_PROC);
    return nullptr;
  }
  auto q = CurrentQueue();
  // Hooks of this process run on the thread they watch; only the calling
  // thread's own chain can be changed safely from here.
  if (threadId != 0 && threadId != q->threadId) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto n = std::make_shared<HookNode>();
  n->type = type;
  n->proc = proc;
  {
    std::lock_guard<std::mutex> l(H().lock);
    n->handle = reinterpret_cast<HHOOK>(H().next += 4);
    H().owners[n->handle] = q;
  }
  q->hooks.insert(q->hooks.begin(), n);
  return n->handle;
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
  auto mine = CurrentQueue();
  std::shared_ptr<Queue> q;
  {
    std::lock_guard<std::mutex> l(H().lock);
    auto it = H().owners.find(hhk);
    if (it == H().owners.end()) {
      SetLastError(ERROR_INVALID_HOOK_HANDLE);
      return FALSE;
    }
    q = it->second.lock();
    // Another thread's hook is left as it is, handle and all, for its own
    // thread to take off.
    if (q && q != mine) return FALSE;
    H().owners.erase(it);
  }
  if (!q) return TRUE;
  for (auto& n : q->hooks)
    if (n->handle == hhk) n->removed = true;
  Purge(*q);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK, int code, WPARAM wp, LPARAM lp) {
  // Outside a hook there is no chain to go on with.
  if (!tInnermost) return 0;
  const HHOOK hhk = tInnermost->handle;
  auto q = CurrentQueue();
  for (size_t i = 0; i < q->hooks.size(); ++i)
    if (q->hooks[i]->handle == hhk) return CallFrom(*q, i + 1, q->hooks[i]->type, code, wp, lp);
  return 0;
}

BOOL CallMsgFilter(LPMSG msg, int code) {
  if (!msg) return FALSE;
  if (HasHooks(WH_SYSMSGFILTER) && CallHooks(WH_SYSMSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg))) return TRUE;
  return HasHooks(WH_MSGFILTER) && CallHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}
