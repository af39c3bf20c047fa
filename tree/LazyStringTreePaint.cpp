// The string tree's painting and measuring: a cell's normal and static
// text, shortening with an ellipsis, the text's extent, the width a node
// needs, cells that span empty neighbours, the height of a multi-line node
// and the text rectangle the editor and the tooltip use.
#include <algorithm>
#include <climits>

#include "platform/rtl/ScopeGuard.h"
#include "tree/LazyStringTree.h"

namespace tree {

// Measures and draws cell text with GDI. PaintNodeContent reads a cell's text and passes it to
// PaintNormalText, then to PaintStaticText when static text is shown. DoMeasureCellWidth follows
// the same order as painting, base font first and the OnPaintText handler second, so that a
// measured width fits what is drawn later. FFontChanged ties the handler to the measuring: it is
// cleared before the handler runs and read right after. PaintNormalText may rewrite NodeWidth in
// the paint info, and PaintStaticText takes its offset from it, so the two must run in that order.
UINT AlignmentTextFlag(TAlignment alignment) {
  switch (alignment) {
    case taRightJustify:
      return DT_RIGHT;
    case taCenter:
      return DT_CENTER;
    default:
      return DT_LEFT;
  }
}

namespace {

// GDI takes the length as an int, so a longer text is cut at INT_MAX instead of turning negative
// in the cast.
int TextCount(const String& text) { return static_cast<int>(std::min<size_t>(text.size(), INT_MAX)); }

// Canvas.Font := font, unless the canvas font is that font already: every
// assignment makes a new font handle, which the font engine looks up anew,
// and cells are measured and painted by the million. A font that differs
// in its colour alone (a handler greys a cell) gets the colour, which is no
// part of the handle.
void AssignFont(TCanvas* canvas, TFont* font) {
  TFont* f = canvas->Font();
  const bool sameFace = f->Height() == font->Height() && f->PixelsPerInch() == font->PixelsPerInch() &&
                        f->Style() == font->Style() && f->Pitch() == font->Pitch() &&
                        f->Charset() == font->Charset() && f->Orientation() == font->Orientation() &&
                        f->Quality() == font->Quality() && f->Name() == font->Name();
  if (!sameFace) f->Assign(font);
  else if (f->Color() != font->Color()) f->SetColor(font->Color());
}

}  // namespace

// ---------------------------------------------------------------------------
// Measuring

Integer TCustomLazyStringTree::DoMeasureCellWidth(TCanvas* canvas, PLazyNode node, TColumnIndex column,
                                                  const String& text) {
  // The margin counts on both sides, also for an empty text: with a TextMargin() of 4 an empty
  // cell measures 8, and the canvas font is left alone.
  Integer result = 2 * TextMargin();
  if (text.empty()) return result;
  AssignFont(canvas, Font());
  // The handler runs before the extent is taken, since it may choose a bold or larger font that
  // needs more room.
  DoPaintText(node, canvas, column, ttNormal);
  return result + DoMeasureTextExtent(canvas, node, column, text).cx;
}

// GetTextExtentPoint32W ignores line breaks, so its width is that of all lines laid end to end.
// For a multi-line node that width serves as the limit for DrawTextW, which breaks the lines and
// narrows the rectangle to the widest one: lines of 50 and 80 give a limit of about 130 and a
// result of 80. The height stays that of the first measurement.
TSize TCustomLazyStringTree::DoMeasureTextExtent(TCanvas* canvas, PLazyNode node, TColumnIndex column,
                                                 const String& text) {
  HDC dc = canvas->Handle();
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), TextCount(text), &size);
  if (node && node->States.Contains(vsMultiline)) {
    RECT r{0, 0, size.cx, INT_MAX};
    UINT format = AlignmentTextFlag(Alignment()) | DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL |
                  DT_END_ELLIPSIS;
    if (UseRightToLeftReading()) format |= DT_RTLREADING;
    DrawTextW(dc, text.c_str(), TextCount(text), &r, format);
    size.cx = r.right - r.left;
  }
  // Each handler receives the measured value by reference and may replace it. The node can be null
  // here, and is then handed on as null.
  Integer width = size.cx, height = size.cy;
  if (OnMeasureTextWidth) OnMeasureTextWidth(this, canvas, node, column, text, width);
  if (OnMeasureTextHeight) OnMeasureTextHeight(this, canvas, node, column, text, height);
  return TSize{width, height};
}

TColumnIndex TCustomLazyStringTree::NextCellStartColumn(TLTPaintInfo& paintInfo, TColumnIndex& nextNonEmpty) {
  // Spanning is worked out here for left-to-right cells under a header with columns; other cases
  // go to the base class.
  if (!TreeOptions()->AutoOptions().Contains(toAutoSpanColumns) || !Header()->UseColumns() ||
      paintInfo.BidiMode != bdLeftToRight)
    return inherited::NextCellStartColumn(paintInfo, nextNonEmpty);
  TLazyTreeColumns* columns = Header()->Columns();
  TColumnIndex next = columns->GetNextVisibleColumn(paintInfo.Column);
  // Widens the cell over its empty neighbours until a filled, right-to-left or missing column
  // stops the walk. With columns of 100, 60 and 80, the second one empty, the first cell grows by
  // 60 and the third column is returned as the next to paint.
  while (next >= 0 && DoGetCellIsEmpty(paintInfo.Node, next) && columns->Items(next)->BiDiMode() == bdLeftToRight) {
    paintInfo.CellRect.Right += columns->Items(next)->Width();
    next = columns->GetNextVisibleColumn(next);
  }
  nextNonEmpty = next >= 0 ? next : ColumnInvalid;
  return nextNonEmpty;
}

// Lays the text out at the width the cell offers and returns the height this takes; DT_CALCRECT
// keeps DrawTextW from drawing. An empty s stands for the node's own text. The canvas font is used
// as it is, so the caller must have selected the right one.
Integer TCustomLazyStringTree::ComputeNodeHeight(TCanvas* canvas, PLazyNode node, TColumnIndex column, String s) {
  if (s.empty()) s = GetText(node, column);
  UINT format = DT_TOP | DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK;
  TLazyTreeColumns* columns = Header()->Columns();
  const bool realColumn = column >= 0 && columns->IsValidColumn(column);
  const TBiDiMode bidi = realColumn ? columns->Items(column)->BiDiMode() : BiDiMode();
  if (bidi != bdLeftToRight) format |= DT_RTLREADING | DT_RIGHT;
  TRect r{0, 0, 0, 0};
  if (!realColumn) {
    r.Right = ClientWidth();
  } else {
    r.Right = columns->Items(column)->Width() - TextMargin();
    // The left edge collects margins and indentation, the right edge loses the text margin. For a
    // width of 200, both margins 4, an indent of 18 and two levels, the text runs from 8 + 36 = 44
    // to 196, which leaves 152 for wrapping.
    r.Left = TextMargin() + Margin();
    if (column == Header()->MainColumn()) {
      Integer levels = 1;
      // With toFixedIndent one level counts however deep the node is; otherwise each entry of the
      // line image is one level.
      if (!TreeOptions()->PaintOptions().Contains(toFixedIndent)) {
        TLineImage lineImage;
        BuildLineImage(node, lineImage);
        levels = static_cast<Integer>(lineImage.size());
      }
      r.Left += static_cast<Integer>(Indent()) * levels;
    }
    // Over the empty cells the text would span when painted.
    if (TreeOptions()->AutoOptions().Contains(toAutoSpanColumns) && bidi == bdLeftToRight) {
      // The stop conditions match those in NextCellStartColumn. If they drift apart, the height is
      // computed for another width than the one painted.
      for (TColumnIndex next = columns->GetNextVisibleColumn(column);
           next >= 0 && DoGetCellIsEmpty(node, next) && columns->Items(next)->BiDiMode() == bdLeftToRight;
           next = columns->GetNextVisibleColumn(next))
        r.Right += columns->Items(next)->Width();
    }
  }
  RECT rr = ToRECT(r);
  DrawTextW(canvas->Handle(), s.c_str(), TextCount(s), &rr, format);
  return rr.bottom - rr.top;
}

// ---------------------------------------------------------------------------
// Painting

bool TCustomLazyStringTree::CellShowsSelectionText(PLazyNode node) const {
  // The last drop mode is not kept before drag and drop exists: a drop
  // target shows the selection colour when it is selected.
  if (node == DropTargetNode()) return node->States.Contains(vsSelected);
  // A selected cell in an unfocused tree keeps its ordinary text colour, except in popup mode,
  // which counts as focused here.
  return node->States.Contains(vsSelected) &&
         (const_cast<TCustomLazyStringTree*>(this)->Focused() ||
          TreeOptions()->PaintOptions().Contains(toPopupMode));
}

// Starts from the tree's font and then adds colours in rising priority, so a cell both hot and
// selected keeps the underline but ends in the selection colour. It has to run before DoPaintText,
// or it would wipe out what the handler set.
void TCustomLazyStringTree::ApplyTextFont(const TLTPaintInfo& paintInfo, bool forStatic) {
  TCanvas* canvas = paintInfo.Canvas;
  PLazyNode node = paintInfo.Node;
  AssignFont(canvas, Font());
  const bool explorer = TreeStates().Contains(tsUseExplorerTheme);
  const bool fullRow = TreeOptions()->SelectionOptions().Contains(toFullRowSelect);
  // Static text takes no hot style, and the selection colour only when the whole row is selected.
  if (forStatic) {
    if (fullRow && CellShowsSelectionText(node)) canvas->Font()->SetColor(Colors()->SelectionTextColor());
    return;
  }
  if (TreeOptions()->PaintOptions().Contains(toHotTrack) && node == HotNode() && !explorer) {
    canvas->Font()->SetStyle(canvas->Font()->Style() + fsUnderline);
    canvas->Font()->SetColor(Colors()->HotColor());
  }
  if (paintInfo.PaintOptions.Contains(poDrawSelection) && (paintInfo.Column == FocusedColumn() || fullRow) &&
      !explorer && CellShowsSelectionText(node))
    canvas->Font()->SetColor(Colors()->SelectionTextColor());
}

void TCustomLazyStringTree::PaintNodeContent(TLTPaintInfo& paintInfo) {
  TCanvas* canvas = paintInfo.Canvas;
  PLazyNode node = paintInfo.Node;
  // The redirection must be in place before PaintNormalText calls the handler and looks at
  // FFontChanged. The guard restores it on every way out, also when a handler throws.
  RedirectFontChange(canvas);
  const TScopeExit restore([this, canvas] { RestoreFontChange(canvas); });
  const String text = GetText(node, paintInfo.Column);
  if (!text.empty()) PaintNormalText(paintInfo, text);
  // Static text is placed NodeWidth away from the edge where the normal text starts. A centred or
  // multi-line text does not fit that sum, so it gets none.
  if (paintInfo.Alignment != taCenter && !node->States.Contains(vsMultiline) &&
      GetOptions()->StringOptions().Contains(toShowStaticText)) {
    String staticText;
    DoGetText(node, paintInfo.Column, ttStatic, staticText);
    if (!staticText.empty()) PaintStaticText(paintInfo, staticText);
  }
}

void TCustomLazyStringTree::PaintNormalText(TLTPaintInfo& paintInfo, String text) {
  TCanvas* canvas = paintInfo.Canvas;
  PLazyNode node = paintInfo.Node;
  ApplyTextFont(paintInfo, false);
  TRect r = paintInfo.ContentRect;
  r.Left += TextMargin();
  r.Right -= TextMargin();
  // Cleared before the handler runs, so that an ETO_OPAQUE found further down was set by the
  // handler and asks for an opaque background.
  canvas->SetTextFlags(0);
  const bool disabled = node->States.Contains(vsDisabled) || !Enabled();
  const UINT rtl = paintInfo.BidiMode != bdLeftToRight ? DT_RTLREADING : 0;
  UINT format = 0;
  if (node->States.Contains(vsMultiline)) {
    DoPaintText(node, canvas, paintInfo.Column, ttNormal);
    // Set after the handler, so the disabled colour wins over the handler's.
    if (disabled) canvas->Font()->SetColor(Colors()->DisabledColor());
    format = MultiLineTextFlags | AlignmentTextFlag(paintInfo.Alignment) | rtl;
  } else {
    // Cleared only after ApplyTextFont, whose own font changes must not pass for the handler's.
    FFontChanged = false;
    DoPaintText(node, canvas, paintInfo.Column, ttNormal);
    Integer ellipsisWidth = FEllipsisWidth;
    if (FFontChanged) {
      // The handler's font has other widths: measure again.
      ellipsisWidth = 0;
      paintInfo.NodeWidth = canvas->TextWidth(text) + 2 * TextMargin();
    }
    if (disabled) canvas->Font()->SetColor(Colors()->DisabledColor());
    format = SingleLineTextFlags | rtl;
    const Integer available = r.Right - r.Left;
    // NodeWidth includes both margins, the available width does not. With a NodeWidth of 108,
    // margins of 4 and a content width of 90, the text needs 100 but has 82 and is shortened.
    // Without a real column the text is left whole.
    if (paintInfo.Column >= 0 && available < paintInfo.NodeWidth - 2 * TextMargin()) {
      text = DoShortenCellText(canvas, node, paintInfo.Column, text, available, ellipsisWidth);
      // A shortened text about fills the cell, so a centred one is simply drawn from the left.
      format |= paintInfo.Alignment == taRightJustify ? DT_RIGHT : DT_LEFT;
    } else {
      format |= AlignmentTextFlag(paintInfo.Alignment);
    }
  }
  SetBkMode(canvas->Handle(), (canvas->TextFlags() & ETO_OPAQUE) ? OPAQUE : TRANSPARENT);
  DoDrawCellText(paintInfo, text, r, format);
}

void TCustomLazyStringTree::PaintStaticText(const TLTPaintInfo& paintInfo, const String& text) {
  TCanvas* canvas = paintInfo.Canvas;
  PLazyNode node = paintInfo.Node;
  // Brings back the tree's font, so nothing the handler chose for the normal text carries over to
  // the static text.
  ApplyTextFont(paintInfo, true);
  canvas->SetTextFlags(0);
  DoPaintText(node, canvas, paintInfo.Column, ttStatic);
  if (node->States.Contains(vsDisabled) || !Enabled()) canvas->Font()->SetColor(Colors()->DisabledColor());
  TRect r = paintInfo.ContentRect;
  // The static text follows the normal text on its open side. With a left edge of 20, a NodeWidth
  // of 108 and a margin of 4 it starts at 132; for right alignment the right edge moves in by the
  // same amount.
  if (paintInfo.Alignment == taRightJustify) r.Right -= paintInfo.NodeWidth + TextMargin();
  else r.Left += paintInfo.NodeWidth + TextMargin();
  SetBkMode(canvas->Handle(), (canvas->TextFlags() & ETO_OPAQUE) ? OPAQUE : TRANSPARENT);
  RECT rr = ToRECT(r);
  DrawTextW(canvas->Handle(), text.c_str(), TextCount(text), &rr, SingleLineTextFlags);
}

void TCustomLazyStringTree::DoPaintText(PLazyNode node, TCanvas* canvas, TColumnIndex column,
                                        TVSTTextType textType) {
  if (OnPaintText) OnPaintText(this, canvas, node, column, textType);
}

String TCustomLazyStringTree::DoShortenCellText(TCanvas* canvas, PLazyNode node, TColumnIndex column,
                                                const String& s, Integer width, Integer ellipsisWidth) {
  String result;
  bool done = false;
  // The handler's result counts only if it also sets done; otherwise the default shortening
  // overwrites it.
  if (OnShortenString) OnShortenString(this, canvas, node, column, s, width, result, done);
  if (!done) result = ShortenTextWithEllipsis(canvas->Handle(), s, width, ellipsisWidth);
  return result;
}

void TCustomLazyStringTree::DoDrawCellText(TLTPaintInfo& paintInfo, const String& text, TRect cellRect,
                                           UINT drawFormat) {
  bool defaultDraw = true;
  // A handler that clears defaultDraw has drawn the text itself, and nothing more is drawn.
  if (OnDrawText) OnDrawText(this, paintInfo.Canvas, paintInfo.Node, paintInfo.Column, text, cellRect, defaultDraw);
  if (!defaultDraw) return;
  RECT r = ToRECT(cellRect);
  DrawTextW(paintInfo.Canvas->Handle(), text.c_str(), TextCount(text), &r, drawFormat);
}

// ---------------------------------------------------------------------------
// The editor's and the tooltip's text rectangle

void TCustomLazyStringTree::GetTextInfo(PLazyNode node, TColumnIndex column, TFont* aFont, TRect& r, String& text) {
  inherited::GetTextInfo(node, column, aFont, r, text);
  TCanvas* canvas = Canvas();
  // The handler starts from the caller's font. The flag is cleared after this assignment, so it
  // reports the handler's change alone.
  canvas->Font()->Assign(aFont);
  FFontChanged = false;
  RedirectFontChange(canvas);
  Integer textHeight = FTextHeight;
  {
    const TScopeExit restore([this, canvas] { RestoreFontChange(canvas); });
    DoPaintText(node, canvas, column, ttNormal);
    if (FFontChanged) {
      // Hands the handler's font back to the caller and takes its height, while the canvas still
      // holds that font.
      aFont->Assign(canvas->Font());
      TEXTMETRICW metrics{};
      GetTextMetricsW(canvas->Handle(), &metrics);
      textHeight = metrics.tmHeight;
    }
  }
  text = GetText(node, column);
  r = GetDisplayRect(node, column, true, !node->States.Contains(vsMultiline), true);
  // The grid line takes the lowest pixel row of the cell.
  if (TreeOptions()->PaintOptions().Contains(toShowHorzGridLines)) --r.Bottom;
  // Spreads the difference between text and cell height over both edges. A cell from 0 to 18 with
  // a text height of 22 gives 2 and becomes -2 to 20; a smaller text gives a negative value and
  // shrinks the rectangle around its middle.
  const Integer grow = (r.Top + textHeight - r.Bottom) / 2;
  r.Top -= grow;
  r.Bottom += grow;
}

}  // namespace tree
