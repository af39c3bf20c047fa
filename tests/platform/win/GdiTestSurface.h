#pragma once
// A 32-bit top-down DIB section selected into a memory DC, with direct
// access to its pixels, for the painting tests (the paint benchmark and the
// window demo make their surfaces with CreateTopDownDib32 too).
#include <cstdint>
#include <string>

#include "platform/win/Gdi.h"

// A 32-bit top-down DIB section of `width` by `height` pixels, made for `dc`
// (null: the screen); `pixels`, when given, receives its bits, row after row
// from the top. Null when the section cannot be made.
inline HBITMAP CreateTopDownDib32(int width, int height, uint32_t** pixels = nullptr, HDC dc = nullptr) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (pixels) *pixels = static_cast<uint32_t*>(bits);
  return dib;
}

struct TestSurface {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  int w = 0, h = 0;

  TestSurface(int width, int height, COLORREF fill = RGB(255, 255, 255)) : w(width), h(height) {
    bmp = CreateTopDownDib32(w, h, &bits);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bmp);
    Fill(fill);
  }
  ~TestSurface() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
  }
  TestSurface(const TestSurface&) = delete;
  TestSurface& operator=(const TestSurface&) = delete;

  void Fill(COLORREF c) {
    uint32_t px = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    for (int i = 0; i < w * h; ++i) bits[i] = px;
  }
  // The colour at (x, y) without the alpha byte, as a COLORREF.
  COLORREF At(int x, int y) const {
    uint32_t v = bits[y * w + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  uint32_t Raw(int x, int y) const { return bits[y * w + x]; }
  // One character a pixel: '#' where the colour differs from `bg`, '.' elsewhere.
  std::string Map(COLORREF bg = RGB(255, 255, 255)) const {
    std::string s;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) s += At(x, y) == bg ? '.' : '#';
      s += '\n';
    }
    return s;
  }
  int Count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y) == c;
    return n;
  }
};
