// Which tab and which button is hot, pressed or may take the focus, as the
// control view info keeps them.
#include "containers/PC.h"

namespace containers {

namespace {

// A button's state once it is no longer pressed: hot while it stays the hot
// button and hot tracking is on.
template <class TButton>
void ReleaseButton(TButton* AButton, TButton* AHot, bool AHotTrackEnabled) {
  if (AButton) AButton->SetState(AHotTrackEnabled && AButton == AHot ? nbsHotTrack : nbsNormal);
}

template <class TButton>
void HotTrackButton(TButton* AButton, TButton* APressed, bool AHotTrackEnabled) {
  if (!AButton) return;
  if (AButton == APressed)
    AButton->SetState(nbsPressed);
  else
    AButton->SetState(AHotTrackEnabled ? nbsHotTrack : nbsNormal);
}

}  // namespace

bool TwkPCNewButtonViewInfo::IsFocusable() { return ActuallyEnabled() && !Properties()->ActivateFocusedTab(); }

bool TwkCustomTabControlViewInfo::IsHotTrackEnabled() const {
  return Properties()->HotTrack() || Painter()->IsHotTrackForced();
}

void TwkCustomTabControlViewInfo::SetHotTrackTabButton(TwkPCCustomTabButtonViewInfo* AButton) {
  if (FHotTrackTabButton == AButton) return;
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

void TwkCustomTabControlViewInfo::SetPressedTabVisibleIndex(Integer Value) {
  if (FPressedTabVisibleIndex == Value) return;
  if (FPressedTabVisibleIndex != -1) NotifyTabChanged(FPressedTabVisibleIndex, tcPressed);
  FPressedTabVisibleIndex = Value;
  if (Value != -1) NotifyTabChanged(Value, tcPressed);
}

void TwkCustomTabControlViewInfo::ResetHotTrack() {
  SetHotTrackTabVisibleIndex(-1);
  SetHotTrackTabButton(nullptr);
  SetHotTrackNavigatorButton(nullptr);
}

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
      i = (i % count + count) % count;
    }
    if (focusable(i) || i == AStart) break;
  }
  return IsValidVisibleIndex(i) && focusable(i) ? i : -1;
}

void TwkCustomTabControlViewInfo::NotifyTabChanged(Integer AVisibleIndex, TwkPCTabChange AKind) {
  Painter()->TabStateChanged(AVisibleIndex, AKind);
}

}  // namespace containers
