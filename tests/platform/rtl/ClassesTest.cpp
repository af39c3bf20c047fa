/*
 * Checks the class registry, collections, components and the filer largely through what they log.
 * Fixture classes override hooks and destructors to push short strings onto one shared log; a test
 * clears it, performs an action and compares the sequence, so the order of notifications and frees
 * is part of what is checked. Expected errors are compared as text made of the class name and
 * message. Roots are held by TOwned or freed by hand, and what they own goes with them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GrowthRatio.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/TypeInfo.h"

namespace {

// Shared by the fixtures below and not reset by itself. ComponentsTest clears it before each test;
// tests in the Collections group that read it have to clear it themselves.
std::vector<String> gLog;

// Turns an outcome into one comparable string, such as "EListError: List index out of bounds (3)".
// A call that raises nothing gives "(no error)", so a missing error shows up as a plain mismatch.
// Exceptions not derived from Exception pass through.
template <class Fn>
String ErrorOf(Fn fn) {
  try {
    fn();
  } catch (const Exception& e) {
    return e.ClassName() + u": " + e.Message();
  }
  return u"(no error)";
}

// ---------------------------------------------------------------------------
// Class registry fixtures

class TRegisteredBase : public TPersistent {
  QM_CLASS(TRegisteredBase, TPersistent)
};
QM_CLASS_IMPL(TRegisteredBase)
class TRegisteredLeaf : public TRegisteredBase {
  QM_CLASS(TRegisteredLeaf, TRegisteredBase)
};
QM_CLASS_IMPL(TRegisteredLeaf)

// Another class of the same name in another scope.
namespace other {
class TRegisteredLeaf : public TPersistent {
  QM_CLASS(TRegisteredLeaf, TPersistent)
};
QM_CLASS_IMPL(TRegisteredLeaf)
}  // namespace other

// ---------------------------------------------------------------------------
// Collection fixtures

class TNamedItem : public TCollectionItem {
  QM_CLASS(TNamedItem, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  // An item whose text was never set logs "free " with the trailing space, which is the form
  // several expected logs contain.
  ~TNamedItem() override { gLog.push_back(u"free " + FText); }
  // Copies only the text, not the ID or the position. A source of another class, or null, goes on
  // to the inherited Assign, which raises the EConvertError that the assignment tests expect.
  void Assign(TPersistent* source) override {
    if (auto* other = dynamic_cast<TNamedItem*>(source)) {
      FText = other->FText;
      return;
    }
    inherited::Assign(source);
  }
  String FText;

 protected:
  String GetDisplayName() override { return FText.empty() ? inherited::GetDisplayName() : FText; }
};
QM_CLASS_IMPL(TNamedItem)

class TOtherItem : public TCollectionItem {
  QM_CLASS(TOtherItem, TCollectionItem)
};
QM_CLASS_IMPL(TOtherItem)

// Records the hooks a collection calls.
class TLoggingCollection : public TOwnedCollection {
  QM_CLASS(TLoggingCollection, TOwnedCollection)
 public:
  explicit TLoggingCollection(TPersistent* owner = nullptr)
      : TOwnedCollection(owner, TNamedItem::StaticClass()) {}
  TNamedItem* Item(int i) const { return static_cast<TNamedItem*>(Items(i)); }

 protected:
  void Notify(TCollectionItem* item, TCollectionItemNotification action) override {
    // Indexed by the value of the action, so the order of these words has to follow the order of
    // the enumeration.
    static const char16_t* names[] = {u"added", u"extracting", u"deleting"};
    // Count is read while the hook runs. "added 0 of 1" therefore shows that a new item is already
    // in the list, and "extracting 1 of 2" that a leaving one still is.
    gLog.push_back(String(names[static_cast<int>(action)]) + u" " + ::ToString(std::to_string(item->ID())) +
                   u" of " + ::ToString(std::to_string(Count())));
    inherited::Notify(item, action);
  }
  void Update(TCollectionItem* item) override {
    // A null item means the collection as a whole changed; otherwise only that item did.
    gLog.push_back(item ? u"update " + ::ToString(std::to_string(item->ID())) : String(u"update all"));
    inherited::Update(item);
  }
};
QM_CLASS_IMPL(TLoggingCollection)

// A component that publishes a collection and a persistent it owns, as a
// grid publishes its columns and its font.
class TSubFont : public TPersistent {
  QM_CLASS(TSubFont, TPersistent)
 public:
  explicit TSubFont(TPersistent* owner = nullptr) : FOwner(owner) {}

 protected:
  // Gives GetNamePath its way up to the owner; the path "Grid1.TSubFont" is built through this.
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TPersistent* FOwner;
};
QM_CLASS_IMPL(TSubFont)

class TGridLike : public TComponent {
  QM_CLASS(TGridLike, TComponent)
 public:
  explicit TGridLike(TComponent* owner)
      : TComponent(owner),
        FColumns(NewObject<TLoggingCollection>(this)),
        FHidden(NewObject<TLoggingCollection>(this)),
        FFont(NewObject<TSubFont>(this)) {}
  // None of the three is a component, so the owner's freeing of its components doesn't reach them
  // and they have to be freed here.
  ~TGridLike() override {
    FreeObject(FColumns);
    FreeObject(FHidden);
    FreeObject(FFont);
  }
  TLoggingCollection* Columns() const { return FColumns; }
  TLoggingCollection* Hidden() const { return FHidden; }  // owned, but not published
  TSubFont* Font() const { return FFont; }


 private:
  TLoggingCollection* FColumns;
  TLoggingCollection* FHidden;
  TSubFont* FFont;
};
// Name paths depend on this list: a collection is named after the property whose getter returns
// it. Hidden has no entry, so its path falls back to the class name.
QM_CLASS_INFO(TGridLike, "ClassesTest") {
  d.Property(u"Columns", &TGridLike::Columns);
  d.Property(u"Font", &TGridLike::Font);
}

// Lists the IDs in index order. An ID stays with its item when the item moves, so the result shows
// the order of the items.
std::vector<int> IdsOf(const TCollection& c) {
  std::vector<int> ids;
  for (int i = 0; i < c.Count(); ++i) ids.push_back(c.Items(i)->ID());
  return ids;
}

// ---------------------------------------------------------------------------
// Component fixtures

// Logs the notifications it receives and its own freeing.
class TWatcher : public TComponent {
  QM_CLASS(TWatcher, TComponent)
 public:
  using TComponent::TComponent;
  ~TWatcher() override { gLog.push_back(u"free " + Name()); }
  void Notification(TComponent* component, TOperation operation) override {
    // The inherited call comes first, so whatever it logs precedes this component's own line.
    inherited::Notification(component, operation);
    gLog.push_back(Name() + (operation == opInsert ? u" +" : u" -") + (component ? component->Name() : u"?"));
    // Clears the link when its target leaves, since the pointer would otherwise outlive the
    // object.
    if (operation == opRemove && component == FLinked) FLinked = nullptr;
  }
  TComponent* FLinked = nullptr;
};
QM_CLASS_IMPL(TWatcher)

// A Notification override that does not call the inherited one.
class TStubbornWatcher : public TComponent {
  QM_CLASS(TStubbornWatcher, TComponent)
 public:
  using TComponent::TComponent;
  void Notification(TComponent* component, TOperation operation) override {
    // Only counts removals. The base class doesn't get to see them, which is the situation the
    // test of a stubborn listener needs.
    if (operation == opRemove) ++FRemovals;
    (void)component;
  }
  int FRemovals = 0;
};
QM_CLASS_IMPL(TStubbornWatcher)

TWatcher* MakeWatcher(TComponent* owner, const char16_t* name) {
  // The component joins its owner here, before it has a name. Its insertion is therefore logged as
  // " +" with nothing in front, and siblings log it without a name too.
  TWatcher* w = NewObject<TWatcher>(owner);
  w->SetName(name);
  return w;
}

class ComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Class registry

TEST(ClassRegistry, FindsRegisteredClassesByNameWithoutRegardToCase) {
  // Registers the base class as well, so TRegisteredBase can be found below without a call of its
  // own.
  RegisterClass(TRegisteredLeaf::StaticClass());
  EXPECT_EQ(FindClass(u"TRegisteredLeaf"), TRegisteredLeaf::StaticClass());
  EXPECT_EQ(GetClass(u"tregisteredleaf"), TRegisteredLeaf::StaticClass());
  // Ancestors come along, up to TPersistent.
  EXPECT_EQ(GetClass(u"TRegisteredBase"), TRegisteredBase::StaticClass());
  EXPECT_EQ(GetClass(u"TPersistent"), TPersistent::StaticClass());
  EXPECT_EQ(GetClass(u"TObject"), nullptr);
  RegisterClass(TRegisteredLeaf::StaticClass());  // again: nothing happens
  // The registry goes by name: a different class under a taken name is refused, while the same
  // class a second time is not.
  EXPECT_EQ(ErrorOf([] { RegisterClass(other::TRegisteredLeaf::StaticClass()); }),
            u"EFilerError: A class named TRegisteredLeaf already exists");
  TObject* made = CreateInstance(FindClass(u"TRegisteredLeaf"));
  EXPECT_TRUE(Is<TRegisteredLeaf>(made));
  FreeObject(made);

  UnRegisterClass(TRegisteredLeaf::StaticClass());
  EXPECT_EQ(GetClass(u"TRegisteredLeaf"), nullptr);
  EXPECT_EQ(ErrorOf([] { FindClass(u"TRegisteredLeaf"); }), u"EClassNotFound: Class TRegisteredLeaf not found");
  EXPECT_EQ(ErrorOf([] { FindClass(u"TNoSuchThing"); }), u"EClassNotFound: Class TNoSuchThing not found");
  // The name became free when the first class was unregistered, so the class from the other scope
  // can now take it.
  RegisterClasses({other::TRegisteredLeaf::StaticClass()});
  EXPECT_EQ(GetClass(u"TRegisteredLeaf"), other::TRegisteredLeaf::StaticClass());
  // TRegisteredBase came in as an ancestor and is not removed along with its leaf, so it is named
  // here as well.
  UnRegisterClasses({other::TRegisteredLeaf::StaticClass(), TRegisteredBase::StaticClass()});
}

// ---------------------------------------------------------------------------
// Collections

TEST(Collections, AddInsertDeleteAndIDs) {
  gLog.clear();
  TOwned<TLoggingCollection> c = MakeOwned<TLoggingCollection>();
  c->Add();
  c->Add();
  // Insert appends the item and then moves it to the front, so it gets the next ID, 2, and the log
  // shows two updates: one for the addition, one for the move.
  TCollectionItem* inserted = c->Insert(0);
  EXPECT_EQ(inserted->Index(), 0);
  EXPECT_EQ(IdsOf(*c), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(c->FindItemID(1), c->Items(2));
  EXPECT_EQ(c->FindItemID(7), nullptr);
  // Delete takes an index, not an ID. Index 1 holds the item with ID 0 here, so IDs 2 and 1
  // remain.
  c->Delete(1);
  EXPECT_EQ(IdsOf(*c), (std::vector<int>{2, 1}));
  c->Add();
  EXPECT_EQ(IdsOf(*c), (std::vector<int>{2, 1, 3})) << "IDs are never reused";
  // In a deletion both hooks run while the item is still counted, "of 3". The update follows once
  // it is out of the list, and the item is freed last.
  EXPECT_EQ(gLog, (std::vector<String>{u"added 0 of 1", u"update all", u"added 1 of 2", u"update all",
                                       u"added 2 of 3", u"update all", u"update all",  // the move
                                       u"deleting 0 of 3", u"extracting 0 of 3", u"update all", u"free ",
                                       u"added 3 of 3", u"update all"}));
  // With three items, Delete and Items accept 0 to 2. Insert also accepts 3, the place after the
  // last, so 4 is the first index it refuses.
  EXPECT_EQ(ErrorOf([&] { c->Delete(3); }), u"EListError: List index out of bounds (3)");
  EXPECT_EQ(ErrorOf([&] { c->Items(-1); }), u"EListError: List index out of bounds (-1)");
  EXPECT_EQ(ErrorOf([&] { c->Insert(4); }), u"EListError: List index out of bounds (4)");
  EXPECT_EQ(c->Count(), 3) << "a refused Insert added an item";
}

TEST(Collections, SettingAnIndexMovesTheItem) {
  TOwned<TLoggingCollection> c = MakeOwned<TLoggingCollection>();
  for (int i = 0; i < 4; ++i) c->Add();
  struct Case {
    int Id, NewIndex;
    std::vector<int> Ids;
  } cases[] = {
      {0, 3, {1, 2, 3, 0}},
      {0, 0, {0, 1, 2, 3}},
      {2, 1, {0, 2, 1, 3}},
      {3, 3, {0, 2, 1, 3}},
  };
  // The cases build on each other, each starting from the order the last one left. The new index
  // counts in the list without the moved item: taking ID 0 out of 0, 1, 2, 3 leaves 1, 2, 3, and
  // place 3 is then the end.
  for (const Case& k : cases) {
    c->FindItemID(k.Id)->SetIndex(k.NewIndex);
    EXPECT_EQ(IdsOf(*c), k.Ids) << k.Id << " to " << k.NewIndex;
  }
  // Four items allow 0 to 3. The refusal must come before the item is taken out, or the order
  // checked next would have changed.
  EXPECT_THROW(c->Items(0)->SetIndex(4), EListError);
  EXPECT_EQ(IdsOf(*c), (std::vector<int>{0, 2, 1, 3}));
}

TEST(Collections, UpdatesAreHeldUntilTheOutermostEndUpdate) {
  gLog.clear();
  TOwned<TLoggingCollection> c = MakeOwned<TLoggingCollection>();
  // Two levels deep: the first EndUpdate brings the count from 2 to 1 and must not log an update;
  // the second reaches 0 and sends one for everything held back.
  c->BeginUpdate();
  c->BeginUpdate();
  c->Add();
  c->Add()->SetDisplayName(u"x");
  c->EndUpdate();
  // Only Update is held back. Notify still runs at once, so both additions are logged already, and
  // the change of the display name has left no trace yet.
  EXPECT_EQ(gLog, (std::vector<String>{u"added 0 of 1", u"added 1 of 2"}));
  c->EndUpdate();
  EXPECT_EQ(gLog.back(), u"update all");
  gLog.clear();
  c->Items(1)->SetDisplayName(u"y");  // one item changed: Update(item)
  EXPECT_EQ(gLog, std::vector<String>{u"update 1"});
  gLog.clear();
  c->Clear();
  // Clear works from the last item to the first, sends no "deleting" and closes with a single
  // update. The freed items log an empty text because SetDisplayName doesn't set FText.
  EXPECT_EQ(gLog, (std::vector<String>{u"extracting 1 of 2", u"free ", u"extracting 0 of 1", u"free ",
                                       u"update all"}));
  // An EndUpdate without its BeginUpdate is ignored: the next pair still
  // holds its updates back.
  c->EndUpdate();
  gLog.clear();
  c->BeginUpdate();
  c->Add();
  // The ID is 2 although the list was empty, since Clear doesn't restart the numbering. Had the
  // stray EndUpdate taken the count to -1, this BeginUpdate would only bring it back to 0 and the
  // Add would log an update at once.
  EXPECT_EQ(gLog, std::vector<String>{u"added 2 of 1"});
  c->EndUpdate();
  EXPECT_EQ(gLog.back(), u"update all");
}

TEST(Collections, ItemsKnowTheirCollectionAndOwner) {
  TOwned<TPersistent> owner = MakeOwned<TPersistent>();
  // Declared after its owner, so it is destroyed before it.
  TOwned<TLoggingCollection> c = MakeOwned<TLoggingCollection>(owner.get());
  TOwned<TCollection> plain = MakeOwned<TCollection>(TNamedItem::StaticClass());
  EXPECT_EQ(c->Owner(), owner.get());
  EXPECT_EQ(plain->Owner(), nullptr);
  auto* item = static_cast<TNamedItem*>(c->Add());
  EXPECT_EQ(item->Collection(), c.get());
  EXPECT_EQ(item->DisplayName(), u"TNamedItem");
  item->FText = u"Shown";
  EXPECT_EQ(item->DisplayName(), u"Shown");
  // The owner publishes no property that holds the collection, so the path begins with the
  // collection's class name.
  EXPECT_EQ(item->GetNamePath(), u"TLoggingCollection[0]");
  // An item made for a collection joins it once it is whole.
  auto* direct = NewObject<TNamedItem>(plain.get());
  EXPECT_EQ(plain->Count(), 1);
  EXPECT_EQ(direct->Index(), 0);
  // Moving it to another collection takes it out of the first.
  direct->SetCollection(c.get());
  EXPECT_EQ(plain->Count(), 0);
  EXPECT_EQ(c->Count(), 2);
  // Freeing an item takes it out of its collection.
  FreeObject(item);
  EXPECT_EQ(c->Count(), 1);
  EXPECT_EQ(c->Items(0), direct);
  // Items of another class are refused.
  TOwned<TOtherItem> stranger = MakeOwned<TOtherItem>();
  // The cast fails before anything changes hands: the item stays with its TOwned and the
  // collection keeps its count.
  EXPECT_THROW(stranger->SetCollection(c.get()), EInvalidCast);
  EXPECT_EQ(c->Count(), 1);
}

TEST(Collections, AssignCopiesTheItems) {
  gLog.clear();
  TOwned<TLoggingCollection> source = MakeOwned<TLoggingCollection>();
  TOwned<TLoggingCollection> dest = MakeOwned<TLoggingCollection>();
  for (const char16_t* t : {u"a", u"b"}) static_cast<TNamedItem*>(source->Add())->FText = t;
  static_cast<TNamedItem*>(dest->Add())->FText = u"old";
  // The old item of the target is freed and new ones are made, so the target ends with two items
  // rather than three.
  dest->Assign(source.get());
  ASSERT_EQ(dest->Count(), 2);
  EXPECT_EQ(dest->Item(0)->FText, u"a");
  EXPECT_EQ(dest->Item(1)->FText, u"b");
  // Same text but different objects: each collection frees its own items, so sharing them would
  // free them twice.
  EXPECT_NE(dest->Item(0), source->Item(0));
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), u"free old"), gLog.end());
  EXPECT_EQ(ErrorOf([&] { dest->Assign(MakeOwned<TPersistent>().get()); }),
            u"EConvertError: Cannot assign a TPersistent to a TLoggingCollection");
}

TEST(Collections, AssigningACollectionToItselfKeepsItsItems) {
  TOwned<TLoggingCollection> c = MakeOwned<TLoggingCollection>();
  for (const char16_t* t : {u"a", u"b"}) static_cast<TNamedItem*>(c->Add())->FText = t;
  // If Assign emptied the target before reading the source, both being the same object, nothing
  // would be left to copy and the count would be 0.
  c->Assign(c.get());
  ASSERT_EQ(c->Count(), 2);
  EXPECT_EQ(c->Item(0)->FText, u"a");
  EXPECT_EQ(c->Item(1)->FText, u"b");
}

TEST(Collections, NamePathsLeadThroughTheOwnersPublishedProperty) {
  TOwned<TComponent> form = MakeOwned<TComponent>(nullptr);
  form->SetName(u"Form1");
  auto* grid = NewObject<TGridLike>(form.get());
  grid->SetName(u"Grid1");
  grid->Columns()->Add();
  TCollectionItem* second = grid->Columns()->Add();
  // The path starts at the grid's own name; the form that owns the grid does not appear in it.
  EXPECT_EQ(grid->Columns()->GetNamePath(), u"Grid1.Columns");
  EXPECT_EQ(second->GetNamePath(), u"Grid1.Columns[1]");
  // A persistent owned by a component carries the owner's path before its class.
  EXPECT_EQ(grid->Font()->GetNamePath(), u"Grid1.TSubFont");
  // No published property holds it, or the owner has no name: the class name.
  EXPECT_EQ(grid->Hidden()->GetNamePath(), u"TLoggingCollection");
  // Without a name the grid can't begin a path, so the collection and the font both fall back to
  // their class names.
  grid->SetName(u"");
  EXPECT_EQ(grid->Columns()->GetNamePath(), u"TLoggingCollection");
  EXPECT_EQ(grid->Font()->GetNamePath(), u"TSubFont");
}

TEST(Collections, FreeingTheCollectionFreesItsItems) {
  gLog.clear();
  {
    TOwned<TCollection> c = MakeOwned<TCollection>(TNamedItem::StaticClass());
    for (const char16_t* t : {u"a", u"b", u"c"}) static_cast<TNamedItem*>(c->Add())->FText = t;
  }
  // The items go last to first. The collection is a plain TCollection, so no hooks appear between
  // the frees.
  EXPECT_EQ(gLog, (std::vector<String>{u"free c", u"free b", u"free a"}));
}

// Clearing a collection, and an owner freeing its components, are linear
// in their number: each one leaving is not looked for among all the others.
TEST(Collections, ClearingManyItemsAndFreeingManyComponentsIsLinear) {
  TOwned<TCollection> c;
  auto fill = [&](int items) {
    // The assignment frees the collection of the previous round, so each round starts with exactly
    // the given number of items.
    c = MakeOwned<TCollection>(TCollectionItem::StaticClass());
    for (int i = 0; i < items; ++i) c->Add();
  };
  auto clear = [&](int) {
    c->Clear();
    // ASSERT_EQ returns from the function it stands in, so it needs a lambda that returns void, as
    // this one does.
    ASSERT_EQ(c->Count(), 0);
  };
  // Eight times the items take about 8 times as long if the work is linear and about 64 times if
  // it is quadratic. A limit of 10 tells the two apart and leaves some room for noise.
  EXPECT_LE(GrowthFromNTo8N(10000, clear, fill), 10.0);
  TOwned<TComponent> owner;
  auto own = [&](int components) {
    owner = MakeOwned<TComponent>(static_cast<TComponent*>(nullptr));
    for (int i = 0; i < components; ++i) NewObject<TComponent>(owner.get());
  };
  auto destroy = [&](int) {
    owner->DestroyComponents();
    ASSERT_EQ(owner->ComponentCount(), 0);
  };
  // Each component made is announced to all the others, as in Delphi: the
  // making is quadratic and kept small here.
  EXPECT_LE(GrowthFromNTo8N(1000, destroy, own, 3), 10.0);
}

// A collection whose Update raises, as one refreshing a control that is
// gone may.
class TRefusingCollection : public TCollection {
  QM_CLASS(TRefusingCollection, TCollection)
 public:
  TRefusingCollection() : TCollection(TNamedItem::StaticClass()) {}
  bool FRefuse = false;

 protected:
  // Raises only while FRefuse is set, so a test can fill the collection first and arm it
  // afterwards.
  void Update(TCollectionItem* item) override {
    if (FRefuse) throw EInvalidOperation(u"refused");
    inherited::Update(item);
  }
};
QM_CLASS_IMPL(TRefusingCollection)

TEST(Collections, AnUpdateThatRaisesPassesItsErrorToTheCaller) {
  // Holds items of a class that TNamedItem can't copy from. The last case captures it by
  // reference, so it has to outlive the loop.
  TOwned<TCollection> other = MakeOwned<TCollection>(TOtherItem::StaticClass());
  other->Add();
  struct {
    const char* Name;
    std::function<void(TRefusingCollection* c, TCollection* source)> Change;
    String Error;
  } cases[] = {
      {"Clear", [](TRefusingCollection* c, TCollection*) { c->Clear(); }, u"EInvalidOperation: refused"},
      {"Assign", [](TRefusingCollection* c, TCollection* source) { c->Assign(source); },
       u"EInvalidOperation: refused"},
      // An item that cannot copy is the error the caller hears of, not the
      // Update that ends the failed copy.
      {"Assign of foreign items", [&](TRefusingCollection* c, TCollection*) { c->Assign(other.get()); },
       u"EConvertError: Cannot assign a TOtherItem to a TNamedItem"},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.Name);
    TOwned<TRefusingCollection> source = MakeOwned<TRefusingCollection>();
    source->Add();
    TOwned<TRefusingCollection> c = MakeOwned<TRefusingCollection>();
    c->Add();
    c->Add();
    // Set only now because the Add calls above run Update too and would raise during the setup.
    c->FRefuse = true;
    EXPECT_EQ(ErrorOf([&] { tc.Change(c.get(), source.get()); }), tc.Error);
    // The update count has to return to 0 even when the change fails. Stuck at 1, it would hold
    // back the updates of all later changes.
    EXPECT_EQ(c->UpdateCount(), 0);
    // Disarmed before the collection is freed at the end of the round, so that an Update called on
    // the way can't raise out of a destructor.
    c->FRefuse = false;
  }
}

// ---------------------------------------------------------------------------
// Components

TEST_F(ComponentsTest, OwnerHoldsAndFreesItsComponents) {
  TWatcher* root = MakeWatcher(nullptr, u"Root");
  TWatcher* a = MakeWatcher(root, u"A");
  TWatcher* b = MakeWatcher(root, u"B");
  TWatcher* grandchild = MakeWatcher(a, u"Grand");
  EXPECT_EQ(root->ComponentCount(), 2);
  EXPECT_EQ(root->Components(1), b);
  EXPECT_EQ(a->Owner(), root);
  EXPECT_EQ(b->ComponentIndex(), 1);
  // Without an owner there is no list to have a place in, hence -1.
  EXPECT_EQ(root->ComponentIndex(), -1);
  // Found although the name was set as "B": the lookup ignores case.
  EXPECT_EQ(root->FindComponent(u"b"), b);
  EXPECT_EQ(root->FindComponent(u"Grand"), nullptr) << "only direct components are found";
  EXPECT_EQ(root->FindComponent(u""), nullptr);
  EXPECT_EQ(grandchild->GetNamePath(), u"Grand");
  EXPECT_EQ(ErrorOf([&] { root->Components(2); }), u"EListError: List index out of bounds (2)");
  // The order goes from A, B to B, A and, with the clamped 99 below, back to A, B. The log of the
  // freeing at the end relies on that final order.
  b->SetComponentIndex(0);
  EXPECT_EQ(root->Components(0), b);
  b->SetComponentIndex(99);  // clamped to the last place
  EXPECT_EQ(root->Components(1), b);
  gLog.clear();
  FreeObject(root);
  // The owner's own destructor first, then its components last first; a
  // component's components go after its own destructor, as the owner's do.
  EXPECT_EQ(gLog, (std::vector<String>{u"free Root", u"free B", u"free A", u"free Grand"}));
}

TEST_F(ComponentsTest, OwnersAndSiblingsHearOfInsertionsAndRemovals) {
  TOwned<TWatcher> root(MakeWatcher(nullptr, u"Root"));
  TWatcher* a = MakeWatcher(root.get(), u"A");
  gLog.clear();
  TWatcher* b = NewObject<TWatcher>(root.get());
  // The insertion is told once the new component is whole, to the new
  // component too, since it is among the owner's components by then.
  EXPECT_EQ(gLog, (std::vector<String>{u" +", u"A +", u"Root +"}));
  gLog.clear();
  b->SetName(u"B");
  TOwned<TWatcher> other(MakeWatcher(nullptr, u"Other"));
  // Inserting into a new owner first removes the component from the old one, so no RemoveComponent
  // is needed before.
  other->InsertComponent(a);
  EXPECT_EQ(a->Owner(), other.get());
  EXPECT_EQ(root->ComponentCount(), 1);
  // Components hear from the last to the first, then the owner. The moved component is told too:
  // it is still in the old list when the removal is announced and already in the new one at the
  // insertion.
  EXPECT_EQ(gLog, (std::vector<String>{u"B -A", u"A -A", u"Root -A", u"A +A", u"Other +A"}));
  gLog.clear();
  root->RemoveComponent(a);  // not root's: nothing happens
  EXPECT_EQ(a->Owner(), other.get());
  EXPECT_EQ(other->ComponentCount(), 1);
  EXPECT_TRUE(gLog.empty());
  other->RemoveComponent(a);
  EXPECT_EQ(a->Owner(), nullptr);
  EXPECT_EQ(gLog, (std::vector<String>{u"A -A", u"Other -A"}));
  // No owner holds it any more, so the test has to free it.
  FreeObject(a);
}

TEST_F(ComponentsTest, FreeNotifiedComponentsHearOfTheFreeing) {
  TOwned<TWatcher> formA(MakeWatcher(nullptr, u"FormA"));
  TOwned<TWatcher> formB(MakeWatcher(nullptr, u"FormB"));
  TWatcher* images = MakeWatcher(formA.get(), u"Images");
  TWatcher* user = MakeWatcher(formB.get(), u"User");
  user->FLinked = images;
  images->FreeNotification(user);
  // The registration is kept at both ends, which lets either component drop it, whichever is freed
  // first.
  EXPECT_TRUE(images->ComponentState().Contains(csFreeNotification));
  EXPECT_TRUE(user->ComponentState().Contains(csFreeNotification));
  gLog.clear();
  FreeObject(images);
  EXPECT_EQ(user->FLinked, nullptr) << "the link to the freed component was dropped";
  // The destructor of the freed component logs first, then its watcher hears, and its owner last.
  EXPECT_EQ(gLog, (std::vector<String>{u"free Images", u"User -Images", u"FormA -Images"}));
  EXPECT_EQ(formA->ComponentCount(), 0);
  // That was the only registration the listener had, so its flag goes as well.
  EXPECT_FALSE(user->ComponentState().Contains(csFreeNotification));

  // Removing the free notification stops the news, both ways.
  TWatcher* images2 = MakeWatcher(formA.get(), u"Images2");
  images2->FreeNotification(user);
  // Called on the listener, although the registration was made on the other component: it can be
  // undone from either end.
  user->RemoveFreeNotification(images2);
  gLog.clear();
  FreeObject(images2);
  EXPECT_EQ(gLog, (std::vector<String>{u"free Images2", u"FormA -Images2"}));
  // And when the listener goes first, the other forgets it.
  TWatcher* images3 = MakeWatcher(formA.get(), u"Images3");
  images3->FreeNotification(user);
  // Nothing may still point to the listener after this, or freeing images3 would notify an object
  // that is gone.
  FreeObject(user);
  gLog.clear();
  FreeObject(images3);
  EXPECT_EQ(gLog, (std::vector<String>{u"free Images3", u"FormA -Images3"}));
}

TEST_F(ComponentsTest, FreeingAnOwnerTellsThoseWatchingItsComponents) {
  TOwned<TWatcher> formB(MakeWatcher(nullptr, u"FormB"));
  TWatcher* user = MakeWatcher(formB.get(), u"User");
  TWatcher* formA = MakeWatcher(nullptr, u"FormA");
  TWatcher* images = MakeWatcher(formA, u"Images");
  MakeWatcher(formA, u"Sibling");
  user->FLinked = images;
  images->FreeNotification(user);
  gLog.clear();
  // Components are freed last to first, so Sibling goes before Images and there is no sibling left
  // to hear of Images leaving.
  FreeObject(formA);
  EXPECT_EQ(user->FLinked, nullptr);
  // Images, being watched, leaves its owner with the removal told (to
  // itself, while still whole) before it is freed and tells its watcher.
  EXPECT_EQ(gLog, (std::vector<String>{u"free FormA", u"free Sibling", u"Images -Images", u"free Images",
                                       u"User -Images"}));
  EXPECT_FALSE(user->ComponentState().Contains(csFreeNotification));
  EXPECT_EQ(formB->ComponentCount(), 1);
}

TEST_F(ComponentsTest, NotificationOverrideWithoutInheritedCannotHangTheFreeing) {
  TOwned<TStubbornWatcher> listener = MakeOwned<TStubbornWatcher>(nullptr);
  TWatcher* source = MakeWatcher(nullptr, u"Source");
  source->FreeNotification(listener.get());
  // The listener doesn't call the inherited handler, so the link can't count on being dropped
  // there. The freeing has to come to an end by itself and tell the listener exactly once.
  FreeObject(source);
  EXPECT_EQ(listener->FRemovals, 1);
}

TEST_F(ComponentsTest, NamesAreValidatedAndUniqueAmongSiblings) {
  TOwned<TWatcher> root(MakeWatcher(nullptr, u"Root"));
  TWatcher* a = MakeWatcher(root.get(), u"Button1");
  TWatcher* b = MakeWatcher(root.get(), u"Button2");
  struct Case {
    const char16_t* Name;
    const char16_t* Error;  // nil: accepted
  } cases[] = {
      {u"_Private9", nullptr},
      {u"Button3", nullptr},
      {u"", nullptr},  // unnamed is fine, however many there are
      {u"1Button", u"EComponentError: Component name \"1Button\" is not valid"},
      {u"My Button", u"EComponentError: Component name \"My Button\" is not valid"},
      {u"Dot.Name", u"EComponentError: Component name \"Dot.Name\" is not valid"},
      {u"Button1", u"EComponentError: A component named Button1 already exists"},
      {u"BUTTON1", u"EComponentError: A component named BUTTON1 already exists"},
  };
  // An accepted name stays for the next case. After the empty one the component is unnamed, and
  // the refused names that follow must leave it that way.
  for (const Case& c : cases) {
    String before = b->Name();
    String error = ErrorOf([&] { b->SetName(c.Name); });
    if (c.Error) {
      EXPECT_EQ(error, c.Error);
      EXPECT_EQ(b->Name(), before);
    } else {
      EXPECT_EQ(error, u"(no error)") << UTF8Encode(c.Name);
      EXPECT_EQ(b->Name(), c.Name);
    }
  }
  // The check for duplicates ignores case but has to skip the component itself, or this would be
  // refused as its own double.
  a->SetName(u"BUTTON1");  // its own name in another case
  EXPECT_EQ(a->Name(), u"BUTTON1");
  // Components without an owner can share names; joining an owner that has
  // the name already is refused and leaves the component where it was.
  TOwned<TWatcher> loose(MakeWatcher(nullptr, u"Button1"));
  EXPECT_EQ(ErrorOf([&] { root->InsertComponent(loose.get()); }),
            u"EComponentError: A component named Button1 already exists");
  EXPECT_EQ(loose->Owner(), nullptr);
  EXPECT_TRUE(IsValidIdent(u"a_1"));
  // SetName accepts an empty name all the same: it stands for an unnamed component, not for an
  // identifier.
  EXPECT_FALSE(IsValidIdent(u""));
}

TEST_F(ComponentsTest, StateFlagsFollowLoadingDesigningAndDestroying) {
  TWatcher* root = MakeWatcher(nullptr, u"Root");
  TWatcher* child = MakeWatcher(root, u"Child");
  root->SetComponentState(csLoading, true);
  EXPECT_TRUE(root->ComponentState().Contains(csLoading));
  root->Loaded();
  EXPECT_FALSE(root->ComponentState().Contains(csLoading));
  root->SetDesigning(true);
  // The flag went down to a component that was already owned.
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  TWatcher* late = MakeWatcher(root, u"Late");
  EXPECT_TRUE(late->ComponentState().Contains(csDesigning)) << "a component joining a designed owner";
  // The second argument keeps the change from reaching the owned components, so the child goes on
  // designing while the root stops.
  root->SetDesigning(false, false);
  EXPECT_FALSE(root->ComponentState().Contains(csDesigning));
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
  root->Updating();
  EXPECT_TRUE(root->ComponentState().Contains(csUpdating));
  root->Updated();
  EXPECT_FALSE(root->ComponentState().Contains(csUpdating));
  EXPECT_FALSE(root->HasParent());
  EXPECT_EQ(root->GetParentComponent(), nullptr);
  root->SetTag(-5);
  EXPECT_EQ(root->Tag(), -5);

  // Owned components see csDestroying while their owner goes.
  bool childSawDestroying = false;
  struct TProbe : TComponent {
    using TComponent::TComponent;
    std::function<void()> OnFree;
    // Needs OnFree set beforehand: calling an empty std::function throws, and a throw out of a
    // destructor ends the program.
    ~TProbe() override { OnFree(); }
  };
  TProbe* probe = NewObject<TProbe>(root);
  // Runs in the probe's own destructor, when its TComponent part is still whole, so the state can
  // be read. The flag variable is captured by reference and has to live until the root is freed.
  probe->OnFree = [&] { childSawDestroying = probe->ComponentState().Contains(csDestroying); };
  FreeObject(root);
  EXPECT_TRUE(childSawDestroying);
}

TEST_F(ComponentsTest, DestroyComponentsEmptiesTheOwner) {
  TOwned<TWatcher> root(MakeWatcher(nullptr, u"Root"));
  MakeWatcher(root.get(), u"A");
  MakeWatcher(root.get(), u"B");
  gLog.clear();
  root->DestroyComponents();
  EXPECT_EQ(root->ComponentCount(), 0);
  // Last to first again. The owner stays usable and logs no removal for either of them.
  EXPECT_EQ(gLog, (std::vector<String>{u"free B", u"free A"}));
}

TEST_F(ComponentsTest, ComponentsAnswerInterfacesWithoutCounting) {
  TOwned<TWatcher> root(MakeWatcher(nullptr, u"Root"));
  {
    Ref<IInterface> a = root.get();
    Ref<IInterface> b = a;
    // The answer is -1 even with two references alive, so no count is kept. Releasing them at the
    // end of the block doesn't free the component either; the TOwned does that.
    EXPECT_EQ(root->_AddRef(), -1);
  }
  EXPECT_TRUE(Supports(root.get(), IInterface::IID));
  Ref<IInterface> unk;
  EXPECT_TRUE(Supports(root.get(), unk));
  // Made from its class reference with an owner, as the factory does.
  TObject* made = CreateInstance(TWatcher::StaticClass(), root.get());
  ASSERT_TRUE(Is<TWatcher>(made));
  EXPECT_EQ(static_cast<TWatcher*>(made)->Owner(), root.get());
  EXPECT_EQ(root->ComponentCount(), 1);
}

// ---------------------------------------------------------------------------
// Filer

namespace {

// A filer that lists what a persistent object defines.
class TListingFiler : public TFiler {
  QM_CLASS(TListingFiler, TFiler)
 public:
  // Notes the name, then "*" if there is data to store and "w" if a writer was given. "Extra*w"
  // therefore means both.
  void DefineProperty(const String& name, TReaderProc, TWriterProc writeData, bool hasData) override {
    Defined.push_back(name + (hasData ? u"*" : u"") + (writeData ? u"w" : u""));
  }
  void DefineBinaryProperty(const String& name, TStreamProc, TStreamProc, bool hasData) override {
    Defined.push_back(u"bin " + name + (hasData ? u"*" : u""));
  }
  void FlushBuffer() override {}
  // DefineProperties is protected in the persistent classes, so the call goes through this helper
  // with the filer itself as the argument.
  void File(TPersistent* instance) { CallDefineProperties(instance, this); }
  std::vector<String> Defined;
};
QM_CLASS_IMPL(TListingFiler)

class TWithExtras : public TPersistent {
  QM_CLASS(TWithExtras, TPersistent)
 protected:
  void DefineProperties(TFiler* filer) override {
    // Lets the ancestors define theirs first, so what this class adds comes after them in the
    // list.
    inherited::DefineProperties(filer);
    filer->DefineProperty(u"Extra", nullptr, [](TWriter*) {}, true);
    filer->DefineBinaryProperty(u"Blob", nullptr, nullptr, false);
  }
};
QM_CLASS_IMPL(TWithExtras)

}  // namespace

TEST(Filer, ReachesWhatAPersistentDefines) {
  TOwned<TListingFiler> filer = MakeOwned<TListingFiler>();
  TOwned<TWithExtras> obj = MakeOwned<TWithExtras>();
  filer->File(obj.get());
  // Extra has data and a writer. Blob is listed although it has no data: it is for the filer to
  // decide what to do with that flag.
  EXPECT_EQ(filer->Defined, (std::vector<String>{u"Extra*w", u"bin Blob"}));
  EXPECT_EQ(filer->Root(), nullptr);
  EXPECT_EQ(CreateInstance(TFiler::StaticClass()), nullptr) << "an abstract class has no factory";
}
