// The graphics unit's start and end and its DPI routines.

#include "kit/graphics/Graphics.h"
#include "kit/internal/GraphicsInternal.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/Modules.h"
#include "platform/win/WinUser.h"

namespace kit_detail {
bool GraphicsFinalizing = false;
TAlphaBlend gAlphaBlend = nullptr;
}  // namespace kit_detail

namespace kit {

namespace {
TPoint ScreenPixelsPerInch{96, 96};
HMODULE MsImg32 = nullptr;
}  // namespace

Integer wkDrawColoredText(HDC dc, const String& text, TRect& r, Integer bkMode, TColor color, Integer count,
                          UINT format) {
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  if (count == 0) return DrawTextW(dc, text.c_str(), 0, &rc, format);
  const COLORREF previousColor = color != clDefault ? SetTextColor(dc, ColorToRGB(color)) : 0;
  const int previousMode = SetBkMode(dc, bkMode);
  const int result = DrawTextW(dc, text.c_str(), count < 0 ? static_cast<int>(text.size()) : count, &rc, format);
  SetBkMode(dc, previousMode);
  if (color != clDefault) SetTextColor(dc, previousColor);
  r = TRect{rc.left, rc.top, rc.right, rc.bottom};
  return result;
}

Integer wkDrawCanvasText(TCanvas* canvas, const String& text, const TRect& r, TColor color, UINT format) {
  TRect copy = r;
  return wkDrawColoredText(canvas->Handle(), text, copy, TRANSPARENT, color, -1, format);
}

void wkDrawRotatedText(TwkCanvas* canvas, const String& text, const TRect& r, TwkRotationAngle rotationAngle,
                       TColor color, UINT format) {
  if (rotationAngle == ra0) {
    wkDrawCanvasText(canvas->Canvas(), text, r, color, format);
    return;
  }
  const Integer w = r.Right - r.Left, h = r.Bottom - r.Top;
  if (w <= 0 || h <= 0) return;
  constexpr TwkRotationAngle opposite[] = {ra0, raMinus90, raPlus90, ra180};
  TOwned<TBitmap> bitmap(NewObject<TBitmap>());
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(w, h);
  BitBlt(bitmap->Canvas()->Handle(), 0, 0, w, h, canvas->Handle(), r.Left, r.Top, SRCCOPY);
  canvas->RotateBitmap(bitmap.get(), opposite[rotationAngle]);
  bitmap->Canvas()->Font()->Assign(canvas->Font());
  // The DC's text colour is the canvas font's unless a colour is given.
  bitmap->Canvas()->Font()->SetColor(color == clDefault ? static_cast<TColor>(GetTextColor(canvas->Handle())) : color);
  wkDrawCanvasText(bitmap->Canvas(), text, TRect{0, 0, bitmap->Width(), bitmap->Height()}, clDefault, format);
  canvas->RotateBitmap(bitmap.get(), rotationAngle);
  BitBlt(canvas->Handle(), r.Left, r.Top, w, h, bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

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
  MsImg32 = LoadLibrary(u"msimg32.dll");
  kit_detail::gAlphaBlend =
      MsImg32 ? ProcAs<kit_detail::TAlphaBlend>(GetProcAddress(MsImg32, "AlphaBlend")) : nullptr;
  // Form data names the bitmap classes.
  RegisterClass(TwkBitmap::StaticClass());
  RegisterClass(TwkBitmap32::StaticClass());
  const HDC dc = GetDC(nullptr);
  ScreenPixelsPerInch = TPoint{GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
  ReleaseDC(nullptr, dc);
}

void FinalizeGraphicsUnit() {
  kit_detail::GraphicsFinalizing = true;
  kit_detail::FreeGlobalCanvases();
  kit_detail::FreeWorkBitmaps();
  UnRegisterClass(TwkBitmap32::StaticClass());
  UnRegisterClass(TwkBitmap::StaticClass());
  if (MsImg32) FreeLibrary(MsImg32);
  MsImg32 = nullptr;
  kit_detail::gAlphaBlend = nullptr;
}

}  // namespace kit
