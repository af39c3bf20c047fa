#pragma once
// The consumer service that flattens the provider's item tree into rows,
// as a tree-like list shows it: each row holds an item's ID, its level and
// whether it has children and is expanded. Rows hold IDs only; a row's
// item is found again by ID, one search per level.

#include "support/DataConsumer.h"

namespace support {

inline constexpr const char16_t* SViewListOutOfSync = u"ViewList out of sync";

// Row flags: the level in the low 24 bits, and three state bits.
inline constexpr uint32_t vfLevelMask = 0x00FFFFFF;
inline constexpr uint32_t vfExpanded = 0x20000000;
inline constexpr uint32_t vfHasSubList = 0x40000000;
inline constexpr uint32_t vfHasChildren = 0x80000000;

struct TViewListItem {
  TAuxDataItemID ItemID;
  uint32_t Flags = 0;
};
using TViewListItems = std::vector<TViewListItem>;

// 0 hides an item and everything below it; the system gives 3 otherwise.
Byte ItemDisplayState(const Ref<IAuxDataItem>& item);

// The row algorithms over the row operations that a concrete list keeps.
class TAuxCustomDataConsumerViewList : public TAuxDataConsumerAggregatedObject, public virtual IAuxDataConsumerViewList {
  QM_CLASS(TAuxCustomDataConsumerViewList, TAuxDataConsumerAggregatedObject)
  QM_INTERFACES(IAuxDataConsumerViewList)
 public:
  using TAuxDataConsumerAggregatedObject::TAuxDataConsumerAggregatedObject;
  // Rebuilds at once when the consumer has a provider.
  void AfterConstruction() override;

  Integer AutoExpandLevel() override { return FAutoExpandLevel; }
  void SetAutoExpandLevel(Integer value) override { FAutoExpandLevel = value; }
  bool ExpandOnNewItem() override { return FExpandOnNewItem; }
  void SetExpandOnNewItem(bool value) override { FExpandOnNewItem = value; }
  Integer LevelIndent() override { return FLevelIndent; }
  void SetLevelIndent(Integer value) override;

  void RebuildRows() override;
  // EAuxDataConsumer "ViewList out of sync" when the item has no row while
  // its parent's row is expanded.
  void ExpandTreeTo(const Ref<IAuxDataItem>& item) override;
  TDynIntegerArray ItemGroupInfo(Integer index) override;
  virtual void ClearRows();
  // The next row of the level of `index` after its descendants, -1 when the
  // next other row is higher or there is none; `scan` carries the walk.
  Integer NextSiblingRow(Integer index, Integer& scan);

  virtual void AddItemRow(Integer parentIndex, const Ref<IAuxDataItem>& item, Integer expandLevel) = 0;
  virtual void AddItemRows(Integer& index, const Ref<IAuxDataItems>& items, Integer expandLevel) = 0;
  virtual void AddChildRow(Integer parentIndex, const Ref<IAuxDataItem>& item) = 0;
  virtual void InsertItemRow(Integer insertIndex, Integer parentIndex, const Ref<IAuxDataItem>& item) = 0;
  virtual void DeleteRow(Integer index) = 0;
  virtual void CollapseRow(Integer index) = 0;
  virtual void SetRowFlags(Integer index, uint32_t value, uint32_t mask) = 0;

  bool KeepOnProviderChange() override { return true; }
  void ViewChanged(TAuxDataConsumerAggregatedObject*) override { RebuildRows(); }
  void ProviderChanging() override { ClearRows(); }
  void ProviderChanged() override { RebuildRows(); }
  void ContextChanged() override { RebuildRows(); }
  void DataProviderChanging(const Ref<IAuxDataProvider>& provider, TDataProviderChangeReason reason,
                            const Ref<IInterface>& source) override;
  void DataProviderChanged(const Ref<IAuxDataProvider>& provider, TDataProviderChangeReason reason,
                           const Ref<IInterface>& source) override;

 private:
  Integer FAutoExpandLevel = 0;
  bool FExpandOnNewItem = false;
  Integer FLevelIndent = 16;
  // The selected item the rows start from (its ID), when they start from
  // one: deleting it clears the selection without a word to us.
  bool FRowsUnderItem = false;
  TAuxDataItemID FRowsRootID;
};

class TAuxDataConsumerViewList : public TAuxCustomDataConsumerViewList {
  QM_CLASS(TAuxDataConsumerViewList, TAuxCustomDataConsumerViewList)
 public:
  using TAuxCustomDataConsumerViewList::TAuxCustomDataConsumerViewList;

  void AddItemRow(Integer parentIndex, const Ref<IAuxDataItem>& item, Integer expandLevel) override;
  void AddItemRows(Integer& index, const Ref<IAuxDataItems>& items, Integer expandLevel) override;
  void AddChildRow(Integer parentIndex, const Ref<IAuxDataItem>& item) override;
  void InsertItemRow(Integer insertIndex, Integer parentIndex, const Ref<IAuxDataItem>& item) override;
  void DeleteRow(Integer index) override;
  void CollapseRow(Integer index) override;
  void SetRowFlags(Integer index, uint32_t value, uint32_t mask) override;

  void ToggleItem(Integer index) override;
  Integer IndexOfItem(const Ref<IAuxDataItem>& item) override;
  Integer IndexOfID(const TAuxDataItemID& id) override;
  Integer ChildIndexOfItem(const Ref<IAuxDataItem>& item) override;
  Integer ChildIndexOfID(const TAuxDataItemID& id) override;
  Ref<IAuxDataItem> Item(Integer index) override;
  Integer ItemLevel(Integer index) override { return static_cast<Integer>(Row(index).Flags & vfLevelMask); }
  bool ItemIsExpanded(Integer index) override { return Row(index).Flags & vfExpanded; }
  bool ItemHasChildren(Integer index) override { return Row(index).Flags & vfHasChildren; }
  Ref<IAuxDataItem> ItemParent(Integer index) override;
  Integer ItemParentIndex(Integer index) override;
  Ref<IAuxDataItem> ItemSibling(Integer index) override;
  Integer ItemSiblingIndex(Integer index) override;
  Ref<IAuxDataItem> SubItem(const Ref<IAuxDataItem>& parent, Integer index) override;
  Ref<IAuxDataItem> SubItem(Integer parent, Integer index) override;
  Integer SubItemIndex(const Ref<IAuxDataItem>& parent, Integer index) override;
  Integer SubItemIndex(Integer parent, Integer index) override;
  Integer Count() override { return static_cast<Integer>(FViewItems.size()); }

  // A row itself; EListError outside the rows.
  const TViewListItem& Row(Integer index) const;

  // A list updated as a whole (clearing announces it so) may have lost or
  // gained items: when its rows no longer match its shown items they are
  // made again.
  void DataProviderChanged(const Ref<IAuxDataProvider>& provider, TDataProviderChangeReason reason,
                           const Ref<IInterface>& source) override;

 private:
  void RefreshListRows(const Ref<IAuxDataItems>& list);
  uint32_t NewRowFlags(const Ref<IAuxDataItem>& item, Integer level);
  void RemoveRows(Integer index, Integer count);

  TViewListItems FViewItems;
};

}  // namespace support
