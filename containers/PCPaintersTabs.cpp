// The Tabs painter (classic 3D tabs, natively drawn where visual styles
// are on) and the Flat painter, which draws the same shape flat.
#include <algorithm>

#include "containers/PCPainters.h"
#include "kit/core/LookAndFeels.h"
#include "kit/core/ThemeManager.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/ScopeGuard.h"

namespace containers {

namespace {

// A point of a tab outline: X from the tab's left or right edge, Y from its
// top or bottom edge, each moved by an offset.
enum TwkPCEdge : uint8_t { eL, eR, eT, eB };
// Right and bottom edges are exclusive, so an offset of -1 from eR or eB names the last pixel
// inside the tab, while 0 from eL or eT names the first.
struct TwkPCOutlinePoint {
  TwkPCEdge XEdge;
  Integer DX;
  TwkPCEdge YEdge;
  Integer DY;
};
// Count says how many entries of Points are in use, at most 6. A Count of 0 marks a line that a
// position does not have, and DrawOutlineLine skips it.
struct TwkPCOutlineLine {
  Integer Count;
  TwkPCOutlinePoint Points[6];
};

// For a rectangle with left 10, top 5, right 60 and bottom 25, the point {eR, -3, eT, 0} resolves
// to (57, 5). Any X edge other than eL counts as right, and any Y edge other than eT as bottom.
TPoint ResolvePoint(const TRect& R, const TwkPCOutlinePoint& P) {
  return TPoint{(P.XEdge == eL ? R.Left : R.Right) + P.DX, (P.YEdge == eT ? R.Top : R.Bottom) + P.DY};
}

// The polyline call takes the index of the last point, not the number of points, hence Count - 1.
// The local array has the same size as Points, so a longer outline needs both enlarged.
void DrawOutlineLine(kit::TwkCanvas* ACanvas, const TRect& R, const TwkPCOutlineLine& ALine, TColor AColor) {
  if (ALine.Count == 0) return;
  TPoint points[6];
  for (Integer i = 0; i < ALine.Count; ++i) points[i] = ResolvePoint(R, ALine.Points[i]);
  TwkPCCustomPainter::DrawPolylineWithLastPoint(points, ALine.Count - 1, ACanvas, AColor);
}

// The classic outline by painting position: highlight, 3D light, dark
// shadow, shadow.
constexpr TwkPCOutlineLine TabOutlines[4][4] = {
    // tpTop
    {{4, {{eL, 0, eB, -1}, {eL, 0, eT, 2}, {eL, 2, eT, 0}, {eR, -3, eT, 0}}},
     {4, {{eL, 1, eB, -1}, {eL, 1, eT, 2}, {eL, 2, eT, 1}, {eR, -3, eT, 1}}},
     {3, {{eR, -1, eB, -1}, {eR, -1, eT, 2}, {eR, -2, eT, 1}}},
     {2, {{eR, -2, eB, -1}, {eR, -2, eT, 2}}}},
    // tpBottom
    {{3, {{eL, 0, eT, 0}, {eL, 0, eB, -3}, {eL, 1, eB, -2}}},
     {2, {{eL, 1, eT, 0}, {eL, 1, eB, -3}}},
     {4, {{eL, 2, eB, -1}, {eR, -3, eB, -1}, {eR, -1, eB, -3}, {eR, -1, eT, 0}}},
     {4, {{eL, 2, eB, -2}, {eR, -3, eB, -2}, {eR, -2, eB, -3}, {eR, -2, eT, 0}}}},
    // tpLeft
    {{4, {{eL, 0, eB, -3}, {eL, 0, eT, 2}, {eL, 2, eT, 0}, {eR, -1, eT, 0}}},
     {4, {{eL, 1, eB, -3}, {eL, 1, eT, 2}, {eL, 2, eT, 1}, {eR, -1, eT, 1}}},
     {3, {{eL, 2, eB, -2}, {eL, 3, eB, -1}, {eR, -1, eB, -1}}},
     {4, {{eL, 1, eB, -2}, {eL, 2, eB, -1}, {eL, 3, eB, -2}, {eR, -1, eB, -2}}}},
    // tpRight
    {{3, {{eL, 0, eT, 0}, {eR, -3, eT, 0}, {eR, -2, eT, 1}}},
     {2, {{eL, 0, eT, 1}, {eR, -3, eT, 1}}},
     {4, {{eL, 0, eB, -1}, {eR, -3, eB, -1}, {eR, -1, eB, -3}, {eR, -1, eT, 2}}},
     {4, {{eL, 0, eB, -2}, {eR, -3, eB, -2}, {eR, -2, eB, -3}, {eR, -2, eT, 2}}}},
};
// Runs parallel to the second index of TabOutlines: PaintTabOutline pairs line n with colour n, so
// reordering one table means reordering the other.
constexpr TColor TabOutlineColors[4] = {clBtnHighlight, cl3DLight, cl3DDkShadow, clBtnShadow};

// The flat outline by painting position: light, dark, inner (the lightened
// body colour) and inner dark, in the order each position draws them.
struct TwkPCFlatOutline {
  // InnerDark is empty for the top and left positions, where Inner alone runs round the whole
  // inside of the tab.
  TwkPCOutlineLine Light, Dark, Inner, InnerDark;
  // Decides which of Light and Dark is drawn last and so wins on a shared pixel. Only the tpLeft
  // entry sets it.
  bool DarkFirst;
};
// Indexed directly by PaintingPosition(), so the rows must stay in the order top, bottom, left,
// right. The same holds for TabOutlines, TabCorners and the offsets in GetTabFullRectOffsets.
constexpr TwkPCFlatOutline FlatOutlines[4] = {
    // tpTop
    {{5, {{eL, 0, eB, -1}, {eL, 0, eT, 2}, {eL, 2, eT, 0}, {eR, -3, eT, 0}, {eR, -2, eT, 1}}},
     {2, {{eR, -1, eT, 2}, {eR, -1, eB, -1}}},
     {6, {{eL, 1, eB, -1}, {eL, 1, eT, 2}, {eL, 2, eT, 1}, {eR, -3, eT, 1}, {eR, -2, eT, 2}, {eR, -2, eB, -1}}},
     {0, {}},
     false},
    // tpBottom
    {{3, {{eL, 0, eT, 0}, {eL, 0, eB, -3}, {eL, 1, eB, -2}}},
     {4, {{eL, 2, eB, -1}, {eR, -3, eB, -1}, {eR, -1, eB, -3}, {eR, -1, eT, 0}}},
     {2, {{eL, 1, eT, 0}, {eL, 1, eB, -3}}},
     {4, {{eL, 2, eB, -2}, {eR, -3, eB, -2}, {eR, -2, eB, -3}, {eR, -2, eT, 0}}},
     false},
    // tpLeft
    {{5, {{eL, 1, eB, -2}, {eL, 0, eB, -3}, {eL, 0, eT, 2}, {eL, 2, eT, 0}, {eR, -1, eT, 0}}},
     {2, {{eR, -1, eB, -1}, {eL, 2, eB, -1}}},
     {6, {{eR, -1, eB, -2}, {eL, 2, eB, -2}, {eL, 1, eB, -3}, {eL, 1, eT, 2}, {eL, 2, eT, 1}, {eR, -1, eT, 1}}},
     {0, {}},
     true},
    // tpRight
    {{3, {{eL, 0, eT, 0}, {eR, -3, eT, 0}, {eR, -2, eT, 1}}},
     {4, {{eR, -1, eT, 2}, {eR, -1, eB, -3}, {eR, -3, eB, -1}, {eL, 0, eB, -1}}},
     {2, {{eL, 0, eT, 1}, {eR, -3, eT, 1}}},
     {4, {{eR, -2, eT, 2}, {eR, -2, eB, -3}, {eR, -3, eB, -2}, {eL, 0, eB, -2}}},
     false},
};

// The two corners of a tab by painting position: start, end.
constexpr TwkPCOutlineLine TabCorners[4][2] = {
    {{3, {{eL, 0, eT, 1}, {eL, 0, eT, 0}, {eL, 1, eT, 0}}}, {3, {{eR, -2, eT, 0}, {eR, -1, eT, 0}, {eR, -1, eT, 1}}}},
    {{3, {{eL, 0, eB, -2}, {eL, 0, eB, -1}, {eL, 1, eB, -1}}},
     {3, {{eR, -2, eB, -1}, {eR, -1, eB, -1}, {eR, -1, eB, -2}}}},
    {{3, {{eL, 0, eT, 1}, {eL, 0, eT, 0}, {eL, 1, eT, 0}}}, {3, {{eL, 0, eB, -2}, {eL, 0, eB, -1}, {eL, 1, eB, -1}}}},
    {{3, {{eR, -2, eT, 0}, {eR, -1, eT, 0}, {eR, -1, eT, 1}}},
     {3, {{eR, -2, eB, -1}, {eR, -1, eB, -1}, {eR, -1, eB, -2}}}},
};

// A rectangle with negative width or height counts as empty too, not just one of zero size.
bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// The rectangle moved outwards on the page side of the position by APixels.
TRect GrownTowardsPage(const TRect& R, TwkTabPosition APosition, Integer APixels) {
  // Margins are given as for a tab at the top, where the page lies below, and the helper turns
  // them to the real position. The negative margin makes the deflation grow the rectangle: at
  // tpTop, a bottom of 20 grown by 1 becomes 21.
  return wkPCDeflateRectByTabMargins(R, TRect{0, 0, 0, -APixels}, APosition);
}

// Fills a line one pixel thick. AFrom and ATo are both inclusive, hence the + 1 on the far side: a
// horizontal run at 20 from 0 to 0 fills {0, 20, 1, 21}, a single pixel.
void SetPixelRun(kit::TwkCanvas* ACanvas, bool AVertical, Integer AFixed, Integer AFrom, Integer ATo, TColor AColor) {
  // Narrow tabs produce reversed runs. A join from l + 2 to r - 3 on a tab 4 pixels wide at 0
  // would go from 2 to 1, and nothing is drawn.
  if (ATo < AFrom) return;
  const TRect r = AVertical ? TRect{AFixed, AFrom, AFixed + 1, ATo + 1} : TRect{AFrom, AFixed, ATo + 1, AFixed + 1};
  ACanvas->FillRect(r, AColor);
}

// Whether the tab is the first (ALast false) or last of its row among the
// visible range.
bool IsRowEnd(TwkPCCustomPainter* APainter, Integer AVisibleIndex, bool ALast) {
  // Starts as an empty range, so if the call leaves it untouched every tab counts as a row end.
  Integer first = 0, last = -1;
  APainter->ViewInfo()->InitializeVisibleTabRange(first, last);
  const Integer neighbour = ALast ? AVisibleIndex + 1 : AVisibleIndex - 1;
  // This test must come before the row comparison, which would otherwise ask for the view info of
  // a tab outside the visible range.
  if (neighbour < first || neighbour > last) return true;
  // With tabs 0 to 3 in row 0 and 4 to 6 in row 1, tab 3 is the last of its row because tab 4
  // reports another row.
  return APainter->GetTabViewInfo(neighbour)->VisibleRow() != APainter->GetTabViewInfo(AVisibleIndex)->VisibleRow();
}

// Part numbers handed to DrawThemeBackground together with the totTab theme.
constexpr Integer ThemeTabItem = 1, ThemeTabItemLeftEdge = 2, ThemeTabItemRightEdge = 3, ThemeTabPane = 9;

}  // namespace

// ---------------------------------------------------------------------------
// Tabs: metrics

bool TwkPCTabsPainter::PaintsNatively() {
  // The answer is worked out afresh on each call and nothing is cached. Metrics and painting both
  // branch on it, so sizes calculated under one answer do not fit painting done under the other.
  IwkTabControl* control = ViewInfo()->IControl();
  // Comes first so that a control being destroyed is not asked for its look and feel; the classic
  // metrics and painting apply from then on.
  if (control->IsBeingDestroyed()) return false;
  kit::TwkLookAndFeel* lookAndFeel = control->ControlLookAndFeel();
  return lookAndFeel && lookAndFeel->NativeStyle() && kit::qmThemesAvailable() &&
         kit::qmOpenThemeHandle(kit::totTab) != nullptr;
}

void TwkPCTabsPainter::GetTabFullRectOffsets(Integer AVisibleIndex, TRect& AMargins) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  if (!tab->IsMainTab()) {
    TwkPCStandardPainter::GetTabFullRectOffsets(AVisibleIndex, AMargins);
    return;
  }
  // The main tab stands out by 2 pixels on three sides and by 1 on the page side. The page side is
  // the bottom for tpTop, the top for tpBottom, the right for tpLeft and the left for tpRight, so
  // these values are already turned and need no rotation.
  static constexpr TRect Offsets[4] = {{-2, -2, 2, 1}, {-2, -1, 2, 2}, {-2, -2, 1, 2}, {-1, -2, 2, 2}};
  AMargins = Offsets[tab->PaintingPosition()];
}

Integer TwkPCTabsPainter::GetHeaderButtonHeight() { return PaintsNatively() ? GetNativeHeaderButtonHeight() : 20; }

Integer TwkPCTabsPainter::GetNativeHeaderButtonHeight() { return 21; }

Integer TwkPCTabsPainter::NavigatorButtonSpacing(TwkPCNavigatorButton AButton1, TwkPCNavigatorButton AButton2) {
  return PaintsNatively() ? GetNativeNavigatorButtonSpacing(AButton1, AButton2) : 0;
}

Integer TwkPCTabsPainter::GetNativeNavigatorButtonSpacing(TwkPCNavigatorButton AButton1,
                                                          TwkPCNavigatorButton AButton2) {
  // The gap of one pixel appears between a go-dialog button and a close button, in either order.
  // Two equal buttons, or a pair with an arrow button in it, get none.
  return wkPCIsEitherButton(nbGoDialog, nbClose, AButton1) && wkPCIsEitherButton(nbGoDialog, nbClose, AButton2) &&
                 AButton1 != AButton2
             ? 1
             : 0;
}

Integer TwkPCTabsPainter::GetHeaderButtonsAreaCrossOffset() {
  return ViewInfo()->Properties()->IsTabsContainer() ? 2 : 0;
}

Integer TwkPCTabsPainter::GetHeaderButtonsAreaEndOffset() { return ViewInfo()->Properties()->IsTabsContainer() ? 2 : 0; }

Integer TwkPCTabsPainter::GetNavigatorButtonWidth(TwkPCNavigatorButton AButton) {
  if (!PaintsNatively()) return TwkPCStandardPainter::GetNavigatorButtonWidth(AButton);
  // Arrow and close buttons have a fixed width; the go-dialog button is drawn with the combo box
  // theme and so takes its width from there.
  if (AButton != nbGoDialog) return 17;
  SIZE size{};
  HTHEME theme = kit::qmOpenThemeHandle(kit::totComboBox);
  // Without a combo box theme, or when the size query does not return S_OK, the width falls back
  // to the 17 used for the other buttons.
  if (theme && kit::GetThemePartSize(theme, nullptr, 1, 1, nullptr, kit::TS_TRUE, &size) == S_OK) return size.cx;
  return 17;
}

void TwkPCTabsPainter::GetTabContentOffsets(Integer AVisibleIndex, TRect& AMargins) {
  TwkPCStandardPainter::GetTabContentOffsets(AVisibleIndex, AMargins);
  // An index of -1 stands for no particular tab, so the method must leave before that index
  // reaches GetTabViewInfo. The inherited offsets then hold unchanged.
  if (AVisibleIndex == -1 || PaintsNatively()) return;
  // Classic tabs move their content by one pixel, and upside-down text takes the move with the
  // opposite sign.
  AMargins.Top += GetTabViewInfo(AVisibleIndex)->GetRelativeTextRotationAngle() == kit::ra180 ? -1 : 1;
}

void TwkPCTabsPainter::GetHeaderButtonContentMargins(TRect& AMargins) {
  if (PaintsNatively())
    AMargins = TRect{4, 4, 4, 4};
  else
    TwkPCStandardPainter::GetHeaderButtonContentMargins(AMargins);
}

void TwkPCTabsPainter::GetPageClientOffsets(TRect& AMargins) {
  TwkPCStandardPainter::GetPageClientOffsets(AMargins);
  // Adds the difference between 3 and the frame width: a frame width of 2 adds 1, and one above 3
  // would take pixels away. GetMinPageFrameSize uses the same 3 for tabs containers.
  if (ViewInfo()->Properties()->IsTabsContainer() && !PaintsNatively()) AMargins.Top += 3 - GetPageFrameWidth();
}

void TwkPCTabsPainter::GetTabImageMargins(Integer AVisibleIndex, TRect& AMargins) {
  TwkPCStandardPainter::GetTabImageMargins(AVisibleIndex, AMargins);
  // GetTabTextMargins makes the same correction, so image and text keep matching bottom margins
  // when the text is upside down.
  if (GetTabViewInfo(AVisibleIndex)->GetRelativeTextRotationAngle() == kit::ra180) ++AMargins.Bottom;
}

void TwkPCTabsPainter::GetTabTextMargins(Integer AVisibleIndex, TRect& AMargins) {
  TwkPCStandardPainter::GetTabTextMargins(AVisibleIndex, AMargins);
  if (GetTabViewInfo(AVisibleIndex)->GetRelativeTextRotationAngle() == kit::ra180) ++AMargins.Bottom;
}

void TwkPCTabsPainter::GetTabImageAloneOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const kit::TwkRotationAngle relative = tab->GetRelativeTextRotationAngle();
  AStart = AEnd = 0;
  // An image without text is moved off centre on a rotated main tab only; the uneven split of 1
  // and 2 pixels shifts it by one. Other tabs keep 0 and 0, which the swap below does not alter.
  if (tab->IsMainTab() && ViewInfo()->ActuallyRotate()) {
    AStart = relative == kit::raMinus90 ? 2 : 1;
    AEnd = relative == kit::raMinus90 ? 1 : 2;
  }
  // With raPlus90 a classic main tab gets 1 and 2, while a native one ends up with 2 and 1.
  if (PaintsNatively() && relative == kit::raPlus90) std::swap(AStart, AEnd);
}

void TwkPCTabsPainter::GetTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  // Depends on how the tab is drawn, not on IsMainTab(), so a tab drawn active has the wider
  // offsets whether or not it is the main one.
  if (!IsTabDrawnActive(AVisibleIndex)) {
    AStart = AEnd = 3;
  } else {
    AStart = ViewInfo()->ActuallyRotate() ? 4 : 5;
    AEnd = 5;
  }
  const bool natively = PaintsNatively();
  if (natively && tab->HasButtons()) {
    Integer part = 0, state = 0;
    GetTabThemePartAndState(AVisibleIndex, part, state);
    // The right edge part takes one more pixel at the end, and only on tabs that carry buttons.
    if (part == ThemeTabItemRightEdge) ++AEnd;
  }
  const kit::TwkRotationAngle relative = tab->GetRelativeTextRotationAngle();
  // Has to stay last, so that the uneven 4 and 5 of a rotated active tab and the extra pixel for
  // buttons change sides together. For raMinus90, offsets of 4 and 5 become 5 and 4.
  if (relative == kit::raMinus90 || (natively && relative == kit::raPlus90)) std::swap(AStart, AEnd);
}

void TwkPCTabsPainter::GetTabThemePartAndState(Integer AVisibleIndex, Integer& APart, Integer& AState) {
  // Set before the early return below, so callers get a valid state for tabs containers as well,
  // which use the plain item part for every tab.
  AState = GetTabNativeState(AVisibleIndex);
  TwkCustomTabControlProperties* properties = ViewInfo()->Properties();
  APart = ThemeTabItem;
  if (properties->IsTabsContainer()) return;
  // The row start is tested first, so a tab alone in its row gets the left edge part and never the
  // right one.
  if (IsRowEnd(this, AVisibleIndex, false)) {
    APart = ThemeTabItemLeftEdge;
  } else if (properties->MultiLine() && !properties->RaggedRight()) {
    // Rows stretched to full width have a right edge part at the end of each row, but only when
    // there is more than one row.
    if (IsRowEnd(this, AVisibleIndex, true) && ViewInfo()->RowCount() > 1) APart = ThemeTabItemRightEdge;
  } else if (AVisibleIndex == ViewInfo()->TabsViewInfo()->ViewInfoCount() - 1 &&
             !GetTabViewInfo(AVisibleIndex)->IsMainTab()) {
    APart = ThemeTabItemRightEdge;
  }
}

kit::TwkCustomLookAndFeelPainter* TwkPCTabsPainter::GetCurrentLookAndFeelPainter() {
  return kit::wkLookAndFeelPaintersManager()->GetPainter(PaintsNatively() ? kit::lfsNative : kit::lfsStandard);
}

void TwkPCTabsPainter::GetFrameSideWidths(TRect& AMargins) {
  if (PaintsNatively())
    GetNativePageContentMargins(AMargins);
  else
    TwkPCStandardPainter::GetFrameSideWidths(AMargins);
}

TColor TwkPCTabsPainter::GetTabBodyColor(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  // Highlighting takes precedence over any colour set for the tab. Tab() can be null, so it is
  // checked before it is used.
  if (tab->Tab() && tab->Tab()->Highlighted()) return HighlightTabBodyColor();
  const TColor color = QueryTabColor(AVisibleIndex);
  // clDefault means that no colour was chosen; it is resolved here, so callers receive a colour
  // they can fill with or lighten.
  return color == clDefault ? clBtnFace : color;
}

kit::TwkRegion* TwkPCTabsPainter::CreateTabClipRegion(kit::TwkCanvas*, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  TRect r = tab->VisibleRect();
  // The extra pixel admits the join run that PaintTabOutline draws just outside the full
  // rectangle; without it the page frame's line would stay visible under the main tab.
  if (tab->IsMainTab()) r = GrownTowardsPage(r, tab->PaintingPosition(), 1);
  return NewObject<kit::TwkRegion>(r);
}

kit::TwkRegionOperation TwkPCTabsPainter::GetTabClipRegionOperation(Integer AVisibleIndex) {
  // The main tab's region replaces the clip: it covers its neighbours'
  // edges and the page frame's line next to it.
  return GetTabViewInfo(AVisibleIndex)->IsMainTab() ? kit::rgoSet : kit::rgoIntersect;
}

// Works along the row first and across it second. With a control 300 wide, no container margins
// and a button area of 40 at the right, nearEdge is 0 and farEdge 260. The margins become 2 and
// 42, the row width 256, and the normal tabs lie between 2 and 258.
void TwkPCTabsPainter::CalculateTabsPosition(TwkPCTabsPosition& APosition) {
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  const TRect bounds = vi->GetControlBounds();
  const TwkTabPosition tp = vi->TabPosition();
  const bool sideways = TabsSideways();
  const Integer w = GetHeaderButtonsAreaWidth();
  TRect m{};
  if (vi->Properties()->IsTabsContainer()) GetTabsContainerMargins(m);
  // Extra header height is taken from the outer side, so the tabs stay next to the page.
  m.Top += GetHeaderHeightExcess();
  TRect ext = wkPCDeflateRectByTabMargins(bounds, TRect{0, m.Top, 0, 0}, tp);
  // The rotation puts the top margin on the side where the tabs are. The two sides along the row
  // are overwritten further down, while the two across it keep the values set here.
  TRect e = wkPCRotateMargins(TRect{0, m.Top + 2, 0, 0}, tp);
  const Integer length = sideways ? bounds.Height() : bounds.Width();
  Integer nearEdge = m.Left, farEdge = length - m.Left;
  // The buttons take space from the row only with a single line of tabs. The button area then
  // replaces the container margin at its end instead of adding to it.
  if (!vi->Properties()->MultiLine() && vi->NavigatorButtonCount() > 0) {
    const TwkPCNavigatorPosition np = vi->Properties()->NavigatorPosition();
    const bool navigatorAtFar = sideways ? np == npLeftBottom || np == npRightBottom
                                         : np == npRightTop || np == npRightBottom;
    if (navigatorAtFar)
      farEdge = length - w;
    else
      nearEdge = w;
  }
  if (sideways) {
    ext.Top = nearEdge, ext.Bottom = farEdge;
    e.Top = nearEdge + 2, e.Bottom = length - farEdge + 2;
  } else {
    ext.Left = nearEdge, ext.Right = farEdge;
    e.Left = nearEdge + 2, e.Right = length - farEdge + 2;
  }
  APosition.ExtendedTabsRect = ext;
  APosition.NormalRowWidth = length - (sideways ? e.Top + e.Bottom : e.Left + e.Right);
  APosition.NormalTabsRect = TRect{bounds.Left + e.Left, bounds.Top + e.Top, bounds.Right - e.Right,
                                   bounds.Bottom - e.Bottom};
  APosition.ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset = tp == tpTop || tp == tpLeft ? 1 : 0;
  APosition.ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset = tp == tpBottom || tp == tpRight ? -1 : 0;
  APosition.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects = 0;
  CalculateHeaderButtonBounds();
}

void TwkPCTabsPainter::GetTabRowsThickness(TRect& AMargins) {
  TwkPCStandardPainter::GetTabRowsThickness(AMargins);
  // Must follow the inherited call, which fills in the value that is lowered here.
  --AMargins.Top;
}

void TwkPCTabsPainter::GetNavigatorButtonContentPosition(const TRect& ARect, TwkPCNavigatorButton AButton,
                                                         TPoint& APoint, TwkPCNavigatorButtonState AState) {
  // A header higher than needed has its glyph centred in the real button rectangle. Otherwise a
  // fixed offset per button is used, and neither the rectangle nor the state plays a part.
  if (GetHeaderHeightExcess() > 0)
    CenterNavigatorGlyph(ARect, AButton, APoint, AState);
  else
    APoint = GetNavigatorGlyphOffset3D(AButton);
}

Integer TwkPCTabsPainter::GetMinPageFrameSize() {
  return ViewInfo()->Properties()->IsTabsContainer() ? GetPageFrameWidth() + 3 : 2 * GetPageFrameWidth();
}

Integer TwkPCTabsPainter::GetTabContentHeight() {
  // Rotated tabs lose 2 pixels and all others 3: an inherited height of 20 becomes 18 or 17.
  return TwkPCStandardPainter::GetTabContentHeight() - 2 - (ViewInfo()->ActuallyRotate() ? 0 : 1);
}

// ---------------------------------------------------------------------------
// Tabs: invalidation

void TwkPCTabsPainter::InvalidateTab(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  // Grows every tab by the page side pixel, not just the main one, so that the join run over the
  // page frame's line is repainted as well.
  ViewInfo()->InvalidateRect(GrownTowardsPage(tab->VisibleRect(), tab->PaintingPosition(), 1), false);
}

void TwkPCTabsPainter::TabStateChanged(Integer AVisibleIndex, TwkPCTabChange AChange) {
  // A main tab change is also reported for a tab that is not the main one; that tab goes through
  // InvalidateTabRect, and every other case through InvalidateTab.
  if (AChange == tcMainTab && !GetTabViewInfo(AVisibleIndex)->IsMainTab())
    InvalidateTabRect(AVisibleIndex);
  else
    InvalidateTab(AVisibleIndex);
}

// ---------------------------------------------------------------------------
// Tabs: painting

TRect TwkPCTabsPainter::PaintedTabRect(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  // RenderNativeTab sizes its bitmap from this rectangle and DrawTab copies the bitmap to it, so
  // both must go on using this method or the image would be stretched.
  return tab->IsMainTab() ? GrownTowardsPage(tab->FullRect(), tab->PaintingPosition(), 1) : tab->FullRect();
}

void TwkPCTabsPainter::PaintTabs(kit::TwkCanvas* ACanvas) {
  Integer first = 0, last = -1;
  ViewInfo()->InitializeVisibleTabRange(first, last);
  const Integer main = ViewInfo()->MainTabVisibleIndex();
  // The main tab goes first, and the loop leaves it out so that it is not painted twice. When it
  // lies outside the visible range it is not painted at all.
  if (main >= first && main <= last) PaintTabClipped(ACanvas, main);
  for (Integer i = first; i <= last; ++i)
    if (i != main) PaintTabClipped(ACanvas, i);
}

void TwkPCTabsPainter::PaintTabFocusRect(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  if (!tab->IsFocused()) return;
  // The inset is 2 pixels on three sides and 1 on the page side, given as for a top tab and turned
  // to the real position.
  const TRect r = wkPCDeflateRectByTabMargins(tab->FullRect(), TRect{2, 2, 2, 1}, tab->PaintingPosition());
  DrawTabFocusRect(ACanvas, AVisibleIndex, r);
}

void TwkPCTabsPainter::PaintTabBody(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const TwkTabPosition position = tab->PaintingPosition();
  TRect r = tab->FullRect();
  // Leaves a ring of 2 pixels for the outline. For a top tab of {0, 0, 50, 20} the body is {2, 2,
  // 48, 18}; on the main tab it is extended back down to 20, so that body and page meet without a
  // gap.
  r.Inflate(-2, -2);
  if (tab->IsMainTab() || ViewInfo()->Properties()->IsTabsContainer()) r = GrownTowardsPage(r, position, 2);
  ACanvas->FillRect(r, GetTabBodyColor(AVisibleIndex));
  if (!tab->IsMainTab()) {
    // The two pixels between the body and the page show the control.
    const TRect grown = GrownTowardsPage(r, position, 2);
    // Cuts the grown rectangle down to the part added on the page side. In the example of a 50 by
    // 20 top tab outside a container this is {2, 18, 48, 20}.
    TRect strip = grown;
    switch (position) {
      case tpTop: strip.Top = r.Bottom; break;
      case tpBottom: strip.Bottom = r.Top; break;
      case tpLeft: strip.Left = r.Right; break;
      case tpRight: strip.Right = r.Left; break;
    }
    ACanvas->FillRect(strip, ViewInfo()->GetColor());
  }
  PaintTabOutline(ACanvas, AVisibleIndex);
}

// Draws the four lines of the table, then the join on the main tab, then the corners. The join
// lies one pixel outside the full rectangle and so needs the clip region from CreateTabClipRegion.
void TwkPCTabsPainter::PaintTabOutline(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const TwkTabPosition position = tab->PaintingPosition();
  const TRect full = tab->FullRect();
  for (Integer line = 0; line < 4; ++line)
    DrawOutlineLine(ACanvas, full, TabOutlines[position][line], TabOutlineColors[line]);
  if (tab->IsMainTab()) {
    // The join run overdraws the page frame's line next to the main tab.
    const TColor j = ViewInfo()->Properties()->IsTabsContainer() ? clBtnFace : GetTabBodyColor(AVisibleIndex);
    const Integer l = full.Left, t = full.Top, r = full.Right, b = full.Bottom;
    const bool sideways = position == tpLeft || position == tpRight;
    // True when the tab touches the right or bottom end of the control. The page frame's own edge
    // then runs on through the join, so its shadow colours have to be repeated there.
    const bool farEdge = sideways ? b == ViewInfo()->Height() : r == ViewInfo()->Width();
    switch (position) {
      case tpTop:
        // A tab at the very start of the control continues the frame's two outer columns. With
        // left 0, right 50 and bottom 20, and not at the far end, row 20 gets highlight at 0,
        // light at 1 and the join colour from 2 to 49.
        if (l == 0) {
          SetPixelRun(ACanvas, false, b, 0, 0, clBtnHighlight);
          SetPixelRun(ACanvas, false, b, 1, 1, cl3DLight);
        } else {
          SetPixelRun(ACanvas, false, b, l, l + 1, cl3DLight);
        }
        if (farEdge) {
          SetPixelRun(ACanvas, false, b, l + 2, r - 3, j);
          SetPixelRun(ACanvas, false, b, r - 2, r - 2, clBtnShadow);
          SetPixelRun(ACanvas, false, b, r - 1, r - 1, cl3DDkShadow);
        } else {
          SetPixelRun(ACanvas, false, b, l + 2, r - 1, j);
        }
        break;
      case tpBottom: {
        // The page lies above the tab here, so the join is the row just before the top edge; at
        // tpTop it is the row at the exclusive bottom.
        const Integer y = t - 1;
        Integer from = l;
        if (l == 0) {
          SetPixelRun(ACanvas, false, y, 0, 0, clBtnHighlight);
          SetPixelRun(ACanvas, false, y, 1, 1, cl3DLight);
          from = 2;
        }
        SetPixelRun(ACanvas, false, y, from, r - 3, j);
        SetPixelRun(ACanvas, false, y, r - 2, r - 2, clBtnShadow);
        // Unlike at tpTop, the last two pixels are shadowed wherever the tab stands; the far end
        // only decides whether the outermost one is dark.
        SetPixelRun(ACanvas, false, y, r - 1, r - 1, farEdge ? cl3DDkShadow : clBtnShadow);
        break;
      }
      case tpLeft:
        if (t == 0) {
          SetPixelRun(ACanvas, true, r, 0, 0, clBtnHighlight);
          SetPixelRun(ACanvas, true, r, 1, 1, cl3DLight);
        } else {
          SetPixelRun(ACanvas, true, r, t, t + 1, cl3DLight);
        }
        if (farEdge) {
          SetPixelRun(ACanvas, true, r, t + 2, b - 3, j);
          SetPixelRun(ACanvas, true, r, b - 2, b - 2, clBtnShadow);
          SetPixelRun(ACanvas, true, r, b - 1, b - 1, cl3DDkShadow);
        } else {
          SetPixelRun(ACanvas, true, r, t + 2, b - 1, j);
        }
        break;
      case tpRight: {
        // The mirror of tpLeft, with the join in the column just before the left edge and the end
        // shadows handled as at tpBottom.
        const Integer x = l - 1;
        Integer from = t;
        if (t == 0) {
          SetPixelRun(ACanvas, true, x, 0, 0, clBtnHighlight);
          SetPixelRun(ACanvas, true, x, 1, 1, cl3DLight);
          from = 2;
        }
        SetPixelRun(ACanvas, true, x, from, b - 3, j);
        SetPixelRun(ACanvas, true, x, b - 2, b - 2, clBtnShadow);
        SetPixelRun(ACanvas, true, x, b - 1, b - 1, farEdge ? cl3DDkShadow : clBtnShadow);
        break;
      }
    }
  }
  PaintTabCorners(ACanvas, AVisibleIndex);
}

void TwkPCTabsPainter::GetTabCornerColors(Integer AVisibleIndex, TColor& AStartColor, TColor& AEndColor) {
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const Integer row = tab->VisibleRow(), firstPart = vi->TopOrLeftPartRowCount(), rows = vi->RowCount();
  const TColor control = vi->GetColor();
  // Rows up to firstPart lie on the top or left side, the rest on the other. The outermost row of
  // either side borders on the control's background. With 3 rows and firstPart 2, rows 0 and 2
  // take the control colour and row 1 the button face.
  if ((row == 0 && firstPart > 0) || (row == rows - 1 && firstPart < rows)) {
    AStartColor = AEndColor = control;
  } else {
    AStartColor = AEndColor = clBtnFace;
    // An unrotated main tab in an inner row shows the control's background at an end where its row
    // has no neighbour.
    if (tab->IsMainTab() && !vi->ActuallyRotate()) {
      if (IsRowEnd(this, AVisibleIndex, false)) AStartColor = control;
      if (IsRowEnd(this, AVisibleIndex, true)) AEndColor = control;
    }
  }
  const TwkTabPosition position = tab->PaintingPosition();
  // TabCorners counts from top to bottom on sideways tabs, while the colours above follow the tab
  // order. The swap has an effect only when the two colours differ.
  if ((position == tpLeft || position == tpRight) && vi->GetTextRotationAngle() != kit::raMinus90)
    std::swap(AStartColor, AEndColor);
}

void TwkPCTabsPainter::PaintTabCorners(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TColor start = clNone, end = clNone;
  GetTabCornerColors(AVisibleIndex, start, end);
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const TRect full = tab->FullRect();
  // Each corner line covers the three pixels left outside the slanted edge of the outline, which
  // keeps the tab looking rounded against whatever lies behind it. The Flat painter uses it too.
  DrawOutlineLine(ACanvas, full, TabCorners[tab->PaintingPosition()][0], start);
  DrawOutlineLine(ACanvas, full, TabCorners[tab->PaintingPosition()][1], end);
}

void TwkPCTabsPainter::DrawPageFrame(kit::TwkCanvas* ACanvas) {
  TwkPCStandardPainter::DrawPageFrame(ACanvas);
  if (!ViewInfo()->Properties()->IsTabsContainer()) return;
  TRect r{};
  CalculatePageFrameArea(r);
  const Integer w = GetPageFrameWidth();
  // Taking off the frame width keeps the fill from covering the frame just drawn by the inherited
  // method.
  r.Inflate(-w, -w);
  ACanvas->FillRect(r, clBtnFace);
}

void TwkPCTabsPainter::DrawNavigatorButton(kit::TwkCanvas* ACanvas, const TRect& ARect, TwkPCNavigatorButton AButton,
                                           TwkPCNavigatorButtonState AState) {
  if (PaintsNatively())
    DrawNativeNavigatorButton(ACanvas, ARect, true, AButton, AState);
  else
    TwkPCStandardPainter::DrawNavigatorButton(ACanvas, ARect, AButton, AState);
}

// The native path draws into a bitmap in the reading direction of the text: background first, then
// content. It then turns the bitmap by the text angle and copies it to the screen.
void TwkPCTabsPainter::DrawTab(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  if (!PaintsNatively()) {
    TwkPCStandardPainter::DrawTab(ACanvas, AVisibleIndex);
    return;
  }
  const TRect r = PaintedTabRect(AVisibleIndex);
  // Avoids creating and copying a bitmap with no area.
  if (IsEmptyRect(r)) return;
  TOwned<kit::TwkBitmap> bitmap(kit::TwkBitmap::Create());
  bitmap->Canvas()->Lock();
  // Declared after the bitmap, so it runs before the bitmap is released, on every way out of the
  // method.
  TScopeExit unlock([&bitmap] { bitmap->Canvas()->Unlock(); });
  RenderNativeTab(bitmap.get(), AVisibleIndex);
  PaintTabContent(bitmap->wkCanvas(), AVisibleIndex);
  bitmap->Rotate(ViewInfo()->GetTextRotationAngle());
  // The client rectangle is read after the rotation, because a quarter turn exchanges width and
  // height.
  ACanvas->Canvas()->CopyRect(r, bitmap->Canvas(), bitmap->ClientRect());
  // The focus rectangle goes straight to the target canvas in screen orientation, so it must
  // follow the copy, which would cover it.
  DrawTabFocusRect(ACanvas, AVisibleIndex, CalculateTabFocusRect(r));
}

TRect TwkPCTabsPainter::CalculateTabFocusRect(const TRect& ABounds) {
  TRect r = ABounds;
  r.Inflate(-2, -2);
  return r;
}

void TwkPCTabsPainter::RenderNativeTab(kit::TwkBitmap* ABitmap, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const TwkTabPosition position = tab->PaintingPosition();
  const TRect r = PaintedTabRect(AVisibleIndex);
  // The bitmap starts out lying flat as a top tab: a left tab 20 wide and 80 high gets a bitmap of
  // 80 by 20.
  if (position == tpLeft || position == tpRight)
    ABitmap->SetSize(r.Height(), r.Width());
  else
    ABitmap->SetSize(r.Width(), r.Height());
  // Turned towards the top, filled, turned back: the parent's image lands
  // where the tab stands.
  switch (position) {
    case tpBottom: ABitmap->Rotate(kit::ra0, true); break;
    case tpLeft: ABitmap->Rotate(kit::raMinus90, true); break;
    case tpRight: ABitmap->Rotate(kit::raPlus90); break;
    default: break;
  }
  FillNativeTabBitmap(ABitmap, r, tab);
  switch (position) {
    case tpBottom: ABitmap->Rotate(kit::ra0, true); break;
    case tpLeft: ABitmap->Rotate(kit::raPlus90, true); break;
    case tpRight: ABitmap->Rotate(kit::raMinus90); break;
    default: break;
  }
  // The theme part is drawn while the bitmap still has the shape of a top tab, and over the
  // background, which shows through where the part is transparent.
  DrawNativeTabBackground(ABitmap->Canvas()->Handle(), AVisibleIndex, ABitmap->ClientRect());
  // Turns the finished background to the reading direction, in which DrawTab then paints the
  // content. The second argument is the same condition in all branches: set for bottom and left
  // tabs, clear for the others.
  switch (tab->PaintingPositionIndex()) {
    case 2: case 9: case 12: ABitmap->Rotate(kit::raMinus90, position == tpBottom || position == tpLeft); break;
    case 3: case 6: case 11: ABitmap->Rotate(kit::raPlus90, position == tpBottom || position == tpLeft); break;
    case 4: case 7: ABitmap->Rotate(kit::ra180, position == tpBottom || position == tpLeft); break;
    default:
      if (position == tpBottom || position == tpLeft) ABitmap->Rotate(kit::ra0, true);
      break;
  }
}

void TwkPCTabsPainter::FillNativeTabBitmap(kit::TwkBitmap* ABitmap, const TRect& ARect, TwkTabViewInfo*) {
  // ARect is in control coordinates and picks the piece of the parent's image behind the tab. If
  // any condition fails, the whole bitmap gets the normal background instead.
  if (PaintsNatively() && CanPaintParentBackground() && ViewInfo()->IControl()->ControlParentBackground())
    kit::wkDrawParentImageAt(ViewInfo()->IControl()->ControlInstance(), ABitmap->Canvas(), ARect, false,
                             TPoint{0, 0});
  else
    FillBackgroundArea(ABitmap->wkCanvas(), ABitmap->ClientRect());
}

void TwkPCTabsPainter::DrawNativeTabBackground(HDC ADC, Integer AVisibleIndex, const TRect& ARect) {
  Integer part = 0, state = 0;
  GetTabThemePartAndState(AVisibleIndex, part, state);
  // Relies on DrawTab having checked PaintsNatively(), which requires an open totTab theme.
  kit::DrawThemeBackground(kit::qmOpenThemeHandle(kit::totTab), ADC, part, state, ToRECT(ARect));
}

void TwkPCTabsPainter::DrawNativeNavigatorButton(kit::TwkCanvas* ACanvas, const TRect& ARect, bool AFillBackground,
                                                 TwkPCNavigatorButton AButton, TwkPCNavigatorButtonState AState) {
  // Indexed by TwkPCNavigatorButtonState, whose pressed and hot values come in the reverse order
  // of the theme's states.
  static constexpr Integer States[4] = {1, 3, 2, 4};  // normal, pressed, hot, disabled
  kit::TqmThemedObjectType type = kit::totScrollBar;
  Integer part = 1, state = States[AState];
  switch (AButton) {
    case nbClose: type = kit::totWindow, part = 19; break;
    case nbGoDialog: type = kit::totComboBox, part = 1; break;
    default: {
      // Up, down, left and right come in groups of four states.
      const bool back = AButton == nbTopLeft;
      const Integer group = TabsSideways() ? (back ? 0 : 1) : (back ? 2 : 3);
      // A hot back button on sideways tabs gives group 0 and state 2; a pressed forward button on
      // horizontal tabs gives group 3 and state 3 * 4 + 3 = 15. Close and go-dialog buttons keep
      // the plain state from the table.
      state = group * 4 + States[AState];
      break;
    }
  }
  HTHEME theme = kit::qmOpenThemeHandle(type);
  if (AFillBackground) {
    // The parent's image is drawn only if the part lets it show through; in all other cases the
    // control's colour is enough.
    if (ViewInfo()->IControl()->ControlParentBackground() && theme && kit::IsThemeBackgroundPartiallyTransparent(theme, part, state))
      kit::wkDrawParentImage(ViewInfo()->IControl()->ControlInstance(), ACanvas->Canvas(), ARect, false);
    else
      ACanvas->FillRect(ARect, ViewInfo()->GetColor());
  }
  // The button is narrowed after the background was filled, so the pixel freed on each side shows
  // background. At the native height of 21, a horizontal close button is drawn 19 high.
  TRect r = ARect;
  if (AButton == nbGoDialog || AButton == nbClose) {
    if (TabsSideways())
      r.Left += 1, r.Right -= 1;
    else
      r.Top += 1, r.Bottom -= 1;
  }
  if (theme) kit::DrawThemeBackground(theme, ACanvas->Handle(), part, state, ToRECT(r));
}

void TwkPCTabsPainter::DrawTabButtonFace(kit::TwkCanvas* ACanvas, TwkPCCustomButtonViewInfo* AButton) {
  if (!PaintsNatively()) {
    TwkPCStandardPainter::DrawTabButtonFace(ACanvas, AButton);
    return;
  }
  // Translates the button's state by position, so the order must match the state enumeration:
  // normal, pressed, hot, disabled.
  static constexpr kit::TwkButtonState States[4] = {kit::wkbsNormal, kit::wkbsPressed, kit::wkbsHot,
                                                    kit::wkbsDisabled};
  const Integer state = kit::wkButtonStateToThemeState(States[AButton->State()]);
  HTHEME theme = kit::qmOpenThemeHandle(kit::totButton);
  const TRect r = AButton->Bounds();
  if (ViewInfo()->IControl()->ControlParentBackground() && theme && kit::IsThemeBackgroundPartiallyTransparent(theme, 1, state))
    kit::wkDrawParentImage(ViewInfo()->IControl()->ControlInstance(), ACanvas->Canvas(), r, false);
  else
    ACanvas->FillRect(r, ViewInfo()->GetColor());
  if (theme) kit::DrawThemeBackground(theme, ACanvas->Handle(), 1, state, ToRECT(r));
}

void TwkPCTabsPainter::PaintPageClientArea(kit::TwkCanvas* ACanvas) {
  if (PaintsNatively())
    PaintNativePage(ACanvas);
  else
    TwkPCStandardPainter::PaintPageClientArea(ACanvas);
}

void TwkPCTabsPainter::PaintNativePage(kit::TwkCanvas* ACanvas) {
  TRect m{};
  GetNativePageContentMargins(m);
  TRect r{};
  CalculatePageFrameRect(r);
  // On a very small page the rectangle is widened to hold the theme's margins: with margins of 4
  // and 4, a page 5 wide is drawn 8 wide.
  r.Right = std::max(r.Right, r.Left + m.Left + m.Right);
  r.Bottom = std::max(r.Bottom, r.Top + m.Top + m.Bottom);
  HTHEME theme = kit::qmOpenThemeHandle(kit::totTab);
  // Both the parent's image and the clip change below apply only to the control's own canvas.
  // Painting to any other canvas fills with the control's colour and leaves the clip alone.
  const bool ownCanvas = ACanvas == ViewInfo()->IControl()->ControlCanvas();
  if (ViewInfo()->IControl()->ControlParentBackground() && ownCanvas && theme &&
      kit::IsThemeBackgroundPartiallyTransparent(theme, ThemeTabPane, 0))
    kit::wkDrawParentImage(ViewInfo()->IControl()->ControlInstance(), ACanvas->Canvas(), r, false);
  else
    ACanvas->FillRect(r, ViewInfo()->GetColor());
  if (theme) kit::DrawThemeBackground(theme, ACanvas->Handle(), ThemeTabPane, 0, ToRECT(r));
  if (ownCanvas) {
    TRect frame{};
    CalculatePageFrameArea(frame);
    // Has to come after the page is drawn, since from here on painting on this canvas leaves out
    // the frame area.
    ACanvas->ExcludeClipRect(frame);
  }
}

// Paints the piece of the page pane that lies behind a tab sheet. The offset makes the page's
// client corner the origin: a frame of {0, 20, 200, 150} and a page starting at (4, 24) give {-6,
// -6, 198, 128}. Without an open theme nothing is painted.
void TwkPCTabsPainter::PaintNativeTabSheetBackground(HDC ADC, TObject*) {
  HTHEME theme = kit::qmOpenThemeHandle(kit::totTab);
  if (!theme) return;
  TRect frame{}, page{};
  CalculatePageFrameArea(frame);
  CalculatePageClientArea(page);
  frame.Inflate(2, 2);
  frame.Offset(-page.Left, -page.Top);
  kit::DrawThemeBackground(theme, ADC, ThemeTabPane, 0, ToRECT(frame));
}

// ---------------------------------------------------------------------------
// Flat

void TwkPCFlatPainter::GetNavigatorButtonContentPosition(const TRect& ARect, TwkPCNavigatorButton AButton,
                                                         TPoint& APoint, TwkPCNavigatorButtonState AState) {
  // The inherited method makes the same test, but it is repeated here so that a centred glyph
  // escapes the shift of one pixel up and left, which belongs to the fixed offsets.
  if (GetHeaderHeightExcess() > 0) {
    CenterNavigatorGlyph(ARect, AButton, APoint, AState);
    return;
  }
  TwkPCTabsPainter::GetNavigatorButtonContentPosition(ARect, AButton, APoint, AState);
  APoint.X -= 1;
  APoint.Y -= 1;
}

kit::TwkCustomLookAndFeelPainter* TwkPCFlatPainter::GetCurrentLookAndFeelPainter() {
  return kit::wkLookAndFeelPaintersManager()->GetPainter(kit::lfsFlat);
}

kit::TwkRegion* TwkPCFlatPainter::CreateTabClipRegion(kit::TwkCanvas*, Integer AVisibleIndex) {
  // Not grown for the main tab, because the flat outline stays within the full rectangle and draws
  // no join run.
  return NewObject<kit::TwkRegion>(GetTabViewInfo(AVisibleIndex)->VisibleRect());
}

// Swapping the two colours makes the button look pressed in. ARect is shrunk by the border in
// place, so the caller goes on with the inner area.
void TwkPCFlatPainter::DrawButtonBorder(kit::TwkCanvas* ACanvas, TRect& ARect, TwkPCNavigatorButtonState AState) {
  if (AState == nbsPressed)
    ACanvas->DrawComplexFrame(ARect, clBtnShadow, clBtnHighlight);
  else
    ACanvas->DrawComplexFrame(ARect, clBtnHighlight, clBtnShadow);
  ARect.Inflate(-1, -1);
}

void TwkPCFlatPainter::DrawPageFrameBorder(kit::TwkCanvas* ACanvas, const TRect& ARect) {
  kit::TwkBorders borders;
  // One bit per side: a value of 13 is 1 + 4 + 8 and draws left, right and bottom but leaves the
  // top open.
  const Integer bits = GetFrameBorders();
  if (bits & 1) borders.Include(kit::bLeft);
  if (bits & 2) borders.Include(kit::bTop);
  if (bits & 4) borders.Include(kit::bRight);
  if (bits & 8) borders.Include(kit::bBottom);
  ACanvas->DrawComplexFrame(ARect, clBtnHighlight, clBtnShadow, borders);
}

void TwkPCFlatPainter::PaintTabOutline(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  const TRect full = tab->FullRect();
  const TwkPCFlatOutline& outline = FlatOutlines[tab->PaintingPosition()];
  // Starts from the resolved body colour, so a highlighted or individually coloured tab gets an
  // inner line in a lighter tone of its own colour.
  const TColor inner = LightenColor(GetTabBodyColor(AVisibleIndex), 85);
  if (outline.DarkFirst) {
    DrawOutlineLine(ACanvas, full, outline.Dark, clBtnShadow);
    DrawOutlineLine(ACanvas, full, outline.Light, clBtnHighlight);
  } else {
    DrawOutlineLine(ACanvas, full, outline.Light, clBtnHighlight);
    DrawOutlineLine(ACanvas, full, outline.Dark, clBtnShadow);
  }
  DrawOutlineLine(ACanvas, full, outline.Inner, inner);
  DrawOutlineLine(ACanvas, full, outline.InnerDark, clBtnFace);
  PaintTabCorners(ACanvas, AVisibleIndex);
}

}  // namespace containers

namespace containers {

namespace {

// Without a look and feel, or without a painter available for tabs, the style counts as standard.
kit::TwkLookAndFeelStyle TabLookAndFeelStyle(kit::TwkLookAndFeel* ALookAndFeel) {
  kit::TwkCustomLookAndFeelPainter* painter = ALookAndFeel ? ALookAndFeel->GetAvailablePainter(kit::totTab) : nullptr;
  return painter ? painter->LookAndFeelStyle() : kit::lfsStandard;
}

TwkPCCustomPainter* CreateTabsPainter(IwkTabControl* AParent) {
  return NewObject<TwkPCTabsPainter>(AParent->ControlViewInfo());
}
TwkPCStyleID TabsStyleID() { return 1; }
String TabsStyleName() { return u"Tabs"; }
bool TabsHasLookAndFeel(kit::TwkLookAndFeel* ALookAndFeel) {
  // Needed because a null look and feel would be reported as standard below and would wrongly
  // match.
  if (!ALookAndFeel) return false;
  const kit::TwkLookAndFeelStyle style = TabLookAndFeelStyle(ALookAndFeel);
  return style == kit::lfsStandard || style == kit::lfsNative;
}
bool TabsIsDefault(kit::TwkLookAndFeel* ALookAndFeel) { return ALookAndFeel && ALookAndFeel->NativeStyle(); }

TwkPCCustomPainter* CreateFlatPainter(IwkTabControl* AParent) {
  return NewObject<TwkPCFlatPainter>(AParent->ControlViewInfo());
}
TwkPCStyleID FlatStyleID() { return 7; }
String FlatStyleName() { return u"Flat"; }
bool FlatHasLookAndFeel(kit::TwkLookAndFeel* ALookAndFeel) {
  return ALookAndFeel && TabLookAndFeelStyle(ALookAndFeel) == kit::lfsFlat;
}
// Never the default, though it derives from the Tabs style.
bool FlatIsDefault(kit::TwkLookAndFeel*) { return false; }

}  // namespace

// The first entry links to the parent's record, here the standard painter, and the rest are
// matched by position to the fields of TwkPCPainterClassRecord. A function put in the wrong slot
// of the same type would go unnoticed by the compiler.
const TwkPCPainterClassRecord wkPCTabsPainterClass = {
    &wkPCStandardPainterClass, u"TwkPCTabsPainter", &CreateTabsPainter, nullptr, nullptr, &TabsStyleID,
    &TabsStyleName, &TabsHasLookAndFeel, &TabsIsDefault, nullptr, nullptr, nullptr, nullptr};

// Names the Tabs record as parent, in line with the C++ base class. It still supplies its own
// default test, so that Flat does not answer with the one for Tabs.
const TwkPCPainterClassRecord wkPCFlatPainterClass = {
    &wkPCTabsPainterClass, u"TwkPCFlatPainter", &CreateFlatPainter, nullptr, nullptr, &FlatStyleID,
    &FlatStyleName, &FlatHasLookAndFeel, &FlatIsDefault, nullptr, nullptr, nullptr, nullptr};

TwkPCPainterClass TwkPCTabsPainter::PainterClass() const { return &wkPCTabsPainterClass; }
TwkPCPainterClass TwkPCFlatPainter::PainterClass() const { return &wkPCFlatPainterClass; }

}  // namespace containers

QM_CLASS_IMPL(containers::TwkPCTabsPainter)
QM_CLASS_IMPL(containers::TwkPCFlatPainter)
