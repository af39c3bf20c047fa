// Handles, objects, device-context state, bitmaps and BMP files, and the
// answers to bad input.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GdiTestSurface.h"
#include "platform/rtl/Streams.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiObjects.h"
#include "platform/win/Printing.h"
#include "platform/win/GdiText.h"
#include "platform/win/ImageList.h"

namespace {

// These totals hold for the 64-bit layout, where handles and pointers take 8 bytes and LONG takes
// 4. BITMAP has 20 bytes of numbers, 4 of padding and an 8-byte pointer, which makes 32.
// BITMAPFILEHEADER reaches 14 only when packed to 2 bytes, and it has to, because it is laid
// straight over file bytes.
TEST(GdiObjectsTest, DocumentedStructureSizes) {
  EXPECT_EQ(sizeof(BITMAP), 32u);
  EXPECT_EQ(sizeof(BITMAPINFOHEADER), 40u);
  EXPECT_EQ(sizeof(BITMAPFILEHEADER), 14u);
  EXPECT_EQ(sizeof(DIBSECTION), 104u);
  EXPECT_EQ(sizeof(LOGPEN), 16u);
  EXPECT_EQ(sizeof(LOGBRUSH), 16u);
  EXPECT_EQ(sizeof(EXTLOGPEN), 32u);
  EXPECT_EQ(sizeof(LOGFONTW), 92u);
  // Eleven LONGs (44), four wide characters (8) and five single bytes make 57; three bytes of tail
  // padding bring the struct to a multiple of 4.
  EXPECT_EQ(sizeof(TEXTMETRICW), 57u + 3u);
  EXPECT_EQ(sizeof(RGNDATAHEADER), 32u);
  EXPECT_EQ(sizeof(BLENDFUNCTION), 4u);
  EXPECT_EQ(sizeof(TRIVERTEX), 16u);
}

TEST(GdiObjectsTest, GetObjectAnswersEachKind) {
  HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
  LOGPEN lp{};
  // A null buffer asks for the size needed, so this is a successful answer and not a failure.
  EXPECT_EQ(GetObject(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));
  ASSERT_EQ(GetObject(pen, sizeof(lp), &lp), static_cast<int>(sizeof(LOGPEN)));
  EXPECT_EQ(lp.lopnStyle, PS_DASH);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  // Four bytes cannot hold the 16-byte LOGPEN. The answer is 0, with no count for a partial copy.
  EXPECT_EQ(GetObject(pen, 4, &lp), 0);  // too small
  DWORD dashes[2] = {4, 2};
  LOGBRUSH lb{BS_SOLID, RGB(9, 9, 9), 0};
  HPEN ext = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 3, &lb, 2, dashes);
  // An EXTLOGPEN grows with its dash array, so a caller has to ask for the size first and allocate
  // that much; a plain struct on the stack would be too short for two dashes.
  int need = GetObject(ext, 0, nullptr);
  std::vector<char> buf(static_cast<size_t>(need));
  ASSERT_EQ(GetObject(ext, need, buf.data()), need);
  EXTLOGPEN* ep = reinterpret_cast<EXTLOGPEN*>(buf.data());
  EXPECT_EQ(ep->elpWidth, 3u);
  EXPECT_EQ(ep->elpNumEntries, 2u);
  // The struct declares a single style entry. Index 1 lies in the extra room that the size query
  // asked for, and holds the second dash length, 2.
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
  // The same DIB also fills a plain BITMAP: the size passed in decides which of the two structures
  // is written, and the count returned tells the caller which one it got.
  BITMAP bm{};
  ASSERT_EQ(GetObject(dib, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
  // Five pixels at 1 bit need one byte, which word padding turns into a row of 2. A DIB row of the
  // same width would be padded to 4 bytes. A device bitmap also has no bits the caller may
  // address, hence the null bmBits below.
  HBITMAP ddb = CreateBitmap(5, 3, 1, 1, nullptr);
  ASSERT_EQ(GetObject(ddb, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(bm.bmWidthBytes, 2);  // device bitmaps pad rows to a word
  EXPECT_EQ(bm.bmBits, nullptr);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(ext), static_cast<HGDIOBJ>(dib),
                    static_cast<HGDIOBJ>(ddb)})
    EXPECT_TRUE(DeleteObject(o));
}

TEST(GdiObjectsTest, BottomUpDibRowsAndGetSetDIBits) {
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
  // Drawing coordinates run downwards whatever the memory order, so y = 1 is the bottom row of
  // this two-row bitmap and must land in the first row of memory.
  SetPixel(dc, 0, 1, RGB(255, 0, 0));
  // GDI may hold drawing calls back in a batch, so it must be flushed before the DIB's memory is
  // read directly through the pointer.
  GdiFlush();
  // A 32-bit DIB pixel reads as 0x00RRGGBB, so red is 0xFF0000 here, while the COLORREF for red is
  // 0x0000FF. The mask drops the top byte, which carries no colour.
  EXPECT_EQ(static_cast<uint32_t*>(p)[0] & 0xFFFFFF, 0xFF0000u);
  // Read back as a top-down 8-bit DIB with its colour table.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } q{};
  q.h.biSize = sizeof(BITMAPINFOHEADER);
  q.h.biWidth = 2;
  // A negative height asks for top-down rows, the opposite of the order in which the DIB itself is
  // stored, so GetDIBits has to turn the rows over.
  q.h.biHeight = -2;
  q.h.biPlanes = 1;
  q.h.biBitCount = 24;
  // Two pixels of 3 bytes make 6, padded to 8 a row, so two rows fill the 16 bytes exactly. The
  // second row starts at offset 8, and since bytes run blue, green, red, its first red byte is at
  // 8 + 2.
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
  // RGBQUAD lists blue first, so entry 0 is red and entry 1 is green.
  mono.colors[0] = RGBQUAD{0, 0, 255, 0};
  mono.colors[1] = RGBQUAD{0, 255, 0, 0};
  // Each row is one byte of pixels padded to 4, highest bit leftmost, bottom row first. 0x40 is 01
  // in its top two bits: red then green on the bottom row. 0x80 is 10: green then red on the top
  // row.
  uint8_t mbits[8] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
  // The bitmap is taken out of the DC before SetDIBits writes to it and selected again afterwards,
  // because GetPixel reads through the DC.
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

TEST(GdiObjectsTest, BmpFilesRoundTripAndMalformedOnesAreRefused) {
  TestSurface s(3, 2);
  SetPixel(s.dc, 0, 0, RGB(10, 20, 30));
  SetPixel(s.dc, 2, 1, RGB(200, 100, 0));
  TBytes file = WriteBmp(s.bmp);
  // The file header (14 bytes) and the info header (40) make 54, so a longer file is one that
  // holds something after them.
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

  // Makes a copy of the good file with one field overwritten, so each refusal below can be put
  // down to that field alone. The first n bytes of v are copied, which gives the little-endian
  // order of the format: patched(28, 7, 2) sets the 16-bit bit count at offset 28 to 7.
  auto patched = [&](size_t at, uint32_t v, size_t n) {
    TBytes b = file;
    std::memcpy(b.data() + at, &v, n);
    return b;
  };
  // Cutting at 60 bytes leaves both headers whole and just 6 bytes after them, so the headers
  // still describe an image that the data cannot supply. The two entries with 0xFFFFFFF0 would
  // wrap round if added to another offset in 32 bits, so the range check must not be done on such
  // a sum.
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

TEST(GdiObjectsTest, NullDeletedAndWrongKindHandlesFail) {
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  ASSERT_TRUE(DeleteObject(pen));
  // The brush and the region are made after the pen was deleted, and the pen's old value must
  // still be refused below. A handle table that gave the freed value straight to the next object
  // would let SelectObject pick the brush through the dead pen handle.
  HBRUSH brush = CreateSolidBrush(0);
  HRGN rgn = CreateRectRgn(0, 0, 1, 1);
  TestSurface s(4, 4);
  HDC dead = CreateCompatibleDC(nullptr);
  DeleteDC(dead);

  EXPECT_EQ(SelectObject(s.dc, pen), nullptr);
  EXPECT_EQ(SelectObject(nullptr, brush), nullptr);
  EXPECT_EQ(SelectObject(dead, brush), nullptr);
  // A region that cannot become the clip answers HGDI_ERROR, not null.
  EXPECT_EQ(SelectObject(dead, rgn), HGDI_ERROR);
  EXPECT_EQ(SelectObject(nullptr, rgn), HGDI_ERROR);
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(s.dc));  // a DC is not a GDI object to DeleteObject
  // A null buffer normally asks for the size, but for a deleted pen the answer is 0, so the handle
  // is checked before the buffer is considered.
  EXPECT_EQ(GetObject(pen, sizeof(LOGPEN), nullptr), 0);
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_FALSE(BitBlt(dead, 0, 0, 1, 1, s.dc, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(s.dc, 0, 0, 1, 1, dead, 0, 0, SRCCOPY));
  // The wrong kind is tried once as a source and once as the destination, since both handles have
  // to be looked up before either region is touched.
  EXPECT_EQ(CombineRgn(rgn, rgn, reinterpret_cast<HRGN>(brush), RGN_OR), ERROR);
  EXPECT_EQ(CombineRgn(reinterpret_cast<HRGN>(brush), rgn, rgn, RGN_OR), ERROR);
  RECT r{0, 0, 4, 4};
  EXPECT_EQ(FillRect(s.dc, &r, reinterpret_cast<HBRUSH>(rgn)), 0);
  EXPECT_FALSE(FillRgn(s.dc, reinterpret_cast<HRGN>(brush), brush));
  // Black is the colour 0, so failure needs the separate value CLR_INVALID, both here and for
  // GetPixel.
  EXPECT_EQ(SetTextColor(dead, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dead, 0, 0), CLR_INVALID);
  EXPECT_FALSE(Rectangle(dead, 0, 0, 2, 2));
  EXPECT_FALSE(DestroyIcon(reinterpret_cast<HICON>(brush)));
  // Null means the screen to CreateCompatibleDC, but a deleted DC must not be taken for null.
  EXPECT_EQ(CreateCompatibleDC(dead), nullptr);
  // Saved levels count from 1 and relative ones from -1, so 0 names no state, even before asking
  // whether anything was saved.
  EXPECT_FALSE(RestoreDC(s.dc, 0));
  // Nothing was drawn by any of it.
  EXPECT_EQ(s.Count(RGB(255, 255, 255)), 16);
  DeleteObject(brush);
  DeleteObject(rgn);
}

TEST(GdiObjectsTest, SelectedObjectsAreNotDeletedAndBitmapsBelongToOneDC) {
  TestSurface s(2, 2);
  HBRUSH b = CreateSolidBrush(RGB(1, 1, 1));
  HGDIOBJ old = SelectObject(s.dc, b);
  // A selected brush is refused and stays usable. It can be deleted only after the old brush has
  // been put back, which is why callers keep the value SelectObject returned.
  EXPECT_FALSE(DeleteObject(b));
  EXPECT_EQ(GetCurrentObject(s.dc, OBJ_BRUSH), b);
  SelectObject(s.dc, old);
  EXPECT_TRUE(DeleteObject(b));
  HDC other = CreateCompatibleDC(nullptr);
  // The surface's own DC already holds this bitmap, and a bitmap may be selected into one DC at a
  // time. Brushes have no such limit, as the two-thread test shows.
  EXPECT_EQ(SelectObject(other, s.bmp), nullptr);
  DeleteDC(other);
  // Stock objects survive DeleteObject.
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  // The call reports success but leaves the object alive, so code that deletes whatever brush it
  // was given need not know whether it is a stock one.
  EXPECT_TRUE(DeleteObject(white));
  EXPECT_EQ(GetObjectType(white), OBJ_BRUSH);
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(42), nullptr);
}

// A brush selected into device contexts of two threads at once is counted
// exactly: once every DC has let it go it may be deleted, not before.
TEST(GdiObjectsTest, SelectionsFromTwoThreadsAtOnceAreCountedExactly) {
  HBRUSH b = CreateSolidBrush(RGB(2, 2, 2));
  // This DC keeps one selection for the whole run. A lost increment in the threads could bring the
  // count to zero early and let the first DeleteObject below succeed; a lost decrement would make
  // the last one fail.
  HDC holder = CreateCompatibleDC(nullptr);
  HGDIOBJ holderOld = SelectObject(holder, b);
  // Each pass makes its own DC, so the brush and the handle table are what the two threads share.
  // Every selection is undone before its DC goes, which leaves a net change of zero after the 600
  // passes.
  auto selectAndLetGo = [b] {
    for (int i = 0; i < 300; ++i) {
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, b);
      SelectObject(dc, old);
      DeleteDC(dc);
    }
  };
  std::thread other(selectAndLetGo);
  selectAndLetGo();
  // Both loops must be over before the count is judged, or a selection still held by the other
  // thread would hide a mistake.
  other.join();
  EXPECT_FALSE(DeleteObject(b));  // still selected into the holder
  SelectObject(holder, holderOld);
  DeleteDC(holder);
  EXPECT_TRUE(DeleteObject(b));
}

TEST(GdiObjectsTest, BadSizesAnswerTheDocumentedFailure) {
  EXPECT_EQ(CreateBitmap(-1, 4, 1, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr);
  // An empty size gives the one-pixel monochrome bitmap.
  HBITMAP empty = CreateBitmap(0, 4, 1, 32, nullptr);
  BITMAP bm{};
  ASSERT_NE(empty, nullptr);
  GetObject(empty, sizeof(bm), &bm);
  // Neither the height of 4 nor the 32 bits asked for survives: one zero dimension is enough to
  // replace the whole request.
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  TestSurface s(2, 2);
  EXPECT_EQ(CreateCompatibleBitmap(s.dc, -5, 5), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, 5), nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  // The pointer starts as something other than null, so the first refused call must clear it
  // actively; a caller that checks only the bits pointer then sees the failure.
  void* bits = reinterpret_cast<void*>(1);
  // At 100000 by 4 pixels of 4 bytes the bitmap would take just 1.6 million bytes, so it is the
  // width itself that is refused and not the memory.
  for (LONG w : {0, -3, 100000}) {
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = 4;
    EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << w;
    EXPECT_EQ(bits, nullptr);
  }
  // A device bitmap from a header of no size at all, or of the smallest height.
  for (LONG hgt : {-4, INT32_MIN}) {
    bi.bmiHeader.biWidth = -2;
    bi.bmiHeader.biHeight = hgt;
    EXPECT_EQ(CreateDIBitmap(s.dc, &bi.bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS), nullptr) << hgt;
    bi.bmiHeader.biWidth = 2;
    HBITMAP made = CreateDIBitmap(s.dc, &bi.bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS);
    EXPECT_EQ(made != nullptr, hgt == -4) << hgt;
    if (made) DeleteObject(made);
  }
  // Drawing far outside the surface touches nothing beyond it.
  RECT huge{-1000000, -1000000, 1000000, 1000000};
  FillRect(s.dc, &huge, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  MoveToEx(s.dc, -100000, -3, nullptr);
  LineTo(s.dc, 100000, 5);
  // Destination x -5 takes source x -50 and y -5 takes y 3, so the visible pixel (0, 0) would come
  // from (-45, 8), off the surface. Such a copy still succeeds, and clipping must move both
  // rectangles together.
  EXPECT_TRUE(BitBlt(s.dc, -5, -5, 100, 100, s.dc, -50, 3, SRCCOPY));
  EXPECT_TRUE(StretchBlt(s.dc, 0, 0, 2, 2, s.dc, -1000, -1000, 5000, 5000, SRCCOPY));
  EXPECT_EQ(s.At(1, 1), RGB(0, 0, 0));
}

TEST(GdiObjectsTest, ShapesOfHugeExtentDrawOnlyTheirVisiblePart) {
  TestSurface s(8, 8);
  HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(s.dc, dash);
  // The line is 4000000000 units long, more than an int can hold, so its length and dash phase
  // need wider arithmetic, and it must be clipped before pixels are stepped through.
  MoveToEx(s.dc, -2000000000, 4, nullptr);
  LineTo(s.dc, 2000000000, 4);
  MoveToEx(s.dc, 3, -2000000000, nullptr);
  LineTo(s.dc, 3, 2000000000);
  SelectObject(s.dc, old);
  DeleteObject(dash);
  // Only some black is asked for, because whether a given pixel falls on a dash or a gap depends
  // on the phase reached so far from the start.
  EXPECT_GT(s.Count(RGB(0, 0, 0)), 0);
  HPEN wide = CreatePen(PS_SOLID, 9, RGB(255, 0, 0));
  old = SelectObject(s.dc, wide);
  MoveToEx(s.dc, 4, -100000000, nullptr);
  LineTo(s.dc, 4, 100000000);
  SelectObject(s.dc, old);
  DeleteObject(wide);
  // The pen is 9 wide and centred on column 4, and both the top and the bottom row are checked, so
  // a clipped line must still cross the full height.
  EXPECT_EQ(s.At(4, 0), RGB(255, 0, 0));
  EXPECT_EQ(s.At(4, 7), RGB(255, 0, 0));
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  s.Fill(RGB(255, 255, 255));
  // The middle of an ellipse far larger than the surface is all brush.
  EXPECT_TRUE(Ellipse(s.dc, -50000000, -50000000, 50000000, 50000000));
  // The outline passes some 50 million pixels away, so all 8 by 8 pixels must be brush and none
  // may show the pen.
  EXPECT_EQ(s.Count(RGB(0, 0, 0)), 64);
  EXPECT_TRUE(Pie(s.dc, -50000000, -50000000, 50000000, 50000000, 1, 0, 0, -1));
  const POINT tri[3] = {{-1000000000, -1000000000}, {1000000000, -1000000000}, {0, 1000000000}};
  EXPECT_TRUE(Polygon(s.dc, tri, 3));
  TestSurface src(2, 2);
  // Each source pixel covers 1000000000 units. Surface pixel (0, 0) lies 1000000000 units into the
  // target, so it comes from source pixel (1, 1). The source is white, and the whole surface must
  // turn white.
  EXPECT_TRUE(StretchBlt(s.dc, -1000000000, -1000000000, 2000000000, 2000000000, src.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(s.Count(RGB(255, 255, 255)), 64);
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, 0};
  // The source rectangle starts at 1 and is 2147483647 wide, so its right edge overflows an int.
  // If that sum wrapped to a negative number it would seem to fit in the 2-pixel source; the call
  // must refuse it instead.
  EXPECT_FALSE(AlphaBlend(s.dc, 0, 0, 4, 4, src.dc, 1, 1, 2147483647, 2, bf));
}

TEST(GdiObjectsTest, SaveAndRestoreWithPositiveAndNegativeLevels) {
  TestSurface s(2, 2);
  SetTextColor(s.dc, RGB(1, 0, 0));
  // SaveDC returns the new depth, which can be used later as an absolute level.
  int one = SaveDC(s.dc);
  SetTextColor(s.dc, RGB(2, 0, 0));
  HBRUSH b = CreateSolidBrush(0);
  // Selected after the first save and before the second, so level 2 remembers this brush while
  // level 1 still remembers the original one.
  SelectObject(s.dc, b);
  int two = SaveDC(s.dc);
  SetTextColor(s.dc, RGB(3, 0, 0));
  SaveDC(s.dc);
  EXPECT_EQ(two, 2);
  // Three states are saved at this point, and -2 counts back from the top: 3, then 2. Restoring
  // level 2 also discards level 3, and leaves only level 1 on the stack.
  EXPECT_TRUE(RestoreDC(s.dc, -2));  // back to the state saved as level 2
  EXPECT_EQ(GetTextColor(s.dc), RGB(2, 0, 0));
  EXPECT_EQ(GetCurrentObject(s.dc, OBJ_BRUSH), b);
  EXPECT_TRUE(RestoreDC(s.dc, one));
  EXPECT_EQ(GetTextColor(s.dc), RGB(1, 0, 0));
  EXPECT_NE(GetCurrentObject(s.dc, OBJ_BRUSH), b);
  // Deletion works because neither the current state nor a saved one refers to the brush any more.
  EXPECT_TRUE(DeleteObject(b));
  // Restoring level 1 above took it off the stack, so the same number cannot be used again.
  EXPECT_FALSE(RestoreDC(s.dc, 1));
}

TEST(GdiObjectsTest, DeviceCapsOfADisplay) {
  TestSurface s(2, 2);
  EXPECT_EQ(GetDeviceCaps(s.dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(s.dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(s.dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(s.dc, TECHNOLOGY), DT_RASDISPLAY);
  // A display with more than 8 bits a pixel has no meaningful palette size, and reports -1.
  EXPECT_EQ(GetDeviceCaps(s.dc, NUMCOLORS), -1);
  EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
}

// A printer DC answers for its page; a page whose printable area does not
// fit on the sheet is refused, however large the numbers.
TEST(GdiObjectsTest, PrinterDCsAnswerForTheirPageAndRefuseOnesThatDoNotFit) {
  HDC dc = CreatePrinterDC(300, SIZE{2550, 3300}, POINT{75, 60}, SIZE{2400, 3150});
  ASSERT_NE(dc, nullptr);
  // The sizes in millimetres come from the printable area and the resolution, rounded to the
  // nearest: 2400 / 300 * 25.4 = 203.2 gives 203, and 3150 / 300 * 25.4 = 266.7 gives 267. Cutting
  // off the fraction would answer 266.
  const std::pair<int, int> caps[] = {{TECHNOLOGY, DT_RASPRINTER}, {LOGPIXELSY, 300},     {HORZRES, 2400},
                                      {VERTRES, 3150},             {HORZSIZE, 203},       {VERTSIZE, 267},
                                      {PHYSICALWIDTH, 2550},       {PHYSICALHEIGHT, 3300}, {PHYSICALOFFSETX, 75},
                                      {PHYSICALOFFSETY, 60}};
  for (auto [index, want] : caps) EXPECT_EQ(GetDeviceCaps(dc, index), want) << index;
  DeleteDC(dc);
  // Each row breaks one rule: the resolution must be positive, offsets must not be negative, and
  // offset plus printable size must not exceed the sheet. In the last two rows that sum passes
  // INT32_MAX; wrapped to a negative number it would seem to fit on a sheet of 100, so it needs a
  // wider type.
  struct Case {
    const char* name;
    int dpi;
    SIZE physical;
    POINT offset;
    SIZE printable;
  } refused[] = {
      {"no resolution", 0, {100, 100}, {0, 0}, {100, 100}},
      {"wider than the sheet", 300, {100, 100}, {1, 0}, {100, 100}},
      {"a negative offset", 300, {100, 100}, {0, -1}, {10, 10}},
      {"an area that would wrap past the int range", 300, {100, 100}, {1, 0}, {INT32_MAX, 10}},
      {"an offset that would wrap past the int range", 300, {100, 100}, {0, INT32_MAX}, {10, 10}},
  };
  for (const Case& c : refused) EXPECT_EQ(CreatePrinterDC(c.dpi, c.physical, c.offset, c.printable), nullptr) << c.name;
}

// Device points mapped back through origins near the ends of the int range
// stop at its edge rather than wrapping round to the other end.
TEST(GdiObjectsTest, LogicalPointsOfFarOriginsStopAtTheEdgeOfTheIntRange) {
  TestSurface s(10, 10);
  const struct {
    // The logical point is device - viewOrg + winOrg, clamped to the int range. Row three gives 1
    // + 2147483648, which stops at INT32_MAX. Row four stays in range and must come out exact: 4 +
    // INT32_MAX - 10 is INT32_MAX - 6, and 3 - 20 is -17.
    POINT winOrg, viewOrg, device, logical;
  } cases[] = {
      {{INT32_MAX, INT32_MAX}, {0, 0}, {5, 5}, {INT32_MAX, INT32_MAX}},
      {{INT32_MIN, INT32_MIN}, {5, 5}, {0, 0}, {INT32_MIN, INT32_MIN}},
      {{0, 0}, {INT32_MIN, INT32_MIN}, {1, 1}, {INT32_MAX, INT32_MAX}},
      {{INT32_MAX - 10, -20}, {0, 0}, {4, 3}, {INT32_MAX - 6, -17}},
  };
  for (const auto& c : cases) {
    SetWindowOrgEx(s.dc, c.winOrg.x, c.winOrg.y, nullptr);
    SetViewportOrgEx(s.dc, c.viewOrg.x, c.viewOrg.y, nullptr);
    POINT p = c.device;
    ASSERT_TRUE(DPtoLP(s.dc, &p, 1));
    EXPECT_EQ(p, c.logical) << c.winOrg.x << "," << c.viewOrg.x;
  }
  // The clip box comes back through the same mapping.
  SetViewportOrgEx(s.dc, 0, 0, nullptr);
  // Device column 0 is now INT32_MAX - 4, so column 10, the right edge, would be INT32_MAX + 6. It
  // is clamped, and the box comes back 4 wide although the surface has 10 columns.
  SetWindowOrgEx(s.dc, INT32_MAX - 4, 0, nullptr);
  RECT box{};
  EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{INT32_MAX - 4, 0, INT32_MAX, 10}));
}

TEST(GdiObjectsTest, RightToLeftLayoutMirrorsTheDevice) {
  TestSurface s(10, 2);
  // SetLayout answers with the layout that was in force before, 0 for left to right.
  EXPECT_EQ(SetLayout(s.dc, LAYOUT_RTL), 0u);
  RECT r{0, 0, 3, 2};
  FillRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // At reads the surface itself, past the DC's mapping. On 10 columns logical x lands on device
  // column 9 - x, so columns 0 to 2 of the rectangle fill 9, 8 and 7 and leave 6 white.
  EXPECT_EQ(s.At(9, 0), RGB(0, 0, 0));
  EXPECT_EQ(s.At(7, 1), RGB(0, 0, 0));
  EXPECT_EQ(s.At(6, 1), RGB(255, 255, 255));
  EXPECT_EQ(s.At(0, 0), RGB(255, 255, 255));
  SetPixel(s.dc, 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(s.At(9, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetLayout(s.dc), LAYOUT_RTL);
}

TEST(GdiObjectsTest, CopyImageAndSystemBitmaps) {
  TestSurface s(4, 4);
  SetPixel(s.dc, 3, 3, RGB(0, 0, 255));
  HBITMAP big = static_cast<HBITMAP>(CopyImage(s.bmp, IMAGE_BITMAP, 8, 8, LR_CREATEDIBSECTION));
  ASSERT_NE(big, nullptr);
  DIBSECTION ds{};
  EXPECT_EQ(GetObject(big, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBm.bmWidth, 8);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, big);
  // Doubling spreads each source pixel over a 2 by 2 block, so the blue pixel (3, 3) fills 6 to 7
  // both ways, while (5, 5) still comes from the white pixel (2, 2).
  EXPECT_EQ(GetPixel(dc, 7, 7), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteObject(big);
  HBITMAP boxes = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES));
  ASSERT_NE(boxes, nullptr);
  BITMAP bm{};
  GetObject(boxes, sizeof(bm), &bm);
  // The bitmap is a grid of 13-pixel boxes, 4 across and 3 down. Code that cuts boxes out of it
  // depends on these sizes.
  EXPECT_EQ(bm.bmWidth, 52);
  EXPECT_EQ(bm.bmHeight, 39);
  old = SelectObject(dc, boxes);
  // The unchecked box is white inside; the checked one has a dark mark.
  EXPECT_EQ(GetPixel(dc, 6, 6), RGB(255, 255, 255));
  int dark = 0;
  // The second box starts at x = 13, and its inside, past a two-pixel border, runs from 15 to 23
  // across and 2 to 10 down.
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

namespace {

// A surface of 9 by 7 pixels inside a larger block: guard rows above and
// below it and guard columns to its right, so that a write that runs past
// the end of a row (which a memory checker cannot see: the next row is
// still inside the block) shows up as a changed guard pixel.
struct GuardedSurface {
  // The block is 12 pixels wide and 13 rows high. There is no guard on the left, because a write
  // at x = -1 falls on the last guard column of the row above.
  static constexpr int W = 9, H = 7, Pad = 3, Stride = W + Pad;
  // A stray write that happens to store exactly this value would go unnoticed, so drawing cases
  // should not use it as a colour.
  static constexpr uint32_t Guard = 0x5A5A5A5A;
  std::vector<uint32_t> block = std::vector<uint32_t>(static_cast<size_t>(Stride) * (H + 2 * Pad), Guard);
  gdi::Surface surface;
  HDC dc = nullptr;

  // The surface points into this object's own block, so a GuardedSurface must stay where it was
  // built: a copy would draw into the first one's pixels and delete the same DC twice.
  explicit GuardedSurface(bool bottomUp) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) block[static_cast<size_t>(y + Pad) * Stride + x] = 0x00FFFFFF;
    surface.width = W;
    surface.height = H;
    surface.bitCount = 32;
    // Bottom-up, the first surface row is block row 3 + 7 - 1 = 9 and the pitch is -48 bytes, so
    // row 6 ends up at block row 3. Top-down it starts at row 3 with a pitch of 48. Both cover the
    // same pixels, so Trespass needs no second case.
    uint32_t* first = block.data() + static_cast<size_t>(bottomUp ? Pad + H - 1 : Pad) * Stride;
    surface.base = reinterpret_cast<uint8_t*>(first);
    surface.pitch = (bottomUp ? -1 : 1) * Stride * 4;
    dc = gdi::CreateSurfaceDC(&surface, POINT{0, 0}, nullptr);
  }
  // The destructor's body runs before the members are destroyed, so the DC goes while the surface
  // and its pixels still exist.
  ~GuardedSurface() { DeleteDC(dc); }
  // The place of the first guard pixel that changed, or "" when none did.
  std::string Trespass() const {
    // Positions are given relative to the surface in memory order: "9,0" is the first guard pixel
    // beside the first memory row and "0,-1" lies in the row above. For a bottom-up surface memory
    // row 0 is the bottom row as drawn.
    for (int y = 0; y < H + 2 * Pad; ++y)
      for (int x = 0; x < Stride; ++x) {
        bool inside = y >= Pad && y < Pad + H && x < W;
        if (!inside && block[static_cast<size_t>(y) * Stride + x] != Guard)
          return std::to_string(x) + "," + std::to_string(y - Pad);
      }
    return "";
  }
};

}  // namespace

TEST(GdiObjectsTest, NothingIsWrittenOutsideTheSurface) {
  constexpr int kMin = INT32_MIN, kMax = INT32_MAX;
  HBITMAP src = CreateBitmap(4, 4, 1, 32, nullptr);
  HDC srcDC = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSrc = SelectObject(srcDC, src);
  // A bitmap created without bits has no defined content, so the source is painted black to make
  // each run draw the same.
  PatBlt(srcDC, 0, 0, 4, 4, BLACKNESS);
  // Glyphs 40 pixels high cannot fit on 7 rows, so text spills over the edges wherever it starts.
  // The second font is turned by 900 tenths of a degree, a quarter turn.
  HFONT font = CreateFont(-40, 0, 0, 0, FW_NORMAL, TRUE, TRUE, TRUE, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  HFONT rotated = CreateFont(-40, 0, 900, 900, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  HPEN wide = CreatePen(PS_SOLID, 7, RGB(1, 2, 3));
  HPEN dots = CreatePen(PS_DOT, 1, RGB(1, 2, 3));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(4, 5, 6));
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures. They can use the constants
    // kMin and kMax, but not the handles above, so the source DC is passed in and a case that
    // needs another object makes and frees its own.
    void (*draw)(HDC dc, HDC src);
  };
  // Shapes that run over every edge, at the edges of the int range, with
  // negative and zero sizes.
  const Case cases[] = {
      {"FillRect", [](HDC dc, HDC) {
         // The width, kMax - kMin, is 4294967295 and does not fit in an int, so edges must be
         // clipped before they are subtracted.
         RECT r{kMin, kMin, kMax, kMax};
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       }},
      {"Rectangle", [](HDC dc, HDC) { Rectangle(dc, -3, -3, 12, 10); }},
      {"Ellipse", [](HDC dc, HDC) { Ellipse(dc, kMin, kMin, kMax, kMax); }},
      {"EllipseOverTheEdges", [](HDC dc, HDC) { Ellipse(dc, -4, -4, 13, 11); }},
      {"RoundRect", [](HDC dc, HDC) { RoundRect(dc, -2, -2, 11, 9, kMax, kMax); }},
      {"VeryWidePen", [](HDC dc, HDC) {
         // Only the rows on the surface are worked out, however wide the pen.
         HPEN pen = CreatePen(PS_SOLID, 1200, RGB(7, 8, 9));
         HGDIOBJ old = SelectObject(dc, pen);
         Ellipse(dc, -20000, -20000, 20000, 20000);
         // The ellipse's outline runs far from the surface, but this pie has its centre at (0, 0),
         // so its two straight sides, drawn 1200 wide, pass right over it.
         Pie(dc, -9000, -9000, 9000, 9000, 0, -9000, 9000, 0);
         SelectObject(dc, old);
         DeleteObject(pen);
       }},
      {"Pie", [](HDC dc, HDC) { Pie(dc, -5, -5, 14, 12, kMax, 0, 0, kMin); }},
      {"Chord", [](HDC dc, HDC) { Chord(dc, -1, -1, 10, 8, 0, 0, 10, 8); }},
      {"LineCorners", [](HDC dc, HDC) {
         MoveToEx(dc, kMin, kMin, nullptr);
         LineTo(dc, kMax, kMax);
         // The next two lines test the last column and the last row. The second runs along row 6
         // from x = -1 to 9, and LineTo leaves out its end point, so a thin pen should stop at
         // column 8, just before the guard.
         MoveToEx(dc, 8, 0, nullptr);
         LineTo(dc, 9, 7);
         MoveToEx(dc, -1, 6, nullptr);
         LineTo(dc, 9, 6);
       }},
      {"Polygon", [](HDC dc, HDC) {
         const POINT pts[] = {{kMin, 3}, {kMax, 0}, {4, kMax}, {9, 7}};
         Polygon(dc, pts, 4);
         PolyBezier(dc, pts, 4);
       }},
      {"PatBlt", [](HDC dc, HDC) {
         // Starting on the last pixel, 8 + kMax overflows. The negative sizes below run left and
         // up from their corner; in the third call kMax + kMin is -1, so that block spans the
         // whole surface.
         PatBlt(dc, 8, 6, kMax, kMax, PATINVERT);
         PatBlt(dc, 8, 6, -kMax, -kMax, DSTINVERT);
         PatBlt(dc, kMax, kMax, kMin, kMin, BLACKNESS);
       }},
      {"BitBlt", [](HDC dc, HDC src) {
         BitBlt(dc, 7, 5, 40, 40, src, 0, 0, SRCCOPY);
         BitBlt(dc, -2, -2, 4, 4, src, -3, -3, NOTSRCCOPY);
         // Source and target are the same surface, one pixel apart, and the target ends at column
         // 10, so overlap and clipping have to be handled together.
         BitBlt(dc, 1, 1, 9, 7, dc, 0, 0, SRCINVERT);
         // From far out on the DC itself, which is mirrored in one setup.
         BitBlt(dc, 0, 0, kMax, 3, dc, kMax, 0, SRCCOPY);
       }},
      {"StretchBlt", [](HDC dc, HDC src) {
         StretchBlt(dc, 8, 6, kMax, kMax, src, 0, 0, 4, 4, SRCCOPY);
         // Target and source sizes are both negative, so the two mirrorings cancel out; the target
         // still runs 20 pixels back from (8, 6), past the left and top edges.
         StretchBlt(dc, 8, 6, -20, -20, src, 3, 3, -4, -4, SRCCOPY);
         StretchBlt(dc, 0, 0, kMin, kMin, src, 0, 0, kMin, kMin, SRCCOPY);
         StretchBlt(dc, kMax, kMax, kMin, kMin, src, kMax, kMax, kMin, kMin, SRCCOPY);
         // Halftone mode combines several source pixels into one, and most of this 400-pixel
         // source rectangle lies off the 4 by 4 bitmap, so reads need bounds as much as writes do.
         SetStretchBltMode(dc, HALFTONE);
         StretchBlt(dc, -1, -1, 12, 12, src, -10, -10, 400, 400, SRCCOPY);
       }},
      {"DIBs to the device", [](HDC dc, HDC) {
         BITMAPINFO bi{};
         bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
         const uint32_t px[4] = {0, 0x00FF0000, 0x0000FF00, 0x000000FF};
         StretchDIBits(dc, 8, 6, kMax, kMax, 0, 0, 2, 2, px, &bi, DIB_RGB_COLORS, SRCCOPY);
         StretchDIBits(dc, -1, -1, 12, 12, kMin, kMin, kMin, kMin, px, &bi, DIB_RGB_COLORS, SRCCOPY);
         StretchDIBits(dc, 0, 0, 9, 7, kMax, kMax, kMax, kMax, px, &bi, DIB_RGB_COLORS, NOTSRCCOPY);
         SetDIBitsToDevice(dc, 8, 6, 4, 4, kMin, kMax, 0, 2, px, &bi, DIB_RGB_COLORS);
         // 65536 * 65536 is exactly 2 to the 32nd, which becomes 0 in 32-bit arithmetic, so a size
         // check built on that product would see an empty image.
         SetDIBitsToDevice(dc, -3, -3, 65536, 65536, 0, 0, 0, 2, px, &bi, DIB_RGB_COLORS);
       }},
      {"TransparentAndAlphaBlend", [](HDC dc, HDC src) {
         TransparentBlt(dc, 6, 4, 30, 30, src, 0, 0, 4, 4, RGB(9, 9, 9));
         TransparentBlt(dc, 0, 0, 9, 7, src, kMax, kMax, kMax, kMax, RGB(9, 9, 9));
         TransparentBlt(dc, -1, -1, kMax, kMax, src, kMin, kMin, kMax, kMax, RGB(9, 9, 9));
         AlphaBlend(dc, -3, 5, 40, 40, src, 0, 0, 4, 4, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0});
       }},
      {"GradientFill", [](HDC dc, HDC) {
         // Colour steps are divided over a span of kMax - kMin, which is 4294967295 and so needs
         // more than 32 signed bits.
         TRIVERTEX v[3] = {{kMin, kMin, 0, 0, 0, 0}, {kMax, kMax, 0xFF00, 0, 0, 0}, {4, kMax, 0, 0, 0xFF00, 0}};
         GRADIENT_RECT r{0, 1};
         GRADIENT_TRIANGLE t{0, 1, 2};
         GradientFill(dc, v, 3, &r, 1, GRADIENT_FILL_RECT_H);
         GradientFill(dc, v, 3, &t, 1, GRADIENT_FILL_TRIANGLE);
       }},
      {"Pixels", [](HDC dc, HDC) {
         for (POINT p : {POINT{9, 0}, POINT{-1, 0}, POINT{0, 7}, POINT{0, -1}, POINT{kMin, kMax}})
           SetPixel(dc, p.x, p.y, RGB(1, 1, 1));
         // The fill starts on the last white pixel and spreads to its neighbours, so it must test
         // the bounds before it looks at column 9 or row 7.
         ExtFloodFill(dc, 8, 6, RGB(255, 255, 255), FLOODFILLSURFACE);
       }},
      {"Frames", [](HDC dc, HDC) {
         RECT r{-1, -1, 10, 8};
         FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         InvertRect(dc, &r);
         DrawFocusRect(dc, &r);
         RECT e{kMin, kMin, kMax, kMax};
         DrawEdge(dc, &e, EDGE_BUMP, BF_RECT | BF_MIDDLE | BF_DIAGONAL);
         RECT f{5, 3, 30, 30};
         DrawEdge(dc, &f, EDGE_RAISED, BF_RECT | BF_MIDDLE);
         DrawFrameControl(dc, &f, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
         RECT g{-20, -20, 8, 6};
         DrawFrameControl(dc, &g, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
         DrawFrameControl(dc, &g, DFC_CAPTION, DFCS_CAPTIONCLOSE);
       }},
      {"Regions", [](HDC dc, HDC) {
         HRGN r = CreateEllipticRgn(-4, -4, 13, 11);
         FillRgn(dc, r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
         FrameRgn(dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 3, 3);
         InvertRgn(dc, r);
         DeleteObject(r);
       }},
      {"Origins and offsets", [](HDC dc, HDC) {
         HRGN r = CreateRectRgn(0, 0, 5, 5);
         // Two shifts by kMax put the region's edges at twice the int range, so the offset has to
         // stop or be refused rather than wrap back over the surface.
         OffsetRgn(r, kMax, kMax);
         OffsetRgn(r, kMax, kMax);
         FillRgn(dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         SetRectRgn(r, -3, -3, 20, 20);
         // From here the origins pile up: each call adds to a mapping that is already at its
         // limit. They need no undoing, because each run gets a DC of its own.
         SetViewportOrgEx(dc, kMax, kMin, nullptr);
         OffsetViewportOrgEx(dc, kMax, kMin, nullptr);
         FillRgn(dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         Rectangle(dc, kMin, kMin, kMax, kMax);
         SetWindowOrgEx(dc, kMin, kMax, nullptr);
         OffsetWindowOrgEx(dc, kMin, kMax, nullptr);
         IntersectClipRect(dc, kMin, kMin, kMax, kMax);
         OffsetClipRgn(dc, kMax, kMax);
         OffsetClipRgn(dc, kMax, kMax);
         PatBlt(dc, 0, 0, 9, 7, BLACKNESS);
         DeleteObject(r);
       }},
      {"Text", [](HDC dc, HDC) {
         SetBkMode(dc, OPAQUE);
         TextOut(dc, 6, 3, u"Wg\u00C5", 3);
         TextOut(dc, -9, -20, u"Wg", 2);
         RECT r{-5, -5, 14, 12};
         ExtTextOut(dc, 5, 4, ETO_OPAQUE, &r, u"Mj", 2, nullptr);
         DrawText(dc, u"&Wide text that wraps", -1, &r, DT_WORDBREAK | DT_NOCLIP);
         // Three advances of 1073741823 add up to 3221225469, past the int range, so the pen
         // position must not wrap and bring a later glyph back beside the surface. The negative
         // set tries the other direction.
         const INT far[3] = {kMax / 2, kMax / 2, kMax / 2};
         ExtTextOut(dc, 2, 5, 0, nullptr, u"abc", 3, far);
         const INT back[3] = {kMin / 2, kMin / 2, kMin / 2};
         ExtTextOut(dc, 7, 5, 0, nullptr, u"abc", 3, back);
       }},
      {"Path", [](HDC dc, HDC) {
         BeginPath(dc);
         MoveToEx(dc, -3, -3, nullptr);
         LineTo(dc, 12, 2);
         LineTo(dc, 4, 11);
         CloseFigure(dc);
         EndPath(dc);
         StrokeAndFillPath(dc);
       }},
  };
  for (bool bottomUp : {false, true})
    for (int setup = 0; setup < 4; ++setup)
      for (const Case& c : cases) {
        // A new surface for each run means that pens, origins, clips and pixels left by one case
        // cannot affect the next, and a changed guard pixel belongs to the case named in the
        // message.
        GuardedSurface g(bottomUp);
        ASSERT_NE(g.dc, nullptr);
        // The plain state, a wide pen with a hatch, dots and a big font,
        // rotated text with a right-to-left layout.
        if (setup == 1) SelectObject(g.dc, wide), SelectObject(g.dc, hatch), SelectObject(g.dc, font);
        if (setup == 2) SelectObject(g.dc, dots), SetROP2(g.dc, R2_XORPEN), SetBrushOrgEx(g.dc, -5, 3, nullptr);
        if (setup == 3) SelectObject(g.dc, rotated), SetLayout(g.dc, LAYOUT_RTL), SelectObject(g.dc, wide);
        c.draw(g.dc, srcDC);
        // Only the guard pixels are judged. What the cases paint on the surface itself, and what
        // the calls return, is not checked here.
        EXPECT_EQ(g.Trespass(), "") << c.name << " setup " << setup << (bottomUp ? " bottom-up" : "");
      }
  SelectObject(srcDC, oldSrc);
  DeleteDC(srcDC);
  // The guarded DCs are gone by now and the source bitmap has been taken out of its DC. A selected
  // object is refused by DeleteObject, so a failure here would mean that some DC still holds one.
  for (HGDIOBJ o : std::initializer_list<HGDIOBJ>{src, font, rotated, wide, dots, hatch}) EXPECT_TRUE(DeleteObject(o));
}

TEST(GdiObjectsTest, CallsGiveBackTheHandlesTheyMakeForThemselves) {
  // Each case frees what it makes; whatever the call makes for its own use
  // (temporary bitmaps and DCs, copies) must be gone when it returns, on the
  // paths that succeed and on those that fail. The first run of a case may
  // make stock objects and caches that live on; the second must not grow.
  struct Case {
    const char* name;
    void (*run)(HDC dc);
  };
  const Case cases[] = {
      {"LoadImage with a bad size", [](HDC) {
         HANDLE h = LoadImage(nullptr, MAKEINTRESOURCE(OBM_CHECKBOXES), IMAGE_BITMAP, -4, 8, 0);
         if (h) DeleteObject(h);
       }},
      {"LoadImage scaled", [](HDC) {
         HANDLE h = LoadImage(nullptr, MAKEINTRESOURCE(OBM_UPARROW), IMAGE_BITMAP, 9, 9, LR_CREATEDIBSECTION);
         if (h) DeleteObject(h);
       }},
      {"CopyImage deleting the original", [](HDC) {
         HBITMAP b = CreateBitmap(3, 3, 1, 32, nullptr);
         // LR_COPYDELETEORG makes the call delete the original, so only the copy is freed here; an
         // original left alive would show up as growth in the count.
         HANDLE c = CopyImage(b, IMAGE_BITMAP, 5, 5, LR_COPYDELETEORG | LR_CREATEDIBSECTION);
         DeleteObject(c);
       }},
      {"StretchDIBits and SetDIBitsToDevice", [](HDC dc) {
         BITMAPINFO bi{};
         bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
         uint32_t px[4] = {1, 2, 3, 4};
         StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 2, 2, px, &bi, DIB_RGB_COLORS, SRCCOPY);
         SetDIBitsToDevice(dc, 1, 1, 2, 2, 0, 0, 0, 2, px, &bi, DIB_RGB_COLORS);
       }},
      {"icons", [](HDC dc) {
         HBITMAP mask = CreateBitmap(4, 4, 1, 1, nullptr);
         HBITMAP color = CreateBitmap(4, 4, 1, 32, nullptr);
         ICONINFO ii{TRUE, 0, 0, mask, color};
         HICON icon = CreateIconIndirect(&ii);
         HICON copy = CopyIcon(icon);
         DrawIconEx(dc, 1, 1, copy, 8, 8, 0, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)), DI_NORMAL);
         ICONINFO back{};
         // GetIconInfo hands out new copies of both bitmaps, which the caller must delete. The
         // bitmaps the icon was made from also stay the caller's, so they are freed separately at
         // the end.
         GetIconInfo(icon, &back);
         DeleteObject(back.hbmMask);
         DeleteObject(back.hbmColor);
         DestroyIcon(copy);
         DestroyIcon(icon);
         DeleteObject(mask);
         DeleteObject(color);
       }},
      {"text", [](HDC dc) {
         HFONT f = CreateFont(-12, 0, 900, 900, FW_NORMAL, 0, TRUE, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"No Such Face");
         HGDIOBJ old = SelectObject(dc, f);
         TextOut(dc, 0, 0, u"Leak", 4);
         RECT r{0, 0, 20, 20};
         DrawText(dc, u"&a/b/c.pas", -1, &r, DT_PATH_ELLIPSIS | DT_SINGLELINE);
         SelectObject(dc, old);
         DeleteObject(f);
       }},
      {"frame controls and edges", [](HDC dc) {
         RECT r{0, 0, 13, 13};
         for (UINT type : {DFC_BUTTON, DFC_SCROLL, DFC_CAPTION, DFC_MENU}) DrawFrameControl(dc, &r, type, 0);
         DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
         DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT | BF_DIAGONAL_ENDBOTTOMRIGHT);
       }},
      {"brushes, paths and clip regions", [](HDC dc) {
         HBITMAP tile = CreateBitmap(8, 8, 1, 1, nullptr);
         HBRUSH br = CreatePatternBrush(tile);
         HGDIOBJ old = SelectObject(dc, br);
         BeginPath(dc);
         Ellipse(dc, 0, 0, 9, 9);
         EndPath(dc);
         // PathToRegion gives the caller a new region, while GetClipRgn below fills one that must
         // already exist; both are deleted at the end, after the clip has been removed from the
         // DC.
         HRGN r = PathToRegion(dc);
         SelectClipRgn(dc, r);
         HRGN got = CreateRectRgn(0, 0, 0, 0);
         GetClipRgn(dc, got);
         PatBlt(dc, 0, 0, 9, 9, PATCOPY);
         SelectClipRgn(dc, nullptr);
         SelectObject(dc, old);
         for (HGDIOBJ o : {static_cast<HGDIOBJ>(br), static_cast<HGDIOBJ>(tile), static_cast<HGDIOBJ>(r),
                           static_cast<HGDIOBJ>(got)})
           DeleteObject(o);
       }},
      {"saved states", [](HDC dc) {
         HPEN p = CreatePen(PS_DASH, 1, 0);
         HGDIOBJ old = SelectObject(dc, p);
         SaveDC(dc);
         SaveDC(dc);
         // Both saved states refer to the pen as well. Going back two levels drops them, and only
         // then can the pen be deleted once the old one is selected.
         RestoreDC(dc, -2);
         SelectObject(dc, old);
         DeleteObject(p);
       }},
      {"image lists", [](HDC dc) {
         HIMAGELIST il = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
         HBITMAP strip = CreateBitmap(8, 4, 1, 32, nullptr);
         // The strip is 8 pixels wide and images are 4, so this adds two, numbered 0 and 1, which
         // the calls below rely on.
         ImageList_AddMasked(il, strip, CLR_DEFAULT);
         IMAGEINFO info{};
         // The bitmaps named in info are not freed here, so the call must lend the list's own and
         // not make new ones, or the count would grow.
         ImageList_GetImageInfo(il, 1, &info);
         HICON icon = ImageList_GetIcon(il, 0, ILD_NORMAL);
         ImageList_ReplaceIcon(il, -1, icon);
         DestroyIcon(icon);
         // Makes image 1 the overlay number 1, which the draw below picks with
         // INDEXTOOVERLAYMASK(1).
         ImageList_SetOverlayImage(il, 1, 1);
         ImageList_Draw(il, 0, dc, 2, 2, ILD_BLEND50 | INDEXTOOVERLAYMASK(1));
         HIMAGELIST merged = ImageList_Merge(il, 0, il, 1, 2, 2);
         HIMAGELIST copy = ImageList_Duplicate(merged);
         TBytesStream out;
         ImageList_Write(copy, &out);
         // Writing leaves the position at the end, so without this the read would find no data.
         out.SetPosition(0);
         HIMAGELIST back = ImageList_Read(&out);
         for (HIMAGELIST l : {il, merged, copy, back}) ImageList_Destroy(l);
         DeleteObject(strip);
       }},
      {"refused BMP files", [](HDC) {
         HBITMAP b = CreateBitmap(2, 2, 1, 8, nullptr);
         TBytes file = WriteBmp(b);
         DeleteObject(b);
         // One byte short is enough for a refusal, and it comes late in the parsing, when a reader
         // may already have made a bitmap that it must give back.
         file.resize(file.size() - 1);
         ReadBmp(file.data(), file.size());
       }},
  };
  TestSurface s(16, 16);
  for (const Case& c : cases) {
    c.run(s.dc);
    // Counted after the first run, so objects made once and kept, such as stock objects, are
    // already included in the figure.
    size_t before = gdi::ObjectCount();
    c.run(s.dc);
    EXPECT_EQ(gdi::ObjectCount(), before) << c.name;
  }
}

TEST(GdiObjectsTest, HandlesOfTheWrongKindAnswerTheDocumentedFailure) {
  // One handle of each kind, each passed where another kind belongs.
  TestSurface s(4, 4);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HBRUSH brush = CreateSolidBrush(0);
  HRGN rgn = CreateRectRgn(0, 0, 2, 2);
  HBITMAP bmp = CreateBitmap(2, 2, 1, 32, nullptr);
  HFONT font = CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
  ICONINFO ii{TRUE, 0, 0, mask, bmp};
  HICON icon = CreateIconIndirect(&ii);
  HIMAGELIST il = ImageList_Create(2, 2, ILC_COLOR32, 1, 1);
  // Goes through void* so that a handle of one kind can be cast to the type of another; the
  // compiler would reject passing it directly.
  auto as = [](auto h) { return reinterpret_cast<void*>(h); };
  // The calls run while this table is being built, from top to bottom, and only their outcomes are
  // stored. The loop further down merely reports them, so a call's effects are already in place
  // for the rows after it.
  struct Case {
    const char* name;
    bool failed;
  } cases[] = {
      {"SelectObject of a DC", SelectObject(s.dc, static_cast<HGDIOBJ>(s.dc)) == nullptr},
      {"SelectObject of an icon", SelectObject(s.dc, static_cast<HGDIOBJ>(icon)) == nullptr},
      {"SelectObject into a pen", SelectObject(static_cast<HDC>(as(pen)), brush) == nullptr},
      {"DeleteObject of an icon", !DeleteObject(static_cast<HGDIOBJ>(icon))},
      {"DeleteDC of a brush", !DeleteDC(static_cast<HDC>(as(brush)))},
      {"DestroyIcon of a bitmap", !DestroyIcon(static_cast<HICON>(as(bmp)))},
      {"GetRgnBox of a brush", [&] {
         RECT r{};
         return GetRgnBox(static_cast<HRGN>(as(brush)), &r) == ERROR;
       }()},
      {"PtInRegion of a pen", !PtInRegion(static_cast<HRGN>(as(pen)), 0, 0)},
      {"OffsetRgn of a bitmap", OffsetRgn(static_cast<HRGN>(as(bmp)), 1, 1) == ERROR},
      {"SelectClipRgn of a font", SelectClipRgn(s.dc, static_cast<HRGN>(as(font))) == ERROR},
      {"FillRgn with a pen", !FillRgn(s.dc, rgn, static_cast<HBRUSH>(as(pen)))},
      {"CreatePatternBrush of a region", CreatePatternBrush(static_cast<HBITMAP>(as(rgn))) == nullptr},
      {"CopyImage of a brush", CopyImage(brush, IMAGE_BITMAP, 0, 0, 0) == nullptr},
      {"CopyImage of a bitmap as an icon", CopyImage(bmp, IMAGE_ICON, 0, 0, 0) == nullptr},
      {"GetDIBits of a pen", [&] {
         BITMAPINFO bi{};
         bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
         // Null bits normally ask for the header to be filled in, which is a valid request, so the
         // 0 here is due to the pen handle.
         return GetDIBits(s.dc, static_cast<HBITMAP>(as(pen)), 0, 1, nullptr, &bi, DIB_RGB_COLORS) == 0;
       }()},
      {"GetBitmapBits of a region", GetBitmapBits(static_cast<HBITMAP>(as(rgn)), 4, nullptr) == 0},
      {"WriteBmp of a font", WriteBmp(static_cast<HBITMAP>(as(font))).empty()},
      {"BitBlt from a brush", !BitBlt(s.dc, 0, 0, 1, 1, static_cast<HDC>(as(brush)), 0, 0, SRCCOPY)},
      {"MaskBlt with a colour mask", !MaskBlt(s.dc, 0, 0, 2, 2, s.dc, 0, 0, bmp, 0, 0, SRCCOPY)},
      {"DrawIconEx of a bitmap", !DrawIconEx(s.dc, 0, 0, static_cast<HICON>(as(bmp)), 0, 0, 0, nullptr, DI_NORMAL)},
      {"CreateIconIndirect of a pen", [&] {
         ICONINFO bad{TRUE, 0, 0, static_cast<HBITMAP>(as(pen)), nullptr};
         return CreateIconIndirect(&bad) == nullptr;
       }()},
      {"GetTextMetrics on a region", [&] {
         TEXTMETRIC tm{};
         return !GetTextMetrics(static_cast<HDC>(as(rgn)), &tm);
       }()},
      {"ImageList_Add of a pen", ImageList_Add(il, static_cast<HBITMAP>(as(pen)), nullptr) == -1},
      {"ImageList_Draw into a bitmap", !ImageList_Draw(il, 0, static_cast<HDC>(as(bmp)), 0, 0, ILD_NORMAL)},
      {"ImageList_GetImageCount of a brush", ImageList_GetImageCount(static_cast<HIMAGELIST>(as(brush))) == 0},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.failed) << c.name;
  // Every handle still answers as its own kind, and nothing was drawn.
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
  EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(rgn), OBJ_REGION);
  EXPECT_EQ(GetObjectType(bmp), OBJ_BITMAP);
  EXPECT_EQ(GetObjectType(font), OBJ_FONT);
  EXPECT_EQ(s.Count(RGB(255, 255, 255)), 16);
  ImageList_Destroy(il);
  // That this succeeds shows that the earlier DeleteObject on the icon really left it alone.
  EXPECT_TRUE(DestroyIcon(icon));
  for (HGDIOBJ o : std::initializer_list<HGDIOBJ>{pen, brush, rgn, bmp, font, mask}) EXPECT_TRUE(DeleteObject(o));
}
