// The tree's keyboard: moving the focus over nodes and cells, paging,
// extending the selection with Shift, scrolling with Ctrl, the keypad's
// expand and collapse keys, Space on check boxes, help, editing and the
// keys that arm the incremental search.
#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

namespace {

// Decides which half of KeyDownMessage gets the key. Keys listed here go to NavigationKey and take
// part in the selection handling around it; the rest go to CharacterKey, which gets none of that.
// Backspace and Tab are listed because they can move the focus, to the parent node and to the next
// cell.
bool IsNavigationKey(Word key) {
  switch (key) {
    case VK_BACK:
    case VK_TAB:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: return true;
    default: return false;
  }
}

// The main keyboard's "*", "+", "/" and "-" act as the keypad's keys: the
// key is taken as the character the layout gives it with Ctrl left out.
Word KeypadCodeOf(Word key, TShiftState shift) {
  // Pairs a character with the keypad key it stands for.
  struct TSymbol {
    char16_t Char;
    Word Keypad;
  };
  static constexpr TSymbol symbols[] = {
      {u'*', VK_MULTIPLY}, {u'+', VK_ADD}, {u'/', VK_DIVIDE}, {u'-', VK_SUBTRACT}};
  for (const TSymbol& s : symbols) {
    // VkKeyScan gives the virtual key in the low byte and the modifiers it needs in the high byte
    // (1 Shift, 2 Ctrl, 4 Alt), or -1 when the layout has no key for the character. On a US layout
    // "*" gives 0x0138, so key 0x38 with Shift becomes VK_MULTIPLY, while 0x38 without Shift is
    // returned unchanged.
    const SHORT scan = VkKeyScan(s.Char);
    if (scan == -1 || LOBYTE(scan) != key) continue;
    const BYTE needs = HIBYTE(scan);
    // Shift and Alt must match exactly, but bit 2 is not compared, so Ctrl with "-" still becomes
    // VK_SUBTRACT and reaches the Ctrl branch in CharacterKey.
    if (((needs & 1) != 0) == shift.Contains(ssShift) && ((needs & 4) != 0) == shift.Contains(ssAlt)) return s.Keypad;
  }
  return key;
}

}  // namespace

// Returns true when the message has been dealt with here. At design time it refuses them all, so
// keys typed in the form designer don't move the focus or change the selection.
bool TBaseLazyTree::HandleKeyMessage(TMessage& message) {
  if (ComponentState().Contains(csDesigning)) return false;
  switch (message.Msg) {
    case WM_KEYDOWN: KeyDownMessage(message); return true;
    case WM_KEYUP: KeyUpMessage(message); return true;
    case WM_CHAR: CharMessage(message); return true;
    default: return false;
  }
}

// Runs a key press through the class library, DoKeyAction, then NavigationKey or CharacterKey, and
// last the default handler. Event handlers along the way may destroy the tree, so *alive has to be
// tested after each such step before a member is touched again.
void TBaseLazyTree::KeyDownMessage(TMessage& message) {
  auto alive = FLife.Watch();
  // The class library's key handling comes first: the form's preview and
  // OnKeyDown may take the key.
  if (DoKeyDown(message) || !*alive) return;
  // Read only after DoKeyDown, so that a key code changed in the message by a handler is the one
  // acted on.
  Word charCode = static_cast<Word>(message.WParam);
  TShiftState shift = KeyDataToShiftState(message.LParam);
  // A false result skips the tree's own reaction, but the default handler below still gets the
  // message.
  if (DoKeyAction(charCode, shift) && *alive) {
    // Space has pressed a check box and waits for its release; another key in between calls the
    // check off. Clearing the lowest bit takes an odd state back to the even one below it, for
    // example 3 to 2. With the state flag gone, KeyUpMessage won't finish the check.
    if (FStates.Contains(tsKeyCheckPending) && charCode != VK_SPACE) {
      DoStateChange({}, {tsKeyCheckPending});
      if (PLazyNode node = FCheckNode) {
        FCheckNode = nullptr;
        node->CheckState = static_cast<TCheckState>(static_cast<int>(node->CheckState) & ~1);
        RepaintNode(node);
      }
    }
    if (IsNavigationKey(charCode)) {
      const TLTSelectionOptions selection = FOptions->SelectionOptions();
      const bool extendSelection =
          shift.Contains(ssShift) && selection.Contains(toMultiSelect) && !FStates.Contains(tsEditing);
      // Paging and Home or End can jump over many rows, so the whole stretch has to be selected,
      // not just the new row. NavigationKey may also set this, through its reference parameter,
      // for a Shift+Left that passes over siblings.
      bool rangeSelection = extendSelection && (charCode == VK_PRIOR || charCode == VK_NEXT || charCode == VK_END ||
                                                charCode == VK_HOME);
      const bool needRepaint = rangeSelection || FSelectionCount > 1;
      // Backspace and Tab are named separately because they replace the selection even with Shift
      // held: Shift+Tab means moving backward, not extending.
      const bool clearSelectionNeeded =
          shift.Empty() || (FOptions->MiscOptions().Contains(toGridExtensions) && !shift.Contains(ssShift)) ||
          !selection.Contains(toMultiSelect) || charCode == VK_BACK || charCode == VK_TAB;
      PLazyNode lastFocused = FFocusedNode;
      // With a modifier held and nothing focused, the first visible node serves as the starting
      // point of the range.
      if (!lastFocused && !shift.Empty()) lastFocused = GetFirstVisible(nullptr, true);
      // The anchor is the fixed end of a Shift selection. It falls back to the first selected
      // node, then to the first node, and stays null only if neither exists.
      if (!FRangeAnchor) FRangeAnchor = GetFirstSelected();
      if (!FRangeAnchor) FRangeAnchor = GetFirst();
      if (NavigationKey(charCode, shift, extendSelection, rangeSelection, lastFocused) && *alive) {
        bool cleared = false;
        // When the focus did not move and exactly one node is selected, as with Up on the top row,
        // nothing is cleared. With three selected, the same key clears them, and the cleared flag
        // makes the focused node be added again below.
        if (clearSelectionNeeded && (lastFocused != FFocusedNode || FSelectionCount != 1)) {
          ClearSelection();
          cleared = true;
        }
        // Only a key without modifiers moves the anchor; Shift moves that follow are measured from
        // this node.
        if (shift.Empty()) {
          FRangeAnchor = FFocusedNode;
          FLastSelectionLevel = FFocusedNode ? static_cast<Integer>(GetNodeLevel(FFocusedNode)) : -1;
        }
        if (FFocusedNode) {
          if (rangeSelection) ToggleSelectionRange(lastFocused, FFocusedNode);
          // Comes after the range toggle, so that the newly focused node ends up selected
          // whichever way the toggle left it.
          if (FFocusedNode != lastFocused || cleared) AddToSelection(FFocusedNode);
        }
        if (needRepaint) Invalidate();
      }
    } else {
      CharacterKey(charCode, shift);
    }
  }
  if (*alive) DefaultHandler(message);
}

// One navigation key's move; false when it did nothing at all (Home or
// End with no column that may take the focus), so that the selection is
// left as it is.
bool TBaseLazyTree::NavigationKey(Word charCode, TShiftState shift, bool extendSelection, bool& rangeSelection,
                                  PLazyNode lastFocused) {
  const TLTSelectionOptions selection = FOptions->SelectionOptions();
  const TLTMiscOptions misc = FOptions->MiscOptions();
  const bool grid = misc.Contains(toGridExtensions);
  const bool extendedGrid = selection.Contains(toExtendedFocus) && grid;
  const bool rightToLeft = UseRightToLeftAlignment();
  const Integer dir = rightToLeft ? -1 : 1;
  TLazyTreeColumns* columns = FHeader->Columns();
  const TShiftState ctrlOnly{ssCtrl};
  const TShiftState shiftCtrl{ssShift, ssCtrl};
  const TShiftState shiftAlt{ssShift, ssAlt};
  const bool center = selection.Contains(toCenterScrollIntoView);
  const bool horizontally = !FOptions->AutoOptions().Contains(toDisableAutoscrollOnFocus);
  // Tells on which side of the anchor a node lies: above zero after it, below zero before it.
  // Without a starting node or an anchor it gives 0, and then neither deselection test below
  // succeeds.
  auto anchorOrder = [&](PLazyNode node) { return lastFocused && FRangeAnchor ? CompareNodeOrder(node, FRangeAnchor, true) : 0; };

  // Column paging: as many columns as fit in the client width, stopping
  // at a fixed one.
  auto pageColumns = [&](bool forward) {
    if (FFocusedColumn <= ColumnNone) {
      SetFocusedColumn(columns->GetFirstVisibleColumn(true));
      return;
    }
    // The fixed columns use up part of the client width from the start. With 300 wide, 50 fixed
    // and columns of 100, the sum goes 50, 150, 250; the next would reach 350, so the focus moves
    // two columns.
    Integer w = columns->GetVisibleFixedWidth();
    TColumnIndex col = FFocusedColumn;
    for (;;) {
      const TColumnIndex next = forward ? columns->GetNextVisibleColumn(col, true)
                                        : columns->GetPreviousVisibleColumn(col, true);
      if (next < 0 || w + columns->Items(col)->Width() >= ClientWidth() ||
          columns->Items(next)->Options().Contains(coFixed))
        break;
      w += columns->Items(col)->Width();
      col = next;
    }
    SetFocusedColumn(col);
  };

  switch (charCode) {
    case VK_HOME:
    case VK_END: {
      const bool toStart = (charCode == VK_HOME) != rightToLeft;
      PLazyNode node = toStart ? GetFirstVisible(nullptr, true) : GetLastVisible(nullptr, true);
      TColumnIndex newColumn = ColumnNone;
      if (FHeader->UseColumns()) {
        newColumn = toStart ? columns->GetFirstVisibleColumn(true) : columns->GetLastVisibleColumn(true);
        // Each column is offered to DoFocusChanging, and a refused one is passed over toward the
        // middle until one is accepted or none is left.
        while (newColumn > ColumnNone && !DoFocusChanging(FFocusedNode, FFocusedNode, FFocusedColumn, newColumn))
          newColumn = toStart ? columns->GetNextVisibleColumn(newColumn, true)
                              : columns->GetPreviousVisibleColumn(newColumn, true);
      }
      // Without columns newColumn is still ColumnNone and passes. A smaller value means that the
      // search ran out of columns.
      if (newColumn < ColumnNone) return false;
      // Ctrl alone outside grid mode scrolls and leaves the focus where it is. In grid mode plain
      // Home or End changes only the column, and Ctrl is needed to change the row as well.
      if (shift == ctrlOnly && !grid) {
        if (node) ScrollIntoView(node, center, horizontally);
        SetOffsetX(charCode == VK_HOME && !rightToLeft ? 0 : -2147483647);
        return true;
      }
      if (!grid || shift.Contains(ssCtrl)) SetFocusedNode(node);
      if (grid && !selection.Contains(toFullRowSelect)) SetFocusedColumn(newColumn);
      return true;
    }
    case VK_PRIOR:
    case VK_NEXT: {
      const bool up = charCode == VK_PRIOR;
      // The exact combinations have to be tested before the plain Ctrl test, which would also
      // match Shift+Ctrl.
      if (shift == shiftCtrl) {
        SetOffsetX(FOffsetX + (up ? ClientWidth() : -ClientWidth()));
      } else if (shift == shiftAlt) {
        pageColumns(!up);
      } else if (shift.Contains(ssCtrl)) {
        // Offsets fall as the view moves on: at -400 with a client height of 300, Page Down asks
        // for -700 and Page Up for -100.
        SetOffsetY(FOffsetY + (up ? ClientHeight() : -ClientHeight()));
      } else if (!FFocusedNode) {
        SetFocusedNode(up ? GetFirstVisible(nullptr, true) : GetLastVisible(nullptr, true));
      } else {
        // As many rows as fit in the client height.
        PLazyNode node = FFocusedNode;
        Integer h = 0;
        for (;;) {
          PLazyNode next = up ? GetPreviousVisible(node, true) : GetNextVisible(node, true);
          if (!next || h + static_cast<Integer>(NodeHeight(node)) >= ClientHeight()) break;
          // Going down adds the height of the row being left, going up that of the row being
          // entered. With rows of 20 in a height of 100, both directions stop after four rows,
          // with h at 80.
          if (!up) h += static_cast<Integer>(NodeHeight(node));
          node = next;
          if (up) h += static_cast<Integer>(NodeHeight(node));
        }
        SetFocusedNode(node);
      }
      return true;
    }
    case VK_UP:
    case VK_DOWN: {
      const bool up = charCode == VK_UP;
      if (shift.Contains(ssCtrl)) {
        const Integer step = static_cast<Integer>(FDefaultNodeHeight);
        SetOffsetY(FOffsetY + (up ? step : -step));
        return true;
      }
      // With nothing focused, Up enters the tree from the last visible row and Down from the
      // first.
      PLazyNode node = FFocusedNode ? (up ? GetPreviousVisible(FFocusedNode, true) : GetNextVisible(FFocusedNode, true))
                                    : (up ? GetLastVisible(nullptr, true) : GetFirstVisible(nullptr, true));
      if (!node) {
        if (FFocusedNode) InvalidateNode(FFocusedNode);
        return true;
      }
      // An edit in progress is ended while its node still has the focus.
      EndEditNode();
      // A step toward the anchor shrinks the selection, so the row being left is deselected. With
      // the anchor on row 3 and the focus on row 6, Shift+Up drops row 6; Shift+Down keeps it, and
      // KeyDownMessage adds row 7.
      if (extendSelection && FFocusedNode && (up ? anchorOrder(lastFocused) > 0 : anchorOrder(lastFocused) < 0))
        RemoveFromSelection(FFocusedNode);
      if (FFocusedColumn < 0) FFocusedColumn = FHeader->MainColumn();
      SetFocusedNode(node);
      return true;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      const bool left = charCode == VK_LEFT;
      if (shift.Contains(ssCtrl)) {
        const Integer step = dir * columns->GetScrollWidth();
        SetOffsetX(FOffsetX + (left ? step : -step));
        return true;
      }
      if (extendedGrid) {
        const TColumnIndex col = left ? columns->GetPreviousVisibleColumn(FFocusedColumn, true)
                                      : columns->GetNextVisibleColumn(FFocusedColumn, true);
        if (col >= 0) SetFocusedColumn(col);
        return true;
      }
      PLazyNode node = FFocusedNode;
      // The comparison with left covers both keys: Left collapses an expanded node, Right expands
      // a collapsed one. In the other cases the key moves to the parent or the first child.
      if (node && node->States.Contains(vsHasChildren) && node->States.Contains(vsExpanded) == left &&
          shift.Empty()) {
        ToggleNode(node);
        return true;
      }
      if (!node) {
        SetFocusedNode(GetFirstVisible(nullptr, true));
        return true;
      }
      if (left) {
        // Top-level nodes hang on the internal root, which must not get the focus.
        if (node->Parent == FRoot) return true;
        if (extendSelection) {
          // A node with earlier siblings is not directly below its parent, so the move skips rows
          // and the caller must treat it as a range. A first child is one step from its parent and
          // is handled as Up would be.
          if (node->Index > 0) rangeSelection = true;
          else if (anchorOrder(lastFocused) > 0) RemoveFromSelection(node);
        }
        SetFocusedNode(node->Parent);
        return true;
      }
      if (PLazyNode child = GetFirstVisibleChild(node, false)) {
        if (extendSelection && anchorOrder(lastFocused) < 0) RemoveFromSelection(node);
        SetFocusedNode(child);
      }
      return true;
    }
    case VK_BACK:
      // During a search Backspace belongs to the search text, so the focus stays put.
      if (FStates.Contains(tsIncrementalSearching)) {
        DoStateChange({tsIncrementalSearchPending});
      } else if (FFocusedNode && FFocusedNode->Parent != FRoot) {
        SetFocusedNode(FFocusedNode->Parent);
      }
      return true;
    case VK_TAB: {
      if (!selection.Contains(toExtendedFocus) || !FHeader->UseColumns()) return true;
      const bool backward = shift.Contains(ssShift);
      auto following = [&](TColumnIndex col) {
        return backward ? columns->GetPreviousVisibleColumn(col, true) : columns->GetNextVisibleColumn(col, true);
      };
      const TColumnIndex startColumn =
          backward ? columns->GetLastVisibleColumn(true) : columns->GetFirstVisibleColumn(true);
      PLazyNode node = FFocusedNode;
      TColumnIndex col = following(FFocusedColumn);
      // Tries the remaining cells of this row, then continues in the next or previous row from
      // startColumn. Refused cells are skipped; when the rows run out, node becomes null and the
      // focus stays where it was.
      while (node) {
        while (col >= 0 && !DoFocusChanging(FFocusedNode, node, FFocusedColumn, col)) col = following(col);
        if (col >= 0) {
          SetFocusedNodeAndColumn(node, col);
          break;
        }
        node = backward ? GetPreviousVisible(node, false) : GetNextVisible(node, false);
        col = startColumn;
      }
      return true;
    }
    default: return false;
  }
}

// Handles the keys outside IsNavigationKey. Setting tsIncrementalSearchPending only marks the key
// as input for the search; no searching is done here.
void TBaseLazyTree::CharacterKey(Word& charCode, TShiftState shift) {
  charCode = KeypadCodeOf(charCode, shift);
  // While a search runs, the expand and collapse characters count as text to look for and must not
  // change the tree.
  const bool searching = FStates.Contains(tsIncrementalSearching);
  switch (charCode) {
    case VK_ESCAPE:
      if (FStates.Contains(tsDrawSelPending) || FStates.Contains(tsDrawSelecting)) {
        DoStateChange({}, {tsDrawSelPending, tsDrawSelecting});
        Invalidate();
      } else if (FStates.Contains(tsEditing)) {
        DoCancelEdit();
      }
      return;
    case VK_SPACE:
      if (FOptions->MiscOptions().Contains(toCheckSupport) && FFocusedNode && FFocusedNode->CheckType != ctNone) {
        // Pressing Space only starts the check; KeyUpMessage completes it on release.
        if (StartPendingCheck(FFocusedNode, {tsKeyCheckPending})) RepaintNode(FCheckNode);
      } else {
        DoStateChange({tsIncrementalSearchPending});
      }
      return;
    case 0x41:
    case 0x61:
      // 0x61 is the keypad's 1 key: it selects all with Ctrl as A does.
      if (shift.Contains(ssCtrl)) SelectAll(true);
      else DoStateChange({tsIncrementalSearchPending});
      return;
    case VK_APPS:
      if (FFocusedNode) {
        const TRect r = GetDisplayRect(FFocusedNode, FFocusedColumn, true);
        Integer w = DoGetNodeWidth(FFocusedNode, FFocusedColumn);
        const Integer limit = FHeader->Columns()->IsValidColumn(FFocusedColumn)
                                  ? FHeader->Columns()->Items(FFocusedColumn)->Width()
                                  : ClientWidth();
        // Keeps the menu over the visible part of the cell: with r.Left 40, a node width of 300
        // and a column of 100, the menu opens at x = 90.
        w = std::min(w, limit);
        DoPopupMenu(FFocusedNode, FFocusedColumn, TPoint{r.Left + w / 2, (r.Top + r.Bottom) / 2});
      }
      return;
    case VK_MULTIPLY:
      if (searching) DoStateChange({tsIncrementalSearchPending});
      else if (FFocusedNode) FullExpand(FFocusedNode);
      return;
    case VK_ADD:
      if (searching) {
        DoStateChange({tsIncrementalSearchPending});
      } else if (shift.Contains(ssCtrl) && shift.Contains(ssShift)) {
        FullExpand();
      } else if (shift.Contains(ssCtrl)) {
        FHeader->AutoFitColumns(true, smaUseColumnOption, -1, -1);
      } else if (FFocusedNode && !FFocusedNode->States.Contains(vsExpanded)) {
        ToggleNode(FFocusedNode);
      }
      return;
    case VK_SUBTRACT:
      if (searching) {
        DoStateChange({tsIncrementalSearchPending});
      } else if (shift.Contains(ssCtrl) && shift.Contains(ssShift)) {
        FullCollapse();
      } else if (shift.Contains(ssCtrl)) {
        FHeader->RestoreColumns();
      } else if (FFocusedNode && FFocusedNode->States.Contains(vsExpanded)) {
        ToggleNode(FFocusedNode);
      }
      return;
    case VK_DIVIDE:
      if (searching) DoStateChange({tsIncrementalSearchPending});
      else if (FFocusedNode) FullCollapse(FFocusedNode);
      return;
    case VK_F1: {
      // Without a handler F1 ends here, and the help contexts of the controls are not consulted
      // either.
      if (!OnGetHelpContext) return;
      Integer context = 0;
      const TColumnIndex column = FFocusedColumn >= 0 ? FFocusedColumn : 0;
      // The first context other than 0 wins, asked for from the focused node up through its
      // ancestors, then from the tree control and its parents.
      for (PLazyNode node = FFocusedNode; node && node != FRoot && context == 0; node = node->Parent)
        OnGetHelpContext(this, node, column, context);
      for (TControl* c = this; c && context == 0; c = c->Parent()) context = c->HelpContext();
      if (context != 0) Application()->HelpContext(context);
      return;
    }
    case VK_F2:
      if (shift.Empty() && FFocusedNode && CanEdit(FFocusedNode, FFocusedColumn)) EditNode(FFocusedNode, FFocusedColumn);
      return;
    default:
      // Shift is allowed so that capitals can be searched for; codes below 32, such as Enter's 13,
      // don't arm the search.
      if (!shift.Contains(ssAlt) && !shift.Contains(ssCtrl) && charCode >= 32)
        DoStateChange({tsIncrementalSearchPending});
      return;
  }
}

// Completes a check begun with Space. The inherited handling runs first and may destroy the tree,
// hence the test before the members are used.
void TBaseLazyTree::KeyUpMessage(TMessage& message) {
  auto alive = FLife.Watch();
  inherited::WndProc(message);
  if (!*alive) return;
  if (message.WParam == VK_SPACE && FStates.Contains(tsKeyCheckPending)) {
    DoStateChange({}, {tsKeyCheckPending});
    // The check takes effect only if the node it began on still exists as FCheckNode and has the
    // focus; otherwise EndPendingCheck is told false.
    EndPendingCheck(FCheckNode && FCheckNode == FFocusedNode);
  }
}

}  // namespace tree
