/*
 * Holds a JPEG picture in two forms: the encoded bytes in FData and the decoded pixels in FBitmap,
 * a 24-bit DIB section. Loading stores the bytes and Decode makes the bitmap from them; Compress
 * goes the other way. Pixels with an empty FData are a picture still to be encoded, which is the
 * state after assigning another kind of graphic or changing the quality. Code that changes one
 * form must therefore refresh or clear the other.
 */
#include "platform/vcl/Jpeg.h"

#include <cstdlib>
#include <cstring>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/internal/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Jpeg.h"

using vcl_detail::DeleteGdiHandle;

namespace {

[[noreturn]] void RaiseJpeg(int code) {
  if (code == JpegTooLarge) throw EJPEG(SInvalidImage);
  throw EJPEG(Format(SJPEGError, {code}));
}

// The bits belong to the bitmap and are valid only as long as it exists.
HBITMAP NewDib24(int width, int height, uint8_t** bits) {
  void* p = nullptr;
  HBITMAP h = vcl_detail::NewTopDownDib(width, height, 24, &p);
  *bits = static_cast<uint8_t*>(p);
  return h;
}

// DIB rows are padded to whole 32-bit units. A width of 5 has 15 bytes of pixels: (120 + 31) / 32
// is 4, times 4 gives 16 bytes.
size_t Stride24(int width) { return ((static_cast<size_t>(width) * 24 + 31) / 32) * 4; }

HBITMAP CopyDib24(HBITMAP source, int width, int height) {
  uint8_t* bits;
  HBITMAP copy = NewDib24(width, height, &bits);
  // GDI may still hold batched drawing; the flush completes it before the bits are read directly.
  // The source must be a 24-bit DIB section of the given size, so that both share one stride.
  GdiFlush();
  DIBSECTION ds;
  GetObjectW(source, sizeof ds, &ds);
  std::memcpy(bits, ds.dsBm.bmBits, Stride24(width) * static_cast<size_t>(height));
  return copy;
}

}  // namespace

TJPEGImage::~TJPEGImage() {
  if (FBitmap) DeleteGdiHandle(FBitmap);
}

// Takes ownership of the bitmap and deletes the previous one. A null bitmap gives an empty picture
// of size 0 by 0. FData is left to the caller.
void TJPEGImage::SetPixels(HBITMAP bitmap) {
  if (FBitmap) DeleteGdiHandle(FBitmap);
  FBitmap = bitmap;
  FWidth = FHeight = 0;
  if (bitmap) {
    BITMAP bm;
    GetObjectW(bitmap, sizeof bm, &bm);
    FWidth = bm.bmWidth;
    FHeight = std::abs(bm.bmHeight);
  }
}

void TJPEGImage::Decode() {
  // FScale is an index into this table, so a scale of 2 asks the decoder for a quarter of the
  // size. The result's own width and height are used from there on.
  static constexpr unsigned Denoms[] = {1, 2, 4, 8};
  TJpegPixels d;
  int code = DecodeJpeg(FData.data(), FData.size(), Denoms[FScale], FGrayscale ? TJpegColors::Grey : TJpegColors::Colour,
                        FPerformance == jpBestSpeed ? TJpegDecodeMethod::Fast : TJpegDecodeMethod::Accurate, &d);
  // Raised before SetPixels, so a failed decode leaves the old bitmap in place.
  if (code) RaiseJpeg(code);
  uint8_t* bits;
  HBITMAP dib = NewDib24(d.Width, d.Height, &bits);
  size_t stride = Stride24(d.Width);
  for (int y = 0; y < d.Height; ++y) {
    // The decoder's rows are packed, three bytes per pixel in red, green, blue order; the DIB's
    // rows are padded and hold blue first. Hence the two row sizes and the swapped bytes.
    const unsigned char* s = d.Pixels + static_cast<size_t>(y) * d.Width * 3;
    uint8_t* t = bits + static_cast<size_t>(y) * stride;
    for (int x = 0; x < d.Width; ++x) {
      t[3 * x] = s[3 * x + 2];
      t[3 * x + 1] = s[3 * x + 1];
      t[3 * x + 2] = s[3 * x];
    }
  }
  SetPixels(dib);
}

// Takes everything from the current position to the end of the stream, so the picture must be the
// last thing in it. FData is replaced only after a full read, and put back if decoding fails.
void TJPEGImage::LoadFromStream(TStream* stream) {
  Int64 rest = stream->Size() - stream->Position();
  if (rest <= 0 || rest > MaxInt) throw EJPEG(SInvalidImage);
  TBytes data(static_cast<size_t>(rest));
  stream->ReadBuffer(data.data(), static_cast<Integer>(rest));
  TBytes old = std::move(FData);
  FData = std::move(data);
  try {
    Decode();
  } catch (...) {
    FData = std::move(old);
    throw;
  }
  Changed(this);
}

void TJPEGImage::Compress() {
  if (!FBitmap) return;
  GdiFlush();
  DIBSECTION ds;
  GetObjectW(FBitmap, sizeof ds, &ds);
  const auto* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
  size_t stride = Stride24(FWidth);
  // The encoder gets packed rows without the DIB's padding, with red and blue swapped back.
  std::vector<unsigned char> rgb(static_cast<size_t>(FWidth) * FHeight * 3);
  for (int y = 0; y < FHeight; ++y) {
    const uint8_t* s = bits + static_cast<size_t>(y) * stride;
    unsigned char* t = rgb.data() + static_cast<size_t>(y) * FWidth * 3;
    for (int x = 0; x < FWidth; ++x) {
      t[3 * x] = s[3 * x + 2];
      t[3 * x + 1] = s[3 * x + 1];
      t[3 * x + 2] = s[3 * x];
    }
  }
  unsigned char* out = nullptr;
  unsigned long size = 0;
  int code = EncodeJpeg(rgb.data(), FWidth, FHeight, FCompressionQuality,
                        FGrayscale ? TJpegColors::Grey : TJpegColors::Colour,
                        FProgressiveEncoding ? TJpegEncoding::Progressive : TJpegEncoding::Sequential, &out, &size);
  if (code) RaiseJpeg(code);
  FData.assign(out, out + size);
  // The encoder's buffer is released with free once its bytes have been copied.
  std::free(out);
}

// An empty picture writes nothing. The encoded bytes must be present before the write, so
// JPEGNeeded comes first.
void TJPEGImage::SaveToStream(TStream* stream) {
  if (!FBitmap) return;
  JPEGNeeded();
  stream->WriteBuffer(FData.data(), static_cast<Integer>(FData.size()));
}

// The size follows from the picture itself and cannot be set.
void TJPEGImage::SetWidth(Integer) { throw EInvalidGraphicOperation(SChangeJPGSize); }
void TJPEGImage::SetHeight(Integer) { throw EInvalidGraphicOperation(SChangeJPGSize); }

void TJPEGImage::SetCompressionQuality(TJPEGQualityRange value) {
  // Out-of-range values are pulled in, not refused: 0 becomes 1 and 150 becomes 100.
  value = std::clamp(value, 1, 100);
  if (value == FCompressionQuality) return;
  FCompressionQuality = value;
  // The next save encodes anew at that quality.
  if (FBitmap) FData.clear();
}

void TJPEGImage::SetGrayscale(bool value) {
  if (value == FGrayscale) return;
  FGrayscale = value;
  // Decoding again from the original bytes lets the colours come back when the flag is turned off.
  // Without bytes the pixels stay, and the flag takes effect in Compress.
  if (!FData.empty()) Decode();
  Changed(this);
}

void TJPEGImage::SetScale(TJPEGScale value) {
  if (value == FScale) return;
  FScale = value;
  // Scaling happens in the decoder, so pixels without encoded bytes keep their size.
  if (!FData.empty()) Decode();
  Changed(this);
}

void TJPEGImage::Assign(TPersistent* source) {
  if (!source) {
    SetPixels(nullptr);
    FData.clear();
    Changed(this);
    return;
  }
  // Tested before TGraphic, which also matches a JPEG, so that the encoded bytes are copied
  // without a lossy new encoding.
  if (auto* j = dynamic_cast<TJPEGImage*>(source)) {
    if (j == this) return;
    FCompressionQuality = j->FCompressionQuality;
    FGrayscale = j->FGrayscale;
    FProgressiveEncoding = j->FProgressiveEncoding;
    FPerformance = j->FPerformance;
    // The settings are copied first, because Decode reads scale, greyscale and performance.
    FScale = j->FScale;
    FData = j->FData;
    if (!FData.empty()) {
      Decode();
    } else {
      // Pixels not yet encoded are the picture: copy them as they are.
      SetPixels(j->FBitmap ? CopyDib24(j->FBitmap, j->FWidth, j->FHeight) : nullptr);
    }
    Changed(this);
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(source)) {
    // Any other picture: its pixels, encoded when saved.
    HBITMAP dib = nullptr;
    if (!g->Empty()) {
      uint8_t* bits;
      dib = NewDib24(g->Width(), g->Height(), &bits);
      TOwned<TCanvas> canvas = MakeOwned<TCanvas>();
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, dib);
      canvas->SetHandle(dc);
      // JPEG has no transparency, so parts the graphic leaves undrawn come out white.
      canvas->Brush()->SetColor(clWhite);
      canvas->FillRect(Rect(0, 0, g->Width(), g->Height()));
      canvas->Draw(0, 0, g);
      // The canvas lets go of the context before it is deleted, and the bitmap is deselected so
      // that SetPixels can take it over.
      canvas->SetHandle(nullptr);
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    SetPixels(dib);
    FData.clear();
    Changed(this);
    return;
  }
  TGraphic::Assign(source);
}

void TJPEGImage::AssignTo(TPersistent* dest) {
  if (auto* bmp = dynamic_cast<TBitmap*>(dest)) {
    // Drops the old contents first, so that format and size are set on an empty bitmap. An empty
    // JPEG leaves it at 0 by 0.
    bmp->Assign(nullptr);
    bmp->SetPixelFormat(pf24bit);
    bmp->SetSize(FWidth, FHeight);
    if (FBitmap) {
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, FBitmap);
      BitBlt(bmp->Canvas()->Handle(), 0, 0, FWidth, FHeight, dc, 0, 0, SRCCOPY);
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    return;
  }
  TGraphic::AssignTo(dest);
}

void TJPEGImage::Draw(TCanvas* canvas, const TRect& rect) {
  if (!FBitmap) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FBitmap);
  HDC dest = canvas->Handle();
  // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining them. The mode
  // belongs to the caller's context and is restored afterwards.
  int oldMode = SetStretchBltMode(dest, COLORONCOLOR);
  StretchBlt(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), dc, 0, 0, FWidth, FHeight, SRCCOPY);
  SetStretchBltMode(dest, oldMode);
  SelectObject(dc, old);
  DeleteDC(dc);
}

// Makes the class known both to TPicture, by file extension, and to the class registry, by name.
// FinalizeJpegUnit undoes both.
void InitializeJpegUnit() {
  for (const char16_t* ext : {u"jpg", u"jpeg", u"jpe", u"jfif"})
    TPicture::RegisterFileFormat(ext, SJPEGImageFile, TJPEGImage::StaticClass());
  RegisterClass(TJPEGImage::StaticClass());
}

void FinalizeJpegUnit() {
  TPicture::UnregisterGraphicClass(TJPEGImage::StaticClass());
  UnRegisterClass(TJPEGImage::StaticClass());
}

QM_CLASS_IMPL(EJPEG)
QM_CLASS_IMPL(TJPEGImage)
