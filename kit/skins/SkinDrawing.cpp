// Drawing skins: the skin canvas, images as nine parts, elements with
// their alternate drawings, borders and glyphs, the placeholder element
// and the element cache.
#include <cmath>

#include "kit/gdiplus/GdiPlus.h"
#include "kit/skins/Skins.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"

namespace kit {

namespace {

// Paints elements through a canvas that wraps GDI+ graphics. An element draws its background
// color, then its image or an alternate drawing, then borders and glyph, so each layer lies over
// the one before. Images are cut into nine parts, so corners and edges can be treated apart from
// the center. With a cache the element is painted once into a bitmap, which is copied to the
// device until the element, state, image index, size or image set differs. Drawing on a canvas is
// valid only between BeginPaint and EndPaint.
TRect Shrink(const TRect& r, const TRect& by) {
  return Rect(r.Left + by.Left, r.Top + by.Top, r.Right - by.Right, r.Bottom - by.Bottom);
}

// Rounds down below zero too, where integer division would round toward zero: -3 gives -2, not -1.
// Centered images thus don't jump by a pixel when coordinates turn negative.
int FloorHalf(int v) { return static_cast<int>(std::floor(v / 2.0)); }

}  // namespace

// ---------------------------------------------------------------------------
// TqmSkinCanvas

TqmSkinCanvas::~TqmSkinCanvas() { EndPaint(); }

void TqmSkinCanvas::BeginPaint(HDC dc, const TRect& r) {
  // Asked of the device before painting starts; DrawEx of an element uses the answer to prefer
  // alternate drawings.
  FLowColorsMode = qmGpNeedsDoubleBuffer(dc);
  FGraphics = qmGpBeginPaint(dc, r);
}

void TqmSkinCanvas::BeginPaint(GpGraphics* graphics) {
  FLowColorsMode = false;
  FGraphics = qmGpBeginPaintOnGraphics(graphics);
}

void TqmSkinCanvas::EndPaint() {
  // Resetting the pointer makes a second call harmless, which the destructor relies on after an
  // explicit EndPaint.
  if (FGraphics) qmGpEndPaint(FGraphics);
  FGraphics = nullptr;
}

bool TqmSkinCanvas::IsRectVisible(HDC dc, const TRect& r) { 
  const RECT rc = ToRECT(r);
  // RectVisible tests against the clipping region of the device, so elements outside the area
  // being repainted cost no GDI+ work.
  return !wkRectHasNoArea(r) && RectVisible(dc, &rc);
}

void TqmSkinCanvas::FillRectByColor(const TRect& r, TColor color, Byte alpha) {
  // Colors that stand for no color draw nothing, so callers can pass them without a test.
  if (wkIsRealColor(color)) qmGpFillRect(FGraphics->Handle(), r, qmMakeGpColor(color, alpha));
}

void TqmSkinCanvas::FillRectByGradient(const TRect& r, TColor color1, TColor color2, TqmSkinGradientMode mode,
                                       Byte alpha) {
  if (!wkIsRealColor(color1)) return;
  // Without a usable second color, or with two equal ones, a plain fill gives the result.
  if (color2 == color1 || !wkIsRealColor(color2)) return FillRectByColor(r, color1, alpha);
  qmGpFillRectByGradient(FGraphics->Handle(), r, qmMakeGpColor(color1, alpha), qmMakeGpColor(color2, alpha), mode);
}

void TqmSkinCanvas::DrawTexture(TqmPNGImage* texture, const TRect& r, TqmSkinStretchMode mode) {
  const TRect source = texture->ClientRect();
  switch (mode) {
    case smStretch:
      qmGpDrawImage(FGraphics->Handle(), r, source, 255, texture->Handle());
      break;
    case smTile:
      qmGpTileImage(FGraphics->Handle(), r, source, 255, texture->Handle());
      break;
    case smNoResize: {
      const int w = source.Width(), h = source.Height();
      // Centers the image in r: a width of 5 in 0 to 10 gives FloorHalf(5) = 2, so it covers 2 to
      // 7. An image larger than r sticks out on both sides.
      const int left = FloorHalf(r.Left + r.Right - w), top = FloorHalf(r.Top + r.Bottom - h);
      qmGpDrawImage(FGraphics->Handle(), Rect(left, top, left + w, top + h), source, 255, texture->Handle());
      break;
    }
  }
}

void TqmSkinCanvas::DrawImage(TqmSkinImage* image, const TRect& dest, const TRect& source) {
  GpImage* texture = image->Texture()->Handle();
  if (image->Stretch() == smNoResize) {
    FGraphics->SetInterpolationMode(5);
    qmGpDrawImage(FGraphics->Handle(), wkCenterRect(dest, source.Width(), source.Height()), source, 255, texture);
    return;
  }
  const std::array<TRect, 9> parts =
      qmSkinCalculateNinePartRects(dest, qmSkinFitMargins(image->Margins()->Rect(), dest));
  FGraphics->SetInterpolationMode(0);
  for (int p = sipTopLeft; p <= sipBottomRight; ++p) {
    const auto part = static_cast<TqmSkinImagePart>(p);
    if (!image->GetPartVisible(part) || wkRectHasNoArea(parts[p])) continue;
    // A gradient color takes the place of the center of the texture; the other eight parts still
    // come from the image.
    if (part == sipCenter && wkIsRealColor(image->GradientBeginColor())) {
      FillRectByGradient(parts[p], image->GradientBeginColor(), image->GradientEndColor(), image->Gradient(), 255);
      continue;
    }
    TRect from = image->GetPartBounds(part);
    // Part bounds are relative to one cell. With the cell at 40 in the strip, a part at 3 is taken
    // from 43.
    from.Offset(source.Left, source.Top);
    if (image->Stretch() == smTile) qmGpTileImage(FGraphics->Handle(), parts[p], from, 255, texture);
    else qmGpDrawImage(FGraphics->Handle(), parts[p], from, 255, texture);
  }
}

// ---------------------------------------------------------------------------
// Images, borders, alternate drawings

void TqmSkinImage::Draw(HDC dc, const TRect& r, int imageIndex, TqmSkinElementState state) {
  TOwned<TqmSkinCanvas> canvas = MakeOwned<TqmSkinCanvas>();
  canvas->BeginPaint(dc, r);
  DrawEx(canvas.get(), r, imageIndex, state);
  canvas->EndPaint();
}

void TqmSkinImage::DrawEx(TqmSkinCanvas* canvas, const TRect& r, int imageIndex, TqmSkinElementState state) {
  // An image without a source is drawn as a gradient inside its margins, and state and index play
  // no part.
  if (Empty()) {
    canvas->FillRectByGradient(Shrink(r, FMargins->Rect()), FGradientBeginColor, FGradientEndColor, FGradient, 255);
    return;
  }
  CheckInfo();
  // Maps the request to a cell that the strip has, before its bounds are looked up.
  CheckStateAndIndex(imageIndex, state);
  canvas->DrawImage(this, r, GetStateBounds(imageIndex, state));
}

void TqmSkinBorder::Draw(HDC dc, const TRect& bounds) {
  if (FColor == clNone) return;
  TOwned<TqmSkinCanvas> canvas = MakeOwned<TqmSkinCanvas>();
  canvas->BeginPaint(dc, bounds);
  DrawEx(canvas.get(), bounds);
  canvas->EndPaint();
}

void TqmSkinBorder::DrawEx(TqmSkinCanvas* canvas, const TRect& bounds) {
  if (FColor != clNone) canvas->FillRectByColor(StripBounds(bounds), FColor, 255);
}

void TqmSkinBorders::Draw(TqmSkinCanvas* canvas, const TRect& bounds) {
  for (auto& b : FBorders) b->DrawEx(canvas, bounds);
}

void TqmSkinAlternateImageAttributes::Draw(TqmSkinCanvas* canvas, const TRect& r) {
  const TRect r1 = Shrink(r, FContentOffsets->Rect());
  canvas->FillRectByGradient(r1, FGradientBeginColor, FGradientEndColor, FGradient, FAlpha);
  FBorders->Draw(canvas, r1);
  // The inner borders start where the content area of the outer ones begins, so the two sets don't
  // cover each other.
  FBordersInner->Draw(canvas, Shrink(r1, FBorders->ContentMargins()));
}

// ---------------------------------------------------------------------------
// Elements

void TqmSkinElement::SetUseCache(bool value) {
  if (value == UseCache()) return;
  // A new cache is empty, so the first Draw after this fills it.
  if (value) FCache = MakeOwned<TqmSkinElementCache>();
  else FCache.reset();
}

void TqmSkinElement::Draw(HDC dc, const TRect& r, int imageIndex, TqmSkinElementState state) {
  if (!TqmSkinCanvas::IsRectVisible(dc, r)) return;
  if (FCache) return FCache->DrawEx(dc, this, r, state, imageIndex);
  TOwned<TqmSkinCanvas> canvas = MakeOwned<TqmSkinCanvas>();
  canvas->BeginPaint(dc, r);
  DrawEx(canvas.get(), r, imageIndex, state);
  canvas->EndPaint();
}

void TqmSkinElement::DrawEx(TqmSkinCanvas* canvas, const TRect& r, int imageIndex, TqmSkinElementState state) {
  canvas->FillRectByColor(r, FColor, FAlpha);
  TqmSkinAlternateImageAttributes* alternate = nullptr;
  // An alternate drawing is looked up if there is no image, if the global set demands it, or if
  // the device has few colors and the set is the default. If none is found, the image is drawn
  // after all.
  if (FImage->Empty() || qmSkinImageSet == imsAlternate || (canvas->LowColorsMode() && qmSkinImageSet == imsDefault)) {
    int index = imageIndex;
    TqmSkinElementState resolved = state;
    // Works on copies, because the call may change both values for FImage, while the glyph has its
    // own states and needs the original request.
    FImage->CheckStateAndIndex(index, resolved);
    alternate = AlternateImage(index, resolved);
  }
  if (alternate) alternate->Draw(canvas, r);
  else FImage->DrawEx(canvas, r, imageIndex, state);
  FBorders->Draw(canvas, r);
  FGlyph->DrawEx(canvas, Shrink(r, FContentOffset->Rect()), imageIndex, state);
}

void TqmSkinEmptyElement::Draw(HDC dc, const TRect& r, int, TqmSkinElementState) {
  const RECT rc = ToRECT(r);
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // A COLORREF holds red in its lowest byte, so this is pure red. The brush is deleted on exit,
  // while the white stock brush must not be.
  HBRUSH red = CreateSolidBrush(0x0000FF);
  TScopeExit deleteRed([&] { DeleteObject(red); });
  FrameRect(dc, &rc, red);
}

// ---------------------------------------------------------------------------
// TqmSkinElementCache

TqmSkinElementCache::~TqmSkinElementCache() = default;

void TqmSkinElementCache::FreeCaches() {
  FCache.reset();
  FCacheOpaque.reset();
}

void TqmSkinElementCache::Flush() {
  // Without a remembered element the next check can't match, so the picture is painted anew.
  FElement = nullptr;
  FRect = TRect();
  FreeCaches();
}

void TqmSkinElementCache::CheckCacheState(TqmSkinElement* element, const TRect& r, TqmSkinElementState state,
                                          int imageIndex) {
  // Only the size is compared, not the position: moving from (0,0,20,10) to (50,5,70,15) reuses
  // the picture, because it is painted at the origin.
  if (element == FElement && state == FState && imageIndex == FImageIndex && r.Width() == FRect.Width() &&
      r.Height() == FRect.Height() && qmSkinImageSet == FImageSet)
    return;
  FElement = element;
  FState = state;
  FImageIndex = imageIndex;
  FRect = r;
  FImageSet = qmSkinImageSet;
  // Dropped before the test for an empty area, so such a rectangle leaves no bitmap and Draw then
  // does nothing.
  FreeCaches();
  if (wkRectHasNoArea(r)) return;
  const TRect origin = Rect(0, 0, r.Width(), r.Height());
  TOwned<TwkBitmap32> bitmap(TwkBitmap32::CreateSize(origin, TwkBitmap32::TClearing::Clear));
  TOwned<TqmSkinCanvas> canvas = MakeOwned<TqmSkinCanvas>();
  canvas->BeginPaint(bitmap->Canvas()->Handle(), origin);
  element->DrawEx(canvas.get(), origin, imageIndex, state);
  canvas->EndPaint();
  // At most one of the two bitmaps exists, and Draw picks its way of copying by which one it is.
  if (element->IsAlphaUsed()) FCache = std::move(bitmap);
  else FCacheOpaque = std::move(bitmap);
}

void TqmSkinElementCache::Draw(HDC dc, const TRect& r) {
  if (FCacheOpaque) {
    BitBlt(dc, r.Left, r.Top, r.Width(), r.Height(), FCacheOpaque->Canvas()->Handle(), 0, 0, SRCCOPY);
  } else if (FCache) {
    // Uses the alpha of each pixel, with 255 adding no further transparency; the opaque bitmap
    // above takes the cheaper plain copy.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc, r.Left, r.Top, r.Width(), r.Height(), FCache->Canvas()->Handle(), 0, 0, r.Width(), r.Height(),
               blend);
  }
}

void TqmSkinElementCache::DrawEx(HDC dc, TqmSkinElement* element, const TRect& r, TqmSkinElementState state,
                                 int imageIndex) {
  CheckCacheState(element, r, state, imageIndex);
  Draw(dc, r);
}

QM_CLASS_IMPL(TqmSkinCanvas)
QM_CLASS_IMPL(TqmSkinEmptyElement)
QM_CLASS_IMPL(TqmSkinElementCache)

}  // namespace kit
