// The header's painting: the off-screen bitmap, the cells' frames, glyphs,
// captions, sort glyphs and drop marks, and the layout of a cell. Only the
// classic look is drawn: the platform reports no visual themes.
#include <algorithm>

#include "platform/vcl/ImgList.h"
#include "tree/LazyTreeHeader.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {

// The utility images the header draws from.
constexpr Integer LeftDropMarkImage = 0;
constexpr Integer RightDropMarkImage = 1;
constexpr Integer DescendingSortImage = 2;
constexpr Integer AscendingSortImage = 3;

TSize TextSize(HDC dc, const String& s) {
  SIZE size{};
  GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &size);
  return TSize{size.cx, size.cy};
}

// The height (and width) wrapped text takes in `width`.
TSize WrappedSize(HDC dc, const String& s, Integer width, UINT drawFormat) {
  RECT r{0, 0, width, 0};
  DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &r, (drawFormat & ~DT_SINGLELINE) | DT_WORDBREAK | DT_CALCRECT);
  return TSize{r.right - r.left, r.bottom - r.top};
}

// The edge kinds and border flags of a cell for each header style.
struct TFrameStyle {
  UINT Edge;
  UINT Flags;
};

struct TFrameStyles {
  TFrameStyle Normal;
  TFrameStyle Pressed;
  TFrameStyle Hot;
  bool HasHot;
};

TFrameStyles FrameStylesFor(TLTHeaderStyle style) {
  switch (style) {
    case hsFlatButtons:
      return {{BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_ADJUST},
              {BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE | BF_ADJUST},
              {0, 0},
              false};
    case hsPlates:
      return {{BDR_RAISEDINNER, BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST},
              {BDR_SUNKENOUTER, BF_RECT | BF_MIDDLE | BF_ADJUST},
              {BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_ADJUST},
              true};
    case hsThickButtons:
    default:
      return {{EDGE_RAISED, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_SOFT | BF_ADJUST},
              {EDGE_RAISED, BF_LEFT | BF_TOP | BF_BOTTOM | BF_MIDDLE | BF_SOFT | BF_ADJUST | BF_RIGHT | BF_FLAT},
              {0, 0},
              false};
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The layout of one cell

void TLazyTreeColumn::ComputeHeaderLayout(HDC dc, const TRect& client, bool useHeaderGlyph, bool useSortGlyph,
                                          TPoint& headerGlyphPos, TPoint& sortGlyphPos, TSize& sortGlyphSize,
                                          TRect& textBounds, UINT drawFormat) {
  TLTHeader* header = Owner()->Header();
  TBaseLazyTree* tree = Tree();
  if (FText.empty() && !useHeaderGlyph && !useSortGlyph) return;
  const Integer w = client.Right - client.Left, h = client.Bottom - client.Top;
  const bool rtl = UseRightToLeftReading();
  TAlignment alignment = CaptionAlignment();
  if (rtl && alignment != taCenter) alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;

  TSize glyph{0, 0};
  if (useHeaderGlyph) {
    if (FCheckBox) {
      if (TCustomImageList* checks = tree->CheckImagesForKind(tree->CheckImageKind()))
        glyph = TSize{checks->Width(), checks->Height()};
    } else if (header->Images()) {
      glyph = TSize{header->Images()->Width(), header->Images()->Height()};
    }
  }
  sortGlyphSize = TSize{0, 0};
  if (useSortGlyph) sortGlyphSize = TSize{UtilityImages()->Width(), UtilityImages()->Height()};
  sortGlyphPos = TPoint{0, (h - sortGlyphSize.cy) / 2};

  TSize text{0, 0};
  Integer textSpacing = 0;
  const bool wrap = FOptions.Contains(coWrapCaption);
  if (!FText.empty()) {
    textSpacing = FSpacing;
    if (wrap) {
      if (FCaptionText.empty()) FCaptionText = FText;
      text = TSize{w, WrappedSize(dc, FCaptionText, w, drawFormat).cy};
    } else {
      FCaptionText = FText;
      text = TextSize(dc, FText);
      text.cx += 2;
    }
  }
  textBounds = Rect(0, 0, text.cx, text.cy);
  TPoint glyphPos{0, 0};
  Integer textX = 0, textY = 0;
  const bool glyphBeside = !useHeaderGlyph || FLayout == blGlyphLeft || FLayout == blGlyphRight;
  // The gap between glyph and caption counts only when both are there.
  const Integer gap = useHeaderGlyph ? textSpacing : 0;

  if (FText.empty() && !useHeaderGlyph) {
    // A lone sort glyph sits in the middle of the cell.
    sortGlyphPos.X = (w - sortGlyphSize.cx) / 2;
  } else {
    if (glyphBeside) {
      glyphPos.Y = (h - glyph.cy) / 2;
      textY = std::max(-5, (h - text.cy) / 2);
    } else if (FLayout == blGlyphTop) {
      glyphPos.Y = (h - glyph.cy - text.cy - gap) / 2;
      textY = glyphPos.Y + glyph.cy + gap;
    } else {
      textY = (h - glyph.cy - text.cy - gap) / 2;
      glyphPos.Y = textY + text.cy + gap;
    }
    if (alignment == taLeftJustify) {
      Integer pos = FMargin;
      if (rtl && useSortGlyph) {
        sortGlyphPos.X = FMargin;
        pos += sortGlyphSize.cx + FSpacing;
      }
      if (glyphBeside) {
        if (useHeaderGlyph && FLayout == blGlyphLeft) {
          glyphPos.X = pos;
          pos += glyph.cx + FSpacing;
        }
        textX = pos;
        pos += text.cx + textSpacing;
        if (useHeaderGlyph && FLayout == blGlyphRight) {
          glyphPos.X = pos;
          pos += glyph.cx + FSpacing;
        }
      } else {
        textX = pos;
        glyphPos.X = std::max(pos, (w - glyph.cx) / 2);
        pos = std::max(glyphPos.X + glyph.cx + FSpacing, textX + text.cx + textSpacing);
      }
      if (!rtl) sortGlyphPos.X = pos;
    } else if (alignment == taRightJustify) {
      Integer pos = w - FMargin;
      if (!rtl && useSortGlyph) {
        sortGlyphPos.X = pos - sortGlyphSize.cx;
        pos = sortGlyphPos.X - FSpacing;
      }
      if (glyphBeside) {
        if (useHeaderGlyph && FLayout == blGlyphRight) {
          glyphPos.X = pos - glyph.cx;
          pos = glyphPos.X - FSpacing;
        }
        textX = pos - text.cx;
        pos -= text.cx + textSpacing;
        if (useHeaderGlyph && FLayout == blGlyphLeft) {
          glyphPos.X = pos - glyph.cx;
          pos = glyphPos.X - FSpacing;
        }
      } else {
        textX = pos - text.cx;
        glyphPos.X = (w - glyph.cx) / 2;
        if (glyphPos.X + glyph.cx > pos - FSpacing) glyphPos.X = pos - glyph.cx - FSpacing;
        pos = std::min(textX - textSpacing, glyphPos.X - FSpacing);
      }
      if (rtl) sortGlyphPos.X = pos - sortGlyphSize.cx;
    } else {
      if (glyphBeside) {
        Integer start = (w - (glyph.cx + gap + text.cx)) / 2;
        if (useHeaderGlyph && FLayout == blGlyphRight) {
          textX = start;
          glyphPos.X = start + gap + text.cx;
        } else {
          glyphPos.X = start;
          start += gap + glyph.cx;
          textX = start;
        }
      } else {
        glyphPos.X = (w - glyph.cx) / 2;
        textX = (w - text.cx) / 2;
        if (useSortGlyph) {
          glyphPos.X -= sortGlyphSize.cx / 2;
          textX -= sortGlyphSize.cx / 2;
        }
      }
      const Integer left = useHeaderGlyph ? std::min(glyphPos.X, textX) : textX;
      const Integer right = useHeaderGlyph ? std::max(glyphPos.X + glyph.cx, textX + text.cx) : textX + text.cx;
      sortGlyphPos.X = rtl ? left - FSpacing - sortGlyphSize.cx : right + FSpacing;
    }
  }

  // Keep everything inside the margins, the sort glyph first.
  Integer right = w - FMargin, left = FMargin;
  if (useSortGlyph) {
    if (!rtl) {
      if (sortGlyphPos.X + sortGlyphSize.cx > right) sortGlyphPos.X = right - sortGlyphSize.cx;
      right = sortGlyphPos.X - FSpacing;
    }
    sortGlyphPos.X = std::max(sortGlyphPos.X, FMargin);
    if (rtl) left = sortGlyphPos.X + sortGlyphSize.cx + FSpacing;
  }
  if (useHeaderGlyph) {
    if (glyphPos.X + glyph.cx > right) glyphPos.X = right - glyph.cx;
    if (FLayout == blGlyphRight) right = std::min(right, glyphPos.X - FSpacing);
    if (glyphPos.X < left) glyphPos.X = left;
    if (FLayout == blGlyphLeft) left = std::max(left, glyphPos.X + glyph.cx + FSpacing);
    // A check box in the main column's cell lines up with the node check
    // boxes below it.
    if (FCheckBox && Index() == header->MainColumn())
      glyphPos.X -= tree->TreeOptions()->PaintOptions().Contains(toShowRoot) ? 4 : 2;
  }

  textX = std::max(textX, left);
  textBounds = Rect(textX, textY, std::min(textX + text.cx, right), textY + text.cy);
  if (wrap && !FText.empty()) {
    FCaptionText = WrapTextToWidth(dc, FText, textBounds, drawFormat, rtl);
    const TSize wrapped = WrappedSize(dc, FCaptionText, textBounds.Right - textBounds.Left, drawFormat);
    textBounds.Bottom = textBounds.Top + wrapped.cy;
  }

  headerGlyphPos = TPoint{glyphPos.X + client.Left, glyphPos.Y + client.Top};
  sortGlyphPos = TPoint{sortGlyphPos.X + client.Left, sortGlyphPos.Y + client.Top};
  textBounds.Offset(client.Left, client.Top);
}

// ---------------------------------------------------------------------------
// The caption

void TLazyTreeColumns::DrawButtonText(HDC dc, const String& caption, TRect bounds, bool enabled, bool hot,
                                      UINT drawFormat, bool wrapCaption) {
  String text = caption;
  if (!wrapCaption && TextSize(dc, text).cx > bounds.Right - bounds.Left)
    text = ShortenTextWithEllipsis(dc, text, bounds.Right - bounds.Left);
  if (wrapCaption) drawFormat = (drawFormat & ~DT_SINGLELINE) | DT_WORDBREAK;
  SetBkMode(dc, TRANSPARENT);
  auto draw = [&](const TRect& r) {
    RECT rr{r.Left, r.Top, r.Right, r.Bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rr, drawFormat);
  };
  if (enabled) {
    const TColor color = hot ? Tree()->Colors()->HeaderHotColor() : FHeader->Font()->Color();
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(color)));
    draw(bounds);
    return;
  }
  // A disabled caption is embossed: a light copy one pixel down and right
  // under the shadow-coloured text.
  TRect shifted = bounds;
  shifted.Offset(1, 1);
  SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clBtnHighlight)));
  draw(shifted);
  SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
  draw(bounds);
}

// ---------------------------------------------------------------------------
// The whole header

void TLazyTreeColumns::PaintHeader(HDC dc, const TRect& r, Integer hOffset) {
  TBaseLazyTree* tree = Tree();
  const TRect headerRect = tree->HeaderRect();
  const Integer width = r.Right - r.Left, height = r.Bottom - r.Top;
  FHeaderBitmap->SetSize(std::max(width, headerRect.Right), headerRect.Bottom);
  const Integer fixed = GetVisibleFixedWidth();
  const Integer rtlOffset = tree->UseRightToLeftAlignment() ? tree->GetRightToLeftShift(false) : 0;
  TCanvas* canvas = FHeaderBitmap->Canvas();
  auto paintFixed = [&] {
    if (fixed >= 1) PaintHeader(canvas, Rect(0, 0, std::min(r.Right, fixed), height), TPoint{r.Left, r.Top});
  };
  // The fixed columns stay where they are while the others scroll: they
  // are painted over the scrolled part, or under it in right-to-left mode.
  if (rtlOffset == 0) paintFixed();
  PaintHeader(canvas, Rect(fixed - hOffset, 0, r.Right + fixed - hOffset, height), TPoint{r.Left + fixed, r.Top},
              rtlOffset);
  if (rtlOffset != 0) paintFixed();
  BitBlt(dc, r.Left, r.Top, width, height, canvas->Handle(), r.Left, r.Top, SRCCOPY);
}

void TLazyTreeColumns::PaintHeader(TCanvas* targetCanvas, TRect r, const TPoint& target, Integer rtlOffset) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  TBaseLazyTree* tree = Tree();
  const bool designing = tree->ComponentState().Contains(csDesigning);
  const bool ownerDraw = FHeader->Options().Contains(hoOwnerDraw) && !designing;
  const bool advanced = ownerDraw && tree->OnAdvancedHeaderDraw && tree->OnHeaderDrawQueryElements;
  const bool simple = ownerDraw && tree->OnHeaderDraw && !advanced;
  TLTHeaderPaintInfo info;
  info.TargetCanvas = targetCanvas;
  targetCanvas->Font()->Assign(FHeader->Font());

  THeaderPaintElements elements;
  if (advanced) {
    info.PaintRectangle = r;
    info.Column = nullptr;
    tree->DoHeaderDrawQueryElements(info, elements);
  }
  const Integer width = r.Right - r.Left;
  const TRect background = Rect(target.X, target.Y, target.X + width, target.Y + FHeader->Height());
  if (elements.Contains(hpeBackground)) {
    info.PaintRectangle = background;
    tree->DoAdvancedHeaderDraw(info, {hpeBackground});
  } else {
    targetCanvas->Brush()->SetColor(FHeader->Background());
    targetCanvas->FillRect(background);
  }

  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, TotalWidth());
  r.Bottom = std::min(r.Bottom, FHeader->Height());
  TColumnIndex run = ColumnFromPosition(TPoint{r.Left + rtlOffset, 0}, false);
  while (run >= 0) {
    TLazyTreeColumn* c = Items(run);
    const Integer left = c->FLeft + target.X + rtlOffset - r.Left;
    if (left >= target.X + width) break;
    const TRect cell = Rect(left, target.Y, left + c->FWidth, target.Y + r.Bottom - r.Top);
    {
      HDC dc = targetCanvas->Handle();
      DCStateSaver clip(dc);
      IntersectClipRect(dc, std::max(cell.Left, target.X), cell.Top, std::min(cell.Right, target.X + width),
                        cell.Bottom);
      PaintCell(targetCanvas, c, cell, info, advanced, simple);
    }
    run = GetNextVisibleColumn(run);
  }
}

void TLazyTreeColumns::PaintCell(TCanvas* canvas, TLazyTreeColumn* c, const TRect& cell, TLTHeaderPaintInfo& info,
                                 bool advanced, bool simple) {
  TBaseLazyTree* tree = Tree();
  const TColumnIndex index = c->Index();
  const TLTColumnOptions o = c->FOptions;
  const TLTHeaderOptions ho = FHeader->Options();
  info.Column = c;
  info.PaintRectangle = cell;
  info.IsHoverIndex = index == FHoverIndex && ho.Contains(hoHotTrack) && o.Contains(coEnabled);
  info.IsDownIndex = index == FDownIndex && !FCheckBoxHit;
  info.DropMark = dmmNone;
  if (o.Contains(coShowDropMark) && index == FDropTarget && index != FDragIndex)
    info.DropMark = FDropBefore ? dmmLeft : dmmRight;
  info.IsEnabled = o.Contains(coEnabled) && tree->Enabled();
  info.ShowHeaderGlyph =
      ho.Contains(hoShowImages) && ((FHeader->Images() && c->FImageIndex >= 0) || c->FCheckBox);
  info.ShowSortGlyph = index == FHeader->SortColumn() && ho.Contains(hoShowSortGlyphs);
  // The class library's controls have no bevels, so the last column has
  // its right border too.
  info.ShowRightBorder = true;
  const bool wrap = o.Contains(coWrapCaption);

  if (simple && c->FStyle == vsOwnerDraw) {
    tree->DoHeaderDraw(canvas, c, cell, info.IsHoverIndex, info.IsDownIndex, info.DropMark);
    return;
  }
  THeaderPaintElements elements;
  if (advanced) tree->DoHeaderDrawQueryElements(info, elements);

  HDC dc = canvas->Handle();
  if (elements.Contains(hpeBackground)) {
    tree->DoAdvancedHeaderDraw(info, {hpeBackground});
  } else {
    const TFrameStyles styles = FrameStylesFor(FHeader->Style());
    TFrameStyle frame = styles.Normal;
    if (info.IsDownIndex) frame = styles.Pressed;
    else if (styles.HasHot && info.IsHoverIndex && o.Contains(coAllowClick) && o.Contains(coEnabled))
      frame = styles.Hot;
    if (!info.IsDownIndex && info.ShowRightBorder) frame.Flags |= BF_RIGHT;
    RECT edge{cell.Left, cell.Top, cell.Right, cell.Bottom};
    DrawEdge(dc, &edge, frame.Edge, frame.Flags);
  }

  TRect content = cell;
  content.Inflate(-2, -2);
  UINT format = DT_SINGLELINE | DT_NOPREFIX;
  switch (c->CaptionAlignment()) {
    case taRightJustify: format |= DT_RIGHT; break;
    case taCenter: format |= DT_CENTER; break;
    default: format |= DT_LEFT; break;
  }
  if (c->UseRightToLeftReading()) format |= DT_RTLREADING;
  dc = canvas->Handle();
  TPoint glyphPos, sortPos;
  TSize sortSize{0, 0};
  TRect textRect;
  c->ComputeHeaderLayout(dc, content, info.ShowHeaderGlyph, info.ShowSortGlyph, glyphPos, sortPos, sortSize,
                         textRect, format);
  if (info.IsDownIndex) {
    // A pressed cell's content sinks by a pixel.
    glyphPos = TPoint{glyphPos.X + 1, glyphPos.Y + 1};
    sortPos = TPoint{sortPos.X + 1, sortPos.Y + 1};
    textRect.Offset(1, 1);
  }
  info.TextRectangle = textRect;
  info.GlyphPos = glyphPos;
  info.SortGlyphPos = sortPos;

  c->FHasImage = false;
  if (info.ShowHeaderGlyph && !elements.Contains(hpeHeaderGlyph)) {
    TCustomImageList* checks = c->FCheckBox ? tree->CheckImagesForKind(tree->CheckImageKind()) : nullptr;
    TCustomImageList* images = c->FCheckBox ? checks : FHeader->Images();
    const Integer glyphWidth = FHeader->Images() ? FHeader->Images()->Width() : checks ? checks->Width() : 0;
    if (images && (!info.ShowSortGlyph || c->UseRightToLeftReading() || sortPos.X >= glyphPos.X + glyphWidth)) {
      if (c->FCheckBox) {
        const Integer image = tree->GetCheckImage(nullptr, c->FCheckType, c->FCheckState, info.IsEnabled);
        images->Draw(canvas, glyphPos.X, glyphPos.Y, image);
      } else {
        images->Draw(canvas, glyphPos.X, glyphPos.Y, c->FImageIndex, info.IsEnabled);
      }
      c->FHasImage = true;
      c->FImageRect = Rect(glyphPos.X, glyphPos.Y, glyphPos.X + images->Width(), glyphPos.Y + images->Height());
    }
  }
  if (!c->FText.empty() && !elements.Contains(hpeText))
    DrawButtonText(canvas->Handle(), wrap ? c->FCaptionText : c->FText, textRect, info.IsEnabled,
                   info.IsHoverIndex && ho.Contains(hoHotTrack), format, wrap);
  if (info.ShowSortGlyph && !elements.Contains(hpeSortGlyph))
    UtilityImages()->Draw(canvas, sortPos.X, sortPos.Y,
                          FHeader->SortDirection() == sdAscending ? AscendingSortImage : DescendingSortImage);
  if (info.DropMark != dmmNone && !elements.Contains(hpeDropMark)) {
    const Integer y = (cell.Top + cell.Bottom - UtilityImages()->Height()) / 2;
    if (info.DropMark == dmmLeft) UtilityImages()->Draw(canvas, cell.Left, y, LeftDropMarkImage);
    else UtilityImages()->Draw(canvas, cell.Right - 16, y, RightDropMarkImage);
  }
  const THeaderPaintElements ownerParts = elements * THeaderPaintElements{hpeDropMark, hpeHeaderGlyph, hpeSortGlyph, hpeText};
  if (!ownerParts.Empty()) {
    DCStateSaver saved(canvas->Handle());
    tree->DoAdvancedHeaderDraw(info, ownerParts);
  }
}

}  // namespace tree
