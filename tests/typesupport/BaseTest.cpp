/*
 * Exercises two parts of the typesupport base: a dictionary that maps pointers to pointers and
 * grows by doubling, and the functions that build an object from class information. Each
 * dictionary test starts with an instance of its own and watches it through lookups, Count and
 * Capacity. The creation tests use three small classes registered with the QM_CLASS macros and
 * check the class made, the hook run and the messages of refused calls.
 */
#include <gtest/gtest.h>

#include <map>

#include "typesupport/Base.h"
#include "typesupport/Exceptions.h"

namespace typesupport {
namespace {

// Makes a pointer out of a plain number; the tests compare such pointers and never read through
// them.
Pointer P(uintptr_t v) { return reinterpret_cast<Pointer>(v); }

TEST(CorePointerDictionaryTest, KeysOfOneBucketAreToldApart) {
  TCorePointerDictionary d;
  // Both hash to 0: the top bit is dropped and the increment wraps.
  d.Add(P(0x7FFFFFFF), P(1));
  d.Add(P(0xFFFFFFFF), P(2));
  d.Add(nullptr, P(3));  // nil is a key like any other
  EXPECT_EQ(d.GetItem(P(0x7FFFFFFF)), P(1));
  EXPECT_EQ(d.GetItem(P(0xFFFFFFFF)), P(2));
  EXPECT_EQ(d.GetItem(nullptr), P(3));
  // Taking one key out of a shared bucket must leave the rest reachable, so the second key is
  // looked up again afterwards.
  d.Remove(P(0x7FFFFFFF));
  EXPECT_FALSE(d.ContainsKey(P(0x7FFFFFFF)));
  EXPECT_EQ(d.GetItem(P(0xFFFFFFFF)), P(2));
  d.Remove(nullptr);
  EXPECT_FALSE(d.ContainsKey(nullptr));
}

TEST(CorePointerDictionaryTest, FreedSlotsAreReusedFirst) {
  TCorePointerDictionary d;
  d.Add(P(0x10), P(1));
  d.Add(P(0x20), P(2));
  d.Remove(P(0x10));
  // Count tells the slots handed out, not the pairs stored: after two insertions and one removal
  // it is still 2, and the next key fills the freed slot instead of taking a third.
  EXPECT_EQ(d.Count(), 2u);
  d.Add(P(0x30), P(3));
  EXPECT_EQ(d.Count(), 2u);
  EXPECT_EQ(d.GetItem(P(0x30)), P(3));
  EXPECT_EQ(d.GetItem(P(0x20)), P(2));
  d.Remove(P(0x999));  // absent: nothing happens
  EXPECT_EQ(d.Count(), 2u);
}

TEST(CorePointerDictionaryTest, GrowsByDoublingAndKeepsEveryKey) {
  TCorePointerDictionary d;
  EXPECT_EQ(d.Capacity(), 32u);
  for (uintptr_t k = 1; k <= 32; ++k) d.Add(P(k * 4), P(k));
  EXPECT_EQ(d.Capacity(), 32u);
  d.Add(P(33 * 4), P(33));
  EXPECT_EQ(d.Capacity(), 64u);
  for (uintptr_t k = 1; k <= 33; ++k) EXPECT_EQ(d.GetItem(P(k * 4)), P(k)) << k;
}

TEST(CorePointerDictionaryTest, ZeroCapacityGrowsOnFirstInsertion) {
  TCorePointerDictionary d(0);
  EXPECT_FALSE(d.ContainsKey(P(5)));
  d.Remove(P(5));
  d.Add(P(5), P(1));
  // Doubling 0 would stay at 0, so the first insertion makes one slot; the second and third keys
  // then lead to 2 and 4.
  EXPECT_EQ(d.Capacity(), 1u);
  d.Add(P(6), P(2));
  d.Add(P(7), P(3));
  EXPECT_EQ(d.Capacity(), 4u);
  EXPECT_EQ(d.GetItem(P(5)), P(1));
  EXPECT_EQ(d.GetItem(P(7)), P(3));
}

TEST(CorePointerDictionaryTest, RefusedCallsNameTheKeyAndChangeNothing) {
  TCorePointerDictionary d;
  d.Add(P(1), P(10));
  try {
    d.Add(P(1), P(20));
    FAIL();
  } catch (const EDuplicateKeyException& e) {
    // This message carries the parameter's name, while the one from GetItem below carries the key
    // itself as eight hexadecimal digits.
    EXPECT_EQ(e.Message(), u"The key given by the \"AKey\" argument was already registered in the collection!");
  }
  EXPECT_EQ(d.GetItem(P(1)), P(10));
  EXPECT_EQ(d.Count(), 1u);
  try {
    d.GetItem(P(0xA1B2C3));
    FAIL();
  } catch (const EKeyNotFoundException& e) {
    EXPECT_EQ(e.Message(), u"The key given by the \"00A1B2C3\" argument was not found in the collection!");
  }
  Pointer v = P(7);
  EXPECT_FALSE(d.TryGetValue(P(2), v));
  // A failed lookup overwrites the variable with nil, so a caller cannot keep a default such as
  // the 7 in it.
  EXPECT_EQ(v, nullptr);
  d.SetItem(P(1), P(30));  // present: replaced
  d.SetItem(P(2), P(40));  // absent: inserted
  EXPECT_EQ(d.GetItem(P(1)), P(30));
  EXPECT_EQ(d.GetItem(P(2)), P(40));
}

TEST(CorePointerDictionaryTest, ClearStartsAgainFromSlotZero) {
  TCorePointerDictionary d;
  for (uintptr_t k = 1; k <= 40; ++k) d.Add(P(k), P(k));
  d.Clear();
  EXPECT_EQ(d.Count(), 0u);
  // Forty keys had doubled the capacity once; clearing drops the pairs but keeps the room.
  EXPECT_EQ(d.Capacity(), 64u);
  EXPECT_FALSE(d.ContainsKey(P(1)));
  d.Add(P(99), P(1));
  EXPECT_EQ(d.Count(), 1u);  // took slot 0
  d.Remove(P(99));
  d.Add(P(98), P(2));
  EXPECT_EQ(d.Count(), 1u);
}

TEST(CorePointerDictionaryTest, ClearWithProceduresVisitsEachStoredPairOnce) {
  TCorePointerDictionary d;
  for (uintptr_t k = 1; k <= 40; ++k) d.Add(P(k), P(k + 1000));
  for (uintptr_t k = 1; k <= 40; k += 3) d.Remove(P(k));
  std::map<uintptr_t, int> keys, values;
  d.Clear([&](Pointer k) { ++keys[reinterpret_cast<uintptr_t>(k)]; },
          [&](Pointer v) { ++values[reinterpret_cast<uintptr_t>(v)]; });
  // Keys 1, 4, ... 40 are 14 in number and were removed, which leaves 40 - 14 = 26; the freed
  // slots must be passed over.
  EXPECT_EQ(keys.size(), 26u);
  EXPECT_EQ(values.size(), 26u);
  for (auto [k, n] : keys) {
    EXPECT_EQ(n, 1);
    EXPECT_NE(k % 3, 1u);
    EXPECT_EQ(values[k + 1000], 1);
  }
  EXPECT_EQ(d.Count(), 0u);
  d.Clear(nullptr, nullptr);  // empty procedures are skipped
}

}  // namespace
}  // namespace typesupport

namespace typesupport {
namespace {

class TMadeByDefault : public TObject {
  QM_CLASS(TMadeByDefault, TObject)
 public:
  // Leaves a mark by which the test sees that creation through class information also ran this
  // hook.
  void AfterConstruction() override { Constructed = true; }
  bool Constructed = false;
};
QM_CLASS_IMPL(TMadeByDefault)
class TMadeDerived : public TMadeByDefault {
  QM_CLASS(TMadeDerived, TMadeByDefault)
};
QM_CLASS_IMPL(TMadeDerived)
class TNeedsArgument : public TObject {
  QM_CLASS(TNeedsArgument, TObject)
 public:
  // With this as the declared constructor there is no parameterless one, which makes the creation
  // below raise.
  explicit TNeedsArgument(int) {}
};
QM_CLASS_IMPL(TNeedsArgument)

TEST(CreateObjectTest, MakesAnInstanceOfTheClassItself) {
  TOwned<TObject> obj(CreateObjectFromClassInfo(::TypeInfo<TMadeDerived>()));
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->ClassType(), TMadeDerived::StaticClass());
  EXPECT_TRUE(static_cast<TMadeDerived*>(obj.get())->Constructed);
  try {
    CreateObjectFromClassInfo(::TypeInfo<TNeedsArgument>());
    FAIL();
  } catch (const EDefaultConstructorNotAllowed& e) {
    EXPECT_EQ(e.Message(), u"Default parameterless constructor not allowed!");
  }
}

TEST(CreateObjectTest, NilArgumentsAreNamed) {
  try {
    CreateObjectFromClassInfo(nullptr);
    FAIL();
  } catch (const ENilArgumentException& e) {
    EXPECT_EQ(e.Message(), u"Argument \"AClassInfo\" is nil. Expected a normal non-disposed object!");
  }
  try {
    CreateObjectFromRttiType(nullptr);
    FAIL();
  } catch (const ENilArgumentException& e) {
    EXPECT_EQ(e.Message(), u"Argument \"ARttiObject\" is nil. Expected a normal non-disposed object!");
  }
}

}  // namespace
}  // namespace typesupport
