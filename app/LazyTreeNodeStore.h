#pragma once
// The dependency tree's store in the window: the nodes are the lazy tree's,
// each carrying its TNodeObject as its one pointer of data. Whoever owns the
// tree frees that object when the tree frees the node (its OnFreeNode).

#include "app/NodeStore.h"
#include "tree/Forward.h"

namespace ui {
class TTarvixLazyTree;
}

namespace app {

class TLazyTreeNodeStore final : public IUnitNodeStore {
 public:
  explicit TLazyTreeNodeStore(ui::TTarvixLazyTree* tree) : FTree(tree) {}  // borrowed

  PUnitNode AddChild(PUnitNode parent, TNodeObject* data, Integer userIndex) override;
  void SetUserIndex(PUnitNode node, Integer index) override;
  Integer GetUserIndex(PUnitNode node) const override;
  void SelectNodeEx(PUnitNode node, TSelectScroll scroll) override;
  TNodeObject* GetNodeData(PUnitNode node) const override;
  PUnitNode GetNodeParent(PUnitNode node) const override;
  PUnitNode GetFirst() const override;
  PUnitNode GetNext(PUnitNode node) const override;
  PUnitNode GetFirstChild(PUnitNode parent) const override;
  PUnitNode GetNextSibling(PUnitNode node) const override;
  Integer ChildCount(PUnitNode parent) const override;
  Integer Index(PUnitNode node) const override;
  bool IsVisible(PUnitNode node) const override;
  void SetVisible(PUnitNode node, bool visible) override;
  PUnitNode FocusedNode() const override;
  void BeginUpdate() override;
  void EndUpdate() override;
  void Clear() override;

  // The object a node of such a tree carries; nil for nil. The tree packs
  // its nodes' data without regard to a pointer's alignment.
  static TNodeObject* NodeObject(tree::TBaseLazyTree* tree, tree::PLazyNode node);

 private:
  ui::TTarvixLazyTree* FTree;
};

}  // namespace app
