/*
 * Gives the data-provider tests a provider that writes down each announcement and passes it on to
 * its listeners, an item whose deletion can be refused, and a fixture that builds a provider with
 * a root list. A test adds items through the fixture, acts on them, and then compares the
 * provider's Log, Sources and stacks with what it expects. The provider and its lists hold each
 * other, so the fixture must clear the provider's references at the end.
 */
#pragma once
// The data-provider tests' fixtures: an item whose deletion can be refused,
// a provider that records what it is told, and a test with a root list.

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Format.h"
#include "support/DataItems.h"

namespace support_test {

using namespace support;

class TTestItem : public TAuxBaseDataItem {
  QM_CLASS(TTestItem, TAuxBaseDataItem)
 public:
  using TAuxBaseDataItem::TAuxBaseDataItem;
  // The management extension asks this before it deletes an item, so a test sets Deletable to
  // false to provoke the refusal.
  bool MayBeDeleted() override { return Deletable; }
  bool Deletable = true;
};

class TRecordingProvider : public TInterfacedObject, public virtual IAuxDataProvider {
  QM_CLASS(TRecordingProvider, TInterfacedObject)
  QM_INTERFACES(IAuxDataProvider)
 public:
  // The root list and the contexts answer for the provider.
  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    // The provider's own interfaces come first. Only for the item list, the ID search and the
    // contexts is the query handed to the member object, and only while that member is set.
    if (TInterfacedObject::QueryInterface(iid, obj) == S_OK) return S_OK;
    if (Root && (iid == IAuxDataItems::IID || iid == IAuxDataIDSearch::IID)) return Root->QueryInterface(iid, obj);
    if (Contexts && iid == IAuxDataContexts::IID) return Contexts->QueryInterface(iid, obj);
    return E_NOINTERFACE;
  }
  // Listeners are kept as plain pointers without a count, so a listener has to remove itself
  // before it is destroyed.
  void AddChangeListener(const Ref<IAuxDataProviderNotify>& l) override { Listeners.push_back(l.Get()); }
  void RemoveChangeListener(const Ref<IAuxDataProviderNotify>& l) override {
    std::erase(Listeners, l.Get());
  }
  Ref<IAuxDataItems> RootItemList() override { return Root; }
  void AnnounceChange(TDataProviderChangeReason reason, const Ref<IInterface>& source) override {
    // Reason 2 with a source is logged as "announce 2", and without a source as "announce 2 nil".
    Log.push_back(u"announce " + IntToStr(static_cast<Int64>(reason)) + (source ? u"" : u" nil"));
    // The plain pointer serves only for comparing identities. It may outlive the object, so it
    // must not be followed.
    Sources.push_back(source.Get());
    Ref<IAuxDataProvider> self(this);
    // The loop runs over a copy because a listener may remove itself while it is being told, as
    // the consumer does when the provider announces pcrDestroy.
    for (IAuxDataProviderNotify* l : std::vector<IAuxDataProviderNotify*>(Listeners))
      l->BeforeProviderChange(self, reason, source);
  }
  void CompleteChange(TDataProviderChangeReason reason, const Ref<IInterface>& source) override {
    Log.push_back(u"complete " + IntToStr(static_cast<Int64>(reason)) + (source ? u"" : u" nil"));
    Sources.push_back(source.Get());
    Ref<IAuxDataProvider> self(this);
    for (IAuxDataProviderNotify* l : std::vector<IAuxDataProviderNotify*>(Listeners))
      l->AfterProviderChange(self, reason, source);
  }
  std::vector<TClass> ConsumerServiceClasses() override { return ServiceClasses; }
  void PushConsumer(const Ref<IInterface>& c) override { ConsumerStack.push_back(c); }
  Ref<IInterface> CurrentConsumer() override { return ConsumerStack.empty() ? nullptr : ConsumerStack.back(); }
  // The stack must not be empty here, so every pop needs a push before it.
  void PopConsumer() override { ConsumerStack.pop_back(); }
  void PushContext(const Ref<IAuxDataContext>& c) override { ContextStack.push_back(c); }
  Ref<IAuxDataContext> CurrentContext() override { return ContextStack.empty() ? nullptr : ContextStack.back(); }
  void PopContext() override { ContextStack.pop_back(); }

  Ref<IAuxDataItems> Root;
  Ref<IAuxDataContexts> Contexts;
  std::vector<TClass> ServiceClasses;
  std::vector<String> Log;
  std::vector<IInterface*> Sources;
  std::vector<IAuxDataProviderNotify*> Listeners;
  std::vector<Ref<IInterface>> ConsumerStack;
  std::vector<Ref<IAuxDataContext>> ContextStack;
};

class DataProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FProvider = Ref<TRecordingProvider>(NewObject<TRecordingProvider>());
    FProvider->Root = Ref<IAuxDataItems>(NewObject<TAuxDataItemsList>(Ref<IAuxDataProvider>(FProvider.Get())));
  }
  void TearDown() override {
    // The lists hold the provider and the provider the lists.
    FProvider->Root = nullptr;
    FProvider->Contexts = nullptr;
  }

  // The cast relies on SetUp, which makes the root list as a TAuxDataItemsList.
  TAuxDataItemsList* RootList() { return static_cast<TAuxDataItemsList*>(FProvider->Root->ImplementingObject()); }

  // A new item with that ID at the end of the list.
  Ref<IAuxDataItem> Add(const Ref<IAuxDataItems>& list, const String& id) {
    auto* item = NewObject<TTestItem>(list);
    item->SetID(id);
    // InternalAdd goes past the management extension, so a view list is not told of the item.
    // Tests use this to put rows and items out of step.
    static_cast<TAuxBaseDataItems*>(list->ImplementingObject())->InternalAdd(Ref<IAuxDataItem>(item));
    return Ref<IAuxDataItem>(item);
  }
  // The sub-item list of an item, made on first use.
  Ref<IAuxDataItems> Sub(const Ref<IAuxDataItem>& parent) {
    if (Ref<IAuxDataItems> existing = SubItemsOf(parent)) return existing;
    // The new list attaches itself to the parent item, so its pointer is not kept and the list is
    // fetched from the item.
    NewObject<TAuxDataItemsList>(parent);
    return SubItemsOf(parent);
  }

  Ref<TRecordingProvider> FProvider;
};

}  // namespace support_test
