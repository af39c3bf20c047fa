// Hidden utility windows that hand their messages to a method.

#include "platform/vcl/UtilityWindows.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/win/Modules.h"
#include "platform/win/WinMessages.h"

namespace {

constexpr const char16_t* UtilWindowClass = u"TPUtilWindow";

// What a utility window carries: the method, and how deep calls into it
// stand, so that a window destroyed from inside its method frees this only
// once the outermost call has returned.
struct TUtilWindow {
  TWndMethod Method;
  int Depth = 0;
  bool Released = false;
};

TUtilWindow* UtilOf(HWND hwnd) { return reinterpret_cast<TUtilWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA)); }

LRESULT UtilWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TUtilWindow* util = UtilOf(hwnd);
  if (!util || !util->Method) return DefWindowProc(hwnd, msg, wParam, lParam);
  TMessage message{msg, wParam, lParam, 0};
  ++util->Depth;
  struct TLeave {
    TUtilWindow* U;
    ~TLeave() {
      if (--U->Depth == 0 && U->Released) delete U;
    }
  } leave{util};
  util->Method(message);
  return message.Result;
}

}  // namespace

HWND AllocateHWnd(TWndMethod method) {
  HINSTANCE inst = GetModuleHandle(nullptr);
  WNDCLASSW wc;
  if (!GetClassInfo(inst, UtilWindowClass, &wc)) {
    wc = WNDCLASSW{};
    wc.lpfnWndProc = UtilWindowProc;
    wc.hInstance = inst;
    wc.lpszClassName = UtilWindowClass;
    if (!RegisterClass(&wc)) throw EOSError(Format(u"Cannot register the window class %s", {String(UtilWindowClass)}));
  }
  HWND hwnd = CreateWindowEx(WS_EX_TOOLWINDOW, UtilWindowClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             inst, nullptr);
  if (!hwnd) throw EOSError(u"Cannot create a utility window");
  auto* util = new TUtilWindow{std::move(method)};
  SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(util));
  return hwnd;
}

void DeallocateHWnd(HWND window) {
  if (!window || !IsWindow(window)) return;
  TUtilWindow* util = UtilOf(window);
  SetWindowLongPtr(window, GWLP_USERDATA, 0);
  DestroyWindow(window);
  if (!util) return;
  if (util->Depth > 0) {
    // The method runs further up the stack: it must stay callable until
    // it returns, but no further message may reach it.
    util->Released = true;
    return;
  }
  delete util;
}
