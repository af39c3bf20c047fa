#pragma once
// The items of a data provider: a tree of item lists, each item with an ID
// and, through an extension, a list of sub-items. Items of an owned list
// live as long as the list keeps them; items of a dynamic list while they
// are referenced.

#include <vector>

#include "support/DataPersistent.h"
#include "support/Forward.h"

namespace support {

inline constexpr const char16_t* SItemCannotBeDeleted = u"Item cannot be deleted";

class TAuxBaseDataItem : public TExtensibleInterfacedPersistent, public virtual IAuxDataItem {
  QM_CLASS(TAuxBaseDataItem, TExtensibleInterfacedPersistent)
  QM_INTERFACES(IAuxDataItem)
 public:
  explicit TAuxBaseDataItem(const Ref<IAuxDataItems>& owner);
  // The new item's ID first, then the inherited steps.
  void AfterConstruction() override;

  const TAuxDataItemID& ID() const { return FID; }
  void SetID(const TAuxDataItemID& value) { FID = value; }

  // Counting goes round the provider's context: it is pushed empty and
  // popped again. Only items of a dynamic list are counted; the others
  // answer -1 and live until their list frees them.
  int32_t _AddRef() override;
  int32_t _Release() override;

  Ref<IAuxDataItems> ItemsOwner() override;
  Integer IndexInOwner() override;
  TObject* ImplementingObject() override { return this; }
  TAuxDataItemID ItemIdentifier() override { return FID; }
  void NotifyContextDestroying(const Ref<IAuxDataContext>& context) override;
  bool IsAncestorOf(const Ref<IAuxDataItem>& item, bool directOnly) override;
  bool MayBeDeleted() override { return true; }

  // The ID of a new item: the 32 upper-case hexadecimal digits of a new GUID,
  // byte by byte in memory order.
  virtual void AssignNewID();
  // Asks every extension that is context-sensitive.
  virtual void RevertToAncestor();
  virtual bool IsEqualToAncestor();
  // "<provider component>: Item[<ID>]", "Unknown" without a component.
  String GetNamePath() override;
  // "SubItems" besides "Extensions": the sub-item list by class name with
  // its properties, written only when the item has one.
  void DefineProperties(TFiler* filer) override;

 protected:
  TPersistent* GetOwner() override;

 private:
  void WithEmptyContext(void (*step)(TAuxBaseDataItem*));

  IAuxDataItems* FItems;
  Ref<IAuxDataItems> FItemsIntf;  // only for a dynamic list
  TAuxDataItemID FID;

  TAuxDataItemID IDValue() const { return FID; }
};

class TAuxBaseDataItems : public TExtensibleInterfacedPersistent,
                          public virtual IAuxDataIDSearch,
                          public virtual IAuxDataItems {
  QM_CLASS(TAuxBaseDataItems, TExtensibleInterfacedPersistent)
  QM_INTERFACES(IAuxDataIDSearch, IAuxDataItems)
 public:
  TAuxBaseDataItems() = default;
  explicit TAuxBaseDataItems(const Ref<IAuxDataProvider>& provider) : FProvider(provider) {}
  // A sub-item list: the parent gets an extension that holds this list.
  explicit TAuxBaseDataItems(const Ref<IAuxDataItem>& parent);
  void AfterConstruction() override;
  void BeforeDestruction() override;

  virtual void InternalAdd(const Ref<IAuxDataItem>& item) = 0;
  virtual void InternalDelete(Integer index) = 0;
  virtual void InternalMove(Integer oldIndex, Integer newIndex) = 0;
  virtual bool CanStreamItem(const Ref<IAuxDataItem>& item);

  Ref<IAuxDataItem> FindItemByPath(const String& path) override;
  Ref<IAuxDataItem> ItemAtIndexPath(const std::vector<Integer>& indexes) override;
  Ref<IAuxDataItem> ParentItem() override { return Ref<IAuxDataItem>(FParent); }
  Ref<IAuxDataProvider> OwningProvider() override { return FProvider; }
  TObject* ImplementingObject() override { return this; }
  bool IsDynamicList() override { return true; }
  void NotifyContextDestroying(const Ref<IAuxDataContext>& context) override;
  Ref<IAuxDataItem> SearchID(const TAuxDataItemID& id, bool recursive) override;

  void ForgetSubAggregate() { FSubAggregate = nullptr; }
  // "Items" besides "Extensions", always written: each streamable item by
  // class name with its properties.
  void DefineProperties(TFiler* filer) override;

 private:
  IAuxDataItem* FParent = nullptr;
  Ref<IAuxDataItem> FParentIntf;  // only when the parent's own list is dynamic
  Ref<IAuxDataProvider> FProvider;
  TAggregatedPersistentEx* FSubAggregate = nullptr;
};

// A list that owns its items: they are not counted, the list frees them.
class TAuxDataItemsList : public TAuxBaseDataItems {
  QM_CLASS(TAuxDataItemsList, TAuxBaseDataItems)
 public:
  using TAuxBaseDataItems::TAuxBaseDataItems;
  ~TAuxDataItemsList() override;

  void InternalAdd(const Ref<IAuxDataItem>& item) override;
  void InternalDelete(Integer index) override;
  void InternalMove(Integer oldIndex, Integer newIndex) override;
  Integer ItemCount() override { return static_cast<Integer>(FList.size()); }
  // EListError for an index outside the list.
  Ref<IAuxDataItem> ItemAt(Integer index) override;
  bool IsDynamicList() override { return false; }

  // The object list: removing frees.
  void ClearObjects();
  Integer IndexOfObject(TObject* item) const;

 private:
  std::vector<TObject*> FList;
};

// The base of item extensions: queries other than its own go to the item,
// except that context sensitivity is never passed on.
class TAuxDataItemAggregatedObject : public TAggregatedPersistentEx {
  QM_CLASS(TAuxDataItemAggregatedObject, TAggregatedPersistentEx)
 public:
  using TAggregatedPersistentEx::TAggregatedPersistentEx;
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  Ref<IAuxDataItem> OwnerItem();
  virtual void NotifyContextDestroying(const Ref<IAuxDataContext>&) {}
};

// The base of list extensions.
class TAuxDataItemsAggregatedObject : public TAggregatedPersistentEx {
  QM_CLASS(TAuxDataItemsAggregatedObject, TAggregatedPersistentEx)
 public:
  using TAggregatedPersistentEx::TAggregatedPersistentEx;
  Ref<IAuxDataItems> OwnerItems();
  TAuxBaseDataItems* OwnerItemsObject() { return static_cast<TAuxBaseDataItems*>(Owner()); }
  virtual void NotifyContextDestroying(const Ref<IAuxDataContext>&) {}
};

// The extension of a parent item that holds its sub-items: the item then
// answers IAuxDataItems with that list.
class TAuxBaseDataItemSubItems : public TAuxDataItemAggregatedObject {
  QM_CLASS(TAuxBaseDataItemSubItems, TAuxDataItemAggregatedObject)
 public:
  TAuxBaseDataItemSubItems(TExtensibleInterfacedPersistent* item, const Ref<IAuxDataItems>& items)
      : TAuxDataItemAggregatedObject(item), FItems(items) {}
  ~TAuxBaseDataItemSubItems() override;
  bool QueryOwnInterface(const TGUID& iid, void** obj) override;
  const Ref<IAuxDataItems>& Items() const { return FItems; }

 private:
  Ref<IAuxDataItems> FItems;
};

class TAuxBaseDataItemsManagement : public TAuxDataItemsAggregatedObject, public virtual IAuxDataItemsManagement {
  QM_CLASS(TAuxBaseDataItemsManagement, TAuxDataItemsAggregatedObject)
  QM_INTERFACES(IAuxDataItemsManagement)
 public:
  using TAuxDataItemsAggregatedObject::TAuxDataItemsAggregatedObject;
};

// Adds and removes the items of a TAuxDataItemsList, announcing each change
// to the provider; making a new item is left to descendants.
class TAuxBaseDataItemsListManagement : public TAuxBaseDataItemsManagement {
  QM_CLASS(TAuxBaseDataItemsListManagement, TAuxBaseDataItemsManagement)
 public:
  using TAuxBaseDataItemsManagement::TAuxBaseDataItemsManagement;
  Ref<IAuxDataItem> AdoptItem(const Ref<IAuxDataItem>& item) override;
  void ClearItems() override;
  // EAuxDataItems "Item cannot be deleted" for an item that refuses.
  void DeleteItemAt(Integer index) override;
  void RemoveItem(Ref<IAuxDataItem>& item) override;

 private:
  TAuxDataItemsList* List();
  Ref<IAuxDataProvider> Provider();
};

// The makers streaming uses for item and sub-item list classes, which take
// their list or parent item: the C++ form of their virtual constructors.
using TDataItemMaker = TAuxBaseDataItem* (*)(const Ref<IAuxDataItems>& owner);
using TDataItemsMaker = TAuxBaseDataItems* (*)(const Ref<IAuxDataItem>& parent);
void RegisterDataItemMaker(TClass cls, TDataItemMaker maker);
void RegisterDataItemsMaker(TClass cls, TDataItemsMaker maker);
template <class T>
void RegisterDataItemClass() {
  RegisterDataItemMaker(T::StaticClass(), [](const Ref<IAuxDataItems>& owner) -> TAuxBaseDataItem* {
    return NewObject<T>(owner);
  });
}
template <class T>
void RegisterDataItemsClass() {
  RegisterDataItemsMaker(T::StaticClass(), [](const Ref<IAuxDataItem>& parent) -> TAuxBaseDataItems* {
    return NewObject<T>(parent);
  });
}

// The sub-item list of an item, nil when it has none.
Ref<IAuxDataItems> SubItemsOf(const Ref<IAuxDataItem>& item);

}  // namespace support
