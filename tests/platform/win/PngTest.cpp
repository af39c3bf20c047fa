// PNG pictures in and out of bitmaps, and what a malformed or oversized
// picture costs before it is refused.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/win/Gdi.h"
#include "platform/win/GdiObjects.h"
#include "platform/win/Png.h"

// The sanitizers' allocation hook, present only in a sanitized build.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc)(const volatile void*, size_t),
                                                         void (*free)(const volatile void*))
    __attribute__((weak));

namespace {

std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};

void OnMalloc(const volatile void*, size_t size) {
  if (gWatching && size > gLargest) gLargest = size;
}
void OnFree(const volatile void*) {}

// The largest single block `f` asked for; nullopt without the hook.
template <class F>
std::optional<size_t> LargestAllocation(F&& f) {
  static const bool installed =
      __sanitizer_install_malloc_and_free_hooks && __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
  if (!installed) {
    f();
    return std::nullopt;
  }
  gLargest = 0;
  gWatching = true;
  f();
  gWatching = false;
  return gLargest.load();
}

uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string Chunk(const std::string& type, const std::string& data) {
  return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(Crc32(type + data));
}

// A picture that declares its size and carries the compressed pixels of
// one transparent pixel: 68 bytes whatever it declares.
std::string DeclaredPng(uint32_t width, uint32_t height) {
  std::string ihdr = Be32(width) + Be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
  std::string idat("\x78\xda\x63\x60\x00\x02\x00\x00\x05\x00\x01", 11);
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", idat) + Chunk("IEND", "");
}

TEST(Png, PicturesRoundTripWithTheirAlpha) {
  HBITMAP bmp = nullptr;
  gdi::BitmapObj* b = gdi::MakeBitmap(3, 2, 32, true, true, &bmp);
  ASSERT_NE(b, nullptr);
  const uint32_t pixels[6] = {0xFF0000FF, 0x8000FF00, 0x00FF0000, 0xFFFFFFFF, 0x01020304, 0xFF000000};
  std::memcpy(b->storage.data(), pixels, sizeof pixels);
  TBytes png = EncodePng(bmp, true);
  HBITMAP back = DecodePng(png.data(), png.size());
  ASSERT_NE(back, nullptr);
  gdi::BitmapObj* c = gdi::GetBitmap(back);
  EXPECT_EQ(c->surface.width, 3);
  EXPECT_EQ(c->surface.height, 2);
  ASSERT_GE(c->storage.size(), sizeof pixels);
  EXPECT_EQ(std::memcmp(c->storage.data(), pixels, sizeof pixels), 0);
  DeleteObject(back);
  DeleteObject(bmp);
  // Cut short, the same bytes are no picture.
  EXPECT_EQ(DecodePng(png.data(), png.size() / 2), nullptr);
  EXPECT_EQ(DecodePng(png.data(), 7), nullptr);
}

TEST(Png, OversizedPicturesAreRefusedBeforeTheirPixelsAreAllocated) {
  struct Case {
    uint32_t width, height;
  } cases[] = {{16384, 16384}, {8192, 8193}, {16385, 1}, {1, 0x7FFFFFFF}, {0, 1}};
  for (const Case& c : cases) {
    std::string png = DeclaredPng(c.width, c.height);
    EXPECT_EQ(png.size(), 68u);
    HBITMAP bmp = reinterpret_cast<HBITMAP>(1);
    std::optional<size_t> largest = LargestAllocation([&] { bmp = DecodePng(png.data(), png.size()); });
    EXPECT_EQ(bmp, nullptr) << c.width << "x" << c.height;
    if (largest) {
      EXPECT_LT(*largest, size_t{1} << 20) << c.width << "x" << c.height;
    }
  }
  // A small picture that declares what it holds still decodes.
  std::string small = DeclaredPng(1, 1);
  HBITMAP one = DecodePng(small.data(), small.size());
  ASSERT_NE(one, nullptr);
  DeleteObject(one);
}

}  // namespace
