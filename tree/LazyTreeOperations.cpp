// The operations that change the tree's structure: adding and inserting
// nodes, deleting a node, its children, the selection or everything,
// copying and moving nodes within a tree or into another one, and taking
// over another tree's settings.
#include <cstring>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Ole.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeNodePool.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {

// At the root a place among its siblings means a place among its children.
TLTNodeAttachMode RemapAtRoot(TBaseLazyTree* tree, PLazyNode target, TLTNodeAttachMode mode) {
  // The root has no siblings, so amInsertBefore on it becomes amAddChildFirst and amInsertAfter
  // becomes amAddChildLast. Other targets keep their mode, and so do the child modes at the root.
  if (target != tree->RootNode()) return mode;
  if (mode == amInsertBefore) return amAddChildFirst;
  if (mode == amInsertAfter) return amAddChildLast;
  return mode;
}

}  // namespace

// Copies the pointer itself, not what it points to, into the first bytes of the node's data. The
// data must have room for it: with 8-byte pointers an FNodeDataSize of 4 raises, since the copy
// would run past the end.
void TBaseLazyTree::SetInitialUserData(PLazyNode node, void* userData) {
  if (FNodeDataSize < static_cast<Integer>(sizeof(void*))) RaiseLazyTreeError(SCannotSetUserData, 2008);
  std::memcpy(GetNodeData(node), &userData, sizeof(void*));
  node->States.Include(vsInitialUserData);
}

// Used where nodes are added or the tree is cleared, whatever node is being edited. DeleteNode has
// a narrower test of its own and leaves an edit elsewhere in the tree running.
void TBaseLazyTree::CancelRunningEdit() {
  if (FStates.Contains(tsEditing)) DoCancelEdit();
}

// ---------------------------------------------------------------------------
// Adding

PLazyNode TBaseLazyTree::AddChild(PLazyNode parent, void* userData) {
  if (ReadOnly()) return nullptr;
  CancelRunningEdit();
  if (!parent) parent = FRoot;
  // The parent is initialized before its child count is read and raised, so a count that
  // initialization sets is not lost.
  EnsureInitialized(parent);
  // A node after the root's last child moves no other row: the cache
  // stays true and only needs its end extended.
  const bool tailOnly = parent == FRoot && (FStates.Contains(tsUseCache) || FCacheTailOnly) &&
                        !FOptions->AutoOptions().Contains(toAutoSort);
  {
    // The raised count makes SetChildCount run as part of an update. The repaint, sorting and
    // scroll bar work then happens once, further down, and the scope guard lowers the count even
    // when SetChildCount raises.
    ++FUpdateCount;
    TScopeExit lower([this] { --FUpdateCount; });
    SetChildCount(parent, parent->ChildCount + 1);
  }
  // The parent now has a child that is not hidden, so the flag, which can suppress its button, no
  // longer holds.
  parent->States.Exclude(vsAllChildrenHidden);
  // Raising the count by one appends at the end, so the new node is the parent's last child.
  PLazyNode result = parent->LastChild;
  if (userData) SetInitialUserData(result, userData);
  MarkPositionCacheInvalid();
  // Set after MarkPositionCacheInvalid, so that the answer worked out before the node was added is
  // what stands. During an update it carries over from one root addition to the next and ends with
  // the first addition elsewhere.
  FCacheTailOnly = tailOnly;
  if (FUpdateCount == 0) {
    // Extending the cache is the cheap way; when ExtendPositionCache declines, the background
    // validation rebuilds it.
    if (!ExtendPositionCache()) StartBackgroundValidation();
    if (FStates.Contains(tsStructureChangePending)) DoStructureChange(parent == FRoot ? nullptr : parent, crChildAdded);
    if (FOptions->AutoOptions().Contains(toAutoSort) && FHeader->SortColumn() > ColumnInvalid)
      Sort(parent, FHeader->SortColumn(), FHeader->SortDirection(), true);
    InvalidateToBottom(parent);
    UpdateScrollBars(true);
  }
  return result;
}

// Links a new node at a given place and returns it, or null for amNoWhere. A null node means the
// root, so a null node with amInsertAfter ends up as amAddChildLast on the root. The null is
// replaced first because the remapping compares against the root.
PLazyNode TBaseLazyTree::InsertNode(PLazyNode node, TLTNodeAttachMode mode, void* userData) {
  if (mode == amNoWhere) return nullptr;
  CancelRunningEdit();
  if (!node) node = FRoot;
  mode = RemapAtRoot(this, node, mode);
  if (mode == amAddChildFirst || mode == amAddChildLast) EnsureInitialized(node);
  // As when adding a child: no worker may walk the links being changed.
  StopBackgroundValidation();
  PLazyNode result = AllocateNode();
  LinkNode(result, node, this, mode);
  MarkPositionCacheInvalid();
  if (userData) SetInitialUserData(result, userData);
  if (FUpdateCount == 0) {
    if (FOptions->AutoOptions().Contains(toAutoSort) && FHeader->SortColumn() > ColumnInvalid) {
      // Beside a node, the list that changed belongs to its parent; in the child modes it belongs
      // to the node itself.
      PLazyNode sorted = mode == amInsertBefore || mode == amInsertAfter ? node->Parent : node;
      Sort(sorted, FHeader->SortColumn(), FHeader->SortDirection(), true);
    }
    UpdateScrollBars(true);
    // A node inserted before another takes over its row, so the repaint has to start at the new
    // node. In the other modes the given node lies above the new one.
    InvalidateToBottom(mode == amInsertBefore ? result : node);
  }
  StructureChange(result, crNodeAdded);
  return result;
}

// ---------------------------------------------------------------------------
// Deleting

void TBaseLazyTree::DeleteNode(PLazyNode node, bool reindex) {
  // Null, the root and a read-only tree are passed over silently; the root goes only with the
  // tree, and its children through DeleteChildren.
  if (!node || node == FRoot || ReadOnly()) return;
  LT_ASSERT(!FStates.Contains(tsIterating), SDeleteWhileIterating);
  // The editor would write its text into the freed node: the edit of a
  // node that goes, or of one below it, is cancelled first.
  if (FStates.Contains(tsEditing) && FFocusedNode && (FFocusedNode == node || HasAsParent(FFocusedNode, node)))
    DoCancelEdit();
  PLazyNode parent = node->Parent;
  // vsClearing means that DeleteChildren is emptying the parent and calls this for one child after
  // another. The change notice, the stop of the validation, the hidden flag and the cache are then
  // left to that caller, which handles them once for the whole list.
  const bool parentClearing = parent->States.Contains(vsClearing);
  // Told while the node is still linked. The root is reported as null.
  if (!parentClearing) StructureChange(parent == FRoot ? nullptr : parent, crChildDeleted);
  // Updating the scroll bars may move the offsets once rows are gone; comparing with these values
  // shows whether the whole window needs repainting.
  const Integer oldX = FOffsetX, oldY = FOffsetY;
  if (node->States.Contains(vsSelected)) {
    if (FUpdateCount > 0) {
      // The marked entry goes when the update ends.
      InternalRemoveFromSelection(node);
    } else {
      // The earlier state is remembered so that the guard does not end a synchronous mode that a
      // caller had already switched on.
      const bool wasSynch = FStates.Contains(tsSynchMode);
      FStates.Include(tsSynchMode);
      TScopeExit restore([this, wasSynch] {
        if (!wasSynch) FStates.Exclude(tsSynchMode);
      });
      RemoveFromSelection(node);
      InvalidateToBottom(parent);
    }
  } else {
    InvalidateToBottom(parent);
  }
  if (FStates.Contains(tsHint)) {
    Application()->CancelHint();
    DoStateChange({}, {tsHint});
  }
  if (!parentClearing) StopBackgroundValidation();

  // The subtree goes first, while the node is still linked to its parent. This recurses:
  // DeleteChildren calls DeleteNode for the children in turn.
  DeleteChildren(node, false);
  UnlinkNode(node, false, reindex);
  DoFreeNode(node);

  if (parentClearing) return;
  if (parent != FRoot) RefreshHiddenChildrenFlag(parent);
  MarkPositionCacheInvalid();
  if (FUpdateCount == 0) {
    StartBackgroundValidation();
    UpdateScrollBars(true);
    if (oldX != FOffsetX || oldY != FOffsetY) Invalidate();
  }
}

// Deletes the whole list below a node from the last child to the first. With resetHasChildren
// false the node keeps vsHasChildren, so it can still show a button although it has no child nodes
// left.
void TBaseLazyTree::DeleteChildren(PLazyNode node, bool resetHasChildren) {
  if (!node || node->ChildCount == 0 || ReadOnly()) return;
  LT_ASSERT(!FStates.Contains(tsIterating), SDeleteWhileIterating);
  Integer oldX, oldY;
  {
    // While the count is raised, the nested DeleteNode calls skip their own repaint and scroll bar
    // work and merely mark selection entries. PackSelection removes the marked entries later, when
    // no outer update is running.
    ++FUpdateCount;
    TScopeExit lower([this] { --FUpdateCount; });
    StopBackgroundValidation();
    oldX = FOffsetX;
    oldY = FOffsetY;
    // Rows below a collapsed or hidden node are not part of FVisibleCount, so they must not be
    // subtracted. This is read before vsExpanded is cleared further down. Three visible children
    // of an expanded, visible node lower the count by 3; grandchildren are handled by the nested
    // calls.
    const bool counted = node == FRoot || (FullyVisible(node) && node->States.Contains(vsExpanded));
    node->States.Include(vsClearing);
    PLazyNode child = node->LastChild;
    while (child) {
      if (counted && IsEffectivelyVisible(child)) --FVisibleCount;
      // Tells the nested DeleteChildren call that this child is itself going, so it resets the
      // child's totals in place instead of passing a change up through the ancestors.
      child->States.Include(vsDeleting);
      PLazyNode previous = child->PrevSibling;
      if (previous) previous->NextSibling = nullptr;
      // Unlinked before it is freed, so that a raise on the way leaves
      // no link to freed memory.
      node->LastChild = previous;
      if (!previous) node->FirstChild = nullptr;
      --node->ChildCount;
      DeleteNode(child, true);
      child = previous;
    }
    node->States.Exclude(vsClearing);
    if (resetHasChildren) node->States.Exclude(vsHasChildren);
    if (node != FRoot) node->States.Exclude(vsExpanded);
    node->ChildCount = 0;
    node->FirstChild = nullptr;
    node->LastChild = nullptr;
    if (node == FRoot || node->States.Contains(vsDeleting)) {
      // The node's own row alone, as a new tree has it: no extra row in
      // the scroll range after a clear.
      node->TotalCount = 1;
      node->TotalHeight = node->NodeHeight;
      if (node == FRoot) UpdateVerticalRange();
    } else {
      // The node stays, so its totals shrink to its own row and the difference reaches its
      // ancestors. A filtered node that is not shown adds no height, but still counts as one node.
      PropagateTotalHeight(node, IsEffectivelyFiltered(node) ? 0 : node->NodeHeight, false);
      PropagateTotalCount(node, 1, false);
    }
  }
  MarkPositionCacheInvalid();
  // Reached with a zero count by the outermost call outside an update; nested calls still see the
  // count their caller raised.
  if (FUpdateCount == 0) {
    PackSelection();
    StartBackgroundValidation();
    UpdateScrollBars(true);
    if (oldX != FOffsetX || oldY != FOffsetY) Invalidate();
    else InvalidateToBottom(node);
  }
  StructureChange(node == FRoot ? nullptr : node, crChildDeleted);
}

void TBaseLazyTree::DeleteSelectedNodes() {
  if (FSelectionCount == 0 || ReadOnly()) return;
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  // The nodes are collected first, because deleting one changes the selection.
  TNodeArray nodes = GetSortedSelection(true);
  // Each group of siblings is renumbered once, by its first entry.
  for (size_t i = nodes.size(); i-- > 0;)
    DeleteNode(nodes[i], i == 0 || nodes[i - 1]->Parent != nodes[i]->Parent);
}

// Empties the tree but keeps the root. A read-only tree is left alone unless it is being
// destroyed. The node pointers are dropped before the nodes are freed, so none of them is left
// pointing at freed memory.
void TBaseLazyTree::Clear() {
  if (ReadOnly() && !ComponentState().Contains(csDestroying)) return;
  BeginUpdate();
  TScopeExit end([this] { EndUpdate(); });
  StopBackgroundValidation();
  CancelRunningEdit();
  // A pending cut or copy refers to nodes about to go, so the clipboard is emptied and the pending
  // states end with it.
  if (FStates.Contains(tsCutPending) || FStates.Contains(tsCopyPending)) {
    OleSetClipboard(nullptr);
    DoStateChange({}, {tsCutPending, tsCopyPending});
  }
  ClearSelection();
  FFocusedNode = nullptr;
  FCurrentHotNode = nullptr;
  FDropTargetNode = nullptr;
  FLastChangedNode = nullptr;
  FRangeAnchor = nullptr;
  FCheckNode = nullptr;
  FLastSearchNode = nullptr;
  DeleteChildren(FRoot, true);
  // The nodes' blocks go with the last of them: a tree cleared holds no
  // memory for nodes it may never have again.
  if (FNodePool) FNodePool->ReleaseIfEmpty();
  FOffsetX = 0;
  FOffsetY = 0;
}

// ---------------------------------------------------------------------------
// Copying and moving

void TBaseLazyTree::WriteSubtrees(TStream* stream, PLazyNode source, bool childrenOnly) {
  // Writes the node with its subtree as one record, or one record per child. CopyTo and MoveTo
  // read until the stream ends, so they need no count; a source without children gives an empty
  // stream.
  if (!childrenOnly) {
    WriteNode(stream, source);
    return;
  }
  for (PLazyNode child = source->FirstChild; child; child = child->NextSibling) WriteNode(stream, child);
}

// Copies through a memory stream that is complete before the first new node is linked, so even a
// target inside the source's own subtree does not make the copy feed on itself. Returns the new
// node, or null if the copy was refused; with childrenOnly it returns the target.
PLazyNode TBaseLazyTree::CopyTo(PLazyNode source, PLazyNode target, TLTNodeAttachMode mode, bool childrenOnly) {
  LT_ASSERT(!source || OwnerTreeOfNode(source) == this, SSourceNotInTree);
  if (mode == amNoWhere || !source || source == FRoot) return nullptr;
  TBaseLazyTree* tree = this;
  if (!target) {
    target = FRoot;
    mode = amAddChildFirst;
  } else {
    // The target decides which tree receives the copy; it may be another one, and its read-only
    // state is the one that counts.
    tree = OwnerTreeOfNode(target);
  }
  if (tree->ReadOnly()) return nullptr;
  mode = RemapAtRoot(tree, target, mode);

  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  WriteSubtrees(stream.get(), source, childrenOnly);
  stream->SetPosition(0);
  PLazyNode result = childrenOnly ? target : nullptr;
  {
    tree->BeginUpdate();
    TScopeExit end([tree] { tree->EndUpdate(); });
    while (stream->Position() < stream->Size()) {
      PLazyNode node = tree->AllocateNode();
      tree->LinkNode(node, target, tree, mode);
      tree->LoadNodeFromStream(stream.get(), 2, node);
      // Asked once the copy is linked and loaded, so a refusal has to delete the finished node
      // again. The events come from the source's tree, also when the copy lies in another.
      if (DoNodeCopying(node, target == tree->FRoot ? nullptr : target)) {
        DoNodeCopied(node);
        if (!childrenOnly) result = node;
      } else {
        tree->DeleteNode(node, true);
        if (!childrenOnly) result = nullptr;
      }
    }
  }
  tree->MarkPositionCacheInvalid();
  if (tree->FUpdateCount == 0) {
    tree->StartBackgroundValidation();
    tree->UpdateScrollBars(true);
    tree->Invalidate();
  }
  tree->StructureChange(source, crNodeCopied);
  return result;
}

PLazyNode TBaseLazyTree::CopyTo(PLazyNode source, TBaseLazyTree* tree, TLTNodeAttachMode mode, bool childrenOnly) {
  return CopyTo(source, tree->FRoot, mode, childrenOnly);
}

// Within one tree the nodes are relinked and keep their addresses. Into another tree they are
// streamed across and then deleted here, so pointers to the moved nodes become invalid.
void TBaseLazyTree::MoveTo(PLazyNode source, PLazyNode target, TLTNodeAttachMode mode, bool childrenOnly) {
  LT_ASSERT(!source || OwnerTreeOfNode(source) == this, SSourceNotInTree);
  // Moving a node onto itself does nothing, but its children may be moved out to stand beside it.
  const bool besideItself = childrenOnly && (mode == amInsertBefore || mode == amInsertAfter);
  if (target == source && !besideItself) return;
  if (mode == amNoWhere || !source || source == FRoot || ReadOnly()) return;
  TBaseLazyTree* tree = this;
  if (!target) {
    target = FRoot;
    mode = amAddChildFirst;
  } else {
    tree = OwnerTreeOfNode(target);
  }
  mode = RemapAtRoot(tree, target, mode);
  if (target != tree->FRoot) {
    if (!target->States.Contains(vsInitialized)) tree->InitNode(target);
    else tree->EnsureChildren(target);
  }
  // Asked before anything changes, so a refusal leaves both trees as they were.
  if (!DoNodeMoving(source, target == tree->FRoot ? nullptr : target)) return;

  PLazyNode reported = source;
  if (tree == this) {
    // A target below the source would make the subtree its own ancestor and cut it off from the
    // root.
    if (HasAsParent(target, source)) RaiseLazyTreeError(SWrongMoveError, 2001);
    if (!childrenOnly) {
      UnlinkNode(source, true, true);
      LinkNode(source, target, this, mode);
      DoNodeMoved(source);
    } else if (mode == amAddChildFirst) {
      // Taken from the end, since each child goes in front of the one before: from A, B, C first C
      // moves, then B, then A, which gives A, B, C again. The loop ends when unlinking has emptied
      // the list.
      while (PLazyNode child = source->LastChild) {
        UnlinkNode(child, true, false);
        LinkNode(child, target, this, mode);
        DoNodeMoved(child);
      }
    } else {
      // Each child after the one moved before it, so that they keep their
      // order whatever the place.
      PLazyNode place = target;
      while (PLazyNode child = source->FirstChild) {
        UnlinkNode(child, true, false);
        LinkNode(child, place, this, mode);
        DoNodeMoved(child);
        // Inserting A, B, C after T without this step would give T, C, B, A. Before a fixed
        // target, or as its last child, they fall into order unaided.
        if (mode == amInsertAfter) place = child;
      }
    }
  } else {
    TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
    WriteSubtrees(stream.get(), source, childrenOnly);
    stream->SetPosition(0);
    {
      tree->BeginUpdate();
      TScopeExit end([tree] { tree->EndUpdate(); });
      while (stream->Position() < stream->Size()) {
        PLazyNode node = tree->AllocateNode();
        tree->LinkNode(node, target, tree, mode);
        tree->LoadNodeFromStream(stream.get(), 2, node);
        DoNodeMoved(node);
      }
    }
    // The source is deleted after the other tree has loaded everything, so a raise while loading
    // leaves the source in place.
    BeginUpdate();
    TScopeExit end([this] { EndUpdate(); });
    if (childrenOnly) {
      DeleteChildren(source, false);
    } else {
      DeleteNode(source, true);
      // The source is freed: nobody is told its old address.
      reported = nullptr;
    }
  }
  MarkPositionCacheInvalid();
  if (FUpdateCount == 0) {
    StartBackgroundValidation();
    UpdateScrollBars(true);
    Invalidate();
    if (tree != this) tree->Invalidate();
  }
  StructureChange(reported, crNodeMoved);
}

void TBaseLazyTree::MoveTo(PLazyNode node, TBaseLazyTree* tree, TLTNodeAttachMode mode, bool childrenOnly) {
  MoveTo(node, tree->FRoot, mode, childrenOnly);
}

}  // namespace tree

namespace tree {

// Takes over settings, not nodes: of the content just the number of top-level nodes is carried
// across. A source that is not a tree, or a read-only destination, goes to the inherited version.
void TBaseLazyTree::Assign(TPersistent* source) {
  if (!Is<TBaseLazyTree>(source) || ReadOnly()) {
    inherited::Assign(source);
    return;
  }
  auto* other = As<TBaseLazyTree>(source);
  // In the order the settings depend on each other; the bevels, the input
  // method and the selection curve's look have no counterpart here.
  SetAlign(other->Align());
  SetAnchors(other->Anchors());
  SetAutoScrollDelay(other->AutoScrollDelay());
  SetAutoScrollInterval(other->AutoScrollInterval());
  SetAutoSize(other->AutoSize());
  SetBackground(other->Background());
  SetBiDiMode(other->BiDiMode());
  SetBorderStyle(other->BorderStyle());
  SetBorderWidth(other->BorderWidth());
  SetChangeDelay(other->ChangeDelay());
  SetCheckImageKind(other->CheckImageKind());
  SetColor(other->Color());
  SetColors(other->Colors());
  SetConstraints(other->Constraints());
  SetCtl3D(other->Ctl3D());
  SetDefaultNodeHeight(other->DefaultNodeHeight());
  SetDefaultPasteMode(other->DefaultPasteMode());
  SetDragCursor(other->DragCursor());
  SetDragImageKind(other->DragImageKind());
  SetDragKind(other->DragKind());
  SetDragMode(other->DragMode());
  SetEnabled(other->Enabled());
  SetFont(other->Font());
  SetHeader(other->Header());
  SetHintAnimation(other->HintAnimation());
  SetHintMode(other->HintMode());
  SetHotCursor(other->HotCursor());
  SetImages(other->Images());
  SetIndent(other->Indent());
  SetMargin(other->Margin());
  SetNodeAlignment(other->NodeAlignment());
  SetNodeDataSize(other->NodeDataSize());
  SetTreeOptions(other->TreeOptions());
  SetParentBiDiMode(other->ParentBiDiMode());
  SetParentColor(other->ParentColor());
  SetParentCtl3D(other->ParentCtl3D());
  SetParentFont(other->ParentFont());
  SetParentShowHint(other->ParentShowHint());
  SetPopupMenu(other->PopupMenu());
  // Comes after the default node height, the node data size and the options, so that top-level
  // nodes made here already follow the new settings.
  SetRootNodeCount(other->RootNodeCount());
  SetScrollBarOptions(other->ScrollBarOptions());
  SetShowHint(other->ShowHint());
  SetStateImages(other->StateImages());
  SetTabOrder(other->TabOrder());
  SetTabStop(other->TabStop());
  SetVisible(other->Visible());
  SetSelectionCurveRadius(other->SelectionCurveRadius());
  SetSelectionBlendFactor(other->SelectionBlendFactor());
  SetEmptyListMessage(other->EmptyListMessage());
}

}  // namespace tree
