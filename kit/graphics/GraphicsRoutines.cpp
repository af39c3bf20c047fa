// The graphics unit's start and end and its DPI routines.

#include "kit/graphics/Graphics.h"
#include "kit/internal/GraphicsInternal.h"
#include "platform/rtl/Format.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace kit_detail {
bool GraphicsFinalizing = false;
}  // namespace kit_detail

namespace kit {

namespace {
TPoint ScreenPixelsPerInch{96, 96};
}  // namespace

Integer wkCurrentDPI() { return ScreenPixelsPerInch.Y; }
TPoint wkScreenPixelsPerInch() { return ScreenPixelsPerInch; }
void wkSetScreenPixelsPerInchForTests(const TPoint& value) { ScreenPixelsPerInch = value; }
Integer wkScaleToCurrentDPI(Integer value) { return MulDiv(value, wkCurrentDPI(), 96); }
TRect wkScaleRectToCurrentDPI(const TRect& r) {
  return TRect{wkScaleToCurrentDPI(r.Left), wkScaleToCurrentDPI(r.Top), wkScaleToCurrentDPI(r.Right),
               wkScaleToCurrentDPI(r.Bottom)};
}

void InitializeGraphicsUnit() {
  kit_detail::GraphicsFinalizing = false;
  const HDC dc = GetDC(nullptr);
  ScreenPixelsPerInch = TPoint{GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
  ReleaseDC(nullptr, dc);
}

void FinalizeGraphicsUnit() {
  kit_detail::GraphicsFinalizing = true;
  kit_detail::FreeGlobalCanvases();
}

}  // namespace kit
