// Operations of the tree whose work belongs to parts of the class library
// that this platform does not have: the window border's bevels. Each
// answers its neutral value here, so that the class has every slot.
#include "tree/LazyTrees.h"

namespace tree {

// Painting. The class library's controls have no bevels, and a control's
// border width lies inside its client area (where the rows paint), not in
// the frame: a tree's frame has no border of its own to paint.
void TBaseLazyTree::PaintWindowBorder(HRGN) {}

}  // namespace tree
