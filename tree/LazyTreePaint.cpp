// Painting: the window's paint handler, PaintTree row by row through one
// reused row bitmap, and the pieces that paint one element of a row.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinUser.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeImageCopies.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree_detail {

// Draws the image once on black and once on white to learn which pixels it covers. The copy can be
// used when each pixel is either fully opaque or fully transparent; otherwise Usable stays off and
// the image list has to do the drawing.
TImageCopies::TCopy TImageCopies::MakeCopy(TCustomImageList* images, Integer index) {
  TCopy c;
  c.Index = index;
  c.Width = images->Width();
  c.Height = images->Height();
  TOwned<TBitmap> scratch = MakeOwned<TBitmap>();
  scratch->SetPixelFormat(pf32bit);
  scratch->SetSize(c.Width, c.Height);
  TDCSurfaceView view;
  // The pixels are read directly, so the surface must have 32 bits per pixel, start at the
  // bitmap's corner and cover the whole image.
  if (c.Width <= 0 || c.Height <= 0 || !GetDCSurfaceView(scratch->Canvas()->Handle(), &view) ||
      view.BitCount != 32 || view.Offset.x != 0 || view.Offset.y != 0 || view.Width < c.Width ||
      view.Height < c.Height)
    return c;
  auto row = [&view](Integer y) {
    // Pitch is in bytes, so the row is found on a byte pointer before the cast to pixels.
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(view.Bits) + y * view.Pitch);
  };
  const size_t count = static_cast<size_t>(c.Width) * static_cast<size_t>(c.Height);
  std::vector<uint32_t> on[2];
  constexpr uint32_t backgrounds[2] = {0x00000000u, 0x00FFFFFFu};
  for (int b = 0; b < 2; ++b) {
    for (Integer y = 0; y < c.Height; ++y) std::fill_n(row(y), c.Width, backgrounds[b]);
    images->Draw(scratch->Canvas(), 0, 0, index, dsTransparent, itImage, true);
    on[b].reserve(count);
    for (Integer y = 0; y < c.Height; ++y) on[b].insert(on[b].end(), row(y), row(y) + c.Width);
  }
  c.Pixels = on[0];
  c.Opaque.assign(count, 0);
  c.Usable = true;
  for (size_t i = 0; i < count && c.Usable; ++i) {
    // Equal on both backgrounds means opaque, black included. 0x00000000 on black and 0x00FFFFFF
    // on white means untouched. A half-transparent red, about 0x00800000 and 0x00FF8080, is
    // neither and ends the loop with an unusable copy.
    if (on[0][i] == on[1][i]) c.Opaque[i] = 1;
    else c.Usable = on[0][i] == backgrounds[0] && on[1][i] == backgrounds[1];
  }
  return c;
}

// Finds the list's cache, then the image in it, and makes what is absent. Unusable copies are
// stored too, so the two test drawings are not repeated at each paint. The reference points into
// the cache and should be used before the next call or a change of the list.
const TImageCopies::TCopy& TImageCopies::CopyOf(TCustomImageList* images, Integer index) {
  TListCopies* list = nullptr;
  for (auto& l : FLists) {
    if (l->Images != images) continue;
    // A list freed since leaves its link without a sender: another list at
    // its address starts afresh.
    if (l->Link->Sender() != images) {
      l->Copies.clear();
      FollowImages(l->Link, images, [copies = l.get()](TObject*) { copies->Copies.clear(); });
    }
    list = l.get();
    break;
  }
  if (!list) {
    FLists.push_back(std::make_unique<TListCopies>());
    list = FLists.back().get();
    list->Images = images;
    // The callback holds a plain pointer to the entry. That works because the entry lives behind a
    // unique_ptr and keeps its address while FLists grows.
    FollowImages(list->Link, images, [list](TObject*) { list->Copies.clear(); });
  }
  for (const TCopy& c : list->Copies)
    if (c.Index == index) return c;
  list->Copies.push_back(MakeCopy(images, index));
  return list->Copies.back();
}

// Writes the opaque pixels straight into the surface behind the device context. False means that
// nothing was drawn and the caller has to use the image list.
bool TImageCopies::Draw(HDC dc, TCustomImageList* images, Integer index, Integer x, Integer y) {
  // In MM_TEXT one logical unit is one pixel, so the view's offset is the whole conversion.
  if (!images || GetMapMode(dc) != MM_TEXT) return false;
  TDCSurfaceView view;
  if (!GetDCSurfaceView(dc, &view) || view.BitCount != 32) return false;
  const TCopy& c = CopyOf(images, index);
  if (!c.Usable) return false;
  const Integer left = view.Offset.x + x, top = view.Offset.y + y;
  for (const RECT& clip : view.Clip) {
    // Cuts the image to the clip rectangle: with left at 10 and clip.left at 12, x0 is 12 and the
    // copy is read from its third pixel. Without an overlap the loops do not run.
    const Integer x0 = std::max<Integer>(clip.left, left), x1 = std::min<Integer>(clip.right, left + c.Width);
    const Integer y0 = std::max<Integer>(clip.top, top), y1 = std::min<Integer>(clip.bottom, top + c.Height);
    for (Integer sy = y0; sy < y1; ++sy) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(view.Bits) + sy * view.Pitch);
      const size_t from = static_cast<size_t>(sy - top) * static_cast<size_t>(c.Width);
      for (Integer sx = x0; sx < x1; ++sx) {
        const size_t i = from + static_cast<size_t>(sx - left);
        if (c.Opaque[i]) row[sx] = c.Pixels[i];
      }
    }
  }
  return true;
}

}  // namespace tree_detail

namespace tree {

using namespace tree_detail;

namespace {

// The band pieces of lmBands, made from the line image from the deepest
// level up; a level deeper than the deepest entry counts as ltNone.
TLineImage BandsOf(const TLineImage& lines, bool openWithShownChildren) {
  // Works on a fresh image of the same length, because a piece depends on the band chosen for the
  // next deeper level.
  TLineImage bands(lines.size(), ltNone);
  if (openWithShownChildren) {
    std::fill(bands.begin(), bands.end(), ltLeft);
    return bands;
  }
  // Traced for {ltTopDown, ltTopDownRight}: the deeper entry becomes ltLeftBottom, and the outer
  // one, seeing a band below it, becomes ltLeft. With nothing deeper the outer entry would be
  // ltNone.
  for (size_t i = lines.size(); i-- > 0;) {
    const TLTLineType deeper = i + 1 < lines.size() ? bands[i + 1] : ltNone;
    switch (lines[i]) {
      case ltNone:
      case ltTopDown:
        bands[i] = deeper == ltNone || deeper == ltTopRight ? deeper : ltLeft;
        break;
      case ltBottomRight:
      case ltTopDownRight:
      case ltRight:
      case ltTopRight: bands[i] = ltLeftBottom; break;
      default: bands[i] = ltNone; break;
    }
  }
  return bands;
}

}  // namespace

// ---------------------------------------------------------------------------
// The paint handler

void TBaseLazyTree::Paint() {
  TCanvas* canvas = Canvas();
  const TRect update = canvas->ClipRect();
  if (update.Right <= update.Left || update.Bottom <= update.Top) return;
  const TLTInternalPaintOptions options{poBackground, poColumnColor, poDrawFocusRect, poDrawSelection,
                                        poDrawDropMark, poGridLines};
  // Applies only to a right-to-left tree with columns; otherwise the shift is 0 and drops out of
  // the sums below.
  const Integer shift = UseRightToLeftAlignment() && FHeader->UseColumns() ? GetRightToLeftShift(true) : 0;
  // Fixed columns do not scroll sideways, so the client area is painted in two parts. With 100
  // fixed pixels, a client width of 300, an FEffectiveOffsetX of 40 and no shift, the first part
  // shows tree columns 0 to 100 and the second 140 to 340.
  const Integer fixed = FHeader->Columns()->GetVisibleFixedWidth();
  if (fixed > 0) {
    const TRect client = ClientRect();
    TRect fixedPart{client.Left, client.Top, std::min(client.Right, fixed), client.Bottom};
    TRect window = fixedPart;
    // Turns client into tree coordinates. Scrolled down by 100 pixels, FOffsetY is -100, so client
    // row 0 shows tree row 100.
    window.Offset(-shift, -FOffsetY);
    PaintTree(canvas, window, fixedPart.TopLeft(), options);
    if (client.Right > fixed) {
      TRect rest{fixed, client.Top, client.Right, client.Bottom};
      TRect restWindow = rest;
      restWindow.Offset(FEffectiveOffsetX - shift, -FOffsetY);
      PaintTree(canvas, restWindow, rest.TopLeft(), options);
    }
    return;
  }
  TRect window = update;
  window.Offset(FEffectiveOffsetX - shift, -FOffsetY);
  PaintTree(canvas, window, update.TopLeft(), options);
}

// ---------------------------------------------------------------------------
// PaintTree

void TBaseLazyTree::PaintTree(TCanvas* targetCanvas, const TRect& window, const TPoint& target,
                              TLTInternalPaintOptions paintOptions, TPixelFormat pixelFormat) {
  // A paint that starts while another is running is dropped, since both would use the same
  // painting state.
  if (FStates.Contains(tsPainting) || !targetCanvas) return;
  if (window.Right <= window.Left || window.Bottom <= window.Top) return;
  DoStateChange({tsPainting});
  const TScopeExit leavePainting([this] { DoStateChange({}, {tsPainting}); });
  if (!FImageCopies) FImageCopies = std::make_unique<TImageCopies>();
  DoBeforePaint(targetCanvas);

  const bool unbuffered = paintOptions.Contains(poUnbuffered);
  const Integer windowWidth = window.Right - window.Left;
  TOwned<TBitmap> rowBitmap;
  int savedTarget = 0;
  if (unbuffered) {
    // The unbuffered way works on the caller's own device context, so its state is saved here and
    // restored when the method is left.
    savedTarget = SaveDC(targetCanvas->Handle());
  } else {
    rowBitmap = MakeOwned<TBitmap>();
    rowBitmap->SetPixelFormat(pixelFormat);
    // The width stays for the whole run, while the height follows the rows.
    rowBitmap->SetSize(windowWidth, 1);
    SetMapMode(rowBitmap->Canvas()->Handle(), GetMapMode(targetCanvas->Handle()));
  }
  const TScopeExit restoreTarget([&] {
    // Captured by reference: savedTarget is renewed for each painted row and again below the rows,
    // and the latest value is the one to restore.
    if (unbuffered) RestoreDC(targetCanvas->Handle(), savedTarget);
  });
  TCanvas* paintCanvas = unbuffered ? targetCanvas : rowBitmap->Canvas();
  paintCanvas->Lock();
  const TScopeExit unlock([paintCanvas] { paintCanvas->Unlock(); });

  const TLTPaintOptions paint = FOptions->PaintOptions();
  const TLTSelectionOptions selection = FOptions->SelectionOptions();
  const Integer treeWidth = TreeWidth();
  // Only a bitmap can serve as background; another kind of graphic counts as none.
  const bool useBackground = paintOptions.Contains(poBackground) && paint.Contains(toShowBackground) &&
                             dynamic_cast<TBitmap*>(FBackground->Graphic()) != nullptr;
  if (paint.Contains(toAlwaysHideSelection) || (!Focused() && paint.Contains(toHideSelection) &&
                                                !paint.Contains(toPopupMode)))
    paintOptions.Exclude(poDrawSelection);
  if (paint.Contains(toHideFocusRect)) paintOptions.Exclude(poDrawFocusRect);

  TLTPaintInfo info;
  info.Canvas = paintCanvas;
  info.PaintOptions = paintOptions;
  Integer rowTop = 0;
  // The first node may begin above the window. With window.Top at 100, the row's top at 90 and
  // target.Y at 0, painting starts at -10 on the target, so the row's lower part lands at the
  // edge.
  PLazyNode node = GetNodeAt(0, window.Top, false, rowTop);
  if (!node) rowTop = window.Top;
  // Where the rows' painting stands in target coordinates.
  Integer targetY = target.Y + (rowTop - window.Top);
  const bool columns = FHeader->UseColumns();
  TLazyTreeColumns* cols = FHeader->Columns();
  const TColumnIndex mainColumn = FHeader->MainColumn();
  // Centres the button in one indent, rounding up: an indent of 18 and a button 9 wide give (18 -
  // 9 + 1) / 2 = 5.
  const Integer buttonOffset = (static_cast<Integer>(FIndent) - FPlusBM->Width() + 1) / 2;
  // The rubber band while the mouse draws one (absolute tree coordinates,
  // as the rows are painted).
  const TRect band = RectWithOrderedCorners(FNewSelRect);
  const bool drawBand = FStates.Contains(tsDrawSelecting) && (band.Right > band.Left || band.Bottom > band.Top);

  while (node && rowTop < window.Bottom) {
    TLineImage lineImage;
    Integer selectedLevels = BuildLineImage(node, lineImage);
    // The node itself counts as a selected level, so with poSelectedOnly a selected node is
    // painted along with the nodes below it.
    if (node->States.Contains(vsSelected) && !paint.Contains(toChildrenAbove)) ++selectedLevels;
    EnsureInitialized(node);
    // Measuring may change the node's height, so it comes before the height is read.
    MeasureItemHeight(paintCanvas, node);
    const Integer height = static_cast<Integer>(node->NodeHeight);
    const bool paintRow = selectedLevels > 0 || !paintOptions.Contains(poSelectedOnly);
    if (paintRow && height > 0) {
      if (unbuffered) {
        // Each row starts from the caller's state, without the previous row's origin and clipping.
        // The new origin puts tree column window.Left at target.X and the row's top at targetY.
        RestoreDC(targetCanvas->Handle(), savedTarget);
        savedTarget = SaveDC(targetCanvas->Handle());
        SetWindowOrgEx(targetCanvas->Handle(), window.Left - target.X, -targetY, nullptr);
        IntersectClipRect(targetCanvas->Handle(), window.Left, 0, window.Right,
                          std::min(height, window.Bottom - rowTop));
      } else {
        // Consecutive rows of the same height share the bitmap without a new allocation.
        if (rowBitmap->Height() != height) rowBitmap->SetSize(windowWidth, height);
        // Lets the painting code use tree columns although the bitmap starts at window.Left.
        SetWindowOrgEx(paintCanvas->Handle(), window.Left, 0, nullptr);
      }
      // The dotted lines' pattern keeps its phase in tree coordinates, so
      // that the pieces of consecutive rows join; the brush origin is in
      // device pixels, where the row starts at its place on the target
      // when painting straight onto it.
      const Integer originX = (unbuffered ? target.X : 0) + (window.Left & 1);
      const Integer originY = (unbuffered ? targetY : 0) + (rowTop & 1);
      SetBrushOrgEx(paintCanvas->Handle(), originX, originY, nullptr);
      info.Node = node;
      const TRect rowRect{0, 0, treeWidth, height};
      // A true result means that the row was painted by the event, so the background and the cells
      // are left out. The after-paint event, the drop mark and the rubber band still follow.
      if (!DoBeforeItemPaint(paintCanvas, node, rowRect)) {
        EraseNodeRow(info, useBackground, TRect{0, 0, treeWidth, height}, false);
        info.Column = columns ? cols->GetFirstVisibleColumn() : ColumnNone;
        info.CellRect = TRect{0, 0, treeWidth, height};
        while (true) {
          TColumnIndex nextColumn = ColumnInvalid;
          TLTInternalPaintOptions cellOptions = paintOptions;
          Integer cellLeft = 0, cellRight = treeWidth;
          TLazyTreeColumn* column = nullptr;
          if (columns) {
            if (!cols->IsValidColumn(info.Column)) break;
            column = cols->Items(info.Column);
            cols->GetColumnBounds(info.Column, cellLeft, cellRight);
            // A descendant may span the cell over empty neighbours.
            info.CellRect = TRect{cellLeft, 0, cellRight, height};
            info.BidiMode = column->BiDiMode();
            // May widen the cell over its neighbours, so the right edge is read back and the loop
            // goes on with the column it names rather than the next one.
            NextCellStartColumn(info, nextColumn);
            cellRight = info.CellRect.Right;
            info.Position = column->Position();
          }
          // The cells run from left to right, so nothing further can reach into the window.
          if (cellLeft >= window.Right) break;
          // The cell under the editor gets no selection of its own.
          if (FStates.Contains(tsEditing) && node == FFocusedNode && info.Column == FEditColumn)
            cellOptions.Exclude(poDrawSelection);
          // The column colour is left out where there are no columns, where a full-row selection
          // would cover it, or where the column takes the tree's colour.
          if (!columns || (node->States.Contains(vsSelected) && selection.Contains(toFullRowSelect) &&
                           cellOptions.Contains(poDrawSelection)) ||
              (column && column->Options().Contains(coParentColor)))
            cellOptions.Exclude(poColumnColor);
          const bool skip = (column && !column->Options().Contains(coVisible)) ||
                            (paintOptions.Contains(poMainOnly) && info.Column != mainColumn);
          // Cells wholly to the left of the window are stepped over, but the loop goes on to those
          // that may reach into it.
          if (!skip && cellRight > window.Left) {
            info.PaintOptions = cellOptions;
            PaintCell(info, lineImage, TRect{cellLeft, 0, cellRight, height}, buttonOffset,
                      columns && info.Column == cols->GetLastVisibleColumn());
          }
          if (!columns || nextColumn < 0) break;
          info.Column = nextColumn;
        }
        // The cells changed these options for themselves; the events after the row get the row's
        // own set again.
        info.PaintOptions = paintOptions;
      }
      DoAfterItemPaint(paintCanvas, node, rowRect);
      if (node == FDropTargetNode && paint.Contains(toShowDropmark) && paintOptions.Contains(poDrawDropMark))
        DoPaintDropMark(paintCanvas, node, rowRect);
      if (drawBand) {
        // The row's piece of the rubber band, in the row's coordinates.
        TRect part = band;
        // A band from 50 to 90 over a row at 60 becomes -10 to 30. Its top edge then falls outside
        // the row, and just the sides are seen.
        part.Offset(0, -rowTop);
        if (part.Top < height && part.Bottom >= 0) PaintSelectionRectangle(paintCanvas, 0, part, rowRect);
      }
      if (!unbuffered) {
        // The copy below reads the bitmap from pixel 0, so the origin shifted for painting must go
        // back first.
        SetWindowOrgEx(paintCanvas->Handle(), 0, 0, nullptr);
        // The last row is cut at the window's lower edge.
        const Integer rows = std::min(height, window.Bottom - rowTop);
        BitBlt(targetCanvas->Handle(), target.X, targetY, windowWidth, rows, paintCanvas->Handle(), 0, 0, SRCCOPY);
      }
    }
    // Rows that were not painted advance the position too, so the ones after them keep their
    // place.
    rowTop += height;
    targetY += height;
    node = GetNextVisible(node, true);
  }

  if (rowTop < window.Bottom) PaintBelowRows(targetCanvas, window, target, rowTop, targetY, unbuffered,
                                             useBackground, savedTarget);
  DoAfterPaint(targetCanvas);
}

// Lays out the cell first, taking room from ContentRect for the margin, the indent and the images.
// Then it paints from back to front: grid lines, selection, tree lines, button, check image, state
// and normal image, and last the content.
void TBaseLazyTree::PaintCell(TLTPaintInfo& info, const TLineImage& lineImage, const TRect& cell,
                              Integer buttonOffset, bool lastColumn) {
  TCanvas* canvas = info.Canvas;
  PLazyNode node = info.Node;
  const TLTPaintOptions paint = FOptions->PaintOptions();
  const bool columns = FHeader->UseColumns();
  const bool mainColumn = IsMainColumn(info.Column);
  TLazyTreeColumn* column = columns ? FHeader->Columns()->Items(info.Column) : nullptr;
  info.CellRect = cell;
  info.BidiMode = column ? column->BiDiMode() : BiDiMode();
  info.Alignment = column ? column->Alignment() : FAlignment;
  const bool rightToLeft = info.BidiMode != bdLeftToRight;
  info.ContentRect = cell;
  if (rightToLeft) info.ContentRect.Right -= FMargin;
  else info.ContentRect.Left += FMargin;
  info.NodeWidth = DoGetNodeWidth(node, info.Column, canvas);
  // The same info serves one cell after another, and an index left from the previous cell would be
  // painted again below.
  for (TLTImageInfo& image : info.ImageInfo) image = TLTImageInfo{};

  Integer vAlign = 0, buttonY = 0;
  const bool hasState = FStateImages && NodeHasImage(node, ikState, info.Column);
  const bool hasNormal = FImages && NodeHasImage(node, node->States.Contains(vsSelected) ? ikSelected : ikNormal,
                                                 info.Column);
  ComputeNodeVerticalAlignment(hasNormal, hasState, node, vAlign, buttonY);
  const Integer levels = static_cast<Integer>(lineImage.size());
  // With a fixed indent the main column gives up one level of room, however deep the node is.
  if (mainColumn) AdjustPaintInfoIndent(info, paint.Contains(toFixedIndent) ? 1 : levels);
  if (mainColumn && CheckRoom(node) > 0) {
    // Slot 2 holds the check image, 1 the state image, 0 the normal image and 3 the overlay. They
    // are placed in this order, each in the content area as the one before it left it.
    info.ImageInfo[2].Index = GetCheckImage(node);
    info.ImageInfo[2].Images = FCheckImages;
    PlaceCellImage(FCheckImages, info.BidiMode, vAlign, info.ContentRect, info.ImageInfo[2]);
  }
  if (hasState) {
    FetchImageInfo(info, ikState, 1, FStateImages);
    PlaceCellImage(FStateImages, info.BidiMode, vAlign, info.ContentRect, info.ImageInfo[1]);
  }
  if (hasNormal) {
    FetchImageInfo(info, node->States.Contains(vsSelected) ? ikSelected : ikNormal, 0, FImages);
    // A node without an image of its own for the selected state falls back to its normal one.
    if (info.ImageInfo[0].Index < 0) FetchImageInfo(info, ikNormal, 0, FImages);
    PlaceCellImage(FImages, info.BidiMode, vAlign, info.ContentRect, info.ImageInfo[0]);
    // The overlay gets no place of its own, as it is painted at the normal image's position.
    FetchImageInfo(info, ikOverlay, 3, FImages);
  }

  const int saved = SaveDC(canvas->Handle());
  const TScopeExit restore([&] {
    RestoreDC(canvas->Handle(), saved);
    // Restoring the device context changes the selected pen, brush and font behind the canvas's
    // back; Refresh makes it select them anew.
    canvas->Refresh();
  });
  if (columns) IntersectClipRect(canvas->Handle(), cell.Left, cell.Top, cell.Right, cell.Bottom);

  const bool gridLines = info.PaintOptions.Contains(poGridLines);
  if (gridLines && paint.Contains(toShowHorzGridLines)) {
    canvas->Font()->SetColor(FColors->GridLineColor());
    Integer left = cell.Left;
    // In band mode the line starts to the right of the indent, where the bands take over.
    if (FLineMode == lmBands && mainColumn) left += levels * static_cast<Integer>(FIndent);
    DrawDottedHorzLine(info, left, cell.Right - 1, cell.Bottom - 1);
    // The areas shrink by the line's pixel, so that the selection and the content do not paint
    // over it.
    --info.CellRect.Bottom;
    --info.ContentRect.Bottom;
  }
  if (columns && gridLines && paint.Contains(toShowVertGridLines) &&
      !(lastColumn && FHeader->Options().Contains(hoAutoResize))) {
    canvas->Font()->SetColor(FColors->GridLineColor());
    if (!(rightToLeft && info.NodeWidth == 0)) DrawDottedVertLine(info, cell.Top, cell.Bottom - 1, cell.Right - 1);
    --info.CellRect.Right;
  }
  PaintCellSelection(info, info.CellRect);

  if (mainColumn) {
    if (paint.Contains(toShowTreeLines) &&
        !(paint.Contains(toHideTreeLinesIfThemed) && FStates.Contains(tsUseThemes)))
      PaintTreeLines(info, vAlign, static_cast<Integer>(FIndent), lineImage);
    if (paint.Contains(toShowButtons) && node->States.Contains(vsHasChildren) &&
        !(node->States.Contains(vsAllChildrenHidden) && FOptions->AutoOptions().Contains(toAutoHideButtons))) {
      Integer buttonX = buttonOffset;
      // The button sits in the node's own level: with 3 levels, an indent of 18 and an offset of 5
      // it starts at 2 * 18 + 5 = 41.
      if (!paint.Contains(toFixedIndent)) buttonX += (levels - 1) * static_cast<Integer>(FIndent);
      PaintNodeButton(canvas, node, info.Column, info.CellRect, buttonX, buttonY, info.BidiMode);
    }
    if (info.ImageInfo[2].Index >= 0) PaintCheckImage(canvas, info.ImageInfo[2], node->States.Contains(vsSelected));
  }
  if (info.ImageInfo[1].Index >= 0) PaintImage(info, ikState, false);
  if (info.ImageInfo[0].Index >= 0) PaintImage(info, ikNormal, true);
  // The editor shows the text of the cell being edited, so the content is not painted beneath it.
  if (!(FStates.Contains(tsEditing) && node == FFocusedNode && info.Column == FEditColumn)) PaintNodeContent(info);
  DoAfterCellPaint(canvas, node, info.Column, info.CellRect);
}

// Fills the part of the window under the last row, or the whole of it when there are no rows.
// savedTarget is a reference because the state is saved anew here and PaintTree restores it at its
// end.
void TBaseLazyTree::PaintBelowRows(TCanvas* targetCanvas, const TRect& window, const TPoint& target, Integer rowTop,
                                   Integer targetY, bool unbuffered, bool useBackground, int& savedTarget) {
  const TRect area{window.Left, rowTop, window.Right, window.Bottom};
  const Integer w = area.Right - area.Left, h = area.Bottom - area.Top;
  TOwned<TBitmap> bitmap;
  TCanvas* canvas = targetCanvas;
  if (unbuffered) {
    RestoreDC(targetCanvas->Handle(), savedTarget);
    savedTarget = SaveDC(targetCanvas->Handle());
    // Maps the tree row rowTop to targetY, so that the fills below can use tree coordinates in
    // either mode.
    SetWindowOrgEx(targetCanvas->Handle(), window.Left - target.X, rowTop - targetY, nullptr);
  } else {
    bitmap = MakeOwned<TBitmap>(w, h);
    canvas = bitmap->Canvas();
    SetWindowOrgEx(canvas->Handle(), area.Left, area.Top, nullptr);
  }
  // A true result means that the event painted the area. The message for an empty tree is still
  // drawn on top.
  if (!DoPaintBackground(canvas, area)) {
    if (useBackground) {
      if (FOptions->PaintOptions().Contains(toStaticBackground))
        PaintStaticBackground(FBackground.get(), canvas, area, TPoint{0, 0});
      else PaintTiledBackground(FBackground.get(), canvas, area, TPoint{0, 0});
    } else if (FHeader->UseColumns()) {
      TLazyTreeColumns* cols = FHeader->Columns();
      Integer right = area.Left;
      for (TColumnIndex c = cols->GetFirstVisibleColumn(); c >= 0; c = cols->GetNextVisibleColumn(c)) {
        Integer l = 0, r = 0;
        cols->GetColumnBounds(c, l, r);
        TLazyTreeColumn* column = cols->Items(c);
        canvas->Brush()->SetColor(column->Options().Contains(coParentColor) ? Color() : column->Color());
        canvas->FillRect(TRect{l, area.Top, r, area.Bottom});
        if (FOptions->PaintOptions().Contains(toFullVertGridLines)) {
          TLTPaintInfo lineInfo;
          lineInfo.Canvas = canvas;
          canvas->Font()->SetColor(FColors->GridLineColor());
          DrawDottedVertLine(lineInfo, area.Top, area.Bottom - 1, r - 1);
        }
        // Keeps the right end of the furthest column, so that the space beyond it can be filled
        // with the tree's colour.
        right = std::max(right, r);
      }
      canvas->Brush()->SetColor(Color());
      if (right < area.Right) canvas->FillRect(TRect{right, area.Top, area.Right, area.Bottom});
    } else {
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(area);
    }
  }
  // Depends on the root's children, not on visible rows: a tree whose nodes are all hidden shows
  // no message.
  if (FRoot->ChildCount == 0 && !FEmptyListMessage.empty()) {
    canvas->Font()->Assign(Font());
    canvas->Font()->SetColor(clGrayText);
    SetBkMode(canvas->Handle(), TRANSPARENT);
    RECT r{area.Left + 3, area.Top + 2, area.Right - 2, area.Bottom - 2};
    DrawTextW(canvas->Handle(), reinterpret_cast<LPCWSTR>(FEmptyListMessage.c_str()),
              static_cast<int>(FEmptyListMessage.size()), &r, DT_LEFT | DT_NOCLIP);
  }
  if (!unbuffered) {
    SetWindowOrgEx(canvas->Handle(), 0, 0, nullptr);
    BitBlt(targetCanvas->Handle(), target.X, targetY, w, h, canvas->Handle(), 0, 0, SRCCOPY);
  }
}

// ---------------------------------------------------------------------------
// The pieces

void TBaseLazyTree::PaintCellSelection(const TLTPaintInfo& paintInfo, const TRect& r) {
  TCanvas* canvas = paintInfo.Canvas;
  PLazyNode node = paintInfo.Node;
  const TLTPaintOptions paint = FOptions->PaintOptions();
  const TLTSelectionOptions selection = FOptions->SelectionOptions();
  const bool columns = FHeader->UseColumns();
  // The column colour goes down first, the event may paint over it, and the selection comes on top
  // of both.
  if (paintInfo.PaintOptions.Contains(poColumnColor) && columns) {
    canvas->Brush()->SetColor(FHeader->Columns()->Items(paintInfo.Column)->Color());
    canvas->FillRect(r);
  }
  TRect content = paintInfo.ContentRect;
  DoBeforeCellPaint(canvas, node, paintInfo.Column, cpmPaint, r, content);
  TRect highlight = paintInfo.ContentRect;
  if (!FOptions->MiscOptions().Contains(toGridExtensions)) {
    // Without grid extensions the highlight is as wide as the content and is cut at the cell's
    // content area. Centred, a content of 40 in an area from 10 to 110 is highlighted from (10 +
    // 110 - 40) / 2 = 40 to 80.
    const Integer w = paintInfo.NodeWidth;
    switch (paintInfo.Alignment) {
      case taRightJustify: highlight.Left = std::max(highlight.Left, highlight.Right - w); break;
      case taCenter: {
        const Integer left = (highlight.Left + highlight.Right - w) / 2;
        highlight.Left = std::max(highlight.Left, left);
        highlight.Right = std::min(highlight.Right, left + w);
        break;
      }
      default: highlight.Right = std::min(highlight.Right, highlight.Left + w); break;
    }
  } else {
    highlight = r;
  }
  // The selection and the focus mark belong to one column unless whole rows are selected or there
  // are no columns.
  const bool focusedColumn = paintInfo.Column == FFocusedColumn || selection.Contains(toFullRowSelect) || !columns;
  const bool focusedLook = Focused() || paint.Contains(toPopupMode);
  if (focusedColumn && paintInfo.PaintOptions.Contains(poDrawSelection) && highlight.Right > highlight.Left) {
    TColor fill = clNone, border = clNone;
    // Tested first, so a selected node that is also the drop target shows the drop colours.
    if (node == FDropTargetNode) {
      fill = FColors->DropTargetColor();
      border = FColors->DropTargetBorderColor();
    } else if (node->States.Contains(vsSelected)) {
      fill = focusedLook ? FColors->FocusedSelectionColor() : FColors->UnfocusedSelectionColor();
      border = focusedLook ? FColors->FocusedSelectionBorderColor() : FColors->UnfocusedSelectionBorderColor();
    }
    if (fill != clNone) {
      canvas->Brush()->SetColor(fill);
      canvas->Pen()->SetColor(border);
      const Integer radius = static_cast<Integer>(FSelectionCurveRadius);
      canvas->RoundRect(highlight.Left, highlight.Top, highlight.Right, highlight.Bottom, radius, radius);
    }
  }
  if (focusedColumn && paintInfo.PaintOptions.Contains(poDrawFocusRect) && focusedLook && node == FFocusedNode) {
    TRect focus = FOptions->MiscOptions().Contains(toGridExtensions) ? r : paintInfo.ContentRect;
    if (selection.Contains(toFullRowSelect)) focus = r;
    canvas->Brush()->SetColor(clWhite);
    canvas->Font()->SetColor(clBlack);
    // DrawFocusRect combines its pattern with what is there, using the text and background
    // colours. Fixed black and white keep the pattern independent of colours set earlier.
    SetTextColor(canvas->Handle(), RGB(0, 0, 0));
    SetBkColor(canvas->Handle(), RGB(255, 255, 255));
    const RECT fr{focus.Left, focus.Top, focus.Right, focus.Bottom};
    DrawFocusRect(canvas->Handle(), &fr);
  }
}

void TBaseLazyTree::PaintCheckImage(TCanvas* canvas, const TLTImageInfo& imageInfo, bool) {
  if (!imageInfo.Images || imageInfo.Index < 0) return;
  // The stored copy is tried first. It fails for soft-edged images and unsuitable surfaces, and
  // then the image list draws.
  if (FImageCopies &&
      FImageCopies->Draw(canvas->Handle(), imageInfo.Images, imageInfo.Index, imageInfo.XPos, imageInfo.YPos))
    return;
  imageInfo.Images->Draw(canvas, imageInfo.XPos, imageInfo.YPos, imageInfo.Index, dsTransparent, itImage, true);
}

void TBaseLazyTree::PaintImage(TLTPaintInfo& paintInfo, TLTImageKind imageInfoIndex, bool doOverlay) {
  // Other kinds than ikState use slot 0, which PaintCell has already filled with the selected or
  // the normal image.
  const Integer slot = imageInfoIndex == ikState ? 1 : 0;
  const TLTImageInfo& image = paintInfo.ImageInfo[slot];
  if (!image.Images || image.Index < 0) return;
  PLazyNode node = paintInfo.Node;
  const bool enabled = Enabled() && !node->States.Contains(vsDisabled);
  image.Images->Draw(paintInfo.Canvas, image.XPos, image.YPos, image.Index, image.Images->DrawingStyle(), itImage,
                     enabled);
  const TLTImageInfo& overlay = paintInfo.ImageInfo[3];
  if (doOverlay && overlay.Images && overlay.Index >= 0) {
    // Indexes 0 to 14 are drawn through the list's overlay mechanism together with the image; from
    // 15 on the overlay is an ordinary image painted over it at the same place.
    if (overlay.Index < 15) {
      image.Images->DrawOverlay(paintInfo.Canvas, image.XPos, image.YPos, image.Index,
                                static_cast<TOverlay>(overlay.Index), enabled);
    } else {
      overlay.Images->Draw(paintInfo.Canvas, image.XPos, image.YPos, overlay.Index, image.Images->DrawingStyle(),
                           itImage, enabled);
    }
  }
}

void TBaseLazyTree::PaintNodeButton(TCanvas* canvas, PLazyNode node, TColumnIndex, const TRect& r, Integer buttonX,
                                    Integer buttonY, TBiDiMode bidiMode) {
  const bool hot = FOptions->PaintOptions().Contains(toHotTrack) && node == FCurrentHotNode;
  TBitmap* bitmap = node->States.Contains(vsExpanded) ? (hot ? FHotMinusBM.get() : FMinusBM.get())
                                                      : (hot ? FHotPlusBM.get() : FPlusBM.get());
  if (bitmap->Width() <= 0) return;
  // Mirrored for right-to-left, measured from the right edge: a cell ending at 200 with an offset
  // of 5 and a button 9 wide gives 186.
  const Integer x = bidiMode == bdLeftToRight ? r.Left + buttonX : r.Right - buttonX - bitmap->Width();
  bitmap->SetTransparent(true);
  canvas->Draw(x, r.Top + buttonY, bitmap);
}

// Draws one piece per level, from the outermost inwards. In band mode the line image is first
// turned into band pieces, and without grid lines nothing is drawn.
void TBaseLazyTree::PaintTreeLines(const TLTPaintInfo& paintInfo, Integer vAlignment, Integer indentSize,
                                   const TLineImage& lineImage) {
  PLazyNode node = paintInfo.Node;
  const bool rightToLeft = paintInfo.BidiMode != bdLeftToRight;
  const bool showRoot = FOptions->PaintOptions().Contains(toShowRoot);
  const TRect& cell = paintInfo.CellRect;
  const Integer height = cell.Bottom - cell.Top;
  TLineImage pieces = lineImage;
  bool bands = false;
  if (FLineMode == lmBands) {
    if (!paintInfo.PaintOptions.Contains(poGridLines)) return;
    bands = true;
    pieces = BandsOf(lineImage,
                     node->States.Contains(vsExpanded) && node->ChildCount > 0 &&
                         !node->States.Contains(vsAllChildrenHidden));
  }
  paintInfo.Canvas->Font()->SetColor(bands ? FColors->GridLineColor() : FColors->TreeLineColor());
  Integer x = rightToLeft ? cell.Right - indentSize : cell.Left;
  for (size_t i = 0; i < pieces.size(); ++i) {
    // A copy, so that a shift made by the event moves this piece and leaves the following ones
    // where they belong.
    Integer posX = x;
    // Levels are numbered from 0 when the root level is shown and from 1 when it is not.
    DoBeforeDrawLineImage(node, static_cast<Integer>(i) + (showRoot ? 0 : 1), posX);
    // One pixel less for bands leaves the row's bottom line free.
    DrawTreeLinePiece(paintInfo, posX, cell.Top, bands ? height - 1 : height, vAlignment, pieces[i], rightToLeft);
    // From right to left the pieces run inwards from the right edge: at 200 with an indent of 18
    // they start at 182, then 164.
    x += rightToLeft ? -indentSize : indentSize;
  }
}

void TBaseLazyTree::PaintSelectionRectangle(TCanvas* canvas, Integer windowOrgX, const TRect& selectionRect,
                                            const TRect&) {
  // The corners are put in order because the rectangle may have been drawn upwards or to the left.
  TRect r = RectWithOrderedCorners(selectionRect);
  r.Offset(windowOrgX, 0);
  SetTextColor(canvas->Handle(), RGB(0, 0, 0));
  SetBkColor(canvas->Handle(), RGB(255, 255, 255));
  const RECT fr{r.Left, r.Top, r.Right, r.Bottom};
  // Drawing the same focus rectangle twice would erase it, so it is drawn once on each freshly
  // painted row. Whatever lies outside the row is cut off by the row's bitmap or clip area.
  DrawFocusRect(canvas->Handle(), &fr);
}

}  // namespace tree
