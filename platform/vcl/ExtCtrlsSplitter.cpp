// The splitter: a bar that resizes the control it is aligned against.

#include <algorithm>
#include <cstdint>

#include "platform/rtl/Threads.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinMessages.h"

namespace {

// The splitter that drags on this thread, and the hook that hears Escape.
thread_local TSplitter* tEscapeSplitter = nullptr;
thread_local HHOOK tEscapeHook = nullptr;

}  // namespace

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle.Include(csCaptureMouse);
  SetAlign(alLeft);
  SetBounds(0, 0, 3, 100);
  SetCursor(crHSplit);
}

TSplitter::~TSplitter() {
  ReleaseLineDC();
  UnhookEscape();
}

void TSplitter::SetMinSize(Integer value) { FMinSize = std::max<Integer>(value, 0); }

void TSplitter::SetBeveled(bool value) {
  if (FBeveled == value) return;
  FBeveled = value;
  Invalidate();
}

void TSplitter::RequestAlign() {
  TGraphicControl::RequestAlign();
  // A cursor of its own choosing stays; the standard one follows the axis.
  if (Cursor() != crHSplit && Cursor() != crVSplit) return;
  SetCursor(Horizontal() || FAlign == alNone ? crHSplit : crVSplit);
}

void TSplitter::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  if (!FBeveled) return;
  // A raised ridge along the bar.
  TRect r = ClientRect();
  if (Horizontal())
    r = Rect(r.Left + 1, r.Top, r.Right - 1, r.Bottom);
  else
    r = Rect(r.Left, r.Top + 1, r.Right, r.Bottom - 1);
  Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
}

TControl* TSplitter::FindControl() {
  if (!FParent) return nullptr;
  // The point just outside the splitter on the side it is aligned to.
  TPoint p = Point(Left(), Top());
  switch (FAlign) {
    case alLeft: --p.X; break;
    case alRight: p.X += Width(); break;
    case alTop: --p.Y; break;
    case alBottom: p.Y += Height(); break;
    default: return nullptr;
  }
  for (Integer i = 0; i < FParent->ControlCount(); ++i) {
    TControl* c = FParent->Controls(i);
    if (c == this || !c->Visible() || !c->Enabled()) continue;
    TRect r = c->BoundsRect();
    // A neighbour collapsed to nothing still sits against the splitter.
    if (r.Width() == 0) (FAlign == alTop || FAlign == alLeft) ? --r.Left : ++r.Right;
    if (r.Height() == 0) (FAlign == alTop || FAlign == alLeft) ? --r.Top : ++r.Bottom;
    if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom) return c;
  }
  return nullptr;
}

void TSplitter::CalcSplitSize(Integer x, Integer y, Integer& newSize, Integer& split) {
  split = Horizontal() ? x - FDownPos.X : y - FDownPos.Y;
  Integer s = 0;
  switch (FAlign) {
    case alLeft: s = FControl->Width() + split; break;
    case alRight: s = FControl->Width() - split; break;
    case alTop: s = FControl->Height() + split; break;
    case alBottom: s = FControl->Height() - split; break;
    default: break;
  }
  // The neighbour's own limits narrow the splitter's.
  Integer lo = FMinSize, hi = FMaxSize;
  const TSizeConstraints* k = FControl->Constraints();
  const Integer kMin = Horizontal() ? k->MinWidth() : k->MinHeight();
  const Integer kMax = Horizontal() ? k->MaxWidth() : k->MaxHeight();
  lo = std::max(lo, kMin);
  if (kMax > 0) hi = std::min(hi, kMax);
  hi = std::max(hi, lo);
  newSize = std::clamp(s, lo, hi);
  if (s != newSize) {
    // The line stops where the size stopped.
    if (FAlign == alRight || FAlign == alBottom)
      split += s - newSize;
    else
      split += newSize - s;
  }
}

bool TSplitter::CanResize(Integer& newSize) {
  bool accept = true;
  if (OnCanResize) OnCanResize(this, newSize, accept);
  return accept;
}

bool TSplitter::DoCanResize(Integer& newSize) {
  const bool ok = CanResize(newSize);
  // Dragged to the least size, the neighbour snaps shut.
  if (ok && newSize <= FMinSize && FAutoSnap) newSize = 0;
  return ok;
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  auto alive = FLife.Watch();
  TGraphicControl::MouseDown(button, shift, x, y);
  if (!*alive || button != mbLeft || FControl || !FParent) return;
  FControl = FindControl();
  if (!FControl) return;
  FDownPos = Point(x, y);
  // The most the neighbour may take: the parent's room less the other
  // controls aligned on the same axis and MinSize for what stays.
  const bool h = Horizontal();
  FMaxSize = (h ? FParent->ClientWidth() : FParent->ClientHeight()) - FMinSize;
  for (Integer i = 0; i < FParent->ControlCount(); ++i) {
    TControl* c = FParent->Controls(i);
    if (!c->Visible()) continue;
    if (h && (c->Align() == alLeft || c->Align() == alRight)) FMaxSize -= c->Width();
    if (!h && (c->Align() == alTop || c->Align() == alBottom)) FMaxSize -= c->Height();
  }
  FMaxSize += h ? FControl->Width() : FControl->Height();
  FOldSize = h ? FControl->Width() : FControl->Height();
  CalcSplitSize(x, y, FNewSize, FSplit);
  HookEscape();
  if (FResizeStyle == rsLine || FResizeStyle == rsPattern) {
    // The line crosses the parent's child windows too, so it is drawn on
    // the parent's window DC (which does not leave them out), moved to the
    // client origin.
    FLineWindow = FParent->Handle();
    FLineDC = GetDCEx(FLineWindow, nullptr, DCX_WINDOW | DCX_CACHE | DCX_CLIPSIBLINGS);
    RECT wr;
    GetWindowRect(FLineWindow, &wr);
    POINT origin{0, 0};
    ::ClientToScreen(FLineWindow, &origin);
    SetViewportOrgEx(FLineDC, origin.x - wr.left, origin.y - wr.top, nullptr);
    if (FResizeStyle == rsPattern) {
      // A checker of black and white, inverted onto the parent.
      uint32_t bits[64];
      for (int i = 0; i < 64; ++i) bits[i] = ((i / 8 + i % 8) % 2) ? 0x00FFFFFFu : 0u;
      HBITMAP pattern = CreateBitmap(8, 8, 1, 32, bits);
      FLineBrush = CreatePatternBrush(pattern);
      DeleteObject(pattern);
    } else {
      FLineBrush = CreateSolidBrush(RGB(255, 255, 255));
    }
    FPrevBrush = SelectObject(FLineDC, FLineBrush);
    DrawLine();
  }
}

bool TSplitter::NeighbourStays() {
  // The neighbour may have gone during the drag (freed or moved away).
  if (!FControl || !FParent) return false;
  for (Integer i = 0; i < FParent->ControlCount(); ++i)
    if (FParent->Controls(i) == FControl) return true;
  StopSizing();
  return false;
}

void TSplitter::MouseMove(TShiftState shift, Integer x, Integer y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!NeighbourStays()) return;
  Integer newSize, split;
  CalcSplitSize(x, y, newSize, split);
  if (!DoCanResize(newSize)) return;
  if (FLineVisible) DrawLine();
  FNewSize = newSize;
  FSplit = split;
  // Last: OnMoved may free the splitter.
  if (FResizeStyle == rsUpdate)
    UpdateControlSize(FControl);
  else
    DrawLine();
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  auto alive = FLife.Watch();
  TGraphicControl::MouseUp(button, shift, x, y);
  if (!*alive || !NeighbourStays()) return;
  if (FLineVisible) DrawLine();
  ReleaseLineDC();
  // The drag is over before OnMoved runs, which may start a new one or
  // free the splitter.
  TControl* c = FControl;
  FControl = nullptr;
  UnhookEscape();
  UpdateControlSize(c);
}

void TSplitter::UpdateControlSize(TControl* c) {
  if (FNewSize == FOldSize) return;
  switch (FAlign) {
    case alLeft: c->SetWidth(FNewSize); break;
    case alTop: c->SetHeight(FNewSize); break;
    case alRight:
      FParent->DisableAlign();
      c->SetBounds(c->Left() + c->Width() - FNewSize, c->Top(), FNewSize, c->Height());
      FParent->EnableAlign();
      break;
    case alBottom:
      FParent->DisableAlign();
      c->SetBounds(c->Left(), c->Top() + c->Height() - FNewSize, c->Width(), FNewSize);
      FParent->EnableAlign();
      break;
    default: break;
  }
  FOldSize = FNewSize;
  Update();
  if (OnMoved) OnMoved(this);
}

void TSplitter::DrawLine() {
  if (!FLineDC) return;
  FLineVisible = !FLineVisible;
  TPoint p = Point(Left(), Top());
  if (Horizontal())
    p.X = Left() + FSplit;
  else
    p.Y = Top() + FSplit;
  PatBlt(FLineDC, p.X, p.Y, Width(), Height(), PATINVERT);
}

void TSplitter::ReleaseLineDC() {
  if (!FLineDC) return;
  SelectObject(FLineDC, FPrevBrush);
  ReleaseDC(FLineWindow, FLineDC);
  DeleteObject(FLineBrush);
  FLineDC = nullptr;
  FLineBrush = nullptr;
  FPrevBrush = nullptr;
  FLineWindow = nullptr;
  FLineVisible = false;
}

void TSplitter::StopSizing() {
  if (!FControl) return;
  if (FLineVisible) DrawLine();
  ReleaseLineDC();
  FControl = nullptr;
  UnhookEscape();
}

void TSplitter::HookEscape() {
  tEscapeSplitter = this;
  if (!tEscapeHook) tEscapeHook = SetWindowsHookEx(WH_KEYBOARD, &TSplitter::EscapeHook, nullptr, GetCurrentThreadId());
}

void TSplitter::UnhookEscape() {
  if (tEscapeSplitter != this) return;
  tEscapeSplitter = nullptr;
  if (tEscapeHook) UnhookWindowsHookEx(tEscapeHook);
  tEscapeHook = nullptr;
}

LRESULT TSplitter::EscapeHook(int code, WPARAM wParam, LPARAM lParam) {
  // Escape going down, taken from the queue, ends the drag and goes no
  // further (a form's Cancel button does not see it); its release passes.
  const bool press = (static_cast<uint64_t>(lParam) & 0x80000000u) == 0;
  if (code == HC_ACTION && wParam == VK_ESCAPE && press && tEscapeSplitter) {
    tEscapeSplitter->StopSizing();
    return 1;
  }
  return CallNextHookEx(tEscapeHook, code, wParam, lParam);
}

void TSplitter::WndProc(TMessage& message) {
  // Losing the mouse (another window took it, the parent went) ends the
  // drag without a change, as Escape does (EscapeHook).
  if (message.Msg == WM_CANCELMODE || message.Msg == CM_CANCELMODE) StopSizing();
  TGraphicControl::WndProc(message);
}
