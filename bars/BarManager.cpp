// The bar manager: construction, destruction and the owner it serves.
#include "bars/Bar.h"

namespace bars {

TqmBarManager::TqmBarManager(TComponent* AOwner) : TComponent(AOwner), FGroups(MakeOwned<TqmBarComponentList>()) {
  RegisterBarManager(this);
}

TqmBarManager::~TqmBarManager() {
  UnregisterBarManager(this);
  // The manager owns its groups: they go with it.
  while (FGroups->Count() > 0) FreeObject(FGroups->Items(FGroups->Count() - 1));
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

QM_CLASS_IMPL(bars::TqmBarManager)
