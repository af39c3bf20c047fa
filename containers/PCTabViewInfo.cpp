// What a tab answers through its view info, the tab view infos, their list
// and the buttons drawn on tabs.
#include <algorithm>

#include "containers/PC.h"
#include "containers/PCStrings.h"
#include "containers/internal/PC.h"
#include "platform/rtl/Format.h"

namespace containers {

TwkTabViewInfo* TwkTab::ViewInfo() const { return FViewInfo; }

TRect TwkTab::FullRect() const { return TRect{}; }
bool TwkTab::HotTrack() const { return FViewInfo && FViewInfo->IsHotTrack(); }
bool TwkTab::IsMainTab() const { return false; }
bool TwkTab::Pressed() const { return false; }
bool TwkTab::Tracking() const { return false; }
Integer TwkTab::VisibleIndex() const { return FViewInfo ? FViewInfo->VisibleIndex() : -1; }
TRect TwkTab::VisibleRect() const { return TRect{}; }
bool TwkTab::RealVisible() const {
  const TRect r = VisibleRect();
  return r.Right > r.Left && r.Bottom > r.Top;
}
Integer TwkTab::VisibleRow() const { return -1; }

TClass TwkPCNewButton::GetViewInfoClass() const { return TwkPCNewButtonViewInfo::StaticClass(); }
TClass TwkTabs::GetTabsViewInfoClass() const { return TwkTabsViewInfo::StaticClass(); }

TwkTab* TwkTabs::GetVisibleTab(Integer ATabVisibleIndex) const {
  if (!FViewInfos || ATabVisibleIndex < 0 || ATabVisibleIndex >= FViewInfos->ViewInfoCount()) return nullptr;
  return FViewInfos->ViewInfo(ATabVisibleIndex)->Tab();
}

Integer TwkTabs::VisibleTabsCount() const { return FViewInfos ? FViewInfos->ViewInfoCount() : 0; }

void TwkCustomTabControlProperties::GetDefaultTabHint(TwkTab* ATab, bool& ACanShow, String& AHint) {
  AHint = ATab->Caption();
  ACanShow = false;
}

// ---------------------------------------------------------------------------
// Tab buttons

TwkPCCustomTabButtonViewInfo::~TwkPCCustomTabButtonViewInfo() { GetControlViewInfo()->NotifyButtonDestroying(this); }

// Parts of a tab are laid out in control coordinates until a painter paints
// tabs natively.
TRect TwkPCCustomTabButtonViewInfo::GetAbsoluteBounds() const { return Bounds(); }

TwkCustomTabControlViewInfo* TwkPCCustomTabButtonViewInfo::GetControlViewInfo() const {
  return FTabViewInfo->GetControlViewInfo();
}

TwkPCNavigatorButtonState TwkPCCustomTabButtonViewInfo::GetState() const {
  return GetControlViewInfo()->CanAccessTab(FTabViewInfo->VisibleIndex()) ? TwkPCCustomButtonViewInfo::GetState()
                                                                          : nbsDisabled;
}

TwkPCNavigatorButtonState TwkPCTabButtonViewInfo::GetState() const {
  return FButton->Enabled() ? TwkPCCustomTabButtonViewInfo::GetState() : nbsDisabled;
}

Integer TwkPCTabButtonViewInfo::GetWidth() const {
  TwkCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  TwkPCImageList* images = viewInfo->Properties()->CustomButtons()->TabImageList();
  if (images->IsImagesAssigned()) {
    TRect margins{};
    viewInfo->Painter()->GetTabButtonContentMargins(margins);
    return margins.Left + images->BaseImageSize().cx + margins.Right;
  }
  TSize size{};
  viewInfo->Painter()->GetTabButtonSize(size);
  return size.cx;
}

void TwkPCTabCloseButtonViewInfo::ExecuteClick() {
  GetControlViewInfo()->Properties()->TabCloseButtonClick(TabViewInfo()->Index());
}

Integer TwkPCTabCloseButtonViewInfo::GetWidth() const {
  TwkCustomTabControlViewInfo* viewInfo = GetControlViewInfo();
  TSize size{};
  viewInfo->Painter()->GetTabButtonSize(size);
  // A taller button keeps its proportions.
  return size.cy >= viewInfo->TabButtonHeight() ? size.cx : MulDiv(size.cx, viewInfo->TabButtonHeight(), size.cy);
}

TwkPCTabCloseButtonViewInfo* TwkPCButtonViewInfos::GetCloseButtonInfo() const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->GetHitTestCode() == wkPCTabCloseButtonHitCode) return static_cast<TwkPCTabCloseButtonViewInfo*>(Items(i));
  return nullptr;
}

// ---------------------------------------------------------------------------
// TwkTabViewInfo

TwkTabViewInfo::TwkTabViewInfo(TwkTab* ATab, TwkTabsViewInfo* ATabsViewInfo)
    : FButtonInfos(std::make_unique<TwkPCButtonViewInfos>(this)), FTab(ATab), FTabsViewInfo(ATabsViewInfo) {
  FTab->FViewInfo = this;
  FTab->DestroyHandlers().Add(kit::TwkEventHandler(this, &TwkTabViewInfo::TabDestroyed));
}

TwkTabViewInfo::~TwkTabViewInfo() {
  if (FTab) {
    FTab->DestroyHandlers().Remove(kit::TwkEventHandler(this, &TwkTabViewInfo::TabDestroyed));
    FTab->FViewInfo = nullptr;
  }
  FButtonInfos->Clear();
}

TwkCustomTabControlViewInfo* TwkTabViewInfo::GetControlViewInfo() const { return FTabsViewInfo->ControlViewInfo(); }

TwkCustomTabControlProperties* TwkTabViewInfo::Properties() const { return GetControlViewInfo()->Properties(); }

String TwkTabViewInfo::GetHint() {
  String hint;
  if (FTab) Properties()->GetTabHint(FTab, hint);
  return hint;
}

bool TwkTabViewInfo::ActuallyEnabled() const { return GetControlViewInfo()->IControl()->ControlEnabled() && Enabled(); }

bool TwkTabViewInfo::IsActive() const { return FTab && !IsNewTabButton() && Index() == Properties()->TabIndex(); }

bool TwkTabViewInfo::IsHotTrack() const { return GetControlViewInfo()->HotTrackTabVisibleIndex() == FVisibleIndex; }

bool TwkTabViewInfo::IsButtonShownByMode(TwkPCButtonMode AMode) const {
  switch (AMode) {
    case cbmNone: return false;
    case cbmEveryTab: return true;
    case cbmActiveTab: return IsActive();
    case cbmActiveAndHoverTabs: return IsActive() || IsHotTrack();
  }
  return false;
}

bool TwkTabViewInfo::HasButton(TwkPCButton* AButton) {
  return AButton->CanShow(Index()) && IsButtonShownByMode(Properties()->CustomButtons()->Mode());
}

bool TwkTabViewInfo::HasCloseButton() {
  return FTab && Properties()->IsTabCloseButtonAllowed(FTab) && IsButtonShownByMode(Properties()->CloseButtonMode());
}

void TwkTabViewInfo::CreateButtonInfos() {
  FButtonInfos->Clear();
  if (HasCloseButton()) FButtonInfos->Add(NewObject<TwkPCTabCloseButtonViewInfo>(this));
  TwkPCButtons* buttons = Properties()->CustomButtons()->Buttons();
  for (Integer i = 0; i < buttons->Count(); ++i) {
    TwkPCButton* button = buttons->Items(i);
    if (button->Visible() && button->Position() != pcbpHeader && HasButton(button))
      FButtonInfos->Add(NewObject<TwkPCTabButtonViewInfo>(this, button));
  }
}

// The tab goes: the list frees this view info at once, so nothing keeps
// pointing at the tab.
void TwkTabViewInfo::TabDestroyed(TObject*, const void*) {
  FTab->FViewInfo = nullptr;
  FTab = nullptr;
  TwkCustomTabControlViewInfo* control = GetControlViewInfo();
  if (control->HotTrackTabVisibleIndex() == FVisibleIndex) control->SetHotTrackTabVisibleIndex(-1);
  FTabsViewInfo->RemoveViewInfo(this);
}

// ---------------------------------------------------------------------------
// TwkTabsViewInfo

TwkTabsViewInfo::TwkTabsViewInfo(TwkTabs* ATabs, TwkCustomTabControlViewInfo* AControlViewInfo)
    : FControlViewInfo(AControlViewInfo), FTabs(ATabs) {
  FTabs->FViewInfos = this;
  BuildViewInfos();
  FTabs->ChangedHandlers().Add(kit::TwkEventHandler(this, &TwkTabsViewInfo::TabListChanged));
  FTabs->DestroyHandlers().Add(kit::TwkEventHandler(this, &TwkTabsViewInfo::TabsDestroyed));
}

TwkTabsViewInfo::~TwkTabsViewInfo() {
  if (FTabs) {
    FTabs->ChangedHandlers().Remove(kit::TwkEventHandler(this, &TwkTabsViewInfo::TabListChanged));
    FTabs->DestroyHandlers().Remove(kit::TwkEventHandler(this, &TwkTabsViewInfo::TabsDestroyed));
    FTabs->FViewInfos = nullptr;
  }
  ClearViewInfos();
}

void TwkTabsViewInfo::BuildViewInfos() {
  if (!FTabs) return;
  for (Integer i = 0; i < FTabs->Count(); ++i) {
    TwkTab* tab = FTabs->Tabs(i);
    if (tab->Visible()) FViewInfos.Add(NewObject<TwkTabViewInfo>(tab, this));
  }
  TwkPCNewButton* newButton = FTabs->NewButton();
  if (newButton && newButton->Visible() && !FControlViewInfo->IsDesigning() &&
      FControlViewInfo->Properties()->NewButtonMode() == nbmTab)
    FViewInfos.Add(NewObject<TwkPCNewButtonViewInfo>(newButton, this));
  Renumber(0);
}

void TwkTabsViewInfo::ClearViewInfos() { FViewInfos.Clear(); }

void TwkTabsViewInfo::RebuildViewInfosIfNeeded() {
  if (FControlViewInfo->Properties()->IsLockedForUpdate()) {
    FNeedRecreateViewInfos = true;
    return;
  }
  if (!FNeedRecreateViewInfos) return;
  FNeedRecreateViewInfos = false;
  ClearViewInfos();
  BuildViewInfos();
}

void TwkTabsViewInfo::RebuildButtonInfos() {
  for (Integer i = 0; i < ViewInfoCount(); ++i) ViewInfo(i)->CreateButtonInfos();
}

void TwkTabsViewInfo::RemoveViewInfo(TwkTabViewInfo* AViewInfo) {
  const Integer index = AViewInfo->VisibleIndex();
  FViewInfos.FreeAndDelete(index);
  Renumber(index);
}

void TwkTabsViewInfo::Renumber(Integer AFrom) {
  for (Integer i = AFrom; i < ViewInfoCount(); ++i) ViewInfo(i)->FVisibleIndex = i;
}

void TwkTabsViewInfo::TabListChanged(TObject*, const void* AEventArgs) {
  const auto* args = static_cast<const TwkPCTabsChangedEventArgs*>(AEventArgs);
  if (args->Kind == tcLayout || args->Kind == tcVisible) FNeedRecreateViewInfos = true;
  // A hidden tab's view info goes at once, so that nothing reaches it
  // before the next layout.
  if (args->Kind == tcVisible && args->Tab && args->Tab->ViewInfo()) RemoveViewInfo(args->Tab->ViewInfo());
  if (FControlViewInfo->Properties()->IsLockedForUpdate()) return;
  if (args->Kind == tcLayout || args->Kind == tcVisible) FControlViewInfo->IControl()->RequestRecalculation();
}

void TwkTabsViewInfo::TabsDestroyed(TObject*, const void*) {
  ClearViewInfos();
  FTabs->FViewInfos = nullptr;
  FTabs = nullptr;
}

// ---------------------------------------------------------------------------
// The control view info's side of tabs and tab buttons

TwkCustomTabControlViewInfo::TwkCustomTabControlViewInfo(IwkTabControl* AControl)
    : FIControl(AControl), FTabsViewInfo(MakeOwned<TwkTabsViewInfo>(Properties()->Tabs(), this)) {}

TwkCustomTabControlViewInfo::~TwkCustomTabControlViewInfo() {
  FTabsViewInfo.reset();
  FNavigatorButtonInfos.Clear();
}

bool TwkCustomTabControlViewInfo::HasTabButtons() const {
  return Properties()->CloseButtonMode() != cbmNone || Properties()->CustomButtons()->Mode() != cbmNone;
}

void TwkCustomTabControlViewInfo::CalculateTabButtonHeight() {
  FTabButtonHeight = 0;
  if (!HasTabButtons()) return;
  TSize size{};
  Painter()->GetTabButtonSize(size);
  FTabButtonHeight = size.cy;
  TwkPCImageList* images = Properties()->CustomButtons()->TabImageList();
  if (!images->IsImagesAssigned()) return;
  TRect margins{};
  Painter()->GetTabButtonContentMargins(margins);
  FTabButtonHeight = std::max(FTabButtonHeight, margins.Top + images->BaseImageSize().cy + margins.Bottom);
}

bool TwkCustomTabControlViewInfo::IsValidVisibleIndex(Integer Index) const {
  return Index >= 0 && Index < FTabsViewInfo->ViewInfoCount();
}

bool TwkCustomTabControlViewInfo::CanAccessTab(Integer AVisibleIndex) const {
  if (!IsValidVisibleIndex(AVisibleIndex)) return false;
  return FTabsViewInfo->ViewInfo(AVisibleIndex)->ActuallyEnabled() || Properties()->AllowDisabledTabAccess() ||
         IsDesigning();
}

}  // namespace containers

namespace containers_detail {

bool TabViewInfoAcceptsMultiSelection(containers::TwkTabViewInfo*) { return false; }

}  // namespace containers_detail

QM_CLASS_IMPL(containers::TwkPCCustomTabButtonViewInfo)
QM_CLASS_IMPL(containers::TwkPCTabButtonViewInfo)
QM_CLASS_IMPL(containers::TwkPCTabCloseButtonViewInfo)
QM_CLASS_IMPL(containers::TwkTabViewInfo)
QM_CLASS_IMPL(containers::TwkPCNewButtonViewInfo)
QM_CLASS_IMPL(containers::TwkTabsViewInfo)
