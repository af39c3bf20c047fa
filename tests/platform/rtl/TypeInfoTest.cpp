#include <gtest/gtest.h>

#include "MessageOf.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/rtl/Variants.h"

#include <cstring>
#include <limits>

// Declared next to their enumerations, as code of the class library does.
enum TSortDirection : uint8_t { sdAscending, sdDescending };
QM_ENUM_INFO(TSortDirection, "TSortDirection", {"sdAscending", "sdDescending"})

namespace fixture {
enum class TPaintOption : uint8_t { poHot, poFlat, poGrid, poThemed, EnumCount };
QM_ENUM_INFO(TPaintOption, "TPaintOption", {"poHot", "poFlat", "poGrid", "poThemed"})
using TPaintOptions = TSet<TPaintOption>;
QM_SET_INFO(TPaintOptions, "TPaintOptions")

// More than 32 elements: a set that does not fit an integer.
enum class TWide : uint16_t {
  w0, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11, w12, w13, w14, w15, w16, w17, w18, w19,
  w20, w21, w22, w23, w24, w25, w26, w27, w28, w29, w30, w31, w32, w33, w34, w35, EnumCount
};
QM_ENUM_INFO(TWide, "TWide",
             {"w0",  "w1",  "w2",  "w3",  "w4",  "w5",  "w6",  "w7",  "w8",  "w9",  "w10", "w11",
              "w12", "w13", "w14", "w15", "w16", "w17", "w18", "w19", "w20", "w21", "w22", "w23",
              "w24", "w25", "w26", "w27", "w28", "w29", "w30", "w31", "w32", "w33", "w34", "w35"})
using TWideSet = TSet<TWide>;
QM_SET_INFO(TWideSet, "TWideSet")

// An enumeration nested in a class declares its descriptor as a friend.
struct THolder {
  enum TInner : int32_t { inA, inB, inC };
  friend QM_ENUM_INFO(TInner, "TInner", {"inA", "inB", "inC"})
};

class TSomeObject : public TPersistent {
  QM_CLASS(TSomeObject, TPersistent)
};
QM_CLASS_IMPL(TSomeObject)
}  // namespace fixture

using fixture::TPaintOption;
using fixture::TPaintOptions;

TEST(TypeInfo, EnumerationsKnowTheirNamesAndSize) {
  struct Case {
    PTypeInfo Info;
    TTypeKind Kind;
    const char16_t* Name;
    int Size, Count;
    TOrdType OrdType;
  } cases[] = {
      {TypeInfo<TSortDirection>(), tkEnumeration, u"TSortDirection", 1, 2, otUByte},
      {TypeInfo<TPaintOption>(), tkEnumeration, u"TPaintOption", 1, 4, otUByte},
      {TypeInfo<fixture::TWide>(), tkEnumeration, u"TWide", 2, 36, otUWord},
      {TypeInfo<fixture::THolder::TInner>(), tkEnumeration, u"TInner", 4, 3, otSLong},
      {TypeInfo<bool>(), tkEnumeration, u"Boolean", 1, 2, otUByte},
      {TypeInfo<Integer>(), tkInteger, u"Integer", 4, 0, otSLong},
      {TypeInfo<Cardinal>(), tkInteger, u"Cardinal", 4, 0, otULong},
      {TypeInfo<Byte>(), tkInteger, u"Byte", 1, 0, otUByte},
      {TypeInfo<SmallInt>(), tkInteger, u"SmallInt", 2, 0, otSWord},
      {TypeInfo<Char>(), tkWChar, u"Char", 2, 0, otUWord},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.Info, nullptr);
    SCOPED_TRACE(UTF8Encode(c.Info->Name));
    EXPECT_EQ(c.Info->Kind, c.Kind);
    EXPECT_EQ(c.Info->Name, c.Name);
    EXPECT_EQ(GetOrdinalSize(c.Info), c.Size);
    EXPECT_EQ(GetEnumNameCount(c.Info), c.Count);
    ASSERT_NE(GetTypeData<TOrdinalTypeInfo>(c.Info), nullptr);
    EXPECT_EQ(GetTypeData<TOrdinalTypeInfo>(c.Info)->OrdType, c.OrdType);
  }
  EXPECT_EQ(TypeInfo<TSortDirection>(), TypeInfo<TSortDirection>()) << "one descriptor per type";
  const TEnumTypeInfo* e = GetTypeData<TEnumTypeInfo>(TypeInfo<TPaintOption>());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->MinValue, 0);
  EXPECT_EQ(e->MaxValue, 3);
  EXPECT_EQ(e->Names, (std::vector<String>{u"poHot", u"poFlat", u"poGrid", u"poThemed"}));
  EXPECT_EQ(GetTypeData<TSetTypeInfo>(TypeInfo<TPaintOption>()), nullptr) << "not a set";
  EXPECT_EQ(GetTypeData<TOrdinalTypeInfo>(TypeInfo<Integer>())->MinValue, INT32_MIN);
}

TEST(TypeInfo, EnumNamesAndValuesBothWays) {
  PTypeInfo info = TypeInfo<TPaintOption>();
  struct Case {
    const char16_t* Name;
    int Value;
  } names[] = {{u"poHot", 0}, {u"poThemed", 3}, {u"POGRID", 2}, {u"poflat", 1},
               {u"poNone", -1}, {u"", -1}, {u"poHot ", -1}};
  for (const Case& c : names) EXPECT_EQ(GetEnumValue(info, c.Name), c.Value) << UTF8Encode(c.Name);
  struct Back {
    int Value;
    const char16_t* Name;
  } values[] = {{0, u"poHot"}, {3, u"poThemed"}, {4, u""}, {-1, u""}, {1000, u""}};
  for (const Back& b : values) EXPECT_EQ(GetEnumName(info, b.Value), b.Name) << b.Value;
  EXPECT_EQ(GetEnumName(TypeInfo<bool>(), 1), u"True");
  EXPECT_EQ(GetEnumValue(TypeInfo<bool>(), u"false"), 0);
  // Integer types spell their values as numbers.
  EXPECT_EQ(GetEnumName(TypeInfo<Integer>(), -42), u"-42");
  EXPECT_EQ(GetEnumValue(TypeInfo<Integer>(), u"-42"), -42);
  EXPECT_EQ(GetEnumValue(TypeInfo<Integer>(), u"4x"), -1);
  EXPECT_EQ(GetEnumValue(TypeInfo<Integer>(), u"99999999999"), -1);
  EXPECT_EQ(GetEnumName(nullptr, 0), u"");
  EXPECT_EQ(GetEnumValue(nullptr, u"a"), -1);
}

TEST(TypeInfo, SetsKnowTheirElementTypeAndSize) {
  PTypeInfo info = TypeInfo<TPaintOptions>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Kind, tkSet);
  EXPECT_EQ(info->Name, u"TPaintOptions");
  const TSetTypeInfo* set = GetTypeData<TSetTypeInfo>(info);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->CompType, TypeInfo<TPaintOption>());
  EXPECT_EQ(set->Size, 1u);
  EXPECT_EQ(GetTypeData<TSetTypeInfo>(TypeInfo<fixture::TWideSet>())->Size, 5u);
}

TEST(TypeInfo, SetTextRoundTrips) {
  PTypeInfo info = TypeInfo<TPaintOptions>();
  struct Case {
    TPaintOptions Set;
    const char16_t* Text;
    const char16_t* Bracketed;
  } cases[] = {
      {{}, u"", u"[]"},
      {{TPaintOption::poFlat}, u"poFlat", u"[poFlat]"},
      {{TPaintOption::poThemed, TPaintOption::poHot}, u"poHot,poThemed", u"[poHot,poThemed]"},
      {{TPaintOption::poHot, TPaintOption::poFlat, TPaintOption::poGrid, TPaintOption::poThemed},
       u"poHot,poFlat,poGrid,poThemed", u"[poHot,poFlat,poGrid,poThemed]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetToString(c.Set), c.Text);
    EXPECT_EQ(SetToString(c.Set, true), c.Bracketed);
    EXPECT_EQ(SetToString(info, c.Set.ToBits(), true), c.Bracketed);
    EXPECT_TRUE(StringToSet<TPaintOptions>(c.Text) == c.Set) << UTF8Encode(c.Text);
    EXPECT_TRUE(StringToSet<TPaintOptions>(c.Bracketed) == c.Set) << UTF8Encode(c.Bracketed);
    EXPECT_EQ(StringToSet(info, c.Bracketed), c.Set.ToBits());
  }
  // Blanks, case and the brackets are all optional.
  EXPECT_EQ(StringToSet(info, u"[ poGrid , POHOT ]"), 0b101u);
  EXPECT_EQ(StringToSet(info, u" poGrid,,poFlat"), 0b110u);

  fixture::TWideSet wide{fixture::TWide::w0, fixture::TWide::w35};
  EXPECT_EQ(SetToString(wide, true), u"[w0,w35]");
  EXPECT_TRUE(StringToSet<fixture::TWideSet>(u"[w35,w0]") == wide);
  EXPECT_THROW(SetToString(TypeInfo<fixture::TWideSet>(), 0u), EPropertyConvertError) << "beyond 32 bits";
}

TEST(TypeInfo, UnknownSetElementRaisesAndLeavesTheSet) {
  PTypeInfo info = TypeInfo<TPaintOptions>();
  TPaintOptions set{TPaintOption::poGrid};
  try {
    StringToSet(info, u"[poHot,poShiny]", set.Data());
    FAIL() << "accepted an unknown element";
  } catch (const EPropertyConvertError& e) {
    EXPECT_EQ(e.Message(), u"Invalid property element: poShiny");
  }
  EXPECT_TRUE(set == TPaintOptions{TPaintOption::poGrid}) << "a failed read changed the set";
  EXPECT_THROW(StringToSet(TypeInfo<TPaintOption>(), u"poHot"), EPropertyConvertError) << "not a set type";
}

TEST(TypeInfo, BuiltInAndClassTypes) {
  struct Case {
    PTypeInfo Info;
    TTypeKind Kind;
    const char16_t* Name;
  } cases[] = {
      {TypeInfo<String>(), tkUString, u"string"},
      {TypeInfo<AnsiString>(), tkLString, u"AnsiString"},
      {TypeInfo<Double>(), tkFloat, u"Double"},
      {TypeInfo<Currency>(), tkFloat, u"Currency"},
      {TypeInfo<Int64>(), tkInt64, u"Int64"},
      {TypeInfo<UInt64>(), tkInt64, u"UInt64"},
      {TypeInfo<fixture::TSomeObject>(), tkClass, u"TSomeObject"},
      {TypeInfo<fixture::TSomeObject*>(), tkClass, u"TSomeObject"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Info->Kind, c.Kind) << UTF8Encode(c.Name);
    EXPECT_EQ(c.Info->Name, c.Name);
  }
  EXPECT_EQ(GetTypeData<TFloatTypeInfo>(TypeInfo<Currency>())->FloatType, ftCurr);
  EXPECT_EQ(GetOrdinalSize(TypeInfo<Int64>()), 8);
  EXPECT_EQ(GetOrdinalSize(TypeInfo<String>()), 0);
  EXPECT_FALSE(IsOrdinalType(TypeInfo<Double>()));
  // A class's descriptor leads up its ancestors.
  const TClassTypeInfo* cls = GetTypeData<TClassTypeInfo>(TypeInfo<fixture::TSomeObject>());
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->ClassType, fixture::TSomeObject::StaticClass());
  EXPECT_EQ(cls->ParentInfo, TypeInfo<TPersistent>());
  EXPECT_EQ(cls->ParentInfo->Name, u"TPersistent");
  const TClassTypeInfo* root = GetTypeData<TClassTypeInfo>(GetTypeData<TClassTypeInfo>(cls->ParentInfo)->ParentInfo);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name, u"TObject");
  EXPECT_EQ(root->ParentInfo, nullptr);
}

namespace fixture {
struct TNamed {
  Integer Id = 0;
  String Name;
  std::vector<Integer> Items;
};
QM_RECORD_INFO(TNamed, "Fixture", Id, Name, Items) {}

struct TPlainPair {
  Integer A = 0;
  Byte B = 0;
};
QM_RECORD_INFO(TPlainPair, "Fixture", A, B) {}
}  // namespace fixture

TEST(TypeInfo, BuiltInKindsAndAliasesCarryTheirOwnData) {
  struct Case {
    PTypeInfo Info;
    TTypeKind Kind;
    const char16_t* Name;
    size_t Size;
  } cases[] = {
      {TypeInfo<alias::TDateTime>(), tkFloat, u"TDateTime", 8},
      {TypeInfo<alias::TDate>(), tkFloat, u"TDate", 8},
      {TypeInfo<alias::TTime>(), tkFloat, u"TTime", 8},
      {TypeInfo<alias::UTF8String>(), tkLString, u"UTF8String", sizeof(std::string)},
      {TypeInfo<alias::RawByteString>(), tkLString, u"RawByteString", sizeof(std::string)},
      {TypeInfo<alias::WideString>(), tkWString, u"WideString", sizeof(String)},
      {TypeInfo<alias::OleVariant>(), tkVariant, u"OleVariant", sizeof(Variant)},
      {TypeInfo<Variant>(), tkVariant, u"Variant", sizeof(Variant)},
      {TypeInfo<alias::UCS4Char>(), tkInteger, u"UCS4Char", 4},
      {TypeInfo<alias::UCS4String>(), tkDynArray, u"UCS4String", sizeof(std::vector<char32_t>)},
      {TypeInfo<alias::ByteBool>(), tkEnumeration, u"ByteBool", 1},
      {TypeInfo<alias::WordBool>(), tkEnumeration, u"WordBool", 2},
      {TypeInfo<alias::LongBool>(), tkEnumeration, u"LongBool", 4},
      {TypeInfo<bool>(), tkEnumeration, u"Boolean", 1},
      {TypeInfo<ShortString>(), tkString, u"ShortString", 256},
      {TypeInfo<Comp>(), tkFloat, u"Comp", 8},
      {TypeInfo<long double>(), tkFloat, u"Extended", sizeof(long double)},
      {TypeInfo<void*>(), tkPointer, u"Pointer", sizeof(void*)},
      {TypeInfo<TClass>(), tkClassRef, u"TClass", sizeof(void*)},
      {TypeInfo<IInterface>(), tkInterface, u"IInterface", sizeof(void*)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Name));
    ASSERT_NE(c.Info, nullptr);
    EXPECT_EQ(c.Info->Kind, c.Kind);
    EXPECT_EQ(c.Info->Name, c.Name);
    EXPECT_EQ(c.Info->Size, c.Size);
  }
  EXPECT_NE(TypeInfo<alias::TDateTime>(), TypeInfo<double>()) << "an alias has information of its own";
  EXPECT_EQ(TypeInfo<double>()->Name, u"Double");
  EXPECT_EQ(GetTypeData<TStringTypeInfo>(TypeInfo<std::string>())->CodePage, 0);
  EXPECT_EQ(GetTypeData<TStringTypeInfo>(TypeInfo<alias::UTF8String>())->CodePage, 65001);
  EXPECT_EQ(GetTypeData<TStringTypeInfo>(TypeInfo<alias::RawByteString>())->CodePage, 65535);
  EXPECT_EQ(GetTypeData<TStringTypeInfo>(TypeInfo<ShortString>())->MaxLength, 255);
  EXPECT_EQ(GetTypeData<TOrdinalTypeInfo>(TypeInfo<alias::UCS4Char>())->OrdType, otULong);
  EXPECT_EQ(TypeInfo<char32_t>(), TypeInfo<alias::UCS4Char>());
  EXPECT_EQ(GetTypeData<TDynArrayTypeInfo>(TypeInfo<alias::UCS4String>())->ElType, TypeInfo<alias::UCS4Char>());
  EXPECT_EQ(GetTypeData<TOrdinalTypeInfo>(TypeInfo<alias::ByteBool>())->OrdType, otSByte);
  EXPECT_EQ(GetEnumName(TypeInfo<alias::LongBool>(), 1), u"True");
  EXPECT_EQ(GetTypeData<TFloatTypeInfo>(TypeInfo<Comp>())->FloatType, ftComp);
  // Int64 and UInt64 with their 64-bit ranges.
  const TInt64TypeInfo* i64 = GetTypeData<TInt64TypeInfo>(TypeInfo<Int64>());
  EXPECT_EQ(i64->MinValue, INT64_MIN);
  EXPECT_EQ(i64->MaxValue, INT64_MAX);
  const TInt64TypeInfo* u64 = GetTypeData<TInt64TypeInfo>(TypeInfo<UInt64>());
  EXPECT_EQ(u64->MinValue, 0);
  EXPECT_EQ(u64->MaxValue, -1) << "all bits set";
  EXPECT_EQ(TypeInfo<long long>(), TypeInfo<Int64>());
  // Pointers, method and procedure types name what they hold.
  EXPECT_EQ(GetTypeData<TPointerTypeInfo>(TypeInfo<fixture::TNamed*>())->RefType(), TypeInfo<fixture::TNamed>());
  const TProcTypeInfo* method = GetTypeData<TProcTypeInfo>(TypeInfo<TDelegate<void(TObject*)>>());
  ASSERT_NE(method, nullptr);
  EXPECT_EQ(method->Kind, tkMethod);
  ASSERT_EQ(method->Params.size(), 1u);
  EXPECT_EQ(method->Params[0].ParamType(), TypeInfo<TObject>());
  EXPECT_EQ(TypeInfo<Integer (*)(double)>()->Kind, tkProcedure);
  EXPECT_EQ(TypeInfo<Integer (*)(double)>()->Name, u"function(Double): Integer");
  EXPECT_EQ(GetTypeData<TInterfaceTypeInfo>(TypeInfo<Ref<IInterface>>())->Guid, &IInterface::IID);
}

TEST(TypeInfo, ManagedTypes) {
  struct Case {
    PTypeInfo Info;
    bool Managed;
  } cases[] = {
      {TypeInfo<String>(), true},          {TypeInfo<std::string>(), true},
      {TypeInfo<Variant>(), true},         {TypeInfo<std::vector<Byte>>(), true},
      {TypeInfo<IInterface>(), true},      {TypeInfo<fixture::TNamed>(), true},
      {TypeInfo<String[3]>(), true},       {TypeInfo<Int64>(), false},
      {TypeInfo<TDelegate<void()>>(), false}, {TypeInfo<fixture::TPlainPair>(), false},
      {TypeInfo<fixture::TPlainPair[2]>(), false}, {TypeInfo<ShortString>(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsManaged(c.Info), c.Managed) << UTF8Encode(c.Info->Name);
  EXPECT_EQ(GetTypeData<TRecordTypeInfo>(TypeInfo<fixture::TNamed>())->ManagedFieldCount, 2);
}

TEST(TypeInfo, ValuesKnownByAddressAreMadeCopiedAndEnded) {
  PTypeInfo info = TypeInfo<fixture::TNamed>();
  alignas(fixture::TNamed) unsigned char a[2 * sizeof(fixture::TNamed)];
  alignas(fixture::TNamed) unsigned char b[2 * sizeof(fixture::TNamed)];
  std::memset(a, 0xCD, sizeof a);  // garbage that construction must replace
  InitializeValue(a, info, 2);
  InitializeValue(b, info, 2);
  auto* va = reinterpret_cast<fixture::TNamed*>(a);
  auto* vb = reinterpret_cast<fixture::TNamed*>(b);
  EXPECT_EQ(va[1].Id, 0);
  EXPECT_TRUE(va[1].Name.empty());
  va[0].Name = u"a long enough text to live on the heap";
  va[1].Items = {1, 2, 3};
  CopyValue(b, a, info, 2);
  va[0].Name.clear();
  EXPECT_EQ(vb[0].Name, u"a long enough text to live on the heap");
  EXPECT_EQ(vb[1].Items.size(), 3u);
  FinalizeValue(a, info, 2);
  FinalizeValue(b, info, 2);  // the sanitizer sees a leak or a double free here

  EXPECT_THROW(InitializeValue(a, nullptr), EInvalidOperation);
}

TEST(TypeInfo, DynamicArraysKnownByAddress) {
  std::vector<Integer> ints{7};
  PTypeInfo info = TypeInfo<std::vector<Integer>>();
  EXPECT_EQ(DynArrayLength(&ints, info), 1u);
  DynArraySetLength(&ints, info, 4);
  EXPECT_EQ(ints, (std::vector<Integer>{7, 0, 0, 0})) << "new elements are zero";
  EXPECT_EQ(DynArrayData(&ints, info), ints.data());
  DynArrayClear(&ints, info);
  EXPECT_TRUE(ints.empty());
  EXPECT_EQ(DynArrayData(&ints, info), nullptr);
  EXPECT_THROW(DynArrayLength(&ints, TypeInfo<Integer>()), EInvalidCast);
  // A length no heap can hold (a damaged count) raises our own exception
  // and leaves the array as it was.
  ints = {5};
  EXPECT_THROW(DynArraySetLength(&ints, info, std::numeric_limits<size_t>::max() / 2), EOutOfMemory);
  EXPECT_EQ(ints, (std::vector<Integer>{5}));
  const TDynArrayTypeInfo* d = GetTypeData<TDynArrayTypeInfo>(TypeInfo<TBytes>());
  EXPECT_EQ(d->ElType, TypeInfo<Byte>());
  EXPECT_EQ(d->ElSize, 1);
}

TEST(TypeInfo, RefusalsNameTheTypeTheyRefuse) {
  std::vector<Integer> ints;
  struct {
    std::function<void()> Call;
    const char16_t* Message;
  } cases[] = {
      {[] { SetToString(TypeInfo<fixture::TWideSet>(), 0u); }, u"Set type TWideSet does not fit 32 bits"},
      {[] { StringToSet(TypeInfo<fixture::TWideSet>(), u"[w0]"); }, u"Set type TWideSet does not fit 32 bits"},
      {[&] { DynArrayLength(&ints, TypeInfo<Integer>()); }, u"Type Integer is not a dynamic array"},
      {[&] { DynArrayLength(&ints, nullptr); }, u"Type nil is not a dynamic array"},
      {[] { qm_detail::MakeAliasInfo(nullptr, u"TNowhere"); },
       u"The alias TNowhere has a storage type without type information"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf<Exception>(c.Call), c.Message);
}
