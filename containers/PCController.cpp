// The tab-control controller's input: presses and releases of tabs and
// buttons, the navigator arrows with their auto-repeat, the keyboard, the
// wheel, closing with the middle button and the go dialog.
#include <cstdlib>

#include "containers/PC.h"
#include "containers/PCGoDialog.h"
#include "kit/controls/Controls.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinUser.h"

namespace containers {

namespace {

// Turns the control's input events into tab selection, scrolling and button clicks. Mouse and
// focus events reach the controller after the inherited handling, and only if the control survived
// it; the controller hit-tests the point and keeps what was pressed in the view info. A completed
// tab click, an activating key and a pick in the go dialog meet in ActivateTab, while the arrows,
// their timer and the wheel meet in NavigatorArrowClick. That method lays the control out again
// and replaces the header buttons, so callers must not use an old button pointer after it. Code
// that runs user handlers watches the control before touching members again.
constexpr Cardinal kFirstRepeatDelay = 300;
constexpr Cardinal kRepeatDelay = 150;

// Reads the modifiers from the keyboard, for callers that have no mouse or key event to take them
// from, such as the repeat timer. GetKeyState returns a negative value while the key is down.
TShiftState CurrentShiftState() {
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) shift.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) shift.Include(ssAlt);
  return shift;
}

// A null button is allowed and gives false, because dynamic_cast passes null through. AKind is
// written only when the result is true, so callers must test the result before reading it.
bool IsArrow(TwkPCCustomHeaderButtonViewInfo* AButton, TwkPCNavigatorButton* AKind = nullptr) {
  auto* navigator = dynamic_cast<TwkPCNavigatorButtonViewInfo*>(AButton);
  if (!navigator || !navigator->IsNavigatorButton(TwkPCNavigatorButtons{nbTopLeft, nbBottomRight})) return false;
  if (AKind) *AKind = navigator->ButtonType();
  return true;
}

// A weak reference to an object a handler may free, dropped on every way out.
class TObjectWatch {
 public:
  // Relies on the link's Ref turning null when the object is freed, which is what Alive reads.
  // Create the watch before the call that may free the object, not after it.
  explicit TObjectWatch(TObject* AObject) : FLink(kit::wkAddObjectLink(AObject)) {}
  ~TObjectWatch() { kit::wkRemoveObjectLink(FLink); }
  // A copy would remove the same link a second time in its destructor.
  TObjectWatch(const TObjectWatch&) = delete;
  TObjectWatch& operator=(const TObjectWatch&) = delete;
  // A nil object was never watched and counts as alive.
  bool Alive() const { return !FLink || FLink->Ref; }

 private:
  kit::TwkObjectLink* FLink;
};

}  // namespace

// ---------------------------------------------------------------------------
// Mouse

void TwkCustomTabControlController::MouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  // The flag is good for one press only. It is read and cleared ahead of the early returns, so a
  // press that goes elsewhere also uses it up and a later press on the go button works normally.
  const bool goDialogJustClosed = FGoDialogJustClosed;
  FGoDialogJustClosed = false;
  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  // At design time the press goes on even with hidden tabs; at run time there is nothing to hit.
  if (!FIControl->IsDesignTime() && !viewInfo->IsTabsVisible()) return;
  FHitTest->Update(AShift, TPoint{X, Y});
  if (AButton != mbLeft) {
    // Only the middle button does anything here, and only on a tab at run time. Other buttons end
    // at the return below, so what follows deals with the left button alone.
    if (!FIControl->IsDesignTime() && viewInfo->Properties()->CloseTabWithMiddleClick && AButton == mbMiddle &&
        FHitTest->HitAtTab() && FHitTest->HitTab())
      viewInfo->Properties()->CloseTab(FHitTest->HitTab()->Index());
    return;
  }
  if (FHitTest->HitAtHeaderButton()) {
    auto* button = dynamic_cast<TwkPCCustomHeaderButtonViewInfo*>(FHitTest->HitObject());
    if (!button) return;
    auto* navigator = dynamic_cast<TwkPCNavigatorButtonViewInfo*>(button);
    // The press that closed the go dialog must not open it again.
    const bool closingPress = goDialogJustClosed && navigator && navigator->ButtonType() == nbGoDialog;
    // A disabled button is never recorded as pressed, so the release over it cannot count as a
    // click.
    if (closingPress || button->State() == nbsDisabled) return;
    viewInfo->SetPressedNavigatorButton(button);
    TwkPCNavigatorButton kind;
    // The kind is copied out first because the scroll may lay the control out again and replace
    // the button. From here on the arrow is known by its kind, not by the pointer.
    if (IsArrow(button, &kind)) {
      NavigatorArrowClick(kind);
      TwkPCNavigatorButton pressedKind;
      // Repeating starts only if an arrow of the same kind is still pressed after the scroll. When
      // that step reached the end of the row and the new arrow came up disabled, it is not pressed
      // again and no timer starts.
      if (IsArrow(viewInfo->PressedNavigatorButton(), &pressedKind) && pressedKind == kind) StartAutoRepeat();
    }
  } else if (FHitTest->HitAtTabButton()) {
    PressTabButton(dynamic_cast<TwkPCCustomTabButtonViewInfo*>(FHitTest->HitObject()));
  } else {
    MouseDownOnTab(viewInfo->VisibleIndexOfTabAt(X, Y), AShift);
  }
}

void TwkCustomTabControlController::MouseDownOnTab(Integer ATabVisibleIndex, TShiftState AShift) {
  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo->CanAccessTab(ATabVisibleIndex)) return;
  // Remembered until the release: MouseUpOnTab activates a tab only if it is this one, and
  // MouseMove uses it to press the tab again when the mouse returns.
  FMouseDownTabVisibleIndex = ATabVisibleIndex;
  viewInfo->TabMouseDown(ATabVisibleIndex, AShift);
}

void TwkCustomTabControlController::PressTabButton(TwkPCCustomTabButtonViewInfo* AButton) {
  // A failed cast or a disabled button clears the pressed button instead of leaving an earlier one
  // in place.
  ViewInfo()->SetPressedTabButton(AButton && AButton->State() != nbsDisabled ? AButton : nullptr);
}

void TwkCustomTabControlController::MouseMove(TShiftState AShift, Integer X, Integer Y) {
  // The hit test follows the mouse even when the rest is skipped, as it is while the go dialog
  // shows.
  FHitTest->Update(AShift, TPoint{X, Y});
  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (!viewInfo->IsTabsVisible() || FIsGoDialogShowing) return;
  const Integer under = viewInfo->VisibleIndexOfTabAt(X, Y);
  // With tab 2 pressed, moving onto tab 3 clears the pressed look by setting -1.
  // FMouseDownTabVisibleIndex stays 2, which is what lets the step below restore it.
  if (under != viewInfo->PressedTabVisibleIndex()) viewInfo->SetPressedTabVisibleIndex(-1);
  // Leaving a pressed tab and coming back presses it again.
  if (wkPCTabPressable(viewInfo->Painter()->PainterClass()) && under != -1 && under == FMouseDownTabVisibleIndex)
    viewInfo->SetPressedTabVisibleIndex(under);
  TwkPCCustomHeaderButtonViewInfo* hotBefore = viewInfo->HotTrackNavigatorButton();
  // The hot button is read before and after this call, so that entering a button can be told from
  // moving about inside it.
  viewInfo->UpdateHotTrackStates(AShift);
  TwkPCCustomHeaderButtonViewInfo* hot = viewInfo->HotTrackNavigatorButton();
  // Moving back onto a held arrow resumes scrolling at once.
  TwkPCNavigatorButton kind;
  // The timer stops itself once the held arrow is no longer in the pressed state. Without the
  // IsAutoRepeating test a move during repeating could add scroll steps of its own, and without
  // the hotBefore test every move over the arrow could scroll.
  if (!IsAutoRepeating() && hot != hotBefore && IsArrow(hot, &kind) && hot->State() == nbsPressed) {
    NavigatorArrowClick(kind);
    TwkPCNavigatorButton pressedKind;
    if (IsArrow(viewInfo->PressedNavigatorButton(), &pressedKind) && pressedKind == kind) StartAutoRepeat();
  }
  if (!FIControl->IsDesignTime()) UpdateHint();
}

void TwkCustomTabControlController::MouseUp(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  if (AButton != mbLeft || !viewInfo->IsTabsVisible() || FIsGoDialogShowing) return;
  // Stopped before the click is carried out, so that no tick scrolls the row while a handler runs.
  StopAutoRepeat();
  FHitTest->Update(AShift, TPoint{X, Y});
  TwkPCCustomButtonViewInfo* clicked = nullptr;
  // A button is clicked only if the release lands on the very object that was pressed. Pressing
  // one button and releasing over another leaves clicked null.
  if (FHitTest->HitAtHeaderButton() && FHitTest->HitObject() == viewInfo->PressedNavigatorButton())
    clicked = viewInfo->PressedNavigatorButton();
  else if (FHitTest->HitAtTabButton() && FHitTest->HitObject() == viewInfo->PressedTabButton())
    clicked = viewInfo->PressedTabButton();
  // Both pressed states are cleared before the click, since its handlers may leave no control to
  // clear them on. The button to click was saved above for that reason.
  viewInfo->SetPressedTabButton(nullptr);
  viewInfo->SetPressedNavigatorButton(nullptr);
  // A click's handlers (OnCanClose, OnChange, OnTabClick) may free the
  // control, and this controller with it.
  TObjectWatch control(FIControl->ControlInstance());
  if (clicked)
    clicked->PerformClick();
  else
    MouseUpOnTab(viewInfo->VisibleIndexOfTabAt(X, Y), AShift);
  // Also forgotten after a button click, so a stale index cannot match a later release.
  if (control.Alive()) FMouseDownTabVisibleIndex = -1;
}

void TwkCustomTabControlController::MouseUpOnTab(Integer ATabVisibleIndex, TShiftState AShift) {
  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  // Press and release must meet on the same tab: pressed on 2 and released on 3 does nothing.
  // Access is asked again because the tab's state may have changed in between.
  if (ATabVisibleIndex == -1 || ATabVisibleIndex != FMouseDownTabVisibleIndex ||
      !viewInfo->CanAccessTab(ATabVisibleIndex))
    return;
  if (wkPCTabPressable(viewInfo->Painter()->PainterClass()) && !FIControl->IsDesignTime())
    viewInfo->TabMouseUp(ATabVisibleIndex);
  ActivateTab(ATabVisibleIndex, AShift);
}

void TwkCustomTabControlController::MouseLeave() {
  if (!FIsGoDialogShowing) ViewInfo()->ResetHotTrack();
}

bool TwkCustomTabControlController::MouseWheelDown(TShiftState, const TPoint& AMousePos) {
  // AMousePos is in client coordinates. False reports the wheel as unhandled outside the tab row;
  // inside it the answer is true even when ScrollTabs finds nothing to scroll.
  if (!ViewInfo()->IsPointInTabRowBand(AMousePos)) return false;
  ScrollTabs(1);
  return true;
}

bool TwkCustomTabControlController::MouseWheelUp(TShiftState, const TPoint& AMousePos) {
  if (!ViewInfo()->IsPointInTabRowBand(AMousePos)) return false;
  ScrollTabs(-1);
  return true;
}

// ---------------------------------------------------------------------------
// Tabs

void TwkCustomTabControlController::ActivateTab(Integer ATabVisibleIndex, TShiftState AShift) {
  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  // Callers may pass an index they obtained earlier, so access is checked before the view info is
  // fetched.
  if (!viewInfo->CanAccessTab(ATabVisibleIndex)) return;
  TwkTabViewInfo* tab = viewInfo->TabsViewInfo()->ViewInfo(ATabVisibleIndex);
  // OnChanging and OnChange run inside the selection and may free the
  // control or the tab (and with it its view info).
  TObjectWatch control(FIControl->ControlInstance());
  // The tab is watched apart from the control, because a handler can delete just this tab while
  // the control lives on. In either case the tab pointer must not be used again.
  TObjectWatch tabAlive(tab->Tab());
  // The order is select, focus, click, with both watches tested between the steps. Ctrl is handed
  // to the selection, which is why keyboard callers pass an empty shift state.
  tab->TrySelect(AShift.Contains(ssCtrl));
  if (!control.Alive() || !tabAlive.Alive()) return;
  tab->TryFocus();
  if (!control.Alive() || !tabAlive.Alive()) return;
  tab->TryClick(AShift);
}

void TwkCustomTabControlController::TabClick(Integer ATabVisibleIndex, TShiftState AShift) {
  ViewInfo()->Properties()->FireTabClick(ATabVisibleIndex, AShift);
}

void TwkCustomTabControlController::CloseActiveTab() { ViewInfo()->Properties()->CloseActiveTab(); }

// ---------------------------------------------------------------------------
// Keyboard

bool TwkCustomTabControlController::KeyDown(Word& AKey, TShiftState AShift) {
  // Returns true when the key was used. AKey is left as it is; the control's KeyDown sets it to
  // zero.
  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  // Alt with the arrows is left to the menus.
  if (!viewInfo->IsTabsVisible() || AShift == TShiftState{ssAlt} || AShift == TShiftState{ssShift, ssAlt})
    return false;
  const Integer count = viewInfo->TabsViewInfo()->ViewInfoCount();
  // Turns a direction on screen into a step through the visible indexes. In a right-to-left row
  // Left moves by +1, in a left-to-right row by -1.
  const Integer reverse = viewInfo->IsRightToLeftAlignment() || viewInfo->IsBottomToTopAlignment() ? -1 : 1;
  // The starting point is the tracked tab, then the focused one. With neither, it lies just
  // outside the row: going forward from -1 the first candidate is 0, and going back from a count
  // of 5 it is 4.
  auto current = [&](Integer AStep) {
    if (viewInfo->TrackingTabVisibleIndex() != -1) return viewInfo->TrackingTabVisibleIndex();
    if (viewInfo->FocusedTabVisibleIndex() != -1) return viewInfo->FocusedTabVisibleIndex();
    return AStep > 0 ? Integer{-1} : count;
  };
  Integer target = -1;
  switch (AKey) {
    case VK_TAB: {
      // Plain Tab is not consumed, so it can still move the focus between controls.
      if (!AShift.Contains(ssCtrl)) return false;
      const Integer step = AShift.Contains(ssShift) ? -1 : 1;
      target = viewInfo->FindNextFocusableTab(current(step), step, true, true);
      break;
    }
    case VK_RETURN:
    case VK_SPACE:
      // Enter and Space confirm a tab reached by the arrows: the tracked one if there is one,
      // otherwise the focused one if it is not already the main tab. Failing both, target stays -1
      // and the key is passed on.
      if (viewInfo->TrackingTabVisibleIndex() != -1) {
        target = viewInfo->TrackingTabVisibleIndex();
      } else if (viewInfo->FocusedTabVisibleIndex() != viewInfo->MainTabVisibleIndex()) {
        target = viewInfo->FocusedTabVisibleIndex();
        viewInfo->SetFocusedTabVisibleIndex(-1);
      }
      break;
    case VK_HOME:
    case VK_END: {
      // Without tabs neither index 0 nor count - 1 names a view info to look at below.
      if (count == 0) break;
      // In a reversed row Home and End swap indexes. With 5 tabs Home gives 0 normally and 4 when
      // reversed, where End gives 0.
      const bool first = (AKey == VK_HOME) == (reverse > 0);
      target = first ? 0 : count - 1;
      // If the tab at that end cannot take the focus, the search goes inward from it: forward from
      // the first index, back from the last.
      if (!viewInfo->CanAccessTab(target) || !viewInfo->TabsViewInfo()->ViewInfo(target)->IsFocusable())
        target = viewInfo->FindNextFocusableTab(target, first ? 1 : -1, false, false);
      break;
    }
    case VK_LEFT:
    case VK_UP:
      target = viewInfo->FindNextFocusableTab(current(-reverse), -reverse, false, false);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      target = viewInfo->FindNextFocusableTab(current(reverse), reverse, false, false);
      break;
    default: return false;
  }
  // With no tab to go to, the key is reported as unused.
  if (target == -1) return false;
  const bool pressable = wkPCTabPressable(viewInfo->Painter()->PainterClass());
  const bool moveOnly = AKey != VK_TAB && AKey != VK_RETURN && AKey != VK_SPACE;
  // Arrows, Home and End may move without activating. Pressable styles move the tracking mark,
  // others move the focus if ActivateFocusedTab is off; Enter or Space activates later.
  if (moveOnly && (pressable || !viewInfo->Properties()->ActivateFocusedTab())) {
    if (pressable)
      viewInfo->SetTrackingTabVisibleIndex(target);
    else
      viewInfo->TabsViewInfo()->ViewInfo(target)->TryFocus();
    return true;
  }
  // The shift state is left empty on purpose: the Ctrl of Ctrl+Tab would otherwise reach TrySelect
  // as a Ctrl selection.
  ActivateTab(target, TShiftState{});
  return true;
}

bool TwkCustomTabControlController::DialogChar(Char ACharCode) {
  TwkTabsViewInfo* tabs = ViewInfo()->TabsViewInfo();
  // The first tab to take the character ends the search, so of two tabs sharing an accelerator the
  // lower visible index wins.
  for (Integer i = 0; i < tabs->ViewInfoCount(); ++i)
    if (tabs->ViewInfo(i)->HandleAccelerator(ACharCode)) return true;
  return false;
}

void TwkCustomTabControlController::FocusChanged() {
  // Focus can also change during destruction, when the view info must not be asked.
  if (FIControl->IsBeingDestroyed()) return;
  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  const Integer focused = viewInfo->FocusedTabVisibleIndex();
  if (focused != -1 && viewInfo->TabsViewInfo()->ViewInfo(focused)->ActuallyVisible())
    viewInfo->NotifyTabChanged(focused, tcFocused);
}

// ---------------------------------------------------------------------------
// Navigator arrows

void TwkCustomTabControlController::NavigatorArrowClick(TwkPCNavigatorButton AKind) {
  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  // If the row did not move there is no new layout to make, and the present buttons stay valid.
  if (!viewInfo->ScrollByNavigatorArrow(AKind)) return;
  // Must be read before the recalculation, which replaces the buttons.
  const bool wasPressed = viewInfo->PressedNavigatorButton() != nullptr;
  FIControl->RequestRecalculation();
  // The layout made the header buttons anew: the arrow of that kind is
  // pressed again, as it still is under the held button.
  if (wasPressed) {
    TwkPCNavigatorButtonViewInfo* arrow = viewInfo->GetNavigatorButtonInfoByType(AKind);
    if (arrow && arrow->State() != nbsDisabled) {
      viewInfo->SetHotTrackNavigatorButton(nullptr);
      viewInfo->SetPressedNavigatorButton(arrow);
    }
  }
  // The tabs moved under a mouse that may be standing still, so the hot states are worked out
  // again without waiting for a mouse move.
  viewInfo->UpdateHotTrackStates(CurrentShiftState());
}

void TwkCustomTabControlController::StartAutoRepeat() {
  if (!FTimer)
    FTimer.reset(kit::wkCreateTimer(kFirstRepeatDelay, true, [this](TObject* Sender) { AutoRepeatTimer(Sender); }));
  // Needed on every start, because the ticks leave the shorter interval behind. A held arrow
  // scrolls on the press, then after about 300 ms, then about every 150 ms.
  FTimer->SetInterval(kFirstRepeatDelay);
  FTimer->SetEnabled(true);
}

void TwkCustomTabControlController::StopAutoRepeat() {
  // The timer is switched off but not destroyed, as this is also called from within its own tick.
  if (FTimer) FTimer->SetEnabled(false);
}

bool TwkCustomTabControlController::IsAutoRepeating() const { return FTimer && FTimer->Enabled(); }

void TwkCustomTabControlController::AutoRepeatTimer(TObject*) {
  FTimer->SetInterval(kRepeatDelay);
  TwkPCNavigatorButton kind;
  // Fetched anew on each tick, since the previous tick may have replaced the buttons. If the arrow
  // is gone, disabled or no longer drawn as pressed, repeating ends; MouseMove can start it again.
  TwkPCCustomHeaderButtonViewInfo* pressed = ViewInfo()->PressedNavigatorButton();
  if (IsArrow(pressed, &kind) && pressed->State() == nbsPressed)
    NavigatorArrowClick(kind);
  else
    StopAutoRepeat();
}

void TwkCustomTabControlController::ScrollTabs(Integer ADelta) {
  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  // Rows in several lines, or without both arrows, do not scroll.
  if (viewInfo->Properties()->MultiLine() || !viewInfo->HasNavigatorButton(nbTopLeft) ||
      !viewInfo->HasNavigatorButton(nbBottomRight))
    return;
  // The sign gives the direction and the size the number of steps: -1 is one click on nbTopLeft.
  // Each step goes through NavigatorArrowClick and so gets its own layout.
  for (Integer i = 0; i < std::abs(ADelta); ++i) NavigatorArrowClick(ADelta >= 0 ? nbBottomRight : nbTopLeft);
}

// ---------------------------------------------------------------------------
// Go dialog

TwkPCCustomGoDialog* TwkCustomTabControlController::GoDialog() {
  // Made on first use and then kept. At design time the result is null, which ShowGoDialog has to
  // allow for.
  if (!FGoDialog && !FIControl->IsDesignTime()) {
    FGoDialog = MakeOwned<TwkPCGoDialog>(FIControl);
    FGoDialog->OnClick = [this](Integer AVisibleIndex) { GoDialogClick(AVisibleIndex); };
  }
  return FGoDialog.get();
}

void TwkCustomTabControlController::OpenGoDialog() {
  // Set before the popup opens: MouseMove, MouseUp and MouseLeave do nothing while it is on.
  FIsGoDialogShowing = true;
  ShowGoDialog();
}

void TwkCustomTabControlController::ShowGoDialog() {
  TwkPCCustomGoDialog* dialog = GoDialog();
  TwkPCNavigatorButtonViewInfo* button = ViewInfo()->GetNavigatorButtonInfoByType(nbGoDialog);
  if (!dialog || !button) {
    // Nothing to show: the state ends, the button keeps its look.
    FIsGoDialogShowing = false;
    return;
  }
  // The dialog state ends however the popup ends, a raising menu included,
  // or the control would ignore the mouse from then on.
  TScopeExit closed([this] { GoDialogClosed(-1); });
  // The dialog opens at the button's lower left corner, converted because Popup is given screen
  // coordinates.
  const TRect& r = button->Bounds();
  const TPoint corner = ClientToScreen(TPoint{r.Left, r.Bottom});
  dialog->Popup(corner.X, corner.Y);
}

void TwkCustomTabControlController::GoDialogClick(Integer ATabVisibleIndex) { GoDialogClosed(ATabVisibleIndex); }

void TwkCustomTabControlController::GoDialogClosed(Integer ATabVisibleIndex) {
  HWND window = GetWindowHandle();
  kit::TqmMessagesController* messages = kit::qmGlobalMessagesController();
  // A left press still waiting in the queue is taken as the one that closed the dialog, and
  // MouseDown will meet it next. The double-click message counts too, as Windows sends it in place
  // of the second of two quick presses.
  FGoDialogJustClosed = window && messages &&
                        (messages->IsMessageInQueue(window, WM_LBUTTONDOWN) ||
                         messages->IsMessageInQueue(window, WM_LBUTTONDBLCLK));
  FIsGoDialogShowing = false;
  TObjectWatch control(FIControl->ControlInstance());
  // -1 means that nothing was picked. The showing flag is already off here, so handlers run by the
  // activation find the mouse working again.
  if (ATabVisibleIndex != -1) ActivateTab(ATabVisibleIndex, TShiftState{});
  if (!control.Alive()) return;
  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  // MouseUp ignored releases while the dialog was showing, so the button that opened it is let go
  // here.
  viewInfo->SetPressedNavigatorButton(nullptr);
  viewInfo->SetPressedTabButton(nullptr);
  viewInfo->UpdateHotTrackStates(CurrentShiftState());
}

// ---------------------------------------------------------------------------
// The control's input, handed on to the controller once the control's own
// handling (and its handlers, which may free it) ran.

void TwkCustomTabControl::MouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  TObjectWatch alive(this);
  kit::TwkControl::MouseDown(AButton, AShift, X, Y);
  if (alive.Alive()) FController->MouseDown(AButton, AShift, X, Y);
}

void TwkCustomTabControl::MouseMove(TShiftState AShift, Integer X, Integer Y) {
  TObjectWatch alive(this);
  kit::TwkControl::MouseMove(AShift, X, Y);
  if (alive.Alive()) FController->MouseMove(AShift, X, Y);
}

void TwkCustomTabControl::MouseUp(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  TObjectWatch alive(this);
  kit::TwkControl::MouseUp(AButton, AShift, X, Y);
  if (alive.Alive()) FController->MouseUp(AButton, AShift, X, Y);
}

// OnMouseWheel first (the control has no content of its own to scroll);
// then the wheel scrolls the tab row.
bool TwkCustomTabControl::DoMouseWheel(TShiftState AShift, Integer AWheelDelta, TPoint AMousePos) {
  TObjectWatch alive(this);
  // True from the inherited handling means the wheel is used up, and the tab row stays put.
  if (kit::TwkControl::DoMouseWheel(AShift, AWheelDelta, AMousePos)) return true;
  // A freed control reports the wheel as handled, so the caller does not carry on with it.
  if (!alive.Alive()) return true;
  const TPoint p = FController->ScreenToClient(AMousePos);
  // Only the sign of the delta counts: -120 and -240 both scroll one step toward the end.
  return AWheelDelta < 0 ? FController->MouseWheelDown(AShift, p) : FController->MouseWheelUp(AShift, p);
}

void TwkCustomTabControl::KeyDown(Word& AKey, TShiftState AShift) {
  TObjectWatch alive(this);
  kit::TwkControl::KeyDown(AKey, AShift);
  // A key set to zero by the inherited handling or its handler is already used up. Zeroing it here
  // tells the caller the same.
  if (alive.Alive() && AKey != 0 && FController->KeyDown(AKey, AShift)) AKey = 0;
}

void TwkCustomTabControl::CMDialogKey(TMessage& Message) {
  const HWND focus = GetFocus();
  // The key is taken only if the focus is on the control or in a window inside it, so Ctrl+Tab
  // also works from a control on a page.
  const bool focusInside = Focused() || (HandleAllocated() && focus && IsChild(Handle(), focus));
  if (focusInside) {
    // A local copy, because KeyDown takes its key by reference; the message keeps its own value
    // for the inherited handling.
    Word key = static_cast<Word>(Message.WParam);
    if (FController->KeyDown(key, KeyDataToShiftState(Message.LParam))) {
      Message.Result = 1;
      return;
    }
  }
  kit::TwkControl::WndProc(Message);
}

void TwkCustomTabControl::CMDialogChar(TMessage& Message) {
  if (ProcessDialogChar(static_cast<Char>(Message.WParam))) {
    Message.Result = 1;
    return;
  }
  kit::TwkControl::WndProc(Message);
}

// CanFocus comes first, so a control that cannot take the focus leaves the accelerator to others.
bool TwkCustomTabControl::ProcessDialogChar(Char ACharCode) { return CanFocus() && FController->DialogChar(ACharCode); }

void TwkCustomTabControl::MouseLeave(TControl* AControl) {
  TObjectWatch alive(this);
  kit::TwkControl::MouseLeave(AControl);
  if (alive.Alive()) FController->MouseLeave();
}

void TwkCustomTabControl::FocusChanged() {
  TObjectWatch alive(this);
  kit::TwkControl::FocusChanged();
  if (alive.Alive()) FController->FocusChanged();
}

}  // namespace containers
