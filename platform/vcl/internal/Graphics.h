#pragma once
// Shared inside the graphics unit's sources only.

#include <functional>
#include <mutex>

#include "platform/rtl/Forward.h"
#include "platform/rtl/Types.h"
#include "platform/win/Gdi.h"

namespace vcl_detail {

// Deletes a GDI object; one still selected into a device context is kept and
// deleted on a later call, once it has been deselected.
void DeleteGdiHandle(HGDIOBJ handle);

// A pixel 0xAARRGGBB with its colour multiplied by its alpha, as
// AlphaBlend takes it, and back (a clear pixel comes back black).
inline uint32_t Premultiplied(uint32_t px) {
  uint32_t a = px >> 24;
  auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul((px >> 16) & 0xFF) << 16) | (mul((px >> 8) & 0xFF) << 8) | mul(px & 0xFF);
}
inline uint32_t Unpremultiplied(uint32_t px) {
  uint32_t a = px >> 24;
  if (!a) return 0;
  auto un = [a](uint32_t c) { return c * 255 + a / 2 >= 255 * a ? 255u : (c * 255 + a / 2) / a; };
  return (a << 24) | (un((px >> 16) & 0xFF) << 16) | (un((px >> 8) & 0xFF) << 8) | un(px & 0xFF);
}

// What `write` puts into a stream, as bytes: form data is compared so.
TBytes WrittenBytes(const std::function<void(TStream*)>& write);

// A top-down DIB section of 24 or 32 bits and its pixels; raises
// EOutOfResources when it cannot be made.
HBITMAP NewTopDownDib(int width, int height, int bits, void** pixels);

inline RECT ToRECT(const TRect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }
inline TRect ToTRect(const RECT& r) { return TRect{r.left, r.top, r.right, r.bottom}; }

// A 32-bit top-down DIB section of the size, its bits and a memory DC that
// has it selected; everything goes with the object.
class TDibSurface {
 public:
  TDibSurface(int width, int height);
  ~TDibSurface();
  TDibSurface(const TDibSurface&) = delete;
  TDibSurface& operator=(const TDibSurface&) = delete;
  bool Valid() const { return FBits != nullptr; }
  HDC DC() const { return FDC; }
  HBITMAP Bitmap() const { return FBitmap; }
  uint32_t* Row(int y) const { return FBits + static_cast<size_t>(y) * static_cast<size_t>(FWidth); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Multiplies every pixel's colour by its alpha, as AlphaBlend expects.
  void Premultiply();

 private:
  int FWidth, FHeight;
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOld = nullptr;
  uint32_t* FBits = nullptr;
};

}  // namespace vcl_detail
