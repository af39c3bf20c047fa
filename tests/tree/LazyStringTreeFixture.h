#pragma once
// A string tree whose protected text layer is open to tests.

#include "tests/tree/LazyTreeFixture.h"
#include "tree/LazyStringTree.h"

namespace tree_test {

class TTextTree : public TCustomLazyStringTree {
  QM_CLASS(TTextTree, TCustomLazyStringTree)
 public:
  explicit TTextTree(TComponent* owner) : TCustomLazyStringTree(owner) {}
  using TBaseLazyTree::AllocateNode;
  using TBaseLazyTree::LinkNode;
  using TBaseLazyTree::ListNativeFormats;
  using TCustomLazyStringTree::CachedWidth;
  using TCustomLazyStringTree::ComputeNodeHeight;
  using TCustomLazyStringTree::DoGetCellIsEmpty;
  using TCustomLazyStringTree::DoGetNodeWidth;
  using TCustomLazyStringTree::DoIncrementalSearch;
  using TCustomLazyStringTree::DropCachedNodeData;
  using TCustomLazyStringTree::ReadNodeChunk;
  void SetHot(PLazyNode node) { FCurrentHotNode = node; }
  Integer TextHeight() const { return FTextHeight; }
  Integer EllipsisWidth() const { return FEllipsisWidth; }
  // A new node linked as the last child of `parent` (nil: the root).
  PLazyNode Add(PLazyNode parent = nullptr) {
    PLazyNode n = AllocateNode();
    LinkNode(n, parent ? parent : RootNode(), this, amAddChildLast);
    return n;
  }
};

}  // namespace tree_test
