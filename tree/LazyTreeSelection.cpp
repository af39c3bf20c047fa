// The selection: the vsSelected state of each node and one array of the
// selected nodes sorted by address, so that a lookup is a bisection. Entries
// are removed inside loops by marking their lowest address bit and packing
// once. On top of the store, the range operations, clearing, selecting all,
// inverting, and moving the focus to a node and column together.
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {

// Selecting gathers candidate nodes, filters them by state and constraint, sorts them and merges
// them into the array; unselecting a range marks entries and closes the gaps afterwards.
// FSelection, FSelectionCount and the vsSelected states describe the same set and have to be
// changed together. Range operations collect nodes in FTempNodeCache first, so the array is merged
// once per operation and not once per node. After marked removals the array must be packed before
// anything is merged into it or its entries are used as nodes.
uintptr_t Address(PLazyNode node) { return reinterpret_cast<uintptr_t>(node); }
// Nodes lie at even addresses, which leaves the lowest bit free. Marking keeps the array sorted:
// 0x1000 becomes 0x1001, still below a next node at 0x1040, so bisection goes on working between
// removals. A marked entry must not be dereferenced.
PLazyNode Marked(PLazyNode node) { return reinterpret_cast<PLazyNode>(Address(node) | 1); }

}  // namespace

void TBaseLazyTree::DoAddToSelection(PLazyNode node) {
  if (OnAddToSelection) OnAddToSelection(this, node);
}

void TBaseLazyTree::DoRemoveFromSelection(PLazyNode node) {
  if (OnRemoveFromSelection) OnRemoveFromSelection(this, node);
}

void TBaseLazyTree::PackSelectionArray() {
  const Integer count = PackNodeArray(FSelection, FSelectionCount);
  // A negative count means that nothing was marked, so the array stays as it is.
  if (count < 0) return;
  FSelectionCount = count;
  FSelection.resize(static_cast<size_t>(count));
}

// ---------------------------------------------------------------------------
// The store

bool TBaseLazyTree::FindNodeInSelection(PLazyNode p, Integer& index, Integer lowBound, Integer highBound) {
  // A negative bound stands for that end of the array. On a miss, index is where the node would be
  // inserted: seeking 25 in 10, 20, 30 moves low to 2, then high to 1, and gives 2. On a hit, low
  // is set to mid above the new high, which ends the loop.
  bool found = false;
  Integer low = lowBound < 0 ? 0 : lowBound;
  Integer high = highBound < 0 ? FSelectionCount - 1 : highBound;
  while (high >= low) {
    const Integer mid = (low + high) >> 1;
    if (Address(FSelection[mid]) < Address(p)) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (FSelection[mid] == p) {
        found = true;
        low = mid;
      }
    }
  }
  index = low;
  return found;
}

bool TBaseLazyTree::InternalAddToSelection(PLazyNode node, bool forceInsert) {
  LT_ASSERT(node, SNodeNotNilBang);
  FSingletonNodeArray.assign(1, node);
  return InternalAddToSelection(FSingletonNodeArray, 1, forceInsert);
}

bool TBaseLazyTree::InternalAddToSelection(TNodeArray& newItems, Integer newLength, bool forceInsert) {
  if (newLength <= 0) return false;
  // Forced nodes skip every test, also the one for being selected already, so the caller must pass
  // only nodes that are not in the array. Otherwise they would be entered twice.
  if (forceInsert) {
    for (Integer i = 0; i < newLength; ++i) {
      newItems[i]->States.Include(vsSelected);
      DoAddToSelection(newItems[i]);
    }
  } else {
    const TLTSelectionOptions options = FOptions->SelectionOptions();
    const bool levelConstraint = options.Contains(toLevelSelectConstraint);
    const bool siblingConstraint = options.Contains(toSiblingSelectConstraint);
    // While no level is set, the first node offered decides it for the rest; the anchor does the
    // same for the sibling constraint.
    if (levelConstraint && FLastSelectionLevel == -1)
      FLastSelectionLevel = static_cast<Integer>(GetNodeLevel(newItems[0]));
    if (siblingConstraint && !FRangeAnchor) FRangeAnchor = newItems[0];
    for (Integer i = 0; i < newLength; ++i) {
      PLazyNode n = newItems[i];
      // Refusing selected nodes keeps duplicates out, even when one node comes twice in newItems,
      // as its first entry has set the state by then.
      const bool rejected =
          n->States.Contains(vsDisabled) || n->States.Contains(vsSelected) ||
          (levelConstraint && static_cast<Integer>(GetNodeLevel(n)) != FLastSelectionLevel) ||
          (siblingConstraint && n->Parent != FRangeAnchor->Parent);
      if (rejected) {
        newItems[i] = Marked(n);
        continue;
      }
      n->States.Include(vsSelected);
      DoAddToSelection(n);
    }
  }
  const Integer packed = PackNodeArray(newItems, newLength);
  if (packed >= 0) newLength = packed;
  if (newLength == 0) return false;
  if (newLength > 1) QuickSortNodesByAddress(newItems, 0, newLength - 1);

  // Merged from the back, so that each old entry moves at most once.
  FSelection.resize(static_cast<size_t>(FSelectionCount + newLength));
  // Merging 20, 30, 50 into 10, 40: 50 goes to slot 4, 40 moves to slot 3, then 30 and 20 fill
  // slots 2 and 1, and 10 stays. The index i + 1 is the number of new nodes still to place, and so
  // the distance an old entry moves.
  Integer i = newLength - 1, j = FSelectionCount - 1;
  while (i >= 0) {
    // The old entries are used up, so the remaining new ones fill the front. This test also keeps
    // a negative j from reaching the lookup below, where it would mean the whole array.
    if (j < 0) {
      for (Integer k = 0; k <= i; ++k) FSelection[k] = newItems[k];
      break;
    }
    while (i >= 0 && Address(FSelection[j]) < Address(newItems[i])) {
      FSelection[j + i + 1] = newItems[i];
      --i;
    }
    if (i < 0) break;
    Integer pos;
    FindNodeInSelection(newItems[i], pos, 0, j);
    for (Integer k = j; k >= pos; --k) FSelection[k + i + 1] = FSelection[k];
    j = pos - 1;
  }
  FSelectionCount += newLength;
  return true;
}

void TBaseLazyTree::AddToSelection(PLazyNode node) {
  if (FSelectionLocked) return;
  LT_ASSERT(node, SNodeNotNilBang);
  FSingletonNodeArray.assign(1, node);
  if (!InternalAddToSelection(FSingletonNodeArray, 1, false)) return;
  InvalidateNode(node);
  Change(node);
}

void TBaseLazyTree::AddToSelection(TNodeArray& newItems, Integer newLength, bool forceInsert) {
  if (!InternalAddToSelection(newItems, newLength, forceInsert)) return;
  // The length is still the number offered, as packing changed only the callee's copy. With one
  // offered and accepted, entry 0 is that node; with more, some may have been refused, so the
  // whole window is repainted.
  if (newLength == 1) {
    InvalidateNode(newItems[0]);
    Change(newItems[0]);
  } else {
    Invalidate();
    Change(nullptr);
  }
}

void TBaseLazyTree::InternalRemoveFromSelection(PLazyNode node) {
  Integer index;
  // The array keeps its length and count here. The caller packs it once its loop is done.
  if (!FindNodeInSelection(node, index, -1, -1)) return;
  node->States.Exclude(vsSelected);
  FSelection[index] = Marked(node);
  DoRemoveFromSelection(node);
  AdviseChangeEvent(false, node, crIgnore);
}

void TBaseLazyTree::InternalClearSelection() {
  // Entries marked earlier in the update have to go first, since the loop uses each entry as a
  // node.
  if (FUpdateCount > 0) PackSelectionArray();
  while (FSelectionCount > 0) {
    // The count drops before the handler is called, so the handler no longer sees the node
    // counted.
    --FSelectionCount;
    PLazyNode n = FSelection[FSelectionCount];
    n->States.Exclude(vsSelected);
    DoRemoveFromSelection(n);
  }
  ResetRangeAnchor();
  FSelection.clear();
  DoStateChange({}, {tsClearPending});
}

void TBaseLazyTree::InternalCacheNode(PLazyNode node) {
  const size_t length = FTempNodeCache.size();
  // The size grows from 0 to 100, 110, 121 and so on; FTempNodeCount tells how much of it is in
  // use and is what the callers pass on.
  if (length == FTempNodeCount) FTempNodeCache.resize(length < 100 ? 100 : length + length / 10);
  FTempNodeCache[FTempNodeCount++] = node;
}

void TBaseLazyTree::ClearTempCache() {
  FTempNodeCache = TNodeArray();
  FTempNodeCount = 0;
}

// ---------------------------------------------------------------------------
// Ranges and the whole

void TBaseLazyTree::RemoveFromSelection(PLazyNode node) {
  if (FSelectionLocked) return;
  LT_ASSERT(node, SNodeNotNilBang);
  if (!node->States.Contains(vsSelected)) return;
  node->States.Exclude(vsSelected);
  Integer index;
  if (FindNodeInSelection(node, index, -1, -1)) {
    FSelection.erase(FSelection.begin() + index);
    FSelectionCount = static_cast<Integer>(FSelection.size());
  }
  if (FSelectionCount == 0) ResetRangeAnchor();
  DoRemoveFromSelection(node);
  Change(node);
}

void TBaseLazyTree::SelectNodeRange(PLazyNode startNode, PLazyNode endNode, bool addOnly) {
  if (FSelectionLocked) return;
  LT_ASSERT(endNode, SEndNodeNotNil);
  ClearTempCache();
  if (startNode && !FullyVisible(startNode)) startNode = GetPreviousVisible(startNode, true);
  if (!startNode) startNode = GetFirstVisible(nullptr, true, true);
  if (!startNode) return;
  if (CompareNodeOrder(startNode, endNode, true) > 0) std::swap(startNode, endNode);
  // Clearing resets the anchor, and adding may set another one. The old anchor is put back at the
  // end if it is selected again, so that a range can be extended repeatedly from the same node.
  PLazyNode anchor = FRangeAnchor;
  if (!addOnly) InternalClearSelection();
  for (PLazyNode n = startNode; n; n = GetNextVisible(n, true)) {
    InternalCacheNode(n);
    if (n == endNode) break;
  }
  AddToSelection(FTempNodeCache, static_cast<Integer>(FTempNodeCount), false);
  ClearTempCache();
  if (anchor && anchor->States.Contains(vsSelected)) FRangeAnchor = anchor;
}

void TBaseLazyTree::ToggleSelectionRange(PLazyNode startNode, PLazyNode endNode) {
  if (FSelectionLocked) return;
  LT_ASSERT(endNode, SEndNodeNotNil);
  if (!startNode) startNode = FRoot->FirstChild;
  else if (!FullyVisible(startNode)) startNode = GetPreviousVisible(startNode, true);
  if (!startNode || startNode == endNode) return;
  if (CompareNodeOrder(startNode, endNode, true) > 0) std::swap(startNode, endNode);
  PLazyNode anchor = FRangeAnchor ? FRangeAnchor : startNode;
  ClearTempCache();
  for (PLazyNode n = startNode; n; n = GetNextVisible(n, true)) {
    // An end is toggled only if it lies on the far side from the anchor. With the anchor at row 3,
    // going from row 5 to 7 toggles 6 and 7 and leaves 5; going back from 7 to 5 toggles the same
    // two again.
    const bool toggled = (n != startNode && n != endNode) ||
                         (n == startNode && CompareNodeOrder(n, anchor, true) < 0) ||
                         (n == endNode && CompareNodeOrder(n, anchor, true) > 0);
    if (toggled) {
      if (n->States.Contains(vsSelected)) InternalRemoveFromSelection(n);
      else InternalCacheNode(n);
    }
    if (n == endNode) break;
  }
  PackSelectionArray();
  // The anchor ends up selected even if the loop has just removed it. If the loop cached it
  // already, the second entry is refused when the nodes are added.
  if (!anchor->States.Contains(vsSelected)) InternalCacheNode(anchor);
  AddToSelection(FTempNodeCache, static_cast<Integer>(FTempNodeCount), false);
  ClearTempCache();
}

void TBaseLazyTree::UnselectNodeRange(PLazyNode startNode, PLazyNode endNode) {
  if (FSelectionLocked) return;
  LT_ASSERT(endNode, SEndNodeNotNil);
  if (startNode && !FullyVisible(startNode)) startNode = GetPreviousVisible(startNode, true);
  if (!startNode) startNode = FRoot->FirstChild;
  if (!startNode) return;
  if (CompareNodeOrder(startNode, endNode, true) > 0) std::swap(startNode, endNode);
  for (PLazyNode n = startNode; n; n = GetNextVisible(n, true)) {
    InternalRemoveFromSelection(n);
    if (n == endNode) break;
  }
  PackSelectionArray();
}

void TBaseLazyTree::ClearSelection() {
  if (FSelectionCount == 0 || ComponentState().Contains(csDestroying)) return;
  if (FUpdateCount == 0 && HandleAllocated() && FVisibleCount > 0) {
    // The selected rows in view are repainted, from the row at the top of
    // the client area down (found through the position cache, so that a
    // long tree scrolled far is not walked from its first row).
    Integer left = FSelectionCount;
    Integer y = 0;
    const Integer bottom = ClientHeight();
    for (PLazyNode n = GetNodeAt(0, 0, true, y); n && left > 0 && y < bottom; n = GetNextVisibleNoInit(n, true)) {
      const Integer height = n->NodeHeight;
      if (y + height > 0 && n->States.Contains(vsSelected)) {
        InvalidateNode(n);
        --left;
      }
      y += height;
    }
  }
  // The states are cleared only now, as the loop above finds the rows to repaint by them.
  InternalClearSelection();
  Change(nullptr);
}

void TBaseLazyTree::SelectAll(bool visibleOnly) {
  if (!FOptions->SelectionOptions().Contains(toMultiSelect)) return;
  ClearTempCache();
  for (PLazyNode n = visibleOnly ? GetFirstVisible(nullptr, true, true) : GetFirst(); n;
       n = visibleOnly ? GetNextVisible(n, true) : GetNext(n))
    if (!n->States.Contains(vsSelected)) InternalCacheNode(n);
  // The constraints still apply, so under a level or sibling constraint this selects only the
  // nodes that satisfy it.
  AddToSelection(FTempNodeCache, static_cast<Integer>(FTempNodeCount), false);
  ClearTempCache();
  Invalidate();
}

void TBaseLazyTree::InvertSelection(bool visibleOnly) {
  if (!FOptions->SelectionOptions().Contains(toMultiSelect)) return;
  ClearTempCache();
  for (PLazyNode n = FRoot->FirstChild; n; n = visibleOnly ? GetNextVisibleNoInit(n, true) : GetNextNoInit(n)) {
    if (n->States.Contains(vsSelected)) InternalRemoveFromSelection(n);
    else InternalCacheNode(n);
  }
  PackSelectionArray();
  // Adding reports the change itself; with nothing to add, the removals are reported here.
  if (FTempNodeCount > 0) AddToSelection(FTempNodeCache, static_cast<Integer>(FTempNodeCount), false);
  else Change(nullptr);
  ClearTempCache();
  Invalidate();
}

void TBaseLazyTree::SetFocusedNodeAndColumn(PLazyNode node, TColumnIndex column) {
  if (!FHeader->AllowFocus(column)) column = FFocusedColumn;
  const bool changed = node != FFocusedNode || column != FFocusedColumn;
  const TColumnIndex oldColumn = FFocusedColumn;
  // The column is set before the focus moves, so code run by the move sees the new pair. If the
  // node does not get the focus, the old column is put back.
  FFocusedColumn = column;
  DoFocusNode(node, true);
  // Asking for the root counts as granted when no node has the focus.
  if (FFocusedNode == node || (node == FRoot && !FFocusedNode)) {
    CancelRunningEdit();
    if (changed) DoFocusChanged(FFocusedNode, FFocusedColumn);
  } else {
    FFocusedColumn = oldColumn;
  }
}

}  // namespace tree
