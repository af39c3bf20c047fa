// The ExtraFlat and UltraFlat painters: flat tab cells on a band per row,
// rows parted by three lines, the page framed by one line open towards the
// tabs, and the main tab joined to the page by a strip in its colour.
#include <algorithm>
#include <vector>

#include "containers/PCPainters.h"
#include "containers/internal/PCPainters.h"
#include "kit/core/Office11.h"
#include "kit/core/LookAndFeels.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/ScopeGuard.h"

namespace containers {

using containers_detail::TwkPCRowRange;
using containers_detail::VisibleRowRanges;

namespace {

// The codes follow the field order of TRect. They serve as case labels in DrawFrameSides and as
// entries of the side tables, so the order of a table decides the order in which its lines are
// drawn.
constexpr Integer sLeft = 0, sTop = 1, sRight = 2, sBottom = 3;

// Zero and negative extents both count as empty, so a rectangle turned inside out by shrinking is
// treated like one that was never set.
bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// The side of a tab position that faces the page, as a side code.
Integer PageSide(TwkTabPosition APosition) {
  // The default branch stands for tpRight, whose page lies to the left of the tabs.
  switch (APosition) {
    case tpTop: return sBottom;
    case tpBottom: return sTop;
    case tpLeft: return sRight;
    default: return sLeft;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Lines

void TwkPCExtraFlatPainter::DrawFrameSides(kit::TwkCanvas* ACanvas, TRect& ARect, const Integer* ASides,
                                           const TColor* AColors, Integer ACount, bool AClipOut) {
  // Each side is a strip one pixel wide, and ARect shrinks by it at once, so the next side starts
  // inside the last one and a corner pixel belongs to the side drawn first. With {0, 0, 10, 5} and
  // the sides left, top, the left line fills {0, 0, 1, 5}, then the top line fills {1, 0, 10, 1},
  // and the caller gets back {1, 1, 10, 5}. Naming the same side again stacks a second line inside
  // the first.
  const TRect initial = ARect;
  for (Integer i = 0; i < ACount; ++i) {
    TRect& r = ARect;
    switch (ASides[i]) {
      case sLeft: ACanvas->FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, AColors[i]); ++r.Left; break;
      case sTop: ACanvas->FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1}, AColors[i]); ++r.Top; break;
      case sRight: ACanvas->FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, AColors[i]); --r.Right; break;
      case sBottom: ACanvas->FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, AColors[i]); --r.Bottom; break;
    }
  }
  // On request the ring between the rectangle as it came in and what is left of it is taken out of
  // the clip region, so later fills cannot cover the lines.
  if (!AClipOut) return;
  TOwned<kit::TwkRegion> ring(NewObject<kit::TwkRegion>(initial));
  ring->Combine(NewObject<kit::TwkRegion>(ARect), kit::rgoSubtract);
  ACanvas->SetClipRegion(ring.release(), kit::rgoSubtract);
}

// Left and top lines take the light colour, right and bottom lines the dark one, whatever the tab
// position. With hidden tabs there is no side to leave open, so all four are drawn.
void TwkPCExtraFlatPainter::DrawPageFrameLines(kit::TwkCanvas* ACanvas, TColor ALightColor, TColor ADarkColor) {
  TRect r{};
  CalculatePageFrameArea(r);
  if (!ViewInfo()->IsTabsVisible()) {
    static constexpr Integer Sides[4] = {sLeft, sTop, sRight, sBottom};
    const TColor colors[4] = {ALightColor, ALightColor, ADarkColor, ADarkColor};
    DrawFrameSides(ACanvas, r, Sides, colors, 4, false);
    return;
  }
  // The side next to the tabs is left open.
  static constexpr Integer Sides[4][3] = {
      {sRight, sBottom, sLeft}, {sRight, sTop, sLeft}, {sBottom, sRight, sTop}, {sBottom, sLeft, sTop}};
  // The rows of both tables are indexed by TwkTabPosition and rely on the order tpTop, tpBottom,
  // tpLeft, tpRight. Each colour belongs to the side at the same place in Sides, so the two tables
  // have to be changed together.
  const TColor colors[4][3] = {{ADarkColor, ADarkColor, ALightColor},
                               {ADarkColor, ALightColor, ALightColor},
                               {ADarkColor, ADarkColor, ALightColor},
                               {ADarkColor, ALightColor, ALightColor}};
  const TwkTabPosition p = ViewInfo()->TabPosition();
  DrawFrameSides(ACanvas, r, Sides[p], colors[p], 3, false);
}

// The dark colour comes before the light one here, the reverse of DrawPageFrameLines. Three sides
// are drawn, the one facing the page stays open, and ARect comes back without the lines, ready for
// the face to be filled.
void TwkPCExtraFlatPainter::DrawMainTabEdgeLines(kit::TwkCanvas* ACanvas, TRect& ARect, TColor ADarkColor,
                                                 TColor ALightColor) {
  const Integer main = ViewInfo()->MainTabVisibleIndex();
  // The main tab's own painting position decides. The control's position stands in when no main
  // tab is visible, which is also why the index is tested before it is used.
  const TwkTabPosition p = main >= 0 ? GetTabViewInfo(main)->PaintingPosition() : ViewInfo()->TabPosition();
  // Kept before DrawFrameSides moves the edges of ARect, as two of the cases still need the outer
  // corner afterwards.
  const TPoint corner = ARect.TopLeft();
  switch (p) {
    case tpTop: {
      static constexpr Integer Sides[3] = {sLeft, sTop, sRight};
      const TColor colors[3] = {ALightColor, ALightColor, ADarkColor};
      DrawFrameSides(ACanvas, ARect, Sides, colors, 3, false);
      break;
    }
    case tpBottom: {
      static constexpr Integer Sides[3] = {sLeft, sBottom, sRight};
      const TColor colors[3] = {ALightColor, ADarkColor, ADarkColor};
      DrawFrameSides(ACanvas, ARect, Sides, colors, 3, false);
      // The light left line was drawn first and runs the full height, so its top pixel, the one at
      // the page, has to be recoloured after the lines are in place.
      ACanvas->SetPixel(corner.X, corner.Y, ADarkColor);
      break;
    }
    case tpLeft: {
      static constexpr Integer Sides[3] = {sTop, sLeft, sBottom};
      const TColor colors[3] = {ALightColor, ALightColor, ADarkColor};
      DrawFrameSides(ACanvas, ARect, Sides, colors, 3, false);
      break;
    }
    case tpRight: {
      static constexpr Integer Sides[3] = {sTop, sRight, sBottom};
      const TColor colors[3] = {ALightColor, ADarkColor, ADarkColor};
      DrawFrameSides(ACanvas, ARect, Sides, colors, 3, false);
      // Here the light top line owns the corner, and its left end is the pixel that touches the
      // page.
      ACanvas->SetPixel(corner.X, corner.Y, ADarkColor);
      break;
    }
  }
}

// All lines lie on the page side, stacked inwards: AColors[0] is the line nearest the page and the
// last entry the one nearest the tabs. AColors must hold at least GetRowSeparatorWidth() entries,
// since that many are read. ARect comes back without the lines, and a width of zero leaves it
// unchanged.
void TwkPCExtraFlatPainter::DrawRowSeparatorLines(kit::TwkCanvas* ACanvas, TRect& ARect, const TColor* AColors) {
  const Integer n = GetRowSeparatorWidth();
  std::vector<Integer> sides(n, PageSide(ViewInfo()->TabPosition()));
  DrawFrameSides(ACanvas, ARect, sides.data(), AColors, n, false);
}

// A visible main tab settles the answer by its own row. Without one the position decides: rows
// count from the top or left, so for tpTop with three rows it is row 2, and for tpBottom it is row
// 0.
bool TwkPCExtraFlatPainter::IsRowNextToPage(Integer ARow) {
  const Integer main = ViewInfo()->MainTabVisibleIndex();
  if (main >= 0) return GetTabViewInfo(main)->VisibleRow() == ARow;
  const TwkTabPosition p = ViewInfo()->TabPosition();
  return p == tpBottom || p == tpRight ? ARow == 0 : ARow == ViewInfo()->RowCount() - 1;
}

// ---------------------------------------------------------------------------
// Colours and metrics

TColor TwkPCExtraFlatPainter::GetInactiveTabColor() {
  // A control that is only a tabs container has its inactive tabs in its own colour, while one
  // with pages uses the light button face. Navigator buttons at rest and the row band take this
  // colour too, so they blend with the tabs.
  return ViewInfo()->Properties()->IsTabsContainer() ? ViewInfo()->GetColor() : wkPCLightButtonFaceColor();
}

TColor TwkPCExtraFlatPainter::GetTabBodyColor(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  // The order of the tests is the order of precedence: highlighting beats the tab's own colour,
  // and that beats the defaults. A view info may have no tab behind it, hence the test of Tab()
  // first.
  if (tab->Tab() && tab->Tab()->Highlighted()) return HighlightTabBodyColor();
  const TColor color = QueryTabColor(AVisibleIndex);
  if (color != clDefault) return color;
  if (tab->IsMainTab()) return clBtnFace;
  return ViewInfo()->Properties()->IsTabsContainer() ? ViewInfo()->GetColor() : wkPCLightButtonFaceColor();
}

// This colour also fills the strip between tab and page, so it has to follow the main tab's own
// colour for the two to look joined. clDefault means that the tab sets none.
TColor TwkPCExtraFlatPainter::GetMainTabColor() {
  const Integer main = ViewInfo()->MainTabVisibleIndex();
  if (main < 0) return clBtnFace;
  const TColor color = QueryTabColor(main);
  return color == clDefault ? clBtnFace : color;
}

TColor TwkPCExtraFlatPainter::GetDefaultPageColor() {
  // Without a page the area takes the control's background.
  return IsPageShown() ? TwkPCStandardPainter::GetDefaultPageColor() : GetBackgroundColor();
}

TColor TwkPCExtraFlatPainter::GetNavigatorButtonColor(TwkPCNavigatorButtonState AState) {
  return AState == nbsPressed || AState == nbsHotTrack ? clBtnFace : GetInactiveTabColor();
}

TColor TwkPCExtraFlatPainter::GetNavigatorButtonContentColor(TwkPCNavigatorButtonState AState) {
  // A disabled control greys the glyphs of all its buttons, whatever state the single button
  // reports.
  if (ViewInfo()->IControl()->ControlEnabled() && AState != nbsDisabled)
    return AState == nbsPressed ? clBtnHighlight : clBtnText;
  return clBtnShadow;
}

void TwkPCExtraFlatPainter::GetNavigatorButtonContentParams(TwkPCNavigatorButton AButton,
                                                            TwkPCNavigatorButtonState AState,
                                                            TwkPCNavigatorButtonContentParams& AParams) {
  TwkPCStandardPainter::GetNavigatorButtonContentParams(AButton, AState, AParams);
  // The base has filled the record by now, so these lines replace its answers. Enabled is set in
  // every state, and a disabled button is marked through LightStyle instead, which also swaps in
  // the light brush.
  AParams.Enabled = true;
  AParams.LightStyle = AButton == nbClose || !ViewInfo()->IControl()->ControlEnabled() || AState == nbsDisabled;
  if (AParams.LightStyle) AParams.BrushColor = wkPCLightButtonFaceColor();
}

void TwkPCExtraFlatPainter::GetNavigatorButtonContentPosition(const TRect& ARect, TwkPCNavigatorButton AButton,
                                                              TPoint& APoint, TwkPCNavigatorButtonState AState) {
  // Up to a height of 13 the glyph positions are fixed offsets that do not depend on ARect. Higher
  // buttons have room to spare, so the glyph is centred.
  if (ViewInfo()->HeaderButtonHeight() > 13) {
    CenterNavigatorGlyph(ARect, AButton, APoint, AState);
    return;
  }
  // For sideways tabs the two coordinates trade places, except for nbGoDialog, whose glyph stays
  // upright and moves down one pixel while pressed.
  const bool sideways = TabsSideways();
  switch (AButton) {
    case nbTopLeft: APoint = sideways ? TPoint{2, 5} : TPoint{5, 2}; break;
    case nbBottomRight: APoint = sideways ? TPoint{2, 3} : TPoint{3, 2}; break;
    case nbGoDialog: APoint = AState == nbsPressed ? TPoint{3, 5} : TPoint{3, 4}; break;
    case nbClose: APoint = sideways ? TPoint{3, 2} : TPoint{2, 3}; break;
  }
}

// The dialog button sits flush against a neighbour unless that neighbour is the close button. So
// nbGoDialog beside nbBottomRight gives 0, beside nbClose gives 3, and two buttons without
// nbGoDialog also get 3.
Integer TwkPCExtraFlatPainter::NavigatorButtonSpacing(TwkPCNavigatorButton AButton1, TwkPCNavigatorButton AButton2) {
  const bool goDialog = AButton1 == nbGoDialog || AButton2 == nbGoDialog;
  const bool close = AButton1 == nbClose || AButton2 == nbClose;
  return goDialog && !close ? 0 : 3;
}

Integer TwkPCExtraFlatPainter::GetHeaderButtonsAreaEndOffset() {
  return IsPageFramed() ? GetPageFrameWidth() + 1 : 1;
}

Integer TwkPCExtraFlatPainter::CalculateTabNormalWidth(TwkTabViewInfo* ATabViewInfo) {
  // The tab's minimum width is a lower bound; a wider content width from the base wins.
  return std::max(TwkPCStandardPainter::CalculateTabNormalWidth(ATabViewInfo),
                  GetTabMinWidth(ATabViewInfo->VisibleIndex()));
}

void TwkPCExtraFlatPainter::GetTabFullRectOffsets(Integer AVisibleIndex, TRect& AMargins) {
  AMargins = GetTabViewInfo(AVisibleIndex)->IsMainTab() ? TRect{-1, -1, 1, 1} : TRect{};
}

void TwkPCExtraFlatPainter::GetTabContentOffsets(Integer AVisibleIndex, TRect& AMargins) {
  TwkPCStandardPainter::GetTabContentOffsets(AVisibleIndex, AMargins);
  ++AMargins.Left;
}

void TwkPCExtraFlatPainter::GetPageClientOffsets(TRect& AMargins) {
  TwkPCStandardPainter::GetPageClientOffsets(AMargins);
  // The two pixels are the strip that CalculateTabsPageGapRect hands out for filling, so the 2 has
  // to agree with the one there. Top means the side next to the tabs. With a shown frame
  // AdjustPageClientOffsets takes one of them back, which leaves a net gain of 1 instead of 2.
  if (ViewInfo()->IsTabsVisible()) AMargins.Top += 2;
  AdjustPageClientOffsets(AMargins);
}

void TwkPCExtraFlatPainter::AdjustPageClientOffsets(TRect& AOffsets) {
  if (IsFrameShown() && ViewInfo()->IsTabsVisible()) --AOffsets.Top;
}

void TwkPCExtraFlatPainter::GetTabImageMargins(Integer AVisibleIndex, TRect& AMargins) {
  AMargins = GetTabViewInfo(AVisibleIndex)->IsMainTab() ? TRect{3, 0, 0, 0} : TRect{2, 0, 0, 0};
}

void TwkPCExtraFlatPainter::GetTabTextMargins(Integer AVisibleIndex, TRect& AMargins) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const bool main = tab->IsMainTab();
  AMargins = main ? TRect{6, 2, 3, 0} : TRect{5, 2, 3, 0};
  // Text turned by 180 degrees gets no vertical margins, so the 2 pixels on top do not end up on
  // the wrong side.
  if (tab->GetRelativeTextRotationAngle() == kit::ra180) AMargins.Top = AMargins.Bottom = 0;
  // With an image the text of both kinds of tab starts at the same margin: 6 + 1 for the main tab
  // and 5 + 2 for the others, 7 each.
  if (QueryRotatedTabImageSize().cx > 0) AMargins.Left += main ? 1 : 2;
}

void TwkPCExtraFlatPainter::GetTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) {
  AStart = AEnd = GetTabViewInfo(AVisibleIndex)->IsMainTab() ? 3 : 2;
}

void TwkPCExtraFlatPainter::GetTabsSpacing(Integer& ADW, Integer& ADH) {
  ADW = GetTabSeparatorWidth();
  // The 3 pixels on top of the separator lines are the same 3 by which CalculateRowRect extends a
  // row away from the page and which CalculateTabsPosition puts into the distance between the two
  // tab areas. Changing one of them alone opens gaps or overlaps between rows.
  ADH = GetRowSeparatorWidth() + 3;
  if (ViewInfo()->ActuallyRotate()) std::swap(ADW, ADH);
}

Integer TwkPCExtraFlatPainter::CalculateTabNormalHeight() {
  Integer h = std::max(GetTabContentHeight(), 17);
  const Integer imageHeight = QueryTabImageSize().cy;
  // A rotated tab is made one pixel higher when the space left over by the image is odd, so that
  // the image can be centred exactly: a height of 20 with an image of 15 leaves 5, so the height
  // becomes 21.
  if (ViewInfo()->ActuallyRotate() && imageHeight > 0 && (h - imageHeight) % 2 != 0) ++h;
  // The default height counts only when it still gives at least 17 after the deduction and exceeds
  // what the content needs. A default of 24 raises 17 to 20; a default of 20 gives 16 and is
  // ignored.
  const Integer d = ViewInfo()->TabsViewInfo()->GetTabDefaultHeight() - 4;
  if (d >= 17 && d > h) h = d;
  if (ViewInfo()->HasTabButtons()) h = std::max(h, GetTabHeightForButtons(-1));
  return h;
}

void TwkPCExtraFlatPainter::GetTabRowsThickness(TRect& AMargins) {
  TwkPCStandardPainter::GetTabRowsThickness(AMargins);
  if (ViewInfo()->IsTabsOnBothSides()) AMargins.Bottom += 3;
}

void TwkPCExtraFlatPainter::CalculateTabsPosition(TwkPCTabsPosition& APosition) {
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  const Integer w = GetHeaderButtonsAreaWidth();
  // The margins are written as if the tabs were on top, with Top the outer side and Bottom the
  // page side; wkPCDeflateRectByTabMargins turns them for the real position.
  TRect m{6, 3, 6, 0};
  if (IsPageFramed()) {
    m.Top += GetPageFrameWidth();
    m.Bottom += GetPageFrameWidth();
  }
  m.Top += GetHeaderHeightExcess();
  const TwkTabPosition tp = vi->TabPosition();
  const bool sideways = TabsSideways();
  TRect normal = wkPCDeflateRectByTabMargins(vi->GetControlBounds(), m, tp);
  const Integer length = sideways ? vi->Height() : vi->Width();
  // The 12 is the left and the right margin of 6 taken together. At a width of 200 with 40 for the
  // header buttons the row gets 148, the same length that is left in the normal rectangle once the
  // buttons are taken off below.
  APosition.NormalRowWidth = length - w - 12;
  const TwkPCNavigatorPosition np = vi->Properties()->NavigatorPosition();
  // The buttons' width is cut from the end of the row at which the navigator stands, so only one
  // of the four edges moves. For sideways tabs the row runs vertically and only the top or bottom
  // part of the position matters.
  if (sideways) {
    if (np == npLeftBottom || np == npRightBottom)
      normal.Bottom -= w;
    else
      normal.Top += w;
  } else if (np == npRightTop || np == npRightBottom) {
    normal.Right -= w;
  } else {
    normal.Left += w;
  }
  APosition.NormalTabsRect = normal;
  // Grown by one pixel on the three sides away from the page, with the page side left as it is.
  APosition.ExtendedTabsRect = wkPCDeflateRectByTabMargins(normal, TRect{-1, -1, -1, 0}, tp);
  APosition.ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset = tp == tpTop || tp == tpLeft ? 1 : 0;
  APosition.ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset = tp == tpBottom || tp == tpRight ? -1 : 0;
  APosition.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects = GetRowSeparatorWidth() + 3 - 1;
  CalculateHeaderButtonBounds();
}

// ---------------------------------------------------------------------------
// Painting

void TwkPCExtraFlatPainter::DrawButtonBorder(kit::TwkCanvas* ACanvas, TRect& ARect, TwkPCNavigatorButtonState AState) {
  // At rest no border is drawn and ARect keeps its size, so the face then covers the whole button.
  // A pressed or hot button gives up one pixel on each side.
  if (AState != nbsPressed && AState != nbsHotTrack) return;
  DrawButton3DFrame(ACanvas, ARect, true, AState == nbsPressed);
  ARect.Inflate(-1, -1);
}

void TwkPCExtraFlatPainter::CalculateTabsPageGapRect(TRect& ARect) {
  // Cleared first, so that hidden tabs yield an empty rectangle; TabStateChanged relies on this to
  // know that there is nothing to invalidate.
  ARect = TRect{};
  if (!ViewInfo()->IsTabsVisible()) return;
  TRect page{};
  CalculatePageClientArea(page);
  const TwkTabPosition tp = ViewInfo()->TabPosition();
  // The page is grown by 2 towards the tabs, and the switch then cuts off the page itself. For
  // tpTop and a page of {4, 30, 196, 150} the grown top is 28 and the strip becomes {4, 28, 196,
  // 30}.
  const TRect grown = wkPCDeflateRectByTabMargins(page, TRect{0, -2, 0, 0}, tp);
  ARect = grown;
  switch (tp) {
    case tpTop: ARect.Bottom = page.Top; break;
    case tpBottom: ARect.Top = page.Bottom; break;
    case tpLeft: ARect.Right = page.Left; break;
    case tpRight: ARect.Left = page.Right; break;
  }
}

void TwkPCExtraFlatPainter::FillTabsPageGap(kit::TwkCanvas* ACanvas) {
  if (!ViewInfo()->IsTabsVisible()) return;
  TRect gap{};
  CalculateTabsPageGapRect(gap);
  ACanvas->FillRect(gap, GetMainTabColor());
}

void TwkPCExtraFlatPainter::PaintPageClientArea(kit::TwkCanvas* ACanvas) {
  FillTabsPageGap(ACanvas);
  TwkPCStandardPainter::PaintPageClientArea(ACanvas);
}

void TwkPCExtraFlatPainter::DrawPageFrame(kit::TwkCanvas* ACanvas) {
  DrawPageFrameLines(ACanvas, clBtnHighlight, clBtnShadow);
}

void TwkPCExtraFlatPainter::PaintMainTabEdges(kit::TwkCanvas* ACanvas, TRect& ARect) {
  DrawMainTabEdgeLines(ACanvas, ARect, clBlack, clWhite);
}

void TwkPCExtraFlatPainter::PaintTabFace(kit::TwkCanvas* ACanvas, TRect& ARect, Integer AVisibleIndex) {
  // An index of -1 stands for the row band, which belongs to no tab. An inactive tab gets a
  // one-pixel rim in the inactive colour, so a colour of its own stays inset from its neighbours;
  // the band and the main tab are filled to the edge.
  if (AVisibleIndex != -1 && !GetTabViewInfo(AVisibleIndex)->IsMainTab()) {
    ACanvas->FrameRect(ARect, GetInactiveTabColor());
    ARect.Inflate(-1, -1);
  }
  ACanvas->FillRect(ARect, AVisibleIndex == -1 ? GetInactiveTabColor() : GetTabBodyColor(AVisibleIndex));
}

void TwkPCExtraFlatPainter::PaintTabBody(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TRect r = GetTabViewInfo(AVisibleIndex)->FullRect();
  // The edge lines come first because they shrink r, and the face then fills only what lies inside
  // them.
  if (GetTabViewInfo(AVisibleIndex)->IsMainTab()) PaintMainTabEdges(ACanvas, r);
  // A transparent tab is left unfilled here and gets its face from the row band that PaintTabs
  // draws afterwards.
  if (!IsTabTransparent(AVisibleIndex)) PaintTabFace(ACanvas, r, AVisibleIndex);
}

void TwkPCExtraFlatPainter::PaintTabSeparator(kit::TwkCanvas* ACanvas, const TRect& ARect) {
  ACanvas->FillRect(ARect, clBtnShadow);
  // The row band is painted after the separators and would cover them if they stayed in the clip
  // region.
  ACanvas->ExcludeClipRect(ARect);
}

void TwkPCExtraFlatPainter::PaintRowSeparator(kit::TwkCanvas* ACanvas, TRect& ARect, Integer) {
  const TwkTabPosition tp = ViewInfo()->TabPosition();
  // One colour per separator line, read from the page outwards, so the third is the line that
  // touches the tabs. The array holds three entries, which limits GetRowSeparatorWidth() to 3
  // here.
  const TColor colors[3] = {clBtnFace, clBtnFace, tp == tpTop || tp == tpLeft ? clWhite : clBlack};
  DrawRowSeparatorLines(ACanvas, ARect, colors);
}

void TwkPCExtraFlatPainter::CalculateRowRect(Integer AVisibleIndex, bool AForRow, TRect& ARect) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  if (AForRow || !tab->IsMainTab()) {
    // For a row the normal rectangle is used even for the main tab, so each tab of the row gives
    // the same thickness. Negative margins grow it: with no excess height, a separator of 3 and
    // tpTop, a tab from 10 to 27 gives a row from 7 to 30.
    const Integer away = GetHeaderHeightExcess() + 3;
    ARect = wkPCDeflateRectByTabMargins(tab->NormalRect(), TRect{0, -away, 0, -GetRowSeparatorWidth()},
                                        tab->PaintingPosition());
  } else {
    // The main tab on its own is its full rectangle without the three edge lines; the page side
    // has none and stays.
    ARect = wkPCDeflateRectByTabMargins(tab->FullRect(), TRect{1, 1, 1, 0}, tab->PaintingPosition());
  }
}

// Only the thickness is taken from the first tab. The extent along the row is replaced by that of
// the control, less one pixel at both ends when a frame runs there.
TRect TwkPCExtraFlatPainter::CalculateRowBandRect(Integer AFirstVisibleIndex) {
  TRect r{};
  CalculateRowRect(AFirstVisibleIndex, true, r);
  const Integer inset = IsPageFramed() ? 1 : 0;
  if (TabsSideways()) {
    r.Top = inset;
    r.Bottom = ViewInfo()->Height() - inset;
  } else {
    r.Left = inset;
    r.Right = ViewInfo()->Width() - inset;
  }
  return r;
}

// Painting goes from front to back: tabs and separators first, then the separator lines and the
// band of the row in what the clip region has left. Swapping these steps would let the band cover
// the tabs.
void TwkPCExtraFlatPainter::PaintTabs(kit::TwkCanvas* ACanvas) {
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  const Integer lastVisible = vi->TabsViewInfo()->ViewInfoCount() - 1;
  const std::vector<TwkPCRowRange> rows = VisibleRowRanges(this);
  const bool sideways = TabsSideways();
  for (Integer row = 0; row < static_cast<Integer>(rows.size()); ++row) {
    const TwkPCRowRange range = rows[row];
    // A negative first index marks a row without visible tabs, which has no tab to measure the
    // band by.
    if (range.First < 0) continue;
    // Declared outside the block because it is still needed after the clip region has been
    // restored.
    TRect band{};
    ACanvas->SaveClipRegion();
    {
      // Runs on each way out of the block, so the exclusions made for this row are undone even if
      // painting a tab throws.
      TScopeExit restore([ACanvas] { ACanvas->RestoreClipRegion(); });
      for (Integer i = range.First; i <= range.Last; ++i) {
        PaintTabClipped(ACanvas, i);
        TwkTabViewInfo* tab = GetTabViewInfo(i);
        // No separator follows the last tab of a row, and none touches the main tab on either
        // side. Testing for range.Last before looking at i + 1 keeps that lookup inside the row.
        if (tab->IsMainTab() || i == lastVisible || i == range.Last || GetTabViewInfo(i + 1)->IsMainTab()) continue;
        Integer insetStart = 0, insetEnd = 0;
        GetTabSeparatorInsets(insetStart, insetEnd);
        const Integer w = GetTabSeparatorWidth();
        const TRect full = tab->FullRect();
        TRect separator{};
        if (!sideways) {
          // The separator stands on the side where the next tab follows, which is the left one
          // when tabs run from right to left. The sideways branch does the same with top and
          // bottom.
          separator = vi->IsRightToLeftAlignment() ? TRect{full.Left - w, full.Top, full.Left, full.Bottom}
                                                   : TRect{full.Right, full.Top, full.Right + w, full.Bottom};
          // The insets shorten the separator across the row; a negative one, as Office11 returns,
          // makes it longer.
          separator.Top += insetStart;
          separator.Bottom -= insetEnd;
        } else {
          separator = vi->IsBottomToTopAlignment() ? TRect{full.Left, full.Top - w, full.Right, full.Top}
                                                   : TRect{full.Left, full.Bottom, full.Right, full.Bottom + w};
          separator.Left += insetStart;
          separator.Right -= insetEnd;
        }
        PaintTabSeparator(ACanvas, separator);
      }
      band = CalculateRowBandRect(range.First);
      // A copy, because PaintRowSeparator shrinks the rectangle it gets, while the whole band is
      // needed once more below.
      TRect rest = band;
      PaintRowSeparator(ACanvas, rest, row);
      PaintTabFace(ACanvas, rest, -1);
    }
    // Transparent tabs are reported as painted only now, since their face is there only after the
    // band has been drawn, and the clip region no longer shuts them out.
    for (Integer i = range.First; i <= range.Last; ++i)
      if (IsTabTransparent(i)) NotifyTabPainted(ACanvas, i);
    // From here on the finished row is closed to whatever is painted later, separator lines
    // included.
    ACanvas->ExcludeClipRect(band);
  }
}

void TwkPCExtraFlatPainter::TabStateChanged(Integer AVisibleIndex, TwkPCTabChange AChange) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  if (AChange == tcMainTab && !tab->IsMainTab())
    InvalidateTabRect(AVisibleIndex);
  else
    InvalidateTab(AVisibleIndex);
  // The strip next to the page is drawn in the main tab's colour, so a change of that tab must
  // repaint it too. When the main tab moves, the new one takes care of it.
  if (tab->IsMainTab()) {
    TRect gap{};
    CalculateTabsPageGapRect(gap);
    if (!IsEmptyRect(gap)) ViewInfo()->InvalidateRect(gap, false);
  }
}

void TwkPCExtraFlatPainter::CalculateFocusRect(Integer AVisibleIndex, TRect& ARect) {
  // Indexed by painting position in the order top, bottom, left, right. The values are added to
  // the edges rather than used as margins: for tpTop {0, 0, -1, 1} turns {10, 7, 61, 30} into {10,
  // 7, 60, 31}.
  static constexpr TRect Adjustments[4] = {{0, 0, -1, 1}, {1, -1, -1, -1}, {0, 0, 1, -1}, {-1, 1, -1, -1}};
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const TRect a = Adjustments[tab->PaintingPosition()];
  const TRect full = tab->FullRect();
  ARect = TRect{full.Left + a.Left, full.Top + a.Top, full.Right + a.Right, full.Bottom + a.Bottom};
}

void TwkPCExtraFlatPainter::PaintTabFocusRect(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  if (!GetTabViewInfo(AVisibleIndex)->IsFocused()) return;
  TRect r{};
  CalculateFocusRect(AVisibleIndex, r);
  DrawTabFocusRect(ACanvas, AVisibleIndex, r);
}

// ---------------------------------------------------------------------------
// UltraFlat

void TwkPCUltraFlatPainter::GetNavigatorButtonContentParams(TwkPCNavigatorButton AButton,
                                                            TwkPCNavigatorButtonState AState,
                                                            TwkPCNavigatorButtonContentParams& AParams) {
  TwkPCExtraFlatPainter::GetNavigatorButtonContentParams(AButton, AState, AParams);
  // These lines replace what ExtraFlat has just set, so they must follow its call. PenColor is
  // already final by then and can be taken over as the brush, which gives the glyph one colour
  // inside and out.
  AParams.Enabled = ViewInfo()->IControl()->ControlEnabled();
  AParams.LightStyle = AButton == nbClose;
  AParams.BrushColor = AParams.PenColor;
}

TColor TwkPCUltraFlatPainter::GetNavigatorButtonColor(TwkPCNavigatorButtonState AState) {
  switch (AState) {
    case nbsHotTrack: return clBtnFace;
    case nbsPressed: return clBtnShadow;
    default: return wkPCLightButtonFaceColor();
  }
}

Integer TwkPCUltraFlatPainter::GetNavigatorButtonWidth(TwkPCNavigatorButton AButton) {
  // The widths are fixed and do not grow with the height of the buttons.
  switch (AButton) {
    case nbGoDialog: return 11;
    case nbClose: return 14;
    default: return 15;
  }
}

void TwkPCUltraFlatPainter::CalculateFocusRect(Integer AVisibleIndex, TRect& ARect) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  // Leaves out the edge lines on three sides and reaches to the page side, the same area that
  // CalculateRowRect gives for a main tab.
  ARect = wkPCDeflateRectByTabMargins(tab->FullRect(), TRect{1, 1, 1, 0}, tab->PaintingPosition());
}

void TwkPCUltraFlatPainter::DrawButtonBorder(kit::TwkCanvas* ACanvas, TRect& ARect, TwkPCNavigatorButtonState AState) {
  // Unlike in ExtraFlat a button is framed in each state, so ARect always loses a pixel on each
  // side.
  ACanvas->FrameRect(ARect, AState == nbsPressed || AState == nbsHotTrack ? clBlack : clBtnShadow);
  ARect.Inflate(-1, -1);
}

void TwkPCUltraFlatPainter::PaintRowSeparator(kit::TwkCanvas* ACanvas, TRect& ARect, Integer ARow) {
  // The entries run from the page side to the tabs. Beside the page the black line touches the
  // tabs; between other rows it is the middle one, with a face-coloured line on both sides of it.
  const TColor nextToPage[3] = {clBtnFace, clBtnFace, clBlack};
  const TColor other[3] = {clBtnFace, clBlack, clBtnFace};
  DrawRowSeparatorLines(ACanvas, ARect, IsRowNextToPage(ARow) ? nextToPage : other);
}

// ---------------------------------------------------------------------------
// Office11

namespace {

// The fourth margin is the page side for each position, so this takes APixels off that side alone.
TRect ShrunkOnPageSide(const TRect& R, TwkTabPosition APosition, Integer APixels) {
  return wkPCDeflateRectByTabMargins(R, TRect{0, 0, 0, APixels}, APosition);
}

}  // namespace

TColor TwkPCOffice11Painter::GetBorderColor() { return kit::qmOffice11BorderColor; }

bool TwkPCOffice11Painter::UsesGradient() { return ViewInfo()->Properties()->Options().Contains(pcoGradient); }

bool TwkPCOffice11Painter::UsesGradientClientArea() {
  // The client area needs both options: pcoGradientClientArea has no effect while pcoGradient is
  // off.
  const TwkPCOptions options = ViewInfo()->Properties()->Options();
  return options.Contains(pcoGradient) && options.Contains(pcoGradientClientArea);
}

kit::TwkCustomLookAndFeelPainter* TwkPCOffice11Painter::GetCurrentLookAndFeelPainter() {
  return kit::wkLookAndFeelPaintersManager()->GetPainter(kit::lfsOffice11);
}

void TwkPCOffice11Painter::PaintPageBackground(kit::TwkCanvas* ACanvas) {
  // A page colour given by the view info wins over the gradient, so both cases fall back to the
  // plain fill.
  if (UsesViewInfoPageColor() || !UsesGradientClientArea()) {
    TwkPCUltraFlatPainter::PaintPageBackground(ACanvas);
    return;
  }
  TRect page{};
  CalculatePageClientArea(page);
  // The direction flag stands between the two colours. Sideways tabs turn the gradient, so it runs
  // the same way on the page as on the tabs.
  kit::qmFillGradient(ACanvas->Handle(), page, kit::qmOffice11DockColor1, TabsSideways(), kit::qmOffice11DockColor2);
}

TColor TwkPCOffice11Painter::GetDefaultPageColor() {
  return kit::qmBlendColors(kit::qmOffice11DockColor1, kit::qmOffice11DockColor2, 50);
}

TColor TwkPCOffice11Painter::GetNavigatorButtonContentColor(TwkPCNavigatorButtonState AState) {
  return AState == nbsDisabled ? kit::qmOffice11DisabledSymbolColor : kit::qmOffice11SymbolColor;
}

void TwkPCOffice11Painter::GetPageClientOffsets(TRect& AMargins) {
  TwkPCUltraFlatPainter::GetPageClientOffsets(AMargins);
  // Room for the line that DrawFrameGapLine puts just outside the client area on the side away
  // from the tabs. Both ask HasFrameGapLine, so the pixel is reserved exactly when the line is
  // drawn.
  if (HasFrameGapLine()) ++AMargins.Bottom;
}

void TwkPCOffice11Painter::CalculateFocusRect(Integer AVisibleIndex, TRect& ARect) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  ARect = wkPCDeflateRectByTabMargins(tab->FullRect(), TRect{1, 1, 1, 0}, tab->PaintingPosition());
}

TColor TwkPCOffice11Painter::GetMainTabColor() {
  const Integer main = ViewInfo()->MainTabVisibleIndex();
  if (main >= 0) {
    const TColor own = QueryTabColor(main);
    if (own != clDefault) return own;
  }
  if (!UsesGradient()) return kit::qmBlendColors(kit::qmOffice11HotColor1, kit::qmOffice11HotColor2, 50);
  const TwkTabPosition p = ViewInfo()->TabPosition();
  // The strip continues the gradient of the main tab, so it takes the colour at the end that meets
  // the page: the first one where the page lies above or to the left of the tabs, the second one
  // otherwise.
  return p == tpBottom || p == tpRight ? kit::qmOffice11HotColor1 : kit::qmOffice11HotColor2;
}

void TwkPCOffice11Painter::CalculateTabsPageGapRect(TRect& ARect) {
  ARect = TRect{};
  if (!ViewInfo()->IsTabsVisible()) return;
  TRect frame{};
  CalculatePageFrameArea(frame);
  // Here the strip lies inside the frame area, where ExtraFlat measures it outwards from the
  // client area. For tpTop and a frame of {0, 20, 200, 150} the inner top is 22 and the strip is
  // {0, 20, 200, 22}.
  const TRect inner = wkPCDeflateRectByTabMargins(frame, TRect{0, 2, 0, 0}, ViewInfo()->TabPosition());
  ARect = frame;
  switch (ViewInfo()->TabPosition()) {
    case tpTop: ARect.Bottom = inner.Top; break;
    case tpBottom: ARect.Top = inner.Bottom; break;
    case tpLeft: ARect.Right = inner.Left; break;
    case tpRight: ARect.Left = inner.Right; break;
  }
}

TColor TwkPCOffice11Painter::GetTabBodyColor(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  if (tab->Tab() && tab->Tab()->Highlighted()) return HighlightTabBodyColor();
  // clDefault is passed on unresolved, unlike in ExtraFlat. FillTabBackgroundRect tests for it to
  // choose between a plain colour and the gradient, so replacing it here would turn the gradient
  // off.
  return QueryTabColor(AVisibleIndex);
}

void TwkPCOffice11Painter::GetTabSeparatorInsets(Integer& AStart, Integer& AEnd) {
  const TwkTabPosition p = ViewInfo()->TabPosition();
  // The end inset of -1 lengthens the separator by a pixel beyond the tab. A tab from 0 to 20 gets
  // a separator from 0 to 18 for tpTop and from 3 to 21 for tpBottom.
  if (p == tpTop || p == tpLeft) {
    AStart = 0;
    AEnd = 2;
  } else {
    AStart = 3;
    AEnd = -1;
  }
}

bool TwkPCOffice11Painter::IsTabTransparent(Integer AVisibleIndex) {
  // Left for the row band's gradient to show through.
  return !GetTabViewInfo(AVisibleIndex)->IsMainTab() && QueryTabColor(AVisibleIndex) == clDefault;
}

void TwkPCOffice11Painter::GetTabGradientColors(Integer AVisibleIndex, bool AReverse, TColor& AColor1,
                                                TColor& AColor2) {
  // An index of -1 asks for the row band, which takes the dock colours like an inactive tab;
  // testing it first keeps it away from GetTabViewInfo.
  const bool main = AVisibleIndex != -1 && GetTabViewInfo(AVisibleIndex)->IsMainTab();
  AColor1 = main ? kit::qmOffice11HotColor1 : kit::qmOffice11DockColor1;
  AColor2 = main ? kit::qmOffice11HotColor2 : kit::qmOffice11DockColor2;
  if (!UsesGradient()) {
    // Without the gradient both colours become the same even mix, so callers can fill in one way
    // for both settings and AReverse no longer matters.
    AColor1 = AColor2 = kit::qmBlendColors(AColor1, AColor2, 50);
  } else if (AReverse) {
    std::swap(AColor1, AColor2);
  }
}

void TwkPCOffice11Painter::FillTabBackgroundRect(kit::TwkCanvas* ACanvas, const TRect& ARect, bool AReverse,
                                                 bool AHorizontal, Integer AVisibleIndex) {
  // Highlighted tabs and tabs with a colour of their own are filled plainly; the rest, and the
  // band, get the gradient.
  if (AVisibleIndex != -1 && GetTabBodyColor(AVisibleIndex) != clDefault) {
    DrawColoredTab(ACanvas, ARect, AVisibleIndex);
    return;
  }
  TColor c1 = clNone, c2 = clNone;
  GetTabGradientColors(AVisibleIndex, AReverse, c1, c2);
  kit::qmFillGradient(ACanvas->Handle(), ARect, c1, AHorizontal, c2);
}

void TwkPCOffice11Painter::DrawColoredTab(kit::TwkCanvas* ACanvas, const TRect& ARect, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  TRect r = ARect;
  // An inactive tab keeps one line of the band's colour on its page side, so that its own colour
  // does not touch the row separator. The line takes the gradient's colour at that end, c2 at the
  // bottom or right and c1 at the top or left. The main tab goes without it and runs on to the
  // page.
  if (!tab->IsMainTab()) {
    TColor c1 = clNone, c2 = clNone;
    GetTabGradientColors(AVisibleIndex, false, c1, c2);
    switch (tab->PaintingPosition()) {
      case tpTop: ACanvas->FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, c2); --r.Bottom; break;
      case tpBottom: ACanvas->FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1}, c1); ++r.Top; break;
      case tpLeft: ACanvas->FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, c2); --r.Right; break;
      case tpRight: ACanvas->FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, c1); ++r.Left; break;
    }
  }
  ACanvas->FillRect(r, GetTabBodyColor(AVisibleIndex));
}

TRect TwkPCOffice11Painter::TabRowRect(Integer AVisibleIndex) {
  TRect r{};
  CalculateRowRect(AVisibleIndex, false, r);
  // For an inactive tab CalculateRowRect has added the separator's width on the page side, and
  // this takes it off again: a tab ending at 27 with a separator of 1 goes to 28 and back to 27.
  return ShrunkOnPageSide(r, GetTabViewInfo(AVisibleIndex)->PaintingPosition(), GetRowSeparatorWidth());
}

void TwkPCOffice11Painter::FillTabBackground(kit::TwkCanvas* ACanvas, const TRect& ARect, Integer AVisibleIndex,
                                             TColor) {
  ACanvas->SaveClipRegion();
  TScopeExit restore([ACanvas] { ACanvas->RestoreClipRegion(); });
  // ARect only limits the painting, while the gradient is laid out over the whole tab rectangle. A
  // part repainted alone therefore shows the same shades as when the full tab is drawn.
  ACanvas->IntersectClipRect(ARect);
  FillTabBackgroundRect(ACanvas, TabRowRect(AVisibleIndex), false, TabsSideways(), AVisibleIndex);
}

void TwkPCOffice11Painter::PaintTabFace(kit::TwkCanvas* ACanvas, TRect& ARect, Integer AVisibleIndex) {
  FillTabBackgroundRect(ACanvas, ARect, false, TabsSideways(), AVisibleIndex);
}

void TwkPCOffice11Painter::DrawTabOnBitmap(TBitmap* ABitmap, const TPoint& AOffset, Integer AVisibleIndex) {
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  TRect r = TabRowRect(AVisibleIndex);
  bool reverse = false;
  // The tab's rectangle is carried over into the bitmap's coordinates, and reverse comes back set
  // when the two gradient colours have to trade ends there.
  r = containers_detail::TabRectOnBitmap(vi, r, AOffset, ABitmap->Width(), ABitmap->Height(), reverse);
  const bool rotated = vi->ActuallyRotate();
  kit::TwkCanvas canvas(ABitmap->Canvas());
  FillTabBackgroundRect(&canvas, r, reverse, rotated, AVisibleIndex);
}

void TwkPCOffice11Painter::FillButtonBackground(kit::TwkCanvas* ACanvas, const TRect& ARect,
                                                TwkPCNavigatorButtonState AState) {
  // A button outside the clip region is left before any clipping or measuring is done.
  if (!ACanvas->RectVisible(ARect)) return;
  ACanvas->SaveClipRegion();
  TScopeExit restore([ACanvas] { ACanvas->RestoreClipRegion(); });
  ACanvas->IntersectClipRect(ARect);
  // The band's gradient, clipped to the button: a button shows the part of
  // it that lies under it.
  const std::vector<TwkPCRowRange> rows = VisibleRowRanges(this);
  // The button's own rectangle serves when the first row has no visible tabs to measure a band by.
  TRect band = ARect;
  if (!rows.empty() && rows[0].First >= 0) band = CalculateRowBandRect(rows[0].First);
  if (AState == nbsPressed || AState == nbsHotTrack) {
    TColor c1 = AState == nbsPressed ? kit::qmOffice11PressedColor1 : kit::qmOffice11HotColor1;
    TColor c2 = AState == nbsPressed ? kit::qmOffice11PressedColor2 : kit::qmOffice11HotColor2;
    // The same rule as in GetTabGradientColors: without the gradient, two equal colours make the
    // fill plain.
    if (!UsesGradient()) c1 = c2 = kit::qmBlendColors(c1, c2, 50);
    kit::qmFillGradient(ACanvas->Handle(), band, c1, TabsSideways(), c2);
  } else {
    PaintTabFace(ACanvas, band, -1);
  }
}

void TwkPCOffice11Painter::DrawButtonBorder(kit::TwkCanvas* ACanvas, TRect& ARect, TwkPCNavigatorButtonState AState) {
  const bool enabled = ViewInfo()->IControl()->ControlEnabled() && AState != nbsDisabled;
  ACanvas->FrameRect(ARect, enabled ? GetBorderColor() : kit::qmOffice11DisabledSymbolColor);
  ARect.Inflate(-1, -1);
}

bool TwkPCOffice11Painter::HasFrameGapLine() {
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  if (IsFrameShown() || !vi->IsTabsVisible()) return false;
  const TwkTabPosition p = vi->TabPosition();
  // The line is wanted only if some rows lie on the far side of the page. For tpTop with three
  // rows, two of them in the top part, 2 < 3 holds; with all three on top there is nothing beyond
  // the page to part it from.
  if (p == tpTop || p == tpLeft) return vi->TopOrLeftPartRowCount() < vi->RowCount();
  return vi->TopOrLeftPartRowCount() > 0;
}

void TwkPCOffice11Painter::DrawFrameGapLine(kit::TwkCanvas* ACanvas) {
  if (!HasFrameGapLine()) return;
  TRect page{};
  CalculatePageClientArea(page);
  const TwkTabPosition p = ViewInfo()->TabPosition();
  // Grown by one on the far side, the line one pixel inside that edge.
  const TRect r = wkPCDeflateRectByTabMargins(page, TRect{0, 0, 0, -1}, p);
  // For tpTop the growth puts r.Bottom - 1 at the page's own bottom, the first pixel row below the
  // client area. The ends also carry a - 1, as they name the last pixel and not the edge after it.
  TPoint line[2];
  switch (p) {
    case tpTop: line[0] = {r.Left, r.Bottom - 1}, line[1] = {r.Right - 1, r.Bottom - 1}; break;
    case tpBottom: line[0] = {r.Left, r.Top}, line[1] = {r.Right - 1, r.Top}; break;
    case tpLeft: line[0] = {r.Right - 1, r.Top}, line[1] = {r.Right - 1, r.Bottom - 1}; break;
    case tpRight: line[0] = {r.Left, r.Top}, line[1] = {r.Left, r.Bottom - 1}; break;
  }
  DrawPolylineWithLastPoint(line, 1, ACanvas, GetBorderColor());
}

void TwkPCOffice11Painter::PaintPageClientArea(kit::TwkCanvas* ACanvas) {
  DrawFrameGapLine(ACanvas);
  TwkPCUltraFlatPainter::PaintPageClientArea(ACanvas);
}

void TwkPCOffice11Painter::DrawPageFrame(kit::TwkCanvas* ACanvas) {
  TRect r{};
  CalculatePageClientArea(r);
  // The frame is closed on all four sides, the one towards the tabs included, and lies one pixel
  // outside the client area.
  r.Inflate(1, 1);
  ACanvas->FrameRect(r, GetBorderColor());
}

void TwkPCOffice11Painter::PaintTabSeparator(kit::TwkCanvas* ACanvas, const TRect& ARect) {
  // Two strips, the light one shifted by a pixel down and to the right. A separator of {50, 5, 52,
  // 25} gives dark {50, 5, 51, 24} and light {51, 6, 52, 25}.
  const TRect dark{ARect.Left, ARect.Top, ARect.Right - 1, ARect.Bottom - 1};
  ACanvas->FillRect(dark, kit::qmOffice11SeparatorColor);
  // Done before the light strip is filled, so that where the two overlap in a wider separator the
  // dark one stays on top.
  ACanvas->ExcludeClipRect(dark);
  TRect light = dark;
  light.Offset(1, 1);
  ACanvas->FillRect(light, kit::qmOffice11SeparatorLightColor);
  ACanvas->ExcludeClipRect(light);
}

void TwkPCOffice11Painter::PaintRowSeparator(kit::TwkCanvas* ACanvas, TRect& ARect, Integer) {
  // A single entry, so GetRowSeparatorWidth() must not exceed 1 for this painter.
  const TColor colors[1] = {GetBorderColor()};
  DrawRowSeparatorLines(ACanvas, ARect, colors);
}

// ---------------------------------------------------------------------------
// Class records

namespace {

// A painter is bound to the view info of the control it is made for, so it cannot be shared
// between controls.
TwkPCCustomPainter* CreateExtraFlatPainter(IwkTabControl* AParent) {
  return NewObject<TwkPCExtraFlatPainter>(AParent->ControlViewInfo());
}
TwkPCCustomPainter* CreateUltraFlatPainter(IwkTabControl* AParent) {
  return NewObject<TwkPCUltraFlatPainter>(AParent->ControlViewInfo());
}
// Each class needs its own number and name; a record that left them nil would answer with its
// parent's.
TwkPCStyleID ExtraFlatStyleID() { return 5; }
TwkPCStyleID UltraFlatStyleID() { return 6; }
String ExtraFlatStyleName() { return u"ExtraFlat"; }
String UltraFlatStyleName() { return u"UltraFlat"; }
bool UltraFlatHasLookAndFeel(kit::TwkLookAndFeel* ALookAndFeel) {
  // No look and feel, or one without a painter for tabs, simply counts as no match.
  kit::TwkCustomLookAndFeelPainter* painter = ALookAndFeel ? ALookAndFeel->GetAvailablePainter(kit::totTab) : nullptr;
  return painter && painter->LookAndFeelStyle() == kit::lfsUltraFlat;
}

TwkPCCustomPainter* CreateOffice11Painter(IwkTabControl* AParent) {
  return NewObject<TwkPCOffice11Painter>(AParent->ControlViewInfo());
}
TwkPCStyleID Office11StyleID() { return 8; }
String Office11StyleName() { return u"Office11"; }
bool Office11HasLookAndFeel(kit::TwkLookAndFeel* ALookAndFeel) {
  // An active skin rules this style out before the painter's own style is looked at.
  if (!ALookAndFeel || ALookAndFeel->SkinPainter()) return false;
  kit::TwkCustomLookAndFeelPainter* painter = ALookAndFeel->GetAvailablePainter(kit::totTab);
  return painter && painter->LookAndFeelStyle() == kit::lfsOffice11;
}

}  // namespace

// The entries are positional and have to follow the field order of TwkPCPainterClassRecord.
// HasLookAndFeel is nil here, so the standard painter's record or one of its parents answers it.
const TwkPCPainterClassRecord wkPCExtraFlatPainterClass = {
    &wkPCStandardPainterClass, u"TwkPCExtraFlatPainter", &CreateExtraFlatPainter, nullptr, nullptr,
    &ExtraFlatStyleID, &ExtraFlatStyleName, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

const TwkPCPainterClassRecord wkPCUltraFlatPainterClass = {
    &wkPCExtraFlatPainterClass, u"TwkPCUltraFlatPainter", &CreateUltraFlatPainter, nullptr, nullptr,
    &UltraFlatStyleID, &UltraFlatStyleName, &UltraFlatHasLookAndFeel, nullptr, nullptr, nullptr, nullptr,
    nullptr};

// HasLookAndFeel has to be given here, or the UltraFlat answer would be inherited and the class
// would match the wrong look and feel.
const TwkPCPainterClassRecord wkPCOffice11PainterClass = {
    &wkPCUltraFlatPainterClass, u"TwkPCOffice11Painter", &CreateOffice11Painter, nullptr, nullptr,
    &Office11StyleID, &Office11StyleName, &Office11HasLookAndFeel, nullptr, nullptr, nullptr, nullptr,
    nullptr};

// Each class returns its own record, so what is asked through a painter agrees with what is asked
// of its class.
TwkPCPainterClass TwkPCExtraFlatPainter::PainterClass() const { return &wkPCExtraFlatPainterClass; }
TwkPCPainterClass TwkPCUltraFlatPainter::PainterClass() const { return &wkPCUltraFlatPainterClass; }
TwkPCPainterClass TwkPCOffice11Painter::PainterClass() const { return &wkPCOffice11PainterClass; }

}  // namespace containers

QM_CLASS_IMPL(containers::TwkPCExtraFlatPainter)
QM_CLASS_IMPL(containers::TwkPCUltraFlatPainter)
QM_CLASS_IMPL(containers::TwkPCOffice11Painter)
