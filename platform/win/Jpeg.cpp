#include "platform/win/Jpeg.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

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
  p->Error->Code = JpegTooLarge;
  std::longjmp(p->Error->Jump, 1);
}
// As for PNG: a few header bytes may declare gigabytes of pixels.
constexpr uint64_t MaxPixelBytes = uint64_t{256} << 20;

}  // namespace

int DecodeJpeg(const void* bytes, size_t size, unsigned scaleDenom, TJpegColors colors, TJpegDecodeMethod method,
               TJpegPixels* out) {
  const auto* data = static_cast<const unsigned char*>(bytes);
  bool gray = colors == TJpegColors::Grey;
  bool fast = method == TJpegDecodeMethod::Fast;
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
    return JpegTooLarge;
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
    return JpegTooLarge;
  }
  jpeg_start_decompress(&info);
  int comps = info.output_components;
  pixels = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w * h * 3)));
  row = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * comps));
  if (!pixels || !row) {
    jpeg_destroy_decompress(&info);
    std::free(pixels);
    std::free(row);
    return JpegTooLarge;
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
  std::free(out->Pixels);
  out->Pixels = pixels;
  out->Width = static_cast<int>(w);
  out->Height = static_cast<int>(h);
  return 0;
}

int EncodeJpeg(const unsigned char* rgb, int width, int height, int quality, TJpegColors colors,
               TJpegEncoding encoding, unsigned char** data, unsigned long* size) {
  bool gray = colors == TJpegColors::Grey;
  bool progressive = encoding == TJpegEncoding::Progressive;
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

