// Operations of the tree whose work belongs to parts of the control that
// are not built yet: mouse and keyboard, painting, geometry, scrolling, the
// position cache's worker and editing. Each
// answers its neutral value here, so that the class has every slot; a part
// that is built moves its operations into the file of its concern.
#include "tree/LazyTrees.h"

namespace tree {

// Painting
void TBaseLazyTree::PaintWindowBorder(HRGN) {}
TSize TBaseLazyTree::GetBorderDimensions() { return TSize{0, 0}; }

// Invalidation
TRect TBaseLazyTree::InvalidateNode(PLazyNode node) {
  // Without row geometry the whole client area stands for the row.
  if (FUpdateCount == 0 && HandleAllocated() && node && node != FRoot) InvalidateRect(Handle(), nullptr, FALSE);
  return TRect{};
}

// Scrolling, panning and auto-scroll
void TBaseLazyTree::AdjustPanningCursor(Integer, Integer) {}
void TBaseLazyTree::PanningWindowProc(TMessage&) {}
void TBaseLazyTree::StartWheelPanning(const TPoint&) {}
void TBaseLazyTree::StopWheelPanning() {}

// Mouse, keyboard, hints and incremental search
bool TBaseLazyTree::CalculateSelectionRect(Integer, Integer) { return false; }
void TBaseLazyTree::HandleHotTrack(Integer, Integer) {}
void TBaseLazyTree::HandleIncrementalSearch(Word) {}
void TBaseLazyTree::HandleMouseDblClick(TMessage&, const THitInfo&) {}
void TBaseLazyTree::HandleMouseDown(TMessage&, THitInfo&) {}
void TBaseLazyTree::HandleMouseUp(TMessage&, const THitInfo&) {}
bool TBaseLazyTree::HasPopupMenu(PLazyNode node, TColumnIndex column, const TPoint& pos) {
  return PopupMenu() || DoGetPopupMenu(node, column, pos);
}
THintAnimationType TBaseLazyTree::GetHintAnimationType() { return FAnimationType; }

// Editing
bool TBaseLazyTree::CanEdit(PLazyNode, TColumnIndex) { return false; }
bool TBaseLazyTree::EditNode(PLazyNode, TColumnIndex) { return false; }
void TBaseLazyTree::UpdateEditBounds() {}

}  // namespace tree
