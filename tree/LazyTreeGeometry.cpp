// Where things are on the screen: display rectangles, the node at a
// position, hit tests, the width a column needs and measured heights.
#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

// ---------------------------------------------------------------------------
// The pieces of a cell's horizontal layout

bool TBaseLazyTree::IsMainColumn(TColumnIndex column) const {
  // ColumnNone counts as the main column, so a tree without columns still gets its indent and
  // check box.
  return column == ColumnNone || column == FHeader->MainColumn();
}

// With toFixedIndent each level gets one FIndent. Otherwise the indent grows with the level: level
// 2 with toShowRoot and an FIndent of 18 gives (2 + 1) * 18 = 54.
Integer TBaseLazyTree::IndentOfLevel(uint32_t level) const {
  const TLTPaintOptions paint = FOptions->PaintOptions();
  if (paint.Contains(toFixedIndent)) return static_cast<Integer>(FIndent);
  return static_cast<Integer>((level + (paint.Contains(toShowRoot) ? 1 : 0)) * FIndent);
}

// Drawing room is taken only if check support is on, an image list is set and the node has a check
// type. The 2 is the gap after the image; ImageRoom adds the same gap.
Integer TBaseLazyTree::CheckRoom(PLazyNode node) const {
  if (!FOptions->MiscOptions().Contains(toCheckSupport) || !FCheckImages || node->CheckType == ctNone) return 0;
  return FCheckImages->Width() + 2;
}

Integer TBaseLazyTree::ImageRoom(PLazyNode node, TLTImageKind kind, TColumnIndex column) {
  TCustomImageList* list = kind == ikState ? FStateImages : FImages;
  if (!list || !NodeHasImage(node, kind, column)) return 0;
  return list->Width() + 2;
}

// The client size is the lower limit, so a tree with little content still covers its whole window.
Integer TBaseLazyTree::TreeWidth() { return std::max(ClientWidth(), FRangeX); }
Integer TBaseLazyTree::TreeHeight() { return std::max(ClientHeight(), FRangeY); }

TRect TBaseLazyTree::GetTreeRect() { return TRect{0, 0, TreeWidth(), TreeHeight()}; }

// ---------------------------------------------------------------------------
// Display rectangles

uint32_t TBaseLazyTree::AbsoluteTopOf(PLazyNode node) {
  // The result is the sum of the heights of the visible nodes before this one. The position cache,
  // when usable, supplies a nearby node and its top, so that only the rest has to be walked.
  uint32_t top = 0;
  PLazyNode walk = nullptr;
  if (FStates.Contains(tsUseCache)) walk = LookUpPositionCacheByNode(node, top);
  if (!walk) {
    // The lookup was given top to fill, so after a miss the sum must start again from 0 along with
    // the walk from the first visible node.
    top = 0;
    walk = GetFirstVisibleNoInit(nullptr, true);
  }
  while (walk && walk != node) {
    top += NodeHeight(walk);
    walk = GetNextVisibleNoInit(walk, true);
  }
  return top;
}

TRect TBaseLazyTree::GetDisplayRect(PLazyNode node, TColumnIndex column, bool textOnly, bool unclipped,
                                    bool applyCellContentMargin) {
  LT_ASSERT(node != nullptr, SNodeNotNil);
  LT_ASSERT(node != FRoot, SNodeNotRoot);
  const bool mainColumn = IsMainColumn(column);
  EnsureInitialized(node);
  TRect result;
  // An empty rectangle is the answer for a node that is not shown, here and in the loop below,
  // where a hidden ancestor or a collapsed one ends the search.
  if (!IsEffectivelyVisible(node)) return result;
  uint32_t level = 0;
  // The climb also counts the level: a child of the root ends with 0, its own child with 1.
  // IndentOfLevel needs that number further down.
  for (PLazyNode walk = node; walk != FRoot; walk = walk->Parent) {
    if (!walk->States.Contains(vsVisible)) return result;
    if (walk != node) {
      if (!walk->States.Contains(vsExpanded)) return result;
      ++level;
    }
  }
  const Integer top = static_cast<Integer>(AbsoluteTopOf(node));
  const Integer height = static_cast<Integer>(NodeHeight(node));
  result = TRect{0, top, TreeWidth(), top + height};
  TAlignment alignment = FAlignment;
  bool rightToLeft = UseRightToLeftReading();
  if (column == ColumnNone || !FHeader->Columns()->IsValidColumn(column)) {
    // FOffsetY is 0 or negative as the tree scrolls down, so it is added: a row at 100 with an
    // offset of -40 appears at 60. The horizontal offset has the opposite sign and is subtracted.
    result.Offset(-FEffectiveOffsetX, FOffsetY);
  } else {
    Integer left = 0, right = 0;
    FHeader->Columns()->GetColumnBounds(column, left, right);
    TLazyTreeColumn* c = FHeader->Columns()->Items(column);
    // A fixed column inside the fixed area keeps its place while the others scroll. The comma
    // joins both subtractions into one statement, so the condition governs left and right alike.
    if (left >= FHeader->Columns()->GetVisibleFixedWidth() || !c->Options().Contains(coFixed)) left -= FEffectiveOffsetX,
        right -= FEffectiveOffsetX;
    result.Left = left;
    result.Right = right - 1;
    result.Offset(0, FOffsetY);
    alignment = c->Alignment();
    rightToLeft = c->UseRightToLeftReading();
  }
  if (!textOnly) return result;

  // From here on the rectangle is narrowed to the text. The margin and images come off for any
  // column, indent and check box for the main column alone.
  Integer offset = FMargin;
  if (mainColumn) {
    offset += IndentOfLevel(level) + CheckRoom(node);
  }
  offset += ImageRoom(node, ikState, column) + ImageRoom(node, ikNormal, column);
  if (rightToLeft) {
    // In right-to-left reading the images stand at the right edge, so their room comes off that
    // side, and left and right alignment change places.
    result.Right -= offset;
    if (alignment == taLeftJustify) alignment = taRightJustify;
    else if (alignment == taRightJustify) alignment = taLeftJustify;
  } else {
    result.Left += offset;
  }
  // A paint handler may reserve space inside the cell. Calling it in cpmGetContentMargin mode
  // makes it report that space, so the text rectangle agrees with what is painted.
  if (applyCellContentMargin && OnBeforeCellPaint) {
    TRect content = result;
    DoBeforeCellPaint(Canvas(), node, column, cpmGetContentMargin, result, content);
    result = content;
  }
  const Integer textWidth = DoGetNodeWidth(node, column);
  if (unclipped) {
    // Text wider than its cell is anchored at the reading start, whatever the column's alignment,
    // so that it overflows at its far end.
    if (result.Right - result.Left < textWidth - 1) alignment = rightToLeft ? taRightJustify : taLeftJustify;
    const Integer textHeight = std::min(Canvas()->TextHeight(u"Tg"), height);
    // The text height is capped at the row height, so this applies only after a content margin has
    // cut the rectangle. With 13 pixels left and 16 needed, grow is (3 + 1) / 2 = 2, added above
    // and below.
    if (textHeight > result.Bottom - result.Top) {
      const Integer grow = (textHeight - (result.Bottom - result.Top) + 1) / 2;
      result.Top -= grow;
      result.Bottom += grow;
    }
    switch (alignment) {
      case taRightJustify: result.Left = result.Right - textWidth; break;
      case taCenter:
        result.Left = (result.Left + result.Right - textWidth) / 2;
        result.Right = result.Left + textWidth;
        break;
      default: result.Right = result.Left + textWidth - 1; break;
    }
  } else if (textWidth < result.Right - result.Left) {
    // Text that fits shrinks the rectangle to its own width. Centred text of 40 in a cell from 0
    // to 100 gets 30 to 70. Text that does not fit leaves the whole cell as the result.
    switch (alignment) {
      case taRightJustify: result.Left = result.Right - textWidth; break;
      case taCenter:
        result.Left = (result.Left + result.Right - textWidth) / 2;
        result.Right = result.Left + textWidth;
        break;
      default: result.Right = result.Left + textWidth; break;
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// The node at a position

PLazyNode TBaseLazyTree::GetNodeAt(Integer x, Integer y) {
  // This short form takes client coordinates and drops the node's top.
  Integer nodeTop = 0;
  return GetNodeAt(x, y, true, nodeTop);
}

PLazyNode TBaseLazyTree::GetNodeAt(Integer, Integer y, bool relative, Integer& nodeTop) {
  // The horizontal position is not used, since a row reaches across the whole tree. A position
  // above the window is treated as its first line.
  if (y < 0) y = 0;
  // Client to tree coordinates in 64 bits: an offset near the 32-bit limit
  // must not wrap a position into a row.
  int64_t position = y;
  if (relative) position -= FOffsetY;
  nodeTop = 0;
  if (position < 0) position = 0;
  uint32_t top = 0;
  PLazyNode walk = nullptr;
  // The cache is keyed by 32-bit tops, so a position beyond that range skips it and walks from the
  // first visible node.
  if (FStates.Contains(tsUseCache) && position <= UINT32_MAX)
    walk = LookUpPositionCacheByTop(static_cast<uint32_t>(position), top);
  if (!walk) {
    top = 0;
    walk = GetFirstVisibleNoInit(nullptr, true);
  }
  for (; walk; walk = GetNextVisibleNoInit(walk, true)) {
    const uint32_t h = NodeHeight(walk);
    // The first row whose bottom lies below the position is the hit. A row of height 0 can never
    // satisfy this and is passed over.
    if (position < static_cast<int64_t>(top) + h) {
      // The top goes back in the coordinates the caller used: client ones if relative, tree ones
      // if not.
      nodeTop = static_cast<Integer>(relative ? static_cast<int64_t>(top) + FOffsetY : top);
      return walk;
    }
    top += h;
  }
  // Below the last row there is no node, and nodeTop stays 0.
  return nullptr;
}

// ---------------------------------------------------------------------------
// Hit tests

void TBaseLazyTree::GetHitTestInfoAt(Integer x, Integer y, bool relative, THitInfo& hitInfo) {
  hitInfo = THitInfo{};
  hitInfo.HitColumn = ColumnNone;
  if (x < 0) hitInfo.HitPositions.Include(hiToLeft);
  else if (x > TreeWidth()) hitInfo.HitPositions.Include(hiToRight);
  if (y < 0) hitInfo.HitPositions.Include(hiAbove);
  else if (y > TreeHeight()) hitInfo.HitPositions.Include(hiBelow);
  // Outside the tree only the side flags are set, possibly two such as hiToLeft and hiAbove, and
  // HitNode stays null.
  if (!hitInfo.HitPositions.Empty()) return;

  if (relative) {
    // Fixed columns do not scroll, so a point over them is already in column coordinates.
    if (x > FHeader->Columns()->GetVisibleFixedWidth()) x += FEffectiveOffsetX;
  }
  Integer nodeTop = 0;
  PLazyNode node = GetNodeAt(0, y, relative, nodeTop);
  if (relative) {
    // Both values move to tree coordinates together, which keeps their difference. With an offset
    // of -100, y 20 and nodeTop 10 become 120 and 110, still 10 apart.
    y -= FOffsetY;
    nodeTop -= FOffsetY;
  }
  if (!node) {
    // Below the last row the set is replaced, so hiNowhere stands alone.
    hitInfo.HitPositions = {hiNowhere};
    return;
  }
  // The node must be initialized before its states and check type are read for the hit flags.
  EnsureInitialized(node);
  hitInfo.HitNode = node;

  Integer cellLeft = 0, cellRight = TreeWidth();
  TAlignment alignment = FAlignment;
  bool rightToLeft = UseRightToLeftReading();
  if (FHeader->UseColumns()) {
    TLazyTreeColumns* columns = FHeader->Columns();
    // The call also narrows cellLeft and cellRight from the whole tree to the column that was hit.
    hitInfo.HitColumn = columns->GetColumnAndBounds(TPoint{x, 0}, cellLeft, cellRight, false);
    if (hitInfo.HitColumn < 0) {
      hitInfo.HitColumn = ColumnInvalid;
      // Beside the columns the row is still known, so HitNode stays set although the position is
      // hiNowhere.
      hitInfo.HitPositions = {hiNowhere};
      return;
    }
    if (FOptions->AutoOptions().Contains(toAutoSpanColumns)) {
      // An empty cell lends its room to the cell on its left, and empty
      // cells to the right widen the cell that is hit.
      TColumnIndex previous = hitInfo.HitColumn;
      // The walk goes left until a cell with content or the first visible column is reached. With
      // columns 50 wide, a hit in the empty third one whose neighbour has content moves cellLeft
      // from 100 to 50 and reports the second column.
      while (DoGetCellIsEmpty(node, previous)) {
        const TColumnIndex before = columns->GetPreviousVisibleColumn(previous);
        if (before < 0) break;
        previous = before;
        cellLeft -= columns->Items(previous)->Width();
      }
      hitInfo.HitColumn = previous;
      for (TColumnIndex next = columns->GetNextVisibleColumn(hitInfo.HitColumn);
           next >= 0 && next != hitInfo.HitColumn && DoGetCellIsEmpty(node, next);
           next = columns->GetNextVisibleColumn(next))
        cellRight += columns->Items(next)->Width();
    }
    TLazyTreeColumn* c = columns->Items(hitInfo.HitColumn);
    alignment = c->Alignment();
    rightToLeft = c->UseRightToLeftReading();
  }

  hitInfo.HitPositions = {hiOnItem};
  // The resize zones are the first two lines and the last three of a row. For a row from 100 with
  // height 20 these are 100 to 101 and 117 to 119. In a very low row the upper zone wins, as it is
  // tested first.
  if (FOptions->MiscOptions().Contains(toNodeHeightResize)) {
    const Integer h = static_cast<Integer>(NodeHeight(node));
    if (y - nodeTop < 2) hitInfo.HitPositions.Include(hiUpperSplitter);
    else if (nodeTop + h - y <= 3) hitInfo.HitPositions.Include(hiLowerSplitter);
  }
  // For right-to-left cells the distance is taken from the right edge: with cellRight at 200, x
  // 199 gives 0.
  if (rightToLeft) ComputeHitPositionsRTL(hitInfo, cellRight - 1 - x, cellRight - cellLeft, alignment);
  else ComputeHitPositionsLTR(hitInfo, x - cellLeft, cellRight - cellLeft, alignment);
}

// `offset` is the point's distance from the cell's near edge, `right` the
// cell's width, both in the reading direction; the right-to-left form
// mirrors the alignment and measures from the right edge.
void TBaseLazyTree::ComputeHitPositionsLTR(THitInfo& hitInfo, Integer offset, Integer right, TAlignment alignment) {
  // The zones are tested from the near edge outward: indent, check box, state image, normal image,
  // text. Each test returns on a hit, so the next can assume that the point lies further in. This
  // order must match the layout in GetDisplayRect.
  PLazyNode node = hitInfo.HitNode;
  const bool mainColumn = IsMainColumn(hitInfo.HitColumn);
  const TLTPaintOptions paint = FOptions->PaintOptions();
  Integer indent = 0;
  if (mainColumn) {
    indent = IndentOfLevel(GetNodeLevel(node));
    if (offset < indent) {
      // The button belongs to the last level of the indent. With indent 54 and FIndent 18 that is
      // offset 36 to 53, and a button 9 wide makes 45 to 53 the exact hit.
      if (paint.Contains(toShowButtons) && node->States.Contains(vsHasChildren) &&
          offset >= indent - static_cast<Integer>(FIndent)) {
        hitInfo.HitPositions.Include(hiOnItemButton);
        const Integer buttonWidth = FPlusBM && FPlusBM->Width() > 0 ? FPlusBM->Width() : 9;
        if (offset >= indent - buttonWidth) hitInfo.HitPositions.Include(hiOnItemButtonExact);
      }
      // The plain indent flag is added only if nothing else was found, so a button or a resize
      // zone suppresses it.
      if (hitInfo.HitPositions == THitPositions{hiOnItem}) hitInfo.HitPositions.Include(hiOnItemIndent);
      return;
    }
  } else if (FOptions->MiscOptions().Contains(toReportMode)) {
    // In report mode the other columns report hiOnItem without a closer position.
    return;
  }
  Integer position = indent + FMargin + (mainColumn ? CheckRoom(node) : 0);
  if (mainColumn && offset < position) {
    // The set is assigned here, not extended, so a resize flag found by the caller is dropped in
    // this strip.
    hitInfo.HitPositions = {hiOnItem};
    if (node->CheckType != ctNone) hitInfo.HitPositions.Include(hiOnItemCheckbox);
    return;
  }
  // A room of 0 means there is no such image, and then neither the zone nor its width exists.
  const Integer stateRoom = ImageRoom(node, ikState, hitInfo.HitColumn);
  if (stateRoom > 0) {
    position += stateRoom;
    if (offset < position) {
      hitInfo.HitPositions.Include(hiOnStateIcon);
      return;
    }
  }
  const Integer imageRoom = ImageRoom(node, ikNormal, hitInfo.HitColumn);
  if (imageRoom > 0) {
    position += imageRoom;
    if (offset < position) {
      hitInfo.HitPositions.Include(hiOnNormalIcon);
      return;
    }
  }
  const Integer textWidth = DoGetNodeWidth(node, hitInfo.HitColumn);
  // Text that does not fit fills the rest of the cell, so every remaining point is on the label.
  if (textWidth > right - position) {
    hitInfo.HitPositions.Include(hiOnItemLabel);
    return;
  }
  switch (alignment) {
    case taRightJustify:
      hitInfo.HitPositions.Include(offset < right - textWidth ? hiOnItemLeft : hiOnItemLabel);
      break;
    case taCenter: {
      // With position 20, right 120 and a text width of 40, start is (20 + 120 - 40) / 2 = 50, and
      // offsets 50 to 89 are on the label.
      const Integer start = (position + right - textWidth) / 2;
      if (offset < start) hitInfo.HitPositions.Include(hiOnItemLeft);
      else if (offset < start + textWidth) hitInfo.HitPositions.Include(hiOnItemLabel);
      else hitInfo.HitPositions.Include(hiOnItemRight);
      break;
    }
    default: hitInfo.HitPositions.Include(offset < position + textWidth ? hiOnItemLabel : hiOnItemRight); break;
  }
}

void TBaseLazyTree::ComputeHitPositionsRTL(THitInfo& hitInfo, Integer offset, Integer right, TAlignment alignment) {
  // Measured from the right edge, a right-aligned text lies at the near end.
  if (alignment == taLeftJustify) alignment = taRightJustify;
  else if (alignment == taRightJustify) alignment = taLeftJustify;
  ComputeHitPositionsLTR(hitInfo, offset, right, alignment);
  // The sides swap back into screen terms.
  const bool left = hitInfo.HitPositions.Contains(hiOnItemLeft);
  // Both flags are read before either is removed; otherwise the swap would lose one of them.
  const bool rightSide = hitInfo.HitPositions.Contains(hiOnItemRight);
  hitInfo.HitPositions.Exclude(hiOnItemLeft);
  hitInfo.HitPositions.Exclude(hiOnItemRight);
  if (left) hitInfo.HitPositions.Include(hiOnItemRight);
  if (rightSide) hitInfo.HitPositions.Include(hiOnItemLeft);
}

// ---------------------------------------------------------------------------
// Column widths and measuring

Integer TBaseLazyTree::GetMaxColumnWidth(TColumnIndex column, bool useSmartColumnWidth) {
  const bool hasColumn = FHeader->Columns()->IsValidColumn(column);
  // After a cancel nothing is measured: a valid column keeps its current width, any other gives 0.
  if (OperationCanceled()) return hasColumn ? FHeader->Columns()->Items(column)->Width() : 0;
  StartOperation(okGetMaxColumnWidth);
  // The guard ends the operation on every way out, including an exception from an event handler.
  const TScopeExit endOperation([this] { EndOperation(okGetMaxColumnWidth); });
  if (OnBeforeGetMaxColumnWidth) OnBeforeGetMaxColumnWidth(FHeader.get(), column, useSmartColumnWidth);

  Integer result = 0;
  // Columns listed in the plan are measured together in one walk over the nodes. The first request
  // fills all the widths and the later ones just read theirs. Smart requests bypass the plan
  // because they look at other rows.
  TFitPlan& plan = FFitPlan;
  const auto planned = useSmartColumnWidth ? plan.Columns.end()
                                           : std::find(plan.Columns.begin(), plan.Columns.end(), column);
  if (planned != plan.Columns.end()) {
    if (!plan.Measured) {
      plan.Widths.assign(plan.Columns.size(), 0);
      MeasureColumnWidths(plan.Columns.data(), plan.Widths.data(), plan.Columns.size(), false);
      plan.Measured = true;
    }
    result = plan.Widths[static_cast<size_t>(planned - plan.Columns.begin())];
  } else {
    MeasureColumnWidths(&column, &result, 1, useSmartColumnWidth);
  }
  // The vertical grid line takes one pixel of the column.
  if (FOptions->PaintOptions().Contains(toShowVertGridLines)) ++result;
  if (OnAfterGetMaxColumnWidth) OnAfterGetMaxColumnWidth(FHeader.get(), column, result);
  return result;
}

void TBaseLazyTree::MeasureColumnWidths(const TColumnIndex* columns, Integer* widths, size_t count,
                                        bool useSmartColumnWidth) {
  std::fill(widths, widths + count, 0);
  PLazyNode node = nullptr;
  PLazyNode last = nullptr;
  // The smart form measures only the rows from TopNode to BottomNode. Otherwise last stays null
  // and the walk goes on to the end of the visible nodes.
  if (useSmartColumnWidth) {
    node = TopNode();
    last = BottomNode();
  } else {
    node = GetFirstVisible();
  }
  std::vector<char> main(count);
  bool anyMain = false;
  // The operator |= does not short-circuit, so main is filled for every column even after the
  // first main one has been found.
  for (size_t i = 0; i < count; ++i) anyMain |= (main[i] = IsMainColumn(columns[i])) != 0;
  const bool fixedIndent = FOptions->PaintOptions().Contains(toFixedIndent);
  // The indent of the node's row, which only the main column has.
  Integer indent = anyMain && node ? IndentOfLevel(GetNodeLevel(node)) : 0;
  // A cancel ends the walk early, and the widths then hold the maximum of the rows seen so far.
  while (node && !OperationCanceled()) {
    EnsureInitialized(node);
    for (size_t i = 0; i < count; ++i) {
      const TColumnIndex column = columns[i];
      // The sum takes in the same parts as the cell layout, margin, indent, check box, images and
      // text, plus the cell's content margins.
      Integer width = FMargin + (main[i] ? indent + CheckRoom(node) : 0);
      width += ImageRoom(node, ikNormal, column) + ImageRoom(node, ikState, column);
      width += DoGetNodeWidth(node, column);
      width += DoGetCellContentMargin(node, column, ccmtAllSides).X;
      widths[i] = std::max(widths[i], width);
    }
    // The test comes after the measuring, so the bottom row is included.
    if (node == last) break;
    PLazyNode next = GetNextVisible(node, true);
    // The indent follows the change in level instead of being computed anew: from level 3 to level
    // 1 with an FIndent of 18 it falls by 36. The casts matter, because an unsigned difference
    // would wrap on the way up.
    if (next && anyMain && !fixedIndent)
      indent += (static_cast<Integer>(GetNodeLevel(next)) - static_cast<Integer>(GetNodeLevel(node))) *
                static_cast<Integer>(FIndent);
    node = next;
  }
}

void TBaseLazyTree::MeasureItemHeight(TCanvas* canvas, PLazyNode node) {
  if (!node || node == FRoot || node->States.Contains(vsHeightMeasured)) return;
  // The mark is set before the measuring, so a call that comes back here for the same node during
  // DoMeasureItem returns at once.
  node->States.Include(vsHeightMeasured);
  Integer height = node->NodeHeight;
  DoMeasureItem(canvas, node, height);
  // The setter runs only on a real change, and a negative height is raised to 0 before the
  // unsigned cast.
  if (height != node->NodeHeight) SetNodeHeight(node, static_cast<uint32_t>(std::max(height, 0)));
}

// The base class has no text: it clears both results and hands out the tree's own font. A null
// aFont is allowed.
void TBaseLazyTree::GetTextInfo(PLazyNode, TColumnIndex, TFont* aFont, TRect& r, String& text) {
  r = TRect{};
  text.clear();
  if (aFont) aFont->Assign(Font());
}

}  // namespace tree
