/*
 * Lays out and draws a tab control from fields that a test sets, so the results can be worked out
 * by hand. CalculateTabsPosition hands out the band: header buttons first, the rest to the tabs,
 * each as long as CalculateTabNormalWidth says. Paint recomputes only the page and draws tabs and
 * buttons at the bounds already stored in the view info, so the layout has to come first.
 */
#include "containers/TestPainter.h"

#include "containers/FakeTabControl.h"

using namespace containers;

namespace containers_test {

TwkPCPainterClass TwkPCTestPainter::PainterClass() const { return &wkPCTestPainterClass; }

// The lower bound matters as much as the upper one: a negative visible index would otherwise
// subscript the vector. With TabLengths {30, 50}, index 1 gives 50, while 2 and -1 give
// DefaultTabLength.
Integer TwkPCTestPainter::CalculateTabNormalWidth(TwkTabViewInfo* ATab) {
  const Integer i = ATab->VisibleIndex();
  return i >= 0 && i < static_cast<Integer>(TabLengths.size()) ? TabLengths[i] : DefaultTabLength;
}

bool TwkPCTestPainter::IsTabDrawnActive(Integer AVisibleIndex) {
  return ViewInfo()->MainTabVisibleIndex() == AVisibleIndex;
}

void TwkPCTestPainter::CalculateTabsPosition(TwkPCTabsPosition& APosition) {
  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  // Only the horizontal extent decides whether Band is set; its height is not looked at.
  const TRect band = Band.Right > Band.Left ? Band : viewInfo->GetControlBounds();
  const bool vertical = viewInfo->TabPosition() == tpLeft || viewInfo->TabPosition() == tpRight;
  APosition.ExtendedTabsRect = band;
  APosition.NormalTabsRect = band;
  APosition.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects = MinPartDistance;
  // The header buttons from the band's far end back, in their order.
  Integer end = vertical ? band.Bottom : band.Right;
  // Runs from the last button to the first, so they read in index order. In a band from 0 to 200,
  // widths 16 and 15 give 169 to 185 and 185 to 200.
  for (Integer i = viewInfo->NavigatorButtonCount() - 1; i >= 0; --i) {
    TwkPCCustomHeaderButtonViewInfo* button = viewInfo->GetNavigatorButtonInfos(i);
    const Integer w = button->GetWidth();
    if (vertical)
      button->SetBounds(TRect{band.Left, end - w, band.Left + viewInfo->HeaderButtonHeight(), end});
    else
      button->SetBounds(TRect{end - w, band.Top, end, band.Top + viewInfo->HeaderButtonHeight()});
    end -= w;
  }
  // What the buttons left over: 169 in that case, or the whole band without buttons.
  APosition.NormalRowWidth = end - (vertical ? band.Top : band.Left);
  (vertical ? APosition.NormalTabsRect.Bottom : APosition.NormalTabsRect.Right) = end;
  // Tabs are cut where the header begins.
  APosition.ExtendedTabsRect = APosition.NormalTabsRect;
}

void TwkPCTestPainter::Paint(kit::TwkCanvas* ACanvas) {
  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  ACanvas->FillRect(viewInfo->GetControlBounds(), clBtnFace);
  TRect page{};
  CalculatePageClientArea(page);
  ACanvas->FillRect(page, clWindow);
  ACanvas->FrameRect(page, clBtnShadow);
  for (Integer i = 0; i < viewInfo->TabsViewInfo()->ViewInfoCount(); ++i) {
    TwkTabViewInfo* tab = viewInfo->TabsViewInfo()->ViewInfo(i);
    const TRect r = tab->VisibleRect();
    // A tab without visible width gets neither box nor caption.
    if (r.Right <= r.Left) continue;
    ACanvas->FillRect(r, tab->IsMainTab() ? clWindow : clBtnFace);
    ACanvas->FrameRect(r, tab->IsMainTab() ? clHighlight : clBtnShadow);
    ACanvas->Font()->SetColor(tab->Enabled() ? clBtnText : clGrayText);
    TRect text = tab->TextRect();
    ACanvas->DrawTexT(tab->Caption(), text, kit::wktfSingleLine | kit::wktfEndEllipsis | kit::wktfCenterY);
  }
  for (Integer i = 0; i < viewInfo->NavigatorButtonCount(); ++i) {
    TwkPCCustomHeaderButtonViewInfo* button = viewInfo->GetNavigatorButtonInfos(i);
    ACanvas->FillRect(button->Bounds(), button->State() == nbsDisabled ? clBtnFace : clBtnHighlight);
    ACanvas->FrameRect(button->Bounds(), button->State() == nbsDisabled ? clBtnShadow : clBtnText);
  }
}

}  // namespace containers_test

QM_CLASS_IMPL(containers_test::TwkPCTestPainter)
QM_CLASS_IMPL(containers_test::TFakeController)
