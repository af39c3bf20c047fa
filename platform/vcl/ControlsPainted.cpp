// Painted controls, the class library's drag and drop and the hint window.

#include <algorithm>
#include <cstdlib>

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/internal/Controls.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

using namespace vcl_detail;

// ---------------------------------------------------------------------------
// TControlCanvas

TControlCanvas::~TControlCanvas() { FreeHandle(); }

// A held DC belongs to the old control's window, so it goes back before the control changes. The
// next CreateHandle then takes one for the new control, or none if value is null.
void TControlCanvas::SetControl(TControl* value) {
  if (FControl == value) return;
  FreeHandle();
  FControl = value;
}

// Acts just on a DC that CreateHandle took; a handle lent by a paint method through SetHandle
// leaves FDeviceContext null and is not touched here. FWindowHandle is kept because ReleaseDC
// needs the window the DC was taken from.
void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  SetHandle(nullptr);
  ReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
  FWindowHandle = nullptr;
}

// The DC is kept until FreeHandle, so a second call reuses it, with the origin and clipping set
// the first time. Without a control or a window to draw on, the canvas gets no handle.
void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  if (!FDeviceContext) {
    // A graphic control draws on its parent's window, moved to its own
    // origin and clipped to its bounds.
    auto* win = dynamic_cast<TWinControl*>(FControl);
    FWindowHandle = win ? win->Handle() : (FControl->Parent() ? FControl->Parent()->Handle() : nullptr);
    if (!FWindowHandle) return;
    FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    if (!win) {
      // The origin must move first, because the clip rectangle is given in logical coordinates. A
      // control at (10, 20) sized 50 by 30 is clipped to 10..60 by 20..50 of the parent's window.
      SetViewportOrgEx(FDeviceContext, FControl->Left(), FControl->Top(), nullptr);
      IntersectClipRect(FDeviceContext, 0, 0, FControl->Width(), FControl->Height());
    }
  }
  SetHandle(FDeviceContext);
}

// ---------------------------------------------------------------------------
// TCustomControl and TGraphicControl

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {
  FCanvas.reset(NewObject<TControlCanvas>());
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint() {
  if (OnPaint) OnPaint(this);
}

// Called from TWinControl's PaintHandler with a DC that the caller owns: the canvas borrows it for
// one Paint and never releases it.
void TCustomControl::PaintWindow(HDC dc) {
  FCanvas->Lock();
  // Set up before the handle is lent, so that an exception from OnPaint still detaches the DC,
  // clears csCustomPaint and unlocks the canvas.
  TScopeExit release([this] {
    FControlState.Exclude(csCustomPaint);
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
  });
  FCanvas->SetHandle(dc);
  FControlState.Include(csCustomPaint);
  Paint();
}

void TCustomControl::WndProc(TMessage& message) {
  // A canvas taken outside painting must not outlive the window's DC.
  if (message.Msg == WM_PAINT || message.Msg == WM_DESTROY) FCanvas->FreeHandle();
  TWinControl::WndProc(message);
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {
  FCanvas.reset(NewObject<TControlCanvas>());
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Paint() {
  if (OnPaint) OnPaint(this);
}

// A graphic control has no window: its parent's PaintControls sends WM_PAINT with the DC in
// WParam, already moved to the control's origin and clipped to its size. A WM_PAINT without a DC
// goes to the base class.
void TGraphicControl::WndProc(TMessage& message) {
  if (message.Msg == WM_PAINT && message.WParam) {
    // Gives back a DC taken outside painting before the parent's is lent; otherwise FDeviceContext
    // would still name a DC the canvas no longer draws on.
    FCanvas->FreeHandle();
    FCanvas->Lock();
    TScopeExit release([this] {
      FCanvas->SetHandle(nullptr);
      FCanvas->Unlock();
    });
    FCanvas->SetHandle(reinterpret_cast<HDC>(message.WParam));
    Paint();
    return;
  }
  TControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// Drag and drop

namespace {

// The state of this thread's one drag. Control without Object means OnStartDrag is still running;
// with Object the drag is under way; Active means the mouse has passed the threshold. A
// default-made value means no drag.
struct TDragRun {
  TControl* Control = nullptr;
  TDragObject* Object = nullptr;
  TPoint Start;
  Integer Threshold = 5;
  bool Active = false;
  // The target's answer to the latest enter or move; DragDone sends a drop only when it is set.
  bool Accepted = false;
  TControl* Target = nullptr;
  HWND CaptureWindow = nullptr;
};
thread_local TDragRun tDrag;

LPARAM DragRecParam(TDragRec& rec) { return reinterpret_cast<LPARAM>(&rec); }

// The source as handlers see it: the control for the library's own drag
// objects, the object itself otherwise.
TObject* DragSource(TDragObject* obj) {
  if (auto* c = dynamic_cast<TBaseDragControlObject*>(obj)) return c->Control();
  return obj;
}

// Returns the target's message result, which CMDrag sets to 1 for an accepted enter or move. The
// record lives in this stack frame, so a handler must not keep its address.
LRESULT SendDrag(TControl* target, TDragMessage kind, const TPoint& screenPos, TDragObject* source) {
  TDragRec rec;
  rec.Pos = screenPos;
  rec.Source = source;
  rec.Target = target;
  return target->Perform(CM_DRAG, kind, DragRecParam(rec));
}

}  // namespace

namespace vcl_detail {

// True from the moment BeginDrag names the control, so also while OnStartDrag runs and there is no
// drag object yet.
bool DragControlIs(TControl* control) { return tDrag.Control == control; }

void DragTargetGone(TControl* control) {
  // The next move finds what is under the mouse then, and the drop goes to
  // it; no leave is owed to a control that is no more.
  if (tDrag.Target != control) return;
  tDrag.Target = nullptr;
  tDrag.Accepted = false;
}

// TWinControl::WndProc asks here before anything else; true means the message is used up. Messages
// to windows other than the one holding the capture for the drag pass through.
bool DragMessage(HWND hwnd, TMessage& message) {
  if (!tDrag.Object || hwnd != tDrag.CaptureWindow) return false;
  POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
  switch (message.Msg) {
    case WM_MOUSEMOVE:
      ::ClientToScreen(hwnd, &p);
      DragTo(Point(p.x, p.y));
      return true;
    case WM_LBUTTONUP:
      ::ClientToScreen(hwnd, &p);
      // One last move brings Target and Accepted up to date for the release point. If the
      // threshold was never passed, Active is false and the release ends the drag without a drop.
      DragTo(Point(p.x, p.y));
      DragDone(tDrag.Active);
      return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      DragDone(false);
      return true;
    case WM_CAPTURECHANGED:
      // LParam is the window that gains the capture; losing it to another window cancels the drag.
      // The release made by DragDone itself does not come back in here, as tDrag is already
      // cleared by then.
      if (reinterpret_cast<HWND>(message.LParam) != hwnd) DragDone(false);
      return false;
    case CN_KEYDOWN:
    case WM_KEYDOWN:
      // Keys go to the focused window, but the application's loop hands
      // them to the window with the capture first (as CN_KEYDOWN): Escape
      // ends the drag wherever the focus is, and goes no further.
      if (message.WParam == VK_ESCAPE) {
        message.Result = 1;
        DragDone(false);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace vcl_detail

TDragObject* DragObjectNow() { return tDrag.Object; }

void TControl::BeginAutoDrag() { BeginDrag(false); }

// Runs OnStartDrag, settles on a drag object, then captures the mouse so that DragMessage can
// follow it. Does nothing if a drag is under way or the control's kind is not dkDrag. A negative
// threshold means the mouse's own setting.
void TControl::BeginDrag(bool immediate, Integer threshold) {
  if (tDrag.Object) return;
  if (FDragKind != dkDrag) return;
  // The control is the drag's while OnStartDrag runs, so that a CancelDrag
  // there ends the drag before it begins.
  tDrag = TDragRun{};
  tDrag.Control = this;
  TDragObject* obj = nullptr;
  // OnStartDrag may free this control. No member may be touched after that, and the state is
  // cleared unless the handler has left a drag with an object in it.
  auto alive = FLife.Watch();
  DoStartDrag(obj);
  if (!*alive) {
    if (!tDrag.Object) tDrag = TDragRun{};
    return;
  }
  // CancelDrag or EndDrag in the handler has cleared the state, or another control has begun a
  // drag of its own; either way this one stops here.
  if (tDrag.Control != this) return;
  if (!obj) {
    // With no object from the handler, a default one is made and marked for release, so that
    // DragDone frees it. A handler's object is freed there only if its AutoRelease says so.
    obj = NewObject<TDragControlObject>(this);
    obj->SetAutoRelease(true);
  }
  tDrag = TDragRun{};
  tDrag.Control = this;
  tDrag.Object = obj;
  // Where the mouse was for the message that started it, not where it is
  // now: input may be further on already.
  const DWORD pos = GetMessagePos();
  // The position packs x in the low and y in the high 16 bits, both signed. The casts keep screens
  // left of or above the primary one right: 0xFFF6 becomes -10, not 65526.
  tDrag.Start = Point(static_cast<int16_t>(pos & 0xFFFF), static_cast<int16_t>(pos >> 16));
  tDrag.Threshold = threshold >= 0 ? threshold : Mouse()->DragThreshold();
  // The source's window takes the mouse until the drop.
  auto* win = dynamic_cast<TWinControl*>(this);
  tDrag.CaptureWindow = win ? win->Handle() : (FParent ? FParent->Handle() : nullptr);
  if (tDrag.CaptureWindow) SetCapture(tDrag.CaptureWindow);
  obj->FDragHandle = tDrag.CaptureWindow;
  obj->FDragPos = tDrag.Start;
  if (immediate) {
    tDrag.Active = true;
    DragTo(tDrag.Start);
  }
}

void TControl::EndDrag(bool drop) {
  if (tDrag.Control == this) DragDone(drop);
}

// False while OnStartDrag runs, as there is no object yet, but true while the mouse is still
// within the threshold.
bool TControl::Dragging() { return tDrag.Control == this && tDrag.Object; }

void TControl::DoStartDrag(TDragObject*& dragObject) {
  if (OnStartDrag) OnStartDrag(this, dragObject);
}

void TControl::DoEndDrag(TObject* target, Integer x, Integer y) {
  if (OnEndDrag) OnEndDrag(this, target, x, y);
}

// Without a handler the control refuses the drag. With one, accept starts as true, so a handler
// that leaves it alone accepts.
void TControl::DragOver(TObject* source, Integer x, Integer y, TDragState state, bool& accept) {
  accept = false;
  if (OnDragOver) {
    accept = true;
    OnDragOver(this, source, x, y, state, accept);
  }
}

void TControl::DragDrop(TObject* source, Integer x, Integer y) {
  if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::CMDrag(TMessage& message) {
  auto* rec = reinterpret_cast<TDragRec*>(message.LParam);
  if (!rec) return;
  const TPoint p = ScreenToClient(rec->Pos);
  switch (static_cast<TDragMessage>(message.WParam)) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove: {
      // Indexed by the message's own value, so dmDragEnter, dmDragLeave and dmDragMove must stay
      // 0, 1 and 2 in this order.
      static constexpr ::TDragState kState[] = {dsDragEnter, dsDragLeave, dsDragMove};
      bool accept = false;
      DragOver(DragSource(rec->Source), p.X, p.Y, kState[message.WParam], accept);
      message.Result = accept ? 1 : 0;
      break;
    }
    case dmDragDrop:
      DragDrop(DragSource(rec->Source), p.X, p.Y);
      break;
    case dmFindTarget: {
      TControl* target = this;
      if (auto* w = dynamic_cast<TWinControl*>(this))
        if (TControl* c = w->ControlAtPos(p, false)) target = c;
      message.Result = reinterpret_cast<LRESULT>(target);
      break;
    }
    default:
      break;
  }
}

// Climbs from the window under the point to the nearest one with a library control, then looks for
// a child there. allowDisabled applies to that child search; the window's own control is returned
// as it is when no child matches.
TControl* FindDragTarget(const TPoint& pos, bool allowDisabled) {
  HWND w = WindowFromPoint(POINT{pos.X, pos.Y});
  TWinControl* win = nullptr;
  for (; w && !win; w = ::GetParent(w)) win = FindControl(w);
  if (!win) return nullptr;
  if (TControl* c = win->ControlAtPos(win->ScreenToClient(pos), allowDisabled)) return c;
  return win;
}

// Moves the drag to a screen position: the old target hears a leave, then the new one an enter,
// and the current target a move on every call, even right after its enter.
void DragTo(const TPoint& pos) {
  if (!tDrag.Object) return;
  if (!tDrag.Active) {
    // Either axis alone is enough. With a threshold of 5, a move of (4, 4) does nothing yet, while
    // (5, 0) starts the drag; a threshold of 0 starts it at the first call.
    if (std::abs(pos.X - tDrag.Start.X) < tDrag.Threshold && std::abs(pos.Y - tDrag.Start.Y) < tDrag.Threshold)
      return;
    tDrag.Active = true;
  }
  tDrag.Object->FDragPos = pos;
  TControl* target = FindDragTarget(pos, false);
  if (target != tDrag.Target) {
    if (tDrag.Target) SendDrag(tDrag.Target, dmDragLeave, pos, tDrag.Object);
    tDrag.Target = target;
    tDrag.Accepted = target && SendDrag(target, dmDragEnter, pos, tDrag.Object) != 0;
  }
  if (target) tDrag.Accepted = SendDrag(target, dmDragMove, pos, tDrag.Object) != 0;
  tDrag.Object->FDragTarget = target;
  // With no target under the mouse, the position in the last target stays as it was.
  if (target) tDrag.Object->FDragTargetPos = target->ScreenToClient(pos);
  ::SetCursor(Screen()->Cursors(tDrag.Object->GetDragCursor(tDrag.Accepted, pos.X, pos.Y)));
}

// Ends the drag, with a drop if one is wanted and the target accepts. With no object there is at
// most a control inside OnStartDrag, and clearing the state tells BeginDrag to stop.
void DragDone(bool drop) {
  if (!tDrag.Object) {
    tDrag = TDragRun{};
    return;
  }
  TDragRun d = tDrag;
  // Cleared before any handler or ReleaseCapture runs, so that they find no drag in progress and
  // cannot end this one twice. From here on only the copy is used.
  tDrag = TDragRun{};
  if (d.CaptureWindow && GetCapture() == d.CaptureWindow) ReleaseCapture();
  TDragObject* obj = d.Object;
  const bool accepted = drop && d.Active && d.Target && d.Accepted;
  obj->FDropped = accepted;
  // A release over a target that refuses is not a cancel: FDropped and FCancelling are then both
  // false, the target hears a leave, and Finished gets a null target.
  obj->FCancelling = !drop;
  TPoint targetPos = obj->FDragTargetPos;
  if (d.Target) {
    if (accepted)
      SendDrag(d.Target, dmDragDrop, obj->FDragPos, obj);
    else
      SendDrag(d.Target, dmDragLeave, obj->FDragPos, obj);
  }
  // Read first: an object may free itself when it hears the drag finished.
  const bool release = obj->AutoRelease();
  obj->Finished(accepted ? d.Target : nullptr, targetPos.X, targetPos.Y, accepted);
  ::SetCursor(Screen()->Cursors(crDefault));
  if (release) FreeObject(obj);
}

void CancelDrag() { DragDone(false); }

// Copies where the drag is, not how it ended: FDropped and FCancelling are left alone.
void TDragObject::Assign(TDragObject* source) {
  FDragPos = source->FDragPos;
  FDragTarget = source->FDragTarget;
  FDragTargetPos = source->FDragTargetPos;
  FDragHandle = source->FDragHandle;
}

TCursor TDragObject::GetDragCursor(bool accepted, Integer, Integer) { return accepted ? crDrag : crNoDrop; }

void TDragObject::HideDragImage() {
  if (TDragImageList* l = GetDragImages()) l->HideDragImage();
}

void TDragObject::ShowDragImage() {
  if (TDragImageList* l = GetDragImages()) l->ShowDragImage();
}

void TBaseDragControlObject::Assign(TDragObject* source) {
  TDragObject::Assign(source);
  if (auto* s = dynamic_cast<TBaseDragControlObject*>(source)) FControl = s->FControl;
}

// The source control hears DragCanceled first, then OnEndDrag. A null target in OnEndDrag means
// nothing was dropped, whether the drag was cancelled or refused.
void TBaseDragControlObject::Finished(TObject* target, Integer x, Integer y, bool accepted) {
  if (!FControl) return;
  if (!accepted) FControl->DragCanceled();
  FControl->DoEndDrag(target, x, y);
}

TDragImageList* TDragControlObject::GetDragImages() { return nullptr; }

TCursor TDragControlObject::GetDragCursor(bool accepted, Integer x, Integer y) {
  if (accepted && FControl) return FControl->DragCursor();
  return TDragObject::GetDragCursor(accepted, x, y);
}

// An index outside the list is refused and leaves the earlier image and hot spot in place.
bool TDragImageList::SetDragImage(Integer index, Integer hotSpotX, Integer hotSpotY) {
  if (index < 0 || index >= Count()) return false;
  FDragIndex = index;
  FDragHotspot = Point(hotSpotX, hotSpotY);
  return true;
}

bool TDragImageList::BeginDrag(HWND window, Integer x, Integer y) {
  if (FDragging || FDragIndex >= Count()) return false;
  FDragWindow = window;
  FDragPos = Point(x, y);
  FDragging = true;
  return ShowDragImage();
}

// While the image is hidden, only the position is noted, so that ShowDragImage later draws it at
// the latest place.
bool TDragImageList::DragMove(Integer x, Integer y) {
  if (!FDragging) return false;
  if (FShown && FDragWindow) InvalidateRect(FDragWindow, nullptr, FALSE);
  FDragPos = Point(x, y);
  if (FShown) ShowDragImage();
  return true;
}

bool TDragImageList::ShowDragImage() {
  if (!FDragging) return false;
  // The image is drawn over the window's current pixels; the window's next
  // paint takes it away again.
  if (FDragWindow) {
    HDC dc = GetDC(FDragWindow);
    TOwned<TCanvas> c = MakeOwned<TCanvas>();
    c->SetHandle(dc);
    // The hot spot is the image's point that sits under the mouse: with the position at (100, 80)
    // and a hot spot of (8, 4), the image is drawn at (92, 76).
    Draw(c.get(), FDragPos.X - FDragHotspot.X, FDragPos.Y - FDragHotspot.Y, FDragIndex);
    // The canvas outlives the DC by a few lines, so it has to let go of it before ReleaseDC.
    c->SetHandle(nullptr);
    ReleaseDC(FDragWindow, dc);
  }
  FShown = true;
  return true;
}

bool TDragImageList::HideDragImage() {
  if (!FDragging) return false;
  if (FShown && FDragWindow) InvalidateRect(FDragWindow, nullptr, FALSE);
  FShown = false;
  return true;
}

bool TDragImageList::EndDrag() {
  if (!FDragging) return false;
  // Must come before the fields are cleared: HideDragImage does nothing once FDragging is false
  // and needs FDragWindow to repaint.
  HideDragImage();
  FDragging = false;
  FDragWindow = nullptr;
  return true;
}

// ---------------------------------------------------------------------------
// Hint windows

TCustomHintWindow::TCustomHintWindow(TComponent* owner) : TCustomControl(owner) {
  SetColor(clInfoBk);
  Font()->Assign(Screen()->HintFont());
  Canvas()->Font()->Assign(Font());
  SetCursor(crDefault);
  FVisible = false;
}

void TCustomHintWindow::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // Replaces the inherited style rather than adding to it. Without WS_CHILD, CreateWnd accepts the
  // null parent set below instead of throwing.
  params.Style = WS_POPUP | WS_BORDER;
  params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  params.WndParent = nullptr;
  params.WindowClass.style |= CS_SAVEBITS;
}

// maxWidth limits the text alone; the result is wider by the margin. DT_CALCRECT draws nothing but
// fits the rectangle to the wrapped text, so text measuring 120 by 32 gives a hint of 126 by 34.
TRect TCustomHintWindow::CalcHintRect(Integer maxWidth, const String& hint, void*) {
  RECT r{0, 0, maxWidth, 0};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font()->Handle());
  DrawText(dc, hint.c_str(), -1, &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Room for the border and a margin round the text.
  return Rect(0, 0, r.right + 6, r.bottom + 2);
}

void TCustomHintWindow::ActivateHint(TRect rect, const String& hint) {
  SetCaption(hint);
  // Kept on the monitor the hint starts on.
  MONITORINFO mi;
  if (GetMonitorInfo(MonitorFromPoint(POINT{rect.Left, rect.Top}, MONITOR_DEFAULTTONEAREST), &mi)) {
    const RECT& wa = mi.rcWork;
    // Moved, not shrunk: with the work area ending at 1920, a hint from 1900 to 2000 goes to
    // 1820..1920. The left edge is tested after the right, so a hint wider than the work area
    // shows the start of its lines.
    if (rect.Right > wa.right) {
      const Integer w = rect.Width();
      rect.Right = wa.right;
      rect.Left = rect.Right - w;
    }
    if (rect.Left < wa.left) {
      const Integer w = rect.Width();
      rect.Left = wa.left;
      rect.Right = rect.Left + w;
    }
    if (rect.Bottom > wa.bottom) {
      const Integer h = rect.Height();
      rect.Bottom = wa.bottom;
      rect.Top = rect.Bottom - h;
    }
  }
  SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
  // Handle() makes the window if there is none yet. SWP_NOACTIVATE shows it without taking the
  // activation from the window the user is working in.
  SetWindowPos(Handle(), HWND_TOPMOST, rect.Left, rect.Top, rect.Width(), rect.Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FVisible = true;
  FActive = true;
  Invalidate();
}

// True for keys, mouse buttons and the wheel, buttons on a window's frame, and activation changes.
// Plain mouse moves lie just below both mouse ranges and give false.
bool TCustomHintWindow::IsHintMsg(const MSG& msg) {
  const UINT m = msg.message;
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) ||
         ((m >= WM_LBUTTONDOWN && m <= WM_MOUSELAST) || (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK)) ||
         m == WM_ACTIVATE || m == WM_ACTIVATEAPP || m == CM_ACTIVATE || m == CM_DEACTIVATE;
}

// Destroys the window, not the object: the next ActivateHint makes a new window through Handle().
void TCustomHintWindow::ReleaseHandle() {
  FActive = false;
  FVisible = false;
  if (HandleAllocated()) DestroyHandle();
}

void TCustomHintWindow::Paint() {
  TRect r = ClientRect();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(r);
  r.Left += 2;
  r.Top += 1;
  Canvas()->Font()->Assign(Font());
  Canvas()->Font()->SetColor(clInfoText);
  Canvas()->Brush()->SetStyle(bsClear);
  String text = Caption();
  // Wrapping and prefix handling match the flags in CalcHintRect; if they differed, the text could
  // break into other lines than the ones measured.
  Canvas()->TextRect(r, text, TTextFormat{tfLeft, tfWordBreak, tfNoPrefix});
}
