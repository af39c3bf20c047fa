/*
 * Checks how type objects are chosen, described, extended and registered. The FactoryTest cases
 * put probe classes into the factory's entries and then ask which class comes back for a given
 * type information and size, while the custom type cases fill the shared CustomTypes registry and
 * follow the walk up the ancestors. Entries, the binary maker and registrations outlive a single
 * test, so they are put back by scope objects, by TearDown or by an explicit Unregister; entries
 * filled through EnsureSlot stay filled. The probes do almost no work of their own, since the
 * class of the object returned is usually the answer a test looks for.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "TypeClasses.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/Threads.h"
#include "typesupport/Types.h"

namespace typesupport {
namespace {

using testing::TProbeType;
using testing::TSlotScope;

using TByteProbe = TProbeType<Byte>;
using TWordProbe = TProbeType<Word>;
using TCardinalProbe = TProbeType<Cardinal>;
using TIntegerProbe = TProbeType<Integer, tfSignedInteger>;
using TInt64Probe = TProbeType<Int64, tfSignedInteger>;
using TUInt64Probe = TProbeType<UInt64>;

// Stand-ins for the factory's size entries of three bytes and of any size.
class T3Probe : public TProbeType<Cardinal> {
  QM_CLASS(T3Probe, TProbeType<Cardinal>)
};
QM_CLASS_IMPL(T3Probe)
class TSizedProbe : public TType<Byte> {
  QM_CLASS(TSizedProbe, TType<Byte>)
 public:
  // Keeps the size handed to the maker, so that a test can tell the requested size arrived and was
  // not replaced by the one byte of the Byte value type.
  explicit TSizedProbe(NativeUInt size) : FMadeFor(size) {}
  NativeUInt FMadeFor;
  NativeInt Compare(const Byte&, const Byte&) const override { return 0; }
  NativeInt GenerateHashCode(const Byte&) const override { return 0; }
  String GetString(const Byte&) const override { return u""; }
  // Matches the signature SetBinaryTypeMaker takes, so the factory can call it wherever it would
  // build a binary type object.
  static TType<>* Make(NativeUInt size) { return NewObject<TSizedProbe>(size); }
};
QM_CLASS_IMPL(TSizedProbe)

class FactoryTest : public ::testing::Test {
 protected:
  // Holds an object the factory made until the test ends.
  TType<>* Keep(TType<>* type) {
    // The reference stored here keeps the object alive, which lets callers use the raw pointer
    // they get back without releasing it.
    FKept.push_back(Ref<IInterface>(static_cast<IInterface*>(static_cast<IType<>*>(type))));
    return type;
  }
  TType<>* Make(PTypeInfo info, NativeUInt size) { return Keep(CreateDefaultType(info, size, false, nullptr, nullptr)); }

  // These scopes swap the entries in while the fixture is constructed, before SetUp runs. The
  // Integer entry is not among them; the test that needs it empty arranges that itself.
  TSlotScope FByte{TDefaultTypeSlot::Byte, TByteProbe::StaticClass()};
  TSlotScope FWord{TDefaultTypeSlot::Word, TWordProbe::StaticClass()};
  TSlotScope F3{TDefaultTypeSlot::ThreeBytes, T3Probe::StaticClass()};
  TSlotScope FCardinal{TDefaultTypeSlot::Cardinal, TCardinalProbe::StaticClass()};
  TSlotScope FInt64{TDefaultTypeSlot::Int64, TInt64Probe::StaticClass()};
  TSlotScope FUInt64{TDefaultTypeSlot::UInt64, TUInt64Probe::StaticClass()};
  // Read during construction, before SetUp installs the test's maker; read any later, it would
  // hold TSizedProbe::Make and TearDown would restore nothing.
  TBinaryTypeMaker FOldBinary = BinaryTypeMaker();
  void SetUp() override { SetBinaryTypeMaker(&TSizedProbe::Make); }
  void TearDown() override { SetBinaryTypeMaker(FOldBinary); }

 private:
  // Declared last and so destroyed first: the kept objects are released before the scopes above
  // put the old classes back into their entries.
  std::vector<Ref<IInterface>> FKept;
};

TEST_F(FactoryTest, WithoutTypeInformationTheSizeChooses) {
  TType<>* four = Make(nullptr, 4);
  EXPECT_EQ(four->ClassType(), TCardinalProbe::StaticClass());
  EXPECT_EQ(four->Name(), u"");
  EXPECT_EQ(four->TypeInfo(), nullptr);
  EXPECT_EQ(four->Management(), tmNone);
  EXPECT_EQ(four->Family(), tfUnsignedInteger);
  EXPECT_EQ(four->Size(), 4u);
  EXPECT_EQ(Make(nullptr, 3)->ClassType(), T3Probe::StaticClass());
  // Neither 0 nor 12 bytes has an entry of its own, so both go to the binary maker, which must
  // receive the size unchanged.
  for (NativeUInt size : {0u, 12u}) {
    TType<>* binary = Make(nullptr, size);
    // An ASSERT and not an EXPECT, because the static_cast on the next line is valid only for an
    // object of this class.
    ASSERT_EQ(binary->ClassType(), TSizedProbe::StaticClass());
    EXPECT_EQ(static_cast<TSizedProbe*>(binary)->FMadeFor, size);
    EXPECT_EQ(binary->Size(), size);
  }
}

TEST_F(FactoryTest, TheKindChoosesAndTheObjectCarriesTheTypesOwnInformation) {
  TTypeInfo unknown(tkUnknown, u"Odd");
  // A kind of tkUnknown leaves the choice to the size, and 2 bytes select the Word entry. The
  // family still follows the type information: tfUnknown replaces the tfUnsignedInteger that the
  // probe's constructor had set.
  TType<>* odd = Make(&unknown, 2);
  EXPECT_EQ(odd->ClassType(), TWordProbe::StaticClass());
  EXPECT_EQ(odd->Family(), tfUnknown);
  EXPECT_EQ(odd->Name(), u"Odd");

  TInt64TypeInfo single;
  single.Kind = tkInt64;
  single.Name = u"TOne";
  // Equal bounds do not count as a signed range, so 5..5 gives the unsigned class.
  single.MinValue = single.MaxValue = 5;
  EXPECT_EQ(Make(&single, 8)->ClassType(), TUInt64Probe::StaticClass());
  TInt64TypeInfo uns = single;
  uns.MinValue = 0;
  // The largest UInt64 has the same bits as -1, so an unsigned range shows up here as a maximum
  // below its minimum: 0..-1 gives the UInt64 entry, whereas Int64's own information gives the
  // Int64 entry.
  uns.MaxValue = -1;
  EXPECT_EQ(Make(&uns, 8)->ClassType(), TUInt64Probe::StaticClass());
  EXPECT_EQ(Make(::TypeInfo<Int64>(), 8)->ClassType(), TInt64Probe::StaticClass());

  TTypeInfo set32(tkSet, u"TBig");
  TTypeInfo set1(tkSet, u"TSmall");
  // Sets go by size as well: 32 bytes match no entry and reach the binary maker, while 1 byte
  // takes the Byte entry.
  EXPECT_EQ(Make(&set32, 32)->ClassType(), TSizedProbe::StaticClass());
  TType<>* small = Make(&set1, 1);
  EXPECT_EQ(small->ClassType(), TByteProbe::StaticClass());
  // The object points at the very information passed in, not at that of Byte, the value type of
  // the class chosen.
  EXPECT_EQ(small->TypeInfo(), &set1);
  EXPECT_EQ(small->Name(), u"TSmall");
}

TEST_F(FactoryTest, AnEmptyEntryRaisesForTheType) {
  // Empties the entry until the test ends; the scope's destructor then puts back whatever it held.
  TSlotScope empty(TDefaultTypeSlot::Integer, nullptr);
  TOrdinalTypeInfo x;
  x.Kind = tkInteger;
  x.Name = u"X";
  x.OrdType = otSLong;
  try {
    // Called directly and not through Make, as no object is expected that would have to be kept.
    CreateDefaultType(&x, 4, false, nullptr, nullptr);
    FAIL();
  } catch (const ETypeException& e) {
    EXPECT_EQ(e.Message(), u"No default type support could be created for the \"X\" generic type!");
  }
  // A static array or record made without its class raises the same way.
  TTypeInfo rec(tkRecord, u"TRec");
  EXPECT_THROW(CreateDefaultType(&rec, 8, false, nullptr, nullptr), ETypeException);
}

TEST(TypeObjectTest, RestrictToAcceptsOnlyTheFamiliesGiven) {
  Ref<IType<Integer>> type(NewObject<TIntegerProbe>());
  try {
    // An empty set contains no family, so even the type's own is refused.
    type->RestrictTo({});
    FAIL();
  } catch (const ETypeException& e) {
    EXPECT_EQ(e.Message(), u"Run-time type restriction failed for \"Integer\" type!");
  }
  EXPECT_THROW(type->RestrictTo({tfString, tfUnsignedInteger}), ETypeException);
  type->RestrictTo({tfSignedInteger});
  TTypeFamilySet all;
  // Walks the enumerators by number from tfUnknown to tfRecord; a family numbered outside that
  // range would not get into the set.
  for (int f = tfUnknown; f <= tfRecord; ++f) all.Include(static_cast<TTypeFamily>(f));
  type->RestrictTo(all);
}

class TCountingExtension : public TTypeExtension {
  QM_CLASS(TCountingExtension, TTypeExtension)
 public:
  TCountingExtension() { ++Made; }
  // Counts constructions over the whole run, so a test has to compare it with an earlier reading
  // and not with a fixed number.
  static inline int Made = 0;
};
QM_CLASS_IMPL(TCountingExtension)

TEST(TypeObjectTest, ExtensionsAreFoundByTheTypeObjectsClass) {
  Ref<TTypeExtender> extender(NewObject<TTypeExtender>());
  Ref<IType<Integer>> a(NewObject<TIntegerProbe>());
  Ref<IType<Integer>> b(NewObject<TIntegerProbe>());
  Ref<IType<Byte>> other(NewObject<TByteProbe>());
  try {
    a->GetExtension(nullptr);
    FAIL();
  } catch (const ENilArgumentException& e) {
    EXPECT_EQ(e.Message(), u"Argument \"AExtender\" is nil. Expected a normal non-disposed object!");
  }
  // Nothing is registered yet: the answer is nil and not an exception.
  EXPECT_EQ(a->GetExtension(extender.Get()), nullptr);
  // Default() below needs a class in the Integer entry. If the library has filled it already, that
  // class stays, and the shared object need not be a TIntegerProbe.
  testing::EnsureSlot(TDefaultTypeSlot::Integer, TIntegerProbe::StaticClass());
  Ref<IType<Integer>> shared = TType<Integer>::Default();
  // The cast crosses from the interface to the object behind it, whose class is what the lookup
  // goes by.
  TClass sharedClass = dynamic_cast<TObject*>(shared.Get())->ClassType();
  extender->Register<Integer>(TCountingExtension::StaticClass());
  try {
    extender->Register<Integer>(TCountingExtension::StaticClass());
    FAIL();
  } catch (const ETypeExtensionException& e) {
    EXPECT_EQ(e.Message(), u"Type \"Integer\" has an extension class already registered!");
  }
  // Register<Integer> files the extension under the class of Integer's default type object. The
  // objects a and b are TIntegerProbe, so they find it only if the default object has that class
  // too; otherwise this block does not apply.
  if (sharedClass == TIntegerProbe::StaticClass()) {
    int before = TCountingExtension::Made;
    Ref<IInterface> ea(a->GetExtension(extender.Get()));
    Ref<IInterface> eb(b->GetExtension(extender.Get()));
    EXPECT_TRUE(ea && eb);
    EXPECT_NE(ea, eb);  // a new extension each time, of the one registered class
    EXPECT_EQ(TCountingExtension::Made, before + 2);
  }
  // A Byte probe has another class, so the registration made for Integer does not reach it.
  EXPECT_EQ(other->GetExtension(extender.Get()), nullptr);
  extender->Unregister<Integer>();
  EXPECT_EQ(shared->GetExtension(extender.Get()), nullptr);
  try {
    extender->Unregister<Integer>();
    FAIL();
  } catch (const ETypeExtensionException& e) {
    EXPECT_EQ(e.Message(), u"Type \"Integer\" has no extension class registered!");
  }
}

// Classes whose registrations the ancestor walk must find.
class TAnimal : public TObject {
  QM_CLASS(TAnimal, TObject)
};
QM_CLASS_IMPL(TAnimal)
class TDog : public TAnimal {
  QM_CLASS(TDog, TAnimal)
};
QM_CLASS_IMPL(TDog)
class TPuppy : public TDog {
  QM_CLASS(TPuppy, TDog)
};
QM_CLASS_IMPL(TPuppy)
class TAnimalType : public TProbeType<Byte> {
  QM_CLASS(TAnimalType, TProbeType<Byte>)
};
QM_CLASS_IMPL(TAnimalType)
class TDogType : public TProbeType<Byte> {
  QM_CLASS(TDogType, TProbeType<Byte>)
};
QM_CLASS_IMPL(TDogType)

// Registers directly in the registry, as TType<T>::Register would for T.
class TRegistration {
 public:
  // The registry stores plain non-const pointers, hence the casts. The change is made under the
  // registry's monitor because the registry is shared by the whole program.
  TRegistration(PTypeInfo info, TTypeClass cls) : FInfo(const_cast<TTypeInfo*>(info)) {
    TMonitorLock lock(CustomTypes);
    CustomTypes->Add(FInfo, const_cast<TClassInfo*>(cls));
  }
  ~TRegistration() {
    TMonitorLock lock(CustomTypes);
    // Removes just the key this object added, so several registrations can be alive together and
    // end in any order.
    CustomTypes->Remove(FInfo);
  }

 private:
  Pointer FInfo;
};

// Gives the class a custom type object would have, or nil if no registration applies.
// CreateCustomType hands over a new object, which is freed here; the class information read from
// it does not belong to the object and stays usable.
TClass CustomClassOf(PTypeInfo info) {
  TType<>* type = CreateCustomType(info);
  if (!type) return nullptr;
  TClass cls = type->ClassType();
  FreeObject(type);
  return cls;
}

TEST(CustomTypeTest, TheNearestRegisteredAncestorWins) {
  try {
    CreateCustomType(nullptr);
    FAIL();
  } catch (const ETypeException& e) {
    EXPECT_EQ(e.Message(), u"Custom type to be registered has no attached RTTI!");
  }
  // TPuppy itself is never registered in this test, so whatever is found for it below comes from
  // an ancestor.
  EXPECT_EQ(CustomClassOf(::TypeInfo<TPuppy>()), nullptr);
  TRegistration animal(::TypeInfo<TAnimal>(), TAnimalType::StaticClass());
  EXPECT_EQ(CustomClassOf(::TypeInfo<TPuppy>()), TAnimalType::StaticClass());
  TRegistration dog(::TypeInfo<TDog>(), TDogType::StaticClass());
  // Both ancestors are registered now, and TDog is one step away where TAnimal is two, so TDogType
  // wins even though TAnimalType was added first.
  EXPECT_EQ(CustomClassOf(::TypeInfo<TPuppy>()), TDogType::StaticClass());
  EXPECT_EQ(CustomClassOf(::TypeInfo<TDog>()), TDogType::StaticClass());
  EXPECT_EQ(CustomClassOf(::TypeInfo<TAnimal>()), TAnimalType::StaticClass());
  // The walk goes only upwards: TObject lies above both registered classes and finds neither.
  EXPECT_EQ(CustomClassOf(::TypeInfo<TObject>()), nullptr);
}

class TRaisingType : public TProbeType<Byte> {
  QM_CLASS(TRaisingType, TProbeType<Byte>)
 public:
  // Throws while CreateCustomType is building the object, the moment at which a lock still held
  // would be left behind.
  TRaisingType() { throw EInvalidOperation("no"); }
};
QM_CLASS_IMPL(TRaisingType)

TEST(CustomTypeTest, AFailingConstructorLeavesTheRegistryFree) {
  TRegistration reg(::TypeInfo<TDog>(), TRaisingType::StaticClass());
  EXPECT_THROW(CreateCustomType(::TypeInfo<TDog>()), EInvalidOperation);
  // Another thread can take the registry's monitor: nothing was left held.
  bool entered = false;
  // A monitor lets its owner enter again, so trying from this thread would prove nothing.
  // MonitorTryEnter does not wait, so a lock left held makes the test fail instead of hang, and
  // join() comes before the result is read.
  std::thread([&] {
    entered = MonitorTryEnter(CustomTypes);
    if (entered) MonitorExit(CustomTypes);
  }).join();
  EXPECT_TRUE(entered);
}


struct TWithText {
  Integer N = 0;
  String Text;
};
QM_RECORD_INFO(TWithText, "Tests", N, Text) {}
struct TTwoIntegers {
  Integer A = 0;
  Integer B = 0;
};
QM_RECORD_INFO(TTwoIntegers, "Tests", A, B) {}
struct TTexts {
  TWithText Items[2];
};
QM_RECORD_INFO(TTexts, "Tests", Items) {}

TEST(TypeObjectTest, ManagementFollowsWhatTheValuesHold) {
  Ref<IType<Integer>> probe(NewObject<TIntegerProbe>());
  // The untyped base is needed for AssignTypeInfo and Management, and is reached from the
  // interface by a cross cast.
  auto* type = dynamic_cast<TType<>*>(probe.Get());
  struct TCase {
    PTypeInfo Info;
    TTypeManagement Expected;
  };
  // Records and arrays are judged by what they contain, however deep: TTexts is an array of
  // records with a String and needs management, while three TTwoIntegers need none.
  const TCase cases[] = {
      {::TypeInfo<TWithText>(), tmCompiler},   {::TypeInfo<TTexts>(), tmCompiler},
      {::TypeInfo<String>(), tmCompiler},      {::TypeInfo<Variant>(), tmCompiler},
      {::TypeInfo<std::vector<Integer>>(), tmCompiler},
      {::TypeInfo<TTwoIntegers>(), tmNone},    {::TypeInfo<Int64>(), tmNone},
      {::TypeInfo<TMethod>(), tmNone},         {::TypeInfo<Integer[4]>(), tmNone},
      {::TypeInfo<Variant[2]>(), tmCompiler},  {::TypeInfo<TTwoIntegers[3]>(), tmNone},
      {nullptr, tmNone},
  };
  for (const TCase& c : cases) {
    // One probe takes on each information in turn, with the same size of 8 throughout, so the
    // differing answers can come only from the type information.
    type->AssignTypeInfo(c.Info, 8);
    EXPECT_EQ(type->Management(), c.Expected) << (c.Info ? UTF8Encode(c.Info->Name) : "nil");
  }
}

// Derives from the library's mark to show that a descendant of the attribute counts as well, as it
// does on TAlsoSecret.
class TNotToBeWritten : public NonSerializedAttribute {
  QM_CLASS(TNotToBeWritten, NonSerializedAttribute)
};
QM_CLASS_IMPL(TNotToBeWritten)
struct TSecret {
  Integer Pin = 0;
};
QM_RECORD_INFO(TSecret, "Tests", Pin) { d.Attribute<NonSerializedAttribute>(); }
struct TAlsoSecret {
  Integer Pin = 0;
};
QM_RECORD_INFO(TAlsoSecret, "Tests", Pin) { d.Attribute<TNotToBeWritten>(); }

TEST(TypeObjectTest, TheNonSerializationMarkOnTheTypeDecides) {
  TRttiContext rtti = TRttiContext::Create();
  // Without a type there is no mark to find, so nil counts as serializable.
  EXPECT_TRUE(TypeIsSerializable(nullptr));
  EXPECT_TRUE(TypeIsSerializable(rtti.GetType(::TypeInfo<TTwoIntegers>())));
  EXPECT_FALSE(TypeIsSerializable(rtti.GetType(::TypeInfo<TSecret>())));
  EXPECT_FALSE(TypeIsSerializable(rtti.GetType(::TypeInfo<TAlsoSecret>())));
}

// A type that C++ stores as a double, with type information of its own.
struct TMoment : TTypeAlias<double> {};
QM_ALIAS_INFO(TMoment, "TMoment")

using TDoubleProbe = TProbeType<double, tfReal>;
class TMomentType : public TDoubleProbe {
  QM_CLASS(TMomentType, TDoubleProbe)
};
QM_CLASS_IMPL(TMomentType)

TEST(AliasArgumentTest, AnAliasHasItsOwnInformationCachesAndRegistration) {
  testing::EnsureSlot(TDefaultTypeSlot::Double, TDoubleProbe::StaticClass());
  Ref<IType<double>> plain = TType<double>::Standard();
  Ref<IType<double>> date = TType<alias::TDateTime>::Standard();
  EXPECT_NE(date, plain);
  // A second request returns the cached object, and the alias has a cache apart from that of
  // double.
  EXPECT_EQ(date, TType<alias::TDateTime>::Standard());
  EXPECT_EQ(date->Name(), u"TDateTime");
  EXPECT_EQ(date->TypeInfo(), ::TypeInfo<alias::TDateTime>());
  EXPECT_EQ(plain->Name(), u"Double");
  EXPECT_EQ(dynamic_cast<TObject*>(date.Get())->ClassType(), dynamic_cast<TObject*>(plain.Get())->ClassType());

  // Holding this reference keeps the first default object alive, so its address cannot be given to
  // a later one and the comparison at the end stays meaningful.
  Ref<IType<double>> before = TType<TMoment>::Default();
  // Refused because the class handles Integer values while TMoment is stored as a double.
  EXPECT_THROW(TType<TMoment>::Register(TIntegerProbe::StaticClass()), ENotSameTypeArgumentException);
  TType<TMoment>::Register(TMomentType::StaticClass());  // a class of the storage is welcome
  EXPECT_TRUE(TType<TMoment>::IsRegistered());
  // The registration belongs to the alias alone; the double it is stored as stays unregistered.
  EXPECT_FALSE(TType<double>::IsRegistered());
  Ref<IType<double>> custom = TType<TMoment>::Default();
  EXPECT_EQ(dynamic_cast<TObject*>(custom.Get())->ClassType(), TMomentType::StaticClass());
  EXPECT_EQ(custom->Name(), u"TMoment");
  EXPECT_NE(dynamic_cast<TObject*>(TType<double>::Default().Get())->ClassType(), TMomentType::StaticClass());
  TType<TMoment>::Unregister();
  // Unregistering does not bring the earlier object back: a new default is made.
  EXPECT_NE(TType<TMoment>::Default(), before);
}

enum TColour : int32_t { clrRed, clrGreen };
QM_ENUM_INFO(TColour, "TColour", {"clrRed", "clrGreen"})

TEST(TypeObjectTest, ATypeArgumentWhoseKindGivesAnotherValueTypeIsRefused) {
  // The factory gives a 4-byte enumeration the Integer class: that object is
  // no type object of the enumeration, so it is not handed out as one.
  testing::EnsureSlot(TDefaultTypeSlot::Integer, TIntegerProbe::StaticClass());
  try {
    TType<TColour>::Standard();
    FAIL();
  } catch (const ETypeException& e) {
    EXPECT_EQ(e.Message(), u"No default type support could be created for the \"TColour\" generic type!");
  }
  EXPECT_THROW(TType<TColour>::Standard(), ETypeException);  // the cache stayed empty
}

}  // namespace
}  // namespace typesupport
