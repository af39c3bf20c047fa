// Handles, objects, device-context state, bitmaps and BMP files, and the
// answers to bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GdiTestSurface.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

namespace {

TEST(GdiObjects, DocumentedStructureSizes) {
  EXPECT_EQ(sizeof(BITMAP), 32u);
  EXPECT_EQ(sizeof(BITMAPINFOHEADER), 40u);
  EXPECT_EQ(sizeof(BITMAPFILEHEADER), 14u);
  EXPECT_EQ(sizeof(DIBSECTION), 104u);
  EXPECT_EQ(sizeof(LOGPEN), 16u);
  EXPECT_EQ(sizeof(LOGBRUSH), 16u);
  EXPECT_EQ(sizeof(EXTLOGPEN), 32u);
  EXPECT_EQ(sizeof(LOGFONTW), 92u);
  EXPECT_EQ(sizeof(TEXTMETRICW), 57u + 3u);
  EXPECT_EQ(sizeof(RGNDATAHEADER), 32u);
  EXPECT_EQ(sizeof(BLENDFUNCTION), 4u);
  EXPECT_EQ(sizeof(TRIVERTEX), 16u);
}

TEST(GdiObjects, GetObjectAnswersEachKind) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(GetObject(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));
  ASSERT_EQ(GetObject(pen, sizeof(lp), &lp), static_cast<int>(sizeof(LOGPEN)));
  EXPECT_EQ(lp.lopnStyle, PS_DASH);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(GetObject(pen, 4, &lp), 0);  // too small
  DWORD dashes[2] = {4, 2};
  LOGBRUSH lb{BS_SOLID, RGB(9, 9, 9), 0};
  HPEN ext = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, &lb, 2, dashes);
  int need = GetObject(ext, 0, nullptr);
  std::vector<char> buf(static_cast<size_t>(need));
  ASSERT_EQ(GetObject(ext, need, buf.data()), need);
  EXTLOGPEN* ep = reinterpret_cast<EXTLOGPEN*>(buf.data());
  EXPECT_EQ(ep->elpWidth, 3u);
  EXPECT_EQ(ep->elpNumEntries, 2u);
  EXPECT_EQ(ep->elpStyleEntry[1], 2u);
  EXPECT_EQ(GetObjectType(ext), OBJ_EXTPEN);

  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 5;
  bi.bmiHeader.biHeight = 3;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  DIBSECTION ds{};
  ASSERT_EQ(GetObject(dib, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);  // 15 bytes padded to 4
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biHeight, 3);
  BITMAP bm{};
  ASSERT_EQ(GetObject(dib, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
  HBITMAP ddb = CreateBitmap(5, 3, 1, 1, nullptr);
  ASSERT_EQ(GetObject(ddb, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(bm.bmWidthBytes, 2);  // device bitmaps pad rows to a word
  EXPECT_EQ(bm.bmBits, nullptr);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(ext), static_cast<HGDIOBJ>(dib),
                    static_cast<HGDIOBJ>(ddb)})
    EXPECT_TRUE(DeleteObject(o));
}

TEST(GdiObjects, BottomUpDibRowsAndGetSetDIBits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = 2;  // bottom-up: the first row in memory is the bottom one
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* p = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  SetPixel(dc, 0, 1, RGB(255, 0, 0));
  GdiFlush();
  EXPECT_EQ(static_cast<uint32_t*>(p)[0] & 0xFFFFFF, 0xFF0000u);
  // Read back as a top-down 8-bit DIB with its colour table.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } q{};
  q.h.biSize = sizeof(BITMAPINFOHEADER);
  q.h.biWidth = 2;
  q.h.biHeight = -2;
  q.h.biPlanes = 1;
  q.h.biBitCount = 24;
  uint8_t out[16] = {};
  ASSERT_EQ(GetDIBits(dc, dib, 0, 2, out, reinterpret_cast<BITMAPINFO*>(&q), DIB_RGB_COLORS), 2);
  EXPECT_EQ(out[8 + 2], 255);  // second row (top-down), first pixel, red byte
  EXPECT_EQ(out[2], 0);  // the top row stayed black
  // Writing a 1-bit DIB through SetDIBits uses its colour table.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } mono{};
  mono.h.biSize = sizeof(BITMAPINFOHEADER);
  mono.h.biWidth = 2;
  mono.h.biHeight = 2;
  mono.h.biPlanes = 1;
  mono.h.biBitCount = 1;
  mono.colors[0] = RGBQUAD{0, 0, 255, 0};
  mono.colors[1] = RGBQUAD{0, 255, 0, 0};
  uint8_t mbits[8] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
  SelectObject(dc, old);
  ASSERT_EQ(SetDIBits(dc, dib, 0, 2, mbits, reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS), 2);
  SelectObject(dc, dib);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));  // bottom row, bit 0
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(GdiObjects, BmpFilesRoundTripAndMalformedOnesAreRefused) {
  TestSurface s(3, 2);
  SetPixel(s.dc, 0, 0, RGB(10, 20, 30));
  SetPixel(s.dc, 2, 1, RGB(200, 100, 0));
  TBytes file = WriteBmp(s.bmp);
  ASSERT_GT(file.size(), 54u);
  EXPECT_EQ(file[0], 'B');
  HBITMAP back = ReadBmp(file.data(), file.size());
  ASSERT_NE(back, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, back);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(200, 100, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(back);

  auto patched = [&](size_t at, uint32_t v, size_t n) {
    TBytes b = file;
    std::memcpy(b.data() + at, &v, n);
    return b;
  };
  const TBytes bad[] = {
      TBytes(file.begin(), file.begin() + 60),  // truncated pixels
      patched(0, 0x5858, 2),                     // not "BM"
      patched(18, 0x7FFFFFFF, 4),                // absurd width
      patched(22, 0, 4),                         // zero height
      patched(28, 7, 2),                         // bit count 7
      patched(30, 1, 4),                         // run-length compression
      patched(10, 0xFFFFFFF0u, 4),               // pixels beyond the end
      patched(14, 0xFFFFFFF0u, 4),               // header size beyond the end
      TBytes{'B', 'M'},
  };
  for (const TBytes& b : bad) EXPECT_EQ(ReadBmp(b.data(), b.size()), nullptr);
  EXPECT_EQ(ReadBmp(nullptr, 100), nullptr);
}

TEST(GdiObjects, NullDeletedAndWrongKindHandlesFail) {
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  ASSERT_TRUE(DeleteObject(pen));
  HBRUSH brush = CreateSolidBrush(0);
  HRGN rgn = CreateRectRgn(0, 0, 1, 1);
  TestSurface s(4, 4);
  HDC dead = CreateCompatibleDC(nullptr);
  DeleteDC(dead);

  EXPECT_EQ(SelectObject(s.dc, pen), nullptr);
  EXPECT_EQ(SelectObject(nullptr, brush), nullptr);
  EXPECT_EQ(SelectObject(dead, brush), nullptr);
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(s.dc));  // a DC is not a GDI object to DeleteObject
  EXPECT_EQ(GetObject(pen, sizeof(LOGPEN), nullptr), 0);
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_FALSE(BitBlt(dead, 0, 0, 1, 1, s.dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(s.dc, 0, 0, 1, 1, dead, 0, 0, SRCCOPY));
  EXPECT_EQ(CombineRgn(rgn, rgn, reinterpret_cast<HRGN>(brush), RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(reinterpret_cast<HRGN>(brush), rgn, rgn, RGN_OR), ERROR);
  RECT r{0, 0, 4, 4};
  EXPECT_EQ(FillRect(s.dc, &r, reinterpret_cast<HBRUSH>(rgn)), 0);
  EXPECT_FALSE(FillRgn(s.dc, reinterpret_cast<HRGN>(brush), brush));
  EXPECT_EQ(SetTextColor(dead, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dead, 0, 0), CLR_INVALID);
  EXPECT_FALSE(Rectangle(dead, 0, 0, 2, 2));
  EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(brush)));
  EXPECT_EQ(CreateCompatibleDC(dead), nullptr);
  EXPECT_FALSE(RestoreDC(s.dc, 0));
  // Nothing was drawn by any of it.
  EXPECT_EQ(s.Count(RGB(255, 255, 255)), 16);
  DeleteObject(brush);
  DeleteObject(rgn);
}

TEST(GdiObjects, SelectedObjectsAreNotDeletedAndBitmapsBelongToOneDC) {
  TestSurface s(2, 2);
  HBRUSH b = CreateSolidBrush(RGB(1, 1, 1));
  HGDIOBJ old = SelectObject(s.dc, b);
  EXPECT_FALSE(DeleteObject(b));
  EXPECT_EQ(GetCurrentObject(s.dc, OBJ_BRUSH), b);
  SelectObject(s.dc, old);
  EXPECT_TRUE(DeleteObject(b));
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, s.bmp), nullptr);
  DeleteDC(other);
  // Stock objects survive DeleteObject.
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(GetObjectType(white), OBJ_BRUSH);
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(42), nullptr);
}

TEST(GdiObjects, BadSizesAnswerTheDocumentedFailure) {
  EXPECT_EQ(CreateBitmap(-1, 4, 1, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr);
  // An empty size gives the one-pixel monochrome bitmap.
  HBITMAP empty = CreateBitmap(0, 4, 1, 32, nullptr);
  BITMAP bm{};
  ASSERT_NE(empty, nullptr);
  GetObject(empty, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  TestSurface s(2, 2);
  EXPECT_EQ(CreateCompatibleBitmap(s.dc, -5, 5), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, 5), nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = reinterpret_cast<void*>(1);
  for (LONG w : {0, -3, 100000}) {
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = 4;
    EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << w;
    EXPECT_EQ(bits, nullptr);
  }
  // Drawing far outside the surface touches nothing beyond it.
  RECT huge{-1000000, -1000000, 1000000, 1000000};
  FillRect(s.dc, &huge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  MoveToEx(s.dc, -100000, -3, nullptr);
  LineTo(s.dc, 100000, 5);
  EXPECT_TRUE(BitBlt(s.dc, -5, -5, 100, 100, s.dc, -50, 3, SRCCOPY));
  EXPECT_TRUE(StretchBlt(s.dc, 0, 0, 2, 2, s.dc, -1000, -1000, 5000, 5000, SRCCOPY));
  EXPECT_EQ(s.At(1, 1), RGB(0, 0, 0));
}

TEST(GdiObjects, ShapesOfHugeExtentDrawOnlyTheirVisiblePart) {
  TestSurface s(8, 8);
  HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(s.dc, dash);
  MoveToEx(s.dc, -2000000000, 4, nullptr);
  LineTo(s.dc, 2000000000, 4);
  MoveToEx(s.dc, 3, -2000000000, nullptr);
  LineTo(s.dc, 3, 2000000000);
  SelectObject(s.dc, old);
  DeleteObject(dash);
  EXPECT_GT(s.Count(RGB(0, 0, 0)), 0);
  HPEN wide = CreatePen(PS_SOLID, 9, RGB(255, 0, 0));
  old = SelectObject(s.dc, wide);
  MoveToEx(s.dc, 4, -100000000, nullptr);
  LineTo(s.dc, 4, 100000000);
  SelectObject(s.dc, old);
  DeleteObject(wide);
  EXPECT_EQ(s.At(4, 0), RGB(255, 0, 0));
  EXPECT_EQ(s.At(4, 7), RGB(255, 0, 0));
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  s.Fill(RGB(255, 255, 255));
  // The middle of an ellipse far larger than the surface is all brush.
  EXPECT_TRUE(Ellipse(s.dc, -50000000, -50000000, 50000000, 50000000));
  EXPECT_EQ(s.Count(RGB(0, 0, 0)), 64);
  EXPECT_TRUE(Pie(s.dc, -50000000, -50000000, 50000000, 50000000, 1, 0, 0, -1));
  const POINT tri[3] = {{-1000000000, -1000000000}, {1000000000, -1000000000}, {0, 1000000000}};
  EXPECT_TRUE(Polygon(s.dc, tri, 3));
  TestSurface src(2, 2);
  EXPECT_TRUE(StretchBlt(s.dc, -1000000000, -1000000000, 2000000000, 2000000000, src.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(s.Count(RGB(255, 255, 255)), 64);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, 0};
  EXPECT_FALSE(AlphaBlend(s.dc, 0, 0, 4, 4, src.dc, 1, 1, 2147483647, 2, bf));
}

TEST(GdiObjects, SaveAndRestoreWithPositiveAndNegativeLevels) {
  TestSurface s(2, 2);
  SetTextColor(s.dc, RGB(1, 0, 0));
  int one = SaveDC(s.dc);
  SetTextColor(s.dc, RGB(2, 0, 0));
  HBRUSH b = CreateSolidBrush(0);
  SelectObject(s.dc, b);
  int two = SaveDC(s.dc);
  SetTextColor(s.dc, RGB(3, 0, 0));
  SaveDC(s.dc);
  EXPECT_EQ(two, 2);
  EXPECT_TRUE(RestoreDC(s.dc, -2));  // back to the state saved as level 2
  EXPECT_EQ(GetTextColor(s.dc), RGB(2, 0, 0));
  EXPECT_EQ(GetCurrentObject(s.dc, OBJ_BRUSH), b);
  EXPECT_TRUE(RestoreDC(s.dc, one));
  EXPECT_EQ(GetTextColor(s.dc), RGB(1, 0, 0));
  EXPECT_NE(GetCurrentObject(s.dc, OBJ_BRUSH), b);
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_FALSE(RestoreDC(s.dc, 1));
}

TEST(GdiObjects, DeviceCapsOfADisplay) {
  TestSurface s(2, 2);
  EXPECT_EQ(GetDeviceCaps(s.dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(s.dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(s.dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(s.dc, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(s.dc, NUMCOLORS), -1);
  EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
}

TEST(GdiObjects, RightToLeftLayoutMirrorsTheDevice) {
  TestSurface s(10, 2);
  EXPECT_EQ(SetLayout(s.dc, LAYOUT_RTL), 0u);
  RECT r{0, 0, 3, 2};
  FillRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s.At(9, 0), RGB(0, 0, 0));
  EXPECT_EQ(s.At(7, 1), RGB(0, 0, 0));
  EXPECT_EQ(s.At(6, 1), RGB(255, 255, 255));
  EXPECT_EQ(s.At(0, 0), RGB(255, 255, 255));
  SetPixel(s.dc, 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(s.At(9, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetLayout(s.dc), LAYOUT_RTL);
}

TEST(GdiObjects, CopyImageAndSystemBitmaps) {
  TestSurface s(4, 4);
  SetPixel(s.dc, 3, 3, RGB(0, 0, 255));
  HBITMAP big = static_cast<HBITMAP>(CopyImage(s.bmp, IMAGE_BITMAP, 8, 8, LR_CREATEDIBSECTION));
  ASSERT_NE(big, nullptr);
  DIBSECTION ds{};
  EXPECT_EQ(GetObject(big, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBm.bmWidth, 8);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, big);
  EXPECT_EQ(GetPixel(dc, 7, 7), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteObject(big);
  HBITMAP boxes = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
  ASSERT_NE(boxes, nullptr);
  BITMAP bm{};
  GetObject(boxes, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidth, 52);
  EXPECT_EQ(bm.bmHeight, 39);
  old = SelectObject(dc, boxes);
  // The unchecked box is white inside; the checked one has a dark mark.
  EXPECT_EQ(GetPixel(dc, 6, 6), RGB(255, 255, 255));
  int dark = 0;
  for (int y = 2; y < 11; ++y)
    for (int x = 15; x < 24; ++x) dark += GetPixel(dc, x, y) == RGB(0, 0, 0);
  EXPECT_GT(dark, 10);
  SelectObject(dc, old);
  DeleteObject(boxes);
  EXPECT_NE(LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_UPARROW)), nullptr);
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(1234)), nullptr);
  EXPECT_EQ(LoadBitmap(reinterpret_cast<HINSTANCE>(1), u"NO_SUCH_BITMAP"), nullptr);
  DeleteDC(dc);
}

}  // namespace
