/*
 * Drives the runtime's containers and comparers through their calls and checks contents, order,
 * error texts, change notices and who frees what. Containers are mostly built with MakeOwned, so
 * the end of a scope destroys them, and several tests check what that destruction does. Ownership
 * is observed through two globals: gFreed collects the names of destroyed TTracked objects, and
 * gListenersAlive counts living interface objects. Tests that read gFreed use the CollectionsTest
 * fixture, which empties it first. Refused calls go through ListErrorOf, which turns the exception
 * into text, so tables of cases can compare messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/Format.h"

namespace {

// An object that records its own freeing, to see who frees what.
std::vector<String> gFreed;

// The destructor appends the name to gFreed, so that vector holds the names in order of
// destruction. This applies to an instance on the stack as well: it is recorded when its scope
// ends, not when a container lets go of it.
class TTracked : public TObject {
  QM_CLASS(TTracked, TObject)
 public:
  explicit TTracked(String name = String()) : FName(std::move(name)) {}
  ~TTracked() override { gFreed.push_back(FName); }
  String FName;
};
QM_CLASS_IMPL(TTracked)

class CollectionsTest : public ::testing::Test {
 protected:
  // gFreed lives as long as the process, and a tracked object on the stack is recorded after its
  // test's last check. Without the clearing, the next test would start with that name already in
  // the vector.
  void SetUp() override { gFreed.clear(); }
};

// Runs the call and gives back the message of the EListError it raises. A call that raises nothing
// yields "(no error)", which no expected message equals, so a missing exception shows up as a
// plain text mismatch. Exceptions of other types are not caught here and fail the test by
// themselves.
template <class Fn>
String ListErrorOf(Fn fn) {
  try {
    fn();
  } catch (const EListError& e) {
    return e.Message();
  }
  return u"(no error)";
}

using TNotes = std::vector<std::pair<int, TCollectionNotification>>;

}  // namespace

// ---------------------------------------------------------------------------
// TList<T>

TEST(GenericList, AddInsertDeleteMoveKeepOrder) {
  TOwned<TList<int>> list = MakeOwned<TList<int>>();
  list->AddRange({1, 2, 3});
  list->Insert(0, 0);
  // An index equal to Count is allowed for Insert and appends; one more is refused, as the next
  // test shows.
  list->Insert(4, 4);
  EXPECT_EQ(list->ToArray(), (std::vector<int>{0, 1, 2, 3, 4}));
  // The target is the item's final index, counted after it has been taken out: moving index 0 to 4
  // in {0, 1, 2, 3, 4} closes the gap first, and 0 ends up last.
  list->Move(0, 4);
  EXPECT_EQ(list->ToArray(), (std::vector<int>{1, 2, 3, 4, 0}));
  list->Move(4, 1);
  EXPECT_EQ(list->ToArray(), (std::vector<int>{1, 0, 2, 3, 4}));
  list->Exchange(0, 4);
  EXPECT_EQ(list->ToArray(), (std::vector<int>{4, 0, 2, 3, 1}));
  list->Delete(1);
  // The second argument is a count, not an end index. Delete(1) has left {4, 2, 3, 1}, so two
  // items from index 1 on, 2 and 3, go.
  list->DeleteRange(1, 2);
  EXPECT_EQ(list->ToArray(), (std::vector<int>{4, 1}));
  EXPECT_EQ(list->Remove(7), -1);
  // Remove takes a value and returns the index it had, or -1 if it was not there; here the value 1
  // stood at index 1.
  EXPECT_EQ(list->Remove(1), 1);
  list->Reverse();
  EXPECT_EQ(list->First(), 4);
  EXPECT_EQ(list->Last(), 4);
  EXPECT_TRUE(list->Contains(4));
  // Growing the count fills the new places with default values, hence the two zeros after 4.
  list->SetCount(3);
  EXPECT_EQ(list->ToArray(), (std::vector<int>{4, 0, 0}));
  int sum = 0;
  for (int v : *list) sum += v;
  EXPECT_EQ(sum, 4);
  list->SetCapacity(100);
  EXPECT_GE(list->Capacity(), 100);
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
}

// All cases run against one list of three items, so each refused call must leave it untouched for
// the next case; the comparison after the loop confirms that.
TEST(GenericList, BadIndexesRaiseListError) {
  TOwned<TList<int>> list = MakeOwned<TList<int>>();
  list->AddRange({10, 20, 30});
  // The number in the message is the value that was refused. For DeleteRange(2, 2) that is the end
  // of the range, 2 + 2 = 4, and for SetCapacity(2) it is a capacity smaller than the three items
  // already held.
  struct Case {
    const char* What;
    std::function<void()> Call;
    const char16_t* Message;
  } cases[] = {
      {"Items(3)", [&] { list->Items(3); }, u"List index out of bounds (3)"},
      {"Items(-1)", [&] { list->Items(-1); }, u"List index out of bounds (-1)"},
      {"Delete(3)", [&] { list->Delete(3); }, u"List index out of bounds (3)"},
      {"Insert(4)", [&] { list->Insert(4, 0); }, u"List index out of bounds (4)"},
      {"Move to 3", [&] { list->Move(0, 3); }, u"List index out of bounds (3)"},
      {"Exchange", [&] { list->Exchange(0, 5); }, u"List index out of bounds (5)"},
      {"SetItems", [&] { list->SetItems(-2, 1); }, u"List index out of bounds (-2)"},
      {"DeleteRange", [&] { list->DeleteRange(2, 2); }, u"List index out of bounds (4)"},
      // The end of the range is past what an Integer holds; the message still tells it.
      {"DeleteRange at the top", [&] { list->DeleteRange(MaxInt, 1); }, u"List index out of bounds (2147483648)"},
      {"SetCapacity", [&] { list->SetCapacity(2); }, u"List capacity out of bounds (2)"},
      {"SetCount", [&] { list->SetCount(-1); }, u"List count out of bounds (-1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ListErrorOf(c.Call), c.Message) << c.What;
  EXPECT_EQ(list->ToArray(), (std::vector<int>{10, 20, 30})) << "a refused call changed the list";
  TOwned<TList<int>> empty = MakeOwned<TList<int>>();
  EXPECT_EQ(ListErrorOf([&] { empty->First(); }), u"List index out of bounds (0)");
  // Last asks for index Count - 1, so on an empty list the message names -1, while First names 0.
  EXPECT_EQ(ListErrorOf([&] { empty->Last(); }), u"List index out of bounds (-1)");
}

TEST(GenericList, SortsStablyAndSearchesBinary) {
  struct TEntry {
    int Key;
    char Tag;
    // Equality looks at the tag as well, while the comparer below looks at the key alone. This
    // difference lets the test tell which of the two a search goes by.
    bool operator==(const TEntry& o) const { return Key == o.Key && Tag == o.Tag; }
  };
  TOwned<TList<TEntry>> list = MakeOwned<TList<TEntry>>();
  list->AddRange({TEntry{3, 'a'}, TEntry{1, 'b'}, TEntry{3, 'c'}, TEntry{2, 'd'}, TEntry{1, 'e'}});
  // Subtraction gives a correct order here because the keys are small; with keys far apart the
  // difference could overflow an int.
  TComparer<TEntry> byKey = [](const TEntry& a, const TEntry& b) { return a.Key - b.Key; };
  list->Sort(byKey);
  std::string tags;
  for (const TEntry& e : *list) tags += e.Tag;
  EXPECT_EQ(tags, "bedac");  // equal keys keep their order
  // Sorted, the keys are 1, 1, 2, 3, 3. A hit reports the first of equal items, so 3 gives index 3
  // and not 4. A miss reports where the key would be inserted: 0 for key 0 and 5, the count, for
  // key 4.
  struct Case {
    int Key;
    bool Found;
    int Index;
  } cases[] = {{0, false, 0}, {1, true, 0}, {2, true, 2}, {3, true, 3}, {4, false, 5}};
  for (const Case& c : cases) {
    // Starts at a value no case expects, so the check also proves that the search sets the index
    // when it finds nothing.
    int index = -1;
    EXPECT_EQ(list->BinarySearch(TEntry{c.Key, '?'}, index, byKey), c.Found) << c.Key;
    EXPECT_EQ(index, c.Index) << c.Key;
  }
  // Without a comparer of its own the list finds items by ==.
  EXPECT_EQ(list->IndexOf(TEntry{3, 'c'}), 4);
  // The key 3 is present but not with this tag, so == finds no match, although byKey would have.
  EXPECT_EQ(list->IndexOf(TEntry{3, 'x'}), -1);
}

// A comparer that is no order (here one answering at random) leaves every
// item in the list once and touches nothing outside it.
TEST(GenericList, SortingKeepsEveryItemWhateverTheComparerAnswers) {
  // The lengths run from 2 to 61 items, each met five times over the 300 seeds, so short lists and
  // longer ones are both sorted with a contradictory comparer.
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    std::vector<String> items;
    for (uint32_t i = 0; i < 2 + seed % 60; ++i) items.push_back(IntToStr(static_cast<Integer>(i)));
    TOwned<TList<String>> list = MakeOwned<TList<String>>();
    list->AddRange(items);
    // The random answers depend on the seed alone, so a failure, which prints its seed, can be
    // repeated exactly.
    uint32_t state = seed;
    list->Sort(TComparer<String>([&state](const String&, const String&) {
      // The arithmetic is unsigned so that it wraps instead of overflowing. The answer comes from
      // a single bit of the state, is never 0, and ignores both arguments.
      state = state * 1103515245u + 12345u;
      return (state >> 16) & 1 ? -1 : 1;
    }));
    std::vector<String> kept = list->ToArray();
    // The order after such a sort means nothing, so both sides are sorted before comparing. The
    // items are all different, so equality proves that none was lost or doubled.
    std::sort(kept.begin(), kept.end());
    std::sort(items.begin(), items.end());
    ASSERT_EQ(kept, items) << seed;
  }
  // With an order, lists long enough to be merged sort stably all the same.
  for (int count : {17, 100, 1000}) {
    std::vector<std::pair<int, int>> items;
    // The first number is the sort key and the second the original position. The keys repeat every
    // ten items (0, 7, 4, 1, ...), so even 17 items contain ties, and a tie out of order shows in
    // the second number.
    for (int i = 0; i < count; ++i) items.emplace_back((i * 37) % 10, i);
    TOwned<TList<std::pair<int, int>>> list = MakeOwned<TList<std::pair<int, int>>>();
    list->AddRange(items);
    list->Sort(TComparer<std::pair<int, int>>([](const auto& a, const auto& b) { return a.first - b.first; }));
    // The standard stable sort on the same key serves as the reference. The pairs are then
    // compared whole, so the order among equal keys counts too.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(list->ToArray(), items) << count;
  }
}

TEST(GenericList, AListWithAComparerFindsByIt) {
  // The comparer given at construction replaces == for IndexOf, which is why "VCL" is found at the
  // place of "Vcl" below.
  TOwned<TList<String>> list = MakeOwned<TList<String>>(TComparer<String>(TIStringComparer::Ordinal()));
  list->AddRange({u"System", u"Vcl", u"Classes"});
  EXPECT_EQ(list->IndexOf(u"VCL"), 1);
  list->Sort();
  EXPECT_EQ(list->ToArray(), (std::vector<String>{u"Classes", u"System", u"Vcl"}));
}

TEST(GenericList, NotifiesAfterEachChange) {
  TOwned<TList<int>> list = MakeOwned<TList<int>>();
  TNotes notes;
  std::vector<int> countsSeen;
  list->OnNotify = [&](TObject* sender, const int& item, TCollectionNotification action) {
    EXPECT_EQ(sender, list.get());
    notes.push_back({item, action});
    // Records the count as the handler sees it, which shows whether the list has already changed
    // when the notice arrives.
    countsSeen.push_back(list->Count());
  };
  using N = TCollectionNotification;
  list->Add(1);
  list->Add(2);
  list->Insert(0, 3);
  list->Delete(0);
  EXPECT_EQ(list->Extract(2), 2);
  EXPECT_EQ(list->Extract(9), 0);  // not there: a default value, no notice
  // Replacing an item gives two notices, the old value 1 as removed and then 5 as added. The count
  // is 1 in both, since the number of items does not change.
  list->SetItems(0, 5);
  list->Add(6);
  list->Clear();
  EXPECT_EQ(notes, (TNotes{{1, N::cnAdded}, {2, N::cnAdded}, {3, N::cnAdded}, {3, N::cnRemoved},
                           {2, N::cnExtracted}, {1, N::cnRemoved}, {5, N::cnAdded}, {6, N::cnAdded},
                           {5, N::cnRemoved}, {6, N::cnRemoved}}));
  // Each count is the one after the change: adding gives 1, 2, 3, then Delete 2 and Extract 1.
  // Clear empties the list before it sends any notice, so both of its notices see 0 and a handler
  // cannot expect the item to be still in the list.
  EXPECT_EQ(countsSeen, (std::vector<int>{1, 2, 3, 2, 1, 1, 1, 2, 0, 0}));
}

TEST(Containers, WhatIsLeftAtDestructionCountsAsRemoved) {
  using N = TCollectionNotification;
  // Must outlive the containers below, because their destruction at the end of each block still
  // calls the handler that writes here.
  TNotes notes;
  auto record = [&notes](TObject*, const int& item, TCollectionNotification action) {
    notes.push_back({item, action});
  };
  {
    TOwned<TList<int>> list = MakeOwned<TList<int>>();
    list->OnNotify = record;
    list->AddRange({1, 2});
  }
  {
    TOwned<TDictionary<int, int>> dict = MakeOwned<TDictionary<int, int>>();
    // Only the value handler is set, so the key 0 never appears among the notes.
    dict->OnValueNotify = record;
    dict->Add(0, 3);
  }
  {
    TOwned<TQueue<int>> queue = MakeOwned<TQueue<int>>();
    queue->OnNotify = record;
    queue->Enqueue(4);
  }
  {
    TOwned<TStack<int>> stack = MakeOwned<TStack<int>>();
    stack->OnNotify = record;
    stack->Push(5);
  }
  EXPECT_EQ(notes, (TNotes{{1, N::cnAdded}, {2, N::cnAdded}, {1, N::cnRemoved}, {2, N::cnRemoved},
                           {3, N::cnAdded}, {3, N::cnRemoved}, {4, N::cnAdded}, {4, N::cnRemoved},
                           {5, N::cnAdded}, {5, N::cnRemoved}}));
}

TEST(PointerList, PacksSortsAndExtracts) {
  int a = 3, b = 1, c = 2;
  TOwned<TList<>> list = MakeOwned<TList<>>();
  list->Add(&a);
  list->Add(nullptr);
  list->Add(&b);
  list->Add(nullptr);
  list->Add(&c);
  // The nulls have to go before sorting, because the comparison below follows every pointer it is
  // given.
  list->Pack();
  EXPECT_EQ(list->Count(), 3);
  // The function receives the stored pointers themselves, not the addresses of the list's slots,
  // so one cast leads straight to the int.
  TListSortCompare byValue = [](void* x, void* y) { return *static_cast<int*>(x) - *static_cast<int*>(y); };
  list->Sort(byValue);
  EXPECT_EQ(list->ToArray(), (std::vector<void*>{&b, &c, &a}));
  EXPECT_EQ(list->Extract(&c), &c);
  // A pointer that is no longer in the list comes back as null, the default value for a pointer.
  EXPECT_EQ(list->Extract(&c), nullptr);
  EXPECT_EQ(list->IndexOf(&a), 1);
}

// ---------------------------------------------------------------------------
// TObjectList<T>

TEST_F(CollectionsTest, OwningObjectListFreesWhatLeavesIt) {
  {
    TOwned<TObjectList<TTracked>> list = MakeOwned<TObjectList<TTracked>>();
    EXPECT_TRUE(list->OwnsObjects());
    for (const char16_t* n : {u"a", u"b", u"c", u"d", u"e", u"f"}) list->Add(NewObject<TTracked>(n));
    list->Delete(0);
    EXPECT_EQ(gFreed, std::vector<String>{u"a"});
    TTracked* b = list->First();
    // Removing frees the object, so b points at nothing from here on; the check that follows reads
    // the name from gFreed instead of through the pointer.
    list->Remove(b);
    EXPECT_EQ(gFreed.back(), u"b");
    TTracked* c = list->Extract(list->First());
    EXPECT_EQ(gFreed.size(), 2u) << "Extract must not free";
    // Extract passes ownership to the caller, so the test has to free the object itself. This is
    // also what puts "c" into gFreed.
    FreeObject(c);
    list->SetItems(0, NewObject<TTracked>(u"d2"));  // replacing frees the old one
    EXPECT_EQ(gFreed.back(), u"d");
    // Putting back the object that is there keeps it (the sanitizer sees any use after a free).
    list->SetItems(0, list->First());
    EXPECT_EQ(gFreed.back(), u"d");
    EXPECT_EQ(list->First()->FName, u"d2");
    list->DeleteRange(0, 1);
    EXPECT_EQ(gFreed.back(), u"d2");
    list->Clear();
    EXPECT_EQ(gFreed.back(), u"f");
    // Stays in the list on purpose: it is freed when the list is destroyed and so becomes the last
    // name in the final comparison.
    list->Add(NewObject<TTracked>(u"g"));
  }
  EXPECT_EQ(gFreed, (std::vector<String>{u"a", u"b", u"c", u"d", u"d2", u"e", u"f", u"g"}));
}

TEST_F(CollectionsTest, NonOwningObjectListFreesNothing) {
  // Lives on the stack, so a list that freed it would destroy an object it must not. The same
  // pointer is added twice to show that a repeated item is harmless when nothing is owned.
  TTracked a(u"a");
  {
    TOwned<TObjectList<>> list = MakeOwned<TObjectList<>>(false);
    list->Add(&a);
    list->Add(&a);
    list->Delete(0);
    list->Clear();
    list->Add(&a);
  }
  // Checked while `a` is still alive; its own destructor adds a name only when the test ends.
  EXPECT_TRUE(gFreed.empty());
  // Made from its class reference it owns, as a new list does.
  TObject* made = CreateInstance(TObjectList<TTracked>::StaticClass());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(static_cast<TObjectList<TTracked>*>(made)->OwnsObjects());
  FreeObject(made);
}

// ---------------------------------------------------------------------------
// TDictionary<K, V>

TEST(Dictionary, AddLookUpAndRemove) {
  TOwned<TDictionary<String, int>> dict = MakeOwned<TDictionary<String, int>>();
  dict->Add(u"one", 1);
  dict->Add(u"two", 2);
  dict->AddOrSetValue(u"three", 3);
  // The key exists, so its value is replaced and the count stays at 3.
  dict->AddOrSetValue(u"two", 22);
  EXPECT_EQ(dict->Count(), 3);
  EXPECT_EQ(dict->Items(u"two"), 22);
  EXPECT_EQ((*dict)[u"one"], 1);
  int v = -1;
  EXPECT_TRUE(dict->TryGetValue(u"three", v));
  EXPECT_EQ(v, 3);
  // A failed look-up overwrites the variable with the default value: it held 3 and now holds 0.
  // Callers cannot keep a fallback in it.
  EXPECT_FALSE(dict->TryGetValue(u"four", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(dict->ContainsKey(u"one"));
  EXPECT_FALSE(dict->ContainsKey(u"ONE"));
  EXPECT_TRUE(dict->ContainsValue(22));
  EXPECT_FALSE(dict->ContainsValue(2));
  dict->Remove(u"one");
  // Removing a key that is not there is silently accepted, unlike reading or setting one, which
  // raises.
  dict->Remove(u"missing");
  EXPECT_EQ(dict->Count(), 2);
  TPair<String, int> pair = dict->ExtractPair(u"three");
  EXPECT_EQ(pair.Key, u"three");
  EXPECT_EQ(pair.Value, 3);
  EXPECT_EQ(dict->Count(), 1);
  dict->SetItems(u"two", 2);
  EXPECT_EQ(dict->Items(u"two"), 2);
  dict->Clear();
  EXPECT_EQ(dict->Count(), 0);
}

TEST(Dictionary, DuplicateAndMissingKeysRaise) {
  TOwned<TDictionary<String, int>> dict = MakeOwned<TDictionary<String, int>>();
  dict->Add(u"k", 1);
  struct Case {
    const char* What;
    std::function<void()> Call;
    const char16_t* Message;
  } cases[] = {
      {"Add of a present key", [&] { dict->Add(u"k", 2); }, u"Duplicates not allowed"},
      {"Items of a missing key", [&] { dict->Items(u"x"); }, u"Item not found"},
      {"operator[] of a missing key", [&] { (*dict)[u"x"]; }, u"Item not found"},
      {"SetItems of a missing key", [&] { dict->SetItems(u"x", 1); }, u"Item not found"},
  };
  for (const Case& c : cases) EXPECT_EQ(ListErrorOf(c.Call), c.Message) << c.What;
  EXPECT_EQ(dict->Count(), 1);
  EXPECT_EQ(dict->Items(u"k"), 1) << "a refused Add changed the value";
  // Unlike std::map, operator[] does not create an entry for a missing key; neither it nor
  // SetItems has left "x" behind.
  EXPECT_FALSE(dict->ContainsKey(u"x"));
}

TEST(Dictionary, FindGivesTheValueInPlaceWhileOthersAreAddedAndAddTakesAPairOver) {
  TOwned<TDictionary<String, String>> dict = MakeOwned<TDictionary<String, String>>();
  String key = u"k", value(200, u'v');
  dict->Add(std::move(key), std::move(value));
  // Find returns the address of the stored value, or null for a missing key, so it needs no copy
  // and raises nothing.
  const String* found = dict->Find(u"k");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(*found, String(200, u'v'));
  EXPECT_EQ(dict->Find(u"missing"), nullptr);
  // The table grows many times over; the value found stays where it was.
  for (int i = 0; i < 5000; ++i) dict->Add(u"n" + IntToStr(i), u"x");
  // Compares addresses, not texts: adding 5000 other entries must not move a stored value, or a
  // pointer obtained earlier would dangle.
  EXPECT_EQ(dict->Find(u"k"), found);
  EXPECT_EQ(ListErrorOf([&] { dict->Add(String(u"k"), String(u"again")); }), u"Duplicates not allowed");
  EXPECT_EQ(*dict->Find(u"k"), String(200, u'v'));
}

TEST(Dictionary, EnumeratesPairsKeysAndValues) {
  TOwned<TDictionary<int, String>> dict = MakeOwned<TDictionary<int, String>>();
  // The value for key i is i letters long, so each pair can be checked by itself and both sums
  // come to 1 + 2 + 3 + 4 + 5 = 15.
  for (int i = 1; i <= 5; ++i) dict->Add(i, ToString(std::string(static_cast<size_t>(i), 'x')));
  int keySum = 0;
  size_t lengths = 0;
  for (const auto& pair : *dict) {
    keySum += pair.Key;
    lengths += pair.Value.size();
    EXPECT_EQ(pair.Value.size(), static_cast<size_t>(pair.Key));
  }
  EXPECT_EQ(keySum, 15);
  EXPECT_EQ(lengths, 15u);
  // The pair is taken by value, yet its Value refers to the stored one, so the change reaches the
  // dictionary, as the next check shows.
  for (auto pair : *dict) pair.Value += u"!";  // values change in place
  EXPECT_EQ(dict->Items(2), u"xx!");
  std::vector<int> keys = dict->Keys().ToArray();
  // The test does not rely on the order in which a dictionary enumerates, so the keys are sorted
  // before comparing.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(dict->Values().Count(), 5);
  size_t valueChars = 0;
  for (const String& v : dict->Values()) valueChars += v.size();
  // The 15 letters from before plus one exclamation mark for each of the five values.
  EXPECT_EQ(valueChars, 20u);
  EXPECT_EQ(dict->ToArray().size(), 5u);
  // A dictionary seen through a const reference enumerates the same way.
  const TDictionary<int, String>& view = *dict;
  int constKeys = 0;
  for (const auto& pair : view) constKeys += pair.Key;
  for (int k : view.Keys()) constKeys += k;
  // The keys add up to 15 in each loop, once through the pairs and once through Keys.
  EXPECT_EQ(constKeys, 30);
  EXPECT_EQ(view.Values().ToArray().size(), 5u);
}

TEST(Dictionary, CaseInsensitiveKeysThroughTheComparer) {
  struct Case {
    const char* What;
    TEqualityComparer<String> Comparer;
    bool FindsOtherCase;
  } cases[] = {
      {"default", TEqualityComparer<String>::Default(), false},
      {"ordinal", TStringComparer::Ordinal(), false},
      {"ignore case", TIStringComparer::Ordinal(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TOwned<TDictionary<String, int>> dict = MakeOwned<TDictionary<String, int>>(c.Comparer);
    dict->Add(u"Vcl.Forms", 1);
    dict->Add(u"Stra\u00DFe", 2);
    dict->Add(u"\u00C9cole", 3);
    EXPECT_EQ(dict->ContainsKey(u"vcl.forms"), c.FindsOtherCase);
    EXPECT_EQ(dict->ContainsKey(u"\u00E9COLE"), c.FindsOtherCase);  // beyond ASCII too
    EXPECT_TRUE(dict->ContainsKey(u"Vcl.Forms"));
    if (c.FindsOtherCase) {
      EXPECT_EQ(ListErrorOf([&] { dict->Add(u"VCL.FORMS", 9); }), u"Duplicates not allowed");
      // Under this comparer the key is the "Vcl.Forms" already present, so its value changes from
      // 1 to 5 and no fourth entry appears.
      dict->AddOrSetValue(u"VCL.forms", 5);
      EXPECT_EQ(dict->Count(), 3);
      EXPECT_EQ(dict->Items(u"vcl.FORMS"), 5);
    }
  }
}

TEST(Dictionary, NotifiesKeysAndValues) {
  TOwned<TDictionary<int, int>> dict = MakeOwned<TDictionary<int, int>>();
  TNotes keys, values;
  dict->OnKeyNotify = [&](TObject*, const int& k, TCollectionNotification a) { keys.push_back({k, a}); };
  dict->OnValueNotify = [&](TObject*, const int& v, TCollectionNotification a) { values.push_back({v, a}); };
  using N = TCollectionNotification;
  dict->Add(1, 10);
  // The key stays, so the key handler hears nothing, while the value handler gets 10 as removed
  // and then 11 as added.
  dict->AddOrSetValue(1, 11);
  dict->Remove(1);
  dict->Add(2, 20);
  dict->ExtractPair(2);
  dict->Add(3, 30);
  dict->Clear();
  EXPECT_EQ(keys, (TNotes{{1, N::cnAdded}, {1, N::cnRemoved}, {2, N::cnAdded}, {2, N::cnExtracted},
                          {3, N::cnAdded}, {3, N::cnRemoved}}));
  EXPECT_EQ(values, (TNotes{{10, N::cnAdded}, {10, N::cnRemoved}, {11, N::cnAdded}, {11, N::cnRemoved},
                            {20, N::cnAdded}, {20, N::cnExtracted}, {30, N::cnAdded}, {30, N::cnRemoved}}));
}

// ---------------------------------------------------------------------------
// TObjectDictionary<K, V>

TEST_F(CollectionsTest, ObjectDictionaryFreesOwnedValues) {
  {
    auto dict = MakeOwned<TObjectDictionary<String, TTracked*>>(TDictionaryOwnerships{doOwnsValues});
    dict->Add(u"a", NewObject<TTracked>(u"a"));
    dict->Add(u"b", NewObject<TTracked>(u"b"));
    dict->Add(u"c", NewObject<TTracked>(u"c"));
    dict->Add(u"d", NewObject<TTracked>(u"d"));
    dict->Remove(u"a");
    EXPECT_EQ(gFreed, std::vector<String>{u"a"});
    // The key and the object's name differ from here on: under "b" sits the object named "b2".
    dict->AddOrSetValue(u"b", NewObject<TTracked>(u"b2"));  // the replaced value goes
    EXPECT_EQ(gFreed.back(), u"b");
    TTracked* b2 = dict->Items(u"b");
    // Freeing the old value before storing the new one would destroy the very object being stored,
    // so the dictionary has to notice that they are the same.
    dict->AddOrSetValue(u"b", b2);  // the same object again: kept
    EXPECT_EQ(gFreed.size(), 2u);
    EXPECT_EQ(dict->Items(u"b")->FName, u"b2");
    TPair<String, TTracked*> c = dict->ExtractPair(u"c");
    EXPECT_EQ(gFreed.size(), 2u) << "an extracted value must not be freed";
    FreeObject(c.Value);
    dict->Clear();
    // Two were freed before; the extracted "c" makes three, and Clear adds "b2" and "d".
    EXPECT_EQ(gFreed.size(), 5u);
    dict->Add(u"e", NewObject<TTracked>(u"e"));
  }
  std::vector<String> freed = gFreed;
  // Clear goes through the entries in an order the test does not fix, so the names are sorted
  // before comparing.
  std::sort(freed.begin(), freed.end());
  EXPECT_EQ(freed, (std::vector<String>{u"a", u"b", u"b2", u"c", u"d", u"e"}));
}

TEST_F(CollectionsTest, ObjectDictionaryOwnsKeysValuesOrBoth) {
  struct Case {
    const char* What;
    TDictionaryOwnerships Ownerships;
    std::vector<String> Freed;
  } cases[] = {
      {"nothing", {}, {}},
      {"keys", {doOwnsKeys}, {u"k"}},
      {"values", {doOwnsValues}, {u"v"}},
      {"both", {doOwnsKeys, doOwnsValues}, {u"k", u"v"}},
  };
  for (const Case& c : cases) {
    // Needed for each case, since the objects freed by hand at the end of the previous one have
    // been recorded too.
    gFreed.clear();
    TTracked* key = NewObject<TTracked>(u"k");
    TTracked* value = NewObject<TTracked>(u"v");
    auto dict = MakeOwned<TObjectDictionary<TTracked*, TTracked*>>(c.Ownerships);
    dict->Add(key, value);
    dict->Remove(key);
    // Copied before the test frees what is left over, so the comparison covers only what the
    // dictionary freed.
    std::vector<String> freed = gFreed;
    std::sort(freed.begin(), freed.end());
    EXPECT_EQ(freed, c.Freed) << c.What;
    // Whatever the dictionary did not own still belongs to the test; freeing an owned object here
    // would free it twice.
    if (!c.Ownerships.Contains(doOwnsKeys)) FreeObject(key);
    if (!c.Ownerships.Contains(doOwnsValues)) FreeObject(value);
  }
  // An int key cannot be freed as an object, so asking to own such keys is refused by the
  // constructor, before anything is added.
  EXPECT_THROW((TObjectDictionary<int, TTracked*>(TDictionaryOwnerships{doOwnsKeys})), EInvalidCast);
}

// ---------------------------------------------------------------------------
// TQueue<T>, TStack<T>

TEST(QueueAndStack, KeepTheirOrderAndRefuseWhenEmpty) {
  TOwned<TQueue<int>> queue = MakeOwned<TQueue<int>>();
  TOwned<TStack<int>> stack = MakeOwned<TStack<int>>();
  for (int i = 1; i <= 100; ++i) {
    queue->Enqueue(i);
    stack->Push(i);
  }
  EXPECT_EQ(queue->Peek(), 1);
  EXPECT_EQ(stack->Peek(), 100);
  // Both give up 60 of their 100 items from opposite ends: the queue yields 1 to 60, the stack 100
  // down to 41. That leaves 61 to 100 in the queue, which 101 then joins, and 40 items in the
  // stack.
  for (int i = 1; i <= 60; ++i) {
    EXPECT_EQ(queue->Dequeue(), i);
    EXPECT_EQ(stack->Pop(), 101 - i);
  }
  queue->Enqueue(101);
  EXPECT_EQ(queue->Count(), 41);
  EXPECT_EQ(queue->ToArray().front(), 61);
  EXPECT_EQ(queue->ToArray().back(), 101);
  EXPECT_EQ(stack->Count(), 40);
  queue->Clear();
  stack->Clear();
  struct Case {
    const char* What;
    std::function<void()> Call;
  } cases[] = {
      {"Dequeue", [&] { queue->Dequeue(); }},
      {"queue Peek", [&] { queue->Peek(); }},
      {"queue Extract", [&] { queue->Extract(); }},
      {"Pop", [&] { stack->Pop(); }},
      {"stack Peek", [&] { stack->Peek(); }},
  };
  for (const Case& c : cases) EXPECT_EQ(ListErrorOf(c.Call), u"Unbalanced stack or queue operation") << c.What;
}

// ---------------------------------------------------------------------------
// Locked lists

TEST(ThreadList, HonoursDuplicatesAndLocksAcrossThreads) {
  struct Case {
    TDuplicates Duplicates;
    int CountAfter;
    bool Raises;
  } cases[] = {{dupIgnore, 1, false}, {dupAccept, 2, false}, {dupError, 1, true}};
  int x = 0;
  for (const Case& c : cases) {
    TOwned<TThreadList<>> list = MakeOwned<TThreadList<>>();
    // Set before the first Add, because the second Add of the same pointer is where the setting
    // decides: ignored, stored again, or refused with an exception that leaves the count at 1.
    list->SetDuplicates(c.Duplicates);
    list->Add(&x);
    if (c.Raises) EXPECT_THROW(list->Add(&x), EListError);
    else list->Add(&x);
    EXPECT_EQ(list->LockList()->Count(), c.CountAfter);
    // Each LockList needs its own UnlockList; the lock stays held after the check above until this
    // call.
    list->UnlockList();
  }

  TOwned<TThreadList<int>> shared = MakeOwned<TThreadList<int>>();
  // The threads add -1 many times over, and each one has to be stored.
  shared->SetDuplicates(dupAccept);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&shared, t] {
      for (int i = 0; i < 500; ++i) {
        shared->Add(t * 1000 + i);
        // Reentrant: a locked section may call the list's own locking calls.
        TList<int>* list = shared->LockList();
        if (list->Count() % 7 == 0) shared->Add(-1);
        shared->UnlockList();
      }
    });
  for (auto& th : threads) th.join();
  TList<int>* list = shared->LockList();
  // How many -1 entries there are depends on how the threads interleave, so only the others are
  // counted. Those are distinct, 4 threads times 500, so a total below 2000 would mean a lost Add.
  int real = 0;
  for (int v : *list) real += v >= 0;
  EXPECT_EQ(real, 2000);
  shared->UnlockList();
  // Takes out every -1 and not just the first, so exactly the 2000 other values remain.
  shared->RemoveItem(-1);
  EXPECT_EQ(shared->LockList()->Count(), 2000);
  shared->UnlockList();
}

namespace {
int gListenersAlive = 0;
struct IListener : virtual IInterface {
  QM_IID(IListener, "{7A9D3B61-0C2E-4F58-9B1A-6E3D2C1B0A99}")
  virtual int Id() = 0;
};
// Construction and destruction move gListenersAlive up and down, so the counter shows when the
// last reference to a listener has gone.
class TListenerObj : public TInterfacedObject, public virtual IListener {
  QM_CLASS(TListenerObj, TInterfacedObject)
  QM_INTERFACES(IListener)
 public:
  explicit TListenerObj(int id) : FId(id) { ++gListenersAlive; }
  ~TListenerObj() override { --gListenersAlive; }
  int Id() override { return FId; }
  int FId;
};
QM_CLASS_IMPL(TListenerObj)
}  // namespace

TEST(InterfaceList, HoldsCountedReferences) {
  gListenersAlive = 0;
  {
    TOwned<TInterfaceList> list = MakeOwned<TInterfaceList>();
    Ref<IListener> first = NewObject<TListenerObj>(1);
    list->Add(first);
    // The list holds the sole lasting reference to this object, while the first listener is also
    // held by the local variable.
    list->Add(NewObject<TListenerObj>(2));
    list->Insert(0, NewObject<TListenerObj>(0));
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(gListenersAlive, 3);
    EXPECT_EQ(list->IndexOf(first), 1);
    Ref<IListener> l;
    ASSERT_TRUE(Supports(list->Items(2), l));
    EXPECT_EQ(l->Id(), 2);
    // Supports has put a counted reference into l. It has to be released before Delete, or the
    // object would survive and the count stay at 3.
    l = nullptr;
    list->Delete(2);
    EXPECT_EQ(gListenersAlive, 2);  // the list's reference was the last
    EXPECT_EQ(list->Remove(first), 1);
    EXPECT_EQ(gListenersAlive, 2);  // still held by `first`
    EXPECT_EQ(list->Remove(first), -1);
    // With the list's reference already gone, this was the last one, so the object dies here and
    // only the listener with id 0 remains.
    first = nullptr;
    EXPECT_EQ(gListenersAlive, 1);
    EXPECT_EQ(ListErrorOf([&] { list->Items(5); }), u"List index out of bounds (5)");
    list->Add(NewObject<TListenerObj>(9));
    list->Exchange(0, 1);
    ASSERT_TRUE(Supports(list->First(), l));
    EXPECT_EQ(l->Id(), 9);
    l = nullptr;
    EXPECT_EQ(list->ToArray().size(), 2u);
  }
  EXPECT_EQ(gListenersAlive, 0) << "the list released its references when freed";
}

// ---------------------------------------------------------------------------
// Comparers

TEST(Comparers, OrderAndEqualityOfStrings) {
  struct Case {
    const char16_t* A;
    const char16_t* B;
    int Ordinal;  // sign
    int IgnoreCase;
  } cases[] = {
      {u"abc", u"abc", 0, 0},   {u"abc", u"ABC", 1, 0},   {u"a", u"b", -1, -1},
      {u"ab", u"abc", -1, -1},  {u"B", u"a", -1, 1},      {u"\u00E9", u"\u00C9", 1, 0},
      {u"", u"", 0, 0},         {u"Z", u"", 1, 1},
  };
  // Reduces a result to -1, 0 or 1, as the table fixes just the sign of a comparison and not its
  // size.
  auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  TStringComparer ordinal = TStringComparer::Ordinal();
  TStringComparer ignore = TIStringComparer::Ordinal();
  // One string comparer converts both to an ordering and to an equality, and each has to agree
  // with the comparer it came from.
  TComparer<String> asComparer = ignore;
  TEqualityComparer<String> asEquality = ignore;
  for (const Case& c : cases) {
    EXPECT_EQ(sign(ordinal.Compare(c.A, c.B)), c.Ordinal) << UTF8Encode(c.A) << " " << UTF8Encode(c.B);
    EXPECT_EQ(sign(ignore.Compare(c.A, c.B)), c.IgnoreCase) << UTF8Encode(c.A) << " " << UTF8Encode(c.B);
    EXPECT_EQ(sign(asComparer.Compare(c.A, c.B)), c.IgnoreCase);
    EXPECT_EQ(asEquality.Equals(c.A, c.B), c.IgnoreCase == 0);
    if (c.IgnoreCase == 0) {
      // Strings that count as equal must have equal hash codes, or a dictionary could look in the
      // wrong place and miss a key it holds.
      EXPECT_EQ(asEquality.GetHashCode(c.A), asEquality.GetHashCode(c.B));
    }
  }
  EXPECT_EQ(TComparer<int>::Default().Compare(1, 2), -1);
  // The arguments are swapped in the subtraction, so 1 against 2 gives 2 - 1 = 1, the reverse of
  // the default order.
  EXPECT_EQ(TComparer<int>::Construct([](const int& a, const int& b) { return b - a; }).Compare(1, 2), 1);
  EXPECT_TRUE(TEqualityComparer<int>::Default().Equals(3, 3));
}
