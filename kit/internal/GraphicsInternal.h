#pragma once
// What the graphics unit's sources share and no one else needs.

#include <cstdint>

#include "platform/win/Gdi.h"

namespace kit_detail {

// msimg32's AlphaBlend, nil when the library or the entry is missing.
using TAlphaBlend = BOOL (*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
extern TAlphaBlend gAlphaBlend;

// Rounds a value of 0 or more to the nearest integer, halves to even, as
// nearbyint does in the default mode, without a library call per pixel.
inline int RoundHalfEven(double x) {
  int i = static_cast<int>(x);
  const double rest = x - i;
  if (rest > 0.5 || (rest == 0.5 && (i & 1))) ++i;
  return i;
}

// Set from the start of the unit's end: the global canvases are neither
// handed out nor made again.
extern bool GraphicsFinalizing;
void FreeGlobalCanvases();
// The glyph painter's draw, image and mask bitmaps.
void FreeWorkBitmaps();

// One channel of the blend of a premultiplied source over a destination:
// k is the constant alpha / 255 and m = 1 - source alpha * k / 255, both in
// single precision.
inline uint8_t BlendChannel(uint8_t source, uint8_t dest, float k, float m) {
  const float v = static_cast<float>(source) * k + static_cast<float>(dest) * m;
  const int r = v <= 0.0f ? 0 : RoundHalfEven(v);
  return static_cast<uint8_t>(r > 255 ? 255 : r);
}

// The blend of one source colour at one constant alpha, looked up by the
// destination's channel values: what a hatch or a tint does to every pixel.
struct TBlendTable {
  uint8_t Blue[256], Green[256], Red[256], Alpha[256];
  TBlendTable(const RGBQUAD& source, uint8_t constantAlpha) {
    const float k = static_cast<float>(constantAlpha) / 255.0f;
    const float m = 1.0f - static_cast<float>(source.rgbReserved) * k / 255.0f;
    for (int d = 0; d < 256; ++d) {
      const auto dest = static_cast<uint8_t>(d);
      Blue[d] = BlendChannel(source.rgbBlue, dest, k, m);
      Green[d] = BlendChannel(source.rgbGreen, dest, k, m);
      Red[d] = BlendChannel(source.rgbRed, dest, k, m);
      Alpha[d] = BlendChannel(source.rgbReserved, dest, k, m);
    }
  }
  void Apply(RGBQUAD& q) const {
    q = RGBQUAD{Blue[q.rgbBlue], Green[q.rgbGreen], Red[q.rgbRed], Alpha[q.rgbReserved]};
  }
};

}  // namespace kit_detail
