// Feeds arbitrary bytes to the BMP reader and to the image-list stream
// reader. Bytes that are not a picture or a list must answer nil; anything
// else (a crash, a write outside a surface, a leaked handle or block of
// memory, a hang) is a fault.
// What loads must survive being drawn and written: our own BMP of it reads
// back to the same pixels, and our own stream of a list reads back and
// writes the same bytes again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiObjects.h"
#include "platform/win/ImageList.h"
#include "tests/fuzz/HandleCount.h"

namespace {

// Draws the bitmap onto a small 32-bit surface, partly off its edges, so
// that the transfer code sees every format the reader can answer.
void DrawSomewhere(HBITMAP bmp) {
  HDC dst = CreateCompatibleDC(nullptr);
  HDC src = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ oldDst = SelectObject(dst, surface);
  HGDIOBJ oldSrc = SelectObject(src, bmp);
  BitBlt(dst, -2, -2, 12, 12, src, 0, 0, SRCCOPY);
  StretchBlt(dst, 1, 1, 5, 5, src, 0, 0, 40, 40, SRCINVERT);
  SelectObject(src, oldSrc);
  // Pattern brushes and image lists take their own copies of its pixels.
  if (HBRUSH brush = CreatePatternBrush(bmp)) {
    HGDIOBJ oldBrush = SelectObject(dst, brush);
    PatBlt(dst, 0, 0, 8, 8, PATINVERT);
    SelectObject(dst, oldBrush);
    DeleteObject(brush);
  }
  HIMAGELIST list = ImageList_Create(3, 3, ILC_COLOR32 | ILC_MASK, 1, 1);
  ImageList_AddMasked(list, bmp, CLR_DEFAULT);
  ImageList_Draw(list, 0, dst, 6, 6, ILD_BLEND25);
  ImageList_Destroy(list);
  SelectObject(dst, oldDst);
  DeleteDC(src);
  DeleteDC(dst);
  DeleteObject(surface);
}

// The bitmap's pixels asked for in other formats, into buffers of the size
// the answer says they need.
void ConvertSomehow(HBITMAP bmp) {
  // Converting to a palette looks up the nearest entry per pixel: keep the
  // pictures small so that the fuzzer spends its time on the formats.
  BITMAP bm{};
  GetObject(bmp, sizeof(bm), &bm);
  if (static_cast<long long>(bm.bmWidth) * bm.bmHeight > 4096) return;
  for (UINT flags : {LR_CREATEDIBSECTION, LR_MONOCHROME})
    if (HANDLE copy = CopyImage(bmp, IMAGE_BITMAP, 5, 3, flags)) DeleteObject(copy);
  HDC dc = CreateCompatibleDC(nullptr);
  for (WORD bits : {1, 8, 24}) {
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD colors[256];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    if (!GetDIBits(dc, bmp, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS)) std::abort();
    info.h.biBitCount = bits;
    info.h.biCompression = BI_RGB;
    if (!GetDIBits(dc, bmp, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS)) std::abort();
    std::vector<uint8_t> pixels(info.h.biSizeImage);
    GetDIBits(dc, bmp, 0, static_cast<UINT>(std::abs(info.h.biHeight)), pixels.data(),
              reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  }
  DeleteDC(dc);
}

COLORREF PixelOf(HDC dc, int x, int y) { return GetPixel(dc, x, y); }

void SameBmpAfterRewrite(HBITMAP bmp) {
  TBytes written = WriteBmp(bmp);
  if (written.empty()) std::abort();  // a bitmap we hold but cannot write
  HBITMAP again = ReadBmp(written.data(), written.size());
  if (!again) std::abort();  // we wrote something we cannot read
  BITMAP a{}, b{};
  GetObject(bmp, sizeof(a), &a);
  GetObject(again, sizeof(b), &b);
  if (a.bmWidth != b.bmWidth || a.bmHeight != b.bmHeight) std::abort();
  HDC da = CreateCompatibleDC(nullptr), db = CreateCompatibleDC(nullptr);
  HGDIOBJ oa = SelectObject(da, bmp), ob = SelectObject(db, again);
  // A sample of rows and columns is enough to see a format mix-up.
  for (int y = 0; y < a.bmHeight; y += 1 + a.bmHeight / 8)
    for (int x = 0; x < a.bmWidth; x += 1 + a.bmWidth / 8)
      if (PixelOf(da, x, y) != PixelOf(db, x, y)) std::abort();
  SelectObject(da, oa);
  SelectObject(db, ob);
  DeleteDC(da);
  DeleteDC(db);
  DeleteObject(again);
}

void TryBmp(const uint8_t* data, size_t size) {
  HBITMAP bmp = ReadBmp(data, size);
  if (!bmp) return;
  DrawSomewhere(bmp);
  ConvertSomehow(bmp);
  SameBmpAfterRewrite(bmp);
  if (!DeleteObject(bmp)) std::abort();
}

void TryImageList(const uint8_t* data, size_t size) {
  TBytesStream in(TBytes(data, data + size));
  HIMAGELIST list = ImageList_Read(&in);
  if (!list) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP surface = CreateBitmap(8, 8, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, surface);
  int count = ImageList_GetImageCount(list);
  if (count > 0) {
    ImageList_Draw(list, 0, dc, -1, -1, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1));
    ImageList_Draw(list, count - 1, dc, 3, 3, ILD_BLEND50);
  }
  SelectObject(dc, old);
  DeleteObject(surface);
  DeleteDC(dc);
  TBytesStream out;
  if (!ImageList_Write(list, &out)) std::abort();
  TBytes first(out.Bytes().begin(), out.Bytes().begin() + static_cast<ptrdiff_t>(out.Size()));
  TBytesStream back(first);
  HIMAGELIST again = ImageList_Read(&back);
  if (!again) std::abort();  // our own stream refused
  TBytesStream out2;
  if (!ImageList_Write(again, &out2)) std::abort();
  TBytes second(out2.Bytes().begin(), out2.Bytes().begin() + static_cast<ptrdiff_t>(out2.Size()));
  if (first != second) std::abort();  // the round trip changed the list
  ImageList_Destroy(again);
  ImageList_Destroy(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunLeavingNoHandle([&] {
    TryBmp(data, size);
    TryImageList(data, size);
  });
  return 0;
}
