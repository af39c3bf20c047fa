// The bar manager: construction, destruction and the owner it serves.
#include "bars/Bar.h"

namespace bars {

TqmBarManager::TqmBarManager(TComponent* AOwner) : TComponent(AOwner) { RegisterBarManager(this); }

TqmBarManager::~TqmBarManager() { UnregisterBarManager(this); }

TWinControl* TqmBarManager::Owner() const { return dynamic_cast<TWinControl*>(TComponent::Owner()); }

}  // namespace bars

QM_CLASS_IMPL(bars::TqmBarManager)
