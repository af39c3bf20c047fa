// Which tab and which button is main, focused, hot, pressed or tracked, as
// the control view info keeps them, what lies under a point, and which
// navigator buttons can be used.
#include "containers/PC.h"
#include "containers/internal/PC.h"
#include "platform/win/WinUser.h"

namespace containers {

namespace {

// A button's state once it is no longer pressed: hot while it stays the hot
// button and hot tracking is on.
template <class TButton>
void ReleaseButton(TButton* AButton, TButton* AHot, bool AHotTrackEnabled) {
  // AHot is only compared, so null is fine. A button released under the mouse turns hot, and one
  // released after the mouse has left it turns normal.
  if (AButton) AButton->SetState(AHotTrackEnabled && AButton == AHot ? nbsHotTrack : nbsNormal);
}

// Picks the look of the button that has just become hot. Pressed wins over hot, so dragging off a
// held button and back onto it shows it pressed again.
template <class TButton>
void HotTrackButton(TButton* AButton, TButton* APressed, bool AHotTrackEnabled) {
  if (!AButton) return;
  if (AButton == APressed)
    AButton->SetState(nbsPressed);
  else
    AButton->SetState(AHotTrackEnabled ? nbsHotTrack : nbsNormal);
}

}  // namespace

// With ActivateFocusedTab on, FocusedTabVisibleIndex reports the main tab whatever was stored, so
// the new button could not hold a focus of its own.
bool TwkPCNewButtonViewInfo::IsFocusable() { return ActuallyEnabled() && !Properties()->ActivateFocusedTab(); }

// The painter can force hot tracking even when the property is off.
bool TwkCustomTabControlViewInfo::IsHotTrackEnabled() const {
  return Properties()->HotTrack() || Painter()->IsHotTrackForced();
}

// A new hot button is set to a state at once, while the tab it sits on is kept apart in
// FHotTrackTabVisibleIndex.
void TwkCustomTabControlViewInfo::SetHotTrackTabButton(TwkPCCustomTabButtonViewInfo* AButton) {
  if (FHotTrackTabButton == AButton) return;
  // The old hot button goes to normal even if it is still held down. FPressedTabButton keeps
  // pointing at it, which is how HotTrackButton can restore the pressed look later.
  if (FHotTrackTabButton) FHotTrackTabButton->SetState(nbsNormal);
  FHotTrackTabButton = AButton;
  HotTrackButton(AButton, FPressedTabButton, IsHotTrackEnabled());
}

void TwkCustomTabControlViewInfo::SetHotTrackNavigatorButton(TwkPCCustomHeaderButtonViewInfo* AButton) {
  if (FHotTrackNavigatorButton == AButton) return;
  if (FHotTrackNavigatorButton) FHotTrackNavigatorButton->SetState(nbsNormal);
  FHotTrackNavigatorButton = AButton;
  HotTrackButton(AButton, FPressedNavigatorButton, IsHotTrackEnabled());
}

// The old button is released before the field changes and is compared with the hot button. Passing
// null is the way to end a press.
void TwkCustomTabControlViewInfo::SetPressedTabButton(TwkPCCustomTabButtonViewInfo* AButton) {
  if (FPressedTabButton == AButton) return;
  ReleaseButton(FPressedTabButton, FHotTrackTabButton, IsHotTrackEnabled());
  FPressedTabButton = AButton;
  if (AButton) AButton->SetState(nbsPressed);
}

void TwkCustomTabControlViewInfo::SetPressedNavigatorButton(TwkPCCustomHeaderButtonViewInfo* AButton) {
  if (FPressedNavigatorButton == AButton) return;
  ReleaseButton(FPressedNavigatorButton, FHotTrackNavigatorButton, IsHotTrackEnabled());
  FPressedNavigatorButton = AButton;
  if (AButton) AButton->SetState(nbsPressed);
}

// -1 stands for no pressed tab. The old tab is notified before the field changes and the new one
// after, so in both calls IsPressed is true for the tab being notified.
void TwkCustomTabControlViewInfo::SetPressedTabVisibleIndex(Integer Value) {
  if (FPressedTabVisibleIndex == Value) return;
  if (FPressedTabVisibleIndex != -1) NotifyTabChanged(FPressedTabVisibleIndex, tcPressed);
  FPressedTabVisibleIndex = Value;
  if (Value != -1) NotifyTabChanged(Value, tcPressed);
}

// Changing the main tab also drops tracking and any separate focus. With main 2 and focus 4, a
// change to 5 notifies tab 4 (tcFocused), then 2 and 5 (tcMainTab), and focus then reads as 5.
void TwkCustomTabControlViewInfo::SetMainTabVisibleIndex(Integer Value) {
  if (FMainTabVisibleIndex == Value) return;
  SetTrackingTabVisibleIndex(-1);
  // Must run while the old main index is still in place: the focus setter works out the old focus
  // from it, and with no separate focus that is the old main tab.
  SetFocusedTabVisibleIndex(-1);
  // The old index may be -1 or may lie past the end of a list that has since shrunk, so it is
  // checked before the painter hears of it.
  if (IsValidVisibleIndex(FMainTabVisibleIndex)) NotifyTabChanged(FMainTabVisibleIndex, tcMainTab);
  FMainTabVisibleIndex = Value;
  if (Value != -1) NotifyTabChanged(Value, tcMainTab);
  // The close button wants a main tab.
  UpdateNavigatorButtonStates();
}

// Focus falls back on the main tab when none was set apart from it, or when focusing a tab
// activates it. The result is -1 only if the index it falls back on, or the stored one, is -1.
Integer TwkCustomTabControlViewInfo::FocusedTabVisibleIndex() const {
  if (FFocusedTabVisibleIndex == -1 || Properties()->ActivateFocusedTab()) return FMainTabVisibleIndex;
  return FFocusedTabVisibleIndex;
}

void TwkCustomTabControlViewInfo::SetFocusedTabVisibleIndex(Integer Value) {
  // Compared by the effective focus, not the raw field: asking for the main tab while focus
  // already falls back on it does nothing.
  const Integer old = FocusedTabVisibleIndex();
  if (old == Value) return;
  if (IsValidVisibleIndex(old)) NotifyTabChanged(old, tcFocused);
  FFocusedTabVisibleIndex = Value;
  if (!IsValidVisibleIndex(Value)) return;
  // A tab that is cut off or scrolled out is brought into view instead of being notified.
  if (IsTabFullyVisible(Value))
    NotifyTabChanged(Value, tcFocused);
  else
    EnsureTabVisible(Value);
}

// Works like the focus setter but compares the raw field, since tracking has no fallback. -1 ends
// tracking.
void TwkCustomTabControlViewInfo::SetTrackingTabVisibleIndex(Integer Value) {
  if (FTrackingTabVisibleIndex == Value) return;
  if (IsValidVisibleIndex(FTrackingTabVisibleIndex)) NotifyTabChanged(FTrackingTabVisibleIndex, tcTracking);
  FTrackingTabVisibleIndex = Value;
  if (!IsValidVisibleIndex(Value)) return;
  if (IsTabFullyVisible(Value))
    NotifyTabChanged(Value, tcTracking);
  else
    EnsureTabVisible(Value);
}

// Buttons may show only on the hot tab, so both tabs make theirs anew.
void TwkCustomTabControlViewInfo::SetHotTrackTabVisibleIndex(Integer Value) {
  if (FHotTrackTabVisibleIndex == Value) return;
  const Integer old = FHotTrackTabVisibleIndex;
  // Stored before the loop, because CreateButtonInfos asks each tab whether it is hot to decide on
  // its buttons.
  FHotTrackTabVisibleIndex = Value;
  for (Integer index : {old, Value}) {
    if (!IsValidVisibleIndex(index)) continue;
    Tab(index)->CreateButtonInfos();
    // Must follow the new buttons: they have no bounds yet, and the room left for the caption
    // depends on them.
    Tab(index)->CalculateParts();
    NotifyTabChanged(index, tcHotTrack);
  }
}

// Writes the fields directly and sends no notification, since the tab named by the index is
// already being destroyed when TabDestroyed calls this.
void TwkCustomTabControlViewInfo::ForgetTab(Integer AVisibleIndex) {
  if (AVisibleIndex == -1) return;
  for (Integer* index : {&FMainTabVisibleIndex, &FTrackingTabVisibleIndex, &FFocusedTabVisibleIndex,
                         &FHotTrackTabVisibleIndex, &FPressedTabVisibleIndex})
    if (*index == AVisibleIndex) *index = -1;
}

// Where the painter's tabs can be pressed, mouse down only marks the tab as pressed and selects
// nothing here. Otherwise, and at design time, the tab is selected at once, with Ctrl passed on
// for multiple selection.
void TwkCustomTabControlViewInfo::TabMouseDown(Integer AVisibleIndex, TShiftState AShift) {
  if (!IsValidVisibleIndex(AVisibleIndex)) return;
  if (Tab(AVisibleIndex)->IsPressable() && !IsDesigning())
    SetPressedTabVisibleIndex(AVisibleIndex);
  else
    Tab(AVisibleIndex)->TrySelect(AShift.Contains(ssCtrl));
}

// Ends the press only when the button comes up over the pressed tab itself. Selection is not made
// here.
void TwkCustomTabControlViewInfo::TabMouseUp(Integer AVisibleIndex) {
  if (IsValidVisibleIndex(AVisibleIndex) && Tab(AVisibleIndex)->IsPressable() &&
      FPressedTabVisibleIndex == AVisibleIndex)
    SetPressedTabVisibleIndex(-1);
}

// VisibleRect is the full rectangle clipped to the tab area, so any clipping makes the two differ.
// The index must be valid.
bool TwkCustomTabControlViewInfo::IsTabFullyVisible(Integer AVisibleIndex) const {
  return Tab(AVisibleIndex)->FullRect() == Tab(AVisibleIndex)->VisibleRect();
}

// ---------------------------------------------------------------------------
// Point queries and the hit test

Integer TwkCustomTabControlViewInfo::VisibleIndexOfTabAt(Integer X, Integer Y) const {
  // Leaves before the visible range is asked for, as there is no tab to give one.
  if (TabCount() == 0) return -1;
  Integer first = 0, last = 0;
  InitializeVisibleTabRange(first, last);
  for (Integer i = first; i <= last; ++i) {
    const TRect r = Tab(i)->VisibleRect();
    // Right and bottom edges are outside, so neighbours do not share a pixel column. The painter
    // then decides on the tab's real shape, and where shapes overlap the lowest index wins.
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom && Painter()->IsPointInTab(i, X, Y)) return i;
  }
  return -1;
}

Integer TwkCustomTabControlViewInfo::IndexOfTabAt(Integer X, Integer Y) const {
  // Visible indexes skip hidden tabs, so they differ from Index: with the second of three tabs
  // hidden, visible index 1 is the tab whose Index is 2.
  const Integer i = VisibleIndexOfTabAt(X, Y);
  return i == -1 ? -1 : Tab(i)->Index();
}

bool TwkCustomTabControlViewInfo::IsActiveTabAt(Integer X, Integer Y) const {
  const Integer i = IndexOfTabAt(X, Y);
  // The -1 test is needed because TabIndex can be -1 too. Without it, empty space would count as
  // the active tab when none is selected.
  return i != -1 && i == TabIndex();
}

// Tests only the axis across the row, so a point beside the last tab still counts. Several rows
// form no single band, hence the refusal for MultiLine.
bool TwkCustomTabControlViewInfo::IsPointInTabRowBand(const TPoint& P) const {
  if (Properties()->MultiLine() || !IsValidVisibleIndex(FFirstTabVisibleIndex)) return false;
  const TRect r = Tab(FFirstTabVisibleIndex)->FullRect();
  return IsVerticalPosition() ? P.X >= r.Left && P.X < r.Right : P.Y >= r.Top && P.Y < r.Bottom;
}

// With 10 tabs and 3 to 7 in view, tab 3 gives -1, tab 7 gives 1 and tab 5 gives false. ADirection
// can be set even when the result is false, because the zone is checked last, so callers must go
// by the result.
bool TwkCustomTabControlViewInfo::GetScrollDirectionAt(const TPoint& P, Integer& ADirection) const {
  const Integer i = VisibleIndexOfTabAt(P.X, P.Y);
  ADirection = 0;
  if (i == -1) return false;
  // When one tab is both first and last in view, scrolling back is tried first.
  if (i == FFirstTabVisibleIndex && FFirstTabVisibleIndex > 0)
    ADirection = -1;
  else if (i == FLastTabVisibleIndex && (i < TabCount() - 1 || !FIsLastTabFullyVisible))
    ADirection = 1;
  if (ADirection == 0) return false;
  const TRect zone = Tab(i)->GetScrollZoneRect();
  return P.X >= zone.Left && P.X < zone.Right && P.Y >= zone.Top && P.Y < zone.Bottom;
}

void TwkCustomTabControlViewInfo::CalculateHitTest(TwkCustomTabControlHitTest* AHitTest) {
  // Navigator buttons are asked before the tabs, so a button wins over a tab beneath it.
  for (Integer i = 0; i < NavigatorButtonCount(); ++i)
    if (GetNavigatorButtonInfos(i)->CheckHitTest(AHitTest)) return;
  FTabsViewInfo->HitTestTabs(AHitTest);
}

void TwkCustomTabControlViewInfo::UpdateHotTrackStates(TShiftState AShift) {
  TwkCustomTabControlController* controller = FIControl->ControlController();
  // While the go dialog shows, the hot states stay as they are.
  if (!controller || controller->IsGoDialogShowing()) return;
  const TPoint p = controller->GetMouseCursorClientPos();
  TwkCustomTabControlHitTest* hitTest = controller->HitTest();
  hitTest->Update(AShift, p);
  Integer hotTab = -1;
  TwkPCCustomHeaderButtonViewInfo* hotButton = nullptr;
  // A disabled control or a running drag leaves both locals empty, which clears the hot tab and
  // the hot navigator button below.
  if (IsEnabled() && FIControl->ControlDragAndDropState() == kit::ddsNone) {
    auto* header = hitTest->HitAtHeaderButton() ? dynamic_cast<TwkPCCustomHeaderButtonViewInfo*>(hitTest->HitObject())
                                                : nullptr;
    // A header button becomes the hot one even with hot tracking off; the setter then keeps its
    // look normal. The tab below is looked up only with hot tracking on.
    if (header && header->State() != nbsDisabled && header->CanHotTrack()) {
      hotButton = header;
    } else if (IsHotTrackEnabled()) {
      hotTab = VisibleIndexOfTabAt(p.X, p.Y);
      if (hotTab != -1 && !Tab(hotTab)->Enabled()) hotTab = -1;
    }
  }
  const Integer oldHotTab = FHotTrackTabVisibleIndex;
  // Goes before the tab button is set, as it replaces the buttons of the old and new hot tabs and
  // the hit test may still name one of them.
  SetHotTrackTabVisibleIndex(hotTab);
  SetHotTrackNavigatorButton(hotButton);
  // The hot tab's buttons may have come or gone.
  if (oldHotTab != hotTab) hitTest->Update(AShift, p);
  SetHotTrackTabButton(hitTest->HitAtTabButton() ? dynamic_cast<TwkPCCustomTabButtonViewInfo*>(hitTest->HitObject())
                                                 : nullptr);
}

// The hit test and the hint keep plain pointers to elements, so both must let go before the
// element is freed.
void TwkCustomTabControlViewInfo::NotifyElementDestroying(TwkPCCustomElementViewInfo* AElement) {
  TwkCustomTabControlController* controller = FIControl->ControlController();
  if (!controller) return;
  if (controller->HitTest()->HitObject() == AElement) controller->HitTest()->Clear();
  if (controller->HintObject() == AElement) controller->ForgetHintObject();
}

void TwkCustomTabControlViewInfo::NotifyTabDestroying(TwkTabViewInfo* ATab) {
  TwkCustomTabControlController* controller = FIControl->ControlController();
  // The hit tab is kept apart from the hit object: over a tab's button the two can differ, so
  // checking the object alone would leave a pointer to the tab.
  if (controller && controller->HitTest()->HitTab() == ATab) controller->HitTest()->Clear();
  NotifyElementDestroying(ATab);
}

// ---------------------------------------------------------------------------
// Navigator buttons

bool TwkCustomTabControlViewInfo::IsNavigatorButtonEnabled(TwkPCNavigatorButton AKind) const {
  // In a reversed row the top-left button moves forward, so the test goes by direction and not by
  // button name.
  const TwkPCNavigatorButton forward = IsReversedAlongRow() ? nbTopLeft : nbBottomRight;
  const TwkPCNavigatorButton backward = forward == nbTopLeft ? nbBottomRight : nbTopLeft;
  if (AKind == forward)
    return !(FLastTabVisibleIndex >= TabCount() - 1 &&
             (FIsLastTabFullyVisible || FLastTabVisibleIndex == FFirstTabVisibleIndex));
  if (AKind == backward) return FFirstTabVisibleIndex > 0;
  if (AKind == nbClose) return FMainTabVisibleIndex != -1;
  return true;
}

void TwkCustomTabControlViewInfo::UpdateNavigatorButtonStates() {
  for (Integer i = 0; i < NavigatorButtonCount(); ++i) {
    TwkPCCustomHeaderButtonViewInfo* button = GetNavigatorButtonInfos(i);
    // Other header buttons are passed over first; the cast below depends on it.
    if (!button->IsNavigatorButton()) continue;
    const TwkPCNavigatorButton kind = static_cast<TwkPCNavigatorButtonViewInfo*>(button)->ButtonType();
    if (kind == nbGoDialog) continue;
    const TwkPCNavigatorButtonState state = button->State();
    // A button only moves into or out of disabled here; hot and pressed states of a usable button
    // are kept.
    TwkPCNavigatorButtonState next = state;
    if (!IsNavigatorButtonEnabled(kind))
      next = nbsDisabled;
    else if (state == nbsDisabled)
      next = nbsNormal;
    if (next == state) continue;
    if (next == nbsDisabled) {
      // Cleared directly instead of through the setters, which would set a normal or hot state
      // just before the disabled one.
      if (FHotTrackNavigatorButton == button) FHotTrackNavigatorButton = nullptr;
      if (FPressedNavigatorButton == button) FPressedNavigatorButton = nullptr;
    }
    button->SetState(next);
  }
}

void TwkCustomTabControlViewInfo::ResetHotTrack() {
  SetHotTrackTabVisibleIndex(-1);
  SetHotTrackTabButton(nullptr);
  SetHotTrackNavigatorButton(nullptr);
}

// Steps from AStart by AStep and gives -1 when no tab qualifies. AStart itself can be the answer
// after a full round, if it qualifies.
Integer TwkCustomTabControlViewInfo::FindNextFocusableTab(Integer AStart, Integer AStep, bool AWrap,
                                                          bool ANeedActivatable) const {
  const Integer count = FTabsViewInfo->ViewInfoCount();
  if (count < 2) return -1;
  auto focusable = [&](Integer i) {
    TwkTabViewInfo* tab = FTabsViewInfo->ViewInfo(i);
    return (tab->ActuallyEnabled() || Properties()->AllowDisabledTabAccess()) && tab->IsFocusable() &&
           (!ANeedActivatable || tab->IsActivatable());
  };
  // At most one round: a start outside the tabs never comes back.
  Integer i = AStart;
  for (Integer n = 0; n < count; ++n) {
    i += AStep;
    if (i < 0 || i >= count) {
      if (!AWrap) break;
      // The remainder of a negative number is negative in C++, so count is added before the second
      // one. With 5 tabs, -1 becomes 4 and 5 becomes 0.
      i = (i % count + count) % count;
    }
    if (focusable(i) || i == AStart) break;
  }
  // Checked again because the loop also ends on running off the end, on returning to AStart or on
  // using up its steps.
  return IsValidVisibleIndex(i) && focusable(i) ? i : -1;
}

void TwkCustomTabControlViewInfo::NotifyTabChanged(Integer AVisibleIndex, TwkPCTabChange AKind) {
  Painter()->TabStateChanged(AVisibleIndex, AKind);
}

kit::TwkCanvas* TwkCustomTabControlViewInfo::Canvas() const {
  // Without a canvas of the control, the screen's stands in so that text can still be measured.
  kit::TwkCanvas* canvas = FIControl->ControlCanvas();
  return canvas ? canvas : kit::wkGlobalScreenCanvas();
}

}  // namespace containers

namespace containers_detail {

// GetKeyState sets the high bit of its signed result while a key is down, hence the test for a
// negative value. VK_MENU is the Alt key.
TShiftState KeyboardShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

}  // namespace containers_detail
