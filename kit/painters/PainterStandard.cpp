// The standard look: classic raised and sunken 3-D edges in system colours.

#include "kit/internal/PaintersInternal.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace kit {

using namespace kit_detail;
using S = TwkStandardLookAndFeelPainter;

String S::LookAndFeelName() { return u"Standard"; }
TwkLookAndFeelStyle S::LookAndFeelStyle() { return lfsStandard; }
TColor S::DefaultSchedulerViewContentColor() { return clWindow; }
// Matches the two nested frames that DrawBorder paints, one pixel each. If a frame is added or
// dropped there, this number has to change too, or content will overlap the edge or leave a gap.
Integer S::BorderSize() { return 2; }

// Paints two nested frames. InflatedBy moves the sides inwards for a positive distance, so the
// second frame lies one pixel inside the first: for a rectangle 0,0,10,10 it is drawn on 1,1,9,9.
void S::DrawBorder(TwkCanvas* canvas, TRect r) {
  canvas->DrawComplexFrame(r, clBtnShadow, clBtnHighlight);
  canvas->DrawComplexFrame(InflatedBy(r, 1), cl3DDkShadow, cl3DLight);
}

// A default button has an extra black frame around the usual two rings, hence 3 instead of 2.
// DrawButtonBorder draws exactly these rings, so the two methods must be changed together.
Integer S::ButtonBorderSize(TwkButtonState state) { return state == wkbsDefault ? 3 : 2; }
Integer S::ButtonTextOffset() { return 1; }
Integer S::ButtonTextShift() { return 1; }

void S::DrawButtonBorder(TwkCanvas* canvas, TRect r, TwkButtonState state) {
  // A pressed button gets a black outer ring and a plain shadow ring with the same colour on both
  // sides, so it looks flat rather than raised. That is still two pixels, as ButtonBorderSize
  // reports for this state.
  if (state == wkbsPressed) {
    canvas->FrameRect(r, clBlack);
    canvas->DrawComplexFrame(InflatedBy(r, 1), clBtnShadow, clBtnShadow);
    return;
  }
  // The black frame takes the outermost pixel, and r then shrinks by one so that the two raised
  // rings below land inside it instead of painting over it.
  if (state == wkbsDefault) {
    canvas->FrameRect(r, clBlack);
    r = InflatedBy(r, 1);
  }
  canvas->DrawComplexFrame(r, clBtnHighlight, cl3DDkShadow);
  canvas->DrawComplexFrame(InflatedBy(r, 1), cl3DLight, clBtnShadow);
}

// Draws the edges from the outside in, then the face, then the sign. For a 12 x 12 button at 0,0
// the outer edges use r as given, the inner right and bottom edge uses 1,1,11,11, and the face
// fills 1,1,10,10, a square of 9 pixels.
void S::DrawExpandButton(TwkCanvas* canvas, TRect r, bool expanded, TColor color) {
  // The method changes r as it goes, so the full bounds are kept here for the clipping call at the
  // end.
  const TRect whole = r;
  canvas->DrawEdge(r, false, false, {bLeft, bTop});
  canvas->DrawEdge(r, false, true, {bRight, bBottom});
  r = InflatedBy(r, 1);
  canvas->DrawEdge(r, false, false, {bRight, bBottom});
  // Takes the right and bottom pixel off the fill area, because the inner edge has just been drawn
  // there and the face would cover it.
  r.Right -= 1;
  r.Bottom -= 1;
  canvas->FillRect(r, color == clDefault ? clBtnFace : color);
  wkDrawExpandSign(canvas, r, clBtnText, expanded);
  // Removes the finished button from the clip region, so that whatever the caller paints next on
  // this canvas cannot cover it. The exclusion stays in force after the method returns.
  canvas->ExcludeClipRect(whole);
}

void S::DrawGroupExpandButton(TwkCanvas* canvas, const TRect& r, bool expanded, TwkButtonState state) {
  TwkLookAndFeelPaintersManager* manager = wkLookAndFeelPaintersManager();
  // Group buttons borrow the flat look. Both the manager and its flat painter may be null, and in
  // either case the qualified call runs the base class version directly, which also avoids calling
  // this override again.
  if (TwkCustomLookAndFeelPainter* flat = manager ? manager->GetPainter(lfsFlat) : nullptr)
    flat->DrawGroupExpandButton(canvas, r, expanded, state);
  else
    TwkCustomLookAndFeelPainter::DrawGroupExpandButton(canvas, r, expanded, state);
}

Integer S::ExpandButtonSize() { return 12; }
bool S::IsButtonHotTrack() { return false; }

// The borders argument is unnamed and ignored: the edge depends on the neighbours alone.
void S::DrawHeaderBorder(TwkCanvas* canvas, const TRect& r, TwkNeighbors neighbors, TwkBorders) {
  DrawClassicHeaderBorder(canvas, r, neighbors);
}

}  // namespace kit

namespace kit_detail {

// Draws a plain edge and then retouches single pixels on the sides that touch another header, so
// that the joint looks like a short groove. The edge must come first or it would wipe out the
// pixels. For 0,0,100,20 with a left neighbour the pixels are (0,1) and (0,18); with a right
// neighbour they are (99,0), (99,1) and (99,18). Right and Bottom are exclusive, hence the extra
// minus one.
void DrawClassicHeaderBorder(TwkCanvas* canvas, const TRect& r, kit::TwkNeighbors neighbors) {
  using namespace kit;
  canvas->DrawEdge(r, false, false);
  if (neighbors.Contains(nLeft)) {
    canvas->SetPixel(r.Left, r.Top + 1, clBtnFace);
    canvas->SetPixel(r.Left, r.Bottom - 2, clBtnFace);
  }
  if (neighbors.Contains(nRight)) {
    canvas->SetPixel(r.Right - 1, r.Top, clBtnHighlight);
    canvas->SetPixel(r.Right - 1, r.Top + 1, clBtnFace);
    canvas->SetPixel(r.Right - 1, r.Bottom - 2, clBtnFace);
  }
}

}  // namespace kit_detail

namespace kit {

// Passes the border set on to both rings, so a side left out is missing from the inner ring as
// well. Pressed sections get a single flat ring, the others two; HeaderControlSectionBorderSize
// returns 1 and 2 to match.
void S::DrawHeaderControlSectionBorder(TwkCanvas* canvas, const TRect& r, TwkBorders borders, TwkButtonState state) {
  if (state == wkbsPressed) {
    canvas->DrawComplexFrame(r, clBtnShadow, clBtnShadow, borders);
    return;
  }
  canvas->DrawComplexFrame(r, clBtnHighlight, cl3DDkShadow, borders);
  canvas->DrawComplexFrame(InflatedBy(r, 1), cl3DLight, clBtnShadow, borders);
}

void S::DrawSortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) {
  DrawSortingArrow(canvas, r, ascendingSorting, clBtnHighlight, clBtnShadow);
}
void S::DrawSummarySortingMark(TwkCanvas* canvas, const TRect& r, bool ascendingSorting) {
  DrawSummarySortingArrow(canvas, r, ascendingSorting, clBtnHighlight, clBtnShadow);
}
Integer S::HeaderBorderSize() { return 1; }
Integer S::HeaderControlSectionBorderSize(TwkButtonState state) { return state == wkbsPressed ? 1 : 2; }
TPoint S::SortingMarkSize() { return TPoint{8, 7}; }
TPoint S::SummarySortingMarkSize() { return TPoint{8, 8}; }
Integer S::FooterBorderSize() { return 1; }
Integer S::FooterCellBorderSize() { return 1; }
Integer S::FooterCellOffset() { return 1; }
void S::DrawFooterBorder(TwkCanvas* canvas, const TRect& r) { canvas->DrawEdge(r, false, false); }
void S::DrawFooterCellBorder(TwkCanvas* canvas, const TRect& r) { canvas->DrawEdge(r, true, true); }

// The edge takes one pixel and the face fills the rest, so the glyph has to be drawn last. An
// active filter is shown by the blue glyph alone; the pressed state changes the edge but not the
// face.
void S::DrawFilterDropDownButton(TwkCanvas* canvas, const TRect& r, TwkButtonState state, bool isFilterActive) {
  if (state == wkbsPressed)
    canvas->DrawEdge(r, true, true);
  else
    canvas->DrawEdge(r, false, false);
  const TRect inner = InflatedBy(r, 1);
  canvas->FillRect(inner, clBtnFace);
  DrawDropDownGlyph(canvas, inner, isFilterActive ? clBlue : clBtnText);
}

}  // namespace kit

namespace kit_detail {

// Paints one side of a tab: r is the thin strip of that side, border says which side it is, and
// borders lists the sides the tab has. The strip is shortened where it meets another side, and
// single pixels fill the gap diagonally, which gives rounded corners.
void DrawClassicTabBorder(TwkCanvas* canvas, TRect r, kit::TwkBorder border, kit::TwkBorders borders,
                          bool vertical) {
  using namespace kit;
  if (vertical) {
    if (border == bLeft) {
      // With a strip of 0,0,1,20 and both top and bottom present, the strip shrinks to rows 2 to
      // 17 and the two pixels go to (1,1) and (1,18). Bottom is exclusive, so r.Bottom is already
      // the row just below the strip.
      r.Top += borders.Contains(bTop) ? 2 : 1;
      r.Bottom -= borders.Contains(bBottom) ? 2 : 1;
      canvas->SetPixel(r.Left + 1, r.Top - 1, clBtnHighlight);
      canvas->SetPixel(r.Left + 1, r.Bottom, clBtnHighlight);
    } else if ((border == bTop || border == bBottom) && borders.Contains(bLeft)) {
      r.Left += 1;
    }
  } else {
    if (border == bLeft || border == bRight) {
      // Starts the side strip two rows down, because the top strip supplies the pixel in row 1 at
      // both ends.
      if (borders.Contains(bTop)) r.Top += 2;
      if (borders.Contains(bBottom)) r.Bottom -= 1;
    } else if (border == bTop) {
      // For a top strip of 0,0,50,1 the line runs from x 1 to 48, and the corner pixels go to
      // (0,1) and (49,1), where the side strips begin one row further down.
      r.Left += 1;
      r.Right -= 1;
      canvas->SetPixel(r.Left - 1, r.Top + 1, clBtnHighlight);
      canvas->SetPixel(r.Right, r.Top + 1, clBtnHighlight);
    }
  }
  // One side is in shadow: the bottom for vertical tabs, the right for horizontal ones. The
  // remaining sides are lit.
  const bool shadow = (vertical && border == bBottom) || (!vertical && border == bRight);
  canvas->FillRect(r, shadow ? clBtnShadow : clBtnHighlight);
}

}  // namespace kit_detail

namespace kit {

namespace {

// A sunken or raised button edge of the scroll bar's parts.
void DrawScrollBarButtonBorder(TwkCanvas* canvas, const TRect& r, bool pressedLineButton) {
  // Both branches paint two rings of one pixel, so the border is equally thick in either state.
  // The pressed form uses one colour per ring and therefore looks flat.
  if (pressedLineButton) {
    canvas->DrawComplexFrame(r, clBtnShadow, clBtnShadow);
    canvas->DrawComplexFrame(InflatedBy(r, 1), clBtnFace, clBtnFace);
  } else {
    canvas->DrawComplexFrame(r, clBtnFace, cl3DDkShadow);
    canvas->DrawComplexFrame(InflatedBy(r, 1), clBtnHighlight, clBtnShadow);
  }
}
}  // namespace

void S::DrawTabBorder(TwkCanvas* canvas, TRect r, TwkBorder border, TwkBorders borders, bool vertical) {
  DrawClassicTabBorder(canvas, r, border, borders, vertical);
}
// The last parameter, which tells vertical from horizontal, makes no difference here.
void S::DrawTabsRoot(TwkCanvas* canvas, const TRect& r, TwkBorders borders, bool) {
  canvas->DrawEdge(r, false, false, borders);
}
Integer S::TabBorderSize(bool) { return 1; }

void S::DrawScrollBarPart(TwkCanvas* canvas, bool horizontal, TRect r, TwkScrollBarPart part, TwkButtonState state) {
  // Nothing is painted for an empty rectangle or for the thumb of a disabled bar. The track shows
  // in its place only if the caller has painted it.
  if (IsEmptyRect(r) || (part == sbpThumbnail && state == wkbsDisabled)) return;
  // This look has no hot state, so hot parts are handled as normal ones from here on.
  if (state == wkbsHot) state = wkbsNormal;
  switch (part) {
    case sbpPageUp:
    case sbpPageDown:
      FillWithPattern(canvas, r, wkScrollBarPatternBitmap(state == wkbsPressed));
      break;
    case sbpThumbnail:
      DrawScrollBarButtonBorder(canvas, r, false);
      // The fill starts inside the border just drawn: ButtonBorderSize(wkbsNormal) is 2, the same
      // as the two rings of DrawScrollBarButtonBorder.
      canvas->FillRect(InflatedBy(r, ButtonBorderSize(wkbsNormal)), clBtnFace);
      break;
    case sbpLineUp:
    case sbpLineDown: {
      const bool pressed = state == wkbsPressed;
      TRect arrow = r;
      // Shifts the arrow one pixel right and down to suggest the press, while the border below
      // still uses the unshifted r.
      if (pressed) arrow.Offset(1, 1);
      UINT kind = horizontal ? (part == sbpLineDown ? DFCS_SCROLLRIGHT : DFCS_SCROLLLEFT)
                             : (part == sbpLineDown ? DFCS_SCROLLDOWN : DFCS_SCROLLUP);
      if (state == wkbsDisabled) kind |= DFCS_INACTIVE;
      if (pressed) kind |= DFCS_FLAT;
      { RECT rc = ToRECT(arrow); DrawFrameControl(canvas->Handle(), &rc, DFC_SCROLL, kind); }
      // DrawFrameControl paints a button edge of its own along with the arrow, so this border has
      // to follow it to replace that edge.
      DrawScrollBarButtonBorder(canvas, r, pressed);
      break;
    }
    default:
      break;
  }
}

// Frames the header in black, draws the header inside that frame, and puts the arrows on last so
// that the header's background does not cover them.
void S::DrawMonthHeader(TwkCanvas* canvas, const TRect& bounds, const String& text, TwkNeighbors neighbors,
                        const TwkViewParams& viewParams, TwkArrowDirections arrows, Integer sideWidth,
                        const TwkDrawBackgroundEvent& onDrawBackground) {
  TwkBorders borders = wkAllBorders;
  // A side with a neighbour gets no black line. The same reduced set goes to HeaderContentBounds,
  // so the content area is worked out from the lines really drawn.
  if (neighbors.Contains(nRight)) borders.Exclude(bRight);
  if (neighbors.Contains(nLeft)) borders.Exclude(bLeft);
  canvas->FrameRect(bounds, clBlack, 1, borders);
  const TRect content = HeaderContentBounds(bounds, borders);
  DrawHeader(canvas, content, content, neighbors, wkAllBorders, wkbsNormal, taCenter, vaCenter, false, false, text,
             viewParams.Font, viewParams.TextColor, viewParams.Color, onDrawBackground, false, false);
  DrawMonthHeaderArrows(canvas, bounds, arrows, sideWidth, clWindowText);
}

// Paints two line pairs, moving inwards, and fills what is left. For a horizontal splitter of
// 0,0,100,6 the first pass paints rows 0 and 5, the second rows 1 and 4, and the body fills rows 2
// and 3.
void S::DrawSchedulerSplitterBorder(TwkCanvas* canvas, TRect r, const TwkViewParams& viewParams, bool isHorizontal) {
  const TColor first[] = {clBtnFace, clBtnHighlight}, second[] = {cl3DDkShadow, clBtnShadow};
  for (int i = 0; i < 2; ++i) {
    if (isHorizontal) {
      canvas->FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1}, first[i]);
      canvas->FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, second[i]);
      // Besides moving in by one row, the rectangle grows by one pixel at both ends, so the next
      // lines and the body extend past the given ends. The vertical case does the same with the
      // axes swapped.
      r = TRect{r.Left - 1, r.Top + 1, r.Right + 1, r.Bottom - 1};
    } else {
      canvas->FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, first[i]);
      canvas->FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, second[i]);
      r = TRect{r.Left + 1, r.Top - 1, r.Right - 1, r.Bottom + 1};
    }
  }
  FillWithViewParams(canvas, r, viewParams);
}

// The etched line is a shadow frame with a highlight frame shifted by one pixel over it. Both are
// one pixel smaller than r, so the shifted one still ends inside it: for 0,0,100,50 the frames are
// 0,0,99,49 and 1,1,100,50.
void S::DrawGroupBoxFrame(TwkCanvas* canvas, TRect r, bool, TwkGroupBoxCaptionPosition, TwkBorders borders) {
  TRect etched{r.Left, r.Top, r.Right - 1, r.Bottom - 1};
  canvas->FrameRect(etched, clBtnShadow, 1, borders, true);
  etched.Offset(1, 1);
  canvas->FrameRect(etched, clBtnHighlight, 1, borders, true);
}

void S::DrawCheckBorder(TwkCanvas* canvas, TRect r, TwkButtonState) {
  canvas->DrawEdge(r, true, false);
  canvas->DrawEdge(InflatedBy(r, 1), true, true);
}

// The qualified name ties the track to this class's own two-ring border, even when a descendant
// overrides DrawBorder.
void S::DrawTrackBarTrackBounds(TwkCanvas* canvas, const TRect& r) { S::DrawBorder(canvas, r); }

// Draws the lines from light to dark, so where they share points the darker one wins. The pen is
// left in the dark shadow colour afterwards.
void S::DrawTrackBarThumbBorderUpDown(TwkCanvas* canvas, const TPointArray& lightPolyLine,
                                      const TPointArray& shadowPolyLine, const TPointArray& darkPolyLine) {
  canvas->Pen()->SetColor(clBtnHighlight);
  canvas->Polyline(lightPolyLine);
  canvas->Pen()->SetColor(clBtnShadow);
  canvas->Polyline(shadowPolyLine);
  canvas->Pen()->SetColor(cl3DDkShadow);
  canvas->Polyline(darkPolyLine);
}

void S::DrawTrackBarThumbBorderBoth(TwkCanvas* canvas, const TRect& r) {
  canvas->DrawComplexFrame(r, clBtnHighlight, cl3DDkShadow);
  canvas->DrawComplexFrame(InflatedBy(r, 1), cl3DLight, clBtnShadow);
}

// Focus and hot look the same, raised, and a press swaps the two colours. Other states draw
// nothing, so the background stays visible.
void S::DrawBreadcrumbEditButton(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state, bool, bool) {
  if (IsEmptyRect(r)) return;
  if (state == qmbcbsPressed)
    canvas->DrawComplexFrame(r, clBtnShadow, clBtnHighlight);
  else if (state == qmbcbsFocused || state == qmbcbsHot)
    canvas->DrawComplexFrame(r, clBtnHighlight, clBtnShadow);
}

// The two 8 x 8 patterns of the page areas: the first for a resting bar,
// the second (black and dark shadow) for a pressed one.
void wkUpdateScrollBarPatternBitmaps() {
  // Rewrites both bitmaps in place. A bitmap that does not exist is skipped without stopping the
  // other one.
  for (const bool pressed : {false, true}) {
    TBitmap* bitmap = wkScrollBarPatternBitmap(pressed);
    if (!bitmap) continue;
    for (Integer y = 0; y < 8; ++y)
      for (Integer x = 0; x < 8; ++x) {
        // True where column and row are both even or both odd, which yields a checkerboard: (0,0)
        // and (3,1) take the first colour, (1,0) the second.
        const bool even = (x % 2) == (y % 2);
        const TColor color = pressed ? (even ? clBlack : cl3DDkShadow) : (even ? clBtnFace : clBtnHighlight);
        // ColorToRGB turns the system colour into its present value, and the bitmap keeps that
        // value. After a change of the system colours this function must run again, or the pattern
        // stays in the old ones.
        bitmap->Canvas()->SetPixels(x, y, ColorToRGB(color));
      }
  }
}

}  // namespace kit

QM_CLASS_IMPL(kit::TwkStandardLookAndFeelPainter)
