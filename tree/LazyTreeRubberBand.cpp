// The rubber band's selection: each change of the band selects the nodes
// it now covers and deselects those it left (with Ctrl each crossing
// toggles), and the selection a click with Shift or Ctrl makes.
#include <algorithm>

#include "platform/win/WinUser.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {

// Rows overlap a rectangle only with rows inside it; a span touching it
// at an edge counts.
bool SpanInRect(Integer left, Integer right, Integer top, Integer bottom, const TRect& r) {
  // Horizontally both edges are inclusive, vertically neither is. A band from 20 to 40 misses the
  // rows 0 to 20 and 40 to 60, so a band that ends exactly on a row boundary does not pick up the
  // next row.
  return left <= r.Right && right >= r.Left && top < r.Bottom && bottom > r.Top;
}

}  // namespace

// Deselections take effect during the walk, while nodes to select are only cached and added in one
// go afterwards. The answer tells whether some node crossed the band's border, not whether the
// band covers anything.
bool TBaseLazyTree::UpdateRubberBandSelection() {
  if (FRoot->ChildCount == 0 || !FStates.Contains(tsDrawSelecting)) return false;
  // The band can be dragged up or to the left, so its corners may come in any order. The overlap
  // tests and the min/max in the walks need Left <= Right and Top <= Bottom.
  const TRect newRect = RectWithOrderedCorners(FNewSelRect);
  const TRect oldRect = RectWithOrderedCorners(FLastSelRect);
  // The cache has to be empty before the walk, because its count decides below what gets added.
  ClearTempCache();
  const TColumnIndex mainColumn = FHeader->MainColumn();
  TAlignment alignment = FAlignment;
  bool rightToLeft = UseRightToLeftReading();
  // The main column's range in absolute tree coordinates: the column's
  // place in the client area plus the effective horizontal offset, so that
  // a tree scrolled sideways selects what the band covers on screen.
  Integer left = FEffectiveOffsetX, right = ClientWidth() + FEffectiveOffsetX;
  if (FHeader->UseColumns() && FHeader->Columns()->IsValidColumn(mainColumn)) {
    TLazyTreeColumn* column = FHeader->Columns()->Items(mainColumn);
    alignment = column->Alignment();
    rightToLeft = column->UseRightToLeftReading();
    // A column at client place 60 with width 200, in a tree scrolled by 40, covers 100 to 300 in
    // tree coordinates.
    left = column->Left() + FEffectiveOffsetX;
    right = left + column->Width();
  } else {
    // Without a usable main column the rows start at absolute 0, and the right limit stays at the
    // visible edge: a client 300 wide scrolled by 50 gives 0 to 350.
    left = 0;
  }
  const bool changed = rightToLeft
                           ? CollectRubberBandNodesRTL(mainColumn, left, newRect, oldRect, alignment, right)
                           : CollectRubberBandNodesLTR(mainColumn, left, newRect, oldRect, alignment, right);
  if (changed) {
    // The removals are finished at this point, so the array is packed before the cached nodes go
    // in.
    PackSelectionArray();
    // The cache stays empty when the band only left nodes; the change below is still reported
    // then.
    if (FTempNodeCount > 0) {
      InternalAddToSelection(FTempNodeCache, static_cast<Integer>(FTempNodeCount), false);
      ClearTempCache();
    }
    Change(nullptr);
  }
  return changed;
}

// Expects a node that has just crossed the border of the band. With Ctrl the direction of the
// crossing is ignored: a selected node is removed when the band enters it and added again when the
// band leaves it, which restores what was there before.
void TBaseLazyTree::MarkRubberBandNode(PLazyNode node, bool inNew) {
  const bool toggle = FDrawSelShiftState.Contains(ssCtrl);
  const bool add = toggle ? !node->States.Contains(vsSelected) : inNew;
  if (add) InternalCacheNode(node);
  else InternalRemoveFromSelection(node);
}

// Walks the visible rows once and tests each against both the old and the new band; only rows
// where the two answers differ are marked. Nothing is remembered per node between calls, so the
// old rectangle must be the one used by the previous pass.
bool TBaseLazyTree::CollectRubberBandNodesLTR(TColumnIndex mainColumn, Integer columnLeft, const TRect& newRect,
                                              const TRect& oldRect, TAlignment alignment, Integer columnRight) {
  const bool autoSpan = FHeader->UseColumns() && FOptions->AutoOptions().Contains(toAutoSpanColumns);
  const bool simple = FOptions->SelectionOptions().Contains(toSimpleDrawSelection);
  // Rows outside both bands cannot have changed. When the band shrinks from 20..100 to 20..60, the
  // walk still goes down to 100 to find the rows it left.
  const Integer top = std::min(newRect.Top, oldRect.Top), bottom = std::max(newRect.Bottom, oldRect.Bottom);
  Integer nodeTop = 0;
  // The top that comes back here is the base for the whole walk: each later top is this one plus
  // the heights of the rows passed.
  PLazyNode node = GetNodeAt(0, top, false, nodeTop);
  if (!node) return false;
  TLazyTreeColumns* columns = FHeader->Columns();
  bool result = false;
  while (node && nodeTop < bottom) {
    const Integer nodeLeft = columnLeft + FMargin + IndentOfLevel(GetNodeLevel(node));
    // With the column at 0, margin 4, indent 36, check room 16 and images 18 wide together, the
    // text starts at 74. A band that touches only the check box or the images does not reach the
    // node.
    const Integer textLeft = nodeLeft + CheckRoom(node) + ImageRoom(node, ikNormal, mainColumn) +
                             ImageRoom(node, ikState, mainColumn);
    const Integer nodeBottom = nodeTop + static_cast<Integer>(NodeHeight(node));
    bool inOld, inNew;
    // In simple mode the vertical overlap alone decides, so no node width has to be measured.
    if (simple) {
      inOld = oldRect.Top < nodeBottom && oldRect.Bottom > nodeTop;
      inNew = newRect.Top < nodeBottom && newRect.Bottom > nodeTop;
    } else {
      Integer rightBound = columnRight;
      // Text may run on into the empty columns after the main one. The search stops at the first
      // cell with content or at a right-to-left column.
      if (autoSpan) {
        TColumnIndex last = mainColumn;
        for (TColumnIndex next = columns->GetNextVisibleColumn(last); next >= 0 && DoGetCellIsEmpty(node, next) &&
                                                                      !columns->Items(next)->UseRightToLeftReading();
             next = columns->GetNextVisibleColumn(next))
          last = next;
        Integer l = 0, r = 0;
        columns->GetColumnBounds(last, l, r);
        rightBound = r + FEffectiveOffsetX;
      }
      Integer spanLeft = textLeft, spanRight = rightBound;
      // Measuring is skipped when it cannot matter: if left-aligned text starts at 50 and both
      // bands start at 20, the right end of the span passes the test whatever the width is.
      if (!(textLeft >= newRect.Left && textLeft >= oldRect.Left && alignment == taLeftJustify)) {
        const Integer w = DoGetNodeWidth(node, mainColumn);
        // Text that does not fit keeps the whole room as its span.
        if (w < rightBound - textLeft) {
          switch (alignment) {
            case taCenter:
              // With room from 100 to 300 and a width of 60, centred text spans 170 to 230 and
              // right-aligned text 240 to 300.
              spanLeft = (textLeft + rightBound - w) / 2;
              spanRight = spanLeft + w;
              break;
            case taRightJustify: spanLeft = rightBound - w; break;
            default: spanRight = textLeft + w; break;
          }
        }
      }
      inOld = SpanInRect(spanLeft, spanRight, nodeTop, nodeBottom, oldRect);
      inNew = SpanInRect(spanLeft, spanRight, nodeTop, nodeBottom, newRect);
    }
    if (inOld != inNew) {
      result = true;
      MarkRubberBandNode(node, inNew);
    }
    nodeTop = nodeBottom;
    node = GetNextVisibleNoInit(node, true);
  }
  return result;
}

// Here the right end of the text is fixed by margin, indent and images, and the left end depends
// on the width. Changes to the left-to-right walk usually need their counterpart here.
bool TBaseLazyTree::CollectRubberBandNodesRTL(TColumnIndex mainColumn, Integer columnLeft, const TRect& newRect,
                                              const TRect& oldRect, TAlignment alignment, Integer columnRight) {
  // The mirror image: the alignment swaps sides and the node is measured
  // from the column's right edge.
  if (alignment == taLeftJustify) alignment = taRightJustify;
  else if (alignment == taRightJustify) alignment = taLeftJustify;
  const bool autoSpan = FHeader->UseColumns() && FOptions->AutoOptions().Contains(toAutoSpanColumns);
  const bool simple = FOptions->SelectionOptions().Contains(toSimpleDrawSelection);
  const Integer top = std::min(newRect.Top, oldRect.Top), bottom = std::max(newRect.Bottom, oldRect.Bottom);
  Integer nodeTop = 0;
  PLazyNode node = GetNodeAt(0, top, false, nodeTop);
  if (!node) return false;
  TLazyTreeColumns* columns = FHeader->Columns();
  bool result = false;
  while (node && nodeTop < bottom) {
    const Integer nodeRight = columnRight - (FMargin + IndentOfLevel(GetNodeLevel(node)));
    // With the column's right edge at 300, margin 4, indent 36, check room 16 and images 18, the
    // text ends at 226.
    const Integer textRight = nodeRight - CheckRoom(node) - ImageRoom(node, ikNormal, mainColumn) -
                              ImageRoom(node, ikState, mainColumn);
    const Integer nodeBottom = nodeTop + static_cast<Integer>(NodeHeight(node));
    bool inOld, inNew;
    if (simple) {
      inOld = oldRect.Top < nodeBottom && oldRect.Bottom > nodeTop;
      inNew = newRect.Top < nodeBottom && newRect.Bottom > nodeTop;
    } else {
      Integer leftBound = columnLeft;
      if (autoSpan) {
        TColumnIndex last = mainColumn;
        // The span grows to the left, and only across empty columns that read right to left
        // themselves.
        for (TColumnIndex previous = columns->GetPreviousVisibleColumn(last);
             previous >= 0 && DoGetCellIsEmpty(node, previous) && columns->Items(previous)->UseRightToLeftReading();
             previous = columns->GetPreviousVisibleColumn(previous))
          last = previous;
        Integer l = 0, r = 0;
        columns->GetColumnBounds(last, l, r);
        leftBound = l + FEffectiveOffsetX;
      }
      Integer spanLeft = leftBound, spanRight = textRight;
      // The width is irrelevant when the text ends left of both bands' right edges, since its left
      // end then lies there too.
      if (!(textRight <= newRect.Right && textRight <= oldRect.Right && alignment == taRightJustify)) {
        const Integer w = DoGetNodeWidth(node, mainColumn);
        if (w < textRight - leftBound) {
          switch (alignment) {
            case taCenter:
              spanLeft = (textRight + leftBound - w) / 2;
              spanRight = spanLeft + w;
              break;
            // After the swap this is the column's right alignment: the text sits at the far left
            // end, so room from 100 to 300 and a width of 60 give 100 to 160.
            case taLeftJustify: spanRight = leftBound + w; break;
            default: spanLeft = textRight - w; break;
          }
        }
      }
      inOld = SpanInRect(spanLeft, spanRight, nodeTop, nodeBottom, oldRect);
      inNew = SpanInRect(spanLeft, spanRight, nodeTop, nodeBottom, newRect);
    }
    if (inOld != inNew) {
      result = true;
      MarkRubberBandNode(node, inNew);
    }
    nodeTop = nodeBottom;
    node = GetNextVisibleNoInit(node, true);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Click selection

void TBaseLazyTree::ApplyClickSelection(PLazyNode node, bool deferToggle, TShiftState shift) {
  // Asking for the handle would create the window, hence the test first. UpdateWindow paints at
  // once instead of waiting for the next paint message.
  auto repaintNow = [this] {
    Invalidate();
    if (HandleAllocated()) UpdateWindow(Handle());
  };
  const bool ctrl = shift.Contains(ssCtrl), withShift = shift.Contains(ssShift);
  if (ctrl && withShift) {
    // Without an anchor the range is just the clicked node, and the anchor is not set here, unlike
    // in the Shift case below.
    SelectNodeRange(FRangeAnchor ? FRangeAnchor : node, node, true);
    repaintNow();
  } else if (ctrl) {
    // Under the sibling constraint a Ctrl click leaves the anchor where it was.
    if (!FOptions->SelectionOptions().Contains(toSiblingSelectConstraint)) FRangeAnchor = node;
    if (deferToggle) {
      // Only the state is recorded; the node's selection is not touched in this call.
      DoStateChange({tsToggleFocusedSelection});
    } else if (node->States.Contains(vsSelected)) {
      RemoveFromSelection(node);
    } else {
      AddToSelection(node);
    }
    repaintNow();
  } else if (withShift) {
    // The fallback to the first top-level node is stored, so further Shift clicks range from the
    // same place.
    if (!FRangeAnchor) FRangeAnchor = FRoot->FirstChild;
    SelectNodeRange(FRangeAnchor, node);
    Invalidate();
  } else {
    // A node that is already selected needs neither adding nor repainting, but it still becomes
    // the anchor for a later Shift click.
    if (!node->States.Contains(vsSelected)) {
      AddToSelection(node);
      InvalidateNode(node);
    }
    FRangeAnchor = node;
  }
}

}  // namespace tree
