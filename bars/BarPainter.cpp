// The base bar painter: its class, item backgrounds, the tests a paint
// style answers and the small metrics.

#include "bars/BarPainter.h"

#include "bars/Bar.h"
#include "bars/BarRoutines.h"
#include "kit/graphics/Graphics.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

namespace bars {

TqmBarPainter::TqmBarPainter(NativeInt) {}

TqmBarPainter::~TqmBarPainter() = default;

// ---------------------------------------------------------------------------
// Item backgrounds

void TqmBarPainter::DrawBackground(TCustomqmBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush,
                                   bool AOpaque) const {
  // A null bar control takes the plain fill too, so ABarControl may be null whatever AOpaque says;
  // below this test it is dereferenced.
  if (AOpaque || !ABarControl) {
    const RECT r = ToRECT(R);
    FillRect(DC, &r, ABrush);
    return;
  }
  ABarControl->DrawBackgroundPart(DC, R, ABrush);
}

void TqmBarPainter::DrawBackgroundFrameRect(TCustomqmBarControl* ABarControl, HDC DC, const TRect& R, HBRUSH ABrush,
                                            bool AOpaque) const {
  // FrameRect draws its one-pixel border inside R and leaves the interior alone, so this path
  // needs neither clipping nor the bar control.
  if (AOpaque) {
    const RECT r = ToRECT(R);
    FrameRect(DC, &r, ABrush);
    return;
  }
  HRGN saved = nullptr;
  bool hadClip = false;
  // The clip region is saved before it is narrowed, and the guard puts it back on leaving the
  // method. Without that, later drawing on the same DC would still miss the interior of R.
  SaveDCClipRegion(DC, saved, hadClip);
  TScopeExit restore([&] { RestoreDCClipRegion(DC, saved, hadClip); });
  // Cutting the interior out of the clip leaves a ring one pixel wide: for R = 0,0,10,10 the cut
  // is 1,1,9,9. DrawBackground then gets the whole of R, but only the ring is painted.
  ExcludeClipRect(DC, R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
  DrawBackground(ABarControl, DC, R, ABrush, false);
}

void TqmBarPainter::DrawDisabledShadowRect(TqmBarItemControl*, HDC DC, const TRect& R) const {
  const RECT r = ToRECT(R);
  // The system owns this brush, so it must not be deleted.
  FillRect(DC, &r, GetSysColorBrush(COLOR_BTNSHADOW));
}

void TqmBarPainter::DrawLowered(HDC DC, TRect& R) const {
  RECT r = ToRECT(R);
  DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT);
  // DrawEdge is called without BF_ADJUST and works on a copy, so R is shrunk by hand. A caller
  // passing 0,0,20,20 gets back 1,1,19,19, the area inside the edge.
  R.Inflate(-1, -1);
}

void TqmBarPainter::FillGlyphAreaByState(const TqmBarItemControlDrawParams& ADrawParams, const TRect& ARect) const {
  HDC dc = ADrawParams.Canvas->Handle();
  // Disabled is tested first, so DrawSelected has no effect on a disabled item. The fill goes
  // through the virtual method, so a style that overrides the shadow changes this area too.
  if (!ADrawParams.Enabled) {
    DrawDisabledShadowRect(ADrawParams.FBarItemControl, dc, ARect);
    return;
  }
  const bool whiteFace = GetSysColor(COLOR_BTNFACE) == RGB(255, 255, 255);
  const RECT r = ToRECT(ARect);
  FillRect(dc, &r, GetSysColorBrush(whiteFace && ADrawParams.DrawSelected ? COLOR_BTNFACE : COLOR_BTNTEXT));
}

// ---------------------------------------------------------------------------
// Item text colours and tests

TColor TqmBarPainter::ItemTextColor(TqmBarItemControl*, bool ASelected, bool AFlat) const {
  // The enabled text colour, the draw-parameter colour and the check mark of an empty glyph come
  // from here, so an override reaches them all. Flat text keeps the button text colour even when
  // selected.
  return static_cast<TColor>(GetSysColor(ASelected && !AFlat ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
}

void TqmBarPainter::GetItemTextColors(TqmBarItemControl* ABarItemControl, bool AEnabled, bool ASelected, bool AFlat,
                                      TColor& AColor1, TColor& AColor2) const {
  if (AEnabled) {
    AColor1 = AColor2 = GetEnabledItemTextColor(ABarItemControl, ASelected, AFlat);
    return;
  }
  GetDisabledItemTextColors(ABarItemControl, ASelected, AFlat, AColor1, AColor2);
}

void TqmBarPainter::GetDisabledItemTextColors(TqmBarItemControl*, bool ASelected, bool AFlat, TColor& AColor1,
                                              TColor& AColor2) const {
  // Equal colours mean plain grey text; the two differ only for text that is neither selected nor
  // flat.
  if (ASelected || AFlat) {
    AColor1 = AColor2 = static_cast<TColor>(GetSysColor(COLOR_GRAYTEXT));
    return;
  }
  AColor1 = static_cast<TColor>(GetSysColor(COLOR_BTNHIGHLIGHT));
  AColor2 = static_cast<TColor>(GetSysColor(COLOR_BTNSHADOW));
}

TColor TqmBarPainter::GetEnabledItemTextColor(TqmBarItemControl* ABarItemControl, bool ASelected, bool AFlat) const {
  return ItemTextColor(ABarItemControl, ASelected, AFlat);
}

TColor TqmBarPainter::GetDrawParamsTextColor(const TqmBarButtonLikeControlDrawParams& ADrawParams) const {
  // UsesControlTextColor is false in this class, so a style must override it before the item's
  // colour is returned.
  if (!UsesControlTextColor()) return clDefault;
  return ItemTextColor(ADrawParams.FBarItemControl, ADrawParams.IsTextSelected, ADrawParams.IsFlatText);
}

bool TqmBarPainter::IsFlatItemTextForMenu() const {
  return IsFlatItemText() && GetSysColor(COLOR_BTNFACE) != RGB(255, 255, 255);
}

// ---------------------------------------------------------------------------
// Arrows, styles, bar captions and marks

void TqmBarPainter::DrawMenuItemArrow(HDC DC, const TRect& R, Integer ADirection, TColor AColor,
                                      TqmBarArrowStates AStates) const {
  DrawBarItemArrow(DC, R, ADirection, AColor, AStates);
}

void TqmBarPainter::DrawMenuItemLargeArrow(HDC DC, const TRect& R, Integer ADirection, Integer ASize, TColor AColor,
                                           TqmBarArrowStates AStates) const {
  DrawLargeBarItemArrow(DC, R, ADirection, ASize, AColor, AStates);
}

kit::TwkCustomLookAndFeelPainter* TqmBarPainter::GetLookAndFeelPainter() const {
  // The manager is fetched at each call and may be null, so callers must be ready for a null
  // painter.
  kit::TwkLookAndFeelPaintersManager* manager = kit::wkLookAndFeelPaintersManager();
  return manager ? manager->GetPainter(kit::lfsStandard) : nullptr;
}

TColor TqmBarPainter::BarCaptionBackgroundColor(bool AMainFormActive) const {
  return static_cast<TColor>(GetSysColor(AMainFormActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
}

// Unlike the background, the text colour does not depend on whether the main form is active.
TColor TqmBarPainter::BarCaptionTextColor() const { return static_cast<TColor>(GetSysColor(COLOR_CAPTIONTEXT)); }

TColor TqmBarPainter::BarMarkGlyphColor() const { return static_cast<TColor>(GetSysColor(COLOR_CAPTIONTEXT)); }

// ---------------------------------------------------------------------------
// Small metrics

Integer TqmBarPainter::TextAreaOffset(TCustomqmBarControl* ABarControl, TqmBarPaintType APaintType) const {
  // A null bar control gives 0 even in a menu. A text size of 20 gives 21 there.
  return APaintType == ptMenu && ABarControl ? ABarControl->TextSize() + 1 : 0;
}

Integer TqmBarPainter::GetControlCaptionOffset(TCustomqmBarControl* ABarControl) const {
  // The division truncates toward zero before the sign is turned: a height of -13 gives 6, and 13
  // gives -6. The bar control must not be null.
  return -(ABarControl->Font()->Height() / 2);
}

Integer TqmBarPainter::GetDefaultTextSize(kit::TwkCanvas* ACanvas) const {
  // The metrics start at zero, so a failed call yields 6. A font 13 pixels high gives 19.
  TEXTMETRICW metrics{};
  GetTextMetrics(ACanvas->Handle(), &metrics);
  return metrics.tmHeight + 6;
}

}  // namespace bars

QM_CLASS_IMPL(bars::TqmBarPainter)
