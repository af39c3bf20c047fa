// The bar routines' unit-level values, theme colours, message pumps, mouse
// tests, message box and menu sounds.

#include "bars/BarRoutines.h"

#include "bars/internal/BarRoutinesUnit.h"
#include "kit/core/ThemeManager.h"
#include "kit/core/UxTheme.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace bars {

namespace {

Integer gScreenColorDepth = 0;
HBRUSH gCheckerBrush = nullptr;
// Set while the unit stops, so that a late system colour change makes no
// brush that nobody would free.
bool gFinalizing = false;

// Menus sound as the system's menus do: a switch the framework never turns off.
constexpr bool kPlayMenuSounds = true;
constexpr DWORD kMenuSoundFlags = SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT;

// Theme parts, states and properties read here.
constexpr int kEditTextPart = 1;
constexpr int kWindowSizeBoxPart = 19;
constexpr int kScrollBarSizeBoxPart = 10;
constexpr int kFillColorProperty = 3802;
constexpr int kTextColorProperty = 3803;

bool TryThemeColor(HTHEME theme, int part, int state, int property, TColor& color) {
  if (!theme) return false;
  COLORREF c = 0;
  if (kit::GetThemeColor(theme, part, state, property, c) != 0) return false;
  color = static_cast<TColor>(c);
  return true;
}

bool TryThemePartSize(kit::TqmThemedObjectType type, int part, TSize& size) {
  size = TSize{};
  HTHEME theme = kit::qmOpenThemeHandle(type);
  if (!theme) return false;
  SIZE s{};
  if (kit::GetThemePartSize(theme, nullptr, part, 0, kit::TS_TRUE, s) != 0) return false;
  size = TSize{s.cx, s.cy};
  return true;
}

bool IsMouseMessagePending() {
  MSG msg{};
  return PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE) != FALSE && msg.message != WM_QUIT;
}

}  // namespace

// ---------------------------------------------------------------------------
// Unit-level values

Integer BarScreenColorDepth() { return gScreenColorDepth; }

void UpdateBarScreenColorDepth() {
  HDC screen = GetDC(nullptr);
  TScopeExit release([&] { ReleaseDC(nullptr, screen); });
  gScreenColorDepth = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
}

HBRUSH BarCheckerBrush() { return gCheckerBrush; }

void CreateBarCheckerBrush() {
  FreeGdiObjectVar(gCheckerBrush);
  if (gFinalizing) return;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, (x % 2) == (y % 2) ? face : highlight);
  SelectObject(dc, previous);
  DeleteDC(dc);
  gCheckerBrush = CreatePatternBrush(bitmap);
  DeleteObject(bitmap);
}

void BarSystemColorsChanged() {
  UpdateBarScreenColorDepth();
  CreateBarCheckerBrush();
}

// ---------------------------------------------------------------------------
// Theme colours and sizes

Integer GetEditThemeState(TControl* control) {
  return control && control->Enabled() ? qmEditThemeNormal : qmEditThemeDisabled;
}

TColor GetThemedEditBkColor(HTHEME theme, Integer state) {
  TColor color = clWindow;
  if (state == qmEditThemeDisabled) TryThemeColor(theme, kEditTextPart, state, kFillColorProperty, color);
  return color;
}

TColor GetThemedEditTextColor(HTHEME theme, Integer state) {
  TColor color = clNone;
  if (TryThemeColor(theme, kEditTextPart, state, kTextColorProperty, color)) return color;
  return state == qmEditThemeDisabled ? clGrayText : clWindowText;
}

TColor GetThemedToolbarFillColor() {
  TColor color = clBtnFace;
  TryThemeColor(kit::qmOpenThemeHandle(kit::totToolBar), 0, 0, kFillColorProperty, color);
  return color;
}

bool GetThemedSizeGripSize(TSize& size) { return TryThemePartSize(kit::totWindow, kWindowSizeBoxPart, size); }

bool GetThemedScrollBarGripSize(TSize& size) {
  if (!TryThemePartSize(kit::totScrollBar, kScrollBarSizeBoxPart, size)) return false;
  size.cx += 2;
  size.cy += 2;
  return true;
}

// ---------------------------------------------------------------------------
// Messages and input

void DispatchPendingMouseMessages() {
  while (IsMouseMessagePending()) {
    MSG msg{};
    const BOOL got = GetMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST);
    if (got == -1) return;
    if (got == FALSE) {
      // Taken with the mouse messages, the quit is the loop's to see.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchMessage(&msg);
  }
}

void DispatchPendingPaintMessages() {
  // A filtered peek hands out a pending quit too, ahead of the paints: it is
  // kept for the application's loop and posted again once they are done.
  bool quit = false;
  int exitCode = 0;
  MSG msg{};
  while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      exitCode = static_cast<int>(msg.wParam);
      continue;
    }
    DispatchMessage(&msg);
  }
  if (quit) PostQuitMessage(exitCode);
}

bool IsMouseButtonPressed(Integer button, Integer swappedButton) {
  const Integer key = GetSystemMetrics(SM_SWAPBUTTON) != 0 ? swappedButton : button;
  return (static_cast<uint16_t>(GetAsyncKeyState(key)) & 0x8000) != 0;
}

bool IsLeftMouseButtonDown() { return IsMouseButtonPressed(VK_LBUTTON, VK_RBUTTON); }

bool IsRightMouseButtonDown() { return IsMouseButtonPressed(VK_RBUTTON, VK_LBUTTON); }

Integer ShowBarMessageBox(const String& text, UINT flags) {
  return Application()->MessageBox(text, Application()->Title(), flags);
}

// ---------------------------------------------------------------------------
// Menu sounds

void PlayBarMenuSound(TqmBarMenuSound kind) {
  if (!kPlayMenuSounds) return;
  LPCWSTR alias = nullptr;
  switch (kind) {
    case TqmBarMenuSound::Popup: alias = u"MenuPopup"; break;
    case TqmBarMenuSound::Command: alias = u"MenuCommand"; break;
    case TqmBarMenuSound::None: break;
  }
  PlaySound(alias, nullptr, kMenuSoundFlags);
}

void InitBarMenuSound() { PlayBarMenuSound(TqmBarMenuSound::None); }

}  // namespace bars

namespace bars_detail {

void StartBarRoutines() {
  bars::gFinalizing = false;
  bars::BarSystemColorsChanged();
}

void StopBarRoutines() {
  bars::gFinalizing = true;
  bars::FreeGdiObjectVar(bars::gCheckerBrush);
}

}  // namespace bars_detail
