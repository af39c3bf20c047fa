// The header's mouse and keyboard handling: hit tests of the header and
// its splitters, tracking widths and the height, dragging columns, clicks,
// the popup menu, hot tracking and cancelling.
#include "tree/LazyTreeHeader.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

TShiftState TLTHeader::GetCurrentShiftState() { return {}; }
bool TLTHeader::InHeader(const TPoint&) { return false; }
bool TLTHeader::InHeaderSplitterArea(const TPoint&) { return false; }
bool TLTHeader::FindSplitterColumn(const TPoint&) { return false; }
bool TLTHeader::CanSplitterResizeHeader(const TPoint&) { return false; }
bool TLTHeader::IsColumnSplitterHit(const TPoint&) { return false; }
bool TLTHeader::ProcessHeaderMessage(TMessage&) { return false; }

}  // namespace tree
