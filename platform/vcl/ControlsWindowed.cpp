// TWinControl: the window's life, the window procedure that hands messages
// to the control, children and their alignment, tab order and focus, keys
// and painting with double buffering.

#include <algorithm>
#include <optional>

#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/internal/Controls.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"

using namespace vcl_detail;

namespace {

// The property that ties a window to its control: one lookup in the
// window's own list per message, never a walk over every control.
constexpr LPCWSTR kControlProp = u"QuillmapControl";

// The control whose window CreateWindowEx is making: its first messages
// (WM_GETMINMAXINFO, WM_NCCREATE, ...) arrive before CreateWindowEx returns.
thread_local TWinControl* tCreationControl = nullptr;
thread_local TControl* tCaptureControl = nullptr;
thread_local TControl* tMouseControl = nullptr;
TExceptionSink gExceptionSink = nullptr;

// A window's rectangle as its control's bounds: in the parent's client
// coordinates for a child, on the screen for a top-level window. A
// minimized window stands in for the one it is restored to: its icon's
// place and size are no bounds its form or children should take.
TRect WindowBounds(HWND h) {
  RECT wr;
  WINDOWPLACEMENT placement;
  if (IsIconic(h) && !(GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) && GetWindowPlacement(h, &placement))
    return ToTRect(placement.rcNormalPosition);
  GetWindowRect(h, &wr);
  if (HWND p = ::GetParent(h); p && (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) {
    POINT tl{wr.left, wr.top};
    ::ScreenToClient(p, &tl);
    wr = RECT{tl.x, tl.y, tl.x + (wr.right - wr.left), tl.y + (wr.bottom - wr.top)};
  }
  return ToTRect(wr);
}

bool IsMouseMsg(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK; }

// The order in which aligned controls of one kind stand: by their position
// along the edge they fill from, the one being moved first among equals.
bool AlignBefore(TAlign align, TControl* a, TControl* b, TControl* moving) {
  auto key = [&](TControl* c) {
    switch (align) {
      case alTop: return c->Top();
      case alBottom: return -(c->Top() + c->Height());
      case alLeft: return c->Left();
      case alRight: return -(c->Left() + c->Width());
      default: return 0;
    }
  };
  const int ka = key(a), kb = key(b);
  if (ka != kb) return ka < kb;
  return a == moving && b != moving;
}

}  // namespace

namespace vcl_detail {

TControl* CaptureControl() {
  if (!tCaptureControl) return nullptr;
  // The window layer may have taken the capture away (a click elsewhere,
  // ReleaseCapture by someone else).
  HWND w = tCaptureControl->Parent() || dynamic_cast<TWinControl*>(tCaptureControl)
               ? (dynamic_cast<TWinControl*>(tCaptureControl)
                      ? static_cast<TWinControl*>(tCaptureControl)->Handle()
                      : tCaptureControl->Parent()->Handle())
               : nullptr;
  if (!w || GetCapture() != w) tCaptureControl = nullptr;
  return tCaptureControl;
}

void SetCaptureControl(TControl* control) {
  tCaptureControl = nullptr;
  if (!control) {
    ReleaseCapture();
    return;
  }
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    SetCapture(w->Handle());
  } else if (control->Parent()) {
    SetCapture(control->Parent()->Handle());
  } else {
    return;
  }
  tCaptureControl = control;
}

void ControlGone(TControl* control) {
  if (tCaptureControl == control) {
    tCaptureControl = nullptr;
    ReleaseCapture();
  }
  if (tMouseControl == control) tMouseControl = nullptr;
  DragTargetGone(control);
  if (TApplication* app = Application()) app->ControlDestroyed(control);
}

void SetExceptionSink(TExceptionSink sink) { gExceptionSink = sink; }
TExceptionSink ExceptionSink() { return gExceptionSink; }

}  // namespace vcl_detail

// ---------------------------------------------------------------------------
// The window procedure

LRESULT ControlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = static_cast<TWinControl*>(GetProp(hwnd, kControlProp));
  if (!control) {
    control = tCreationControl;
    if (!control) return DefWindowProc(hwnd, msg, wParam, lParam);
    tCreationControl = nullptr;
    control->FHandle = hwnd;
    SetProp(hwnd, kControlProp, control);
  }
  TMessage m{msg, wParam, lParam, 0};
  control->MainWndProc(m);
  if (msg == WM_NCDESTROY) {
    RemoveProp(hwnd, kControlProp);
    if (control->FHandle == hwnd) control->FHandle = nullptr;
    control->FShowing = false;
  }
  return m.Result;
}

TWinControl* FindControl(HWND handle) {
  if (!handle) return nullptr;
  return static_cast<TWinControl*>(GetProp(handle, kControlProp));
}

TWinControl* FindVCLWindow(const TPoint& pos) {
  for (HWND h = WindowFromPoint(POINT{pos.X, pos.Y}); h; h = GetParent(h))
    if (TWinControl* c = FindControl(h)) return c;
  return nullptr;
}

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() = default;

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  if (FHandle) DestroyWindowHandle();
  // Children that others own stay alive without a parent.
  while (!FControls.empty()) {
    TControl* c = FControls.back();
    FControls.pop_back();
    c->FParent = nullptr;
  }
  FTabList.clear();
}

TWinControl* TWinControl::CreateParented(HWND parentWindow) {
  auto* c = NewObject<TWinControl>(static_cast<TComponent*>(nullptr));
  c->SetParentWindow(parentWindow);
  return c;
}

void TWinControl::SetParentWindow(HWND value) {
  if (FParent || FParentWindow == value) return;
  if (FHandle && value) {
    ::SetParent(FHandle, value);
  } else if (FHandle) {
    DestroyHandle();
  }
  FParentWindow = value;
  UpdateControlState();
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

void TWinControl::CreateParams(TCreateParams& params) {
  params = TCreateParams{};
  params.Caption = FText;
  params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) {
    params.Style |= WS_CLIPCHILDREN;
    params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!FEnabled) params.Style |= WS_DISABLED;
  if (FTabStop) params.Style |= WS_TABSTOP;
  params.X = FLeft;
  params.Y = FTop;
  params.Width = FWidth;
  params.Height = FHeight;
  if (FParent)
    params.WndParent = FParent->Handle();
  else
    params.WndParent = FParentWindow;
  params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  params.WindowClass.lpfnWndProc = DefWindowProc;
  params.WindowClass.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
  params.WinClassName = ClassName();
}

void TWinControl::CreateSubClass(TCreateParams& params, LPCWSTR controlClassName) {
  // A control over one of the window layer's classes keeps that class's
  // procedure as its default one and runs under a class of its own name.
  WNDCLASSW wc;
  if (GetClassInfo(nullptr, controlClassName, &wc)) {
    const WNDCLASSW keep = params.WindowClass;
    params.WindowClass = wc;
    params.WindowClass.hInstance = keep.hInstance;
    params.WindowClass.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
  }
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  if (!params.WndParent && (params.Style & WS_CHILD) && !ComponentState().Contains(csDestroying))
    throw EInvalidOperation(Format(u"Control '%s' has no parent window", {Name()}));
  FDefWndProc = params.WindowClass.lpfnWndProc;
  HINSTANCE inst = GetModuleHandle(nullptr);
  WNDCLASSW existing;
  const bool registered = GetClassInfo(inst, params.WinClassName.c_str(), &existing) != FALSE;
  if (registered && existing.lpfnWndProc != ControlWindowProc) UnregisterClass(params.WinClassName.c_str(), inst);
  if (!registered || existing.lpfnWndProc != ControlWindowProc) {
    WNDCLASSW wc = params.WindowClass;
    wc.lpfnWndProc = ControlWindowProc;
    wc.hInstance = inst;
    wc.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClass(&wc)) throw EOSError(Format(u"Cannot register the window class %s", {params.WinClassName}));
  }
  params.WindowClass.hInstance = inst;
  CreateWindowHandle(params);
  if (!FHandle) throw EOSError(Format(u"Error creating window for %s", {Name().empty() ? String(ClassName()) : Name()}));
  if ((GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD) && GetWindowLongPtr(FHandle, GWLP_ID) == 0)
    SetWindowLongPtr(FHandle, GWLP_ID, reinterpret_cast<LONG_PTR>(FHandle));
  SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont->Handle()), 1);
  AdjustSize();
}

void TWinControl::CreateWindowHandle(const TCreateParams& params) {
  tCreationControl = this;
  HWND h = CreateWindowEx(params.ExStyle, params.WinClassName.c_str(), params.Caption.c_str(), params.Style, params.X,
                          params.Y, params.Width, params.Height, params.WndParent, nullptr,
                          params.WindowClass.hInstance, params.Param);
  tCreationControl = nullptr;
  if (!h && FHandle) FHandle = nullptr;
  if (h) FHandle = h;
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  FControlState.Include(csCreating);
  {
    TScopeExit created([this] { FControlState.Exclude(csCreating); });
    CreateWnd();
  }
  // The window now knows its real size: take it back, so that forms whose
  // frame the layer adjusted see what they got.
  TControl::UpdateBoundsRect(WindowBounds(FHandle));
  // Sibling windows in the order of the control list.
  if (FParent) {
    HWND after = HWND_BOTTOM;
    for (auto it = FParent->FControls.rbegin(); it != FParent->FControls.rend(); ++it) {
      if (*it == this) break;
      auto* w = dynamic_cast<TWinControl*>(*it);
      if (w && w->FHandle) after = w->FHandle;
    }
    if (after != HWND_BOTTOM) SetWindowPos(FHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
  Realign();
}

void TWinControl::DestroyWindowHandle() {
  FControlState.Include(csDestroyingHandle);
  HWND h = FHandle;
  DestroyWindow(h);
  FControlState.Exclude(csDestroyingHandle);
  FHandle = nullptr;
  FShowing = false;
}

void TWinControl::DestroyWnd() {
  // The text lives in the window while there is one.
  FText = GetWindowTextString(FHandle);
  DestroyWindowHandle();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  DestroyWnd();
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  FControlState.Include(csRecreating);
  const bool wasFocused = Focused();
  DestroyHandle();
  UpdateControlState();
  FControlState.Exclude(csRecreating);
  if (wasFocused && FHandle) ::SetFocus(FHandle);
}

void TWinControl::MainWndProc(TMessage& message) {
  try {
    WindowProc(message);
  } catch (...) {
    if (TExceptionSink sink = gExceptionSink)
      sink(this);
    else
      throw;
  }
}

void TWinControl::DefWndProc(TMessage& message) {
  if (!FHandle) return;
  message.Result = CallWindowProc(FDefWndProc ? FDefWndProc : DefWindowProc, FHandle, message.Msg, message.WParam,
                                  message.LParam);
}

void TWinControl::DefaultHandler(TMessage& message) {
  if (!FHandle) {
    TControl::DefaultHandler(message);
    return;
  }
  // The parent hears WM_COMMAND and the owner-draw family for its child
  // controls and reflects them back as CN_ messages.
  switch (message.Msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL: {
      HWND child = nullptr;
      if (message.Msg == WM_COMMAND || message.Msg == WM_HSCROLL || message.Msg == WM_VSCROLL ||
          message.Msg == WM_VKEYTOITEM || message.Msg == WM_CHARTOITEM)
        child = reinterpret_cast<HWND>(message.LParam);
      if (child && child != FHandle) {
        if (TWinControl* c = FindControl(child)) {
          message.Result = c->Perform(CN_BASE + message.Msg, message.WParam, message.LParam);
          return;
        }
      }
      break;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      if (TWinControl* c = FindControl(reinterpret_cast<HWND>(message.LParam)); c && c != this) {
        message.Result = c->Perform(CN_BASE + message.Msg, message.WParam, message.LParam);
        return;
      }
      break;
    default:
      break;
  }
  DefWndProc(message);
}

void TWinControl::WndProc(TMessage& message) {
  const UINT msg = message.Msg;
  if (FHandle && DragMessage(FHandle, message)) return;
  if (IsMouseMsg(msg)) {
    if (msg == WM_MOUSEMOVE) TrackMouseControl(LParamToPoint(message.LParam));
    if (IsControlMouseMsg(message)) return;
  }
  switch (msg) {
    case WM_PAINT:
      WMPaint(message);
      return;
    case WM_PRINTCLIENT:
      if (WMPrintClient(message)) return;
      break;
    case WM_ERASEBKGND:
      WMEraseBkgnd(message);
      return;
    case WM_WINDOWPOSCHANGED:
      WMWindowPosChanged(message);
      return;
    case WM_SETFOCUS:
      WMSetFocus(message);
      return;
    case WM_KILLFOCUS:
      WMKillFocus(message);
      return;
    case WM_CANCELMODE:
      WMCancelMode(message);
      break;
    case WM_MOUSELEAVE:
      WMMouseLeave(message);
      break;
    case WM_MOUSEWHEEL:
      if (WMMouseWheel(message)) return;
      break;
    case WM_SETCURSOR:
      if (WMSetCursor(message)) return;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (DoKeyDown(message)) return;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(message)) return;
      break;
    case WM_CHAR:
      if (DoKeyPress(message)) return;
      break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      CNKeyDown(message);
      return;
    case CN_CHAR:
      CNChar(message);
      return;
    case CN_SYSCHAR:
      CNSysChar(message);
      return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
      CMDialogKey(message);
      return;
    case CM_FOCUSCHANGED:
      CMFocusChanged(message);
      return;
    case CM_ENTER:
      DoEnter();
      return;
    case CM_EXIT:
      DoExit();
      return;
    case CM_SHOWINGCHANGED:
      CMShowingChanged(message);
      return;
    case CM_VISIBLECHANGED:
      CMVisibleChanged(message);
      return;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged(message);
      return;
    case CM_COLORCHANGED:
      CMColorChanged(message);
      return;
    case CM_BIDIMODECHANGED:
      CMBiDiModeChanged(message);
      return;
    case CM_FONTCHANGED:
      CMFontChanged(message);
      return;
    case CM_SHOWHINTCHANGED:
      NotifyControls(CM_PARENTSHOWHINTCHANGED);
      return;
    case CM_CTL3DCHANGED:
      NotifyControls(CM_PARENTCTL3DCHANGED);
      return;
    case CM_PARENTCTL3DCHANGED:
      CMParentCtl3DChanged(message);
      return;
    case CM_SYSCOLORCHANGE:
    case CM_SYSFONTCHANGED:
      CMSysColorChange(message);
      return;
    case WM_SYSCOLORCHANGE:
      WMSysColorChange(message);
      break;
    case WM_CONTEXTMENU:
      // Left for the menu unit, which replaces WindowProc's handling.
      break;
    default:
      break;
  }
  TControl::WndProc(message);
}

void TWinControl::TrackMouseControl(const TPoint& p) {
  // Mouse enter and leave follow the control under the pointer, graphic
  // children included.
  TControl* over = ControlAtPos(p, false);
  if (!over) over = this;
  if (over == tMouseControl) return;
  if (tMouseControl) tMouseControl->Perform(CM_MOUSELEAVE, 0, 0);
  tMouseControl = over;
  over->Perform(CM_MOUSEENTER, 0, 0);
  TRACKMOUSEEVENT t;
  t.dwFlags = TME_LEAVE;
  t.hwndTrack = FHandle;
  TrackMouseEvent(&t);
}

bool TWinControl::IsControlMouseMsg(TMessage& message) {
  // Graphic children take their mouse messages through the parent.
  TControl* target = CaptureControl();
  if (target && target->Parent() != this) target = nullptr;
  if (target && dynamic_cast<TWinControl*>(target)) target = nullptr;
  const TPoint p = LParamToPoint(message.LParam);
  if (!target && !CaptureControl()) {
    TControl* c = ControlAtPos(p, false);
    if (c && !dynamic_cast<TWinControl*>(c)) target = c;
  }
  if (!target) return false;
  const TPoint cp = Point(p.X - target->Left(), p.Y - target->Top());
  message.Result = target->Perform(message.Msg, message.WParam, PointToLParam(cp));
  return true;
}

bool TWinControl::WMPrintClient(TMessage& message) {
  // Painting into the caller's DC (a paint buffer, a snapshot), as a
  // WM_PAINT that carries its DC does.
  if (!message.WParam) return false;
  TMessage m{WM_PAINT, message.WParam, 0, 0};
  PaintHandler(m);
  message.Result = 0;
  return true;
}

void TWinControl::WMCancelMode(TMessage&) {
  // A graphic child holding the mouse through this window hears it too.
  if (TControl* c = CaptureControl(); c && c != this && c->Parent() == this) c->Perform(WM_CANCELMODE, 0, 0);
}

void TWinControl::WMMouseLeave(TMessage&) {
  if (tMouseControl && (tMouseControl == this || tMouseControl->Parent() == this)) {
    TControl* c = tMouseControl;
    tMouseControl = nullptr;
    c->Perform(CM_MOUSELEAVE, 0, 0);
  }
}

bool TWinControl::WMMouseWheel(TMessage& message) {
  if (Perform(CM_MOUSEWHEEL, message.WParam, message.LParam) == 0) return false;
  message.Result = 0;
  return true;
}

bool TWinControl::WMSetCursor(TMessage& message) {
  // The cursor of the control under the pointer, graphic ones included.
  if (reinterpret_cast<HWND>(message.WParam) != FHandle || (message.LParam & 0xFFFF) != HTCLIENT) return false;
  POINT sp;
  GetCursorPos(&sp);
  TControl* c = ControlAtPos(ScreenToClient(Point(sp.x, sp.y)), false);
  if (!c) c = this;
  TCursor cur = c->Cursor();
  if (cur == crDefault) cur = FCursor;
  if (cur == crDefault) return false;
  ::SetCursor(Screen()->Cursors(cur));
  message.Result = 1;
  return true;
}

void TWinControl::CNSysChar(TMessage& message) {
  // Alt and a letter is never text, even for a control that takes
  // characters: it is the form's accelerator.
  message.Result = 0;
  if (message.WParam != VK_SPACE)
    if (TCustomForm* form = ::GetParentForm(this))
      message.Result = form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam);
}

void TWinControl::CMFocusChanged(TMessage& message) {
  // Every control hears where the focus went (buttons follow it to know
  // which of them takes Enter).
  Broadcast(message);
}

void TWinControl::CMShowingChanged(TMessage&) {
  if (FHandle)
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                     (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage&) {
  if (!FVisible && FParent) {
    // The focus may leave the control here, and its OnExit free it.
    auto alive = FLife.Watch();
    if (TCustomForm* f = ::GetParentForm(this)) f->DefocusControl(this, false);
    if (!*alive) return;
  }
  UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage&) {
  if (!FEnabled && FParent) {
    auto alive = FLife.Watch();
    if (TCustomForm* f = ::GetParentForm(this)) f->DefocusControl(this, false);
    if (!*alive) return;
  }
  if (FHandle) EnableWindow(FHandle, FEnabled ? TRUE : FALSE);
  Invalidate();
}

void TWinControl::CMColorChanged(TMessage&) {
  Invalidate();
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMBiDiModeChanged(TMessage&) {
  Invalidate();
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TWinControl::CMFontChanged(TMessage&) {
  if (FHandle) SendMessage(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(FFont->Handle()), 0);
  Invalidate();
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMParentCtl3DChanged(TMessage&) {
  if (FParentCtl3D && FParent) {
    SetCtl3D(FParent->Ctl3D());
    FParentCtl3D = true;
  }
}

// CM_SYSFONTCHANGED as well: the children hear it, and the control paints
// again.
void TWinControl::CMSysColorChange(TMessage& message) {
  Broadcast(message);
  message.Result = 0;
  Invalidate();
}

void TWinControl::WMSysColorChange(TMessage&) {
  TMessage m{CM_SYSCOLORCHANGE, 0, 0, 0};
  Broadcast(m);
}

// --- Children ----------------------------------------------------------------

void TWinControl::GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) {
  for (TControl* c : FControls)
    if (c->Owner() == root) proc(c);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  FixupTabList();
  // Alignment waited for the whole form to be read.
  Realign();
}

bool TWinControl::ContainsControl(TControl* control) {
  for (TControl* c = control; c; c = c->FParent)
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* control) {
  if (auto* w = dynamic_cast<TWinControl*>(control); w && w->ContainsControl(this))
    throw EInvalidOperation(u"A control cannot have one of its children as its parent");
  Perform(CM_CONTROLLISTCHANGING, reinterpret_cast<WPARAM>(control), 1);
  FControls.push_back(control);
  auto* w = dynamic_cast<TWinControl*>(control);
  if (w) FTabList.push_back(w);
  control->SetParentValue(this);
  if (!control->ComponentState().Contains(csReading)) {
    control->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    control->Perform(CM_PARENTFONTCHANGED, 0, 0);
    control->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    control->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (w) w->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
  }
  control->UpdateAnchorRules();
  if (w && FHandle) w->UpdateControlState();
  control->Invalidate();
  AlignControl(control);
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 1);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 1);
}

namespace {
// Takes `value` out of `list`, looked for from the end: a parent freeing
// its controls frees the last made first, where a search from the front
// would make freeing them quadratic.
template <class T, class V>
void EraseLast(std::vector<T>& list, V* value) {
  auto it = std::find(list.rbegin(), list.rend(), value);
  if (it != list.rend()) list.erase(std::next(it).base());
}
}  // namespace

void TWinControl::RemoveControl(TControl* control) {
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 0);
  Perform(CM_CONTROLLISTCHANGING, reinterpret_cast<WPARAM>(control), 0);
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    if (TCustomForm* f = ::GetParentForm(this)) f->DefocusControl(w, true);
    w->DestroyHandle();
    EraseLast(FTabList, w);
  } else {
    control->Invalidate();
  }
  EraseLast(FControls, control);
  control->SetParentValue(nullptr);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(control), 0);
  Realign();
}

TControl* TWinControl::ControlAtPos(const TPoint& pos, bool allowDisabled, bool allowWinControls) {
  auto at = [&](bool windowed) -> TControl* {
    // Topmost first: the list holds the z-order from the bottom.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
      TControl* c = *it;
      if ((dynamic_cast<TWinControl*>(c) != nullptr) != windowed) continue;
      if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
      const TRect r = c->BoundsRect();
      if (pos.X >= r.Left && pos.X < r.Right && pos.Y >= r.Top && pos.Y < r.Bottom) {
        if (c->Perform(CM_HITTEST, 0, PointToLParam(Point(pos.X - r.Left, pos.Y - r.Top))) != 0) return c;
      }
    }
    return nullptr;
  };
  // A child window covers every graphic control, which paints on this
  // window's own surface beneath it, whatever their order in the list.
  if (allowWinControls)
    if (TControl* c = at(true)) return c;
  return at(false);
}

TControl* TWinControl::FindChildControl(const String& controlName) {
  for (TControl* c : FControls)
    if (CompareText(c->Name(), controlName) == 0) return c;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& message) {
  for (TControl* c : std::vector<TControl*>(FControls)) {
    c->WindowProc(message);
    if (message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT msg) {
  TMessage m{msg, 0, 0, 0};
  Broadcast(m);
}

void TWinControl::ShowControl(TControl* control) {
  (void)control;
  if (FParent) FParent->ShowControl(this);
}

void TWinControl::UpdateShowing() {
  auto shown = [](TWinControl* c) {
    return c->FVisible ||
           (c->ComponentState().Contains(csDesigning) && !c->FControlState.Contains(csDesignerHide));
  };
  // Inside a hidden parent nothing shows, whatever its own Visible: the
  // controls of a page behind another are not showing.
  bool show = shown(this);
  for (TWinControl* p = FParent; p && show; p = p->FParent) show = shown(p);
  if (show && !FHandle) CreateHandle();
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
  if (FHandle && FShowing != show) {
    FShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      FShowing = !show;
      throw;
    }
  }
}

void TWinControl::UpdateControlState() {
  // Only a window that stands in something shown (a form, or a foreign
  // parent window) can show.
  TWinControl* top = this;
  while (top->FParent) {
    top = top->FParent;
    if (!top->Showing()) return;
  }
  if (dynamic_cast<TCustomForm*>(top) || top->FParentWindow) UpdateShowing();
}

void TWinControl::SetParent(TWinControl* value) {
  if (FParent != value && value == nullptr && FHandle && !ComponentState().Contains(csDestroying)) DestroyHandle();
  TControl::SetParent(value);
}

void TWinControl::SetZOrder(bool topMost) {
  TControl::SetZOrder(topMost);
  if (FHandle) SetWindowPos(FHandle, topMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// --- Geometry and alignment -------------------------------------------------

TRect TWinControl::ClientRect() {
  if (FHandle) {
    RECT r;
    GetClientRect(FHandle, &r);
    return ToTRect(r);
  }
  return Rect(0, 0, FWidth, FHeight);
}

TPoint TWinControl::ClientOrigin() {
  // Only the window system knows what lies between the window's corner and
  // its client area (frame, caption, menu bar, a control's edge).
  if (FHandle) {
    POINT p{0, 0};
    ::ClientToScreen(FHandle, &p);
    return Point(p.x, p.y);
  }
  return TControl::ClientOrigin();
}

void TWinControl::SetBounds(Integer aLeft, Integer aTop, Integer aWidth, Integer aHeight) {
  CheckNewSize(aWidth, aHeight);
  if (aLeft == FLeft && aTop == FTop && aWidth == FWidth && aHeight == FHeight) return;
  const bool resized = aWidth != FWidth || aHeight != FHeight;
  if (FHandle && !IsIconic(FHandle)) {
    // WM_WINDOWPOSCHANGED takes the new bounds back through UpdateBoundsRect.
    SetWindowPos(FHandle, nullptr, aLeft, aTop, aWidth, aHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // The window's bounds are the truth from here: the move's handlers (an
    // alignment that sizes this control to its contents) may have set
    // others than the ones asked for.
    const TRect now = WindowBounds(FHandle);
    aLeft = now.Left;
    aTop = now.Top;
    aWidth = now.Width();
    aHeight = now.Height();
  } else if (FHandle && !(GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD)) {
    // A minimized window is moved where it will be restored to, and stays
    // minimized and where it was in the z-order.
    WINDOWPLACEMENT placement;
    if (GetWindowPlacement(FHandle, &placement)) {
      placement.rcNormalPosition = RECT{aLeft, aTop, aLeft + aWidth, aTop + aHeight};
      placement.showCmd = SW_SHOWMINNOACTIVE;
      SetWindowPlacement(FHandle, &placement);
    }
  }
  if (aLeft != FLeft || aTop != FTop || aWidth != FWidth || aHeight != FHeight) {
    FLeft = aLeft;
    FTop = aTop;
    FWidth = aWidth;
    FHeight = aHeight;
    if (resized) {
      Realign();
      Resize();
    }
  }
  UpdateAnchorRules();
  RequestAlign();
}

void TWinControl::UpdateBoundsRect(const TRect& r) { TControl::UpdateBoundsRect(r); }

void TWinControl::WMWindowPosChanged(TMessage& message) {
  DefWndProc(message);
  auto* wp = reinterpret_cast<WINDOWPOS*>(message.LParam);
  if (!wp || !FHandle) return;
  const TRect now = WindowBounds(FHandle);
  if (now == BoundsRect()) return;
  const bool resized = now.Width() != FWidth || now.Height() != FHeight;
  UpdateBoundsRect(now);
  if (resized) {
    Realign();
    Resize();
  }
  RequestAlign();
}

void TWinControl::ChangeScale(Integer M, Integer D) {
  DisableAlign();
  TScopeExit enable([this] { EnableAlign(); });
  ScaleControls(M, D);
  TControl::ChangeScale(M, D);
}

void TWinControl::ScaleControls(Integer M, Integer D) {
  for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
}

void TWinControl::ScaleBy(Integer M, Integer D) {
  const TRect r = BoundsRect();
  ChangeScale(M, D);
  SetBounds(r.Left, r.Top, Width(), Height());
}

void TWinControl::EnableAlign() {
  if (--FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* aControl) {
  if (ComponentState().Contains(csDestroying)) return;
  if (FAlignLevel != 0 || ComponentState().Contains(csLoading)) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  DisableAlign();
  FControlState.Include(csAligning);
  TScopeExit aligned([this] {
    FControlState.Exclude(csAligning);
    FControlState.Exclude(csAlignmentNeeded);
    --FAlignLevel;
  });
  TRect r = ClientRect();
  AlignControls(aControl, r);
}

void TWinControl::AdjustClientRect(TRect& rect) {
  rect.Left += FBorderWidth;
  rect.Top += FBorderWidth;
  rect.Right -= FBorderWidth;
  rect.Bottom -= FBorderWidth;
}

void TWinControl::CustomAlignPosition(TControl* control, Integer& newLeft, Integer& newTop, Integer& newWidth,
                                      Integer& newHeight, TRect& alignRect) {
  if (OnAlignPosition) OnAlignPosition(this, control, newLeft, newTop, newWidth, newHeight, alignRect);
}

void TWinControl::DoAlign(TAlign align, TRect& rect, TControl* aControl) {
  std::vector<TControl*> list;
  for (TControl* c : FControls)
    if (c->Align() == align && (c->Visible() || ComponentState().Contains(csDesigning))) list.push_back(c);
  std::stable_sort(list.begin(), list.end(),
                   [&](TControl* a, TControl* b) { return AlignBefore(align, a, b, aControl); });
  for (TControl* c : list) {
    Integer l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
    switch (align) {
      case alTop:
        l = rect.Left;
        t = rect.Top;
        w = rect.Width();
        break;
      case alBottom:
        l = rect.Left;
        t = rect.Bottom - h;
        w = rect.Width();
        break;
      case alLeft:
        l = rect.Left;
        t = rect.Top;
        h = rect.Height();
        break;
      case alRight:
        l = rect.Right - w;
        t = rect.Top;
        h = rect.Height();
        break;
      case alClient:
        l = rect.Left;
        t = rect.Top;
        w = rect.Width();
        h = rect.Height();
        break;
      case alCustom:
        CustomAlignPosition(c, l, t, w, h, rect);
        break;
      default:
        break;
    }
    c->SetBounds(l, t, std::max(w, 0), std::max(h, 0));
    // Constraints may have refused the size: the space taken is what the
    // control really has.
    switch (align) {
      case alTop: rect.Top += c->Height(); break;
      case alBottom: rect.Bottom -= c->Height(); break;
      case alLeft: rect.Left += c->Width(); break;
      case alRight: rect.Right -= c->Width(); break;
      default: break;
    }
  }
}

void TWinControl::AlignControls(TControl* aControl, TRect& rect) {
  AdjustClientRect(rect);
  // Controls anchored to the right or bottom keep their distance to that
  // edge; those anchored to both stretch.
  const TRect cr = ClientRect();
  for (TControl* c : FControls) {
    if (c->Align() != alNone || c->Anchors() == TAnchors{akLeft, akTop}) continue;
    if (c->FOriginalParentSize.X == 0 && c->FOriginalParentSize.Y == 0) continue;
    const TAnchors a = c->Anchors();
    Integer l = c->FAnchorRules.X, t = c->FAnchorRules.Y, w = c->Width(), h = c->Height();
    const Integer dx = cr.Width() - c->FOriginalParentSize.X, dy = cr.Height() - c->FOriginalParentSize.Y;
    // Anchored to neither side, the control's centre keeps its place in
    // proportion to the parent's size.
    auto centred = [](Integer start, Integer size, Integer was, Integer now) {
      return was > 0 ? MulDiv(start + size / 2, now, was) - size / 2 : start + (now - was) / 2;
    };
    if (a.Contains(akRight)) {
      if (a.Contains(akLeft))
        w = c->FAnchorWidth + dx;
      else
        l += dx;
    } else if (!a.Contains(akLeft)) {
      l = centred(l, w, c->FOriginalParentSize.X, cr.Width());
    }
    if (a.Contains(akBottom)) {
      if (a.Contains(akTop))
        h = c->FAnchorHeight + dy;
      else
        t += dy;
    } else if (!a.Contains(akTop)) {
      t = centred(t, h, c->FOriginalParentSize.Y, cr.Height());
    }
    c->FControlState.Include(csAligning);
    const TPoint keepRules = c->FAnchorRules, keepSize = c->FOriginalParentSize;
    c->SetBounds(l, t, std::max(w, 0), std::max(h, 0));
    c->FAnchorRules = keepRules;
    c->FOriginalParentSize = keepSize;
    c->FControlState.Exclude(csAligning);
  }
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom}) DoAlign(a, rect, aControl);
}

void TWinControl::SetBorderWidth(Integer value) {
  if (FBorderWidth == value) return;
  FBorderWidth = value;
  Realign();
  Invalidate();
}

// --- Tab order and focus ------------------------------------------------------

TTabOrder TWinControl::TabOrder() {
  if (!FParent) return -1;
  auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : static_cast<TTabOrder>(it - l.begin());
}

void TWinControl::SetTabOrder(TTabOrder value) {
  // A form text writes its controls in stacking order: a position read
  // before the siblings behind it exist is placed again in the parent's
  // Loaded.
  if (ComponentState().Contains(csReading)) FReadTabOrder = value;
  if (!FParent) return;
  auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  if (it == l.end()) return;
  l.erase(it);
  // Out of range goes to the end, as the class library's documentation says.
  const size_t pos = value < 0 || static_cast<size_t>(value) > l.size() ? l.size() : static_cast<size_t>(value);
  l.insert(l.begin() + static_cast<std::ptrdiff_t>(pos), this);
}

void TWinControl::FixupTabList() {
  std::vector<TWinControl*> read;
  for (TWinControl* c : FTabList)
    if (c->FReadTabOrder >= 0) read.push_back(c);
  std::stable_sort(read.begin(), read.end(),
                   [](TWinControl* a, TWinControl* b) { return a->FReadTabOrder < b->FReadTabOrder; });
  // Lowest first: each placed control keeps its place as the later ones
  // move in behind it.
  for (TWinControl* c : read) {
    const TTabOrder value = c->FReadTabOrder;
    c->FReadTabOrder = -1;
    c->SetTabOrder(value);
  }
}

void TWinControl::SetTabStop(bool value) {
  if (FTabStop == value) return;
  FTabStop = value;
  if (FHandle) {
    LONG_PTR s = GetWindowLongPtr(FHandle, GWL_STYLE);
    SetWindowLongPtr(FHandle, GWL_STYLE, value ? (s | WS_TABSTOP) : (s & ~static_cast<LONG_PTR>(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
  for (TWinControl* c : FTabList) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* curControl, bool goForward, bool checkTabStop,
                                          bool checkParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int n = static_cast<int>(list.size());
  int start = static_cast<int>(std::find(list.begin(), list.end(), curControl) - list.begin());
  if (start == n) start = goForward ? n - 1 : 0;
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = goForward ? (i + 1) % n : (i + n - 1) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    if (c == curControl) break;
    if ((!checkTabStop || c->TabStop()) && (!checkParent || c->FParent == this) && c->CanFocus()) return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* curControl, bool goForward, bool checkTabStop) {
  if (TWinControl* c = FindNextControl(curControl, goForward, checkTabStop, !checkTabStop)) c->SetFocus();
}

bool TWinControl::CanFocus() {
  TCustomForm* form = ::GetParentForm(this);
  if (!form) return FVisible && FEnabled;
  // The form itself may still be hidden: its active control is chosen
  // before it shows.
  for (TWinControl* c = this; c && c != form; c = c->FParent)
    if (!c->FVisible || !c->FEnabled) return false;
  return true;
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  if (TCustomForm* form = ::GetParentForm(this)) {
    form->FocusControl(this);
  } else if (FParentWindow) {
    ::SetFocus(Handle());
  } else {
    // Nothing here is disabled or hidden: the control stands on no form.
    throw EInvalidOperation(Format(u"Control '%s' has no parent window", {Name()}));
  }
}

void TWinControl::WMSetFocus(TMessage& message) {
  DefWndProc(message);
  if (TCustomForm* form = ::GetParentForm(this)) form->SetFocusedControl(this);
}

void TWinControl::WMKillFocus(TMessage& message) { DefWndProc(message); }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// --- Keys -------------------------------------------------------------------------

void TWinControl::KeyDown(Word& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}
void TWinControl::KeyUp(Word& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}
void TWinControl::KeyPress(Char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// A key's down or up: the form first when it previews keys, then the
// control; a key set to 0 was handled.
bool TWinControl::DoKeyDown(TMessage& message) { return DoKeyDownOrUp(message, true); }
bool TWinControl::DoKeyUp(TMessage& message) { return DoKeyDownOrUp(message, false); }

bool TWinControl::DoKeyDownOrUp(TMessage& message, bool down) {
  TCustomForm* form = ::GetParentForm(this);
  // The form's handler may free the control (an editor that goes on
  // Escape): the key then ends with the form.
  auto alive = FLife.Watch();
  if (form && form != this && form->KeyPreview() && (down ? form->DoKeyDown(message) : form->DoKeyUp(message)))
    return true;
  if (!*alive) return true;
  Word key = static_cast<Word>(message.WParam);
  if (down)
    KeyDown(key, KeyDataToShiftState(message.LParam));
  else
    KeyUp(key, KeyDataToShiftState(message.LParam));
  if (key == 0) return true;
  message.WParam = key;
  return false;
}

bool TWinControl::DoKeyPress(TMessage& message) {
  TCustomForm* form = ::GetParentForm(this);
  auto alive = FLife.Watch();
  if (form && form != this && form->KeyPreview() && form->DoKeyPress(message)) return true;
  if (!*alive) return true;
  Char ch = static_cast<Char>(message.WParam);
  KeyPress(ch);
  if (ch == 0) return true;
  message.WParam = ch;
  return false;
}

void TWinControl::CNKeyDown(TMessage& message) {
  message.Result = 1;
  // A shortcut of the control's pop-up menus or of its form (the main menu,
  // the action lists) goes before the control's own use of the key.
  if (vcl_detail::IsMenuKey(this, message)) return;
  if (Perform(CM_CHILDKEY, message.WParam, this) != 0) return;
  LRESULT mask = 0;
  switch (message.WParam) {
    case VK_TAB: mask = DLGC_WANTTAB; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: mask = DLGC_WANTARROWS; break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    default: break;
  }
  // A navigation key the control does not want for itself is the dialog's.
  if (mask != 0 && Perform(CM_WANTSPECIALKEY, message.WParam, message.LParam) == 0 &&
      (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
    if (TCustomForm* form = ::GetParentForm(this); form && form->Perform(CM_DIALOGKEY, message.WParam, message.LParam) != 0)
      return;
  }
  message.Result = 0;
}

void TWinControl::CNChar(TMessage& message) {
  message.Result = 1;
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    if (TCustomForm* form = ::GetParentForm(this); form && form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0)
      return;
  }
  message.Result = 0;
}

void TWinControl::CMDialogKey(TMessage& message) { Broadcast(message); }

bool IsKeyMsg(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND wnd = GetCapture() ? GetCapture() : msg.hwnd;
  // A window the library did not make passes its keys to the nearest
  // library control above it.
  TWinControl* control = nullptr;
  for (HWND w = wnd; w && !control; w = ::GetParent(w)) control = FindControl(w);
  if (!control) return false;
  TMessage m{CN_BASE + msg.message, msg.wParam, msg.lParam, 0};
  if (control->HandleAllocated() && control->Handle() != msg.hwnd && FindControl(msg.hwnd) == nullptr) {
    // The foreign child gets the key first when it wants it.
    if (SendMessage(msg.hwnd, CN_BASE + msg.message, msg.wParam, msg.lParam) != 0) return true;
  }
  control->MainWndProc(m);
  return m.Result != 0;
}

// --- Painting -------------------------------------------------------------------

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::WMEraseBkgnd(TMessage& message) {
  auto dc = reinterpret_cast<HDC>(message.WParam);
  if (!dc) return;
  RECT r = ToRECT(ClientRect());
  HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(FColor)));
  FillRect(dc, &r, b);
  DeleteObject(b);
  message.Result = 1;
}

void TWinControl::PaintWindow(HDC dc) {
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
  DefaultHandler(m);
}

void TWinControl::PaintControls(HDC dc, TControl* first) {
  size_t i = 0;
  if (first) {
    auto it = std::find(FControls.begin(), FControls.end(), first);
    i = it == FControls.end() ? 0 : static_cast<size_t>(it - FControls.begin());
  }
  for (; i < FControls.size(); ++i) {
    TControl* c = FControls[i];
    if (dynamic_cast<TWinControl*>(c)) continue;
    if (!(c->Visible() || (c->ComponentState().Contains(csDesigning) && !c->FControlStyle.Contains(csNoDesignVisible))))
      continue;
    const RECT r{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
    if (!RectVisible(dc, &r)) continue;
    DCStateSaver saved(dc);
    POINT org;
    GetViewportOrgEx(dc, &org);
    SetViewportOrgEx(dc, org.x + c->Left(), org.y + c->Top(), nullptr);
    IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  }
}

void TWinControl::PaintHandler(TMessage& message) {
  PAINTSTRUCT ps;
  HDC dc = reinterpret_cast<HDC>(message.WParam);
  const bool own = dc == nullptr;
  if (own) dc = BeginPaint(FHandle, &ps);
  TScopeExit endPaint([&] {
    if (own) EndPaint(FHandle, &ps);
  });
  // Opaque graphic children cover their area: no need to paint under them.
  {
    std::optional<DCStateSaver> clip;
    for (TControl* c : FControls) {
      if (dynamic_cast<TWinControl*>(c) || !c->Visible() || !c->FControlStyle.Contains(csOpaque)) continue;
      if (!clip) clip.emplace(dc);
      ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
    }
    DCStateSaver saved(dc);
    PaintWindow(dc);
  }
  PaintControls(dc, nullptr);
}

void TWinControl::WMPaint(TMessage& message) {
  if (message.WParam != 0 || !FDoubleBuffered) {
    PaintHandler(message);
    return;
  }
  // Double buffering: erase and paint into a bitmap, then copy it in one go,
  // so that nothing half-drawn is ever seen.
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(FHandle, &ps);
  const TRect cr = ClientRect();
  HDC memDC = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, std::max(cr.Right, 1), std::max(cr.Bottom, 1));
  HGDIOBJ old = SelectObject(memDC, bmp);
  TScopeExit cleanup([&] {
    SelectObject(memDC, old);
    DeleteDC(memDC);
    DeleteObject(bmp);
    EndPaint(FHandle, &ps);
  });
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memDC), reinterpret_cast<LPARAM>(memDC));
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(memDC), 0, 0};
  PaintHandler(m);
  BitBlt(dc, 0, 0, cr.Right, cr.Bottom, memDC, 0, 0, SRCCOPY);
}

void TWinControl::PaintTo(HDC dc, Integer x, Integer y) {
  DCStateSaver saved(dc);
  POINT org;
  GetViewportOrgEx(dc, &org);
  SetViewportOrgEx(dc, org.x + x, org.y + y, nullptr);
  IntersectClipRect(dc, 0, 0, FWidth, FHeight);
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
  PaintHandler(m);
  for (TWinControl* c : FTabList)
    if (c->Visible()) c->PaintTo(dc, c->Left(), c->Top());
}

void TWinControl::SetDoubleBuffered(bool value) {
  if (FDoubleBuffered == value) return;
  FDoubleBuffered = value;
  Perform(CM_DOUBLEBUFFEREDCHANGED, 0, 0);
}

void TWinControl::SetParentBackground(bool value) {
  if (value == ParentBackground()) return;
  if (value)
    FControlStyle.Include(csParentBackground);
  else
    FControlStyle.Exclude(csParentBackground);
  Invalidate();
}

void TWinControl::SetCtl3D(bool value) {
  FParentCtl3D = false;
  if (FCtl3D == value) return;
  FCtl3D = value;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool value) {
  if (FParentCtl3D == value) return;
  FParentCtl3D = value;
  if (value && FParent) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

// --- Text and font --------------------------------------------------------------

String TWinControl::GetText() { return FHandle ? GetWindowTextString(FHandle) : FText; }

void TWinControl::SetTextValue(const String& value) {
  FText = value;
  if (FHandle) SetWindowText(FHandle, value.c_str());
}

void TWinControl::FontChanged(TObject* sender) { TControl::FontChanged(sender); }

// ---------------------------------------------------------------------------

TCustomForm* GetParentForm(TControl* control, bool topForm) {
  TCustomForm* found = nullptr;
  for (TControl* c = control; c; c = c->Parent()) {
    if (auto* f = dynamic_cast<TCustomForm*>(c)) {
      found = f;
      if (!topForm) return f;
    }
  }
  return found;
}
