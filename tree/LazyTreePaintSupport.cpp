// The small questions and drawings of painting a row: line images, image
// places, the next cell, the right-to-left shift, the rows' extent, the
// expand buttons, the line brush, vertical alignment, erasing, tree-line
// pieces, backgrounds, the paint record's first column and indent, and the
// toggle animation's scrolling step.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/rtl/Format.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"
#include "platform/win/WinUser.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {

// The 8x8 line patterns, a 16-bit word a row: a bit of 0 takes the text
// colour, a bit of 1 the background colour.
constexpr Word DottedPattern[8] = {0x0055, 0x00AA, 0x0055, 0x00AA, 0x0055, 0x00AA, 0x0055, 0x00AA};
constexpr Word SolidPattern[8] = {0, 0, 0, 0, 0, 0, 0, 0};

// Fills the logical rectangle `r` of `dc` as a fill with a brush whose
// pattern repeats every `period` rows (1 for a plain colour, at most 8 for
// the 8x8 line patterns) would: `fillRows` fills the first `period` rows of
// what is visible, and each row after them is copied from the row `period`
// above, which holds the same pixels. A fill pays its way row by row, a
// copy does not. False, with nothing filled, where the surface cannot be
// reached or the clip is more than one rectangle; the caller then fills
// all of `r` itself.
template <class F>
bool FillByRepeatedRows(HDC dc, const RECT& r, int period, F&& fillRows) {
  if (r.bottom - r.top <= period || GetMapMode(dc) != MM_TEXT) return false;
  TDCSurfaceView view;
  if (!GetDCSurfaceView(dc, &view) || view.BitCount != 32 || view.Clip.size() > 1) return false;
  if (view.Clip.empty()) return true;
  const RECT device{r.left + view.Offset.x, r.top + view.Offset.y, r.right + view.Offset.x, r.bottom + view.Offset.y};
  RECT shown{};
  if (!IntersectRect(&shown, &device, &view.Clip[0])) return true;
  fillRows(RECT{shown.left - view.Offset.x, shown.top - view.Offset.y, shown.right - view.Offset.x,
                std::min<LONG>(shown.bottom, shown.top + period) - view.Offset.y});
  auto* bits = static_cast<uint8_t*>(view.Bits);
  const size_t bytes = sizeof(uint32_t) * static_cast<size_t>(shown.right - shown.left);
  for (LONG y = shown.top + period; y < shown.bottom; ++y)
    std::memcpy(reinterpret_cast<uint32_t*>(bits + y * view.Pitch) + shown.left,
                reinterpret_cast<const uint32_t*>(bits + (y - period) * view.Pitch) + shown.left, bytes);
  return true;
}

// The canvas's fill of `r` with its brush, one row filled and copied down
// when the brush is a plain colour.
void FillCanvasRect(TCanvas* canvas, const TRect& r) {
  TBrush* brush = canvas->Brush();
  const RECT area{r.Left, r.Top, r.Right, r.Bottom};
  if (brush->Style() != bsSolid || brush->Bitmap() ||
      !FillByRepeatedRows(canvas->Handle(), area, 1, [canvas](const RECT& rows) {
        canvas->FillRect(TRect{rows.left, rows.top, rows.right, rows.bottom});
      }))
    canvas->FillRect(r);
}

// After how many rows an 8x8 line pattern repeats.
int PatternPeriod(const Word* rows) {
  for (int period : {1, 2, 4})
    if (std::equal(rows, rows + 8 - period, rows + period)) return period;
  return 8;
}

}  // namespace

// ---------------------------------------------------------------------------
// Questions of the painter, the geometry and the ranges

void TBaseLazyTree::PlaceCellImage(TCustomImageList* images, TBiDiMode bidiMode, Integer vAlign, TRect& r,
                                   TLTImageInfo& imageInfo) {
  if (!images) return;
  if (bidiMode == bdLeftToRight) {
    imageInfo.XPos = r.Left;
    r.Left += images->Width() + 2;
  } else {
    imageInfo.XPos = r.Right - images->Width();
    r.Right -= images->Width() + 2;
  }
  imageInfo.YPos = r.Top + vAlign - images->Height() / 2;
}

TColumnIndex TBaseLazyTree::NextCellStartColumn(TLTPaintInfo& paintInfo, TColumnIndex& nextNonEmpty) {
  nextNonEmpty = FHeader->Columns()->GetNextVisibleColumn(paintInfo.Column);
  if (nextNonEmpty < 0) nextNonEmpty = ColumnInvalid;
  return nextNonEmpty;
}

Integer TBaseLazyTree::GetRightToLeftShift(bool excludeScrollBar) {
  const TScrollStyle bars = FScrollBarOptions->ScrollBars();
  const bool scrollBarShown = ClientHeight() < FRangeY && (bars == ssVertical || bars == ssBoth);
  const Integer barWidth = GetSystemMetrics(SM_CXVSCROLL);
  Integer result = scrollBarShown ? barWidth : 0;
  const Integer headerWidth = FHeaderRect.Right - FHeaderRect.Left;
  if (headerWidth >= FRangeX + result) result = headerWidth - FRangeX;
  if (excludeScrollBar && scrollBarShown) result -= barWidth;
  return result;
}

bool TBaseLazyTree::AnyLaterSiblingVisible(PLazyNode node) const {
  for (PLazyNode n = node->NextSibling; n; n = n->NextSibling)
    if (IsEffectivelyVisible(n)) return true;
  return false;
}

bool TBaseLazyTree::AnyEarlierSiblingVisible(PLazyNode node) const {
  for (PLazyNode n = node->PrevSibling; n; n = n->PrevSibling)
    if (IsEffectivelyVisible(n)) return true;
  return false;
}

bool TBaseLazyTree::IsFirstShownChild(PLazyNode parent, PLazyNode node) const {
  PLazyNode n = parent->FirstChild;
  while (n && !IsEffectivelyVisible(n)) n = n->NextSibling;
  return n == node;
}

bool TBaseLazyTree::IsLastShownChild(PLazyNode parent, PLazyNode node) const {
  PLazyNode n = parent->LastChild;
  while (n && !IsEffectivelyVisible(n)) n = n->PrevSibling;
  return n == node;
}

Integer TBaseLazyTree::BuildLineImage(PLazyNode node, TLineImage& lineImage) {
  const TLTPaintOptions paint = FOptions->PaintOptions();
  const bool showRoot = paint.Contains(toShowRoot);
  Integer count = showRoot ? 1 : 0;
  Integer selectedAncestors = 0;
  for (PLazyNode p = node->Parent; p != FRoot; p = p->Parent) {
    ++count;
    if (p->States.Contains(vsSelected)) ++selectedAncestors;
  }
  lineImage.resize(static_cast<size_t>(count), ltNone);
  const Integer own = count - 1;
  const bool themedHidden = paint.Contains(toHideTreeLinesIfThemed) && FStates.Contains(tsUseThemes);
  if (paint.Contains(toShowTreeLines) && !themedHidden) {
    if (paint.Contains(toChildrenAbove)) {
      if (own >= 0) {
        const bool continues = node->Parent != FRoot || AnyLaterSiblingVisible(node);
        if (AnyEarlierSiblingVisible(node)) lineImage[own] = continues ? ltTopDownRight : ltTopRight;
        else lineImage[own] = continues ? ltBottomRight : ltRight;
        Integer index = own;
        for (PLazyNode p = node->Parent; p != FRoot && index > 0; p = p->Parent)
          lineImage[--index] = AnyEarlierSiblingVisible(p) ? ltTopDown : ltNone;
      }
    } else {
      if (node->Parent != FRoot) {
        lineImage[own] = AnyLaterSiblingVisible(node) ? ltTopDownRight : ltTopRight;
        Integer index = own;
        for (PLazyNode p = node->Parent; p != FRoot && p->Parent != FRoot && index > 0; p = p->Parent)
          lineImage[--index] = AnyLaterSiblingVisible(p) ? ltTopDown : ltNone;
      }
      if (showRoot) {
        if (node->Parent == FRoot) {
          const bool first = IsFirstShownChild(FRoot, node), last = IsLastShownChild(FRoot, node);
          lineImage[0] = first ? (last ? ltRight : ltBottomRight) : (last ? ltTopRight : ltTopDownRight);
        } else {
          PLazyNode top = node;
          while (top->Parent != FRoot) top = top->Parent;
          lineImage[0] = AnyLaterSiblingVisible(top) ? ltTopDown : ltNone;
        }
      }
    }
  }
  if (FStates.Contains(tsUseExplorerTheme) && own >= 0 && HasChildren(node)) lineImage[own] = ltNone;
  return selectedAncestors;
}

namespace {

// A pattern brush takes its colours from the device context: the text
// colour for the pattern's 0 bits, the background colour for its 1 bits,
// which must be opaque whatever a content painter left behind.
void PrepareLineColours(TCanvas* canvas, TColor background) {
  canvas->Brush()->SetColor(background);
  HDC dc = canvas->Handle();
  SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(canvas->Font()->Color())));
  SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(background)));
  SetBkMode(dc, OPAQUE);
}

}  // namespace

void TBaseLazyTree::DrawDottedHorzLine(const TLTPaintInfo& paintInfo, Integer left, Integer right, Integer top) {
  PrepareLineColours(paintInfo.Canvas, Color());
  const RECT r{std::min(left, right), top, std::max(left, right) + 1, top + 1};
  FillRect(paintInfo.Canvas->Handle(), &r, FDottedBrush);
}

void TBaseLazyTree::DrawDottedVertLine(const TLTPaintInfo& paintInfo, Integer top, Integer bottom, Integer left) {
  PrepareLineColours(paintInfo.Canvas, Color());
  const RECT r{left, std::min(top, bottom), left + 1, std::max(top, bottom) + 1};
  HDC dc = paintInfo.Canvas->Handle();
  if (!FillByRepeatedRows(dc, r, FLinePatternPeriod, [this, dc](const RECT& rows) { FillRect(dc, &rows, FDottedBrush); }))
    FillRect(dc, &r, FDottedBrush);
}

void TBaseLazyTree::FetchImageInfo(TLTPaintInfo& paintInfo, TLTImageKind kind, Integer infoIndex,
                                   TCustomImageList* defaultImages) {
  TLTImageInfo& info = paintInfo.ImageInfo[std::clamp(infoIndex, 0, 3)];
  info.Index = -1;
  info.Ghosted = false;
  TCustomImageList* list = DoGetImageIndex(paintInfo.Node, kind, paintInfo.Column, info.Ghosted, info.Index);
  info.Images = list ? list : defaultImages;
}

bool TBaseLazyTree::NodeHasImage(PLazyNode node, TLTImageKind kind, TColumnIndex column) {
  EnsureInitialized(node);
  Integer index = -1;
  bool ghosted = false;
  DoGetImageIndex(node, kind, column, ghosted, index);
  return index >= 0;
}

Integer TBaseLazyTree::GetRowsRightExtent() {
  Integer top = 0;
  PLazyNode node = GetNodeAt(0, 0, true, top);
  const bool showRoot = FOptions->PaintOptions().Contains(toShowRoot);
  Integer result = 0;
  if (node) {
    Integer x = static_cast<Integer>((GetNodeLevel(node) + (showRoot ? 1 : 0)) * FIndent);
    if (FStateImages) x += FStateImages->Width() + 2;
    if (FImages) x += FImages->Width() + 2;
    const Integer checkRoom =
        FOptions->MiscOptions().Contains(toCheckSupport) && FCheckImages ? FCheckImages->Width() + 2 : 0;
    while (node) {
      EnsureInitialized(node);
      const Integer room = checkRoom > 0 && node->CheckType != ctNone ? checkRoom : 0;
      x += room;
      result = std::max(result, x + DoGetNodeWidth(node, ColumnNone));
      top += static_cast<Integer>(NodeHeight(node));
      if (top > Height()) break;
      x -= room;
      PLazyNode next = GetNextVisible(node, true);
      if (!next) break;
      x += (static_cast<Integer>(GetNodeLevel(next)) - static_cast<Integer>(GetNodeLevel(node))) *
           static_cast<Integer>(FIndent);
      node = next;
    }
  }
  return result + FMargin;
}

// ---------------------------------------------------------------------------
// Buttons and the line brush

void TBaseLazyTree::BuildButtonBitmaps(bool needButtons, bool needLines) {
  constexpr Integer size = 9;
  if (needButtons) {
    const TColor key = clFuchsia;
    for (TBitmap* b : {FPlusBM.get(), FHotPlusBM.get(), FMinusBM.get(), FHotMinusBM.get()}) {
      b->SetSize(size, size);
      b->SetTransparentColor(key);
      b->Canvas()->Brush()->SetColor(key);
      b->Canvas()->FillRect(TRect{0, 0, size, size});
    }
    auto drawRectangle = [&](TBitmap* b, bool plus) {
      TCanvas* c = b->Canvas();
      switch (FButtonFillMode) {
        case fmTreeColor: c->Brush()->SetColor(Color()); break;
        case fmWindowColor: c->Brush()->SetColor(clWindow); break;
        default: c->Brush()->SetStyle(bsClear); break;
      }
      c->Pen()->SetColor(FColors->TreeLineColor());
      c->Rectangle(0, 0, size, size);
      c->Pen()->SetColor(Font()->Color());
      c->MoveTo(2, size / 2);
      c->LineTo(size - 2, size / 2);
      if (plus) {
        c->MoveTo(size / 2, 2);
        c->LineTo(size / 2, size - 2);
      }
      c->Brush()->SetStyle(bsSolid);
    };
    if (FButtonStyle == bsTriangle) {
      for (TBitmap* b : {FMinusBM.get(), FPlusBM.get()}) {
        TCanvas* c = b->Canvas();
        c->Brush()->SetColor(clBlack);
        c->Pen()->SetColor(clBlack);
        if (b == FMinusBM.get()) c->Polygon({TPoint{0, 2}, TPoint{8, 2}, TPoint{4, 6}});
        else c->Polygon({TPoint{2, 0}, TPoint{6, 4}, TPoint{2, 8}});
      }
    } else if (FButtonFillMode == fmShaded) {
      FMinusBM->LoadFromResourceName(GetModuleHandle(nullptr), u"LT_XPBUTTONMINUS");
      FPlusBM->LoadFromResourceName(GetModuleHandle(nullptr), u"LT_XPBUTTONPLUS");
    } else {
      drawRectangle(FMinusBM.get(), false);
      drawRectangle(FPlusBM.get(), true);
    }
    FHotMinusBM->Assign(FMinusBM.get());
    FHotPlusBM->Assign(FPlusBM.get());
  }
  if (needLines) {
    if (FDottedBrush) DeleteObject(FDottedBrush);
    const void* bits = FLineStyle == lsSolid ? SolidPattern : DottedPattern;
    if (FLineStyle == lsCustomStyle) DoGetLineStyle(bits);
    FLinePatternPeriod = bits ? PatternPeriod(static_cast<const Word*>(bits)) : 8;
    // The pattern rows are 16-bit words; a monochrome bitmap's rows are too.
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
    FDottedBrush = CreatePatternBrush(pattern);
    DeleteObject(pattern);
  }
}

// ---------------------------------------------------------------------------
// Placing and erasing a row

void TBaseLazyTree::ComputeNodeVerticalAlignment(bool hasNormalImage, bool hasStateImage, PLazyNode node,
                                                 Integer& vAlign, Integer& buttonY) {
  const Integer height = node->NodeHeight;
  const Integer plusHeight = FPlusBM->Height();
  switch (FNodeAlignment) {
    case naFromBottom: vAlign = height - node->Align; break;
    case naFromTop: vAlign = node->Align; break;
    default: {
      Integer h = -1;
      if (hasNormalImage && FImages) h = FImages->Height();
      else if (hasStateImage && FStateImages) h = FStateImages->Height();
      else if (FOptions->PaintOptions().Contains(toShowButtons)) h = plusHeight;
      vAlign = h >= 0 ? MulDiv(height - h, node->Align, 100) + h / 2 : MulDiv(height, node->Align, 100);
      break;
    }
  }
  buttonY = vAlign - plusHeight / 2;
}

void TBaseLazyTree::EraseNodeRow(TLTPaintInfo& paintInfo, bool showBackground, TRect r, bool absolutePosition) {
  TColor color = Color();
  TItemEraseAction action = eaDefault;
  TPoint offset{0, 0};
  if (absolutePosition) {
    offset = TPoint{-FEffectiveOffsetX, r.Top};
    r.Offset(0, -r.Top);
  }
  TCanvas* canvas = paintInfo.Canvas;
  DoBeforeItemErase(canvas, paintInfo.Node, r, color, action);
  if (action == eaColor) {
    canvas->Brush()->SetColor(color);
    FillCanvasRect(canvas, r);
  } else if (action == eaDefault) {
    const TLTPaintOptions paint = FOptions->PaintOptions();
    if (showBackground) {
      if (paint.Contains(toStaticBackground)) PaintStaticBackground(FBackground.get(), canvas, r, offset);
      else PaintTiledBackground(FBackground.get(), canvas, r, offset);
    } else if (paintInfo.PaintOptions.Contains(poDrawSelection) &&
               FOptions->SelectionOptions().Contains(toFullRowSelect) &&
               paintInfo.Node->States.Contains(vsSelected) && !paint.Contains(toUseBlendedSelection) &&
               !FStates.Contains(tsUseExplorerTheme)) {
      const bool focusedLook = Focused() || paint.Contains(toPopupMode);
      canvas->Brush()->SetColor(focusedLook ? FColors->FocusedSelectionColor() : FColors->UnfocusedSelectionColor());
      canvas->Pen()->SetColor(focusedLook ? FColors->FocusedSelectionBorderColor()
                                          : FColors->UnfocusedSelectionBorderColor());
      const Integer bottom = r.Bottom - (paint.Contains(toShowHorzGridLines) ? 1 : 0);
      const Integer radius = static_cast<Integer>(FSelectionCurveRadius);
      canvas->RoundRect(r.Left, r.Top, r.Right, bottom, radius, radius);
    } else {
      canvas->Brush()->SetColor(Color());
      FillCanvasRect(canvas, r);
    }
  }
  DoAfterItemErase(canvas, paintInfo.Node, r);
}

void TBaseLazyTree::DrawTreeLinePiece(const TLTPaintInfo& paintInfo, Integer x, Integer y, Integer h,
                                      Integer vAlign, TLTLineType lineType, bool reverse) {
  const Integer indent = static_cast<Integer>(FIndent);
  const Integer half = static_cast<Integer>(std::nearbyint(indent / 2.0));
  const Integer stubEnd = reverse ? x : x + indent;
  const Integer edge = reverse ? x + indent : x;
  switch (lineType) {
    case ltBottomRight:
      DrawDottedVertLine(paintInfo, y + vAlign, y + h, x + half);
      DrawDottedHorzLine(paintInfo, x + half, stubEnd, y + vAlign);
      break;
    case ltTopDown: DrawDottedVertLine(paintInfo, y, y + h, x + half); break;
    case ltTopDownRight:
      DrawDottedVertLine(paintInfo, y, y + h, x + half);
      DrawDottedHorzLine(paintInfo, x + half, stubEnd, y + vAlign);
      break;
    case ltRight: DrawDottedHorzLine(paintInfo, x + half, stubEnd, y + vAlign); break;
    case ltTopRight:
      DrawDottedVertLine(paintInfo, y, y + vAlign, x + half);
      DrawDottedHorzLine(paintInfo, x + half, stubEnd, y + vAlign);
      break;
    case ltLeft: DrawDottedVertLine(paintInfo, y, y + h, edge); break;
    case ltLeftBottom:
      DrawDottedVertLine(paintInfo, y, y + h, edge);
      DrawDottedHorzLine(paintInfo, x, x + indent, y + h);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Backgrounds

void TBaseLazyTree::PaintStaticBackground(TPicture* picture, TCanvas* canvas, const TRect& target,
                                          const TPoint& offset) {
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(target);
  if (!picture || !picture->Graphic()) return;
  const TRect image{FBackgroundOffsetX, FBackgroundOffsetY, FBackgroundOffsetX + picture->Width(),
                    FBackgroundOffsetY + picture->Height()};
  TRect area = target;
  area.Offset(offset.X, offset.Y);
  const TRect cut{std::max(image.Left, area.Left), std::max(image.Top, area.Top), std::min(image.Right, area.Right),
                  std::min(image.Bottom, area.Bottom)};
  if (cut.Left >= cut.Right || cut.Top >= cut.Bottom) return;
  TRect dest = cut;
  dest.Offset(-offset.X, -offset.Y);
  TRect source = cut;
  source.Offset(-image.Left, -image.Top);
  // The picture is drawn through a bitmap of itself, so that a mask keeps
  // what lies outside the row untouched.
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
  bitmap->SetSize(picture->Width(), picture->Height());
  bitmap->Canvas()->Draw(0, 0, picture->Graphic());
  if (picture->Graphic()->Transparent()) {
    canvas->BrushCopy(dest, bitmap.get(), source, bitmap->TransparentColor());
  } else {
    canvas->CopyRect(dest, bitmap->Canvas(), source);
  }
}

void TBaseLazyTree::PaintTiledBackground(TPicture* picture, TCanvas* canvas, const TRect& r, const TPoint& offset) {
  if (!picture || !picture->Graphic() || picture->Width() <= 0 || picture->Height() <= 0) {
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(r);
    return;
  }
  const Integer w = picture->Width(), h = picture->Height();
  TOwned<TBitmap> bitmap = MakeOwned<TBitmap>();
  bitmap->SetSize(w, h);
  bitmap->Canvas()->Draw(0, 0, picture->Graphic());
  auto positiveMod = [](Integer a, Integer m) { return ((a % m) + m) % m; };
  Integer sourceY = positiveMod(r.Top + offset.Y + FBackgroundOffsetY, h);
  for (Integer y = r.Top; y < r.Bottom;) {
    const Integer bandHeight = std::min(h - sourceY, r.Bottom - y);
    Integer sourceX = positiveMod(r.Left + offset.X + FBackgroundOffsetX, w);
    for (Integer x = r.Left; x < r.Right;) {
      const Integer pieceWidth = std::min(w - sourceX, r.Right - x);
      canvas->CopyRect(TRect{x, y, x + pieceWidth, y + bandHeight}, bitmap->Canvas(),
                       TRect{sourceX, sourceY, sourceX + pieceWidth, sourceY + bandHeight});
      x += pieceWidth;
      sourceX = 0;
    }
    y += bandHeight;
    sourceY = 0;
  }
}

// ---------------------------------------------------------------------------
// The paint record

void TBaseLazyTree::SetFirstColumnInPaintInfo(TLTPaintInfo& paintInfo) {
  TLazyTreeColumns* columns = FHeader->Columns();
  paintInfo.Column = columns->GetFirstVisibleColumn();
  if (columns->IsValidColumn(paintInfo.Column)) {
    TLazyTreeColumn* c = columns->Items(paintInfo.Column);
    paintInfo.CellRect.Right = paintInfo.CellRect.Left + c->Width();
    paintInfo.Position = c->Position();
  } else {
    paintInfo.Position = 0;
  }
}

void TBaseLazyTree::AdjustPaintInfoIndent(TLTPaintInfo& paintInfo, Integer levels) {
  Integer delta = levels * static_cast<Integer>(FIndent);
  if (paintInfo.BidiMode == bdLeftToRight) {
    paintInfo.ContentRect.Left += delta;
  } else {
    paintInfo.ContentRect.Right -= delta;
    delta = -delta;
  }
  for (Integer i : {0, 1}) paintInfo.ImageInfo[i].XPos += delta;
}

// ---------------------------------------------------------------------------
// The toggle animation's step

bool TBaseLazyTree::ToggleScrollStep(uint32_t step, uint32_t stepSize, void* data) {
  auto* d = static_cast<TToggleAnimationData*>(data);
  const Integer size = static_cast<Integer>(stepSize);
  if (!d || size <= 0) return true;
  Integer second = size;
  auto scroll = [&](const TRect& r, TToggleAnimationMode mode, Integer amount) {
    const RECT rect{r.Left, r.Top, r.Right, r.Bottom};
    const Integer dy = mode == tamScrollUp ? -amount : amount;
    ScrollDC(d->DC, 0, dy, &rect, &rect, nullptr, nullptr);
    if (step != 0) return;
    // The strip the first step uncovers is filled once.
    TRect strip = r;
    if (mode == tamScrollUp) strip.Top = std::max(r.Top, r.Bottom - amount - 1);
    else strip.Bottom = std::min(r.Bottom, r.Top + amount + 1);
    TLazyTreeColumns* columns = FHeader->Columns();
    if (!FHeader->UseColumns()) {
      const RECT s{strip.Left, strip.Top, strip.Right, strip.Bottom};
      FillRect(d->DC, &s, d->Brush);
      return;
    }
    Integer left = strip.Left;
    for (TColumnIndex c = columns->GetFirstVisibleColumn(); c >= 0 && left < ClientWidth();
         c = columns->GetNextVisibleColumn(c)) {
      Integer l = 0, rgt = 0;
      columns->GetColumnBounds(c, l, rgt);
      const RECT s{l, strip.Top, rgt, strip.Bottom};
      TLazyTreeColumn* column = columns->Items(c);
      if (column->Options().Contains(coParentColor)) {
        FillRect(d->DC, &s, d->Brush);
      } else {
        HBRUSH own = CreateSolidBrush(ColorToRGB(column->Color()));
        FillRect(d->DC, &s, own);
        DeleteObject(own);
      }
      left = l;
    }
  };
  if (d->Mode1 != tamNoScroll) {
    scroll(d->R1, d->Mode1, size);
    second = 0;
    if (d->Mode2 != tamNoScroll && d->ScaleFactor > 0) {
      const double wanted = (size + d->MissedSteps) * d->ScaleFactor;
      second = static_cast<Integer>(std::nearbyint(wanted));
      d->MissedSteps = size * d->ScaleFactor + d->MissedSteps - second;
    }
  }
  if (d->Mode2 != tamNoScroll && second > 0) scroll(d->R2, d->Mode2, second);
  return true;
}

}  // namespace tree
