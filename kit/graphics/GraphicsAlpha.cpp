// The alpha bitmap: transparency by background and colour list, and the
// one-pass pixel transformations behind the disabled, faded, grey, dingy,
// hatched and shadowed looks of images.

#include <algorithm>
#include <cmath>
#include <optional>

#include "kit/graphics/Graphics.h"
#include "kit/internal/GraphicsInternal.h"
#include "platform/rtl/Format.h"
#include "platform/win/Gdi.h"

namespace kit {

namespace {

// Packs the channels as 0xAARRGGBB: red 0x12, green 0x34, blue 0x56 and alpha 0xFF give
// 0xFF123456. Alpha is widened to unsigned before the shift, since a byte promotes to a signed int
// and 0x80 or more would run into its sign bit.
uint32_t AsValue(const RGBQUAD& q) {
  return q.rgbBlue | (q.rgbGreen << 8) | (q.rgbRed << 16) | (static_cast<uint32_t>(q.rgbReserved) << 24);
}

RGBQUAD AsQuad(uint32_t v) {
  return RGBQUAD{BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
}

BYTE ClampInt(Integer v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); }

// Grey of single-precision weights, rounding halves to even; alpha stays.
// The products of bytes and single-precision weights and their sum are
// exact in double precision, so this is the extended-precision result.
void MakeGrey(RGBQUAD& q, float wr, float wg, float wb) {
  const double v = static_cast<double>(q.rgbRed) * wr + static_cast<double>(q.rgbGreen) * wg +
                   static_cast<double>(q.rgbBlue) * wb;
  q.rgbRed = q.rgbGreen = q.rgbBlue = static_cast<BYTE>(std::min(kit_detail::RoundHalfEven(v), 255));
}

// MulDiv of non-negative values: the quotient rounded half away from zero.
inline Integer MulDivPositive(Integer a, Integer b, Integer c) { return (a * b + c / 2) / c; }

// Keeps the brush colour where the destination is white and the source black, and gives black
// where the destination is black or the source white.
constexpr DWORD DestinationAndBrushAndNotSource = 0x00200F09;
// Source bits of 1 take the brush and bits of 0 keep the destination, so a black and white source
// picks whole pixels.
constexpr DWORD BrushWhereSourceIsWhite = 0x00E20746;

}  // namespace

TwkAlphaBitmap::TwkAlphaBitmap(Integer width, Integer height, RGBQUAD transparentBkColor)
    : TwkBitmap32(width, height), FTransparentBkColor(transparentBkColor),
      FTransparentPixels(NewObject<TwkColorList>()) {}

TwkAlphaBitmap::~TwkAlphaBitmap() = default;

// The background must match in alpha as well, while the listed colours are compared by red, green
// and blue alone. A pixel with the background's colour but another alpha therefore counts as
// transparent only if the list holds that colour.
bool TwkAlphaBitmap::IsColorTransparent(const RGBQUAD& color) const {
  if (AsValue(color) == AsValue(FTransparentBkColor)) return true;
  const uint32_t rgb = AsValue(color) & 0x00FFFFFF;
  for (Integer i = 0; i < FTransparentPixels->Count(); ++i)
    if ((FTransparentPixels->Items(i) & 0x00FFFFFF) == rgb) return true;
  return false;
}

// The base class clears with wkFillBitmapBlack, which suits only a background of alpha 0; any
// other background is written pixel by pixel.
void TwkAlphaBitmap::Clear() {
  if (FTransparentBkColor.rgbReserved != 0)
    TransformBitmap(btmClear);
  else
    TwkBitmap32::Clear();
}

// Drops the listed colours but keeps the background colour, which Clear then applies at the new
// size.
void TwkAlphaBitmap::RefreshImage(Integer width, Integer height) {
  SetSize(width, height);
  FTransparentPixels->Clear();
  Clear();
}

// Makes the given colour the only transparent one, both in the list and as a background of alpha
// 0. Other pixels of alpha 0 then become opaque, and pixels that already have some alpha keep it.
void TwkAlphaBitmap::RecoverAlphaChannel(TColor transparentColor) {
  FTransparentPixels->Clear();
  FTransparentPixels->Add(transparentColor);
  FTransparentBkColor = AsQuad(qmMakeRGBQuad(transparentColor, 0));
  TransformBitmap(btmCorrectBlend);
}

void TwkAlphaBitmap::DrawHatch(const TwkHatchData& hatchData) {
  // Stored first, because TransformBitmap takes the hatch from the member and not from a
  // parameter.
  FHatchData = hatchData;
  TransformBitmap(btmHatch);
}

void TwkAlphaBitmap::DrawHatch(TColor color1, TColor color2, Byte step, Byte alpha1, Byte alpha2) {
  DrawHatch(TwkHatchData{AsQuad(qmMakeRGBQuad(color1, 255)), alpha1, AsQuad(qmMakeRGBQuad(color2, 255)), alpha2,
                         step});
}

// Reads the pixels into memory, applies the rule of the mode to them one by one and writes them
// back together. Rules that test IsColorTransparent depend on the background and colour list as
// they stand at the call.
void TwkAlphaBitmap::TransformBitmap(TwkBitmapTransformationMode mode) {
  TRGBColors colors;
  GetBitmapColors(colors);
  const Integer w = Width(), h = Height();
  const RGBQUAD dirtyOver = [] {
    RGBQUAD q = AsQuad(qmMakeRGBQuad(clBtnShadow, 0));
    q.rgbReserved = 0xC0;
    return q;
  }();
  // A step of 0 would divide by zero: it draws as cells of one pixel.
  const Integer step = std::max<Integer>(FHatchData.Step, 1);
  // The blends of a constant colour, looked up per channel.
  std::optional<kit_detail::TBlendTable> first, second;
  // The tables are filled only for btmDirty and btmHatch, and only the cases of these two modes
  // may dereference them.
  if (mode == btmDirty) first.emplace(dirtyOver, 238);
  if (mode == btmHatch) {
    first.emplace(FHatchData.Color1, FHatchData.Alpha1);
    second.emplace(FHatchData.Color2, FHatchData.Alpha2);
  }
  // Each pixel's rule looks at that pixel alone, so the pass goes along the
  // rows, as they lie in memory, rather than down the columns.
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      FCurrentColorIndex = TPoint{x, y};
      RGBQUAD& q = colors[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
      switch (mode) {
        case btmDingy:
          // Leaves the switch and not the loop, so a transparent pixel is written back as it was.
          if (IsColorTransparent(q)) break;
          if (q.rgbReserved == 255) {
            // Moves an opaque pixel three tenths of the way to white: 100 becomes 100 + (155 * 3 +
            // 5) / 10 = 147.
            for (BYTE* c : {&q.rgbRed, &q.rgbGreen, &q.rgbBlue}) *c = ClampInt(*c + MulDivPositive(255 - *c, 3, 10));
          } else {
            // Colour and alpha shrink by the same factor, so a colour value that was no larger
            // than its alpha stays so. 128 becomes (128 * 200 + 127) / 255 = 100.
            for (BYTE* c : {&q.rgbRed, &q.rgbGreen, &q.rgbBlue, &q.rgbReserved}) *c = ClampInt(MulDivPositive(*c, 200, 255));
          }
          break;
        case btmDirty:
          if (IsColorTransparent(q)) break;
          MakeGrey(q, 0.299f, 0.587f, 0.114f);
          first->Apply(q);
          break;
        case btmGrayScale:
          if (IsColorTransparent(q)) break;
          // The plain mean, rounded down: 10, 20 and 31 give 61 / 3 = 20.
          q.rgbRed = q.rgbGreen = q.rgbBlue = static_cast<BYTE>((q.rgbRed + q.rgbGreen + q.rgbBlue) / 3);
          break;
        case btmSetOpaque: q.rgbReserved = 255; break;
        case btmMakeMask: q = IsColorTransparent(q) ? RGBQUAD{255, 255, 255, 255} : RGBQUAD{0, 0, 0, 0}; break;
        case btmFade:
          if (!IsColorTransparent(q)) MakeGrey(q, 0.299f, 0.587f, 0.114f);
          break;
        case btmDisable:
          if (!IsColorTransparent(q)) MakeGrey(q, 0.0729f, 0.7146f, 0.2125f);
          break;
        case btmCorrectBlend:
          // GDI drawing commonly leaves the alpha byte at 0, so a drawn pixel would vanish when
          // blended. Only alpha 0 is raised; partial alpha is kept.
          if (q.rgbReserved == 0 && !IsColorTransparent(q)) q.rgbReserved = 255;
          break;
        case btmHatch:
          // Cells alternate like a chessboard, starting with the first colour at the top left.
          // With a step of 4, the pixel (5, 2) lies in cell (1, 0), an odd sum, and takes the
          // second colour.
          if ((x / step + y / step) % 2 == 1)
            second->Apply(q);
          else
            first->Apply(q);
          break;
        case btmClear: q = FTransparentBkColor; break;
        case btmResetAlpha: q.rgbReserved = 0; break;
      }
    }
  SetBitmapColors(colors);
  Changed(this);
}

// Changes the mask too: its pixels are first combined by XOR with its own brush, which inverts
// them if that brush is white. The result is then copied here one pixel down and right, and
// painted over in the shadow colour at the unshifted place.
void TwkAlphaBitmap::Shade(TwkAlphaBitmap* maskBitmap) {
  const Integer mw = maskBitmap->Width(), mh = maskBitmap->Height();
  const HDC mask = maskBitmap->Canvas()->Handle();
  BitBlt(mask, 0, 0, mw, mh, mask, 0, 0, PATINVERT);
  BitBlt(Canvas()->Handle(), 1, 1, mw, mh, mask, 0, 0, SRCCOPY);
  Canvas()->Brush()->SetColor(clBtnShadow);
  BitBlt(Canvas()->Handle(), 0, 0, mw, mh, mask, 0, 0, BrushWhereSourceIsWhite);
  // The blits above set colours only, so alpha is settled last.
  TransformBitmap(btmCorrectBlend);
}

// Expects a mask that is black where the image is and white around it. With a 16 by 16 image and a
// shadow of 3, the work bitmap is 22 by 22 and the result 19 by 19.
void TwkAlphaBitmap::DrawShadow(TwkAlphaBitmap* maskBitmap, Integer shadowSize, TColor shadowColor,
                                bool inflateSize) {
  const Integer w = Width(), h = Height(), s = shadowSize;
  TOwned<TwkAlphaBitmap> shadow(CreateSize(w + 2 * s, h + 2 * s, RGBQUAD{255, 255, 255, 255}));
  // The margin must be white, because white stands for "outside the image" in the blit below and
  // the shadow falls partly there.
  shadow->Clear();
  wkBlitRect(shadow->Canvas()->Handle(), maskBitmap->Canvas()->Handle(), TRect{s, s, w + s, h + s}, SRCCOPY);
  shadow->Canvas()->Brush()->SetColor(shadowColor);
  const HDC shadowDC = shadow->Canvas()->Handle();
  // Blits the bitmap onto itself, shifted by the shadow size. The brush colour stays where the
  // shifted image is black and the unshifted one white, which is the part of the shadow the image
  // does not cover.
  BitBlt(shadowDC, s, s, shadow->Width() - s, shadow->Height() - s, shadowDC, 0, 0, DestinationAndBrushAndNotSource);
  shadow->SetTransparentBkColor(RGBQUAD{0, 0, 0, 0});
  shadow->TransformBitmap(btmCorrectBlend);

  TOwned<TwkBitmap32> result(TwkBitmap32::CreateSize(w + s, h + s, TClearing::Clear));
  wkBlitRect(result->Canvas()->Handle(), Canvas()->Handle(), TRect{0, 0, w, h}, SRCCOPY);
  // The shadow is black under the image, so OR leaves the image's pixels there unchanged. Reading
  // from (s, s) skips the white margin at the left and top.
  wkBlitRect(result->Canvas()->Handle(), shadow->Canvas()->Handle(), result->ClientRect(), SRCPAINT, TPoint{s, s});
  // Without inflating, the size stays and the shadow is cut off at the right and bottom edges.
  if (inflateSize) SetSize(w + s, h + s);
  wkBlitRect(Canvas()->Handle(), result->Canvas()->Handle(), ClientRect(), SRCCOPY);
}

}  // namespace kit
