// The plain copies everything else uses, the alpha blend of one 32-bit
// bitmap's rectangle into another's, and the glyph painter that draws
// glyphs and list images in their six looks.

#include <emmintrin.h>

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

// wkBlendPixel over a row, with m taken from a table of the source alphas:
// each channel is s * k + d * m in single precision, rounded half to even
// and held to 0..255, four channels to a vector.
void BlendRow(const RGBQUAD* source, RGBQUAD* dest, size_t count, float k, const float (&m)[256]) {
  const __m128i zero = _mm_setzero_si128();
  const __m128 kk = _mm_set1_ps(k);
  auto channels = [zero](__m128i pixel) { return _mm_cvtepi32_ps(_mm_unpacklo_epi16(pixel, zero)); };
  size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const __m128i s = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(source + i)), zero);
    const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dest + i)), zero);
    const __m128 v0 =
        _mm_add_ps(_mm_mul_ps(channels(s), kk), _mm_mul_ps(channels(d), _mm_set1_ps(m[source[i].rgbReserved])));
    const __m128 v1 =
        _mm_add_ps(_mm_mul_ps(channels(_mm_unpackhi_epi64(s, s)), kk),
                   _mm_mul_ps(channels(_mm_unpackhi_epi64(d, d)), _mm_set1_ps(m[source[i + 1].rgbReserved])));
    const __m128i r = _mm_packs_epi32(_mm_cvtps_epi32(v0), _mm_cvtps_epi32(v1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest + i), _mm_packus_epi16(r, r));
  }
  using kit_detail::BlendChannel;
  for (; i < count; ++i) {
    const RGBQUAD& s = source[i];
    RGBQUAD& d = dest[i];
    const float mi = m[s.rgbReserved];
    d = RGBQUAD{BlendChannel(s.rgbBlue, d.rgbBlue, k, mi), BlendChannel(s.rgbGreen, d.rgbGreen, k, mi),
                BlendChannel(s.rgbRed, d.rgbRed, k, mi), BlendChannel(s.rgbReserved, d.rgbReserved, k, mi)};
  }
}

// Whether what is drawn on the bitmap's canvas lands on its pixels as they
// lie: no clip and no moved origin.
bool DrawsAsStored(TwkBitmap32* bitmap) {
  const HDC dc = bitmap->Canvas()->Handle();
  POINT viewport{}, window{};
  RECT clip{};
  return GetViewportOrgEx(dc, &viewport) && viewport.x == 0 && viewport.y == 0 && GetWindowOrgEx(dc, &window) &&
         window.x == 0 && window.y == 0 && GetClipBox(dc, &clip) == SIMPLEREGION && clip.left == 0 && clip.top == 0 &&
         clip.right == bitmap->Width() && clip.bottom == bitmap->Height();
}

// The first pixel of each row of a 32-bit bitmap, from the top.
struct TRows {
  uint8_t* First = nullptr;
  ptrdiff_t Stride = 0;
  explicit TRows(TwkBitmap32* bitmap) {
    First = static_cast<uint8_t*>(bitmap->ScanLine(0));
    Stride = bitmap->Height() > 1 ? static_cast<uint8_t*>(bitmap->ScanLine(1)) - First : 0;
  }
  RGBQUAD* Row(Integer y) const { return reinterpret_cast<RGBQUAD*>(First + Stride * y); }
};

// The software blend of two different bitmaps of one size of rectangle,
// straight on their pixels: what the copies of the rectangles would give,
// a source pixel outside the source bitmap counting as transparent black
// and a destination pixel outside the destination bitmap not kept.
void BlendInPlace(TwkBitmap32* dest, TwkBitmap32* source, const TRect& destRect, const TRect& sourceRect,
                  Byte constantAlpha) {
  const float k = static_cast<float>(constantAlpha) / 255.0f;
  float m[256];
  for (int a = 0; a < 256; ++a) m[a] = 1.0f - static_cast<float>(a) * k / 255.0f;
  // The part of the rectangle that lies inside both bitmaps; a pixel over
  // a transparent black source keeps its value (d * 1 is d).
  const Integer dx = sourceRect.Left - destRect.Left, dy = sourceRect.Top - destRect.Top;
  const Integer left = std::max({destRect.Left, 0, -dx}), top = std::max({destRect.Top, 0, -dy});
  const Integer right = std::min({destRect.Right, dest->Width(), source->Width() - dx});
  const Integer bottom = std::min({destRect.Bottom, dest->Height(), source->Height() - dy});
  if (left >= right || top >= bottom) return;
  const TRows destRows(dest), sourceRows(source);
  for (Integer y = top; y < bottom; ++y)
    BlendRow(sourceRows.Row(y + dy) + left + dx, destRows.Row(y) + left, static_cast<size_t>(right - left), k, m);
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
  // Without a system blend and without a stretch, the pixels blend where
  // they lie, sparing the copies of both rectangles.
  if (!kit_detail::gAlphaBlend && dw == sw && dh == sh && dest != source && DrawsAsStored(dest) &&
      DrawsAsStored(source)) {
    BlendInPlace(dest, source, destRect, sourceRect, constantAlpha);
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
      const float k = static_cast<float>(constantAlpha) / 255.0f;
      float m[256];
      for (int a = 0; a < 256; ++a) m[a] = 1.0f - static_cast<float>(a) * k / 255.0f;
      BlendRow(over.data(), under.data(), under.size(), k, m);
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

// Whether any pixel of a 32-bit bitmap has alpha, read where the pixels lie.
bool UsesAlpha(TwkBitmap32* bitmap) {
  if (bitmap->Empty()) return false;
  const TRows rows(bitmap);
  for (Integer y = 0; y < bitmap->Height(); ++y) {
    const RGBQUAD* row = rows.Row(y);
    for (Integer x = 0; x < bitmap->Width(); ++x)
      if (row[x].rgbReserved != 0) return true;
  }
  return false;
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
  const bool hasAlpha = sourceBits == 32 && UsesAlpha(image);
  if (!hasAlpha) image->TransformBitmap(btmSetOpaque);

  // 4: the mask, white where the image is transparent. An alpha image with
  // no transparent colour to add is transparent only where its pixels are
  // 0 already, so filtering by the mask would change none of them: only
  // the shadowed look needs the mask then.
  TwkAlphaBitmap* mask = WorkBitmap(wbMask, width, height);
  if (!hasAlpha || mode == idmShadowed) {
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
  }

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
