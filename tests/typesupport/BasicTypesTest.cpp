#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "RecordingContext.h"
#include "platform/rtl/Rtti.h"
#include "typesupport/Types.h"

namespace typesupport {
namespace {

using testing::TOpens;
using testing::TRecordingContext;
using Calls = std::vector<std::string>;

TEST(ByteBlockTest, HashesAndOrders) {
  EXPECT_EQ(BinaryHash(nullptr, 4), 0);
  EXPECT_EQ(BinaryHash("a", 0), 0);
  EXPECT_EQ(static_cast<uint32_t>(BinaryHash("a", 1)), 0xE11D107Cu);
  EXPECT_EQ(BinaryHash("abc", 3), 0x11064B20);
  EXPECT_EQ(BinaryHash("abcd", 4), 0x58E54D6F);
  EXPECT_EQ(TUnicodeStringType().GenerateHashCode(u"abc"), 0x029B16A7);

  uint32_t a = 256, b = 1;  // 4 bytes go byte by byte: 00 01 .. against 01 00 ..
  EXPECT_EQ(BinaryCompare(&a, &b, 4), -1);
  EXPECT_EQ(BinaryCompare("\x00\x00", "\xFF\x00", 2), -255);
  double zero = 0.0, negative = -0.0;
  EXPECT_EQ(BinaryCompare(&zero, &negative, 8), -128);
  uint32_t x[2] = {0x80000000u, 0}, y[2] = {1, 0};  // leading words as signed numbers
  EXPECT_EQ(BinaryCompare(x, y, 8), -1);
  EXPECT_EQ(BinaryCompare(x, x, 8), 0);
  EXPECT_EQ(BinaryCompare(nullptr, nullptr, 0), 0);
}

TEST(BasicTypesTest, OrdersFollowEachKindsRule) {
  EXPECT_EQ(TByteType().Compare(200, 10), 190);
  EXPECT_EQ(TShortIntType().Compare(-1, 1), -2);
  EXPECT_EQ(TLongBoolType().Compare(0, -1), -1);
  EXPECT_EQ(TLongBoolType().Compare(INT32_MIN, INT32_MAX), NativeInt(INT32_MAX) - INT32_MIN);  // no wrap
  EXPECT_EQ(TIntegerType().Compare(INT32_MIN, INT32_MAX), -1);
  EXPECT_EQ(TCardinalType().Compare(0xFFFFFFFFu, 1), 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(TDoubleType().Compare(nan, 1), -1);
  EXPECT_EQ(TDoubleType().Compare(1, nan), -1);
  EXPECT_EQ(TSingleType().Compare(float(nan), 1), -1);
  EXPECT_EQ(TExtendedType().Compare(Extended(nan), 1), 1);
  EXPECT_EQ(TExtendedType().Compare(1, Extended(nan)), 1);
  EXPECT_EQ(TRawByteStringType().Compare("ab", "abc"), -1);
  EXPECT_EQ(TRawByteStringType().Compare("b", "abc"), 1);
  EXPECT_EQ(TDateType().Compare(3.1, 3.9), 0);
  EXPECT_EQ(TDateType().Compare(3.9, 4.1), -1);
  EXPECT_EQ(TTimeType().Compare(1.25, 7.25), 0);
  EXPECT_EQ(TDateTimeType().Compare(2.25, 2.5), -1);

  TUnicodeStringType folding(true);
  EXPECT_EQ(folding.Compare(u"abc", u"ABC"), 0);
  EXPECT_EQ(folding.GenerateHashCode(u"abc"), folding.GenerateHashCode(u"ABC"));
  EXPECT_NE(folding.Compare(u"\u00e9", u"\u00c9"), 0);
  EXPECT_NE(TUnicodeStringType().Compare(u"abc", u"ABC"), 0);
  TAnsiStringType ansi;
  EXPECT_EQ(ansi.Compare("a", "b"), -1);
  EXPECT_EQ(ansi.Compare("b", "a"), 1);
  EXPECT_EQ(TAnsiStringType(true).Compare("abc", "ABC"), 0);
}

TEST(BasicTypesTest, HashesFollowEachKindsRule) {
  EXPECT_EQ(TDoubleType().GenerateHashCode(0.0), 0);
  EXPECT_EQ(TDoubleType().GenerateHashCode(-0.0), 0);
  EXPECT_NE(TSingleType().GenerateHashCode(0.0f), TSingleType().GenerateHashCode(-0.0f));
  EXPECT_EQ(TShortIntType().GenerateHashCode(-1), -1);  // widened with the sign
  EXPECT_EQ(TByteType().GenerateHashCode(255), 255);
  EXPECT_EQ(TCardinalType().GenerateHashCode(0xFFFFFFFFu), -1);
  EXPECT_EQ(TInt64Type().GenerateHashCode(0x100000001LL), 0);
  EXPECT_EQ(TCompType().GenerateHashCode(Comp{0}), 0);
  EXPECT_EQ(TUnicodeStringType().GenerateHashCode(u""), 0);
  EXPECT_EQ(TRawByteStringType().GenerateHashCode(""), 0);
}

TEST(BasicTypesTest, TextsFollowEachKindsRule) {
  EXPECT_EQ(TUInt64Type().GetString(UINT64_MAX), u"18446744073709551615");
  EXPECT_EQ(TCardinalType().GetString(0xFFFFFFFFu), u"4294967295");
  EXPECT_EQ(TShortIntType().GetString(-5), u"-5");
  EXPECT_EQ(TCurrencyType().GetString(Currency{15000}), u"1.5");
  EXPECT_EQ(TDoubleType().GetString(0.25), u"0.25");
  EXPECT_EQ(TByteBoolType().GetString(5), u"True");
  EXPECT_EQ(TBooleanType().GetString(0), u"False");
  EXPECT_EQ(TUCS4CharType().GetString(0x1F600), u"\U0001F600");
  EXPECT_THROW(TUCS4CharType().GetString(0xD800), EArgumentOutOfRangeException);
  EXPECT_THROW(TUCS4CharType().GetString(0x110000), EArgumentOutOfRangeException);
  Ref<IType<Byte>> twelve(NewObject<TBinaryType>(12));
  EXPECT_EQ(twelve->GetString(0), u"(12 Bytes)");
  EXPECT_EQ(TBinaryType(100).GetString(0), u"(100 Bytes)");
  EXPECT_EQ(T3BytesType().GetString(T3BytesRec{}), u"(3 Bytes)");
  EXPECT_EQ(TRawByteStringType().GetString("abcd"), u"(4 Elements)");
  EXPECT_EQ(TVariantType().GetString(Variant(String(u"x"))), u"x");
  EXPECT_THROW(NewObject<TBinaryType>(), EDefaultConstructorNotAllowed);
}

TEST(BasicTypesTest, VariantConversions) {
  Byte b = 7;
  EXPECT_TRUE(TByteType().TryConvertFromVariant(Variant(Integer(300)), b));
  EXPECT_EQ(b, 44);  // the low byte, unchecked
  AnsiChar c = 'q';
  EXPECT_FALSE(TAnsiCharType().TryConvertFromVariant(Variant(String()), c));
  EXPECT_EQ(c, 'q');
  ShortInt bb = 0;
  EXPECT_TRUE(TByteBoolType().TryConvertFromVariant(Variant(true), bb));
  EXPECT_EQ(bb, 1);
  Integer i = 3;
  EXPECT_FALSE(TIntegerType().TryConvertFromVariant(Variant(String(u"x")), i));
  Variant v;
  EXPECT_TRUE(TByteType().TryConvertToVariant(5, v));
  EXPECT_EQ(v.VType(), varByte);
  EXPECT_TRUE(TDateTimeType().TryConvertToVariant(2.5, v));
  EXPECT_EQ(v.VType(), varDate);
  EXPECT_TRUE(TWideStringType().TryConvertToVariant(u"w", v));
  EXPECT_EQ(v.VType(), varOleStr);
  EXPECT_FALSE(TExtendedType().TryConvertToVariant(std::numeric_limits<Extended>::max(), v));
  Comp comp;
  EXPECT_TRUE(TCompType().TryConvertFromVariant(Variant(2.5), comp));
  EXPECT_EQ(comp.Value, 2);  // a tie goes to the even integer
  RawByteString raw;
  EXPECT_TRUE(TRawByteStringType().TryConvertToVariant("\x01\x02", v));
  EXPECT_TRUE(TRawByteStringType().TryConvertFromVariant(v, raw));
  EXPECT_EQ(raw, "\x01\x02");
}

template <class T>
T ValueOf(const TType<T>*);

// What TryConvertFromVariant stored, or nothing when it refused.
template <class TT, class T = decltype(ValueOf(static_cast<TT*>(nullptr)))>
std::optional<T> FromVariant(const Variant& v) {
  T r{};
  if (!TT().TryConvertFromVariant(v, r)) return std::nullopt;
  return r;
}

TEST(BasicTypesTest, ConversionsFromVariantRefuseWhatTheValueCannotHold) {
  // A number beyond the kind's range is no value of it: the conversion
  // answers False and stores nothing, as a conversion that raises does.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(FromVariant<TCompType>(Variant(1e30)), std::nullopt);
  EXPECT_EQ(FromVariant<TCompType>(Variant(-1e19)), std::nullopt);
  EXPECT_EQ(FromVariant<TCompType>(Variant(nan)), std::nullopt);
  EXPECT_EQ(FromVariant<TCompType>(Variant(9.2e18)), Comp{9200000000000000000LL});
  EXPECT_EQ(FromVariant<TSingleType>(Variant(1e300)), std::nullopt);
  EXPECT_EQ(FromVariant<TSingleType>(Variant(-1e300)), std::nullopt);
  std::optional<Single> infinite = FromVariant<TSingleType>(Variant(std::numeric_limits<double>::infinity()));
  ASSERT_TRUE(infinite);
  EXPECT_TRUE(std::isinf(*infinite));
  Comp kept{5};
  EXPECT_FALSE(TCompType().TryConvertFromVariant(Variant(1e30), kept));
  EXPECT_EQ(kept.Value, 5);
}

class BasicSerializationTest : public ::testing::Test {
 protected:
  Ref<TRecordingContext> Context = NewObject<TRecordingContext>();
  TValueInfo Info = TValueInfo::Create(u"v");
};

TEST_F(BasicSerializationTest, EachKindUsesItsOwnContextOperation) {
  Ref<IType<ShortInt>> byteBool(NewObject<TByteBoolType>());
  byteBool->Serialize(Info, 5, Context.Get());
  Context->Answers = {Boolean(true)};
  ShortInt read = 0;
  byteBool->Deserialize(Info, read, Context.Get());
  EXPECT_EQ(read, -1);  // all bits set

  Ref<IType<Double>> date(NewObject<TDateType>());
  Ref<IType<Double>> time(NewObject<TTimeType>());
  Context->Answers = {TDateTimeValue{3.75}, TDateTimeValue{3.75}};
  Double d = 0, t = 0;
  date->Deserialize(Info, d, Context.Get());
  time->Deserialize(Info, t, Context.Get());
  EXPECT_EQ(d, 3.0);
  EXPECT_EQ(t, 0.75);
  date->Serialize(Info, 1.5, Context.Get());

  Ref<IType<Cardinal>> ucs4(NewObject<TUCS4CharType>());
  ucs4->Serialize(Info, 0x41, Context.Get());
  Ref<IType<RawByteString>> raw(NewObject<TRawByteStringType>());
  raw->Serialize(Info, "\x01\x02", Context.Get());
  Context->Answers = {TBytes{9, 8, 7}};
  RawByteString bytes = "old";
  raw->Deserialize(Info, bytes, Context.Get());
  EXPECT_EQ(bytes, "\x09\x08\x07");
  EXPECT_EQ(Context->Calls, (Calls{"AddValue Boolean [v] True", "GetValue Boolean [v]", "GetValue TDateTime [v]",
                                   "GetValue TDateTime [v]", "AddValue TDateTime [v] 1.5", "AddValue string [v] A",
                                   "AddValue Binary [v] 2 0102", "GetBinaryValue [v]"}));
}

TEST_F(BasicSerializationTest, BinaryValuesCheckTheStoredSize) {
  Ref<IType<Byte>> binary(NewObject<TBinaryType>(4));
  Byte block[4] = {1, 2, 3, 4};
  dynamic_cast<TType<>*>(binary.Get())->SerializeUntyped(Info, block, Context.Get());
  Context->Answers = {TBytes{9, 9}};
  try {
    dynamic_cast<TType<>*>(binary.Get())->DeserializeUntyped(Info, block, Context.Get());
    FAIL();
  } catch (const ESerializationValueException& e) {
    EXPECT_EQ(e.Message(), u"The expected size of \"v\" (type \"\") entity differs from the size reported by the serializer!");
  }
  EXPECT_EQ(block[0], 1);
  Context->Answers = {TBytes{5, 6, 7, 8}};
  dynamic_cast<TType<>*>(binary.Get())->DeserializeUntyped(Info, block, Context.Get());
  EXPECT_EQ(block[3], 8);
  EXPECT_EQ(Context->Calls[0], "AddValue Binary [v] 4 01020304");
  // Variants and three-byte blocks have no serialization of their own.
  Ref<IType<Variant>> variant(NewObject<TVariantType>());
  EXPECT_THROW(variant->Serialize(Info, Variant(1), Context.Get()), ESerializationException);
}

// ---------------------------------------------------------------------------

TClass ClassOf(IInterface* type) { return dynamic_cast<TObject*>(type)->ClassType(); }

struct TFactoryCase {
  const char* Name;
  PTypeInfo Info;
  NativeUInt Size;
  TClass Class;
};

TEST(DefaultFactoryTest, TheLibrarysClassesFillTheTables) {
  TTypeInfo unknown(tkUnknown, u"Odd");
  TTypeInfo set32(tkSet, u"TBig");
  TTypeInfo set1(tkSet, u"TSmall");
  TInt64TypeInfo single;
  single.Kind = tkInt64;
  single.Name = u"TOne";
  single.MinValue = single.MaxValue = 5;
  const TFactoryCase cases[] = {
      {"nil 4", nullptr, 4, TCardinalType::StaticClass()},
      {"nil 3", nullptr, 3, T3BytesType::StaticClass()},
      {"nil 0", nullptr, 0, TBinaryType::StaticClass()},
      {"nil 12", nullptr, 12, TBinaryType::StaticClass()},
      {"unknown 2", &unknown, 2, TWordType::StaticClass()},
      {"Boolean", ::TypeInfo<bool>(), 1, TByteType::StaticClass()},
      {"set 32", &set32, 32, TBinaryType::StaticClass()},
      {"set 1", &set1, 1, TByteType::StaticClass()},
      {"Int64 one value", &single, 8, TUInt64Type::StaticClass()},
      {"UInt64", ::TypeInfo<UInt64>(), 8, TUInt64Type::StaticClass()},
      {"Int64", ::TypeInfo<Int64>(), 8, TInt64Type::StaticClass()},
      {"Extended", ::TypeInfo<Extended>(), sizeof(Extended), TExtendedType::StaticClass()},
      {"AnsiChar", ::TypeInfo<AnsiChar>(), 1, TAnsiCharType::StaticClass()},
      {"ShortString", ::TypeInfo<ShortString>(), sizeof(ShortString), TShortStringType::StaticClass()},
      {"WideString", ::TypeInfo<alias::WideString>(), sizeof(String), TWideStringType::StaticClass()},
  };
  for (const TFactoryCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Ref<IInterface> hold;
    TType<>* type = CreateDefaultType(c.Info, c.Size, false, nullptr, nullptr);
    hold = static_cast<IType<>*>(type);
    EXPECT_EQ(type->ClassType(), c.Class);
    EXPECT_EQ(type->Size(), c.Size);
    EXPECT_EQ(type->TypeInfo(), c.Info);
  }
  TType<>* four = CreateDefaultType(nullptr, 4, false, nullptr, nullptr);
  Ref<IInterface> hold(static_cast<IType<>*>(four));
  EXPECT_EQ(four->Name(), u"");
  EXPECT_EQ(four->Management(), tmNone);
  EXPECT_EQ(four->Family(), tfUnsignedInteger);
  TType<>* odd = CreateDefaultType(&unknown, 2, false, nullptr, nullptr);
  Ref<IInterface> hold2(static_cast<IType<>*>(odd));
  EXPECT_EQ(odd->Family(), tfUnknown);
  TType<>* boolean = CreateDefaultType(::TypeInfo<bool>(), 1, false, nullptr, nullptr);
  Ref<IInterface> hold3(static_cast<IType<>*>(boolean));
  EXPECT_EQ(boolean->Name(), u"Boolean");
}

template <class A>
void ExpectClasses(const char* name, TClass standard, TClass deflt) {
  SCOPED_TRACE(name);
  EXPECT_EQ(ClassOf(TType<A>::Standard().Get()), standard);
  EXPECT_EQ(ClassOf(TType<A>::Default().Get()), deflt);
  EXPECT_EQ(TType<A>::Default()->TypeInfo(), ::TypeInfo<A>());
}

TEST(DefaultFactoryTest, EveryTypeArgumentHandsOutItsClasses) {
  ExpectClasses<Byte>("Byte", TByteType::StaticClass(), TByteType::StaticClass());
  ExpectClasses<ShortInt>("ShortInt", TShortIntType::StaticClass(), TShortIntType::StaticClass());
  ExpectClasses<Word>("Word", TWordType::StaticClass(), TWordType::StaticClass());
  ExpectClasses<SmallInt>("SmallInt", TSmallIntType::StaticClass(), TSmallIntType::StaticClass());
  ExpectClasses<Cardinal>("Cardinal", TCardinalType::StaticClass(), TCardinalType::StaticClass());
  ExpectClasses<Integer>("Integer", TIntegerType::StaticClass(), TIntegerType::StaticClass());
  ExpectClasses<Int64>("Int64", TInt64Type::StaticClass(), TInt64Type::StaticClass());
  ExpectClasses<UInt64>("UInt64", TUInt64Type::StaticClass(), TUInt64Type::StaticClass());
  ExpectClasses<AnsiChar>("AnsiChar", TAnsiCharType::StaticClass(), TAnsiCharType::StaticClass());
  ExpectClasses<Char>("Char", TWideCharType::StaticClass(), TWideCharType::StaticClass());
  ExpectClasses<alias::UCS4Char>("UCS4Char", TCardinalType::StaticClass(), TUCS4CharType::StaticClass());
  ExpectClasses<Single>("Single", TSingleType::StaticClass(), TSingleType::StaticClass());
  ExpectClasses<Double>("Double", TDoubleType::StaticClass(), TDoubleType::StaticClass());
  ExpectClasses<Currency>("Currency", TCurrencyType::StaticClass(), TCurrencyType::StaticClass());
  ExpectClasses<Extended>("Extended", TExtendedType::StaticClass(), TExtendedType::StaticClass());
  ExpectClasses<Comp>("Comp", TCompType::StaticClass(), TCompType::StaticClass());
  ExpectClasses<ShortString>("ShortString", TShortStringType::StaticClass(), TShortStringType::StaticClass());
  ExpectClasses<AnsiString>("AnsiString", TAnsiStringType::StaticClass(), TAnsiStringType::StaticClass());
  ExpectClasses<alias::WideString>("WideString", TWideStringType::StaticClass(), TWideStringType::StaticClass());
  ExpectClasses<String>("string", TUnicodeStringType::StaticClass(), TUnicodeStringType::StaticClass());
  ExpectClasses<alias::UTF8String>("UTF8String", TAnsiStringType::StaticClass(), TUTF8StringType::StaticClass());
  ExpectClasses<Variant>("Variant", TVariantType::StaticClass(), TVariantType::StaticClass());
  ExpectClasses<bool>("Boolean", TByteType::StaticClass(), TBooleanType::StaticClass());
  ExpectClasses<alias::ByteBool>("ByteBool", TShortIntType::StaticClass(), TByteBoolType::StaticClass());
  ExpectClasses<alias::WordBool>("WordBool", TSmallIntType::StaticClass(), TWordBoolType::StaticClass());
  ExpectClasses<alias::LongBool>("LongBool", TIntegerType::StaticClass(), TLongBoolType::StaticClass());
  ExpectClasses<alias::TDate>("TDate", TDoubleType::StaticClass(), TDateType::StaticClass());
  ExpectClasses<alias::TTime>("TTime", TDoubleType::StaticClass(), TTimeType::StaticClass());
  ExpectClasses<alias::TDateTime>("TDateTime", TDoubleType::StaticClass(), TDateTimeType::StaticClass());
  ExpectClasses<alias::RawByteString>("RawByteString", TAnsiStringType::StaticClass(),
                                      TRawByteStringType::StaticClass());
  ExpectClasses<Pointer>("Pointer", TPointerType::StaticClass(), TPointerType::StaticClass());
  ExpectClasses<IInterface>("IInterface", TInterfaceType::StaticClass(), TInterfaceType::StaticClass());
  ExpectClasses<TClass>("TClass", TMetaclassType::StaticClass(), TMetaclassType::StaticClass());
  ExpectClasses<TMethod>("TMethod", TMethodType::StaticClass(), TMethodType::StaticClass());
  ExpectClasses<T3BytesRec>("T3BytesRec", TRecordType<T3BytesRec>::StaticClass(),
                            TRecordType<T3BytesRec>::StaticClass());
  ExpectClasses<TBoundArray>("TBoundArray", TDynArrayType::StaticClass(), TDynArrayType::StaticClass());
  ExpectClasses<alias::UCS4String>("UCS4String", TDynArrayType::StaticClass(), TUCS4StringType::StaticClass());
  ExpectClasses<TObject>("TObject", TClassType<TObject>::StaticClass(), TClassType<TObject>::StaticClass());
  ExpectClasses<alias::OleVariant>("OleVariant", TVariantType::StaticClass(), TVariantType::StaticClass());
  EXPECT_EQ(TType<TObject>::Default()->Management(), tmNone);  // not owning
  EXPECT_EQ(TType<ShortString>::Default()->Size(), 256u);
}

TEST(DefaultFactoryTest, TheFamilyFollowsTheObject) {
  EXPECT_EQ(TType<bool>::Default()->Family(), tfBoolean);
  EXPECT_EQ(TType<bool>::Standard()->Family(), tfUnsignedInteger);
  EXPECT_EQ(TType<bool>::Default()->Name(), u"Boolean");
  EXPECT_EQ(TType<bool>::Standard()->Name(), u"Boolean");
  EXPECT_EQ(TType<alias::TDateTime>::Default()->Family(), tfDate);
  EXPECT_EQ(TType<alias::TDateTime>::Standard()->Family(), tfReal);
  TType<bool>::Default({tfBoolean});
  EXPECT_THROW(TType<bool>::Standard({tfBoolean}), ETypeException);
  EXPECT_TRUE(TType<alias::OleVariant>::IsRegistered());
}

}  // namespace
}  // namespace typesupport
