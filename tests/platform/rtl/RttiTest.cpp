/*
 * Checks run-time type information and the TValue container against small fixture types whose
 * layout and values are known in advance. The fixtures are described by macros at namespace scope.
 * The tests then ask TypeInfo or StaticClass for a handle, turn it into a TRttiType through a
 * TRttiContext, and walk its fields. A field moves data between raw object memory and a TValue, so
 * many checks write on one side and read on the other. The expected tables repeat the fixtures'
 * declaration order, sizes and initial values, so a change to a fixture needs the matching change
 * in its test.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <map>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/Variants.h"

// A marker attribute, as a library above the run-time library declares one.
class TSkipAttribute : public TCustomAttribute {
  QM_CLASS(TSkipAttribute, TCustomAttribute)
};
QM_CLASS_IMPL(TSkipAttribute)
class TLabelAttribute : public TCustomAttribute {
  QM_CLASS(TLabelAttribute, TCustomAttribute)
 public:
  TLabelAttribute() = default;
  // The description of TSheet passes these two arguments through d.Attribute, and the test reads
  // them back as u"sheet" and 3.
  TLabelAttribute(String text, int weight) : Text(std::move(text)), Weight(weight) {}
  String Text;
  int Weight = 0;
};
QM_CLASS_IMPL(TLabelAttribute)

namespace geo {
struct TSpot {
  Integer X = 0;
  Integer Y = 0;
};
// The order of names here is the order in which GetFields lists them. The braces are the body of a
// function that can refine the description; with nothing to add they stay empty.
QM_RECORD_INFO(TSpot, "Geo", X, Y) {}

// Mixes an ordinal, strings, a nested record and a two-dimensional array in one record. The
// strings make it managed, while TSpot, with its two integers, is not.
struct TSheet {
  Integer Count = 0;
  String Title;
  TSpot Origin;
  uint8_t Cells[2][3] = {};
  String Scratch;
};
QM_RECORD_INFO(TSheet, "Geo", Count, Title, Origin, Cells, Scratch) {
  // Marks one field, the last of five; the field loop in the test expects the attribute at index 4
  // and nowhere else.
  d.Field(u"Scratch").Attribute<TSkipAttribute>();
  // Called on d itself, the attribute belongs to the record and not to a field.
  d.Attribute<TLabelAttribute>(u"sheet", 3);
}

// When and Plain share the storage type double. The first gets an alias below and the second does
// not, so the test can tell TDateTime from Double by the field's description alone.
struct TStamp {
  double When = 0;
  double Plain = 0;
  std::string Utf8;
};
QM_RECORD_INFO(TStamp, "Geo", When, Plain, Utf8) {
  QM_FIELD_AS(When, alias::TDateTime);
  // The C++ type std::string does not say which encoding it holds. The alias gives the field code
  // page 65001, and SetValue converts text by it.
  QM_FIELD_AS(Utf8, alias::UTF8String);
}

// No description: no type information.
struct TBare {
  int A;
};
}  // namespace geo

namespace unit1 {
class TBase : public TPersistent {
  QM_CLASS(TBase, TPersistent)
  Integer FValue = 1;

 protected:
  String FName = u"base";
};
// The quoted unit name becomes the first part of the qualified name, here Unit1.TBase. The derived
// class uses another unit so that the two cannot be mixed up.
QM_CLASS_INFO(TBase, "Unit1") {
  QM_FIELDS(mvPrivate, FValue);
  QM_FIELDS(mvProtected, FName);
}

// An object of this class holds two fields called FValue, an Integer of 1 from TBase and an Int64
// of 2 from here. The differing types and values show which one a lookup reached.
class TDerived : public TBase {
  QM_CLASS(TDerived, TBase)
  // Hides TBase's FValue.
  Int64 FValue = 2;
  double FRatio = 0.5;
};
// Names the class's own fields and leaves out the inherited ones. TBase's description supplies
// those, which makes four in total.
QM_CLASS_INFO(TDerived, "Unit2") { QM_FIELDS(mvPrivate, FValue, FRatio); }

// Described nowhere: inherits its parent's fields and adds none.
class TPlain : public TDerived {
  QM_CLASS(TPlain, TDerived)
};
// With no unit given, the qualified name is just TPlain.
QM_CLASS_IMPL(TPlain)
}  // namespace unit1

TEST(Rtti, RecordFieldsInOrderWithOffsetsTypesAndAttributes) {
  TRttiContext ctx;
  // The handle from TypeInfo identifies the type; the context turns it into the object that
  // answers questions about it.
  TRttiType* t = ctx.GetType(TypeInfo<geo::TSheet>());
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsRecord());
  EXPECT_EQ(t->Name(), u"TSheet");
  EXPECT_EQ(t->QualifiedName(), u"Geo.TSheet");
  EXPECT_EQ(t->TypeSize(), static_cast<Integer>(sizeof(geo::TSheet)));
  EXPECT_TRUE(t->IsManaged()) << "it holds strings";
  EXPECT_FALSE(ctx.GetType(TypeInfo<geo::TSpot>())->IsManaged());

  // One row per field of TSheet in declaration order. Offsets come from offsetof, so they follow
  // the platform's padding and need no fixed numbers.
  struct Expect {
    const char16_t* Name;
    size_t Offset;
    PTypeInfo Type;
  } expect[] = {
      {u"Count", offsetof(geo::TSheet, Count), TypeInfo<Integer>()},
      {u"Title", offsetof(geo::TSheet, Title), TypeInfo<String>()},
      {u"Origin", offsetof(geo::TSheet, Origin), TypeInfo<geo::TSpot>()},
      {u"Cells", offsetof(geo::TSheet, Cells), TypeInfo<uint8_t[2][3]>()},
      {u"Scratch", offsetof(geo::TSheet, Scratch), TypeInfo<String>()},
  };
  const auto& fields = t->GetFields();
  // This must stop the test on a mismatch, since the loop below indexes expect by the position in
  // fields.
  ASSERT_EQ(fields.size(), std::size(expect));
  for (size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(UTF8Encode(expect[i].Name));
    EXPECT_EQ(fields[i]->Name(), expect[i].Name);
    EXPECT_EQ(static_cast<size_t>(fields[i]->Offset()), expect[i].Offset);
    ASSERT_NE(fields[i]->FieldType(), nullptr);
    // Compares addresses, which works because a type has a single information block.
    EXPECT_EQ(fields[i]->FieldType()->Handle(), expect[i].Type);
    EXPECT_EQ(fields[i]->Parent(), t);
    EXPECT_EQ(fields[i]->HasAttribute<TSkipAttribute>(), i == 4);
  }
  const TLabelAttribute* label = t->GetAttribute<TLabelAttribute>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Text, u"sheet");
  EXPECT_EQ(label->Weight, 3);
  // TSkipAttribute sits on the Scratch field; asking the record for it must not find a field's
  // attribute.
  EXPECT_EQ(t->GetAttribute<TSkipAttribute>(), nullptr);

  // The static array of the fourth field.
  auto* cells = dynamic_cast<TRttiArrayType*>(fields[3]->FieldType());
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(cells->TotalElementCount(), 6);
  EXPECT_EQ(cells->DimensionCount(), 2);
  // High is the inclusive upper bound, so the extents 2 and 3 give 1 and 2, and 2 * 3 makes the
  // six elements counted above.
  EXPECT_EQ(cells->Dimensions()[0].High, 1);
  EXPECT_EQ(cells->Dimensions()[1].High, 2);
  EXPECT_EQ(cells->ElementType()->Handle(), TypeInfo<uint8_t>());
  EXPECT_EQ(cells->TypeSize(), 6);
  EXPECT_EQ(cells->Name(), u"array[0..1, 0..2] of Byte");

  EXPECT_EQ(t->GetField(u"title"), fields[1]) << "names are found in any case";
  EXPECT_EQ(t->GetField(u"Missing"), nullptr);
}

TEST(Rtti, FieldsReadAndWriteValuesOfARecord) {
  TRttiContext ctx;
  TRttiType* t = ctx.GetType(TypeInfo<geo::TSheet>());
  geo::TSheet sheet;
  sheet.Count = 7;
  sheet.Title = u"plan";
  sheet.Origin = {3, 4};
  // Row 1, column 2 of a 2 by 3 array is flat element 1 * 3 + 2 = 5, the last one, which
  // GetArrayElement(5) reads below.
  sheet.Cells[1][2] = 9;
  EXPECT_EQ(t->GetField(u"Count")->GetValue(&sheet).AsInteger(), 7);
  EXPECT_EQ(t->GetField(u"Title")->GetValue(&sheet).AsString(), u"plan");
  TValue origin = t->GetField(u"Origin")->GetValue(&sheet);
  EXPECT_EQ(origin.AsType<geo::TSpot>().Y, 4);
  TValue cells = t->GetField(u"Cells")->GetValue(&sheet);
  ASSERT_EQ(cells.GetArrayLength(), 6u);
  EXPECT_EQ(cells.GetArrayElement(5).AsInteger(), 9) << "the last dimension varies fastest";
  EXPECT_THROW(cells.GetArrayElement(6), EArgumentOutOfRangeException);

  t->GetField(u"Title")->SetValue(&sheet, TValue::From<String>(u"new"));
  // The value is an Int64 and the field an Integer. The write goes through because 12 fits the
  // narrower type; the same write with 2 to the power of 40 is refused below.
  t->GetField(u"Count")->SetValue(&sheet, TValue::From<Int64>(12));
  EXPECT_EQ(sheet.Title, u"new");
  EXPECT_EQ(sheet.Count, 12);
  EXPECT_THROW(t->GetField(u"Count")->SetValue(&sheet, TValue::From<String>(u"x")), EInvalidCast);
  EXPECT_THROW(t->GetField(u"Count")->SetValue(&sheet, TValue::From<Int64>(Int64{1} << 40)), EInvalidCast)
      << "a value that does not fit the field";
  // Both refused writes left the field as it was.
  EXPECT_EQ(sheet.Count, 12);
  // The cast gives the null pointer the type of a plain record address, so the call is the one
  // used for records.
  EXPECT_THROW(t->GetField(u"Count")->GetValue(static_cast<const void*>(nullptr)), EArgumentNilException);
}

TEST(Rtti, FieldOfAnAliasTypeCarriesTheAliasInformation) {
  const TRecordTypeInfo* r = GetTypeData<TRecordTypeInfo>(TypeInfo<geo::TStamp>());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Fields[0].FieldType()->Name, u"TDateTime");
  EXPECT_EQ(r->Fields[1].FieldType()->Name, u"Double");
  EXPECT_EQ(GetTypeData<TStringTypeInfo>(r->Fields[2].FieldType())->CodePage, 65001);

  geo::TStamp s;
  TRttiContext ctx;
  // U+00E9 is one UTF-16 code unit going in and the two bytes C3 A9 in the field. A plain copy of
  // the characters could not give that result.
  ctx.GetType(TypeInfo<geo::TStamp>())->GetField(u"Utf8")->SetValue(&s, TValue::From<String>(u"\u00e9"));
  EXPECT_EQ(s.Utf8, "\xc3\xa9") << "text written as UTF-8 by the field's code page";
}

TEST(Rtti, ClassFieldsInheritedFirstAndMostDerivedByName) {
  TRttiContext ctx;
  TRttiType* derived = ctx.GetType(unit1::TDerived::StaticClass());
  ASSERT_NE(derived, nullptr);
  EXPECT_TRUE(derived->IsInstance());
  // Leads back from the type object to the class reference it was asked for.
  EXPECT_EQ(derived->AsInstance()->MetaclassType(), unit1::TDerived::StaticClass());
  EXPECT_EQ(derived->QualifiedName(), u"Unit2.TDerived");
  EXPECT_EQ(derived->BaseType()->QualifiedName(), u"Unit1.TBase");

  const auto& fields = derived->GetFields();
  ASSERT_EQ(fields.size(), 4u);
  // FValue stands here twice on purpose: index 0 is TBase's and index 2 is TDerived's.
  const char16_t* names[] = {u"FValue", u"FName", u"FValue", u"FRatio"};
  TMemberVisibility vis[] = {mvPrivate, mvProtected, mvPrivate, mvPrivate};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(fields[i]->Name(), names[i]);
    EXPECT_EQ(fields[i]->Visibility(), vis[i]);
  }
  // The hidden field knows its declaring class and unit, and lookup by name
  // finds the one that hides it.
  EXPECT_EQ(fields[0]->Parent()->QualifiedName() + u"." + fields[0]->Name(), u"Unit1.TBase.FValue");
  // Compares field objects, not names, because both candidates have the same name.
  EXPECT_EQ(derived->GetField(u"FValue"), fields[2]);
  EXPECT_EQ(derived->GetField(u"FValue")->FieldType()->Handle(), TypeInfo<Int64>());

  auto* obj = NewObject<unit1::TDerived>();
  EXPECT_EQ(fields[0]->GetValue(obj).AsInteger(), 1);
  EXPECT_EQ(fields[2]->GetValue(obj).AsInt64(), 2);
  fields[1]->SetValue(obj, TValue::From<String>(u"set"));
  EXPECT_EQ(fields[1]->GetValue(obj).AsString(), u"set");
  // An object of an unrelated class is refused before any byte is read.
  auto* other = NewObject<TPersistent>();
  EXPECT_THROW(fields[2]->GetValue(other), EInvalidCast);
  FreeObject(other);
  FreeObject(obj);

  // A class without a description of its own lists its parent's fields.
  TRttiType* plain = ctx.GetType(TypeInfo<unit1::TPlain>());
  // Two fields from TBase and two from TDerived; TPlain itself adds none.
  EXPECT_EQ(plain->GetFields().size(), 4u);
  EXPECT_EQ(plain->QualifiedName(), u"TPlain");
}

TEST(Rtti, ContextFindsTypesByQualifiedName) {
  TRttiContext ctx;
  // A type is known once its information has been asked for; ask here, so
  // that the case does not rest on the cases run before it.
  TypeInfo<geo::TSpot>();
  TypeInfo<geo::TSheet>();
  EXPECT_EQ(ctx.FindType(u"Geo.TSpot"), ctx.GetType(TypeInfo<geo::TSpot>()));
  EXPECT_EQ(ctx.FindType(u"System.Integer"), ctx.GetType(TypeInfo<Integer>()));
  EXPECT_EQ(ctx.FindType(u"Geo.Nothing"), nullptr);
  EXPECT_EQ(ctx.GetType(static_cast<PTypeInfo>(nullptr)), nullptr);
  EXPECT_EQ(ctx.GetType(TypeInfo<Integer>()), ctx.GetType(TypeInfo<Integer>())) << "one object per type";
  bool found = false;
  // Looks for the handle among the known types without relying on their number or order, which
  // depend on what else has asked for type information.
  for (TRttiType* t : ctx.GetTypes()) found |= t->Handle() == TypeInfo<geo::TSheet>();
  EXPECT_TRUE(found);
}

TEST(Rtti, TypeWithoutDescriptionHasNoInformation) {
  static_assert(!HasTypeInfo<geo::TBare>);
  static_assert(HasTypeInfo<geo::TSpot>);
  static_assert(HasTypeInfo<std::vector<geo::TBare>>);
  // An alias is a tag over its storage, never a value of its own.
  static_assert(!HasTypeInfo<std::vector<alias::TDateTime>> && !HasTypeInfo<alias::TDateTime[2]>);
  EXPECT_EQ(TypeInfo<geo::TBare>(), nullptr);
  // A container of such a type is described, its element is not.
  const TDynArrayTypeInfo* arr = GetTypeData<TDynArrayTypeInfo>(TypeInfo<std::vector<geo::TBare>>());
  ASSERT_NE(arr, nullptr);
  EXPECT_EQ(arr->ElType, nullptr);
  // The element size is still known from the C++ type, although there is no information about the
  // element itself.
  EXPECT_EQ(arr->ElSize, static_cast<int>(sizeof(geo::TBare)));
}

// Sends values through copying and through Make from their raw bytes, then reads them back by
// their own accessors. The indices used after the loop refer to positions in the values table, so
// a new entry belongs at its end.
TEST(TValue, RoundTripsValuesOfEveryKind) {
  auto* obj = NewObject<unit1::TDerived>();
  geo::TSpot spot{5, 6};
  std::vector<String> list{u"a", u"b"};
  TValue values[] = {
      TValue::From<Integer>(-3),        TValue::From<bool>(true),       TValue::From<double>(2.5),
      TValue::From<alias::TDateTime>(1.5), TValue::From<Int64>(Int64{1} << 40), TValue::From<UInt64>(~UInt64{0}),
      TValue::From<String>(u"text"),    TValue::From<std::string>("ansi"), TValue::From<Variant>(Variant(4)),
      TValue::From<geo::TSpot>(spot),   TValue::From(obj),              TValue::From<std::vector<String>>(list),
      TValue::From<Char>(u'z'),         TValue::From<Currency>(Currency::FromScaled(12345)),
  };
  for (const TValue& v : values) {
    SCOPED_TRACE(UTF8Encode(v.TypeInfo()->Name));
    TValue copy = v;
    EXPECT_EQ(copy.TypeInfo(), v.TypeInfo());
    EXPECT_EQ(copy.ToString(), v.ToString());
    EXPECT_FALSE(copy.IsEmpty());
    // Rebuilds the value from its address and type information alone, the way data of a type known
    // only at run time is wrapped.
    TValue made = TValue::Make(v.GetReferenceToRawData(), v.TypeInfo());
    EXPECT_EQ(made.ToString(), v.ToString());
  }
  EXPECT_EQ(values[0].AsInteger(), -3);
  EXPECT_TRUE(values[1].AsBoolean());
  EXPECT_EQ(values[2].AsExtended(), 2.5);
  EXPECT_EQ(values[3].Kind(), tkFloat);
  // The alias survives: the kind is that of a float, yet the name is TDateTime and not Double.
  EXPECT_EQ(values[3].TypeInfo()->Name, u"TDateTime");
  EXPECT_EQ(values[4].AsInt64(), Int64{1} << 40);
  EXPECT_EQ(values[5].AsUInt64(), ~UInt64{0});
  // All 64 bits are set, so text made through a signed type would show -1.
  EXPECT_EQ(values[5].ToString(), u"18446744073709551615");
  EXPECT_EQ(values[6].AsString(), u"text");
  EXPECT_EQ(values[7].AsString(), u"ansi");
  EXPECT_EQ(values[8].AsInteger(), 4);
  EXPECT_EQ(values[9].AsType<geo::TSpot>().X, 5);
  EXPECT_EQ(values[10].AsObject(), obj);
  EXPECT_EQ(values[10].AsType<unit1::TBase*>(), obj) << "an object reads as its ancestor";
  EXPECT_EQ(values[11].GetArrayLength(), 2u);
  EXPECT_EQ(values[11].GetArrayElement(1).AsString(), u"b");
  EXPECT_EQ(values[12].ToString(), u"z");
  // FromScaled takes units of a ten-thousandth, so 12345 is 1.2345.
  EXPECT_EQ(values[13].AsExtended(), 1.2345L);
  FreeObject(obj);
}

TEST(TValue, CastsAndRefusals) {
  TValue empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.Kind(), tkUnknown);
  EXPECT_EQ(empty.AsInteger(), 0) << "empty reads as the empty value";
  EXPECT_EQ(empty.ToString(), u"(empty)");
  // A null object reference counts as empty even though its static type is known.
  EXPECT_TRUE(TValue::From<TObject*>(nullptr).IsEmpty());

  TValue small = TValue::From<Byte>(200);
  EXPECT_EQ(small.AsType<Int64>(), 200);
  EXPECT_EQ(small.AsType<double>(), 200.0);
  // ShortInt ends at 127.
  EXPECT_THROW(small.AsType<ShortInt>(), EInvalidCast) << "200 does not fit";
  EXPECT_THROW(TValue::From<String>(u"1").AsInteger(), EInvalidCast);
  // The value 1 is whole, but a float is not cast to an integer type whatever it holds.
  EXPECT_THROW(TValue::From<double>(1).AsInteger(), EInvalidCast);
  Integer out = 5;
  EXPECT_FALSE(TValue::From<String>(u"1").TryAsType<Integer>(out));
  // The failed attempt must not touch its output, so the 5 stored beforehand is still there.
  EXPECT_EQ(out, 5);
  // A variant's integer casts by its value, also one beyond Int64.
  EXPECT_EQ(TValue::From<Variant>(Variant(UInt64{UINT64_MAX})).AsType<UInt64>(), UINT64_MAX);
  // Text inside a variant is converted to a number, unlike the plain String refused above.
  EXPECT_EQ(TValue::From<Variant>(Variant(u"18446744073709551615")).AsType<UInt64>(), UINT64_MAX);
  EXPECT_THROW(TValue::From<Variant>(Variant(-1)).AsType<UInt64>(), EInvalidCast);
  EXPECT_THROW(TValue::From<Variant>(Variant(UInt64{UINT64_MAX})).AsType<Int64>(), EInvalidCast);

  auto* base = NewObject<TPersistent>();
  EXPECT_THROW(TValue::From(base).AsType<unit1::TBase*>(), EInvalidCast) << "a cast to a descendant";
  EXPECT_FALSE(TValue::From(base).IsType<unit1::TBase*>());
  EXPECT_TRUE(TValue::From(base).IsType<TObject*>());
  FreeObject(base);
  EXPECT_THROW(TValue::From<Integer>(1).AsObject(), EInvalidCast);

  // Text converts between string kinds by their code pages.
  TValue text = TValue::From<String>(u"\u00e9");
  EXPECT_EQ(text.AsType<alias::UTF8String>(), "\xc3\xa9");
  EXPECT_EQ(text.AsType<std::string>(), "\xe9");
  EXPECT_EQ(text.AsType<alias::WideString>(), u"\u00e9");
  // An ANSI character is one of the ANSI code page, as ANSI text is.
  for (TValue c : {TValue::From<char>('\x80'), TValue::From<char>('\xE9'), TValue::From<Char>(u'\u20AC')}) {
    SCOPED_TRACE(UTF8Encode(c.TypeInfo()->Name));
    // The wide character and the ANSI byte 0x80 are both expected as the euro sign, which leaves
    // 0xE9 as the e with acute. The kind is tested first, so the byte comparison decides between
    // the two ANSI values alone.
    String expected = c.Kind() == tkWChar || c.AsOrdinal() == 0x80 ? u"\u20AC" : u"\u00E9";
    EXPECT_EQ(c.ToString(), expected);
    EXPECT_EQ(c.AsVariant().AsString(), expected);
  }
}

namespace geo {
// EnumCount closes the enumeration and has no entry in the name list below, which covers tnWarm =
// 0 and tnCold = 1.
enum TTone : uint8_t { tnWarm, tnCold, EnumCount };
QM_ENUM_INFO(TTone, "TTone", {"tnWarm", "tnCold"})
using TTones = TSet<TTone>;
QM_SET_INFO(TTones, "TTones")

// Each instantiation of a class template is a class of its own.
template <class T>
class TBox : public TObject {
  // Declared inside the body, so an instantiation needs no separate line at namespace scope as the
  // ordinary classes here do.
  QM_CLASS_INLINE(TBox, TObject)
 public:
  T Value{};
};
}  // namespace geo

TEST(TValue, RoundTripsTheRemainingKinds) {
  Integer cells[2][2] = {{1, 2}, {3, 4}};
  TShortString<8> shortText;
  // Eleven characters go into a string of at most eight; the last three are dropped without an
  // error.
  shortText.SetText("abcdefghijk");
  TDelegate<void()> none;
  Ref<IInterface> intf;
  TValue values[] = {
      TValue::From<geo::TTone>(geo::tnCold),
      TValue::From<geo::TTones>(geo::TTones{geo::tnWarm, geo::tnCold}),
      TValue::From<TClass>(TPersistent::StaticClass()),
      TValue::Make(cells, TypeInfo<Integer[2][2]>()),
      TValue::From<TShortString<8>>(shortText),
      TValue::From<TDelegate<void()>>(none),
      TValue::From<Ref<IInterface>>(intf),
      TValue::From<alias::UCS4Char>(U'\U0001F600'),
  };
  EXPECT_EQ(values[0].ToString(), u"tnCold");
  EXPECT_EQ(values[0].AsOrdinal(), 1);
  EXPECT_EQ(values[1].ToString(), u"[tnWarm,tnCold]");
  EXPECT_EQ(values[2].AsClass(), TPersistent::StaticClass());
  EXPECT_EQ(values[2].ToString(), u"(class 'TPersistent')");
  EXPECT_EQ(values[3].GetArrayLength(), 4u);
  // In flat order the elements are 1, 2, 3, 4, so index 2 is cells[1][0].
  EXPECT_EQ(values[3].GetArrayElement(2).AsInteger(), 3);
  values[3].SetArrayElement(2, TValue::From<Int64>(30));
  EXPECT_EQ(values[3].GetArrayElement(2).AsInteger(), 30);
  EXPECT_EQ(cells[1][0], 3) << "the value is a copy";
  EXPECT_EQ(values[4].AsString(), u"abcdefgh") << "cut to the maximum length";
  EXPECT_EQ(GetTypeData<TStringTypeInfo>(values[4].TypeInfo())->MaxLength, 8);
  // The empty delegate and the empty interface keep their kinds, unlike a default TValue, whose
  // kind is tkUnknown.
  EXPECT_TRUE(values[5].IsEmpty());
  EXPECT_EQ(values[5].Kind(), tkMethod);
  EXPECT_TRUE(values[6].IsEmpty());
  EXPECT_EQ(values[6].Kind(), tkInterface);
  EXPECT_EQ(values[7].AsInt64(), 0x1F600);
  // Runs after the element was set to 30, so for the array this copies the changed value.
  for (const TValue& v : values) {
    TValue copy = TValue::Make(v.GetReferenceToRawData(), v.TypeInfo());
    EXPECT_EQ(copy.ToString(), v.ToString()) << UTF8Encode(v.TypeInfo()->Name);
  }
  // An enumeration value is not promoted to a set that contains it.
  EXPECT_THROW(values[0].AsType<geo::TTones>(), EInvalidCast);
}

TEST(Rtti, EachTemplateInstantiationHasItsOwnClass) {
  TClass ints = geo::TBox<Integer>::StaticClass();
  TClass texts = geo::TBox<String>::StaticClass();
  EXPECT_NE(ints, texts);
  TObject* a = CreateInstance(ints);
  TObject* b = CreateInstance(texts);
  // CreateInstance returns a TObject pointer; the dynamic casts prove which instantiation was
  // really built.
  EXPECT_NE(dynamic_cast<geo::TBox<Integer>*>(a), nullptr);
  EXPECT_NE(dynamic_cast<geo::TBox<String>*>(b), nullptr);
  EXPECT_NE(TypeInfo<geo::TBox<Integer>>(), TypeInfo<geo::TBox<String>>());
  FreeObject(a);
  FreeObject(b);
}

namespace geo {
// Not of standard layout, and one field of a type without information.
struct TMixed {
  Variant Value;
  // std::map has no type information, so this field is listed with a null type and reading it
  // throws EInvalidOperation.
  std::map<Integer, String> Names;
  // Placed behind the map, so that reading 8 back shows the undescribed field did not upset the
  // offsets that follow it.
  Integer After = 0;
};
QM_RECORD_INFO(TMixed, "Geo", Value, Names, After) {}

struct IPing : virtual IInterface {
  QM_IID(IPing, "{2C4E6A80-1B3D-4F5A-8C9E-0A1B2C3D4E5F}")
};
// A class with a virtual base keeps its fields' offsets from the object.
class TPinger : public TInterfacedObject, public virtual IPing {
  QM_CLASS(TPinger, TInterfacedObject)
  QM_INTERFACES(IPing)
  Integer FCount = 5;
};
QM_CLASS_INFO(TPinger, "Geo") { QM_FIELDS(mvPrivate, FCount); }
}  // namespace geo

TEST(Rtti, FieldsWithoutTypeInformationAndClassesWithVirtualBases) {
  TRttiContext ctx;
  TRttiType* t = ctx.GetType(TypeInfo<geo::TMixed>());
  ASSERT_EQ(t->GetFields().size(), 3u);
  EXPECT_EQ(t->GetField(u"Names")->FieldType(), nullptr);
  EXPECT_TRUE(t->IsManaged());
  geo::TMixed m;
  m.Value = Variant(u"v");
  m.After = 8;
  EXPECT_THROW(t->GetField(u"Names")->GetValue(&m), EInvalidOperation);
  EXPECT_EQ(t->GetField(u"Value")->GetValue(&m).AsString(), u"v");
  EXPECT_EQ(t->GetField(u"After")->GetValue(&m).AsInteger(), 8);

  // The reference owns the object, so there is no FreeObject here, and obj below is valid only
  // while held lives.
  Ref<geo::IPing> held = NewObject<geo::TPinger>();
  // C++ does not allow a static_cast down from a virtual base, so the way from IPing to the class
  // has to be a dynamic_cast.
  auto* obj = dynamic_cast<geo::TPinger*>(held.Get());
  EXPECT_EQ(ctx.GetType(geo::TPinger::StaticClass())->GetField(u"FCount")->GetValue(obj).AsInteger(), 5);
}

namespace geo {
struct TSpot3 : TSpot {
  Integer Z = 0;
  String Tag;
};
// Names the base record as well, which links the two descriptions: BaseType then finds TSpot, and
// the fields X and Y are not repeated here.
QM_DERIVED_RECORD_INFO(TSpot3, TSpot, "Geo", Z, Tag) {}
}  // namespace geo

TEST(Rtti, DerivedRecordListsItsBaseFieldsFirst) {
  TRttiContext ctx;
  TRttiType* t = ctx.GetType(TypeInfo<geo::TSpot3>());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->BaseType(), ctx.GetType(TypeInfo<geo::TSpot>()));
  const auto& f = t->GetFields();
  ASSERT_EQ(f.size(), 4u);
  const char16_t* names[] = {u"X", u"Y", u"Z", u"Tag"};
  // TSpot3 has data in both base and derived part, so it is not of standard layout and offsetof is
  // not used on it. The numbers are worked out by hand: X and Y take four bytes each, so Z starts
  // at 8 and ends at 12, and Tag moves up to 16 for its eight-byte alignment. Another pointer size
  // or String layout may need other numbers.
  size_t offsets[] = {offsetof(geo::TSpot, X), offsetof(geo::TSpot, Y), 8, 16};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f[i]->Name(), names[i]);
    EXPECT_EQ(static_cast<size_t>(f[i]->Offset()), offsets[i]);
  }
  // An inherited field still reports the record that declared it, not the one it was listed from.
  EXPECT_EQ(f[0]->Parent()->Name(), u"TSpot");
  EXPECT_EQ(f[2]->Parent()->Name(), u"TSpot3");
  EXPECT_TRUE(t->IsManaged());
  geo::TSpot3 s;
  s.X = 4;
  // X is described by TSpot but read through the address of a TSpot3, which works because the base
  // part lies at the start of the record.
  EXPECT_EQ(t->GetField(u"X")->GetValue(&s).AsInteger(), 4);
}
