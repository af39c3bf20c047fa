// In-place editing: the public entry points that start, end and cancel the
// edit of a cell, the question whether a cell may be edited, and the
// placing of the editor over its cell. The edit timer's start and the
// link's end and cancel are the event layer's (LazyTreeEvents.cpp).
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {
constexpr const char16_t* SInvalidEditColumn = u"Column must be a valid column index (-1 if no header is shown).";
}  // namespace

bool TBaseLazyTree::CanEdit(PLazyNode node, TColumnIndex column) {
  bool allowed = FOptions->MiscOptions().Contains(toEditable) && Enabled() &&
                 !FOptions->MiscOptions().Contains(toReadOnly);
  DoEditing(node, column, allowed);
  return allowed;
}

bool TBaseLazyTree::EditNode(PLazyNode node, TColumnIndex column) {
  LT_ASSERT(node != nullptr, SNodeNotNil);
  LT_ASSERT(column >= ColumnNone && column < FHeader->Columns()->Count(), SInvalidEditColumn);
  if (FStates.Contains(tsEditing) || FOptions->MiscOptions().Contains(toReadOnly))
    return FStates.Contains(tsEditing);
  SetFocusedNode(node);
  if (FFocusedNode != node || !CanEdit(node, column)) return false;
  FEditColumn = column;
  EnsureInitialized(node);
  DoEdit();
  return FStates.Contains(tsEditing);
}

bool TBaseLazyTree::CancelEditNode() {
  if (!HandleAllocated()) return true;
  if (FStates.Contains(tsEditing) || FStates.Contains(tsEditPending)) return DoCancelEdit();
  return true;
}

void TBaseLazyTree::UpdateEditBounds() {
  // Without a window there is no cell to lie over.
  if (!FStates.Contains(tsEditing) || !FFocusedNode || !FEditLink || !HandleAllocated()) return;
  PLazyNode node = FFocusedNode;
  const bool multiline = node->States.Contains(vsMultiline);
  TRect r = GetDisplayRect(node, FEditColumn, true, !multiline);
  if (FOptions->MiscOptions().Contains(toGridExtensions)) {
    // The editor reaches the cell's edge on the side away from the text.
    const TRect cell = GetDisplayRect(node, FEditColumn, false);
    TAlignment alignment = FAlignment;
    bool rightToLeft = UseRightToLeftReading();
    if (FHeader->Columns()->IsValidColumn(FEditColumn)) {
      TLazyTreeColumn* c = FHeader->Columns()->Items(FEditColumn);
      alignment = c->Alignment();
      rightToLeft = c->UseRightToLeftReading();
    }
    if (rightToLeft) {
      if (alignment == taLeftJustify) alignment = taRightJustify;
      else if (alignment == taRightJustify) alignment = taLeftJustify;
    }
    if (alignment == taLeftJustify) r.Right = cell.Right;
    else r.Left = cell.Left;
  }
  // The grid line below the row stays visible.
  if (FOptions->PaintOptions().Contains(toShowHorzGridLines)) --r.Bottom;
  FEditLink->SetBounds(r);
}

}  // namespace tree
