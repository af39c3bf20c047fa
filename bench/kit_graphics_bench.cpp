// Times the component base's pixel work against a baseline of the same
// size and reports the median of the per-round ratios (BenchStats.h): every
// TransformBitmap mode and the software alpha blend against reading and
// writing back the same 512 x 512 pixels; the glyph painter against the
// system AlphaBlend of the same pixels to the same place; the Lanczos
// resize against StretchBlt in HALFTONE mode. The software blend runs last,
// with msimg32 unregistered.

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchStats.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/Startup.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"

using namespace kit;

namespace {

using bench::Ms;
using bench::Ratio;

TOwned<TwkAlphaBitmap> Picture(int size) {
  TOwned<TwkAlphaBitmap> b(TwkAlphaBitmap::CreateSize(size, size));
  TRGBColors c(static_cast<size_t>(size * size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const BYTE a = static_cast<BYTE>((x * 7 + y * 3) & 0xFF);
      c[static_cast<size_t>(y * size + x)] = RGBQUAD{BYTE(x * a / 255), BYTE(y * a / 255), BYTE(a / 2), a};
    }
  b->SetBitmapColors(c);
  b->TransparentPixels()->Add(clFuchsia);
  return b;
}

}  // namespace

int main() {
  TUnitsScope units;
  constexpr int rounds = 15;
  TOwned<TwkAlphaBitmap> picture = Picture(512);
  auto baseline = [&] {
    TRGBColors colors;
    qmGetBitmapColors(picture.get(), colors, false);
    qmSetBitmapColors(picture.get(), colors.data(), false);
  };

  const char* names[] = {"btmDingy",        "btmDirty", "btmGrayScale", "btmSetOpaque", "btmMakeMask",  "btmFade",
                         "btmDisable",      "btmCorrectBlend", "btmHatch", "btmClear", "btmResetAlpha"};
  for (int mode = btmDingy; mode <= btmResetAlpha; ++mode) {
    TOwned<TwkAlphaBitmap> work = Picture(512);
    work->DrawHatch(clNavy, clWhite, 4, 128, 64);
    const double r =
        Ratio(rounds, [&] { work->TransformBitmap(static_cast<TwkBitmapTransformationMode>(mode)); }, baseline);
    std::printf("TransformBitmap %-16s %5.2f x baseline (target <= 2)\n", names[mode], r);
  }

  for (int size : {16, 256}) {
    TOwned<TwkAlphaBitmap> image = Picture(size);
    TOwned<TCustomImageList> list(TCustomImageList::CreateSize(size, size));
    list->SetColorDepth(cd32Bit);
    list->Add(image.get(), nullptr);
    TOwned<TwkBitmap32> target(TwkBitmap32::CreateSize(size, size));
    const HDC dc = target->Canvas()->Handle();
    const TRect r{0, 0, size, size};
    const double ratio = Ratio(
        size == 16 ? rounds * 20 : rounds,
        [&] { wkDrawGlyphOrImage(dc, r, r, nullptr, list.get(), 0, idmNormal, false, nullptr, clNone); },
        [&] {
          const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
          AlphaBlend(dc, 0, 0, size, size, image->Canvas()->Handle(), 0, 0, size, size, blend);
        });
    std::printf("wkDrawGlyphOrImage %3dx%-3d     %5.2f x AlphaBlend (target <= 3)\n", size, size, ratio);
  }

  for (auto [from, to] : {std::pair{256, 512}, std::pair{512, 256}}) {
    TOwned<TwkAlphaBitmap> source = Picture(from);
    TOwned<TwkBitmap32> dest(TwkBitmap32::CreateSize(to, to));
    const double ratio = Ratio(
        rounds, [&] { wkLanczosResizeBitmap(source.get(), dest.get(), TwkResizeMode::Force); },
        [&] {
          const HDC dc = dest->Canvas()->Handle();
          const int old = SetStretchBltMode(dc, HALFTONE);
          StretchBlt(dc, 0, 0, to, to, source->Canvas()->Handle(), 0, 0, from, from, SRCCOPY);
          SetStretchBltMode(dc, old);
        });
    std::printf("wkLanczosResizeBitmap %d->%d %5.2f x HALFTONE StretchBlt (target <= 8)\n", from, to, ratio);
  }
  {
    TOwned<TwkAlphaBitmap> dest = Picture(512);
    TOwned<TwkAlphaBitmap> source = Picture(512);
    // Without msimg32 the unit binds no AlphaBlend and blends by itself.
    UnregisterModule(u"msimg32.dll");
    kit::FinalizeGraphicsUnit();
    kit::InitializeGraphicsUnit();
    const double r = Ratio(
        rounds, [&] { wkAlphaBlendBitmap(dest.get(), source.get(), dest->ClientRect(), source->ClientRect(), false); },
        baseline);
    std::printf("software wkAlphaBlendBitmap   %5.2f x baseline (target <= 2)\n", r);
  }

  return 0;
}
