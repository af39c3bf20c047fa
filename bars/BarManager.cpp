// The bar manager: construction, destruction and the owner it serves.
#include "bars/Bar.h"

#include "platform/rtl/ScopeGuard.h"

namespace bars {

TqmBarManager::TqmBarManager(TComponent* AOwner) : TComponent(AOwner) {
  RegisterBarManager(this);
  FItems = MakeOwned<TqmBarComponentList>();
  FCategories = MakeOwned<TqmBarManagerCategories>(this);
  FGroups = MakeOwned<TqmBarComponentList>();
  FImageOptions = MakeOwned<TqmBarImageOptions>(this);
}

TqmBarManager::~TqmBarManager() {
  UnregisterBarManager(this);
  FImageOptions.reset();
  // The manager owns its groups and items: they go with it.
  while (FGroups->Count() > 0) FreeObject(FGroups->Items(FGroups->Count() - 1));
  while (FItems->Count() > 0) FreeObject(FItems->Items(FItems->Count() - 1));
  FCategories.reset();
}

void TqmBarManager::Loaded() {
  TComponent::Loaded();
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

void TqmBarManager::NotifyDesignerModified() {
  if (IsLoading() || IsDestroying()) return;
  FModified = true;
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

bool TqmBarManager::CanDeleteComponent(TComponent*) { return true; }

TqmBarSelectionStatus TqmBarManager::GetSelectionStatus(TPersistent*) { return ssUnselected; }

void TqmBarManager::DesignerSelectComponent(TPersistent*, TqmBarSelectionOperation) {}

TWinControl* TqmBarManager::Owner() const { return dynamic_cast<TWinControl*>(TComponent::Owner()); }

}  // namespace bars

QM_CLASS_INFO(bars::TqmBarManager, "qmBar") {
  using M = bars::TqmBarManager;
  d.Property(u"Categories", &M::Categories, &M::SetCategories);
}
