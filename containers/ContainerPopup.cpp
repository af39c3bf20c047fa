// The container popup window, the list of open popups and the thread hooks
// that close them when the user clicks elsewhere, deactivates the
// application, or hides or closes their owner.
#include <algorithm>
#include <functional>

#include "containers/Container.h"
#include "containers/Hooks.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Modules.h"

using namespace kit;

namespace containers {

namespace {

constexpr const char16_t* kAssertionFailure = u"Assertion failure";
constexpr const char* kUnitName = "wkContainer";

// Callers pass __LINE__, so the report names the check that failed and not this helper.
void Check(bool condition, int line) {
  if (!condition) AssertFailed(kAssertionFailure, kUnitName, line);
}

// Null until wkPopupVisibleController is first called, and again after FinalizeContainerUnit. Code
// that only reads it tests for null instead of creating it.
TwkPopupVisibleController* gVisibleController = nullptr;
bool gScrollBarInfoApiExists = false;
// Set while a popup is being shown and while a click outside is handled:
// the owner's form must not paint itself inactive meanwhile.
Integer gPopupShowingCount = 0;
// True only while CloseLocked runs CloseUp. The WM_NCACTIVATE rule in CallWndProc reads it.
bool gMouseDownProcessing = false;

bool IsDestroying(TComponent* c) { return c->ComponentState().Contains(csDestroying); }

TCustomForm* OwnerForm(TwkCustomPopupWindow* p) {
  return p->OwnerControl() ? GetParentForm(p->OwnerControl()) : nullptr;
}

// The open popups that have an owner, each rule's candidates.
std::vector<TwkCustomPopupWindow*> OpenPopups() {
  // The result is a separate list in opening order, oldest first. Closing a popup changes the
  // controller's list but not this one, so a loop over it stays valid, yet later entries may have
  // closed meanwhile.
  std::vector<TwkCustomPopupWindow*> r;
  if (!gVisibleController) return r;
  for (Integer i = 0; i < gVisibleController->Count(); ++i)
    if (gVisibleController->Items(i)->OwnerControl()) r.push_back(gVisibleController->Items(i));
  return r;
}

bool AnyPopupOpen() { return gVisibleController && gVisibleController->IsAnyVisible(); }

// Closes the first open popup that `matches`, then looks again from the
// first, until none matches; answers how many closed.
int CloseMatching(const std::function<bool(TwkCustomPopupWindow*)>& matches) {
  int closed = 0;
  // CloseUp runs event handlers that can open or close other popups, so the list is fetched afresh
  // after each close. The bound of 256 ends the loop if a handler keeps reopening what was closed.
  for (int guard = 0; guard < 256; ++guard) {
    TwkCustomPopupWindow* found = nullptr;
    for (TwkCustomPopupWindow* p : OpenPopups())
      if (matches(p)) {
        found = p;
        break;
      }
    if (!found) break;
    found->CloseUp();
    ++closed;
  }
  return closed;
}

bool HasUsableWindow(TWinControl* c) { return c && !IsDestroying(c) && c->HandleAllocated(); }

// The owner-form test: W lies in the owner's form, or in the window that an
// embedded form without a parent control sits in.
bool BelongsToOwnerForm(TWinControl* owner, HWND w) {
  TCustomForm* form = GetParentForm(owner);
  if (!form || !form->HandleAllocated()) return false;
  if (IsRelatedWindow(form->Handle(), w)) return true;
  // Such a form has no parent control, only a raw window handle. The search climbs from there to
  // the first window without WS_CHILD, and a click on that window or any child of it counts as a
  // click in the owner's form.
  if (!form->Parent() && form->ParentWindow()) {
    HWND outer = FindNonChildAncestorWindow(form->ParentWindow());
    return outer && (w == outer || IsChild(outer, w));
  }
  return false;
}

// Double clicks are listed because Windows sends them in place of the second button-down message.
// Without them the second press of a fast pair would not close a popup.
bool IsMouseDownMessage(UINT m) {
  switch (m) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDOWN: case WM_NCMBUTTONDBLCLK:
      return true;
    default: return false;
  }
}

// Reports the button and the double click, but no keyboard modifiers. WM_NCRBUTTONDBLCLK gives
// {ssRight, ssDouble}. The default stands for the two middle double clicks, the only messages left
// once Mouse has filtered with IsMouseDownMessage.
TShiftState MouseMessageShift(UINT m) {
  switch (m) {
    case WM_LBUTTONDOWN: case WM_NCLBUTTONDOWN: return TShiftState{ssLeft};
    case WM_LBUTTONDBLCLK: case WM_NCLBUTTONDBLCLK: return TShiftState{ssLeft, ssDouble};
    case WM_RBUTTONDOWN: case WM_NCRBUTTONDOWN: return TShiftState{ssRight};
    case WM_RBUTTONDBLCLK: case WM_NCRBUTTONDBLCLK: return TShiftState{ssRight, ssDouble};
    case WM_MBUTTONDOWN: case WM_NCMBUTTONDOWN: return TShiftState{ssMiddle};
    default: return TShiftState{ssMiddle, ssDouble};
  }
}

}  // namespace

// The hook procedures, a friend of the popup for its closing state.
struct TwkPopupHooks {
  static void CallWndProc(Integer ACode, WPARAM, LPARAM lParam, LRESULT&);
  static void GetMessage(Integer ACode, WPARAM wParam, LPARAM lParam, LRESULT&);
  static void Mouse(Integer ACode, WPARAM wParam, LPARAM lParam, LRESULT& AHookResult);
  // False means the click must be swallowed; Mouse turns that into a hook result of 1.
  static bool ProcessMouseDown(HWND w, UINT message, const TPoint& p);
  static void CloseLocked(TwkCustomPopupWindow* p);
};

// ---------------------------------------------------------------------------
// Window routines

bool IsRelatedWindow(HWND A, HWND B) {
  // Each step moves from a popup to its owner; a chain longer than the
  // windows that exist means a loop.
  for (int guard = 0; guard < 64; ++guard) {
    if (!A || !B) return false;
    if (A == B || IsChild(A, B)) return true;
    // No direct hit, so go on from the control that owns B's top-level window. Say a list drops
    // down from an editor inside A and B is in the list: the first pass fails, B becomes the
    // editor's handle, and the second pass finds it as a child of A.
    TWinControl* top = FindControl(GetAncestor(B, GA_ROOT));
    auto* popup = dynamic_cast<IqmPopupControl*>(top);
    TWinControl* owner = popup ? popup->GetOwnerControl() : nullptr;
    // The chain ends at a window that is not a popup, at an owner without a window, or at an owner
    // that is B itself, from which no step would lead further.
    if (!owner || !owner->HandleAllocated() || owner->Handle() == B) return false;
    B = owner->Handle();
  }
  return false;
}

// With ACheckChildren false only the control's own window matches. With true, its child windows
// and the popups opened from within it match too.
bool WindowBelongsToControl(TWinControl* AControl, HWND AWindow, bool ACheckChildren) {
  if (!AControl || !AControl->HandleAllocated()) return false;
  return AWindow == AControl->Handle() || (ACheckChildren && IsRelatedWindow(AControl->Handle(), AWindow));
}

HWND FindNonChildAncestorWindow(HWND AWindow) {
  // GetParent answers the owner for a top-level window, but the loop returns at the first window
  // without WS_CHILD and so never steps on to an owner. A null AWindow gives null.
  for (HWND h = AWindow; h; h = GetParent(h))
    if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD)) return h;
  return nullptr;
}

bool IsFormEffectivelyActive(TCustomForm* AForm) {
  if (!AForm || !AForm->HandleAllocated()) return false;
  const HWND active = GetActiveWindow();
  if (AForm->Handle() == active) return true;
  // Windows reports the frame, not an MDI child, as the active window. The child counts as active
  // when the main form's window is active and the main form names it as its active child.
  if (wkIsMDIChildForm(AForm)) {
    TCustomForm* main = Application() ? Application()->MainForm() : nullptr;
    return main && main->HandleAllocated() && main->Handle() == active && main->ActiveMDIChild() == AForm;
  }
  return FindNonChildAncestorWindow(AForm->Handle()) == active;
}

void DisableWindowAndRemember(std::vector<HWND>& AList, HWND AWindow) {
  // A window that is already disabled is not remembered, so EnableRememberedWindows will not
  // enable something that was disabled for another reason. For the same reason a window passed
  // twice is stored once.
  if (!IsWindowEnabled(AWindow)) return;
  AList.push_back(AWindow);
  EnableWindow(AWindow, FALSE);
}

void EnableRememberedWindows(const std::vector<HWND>* AList) {
  if (!AList) return;
  // A window may have been destroyed since it was remembered, so each handle is tested before use.
  for (HWND h : *AList)
    if (IsWindow(h)) EnableWindow(h, TRUE);
}

bool wkCanShowHintForControl(TControl* AControl) {
  auto* wc = dynamic_cast<TWinControl*>(AControl);
  if (!Application() || !Application()->Active() || !wc || !wc->HandleAllocated() || !IsWindowVisible(wc->Handle()))
    return false;
  // The control must itself be the one under the cursor; a parent of the control found there does
  // not qualify.
  if (FindVCLWindow(wkQueryCursorPos()) != wc) return false;
  TWinControl* top = wc;
  // Climbs to the outermost control, but stops at an MDI child form, whose own active state
  // decides below.
  while (top->Parent() && (GetWindowLong(top->Handle(), GWL_STYLE) & WS_CHILD)) {
    auto* form = dynamic_cast<TCustomForm*>(top);
    if (form && wkIsMDIChildForm(form)) break;
    top = top->Parent();
  }
  auto* form = dynamic_cast<TCustomForm*>(top);
  if (!form || form->Active() || wkIsMDIParentForm(form)) return true;
  // An open popup can hold the activation while its owner's form is inactive. Hints are still
  // allowed on the form that contains the owner of the popup opened first.
  if (AnyPopupOpen()) {
    TWinControl* owner = gVisibleController->Items(0)->OwnerControl();
    return owner && top->ContainsControl(owner);
  }
  return false;
}

bool wkScrollBarInfoApiExists() { return gScrollBarInfoApiExists; }

// ---------------------------------------------------------------------------
// TwkPopupVisibleController

void TwkPopupVisibleController::Register(TwkCustomPopupWindow* AWindow) {
  // A null window or one already listed fails the check. New entries go to the end, and that order
  // matters: GetMessage takes the last item as the newest popup, and Deactivate and WM_SHOWWINDOW
  // close from the end backwards.
  Check(AWindow && !IsVisible(AWindow), __LINE__);
  FItems.push_back(AWindow);
}

void TwkPopupVisibleController::UnRegister(TwkCustomPopupWindow* AWindow) {
  auto it = std::find(FItems.begin(), FItems.end(), AWindow);
  // The window must be listed. The callers here ask IsVisible first, so a popup that was already
  // removed does not reach this check.
  Check(it != FItems.end(), __LINE__);
  FItems.erase(it);
}

// Open means listed here, whatever state the window itself is in. A popup is listed before its
// window shows and removed before its window hides.
bool TwkPopupVisibleController::IsVisible(const TwkCustomPopupWindow* AWindow) const {
  return std::find(FItems.begin(), FItems.end(), AWindow) != FItems.end();
}

TwkPopupVisibleController* wkPopupVisibleController() {
  if (!gVisibleController) gVisibleController = NewObject<TwkPopupVisibleController>();
  return gVisibleController;
}

// ---------------------------------------------------------------------------
// TwkCustomPopupWindow

TwkCustomPopupWindow::TwkCustomPopupWindow(TWinControl* AOwnerControl) : FOwnerControl(AOwnerControl) {
  SetFormStyle(fsNormal);
  SetVisible(false);
  FStyle.reset(wkCreateContainerStyle(GetStyleClass(), this, false, nullptr, csNormal));
  FStyle->OnChanged = [this](TObject* sender) { PopupStyleChanged(sender); };
  FViewInfo = MakeOwned<TwkContainerViewInfo>();
  FViewInfo->UpdateStyle(FStyle.get());
  // Makes the owner's destruction arrive in Notification, which closes the popup and drops the
  // pointer.
  if (FOwnerControl) FOwnerControl->FreeNotification(this);
  // The popup gets keys before its focused control does, so KeyDown sees Escape wherever the focus
  // is inside it.
  SetKeyPreview(true);
}

TwkCustomPopupWindow::~TwkCustomPopupWindow() = default;

void TwkCustomPopupWindow::BeforeDestruction() {
  // The popup only leaves the list here; CloseUp is not called, so the closing events do not fire
  // from a popup being destroyed. Left in, the hooks would go on using a dead pointer.
  if (IsVisible()) wkPopupVisibleController()->UnRegister(this);
  wkClearObjectLinks(this);
  if (FOwnerControl) FOwnerControl->RemoveFreeNotification(this);
  TwkPopupWindow::BeforeDestruction();
}

void TwkCustomPopupWindow::Notification(TComponent* AComponent, TOperation Operation) {
  TwkPopupWindow::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The pointer outlives the showing, since reopening passes it to Popup again, so it must go when
  // the control does.
  if (AComponent == FFocusedControl) FFocusedControl = nullptr;
  if (AComponent == FOwnerControl) {
    // Kept, the owner would be read after it went by every rule below; the
    // popup closes, which also ends its loop.
    CloseUp();
    FOwnerControl = nullptr;
  }
}

bool TwkCustomPopupWindow::IsVisible() const { return gVisibleController && gVisibleController->IsVisible(this); }

bool TwkCustomPopupWindow::JustClosed() {
  // Reading clears the flag, so one closing is reported once. ProcessMouseDown sets it when a left
  // click on the owner closes the popup and ConsumeOutsideMouseDown answers true.
  const bool r = FJustClosed;
  FJustClosed = false;
  return r;
}

bool TwkCustomPopupWindow::Focused() {
  // Focus in a child window counts, and so does focus in a further popup opened from this one,
  // because IsRelatedWindow follows owners.
  return IsVisible() && FCaptureFocus && HandleAllocated() && IsRelatedWindow(Handle(), GetFocus());
}

bool TwkCustomPopupWindow::HasCapture() { return HandleAllocated() && GetCapture() == Handle(); }

bool TwkCustomPopupWindow::IsShortCut(TMessage& Message) {
  if (TwkPopupWindow::IsShortCut(Message)) return true;
  TCustomForm* form = OwnerForm(this);
  // Shortcuts the popup does not know go to the owner's form. The comparison with this prevents
  // endless recursion.
  return form && form != this && form->IsShortCut(Message);
}

bool TwkCustomPopupWindow::SetFocusedControl(TWinControl* Control) {
  qmGlobalMessagesController()->LockMessages({CM_ACTIVATE, CM_DEACTIVATE});
  TScopeExit unlock([] { qmGlobalMessagesController()->UnlockMessages({CM_ACTIVATE, CM_DEACTIVATE}); });
  return TwkPopupWindow::SetFocusedControl(Control);
}

// Asked by the GetMessage hook about the newest popup. Alt+Down is accepted and passes, while
// Alt+F is not and becomes WM_NULL, unless the popup is modal and takes the focus.
bool TwkCustomPopupWindow::IsSysKeyAccepted(Word Key) {
  switch (Key) {
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
    case VK_F4:
      return true;
    default: return false;
  }
}

// What true means depends on the place of the click: on the owner it sets FJustClosed, elsewhere
// it swallows the click. By default the click goes on to its target.
bool TwkCustomPopupWindow::ConsumeOutsideMouseDown(HWND, UINT, const TPoint&, TShiftState) { return false; }

void TwkCustomPopupWindow::DoClosed() {
  if (TNotifyEvent h = OnClosed) h(this);
}
void TwkCustomPopupWindow::DoClosing() {
  if (TNotifyEvent h = OnClosing) h(this);
}
void TwkCustomPopupWindow::DoShowed() {
  if (TNotifyEvent h = OnShowed) h(this);
}
void TwkCustomPopupWindow::DoShowing() {
  if (TNotifyEvent h = OnShowing) h(this);
}

void TwkCustomPopupWindow::AdjustClientRect(TRect& Rect) {
  // A descendant that lays out a view info gives the client area; before
  // that the form's own stands.
  if (FViewInfo->ClientRect.Right > FViewInfo->ClientRect.Left) Rect = FViewInfo->ClientRect;
}

TRect TwkCustomPopupWindow::GetOwnerScreenBounds() {
  if (OwnerParent() || !FOwnerControl) return TwkPopupWindow::GetOwnerScreenBounds();
  const TRect b = FOwnerControl->BoundsRect();
  TControl* parent = FOwnerControl->Parent();
  if (!parent) return b;
  // BoundsRect is relative to the parent, so the corner is converted and the size kept. Bounds
  // (10,20)-(110,45) in a parent whose client area starts at (300,200) on screen give
  // (310,220)-(410,245).
  const TPoint tl = parent->ClientToScreen(b.TopLeft());
  return TRect{tl.X, tl.Y, tl.X + b.Width(), tl.Y + b.Height()};
}

void TwkCustomPopupWindow::CreateParams(TCreateParams& Params) {
  TwkPopupWindow::CreateParams(Params);
  TCustomForm* form = OwnerForm(this);
  if (FCaptureFocus) {
    // Owned by the form's window, the popup stays above it and is hidden when it is minimized.
    if (form && form->HandleAllocated()) Params.WndParent = form->Handle();
    Params.Style &= ~WS_CHILD;
    Params.Style |= WS_POPUP;
    // A popup that takes the focus is topmost only if its owner's form is too, or if there is no
    // form; otherwise it would float above other applications' windows.
    if (FIsTopMost && (!form || (form->HandleAllocated() && (GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST))))
      Params.ExStyle |= WS_EX_TOPMOST;
  } else {
    // Assigned, not combined, so the styles set by the base are dropped. A child window is not
    // activated by showing or clicking it, which keeps the activation with the owner's form.
    Params.Style = WS_CHILD;
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    // Windows refuses to create a WS_CHILD window without a parent. The message window serves
    // until CreateWnd moves the popup to the desktop.
    if (!Params.WndParent && wkGlobalMessageWindow()) Params.WndParent = wkGlobalMessageWindow()->Handle();
  }
  Params.Style |= WS_CLIPCHILDREN;
}

void TwkCustomPopupWindow::CreateWnd() {
  if (FCaptureFocus) {
    SetPopupParent(OwnerForm(this));
    TwkPopupWindow::CreateWnd();
  } else {
    SetPopupParent(nullptr);
    TwkPopupWindow::CreateWnd();
    // Moves the child window to the desktop, so that it is not clipped to the parent it was
    // created with. WS_CHILD remains set.
    if (HandleAllocated()) ::SetParent(Handle(), nullptr);
  }
}

void TwkCustomPopupWindow::CreateHandle() {
  // Counted as open while its window is made, so that the hooks keep the
  // owner's form from painting itself inactive meanwhile.
  const bool registered = !IsVisible();
  if (registered) wkPopupVisibleController()->Register(this);
  TScopeExit unregister([this, registered] {
    // Removes only what this call added. When Popup has registered the window already, it stays
    // listed after the handle exists.
    if (registered && IsVisible()) wkPopupVisibleController()->UnRegister(this);
  });
  TwkPopupWindow::CreateHandle();
}

void TwkCustomPopupWindow::CorrectBoundsWithDesktopWorkArea(TPoint& APosition) {
  if (!IsBoundsCorrectionNeeded()) return;
  const TRect area = wkWorkAreaAtPoint(APosition);
  // The popup is cut to the work area, not shifted into it. With an area from 0 to 1920 and a
  // width of 200, X = -30 gives X = 0 and width 170, while X = 1800 keeps X and gives width 120.
  Integer w = Width(), h = Height();
  if (APosition.X < area.Left) {
    w -= area.Left - APosition.X;
    APosition.X = area.Left;
  }
  if (APosition.Y < area.Top) {
    h -= area.Top - APosition.Y;
    APosition.Y = area.Top;
  }
  w = std::min(w, area.Right - APosition.X);
  h = std::min(h, area.Bottom - APosition.Y);
  SetWidth(w);
  SetHeight(h);
  // The form may not accept the height asked for. If 80 was asked and 100 kept at the top edge, Y
  // moves by 80 - 100 = -20, so the bottom edge stays where it was planned.
  if (Height() != h && APosition.Y == area.Top) APosition.Y += h - Height();
}

void TwkCustomPopupWindow::Popup(TWinControl* AFocusedControl) {
  if (IsVisible() || !FOwnerControl || !FOwnerControl->HandleAllocated() ||
      !IsWindowVisible(FOwnerControl->Handle()))
    return;
  // Given back when Popup returns, also by an exception. For a modal popup that is after
  // RunModalLoop, so the count stays raised as long as the loop runs.
  ++gPopupShowingCount;
  TScopeExit shown([] { --gPopupShowingCount; });
  FIsPopup = true;
  // The order matters: the position may depend on the size, and the correction for the work area
  // needs both.
  InitPopup();
  CalculateSize();
  TPoint p;
  CalculatePosition(p);
  CorrectBoundsWithDesktopWorkArea(p);

  // Registered before the event and before Show, so that the hooks and IsVisible already treat the
  // popup as open while its window appears.
  wkPopupVisibleController()->Register(this);
  DoShowing();
  SetBounds(p.X, p.Y, Width(), Height());
  Show();
  // Set again after Show, which undoes any change of bounds made while showing.
  SetBounds(p.X, p.Y, Width(), Height());

  TWinControl* focus = AFocusedControl;
  if (FCaptureFocus) {
    // A control that cannot take the focus or is no tab stop is replaced by the first in tab
    // order, or by the popup itself if there is none. Without focus capture the caller's control
    // is used as given.
    if (!focus || !focus->CanFocus() || !focus->TabStop()) {
      std::vector<TWinControl*> order;
      GetTabOrderList(order);
      focus = order.empty() ? this : order.front();
    }
  }
  FFocusedControl = focus;
  if (focus && focus != this) focus->FreeNotification(this);
  // A popup that does not take the focus must not be activated by it.
  if (focus && focus->CanFocus())
    focus->SetFocus();
  else if (!focus && FCaptureFocus && CanFocus())
    SetFocus();

  TCustomForm* form = OwnerForm(this);
  // A popup that does not take the focus is not owned by the form's window, so only the topmost
  // band keeps it above the form.
  const bool topMost = !FCaptureFocus || !form ||
                       (form->HandleAllocated() && (GetWindowLong(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST));
  SetWindowPos(Handle(), topMost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // A result left from an earlier showing would end the modal loop on its first pass.
  SetModalResult(mrNone);
  DoShowed();
  if (FCaptureFocus && FModalMode) RunModalLoop();
}

void TwkCustomPopupWindow::RunModalLoop() {
  // The popup can be destroyed by a message handled in the loop. The link lives apart from it, so
  // Ref is tested before any member is touched, here and after closing.
  TwkObjectLink* link = wkAddObjectLink(this);
  TScopeExit unlink([link] { wkRemoveObjectLink(link); });
  while (link->Ref && Visible() && IsVisible() && Application() && !Application()->Terminated()) {
    MSG msg;
    // Alt, Alt+Enter and Alt+Space are taken out of the queue undispatched, so they do not reach
    // the menu handling. The first peek leaves the message in place, so other system keys are
    // handled as usual.
    if (PeekMessage(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE) &&
        (msg.wParam == VK_RETURN || msg.wParam == VK_MENU || msg.wParam == VK_SPACE))
      PeekMessage(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE);
    if (ModalResult() != mrNone) {
      // A refused close resets the result; otherwise each pass would ask again and no message
      // would be handled.
      if (CloseQuery())
        CloseOnModalResult();
      else
        SetModalResult(mrNone);
      if (!link->Ref) break;
      continue;
    }
    Application()->HandleMessage();
  }
}

void TwkCustomPopupWindow::CloseUp() {
  // Cleared even if the popup is not open. From here on WndProc strips SWP_SHOWWINDOW, so the
  // window cannot reappear except through Popup.
  FIsPopup = false;
  if (!IsVisible()) return;
  {
    qmGlobalMessagesController()->LockMessages({CM_ACTIVATE, CM_DEACTIVATE});
    TScopeExit unlock([] { qmGlobalMessagesController()->UnlockMessages({CM_ACTIVATE, CM_DEACTIVATE}); });
    // Removed before the events run: a handler that calls CloseUp again returns at once, and a
    // running modal loop finds IsVisible false and ends.
    wkPopupVisibleController()->UnRegister(this);
    DoClosing();
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    Hide();
    DoClosed();
    if (HandleAllocated() && IsRelatedWindow(Handle(), GetCapture())) ReleaseCapture();
  }
  TCustomForm* form = OwnerForm(this);
  // While popups were open the form was kept from painting itself inactive. After the last one
  // closes, a form that is not really active gets the message it missed. An MDI parent form is
  // left alone.
  if (!AnyPopupOpen() && form && form->HandleAllocated() && !wkIsMDIParentForm(form) &&
      !IsFormEffectivelyActive(form))
    SendMessage(form->Handle(), WM_NCACTIVATE, 0, 0);
}

void TwkCustomPopupWindow::ClosePopup() {
  // Posted, so the popup closes after the current message is done; WndProc then calls
  // ClosePopupNow. Without a window nothing happens.
  if (HandleAllocated()) PostMessage(Handle(), DXM_POPUPCLOSE, 0, 0);
}

void TwkCustomPopupWindow::ClosePopupNow() {
  qmGlobalMessagesController()->LockMessages({CM_ENTER, CM_EXIT});
  TScopeExit unlock([] { qmGlobalMessagesController()->UnlockMessages({CM_ENTER, CM_EXIT}); });
  // Keeps Deactivate from walking the open popups while this one hides, which could close others
  // as well.
  LockDeactivate(true);
  {
    TScopeExit relock([this] { LockDeactivate(false); });
    CloseUp();
  }
  // Sent directly, this tells the owner to act as focused without moving the focus. CM_ENTER and
  // CM_EXIT are still locked here, since that lock ends with the method.
  if (FOwnerControl && FOwnerControl->HandleAllocated()) SendMessage(FOwnerControl->Handle(), WM_SETFOCUS, 0, 0);
}

void TwkCustomPopupWindow::SetCaptureFocus(bool Value) {
  if (FCaptureFocus == Value) return;
  FCaptureFocus = Value;
  // CreateParams chooses the window styles by FCaptureFocus, so the window must be made anew. The
  // open state is read first because CloseUp clears it, and the popup then reopens with the same
  // control.
  const bool open = IsVisible();
  if (open) CloseUp();
  if (HandleAllocated()) RecreateWnd();
  if (open) Popup(FFocusedControl);
}

void TwkCustomPopupWindow::SetIsTopMost(bool Value) {
  if (FIsTopMost == Value) return;
  FIsTopMost = Value;
  const bool open = IsVisible();
  if (open) CloseUp();
  if (HandleAllocated()) RecreateWnd();
  if (open) Popup(FFocusedControl);
}

void TwkCustomPopupWindow::PopupVisibleChanged() {
  if (Visible() || !FCaptureFocus || !HandleAllocated() || !FOwnerControl) return;
  TCustomForm* form = OwnerForm(this);
  // When the popup hides, the focus may fall to the owner's form itself; it is passed on to the
  // owner control. Focus anywhere else is left there.
  if (form && form->HandleAllocated() && GetFocus() == form->Handle() && FOwnerControl->CanFocus() &&
      !FOwnerControl->ComponentState().Contains(csDesigning))
    FOwnerControl->SetFocus();
}

void TwkCustomPopupWindow::Deactivate() {
  auto alive = FLife.Watch();
  // The popup window base closes on deactivation; the walk below decides instead.
  TCustomForm::Deactivate();  // NOLINT(bugprone-parent-virtual-call): skips the base's closing on purpose
  if (!*alive || FDeactivateLockCount != 0) return;
  const HWND active = GetActiveWindow();
  bool found = false;
  const std::vector<TwkCustomPopupWindow*> open = OpenPopups();
  // Walks from the newest popup back and stops at the one now active. With A, B and C opened in
  // that order and A activated, C and B close and A stays. Disabled or locked popups are passed
  // over.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    TwkCustomPopupWindow* p = *it;
    // Closing a newer popup may have closed this one too, through its handlers.
    if (!gVisibleController->IsVisible(p)) continue;
    if (p->HandleAllocated() && p->Handle() == active) {
      found = true;
      break;
    }
    if (p->HandleAllocated() && IsWindowEnabled(p->Handle()) && p->FDeactivateLockCount == 0) p->CloseUp();
  }
  // The activation went to no popup, yet some are still open because the walk passed over them.
  // This popup then closes regardless; if it already has, CloseUp does nothing.
  if (*alive && !found && AnyPopupOpen()) CloseUp();
}

void TwkCustomPopupWindow::KeyDown(Word& Key, TShiftState Shift) {
  // The first Escape only ends a mouse capture, such as a drag, and is used up by setting Key to
  // 0. The next one reaches the base class.
  if (Key == VK_ESCAPE && IsVisible() && HasCapture()) {
    ReleaseCapture();
    Key = 0;
    return;
  }
  TwkPopupWindow::KeyDown(Key, Shift);
}

void TwkCustomPopupWindow::Paint() { FViewInfo->Paint(wkCanvas()); }

void TwkCustomPopupWindow::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case DXM_POPUPCLOSE: ClosePopupNow(); return;
    case DXM_POPUPREPOPUP: Popup(FFocusedControl); return;
    case WM_ERASEBKGND:
      if (!NeedsEraseBackground()) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_WINDOWPOSCHANGING:
      // Only Popup sets FIsPopup, so any other attempt to show the window is turned into a plain
      // move or resize.
      if (!FIsPopup) reinterpret_cast<WINDOWPOS*>(Message.LParam)->flags &= ~SWP_SHOWWINDOW;
      break;
    // The hooks decide what deactivating the application closes.
    case WM_ACTIVATEAPP: return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      auto* control = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
      // A handler run by the base may destroy the popup, so the members are not used until this
      // watch has been asked.
      auto alive = FLife.Watch();
      TwkPopupWindow::WndProc(Message);
      if (!*alive) return;
      if (Message.Msg == CM_MOUSEENTER)
        PopupMouseEnter(control);
      else
        PopupMouseLeave(control);
      return;
    }
    default: break;
  }
  TwkPopupWindow::WndProc(Message);
}

// ---------------------------------------------------------------------------
// The hooks

void TwkPopupHooks::CloseLocked(TwkCustomPopupWindow* p) {
  p->LockDeactivate(true);
  gMouseDownProcessing = true;
  TScopeExit undo([p] {
    gMouseDownProcessing = false;
    p->LockDeactivate(false);
  });
  p->CloseUp();
}

bool TwkPopupHooks::ProcessMouseDown(HWND w, UINT message, const TPoint& pt) {
  bool result = true;
  bool handledOnOwner = false;
  for (int guard = 0; guard < 256; ++guard) {
    TwkCustomPopupWindow* target = nullptr;
    for (TwkCustomPopupWindow* p : OpenPopups()) {
      // A popup that takes the focus is considered only while its window is the active one.
      if (p->CaptureFocus() && !(p->HandleAllocated() && GetActiveWindow() == p->Handle())) continue;
      if (WindowBelongsToControl(p, w, true)) continue;
      TWinControl* owner = p->OwnerControl();
      auto* ownerPopup = dynamic_cast<TwkCustomPopupWindow*>(GetParentForm(owner));
      // A popup also closes when the popup it was opened from is no longer open, wherever the
      // click fell. Closing one popup can thus make the next pass close those that hung on it.
      if (BelongsToOwnerForm(owner, w) || (ownerPopup && !ownerPopup->IsVisible())) {
        target = p;
        break;
      }
    }
    if (!target) break;
    TWinControl* owner = target->OwnerControl();
    const TShiftState shift = MouseMessageShift(message);
    if (WindowBelongsToControl(owner, w, true) && (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) &&
        target->GetOwnerBoundsOnScreen().Contains(pt)) {
      handledOnOwner = true;
      if (target->ConsumeOutsideMouseDown(w, message, pt, shift)) target->FJustClosed = true;
    } else if (result) {
      result = !target->ConsumeOutsideMouseDown(w, message, pt, shift);
    }
    CloseLocked(target);
    // Closing hid the owner or began its destruction, so the click has no proper target left and
    // is swallowed.
    if (handledOnOwner && (!owner || IsDestroying(owner) || !owner->Visible())) result = false;
  }
  return result;
}

void TwkPopupHooks::Mouse(Integer ACode, WPARAM wParam, LPARAM lParam, LRESULT& AHookResult) {
  if (ACode != HC_ACTION || !AnyPopupOpen() || !IsMouseDownMessage(static_cast<UINT>(wParam))) return;
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  if (!ProcessMouseDown(info->hwnd, static_cast<UINT>(wParam), TPoint{info->pt.x, info->pt.y})) AHookResult = 1;
}

void TwkPopupHooks::GetMessage(Integer ACode, WPARAM wParam, LPARAM lParam, LRESULT&) {
  // A message that is only peeked at will be seen again when it is removed, so it is changed at
  // removal.
  if (ACode != HC_ACTION || wParam != PM_REMOVE || !AnyPopupOpen()) return;
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (msg->message != WM_SYSKEYDOWN) return;
  TwkCustomPopupWindow* last = gVisibleController->Items(gVisibleController->Count() - 1);
  if ((last->CaptureFocus() && last->ModalMode()) || last->IsSysKeyAccepted(static_cast<Word>(msg->wParam))) return;
  // This kind of hook can change a message but not drop it, so the key becomes a message that does
  // nothing.
  msg->message = WM_NULL;
}

void TwkPopupHooks::CallWndProc(Integer ACode, WPARAM, LPARAM lParam, LRESULT&) {
  if (ACode != HC_ACTION) return;
  auto* m = reinterpret_cast<CWPSTRUCT*>(lParam);
  // Done before the test for open popups, because message locks must hold even when none is open.
  if (TqmMessagesController* mc = qmGlobalMessagesController()) mc->BlockLockedMessage(m->hwnd, m->message);
  if (!AnyPopupOpen()) return;
  const HWND wnd = m->hwnd;
  switch (m->message) {
    case WM_WINDOWPOSCHANGED:
      CloseMatching([wnd](TwkCustomPopupWindow* p) {
        TWinControl* owner = p->OwnerControl();
        return !IsDestroying(p) && p->HandleAllocated() && HasUsableWindow(owner) && owner->Handle() == wnd &&
               !IsWindowVisible(wnd);
      });
      break;
    case WM_NCACTIVATE:
      if (m->wParam != 0) break;
      // While a popup is being shown or closed by a click, this is blocked for any window;
      // otherwise only for the form of an open popup's owner.
      if (gPopupShowingCount > 0 || gMouseDownProcessing) {
        qmGlobalMessagesController()->BlockMessage(wnd);
        break;
      }
      for (TwkCustomPopupWindow* p : OpenPopups()) {
        TCustomForm* form = OwnerForm(p);
        if (form && form->HandleAllocated() && form->Handle() == wnd) {
          qmGlobalMessagesController()->BlockMessage(wnd);
          break;
        }
      }
      break;
    case WM_ACTIVATEAPP:
      if (m->wParam != 0) break;
      // Posted, not sent: handled at once, with popups still open, the message would be blocked by
      // the WM_NCACTIVATE rule above.
      for (TwkCustomPopupWindow* p : OpenPopups())
        if (TCustomForm* form = OwnerForm(p); form && form->HandleAllocated())
          PostMessage(form->Handle(), WM_NCACTIVATE, 0, 0);
      for (int guard = 0; guard < 256; ++guard) {
        TwkCustomPopupWindow* found = nullptr;
        for (TwkCustomPopupWindow* p : OpenPopups())
          if (!(p->CaptureFocus() && p->Active()) && p->HandleAllocated() && IsWindowEnabled(p->Handle())) {
            found = p;
            break;
          }
        if (!found) break;
        // Read before closing, since the container is told afterwards that the focus changed.
        TWinControl* owner = found->OwnerControl();
        found->CloseUp();
        if (auto* container = dynamic_cast<TwkContainer*>(owner)) container->FocusChanged();
      }
      break;
    case WM_DESTROY:
      for (TwkCustomPopupWindow* p : OpenPopups())
        if (p->HandleAllocated() && p->Handle() == wnd && !IsDestroying(p)) {
          p->Close();
          if (!p->IsVisible() && !IsDestroying(p) && p->TerminateOnDestroy() && Application())
            Application()->Terminate();
          break;
        }
      break;
    case WM_CLOSE: {
      for (TwkCustomPopupWindow* p : OpenPopups()) {
        if (!p->HandleAllocated() || p->Handle() != wnd) continue;
        TWinControl* owner = p->OwnerControl();
        // Found before the popup closes. A close request to a popup that takes the focus is passed
        // on to the window around its owner, but only if the popup agreed to close.
        HWND ancestor = nullptr;
        if (p->CaptureFocus() && HasUsableWindow(owner)) ancestor = FindNonChildAncestorWindow(owner->Handle());
        if (p->CloseQuery()) p->CloseUp();
        if (!p->IsVisible() && ancestor) SendMessage(ancestor, WM_CLOSE, 0, 0);
        return;
      }
      // The window is no popup. The first popup that does not take the focus and whose owner is
      // not being destroyed decides: it closes if its form is the window, and no other is looked
      // at.
      for (TwkCustomPopupWindow* p : OpenPopups()) {
        if (p->CaptureFocus() || IsDestroying(p->OwnerControl())) continue;
        TCustomForm* form = OwnerForm(p);
        // An owner without a form is in no window that closes.
        if (!form || !form->HandleAllocated() || form->Handle() != wnd) return;
        p->CloseUp();
        return;
      }
      break;
    }
    case WM_SHOWWINDOW: {
      if (m->wParam != 0) break;
      const std::vector<TwkCustomPopupWindow*> open = OpenPopups();
      auto first = std::find_if(open.begin(), open.end(), [wnd](TwkCustomPopupWindow* p) {
        return !IsDestroying(p) && HasUsableWindow(p->OwnerControl()) && p->HandleAllocated() &&
               IsRelatedWindow(wnd, p->Handle());
      });
      if (first == open.end()) break;
      // Closes the first popup that belongs to the hidden window and every one opened after it,
      // newest first. With A, B and C open and B the first match, C and then B close and A stays.
      for (auto it = open.end(); it != first;) {
        --it;
        if (gVisibleController->IsVisible(*it)) (*it)->CloseUp();
      }
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------
// The unit

void InitializeContainerUnit() {
  HMODULE user32 = GetModuleHandle(u"user32.dll");
  gScrollBarInfoApiExists = user32 && GetProcAddress(user32, "GetScrollBarInfo");
  AddSystemHookProc(htWndProc, &TwkPopupHooks::CallWndProc);
  AddSystemHookProc(htGetMessage, &TwkPopupHooks::GetMessage);
  AddSystemHookProc(htMouse, &TwkPopupHooks::Mouse);
}

void FinalizeContainerUnit() {
  // The hooks go before the controller is freed, because they read gVisibleController on every
  // message.
  RemoveSystemHookProc(&TwkPopupHooks::Mouse);
  RemoveSystemHookProc(&TwkPopupHooks::GetMessage);
  RemoveSystemHookProc(&TwkPopupHooks::CallWndProc);
  FreeAndNil(gVisibleController);
}

}  // namespace containers

QM_CLASS_IMPL(containers::TwkPopupVisibleController)
QM_CLASS_IMPL(containers::TwkCustomPopupWindow)
