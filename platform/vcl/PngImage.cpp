/*
 * Holds a PNG picture as a 32-bit bitmap with straight alpha, next to the file bytes it was
 * decoded from. Loading, assigning and resizing each build a fresh bitmap first and then hand it
 * to SetImage, which swaps it in, measures it and announces the change. Drawing goes through
 * Blend, which works from a second, premultiplied bitmap made on demand. Saving prefers the kept
 * file bytes and encodes the pixels only when there are none.
 */
#include "platform/vcl/PngImage.h"

#include <cstring>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/GraphicsDib.h"
#include "platform/vcl/internal/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Png.h"

using vcl_detail::DeleteGdiHandle;

namespace {

HBITMAP NewPixels(Integer width, Integer height, uint32_t** bits) {
  void* p = nullptr;
  HBITMAP h = vcl_detail::NewTopDownDib(width, height, 32, &p);
  *bits = static_cast<uint32_t*>(p);
  return h;
}

// GetObjectW fills a whole DIBSECTION only for a DIB section; for a plain bitmap it returns a
// smaller size, and the answer here is nullptr.
uint32_t* BitsOf(HBITMAP h) {
  DIBSECTION ds;
  if (!h || GetObjectW(h, sizeof ds, &ds) != sizeof ds) return nullptr;
  return static_cast<uint32_t*>(ds.dsBm.bmBits);
}

}  // namespace

TPngImage::~TPngImage() {
  if (FBitmap) DeleteGdiHandle(FBitmap);
  if (FPremultiplied) DeleteGdiHandle(FPremultiplied);
}

uint32_t* TPngImage::Bits() const { return BitsOf(FBitmap); }

// Takes ownership of `bitmap` and frees the old one, so callers must finish copying from the old
// pixels before the call. `data` must be the PNG bytes of exactly these pixels, or empty, because
// SaveToStream writes it out as it stands.
void TPngImage::SetImage(HBITMAP bitmap, TBytes data) {
  if (FBitmap) DeleteGdiHandle(FBitmap);
  if (FPremultiplied) DeleteGdiHandle(FPremultiplied);
  FPremultiplied = nullptr;
  FBitmap = bitmap;
  FData = std::move(data);
  FWidth = FHeight = 0;
  FHasAlpha = false;
  if (FBitmap) {
    BITMAP bm;
    GetObjectW(FBitmap, sizeof bm, &bm);
    FWidth = bm.bmWidth;
    FHeight = std::abs(bm.bmHeight);
    GdiFlush();
    const uint32_t* px = Bits();
    // Stops at the first pixel whose alpha is below 255: 0x80FF0000 >> 24 is 0x80, so the picture
    // has alpha.
    for (size_t i = 0, n = static_cast<size_t>(FWidth) * FHeight; i < n && !FHasAlpha; ++i)
      FHasAlpha = (px[i] >> 24) != 0xFF;
  }
  FTransparent = FHasAlpha;
  // Comes last, so that whoever is notified sees size, pixels and alpha flag already in agreement.
  Changed(this);
}

uint32_t TPngImage::Pixel(Integer x, Integer y) const {
  if (!FBitmap || x < 0 || y < 0 || x >= FWidth || y >= FHeight) return 0;
  GdiFlush();
  return Bits()[static_cast<size_t>(y) * FWidth + x];
}

void TPngImage::SetSize(Integer width, Integer height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == FWidth && height == FHeight) return;
  // One zero side empties the whole picture, and both sides then read 0. Setting only the width of
  // an empty picture therefore leaves it empty, since its height is still 0.
  if (width == 0 || height == 0) {
    SetImage(nullptr, {});
    return;
  }
  uint32_t* dest;
  HBITMAP fresh = NewPixels(width, height, &dest);
  std::memset(dest, 0, static_cast<size_t>(width) * height * 4);
  if (FBitmap) {
    GdiFlush();
    const uint32_t* src = Bits();
    // Row by row, because the two widths may differ: going from 4 to 6 pixels wide, row 1 moves
    // from index 4 to index 6.
    for (Integer y = 0; y < std::min(height, FHeight); ++y)
      std::memcpy(dest + static_cast<size_t>(y) * width, src + static_cast<size_t>(y) * FWidth,
                  4 * static_cast<size_t>(std::min(width, FWidth)));
  }
  // The old file bytes no longer match the pixels, so they are dropped and the next save encodes
  // anew.
  SetImage(fresh, {});
}

// Reads from the stream's current position to its end, so nothing may follow the PNG. Decoding
// goes into a local handle, and the old picture is replaced only once that has succeeded.
void TPngImage::LoadFromStream(TStream* stream) {
  Int64 rest = stream->Size() - stream->Position();
  if (rest <= 0 || rest > MaxInt) throw EInvalidGraphic(SInvalidPng);
  TBytes data(static_cast<size_t>(rest));
  stream->ReadBuffer(data.data(), static_cast<Integer>(rest));
  HBITMAP bitmap = DecodePng(data.data(), data.size());
  if (!bitmap) throw EInvalidGraphic(SInvalidPng);
  SetImage(bitmap, std::move(data));
}

void TPngImage::SaveToStream(TStream* stream) {
  if (!FBitmap) return;
  TBytes bytes = !FData.empty() ? FData : EncodePng(FBitmap, true);
  stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

void TPngImage::LoadFromResourceName(const void* instance, const String& resName) {
  TOwned<TResourceStream> stream = MakeOwned<TResourceStream>(instance, resName, u"RCDATA");
  LoadFromStream(stream.get());
}

void TPngImage::Assign(TPersistent* source) {
  if (!source) {
    SetImage(nullptr, {});
    return;
  }
  if (auto* png = dynamic_cast<TPngImage*>(source)) {
    if (png == this) return;
    HBITMAP copy = nullptr;
    if (png->FBitmap) {
      uint32_t* dest;
      copy = NewPixels(png->FWidth, png->FHeight, &dest);
      GdiFlush();
      std::memcpy(dest, png->Bits(), static_cast<size_t>(png->FWidth) * png->FHeight * 4);
    }
    // The file bytes go along with the pixels, so the copy saves the same PNG as its source.
    SetImage(copy, png->FData);
    return;
  }
  if (auto* bmp = dynamic_cast<TBitmap*>(source)) {
    if (bmp->Empty()) {
      SetImage(nullptr, {});
      return;
    }
    // The bitmap's own alpha counts only where it says it has one.
    uint32_t* dest;
    HBITMAP copy = NewPixels(bmp->Width(), bmp->Height(), &dest);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, copy);
    // Lets GDI convert whatever pixel format the source has into the 32-bit copy.
    BitBlt(dc, 0, 0, bmp->Width(), bmp->Height(), bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    // GDI may batch its drawing; without the flush the loop below could read pixels the blit has
    // not written yet.
    GdiFlush();
    size_t n = static_cast<size_t>(bmp->Width()) * bmp->Height();
    bool alpha = bmp->PixelFormat() == pf32bit && bmp->AlphaFormat() != afIgnored;
    for (size_t i = 0; i < n; ++i) {
      uint32_t px = dest[i], a = px >> 24;
      // Without a meaningful alpha channel the top byte is forced to 255; a leftover 0 there would
      // make the pixel invisible.
      if (!alpha) {
        dest[i] = px | 0xFF000000;
      } else if (bmp->AlphaFormat() == afPremultiplied && a) {
        // Pixels with alpha 0 are skipped, as no colour can be recovered from them by dividing by
        // alpha.
        dest[i] = Unpremultiplied(px);
      }
    }
    SetImage(copy, {});
    return;
  }
  TGraphic::Assign(source);
}

void TPngImage::AssignTo(TPersistent* dest) {
  if (auto* bmp = dynamic_cast<TBitmap*>(dest)) {
    // A 32-bit bitmap that keeps the alpha channel.
    bmp->Assign(nullptr);
    bmp->SetPixelFormat(pf32bit);
    bmp->SetSize(FWidth, FHeight);
    GdiFlush();
    // Goes through ScanLine for each row, so the copy does not depend on how the target lays out
    // its rows.
    for (Integer y = 0; y < FHeight; ++y)
      std::memcpy(bmp->ScanLine(y), Bits() + static_cast<size_t>(y) * FWidth, 4 * static_cast<size_t>(FWidth));
    bmp->SetAlphaFormat(FHasAlpha ? afDefined : afIgnored);
    return;
  }
  TGraphic::AssignTo(dest);
}

void TPngImage::Blend(TCanvas* canvas, const TRect& rect, Byte opacity) {
  if (!FBitmap) return;
  // AlphaBlend expects colours already multiplied by alpha: 0x80FF0000 becomes 0x80800000. The
  // result is kept for later draws until SetImage discards it.
  if (!FPremultiplied) {
    uint32_t* dest;
    FPremultiplied = NewPixels(FWidth, FHeight, &dest);
    GdiFlush();
    const uint32_t* src = Bits();
    for (size_t i = 0, n = static_cast<size_t>(FWidth) * FHeight; i < n; ++i) dest[i] = Premultiplied(src[i]);
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FPremultiplied);
  // `opacity` scales each pixel's own alpha: at 128, a pixel of alpha 128 covers about a quarter
  // of what lies below.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
  AlphaBlend(canvas->Handle(), rect.Left, rect.Top, rect.Width(), rect.Height(), dc, 0, 0, FWidth, FHeight, blend);
  SelectObject(dc, old);
  DeleteDC(dc);
}

void TPngImage::Draw(TCanvas* canvas, const TRect& rect) { Blend(canvas, rect, 255); }

void TPngImage::DrawTransparent(TCanvas* canvas, const TRect& rect, Byte opacity) { Blend(canvas, rect, opacity); }

void InitializePngImageUnit() {
  TPicture::RegisterFileFormat(u"png", SVPng, TPngImage::StaticClass());
  RegisterClass(TPngImage::StaticClass());
}

void FinalizePngImageUnit() {
  TPicture::UnregisterGraphicClass(TPngImage::StaticClass());
  UnRegisterClass(TPngImage::StaticClass());
}

QM_CLASS_IMPL(TPngImage)
