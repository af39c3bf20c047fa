// The native look. The layer has no visual styles, so every theme handle
// is 0: each operation that tests for a handle draws as the standard look
// (where that overrides it) or the base does, and the operations that do
// not depend on the style answer what they answer with one.

#include "kit/core/Core.h"
#include "kit/core/ThemeManager.h"
#include "kit/core/UxTheme.h"
#include "kit/internal/PaintersInternal.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace kit {

using namespace kit_detail;
using N = TwkWinXPLookAndFeelPainter;
using Base = TwkCustomLookAndFeelPainter;

Integer wkButtonStateToThemeState(TwkButtonState state) {
  static const Integer kStates[] = {5, 1, 2, 3, 4};
  return kStates[state];
}

bool wkTryGetThemeColor(TqmThemedObjectType type, Integer partId, Integer stateId, TColor& color, Integer propId) {
  HTHEME theme = qmOpenThemeHandle(type);
  if (!theme) return false;
  COLORREF value = 0;
  if (GetThemeColor(theme, partId, stateId, propId, value) != S_OK) return false;
  color = static_cast<TColor>(value);
  return true;
}

String N::LookAndFeelName() { return u"Native"; }
TwkLookAndFeelStyle N::LookAndFeelStyle() { return lfsNative; }
bool N::NeedRedrawOnResize() { return qmThemesAvailable(); }
TColor N::DefaultSchedulerViewContentColor() { return RGB(255, 255, 213); }
Integer N::SeparatorSize() { return 6; }
// Without a button theme the border is the standard look's normal one,
// whatever the state.
Integer N::ButtonBorderSize(TwkButtonState) { return 2; }
Integer N::ButtonTextOffset() { return 2; }
Integer N::ButtonTextShift() { return 0; }
bool N::DrawExpandButtonFirst() { return false; }

void N::DrawSmallExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor, TColor color) {
  // Framed in the fill colour and not filled, as the look has always drawn it.
  Base::DrawSmallExpandButton(canvas, r, expanded, color, clDefault);
}

bool N::IsButtonHotTrack() { return true; }
void N::DrawHeaderPressed(TwkCanvas*, const TRect&) {}

void N::DrawHeaderControlSection(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds,
                                 TwkNeighbors neighbors, TwkBorders borders, TwkButtonState state,
                                 TAlignment alignmentHorz, TwkAlignmentVert alignmentVert, bool multiLine,
                                 bool showEndEllipsis, const String& text, TFont* font, TColor textColor,
                                 TColor bkColor) {
  canvas->FillRect(bounds, clBtnFace);
  DrawHeader(canvas, bounds, textAreaBounds, neighbors, borders, state, alignmentHorz, alignmentVert, multiLine,
             showEndEllipsis, text, font, textColor, bkColor, {}, false, false);
}

void N::DrawSortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) {
  DrawSortingArrow(canvas, r, ascendingSorting, clBtnShadow, clBtnShadow);
}
void N::DrawSummarySortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) {
  DrawSummarySortingArrow(canvas, r, ascendingSorting, clBtnShadow, clBtnShadow);
}
Integer N::HeaderControlSectionBorderSize(TwkButtonState) { return HeaderBorderSize(); }
bool N::IsHeaderHotTrack() { return true; }
TPoint N::SortingMarkSize() { return TPoint{7, 8}; }

void N::LayoutViewDrawRecordCaption(TwkCanvas* canvas, const TRect& bounds, TwkGroupBoxCaptionPosition position,
                                    TwkButtonState state) {
  LayoutViewDrawRecordBorder(canvas, bounds, state, wkAllBorders);
  DrawTab(canvas, bounds, {}, String(), state, position != wkgpTop, nullptr, clDefault, clDefault, false);
}

bool N::FooterDrawCellsFirst() { return false; }

void N::DrawEditPopupWindowBorder(TwkCanvas* canvas, TRect& r, TwkEditPopupBorderStyle, bool) {
  // The frame of the systems before visual-style list borders, matching
  // the border width of 1.
  canvas->FrameRect(r, clBtnText);
  r = InflatedBy(r, 1);
}

Integer N::GetEditPopupWindowBorderWidth(TwkEditPopupBorderStyle) { return 1; }
Integer N::GetEditPopupWindowClientEdgeWidth(TwkEditPopupBorderStyle) { return 2; }
TColor N::ScreenTipGetTitleTextColor() { return ScreenTipGetDescriptionTextColor(); }

void N::DrawIndicatorItem(TwkCanvas* canvas, const TRect& r, TwkIndicatorKind kind, TColor color,
                          const TwkDrawBackgroundEvent& onDrawBackground) {
  TwkLookAndFeelPaintersManager* manager = wkLookAndFeelPaintersManager();
  if (TwkCustomLookAndFeelPainter* flat = manager ? manager->GetPainter(lfsFlat) : nullptr)
    flat->DrawIndicatorItem(canvas, r, kind, color, onDrawBackground);
  else
    TwkStandardLookAndFeelPainter::DrawIndicatorItem(canvas, r, kind, color, onDrawBackground);
}

void N::DrawSmallButton(TwkCanvas* canvas, TRect r, TwkButtonState state) {
  DrawButton(canvas, r, String(), state, true, clDefault, clDefault, false, false);
}

void N::DrawMonthHeader(TwkCanvas* canvas, const TRect& bounds, const String& text, TwkNeighbors neighbors,
                        const TwkViewParams& viewParams, TwkArrowDirections arrows, Integer sideWidth,
                        const TwkDrawBackgroundEvent& onDrawBackground) {
  DrawHeader(canvas, bounds, bounds, neighbors, wkAllBorders, wkbsNormal, taCenter, vaCenter, false, false, text,
             viewParams.Font, viewParams.TextColor, viewParams.Color, onDrawBackground, !neighbors.Contains(nRight),
             false);
  DrawMonthHeaderArrows(canvas, bounds, arrows, sideWidth, clWindowText);
}

TRect N::SchedulerEventProgressOffsets() { return TRect{3, 3, 3, 3}; }
TPoint N::NavigatorButtonPressedGlyphOffset() { return TPoint{0, 0}; }
TSize N::NavigatorButtonMinSize() { return TSize{18, 19}; }

void N::DrawPanelBackground(TwkCanvas* canvas, TControl* control, const TRect& bounds, TColor colorFrom, TColor) {
  if (colorFrom == clDefault)
    wkDrawParentImage(control, canvas->Canvas(), bounds, true);
  else
    canvas->FillRect(bounds, colorFrom);
}

void N::DrawSplitter(TwkCanvas*, const TRect&, bool, bool, bool) {}
TColor N::BreadcrumbEditBackgroundColor(TqmBreadcrumbEditState) { return DefaultContentColor(); }
TRect N::BreadcrumbEditBordersSize() { return TRect{1, 1, 1, 1}; }
bool N::BreadcrumbEditIsFadingSupports() { return true; }
TRect N::BreadcrumbEditProgressChunkPadding() { return TRect{0, 0, 0, 0}; }
void N::DrawBreadcrumbEditButtonAreaSeparator(TwkCanvas*, const TRect&, TqmBreadcrumbEditState) {}

void N::DrawBreadcrumbEditDropDownButton(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state,
                                         bool) {
  DrawBreadcrumbEditButton(canvas, r, state, true, true);
}

void N::DrawBreadcrumbEditNodeDelimiterGlyph(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state) {
  DrawArrow(canvas, InflatedBy(r, 1), state == qmbcbsPressed ? adDown : adRight, BreadcrumbEditNodeTextColor(state));
}

void N::DrawBreadcrumbEditNodeMoreButtonGlyph(TwkCanvas* canvas, const TRect& r,
                                              TqmBreadcrumbEditButtonState state) {
  DrawCollapseArrow(canvas, r, BreadcrumbEditNodeTextColor(state), wkScaleToCurrentDPI(2));
}

Integer N::AlertWindowCornerRadius() { return 5; }
TSize N::GetBevelMinimalShapeSize(TqmBevelShape) { return TSize{6, 6}; }

}  // namespace kit

QM_CLASS_IMPL(kit::TwkWinXPLookAndFeelPainter)
