// The bar routines' unit-level values: the screen's colour depth and the
// checker brush.

#include "bars/BarRoutines.h"

#include "bars/internal/BarRoutinesUnit.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace bars {

namespace {

Integer gScreenColorDepth = 0;
HBRUSH gCheckerBrush = nullptr;
// Set while the unit stops, so that a late system colour change makes no
// brush that nobody would free.
bool gFinalizing = false;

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
