// Bitmaps: made from pixels, from GDI bitmaps and from encoded bytes, drawn
// with a constant alpha, handed out as GDI bitmaps and encoded again.
#include <algorithm>
#include <cstring>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/internal/GdiPlusObjects.h"
#include "platform/win/Com.h"
#include "platform/win/Jpeg.h"
#include "platform/win/Png.h"

using namespace gdiplus_detail;

namespace {

// As the window layer's decoders: a few header bytes may declare gigabytes.
constexpr uint64_t MaxPixelBytes = uint64_t{256} << 20;
// Cairo's image surfaces stop here.
constexpr int MaxSide = 32767;

// The caller owns the returned DIB. On failure the handle is null and so is *bits, since p starts
// out null. Rows are width * 4 bytes with no padding, so the pixels can be walked as one array.
HBITMAP NewDib32(int width, int height, uint8_t** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down: row 0 comes first in memory, as Cairo expects and as
  // AdoptDib insists.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* p = nullptr;
  HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  *bits = static_cast<uint8_t*>(p);
  return h;
}

// Each channel times alpha / 255, rounded: two channels a multiply, no
// division and no branch, so that the loops over whole pictures vectorise.
inline uint32_t Premultiply(uint32_t px) {
  // Red and blue share one word, 16 bits apart. A lane reaches at most 255 * 255 + 128 + 254 =
  // 65407, so nothing carries from blue into red. Example: 0x80FF4000 has a = 128; red 255 gives
  // 32640 + 128 = 32768, plus 128, shifted down to 128; green 64 gives 32; the result is
  // 0x80802000.
  const uint32_t a = px >> 24;
  uint32_t rb = (px & 0xFF00FF) * a + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  uint32_t g = ((px >> 8) & 0xFF) * a + 0x80;
  g = ((g + (g >> 8)) >> 8) & 0xFF;
  return (a << 24) | rb | (g << 8);
}

// The way back from Premultiply, rounded to nearest. Alpha 0 holds no colour to recover and would
// divide by zero, so it yields 0. The cap at 255 keeps a channel larger than its alpha from
// spilling into the next one. Example: 0x80802000 gives red (128 * 255 + 64) / 128 = 255 and green
// 64, so 0x80FF4000 again.
inline uint32_t Unpremultiply(uint32_t px) {
  uint32_t a = px >> 24;
  if (a == 255 || a == 0) return a ? px : 0;
  auto div = [a](uint32_t c) { return std::min<uint32_t>((c * 255 + a / 2) / a, 255); };
  return (a << 24) | (div((px >> 16) & 0xFF) << 16) | (div((px >> 8) & 0xFF) << 8) | div(px & 0xFF);
}

// A bitmap around a 32-bit top-down DIB section that is already there.
std::unique_ptr<Bitmap> AdoptDib(HBITMAP dib, Status* status) {
  DIBSECTION ds;
  // GetObjectW fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns a
  // smaller size. The test therefore also guarantees that bmBits points at real pixels.
  if (!dib || GetObjectW(dib, sizeof ds, &ds) != sizeof ds || ds.dsBm.bmBitsPixel != 32 ||
      ds.dsBmih.biHeight > 0 || ds.dsBm.bmWidth > MaxSide || ds.dsBm.bmHeight > MaxSide) {
    // The DIB belongs to this function from the call on, even when it is refused, so callers must
    // not delete it afterwards.
    if (dib) DeleteObject(dib);
    *status = OutOfMemory;
    return nullptr;
  }
  auto b = std::make_unique<Bitmap>();
  // Set before anything else can fail: from here on an early return frees the DIB through ~Bitmap.
  b->dib = dib;
  b->bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
  b->width = ds.dsBm.bmWidth;
  b->height = ds.dsBm.bmHeight;
  // The surface has no pixels of its own, it works in the DIB's memory. Code that touches bits
  // directly therefore has to flush the surface before reading and mark it dirty after writing.
  // ARGB32 means premultiplied colour, so that is what bits must hold.
  b->surface = cairo_image_surface_create_for_data(b->bits, CAIRO_FORMAT_ARGB32, b->width, b->height,
                                                   static_cast<int>(b->Stride()));
  // Cairo reports failure with a surface in an error state, not with a null pointer.
  if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) {
    *status = OutOfMemory;
    return nullptr;
  }
  *status = Ok;
  return b;
}

// The pixels of any GDI bitmap, opaque, as GDI+ takes them.
std::unique_ptr<Bitmap> FromGdiBitmap(HBITMAP source, Status* status) {
  // The source stays the caller's; only its pixels are copied.
  BITMAP bm;
  if (!source || !GetObjectW(source, sizeof bm, &bm)) {
    *status = InvalidParameter;
    return nullptr;
  }
  // bmHeight may be negative, while NewBitmap takes only positive sides and applies the size
  // limits.
  auto b = NewBitmap(bm.bmWidth, std::abs(bm.bmHeight), status);
  if (!b) return nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = b->width;
  bi.bmiHeader.biHeight = -b->height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  HDC dc = CreateCompatibleDC(nullptr);
  // GDI converts whatever depth the source has to the 32-bit top-down layout described in bi,
  // writing straight into the new bitmap.
  int lines = GetDIBits(dc, source, 0, static_cast<UINT>(b->height), b->bits, &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines != b->height) {
    *status = Win32Error;
    return nullptr;
  }
  // The fourth byte is no dependable alpha after GetDIBits. Left at zero, Cairo would take the
  // pixel for transparent, so it is forced to 255 and alpha in the source is dropped.
  for (int y = 0; y < b->height; ++y) {
    uint32_t* row = b->Row(y);
    for (int x = 0; x < b->width; ++x) row[x] |= 0xFF000000;
  }
  // Records the depth of the source; the pixels themselves are held in 32 bits either way.
  b->format = bm.bmBitsPixel == 24 ? PixelFormat24bppRGB : PixelFormat32bppRGB;
  return b;
}

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
// Signed, because a BMP gives a negative height for top-down rows. The bytes are widened to
// unsigned before shifting, so a top byte of 0x80 or more does not overflow an int.
int32_t LittleEndian32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                              (uint32_t{p[3]} << 24));
}
// Divided rather than multiplied: a header may give each side as 2^32 - 1.
bool TooLarge(int64_t w, int64_t h) {
  // The limit is 268435456 / 4 = 67108864 pixels. With h = 8192 the quotient is 8192, so 8192 x
  // 8192 passes and 8193 x 8192 does not. Zero or negative sides are not called too large;
  // refusing them is left to the later steps.
  return w > 0 && h > 0 && w > static_cast<int64_t>(MaxPixelBytes) / 4 / h;
}

std::unique_ptr<Bitmap> DecodePngBytes(const uint8_t* data, size_t size, Status* status) {
  // In a PNG the width sits at byte 16 and the height at byte 20. They are checked before
  // DecodePng runs, so that a huge claim costs no memory. Shorter data goes on to the decoder.
  if (size >= 24 && TooLarge(BigEndian32(data + 16), BigEndian32(data + 20))) {
    *status = OutOfMemory;
    return nullptr;
  }
  HBITMAP dib = DecodePng(data, size);
  if (!dib) {
    *status = UnknownImageFormat;
    return nullptr;
  }
  // AdoptDib takes the handle over, so there is no DeleteObject here on either path.
  auto b = AdoptDib(dib, status);
  if (!b) return nullptr;
  // Straight alpha as decoded, premultiplied in place.
  for (int y = 0; y < b->height; ++y) {
    uint32_t* row = b->Row(y);
    for (int x = 0; x < b->width; ++x) row[x] = Premultiply(row[x]);
  }
  b->rawFormat = ImageFormatPNG;
  b->format = PixelFormat32bppARGB;
  return b;
}

std::unique_ptr<Bitmap> DecodeBmpBytes(const uint8_t* data, size_t size, Status* status) {
  // Width and height of the BMP info header, at bytes 18 and 22. The height is widened to 64 bits
  // before abs, because the negation of -2^31 does not fit in an int32_t.
  if (size >= 26 && TooLarge(LittleEndian32(data + 18), std::abs(int64_t{LittleEndian32(data + 22)}))) {
    *status = OutOfMemory;
    return nullptr;
  }
  HBITMAP dib = ReadBmp(data, size);
  if (!dib) {
    *status = UnknownImageFormat;
    return nullptr;
  }
  // Unlike the PNG path this one copies, so the decoded DIB is deleted here whether or not the
  // copy worked. The result is opaque even if the file carried alpha.
  auto b = FromGdiBitmap(dib, status);
  DeleteObject(dib);
  if (!b) return nullptr;
  b->rawFormat = ImageFormatBMP;
  return b;
}

std::unique_ptr<Bitmap> DecodeJpegBytes(const uint8_t* data, size_t size, Status* status) {
  TJpegPixels px;
  int code = DecodeJpeg(data, size, 1, TJpegColors::Colour, TJpegDecodeMethod::Accurate, &px);
  if (code) {
    *status = code == JpegTooLarge ? OutOfMemory : UnknownImageFormat;
    return nullptr;
  }
  // NewBitmap applies the side and size limits again to what the decoder delivered.
  auto b = NewBitmap(px.Width, px.Height, status);
  if (!b) return nullptr;
  for (int y = 0; y < b->height; ++y) {
    // The decoded rows are packed, three bytes a pixel with red first and no padding. The cast
    // makes the offset a size_t product.
    const unsigned char* s = px.Pixels + static_cast<size_t>(y) * px.Width * 3;
    uint32_t* row = b->Row(y);
    for (int x = 0; x < b->width; ++x, s += 3)
      row[x] = 0xFF000000 | (uint32_t{s[0]} << 16) | (uint32_t{s[1]} << 8) | s[2];
  }
  b->rawFormat = ImageFormatJPEG;
  b->format = PixelFormat24bppRGB;
  return b;
}

// The pixels with straight alpha in a DIB of their own, for the window
// layer's encoders.
HBITMAP StraightCopy(const Bitmap& b) {
  // The caller deletes the result. Both bitmaps are 32 bits deep and equally wide, so the source's
  // Stride() serves for the target too. The source surface must have been flushed before.
  uint8_t* bits = nullptr;
  HBITMAP dib = NewDib32(b.width, b.height, &bits);
  if (!dib) return nullptr;
  for (int y = 0; y < b.height; ++y) {
    const uint32_t* s = b.Row(y);
    auto* t = reinterpret_cast<uint32_t*>(bits + y * b.Stride());
    for (int x = 0; x < b.width; ++x) t[x] = Unpremultiply(s[x]);
  }
  return dib;
}

Status DrawImage(GpGraphics* g, GpImage* image, double dx, double dy, double dw, double dh, double sx, double sy,
                 double sw, double sh, GpUnit srcUnit, const GpImageAttributes* attributes) {
  if (!g || !g->cr || !image) return InvalidParameter;
  if (g->dcOut) return ObjectBusy;
  if (srcUnit != UnitPixel) return NotImplemented;
  Bitmap* b = AsBitmap(image);
  if (!b) return InvalidParameter;
  // An empty extent draws nothing and is no error. Leaving here also keeps kx, ky and their
  // inverses below finite.
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return Ok;
  // A negative source extent turns the picture over: the same as a
  // positive one drawn into the mirrored destination.
  if (sw < 0) sx += sw, sw = -sw, dx += dw, dw = -dw;
  // Worked on the x axis: sx = 10, sw = -10, dx = 0, dw = 20 becomes sx = 0, sw = 10, dx = 20, dw
  // = -20. Source column 0 then lands at the right end of the destination, and kx is -2.
  if (sh < 0) sy += sh, sh = -sh, dy += dh, dh = -dh;
  // The part of the source inside the image, and where it lands.
  double cx0 = std::max(sx, 0.0), cy0 = std::max(sy, 0.0);
  // Example: a picture 100 wide with sx = -10, sw = 50, dx = 0, dw = 100. The part inside runs
  // from 0 to 40 and kx is 2, so it lands at tx = 20 with tw = 80; the 20 units to its left stay
  // untouched.
  double cx1 = std::min(sx + sw, static_cast<double>(b->width)), cy1 = std::min(sy + sh, static_cast<double>(b->height));
  if (cx1 <= cx0 || cy1 <= cy0) return Ok;
  double kx = dw / sw, ky = dh / sh;
  double tx = dx + (cx0 - sx) * kx, ty = dy + (cy0 - sy) * ky;
  double tw = (cx1 - cx0) * kx, th = (cy1 - cy0) * ky;
  double alpha = attributes ? attributes->alpha : 1.0;
  if (alpha <= 0) return Ok;
  cairo_surface_flush(b->surface);
  // A surface for just this part makes its own border the edge that the padding repeats. With the
  // whole picture as source, filtering would blend in neighbouring pixels from outside the
  // requested rectangle.
  cairo_surface_t* part = cairo_surface_create_for_rectangle(b->surface, cx0, cy0, cx1 - cx0, cy1 - cy0);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(part);
  // The pattern holds its own reference to the part.
  cairo_surface_destroy(part);
  // Edge pixels repeat outward, so a stretched picture keeps hard edges
  // instead of fading into what lies beyond its rectangle.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(p, Filter(g));
  // A pattern matrix maps from the destination back to the source, hence the inverse scale: x goes
  // to (x - tx) / kx. With tx = 20 and kx = 2, destination 30 reads source 5. A negative kx reads
  // backwards, which is the mirroring.
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, 1 / kx, 1 / ky);
  cairo_matrix_translate(&m, -tx, -ty);
  cairo_pattern_set_matrix(p, &m);
  cairo_t* cr = g->cr;
  // The target's pixels may have been changed other than through Cairo, so it is told to drop what
  // it assumes about them. The flush at the end does the reverse, for those who read the memory
  // directly.
  cairo_surface_mark_dirty(g->surface);
  // Operator, clip and source are changed only between save and restore, so the caller's state on
  // this graphics survives.
  cairo_save(cr);
  cairo_set_operator(cr, g->compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  cairo_rectangle(cr, tx, ty, tw, th);
  // The clip confines the paint, which would otherwise cover everything: padding extends the
  // pattern without end.
  cairo_clip(cr);
  cairo_set_source(cr, p);
  if (alpha >= 1) cairo_paint(cr);
  else cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  cairo_pattern_destroy(p);
  cairo_surface_flush(g->surface);
  return Ok;
}

// Reads what is left of a stream, up to the largest picture we decode: in
// one read when the stream tells its size, else chunk by chunk.
Status ReadAll(IStream* stream, std::vector<uint8_t>* out) {
  if (!stream) return InvalidParameter;
  LargeUInt at = 0, end = 0;
  // Finds the current position and the end, then goes back. A stream that cannot seek skips this
  // block and is read in growing chunks.
  if (stream->Seek(0, STREAM_SEEK_CUR, &at) >= 0 && stream->Seek(0, STREAM_SEEK_END, &end) >= 0 &&
      stream->Seek(static_cast<Largeint>(at), STREAM_SEEK_SET, nullptr) >= 0 && end >= at) {
    if (end - at > MaxPixelBytes) return OutOfMemory;
    out->reserve(static_cast<size_t>(end - at));
  }
  constexpr ULONG MinChunk = 64 * 1024;
  for (;;) {
    const size_t have = out->size();
    // Bounds the growth for a stream whose size was not known beforehand.
    if (have > MaxPixelBytes) return OutOfMemory;
    // Asks for all the spare capacity, but at least 64 KiB. With 204800 bytes announced, the first
    // read asks for exactly those; if it is filled, a second one of 65536 finds the end.
    const ULONG chunk = static_cast<ULONG>(std::max<size_t>(MinChunk, out->capacity() - have));
    out->resize(have + chunk);
    ULONG got = 0;
    HRESULT hr = stream->Read(out->data() + have, chunk, &got);
    // Cuts the buffer back to what arrived. The min keeps a stream that reports more than was
    // asked from adding bytes it never wrote.
    out->resize(have + std::min(got, chunk));
    if (hr < 0) return Win32Error;
    if (got < chunk || hr == S_FALSE) return Ok;  // a short read is the end
  }
}

Status LoadFrom(IStream* stream, Bitmap** result) {
  *result = nullptr;
  std::vector<uint8_t> data;
  if (Status s = ReadAll(stream, &data)) return s;
  Status st = Ok;
  // An empty stream gets this far with size 0, matches no signature and ends as
  // UnknownImageFormat.
  auto b = DecodeImage(data.data(), data.size(), &st);
  if (!b) return st;
  *result = b.release();
  return Ok;
}

}  // namespace

namespace gdiplus_detail {

Bitmap::~Bitmap() {
  // The surface goes first, because it points into the DIB's memory.
  if (surface) cairo_surface_destroy(surface);
  if (dib) DeleteObject(dib);
}

std::unique_ptr<Bitmap> NewBitmap(int width, int height, Status* status) {
  if (width <= 0 || height <= 0) {
    *status = InvalidParameter;
    return nullptr;
  }
  if (width > MaxSide || height > MaxSide || TooLarge(width, height)) {
    *status = OutOfMemory;
    return nullptr;
  }
  uint8_t* bits = nullptr;
  HBITMAP dib = NewDib32(width, height, &bits);
  // A null DIB needs no test here: AdoptDib turns it into OutOfMemory.
  return AdoptDib(dib, status);
}

// The leading bytes alone choose the decoder, and each test checks the size before it looks at
// them. On success the status has been set to Ok by AdoptDib, through which all three paths pass.
std::unique_ptr<Bitmap> DecodeImage(const uint8_t* data, size_t size, Status* status) {
  static const uint8_t Png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(data, Png, 8) == 0) return DecodePngBytes(data, size, status);
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmpBytes(data, size, status);
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return DecodeJpegBytes(data, size, status);
  // GIF, TIFF and whatever else: no decoder here.
  *status = UnknownImageFormat;
  return nullptr;
}

// GIF and TIFF are listed although EncodeImage answers NotImplemented for them. The bound has to
// match the rows: with fewer, the rest would be null pointers.
const TEncoder Encoders[5] = {
    {&EncoderClsidBMP, &ImageFormatBMP, u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp"},
    {&EncoderClsidJPEG, &ImageFormatJPEG, u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF",
     u"image/jpeg"},
    {&EncoderClsidGIF, &ImageFormatGIF, u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif"},
    {&EncoderClsidTIFF, &ImageFormatTIFF, u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF", u"image/tiff"},
    {&EncoderClsidPNG, &ImageFormatPNG, u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png"},
};

// Reads the pixels directly, so the caller flushes the surface first. The output is emptied at
// once and stays empty on every failure.
Status EncodeImage(const Bitmap& bitmap, const CLSID& encoder, std::vector<uint8_t>* out) {
  out->clear();
  if (encoder == EncoderClsidGIF || encoder == EncoderClsidTIFF) return NotImplemented;
  if (encoder == EncoderClsidJPEG) {
    std::vector<unsigned char> rgb(static_cast<size_t>(bitmap.width) * bitmap.height * 3);
    unsigned char* t = rgb.data();
    for (int y = 0; y < bitmap.height; ++y) {
      const uint32_t* s = bitmap.Row(y);
      for (int x = 0; x < bitmap.width; ++x, t += 3) {
        // JPEG has no alpha, so the straight colour is stored and the opacity lost:
        // half-transparent red is saved as full red, a fully transparent pixel as black.
        uint32_t px = Unpremultiply(s[x]);
        t[0] = static_cast<unsigned char>(px >> 16);
        t[1] = static_cast<unsigned char>(px >> 8);
        t[2] = static_cast<unsigned char>(px);
      }
    }
    unsigned char* data = nullptr;
    unsigned long size = 0;
    if (EncodeJpeg(rgb.data(), bitmap.width, bitmap.height, 75, TJpegColors::Colour, TJpegEncoding::Sequential,
                   &data, &size))
      return GenericError;
    out->assign(data, data + size);
    // The buffer comes from EncodeJpeg and is released with free, not delete.
    std::free(data);
    return Ok;
  }
  if (encoder != EncoderClsidBMP && encoder != EncoderClsidPNG) return FileNotFound;
  HBITMAP straight = StraightCopy(bitmap);
  if (!straight) return OutOfMemory;
  TBytes bytes = encoder == EncoderClsidPNG ? EncodePng(straight, true) : WriteBmp(straight);
  // Deleted before the result is looked at, so that a failed encoding does not leak it.
  DeleteObject(straight);
  if (bytes.empty()) return GenericError;
  out->assign(bytes.begin(), bytes.end());
  return Ok;
}

}  // namespace gdiplus_detail

// ---------------------------------------------------------------------------
// Making and disposing

Status GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                 GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  *bitmap = nullptr;
  int bytes;
  switch (format) {
    case PixelFormat32bppPARGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppRGB:
      bytes = 4;
      break;
    case PixelFormat24bppRGB:
      bytes = 3;
      break;
    default:
      return NotImplemented;
  }
  // The stride may be negative: scan0 is then the top row and later rows lie before it in memory.
  // Three pixels of 24 bits need 9 bytes, so 12 and -12 pass and 8 does not. Without scan0 the
  // stride is ignored. The 64-bit arithmetic keeps both abs and the product from overflowing.
  if (scan0 && (stride == 0 || std::abs(static_cast<int64_t>(stride)) < int64_t{width} * bytes))
    return InvalidParameter;
  Status st;
  auto b = NewBitmap(width, height, &st);
  if (!b) return st;
  b->format = format;
  // The pixels are taken now: the bitmap keeps its own DIB section, the
  // one its GDI device context and GDI copy come from.
  for (int y = 0; y < height; ++y) {
    uint32_t* row = b->Row(y);
    const BYTE* s = scan0 ? scan0 + static_cast<ptrdiff_t>(y) * stride : nullptr;
    for (int x = 0; x < width; ++x) {
      // Without scan0 the pixel stays 0: transparent for the two alpha formats, opaque black for
      // the others once alpha is filled in below.
      uint32_t px = 0;
      // Copied bytewise because the caller's rows need not be aligned for 32-bit reads.
      if (s && bytes == 4) std::memcpy(&px, s + 4 * x, 4);
      else if (s) px = uint32_t{s[3 * x]} | (uint32_t{s[3 * x + 1]} << 8) | (uint32_t{s[3 * x + 2]} << 16);
      if (format == PixelFormat32bppARGB) px = Premultiply(px);
      else if (format != PixelFormat32bppPARGB) px |= 0xFF000000;
      row[x] = px;
    }
  }
  *bitmap = b.release();
  return Ok;
}

// The palette is ignored and hbm remains the caller's, free to be deleted after the call.
Status GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE, GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  *bitmap = nullptr;
  Status st;
  auto b = FromGdiBitmap(hbm, &st);
  if (!b) return st;
  *bitmap = b.release();
  return Ok;
}

Status GdipLoadImageFromStream(IStream* stream, GpImage** image) {
  if (!image) return InvalidParameter;
  Bitmap* b;
  // LoadFrom nulls its result before anything can fail, so b is defined even on error and the
  // caller gets null with the status.
  Status st = LoadFrom(stream, &b);
  *image = b;
  return st;
}
Status GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  Bitmap* b;
  Status st = LoadFrom(stream, &b);
  *bitmap = b;
  return st;
}
Status GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap) {
  // No colour correction takes place: the result is that of the plain call.
  return GdipCreateBitmapFromStream(stream, bitmap);
}

Status GdipCloneImage(GpImage* image, GpImage** cloneImage) {
  if (!cloneImage) return InvalidParameter;
  *cloneImage = nullptr;
  Bitmap* b = AsBitmap(image);
  if (!b) return InvalidParameter;
  Status st;
  auto c = NewBitmap(b->width, b->height, &st);
  if (!c) return st;
  // Pending drawing has to reach the memory before it is copied.
  cairo_surface_flush(b->surface);
  // One copy is enough, since equal sizes mean equal strides. The clone shares no pixels with the
  // source and can outlive it.
  std::memcpy(c->bits, b->bits, static_cast<size_t>(b->Stride()) * b->height);
  cairo_surface_mark_dirty(c->surface);
  c->rawFormat = b->rawFormat;
  c->format = b->format;
  *cloneImage = c.release();
  return Ok;
}

Status GdipDisposeImage(GpImage* image) {
  Bitmap* b = AsBitmap(image);
  if (!b) return InvalidParameter;
  // A graphics still drawing on it would draw into freed pixels.
  if (b->graphicsCount > 0) return ObjectBusy;
  // On ObjectBusy above, the image is still alive and still the caller's to dispose of later.
  delete b;
  return Ok;
}

// ---------------------------------------------------------------------------
// Asking

Status GdipGetImageDimension(GpImage* image, REAL* width, REAL* height) {
  Bitmap* b = AsBitmap(image);
  if (!b || !width || !height) return InvalidParameter;
  *width = static_cast<REAL>(b->width);
  *height = static_cast<REAL>(b->height);
  return Ok;
}
Status GdipGetImageWidth(GpImage* image, UINT* width) {
  Bitmap* b = AsBitmap(image);
  if (!b || !width) return InvalidParameter;
  *width = static_cast<UINT>(b->width);
  return Ok;
}
Status GdipGetImageHeight(GpImage* image, UINT* height) {
  Bitmap* b = AsBitmap(image);
  if (!b || !height) return InvalidParameter;
  *height = static_cast<UINT>(b->height);
  return Ok;
}
Status GdipGetImageRawFormat(GpImage* image, GUID* format) {
  Bitmap* b = AsBitmap(image);
  // A bitmap loaded from a stream reports the format of its file, and a clone that of its source.
  // One made from pixels or from a GDI bitmap keeps the default of Bitmap.
  if (!b || !format) return InvalidParameter;
  *format = b->rawFormat;
  return Ok;
}

// ---------------------------------------------------------------------------
// Handing out

Status GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn, ARGB background) {
  if (!hbmReturn) return InvalidParameter;
  *hbmReturn = nullptr;
  auto* b = dynamic_cast<Bitmap*>(bitmap);
  if (!b) return InvalidParameter;
  uint8_t* bits = nullptr;
  // A separate DIB that the caller has to delete; later changes to the bitmap do not show in it.
  HBITMAP dib = NewDib32(b->width, b->height, &bits);
  if (!dib) return OutOfMemory;
  cairo_surface_flush(b->surface);
  size_t bytes = static_cast<size_t>(b->Stride()) * b->height;
  uint32_t bgA = background >> 24;
  if (bgA == 0) {
    // Over nothing: the premultiplied pixels as they are.
    std::memcpy(bits, b->bits, bytes);
  } else {
    // Premultiplied like the picture, so that the sum below is plain "over", alpha included.
    uint32_t bg = Premultiply(background);
    const auto* s = reinterpret_cast<const uint32_t*>(b->bits);
    auto* t = reinterpret_cast<uint32_t*>(bits);
    for (size_t i = 0, n = bytes / 4; i < n; ++i) {
      uint32_t px = s[i], inv = 255 - (px >> 24), out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // Half-transparent red, 0x80800000, over opaque white has inv = 127: red is 128 + 127 =
        // 255, green and blue 127, alpha 128 + 127 = 255, together 0xFFFF7F7F.
        uint32_t c = ((px >> shift) & 0xFF) + (((bg >> shift) & 0xFF) * inv + 127) / 255;
        out |= std::min<uint32_t>(c, 255) << shift;
      }
      t[i] = out;
    }
  }
  *hbmReturn = dib;
  return Ok;
}

Status GdipSaveImageToStream(GpImage* image, IStream* stream, const CLSID* clsidEncoder,
                             const EncoderParameters*) {
  Bitmap* b = AsBitmap(image);
  if (!b || !stream || !clsidEncoder) return InvalidParameter;
  cairo_surface_flush(b->surface);
  std::vector<uint8_t> data;
  // Encoding finishes before the first write, so a picture that cannot be encoded leaves the
  // stream untouched. The encoder parameters are not read.
  if (Status st = EncodeImage(*b, *clsidEncoder, &data)) return st;
  size_t at = 0;
  while (at < data.size()) {
    ULONG put = 0;
    ULONG n = static_cast<ULONG>(std::min<size_t>(data.size() - at, 1u << 30));
    // A stream may take less than offered, so the loop goes on from where it stopped. Taking
    // nothing counts as failure, or the loop would never end.
    if (stream->Write(data.data() + at, n, &put) < 0 || put == 0) return Win32Error;
    at += put;
  }
  return Ok;
}

// ---------------------------------------------------------------------------
// Drawing

Status GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty, REAL dstwidth,
                             REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, GpUnit srcUnit,
                             const GpImageAttributes* imageAttributes, DrawImageAbort, void*) {
  // The abort callback and its data are never used: a drawing runs to its end.
  return DrawImage(graphics, image, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight, srcUnit,
                   imageAttributes);
}
Status GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dstx, INT dsty, INT dstwidth, INT dstheight,
                              INT srcx, INT srcy, INT srcwidth, INT srcheight, GpUnit srcUnit,
                              const GpImageAttributes* imageAttributes, DrawImageAbort, void*) {
  return DrawImage(graphics, image, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight, srcUnit,
                   imageAttributes);
}
Status GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height) {
  // The bitmap is needed here for its size, since the whole picture is the source.
  Bitmap* b = AsBitmap(image);
  if (!b) return InvalidParameter;
  return DrawImage(graphics, image, x, y, width, height, 0, 0, b->width, b->height, UnitPixel, nullptr);
}
Status GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL srcx, REAL srcy,
                              REAL srcwidth, REAL srcheight, GpUnit srcUnit) {
  // The source extent doubles as the destination extent, so the scale is 1.
  return DrawImage(graphics, image, x, y, srcwidth, srcheight, srcx, srcy, srcwidth, srcheight, srcUnit, nullptr);
}

Status GdipCreateImageAttributes(GpImageAttributes** imageattr) {
  if (!imageattr) return InvalidParameter;
  *imageattr = new GpImageAttributes;
  return Ok;
}
Status GdipDisposeImageAttributes(GpImageAttributes* imageattr) {
  if (!imageattr) return InvalidParameter;
  delete imageattr;
  return Ok;
}
Status GdipSetImageAttributesColorMatrix(GpImageAttributes* imageattr, ColorAdjustType type, BOOL enableFlag,
                                         const ColorMatrix* colorMatrix, const ColorMatrix*, ColorMatrixFlags flags) {
  if (!imageattr || type < ColorAdjustTypeDefault || type > ColorAdjustTypeText) return InvalidParameter;
  // Only images are drawn with attributes here.
  if (type != ColorAdjustTypeDefault && type != ColorAdjustTypeBitmap) return Ok;
  if (!enableFlag) {
    // Switching the matrix off makes images opaque again, whatever was set before.
    imageattr->alpha = 1;
    return Ok;
  }
  // A missing matrix is the caller's mistake, other flags are merely unsupported, hence two
  // statuses. Neither touches the alpha set earlier.
  if (!colorMatrix || flags != ColorMatrixFlagsDefault) return colorMatrix ? NotImplemented : InvalidParameter;
  // Scaling alpha is what painting with a constant opacity does; any other
  // recolouring needs a pass over every pixel, which nothing asks for.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c)
      if (!(r == 3 && c == 3) && colorMatrix->m[r][c] != (r == c ? 1.0f : 0.0f)) return NotImplemented;
  // Reached only if every other entry equals the identity exactly. The clamp gives DrawImage a
  // value from 0 to 1: 0.5 paints at half strength, 1.7 counts as 1, and 0 draws nothing.
  imageattr->alpha = std::clamp(colorMatrix->m[3][3], 0.0f, 1.0f);
  return Ok;
}
