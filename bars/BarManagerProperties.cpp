// The bar manager's published settings and the rules their setters keep.
#include "bars/Bar.h"

namespace bars {

void TqmBarManager::OptionsChanged() {
  // The customization form, once it exists, refreshes its option page here.
  NotifyDesignerModified();
}

void TqmBarManager::SetAutoAlignBars(bool AValue) {
  if (FAutoAlignBars == AValue) return;
  FAutoAlignBars = AValue;
  // The pass the outermost EndUpdate runs, at once.
  BeginUpdate();
  EndUpdate(false);
}

void TqmBarManager::SetAutoDockColor(bool AValue) { FAutoDockColor = AValue; }

void TqmBarManager::SetButtonArrowWidth(Integer AValue) {
  if (AValue > 1) FButtonArrowWidth = AValue;
}

TColor TqmBarManager::DockColor() const {
  if (FAutoDockColor && Owner()) return Owner()->Color();
  return FDockColor;
}

void TqmBarManager::SetDockColor(TColor AValue) {
  if (FDockColor == AValue && !FAutoDockColor) return;
  FDockColor = AValue;
  FAutoDockColor = false;
}

void TqmBarManager::SetLargeButtonArrowWidth(Integer AValue) {
  if (AValue >= 2) FLargeButtonArrowWidth = AValue;
}

void TqmBarManager::SetMenuAnimations(TqmBarMenuAnimations AValue) {
  if (FMenuAnimations == AValue) return;
  FMenuAnimations = AValue;
  OptionsChanged();
}

void TqmBarManager::SetMenusShowRecentItemsFirst(bool AValue) {
  if (FMenusShowRecentItemsFirst == AValue) return;
  FMenusShowRecentItemsFirst = AValue;
  OptionsChanged();
}

void TqmBarManager::SetMostRecentItemsPercents(uint8_t AValue) {
  FMostRecentItemsPercents = AValue > 100 ? 100 : AValue;
  // The fewest uses that count for something at this share: none at 100.
  FMostRecentlyUsedUseCount = 0;
  if (FMostRecentItemsPercents < 100) {
    Integer i = 1;
    while (i * (100 - FMostRecentItemsPercents) / 100 <= 0) ++i;
    FMostRecentlyUsedUseCount = i;
  }
}

void TqmBarManager::SetRegistryPath(const String& AValue) {
  FRegistryPath = AValue;
  if (FRegistryPath.empty()) return;
  if (FRegistryPath.front() != u'\\') FRegistryPath.insert(FRegistryPath.begin(), u'\\');
  if (FRegistryPath.back() != u'\\') FRegistryPath.push_back(u'\\');
}

void TqmBarManager::SetShowFullMenusAfterDelay(bool AValue) {
  if (FShowFullMenusAfterDelay == AValue) return;
  FShowFullMenusAfterDelay = AValue;
  OptionsChanged();
}

void TqmBarManager::SetShowHint(bool AValue) {
  if (FShowHint == AValue) return;
  FShowHint = AValue;
  OptionsChanged();
}

void TqmBarManager::SetShowShortCutInHint(bool AValue) {
  if (FShowShortCutInHint == AValue) return;
  FShowShortCutInHint = AValue;
  OptionsChanged();
}

void TqmBarManager::SetWaitForDockingTime(Integer AValue) {
  if (AValue >= 0) FWaitForDockingTime = AValue;
}

}  // namespace bars
