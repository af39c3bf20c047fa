// The Slanted painter: tabs with slanted sides or cut corners, each a
// polygon region filled with a gradient and outlined in one colour,
// overlapping their neighbours by their slants; and the OneNote painter
// derived from it, with its scheme colours.
#include <algorithm>

#include "containers/PCPainters.h"
#include "containers/internal/PCPainters.h"
#include "kit/core/Office11.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Gdi.h"

namespace containers {

using containers_detail::TwkPCRowRange;
using containers_detail::VisibleRowRanges;

namespace {

// A rectangle with its sides exchanged counts as empty too, so a tab with no visible part passes
// this test whichever way its rectangle collapsed.
bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

bool Occurs(const std::vector<TwkPCLinePosition>& AEdges, TwkPCLinePosition AEdge) {
  return std::find(AEdges.begin(), AEdges.end(), AEdge) != AEdges.end();
}

// The direction of a top tab's edge for a tab painted at the position.
TwkPCLinePosition DirectionFor(TwkPCLinePosition AEdge, TwkTabPosition APosition) {
  // Together with the reversal in CreateTabRegion, this keeps the figure running clockwise at all
  // four positions. A top tab goes up its left side, along the top and down its right side. At the
  // bottom the reversed list starts with lpR, still down the right side, and lpRT becomes lpRB.
  // Directions without a case keep their value, as lpRT does at the right.
  switch (APosition) {
    case tpBottom:
      switch (AEdge) {
        case lpLT: return lpLB;
        case lpT: return lpB;
        case lpRT: return lpRB;
        default: return AEdge;
      }
    case tpLeft:
      switch (AEdge) {
        case lpL: return lpB;
        case lpLT: return lpLB;
        case lpT: return lpL;
        case lpRT: return lpLT;
        case lpR: return lpT;
        default: return AEdge;
      }
    case tpRight:
      switch (AEdge) {
        case lpL: return lpB;
        case lpLT: return lpRB;
        case lpT: return lpR;
        case lpR: return lpT;
        default: return AEdge;
      }
    default: return AEdge;
  }
}

// One pixel further along an edge of the direction.
TPoint StepAlong(TPoint P, TwkPCLinePosition AEdge) {
  // The steps follow a clockwise walk with Y growing downwards: up along a left edge, right along
  // the top, down the right edge and left along the bottom. The diagonals step one pixel on both
  // axes.
  switch (AEdge) {
    case lpL: --P.Y; break;
    case lpLT: ++P.X, --P.Y; break;
    case lpT: ++P.X; break;
    case lpRT: ++P.X, ++P.Y; break;
    case lpR: ++P.Y; break;
    case lpRB: --P.X, ++P.Y; break;
    case lpB: --P.X; break;
    case lpLB: --P.X, --P.Y; break;
  }
  return P;
}

// Moves the two ends of the left and top edges inwards so that the polygon
// leaves the outline out; neighbouring edges share a point, which moves
// again from its new place as the first end of the next edge.
void AdjustInteriorEdges(std::vector<TPoint>& APoints, const std::vector<TwkPCLinePosition>& AEdges) {
  // Looking through the whole list is enough to find a neighbouring edge, because each direction
  // occurs at most once in a tab figure.
  auto has = [&](TwkPCLinePosition e) { return Occurs(AEdges, e); };
  // APoints must hold one point more than AEdges, since edge i runs from point i to point i + 1.
  // Right and bottom edges stay where they are, because a GDI polygon region already leaves out
  // the pixels on those sides.
  for (size_t i = 0; i < AEdges.size(); ++i) {
    TPoint& a = APoints[i];
    TPoint& b = APoints[i + 1];
    switch (AEdges[i]) {
      case lpL:
        // Traced for a top tab with small corners, (l, b-1), (l, b-h+2), (l+2, b-h): this edge
        // moves the second point to (l+1, b-h+1), the lpLT edge takes it back down to (l+1, b-h+2)
        // and moves the third to (l+3, b-h), and the lpT edge ends that one at (l+2, b-h+1). The
        // corner stays at 45 degrees, one pixel further in.
        ++a.X, ++b.X;
        if (has(lpLB)) ++a.Y;
        if (has(lpLT)) --b.Y;
        break;
      case lpLT:
        if (has(lpL)) ++a.Y; else ++a.X;
        if (has(lpT)) ++b.X; else ++b.Y;
        break;
      case lpT:
        ++a.Y, ++b.Y;
        if (has(lpLT)) --a.X;
        if (has(lpRT)) ++b.X;
        break;
      case lpLB:
        if (has(lpB)) ++a.X; else --a.Y;
        if (has(lpL)) --b.Y; else ++b.X;
        break;
      default: break;
    }
  }
}

// The pixels a polyline through the points draws with its last point: every
// edge of a tab figure runs straight or at 45 degrees, so each is a run of
// pixels from one end to the other.
kit::TwkRegion* OutlinePixelsRegion(const std::vector<TPoint>& APoints) {
  kit::TwkRegion* region = NewObject<kit::TwkRegion>();
  for (size_t i = 0; i + 1 < APoints.size(); ++i) {
    const TPoint a = APoints[i], b = APoints[i + 1];
    // Straight runs become one rectangle. The ends are sorted because edges may run in either
    // direction, and the 1 is added because a region leaves out its right and bottom bounds while
    // the last point must be included.
    if (a.X == b.X || a.Y == b.Y) {
      region->Combine(NewObject<kit::TwkRegion>(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1,
                                                std::max(a.Y, b.Y) + 1),
                      kit::rgoAdd);
      continue;
    }
    // A diagonal needs n + 1 single pixels to include both ends. From (0, 20) to (20, 0) that is n
    // = 20 and 21 pixels. The count comes from X alone, so an edge at another angle would miss its
    // end point.
    const Integer n = std::abs(b.X - a.X), dx = b.X > a.X ? 1 : -1, dy = b.Y > a.Y ? 1 : -1;
    for (Integer k = 0; k <= n; ++k) {
      const Integer x = a.X + k * dx, y = a.Y + k * dy;
      region->Combine(NewObject<kit::TwkRegion>(x, y, x + 1, y + 1), kit::rgoAdd);
    }
  }
  return region;
}

// The part of the full rectangle of the position's oriented size.
void OrientedSize(const TRect& R, TwkTabPosition APosition, Integer& AW, Integer& AH) {
  // The width is measured along the row and the height across it, so figures can be built as if
  // the tab stood on top. A left tab 24 wide and 80 high gives a width of 80 and a height of 24.
  const bool sideways = APosition == tpLeft || APosition == tpRight;
  AW = sideways ? R.Height() : R.Width();
  AH = sideways ? R.Width() : R.Height();
}

}  // namespace

// ---------------------------------------------------------------------------
// Slants and metrics

bool TwkPCSlantedPainter::IsSideSlantedHere(TwkTabSlantPosition ASide) {
  // Cut corners survive rotation, but full slants do not: a rotated tab of kind skSlant answers
  // false for both sides and gets the small corners in BuildTabFigure.
  TwkTabSlants* slants = ViewInfo()->Properties()->TabSlants();
  return slants->Positions().Contains(ASide) && !(ViewInfo()->ActuallyRotate() && slants->Kind() == skSlant);
}

TwkTabSlantPositions TwkPCSlantedPainter::GetSlantSides() {
  // Unlike IsSideSlantedHere, this leaves cut corners out. The spacing and the base lines ask it,
  // because it is the full slants that make neighbours overlap.
  TwkTabSlants* slants = ViewInfo()->Properties()->TabSlants();
  return slants->Kind() == skSlant && !ViewInfo()->ActuallyRotate() ? slants->Positions() : TwkTabSlantPositions{};
}

bool TwkPCSlantedPainter::HasSlantTowardsRow(Integer AVisibleIndex) {
  // Tabs standing on their row (painting-position index 1, 10, 6, 9) lean
  // towards it when a side slants.
  const Integer index = GetTabViewInfo(AVisibleIndex)->PaintingPositionIndex();
  return !GetSlantSides().Empty() && (index == 1 || index == 10 || index == 6 || index == 9);
}

Integer TwkPCSlantedPainter::CalculateCutValue() {
  // A slant at 45 degrees moves sideways as far as it climbs, so a normal height of 21 gives a cut
  // of 20. The 6 for cut corners is the same 6 that BuildTabFigure uses for its points; the two
  // must change together.
  return ViewInfo()->Properties()->TabSlants()->Kind() == skSlant ? CalculateTabNormalHeight() - 1 : 6;
}

void TwkPCSlantedPainter::PrepareCalculation() {
  TwkPCStandardPainter::PrepareCalculation();
  // The value is cached here, and the minimum width, the content offsets and the spacing read it.
  // They are out of date after a change of height or slant kind until this has run again.
  FCutValue = CalculateCutValue();
}

Integer TwkPCSlantedPainter::GetSlantContentOffset() {
  return ViewInfo()->Properties()->TabSlants()->Kind() == skSlant ? FCutValue : 6;
}

Integer TwkPCSlantedPainter::GetMinTabShapeWidth() {
  // A rotated tab sets no minimum of its own, which leaves the inherited width to decide in
  // GetTabWidthWithoutText.
  if (ViewInfo()->ActuallyRotate()) return 0;
  TwkTabSlants* slants = ViewInfo()->Properties()->TabSlants();
  const Integer n = (slants->Positions().Contains(spLeft) ? 1 : 0) + (slants->Positions().Contains(spRight) ? 1 : 0);
  if (n == 0) return 8;
  // With a cut of 20 and two slants this gives 40 - 4 + 8 = 44. In a figure 21 high the top edge
  // then runs from x = 20 to x = 23, so four flat pixels remain and the slants do not cross. One
  // slant gives 20 - 2 + 8 = 26 and again four flat pixels.
  if (slants->Kind() == skSlant) return FCutValue * n - 2 * n + 8;
  // Two cut corners give 12 + 0 + 4 = 16, which leaves the top edge from x = 6 to x = 9. A side
  // without a cut adds the page frame width instead.
  return FCutValue * n + GetPageFrameWidth() * (2 - n) + 4;
}

TSize TwkPCSlantedPainter::GetTabImageAreaSize() {
  return HasTabImages() ? TSize{GetTabImageAreaWidth(), GetTabImageAreaHeight()} : TSize{0, 0};
}

Integer TwkPCSlantedPainter::CalculateTabNormalWidth(TwkTabViewInfo* ATabViewInfo) {
  // The inherited width is raised to the tab's minimum width, so a short caption cannot squeeze
  // the shape below it.
  return std::max(TwkPCStandardPainter::CalculateTabNormalWidth(ATabViewInfo),
                  GetTabMinWidth(ATabViewInfo->VisibleIndex()));
}

Integer TwkPCSlantedPainter::GetTabWidthWithoutText(Integer AVisibleIndex) {
  return std::max(TwkPCStandardPainter::GetTabWidthWithoutText(AVisibleIndex), GetMinTabShapeWidth());
}

Integer TwkPCSlantedPainter::GetTabPadding(Integer AVisibleIndex) {
  Integer start = 0, end = 0;
  // The index -1 stands for no particular tab, so no view info may be asked for here.
  // GetTabContentHorzOffsets may exchange start and end, but that does not alter their sum; the
  // formulas below therefore repeat its own and must be changed along with them.
  if (AVisibleIndex == -1) {
    // The offsets of a tab that is not rotated, as every tab has them.
    const Integer fw = GetPageFrameWidth();
    TwkTabSlants* slants = ViewInfo()->Properties()->TabSlants();
    if (ViewInfo()->ActuallyRotate()) {
      start = 2;
      end = fw + 5 + (slants->Kind() == skCutCorner && !slants->Positions().Empty() ? 1 : 0);
    } else {
      start = slants->Positions().Contains(spLeft) ? GetSlantContentOffset() : fw + 2;
      end = slants->Positions().Contains(spRight) ? GetSlantContentOffset() : fw + 2;
    }
    return start + end;
  }
  GetTabContentHorzOffsets(AVisibleIndex, start, end);
  return start + end;
}

Integer TwkPCSlantedPainter::GetTabTextWidth(Integer AVisibleIndex) {
  Integer width = TwkPCStandardPainter::GetTabTextWidth(AVisibleIndex);
  // On rotated tabs the spacing is added as soon as the control has tab images, even for a tab
  // that shows none itself. On other tabs it depends on the tab's own image.
  if (TabHasImage(AVisibleIndex) || (HasTabImages() && ViewInfo()->ActuallyRotate()))
    width += GetTabImageTextSpacing(AVisibleIndex);
  return width;
}

Integer TwkPCSlantedPainter::GetTabContentHeight() {
  // The taller of text and image decides, each with its margins. With a frame width of 1,
  // unrotated, a text of 13 needs 13 + 5 + 1 = 19 and an image area of 16 needs 16 + 4 + 1 = 21,
  // so the result is 21. The index -1 does no harm because both margin methods ignore it.
  TRect text{}, image{};
  GetTabTextMargins(-1, text);
  GetTabImageMargins(-1, image);
  return std::max(GetMaxTabTextHeight() + text.Top + text.Bottom,
                  GetTabImageAreaSize().cy + image.Top + image.Bottom);
}

void TwkPCSlantedPainter::GetTabImageMargins(Integer, TRect& AMargins) {
  const Integer fw = GetPageFrameWidth();
  TwkTabSlants* slants = ViewInfo()->Properties()->TabSlants();
  // The rectangle carries margins, not a position: Top is the distance from the tab's outer edge
  // and Bottom that from its foot. Unrotated tabs keep the image off the outer edge and leave one
  // pixel at the foot.
  if (!ViewInfo()->ActuallyRotate()) {
    AMargins = TRect{0, fw + 3, 0, 1};
    return;
  }
  // Rotated tabs use equal margins on both sides, one pixel wider when corners are really cut. The
  // kind skCutCorner with no positions chosen cuts nothing and keeps the smaller margin.
  const Integer m = slants->Kind() == skCutCorner && !slants->Positions().Empty() ? fw + 2 : fw + 1;
  AMargins = TRect{0, m, 0, m};
}

void TwkPCSlantedPainter::GetTabTextMargins(Integer, TRect& AMargins) {
  const Integer fw = GetPageFrameWidth();
  // Unrotated text starts one pixel lower than the image does, fw + 4 against fw + 3, while both
  // leave one pixel at the foot.
  AMargins = ViewInfo()->ActuallyRotate() ? TRect{0, fw + 3, 0, fw + 1} : TRect{0, fw + 4, 0, 1};
}

void TwkPCSlantedPainter::GetTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) {
  const Integer fw = GetPageFrameWidth();
  TwkTabSlants* slants = ViewInfo()->Properties()->TabSlants();
  // Start and end follow the direction of the text, so a text turned by minus 90 degrees exchanges
  // them. A rotated tab asks for its own relative angle, as its offsets of 2 and fw + 5 are
  // unequal by nature; the other branch uses the angle of the whole control.
  if (ViewInfo()->ActuallyRotate()) {
    AStart = 2;
    AEnd = fw + 5 + (slants->Kind() == skCutCorner && !slants->Positions().Empty() ? 1 : 0);
    if (GetTabViewInfo(AVisibleIndex)->GetRelativeTextRotationAngle() == kit::raMinus90) std::swap(AStart, AEnd);
    return;
  }
  AStart = slants->Positions().Contains(spLeft) ? GetSlantContentOffset() : fw + 2;
  AEnd = slants->Positions().Contains(spRight) ? GetSlantContentOffset() : fw + 2;
  if (ViewInfo()->GetTextRotationAngle() == kit::raMinus90) std::swap(AStart, AEnd);
}

void TwkPCSlantedPainter::GetTabsSpacing(Integer& ADW, Integer& ADH) {
  const TwkTabSlantPositions sides = GetSlantSides();
  const Integer n = (sides.Contains(spLeft) ? 1 : 0) + (sides.Contains(spRight) ? 1 : 0);
  // A negative spacing is an overlap of half a cut for each slanted side. With a cut of 20, two
  // slants give -20 and one gives -10. The division comes first, so a cut of 19 with two slants
  // gives -18. Tabs without slants stand one pixel apart.
  ADW = n > 0 ? -(FCutValue / 2) * n : 1;
  ADH = -3;  // rows overlap by three pixels
  // GetSlantSides is empty for rotated tabs, so ADW is 1 at this point; after the exchange the
  // tabs are 1 apart vertically and their rows overlap by 3 horizontally.
  if (ViewInfo()->ActuallyRotate()) std::swap(ADW, ADH);
}

void TwkPCSlantedPainter::GetTabsContainerMargins(TRect& AMargins) {
  AMargins = TRect{};
  if (!ViewInfo()->Properties()->IsTabsContainer()) return;
  const TwkTabSlantPositions positions = ViewInfo()->Properties()->TabSlants()->Positions();
  const TwkTabPosition tp = ViewInfo()->TabPosition();
  // At the bottom and at the right the two sides change places, so spRight governs the left margin
  // there. A slanted side gets one pixel and a straight side two.
  const bool mirrored = tp == tpBottom || tp == tpRight;
  const bool leftSlanted = positions.Contains(mirrored ? spRight : spLeft);
  const bool rightSlanted = positions.Contains(mirrored ? spLeft : spRight);
  AMargins = TRect{leftSlanted ? 1 : 2, 2, rightSlanted ? 1 : 2, 0};
}

void TwkPCSlantedPainter::GetTabsAreaMargins(TRect& AMargins) {
  AMargins = TRect{};
  // One pixel is kept free at each chosen side, whatever the slant kind and even for rotated tabs.
  // On sideways tabs spLeft lies at the bottom and spRight at the top, the same assignment that
  // DrawRowBaseLine uses.
  const TwkTabSlantPositions positions = ViewInfo()->Properties()->TabSlants()->Positions();
  if (TabsSideways()) {
    if (positions.Contains(spLeft)) AMargins.Bottom = 1;
    if (positions.Contains(spRight)) AMargins.Top = 1;
  } else {
    if (positions.Contains(spLeft)) AMargins.Left = 1;
    if (positions.Contains(spRight)) AMargins.Right = 1;
  }
}

Integer TwkPCSlantedPainter::GetNavigatorButtonWidth(TwkPCNavigatorButton AButton) {
  switch (AButton) {
    case nbGoDialog: return 13;
    case nbClose: return 16;
    default: return 17;
  }
}

Integer TwkPCSlantedPainter::GetHeaderButtonsAreaCrossOffset() {
  return ViewInfo()->Properties()->IsTabsContainer() ? 2 : 1;
}

Integer TwkPCSlantedPainter::GetHeaderButtonsAreaEndOffset() {
  return ViewInfo()->Properties()->IsTabsContainer() ? 2 : 0;
}

// ---------------------------------------------------------------------------
// Colours

TColor TwkPCSlantedPainter::GetNavigatorButtonColor(TwkPCNavigatorButtonState AState) {
  switch (AState) {
    case nbsHotTrack: return kit::qmBlendColors(clBtnFace, clWhite, 35);
    case nbsPressed: return kit::qmBlendColors(clBtnFace, clBlack, 90);
    default: return clBtnFace;
  }
}

TColor TwkPCSlantedPainter::GetNavigatorButtonContentColor(TwkPCNavigatorButtonState AState) {
  // The control is asked first, so a disabled control greys the content of its buttons whatever
  // state they are in.
  if (ViewInfo()->IControl()->ControlEnabled() && AState != nbsDisabled)
    return AState == nbsPressed ? kit::qmBlendColors(ViewInfo()->GetColor(), clWhite, 10) : clBtnText;
  return clBtnShadow;
}

void TwkPCSlantedPainter::GetNavigatorButtonContentParams(TwkPCNavigatorButton AButton,
                                                          TwkPCNavigatorButtonState AState,
                                                          TwkPCNavigatorButtonContentParams& AParams) {
  TwkPCStandardPainter::GetNavigatorButtonContentParams(AButton, AState, AParams);
  // This is set after the inherited call so that it has the last word. A disabled button still
  // looks disabled, because GetNavigatorButtonContentColor returns the shadow colour for it.
  AParams.Enabled = true;
  AParams.LightStyle = AButton == nbClose;
}

TColor TwkPCSlantedPainter::GetPageColor() {
  const Integer main = ViewInfo()->MainTabVisibleIndex();
  // A tabs container paints its page in the main tab's own colour, so that tab and page read as
  // one surface. A negative index means that no main tab is visible, and the inherited colour is
  // used. The fallback clBtnFace must match the one in GetTabBodyColor.
  if (ViewInfo()->Properties()->IsTabsContainer() && main >= 0) {
    const TColor own = QueryTabColor(main);
    return own == clDefault ? clBtnFace : own;
  }
  return TwkPCStandardPainter::GetPageColor();
}

TColor TwkPCSlantedPainter::GetTabBodyColor(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  // Highlighting wins over a colour set for the tab, and that wins over the default. The tab
  // object is tested before use, since a view info may have none.
  if (tab->Tab() && tab->Tab()->Highlighted()) return HighlightTabBodyColor();
  const TColor color = QueryTabColor(AVisibleIndex);
  if (color != clDefault) return color;
  return ViewInfo()->Properties()->IsTabsContainer() ? clBtnFace : ViewInfo()->GetColor();
}

void TwkPCSlantedPainter::GetTabGradientColors(Integer AVisibleIndex, TColor& AStart, TColor& AEnd) {
  const TColor k = GetTabBodyColor(AVisibleIndex);
  if (GetTabViewInfo(AVisibleIndex)->IsHotTrack()) {
    // A hot tab runs from a lighter shade back to its plain body colour. FillTabGradient relies on
    // the plain colour being the end colour when it joins a hot main tab to the page.
    AStart = LightenColor(k, 20);
    AEnd = k;
  } else {
    AStart = LightenColor(k, 13);
    AEnd = kit::qmScaleColor(k, 90);
  }
}

// ---------------------------------------------------------------------------
// Page

void TwkPCSlantedPainter::GetPageDisplayRect(TRect& ARect) {
  TwkPCStandardPainter::GetPageDisplayRect(ARect);
  // A margin of -2 deflates by a negative amount, so the rectangle grows by two pixels on the tab
  // side. DrawPageFrame applies the same margin, and the two must stay equal for the frame to fit
  // the page.
  if (ViewInfo()->Properties()->IsTabsContainer())
    ARect = wkPCDeflateRectByTabMargins(ARect, TRect{0, -2, 0, 0}, ViewInfo()->TabPosition());
}

void TwkPCSlantedPainter::GetPageClientOffsets(TRect& AMargins) {
  TwkPCStandardPainter::GetPageClientOffsets(AMargins);
  const bool tabs = ViewInfo()->IsTabsVisible();
  if (tabs && ViewInfo()->Properties()->IsTabsContainer()) AMargins.Top += 2;
  // Without a frame one pixel is still kept free on the side of the tabs, and on the opposite side
  // as well when tabs stand on both.
  if (!IsFrameShown() && tabs) {
    ++AMargins.Top;
    if (ViewInfo()->IsTabsOnBothSides()) ++AMargins.Bottom;
  }
}

void TwkPCSlantedPainter::DrawPageFrame(kit::TwkCanvas* ACanvas) {
  TRect r{};
  CalculatePageClientArea(r);
  // The frame takes the ring of pixels just outside the client area, so drawing it does not touch
  // the client's content.
  r.Inflate(1, 1);
  if (ViewInfo()->Properties()->IsTabsContainer())
    r = wkPCDeflateRectByTabMargins(r, TRect{0, -2, 0, 0}, ViewInfo()->TabPosition());
  ACanvas->FrameRect(r, GetOutlineColor());
}

void TwkPCSlantedPainter::DrawButtonBorder(kit::TwkCanvas* ACanvas, TRect& ARect, TwkPCNavigatorButtonState AState) {
  // The rectangle is passed by reference and comes back one pixel smaller on all sides, so that
  // the caller goes on with the space inside the border.
  ACanvas->FrameRect(ARect, AState == nbsPressed || AState == nbsHotTrack ? clBlack : clBtnShadow);
  ARect.Inflate(-1, -1);
}

// ---------------------------------------------------------------------------
// Figures and regions

TwkPCTabFigure TwkPCSlantedPainter::BuildTabFigure(Integer AVisibleIndex) {
  // The figure is built as for a tab on top, anchored at the left and bottom of the full
  // rectangle, whatever the real position; callers map the points afterwards. It runs from the
  // left foot over the top to the right foot, stays open at the foot, and holds one point more
  // than edges. Points are pixels to be drawn, hence the - 1 at the right and bottom.
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const TRect full = tab->FullRect();
  Integer w = 0, h = 0;
  OrientedSize(full, tab->PaintingPosition(), w, h);
  const Integer l = full.Left, b = full.Bottom;
  TwkTabSlants* slants = ViewInfo()->Properties()->TabSlants();
  const bool cut = slants->Kind() == skCutCorner;
  const bool anyPosition = !slants->Positions().Empty();
  TwkPCTabFigure f;
  if (IsSideSlantedHere(spLeft)) {
    if (!cut) {
      // With l = 0, b = 21, h = 21 and w = 80, two slants give (0, 20), (20, 0), (59, 0) and (79,
      // 20). The right half below adds the last two points, and its lpT edge joins the halves.
      f.Points = {{l, b - 1}, {l + h - 1, b - h}};
      f.Edges = {lpLT};
    } else {
      // The side goes straight up to six pixels below the top and then cuts across at 45 degrees,
      // six pixels each way.
      f.Points = {{l, b - 1}, {l, b - h + 6}, {l + 6, b - h}};
      f.Edges = {lpL, lpLT};
    }
  } else if (cut && anyPosition) {
    // When corners are cut on the other side alone, this side keeps a square corner.
    f.Points = {{l, b - 1}, {l, b - h}};
    f.Edges = {lpL};
  } else {
    // Small corners of two pixels serve slanted tabs on their straight sides, rotated tabs of kind
    // skSlant, and tabs for which no slant position is chosen.
    f.Points = {{l, b - 1}, {l, b - h + 2}, {l + 2, b - h}};
    f.Edges = {lpL, lpLT};
  }
  if (IsSideSlantedHere(spRight)) {
    if (!cut) {
      f.Points.insert(f.Points.end(), {{l + w - h, b - h}, {l + w - 1, b - 1}});
      f.Edges.insert(f.Edges.end(), {lpT, lpRT});
    } else {
      f.Points.insert(f.Points.end(), {{l + w - 7, b - h}, {l + w - 1, b - h + 6}, {l + w - 1, b - 1}});
      f.Edges.insert(f.Edges.end(), {lpT, lpRT, lpR});
    }
  } else if (cut && anyPosition) {
    f.Points.insert(f.Points.end(), {{l + w - 1, b - h}, {l + w - 1, b - 1}});
    f.Edges.insert(f.Edges.end(), {lpT, lpR});
  } else {
    f.Points.insert(f.Points.end(), {{l + w - 3, b - h}, {l + w - 1, b - h + 2}, {l + w - 1, b - 1}});
    f.Edges.insert(f.Edges.end(), {lpT, lpRT, lpR});
  }
  return f;
}

kit::TwkRegion* TwkPCSlantedPainter::CreateTabRegion(kit::TwkCanvas*, Integer AVisibleIndex, bool AInterior) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const TwkTabPosition position = tab->PaintingPosition();
  TwkPCTabFigure f = BuildTabFigure(AVisibleIndex);
  // The last argument is the index of the last point, not the number of points.
  MapPointsForTabPosition(tab->FullRect(), f.Points.data(), position, static_cast<Integer>(f.Points.size()) - 1);
  // The outline is taken now, from the mapped points alone, because the steps below reverse and
  // shift them for the polygon.
  TOwned<kit::TwkRegion> outline(OutlinePixelsRegion(f.Points));
  // The foot row between the figure's two ends, on the page side.
  const TPoint a = f.Points.front(), b = f.Points.back();
  TOwned<kit::TwkRegion> foot(NewObject<kit::TwkRegion>(std::min(a.X, b.X), std::min(a.Y, b.Y),
                                                        std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1));
  // Mapping to the bottom or the right mirrors the figure, which would then run anticlockwise.
  // Reversing points and edges restores the clockwise walk that DirectionFor, StepAlong and
  // AdjustInteriorEdges expect, so this has to come before them.
  if (position == tpBottom || position == tpRight) {
    std::reverse(f.Points.begin(), f.Points.end());
    std::reverse(f.Edges.begin(), f.Edges.end());
  }
  for (TwkPCLinePosition& edge : f.Edges) edge = DirectionFor(edge, position);
  // The polygon would stop short of the foot, as its bottom bound is left out of the region. For a
  // top tab with a straight right side the last point goes from (l+w-1, b-1) to (l+w-1, b).
  f.Points.back() = StepAlong(f.Points.back(), f.Edges.back());
  // A left tab whose first edge is a slant needs the same at its other end: one pixel right and
  // down is one step backwards along lpLB.
  if (position == tpLeft && f.Edges.front() == lpLB) {
    ++f.Points.front().X;
    ++f.Points.front().Y;
  }
  AdjustInteriorEdges(f.Points, f.Edges);
  std::vector<POINT> points;
  for (const TPoint& p : f.Points) points.push_back(POINT{p.X, p.Y});
  TOwned<kit::TwkRegion> region(
      NewObject<kit::TwkRegion>(CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING)));
  // The shifted edges leave the outline to the polygon's rasterisation,
  // which differs between platforms on the diagonals: the interior takes
  // the foot row and loses the outline's own pixels, and the whole figure
  // is the interior with the outline, so both answers are exact.
  region->Combine(foot.release(), kit::rgoAdd);
  // Both helper regions are handed over with release(). The foot row contains the outline's two
  // end pixels, so it must be added before the outline is subtracted. The caller owns the result.
  region->Combine(outline.release(), AInterior ? kit::rgoSubtract : kit::rgoAdd);
  return region.release();
}

TRect TwkPCSlantedPainter::CalculateMainTabJoinRect(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  // The strip is one pixel thick and lies just beyond the visible part, on the page side: a top
  // tab visible at {10, 2, 90, 23} gives {10, 23, 90, 24}. Using the visible rectangle keeps the
  // join from running past a tab that is cut off, and a tab with no visible part gets an empty
  // one.
  const TRect r = tab->VisibleRect();
  TRect join = r;
  switch (tab->PaintingPosition()) {
    case tpTop: join = TRect{r.Left, r.Bottom, r.Right, r.Bottom + 1}; break;
    case tpBottom: join = TRect{r.Left, r.Top - 1, r.Right, r.Top}; break;
    case tpLeft: join = TRect{r.Right, r.Top, r.Right + 1, r.Bottom}; break;
    case tpRight: join = TRect{r.Left - 1, r.Top, r.Left, r.Bottom}; break;
  }
  return IsEmptyRect(r) ? TRect{} : join;
}

kit::TwkRegion* TwkPCSlantedPainter::CreateTabClipRegion(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TOwned<kit::TwkRegion> region(CreateTabRegion(ACanvas, AVisibleIndex, false));
  // The cut to the visible rectangle must come before the join is added, since the join lies
  // outside that rectangle and would be lost.
  region->Combine(NewObject<kit::TwkRegion>(GetTabViewInfo(AVisibleIndex)->VisibleRect()), kit::rgoIntersect);
  if (GetTabViewInfo(AVisibleIndex)->IsMainTab())
    region->Combine(NewObject<kit::TwkRegion>(CalculateMainTabJoinRect(AVisibleIndex)), kit::rgoAdd);
  return region.release();
}

bool TwkPCSlantedPainter::IsPointInTab(Integer AVisibleIndex, Integer X, Integer Y) {
  // No canvas is at hand for a hit test, so CreateTabRegion must cope with a null one in this
  // class and in derived classes. The outline belongs to the tab here, as the region is the whole
  // figure.
  TOwned<kit::TwkRegion> region(CreateTabClipRegion(nullptr, AVisibleIndex));
  if (!region->PtInRegion(X, Y)) return false;
  // In the overlap with a main tab that follows, the point is the main tab's.
  const Integer next = AVisibleIndex + 1;
  // This test gives way to a main tab that follows and to no other. Where two ordinary tabs
  // overlap, a shared pixel therefore belongs to both.
  if (!ViewInfo()->IsValidVisibleIndex(next) || !GetTabViewInfo(next)->IsMainTab()) return true;
  TOwned<kit::TwkRegion> main(CreateTabClipRegion(nullptr, next));
  return !main->PtInRegion(X, Y);
}

// ---------------------------------------------------------------------------
// Painting

void TwkPCSlantedPainter::DrawTabOutline(kit::TwkCanvas* ACanvas, Integer AVisibleIndex, const TRect& ARect) {
  // The points come from the tab's full rectangle, so ARect must be that same rectangle for the
  // mapping to land on the tab; PaintTabBody passes it.
  TwkPCTabFigure f = BuildTabFigure(AVisibleIndex);
  DrawMappedPolyline(ACanvas, ARect, GetOutlineColor(), GetTabViewInfo(AVisibleIndex)->PaintingPosition(),
                     static_cast<Integer>(f.Points.size()) - 1, f.Points.data());
}

void TwkPCSlantedPainter::FillTabGradient(kit::TwkCanvas* ACanvas, const TRect& ARect, bool AReverse,
                                          bool AHorizontal, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  // A main tab is normally filled flat so that it merges with the page. It gets a gradient only
  // while hot, and only if the painter highlights hot main tabs.
  const bool hotMain = tab->IsMainTab() && tab->IsHotTrack() && HighlightsHotMainTab();
  if (tab->IsMainTab() && !hotMain) {
    ACanvas->FillRect(ARect, GetTabBodyColor(AVisibleIndex));
    return;
  }
  // Without pcoGradient both ends keep the body colour, so the gradient call below paints a flat
  // area.
  TColor c1 = GetTabBodyColor(AVisibleIndex), c2 = c1;
  if (ViewInfo()->Properties()->Options().Contains(pcoGradient)) GetTabGradientColors(AVisibleIndex, c1, c2);
  const TwkTabPosition position = tab->PaintingPosition();
  // At the bottom and the right the page lies at the start of the gradient. The exchange puts the
  // hot tab's plain body colour next to the page there as well.
  if (hotMain && (position == tpBottom || position == tpRight)) std::swap(c1, c2);
  // This exchange is independent of the one above; if both apply, they cancel out.
  if (AReverse) std::swap(c1, c2);
  kit::qmFillGradient(ACanvas->Handle(), ARect, c1, AHorizontal, c2);
}

void TwkPCSlantedPainter::PaintTabHighlightStrip(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  if (!tab->IsHotTrack() && !tab->IsMainTab()) return;
  const TRect full = tab->FullRect();
  // The strip lies along the tab's outer edge, opposite the page. With a frame width of 1 it is 4
  // pixels thick, but its outermost pixels belong to the outline, which the caller's clip
  // protects.
  const Integer n = GetPageFrameWidth() + 3;
  TRect strip = full;
  switch (tab->PaintingPosition()) {
    case tpTop: strip.Bottom = full.Top + n; break;
    case tpBottom: strip.Top = full.Bottom - n; break;
    case tpLeft: strip.Right = full.Left + n; break;
    case tpRight: strip.Left = full.Right - n; break;
  }
  ACanvas->FillRect(strip, clHighlight);
  // Taking the strip out of the clip keeps the gradient that follows from painting over it. This
  // lasts until the caller restores the clip, so the caller must have saved it.
  ACanvas->ExcludeClipRect(strip);
}

void TwkPCSlantedPainter::PaintMainTabJoin(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  // Filling the strip beyond the tab with the body colour opens the line between tab and page, so
  // the main tab runs into its page.
  ACanvas->FillRect(CalculateMainTabJoinRect(AVisibleIndex), GetTabBodyColor(AVisibleIndex));
  const TRect full = tab->FullRect();
  Integer w = 0, h = 0;
  OrientedSize(full, tab->PaintingPosition(), w, h);
  TPoint feet[2] = {{full.Left, full.Bottom - 1}, {full.Left + w - 1, full.Bottom - 1}};
  // The order matches the feet: index 0 is the left foot, index 1 the right one. Both are given as
  // for a top tab and mapped together. On straight sides the outline is set again down to the
  // foot, after the fill; a slanted foot is left as it is.
  const bool straight[2] = {!IsSideSlantedHere(spLeft), !IsSideSlantedHere(spRight)};
  MapPointsForTabPosition(full, feet, tab->PaintingPosition(), 1);
  for (Integer i = 0; i < 2; ++i)
    if (straight[i]) ACanvas->SetPixel(feet[i].X, feet[i].Y, GetOutlineColor());
}

void TwkPCSlantedPainter::PaintTabBody(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const TRect full = tab->FullRect();
  const TwkTabPosition position = tab->PaintingPosition();
  {
    ACanvas->SaveClipRegion();
    TScopeExit restore([ACanvas] { ACanvas->RestoreClipRegion(); });
    // The outline is drawn before the clip shrinks to the interior, which would cut it away. The
    // strip follows, and then the gradient fills what the strip leaves. The scope guard brings the
    // clip back however the block is left.
    DrawTabOutline(ACanvas, AVisibleIndex, full);
    ACanvas->SetClipRegion(CreateTabRegion(ACanvas, AVisibleIndex, true), kit::rgoIntersect);
    PaintTabHighlightStrip(ACanvas, AVisibleIndex);
    FillTabGradient(ACanvas, full, false, position == tpLeft || position == tpRight, AVisibleIndex);
  }
  // The join lies outside the interior region, so it can be painted only after the clip has been
  // restored.
  if (tab->IsMainTab()) PaintMainTabJoin(ACanvas, AVisibleIndex);
}

void TwkPCSlantedPainter::FillTabBackground(kit::TwkCanvas* ACanvas, const TRect& ARect, Integer AVisibleIndex,
                                            TColor) {
  ACanvas->SaveClipRegion();
  TScopeExit restore([ACanvas] { ACanvas->RestoreClipRegion(); });
  // Only ARect is repainted, but the gradient is spread over the tab's full rectangle, so the
  // colours continue those around the piece. The colour argument is not used.
  ACanvas->IntersectClipRect(ARect);
  FillTabGradient(ACanvas, GetTabViewInfo(AVisibleIndex)->FullRect(), false, TabsSideways(), AVisibleIndex);
}

void TwkPCSlantedPainter::DrawTabOnBitmap(TBitmap* ABitmap, const TPoint& AOffset, Integer AVisibleIndex) {
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  TRect r = GetTabViewInfo(AVisibleIndex)->FullRect();
  bool reverse = false;
  // The tab's full rectangle is converted to the bitmap's coordinates, and the flag comes back set
  // when the gradient has to run the other way there. Filling that whole rectangle makes the
  // bitmap show the same colours as the tab behind it.
  r = containers_detail::TabRectOnBitmap(vi, r, AOffset, ABitmap->Width(), ABitmap->Height(), reverse);
  const bool rotated = vi->ActuallyRotate();
  kit::TwkCanvas canvas(ABitmap->Canvas());
  FillTabGradient(&canvas, r, reverse, rotated, AVisibleIndex);
}

void TwkPCSlantedPainter::DrawRowBaseLine(kit::TwkCanvas* ACanvas, Integer AFirst, Integer ALast, bool AOuter,
                                          bool AEdge) {
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  const TwkTabSlantPositions slanted = GetSlantSides();
  TwkTabViewInfo* first = GetTabViewInfo(AFirst);
  TwkTabViewInfo* last = GetTabViewInfo(ALast);
  const bool sideways = TabsSideways();
  TRect r = first->FullRect();
  if (!sideways) {
    // Tabs ordered from right to left have their first tab at the right, so the two are exchanged
    // and first stands for the left end from here on.
    if (vi->IsRightToLeftAlignment()) std::swap(first, last);
    // The line spans the whole control in the row next to the page and on any slanted side;
    // otherwise it ends at the outermost visible tab.
    r.Left = AEdge || slanted.Contains(spLeft) ? 0 : first->VisibleRect().Left;
    r.Right = AEdge || slanted.Contains(spRight) ? vi->Width() : last->VisibleRect().Right;
  } else {
    // spRight lies at the top, spLeft at the bottom.
    if (!vi->IsBottomToTopAlignment()) std::swap(first, last);
    r.Top = AEdge || slanted.Contains(spRight) ? 0 : last->VisibleRect().Top;
    r.Bottom = AEdge || slanted.Contains(spLeft) ? vi->Height() : first->VisibleRect().Bottom;
  }
  const TwkTabPosition position = first->PaintingPosition();
  // The frame starts three pixels in from the tabs' outer edge, as many as rows overlap by, and
  // reaches one pixel past them towards the page, where the base line lies.
  r = wkPCDeflateRectByTabMargins(r, TRect{0, 3, 0, -1}, position);
  // Side codes: 0 left, 1 top, 2 right, 3 bottom; start, end, page side.
  static constexpr Integer Sides[4][3] = {{0, 2, 3}, {0, 2, 1}, {3, 1, 2}, {3, 1, 0}};
  const TColor color = GetOutlineColor();
  std::vector<Integer> sides;
  // The outermost row has nothing further out to be closed off from, so it gets the line on the
  // page side alone.
  if (!AOuter) {
    if (slanted.Contains(spLeft)) sides.push_back(Sides[position][0]);
    if (slanted.Contains(spRight)) sides.push_back(Sides[position][1]);
  }
  sides.push_back(Sides[position][2]);
  // Sides and colours are parallel arrays, so the colours must be as many as the sides.
  const std::vector<TColor> colors(sides.size(), color);
  TwkPCExtraFlatPainter::DrawFrameSides(ACanvas, r, sides.data(), colors.data(), static_cast<Integer>(sides.size()),
                                        true);
}

void TwkPCSlantedPainter::PaintTabs(kit::TwkCanvas* ACanvas) {
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  // These values describe an empty range, for which the test of the main tab below fails.
  Integer first = 0, last = -1;
  vi->InitializeVisibleTabRange(first, last);
  const Integer main = vi->MainTabVisibleIndex();
  // The main tab is painted before all rows and skipped inside them, so it is painted once.
  if (main >= first && main <= last) PaintTabClipped(ACanvas, main);
  const std::vector<TwkPCRowRange> rows = VisibleRowRanges(this);
  const Integer count = static_cast<Integer>(rows.size());
  // Rows before this number stand at the top or left, the others at the opposite side. The minimum
  // keeps the number within the rows there are.
  const Integer near = std::min(vi->TopOrLeftPartRowCount(), count);
  auto paintRow = [&](Integer ARow, bool AOuter, bool AEdge) {
    const TwkPCRowRange range = rows[ARow];
    // A negative first index marks a row without visible tabs, which gets no base line either.
    if (range.First < 0) return;
    for (Integer i = range.First; i <= range.Last; ++i)
      if (i != main) PaintTabClipped(ACanvas, i);
    DrawRowBaseLine(ACanvas, range.First, range.Last, AOuter, AEdge);
  };
  // Both loops start at the page and go outwards. With three rows, two of them near, the order is
  // row 1 as the edge row, row 0 as the outer row, then row 2, which is both. A single row is also
  // both, and so gets one line over the whole control.
  for (Integer row = near - 1; row >= 0; --row) paintRow(row, row == 0, row == near - 1);
  for (Integer row = near; row < count; ++row) paintRow(row, row == count - 1, row == near);
}

// ---------------------------------------------------------------------------
// Class record

namespace {

TwkPCCustomPainter* CreateSlantedPainter(IwkTabControl* AParent) {
  return NewObject<TwkPCSlantedPainter>(AParent->ControlViewInfo());
}
TwkPCStyleID SlantedStyleID() { return 9; }
String SlantedStyleName() { return u"Slanted"; }

}  // namespace

// The first entry links to the record of the parent class. The entries are positional, so an
// addition must go in its exact place.
const TwkPCPainterClassRecord wkPCSlantedPainterClass = {
    &wkPCStandardPainterClass, u"TwkPCSlantedPainter", &CreateSlantedPainter, nullptr, nullptr, &SlantedStyleID,
    &SlantedStyleName, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

TwkPCPainterClass TwkPCSlantedPainter::PainterClass() const { return &wkPCSlantedPainterClass; }

}  // namespace containers

QM_CLASS_IMPL(containers::TwkPCSlantedPainter)

// ---------------------------------------------------------------------------
// OneNote

namespace containers {

namespace {

// By scheme: outline of the main tab, outline of the others, (unread),
// hot outline, (unread), inactive base.
const TColor OneNoteColors[4][6] = {
    {clBtnShadow, clBtnShadow, clWhite, RGB(10, 36, 106), clBtnFace, clBtnFace},
    {RGB(59, 97, 156), RGB(0, 53, 154), clWhite, RGB(0, 0, 128), clWhite, RGB(117, 166, 241)},
    {RGB(96, 128, 88), RGB(96, 119, 107), clWhite, RGB(63, 93, 56), clWhite, RGB(176, 194, 140)},
    {RGB(124, 124, 148), RGB(118, 116, 146), clWhite, RGB(75, 75, 111), clWhite, RGB(186, 185, 206)}};

// The working copy starts out equal to the first scheme, so the colours are usable before
// LoadOneNoteTabColors has run.
TColor gOneNoteColors[6] = {clBtnShadow, clBtnShadow, clWhite, RGB(10, 36, 106), clBtnFace, clBtnFace};

// The lines of a OneNote outline for a tab on top in R: outer, inner,
// shade, and the two corner pixels blended with what lies beside them.
struct TwkPCOneNoteOutline {
  std::vector<TPoint> Outer, Inner, Shade;
  TPoint FootCorner, TopCorner;
};

TwkPCOneNoteOutline OneNoteOutline(const TRect& R, TwkTabPosition APosition) {
  Integer w = 0, h = 0;
  OrientedSize(R, APosition, w, h);
  const Integer l = R.Left, b = R.Bottom;
  TwkPCOneNoteOutline o;
  // For R = {0, 0, 80, 21} the outer line is (1, 20), (18, 3), (23, 0), (77, 0), (79, 2), (79,
  // 20). The slant rises at 45 degrees for 17 pixels and then flattens to 5 across and 3 up. That
  // part is not a plain diagonal, which is why OutlinePixelsRegion cannot be used for this shape.
  o.Outer = {{l + 1, b - 1}, {l + h - 3, b - h + 3}, {l + h + 2, b - h}, {l + w - 3, b - h}, {l + w - 1, b - h + 2},
             {l + w - 1, b - 1}};
  // The inner line follows one pixel inside the slant and the top, and the shade one pixel inside
  // the right corner and side. For the same R they meet at (76, 1) and (77, 1) without sharing a
  // pixel.
  o.Inner = {{l + 2, b - 1}, {l + h - 3, b - h + 4}, {l + h + 2, b - h + 1}, {l + w - 4, b - h + 1}};
  o.Shade = {{l + w - 3, b - h + 1}, {l + w - 2, b - h + 2}, {l + w - 2, b - 1}};
  o.FootCorner = {l, b - 1};
  o.TopCorner = {l + h + 2, b - h};
  return o;
}

TPoint Mapped(const TRect& R, TPoint P, TwkTabPosition APosition) {
  // The point is passed by value and rotated in place, so the caller's own point stays as it was.
  TwkPCCustomPainter::RotatePointForTabPosition(R, P, APosition);
  return P;
}

// The pixels the lines draw, found by drawing them: the outline is what
// the canvas paints, whatever its line routine.
kit::TwkRegion* DrawnPixelsRegion(const TRect& R, TwkTabPosition APosition,
                                  const std::vector<const std::vector<TPoint>*>& ALines,
                                  const std::vector<TPoint>& APixels) {
  TRect area = R;
  // The border of three pixels catches whatever the lines draw beyond R.
  area.Inflate(3, 3);
  TOwned<kit::TwkBitmap> mask(kit::TwkBitmap::CreateSize(area));
  kit::TwkCanvas* canvas = mask->wkCanvas();
  // The mask is cleared before the origin moves, because the client rectangle starts at zero.
  // Afterwards the lines can be drawn in the control's coordinates.
  canvas->FillRect(mask->ClientRect(), clWhite);
  canvas->SetWindowOrg(area.TopLeft());
  for (const std::vector<TPoint>* line : ALines)
    TwkPCCustomPainter::DrawMappedPolyline(canvas, R, clBlack, APosition, static_cast<Integer>(line->size()) - 1,
                                           line->data());
  for (const TPoint& p : APixels) {
    const TPoint q = Mapped(R, p, APosition);
    canvas->SetPixel(q.X, q.Y, clBlack);
  }
  // The origin goes back to zero before the pixels are read, since the loops below count from the
  // bitmap's own corner.
  canvas->SetWindowOrg(TPoint{0, 0});
  kit::TwkRegion* region = NewObject<kit::TwkRegion>();
  for (Integer y = 0; y < mask->Height(); ++y)
    for (Integer x = 0; x < mask->Width();) {
      // Black is the colour of the lines, so any other value is background and is skipped.
      if (ColorToRGB(mask->Canvas()->Pixels(x, y)) != 0) {
        ++x;
        continue;
      }
      // Neighbouring black pixels are joined into one rectangle, which saves a region operation
      // per pixel. A run from x = 3 to x = 5 stops with x = 6, the exclusive right bound. Adding
      // the area's corner turns it back into control coordinates.
      const Integer start = x;
      while (x < mask->Width() && ColorToRGB(mask->Canvas()->Pixels(x, y)) == 0) ++x;
      region->Combine(NewObject<kit::TwkRegion>(area.Left + start, area.Top + y, area.Left + x, area.Top + y + 1),
                      kit::rgoAdd);
    }
  return region;
}

}  // namespace

void LoadOneNoteTabColors() {
  // The scheme is an index into a table of four rows, so values outside 0 to 3 are brought to the
  // nearest end. A later change of scheme takes effect when this is called again.
  const Integer scheme = std::clamp(kit::qmOffice11ColorScheme, 0, 3);
  std::copy(std::begin(OneNoteColors[scheme]), std::end(OneNoteColors[scheme]), std::begin(gOneNoteColors));
}

// Numbers count from 1, so ANumber must lie between 1 and 6.
TColor wkPCOneNoteTabColor(Integer ANumber) { return gOneNoteColors[ANumber - 1]; }

// The inherited page frame and row base lines ask for this colour too, so they match the outline
// of the main tab.
TColor TwkPCOneNotePainter::GetOutlineColor() { return wkPCOneNoteTabColor(1); }

bool TwkPCOneNotePainter::HasSlantTowardsRow(Integer AVisibleIndex) {
  // The OneNote shape has its slant whatever the TabSlants settings say, so the position index
  // alone decides here.
  const Integer index = GetTabViewInfo(AVisibleIndex)->PaintingPositionIndex();
  return index == 5 || index == 8;
}

Integer TwkPCOneNotePainter::GetHeaderButtonsAreaCrossOffset() {
  return ViewInfo()->Properties()->IsTabsContainer() ? 2 : 0;
}

void TwkPCOneNotePainter::GetTabContentHorzOffsets(Integer, Integer& AStart, Integer& AEnd) {
  // The slant is at the start alone; the end needs just room for the small corner and the shade
  // line.
  AStart = CutValue();
  AEnd = 4;
  if (ViewInfo()->GetTextRotationAngle() == kit::raMinus90) std::swap(AStart, AEnd);
}

void TwkPCOneNotePainter::GetTabsContainerMargins(TRect& AMargins) {
  AMargins = ViewInfo()->Properties()->IsTabsContainer() ? TRect{0, 2, 0, 0} : TRect{};
}

void TwkPCOneNotePainter::GetTabsSpacing(Integer& ADW, Integer& ADH) {
  // Each tab's slant runs under its left neighbour.
  ADW = 5 - CutValue();
  ADH = -3;
}

void TwkPCOneNotePainter::GetTabsAreaMargins(TRect& AMargins) {
  // Four pixels are kept free at both ends of the row; the margins are written for tabs on top and
  // turned for the others.
  AMargins = wkPCRotateMargins(TRect{4, 0, 4, 0}, ViewInfo()->TabPosition());
}

kit::TwkRegion* TwkPCOneNotePainter::CreateTabRegion(kit::TwkCanvas* ACanvas, Integer AVisibleIndex, bool AInterior) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const TwkTabPosition position = tab->PaintingPosition();
  const TRect full = tab->FullRect();
  TRect r = full;
  std::vector<TPoint> points;
  // The shift of the rectangle and the point list for the same position belong together. The
  // points are computed from the shifted rectangle, so one cannot be changed without the other.
  if (AInterior) {
    switch (position) {
      case tpTop: r.Offset(0, 1); break;
      case tpBottom: ++r.Left; break;
      case tpLeft: ++r.Top, ++r.Left, ++r.Right; break;
      case tpRight: ++r.Top; break;
    }
  } else {
    r.Inflate(1, 1);
  }
  Integer w = 0, h = 0;
  OrientedSize(r, position, w, h);
  const Integer l = r.Left, b = r.Bottom, t = r.Top, right = r.Right;
  if (AInterior) {
    switch (position) {
      case tpTop: points = {{l + 2, b - 1}, {l + h - 2, t + 3}, {l + h + 2, t + 1}, {right - 2, t + 1}, {right - 2, b - 1}}; break;
      case tpBottom: points = {{l + 2, b - 1}, {l + h - 3, t + 4}, {l + h + 2, t + 1}, {right - 2, t + 1}, {right - 2, b - 1}}; break;
      case tpLeft:
        points = {{l + 2, b - 1}, {l + h - 2, b - h + 3}, {l + h + 2, b - h + 1}, {l + w - 2, b - h + 1}, {l + w - 2, b - 1}};
        break;
      case tpRight:
        points = {{l + 2, b - 1}, {l + h - 1, b - h + 3}, {l + h + 3, b - h + 1}, {l + w - 2, b - h + 1}, {l + w - 2, b - 1}};
        break;
    }
  } else if (position == tpRight) {
    points = {{l - 1, b - 1}, {l - 1, b - 3}, {l + 2, b - 3}, {l + h - 2, b - h + 2}, {l + h + 2, b - h}, {l + w - 4, b - h},
              {l + w - 1, b - h + 3}, {l + w - 1, b - 1}};
  } else {
    const bool left = position == tpLeft;
    points = {{l, b - 2}, {l + 1, b - 2}, {l + h - 3, b - h + 3}, {l + h + 2, b - h}, {l + w - (left ? 5 : 4), b - h},
              {l + w - 1, b - h + (left ? 4 : 3)}, {l + w - 1, b - 1}};
  }
  // The points are mapped in r, from which they were built, and not in the full rectangle.
  MapPointsForTabPosition(r, points.data(), position, static_cast<Integer>(points.size()) - 1);
  // IsPointInTab passes no canvas, but building a path needs one, so the control's own canvas
  // stands in.
  kit::TwkCanvas* canvas = ACanvas ? ACanvas : ViewInfo()->Canvas();
  canvas->BeginPath();
  canvas->Polyline(points);
  canvas->EndPath();
  TOwned<kit::TwkRegion> region(canvas->PathToRegion());
  // The outline's pixels as the canvas draws them make the answer exact:
  // the interior leaves all three lines out, the whole figure takes in the
  // outer one and the interior, which the path's closing edge may leave
  // out on the foot row.
  const TwkPCOneNoteOutline o = OneNoteOutline(full, position);
  if (AInterior) {
    region->Combine(DrawnPixelsRegion(full, position, {&o.Outer, &o.Inner, &o.Shade}, {o.FootCorner}),
                    kit::rgoSubtract);
  } else {
    region->Combine(DrawnPixelsRegion(full, position, {&o.Outer}, {o.FootCorner}), kit::rgoAdd);
    // The whole figure calls this method once more for its interior, and that call goes no deeper.
    // The path above has already been turned into a region by then, so the canvas is free for the
    // second path. It gets the resolved canvas, not the argument, which may be null.
    region->Combine(CreateTabRegion(canvas, AVisibleIndex, true), kit::rgoAdd);
  }
  return region.release();
}

TColor TwkPCOneNotePainter::ColorUnder(const TPoint& APoint) {
  // A negative index means that no tab lies at the point, and the control's own colour shows
  // there.
  const Integer index = ViewInfo()->VisibleIndexOfTabAt(APoint.X, APoint.Y);
  return index >= 0 ? GetTabBodyColor(index) : ViewInfo()->GetColor();
}

void TwkPCOneNotePainter::DrawTabOutline(kit::TwkCanvas* ACanvas, Integer AVisibleIndex, const TRect& ARect) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const TwkTabPosition position = tab->PaintingPosition();
  const TColor body = GetTabBodyColor(AVisibleIndex);
  TColor outer = wkPCOneNoteTabColor(2), inner = clNone, shade = clNone;
  // Being hot comes before being the main tab, and it draws all three lines in one colour. The
  // branches set inner and shade in every case, so clNone does not reach the canvas.
  if (tab->IsHotTrack()) {
    outer = inner = shade = wkPCOneNoteTabColor(4);
  } else if (tab->IsMainTab()) {
    outer = wkPCOneNoteTabColor(1);
    inner = kit::qmBlendColors(clWhite, body, 60);
    shade = kit::qmBlendColors(inner, body, 70);
  } else {
    const TColor base = wkPCOneNoteTabColor(6);
    inner = kit::qmBlendColors(kit::qmBlendColors(clWhite, base, 50), body, 50);
    shade = kit::qmBlendColors(base, body, 50);
  }
  const TwkPCOneNoteOutline o = OneNoteOutline(ARect, position);
  // The corner pixels blend with what lies beside them: a neighbour's body
  // or the control.
  const TPoint foot = Mapped(ARect, o.FootCorner, position);
  // The neighbouring point is moved left before it is mapped, so it lies beside the foot at
  // whichever position the tab is painted.
  const TPoint footBeside = Mapped(ARect, TPoint{o.FootCorner.X - 1, o.FootCorner.Y}, position);
  ACanvas->SetPixel(foot.X, foot.Y, kit::qmBlendColors(outer, ColorUnder(footBeside), 25));
  DrawMappedPolyline(ACanvas, ARect, outer, position, static_cast<Integer>(o.Outer.size()) - 1, o.Outer.data());
  const TPoint top = Mapped(ARect, o.TopCorner, position);
  const TPoint topBeside = Mapped(ARect, TPoint{o.TopCorner.X - 1, o.TopCorner.Y}, position);
  // The top corner is itself a point of the outer line, so it has to be set after that line, which
  // would otherwise cover the blend. The inner and shade lines run further inside and leave it
  // alone.
  ACanvas->SetPixel(top.X, top.Y, kit::qmBlendColors(outer, ColorUnder(topBeside), 60));
  DrawMappedPolyline(ACanvas, ARect, inner, position, static_cast<Integer>(o.Inner.size()) - 1, o.Inner.data());
  DrawMappedPolyline(ACanvas, ARect, shade, position, static_cast<Integer>(o.Shade.size()) - 1, o.Shade.data());
}

void TwkPCOneNotePainter::PaintMainTabJoin(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const TwkTabPosition position = tab->PaintingPosition();
  const TRect full = tab->FullRect();
  // Main tabs take their body colour, which opens them to the page; for any other tab the line
  // would close the foot in the outline colour. PaintTabBody calls this for main tabs.
  const TColor a = tab->IsMainTab() ? GetTabBodyColor(AVisibleIndex) : GetOutlineColor();
  Integer w = 0, h = 0;
  OrientedSize(full, position, w, h);
  // The join lies one row past the full rectangle. For {0, 0, 80, 21} on top, the corner pixel is
  // (0, 21), blended half and half with the outline, and the line runs from (1, 21) to (79, 21).
  const TPoint corner = Mapped(full, TPoint{full.Left, full.Bottom}, position);
  ACanvas->SetPixel(corner.X, corner.Y, kit::qmBlendColors(GetOutlineColor(), a, 50));
  const TPoint line[2] = {{full.Left + 1, full.Bottom}, {full.Left + w - 1, full.Bottom}};
  DrawMappedPolyline(ACanvas, full, a, position, 1, line);
}

namespace {

TwkPCCustomPainter* CreateOneNotePainter(IwkTabControl* AParent) {
  return NewObject<TwkPCOneNotePainter>(AParent->ControlViewInfo());
}
TwkPCStyleID OneNoteStyleID() { return 10; }
String OneNoteStyleName() { return u"OneNote"; }
// Tabs of this style are never drawn rotated.
bool OneNoteRotationSupported() { return false; }

}  // namespace

// The parent link goes to the Slanted record. Unlike that record, this one fills the fourth entry,
// by which the style answers that it does not support rotation.
const TwkPCPainterClassRecord wkPCOneNotePainterClass = {
    &wkPCSlantedPainterClass, u"TwkPCOneNotePainter", &CreateOneNotePainter, &OneNoteRotationSupported, nullptr,
    &OneNoteStyleID, &OneNoteStyleName, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

TwkPCPainterClass TwkPCOneNotePainter::PainterClass() const { return &wkPCOneNotePainterClass; }

}  // namespace containers

QM_CLASS_IMPL(containers::TwkPCOneNotePainter)
