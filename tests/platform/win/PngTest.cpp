// PNG pictures in and out of bitmaps, and what a malformed or oversized
// picture costs before it is refused.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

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

TEST(PngTest, PicturesRoundTripWithTheirAlpha) {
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

TEST(PngTest, OversizedPicturesAreRefusedBeforeTheirPixelsAreAllocated) {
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

// A zlib stream of one stored block: pixels the tests can write by hand.
std::string Stored(const std::string& raw) {
  const auto n = static_cast<uint16_t>(raw.size());
  std::string z("\x78\x01\x01", 3);
  for (uint16_t v : {n, static_cast<uint16_t>(~n)}) z += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  z += raw;
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  return z + Be32((b << 16) | a);
}

// A whole picture: its header's fields, the chunks before the pixels, and
// the filtered scan lines (each led by its filter byte).
std::string Picture(uint32_t w, uint32_t h, int depth, int colourType, int interlace, const std::string& before,
                    const std::string& lines) {
  std::string ihdr = Be32(w) + Be32(h) + std::string{static_cast<char>(depth), static_cast<char>(colourType), 0, 0,
                                                     static_cast<char>(interlace)};
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + before + Chunk("IDAT", Stored(lines)) +
         Chunk("IEND", "");
}

// Each colour type and depth comes out as straight-alpha 0xAARRGGBB pixels.
TEST(PngTest, EachLayoutDecodesToItsColours) {
  const std::string palette = Chunk("PLTE", std::string("\x0A\x14\x1E\x28\x32\x3C", 6));
  struct Case {
    const char* name;
    std::string png;
    std::vector<uint32_t> pixels;  // row after row from the top
  } cases[] = {
      {"palette with a translucent entry",
       Picture(2, 1, 8, 3, 0, palette + Chunk("tRNS", "\x80"), std::string("\0\0\1", 3)),
       {0x800A141E, 0xFF28323C}},
      {"two-bit palette", Picture(3, 1, 2, 3, 0, palette, std::string("\0\x10", 2)), {0xFF0A141E, 0xFF28323C, 0xFF0A141E}},
      {"one-bit grey", Picture(3, 1, 1, 0, 0, "", std::string("\0\xA0", 2)), {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
      {"grey with alpha", Picture(1, 1, 8, 4, 0, "", std::string("\0\x40\xC0", 3)), {0xC0404040}},
      {"colour with alpha", Picture(1, 1, 8, 6, 0, "", std::string("\0\x11\x22\x33\x44", 5)), {0x44112233}},
      // Adam7 on 2 by 2: pass 1 holds (0, 0), pass 6 (1, 0), pass 7 the second row.
      {"interlaced colour",
       Picture(2, 2, 8, 2, 1, "", std::string("\0\x01\x02\x03\0\x04\x05\x06\0\x07\x08\x09\x0A\x0B\x0C", 15)),
       {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C}},
      // A damaged chunk the picture does not need is passed over.
      {"text with a wrong check sum",
       Picture(1, 1, 8, 2, 0, [] {
         std::string text = Chunk("tEXt", std::string("Title\0x", 7));
         text.back() ^= 1;
         return text;
       }(), std::string("\0\x11\x22\x33", 4)),
       {0xFF112233}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HBITMAP bmp = DecodePng(c.png.data(), c.png.size());
    ASSERT_NE(bmp, nullptr);
    const gdi::Surface& s = gdi::GetBitmap(bmp)->surface;
    ASSERT_EQ(static_cast<size_t>(s.width) * s.height, c.pixels.size());
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) EXPECT_EQ(s.Get(x, y), c.pixels[y * s.width + x]) << x << "," << y;
    DeleteObject(bmp);
  }
}

// Damaged pictures are refused whole, never half read.
TEST(PngTest, DamagedPicturesAreRefused) {
  const std::string good = Picture(1, 1, 8, 2, 0, "", std::string("\0\x11\x22\x33", 4));
  ASSERT_NE(good.size(), 0u);
  const size_t ihdrAt = 8, idatAt = 8 + 25;
  auto patched = [&](size_t at, const std::string& bytes) {
    std::string p = good;
    p.replace(at, bytes.size(), bytes);
    return p;
  };
  auto flipped = [&](size_t at) {
    std::string p = good;
    p[at] ^= 1;
    return p;
  };
  struct Case {
    const char* name;
    std::string png;
  } cases[] = {
      {"not the signature", flipped(1)},
      {"header check sum", flipped(ihdrAt + 8 + 13)},
      {"header length past the end", patched(ihdrAt, Be32(0xFFFFFFF0))},
      {"pixel chunk length past the end", patched(idatAt, Be32(0x7FFFFFFF))},
      {"pixel data under a stale check sum", flipped(idatAt + 8 + 5)},
      {"bit depth 3", Picture(1, 1, 3, 0, 0, "", std::string("\0\0", 2))},
      {"colour type 1", Picture(1, 1, 8, 1, 0, "", std::string("\0\0", 2))},
      {"sixteen-bit palette", Picture(1, 1, 16, 3, 0, Chunk("PLTE", std::string(3, '\0')), std::string(3, '\0'))},
      {"interlace method 2", Picture(1, 1, 8, 0, 2, "", std::string("\0\0", 2))},
      {"palette picture without a palette", Picture(1, 1, 8, 3, 0, "", std::string("\0\0", 2))},
      {"no pixel chunk", std::string("\x89PNG\r\n\x1a\n", 8) + good.substr(ihdrAt, 25) + Chunk("IEND", "")},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodePng(c.png.data(), c.png.size()), nullptr) << c.name;
  EXPECT_EQ(DecodePng(nullptr, 100), nullptr);
}

}  // namespace
