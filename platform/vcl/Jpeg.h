#pragma once
// JPEG pictures over libjpeg: read whole when loaded (so that damaged data
// fails there and not when drawn), drawn from their 24-bit pixels, and
// written back as read until they are given other pixels.

#include "platform/vcl/Graphics.h"

QM_EXCEPTION(EJPEG, EInvalidGraphic)

inline constexpr const char16_t* SJPEGError = u"JPEG error #%d";
inline constexpr const char16_t* SJPEGImageFile = u"JPEG Image File";
inline constexpr const char16_t* SChangeJPGSize = u"Cannot change the size of a JPEG image";

enum TJPEGPerformance : uint8_t { jpBestQuality, jpBestSpeed };
enum TJPEGScale : uint8_t { jsFullSize, jsHalf, jsQuarter, jsEighth };
enum TJPEGPixelFormat : uint8_t { jf24Bit, jf8Bit };
using TJPEGQualityRange = Integer;  // 1 to 100

class TJPEGImage : public TGraphic {
  QM_CLASS(TJPEGImage, TGraphic)
 public:
  TJPEGImage() = default;
  ~TJPEGImage() override;
  void Assign(TPersistent* source) override;

  bool Empty() override { return FBitmap == nullptr; }
  Integer Width() override { return FWidth; }
  Integer Height() override { return FHeight; }
  // A JPEG's size follows its pixels: EInvalidGraphicOperation "Cannot
  // change the size of a JPEG image".
  void SetWidth(Integer value) override;
  void SetHeight(Integer value) override;

  // EJPEG "JPEG error #%d" (with the decoder's message number) for damaged
  // data; the picture stays as it was.
  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;

  TJPEGQualityRange CompressionQuality() const { return FCompressionQuality; }
  void SetCompressionQuality(TJPEGQualityRange value);
  bool Grayscale() const { return FGrayscale; }
  void SetGrayscale(bool value);
  bool ProgressiveEncoding() const { return FProgressiveEncoding; }
  void SetProgressiveEncoding(bool value) { FProgressiveEncoding = value; }
  TJPEGPerformance Performance() const { return FPerformance; }
  void SetPerformance(TJPEGPerformance value) { FPerformance = value; }
  // Decoding scale, applied when the data is read next.
  TJPEGScale Scale() const { return FScale; }
  void SetScale(TJPEGScale value);
  TJPEGPixelFormat PixelFormat() const { return FGrayscale ? jf8Bit : jf24Bit; }

  // Encodes the pixels now (SaveToStream does it when needed).
  void Compress();
  // Kept for callers that ask for the pixels or the data to be there.
  void DIBNeeded() {}
  void JPEGNeeded() {
    if (FData.empty()) Compress();
  }

 protected:
  void AssignTo(TPersistent* dest) override;
  void Draw(TCanvas* canvas, const TRect& rect) override;

 private:
  void Decode();
  void SetPixels(HBITMAP bitmap);

  HBITMAP FBitmap = nullptr;  // 24-bit DIB of the decoded picture
  TBytes FData;               // the JPEG bytes; empty while the pixels are newer
  Integer FWidth = 0, FHeight = 0;
  TJPEGQualityRange FCompressionQuality = 90;
  bool FGrayscale = false;
  bool FProgressiveEncoding = false;
  TJPEGPerformance FPerformance = jpBestQuality;
  TJPEGScale FScale = jsFullSize;
};

void InitializeJpegUnit();
void FinalizeJpegUnit();
