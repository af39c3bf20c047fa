/*
 * Ties a component to a data provider and one of its contexts, and carries the services that work
 * on them. Provider and context changes take a similar path: announce, warn the services, swap the
 * reference, keep or remove services, let UpdateExtensions add missing ones, then report through
 * DoChanged. Values set while the owner loads without a provider wait in FFixupContext, or in
 * FItemID with FNeedFixups set, until they can be looked up. Lookups that depend on the current
 * consumer and context run inside Entered. The item-select service holds the selection and spreads
 * its changes through ViewChanged.
 */
#include "support/DataConsumer.h"

#include <algorithm>
#include <mutex>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Controls.h"
#include "support/DataConsumerViewList.h"
#include "support/DataItems.h"

namespace support {

namespace {
// The services the consumer itself makes by class.
void RegisterServiceMakers() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterExtensionClass<TAuxDataConsumerItemSelect>();
    RegisterExtensionClass<TAuxDataConsumerViewList>();
  });
}
}  // namespace

// ---------------------------------------------------------------------------
// TAuxDataConsumer

TAuxDataConsumer::TAuxDataConsumer(TComponent* owner, const std::vector<Integer>& attributes) : FOwner(owner) {
  RegisterServiceMakers();
  // Duplicates are dropped and the order is kept: {3, 1, 3} becomes {3, 1}.
  for (Integer a : attributes)
    if (std::find(FAttrList.begin(), FAttrList.end(), a) == FAttrList.end()) FAttrList.push_back(a);
}

void TAuxDataConsumer::BeforeDestruction() {
  // The events go first, so letting go of the provider below calls no handler of the component.
  // The server list is cleared only afterwards, because SetProviderIntf may still have to tell the
  // servers.
  AfterCreateSubSvc = nullptr;
  BeforeCreateSubSvc = nullptr;
  OnChanging = nullptr;
  OnChanged = nullptr;
  OnProviderChanging = nullptr;
  OnProviderChanged = nullptr;
  SetProviderIntf(nullptr);
  FServerList.clear();
  inherited::BeforeDestruction();
}

bool TAuxDataConsumer::HasAttribute(Integer attribute) {
  return std::find(FAttrList.begin(), FAttrList.end(), attribute) != FAttrList.end();
}

// A consumer without an owner counts as not loading.
bool TAuxDataConsumer::OwnerLoading() const { return FOwner && FOwner->ComponentState().Contains(csLoading); }

// Returns a fresh list, so callers can remove extensions while looping over it. Extensions that
// are not consumer services are left out.
std::vector<TAuxDataConsumerAggregatedObject*> TAuxDataConsumer::Services() const {
  std::vector<TAuxDataConsumerAggregatedObject*> out;
  for (TAggregatedPersistentEx* e : FAdditionalIntfImpl)
    if (auto* s = dynamic_cast<TAuxDataConsumerAggregatedObject*>(e)) out.push_back(s);
  return out;
}

void TAuxDataConsumer::DoChanging(TAuxDataConsumerChangeReason reason) {
  if (OnChanging) OnChanging(this, reason);
}

void TAuxDataConsumer::DoChanged(TAuxDataConsumerChangeReason reason) {
  // A control shows what its consumer gives it: any change repaints it. Not
  // while it is being destroyed, when the consumer lets go of its provider.
  if (auto* control = dynamic_cast<TControl*>(FOwner))
    if (!control->ComponentState().Contains(csDestroying)) control->Invalidate();
  if (OnChanged) OnChanged(this, reason);
}

void TAuxDataConsumer::AfterServiceAdded(TAuxDataConsumerAggregatedObject* service) {
  if (AfterCreateSubSvc) AfterCreateSubSvc(this, service);
  // The rows are built after the event, so what a handler sets on the new view list is already in
  // place.
  if (auto* view = dynamic_cast<TAuxCustomDataConsumerViewList*>(service)) view->RebuildRows();
}

TAuxDataConsumerAggregatedObject* TAuxDataConsumer::AddService(TClass cls) {
  // The handler gets the class by reference: it can put another in its place, or set it to null to
  // prevent the service.
  if (BeforeCreateSubSvc) BeforeCreateSubSvc(this, cls);
  if (!cls) return nullptr;
  TAggregatedPersistentEx* made = CreateExtension(cls, this);
  auto* service = dynamic_cast<TAuxDataConsumerAggregatedObject*>(made);
  if (!service) {
    // An extension that is not a consumer service is taken out again, or it would stay among the
    // extensions unseen by Services.
    if (made) RemoveExtension(made);
    return nullptr;
  }
  return service;
}

void TAuxDataConsumer::UpdateExtensions() {
  if (!FProvider) {
    ClearExtensions();
    return;
  }
  std::vector<TClass> classes;
  // Only the question to the provider runs with this consumer and context current; the services
  // are made after Leave.
  Entered([&] { classes = FProvider->ConsumerServiceClasses(); });
  for (TClass cls : classes) {
    // This method runs again after provider and context changes, so a class already carried is
    // skipped.
    if (IndexOfExtensionClass(cls) >= 0) continue;
    if (TAuxDataConsumerAggregatedObject* s = AddService(cls))
      if (AfterCreateSubSvc) AfterCreateSubSvc(this, s);
  }
  // The view list depends on the component's attribute, not on the classes the provider names, but
  // it too exists only while there is a provider.
  if (HasAttribute(ConsumerViewListAttribute) && IndexOfExtensionClass(TAuxDataConsumerViewList::StaticClass()) < 0)
    if (TAuxDataConsumerAggregatedObject* s = AddService(TAuxDataConsumerViewList::StaticClass())) AfterServiceAdded(s);
}

void TAuxDataConsumer::SetProviderIntf(const Ref<IAuxDataProvider>& value) {
  if (value == FProvider) return;
  DoChanging(ccrProviderSelect);
  Ref<IAuxDataProviderNotify> self(static_cast<IAuxDataProviderNotify*>(this));
  if (FProvider) FProvider->RemoveChangeListener(self);
  // While fixups or a context name are pending, the services still wait for their streamed values,
  // so they are neither warned here nor removed below.
  if (NoFixupPending())
    for (TAuxDataConsumerAggregatedObject* s : Services()) s->ProviderChanging();
  FProvider = value;
  if (FProvider) FProvider->AddChangeListener(self);

  if (!FFixupContext.empty() && !OwnerLoading()) {
    // The name is taken out before SetContext runs, so it no longer counts as pending when
    // SetContextIntf decides whether to notify the services.
    TAuxDataContextID name = std::exchange(FFixupContext, String());
    SetContext(name);
  } else {
    Ref<IAuxDataContexts> contexts;
    // Without a waiting name the provider's first context is selected, or none if it has no
    // contexts. While the owner still loads, this choice is provisional and Loaded applies the
    // waiting name.
    FContext = FProvider && Supports(FProvider, contexts) && contexts->ContextCount() > 0 ? contexts->ContextAt(0)
                                                                                           : nullptr;
  }

  if (NoFixupPending()) {
    for (TAuxDataConsumerAggregatedObject* s : Services()) {
      // Services go by default on a provider change. One that was set up before there was a
      // provider stays, since removing it would lose its values.
      if (s->StreamedInWithoutProvider || s->KeepOnProviderChange()) s->ProviderChanged();
      else RemoveExtension(s);
    }
  }
  // Must follow the removal: a service of the old provider still in the list would make its class
  // look present, and no new one would be made.
  UpdateExtensions();

  if (!IsLoading()) {
    Ref<IAuxDataConsumerClientNotify> client(static_cast<IAuxDataConsumerClientNotify*>(this));
    // The loop runs over a copy, so a server may unlink itself while it is being told.
    for (auto& server : std::vector<Ref<IAuxDataConsumerServerNotify>>(FServerList)) server->ServerProviderChanged(client);
  }
  // Fixups need the provider, context and services set above. If the owner is still loading, they
  // wait for Loaded.
  if (FNeedFixups && !OwnerLoading()) RunFixups();
  for (TAuxDataConsumerAggregatedObject* s : Services()) s->ViewChanged(nullptr);
  DoChanged(ccrProviderSelect);
}

void TAuxDataConsumer::RunFixups() {
  for (TAuxDataConsumerAggregatedObject* s : Services()) s->Fixup();
  // Cleared only after the loop: if a Fixup throws, the fixups stay pending.
  FNeedFixups = false;
}

TAuxDataContextID TAuxDataConsumer::Context() { return FContext ? FContext->ContextName() : String(); }

void TAuxDataConsumer::SetContext(const TAuxDataContextID& value) {
  // Without a context the current name is '', so setting '' returns here even when there is no
  // provider.
  if (value == Context()) return;
  if (!FProvider) {
    if (!FOwner || !OwnerLoading()) throw EAuxDataConsumer(SProviderBeforeContext);
    FFixupContext = value;
    return;
  }
  if (value.empty()) {
    SetContextIntf(nullptr);
    return;
  }
  Ref<IAuxDataContexts> contexts;
  if (!Supports(FProvider, contexts)) throw EAuxDataConsumer(SNoContextSupport);
  Ref<IAuxDataContext> context = contexts->FindContextByPath(value);
  if (!context) throw EAuxDataConsumer(Format(SNoContextNamed, {value}));
  SetContextIntf(context);
}

void TAuxDataConsumer::SetContextIntf(const Ref<IAuxDataContext>& value) {
  if (value == FContext) return;
  if (value) {
    Ref<IAuxDataContexts> owner = value->OwnerContexts();
    // Checked before anything is announced or changed, so a refused context leaves the consumer as
    // it was. Clearing the context skips the check.
    if (!owner || owner->ContextsProvider() != FProvider) throw EAuxDataConsumer(SContextOfOtherProvider);
  }
  DoChanging(ccrContextChange);
  if (NoFixupPending())
    for (TAuxDataConsumerAggregatedObject* s : Services()) s->ContextChanging();
  FContext = value;
  if (NoFixupPending()) {
    for (TAuxDataConsumerAggregatedObject* s : Services()) {
      // Unlike on a provider change, services stay by default here, because KeepOnContextChange
      // returns true in the base.
      if (s->StreamedInWithoutProvider || s->KeepOnContextChange()) s->ContextChanged();
      else RemoveExtension(s);
    }
  }
  // The provider is asked again with the new context current, as its answer may depend on it.
  UpdateExtensions();
  DoChanged(ccrContextChange);
}

void TAuxDataConsumer::Loaded() {
  if (!FFixupContext.empty()) {
    TAuxDataContextID name = std::exchange(FFixupContext, String());
    // The context comes before the fixups, because a waiting item ID is searched with that context
    // current.
    SetContext(name);
  }
  if (FNeedFixups) RunFixups();
}

void TAuxDataConsumer::BeforeProviderChange(const Ref<IAuxDataProvider>& provider, TDataProviderChangeReason reason,
                                            const Ref<IInterface>& source) {
  if (OnProviderChanging) OnProviderChanging(provider, reason, source);
  for (TAuxDataConsumerAggregatedObject* s : Services()) s->DataProviderChanging(provider, reason, source);
  // The handler and the services have heard of the destruction by now. Letting go in the
  // before-notification means the provider can still be called to remove the listener.
  if (reason == pcrDestroy) SetProviderIntf(nullptr);
}

void TAuxDataConsumer::AfterProviderChange(const Ref<IAuxDataProvider>& provider, TDataProviderChangeReason reason,
                                           const Ref<IInterface>& source) {
  if (OnProviderChanged) OnProviderChanged(provider, reason, source);
  for (TAuxDataConsumerAggregatedObject* s : Services()) s->DataProviderChanged(provider, reason, source);
  // A full refresh goes through the services' ViewChanged and reaches the component as
  // ccrViewChange; other reasons reach it as ccrProviderChange.
  if (reason == pcrFullRefresh) ViewChanged(nullptr);
  else DoChanged(ccrProviderChange);
}

void TAuxDataConsumer::ItemChangedByServer(const Ref<IAuxDataConsumerServerNotify>& server,
                                           const Ref<IAuxDataItem>& item) {
  for (TAuxDataConsumerAggregatedObject* s : Services()) s->ServerItemChanged(server, item);
}

Ref<IAuxDataConsumerServerNotify> TAuxDataConsumer::GetServers(Integer index) const {
  if (index < 0 || index >= ServerCount()) RaiseListIndexError(index);
  return FServerList[static_cast<size_t>(index)];
}

void TAuxDataConsumer::ServerLinked(const Ref<IAuxDataConsumerServerNotify>& server) { FServerList.push_back(server); }

void TAuxDataConsumer::ServerUnlinked(const Ref<IAuxDataConsumerServerNotify>& server) {
  auto it = std::find(FServerList.begin(), FServerList.end(), server);
  // Removes one entry only, so a server linked twice stays linked once; an unknown server is
  // ignored.
  if (it != FServerList.end()) FServerList.erase(it);
}

void TAuxDataConsumer::Enter() {
  if (!FProvider) return;
  FProvider->PushConsumer(Ref<IInterface>(static_cast<IAuxDataConsumer*>(this)));
  try {
    FProvider->PushContext(FContext);
  } catch (...) {
    // Consumer and context are pushed as a pair. If the second push fails, the first is undone, so
    // the caller must not call Leave.
    FProvider->PopConsumer();
    throw;
  }
}

void TAuxDataConsumer::Leave() {
  // Works on the provider held now, so the provider must not be switched between Enter and Leave.
  if (!FProvider) return;
  Ref<IInterface> current = FProvider->CurrentConsumer();
  FProvider->PopConsumer();
  try {
    FProvider->PopContext();
  } catch (...) {
    // Puts the consumer back when the context could not be popped, so the two stay paired.
    FProvider->PushConsumer(current);
    throw;
  }
}

void TAuxDataConsumer::ViewChanged(TAuxDataConsumerAggregatedObject* from) {
  // Runs on leaving the method, so the component hears of the change after the services, and also
  // when one of them throws.
  TScopeExit changed([this] { DoChanged(ccrViewChange); });
  for (TAuxDataConsumerAggregatedObject* s : Services())
    if (s != from) s->ViewChanged(from);
}

void TAuxDataConsumer::ItemSelected(const Ref<IAuxDataItem>& item) {
  for (TAuxDataConsumerAggregatedObject* s : Services()) s->ItemSelected(item);
  Ref<IAuxDataItemActivation> activation;
  // The services hear of the selection first. A null item is passed to them too but activates
  // nothing.
  if (item && Supports(item, activation)) activation->Activate(FOwner);
}

bool TAuxDataConsumer::IsLoading() {
  const bool ownerLoading = OwnerLoading();
  // Pending fixups, like the waiting context name below, count only once the owner has finished
  // loading; a service marked as streamed in counts at any time.
  if (FNeedFixups && !ownerLoading) return true;
  for (TAuxDataConsumerAggregatedObject* s : Services())
    if (s->StreamedInWithoutProvider) return true;
  return !FFixupContext.empty() && !ownerLoading;
}

// ---------------------------------------------------------------------------
// Services

void TAuxDataConsumerAggregatedObject::Changed(TAuxDataConsumerChangeReason reason) {
  // A service changed while there is no provider is marked, which makes it survive the next
  // SetProviderIntf.
  StreamedInWithoutProvider = !Consumer()->ProviderIntf();
  Consumer()->DoChanged(reason);
}

void TAuxDataConsumerAggregatedObject::NotifyFixups() {
  Consumer()->RequestFixups();
  StreamedInWithoutProvider = true;
}

Ref<IAuxDataItem> TAuxDataConsumerAggregatedObject::RootItem() {
  Ref<IAuxDataConsumerItemSelect> select;
  Ref<IAuxDataConsumer> consumer = ConsumerIntf();
  return Supports(consumer, select) ? select->GetItemIntf() : nullptr;
}

Ref<IAuxDataItems> TAuxDataConsumerAggregatedObject::RootItems() {
  // A selected item settles the answer: the provider's own items are not tried, even if the item
  // gives no sub-items.
  if (Ref<IAuxDataItem> item = RootItem()) return SubItemsOf(item);
  Ref<IAuxDataItems> items;
  if (Ref<IAuxDataProvider> p = Consumer()->ProviderIntf()) Supports(p, items);
  return items;
}

// An ID still waiting in FItemID is not reported; until Fixup has found the item, the result is
// ''.
TAuxDataItemID TAuxDataConsumerItemSelect::Item() { return FItem ? FItem->ItemIdentifier() : String(); }

void TAuxDataConsumerItemSelect::SetItem(const TAuxDataItemID& value) {
  if (value == Item()) return;
  if (value.empty()) {
    SetItemIntf(nullptr);
    return;
  }
  TAuxDataConsumer* consumer = Consumer();
  Ref<IAuxDataProvider> provider = consumer->ProviderIntf();
  if (!provider) {
    TComponent* owner = consumer->OwnerComponent();
    if (!owner || !owner->ComponentState().Contains(csLoading)) throw EAuxDataConsumer(SProviderBeforeItem);
    // The ID cannot be looked up yet. It is kept for Fixup, and a later ID replaces it.
    FItemID = value;
    NotifyFixups();
    return;
  }
  consumer->Entered([&] {
    Ref<IAuxDataIDSearch> search;
    Ref<IAuxDataItem> item;
    // A provider that cannot search by ID ends in the same "Item not found" error as an unknown
    // ID.
    if (Supports(provider, search)) item = search->SearchID(value, true);
    if (!item) throw EAuxDataConsumer(SItemNotFound);
    SetItemIntf(item);
  });
}

void TAuxDataConsumerItemSelect::SetItemIntf(const Ref<IAuxDataItem>& value) {
  // Selecting the same item again notifies nobody.
  if (value == FItem) return;
  FItem = value;
  NotifyViewChanged();
}

void TAuxDataConsumerItemSelect::Fixup() {
  StreamedInWithoutProvider = false;
  // The ID is taken out before the search, so it is tried once: if SetItem throws, it is not kept
  // for another attempt.
  TAuxDataItemID id = std::exchange(FItemID, String());
  if (!id.empty()) SetItem(id);
}

namespace {
// Whether the item lies in the list or below one of the list's items.
bool IsInOrBelow(const Ref<IAuxDataItem>& item, const Ref<IAuxDataItems>& list) {
  // Climbs from the item through its parents. For C below B, with B in the list, C's own list does
  // not match, but the step to B finds the list and gives true.
  for (Ref<IAuxDataItem> i = item; i;) {
    Ref<IAuxDataItems> owner = i->ItemsOwner();
    if (!owner) return false;
    // Compares the objects behind the interfaces, since two interface references to one object
    // need not be equal.
    if (owner->ImplementingObject() == list->ImplementingObject()) return true;
    i = owner->ParentItem();
  }
  return false;
}
}  // namespace

void TAuxDataConsumerItemSelect::DataProviderChanging(const Ref<IAuxDataProvider>&, TDataProviderChangeReason reason,
                                                      const Ref<IInterface>& source) {
  if ((reason != pcrDelete && reason != pcrUpdateItems) || !source || !FItem) return;
  Consumer()->Entered([&] {
    if (reason == pcrUpdateItems) {
      Ref<IAuxDataItems> list;
      if (Supports(source, list) && IsInOrBelow(FItem, list)) {
        FLetGo = true;
        // The ID must be read before the reference is dropped, as it is all that is left to find
        // the item again. FItem is cleared directly, so no view change goes out in the middle of
        // the update.
        FLetGoID = FItem->ItemIdentifier();
        FItem = nullptr;
      }
      return;
    }
    Ref<IAuxDataItem> deleted;
    if (Supports(source, deleted) && (deleted == FItem || deleted->IsAncestorOf(FItem, false))) FItem = nullptr;
  });
}

void TAuxDataConsumerItemSelect::DataProviderChanged(const Ref<IAuxDataProvider>& provider,
                                                     TDataProviderChangeReason reason, const Ref<IInterface>&) {
  if (reason != pcrUpdateItems || !FLetGo) return;
  // Reset before the early return, so a provider without ID search does not leave an old ID for a
  // later update.
  FLetGo = false;
  const TAuxDataItemID id = std::exchange(FLetGoID, String());
  Ref<IAuxDataIDSearch> search;
  if (!provider || !Supports(provider, search)) return;
  Consumer()->Entered([&] {
    // If the ID no longer exists, the selection stays empty without an error. A found item goes
    // through SetItemIntf, so the other services refresh.
    if (Ref<IAuxDataItem> item = search->SearchID(id, true)) SetItemIntf(item);
  });
}

}  // namespace support

QM_CLASS_IMPL(support::TAuxDataConsumer)
QM_CLASS_IMPL(support::TAuxDataConsumerAggregatedObject)
QM_CLASS_IMPL(support::TAuxDataConsumerItemSelect)
