/*
 * Checks the type objects for dynamic arrays, including the variant that treats an array of code
 * points as text. Small records wrap the arrays, so reading and writing also run through the field
 * walk of a record. Tests compare the recorded calls when writing; for reading they queue an
 * opening, a count and the element values, which are used up in that order. Failures partway must
 * leave the target array empty. A specialised context also answers one inner array with the
 * address of an earlier one, which tests that registered addresses stay valid while the outer
 * array is filled.
 */
#include <gtest/gtest.h>

#include "RecordingContext.h"
#include "platform/rtl/Rtti.h"
#include "typesupport/Types.h"

namespace listed {
struct TBag {
  std::vector<Integer> Items;
};
QM_RECORD_INFO(TBag, "Tests", Items) {}
struct TPair {
  Integer A = 0;
  String B;
};
QM_RECORD_INFO(TPair, "Tests", A, B) {}
struct TPairs {
  std::vector<TPair> Items;
};
QM_RECORD_INFO(TPairs, "Tests", Items) {}
struct TSecret {
  Integer A = 0;
};
QM_RECORD_INFO(TSecret, "Tests", A) { d.Attribute<typesupport::NonSerializedAttribute>(); }
struct TSecrets {
  std::vector<TSecret> Items;
};
QM_RECORD_INFO(TSecrets, "Tests", Items) {}
// Here the elements are arrays themselves, with no record between the two levels; TBags below
// reaches its inner arrays through a record.
struct TRows {
  std::vector<std::vector<Integer>> Rows;
};
QM_RECORD_INFO(TRows, "Tests", Rows) {}
struct TBags {
  std::vector<TBag> Bags;
};
QM_RECORD_INFO(TBags, "Tests", Bags) {}
}  // namespace listed

namespace typesupport {
namespace {

using testing::TCount;
using testing::TOpens;
using testing::TRecordingContext;
using Calls = std::vector<std::string>;
using listed::TBag;
using listed::TPair;
using listed::TPairs;

class DynArrayTypesTest : public ::testing::Test {
 protected:
  DynArrayTypesTest() { Context->Reflect = true; }
  Ref<TRecordingContext> Context = NewObject<TRecordingContext>();
  TValueInfo Info = TValueInfo::Create(u"v");
};

// Casts sideways from the interface to the implementing object, whose class the interface itself
// does not offer here.
TClass ClassOf(IInterface* type) { return dynamic_cast<TObject*>(type)->ClassType(); }

TEST_F(DynArrayTypesTest, EveryDynamicArrayHasOneClass) {
  EXPECT_EQ(ClassOf(TType<TBoundArray>::Standard().Get()), TDynArrayType::StaticClass());
  // Standard treats UCS4String as a plain dynamic array, while Default selects the text rules.
  // Code that wants text behaviour has to ask for Default.
  EXPECT_EQ(ClassOf(TType<alias::UCS4String>::Standard().Get()), TDynArrayType::StaticClass());
  EXPECT_EQ(ClassOf(TType<alias::UCS4String>::Default().Get()), TUCS4StringType::StaticClass());
  EXPECT_EQ(TType<TBoundArray>::Default()->Management(), tmCompiler);
  EXPECT_EQ(TType<TBoundArray>::Default()->Family(), tfArray);
  EXPECT_THROW(NewObject<TDynArrayType>(), EDefaultConstructorNotAllowed);
  Ref<IType<TBoundArray>> arrays = TType<TBoundArray>::Default();
  EXPECT_EQ(arrays->Compare({}, {}), 0);
  EXPECT_EQ(arrays->Compare({}, {1}), -1);
  // The first elements are equal, so the longer array is the greater one. An empty array comes
  // before a filled one and equals another empty one.
  EXPECT_EQ(arrays->Compare({1, 2}, {1}), 1);
  EXPECT_EQ(arrays->GetString({1, 2, 3}), u"(3 Elements)");
  EXPECT_EQ(arrays->GenerateHashCode({}), 0);
}

// A dynamic array of other elements than Integer has type objects of its
// own, on its own values, with the rules of every dynamic array.
TEST_F(DynArrayTypesTest, AnArrayOfOtherElementsHasItsOwnTypeObjects) {
  using TTexts = std::vector<String>;
  Ref<IType<TTexts>> texts = TType<TTexts>::Default();
  Ref<IType<TTexts>> standard = TType<TTexts>::Standard();
  EXPECT_NE(texts.Get(), standard.Get());
  for (IType<TTexts>* type : {texts.Get(), standard.Get()}) {
    EXPECT_EQ(ClassOf(type), TDynArrayTypeOf<TTexts>::StaticClass());
    EXPECT_EQ(type->TypeInfo(), ::TypeInfo<TTexts>());
    EXPECT_EQ(type->Family(), tfArray);
    EXPECT_EQ(type->Management(), tmCompiler);
  }
  EXPECT_EQ(texts->GetString({u"a", u"b"}), u"(2 Elements)");
  EXPECT_EQ(texts->Compare({}, {u"a"}), -1);
  EXPECT_EQ(texts->Compare({}, {}), 0);
  texts->Serialize(Info, TTexts{u"x", u"y"}, Context.Get());
  EXPECT_EQ(Context->Calls, (Calls{"StartDynamicArrayType [v] [" + UTF8Encode(::TypeInfo<String>()->Name) + "] 2 arr",
                                   "AddValue string [] x", "AddValue string [] y", "EndComplexType"}));
  // The opening and the count are answered first, then one string per element. The previous
  // content "old" is replaced, not appended to.
  Context->Answers = {TOpens{true}, TCount{2}, String(u"p"), String(u"q")};
  TTexts back{u"old"};
  texts->Deserialize(Info, back, Context.Get());
  EXPECT_EQ(back, (TTexts{u"p", u"q"}));

  Ref<IType<std::vector<Byte>>> bytes = TType<std::vector<Byte>>::Standard();
  // The arrays have equal length, and the second byte decides: 2 is less than 3. The hash below
  // covers the bytes of the elements, the same as hashing "abc" directly.
  EXPECT_EQ(bytes->Compare({1, 2}, {1, 3}), -1);
  EXPECT_EQ(bytes->GenerateHashCode({'a', 'b', 'c'}), BinaryHash("abc", 3));
  Variant v;
  ASSERT_TRUE(bytes->TryConvertToVariant({7, 8}, v));
  std::vector<Byte> fromVariant;
  ASSERT_TRUE(bytes->TryConvertFromVariant(v, fromVariant));
  EXPECT_EQ(fromVariant, (std::vector<Byte>{7, 8}));
}

TEST_F(DynArrayTypesTest, ArraysConvertThroughVariantArrays) {
  Ref<IType<TBoundArray>> arrays = TType<TBoundArray>::Default();
  Variant v = arrays->ConvertToVariant({3, 4, 5});
  EXPECT_TRUE(VarIsArray(v));
  EXPECT_EQ(arrays->ConvertFromVariant(v), (TBoundArray{3, 4, 5}));
  TBoundArray kept{1};
  // A string variant is not an array, and the Try form reports that by returning false instead of
  // raising.
  EXPECT_FALSE(arrays->TryConvertFromVariant(Variant(String(u"x")), kept));
}

TEST_F(DynArrayTypesTest, ElementsTravelUnderTheIndexedInfo) {
  // The array carries the field name Items, while its elements are written with an empty name.
  TType<TBag>::Default()->Serialize(Info, TBag{{4, 5}}, Context.Get());
  TType<TBag>::Default()->Serialize(Info, TBag{}, Context.Get());
  // An empty array is recorded as nil and gets no end of its own; the last EndComplexType closes
  // the record around it.
  EXPECT_EQ(Context->Calls, (Calls{"StartRecordType [v]", "StartDynamicArrayType [Items] [Integer] 2 arr",
                                   "AddValue Integer [] 4", "AddValue Integer [] 5", "EndComplexType",
                                   "EndComplexType", "StartRecordType [v]",
                                   "StartDynamicArrayType [Items] [Integer] 0 nil", "EndComplexType"}));
}

TEST_F(DynArrayTypesTest, ReadingNoElementsRegistersNothingAndAFailureLeavesNil) {
  // Starts with old elements, so an empty result proves that reading zero elements clears the
  // target.
  TBag bag{{9, 9, 9}};
  Context->Answers = {TOpens{true}, TCount{0}};
  TType<TBag>::Default()->Deserialize(Info, bag, Context.Get());
  EXPECT_TRUE(bag.Items.empty());
  // When reading, an opened array with count 0 is still ended, so there are two ends: one for the
  // array and one for the record. No registration appears between the opening and the end.
  EXPECT_EQ(Context->Calls, (Calls{"ExpectRecordType [v]", "ExpectDynamicArrayType [Items] [Integer]",
                                   "EndComplexType", "EndComplexType"}));
  Context->Calls.clear();
  Context->Answers = {TOpens{true}, TCount{5}, Integer(1), Integer(2)};  // the third element fails
  EXPECT_THROW(TType<TBag>::Default()->Deserialize(Info, bag, Context.Get()), Exception);
  // The two elements read before the failure are dropped too; a caller never sees a partly filled
  // array here.
  EXPECT_TRUE(bag.Items.empty());
  Context->Calls.clear();
  // A count no stream can fill fails when the elements run out.
  Context->Answers = {TOpens{true}, TCount{NativeUInt(1) << 60}, Integer(7)};
  EXPECT_THROW(TType<TBag>::Default()->Deserialize(Info, bag, Context.Get()), Exception);
  EXPECT_TRUE(bag.Items.empty());
  Context->Answers = {TOpens{true}, TCount{2}, Integer(7), Integer(8)};
  TType<TBag>::Default()->Deserialize(Info, bag, Context.Get());
  // The same type object reads correctly after the two failures, so they left no state behind in
  // it.
  EXPECT_EQ(bag.Items, (std::vector<Integer>{7, 8}));
}

TEST_F(DynArrayTypesTest, CodePointTextReadsAndWritesAsText) {
  Ref<IType<TBoundArray>> ucs4 = TType<alias::UCS4String>::Default();
  TBoundArray text;
  Context->Answers = {String(u"a\U0001F600")};
  ucs4->Deserialize(Info, text, Context.Get());
  // The text has three UTF-16 units, one for "a" and a surrogate pair, but gives two code points.
  // The closing 0 is added by the conversion.
  EXPECT_EQ(text, (TBoundArray{0x61, 0x1F600, 0}));
  EXPECT_EQ(ucs4->GetString(text), u"a\U0001F600");
  ucs4->Serialize(Info, text, Context.Get());
  EXPECT_EQ(Context->Calls.back(), "AddValue string [v] a\xF0\x9F\x98\x80");
  // The argument true makes the comparison ignore case, so 0x61 and 0x41 are equal. Equal values
  // must also share a hash, or hashed lookups would miss them.
  TUCS4StringType folding(true);
  EXPECT_EQ(folding.Compare({0x61, 0}, {0x41, 0}), 0);
  EXPECT_EQ(folding.GenerateHashCode({0x61, 0}), folding.GenerateHashCode({0x41, 0}));
}

// A U+0000 inside the text is a character of it: only the last element, the
// terminating 0, is no part of the text, and nothing after an inner 0 is lost.
TEST_F(DynArrayTypesTest, CodePointTextKeepsWhatFollowsAnInnerZero) {
  Ref<IType<TBoundArray>> ucs4 = TType<alias::UCS4String>::Default();
  // The length 3 is given explicitly because a constructor that looks for the terminator would
  // stop at the inner zero and keep only "a".
  const String text(u"a\0b", 3);
  TBoundArray points;
  ASSERT_TRUE(ucs4->TryConvertFromVariant(Variant(text), points));
  EXPECT_EQ(points, (TBoundArray{0x61, 0, 0x62, 0}));
  EXPECT_EQ(ucs4->GetString(points), text);
  EXPECT_NE(ucs4->Compare(points, {0x61, 0}), 0);
  Variant v;
  ASSERT_TRUE(ucs4->TryConvertToVariant(points, v));
  EXPECT_EQ(v.AsString(), text);
  ucs4->Serialize(Info, points, Context.Get());
  // The length is needed for the same inner zero: 20 characters up to and including the space
  // after [v], then the 3 of the text.
  EXPECT_EQ(Context->Calls.back(), std::string("AddValue string [v] a\0b", 23));
}

TEST_F(DynArrayTypesTest, RecordElementsAreWalkedOneByOne) {
  TType<TPairs>::Default()->Serialize(Info, TPairs{{{1, u"x"}, {2, u"y"}}}, Context.Get());
  // The three ends in a row close the second element, the array and the outer record, in that
  // order.
  EXPECT_EQ(Context->Calls,
            (Calls{"StartRecordType [v]", "StartDynamicArrayType [Items] [TPair] 2 arr", "StartRecordType []",
                   "AddValue Integer [A] 1", "AddValue string [B] x", "EndComplexType", "StartRecordType []",
                   "AddValue Integer [A] 2", "AddValue string [B] y", "EndComplexType", "EndComplexType",
                   "EndComplexType"}));
  Context->Calls.clear();
  // The opening and the count serve the array. The element records take no answers of their own,
  // so the values follow directly, two per record.
  Context->Answers = {TOpens{true}, TCount{2}, Integer(3), String(u"p"), Integer(4), String(u"q")};
  TPairs read;
  TType<TPairs>::Default()->Deserialize(Info, read, Context.Get());
  ASSERT_EQ(read.Items.size(), 2u);
  EXPECT_EQ(read.Items[1].A, 4);
  EXPECT_EQ(read.Items[1].B, u"q");
  EXPECT_EQ(Context->Calls[3], "ExpectRecordType []");

  // Elements of a record type marked as not serializable are refused.
  Context->Calls.clear();
  try {
    TType<listed::TSecrets>::Default()->Serialize(Info, listed::TSecrets{{{1}}}, Context.Get());
    FAIL();
  } catch (const ESerializationException& e) {
    EXPECT_NE(e.Message().find(u"[NonSerialized]"), String::npos);
  }
}

// A storage that keeps what it is told to register and answers the last of
// its twenty inner arrays as a reference to the first one read.
class TBackReferenceContext : public TRecordingContext {
 public:
  std::vector<Pointer> References;
  void RegisterReference(Pointer AReference) override { References.push_back(AReference); }
  bool ExpectDynamicArrayType(const TValueInfo&, const TValueInfo&, NativeUInt& AElementCount,
                              Pointer& AArray) override {
    ++FOpenings;
    if (FOpenings == 1) {
      AElementCount = 20;  // the outer array: more than one growth step
      return true;
    }
    if (FOpenings == 21) {
      AArray = References.at(1);  // References[0] is the outer array
      return false;
    }
    AElementCount = 1;
    return true;
  }
  // Gives the number of the current opening, so each inner array read has its own value: row 0 was
  // opening 2 and holds 2, row 18 was opening 20 and holds 20.
  void GetValue(const TValueInfo&, Integer& AValue) override { AValue = FOpenings; }

 private:
  int FOpenings = 0;
};

// Arrays inside the elements of an array are registered by their address;
// a later reference to one of them must find it where it was registered,
// however many elements the outer array takes.
TEST(DynArrayReferenceTest, ArraysInsideElementsStayWhereTheyWereRegistered) {
  Ref<TBackReferenceContext> context = NewObject<TBackReferenceContext>();
  context->Reflect = true;
  listed::TRows rows;
  // The registered addresses point at vectors stored inside the outer vector. Growing that vector
  // could move them, so it needs its full size before the first inner array is registered.
  TType<listed::TRows>::Default()->Deserialize(TValueInfo::Create(u"v"), rows, context.Get());
  ASSERT_EQ(rows.Rows.size(), 20u);
  EXPECT_EQ(rows.Rows[0], (std::vector<Integer>{2}));
  EXPECT_EQ(rows.Rows[18], (std::vector<Integer>{20}));
  // Row 19 was never read from elements; it gets its value 2 through the address registered for
  // row 0.
  EXPECT_EQ(rows.Rows[19], rows.Rows[0]);

  // A new context is needed because the opening counter and the reference list would otherwise
  // continue from the first run.
  context = NewObject<TBackReferenceContext>();
  context->Reflect = true;
  listed::TBags bags;
  TType<listed::TBags>::Default()->Deserialize(TValueInfo::Create(u"v"), bags, context.Get());
  ASSERT_EQ(bags.Bags.size(), 20u);
  EXPECT_EQ(bags.Bags[0].Items, (std::vector<Integer>{2}));
  EXPECT_EQ(bags.Bags[19].Items, bags.Bags[0].Items);
}

// Such an array takes its stored count at once; a damaged count then fails
// as the run time's out-of-memory error, which callers catch with the
// library's other errors, and the array stays empty.
TEST_F(DynArrayTypesTest, DamagedCountOfArraysOfArraysRaisesOutOfMemory) {
  // Begins with one row, so the final check shows that the old content is gone as well.
  listed::TRows rows{{{1}}};
  // No element answers are queued: the failure has to come from the requested size of 2^60 rows,
  // not from elements running out as with plain Integer arrays.
  Context->Answers = {TOpens{true}, TCount{NativeUInt(1) << 60}};
  EXPECT_THROW(TType<listed::TRows>::Default()->Deserialize(Info, rows, Context.Get()), EOutOfMemory);
  EXPECT_TRUE(rows.Rows.empty());
}

TEST_F(DynArrayTypesTest, CodePointTextHashesAndConvertsAsText) {
  Ref<IType<TBoundArray>> ucs4 = TType<alias::UCS4String>::Default();
  // Each code point takes four bytes, lowest byte first, so 0x1F600 becomes 00 F6 01 00. The hash
  // covers all 12 bytes, including the terminating element, although that element is no part of
  // the text.
  const Byte bytes[] = {0x61, 0, 0, 0, 0x00, 0xF6, 0x01, 0, 0, 0, 0, 0};  // a, U+1F600, the 0 element
  EXPECT_EQ(ucs4->GenerateHashCode({0x61, 0x1F600, 0}), BinaryHash(bytes, sizeof bytes));
  EXPECT_EQ(ucs4->GenerateHashCode({}), 0);
  // The default type object respects case, unlike one constructed with true.
  EXPECT_NE(ucs4->Compare({0x61, 0}, {0x41, 0}), 0);

  Variant v;
  ASSERT_TRUE(ucs4->TryConvertToVariant({0x61, 0x1F600, 0}, v));
  // The result is a string variant, not the variant array that a plain dynamic array converts to.
  EXPECT_EQ(v.VType(), varUString);
  EXPECT_EQ(v.AsString(), u"a\U0001F600");
  TBoundArray back{9};
  ASSERT_TRUE(ucs4->TryConvertFromVariant(Variant(String(u"\U0001F600b")), back));
  EXPECT_EQ(back, (TBoundArray{0x1F600, 0x62, 0}));
  // A number is converted to its text first: 42 becomes the characters "4" and "2", 0x34 and 0x32,
  // and then the closing 0.
  ASSERT_TRUE(ucs4->TryConvertFromVariant(Variant(Integer(42)), back));
  EXPECT_EQ(back, (TBoundArray{0x34, 0x32, 0}));
  // A lone surrogate stays what it is, one element.
  ASSERT_TRUE(ucs4->TryConvertFromVariant(Variant(String(1, Char(0xD800))), back));
  EXPECT_EQ(back, (TBoundArray{0xD800, 0}));
  // Converting back yields the same single unit, so unpaired surrogates survive the round trip
  // without being replaced.
  EXPECT_EQ(ucs4->GetString(back), String(1, Char(0xD800)));
}

}  // namespace
}  // namespace typesupport
