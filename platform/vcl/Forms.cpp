// Forms and frames: the window's frame from the border settings, showing,
// placing, activation and focus, closing and the modal loop.

#include "platform/vcl/Forms.h"

#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/internal/Controls.h"

using namespace vcl_detail;

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TCustomControl(owner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FBorderIcons = TBorderIcons{biSystemMenu, biMinimize, biMaximize};
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FColor = clBtnFace;
  FWidth = 320;
  FHeight = 240;
  FIcon.reset(NewObject<TIcon>());
  FFormState.Include(fsCreating);
}

TCustomForm::~TCustomForm() = default;

void TCustomForm::AfterConstruction() {
  TCustomControl::AfterConstruction();
  if (Screen()) Screen()->AddForm(this);
  // A form class with a form text of its own (resource RCDATA named after
  // the class) is read from it, ancestors first; one made in code has none.
  if (ClassType() != TForm::StaticClass() && ClassType() != TCustomForm::StaticClass()) {
    try {
      InitInheritedComponent(this, TForm::StaticClass());
    } catch (...) {
      FFormState.Exclude(fsCreating);
      if (Screen()) Screen()->RemoveForm(this);
      throw;
    }
  }
  FFormState.Exclude(fsCreating);
  DoCreate();
}

TRect TCustomForm::ClientRect() {
  // Minimized, the window has no client area to speak of: the form's is
  // the one it is restored to, which its children stay aligned to.
  if (HandleAllocated() && !IsIconic(Handle())) return TCustomControl::ClientRect();
  TCreateParams params;
  CreateParams(params);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, params.Style, FMenu != nullptr && !FParent, params.ExStyle);
  return Rect(0, 0, std::max(0, FWidth - (frame.right - frame.left)), std::max(0, FHeight - (frame.bottom - frame.top)));
}

void TCustomForm::GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) {
  TCustomControl::GetChildren(proc, root);
  if (root != this) return;
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) proc(Components(i));
}

void TCustomForm::BeforeDestruction() {
  DoDestroy();
  if (Screen()) Screen()->RemoveForm(this);
  if (Application() && Application()->FMainForm == this) Application()->FMainForm = nullptr;
  TCustomControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}
void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}
void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}
void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}
void TCustomForm::Paint() {
  // The form's own painting is its OnPaint.
  TCustomControl::Paint();
}
void TCustomForm::Resize() { TControl::Resize(); }

void TCustomForm::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  params.ExStyle = 0;
  if (FParent) {
    params.Style |= WS_CHILD;
    return;
  }
  switch (FBorderStyle) {
    case bsNone: params.Style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: params.Style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      params.Style |= WS_POPUP | WS_CAPTION;
      params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) params.ExStyle |= WS_EX_TOOLWINDOW;
  if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) {
    params.Style |= WS_SYSMENU;
    if (FBorderStyle != bsDialog && FBorderStyle != bsToolWindow && FBorderStyle != bsSizeToolWin) {
      if (FBorderIcons.Contains(biMinimize)) params.Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (FFormStyle == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  // The window that owns the form: the one the pop-up mode names, else the
  // main form (the application's window for the main form itself).
  params.WndParent = nullptr;
  TCustomForm* owner = nullptr;
  if (FPopupMode == pmExplicit && FPopupParent)
    owner = FPopupParent;
  else if (FPopupMode == pmAuto && Screen() && Screen()->ActiveForm() != this)
    owner = Screen()->ActiveForm();
  else if (Application() && Application()->MainForm() && Application()->MainForm() != this)
    owner = Application()->MainForm();
  if (owner && owner->HandleAllocated()) params.WndParent = owner->Handle();
  if (FFormStyle == fsStayOnTop && !owner) params.WndParent = nullptr;
}

void TCustomForm::CreateWnd() {
  TCustomControl::CreateWnd();
  SetLayeredAttribs();
  if (!FIcon->Empty()) SendMessage(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon->Handle()));
  if (FMenu && !FParent) FMenu->SetWindowHandle(Handle());
}

void TCustomForm::SetAlphaBlend(bool value) {
  if (FAlphaBlend == value) return;
  FAlphaBlend = value;
  SetLayeredAttribs();
}

void TCustomForm::SetAlphaBlendValue(Byte value) {
  if (FAlphaBlendValue == value) return;
  FAlphaBlendValue = value;
  SetLayeredAttribs();
}

void TCustomForm::SetTransparentColor(bool value) {
  if (FTransparentColor == value) return;
  FTransparentColor = value;
  SetLayeredAttribs();
}

void TCustomForm::SetTransparentColorValue(TColor value) {
  if (FTransparentColorValue == value) return;
  FTransparentColorValue = value;
  SetLayeredAttribs();
}

void TCustomForm::SetLayeredAttribs() {
  // A child form is drawn as part of its parent: only top-level windows
  // are layered.
  if (!HandleAllocated() || FParent) return;
  const HWND h = Handle();
  const LONG_PTR exStyle = GetWindowLongPtr(h, GWL_EXSTYLE);
  if (FAlphaBlend || FTransparentColor) {
    if (!(exStyle & WS_EX_LAYERED)) SetWindowLongPtr(h, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    const DWORD flags = (FAlphaBlend ? LWA_ALPHA : 0) | (FTransparentColor ? LWA_COLORKEY : 0);
    SetLayeredWindowAttributes(h, static_cast<COLORREF>(ColorToRGB(FTransparentColorValue)), FAlphaBlendValue, flags);
  } else if (exStyle & WS_EX_LAYERED) {
    SetWindowLongPtr(h, GWL_EXSTYLE, exStyle & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    RedrawWindow(h, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

void TCustomForm::DestroyWnd() {
  // The bar is the main menu's: taken off first, so that the window does
  // not take it along.
  if (FMenu && HandleAllocated()) {
    ::SetMenu(Handle(), nullptr);
    FMenu->SetWindowHandle(nullptr);
  }
  TCustomControl::DestroyWnd();
}

void TCustomForm::SetMenu(TMainMenu* value) {
  if (FMenu == value) return;
  if (value && value->WindowHandle() && (!HandleAllocated() || value->WindowHandle() != Handle()))
    throw EInvalidOperation(Format(u"Menu '%s' is already being used by another form", {value->Name()}));
  if (FMenu) {
    FMenu->RemoveFreeNotification(this);
    if (HandleAllocated()) {
      ::SetMenu(Handle(), nullptr);
      FMenu->SetWindowHandle(nullptr);
    }
  }
  // A form being read keeps the client size its text gives, with or
  // without the bar.
  const bool keepClient = !HandleAllocated() && !FParent && ComponentState().Contains(csLoading);
  const Integer clientHeight = keepClient ? ClientHeight() : 0;
  FMenu = value;
  if (keepClient) SetClientHeight(clientHeight);
  if (value) {
    value->FreeNotification(this);
    if (HandleAllocated() && !FParent) value->SetWindowHandle(Handle());
  }
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == FMenu) {
    FMenu = nullptr;
    if (HandleAllocated()) ::SetMenu(Handle(), nullptr);
  }
  // A pop-up parent that goes leaves no dangling owner for the next window.
  if (operation == opRemove && component == FPopupParent) FPopupParent = nullptr;
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
  if (FBorderIcons == value) return;
  FBorderIcons = value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
  if (FFormStyle == value) return;
  FFormStyle = value;
  if (HandleAllocated())
    SetWindowPos(Handle(), value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetPopupMode(TPopupMode value) {
  if (FPopupMode == value) return;
  FPopupMode = value;
  if (value != pmExplicit) FPopupParent = nullptr;
  RecreateWnd();
}

void TCustomForm::SetPopupParent(TCustomForm* value) {
  if (value == this) value = nullptr;
  if (FPopupParent == value) return;
  if (FPopupParent) FPopupParent->RemoveFreeNotification(this);
  FPopupParent = value;
  if (value) {
    value->FreeNotification(this);
    FPopupMode = pmExplicit;
  }
  RecreateWnd();
}

void TCustomForm::SetIcon(TIcon* value) {
  FIcon->Assign(value);
  if (HandleAllocated())
    SendMessage(Handle(), WM_SETICON, ICON_BIG,
                FIcon->Empty() ? 0 : reinterpret_cast<LPARAM>(FIcon->Handle()));
}

TWindowState TCustomForm::WindowState() {
  if (HandleAllocated() && Showing()) {
    if (IsIconic(Handle())) return wsMinimized;
    if (IsZoomed(Handle())) return wsMaximized;
    return wsNormal;
  }
  return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState value) {
  FWindowState = value;
  if (HandleAllocated() && Showing()) {
    static constexpr int kShow[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    ShowWindow(Handle(), kShow[value]);
  }
}

void TCustomForm::PlaceOnShow() {
  if (FPlaced) return;
  FPlaced = true;
  TCustomForm* center = nullptr;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: {
      const TRect wa = FPosition == poDesktopCenter ? Screen()->DesktopRect() : Screen()->WorkAreaRect();
      SetBounds(wa.Left + (wa.Width() - FWidth) / 2, wa.Top + (wa.Height() - FHeight) / 2, FWidth, FHeight);
      return;
    }
    case poMainFormCenter:
      center = Application()->MainForm();
      break;
    case poOwnerFormCenter:
      center = dynamic_cast<TCustomForm*>(Owner());
      if (!center) center = Application()->MainForm();
      break;
    default:
      return;
  }
  if (!center || center == this) {
    const TRect wa = Screen()->WorkAreaRect();
    SetBounds(wa.Left + (wa.Width() - FWidth) / 2, wa.Top + (wa.Height() - FHeight) / 2, FWidth, FHeight);
    return;
  }
  // Centred on a form smaller than itself near the desktop's top or left
  // edge, the form would put its caption out of reach: it stops at them.
  const TRect desk = Screen()->DesktopRect();
  SetBounds(std::max(center->Left() + (center->Width() - FWidth) / 2, desk.Left),
            std::max(center->Top() + (center->Height() - FHeight) / 2, desk.Top), FWidth, FHeight);
}

void TCustomForm::CMShowingChanged(TMessage&) {
  // A failing OnShow or OnHide is reported and the form shows or hides all
  // the same: escaping, it would leave the form Visible without a window on
  // the screen, and Show could never bring it up again.
  auto notify = [this](void (TCustomForm::*handler)()) {
    try {
      (this->*handler)();
    } catch (...) {
      if (TApplication* app = Application())
        app->HandleException(this);
      else
        throw;
    }
  };
  if (Showing()) {
    notify(&TCustomForm::DoShow);
    PlaceOnShow();
    static constexpr int kShow[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    ShowWindow(Handle(), kShow[FWindowState]);
    FFormState.Include(fsVisible);
  } else {
    notify(&TCustomForm::DoHide);
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    FFormState.Exclude(fsVisible);
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  // Shown again on top of the others.
  if (HandleAllocated()) SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TCustomForm::SetFocus() {
  if (!FVisible || !FEnabled) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  ::SetFocus(Handle());
}

void TCustomForm::SetActiveControl(TWinControl* control) {
  if (FActiveControl == control) return;
  // While the form is read, its references are set before everything is
  // in place.
  const bool reading = ComponentState().Contains(csLoading) || ComponentState().Contains(csReading);
  if (control && !reading && (control == this || GetParentForm(control) != this || !control->CanFocus()))
    throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  FActiveControl = control;
  if (control && FActive && HandleAllocated() && Showing()) control->SetFocus();
}

void TCustomForm::FocusControl(TWinControl* control) {
  if (!control->CanFocus()) throw EInvalidOperation(u"Cannot focus a disabled or invisible window");
  FActiveControl = control;
  if (HandleAllocated() && Showing()) ::SetFocus(control->Handle());
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
  if (removing && FFocusedControl && control->ContainsControl(FFocusedControl))
    FFocusedControl = control->Parent();
  if (FActiveControl && control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
  if (Screen() && Screen()->ActiveControl() && control->ContainsControl(Screen()->ActiveControl()))
    Screen()->SetActiveControl(nullptr);
  // A control hidden, disabled or removed with the focus in it gives the
  // focus to the form itself, as an active form without an active control
  // has it: keys and characters still reach the form, and Tab goes on from
  // there. The window system would leave no window focused as the focused
  // one hides, is disabled or goes. A hidden or disabled control hears its
  // exit; a removed one is off the focus path already.
  if (!ComponentState().Contains(csDestroying) && HandleAllocated() && control->HandleAllocated()) {
    HWND focus = GetFocus();
    if (focus && (focus == control->Handle() || IsChild(control->Handle(), focus))) ::SetFocus(Handle());
  }
}

bool TCustomForm::SetFocusedControl(TWinControl* control) {
  if (ComponentState().Contains(csDestroying)) return false;
  if (control != this) FActiveControl = control;
  if (Screen()) {
    Screen()->SetActiveForm(this);
    Screen()->SetActiveControl(control);
  }
  if (FFocusedControl == control) return true;
  // Exits from the old control up to the nearest container of both, then
  // entries down to the new one, as the focus crosses each.
  // Both chains are taken before any handler runs: an OnExit may free its
  // own control (an in-place editor that goes as the focus leaves it), and
  // the walk must not ask a freed control for its parent. It may free a
  // container the focus leaves too, which then owes no exit of its own.
  TWinControl* old = FFocusedControl;
  FFocusedControl = control;
  std::vector<TWinControl*> enter, exit;
  std::vector<std::shared_ptr<const bool>> exitAlive;
  for (TWinControl* c = control; c && c != this; c = c->Parent()) enter.push_back(c);
  for (TWinControl* c = old; c && c != this; c = c->Parent()) {
    if (std::find(enter.begin(), enter.end(), c) != enter.end()) break;
    exit.push_back(c);
    exitAlive.push_back(vcl_detail::LifeWatch(c));
  }
  std::vector<TWinControl*> left;
  for (TWinControl* c = old; c && c != this; c = c->Parent()) left.push_back(c);
  for (size_t i = 0; i < exit.size(); ++i) {
    if (!*exitAlive[i]) continue;
    exit[i]->Perform(CM_EXIT, 0, 0);
    if (FFocusedControl != control) return false;
  }
  for (auto it = enter.rbegin(); it != enter.rend(); ++it) {
    TWinControl* c = *it;
    if (std::find(left.begin(), left.end(), c) != left.end()) continue;
    c->Perform(CM_ENTER, 0, 0);
    if (FFocusedControl != control) return false;
  }
  Perform(CM_FOCUSCHANGED, 0, control);
  return true;
}

void TCustomForm::SetWindowFocus() {
  TWinControl* c = FActiveControl;
  if (c && c->CanFocus() && c->HandleAllocated()) {
    ::SetFocus(c->Handle());
    return;
  }
  if (TWinControl* first = FindNextControl(nullptr, true, true, false)) {
    ::SetFocus(first->Handle());
    return;
  }
  ::SetFocus(Handle());
}

void TCustomForm::WMActivate(TMessage& message) {
  const bool active = (message.WParam & 0xFFFF) != WA_INACTIVE;
  DefWndProc(message);
  if (active == FActive) return;
  FActive = active;
  if (active) {
    if (Screen()) Screen()->SetActiveForm(this);
    // Focus goes to the active control, as the form is entered again.
    if (!IsIconic(Handle())) SetWindowFocus();
    FFormState.Include(fsActivated);
    Activate();
  } else {
    Deactivate();
  }
}

void TCustomForm::CMDialogKeyForm(TMessage& message) {
  if (GetKeyState(VK_MENU) >= 0) {
    switch (message.WParam) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl && FActiveControl->Parent()) {
          FActiveControl->Parent()->SelectNext(FActiveControl,
                                               message.WParam == VK_RIGHT || message.WParam == VK_DOWN, false);
          message.Result = 1;
          return;
        }
        break;
      default:
        break;
    }
  }
  TCustomControl::WndProc(message);
}

void TCustomForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_SHOWINGCHANGED:
      CMShowingChanged(message);
      return;
    case CM_DIALOGKEY:
      CMDialogKeyForm(message);
      return;
    case CM_ACTIONEXECUTE:
    case CM_ACTIONUPDATE:
      CMActionDispatch(message);
      return;
    case WM_ACTIVATE:
      WMActivate(message);
      return;
    case WM_CLOSE:
      Close();
      return;
    case WM_COMMAND:
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
      if (FormMenuMessage(FMenu, message)) return;
      break;
    case WM_SETFOCUS:
      // The form passes the focus on to its active control; without one it
      // keeps the focus itself, and the control that had it hears its exit.
      DefWndProc(message);
      if (FActiveControl && FActiveControl != this && FActiveControl->HandleAllocated() && FActiveControl->CanFocus())
        ::SetFocus(FActiveControl->Handle());
      else
        SetFocusedControl(this);
      return;
    case WM_GETMINMAXINFO:
      // A person sizing the form (its frame, a status bar's grip) stays
      // within its Constraints, as SetBounds does.
      DefWndProc(message);
      if (auto* mmi = reinterpret_cast<MINMAXINFO*>(message.LParam)) {
        const TSizeConstraints* c = Constraints();
        if (c->MinWidth() > 0) mmi->ptMinTrackSize.x = c->MinWidth();
        if (c->MinHeight() > 0) mmi->ptMinTrackSize.y = c->MinHeight();
        if (c->MaxWidth() > 0) mmi->ptMaxTrackSize.x = c->MaxWidth();
        if (c->MaxHeight() > 0) mmi->ptMaxTrackSize.y = c->MaxHeight();
      }
      return;
    case WM_SIZE:
      if (message.WParam == SIZE_MINIMIZED)
        FWindowState = wsMinimized;
      else if (message.WParam == SIZE_MAXIMIZED)
        FWindowState = wsMaximized;
      else if (message.WParam == SIZE_RESTORED)
        FWindowState = wsNormal;
      break;
    case CM_RELEASE:
      // The modal loop still runs on this form: it ends first, and the
      // form goes after it.
      if (FFormState.Contains(fsModal)) {
        FReleaseAfterModal = true;
        if (FModalResult == mrNone) FModalResult = mrCancel;
        return;
      }
      FreeObject(this);
      return;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the application.
  if (Application() && Application()->MainForm() == this) {
    Application()->Terminate();
    if (action != caFree) Hide();
    return;
  }
  if (action == caHide)
    Hide();
  else if (action == caMinimize)
    SetWindowState(wsMinimized);
  else
    Release();
}

void TCustomForm::Release() {
  if (HandleAllocated())
    PostMessage(Handle(), CM_RELEASE, 0, 0);
  else
    FreeObject(this);
}

void TCustomForm::CloseModal() {
  // A handler that fails leaves the dialog up and modal, and the person
  // sees why, as with any other handler the loop runs.
  try {
    TCloseAction action = caNone;
    if (CloseQuery()) {
      action = caHide;
      DoClose(action);
    }
    if (action == caNone) FModalResult = mrNone;
    if (action == caFree) Release();
  } catch (...) {
    FModalResult = mrNone;
    Application()->HandleException(this);
  }
}

namespace {

// The top-level windows of this thread that a modal form disables and
// enables again, as the modal loop begins and ends.
struct TDisabledWindows {
  HWND Except;
  std::vector<HWND> List;
};

BOOL DisableWindowProc(HWND hwnd, LPARAM data) {
  auto* d = reinterpret_cast<TDisabledWindows*>(data);
  if (hwnd != d->Except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
    d->List.push_back(hwnd);
    EnableWindow(hwnd, FALSE);
  }
  return TRUE;
}

}  // namespace

TModalResult TCustomForm::ShowModal() {
  if (FVisible || !FEnabled || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation(u"Cannot make a visible window modal");
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  CancelDrag();
  FFormState.Include(fsModal);
  HWND previous = GetActiveWindow();
  TDisabledWindows disabled{Handle(), {}};
  EnumThreadWindows(GetCurrentThreadId(), DisableWindowProc, reinterpret_cast<LPARAM>(&disabled));
  auto restore = [&] {
    for (HWND h : disabled.List)
      if (IsWindow(h)) EnableWindow(h, TRUE);
    FFormState.Exclude(fsModal);
    if (previous && IsWindow(previous)) SetActiveWindow(previous);
    // A form released while modal goes now that its loop has ended,
    // whichever way it ended.
    if (FReleaseAfterModal) {
      FReleaseAfterModal = false;
      PostMessage(Handle(), CM_RELEASE, 0, 0);
    }
  };
  {
    TScopeExit restored(restore);
    try {
      Show();
      SendMessage(Handle(), CM_ACTIVATE, 0, 0);
      FModalResult = mrNone;
      do {
        Application()->HandleMessage();
        if (Application()->Terminated())
          FModalResult = mrCancel;
        else if (FModalResult != mrNone && !FReleaseAfterModal)
          CloseModal();
      } while (FModalResult == mrNone);
      if (HandleAllocated()) SendMessage(Handle(), CM_DEACTIVATE, 0, 0);
      Hide();
    } catch (...) {
      // The dialog goes with its loop, as on the way out without an error:
      // left up, it would be Visible and no longer modal, and could not be
      // shown modally again.
      Hide();
      throw;
    }
  }
  return FModalResult;
}

// ---------------------------------------------------------------------------
// Frames

TCustomFrame::TCustomFrame(TComponent* owner) : TCustomControl(owner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FWidth = 320;
  FHeight = 240;
}

void TCustomFrame::AfterConstruction() {
  TCustomControl::AfterConstruction();
  if (ClassType() != TFrame::StaticClass() && ClassType() != TCustomFrame::StaticClass())
    InitInheritedComponent(this, TFrame::StaticClass());
}

void TCustomFrame::GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) {
  TCustomControl::GetChildren(proc, root);
  if (root != this) return;
  // Components of the frame that are no controls (menus, lists) are its
  // children too when the frame is written on its own.
  for (Integer i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) proc(Components(i));
}

QM_CLASS_IMPL(TForm)
QM_CLASS_IMPL(TCustomFrame)
QM_CLASS_IMPL(TFrame)
QM_CLASS_IMPL(TMonitor)
QM_CLASS_IMPL(TScreen)
QM_CLASS_IMPL(TMouse)
QM_CLASS_IMPL(TApplication)

QM_CLASS_INFO(TCustomForm, "Forms") {
  d.Property(u"ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
  d.Property(u"AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend).Default(0);
  d.Property(u"AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue).Default(255);
  d.Property(u"BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize});
  d.Property(u"BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
  d.Property(u"ClientHeight", &TCustomForm::StoredClientHeight, &TCustomForm::SetClientHeight);
  d.Property(u"ClientWidth", &TCustomForm::StoredClientWidth, &TCustomForm::SetClientWidth);
  d.Property(u"DefaultMonitor", &TCustomForm::DefaultMonitor, &TCustomForm::SetDefaultMonitor)
      .Default(dmActiveForm);
  d.Property(u"FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
  d.Property(u"KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(0);
  d.Property(u"Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
  d.Property(u"PopupMode", &TCustomForm::PopupMode, &TCustomForm::SetPopupMode).Default(pmNone);
  d.Property(u"PopupParent", &TCustomForm::PopupParent, &TCustomForm::SetPopupParent);
  d.Property(u"Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
  d.Property(u"TransparentColor", &TCustomForm::TransparentColor, &TCustomForm::SetTransparentColor).Default(0);
  d.Property(u"TransparentColorValue", &TCustomForm::TransparentColorValue, &TCustomForm::SetTransparentColorValue)
      .Default(0);
  d.Property(u"WindowState", &TCustomForm::StoredWindowState, &TCustomForm::SetWindowState).Default(wsNormal);
  d.Property(u"OnActivate", &TCustomForm::OnActivate, &TCustomForm::OnActivate);
  d.Property(u"OnClose", &TCustomForm::OnClose, &TCustomForm::OnClose);
  d.Property(u"OnCloseQuery", &TCustomForm::OnCloseQuery, &TCustomForm::OnCloseQuery);
  d.Property(u"OnCreate", &TCustomForm::OnCreate, &TCustomForm::OnCreate);
  d.Property(u"OnDeactivate", &TCustomForm::OnDeactivate, &TCustomForm::OnDeactivate);
  d.Property(u"OnDestroy", &TCustomForm::OnDestroy, &TCustomForm::OnDestroy);
  d.Property(u"OnHide", &TCustomForm::OnHide, &TCustomForm::OnHide);
  d.Property(u"OnShow", &TCustomForm::OnShow, &TCustomForm::OnShow);
}
