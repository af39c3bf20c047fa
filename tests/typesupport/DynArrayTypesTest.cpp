#include <gtest/gtest.h>

#include "RecordingContext.h"
#include "platform/rtl/Rtti.h"
#include "typesupport/Types.h"

namespace listed {
struct TBag {
  std::vector<Integer> Items;
};
QM_RECORD_INFO(TBag, "Tests", Items) {}
}  // namespace listed

namespace typesupport {
namespace {

using testing::TCount;
using testing::TOpens;
using testing::TRecordingContext;
using Calls = std::vector<std::string>;
using listed::TBag;

class DynArrayTypesTest : public ::testing::Test {
 protected:
  DynArrayTypesTest() { Context->Reflect = true; }
  Ref<TRecordingContext> Context = NewObject<TRecordingContext>();
  TValueInfo Info = TValueInfo::Create(u"v");
};

TClass ClassOf(IInterface* type) { return dynamic_cast<TObject*>(type)->ClassType(); }

TEST_F(DynArrayTypesTest, EveryDynamicArrayHasOneClass) {
  EXPECT_EQ(ClassOf(TType<TBoundArray>::Standard().Get()), TDynArrayType::StaticClass());
  EXPECT_EQ(ClassOf(TType<alias::UCS4String>::Standard().Get()), TDynArrayType::StaticClass());
  EXPECT_EQ(ClassOf(TType<alias::UCS4String>::Default().Get()), TUCS4StringType::StaticClass());
  EXPECT_EQ(TType<TBoundArray>::Default()->Management(), tmCompiler);
  EXPECT_EQ(TType<TBoundArray>::Default()->Family(), tfArray);
  EXPECT_THROW(NewObject<TDynArrayType>(), EDefaultConstructorNotAllowed);
  Ref<IType<TBoundArray>> arrays = TType<TBoundArray>::Default();
  EXPECT_EQ(arrays->Compare({}, {}), 0);
  EXPECT_EQ(arrays->Compare({}, {1}), -1);
  EXPECT_EQ(arrays->Compare({1, 2}, {1}), 1);
  EXPECT_EQ(arrays->GetString({1, 2, 3}), u"(3 Elements)");
  EXPECT_EQ(arrays->GenerateHashCode({}), 0);
}

TEST_F(DynArrayTypesTest, ArraysConvertThroughVariantArrays) {
  Ref<IType<TBoundArray>> arrays = TType<TBoundArray>::Default();
  Variant v = arrays->ConvertToVariant({3, 4, 5});
  EXPECT_TRUE(VarIsArray(v));
  EXPECT_EQ(arrays->ConvertFromVariant(v), (TBoundArray{3, 4, 5}));
  TBoundArray kept{1};
  EXPECT_FALSE(arrays->TryConvertFromVariant(Variant(String(u"x")), kept));
}

TEST_F(DynArrayTypesTest, ElementsTravelUnderTheIndexedInfo) {
  TType<TBag>::Default()->Serialize(Info, TBag{{4, 5}}, Context.Get());
  TType<TBag>::Default()->Serialize(Info, TBag{}, Context.Get());
  EXPECT_EQ(Context->Calls, (Calls{"StartRecordType [v]", "StartDynamicArrayType [Items] [Integer] 2 arr",
                                   "AddValue Integer [] 4", "AddValue Integer [] 5", "EndComplexType",
                                   "EndComplexType", "StartRecordType [v]",
                                   "StartDynamicArrayType [Items] [Integer] 0 nil", "EndComplexType"}));
}

TEST_F(DynArrayTypesTest, ReadingNoElementsRegistersNothingAndAFailureLeavesNil) {
  TBag bag{{9, 9, 9}};
  Context->Answers = {TOpens{true}, TCount{0}};
  TType<TBag>::Default()->Deserialize(Info, bag, Context.Get());
  EXPECT_TRUE(bag.Items.empty());
  EXPECT_EQ(Context->Calls, (Calls{"ExpectRecordType [v]", "ExpectDynamicArrayType [Items] [Integer]",
                                   "EndComplexType", "EndComplexType"}));
  Context->Calls.clear();
  Context->Answers = {TOpens{true}, TCount{5}, Integer(1), Integer(2)};  // the third element fails
  EXPECT_THROW(TType<TBag>::Default()->Deserialize(Info, bag, Context.Get()), Exception);
  EXPECT_TRUE(bag.Items.empty());
  Context->Calls.clear();
  // A count no stream can fill fails when the elements run out.
  Context->Answers = {TOpens{true}, TCount{NativeUInt(1) << 60}, Integer(7)};
  EXPECT_THROW(TType<TBag>::Default()->Deserialize(Info, bag, Context.Get()), Exception);
  EXPECT_TRUE(bag.Items.empty());
  Context->Answers = {TOpens{true}, TCount{2}, Integer(7), Integer(8)};
  TType<TBag>::Default()->Deserialize(Info, bag, Context.Get());
  EXPECT_EQ(bag.Items, (std::vector<Integer>{7, 8}));
}

TEST_F(DynArrayTypesTest, CodePointTextReadsAndWritesAsText) {
  Ref<IType<TBoundArray>> ucs4 = TType<alias::UCS4String>::Default();
  TBoundArray text;
  Context->Answers = {String(u"a\U0001F600")};
  ucs4->Deserialize(Info, text, Context.Get());
  EXPECT_EQ(text, (TBoundArray{0x61, 0x1F600, 0}));
  EXPECT_EQ(ucs4->GetString(text), u"a\U0001F600");
  ucs4->Serialize(Info, text, Context.Get());
  EXPECT_EQ(Context->Calls.back(), "AddValue string [v] a\xF0\x9F\x98\x80");
  TUCS4StringType folding(true);
  EXPECT_EQ(folding.Compare({0x61, 0}, {0x41, 0}), 0);
  EXPECT_EQ(folding.GenerateHashCode({0x61, 0}), folding.GenerateHashCode({0x41, 0}));
}

}  // namespace
}  // namespace typesupport
