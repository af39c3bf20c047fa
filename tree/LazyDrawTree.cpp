// The owner-drawn tree: each painting and measuring step is an event.
#include "tree/LazyDrawTree.h"

namespace tree {

// Passes each step of measuring and painting a cell or hint to the matching event and hands the
// result back to the base tree. A default is set first and the handler may overwrite it, so an
// unassigned event leaves that default. Where no canvas is given, the tree's own is used.
TPoint TCustomLazyDrawTree::DoGetCellContentMargin(PLazyNode node, TColumnIndex column,
                                                   TLTCellContentMarginType marginType, TCanvas* canvas) {
  TPoint margin{0, 0};
  if (!canvas) canvas = Canvas();
  if (OnGetCellContentMargin) OnGetCellContentMargin(this, canvas, node, column, marginType, margin);
  return margin;
}

Integer TCustomLazyDrawTree::DoGetNodeWidth(PLazyNode node, TColumnIndex column, TCanvas* canvas) {
  // Without a handler a cell is as wide as its two text margins.
  Integer width = 2 * TextMargin();
  if (!canvas) canvas = Canvas();
  if (OnGetNodeWidth) OnGetNodeWidth(this, canvas, node, column, width);
  return width;
}

void TCustomLazyDrawTree::PaintNodeContent(TLTPaintInfo& paintInfo) {
  if (OnDrawNode) OnDrawNode(this, paintInfo);
}

// With no handler the rectangle stays as the caller filled it.
void TCustomLazyDrawTree::DoGetHintSize(PLazyNode node, TColumnIndex column, TRect& r) {
  if (OnGetHintSize) OnGetHintSize(this, node, column, r);
}

void TCustomLazyDrawTree::DoDrawHint(TCanvas* canvas, PLazyNode node, const TRect& r, TColumnIndex column) {
  // The handler gets its own copy of the rectangle.
  const TRect copy = r;
  if (OnDrawHint) OnDrawHint(this, canvas, node, copy, column);
}

}  // namespace tree
