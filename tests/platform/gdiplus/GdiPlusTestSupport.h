/*
 * Ties each raw GDI+ handle to a unique_ptr whose deleter calls the matching Gdip release
 * function, so a failed assertion that leaves a test early still frees it. The byte helpers work
 * as a pair: one turns a vector into a stream, the other reads back what was written to one.
 */
#pragma once
// What the GDI+ layer's tests share: owners for its objects, a COM stream
// over bytes and a PNG of one known pixel.
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/win/Com.h"
#include "platform/win/Gdi.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Png.h"

struct GraphicsDeleter {
  void operator()(GpGraphics* g) const { GdipDeleteGraphics(g); }
};
struct ImageDeleter {
  void operator()(GpImage* i) const { GdipDisposeImage(i); }
};
struct BrushDeleter {
  void operator()(GpBrush* b) const { GdipDeleteBrush(b); }
};
struct PenDeleter {
  void operator()(GpPen* p) const { GdipDeletePen(p); }
};
using GraphicsPtr = std::unique_ptr<GpGraphics, GraphicsDeleter>;
using ImagePtr = std::unique_ptr<GpImage, ImageDeleter>;
using BrushPtr = std::unique_ptr<GpBrush, BrushDeleter>;
using PenPtr = std::unique_ptr<GpPen, PenDeleter>;

inline GraphicsPtr GraphicsOn(HDC dc) {
  GpGraphics* g = nullptr;
  return GdipCreateFromHDC(dc, &g) == Ok ? GraphicsPtr(g) : nullptr;
}
// A solid fill is a GpBrush, so the same BrushDeleter frees it.
inline BrushPtr Solid(ARGB c) {
  GpSolidFill* b = nullptr;
  GdipCreateSolidFill(c, &b);
  return BrushPtr(b);
}
inline PenPtr PenOf(ARGB c, REAL width = 1) {
  GpPen* p = nullptr;
  GdipCreatePen1(c, width, UnitPixel, &p);
  return PenPtr(p);
}

// A COM stream over a copy of the bytes, read from the start.
inline Ref<IStream> StreamOver(const std::vector<uint8_t>& bytes) {
  // CreateStreamOnHGlobal needs a movable block. One of zero bytes has no memory to lock, hence
  // the check before the copy.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!bytes.empty()) {
    void* p = GlobalLock(block);
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  IStream* s = nullptr;
  // TRUE makes the stream free the block on its last release.
  CreateStreamOnHGlobal(block, TRUE, &s);
  return Ref<IStream>::Attach(s);
}

// Copies from the start up to the current position, so call it right after writing: a rewound
// stream gives an empty vector. The block stays the stream's.
inline std::vector<uint8_t> StreamBytes(IStream* s) {
  HGLOBAL block = nullptr;
  GetHGlobalFromStream(s, &block);
  LargeUInt end = 0;
  s->Seek(0, STREAM_SEEK_CUR, &end);
  auto* p = static_cast<uint8_t*>(GlobalLock(block));
  std::vector<uint8_t> out(p, p + end);
  GlobalUnlock(block);
  return out;
}

// A PNG of the given straight-alpha pixels (0xAARRGGBB), one row.
inline std::vector<uint8_t> PngOf(const std::vector<uint32_t>& row) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = static_cast<LONG>(row.size());
  bi.bmiHeader.biHeight = -1;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  // A little-endian 0xAARRGGBB lies in memory as B, G, R, A, the DIB's own order. Three pixels
  // copy 12 bytes.
  std::memcpy(bits, row.data(), row.size() * 4);
  TBytes png = EncodePng(dib, true);
  DeleteObject(dib);
  return std::vector<uint8_t>(png.begin(), png.end());
}
