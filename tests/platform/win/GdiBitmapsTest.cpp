// DIB formats, the DIB transfer functions, raw bitmap bits and bitmaps from
// the embedded resources.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GdiTestSurface.h"
#include "platform/rtl/Resources.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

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

TEST(GdiBitmapsTest, PalettedDibSectionsDrawThroughTheirColourTable) {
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

// A section above 8 bits tells its colour masks, so that a caller can tell
// a 5-6-5 picture from a 5-5-5 one by its handle alone.
TEST(GdiBitmapsTest, DibSectionsAnswerTheirColourMasks) {
  struct Case {
    int bits;
    DWORD compression;
    DWORD masks[3];
  } cases[] = {
      {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}},
      {32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}},
      {16, BI_RGB, {0x7C00, 0x03E0, 0x001F}},
      {24, BI_RGB, {0xFF0000, 0xFF00, 0xFF}},
      {32, BI_RGB, {0xFF0000, 0xFF00, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, compression " << c.compression);
    Info8 info = Header(2, 2, c.bits);
    info.h.biCompression = c.compression;
    if (c.compression == BI_BITFIELDS) std::memcpy(info.colors, c.masks, sizeof(c.masks));
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, nullptr, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(dib, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(ds.dsBmih.biCompression, c.compression);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ds.dsBitfields[i], c.masks[i]) << i;
    DeleteObject(dib);
  }
}

// The longer headers of later versions (108 bytes here) keep their colour
// masks as members after the first 40 bytes, and the colour table after
// themselves: both are read and written there, and nothing beyond.
TEST(GdiBitmapsTest, LongerHeadersKeepTheirMasksInsideAndTheirTableAfter) {
  constexpr size_t kV4 = 108;
  // A 5-6-5 section described by a long header alone, sized exactly.
  std::vector<uint8_t> info(kV4, 0);
  BITMAPINFOHEADER h = Header(1, 1, 16).h;
  h.biSize = kV4;
  h.biCompression = BI_BITFIELDS;
  std::memcpy(info.data(), &h, sizeof(h));
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  std::memcpy(info.data() + sizeof(h), masks, sizeof(masks));
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, nullptr,
                                 nullptr, 0);
  ASSERT_NE(dib, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObject(dib, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBitfields[1], 0x07E0u);
  // An 8-bit answer under a long header: the table lands after it and the
  // header's own fields stay as they were.
  std::vector<uint8_t> answer(kV4 + 256 * sizeof(RGBQUAD), 0xAB);
  h = Header(1, 1, 8).h;
  h.biSize = kV4;
  std::memcpy(answer.data(), &h, sizeof(h));
  HDC dc = CreateCompatibleDC(nullptr);
  uint8_t row[4] = {};
  ASSERT_EQ(GetDIBits(dc, dib, 0, 1, row, reinterpret_cast<BITMAPINFO*>(answer.data()), DIB_RGB_COLORS), 1);
  for (size_t i = sizeof(BITMAPINFOHEADER); i < kV4; ++i) ASSERT_EQ(answer[i], 0xAB) << i;
  RGBQUAD white{};
  std::memcpy(&white, answer.data() + kV4 + 215 * sizeof(RGBQUAD), sizeof(white));  // the cube's last entry
  EXPECT_EQ(white.rgbRed, 255);
  EXPECT_EQ(white.rgbBlue, 255);
  // And a 16-bit answer with masks puts them inside the header.
  std::vector<uint8_t> masked(kV4, 0);
  h = Header(1, 1, 16).h;
  h.biSize = kV4;
  h.biCompression = BI_BITFIELDS;
  std::memcpy(masked.data(), &h, sizeof(h));
  ASSERT_EQ(GetDIBits(dc, dib, 0, 1, row, reinterpret_cast<BITMAPINFO*>(masked.data()), DIB_RGB_COLORS), 1);
  DWORD got[3];
  std::memcpy(got, masked.data() + sizeof(BITMAPINFOHEADER), sizeof(got));
  EXPECT_EQ(got[0], 0x7C00u);
  EXPECT_EQ(got[1], 0x03E0u);
  EXPECT_EQ(got[2], 0x001Fu);
  DeleteDC(dc);
  DeleteObject(dib);
}

// A bitmap made compatible with a memory DC has the format of the bitmap
// that DC holds, down to the six bits of green of a 5-6-5 section.
TEST(GdiBitmapsTest, CompatibleBitmapsTakeTheLayoutOfTheSelectedBitmap) {
  Info8 info = Header(1, 1, 16);
  info.h.biCompression = BI_BITFIELDS;
  const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
  std::memcpy(info.colors, masks, sizeof(masks));
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, nullptr, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  // Green 4 is 1 in six bits and lost in five.
  SetPixel(dc, 0, 0, RGB(0, 4, 0));
  const COLORREF inSection = GetPixel(dc, 0, 0);
  EXPECT_NE(GetGValue(inSection), 0);
  HBITMAP compatible = CreateCompatibleBitmap(dc, 1, 1);
  ASSERT_NE(compatible, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObject(compatible, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(bm.bmBitsPixel, 16);
  HDC other = CreateCompatibleDC(nullptr);
  HGDIOBJ otherOld = SelectObject(other, compatible);
  SetPixel(other, 0, 0, RGB(0, 4, 0));
  EXPECT_EQ(GetPixel(other, 0, 0), inSection);
  SelectObject(other, otherOld);
  DeleteDC(other);
  DeleteObject(compatible);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(GdiBitmapsTest, StretchDIBitsCountsBottomUpRowsFromTheBottom) {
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

// A picture sent in bands: the buffer holds only the lines from the start
// scan, and only those are drawn, wherever the source rectangle lies.
TEST(GdiBitmapsTest, SetDIBitsToDeviceDrawsOnlyTheLinesItIsGiven) {
  constexpr COLORREF W = RGB(255, 255, 255), R = RGB(255, 0, 0), B = RGB(0, 0, 255);
  struct Case {
    const char* name;
    int height;  // of the 1-pixel-wide picture: negative for top-down
    int ySrc;
    DWORD h;
    COLORREF rows[4];  // the 1 by 4 destination afterwards, from the top
  } cases[] = {
      // Scan lines 1 and 2 (red, blue) of four; bottom-up scan 0 is the bottom row.
      {"bottom-up, whole picture", 4, 0, 4, {W, B, R, W}},
      {"top-down, whole picture", -4, 0, 4, {W, R, B, W}},
      // The lower half of a bottom-up picture: its upper row is scan 1.
      {"bottom-up, lower half", 4, 0, 2, {R, W, W, W}},
      {"top-down, lines outside the band", -4, 3, 1, {W, W, W, W}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Info8 info = Header(1, c.height, 24);
    // Scan 1 then scan 2, each padded to four bytes.
    const uint8_t band[8] = {0, 0, 255, 0, 255, 0, 0, 0};
    TestSurface dev(1, 4);
    EXPECT_EQ(SetDIBitsToDevice(dev.dc, 0, 0, 1, c.h, 0, c.ySrc, 1, 2, band, reinterpret_cast<BITMAPINFO*>(&info),
                                DIB_RGB_COLORS),
              2);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(dev.At(0, y), c.rows[y]) << y;
  }
}

TEST(GdiBitmapsTest, GetDIBitsDescribesAndConverts) {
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

// An answer with DIB_PAL_COLORS has a table of palette indexes, two bytes
// each: no more than that is read or written, and the pixels are those
// indexes.
TEST(GdiBitmapsTest, GetDIBitsWithPaletteIndexesKeepsToTheirTable) {
  HBITMAP b = CreateBitmap(2, 1, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  SetPixel(dc, 0, 0, RGB(255, 255, 255));
  SetPixel(dc, 1, 0, RGB(255, 0, 0));
  SelectObject(dc, old);
  // Exactly a header and 256 indexes, so that the sanitizer sees any read past them.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(WORD));
  BITMAPINFOHEADER h = Header(2, 1, 8).h;
  std::memcpy(info.data(), &h, sizeof(h));
  uint8_t row[4] = {};
  ASSERT_EQ(GetDIBits(dc, b, 0, 1, row, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_PAL_COLORS), 1);
  WORD idx[256];
  std::memcpy(idx, info.data() + sizeof(BITMAPINFOHEADER), sizeof(idx));
  for (int i = 0; i < 256; ++i) ASSERT_EQ(idx[i], i);
  // The default palette: white is entry 19, red entry 13.
  EXPECT_EQ(row[0], 19);
  EXPECT_EQ(row[1], 13);
  DeleteDC(dc);
  DeleteObject(b);
}

// The paletted and 16-bit answers hold each colour where its format puts
// it, and come back in unchanged.
TEST(GdiBitmapsTest, DibsOfFewerBitsGoOutAndComeBackIn) {
  const COLORREF colours[4] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255), RGB(0, 255, 0)};
  HBITMAP src = CreateBitmap(4, 1, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, src);
  for (int x = 0; x < 4; ++x) SetPixel(dc, x, 0, colours[x]);
  SelectObject(dc, old);
  struct Case {
    int bits;
    std::vector<uint8_t> row;  // the answer's pixels, as the format lays them out
  } cases[] = {
      // The sixteen standard colours: red 9, blue 12, white 15, green 10;
      // the first pixel in the high half of a byte.
      {4, {0x9C, 0xFA}},
      // The colour cube: six levels each, red counting 36.
      {8, {180, 5, 215, 30}},
      {16, {0x00, 0x7C, 0x1F, 0x00, 0xFF, 0x7F, 0xE0, 0x03}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    Info8 info = Header(4, 1, c.bits);
    std::vector<uint8_t> row(8, 0xEE);
    ASSERT_EQ(GetDIBits(dc, src, 0, 1, row.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 1);
    EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + static_cast<ptrdiff_t>(c.row.size())), c.row);
    HBITMAP back = CreateBitmap(4, 1, 1, 32, nullptr);
    ASSERT_EQ(SetDIBits(dc, back, 0, 1, row.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 1);
    old = SelectObject(dc, back);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dc, x, 0), colours[x]) << x;
    SelectObject(dc, old);
    DeleteObject(back);
  }
  DeleteDC(dc);
  DeleteObject(src);
}

TEST(GdiBitmapsTest, LoadBitmapReadsTheEmbeddedResources) {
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

// A cursor file of one 8x8 image, 32 bits, hot spot (3, 5): every pixel
// white, the mask clear in the left half.
TBytes CursorFile() {
  TBytes f;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(0, 2), put(2, 2), put(1, 2);
  put(8, 1), put(8, 1), put(0, 1), put(0, 1), put(3, 2), put(5, 2), put(40 + 8 * 8 * 4 + 8 * 4, 4), put(22, 4);
  put(40, 4), put(8, 4), put(16, 4), put(1, 2), put(32, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  for (int i = 0; i < 64; ++i) put(0x00FFFFFF, 4);
  for (int y = 0; y < 8; ++y) put(0x0F, 4);
  return f;
}

TEST(GdiBitmapsTest, ACursorResourceKeepsItsHotSpotAndSize) {
  static const TBytes file = CursorFile();
  RegisterResource(u"CURSOR", u"GDI_TEST_CURSOR", file.data(), file.size());
  HCURSOR c = LoadCursor(reinterpret_cast<HINSTANCE>(1), u"GDI_TEST_CURSOR");
  ASSERT_NE(c, nullptr);
  ICONINFO ii;
  ASSERT_TRUE(GetIconInfo(c, &ii));
  EXPECT_FALSE(ii.fIcon);
  EXPECT_EQ(ii.xHotspot, 3u);
  EXPECT_EQ(ii.yHotspot, 5u);
  BITMAP bm{};
  GetObject(ii.hbmColor, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 8);
  DeleteObject(ii.hbmColor);
  DeleteObject(ii.hbmMask);
  // Nothing of that name, or a cut-off file, gives no cursor.
  EXPECT_EQ(LoadCursor(reinterpret_cast<HINSTANCE>(1), u"GDI_TEST_NO_CURSOR"), nullptr);
  static const TBytes cut(file.begin(), file.begin() + 60);
  RegisterResource(u"CURSOR", u"GDI_TEST_CUT_CURSOR", cut.data(), cut.size());
  EXPECT_EQ(LoadCursor(reinterpret_cast<HINSTANCE>(1), u"GDI_TEST_CUT_CURSOR"), nullptr);
}

}  // namespace

namespace {

// A BMP file put together byte by byte: file header, a header of `hsize`
// bytes (12 for the old core header), `extra` (masks, colour table) and the
// pixel rows, with the pixel offset pointing just past `extra`.
TBytes BmpFile(int hsize, int w, int h, int bits, DWORD compression, const TBytes& extra, const TBytes& rows) {
  TBytes f(14 + static_cast<size_t>(hsize), 0);
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, 0x4D42, 2);
  put(10, static_cast<uint32_t>(14 + hsize + extra.size()), 4);
  put(14, static_cast<uint32_t>(hsize), 4);
  if (hsize == 12) {
    put(18, static_cast<uint32_t>(w), 2);
    put(20, static_cast<uint32_t>(h), 2);
    put(22, 1, 2);
    put(24, static_cast<uint32_t>(bits), 2);
  } else {
    put(18, static_cast<uint32_t>(w), 4);
    put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, static_cast<uint32_t>(bits), 2);
    put(30, compression, 4);
  }
  f.insert(f.end(), extra.begin(), extra.end());
  f.insert(f.end(), rows.begin(), rows.end());
  put(2, static_cast<uint32_t>(f.size()), 4);
  return f;
}

}  // namespace

TEST(GdiBitmapsTest, ReadBmpReadsEachLayoutItKnows) {
  const TBytes masks565 = {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0x00, 0, 0};
  struct Case {
    const char* name;
    TBytes file;
    COLORREF topLeft, topRight;  // the pixels (0, 0) and (1, 0)
  } cases[] = {
      // Two pixels a row, two rows, bottom-up unless the height is negative.
      {"core header, 1 bit", BmpFile(12, 2, 2, 1, BI_RGB, {0, 0, 255, 255, 0, 0}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}),
       RGB(0, 0, 255), RGB(255, 0, 0)},
      {"top-down, 24 bits", BmpFile(40, 2, -2, 24, BI_RGB, {}, {1, 2, 3, 4, 5, 6, 0, 0, 9, 9, 9, 9, 9, 9, 0, 0}),
       RGB(3, 2, 1), RGB(6, 5, 4)},
      {"16 bits, 5-5-5", BmpFile(40, 2, 1, 16, BI_RGB, {}, {0x00, 0x7C, 0xE0, 0x03}), RGB(255, 0, 0),
       RGB(0, 255, 0)},
      {"16 bits, 5-6-5 masks", BmpFile(40, 2, 1, 16, BI_BITFIELDS, masks565, {0x00, 0xF8, 0xE0, 0x07}),
       RGB(255, 0, 0), RGB(0, 255, 0)},
      {"8 bits, short colour table",
       BmpFile(40, 2, 1, 8, BI_RGB, {10, 20, 30, 0, 40, 50, 60, 0}, {1, 0, 0, 0}), RGB(60, 50, 40),
       RGB(30, 20, 10)},
      // Layouts that are converted as they are read.
      {"16 bits, 5-5-5 masks",
       BmpFile(40, 2, 1, 16, BI_BITFIELDS, {0x00, 0x7C, 0, 0, 0xE0, 0x03, 0, 0, 0x1F, 0, 0, 0}, {0x1F, 0x00, 0x00, 0x7C}),
       RGB(0, 0, 255), RGB(255, 0, 0)},
      {"32 bits, red in the low byte",
       BmpFile(40, 2, 1, 32, BI_BITFIELDS, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0},
               {0xFF, 0x80, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00}),
       RGB(255, 128, 0), RGB(0, 0, 255)},
      {"16 bits, masks in a larger header", BmpFile(108, 2, 1, 16, BI_BITFIELDS, {}, {0xE0, 0x07, 0x1F, 0x00}),
       RGB(0, 255, 0), RGB(0, 0, 255)},
  };
  // The short table is declared by its count of colours used.
  cases[4].file[14 + 32] = 2;
  // Masks inside a larger header, as the version 4 header carries them.
  std::copy(masks565.begin(), masks565.end(), cases[7].file.begin() + 14 + 40);
  for (const Case& c : cases) {
    HBITMAP b = ReadBmp(c.file.data(), c.file.size());
    ASSERT_NE(b, nullptr) << c.name;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    EXPECT_EQ(GetPixel(dc, 0, 0), c.topLeft) << c.name;
    EXPECT_EQ(GetPixel(dc, 1, 0), c.topRight) << c.name;
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(b));
  }
}

TEST(GdiBitmapsTest, ReadBmpRefusesMalformedFiles) {
  const TBytes row2x1 = {1, 2, 3, 4, 5, 6, 0, 0};
  const TBytes good = BmpFile(40, 2, 1, 24, BI_RGB, {}, row2x1);
  ASSERT_NE(ReadBmp(good.data(), good.size()), nullptr);
  auto patched = [&](size_t at, uint32_t v, int n) {
    TBytes b = good;
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    TBytes file;
  } cases[] = {
      {"file header only", TBytes(good.begin(), good.begin() + 14)},
      {"half an info header", TBytes(good.begin(), good.begin() + 34)},
      {"no pixels", TBytes(good.begin(), good.begin() + 54)},
      {"one row short", BmpFile(40, 2, 2, 24, BI_RGB, {}, row2x1)},
      {"header size 20", patched(14, 20, 4)},
      {"header size past the end", patched(14, 0x7FFFFFFF, 4)},
      {"pixel offset past the end", patched(10, static_cast<uint32_t>(good.size()), 4)},
      {"pixel offset wraps", patched(10, 0xFFFFFFFF, 4)},
      {"negative width", patched(18, static_cast<uint32_t>(-2), 4)},
      {"zero width", patched(18, 0, 4)},
      {"smallest height", patched(22, 0x80000000u, 4)},
      {"huge width", patched(18, 0x00FFFFFF, 4)},
      {"huge height", patched(22, 0x00FFFFFF, 4)},
      {"no planes", patched(26, 0, 2)},
      {"bit count 0", patched(28, 0, 2)},
      {"bit count 2", patched(28, 2, 2)},
      {"bit count 64", patched(28, 64, 2)},
      {"run-length 4", patched(30, BI_RLE4, 4)},
      {"unknown compression", patched(30, 0x47504A, 4)},
      {"masks on 24 bits", patched(30, BI_BITFIELDS, 4)},
      {"masks of zero", BmpFile(40, 2, 1, 16, BI_BITFIELDS, TBytes(12, 0), {0, 0, 0, 0})},
      {"more colours than bits", [&] {
         TBytes b = BmpFile(40, 2, 1, 1, BI_RGB, TBytes(8, 0), {0, 0, 0, 0});
         b[14 + 32] = 3;
         return b;
       }()},
      {"colour table past the end", BmpFile(40, 2, 1, 8, BI_RGB, TBytes(16, 0), {})},
      {"core header table past the end", BmpFile(12, 2, 1, 8, BI_RGB, TBytes(9, 0), {})},
      {"core header bit count 7", BmpFile(12, 2, 1, 7, BI_RGB, TBytes(3 * 128, 0), TBytes(4, 0))},
      {"not BM", patched(0, 0x4D43, 2)},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadBmp(c.file.data(), c.file.size()), nullptr) << c.name;
  EXPECT_EQ(ReadBmp(good.data(), 0), nullptr);
}

namespace {

TEST(GdiSurfaceView, ShowsTheSelectedBitmapsPixelsOriginAndClip) {
  for (int height : {-3, 3}) {  // top-down, then bottom-up
    Info8 info = Header(5, height, 32);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    SetViewportOrgEx(dc, 2, 1, nullptr);
    IntersectClipRect(dc, 0, 0, 2, 1);  // logical, so (2,1)-(4,2) on the surface
    TDCSurfaceView view;
    ASSERT_TRUE(GetDCSurfaceView(dc, &view));
    EXPECT_EQ(view.Width, 5);
    EXPECT_EQ(view.Height, 3);
    EXPECT_EQ(view.BitCount, 32);
    EXPECT_EQ(view.Offset.x, 2);
    EXPECT_EQ(view.Offset.y, 1);
    ASSERT_EQ(view.Clip.size(), 1u);
    EXPECT_EQ(view.Clip[0].left, 2);
    EXPECT_EQ(view.Clip[0].top, 1);
    EXPECT_EQ(view.Clip[0].right, 4);
    EXPECT_EQ(view.Clip[0].bottom, 2);
    // Row 0 of the view is the picture's top row whichever way it is stored.
    SetPixel(dc, 0, 0, RGB(255, 0, 0));  // surface (2, 1)
    auto* row = static_cast<uint8_t*>(view.Bits) + view.Pitch;
    EXPECT_EQ(row[2 * 4 + 2], 255) << height;
    EXPECT_EQ(view.Pitch, height < 0 ? 20 : -20);
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
  }
}

TEST(GdiSurfaceView, RefusesADcWithoutPixelsAndAMirroredOne) {
  TDCSurfaceView view;
  EXPECT_FALSE(GetDCSurfaceView(nullptr, &view));
  HBITMAP dib = CreateBitmap(4, 4, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  EXPECT_TRUE(GetDCSurfaceView(dc, &view));
  SetLayout(dc, LAYOUT_RTL);
  EXPECT_FALSE(GetDCSurfaceView(dc, &view));
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
}

}  // namespace
