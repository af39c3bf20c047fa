#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/TypeInfo.h"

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
  EXPECT_EQ(set->Size, 1);
  EXPECT_EQ(GetTypeData<TSetTypeInfo>(TypeInfo<fixture::TWideSet>())->Size, 5);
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
