// Expanding and collapsing: ToggleNode asks the application, keeps the
// heights and the visible count, and FullExpand and FullCollapse toggle
// whole subtrees inside one update. Also the animation driver, which the
// toggle and the hint window's fades share.
#include <algorithm>
#include <cmath>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/Forms.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

bool TBaseLazyTree::CollapseNode(PLazyNode node) {
  if (!DoCollapsing(node)) return false;
  // The rows move pixel by pixel once the scrolling callback exists; until
  // then the change is shown at once.
  const uint32_t ownHeight = IsEffectivelyFiltered(node) ? 0 : node->NodeHeight;
  const uint32_t shown = FullyVisible(node) ? CountShownDescendants(node) : 0;
  PropagateTotalHeight(node, static_cast<Integer>(ownHeight), false);
  FVisibleCount -= shown;
  node->States.Exclude(vsExpanded);
  DoCollapsed(node);
  if (FOptions->AutoOptions().Contains(toAutoFreeOnCollapse)) {
    DeleteChildren(node, false);
    // Made anew on the next expansion: the button stays.
    node->States.Include(vsHasChildren);
  }
  return true;
}

bool TBaseLazyTree::ExpandNode(PLazyNode node) {
  if (!DoExpanding(node)) return false;
  EnsureInitialized(node);
  EnsureChildren(node);
  if (!node->FirstChild) {
    InvalidateNode(node);
    return false;
  }
  int64_t change = 0;
  for (PLazyNode child = node->FirstChild; child; child = child->NextSibling)
    if (child->States.Contains(vsVisible)) change += child->TotalHeight;
  node->States.Include(vsExpanded);
  PropagateTotalHeight(node, static_cast<Integer>(change), true);
  if (FullyVisible(node)) FVisibleCount += CountShownDescendants(node);
  DoExpanded(node);
  return true;
}

void TBaseLazyTree::ToggleNode(PLazyNode node) {
  LT_ASSERT(node, SNodeNotNil);
  if (node->States.Contains(vsDeleting) || node->States.Contains(vsToggling)) return;
  const bool entered = !FStates.Contains(tsToggling);
  DoStateChange({tsToggling});
  node->States.Include(vsToggling);
  TScopeExit done([this, node, entered] {
    node->States.Exclude(vsToggling);
    if (entered) DoStateChange({}, {tsToggling});
  });
  const bool changed = node->States.Contains(vsExpanded) ? CollapseNode(node) : ExpandNode(node);
  if (!changed) return;
  MarkPositionCacheInvalid();
  if (FUpdateCount > 0) return;
  StartBackgroundValidation();
  // Scrolling the shown children into view comes with the scroll offsets;
  // the window is repainted as a whole meanwhile.
  if (node->FirstChild || !node->States.Contains(vsExpanded)) Invalidate();
  UpdateScrollBars(true);
}

void TBaseLazyTree::Animate(uint32_t steps, uint32_t duration, const TLTAnimationCallback& callback, void* data) {
  if (FStates.Contains(tsInAnimation) || duration == 0) return;
  DoStateChange({tsInAnimation});
  TScopeExit leave([this] { DoStateChange({}, {tsInAnimation, tsCancelHintAnimation}); });
  auto terminated = [] { return Application() && Application()->Terminated(); };
  uint32_t stepSize = std::max<uint32_t>(1, static_cast<uint32_t>(std::lround(double(steps) / duration)));
  uint32_t stepsLeft = steps / stepSize;
  uint32_t timeLeft = duration;
  uint32_t step = 0;
  while (stepsLeft > 0 && timeLeft > 0 && !terminated()) {
    const Cardinal start = GetTickCount();
    const Cardinal stepEnd = start + timeLeft / stepsLeft;
    if (!callback(step, stepSize, data)) break;
    // The clock is the rtl's, so that a test clock passes the time.
    for (Cardinal now = GetTickCount(); static_cast<int32_t>(stepEnd - now) > 0; now = GetTickCount())
      Sleep(stepEnd - now);
    const Cardinal elapsed = GetTickCount() - start;
    if (elapsed >= timeLeft) {
      timeLeft = 0;
      stepsLeft = 0;
    } else {
      timeLeft -= elapsed;
      --stepsLeft;
    }
    while (stepsLeft > 0 && timeLeft / stepsLeft < 1) {
      ++stepSize;
      stepsLeft = timeLeft / stepSize;
    }
    step = steps - stepsLeft;
  }
  if (!terminated()) callback(0, 0, data);
}

void TBaseLazyTree::FullExpand(PLazyNode node) {
  if (FRoot->TotalCount < 2) return;
  DoStateChange({tsExpanding});
  BeginUpdate();
  TScopeExit done([this] {
    EndUpdate();
    DoStateChange({}, {tsExpanding});
  });
  PLazyNode stop = nullptr;
  if (!node) {
    node = GetFirst();
  } else {
    stop = NextBeyondSubtree(node);
    EnsureInitialized(node);
  }
  // A node is opened before its children are visited, so the whole subtree
  // opens; a leaf has nothing to open and is not asked.
  for (PLazyNode n = node; n && n != stop; n = GetNext(n))
    if (!n->States.Contains(vsExpanded) && n->States.Contains(vsHasChildren)) ToggleNode(n);
}

void TBaseLazyTree::FullCollapse(PLazyNode node) {
  if (FRoot->TotalCount < 2) return;
  if (node == FRoot) node = nullptr;
  DoStateChange({tsCollapsing});
  BeginUpdate();
  TScopeExit done([this] {
    EndUpdate();
    DoStateChange({}, {tsCollapsing});
  });
  auto collapsible = [](PLazyNode n) {
    return n->States.Contains(vsExpanded) && n->States.Contains(vsHasChildren);
  };
  // Children before their parents, so that no collapsed subtree is walked.
  for (PLazyNode n = GetLastVisibleNoInit(node, true, true); n && n != node; n = GetPreviousVisibleNoInit(n, true))
    if (collapsible(n)) ToggleNode(n);
  if (node && collapsible(node)) ToggleNode(node);
}

}  // namespace tree
