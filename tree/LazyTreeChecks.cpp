// The check boxes' rules: the state a click moves a box to, the
// re-evaluation of a tri-state parent from its children, the click itself
// and the image a box shows.
#include "tree/LazyTrees.h"

namespace tree {

namespace {

bool IsCheckBox(TCheckType type) { return type == ctTriStateCheckBox || type == ctCheckBox; }

}  // namespace

TCheckState TBaseLazyTree::GetNextCheckState(TCheckType checkType, TCheckState checkState) {
  switch (checkType) {
    case ctTriStateCheckBox:
    case ctCheckBox: return checkState == csCheckedNormal ? csUncheckedNormal : csCheckedNormal;
    case ctRadioButton: return csCheckedNormal;
    case ctButton: return csUncheckedNormal;
    default: return csMixedNormal;
  }
}

void TBaseLazyTree::DoCheckClick(PLazyNode node, TCheckState newCheckState) {
  const TCheckState before = node->CheckState;
  // A relative that refuses does not undo the node's own change, so the
  // node is told whenever its state moved.
  if (ApplyCheckStateWithPropagation(node, newCheckState) || node->CheckState != before) DoChecked(node);
}

bool TBaseLazyTree::CheckParentCheckState(PLazyNode node, TCheckState newCheckState) {
  PLazyNode parent = node->Parent;
  uint32_t boxCount = 0, checkCount = 0;
  bool partial = false;
  for (PLazyNode child = parent->FirstChild; child; child = child->NextSibling) {
    if (!IsCheckBox(child->CheckType)) continue;
    ++boxCount;
    const TCheckState state = child == node ? newCheckState : child->CheckState;
    if (state == csCheckedNormal || state == csCheckedPressed) ++checkCount;
    if (state == csMixedNormal) partial = true;
  }
  TCheckState parentState = csUncheckedNormal;
  if (checkCount > 0 || partial) parentState = checkCount < boxCount ? csMixedNormal : csCheckedNormal;
  if (!DoChecking(parent, parentState)) return false;
  // The parent's own propagation climbs on to the grandparent when that is
  // a tri-state box, so the walk goes up once.
  DoCheckClick(parent, parentState);
  return true;
}

Integer TBaseLazyTree::GetCheckImage(PLazyNode node, TCheckType imgCheckType, TCheckState imgCheckState,
                                     bool imgEnabled) {
  bool hot = false;
  if (node) {
    imgCheckType = node->CheckType;
    imgCheckState = node->CheckState;
    imgEnabled = !node->States.Contains(vsDisabled) && Enabled();
    hot = node == FCurrentHotNode;
  }
  if (imgCheckType == ctNone) return -1;
  const bool pressed = imgCheckState == csUncheckedPressed || imgCheckState == csCheckedPressed ||
                       imgCheckState == csMixedPressed;
  const bool checked = imgCheckState == csCheckedNormal || imgCheckState == csCheckedPressed;
  // Each image comes in four: normal, hot, pressed, disabled.
  Integer group;
  if (imgCheckState == csMixedNormal || imgCheckState == csMixedPressed) group = 17;
  else if (imgCheckType == ctButton) group = 21;
  else if (imgCheckType == ctRadioButton) group = checked ? 5 : 1;
  else group = checked ? 13 : 9;
  if (!imgEnabled) return group + 3;
  if (pressed) return group + 2;
  return group + (hot ? 1 : 0);
}

}  // namespace tree
