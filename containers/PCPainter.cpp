// The painter base's answers that the buttons, tabs and the layout ask of
// every style.
#include <algorithm>

#include "containers/PC.h"

namespace containers {

// The offsets are distances in from the tab's edges, so adding 1 to Top while taking 1 off Bottom
// moves the content by a pixel and keeps its height: 3 and 3 become 4 and 2.
void TwkPCCustomPainter::CorrectTabPartOffsets(Integer AVisibleIndex, TRect& AOffsets) {
  TwkTabViewInfo* tab = FViewInfo->TabsViewInfo()->ViewInfo(AVisibleIndex);
  const kit::TwkRotationAngle rotation = PaintsNatively() ? kit::ra0 : FViewInfo->GetTextRotationAngle();
  if (wkPCTabPressable(PainterClass())) {
    // An exclusive or: at other angles the tab drawn active gets the shift, while at raMinus90 the
    // tabs not drawn active get it. Native painting counts as ra0 here, whatever angle the view
    // info reports.
    if (IsTabDrawnActive(AVisibleIndex) != (rotation == kit::raMinus90)) {
      ++AOffsets.Top;
      --AOffsets.Bottom;
    }
  } else if (FViewInfo->ActuallyRotate()) {
    AOffsets.Top = 0;
    AOffsets.Bottom = 0;
  }
  // Comes last so that it exchanges the values already adjusted above; for text turned by 180
  // degrees, 4 and 2 end up as 2 and 4.
  if (wkPCMainTabBoundWithClient(PainterClass()) && tab->GetRelativeTextRotationAngle() == kit::ra180)
    std::swap(AOffsets.Top, AOffsets.Bottom);
}

TColor TwkPCCustomPainter::GetBackgroundColor() { return FViewInfo->GetColor(); }

// AMargins is kept as if the tabs were on top, but the frame borders are known by real side, so
// the border widths are turned back before they are added. Without a shown frame only the tab rows
// count.
void TwkPCCustomPainter::GetPageClientOffsets(TRect& AMargins) {
  GetPageFrameOffsets(AMargins);
  if (!IsFrameShown()) return;
  TRect sides{};
  GetFrameSideWidths(sides);
  const Integer borders = GetFrameBorders();
  // The bits of the border mask are 1 left, 2 top, 4 right and 8 bottom; a side whose bit is clear
  // adds nothing.
  const TRect real{borders & 1 ? sides.Left : 0, borders & 2 ? sides.Top : 0, borders & 4 ? sides.Right : 0,
                   borders & 8 ? sides.Bottom : 0};
  wkPCAddRectSides(AMargins, wkPCRotateMarginsBack(real, FViewInfo->TabPosition()));
}

// Yields an empty rectangle when the tab rows use up the control. CalculatePageClientArea follows
// the same steps with the client offsets, so a change to one usually belongs in both.
void TwkPCCustomPainter::CalculatePageFrameArea(TRect& ARect) {
  ARect = TRect{};
  if (!TabsLeaveRoomForPage()) return;
  TRect offsets{};
  GetPageFrameOffsets(offsets);
  // Up to here Top means the side of the main tab rows; bounds need real sides, so the turn has to
  // happen before the subtraction.
  offsets = wkPCRotateMargins(offsets, FViewInfo->TabPosition());
  const TRect bounds = FViewInfo->GetControlBounds();
  ARect = TRect{bounds.Left + offsets.Left, bounds.Top + offsets.Top, bounds.Right - offsets.Right,
                bounds.Bottom - offsets.Bottom};
  wkPCValidateRect(ARect);
}

void TwkPCCustomPainter::GetPageFrameOffsets(TRect& AMargins) {
  AMargins = TRect{};
  if (FViewInfo->IsTabsVisible()) GetTabRowsThickness(AMargins);
}

TColor TwkPCCustomPainter::GetTabTextColor(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = FViewInfo->TabsViewInfo()->ViewInfo(AVisibleIndex);
  // The themed colour of a highlighted tab is only asked when painting
  // natively, which no painter does here.
  if (tab->IsHighlighted()) return clHighlightText;
  if (tab->IsHotTrack()) return clHotLight;
  return clBtnText;
}

// Top receives the thickness on the tabs' own side and Bottom that of rows moved across the page,
// for each tab position. With tabs at the bottom, a height of 200 and far rows starting at 176,
// Top is 24.
void TwkPCCustomPainter::GetTabRowsThickness(TRect& AMargins) {
  const TRect& nearRows = FViewInfo->ExtendedTopOrLeftTabsRect();
  const TRect& farRows = FViewInfo->ExtendedBottomOrRightTabsRect();
  const bool allNear = FViewInfo->TopOrLeftPartRowCount() >= FViewInfo->RowCount();
  const bool someNear = FViewInfo->TopOrLeftPartRowCount() > 0;
  const bool noRoom = FViewInfo->TabsPosition().NormalRowWidth < 1;
  const Integer h = FViewInfo->Height(), w = FViewInfo->Width();
  switch (FViewInfo->TabPosition()) {
    case tpTop:
      AMargins.Top = nearRows.Bottom;
      if (!allNear) AMargins.Bottom = h - farRows.Top;
      break;
    case tpBottom:
      // With a normal row width below 1 the far rows are not measured; the near rows' leading edge
      // is taken instead.
      AMargins.Top = noRoom ? nearRows.Top : h - farRows.Top;
      if (someNear) AMargins.Bottom = nearRows.Bottom;
      break;
    case tpLeft:
      AMargins.Top = nearRows.Right;
      if (!allNear) AMargins.Bottom = w - farRows.Left;
      break;
    case tpRight:
      AMargins.Top = noRoom ? nearRows.Left : w - farRows.Left;
      if (someNear) AMargins.Bottom = nearRows.Right;
      break;
  }
}

bool TwkPCCustomPainter::IsFrameShown() { return FViewInfo->Properties()->ShowFrame(); }

void TwkPCCustomPainter::Paint(kit::TwkCanvas* ACanvas) {
  ACanvas->FillRect(FViewInfo->GetControlBounds(), GetBackgroundColor());
}

// Returns the mask read by GetPageClientOffsets. Without full borders just the sides with tabs are
// marked: tabs on the left give 1, and with rows on both sides 1 | 4 = 5.
Integer TwkPCCustomPainter::GetFrameBorders() {
  if (FViewInfo->ShowsBorders()) return 15;
  if (!FViewInfo->IsTabsVisible()) return 0;
  Integer side = 0, opposite = 0;
  switch (FViewInfo->TabPosition()) {
    case tpTop: side = 2, opposite = 8; break;
    case tpBottom: side = 8, opposite = 2; break;
    case tpLeft: side = 1, opposite = 4; break;
    case tpRight: side = 4, opposite = 1; break;
  }
  return FViewInfo->IsTabsOnBothSides() ? side | opposite : side;
}

bool TwkPCCustomPainter::TabsLeaveRoomForPage() {
  // An inverted or empty rectangle becomes all zeros, so a negative extent can't make the rows
  // look thinner than they are.
  auto proper = [](TRect r) { return r.Right > r.Left && r.Bottom > r.Top ? r : TRect{}; };
  const TRect a = proper(FViewInfo->ExtendedTopOrLeftTabsRect());
  const TRect b = proper(FViewInfo->ExtendedBottomOrRightTabsRect());
  const TwkTabPosition position = FViewInfo->TabPosition();
  if (position == tpTop || position == tpBottom)
    return (a.Bottom - a.Top) + (b.Bottom - b.Top) < FViewInfo->Height();
  // The comparison is strict: rows of 20 and 20 in a width of 40 leave no page at all.
  return (a.Right - a.Left) + (b.Right - b.Left) < FViewInfo->Width();
}

void TwkPCCustomPainter::CalculatePageClientArea(TRect& ARect) {
  ARect = TRect{};
  if (!TabsLeaveRoomForPage()) return;
  TRect offsets{};
  GetPageClientOffsets(offsets);
  offsets = wkPCRotateMargins(offsets, FViewInfo->TabPosition());
  const TRect bounds = FViewInfo->GetControlBounds();
  ARect = TRect{bounds.Left + offsets.Left, bounds.Top + offsets.Top, bounds.Right - offsets.Right,
                bounds.Bottom - offsets.Bottom};
  wkPCValidateRect(ARect);
}

bool TwkPCCustomPainter::HasTabImages() { return FViewInfo->Properties()->InnerImages()->IsImagesAssigned(); }

bool TwkPCCustomPainter::TabHasImage(Integer AVisibleIndex) {
  return HasTabImages() && FViewInfo->TabsViewInfo()->ViewInfo(AVisibleIndex)->HasImage();
}

void TwkPCCustomPainter::GetLookAndFeelTabButtonMargins(TRect& AMargins) {
  AMargins = PaintsNatively() ? TRect{1, 1, 1, 1} : TRect{};
}

Integer TwkPCCustomPainter::GetTabHeightForButtons(Integer AVisibleIndex) {
  TRect offsets{};
  GetTabContentOffsets(AVisibleIndex, offsets);
  return offsets.Top + FViewInfo->TabButtonHeight() + offsets.Bottom;
}

Integer TwkPCCustomPainter::GetTabWidthForButton(Integer AVisibleIndex) {
  TRect offsets{};
  GetTabContentOffsets(AVisibleIndex, offsets);
  TSize size{};
  GetTabButtonSize(size);
  return offsets.Left + size.cx + offsets.Right;
}

// Index -1 stands for no particular tab and keeps the fixed offsets, so no tab is looked up. For a
// real tab the image margins replace Top and Bottom, the latter less one.
void TwkPCCustomPainter::GetTabContentOffsets(Integer AVisibleIndex, TRect& AMargins) {
  AMargins = TRect{4, 2, 0, 2};
  if (AVisibleIndex == -1) return;
  TRect image{};
  GetTabImageMargins(AVisibleIndex, image);
  AMargins.Top = image.Top;
  AMargins.Bottom = image.Bottom - 1;
}

void TwkPCCustomPainter::GetFrameSideWidths(TRect& AMargins) {
  const Integer w = GetPageFrameWidth();
  AMargins = TRect{w, w, w, w};
}

// Spacing goes between buttons, not around them. Three buttons of 14 with a spacing of 2 and
// offsets of 4 and 0 need 4 + 42 + 4 = 50; with no buttons the offsets alone remain.
Integer TwkPCCustomPainter::GetTabButtonsAreaWidth(Integer AVisibleIndex) {
  TRect offsets{};
  GetTabContentOffsets(AVisibleIndex, offsets);
  TwkPCButtonViewInfos* buttons = FViewInfo->TabsViewInfo()->ViewInfo(AVisibleIndex)->ButtonInfos();
  Integer width = offsets.Left + offsets.Right;
  for (Integer i = 0; i < buttons->Count(); ++i) width += buttons->Items(i)->GetWidth();
  if (buttons->Count() > 1) width += GetTabButtonsSpacing() * (buttons->Count() - 1);
  return width;
}

}  // namespace containers
