// The plain copies everything else uses, and the alpha blend of one 32-bit
// bitmap's rectangle into another's.

#include <algorithm>
#include <cmath>

#include "kit/graphics/Graphics.h"
#include "kit/internal/GraphicsInternal.h"
#include "platform/win/Gdi.h"

namespace kit {

void wkBlitRect(HDC dest, HDC source, const TRect& destRect, DWORD rop, const TPoint& sourceTopLeft) {
  BitBlt(dest, destRect.Left, destRect.Top, destRect.Right - destRect.Left, destRect.Bottom - destRect.Top, source,
         sourceTopLeft.X, sourceTopLeft.Y, rop);
}

void wkBlitBitmap(HDC dest, TBitmap* source, const TRect& destRect, DWORD rop, const TPoint& sourceTopLeft) {
  // Palettes matter only on 8-bit displays, which the layer does not have.
  wkBlitRect(dest, source->Canvas()->Handle(), destRect, rop, sourceTopLeft);
}

void wkFillBitmapBlack(TBitmap* bitmap) {
  RECT r{0, 0, bitmap->Width(), bitmap->Height()};
  FillRect(bitmap->Canvas()->Handle(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void wkBlendPixel(const RGBQUAD& source, RGBQUAD& dest, Byte constantAlpha) {
  const float k = static_cast<float>(constantAlpha) / 255.0f;
  const float m = 1.0f - static_cast<float>(source.rgbReserved) * k / 255.0f;
  // nearbyint rounds halves to even.
  auto mix = [&](BYTE s, BYTE d) {
    const float v = std::nearbyint(static_cast<float>(s) * k + static_cast<float>(d) * m);
    return static_cast<BYTE>(std::clamp(v, 0.0f, 255.0f));
  };
  dest = RGBQUAD{mix(source.rgbBlue, dest.rgbBlue), mix(source.rgbGreen, dest.rgbGreen),
                 mix(source.rgbRed, dest.rgbRed), mix(source.rgbReserved, dest.rgbReserved)};
}

namespace {

bool IsEmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// A black 32-bit bitmap of the rectangle's size with the DC's rectangle in it.
TOwned<TwkBitmap32> CopyOfRect(HDC dc, const TRect& r) {
  TOwned<TwkBitmap32> copy(TwkBitmap32::CreateSize(r.Right - r.Left, r.Bottom - r.Top, TwkBitmap32::TClearing::Clear));
  wkBlitRect(copy->Canvas()->Handle(), dc, copy->ClientRect(), SRCCOPY, TPoint{r.Left, r.Top});
  return copy;
}

}  // namespace

void wkAlphaBlendBitmap(TwkBitmap32* dest, TwkBitmap32* source, const TRect& destRect, const TRect& sourceRect,
                        bool smooth, Byte constantAlpha) {
  if (IsEmptyRect(destRect) || IsEmptyRect(sourceRect)) return;
  const Integer dw = destRect.Right - destRect.Left, dh = destRect.Bottom - destRect.Top;
  const Integer sw = sourceRect.Right - sourceRect.Left, sh = sourceRect.Bottom - sourceRect.Top;
  const bool smoothStretch = smooth && (dw != sw || dh != sh);
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
  const HDC destDC = dest->Canvas()->Handle();
  // Under WOW64 the blend is meant to draw through GDI+, which the GDI+ unit
  // brings; until then that case takes the software blend below. A 64-bit
  // process never runs under WOW64.
  if (!qmOSWow64 && !qmOSWin9xPlatform && kit_detail::gAlphaBlend && !smoothStretch) {
    kit_detail::gAlphaBlend(destDC, destRect.Left, destRect.Top, dw, dh, source->Canvas()->Handle(), sourceRect.Left,
                            sourceRect.Top, sw, sh, blend);
    return;
  }
  TOwned<TwkBitmap32> sourceCopy = CopyOfRect(source->Canvas()->Handle(), sourceRect);
  TOwned<TwkBitmap32> destCopy = CopyOfRect(destDC, destRect);
  TOwned<TwkBitmap32> resized(TwkBitmap32::CreateSize(dw, dh, TwkBitmap32::TClearing::Clear));
  if (smoothStretch) {
    wkLanczosResizeBitmap(sourceCopy.get(), resized.get(), TwkResizeMode::Force);
  } else {
    StretchBlt(resized->Canvas()->Handle(), 0, 0, dw, dh, sourceCopy->Canvas()->Handle(), 0, 0, sw, sh, SRCCOPY);
  }
  if (!kit_detail::gAlphaBlend || !kit_detail::gAlphaBlend(destCopy->Canvas()->Handle(), 0, 0, dw, dh,
                                                         resized->Canvas()->Handle(), 0, 0, dw, dh, blend)) {
    TRGBColors over, under;
    resized->GetBitmapColors(over);
    destCopy->GetBitmapColors(under);
    if (over.size() == under.size()) {
      for (size_t i = 0; i < under.size(); ++i) wkBlendPixel(over[i], under[i], constantAlpha);
      destCopy->SetBitmapColors(under);
    }
  }
  wkBlitRect(destDC, destCopy->Canvas()->Handle(), destRect, SRCCOPY);
}

}  // namespace kit
