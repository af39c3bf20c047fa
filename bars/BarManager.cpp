// The bar manager: construction and destruction, the owner it serves,
// update locking, the designer's notifications, items and categories.
#include <algorithm>

#include "bars/Bar.h"
#include "bars/BarPainter.h"
#include "bars/BarStrs.h"
#include "bars/BarToolbars.h"
#include "kit/core/Core.h"
#include "kit/core/LookAndFeels.h"
#include "kit/core/ThemeManager.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

namespace bars {

TComponent* TqmBarManager::CheckedOwner(TComponent* AOwner) {
  if (!AOwner && Application()) AOwner = Application()->MainForm();
  if (!dynamic_cast<TWinControl*>(AOwner)) throw kit::EqmException(kit::wkGetResString(&qmSBAR_BARMANAGERBADOWNER));
  if (ResolveBarManager(AOwner)) throw kit::EqmException(kit::wkGetResString(&qmSBAR_BARMANAGERMORETHANONE));
  return AOwner;
}

// The owner is checked before the component exists, so that a refused
// manager joins no list and leaves nothing behind.
TqmBarManager::TqmBarManager(TComponent* AOwner) : TComponent(CheckedOwner(AOwner)) {
  FLookAndFeel = MakeOwned<kit::TwkLookAndFeel>(this);
  FItems = MakeOwned<TqmBarComponentList>();
  FCategories = MakeOwned<TqmBarManagerCategories>(this);
  FGroups = MakeOwned<TqmBarComponentList>();
  FImageOptions = MakeOwned<TqmBarImageOptions>(this);
  // A change of the glyph reaches the customization form's help button
  // once that form exists.
  FHelpButtonGlyph.reset(CreateNotifyingBitmap(nullptr));
  FBarCaptionFont = MakeOwned<TFont>();
  FEditFont = MakeOwned<TFont>();
  FFont = MakeOwned<TFont>();
  StartPaintStyle();
  // After the paint style: the docks and bars read the manager's painter
  // and fonts.
  FBars = MakeOwned<TqmBars>(this);
  // Last: should making a part fail, no destructor would take the manager
  // off the list again.
  RegisterBarManager(this);
}

TqmBarManager::~TqmBarManager() {
  EndPaintStyle();
  kit::wkClearObjectLinks(this);
  UnregisterBarManager(this);
  // The bars' links show the items: the bars go first.
  FBars.reset();
  FImageOptions.reset();
  // The manager owns its groups and items: they go with it.
  while (FGroups->Count() > 0) FreeObject(FGroups->Items(FGroups->Count() - 1));
  while (FItems->Count() > 0) FreeObject(FItems->Items(FItems->Count() - 1));
  FCategories.reset();
}

TWinControl* TqmBarManager::Owner() const { return dynamic_cast<TWinControl*>(TComponent::Owner()); }

void TqmBarManager::SetHelpButtonGlyph(TBitmap* AValue) { FHelpButtonGlyph->Assign(AValue); }

void TqmBarManager::SetFont(TFont* AValue) { FFont->Assign(AValue); }

void TqmBarManager::SetLookAndFeel(kit::TwkLookAndFeel* AValue) { FLookAndFeel->Assign(AValue); }

bool TqmBarManager::IsAnotherManagerCustomizing() const {
  TqmBarManagerList* list = BarManagerList();
  if (!list) return false;
  for (int i = 0; i < list->Count(); ++i)
    if (list->GetBarManager(i) != this && list->GetBarManager(i)->IsCustomizing()) return true;
  return false;
}

bool TqmBarManager::IsOwnerShownNotMinimized() {
  TCustomForm* form = MainForm();
  return form && form->Visible() && form->WindowState() != wsMinimized;
}

bool TqmBarManager::IsEditableInDesigner() const {
  TComponent* owner = TComponent::Owner();
  return !(owner && owner->ComponentState().Contains(csDesigning) && owner->ComponentState().Contains(csInline));
}

TqmBarManager* TqmBarManager::ParentBarManager() const {
  TWinControl* owner = Owner();
  if (!owner || !owner->HandleAllocated()) return nullptr;
  HWND parent = GetParent(owner->Handle());
  return parent ? ResolveBarManager(FindVCLParentOfChildWindow(parent)) : nullptr;
}

void TqmBarManager::AttachGroup(TqmBarGroup* AGroup) {
  if (!AGroup) return;
  if (FGroups->IndexOf(AGroup) < 0) FGroups->Add(AGroup);
  AGroup->SetBarManager(this);
}

void TqmBarManager::BeginUpdate() { ++FLockUpdateCount; }

void TqmBarManager::EndUpdate(bool ACheckBarsChanges) {
  (void)ACheckBarsChanges;
  if (FLockUpdateCount > 0) --FLockUpdateCount;
}

void TqmBarManager::SetLockUpdate(bool AValue) {
  if (FLockUpdate == AValue) return;
  FLockUpdate = AValue;
  if (AValue)
    BeginUpdate();
  else
    EndUpdate(false);
}

bool TqmBarManager::CanDeleteComponent(TComponent*) { return true; }

TqmBarSelectionStatus TqmBarManager::GetSelectionStatus(TPersistent*) { return ssUnselected; }

void TqmBarManager::DesignerSelectComponent(TPersistent*, TqmBarSelectionOperation) {}

TqmBar* TqmBarManager::BarByCaption(const String& ACaption) const {
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->Caption() == ACaption) return FBars->Items(i);
  return nullptr;
}

String TqmBarManager::GetUniqueToolbarName(const String& ABaseName) const {
  const TComponent* owner = TComponent::Owner();
  auto taken = [&](const String& AName) {
    for (Integer i = 0; i < FBars->Count(); ++i)
      if (SameText(FBars->Items(i)->Name(), AName)) return true;
    return owner && owner->FindComponent(AName) != nullptr;
  };
  for (Integer n = 1;; ++n) {
    String name = ABaseName + IntToStr(n);
    if (!taken(name)) return name;
  }
}

void TqmBarManager::DoBarDockingStyleChange(TqmBar* ABar) {
  if (!BarsLoading() && OnBarDockingStyleChange) OnBarDockingStyleChange(this, ABar);
}

void TqmBarManager::DoClickItem(TqmBarItem* AItem) {
  if (OnClickItem) OnClickItem(this, AItem);
}

void TqmBarManager::DoItemLinkChange(TqmBarItemLink* ALink) {
  if (!IsLoading() && OnItemLinkChange) OnItemLinkChange(this, ALink);
}

void TqmBarManager::NotifyDesignerModified() {
  if (IsLoadingOrAfterLoading() || IsDestroying()) return;
  if (FLockDesignerModifiedCount > 0) {
    FDesignerModifiedInvoked = true;
    return;
  }
  FModified = true;
}

void TqmBarManager::LockDesignerModified(bool ALock, bool AInvoke) {
  if (ALock) {
    if (FLockDesignerModifiedCount++ == 0) FDesignerModifiedInvoked = false;
    return;
  }
  if (FLockDesignerModifiedCount == 0) return;
  if (--FLockDesignerModifiedCount == 0 && AInvoke && FDesignerModifiedInvoked) NotifyDesignerModified();
}

void TqmBarManager::SetName(const String& AName) {
  const String oldName = Name();
  TComponent::SetName(AName);
  if (!Designing() || oldName.empty() || SameText(oldName, AName) || !TComponent::Owner()) return;
  // The items the designer named after the manager follow its new name.
  TComponent* owner = TComponent::Owner();
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    auto* item = dynamic_cast<TqmBarItem*>(owner->Components(i));
    if (!item || item->Name().size() <= oldName.size() || !SameText(item->Name().substr(0, oldName.size()), oldName))
      continue;
    try {
      item->SetName(AName + item->Name().substr(oldName.size()));
    } catch (const EComponentError&) {
      // A name that is taken already keeps the item's old one.
    }
  }
}

void TqmBarManager::GetChildren(const std::function<void(TComponent* Child)>& AProc, TComponent* ARoot) {
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->TComponent::Owner() == ARoot) AProc(FBars->Items(i));
  for (Integer i = 0; i < FItems->Count(); ++i) {
    TqmBarItem* item = Items(i);
    if (item->TComponent::Owner() == ARoot && item->Category() >= 0) AProc(item);
  }
  for (Integer i = 0; i < FGroups->Count(); ++i)
    if (FGroups->Items(i)->TComponent::Owner() == ARoot) AProc(FGroups->Items(i));
}

void TqmBarManager::SetChildOrder(TComponent* AChild, int AOrder) {
  TComponent::SetChildOrder(AChild, AOrder);
  // The bars are written first: the items' and groups' orders count after them.
  AOrder -= FBars->Count();
  if (auto* item = dynamic_cast<TqmBarItem*>(AChild); item && FItems->IndexOf(item) >= 0)
    FItems->Move(FItems->IndexOf(item), std::clamp(AOrder, 0, FItems->Count() - 1));
  else if (auto* group = dynamic_cast<TqmBarGroup*>(AChild); group && FGroups->IndexOf(group) >= 0)
    FGroups->Move(FGroups->IndexOf(group), std::clamp(AOrder - FItems->Count(), 0, FGroups->Count() - 1));
}

void TqmBarManager::Loaded() {
  TComponent::Loaded();
  // Loaded follows every read from a form file; the count is never lowered.
  ++FReadStateCount;
  if (IsUpdateLocked()) return;
  FInternalState.Include(bisAfterLoading);
  TScopeExit afterLoading([this] { FInternalState.Exclude(bisAfterLoading); });
  if (Designing()) {
    // The designer lists the items by category: adjacent exchanges keep
    // the order within a category.
    for (bool moved = true; moved;) {
      moved = false;
      for (Integer i = 1; i < FItems->Count(); ++i)
        if (Items(i)->Category() < Items(i - 1)->Category()) {
          FItems->Exchange(i, i - 1);
          moved = true;
        }
    }
  }
  // The items' visibility per category as the form file had it, applied
  // now that the items are there.
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(true); });
  for (Integer i = 0; i < FCategories->Count(); ++i)
    if (TqmBarCategoryData* data = FCategories->Data(i)) SetCategoryItemsVisible(i, data->LoadedItemsVisible);
}

TqmBarItem* TqmBarManager::Items(Integer AIndex) const {
  return AIndex >= 0 && AIndex < FItems->Count() ? static_cast<TqmBarItem*>(FItems->Items(AIndex)) : nullptr;
}

Integer TqmBarManager::GetAllItemsByCategory(Integer ACategory, TList<TqmBarItem*>* AList) const {
  AList->Clear();
  if (!FCategories || !FCategories->IndexInRange(ACategory)) return 0;
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (TqmBarItem* item = Items(i); item->Category() == ACategory) AList->Add(item);
  return AList->Count();
}

bool TqmBarManager::GetCategoryVisible(Integer AIndex) const {
  if (!FCategories->IndexInRange(AIndex)) return false;
  const TqmBarCategoryData* data = FCategories->Data(AIndex);
  return !data || data->Visible;
}

void TqmBarManager::SetCategoryVisible(Integer AIndex, bool AValue) {
  if (!FCategories->IndexInRange(AIndex) || GetCategoryVisible(AIndex) == AValue) return;
  TqmBarCategoryData* data = FCategories->Data(AIndex);
  if (!data) {
    data = NewObject<TqmBarCategoryData>();
    FCategories->SetObjects(AIndex, data);
  }
  data->Visible = AValue;
  NotifyDesignerModified();
}

TqmBarItemVisible TqmBarManager::GetCategoryItemsVisible(Integer AIndex) const {
  if (!FCategories->IndexInRange(AIndex)) return ivNever;
  const TqmBarCategoryData* data = FCategories->Data(AIndex);
  return data ? data->ItemsVisible : ivAlways;
}

void TqmBarManager::SetCategoryItemsVisible(Integer AIndex, TqmBarItemVisible AValue) {
  if (!FCategories->IndexInRange(AIndex)) return;
  const TqmBarItemVisible old = GetCategoryItemsVisible(AIndex);
  TqmBarCategoryData* data = FCategories->Data(AIndex);
  if (!data) {
    data = NewObject<TqmBarCategoryData>();
    FCategories->SetObjects(AIndex, data);
  }
  if (IsLoading()) {
    data->LoadedItemsVisible = AValue;
    return;
  }
  data->ItemsVisible = AValue;
  {
    BeginUpdate();
    TScopeExit endUpdate([this] { EndUpdate(true); });
    TList<TqmBarItem*> items;
    GetAllItemsByCategory(AIndex, &items);
    // Shown from the last, hidden from the first, as a menu grows and shrinks.
    if (AValue == ivAlways)
      for (Integer i = items.Count() - 1; i >= 0; --i) {
        if (items[i]->Visible() == old) items[i]->SetVisible(AValue);
      }
    else
      for (TqmBarItem* item : items)
        if (item->Visible() == old) item->SetVisible(AValue);
  }
  if (AValue != old) NotifyDesignerModified();
}

}  // namespace bars

QM_CLASS_INFO(bars::TqmBarManager, "qmBar") {
  using M = bars::TqmBarManager;
  d.Property(u"AllowCallFromAnotherForm", &M::AllowCallFromAnotherForm, &M::SetAllowCallFromAnotherForm).Default(0);
  d.Property(u"AllowReset", &M::AllowReset, &M::SetAllowReset).Default(1);
  d.Property(u"AlwaysMerge", &M::AlwaysMerge, &M::SetAlwaysMerge).Default(0);
  d.Property(u"AlwaysSaveText", &M::AlwaysSaveText, &M::SetAlwaysSaveText).Default(0);
  d.Property(u"AutoAlignBars", &M::AutoAlignBars, &M::SetAutoAlignBars).Default(0);
  d.Property(u"AutoDockColor", &M::AutoDockColor, &M::SetAutoDockColor).Default(1);
  d.Property(u"AutoHideEmptyBars", &M::AutoHideEmptyBars, &M::SetAutoHideEmptyBars).Default(0);
  d.Property(u"Scaled", &M::Scaled, &M::SetScaled).Default(1);
  d.Property(u"Font", &M::Font, &M::SetFont);
  d.Property(u"ButtonArrowWidth", &M::ButtonArrowWidth, &M::SetButtonArrowWidth).Default(11);
  d.Property(u"CanCustomize", &M::CanCustomize, &M::SetCanCustomize).Default(1);
  d.Property(u"Categories", &M::Categories, &M::SetCategories);
  d.Property(u"DockColor", &M::DockColor, &M::SetDockColor).Stored(&M::IsDockColorStored);
  d.Property(u"FlatCloseButton", &M::FlatCloseButton, &M::SetFlatCloseButton).Default(0);
  d.Property(u"HelpButtonGlyph", &M::HelpButtonGlyph, &M::SetHelpButtonGlyph);
  d.Property(u"HelpContext", &M::HelpContext, &M::SetHelpContext).Default(0);
  d.Property(u"HideFloatingBarsWhenInactive", &M::HideFloatingBarsWhenInactive, &M::SetHideFloatingBarsWhenInactive)
      .Default(1);
  d.Property(u"ImageOptions", &M::ImageOptions, &M::SetImageOptions);
  // The image settings again, as the image options stream them.
  d.Property(u"DisabledImages", &M::DisabledImages, &M::SetDisabledImages).Stored(false);
  d.Property(u"DisabledLargeImages", &M::DisabledLargeImages, &M::SetDisabledLargeImages).Stored(false);
  d.Property(u"HotImages", &M::HotImages, &M::SetHotImages).Stored(false);
  d.Property(u"ImageListBkColor", &M::ImageListBkColor, &M::SetImageListBkColor).Stored(false);
  d.Property(u"Images", &M::Images, &M::SetImages).Stored(false);
  d.Property(u"LargeImages", &M::LargeImages, &M::SetLargeImages).Stored(false);
  d.Property(u"LargeIcons", &M::LargeIcons, &M::SetLargeIcons).Stored(false);
  d.Property(u"MakeDisabledImagesFaded", &M::MakeDisabledImagesFaded, &M::SetMakeDisabledImagesFaded).Stored(false);
  d.Property(u"StretchGlyphs", &M::StretchGlyphs, &M::SetStretchGlyphs).Stored(false);
  d.Property(u"UseLargeImagesForLargeIcons", &M::UseLargeImagesForLargeIcons, &M::SetUseLargeImagesForLargeIcons)
      .Stored(false);
  d.Property(u"IniFileName", &M::IniFileName, &M::SetIniFileName);
  d.Property(u"LargeButtonArrowWidth", &M::LargeButtonArrowWidth, &M::SetLargeButtonArrowWidth).Default(13);
  d.Property(u"LookAndFeel", &M::LookAndFeel, &M::SetLookAndFeel);
  d.Property(u"MenuAnimations", &M::MenuAnimations, &M::SetMenuAnimations).Default(bars::maNone);
  d.Property(u"MenusShowRecentItemsFirst", &M::MenusShowRecentItemsFirst, &M::SetMenusShowRecentItemsFirst).Default(1);
  d.Property(u"MostRecentItemsPercents", &M::MostRecentItemsPercents, &M::SetMostRecentItemsPercents).Default(95);
  d.Property(u"NotDocking", &M::NotDocking, &M::SetNotDocking).Default(0);
  d.Property(u"RegistryPath", &M::RegistryPath, &M::SetRegistryPath);
  d.Property(u"ShowCloseButton", &M::ShowCloseButton, &M::SetShowCloseButton).Default(0);
  d.Property(u"ShowFullMenusAfterDelay", &M::ShowFullMenusAfterDelay, &M::SetShowFullMenusAfterDelay).Default(1);
  d.Property(u"ShowHelpButton", &M::ShowHelpButton, &M::SetShowHelpButton).Default(0);
  d.Property(u"ShowHint", &M::ShowHint, &M::SetShowHint).Default(1);
  d.Property(u"ShowHintForDisabledItems", &M::ShowHintForDisabledItems, &M::SetShowHintForDisabledItems).Default(1);
  d.Property(u"ShowShortCutInHint", &M::ShowShortCutInHint, &M::SetShowShortCutInHint).Default(0);
  d.Property(u"StoreInIniFile", &M::StoreInIniFile, &M::SetStoreInIniFile).Default(0);
  d.Property(u"StoreInRegistry", &M::StoreInRegistry, &M::SetStoreInRegistry).Default(0);
  d.Property(u"Style", &M::Style, &M::SetStyle).Default(bars::bmsUseLookAndFeel);
  d.Property(u"SunkenBorder", &M::SunkenBorder, &M::SetSunkenBorder).Default(0);
  d.Property(u"UseBarHintWindow", &M::UseBarHintWindow, &M::SetUseBarHintWindow).Default(1);
  d.Property(u"UseF10ForMenu", &M::UseF10ForMenu, &M::SetUseF10ForMenu).Default(1);
  d.Property(u"UseFullReset", &M::UseFullReset, &M::SetUseFullReset).Default(0);
  // Always stored: a form without it is read as one made before the
  // setting existed.
  d.Property(u"UseSystemFont", &M::UseSystemFont, &M::SetUseSystemFont);
  d.Property(u"WaitForDockingTime", &M::WaitForDockingTime, &M::SetWaitForDockingTime).Default(21);
}
