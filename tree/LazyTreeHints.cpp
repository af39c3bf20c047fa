// Hints and tooltips: which hint the tree gives when the class library asks
// (a column's over the header, the tree's own, one per node, or a cut-off
// cell's full text), the pause before it, the animation it appears with,
// and the hint window that sizes, paints and animates it.
#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"
#include "tree/LazyDrawTree.h"
#include "tree/LazyStringTree.h"
#include "tree/LazyTreeHeader.h"
#include "tree/LazyTrees.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree {

using namespace tree_detail;

bool HintWindowGone = false;

namespace {

TAlignment Mirrored(TAlignment alignment) {
  if (alignment == taLeftJustify) return taRightJustify;
  if (alignment == taRightJustify) return taLeftJustify;
  return alignment;
}

}  // namespace

// ---------------------------------------------------------------------------
// The tree's side

bool TBaseLazyTree::HandleHintMessage(TMessage& message) {
  switch (message.Msg) {
    case CM_HINTSHOW: CMHintShow(message); return true;
    case CM_HINTSHOWPAUSE: CMHintShowPause(message); return true;
    case CM_MOUSELEAVE:
      // The same hint may show again once the mouse is back.
      FLastHintRect = TRect{};
      return false;
    case WM_NCDESTROY:
      // A hint animation of this tree must not run on without its window.
      if (FStates.Contains(tsInAnimation)) HintWindowGone = true;
      return false;
    default: return false;
  }
}

void TBaseLazyTree::CMHintShow(TMessage& message) {
  auto* info = reinterpret_cast<THintInfo*>(message.LParam);
  message.Result = 1;
  if (!info || FLastHintRect.Contains(info->CursorPos)) return;

  THitInfo hit;
  GetHitTestInfoAt(info->CursorPos.X, info->CursorPos.Y, true, hit);
  bool showAllowed;
  if (FStates.Contains(tsEditing)) {
    showAllowed = hit.HitNode != FFocusedNode;
  } else {
    TCustomForm* form = GetParentForm(this);
    showAllowed = Focused() || (form && (form->Active() || Screen()->ActiveForm() != nullptr));
  }
  const bool dragging = FStates.Contains(tsOLEDragging) || FStates.Contains(tsVCLDragging) || Dragging();
  if (GetCapture() || !ShowHint() || dragging || FStates.Contains(tsDrawSelecting) ||
      FStates.Contains(tsScrolling) || !FHeader->States().Empty() || !showAllowed)
    return;

  message.Result = 0;
  bool show = false;
  info->HintStr = u" ";
  TLTHintData& data = FHintData;
  data = TLTHintData{};

  if (FHeader->UseColumns() && FHeader->Options().Contains(hoShowHint) && FHeader->InHeader(info->CursorPos)) {
    // Over the header: the hint of the column under the cursor.
    TRect r{0, -FHeader->Height(), ClientWidth(), 0};
    Integer left = 0, right = 0;
    const TColumnIndex column =
        FHeader->Columns()->GetColumnAndBounds(TPoint{info->CursorPos.X, 0}, left, right);
    r.Left = left;
    r.Right = right;
    info->CursorRect = r;
    info->HintPos.Y = std::max(info->HintPos.Y, ClientToScreen(TPoint{0, r.Bottom}).Y);
    if (column <= ColumnNone || ControlState().Contains(csLButtonDown)) {
      message.Result = 1;
    } else {
      data.DefaultHint = FHeader->Columns()->Items(column)->Hint();
      show = !data.DefaultHint.empty();
      if (!show) message.Result = 1;
    }
  } else if (FHintMode == hmDefault) {
    // The class library shows the tree's own hint in its own window.
    info->HintStr = GetShortHint(Hint());
  } else if (hit.HitNode && hit.HitColumn >= ColumnNone) {
    if (auto* drawTree = dynamic_cast<TCustomLazyDrawTree*>(this)) {
      // A draw tree sizes its hints itself; no size, no hint.
      TRect size{};
      drawTree->DoGetHintSize(hit.HitNode, hit.HitColumn, size);
      data.HintRect = size;
      show = size.Width() > 0 && size.Height() > 0;
    } else {
      show = true;
    }
    if (show) show = NodeHint(*info, hit);
    if (!show) message.Result = 1;
  } else if (FHintMode == hmHintAndDefault) {
    data.DefaultHint = GetShortHint(Hint());
    show = !data.DefaultHint.empty();
    if (show) {
      // The tree's hint holds over the empty space below the rows, so that
      // moving onto a node asks for that node's hint.
      const Integer rowsBottom = static_cast<Integer>(FRoot->TotalHeight - FRoot->NodeHeight) + FOffsetY;
      info->CursorRect = TRect{0, std::max(rowsBottom, 0), ClientWidth(), ClientHeight()};
      if (!info->CursorRect.Contains(info->CursorPos)) info->CursorRect = ClientRect();
    } else {
      message.Result = 1;
    }
  } else {
    message.Result = 1;
  }

  if (show && message.Result == 0) {
    info->HintWindowClass = GetHintWindowClass();
    data.Tree = this;
    data.Column = hit.HitColumn;
    data.Node = hit.HitNode;
    FLastHintRect = info->CursorRect;
    info->HintData = &data;
  } else {
    FLastHintRect = TRect{};
  }
  if (message.Result == 0) DoStateChange({tsHint});
  else DoStateChange({}, {tsHint});
}

bool TBaseLazyTree::NodeHint(THintInfo& info, const THitInfo& hit) {
  // The cell's horizontal bounds, over the empty cells it spans.
  Integer left = 0, right = ClientWidth();
  if (FHeader->UseColumns() && FHeader->Columns()->IsValidColumn(hit.HitColumn)) {
    const TRect cell = GetDisplayRect(hit.HitNode, hit.HitColumn, false);
    left = cell.Left;
    right = cell.Right + 1;
    if (FOptions->AutoOptions().Contains(toAutoSpanColumns)) {
      TColumnIndex next = FHeader->Columns()->GetNextVisibleColumn(hit.HitColumn);
      while (next > ColumnNone && DoGetCellIsEmpty(hit.HitNode, next)) {
        right = GetDisplayRect(hit.HitNode, next, false).Right + 1;
        next = FHeader->Columns()->GetNextVisibleColumn(next);
      }
    }
  }
  if (FHintMode == hmTooltip) {
    // Only a text that does not fit its cell gets a tooltip.
    TRect r;
    bool show;
    if (!hit.HitNode->States.Contains(vsMultiline)) {
      r = GetDisplayRect(hit.HitNode, hit.HitColumn, true, true, true);
      const TPoint m = DoGetCellContentMargin(hit.HitNode, hit.HitColumn, ccmtBottomRightOnly);
      const TPoint p = info.CursorPos;
      const bool inside = r.Contains(p) && p.X >= left && p.X < right;
      const bool cutOff = r.Right + m.X > std::min(right - 1, ClientWidth()) || r.Left < std::max(left, 0) ||
                          r.Bottom + m.Y > ClientHeight() || r.Top < 0;
      show = inside && cutOff;
    } else {
      show = hit.HitPositions.Contains(hiOnItemLabel);
      r = GetDisplayRect(hit.HitNode, hit.HitColumn, true);
    }
    if (!show) return false;
    info.HintPos = ClientToScreen(TPoint{r.Left, r.Top});
    info.CursorRect = r;
  } else {
    // A node's hint: below its row.
    TRect r = GetDisplayRect(hit.HitNode, ColumnNone, false);
    r.Left = left;
    r.Right = right;
    info.CursorRect = r;
    info.HintPos.Y = std::max(ClientToScreen(TPoint{0, r.Bottom}).Y, info.HintPos.Y) + 2;
  }
  return true;
}

void TBaseLazyTree::CMHintShowPause(TMessage& message) {
  auto* pause = reinterpret_cast<Integer*>(message.LParam);
  if (!pause) return;
  bool now = FHintMode == hmTooltip;
  if (!now && HintWindowGone && FHeader->UseColumns() && FHeader->Options().Contains(hoShowHint)) {
    POINT p{};
    GetCursorPos(&p);
    now = FHeader->InHeader(ScreenToClient(TPoint{p.x, p.y}));
  }
  if (now) *pause = 0;
}

THintAnimationType TBaseLazyTree::GetHintAnimationType() {
  THintAnimationType result = FAnimationType;
  if (result == hatSystemDefault) {
    BOOL animation = FALSE;
    SystemParametersInfo(SPI_GETTOOLTIPANIMATION, 0, &animation, 0);
    if (!animation) {
      result = hatNone;
    } else {
      BOOL fade = FALSE;
      SystemParametersInfo(SPI_GETTOOLTIPFADE, 0, &fade, 0);
      result = fade ? hatFade : hatSlide;
    }
  }
  // Fading blends every step, which wants the packed arithmetic.
  if (result == hatFade && !MMXPresent) result = hatSlide;
  return result;
}

// ---------------------------------------------------------------------------
// The hint window

TLazyTreeHintWindow::TLazyTreeHintWindow(TComponent* owner) : THintWindow(owner) {
  for (auto* bitmap : {&FBackground, &FDrawBuffer, &FTarget}) {
    bitmap->reset(NewObject<TBitmap>());
    (*bitmap)->SetPixelFormat(pf32bit);
  }
  SetDoubleBuffered(false);
  HintWindowGone = false;
}

TLazyTreeHintWindow::~TLazyTreeHintWindow() { HintWindowGone = true; }

void TLazyTreeHintWindow::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  params.Style = WS_POPUP;
  params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
}

void TLazyTreeHintWindow::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_NCPAINT: message.Result = 0; return;
    case CM_TEXTCHANGED: return;  // the window keeps the size it was given
    case WM_SHOWWINDOW:
    case WM_DESTROY:
      // Hidden (the class library hides a hint by destroying its window):
      // the data of the hint shown goes with it.
      if (message.Msg == WM_DESTROY || message.WParam == 0) {
        FHintData = TLTHintData{};
        HintWindowGone = false;
      }
      break;
    default: break;
  }
  THintWindow::WndProc(message);
}

void TLazyTreeHintWindow::Paint() { PaintHintStep(0, 0); }

TRect TLazyTreeHintWindow::CalcHintRect(Integer maxWidth, const String& hint, void* data) {
  (void)hint;
  if (!data) return TRect{};
  SetBiDiMode(bdLeftToRight);
  FHintData = *static_cast<const TLTHintData*>(data);
  TBaseLazyTree* tree = FHintData.Tree;
  if (!tree) return TRect{};
  PLazyNode node = FHintData.Node;
  const TColumnIndex column = FHintData.Column;
  TLTHeader* header = tree->Header();
  // A draw tree sized its hint already.
  if (node && dynamic_cast<TCustomLazyDrawTree*>(tree)) return FHintData.HintRect;

  if (header->Columns()->IsValidColumn(column)) {
    TLazyTreeColumn* c = header->Columns()->Items(column);
    FHintData.BidiMode = c->BiDiMode();
    FHintData.Alignment = c->Alignment();
  } else {
    FHintData.BidiMode = tree->BiDiMode();
    FHintData.Alignment = tree->Alignment();
  }
  const bool rightToLeft = FHintData.BidiMode != bdLeftToRight;
  if (rightToLeft) FHintData.Alignment = Mirrored(FHintData.Alignment);

  const bool tooltip = node && tree->HintMode() == hmTooltip;
  TCanvas* canvas = Canvas();
  if (tooltip) {
    // The tooltip looks like the cell.
    canvas->Font()->Assign(tree->Font());
    if (auto* stringTree = dynamic_cast<TCustomLazyStringTree*>(tree))
      stringTree->DoPaintText(node, canvas, column, ttNormal);
  } else {
    canvas->Font()->Assign(Screen()->HintFont());
  }
  TEXTMETRICW tm{};
  GetTextMetrics(canvas->Handle(), &tm);
  FTextHeight = tm.tmHeight;

  FHintData.LineBreakStyle = hlbDefault;
  if (!FHintData.DefaultHint.empty())
    FHintData.HintText = FHintData.DefaultHint;
  else if (tree->HintMode() == hmTooltip)
    FHintData.HintText = tree->QueryNodeTooltip(node, column, FHintData.LineBreakStyle);
  else
    FHintData.HintText = tree->QueryNodeHint(node, column, FHintData.LineBreakStyle);
  if (FHintData.HintText.empty()) return TRect{};

  const Integer margin = tree->TextMargin();
  if (!tooltip) {
    RECT r{0, 0, maxWidth, FTextHeight};
    DrawTextW(canvas->Handle(), FHintData.HintText.c_str(), static_cast<int>(FHintData.HintText.size()), &r,
              DT_CALCRECT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
    return TRect{r.left, r.top, r.right + 2 * margin + 2, r.bottom + 6};
  }

  if (FHintData.LineBreakStyle == hlbDefault)
    FHintData.LineBreakStyle = node->States.Contains(vsMultiline) ? hlbForceMultiLine : hlbForceSingleLine;
  TRect r;
  if (FHintData.LineBreakStyle == hlbForceMultiLine) {
    r = tree->GetDisplayRect(node, column, true, false, true);
    RECT measured{r.Left, r.Top, r.Right, r.Bottom};
    DrawTextW(canvas->Handle(), FHintData.HintText.c_str(), static_cast<int>(FHintData.HintText.size()), &measured,
              DT_CALCRECT | DT_WORDBREAK);
    if (rightToLeft) r.Left = measured.left - margin + 1;
    else r.Right = measured.right + margin;
    r.Bottom = measured.bottom;
    ++r.Right;
    if (header->UseColumns()) {
      // A text that fits its cell needs no tooltip.
      const Integer columnWidth =
          header->Columns()->IsValidColumn(column) ? header->Columns()->Items(column)->Width() : tree->ClientWidth();
      if (static_cast<Integer>(tree->NodeHeight(node)) + 2 >= r.Height() && columnWidth + 2 >= r.Width() &&
          r.Left >= 0 && tree->ClientWidth() + 3 >= r.Right && r.Top >= 0 && tree->ClientHeight() + 3 >= r.Bottom)
        return TRect{};
    }
  } else {
    r = tree->LastHintRect();
    if (tree->TreeOptions()->PaintOptions().Contains(toShowHorzGridLines)) --r.Bottom;
  }
  r.Inflate(1, 1);
  r.Offset(-r.Left - 1, -r.Top - 1);
  return r;
}

void TLazyTreeHintWindow::ActivateHintData(TRect rect, const String& hint, void* data) {
  // The data comes with the size asked before; taken here only when no
  // size was asked.
  if (data && !FHintData.Tree) FHintData = *static_cast<const TLTHintData*>(data);
  ActivateHint(rect, hint);
}

void TLazyTreeHintWindow::ActivateHint(TRect rect, const String& hint) {
  SetCaption(hint);
  TBaseLazyTree* tree = FHintData.Tree;
  if (rect.Width() <= 0 || rect.Height() <= 0 || !tree) {
    Application()->CancelHint();
    return;
  }
  // A new hint while an earlier one still animates: the earlier loop sees
  // the state go and this hint's loop may start.
  const bool wasAnimating = tree->FStates.Contains(tsInAnimation);
  if (wasAnimating) tree->DoStateChange({}, {tsInAnimation});

  const Integer w = rect.Width(), h = rect.Height();
  HandleNeeded();
  SetWindowPos(Handle(), nullptr, rect.Left, rect.Top, w, h, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  SetBounds(rect.Left, rect.Top, w, h);

  // Kept on the desktop.
  const TRect desktop = Screen()->DesktopRect();
  if (rect.Top - desktop.Top + h > desktop.Height()) rect.Top = desktop.Height() - h + desktop.Top;
  if (rect.Left - desktop.Left + w > desktop.Width()) rect.Left = desktop.Width() - w + desktop.Left;
  if (rect.Top < desktop.Top) rect.Top = desktop.Top;
  if (rect.Left < desktop.Left) rect.Left = desktop.Left;
  SetBounds(rect.Left, rect.Top, w, h);

  for (auto* bitmap : {&FBackground, &FDrawBuffer, &FTarget}) (*bitmap)->SetSize(w, h);
  tree->Update();
  HDC screen = GetDC(nullptr);
  BitBlt(FBackground->Canvas()->Handle(), 0, 0, w, h, screen, rect.Left, rect.Top, SRCCOPY);
  ReleaseDC(nullptr, screen);

  SetWindowPos(Handle(), HWND_TOPMOST, rect.Left, rect.Top, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FVisible = true;

  auto alive = FLife.Watch();
  auto step = [this, alive](uint32_t s, uint32_t size, void* d) { return *alive && HintAnimationStep(s, size, d); };
  switch (tree->GetHintAnimationType()) {
    case hatFade:
      ValidateRect(Handle(), nullptr);
      tree->Animate(255, 2 * tree->AnimationDuration(), step, nullptr);
      break;
    case hatSlide:
      ValidateRect(Handle(), nullptr);
      tree->Animate(static_cast<uint32_t>(h), tree->AnimationDuration(), step, nullptr);
      break;
    default: Invalidate(); break;
  }
  if (wasAnimating && *alive && !HintWindowGone && FHintData.Tree) FHintData.Tree->DoStateChange({tsCancelHintAnimation});
}

bool TLazyTreeHintWindow::HintAnimationStep(uint32_t step, uint32_t stepSize, void*) {
  TBaseLazyTree* tree = FHintData.Tree;
  if (HintWindowGone || !HandleAllocated() || !IsWindowVisible(Handle()) || !tree ||
      tree->FStates.Contains(tsCancelHintAnimation))
    return false;
  PaintHintStep(static_cast<Integer>(step), static_cast<Integer>(stepSize));
  // Messages go on while the hint appears; one of them may free this window.
  auto alive = FLife.Watch();
  Application()->ProcessMessages();
  return *alive;
}

void TLazyTreeHintWindow::PaintHintStep(Integer step, Integer stepSize) {
  TBaseLazyTree* tree = FHintData.Tree;
  if (!tree || !HandleAllocated()) return;
  const Integer w = Width(), h = Height();
  if (FDrawBuffer->Width() != w || FDrawBuffer->Height() != h)
    for (auto* bitmap : {&FBackground, &FDrawBuffer, &FTarget}) (*bitmap)->SetSize(w, h);
  PLazyNode node = FHintData.Node;
  const bool tooltip = node && tree->HintMode() == hmTooltip;
  if (step == 0) {
    TCanvas* canvas = FDrawBuffer->Canvas();
    Integer y;
    if (tooltip) {
      TRect unused;
      String text;
      tree->GetTextInfo(node, FHintData.Column, canvas->Font(), unused, text);
      y = FHintData.LineBreakStyle == hlbForceMultiLine ? 1 : (h - FTextHeight) / 2;
    } else {
      canvas->Font()->Assign(Screen()->HintFont());
      y = 2;
    }
    if (auto* drawTree = dynamic_cast<TCustomLazyDrawTree*>(tree); drawTree && node) {
      drawTree->DoDrawHint(canvas, node, TRect{0, 0, w, h}, FHintData.Column);
    } else {
      PaintHintText(canvas, y);
    }
  }
  HDC dc = GetDC(Handle());
  if (!dc) return;
  const THintAnimationType animation = tree->GetHintAnimationType();
  if (stepSize <= 0) {
    // A fade shows only through its steps: the window keeps the last one.
    if (animation != hatFade) BitBlt(dc, 0, 0, w, h, FDrawBuffer->Canvas()->Handle(), 0, 0, SRCCOPY);
  } else if (animation == hatFade) {
    BitBlt(FTarget->Canvas()->Handle(), 0, 0, w, h, FBackground->Canvas()->Handle(), 0, 0, SRCCOPY);
    AlphaBlendBitmaps(FDrawBuffer->Canvas()->Handle(), FTarget->Canvas()->Handle(), TRect{0, 0, w, h},
                      TPoint{0, 0}, 0, MulDiv(step, 256, 255), 0);
    BitBlt(dc, 0, 0, w, h, FTarget->Canvas()->Handle(), 0, 0, SRCCOPY);
  } else {
    // The hint slides down from the top edge over what lay beneath it.
    const Integer shown = std::clamp(step, 0, h);
    BitBlt(dc, 0, 0, w, shown, FDrawBuffer->Canvas()->Handle(), 0, h - shown, SRCCOPY);
    BitBlt(dc, 0, shown, w, h - shown, FBackground->Canvas()->Handle(), 0, shown, SRCCOPY);
  }
  ReleaseDC(Handle(), dc);
}

void TLazyTreeHintWindow::PaintHintText(TCanvas* canvas, Integer y) {
  TBaseLazyTree* tree = FHintData.Tree;
  const Integer w = Width(), h = Height();
  canvas->Font()->SetColor(clInfoText);
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetColor(clInfoBk);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Rectangle(0, 0, w, h);
  RECT r{1, 1, w - 1, h - 1};
  UINT flags = DT_NOPREFIX;
  const Integer margin = tree->TextMargin();
  if (FHintData.BidiMode != bdLeftToRight) {
    flags |= DT_RIGHT | DT_RTLREADING;
    r.right = r.right - margin + 1;
  } else {
    r.left += margin;
  }
  SetBkMode(canvas->Handle(), TRANSPARENT);
  r.top = y;
  if (FHintData.Node && FHintData.LineBreakStyle == hlbForceMultiLine) flags |= DT_WORDBREAK;
  DrawTextW(canvas->Handle(), FHintData.HintText.c_str(), static_cast<int>(FHintData.HintText.size()), &r, flags);
}

bool TLazyTreeHintWindow::IsHintMsg(const MSG& msg) {
  bool result = THintWindow::IsHintMsg(msg) && HandleAllocated() && IsWindowVisible(Handle());
  // Moving over a frame or pressing a key leaves the hint up. The class
  // library's loop dispatches every message after asking here, so a key
  // pressed while the hint animates reaches its window without help.
  if (result && (msg.message == WM_NCMOUSEMOVE || (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)))
    result = false;
  return result;
}

}  // namespace tree
