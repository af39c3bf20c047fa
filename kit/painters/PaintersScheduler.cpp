// The base look of the scheduler and date-navigator parts, editor buttons
// and containers, the clock, zoom buttons, the data navigator, the progress
// bar, group boxes and panels, the track bar, splitters, the layout and
// scroll-box backgrounds, the print preview and the message box.

#include <algorithm>
#include <cmath>

#include "kit/internal/PaintersInternal.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"

namespace kit {

using namespace kit_detail;
using P = TwkCustomLookAndFeelPainter;

namespace {
// Supplies default painting and measurements for a painter whose methods call one another for
// colours, sizes and sub-parts. A drawing method takes the canvas and ready-made rectangles from
// its caller, asks sibling getters for what else it needs, and paints. Several steps have empty
// bodies or report zero sizes, so they add no picture and take no space. Nothing is remembered
// between calls except on the canvas itself: some methods put the clip or state back through a
// scope guard, others leave the pen, brush or font changed.
TRect CenteredIn(const TRect& r, const TSize& size) {
  const Integer left = (r.Left + r.Right - size.cx) / 2, top = (r.Top + r.Bottom - size.cy) / 2;
  return TRect{left, top, left + size.cx, top + size.cy};
}
}  // namespace

// --- scheduler and date navigator

void P::CalculateSchedulerNavigationButtonRects(bool isNextButton, bool collapsed, const TSize& prevButtonTextSize,
                                                const TSize& nextButtonTextSize, TRect& bounds, TRect& textRect,
                                                TRect& arrowRect) {
  // b holds one margin per side rather than a rectangle, and a is the arrow's size; both come from
  // SchedulerNavigationButtonSizes. bounds is read and then rewritten, while textRect and
  // arrowRect are pure output.
  TRect b{};
  TSize a{};
  bool hasText = false;
  SchedulerNavigationButtonSizes(isNextButton, b, a, hasText);
  const Integer k = 3 * a.cy;
  // Without text the button shrinks to the arrow band plus its margins, around the old vertical
  // centre. Bounds from 0 to 100 with margins of 6 and a 7 pixel arrow give top (100 - 12 - 21) /
  // 2 = 33 and bottom 33 + 21 + 12 = 66. The empty textRect later makes
  // DrawSchedulerNavigationButton skip the text.
  if (collapsed || !hasText) {
    textRect = TRect{0, 0, 0, 0};
    const Integer top = (bounds.Top + bounds.Bottom - b.Top - b.Bottom - k) / 2;
    bounds.Top = top;
    bounds.Bottom = top + k + b.Top + b.Bottom;
    arrowRect = CenteredIn(bounds, a);
    return;
  }
  const TRect inner{bounds.Left + b.Left, bounds.Top + b.Top, bounds.Right - b.Right, bounds.Bottom - b.Bottom};
  // With text, the arrow band sits at the top, the text begins 5 pixels under it and stops two
  // arrow heights short of the inner bottom.
  arrowRect = CenteredIn(TRect{inner.Left, inner.Top, inner.Right, inner.Top + k}, a);
  textRect = inner;
  textRect.Top = inner.Top + k + 5;
  textRect.Bottom = inner.Bottom - 2 * a.cy;
  // The text is drawn rotated, so its width has to fit the button's height. Taking the wider of
  // both texts gives the previous and next buttons the same height for equal bounds. Bounds from 0
  // to 100 leave 88 inside; a 60 pixel text needs 60 + 14 + 21 + 5 = 100, so g is 12.
  const Integer g =
      std::max(prevButtonTextSize.cx, nextButtonTextSize.cx) + 2 * a.cy + k + 5 - (inner.Bottom - inner.Top);
  // The shortfall is added at both ends, which keeps the centre in place: the bounds above become
  // -12 to 112 and the text area grows from 48 to 72 pixels. The arrow moves up with the top edge
  // to stay in its band.
  if (g >= 1) {
    arrowRect.Offset(0, -g);
    textRect.Top -= g;
    textRect.Bottom += g;
    bounds.Top -= g;
    bounds.Bottom += g;
  }
}

// Each arrow gets a square as wide as the header is high, at its own end; the side width passed in
// has no effect.
void P::DrawMonthHeaderArrows(TwkCanvas* canvas, const TRect& bounds, TwkArrowDirections arrows, Integer,
                              TColor color) {
  const Integer side = bounds.Bottom - bounds.Top;
  if (arrows.Contains(adLeft))
    DrawArrow(canvas, TRect{bounds.Left, bounds.Top, bounds.Left + side, bounds.Bottom}, adLeft, color);
  if (arrows.Contains(adRight))
    DrawArrow(canvas, TRect{bounds.Right - side, bounds.Top, bounds.Right, bounds.Bottom}, adRight, color);
}

void P::DrawMonthHeader(TwkCanvas* canvas, const TRect& bounds, const String& text, TwkNeighbors neighbors,
                        const TwkViewParams& viewParams, TwkArrowDirections arrows, Integer sideWidth,
                        const TwkDrawBackgroundEvent& onDrawBackground) {
  DrawHeader(canvas, bounds, bounds, neighbors, HeaderBorders(neighbors), wkbsNormal, taCenter, vaCenter, false,
             false, text, viewParams.Font, viewParams.TextColor, viewParams.Color, onDrawBackground, false, false);
  // Comes after the header, whose background would otherwise cover the arrows.
  DrawMonthHeaderArrows(canvas, bounds, arrows, sideWidth, clWindowText);
}

void P::DrawSchedulerBorder(TwkCanvas* canvas, const TRect& r) { DrawBorder(canvas, r); }

// A transparent event only loses its background; the frame and the progress bar are painted all
// the same.
void P::DrawSchedulerEventProgress(TwkCanvas* canvas, const TRect& bounds, const TRect& progress,
                                   const TwkViewParams& viewParams, bool transparent) {
  if (!transparent) FillWithViewParams(canvas, bounds, viewParams);
  canvas->FrameRect(bounds, RGB(128, 128, 128));
  canvas->FillRect(progress, clNavy);
}

// Draws a bar over the upper half with a pointed leg at each end reaching the bottom. For a 40 by
// 10 rectangle at the origin, h is 5 and the points are (2,0), (37,0), (37,10), (32,5), (7,5) and
// (2,10).
void P::DrawSchedulerGroup(TwkCanvas* canvas, const TRect& r, TColor color) {
  const Integer l = r.Left + 2, rr = r.Right - 2, t = r.Top, b = r.Bottom;
  const Integer h = (b - t) / 2;
  canvas->Brush()->SetColor(color);
  canvas->Pen()->SetColor(color);
  canvas->Polygon({TPoint{l, t}, TPoint{rr - 1, t}, TPoint{rr - 1, b}, TPoint{rr - h - 1, b - h}, TPoint{l + h, b - h},
                   TPoint{l, b}});
}

void P::DrawSchedulerMilestone(TwkCanvas* canvas, const TRect& r) {
  Integer a = std::min(r.Right - r.Left, r.Bottom - r.Top);
  const Integer x0 = (r.Left + r.Right - a) / 2, y0 = (r.Top + r.Bottom - a) / 2;
  // An even size makes both halves of the diamond equal. A 15 by 15 rectangle at the origin gives
  // a = 14 and the corners (0,7), (7,0), (14,7) and (7,14).
  a &= ~1;
  UsePenAndBrush(canvas, RGB(128, 128, 128));
  canvas->Polygon({TPoint{x0, y0 + a / 2}, TPoint{x0 + a / 2, y0}, TPoint{x0 + a, y0 + a / 2}, TPoint{x0 + a / 2, y0 + a}});
}

void P::DrawSchedulerNavigationButton(TwkCanvas* canvas, const TRect& r, bool isNextButton, TwkButtonState state,
                                      const String& text, const TRect& textRect, const TRect& arrowRect) {
  DrawSchedulerNavigationButtonContent(canvas, r, arrowRect, isNextButton, state);
  // The first colour query passes clDefault just to learn whether the answer is clNone, meaning no
  // text; the second passes the canvas font's colour as the fallback to draw with.
  if (IsEmptyRect(textRect) || SchedulerNavigationButtonTextColor(isNextButton, state, clDefault) == clNone) return;
  wkDrawRotatedText(canvas, text, textRect, raPlus90,
                    SchedulerNavigationButtonTextColor(isNextButton, state, canvas->Font()->Color()),
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void P::DrawSchedulerNavigationButtonContent(TwkCanvas* canvas, const TRect& r, const TRect& arrowRect,
                                             bool isNextButton, TwkButtonState state) {
  // The side left open is the right one for a next button and the left one for a previous button.
  // The frame, the inset and the bevel all leave it out, and the zero margin in
  // SchedulerNavigationButtonSizes falls on the same side.
  const TwkBorders sides = isNextButton ? TwkBorders{bLeft, bTop, bBottom} : TwkBorders{bTop, bRight, bBottom};
  canvas->FillRect(r, clBtnFace);
  canvas->FrameRect(r, clBtnShadow, 1, sides);
  TRect inner = r;
  inner.Top += 1;
  inner.Bottom -= 1;
  if (isNextButton)
    inner.Left += 1;
  else
    inner.Right -= 1;
  if (state == wkbsPressed)
    canvas->DrawComplexFrame(inner, clBtnShadow, clBtnHighlight, sides);
  else
    canvas->DrawComplexFrame(inner, clBtnHighlight, clBtnFace, sides);
  DrawSchedulerNavigationButtonArrow(canvas, arrowRect, isNextButton, ButtonSymbolColor(state, clDefault));
}

// Draws a chevron pointing at a vertical bar. Two runs, each two pixels wide, start at the top and
// bottom edges and move one pixel sideways per row until they meet; the bar then closes the side
// the tip points to.
void P::DrawSchedulerNavigationButtonArrow(TwkCanvas* canvas, const TRect& r, bool isNextButton, TColor color) {
  const Integer height = r.Bottom - r.Top;
  // Rounding up includes the middle row of an odd height, where both runs coincide: height 7 gives
  // 4 steps, rows 0 to 3 from above and 6 to 3 from below.
  const Integer n = height / 2 + height % 2;
  const Integer s = isNextButton ? 1 : -1;
  const Integer x = isNextButton ? r.Left : r.Right - 2;
  TRect upper{x, r.Top, x + 2, r.Top + 1};
  TRect lower{x, r.Bottom - 1, x + 2, r.Bottom};
  for (Integer i = 0; i < n; ++i) {
    canvas->FillRect(upper, color);
    canvas->FillRect(lower, color);
    upper.Offset(s, 1);
    lower.Offset(s, -1);
  }
  if (isNextButton)
    canvas->FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, color);
  else
    canvas->FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, color);
}

void P::DrawSchedulerNavigatorButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state) {
  DrawButton(canvas, r, String(), state, true);
}

void P::DrawSchedulerSplitterBorder(TwkCanvas*, TRect, const TwkViewParams&, bool) {}
TRect P::SchedulerEventProgressOffsets() { return TRect{2, 2, 2, 2}; }
TColor P::SchedulerNavigationButtonTextColor(bool, TwkButtonState state, TColor defaultColor) {
  return ButtonSymbolColor(state, defaultColor);
}

void P::SchedulerNavigationButtonSizes(bool isNextButton, TRect& borders, TSize& arrowSize, bool& hasTextArea) {
  borders = isNextButton ? TRect{2, 6, 0, 6} : TRect{0, 6, 2, 6};
  arrowSize = TSize{7, 7};
  // A false here would send CalculateSchedulerNavigationButtonRects down the collapsed path even
  // for an expanded button.
  hasTextArea = true;
}

void P::DrawDateNavigatorDateHeader(TwkCanvas* canvas, TRect& r) {
  canvas->FillRect(r, DefaultDateNavigatorHeaderColor());
  canvas->DrawEdge(r, false, false);
  // r is the caller's variable and changes last: the header is painted on the rectangle passed in,
  // and the caller goes on with the adjusted one.
  r = InflatedBy(r, 1);
}

// --- editors and containers

void P::DrawEditorButton(TwkCanvas*, const TRect&, TwkEditBtnKind, TwkButtonState, TwkEditBtnPosition) {}
Integer P::EditButtonTextOffset() { return 0; }
TSize P::EditButtonSize() { return TSize{0, 0}; }
TColor P::EditButtonTextColor() { return clDefault; }
TColor P::GetContainerBorderColor(bool) { return clBtnText; }
Integer P::GetContainerBorderWidth(TwkContainerBorderStyle borderStyle) {
  // Indexed by the ordinal of the border style, so the order and number of entries have to follow
  // that enum.
  static const Integer kWidths[] = {0, 1, 2, 2, 2, 1, 1};
  return kWidths[borderStyle];
}

// --- clock and zoom

TSize P::ClockSize() { return TSize{130, 130}; }

void P::DrawClock(TwkCanvas* canvas, const TRect& r, TDateTime dateTime, TColor backgroundColor) {
  // The radii are whole pixels, as the marks and hands are placed on them.
  const Integer radiusX = (r.Right - r.Left) / 2 - 2, radiusY = (r.Bottom - r.Top) / 2 - 2;
  // The 2 pixels taken off the radii leave room for the marks, which reach one pixel beyond their
  // centre. A 130 pixel clock has radius 63 around 65, so the rightmost mark covers pixels 127 to
  // 129.
  const double rx = radiusX, ry = radiusY;
  const Integer cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  canvas->SaveClipRegion();
  TScopeExit restore([&] { canvas->RestoreClipRegion(); });
  // Twelve marks, one per five minutes, starting at three o'clock where the angle is zero. As y
  // grows downwards, a growing angle runs clockwise.
  for (Integer i = 0; i < 60; i += 5) {
    const double theta = i * 2 * M_PI / 60;
    const Integer x = static_cast<Integer>(std::lround(cx + rx * std::cos(theta)));
    const Integer y = static_cast<Integer>(std::lround(cy + ry * std::sin(theta)));
    canvas->SetPixel(x, y, RGB(0, 128, 128));
    canvas->Pen()->SetColor(RGB(0, 255, 255));
    canvas->Polyline({TPoint{x - 1, y + 1}, TPoint{x - 1, y - 1}, TPoint{x, y - 1}});
    canvas->Pen()->SetColor(clBtnText);
    canvas->Polyline({TPoint{x, y + 1}, TPoint{x + 1, y + 1}, TPoint{x + 1, y - 1}});
    // Shielding each finished mark lets the background be filled around it; without this the fill
    // would wipe the marks out. The hands, drawn later, can't cover them either.
    canvas->ExcludeClipRect(TRect{x - 1, y - 1, x + 2, y + 2});
  }
  canvas->FillRect(r, backgroundColor);
  Word hour = 0, minute = 0, second = 0, msec = 0;
  DecodeTime(dateTime, hour, minute, second, msec);
  // A hand is a four-cornered kite: tip, side, tail, side. Tip and tail are fractions of the radii
  // and so scale with the clock, while the width is in pixels.
  auto hand = [&](double width, double tail, double tip, double phi) {
    auto at = [&](double angle, double fx, double fy) {
      return TPoint{static_cast<Integer>(std::lround(cx + fx * std::cos(angle))),
                    static_cast<Integer>(std::lround(cy + fy * std::sin(angle)))};
    };
    const TPoint p0 = at(phi, tip * rx, tip * ry);
    const TPoint p1 = at(phi + M_PI / 2, width / 2, width / 2);
    const TPoint p2 = at(phi + M_PI, tail * rx, tail * ry);
    const TPoint p3 = at(phi + 3 * M_PI / 2, width / 2, width / 2);
    UsePenAndBrush(canvas, RGB(0, 128, 128));
    canvas->Polygon({p0, p1, p2, p3});
  };
  // Angle zero points to three o'clock, so a quarter turn is taken off: 10800 seconds for the hour
  // hand, 900 for the minute hand and 15 for the second hand. At 6:00 the hour hand gets (21600 -
  // 10800) * 2 pi / 43200, a quarter turn, and points straight down.
  hand(9, 0.15, 0.75, ((hour % 12) * 3600 + minute * 60 + second - 10800) * 2 * M_PI / (12 * 3600));
  hand(7, 0.2, 0.85, (minute * 60 + second - 900) * 2 * M_PI / 3600);
  const double psi = (second - 15) * 2 * M_PI / 60;
  PaintLine(canvas, cx, cy, static_cast<Integer>(std::lround(cx + 0.9 * rx * std::cos(psi))),
            static_cast<Integer>(std::lround(cy + 0.9 * ry * std::sin(psi))), clRed);
}

TSize P::GetZoomInButtonSize() { return TSize{0, 0}; }
TSize P::GetZoomOutButtonSize() { return TSize{0, 0}; }
void P::DrawZoomInButton(TwkCanvas*, TRect&, TwkButtonState) {}
void P::DrawZoomOutButton(TwkCanvas*, TRect&, TwkButtonState) {}

// --- navigator

void P::DrawNavigatorBorder(TwkCanvas*, const TRect&, bool) {}
void P::DrawNavigatorButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state, TColor) {
  DrawButton(canvas, r, String(), state, true);
}
void P::DrawNavigatorButtonGlyph(TwkCanvas* canvas, TCustomImageList* imageList, Integer imageIndex,
                                 const TRect& glyphRect, bool enabled, bool) {
  if (imageList) canvas->DrawImage(imageList, glyphRect.Left, glyphRect.Top, imageIndex, enabled);
}
bool P::NavigatorBorderOverlap() { return false; }
Integer P::NavigatorBorderSize() { return 0; }
TRect P::NavigatorButtonGlyphPadding() { return TRect{3, 4, 3, 4}; }
TSize P::NavigatorButtonGlyphSize() { return TSize{11, 11}; }
TPoint P::NavigatorButtonPressedGlyphOffset() { return TPoint{1, 1}; }
// Equals the glyph plus its padding, 11 + 3 + 3 = 17 wide and 11 + 4 + 4 = 19 high, so a change to
// either affects this too.
TSize P::NavigatorButtonMinSize() { return TSize{17, 19}; }

// --- progress bar

void P::DrawProgressBarBorder(TwkCanvas*, const TRect&, bool) {}
void P::DrawProgressBarChunk(TwkCanvas*, const TRect&, bool) {}

// The text is drawn in one of three ways: in a single colour when solid, by inverting the pixels
// beneath when the filled-area colour is clDefault, or in two colours that change at the edge of
// the chunk. textColor matters only for the solid way.
void P::DrawProgressBarText(TwkCanvas* canvas, bool vertical, bool solid, const String& text, const TRect& textRect,
                            const TRect&, const TRect& progressChunkRect, TColor textColor) {
  // The font, brush and clip changes below aren't undone by hand; the guard takes care of them at
  // each return.
  canvas->SaveState();
  TScopeExit restore([&] { canvas->RestoreState(); });
  if (vertical) canvas->SetFontAngle(270);
  const TColor plain = textColor == clDefault || !solid ? ProgressBarTextColor() : textColor;
  // Text turned by 270 degrees runs downwards with its top facing right, so it starts at the upper
  // right corner.
  const Integer x = vertical ? textRect.Right : textRect.Left;
  canvas->Brush()->SetStyle(bsClear);
  auto output = [&](TColor color) {
    canvas->Font()->SetColor(color);
    canvas->TextOut(x, textRect.Top, text);
  };
  if (solid) {
    output(plain);
    return;
  }
  if (ProgressBarTextColorEx(true) == clDefault) {
    // The text inverts whatever lies under it.
    const Integer w = textRect.Right - textRect.Left, h = textRect.Bottom - textRect.Top;
    if (w <= 0 || h <= 0) return;
    TOwned<TwkBitmap> bitmap(TwkBitmap::CreateSize(w, h, pf32bit));
    // White text on black is combined by exclusive or: black leaves the target as it is and white
    // flips each colour channel. Navy, (0, 0, 128), becomes (255, 255, 127).
    bitmap->wkCanvas()->FillRect(bitmap->ClientRect(), clBlack);
    bitmap->Canvas()->Font()->Assign(canvas->Font());
    bitmap->Canvas()->Font()->SetColor(clWhite);
    bitmap->Canvas()->Brush()->SetStyle(bsClear);
    bitmap->Canvas()->TextOut(vertical ? w : 0, 0, text);
    BitBlt(canvas->Handle(), textRect.Left, textRect.Top, w, h, bitmap->Canvas()->Handle(), 0, 0, SRCINVERT);
    return;
  }
  // The part of the text that lies on the chunk: text from 10 to 50 over a chunk from 0 to 30
  // gives 10 to 30. Without an overlap, one pass in the unfilled colour is enough.
  const TRect filled{std::max(progressChunkRect.Left, textRect.Left), std::max(progressChunkRect.Top, textRect.Top),
                     std::min(progressChunkRect.Right, textRect.Right),
                     std::min(progressChunkRect.Bottom, textRect.Bottom)};
  if (IsEmptyRect(filled)) {
    output(ProgressBarTextColorEx(false));
    return;
  }
  // The overlap is saved before the first pass and put back after it, so the second pass starts
  // from the chunk as it was. Otherwise smoothed edges of the first text could show as a fringe in
  // the wrong colour.
  TOwned<TwkBitmap> saved(TwkBitmap::CreateSize(filled, pf32bit));
  BitBlt(saved->Canvas()->Handle(), 0, 0, filled.Right - filled.Left, filled.Bottom - filled.Top, canvas->Handle(),
         filled.Left, filled.Top, SRCCOPY);
  output(ProgressBarTextColorEx(false));
  canvas->Draw(filled.Left, filled.Top, saved.get());
  canvas->IntersectClipRect(filled);
  output(ProgressBarTextColorEx(true));
}

TRect P::ProgressBarBorderSize(bool) { return TRect{0, 0, 0, 0}; }
TColor P::ProgressBarTextColor() { return ProgressBarTextColorEx(false); }
// clDefault is a signal here and not a colour to draw with: DrawProgressBarText tests for it and
// inverts the pixels instead.
TColor P::ProgressBarTextColorEx(bool isFilledArea) { return isFilledArea ? clDefault : clWindowText; }

// --- group box and panel

void P::DrawGroupBoxBackground(TwkCanvas*, const TRect&, const TRect&) {}
void P::DrawGroupBoxCaption(TwkCanvas*, const TRect&, const TRect&, TwkGroupBoxCaptionPosition) {}
void P::DrawGroupBoxContent(TwkCanvas*, const TRect&, TwkGroupBoxCaptionPosition, TwkBorders) {}
void P::DrawGroupBoxExpandButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state, bool expanded,
                                 TwkRotationAngle rotationAngle) {
  DrawExpandButtonEx(canvas, r, state, expanded, rotationAngle);
}
void P::DrawGroupBoxFrame(TwkCanvas*, TRect, bool, TwkGroupBoxCaptionPosition, TwkBorders) {}
TRect P::GroupBoxBorderSize(bool, TwkGroupBoxCaptionPosition) { return TRect{0, 0, 0, 0}; }
Integer P::GroupBoxCaptionTailSize(TwkGroupBoxCaptionPosition) { return 0; }
TColor P::GroupBoxTextColor(bool enabled, TwkGroupBoxCaptionPosition) {
  return enabled ? clWindowText : clBtnShadow;
}
bool P::IsGroupBoxTransparent(bool, TwkGroupBoxCaptionPosition) { return false; }
// Panels borrow the group box painting, with the whole bounds passed for both rectangles; the two
// colours have no effect.
void P::DrawPanelBackground(TwkCanvas* canvas, TControl*, const TRect& bounds, TColor, TColor) {
  DrawGroupBoxBackground(canvas, bounds, bounds);
}
void P::DrawPanelBorders(TwkCanvas*, const TRect&) {}
void P::DrawPanelCaption(TwkCanvas* canvas, const TRect& captionRect, TwkGroupBoxCaptionPosition captionPosition) {
  DrawGroupBoxCaption(canvas, captionRect, TRect{0, 0, 0, 0}, captionPosition);
}
void P::DrawPanelContent(TwkCanvas* canvas, const TRect& borderRect, bool) { canvas->FillRect(borderRect, clBtnFace); }
TRect P::PanelBorderSize() { return TRect{0, 0, 0, 0}; }
TColor P::PanelTextColor() { return GroupBoxTextColor(true, wkgpTop); }

// --- track bar

void P::CorrectThumbRect(TwkCanvas*, TRect& r, bool, TwkTrackBarTicksAlign) {
  r.Right += 1;
  r.Bottom += 1;
}

void P::DrawTrackBarTrack(TwkCanvas* canvas, const TRect& r, const TRect&, bool, bool, bool, TColor trackColor) {
  canvas->FillRect(r, trackColor);
  DrawTrackBarTrackBounds(canvas, r);
}

void P::DrawTrackBarTrackBounds(TwkCanvas*, const TRect&) {}

void P::DrawTrackBarThumb(TwkCanvas* canvas, const TRect& r, TwkButtonState, bool horizontal,
                          TwkTrackBarTicksAlign ticks, TColor thumbColor) {
  UsePenAndBrush(canvas, thumbColor);
  // Ticks on both sides leave no side to point at, so the thumb is a plain rectangle with a border
  // step of its own.
  if (ticks == tbtaBoth) {
    canvas->FillRect(r, thumbColor);
    DrawTrackBarThumbBorderBoth(canvas, r);
    return;
  }
  const Integer L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  // h is half the thumb's extent along the track and also sets the length of the pointed end,
  // which gives slopes of about 45 degrees.
  const Integer h = horizontal ? (R - L) / 2 : (B - T) / 2;
  // polygon is the body. The other three are open lines for the border: light follows the left and
  // top, dark the opposite outer edges, and shadow runs one pixel inside dark.
  TPointArray polygon, light, dark, shadow;
  if (horizontal && ticks == tbtaDown) {
    // Points down. An 11 by 21 thumb at the origin has h = 5, yb = 16 and xm = 5, so the body runs
    // (10,1), (1,1), (1,16), (5,20), (10,16).
    const Integer yb = B - h, xm = L + h;
    polygon = {{R - 1, T + 1}, {L + 1, T + 1}, {L + 1, yb}, {xm, B - 1}, {R - 1, yb}};
    light = {{R, T}, {L, T}, {L, yb}, {xm, B}};
    dark = {{xm, B}, {R, yb}, {R, T}};
    shadow = {{xm, B - 1}, {R - 1, yb}, {R - 1, T}};
  } else if (horizontal) {
    // Points up. The extra - 1 allows for the tip lying on row T itself: the same 11 by 21 thumb
    // has its shoulders on row 4 and its tip on row 0, four rows apart as in the case above.
    const Integer ya = T + h - 1, xm = L + h;
    polygon = {{R - 1, B - 2}, {L + 1, B - 2}, {L + 1, ya}, {xm, T}, {R - 1, ya}};
    light = {{L, B - 1}, {L, ya}, {xm, T - 1}};
    dark = {{xm, T - 1}, {R, ya}, {R, B - 1}, {L, B - 1}};
    shadow = {{xm, T}, {R - 1, ya}, {R - 1, B - 2}, {L, B - 2}};
  } else if (ticks == tbtaDown) {
    // On a vertical bar tbtaDown means a tip to the right; the last case points left.
    const Integer xr = R - h, yc = T + h;
    polygon = {{L + 1, B - 1}, {L + 1, T + 1}, {xr, T + 1}, {R - 1, yc}, {xr, B - 1}};
    light = {{L, B}, {L, T}, {xr, T}, {R, yc}};
    dark = {{R, yc}, {xr, B}, {L, B}};
    shadow = {{R - 1, yc}, {xr, B - 1}, {L, B - 1}};
  } else {
    const Integer xl = L + h - 1, yc = T + h;
    polygon = {{R - 2, B - 1}, {R - 2, T + 1}, {xl, T + 1}, {L, yc}, {xl, B - 1}};
    light = {{R - 1, T}, {xl, T}, {L - 1, yc}};
    dark = {{L - 1, yc}, {xl, B}, {R - 1, B}, {R - 1, T}};
    shadow = {{L, yc}, {xl, B - 1}, {R - 2, B - 1}, {R - 2, T}};
  }
  canvas->Polygon(polygon);
  // The order is light, shadow, dark. All three have the same type, so swapped arguments would
  // still compile.
  DrawTrackBarThumbBorderUpDown(canvas, light, shadow, dark);
}

void P::DrawTrackBarThumbBorderUpDown(TwkCanvas*, const TPointArray&, const TPointArray&, const TPointArray&) {}
void P::DrawTrackBarThumbBorderBoth(TwkCanvas*, const TRect&) {}
TSize P::TrackBarThumbSize(bool) { return TSize{0, 0}; }
TColor P::TrackBarTicksColor(bool) { return clDefault; }
Integer P::TrackBarTrackSize() { return 0; }

// --- splitters and backgrounds

TColor P::GetSplitterInnerColor(bool) { return clWhite; }
TColor P::GetSplitterOuterColor(bool) { return clBtnShadow; }

void P::DrawSplitter(TwkCanvas* canvas, const TRect& r, bool highlighted, bool, bool horizontal) {
  const TSize size = GetSplitterSize(horizontal);
  const bool doubleLine = horizontal ? size.cy > 1 : size.cx > 1;
  auto pattern = [&](Integer offset, TColor color) {
    const Integer start = horizontal ? r.Left : r.Top, end = horizontal ? r.Right : r.Bottom;
    const Integer m = (start + end) / 2;
    const Integer line = horizontal ? (r.Top + r.Bottom) / 2 : (r.Left + r.Right) / 2;
    // Two long lines with three 2-pixel dashes between them, separated by 1-pixel gaps. From 0 to
    // 100, m is 50 and the pieces are 0-45, 46-48, 49-51, 52-54 and 55-100, end values excluded.
    const Integer segments[][2] = {{start, m - 5}, {m - 4, m - 2}, {m - 1, m + 1}, {m + 2, m + 4}, {m + 5, end}};
    for (const auto& s : segments) {
      // On a short splitter the outer lines come out empty or reversed and are left out.
      if (s[1] <= s[0]) continue;
      const TRect part = horizontal ? TRect{s[0], line, s[1], line + 1} : TRect{line, s[0], line + 1, s[1]};
      TRect moved = part;
      moved.Offset(offset, offset);
      canvas->FillRect(moved, color);
    }
  };
  pattern(0, GetSplitterOuterColor(highlighted));
  // The second line is moved one pixel along both axes, so it falls beside the first and doesn't
  // overwrite it.
  if (doubleLine) pattern(1, GetSplitterInnerColor(highlighted));
}

TSize P::GetSplitterSize(bool horizontal) { return horizontal ? TSize{17, 2} : TSize{2, 17}; }
TColor P::LayoutControlEmptyAreaColor() { return clBtnFace; }
void P::DrawLayoutControlBackground(TwkCanvas* canvas, const TRect& r) {
  canvas->FillRect(r, LayoutControlEmptyAreaColor());
}
void P::DrawScrollBoxBackground(TwkCanvas* canvas, const TRect& r, TColor color) { canvas->FillRect(r, color); }

// --- print preview and the rest

TRect P::PrintPreviewPageBordersWidth() { return TRect{2, 2, 4, 4}; }
void P::DrawPrintPreviewBackground(TwkCanvas* canvas, const TRect& r) { canvas->FillRect(r, clBtnShadow); }

void P::DrawPrintPreviewPageBackground(TwkCanvas* canvas, const TRect& borderRect, const TRect& contentRect,
                                       bool selected, bool drawContent) {
  canvas->SaveClipRegion();
  TScopeExit restore([&] { canvas->RestoreClipRegion(); });
  // The page stops 2 pixels short on the right and bottom, the room its shadow needs when the
  // rectangle is moved by (2, 2) below. PrintPreviewPageBordersWidth matches this with 4 instead
  // of 2 on those sides.
  TRect page{borderRect.Left, borderRect.Top, borderRect.Right - 2, borderRect.Bottom - 2};
  if (drawContent) canvas->FillRect(contentRect, clWindow);
  if (!selected) page = InflatedBy(page, 1);
  // From here each finished area leaves the clip before the next fill. The frame fill thus spares
  // the content, even when drawContent is false and it wasn't painted, and the last fill shows
  // only as an L-shaped shadow.
  canvas->ExcludeClipRect(contentRect);
  canvas->FillRect(page, selected ? clHighlight : clWindowText);
  canvas->ExcludeClipRect(page);
  page.Offset(2, 2);
  canvas->FillRect(page, clWindowText);
}

TColor P::CalcEditButtonTextColor(TwkCalcButtonKind buttonKind) {
  switch (buttonKind) {
    case cbBack: case cbCancel: case cbClear: return clMaroon;
    case cbMC: case cbMR: case cbMS: case cbMP: return clRed;
    case cbDiv: case cbMul: case cbSub: case cbAdd: case cbEqual: return clRed;
    case cbSqrt: case cbPercent: case cbRev: return clNavy;
    // Kinds without a case of their own end up here, so a newly added kind is blue until it is
    // listed.
    default: return clBlue;
  }
}

TColor P::GetCustomizationFormListBackgroundColor() { return clBtnFace; }

void P::DrawMessageBox(TwkCanvas* canvas, const TRect& bounds, const String& message, TFont* font, TColor color) {
  canvas->FrameRect(bounds, DefaultGridLineColor(), 1, wkAllBorders, true);
  // clNone stands for no colour given and has to be replaced before the fill.
  if (color == clNone) color = DefaultGroupColor();
  canvas->FillRect(bounds, color);
  // Without a font the text uses the one already on the canvas; a font passed in stays there
  // afterwards.
  if (font) canvas->Font()->Assign(font);
  canvas->Brush()->SetStyle(bsClear);
  TRect r = bounds;
  canvas->DrawTexT(message, r, wktfCenterX | wktfCenterY | wktfSingleLine);
  // The brush ends up solid, whatever style it had on entry.
  canvas->Brush()->SetStyle(bsSolid);
}

}  // namespace kit
