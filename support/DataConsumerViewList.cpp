#include "support/DataConsumerViewList.h"

#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "support/DataItems.h"

namespace support {

Byte ItemDisplayState(const Ref<IAuxDataItem>& item) {
  if (!item) return 3;
  Byte state = 3;
  Ref<IAuxDataItems> owner = item->ItemsOwner();
  Ref<IAuxDataProvider> provider = owner ? owner->OwningProvider() : nullptr;
  Ref<IInterface> consumer = provider ? provider->CurrentConsumer() : nullptr;
  Ref<IAuxDataConsumerVisibility> visibility;
  if (consumer && Supports(consumer, visibility)) state = visibility->ItemVisibility(item);
  Ref<IAuxDataItemVisibility> own;
  if ((state == 2 || state == 3) && Supports(item, own)) state = own->Visibility();
  return state;
}

// ---------------------------------------------------------------------------
// TAuxCustomDataConsumerViewList

void TAuxCustomDataConsumerViewList::AfterConstruction() {
  inherited::AfterConstruction();
  if (Consumer()->ProviderIntf()) RebuildRows();
}

void TAuxCustomDataConsumerViewList::SetLevelIndent(Integer value) {
  if (value == FLevelIndent) return;
  FLevelIndent = value;
  Changed(ccrOther);
}

void TAuxCustomDataConsumerViewList::ClearRows() {
  while (Count() > 0) DeleteRow(0);
}

void TAuxCustomDataConsumerViewList::RebuildRows() {
  ClearRows();
  const Ref<IAuxDataItem> root = RootItem();
  FRowsUnderItem = root != nullptr;
  FRowsRootID = root ? root->ItemIdentifier() : String();
  TAuxDataConsumer* consumer = Consumer();
  if (consumer && consumer->ProviderIntf()) {
    consumer->Entered([&] {
      Integer index = 0;
      if (Ref<IAuxDataItems> root = RootItems()) AddItemRows(index, root, FAutoExpandLevel);
    });
  }
  NotifyViewChanged();
}

void TAuxCustomDataConsumerViewList::ExpandTreeTo(const Ref<IAuxDataItem>& item) {
  if (!item || ItemDisplayState(item) == 0 || IndexOfID(item->ItemIdentifier()) >= 0) return;
  Ref<IAuxDataItems> owner = item->ItemsOwner();
  Ref<IAuxDataItem> parent = owner ? owner->ParentItem() : nullptr;
  if (!parent) return;
  ExpandTreeTo(parent);
  const Integer b = IndexOfID(parent->ItemIdentifier());
  if (b < 0) return;
  if (ItemIsExpanded(b)) throw EAuxDataConsumer(SViewListOutOfSync);
  ToggleItem(b);
}

Integer TAuxCustomDataConsumerViewList::NextSiblingRow(Integer index, Integer& scan) {
  const Integer level = ItemLevel(index);
  const Integer count = Count();
  if (index >= scan) scan = index + 1;
  while (scan < count && ItemLevel(scan) > level) ++scan;
  if (scan > count) scan = count;
  return scan < count && ItemLevel(scan) == level ? scan : -1;
}

TDynIntegerArray TAuxCustomDataConsumerViewList::ItemGroupInfo(Integer index) {
  const Integer n = ItemLevel(index) - 1;
  if (n < 0) return {};
  TDynIntegerArray result(static_cast<size_t>(n / 32 + 1), 0);
  Integer scan = index, p = index;
  for (Integer level = n; level >= 0; --level) {
    p = ItemParentIndex(p);
    if (p < 0) break;
    if (NextSiblingRow(p, scan) != -1)
      result[static_cast<size_t>(level / 32)] =
          static_cast<Integer>(static_cast<uint32_t>(result[static_cast<size_t>(level / 32)]) | (1u << (level % 32)));
  }
  return result;
}

void TAuxCustomDataConsumerViewList::DataProviderChanging(const Ref<IAuxDataProvider>&, TDataProviderChangeReason reason,
                                                          const Ref<IInterface>& source) {
  if (reason != pcrDelete || !source) return;
  Ref<IAuxDataItem> item;
  if (!Supports(source, item)) return;
  Consumer()->Entered([&] {
    const Integer row = IndexOfItem(item);
    if (row >= 0) {
      DeleteRow(row);
      NotifyViewChanged();
      return;
    }
    // A child without a row: when it is the last of its list, its parent's
    // row has no children left to open, as when a last child row goes.
    Ref<IAuxDataItems> owner = item->ItemsOwner();
    Ref<IAuxDataItem> parent = owner ? owner->ParentItem() : nullptr;
    if (!parent || owner->ItemCount() != 1) return;
    const Integer a = IndexOfItem(parent);
    if (a < 0 || !ItemHasChildren(a)) return;
    SetRowFlags(a, 0, vfHasChildren | vfExpanded);
    NotifyViewChanged();
  });
}

void TAuxCustomDataConsumerViewList::DataProviderChanged(const Ref<IAuxDataProvider>&, TDataProviderChangeReason reason,
                                                         const Ref<IInterface>& source) {
  if (reason == pcrDelete || reason == pcrUpdateItems) {
    // The selected item the rows start from (or an ancestor of it) is
    // gone: the rows show its sub-items, which went with it.
    const Ref<IAuxDataItem> root = RootItem();
    if (FRowsUnderItem != (root != nullptr) || (root && root->ItemIdentifier() != FRowsRootID)) RebuildRows();
    return;
  }
  if (reason != pcrAdd || !source) return;
  Ref<IAuxDataItem> added;
  if (!Supports(source, added)) return;
  Consumer()->Entered([&] {
    Ref<IAuxDataItems> owner = added->ItemsOwner();
    Ref<IAuxDataItem> parent = owner ? owner->ParentItem() : nullptr;
    // The view starts at the selected item's sub-items when there is one:
    // its children are the root-level rows, and a top-level item of the
    // provider is no row of it (its item could never be found again).
    Ref<IAuxDataItem> top = RootItem();
    if (parent == top) {
      AddChildRow(-1, added);
      NotifyViewChanged();
      return;
    }
    if (!parent) return;
    Integer a = IndexOfItem(parent);
    if (a < 0 && FExpandOnNewItem) {
      ExpandTreeTo(parent);
      a = IndexOfItem(parent);
    }
    if (a < 0) return;
    if (ItemIsExpanded(a)) {
      AddChildRow(a, added);
      NotifyViewChanged();
    } else if (FExpandOnNewItem) {
      if (!ItemHasChildren(a)) SetRowFlags(a, 0xC0000000u, 0xC0000000u);
      ToggleItem(a);
    } else if (!ItemHasChildren(a)) {
      // The parent's first child stays hidden, but the parent's row must
      // now offer to open: a row without children never opens.
      SetRowFlags(a, 0xC0000000u, 0xC0000000u);
      NotifyViewChanged();
    }
  });
}

// ---------------------------------------------------------------------------
// TAuxDataConsumerViewList

const TViewListItem& TAuxDataConsumerViewList::Row(Integer index) const {
  if (index < 0 || index >= static_cast<Integer>(FViewItems.size()))
    RaiseListIndexError(index);
  return FViewItems[static_cast<size_t>(index)];
}

uint32_t TAuxDataConsumerViewList::NewRowFlags(const Ref<IAuxDataItem>& item, Integer level) {
  uint32_t flags = static_cast<uint32_t>(level) & vfLevelMask;
  if (Ref<IAuxDataItems> sub = SubItemsOf(item)) flags |= sub->ItemCount() > 0 ? 0xC0000000u : vfHasSubList;
  return flags;
}

void TAuxDataConsumerViewList::DataProviderChanged(const Ref<IAuxDataProvider>& provider,
                                                   TDataProviderChangeReason reason, const Ref<IInterface>& source) {
  inherited::DataProviderChanged(provider, reason, source);
  Ref<IAuxDataItems> list;
  if (reason != pcrUpdateItems || !source || !Supports(source, list)) return;
  Consumer()->Entered([&] { RefreshListRows(list); });
}

void TAuxDataConsumerViewList::RefreshListRows(const Ref<IAuxDataItems>& list) {
  Integer parentRow = -1;
  Integer level = 0;
  Ref<IAuxDataItems> root = RootItems();
  if (!root || root->ImplementingObject() != list->ImplementingObject()) {
    Ref<IAuxDataItem> parent = list->ParentItem();
    parentRow = parent ? IndexOfItem(parent) : -1;
    if (parentRow < 0) return;  // the list has no rows
    const bool hasChildren = list->ItemCount() > 0;
    if (!ItemIsExpanded(parentRow)) {
      // A closed row only tells whether it can open.
      if (ItemHasChildren(parentRow) != hasChildren) {
        SetRowFlags(parentRow, hasChildren ? vfHasChildren : 0, vfHasChildren);
        NotifyViewChanged();
      }
      return;
    }
    level = ItemLevel(parentRow) + 1;
  }
  // The rows of the list's level, below the parent row (or from the top),
  // against the list's shown items in order.
  Integer row = parentRow + 1;
  auto skipDeeper = [&] {
    while (row < Count() && ItemLevel(row) > level) ++row;
  };
  bool same = true;
  for (Integer i = 0; i < list->ItemCount() && same; ++i) {
    Ref<IAuxDataItem> item = list->ItemAt(i);
    if (ItemDisplayState(item) == 0) continue;
    skipDeeper();
    same = row < Count() && ItemLevel(row) == level &&
           AnsiCompareText(FViewItems[static_cast<size_t>(row)].ItemID, item->ItemIdentifier()) == 0;
    ++row;
  }
  if (same) {
    skipDeeper();
    same = row >= Count() || ItemLevel(row) < level;
  }
  if (same) return;
  if (parentRow < 0) {
    RebuildRows();
    return;
  }
  SetRowFlags(parentRow, vfHasChildren, vfHasChildren);
  CollapseRow(parentRow);
  if (list->ItemCount() > 0) {
    Integer at = parentRow + 1;
    AddItemRows(at, list, 0);
  } else {
    SetRowFlags(parentRow, 0, vfHasChildren);
  }
  NotifyViewChanged();
}

void TAuxDataConsumerViewList::RemoveRows(Integer index, Integer count) {
  FViewItems.erase(FViewItems.begin() + index, FViewItems.begin() + index + count);
}

void TAuxDataConsumerViewList::AddItemRows(Integer& index, const Ref<IAuxDataItems>& items, Integer expandLevel) {
  const Integer n = items->ItemCount();
  if (index > Count()) index = Count();
  FViewItems.insert(FViewItems.begin() + index, static_cast<size_t>(n), TViewListItem{});
  Integer level = 0;
  if (index >= 1) {
    FViewItems[static_cast<size_t>(index - 1)].Flags |= vfExpanded;
    level = ItemLevel(index - 1) + 1;
  }
  Integer skipped = 0;
  for (Integer i = 0; i < n; ++i) {
    Ref<IAuxDataItem> item = items->ItemAt(i);
    if (ItemDisplayState(item) == 0) {
      ++skipped;
      continue;
    }
    TViewListItem& row = FViewItems[static_cast<size_t>(index)];
    row.ItemID = item->ItemIdentifier();
    row.Flags = static_cast<uint32_t>(level) & vfLevelMask;
    const Integer at = index++;
    if (Ref<IAuxDataItems> sub = SubItemsOf(item)) {
      FViewItems[static_cast<size_t>(at)].Flags |= vfHasSubList;
      if (sub->ItemCount() > 0) {
        FViewItems[static_cast<size_t>(at)].Flags |= vfHasChildren;
        if (expandLevel != 0) AddItemRows(index, sub, expandLevel - 1);
      }
    }
  }
  if (skipped > 0) RemoveRows(index, skipped);
}

void TAuxDataConsumerViewList::AddItemRow(Integer parentIndex, const Ref<IAuxDataItem>& item, Integer expandLevel) {
  if (ItemDisplayState(item) == 0) return;
  Integer at;
  Integer level;
  if (parentIndex < 0) {
    at = Count();
    level = 0;
  } else {
    if ((Row(parentIndex).Flags & 0xA0000000u) == vfHasChildren) {
      ToggleItem(parentIndex);
      return;
    }
    level = ItemLevel(parentIndex) + 1;
    at = parentIndex + 1;
    while (at < Count() && ItemLevel(at) >= level) ++at;
    FViewItems[static_cast<size_t>(parentIndex)].Flags |= 0xE0000000u;
  }
  FViewItems.insert(FViewItems.begin() + at, TViewListItem{item->ItemIdentifier(), NewRowFlags(item, level)});
  if (expandLevel != 0)
    if (Ref<IAuxDataItems> sub = SubItemsOf(item); sub && sub->ItemCount() > 0) {
      Integer index = at + 1;
      AddItemRows(index, sub, expandLevel - 1);
    }
}

void TAuxDataConsumerViewList::InsertItemRow(Integer insertIndex, Integer parentIndex, const Ref<IAuxDataItem>& item) {
  if (ItemDisplayState(item) == 0) return;
  const Integer level = parentIndex < 0 ? 0 : ItemLevel(parentIndex) + 1;
  if (insertIndex < 0 || insertIndex > Count()) Row(insertIndex);  // raises
  FViewItems.insert(FViewItems.begin() + insertIndex, TViewListItem{item->ItemIdentifier(), NewRowFlags(item, level)});
  if (parentIndex >= 0) {
    const Integer parentRow = parentIndex >= insertIndex ? parentIndex + 1 : parentIndex;
    FViewItems[static_cast<size_t>(parentRow)].Flags |= 0xE0000000u;
  }
}

void TAuxDataConsumerViewList::AddChildRow(Integer parentIndex, const Ref<IAuxDataItem>& item) {
  if (ItemDisplayState(item) == 0) return;
  if (parentIndex < 0) {
    InsertItemRow(Count(), -1, item);
    return;
  }
  if (!ItemIsExpanded(parentIndex)) {
    if (!ItemHasChildren(parentIndex)) SetRowFlags(parentIndex, 0xC0000000u, 0xC0000000u);
    ToggleItem(parentIndex);
  }
  if (IndexOfItem(item) >= 0) return;  // the toggle showed it
  Integer scan = -1;
  NextSiblingRow(parentIndex, scan);
  InsertItemRow(scan, parentIndex, item);
}

void TAuxDataConsumerViewList::SetRowFlags(Integer index, uint32_t value, uint32_t mask) {
  Row(index);
  uint32_t& flags = FViewItems[static_cast<size_t>(index)].Flags;
  flags = (flags & ~mask) | (value & mask);
}

void TAuxDataConsumerViewList::CollapseRow(Integer index) {
  if ((Row(index).Flags & 0xA0000000u) != 0xA0000000u) return;
  const Integer level = ItemLevel(index);
  Integer end = index + 1;
  while (end < Count() && ItemLevel(end) > level) ++end;
  RemoveRows(index + 1, end - index - 1);
  FViewItems[static_cast<size_t>(index)].Flags &= ~vfExpanded;
}

void TAuxDataConsumerViewList::DeleteRow(Integer index) {
  CollapseRow(index);
  const Integer level = ItemLevel(index);
  const bool wasFirstChild = index > 0 && ItemLevel(index - 1) == level - 1;
  RemoveRows(index, 1);
  if (wasFirstChild && (index >= Count() || ItemLevel(index) != ItemLevel(index - 1) + 1))
    FViewItems[static_cast<size_t>(index - 1)].Flags &= 0x5FFFFFFFu;
}

void TAuxDataConsumerViewList::ToggleItem(Integer index) {
  if (!ItemHasChildren(index)) return;
  if (ItemIsExpanded(index)) {
    CollapseRow(index);
  } else if (Ref<IAuxDataItems> sub = SubItemsOf(Item(index))) {
    Integer at = index + 1;
    AddItemRows(at, sub, 0);
  }
  NotifyViewChanged();
}

Integer TAuxDataConsumerViewList::IndexOfID(const TAuxDataItemID& id) {
  for (Integer i = Count(); i-- > 0;)
    if (AnsiCompareText(FViewItems[static_cast<size_t>(i)].ItemID, id) == 0) return i;
  return -1;
}

Integer TAuxDataConsumerViewList::IndexOfItem(const Ref<IAuxDataItem>& item) {
  return item ? IndexOfID(item->ItemIdentifier()) : -1;
}

Integer TAuxDataConsumerViewList::ChildIndexOfID(const TAuxDataItemID& id) {
  const Integer row = IndexOfID(id);
  if (row <= 0) return row;
  const Integer level = ItemLevel(row);
  Integer count = 0;
  for (Integer i = row - 1; i >= 0 && ItemLevel(i) >= level; --i)
    if (ItemLevel(i) == level) ++count;
  return count;
}

Integer TAuxDataConsumerViewList::ChildIndexOfItem(const Ref<IAuxDataItem>& item) {
  return item ? ChildIndexOfID(item->ItemIdentifier()) : -1;
}

Integer TAuxDataConsumerViewList::ItemParentIndex(Integer index) {
  const Integer level = ItemLevel(index);
  for (Integer i = index - 1; i >= 0; --i)
    if (ItemLevel(i) <= level - 1) return i;
  return -1;
}

Integer TAuxDataConsumerViewList::ItemSiblingIndex(Integer index) {
  Integer scan = index;
  return NextSiblingRow(index, scan);
}

Ref<IAuxDataItem> TAuxDataConsumerViewList::Item(Integer index) {
  const TViewListItem& row = Row(index);
  const Integer parent = ItemParentIndex(index);
  Ref<IAuxDataItems> list = parent < 0 ? RootItems() : SubItemsOf(Item(parent));
  Ref<IAuxDataIDSearch> search;
  if (list && Supports(list, search)) return search->SearchID(row.ItemID, false);
  return nullptr;
}

Ref<IAuxDataItem> TAuxDataConsumerViewList::ItemParent(Integer index) {
  const Integer parent = ItemParentIndex(index);
  return parent < 0 ? nullptr : Item(parent);
}

Ref<IAuxDataItem> TAuxDataConsumerViewList::ItemSibling(Integer index) {
  const Integer sibling = ItemSiblingIndex(index);
  return sibling < 0 ? nullptr : Item(sibling);
}

Integer TAuxDataConsumerViewList::SubItemIndex(Integer parent, Integer index) {
  Integer row = parent + 1;
  if (row >= Count()) return -1;
  for (Integer i = 0; i < index && row >= 0; ++i) row = ItemSiblingIndex(row);
  return row;
}

Integer TAuxDataConsumerViewList::SubItemIndex(const Ref<IAuxDataItem>& parent, Integer index) {
  return SubItemIndex(IndexOfItem(parent), index);
}

Ref<IAuxDataItem> TAuxDataConsumerViewList::SubItem(Integer parent, Integer index) {
  const Integer row = SubItemIndex(parent, index);
  return row < 0 ? nullptr : Item(row);
}

Ref<IAuxDataItem> TAuxDataConsumerViewList::SubItem(const Ref<IAuxDataItem>& parent, Integer index) {
  return SubItem(IndexOfItem(parent), index);
}

}  // namespace support

QM_CLASS_IMPL(support::TAuxCustomDataConsumerViewList)
QM_CLASS_IMPL(support::TAuxDataConsumerViewList)
