// The tree window's own messages: dialog codes, erasing, the tree-view
// queries, sizing, focus, the context menu, cancel mode, printing, font and
// colour changes and the window's end.
#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Ole.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

bool TBaseLazyTree::HandleWindowMessage(TMessage& message) {
  switch (message.Msg) {
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FWantTabs ? DLGC_WANTTAB : 0);
      return true;
    case WM_ERASEBKGND: message.Result = 1; return true;
    case TVM_GETITEMRECT: message.Result = TreeViewItemRect(message.WParam, message.LParam); return true;
    case TVM_GETNEXTITEM: message.Result = TreeViewNextItem(message.WParam, message.LParam); return true;
    case TVM_GETITEMW:
      message.Result = TreeViewItem(reinterpret_cast<TVITEMW*>(message.LParam)) ? 1 : 0;
      return true;
    case WM_SIZE: {
      inherited::WndProc(message);
      if (!HandleAllocated() || FStates.Contains(tsSizing) || FStates.Contains(tsPainting) || ClientHeight() < 1)
        return true;
      DoStateChange({tsSizing});
      const TScopeExit leave([this] { DoStateChange({}, {tsSizing}); });
      // The header has fitted its columns to the new width already: it
      // sees the message first.
      UpdateScrollBars(true);
      if (FStates.Contains(tsEditing) && !FHeader->UseColumns()) UpdateEditBounds();
      return true;
    }
    case WM_KILLFOCUS:
      inherited::WndProc(message);
      LoseFocusWork();
      return true;
    case WM_SETFOCUS:
      inherited::WndProc(message);
      // As on focus loss: a ghosted tree with nothing selected changes only
      // its focused row (the focus rectangle comes back), any other tree
      // its selection's colours.
      if (FSelectionCount == 0 && FOptions->PaintOptions().Contains(toGhostedIfUnfocused)) {
        if (FFocusedNode) InvalidateNode(FFocusedNode);
      } else {
        Invalidate();
      }
      return true;
    case WM_CONTEXTMENU:
      DoStateChange({}, {tsClearPending, tsEditPending, tsOLEDragPending, tsVCLDragPending});
      // The tree's own menu for a node is open already (the menu key): the
      // control's PopupMenu does not follow it.
      if (!FStates.Contains(tsPopupMenuShown)) inherited::WndProc(message);
      return true;
    case WM_NCCALCSIZE:
      inherited::WndProc(message);
      if (FHeader->Options().Contains(hoVisible)) {
        // The header band lies in the frame, above the client area.
        RECT* r = message.WParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(message.LParam)->rgrc[0]
                                 : reinterpret_cast<RECT*>(message.LParam);
        if (r) r->top = std::min<LONG>(r->top + FHeader->Height(), r->bottom);
      }
      return true;
    case WM_NCHITTEST: {
      inherited::WndProc(message);
      if (ComponentState().Contains(csDesigning) || !FHeader->Options().Contains(hoVisible)) return true;
      POINT p{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))};
      ::ScreenToClient(Handle(), &p);
      if (p.y < 0 && p.y >= -FHeader->Height() && p.x >= 0 && p.x < ClientWidth()) message.Result = HTBORDER;
      return true;
    }
    case WM_NCPAINT:
      // The platform has no visual styles: the default frame is always
      // the classic one, with its client edge.
      inherited::WndProc(message);
      PaintHeaderBand();
      // A region of 1 stands for the whole frame.
      PaintWindowBorder(message.WParam > 1 ? reinterpret_cast<HRGN>(message.WParam) : nullptr);
      return true;
    case WM_ENABLE:
      // The frame's scroll bars show the window's enabled state.
      DefWndProc(message);
      RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
      return true;
    case CM_ENABLEDCHANGED:
      inherited::WndProc(message);
      // At design time the frame is drawn again even when the window's own
      // enabled state did not change.
      if (ComponentState().Contains(csDesigning) && HandleAllocated())
        RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
      return true;
    case CM_CTL3DCHANGED:
      inherited::WndProc(message);
      // The client edge or the plain border of a single border is a
      // creation style.
      if (FBorderStyle == bsSingle) RecreateWnd();
      return true;
    case CM_BIDIMODECHANGED: {
      inherited::WndProc(message);
      // The columns' offsets count from the other side now.
      const Integer offset = UseRightToLeftAlignment() ? FRangeX + FOffsetX - ClientWidth() : -FOffsetX;
      FEffectiveOffsetX = std::max<Integer>(offset, 0);
      if (FOptions->AutoOptions().Contains(toAutoBidiColumnOrdering))
        FHeader->Columns()->ResetPositionOrder(UseRightToLeftReading());
      FHeader->Invalidate(nullptr);
      return true;
    }
    case WM_THEMECHANGED: {
      DefWndProc(message);
      const bool themed = IsThemeActive() && IsAppThemed() && FOptions->PaintOptions().Contains(toThemeAware);
      if (themed) DoStateChange({tsUseThemes});
      else DoStateChange({}, {tsUseThemes});
      RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_VALIDATE);
      return true;
    }
    case WM_PRINT:
      if (!(message.LParam & PRF_CHECKVISIBLE) || IsWindowVisible(Handle()))
        PaintHeaderBand(reinterpret_cast<HDC>(message.WParam));
      inherited::WndProc(message);
      return true;
    case WM_PRINTCLIENT:
      if (!(message.LParam & PRF_CHECKVISIBLE) || IsWindowVisible(Handle()))
        PrintClient(reinterpret_cast<HDC>(message.WParam));
      message.Result = 0;
      return true;
    case WM_NCDESTROY:
      WindowGoing();
      inherited::WndProc(message);
      return true;
    case CM_FONTCHANGED: {
      inherited::WndProc(message);
      if (!ComponentState().Contains(csLoading)) {
        // The expand buttons draw their signs in the font's colour.
        BuildButtonBitmaps(true, false);
        Invalidate();
      }
      // The header's parent is the tree: a header that takes its parent's
      // font follows the tree's.
      TMessage parentFont{CM_PARENTFONTCHANGED, 0, 0, 0};
      FHeader->ProcessHeaderMessage(parentFont);
      return true;
    }
    case CM_COLORCHANGED:
      // The class library's handling tells the children that take their
      // parent's colour.
      inherited::WndProc(message);
      if (!ComponentState().Contains(csLoading)) {
        BuildButtonBitmaps(true, false);
        if (HandleAllocated()) Invalidate();
      }
      return true;
    case CM_SYSCOLORCHANGE: {
      inherited::WndProc(message);
      // The shared check boxes and utility images are drawn in the
      // system's colours.
      ReloadColourMappedImages();
      TMessage system{WM_SYSCOLORCHANGE, message.WParam, message.LParam, 0};
      DefWndProc(system);
      return true;
    }
    case WM_CANCELMODE:
      for (UINT_PTR id : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer}) KillTreeTimer(id);
      FSearchBuffer.clear();
      FLastSearchNode = nullptr;
      DoStateChange({}, {tsClearPending, tsDrawSelPending, tsDrawSelecting, tsEditPending, tsIncrementalSearching,
                         tsOLEDragPending, tsVCLDragPending});
      inherited::WndProc(message);
      return true;
    default: return false;
  }
}

void TBaseLazyTree::PaintHeaderBand(HDC dc) {
  if (!HandleAllocated() || !FHeader->Options().Contains(hoVisible)) return;
  // The band's place in window coordinates: right above the client area.
  RECT window{};
  GetWindowRect(Handle(), &window);
  const TPoint client = ClientToScreen(TPoint{0, 0});
  const Integer left = client.X - window.left, top = client.Y - window.top - FHeader->Height();
  const bool own = !dc;
  if (own) dc = GetWindowDC(Handle());
  if (!dc) return;
  POINT origin{};
  GetWindowOrgEx(dc, &origin);
  SetWindowOrgEx(dc, origin.x - left, origin.y - top, nullptr);
  FHeader->Columns()->PaintHeader(dc, TRect{0, 0, ClientWidth(), FHeader->Height()}, -FEffectiveOffsetX);
  SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
  if (own) ReleaseDC(Handle(), dc);
}

TSize TBaseLazyTree::GetBorderDimensions() {
  // The frame's widths as negative numbers, ready to inflate a rectangle
  // by; a tree without a window has no frame yet.
  TSize result{0, 0};
  if (!HandleAllocated()) return result;
  const LONG style = GetWindowLong(Handle(), GWL_STYLE);
  if (style & WS_BORDER) {
    result.cx -= 1;
    result.cy -= 1;
  }
  if (style & WS_THICKFRAME) {
    result.cx -= GetSystemMetrics(SM_CXDLGFRAME);
    result.cy -= GetSystemMetrics(SM_CYDLGFRAME);
  }
  if (GetWindowLong(Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) {
    result.cx -= GetSystemMetrics(SM_CXEDGE);
    result.cy -= GetSystemMetrics(SM_CYEDGE);
  }
  return result;
}

void TBaseLazyTree::PrintClient(HDC dc) {
  if (!dc) return;
  TOwned<TCanvas> canvas = MakeOwned<TCanvas>();
  canvas->SetHandle(dc);
  const TScopeExit release([&canvas] { canvas->SetHandle(nullptr); });
  TRect window = ClientRect();
  window.Offset(FEffectiveOffsetX, -FOffsetY);
  PaintTree(canvas.get(), window, TPoint{0, 0},
            TLTInternalPaintOptions{poBackground, poColumnColor, poDrawFocusRect, poDrawSelection, poDrawDropMark,
                                    poGridLines});
}

void TBaseLazyTree::WindowGoing() {
  StopBackgroundValidation();
  // A change still waiting for its timer stays pending: a new window sets
  // the timer again (a window made anew must not lose it).
  KillTreeTimer(ChangeTimer);
  KillTreeTimer(StructureChangeTimer);
  if (!ComponentState().Contains(csDesigning) && FOptions->MiscOptions().Contains(toAcceptOLEDrop))
    RevokeDragDrop(Handle());
  if (FDottedBrush) {
    DeleteObject(FDottedBrush);
    FDottedBrush = nullptr;
  }
}

void TBaseLazyTree::LoseFocusWork() {
  Application()->CancelHint();
  if (FStates.Contains(tsWheelPanning) || FStates.Contains(tsWheelScrolling)) StopWheelPanning();
  for (UINT_PTR id : {ExpandTimer, EditTimer, HeaderTimer, ScrollTimer, SearchTimer}) KillTreeTimer(id);
  FSearchBuffer.clear();
  FLastSearchNode = nullptr;
  DoStateChange({}, {tsEditPending, tsNodeHeightTracking, tsNodeHeightTrackPending, tsIncrementalSearching,
                     tsLeftButtonDown, tsMiddleButtonDown, tsOLEDragPending, tsRightButtonDown, tsScrolling,
                     tsScrollPending, tsVCLDragPending});
  if (FSelectionCount == 0 && FOptions->PaintOptions().Contains(toGhostedIfUnfocused)) {
    if (FFocusedNode) InvalidateNode(FFocusedNode);
  } else if (HandleAllocated()) {
    InvalidateRect(Handle(), nullptr, FALSE);
  }
}

// ---------------------------------------------------------------------------
// The tree-view queries. Their node handles come from other programs'
// code as plain numbers: one is used only when a walk of this tree's own
// links meets it, so that a stale or foreign pointer is never followed.

PLazyNode TBaseLazyTree::NodeOfHandle(uintptr_t handle) const {
  if (handle == 0 || !FRoot) return nullptr;
  for (PLazyNode n = FRoot->FirstChild; n;) {
    if (reinterpret_cast<uintptr_t>(n) == handle) return n;
    if (n->FirstChild) {
      n = n->FirstChild;
      continue;
    }
    while (n != FRoot && !n->NextSibling) n = n->Parent;
    if (n == FRoot) break;
    n = n->NextSibling;
  }
  return nullptr;
}

LRESULT TBaseLazyTree::TreeViewItemRect(WPARAM textOnly, LPARAM rect) {
  auto* r = reinterpret_cast<RECT*>(rect);
  if (!r) return 0;
  PLazyNode node = NodeOfHandle(*reinterpret_cast<uintptr_t*>(r));
  if (!node || !IsVisible(node)) return 0;
  const TRect d = GetDisplayRect(node, ColumnNone, textOnly != 0);
  *r = RECT{d.Left, d.Top, d.Right, d.Bottom};
  return 1;
}

LRESULT TBaseLazyTree::TreeViewNextItem(WPARAM code, LPARAM reference) {
  PLazyNode node = NodeOfHandle(static_cast<uintptr_t>(reference));
  const bool needsNode = (code >= 1 && code <= 4) || code == 6 || code == 7;
  if (needsNode && !node) return 0;
  PLazyNode result = nullptr;
  switch (code) {
    case 0: result = GetFirst(); break;
    case 1: result = GetNextSibling(node); break;
    case 2: result = GetPreviousSibling(node); break;
    case 3: result = node->Parent == FRoot ? nullptr : node->Parent; break;
    case 4: result = GetFirstChild(node); break;
    case 5: result = GetFirstVisible(); break;
    case 6: result = GetNextVisible(node); break;
    case 7: result = GetPreviousVisible(node); break;
    case 8: result = FDropTargetNode; break;
    case 9: result = FFocusedNode; break;
    case 10: result = GetLastVisible(); break;
    default: break;
  }
  return reinterpret_cast<LRESULT>(result);
}

bool TBaseLazyTree::TreeViewItem(TVITEMW* item) {
  if (!item || !(item->mask & TVIF_HANDLE)) return false;
  PLazyNode node = NodeOfHandle(reinterpret_cast<uintptr_t>(item->hItem));
  if (!node) return false;
  if (item->mask & TVIF_CHILDREN) item->cChildren = static_cast<int>(node->ChildCount);
  auto image = [&](TLTImageKind kind) {
    bool ghosted = false;
    Integer index = -1;
    DoGetImageIndex(node, kind, ColumnNone, ghosted, index);
    return index;
  };
  if (item->mask & TVIF_IMAGE) item->iImage = image(ikNormal);
  if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = image(ikSelected);
  if (item->mask & TVIF_STATE) {
    item->stateMask = 0xFF2F;
    UINT state = 0;
    if (node == FFocusedNode) state |= TVIS_FOCUSED;
    if (node->States.Contains(vsSelected)) state |= TVIS_SELECTED;
    if (node->States.Contains(vsCutOrCopy)) state |= TVIS_CUT;
    if (node == FDropTargetNode) state |= TVIS_DROPHILITED;
    if (node->States.Contains(vsExpanded)) state |= TVIS_EXPANDED;
    item->state = state;
  }
  if (item->mask & TVIF_TEXT) {
    // A buffer without room for the terminating null gets nothing.
    if (!item->pszText || item->cchTextMax < 1) return false;
    TRect r;
    String text;
    GetTextInfo(node, FHeader->MainColumn(), Font(), r, text);
    const size_t count = std::min(text.size(), static_cast<size_t>(item->cchTextMax - 1));
    std::copy_n(text.data(), count, reinterpret_cast<char16_t*>(item->pszText));
    item->pszText[count] = 0;
  }
  return true;
}

}  // namespace tree
