// The base look of grid parts, layout-view records, footers, the filter
// buttons, popup borders and panels, hints and screen tips, tabs, the
// indicator column, scroll bars, size grips, sliders and small buttons.

#include <algorithm>

#include "kit/core/Office11.h"
#include "kit/internal/PaintersInternal.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace kit {

using namespace kit_detail;
using P = TwkCustomLookAndFeelPainter;

// --- grid parts and layout view

void P::DrawGroupByBox(TwkCanvas* canvas, const TRect& r, bool transparent, TColor backgroundColor,
                       TBitmap* backgroundBitmap) {
  PaintBackgroundArea(canvas, r, backgroundBitmap, backgroundColor, transparent);
}
Integer P::GridBordersOverlapSize() { return 0; }
TColor P::GridGroupRowStyleOffice11ContentColor(bool hasData) {
  return hasData ? clWindow : qmOffice11GroupRowContentColor;
}
TColor P::GridGroupRowStyleOffice11SeparatorColor() { return qmOffice11GroupRowSeparatorColor; }
TColor P::GridGroupRowStyleOffice11TextColor() { return qmOffice11GroupRowTextColor; }
bool P::GridDrawHeaderCellsFirst() { return HeaderDrawCellsFirst(); }
TColor P::PivotGridHeadersAreaColor() { return DefaultHeaderBackgroundColor(); }
TColor P::PivotGridHeadersAreaTextColor() { return DefaultHeaderBackgroundTextColor(); }

void P::LayoutViewDrawItem(TwkCanvas* canvas, const TRect& bounds, TwkButtonState state, TwkBorders) {
  canvas->FillRect(bounds, state == wkbsPressed ? DefaultSelectionColor() : DefaultGroupColor());
}

void P::LayoutViewDrawRecordCaption(TwkCanvas* canvas, const TRect& bounds, TwkGroupBoxCaptionPosition,
                                    TwkButtonState state) {
  LayoutViewDrawRecordBorder(canvas, bounds, state, wkAllBorders);
  canvas->FillRect(bounds, state == wkbsHot ? DefaultSelectionColor() : DefaultGroupColor());
}

void P::LayoutViewDrawRecordBorder(TwkCanvas* canvas, const TRect& bounds, TwkButtonState state,
                                   TwkBorders borders) {
  canvas->FrameRect(bounds, state == wkbsHot ? DefaultSelectionColor() : clBtnShadow, 1, borders, true);
}

void P::LayoutViewDrawRecordContent(TwkCanvas* canvas, const TRect& bounds, TwkGroupBoxCaptionPosition,
                                    TwkButtonState state, TwkBorders borders) {
  LayoutViewDrawRecordBorder(canvas, bounds, state, borders);
  canvas->FillRect(bounds, DefaultGroupColor());
}

void P::LayoutViewDrawRecordExpandButton(TwkCanvas* canvas, const TRect& bounds, TwkButtonState state,
                                         bool expanded) {
  DrawGroupExpandButton(canvas, bounds, expanded, state);
}
TRect P::LayoutViewGetPadding(TwkLayoutElement) { return TRect{0, 0, 0, 0}; }
TRect P::LayoutViewGetSpacing(TwkLayoutElement) { return TRect{0, 0, 0, 0}; }
Integer P::LayoutViewRecordCaptionTailSize(TwkGroupBoxCaptionPosition) { return 0; }
Integer P::ChartToolBoxDataLevelInfoBorderSize() { return 1; }

// --- footers

TwkBorders P::FooterBorders() { return wkAllBorders; }
Integer P::FooterBorderSize() { return 0; }
Integer P::FooterCellBorderSize() { return 0; }
Integer P::FooterCellOffset() { return 0; }
bool P::FooterDrawCellsFirst() { return true; }
TColor P::FooterSeparatorColor() { return clBtnShadow; }
Integer P::FooterSeparatorSize() { return 1; }

void P::DrawFooterPanel(TwkCanvas* canvas, const TRect& bounds, const TwkViewParams& viewParams,
                        TwkBorders borders) {
  canvas->SaveClipRegion();
  TScopeExit restore([&] { canvas->RestoreClipRegion(); });
  canvas->IntersectClipRect(bounds);
  DrawFooterContent(canvas, bounds, viewParams);
  DrawFooterBorderEx(canvas, bounds, borders);
}

void P::DrawFooterCell(TwkCanvas* canvas, const TRect& bounds, TAlignment alignmentHorz,
                       TwkAlignmentVert alignmentVert, bool multiLine, const String& text, TFont* font,
                       TColor textColor, TColor bkColor, const TwkDrawBackgroundEvent& onDrawBackground) {
  DrawFooterCellBorder(canvas, bounds);
  DrawFooterCellContent(canvas, bounds, alignmentHorz, alignmentVert, multiLine, text, font, textColor, bkColor,
                        onDrawBackground);
}

void P::DrawFooterCellContent(TwkCanvas* canvas, const TRect& bounds, TAlignment alignmentHorz,
                              TwkAlignmentVert alignmentVert, bool multiLine, const String& text, TFont* font,
                              TColor textColor, TColor bkColor, const TwkDrawBackgroundEvent& onDrawBackground) {
  DrawCellContent(canvas, FooterCellContentRect(bounds), FooterCellTextRect(bounds), wkbsDefault, alignmentHorz,
                  alignmentVert, multiLine, false, text, font, textColor, bkColor, onDrawBackground, true);
}

void P::DrawFooterBorder(TwkCanvas*, const TRect&) {}

void P::DrawFooterBorderEx(TwkCanvas* canvas, const TRect& r, TwkBorders) {
  DrawFooterSeparator(canvas, TRect{r.Left, r.Top, r.Right, r.Top + FooterSeparatorSize()});
  DrawFooterBorder(canvas, TRect{r.Left, r.Top + FooterSeparatorSize(), r.Right, r.Bottom});
}

void P::DrawFooterCellBorder(TwkCanvas*, const TRect&) {}

void P::DrawFooterContent(TwkCanvas* canvas, const TRect& r, const TwkViewParams& viewParams) {
  if (!IsEmptyRect(r)) FillWithViewParams(canvas, r, viewParams);
}

void P::DrawFooterSeparator(TwkCanvas* canvas, const TRect& r) { canvas->FillRect(r, FooterSeparatorColor()); }

// --- filter

void P::DrawFilterActivateButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state, bool checked) {
  DrawCheckButton(canvas, r, state, checked);
}

void P::DrawFilterCloseButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state) {
  DrawSmallButton(canvas, r, state);
  DrawButtonCross(canvas, r, ButtonSymbolColor(state, clDefault), ButtonSymbolState(state));
}

void P::DrawFilterDropDownButton(TwkCanvas*, const TRect&, TwkButtonState, bool) {}

void P::DrawFilterPanel(TwkCanvas* canvas, const TRect& r, bool transparent, TColor backgroundColor,
                        TBitmap* backgroundBitmap) {
  PaintBackgroundArea(canvas, r, backgroundBitmap, backgroundColor, transparent);
}

void P::DrawFilterSmartTag(TwkCanvas* canvas, const TRect& r, TwkFilterSmartTagState state, bool isFilterActive) {
  canvas->Brush()->SetStyle(bsClear);
  canvas->Pen()->SetColor(FilterSmartTagGlyphColor(state, isFilterActive));
  canvas->Rectangle(r);
  DrawFilterSmartTagGlyph(canvas, r, state, isFilterActive);
  canvas->Brush()->SetStyle(bsSolid);
}

TPoint P::FilterActivateButtonSize() { return TPoint{13, 13}; }
TPoint P::FilterCloseButtonSize() { return TPoint{16, 14}; }
TPoint P::FilterDropDownButtonSize() { return TPoint{15, 0}; }
TSize P::FilterSmartTagSize() { return TSize{10, 10}; }

// --- popup windows, hints and screen tips

void P::DrawEditPopupWindowBorder(TwkCanvas* canvas, TRect& r, TwkEditPopupBorderStyle borderStyle,
                                  bool clientEdge) {
  if (borderStyle == epbsSingle) canvas->FrameRect(r, clBtnText);
  if (borderStyle == epbsFrame3D || borderStyle == epbsFlat) {
    canvas->DrawEdge(r, false, true);
    r = InflatedBy(r, 1);
    canvas->DrawEdge(r, false, false);
    if (borderStyle == epbsFrame3D) {
      r = InflatedBy(r, 1);
      canvas->FrameRect(r, clientEdge ? clInactiveBorder : clBtnFace);
      r = InflatedBy(r, 1);
      if (clientEdge)
        canvas->FrameRect(r, clBtnFace);
      else
        canvas->DrawEdge(r, true, true);
    }
  }
  r = InflatedBy(r, 1);
}

void P::DrawWindowContent(TwkCanvas* canvas, const TRect& r) { canvas->FillRect(r, clBtnFace); }

Integer P::GetEditPopupWindowBorderWidth(TwkEditPopupBorderStyle style) {
  static const Integer kWidths[] = {0, 1, 4, 2};
  return kWidths[style];
}

Integer P::GetEditPopupWindowClientEdgeWidth(TwkEditPopupBorderStyle style) {
  static const Integer kWidths[] = {0, 2, 2, 1};
  return kWidths[style];
}

TwkPopupBorderStyle P::PopupBorderStyle() { return pbsUltraFlat; }
TColor P::GetHintBorderColor() { return clDefault; }

void P::DrawHintBackground(TwkCanvas* canvas, const TRect& r, TColor color) {
  canvas->FillRect(r, color == clDefault ? clInfoBk : color);
}

TColor P::ScreenTipGetDescriptionTextColor() { return clDefault; }
TColor P::ScreenTipGetTitleTextColor() { return clDefault; }
Integer P::ScreenTipGetFooterLineSize() { return 3; }

void P::ScreenTipDrawBackground(TwkCanvas* canvas, const TRect& r) {
  DrawHintBackground(canvas, InflatedBy(r, 1), clDefault);
  canvas->Pen()->SetColor(clWindowFrame);
  canvas->Brush()->SetStyle(bsClear);
  canvas->RoundRect(r, 2, 2);
  canvas->Brush()->SetStyle(bsSolid);
}

void P::ScreenTipDrawFooterLine(TwkCanvas* canvas, const TRect& r) {
  canvas->FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1}, clWindowFrame);
  canvas->FillRect(TRect{r.Left, r.Top + 1, r.Right, r.Top + 2}, clWhite);
}

Integer P::PopupPanelSize() {
  return std::max({GetSystemMetrics(SM_CYHSCROLL) + 3, SizeGripSize().cy + 4, SmallCloseButtonSize().cy + 6});
}

void P::CalculatePopupPanelClientRect(TRect& clientRect, TRect& panelRect, TRect& gripRect,
                                      TRect& closeButtonRect, TqmCorner corner, const TRect& borders,
                                      const TRect& panelBorders, Integer panelHeight, bool showCloseButton,
                                      bool showGripSize) {
  const bool top = corner == coTopLeft || corner == coTopRight;
  const bool right = corner == coTopRight || corner == coBottomRight;
  if (panelHeight == 0) panelHeight = PopupPanelSize();
  clientRect.Left += borders.Left;
  clientRect.Top += borders.Top;
  clientRect.Right -= borders.Right;
  clientRect.Bottom -= borders.Bottom;
  panelRect = clientRect;
  if (top) {
    panelRect.Bottom = panelRect.Top + panelHeight;
    clientRect.Top = panelRect.Bottom;
  } else {
    panelRect.Top = panelRect.Bottom - panelHeight;
    clientRect.Bottom = panelRect.Top;
  }
  gripRect = TRect{0, 0, 0, 0};
  if (showGripSize) {
    gripRect = panelRect;
    const TSize grip = SizeGripSize();
    if (right) {
      gripRect.Right -= 2;
      gripRect.Left = gripRect.Right - grip.cx;
    } else {
      gripRect.Left += 2;
      gripRect.Right = gripRect.Left + grip.cx;
    }
    if (top) {
      gripRect.Top += 2;
      gripRect.Bottom = gripRect.Top + grip.cy;
    } else {
      gripRect.Bottom -= 2;
      gripRect.Top = gripRect.Bottom - grip.cy;
    }
  }
  closeButtonRect = TRect{0, 0, 0, 0};
  if (showCloseButton) {
    TRect band{panelRect.Left + panelBorders.Left, panelRect.Top + panelBorders.Top,
               panelRect.Right - panelBorders.Right, panelRect.Bottom - panelBorders.Bottom};
    const Integer side = band.Bottom - band.Top;
    TRect square = right ? TRect{band.Left, band.Top, band.Left + side, band.Bottom}
                         : TRect{band.Right - side, band.Top, band.Right, band.Bottom};
    const TSize size = SmallCloseButtonSize();
    closeButtonRect.Left = (square.Left + square.Right - size.cx) / 2;
    closeButtonRect.Top = (square.Top + square.Bottom - size.cy) / 2;
    closeButtonRect.Right = closeButtonRect.Left + size.cx;
    closeButtonRect.Bottom = closeButtonRect.Top + size.cy;
  }
}

void P::DrawPopupNCPanel(HWND handle, bool mouseAboveCloseButton, bool closeButtonIsTracking, TqmCorner corner,
                         TRect closeButtonRect, TRect gripRect, TColor borderColor) {
  TwkPaintCanvas* canvas = wkGlobalPaintCanvas();
  if (!canvas) return;
  HDC dc = GetWindowDC(handle);
  TScopeExit release([&] { ReleaseDC(handle, dc); });
  canvas->BeginPaint(dc);
  TScopeExit end([&] { canvas->EndPaint(); });
  RECT windowRect{};
  GetWindowRect(handle, &windowRect);
  TRect window{windowRect.left, windowRect.top, windowRect.right, windowRect.bottom};
  const TPoint origin{window.Left, window.Top};
  window.Offset(-origin.X, -origin.Y);
  RECT clientRect{};
  GetClientRect(handle, &clientRect);
  TRect client{clientRect.left, clientRect.top, clientRect.right, clientRect.bottom};
  POINT clientOrigin{0, 0};
  ClientToScreen(handle, &clientOrigin);
  client.Offset(clientOrigin.x - origin.X, clientOrigin.y - origin.Y);
  const Integer border = client.Left;
  TRect band = InflatedBy(window, border);
  const bool top = corner == coTopLeft || corner == coTopRight;
  if (top)
    band.Bottom = client.Top;
  else
    band.Top = client.Bottom;
  closeButtonRect.Offset(-origin.X, -origin.Y);
  gripRect.Offset(-origin.X, -origin.Y);
  canvas->FrameRect(window, borderColor, border);
  TwkButtonState state = wkbsNormal;
  if (mouseAboveCloseButton && closeButtonIsTracking)
    state = wkbsPressed;
  else if (mouseAboveCloseButton || closeButtonIsTracking)
    state = wkbsHot;
  const TRect bandBorders = top ? TRect{0, 0, 0, 1} : TRect{0, 1, 0, 0};
  DrawPopupPanelBand(canvas, band, gripRect, closeButtonRect, corner, state, bandBorders, borderColor, true, true);
}

void P::DrawPopupPanelBand(TwkCanvas* canvas, const TRect& bounds, const TRect& gripRect,
                           const TRect& closeButtonRect, TqmCorner gripCorner, TwkButtonState closeButtonState,
                           const TRect& borders, TColor borderColor, bool showGripSize, bool showCloseButton) {
  const TRect inner{bounds.Left + borders.Left, bounds.Top + borders.Top, bounds.Right - borders.Right,
                    bounds.Bottom - borders.Bottom};
  canvas->SaveClipRegion();
  canvas->ExcludeClipRect(inner);
  canvas->FillRect(bounds, borderColor);
  canvas->RestoreClipRegion();
  if (showGripSize && !IsEmptyRect(gripRect)) {
    TOwned<TwkBitmap> bitmap(TwkBitmap::CreateSize(gripRect, pf32bit));
    DrawWindowContent(bitmap->wkCanvas(), bitmap->ClientRect());
    DrawSizeGrip(bitmap->wkCanvas(), bitmap->ClientRect(), clNone, gripCorner);
    canvas->Draw(gripRect.Left, gripRect.Top, bitmap.get());
    canvas->ExcludeClipRect(gripRect);
  }
  if (showCloseButton) {
    DrawWindowContent(canvas, closeButtonRect);
    DrawSmallCloseButton(canvas, closeButtonRect, closeButtonState);
    canvas->ExcludeClipRect(closeButtonRect);
  }
  DrawWindowContent(canvas, inner);
  canvas->ExcludeClipRect(bounds);
}

// --- tabs

void P::DrawTab(TwkCanvas*, const TRect&, TwkBorders, const String&, TwkButtonState, bool, TFont*, TColor, TColor,
                bool) {}
void P::DrawTabBorder(TwkCanvas*, TRect, TwkBorder, TwkBorders, bool) {}
void P::DrawTabsRoot(TwkCanvas*, const TRect&, TwkBorders, bool) {}
bool P::IsDrawTabImplemented(bool) { return false; }
bool P::IsTabHotTrack(bool) { return false; }
Integer P::TabBorderSize(bool) { return 0; }

// --- indicator

void P::DrawIndicatorCustomizationMark(TwkCanvas* canvas, const TRect& r, TColor color) {
  canvas->Pen()->SetColor(color);
  const Integer x = r.Left + 3;
  const Integer end = r.Left + 3 + (r.Right - r.Left - 6);
  const Integer y0 = (r.Top + r.Bottom - 9) / 2;
  for (Integer i = 0; i < 5; ++i) {
    const Integer y = y0 + 2 * i;
    if (i % 2 == 0) canvas->SetPixel(x, y, color);
    canvas->MoveTo(x + 2, y);
    canvas->LineTo(end, y);
  }
}

void P::DrawIndicatorImage(TwkCanvas* canvas, const TRect& r, TwkIndicatorKind kind) {
  TImageList* images = wkIndicatorImages();
  if (kind == ikNone || !images) return;
  canvas->DrawImage(images, (r.Left + r.Right - images->Width()) / 2, (r.Top + r.Bottom - images->Height()) / 2,
                    static_cast<Integer>(kind) - 1, true);
}

void P::DrawIndicatorItem(TwkCanvas* canvas, const TRect& r, TwkIndicatorKind kind, TColor color,
                          const TwkDrawBackgroundEvent& onDrawBackground) {
  DrawHeader(canvas, r, r, {}, HeaderBorders({nTop, nBottom}), wkbsNormal, taLeftJustify, vaTop, false, false,
             String(), nullptr, clNone, color, onDrawBackground, false, false);
  DrawIndicatorImage(canvas, r, kind);
}

void P::DrawIndicatorItemEx(TwkCanvas* canvas, const TRect& r, TwkIndicatorKind kind, TColor color,
                            const TwkDrawBackgroundEvent& onDrawBackground) {
  DrawHeaderEx(canvas, r, r, {}, wkAllBorders, wkbsNormal, taLeftJustify, vaTop, false, false, String(), nullptr,
               clNone, color, onDrawBackground);
  DrawIndicatorImage(canvas, r, kind);
}

bool P::IndicatorDrawItemsFirst() { return true; }

// --- scroll bars, size grip, slider and small buttons

Integer P::ScrollBarMinimalThumbSize(bool) { return 8; }

void P::DrawScrollBarBackground(TwkCanvas* canvas, const TRect& r, bool horizontal) {
  DrawScrollBarPart(canvas, horizontal, r, sbpPageUp, wkbsNormal);
}

void P::DrawScrollBarPart(TwkCanvas*, bool, TRect, TwkScrollBarPart, TwkButtonState) {}

TSize P::SizeGripSize() { return TSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)}; }

void P::DoDrawSizeGrip(TwkCanvas* canvas, const TRect& r) {
  RECT rect = ToRECT(r);
  DrawFrameControl(canvas->Handle(), &rect, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

namespace {
// Turns the grip's bitmap so that the corner lies bottom-right; the same
// turn again puts it back.
void TurnToCorner(TwkBitmap* bitmap, TqmCorner corner) {
  switch (corner) {
    case coBottomRight: break;
    case coTopRight: bitmap->Rotate(ra0, true); break;
    case coBottomLeft: bitmap->Rotate(ra180, true); break;
    case coTopLeft: bitmap->Rotate(ra180); break;
  }
}
}  // namespace

void P::DrawSizeGrip(TwkCanvas* canvas, const TRect& r, TColor backgroundColor, TqmCorner corner) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  TOwned<TwkBitmap> bitmap(TwkBitmap::CreateSize(r, pf32bit));
  if (backgroundColor == clNone)
    BitBlt(bitmap->Canvas()->Handle(), 0, 0, r.Right - r.Left, r.Bottom - r.Top, canvas->Handle(), r.Left, r.Top,
           SRCCOPY);
  else
    bitmap->wkCanvas()->FillRect(bitmap->ClientRect(), backgroundColor);
  TurnToCorner(bitmap.get(), corner);
  DoDrawSizeGrip(bitmap->wkCanvas(), bitmap->ClientRect());
  TurnToCorner(bitmap.get(), corner);
  canvas->Draw(r.Left, r.Top, bitmap.get());
}

TSize P::SliderButtonSize(TwkArrowDirection) { return SizeGripSize(); }

void P::DrawSliderButton(TwkCanvas* canvas, const TRect& r, TwkArrowDirection direction, TwkButtonState state) {
  DrawScrollBarPart(canvas, direction == adLeft || direction == adRight, r,
                    direction == adDown || direction == adRight ? sbpLineDown : sbpLineUp, state);
}

TSize P::SmallCloseButtonSize() { return TSize{14, 15}; }

void P::DrawSmallButton(TwkCanvas* canvas, TRect r, TwkButtonState state) {
  DrawButtonBorder(canvas, r, state);
  // The normal state's border, whatever the state: a small button keeps
  // its face where it is when it is pressed.
  r = InflatedBy(r, ButtonBorderSize(wkbsNormal));
  canvas->FillRect(r, ButtonColor(state));
}

void P::DrawSmallCloseButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state) {
  DrawFilterCloseButton(canvas, r, state);
}

TwkArrowDirection P::ScrollBarArrowDirection(bool horizontal, TwkScrollBarPart part) {
  if (horizontal) return part == sbpLineUp ? adLeft : adRight;
  return part == sbpLineUp ? adUp : adDown;
}

}  // namespace kit
