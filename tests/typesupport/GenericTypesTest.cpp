/*
 * Exercises the type objects that TType hands out: the cached default and standard objects,
 * registration of a replacement class, family restrictions, serialization entry points, comparer
 * views and wrappers, and use from several threads. Small probe classes stand in as the types'
 * implementations, and a recording context turns serialization calls into text that can be
 * compared. The cached objects and the registration state are shared by the tests, so a test that
 * registers a class has to unregister it before it ends. SmallInt and Word are kept for the
 * threaded tests, apart from the Integer object used elsewhere.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "RecordingContext.h"
#include "TypeClasses.h"
#include "typesupport/Types.h"

namespace typesupport {
namespace {

using testing::TProbeType;
using testing::TRecordingContext;
using Calls = std::vector<std::string>;

using TSignedProbe = TProbeType<Integer, tfSignedInteger>;

// An Integer type object that serializes, for the entry points' tests.
class TIntegerProbe : public TSignedProbe {
  QM_CLASS(TIntegerProbe, TSignedProbe)
 protected:
  // Uses the context without a null check. The typed Serialize refuses a null context before
  // getting here, but SerializeUntyped does not, so that entry must be given a real context with
  // this class.
  void DoSerialize(const TValueInfo& AInfo, const Integer& AValue, ISerializationContext* AContext) const override {
    AContext->AddValue(AInfo, AValue);
  }
  // The value travels back through the reference: the context writes the next prepared answer
  // straight into the caller's variable.
  void DoDeserialize(const TValueInfo& AInfo, Integer& AValue, IDeserializationContext* AContext) const override {
    AContext->GetValue(AInfo, AValue);
  }
};
QM_CLASS_IMPL(TIntegerProbe)
// The class a program would register for Integer.
class TCustomIntegerType : public TIntegerProbe {
  // Adds no behaviour. It exists to have a class of its own, so that ClassOf can tell a registered
  // object from the one used before, while serialization is inherited.
  QM_CLASS(TCustomIntegerType, TIntegerProbe)
};
QM_CLASS_IMPL(TCustomIntegerType)
// An Integer type object without serialization of its own.
class TPlainIntegerType : public TSignedProbe {
  // Leaves out both overrides, so the inherited behaviour answers, which is to raise an error with
  // the label and the type name.
  QM_CLASS(TPlainIntegerType, TSignedProbe)
};
QM_CLASS_IMPL(TPlainIntegerType)

TClass ClassOf(const Ref<IType<Integer>>& type) { return dynamic_cast<TObject*>(type.Get())->ClassType(); }

// Checks class and text in one step. E is named at the call and F is deduced. An exception outside
// E is not caught and fails the test by escaping, while a descendant of E is accepted.
template <class E, class F>
String MessageOf(F&& call) {
  try {
    call();
  } catch (const E& e) {
    return e.Message();
  }
  // A marker that differs from the expected messages, so a call that wrongly succeeds fails the
  // comparison with a readable reason.
  return u"(nothing raised)";
}

class GenericTypeTest : public ::testing::Test {
 protected:
  // Runs once, ahead of the first test of the suite, because the slots must be filled before a
  // test asks TType for one of these types. The Integer slot gets the probe that can serialize,
  // which the entry point and wrapper tests depend on.
  static void SetUpTestSuite() {
    testing::EnsureSlot(TDefaultTypeSlot::Integer, TIntegerProbe::StaticClass());
    testing::EnsureSlot(TDefaultTypeSlot::Byte, TProbeType<Byte>::StaticClass());
    testing::EnsureSlot(TDefaultTypeSlot::SmallInt, TProbeType<SmallInt, tfSignedInteger>::StaticClass());
    testing::EnsureSlot(TDefaultTypeSlot::Word, TProbeType<Word>::StaticClass());
  }
  // The framework builds a new fixture for each test, so the recorded calls start out empty. The
  // fixture holds the reference, which keeps the context alive for the data objects that are given
  // its raw pointer.
  Ref<TRecordingContext> Context = NewObject<TRecordingContext>();
};

TEST_F(GenericTypeTest, DefaultAndStandardAreTwoStableObjects) {
  Ref<IType<Integer>> d = TType<Integer>::Default();
  Ref<IType<Integer>> s = TType<Integer>::Standard();
  // Compares identity: the two are separate objects even though the next line finds them to be of
  // the same class.
  EXPECT_NE(d, s);
  EXPECT_EQ(ClassOf(d), ClassOf(s));
  EXPECT_EQ(TType<Integer>::Default(), d);
  EXPECT_EQ(TType<Integer>::Standard(), s);
  EXPECT_EQ(d->Name(), u"Integer");
  EXPECT_EQ(d->Size(), 4u);
  EXPECT_EQ(d->TypeInfo(), ::TypeInfo<Integer>());
  // Releasing every view leaves the shared object alive, held by its cache.
  IType<Integer>* raw = d.Get();
  { Ref<IComparer<Integer>> c = d->AsComparer(); EXPECT_EQ(c->Compare(1, 2), -1); }
  // The comparer view went away with its block, so this drops the test's last reference to the
  // default object. The raw pointer does not keep it alive and is used below only as an address.
  d = nullptr;
  EXPECT_EQ(TType<Integer>::Default().Get(), raw);
}

// Follows the Integer type through refused calls, a registration and its removal. The references
// taken at the start stay held to the end, so no later object can reuse their addresses and the
// identity checks at the end mean what they say.
TEST_F(GenericTypeTest, RegistrationChangesOnlyTheDefaultObject) {
  Ref<IType<Integer>> standard = TType<Integer>::Standard();
  Ref<IType<Integer>> before = TType<Integer>::Default();
  EXPECT_FALSE(TType<Integer>::IsRegistered());
  // Removing a registration that does not exist is an error, not a silent no-op.
  EXPECT_EQ(MessageOf<ETypeException>([] { TType<Integer>::Unregister(); }),
            u"Custom type support for type \"Integer\" is not registered!");
  EXPECT_EQ(MessageOf<ENilArgumentException>([] { TType<Integer>::Register(nullptr); }),
            u"Argument \"AType\" is nil. Expected a normal non-disposed object!");
  // A class for another value type would be handed out as IType<Integer>.
  EXPECT_EQ(MessageOf<ENotSameTypeArgumentException>(
                [] { TType<Integer>::Register(TProbeType<Byte>::StaticClass()); }),
            u"Argument \"AType\" is of a different type!");
  // TObject is no type class at all, and it is refused with the same error as a class made for
  // Byte.
  EXPECT_EQ(MessageOf<ENotSameTypeArgumentException>([] { TType<Integer>::Register(TObject::StaticClass()); }),
            u"Argument \"AType\" is of a different type!");
  // The refused calls must leave no trace: still unregistered, and still the same default object.
  EXPECT_FALSE(TType<Integer>::IsRegistered());
  EXPECT_EQ(TType<Integer>::Default(), before);

  TType<Integer>::Register(TCustomIntegerType::StaticClass());
  EXPECT_TRUE(TType<Integer>::IsRegistered());
  Ref<IType<Integer>> custom = TType<Integer>::Default();
  EXPECT_EQ(ClassOf(custom), TCustomIntegerType::StaticClass());
  EXPECT_EQ(custom->Name(), u"Integer");
  // A second registration is refused even for the same class; the first has to be removed before
  // another is accepted. The object in use survives the refusal.
  EXPECT_EQ(MessageOf<ETypeException>([] { TType<Integer>::Register(TCustomIntegerType::StaticClass()); }),
            u"Custom type support for type \"Integer\" is already registered!");
  EXPECT_EQ(TType<Integer>::Default(), custom);

  // Also restores the state that other tests of this process expect.
  TType<Integer>::Unregister();
  EXPECT_FALSE(TType<Integer>::IsRegistered());
  Ref<IType<Integer>> after = TType<Integer>::Default();
  EXPECT_NE(after, custom);
  // Removing the registration builds a new default object instead of bringing back the one from
  // before, though its class matches the standard object again.
  EXPECT_NE(after, before);
  EXPECT_EQ(ClassOf(after), ClassOf(standard));
  EXPECT_EQ(TType<Integer>::Standard(), standard);
  // The replaced objects stay usable by whoever still holds them.
  EXPECT_EQ(custom->GetString(7), u"7");
}

TEST_F(GenericTypeTest, FamilyRestrictionChecksTheSharedObject) {
  Ref<IType<Integer>> shared = TType<Integer>::Default();
  // A restriction that is met returns the shared object itself, not a copy or a wrapper.
  EXPECT_EQ(TType<Integer>::Default({tfSignedInteger}), shared);
  EXPECT_EQ(MessageOf<ETypeException>([] { TType<Integer>::Default({tfString}); }),
            u"Run-time type restriction failed for \"Integer\" type!");
  EXPECT_THROW(TType<Integer>::Standard({tfString}), ETypeException);
  // A refused restriction leaves the cached object in place.
  EXPECT_EQ(TType<Integer>::Default(), shared);
}

TEST_F(GenericTypeTest, EntryPointsCheckTheContextAndUseTheRecordsInfos) {
  Ref<IType<Integer>> type = TType<Integer>::Default();
  EXPECT_EQ(MessageOf<ENilArgumentException>([&] { type->Serialize(TValueInfo::Create(u"x"), 1, nullptr); }),
            u"Argument \"AContext\" is nil. Expected a normal non-disposed object!");
  // Still zero when SerializeUntyped writes it below, since the refused Deserialize never reaches
  // the value.
  Integer v = 0;
  EXPECT_EQ(MessageOf<ENilArgumentException>([&] { type->Deserialize(TValueInfo::Create(u"x"), v, nullptr); }),
            u"Argument \"AContext\" is nil. Expected a normal non-disposed object!");

  TSerializationData w(Context.Get());
  type->Serialize(u"a", 1, w);
  // Opens a list labelled l with elements labelled e and a count of 1. The element that follows is
  // written without a label of its own and is recorded with empty brackets.
  w.StartListBlock(u"l", u"e", 1);
  type->Serialize(2, w);
  w.EndBlock();
  dynamic_cast<TType<>*>(type.Get())->SerializeUntyped(TValueInfo::Create(u"u"), &v, Context.Get());
  EXPECT_THROW(type->Serialize(u"", 1, w), ENilArgumentException);
  TDeserializationData r(Context.Get());
  // Handed out in order, one for each GetValue: the labelled read gets 40 and the unlabelled one
  // 41.
  Context->Answers = {Integer(40), Integer(41)};
  type->Deserialize(u"b", v, r);
  EXPECT_EQ(v, 40);
  type->Deserialize(v, r);
  EXPECT_EQ(v, 41);
  // The list is compared whole, so it also proves the order of the calls and that the refused ones
  // recorded nothing.
  EXPECT_EQ(Context->Calls, (Calls{"AddValue Integer [a] 1", "StartArrayType [l] [e] 1", "AddValue Integer [] 2",
                                   "EndComplexType", "AddValue Integer [u] 0", "GetValue Integer [b]",
                                   "GetValue Integer []"}));
}

TEST_F(GenericTypeTest, UnserializableTypesNameTheLabelAndTheType) {
  Ref<IType<Integer>> plain(NewObject<TPlainIntegerType>());
  TSerializationData w(Context.Get());
  EXPECT_EQ(MessageOf<ESerializationException>([&] { plain->Serialize(u"lbl", 1, w); }),
            u"The entity lbl of type Integer does not define any serialization/deserialization method!");
  TDeserializationData r(Context.Get());
  Integer v = 0;
  EXPECT_THROW(plain->Deserialize(u"lbl", v, r), ESerializationException);
  // The untyped entry skips the context check: the type object answers.
  EXPECT_THROW(dynamic_cast<TType<>*>(plain.Get())->SerializeUntyped(TValueInfo::Create(u"x"), &v, nullptr),
               ESerializationException);
  // The refusal comes before anything is written, so no half-finished entry is left in the
  // context.
  EXPECT_TRUE(Context->Calls.empty());
}

TEST_F(GenericTypeTest, RefusedConversionsNameTheTargetType) {
  Ref<IType<Integer>> type(NewObject<TPlainIntegerType>());
  EXPECT_EQ(MessageOf<ETypeConversionNotSupported>([&] { type->ConvertToVariant(5); }),
            u"Converting to type Variant failed!");
  // Converting from a variant names the type object's own type, Byte, while converting to one
  // names Variant: the message gives the target in both directions.
  Ref<IType<Byte>> byte(NewObject<TProbeType<Byte>>());
  EXPECT_EQ(MessageOf<ETypeConversionNotSupported>([&] { byte->ConvertFromVariant(Variant(3)); }),
            u"Converting to type Byte failed!");
}

TEST_F(GenericTypeTest, TheComparerViewsAreTheObjectsOwn) {
  Ref<IType<Integer>> type = TType<Integer>::Default();
  Ref<IComparer<Integer>> c = type->AsComparer();
  Ref<IEqualityComparer<Integer>> e = type->AsEqualityComparer();
  EXPECT_EQ(c->Compare(3, 9), type->Compare(3, 9));
  // The probe's comparison gives a sign, 1, and not the difference of 6.
  EXPECT_EQ(c->Compare(9, 3), 1);
  EXPECT_TRUE(e->Equals(4, 4));
  EXPECT_FALSE(e->Equals(4, 5));
  EXPECT_EQ(e->GetHashCode(77), 77);
}

class TExt : public TTypeExtension {
  QM_CLASS(TExt, TTypeExtension)
};
QM_CLASS_IMPL(TExt)

NativeInt AbsCompare(const Integer& a, const Integer& b) { return std::abs(a) - std::abs(b); }
// Agrees with AbsCompare, as values that compare equal must hash alike: -5 and 5 both give 1005.
// The offset of 1000 sets it apart from the probe's own hash, which is 77 for 77.
NativeInt AbsHash(const Integer& a) { return 1000 + std::abs(a); }

TEST_F(GenericTypeTest, ComparerWrappersReplaceOnlyOrderAndHash) {
  Ref<IType<Integer>> shared = TType<Integer>::Default();
  Ref<IType<Integer>> w1 = TType<Integer>::Default(AbsCompare, AbsHash);
  Ref<IType<Integer>> w2 = TType<Integer>::Default({tfSignedInteger}, AbsCompare, AbsHash);
  // Wrappers are not cached; each request builds a new one.
  EXPECT_NE(w1, w2);
  EXPECT_NE(w1, shared);
  EXPECT_EQ(ClassOf(w1), TComparerWrapperType<Integer>::StaticClass());
  EXPECT_THROW(TType<Integer>::Standard({tfString}, AbsCompare, AbsHash), ETypeException);

  // Equality follows the supplied comparer: 5 - 5 is 0, so the values are equal here but not for
  // the shared object.
  EXPECT_TRUE(w1->AreEqual(-5, 5));
  EXPECT_FALSE(shared->AreEqual(-5, 5));
  EXPECT_EQ(w1->GetString(-5), u"-5");
  EXPECT_EQ(w1->GetString(5), u"5");
  EXPECT_EQ(w1->Name(), shared->Name());
  EXPECT_EQ(w1->Size(), shared->Size());
  EXPECT_EQ(w1->Family(), shared->Family());
  EXPECT_EQ(w1->TypeInfo(), shared->TypeInfo());
  EXPECT_EQ(w1->AsEqualityComparer()->GetHashCode(-3), 1003);
  EXPECT_TRUE(w1->AsEqualityComparer()->Equals(-3, 3));
  // The comparer's result is passed on unchanged: 7 - 2 is 5, not reduced to a sign. Callers may
  // rely on the sign only.
  EXPECT_EQ(w1->AsComparer()->Compare(-7, 2), 5);
  EXPECT_THROW(w1->RestrictTo({tfString}), ETypeException);

  // The wrapper writes what the plain object writes.
  TSerializationData w(Context.Get());
  w1->Serialize(u"v", -5, w);
  shared->Serialize(u"v", -5, w);
  EXPECT_EQ(Context->Calls[0], Context->Calls[1]);

  // A wrapped object that refuses without touching the result: the wrapper
  // has emptied it all the same.
  Ref<IType<Integer>> refusing(
      NewObject<TComparerWrapperType<Integer>>(Ref<IType<Integer>>(NewObject<TPlainIntegerType>()), AbsCompare, AbsHash));
  // Starts out filled, so that finding it empty afterwards can only be the work of the call.
  Variant prefilled(Integer(12));
  EXPECT_FALSE(refusing->TryConvertToVariant(5, prefilled));
  EXPECT_TRUE(VarIsEmpty(prefilled));

  // Extensions are found by the class of the wrapped object, not the wrapper.
  Ref<TTypeExtender> extender(NewObject<TTypeExtender>());
  extender->Register<Integer>(TExt::StaticClass());
  Ref<IInterface> own(shared->GetExtension(extender.Get()));
  EXPECT_TRUE(own);
  // Asked through the wrapper, the same extender gives null, although the shared Integer object
  // has just received an extension from it.
  EXPECT_EQ(w1->GetExtension(extender.Get()), nullptr);
}

TEST_F(GenericTypeTest, WrappersRefuseMissingPartsInOrder) {
  const String barred = u"Default parameterless constructor not allowed!";
  EXPECT_EQ(MessageOf<EDefaultConstructorNotAllowed>([] { NewObject<TWrapperType<Integer>>(); }), barred);
  EXPECT_EQ(MessageOf<EDefaultConstructorNotAllowed>(
                [] { CreateInstance(TComparerWrapperType<Integer>::StaticClass()); }),
            barred);
  Ref<IType<Integer>> shared = TType<Integer>::Default();
  // Passing a type without the two functions is barred just like passing nothing.
  EXPECT_EQ(MessageOf<EDefaultConstructorNotAllowed>([&] { NewObject<TComparerWrapperType<Integer>>(shared); }),
            barred);
  auto nilMessage = [](const char16_t* arg) {
    return String(u"Argument \"") + arg + u"\" is nil. Expected a normal non-disposed object!";
  };
  // All three parts are missing here, two in the next case and one in the last, so the name in the
  // message shows the order of the checks: type, comparer, hasher.
  EXPECT_EQ(MessageOf<ENilArgumentException>(
                [] { NewObject<TComparerWrapperType<Integer>>(Ref<IType<Integer>>(), nullptr, nullptr); }),
            nilMessage(u"AType"));
  EXPECT_EQ(MessageOf<ENilArgumentException>(
                [&] { NewObject<TComparerWrapperType<Integer>>(shared, nullptr, nullptr); }),
            nilMessage(u"AComparer"));
  EXPECT_EQ(MessageOf<ENilArgumentException>([&] { TType<Integer>::Default(AbsCompare, nullptr); }),
            nilMessage(u"AHasher"));
}

TEST_F(GenericTypeTest, FirstUsesFromManyThreadsShareOnePublishedObject) {
  constexpr int kThreads = 8;
  // A starting gate: each thread counts itself in and spins until all eight have arrived, so that
  // the first requests for SmallInt come as close together as possible.
  std::atomic<int> ready{0};
  // Sized up front, and each thread writes only its own index, so no lock is needed. The elements
  // are read after the join.
  std::vector<IType<SmallInt>*> defaults(kThreads), standards(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      ++ready;
      while (ready < kThreads) {
      }
      Ref<IType<SmallInt>> d = TType<SmallInt>::Default();
      Ref<IType<SmallInt>> s = TType<SmallInt>::Standard();
      defaults[i] = d.Get();
      standards[i] = s.Get();
      EXPECT_EQ(d->Compare(1, 2), -1);
    });
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(defaults[i], TType<SmallInt>::Default().Get());
    EXPECT_EQ(standards[i], TType<SmallInt>::Standard().Get());
  }
  EXPECT_NE(defaults[0], standards[0]);
}

class TCustomWordType : public TProbeType<Word> {
  QM_CLASS(TCustomWordType, TProbeType<Word>)
};
QM_CLASS_IMPL(TCustomWordType)

TEST_F(GenericTypeTest, ReadersRacingRegistrationAlwaysGetALiveObject) {
  // Both are atomic because the readers and the main thread use them at the same time.
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i)
    readers.emplace_back([&] {
      while (!stop) {
        // The local reference keeps the object alive for the whole pass, even if the main thread
        // replaces it in the meantime.
        Ref<IType<Word>> type = TType<Word>::Default();
        ASSERT_TRUE(type);
        EXPECT_TRUE(dynamic_cast<TType<Word>*>(type.Get()));
        EXPECT_EQ(type->Compare(2, 1), 1);  // touches the object: ASan sees a freed one
        ++reads;
      }
    });
  // Each half of a round replaces the default object under the readers. Only this thread
  // registers, so the calls strictly alternate and none is refused.
  for (int round = 0; round < 200; ++round) {
    TType<Word>::Register(TCustomWordType::StaticClass());
    TType<Word>::Unregister();
  }
  while (reads < 100) std::this_thread::yield();
  stop = true;
  // The readers use this function's local variables by reference, so they must have ended before
  // it returns.
  for (std::thread& t : readers) t.join();
  EXPECT_FALSE(TType<Word>::IsRegistered());
}

}  // namespace
}  // namespace typesupport
