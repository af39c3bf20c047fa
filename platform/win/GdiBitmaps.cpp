// Bitmaps: device-dependent bitmaps, DIB sections, conversions between DIB
// formats, CopyImage, BMP files and bitmaps from the embedded resources.
#include <algorithm>
#include <map>

#include "platform/rtl/Resources.h"
#include "platform/rtl/Format.h"
#include "platform/win/GdiObjects.h"
#include "platform/win/LastError.h"

using namespace gdi;

namespace {

const RGBQUAD kVga16[16] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},   {128, 0, 0, 0},     {128, 0, 128, 0},
    {128, 128, 0, 0},   {192, 192, 192, 0}, {128, 128, 128, 0}, {0, 0, 255, 0}, {0, 255, 0, 0},     {0, 255, 255, 0},
    {255, 0, 0, 0},     {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0}};

std::vector<RGBQUAD> DefaultTable(int bits) {
  if (bits == 1) return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  if (bits == 4) return std::vector<RGBQUAD>(kVga16, kVga16 + 16);
  std::vector<RGBQUAD> t;
  // 8 bits: a 6x6x6 cube, then greys.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        t.push_back(RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0});
  while (t.size() < 256) {
    BYTE v = static_cast<BYTE>((t.size() - 216) * 255 / 39);
    t.push_back(RGBQUAD{v, v, v, 0});
  }
  return t;
}

// Describes the pixels of a DIB given by a header and raw bits.
struct DibFormat {
  int width = 0, height = 0;  // height positive
  bool topDown = false;
  int bits = 0;
  size_t stride = 0;
  std::vector<RGBQUAD> colors;
  uint32_t masks[3] = {0, 0, 0};
  bool bitfields = false;
  int colorCount = 0;  // entries of the colour table in the header
};

int TableEntries(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  if (h.biClrUsed) return static_cast<int>(std::min<DWORD>(h.biClrUsed, 1u << h.biBitCount));
  return 1 << h.biBitCount;
}

// Where a header of `size` bytes keeps its three colour masks: the later,
// longer headers (52 bytes and more) carry them as members after the first
// 40 bytes; the plain header has them after itself, where a table would be.
size_t MaskOffset(DWORD size) { return size >= 52 ? sizeof(BITMAPINFOHEADER) : size; }

bool ParseFormat(const BITMAPINFO* bi, UINT usage, DibFormat& f) {
  if (!bi) return false;
  const BITMAPINFOHEADER& h = bi->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN ||
      h.biPlanes != 1)
    return false;
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 &&
      h.biBitCount != 32)
    return false;
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) return false;
  if (h.biCompression == BI_BITFIELDS && h.biBitCount != 16 && h.biBitCount != 32) return false;
  if (h.biWidth > 65536 || std::abs(h.biHeight) > 65536) return false;
  f.width = h.biWidth;
  f.height = std::abs(h.biHeight);
  f.topDown = h.biHeight < 0;
  f.bits = h.biBitCount;
  f.stride = ((static_cast<size_t>(f.width) * f.bits + 31) / 32) * 4;
  f.colorCount = TableEntries(h);
  const uint8_t* after = reinterpret_cast<const uint8_t*>(bi) + h.biSize;
  if (h.biCompression == BI_BITFIELDS) {
    f.bitfields = true;
    std::memcpy(f.masks, reinterpret_cast<const uint8_t*>(bi) + MaskOffset(h.biSize), sizeof(f.masks));
    if (!f.masks[0] || !f.masks[1] || !f.masks[2]) return false;
  }
  if (f.bits <= 8) {
    if (usage == DIB_PAL_COLORS) {
      const WORD* idx = reinterpret_cast<const WORD*>(after);
      for (int i = 0; i < f.colorCount; ++i) {
        COLORREF c = Resolve(PALETTEINDEX(idx[i]));
        f.colors.push_back(RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0});
      }
    } else {
      const RGBQUAD* q = reinterpret_cast<const RGBQUAD*>(after);
      f.colors.assign(q, q + f.colorCount);
    }
  }
  return true;
}

int MaskShift(uint32_t m) {
  int s = 0;
  while (m && !(m & 1)) m >>= 1, ++s;
  return s;
}
int MaskBits(uint32_t m) {
  m >>= MaskShift(m);
  int n = 0;
  while (m & 1) m >>= 1, ++n;
  return n;
}

uint32_t Channel(uint32_t v, uint32_t mask) {
  if (!mask) return 0;
  uint32_t c = (v & mask) >> MaskShift(mask);
  int n = MaskBits(mask);
  if (n >= 8) return c >> (n - 8);
  return n ? c * 255 / ((1u << n) - 1) : 0;
}

// One pixel of a DIB row (row counted from the top of the picture).
uint32_t ReadDib(const DibFormat& f, const uint8_t* bits, int x, int row) {
  const uint8_t* r = bits + (f.topDown ? row : f.height - 1 - row) * f.stride;
  auto entry = [&](int i) -> uint32_t {
    if (i >= static_cast<int>(f.colors.size())) return 0;
    const RGBQUAD& q = f.colors[i];
    return (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
  };
  switch (f.bits) {
    case 1: return entry((r[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return entry((x & 1) ? (r[x >> 1] & 0xF) : (r[x >> 1] >> 4));
    case 8: return entry(r[x]);
    case 16: {
      uint32_t v = r[2 * x] | (r[2 * x + 1] << 8);
      uint32_t m0 = f.bitfields ? f.masks[0] : 0x7C00, m1 = f.bitfields ? f.masks[1] : 0x03E0,
               m2 = f.bitfields ? f.masks[2] : 0x001F;
      return (Channel(v, m0) << 16) | (Channel(v, m1) << 8) | Channel(v, m2);
    }
    case 24: return r[3 * x] | (r[3 * x + 1] << 8) | (r[3 * x + 2] << 16);
    default: {
      uint32_t v;
      std::memcpy(&v, r + 4 * x, 4);
      if (f.bitfields && (f.masks[0] != 0xFF0000 || f.masks[1] != 0xFF00 || f.masks[2] != 0xFF))
        return (Channel(v, f.masks[0]) << 16) | (Channel(v, f.masks[1]) << 8) | Channel(v, f.masks[2]);
      return v;
    }
  }
}

int NearestIn(const std::vector<RGBQUAD>& t, uint32_t px) {
  int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
  int best = 0;
  long bestD = -1;
  for (size_t i = 0; i < t.size(); ++i) {
    long d = (t[i].rgbRed - r) * (t[i].rgbRed - r) + (t[i].rgbGreen - g) * (t[i].rgbGreen - g) +
             (t[i].rgbBlue - b) * (t[i].rgbBlue - b);
    if (bestD < 0 || d < bestD) bestD = d, best = static_cast<int>(i);
  }
  return best;
}

void WriteDib(const DibFormat& f, uint8_t* bits, int x, int row, uint32_t px) {
  uint8_t* r = bits + (f.topDown ? row : f.height - 1 - row) * f.stride;
  switch (f.bits) {
    case 1: {
      int i = NearestIn(f.colors, px);
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      if (i) r[x >> 3] |= bit; else r[x >> 3] &= static_cast<uint8_t>(~bit);
      break;
    }
    case 4: {
      int i = NearestIn(f.colors, px);
      if (x & 1) r[x >> 1] = static_cast<uint8_t>((r[x >> 1] & 0xF0) | i);
      else r[x >> 1] = static_cast<uint8_t>((r[x >> 1] & 0x0F) | (i << 4));
      break;
    }
    case 8: r[x] = static_cast<uint8_t>(NearestIn(f.colors, px)); break;
    case 16: {
      uint32_t v = (((px >> 19) & 31) << 10) | (((px >> 11) & 31) << 5) | ((px >> 3) & 31);
      if (f.bitfields && f.masks[1] == 0x07E0) v = (((px >> 19) & 31) << 11) | (((px >> 10) & 63) << 5) | ((px >> 3) & 31);
      r[2 * x] = static_cast<uint8_t>(v);
      r[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      break;
    }
    case 24:
      r[3 * x] = static_cast<uint8_t>(px);
      r[3 * x + 1] = static_cast<uint8_t>(px >> 8);
      r[3 * x + 2] = static_cast<uint8_t>(px >> 16);
      break;
    default: std::memcpy(r + 4 * x, &px, 4); break;
  }
}

// Scan lines [start, start + n) of a picture `height` rows tall, as
// f(row, bandRow): row counted from the top of the picture, bandRow the
// line's place in a buffer that holds only those n lines (bottom-up unless
// the DIB is top-down).
template <class F>
void ForScanBand(bool topDown, int height, UINT start, UINT n, F&& f) {
  for (UINT k = 0; k < n; ++k) {
    int scan = static_cast<int>(start + k);
    int row = topDown ? scan : height - 1 - scan;
    int bandRow = topDown ? static_cast<int>(k) : static_cast<int>(n - 1 - k);
    f(row, bandRow);
  }
}

// Pixel of a bitmap as a DIB reader sees it: monochrome device bitmaps are black and white.
uint32_t BitmapPixel(const BitmapObj* b, int x, int y) { return b->surface.Get(x, y); }

HBITMAP NewDib(const DibFormat& f, int bitCount, const std::vector<RGBQUAD>& colors, bool topDown) {
  HBITMAP h;
  BitmapObj* b = MakeBitmap(f.width, f.height, bitCount, true, topDown, &h);
  if (!b) return nullptr;
  if (bitCount <= 8) b->surface.colors = colors.empty() ? DefaultTable(bitCount) : colors;
  b->surface.monoDDB = false;
  BITMAPINFOHEADER& hd = b->header;
  hd.biSize = sizeof(BITMAPINFOHEADER);
  hd.biWidth = f.width;
  hd.biHeight = topDown ? -f.height : f.height;
  hd.biPlanes = 1;
  hd.biBitCount = static_cast<WORD>(bitCount);
  hd.biCompression = BI_RGB;
  hd.biSizeImage = static_cast<DWORD>(b->storage.size());
  hd.biClrUsed = bitCount <= 8 ? static_cast<DWORD>(b->surface.colors.size()) : 0;
  return h;
}

}  // namespace

namespace gdi {

HBITMAP CopySurfaceToDib(const Surface& s, int bitCount) {
  DibFormat f;
  f.width = s.width;
  f.height = s.height;
  std::vector<RGBQUAD> colors;
  if (bitCount <= 8) colors = s.bitCount == bitCount && !s.colors.empty() ? s.colors : DefaultTable(bitCount);
  HBITMAP h = NewDib(f, bitCount, colors, false);
  BitmapObj* b = GetBitmap(h);
  if (!b) return nullptr;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      if (bitCount == s.bitCount && bitCount <= 8) b->surface.PutIndex(x, y, s.RawIndex(x, y));
      else b->surface.Put(x, y, s.Get(x, y));
    }
  return h;
}

}  // namespace gdi

// ---------------------------------------------------------------------------

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (width < 0 || height < 0 || planes != 1 || bitCount > 32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The documented answer for an empty size: the one-pixel monochrome bitmap.
  if (width == 0 || height == 0) return DefaultBitmap();
  int bc = static_cast<int>(bitCount);
  if (bc == 2) bc = 4;
  if (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32) bc = 32;
  HBITMAP h;
  BitmapObj* b = MakeBitmap(width, height, bc, false, true, &h);
  if (!b) return nullptr;
  if (bc > 1 && bc <= 8) b->surface.colors = DefaultTable(bc);
  if (bits) SetBitmapBits(h, static_cast<DWORD>(b->bmWidthBytes) * height, bits);
  return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return nullptr;
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  DCObj* d = LookupDC(dc);
  if (!d || width < 0 || height < 0) {
    SetLastError(d ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (width == 0 || height == 0) return DefaultBitmap();
  int bc = 32;
  bool rgb565 = false;
  std::vector<RGBQUAD> colors;
  if (d->memory) {
    // The format of the bitmap the DC holds: a fresh memory DC gives monochrome.
    if (Surface* t = d->Target()) {
      bc = t->bitCount;
      if (bc == 1 && t->IsMono()) {
        return CreateBitmap(width, height, 1, 1, nullptr);
      }
      colors = t->colors;
      rgb565 = t->rgb565;
    }
  }
  HBITMAP h;
  BitmapObj* b = MakeBitmap(width, height, bc, false, true, &h);
  if (!b) return nullptr;
  b->surface.rgb565 = rgb565;
  if (bc <= 8) {
    b->surface.monoDDB = false;
    b->surface.colors = colors.empty() ? DefaultTable(bc) : colors;
  }
  return h;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  if (bits) *bits = nullptr;
  DibFormat f;
  if ((dc && !LookupDC(dc)) || section || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) ||
      !ParseFormat(info, usage, f)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HBITMAP h = NewDib(f, f.bits, f.colors.empty() && f.bits <= 8 ? DefaultTable(f.bits) : f.colors, f.topDown);
  BitmapObj* b = GetBitmap(h);
  if (!b) return nullptr;
  b->header = info->bmiHeader;
  b->header.biSizeImage = static_cast<DWORD>(b->storage.size());
  if (f.bits <= 8) {
    // Pad a short colour table with black, as a DIB with fewer entries is drawn.
    b->surface.colors.resize(static_cast<size_t>(1) << f.bits, RGBQUAD{0, 0, 0, 0});
  }
  if (f.bitfields) {
    std::copy_n(f.masks, 3, b->masks);
    // Only the standard layouts draw directly; others are stored as given.
    if (f.bits == 16 && f.masks[0] == 0xF800 && f.masks[1] == 0x07E0 && f.masks[2] == 0x001F)
      b->surface.rgb565 = true;
  }
  if (bits) *bits = b->storage.data();
  return h;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
  // The smallest height has no positive counterpart: no bitmap that tall.
  if (!header || header->biHeight == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int w = header->biWidth, h = std::abs(header->biHeight);
  HBITMAP bmp = dc ? CreateCompatibleBitmap(dc, w, h) : CreateBitmap(w, h, 1, 1, nullptr);
  if (!bmp) return nullptr;
  if ((init & CBM_INIT) && bits && info) SetDIBits(dc, bmp, 0, static_cast<UINT>(h), bits, info, usage);
  return bmp;
}

int GetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  BitmapObj* b = GetBitmap(bmp);
  if (!LookupDC(dc) || !b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const Surface& s = b->surface;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount == 0) {
    // Only the description is asked for.
    h.biWidth = s.width;
    h.biHeight = s.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(s.bitCount);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(((static_cast<size_t>(s.width) * s.bitCount + 31) / 32) * 4 * s.height);
    h.biClrUsed = 0;
    return s.height;
  }
  // The answer's format must be one that exists before anything is written
  // into the caller's colour table.
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 &&
      h.biBitCount != 32) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (h.biWidth != s.width && h.biWidth != 0) h.biWidth = s.width;
  if (h.biHeight == 0) h.biHeight = s.height;
  h.biHeight = h.biHeight < 0 ? -s.height : s.height;
  h.biWidth = s.width;
  h.biPlanes = 1;
  if (h.biCompression != BI_BITFIELDS) h.biCompression = BI_RGB;
  DibFormat f;
  // The colour table that goes with the answer follows the header, whatever its size.
  uint8_t* table = reinterpret_cast<uint8_t*>(info) + h.biSize;
  if (h.biBitCount <= 8) {
    std::vector<RGBQUAD> t = s.bitCount == h.biBitCount && !s.colors.empty() ? s.colors : DefaultTable(h.biBitCount);
    t.resize(static_cast<size_t>(1) << h.biBitCount);
    if (usage == DIB_PAL_COLORS) {
      // A table of indexes into the palette, one WORD each: the buffer holds
      // no more than that, and the pixels are told as those colours.
      WORD* idx = reinterpret_cast<WORD*>(table);
      for (size_t i = 0; i < t.size(); ++i) idx[i] = static_cast<WORD>(i);
    } else {
      std::memcpy(table, t.data(), t.size() * sizeof(RGBQUAD));
    }
    h.biClrUsed = 0;
  } else if (h.biCompression == BI_BITFIELDS) {
    std::memcpy(reinterpret_cast<uint8_t*>(info) + MaskOffset(h.biSize), PlainMasks(h.biBitCount),
                3 * sizeof(DWORD));
  }
  if (!ParseFormat(info, usage == DIB_PAL_COLORS ? DIB_PAL_COLORS : DIB_RGB_COLORS, f)) return 0;
  h.biSizeImage = static_cast<DWORD>(f.stride * f.height);
  if (!bits) return s.height;
  if (start >= static_cast<UINT>(s.height)) return 0;
  UINT n = std::min<UINT>(lines, static_cast<UINT>(s.height) - start);
  uint8_t* out = static_cast<uint8_t*>(bits);
  // The caller's buffer holds `lines` scan lines; scan line `start` is the
  // first one (the bottom row for a bottom-up answer).
  DibFormat band = f;
  band.height = static_cast<int>(n);
  ForScanBand(f.topDown, s.height, start, n, [&](int row, int bandRow) {
    for (int x = 0; x < s.width; ++x) WriteDib(band, out, x, bandRow, BitmapPixel(b, x, row));
  });
  return static_cast<int>(n);
}

int SetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  BitmapObj* b = GetBitmap(bmp);
  DibFormat f;
  if ((dc && !LookupDC(dc)) || !b || !bits || !ParseFormat(info, usage, f)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Surface& s = b->surface;
  if (start >= static_cast<UINT>(f.height)) return 0;
  UINT n = std::min<UINT>(lines, static_cast<UINT>(f.height) - start);
  DibFormat band = f;
  band.height = static_cast<int>(n);
  const uint8_t* in = static_cast<const uint8_t*>(bits);
  ForScanBand(f.topDown, f.height, start, n, [&](int row, int bandRow) {
    if (row >= s.height) return;
    for (int x = 0; x < std::min(f.width, s.width); ++x) {
      uint32_t v = ReadDib(band, in, x, bandRow);
      if (s.Is32() && f.bits != 32) v &= 0xFFFFFF;
      s.Put(x, row, v);
    }
  });
  return static_cast<int>(n);
}

namespace {

// Selects a bitmap made for one transfer into a memory DC, lets `blit`
// draw from it, then deletes both.
template <class F>
BOOL BlitTemporary(HDC dc, HBITMAP tmp, F&& blit) {
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, tmp);
  BOOL ok = blit(mem);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(tmp);
  return ok;
}

}  // namespace

int StretchDIBits(HDC dc, int xDest, int yDest, int wDest, int hDest, int xSrc, int ySrc, int wSrc, int hSrc,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  DibFormat f;
  if (!LookupDC(dc) || !bits || !ParseFormat(info, usage, f)) return 0;
  HBITMAP tmp = NewDib(f, 32, {}, true);
  BitmapObj* t = GetBitmap(tmp);
  if (!t) return 0;
  const uint8_t* in = static_cast<const uint8_t*>(bits);
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) t->surface.Put(x, y, ReadDib(f, in, x, y));
  // A bottom-up DIB counts the source rectangle from its lower-left corner.
  // Wide arithmetic: a rectangle at the edge of the int range lies off the picture, not in it.
  int sy = f.topDown ? ySrc
                     : static_cast<int>(std::clamp<long long>(static_cast<long long>(f.height) - ySrc - hSrc,
                                                              INT32_MIN, INT32_MAX));
  BOOL ok = BlitTemporary(dc, tmp, [&](HDC mem) {
    return StretchBlt(dc, xDest, yDest, wDest, hDest, mem, xSrc, sy, wSrc, hSrc, rop);
  });
  return ok ? static_cast<int>(std::min<long long>(std::llabs(hSrc), INT32_MAX)) : 0;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  DibFormat f;
  if (!LookupDC(dc) || !bits || !ParseFormat(info, usage, f)) return 0;
  if (startScan >= static_cast<UINT>(f.height) || w > (1u << 16) || h > (1u << 16)) return 0;
  UINT n = std::min<UINT>(lines, static_cast<UINT>(f.height) - startScan);
  // The buffer holds only scan lines [startScan, startScan + n): those rows
  // of the picture (counted from its top) are all that is drawn, so that a
  // picture sent in bands paints each band once and nothing around it.
  const long long bandTop = f.topDown ? startScan : static_cast<long long>(f.height) - startScan - n;
  const long long bandEnd = bandTop + n;
  // The source rectangle from the picture's top; a bottom-up DIB counts it
  // from its lower-left corner. Wide arithmetic: a rectangle at the edge of
  // the int range lies off the picture, not in it.
  const long long srcTop = f.topDown ? ySrc : static_cast<long long>(f.height) - ySrc - h;
  const long long top = std::max(srcTop, bandTop), end = std::min(srcTop + h, bandEnd);
  if (top >= end) return static_cast<int>(n);
  // The band, as the buffer holds it and as the copy that is drawn from.
  DibFormat band = f;
  band.height = static_cast<int>(n);
  HBITMAP tmp = NewDib(band, 32, {}, true);
  BitmapObj* t = GetBitmap(tmp);
  if (!t) return 0;
  const uint8_t* in = static_cast<const uint8_t*>(bits);
  ForScanBand(f.topDown, f.height, startScan, n, [&](int row, int bandRow) {
    const int at = static_cast<int>(row - bandTop);
    for (int x = 0; x < f.width; ++x) t->surface.Put(x, at, ReadDib(band, in, x, bandRow));
  });
  const int yAt = static_cast<int>(std::clamp<long long>(yDest + (top - srcTop), INT32_MIN, INT32_MAX));
  BlitTemporary(dc, tmp, [&](HDC mem) {
    return BitBlt(dc, xDest, yAt, static_cast<int>(w), static_cast<int>(end - top), mem, xSrc,
                  static_cast<int>(top - bandTop), SRCCOPY);
  });
  return static_cast<int>(n);
}

namespace {

// The raw bits of GetBitmapBits and SetBitmapBits: scan lines of
// bmWidthBytes each, top row first, the first n bytes of them. f(row, offset,
// bytes) copies one scan line's part.
template <class F>
LONG ForBitmapBytes(const BitmapObj* b, long long n, F&& f) {
  const Surface& s = b->surface;
  size_t rowBytes = static_cast<size_t>(b->bmWidthBytes);
  size_t have = std::min(rowBytes, static_cast<size_t>(std::abs(s.pitch)));
  for (int y = 0; y < s.height; ++y) {
    size_t off = static_cast<size_t>(y) * rowBytes;
    if (off >= static_cast<size_t>(n)) break;
    f(s.Row(y), off, std::min<size_t>(have, static_cast<size_t>(n) - off));
  }
  return static_cast<LONG>(n);
}

long long BitmapByteCount(const BitmapObj* b) { return static_cast<long long>(b->bmWidthBytes) * b->surface.height; }

}  // namespace

LONG GetBitmapBits(HBITMAP bmp, LONG size, LPVOID bits) {
  BitmapObj* b = GetBitmap(bmp);
  if (!b || size < 0) return 0;
  long long total = BitmapByteCount(b);
  if (!bits) return static_cast<LONG>(total);
  uint8_t* out = static_cast<uint8_t*>(bits);
  return ForBitmapBytes(b, std::min<long long>(size, total),
                        [&](uint8_t* row, size_t off, size_t m) { std::memcpy(out + off, row, m); });
}

LONG SetBitmapBits(HBITMAP bmp, DWORD size, const void* bits) {
  BitmapObj* b = GetBitmap(bmp);
  if (!b || !bits) return 0;
  const uint8_t* in = static_cast<const uint8_t*>(bits);
  return ForBitmapBytes(b, std::min<long long>(size, BitmapByteCount(b)),
                        [&](uint8_t* row, size_t off, size_t m) { std::memcpy(row, in + off, m); });
}

BOOL GetBitmapDimensionEx(HBITMAP bmp, SIZE* size) {
  BitmapObj* b = GetBitmap(bmp);
  if (!b || !size) return FALSE;
  *size = b->dimension;
  return TRUE;
}

namespace {

// The entries [start, start + count) of the colour table of the DIB section
// selected into a DC, cut to the table: the first one and how many.
std::pair<RGBQUAD*, UINT> ColorTableRange(HDC dc, UINT start, UINT count, const void* colors) {
  DCObj* d = LookupDC(dc);
  if (!d || !colors) return {nullptr, 0};
  BitmapObj* b = GetBitmap(d->s.bitmap);
  if (!b || !b->dib || b->surface.bitCount > 8) return {nullptr, 0};
  UINT n = static_cast<UINT>(b->surface.colors.size());
  if (start >= n) return {nullptr, 0};
  return {b->surface.colors.data() + start, std::min(count, n - start)};
}

}  // namespace

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
  auto [table, m] = ColorTableRange(dc, start, count, colors);
  std::copy_n(table, m, colors);
  return m;
}

UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors) {
  auto [table, m] = ColorTableRange(dc, start, count, colors);
  std::copy_n(colors, m, table);
  return m;
}

HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags) {
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
    IconObj* ic = GetIcon(static_cast<HICON>(image));
    if (!ic) return nullptr;
    HICON copy = CopyIcon(static_cast<HICON>(image));
    if (flags & LR_COPYDELETEORG) DestroyIcon(static_cast<HICON>(image));
    return copy;
  }
  if (type != IMAGE_BITMAP) return nullptr;
  BitmapObj* b = GetBitmap(static_cast<HBITMAP>(image));
  if (!b || cx < 0 || cy < 0) return nullptr;
  const Surface& s = b->surface;
  int w = cx ? cx : s.width, h = cy ? cy : s.height;
  if ((flags & LR_COPYRETURNORG) && w == s.width && h == s.height && !(flags & (LR_MONOCHROME | LR_CREATEDIBSECTION)))
    return image;
  int bc = (flags & LR_MONOCHROME) ? 1 : s.bitCount;
  HBITMAP out;
  if (flags & LR_CREATEDIBSECTION) {
    DibFormat f;
    f.width = w;
    f.height = h;
    out = NewDib(f, bc, bc <= 8 ? (bc == s.bitCount ? s.colors : DefaultTable(bc)) : std::vector<RGBQUAD>{}, false);
  } else if (bc == 1) {
    out = CreateBitmap(w, h, 1, 1, nullptr);
  } else {
    BitmapObj* o = MakeBitmap(w, h, bc, false, true, &out);
    if (o && bc <= 8) o->surface.colors = s.colors.empty() ? DefaultTable(bc) : s.colors, o->surface.monoDDB = false;
  }
  BitmapObj* o = GetBitmap(out);
  if (!o) return nullptr;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sx = static_cast<int>((2LL * x + 1) * s.width / (2LL * w));
      int sy = static_cast<int>((2LL * y + 1) * s.height / (2LL * h));
      if (bc == s.bitCount && bc <= 8) o->surface.PutIndex(x, y, s.RawIndex(sx, sy));
      else o->surface.Put(x, y, s.Get(sx, sy));
    }
  if ((flags & LR_COPYDELETEORG) && !b->selected) DeleteObject(image);
  return out;
}

// ---------------------------------------------------------------------------
// BMP files

HBITMAP ReadBmp(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (!p || size < sizeof(BITMAPFILEHEADER) + 12) return nullptr;
  BITMAPFILEHEADER fh;
  std::memcpy(&fh, p, sizeof(fh));
  if (fh.bfType != 0x4D42) return nullptr;
  const uint8_t* ih = p + sizeof(BITMAPFILEHEADER);
  size_t rest = size - sizeof(BITMAPFILEHEADER);
  DWORD hsize;
  std::memcpy(&hsize, ih, 4);
  BITMAPINFOHEADER h;
  std::vector<uint8_t> info;
  size_t tableAt;
  if (hsize == 12) {
    // The old core header: 16-bit sizes and three-byte colour entries.
    WORD cw, ch, planes, bc;
    std::memcpy(&cw, ih + 4, 2);
    std::memcpy(&ch, ih + 6, 2);
    std::memcpy(&planes, ih + 8, 2);
    std::memcpy(&bc, ih + 10, 2);
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = cw;
    h.biHeight = ch;
    h.biPlanes = planes;
    h.biBitCount = bc;
    tableAt = 12;
    int n = bc <= 8 ? 1 << bc : 0;
    if (tableAt + 3u * n > rest) return nullptr;
    info.resize(sizeof(BITMAPINFOHEADER) + 4u * n);
    std::memcpy(info.data(), &h, sizeof(h));
    for (int i = 0; i < n; ++i) {
      RGBQUAD q{ih[tableAt + 3 * i], ih[tableAt + 3 * i + 1], ih[tableAt + 3 * i + 2], 0};
      std::memcpy(info.data() + sizeof(h) + 4 * i, &q, 4);
    }
  } else {
    if (hsize < sizeof(BITMAPINFOHEADER) || hsize > rest) return nullptr;
    std::memcpy(&h, ih, sizeof(h));
    if (h.biBitCount > 32) return nullptr;
    if (h.biBitCount <= 8 && h.biClrUsed > (1u << h.biBitCount)) return nullptr;
    size_t maskBytes = h.biCompression == BI_BITFIELDS ? 12 : 0;
    bool masksInside = MaskOffset(hsize) != hsize;
    size_t tableOff = hsize + (masksInside ? 0 : maskBytes);
    size_t n = h.biBitCount <= 8 ? static_cast<size_t>(TableEntries(h)) : 0;
    if (tableOff + 4 * n > rest) return nullptr;
    info.resize(sizeof(BITMAPINFOHEADER) + maskBytes + 4 * n + 4);
    BITMAPINFOHEADER h40 = h;
    h40.biSize = sizeof(BITMAPINFOHEADER);
    std::memcpy(info.data(), &h40, sizeof(h40));
    if (maskBytes) std::memcpy(info.data() + sizeof(h40), masksInside ? ih + 40 : ih + hsize, maskBytes);
    if (n) std::memcpy(info.data() + sizeof(h40) + maskBytes, ih + tableOff, 4 * n);
  }
  const BITMAPINFO* bi = reinterpret_cast<const BITMAPINFO*>(info.data());
  DibFormat f;
  if (!ParseFormat(bi, DIB_RGB_COLORS, f)) return nullptr;
  if (fh.bfOffBits > size || f.stride * static_cast<size_t>(f.height) > size - fh.bfOffBits) return nullptr;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp) return nullptr;
  BitmapObj* b = GetBitmap(bmp);
  if (f.bitfields && !(f.bits == 32 && f.masks[0] == 0xFF0000 && f.masks[1] == 0xFF00 && f.masks[2] == 0xFF) &&
      !b->surface.rgb565) {
    // An unusual layout: convert to plain pixels.
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) b->surface.Put(x, y, ReadDib(f, p + fh.bfOffBits, x, y));
  } else {
    std::memcpy(bits, p + fh.bfOffBits, std::min(b->storage.size(), f.stride * f.height));
  }
  return bmp;
}

TBytes WriteBmp(HBITMAP bmp) {
  BitmapObj* b = GetBitmap(bmp);
  if (!b) return {};
  const Surface& s = b->surface;
  int bc = s.bitCount == 16 ? 24 : s.bitCount;
  size_t stride = ((static_cast<size_t>(s.width) * bc + 31) / 32) * 4;
  size_t colors = bc <= 8 ? (static_cast<size_t>(1) << bc) : 0;
  size_t off = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + 4 * colors;
  TBytes out(off + stride * s.height, 0);
  BITMAPFILEHEADER fh;
  fh.bfType = 0x4D42;
  fh.bfSize = static_cast<DWORD>(out.size());
  fh.bfOffBits = static_cast<DWORD>(off);
  BITMAPINFOHEADER h;
  h.biSize = sizeof(h);
  h.biWidth = s.width;
  h.biHeight = s.height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bc);
  h.biSizeImage = static_cast<DWORD>(stride * s.height);
  h.biXPelsPerMeter = h.biYPelsPerMeter = 3780;  // 96 dots per inch
  h.biClrUsed = static_cast<DWORD>(colors);
  std::memcpy(out.data(), &fh, sizeof(fh));
  std::memcpy(out.data() + sizeof(fh), &h, sizeof(h));
  std::vector<RGBQUAD> t = s.colors;
  if (bc <= 8) {
    if (bc == 1 && s.IsMono()) t = DefaultTable(1);
    t.resize(colors);
    std::memcpy(out.data() + sizeof(fh) + sizeof(h), t.data(), 4 * colors);
  }
  uint8_t* pix = out.data() + off;
  DibFormat f;
  f.width = s.width;
  f.height = s.height;
  f.bits = bc;
  f.stride = stride;
  f.colors = t;
  for (int y = 0; y < s.height; ++y) {
    if (bc == s.bitCount && bc != 16) {
      std::memcpy(pix + (s.height - 1 - y) * stride, s.Row(y), std::min(stride, static_cast<size_t>(std::abs(s.pitch))));
    } else {
      for (int x = 0; x < s.width; ++x) WriteDib(f, pix, x, y, s.Get(x, y));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Bitmaps from resources

namespace {

String ResourceName(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) {
    return u"#" + UIntToStr(reinterpret_cast<uintptr_t>(name));
  }
  return String(name);
}

HBITMAP BitmapResource(LPCWSTR name) {
  if (!name) return nullptr;
  String n = ResourceName(name);
  TResourceData rd;
  if (!FindResourceData(u"BITMAP", n, rd) && !FindResourceData(u"#2", n, rd)) return nullptr;
  if (rd.Size >= 2 && rd.Data[0] == 'B' && rd.Data[1] == 'M') return ReadBmp(rd.Data, rd.Size);
  // A packed DIB, as a Windows module stores bitmaps: put a file header before it.
  if (rd.Size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER h;
  std::memcpy(&h, rd.Data, sizeof(h));
  if (h.biSize < 12 || h.biSize > rd.Size) return nullptr;
  size_t colors = 0;
  if (h.biSize >= sizeof(BITMAPINFOHEADER)) {
    if (h.biBitCount > 32) return nullptr;
    colors = h.biBitCount <= 8 ? static_cast<size_t>(TableEntries(h)) * 4 : 0;
    if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) colors += 12;
  } else {
    WORD bc;
    std::memcpy(&bc, rd.Data + 10, 2);
    colors = bc <= 8 ? (static_cast<size_t>(1) << bc) * 3 : 0;
  }
  TBytes file(sizeof(BITMAPFILEHEADER) + rd.Size);
  BITMAPFILEHEADER fh;
  fh.bfType = 0x4D42;
  fh.bfSize = static_cast<DWORD>(file.size());
  fh.bfOffBits = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + h.biSize + colors);
  std::memcpy(file.data(), &fh, sizeof(fh));
  std::memcpy(file.data() + sizeof(fh), rd.Data, rd.Size);
  return ReadBmp(file.data(), file.size());
}

// An icon or cursor resource, kept as an icon or cursor file: a directory
// of images, of which the first is taken, each a DIB of twice the image's
// height (the colour image, then the 1-bit AND mask). Hot spots come from a
// cursor's directory entry; an icon's is its middle.
HICON IconResource(LPCWSTR name, bool cursor) {
  if (!name) return nullptr;
  TResourceData rd;
  if (!FindResourceData(cursor ? u"CURSOR" : u"ICON", ResourceName(name), rd)) return nullptr;
  const uint8_t* p = rd.Data;
  if (rd.Size < 6 + 16) return nullptr;
  WORD type = 0, count = 0;
  std::memcpy(&type, p + 2, 2);
  std::memcpy(&count, p + 4, 2);
  if (count < 1 || type != (cursor ? 2 : 1)) return nullptr;
  WORD hotX = 0, hotY = 0;
  DWORD bytes = 0, offset = 0;
  std::memcpy(&hotX, p + 6 + 4, 2);
  std::memcpy(&hotY, p + 6 + 6, 2);
  std::memcpy(&bytes, p + 6 + 8, 4);
  std::memcpy(&offset, p + 6 + 12, 4);
  if (offset > rd.Size || bytes > rd.Size - offset || bytes < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER h;
  std::memcpy(&h, p + offset, sizeof(h));
  const LONG w = h.biWidth, ih = h.biHeight / 2;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || w <= 0 || w > 256 || ih <= 0 || ih > 256 || h.biBitCount > 32 ||
      h.biCompression != BI_RGB)
    return nullptr;
  const size_t colors = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) * 4 : 0;
  const size_t xorStride = ((static_cast<size_t>(w) * h.biBitCount + 31) / 32) * 4;
  const size_t andStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  const size_t head = h.biSize + colors;
  if (head + (xorStride + andStride) * static_cast<size_t>(ih) > bytes) return nullptr;
  // The colour image as a bitmap file of the image's own height.
  TBytes file(sizeof(BITMAPFILEHEADER) + head + xorStride * static_cast<size_t>(ih));
  BITMAPFILEHEADER fh;
  fh.bfType = 0x4D42;
  fh.bfSize = static_cast<DWORD>(file.size());
  fh.bfOffBits = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + head);
  std::memcpy(file.data(), &fh, sizeof(fh));
  std::memcpy(file.data() + sizeof(fh), p + offset, head + xorStride * static_cast<size_t>(ih));
  BITMAPINFOHEADER own = h;
  own.biHeight = ih;
  own.biSizeImage = 0;
  std::memcpy(file.data() + sizeof(fh), &own, sizeof(own));
  HBITMAP color = ReadBmp(file.data(), file.size());
  if (!color) return nullptr;
  // The mask, bottom-up in the file, top-down in rows of whole words for
  // CreateBitmap.
  const size_t maskRow = ((static_cast<size_t>(w) + 15) / 16) * 2;
  TBytes mask(maskRow * static_cast<size_t>(ih));
  const uint8_t* andBits = p + offset + head + xorStride * static_cast<size_t>(ih);
  for (LONG y = 0; y < ih; ++y)
    std::memcpy(mask.data() + static_cast<size_t>(y) * maskRow, andBits + static_cast<size_t>(ih - 1 - y) * andStride,
                maskRow);
  ICONINFO ii;
  ii.fIcon = cursor ? FALSE : TRUE;
  ii.xHotspot = cursor ? hotX : static_cast<DWORD>(w / 2);
  ii.yHotspot = cursor ? hotY : static_cast<DWORD>(ih / 2);
  ii.hbmMask = CreateBitmap(w, ih, 1, 1, mask.data());
  ii.hbmColor = color;
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  return icon;
}

// A shared icon or cursor is loaded once and handed out again, as Windows
// does for LR_SHARED images: callers never destroy it, so a second copy
// would only leak. Only names are kept; an ordinal has no resource here.
HICON SharedIconResource(LPCWSTR name, bool cursor) {
  if (!name || IS_INTRESOURCE(name)) return IconResource(name, cursor);
  static std::map<std::pair<bool, String>, HICON> loaded;
  const auto key = std::make_pair(cursor, String(name));
  if (auto it = loaded.find(key); it != loaded.end()) return it->second;
  HICON icon = IconResource(name, cursor);
  if (icon) loaded[key] = icon;
  return icon;
}

}  // namespace

HBITMAP LoadBitmapW(HINSTANCE inst, LPCWSTR name) {
  if (!inst) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    return MakeSystemBitmap(static_cast<int>(reinterpret_cast<uintptr_t>(name)));
  }
  HBITMAP dib = BitmapResource(name);
  if (!dib) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // LoadBitmap answers a device bitmap: a 32-bit one for colour pictures.
  BitmapObj* b = GetBitmap(dib);
  if (b->surface.bitCount == 1) return dib;
  HBITMAP ddb;
  BitmapObj* o = MakeBitmap(b->surface.width, b->surface.height, 32, false, true, &ddb);
  if (!o) {
    DeleteObject(dib);
    return nullptr;
  }
  for (int y = 0; y < o->surface.height; ++y)
    for (int x = 0; x < o->surface.width; ++x)
      o->surface.Put(x, y, b->surface.Get(x, y) & (b->surface.bitCount == 32 ? 0xFFFFFFFF : 0xFFFFFF));
  DeleteObject(dib);
  return ddb;
}

HANDLE LoadImageW(HINSTANCE inst, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if ((type == IMAGE_CURSOR || type == IMAGE_ICON) && inst && !(flags & LR_LOADFROMFILE))
    return (flags & LR_SHARED) ? SharedIconResource(name, type == IMAGE_CURSOR) : IconResource(name, type == IMAGE_CURSOR);
  if (type != IMAGE_BITMAP) return nullptr;
  if (flags & LR_LOADFROMFILE) return nullptr;  // files are read through the class library
  HBITMAP b = (flags & LR_CREATEDIBSECTION) && inst ? BitmapResource(name) : LoadBitmapW(inst, name);
  if (!b) return nullptr;
  if ((cx && cy) || (flags & LR_MONOCHROME)) {
    HANDLE c = CopyImage(b, IMAGE_BITMAP, cx, cy, (flags & (LR_MONOCHROME | LR_CREATEDIBSECTION)) | LR_COPYDELETEORG);
    // A copy that failed (a negative size) did not take the loaded bitmap with it.
    if (!c) DeleteObject(b);
    return c;
  }
  return b;
}
