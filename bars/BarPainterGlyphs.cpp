// The base bar painter's glyphs: where a glyph lies in its item, what is
// painted behind it, and the check mark that stands in for an empty glyph
// of a down menu item.

#include <array>

#include "bars/Bar.h"
#include "bars/BarPainter.h"
#include "bars/BarRoutines.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"

namespace bars {

namespace {

// The check mark, one string a row, 'X' where it has a pixel.
constexpr std::array<const char*, 7> kCheckMark = {
    "........X", ".......XX", "X.....XXX", "XX...XXX.", "XXX.XXX..", ".XXXXX...", "..XXX....",
};
// These must match the table above: DrawCheckMarkGlyph indexes its rows and characters by them
// without any other bound.
constexpr Integer kCheckMarkWidth = 9, kCheckMarkHeight = 7;

// Horizontal bars move a large glyph 4 pixels in along the bar and 2
// across it.
constexpr Integer kLargeGlyphAlongIndent = 4, kLargeGlyphAcrossIndent = 2;

// Nothing here stops a rectangle from turning inside out, so the caller makes sure there is room,
// as DrawGlyphAndBkgnd does with its two-pixel test.
TRect Shrunk(const TRect& r, Integer by) { return TRect{r.Left + by, r.Top + by, r.Right - by, r.Bottom - by}; }

}  // namespace

bool TqmBarGlyphSource::Empty() const {
  // An assigned bitmap wins, whatever the image list and index hold.
  if (kit::wkIsBitmapAssigned(Glyph)) return false;
  // The null test comes first so that Count is not called without a list. Valid indexes run from 0
  // to Count - 1; one past the end counts as empty, like -1.
  return !Images || ImageIndex < 0 || ImageIndex >= Images->Count();
}

// ---------------------------------------------------------------------------
// Geometry

TRect TqmBarPainter::GetSmallImageBounds(const TRect& ADrawRect, const TqmBarSmallGlyphGeometry& AGeometry) const {
  Integer width = AGeometry.ImageSize.cx, height = AGeometry.ImageSize.cy;
  Integer availableWidth = ADrawRect.Width(), availableHeight = ADrawRect.Height();
  // An uncentred glyph is centred in a default button at the start of the rectangle, not in the
  // whole of it. With a width of 100, a default of 23 and an image of 16, it starts 3 pixels in,
  // against 42 when centred. Menus always use the full rectangle.
  if (!AGeometry.Centered) {
    if (AGeometry.PaintType == ptHorz) availableWidth = AGeometry.DefaultButtonSize.cx;
    if (AGeometry.PaintType == ptVert) availableHeight = AGeometry.DefaultButtonSize.cy;
  }
  if (AGeometry.PaintType == ptMenu) {
    if (AGeometry.StretchRatio > 0) {
      const Integer stretchedWidth = static_cast<Integer>(Round(width * AGeometry.StretchRatio));
      const Integer stretchedHeight = static_cast<Integer>(Round(height * AGeometry.StretchRatio));
      // An odd margin on both axes would leave the glyph half a pixel off
      // centre: one pixel less of the stretched glyph centres it.
      if (stretchedWidth > width && stretchedHeight > height && (availableWidth - stretchedWidth) % 2 != 0 &&
          (availableHeight - stretchedHeight) % 2 != 0) {
        // For example, 16 by 16 at a ratio of 1.5 becomes 24 by 24. In an area of 29 by 29 the
        // margin of 5 is odd on both axes, so the glyph becomes 23 by 23 with 3 pixels on each
        // side. If only one margin is odd, the size stays 24.
        width = stretchedWidth - 1;
        height = stretchedHeight - 1;
      } else {
        width = stretchedWidth;
        height = stretchedHeight;
      }
    }
  } else {
    using TLargeIcons = TqmBarSmallGlyphGeometry::TLargeIcons;
    // Large icons matter only outside menus; a menu glyph is sized by the stretch ratio alone.
    switch (AGeometry.LargeIcons) {
      case TLargeIcons::ListImageSize:
        width = AGeometry.LargeListImageSize.cx;
        height = AGeometry.LargeListImageSize.cy;
        break;
      case TLargeIcons::Doubled:
        width *= 2;
        height *= 2;
        break;
      case TLargeIcons::None:
      case TLargeIcons::OwnLargeGlyph: break;
    }
  }
  TRect r{0, 0, width, height};
  // A glyph larger than the area gets a negative offset and overhangs on both sides; it is not cut
  // down to fit.
  r.Offset(ADrawRect.Left + (availableWidth - width) / 2, ADrawRect.Top + (availableHeight - height) / 2);
  // The two shifts add up when both flags are set. They are virtual and 0 in this class, so only a
  // style that overrides them moves the glyph.
  if (AGeometry.Downed) r.Offset(GlyphDownShift(), GlyphDownShift());
  if (AGeometry.DrawDowned) r.Offset(GlyphDrawDownedShift(), GlyphDrawDownedShift());
  return r;
}

TRect TqmBarPainter::GetLargeImageBounds(const TRect& ADrawRect, const TSize& AImageSize, TqmBarPaintType APaintType,
                                         TqmBarGlyphLayout ALayout, TqmBarItemControlViewStructure AViewStructure) {
  TRect r{0, 0, AImageSize.cx, AImageSize.cy};
  r.Offset(ADrawRect.Left + (ADrawRect.Width() - AImageSize.cx) / 2,
           ADrawRect.Top + (ADrawRect.Height() - AImageSize.cy) / 2);
  // An item without text keeps its glyph centred, and the layout is ignored.
  if (!AViewStructure.Contains(cpText)) return r;
  // On a vertical bar the layout turns a quarter clockwise: left becomes top, top becomes right,
  // right becomes bottom and bottom becomes left. Each case moves one axis and leaves the other
  // centred. With a rectangle from 0 to 100 and an image 32 wide, glLeft moves the left edge from
  // 34 to 4.
  const bool vertical = APaintType == ptVert;
  switch (ALayout) {
    case glLeft:
      if (vertical)
        r.Offset(0, ADrawRect.Top + kLargeGlyphAlongIndent - r.Top);
      else
        r.Offset(ADrawRect.Left + kLargeGlyphAlongIndent - r.Left, 0);
      break;
    case glRight:
      if (vertical)
        r.Offset(0, ADrawRect.Bottom - kLargeGlyphAlongIndent - r.Bottom);
      else
        r.Offset(ADrawRect.Right - kLargeGlyphAlongIndent - r.Right, 0);
      break;
    case glTop:
      if (vertical)
        r.Offset(ADrawRect.Right - kLargeGlyphAcrossIndent - r.Right, 0);
      else
        r.Offset(0, ADrawRect.Top + kLargeGlyphAcrossIndent - r.Top);
      break;
    case glBottom:
      if (vertical)
        r.Offset(ADrawRect.Left + kLargeGlyphAcrossIndent - r.Left, 0);
      else
        r.Offset(0, ADrawRect.Bottom - kLargeGlyphAcrossIndent - r.Bottom);
      break;
  }
  return r;
}

// ---------------------------------------------------------------------------
// Tests

HBRUSH TqmBarPainter::GlyphBkgndBrush(HBRUSH AItemControlBrush, HBRUSH ABarControlBrush) const {
  return AItemControlBrush ? AItemControlBrush : ABarControlBrush;
}

bool TqmBarPainter::IsGlyphImageTransparent(const TqmBarGlyphDrawState& AState) const {
  // A non-recent item does not let the dock's background show through, but a native background
  // makes the glyph transparent in every state.
  return IsNativeBackground() || (!AState.NonRecent && AState.DockHasBackground);
}

bool TqmBarPainter::IsGlyphImageBackgroundOpaque(const TqmBarGlyphDrawState& AState, bool AGlyphEmpty) const {
  // With no image to show the state, the background has to, so any of these states asks for the
  // solid brush.
  if (AGlyphEmpty) return AState.Downed || AState.NonRecent || AState.Selected || AState.DrawDowned;
  return AState.NonRecent || AState.OwnBackgroundBrush;
}

// ---------------------------------------------------------------------------
// Drawing

void TqmBarPainter::DrawGlyphFrame(TqmBarItemControl*, HDC, const TRect&, bool, bool, bool) const {}

void TqmBarPainter::DrawCheckMarkGlyph(HDC ADC, const TRect& ARect, bool ALarge, TColor AColor) const {
  const Integer scale = ALarge ? 2 : 1;
  // In a 16 by 16 rectangle the small mark starts 3 pixels in and 4 down. The large one is 18
  // wide, so it starts 1 pixel to the left of the rectangle.
  const Integer left = ARect.Left + (ARect.Width() - kCheckMarkWidth * scale) / 2;
  const Integer top = ARect.Top + (ARect.Height() - kCheckMarkHeight * scale) / 2;
  // A TColor may name a system colour, which GDI does not understand, so it is resolved to RGB
  // first. The brush belongs to this method and is deleted after the loops, so no return may be
  // added between.
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(AColor)));
  for (Integer y = 0; y < kCheckMarkHeight; ++y)
    for (Integer x = 0; x < kCheckMarkWidth; ++x) {
      if (kCheckMark[static_cast<size_t>(y)][x] != 'X') continue;
      const RECT pixel{left + x * scale, top + y * scale, left + (x + 1) * scale, top + (y + 1) * scale};
      FillRect(ADC, &pixel, brush);
    }
  DeleteObject(brush);
}

void TqmBarPainter::DrawEmptyGlyphCheckMark(HDC ADC, const TRect& ARect, const TqmBarGlyphDrawState& AState,
                                            const TqmBarGlyphImageOptions& AOptions) const {
  if (!AState.InMenu || !AState.Downed) return;
  // No item control is at hand here, so an override of ItemTextColor must accept null.
  const TColor color = AState.Enabled ? ItemTextColor(nullptr, AState.Selected, IsFlatItemTextForMenu())
                                      : static_cast<TColor>(GetSysColor(COLOR_GRAYTEXT));
  DrawCheckMarkGlyph(ADC, ARect, AOptions.LargeFont, color);
}

void TqmBarPainter::DrawGlyphAndBkgnd(TCustomqmBarControl* ABarControl, HDC ADC, const TRect& ADrawRect,
                                      const TRect& AGlyphRect, HBRUSH ABrush, const TqmBarGlyphSource& ASource,
                                      const TqmBarGlyphDrawState& AState,
                                      const TqmBarGlyphImageOptions& AOptions) const {
  const bool empty = ASource.Empty();
  // For an empty source the size of AGlyphRect is not used.
  const Integer glyphWidth = empty ? AOptions.GlyphSize : AGlyphRect.Width();
  const Integer glyphHeight = empty ? AOptions.GlyphSize : AGlyphRect.Height();
  // Two pixels to spare on both axes leave room for a frame around the
  // background.
  const bool frameSpace = ADrawRect.Width() - glyphWidth >= 2 && ADrawRect.Height() - glyphHeight >= 2;
  // A 20 by 20 rectangle around a 16 by 16 glyph has 4 to spare, so the background is 18 by 18.
  // With only 17 by 20 it fills the whole rectangle.
  const TRect background = frameSpace ? Shrunk(ADrawRect, 1) : ADrawRect;
  const bool native = IsNativeBackground();
  auto drawFrame = [&] { DrawGlyphFrame(nullptr, ADC, ADrawRect, AState.Selected, AState.Downed, AState.DrawDowned); };
  // A native frame goes down first, so the glyph lies over it; any other frame is drawn last, over
  // the background and glyph.
  if (native) drawFrame();
  const bool transparent = IsGlyphImageTransparent(AState);
  // An opaque glyph gets no background here, because DrawBarGlyph receives the brush instead. A
  // transparent one is passed a null brush, which leaves what is already painted behind it.
  if (!native && (empty || transparent))
    DrawBackground(ABarControl, ADC, background, ABrush, IsGlyphImageBackgroundOpaque(AState, empty));
  if (empty) {
    DrawEmptyGlyphCheckMark(ADC, background, AState, AOptions);
  } else {
    TqmBarGlyphStates states;
    if (AState.Enabled) states.Include(TqmBarGlyphState::Enabled);
    // Fading, flatness and shadow are asked of virtual methods, so a style changes them without
    // overriding this method.
    if (MakeDisabledImagesFaded(AOptions)) states.Include(TqmBarGlyphState::FadeDisabled);
    if (AState.GrayScale) states.Include(TqmBarGlyphState::GrayScale);
    if (IsFlatGlyphImage()) states.Include(TqmBarGlyphState::FlatImage);
    if (IsGlyphImageHasShadow()) states.Include(TqmBarGlyphState::HasShadow);
    if (AState.Selected) states.Include(TqmBarGlyphState::Selected);
    if (AState.Downed) states.Include(TqmBarGlyphState::Downed);
    if (AState.DrawDowned) states.Include(TqmBarGlyphState::DrawDowned);
    if (AOptions.SmoothGlyphs) states.Include(TqmBarGlyphState::Smooth);
    if (AOptions.UseLeftBottomPixelAsTransparent) states.Include(TqmBarGlyphState::UseLeftBottomPixelAsTransparent);
    DrawBarGlyph(ADC, transparent ? nullptr : ABrush, background, AGlyphRect, ASource.Glyph, ASource.Images,
                 ASource.ImageIndex, AOptions.ImageListBkColor, states);
  }
  if (!native) drawFrame();
}

}  // namespace bars
