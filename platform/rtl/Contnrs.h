#pragma once
// The component list: a list of components that does not own them and
// forgets each one that is freed while listed, so that it never holds a
// dangling pointer.

#include "platform/rtl/Classes.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/Objects.h"

enum TListNotification : uint8_t { lnAdded, lnExtracted, lnDeleted };

class TComponentList : public TList<TComponent*> {
  QM_CLASS(TComponentList, TList<TComponent*>)
 public:
  TComponentList();
  // Hears of the components left as deleted, while this class's hook is
  // still there to forget their free notifications.
  ~TComponentList() override;

 protected:
  // Told of every component added, extracted (also when it is freed while
  // listed) or deleted; overrides call the inherited one, which watches a
  // listed component for its freeing and stops once no entry of it is left.
  virtual void Notify(TComponent* item, TListNotification action);

 private:
  void Notify(TComponent* const& item, TCollectionNotification action) final;
  void HandleFreeNotify(TComponent* component);
  friend class TComponentListNexus;

  TOwned<TComponent> FNexus;  // made on the first component added
};
