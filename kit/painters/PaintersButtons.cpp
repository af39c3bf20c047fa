// The base look of arrows, borders and separators, buttons and expand
// buttons, check boxes, radio buttons, the label line and headers.

#include <algorithm>

#include "kit/core/LookAndFeels.h"
#include "kit/internal/PaintersInternal.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/win/GdiText.h"

namespace kit {

using namespace kit_detail;
using P = TwkCustomLookAndFeelPainter;

// --- arrows

void P::CalculateArrowPoints(const TRect& r, TwkArrowPoints& p, TwkArrowDirection arrowDirection, bool proportional,
                             Integer arrowSize) {
  TRect w = r;
  // A proportional arrow is computed in the largest centered square. The longer side loses the
  // difference, with the odd pixel taken from the bottom or right: 9 by 14 gives a difference of
  // 5, so the top moves by 2 and the bottom by 3.
  if (proportional) {
    const Integer d = (w.Right - w.Left) - (w.Bottom - w.Top);
    if (d <= 0) {
      w.Top += -d / 2;
      w.Bottom -= -d - -d / 2;
    } else {
      w.Left += d / 2;
      w.Right -= d - d / 2;
    }
  }
  const bool horizontal = arrowDirection == adLeft || arrowDirection == adRight;
  // Depth is the distance in pixels from the base to the tip. Zero asks for a size that fits:
  // about a quarter of the side along which the base lies, and at least 1 for a rectangle that is
  // not empty. A width of 16 gives 15 / 4 + 1 = 4.
  Integer depth = arrowSize;
  if (depth == 0) depth = (horizontal ? (w.Bottom - w.Top - 1) : (w.Right - w.Left - 1)) / 4 + 1;
  // An odd base puts the tip over a middle pixel and gives sides of 45 degrees; a depth of 4 gives
  // a base of 7.
  const Integer base = 2 * depth - 1;
  // Sums of opposite edges, that is, twice the center, so that halving is put off until the
  // arrow's size has been taken off.
  const Integer cx2 = w.Left + w.Right, cy2 = w.Top + w.Bottom;
  Integer x0, y0;
  if (!horizontal) {
    // In a 16 by 16 square at 0 with a depth of 4, x0 is (16 - 7) / 2 = 4 and y0 is 6. A down
    // arrow then has the points (10, 6), (7, 9) and (4, 6).
    x0 = (cx2 - base) / 2;
    y0 = MulDiv(cy2 - depth, 1, 2);
  } else {
    x0 = (cx2 - depth) / 2;
    // MulDiv rounds a half up where plain division drops it. That keeps the tip, placed at cy2 /
    // 2, level with the middle of the base: in the 16 by 16 case y0 is 5, and 5 + 3 is 8.
    y0 = MulDiv(cy2 - base, 1, 2);
  }
  // The points are the corner pixels themselves, not edges past them, hence the - 1 terms. The tip
  // is p[1] in each direction.
  switch (arrowDirection) {
    case adUp:
      p[0] = {x0, y0 + depth - 1}, p[1] = {(cx2 - 1) / 2, y0}, p[2] = {x0 + base - 1, y0 + depth - 1};
      break;
    case adDown:
      p[0] = {x0 + base - 1, y0}, p[1] = {(cx2 - 1) / 2, y0 + depth - 1}, p[2] = {x0, y0};
      break;
    case adLeft:
      p[0] = {x0 + depth - 1, y0 + base - 1}, p[1] = {x0, cy2 / 2}, p[2] = {x0 + depth - 1, y0};
      break;
    case adRight:
      p[0] = {x0, y0}, p[1] = {x0 + depth - 1, cy2 / 2}, p[2] = {x0, y0 + base - 1};
      break;
  }
}

namespace {
// Pen and brush get the same color because Polygon outlines with one and fills with the other; a
// different pen would leave a visible rim.
void PaintTriangle(TwkCanvas* canvas, const TwkArrowPoints& p, TColor color) {
  UsePenAndBrush(canvas, color);
  canvas->Polygon({p[0], p[1], p[2]});
}
}  // namespace

// Draws the triangle alone, squared and centered, and leaves the background as it is. The overload
// that takes a state also paints the background and sizes the arrow from the full rectangle.
void P::DrawArrow(TwkCanvas* canvas, const TRect& r, TwkArrowDirection arrowDirection, TColor color) {
  TwkArrowPoints p;
  CalculateArrowPoints(r, p, arrowDirection, true, 0);
  PaintTriangle(canvas, p, color);
}

void P::DrawArrow(TwkCanvas* canvas, const TRect& r, TwkButtonState state, TwkArrowDirection arrowDirection,
                  bool drawBorder) {
  TwkArrowPoints p;
  CalculateArrowPoints(r, p, arrowDirection, false, 0);
  // DrawArrowBorder fills the background itself, so both branches leave a painted face. The
  // triangle has to come after them or it would be covered.
  if (drawBorder)
    DrawArrowBorder(canvas, r, state);
  else
    canvas->FillRect(r, ButtonColor(state));
  PaintTriangle(canvas, p, ButtonSymbolColor(state, clDefault));
}

void P::DrawArrowBorder(TwkCanvas* canvas, const TRect& r, TwkButtonState state) {
  // Text drawing switches the brush to bsClear, so the style is set again before filling.
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(r, ButtonColor(state));
  DrawButtonBorder(canvas, r, state);
}

// Draws two chevrons side by side, both with the tip on the left.
void P::DrawCollapseArrow(TwkCanvas* canvas, TRect r, TColor color, Integer lineWidth) {
  // Here a is the number of steps in each arm. A 16 by 16 area with a line width of 2 gives a = 3,
  // a total width of 8 and chevrons starting at columns 4 and 8. A side shorter than 5 gives 0
  // steps and nothing is drawn.
  const Integer a = (std::min(r.Right - r.Left, r.Bottom - r.Top) - 1) / 4;
  const Integer width = a + 3 * lineWidth - 1;
  const Integer left = (r.Left + r.Right - width) / 2;
  const Integer cy = (r.Top + r.Bottom) / 2;
  for (const Integer x : {left, left + 2 * lineWidth})
    for (Integer i = 0; i < a; ++i) {
      // Each step moves one pixel right and one away from the middle row, up in this fill and down
      // in the next. At step 0 both paint the same tip.
      canvas->FillRect(TRect{x + i, cy - i, x + i + lineWidth, cy - i + 1}, color);
      canvas->FillRect(TRect{x + i, cy + i, x + i + lineWidth, cy + i + 1}, color);
    }
}

void P::DrawScrollBarArrow(TwkCanvas* canvas, TRect r, TwkButtonState state, TwkArrowDirection arrowDirection) {
  // The shift is 0 in this painter, so a pressed arrow stays where it is.
  if (state == wkbsPressed) r.Offset(ButtonTextShift(), ButtonTextShift());
  TwkArrowPoints p;
  CalculateArrowPoints(r, p, arrowDirection, true, 0);
  // The disabled arrow looks engraved: a light copy one pixel down and to the right, then the dark
  // one on top. In the reverse order the light copy would cover part of the dark arrow.
  if (state == wkbsDisabled) {
    TwkArrowPoints shifted;
    for (int i = 0; i < 3; ++i) shifted[i] = TPoint{p[i].X + 1, p[i].Y + 1};
    PaintTriangle(canvas, shifted, clBtnHighlight);
    PaintTriangle(canvas, p, clBtnShadow);
  } else {
    PaintTriangle(canvas, p, ButtonSymbolColor(state, clDefault));
  }
}

// --- borders and separators

Integer P::BorderSize() { return 0; }
// Follows BorderSize, so a look that changes its border size changes its separators too unless it
// overrides this.
Integer P::SeparatorSize() { return BorderSize(); }
void P::DrawBorder(TwkCanvas*, TRect) {}

void P::DrawContainerBorder(TwkCanvas* canvas, const TRect& r, TwkContainerBorderStyle style, Integer width,
                            TColor color, TwkBorders borders) {
  // The single and thick styles share one path and differ just in the width the caller passes.
  // Width and color have no effect on the other styles, which use system colors. An unlisted style
  // draws nothing.
  switch (style) {
    case cbsSingle:
    case cbsThick:
      canvas->FrameRect(r, color, width);
      break;
    case cbsFlat:
      // The flat style hides its inner ring by drawing it in the face color, where the 3D style
      // puts a second pair of dark and light lines.
      canvas->DrawEdge(r, true, true, borders);
      canvas->FrameRect(InflatedBy(r, 1), clBtnFace);
      break;
    case cbs3D:
      canvas->DrawEdge(r, true, true, borders);
      canvas->DrawComplexFrame(InflatedBy(r, 1), cl3DDkShadow, cl3DLight, borders);
      break;
    default:
      break;
  }
}

void P::DoDrawSeparator(TwkCanvas* canvas, TRect r, bool) {
  // The rectangle loses a pixel on the right and bottom so that the shifted highlight still ends
  // inside the original. A strip 2 wide and 20 high gets its shadow in column 0, rows 0 to 18, and
  // its highlight in column 1, rows 1 to 19.
  r.Right -= 1;
  r.Bottom -= 1;
  canvas->FillRect(r, clBtnShadow);
  r.Offset(1, 1);
  canvas->FillRect(r, clBtnHighlight);
}

void P::DrawSeparator(TwkCanvas* canvas, const TRect& r, bool isVertical) {
  DoDrawSeparator(canvas, SeparatorRect(r, SeparatorSize(), isVertical), isVertical);
}

// --- buttons

Integer P::ButtonBorderSize(TwkButtonState) { return 0; }
TColor P::ButtonColor(TwkButtonState) { return clBtnFace; }

// The focus rectangle lies four pixels in. A button of 8 pixels or less in either direction would
// leave nothing, so the whole rectangle is used instead.
TRect P::ButtonFocusRect(TwkCanvas*, const TRect& r) {
  const TRect result = InflatedBy(r, 4);
  return IsEmptyRect(result) ? r : result;
}

Integer P::ButtonTextOffset() { return 0; }
// DrawButton and DrawScrollBarArrow move their content by this much when pressed; 0 means pressing
// does not move it.
Integer P::ButtonTextShift() { return 0; }

// Disabled wins even over a color the caller gave. In the other states clDefault means no
// preference and becomes clBtnText.
TColor P::ButtonSymbolColor(TwkButtonState state, TColor defaultColor) {
  if (state == wkbsDisabled) return clBtnShadow;
  return defaultColor == clDefault ? clBtnText : defaultColor;
}

TwkButtonState P::ButtonSymbolState(TwkButtonState state) { return state; }

void P::DrawButton(TwkCanvas* canvas, TRect r, const String& caption, TwkButtonState state, bool drawBorder,
                   TColor color, TColor textColor, bool wordWrap, bool) {
  // The right and bottom edges of an empty rectangle would fall outside it.
  if (IsEmptyRect(r)) return;
  // The border is drawn first and its size taken off, so the fill below does not cover it.
  if (drawBorder) {
    DrawButtonBorder(canvas, r, state);
    r = InflatedBy(r, ButtonBorderSize(state));
  }
  // clDefault stands for the state's own colors, here and for the text.
  if (color == clDefault) color = ButtonColor(state);
  canvas->FillRect(r, color);
  if (textColor == clDefault) textColor = ButtonSymbolColor(state, clDefault);
  canvas->Font()->SetColor(textColor);
  // The clear brush keeps the text from painting a background box over the face. It is set back to
  // solid at the end, since later fills on this canvas may count on it.
  canvas->Brush()->SetStyle(bsClear);
  // The text sits one pixel higher in an odd or a low button, so that
  // its baseline matches a button one pixel taller.
  if ((r.Bottom - r.Top) % 2 != 0) r.Bottom -= 1;
  // The height has already been made even here: a 19-pixel button counts as 18 and is left alone,
  // while a 17-pixel one counts as 16 and moves up again.
  if (r.Bottom - r.Top < 18) r.Top -= 1;
  if (state == wkbsPressed) r.Offset(ButtonTextShift(), ButtonTextShift());
  if (!caption.empty()) {
    // An ampersand in the caption marks the access key. Wrapping and single line exclude each
    // other, so exactly one of the two flags is added.
    Integer flags = wktfCenterX | wktfCenterY | wktfShowPrefix;
    flags |= wordWrap ? wktfWordBreak : wktfSingleLine;
    canvas->DrawTexT(caption, r, flags, state != wkbsDisabled);
  }
  canvas->Brush()->SetStyle(bsSolid);
}

void P::DrawButtonCross(TwkCanvas* canvas, const TRect& r, TColor color, TwkButtonState state) {
  // The cross is half the width of the filter close button, made odd so that its strokes meet in
  // one pixel: 16 gives 8, then 7. The rectangle just centers it and does not scale it.
  Integer s = FilterCloseButtonSize().X / 2;
  if (s % 2 == 0) --s;
  const Integer p = state == wkbsPressed ? 1 : 0;
  canvas->Pen()->SetColor(color);
  // The second pass is one pixel further right, which makes the strokes two pixels wide. A pressed
  // cross also moves one pixel right and down.
  for (Integer offset = 0; offset <= 1; ++offset) {
    const Integer x = (r.Left + r.Right - s) / 2 + offset + p;
    const Integer y = (r.Top + r.Bottom - s) / 2;
    canvas->MoveTo(x, y + p);
    // LineTo leaves out its end pixel, so both strokes aim one step past the last pixel they
    // should paint.
    canvas->LineTo(x + s, y + p + s);
    canvas->MoveTo(x, y + s - 1 + p);
    canvas->LineTo(x + s, y - 1 + p);
  }
}

// Draws nothing, in line with a ButtonBorderSize of 0. A painter that draws a border has to
// override both, or DrawButton will fill over it.
void P::DrawButtonBorder(TwkCanvas*, TRect, TwkButtonState) {}
void P::DrawExpandButton(TwkCanvas*, TRect, bool, TColor) {}

// Draws two stacked chevrons, pointing up when expanded and down when not, in a block 7 pixels
// wide centered in the rectangle.
void P::DrawGroupExpandChevrons(TwkCanvas* canvas, const TRect& r, bool expanded, TwkButtonState state) {
  canvas->Pen()->SetColor(ButtonSymbolColor(state, clDefault));
  const Integer x0 = (r.Left + r.Right - 7) / 2;
  const Integer y0 = (r.Top + r.Bottom - 8) / 2;
  // Each chevron is two strokes one row apart, and the second chevron starts four rows below the
  // first.
  const Integer rows[] = {y0, y0 + 1, y0 + 4, y0 + 5};
  for (Integer k = 0; k < 4; ++k) {
    // The stroke with f = 1 is the inner one, shortened by a pixel at both ends. It is the lower
    // of a pair that points up and the upper of a pair that points down, hence the flip.
    Integer f = k % 2;
    if (!expanded) f = 1 - f;
    const Integer y = expanded ? rows[k] + 3 : rows[k];
    const Integer s = expanded ? 1 : -1;
    // Polyline does not paint its last point, so the end lies one step beyond. With x0 and y0 at 4
    // and expanded, the first stroke goes from (4, 7) through (7, 4) and its last painted pixel is
    // (10, 7).
    canvas->Polyline({TPoint{x0 + f, y - s * f}, TPoint{x0 + 3, y - 3 * s}, TPoint{x0 + 7 - f, y + s * (1 - f)}});
  }
}

void P::DrawExpandButtonEx(TwkCanvas* canvas, const TRect& r, TwkButtonState state, bool expanded,
                           TwkRotationAngle rotationAngle) {
  if (IsEmptyRect(r)) return;
  // The face is drawn straight onto the canvas and is not turned; just the chevrons go through the
  // bitmap.
  DrawButton(canvas, r, String(), state, true);
  const bool turned = rotationAngle == raPlus90 || rotationAngle == raMinus90;
  const Integer w = r.Right - r.Left, h = r.Bottom - r.Top;
  if (w <= 0 || h <= 0) return;
  // For a quarter turn the bitmap starts with its sides swapped, so that after Rotate it is w by h
  // again and fits the button. A 20 by 15 button starts from a bitmap of 15 by 20.
  TOwned<TwkBitmap> bitmap(TwkBitmap::CreateSize(turned ? h : w, turned ? w : h, pf32bit));
  // The bitmap is filled with the same color as the face and as the one handed to DrawGlyph, so no
  // rectangle shows around the chevrons.
  bitmap->wkCanvas()->FillRect(bitmap->ClientRect(), ButtonColor(state));
  DrawGroupExpandChevrons(bitmap->wkCanvas(), bitmap->ClientRect(), expanded, state);
  bitmap->Rotate(rotationAngle);
  canvas->DrawGlyph(r.Left, r.Top, bitmap.get(), true, ButtonColor(state));
}

bool P::DrawExpandButtonFirst() { return true; }

void P::DrawGroupExpandButton(TwkCanvas* canvas, const TRect& r, bool expanded, TwkButtonState state) {
  DrawButton(canvas, r, String(), state, true);
  DrawGroupExpandChevrons(canvas, r, expanded, state);
}

void P::DrawSmallExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor borderColor, TColor color) {
  canvas->FrameRect(r, borderColor);
  // clDefault leaves the inside as it is. Otherwise the fill stays one pixel in, to spare the
  // frame, and has to come before the sign.
  if (color != clDefault) canvas->FillRect(InflatedBy(r, 1), color);
  wkDrawExpandSign(canvas, r, clBtnText, expanded);
}

Integer P::ExpandButtonSize() { return 0; }
Integer P::GroupExpandButtonSize() { return 15; }
bool P::IsButtonHotTrack() { return false; }
// The whole rectangle counts as the button, including the parts outside the chevrons.
bool P::IsPointOverGroupExpandButton(const TRect& r, const TPoint& p) { return r.Contains(p); }
Integer P::SmallExpandButtonSize() { return 9; }

void P::wkDrawExpandSign(TwkCanvas* canvas, const TRect& r, TColor color, bool expanded) {
  const Integer cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  // Half the length of the sign, sized from the width alone. A 9-pixel button gives cx = 4 and h =
  // 2, so the minus covers columns 2 to 6 and leaves one free pixel inside the frame.
  const Integer h = (r.Right - r.Left - 4) / 2;
  canvas->FillRect(TRect{cx - h, cy, cx + h + 1, cy + 1}, color);
  // The upright stroke turns the minus into a plus, the sign for something that can be expanded.
  if (!expanded) canvas->FillRect(TRect{cx, cy - h, cx + 1, cy + h + 1}, color);
}

// --- check boxes, radio buttons and the label line

Integer P::CheckBorderSize() { return 2; }

// A pressed or disabled box takes the face color, so it no longer looks like a field that is ready
// for input.
TColor P::CheckButtonColor(TwkButtonState state) {
  return state == wkbsPressed || state == wkbsDisabled ? clBtnFace : clWindow;
}

TSize P::CheckButtonSize() { return wkCheckButtonSize(); }

void P::DrawCheck(TwkCanvas* canvas, const TRect& r, TwkButtonState state, bool checked, TColor color) {
  // With a brush that is not solid the background is kept, so a caller can set bsClear to draw the
  // mark over its own picture. An unchecked box still gets its background.
  if (canvas->Brush()->Style() == bsSolid) canvas->FillRect(r, CheckButtonColor(state));
  if (!checked) return;
  // The mark is sized from the rectangle: m is the column of its lowest point, x its approximate
  // width and y the rise of the long arm. A 9 by 9 box at 0 gives x = 7, y = 5 and m = 3.
  const Integer x = r.Right - r.Left - 2, y = r.Bottom - r.Top - 4;
  const Integer m = (r.Left + r.Right) / 2 - 1;
  canvas->Pen()->SetColor(color);
  // Three copies, each a row lower, make the strokes three pixels high. In the 9 by 9 box the
  // first goes from (1, 3) down to (3, 5) and up to (7, 1), the end point itself being left out.
  for (Integer d = 0; d < 3; ++d) {
    const Integer b = (r.Top + r.Bottom + y) / 2 - 2 + d;
    canvas->MoveTo(m + 1 - x / 2, b - y / 2);
    canvas->LineTo(m, b);
    canvas->LineTo(m + x / 2 + 2, b - y);
  }
}

// Nothing is drawn here, yet DrawCheckButton still takes CheckBorderSize off each side, so that
// ring keeps what was under it.
void P::DrawCheckBorder(TwkCanvas*, TRect, TwkButtonState) {}

void P::DrawCheckButton(TwkCanvas* canvas, TRect r, TwkButtonState state, bool checked) {
  DrawCheckButton(canvas, r, state, checked ? cbsChecked : cbsUnchecked);
}

void P::DrawCheckButton(TwkCanvas* canvas, TRect r, TwkButtonState state, TwkCheckBoxState checkState) {
  DrawCheckBorder(canvas, r, state);
  // The border is drawn on the full rectangle and the check inside it, so the background fill in
  // DrawCheck cannot cover the border.
  r = InflatedBy(r, CheckBorderSize());
  const TColor color = state == wkbsDisabled || checkState == cbsGrayed ? clGrayText : clBtnText;
  DrawCheck(canvas, r, state, checkState == cbsChecked, color);
}

// The picture comes from the shared image list, chosen by this painter's style and the button's
// state. RadioButtonSize asks the same list, so the measured and the drawn size agree.
void P::DrawRadioButton(TwkCanvas* canvas, Integer x, Integer y, TwkButtonState buttonState, bool checked,
                        bool focused, TColor brushColor, bool isDesigning) {
  wkRadioButtonImageList()->Draw(canvas, x, y, brushColor, LookAndFeelKindOfStyle(LookAndFeelStyle()), buttonState,
                                 checked, focused, isDesigning);
}

TColor P::RadioButtonBodyColor(TwkButtonState state) {
  return state == wkbsPressed || state == wkbsDisabled ? clBtnFace : clWindow;
}

TSize P::RadioButtonSize() { return wkRadioButtonImageList()->GetSize(); }

// A line in two colors along the long sides, with the ends left open. Each color can be replaced
// on its own, and clDefault keeps the system one. LabelLineHeight is 2 so that each color gets one
// pixel.
void P::DrawLabelLine(TwkCanvas* canvas, const TRect& r, TColor outerColor, TColor innerColor, bool isVertical) {
  canvas->DrawComplexFrame(r, outerColor == clDefault ? clBtnShadow : outerColor,
                           innerColor == clDefault ? clBtnHighlight : innerColor,
                           isVertical ? TwkBorders{bLeft, bRight} : TwkBorders{bTop, bBottom}, 1);
}

Integer P::LabelLineHeight() { return 2; }

// --- headers

void P::DrawHeader(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds, TwkNeighbors neighbors,
                   TwkBorders borders, TwkButtonState state, TAlignment alignmentHorz,
                   TwkAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis, const String& text,
                   TFont* font, TColor textColor, TColor bkColor, const TwkDrawBackgroundEvent& onDrawBackground,
                   bool, bool) {
  // The border gets the full bounds and the content just what HeaderContentBounds leaves, so the
  // background cannot cover the border. The last two flags have no effect here.
  DrawHeaderBorder(canvas, bounds, neighbors, borders);
  DrawCellContent(canvas, HeaderContentBounds(bounds, borders), textAreaBounds, state, alignmentHorz, alignmentVert,
                  multiLine, showEndEllipsis, text, font, textColor, bkColor, onDrawBackground, false);
}

void P::DrawHeaderEx(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds, TwkNeighbors neighbors,
                     TwkBorders borders, TwkButtonState state, TAlignment alignmentHorz,
                     TwkAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis, const String& text,
                     TFont* font, TColor textColor, TColor bkColor, const TwkDrawBackgroundEvent& onDrawBackground) {
  DrawHeader(canvas, bounds, textAreaBounds, neighbors, borders, state, alignmentHorz, alignmentVert, multiLine,
             showEndEllipsis, text, font, textColor, bkColor, onDrawBackground, false, false);
}

void P::DrawHeaderBorder(TwkCanvas*, const TRect&, TwkNeighbors, TwkBorders) {}
// Inverting twice restores the pixels, so a second call with the same bounds takes the pressed
// look away again.
void P::DrawHeaderPressed(TwkCanvas* canvas, const TRect& bounds) { canvas->InvertRect(bounds); }

void P::DrawHeaderControlSection(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds, TwkNeighbors,
                                 TwkBorders borders, TwkButtonState state, TAlignment alignmentHorz,
                                 TwkAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis,
                                 const String& text, TFont* font, TColor textColor, TColor bkColor) {
  // Border, background and text are separate steps, so a look can replace one of them. The content
  // starts one pixel in even though the border step draws nothing here.
  DrawHeaderControlSectionBorder(canvas, bounds, borders, state);
  DrawHeaderControlSectionContent(canvas, HeaderControlSectionContentBounds(bounds, state), textAreaBounds, state,
                                  alignmentHorz, alignmentVert, multiLine, showEndEllipsis, text, font, textColor,
                                  bkColor);
}

void P::DrawHeaderControlSectionBorder(TwkCanvas*, const TRect&, TwkBorders, TwkButtonState) {}

void P::DrawHeaderControlSectionContent(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds,
                                        TwkButtonState state, TAlignment alignmentHorz,
                                        TwkAlignmentVert alignmentVert, bool multiLine, bool showEndEllipsis,
                                        const String& text, TFont* font, TColor textColor, TColor bkColor) {
  canvas->FillRect(bounds, bkColor);
  // The text area is moved separately from the background: a pressed section shifts its text by
  // one pixel while the fill stays in place.
  DrawHeaderControlSectionText(canvas, HeaderControlSectionTextAreaBounds(textAreaBounds, state), state,
                               alignmentHorz, alignmentVert, multiLine, showEndEllipsis, text, font, textColor);
}

void P::DrawHeaderControlSectionText(TwkCanvas* canvas, const TRect& textAreaBounds, TwkButtonState state,
                                     TAlignment alignmentHorz, TwkAlignmentVert alignmentVert, bool multiLine,
                                     bool showEndEllipsis, const String& text, TFont* font, TColor textColor) {
  canvas->Brush()->SetStyle(bsClear);
  // The guard is set up before the test for empty text, so the brush becomes solid again on that
  // early return too.
  TScopeExit solid([&] { canvas->Brush()->SetStyle(bsSolid); });
  if (text.empty()) return;
  // The font has to be assigned before a color is set, because Assign copies the color as well.
  // With a null font the canvas font is used as it stands.
  if (font) canvas->Font()->Assign(font);
  // Disabled text is drawn twice, a light copy one pixel down and to the right and then the dark
  // text over it, and the caller's color is ignored.
  if (state == wkbsDisabled) {
    TRect shifted = textAreaBounds;
    shifted.Offset(1, 1);
    canvas->Font()->SetColor(clBtnHighlight);
    canvas->DrawTexT(text, shifted, alignmentHorz, alignmentVert, multiLine, showEndEllipsis);
    canvas->Font()->SetColor(clBtnShadow);
  } else {
    canvas->Font()->SetColor(textColor);
  }
  canvas->DrawTexT(text, textAreaBounds, alignmentHorz, alignmentVert, multiLine, showEndEllipsis);
}

void P::DrawHeaderSeparator(TwkCanvas* canvas, const TRect& bounds, Integer indentSize, TColor color,
                            const TwkViewParams& viewParams) {
  // The separator is split in three: an indent at either end painted with the view's own look, and
  // the color between them. Bounds from 0 to 100 with an indent of 10 leave 10 to 90 for the
  // color.
  FillWithViewParams(canvas, TRect{bounds.Left, bounds.Top, bounds.Left + indentSize, bounds.Bottom}, viewParams);
  FillWithViewParams(canvas, TRect{bounds.Right - indentSize, bounds.Top, bounds.Right, bounds.Bottom}, viewParams);
  canvas->FillRect(TRect{bounds.Left + indentSize, bounds.Top, bounds.Right - indentSize, bounds.Bottom}, color);
}

void P::DrawSortingMark(TwkCanvas*, const TRect&, bool) {}
void P::DrawSummarySortingMark(TwkCanvas*, const TRect&, bool) {}
TwkBorders P::HeaderBorders(TwkNeighbors) { return wkAllBorders; }
Integer P::HeaderBorderSize() { return 0; }

// Widens the bounds on the sides where a border is wanted but HeaderBorders does not supply it.
// HeaderContentBounds takes the same size off again, so the content stays where it was. In this
// painter HeaderBorders has every side, so the bounds come back unchanged.
TRect P::HeaderBounds(const TRect& bounds, TwkNeighbors neighbors, TwkBorders borders) {
  TRect result = bounds;
  const TwkBorders own = HeaderBorders(neighbors);
  const Integer s = HeaderBorderSize();
  if (borders.Contains(bLeft) && !own.Contains(bLeft)) result.Left -= s;
  if (borders.Contains(bTop) && !own.Contains(bTop)) result.Top -= s;
  if (borders.Contains(bRight) && !own.Contains(bRight)) result.Right += s;
  if (borders.Contains(bBottom) && !own.Contains(bBottom)) result.Bottom += s;
  return result;
}

TRect P::HeaderContentBounds(const TRect& bounds, TwkBorders borders) {
  TRect result = bounds;
  const Integer s = HeaderBorderSize();
  if (borders.Contains(bLeft)) result.Left += s;
  if (borders.Contains(bTop)) result.Top += s;
  if (borders.Contains(bRight)) result.Right -= s;
  if (borders.Contains(bBottom)) result.Bottom -= s;
  return result;
}

bool P::HeaderDrawCellsFirst() { return true; }
// Room for the text, a border above and below, and 4 pixels of padding: a font height of 13 gives
// 17 with the border size of 0 used here.
Integer P::HeaderHeight(Integer fontHeight) { return fontHeight + 2 * HeaderBorderSize() + 4; }
Integer P::HeaderControlSectionBorderSize(TwkButtonState) { return 1; }

TRect P::HeaderControlSectionTextAreaBounds(const TRect& bounds, TwkButtonState state) {
  TRect result = bounds;
  // The area is moved, not shrunk, so the text wraps and is cut at the same places as before.
  if (state == wkbsPressed) result.Offset(1, 1);
  return result;
}

TRect P::HeaderControlSectionContentBounds(const TRect& bounds, TwkButtonState state) {
  return InflatedBy(bounds, HeaderControlSectionBorderSize(state));
}

Integer P::HeaderWidth(TwkCanvas* canvas, TwkBorders borders, const String& text, TFont* font) {
  // Measuring needs the header's own font on the canvas, and it stays there after the call.
  if (font) canvas->Font()->Assign(font);
  Integer result = canvas->TextWidth(text) + 4;
  // The right border is taken off, not added, as the callers have always
  // measured it; a header with both borders is the text and 4.
  if (borders.Contains(bLeft)) result += HeaderBorderSize();
  if (borders.Contains(bRight)) result -= HeaderBorderSize();
  return result;
}

bool P::IsHeaderHotTrack() { return false; }
// The width set aside is fixed at 16, while the height follows SortingMarkSize, which is 0 here
// because DrawSortingMark draws nothing.
TPoint P::SortingMarkAreaSize() { return TPoint{16, SortingMarkSize().Y}; }
TPoint P::SortingMarkSize() { return TPoint{0, 0}; }
TPoint P::SummarySortingMarkSize() { return TPoint{0, 0}; }

// Draws an outlined triangle sized by SortingMarkSize, not by r, which just centers it. A painter
// has to return a real size there before it uses this.
void P::DrawSortingArrow(TwkCanvas* canvas, const TRect& r, bool ascending, TColor color1, TColor color2) {
  const TPoint size = SortingMarkSize();
  const Integer w = size.X, h = size.Y;
  // One set of formulas serves both directions: e is the row of the tip and s steps from it toward
  // the base. With a height of 7 in rows 0 to 16 the tip is at row 4 when ascending and at row 10
  // when descending.
  const Integer s = ascending ? 1 : -1;
  Integer m = (r.Left + r.Right) / 2;
  // An even width has no middle column, so the tip is two pixels wide, at m and m + 1. The left
  // half is then one pixel shorter: a width of 8 gives rr = 4 and l = 3.
  if (w % 2 == 0) --m;
  const Integer e = ascending ? (r.Top + r.Bottom - h) / 2 : (r.Top + r.Bottom + h) / 2 - 1;
  const Integer rr = w / 2;
  const Integer l = w % 2 == 0 ? rr - 1 : rr;
  canvas->Pen()->SetColor(color1);
  // The right side is drawn twice, to the base and one row short of it, which thickens it.
  canvas->MoveTo(m + rr, e + (h - 2) * s);
  canvas->LineTo(m + rr - l, e);
  canvas->LineTo(m + rr, e + (h - 1) * s);
  // The pen changes before the base when descending and after it when ascending, so color2 is on
  // the left side and on a base that faces up, and color1 is on the right side and on a base that
  // faces down.
  if (!ascending) canvas->Pen()->SetColor(color2);
  canvas->LineTo(m - l, e + (h - 1) * s);
  if (ascending) canvas->Pen()->SetColor(color2);
  canvas->LineTo(m, e);
  canvas->LineTo(m - l, e + (h - (w % 2)) * s);
}

void P::DrawSummarySortingArrow(TwkCanvas* canvas, const TRect& r, bool ascending, TColor color1, TColor color2) {
  const TPoint size = SummarySortingMarkSize();
  // Two rows of the mark's height belong to the bar on top, and the arrow gets the rest.
  const Integer w = size.X, h = size.Y - 2;
  Integer m = (r.Left + r.Right) / 2;
  if (w % 2 == 0) --m;
  const Integer rr = w / 2;
  const Integer l = w % 2 == 0 ? rr - 1 : rr;
  // The bar is as wide as the arrow: a width of 8 gives 3 + 4 + 1 columns. Its second row is drawn
  // just when the colors differ, so a mark in one color has a thinner bar.
  canvas->FillRect(TRect{m - l, r.Top, m + rr + 1, r.Top + 1}, color2);
  if (color1 != color2) canvas->FillRect(TRect{m - l, r.Top + 1, m + rr + 1, r.Top + 2}, color1);
  const Integer s = ascending ? 1 : -1;
  // The same tip row as in DrawSortingArrow, moved down by two to keep clear of the bar. A mark
  // height of 9 leaves 7 for the arrow, and in rows 0 to 16 the tip is at row 6 or row 12.
  const Integer e = ascending ? (r.Top + r.Bottom - h) / 2 + 2 : (r.Top + r.Bottom + h) / 2 + 1;
  canvas->Pen()->SetColor(color1);
  canvas->MoveTo(m + rr, e + (h - 2) * s);
  canvas->LineTo(m + rr - l, e);
  canvas->LineTo(m + rr, e + (h - 1) * s);
  // The pen changes at the same points as in DrawSortingArrow, so both marks appear lit from the
  // same side.
  if (!ascending) canvas->Pen()->SetColor(color2);
  canvas->LineTo(m - l, e + (h - 1) * s);
  if (ascending) canvas->Pen()->SetColor(color2);
  canvas->LineTo(m, e);
  canvas->LineTo(m - l, e + (h - (w % 2)) * s);
}

}  // namespace kit
