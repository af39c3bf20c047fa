#include "platform/rtl/Contnrs.h"

// The component that listed components tell of their freeing: a list is no
// component itself.
class TComponentListNexus : public TComponent {
  QM_CLASS(TComponentListNexus, TComponent)
 public:
  explicit TComponentListNexus(TComponent* owner) : TComponent(owner) {}
  TComponentList* FList = nullptr;  // borrowed: the list owns this nexus

  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && FList) FList->HandleFreeNotify(component);
  }
};
QM_CLASS_IMPL(TComponentListNexus)

TComponentList::TComponentList() = default;

TComponentList::~TComponentList() { Clear(); }

void TComponentList::Notify(TComponent* const& item, TCollectionNotification action) {
  TList<TComponent*>::Notify(item, action);
  switch (action) {
    case TCollectionNotification::cnAdded: Notify(item, lnAdded); break;
    case TCollectionNotification::cnExtracted: Notify(item, lnExtracted); break;
    case TCollectionNotification::cnRemoved: Notify(item, lnDeleted); break;
  }
}

void TComponentList::Notify(TComponent* item, TListNotification action) {
  if (!item) return;
  if (action == lnAdded) {
    if (!FNexus) {
      FNexus = MakeOwned<TComponentListNexus>(nullptr);
      static_cast<TComponentListNexus*>(FNexus.get())->FList = this;
    }
    FNexus->FreeNotification(item);
  } else if (FNexus && !Contains(item)) {
    // A component listed twice stays watched until its last entry goes.
    FNexus->RemoveFreeNotification(item);
  }
}

// Every entry of the freed component goes, each told as extracted.
void TComponentList::HandleFreeNotify(TComponent* component) {
  while (Contains(component)) Extract(component);
}

QM_CLASS_IMPL(TComponentList)
