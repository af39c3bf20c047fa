// The maker's tree: operations on many nodes at once (selecting, expanding
// and collapsing, checking and passing a check to the selection, fitting
// columns, writing rows as text).

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "ui/internal/TreeScopes.h"
#include "ui/trees/LazyTrees.h"

using namespace tree;

namespace ui {

namespace {

constexpr Integer kCaptionPadding = 15;

String Quoted(const String& field) {
  String r = u"\"";
  for (Char c : field) {
    if (c == u'"') r += u'"';
    r += c;
  }
  return r + u"\"";
}

}  // namespace

void TTarvixBaseCustomLazyTree::SelectNodeEx(PLazyNode Node, bool ScrollNodeIntoView, bool Centre) {
  ClearSelection();
  if (!Node) return;
  SetFocusedNode(Node);
  SetSelected(Node, true);
  if (ScrollNodeIntoView) ScrollIntoView(Node, Centre, false);
}

void TTarvixBaseCustomLazyTree::SelectSiblings(PLazyNode Node) {
  if (!Node) return;
  PLazyNode first = Node;
  while (first->Index != 0 && first->PrevSibling) first = first->PrevSibling;
  for (PLazyNode n = first; n; n = n->NextSibling) SetSelected(n, true);
}

bool TTarvixBaseCustomLazyTree::IterateSelectedNodes(const TNodeProc& NodeProc) {
  bool all = true;
  for (PLazyNode n = GetFirstSelected(); n; n = GetNextSelected(n))
    if (!NodeProc(n)) all = false;
  return all;
}

PLazyNode TTarvixBaseCustomLazyTree::GetLastSelected() {
  PLazyNode last = GetLast();
  if (!last) return nullptr;
  return Selected(last) ? last : GetPreviousSelected(last);
}

PLazyNode TTarvixBaseCustomLazyTree::GetNextNodeAfterSelectedNodesRemoved() {
  PLazyNode focused = FocusedNode();
  if (!focused) return nullptr;
  for (PLazyNode n = focused; n; n = GetNextVisibleSibling(n))
    if (!Selected(n)) return n;
  for (PLazyNode n = focused; n && n != RootNode(); n = GetPreviousVisibleSibling(n))
    if (!Selected(n)) return n;
  return nullptr;
}

void TTarvixBaseCustomLazyTree::DeleteSelectedNodesRefocus() {
  PLazyNode next = GetNextNodeAfterSelectedNodesRemoved();
  DeleteSelectedNodes();
  // Every node's data index is rewritten for the positions that moved up.
  if (FTreeOptions2.Contains(toUseDataAsNodeIndex)) ReinitChildren(nullptr, true);
  if (next) SelectNodeEx(next, true, false);
}

void TTarvixBaseCustomLazyTree::HideSelectedNodesRefocus(bool DoHide) {
  PLazyNode next = GetNextNodeAfterSelectedNodesRemoved();
  for (PLazyNode n = GetFirstSelected(); n; n = GetNextSelected(n)) SetIsVisible(n, !DoHide);
  if (next) SelectNodeEx(next, true, false);
}

void TTarvixBaseCustomLazyTree::ExpandAllBelow(PLazyNode Node) {
  ui_detail::TTreeUpdate update(this);
  ui_detail::THourGlass busy;
  FullExpand(Node);
}

void TTarvixBaseCustomLazyTree::Collapse(PLazyNode Node) {
  ui_detail::TTreeUpdate update(this);
  ui_detail::THourGlass busy;
  FullCollapse(Node);
}

void TTarvixBaseCustomLazyTree::CollapseAllBelow(PLazyNode Node) {
  if (!Node) return;
  ui_detail::TTreeUpdate update(this);
  DeleteChildren(Node, false);
}

TLazyTreeColumn* TTarvixBaseCustomLazyTree::ColumnByName(const String& ColumnName) const {
  TLazyTreeColumns* columns = Header()->Columns();
  for (Integer i = 0; i < columns->Count(); ++i)
    if (columns->Items(i)->Text() == ColumnName) return columns->Items(i);
  return nullptr;
}

void TTarvixBaseCustomLazyTree::CheckItems(TCheckTypes CheckType, bool OnlySelected) {
  ui_detail::TTreeUpdate update(this);
  // The next node is taken first: a check passed to the selection may
  // change what follows.
  PLazyNode node = OnlySelected ? GetFirstSelected() : GetFirstChild(nullptr);
  while (node) {
    PLazyNode next = OnlySelected ? GetNextSelected(node) : GetNextSibling(node);
    TCheckState state = csCheckedNormal;
    if (CheckType == lcUnCheck) state = csUncheckedNormal;
    else if (CheckType == lcReverseCheck)
      state = CheckState(node) == csCheckedNormal ? csUncheckedNormal : csCheckedNormal;
    SetCheckState(node, state);
    node = next;
  }
}

void TTarvixBaseCustomLazyTree::SetNodeCheck(PLazyNode Node, bool Checked) {
  if (Checked && Node->CheckState == csUncheckedNormal) Node->CheckState = csCheckedNormal;
  else if (!Checked && Node->CheckState == csCheckedNormal) Node->CheckState = csUncheckedNormal;
}

void TTarvixBaseCustomLazyTree::ApplyCheckToSelection(PLazyNode Node, bool Checked) {
  PLazyNode focused = FocusedNode();
  if (!Node || !focused || GetNodeLevel(Node) != GetNodeLevel(focused)) return;
  {
    ui_detail::TTreeUpdate update(this);
    if (Selected(Node)) {
      for (PLazyNode n = GetFirstSelected(); n; n = GetNextSelected(n))
        if (IsVisible(n)) SetNodeCheck(n, Checked);
    } else {
      SetNodeCheck(Node, Checked);
      SelectNodeEx(Node, true, false);
    }
  }
  Invalidate();
}

void TTarvixBaseCustomLazyTree::DoChecked(PLazyNode node) {
  inherited::DoChecked(node);
  if (!FTreeOptions2.Contains(toAutoCheckSelectedNodes) || !Selected(node) ||
      !node->States.Contains(vsInitialized) || FChecking)
    return;
  FChecking = true;
  TScopeExit clear([this] { FChecking = false; });
  ApplyCheckToSelection(node, CheckState(node) == csCheckedNormal);
}

void TTarvixBaseCustomLazyTree::AutoFitColumns(bool Animated, TSmartAutoFitType SmartAutoFitType,
                                               Integer RangeStartCol, Integer RangeEndCol, bool IncludeHeader) {
  // The caption pass runs either way; its only caller asks for it.
  (void)IncludeHeader;
  Header()->AutoFitColumns(Animated, SmartAutoFitType, RangeStartCol, RangeEndCol);
  TLazyTreeColumns* columns = Header()->Columns();
  for (Integer i = 0; i < columns->Count(); ++i) {
    TLazyTreeColumn* column = columns->Items(i);
    const Integer w = Canvas()->TextWidth(column->Text()) + kCaptionPadding;
    if (w > column->Width() && w < column->MaxWidth() && w > column->MinWidth()) column->SetWidth(w);
  }
}

void TTarvixBaseCustomLazyTree::AutoFitColumnsAndHeader(Integer MaxRows, bool IncludeStaticText) {
  ui_detail::TTreeUpdate update(this);
  TLazyTreeColumns* columns = Header()->Columns();
  for (Integer i = 0; i < columns->Count(); ++i) {
    TLazyTreeColumn* column = columns->Items(i);
    Integer w = 30;
    const Integer caption = Canvas()->TextWidth(column->Text()) + kCaptionPadding;
    if (caption > column->MinWidth() && caption < column->MaxWidth()) w = caption;
    Integer rows = 0;
    for (PLazyNode n = GetFirst(); n; n = GetNext(n)) {
      String text = GetText(n, i);
      if (IncludeStaticText) {
        String extra;
        DoGetText(n, i, ttStatic, extra);
        text += extra + u"  ";
      }
      const Integer need = Canvas()->TextWidth(text) + kCaptionPadding;
      if (need > w && need < column->MaxWidth()) w = need;
      if (MaxRows > 0 && ++rows >= MaxRows) break;
    }
    column->SetWidth(w);
  }
}

void TTarvixBaseCustomLazyTree::ToStrings(TStrings* Values, bool IncludeHeader) {
  TLazyTreeColumns* columns = Header()->Columns();
  auto line = [&](auto field) {
    String r;
    for (Integer i = 0; i < columns->Count(); ++i) {
      if (i > 0) r += u",";
      r += Quoted(field(i));
    }
    return r;
  };
  if (IncludeHeader) Values->Add(line([&](Integer i) { return columns->Items(i)->Text(); }));
  for (PLazyNode n = GetFirstChild(nullptr); n; n = GetNextSibling(n))
    Values->Add(line([&](Integer i) { return GetText(n, i); }));
}

}  // namespace ui
