#pragma once
// What a component holds to use a data provider: the consumer keeps the
// provider and the selected context, listens to the provider's changes,
// carries the services (extensions) the provider or the component want,
// and tells the component when something changed.

#include <functional>
#include <vector>

#include "platform/rtl/ScopeGuard.h"
#include "support/DataPersistent.h"
#include "support/Forward.h"

namespace support {

inline constexpr const char16_t* SProviderBeforeContext = u"You must specify a provider before setting the context";
inline constexpr const char16_t* SNoContextSupport = u"Provider does not support contexts";
inline constexpr const char16_t* SNoContextNamed = u"Provider has no context named \"%s\"";
inline constexpr const char16_t* SContextOfOtherProvider = u"The specified context is not part of the same provider";
inline constexpr const char16_t* SProviderBeforeItem = u"You must specify a provider before setting the item";
inline constexpr const char16_t* SItemNotFound = u"Item not found in the selected context";

// The attribute that makes a consumer carry a view list.
inline constexpr Integer ConsumerViewListAttribute = 3;

using TAfterCreateSubSvcEvent = std::function<void(TAuxDataConsumer* sender, TAuxDataConsumerAggregatedObject* subSvc)>;
using TBeforeCreateSubSvcEvent = std::function<void(TAuxDataConsumer* sender, TClass& subSvcClass)>;
using TAuxDataConsumerChangeEvent = std::function<void(TAuxDataConsumer* sender, TAuxDataConsumerChangeReason reason)>;
using TProviderNotifyEvent = std::function<void(const Ref<IAuxDataProvider>& provider, TDataProviderChangeReason reason,
                                                const Ref<IInterface>& source)>;

class TAuxDataConsumer : public TExtensibleInterfacedPersistent,
                         public virtual IAuxDataConsumerClientNotify,
                         public virtual IAuxDataConsumerProvider,
                         public virtual IAuxDataProviderNotify,
                         public virtual IAuxDataConsumer {
  QM_CLASS(TAuxDataConsumer, TExtensibleInterfacedPersistent)
  QM_INTERFACES(IAuxDataConsumerClientNotify, IAuxDataConsumerProvider, IAuxDataProviderNotify, IAuxDataConsumer)
 public:
  TAuxDataConsumer(TComponent* owner, const std::vector<Integer>& attributes);
  // Clears the events and lets go of the provider, with its notifications.
  void BeforeDestruction() override;

  // The component keeps the consumer: references do not count.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  TComponent* OwnerComponent() override { return FOwner; }
  bool HasAttribute(Integer attribute) override;
  Ref<IAuxDataProvider> ProviderIntf() override { return FProvider; }
  virtual void SetProviderIntf(const Ref<IAuxDataProvider>& value);
  virtual Ref<IAuxDataContext> ContextIntf() { return FContext; }
  // EAuxDataConsumer "The specified context is not part of the same provider".
  virtual void SetContextIntf(const Ref<IAuxDataContext>& value);
  // The selected context's name, '' without one.
  TAuxDataContextID Context();
  // Selects the provider's context of that name; while the owner loads
  // without a provider, the name waits for Loaded.
  void SetContext(const TAuxDataContextID& value);
  virtual void Loaded();

  void BeforeProviderChange(const Ref<IAuxDataProvider>& provider, TDataProviderChangeReason reason,
                            const Ref<IInterface>& source) override;
  void AfterProviderChange(const Ref<IAuxDataProvider>& provider, TDataProviderChangeReason reason,
                           const Ref<IInterface>& source) override;
  Ref<IAuxDataConsumer> NotifiedConsumer() override { return Ref<IAuxDataConsumer>(this); }
  void ItemChangedByServer(const Ref<IAuxDataConsumerServerNotify>& server, const Ref<IAuxDataItem>& item) override;
  void ServerLinked(const Ref<IAuxDataConsumerServerNotify>& server) override;
  void ServerUnlinked(const Ref<IAuxDataConsumerServerNotify>& server) override;

  // Makes this consumer and its context the provider's current ones, and
  // back; nothing without a provider.
  void Enter();
  void Leave();
  // Runs f between Enter and Leave, leaving also when it fails.
  template <class F>
  void Entered(F&& f) {
    Enter();
    TScopeExit leave([this] { Leave(); });
    f();
  }
  void ItemSelected(const Ref<IAuxDataItem>& item);
  bool IsLoading();
  Integer ServerCount() const { return static_cast<Integer>(FServerList.size()); }
  // EListError outside the list.
  Ref<IAuxDataConsumerServerNotify> GetServers(Integer index) const;

  virtual void DoChanging(TAuxDataConsumerChangeReason reason);
  virtual void DoChanged(TAuxDataConsumerChangeReason reason);
  // The services other than `from` get view-changed; then the component
  // hears ccrViewChange.
  void ViewChanged(TAuxDataConsumerAggregatedObject* from);
  void RequestFixups() { FNeedFixups = true; }

  TAfterCreateSubSvcEvent AfterCreateSubSvc;
  TBeforeCreateSubSvcEvent BeforeCreateSubSvc;
  TAuxDataConsumerChangeEvent OnChanging;
  TAuxDataConsumerChangeEvent OnChanged;
  TProviderNotifyEvent OnProviderChanging;
  TProviderNotifyEvent OnProviderChanged;

 protected:
  virtual void AfterServiceAdded(TAuxDataConsumerAggregatedObject* service);
  virtual void UpdateExtensions();

 private:
  bool OwnerLoading() const;
  bool NoFixupPending() const { return !FNeedFixups && FFixupContext.empty(); }
  std::vector<TAuxDataConsumerAggregatedObject*> Services() const;
  TAuxDataConsumerAggregatedObject* AddService(TClass cls);
  void RunFixups();

  TComponent* FOwner;
  std::vector<Integer> FAttrList;
  Ref<IAuxDataProvider> FProvider;
  Ref<IAuxDataContext> FContext;
  bool FNeedFixups = false;
  TAuxDataContextID FFixupContext;
  std::vector<Ref<IAuxDataConsumerServerNotify>> FServerList;
};

// The base of consumer services. Every notification does nothing here.
class TAuxDataConsumerAggregatedObject : public TAggregatedPersistentEx {
  QM_CLASS(TAuxDataConsumerAggregatedObject, TAggregatedPersistentEx)
 public:
  using TAggregatedPersistentEx::TAggregatedPersistentEx;
  bool StreamedInWithoutProvider = false;

  virtual void DataProviderChanging(const Ref<IAuxDataProvider>&, TDataProviderChangeReason, const Ref<IInterface>&) {}
  virtual void DataProviderChanged(const Ref<IAuxDataProvider>&, TDataProviderChangeReason, const Ref<IInterface>&) {}
  virtual void Fixup() {}
  virtual bool KeepOnProviderChange() { return false; }
  virtual bool KeepOnContextChange() { return true; }
  virtual void ViewChanged(TAuxDataConsumerAggregatedObject*) {}
  virtual void ItemSelected(const Ref<IAuxDataItem>&) {}
  virtual void ServerItemChanged(const Ref<IAuxDataConsumerServerNotify>&, const Ref<IAuxDataItem>&) {}
  virtual void ProviderChanging() {}
  virtual void ProviderChanged() {}
  virtual void ContextChanging() {}
  virtual void ContextChanged() {}

  TAuxDataConsumer* Consumer() const { return static_cast<TAuxDataConsumer*>(Owner()); }
  Ref<IAuxDataConsumer> ConsumerIntf() const { return Ref<IAuxDataConsumer>(Consumer()); }
  // Remembers whether the consumer lacks a provider, then tells it.
  void Changed(TAuxDataConsumerChangeReason reason);
  void NotifyViewChanged() { Consumer()->ViewChanged(this); }
  void NotifyFixups();
  // The selected item's sub-items when an item is selected, else the
  // provider's items.
  Ref<IAuxDataItems> RootItems();
  // The selected item whose sub-items RootItems gives; nil for the
  // provider's items.
  Ref<IAuxDataItem> RootItem();
};

class TAuxDataConsumerItemSelect : public TAuxDataConsumerAggregatedObject, public virtual IAuxDataConsumerItemSelect {
  QM_CLASS(TAuxDataConsumerItemSelect, TAuxDataConsumerAggregatedObject)
  QM_INTERFACES(IAuxDataConsumerItemSelect)
 public:
  using TAuxDataConsumerAggregatedObject::TAuxDataConsumerAggregatedObject;
  // The selected item's ID, '' without one.
  TAuxDataItemID Item();
  // Selects the item of that ID in the provider: EAuxDataConsumer "Item not
  // found in the selected context", or "You must specify a provider before
  // setting the item" unless the owner is loading.
  void SetItem(const TAuxDataItemID& value);
  Ref<IAuxDataItem> GetItemIntf() override { return FItem; }
  void SetItemIntf(const Ref<IAuxDataItem>& value) override;
  void Fixup() override;
  // A deleted item that is the selection or one of its ancestors clears it.
  // A list updated as a whole may free the items in and below it: the
  // selection there is let go first and found again by its ID afterwards.
  void DataProviderChanging(const Ref<IAuxDataProvider>& provider, TDataProviderChangeReason reason,
                            const Ref<IInterface>& source) override;
  void DataProviderChanged(const Ref<IAuxDataProvider>& provider, TDataProviderChangeReason reason,
                           const Ref<IInterface>& source) override;

 private:
  TAuxDataItemID FItemID;
  Ref<IAuxDataItem> FItem;
  bool FLetGo = false;  // the selection let go while its list was updated
  TAuxDataItemID FLetGoID;
};

}  // namespace support
