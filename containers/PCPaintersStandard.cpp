// The standard painter every style derives from, the colour routines the
// styles share and the painters unit's start and end.
#include <algorithm>
#include <cmath>
#include <memory>

#include "containers/PCPainters.h"
#include "containers/internal/PCPainters.h"
#include "kit/core/LookAndFeels.h"
#include "kit/core/Office11.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/ScopeGuard.h"

namespace containers {

namespace {

// One row of layout numbers per standard style, in pixels. The getters below read it directly, so
// a new style needs its own row and a larger StyleTables. Members that come in pairs are indexed
// with the bool of IsTabDrawnActive, false giving element 0 and true element 1.
struct TwkPCStyleTable {
  bool MainTabBoundWithClient;
  bool MultiSelectionAccepted;
  bool TabPressable;
  Integer MinTabHeight;
  Integer StyleIndent;
  Integer SpacingAlong, SpacingAcross;
  // [not active, active]
  TRect ImageMargins[2];
  TRect TextMargins[2];
  // Each inner pair is the start offset, then the end offset, along the tab's length.
  Integer ContentOffsets[2][2];
  // Same layout as ContentOffsets. The numbers differ only for the active tab of the third style,
  // where the start is 3 instead of 4.
  Integer TruncatedOffsets[2][2];
};

// Indexed by TwkPCStandardStyle.
constexpr TwkPCStyleTable StyleTables[3] = {
    {true, false, false, 18, 2, 0, 0,
     {{6, 1, 0, 0}, {8, 1, 0, 3}}, {{5, 1, 5, -1}, {5, 1, 5, 2}}, {{2, 2}, {4, 4}}, {{2, 2}, {4, 4}}},
    {false, true, true, 20, 4, 3, 3,
     {{6, -1, 0, 1}, {7, -1, 0, 1}}, {{6, 0, 4, 1}, {6, 0, 4, 1}}, {{3, 3}, {3, 3}}, {{3, 3}, {3, 3}}},
    {false, true, true, 20, 4, 10, 3,
     {{6, -1, 0, 1}, {7, -1, 0, 1}}, {{6, 0, 4, 1}, {6, 0, 4, 1}}, {{2, 2}, {4, 2}}, {{2, 2}, {3, 2}}},
};

// White only until InitializePCPaintersUnit stores the computed colour; wkPCLightButtonFaceColor
// reads it as it stands.
TColor gLightButtonFaceColor = clWhite;

// Maps the navigator states to the look and feel states. States without a case of their own fall
// to normal.
kit::TwkButtonState ToButtonState(TwkPCNavigatorButtonState AState) {
  switch (AState) {
    case nbsPressed: return kit::wkbsPressed;
    case nbsHotTrack: return kit::wkbsHot;
    case nbsDisabled: return kit::wkbsDisabled;
    default: return kit::wkbsNormal;
  }
}

// The values index the rows of ArrowPoints, so both must keep the same order.
enum TwkPCArrow : uint8_t { aUp, aDown, aLeft, aRight };

// The arrow's triangle on the unit grid; scaled by the size - 1.
constexpr TPoint ArrowPoints[4][3] = {
    {{0, 1}, {1, 0}, {2, 1}}, {{0, 0}, {2, 0}, {1, 1}}, {{0, 1}, {1, 0}, {1, 2}}, {{0, 0}, {1, 1}, {0, 2}}};

// One stroke of a close glyph. Both ends are offsets from the glyph's top left corner, which
// DrawGlyphShape adds.
struct TwkPCLine {
  TPoint A, B;
};

// Three neighbouring diagonals per direction make a thick cross. The offsets run from 0 to 8 both
// ways, so it covers 9 by 9 pixels.
constexpr TwkPCLine CrossLines[6] = {{{1, 0}, {8, 7}}, {{0, 0}, {8, 8}}, {{0, 1}, {7, 8}},
                                     {{0, 7}, {7, 0}}, {{0, 8}, {8, 0}}, {{1, 8}, {8, 1}}};
// The light cross has two diagonals per direction and covers 8 by 7 pixels, x from 0 to 7 and y
// from 0 to 6.
constexpr TwkPCLine LightCrossLinesHorz[4] = {{{1, 0}, {7, 6}}, {{0, 0}, {6, 6}}, {{0, 6}, {6, 0}}, {{1, 6}, {7, 0}}};
// The light cross for tabs at the left or right: 7 wide and 8 high, the horizontal one with its
// axes exchanged.
constexpr TwkPCLine LightCrossLinesVert[4] = {{{0, 0}, {6, 6}}, {{0, 1}, {6, 7}}, {{0, 6}, {6, 0}}, {{0, 7}, {6, 1}}};

// A rectangle with its sides reversed counts as empty too, not only one of zero width or height.
bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// The sides of GetFrameBorders (left 1, top 2, right 4, bottom 8).
kit::TwkBorders BordersFromBits(Integer ABits) {
  // The bits add up: 13 is 1 + 4 + 8, so left, right and bottom are included and the top stays
  // open. Bits above 8 are ignored.
  kit::TwkBorders borders;
  if (ABits & 1) borders.Include(kit::bLeft);
  if (ABits & 2) borders.Include(kit::bTop);
  if (ABits & 4) borders.Include(kit::bRight);
  if (ABits & 8) borders.Include(kit::bBottom);
  return borders;
}

}  // namespace

// ---------------------------------------------------------------------------
// Colour routines

TColor CalculateLightButtonFaceColor() {
  // clBtnFace is a system colour index, so it must be resolved to real channels before they can be
  // read.
  const TColor face = ColorToRGB(clBtnFace);
  // Adds 20 to a channel and stops at 255: 192 becomes 212, and from 236 up the result is 255
  // outright, so a channel cannot overflow into its neighbour.
  auto lighten = [](Integer c) { return c >= 236 ? 255 : c + 20; };
  return RGB(lighten(GetRValue(face)), lighten(GetGValue(face)), lighten(GetBValue(face)));
}

TColor wkPCLightButtonFaceColor() { return gLightButtonFaceColor; }

// Gives the hue in degrees from 0 to below 360, and saturation and brightness in percent. RGB 255,
// 128, 0 gives brightness 100, saturation 100 and a hue of 128 * 60 / 255, about 30.1.
void ColorToHSB(TColor AColor, long double& AHue, long double& ASaturation, long double& ABrightness) {
  const TColor c = ColorToRGB(AColor);
  const long double r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  const long double max = std::max({r, g, b}), min = std::min({r, g, b});
  ABrightness = max * 100 / 255;
  // Black has max 0, so it is given saturation 0 here rather than divided by zero.
  ASaturation = max == 0 ? 0 : 100 - min * 100 / max;
  // Saturation 0 means max equals min. Leaving here keeps max - min from being a zero divisor in
  // the hue formulas, and greys get hue 0 by convention.
  if (ASaturation == 0) {
    AHue = 0;
    return;
  }
  // The largest channel picks the third of the colour circle. On a tie the earlier test wins:
  // yellow, 255, 255, 0, takes the red branch and gets (255 - 0) * 60 / 255 = 60.
  if (max == r)
    AHue = (g - b) * 60 / (max - min);
  else if (max == g)
    AHue = (b - r) * 60 / (max - min) + 120;
  else
    AHue = (r - g) * 60 / (max - min) + 240;
  // Reds that lean to blue come out negative: 255, 0, 128 gives about -30.1, which becomes 329.9.
  if (AHue < 0) AHue += 360;
}

// Reverses ColorToHSB, expecting the same ranges. Results are cut to whole channels, so a round
// trip can lose one step in a channel.
TColor HSBToColor(long double AHue, long double ASaturation, long double ABrightness) {
  if (ABrightness == 0) return clBlack;
  // a is the highest channel, d the lowest and e the span between them. Brightness 100 and
  // saturation 50 give a = 255 and d = e = 127.5.
  const long double a = ABrightness * 255 / 100, d = a * (100 - ASaturation) / 100, e = a - d;
  const long double h = AHue;
  long double r = 0, g = 0, b = 0;
  // Each branch covers 60 degrees, in which one channel stays at a, one at d and the third moves
  // between them. Hue 30 at full saturation and brightness gives r = 255, g = 0 + 255 * 30 / 60 =
  // 127.5 and b = 0.
  if (h <= 60) {
    r = a, g = d + e * h / 60, b = d;
  } else if (h <= 120) {
    r = a - e * (h - 60) / 60, g = a, b = d;
  } else if (h <= 180) {
    r = d, g = a, b = d + e * (h - 120) / 60;
  } else if (h <= 240) {
    r = d, g = a + e * (180 - h) / 60, b = a;
  } else if (h <= 300) {
    r = d + e * (h - 240) / 60, g = d, b = a;
  } else {
    r = a, g = d, b = a + e * (300 - h) / 60;
  }
  // Drops the fraction, so 127.5 becomes 127, and clamps so that inputs out of range cannot spill
  // bits into another channel.
  auto channel = [](long double v) { return std::clamp<Integer>(static_cast<Integer>(v), 0, 255); };
  // Red goes in the lowest byte and blue in the third, the layout that GetRValue and its
  // companions read.
  return channel(r) | (channel(g) << 8) | (channel(b) << 16);
}

// Scales the brightness by a relative percentage and keeps hue and saturation. With APercent 20,
// brightness 50 becomes 60, while 90 would become 108 and is held at 100. Black stays black,
// because its brightness of 0 scales to 0.
TColor LightenColor(TColor AColor, Integer APercent) {
  long double h = 0, s = 0, b = 0;
  ColorToHSB(AColor, h, s, b);
  b = std::min<long double>(b * (APercent + 100) / 100, 100);
  return HSBToColor(h, s, b);
}

// ---------------------------------------------------------------------------
// Identity and tables

bool TwkPCStandardPainter::TabsSideways() {
  // When this is true the tab row and the header buttons run down the control, so lengths are
  // measured vertically. Much of the layout below branches on it.
  const TwkTabPosition p = ViewInfo()->TabPosition();
  return p == tpLeft || p == tpRight;
}

// Selects the active or inactive half of the margin and offset tables. Being selected is not
// enough; the tab has to be the main tab.
bool TwkPCStandardPainter::IsTabDrawnActive(Integer AVisibleIndex) { return GetTabViewInfo(AVisibleIndex)->IsMainTab(); }

Integer TwkPCStandardPainter::GetMinTabHeight() { return StyleTables[StandardStyle()].MinTabHeight; }

Integer TwkPCStandardPainter::GetStyleIndent() { return StyleTables[StandardStyle()].StyleIndent; }

// ADW is the gap along the row and ADH the gap across rows. CalculateTabsPosition uses the second
// as the least distance between the two extended tab rectangles.
void TwkPCStandardPainter::GetTabsSpacing(Integer& ADW, Integer& ADH) {
  ADW = StyleTables[StandardStyle()].SpacingAlong;
  ADH = StyleTables[StandardStyle()].SpacingAcross;
}

void TwkPCStandardPainter::GetTabImageMargins(Integer AVisibleIndex, TRect& AMargins) {
  AMargins = StyleTables[StandardStyle()].ImageMargins[IsTabDrawnActive(AVisibleIndex)];
}

void TwkPCStandardPainter::GetTabTextMargins(Integer AVisibleIndex, TRect& AMargins) {
  AMargins = StyleTables[StandardStyle()].TextMargins[IsTabDrawnActive(AVisibleIndex)];
}

void TwkPCStandardPainter::GetTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) {
  const Integer* offsets = StyleTables[StandardStyle()].ContentOffsets[IsTabDrawnActive(AVisibleIndex)];
  AStart = offsets[0];
  AEnd = offsets[1];
  // Natively painted text turned by plus 90 runs the other way along the tab, so the two ends
  // trade places. An active tab of the third style goes from 4 and 2 to 2 and 4.
  if (PaintsNatively() && GetTabViewInfo(AVisibleIndex)->GetRelativeTextRotationAngle() == kit::raPlus90)
    std::swap(AStart, AEnd);
}

void TwkPCStandardPainter::GetTruncatedTabContentHorzOffsets(Integer AVisibleIndex, Integer& AStart, Integer& AEnd) {
  const Integer* offsets = StyleTables[StandardStyle()].TruncatedOffsets[IsTabDrawnActive(AVisibleIndex)];
  AStart = offsets[0];
  AEnd = offsets[1];
  // The same exchange as in GetTabContentHorzOffsets; the two must agree so that truncating a
  // tab's content does not flip its ends.
  if (PaintsNatively() && GetTabViewInfo(AVisibleIndex)->GetRelativeTextRotationAngle() == kit::raPlus90)
    std::swap(AStart, AEnd);
}

// The size along the button row, used for the height of the button when tabs are sideways.
// GetTabButtonSize also takes the nbClose width from here.
Integer TwkPCStandardPainter::GetNavigatorButtonWidth(TwkPCNavigatorButton AButton) {
  if (AButton == nbGoDialog) return TabsSideways() ? 13 : 12;
  return 20;
}

// ---------------------------------------------------------------------------
// Tab sizes

Integer TwkPCStandardPainter::CalculateTabNormalWidth(TwkTabViewInfo* ATabViewInfo) {
  // A defined width above 0 wins and skips measuring; 0 or less means the width comes from the
  // tab's content.
  const Integer defined = ATabViewInfo->GetDefinedWidth();
  return defined > 0 ? defined : CalculateTabWidth(ATabViewInfo->VisibleIndex());
}

// Only raises the width to the limit; wider tabs pass unchanged.
void TwkPCStandardPainter::AdjustTabNormalWidth(Integer& AWidth) { AWidth = std::max(AWidth, GetMinTabWidthLimit()); }

Integer TwkPCStandardPainter::CalculateTabWidth(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  // Adds up the padding, image and buttons first, then the caption. An empty caption skips the
  // text step, and with it the font setup on the canvas. CorrectTabNormalWidth comes last because
  // it works on the complete sum.
  Integer width = GetTabWidthWithoutText(AVisibleIndex);
  if (!tab->Caption().empty()) width += GetTabTextWidth(AVisibleIndex);
  tab->CorrectTabNormalWidth(width);
  return width;
}

Integer TwkPCStandardPainter::GetTabMinWidth(Integer AVisibleIndex) {
  // Room for everything but the caption, and at least 42: 30 becomes 42, while 60 stays 60.
  return std::max(GetTabWidthWithoutText(AVisibleIndex), 42);
}

Integer TwkPCStandardPainter::GetTabImagePartWidth(Integer AVisibleIndex) {
  return GetTabImageTextSpacing(AVisibleIndex) + GetTabImageAreaWidth();
}

Integer TwkPCStandardPainter::GetTabWidthWithoutText(Integer AVisibleIndex) {
  // An index of -1 stands for no particular tab. It then counts an image whenever the control has
  // images, and never counts tab buttons, since there is no tab to ask.
  Integer width = GetTabPadding(AVisibleIndex);
  // With rotated tabs the image part is reserved even in tabs without an image of their own.
  if (HasTabImages() &&
      (AVisibleIndex == -1 || TabHasImage(AVisibleIndex) || ViewInfo()->ActuallyRotate()))
    width += GetTabImagePartWidth(AVisibleIndex);
  if (AVisibleIndex != -1 && GetTabViewInfo(AVisibleIndex)->HasButtons())
    width += GetTabButtonsAreaWidth(AVisibleIndex);
  return width;
}

Integer TwkPCStandardPainter::GetTabTextWidth(Integer AVisibleIndex) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  kit::TwkCanvas* canvas = ViewInfo()->Canvas();
  // TextWidth measures with the font currently set on the canvas, so the tab's own font has to be
  // prepared first.
  ViewInfo()->PrepareTabCanvasFont(tab, canvas);
  return canvas->TextWidth(tab->Caption());
}

Integer TwkPCStandardPainter::GetTabContentHeight() {
  // Adds 6 pixels around the image area and 8 around the text, and the taller one decides. An
  // image area of 16 and text of 13 give 22 against 21, so 22.
  const Integer imageHeight = HasTabImages() ? GetTabImageAreaHeight() + 6 : 0;
  return std::max(imageHeight, GetMaxTabTextHeight() + 8);
}

Integer TwkPCStandardPainter::CalculateTabNormalHeight() {
  // The content height has the style's minimum as its floor. From here on each step can only raise
  // the height.
  Integer h = std::max(GetTabContentHeight(), GetMinTabHeight());
  const Integer imageHeight = QueryTabImageSize().cy;
  // Rotated images sit centred only when the free space is even.
  if (ViewInfo()->ActuallyRotate() && imageHeight > 0 && (h - imageHeight) % 2 != 0) ++h;
  // The default height and the room for tab buttons are applied as further minimums. Passing -1
  // asks for the button height without naming a tab.
  h = std::max(h, ViewInfo()->TabsViewInfo()->GetTabDefaultHeight());
  if (ViewInfo()->HasTabButtons()) h = std::max(h, GetTabHeightForButtons(-1));
  return h;
}

void TwkPCStandardPainter::GetTabButtonSize(TSize& ASize) {
  // Look and feel buttons bring their own size. Otherwise the tab's close button is as wide as the
  // navigator's close button and as high as a header button.
  if (UsesLookAndFeelTabButtons())
    ASize = GetCurrentLookAndFeelPainter()->SmallCloseButtonSize();
  else
    ASize = TSize{GetNavigatorButtonWidth(nbClose), GetHeaderButtonHeight()};
}

// ---------------------------------------------------------------------------
// Header buttons

Integer TwkPCStandardPainter::GetHeaderButtonsLength() {
  // Button widths plus the gaps between neighbours, with no gap before the first: three buttons of
  // 20 with gaps of 3 give 66. CalculateHeaderButtonBounds walks the same widths and gaps, so
  // change both together.
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  Integer length = 0;
  for (Integer i = 0; i < vi->NavigatorButtonCount(); ++i) {
    length += vi->GetNavigatorButtonInfos(i)->GetWidth();
    if (i > 0) length += vi->GetHeaderButtonsDistance(vi->GetNavigatorButtonInfos(i - 1), vi->GetNavigatorButtonInfos(i));
  }
  return length;
}

Integer TwkPCStandardPainter::GetHeaderHeightExcess() {
  // How much higher the control's header buttons are than this painter's own height: 20 against 24
  // gives 4, and a lower actual height gives 0. CalculateTabsPosition adds it to the top margin of
  // the tabs.
  const Integer own = GetHeaderButtonHeight(), actual = ViewInfo()->HeaderButtonHeight();
  return own < actual ? actual - own : 0;
}

// Places the whole button block at the start or end of the tab side. In a control 300 wide, a
// block 66 long with an end offset of 2 starts at 300 - 66 - 2 = 232 when it sits right, and at 2
// when it sits left.
void TwkPCStandardPainter::CalculateHeaderButtonsArea(TRect& ARect) {
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  const Integer l = GetHeaderButtonsLength(), h = vi->HeaderButtonHeight();
  const Integer cross = GetHeaderButtonsAreaCrossOffset(), end = GetHeaderButtonsAreaEndOffset();
  const TwkPCNavigatorPosition np = vi->Properties()->NavigatorPosition();
  const TwkTabPosition tp = vi->TabPosition();
  Integer left = 0, top = 0;
  if (TabsSideways()) {
    // Sideways, the button height becomes the width of the block and the length runs down.
    left = tp == tpLeft ? cross : vi->Width() - h - cross;
    top = np == npLeftBottom || np == npRightBottom ? vi->Height() - l - end : end;
    ARect = TRect{left, top, left + h, top + l};
  } else {
    left = np == npRightTop || np == npRightBottom ? vi->Width() - l - end : end;
    top = tp == tpBottom ? vi->Height() - h - cross : cross;
    ARect = TRect{left, top, left + l, top + h};
  }
  // Kept for InvalidateHeaderButtons, which repaints this stored rectangle and does not work it
  // out again.
  FButtonsRect = ARect;
}

// Lays the buttons out one after another from the block's start. It also refreshes FButtonsRect
// through CalculateHeaderButtonsArea.
void TwkPCStandardPainter::CalculateHeaderButtonBounds() {
  TRect area{};
  CalculateHeaderButtonsArea(area);
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  const Integer h = vi->HeaderButtonHeight();
  const bool sideways = TabsSideways();
  Integer pos = sideways ? area.Top : area.Left;
  for (Integer i = 0; i < vi->NavigatorButtonCount(); ++i) {
    TwkPCCustomHeaderButtonViewInfo* button = vi->GetNavigatorButtonInfos(i);
    if (i > 0) pos += vi->GetHeaderButtonsDistance(vi->GetNavigatorButtonInfos(i - 1), button);
    const Integer w = button->GetWidth();
    // pos runs down the control when tabs are sideways and to the right otherwise; across the row
    // each button takes the full height h.
    button->SetBounds(sideways ? TRect{area.Left, pos, area.Left + h, pos + w} : TRect{pos, area.Top, pos + w, area.Top + h});
    pos += w;
  }
}

Integer TwkPCStandardPainter::GetHeaderButtonsAreaWidth() {
  const Integer l = GetHeaderButtonsLength();
  // Without buttons the length is 0 and no offsets are added, so the tabs lose no room.
  return l > 0 ? l + GetHeaderButtonsAreaEndOffset() + GetHeaderButtonsAreaExtraWidth() : l;
}

// Finds the rectangle left for the tabs after area margins, container margins and header buttons,
// then places the buttons themselves.
void TwkPCStandardPainter::CalculateTabsPosition(TwkPCTabsPosition& APosition) {
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  const Integer w = GetHeaderButtonsAreaWidth();
  TRect m{};
  if (vi->Properties()->IsTabsContainer()) GetTabsContainerMargins(m);
  // Added even when the control is no tabs container and the other margins are still zero, since
  // higher buttons push the tabs down in both cases.
  m.Top += GetHeaderHeightExcess();
  const TwkTabPosition tp = vi->TabPosition();
  TRect areaMargins{};
  GetTabsAreaMargins(areaMargins);
  // These margins are applied as for tabs at the top, whatever the real position; only the
  // container margins in m are turned with it.
  TRect r = wkPCDeflateRectByTabMargins(vi->GetControlBounds(), areaMargins, tpTop);
  if (vi->NavigatorButtonCount() == 0) {
    r = wkPCDeflateRectByTabMargins(r, m, tp);
  } else {
    // With buttons shown, only the top margin is taken on this call. Along the row, the button
    // side gives up w in place of its margin, and the opposite side gives up its margin alone.
    // Since m is written for top tabs, mm holds it turned to the actual position.
    r = wkPCDeflateRectByTabMargins(r, TRect{0, m.Top, 0, 0}, tp);
    const TRect mm = wkPCRotateMargins(m, tp);
    const TwkPCNavigatorPosition np = vi->Properties()->NavigatorPosition();
    const bool atEnd = np == npLeftBottom || np == npRightBottom;
    const bool atRight = np == npRightTop || np == npRightBottom;
    if (TabsSideways()) {
      if (atEnd) {
        r.Bottom -= w;
        r.Top += mm.Top;
      } else {
        r.Top += w;
        r.Bottom -= mm.Bottom;
      }
    } else if (atRight) {
      r.Right -= w;
      r.Left += mm.Left;
    } else {
      r.Left += w;
      r.Right -= mm.Right;
    }
  }
  APosition.ExtendedTabsRect = r;
  // The row's length is its height when tabs run down the side.
  APosition.NormalRowWidth = TabsSideways() ? r.Height() : r.Width();
  APosition.NormalTabsRect = r;
  APosition.ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset = 0;
  APosition.ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset = 0;
  Integer dw = 0, dh = 0;
  GetTabsSpacing(dw, dh);
  APosition.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects = dh;
  // The button bounds are set in the same pass as the tab rectangle, so both follow the same
  // control size and positions.
  CalculateHeaderButtonBounds();
}

void TwkPCStandardPainter::GetGoDialogPosition(const TSize& ASize, TPoint& APoint) {
  // By tab position and navigator position: 0 below the button from its
  // left, 1 above it from its left, 2 and 3 the same right-aligned.
  static constexpr Integer Corners[4][4] = {{0, 0, 2, 2}, {1, 1, 3, 3}, {0, 1, 0, 1}, {2, 3, 2, 3}};
  TwkPCNavigatorButtonViewInfo* button = ViewInfo()->GetNavigatorButtonInfoByType(nbGoDialog);
  // Without a dialog button the empty rectangle is used, and the point is worked out from the
  // control's origin.
  const TRect b = button ? button->Bounds() : TRect{};
  const Integer k = Corners[ViewInfo()->TabPosition()][ViewInfo()->Properties()->NavigatorPosition()];
  // For a button from 300 to 312 across and 400 to 420 down, and a popup of 150 by 200, corner 0
  // gives 300, 420. Corner 3 gives 312 - 150 = 162 and 400 - 200 = 200.
  APoint.X = k == 2 || k == 3 ? b.Right - ASize.cx : b.Left;
  APoint.Y = k == 0 || k == 2 ? b.Bottom : b.Top - ASize.cy;
}

void TwkPCStandardPainter::InvalidateHeaderButtons() {
  // Relies on FButtonsRect from the last layout, so the layout must have run since the buttons
  // last changed.
  if (ViewInfo()->NavigatorButtonCount() > 0) ViewInfo()->InvalidateRect(FButtonsRect, false);
}

void TwkPCStandardPainter::PaintHeaderButtons(kit::TwkCanvas* ACanvas) {
  TwkCustomTabControlViewInfo* vi = ViewInfo();
  for (Integer i = 0; i < vi->NavigatorButtonCount(); ++i) {
    TwkPCCustomHeaderButtonViewInfo* button = vi->GetNavigatorButtonInfos(i);
    ACanvas->SaveClipRegion();
    {
      // Restores the clip region on every way out of the block, including an exception, so one
      // button's clip never limits the next.
      TScopeExit restore([ACanvas] { ACanvas->RestoreClipRegion(); });
      ACanvas->IntersectClipRect(button->Bounds());
      PaintHeaderButton(ACanvas, button);
    }
    // Has to follow the restore, which would otherwise undo it. It keeps whatever is painted later
    // on this canvas from covering the button.
    ACanvas->ExcludeClipRect(button->Bounds());
  }
}

void TwkPCStandardPainter::PaintHeaderButton(kit::TwkCanvas* ACanvas, TwkPCCustomHeaderButtonViewInfo* AButton) {
  // Only navigator buttons have a ButtonType, so this test is what makes the cast below valid.
  // Other header buttons get a face and then their own glyph on top.
  if (AButton->IsNavigatorButton()) {
    auto* navigator = static_cast<TwkPCNavigatorButtonViewInfo*>(AButton);
    DrawNavigatorButton(ACanvas, AButton->Bounds(), navigator->ButtonType(), AButton->State());
    return;
  }
  DrawTabButtonFace(ACanvas, AButton);
  DrawHeaderButtonGlyph(ACanvas, AButton);
}

// ---------------------------------------------------------------------------
// Buttons and glyphs

void TwkPCStandardPainter::PaintButton(kit::TwkCanvas* ACanvas, const TRect& ARect, TwkPCNavigatorButtonState AState) {
  // DrawButtonBorder shrinks the rectangle it is given, so a copy is passed and the fill then
  // covers just the inside of the border. An override of the border must keep shrinking it by what
  // it draws.
  TRect r = ARect;
  DrawButtonBorder(ACanvas, r, AState);
  FillButtonBackground(ACanvas, r, AState);
}

void TwkPCStandardPainter::FillButtonBackground(kit::TwkCanvas* ACanvas, const TRect& ARect,
                                                TwkPCNavigatorButtonState AState) {
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->FillRect(ARect, GetNavigatorButtonColor(AState));
}

void TwkPCStandardPainter::DrawButtonBorder(kit::TwkCanvas* ACanvas, TRect& ARect, TwkPCNavigatorButtonState AState) {
  DrawButton3DFrame(ACanvas, ARect, false, AState == nbsPressed);
  // The two pixels match the two rings that DrawButton3DFrame draws when it is not flat.
  ARect.Inflate(-2, -2);
}

// A flat frame is one ring, a full one two rings, the second a pixel further in. Pressing
// exchanges light and dark sides, which makes the button look sunken.
void TwkPCStandardPainter::DrawButton3DFrame(kit::TwkCanvas* ACanvas, const TRect& ARect, bool AFlat, bool APressed) {
  if (AFlat) {
    if (APressed)
      ACanvas->DrawComplexFrame(ARect, cl3DDkShadow, cl3DLight);
    else
      ACanvas->DrawComplexFrame(ARect, cl3DLight, cl3DDkShadow);
    return;
  }
  TRect inner = ARect;
  inner.Inflate(-1, -1);
  if (APressed) {
    ACanvas->DrawComplexFrame(ARect, clBtnShadow, clBtnHighlight);
    ACanvas->DrawComplexFrame(inner, cl3DDkShadow, cl3DLight);
  } else {
    ACanvas->DrawComplexFrame(ARect, cl3DLight, cl3DDkShadow);
    ACanvas->DrawComplexFrame(inner, clBtnHighlight, clBtnShadow);
  }
}

void TwkPCStandardPainter::DrawTabButton(kit::TwkCanvas* ACanvas, const TRect& ARect, TwkPCNavigatorButtonState AState) {
  PaintButton(ACanvas, ARect, AState);
}

void TwkPCStandardPainter::DrawTabCloseButton(kit::TwkCanvas* ACanvas, const TRect& ARect,
                                              TwkPCNavigatorButtonState AState) {
  PaintButton(ACanvas, ARect, AState);
  // The cross comes from the standard look and feel painter, whatever look and feel the control
  // uses, to match the plain face painted before it.
  kit::TwkCustomLookAndFeelPainter* standard = kit::wkLookAndFeelPaintersManager()->GetPainter(kit::lfsStandard);
  const kit::TwkButtonState state = ToButtonState(AState);
  standard->DrawButtonCross(ACanvas, ARect, standard->ButtonSymbolColor(state, clDefault), state);
}

void TwkPCStandardPainter::DrawTabButtonFace(kit::TwkCanvas* ACanvas, TwkPCCustomButtonViewInfo* AButton) {
  PaintButton(ACanvas, AButton->Bounds(), AButton->State());
}

void TwkPCStandardPainter::GetNavigatorButtonContentParams(TwkPCNavigatorButton, TwkPCNavigatorButtonState AState,
                                                           TwkPCNavigatorButtonContentParams& AParams) {
  AParams.BrushColor = GetNavigatorButtonContentColor(AState);
  // The same colour for pen and brush lets the arrow's outline and filling merge into one shape.
  AParams.PenColor = AParams.BrushColor;
  // A disabled control greys the glyph even if the button's own state is not nbsDisabled.
  AParams.Enabled = ViewInfo()->IControl()->ControlEnabled() && AState != nbsDisabled;
  AParams.LightStyle = false;
}

TColor TwkPCStandardPainter::GetNavigatorButtonContentColor(TwkPCNavigatorButtonState AState) {
  return AState == nbsHotTrack ? HotTrackTextColor() : clBtnText;
}

void TwkPCStandardPainter::GetNavigatorButtonContentPosition(const TRect& ARect, TwkPCNavigatorButton AButton,
                                                             TPoint& APoint, TwkPCNavigatorButtonState AState) {
  CenterNavigatorGlyph(ARect, AButton, APoint, AState);
}

// The arrow sizes follow from ArrowPoints and the sizes in DrawGlyphShape: size 5 scales by 4, so
// a left arrow covers 5 by 9, and size 4 scales by 3, so the dialog arrow covers 7 by 4. Change
// them together, or the glyphs sit off centre.
TSize TwkPCStandardPainter::GetNavigatorGlyphSize(TwkPCNavigatorButton AButton) {
  switch (AButton) {
    case nbClose: return TSize{8, 7};
    case nbGoDialog: return TSize{7, 4};
    default: return TabsSideways() ? TSize{9, 5} : TSize{5, 9};
  }
}

// The result is an offset from the corner of ARect, not a canvas point; DrawNavigatorButton adds
// the corner.
void TwkPCStandardPainter::CenterNavigatorGlyph(const TRect& ARect, TwkPCNavigatorButton AButton, TPoint& APoint,
                                                TwkPCNavigatorButtonState AState) {
  const TSize box = GetNavigatorGlyphSize(AButton);
  // A 5 by 9 arrow in a 20 by 20 button lands at 7, 5, since the halves are cut. Pressed, it moves
  // to 8, 6. The dialog arrow sits one pixel lower and moves only down when pressed.
  APoint.X = (ARect.Width() - box.cx) / 2;
  APoint.Y = (ARect.Height() - box.cy) / 2;
  if (AButton == nbGoDialog) ++APoint.Y;
  if (AState == nbsPressed) {
    if (AButton != nbGoDialog) ++APoint.X;
    ++APoint.Y;
  }
}

// Fixed offsets per button that, unlike CenterNavigatorGlyph, take no account of the button's size
// or state.
TPoint TwkPCStandardPainter::GetNavigatorGlyphOffset3D(TwkPCNavigatorButton AButton) {
  const bool sideways = TabsSideways();
  switch (AButton) {
    case nbTopLeft: return sideways ? TPoint{5, 7} : TPoint{6, 5};
    case nbBottomRight: return sideways ? TPoint{5, 7} : TPoint{8, 5};
    case nbGoDialog: return sideways ? TPoint{6, 4} : TPoint{2, 8};
    case nbClose: return TPoint{5, 5};
  }
  return TPoint{};
}

void TwkPCStandardPainter::DrawNavigatorButton(kit::TwkCanvas* ACanvas, const TRect& ARect,
                                               TwkPCNavigatorButton AButton, TwkPCNavigatorButtonState AState) {
  // The face goes first because it fills the whole inside and would wipe out the glyph.
  PaintButton(ACanvas, ARect, AState);
  TwkPCNavigatorButtonContentParams params{};
  GetNavigatorButtonContentParams(AButton, AState, params);
  TPoint offset{};
  GetNavigatorButtonContentPosition(ARect, AButton, offset, AState);
  DrawNavigatorButtonGlyph(ACanvas, AButton, TPoint{ARect.Left + offset.X, ARect.Top + offset.Y}, params);
}

void TwkPCStandardPainter::DrawNavigatorButtonGlyph(kit::TwkCanvas* ACanvas, TwkPCNavigatorButton AButton,
                                                    const TPoint& APoint,
                                                    const TwkPCNavigatorButtonContentParams& AParams) {
  ACanvas->Brush()->SetStyle(bsSolid);
  if (AParams.Enabled) {
    ACanvas->Brush()->SetColor(AParams.BrushColor);
    ACanvas->Pen()->SetColor(AParams.PenColor);
    DrawGlyphShape(ACanvas, AButton, APoint, AParams.LightStyle);
    return;
  }
  // A disabled glyph is drawn twice for an etched look: a highlight copy one pixel right and down,
  // then the shadow copy in place. The order matters, since the shadow must lie on top where they
  // overlap.
  ACanvas->Brush()->SetColor(clBtnHighlight);
  ACanvas->Pen()->SetColor(clBtnHighlight);
  DrawGlyphShape(ACanvas, AButton, TPoint{APoint.X + 1, APoint.Y + 1}, AParams.LightStyle);
  ACanvas->Brush()->SetColor(clBtnShadow);
  ACanvas->Pen()->SetColor(clBtnShadow);
  DrawGlyphShape(ACanvas, AButton, APoint, AParams.LightStyle);
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TwkPCStandardPainter::DrawGlyphShape(kit::TwkCanvas* ACanvas, TwkPCNavigatorButton AButton, const TPoint& APoint,
                                          bool ALightStyle) {
  if (AButton == nbClose) {
    // The cross consists of lines only, so it takes its colour from the pen the caller has set;
    // the arrows below use both pen and brush.
    const TColor color = ACanvas->Pen()->Color();
    auto draw = [&](const TwkPCLine* ALines, Integer ACount) {
      for (Integer i = 0; i < ACount; ++i) {
        const TPoint points[2] = {{APoint.X + ALines[i].A.X, APoint.Y + ALines[i].A.Y},
                                  {APoint.X + ALines[i].B.X, APoint.Y + ALines[i].B.Y}};
        DrawPolylineWithLastPoint(points, 1, ACanvas, color);
      }
    };
    if (!ALightStyle)
      draw(CrossLines, 6);
    else if (TabsSideways())
      draw(LightCrossLinesVert, 4);
    else
      draw(LightCrossLinesHorz, 4);
    return;
  }
  // These defaults are the dialog button's small down arrow. The scroll buttons replace both,
  // pointing along the row.
  TwkPCArrow arrow = aDown;
  Integer size = 4;
  if (AButton != nbGoDialog) {
    size = 5;
    const bool back = AButton == nbTopLeft;
    arrow = TabsSideways() ? (back ? aUp : aDown) : (back ? aLeft : aRight);
  }
  std::vector<TPoint> points;
  // With size 5 at point 10, 10, the left arrow's unit points 0, 1 and 1, 0 and 1, 2 become 10, 14
  // and 14, 10 and 14, 18.
  for (const TPoint& p : ArrowPoints[arrow])
    points.push_back(TPoint{APoint.X + p.X * (size - 1), APoint.Y + p.Y * (size - 1)});
  ACanvas->Polygon(points);
}

// ---------------------------------------------------------------------------
// Page frame

void TwkPCStandardPainter::CalculatePageFrameArea(TRect& ARect) {
  TwkPCCustomPainter::CalculatePageFrameArea(ARect);
  // An empty area stays empty; without this exit the minimum size would turn it into a visible
  // frame.
  if (IsEmptyRect(ARect)) return;
  const Integer least = GetMinPageFrameSize();
  ARect.Right = std::max(ARect.Right, ARect.Left + least);
  ARect.Bottom = std::max(ARect.Bottom, ARect.Top + least);
}

void TwkPCStandardPainter::CalculatePageFrameRect(TRect& ARect) {
  CalculatePageFrameArea(ARect);
  TRect widths{};
  GetFrameSideWidths(widths);
  const Integer borders = GetFrameBorders();
  // A side without a border is pushed outwards by that side's width, so the page area reaches to
  // where the border would have been. With bits 13 only the top is missing: a top of 30 with a
  // width of 2 becomes 28.
  if (!(borders & 1)) ARect.Left -= widths.Left;
  if (!(borders & 2)) ARect.Top -= widths.Top;
  if (!(borders & 4)) ARect.Right += widths.Right;
  if (!(borders & 8)) ARect.Bottom += widths.Bottom;
}

void TwkPCStandardPainter::DrawPageFrame(kit::TwkCanvas* ACanvas) {
  TRect r{};
  CalculatePageFrameRect(r);
  DrawPageFrameBorder(ACanvas, r);
}

void TwkPCStandardPainter::DrawPageFrameBorder(kit::TwkCanvas* ACanvas, const TRect& ARect) {
  // Both rings get the same set of sides, so a side left out is open in the outer and the inner
  // ring alike.
  const kit::TwkBorders borders = BordersFromBits(GetFrameBorders());
  ACanvas->DrawComplexFrame(ARect, clBtnHighlight, cl3DDkShadow, borders);
  TRect inner = ARect;
  inner.Inflate(-1, -1);
  ACanvas->DrawComplexFrame(inner, cl3DLight, clBtnShadow, borders);
}

// ---------------------------------------------------------------------------
// Tabs

TRect TwkPCStandardPainter::MainTabGrownRect(Integer AVisibleIndex, const TRect& ARect) {
  TwkTabViewInfo* tab = GetTabViewInfo(AVisibleIndex);
  // Only the main tab grows. A bottom margin of -1 deflates by less than nothing, adding one pixel
  // on the page side so the tab overlaps the frame; PaintingPosition turns that side to where the
  // page lies.
  if (!tab->IsMainTab()) return ARect;
  return wkPCDeflateRectByTabMargins(ARect, TRect{0, 0, 0, -1}, tab->PaintingPosition());
}

void TwkPCStandardPainter::DrawTab(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  // The tab is composed on a bitmap of its own size and copied over in one go, so the single steps
  // never show on the control.
  const TRect r = MainTabGrownRect(AVisibleIndex, GetTabViewInfo(AVisibleIndex)->FullRect());
  if (IsEmptyRect(r)) return;
  TOwned<kit::TwkBitmap> bitmap(kit::TwkBitmap::CreateSize(r));
  kit::TwkCanvas* canvas = bitmap->wkCanvas();
  canvas->Canvas()->Lock();
  // Declared after the bitmap, so it runs before the bitmap is destroyed and also when a step
  // throws.
  TScopeExit unlock([canvas] { canvas->Canvas()->Unlock(); });
  // The bitmap's origin is the tab's corner, so the steps draw in control
  // coordinates.
  canvas->SetWindowOrg(r.TopLeft());
  // Painted from back to front: background, body, content, focus rectangle. Each step may cover
  // the one before it.
  FillTabBackground(canvas, r, AVisibleIndex, GetTabBodyColor(AVisibleIndex));
  PaintTabBody(canvas, AVisibleIndex);
  PaintTabContent(canvas, AVisibleIndex);
  PaintTabFocusRect(canvas, AVisibleIndex);
  // ClientRect starts at 0, 0, so the origin has to be moved back before the copy.
  canvas->SetWindowOrg(TPoint{0, 0});
  ACanvas->Canvas()->CopyRect(r, bitmap->Canvas(), bitmap->ClientRect());
}

void TwkPCStandardPainter::DrawTabFocusRect(kit::TwkCanvas* ACanvas, Integer AVisibleIndex, const TRect& ARect) {
  // Both the tab and the control need the focus, so the rectangle vanishes when the focus moves to
  // another control.
  if (!GetTabViewInfo(AVisibleIndex)->IsFocused() || !ViewInfo()->IControl()->ControlFocused()) return;
  TFont* font = ViewInfo()->IControl()->ControlFont();
  ACanvas->Pen()->SetColor(font ? font->Color() : clWindowText);
  TRect r = ARect;
  r.Inflate(-1, -1);
  ACanvas->DrawFocusRect(r);
}

void TwkPCStandardPainter::PaintTabClipped(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  // The region is used twice, for clipping and then for the subtraction. Keep leaves it with this
  // object, which frees it at the end.
  TOwned<kit::TwkRegion> region(CreateTabClipRegion(ACanvas, AVisibleIndex));
  const kit::TwkRegionOperation operation = GetTabClipRegionOperation(AVisibleIndex);
  bool ownerDrew = false;
  ACanvas->SaveClipRegion();
  {
    TScopeExit restore([ACanvas] { ACanvas->RestoreClipRegion(); });
    ACanvas->SetClipRegion(region.get(), operation, kit::TwkRegionDisposal::Keep);
    // A handler that returns true has painted the tab itself, so the painter's own drawing is
    // skipped.
    ownerDrew = DoCustomDrawTab(AVisibleIndex);
    if (!ownerDrew) DrawTab(ACanvas, AVisibleIndex);
  }
  // Runs after the clip region is restored, because the restore would drop the exclusion. An
  // opaque or owner-drawn tab is taken out as a whole, so later painting cannot cover it.
  // NotifyTabPainted comes before that, while the tab's area still accepts drawing.
  if (ownerDrew || !IsTabTransparent(AVisibleIndex)) {
    NotifyTabPainted(ACanvas, AVisibleIndex);
    ACanvas->SetClipRegion(region.get(), kit::rgoSubtract, kit::TwkRegionDisposal::Keep);
  } else {
    ExcludeTabFromClipRegion(ACanvas, AVisibleIndex);
  }
}

void TwkPCStandardPainter::PaintTabs(kit::TwkCanvas* ACanvas) {
  // This start range is empty, so the loop does nothing if the view info leaves it unchanged.
  Integer first = 0, last = -1;
  ViewInfo()->InitializeVisibleTabRange(first, last);
  for (Integer i = first; i <= last; ++i) PaintTabClipped(ACanvas, i);
}

void TwkPCStandardPainter::PaintDragImageTab(kit::TwkCanvas* ACanvas, Integer AVisibleIndex) {
  // Draws the tab alone, without the clip region, the exclusion or the notification that
  // PaintTabClipped adds.
  if (!DoCustomDrawTab(AVisibleIndex)) DrawTab(ACanvas, AVisibleIndex);
}

}  // namespace containers

namespace containers_detail {

// Gives each visible row its first and last visible tab index. Tabs 2 to 6 on rows 0, 0, 0, 1, 1
// give 2 to 4 and 5 to 6.
std::vector<TwkPCRowRange> VisibleRowRanges(containers::TwkPCCustomPainter* APainter) {
  containers::TwkCustomTabControlViewInfo* vi = APainter->ViewInfo();
  // A row without tabs keeps -1 and -2. Its last lies before its first, so a loop over it does
  // nothing.
  std::vector<TwkPCRowRange> rows(std::max<Integer>(vi->RowCount(), 0), TwkPCRowRange{-1, -2});
  Integer first = 0, last = -1;
  vi->InitializeVisibleTabRange(first, last);
  for (Integer i = first; i <= last; ++i) {
    const Integer row = APainter->GetTabViewInfo(i)->VisibleRow();
    // Tabs reporting a row outside the counted ones are skipped, which also guards the indexing
    // below.
    if (row < 0 || row >= static_cast<Integer>(rows.size())) continue;
    if (rows[row].First == -1) rows[row].First = i;
    rows[row].Last = i;
  }
  return rows;
}

// Moves a tab rectangle from control to bitmap coordinates, where the row runs from left to right.
// AReverse reports whether the order along the mirrored axis was turned round.
TRect TabRectOnBitmap(containers::TwkCustomTabControlViewInfo* AViewInfo, TRect ARect, TPoint AOffset,
                      Integer AWidth, Integer AHeight, bool& AReverse) {
  // Vertical text exchanges the axes, and the offset has to be exchanged with the rectangle to
  // stay in step.
  if (AViewInfo->IsVerticalText()) {
    ARect = TRect{ARect.Top, ARect.Left, ARect.Bottom, ARect.Right};
    std::swap(AOffset.X, AOffset.Y);
  }
  const bool rotated = AViewInfo->ActuallyRotate();
  const kit::TwkRotationAngle rotation = AViewInfo->GetTextRotationAngle();
  if (rotated && rotation == kit::raPlus90)
    ARect.Offset(AWidth + AOffset.X - ARect.Left - ARect.Right, -AOffset.Y);
  else if (!rotated && rotation == kit::raMinus90)
    ARect.Offset(-AOffset.X, AOffset.Y + AHeight - ARect.Top - ARect.Bottom);
  else
    ARect.Offset(-AOffset.X, -AOffset.Y);
  // True in exactly the two mirrored branches above; keep the conditions alike.
  AReverse = (!rotated && rotation == kit::raMinus90) || (rotated && rotation == kit::raPlus90);
  return ARect;
}

}  // namespace containers_detail

namespace containers {

// ---------------------------------------------------------------------------
// Class record and the unit

namespace {

bool StandardIsStandardStyle() { return true; }

}  // namespace

const TwkPCPainterClassRecord wkPCStandardPainterClass = {
    &wkPCCustomPainterClass, u"TwkPCStandardPainter", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, &StandardIsStandardStyle, nullptr};

// Hands out the address of the one static record, so painter classes can be compared by pointer.
TwkPCPainterClass TwkPCStandardPainter::PainterClass() const { return &wkPCStandardPainterClass; }

namespace {

// Registered in this order: a look and feel that several styles accept
// finds the last one registered.
const TwkPCPainterClass RegisteredClasses[] = {&wkPCTabsPainterClass,      &wkPCButtonsPainterClass,
                                              &wkPCFlatButtonsPainterClass, &wkPCExtraFlatPainterClass,
                                              &wkPCUltraFlatPainterClass,   &wkPCFlatPainterClass,
                                              &wkPCOffice11PainterClass,    &wkPCSlantedPainterClass,
                                              &wkPCOneNotePainterClass};

// Reloads the OneNote colours on a palette change instead of firing its
// event; primary, so the colours are new before other listeners repaint.
class TwkPaletteChangedNotifier : public kit::TwkSystemPaletteChangedNotifier {
 public:
  TwkPaletteChangedNotifier() : kit::TwkSystemPaletteChangedNotifier(true) {}
  void NotifyChanged() override { LoadOneNoteTabColors(); }
};

// Held by pointer so that its lifetime follows the unit's start and end instead of static
// construction and destruction.
std::unique_ptr<TwkPaletteChangedNotifier> gPaletteChangedNotifier;

}  // namespace

// Must run before any control paints. The notifier is created only after the first load of the
// OneNote colours, and the painter classes are registered last, when the colours they draw with
// are ready.
void InitializePCPaintersUnit() {
  gLightButtonFaceColor = CalculateLightButtonFaceColor();
  // The Office 2003 colours exist before the first control paints.
  kit::qmReferenceOffice11Colors();
  LoadOneNoteTabColors();
  gPaletteChangedNotifier = std::make_unique<TwkPaletteChangedNotifier>();
  for (TwkPCPainterClass painterClass : RegisteredClasses) RegisterPCPainter(painterClass);
}

void FinalizePCPaintersUnit() {
  // The classes go first, while the notifier and the colours still exist. The Office 2003 colours
  // are released last, paired with the reference taken in InitializePCPaintersUnit.
  for (TwkPCPainterClass painterClass : RegisteredClasses) wkPCUnregisterPainterClass(painterClass);
  gPaletteChangedNotifier.reset();
  kit::qmUnreferenceOffice11Colors();
}

}  // namespace containers

QM_CLASS_IMPL(containers::TwkPCStandardPainter)
