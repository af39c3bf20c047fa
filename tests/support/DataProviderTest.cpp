// The data-provider framework against a provider that records what it is
// told: extensible persistents, items and paths, contexts, the consumer and
// its view list, and the streaming of extensions, items and sub-items.

#include <gtest/gtest.h>

#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/FormText.h"
#include "support/DataConsumerViewList.h"
#include "support/DataContexts.h"
#include "support/DataItemTexts.h"
#include "support/DataItems.h"

#include "DataProviderFixture.h"

using namespace support;
using namespace support_test;

namespace {

// ---------------------------------------------------------------------------
// Extensible persistents

class TTestExtension : public TAggregatedPersistentEx, public virtual IAuxDataContextSensitive {
  QM_CLASS(TTestExtension, TAggregatedPersistentEx)
  QM_INTERFACES(IAuxDataContextSensitive)
 public:
  using TAggregatedPersistentEx::TAggregatedPersistentEx;
  // Only counts, so a test can tell that a call made on the owner has reached this extension.
  void RevertToAncestor() override { ++Reverts; }
  bool IsEqualToAncestor() override { return Equal; }
  int Reverts = 0;
  bool Equal = true;
};
QM_CLASS_IMPL(TTestExtension)
class TOtherExtension : public TAggregatedPersistentEx {
  QM_CLASS(TOtherExtension, TAggregatedPersistentEx)
 public:
  using TAggregatedPersistentEx::TAggregatedPersistentEx;
};
QM_CLASS_IMPL(TOtherExtension)
class TTrackedPersistent : public TExtensibleInterfacedPersistent {
  QM_CLASS(TTrackedPersistent, TExtensibleInterfacedPersistent)
 public:
  // Reports the destruction through a flag that the test owns. The flag must outlive the object,
  // and without one nothing is written.
  ~TTrackedPersistent() override {
    if (Freed) *Freed = true;
  }
  bool* Freed = nullptr;
};
QM_CLASS_IMPL(TTrackedPersistent)

TEST(ExtensiblePersistentTest, CountsFromZeroAndFreesWithTheLastReference) {
  bool freed = false;
  auto* obj = NewObject<TTrackedPersistent>();
  obj->Freed = &freed;
  // A new object belongs to nobody and has the count 0. The first reference makes it 1, and
  // dropping that reference brings it back to 0 and destroys the object.
  EXPECT_EQ(obj->RefCount(), 0);
  {
    Ref<IInterface> ref(static_cast<IInterface*>(obj));
    EXPECT_EQ(obj->RefCount(), 1);
  }
  EXPECT_TRUE(freed);
}

TEST(ExtensiblePersistentTest, ExtensionsAddInterfacesOncePerClass) {
  auto* obj = NewObject<TTrackedPersistent>();
  // Keeps the count above zero for the whole test. Without it, releasing the reference obtained
  // through Supports further down would destroy the object in the middle of the test.
  Ref<IInterface> hold(static_cast<IInterface*>(obj));
  auto* ext = NewObject<TTestExtension>(obj);
  try {
    // The second extension of the same class is refused while it is being constructed, and the
    // first one keeps its place at index 0.
    NewObject<TTestExtension>(obj);
    FAIL();
  } catch (const EAuxException& e) {
    EXPECT_EQ(e.Message(), u"Implementation of that class already exists");
  }
  auto* other = NewObject<TOtherExtension>(obj);
  EXPECT_EQ(obj->ExtensionCount(), 2);
  EXPECT_EQ(obj->IndexOfExtensionClass(TTestExtension::StaticClass()), 0);
  // Both extensions derive from the class asked for here, yet the answer is 1, the later one, and
  // not the first that would fit.
  EXPECT_EQ(obj->IndexOfExtensionClass(TAggregatedPersistentEx::StaticClass()), 1);
  EXPECT_THROW(obj->Extensions(2), EListError);

  // The persistent answers what its extension adds, counted on itself.
  Ref<IAuxDataContextSensitive> sensitive;
  ASSERT_TRUE(Supports(hold, sensitive));
  // One count comes from hold and one from sensitive. The reference to the extension's interface
  // is counted on the owner, so it keeps the whole object alive.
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
  // The object still has the count 1 from hold, so freeing it directly raises an error and leaves
  // it to its last reference.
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
  // Neither item was added to a list, so no list will free them and the test does it.
  FreeObject(a);
  FreeObject(b);
}

TEST_F(DataProviderTest, PathsFindItemsThroughTheTree) {
  // The tree is A with B below it and C below that, plus a second B next to A at index 1. The two
  // items named B show whether a path really went through A or fell back to the top level.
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
  // The second B has no sub-items, so going further down gives null. An index outside an existing
  // list, like the 5 below in a list of two, is an error instead.
  EXPECT_EQ(FProvider->Root->ItemAtIndexPath({1, 0}).Get(), nullptr);
  EXPECT_THROW(FProvider->Root->ItemAtIndexPath({5}), EListError);

  Ref<IAuxDataIDSearch> search;
  ASSERT_TRUE(Supports(FProvider->Root, search));
  // The flag decides whether the search goes below the list itself. C lies two levels down, so it
  // is found only with true.
  EXPECT_EQ(search->SearchID(u"C", false).Get(), nullptr);
  EXPECT_EQ(search->SearchID(u"C", true).Get(), c.Get());

  EXPECT_TRUE(a->IsAncestorOf(c, false));
  // With true only the direct parent counts. A is the grandparent of C and fails, while B passes.
  EXPECT_FALSE(a->IsAncestorOf(c, true));
  EXPECT_TRUE(b->IsAncestorOf(c, true));
  EXPECT_FALSE(topB->IsAncestorOf(c, false));
  EXPECT_EQ(c->IndexInOwner(), 0);
  EXPECT_EQ(topB->IndexInOwner(), 1);
  // The recording provider offers no component whose name could be used, so the path starts with
  // "Unknown".
  EXPECT_EQ(static_cast<TAuxBaseDataItem*>(topB->ImplementingObject())->GetNamePath(), u"Unknown: Item[B]");
}

class TTestManagement : public TAuxBaseDataItemsListManagement {
  QM_CLASS(TTestManagement, TAuxBaseDataItemsListManagement)
 public:
  using TAuxBaseDataItemsListManagement::TAuxBaseDataItemsListManagement;
  // The item is created for the owner's list and then handed to AdoptItem. The test below expects
  // that to put it into the list with one announcement and one completion.
  Ref<IAuxDataItem> NewItem() override { return AdoptItem(Ref<IAuxDataItem>(NewObject<TTestItem>(OwnerItems()))); }
};
QM_CLASS_IMPL(TTestManagement)

TEST_F(DataProviderTest, ManagementAnnouncesEveryChange) {
  // Created on the root list, the extension makes the list itself answer for
  // IAuxDataItemsManagement.
  NewObject<TTestManagement>(RootList());
  Ref<IAuxDataItemsManagement> manage;
  ASSERT_TRUE(Supports(FProvider->Root, manage));
  Ref<IAuxDataItem> first = manage->NewItem();
  EXPECT_EQ(FProvider->Log, (std::vector<String>{u"announce 0", u"complete 0"}));
  EXPECT_EQ(FProvider->Sources[1], static_cast<IInterface*>(first.Get()));

  FProvider->Log.clear();
  FProvider->Sources.clear();
  // The pointer is kept only to compare it with the announced source. The reference is dropped
  // first because the list frees the item when it is deleted.
  IInterface* deleted = first.Get();
  first = nullptr;
  manage->DeleteItemAt(0);
  // The announcement still carries the item, since it is made before the deletion. By the time of
  // the completion the item is gone, so its source is null.
  EXPECT_EQ(FProvider->Log, (std::vector<String>{u"announce 1", u"complete 1 nil"}));
  EXPECT_EQ(FProvider->Sources[0], deleted);
  EXPECT_EQ(FProvider->Root->ItemCount(), 0);

  Ref<IAuxDataItem> kept = manage->NewItem();
  // MayBeDeleted now answers false. The refusal leaves the item in the list, which is why it can
  // be removed a few lines further down.
  static_cast<TTestItem*>(kept->ImplementingObject())->Deletable = false;
  try {
    manage->DeleteItemAt(0);
    FAIL();
  } catch (const EAuxDataItems& e) {
    EXPECT_EQ(e.Message(), u"Item cannot be deleted");
  }
  static_cast<TTestItem*>(kept->ImplementingObject())->Deletable = true;
  manage->RemoveItem(kept);
  // RemoveItem takes the caller's reference and clears it, so nothing is left pointing at the
  // freed item.
  EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(FProvider->Root->ItemCount(), 0);
  manage->NewItem();
  manage->NewItem();
  manage->ClearItems();
  EXPECT_EQ(FProvider->Root->ItemCount(), 0);
  // Clearing ends with reason 3, a change of the list as a whole, and not with a deletion for the
  // last item.
  EXPECT_EQ(FProvider->Log.back(), u"complete 3");
  EXPECT_TRUE(FProvider->ContextStack.empty());  // every count pushed and popped
}

// ---------------------------------------------------------------------------
// Contexts

class TTestContextsManager : public TAuxBaseDataContextsManager {
  QM_CLASS(TTestContextsManager, TAuxBaseDataContextsManager)
 public:
  using TAuxBaseDataContextsManager::TAuxBaseDataContextsManager;
  // These tests create their contexts themselves and pass them to AddContext, so the manager has
  // none to make.
  Ref<IAuxDataContext> NewContext() override { return nullptr; }
};
QM_CLASS_IMPL(TTestContextsManager)

TEST_F(DataProviderTest, ContextNamesAreUniqueInTheirList) {
  RegisterExtensionClass<TTestContextsManager>();
  // The list gets the class of its manager as a class reference and makes the extension from it,
  // so the list can be asked for IAuxDataContextsManager right away.
  auto* list = NewObject<TAuxDataContexts>(Ref<IAuxDataProvider>(FProvider.Get()), nullptr,
                                           TTestContextsManager::StaticClass());
  FProvider->Contexts = Ref<IAuxDataContexts>(list);
  Ref<IAuxDataContextsManager> manager;
  ASSERT_TRUE(Supports(FProvider->Contexts, manager));

  // The two classes differ in what may be done to them: the managed context can be renamed and
  // deleted, while the fixed one is left in place by DeleteContext.
  Ref<IAuxDataContext> main(NewObject<TAuxManagedDataContext>(list, u"Main"));
  Ref<IAuxDataContext> fixed(NewObject<TAuxFixedDataContext>(list, u"Fixed"));
  manager->AddContext(main);
  manager->AddContext(fixed);
  FProvider->Log.clear();
  manager->AddContext(main);  // the same context again: nothing
  EXPECT_TRUE(FProvider->Log.empty());
  // Names are compared without regard to case, and the clash with "Main" is found while the
  // context is being constructed, before anybody adds it.
  EXPECT_THROW(NewObject<TAuxDataContext>(list, u"MAIN"), EAuxDataContexts);
  // In a list of its own the name is free, so the twin can be constructed. The clash then has to
  // be found by AddContext, the second place that checks names.
  Ref<IAuxDataContexts> elsewhere(NewObject<TAuxDataContexts>(Ref<IAuxDataProvider>(FProvider.Get()), nullptr));
  Ref<IAuxDataContext> twin(
      NewObject<TAuxDataContext>(dynamic_cast<TAuxDataContexts*>(elsewhere.Get()), u"MAIN"));
  EXPECT_THROW(manager->AddContext(twin), EAuxDataContexts);
  EXPECT_EQ(list->ContextCount(), 2);

  Ref<IAuxDataContextManager> rename;
  ASSERT_TRUE(Supports(main, rename));
  // Renaming a context to the name it already has is allowed, as it does not clash with itself.
  // The name "fixed" does clash with "Fixed".
  rename->Rename(u"Main");
  try {
    rename->Rename(u"fixed");
    FAIL();
  } catch (const EAuxDataContexts& e) {
    EXPECT_EQ(e.Message(), u"A context with that name already exists");
  }
  EXPECT_EQ(list->FindContextByPath(u"main"), main);
  // The list has no ancestor to climb to, so the path finds nothing and raises no error.
  EXPECT_EQ(list->FindContextByPath(u".."), nullptr);
  EXPECT_EQ(list->FindContextByPath(u"Other"), nullptr);
  EXPECT_THROW(NewObject<TAuxDataContext>(nullptr, u"x"), EAuxDataContexts);

  manager->DeleteContext(fixed);  // may not be deleted: no announcement
  EXPECT_TRUE(FProvider->Log.empty());
  manager->DeleteContext(main);
  EXPECT_EQ(FProvider->Log, (std::vector<String>{u"announce 6", u"complete 6 nil"}));
  EXPECT_EQ(list->ContextCount(), 1);
  // Clearing takes the fixed context too, although DeleteContext has just refused to remove it.
  manager->ClearContexts();
  EXPECT_EQ(list->ContextCount(), 0);
}

// ---------------------------------------------------------------------------
// Consumer

class ConsumerTest : public DataProviderTest {
 protected:
  void TearDown() override {
    // The consumer goes while the provider still has its lists. Letting go of the provider removes
    // the consumer from the listeners, which are plain pointers.
    FConsumer.reset();
    DataProviderTest::TearDown();
  }
  void MakeConsumer(std::vector<Integer> attributes) {
    FConsumer = MakeOwned<TAuxDataConsumer>(nullptr, attributes);
    // The event is set before a test selects a provider, so the change caused by the selection is
    // recorded as well.
    FConsumer->OnChanged = [this](TAuxDataConsumer*, TAuxDataConsumerChangeReason r) { FChanges.push_back(r); };
  }
  // The provider's contexts: "First", then "Second".
  std::pair<Ref<IAuxDataContext>, Ref<IAuxDataContext>> AddFirstAndSecondContexts() {
    auto* list = NewObject<TAuxDataContexts>(Ref<IAuxDataProvider>(FProvider.Get()), nullptr);
    FProvider->Contexts = Ref<IAuxDataContexts>(list);
    Ref<IAuxDataContext> first(NewObject<TAuxDataContext>(list, u"First"));
    Ref<IAuxDataContext> second(NewObject<TAuxDataContext>(list, u"Second"));
    // The order of the two calls matters: a consumer that is given no context name starts on the
    // first one in the list.
    list->InternalAdd(first);
    list->InternalAdd(second);
    return {first, second};
  }
  // A consumer owned by a component that is being loaded; the caller ends
  // the loading.
  TOwned<TComponent> MakeLoadingConsumer() {
    TOwned<TComponent> owner = MakeOwned<TComponent>(nullptr);
    // The consumer takes the loading state from its owner. The caller has to keep the returned
    // owner and reset FConsumer before it goes out of scope.
    owner->SetComponentState(csLoading, true);
    FConsumer = MakeOwned<TAuxDataConsumer>(owner.get(), std::vector<Integer>{});
    return owner;
  }
  TAuxDataConsumerViewList* View() {
    // Null when the consumer has no view list. Rows uses the result without a check, so it is only
    // for consumers that have one.
    Integer i = FConsumer->IndexOfExtensionClass(TAuxDataConsumerViewList::StaticClass());
    return i < 0 ? nullptr : static_cast<TAuxDataConsumerViewList*>(FConsumer->Extensions(i));
  }
  // The rows as "ID:flags in hex".
  std::vector<String> Rows() {
    std::vector<String> out;
    TAuxDataConsumerViewList* v = View();
    // In the expected strings the last digit is the level of the row. The first digit is C for a
    // closed row with children, E for an open one and 4 for a row whose children are gone. So
    // "q:E0000001" is an open row one level below the root.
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
  // Selecting the provider that is already selected changes nothing, so the consumer neither
  // reports a change nor registers a second time.
  FConsumer->SetProviderIntf(p);
  EXPECT_TRUE(FChanges.empty());
  // The consumer belongs to its owner and is not counted, so a reference to it does not keep it
  // alive.
  EXPECT_EQ(FConsumer->_Release(), -1);  // never counted

  EXPECT_THROW(FConsumer->SetContext(u"Main"), EAuxDataConsumer);  // no contexts
  // On this announcement the consumer lets go of the provider and leaves its listeners. Naming a
  // context then fails with another message, because the provider is missing and not its contexts.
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

// A control that counts the repaints it is asked for.
class TRepaintCounter : public TControl {
  QM_CLASS(TRepaintCounter, TControl)
 public:
  using TControl::TControl;
  void Invalidate() override { ++Repaints; }
  int Repaints = 0;
};
QM_CLASS_IMPL(TRepaintCounter)

TEST_F(ConsumerTest, AnOwnerControlRepaintsWithEveryChange) {
  TOwned<TRepaintCounter> owner = MakeOwned<TRepaintCounter>(nullptr);
  FConsumer = MakeOwned<TAuxDataConsumer>(owner.get(), std::vector<Integer>{});
  int heard = 0;
  FConsumer->OnChanged = [&](TAuxDataConsumer*, TAuxDataConsumerChangeReason) {
    ++heard;
    EXPECT_EQ(owner->Repaints, heard);  // repainted before the event
  };
  FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  EXPECT_EQ(owner->Repaints, 1);
  FConsumer->ViewChanged(nullptr);
  FProvider->CompleteChange(pcrUpdateItems, nullptr);
  // Each of the three events, selecting the provider, a change of the view and a completed
  // provider change, causes one repaint and one call of the event.
  EXPECT_EQ(owner->Repaints, 3);
  EXPECT_EQ(heard, 3);
  FConsumer->SetProviderIntf(nullptr);
  // The owner is a local of this test and is gone before TearDown runs, so the consumer has to go
  // here.
  FConsumer.reset();
}

// A control that keeps its consumer, as components do.
class TConsumerControl : public TControl {
  QM_CLASS(TConsumerControl, TControl)
 public:
  // The counter lives outside the control, so that it can still be read after the control has been
  // destroyed.
  TConsumerControl(TComponent* owner, int* repaints) : TControl(owner), FRepaints(repaints) {}
  void Invalidate() override { ++*FRepaints; }
  // The consumer goes down together with its control. It lets go of the provider at a time when
  // the control is partly torn down and must not be asked to repaint.
  TOwned<TAuxDataConsumer> Consumer;

 private:
  int* FRepaints;
};
QM_CLASS_IMPL(TConsumerControl)

TEST_F(ConsumerTest, AControlBeingDestroyedIsNotRepainted) {
  int repaints = 0;
  TOwned<TConsumerControl> owner = MakeOwned<TConsumerControl>(nullptr, &repaints);
  owner->Consumer = MakeOwned<TAuxDataConsumer>(owner.get(), std::vector<Integer>{});
  owner->Consumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  EXPECT_EQ(repaints, 1);
  owner.reset();  // the consumer lets go of the provider with its notifications
  EXPECT_EQ(repaints, 1);
  EXPECT_TRUE(FProvider->Listeners.empty());
}

TEST_F(ConsumerTest, AProviderWithContextsStartsOnItsFirst) {
  const auto [first, second] = AddFirstAndSecondContexts();
  MakeConsumer({});
  FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  EXPECT_EQ(FConsumer->Context(), u"First");
  // The lower-case name finds "Second", since context names are matched without regard to case.
  FConsumer->SetContext(u"second");
  EXPECT_EQ(FConsumer->ContextIntf(), second);
  try {
    FConsumer->SetContext(u"Third");
    FAIL();
  } catch (const EAuxDataConsumer& e) {
    EXPECT_EQ(e.Message(), u"Provider has no context named \"Third\"");
  }
  // This list belongs to no provider, so its context cannot be one of the selected provider's, and
  // the consumer refuses it.
  auto* foreign = NewObject<TAuxDataContexts>(nullptr, nullptr);
  Ref<IAuxDataContexts> foreignRef(foreign);
  Ref<IAuxDataContext> stranger(NewObject<TAuxDataContext>(foreign, u"Stranger"));
  EXPECT_THROW(FConsumer->SetContextIntf(stranger), EAuxDataConsumer);
  FConsumer->SetProviderIntf(nullptr);
}

TEST_F(ConsumerTest, AContextNamedWhileLoadingWaitsForLoaded) {
  const auto [first, second] = AddFirstAndSecondContexts();
  TOwned<TComponent> owner = MakeLoadingConsumer();
  // There is no provider yet, but the owner is loading, so the name is kept and no error is
  // raised. Until it is applied the context reads as empty.
  FConsumer->SetContext(u"Second");
  EXPECT_EQ(FConsumer->Context(), u"");
  EXPECT_FALSE(FConsumer->IsLoading());  // the owner's own loading covers it
  FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  // Selecting the provider during loading starts on the first context. The kept name is not used
  // yet.
  EXPECT_EQ(FConsumer->Context(), u"First");
  owner->SetComponentState(csLoading, false);
  // The owner has finished, but the kept name is still waiting, so the consumer itself now reports
  // that it is loading. Loaded applies the name and ends that state.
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
  // The services are made while the provider is being selected, so the classes have to be listed
  // before that.
  FProvider->ServiceClasses = {TAuxDataConsumerItemSelect::StaticClass()};
  FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  Ref<IAuxDataConsumerItemSelect> select;
  ASSERT_TRUE(Supports(Ref<IAuxDataConsumer>(FConsumer.get()), select));
  auto* service = static_cast<TAuxDataConsumerItemSelect*>(
      FConsumer->Extensions(FConsumer->IndexOfExtensionClass(TAuxDataConsumerItemSelect::StaticClass())));
  // C is a sub-item of P, so the selection finds its item by ID below the top level as well.
  service->SetItem(u"C");
  EXPECT_EQ(select->GetItemIntf(), child);
  EXPECT_THROW(service->SetItem(u"Nothing"), EAuxDataConsumer);
  EXPECT_TRUE(FProvider->ConsumerStack.empty());  // left also on failure

  // Only the parent is named, yet the selected child is let go too, because it goes with its
  // parent. This happens on the announcement, while both items still exist.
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
    // The attribute makes the consumer create a view list when the provider is selected, so the
    // items have to be in place before the next line fills the rows.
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
  // The rows start with the root items only. p has children but is closed, and s has none.
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:C0000000", u"s:00000000"}));
  FChanges.clear();
  View()->ToggleItem(0);
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:E0000000", u"q:00000001", u"r:00000001", u"s:00000000"}));
  EXPECT_EQ(FChanges, (std::vector<TAuxDataConsumerChangeReason>{ccrViewChange}));
  EXPECT_EQ(View()->Item(2), r);
  EXPECT_EQ(View()->ItemParent(2), p);
  EXPECT_EQ(View()->ItemSibling(1), r);
  EXPECT_EQ(View()->ItemSiblingIndex(2), -1);
  // With p open the rows are p, q, r and s, numbered from 0. The next sibling of p is s in row 3,
  // past p's children, while r in row 2 is the last child and has none.
  EXPECT_EQ(View()->ItemSiblingIndex(0), 3);
  // A child index counts among siblings and not among rows: r is child 1 of p in row 2, and s is
  // child 1 of the root in row 3.
  EXPECT_EQ(View()->ChildIndexOfItem(r), 1);
  EXPECT_EQ(View()->ChildIndexOfID(u"S"), 1);
  EXPECT_EQ(View()->IndexOfID(u"Q"), 1);
  // The parent row -1 stands for the root. Its children are p in row 0 and s in row 3, and there
  // is no third one, so the last query gives -1.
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
  // Two rows are left after closing, so 2 is the first index past the end.
  EXPECT_THROW(View()->ItemLevel(2), EListError);
  EXPECT_THROW(View()->Item(-1), EListError);
}

TEST_F(ViewListTest, RebuildsExpandToTheAutoLevel) {
  // The level -1 sets no limit. After the rebuild p is open although no one has toggled it.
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
  // The extension sits on p's sub-item list, so items made through it are announced and the view
  // list hears of them.
  NewObject<TTestManagement>(static_cast<TAuxBaseDataItems*>(Sub(p)->ImplementingObject()));
  Ref<IAuxDataItemsManagement> manage;
  ASSERT_TRUE(Supports(Sub(p), manage));

  // Under a collapsed parent a new item stays hidden...
  Ref<IAuxDataItem> t = manage->NewItem();
  EXPECT_EQ(View()->Count(), 2);
  // ...unless new items open the tree down to them.
  View()->SetExpandOnNewItem(true);
  Ref<IAuxDataItem> u = manage->NewItem();
  // The new item opens p, which brings in q, r, the earlier t and the new item. Together with p
  // and s that makes six rows, the new one at index 4, right before s.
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

TEST_F(ViewListTest, AFirstChildUnderACollapsedParentLetsItOpen) {
  Ref<IAuxDataItems> underS = Sub(s);
  NewObject<TTestManagement>(static_cast<TAuxBaseDataItems*>(underS->ImplementingObject()));
  Ref<IAuxDataItemsManagement> manage;
  ASSERT_TRUE(Supports(underS, manage));
  FChanges.clear();
  Ref<IAuxDataItem> t = manage->NewItem();
  // The new item stays hidden, but its parent's row can be opened now.
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:C0000000", u"s:C0000000"}));
  // No row was added, but the look of the parent's row has changed, so the view still has to be
  // announced.
  EXPECT_NE(std::find(FChanges.begin(), FChanges.end(), ccrViewChange), FChanges.end());
  View()->ToggleItem(1);
  EXPECT_EQ(View()->IndexOfItem(t), 2);
  View()->ToggleItem(1);

  // So can a parent further down, and the tree opens down to its child.
  Ref<IAuxDataItems> underQ = Sub(q);
  NewObject<TTestManagement>(static_cast<TAuxBaseDataItems*>(underQ->ImplementingObject()));
  ASSERT_TRUE(Supports(underQ, manage));
  View()->ToggleItem(0);
  Ref<IAuxDataItem> u = manage->NewItem();
  // p is open but q below it is closed, so the new item has no row. After p is closed again,
  // ExpandTreeTo has to open both, which gives the rows p, q and u.
  EXPECT_EQ(View()->IndexOfItem(u), -1);
  View()->ToggleItem(0);
  View()->ExpandTreeTo(u);
  EXPECT_EQ(View()->IndexOfItem(u), 2);
  t = u = nullptr;
}

TEST_F(ViewListTest, ACollapsedParentWhoseLastChildGoesNoLongerOffersToOpen) {
  NewObject<TTestManagement>(static_cast<TAuxBaseDataItems*>(Sub(p)->ImplementingObject()));
  Ref<IAuxDataItemsManagement> manage;
  ASSERT_TRUE(Supports(Sub(p), manage));
  q = r = nullptr;  // their list frees them
  manage->DeleteItemAt(0);
  // One child is left after the first deletion, so p stays a closed row that can be opened. Only
  // the second deletion takes that mark away, and that has to be announced.
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:C0000000", u"s:00000000"}));
  FChanges.clear();
  manage->DeleteItemAt(0);
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:40000000", u"s:00000000"}));
  EXPECT_NE(std::find(FChanges.begin(), FChanges.end(), ccrViewChange), FChanges.end());
  FChanges.clear();
  View()->ToggleItem(0);  // nothing to open
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:40000000", u"s:00000000"}));
  EXPECT_TRUE(FChanges.empty());
}

// ---------------------------------------------------------------------------
// Items and their extensions

class TContextWatcher : public TAuxDataItemAggregatedObject {
  QM_CLASS(TContextWatcher, TAuxDataItemAggregatedObject)
 public:
  using TAuxDataItemAggregatedObject::TAuxDataItemAggregatedObject;
  // The pointer is kept only for comparing identities.
  void NotifyContextDestroying(const Ref<IAuxDataContext>& context) override { Heard.push_back(context.Get()); }
  std::vector<IAuxDataContext*> Heard;
};
QM_CLASS_IMPL(TContextWatcher)
class TListWatcher : public TAuxDataItemsAggregatedObject {
  QM_CLASS(TListWatcher, TAuxDataItemsAggregatedObject)
 public:
  using TAuxDataItemsAggregatedObject::TAuxDataItemsAggregatedObject;
  void NotifyContextDestroying(const Ref<IAuxDataContext>& context) override { Heard.push_back(context.Get()); }
  std::vector<IAuxDataContext*> Heard;
};
QM_CLASS_IMPL(TListWatcher)

TEST_F(DataProviderTest, ADestroyedContextIsToldToEveryItemAndExtension) {
  Ref<IAuxDataItem> a = Add(FProvider->Root, u"A");
  Ref<IAuxDataItem> b = Add(Sub(a), u"B");
  auto* onA = NewObject<TContextWatcher>(static_cast<TAuxBaseDataItem*>(a->ImplementingObject()));
  auto* onB = NewObject<TContextWatcher>(static_cast<TAuxBaseDataItem*>(b->ImplementingObject()));
  auto* onRoot = NewObject<TListWatcher>(RootList());
  // This list is not given to the provider, so the context is known to the items only through the
  // notification made by hand below.
  Ref<IAuxDataContexts> contexts(NewObject<TAuxDataContexts>(Ref<IAuxDataProvider>(FProvider.Get()), nullptr));
  Ref<IAuxDataContext> going(NewObject<TAuxDataContext>(dynamic_cast<TAuxDataContexts*>(contexts.Get()), u"Going"));

  FProvider->Root->NotifyContextDestroying(going);
  // The list's extension, the item's, then the item's sub-items.
  EXPECT_EQ(onRoot->Heard, (std::vector<IAuxDataContext*>{going.Get()}));
  EXPECT_EQ(onA->Heard, (std::vector<IAuxDataContext*>{going.Get()}));
  EXPECT_EQ(onB->Heard, (std::vector<IAuxDataContext*>{going.Get()}));
  // Telling one item goes downwards only: B has heard twice now, and its parent A still once.
  b->NotifyContextDestroying(going);
  EXPECT_EQ(onA->Heard.size(), 1u);
  EXPECT_EQ(onB->Heard.size(), 2u);
}

TEST_F(DataProviderTest, AnItemAsksItsContextSensitiveExtensions) {
  Ref<IAuxDataItem> a = Add(FProvider->Root, u"A");
  auto* item = static_cast<TAuxBaseDataItem*>(a->ImplementingObject());
  EXPECT_TRUE(item->IsEqualToAncestor());  // nobody to ask
  auto* sensitive = NewObject<TTestExtension>(item);
  // This extension knows nothing of contexts. It must neither be asked nor change the item's
  // answer.
  NewObject<TOtherExtension>(item);
  item->RevertToAncestor();
  EXPECT_EQ(sensitive->Reverts, 1);
  EXPECT_TRUE(item->IsEqualToAncestor());
  sensitive->Equal = false;
  // One extension that differs from its ancestor is enough to make the whole item differ.
  EXPECT_FALSE(item->IsEqualToAncestor());

  // An item extension passes queries on to its item, but never context sensitivity.
  auto* watcher = NewObject<TContextWatcher>(item);
  Ref<IAuxDataItem> viaExtension;
  // The query stores its pointer straight into the reference, which then owns it. This needs Ref
  // to hold nothing but the interface pointer.
  EXPECT_EQ(watcher->QueryInterface(IAuxDataItem::IID, reinterpret_cast<void**>(&viaExtension)), S_OK);
  EXPECT_EQ(viaExtension.Get(), a.Get());
  // Starts out as something other than null, so that null afterwards shows that the failed query
  // has cleared it.
  void* none = reinterpret_cast<void*>(1);
  // The item does offer this interface through its other extension. If the watcher passed the
  // query on, the item would end up asking itself through its own extension.
  EXPECT_EQ(watcher->QueryInterface(IAuxDataContextSensitive::IID, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(watcher->OwnerItem(), a);
}

// A provider that a component stands behind.
class TComponentProvider : public TRecordingProvider, public virtual IInterfaceComponentReference {
  QM_CLASS(TComponentProvider, TRecordingProvider)
  QM_INTERFACES(IInterfaceComponentReference)
 public:
  // The component reference is answered here, with a count added for the pointer handed out, as
  // callers of QueryInterface expect. All other queries go to the recording provider.
  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    if (iid == IInterfaceComponentReference::IID) {
      *obj = static_cast<IInterfaceComponentReference*>(this);
      _AddRef();
      return S_OK;
    }
    return TRecordingProvider::QueryInterface(iid, obj);
  }
  TComponent* GetComponent() override { return Component; }
  TComponent* Component = nullptr;
};
QM_CLASS_IMPL(TComponentProvider)

TEST(ItemNamePathTest, TheItemIsNamedAfterTheProvidersComponent) {
  Ref<TComponentProvider> provider(NewObject<TComponentProvider>());
  TOwned<TComponent> source = MakeOwned<TComponent>(nullptr);
  source->SetName(u"Source");
  provider->Component = source.get();
  // The provider does not hold this list, so there is no ring of references to break at the end as
  // there is in the fixture.
  Ref<IAuxDataItems> list(NewObject<TAuxDataItemsList>(Ref<IAuxDataProvider>(provider.Get())));
  auto* item = NewObject<TTestItem>(list);
  item->SetID(u"X");
  static_cast<TAuxBaseDataItems*>(list->ImplementingObject())->InternalAdd(Ref<IAuxDataItem>(item));
  EXPECT_EQ(item->GetNamePath(), u"Source: Item[X]");
  provider->Component = nullptr;
  // The path is put together on each call, so it follows the provider's component and falls back
  // to "Unknown" when there is none.
  EXPECT_EQ(item->GetNamePath(), u"Unknown: Item[X]");
}

TEST_F(DataProviderTest, AnOwnedListMovesItsItems) {
  Ref<IAuxDataItem> a = Add(FProvider->Root, u"A");
  Ref<IAuxDataItem> b = Add(FProvider->Root, u"B");
  Ref<IAuxDataItem> c = Add(FProvider->Root, u"C");
  // The second index is the place the item has afterwards: A, B, C becomes B, C, A. Moving 2 to 1
  // then gives B, A, C.
  RootList()->InternalMove(0, 2);
  EXPECT_EQ(FProvider->Root->ItemAt(0), b);
  EXPECT_EQ(FProvider->Root->ItemAt(2), a);
  EXPECT_EQ(a->IndexInOwner(), 2);
  RootList()->InternalMove(2, 1);
  EXPECT_EQ(FProvider->Root->ItemAt(1), a);
  EXPECT_EQ(FProvider->Root->ItemAt(2), c);
  EXPECT_THROW(RootList()->InternalMove(3, 0), EListError);
  // The target is checked as well as the source, and a refused move leaves all three items in the
  // list.
  EXPECT_THROW(RootList()->InternalMove(0, -1), EListError);
  EXPECT_EQ(FProvider->Root->ItemCount(), 3);
  EXPECT_EQ(RootList()->IndexOfObject(nullptr), -1);
}

// A list whose items live while they are referenced.
class TDynamicList : public TAuxBaseDataItems {
  QM_CLASS(TDynamicList, TAuxBaseDataItems)
 public:
  using TAuxBaseDataItems::TAuxBaseDataItems;
  void InternalAdd(const Ref<IAuxDataItem>& item) override { Items.push_back(item); }
  // The index is not checked, so it has to name an existing item. Erasing the reference drops the
  // list's count on that item.
  void InternalDelete(Integer index) override { Items.erase(Items.begin() + index); }
  void InternalMove(Integer, Integer) override {}
  Integer ItemCount() override { return static_cast<Integer>(Items.size()); }
  // A negative index becomes a very large number through the conversion, so at() raises an
  // exception for it just as it does for one past the end.
  Ref<IAuxDataItem> ItemAt(Integer index) override { return Items.at(static_cast<size_t>(index)); }
  std::vector<Ref<IAuxDataItem>> Items;
};
QM_CLASS_IMPL(TDynamicList)

class TTrackedItem : public TAuxBaseDataItem {
  QM_CLASS(TTrackedItem, TAuxBaseDataItem)
 public:
  using TAuxBaseDataItem::TAuxBaseDataItem;
  // Writes through the pointer without a check, so Freed has to be set before the item can be
  // destroyed.
  ~TTrackedItem() override { *Freed = true; }
  bool* Freed = nullptr;
};
QM_CLASS_IMPL(TTrackedItem)

TEST_F(DataProviderTest, ItemsOfADynamicListLiveWhileReferenced) {
  bool freed = false;
  Ref<IAuxDataItems> list(NewObject<TDynamicList>(Ref<IAuxDataProvider>(FProvider.Get())));
  auto* dynamic = static_cast<TDynamicList*>(list->ImplementingObject());
  {
    auto* item = NewObject<TTrackedItem>(list);
    item->Freed = &freed;
    Ref<IAuxDataItem> ref(item);
    EXPECT_EQ(item->RefCount(), 1);
    dynamic->InternalAdd(ref);
    // One count is the local reference and one is the list's. Leaving the block drops the first,
    // and InternalDelete drops the last and frees the item.
    EXPECT_EQ(item->RefCount(), 2);
    // Every count went round the provider's context.
    EXPECT_TRUE(FProvider->ContextStack.empty());
  }
  EXPECT_FALSE(freed);  // the list still holds it
  dynamic->InternalDelete(0);
  EXPECT_TRUE(freed);
  EXPECT_TRUE(FProvider->ContextStack.empty());

  // An owned list's items are never counted.
  Ref<IAuxDataItem> owned = Add(FProvider->Root, u"O");
  // The list owns these items and frees them itself, so both calls report -1 and a reference does
  // not prolong their life.
  EXPECT_EQ(owned->_AddRef(), -1);
  EXPECT_EQ(owned->_Release(), -1);
}

TEST_F(DataProviderTest, ContextPathsClimbAndRestart) {
  auto* root = NewObject<TAuxDataContexts>(Ref<IAuxDataProvider>(FProvider.Get()), nullptr);
  FProvider->Contexts = Ref<IAuxDataContexts>(root);
  Ref<IAuxDataContext> top(NewObject<TAuxDataContext>(root, u"Top"));
  Ref<IAuxDataContext> other(NewObject<TAuxDataContext>(root, u"Other"));
  root->InternalAdd(top);
  root->InternalAdd(other);
  // This inner list hangs below the context Top. A path that starts with ".." climbs from here to
  // the list that holds Top, where Other is found too.
  auto* inner = NewObject<TAuxDataContexts>(Ref<IAuxDataProvider>(FProvider.Get()), top);
  Ref<IAuxDataContexts> innerRef(inner);
  Ref<IAuxDataContext> leaf(NewObject<TAuxDataContext>(inner, u"Leaf"));
  inner->InternalAdd(leaf);
  struct Case {
    const char16_t* Path;
    IAuxDataContext* Found;
  } cases[] = {
      {u"leaf", leaf.Get()},
      {u"../Other", other.Get()},  // the ancestor's own list
      {u"..\\top", top.Get()},
      {u"/Other", other.Get()},  // a leading separator restarts at the provider's list
      {u"Leaf/Leaf", leaf.Get()},  // the rest is looked up in the same list
      {u"Leaf/", leaf.Get()},  // nothing after the separator: the match itself
      {u"..\\Top\\", top.Get()},
      {u"Top", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(innerRef->FindContextByPath(c.Path).Get(), c.Found) << String(c.Path).size();
  EXPECT_EQ(FProvider->Contexts->FindContextByPath(u"../Top"), nullptr);  // no ancestor
  // The inner list holds Leaf only. Top is its ancestor and not one of its members.
  EXPECT_EQ(innerRef->IndexOfContext(top), -1);
  EXPECT_EQ(innerRef->IndexOfContext(leaf), 0);
}

// ---------------------------------------------------------------------------
// Consumer: loading, servers, selection

TEST_F(ConsumerTest, AContextNamedWhileLoadingIsTakenByALaterProvider) {
  const auto [first, second] = AddFirstAndSecondContexts();
  TOwned<TComponent> owner = MakeLoadingConsumer();
  FConsumer->SetContext(u"Second");
  owner->SetComponentState(csLoading, false);
  // Loading is over: the provider set now applies the kept name at once.
  FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  EXPECT_EQ(FConsumer->ContextIntf(), second);
  EXPECT_FALSE(FConsumer->IsLoading());
  // An empty name leaves the consumer without any context. It does not go back to the first one.
  FConsumer->SetContext(u"");
  EXPECT_EQ(FConsumer->ContextIntf(), nullptr);
  // The consumer has to go before its owner, which is a local of this test.
  FConsumer.reset();
}

TEST_F(ConsumerTest, AnItemNamedWhileLoadingIsSelectedByTheFixup) {
  Ref<IAuxDataItem> parent = Add(FProvider->Root, u"P");
  Ref<IAuxDataItem> child = Add(Sub(parent), u"C");
  TOwned<TComponent> owner = MakeLoadingConsumer();
  // There is no provider to name its services yet, so the selection service is made by hand.
  auto* select = static_cast<TAuxDataConsumerItemSelect*>(
      CreateExtension(TAuxDataConsumerItemSelect::StaticClass(), FConsumer.get()));
  select->SetItem(u"C");  // no provider yet: kept
  EXPECT_EQ(select->GetItemIntf(), nullptr);
  EXPECT_TRUE(select->StreamedInWithoutProvider);
  // A kept item name makes the consumer report loading even while its owner still loads, whereas a
  // kept context name does not do so until the owner has finished.
  EXPECT_TRUE(FConsumer->IsLoading());
  FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  EXPECT_GE(FConsumer->IndexOfExtensionClass(TAuxDataConsumerItemSelect::StaticClass()), 0);  // survived the change
  EXPECT_EQ(select->GetItemIntf(), nullptr);  // the owner still loads
  owner->SetComponentState(csLoading, false);
  // With the provider in place and the owner finished, Loaded looks up the kept ID, selects the
  // item and clears both marks.
  FConsumer->Loaded();
  EXPECT_EQ(select->GetItemIntf(), child);
  EXPECT_FALSE(select->StreamedInWithoutProvider);
  EXPECT_FALSE(FConsumer->IsLoading());
  select->SetItem(u"");
  EXPECT_EQ(select->GetItemIntf(), nullptr);

  // Outside loading an item needs a provider.
  FConsumer->SetProviderIntf(nullptr);
  // The assignment destroys the old consumer and its services, so select points to nothing valid
  // until it is set again below.
  FConsumer = MakeOwned<TAuxDataConsumer>(nullptr, std::vector<Integer>{});
  select = static_cast<TAuxDataConsumerItemSelect*>(
      CreateExtension(TAuxDataConsumerItemSelect::StaticClass(), FConsumer.get()));
  try {
    select->SetItem(u"C");
    FAIL();
  } catch (const EAuxDataConsumer& e) {
    EXPECT_EQ(e.Message(), u"You must specify a provider before setting the item");
  }
  FConsumer.reset();
}

class TTestServer : public TInterfacedObject, public virtual IAuxDataConsumerServerNotify {
  QM_CLASS(TTestServer, TInterfacedObject)
  QM_INTERFACES(IAuxDataConsumerServerNotify)
 public:
  void ServerProviderChanged(const Ref<IAuxDataConsumerClientNotify>& client) override { Clients.push_back(client.Get()); }
  std::vector<IAuxDataConsumerClientNotify*> Clients;
};
QM_CLASS_IMPL(TTestServer)

// A service that writes down what the consumer tells it.
class TListeningService : public TAuxDataConsumerAggregatedObject {
  QM_CLASS(TListeningService, TAuxDataConsumerAggregatedObject)
 public:
  using TAuxDataConsumerAggregatedObject::TAuxDataConsumerAggregatedObject;
  // Writes "server" and the item's ID, with "nil" in place of a missing item and a further "nil"
  // at the end when the server is missing.
  void ServerItemChanged(const Ref<IAuxDataConsumerServerNotify>& server, const Ref<IAuxDataItem>& item) override {
    Log.push_back(u"server " + (item ? item->ItemIdentifier() : String(u"nil")) + (server ? u"" : u" nil"));
  }
  void ItemSelected(const Ref<IAuxDataItem>& item) override { Log.push_back(u"selected " + item->ItemIdentifier()); }
  void ViewChanged(TAuxDataConsumerAggregatedObject*) override {
    if (FailViewChange) throw Exception("view failure");
  }
  // The consumer asks this when its context changes, and the flag lets a test decide whether the
  // service stays.
  bool KeepOnContextChange() override { return KeepOnContext; }
  bool KeepOnContext = true;
  bool FailViewChange = false;
  std::vector<String> Log;
};
QM_CLASS_IMPL(TListeningService)

class TActivatedItem : public TTestItem, public virtual IAuxDataItemActivation {
  QM_CLASS(TActivatedItem, TTestItem)
  QM_INTERFACES(IAuxDataItemActivation)
 public:
  using TTestItem::TTestItem;
  void Activate(TComponent* owner) override { ActivatedBy.push_back(owner); }
  std::vector<TComponent*> ActivatedBy;
};
QM_CLASS_IMPL(TActivatedItem)

TEST_F(ConsumerTest, ServersAndServicesHearWhatConcernsThem) {
  // The consumer will make this service from a class reference listed by the provider, so the
  // class is registered first.
  RegisterExtensionClass<TListeningService>();
  TOwned<TComponent> owner = MakeOwned<TComponent>(nullptr);
  FConsumer = MakeOwned<TAuxDataConsumer>(owner.get(), std::vector<Integer>{});
  FConsumer->OnChanged = [this](TAuxDataConsumer*, TAuxDataConsumerChangeReason r) { FChanges.push_back(r); };
  FProvider->ServiceClasses = {TListeningService::StaticClass()};
  Ref<TTestServer> server(NewObject<TTestServer>());
  Ref<IAuxDataConsumerServerNotify> serverIntf(server.Get());
  // The server is linked before there is a provider, so it hears of the provider's selection. That
  // gives the single entry in Clients.
  FConsumer->ServerLinked(serverIntf);
  EXPECT_EQ(FConsumer->ServerCount(), 1);
  EXPECT_THROW(FConsumer->GetServers(1), EListError);
  FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  ASSERT_EQ(server->Clients.size(), 1u);
  EXPECT_EQ(server->Clients[0], static_cast<IAuxDataConsumerClientNotify*>(FConsumer.get()));
  auto* service = static_cast<TListeningService*>(
      FConsumer->Extensions(FConsumer->IndexOfExtensionClass(TListeningService::StaticClass())));

  Ref<IAuxDataItem> plain = Add(FProvider->Root, u"Plain");
  auto* activated = NewObject<TActivatedItem>(FProvider->Root);
  activated->SetID(u"Active");
  RootList()->InternalAdd(Ref<IAuxDataItem>(activated));
  FConsumer->ItemChangedByServer(serverIntf, plain);
  FConsumer->ItemSelected(plain);
  FConsumer->ItemSelected(Ref<IAuxDataItem>(activated));
  EXPECT_EQ(service->Log, (std::vector<String>{u"server Plain", u"selected Plain", u"selected Active"}));
  // Only the item that supports activation is activated, and it is handed the consumer's owner.
  // The plain item is reported to the service and nothing more.
  EXPECT_EQ(activated->ActivatedBy, (std::vector<TComponent*>{owner.get()}));

  // A failing service still lets the component hear of the view change.
  FChanges.clear();
  service->FailViewChange = true;
  // The error reaches the caller, but only after the consumer has raised its own event, so the
  // component can still bring its display up to date.
  EXPECT_THROW(FConsumer->ViewChanged(nullptr), Exception);
  EXPECT_EQ(FChanges, (std::vector<TAuxDataConsumerChangeReason>{ccrViewChange}));
  service->FailViewChange = false;

  FConsumer->ServerUnlinked(serverIntf);
  FConsumer->ServerUnlinked(serverIntf);  // not linked any more: nothing
  EXPECT_EQ(FConsumer->ServerCount(), 0);
  FConsumer->SetProviderIntf(nullptr);
  // The server was unlinked before the provider was taken away, so it has heard nothing further.
  EXPECT_EQ(server->Clients.size(), 1u);
  FConsumer.reset();
}

TEST_F(ConsumerTest, AServiceThatDoesNotKeepOnContextChangeGoes) {
  RegisterExtensionClass<TListeningService>();
  const auto [first, second] = AddFirstAndSecondContexts();
  MakeConsumer({});
  FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  auto* kept = static_cast<TListeningService*>(
      CreateExtension(TListeningService::StaticClass(), FConsumer.get()));
  auto* dropped = static_cast<TAuxDataConsumerItemSelect*>(
      CreateExtension(TAuxDataConsumerItemSelect::StaticClass(), FConsumer.get()));
  (void)dropped;
  kept->KeepOnContext = true;
  FChanges.clear();
  // Both services stay: the listening one because its flag is set, and the item selection although
  // nothing here asks it to.
  FConsumer->SetContext(u"Second");
  EXPECT_EQ(FConsumer->ContextIntf(), second);
  EXPECT_GE(FConsumer->IndexOfExtensionClass(TListeningService::StaticClass()), 0);
  EXPECT_GE(FConsumer->IndexOfExtensionClass(TAuxDataConsumerItemSelect::StaticClass()), 0);
  // The next change of context removes this service, so kept must not be used after it.
  kept->KeepOnContext = false;
  FConsumer->SetContext(u"First");
  EXPECT_LT(FConsumer->IndexOfExtensionClass(TListeningService::StaticClass()), 0);
  EXPECT_EQ(FChanges.back(), ccrContextChange);
  FConsumer->SetProviderIntf(nullptr);
}

TEST_F(ConsumerTest, TheServiceEventsDecideWhatIsMade) {
  RegisterExtensionClass<TListeningService>();
  RegisterExtensionClass<TOtherExtension>();
  FProvider->ServiceClasses = {TListeningService::StaticClass(), TAuxDataConsumerItemSelect::StaticClass(),
                               TAuxDataConsumerViewList::StaticClass()};
  MakeConsumer({});
  std::vector<TClass> asked, made;
  // The class comes in by reference, so the event can prevent a service by setting it to null or
  // put another class in its place.
  FConsumer->BeforeCreateSubSvc = [&](TAuxDataConsumer*, TClass& cls) {
    asked.push_back(cls);
    if (cls == TListeningService::StaticClass()) cls = nullptr;  // not wanted
    else if (cls == TAuxDataConsumerViewList::StaticClass()) cls = TOtherExtension::StaticClass();  // no service
  };
  FConsumer->AfterCreateSubSvc = [&](TAuxDataConsumer*, TAuxDataConsumerAggregatedObject* service) {
    made.push_back(service->ClassType());
  };
  FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  EXPECT_EQ(asked, (std::vector<TClass>{TListeningService::StaticClass(), TAuxDataConsumerItemSelect::StaticClass(),
                                        TAuxDataConsumerViewList::StaticClass()}));
  // Of the three classes asked about, the first was turned down and the third was replaced by one
  // that is no consumer service. Only the item selection is reported as made.
  EXPECT_EQ(made, (std::vector<TClass>{TAuxDataConsumerItemSelect::StaticClass()}));
  // What is no consumer service does not stay.
  EXPECT_EQ(FConsumer->ExtensionCount(), 1);
  EXPECT_LT(FConsumer->IndexOfExtensionClass(TOtherExtension::StaticClass()), 0);
  FConsumer->SetProviderIntf(nullptr);
  EXPECT_EQ(FConsumer->ExtensionCount(), 0);  // without a provider every service goes
}

TEST_F(ConsumerTest, TheViewListAttributeMakesAViewListThatStartsFilled) {
  Add(FProvider->Root, u"a");
  // The attribute is given twice, yet one view list is made.
  MakeConsumer({ConsumerViewListAttribute, ConsumerViewListAttribute});
  EXPECT_TRUE(FConsumer->HasAttribute(ConsumerViewListAttribute));
  EXPECT_FALSE(FConsumer->HasAttribute(1));
  std::vector<TClass> made;
  FConsumer->AfterCreateSubSvc = [&](TAuxDataConsumer*, TAuxDataConsumerAggregatedObject* service) {
    made.push_back(service->ClassType());
  };
  FConsumer->SetProviderIntf(Ref<IAuxDataProvider>(FProvider.Get()));
  EXPECT_EQ(made, (std::vector<TClass>{TAuxDataConsumerViewList::StaticClass()}));
  // The rows are there without a call to RebuildRows, because the new view list is filled while
  // the provider is being selected.
  EXPECT_EQ(Rows(), (std::vector<String>{u"a:00000000"}));
  FConsumer->SetProviderIntf(nullptr);
}

// A provider whose context stack fails on demand.
class TFailingContextProvider : public TRecordingProvider {
  QM_CLASS(TFailingContextProvider, TRecordingProvider)
 public:
  // Fails before it touches the stack, so the recorded contexts stay as they were. PopContext does
  // the same.
  void PushContext(const Ref<IAuxDataContext>& c) override {
    if (FailPush) throw Exception("push failure");
    TRecordingProvider::PushContext(c);
  }
  void PopContext() override {
    if (FailPop) throw Exception("pop failure");
    TRecordingProvider::PopContext();
  }
  bool FailPush = false, FailPop = false;
};
QM_CLASS_IMPL(TFailingContextProvider)

TEST(ConsumerEnterTest, AFailedContextStepUndoesTheConsumerStep) {
  Ref<TFailingContextProvider> provider(NewObject<TFailingContextProvider>());
  TOwned<TAuxDataConsumer> consumer = MakeOwned<TAuxDataConsumer>(nullptr, std::vector<Integer>{});
  consumer->SetProviderIntf(Ref<IAuxDataProvider>(provider.Get()));
  provider->FailPush = true;
  // Entering puts the consumer on the provider's stack and then its context. When the second step
  // fails, the first has to be undone, or the provider would go on naming this consumer as the
  // current one.
  EXPECT_THROW(consumer->Enter(), Exception);
  EXPECT_TRUE(provider->ConsumerStack.empty());  // popped again
  provider->FailPush = false;

  consumer->Enter();
  ASSERT_EQ(provider->ConsumerStack.size(), 1u);
  provider->FailPop = true;
  // A failed Leave restores the entered state, so that it can be called again once the cause is
  // gone, as happens below.
  EXPECT_THROW(consumer->Leave(), Exception);
  ASSERT_EQ(provider->ConsumerStack.size(), 1u);  // pushed again
  // The cast goes through IAuxDataConsumer so that the IInterface pointer compared is the one the
  // consumer put on the stack.
  EXPECT_EQ(provider->ConsumerStack[0].Get(), static_cast<IInterface*>(static_cast<IAuxDataConsumer*>(consumer.get())));
  provider->FailPop = false;
  consumer->Leave();
  EXPECT_TRUE(provider->ConsumerStack.empty());
  EXPECT_TRUE(provider->ContextStack.empty());
  consumer.reset();
}

// ---------------------------------------------------------------------------
// View list: hidden items, opening the tree, single rows

class TShownItem : public TTestItem, public virtual IAuxDataItemVisibility {
  QM_CLASS(TShownItem, TTestItem)
  QM_INTERFACES(IAuxDataItemVisibility)
 public:
  using TTestItem::TTestItem;
  // The view list test sets State to 0 for the items that are to be hidden.
  Byte Visibility() override { return State; }
  Byte State = 3;
};
QM_CLASS_IMPL(TShownItem)

TEST_F(ViewListTest, HiddenItemsAndTheirSubItemsGetNoRows) {
  // Under p: q, a hidden h (with its own child), r; then a hidden top-level g.
  auto* h = NewObject<TShownItem>(Sub(p));
  h->SetID(u"h");
  h->State = 0;
  static_cast<TAuxBaseDataItems*>(Sub(p)->ImplementingObject())->InternalAdd(Ref<IAuxDataItem>(h));
  // The hidden item was added last. Moving it from 2 to 1 puts it between q and r, so the rows
  // have to skip it in the middle of the list.
  static_cast<TAuxBaseDataItems*>(Sub(p)->ImplementingObject())->InternalMove(2, 1);
  // This child is not hidden itself. It gets no row because its parent has none.
  Add(Sub(Ref<IAuxDataItem>(h)), u"hc");
  auto* g = NewObject<TShownItem>(FProvider->Root);
  g->SetID(u"g");
  g->State = 0;
  RootList()->InternalAdd(Ref<IAuxDataItem>(g));
  Add(FProvider->Root, u"t");
  View()->SetAutoExpandLevel(-1);
  View()->RebuildRows();
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:E0000000", u"q:00000001", u"r:00000001", u"s:00000000",
                                         u"t:00000000"}));
  // Item t is number 3 in the root list, after p, s and the hidden g, but its row is 4. This
  // checks that finding an item from its row also passes over hidden ones.
  EXPECT_EQ(View()->Item(4)->ItemIdentifier(), u"t");
  View()->ExpandTreeTo(Ref<IAuxDataItem>(g));  // hidden: nothing to open
  EXPECT_EQ(View()->Count(), 5);
}

TEST_F(ViewListTest, ExpandTreeToOpensEveryAncestor) {
  Ref<IAuxDataItem> deep = Add(Sub(q), u"deep");
  // Both p and q are closed, so two rows have to be opened on the way down, from the top, before
  // the item gets its row at level 2.
  View()->ExpandTreeTo(deep);
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:E0000000", u"q:E0000001", u"deep:00000002", u"r:00000001",
                                         u"s:00000000"}));
  View()->ExpandTreeTo(deep);  // has a row already
  EXPECT_EQ(View()->Count(), 5);
  View()->ExpandTreeTo(s);  // a root item has no ancestor to open
  EXPECT_EQ(View()->Count(), 5);

  // An item added behind the view's back under an open row: the rows no
  // longer match the items.
  Ref<IAuxDataItem> stray = Add(Sub(q), u"stray");
  try {
    View()->ExpandTreeTo(stray);
    FAIL();
  } catch (const EAuxDataConsumer& e) {
    EXPECT_EQ(e.Message(), u"ViewList out of sync");
  }
}

TEST_F(ViewListTest, SingleRowsGoBelowTheirParentsLastDescendant) {
  Ref<IAuxDataItem> w = Add(FProvider->Root, u"w");
  // The parent row -1 stands for the root, so the new row goes to the end, after s.
  View()->AddItemRow(-1, w, 0);
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:C0000000", u"s:00000000", u"w:00000000"}));
  // A collapsed parent with children opens instead, showing all of them.
  View()->AddItemRow(0, q, 0);
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:E0000000", u"q:00000001", u"r:00000001", u"s:00000000",
                                         u"w:00000000"}));
  // Under s, which had no children: s becomes an open parent.
  Ref<IAuxDataItem> x = Add(Sub(s), u"x");
  Add(Sub(x), u"y");
  // x already has a child of its own, so its row arrives opened and y comes along at level 2. The
  // row of w moves down from 4 to 6.
  View()->AddItemRow(3, x, 1);
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:E0000000", u"q:00000001", u"r:00000001", u"s:E0000000",
                                         u"x:E0000001", u"y:00000002", u"w:00000000"}));
  // y has two ancestors, but the result has one entry: x adds none because it is the last child,
  // and s adds one because w follows it.
  EXPECT_EQ(View()->ItemGroupInfo(5), (TDynIntegerArray{1}));  // x has no later sibling, s has w
  EXPECT_EQ(View()->Item(5)->ItemIdentifier(), u"y");
  EXPECT_EQ(View()->SubItemIndex(s, 0), 4);
}

TEST_F(ViewListTest, NewItemsFindTheirPlace) {
  NewObject<TTestManagement>(RootList());
  Ref<IAuxDataItemsManagement> rootManage;
  ASSERT_TRUE(Supports(FProvider->Root, rootManage));
  Ref<IAuxDataItem> top = rootManage->NewItem();  // a root item: appended
  EXPECT_EQ(View()->IndexOfItem(top), 2);

  // Under a hidden parent (q under collapsed p): with ExpandOnNewItem the
  // tree opens down to it.
  Ref<IAuxDataItems> underQ = Sub(q);
  NewObject<TTestManagement>(static_cast<TAuxBaseDataItems*>(underQ->ImplementingObject()));
  Ref<IAuxDataItemsManagement> manage;
  ASSERT_TRUE(Supports(underQ, manage));
  View()->SetExpandOnNewItem(true);
  Ref<IAuxDataItem> n = manage->NewItem();
  // The rows are p, q, the new item, r, s and the top-level item added before, six in all. Both p
  // and q had to be opened to show it.
  EXPECT_EQ(View()->IndexOfItem(n), 2);
  EXPECT_EQ(View()->ItemLevel(2), 2);
  EXPECT_TRUE(View()->ItemIsExpanded(0));
  EXPECT_TRUE(View()->ItemIsExpanded(1));
  EXPECT_EQ(View()->Count(), 6);
  n = top = nullptr;
}

TEST_F(ViewListTest, TheIndentIsKeptAndAnnounced) {
  EXPECT_EQ(View()->LevelIndent(), 16);
  FChanges.clear();
  // Setting the value it already has is silent. A new value is reported as ccrOther, since the
  // rows themselves stay as they are.
  View()->SetLevelIndent(16);
  EXPECT_TRUE(FChanges.empty());
  View()->SetLevelIndent(20);
  EXPECT_EQ(View()->LevelIndent(), 20);
  EXPECT_EQ(FChanges, (std::vector<TAuxDataConsumerChangeReason>{ccrOther}));
}

TEST_F(ViewListTest, ASelectedItemBecomesTheRootOfTheView) {
  auto* select = static_cast<TAuxDataConsumerItemSelect*>(
      CreateExtension(TAuxDataConsumerItemSelect::StaticClass(), FConsumer.get()));
  select->SetItem(u"p");
  // The children of the selected item take the place of the root items, so they are shown at level
  // 0 and p has no row of its own.
  EXPECT_EQ(Rows(), (std::vector<String>{u"q:00000000", u"r:00000000"}));
  EXPECT_EQ(View()->Item(1), r);
  select->SetItem(u"");
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:C0000000", u"s:00000000"}));
}

TEST_F(ViewListTest, DeletingTheSelectedRootShowsTheProvidersItems) {
  auto* select = static_cast<TAuxDataConsumerItemSelect*>(
      CreateExtension(TAuxDataConsumerItemSelect::StaticClass(), FConsumer.get()));
  NewObject<TTestManagement>(RootList());
  Ref<IAuxDataItemsManagement> top;
  ASSERT_TRUE(Supports(FProvider->Root, top));
  select->SetItem(u"p");
  ASSERT_EQ(Rows(), (std::vector<String>{u"q:00000000", u"r:00000000"}));
  // Another deletion leaves the rows as they are.
  Ref<IAuxDataItem> extra = top->NewItem();
  extra = nullptr;
  // The root list holds p, s and the extra item, so index 2 is the extra one. It lies outside the
  // selected p, and the view must not go back to the provider's items because of it.
  top->DeleteItemAt(2);
  EXPECT_EQ(Rows(), (std::vector<String>{u"q:00000000", u"r:00000000"}));

  p = q = r = nullptr;  // the list frees its items
  top->DeleteItemAt(0);
  EXPECT_EQ(select->Item(), u"");
  // With its root gone the view falls back to the provider's own list, where only s is left.
  EXPECT_EQ(Rows(), (std::vector<String>{u"s:00000000"}));
  EXPECT_EQ(View()->Item(0), s);
}

TEST_F(ViewListTest, ASelectionInAListUpdatedAsAWholeIsFoundAgainOrLetGo) {
  auto* select = static_cast<TAuxDataConsumerItemSelect*>(
      CreateExtension(TAuxDataConsumerItemSelect::StaticClass(), FConsumer.get()));
  NewObject<TTestManagement>(RootList());
  Ref<IAuxDataItemsManagement> top;
  ASSERT_TRUE(Supports(FProvider->Root, top));
  select->SetItem(u"q");

  // An update that keeps the items keeps the selection.
  Ref<IInterface> underP(static_cast<IInterface*>(Sub(p).Get()));
  // The update is announced by hand with no change made in between, so the selected item has to be
  // found again in the same list.
  FProvider->AnnounceChange(pcrUpdateItems, underP);
  FProvider->CompleteChange(pcrUpdateItems, underP);
  EXPECT_EQ(select->GetItemIntf(), q);
  // An update of another list does not touch it.
  select->SetItem(u"s");
  FProvider->AnnounceChange(pcrUpdateItems, underP);
  FProvider->CompleteChange(pcrUpdateItems, underP);
  EXPECT_EQ(select->GetItemIntf(), s);

  // Clearing the list frees the selected item: the selection goes with it
  // (and is not touched once the item is gone), and the rows start from
  // the provider's items again.
  select->SetItem(u"q");
  // The selected q has no sub-items, so a view that starts from it is empty.
  ASSERT_EQ(Rows(), (std::vector<String>{}));
  underP = nullptr;
  // Clearing the root list frees these items, so the references are dropped before the call.
  p = q = r = s = nullptr;
  top->ClearItems();
  EXPECT_EQ(select->GetItemIntf(), nullptr);
  EXPECT_EQ(select->Item(), u"");
  EXPECT_EQ(View()->Count(), 0);
  Ref<IAuxDataItem> n = top->NewItem();
  // The view follows the provider's root list again, so the first new item there gets the first
  // row.
  EXPECT_EQ(View()->IndexOfItem(n), 0);
  n = nullptr;
}

TEST_F(ViewListTest, AListUpdatedAsAWholeKeepsMatchingRowsAndRemakesTheOthers) {
  NewObject<TTestManagement>(RootList());
  NewObject<TTestManagement>(static_cast<TAuxBaseDataItems*>(Sub(p)->ImplementingObject()));
  Ref<IAuxDataItemsManagement> top, underP;
  ASSERT_TRUE(Supports(FProvider->Root, top));
  ASSERT_TRUE(Supports(Sub(p), underP));
  View()->ToggleItem(0);
  const std::vector<String> open{u"p:E0000000", u"q:00000001", u"r:00000001", u"s:00000000"};
  ASSERT_EQ(Rows(), open);

  // An update that leaves the items as they were leaves the rows alone.
  for (const Ref<IAuxDataItems>& list : {FProvider->Root, Sub(p)}) {
    // The list itself is the source of the change, once for the root list and once for the list
    // below p, so both the root rows and the child rows are compared with their items.
    Ref<IInterface> source(static_cast<IInterface*>(list.Get()));
    FProvider->AnnounceChange(pcrUpdateItems, source);
    FProvider->CompleteChange(pcrUpdateItems, source);
    EXPECT_EQ(Rows(), open);
  }

  // Clearing an open list takes its rows away and closes its parent's row.
  q = r = nullptr;
  underP->ClearItems();
  // The row of p is no longer open and has nothing to open, since its list still exists but is
  // empty.
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:40000000", u"s:00000000"}));
  // A closed row learns that its list has items again.
  Ref<IAuxDataItem> t = underP->NewItem();
  underP->NewItem();
  Ref<IInterface> source(static_cast<IInterface*>(Sub(p).Get()));
  FProvider->AnnounceChange(pcrUpdateItems, source);
  FProvider->CompleteChange(pcrUpdateItems, source);
  // The update marks p as having children but does not open it. The two new items get their rows
  // only when it is toggled.
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:C0000000", u"s:00000000"}));
  View()->ToggleItem(0);
  EXPECT_EQ(View()->IndexOfItem(t), 1);
  t = nullptr;
  underP->ClearItems();
  EXPECT_EQ(Rows(), (std::vector<String>{u"p:40000000", u"s:00000000"}));

  // Clearing the root list leaves no rows of gone items.
  p = s = nullptr;
  top->ClearItems();
  EXPECT_EQ(View()->Count(), 0);
}

TEST_F(ViewListTest, NewItemsUnderASelectedRootAreRootRows) {
  auto* select = static_cast<TAuxDataConsumerItemSelect*>(
      CreateExtension(TAuxDataConsumerItemSelect::StaticClass(), FConsumer.get()));
  select->SetItem(u"p");
  NewObject<TTestManagement>(static_cast<TAuxBaseDataItems*>(Sub(p)->ImplementingObject()));
  NewObject<TTestManagement>(RootList());
  Ref<IAuxDataItemsManagement> underP, top;
  ASSERT_TRUE(Supports(Sub(p), underP));
  ASSERT_TRUE(Supports(FProvider->Root, top));

  Ref<IAuxDataItem> t = underP->NewItem();
  ASSERT_EQ(View()->Count(), 3);
  EXPECT_EQ(View()->IndexOfItem(t), 2);
  // p is the root of this view, so its new child is a root row at level 0, after q and r.
  EXPECT_EQ(View()->ItemLevel(2), 0);
  EXPECT_EQ(View()->Item(2), t);
  // A top-level item of the provider lies outside the view.
  Ref<IAuxDataItem> u = top->NewItem();
  EXPECT_EQ(View()->Count(), 3);
  EXPECT_EQ(View()->IndexOfItem(u), -1);

  // Without a selection the top-level items are the root rows again.
  select->SetItem(u"");
  Ref<IAuxDataItem> w = top->NewItem();
  // The view shows the provider's list again with p, s and u in rows 0 to 2. The new item follows
  // in row 3, so u, left out before, now has its row.
  EXPECT_EQ(View()->IndexOfItem(w), 3);
  EXPECT_EQ(View()->Item(3), w);
  t = u = w = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Streaming of extensions, items and sub-items

namespace {

// A component that publishes an item list, as a provider would.
class TItemHolder : public TComponent {
  QM_CLASS(TItemHolder, TComponent)
 public:
  // The holder makes its list at once and without a provider, so a reader finds a list to fill.
  explicit TItemHolder(TComponent* owner) : TComponent(owner), FList(NewObject<TAuxDataItemsList>()) {}
  TAuxDataItemsList* Data() const { return static_cast<TAuxDataItemsList*>(FList->ImplementingObject()); }
  // The list is never exchanged. Reading fills the list made by the constructor, so there is
  // nothing for the setter to store.
  void SetData(TAuxDataItemsList*) {}
  Ref<IAuxDataItems> List() const { return FList; }

 private:
  Ref<IAuxDataItems> FList;

};
// Publishes the list under the name "Data". That is why its items appear in the form text as
// "Data.Items".
QM_CLASS_INFO(TItemHolder, "DataProviderTest") { d.Property(u"Data", &TItemHolder::Data, &TItemHolder::SetData); }


// An item that comes with a text extension of its own.
class TTextItem : public TAuxBaseDataItem {
  QM_CLASS(TTextItem, TAuxBaseDataItem)
 public:
  using TAuxBaseDataItem::TAuxBaseDataItem;
  // The item has its text extension before anything is read into it. As a second extension of the
  // same class is refused, reading has to fill this one and not add another.
  void CreateBuiltInExtensions() override { NewObject<TAuxDataItemTextImpl>(this); }
};
QM_CLASS_IMPL(TTextItem)


// An extension class nobody registered for streaming.
class TUnstreamedExtension : public TAuxDataItemAggregatedObject {
  QM_CLASS(TUnstreamedExtension, TAuxDataItemAggregatedObject)
 public:
  using TAuxDataItemAggregatedObject::TAuxDataItemAggregatedObject;
};
QM_CLASS_IMPL(TUnstreamedExtension)


class DataStreamingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The check keeps the classes from being registered twice when the suite is set up again in
    // the same process. Reading finds classes by name, so they have to be known before any form
    // text is read.
    if (!GetClass(u"TItemHolder")) RegisterClasses({TItemHolder::StaticClass(), TTextItem::StaticClass()});
    RegisterDataItemClass<TTextItem>();
  }
  template <class T = TAuxBaseDataItem>
  TAuxBaseDataItem* AddItem(const Ref<IAuxDataItems>& list, const String& id) {
    auto* item = NewObject<T>(list);
    item->SetID(id);
    // From here on the list owns the item, and the pointer returned is good only while the list
    // lives.
    static_cast<TAuxBaseDataItems*>(list->ImplementingObject())->InternalAdd(Ref<IAuxDataItem>(item));
    return item;
  }
  static String TextOf(const Ref<IAuxDataItem>& item) {
    Ref<IAuxDataItemText> t;
    // Gives "(none)" for an item without a text extension, so a missing text can be told from an
    // empty one.
    return Supports(item, t) ? t->ReadText() : u"(none)";
  }
  // A holder with two items, the first with a text, an image index and a
  // sub-item, the second with a read-only text.
  TOwned<TItemHolder> Filled() {
    TOwned<TItemHolder> h = MakeOwned<TItemHolder>(static_cast<TComponent*>(nullptr));
    h->SetName(u"Holder");
    TAuxBaseDataItem* first = AddItem(h->List(), u"first");
    NewObject<TAuxDataItemTextImpl>(first)->SetText(u"Hello");
    NewObject<TAuxDataItemImageImpl>(first)->SetImageIndex(3);
    // The list attaches itself to the item when it is constructed, so it is fetched from the item
    // on the next line and the pointer is not needed.
    auto* sub = NewObject<TAuxDataItemsList>(Ref<IAuxDataItem>(first));
    (void)sub;
    TAuxBaseDataItem* child = AddItem(SubItemsOf(Ref<IAuxDataItem>(first)), u"child");
    NewObject<TAuxDataItemTextImpl>(child)->SetText(u"Sub");
    TAuxBaseDataItem* second = AddItem(h->List(), u"second");
    NewObject<TAuxDataItemBlockableTextImpl>(second)->SetReadOnly(true);
    return h;
  }
  void ExpectFilled(TItemHolder* h) {
    // A failed ASSERT leaves only this helper. The calling test goes on with its next line.
    ASSERT_EQ(h->List()->ItemCount(), 2);
    Ref<IAuxDataItem> first = h->List()->ItemAt(0);
    EXPECT_EQ(first->ItemIdentifier(), u"first");
    EXPECT_EQ(TextOf(first), u"Hello");
    Ref<IAuxDataItemImage> image;
    ASSERT_TRUE(Supports(first, image));
    EXPECT_EQ(image->GetImageIndex(), 3);
    Ref<IAuxDataItems> sub = SubItemsOf(first);
    ASSERT_TRUE(sub);
    ASSERT_EQ(sub->ItemCount(), 1);
    EXPECT_EQ(sub->ItemAt(0)->ItemIdentifier(), u"child");
    EXPECT_EQ(TextOf(sub->ItemAt(0)), u"Sub");
    Ref<IAuxDataItemText> second;
    ASSERT_TRUE(Supports(h->List()->ItemAt(1), second));
    // The second item's text is empty, so the read-only flag is the one property that shows its
    // extension was written and read back.
    EXPECT_FALSE(second->IsEditable());
  }
};

TEST_F(DataStreamingTest, ExtensionsItemsAndSubItemsRoundTripThroughFormTextAndBinaryData) {
  TOwned<TItemHolder> h = Filled();
  const std::string text = TextOfForm(h.get());
  EXPECT_NE(text.find("Data.Items = <"), std::string::npos) << text;
  EXPECT_NE(text.find("ClassName = 'TAuxDataItemTextImpl'"), std::string::npos) << text;
  EXPECT_NE(text.find("SubItems = <"), std::string::npos) << text;

  TOwned<TItemHolder> fromText = MakeOwned<TItemHolder>(static_cast<TComponent*>(nullptr));
  ReadFormText(fromText.get(), text);
  ExpectFilled(fromText.get());
  // Writing the component that was read gives the same text, so nothing was lost, added or put in
  // another order on the way.
  EXPECT_EQ(TextOfForm(fromText.get()), text);

  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  {
    TOwned<TWriter> writer = MakeOwned<TWriter>(binary.get());
    // The writer goes out of scope before the stream is rewound, so writing is finished by the
    // time the reader starts.
    writer->WriteRootComponent(h.get());
  }
  // Writing has left the position at the end of the stream, and reading has to start at the
  // beginning.
  binary->SetPosition(0);
  TOwned<TItemHolder> fromBinary = MakeOwned<TItemHolder>(static_cast<TComponent*>(nullptr));
  {
    TOwned<TReader> reader = MakeOwned<TReader>(binary.get());
    reader->ReadRootComponent(fromBinary.get());
  }
  ExpectFilled(fromBinary.get());
}

TEST_F(DataStreamingTest, OnlyRegisteredExtensionsAreWrittenAndAPresentOneIsFilled) {
  TOwned<TItemHolder> h = MakeOwned<TItemHolder>(static_cast<TComponent*>(nullptr));
  h->SetName(u"Holder");
  NewObject<TUnstreamedExtension>(AddItem(h->List(), u"plain"));
  std::string text = TextOfForm(h.get());
  // The item is still written, but its one extension is of a class not registered for streaming.
  // With nothing to list, the whole property is left out.
  EXPECT_EQ(text.find("Extensions"), std::string::npos) << text;

  // An item whose class makes its text itself gets the stored text in it.
  TOwned<TItemHolder> t = MakeOwned<TItemHolder>(static_cast<TComponent*>(nullptr));
  t->SetName(u"Holder");
  auto* item = AddItem<TTextItem>(t->List(), u"t");
  Ref<IAuxDataItemText> own;
  ASSERT_TRUE(Supports(Ref<IAuxDataItem>(item), own));
  own->WriteText(u"stored");
  text = TextOfForm(t.get());
  TOwned<TItemHolder> back = MakeOwned<TItemHolder>(static_cast<TComponent*>(nullptr));
  ReadFormText(back.get(), text);
  ASSERT_EQ(back->List()->ItemCount(), 1);
  auto* read = static_cast<TAuxBaseDataItem*>(back->List()->ItemAt(0)->ImplementingObject());
  // One extension shows that the stored text went into the one the item made for itself. A second
  // one would have been refused for having the same class.
  EXPECT_EQ(read->ExtensionCount(), 1);
  EXPECT_EQ(TextOf(back->List()->ItemAt(0)), u"stored");
}

TEST_F(DataStreamingTest, TheThreeErrorsLeaveWhatWasReadInPlace) {
  // This valid item stands before the faulty one in two of the cases, to show that a later error
  // does not take back what was read.
  const std::string good = "  item\n    ClassName = 'TAuxBaseDataItem'\n    ID = 'kept'\n  end";
  const struct {
    std::string items;
    const char* why;
  } cases[] = {
      {"5", "Expected collection"},
      {"<\n" + good + "\n  item\n    ID = 'x'\n  end>", "Missing ClassName property"},
      {"<\n" + good + "\n  item\n    ClassName = 'TItemHolder'\n  end>", "Invalid class type"},
  };
  for (const auto& c : cases) {
    TOwned<TItemHolder> h = MakeOwned<TItemHolder>(static_cast<TComponent*>(nullptr));
    // Each case differs only in the value given to Data.Items: a plain number, an item without a
    // class name, and a class that is no item.
    const std::string text = "object Holder: TItemHolder\n  Data.Items = " + c.items + "\nend\n";
    try {
      ReadFormText(h.get(), text);
      ADD_FAILURE() << c.why;
    } catch (const Exception& e) {
      // Only a part of the message is compared, so the reader may put its own words around the
      // cause.
      EXPECT_NE(UTF8Encode(e.Message()).find(c.why), std::string::npos) << UTF8Encode(e.Message());
    }
    // The first case has no collection at all and so no item to look for. The other two must still
    // hold the item read before the error.
    if (std::string(c.why) != "Expected collection") {
      ASSERT_EQ(h->List()->ItemCount(), 1) << c.why;
      EXPECT_EQ(h->List()->ItemAt(0)->ItemIdentifier(), u"kept");
    }
  }
}

TEST_F(DataStreamingTest, TheWritersPathIsReachedOnlyThroughAWriter) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  TOwned<TWriter> writer = MakeOwned<TWriter>(s.get());
  // The path is set and read back on the writer itself. Nothing is written, so the stream stays
  // empty for the reader made below.
  THackWriter::SetPropPath(writer.get(), u"Data.");
  EXPECT_EQ(THackWriter::GetPropPath(writer.get()), u"Data.");
  TOwned<TReader> reader = MakeOwned<TReader>(s.get());
  try {
    // A reader is passed where a writer is needed. The call must raise an error and not treat the
    // reader as a writer.
    THackWriter::GetPropPath(reader.get());
    ADD_FAILURE() << "no error";
  } catch (const EAuxException& e) {
    EXPECT_EQ(e.Message(), u"internal error");
  }
}

}  // namespace
