// In-place editing: the public entry points that start, end and cancel the
// edit of a cell, the question whether a cell may be edited, the placing of
// the editor over its cell, and the string tree's editor (its link and edit
// control). The edit timer's start and the link's end and cancel are the
// event layer's (LazyTreeEvents.cpp).
#include "tree/LazyTreeEdit.h"

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinEdit.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"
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

// ---------------------------------------------------------------------------
// The string tree's editor

Ref<ILTEditLink> TCustomLazyStringTree::DoCreateEditor(PLazyNode node, TColumnIndex column) {
  Ref<ILTEditLink> result = inherited::DoCreateEditor(node, column);
  if (!result) result = Ref<ILTEditLink>(NewObject<TStringEditLink>());
  return result;
}

String TCustomLazyStringTree::QueryNodeHint(PLazyNode node, TColumnIndex column,
                                            TLTTooltipLineBreakStyle& lineBreakStyle) {
  String result = inherited::QueryNodeHint(node, column, lineBreakStyle);
  if (OnGetHint) OnGetHint(this, node, column, lineBreakStyle, result);
  return result;
}

String TCustomLazyStringTree::QueryNodeTooltip(PLazyNode node, TColumnIndex column,
                                               TLTTooltipLineBreakStyle& lineBreakStyle) {
  String result = inherited::QueryNodeTooltip(node, column, lineBreakStyle);
  if (OnGetHint) OnGetHint(this, node, column, lineBreakStyle, result);
  else result = GetText(node, column);
  return result;
}

TStringEditLink::TStringEditLink() {
  SetEdit(NewObject<TLTEdit>(this));
}

TStringEditLink::~TStringEditLink() { SetEdit(nullptr); }

TLTEdit* TStringEditLink::Edit() const { return FEditAlive && *FEditAlive ? FEdit : nullptr; }

void TStringEditLink::SetEdit(TLTEdit* value) {
  if (TLTEdit* old = Edit(); old && old != value) {
    // The old control lets go of this link first, so that its going does
    // not free the link being changed.
    old->FLink = nullptr;
    Ref<ILTEditLink> keep = std::move(old->FRefLink);
    old->Release();
  }
  FEdit = value;
  FEditAlive = value ? value->Watch() : nullptr;
  if (value) {
    value->SetVisible(false);
    value->SetBorderStyle(bsSingle);
    value->SetAutoSize(false);
  }
}

bool TStringEditLink::PrepareEdit(TBaseLazyTree* tree, PLazyNode node, TColumnIndex column) {
  auto* stringTree = dynamic_cast<TCustomLazyStringTree*>(tree);
  TLTEdit* edit = Edit();
  if (!stringTree || !edit) return false;
  FTree = stringTree;
  FNode = node;
  FColumn = column;
  String text;
  FTree->GetTextInfo(node, column, edit->Font(), FTextBounds, text);
  edit->Font()->SetColor(clWindowText);
  // The tree owns the control too, so that it never outlives the tree
  // even when its release message finds no window any more.
  if (edit->Owner() != FTree) FTree->InsertComponent(edit);
  edit->SetParent(FTree);
  edit->RecreateWnd();
  edit->HandleNeeded();
  edit->SetText(text);
  TBiDiMode bidi;
  if (FTree->Header()->Columns()->IsValidColumn(column)) {
    TLazyTreeColumn* c = FTree->Header()->Columns()->Items(column);
    bidi = c->BiDiMode();
    FAlignment = c->Alignment();
  } else {
    bidi = FTree->BiDiMode();
    FAlignment = FTree->Alignment();
  }
  edit->SetBiDiMode(bidi);
  if (bidi != bdLeftToRight) {
    if (FAlignment == taLeftJustify) FAlignment = taRightJustify;
    else if (FAlignment == taRightJustify) FAlignment = taLeftJustify;
  }
  return true;
}

bool TStringEditLink::BeginEdit() {
  TLTEdit* edit = Edit();
  if (FStopping || !edit) return false;
  edit->Show();
  edit->SelectAll();
  edit->SetFocus();
  edit->FitEditorToText();
  return true;
}

bool TStringEditLink::EndEdit() {
  if (FStopping) return false;
  // Cutting the control's reference may drop the last one to this link.
  Ref<ILTEditLink> self(this);
  FStopping = true;
  TLTEdit* edit = Edit();
  if (edit && edit->Modified()) {
    try {
      FTree->SetText(FNode, FColumn, edit->Text());
    } catch (...) {
      FStopping = false;
      throw;
    }
  }
  if ((edit = Edit())) {
    edit->Hide();
    edit->CutLinks();
  }
  return true;
}

bool TStringEditLink::CancelEdit() {
  if (FStopping) return false;
  Ref<ILTEditLink> self(this);
  FStopping = true;
  if (TLTEdit* edit = Edit()) edit->Hide();
  FTree->CancelEditNode();
  if (TLTEdit* edit = Edit()) edit->CutLinks();
  return true;
}

TRect TStringEditLink::GetBounds() {
  TLTEdit* edit = Edit();
  return edit ? edit->BoundsRect() : TRect{};
}

void TStringEditLink::ProcessMessage(TMessage& message) {
  if (TLTEdit* edit = Edit()) message.Result = edit->Perform(message.Msg, message.WParam, message.LParam);
}

void TStringEditLink::SetBounds(const TRect& bounds) {
  TLTEdit* edit = Edit();
  if (FStopping || !edit || !FTree) return;
  constexpr Integer MinimumWidth = 30;
  TRect r = bounds;
  r.Left = std::max(r.Left, 0);
  if (r.Width() < MinimumWidth) {
    if (FAlignment == taRightJustify) r.Left = r.Right - MinimumWidth;
    else r.Right = r.Left + MinimumWidth;
  }
  r.Right = std::min(r.Right, FTree->ClientWidth());
  edit->SetBoundsRect(r);
  if (!edit->HandleAllocated()) return;
  // The text sits where the tree painted it.
  const Integer offset = FTree->TreeStates().Contains(tsUseThemes) ? 3 : 2;
  TRect format = edit->ClientRect();
  format.Inflate(offset - FTree->TextMargin(), offset);
  if (!FNode->States.Contains(vsMultiline)) format.Offset(0, FTextBounds.Top - edit->Top());
  RECT rc{format.Left, format.Top, format.Right, format.Bottom};
  SendMessage(edit->Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rc));
}

TLTEdit::TLTEdit(TStringEditLink* link) : TCustomEdit(nullptr), FRefLink(link), FLink(link) {
  SetShowHint(false);
  SetParentShowHint(false);
}

void TLTEdit::CutLinks() {
  FLink = nullptr;
  // Last, as it may free the link.
  Ref<ILTEditLink> going = std::move(FRefLink);
}

void TLTEdit::Release() {
  if (HandleAllocated()) PostMessage(Handle(), CM_RELEASE, 0, 0);
  else FreeObject(this);
}

void TLTEdit::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  // Always a multi-line window, which takes a formatting rectangle.
  params.Style |= ES_MULTILINE;
  if (FLink && FLink->FNode && FLink->FNode->States.Contains(vsMultiline)) {
    params.Style &= ~static_cast<DWORD>(WS_HSCROLL | ES_AUTOHSCROLL);
    params.Style |= WS_VSCROLL | ES_AUTOVSCROLL;
  }
  if (FLink && FLink->FTree && FLink->FTree->TreeStates().Contains(tsUseThemes)) {
    params.ExStyle |= WS_EX_CLIENTEDGE;
    params.Style &= ~static_cast<DWORD>(WS_BORDER);
  } else {
    params.Style |= WS_BORDER;
    params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
  }
}

void TLTEdit::FitEditorToText() {
  if (!FLink || !FLink->FTree || !FLink->FNode || FLink->FNode->States.Contains(vsMultiline) || !HandleAllocated())
    return;
  TCustomLazyStringTree* tree = FLink->FTree;
  SendMessage(Handle(), WM_SETREDRAW, 0, 0);
  const TScopeExit redraw([this] {
    if (HandleAllocated()) {
      SendMessage(Handle(), WM_SETREDRAW, 1, 0);
      Invalidate();
    }
  });
  const String text = Text();
  SIZE extent{};
  HDC dc = GetDC(Handle());
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  const Integer width = extent.cx + 2 * tree->TextMargin();
  if (width < Width()) tree->InvalidateNode(FLink->FNode);
  TRect r = BoundsRect();
  if (FLink->FAlignment == taRightJustify) r.Left = r.Right - width;
  else r.Right = r.Left + width;
  FLink->SetBounds(r);
  // The window scrolled its text while the typing outgrew it: from the
  // start again, now that the text fits, with the selection kept.
  DWORD selStart = 0, selEnd = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
  SendMessage(Handle(), EM_SETSEL, 0, 0);
  SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
  SendMessage(Handle(), EM_SETSEL, selStart, static_cast<LPARAM>(selEnd));
  SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
}

bool TLTEdit::EditKeyDown(TMessage& message) {
  TCustomLazyStringTree* tree = FLink ? FLink->FTree : nullptr;
  if (!tree) return false;
  PLazyNode node = FLink->FNode;
  const bool multiline = node && node->States.Contains(vsMultiline);
  switch (message.WParam) {
    case VK_ESCAPE:
      tree->DoCancelEdit();
      tree->SetFocus();
      return true;
    case VK_RETURN:
      if (multiline && GetKeyState(VK_CONTROL) >= 0) return false;
      tree->InvalidateNode(node);
      tree->DoEndEdit();
      tree->SetFocus();
      return true;
    case VK_TAB: {
      if (!tree->IsEditing()) return true;
      // The editor moves down one row.
      tree->InvalidateNode(node);
      PLazyNode next = tree->GetNextVisible(node, true);
      tree->EndEditNode();
      tree->SetFocusedNode(next);
      if (tree->CanEdit(tree->FocusedNode(), tree->FocusedColumn())) tree->DoEdit();
      return true;
    }
    case VK_UP:
    case VK_DOWN:
      if (!multiline) message.WParam = message.WParam == VK_UP ? VK_LEFT : VK_RIGHT;
      return false;
    default: return false;
  }
}

void TLTEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_RELEASE: FreeObject(this); return;
    case CM_EXIT:
      if (FLink && !FLink->FStopping && FLink->FTree) {
        TCustomLazyStringTree* tree = FLink->FTree;
        auto alive = Watch();
        if (tree->TreeOptions() && dynamic_cast<TCustomStringTreeOptions*>(tree->TreeOptions()) &&
            static_cast<TCustomStringTreeOptions*>(tree->TreeOptions())->StringOptions().Contains(toAutoAcceptEditChange))
          tree->DoEndEdit();
        else
          tree->DoCancelEdit();
        if (!*alive) return;
      }
      break;
    case CM_AUTOADJUST: FitEditorToText(); return;
    case CN_COMMAND:
      if (HIWORD(message.WParam) == EN_UPDATE) FitEditorToText();
      break;
    case WM_CHAR:
      if (message.WParam == VK_TAB || message.WParam == VK_ESCAPE) return;
      break;
    case WM_GETDLGCODE:
      TCustomEdit::WndProc(message);
      message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
      return;
    case WM_KEYDOWN: {
      auto alive = Watch();
      if (EditKeyDown(message)) return;
      if (!*alive) return;
      break;
    }
    case WM_DESTROY:
      if (FLink && !FLink->FStopping && FLink->FTree) {
        TCustomLazyStringTree* tree = FLink->FTree;
        // A tree that is going has nobody left to tell of the text.
        auto* options = dynamic_cast<TCustomStringTreeOptions*>(tree->TreeOptions());
        if (options && options->StringOptions().Contains(toAutoAcceptEditChange) && Modified() &&
            !tree->ComponentState().Contains(csDestroying))
          tree->SetText(FLink->FNode, FLink->FColumn, Text());
        CutLinks();
      }
      break;
    default: break;
  }
  TCustomEdit::WndProc(message);
}

}  // namespace tree
