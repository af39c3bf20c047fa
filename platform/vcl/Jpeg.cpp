#include "platform/vcl/Jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/internal/Graphics.h"
#include "platform/win/Gdi.h"

using vcl_detail::DeleteGdiHandle;

// libjpeg reports errors through a callback that must not return: it jumps
// back to the call, so the code between setjmp and the end of each call
// below holds nothing whose destructor would be skipped.
namespace {

struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  int Code;
};

extern "C" void JpegErrorExit(j_common_ptr info) {
  auto* e = reinterpret_cast<TJpegError*>(info->err);
  e->Code = info->err->msg_code ? info->err->msg_code : -1;
  std::longjmp(e->Jump, 1);
}

// Warnings (a truncated file, say) are not printed: what was readable shows.
extern "C" void JpegQuiet(j_common_ptr) {}

constexpr int TooLarge = -2;
// A progressive picture takes a pass over all of its coefficients for each
// scan, with data or without: a small file of thousands of empty scans
// would hold the decoder for minutes. Encoders write about ten.
constexpr int MaxScans = 100;

struct TJpegProgress {
  jpeg_progress_mgr Manager;
  TJpegError* Error;
};

extern "C" void JpegCountScans(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  if (d->input_scan_number <= MaxScans) return;
  auto* p = reinterpret_cast<TJpegProgress*>(info->progress);
  p->Error->Code = TooLarge;
  std::longjmp(p->Error->Jump, 1);
}
// As for PNG: a few header bytes may declare gigabytes of pixels.
constexpr uint64_t MaxPixelBytes = uint64_t{256} << 20;

struct TDecoded {
  unsigned char* Pixels = nullptr;  // rows of 3 bytes (R, G, B) a pixel, top first
  int Width = 0, Height = 0;
};

int Decode(const unsigned char* data, size_t size, unsigned scaleDenom, bool gray, bool fast, TDecoded* out) {
  jpeg_decompress_struct info;
  TJpegError err;
  unsigned char* volatile pixels = nullptr;
  unsigned char* volatile row = nullptr;
  info.err = jpeg_std_error(&err.Manager);
  err.Manager.error_exit = JpegErrorExit;
  err.Manager.output_message = JpegQuiet;
  err.Code = 0;
  if (setjmp(err.Jump)) {
    jpeg_destroy_decompress(&info);
    std::free(pixels);
    std::free(row);
    return err.Code;
  }
  jpeg_create_decompress(&info);
  TJpegProgress progress;
  progress.Manager.progress_monitor = JpegCountScans;
  progress.Error = &err;
  info.progress = &progress.Manager;
  // A progressive file keeps every coefficient of the whole picture while
  // it decodes, at the file's own size whatever the scale, so a few header
  // bytes could have the decoder take gigabytes. It may take what the
  // largest picture we draw needs at full size (two bytes a sample, four
  // samples a pixel at most); past that it fails as damaged data does.
  info.mem->max_memory_to_use = static_cast<long>(2 * MaxPixelBytes);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // The data ends before its first scan: nothing of the picture is there
  // but its size, which would be made up in full of grey.
  if (info.src->bytes_in_buffer == 0) {
    jpeg_destroy_decompress(&info);
    return TooLarge;
  }
  bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : gray ? JCS_GRAYSCALE : JCS_RGB;
  info.scale_num = 1;
  info.scale_denom = scaleDenom;
  if (fast) {
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
  }
  jpeg_calc_output_dimensions(&info);
  uint64_t w = info.output_width, h = info.output_height;
  if (w == 0 || h == 0 || w > 65500 || h > 65500 || w * h * 4 > MaxPixelBytes) {
    jpeg_destroy_decompress(&info);
    return TooLarge;
  }
  jpeg_start_decompress(&info);
  int comps = info.output_components;
  pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w * h * 3)));
  row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * comps));
  if (!pixels || !row) {
    jpeg_destroy_decompress(&info);
    std::free(pixels);
    std::free(row);
    return TooLarge;
  }
  while (info.output_scanline < info.output_height) {
    unsigned char* dest = pixels + static_cast<size_t>(info.output_scanline) * w * 3;
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
    for (uint64_t x = 0; x < w; ++x) {
      const unsigned char* s = row + x * comps;
      if (comps == 1) {
        dest[3 * x] = dest[3 * x + 1] = dest[3 * x + 2] = s[0];
      } else if (comps == 4) {
        // Adobe writes CMYK inverted: each value is already 255 - ink.
        unsigned k = s[3];
        dest[3 * x] = static_cast<unsigned char>(s[0] * k / 255);
        dest[3 * x + 1] = static_cast<unsigned char>(s[1] * k / 255);
        dest[3 * x + 2] = static_cast<unsigned char>(s[2] * k / 255);
      } else {
        std::memcpy(dest + 3 * x, s, 3);
      }
    }
  }
  std::free(row);
  row = nullptr;
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  out->Pixels = pixels;
  out->Width = static_cast<int>(w);
  out->Height = static_cast<int>(h);
  return 0;
}

// rgb: rows of R, G, B top first. The result is malloc'd.
int Encode(const unsigned char* rgb, int width, int height, int quality, bool gray, bool progressive,
           unsigned char** data, unsigned long* size) {
  jpeg_compress_struct info;
  TJpegError err;
  unsigned char* volatile grayRow = nullptr;
  info.err = jpeg_std_error(&err.Manager);
  err.Manager.error_exit = JpegErrorExit;
  err.Manager.output_message = JpegQuiet;
  err.Code = 0;
  *data = nullptr;
  *size = 0;
  if (setjmp(err.Jump)) {
    jpeg_destroy_compress(&info);
    std::free(grayRow);
    std::free(*data);
    *data = nullptr;
    return err.Code;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, data, size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  if (gray) jpeg_set_colorspace(&info, JCS_GRAYSCALE);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {const_cast<unsigned char*>(rgb + static_cast<size_t>(info.next_scanline) * width * 3)};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return 0;
}

[[noreturn]] void RaiseJpeg(int code) {
  if (code == TooLarge) throw EJPEG(SInvalidImage);
  throw EJPEG(Format(SJPEGError, {code}));
}

HBITMAP NewDib24(int width, int height, uint8_t** bits) {
  void* p = nullptr;
  HBITMAP h = vcl_detail::NewTopDownDib(width, height, 24, &p);
  *bits = static_cast<uint8_t*>(p);
  return h;
}

size_t Stride24(int width) { return ((static_cast<size_t>(width) * 24 + 31) / 32) * 4; }

HBITMAP CopyDib24(HBITMAP source, int width, int height) {
  uint8_t* bits;
  HBITMAP copy = NewDib24(width, height, &bits);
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
  static constexpr unsigned Denoms[] = {1, 2, 4, 8};
  TDecoded d;
  int code = ::Decode(FData.data(), FData.size(), Denoms[FScale], FGrayscale, FPerformance == jpBestSpeed, &d);
  if (code) RaiseJpeg(code);
  uint8_t* bits;
  HBITMAP dib;
  try {
    dib = NewDib24(d.Width, d.Height, &bits);
  } catch (...) {
    std::free(d.Pixels);
    throw;
  }
  size_t stride = Stride24(d.Width);
  for (int y = 0; y < d.Height; ++y) {
    const unsigned char* s = d.Pixels + static_cast<size_t>(y) * d.Width * 3;
    uint8_t* t = bits + static_cast<size_t>(y) * stride;
    for (int x = 0; x < d.Width; ++x) {
      t[3 * x] = s[3 * x + 2];
      t[3 * x + 1] = s[3 * x + 1];
      t[3 * x + 2] = s[3 * x];
    }
  }
  std::free(d.Pixels);
  SetPixels(dib);
}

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
  int code = Encode(rgb.data(), FWidth, FHeight, FCompressionQuality, FGrayscale, FProgressiveEncoding, &out, &size);
  if (code) RaiseJpeg(code);
  FData.assign(out, out + size);
  std::free(out);
}

void TJPEGImage::SaveToStream(TStream* stream) {
  if (!FBitmap) return;
  JPEGNeeded();
  stream->WriteBuffer(FData.data(), static_cast<Integer>(FData.size()));
}

void TJPEGImage::SetWidth(Integer) { throw EInvalidGraphicOperation(SChangeJPGSize); }
void TJPEGImage::SetHeight(Integer) { throw EInvalidGraphicOperation(SChangeJPGSize); }

void TJPEGImage::SetCompressionQuality(TJPEGQualityRange value) {
  value = std::clamp(value, 1, 100);
  if (value == FCompressionQuality) return;
  FCompressionQuality = value;
  // The next save encodes anew at that quality.
  if (FBitmap) FData.clear();
}

void TJPEGImage::SetGrayscale(bool value) {
  if (value == FGrayscale) return;
  FGrayscale = value;
  if (!FData.empty()) Decode();
  Changed(this);
}

void TJPEGImage::SetScale(TJPEGScale value) {
  if (value == FScale) return;
  FScale = value;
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
  if (auto* j = dynamic_cast<TJPEGImage*>(source)) {
    if (j == this) return;
    FCompressionQuality = j->FCompressionQuality;
    FGrayscale = j->FGrayscale;
    FProgressiveEncoding = j->FProgressiveEncoding;
    FPerformance = j->FPerformance;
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
      canvas->Brush()->SetColor(clWhite);
      canvas->FillRect(Rect(0, 0, g->Width(), g->Height()));
      canvas->Draw(0, 0, g);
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
  int oldMode = SetStretchBltMode(dest, COLORONCOLOR);
  StretchBlt(dest, rect.Left, rect.Top, rect.Width(), rect.Height(), dc, 0, 0, FWidth, FHeight, SRCCOPY);
  SetStretchBltMode(dest, oldMode);
  SelectObject(dc, old);
  DeleteDC(dc);
}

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
