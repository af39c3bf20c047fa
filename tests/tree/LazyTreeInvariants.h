#pragma once
// The invariants every node operation keeps, checked by walking the links:
// subtree counts and heights, the root's least height, the visible count,
// indexes and links. Shared by the tree's tests and its fuzz target, so it
// reports in words rather than through a test framework.

#include <string>

#include "tree/LazyTrees.h"

namespace tree_test {

class TTreeInvariants {
 public:
  // Empty when everything holds, else the first fault found.
  static std::string Fault(tree::TBaseLazyTree* t) {
    TTreeInvariants check(t);
    uint32_t shown = 0;
    check.Walk(t->RootNode(), true, shown);
    if (check.FFault.empty() && t->VisibleCount() != shown)
      check.FFault = "visible count " + std::to_string(t->VisibleCount()) + ", counted " + std::to_string(shown);
    if (check.FFault.empty() && t->RootNode()->TotalHeight < t->DefaultNodeHeight())
      check.FFault = "root lower than a row";
    return check.FFault;
  }

 private:
  explicit TTreeInvariants(tree::TBaseLazyTree* t) : FTree(t) {}

  uint32_t Height(tree::PLazyNode n) {
    uint32_t h = FTree->IsEffectivelyFiltered(n) ? 0 : n->NodeHeight;
    if (n->States.Contains(tree::vsExpanded))
      for (tree::PLazyNode c = n->FirstChild; c; c = c->NextSibling)
        if (c->States.Contains(tree::vsVisible)) h += c->TotalHeight;
    return h;
  }

  uint32_t Walk(tree::PLazyNode n, bool path, uint32_t& shown) {
    using namespace tree;
    uint32_t count = 1, index = 0;
    PLazyNode previous = nullptr;
    const bool childPath =
        path && (n == FTree->RootNode() || (n->States.Contains(vsVisible) && n->States.Contains(vsExpanded)));
    for (PLazyNode c = n->FirstChild; c && FFault.empty(); c = c->NextSibling, ++index) {
      if (c->Index != index) FFault = "index " + std::to_string(c->Index) + " at " + std::to_string(index);
      if (c->Parent != n) FFault = "parent link";
      if (c->PrevSibling != previous) FFault = "previous link";
      if (childPath && FTree->IsEffectivelyVisible(c)) ++shown;
      count += Walk(c, childPath, shown);
      previous = c;
    }
    if (!FFault.empty()) return count;
    if (n->LastChild != previous) FFault = "last child link";
    else if (index != n->ChildCount) FFault = "child count " + std::to_string(n->ChildCount) + ", linked " + std::to_string(index);
    else if (n->TotalCount != count) FFault = "total count " + std::to_string(n->TotalCount) + ", counted " + std::to_string(count);
    else if (n != FTree->RootNode() && n->TotalHeight != Height(n))
      FFault = "total height " + std::to_string(n->TotalHeight) + ", summed " + std::to_string(Height(n));
    return count;
  }

  tree::TBaseLazyTree* FTree;
  std::string FFault;
};

}  // namespace tree_test
