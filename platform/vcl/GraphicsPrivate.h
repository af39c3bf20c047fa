#pragma once
// Shared inside the graphics unit's sources only.

#include <mutex>

#include "platform/rtl/Types.h"
#include "platform/win/Gdi.h"

namespace vcl_detail {

// Deletes a GDI object; one still selected into a device context is kept and
// deleted on a later call, once it has been deselected.
void DeleteGdiHandle(HGDIOBJ handle);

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
