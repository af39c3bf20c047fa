// Operations of the tree whose work belongs to parts of the control that
// are not built yet: hints, painting, geometry, scrolling, the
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

// Hints
THintAnimationType TBaseLazyTree::GetHintAnimationType() { return FAnimationType; }

// Editing
bool TBaseLazyTree::CanEdit(PLazyNode, TColumnIndex) { return false; }
bool TBaseLazyTree::EditNode(PLazyNode, TColumnIndex) { return false; }
void TBaseLazyTree::UpdateEditBounds() {}

}  // namespace tree
