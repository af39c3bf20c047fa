// The plain copies everything else uses, the alpha blend of one 32-bit
// bitmap's rectangle into another's, and the glyph painter that draws
// glyphs and list images in their six looks.

#include <algorithm>
#include <cmath>

#include "kit/gdiplus/GPImage.h"
#include "kit/graphics/Graphics.h"
#include "kit/internal/GraphicsInternal.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/ImageList.h"

namespace kit {

void wkBlitRect(HDC dest, HDC source, const TRect& destRect, DWORD rop, const TPoint& sourceTopLeft) {
  BitBlt(dest, destRect.Left, destRect.Top, destRect.Right - destRect.Left, destRect.Bottom - destRect.Top, source,
         sourceTopLeft.X, sourceTopLeft.Y, rop);
}

void wkBlitBitmap(HDC dest, TBitmap* source, const TRect& destRect, DWORD rop, const TPoint& sourceTopLeft) {
  // Palettes matter only on displays of 8 bits or fewer, which the layer
  // does not have.
  if (qmOSWin9xPlatform && GetDeviceCaps(dest, BITSPIXEL) == 32 && wkBitmapBitsPerPixel(source) < 32) {
    // The old family leaves the alpha bytes of such a copy undefined.
    TOwned<TwkAlphaBitmap> copy(TwkAlphaBitmap::CreateSize(destRect.Right - destRect.Left,
                                                           destRect.Bottom - destRect.Top));
    wkBlitRect(copy->Canvas()->Handle(), source->Canvas()->Handle(), copy->ClientRect(), SRCCOPY, sourceTopLeft);
    copy->TransformBitmap(btmResetAlpha);
    wkBlitRect(dest, copy->Canvas()->Handle(), destRect, rop);
    return;
  }
  wkBlitRect(dest, source->Canvas()->Handle(), destRect, rop, sourceTopLeft);
}

void wkFillBitmapBlack(TBitmap* bitmap) {
  RECT r{0, 0, bitmap->Width(), bitmap->Height()};
  FillRect(bitmap->Canvas()->Handle(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void wkBlendPixel(const RGBQUAD& source, RGBQUAD& dest, Byte constantAlpha) {
  const float k = static_cast<float>(constantAlpha) / 255.0f;
  const float m = 1.0f - static_cast<float>(source.rgbReserved) * k / 255.0f;
  using kit_detail::BlendChannel;
  dest = RGBQUAD{BlendChannel(source.rgbBlue, dest.rgbBlue, k, m), BlendChannel(source.rgbGreen, dest.rgbGreen, k, m),
                 BlendChannel(source.rgbRed, dest.rgbRed, k, m),
                 BlendChannel(source.rgbReserved, dest.rgbReserved, k, m)};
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
  if (!qmOSWow64 && !qmOSWin9xPlatform && kit_detail::gAlphaBlend && !smoothStretch) {
    kit_detail::gAlphaBlend(destDC, destRect.Left, destRect.Top, dw, dh, source->Canvas()->Handle(), sourceRect.Left,
                            sourceRect.Top, sw, sh, blend);
    return;
  }
  TOwned<TwkBitmap32> sourceCopy = CopyOfRect(source->Canvas()->Handle(), sourceRect);
  if (qmOSWow64) {
    // Under WOW64 the blend draws through GDI+. A 64-bit process never
    // runs there; tests set the flag.
    TOwned<TqmGPImage> image(TqmGPImage::CreateFromBitmap(sourceCopy.get()));
    TqmGPCustomPaintCanvas* canvas = qmGpBeginPaint(destDC, destRect);
    TScopeExit endPaint([&] { qmGpEndPaint(canvas); });
    canvas->SetInterpolationMode(smoothStretch ? InterpolationModeHighQualityBicubic : InterpolationModeLowQuality);
    canvas->Draw(image.get(), destRect, constantAlpha);
    return;
  }
  TOwned<TwkBitmap32> destCopy = CopyOfRect(destDC, destRect);
  // The source copy at the destination's size; a copy of that size already
  // is it.
  TOwned<TwkBitmap32> resizedCopy;
  TwkBitmap32* resized = sourceCopy.get();
  if (dw != sw || dh != sh) {
    resizedCopy.reset(TwkBitmap32::CreateSize(dw, dh, TwkBitmap32::TClearing::Clear));
    resized = resizedCopy.get();
    if (smoothStretch)
      wkLanczosResizeBitmap(sourceCopy.get(), resized, TwkResizeMode::Force);
    else
      StretchBlt(resized->Canvas()->Handle(), 0, 0, dw, dh, sourceCopy->Canvas()->Handle(), 0, 0, sw, sh, SRCCOPY);
  }
  if (!kit_detail::gAlphaBlend || !kit_detail::gAlphaBlend(destCopy->Canvas()->Handle(), 0, 0, dw, dh,
                                                         resized->Canvas()->Handle(), 0, 0, dw, dh, blend)) {
    TRGBColors over, under;
    resized->GetBitmapColors(over);
    destCopy->GetBitmapColors(under);
    if (over.size() == under.size()) {
      // wkBlendPixel, with m taken from a table of the source alphas.
      const float k = static_cast<float>(constantAlpha) / 255.0f;
      float m[256];
      for (int a = 0; a < 256; ++a) m[a] = 1.0f - static_cast<float>(a) * k / 255.0f;
      using kit_detail::BlendChannel;
      for (size_t i = 0; i < under.size(); ++i) {
        const RGBQUAD& s = over[i];
        RGBQUAD& d = under[i];
        const float mi = m[s.rgbReserved];
        d = RGBQUAD{BlendChannel(s.rgbBlue, d.rgbBlue, k, mi), BlendChannel(s.rgbGreen, d.rgbGreen, k, mi),
                    BlendChannel(s.rgbRed, d.rgbRed, k, mi), BlendChannel(s.rgbReserved, d.rgbReserved, k, mi)};
      }
      destCopy->SetBitmapColors(under);
    }
  }
  wkBlitRect(destDC, destCopy->Canvas()->Handle(), destRect, SRCCOPY);
}

UINT wkImageListDrawStyleFlags(TDrawingStyle drawingStyle, TImageType imageType) {
  constexpr UINT styles[] = {ILD_FOCUS, ILD_SELECTED, ILD_NORMAL, ILD_TRANSPARENT};
  return styles[drawingStyle] | (imageType == itMask ? ILD_MASK : 0);
}

// ---------------------------------------------------------------------------
// The glyph painter

namespace {

enum TWorkBitmap : uint8_t { wbDraw, wbImage, wbMask };
TwkAlphaBitmap* WorkBitmaps[3] = {};

// A work bitmap at the size, cleared and with no transparent colours.
TwkAlphaBitmap* WorkBitmap(TWorkBitmap which, Integer width, Integer height) {
  TwkAlphaBitmap*& bitmap = WorkBitmaps[which];
  if (!bitmap) {
    bitmap = TwkAlphaBitmap::CreateSize(width, height);
    bitmap->Clear();
  } else {
    bitmap->RefreshImage(width, height);
  }
  return bitmap;
}

// The bitmap's bits per pixel as the system keeps it.
Integer HandleBitsPerPixel(HBITMAP handle) {
  BITMAP info{};
  return GetObjectW(handle, sizeof(info), &info) ? info.bmBitsPixel : 0;
}

bool IsValidIndex(TCustomImageList* images, Integer index) {
  return images && index >= 0 && index < images->Count();
}

}  // namespace

void wkDrawGlyphOrImage(HDC dc, const TRect& imageRect, const TRect& drawRect, TBitmap* glyph,
                        TCustomImageList* images, Integer imageIndex, TwkImageDrawMode mode, bool smooth,
                        HBRUSH backgroundBrush, TColor transparentColor, TwkGlyphTransparency glyphTransparency) {
  const bool useGlyph = glyph && !glyph->Empty();
  if (!useGlyph && !IsValidIndex(images, imageIndex)) return;

  // 1, 2: the draw bitmap with what will show around the image.
  const Integer drawWidth = drawRect.Right - drawRect.Left, drawHeight = drawRect.Bottom - drawRect.Top;
  TwkAlphaBitmap* drawBitmap = WorkBitmap(wbDraw, drawWidth, drawHeight);
  if (backgroundBrush) {
    RECT all{0, 0, drawWidth, drawHeight};
    FillRect(drawBitmap->Canvas()->Handle(), &all, backgroundBrush);
  } else {
    wkBlitRect(drawBitmap->Canvas()->Handle(), dc, drawBitmap->ClientRect(), SRCCOPY,
               TPoint{drawRect.Left, drawRect.Top});
  }
  TRect target{imageRect.Left - drawRect.Left, imageRect.Top - drawRect.Top, imageRect.Right - drawRect.Left,
               imageRect.Bottom - drawRect.Top};

  // 3: the image.
  const Integer width = useGlyph ? glyph->Width() : images->Width();
  const Integer height = useGlyph ? glyph->Height() : images->Height();
  TwkAlphaBitmap* image = WorkBitmap(wbImage, width, height);
  IMAGEINFO info{};
  Integer sourceBits;
  if (useGlyph) {
    image->CopyBitmap(glyph);
    sourceBits = wkBitmapBitsPerPixel(glyph);
  } else {
    ImageList_GetImageInfo(images->Handle(), imageIndex, &info);
    const HDC listDC = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(listDC, info.hbmImage);
    wkBlitRect(image->Canvas()->Handle(), listDC, image->ClientRect(), SRCCOPY,
               TPoint{info.rcImage.left, info.rcImage.top});
    SelectObject(listDC, old);
    DeleteDC(listDC);
    sourceBits = HandleBitsPerPixel(info.hbmImage);
  }
  const bool hasAlpha = sourceBits == 32 && image->IsAlphaUsed();
  if (!hasAlpha) image->TransformBitmap(btmSetOpaque);

  // 4: the mask, white where the image is transparent.
  TwkAlphaBitmap* mask = WorkBitmap(wbMask, width, height);
  mask->CopyBitmap(image);
  if (!hasAlpha) {
    if (!useGlyph && info.hbmMask) {
      TOwned<TwkAlphaBitmap> listMask(TwkAlphaBitmap::CreateSize(width, height));
      const HDC maskDC = CreateCompatibleDC(nullptr);
      const HGDIOBJ old = SelectObject(maskDC, info.hbmMask);
      wkBlitRect(listMask->Canvas()->Handle(), maskDC, listMask->ClientRect(), SRCCOPY,
                 TPoint{info.rcImage.left, info.rcImage.top});
      SelectObject(maskDC, old);
      DeleteDC(maskDC);
      listMask->TransformBitmap(btmCorrectBlend);
      mask->Filter(listMask.get());
    }
    if (transparentColor != clNone) mask->TransparentPixels()->Add(transparentColor);
    if (glyphTransparency == TwkGlyphTransparency::UseGlyphColor && useGlyph)
      mask->TransparentPixels()->Add(glyph->TransparentColor());
  }
  mask->TransformBitmap(btmMakeMask);
  image->Filter(mask);

  // 5: the look.
  Byte opacity = 255;
  switch (mode) {
    case idmDisabled:
      if (hasAlpha) {
        image->TransformBitmap(btmDisable);
        opacity = 151;
      } else {
        image->TransformBitmap(btmDirty);
        image->DrawShadow(mask, 1, clBtnHighlight, false);
      }
      break;
    case idmFaded:
      image->TransformBitmap(btmFade);
      opacity = 64;
      break;
    case idmGrayScale: image->TransformBitmap(btmGrayScale); break;
    case idmDingy: image->TransformBitmap(btmDingy); break;
    case idmShadowed:
      image->DrawShadow(mask, 2, clBtnShadow, true);
      target = TRect{target.Left - 1, target.Top - 1, target.Right + 1, target.Bottom + 1};
      break;
    case idmNormal: break;
  }

  // 6, 7
  image->AlphaBlend(drawBitmap, target, smooth, opacity);
  wkBlitBitmap(dc, drawBitmap, drawRect, SRCCOPY);
}

void wkDrawHatchOverRect(HDC dc, const TRect& r, TColor color1, TColor color2, Byte step, Byte alpha1,
                         Byte alpha2) {
  TOwned<TwkAlphaBitmap> bitmap(TwkAlphaBitmap::CreateSize(r.Right - r.Left, r.Bottom - r.Top));
  wkBlitRect(bitmap->Canvas()->Handle(), dc, bitmap->ClientRect(), SRCCOPY, TPoint{r.Left, r.Top});
  bitmap->DrawHatch(color1, color2, step, alpha1, alpha2);
  wkBlitRect(dc, bitmap->Canvas()->Handle(), r, SRCCOPY);
}

}  // namespace kit

namespace kit_detail {

void FreeWorkBitmaps() {
  for (kit::TwkAlphaBitmap*& bitmap : kit::WorkBitmaps) FreeAndNil(bitmap);
}

}  // namespace kit_detail
