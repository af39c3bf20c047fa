// The Buttons and FlatButtons painters: tabs drawn as push buttons, the
// active one pressed in.
#include "containers/PCPainters.h"
#include "kit/painters/LookAndFeelPainters.h"

namespace containers {

// ---------------------------------------------------------------------------
// Shared by both

void TwkPCButtonedPainter::PaintTabFocusRect(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TRect r = GetTabViewInfo(AVisibleIndex)->FullRect();
  r.Inflate(-1, -1);
  DrawTabFocusRect(ACanvas, AVisibleIndex, r);
}

Integer TwkPCButtonedPainter::GetHeaderButtonsAreaCrossOffset() {
  return ViewInfo()->Properties()->IsTabsContainer() ? 2 : 0;
}

Integer TwkPCButtonedPainter::GetHeaderButtonsAreaEndOffset() {
  return ViewInfo()->Properties()->IsTabsContainer() ? 2 : 0;
}

void TwkPCButtonedPainter::ShiftActiveContent(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) {
  if (!wkPCTabPressable(PainterClass()) || !IsTabDrawnActive(AVisibleIndex)) return;
  if (TabTextRotation() == kit::raPlus90) {
    --AStart;
    ++AEnd;
  } else {
    ++AStart;
    --AEnd;
  }
}

void TwkPCButtonedPainter::GetTabImageAloneOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) {
  TwkPCStandardPainter::GetTabImageAloneOffsets(AVisibleIndex, AStart, AEnd);
  ShiftActiveContent(AVisibleIndex, AStart, AEnd);
}

kit::TwkCustomLookAndFeelPainter* TwkPCButtonedPainter::GetCurrentLookAndFeelPainter() {
  return kit::wkLookAndFeelPaintersManager()->GetPainter(kit::lfsStandard);
}

TColor TwkPCButtonedPainter::GetTabBodyColor(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  if (tab->Tab() && tab->Tab()->Highlighted()) return HighlightTabBodyColor();
  const TColor color = QueryTabColor(AVisibleIndex);
  if (color != clDefault) return color;
  return tab->IsMainTab() ? clBtnHighlight : clBtnFace;
}

void TwkPCButtonedPainter::GetTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) {
  AStart = HasTabImages() ? 3 : 4;
  AEnd = 4;
  ShiftActiveContent(AVisibleIndex, AStart, AEnd);
  if (wkPCTabPressable(PainterClass()) && HasTabImages() && TabTextRotation() == kit::raPlus90) {
    ++AStart;
    --AEnd;
  }
}

void TwkPCButtonedPainter::GetTabRowsThickness(TRect& AMargins) {
  TwkPCStandardPainter::GetTabRowsThickness(AMargins);
  AMargins.Top += 2;
}

bool TwkPCButtonedPainter::IsTabDrawnActive(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  return !tab->IsTracking() && (tab->IsPressed() || tab->IsSelected() || tab->IsMainTab());
}

void TwkPCButtonedPainter::GetNavigatorButtonContentPosition(const TRect& ARect, TwkPCNavigatorButton AButton,
                                                             TPoint& APoint, TwkPCNavigatorButtonState AState) {
  if (GetHeaderHeightExcess() > 0)
    CenterNavigatorGlyph(ARect, AButton, APoint, AState);
  else
    APoint = GetNavigatorGlyphOffset3D(AButton);
}

// ---------------------------------------------------------------------------
// Buttons

bool TwkPCButtonsPainter::IsTabDrawnActive(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  return tab->IsTracking() || tab->IsPressed() || tab->IsSelected() || tab->IsMainTab();
}

void TwkPCButtonsPainter::PaintTabBody(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const TRect r = tab->FullRect();
  TRect r1 = r, r2 = r;
  r1.Inflate(-1, -1);
  r2.Inflate(-2, -2);
  if (tab->IsPressed() || tab->IsSelected() || tab->IsMainTab() || tab->IsTracking()) {
    ACanvas->DrawComplexFrame(r, cl3DDkShadow, clBtnHighlight);
    ACanvas->DrawComplexFrame(r1, clBtnShadow, cl3DLight);
  } else {
    ACanvas->DrawComplexFrame(r, clBtnHighlight, cl3DDkShadow);
    ACanvas->DrawComplexFrame(r1, cl3DLight, clBtnShadow);
  }
  ACanvas->FillRect(r2, GetTabBodyColor(AVisibleIndex));
}

// ---------------------------------------------------------------------------
// FlatButtons

void TwkPCFlatButtonsPainter::PaintTabBody(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  TRect r = tab->FullRect();
  Integer b = 0;
  if (!tab->IsTracking() && (tab->IsPressed() || tab->IsSelected() || tab->IsMainTab())) {
    DrawButton3DFrame(ACanvas, r, false, true);
    b = 2;
  } else if (tab->IsHotTrack() || tab->IsTracking()) {
    ACanvas->DrawComplexFrame(r, clBtnHighlight, clBtnShadow);
    b = 1;
  }
  r.Inflate(-b, -b);
  ACanvas->FillRect(r, GetTabBodyColor(AVisibleIndex));
}

void TwkPCFlatButtonsPainter::PaintTabClipped(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkPCButtonedPainter::PaintTabClipped(ACanvas, AVisibleIndex);
  DrawTabSeparator(ACanvas, AVisibleIndex);
}

void TwkPCFlatButtonsPainter::DrawTabSeparator(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  Integer first = 0, last = -1;
  vi->InitializeVisibleTabRange(first, last);
  const bool sideways = TabsSideways();
  bool follows = false;
  if (!vi->ActuallyRotate()) {
    follows = AVisibleIndex < last && GetTabViewInfo(AVisibleIndex + 1)->VisibleRow() == tab->VisibleRow();
  } else if (vi->RowCount() > 1 && tab->VisibleRow() < vi->RowCount() - 1) {
    const Integer start = sideways ? tab->FullRect().Top : tab->FullRect().Left;
    for (Integer i = first; i <= last && !follows; ++i) {
      TwkTabViewInfo* other = GetTabViewInfo(i);
      follows = other->VisibleRow() == tab->VisibleRow() + 1 &&
                (sideways ? other->FullRect().Top : other->FullRect().Left) == start;
    }
  }
  if (!follows) return;
  Integer spacing = 0, across = 0;
  TwkPCStandardPainter::GetTabsSpacing(spacing, across);
  const Integer g = (spacing - 2) / 2;
  const TRect full = tab->FullRect();
  // Vertical text: the etched lines run across below the tab.
  const bool verticalText = vi->IsVerticalText();
  TRect r{};
  if (verticalText)
    r = vi->IsBottomToTopAlignment() ? TRect{full.Left, full.Top - spacing, full.Right, full.Top}
                                     : TRect{full.Left, full.Bottom, full.Right, full.Bottom + spacing};
  else
    r = vi->IsRightToLeftAlignment() ? TRect{full.Left - spacing, full.Top, full.Left, full.Bottom}
                                     : TRect{full.Right, full.Top, full.Right + spacing, full.Bottom};
  if (!BeginClipToRect(ACanvas, r, true)) return;
  TRect band{};
  if (verticalText) {
    const Integer y = r.Top + g;
    const TPoint shadow[2] = {{r.Left + 1, y}, {r.Right - 2, y}};
    const TPoint light[2] = {{r.Left + 1, y + 1}, {r.Right - 2, y + 1}};
    DrawPolylineWithLastPoint(shadow, 1, ACanvas, clBtnShadow);
    DrawPolylineWithLastPoint(light, 1, ACanvas, clBtnHighlight);
    band = TRect{r.Left + 1, y, r.Right - 1, y + 2};
  } else {
    const Integer x = r.Left + g;
    const TPoint shadow[2] = {{x, r.Top + 1}, {x, r.Bottom - 2}};
    const TPoint light[2] = {{x + 1, r.Top + 1}, {x + 1, r.Bottom - 2}};
    DrawPolylineWithLastPoint(shadow, 1, ACanvas, clBtnShadow);
    DrawPolylineWithLastPoint(light, 1, ACanvas, clBtnHighlight);
    band = TRect{x, r.Top + 1, x + 2, r.Bottom - 1};
  }
  ACanvas->ExcludeClipRect(band);
  ACanvas->FillRect(r, vi->GetColor());
  EndClipToRect(ACanvas);
  ACanvas->ExcludeClipRect(r);
}

// ---------------------------------------------------------------------------
// Class records

namespace {

TwkPCCustomPainter* CreateButtonsPainter(IwkTabControl* AParent) {
  return NewObject<TwkPCButtonsPainter>(AParent->ControlViewInfo());
}
TwkPCCustomPainter* CreateFlatButtonsPainter(IwkTabControl* AParent) {
  return NewObject<TwkPCFlatButtonsPainter>(AParent->ControlViewInfo());
}
TwkPCStandardStyle ButtonsStandardStyle() { return tsButtons; }
TwkPCStandardStyle FlatButtonsStandardStyle() { return tsFlatButtons; }
TwkPCStyleID ButtonsStyleID() { return 2; }
TwkPCStyleID FlatButtonsStyleID() { return 3; }
String ButtonsStyleName() { return u"Buttons"; }
String FlatButtonsStyleName() { return u"FlatButtons"; }
bool AnswerTrue() { return true; }
bool AnswerFalse() { return false; }

}  // namespace

// The button styles' table column: pressable tabs, multi-selection, and a
// main tab that is not bound to the page.
const TwkPCPainterClassRecord wkPCButtonedPainterClass = {
    &wkPCStandardPainterClass, u"TwkPCButtonedPainter", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, &AnswerFalse, &AnswerTrue, nullptr, &AnswerTrue};

const TwkPCPainterClassRecord wkPCButtonsPainterClass = {
    &wkPCButtonedPainterClass, u"TwkPCButtonsPainter", &CreateButtonsPainter, nullptr, &ButtonsStandardStyle,
    &ButtonsStyleID, &ButtonsStyleName, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

const TwkPCPainterClassRecord wkPCFlatButtonsPainterClass = {
    &wkPCButtonedPainterClass, u"TwkPCFlatButtonsPainter", &CreateFlatButtonsPainter, nullptr,
    &FlatButtonsStandardStyle, &FlatButtonsStyleID, &FlatButtonsStyleName, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr};

TwkPCPainterClass TwkPCButtonsPainter::PainterClass() const { return &wkPCButtonsPainterClass; }
TwkPCPainterClass TwkPCFlatButtonsPainter::PainterClass() const { return &wkPCFlatButtonsPainterClass; }

}  // namespace containers

QM_CLASS_IMPL(containers::TwkPCButtonedPainter)
QM_CLASS_IMPL(containers::TwkPCButtonsPainter)
QM_CLASS_IMPL(containers::TwkPCFlatButtonsPainter)
