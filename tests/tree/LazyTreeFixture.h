#pragma once
// A base tree whose protected node store is open to tests, and a fixture that
// makes trees (windowless, or on a form) and frees them. Nodes are built
// with AllocateNode and LinkNode and taken apart with UnlinkNode and
// DoFreeNode, as the node operations will use them.

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/ControlFormFixture.h"
#include "tests/tree/LazyTreeInvariants.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"

namespace tree_test {

using namespace tree;

class TTestTree : public TBaseLazyTree {
  QM_CLASS(TTestTree, TBaseLazyTree)
 public:
  explicit TTestTree(TComponent* owner) : TBaseLazyTree(owner) {}

  using TBaseLazyTree::AddToSelection;
  using TBaseLazyTree::AdviseChangeEvent;
  using TBaseLazyTree::Animate;
  using TBaseLazyTree::ApplyCheckStateWithPropagation;
  using TBaseLazyTree::DoCheckClick;
  using TBaseLazyTree::FindNodeInSelection;
  using TBaseLazyTree::GetCacheEntryCount;
  using TBaseLazyTree::GetCheckImage;
  using TBaseLazyTree::GetNextCheckState;
  using TBaseLazyTree::InternalAddToSelection;
  using TBaseLazyTree::InternalCacheNode;
  using TBaseLazyTree::InternalClearSelection;
  using TBaseLazyTree::InternalRemoveFromSelection;
  using TBaseLazyTree::PackNodeArray;
  using TBaseLazyTree::RemoveFromSelection;
  using TBaseLazyTree::SelectNodeRange;
  using TBaseLazyTree::ToggleSelectionRange;
  using TBaseLazyTree::UnselectNodeRange;
  using TBaseLazyTree::AllocateNode;
  using TBaseLazyTree::Change;
  using TBaseLazyTree::CountShownDescendants;
  using TBaseLazyTree::DoCancelEdit;
  using TBaseLazyTree::DoChecking;
  using TBaseLazyTree::DoEdit;
  using TBaseLazyTree::DoEndEdit;
  using TBaseLazyTree::DoFocusNode;
  using TBaseLazyTree::DoFreeNode;
  using TBaseLazyTree::DoGetPopupMenu;
  using TBaseLazyTree::DoStateChange;
  using TBaseLazyTree::FlagCutCopyNodes;
  using TBaseLazyTree::LevelDifference;
  using TBaseLazyTree::LinkNode;
  using TBaseLazyTree::ListNativeFormats;
  using TBaseLazyTree::PropagateTotalCount;
  using TBaseLazyTree::PropagateTotalHeight;
  using TBaseLazyTree::RecountTotalCount;
  using TBaseLazyTree::RecountTotalHeight;
  using TBaseLazyTree::RefreshAllHiddenChildrenFlags;
  using TBaseLazyTree::ReserveInternalData;
  using TBaseLazyTree::StructureChange;
  using TBaseLazyTree::UnlinkNode;
  using TBaseLazyTree::UpdateHeaderRect;
  using TBaseLazyTree::AdjustPaintInfoIndent;
  using TBaseLazyTree::BuildButtonBitmaps;
  using TBaseLazyTree::BuildLineImage;
  using TBaseLazyTree::ComputeNodeVerticalAlignment;
  using TBaseLazyTree::DrawDottedHorzLine;
  using TBaseLazyTree::DrawDottedVertLine;
  using TBaseLazyTree::DrawTreeLinePiece;
  using TBaseLazyTree::DottedBrush;
  using TBaseLazyTree::DoAutoScroll;
  using TBaseLazyTree::DoSetOffsetXY;
  using TBaseLazyTree::EraseNodeRow;
  using TBaseLazyTree::GetRightToLeftShift;
  using TBaseLazyTree::GetRowsRightExtent;
  using TBaseLazyTree::MinusBitmap;
  using TBaseLazyTree::PaintStaticBackground;
  using TBaseLazyTree::PlaceCellImage;
  using TBaseLazyTree::PlusBitmap;

  // A new node linked at `destination` (nil: the root) by `mode`.
  PLazyNode Add(PLazyNode destination = nullptr, TLTNodeAttachMode mode = amAddChildLast) {
    PLazyNode n = AllocateNode();
    LinkNode(n, destination ? destination : RootNode(), this, mode);
    return n;
  }
  // Unlinks and frees a node with its subtree, children first.
  void Remove(PLazyNode node) {
    while (node->LastChild) Remove(node->LastChild);
    UnlinkNode(node, false, true);
    DoFreeNode(node);
  }
  void SetFocused(PLazyNode node) { FFocusedNode = node; }
  // The horizontal range, as the tree's geometry will set it.
  void SetRangeX(Integer value) { FRangeX = value; }
  void SetRangeY(Integer value) { FRangeY = value; }
  void SetHeaderRectForTest(const TRect& r) { FHeaderRect = r; }
  void SetHot(PLazyNode node) { FCurrentHotNode = node; }
  const TNodeArray& Selection() const { return FSelection; }
  const TNodeArray& TempCache() const { return FTempNodeCache; }
  PLazyNode RangeAnchor() const { return FRangeAnchor; }
  void Select(PLazyNode node) {
    node->States.Include(vsSelected);
    FSelection.push_back(node);
    FSelectionCount = static_cast<Integer>(FSelection.size());
  }
  uint32_t ComputedHeight(PLazyNode node) const {
    uint32_t h = IsEffectivelyFiltered(node) ? 0 : node->NodeHeight;
    if (node->States.Contains(vsExpanded))
      for (PLazyNode c = node->FirstChild; c; c = c->NextSibling)
        if (c->States.Contains(vsVisible)) h += ComputedHeight(c);
    return h;
  }
};

class TLazyTreeTest : public TControlFormTest {
 protected:
  // Every invariant of the node store holds.
  static void ExpectConsistent(TBaseLazyTree* t) { EXPECT_EQ(TTreeInvariants::Fault(t), ""); }
  // A tree whose nodes carry `dataSize` bytes of user data.
  TTestTree* NewDataTree(Integer dataSize) {
    TTestTree* t = NewTree();
    t->SetNodeDataSize(dataSize);
    return t;
  }
  void TearDown() override {
    // The tests' handlers take their locals by reference, and freeing a
    // tree clears it, which tells them: they go before the trees.
    for (TBaseLazyTree* t : FTrees) DropHandlers(t);
    for (TBaseLazyTree* t : FShownTrees) DropHandlers(t);
    for (auto it = FTrees.rbegin(); it != FTrees.rend(); ++it) FreeObject(*it);
    FTrees.clear();
    FShownTrees.clear();
    TControlFormTest::TearDown();
  }
  static void DropHandlers(TBaseLazyTree* t) {
    t->OnStateChange = nullptr;
    t->OnUpdating = nullptr;
    t->OnStructureChange = nullptr;
    t->OnChange = nullptr;
    t->OnFreeNode = nullptr;
    t->OnFocusChanged = nullptr;
    t->OnFocusChanging = nullptr;
    t->OnRemoveFromSelection = nullptr;
    t->OnAddToSelection = nullptr;
    t->OnChecking = nullptr;
    t->OnChecked = nullptr;
    t->OnEditCancelled = nullptr;
    t->OnEdited = nullptr;
    t->OnStartOperation = nullptr;
    t->OnEndOperation = nullptr;
    t->OnCollapsing = nullptr;
    t->OnCollapsed = nullptr;
    t->OnColumnResize = nullptr;
    t->OnHeaderClick = nullptr;
    t->OnHeaderDblClick = nullptr;
    t->OnHeaderDragged = nullptr;
    t->OnHeaderDraggedOut = nullptr;
    t->OnAfterColumnWidthTracking = nullptr;
    t->OnAfterAutoFitColumn = nullptr;
    t->OnBeforeHeaderHeightTracking = nullptr;
    t->OnAfterHeaderHeightTracking = nullptr;
    t->OnHotChange = nullptr;
    t->OnGetPopupMenu = nullptr;
    t->OnGetHelpContext = nullptr;
  }
  // A tree without a window.
  template <class T = TTestTree>
  T* NewTree() {
    T* t = NewObject<T>(static_cast<TComponent*>(nullptr));
    // The same paths on every machine: no blended drawing.
    MMXPresent = false;
    FTrees.push_back(t);
    return t;
  }
  // A tree on a shown form, with its window.
  template <class T = TTestTree>
  T* NewShownTree() {
    TForm* f = NewForm(300, 200);
    T* t = Add<T>(f);
    FShownTrees.push_back(t);
    MMXPresent = false;
    t->HandleNeeded();
    Pump();
    return t;
  }

 private:
  std::vector<TBaseLazyTree*> FTrees;
  std::vector<TBaseLazyTree*> FShownTrees;
};

}  // namespace tree_test
