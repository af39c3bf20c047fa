// The tree on the clipboard: cut and copy marks, pasting, rendering the
// tree's own format for the clipboard and for drags, processing dropped
// data and the suggested drop effect.
#include "platform/rtl/ScopeGuard.h"
#include "tree/LazyTreeDataObject.h"
#include "tree/LazyTrees.h"

namespace tree {

// ---------------------------------------------------------------------------
// Cut and copy marks

void TBaseLazyTree::CancelCutOrCopy() {
  if (!FStates.Contains(tsCutPending) && !FStates.Contains(tsCopyPending)) return;
  for (PLazyNode n = GetFirstNoInit(); n; n = GetNextNoInit(n)) n->States.Exclude(vsCutOrCopy);
  DoStateChange({}, {tsCutPending, tsCopyPending});
}

void TBaseLazyTree::FinishCutOrCopy() {
  if (!FStates.Contains(tsCutPending)) return;
  PLazyNode n = GetFirstNoInit();
  while (n) {
    if (!n->States.Contains(vsCutOrCopy)) {
      n = GetNextNoInit(n);
      continue;
    }
    // The subtree goes with the node: the walk goes on after it.
    PLazyNode next = n;
    while (next != FRoot && !next->NextSibling) next = next->Parent;
    next = next == FRoot ? nullptr : next->NextSibling;
    DeleteNode(n);
    n = next;
  }
  DoStateChange({}, {tsCutPending});
}

}  // namespace tree
