#include <gtest/gtest.h>

#include "RecordingContext.h"
#include "platform/rtl/Rtti.h"
#include "typesupport/Types.h"

namespace pointed {
struct TNote {
  Integer Id = 0;
  String Text;
  Integer Scratch = 0;
};
QM_RECORD_INFO(TNote, "Tests", Id, Text, Scratch) { d.Field(u"Scratch").Attribute<typesupport::NonSerializedAttribute>(); }
struct THidden {
  Integer A = 0;
};
QM_RECORD_INFO(THidden, "Tests", A) { d.Attribute<typesupport::NonSerializedAttribute>(); }
struct IProbe : virtual IInterface {
  QM_IID(IProbe, "{6D0C5E54-2B7A-4C1E-9F3D-8A41E2B7C9D0}")
  virtual int Value() = 0;
};
class TProbe : public TInterfacedObject, public virtual IProbe {
  QM_CLASS(TProbe, TInterfacedObject)
  QM_INTERFACES(IProbe)
 public:
  int Value() override { return 1; }
};
QM_CLASS_IMPL(TProbe)
}  // namespace pointed

namespace typesupport {
namespace {

using testing::TOpens;
using testing::TRecordingContext;
using Calls = std::vector<std::string>;
using pointed::TNote;

class ReferenceTypesTest : public ::testing::Test {
 protected:
  ReferenceTypesTest() { Context->Reflect = true; }
  Ref<TRecordingContext> Context = NewObject<TRecordingContext>();
  TValueInfo Info = TValueInfo::Create(u"p");
};

TEST_F(ReferenceTypesTest, ReferencesCompareHashAndPrintThemselves) {
  EXPECT_EQ(TInterfaceType().GetString(nullptr), u"(Reference: 0x       0)");
  EXPECT_EQ(TMetaclassType().GetString(TObject::StaticClass()), u"TObject");
  EXPECT_EQ(TMetaclassType().GetString(nullptr), u"");
  Pointer low = reinterpret_cast<Pointer>(uintptr_t(0x10));
  Pointer high = reinterpret_cast<Pointer>(~uintptr_t(0));
  EXPECT_EQ(TPointerType().Compare(high, low), 1);  // unsigned
  EXPECT_EQ(TPointerType().GenerateHashCode(high), -1);
  EXPECT_EQ(TPointerType().GetString(reinterpret_cast<Pointer>(uintptr_t(0x123456789A))), u"(Reference: 0x123456789A)");
  Variant v;
  EXPECT_TRUE(TPointerType().TryConvertToVariant(high, v));
  EXPECT_EQ(v.VType(), varUInt64);
  Pointer back = nullptr;
  EXPECT_TRUE(TProcedureType().TryConvertFromVariant(v, back));
  EXPECT_EQ(back, high);
  // Sixteen bytes: leading words as signed numbers, the last four (the
  // object address's high half) byte by byte.
  TMethod a{low, reinterpret_cast<Pointer>(uintptr_t(0x0201) << 32)};
  TMethod b{low, reinterpret_cast<Pointer>(uintptr_t(0x0102) << 32)};
  EXPECT_EQ(TMethodType().Compare(a, b), 1 - 2);
  TMethod c{low, reinterpret_cast<Pointer>(uintptr_t(0x80000000))}, d{low, reinterpret_cast<Pointer>(uintptr_t(1))};
  EXPECT_EQ(TMethodType().Compare(c, d), -1);
  EXPECT_EQ(TMethodType().GenerateHashCode(a), BinaryHash(&a, 16));
  EXPECT_EQ(TType<IInterface>::Default()->Family(), tfInterface);
  EXPECT_EQ(TType<IInterface>::Default()->Management(), tmCompiler);
  EXPECT_EQ(TType<TClass>::Default()->Family(), tfClassReference);
  EXPECT_EQ(TType<Pointer>::Default()->Family(), tfPointer);
}

// An interface of the program has type objects of its own, on references of
// that interface, with the rules of every interface.
TEST_F(ReferenceTypesTest, AnInterfaceOfTheProgramHasItsOwnTypeObjects) {
  using pointed::IProbe;
  Ref<IType<Ref<IProbe>>> probes = TType<IProbe>::Default();
  EXPECT_NE(probes.Get(), TType<IProbe>::Standard().Get());
  for (IType<Ref<IProbe>>* type : {probes.Get(), TType<IProbe>::Standard().Get(), TType<Ref<IProbe>>::Default().Get()}) {
    EXPECT_EQ(dynamic_cast<TObject*>(type)->ClassType(), TInterfaceTypeOf<IProbe>::StaticClass());
    EXPECT_EQ(type->TypeInfo(), ::TypeInfo<IProbe>());
    EXPECT_EQ(type->Family(), tfInterface);
    EXPECT_EQ(type->Management(), tmCompiler);
  }
  Ref<IProbe> one(NewObject<pointed::TProbe>()), two(NewObject<pointed::TProbe>());
  EXPECT_EQ(probes->Compare(one, one), 0);
  EXPECT_EQ(probes->Compare(nullptr, one), -1);
  EXPECT_EQ(probes->Compare(one, two), -probes->Compare(two, one));
  EXPECT_EQ(probes->GetString(nullptr), u"(Reference: 0x       0)");
  EXPECT_EQ(probes->GenerateHashCode(one), probes->GenerateHashCode(one));
  EXPECT_THROW(probes->Serialize(Info, one, Context.Get()), ESerializationException);
}

TEST_F(ReferenceTypesTest, ANilPointerIsOnlyAnnounced) {
  Ref<IType<Pointer>> type = TType<TNote*>::Default();
  type->Serialize(Info, nullptr, Context.Get());
  EXPECT_EQ(Context->Calls, (Calls{"StartRecordPointerType [p] nil"}));
  Context->Calls.clear();
  TNote note{5, u"x", 9};
  type->Serialize(Info, &note, Context.Get());
  EXPECT_EQ(Context->Calls, (Calls{"StartRecordPointerType [p] ptr", "AddValue Integer [Id] 5",
                                   "AddValue string [Text] x", "EndComplexType"}));
}

TEST_F(ReferenceTypesTest, AReadRecordIsClearedMadeAndFilled) {
  Ref<IType<Pointer>> type = TType<TNote*>::Default();
  Context->Answers = {TOpens{true}, Integer(3), String(u"read")};
  Pointer p = nullptr;
  type->Deserialize(Info, p, Context.Get());
  ASSERT_TRUE(p);
  TNote* note = static_cast<TNote*>(p);
  EXPECT_EQ(note->Id, 3);
  EXPECT_EQ(note->Text, u"read");
  EXPECT_EQ(note->Scratch, 0);  // not read, and cleared
  delete note;
  EXPECT_EQ(Context->Calls, (Calls{"ExpectRecordPointerType [p]", "RegisterReference ptr", "GetValue Integer [Id]",
                                   "GetValue string [Text]", "EndComplexType"}));

  // A failure part way frees the record (the leak checker watches) and
  // leaves nil.
  Context->Answers = {TOpens{true}, Integer(3)};
  p = nullptr;
  EXPECT_THROW(type->Deserialize(Info, p, Context.Get()), Exception);
  EXPECT_EQ(p, nullptr);
}

TEST_F(ReferenceTypesTest, OnlyPointersToSerializableRecordsSerialize) {
  Integer i = 0;
  try {
    TType<Integer*>::Default()->Serialize(Info, &i, Context.Get());
    FAIL();
  } catch (const ESerializationException& e) {
    EXPECT_EQ(e.Message().rfind(u"The entity p of type ", 0), 0u);
  }
  pointed::THidden h;
  EXPECT_THROW(TType<pointed::THidden*>::Default()->Serialize(Info, &h, Context.Get()), ESerializationException);
  EXPECT_THROW(TType<IInterface>::Default()->Serialize(Info, nullptr, Context.Get()), ESerializationException);
  EXPECT_TRUE(Context->Calls.empty());
}

TEST_F(ReferenceTypesTest, InterfacesClassesAndProceduresAreTheirIdentity) {
  Ref<IInterface> one(NewObject<TInterfacedObject>()), two(NewObject<TInterfacedObject>());
  const NativeInt order = one.Get() < two.Get() ? -1 : 1;
  EXPECT_EQ(TInterfaceType().Compare(one, two), order);
  EXPECT_EQ(TInterfaceType().Compare(one, one), 0);
  EXPECT_EQ(TInterfaceType().GenerateHashCode(one), TInterfaceType().GenerateHashCode(one));
  EXPECT_EQ(TInterfaceType().GenerateHashCode(nullptr), 0);
  Variant v;
  EXPECT_FALSE(TInterfaceType().TryConvertToVariant(one, v));

  TClass object = TObject::StaticClass(), persistent = TPersistent::StaticClass();
  EXPECT_EQ(TMetaclassType().Compare(object, persistent), object < persistent ? -1 : 1);
  EXPECT_EQ(TMetaclassType().Compare(object, object), 0);
  EXPECT_EQ(TMetaclassType().GenerateHashCode(nullptr), 0);
  EXPECT_FALSE(TMetaclassType().TryConvertToVariant(object, v));

  Pointer low = reinterpret_cast<Pointer>(uintptr_t(0x10));
  Pointer high = reinterpret_cast<Pointer>(~uintptr_t(0));
  EXPECT_EQ(TProcedureType().Compare(high, low), 1);  // unsigned
  EXPECT_EQ(TProcedureType().GenerateHashCode(low), 0x10);
  EXPECT_EQ(TProcedureType().GetString(low), u"(Reference: 0x      10)");
  EXPECT_TRUE(TProcedureType().TryConvertToVariant(low, v));
  EXPECT_EQ(v.AsUInt64(), 0x10u);
  Pointer kept = low;
  EXPECT_FALSE(TPointerType().TryConvertFromVariant(Variant(String(u"nowhere")), kept));
  EXPECT_FALSE(TPointerType().TryConvertFromVariant(Variant(Integer(-1)), kept));
  EXPECT_EQ(kept, low);
  EXPECT_EQ(TMethodType().GetString(TMethod{low, high}), u"(Reference: 0x      10)");  // the code address
  EXPECT_THROW(TType<TMethod>::Default()->Serialize(Info, TMethod{}, Context.Get()), ESerializationException);
}

TEST_F(ReferenceTypesTest, AClassReferenceTravelsAsItself) {
  Ref<IType<TClass>> type = TType<TClass>::Default();
  type->Serialize(Info, TPersistent::StaticClass(), Context.Get());
  Context->Answers = {TClass(TObject::StaticClass())};
  TClass read = nullptr;
  type->Deserialize(Info, read, Context.Get());
  EXPECT_EQ(read, TObject::StaticClass());
  EXPECT_EQ(Context->Calls, (Calls{"AddValue TClass [p] TPersistent", "GetValue TClass [p]"}));
}

}  // namespace
}  // namespace typesupport
