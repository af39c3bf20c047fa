// The smooth resize of 32-bit bitmaps: a separable Lanczos3 filter in 8-bit
// fixed point, the four channels alike, so premultiplied pixels stay so.

#include <cmath>
#include <numbers>
#include <vector>

#include "kit/core/Core.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace kit {

namespace {

float Sinc(float x) {
  if (x == 0.0f) return 1.0f;
  const float px = std::numbers::pi_v<float> * x;
  return std::sin(px) / px;
}

float Lanczos3(float x) {
  x = std::fabs(x);
  if (x >= 3.0f) return 0.0f;
  return Sinc(x) * Sinc(x / 3.0f);
}

// The source index a filter tap reads. The edges mirror (-j on the left,
// 2S - 1 - j on the right); a tap further out than one source length, as
// wide filters over narrow sources have, mirrors again until it lands
// inside. The two mirrors repeat with period 2S - 1, which folds any index
// in one step (a 1-pixel source always reads its pixel).
Integer MirroredIndex(Integer j, Integer size) {
  if (j >= 0 && j < size) return j;
  const Integer period = 2 * size - 1;
  j %= period;
  if (j < 0) j += period;
  return j < size ? j : period - j;
}

struct TContribution {
  Integer Index;
  Integer Weight;
};
using TContributions = std::vector<std::vector<TContribution>>;

// One dimension's filter: for each destination index the source indices and
// their integer weights (about 256 in sum; not normalised).
TContributions BuildContributions(Integer sourceSize, Integer destSize) {
  const float scale = (sourceSize == 1 || destSize == 1)
                          ? static_cast<float>(destSize) / static_cast<float>(sourceSize)
                          : static_cast<float>(destSize - 1) / static_cast<float>(sourceSize - 1);
  const float width = scale >= 1.0f ? 1.0f : 1.0f / scale;
  const float support = 3.0f * width;
  TContributions result(static_cast<size_t>(destSize));
  for (Integer i = 0; i < destSize; ++i) {
    const float centre = static_cast<float>(i) / scale;
    auto& taps = result[static_cast<size_t>(i)];
    taps.reserve(static_cast<size_t>(2.0f * support + 1.0f));
    const auto first = static_cast<Integer>(std::floor(centre - support));
    const auto last = static_cast<Integer>(std::ceil(centre + support));
    for (Integer j = first; j <= last; ++j) {
      // nearbyint rounds halves to even, as the filter's weights always have.
      const auto weight = static_cast<Integer>(
          std::nearbyint(Lanczos3((centre - static_cast<float>(j)) / width) / width * 256.0f));
      if (weight != 0) taps.push_back(TContribution{MirroredIndex(j, sourceSize), weight});
    }
  }
  return result;
}

uint8_t ClampChannel(Integer sum) {
  if (sum < 0) return 0;
  if (sum >= 65536) return 255;
  return static_cast<uint8_t>(sum / 256);
}

// The weighted sum of `taps` over pixels `stride` apart from `base`.
RGBQUAD Filter(const std::vector<TContribution>& taps, const RGBQUAD* base, size_t stride) {
  Integer b = 0, g = 0, r = 0, a = 0;
  for (const TContribution& tap : taps) {
    const RGBQUAD& p = base[static_cast<size_t>(tap.Index) * stride];
    b += p.rgbBlue * tap.Weight;
    g += p.rgbGreen * tap.Weight;
    r += p.rgbRed * tap.Weight;
    a += p.rgbReserved * tap.Weight;
  }
  return RGBQUAD{ClampChannel(b), ClampChannel(g), ClampChannel(r), ClampChannel(a)};
}

void SystemResize(TBitmap* source, TBitmap* dest) {
  const HDC dc = dest->Canvas()->Handle();
  const int previousMode = SetStretchBltMode(dc, HALFTONE);
  StretchBlt(dc, 0, 0, dest->Width(), dest->Height(), source->Canvas()->Handle(), 0, 0, source->Width(),
             source->Height(), SRCCOPY);
  SetStretchBltMode(dc, previousMode);
}

void LanczosResize(TBitmap* source, TBitmap* dest) {
  const Integer sw = source->Width(), sh = source->Height();
  const Integer dw = dest->Width(), dh = dest->Height();
  TRGBColors pixels;
  if (!qmGetBitmapColors(source, pixels, false)) return;

  const TContributions columns = BuildContributions(sw, dw);
  std::vector<RGBQUAD> between(static_cast<size_t>(dw) * static_cast<size_t>(sh));
  for (Integer y = 0; y < sh; ++y) {
    const RGBQUAD* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(sw);
    RGBQUAD* out = between.data() + static_cast<size_t>(y) * static_cast<size_t>(dw);
    for (Integer x = 0; x < dw; ++x) out[x] = Filter(columns[static_cast<size_t>(x)], row, 1);
  }

  const TContributions rows = BuildContributions(sh, dh);
  std::vector<RGBQUAD> result(static_cast<size_t>(dw) * static_cast<size_t>(dh));
  for (Integer y = 0; y < dh; ++y) {
    const auto& taps = rows[static_cast<size_t>(y)];
    RGBQUAD* out = result.data() + static_cast<size_t>(y) * static_cast<size_t>(dw);
    for (Integer x = 0; x < dw; ++x) out[x] = Filter(taps, between.data() + x, static_cast<size_t>(dw));
  }
  qmSetBitmapColors(dest, result.data(), false);
}

}  // namespace

void wkLanczosResizeBitmap(TBitmap* source, TBitmap* dest, TwkResizeMode mode) {
  if (source->Width() == 0 || source->Height() == 0 || dest->Width() == 0 || dest->Height() == 0) return;
  source->Canvas()->Lock();
  dest->Canvas()->Lock();
  TScopeExit unlock([&] {
    dest->Canvas()->Unlock();
    source->Canvas()->Unlock();
  });
  if (qmOSNTPlatform && mode != TwkResizeMode::Force)
    SystemResize(source, dest);
  else
    LanczosResize(source, dest);
}

}  // namespace kit
