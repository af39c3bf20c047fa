#pragma once
// PNG pictures: decoded into 32 bits with straight alpha and drawn blended
// over what is below them. A picture keeps the bytes it was read from and
// writes them back unchanged until its pixels change.

#include <memory>

#include "platform/vcl/Graphics.h"

inline constexpr const char16_t* SInvalidPng = u"PNG image is not valid";
inline constexpr const char16_t* SVPng = u"Portable Network Graphics";

class TPngImage : public TGraphic {
  QM_CLASS(TPngImage, TGraphic)
 public:
  TPngImage() = default;
  ~TPngImage() override;
  void Assign(TPersistent* source) override;

  bool Empty() override { return FBitmap == nullptr; }
  Integer Width() override { return FWidth; }
  Integer Height() override { return FHeight; }
  void SetWidth(Integer value) override { SetSize(value, FHeight); }
  void SetHeight(Integer value) override { SetSize(FWidth, value); }
  // Keeps the pixels that fit; new pixels are fully transparent.
  void SetSize(Integer width, Integer height) override;
  // A PNG picture draws through its own alpha: it is transparent exactly
  // when it has some, whatever it is told.
  void SetTransparent(bool) override {}

  // EInvalidGraphic "PNG image is not valid" for data that is no PNG (or
  // one too large to hold); the picture stays as it was.
  void LoadFromStream(TStream* stream) override;
  void SaveToStream(TStream* stream) override;
  // An embedded resource of type RCDATA holding PNG bytes.
  void LoadFromResourceName(const void* instance, const String& resName);

  // Whether some pixel is not fully opaque.
  bool HasAlpha() const { return FHasAlpha; }
  // The pixel at (x, y) as 0xAARRGGBB, straight alpha; 0 outside.
  uint32_t Pixel(Integer x, Integer y) const;

 protected:
  void AssignTo(TPersistent* dest) override;
  void Draw(TCanvas* canvas, const TRect& rect) override;
  void DrawTransparent(TCanvas* canvas, const TRect& rect, Byte opacity) override;

 private:
  void SetImage(HBITMAP bitmap, TBytes data);
  void Blend(TCanvas* canvas, const TRect& rect, Byte opacity);
  uint32_t* Bits() const;

  HBITMAP FBitmap = nullptr;  // 32-bit top-down DIB, straight alpha
  HBITMAP FPremultiplied = nullptr;  // made on first draw, dropped on change
  TBytes FData;  // the PNG bytes as read, empty once the pixels changed
  Integer FWidth = 0, FHeight = 0;
  bool FHasAlpha = false;
};

void InitializePngImageUnit();
void FinalizePngImageUnit();
