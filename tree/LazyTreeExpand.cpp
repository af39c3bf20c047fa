// Expanding and collapsing: ToggleNode asks the application, keeps the
// heights and the visible count, and FullExpand and FullCollapse toggle
// whole subtrees inside one update. Also the animation driver, which the
// toggle and the hint window's fades share.
#include <algorithm>
#include <cmath>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

bool TBaseLazyTree::CollapseNode(PLazyNode node, Integer& heightChange) {
  if (!DoCollapsing(node)) return false;
  const uint32_t ownHeight = IsEffectivelyFiltered(node) ? 0 : node->NodeHeight;
  heightChange = static_cast<Integer>(ownHeight) - static_cast<Integer>(node->TotalHeight);
  if (FUpdateCount == 0 && FOptions->AnimationOptions().Contains(toAnimatedToggle) &&
      !FStates.Contains(tsCollapsing))
    AnimateToggle(node, heightChange);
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

bool TBaseLazyTree::ExpandNode(PLazyNode node, Integer& heightChange) {
  if (!DoExpanding(node)) return false;
  EnsureInitialized(node);
  EnsureChildren(node);
  if (!node->FirstChild) {
    InvalidateNode(node);
    return false;
  }
  int64_t change = 0;
  for (PLazyNode child = node->FirstChild; child; child = child->NextSibling) {
    if (!child->States.Contains(vsVisible)) continue;
    MeasureItemHeight(Canvas(), child);
    change += child->TotalHeight;
  }
  heightChange = static_cast<Integer>(change);
  if (FUpdateCount == 0 && !FStates.Contains(tsExpanding) && !FStates.Contains(tsPainting) &&
      FOptions->AnimationOptions().Contains(toAnimatedToggle) && HandleAllocated()) {
    const TRect row = GetDisplayRect(node, ColumnNone, false);
    if (row.Top >= 0 && row.Top < ClientHeight()) AnimateToggle(node, heightChange);
  }
  node->States.Include(vsExpanded);
  PropagateTotalHeight(node, heightChange, true);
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
  Integer heightChange = 0;
  const bool changed =
      node->States.Contains(vsExpanded) ? CollapseNode(node, heightChange) : ExpandNode(node, heightChange);
  if (!changed) return;
  MarkPositionCacheInvalid();
  if (FUpdateCount > 0) {
    // The horizontal range without columns comes from the rows shown,
    // which the end of the update works out once.
    UpdateVerticalRange();
    return;
  }
  StartBackgroundValidation();
  if (node->FirstChild) {
    // The horizontal range and the scroll position belong to a window's
    // client area; without one there is nothing to measure them by.
    UpdateVerticalRange();
    if (HandleAllocated()) {
      UpdateHorizontalRange();
      if (!FStates.Contains(tsExpanding) && !FStates.Contains(tsPainting)) ScrollAfterToggle(node, heightChange);
    }
  }
  UpdateScrollBars(true);
}

void TBaseLazyTree::ScrollAfterToggle(PLazyNode node, Integer heightChange) {
  const bool expanded = node->States.Contains(vsExpanded);
  const bool above = FOptions->PaintOptions().Contains(toChildrenAbove);
  const bool autoScroll = FOptions->AutoOptions().Contains(toAutoScrollOnExpand);
  const Integer h = ClientHeight();
  if (!expanded || !autoScroll) {
    // The node stays where it was; above it the rows changed.
    if (above) SetOffsetY(FOffsetY - heightChange);
    Invalidate();
    return;
  }
  const Integer ownHeight = static_cast<Integer>(NodeHeight(node));
  if (above) {
    // The node's row as it lies before the offset follows the change.
    const TRect row = GetDisplayRect(node, ColumnNone, false);
    const Integer oldTop = row.Top - heightChange;
    if (oldTop >= heightChange) SetOffsetY(FOffsetY - heightChange);
    else if (heightChange + ownHeight <= h) SetTopNode(GetFirstVisibleChild(node));
    else SetBottomNode(node);
    Invalidate();
    return;
  }
  if (heightChange + ownHeight <= h) {
    PLazyNode last = GetLastVisible(node, true);
    if (!ScrollIntoView(last, false, false)) InvalidateToBottom(node);
  } else {
    SetTopNode(node);
    Invalidate();
  }
}

// ---------------------------------------------------------------------------
// The toggle animation

void TBaseLazyTree::AnimateToggle(PLazyNode node, Integer heightChange) {
  if (!HandleAllocated() || heightChange == 0) return;
  Application()->CancelHint();
  // What moves must be on the window before it moves.
  ::UpdateWindow(Handle());
  TToggleAnimationData data;
  uint32_t steps = 0;
  if (!ToggleAnimationAreas(node, heightChange, data, steps)) return;
  data.DC = GetDC(Handle());
  data.Brush = CreateSolidBrush(ColorToRGB(Color()));
  const TScopeExit release([this, &data] {
    ReleaseDC(Handle(), data.DC);
    DeleteObject(data.Brush);
  });
  Animate(
      steps, FAnimationDuration,
      [this](uint32_t step, uint32_t stepSize, void* d) { return ToggleScrollStep(step, stepSize, d); }, &data);
}

bool TBaseLazyTree::ToggleAnimationAreas(PLazyNode node, Integer heightChange, TToggleAnimationData& data,
                                        uint32_t& steps) {
  const TRect row = GetDisplayRect(node, ColumnNone, false);
  const Integer w = ClientWidth(), h = ClientHeight();
  const Integer children = std::abs(heightChange);
  const bool expanding = heightChange > 0;
  const bool advanced = FOptions->AnimationOptions().Contains(toAdvancedAnimatedToggle);
  const bool autoScroll = FOptions->AutoOptions().Contains(toAutoScrollOnExpand);
  Integer amount1 = 0, amount2 = 0;
  if (!FOptions->PaintOptions().Contains(toChildrenAbove)) {
    const Integer endAfter = FRangeY + heightChange + FOffsetY;
    if (!expanding && advanced && FOffsetY < 0 && FRangeY > h && endAfter < h) {
      // Scrolled down and the content will end above the bottom: the rows
      // above come down instead of those below going up.
      data.R1 = TRect{0, 0, w, row.Bottom};
      data.Mode1 = tamScrollDown;
      amount1 = std::min(-FOffsetY, h - endAfter);
    } else if (!expanding) {
      data.R1 = TRect{0, row.Bottom, w, h};
      data.Mode1 = tamScrollUp;
      amount1 = std::min(h - row.Bottom + 1, children);
    } else if (advanced && autoScroll && row.Bottom + children > h && row.Top > 0) {
      // The children do not fit below: the rows above go up as those
      // below go down.
      data.R1 = TRect{0, 0, w, row.Bottom + 1};
      data.Mode1 = tamScrollUp;
      data.R2 = TRect{0, row.Bottom + 1, w, h};
      data.Mode2 = tamScrollDown;
      amount1 = std::min(children + data.R2.Top - h, row.Top);
      amount2 = h - data.R2.Top;
    } else {
      data.R1 = TRect{0, row.Bottom, w, h};
      data.Mode1 = tamScrollDown;
      amount1 = std::min(h - row.Bottom, children);
    }
  } else if (expanding && advanced && autoScroll && children > row.Top && row.Bottom < h) {
    // Children above that do not fit there: the mirror of the above.
    data.R1 = TRect{0, row.Top - 1, w, h};
    data.Mode1 = tamScrollDown;
    data.R2 = TRect{0, 0, w, std::max(0, row.Top - 1)};
    data.Mode2 = tamScrollUp;
    amount1 = std::min(children - data.R2.Bottom, h - row.Bottom);
    amount2 = data.R2.Bottom;
  } else {
    data.R1 = TRect{0, 0, w, row.Top};
    data.Mode1 = expanding ? tamScrollUp : tamScrollDown;
    amount1 = std::min(row.Top, children);
  }
  // Only an area that starts inside the client area is scrolled.
  if (data.R1.Top < 0 || data.R1.Top >= h || data.R1.Bottom <= data.R1.Top || amount1 <= 0) return false;
  data.R1.Bottom = std::min(data.R1.Bottom, h);
  if (data.Mode2 != tamNoScroll && (amount2 <= 0 || data.R2.Bottom <= data.R2.Top)) data.Mode2 = tamNoScroll;
  // The larger amount drives the steps; the other follows by the scale.
  if (data.Mode2 != tamNoScroll && amount2 > amount1) {
    std::swap(data.R1, data.R2);
    std::swap(data.Mode1, data.Mode2);
    std::swap(amount1, amount2);
  }
  if (data.Mode2 != tamNoScroll) data.ScaleFactor = double(amount2) / amount1;
  steps = static_cast<uint32_t>(amount1);
  return true;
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
