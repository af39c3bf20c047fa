// The base component, the scalable component, the component collections
// and lists, and the names their items are given.

#include <gtest/gtest.h>

#include <vector>

#include "kit/core/Classes.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/ClassGroups.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

using namespace kit;

namespace {

class TXyzParent;

// The class the collection is built with, so `Add` creates items of it. `Value` gives a test
// something to tell items apart by, to copy with `Assign` and to read from a stream.
class TXyzItem : public TwkComponentCollectionItem {
  QM_CLASS(TXyzItem, TwkComponentCollectionItem)
 public:
  using TwkComponentCollectionItem::TwkComponentCollectionItem;
  TwkComponentCollection* CollectionOfParent(TComponent* AParent) override;
  Integer Value = 0;
  // A null source or one of another class fails the cast and goes to the base class, so only
  // `Value` is handled here.
  void Assign(TPersistent* Source) override {
    if (auto* other = dynamic_cast<TXyzItem*>(Source)) Value = other->Value;
    else TwkComponentCollectionItem::Assign(Source);
  }
  Integer GetValue() const { return Value; }
  void SetValue(Integer v) { Value = v; }
};

// Finds the same collection through its parent as TXyzItem does, so when the collection turns it
// away, the class is the reason and not a missing parent.
class TOtherItem : public TwkComponentCollectionItem {
  QM_CLASS(TOtherItem, TwkComponentCollectionItem)
 public:
  using TwkComponentCollectionItem::TwkComponentCollectionItem;
  TwkComponentCollection* CollectionOfParent(TComponent* AParent) override;
};

// Turns the naming hooks into plain fields that a test can change between two adds, and keeps a
// log of every `Notify` call.
class TXyzCollection : public TwkComponentCollection {
  QM_CLASS(TXyzCollection, TwkComponentCollection)
 public:
  using TwkComponentCollection::TwkComponentCollection;
  String Prefix = u"TXyz";
  String BaseName;

  // The defaulted comparison lets a test check a whole sequence of steps at once. Items are
  // compared by address, so an entry can still be compared after its item is freed.
  struct TEntry {
    TwkComponentCollectionItem* Item;
    TwkComponentCollectionNotification Action;
    bool operator==(const TEntry&) const = default;
  };
  std::vector<TEntry> Notified;

 protected:
  String ItemClassNamePrefix() override { return Prefix; }
  String ItemBaseName() override { return BaseName; }
  // This hook sees more than the `OnChange` event: `ccnDeleting` and `ccnExtracting` arrive here,
  // while the event gets neither of them when an item is removed.
  void Notify(TwkComponentCollectionItem* AItem, TwkComponentCollectionNotification AAction) override {
    Notified.push_back({AItem, AAction});
  }
};

// Holds the collection by value of ownership: it goes when the parent goes. The collection
// receives `this` while the parent is still being constructed, but after its TComponent base is
// complete.
class TXyzParent : public TComponent {
  QM_CLASS(TXyzParent, TComponent)
 public:
  explicit TXyzParent(TComponent* owner)
      : TComponent(owner), Items(MakeOwned<TXyzCollection>(this, TXyzItem::StaticClass())) {}
  TOwned<TXyzCollection> Items;
};

// Defined down here because reading `Items` needs the complete TXyzParent. A null or foreign
// parent gives nullptr, which stands for no collection.
TwkComponentCollection* TXyzItem::CollectionOfParent(TComponent* AParent) {
  auto* parent = dynamic_cast<TXyzParent*>(AParent);
  return parent ? parent->Items.get() : nullptr;
}

TwkComponentCollection* TOtherItem::CollectionOfParent(TComponent* AParent) {
  auto* parent = dynamic_cast<TXyzParent*>(AParent);
  return parent ? parent->Items.get() : nullptr;
}

using TChange = TXyzCollection::TEntry;

// A form owning a parent component "P1" whose collection names its items.
class ComponentCollectionTest : public ::testing::Test {
 protected:
  // The parent gets its name before any item is added, because item names begin with it, as in
  // "P1Item1". The form owns the parent, so the fixture keeps a bare pointer and must not free it.
  void SetUp() override {
    Form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
    Parent = NewObject<TXyzParent>(Form.get());
    Parent->SetName(u"P1");
    // The handler captures the fixture and appends to `Changes`, so that vector has to be alive
    // for as long as items can enter or leave.
    Parent->Items->OnChange = [this](TObject*, TwkComponentCollectionItem* item,
                                     TwkComponentCollectionNotification action) {
      Changes.push_back({item, action});
    };
  }
  TXyzCollection& Items() { return *Parent->Items; }

  std::vector<TChange> Changes;  // before the form: its items tell of leaving as it goes
  // Members are destroyed in reverse order of declaration, so the form, with the parent and its
  // items, goes while `Changes` still exists.
  TOwned<TForm> Form;
  TXyzParent* Parent = nullptr;
};

TEST_F(ComponentCollectionTest, ADeletedItemsIDIsNeverGivenAgain) {
  TwkComponentCollectionItem* a = Items().Add();
  TwkComponentCollectionItem* b = Items().Add();
  EXPECT_EQ(a->ID(), 0);
  EXPECT_EQ(b->ID(), 1);
  // `Delete` takes an index, not an ID; both happen to be 1 here. The next item is then at index 1
  // again but has ID 2, so an ID can't be derived from the count.
  Items().Delete(1);
  TwkComponentCollectionItem* c = Items().Add();
  EXPECT_EQ(c->ID(), 2);
  EXPECT_EQ(Items().FindItemByID(2), c);
  EXPECT_EQ(Items().FindItemByID(1), nullptr);
  // Owner and parent differ: the form that owns the parent also owns the item, while the item's
  // parent component is the TXyzParent.
  EXPECT_EQ(a->Owner(), Form.get());
  EXPECT_EQ(a->GetParentComponent(), Parent);
  EXPECT_TRUE(a->HasParent());
}

TEST_F(ComponentCollectionTest, AddsAndRemovesInsideAnUpdateTellNothingUntilItEnds) {
  Items().BeginUpdate();
  Items().Add();
  // The argument is evaluated first: a second item is added and its own index is passed on to
  // delete it.
  Items().Delete(Items().Add()->Index());
  EXPECT_TRUE(Changes.empty());
  // Updates nest. The first `EndUpdate` closes this inner level and the second the outer one; with
  // false at both, the changes made in between are never reported.
  Items().BeginUpdate();
  Items().EndUpdate(false);
  Items().EndUpdate(false);
  EXPECT_TRUE(Changes.empty());

  Items().BeginUpdate();
  Items().Add();
  // Ending with true sends one event for the whole update. Its item is null because it speaks of
  // the collection and not of the item added.
  Items().EndUpdate(true);
  EXPECT_EQ(Changes, (std::vector<TChange>{{nullptr, ccnChanged}}));
}

TEST_F(ComponentCollectionTest, TellsEachStepOfAnItemsLife) {
  TwkComponentCollectionItem* a = Items().Add();
  TwkComponentCollectionItem* b = Items().Add();
  // Removal passes through three steps in `Notify`, deleting, extracting and extracted, of which
  // the event reports the last.
  Items().Remove(a);
  EXPECT_EQ(Items().Notified, (std::vector<TChange>{{a, ccnAdded},
                                                    {b, ccnAdded},
                                                    {a, ccnDeleting},
                                                    {a, ccnExtracting},
                                                    {a, ccnExtracted}}));
  EXPECT_EQ(Changes, (std::vector<TChange>{{a, ccnAdded}, {b, ccnAdded}, {a, ccnExtracted}}));
  ASSERT_EQ(Items().Count(), 1);
  EXPECT_EQ(Items().Items(0), b);
}

TEST_F(ComponentCollectionTest, RemovingAnUnknownItemDoesNothing) {
  Items().Add();
  // Of the right class, but never added to a collection. It has no owner either, so the guard
  // below has to free it.
  TXyzItem* stranger = NewObject<TXyzItem>(nullptr);
  TScopeExit freeStranger([stranger] { FreeObject(stranger); });
  Items().Remove(stranger);
  Items().Remove(nullptr);
  EXPECT_EQ(Items().Count(), 1);
  // The one entry is the `Add` above; neither removal may reach `Notify`.
  EXPECT_EQ(Items().Notified.size(), 1u);
}

TEST_F(ComponentCollectionTest, AnItemFreedByItsOwnerLeavesTheCollection) {
  TwkComponentCollectionItem* a = Items().Add();
  Items().Add();
  // Frees the item directly, without asking the collection, which must notice by itself that the
  // item has gone.
  FreeObject(a);
  EXPECT_EQ(Items().Count(), 1);
  EXPECT_EQ(Items().IndexOf(a), -1);
  // The form frees the remaining item and then the parent with its collection.
  Form.reset();
}

TEST_F(ComponentCollectionTest, AnItemOfAnotherClassIsNotTaken) {
  TOtherItem* other = NewObject<TOtherItem>(Form.get());
  // This asks `CollectionOfParent`, which does return the collection, but that was built for
  // TXyzItem. The item ends up with no collection, and its index is -1.
  other->SetParentComponent(Parent);
  EXPECT_EQ(Items().Count(), 0);
  EXPECT_EQ(other->Collection(), nullptr);
  EXPECT_EQ(other->Index(), -1);
}

TEST_F(ComponentCollectionTest, MovingAnItemReportsAChangeOfAllItems) {
  TwkComponentCollectionItem* a = Items().Add();
  TwkComponentCollectionItem* b = Items().Insert(0);
  EXPECT_EQ(b->Index(), 0);
  EXPECT_EQ(a->Index(), 1);
  // Drops the two events of the adds, so that what follows comes from the moves alone.
  Changes.clear();
  // After the insert at 0, `a` already stands at 1, so this moves nothing and must stay silent.
  a->SetIndex(1);
  EXPECT_TRUE(Changes.empty());
  a->SetIndex(0);
  EXPECT_EQ(Items().Items(0), a);
  EXPECT_EQ(Changes, (std::vector<TChange>{{nullptr, ccnChanged}}));
}

TEST_F(ComponentCollectionTest, AssignCopiesEveryItemIntoNewOnes) {
  static_cast<TXyzItem*>(Items().Add())->Value = 7;
  static_cast<TXyzItem*>(Items().Add())->Value = 8;
  TXyzParent* copy = NewObject<TXyzParent>(Form.get());
  copy->SetName(u"P2");
  copy->Items->Add();
  copy->Items->Add();
  copy->Items->Add();
  // The target's three items, with IDs 0 to 2, are replaced by two new ones, not filled in place.
  // The first new item therefore has ID 3, yet it can be named "P2Item1" again.
  copy->Items->Assign(&Items());
  ASSERT_EQ(copy->Items->Count(), 2);
  EXPECT_EQ(static_cast<TXyzItem*>(copy->Items->Items(0))->Value, 7);
  EXPECT_EQ(static_cast<TXyzItem*>(copy->Items->Items(1))->Value, 8);
  EXPECT_EQ(copy->Items->Items(0)->ID(), 3);
  EXPECT_EQ(copy->Items->Items(0)->Name(), u"P2Item1");  // the cleared items gave their names up
}

// One naming case: what the collection's two hooks return, and the names that the first and second
// item must then get.
struct TNameCase {
  const char16_t* Prefix;
  const char16_t* BaseName;
  const char16_t* First;
  const char16_t* Second;
};

// A name is the parent's name, the class name without its prefix, and the base name. TXyzItem
// without "TXyz" leaves "Item"; with an empty or unmatched prefix only the "T" goes, leaving
// "XyzItem". Without a base name the numbers start at 1 on the first item. With one, the first
// item has no number and the second gets 1. In "2nd Item" the blank is dropped and the digit
// stays.
TEST_F(ComponentCollectionTest, ItemsAreNamedAfterTheParentTheClassAndTheBaseName) {
  const TNameCase cases[] = {
      {u"TXyz", u"", u"P1Item1", u"P1Item2"},
      {u"", u"", u"P1XyzItem1", u"P1XyzItem2"},
      {u"txyz", u"", u"P1Item1", u"P1Item2"},            // the prefix without regard to case
      {u"TAbc", u"", u"P1XyzItem1", u"P1XyzItem2"},      // a prefix the class lacks
      {u"TXyz", u"2nd Item", u"P1Item2ndItem", u"P1Item2ndItem1"},
      {u"TXyz", u"My Tip!", u"P1MyTip", u"P1MyTip1"},
      {u"TXyz", u"\u00e9t\u00e9", u"P1t", u"P1t1"},       // only ASCII letters stay
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i);
    const TNameCase& c = cases[i];
    // Gives up the names of the case before, so that each case starts numbering afresh.
    Items().Clear();
    Items().Prefix = c.Prefix;
    Items().BaseName = c.BaseName;
    EXPECT_EQ(Items().Add()->Name(), c.First);
    EXPECT_EQ(Items().Add()->Name(), c.Second);
  }
}

TEST_F(ComponentCollectionTest, ANameTakenDeepInTheFormIsPassedOver) {
  TComponent* holder = NewObject<TComponent>(Form.get());
  // The name sits one level down, owned by `holder` and not by the form, and differs in case from
  // "P1Item1"; it must still block it.
  NewObject<TComponent>(holder)->SetName(u"p1item1");
  EXPECT_EQ(Items().Add()->Name(), u"P1Item2");
}

// What the writer stores for a collection: a collection marker, then per
// item an optional order value and a list of properties.
TEST_F(ComponentCollectionTest, ReadsStreamedItemsIntoThoseThereAreAndNewOnes) {
  // One item is there before three are read: the first set of properties goes into it and the
  // other two create items, which gives IDs 0, 1 and 2.
  Items().Add();
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  {
    // The writer lives in its own block so that it is finished, with anything it buffered written
    // out, before the stream is rewound and read.
    TOwned<TWriter> writer = MakeOwned<TWriter>(stream.get());
    writer->WriteValue(vaCollection);
    for (Integer i = 0; i < 3; ++i) {
      // Only the middle item carries an order value. The reader must accept items with and without
      // one, and the 5 must not disturb the order 10, 11, 12.
      if (i == 1) writer->WriteInteger(5);
      writer->WriteListBegin();
      writer->WriteStr(u"Value");
      writer->WriteInteger(10 + i);
      writer->WriteListEnd();
    }
    // Closes the collection itself; the end inside the loop closes one item's property list.
    writer->WriteListEnd();
  }
  stream->SetPosition(0);
  TOwned<TReader> reader = MakeOwned<TReader>(stream.get());
  Items().ReadCollectionData(reader.get());
  ASSERT_EQ(Items().Count(), 3);
  for (Integer i = 0; i < 3; ++i) EXPECT_EQ(static_cast<TXyzItem*>(Items().Items(i))->Value, 10 + i);
  EXPECT_EQ(Items().Items(2)->ID(), 2);
}

TEST_F(ComponentCollectionTest, AnUnknownStreamedPropertyRaisesTheReadersError) {
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  {
    TOwned<TWriter> writer = MakeOwned<TWriter>(stream.get());
    writer->WriteValue(vaCollection);
    writer->WriteListBegin();
    writer->WriteStr(u"NoSuchProperty");
    writer->WriteInteger(1);
    writer->WriteListEnd();
    writer->WriteListEnd();
  }
  stream->SetPosition(0);
  TOwned<TReader> reader = MakeOwned<TReader>(stream.get());
  EXPECT_THROW(Items().ReadCollectionData(reader.get()), EReadError);
  // The item is created before its properties are read, and it stays in the collection after the
  // error.
  EXPECT_EQ(Items().Count(), 1);
}

// ---------------------------------------------------------------------------

class TScaled : public TwkScalableComponent {
  QM_CLASS(TScaled, TwkScalableComponent)
 public:
  using TwkScalableComponent::TwkScalableComponent;
  std::vector<std::pair<Integer, Integer>> Scales;

 protected:
  // Logs the ratio as M over D and resizes nothing, so a test can count the calls and see their
  // arguments.
  void ApplyScale(Integer M, Integer D) override { Scales.emplace_back(M, D); }
};

// Streams a component created on a screen of the given resolution. The component takes that
// resolution when it is constructed, so the screen is set first. The setting stays changed on
// return, and the caller has to set it back.
TOwned<TMemoryStream> StoredAt(Integer ppi) {
  wkSetScreenPixelsPerInchForTests(TPoint{ppi, ppi});
  TOwned<TScaled> stored = MakeOwned<TScaled>(nullptr);
  EXPECT_EQ(stored->PixelsPerInch(), ppi);
  TOwned<TMemoryStream> stream = MakeOwned<TMemoryStream>();
  MakeOwned<TWriter>(stream.get())->WriteRootComponent(stored.get());
  stream->SetPosition(0);
  return stream;
}

TEST(TwkScalableComponentTest, LoadingAtAnotherResolutionScalesOnce) {
  // The screen resolution is global and outlives the test, so it is put back however the test
  // ends.
  TScopeExit restore([] { wkSetScreenPixelsPerInchForTests(TPoint{96, 96}); });
  for (Integer stored : {96, 120}) {
    SCOPED_TRACE(stored);
    TOwned<TMemoryStream> stream = StoredAt(stored);
    // Undoes what `StoredAt` left, before the loading component is created. A component stored at
    // 120 is then scaled once by 96/120, or 0.8; one stored at 96 isn't scaled at all.
    wkSetScreenPixelsPerInchForTests(TPoint{96, 96});
    TOwned<TScaled> loaded = MakeOwned<TScaled>(nullptr);
    loaded->SetScalable(true);
    MakeOwned<TReader>(stream.get())->ReadRootComponent(loaded.get());
    const std::vector<std::pair<Integer, Integer>> expected =
        stored == 96 ? std::vector<std::pair<Integer, Integer>>{} : std::vector<std::pair<Integer, Integer>>{{96, 120}};
    EXPECT_EQ(loaded->Scales, expected);
    EXPECT_EQ(loaded->PixelsPerInch(), 96);
  }
}

TEST(TwkScalableComponentTest, AComponentThatIsNotScalableIsLeftAsStored) {
  TScopeExit restore([] { wkSetScreenPixelsPerInchForTests(TPoint{96, 96}); });
  TOwned<TMemoryStream> stream = StoredAt(144);
  wkSetScreenPixelsPerInchForTests(TPoint{96, 96});
  TOwned<TScaled> loaded = MakeOwned<TScaled>(nullptr);
  // Set before reading, since any scaling happens during the load. If it were scalable, the stored
  // 144 would differ from the screen's 96 and call for a scale.
  loaded->SetScalable(false);
  MakeOwned<TReader>(stream.get())->ReadRootComponent(loaded.get());
  EXPECT_TRUE(loaded->Scales.empty());
}

// ---------------------------------------------------------------------------

class TLinking : public TwkComponent {
  QM_CLASS(TLinking, TwkComponent)
 public:
  using TwkComponent::TwkComponent;
  std::vector<TComponent*> Linked;
  // Makes the protected `Loaded` callable, so a test can repeat the end of loading without a
  // stream.
  void Load() { Loaded(); }

 protected:
  // Offers the components in the order of `Linked`; the position in this list is the number of the
  // link that will hold the component.
  void CollectFakeLinks(TList<TComponent*>* AList) override {
    for (TComponent* c : Linked) AList->Add(c);
  }
};

TEST(TwkComponentTest, FakeLinksFollowTheCollectedComponentsOnlyWhileDesigning) {
  TOwned<TComponent> owner = MakeOwned<TComponent>(nullptr);
  TLinking* linking = NewObject<TLinking>(owner.get());
  std::vector<TComponent*> others;
  for (int i = 0; i < 4; ++i) others.push_back(NewObject<TComponent>(owner.get()));
  linking->Linked = others;
  linking->Load();
  // Not designing yet, so the four collected components are ignored.
  EXPECT_EQ(linking->FakeComponentLink(0), nullptr);

  linking->SetDesigning(true);
  linking->Load();
  EXPECT_EQ(linking->FakeComponentLink(0), others[0]);
  EXPECT_EQ(linking->FakeComponentLink(2), others[2]);
  // Shrinks the list from four to one. Loading again must also clear the links past the new end
  // and not leave the old components in them.
  linking->Linked = {others[3]};
  linking->Load();
  EXPECT_EQ(linking->FakeComponentLink(0), others[3]);
  EXPECT_EQ(linking->FakeComponentLink(1), nullptr);
  EXPECT_EQ(linking->FakeComponentLink(2), nullptr);
}

TEST(TwkComponentTest, ALinkedComponentThatIsFreedLeavesANilLink) {
  TOwned<TLinking> linking = MakeOwned<TLinking>(nullptr);
  TComponent* other = NewObject<TComponent>(nullptr);
  // Sets link 1 directly, with no load and no design mode. The two components share no owner, so
  // the link alone ties them together.
  linking->SetFakeComponentLink(1, other);
  FreeObject(other);
  EXPECT_EQ(linking->FakeComponentLink(1), nullptr);
}

TEST(TwkComponentTest, ItsWeakLinksClearWhenItGoes) {
  TwkComponent* component = NewObject<TwkComponent>(nullptr);
  // The link is a separate object that outlives the component. Its `Ref` turns null when the
  // component goes, but the link itself must still be handed back below.
  TwkObjectLink* link = wkAddObjectLink(component);
  FreeObject(component);
  EXPECT_EQ(link->Ref, nullptr);
  wkRemoveObjectLink(link);
}

TEST(TwkComponentTest, StreamsWithTheControls) {
  EXPECT_EQ(ClassGroupOf(TwkComponent::StaticClass()), TControl::StaticClass());
}

// ---------------------------------------------------------------------------

TEST(wkOwnersTest, TheOuterFormAndTheRootOwner) {
  TOwned<TForm> outer = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  TForm* inner = NewObject<TForm>(outer.get());
  TComponent* holder = NewObject<TComponent>(inner);
  TComponent* leaf = NewObject<TComponent>(holder);
  // The owners run from `leaf` through `holder` and `inner` to `outer`. The search doesn't stop at
  // the nearest form, `inner`, but returns the outermost.
  EXPECT_EQ(wkFindOwnerForm(leaf), outer.get());
  EXPECT_EQ(wkFindOwnerForm(outer.get()), nullptr);
  EXPECT_EQ(wkRootOwner(leaf), outer.get());
  // Unlike the form search, which gives null for a component without an owner, the root owner of
  // such a component is itself.
  EXPECT_EQ(wkRootOwner(outer.get()), outer.get());
  EXPECT_EQ(wkRootOwner(nullptr), nullptr);
}

// ---------------------------------------------------------------------------

struct TListEntry {
  TComponent* Item;
  TwkComponentCollectionNotification Action;
  bool operator==(const TListEntry&) const = default;
};

class TFormsOnly : public TwkComponentList {
  QM_CLASS(TFormsOnly, TwkComponentList)

 protected:
  // TForm descends from this class and is taken; a plain TComponent is not.
  TClass AcceptedItemClass() override { return TCustomForm::StaticClass(); }
};

TEST(TwkComponentListTest, AComponentOfTheWrongClassLeavesWithNoEvent) {
  TOwned<TFormsOnly> list = MakeOwned<TFormsOnly>();
  std::vector<TListEntry> changes;
  int notified = 0;
  list->OnComponentListChanged = [&](TObject*, TComponent* c, TwkComponentCollectionNotification a) {
    changes.push_back({c, a});
  };
  list->OnNotify = [&](TObject*, TComponent*, TListNotification) { ++notified; };
  TOwned<TComponent> plain = MakeOwned<TComponent>(nullptr);
  // The refusal raises nothing: the component is simply not in the list afterwards, and neither
  // event has fired.
  list->Add(plain.get());
  EXPECT_EQ(list->Count(), 0);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(notified, 0);

  // Declared after `changes`, so it is destroyed first, and the event of its leaving the list
  // still finds the vector alive.
  TOwned<TForm> form = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  list->Add(form.get());
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(changes, (std::vector<TListEntry>{{form.get(), ccnAdded}}));
  EXPECT_EQ(notified, 1);
}

TEST(TwkComponentListTest, TellsEachChangeOutsideUpdatesAndOneAtTheirEnd) {
  TOwned<TwkComponentList> list = MakeOwned<TwkComponentList>();
  std::vector<TListEntry> changes;
  list->OnComponentListChanged = [&](TObject*, TComponent* c, TwkComponentCollectionNotification a) {
    changes.push_back({c, a});
  };
  TOwned<TComponent> owner = MakeOwned<TComponent>(nullptr);
  TComponent* a = NewObject<TComponent>(owner.get());
  TComponent* b = NewObject<TComponent>(owner.get());
  list->Add(a);
  list->Add(b);
  list->Extract(a);
  // With `a` extracted, `b` has moved to index 0. The list doesn't free what it deletes, which is
  // why `b` can be added again below.
  list->Delete(0);
  EXPECT_EQ(changes, (std::vector<TListEntry>{{a, ccnAdded}, {b, ccnAdded}, {a, ccnExtracted}, {b, ccnDeleting}}));

  changes.clear();
  list->Add(a);
  list->Add(b);
  list->Clear();
  EXPECT_EQ(changes, (std::vector<TListEntry>{{a, ccnAdded}, {b, ccnAdded}, {nullptr, ccnChanged}}));

  changes.clear();
  list->BeginUpdate();
  list->Add(a);
  // Ends the update without the closing event but undoes nothing: `a` is still in the list, as the
  // event on freeing it shows.
  list->CancelUpdate();
  EXPECT_TRUE(changes.empty());
  FreeObject(a);  // a freed component still leaves the list
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(changes, (std::vector<TListEntry>{{a, ccnExtracted}}));
}

}  // namespace

// Publishes `Value` under the name that the streaming test writes. Without this, the reader would
// treat it as it does "NoSuchProperty" and raise an error.
QM_CLASS_INFO(TXyzItem, "ClassesComponentsTest") {
  d.Property(u"Value", &TXyzItem::GetValue, &TXyzItem::SetValue).Default(0);
}
QM_CLASS_IMPL(TOtherItem)
QM_CLASS_IMPL(TXyzCollection)
QM_CLASS_IMPL(TXyzParent)
QM_CLASS_IMPL(TScaled)
QM_CLASS_IMPL(TLinking)
QM_CLASS_IMPL(TFormsOnly)
