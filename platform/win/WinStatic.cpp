// The static control ("STATIC"): a window that shows its text and nothing
// else, left-aligned and wrapped at words in the font it is given, and is
// transparent to the mouse, so that a press falls through to what lies
// beneath it.
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"
#include "platform/win/internal/Windows.h"

namespace {

// The window's one extra slot holds the font WM_SETFONT gave it.
constexpr int kFontSlot = 0;

void Paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  const String text = GetWindowTextString(h);
  if (!text.empty()) {
    RECT r;
    GetClientRect(h, &r);
    HFONT font = reinterpret_cast<HFONT>(GetWindowLongPtr(h, kFontSlot));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_WORDBREAK);
    if (old) SelectObject(dc, old);
  }
  EndPaint(h, &ps);
}

LRESULT StaticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: Paint(h); return 0;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_SETFONT:
      SetWindowLongPtr(h, kFontSlot, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return GetWindowLongPtr(h, kFontSlot);
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProc(h, msg, wParam, lParam);
      InvalidateRect(h, nullptr, TRUE);
      return result;
    }
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    default: return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace

namespace wm {

void RegisterStaticClass() {
  WNDCLASSEXW wc;
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = &StaticProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = u"STATIC";
  RegisterBuiltinClass(wc);
}

}  // namespace wm
