// Feeds arbitrary bytes to the PNG reader. Bytes that are not a picture, or
// a picture larger than we ever draw, must answer nil; anything else (a
// crash, a leaked handle or block of memory, a hang, a huge allocation for
// a small input) is a fault. What loads must write and read back to the
// same pixels.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/win/Gdi.h"
#include "platform/win/GdiObjects.h"
#include "platform/win/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t before = gdi::ObjectCount();
  HBITMAP bmp = DecodePng(data, size);
  if (!bmp) {
    if (gdi::ObjectCount() != before) std::abort();  // a refused picture left a handle
    return 0;
  }
  gdi::BitmapObj* b = gdi::GetBitmap(bmp);
  if (!b || b->surface.width <= 0 || b->surface.height <= 0) std::abort();
  TBytes png = EncodePng(bmp, true);
  if (png.empty()) std::abort();  // a picture we hold but cannot write
  HBITMAP again = DecodePng(png.data(), png.size());
  if (!again) std::abort();  // we wrote something we cannot read
  gdi::BitmapObj* c = gdi::GetBitmap(again);
  if (c->surface.width != b->surface.width || c->surface.height != b->surface.height ||
      c->storage.size() != b->storage.size() ||
      std::memcmp(c->storage.data(), b->storage.data(), b->storage.size()) != 0)
    std::abort();  // the round trip changed the pixels
  DeleteObject(again);
  if (!DeleteObject(bmp)) std::abort();
  if (gdi::ObjectCount() != before) std::abort();
  return 0;
}
