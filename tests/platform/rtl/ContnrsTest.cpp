/*
 * Tests a component list that refers to components without owning them. A recording subclass
 * stores the notifications the list sends, so a test can compare the whole sequence after adding,
 * extracting, deleting or freeing. Components made with nullptr as owner are freed by the test
 * itself, often while the list still holds them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Contnrs.h"

namespace {

struct TEntry {
  TComponent* Item;
  TListNotification Action;
  bool operator==(const TEntry&) const = default;
};

// Records what the list is told, and whether the item was still listed.
class TRecordingList : public TComponentList {
  QM_CLASS(TRecordingList, TComponentList)
 public:
  std::vector<TEntry> Told;

 protected:
  void Notify(TComponent* item, TListNotification action) override {
    TComponentList::Notify(item, action);
    Told.push_back({item, action});
  }
};
QM_CLASS_IMPL(TRecordingList)

TEST(TComponentListTest, NeverFreesWhatItHolds) {
  TOwned<TComponent> owner = MakeOwned<TComponent>(nullptr);
  TComponent* a = NewObject<TComponent>(owner.get());
  {
    TOwned<TRecordingList> list = MakeOwned<TRecordingList>();
    list->Add(a);
    list->Delete(0);
    list->Add(a);
    list->Clear();
    list->Add(a);
  }
  // A freed component would have left its owner, so a count of 1 with a still in place shows that
  // Delete, Clear and the list's destructor all spared it.
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(owner->Components(0), a);
}

TEST(TComponentListTest, TellsAddedExtractedAndDeleted) {
  TOwned<TComponent> owner = MakeOwned<TComponent>(nullptr);
  TComponent* a = NewObject<TComponent>(owner.get());
  TComponent* b = NewObject<TComponent>(owner.get());
  TOwned<TRecordingList> list = MakeOwned<TRecordingList>();
  list->Add(a);
  list->Add(b);
  list->Extract(a);
  // Extracting a moved b to index 0.
  list->Delete(0);
  std::vector<TEntry> expected{{a, lnAdded}, {b, lnAdded}, {a, lnExtracted}, {b, lnDeleted}};
  EXPECT_EQ(list->Told, expected);
}

TEST(TComponentListTest, DropsEveryEntryOfAFreedComponent) {
  TOwned<TRecordingList> list = MakeOwned<TRecordingList>();
  TComponent* a = NewObject<TComponent>(nullptr);
  TComponent* b = NewObject<TComponent>(nullptr);
  list->Add(a);
  list->Add(b);
  list->Add(a);
  // Entries 0 and 2 both refer to a, so two extractions are told and b ends up at index 0. From
  // here on a is just an address to compare.
  FreeObject(a);
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Items(0), b);
  std::vector<TEntry> expected{{a, lnAdded}, {b, lnAdded}, {a, lnAdded}, {a, lnExtracted}, {a, lnExtracted}};
  EXPECT_EQ(list->Told, expected);
  FreeObject(b);
  EXPECT_EQ(list->Count(), 0);
}

// A component removed from the list is no longer watched, and one listed
// twice stays watched until its last entry goes.
TEST(TComponentListTest, WatchesAComponentWhileAnyEntryIsLeft) {
  TOwned<TRecordingList> list = MakeOwned<TRecordingList>();
  TComponent* a = NewObject<TComponent>(nullptr);
  list->Add(a);
  list->Add(a);
  list->Delete(0);
  // Forgets the additions and the deletion, so the one entry expected below comes from freeing a.
  list->Told.clear();
  FreeObject(a);
  EXPECT_EQ(list->Count(), 0);
  ASSERT_EQ(list->Told.size(), 1u);

  TComponent* c = NewObject<TComponent>(nullptr);
  list->Add(c);
  list->Remove(c);
  list->Told.clear();
  FreeObject(c);
  EXPECT_TRUE(list->Told.empty());
}

TEST(TComponentListTest, AComponentOutlivingTheListIsNotToldOfIt) {
  TComponent* a = NewObject<TComponent>(nullptr);
  // The temporary list is destroyed at the end of this statement, before a is freed.
  MakeOwned<TComponentList>()->Add(a);
  FreeObject(a);  // the list's watch went with it
  SUCCEED();
}

}  // namespace
