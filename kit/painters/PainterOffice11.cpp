// The Office 2003 look: faces, gradients and highlights from the Office
// 2003 colour set, over the ultra-flat look. Scroll bars and the scheduler
// navigator's buttons are the native painter's when one is registered.

#include "kit/core/Office11.h"
#include "kit/core/ThemeManager.h"
#include "kit/internal/PaintersInternal.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace kit {

using namespace kit_detail;
using O = TwkOffice11LookAndFeelPainter;

namespace {
TwkCustomLookAndFeelPainter* NativePainter() {
  TwkLookAndFeelPaintersManager* manager = wkLookAndFeelPaintersManager();
  return manager ? manager->GetPainter(lfsNative) : nullptr;
}
bool UseNativeButtons() { return qmThemesAvailable({totButton}) && NativePainter(); }
}  // namespace

TColor O::HeaderGradientEndColor() { return qmOffice11DockColor2; }
TColor O::HeaderDarkEdgeColor() { return qmOffice11SeparatorColor; }
TColor O::HeaderLightEdgeColor() { return qmOffice11SeparatorLightColor; }
TColor O::HeaderFaceColor() { return qmBlendColors(qmOffice11DockColor1, qmOffice11DockColor2, 50); }

TColor O::FilterDropDownButtonBorderColor(TwkButtonState state) {
  return state == wkbsNormal ? HeaderDarkEdgeColor() : qmOffice11SelectionBorderColor;
}

void O::DrawBreadcrumbEditButtonFrame(TwkCanvas* canvas, const TRect& r, TwkBorders borders,
                                      TqmBreadcrumbEditButtonState state) {
  if (IsEmptyRect(r)) return;
  TColor c1 = HeaderFaceColor(), c2 = HeaderFaceColor();
  switch (state) {
    case qmbcbsFocused: c1 = c2 = qmOffice11HotColor1; break;
    case qmbcbsHot: c1 = qmOffice11HotColor1, c2 = qmOffice11HotColor2; break;
    case qmbcbsPressed: c1 = qmOffice11DownedColor, c2 = qmOffice11HotColor1; break;
    default: break;
  }
  qmFillTwoSegmentGradient(canvas->Handle(), r, c1, false, c2);
  canvas->FrameRect(r, qmOffice11PopupBorderColor, 1, borders);
}

TColor O::TabBorderLightColor() { return HeaderDarkEdgeColor(); }
TColor O::BorderHighlightColor() { return qmOffice11SelectionBorderColor; }
TColor O::DefaultDateNavigatorHeaderHighlightTextColor() { return clHighlightText; }

void O::DrawCellContent(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds, TwkButtonState state,
                        TAlignment alignmentHorz, TwkAlignmentVert alignmentVert, bool multiLine,
                        bool showEndEllipsis, const String& text, TFont* font, TColor textColor, TColor bkColor,
                        const TwkDrawBackgroundEvent& onDrawBackground, bool plainFill) {
  (void)bkColor;
  if (!onDrawBackground || !onDrawBackground(canvas, bounds)) {
    const TColor c1 = state == wkbsHot ? qmOffice11DockColor1 : HeaderFaceColor();
    const TColor c2 = state == wkbsHot ? qmOffice11DockColor1 : HeaderGradientEndColor();
    if (plainFill) {
      qmFillRectWithColor(canvas->Handle(), bounds, c1);
    } else {
      qmFillRectWithColor(canvas->Handle(), TRect{bounds.Left, bounds.Top, bounds.Right, bounds.Bottom - 3}, c1);
      qmFillGradient(canvas->Handle(), TRect{bounds.Left, bounds.Bottom - 4, bounds.Right, bounds.Bottom}, c1, false,
                     c2);
    }
  }
  if (!text.empty()) {
    canvas->Brush()->SetStyle(bsClear);
    if (font) canvas->Font()->Assign(font);
    canvas->Font()->SetColor(textColor);
    canvas->DrawTexT(text, textAreaBounds, alignmentHorz, alignmentVert, multiLine, showEndEllipsis);
    canvas->Brush()->SetStyle(bsSolid);
  }
  if (state == wkbsHot)
    qmFillGradient(canvas->Handle(), TRect{bounds.Left - 1, bounds.Bottom - 2, bounds.Right, bounds.Bottom + 1},
                   qmOffice11HotColor1, false, qmOffice11HotColor2);
}

void O::DrawSchedulerNavigationButtonContent(TwkCanvas* canvas, const TRect& r, const TRect& arrowRect,
                                             bool isNextButton, TwkButtonState state) {
  canvas->FillRect(r, state == wkbsHot       ? qmOffice11HotColor1
                      : state == wkbsPressed ? qmOffice11PressedColor1
                                             : qmOffice11FaceColor);
  const TwkBorders sides = isNextButton ? TwkBorders{bLeft, bTop, bBottom} : TwkBorders{bTop, bRight, bBottom};
  canvas->FrameRect(r, qmOffice11SchedulerBorderColor, 1, sides);
  DrawSchedulerNavigationButtonArrow(canvas, arrowRect, isNextButton, ButtonSymbolColor(state, clDefault));
}

String O::LookAndFeelName() { return u"Office11"; }
TwkLookAndFeelStyle O::LookAndFeelStyle() { return lfsOffice11; }
bool O::NeedRedrawOnResize() { return true; }
TColor O::DefaultFilterBoxColor() { return qmOffice11FloatingBorderColor; }
TColor O::DefaultFilterBoxTextColor() { return qmOffice11HighlightColor; }
TColor O::DefaultFooterColor() { return qmOffice11FaceColor; }
TColor O::DefaultFooterTextColor() { return DefaultHeaderTextColor(); }
TColor O::DefaultGroupByBoxColor() { return qmOffice11InPlaceSubItemColor; }
TColor O::DefaultGroupByBoxTextColor() { return qmOffice11DockColor1; }
TColor O::DefaultGroupColor() { return qmOffice11GroupColor; }
TColor O::DefaultHeaderBackgroundColor() { return DefaultGroupByBoxColor(); }
TColor O::DefaultHeaderColor() { return HeaderFaceColor(); }
TColor O::DefaultDateNavigatorHeaderColor() { return qmOffice11FaceColor; }
TColor O::DefaultDateNavigatorSelectionColor() { return qmOffice11DateNavigatorSelectionColor; }
TColor O::DefaultDateNavigatorSelectionTextColor() { return clWindowText; }
TColor O::DefaultSchedulerBorderColor() { return qmOffice11SchedulerBorderColor; }
TColor O::DefaultSchedulerControlColor() { return qmOffice11SchedulerControlColor; }
TColor O::DefaultTabColor() { return qmOffice11LightFaceColor; }
TColor O::DefaultTabsBackgroundColor() { return DefaultTabColor(); }
TColor O::DefaultTimeGridMinorScaleColor() { return qmOffice11FaceColor; }
TColor O::DefaultTimeGridSelectionBarColor() { return DefaultSchedulerControlColor(); }
Integer O::SeparatorSize() { return 2; }
void O::DrawBorder(TwkCanvas* canvas, TRect r) { canvas->FrameRect(r, qmOffice11BorderColor); }

void O::DoDrawSeparator(TwkCanvas* canvas, TRect r, bool) {
  r.Right -= 1;
  r.Bottom -= 1;
  canvas->FillRect(r, qmOffice11SeparatorColor);
  r.Offset(1, 1);
  canvas->FillRect(r, qmOffice11SeparatorLightColor);
}

TColor O::ButtonColor(TwkButtonState state) {
  switch (state) {
    case wkbsHot: return qmOffice11HotColor1;
    case wkbsPressed: return qmOffice11PressedColor1;
    case wkbsDisabled: return clBtnFace;
    default: return qmOffice11FaceColor;
  }
}

TColor O::ButtonSymbolColor(TwkButtonState state, TColor) {
  if (state == wkbsPressed && !qmOffice11UsesSchemeColors) return clHighlightText;
  return state == wkbsDisabled ? qmOffice11DisabledSymbolColor : qmOffice11SymbolColor;
}

void O::DrawButtonBorder(TwkCanvas* canvas, TRect r, TwkButtonState state) {
  switch (state) {
    case wkbsDefault: TwkUltraFlatLookAndFeelPainter::DrawButtonBorder(canvas, r, state); break;
    case wkbsNormal: canvas->FrameRect(r, clBtnText); break;
    case wkbsDisabled: canvas->FrameRect(r, qmOffice11DisabledSymbolColor); break;
    default: canvas->FrameRect(r, qmOffice11SelectionBorderColor); break;
  }
}

void O::DrawExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor) {
  TBitmap* bitmap = expanded ? qmOffice11ExpandButtonMinusBitmap : qmOffice11ExpandButtonPlusBitmap;
  if (!bitmap) return;
  // The rounded corners are blended into what lies under them.
  const TColor topLeft = GetPixel(canvas->Handle(), r.Left, r.Top);
  const TColor bottomRight = GetPixel(canvas->Handle(), r.Right - 1, r.Bottom - 1);
  TCanvas* c = bitmap->Canvas();
  c->SetPixels(0, 0, qmBlendColors(qmOffice11ExpandButtonColor1, topLeft, 25));
  const TColor corner = qmBlendColors(qmOffice11ExpandButtonColor2, bottomRight, 25);
  c->SetPixels(10, 10, corner);
  c->SetPixels(0, 10, corner);
  c->SetPixels(10, 0, corner);
  canvas->Draw(r.Left, r.Top, bitmap);
}

bool O::DrawExpandButtonFirst() { return false; }
void O::DrawSmallExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor, TColor color) {
  DrawExpandButton(canvas, r, expanded, color);
}
Integer O::ExpandButtonSize() { return 11; }
Integer O::SmallExpandButtonSize() { return ExpandButtonSize(); }

void O::DrawHeader(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds, TwkNeighbors neighbors,
                   TwkBorders borders, TwkButtonState state, TAlignment alignmentHorz, TwkAlignmentVert alignmentVert,
                   bool multiLine, bool showEndEllipsis, const String& text, TFont* font, TColor textColor,
                   TColor bkColor, const TwkDrawBackgroundEvent&, bool isLast, bool) {
  // The face is always the Office 2003 one: the background event is not
  // passed on, as the look has always drawn it.
  TwkCustomLookAndFeelPainter::DrawHeader(canvas, bounds, textAreaBounds, neighbors, borders, state, alignmentHorz,
                                          alignmentVert, multiLine, showEndEllipsis, text, font, textColor, bkColor,
                                          {}, isLast, false);
}

void O::DrawHeaderBorder(TwkCanvas* canvas, const TRect& r, TwkNeighbors neighbors, TwkBorders borders) {
  const TColor t = HeaderFaceColor(), e = HeaderGradientEndColor(), d = HeaderDarkEdgeColor(),
               l = HeaderLightEdgeColor();
  if (borders.Contains(bTop)) canvas->FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1}, t);
  if (borders.Contains(bBottom)) canvas->FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, d);
  if (borders.Contains(bLeft)) {
    canvas->SetPixel(r.Left, r.Top + 1, t);
    if (neighbors.Contains(nLeft)) {
      canvas->SetPixel(r.Left, r.Top + 2, t);
      canvas->SetPixel(r.Left, r.Bottom - 3, qmBlendColors(t, e, 25));
      canvas->SetPixel(r.Left, r.Bottom - 2, e);
      canvas->FillRect(TRect{r.Left, r.Top + 2, r.Left + 1, r.Bottom - 3}, l);
    } else {
      canvas->SetPixel(r.Left, r.Bottom - 2, e);
      canvas->FillRect(TRect{r.Left, r.Top + 1, r.Left + 1, r.Bottom - 2}, l);
    }
  }
  if (borders.Contains(bRight)) {
    const Integer x = r.Right - 1;
    if (neighbors.Contains(nRight)) {
      canvas->SetPixel(x, r.Top + 1, t);
      canvas->SetPixel(x, r.Top + 2, t);
      canvas->SetPixel(x, r.Bottom - 3, qmBlendColors(t, e, 25));
      canvas->SetPixel(x, r.Bottom - 2, e);
      canvas->FillRect(TRect{x, r.Top + 2, x + 1, r.Bottom - 3}, d);
    } else {
      canvas->SetPixel(x, r.Top, qmBlendColors(t, d, 50));
      canvas->SetPixel(x, r.Bottom - 2, qmBlendColors(e, d, 50));
      canvas->FillRect(TRect{x, r.Top + 1, x + 1, r.Bottom - 2}, d);
    }
  }
}

void O::DrawHeaderControlSection(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds,
                                 TwkNeighbors neighbors, TwkBorders borders, TwkButtonState state,
                                 TAlignment alignmentHorz, TwkAlignmentVert alignmentVert, bool multiLine,
                                 bool showEndEllipsis, const String& text, TFont* font, TColor textColor,
                                 TColor bkColor) {
  DrawHeader(canvas, bounds, textAreaBounds, neighbors, borders, state, alignmentHorz, alignmentVert, multiLine,
             showEndEllipsis, text, font, textColor, bkColor, {}, false, false);
  if (state == wkbsPressed) DrawHeaderPressed(canvas, bounds);
}

void O::DrawSortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) {
  DrawSortingArrow(canvas, r, ascendingSorting, HeaderLightEdgeColor(), HeaderDarkEdgeColor());
}
void O::DrawSummarySortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) {
  DrawSummarySortingArrow(canvas, r, ascendingSorting, HeaderLightEdgeColor(), HeaderDarkEdgeColor());
}
TwkBorders O::HeaderBorders(TwkNeighbors) { return wkAllBorders; }
Integer O::HeaderBorderSize() { return 1; }
bool O::IsHeaderHotTrack() { return true; }
Integer O::GridBordersOverlapSize() { return 0; }

void O::LayoutViewDrawRecordCaption(TwkCanvas* canvas, const TRect& bounds, TwkGroupBoxCaptionPosition position,
                                    TwkButtonState state) {
  LayoutViewDrawRecordBorder(canvas, bounds, state, wkAllBorders);
  DrawCellContent(canvas, bounds, TRect{0, 0, 0, 0}, state, taLeftJustify, vaTop, false, false, String(), nullptr,
                  clDefault, clDefault, {}, position == wkgpTop);
}

TColor O::FooterSeparatorColor() { return HeaderDarkEdgeColor(); }

Integer O::ScrollBarMinimalThumbSize(bool vertical) {
  TwkCustomLookAndFeelPainter* native = NativePainter();
  return native ? native->ScrollBarMinimalThumbSize(vertical) : 8;
}

void O::DrawScrollBarPart(TwkCanvas* canvas, bool horizontal, TRect r, TwkScrollBarPart part, TwkButtonState state) {
  if (TwkCustomLookAndFeelPainter* native = NativePainter())
    native->DrawScrollBarPart(canvas, horizontal, r, part, state);
  else
    TwkUltraFlatLookAndFeelPainter::DrawScrollBarPart(canvas, horizontal, r, part, state);
}

void O::DoDrawSizeGrip(TwkCanvas* canvas, const TRect& r) {
  qmOffice11PaintSizeGripDots(canvas->Handle(), r, clDefault, clDefault);
}

void O::DrawMonthHeader(TwkCanvas* canvas, const TRect& bounds, const String& text, TwkNeighbors,
                        const TwkViewParams& viewParams, TwkArrowDirections arrows, Integer sideWidth,
                        const TwkDrawBackgroundEvent& onDrawBackground) {
  const TRect r = InflatedBy(bounds, 1);
  if (!onDrawBackground || !onDrawBackground(canvas, r)) FillWithViewParams(canvas, r, viewParams);
  if (!text.empty()) {
    canvas->Brush()->SetStyle(bsClear);
    if (viewParams.Font) canvas->Font()->Assign(viewParams.Font);
    canvas->Font()->SetColor(viewParams.TextColor);
    TRect textRect = r;
    canvas->DrawTexT(text, textRect, wktfCenterX | wktfCenterY | wktfSingleLine);
    canvas->Brush()->SetStyle(bsSolid);
  }
  DrawMonthHeaderArrows(canvas, bounds, arrows, sideWidth, clWindowText);
}

void O::DrawSchedulerBorder(TwkCanvas* canvas, const TRect& r) { canvas->FrameRect(r, DefaultSchedulerBorderColor()); }

void O::DrawSchedulerNavigatorButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state) {
  if (TwkCustomLookAndFeelPainter* native = NativePainter())
    native->DrawSchedulerNavigatorButton(canvas, r, state);
  else
    TwkUltraFlatLookAndFeelPainter::DrawSchedulerNavigatorButton(canvas, r, state);
}

void O::DrawDateNavigatorDateHeader(TwkCanvas* canvas, TRect& r) {
  canvas->FillRect(r, DefaultDateNavigatorHeaderColor());
}

Integer O::NavigatorBorderSize() { return 1; }

void O::DrawGroupBoxFrame(TwkCanvas* canvas, TRect r, bool enabled, TwkGroupBoxCaptionPosition captionPosition,
                          TwkBorders borders) {
  if (UseNativeButtons())
    NativePainter()->DrawGroupBoxFrame(canvas, r, enabled, captionPosition, borders);
  else
    TwkUltraFlatLookAndFeelPainter::DrawGroupBoxFrame(canvas, r, enabled, captionPosition, borders);
}

TColor O::GroupBoxTextColor(bool enabled, TwkGroupBoxCaptionPosition captionPosition) {
  if (UseNativeButtons()) return NativePainter()->GroupBoxTextColor(enabled, captionPosition);
  return TwkCustomLookAndFeelPainter::GroupBoxTextColor(enabled, captionPosition);
}

TColor O::CheckButtonColor(TwkButtonState state) {
  if (state == wkbsHot || state == wkbsPressed || state == wkbsDisabled) return ButtonColor(state);
  return TwkCustomLookAndFeelPainter::CheckButtonColor(state);
}

TColor O::RadioButtonBodyColor(TwkButtonState state) { return state == wkbsNormal ? clWindow : ButtonColor(state); }

void O::DrawPanelBackground(TwkCanvas* canvas, TControl* control, const TRect& bounds, TColor colorFrom,
                            TColor colorTo) {
  if (colorFrom == clDefault)
    wkDrawParentImage(control, canvas->Canvas(), bounds, false);
  else if (colorTo == clDefault)
    canvas->FillRect(bounds, colorFrom);
  else
    qmFillGradient(canvas->Handle(), bounds, colorFrom, false, colorTo);
}

void O::DrawTrackBarTrackBounds(TwkCanvas* canvas, const TRect& r) { canvas->FrameRect(r, clBtnText); }
void O::DrawTrackBarThumbBorderBoth(TwkCanvas* canvas, const TRect& r) { canvas->FrameRect(r, clBtnText); }
void O::DrawTrackBarThumbBorderUpDown(TwkCanvas* canvas, const TPointArray& lightPolyLine, const TPointArray&,
                                      const TPointArray& darkPolyLine) {
  canvas->Pen()->SetColor(clBtnText);
  canvas->Polyline(lightPolyLine);
  canvas->Polyline(darkPolyLine);
}

TColor O::GetSplitterInnerColor(bool) { return qmOffice11SeparatorLightColor; }
TColor O::GetSplitterOuterColor(bool highlighted) {
  return highlighted ? qmOffice11SelectionBorderColor : qmOffice11SeparatorColor;
}

void O::DrawLayoutControlBackground(TwkCanvas* canvas, const TRect& r) {
  qmFillGradient(canvas->Handle(), r, qmOffice11DockColor1, false, qmOffice11DockColor2);
}

TColor O::BreadcrumbEditBackgroundColor(TqmBreadcrumbEditState) { return HeaderFaceColor(); }
void O::DrawBreadcrumbEditBorders(TwkCanvas* canvas, const TRect& r, TwkBorders borders, TqmBreadcrumbEditState) {
  canvas->FrameRect(r, qmOffice11BorderColor, 1, borders);
}

void O::DrawDropDownListBoxBackground(TwkCanvas* canvas, const TRect& r, bool hasBorders) {
  TRect rest = r;
  if (hasBorders) {
    canvas->FrameRect(rest, qmOffice11PopupBorderColor);
    rest = InflatedBy(rest, 1);
    canvas->FrameRect(rest, qmOffice11DropDownColor);
    rest = InflatedBy(rest, 1);
  }
  canvas->FillRect(rest, qmOffice11MenuColor);
}

void O::DrawDropDownListBoxGutterBackground(TwkCanvas* canvas, const TRect& r) {
  qmFillTwoSegmentGradient(canvas->Handle(), r, qmOffice11MenuGutterColor1, true, qmOffice11MenuGutterColor2);
}

void O::DrawDropDownListBoxSelection(TwkCanvas* canvas, const TRect& r, const TRect&) {
  canvas->FillRect(r, qmOffice11HotColor1);
  qmOffice11FrameRect(canvas->Handle(), r);
}

void O::DrawDropDownListBoxSeparator(TwkCanvas* canvas, const TRect& r, const TRect& gutterRect) {
  const Integer y = (r.Top + r.Bottom - 1) / 2;
  canvas->FillRect(TRect{gutterRect.Right + 8, y, r.Right, y + 1}, qmOffice11SeparatorColor);
}

void O::DrawAlertWindowBackground(TwkCanvas* canvas, const TRect& bounds) {
  canvas->FrameRect(bounds, qmOffice11BorderColor);
  qmFillGradient(canvas->Handle(), InflatedBy(bounds, 1), qmOffice11LightFaceColor, false, qmOffice11FaceColor);
}

TSize O::GetBevelMinimalShapeSize(TqmBevelShape) { return TSize{2, 2}; }
void O::GetBevelShapeColors(TColor& color1, TColor& color2) {
  color1 = qmOffice11SeparatorColor;
  color2 = qmOffice11SeparatorLightColor;
}

}  // namespace kit

QM_CLASS_IMPL(kit::TwkOffice11LookAndFeelPainter)
