// The base look of the breadcrumb edit, the drop-down list box, the alert
// window with its pin, galleries and bevels.

#include <cmath>

#include "kit/internal/PaintersInternal.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace kit {

using namespace kit_detail;
using P = TwkCustomLookAndFeelPainter;

namespace {
// Focused has no case of its own and falls to the default, so a focused button is drawn with the
// normal face.
TwkButtonState MappedState(TqmBreadcrumbEditButtonState state) {
  switch (state) {
    case qmbcbsHot: return wkbsHot;
    case qmbcbsPressed: return wkbsPressed;
    case qmbcbsDisabled: return wkbsDisabled;
    default: return wkbsNormal;
  }
}
}  // namespace

// --- breadcrumb edit

TColor P::BreadcrumbEditBackgroundColor(TqmBreadcrumbEditState) { return clBtnFace; }
// Matches the one-pixel frame that DrawBreadcrumbEditBorders draws, so the two have to change
// together.
TRect P::BreadcrumbEditBordersSize() { return TRect{1, 1, 1, 1}; }
// The space is reserved although DrawBreadcrumbEditButtonAreaSeparator paints nothing here; the
// two pixels show whatever background is already there.
Integer P::BreadcrumbEditButtonAreaSeparatorSize() { return 2; }
TRect P::BreadcrumbEditButtonContentOffsets(bool, bool) { return wkScaleRectToCurrentDPI(TRect{3, 3, 3, 3}); }
// This is a system metric, the width of a scroll bar arrow, so it is not put through the DPI
// scaling used for the constants nearby.
Integer P::BreadcrumbEditDropDownButtonWidth() { return GetSystemMetrics(SM_CXHSCROLL); }
bool P::BreadcrumbEditIsFadingSupports() { return false; }
Integer P::BreadcrumbEditNodeDelimiterSize() { return wkScaleToCurrentDPI(16); }
// Hot, pressed and focused text keeps the normal color; disabled is the one state that differs.
// Passing clDefault lets ButtonSymbolColor pick its own color, clBtnText or, when disabled,
// clBtnShadow.
TColor P::BreadcrumbEditNodeTextColor(TqmBreadcrumbEditButtonState state) {
  return ButtonSymbolColor(state == qmbcbsDisabled ? wkbsDisabled : wkbsNormal, clDefault);
}
TRect P::BreadcrumbEditNodeTextOffsets() { return wkScaleRectToCurrentDPI(TRect{4, 4, 4, 4}); }
TSize P::BreadcrumbEditProgressChunkOverlaySize() { return TSize{0, 0}; }
TRect P::BreadcrumbEditProgressChunkPadding() { return TRect{1, 1, 1, 1}; }

// The state is ignored, so the frame looks the same whether the edit is hot, focused or disabled.
void P::DrawBreadcrumbEditBorders(TwkCanvas* canvas, const TRect& r, TwkBorders borders, TqmBreadcrumbEditState) {
  canvas->DrawComplexFrame(r, clBtnShadow, clBtnHighlight, borders, 1);
}

void P::DrawBreadcrumbEditButtonAreaSeparator(TwkCanvas*, const TRect&, TqmBreadcrumbEditState) {}

void P::DrawBreadcrumbEditButton(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state, bool,
                                 bool) {
  // Normal and disabled buttons are left unpainted, so the edit's background shows through. A
  // focused button passes this test but gets the normal face from MappedState.
  if (state == qmbcbsFocused || state == qmbcbsHot || state == qmbcbsPressed)
    DrawButton(canvas, r, String(), MappedState(state), true);
}

void P::DrawBreadcrumbEditDropDownButton(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state,
                                         bool isInEditor) {
  // Inside an editor the button needs a face in every state, so this branch goes straight to
  // DrawButton. Going through DrawBreadcrumbEditButton would leave a normal or disabled button
  // blank.
  if (isInEditor)
    DrawButton(canvas, r, String(), MappedState(state), true);
  else
    DrawBreadcrumbEditButton(canvas, r, state, true, true);
}

void P::DrawBreadcrumbEditDropDownButtonGlyph(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state,
                                              bool) {
  // The glyph gets a rectangle two pixels in from each side, and its color follows the mapped
  // state, so it dims with a disabled button.
  DrawDropDownGlyph(canvas, InflatedBy(r, 2), ButtonSymbolColor(MappedState(state), clDefault));
}

void P::DrawBreadcrumbEditNode(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state,
                               bool hasDelimiter) {
  // The delimiter flag is passed on for the signature's sake; DrawBreadcrumbEditButton does not
  // read its last two arguments here.
  DrawBreadcrumbEditButton(canvas, r, state, false, hasDelimiter);
}

void P::DrawBreadcrumbEditNodeDelimiter(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state) {
  DrawBreadcrumbEditButton(canvas, r, state, false, false);
}

void P::DrawBreadcrumbEditNodeDelimiterGlyph(TwkCanvas* canvas, const TRect& r, TqmBreadcrumbEditButtonState state) {
  // The arrow takes the color of the node text, so text and delimiter dim together and neither
  // changes when hot or pressed.
  DrawArrow(canvas, r, adDown, BreadcrumbEditNodeTextColor(state));
}

void P::DrawBreadcrumbEditNodeMoreButtonGlyph(TwkCanvas* canvas, const TRect& r,
                                              TqmBreadcrumbEditButtonState state) {
  DrawBreadcrumbEditNodeDelimiterGlyph(canvas, r, state);
}

void P::DrawBreadcrumbEditProgressChunk(TwkCanvas* canvas, const TRect& r) {
  // A fixed color, not a system one, so the chunk does not follow the user's color scheme.
  canvas->FillRect(r, RGB(164, 168, 170));
}
void P::DrawBreadcrumbEditProgressChunkOverlay(TwkCanvas*, const TRect&) {}

// --- drop-down list box

void P::DrawDropDownListBoxBackground(TwkCanvas* canvas, const TRect& r, bool hasBorders) {
  // What is left to fill shrinks as the frames are drawn. A 100 by 50 box with borders fills 96 by
  // 46 in the middle; without borders the fill covers the full rectangle.
  TRect rest = r;
  if (hasBorders) {
    canvas->DrawComplexFrame(rest, cl3DLight, cl3DDkShadow);
    // InflatedBy moves the sides inward, so the second frame lies just inside the first and the
    // final fill does not paint over either.
    rest = InflatedBy(rest, 1);
    canvas->DrawComplexFrame(rest, clBtnHighlight, clBtnShadow);
    rest = InflatedBy(rest, 1);
  }
  canvas->FillRect(rest, clMenu);
}

void P::DrawDropDownListBoxGutterBackground(TwkCanvas*, const TRect&) {}
// The second rectangle is ignored, so the selection covers the full row, gutter included.
void P::DrawDropDownListBoxSelection(TwkCanvas* canvas, const TRect& r, const TRect&) {
  canvas->FillRect(r, clMenuHighlight);
}

void P::DrawDropDownListBoxSeparator(TwkCanvas* canvas, const TRect& r, const TRect&) {
  // The two one-pixel lines are centered as a pair. For a row from 0 to 8, top is 3: the shadow
  // fills row 3 and the highlight row 4, leaving three rows free on either side.
  const Integer top = (r.Top + r.Bottom - 2) / 2;
  canvas->FillRect(TRect{r.Left, top, r.Right, top + 1}, clBtnShadow);
  canvas->FillRect(TRect{r.Left, top + 1, r.Right, top + 2}, clBtnHighlight);
}

// One more than the two frames of DrawDropDownListBoxBackground take, which leaves a one-pixel
// ring of menu color inside them.
Integer P::DropDownListBoxBordersSize() { return 3; }
TRect P::DropDownListBoxItemImageOffsets() { return wkScaleRectToCurrentDPI(TRect{5, 3, 5, 3}); }
TColor P::DropDownListBoxItemTextColor(bool selected) { return selected ? clHighlightText : clMenuText; }
TRect P::DropDownListBoxItemTextOffsets() { return wkScaleRectToCurrentDPI(TRect{5, 2, 5, 2}); }
Integer P::DropDownListBoxSeparatorSize() { return wkScaleToCurrentDPI(8); }

// --- alert window

TRect P::AlertWindowButtonContentOffsets(TqmAlertWindowButtonKind) { return TRect{3, 3, 3, 3}; }
// For a custom button the size is left as the caller set it, so the caller has to give it a value
// beforehand.
void P::AlertWindowButtonGlyphSize(TqmAlertWindowButtonKind kind, TSize& size) {
  if (kind != awbkCustom) size = TSize{10, 10};
}
TRect P::AlertWindowContentOffsets() { return TRect{4, 4, 4, 4}; }
Integer P::AlertWindowCornerRadius() { return 0; }
// Goes through AlertWindowTextColor so that the panel follows any change to the window's text
// color.
TColor P::AlertWindowNavigationPanelTextColor() { return AlertWindowTextColor(); }
TColor P::AlertWindowTextColor() { return clBtnText; }

void P::DrawAlertWindowBackground(TwkCanvas* canvas, const TRect& bounds) {
  canvas->FillRect(bounds, clBtnFace);
  // RoundRect fills with the canvas brush, so its color is set first. The plain fill above already
  // covers the corners, which a radius above 0 would leave out of the rounded shape.
  canvas->Brush()->SetColor(clBtnFace);
  canvas->RoundRect(bounds, AlertWindowCornerRadius(), AlertWindowCornerRadius());
}

void P::DrawAlertWindowButton(TwkCanvas* canvas, const TRect& bounds, TwkButtonState state,
                              TqmAlertWindowButtonKind kind, bool down) {
  // A button that is held down is drawn as pressed whatever its state, even when that state is
  // disabled; the face and the glyph color both come from s.
  const TwkButtonState s = down ? wkbsPressed : state;
  DrawButton(canvas, bounds, String(), s, true);
  const TRect offsets = AlertWindowButtonContentOffsets(kind);
  // The offsets leave the room that AlertWindowButtonGlyphSize asks for: a 16 by 16 button at 0
  // gives content from 3 to 13, which is 10 by 10.
  const TRect content{bounds.Left + offsets.Left, bounds.Top + offsets.Top, bounds.Right - offsets.Right,
                      bounds.Bottom - offsets.Bottom};
  const TColor k = ButtonSymbolColor(s, clDefault);
  // The pin is turned by down itself, not by s, so a pin that is merely being pressed still lies
  // on its side. A custom button gets its face here and no glyph.
  switch (kind) {
    case awbkClose: DrawButtonCross(canvas, content, k, s); break;
    case awbkPin: DrawPin(canvas, content, k, down); break;
    case awbkDropdown: DrawArrow(canvas, content, adDown, k); break;
    case awbkPrevious: DrawArrow(canvas, content, adLeft, k); break;
    case awbkNext: DrawArrow(canvas, content, adRight, k); break;
    case awbkCustom: break;
  }
}

void P::DrawAlertWindowNavigationPanel(TwkCanvas* canvas, const TRect& bounds) {
  // Draws the outline alone; the inside keeps the window background painted earlier.
  canvas->FrameRect(bounds, clBtnShadow);
}

// Builds the pin from three parts laid end to end: head, crossbar and needle. A pinned one stands
// upright and grows down from the top edge; an unpinned one lies on its side and grows left from
// the right edge.
void P::DrawPin(TwkCanvas* canvas, const TRect& bounds, TColor color, bool pinned) {
  struct TPart {
    double Breadth, Length;
  };
  // Fractions of the bounds, in drawing order. Breadth is taken from the width and length from the
  // height in both positions, so a square rectangle keeps the pin's proportions when it is turned.
  static const TPart kParts[] = {{0.5, 0.5}, {0.9, 0.1}, {0.1, 0.5}};
  const Integer w = bounds.Right - bounds.Left, h = bounds.Bottom - bounds.Top;
  Integer next = pinned ? bounds.Top : bounds.Right;
  for (size_t i = 0; i < 3; ++i) {
    // The breadth is forced to be odd, so the parts share one middle line and the needle is at
    // least one pixel thick. In a 10 by 10 area the breadths are 5, 9 and 1 and the lengths 5, 1
    // and 5.
    const Integer breadth = 2 * static_cast<Integer>(std::trunc(w * kParts[i].Breadth / 2)) + 1;
    const Integer length = static_cast<Integer>(std::lround(h * kParts[i].Length));
    TRect part;
    if (pinned) {
      // With bounds from 0 to 10 the parts start at columns 2, 0 and 4, and column 4 is the middle
      // of each.
      const Integer left = (bounds.Left + bounds.Right - breadth) / 2;
      part = TRect{left, next, left + breadth, next + length};
      // The next part starts on the last row of this one, so the parts join without a gap. In the
      // 10 by 10 case they cover rows 0 to 4, row 4, and rows 4 to 8.
      next = part.Bottom - 1;
    } else {
      const Integer top = (bounds.Top + bounds.Bottom - breadth) / 2;
      part = TRect{next - length, top, next, top + breadth};
      next = part.Left + 1;
    }
    // The head is hollow with one side shaded: the frame is drawn first, then half the breadth,
    // rounded down, is filled on the right when pinned or at the bottom when not. A breadth of 5
    // fills two lines.
    if (i == 0) {
      canvas->FrameRect(part, color);
      if (pinned)
        canvas->FillRect(TRect{part.Right - (part.Right - part.Left) / 2, part.Top, part.Right, part.Bottom}, color);
      else
        canvas->FillRect(TRect{part.Left, part.Bottom - (part.Bottom - part.Top) / 2, part.Right, part.Bottom}, color);
    } else {
      canvas->FillRect(part, color);
    }
  }
}

// --- gallery

TColor P::GetGalleryItemImageFrameColor() { return clBtnShadow; }
TColor P::GetGalleryItemTextColor(const TqmGalleryItemViewState&) { return clDefault; }
void P::DrawGalleryBackground(TwkCanvas* canvas, const TRect& bounds) { canvas->FillRect(bounds, clWhite); }

void P::DrawGalleryGroupHeader(TwkCanvas* canvas, const TRect& bounds, const TRect& textAreaBounds,
                               const String& text, TFont* font, TColor textColor) {
  // The group header is an ordinary header with no neighbors, borders on every side, and text that
  // is left-aligned, vertically centered, on one line and cut with an ellipsis.
  DrawHeader(canvas, bounds, textAreaBounds, {}, wkAllBorders, wkbsNormal, taLeftJustify, vaCenter, false, true, text,
             font, textColor, DefaultHeaderColor(), {}, false, false);
}

bool P::DrawGalleryItemSelectionFirst() { return false; }

// Tints what the canvas already holds in r and then frames it, so anything that should show
// through the tint has to be painted before this call.
void P::DrawGalleryItemSelection(TwkCanvas* canvas, const TRect& r, const TqmGalleryItemViewState& viewState) {
  Byte alpha;
  // The alpha is the strength of the tint out of 255. Pressed wins over hover, and a checked item
  // is stronger than an unchecked one in the same state. An unchecked item at rest gets 0, which
  // skips the blending.
  if (viewState.Checked)
    alpha = viewState.Pressed ? 128 : viewState.Hover ? 96 : 16;
  else
    alpha = viewState.Pressed ? 64 : viewState.Hover ? 32 : 0;
  const Integer w = r.Right - r.Left, h = r.Bottom - r.Top;
  // The size test keeps empty bitmaps from being created.
  if (alpha != 0 && w > 0 && h > 0) {
    // The pixels are copied out, blended in memory and copied back. At alpha 64 about a quarter of
    // the tint is mixed in, so the red of a white pixel goes from 255 to about 191.
    TOwned<TwkBitmap32> under(TwkBitmap32::CreateSize(w, h));
    BitBlt(under->Canvas()->Handle(), 0, 0, w, h, canvas->Handle(), r.Left, r.Top, SRCCOPY);
    TOwned<TwkBitmap32> overlay(TwkBitmap32::CreateSize(w, h));
    overlay->wkCanvas()->FillRect(overlay->ClientRect(), RGB(1, 40, 88));
    // The alpha has to be set after the fill, because GDI drawing does not keep a meaningful alpha
    // channel.
    overlay->SetAlphaChannel(alpha);
    overlay->AlphaBlend(under.get(), under->ClientRect(), false);
    BitBlt(canvas->Handle(), r.Left, r.Top, w, h, under->Canvas()->Handle(), 0, 0, SRCCOPY);
  }
  const TColor f = RGB(125, 162, 206);
  TColor frame = clNone;
  // Focus comes first and hides the colors of the other states. The frame does not depend on the
  // tint: a focused item that is otherwise at rest gets a frame and no tint, while an unfocused
  // one at rest keeps clNone and gets neither.
  if (viewState.Focused)
    frame = f;
  else if (viewState.Checked)
    frame = viewState.Pressed ? wkAdjustColorBrightness(f, -20)
            : viewState.Hover ? wkAdjustColorBrightness(f, 10)
                              : wkAdjustColorBrightness(f, 80);
  else if (viewState.Pressed)
    frame = wkAdjustColorBrightness(f, 20);
  else if (viewState.Hover)
    frame = RGB(184, 214, 251);
  if (frame != clNone) canvas->FrameRect(r, frame, 2);
}

void P::DrawGalleryItemImageFrame(TwkCanvas* canvas, const TRect& r) {
  canvas->FrameRect(r, GetGalleryItemImageFrameColor());
}

TColor P::GetColorGalleryGlyphFrameColor() { return RGB(230, 228, 226); }

void P::DrawColorGalleryItemSelection(TwkCanvas* canvas, const TRect& r, const TqmGalleryItemViewState& viewState) {
  if (!viewState.Checked && !viewState.Hover && !viewState.Pressed && !viewState.Focused) return;
  // Checked wins over pressed, and the last color serves hover and focus. Unlike
  // DrawGalleryItemSelection this leaves the inside alone, so the color being shown is not
  // altered.
  canvas->FrameRect(r, viewState.Checked   ? RGB(239, 72, 16)
                       : viewState.Pressed ? RGB(239, 34, 0)
                                           : RGB(242, 148, 54));
  // A lighter second frame, one pixel inside the first.
  canvas->FrameRect(InflatedBy(r, 1), RGB(255, 226, 148));
}

// --- bevels

TSize P::GetBevelMinimalShapeSize(TqmBevelShape) { return TSize{2, 2}; }

void P::GetBevelShapeColors(TColor& color1, TColor& color2) {
  color1 = clBtnShadow;
  color2 = clBtnHighlight;
}

// With no second color this is a plain frame. The box style draws one frame with its sides in two
// colors; the other style draws two whole frames, which look like a groove or a ridge.
void P::DrawBevelFrame(TwkCanvas* canvas, const TRect& r, TColor color1, TColor color2, bool boxStyle) {
  if (color2 == clNone) {
    canvas->FrameRect(r, color1);
  } else if (boxStyle) {
    canvas->DrawComplexFrame(r, color1, color2);
  } else {
    // The frames are one pixel apart and color1 has to be drawn last, since it wins where they
    // cross. For a 10 by 10 rectangle color2 spans 1 to 10 and color1 spans 0 to 9.
    canvas->FrameRect(TRect{r.Left + 1, r.Top + 1, r.Right, r.Bottom}, color2);
    canvas->FrameRect(TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}, color1);
  }
}

// A single color fills the whole strip. With two colors, one goes on each long side and the short
// ends stay open.
void P::DrawBevelLine(TwkCanvas* canvas, const TRect& r, TColor color1, TColor color2, bool isVertical) {
  if (color2 == clNone)
    canvas->FillRect(r, color1);
  else
    canvas->DrawComplexFrame(r, color1, color2, isVertical ? TwkBorders{bLeft, bRight} : TwkBorders{bTop, bBottom});
}

void P::DrawBevelShape(TwkCanvas* canvas, const TRect& r, TqmBevelShape shape, TqmBevelStyle style) {
  const TSize size = GetBevelMinimalShapeSize(shape);
  TColor c1, c2;
  GetBevelShapeColors(c1, c2);
  // Raised and lowered shapes differ just in which color comes first.
  if (style == qmbsRaised) std::swap(c1, c2);
  // The drawing methods test color2 alone for clNone, so a lone real color has to end up in c1.
  // This runs after the swap above, which may have moved it to c2.
  if (c1 == clNone) std::swap(c1, c2);
  TRect line = r;
  switch (shape) {
    case qmbsNone: break;
    case qmbsBox:
    case qmbsFrame: DrawBevelFrame(canvas, r, c1, c2, shape == qmbsBox); break;
    // The edge shapes cut a strip of the minimal size, two pixels here, from their side of the
    // rectangle, which gives each color one pixel.
    case qmbsLineTop: line.Bottom = line.Top + size.cy; DrawBevelLine(canvas, line, c1, c2, false); break;
    case qmbsLineBottom: line.Top = line.Bottom - size.cy; DrawBevelLine(canvas, line, c1, c2, false); break;
    case qmbsLineLeft: line.Right = line.Left + size.cx; DrawBevelLine(canvas, line, c1, c2, true); break;
    case qmbsLineRight: line.Left = line.Right - size.cx; DrawBevelLine(canvas, line, c1, c2, true); break;
    // Centered horizontally means a vertical line in the middle. For a width of 11 the strip runs
    // from column 4 to 6.
    case qmbsLineCenteredHorz:
      line.Left = (r.Left + r.Right - size.cx) / 2;
      line.Right = line.Left + size.cx;
      DrawBevelLine(canvas, line, c1, c2, true);
      break;
    // The counterpart of the case above: a horizontal line halfway down.
    case qmbsLineCenteredVert:
      line.Top = (r.Top + r.Bottom - size.cy) / 2;
      line.Bottom = line.Top + size.cy;
      DrawBevelLine(canvas, line, c1, c2, false);
      break;
  }
}

}  // namespace kit
