#pragma once
// The JPEG codec over libjpeg, for the pictures of the class library and
// the image decoders of the GDI+ layer alike: whole pictures in and out of
// rows of 8-bit R, G, B.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// What a decode or encode answers besides 0 (done) and the decoder's own
// message numbers.
constexpr int JpegTooLarge = -2;

// Decoded pixels: rows of 3 bytes (R, G, B) a pixel, top first, without
// padding. The block is the C allocator's, freed with the record.
struct TJpegPixels {
  unsigned char* Pixels = nullptr;
  int Width = 0, Height = 0;
  TJpegPixels() = default;
  TJpegPixels(const TJpegPixels&) = delete;
  TJpegPixels& operator=(const TJpegPixels&) = delete;
  ~TJpegPixels() { std::free(Pixels); }
};

// How a picture is decoded: every sample exactly, or the faster integer
// transform without smooth upsampling.
enum class TJpegDecodeMethod : uint8_t { Accurate, Fast };
enum class TJpegColors : uint8_t { Colour, Grey };

// 0 with the pixels at 1/scaleDenom (1, 2, 4 or 8) of the picture's size;
// the decoder's message number for damaged data; JpegTooLarge for a picture
// whose pixels would take more than 256 MB, for one that ends before its
// first scan and for a progressive file of more than 100 scans.
int DecodeJpeg(const void* data, size_t size, unsigned scaleDenom, TJpegColors colors, TJpegDecodeMethod method,
               TJpegPixels* out);

enum class TJpegEncoding : uint8_t { Sequential, Progressive };
// 0 with *data (the C allocator's block, the caller frees it) and *size set,
// or the encoder's message number.
int EncodeJpeg(const unsigned char* rgb, int width, int height, int quality, TJpegColors colors,
               TJpegEncoding encoding, unsigned char** data, unsigned long* size);
