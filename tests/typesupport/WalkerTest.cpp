/*
 * Runs records, static arrays and class members through serialization with a context that logs
 * every call as a line of text and, when reading, hands out the values queued in Answers. The
 * tests compare the whole log, so a missing call, an extra one or a changed order fails them.
 * Where a test has several phases it clears the log in between. The types at the top each bring
 * one trait the walker must deal with: nesting, a two-dimensional array, a marked field, a marked
 * type or a hidden field.
 */
#include <gtest/gtest.h>

#include "RecordingContext.h"
#include "platform/rtl/Rtti.h"
#include "typesupport/Types.h"

namespace walked {
struct TCouple {
  Integer N = 0;
  String S;
};
QM_RECORD_INFO(TCouple, "Tests", N, S) {}

struct TGrid {
  Byte Cells[2][3] = {};
};
QM_RECORD_INFO(TGrid, "Tests", Cells) {}

struct TWithSkipped {
  Integer A = 0;
  Integer Cache = 0;
  Integer B = 0;
};
// The mark is put on the one field, so the record itself stays serializable and just Cache drops
// out.
QM_RECORD_INFO(TWithSkipped, "Tests", A, Cache, B) { d.Field(u"Cache").Attribute<typesupport::NonSerializedAttribute>(); }

struct TSecret {
  Integer Pin = 0;
};
QM_RECORD_INFO(TSecret, "Tests", Pin) { d.Attribute<typesupport::NonSerializedAttribute>(); }

struct TOuter {
  TCouple P;
  Integer Tail = 0;
};
QM_RECORD_INFO(TOuter, "Tests", P, Tail) {}
}  // namespace walked

namespace Unit1 {
class TBase : public TObject {
  QM_CLASS(TBase, TObject)
 public:
  Integer FValue = 1;
};
QM_CLASS_INFO(TBase, "Unit1") { QM_FIELDS(mvPublic, FValue); }
class TDerived : public TBase {
  QM_CLASS(TDerived, TBase)
 public:
  // Hides the base's field of the same name but does not replace it: an object holds both, an
  // Integer of 1 and an Int64 of 2.
  Int64 FValue = 2;
};
QM_CLASS_INFO(TDerived, "Unit2") { QM_FIELDS(mvPublic, FValue); }
}  // namespace Unit1

namespace typesupport {
namespace {

using testing::TCount;
using testing::TRecordingContext;
using Calls = std::vector<std::string>;
using namespace walked;

class WalkerTest : public ::testing::Test {
 protected:
  WalkerTest() { Context->Reflect = true; }
  Ref<TRecordingContext> Context = NewObject<TRecordingContext>();
  TValueInfo Info = TValueInfo::Create(u"v");
};

TEST_F(WalkerTest, ARecordWritesItsFieldsUnderTheirLabels) {
  TType<TCouple>::Default()->Serialize(Info, TCouple{7, u"x"}, Context.Get());
  EXPECT_EQ(Context->Calls, (Calls{"StartRecordType [v]", "AddValue Integer [N] 7", "AddValue string [S] x",
                                   "EndComplexType"}));
  Context->Calls.clear();
  // Answers are taken in the order the fields are read, so their types must follow the
  // declaration: Integer for N, then String for S.
  Context->Answers = {Integer(9), String(u"y")};
  TCouple got;
  TType<TCouple>::Default()->Deserialize(Info, got, Context.Get());
  EXPECT_EQ(got.N, 9);
  EXPECT_EQ(got.S, u"y");
  EXPECT_EQ(Context->Calls,
            (Calls{"ExpectRecordType [v]", "GetValue Integer [N]", "GetValue string [S]", "EndComplexType"}));
  EXPECT_EQ(TType<TCouple>::Default()->Family(), tfRecord);
  EXPECT_EQ(TType<TCouple>::Default()->Management(), tmCompiler);
}

TEST_F(WalkerTest, AStaticArrayIsOneListInMemoryOrder) {
  TGrid grid;
  // Row i / 3 and column i % 3 number the cells in memory order; i = 4 puts 5 into Cells[1][1].
  for (int i = 0; i < 6; ++i) grid.Cells[i / 3][i % 3] = static_cast<Byte>(i + 1);
  TType<TGrid>::Default()->Serialize(Info, grid, Context.Get());
  // Both dimensions become one list of 2 * 3 = 6 elements. The elements have no label, and the two
  // closing calls end the array and then the record.
  EXPECT_EQ(Context->Calls,
            (Calls{"StartRecordType [v]", "StartArrayType [Cells] [Byte] 6", "AddValue Byte [] 1", "AddValue Byte [] 2",
                   "AddValue Byte [] 3", "AddValue Byte [] 4", "AddValue Byte [] 5", "AddValue Byte [] 6",
                   "EndComplexType", "EndComplexType"}));
}

TEST_F(WalkerTest, AStoredCountOtherThanTheArraysIsRefusedBeforeAnyElement) {
  // The array holds 6 elements, so a stored count of 5 must be refused.
  Context->Answers = {TCount{5}};
  TGrid grid;
  try {
    TType<TGrid>::Default()->Deserialize(Info, grid, Context.Get());
    FAIL();
  } catch (const ESerializationException& e) {
    EXPECT_EQ(e.Message(),
              u"Failed to process array Cells. The number of declared elements differs from the actual number of "
              u"elements!");
  }
  // The log ends at the array's start: no GetValue was made, and nothing was closed after the
  // exception.
  EXPECT_EQ(Context->Calls, (Calls{"ExpectRecordType [v]", "ExpectArrayType [Cells] [Byte]"}));
  Context->Calls.clear();
  Context->Answers = {TCount{6}, Byte(1), Byte(2), Byte(3), Byte(4), Byte(5), Byte(6)};
  TType<TGrid>::Default()->Deserialize(Info, grid, Context.Get());
  EXPECT_EQ(grid.Cells[1][2], 6);
}

TEST_F(WalkerTest, MarkedFieldsAreSkippedAndMarkedTypesRefused) {
  TType<TWithSkipped>::Default()->Serialize(Info, TWithSkipped{1, 2, 3}, Context.Get());
  EXPECT_EQ(Context->Calls, (Calls{"StartRecordType [v]", "AddValue Integer [A] 1", "AddValue Integer [B] 3",
                                   "EndComplexType"}));
  Context->Calls.clear();
  const String refusal =
      u"Class or record identified by \"v\" cannot be serialized because its type \"TSecret\" was annotated with the "
      u"[NonSerialized] attribute!";
  // Runs twice to show that the refusal is repeated with the same message and does not depend on
  // it being the first use of the type.
  for (int i = 0; i < 2; ++i) {
    try {
      TType<TSecret>::Default()->Serialize(Info, TSecret{}, Context.Get());
      FAIL();
    } catch (const ESerializationException& e) {
      EXPECT_EQ(e.Message(), refusal);
    }
  }
  TSecret s;
  EXPECT_THROW(TType<TSecret>::Default()->Deserialize(Info, s, Context.Get()), ESerializationException);
  // The type is checked before the context is touched, so not even the start of a record is
  // logged.
  EXPECT_TRUE(Context->Calls.empty());
}

TEST_F(WalkerTest, AHiddenFieldIsLabelledByItsUnitAndClass) {
  Unit1::TDerived obj;
  TRttiContext rtti = TRttiContext::Create();
  TType<>::SerProcessMembers(
      TType<>::TSerializationGuts::Create(rtti.GetType(::TypeInfo<Unit1::TDerived>()), Context.Get(), nullptr),
      static_cast<TObject*>(&obj), true);
  // The base's field comes first, labelled with its unit and class because the plain name would be
  // ambiguous; the derived field keeps its short label.
  EXPECT_EQ(Context->Calls, (Calls{"AddValue Integer [Unit1.TBase.FValue] 1", "AddValue Int64 [FValue] 2"}));
  Context->Calls.clear();
  TType<>::SerProcessMembers(
      TType<>::TSerializationGuts::Create(rtti.GetType(::TypeInfo<Unit1::TDerived>()), Context.Get(), nullptr),
      nullptr, true);
  // Without an instance there are no members to read, and the context gets no call.
  EXPECT_TRUE(Context->Calls.empty());
}

// A class of its own for TCouple values, as a program registers one.
class TCoupleType : public TRecordType<TCouple> {
  QM_CLASS(TCoupleType, TRecordType<TCouple>)
 protected:
  // Writes one string in place of the record, which makes this class easy to tell from the default
  // walk in the log.
  void DoSerialize(const TValueInfo& AInfo, const TCouple& AValue, ISerializationContext* AContext) const override {
    AContext->AddValue(AInfo, AValue.S + u"!");
  }
};
QM_CLASS_IMPL(TCoupleType)

TEST_F(WalkerTest, ARegisteredRecordClassWritesTheRecordsItMeets) {
  TType<TCouple>::Register(TCoupleType::StaticClass());
  TType<TOuter>::Default()->Serialize(Info, TOuter{TCouple{1, u"in"}, 4}, Context.Get());
  // The registration would otherwise stay for the tests that expect TCouple's default layout.
  TType<TCouple>::Unregister();
  EXPECT_EQ(Context->Calls, (Calls{"StartRecordType [v]", "AddValue string [P] in!", "AddValue Integer [Tail] 4",
                                   "EndComplexType"}));
}

// A context that never asks the factory leaves the walker without a type
// object for an Integer.
class TStubborn : public TRecordingContext {
  QM_CLASS(TStubborn, TRecordingContext)
 public:
  // Ignores the factory it is given, so the walker gets nil where it needs a type object.
  TObject* GetTypeObject(PTypeInfo, const TTypeObjectFactory&) override { return nullptr; }
};
QM_CLASS_IMPL(TStubborn)

TEST_F(WalkerTest, AContextThatAnswersNoTypeObjectEndsInTheAssertion) {
  Ref<TStubborn> stubborn = NewObject<TStubborn>();
  stubborn->Reflect = true;
  try {
    TType<TCouple>::Default()->Serialize(Info, TCouple{}, stubborn.Get());
    FAIL();
  } catch (const EAssertionFailed& e) {
    // Finding the text at position 0 compares the beginning only, which leaves the line number at
    // the end open.
    EXPECT_EQ(e.Message().rfind(u"Type object not obtained! Should never get here! (Tarvix.Common.BigCardinal.Types, line ", 0), 0u);
  }
}

}  // namespace
}  // namespace typesupport
