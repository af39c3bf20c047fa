/*
 * Checks how the type objects for class references compare, print, free, write and read objects. A
 * small hierarchy of test classes supplies the cases: inherited fields, an unrelated class,
 * self-writing objects, self-ordering objects and a class marked as not serializable. Writing is
 * checked through the call list that the recording context keeps. For reading, a test first sets
 * the context's stored class and its queue of answers, then calls Deserialize, which uses the
 * answers up in order. Some test classes hold static counters and switches that outlive a test, so
 * a test that turns a switch on also turns it off.
 */
#include <gtest/gtest.h>

#include "RecordingContext.h"
#include "platform/rtl/Rtti.h"
#include "typesupport/Types.h"

namespace objects {
class TShape : public TObject {
  QM_CLASS(TShape, TObject)
 public:
  Integer FSize = 0;
};
QM_CLASS_INFO(TShape, "Shapes") { QM_FIELDS(mvPublic, FSize); }
class TCircle : public TShape {
  QM_CLASS(TCircle, TShape)
 public:
  Integer FRadius = 0;
};
QM_CLASS_INFO(TCircle, "Shapes") { QM_FIELDS(mvPublic, FRadius); }
class TStranger : public TObject {
  QM_CLASS(TStranger, TObject)
 public:
  // Counts constructions and is never lowered, so a test compares it before and after a call to
  // show that no instance was made in between.
  static inline int Made = 0;
  TStranger() { ++Made; }
};
QM_CLASS_IMPL(TStranger)

// Writes and reads itself; the hook can be told to leave a block open or to
// fail after reading.
class TSelfWriter : public TInterfacedObject,
                    public virtual typesupport::ICustomSerialization,
                    public virtual typesupport::IAfterDeserialization {
  QM_CLASS(TSelfWriter, TInterfacedObject)
  QM_INTERFACES(typesupport::ICustomSerialization, typesupport::IAfterDeserialization)
 public:
  // Static because Deserialize creates the instance itself, which leaves a test no object to
  // configure beforehand. Both switches hold for later tests too unless they are reset.
  static inline bool LeaveOpen = false;
  static inline bool FailAfter = false;
  // Rises in the constructor and falls in the destructor; an unchanged value after a failed read
  // shows that the half-read object was destroyed.
  static inline int Alive = 0;
  TSelfWriter() { ++Alive; }
  ~TSelfWriter() override { --Alive; }
  Integer Value = 5;
  void Serialize(typesupport::TSerializationData& AData) override {
    AData.AddValue(u"value", Value);
    // Starts a block that is not ended here, so the nesting is one level too deep when the hook
    // returns to the type object.
    if (LeaveOpen) AData.StartBlock(u"dangling");
  }
  void Deserialize(typesupport::TDeserializationData& AData) override {
    AData.GetValue(u"value", Value);
    if (LeaveOpen) AData.ExpectBlock(u"dangling");
  }
  void Deserialized(typesupport::TDeserializationData&) override {
    if (FailAfter) throw EInvalidOperation("refused");
  }
};
QM_CLASS_IMPL(TSelfWriter)

// Orders itself, directly.
class TRanked : public TInterfacedObject, public virtual typesupport::IObjectComparable {
  QM_CLASS(TRanked, TInterfacedObject)
  QM_INTERFACES(typesupport::IObjectComparable)
 public:
  // Ignores its argument. The value 42 lies outside -1, 0 and 1, so a test can tell that this
  // method supplied the result.
  NativeInt CompareTo(TObject*) override { return 42; }
};
QM_CLASS_IMPL(TRanked)

// Hands out another object's IObjectComparable: a delegated implementation.
class TDelegating : public TInterfacedObject {
  QM_CLASS(TDelegating, TInterfacedObject)
 public:
  Ref<typesupport::IObjectComparable> Inner = NewObject<TRanked>();
  // Answers for IObjectComparable although the class does not derive from it, so the interface is
  // reachable by query but not by a C++ cast. Other interfaces go to the base class.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == typesupport::IObjectComparable::IID) {
      *obj = Inner.Get();
      return true;
    }
    return inherited::GetInterface(iid, obj);
  }
};
QM_CLASS_IMPL(TDelegating)

class TSecretShape : public TObject {
  QM_CLASS(TSecretShape, TObject)
};
QM_CLASS_INFO(TSecretShape, "Shapes") { d.Attribute<typesupport::NonSerializedAttribute>(); }
}  // namespace objects

namespace typesupport {
namespace {

using testing::TOpens;
using testing::TRecordingContext;
using Calls = std::vector<std::string>;
using namespace objects;

// The framework builds a new fixture for each test, so recorded calls and queued answers do not
// carry over. The constructor body may use Context because member initializers run before it.
class ClassTypeTest : public ::testing::Test {
 protected:
  ClassTypeTest() { Context->Reflect = true; }
  Ref<TRecordingContext> Context = NewObject<TRecordingContext>();
  TValueInfo Info = TValueInfo::Create(u"o");
  Ref<IType<TObject*>> Objects = TType<TObject>::Default();
};

TEST_F(ClassTypeTest, OrdersNilFirstThenSelfComparisonThenAddress) {
  TObject a, b;
  EXPECT_EQ(Objects->Compare(nullptr, &a), -1);
  EXPECT_EQ(Objects->Compare(&a, nullptr), 1);
  EXPECT_EQ(Objects->Compare(nullptr, nullptr), 0);
  EXPECT_EQ(Objects->Compare(&a, &a), 0);
  EXPECT_EQ(Objects->Compare(&a, &b), -Objects->Compare(&b, &a));
  EXPECT_NE(Objects->Compare(&a, &b), 0);
  Ref<IObjectComparable> ranked(NewObject<TRanked>());
  // The 42 comes back unchanged, not reduced to 1, so callers may rely on the sign alone.
  EXPECT_EQ(Objects->Compare(dynamic_cast<TObject*>(ranked.Get()), &a), 42);
  Ref<IInterface> delegating(NewObject<TDelegating>());
  TObject* d = dynamic_cast<TObject*>(delegating.Get());
  // An interface that is merely handed out by GetInterface does not take part in the ordering; d
  // is compared as an object without a comparison of its own.
  EXPECT_NE(Objects->Compare(d, &a), 42);
  EXPECT_EQ(Objects->Compare(d, d), 0);
  EXPECT_EQ(Objects->GetString(&a), u"TObject");
  EXPECT_EQ(Objects->GetString(nullptr), u"");
  EXPECT_EQ(Objects->GenerateHashCode(nullptr), 0);
  EXPECT_EQ(dynamic_cast<TObject*>(Objects.Get())->ClassType(), TClassType<TObject>::StaticClass());
}

TEST_F(ClassTypeTest, AnOwningTypeObjectFreesOnCleanup) {
  // The argument true makes this type object own what it refers to: Management is tmManual, and
  // Cleanup frees the object and sets the variable to nil.
  Ref<IClassType<TObject*>> owner(NewObject<TClassType<TObject>>(true));
  EXPECT_EQ(owner->Management(), tmManual);
  TObject* obj = NewObject<TStranger>();
  owner->Cleanup(obj);
  EXPECT_EQ(obj, nullptr);
  owner->SetShouldCleanup(false);
  EXPECT_EQ(owner->Management(), tmNone);
  TObject* kept = NewObject<TStranger>();
  // With ownership switched off, Cleanup leaves the object and the variable alone, so the test has
  // to free the object itself.
  owner->Cleanup(kept);
  EXPECT_NE(kept, nullptr);
  FreeObject(kept);
  EXPECT_EQ(Objects->Management(), tmNone);
}

TEST_F(ClassTypeTest, ObjectsWriteTheirActualClassesFields) {
  TCircle circle;
  circle.FSize = 2;
  circle.FRadius = 3;
  // The declared class is TObject, but the fields come from the runtime class, base class first:
  // FSize 2, then FRadius 3. A nil reference has no runtime class, so it goes out under the
  // declared name TObject and gets no EndComplexType.
  Objects->Serialize(Info, &circle, Context.Get());
  Objects->Serialize(Info, nullptr, Context.Get());
  EXPECT_EQ(Context->Calls, (Calls{"StartClassType [o] TCircle obj", "AddValue Integer [FSize] 2",
                                   "AddValue Integer [FRadius] 3", "EndComplexType", "StartClassType [o] TObject nil"}));
}

TEST_F(ClassTypeTest, TheStoredClassMustBeTheDeclaredOneOrADescendant) {
  Ref<IType<TObject*>> shapes(NewObject<TClassType<TObject>>());
  // Narrows the declared class to TShape while the C++ reference type stays TObject*. Without this
  // step TStranger would be a valid descendant and the refusal below could not be tested.
  dynamic_cast<TType<>*>(shapes.Get())->AssignTypeInfo(::TypeInfo<TShape>(), sizeof(TShape*));
  Context->StoredClass = TStranger::StaticClass();
  Context->Answers = {TOpens{true}};
  TObject* got = nullptr;
  int made = TStranger::Made;
  try {
    shapes->Deserialize(Info, got, Context.Get());
    FAIL();
  } catch (const ESerializationValueException& e) {
    EXPECT_EQ(e.Message(), u"Failed to deserialize \"o\". The types are different!");
  }
  // The class check has to come before construction; otherwise Made would be one higher here.
  EXPECT_EQ(TStranger::Made, made);  // nothing was made
  EXPECT_EQ(got, nullptr);
  Context->StoredClass = TCircle::StaticClass();
  // Answers follow the field order: the opening, then 4 for the inherited FSize and 9 for FRadius.
  Context->Answers = {TOpens{true}, Integer(4), Integer(9)};
  shapes->Deserialize(Info, got, Context.Get());
  ASSERT_TRUE(got);
  EXPECT_EQ(got->ClassType(), TCircle::StaticClass());
  EXPECT_EQ(static_cast<TCircle*>(got)->FRadius, 9);
  FreeObject(got);
}

// A program's own class has type objects of its own, on references of that
// class, from Default and Standard alike; they read objects of the class.
TEST_F(ClassTypeTest, AClassOfTheProgramHasItsOwnTypeObjects) {
  Ref<IType<TShape*>> shapes = TType<TShape>::Default();
  Ref<IType<TShape*>> standard = TType<TShape>::Standard();
  // Default returns the same object on repeated calls, and Standard returns a different one with
  // the same properties.
  EXPECT_NE(shapes.Get(), standard.Get());
  EXPECT_EQ(shapes.Get(), TType<TShape>::Default().Get());
  for (IType<TShape*>* type : {shapes.Get(), standard.Get()}) {
    EXPECT_EQ(dynamic_cast<TObject*>(type)->ClassType(), TClassType<TShape>::StaticClass());
    EXPECT_EQ(type->Name(), u"TShape");
    EXPECT_EQ(type->TypeInfo(), ::TypeInfo<TShape>());
    EXPECT_EQ(type->Family(), tfClass);
    EXPECT_EQ(type->Management(), tmNone);
  }
  TCircle circle;
  EXPECT_EQ(shapes->Compare(&circle, &circle), 0);
  EXPECT_EQ(shapes->GetString(&circle), u"TCircle");
  Context->StoredClass = TCircle::StaticClass();
  Context->Answers = {TOpens{true}, Integer(4), Integer(9)};
  TShape* got = nullptr;
  shapes->Deserialize(Info, got, Context.Get());
  ASSERT_TRUE(got);
  EXPECT_EQ(got->ClassType(), TCircle::StaticClass());
  EXPECT_EQ(got->FSize, 4);
  FreeObject(got);
  EXPECT_EQ(Context->Calls.front(), "ExpectClassType [o] TShape");
}

TEST_F(ClassTypeTest, HooksReplaceTheFieldWalkAndMustCloseTheirBlocks) {
  Ref<IInterface> writer(static_cast<ICustomSerialization*>(NewObject<TSelfWriter>()));
  TObject* obj = dynamic_cast<TObject*>(writer.Get());
  Objects->Serialize(Info, obj, Context.Get());
  // Only what the hook wrote stands between start and end: the name is "value", not the field name
  // Value, and no field walk adds a second entry.
  EXPECT_EQ(Context->Calls, (Calls{"StartClassType [o] TSelfWriter obj", "AddValue Integer [value] 5", "EndComplexType"}));

  TSelfWriter::LeaveOpen = true;
  try {
    Objects->Serialize(Info, obj, Context.Get());
    FAIL();
  } catch (const ESerializationException& e) {
    EXPECT_EQ(e.Message(), u"Serialization engine left in broken state at \"o\".");
  }
  // The broken nesting is noticed before the object's end is written, so the dangling block
  // remains the last recorded call.
  EXPECT_EQ(Context->Calls.back(), "StartRecordType [dangling]");  // the object's end never came

  Context->StoredClass = TSelfWriter::StaticClass();
  Context->Answers = {TOpens{true}, Integer(8)};
  // Taken while the object held by writer still lives, so the comparisons below are against this
  // number and not against zero.
  int alive = TSelfWriter::Alive;
  TObject* got = nullptr;
  EXPECT_THROW(Objects->Deserialize(Info, got, Context.Get()), ESerializationException);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(TSelfWriter::Alive, alive);  // freed
  TSelfWriter::LeaveOpen = false;

  TSelfWriter::FailAfter = true;
  Context->Answers = {TOpens{true}, Integer(8)};
  // The exception from the Deserialized hook reaches the caller with its own type, yet the object
  // that was already read is freed and got stays nil.
  EXPECT_THROW(Objects->Deserialize(Info, got, Context.Get()), EInvalidOperation);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(TSelfWriter::Alive, alive);
  TSelfWriter::FailAfter = false;
}

TEST_F(ClassTypeTest, AMarkedClassIsRefusedBeforeTheContextIsAsked) {
  Ref<IType<TObject*>> secret(NewObject<TClassType<TObject>>());
  dynamic_cast<TType<>*>(secret.Get())->AssignTypeInfo(::TypeInfo<TSecretShape>(), sizeof(TObject*));
  TSecretShape s;
  EXPECT_THROW(secret->Serialize(Info, &s, Context.Get()), ESerializationException);
  TObject* got = nullptr;
  EXPECT_THROW(secret->Deserialize(Info, got, Context.Get()), ESerializationException);
  // An empty call list shows that the refusal happens before anything is written or expected, so
  // no partial output is left behind.
  EXPECT_TRUE(Context->Calls.empty());
}

}  // namespace
}  // namespace typesupport
