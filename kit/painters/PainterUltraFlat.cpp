// The ultra-flat look: one-pixel frames in plain system colours, hot and
// pressed elements in mixed highlight colours.

#include "kit/internal/PaintersInternal.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace kit {

using namespace kit_detail;
using U = TwkUltraFlatLookAndFeelPainter;

namespace {
// Translates breadcrumb states into button states so that ButtonColor can serve both. Focus has no
// case of its own and becomes normal: a focused button gets the normal face and differs by its
// frame alone.
TwkButtonState MappedState(TqmBreadcrumbEditButtonState state) {
  switch (state) {
    case qmbcbsHot: return wkbsHot;
    case qmbcbsPressed: return wkbsPressed;
    case qmbcbsDisabled: return wkbsDisabled;
    default: return wkbsNormal;
  }
}
}  // namespace

// Disabled is not singled out here: every state other than normal gets the highlight colour.
TColor U::FilterDropDownButtonBorderColor(TwkButtonState state) {
  return state == wkbsNormal ? clBtnShadow : clHighlight;
}

// Fills the whole rectangle first and frames it afterwards, since the fill also covers the pixels
// of the frame.
void U::DrawBreadcrumbEditButtonFrame(TwkCanvas* canvas, const TRect& r, TwkBorders borders,
                                      TqmBreadcrumbEditButtonState state) {
  canvas->FillRect(r, ButtonColor(MappedState(state)));
  // Indexed directly with the state, so the entries must stay in the order of the enumeration's
  // values. A state added there needs an entry here, otherwise the lookup reads past the end.
  static const TColor kFrames[] = {clNone, clBtnShadow, clHighlight, clHighlight, clNone};
  canvas->FrameRect(r, kFrames[state], 1, borders);
}

TColor U::TabBorderLightColor() { return clBtnShadow; }
TColor U::TabBorderDarkColor() { return clBtnText; }
TColor U::BorderHighlightColor() { return clHighlight; }

// The order is face, frame, arrow, each on top of the one before. A hot button has the lighter
// frame colour; the other states share the dark one.
void U::DrawSchedulerNavigationButtonContent(TwkCanvas* canvas, const TRect& r, const TRect& arrowRect,
                                             bool isNextButton, TwkButtonState state) {
  canvas->FillRect(r, clBtnFace);
  // One side stays open: the right one for the next button, the left one for the previous button.
  const TwkBorders sides = isNextButton ? TwkBorders{bLeft, bTop, bBottom} : TwkBorders{bTop, bRight, bBottom};
  canvas->FrameRect(r, state == wkbsHot ? TabBorderLightColor() : TabBorderDarkColor(), 1, sides);
  DrawSchedulerNavigationButtonArrow(canvas, arrowRect, isNextButton, ButtonSymbolColor(state, clDefault));
}

String U::LookAndFeelName() { return u"UltraFlat"; }
TwkLookAndFeelStyle U::LookAndFeelStyle() { return lfsUltraFlat; }
TColor U::DefaultSchedulerBorderColor() { return clBtnShadow; }
Integer U::BorderSize() { return 1; }
void U::DrawBorder(TwkCanvas* canvas, TRect r) { canvas->FrameRect(r, clBtnShadow); }
void U::DoDrawSeparator(TwkCanvas* canvas, TRect r, bool) { canvas->FillRect(r, clBtnShadow); }
// A default button has two one-pixel frames in DrawButtonBorder, the others have one. Content is
// laid out by this number, so keep the two in step.
Integer U::ButtonBorderSize(TwkButtonState state) { return state == wkbsDefault ? 2 : 1; }

// Gives the face colour for buttons, filter buttons, navigator buttons, header sections and
// breadcrumb buttons. Disabled and default fall through to the plain face, like normal.
TColor U::ButtonColor(TwkButtonState state) {
  switch (state) {
    case wkbsHot: return wkUltraFlatHotColor();
    case wkbsPressed: return wkUltraFlatPressedColor();
    default: return clBtnFace;
  }
}

// Places the focus rectangle three pixels inside the button. On a button 6 pixels wide nothing
// would be left, 3 to 3, so the full rectangle is used instead.
TRect U::ButtonFocusRect(TwkCanvas*, const TRect& r) {
  const TRect result = InflatedBy(r, 3);
  return IsEmptyRect(result) ? r : result;
}

Integer U::ButtonTextOffset() { return 2; }
// The text does not move on a press, because here the press is shown by colour and not by depth.
Integer U::ButtonTextShift() { return 0; }

// A pressed button has a face mixed from the highlight colour, so its symbol takes the matching
// text colour and the caller's default is ignored. Other states follow the base class.
TColor U::ButtonSymbolColor(TwkButtonState state, TColor defaultColor) {
  if (state == wkbsPressed) return clHighlightText;
  return TwkCustomLookAndFeelPainter::ButtonSymbolColor(state, defaultColor);
}

TwkButtonState U::ButtonSymbolState(TwkButtonState) { return wkbsNormal; }

// Hot and pressed both end in the default branch and share the highlight frame; the face from
// ButtonColor tells them apart.
void U::DrawButtonBorder(TwkCanvas* canvas, TRect r, TwkButtonState state) {
  switch (state) {
    case wkbsDefault:
      canvas->FrameRect(r, clWindowFrame);
      canvas->FrameRect(InflatedBy(r, 1), clWindowFrame);
      break;
    case wkbsNormal: canvas->FrameRect(r, clBtnText); break;
    case wkbsDisabled: canvas->FrameRect(r, clBtnShadow); break;
    default: canvas->FrameRect(r, clHighlight); break;
  }
}

// The sign is placed in the full rectangle, not in the inner one, and goes on after the fill. Here
// r is never changed, so it can serve for the clipping at the end, which protects the button from
// later painting.
void U::DrawExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor color) {
  canvas->FrameRect(r, clBtnShadow);
  canvas->FillRect(InflatedBy(r, 1), color == clDefault ? clBtnFace : color);
  wkDrawExpandSign(canvas, r, clBtnText, expanded);
  canvas->ExcludeClipRect(r);
}

Integer U::ExpandButtonSize() { return 11; }
bool U::IsButtonHotTrack() { return true; }

// The content comes first because it fills all of bounds, either through the handler or with
// bkColor; a border drawn earlier would be lost under it.
void U::DrawHeaderEx(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds, TwkNeighbors neighbors,
                     TwkBorders borders, TwkButtonState state, TAlignment alignmentHorz,
                     TwkAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis, const String& text,
                     TFont* font, TColor textColor, TColor bkColor, const TwkDrawBackgroundEvent& onDrawBackground) {
  DrawCellContent(canvas, bounds, InflatedBy(textAreaBounds, 1), state, alignmentHorz, alignmentVert, multiLine,
                  showEndEllipsis, text, font, textColor, bkColor, onDrawBackground, false);
  DrawHeaderBorder(canvas, InflatedBy(bounds, 1), neighbors, borders);
}

// Left and top lines depend on the border set, while right and bottom are drawn regardless. That
// suits HeaderBorders, which can leave out just left and top, so adjacent headers share one line
// instead of showing two.
void U::DrawHeaderBorder(TwkCanvas* canvas, const TRect& r, TwkNeighbors, TwkBorders borders) {
  if (borders.Contains(bLeft)) canvas->FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, clBtnText);
  if (borders.Contains(bTop)) canvas->FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1}, clBtnText);
  canvas->FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, clBtnText);
  canvas->FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, clBtnText);
}

// The same colour is passed for both halves of the frame, which makes it flat. Only the disabled
// state is greyed.
void U::DrawHeaderControlSectionBorder(TwkCanvas* canvas, const TRect& r, TwkBorders borders, TwkButtonState state) {
  const TColor k = state == wkbsDisabled ? clBtnShadow : clBlack;
  canvas->DrawComplexFrame(r, k, k, borders);
}

void U::DrawHeaderControlSectionContent(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds,
                                        TwkButtonState state, TAlignment alignmentHorz,
                                        TwkAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis,
                                        const String& text, TFont* font, TColor textColor, TColor bkColor) {
  // Hot, pressed and disabled replace the caller's background with the button colour. Normal and
  // default keep bkColor, so a custom header colour shows in those states.
  if (state == wkbsHot || state == wkbsPressed || state == wkbsDisabled) bkColor = ButtonColor(state);
  canvas->FillRect(bounds, bkColor);
  canvas->Font()->SetColor(textColor);
  DrawHeaderControlSectionText(canvas, textAreaBounds, state, alignmentHorz, alignmentVert, multiLine,
                               showEndEllipsis, text, font, textColor);
}

// Passing one colour for both parts of the arrow takes away the relief that the standard look
// gives it. The summary mark below does the same.
void U::DrawSortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) {
  DrawSortingArrow(canvas, r, ascendingSorting, clBtnShadow, clBtnShadow);
}
void U::DrawSummarySortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) {
  DrawSummarySortingArrow(canvas, r, ascendingSorting, clBtnShadow, clBtnShadow);
}

// Starts with all four sides and drops those already drawn by the header before: with a left
// neighbour, top, right and bottom remain. Right and bottom neighbours change nothing, since this
// header supplies those lines itself.
TwkBorders U::HeaderBorders(TwkNeighbors neighbors) {
  TwkBorders result = wkAllBorders;
  if (neighbors.Contains(nLeft)) result.Exclude(bLeft);
  if (neighbors.Contains(nTop)) result.Exclude(bTop);
  return result;
}

Integer U::HeaderBorderSize() { return 1; }
TPoint U::SortingMarkSize() { return TPoint{7, 8}; }
TPoint U::SummarySortingMarkSize() { return TPoint{7, 9}; }
Integer U::GridBordersOverlapSize() { return 1; }
// The same two sides that DrawFooterBorder passes on. If one changes, the other has to follow, or
// the reported borders no longer match the painted ones.
TwkBorders U::FooterBorders() { return TwkBorders{bRight, bBottom}; }
Integer U::FooterBorderSize() { return 1; }
Integer U::FooterCellBorderSize() { return 1; }
Integer U::FooterCellOffset() { return 2; }
void U::DrawFooterBorder(TwkCanvas* canvas, const TRect& r) { DrawFooterBorderEx(canvas, r, {bRight, bBottom}); }
// Takes colour and width from the footer separator methods, so the footer's edge follows them.
// DrawFooterCellBorder uses the same colour but not the width.
void U::DrawFooterBorderEx(TwkCanvas* canvas, const TRect& r, TwkBorders borders) {
  canvas->FrameRect(r, FooterSeparatorColor(), FooterSeparatorSize(), borders);
}
void U::DrawFooterCellBorder(TwkCanvas* canvas, const TRect& r) { canvas->FrameRect(r, FooterSeparatorColor()); }

// The glyph is blue for an active filter in every state, even pressed. Without a filter it follows
// the button state, so it turns to the highlight text colour on a press.
void U::DrawFilterDropDownButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state, bool isFilterActive) {
  canvas->FrameRect(r, FilterDropDownButtonBorderColor(state));
  const TRect inner = InflatedBy(r, 1);
  canvas->FillRect(inner, ButtonColor(state));
  DrawDropDownGlyph(canvas, inner, isFilterActive ? clBlue : ButtonSymbolColor(state, clDefault));
}

// One pixel taller than the base size, and it follows any change made there.
TPoint U::FilterCloseButtonSize() {
  TPoint result = TwkCustomLookAndFeelPainter::FilterCloseButtonSize();
  result.Y += 1;
  return result;
}

void U::DrawTabBorder(TwkCanvas* canvas, TRect r, TwkBorder border, TwkBorders, bool vertical) {
  // Shortens the right side of a horizontal tab by the border width: a strip ending at 20 ends at
  // 19. The last row is left free there.
  if (!vertical && border == bRight) r.Bottom -= TabBorderSize(vertical);
  // The same sides as in the standard look are the dark ones: bottom for vertical tabs, right for
  // horizontal ones.
  const bool dark = (vertical && border == bBottom) || (!vertical && border == bRight);
  canvas->FillRect(r, dark ? TabBorderDarkColor() : TabBorderLightColor());
}

// Uses the light colour for both halves of the frame, so unlike the single tabs the root has no
// dark side.
void U::DrawTabsRoot(TwkCanvas* canvas, const TRect& r, TwkBorders borders, bool vertical) {
  canvas->DrawComplexFrame(r, TabBorderLightColor(), TabBorderLightColor(), borders, TabBorderSize(vertical));
}

Integer U::TabBorderSize(bool) { return 1; }

void U::DrawScrollBarPart(TwkCanvas* canvas, bool horizontal, TRect r, TwkScrollBarPart part, TwkButtonState state) {
  // An empty part paints nothing, and neither does the thumb of a disabled bar.
  if (IsEmptyRect(r) || (part == sbpThumbnail && state == wkbsDisabled)) return;
  switch (part) {
    case sbpLineUp:
    case sbpLineDown:
    case sbpThumbnail:
      // Line buttons and thumb are ordinary buttons without text, so they take their hot and
      // pressed looks from DrawButton. The arrow follows afterwards, for the line buttons alone.
      DrawButton(canvas, r, String(), state, true);
      if (part != sbpThumbnail) DrawScrollBarArrow(canvas, r, state, ScrollBarArrowDirection(horizontal, part));
      break;
    case sbpPageUp:
    case sbpPageDown:
      // The page areas know two looks, pressed and not pressed; hot and disabled use the resting
      // pattern.
      FillWithPattern(canvas, r, wkScrollBarPatternBitmap(state == wkbsPressed));
      break;
    default:
      break;
  }
}

void U::DrawSchedulerNavigatorButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state) {
  DrawButton(canvas, r, String(), state, state == wkbsHot || state == wkbsPressed);
}

// Draws one line on both long sides and fills the space between. For a horizontal splitter of
// 0,0,100,6 the lines are rows 0 and 5, and the body becomes -1,1,101,5: one row less on either
// side, but one pixel longer at both ends.
void U::DrawSchedulerSplitterBorder(TwkCanvas* canvas, TRect r, const TwkViewParams& viewParams, bool isHorizontal) {
  const TColor color = DefaultSchedulerBorderColor();
  if (isHorizontal) {
    canvas->FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1}, color);
    canvas->FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, color);
    r = TRect{r.Left - 1, r.Top + 1, r.Right + 1, r.Bottom - 1};
  } else {
    canvas->FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, color);
    canvas->FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, color);
    r = TRect{r.Left + 1, r.Top - 1, r.Right - 1, r.Bottom + 1};
  }
  FillWithViewParams(canvas, r, viewParams);
}

void U::DrawNavigatorBorder(TwkCanvas* canvas, const TRect& r, bool selected) {
  canvas->FrameRect(r, selected ? BorderHighlightColor() : clBtnShadow, 1, wkAllBorders, true);
}

void U::DrawNavigatorButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state, TColor backgroundColor) {
  // In the normal and disabled states the frame takes the background colour and so blends in, yet
  // it still occupies its pixel. The button therefore keeps its inner size when it turns hot.
  canvas->FrameRect(r, state == wkbsNormal || state == wkbsDisabled ? backgroundColor : BorderHighlightColor());
  canvas->FillRect(InflatedBy(r, 1), ButtonColor(state));
}

bool U::NavigatorBorderOverlap() { return true; }
// Calls BorderSize instead of repeating the number, so the two stay equal.
Integer U::NavigatorBorderSize() { return BorderSize(); }

void U::DrawGroupBoxFrame(TwkCanvas* canvas, TRect r, bool enabled, TwkGroupBoxCaptionPosition, TwkBorders borders) {
  canvas->FrameRect(r, enabled ? clHighlight : clBtnShadow, 1, borders, true);
}

// Two nested rings: a fixed outer one in the text colour and an inner one whose colour follows the
// state.
void U::DrawCheckBorder(TwkCanvas* canvas, TRect r, TwkButtonState state) {
  canvas->FrameRect(r, clBtnText);
  canvas->FrameRect(InflatedBy(r, 1), CheckButtonColor(state));
}

// Differs from ButtonColor in the normal state, where the body has the window colour like an input
// field. Disabled and default get the button face.
TColor U::RadioButtonBodyColor(TwkButtonState state) {
  switch (state) {
    case wkbsNormal: return clWindow;
    case wkbsHot: return wkUltraFlatHotColor();
    case wkbsPressed: return wkUltraFlatPressedColor();
    default: return clBtnFace;
  }
}

void U::DrawTrackBarTrackBounds(TwkCanvas* canvas, const TRect& r) { canvas->FrameRect(r, clWindowText); }

// The shadow line is not needed in a flat look and is ignored. The other two are drawn with one
// pen colour and together form the outline.
void U::DrawTrackBarThumbBorderUpDown(TwkCanvas* canvas, const TPointArray& lightPolyLine, const TPointArray&,
                                      const TPointArray& darkPolyLine) {
  canvas->Pen()->SetColor(clWindowText);
  canvas->Polyline(lightPolyLine);
  canvas->Polyline(darkPolyLine);
}

void U::DrawTrackBarThumbBorderBoth(TwkCanvas* canvas, const TRect& r) { canvas->FrameRect(r, clWindowText); }

TColor U::GetSplitterOuterColor(bool highlighted) {
  return highlighted ? clHighlight : TwkCustomLookAndFeelPainter::GetSplitterOuterColor(highlighted);
}

// Keeps the base class's length and forces the thickness to one pixel: the height of a horizontal
// splitter, the width of a vertical one.
TSize U::GetSplitterSize(bool horizontal) {
  TSize result = TwkCustomLookAndFeelPainter::GetSplitterSize(horizontal);
  if (horizontal)
    result.cy = 1;
  else
    result.cx = 1;
  return result;
}

void U::DrawPrintPreviewBackground(TwkCanvas* canvas, const TRect& r) {
  // System colours are not real RGB values, so they must be resolved before GetRValue and the
  // other two can take them apart.
  const TColor c = ColorToRGB(clBtnShadow);
  // Moves a channel a third of the way to white: 128 becomes 128 + 127 / 3 = 170, and 255 stays
  // 255. A value from 0 to 255 cannot leave that range.
  auto lighten = [](Integer v) { return v + (255 - v) / 3; };
  canvas->FillRect(r, RGB(lighten(GetRValue(c)), lighten(GetGValue(c)), lighten(GetBValue(c))));
}

Integer U::BreadcrumbEditButtonAreaSeparatorSize() { return 1; }

// The rectangle holds four margins, not a position. The left margin of the first button and the
// right margin of the last are one smaller, because DrawBreadcrumbEditButton draws no frame line
// there. The values are scaled for the current DPI.
TRect U::BreadcrumbEditButtonContentOffsets(bool isFirst, bool isLast) {
  return wkScaleRectToCurrentDPI(TRect{isFirst ? 2 : 3, 3, isLast ? 2 : 3, 3});
}

void U::DrawBreadcrumbEditBorders(TwkCanvas* canvas, const TRect& r, TwkBorders borders,
                                  TqmBreadcrumbEditState state) {
  // Looked up by the numeric value of the state, so the order must match the enumeration and a new
  // state needs a new entry.
  static const TColor kColors[] = {clBtnShadow, clHighlight, clHighlight, clBtnShadow};
  canvas->FrameRect(r, kColors[state], 1, borders);
}

// A separator is just the left border of its rectangle, drawn by the edit's own border method so
// that both have the same colour in every state.
void U::DrawBreadcrumbEditButtonAreaSeparator(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditState state) {
  DrawBreadcrumbEditBorders(canvas, r, {bLeft}, state);
}

// Normal and disabled buttons leave the background untouched. The others get side lines towards
// their neighbours only, so a single button, both first and last, gets the fill without any side.
void U::DrawBreadcrumbEditButton(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state,
                                 bool isFirst, bool isLast) {
  if (state != qmbcbsFocused && state != qmbcbsHot && state != qmbcbsPressed) return;
  TwkBorders borders;
  if (!isFirst) borders.Include(bLeft);
  if (!isLast) borders.Include(bRight);
  DrawBreadcrumbEditButtonFrame(canvas, r, borders, state);
}

void U::DrawBreadcrumbEditDropDownButton(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state,
                                         bool isInEditor) {
  // Inside an editor the button is painted in every state; elsewhere it appears only when focused,
  // hot or pressed. The left line separates it from what stands before it.
  if (isInEditor || state == qmbcbsFocused || state == qmbcbsHot || state == qmbcbsPressed)
    DrawBreadcrumbEditButtonFrame(canvas, r, {bLeft}, state);
}

// With borders, two rings come first and the rest shrinks by one after each, so for 0,0,50,50 the
// window colour fills 2,2,48,48. Without borders it fills the whole rectangle.
void U::DrawDropDownListBoxBackground(TwkCanvas* canvas, const TRect& r, bool hasBorders) {
  TRect rest = r;
  if (hasBorders) {
    canvas->FrameRect(rest, clBtnShadow);
    rest = InflatedBy(rest, 1);
    canvas->FrameRect(rest, clBtnHighlight);
    rest = InflatedBy(rest, 1);
  }
  canvas->FillRect(rest, clWindow);
}

void U::DrawDropDownListBoxGutterBackground(TwkCanvas* canvas, const TRect& r) { canvas->FillRect(r, clBtnFace); }

// The frame follows the fill, which would otherwise cover it. The third rectangle is not used.
void U::DrawDropDownListBoxSelection(TwkCanvas* canvas, const TRect& r, const TRect&) {
  canvas->FillRect(r, wkMixSystemColors(-2, 30, 72));
  canvas->FrameRect(r, clHighlight);
}

void U::DrawDropDownListBoxSeparator(TwkCanvas* canvas, const TRect& r, const TRect& gutterRect) {
  // The middle row, with Bottom exclusive: for Top 10 and Bottom 15 it is 24 / 2 = 12, the centre
  // of rows 10 to 14. The line starts four pixels after the gutter and runs to the right edge.
  const Integer y = (r.Top + r.Bottom - 1) / 2;
  canvas->FillRect(TRect{gutterRect.Right + 4, y, r.Right, y + 1}, clBtnShadow);
}

TColor U::DropDownListBoxItemTextColor(bool) { return clMenuText; }
TSize U::GetBevelMinimalShapeSize(TqmBevelShape) { return TSize{1, 1}; }
void U::GetBevelShapeColors(TColor& color1, TColor& color2) {
  color1 = clBtnShadow;
  color2 = clNone;
}

}  // namespace kit

QM_CLASS_IMPL(kit::TwkUltraFlatLookAndFeelPainter)
