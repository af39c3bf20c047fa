/*
 * Builds, searches, changes and streams a tree of items and item lists. A child list hangs from
 * its parent item as a TAuxBaseDataItemSubItems extension, so SubItemsOf reaches it by an
 * interface query, and searches and context notices go down the tree that way. The list management
 * extension wraps additions and removals in provider notifications and leaves storage to the
 * list's Internal methods. Streaming writes class names and, on reading, looks up a maker for the
 * class, so makers must be registered before a stream is read.
 */
#include "support/DataItems.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"

#include <map>
#include <mutex>
#include <utility>

namespace support {

Ref<IAuxDataItems> SubItemsOf(const Ref<IAuxDataItem>& item) {
  Ref<IAuxDataItems> items;
  if (item) Supports(item, items);
  return items;
}

// ---------------------------------------------------------------------------
// TAuxBaseDataItem

TAuxBaseDataItem::TAuxBaseDataItem(const Ref<IAuxDataItems>& owner) : FItems(owner.Get()) {
  // The counted reference lets items of a dynamic list keep it alive. Items of an owned list must
  // not hold one: the list frees them, so their references would keep it from ever going.
  if (owner && owner->IsDynamicList()) FItemsIntf = owner;
}

void TAuxBaseDataItem::AfterConstruction() {
  AssignNewID();
  inherited::AfterConstruction();
}

void TAuxBaseDataItem::AssignNewID() {
  TGUID g;
  CreateGUID(g);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&g);
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  String id;
  for (size_t i = 0; i < sizeof g; ++i) {
    // High half first: byte 0xA7 gives "A7". Memory order makes this differ from the usual GUID
    // notation; on a little-endian machine a first field of 0x12345678 starts the ID with
    // "78563412".
    id += kHex[bytes[i] >> 4];
    id += kHex[bytes[i] & 15];
  }
  FID = id;
}

// Runs step with a null context pushed on the provider. The scope guard pops it even when step
// throws, so pushes and pops stay paired.
void TAuxBaseDataItem::WithEmptyContext(void (*step)(TAuxBaseDataItem*)) {
  Ref<IAuxDataProvider> provider = FItems ? FItems->OwningProvider() : nullptr;
  if (provider) provider->PushContext(nullptr);
  TScopeExit pop([&provider] {
    if (provider) provider->PopContext();
  });
  step(this);
}

int32_t TAuxBaseDataItem::_AddRef() {
  int32_t result = -1;
  // Tested first, so that references taken while the item is being destroyed touch neither the
  // provider nor the count.
  if (FDestroying) return result;
  WithEmptyContext([](TAuxBaseDataItem* self) {
    if (self->FItems && self->FItems->IsDynamicList()) self->inherited::_AddRef();
  });
  return FItems && FItems->IsDynamicList() ? FRefCount.load() : result;
}

int32_t TAuxBaseDataItem::_Release() {
  if (FDestroying) return -1;
  const bool counted = FItems && FItems->IsDynamicList();
  if (!counted) {
    WithEmptyContext([](TAuxBaseDataItem*) {});
    return -1;
  }
  // The provider is held across the release: the item may be freed by it.
  Ref<IAuxDataProvider> provider = FItems->OwningProvider();
  if (provider) provider->PushContext(nullptr);
  TScopeExit pop([&provider] {
    if (provider) provider->PopContext();
  });
  // May free this item, so nothing after it may use a member; the guard works on the local
  // provider reference alone.
  return inherited::_Release();
}

Ref<IAuxDataItems> TAuxBaseDataItem::ItemsOwner() { return Ref<IAuxDataItems>(FItems); }

Integer TAuxBaseDataItem::IndexInOwner() {
  if (!FItems) return -1;
  // Compares interface pointers, since the object's own address may differ from that of its
  // IAuxDataItem part. An item not yet added to its list gives -1.
  for (Integer i = FItems->ItemCount(); i-- > 0;)
    if (FItems->ItemAt(i).Get() == static_cast<IAuxDataItem*>(this)) return i;
  return -1;
}

void TAuxBaseDataItem::NotifyContextDestroying(const Ref<IAuxDataContext>& context) {
  for (Integer i = 0; i < ExtensionCount(); ++i)
    if (auto* ext = dynamic_cast<TAuxDataItemAggregatedObject*>(Extensions(i))) ext->NotifyContextDestroying(context);
  // The extension holding the sub-items does not forward the notice itself, so the list is told
  // here.
  if (Ref<IAuxDataItems> sub = SubItemsOf(Ref<IAuxDataItem>(this))) sub->NotifyContextDestroying(context);
}

bool TAuxBaseDataItem::IsAncestorOf(const Ref<IAuxDataItem>& item, bool directOnly) {
  IAuxDataItem* self = this;
  Ref<IAuxDataItems> owner = item ? item->ItemsOwner() : nullptr;
  Ref<IAuxDataItem> p = owner ? owner->ParentItem() : nullptr;
  if (p.Get() == self) return true;
  if (directOnly) return false;
  // Climbs from parent to parent. If A holds B and B holds C, A asked about C sees B first, then
  // itself, and answers true; with directOnly it has already answered false. An item is not its
  // own ancestor, and a null item gives false.
  while (p && p.Get() != self) {
    Ref<IAuxDataItems> list = p->ItemsOwner();
    p = list ? list->ParentItem() : nullptr;
  }
  return p.Get() == self;
}

void TAuxBaseDataItem::RevertToAncestor() {
  for (Integer i = 0; i < ExtensionCount(); ++i) {
    void* p = nullptr;
    // Attach takes over the reference the query handed out, so it is released once the call is
    // done.
    if (Extensions(i)->QueryOwnInterface(IAuxDataContextSensitive::IID, &p))
      Ref<IAuxDataContextSensitive>::Attach(static_cast<IAuxDataContextSensitive*>(p))->RevertToAncestor();
  }
}

// The first extension that differs decides; an item with no context-sensitive extension counts as
// equal.
bool TAuxBaseDataItem::IsEqualToAncestor() {
  for (Integer i = 0; i < ExtensionCount(); ++i) {
    void* p = nullptr;
    if (Extensions(i)->QueryOwnInterface(IAuxDataContextSensitive::IID, &p) &&
        !Ref<IAuxDataContextSensitive>::Attach(static_cast<IAuxDataContextSensitive*>(p))->IsEqualToAncestor())
      return false;
  }
  return true;
}

TPersistent* TAuxBaseDataItem::GetOwner() { return FItems ? dynamic_cast<TPersistent*>(FItems->ImplementingObject()) : nullptr; }

String TAuxBaseDataItem::GetNamePath() {
  String owner = u"Unknown";
  Ref<IAuxDataProvider> provider = FItems ? FItems->OwningProvider() : nullptr;
  Ref<IInterfaceComponentReference> ref;
  if (provider && Supports(provider, ref))
    if (TComponent* c = ref->GetComponent()) owner = c->Name();
  return owner + u": Item[" + FID + u"]";
}

// ---------------------------------------------------------------------------
// TAuxBaseDataItems

TAuxBaseDataItems::TAuxBaseDataItems(const Ref<IAuxDataItem>& parent) : FParent(parent.Get()) {
  if (!parent) throw EAuxDataItems(u"A sub-item list needs a parent item");
  Ref<IAuxDataItems> parentList = parent->ItemsOwner();
  if (parentList) {
    // Copied once, at construction. If the parent belongs to no list, the provider stays null and
    // changes to this list go unannounced.
    FProvider = parentList->OwningProvider();
    if (parentList->IsDynamicList()) FParentIntf = parent;
  }
}

void TAuxBaseDataItems::AfterConstruction() {
  inherited::AfterConstruction();
  if (!FParent) return;
  // The extension holds this list counted, so it is made once the count
  // held during construction is gone.
  if (auto* parent = dynamic_cast<TExtensibleInterfacedPersistent*>(FParent->ImplementingObject())) {
    SuspendRefCount();
    FSubAggregate = NewObject<TAuxBaseDataItemSubItems>(parent, Ref<IAuxDataItems>(this));
    // Lowered directly and not by a release, so this step itself cannot destroy the list.
    --FRefCount;  // the extension's reference now keeps the list
  }
}

void TAuxBaseDataItems::BeforeDestruction() {
  inherited::BeforeDestruction();
  // The field is cleared before the extension is freed, because the extension's destructor calls
  // ForgetSubAggregate on this list. If the extension goes first, that call has already nulled the
  // field and nothing is freed here.
  if (TAggregatedPersistentEx* sub = std::exchange(FSubAggregate, nullptr)) FreeObject(sub);
}

bool TAuxBaseDataItems::CanStreamItem(const Ref<IAuxDataItem>& item) {
  TObject* obj = item ? item->ImplementingObject() : nullptr;
  // The writer skips items that fail this test. GetClass needs the class registered by name;
  // reading it back also needs a maker, which is registered separately.
  return obj && obj->InheritsFrom(TAuxBaseDataItem::StaticClass()) && GetClass(obj->ClassName()) != nullptr;
}

// Resolves a path of IDs one segment at a time, ignoring case. From a root list, "A", a separator
// and "B" first finds A, moves w to A's sub-items, then finds B as the last segment and returns
// it. ".." moves to the list holding the parent item, and an empty segment moves to the provider's
// root list when the search began in a sub-item list. A path that ends in ".." names a list, not
// an item, and gives null.
Ref<IAuxDataItem> TAuxBaseDataItems::FindItemByPath(const String& path) {
  Ref<IAuxDataItems> w(static_cast<IAuxDataItems*>(this));
  Ref<IAuxDataItem> found;
  StringView rest = path;
  while (w && !found && !rest.empty()) {
    size_t sep = 0;
    while (sep < rest.size() && !IsPathSeparator(rest[sep])) ++sep;
    const StringView segment = rest.substr(0, sep);
    // The segment and its separator are consumed.
    auto consume = [&] { rest.remove_prefix(std::min(rest.size(), sep + 1)); };
    if (segment == u"..") {
      Ref<IAuxDataItem> parent = w->ParentItem();
      w = parent ? parent->ItemsOwner() : nullptr;
      consume();
    } else if (segment.empty() && FParent) {
      w = FProvider ? FProvider->RootItemList() : nullptr;
      consume();
    } else {
      consume();
      Ref<IAuxDataItem> match;
      // Searched from the end, so of two items with the same ID the later one is found.
      for (Integer i = w->ItemCount(); i-- > 0 && !match;) {
        Ref<IAuxDataItem> item = w->ItemAt(i);
        if (CompareText(item->ItemIdentifier(), segment) == 0) match = item;
      }
      if (!match) continue;  // a segment that names nothing is passed over
      if (rest.empty()) found = match;
      else w = SubItemsOf(match);
    }
  }
  return found;
}

Ref<IAuxDataItem> TAuxBaseDataItems::ItemAtIndexPath(const std::vector<Integer>& indexes) {
  Ref<IAuxDataItems> list(static_cast<IAuxDataItems*>(this));
  Ref<IAuxDataItem> item;
  for (size_t k = 0; k < indexes.size(); ++k) {
    // An item on the way without sub-items gives null, as does an empty index path. The indexes
    // {2, 0} mean the first sub-item of the third item.
    if (!list) return nullptr;
    item = list->ItemAt(indexes[k]);
    if (k + 1 < indexes.size()) list = SubItemsOf(item);
  }
  return item;
}

Ref<IAuxDataItem> TAuxBaseDataItems::SearchID(const TAuxDataItemID& id, bool recursive) {
  // The ID is read as a path, so one containing a separator is split. This list is tried first,
  // then the sub-lists depth first, starting from the last item.
  Ref<IAuxDataItem> found = FindItemByPath(id);
  for (Integer i = ItemCount(); !found && recursive && i-- > 0;) {
    Ref<IAuxDataIDSearch> search;
    if (Ref<IAuxDataItems> sub = SubItemsOf(ItemAt(i)); sub && Supports(sub, search)) found = search->SearchID(id, true);
  }
  return found;
}

void TAuxBaseDataItems::NotifyContextDestroying(const Ref<IAuxDataContext>& context) {
  for (Integer i = 0; i < ExtensionCount(); ++i)
    if (auto* ext = dynamic_cast<TAuxDataItemsAggregatedObject*>(Extensions(i))) ext->NotifyContextDestroying(context);
  for (Integer i = 0; i < ItemCount(); ++i) ItemAt(i)->NotifyContextDestroying(context);
}

// ---------------------------------------------------------------------------
// TAuxDataItemsList

TAuxDataItemsList::~TAuxDataItemsList() { ClearObjects(); }

// Stores the bare object without counting it; from here on the list owns the item, which must not
// be null.
void TAuxDataItemsList::InternalAdd(const Ref<IAuxDataItem>& item) { FList.push_back(item->ImplementingObject()); }

void TAuxDataItemsList::InternalDelete(Integer index) {
  if (index < 0 || index >= ItemCount()) RaiseListIndexError(index);
  TObject* obj = FList[static_cast<size_t>(index)];
  // Taken out before it is freed, so that code run by its destructor no longer finds it in the
  // list.
  FList.erase(FList.begin() + index);
  FreeObject(obj);
}

void TAuxDataItemsList::InternalMove(Integer oldIndex, Integer newIndex) {
  if (oldIndex < 0 || oldIndex >= ItemCount()) RaiseListIndexError(oldIndex);
  if (newIndex < 0 || newIndex >= ItemCount()) RaiseListIndexError(newIndex);
  TObject* obj = FList[static_cast<size_t>(oldIndex)];
  FList.erase(FList.begin() + oldIndex);
  // newIndex is the position after the removal: moving 0 to 2 in [A, B, C] leaves [B, C], then
  // gives [B, C, A].
  FList.insert(FList.begin() + newIndex, obj);
}

Ref<IAuxDataItem> TAuxDataItemsList::ItemAt(Integer index) {
  if (index < 0 || index >= ItemCount()) RaiseListIndexError(index);
  return Ref<IAuxDataItem>(dynamic_cast<IAuxDataItem*>(FList[static_cast<size_t>(index)]));
}

void TAuxDataItemsList::ClearObjects() {
  while (!FList.empty()) {
    TObject* obj = FList.back();
    FList.pop_back();
    FreeObject(obj);
  }
}

Integer TAuxDataItemsList::IndexOfObject(TObject* item) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i] == item) return static_cast<Integer>(i);
  return -1;
}

// ---------------------------------------------------------------------------
// Extensions

HRESULT TAuxDataItemAggregatedObject::QueryInterface(const TGUID& iid, void** obj) {
  if (QueryOwnInterface(iid, obj)) return S_OK;
  // Passed on, this query could be answered by another extension of the same item, and this one
  // would wrongly appear context-sensitive.
  if (iid == IAuxDataContextSensitive::IID || !Controller()) {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  return Controller()->QueryInterface(iid, obj);
}

Ref<IAuxDataItem> TAuxDataItemAggregatedObject::OwnerItem() {
  return Ref<IAuxDataItem>(dynamic_cast<IAuxDataItem*>(Owner()));
}

Ref<IAuxDataItems> TAuxDataItemsAggregatedObject::OwnerItems() {
  return Ref<IAuxDataItems>(dynamic_cast<IAuxDataItems*>(Owner()));
}

TAuxBaseDataItemSubItems::~TAuxBaseDataItemSubItems() {
  if (FItems)
    if (auto* list = dynamic_cast<TAuxBaseDataItems*>(FItems->ImplementingObject())) list->ForgetSubAggregate();
  FItems = nullptr;
}

bool TAuxBaseDataItemSubItems::QueryOwnInterface(const TGUID& iid, void** obj) {
  if (inherited::QueryOwnInterface(iid, obj)) return true;
  // The list's full query is used, so the item also answers IAuxDataIDSearch through it.
  return FItems && FItems->QueryInterface(iid, obj) == S_OK;
}

// The cast is unchecked: this extension may be attached only to a TAuxDataItemsList.
TAuxDataItemsList* TAuxBaseDataItemsListManagement::List() { return static_cast<TAuxDataItemsList*>(OwnerItemsObject()); }

Ref<IAuxDataProvider> TAuxBaseDataItemsListManagement::Provider() { return List()->OwningProvider(); }

Ref<IAuxDataItem> TAuxBaseDataItemsListManagement::AdoptItem(const Ref<IAuxDataItem>& item) {
  Ref<IAuxDataProvider> p = Provider();
  Ref<IInterface> list(static_cast<IInterface*>(static_cast<IAuxDataItems*>(List())));
  if (p) p->AnnounceChange(pcrAdd, list);
  // Only stores the item; its owner was set by its constructor and does not change here. The
  // announcement names the list, the completion the new item.
  List()->InternalAdd(item);
  if (p) p->CompleteChange(pcrAdd, Ref<IInterface>(item.Get()));
  return item;
}

void TAuxBaseDataItemsListManagement::ClearItems() {
  Ref<IAuxDataProvider> p = Provider();
  Ref<IInterface> list(static_cast<IInterface*>(static_cast<IAuxDataItems*>(List())));
  if (p) p->AnnounceChange(pcrUpdateItems, list);
  List()->ClearObjects();
  if (p) p->CompleteChange(pcrUpdateItems, list);
}

void TAuxBaseDataItemsListManagement::DeleteItemAt(Integer index) {
  if (index < 0 || index >= List()->ItemCount()) return;
  Ref<IAuxDataItem> item = List()->ItemAt(index);
  if (!item->MayBeDeleted()) throw EAuxDataItems(SItemCannotBeDeleted);
  Ref<IAuxDataProvider> p = Provider();
  if (p) p->AnnounceChange(pcrDelete, Ref<IInterface>(item.Get()));
  // The reference must go before the object is freed, or its release would act on a dead item. The
  // completion therefore names no item.
  item = nullptr;
  List()->InternalDelete(index);
  if (p) p->CompleteChange(pcrDelete, nullptr);
}

void TAuxBaseDataItemsListManagement::RemoveItem(Ref<IAuxDataItem>& item) {
  if (!item) return;
  if (!item->MayBeDeleted()) throw EAuxDataItems(SItemCannotBeDeleted);
  TObject* obj = item->ImplementingObject();
  item = nullptr;
  auto* ext = dynamic_cast<TExtensibleInterfacedPersistent*>(obj);
  // Items of an owned list stay at count 0, as their _AddRef does not count. With any other count
  // the item stays in the list, although the caller's reference is already cleared.
  if (!ext || ext->RefCount() != 0) return;
  Ref<IAuxDataProvider> p = Provider();
  ext->SuspendRefCount();
  {
    Ref<IInterface> held(static_cast<IInterface*>(ext));
    if (p) p->AnnounceChange(pcrDelete, held);
  }
  ext->ResumeRefCount();
  // Looked up after the announcement, since a handler may have changed the list and an earlier
  // index would be stale.
  Integer index = List()->IndexOfObject(obj);
  if (index >= 0) List()->InternalDelete(index);
  if (p) p->CompleteChange(pcrDelete, nullptr);
}

// ---------------------------------------------------------------------------
// Streaming

namespace {

template <class Maker>
struct TMakers {
  std::mutex Lock;
  std::map<TClass, Maker> Map;
  void Add(TClass cls, Maker maker) {
    std::lock_guard guard(Lock);
    // Registering a class again replaces its maker.
    Map[cls] = maker;
  }
  // The maker of exactly this class: an ancestor's would make another.
  Maker Find(TClass cls) {
    std::lock_guard guard(Lock);
    auto it = Map.find(cls);
    return it == Map.end() ? nullptr : it->second;
  }
};
TMakers<TDataItemMaker>& ItemMakers() {
  // Created on first use, so registrations made during static initialisation work whatever the
  // order of the source files.
  static TMakers<TDataItemMaker> makers;
  return makers;
}
TMakers<TDataItemsMaker>& ListMakers() {
  static TMakers<TDataItemsMaker> makers;
  return makers;
}

}  // namespace

void RegisterDataItemMaker(TClass cls, TDataItemMaker maker) { ItemMakers().Add(cls, maker); }
void RegisterDataItemsMaker(TClass cls, TDataItemsMaker maker) { ListMakers().Add(cls, maker); }

void TAuxBaseDataItems::DefineProperties(TFiler* filer) {
  inherited::DefineProperties(filer);
  filer->DefineProperty(
      u"Items",
      [this](TReader* reader) {
        // References to this list come and go while items are made; suspended counting keeps them
        // from freeing it.
        SuspendRefCount();
        TScopeExit resume([this] { ResumeRefCount(); });
        data_streaming::ReadCollectionMarker(reader);
        while (!reader->EndOfList()) {
          reader->ReadListBegin();
          TClass cls = data_streaming::ReadEntryClass(reader, TAuxBaseDataItem::StaticClass());
          TDataItemMaker make = ItemMakers().Find(cls);
          if (!make) throw EReadError(SInvalidClassType);
          TAuxBaseDataItem* item = make(Ref<IAuxDataItems>(static_cast<IAuxDataItems*>(this)));
          {
            Ref<IAuxDataItem> held(item);
            try {
              // Adds straight to the list, so loading sends no add notifications to the provider.
              InternalAdd(held);
            } catch (...) {
              // Not in the list: a counted item goes with the reference,
              // an owned one is freed here.
              held = nullptr;
              if (!IsDynamicList()) FreeObject(item);
              throw;
            }
          }
          // Read once the item is in the list, so that its extensions and sub-items load into an
          // item that already has its place.
          data_streaming::ReadEntryProperties(reader, item);
        }
        reader->ReadListEnd();
      },
      [this](TWriter* writer) {
        data_streaming::WriteEntries(writer, [this](const std::function<void(TPersistent*)>& write) {
          for (Integer i = 0; i < ItemCount(); ++i) {
            Ref<IAuxDataItem> item = ItemAt(i);
            // The cast relies on CanStreamItem having checked the class; an override must keep
            // that guarantee.
            if (CanStreamItem(item)) write(static_cast<TAuxBaseDataItem*>(item->ImplementingObject()));
          }
        });
      },
      true);
}

void TAuxBaseDataItem::DefineProperties(TFiler* filer) {
  inherited::DefineProperties(filer);
  // Decides whether "SubItems" is written and is captured by the writer. The reader looks the list
  // up afresh, because it may replace it.
  Ref<IAuxDataItems> sub = SubItemsOf(Ref<IAuxDataItem>(static_cast<IAuxDataItem*>(this)));
  filer->DefineProperty(
      u"SubItems",
      [this](TReader* reader) {
        SuspendRefCount();
        TScopeExit resume([this] { ResumeRefCount(); });
        data_streaming::ReadCollectionMarker(reader);
        reader->ReadListBegin();
        TClass cls = data_streaming::ReadEntryClass(reader, TAuxBaseDataItems::StaticClass());
        // A sub-item list of another class goes; one of this class is filled.
        const Integer index = IndexOfExtensionClass(TAuxBaseDataItemSubItems::StaticClass());
        // The item may already have a list, for instance one made by its constructor. The class
        // must match exactly: even a descendant of the stored class is removed.
        if (index >= 0) {
          auto* holder = static_cast<TAuxBaseDataItemSubItems*>(Extensions(index));
          if (holder->Items()->ImplementingObject()->ClassType() != cls) RemoveExtension(holder);
        }
        Ref<IAuxDataItems> list = SubItemsOf(Ref<IAuxDataItem>(static_cast<IAuxDataItem*>(this)));
        if (!list) {
          TDataItemsMaker make = ListMakers().Find(cls);
          if (!make) throw EReadError(SInvalidClassType);
          // The result can be ignored: the new list attaches itself to the item in
          // AfterConstruction, and the next query finds it there.
          make(Ref<IAuxDataItem>(static_cast<IAuxDataItem*>(this)));
          list = SubItemsOf(Ref<IAuxDataItem>(static_cast<IAuxDataItem*>(this)));
        }
        data_streaming::ReadEntryProperties(reader, static_cast<TAuxBaseDataItems*>(list->ImplementingObject()));
        reader->ReadListEnd();
      },
      [sub](TWriter* writer) {
        data_streaming::WriteEntries(writer, [&](const std::function<void(TPersistent*)>& write) {
          write(static_cast<TAuxBaseDataItems*>(sub->ImplementingObject()));
        });
      },
      sub != nullptr);
}

}  // namespace support

QM_CLASS_INFO(support::TAuxBaseDataItem, "AuxDataProviderImpl") {
  // A loaded ID replaces the one generated at construction. SetID neither notifies the provider
  // nor checks for duplicates.
  d.Property(u"ID", &TAuxBaseDataItem::IDValue, &TAuxBaseDataItem::SetID);
}
QM_CLASS_IMPL(support::TAuxBaseDataItems)
QM_CLASS_IMPL(support::TAuxDataItemsList)
QM_CLASS_IMPL(support::TAuxDataItemAggregatedObject)
QM_CLASS_IMPL(support::TAuxDataItemsAggregatedObject)
QM_CLASS_IMPL(support::TAuxBaseDataItemSubItems)
QM_CLASS_IMPL(support::TAuxBaseDataItemsManagement)
QM_CLASS_IMPL(support::TAuxBaseDataItemsListManagement)
