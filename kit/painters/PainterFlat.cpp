// The flat look: one-pixel raised and sunken edges.

#include "kit/internal/PaintersInternal.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace kit {

using namespace kit_detail;
using F = TwkFlatLookAndFeelPainter;

String F::LookAndFeelName() { return u"Flat"; }
TwkLookAndFeelStyle F::LookAndFeelStyle() { return lfsFlat; }
Integer F::BorderSize() { return 1; }
Integer F::SeparatorSize() { return 2; }
void F::DrawBorder(TwkCanvas* canvas, TRect r) { canvas->DrawEdge(r, true, true); }
Integer F::ButtonBorderSize(TwkButtonState state) { return state == wkbsDefault ? 2 : 1; }
Integer F::ButtonTextOffset() { return 1; }
Integer F::ButtonTextShift() { return 1; }

void F::DrawButtonBorder(TwkCanvas* canvas, TRect r, TwkButtonState state) {
  if (state == wkbsPressed) {
    canvas->DrawComplexFrame(r, clBtnShadow, clBtnHighlight);
    return;
  }
  if (state == wkbsDefault) {
    canvas->FrameRect(r, clBlack);
    r = InflatedBy(r, 1);
  }
  canvas->DrawComplexFrame(r, clBtnHighlight, clBtnShadow);
}

void F::DrawExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor color) {
  DrawButton(canvas, r, String(), wkbsNormal, true, color);
  wkDrawExpandSign(canvas, InflatedBy(r, 1), clBtnText, expanded);
  canvas->ExcludeClipRect(r);
}

Integer F::ExpandButtonSize() { return 11; }
bool F::IsButtonHotTrack() { return false; }

void F::DrawHeaderBorder(TwkCanvas* canvas, const TRect& r, TwkNeighbors neighbors, TwkBorders borders) {
  (void)borders;
  DrawClassicHeaderBorder(canvas, r, neighbors);
}

void F::DrawHeaderControlSectionBorder(TwkCanvas* canvas, const TRect& r, TwkBorders borders, TwkButtonState state) {
  if (state == wkbsPressed)
    canvas->DrawComplexFrame(r, clBtnShadow, clBtnHighlight, borders);
  else
    canvas->DrawComplexFrame(r, clBtnHighlight, clBtnShadow, borders);
}

void F::DrawSortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) {
  DrawSortingArrow(canvas, r, ascendingSorting, clBtnHighlight, clBtnShadow);
}
void F::DrawSummarySortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) {
  DrawSummarySortingArrow(canvas, r, ascendingSorting, clBtnHighlight, clBtnShadow);
}
Integer F::HeaderBorderSize() { return 1; }
TPoint F::SortingMarkSize() { return TPoint{8, 7}; }
TPoint F::SummarySortingMarkSize() { return TPoint{8, 8}; }
Integer F::FooterBorderSize() { return 1; }
Integer F::FooterCellBorderSize() { return 1; }
Integer F::FooterCellOffset() { return 1; }
void F::DrawFooterBorder(TwkCanvas* canvas, const TRect& r) { canvas->DrawEdge(r, false, false); }
void F::DrawFooterCellBorder(TwkCanvas* canvas, const TRect& r) { canvas->DrawEdge(r, true, true); }

void F::DrawFilterDropDownButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state, bool isFilterActive) {
  if (state == wkbsPressed)
    canvas->DrawEdge(r, true, true);
  else
    canvas->DrawEdge(r, false, false);
  const TRect inner = InflatedBy(r, 1);
  canvas->FillRect(inner, clBtnFace);
  DrawDropDownGlyph(canvas, inner, isFilterActive ? clBlue : clBtnText);
}

void F::DrawTabBorder(TwkCanvas* canvas, TRect r, TwkBorder border, TwkBorders borders, bool vertical) {
  DrawClassicTabBorder(canvas, r, border, borders, vertical);
}
void F::DrawTabsRoot(TwkCanvas* canvas, const TRect& r, TwkBorders borders, bool) {
  canvas->DrawEdge(r, false, false, borders);
}
Integer F::TabBorderSize(bool) { return 1; }

void F::DrawScrollBarPart(TwkCanvas* canvas, bool horizontal, TRect r, TwkScrollBarPart part, TwkButtonState state) {
  if (IsEmptyRect(r) || (part == sbpThumbnail && state == wkbsDisabled)) return;
  if (state == wkbsHot) state = wkbsNormal;
  if (part == sbpPageUp || part == sbpPageDown) {
    FillWithPattern(canvas, r, wkScrollBarPatternBitmap(state == wkbsPressed));
    return;
  }
  if (part != sbpLineUp && part != sbpLineDown && part != sbpThumbnail) return;
  DrawButton(canvas, r, String(), state, true);
  r = InflatedBy(r, ButtonBorderSize(wkbsNormal));
  if (part != sbpThumbnail) DrawScrollBarArrow(canvas, r, state, ScrollBarArrowDirection(horizontal, part));
}

void F::DrawSchedulerSplitterBorder(TwkCanvas* canvas, TRect r, const TwkViewParams& viewParams, bool isHorizontal) {
  if (isHorizontal) {
    canvas->FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1}, clBtnHighlight);
    canvas->FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, clBtnShadow);
    r = TRect{r.Left - 1, r.Top + 1, r.Right + 1, r.Bottom - 1};
  } else {
    canvas->FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, clBtnHighlight);
    canvas->FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, clBtnShadow);
    r = TRect{r.Left + 1, r.Top - 1, r.Right - 1, r.Bottom + 1};
  }
  FillWithViewParams(canvas, r, viewParams);
}

void F::DrawDateNavigatorDateHeader(TwkCanvas* canvas, TRect& r) {
  canvas->FillRect(r, DefaultDateNavigatorHeaderColor());
  canvas->FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, clBtnFace);
  r.Bottom -= 1;
}

void F::DrawGroupBoxFrame(TwkCanvas* canvas, TRect r, bool, TwkGroupBoxCaptionPosition, TwkBorders borders) {
  canvas->FrameRect(r, clBtnShadow, 1, borders, true);
  canvas->FrameRect(InflatedBy(r, 1), clBtnHighlight, 1, borders, true);
}

void F::DrawCheckBorder(TwkCanvas* canvas, TRect r, TwkButtonState state) {
  canvas->DrawEdge(r, true, true);
  canvas->FrameRect(InflatedBy(r, 1), CheckButtonColor(state));
}

void F::DrawTrackBarTrackBounds(TwkCanvas* canvas, const TRect& r) {
  canvas->DrawComplexFrame(r, clBtnShadow, clBtnHighlight);
  canvas->DrawComplexFrame(InflatedBy(r, 1), clBtnFace, clBtnFace);
}

void F::DrawTrackBarThumbBorderUpDown(TwkCanvas* canvas, const TPointArray& lightPolyLine, const TPointArray&,
                                      const TPointArray& darkPolyLine) {
  canvas->Pen()->SetColor(clBtnHighlight);
  canvas->Polyline(lightPolyLine);
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->Polyline(darkPolyLine);
}

void F::DrawTrackBarThumbBorderBoth(TwkCanvas* canvas, const TRect& r) {
  canvas->DrawComplexFrame(r, clBtnHighlight, clBtnShadow);
}

TColor F::GetSplitterOuterColor(bool highlighted) {
  return highlighted ? cl3DDkShadow : TwkCustomLookAndFeelPainter::GetSplitterOuterColor(highlighted);
}

}  // namespace kit

QM_CLASS_IMPL(kit::TwkFlatLookAndFeelPainter)
