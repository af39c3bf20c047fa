// The header's painting: the off-screen bitmap, the cells' frames, glyphs,
// captions, sort glyphs and drop marks, and the layout of a cell.
#include "tree/LazyTreeHeader.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

void TLazyTreeColumn::ComputeHeaderLayout(HDC, const TRect&, bool, bool, TPoint&, TPoint&, TSize&, TRect&, UINT, bool) {}
void TLazyTreeColumns::PaintHeader(HDC, const TRect&, Integer) {}
void TLazyTreeColumns::PaintHeader(TCanvas*, TRect, const TPoint&, Integer) {}
void TLazyTreeColumns::PaintCell(TCanvas*, TLazyTreeColumn*, const TRect&, TLTHeaderPaintInfo&, bool, bool) {}
void TLazyTreeColumns::DrawButtonText(HDC, const String&, TRect, bool, bool, UINT, bool) {}

}  // namespace tree
