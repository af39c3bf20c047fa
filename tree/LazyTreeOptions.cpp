// The tree's option sets and how the tree reacts when one changes.
#include "platform/win/Ole.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

namespace {

// The owner reacts to a change only once it is loaded and has a window.
bool Ready(TBaseLazyTree* owner) {
  // The setters store the new value before they ask this, so a change made during loading or
  // without a window is kept and merely causes no reaction.
  return !owner->ComponentState().Contains(csLoading) && owner->HandleAllocated();
}

}  // namespace

TCustomLazyTreeOptions::TCustomLazyTreeOptions(TComponent* owner)
    : FOwner(As<TBaseLazyTree>(owner)),
      FPaintOptions(TLTPaintOptions::FromBits(0x1B60)),
      FAutoOptions(TLTAutoOptions::FromBits(0x149)),
      FMiscOptions(TLTMiscOptions::FromBits(0x41A9)) {}

TPersistent* TCustomLazyTreeOptions::GetOwner() { return FOwner; }

void TCustomLazyTreeOptions::AssignTo(TPersistent* dest) {
  // A destination of another kind is left to the base class, which decides what to do with it.
  auto* d = dynamic_cast<TCustomLazyTreeOptions*>(dest);
  if (!d) {
    TPersistent::AssignTo(dest);
    return;
  }
  // Through the setters, so that the destination's tree reacts; the export
  // mode belongs to the tree's exports and stays.
  d->SetPaintOptions(FPaintOptions);
  d->SetAnimationOptions(FAnimationOptions);
  d->SetAutoOptions(FAutoOptions);
  d->SetSelectionOptions(FSelectionOptions);
  d->SetMiscOptions(FMiscOptions);
}

// Needs no reaction: the value is simply there for the next animation to read.
void TCustomLazyTreeOptions::SetAnimationOptions(TLTAnimationOptions value) { FAnimationOptions = value; }

void TCustomLazyTreeOptions::SetAutoOptions(TLTAutoOptions value) {
  if (FAutoOptions == value) return;
  // Compared before the new value is stored. Spanning is the one automatic option that gets a
  // repaint here; the others are read when they are needed, as AddChild reads toAutoSort.
  // Switching toAutoSort on therefore does not sort the nodes already present.
  const bool spanChanged = FAutoOptions.Contains(toAutoSpanColumns) != value.Contains(toAutoSpanColumns);
  FAutoOptions = value;
  if (spanChanged && Ready(FOwner)) FOwner->Invalidate();
}

void TCustomLazyTreeOptions::SetSelectionOptions(TLTSelectionOptions value) {
  if (FSelectionOptions == value) return;
  // Set differences in both directions: going from {a, b} to {b, c} gives added {c} and removed
  // {a}. The same pattern serves the miscellaneous and paint options.
  const TLTSelectionOptions added = value - FSelectionOptions;
  const TLTSelectionOptions removed = FSelectionOptions - value;
  FSelectionOptions = value;
  // Switching multiple selection either way clears the selection, as does adding a constraint,
  // because the selected nodes may break the new rule. Dropping a constraint cannot make a
  // selection invalid, so it is kept.
  if (added.Contains(toMultiSelect) || removed.Contains(toMultiSelect) || added.Contains(toLevelSelectConstraint) ||
      added.Contains(toSiblingSelectConstraint))
    FOwner->ClearSelection();
  if (removed.Contains(toExtendedFocus) && FOwner->FocusedColumn() > 0 && FOwner->HandleAllocated()) {
    FOwner->SetFocusedColumn(FOwner->Header()->MainColumn());
    FOwner->Invalidate();
  }
  // Without extended focus the focus belongs in the main column. This also runs without a window
  // and after changes to other selection options.
  if (!value.Contains(toExtendedFocus)) FOwner->SetFocusedColumn(FOwner->Header()->MainColumn());
}

void TCustomLazyTreeOptions::SetMiscOptions(TLTMiscOptions value) {
  if (FMiscOptions == value) return;
  const TLTMiscOptions added = value - FMiscOptions;
  const TLTMiscOptions removed = FMiscOptions - value;
  FMiscOptions = value;
  if (!Ready(FOwner)) return;
  if (added.Contains(toCheckSupport) || removed.Contains(toCheckSupport)) FOwner->Invalidate();
  // At design time the window is neither recreated nor registered as a drop target.
  if (FOwner->ComponentState().Contains(csDesigning)) return;
  // Comes before the drop registration, which must use the handle of the new window.
  if (added.Contains(toFullRepaintOnResize) || removed.Contains(toFullRepaintOnResize)) FOwner->RecreateWnd();
  if (added.Contains(toAcceptOLEDrop)) {
    Ref<ILTDragManager> manager = FOwner->DragManager();
    // OLE takes its own reference to the target, so the local ones may end here. A manager that
    // offers no IDropTarget leaves the window unregistered.
    if (Ref<IDropTarget> target = QueryRef<IDropTarget>(manager)) RegisterDragDrop(FOwner->Handle(), target.Get());
  } else if (removed.Contains(toAcceptOLEDrop)) {
    RevokeDragDrop(FOwner->Handle());
  }
}

void TCustomLazyTreeOptions::SetPaintOptions(TLTPaintOptions value) {
  if (FPaintOptions == value) return;
  const TLTPaintOptions added = value - FPaintOptions;
  const TLTPaintOptions removed = FPaintOptions - value;
  FPaintOptions = value;
  const bool loading = FOwner->ComponentState().Contains(csLoading);
  // Row counts and heights depend on this option even without a window, so this stands before the
  // handle test.
  if (!loading && (added.Contains(toShowFilteredNodes) || removed.Contains(toShowFilteredNodes)))
    FOwner->SetPaintOptionsFiltered(added.Contains(toShowFilteredNodes));
  if (!FOwner->HandleAllocated()) return;
  // No visual styles here: the explorer theme is never allowed and the
  // tree never enters tsUseThemes, so only the classic paths remain.
  if (added.Contains(toChildrenAbove) || removed.Contains(toChildrenAbove)) {
    // Children above their parent change the order of the rows, which makes the cached positions
    // wrong.
    FOwner->MarkPositionCacheInvalid();
    if (FOwner->UpdateCount() == 0) {
      FOwner->StartBackgroundValidation();
      FOwner->Invalidate();
    }
  }
  FOwner->Invalidate();
}

TCustomStringTreeOptions::TCustomStringTreeOptions(TComponent* owner)
    : TCustomLazyTreeOptions(owner), FStringOptions{toSaveCaptions, toAutoAcceptEditChange} {}

void TCustomStringTreeOptions::SetStringOptions(TLTStringOptions value) {
  // Same pattern as for the automatic options: store first, then repaint if the static text was
  // switched on or off.
  if (FStringOptions == value) return;
  const bool staticChanged = FStringOptions.Contains(toShowStaticText) != value.Contains(toShowStaticText);
  FStringOptions = value;
  if (staticChanged && Ready(Owner())) Owner()->Invalidate();
}

void TCustomStringTreeOptions::AssignTo(TPersistent* dest) {
  // The base part runs in either case, so a destination without string options still receives the
  // common sets.
  if (auto* d = dynamic_cast<TCustomStringTreeOptions*>(dest)) d->SetStringOptions(FStringOptions);
  TCustomLazyTreeOptions::AssignTo(dest);
}

// ---------------------------------------------------------------------------
// The tree's side of showing filtered nodes

void TBaseLazyTree::SetPaintOptionsFiltered(bool added) {
  // Brings the visible count and the total heights in line with filtered nodes being shown or
  // hidden. Without a window there is nothing to hold back, so no update is opened.
  const bool windowed = HandleAllocated();
  if (windowed) BeginUpdate();
  // The loop changes heights that a background validation would be reading.
  StopBackgroundValidation();
  // Every node, first to last, without initialising any.
  for (PLazyNode n = FRoot->FirstChild; n;) {
    if (n->States.Contains(vsFiltered)) {
      if (FullyVisible(n)) {
        // Rows under a collapsed parent are not counted either way, but their height still enters
        // the totals below.
        if (added) ++FVisibleCount;
        else --FVisibleCount;
      }
      const Integer h = n->NodeHeight;
      // Passed as a difference, not as a new total: two filtered nodes 18 high add 36 to the root
      // when shown and take it away when hidden.
      PropagateTotalHeight(n, added ? h : -h, true);
    }
    if (n->FirstChild) {
      n = n->FirstChild;
      continue;
    }
    while (n != FRoot && !n->NextSibling) n = n->Parent;
    // The climb stops at a node with a next sibling or at the root; reaching the root means that
    // the last subtree is finished.
    n = n == FRoot ? nullptr : n->NextSibling;
  }
  if (windowed) EndUpdate();
}

}  // namespace tree
