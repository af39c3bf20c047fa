// Times drawing and decoding through GDI+ against the window layer's own
// calls on the same pixels and reports the median of the per-round ratios
// (BenchStats.h): TqmGPImage::StretchDraw of a 256 x 256 alpha image at
// alpha 128 against AlphaBlend of the same pixels (constant 128,
// AC_SRC_ALPHA); a TqmPNGImage load and GetAsBitmap of a 256 x 256 PNG
// against DecodePng of the same bytes.

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchStats.h"
#include "kit/gdiplus/GPImage.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Gdi.h"
#include "platform/win/Png.h"

using namespace kit;

namespace {

using bench::Ms;
using bench::Ratio;

constexpr int Size = 256;

// Premultiplied pixels with every alpha from 0 to 255 across the picture.
TRGBColors Pixels() {
  TRGBColors c(static_cast<size_t>(Size) * Size);
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      const BYTE a = static_cast<BYTE>((x * 7 + y * 3) & 0xFF);
      RGBQUAD& q = c[static_cast<size_t>(y) * Size + x];
      q.rgbBlue = static_cast<BYTE>(x * a / 255);
      q.rgbGreen = static_cast<BYTE>(y * a / 255);
      q.rgbRed = static_cast<BYTE>(a / 2);
      q.rgbReserved = a;
    }
  return c;
}

HBITMAP Dib(const TRGBColors& pixels, HDC* dc) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = Size;
  bi.bmiHeader.biHeight = -Size;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!pixels.empty()) std::memcpy(bits, pixels.data(), pixels.size() * 4);
  *dc = CreateCompatibleDC(nullptr);
  SelectObject(*dc, h);
  return h;
}

}  // namespace

int main() {
  TUnitsScope units;
  constexpr int rounds = 31;
  const TRGBColors pixels = Pixels();
  HDC sourceDC, targetDC;
  HBITMAP source = Dib(pixels, &sourceDC);
  HBITMAP target = Dib({}, &targetDC);

  TOwned<TqmGPImage> image(TqmGPImage::CreateFromBits(Size, Size, pixels, true));
  image->Handle();
  const TRect all = Rect(0, 0, Size, Size);
  const double draw = Ratio(
      rounds, [&] { image->StretchDraw(targetDC, all, 128); },
      [&] {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 128, AC_SRC_ALPHA};
        AlphaBlend(targetDC, 0, 0, Size, Size, sourceDC, 0, 0, Size, Size, blend);
      });
  std::printf("TqmGPImage::StretchDraw 256x256 alpha 128 %5.2f x AlphaBlend (target <= 2)\n", draw);

  // The same picture as PNG, with straight alpha.
  TBytes png;
  {
    HDC dc;
    TRGBColors straight = pixels;
    for (RGBQUAD& q : straight)
      if (q.rgbReserved) {
        q.rgbBlue = static_cast<BYTE>(std::min(255, q.rgbBlue * 255 / q.rgbReserved));
        q.rgbGreen = static_cast<BYTE>(std::min(255, q.rgbGreen * 255 / q.rgbReserved));
        q.rgbRed = static_cast<BYTE>(std::min(255, q.rgbRed * 255 / q.rgbReserved));
      }
    HBITMAP h = Dib(straight, &dc);
    png = EncodePng(h, true);
    DeleteDC(dc);
    DeleteObject(h);
  }
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  stream->WriteBuffer(png.data(), static_cast<Integer>(png.size()));
  const double decode = Ratio(
      rounds,
      [&] {
        TOwned<TqmPNGImage> p = MakeOwned<TqmPNGImage>();
        stream->SetPosition(0);
        p->LoadFromStream(stream.get());
        TOwned<TBitmap> b(p->GetAsBitmap());
      },
      [&] { DeleteObject(DecodePng(png.data(), png.size())); });
  std::printf("TqmPNGImage load + GetAsBitmap 256x256 %5.2f x DecodePng (target <= 1.5)\n", decode);

  DeleteDC(sourceDC);
  DeleteDC(targetDC);
  DeleteObject(source);
  DeleteObject(target);
  return 0;
}
