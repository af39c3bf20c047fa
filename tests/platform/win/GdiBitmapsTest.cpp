// DIB formats, the DIB transfer functions, raw bitmap bits and bitmaps from
// the embedded resources.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GdiTestSurface.h"
#include "platform/rtl/Resources.h"
#include "platform/win/Gdi.h"

namespace {

struct Info8 {
  BITMAPINFOHEADER h;
  RGBQUAD colors[256];
};

Info8 Header(int w, int h, int bits, int colors = 0) {
  Info8 i{};
  i.h.biSize = sizeof(BITMAPINFOHEADER);
  i.h.biWidth = w;
  i.h.biHeight = h;
  i.h.biPlanes = 1;
  i.h.biBitCount = static_cast<WORD>(bits);
  i.h.biClrUsed = static_cast<DWORD>(colors);
  return i;
}

TEST(GdiBitmaps, PalettedDibSectionsDrawThroughTheirColourTable) {
  for (int bits : {1, 4, 8}) {
    Info8 info = Header(4, -2, bits, 3);
    info.colors[0] = RGBQUAD{0, 0, 0, 0};
    info.colors[1] = RGBQUAD{0, 0, 255, 0};  // red
    info.colors[2] = RGBQUAD{255, 0, 0, 0};  // blue
    void* p = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &p, nullptr, 0);
    ASSERT_NE(dib, nullptr) << bits;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    // Drawing maps colours to the nearest entry; reading maps entries back.
    SetPixel(dc, 1, 0, RGB(250, 10, 10));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0)) << bits;
    if (bits > 1) {
      SetPixel(dc, 2, 1, RGB(0, 0, 240));
      EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 255)) << bits;
    }
    TestSurface out(4, 2);
    BitBlt(out.dc, 0, 0, 4, 2, dc, 0, 0, SRCCOPY);
    EXPECT_EQ(out.At(1, 0), RGB(255, 0, 0)) << bits;
    EXPECT_EQ(out.At(0, 0), RGB(0, 0, 0)) << bits;
    RGBQUAD table[4] = {};
    EXPECT_EQ(GetDIBColorTable(dc, 0, 4, table), std::min(4u, 1u << bits)) << bits;
    EXPECT_EQ(table[1].rgbRed, 255);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
  }
}

TEST(GdiBitmaps, StretchDIBitsCountsBottomUpRowsFromTheBottom) {
  // A 2 by 2 bottom-up 24-bit DIB: the first row in memory is the bottom one.
  Info8 info = Header(2, 2, 24);
  uint8_t bits[16] = {};
  bits[2] = 255;       // bottom-left red
  bits[8 + 3] = 255;   // top-right blue (second row, second pixel: B at offset 3)
  TestSurface s(4, 4);
  ASSERT_EQ(StretchDIBits(s.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                          SRCCOPY),
            2);
  EXPECT_EQ(s.At(0, 3), RGB(255, 0, 0));
  EXPECT_EQ(s.At(1, 2), RGB(255, 0, 0));
  EXPECT_EQ(s.At(3, 0), RGB(0, 0, 255));
  // The source rectangle's y counts from the bottom: row 0 is the bottom row.
  TestSurface one(1, 1);
  StretchDIBits(one.dc, 0, 0, 1, 1, 0, 0, 1, 1, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(one.At(0, 0), RGB(255, 0, 0));
  TestSurface dev(2, 2);
  EXPECT_EQ(SetDIBitsToDevice(dev.dc, 0, 0, 2, 2, 0, 0, 0, 2, bits, reinterpret_cast<BITMAPINFO*>(&info),
                              DIB_RGB_COLORS),
            2);
  EXPECT_EQ(dev.At(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(dev.At(1, 0), RGB(0, 0, 255));
  // A header that makes no sense draws nothing.
  info.h.biBitCount = 3;
  EXPECT_EQ(StretchDIBits(s.dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                          SRCCOPY),
            0);
}

TEST(GdiBitmaps, GetDIBitsDescribesAndConverts) {
  HBITMAP b = CreateBitmap(3, 2, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  Info8 q{};
  q.h.biSize = sizeof(BITMAPINFOHEADER);
  ASSERT_NE(GetDIBits(dc, b, 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&q), DIB_RGB_COLORS), 0);
  EXPECT_EQ(q.h.biWidth, 3);
  EXPECT_EQ(q.h.biHeight, 2);
  EXPECT_EQ(q.h.biBitCount, 32);
  EXPECT_EQ(q.h.biSizeImage, 24u);
  // Raw bits in and out: device bitmap rows are padded to a word.
  uint32_t in[6] = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x010203};
  EXPECT_EQ(SetBitmapBits(b, sizeof(in), in), static_cast<LONG>(sizeof(in)));
  uint32_t out[6] = {};
  EXPECT_EQ(GetBitmapBits(b, sizeof(out), out), static_cast<LONG>(sizeof(out)));
  EXPECT_EQ(std::memcmp(in, out, sizeof(in)), 0);
  EXPECT_EQ(GetBitmapBits(b, 0, nullptr), 24);
  // Only as much as the buffer holds.
  uint32_t small[2] = {};
  EXPECT_EQ(GetBitmapBits(b, sizeof(small), small), static_cast<LONG>(sizeof(small)));
  EXPECT_EQ(small[1], 0x445566u);
  // Convert to a 1-bit answer: black and white.
  Info8 m = Header(3, 2, 1);
  uint8_t mono[8] = {};
  EXPECT_EQ(GetDIBits(dc, b, 0, 2, mono, reinterpret_cast<BITMAPINFO*>(&m), DIB_RGB_COLORS), 2);
  EXPECT_EQ(m.colors[1].rgbGreen, 255);
  // Bottom-up: the bottom row (light, light, dark) comes first, then the top
  // row (dark, dark, light); each row is padded to four bytes.
  EXPECT_EQ(mono[0] & 0xE0, 0xC0);
  EXPECT_EQ(mono[4] & 0xE0, 0x20);
  EXPECT_EQ(GetDIBits(nullptr, b, 0, 2, mono, reinterpret_cast<BITMAPINFO*>(&m), DIB_RGB_COLORS), 0);
  // A format that does not exist is refused before the colour table is touched.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
    uint32_t guard;
  } bad{};
  bad.h.biSize = sizeof(BITMAPINFOHEADER);
  bad.h.biBitCount = 7;
  bad.guard = 0xDEADBEEF;
  EXPECT_EQ(GetDIBits(dc, b, 0, 2, mono, reinterpret_cast<BITMAPINFO*>(&bad), DIB_RGB_COLORS), 0);
  EXPECT_EQ(bad.guard, 0xDEADBEEFu);
  DeleteDC(dc);
  DeleteObject(b);
}

TEST(GdiBitmaps, LoadBitmapReadsTheEmbeddedResources) {
  TestSurface s(3, 2);
  SetPixel(s.dc, 2, 1, RGB(0, 128, 255));
  static TBytes file;  // resources must outlive their registration
  file = WriteBmp(s.bmp);
  RegisterResource(u"BITMAP", u"GDI_TEST_PICTURE", file.data(), file.size());
  HBITMAP b = LoadBitmap(reinterpret_cast<HINSTANCE>(1), u"GDI_TEST_PICTURE");
  ASSERT_NE(b, nullptr);
  BITMAP bm{};
  GetObject(b, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 128, 255));
  SelectObject(dc, old);
  DeleteObject(b);
  // A resource that is no bitmap is refused, not misread.
  static const uint8_t junk[] = {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  RegisterResource(u"BITMAP", u"GDI_TEST_JUNK", junk, sizeof(junk));
  EXPECT_EQ(LoadBitmap(reinterpret_cast<HINSTANCE>(1), u"GDI_TEST_JUNK"), nullptr);
  HANDLE dib = LoadImage(reinterpret_cast<HINSTANCE>(1), u"GDI_TEST_PICTURE", IMAGE_BITMAP, 6, 4, LR_CREATEDIBSECTION);
  ASSERT_NE(dib, nullptr);
  DIBSECTION ds{};
  EXPECT_EQ(GetObject(dib, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBm.bmWidth, 6);
  DeleteObject(dib);
  DeleteDC(dc);
}

}  // namespace
