// PNG through libpng's simplified interface.
#include "platform/win/Png.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/rtl/CodePages.h"
#include "platform/win/GdiObjects.h"

using namespace gdi;

// Answers an empty array on any failure, which callers can tell apart because a real PNG is never
// empty.
TBytes EncodePng(HBITMAP h, bool withAlpha) {
  BitmapObj* b = GetBitmap(h);
  if (!b) return {};
  const Surface& s = b->surface;
  std::vector<uint32_t> px(static_cast<size_t>(s.width) * s.height);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      uint32_t v = s.Get(x, y);
      // Without this, a pixel such as 0x00336699, whose top byte carries no alpha, would be
      // written fully transparent; it becomes 0xFF336699.
      if (!withAlpha || s.bitCount != 32) v |= 0xFF000000;
      px[static_cast<size_t>(y) * s.width + x] = v;
    }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(s.width);
  img.height = static_cast<png_uint_32>(s.height);
  img.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call writes. The row stride
  // of 0 means rows packed without gaps, as px is filled.
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr)) return {};
  TBytes out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

BOOL SavePng(HBITMAP bmp, const String& path, bool withAlpha) {
  TBytes data = EncodePng(bmp, withAlpha);
  // Tested before the file is opened, so a failed encoding does not truncate a file already there.
  if (data.empty()) return FALSE;
  std::ofstream f(UTF8Encode(path), std::ios::binary);
  if (!f) return FALSE;
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return f.good() ? TRUE : FALSE;
}

HBITMAP DecodePng(const void* data, size_t size) {
  // A PNG starts with an 8-byte signature, so anything shorter cannot be one.
  if (!data || size < 8) return nullptr;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) return nullptr;
  // The header alone says how much memory the pixels take: a few bytes may
  // declare a gigabyte, so a picture larger than any we draw is refused
  // before anything is allocated for it.
  constexpr uint64_t kMaxPixelBytes = uint64_t{256} << 20;
  // Both limits matter: 16384 x 16384 passes the sides but needs 1 GiB and is refused, while 8192
  // x 8192 needs exactly 256 MiB and is accepted. The product is taken in 64 bits so that it
  // cannot wrap.
  if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384 ||
      uint64_t{img.width} * img.height * 4 > kMaxPixelBytes) {
    png_image_free(&img);
    return nullptr;
  }
  img.format = PNG_FORMAT_BGRA;
  HBITMAP h;
  BitmapObj* b = MakeBitmap(static_cast<int>(img.width), static_cast<int>(img.height), 32, true, true, &h);
  if (!b) {
    png_image_free(&img);
    return nullptr;
  }
  b->header.biSize = sizeof(BITMAPINFOHEADER);
  b->header.biWidth = static_cast<LONG>(img.width);
  // Negative height marks the rows as top-down, the order in which libpng writes them with a
  // stride of 0.
  b->header.biHeight = -static_cast<LONG>(img.height);
  b->header.biPlanes = 1;
  b->header.biBitCount = 32;
  b->header.biSizeImage = static_cast<DWORD>(b->storage.size());
  if (!png_image_finish_read(&img, nullptr, b->storage.data(), 0, nullptr)) {
    png_image_free(&img);
    // The bitmap already exists here, so a picture that breaks off midway has to be deleted, not
    // returned half filled.
    DeleteObject(h);
    return nullptr;
  }
  return h;
}

HBITMAP LoadPng(const String& path) {
  std::ifstream f(UTF8Encode(path), std::ios::binary);
  if (!f) return nullptr;
  std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // An empty file arrives with size 0 and is refused by the length check.
  return DecodePng(bytes.data(), bytes.size());
}
