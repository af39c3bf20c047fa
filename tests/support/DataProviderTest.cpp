// The data-provider framework against a provider that records what it is
// told: extensible persistents, items and paths, contexts, the consumer and
// its view list.

#include <gtest/gtest.h>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "support/DataConsumerViewList.h"
#include "support/DataContexts.h"
#include "support/DataItems.h"

using namespace support;

namespace {

// ---------------------------------------------------------------------------
// Fixtures

class TTestItem : public TAuxBaseDataItem {
  QM_CLASS(TTestItem, TAuxBaseDataItem)
 public:
  using TAuxBaseDataItem::TAuxBaseDataItem;
  bool MayBeDeleted() override { return Deletable; }
  bool Deletable = true;
};

class TRecordingProvider : public TInterfacedObject, public virtual IAuxDataProvider {
  QM_CLASS(TRecordingProvider, TInterfacedObject)
  QM_INTERFACES(IAuxDataProvider)
 public:
  // The root list and the contexts answer for the provider.
  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    if (TInterfacedObject::QueryInterface(iid, obj) == S_OK) return S_OK;
    if (Root && (iid == IAuxDataItems::IID || iid == IAuxDataIDSearch::IID)) return Root->QueryInterface(iid, obj);
    if (Contexts && iid == IAuxDataContexts::IID) return Contexts->QueryInterface(iid, obj);
    return E_NOINTERFACE;
  }
  void AddChangeListener(const Ref<IAuxDataProviderNotify>& l) override { Listeners.push_back(l.Get()); }
  void RemoveChangeListener(const Ref<IAuxDataProviderNotify>& l) override {
    std::erase(Listeners, l.Get());
  }
  Ref<IAuxDataItems> RootItemList() override { return Root; }
  void AnnounceChange(TDataProviderChangeReason reason, const Ref<IInterface>& source) override {
    Log.push_back(u"announce " + IntToStr(static_cast<Int64>(reason)) + (source ? u"" : u" nil"));
    Sources.push_back(source.Get());
    Ref<IAuxDataProvider> self(this);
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

  TAuxDataItemsList* RootList() { return static_cast<TAuxDataItemsList*>(FProvider->Root->ImplementingObject()); }

  // A new item with that ID at the end of the list.
  Ref<IAuxDataItem> Add(const Ref<IAuxDataItems>& list, const String& id) {
    auto* item = NewObject<TTestItem>(list);
    item->SetID(id);
    static_cast<TAuxBaseDataItems*>(list->ImplementingObject())->InternalAdd(Ref<IAuxDataItem>(item));
    return Ref<IAuxDataItem>(item);
  }
  // The sub-item list of an item, made on first use.
  Ref<IAuxDataItems> Sub(const Ref<IAuxDataItem>& parent) {
    if (Ref<IAuxDataItems> existing = SubItemsOf(parent)) return existing;
    NewObject<TAuxDataItemsList>(parent);
    return SubItemsOf(parent);
  }

  Ref<TRecordingProvider> FProvider;
};

// ---------------------------------------------------------------------------
// Extensible persistents

class TTestExtension : public TAggregatedPersistentEx, public virtual IAuxDataContextSensitive {
  QM_CLASS(TTestExtension, TAggregatedPersistentEx)
  QM_INTERFACES(IAuxDataContextSensitive)
 public:
  using TAggregatedPersistentEx::TAggregatedPersistentEx;
  void RevertToAncestor() override { ++Reverts; }
  bool IsEqualToAncestor() override { return Equal; }
  int Reverts = 0;
  bool Equal = true;
};
class TOtherExtension : public TAggregatedPersistentEx {
  QM_CLASS(TOtherExtension, TAggregatedPersistentEx)
 public:
  using TAggregatedPersistentEx::TAggregatedPersistentEx;
};
class TTrackedPersistent : public TExtensibleInterfacedPersistent {
  QM_CLASS(TTrackedPersistent, TExtensibleInterfacedPersistent)
 public:
  ~TTrackedPersistent() override {
    if (Freed) *Freed = true;
  }
  bool* Freed = nullptr;
};

TEST(ExtensiblePersistentTest, CountsFromZeroAndFreesWithTheLastReference) {
  bool freed = false;
  auto* obj = NewObject<TTrackedPersistent>();
  obj->Freed = &freed;
  EXPECT_EQ(obj->RefCount(), 0);
  {
    Ref<IInterface> ref(static_cast<IInterface*>(obj));
    EXPECT_EQ(obj->RefCount(), 1);
  }
  EXPECT_TRUE(freed);
}

TEST(ExtensiblePersistentTest, ExtensionsAddInterfacesOncePerClass) {
  auto* obj = NewObject<TTrackedPersistent>();
  Ref<IInterface> hold(static_cast<IInterface*>(obj));
  auto* ext = NewObject<TTestExtension>(obj);
  try {
    NewObject<TTestExtension>(obj);
    FAIL();
  } catch (const EAuxException& e) {
    EXPECT_EQ(e.Message(), u"Implementation of that class already exists");
  }
  auto* other = NewObject<TOtherExtension>(obj);
  EXPECT_EQ(obj->ExtensionCount(), 2);
  EXPECT_EQ(obj->IndexOfExtensionClass(TTestExtension::StaticClass()), 0);
  EXPECT_EQ(obj->IndexOfExtensionClass(TAggregatedPersistentEx::StaticClass()), 1);

  // The persistent answers what its extension adds, counted on itself.
  Ref<IAuxDataContextSensitive> sensitive;
  ASSERT_TRUE(Supports(hold, sensitive));
  EXPECT_EQ(obj->RefCount(), 2);
  sensitive->RevertToAncestor();
  EXPECT_EQ(ext->Reverts, 1);
  sensitive = nullptr;
  EXPECT_FALSE(Supports<IAuxDataItems>(hold));

  obj->RemoveExtension(ext);
  EXPECT_EQ(obj->ExtensionCount(), 1);
  EXPECT_FALSE(Supports<IAuxDataContextSensitive>(hold));
  FreeObject(other);  // leaves its owner's list
  EXPECT_EQ(obj->ExtensionCount(), 0);
}

TEST(ExtensiblePersistentTest, FreeingAReferencedObjectIsRefused) {
  auto* obj = NewObject<TTrackedPersistent>();
  Ref<IInterface> hold(static_cast<IInterface*>(obj));
  EXPECT_THROW(FreeObject(obj), EInvalidPointer);
}

// ---------------------------------------------------------------------------
// Items and paths

TEST_F(DataProviderTest, NewItemsHaveDistinctHexIDs) {
  auto* a = NewObject<TTestItem>(FProvider->Root);
  auto* b = NewObject<TTestItem>(FProvider->Root);
  EXPECT_EQ(a->ID().size(), 32u);
  EXPECT_EQ(a->ID().find_first_not_of(u"0123456789ABCDEF"), String::npos);
  EXPECT_NE(a->ID(), b->ID());
  FreeObject(a);
  FreeObject(b);
}

TEST_F(DataProviderTest, PathsFindItemsThroughTheTree) {
  Ref<IAuxDataItem> a = Add(FProvider->Root, u"A");
  Ref<IAuxDataItem> b = Add(Sub(a), u"B");
  Ref<IAuxDataItem> topB = Add(FProvider->Root, u"B");
  Ref<IAuxDataItem> c = Add(Sub(b), u"C");
  Ref<IAuxDataItems> subB = Sub(b);
  struct Case {
    Ref<IAuxDataItems> list;
    const char16_t* path;
    IAuxDataItem* found;
  } cases[] = {
      {FProvider->Root, u"A/B", b.Get()},
      {FProvider->Root, u"a\\b", b.Get()},
      {FProvider->Root, u"X/B", topB.Get()},  // a segment naming nothing is passed over
      {FProvider->Root, u"A/B/C", c.Get()},
      {FProvider->Root, u"..", nullptr},
      {FProvider->Root, u"../A", nullptr},
      {subB, u"../B", b.Get()},
      {subB, u"/A", a.Get()},  // a leading separator restarts at the root list
      {subB, u"Nothing", nullptr},
  };
  for (const Case& t : cases) EXPECT_EQ(t.list->FindItemByPath(t.path).Get(), t.found) << String(t.path).size();

  EXPECT_EQ(FProvider->Root->ItemAtIndexPath({}).Get(), nullptr);
  EXPECT_EQ(FProvider->Root->ItemAtIndexPath({1}).Get(), topB.Get());  // no sub-items needed for the last index
  EXPECT_EQ(FProvider->Root->ItemAtIndexPath({0, 0, 0}).Get(), c.Get());
  EXPECT_EQ(FProvider->Root->ItemAtIndexPath({1, 0}).Get(), nullptr);
  EXPECT_THROW(FProvider->Root->ItemAtIndexPath({5}), EListError);

  Ref<IAuxDataIDSearch> search;
  ASSERT_TRUE(Supports(FProvider->Root, search));
  EXPECT_EQ(search->SearchID(u"C", false).Get(), nullptr);
  EXPECT_EQ(search->SearchID(u"C", true).Get(), c.Get());

  EXPECT_TRUE(a->IsAncestorOf(c, false));
  EXPECT_FALSE(a->IsAncestorOf(c, true));
  EXPECT_TRUE(b->IsAncestorOf(c, true));
  EXPECT_FALSE(topB->IsAncestorOf(c, false));
  EXPECT_EQ(c->IndexInOwner(), 0);
  EXPECT_EQ(topB->IndexInOwner(), 1);
  EXPECT_EQ(static_cast<TAuxBaseDataItem*>(topB->ImplementingObject())->GetNamePath(), u"Unknown: Item[B]");
}

class TTestManagement : public TAuxBaseDataItemsListManagement {
  QM_CLASS(TTestManagement, TAuxBaseDataItemsListManagement)
 public:
  using TAuxBaseDataItemsListManagement::TAuxBaseDataItemsListManagement;
  Ref<IAuxDataItem> NewItem() override { return AdoptItem(Ref<IAuxDataItem>(NewObject<TTestItem>(OwnerItems()))); }
};

TEST_F(DataProviderTest, ManagementAnnouncesEveryChange) {
  NewObject<TTestManagement>(RootList());
  Ref<IAuxDataItemsManagement> manage;
  ASSERT_TRUE(Supports(FProvider->Root, manage));
  Ref<IAuxDataItem> first = manage->NewItem();
  EXPECT_EQ(FProvider->Log, (std::vector<String>{u"announce 0", u"complete 0"}));
  EXPECT_EQ(FProvider->Sources[1], static_cast<IInterface*>(first.Get()));

  FProvider->Log.clear();
  FProvider->Sources.clear();
  IInterface* deleted = first.Get();
  first = nullptr;
  manage->DeleteItemAt(0);
  EXPECT_EQ(FProvider->Log, (std::vector<String>{u"announce 1", u"complete 1 nil"}));
  EXPECT_EQ(FProvider->Sources[0], deleted);
  EXPECT_EQ(FProvider->Root->ItemCount(), 0);

  Ref<IAuxDataItem> kept = manage->NewItem();
  static_cast<TTestItem*>(kept->ImplementingObject())->Deletable = false;
  try {
    manage->DeleteItemAt(0);
    FAIL();
  } catch (const EAuxDataItems& e) {
    EXPECT_EQ(e.Message(), u"Item cannot be deleted");
  }
  static_cast<TTestItem*>(kept->ImplementingObject())->Deletable = true;
  manage->RemoveItem(kept);
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(FProvider->Root->ItemCount(), 0);
  manage->NewItem();
  manage->NewItem();
  manage->ClearItems();
  EXPECT_EQ(FProvider->Root->ItemCount(), 0);
  EXPECT_EQ(FProvider->Log.back(), u"complete 3");
  EXPECT_TRUE(FProvider->ContextStack.empty());  // every count pushed and popped
}

// ---------------------------------------------------------------------------
// Contexts

class TTestContextsManager : public TAuxBaseDataContextsManager {
  QM_CLASS(TTestContextsManager, TAuxBaseDataContextsManager)
 public:
  using TAuxBaseDataContextsManager::TAuxBaseDataContextsManager;
  Ref<IAuxDataContext> NewContext() override { return nullptr; }
};

TEST_F(DataProviderTest, ContextNamesAreUniqueInTheirList) {
  RegisterExtensionClass<TTestContextsManager>();
  auto* list = NewObject<TAuxDataContexts>(Ref<IAuxDataProvider>(FProvider.Get()), nullptr,
                                           TTestContextsManager::StaticClass());
  FProvider->Contexts = Ref<IAuxDataContexts>(list);
  Ref<IAuxDataContextsManager> manager;
  ASSERT_TRUE(Supports(FProvider->Contexts, manager));

  Ref<IAuxDataContext> main(NewObject<TAuxManagedDataContext>(list, u"Main"));
  Ref<IAuxDataContext> fixed(NewObject<TAuxFixedDataContext>(list, u"Fixed"));
  manager->AddContext(main);
  manager->AddContext(fixed);
  FProvider->Log.clear();
  manager->AddContext(main);  // the same context again: nothing
  EXPECT_TRUE(FProvider->Log.empty());
  EXPECT_THROW(NewObject<TAuxDataContext>(list, u"MAIN"), EAuxDataContexts);
  Ref<IAuxDataContexts> elsewhere(NewObject<TAuxDataContexts>(Ref<IAuxDataProvider>(FProvider.Get()), nullptr));
  Ref<IAuxDataContext> twin(
      NewObject<TAuxDataContext>(dynamic_cast<TAuxDataContexts*>(elsewhere.Get()), u"MAIN"));
  EXPECT_THROW(manager->AddContext(twin), EAuxDataContexts);
  EXPECT_EQ(list->ContextCount(), 2);

  Ref<IAuxDataContextManager> rename;
  ASSERT_TRUE(Supports(main, rename));
  rename->Rename(u"Main");
  try {
    rename->Rename(u"fixed");
    FAIL();
  } catch (const EAuxDataContexts& e) {
    EXPECT_EQ(e.Message(), u"A context with that name already exists");
  }
  EXPECT_EQ(list->FindContextByPath(u"main"), main);
  EXPECT_EQ(list->FindContextByPath(u".."), nullptr);
  EXPECT_EQ(list->FindContextByPath(u"Other"), nullptr);
  EXPECT_THROW(NewObject<TAuxDataContext>(nullptr, u"x"), EAuxDataContexts);

  manager->DeleteContext(fixed);  // may not be deleted: no announcement
  EXPECT_TRUE(FProvider->Log.empty());
  manager->DeleteContext(main);
  EXPECT_EQ(FProvider->Log, (std::vector<String>{u"announce 6", u"complete 6 nil"}));
  EXPECT_EQ(list->ContextCount(), 1);
  manager->ClearContexts();
  EXPECT_EQ(list->ContextCount(), 0);
}

// ---------------------------------------------------------------------------
// Consumer

class ConsumerTest : public DataProviderTest {
 protected:
  void TearDown() override {
    FConsumer.reset();
    DataProviderTest::TearDown();
  }
  void MakeConsumer(std::vector<Integer> attributes) {
    FConsumer = MakeOwned<TAuxDataConsumer>(nullptr, attributes);
    FConsumer->OnChanged = [this](TAuxDataConsumer*, TAuxDataConsumerChangeReason r) { FChanges.push_back(r); };
  }
  TAuxDataConsumerViewList* View() {
    Integer i = FConsumer->IndexOfExtensionClass(TAuxDataConsumerViewList::StaticClass());
    return i < 0 ? nullptr : static_cast<TAuxDataConsumerViewList*>(FConsumer->Extensions(i));
  }
  // The rows as "ID:flags in hex".
  std::vector<String> Rows() {
    std::vector<String> out;
    TAuxDataConsumerViewList* v = View();
    for (Integer i = 0; i < v->Count(); ++i) out.push_back(v->Row(i).ItemID + u":" + IntToHex(static_cast<Cardinal>(v->Row(i).Flags), 8));
    return out;
  }

  TOwned<TAuxDataConsumer> FConsumer;
  std::vector<TAuxDataConsumerChangeReason> FChanges;
};

TEST_F(ConsumerTest, ProviderChangesReachTheConsumer) {
  MakeConsumer({});
  Ref<IAuxDataProvider> p(FProvider.Get());
  FConsumer->SetProviderIntf(p);
  EXPECT_EQ(FProvider->Listeners.size(), 1u);
  EXPECT_EQ(FChanges.back(), ccrProviderSelect);
  FChanges.clear();
  FConsumer->SetProviderIntf(p);
  EXPECT_TRUE(FChanges.empty());
  EXPECT_EQ(FConsumer->_Release(), -1);  // never counted

  EXPECT_THROW(FConsumer->SetContext(u"Main"), EAuxDataConsumer);  // no contexts
  FProvider->AnnounceChange(pcrDestroy, nullptr);
  EXPECT_EQ(FConsumer->ProviderIntf(), nullptr);
  EXPECT_TRUE(FProvider->Listeners.empty());
  try {
    FConsumer->SetContext(u"Main");
    FAIL();
  } catch (const EAuxDataConsumer& e) {
    EXPECT_EQ(e.Message(), u"You must specify a provider before setting the context");
  }
}

TEST_F(ConsumerTest, AProviderWithContextsStartsOnItsFirst) {
  auto* list = NewObject<TAuxDataContexts>(Ref<IAuxDataProvider>(FProvider.Get()), nullptr);
  FProvider->Contexts = Ref<IAuxDataContexts>(list);
  Ref<IAuxDataContext> first(NewObject<TAuxDataContext>(list, u"First"));
  Ref<IAuxDataContext> second(NewObject<TAuxDataContext>(list, u"Second"));
  list->InternalAdd(first);
  list->InternalAdd(second);
  MakeConsumer({});
  FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  EXPECT_EQ(FConsumer->Context(), u"First");
  FConsumer->SetContext(u"second");
  EXPECT_EQ(FConsumer->ContextIntf(), second);
  try {
    FConsumer->SetContext(u"Third");
    FAIL();
  } catch (const EAuxDataConsumer& e) {
    EXPECT_EQ(e.Message(), u"Provider has no context named \"Third\"");
  }
  auto* foreign = NewObject<TAuxDataContexts>(nullptr, nullptr);
  Ref<IAuxDataContexts> foreignRef(foreign);
  Ref<IAuxDataContext> stranger(NewObject<TAuxDataContext>(foreign, u"Stranger"));
  EXPECT_THROW(FConsumer->SetContextIntf(stranger), EAuxDataConsumer);
  FConsumer->SetProviderIntf(nullptr);
}

TEST_F(ConsumerTest, AContextNamedWhileLoadingWaitsForLoaded) {
  auto* list = NewObject<TAuxDataContexts>(Ref<IAuxDataProvider>(FProvider.Get()), nullptr);
  FProvider->Contexts = Ref<IAuxDataContexts>(list);
  Ref<IAuxDataContext> first(NewObject<TAuxDataContext>(list, u"First"));
  Ref<IAuxDataContext> second(NewObject<TAuxDataContext>(list, u"Second"));
  list->InternalAdd(first);
  list->InternalAdd(second);
  TOwned<TComponent> owner = MakeOwned<TComponent>(nullptr);
  owner->SetComponentState(csLoading, true);
  FConsumer = MakeOwned<TAuxDataConsumer>(owner.get(), std::vector<Integer>{});
  FConsumer->SetContext(u"Second");
  EXPECT_EQ(FConsumer->Context(), u"");
  EXPECT_FALSE(FConsumer->IsLoading());  // the owner's own loading covers it
  FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  EXPECT_EQ(FConsumer->Context(), u"First");
  owner->SetComponentState(csLoading, false);
  EXPECT_TRUE(FConsumer->IsLoading());
  FConsumer->Loaded();
  EXPECT_EQ(FConsumer->ContextIntf(), second);
  EXPECT_FALSE(FConsumer->IsLoading());
  FConsumer.reset();
}

TEST_F(ConsumerTest, SelectionFollowsDeletions) {
  Ref<IAuxDataItem> parent = Add(FProvider->Root, u"P");
  Ref<IAuxDataItem> child = Add(Sub(parent), u"C");
  MakeConsumer({});
  FProvider->ServiceClasses = {TAuxDataConsumerItemSelect::StaticClass()};
  FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  Ref<IAuxDataConsumerItemSelect> select;
  ASSERT_TRUE(Supports(Ref<IAuxDataConsumer>(FConsumer.get()), select));
  auto* service = static_cast<TAuxDataConsumerItemSelect*>(
      FConsumer->Extensions(FConsumer->IndexOfExtensionClass(TAuxDataConsumerItemSelect::StaticClass())));
  service->SetItem(u"C");
  EXPECT_EQ(select->GetItemIntf(), child);
  EXPECT_THROW(service->SetItem(u"Nothing"), EAuxDataConsumer);
  EXPECT_TRUE(FProvider->ConsumerStack.empty());  // left also on failure

  FProvider->AnnounceChange(pcrDelete, Ref<IInterface>(parent.Get()));
  EXPECT_EQ(select->GetItemIntf(), nullptr);
  EXPECT_EQ(service->Item(), u"");
}

// p (with q and r) and s.
class ViewListTest : public ConsumerTest {
 protected:
  void SetUp() override {
    ConsumerTest::SetUp();
    p = Add(FProvider->Root, u"p");
    q = Add(Sub(p), u"q");
    r = Add(Sub(p), u"r");
    s = Add(FProvider->Root, u"s");
    MakeConsumer({ConsumerViewListAttribute});
    FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
    ASSERT_NE(View(), nullptr);
  }
  // Items of owned lists must not be touched once their list is gone.
  void TearDown() override {
    p = q = r = s = nullptr;
    ConsumerTest::TearDown();
  }
  Ref<IAuxDataItem> p, q, r, s;
};

TEST_F(ViewListTest, RowsOpenAndCloseByToggling) {
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:C0000000", u"s:00000000"}));
  FChanges.clear();
  View()->ToggleItem(0);
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:E0000000", u"q:00000001", u"r:00000001", u"s:00000000"}));
  EXPECT_EQ(FChanges, (std::vector<TAuxDataConsumerChangeReason>{ccrViewChange}));
  EXPECT_EQ(View()->Item(2), r);
  EXPECT_EQ(View()->ItemParent(2), p);
  EXPECT_EQ(View()->ItemSibling(1), r);
  EXPECT_EQ(View()->ItemSiblingIndex(2), -1);
  EXPECT_EQ(View()->ItemSiblingIndex(0), 3);
  EXPECT_EQ(View()->ChildIndexOfItem(r), 1);
  EXPECT_EQ(View()->ChildIndexOfID(u"S"), 1);
  EXPECT_EQ(View()->IndexOfID(u"Q"), 1);
  EXPECT_EQ(View()->SubItemIndex(-1, 0), 0);
  EXPECT_EQ(View()->SubItemIndex(-1, 1), 3);
  EXPECT_EQ(View()->SubItemIndex(-1, 2), -1);
  EXPECT_EQ(View()->SubItem(p, 1), r);

  // Tree lines: a root row has none; q's root ancestor p has a later sibling.
  EXPECT_TRUE(View()->ItemGroupInfo(0).empty());
  EXPECT_EQ(View()->ItemGroupInfo(1), (TDynIntegerArray{1}));

  FChanges.clear();
  View()->ToggleItem(3);  // no children: no notification
  EXPECT_TRUE(FChanges.empty());
  View()->ToggleItem(0);
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:C0000000", u"s:00000000"}));
  EXPECT_THROW(View()->ItemLevel(2), EListError);
  EXPECT_THROW(View()->Item(-1), EListError);
}

TEST_F(ViewListTest, RebuildsExpandToTheAutoLevel) {
  View()->SetAutoExpandLevel(-1);
  View()->RebuildRows();
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:E0000000", u"q:00000001", u"r:00000001", u"s:00000000"}));
  EXPECT_EQ(View()->ItemGroupInfo(2), (TDynIntegerArray{1}));

  // Deleting one of two children leaves the parent; the only one clears it.
  View()->DeleteRow(2);
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:E0000000", u"q:00000001", u"s:00000000"}));
  View()->DeleteRow(1);
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:40000000", u"s:00000000"}));
}

TEST_F(ViewListTest, ProviderChangesMoveTheRows) {
  NewObject<TTestManagement>(static_cast<TAuxBaseDataItems*>(Sub(p)->ImplementingObject()));
  Ref<IAuxDataItemsManagement> manage;
  ASSERT_TRUE(Supports(Sub(p), manage));

  // Under a collapsed parent a new item stays hidden...
  Ref<IAuxDataItem> t = manage->NewItem();
  EXPECT_EQ(View()->Count(), 2);
  // ...unless new items open the tree down to them.
  View()->SetExpandOnNewItem(true);
  Ref<IAuxDataItem> u = manage->NewItem();
  EXPECT_EQ(View()->Count(), 6);
  EXPECT_EQ(View()->IndexOfItem(u), 4);
  Ref<IAuxDataItem> v = manage->NewItem();  // the parent is open now
  EXPECT_EQ(View()->IndexOfItem(v), 5);
  EXPECT_EQ(View()->Count(), 7);

  NewObject<TTestManagement>(RootList());
  Ref<IAuxDataItemsManagement> rootManage;
  ASSERT_TRUE(Supports(FProvider->Root, rootManage));
  p = q = r = t = u = v = nullptr;  // the list frees its items
  rootManage->DeleteItemAt(0);       // p and its rows go
  EXPECT_EQ(Rows(), (std::vector<String>{u"s:00000000"}));
}

}  // namespace
