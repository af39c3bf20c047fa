// OLE drag and drop inside the process: the drop-target registry and the
// modal DoDragDrop loop.
#include <map>
#include <utility>
#include <mutex>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Ole.h"
#include "platform/win/OleData.h"
#include "platform/win/WinDisplay.h"
#include "platform/win/WinUser.h"

namespace {

struct TTargets {
  std::mutex Lock;
  std::map<HWND, Ref<IDropTarget>> ByWindow;
};

TTargets& Targets() {
  static TTargets* t = new TTargets;
  return *t;
}

// Entries of windows that went without revoking are let go here.
void PurgeGone(TTargets& t) {
  for (auto it = t.ByWindow.begin(); it != t.ByWindow.end();)
    it = IsWindow(it->first) ? std::next(it) : t.ByWindow.erase(it);
}

DWORD KeyState() {
  DWORD k = 0;
  auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
  if (down(VK_LBUTTON)) k |= MK_LBUTTON;
  if (down(VK_RBUTTON)) k |= MK_RBUTTON;
  if (down(VK_MBUTTON)) k |= MK_MBUTTON;
  if (down(VK_SHIFT)) k |= MK_SHIFT;
  if (down(VK_CONTROL)) k |= MK_CONTROL;
  if (down(VK_MENU)) k |= MK_ALT;
  return k;
}

bool IsMouseMessage(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK);
}
bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

// The window that takes file drops under a point when it has no drop
// target of its own: it or the nearest ancestor with WS_EX_ACCEPTFILES.
HWND FileDropWindow(HWND h) {
  for (; h; h = GetParent(h))
    if (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return h;
  return nullptr;
}

bool OffersFiles(IDataObject* data) {
  FORMATETC f;
  f.cfFormat = CF_HDROP;
  f.tymed = TYMED_HGLOBAL;
  return data->QueryGetData(&f) == S_OK;
}

// The hidden window that holds the capture while a drag runs, so that the
// source window's own mouse handling stays out of it.
HWND CreateTracker() {
  static const bool registered = [] {
    WNDCLASSW wc;
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = u"QmDragTracker";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowEx(0, u"QmDragTracker", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// The drop tracker

TDropTracker::TDropTracker(IDataObject* data) : FData(data) {}

TDropTracker::~TDropTracker() {
  // Ending on a raise still tells the target the drag has left it.
  try {
    Leave();
  } catch (...) {
  }
}

DWORD TDropTracker::Over(POINT pt, DWORD keys, DWORD ok) {
  HWND under = WindowFromPoint(pt);
  HWND window = nullptr;
  Ref<IDropTarget> target;
  for (HWND h = under; h && !target; h = GetParent(h))
    if ((target = GetRegisteredDropTarget(h))) window = h;
  POINTL at{pt.x, pt.y};
  if (window != FWindow || target != FTarget) {
    Leave();
    FWindow = window;
    FEffect = ok;
    if (target) {
      FTarget = target;
      if (Failed(FTarget->DragEnter(FData, keys, at, &FEffect))) FEffect = DROPEFFECT_NONE;
    }
  } else if (FTarget) {
    FEffect = ok;
    if (Failed(FTarget->DragOver(keys, at, &FEffect))) FEffect = DROPEFFECT_NONE;
  }
  FFileWindow = FTarget ? nullptr : FileDropWindow(under);
  if (!FTarget) FEffect = FFileWindow && OffersFiles(FData) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  FEffect &= ok | DROPEFFECT_SCROLL;
  return FEffect;
}

DWORD TDropTracker::Drop(POINT pt, DWORD keys, DWORD ok) {
  FWindow = nullptr;
  if (FTarget) {
    Ref<IDropTarget> t = std::move(FTarget);
    if ((FEffect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE) {
      t->DragLeave();
      return DROPEFFECT_NONE;
    }
    DWORD effect = ok;
    POINTL at{pt.x, pt.y};
    if (Failed(t->Drop(FData, keys, at, &effect))) return DROPEFFECT_NONE;
    return effect & ok;
  }
  HWND files = std::exchange(FFileWindow, nullptr);
  if (files && FEffect == DROPEFFECT_COPY && PostFileDrop(files, pt)) return DROPEFFECT_COPY;
  return DROPEFFECT_NONE;
}

void TDropTracker::Leave() {
  FWindow = nullptr;
  FFileWindow = nullptr;
  if (FTarget) {
    Ref<IDropTarget> t = std::move(FTarget);
    t->DragLeave();
  }
}

// A window that takes files gets them as WM_DROPFILES, with the point in
// its client coordinates; the names are checked on the way.
bool TDropTracker::PostFileDrop(HWND window, POINT pt) {
  TBytes bytes;
  if (!RenderDataObjectFormat(FData, CF_HDROP, bytes)) return false;
  std::vector<String> names = ReadDropFiles(bytes.data(), bytes.size());
  if (names.empty()) return false;
  POINT client = pt;
  ScreenToClient(window, &client);
  HDROP drop = CreateDropFiles(names, client);
  if (!drop) return false;
  if (!PostMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
    DragFinish(drop);
    return false;
  }
  return true;
}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target) {
  if (!OleIsInitialized()) return E_OUTOFMEMORY;
  if (!hwnd || !IsWindow(hwnd)) return DRAGDROP_E_INVALIDHWND;
  if (!target) return E_INVALIDARG;
  TTargets& t = Targets();
  std::lock_guard<std::mutex> lock(t.Lock);
  PurgeGone(t);
  if (t.ByWindow.count(hwnd)) return DRAGDROP_E_ALREADYREGISTERED;
  t.ByWindow.emplace(hwnd, Ref<IDropTarget>(target));
  return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  Ref<IDropTarget> gone;  // released outside the lock
  TTargets& t = Targets();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto it = t.ByWindow.find(hwnd);
  if (it == t.ByWindow.end()) return hwnd && IsWindow(hwnd) ? DRAGDROP_E_NOTREGISTERED : DRAGDROP_E_INVALIDHWND;
  gone = std::move(it->second);
  t.ByWindow.erase(it);
  return S_OK;
}

Ref<IDropTarget> GetRegisteredDropTarget(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return nullptr;
  TTargets& t = Targets();
  std::lock_guard<std::mutex> lock(t.Lock);
  auto it = t.ByWindow.find(hwnd);
  return it == t.ByWindow.end() ? nullptr : it->second;
}


HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD ok, DWORD* effect) {
  if (!data || !source || !effect) return E_INVALIDARG;
  *effect = DROPEFFECT_NONE;
  HWND tracker = CreateTracker();
  if (!tracker) return E_OUTOFMEMORY;
  SetCapture(tracker);
  TScopeExit endCapture([&] {
    if (GetCapture() == tracker) ReleaseCapture();
    DestroyWindow(tracker);
  });

  // Past the process's windows the display offers the drag to other
  // programs; inside them the tracker follows our own targets.
  TDisplay* display = CurrentDisplay();
  if (display) display->DragBegun(data, ok);
  TScopeExit endDrag([&] {
    if (display) display->DragEnded();
  });
  TDropTracker loop(data);
  bool outside = false;
  auto over = [&](POINT at, DWORD k) {
    DWORD e = DROPEFFECT_NONE;
    outside = display && display->DragOutside(at, k, &e);
    if (outside) {
      loop.Leave();
      e &= ok;
    } else {
      e = loop.Over(at, k, ok);
    }
    if (source->GiveFeedback(e) == DRAGDROP_S_USEDEFAULTCURSORS) SetCursor(DefaultDragCursor(e));
  };
  auto drop = [&](POINT at, DWORD k) { return outside ? display->DropOutside(at, k) & ok : loop.Drop(at, k, ok); };
  // The drag starts where the message that began it happened; the cursor
  // may have gone on since.
  DWORD pos = GetMessagePos();
  POINT pt{static_cast<SHORT>(LOWORD(pos)), static_cast<SHORT>(HIWORD(pos))};
  DWORD keys = KeyState();
  over(pt, keys);
  for (;;) {
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      // Nothing queued: ask the source with the keys as they stand, so that
      // a button released while no message was on the way still drops.
      HRESULT hr = source->QueryContinueDrag(FALSE, KeyState());
      if (hr == S_OK) {
        WaitMessage();
        continue;
      }
      if (hr == DRAGDROP_S_DROP) {
        *effect = drop(pt, KeyState());
        return DRAGDROP_S_DROP;
      }
      loop.Leave();
      return hr == DRAGDROP_S_CANCEL ? DRAGDROP_S_CANCEL : hr;
    }
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      loop.Leave();
      return DRAGDROP_S_CANCEL;
    }
    bool mouse = IsMouseMessage(m.message), key = IsKeyMessage(m.message);
    if (!mouse && !key) {
      TranslateMessage(&m);
      DispatchMessage(&m);
      continue;
    }
    if (mouse) pt = m.pt;
    bool escape = m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE;
    keys = KeyState();
    HRESULT hr = source->QueryContinueDrag(escape ? TRUE : FALSE, keys);
    if (hr == S_OK) {
      over(pt, keys);
    } else if (hr == DRAGDROP_S_DROP) {
      *effect = drop(pt, keys);
      return DRAGDROP_S_DROP;
    } else {
      loop.Leave();
      return hr == DRAGDROP_S_CANCEL ? DRAGDROP_S_CANCEL : hr;
    }
  }
}
