#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "platform/rtl/TypeInfo.h"

namespace {

enum class TTarget { Integer, Int64, UInt64, Double, Boolean, String, Currency, DateTime };

Variant Convert(const Variant& v, TTarget target) {
  switch (target) {
    case TTarget::Integer: return Variant(v.AsInteger());
    case TTarget::Int64: return Variant(v.AsInt64());
    case TTarget::UInt64: return Variant(v.AsUInt64());
    case TTarget::Double: return Variant(v.AsDouble());
    case TTarget::Boolean: return Variant(v.AsBoolean());
    case TTarget::String: return Variant(v.AsString());
    case TTarget::Currency: return Variant(v.AsCurrency());
    case TTarget::DateTime: return Variant::FromDateTime(v.AsDateTime());
  }
  return Variant();
}

Variant Bytes(std::initializer_list<uint8_t> b) { return Variant(TBytes(b)); }
Currency Curr(int64_t scaled) { return Currency::FromScaled(scaled); }

}  // namespace

TEST(Variants, TypeCodesAndTheirTests) {
  struct TCase {
    Variant Value;
    TVarType Type;
    String Name;
    bool Str, Ordinal, Numeric;
  };
  const TCase cases[] = {
      {Variant(), varEmpty, u"Empty", false, false, false},
      {Null(), varNull, u"Null", false, false, false},
      {Variant(int16_t{1}), varSmallint, u"Smallint", false, true, true},
      {Variant(1), varInteger, u"Integer", false, true, true},
      {Variant(1.5f), varSingle, u"Single", false, false, true},
      {Variant(1.5), varDouble, u"Double", false, false, true},
      {Variant(Curr(15000)), varCurrency, u"Currency", false, false, true},
      {Variant::FromDateTime(45000.5), varDate, u"Date", false, false, false},
      {Variant::FromOleStr(u"w"), varOleStr, u"OleStr", true, false, false},
      {Variant(true), varBoolean, u"Boolean", false, true, true},
      {Variant(int8_t{-1}), varShortInt, u"ShortInt", false, true, true},
      {Variant(uint8_t{1}), varByte, u"Byte", false, true, true},
      {Variant(uint16_t{1}), varWord, u"Word", false, true, true},
      {Variant(uint32_t{1}), varLongWord, u"LongWord", false, true, true},
      {Variant(int64_t{1}), varInt64, u"Int64", false, true, true},
      {Variant(uint64_t{1}), varUInt64, u"UInt64", false, true, true},
      {Variant(AnsiString("a")), varString, u"String", true, false, false},
      {Variant(u"a"), varUString, u"UnicodeString", true, false, false},
      {Bytes({1, 2}), varArray | varByte, u"Array Byte", false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Name));
    EXPECT_EQ(VarType(c.Value), c.Type);
    EXPECT_EQ(VarTypeAsText(c.Type), c.Name);
    EXPECT_EQ(VarIsStr(c.Value), c.Str);
    EXPECT_EQ(VarIsOrdinal(c.Value), c.Ordinal);
    EXPECT_EQ(VarIsNumeric(c.Value), c.Numeric);
    EXPECT_EQ(VarIsNull(c.Value), c.Type == varNull);
    EXPECT_EQ(VarIsEmpty(c.Value), c.Type == varEmpty);
    EXPECT_EQ(VarIsArray(c.Value), c.Type == (varArray | varByte));
  }
  EXPECT_TRUE(VarIsEmpty(Unassigned()));
}

TEST(Variants, ConversionsFollowPascalRules) {
  struct TCase {
    const char* Name;
    Variant Value;
    TTarget Target;
    Variant Expected;
    String Error;  // the message when the conversion must fail
  };
  const TCase cases[] = {
      {"text to integer", Variant(u"12"), TTarget::Integer, Variant(12), u""},
      {"text with blanks", Variant(u"  -7"), TTarget::Integer, Variant(-7), u""},
      {"hex text", Variant(u"$1F"), TTarget::Integer, Variant(31), u""},
      {"decimal text rounds to even", Variant(u"2.5"), TTarget::Integer, Variant(2), u""},
      {"ANSI text", Variant(AnsiString("7")), TTarget::Int64, Variant(int64_t{7}), u""},
      {"not a number", Variant(u"abc"), TTarget::Integer, Variant(),
       u"Could not convert variant of type (UnicodeString) into type (Integer)"},
      {"not a number, ANSI", Variant(AnsiString("x")), TTarget::Double, Variant(),
       u"Could not convert variant of type (String) into type (Double)"},
      {"null to integer", Null(), TTarget::Integer, Variant(), u"Could not convert variant of type (Null) into type (Integer)"},
      {"null to text", Null(), TTarget::String, Variant(),
       u"Could not convert variant of type (Null) into type (UnicodeString)"},
      {"null to boolean", Null(), TTarget::Boolean, Variant(), u"Could not convert variant of type (Null) into type (Boolean)"},
      {"empty to integer", Variant(), TTarget::Integer, Variant(0), u""},
      {"empty to text", Variant(), TTarget::String, Variant(u""), u""},
      {"empty to boolean", Variant(), TTarget::Boolean, Variant(false), u""},
      {"true is -1", Variant(true), TTarget::Integer, Variant(-1), u""},
      {"false is 0", Variant(false), TTarget::Double, Variant(0.0), u""},
      {"2.5 rounds to 2", Variant(2.5), TTarget::Integer, Variant(2), u""},
      {"3.5 rounds to 4", Variant(3.5), TTarget::Integer, Variant(4), u""},
      {"-2.5 rounds to -2", Variant(-2.5), TTarget::Integer, Variant(-2), u""},
      {"currency rounds to even", Variant(Curr(25000)), TTarget::Integer, Variant(2), u""},
      {"negative currency", Variant(Curr(-15000)), TTarget::Int64, Variant(int64_t{-2}), u""},
      {"too big for Integer", Variant(int64_t{5000000000}), TTarget::Integer, Variant(), u"Variant overflow"},
      {"too big for Int64", Variant(1e19), TTarget::Int64, Variant(), u"Variant overflow"},
      {"not a number at all", Variant(std::nan("")), TTarget::Integer, Variant(), u"Variant overflow"},
      {"double to Int64", Variant(5e9), TTarget::Int64, Variant(int64_t{5000000000}), u""},
      {"UInt64 beyond Int64", Variant(UINT64_MAX), TTarget::Int64, Variant(), u"Variant overflow"},
      {"UInt64 kept", Variant(UINT64_MAX), TTarget::UInt64, Variant(UINT64_MAX), u""},
      {"text to UInt64", Variant(u"18446744073709551615"), TTarget::UInt64, Variant(UINT64_MAX), u""},
      {"negative to UInt64", Variant(-1), TTarget::UInt64, Variant(), u"Variant overflow"},
      {"true is all bits of UInt64", Variant(true), TTarget::UInt64, Variant(UINT64_MAX), u""},
      {"false is no bits of UInt64", Variant(false), TTarget::UInt64, Variant(uint64_t{0}), u""},
      {"True in any case", Variant(u"tRUE"), TTarget::Boolean, Variant(true), u""},
      {"False", Variant(u"False"), TTarget::Boolean, Variant(false), u""},
      {"number text to boolean", Variant(u"0"), TTarget::Boolean, Variant(false), u""},
      {"yes is no boolean", Variant(u"yes"), TTarget::Boolean, Variant(),
       u"Could not convert variant of type (UnicodeString) into type (Boolean)"},
      {"number to boolean", Variant(7), TTarget::Boolean, Variant(true), u""},
      {"zero double to boolean", Variant(0.0), TTarget::Boolean, Variant(false), u""},
      {"integer text", Variant(42), TTarget::String, Variant(u"42"), u""},
      {"double text", Variant(1.5), TTarget::String, Variant(u"1.5"), u""},
      {"boolean text", Variant(true), TTarget::String, Variant(u"True"), u""},
      {"currency text", Variant(Curr(12345)), TTarget::String, Variant(u"1.2345"), u""},
      {"UInt64 text", Variant(UINT64_MAX), TTarget::String, Variant(u"18446744073709551615"), u""},
      {"ANSI text to text", Variant(AnsiString("caf\xE9")), TTarget::String, Variant(u"café"), u""},
      {"text to double", Variant(u"3.25"), TTarget::Double, Variant(3.25), u""},
      {"currency to double", Variant(Curr(12345)), TTarget::Double, Variant(1.2345), u""},
      {"text to currency", Variant(u"12.34"), TTarget::Currency, Variant(Curr(123400)), u""},
      {"double to currency", Variant(0.00005), TTarget::Currency, Variant(Curr(0)), u""},
      {"currency overflow", Variant(1e300), TTarget::Currency, Variant(), u"Variant overflow"},
      // The largest currency as a double lies just past it, where the scaled
      // value no longer fits 64 bits.
      {"just past the currency range", Variant(922337203685477.5807), TTarget::Currency, Variant(),
       u"Variant overflow"},
      {"the lowest currency", Variant(-922337203685477.5808), TTarget::Currency, Variant(Curr(INT64_MIN)), u""},
      {"integer to currency", Variant(3), TTarget::Currency, Variant(Curr(30000)), u""},
      {"date to double", Variant::FromDateTime(45000.25), TTarget::Double, Variant(45000.25), u""},
      {"number to date", Variant(45000), TTarget::DateTime, Variant::FromDateTime(45000), u""},
      {"number text to date", Variant(u"45000.5"), TTarget::DateTime, Variant::FromDateTime(45000.5), u""},
      {"date text to date", Variant(u"2/29/2024"), TTarget::DateTime, Variant::FromDateTime(EncodeDate(2024, 2, 29)),
       u""},
      {"date and time text, ANSI", Variant(AnsiString("2/29/2024 1:45:10 PM")), TTarget::DateTime,
       Variant::FromDateTime(EncodeDateTime(2024, 2, 29, 13, 45, 10, 0)), u""},
      {"not a date", Variant(u"soon"), TTarget::DateTime, Variant(),
       u"Could not convert variant of type (UnicodeString) into type (Date)"},
      {"date text is no number", Variant(u"2/29/2024"), TTarget::Double, Variant(),
       u"Could not convert variant of type (UnicodeString) into type (Double)"},
      {"bytes to integer", Bytes({1}), TTarget::Integer, Variant(),
       u"Could not convert variant of type (Array Byte) into type (Integer)"},
      {"bytes to text", Bytes({1}), TTarget::String, Variant(),
       u"Could not convert variant of type (Array Byte) into type (UnicodeString)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Error.empty()) {
      Variant got;
      try {
        got = Convert(c.Value, c.Target);
      } catch (const Exception& e) {
        ADD_FAILURE() << "raised " << UTF8Encode(e.Message());
        continue;
      }
      EXPECT_EQ(VarType(got), VarType(c.Expected));
      EXPECT_EQ(got, c.Expected);
    } else {
      try {
        Convert(c.Value, c.Target);
        ADD_FAILURE() << "no error";
      } catch (const EVariantError& e) {
        EXPECT_EQ(e.Message(), c.Error);
      }
    }
  }
}

TEST(Variants, TheTextOfAValue) {
  EXPECT_EQ(VarToStr(Null()), u"");
  EXPECT_EQ(VarToStrDef(Null(), u"(none)"), u"(none)");
  EXPECT_EQ(VarToStrDef(Variant(), u"(none)"), u"");
  EXPECT_EQ(VarToStr(Variant(0.1)), u"0.1");
  EXPECT_EQ(VarToStr(Variant(false)), u"False");
  EXPECT_EQ(VarToStr(Variant::FromDateTime(EncodeDate(2024, 2, 29))), DateTimeToStr(EncodeDate(2024, 2, 29)));
  EXPECT_EQ(VarToStr(Variant::FromDateTime(EncodeDateTime(2024, 2, 29, 13, 5, 0, 0))),
            DateTimeToStr(EncodeDateTime(2024, 2, 29, 13, 5, 0, 0)));
  EXPECT_EQ(Variant(AnsiString("caf\xE9")).AsAnsiString(), AnsiString("caf\xE9"));
  EXPECT_EQ(Variant(u"café").AsAnsiString(), AnsiString("caf\xE9"));
  EXPECT_THROW(VarToStr(Bytes({})), EVariantTypeCastError);
}

TEST(Variants, ComparisonsAndTheNullRule) {
  struct TCase {
    const char* Name;
    Variant A, B;
    TVariantRelationship Expected;
  };
  const TCase cases[] = {
      {"null and null", Null(), Null(), vrEqual},
      {"null and a number", Null(), Variant(0), vrNotEqual},
      {"a string and null", Variant(u""), Null(), vrNotEqual},
      {"null and empty", Null(), Variant(), vrNotEqual},
      {"empty and empty", Variant(), Variant(), vrEqual},
      {"empty is 0", Variant(), Variant(0), vrEqual},
      {"empty is ''", Variant(), Variant(u""), vrEqual},
      {"empty below text", Variant(), Variant(u"a"), vrLessThan},
      {"integers", Variant(2), Variant(10), vrLessThan},
      {"mixed widths", Variant(uint8_t{200}), Variant(int16_t{-3}), vrGreaterThan},
      {"unsigned beyond Int64", Variant(UINT64_MAX), Variant(int64_t{-1}), vrGreaterThan},
      {"unsigned against unsigned", Variant(UINT64_MAX - 1), Variant(UINT64_MAX), vrLessThan},
      {"true is -1", Variant(true), Variant(-1), vrEqual},
      {"integer and double", Variant(3), Variant(3.5), vrLessThan},
      {"currency and double", Variant(Curr(15000)), Variant(1.5), vrEqual},
      {"currencies", Variant(Curr(1)), Variant(Curr(2)), vrLessThan},
      {"text and number", Variant(u"10"), Variant(9), vrGreaterThan},
      {"text and text compare by code unit", Variant(u"B"), Variant(u"a"), vrLessThan},
      {"unicode and ANSI text", Variant(u"café"), Variant(AnsiString("caf\xE9")), vrEqual},
      {"OleStr and UnicodeString", Variant::FromOleStr(u"x"), Variant(u"x"), vrEqual},
      {"date and number", Variant::FromDateTime(2.5), Variant(2.5), vrEqual},
      {"NaN", Variant(std::nan("")), Variant(1.0), vrNotEqual},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!VarIsEmpty(c.A) && !VarIsEmpty(c.B)) {
      EXPECT_EQ(VarCompareValue(c.A, c.B), c.Expected);
    }
    EXPECT_EQ(c.A == c.B, c.Expected == vrEqual);
    EXPECT_EQ(c.A != c.B, c.Expected != vrEqual);
    EXPECT_EQ(c.A < c.B, c.Expected == vrLessThan);
    EXPECT_EQ(c.A > c.B, c.Expected == vrGreaterThan);
    EXPECT_EQ(c.A <= c.B, c.Expected == vrLessThan || c.Expected == vrEqual);
    EXPECT_EQ(c.A >= c.B, c.Expected == vrGreaterThan || c.Expected == vrEqual);
  }
  // VarCompareValue gives Empty no magnitude, as it gives Null none: it
  // equals only Empty, whatever the operators make of it.
  const TCase unassigned[] = {
      {"empty and empty", Variant(), Variant(), vrEqual},
      {"empty and 0", Variant(), Variant(0), vrNotEqual},
      {"'' and empty", Variant(u""), Variant(), vrNotEqual},
      {"empty and text", Variant(), Variant(u"a"), vrNotEqual},
      {"empty and null", Variant(), Null(), vrNotEqual},
  };
  for (const TCase& c : unassigned) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(VarCompareValue(c.A, c.B), c.Expected);
  }
  EXPECT_THROW(VarCompareValue(Variant(u"abc"), Variant(1)), EVariantTypeCastError);
  EXPECT_THROW((void)(Bytes({1}) == Bytes({1})), EVariantInvalidOpError);
}

TEST(Variants, AdditionOfNumbersAndStrings) {
  struct TCase {
    const char* Name;
    Variant A, B, Sum;
  };
  const TCase cases[] = {
      {"integers", Variant(1), Variant(2), Variant(3)},
      {"past Integer", Variant(INT32_MAX), Variant(1), Variant(int64_t{2147483648})},
      {"past Int64", Variant(INT64_MAX), Variant(int64_t{1}), Variant(9223372036854775808.0)},
      {"strings join", Variant(u"ab"), Variant(u"cd"), Variant(u"abcd")},
      {"ANSI strings join", Variant(AnsiString("a")), Variant(AnsiString("b")), Variant(AnsiString("ab"))},
      {"text and number add", Variant(u"1.5"), Variant(2), Variant(3.5)},
      {"double and integer", Variant(0.5), Variant(1), Variant(1.5)},
      {"currency and integer", Variant(Curr(5000)), Variant(1), Variant(Curr(15000))},
      {"date and days", Variant::FromDateTime(45000), Variant(1), Variant::FromDateTime(45001)},
      {"empty is nothing", Variant(), Variant(5), Variant(5)},
      {"null swallows", Null(), Variant(5), Null()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Variant sum = c.A + c.B;
    EXPECT_EQ(VarType(sum), VarType(c.Sum));
    EXPECT_EQ(sum, c.Sum);
  }
  EXPECT_THROW(Variant(u"x") + Variant(1), EVariantTypeCastError);
}

TEST(Variants, CopiesAreIndependentAndConversionsByTypeCode) {
  Variant a(u"text");
  Variant b = a;
  a = Variant(1);
  EXPECT_EQ(b, Variant(u"text"));
  Variant bytes = Bytes({1, 2, 3});
  Variant copy = bytes;
  bytes = Variant();
  EXPECT_EQ(copy.AsBytes(), (TBytes{1, 2, 3}));
  EXPECT_EQ(VarArrayDimCount(copy), 1);
  EXPECT_EQ(VarArrayLowBound(copy, 1), 0);
  EXPECT_EQ(VarArrayHighBound(copy, 1), 2);
  EXPECT_THROW(VarArrayHighBound(Variant(1), 1), EVariantInvalidOpError);
  Variant& self = copy;
  copy = self;
  EXPECT_EQ(copy.AsBytes().size(), 3u);
  Variant moved = std::move(copy);
  EXPECT_TRUE(VarIsEmpty(copy));
  EXPECT_EQ(moved.AsBytes().size(), 3u);

  EXPECT_EQ(VarType(VarAsType(Variant(u"300"), varInteger)), varInteger);
  EXPECT_EQ(VarAsType(Variant(u"300"), varWord), Variant(uint16_t{300}));
  // True is all bits set in each integer width: -1 with a sign, the
  // largest value without one.
  const std::pair<TVarType, Variant> trues[] = {
      {varShortInt, Variant(int8_t{-1})},         {varSmallint, Variant(int16_t{-1})},
      {varByte, Variant(uint8_t{255})},           {varWord, Variant(uint16_t{65535})},
      {varLongWord, Variant(uint32_t{UINT32_MAX})}, {varUInt64, Variant(UINT64_MAX)},
  };
  for (const auto& [type, expected] : trues) {
    SCOPED_TRACE(UTF8Encode(VarTypeAsText(type)));
    EXPECT_EQ(VarType(VarAsType(Variant(true), type)), type);
    EXPECT_EQ(VarAsType(Variant(true), type), expected);
    EXPECT_EQ(VarAsType(Variant(false), type).AsInt64(), 0);
  }
  Variant flags = VarArrayCreate({0, 0}, varByte);
  VarArrayPut(flags, Variant(true), {0});
  EXPECT_EQ(flags.AsBytes(), TBytes{255});
  EXPECT_THROW(VarAsType(Variant(u"300"), varByte), EVariantOverflowError);
  EXPECT_THROW(VarAsType(Variant(-1e39), varSingle), EVariantOverflowError);
  EXPECT_EQ(VarAsType(Variant(u"0.25"), varSingle), Variant(0.25f));
  EXPECT_EQ(VarType(VarAsType(Variant(1), varOleStr)), varOleStr);
  EXPECT_THROW(VarAsType(Null(), varInteger), EVariantTypeCastError);
  EXPECT_TRUE(VarIsNull(VarAsType(Variant(1), varNull)));
}

namespace {

// A toy big-number type: a decimal number of any length held as text.
int gLivePayloads = 0;

struct TDigits {
  std::string Text;
  explicit TDigits(std::string t) : Text(std::move(t)) { ++gLivePayloads; }
  ~TDigits() { --gLivePayloads; }
};

class TDigitsVariantType : public TCustomVariantType {
  QM_CLASS(TDigitsVariantType, TCustomVariantType)
 public:
  using TCustomVariantType::TCustomVariantType;

  Variant Make(const std::string& digits) const {
    Variant v;
    v.SetCustom(VarType(), new TDigits(digits));
    return v;
  }
  static const std::string& Of(const Variant& v) { return static_cast<const TDigits*>(v.VPointer())->Text; }

  void Clear(Variant& v) const override { delete static_cast<TDigits*>(v.VPointer()); }
  void Copy(Variant& dest, const Variant& source, bool) const override { dest.SetCustom(VarType(), new TDigits(Of(source))); }
  void Cast(Variant& dest, const Variant& source) const override {
    dest.SetCustom(VarType(), new TDigits(std::to_string(source.AsUInt64())));
  }
  void CastTo(Variant& dest, const Variant& source, TVarType varType) const override {
    dest = VarAsType(Variant(::ToString(Of(source))), varType);
  }
  void Compare(const Variant& l, const Variant& r, TVariantRelationship& rel) const override {
    const std::string &a = Of(l), &b = Of(r);
    int c = a.size() != b.size() ? (a.size() < b.size() ? -1 : 1) : a.compare(b);
    rel = c < 0 ? vrLessThan : c > 0 ? vrGreaterThan : vrEqual;
  }
  void BinaryOp(Variant& left, const Variant& right, TVarOp op) const override {
    if (op != opAdd) return TCustomVariantType::BinaryOp(left, right, op);
    std::string a = Of(left), b = Of(right), out;
    int carry = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
      int d = carry + (i < a.size() ? a[a.size() - 1 - i] - '0' : 0) + (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
      out.insert(out.begin(), static_cast<char>('0' + d % 10));
      carry = d / 10;
    }
    left = Make(out);
  }
};
QM_CLASS_IMPL(TDigitsVariantType)

}  // namespace

TEST(Variants, ACustomTypeHoldsConvertsComparesAndAddsItsValues) {
  {
    TOwned<TDigitsVariantType> digits = MakeOwned<TDigitsVariantType>();
    TVarType code = digits->VarType();
    EXPECT_GE(code, CFirstUserType);
    EXPECT_EQ(VarTypeAsText(code), u"DigitsVariantType");
    TCustomVariantType* found = nullptr;
    ASSERT_TRUE(FindCustomVariantType(code, found));
    EXPECT_EQ(found, digits.get());

    Variant big = digits->Make("18446744073709551616");  // 2^64
    EXPECT_TRUE(VarIsCustom(big));
    EXPECT_EQ(VarType(big), code);
    Variant copy = big;
    EXPECT_EQ(gLivePayloads, 2);
    EXPECT_EQ(VarToStr(copy), u"18446744073709551616");
    EXPECT_EQ(digits->Make("42").AsInteger(), 42);
    EXPECT_THROW(big.AsInt64(), EVariantOverflowError);

    // Plain values are promoted into the custom type to compare and add.
    EXPECT_TRUE(big > Variant(UINT64_MAX));
    EXPECT_TRUE(digits->Make("7") == Variant(7));
    Variant sum = big + Variant(int64_t{9});
    EXPECT_EQ(VarToStr(sum), u"18446744073709551625");
    EXPECT_EQ(VarToStr(Variant(1) + digits->Make("99")), u"100");
    EXPECT_EQ(VarCompareValue(big, sum), vrLessThan);
    EXPECT_EQ(TDigitsVariantType::Of(VarAsType(Variant(u"123"), code)), "123");

    // A second handler under a taken code is refused.
    EXPECT_THROW({ TDigitsVariantType twin(code); }, EVariantError);
    EXPECT_THROW({ TDigitsVariantType plain(TVarType{0x0042}); }, EVariantError);
  }
  EXPECT_EQ(gLivePayloads, 0);
  // Freed handlers give back their codes.
  TOwned<TDigitsVariantType> again = MakeOwned<TDigitsVariantType>();
  EXPECT_EQ(again->VarType(), CFirstUserType);
}

TEST(VariantArrays, TwoDimensionsCreatedFilledLockedAndReadRaw) {
  Variant grid = VarArrayCreate({0, 1, 1, 3}, varInteger);
  EXPECT_EQ(VarType(grid), varArray | varInteger);
  EXPECT_EQ(VarTypeAsText(VarType(grid)), u"Array Integer");
  ASSERT_EQ(VarArrayDimCount(grid), 2);
  EXPECT_EQ(VarArrayLowBound(grid, 1), 0);
  EXPECT_EQ(VarArrayHighBound(grid, 1), 1);
  EXPECT_EQ(VarArrayLowBound(grid, 2), 1);
  EXPECT_EQ(VarArrayHighBound(grid, 2), 3);
  EXPECT_EQ(VarArrayGet(grid, {1, 2}), Variant(0)) << "new elements are zero";
  for (Integer i = 0; i <= 1; ++i)
    for (Integer j = 1; j <= 3; ++j) VarArrayPut(grid, Variant(10 * i + j), {i, j});
  VarArrayPut(grid, Variant(u"42"), {0, 3});  // converted to the element type

  // The first index varies fastest in memory, as OLE lays safe arrays out.
  auto* raw = static_cast<const int32_t*>(VarArrayLock(grid));
  std::vector<int32_t> seen(raw, raw + 6);
  VarArrayUnlock(grid);
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 11, 2, 12, 42, 13}));
  for (Integer i = 0; i <= 1; ++i)
    for (Integer j = 1; j <= 3; ++j)
      EXPECT_EQ(VarArrayGet(grid, {i, j}).AsInteger(), seen[static_cast<size_t>(i + 2 * (j - 1))]);

  // Copies are deep; arrays do not compare.
  Variant copy = grid;
  VarArrayPut(copy, Variant(-1), {0, 1});
  EXPECT_EQ(VarArrayGet(grid, {0, 1}), Variant(1));
  EXPECT_THROW((void)(copy == grid), EVariantInvalidOpError);
  EXPECT_THROW(copy.AsInteger(), EVariantTypeCastError);
  EXPECT_EQ(VarArrayGet(VarAsType(grid, varArray | varInteger), {1, 3}), Variant(13));
}

TEST(VariantArrays, BoundsLocksAndGrowth) {
  Variant a = VarArrayCreate({-1, 1}, varDouble);
  struct Bad {
    std::initializer_list<Integer> Indices;
  } bad[] = {{{2}}, {{-2}}, {{0, 0}}, {{}}};
  for (const Bad& b : bad) {
    try {
      (void)VarArrayGet(a, b.Indices);
      ADD_FAILURE() << "an index outside the bounds";
    } catch (const EVariantBadIndexError& e) {
      EXPECT_EQ(e.Message(), u"Variant or safe array index out of bounds");
    }
  }
  EXPECT_THROW(VarArrayHighBound(a, 2), EVariantBadIndexError);
  EXPECT_THROW(VarArrayPut(a, Variant(u"x"), {0}), EVariantTypeCastError);
  EXPECT_THROW(VarArrayCreate({0}, varInteger), EVariantArrayCreateError) << "an odd bound count";
  EXPECT_THROW(VarArrayCreate({3, 1}, varInteger), EVariantArrayCreateError);
  EXPECT_THROW(VarArrayCreate({0, 1}, varNull), EVariantArrayCreateError);
  EXPECT_THROW(VarArrayCreate({0, 65535, 0, 65535}, varByte), EVariantArrayCreateError) << "too many elements";
  EXPECT_THROW(VarArrayUnlock(a), EVariantArrayLockedError);

  VarArrayPut(a, Variant(1.5), {1});
  VarArrayLock(a);
  EXPECT_THROW(VarArrayRedim(a, 4), EVariantArrayLockedError);
  VarArrayUnlock(a);
  VarArrayRedim(a, 4);
  EXPECT_EQ(VarArrayHighBound(a, 1), 4);
  EXPECT_EQ(VarArrayGet(a, {1}), Variant(1.5)) << "kept";
  EXPECT_EQ(VarArrayGet(a, {4}), Variant(0.0)) << "new";
  VarArrayRedim(a, -1);
  EXPECT_EQ(VarArrayHighBound(a, 1), -1);
  EXPECT_THROW((void)VarArrayGet(a, {0}), EVariantBadIndexError);

  // The last dimension of two grows without moving the kept elements.
  Variant g = VarArrayCreate({0, 1, 0, 0}, varSmallint);
  VarArrayPut(g, Variant(7), {1, 0});
  VarArrayRedim(g, 2);
  EXPECT_EQ(VarArrayGet(g, {1, 0}), Variant(int16_t{7}));
  EXPECT_EQ(VarArrayGet(g, {1, 2}), Variant(int16_t{0}));
}

TEST(VariantArrays, OfVariantsStringsAndBytes) {
  Variant list = VarArrayOf({Variant(1), Variant(u"two"), Null()});
  EXPECT_EQ(VarType(list), varArray | varVariant);
  EXPECT_EQ(VarArrayHighBound(list, 1), 2);
  EXPECT_EQ(VarArrayGet(list, {1}), Variant(u"two"));
  EXPECT_TRUE(VarIsNull(VarArrayGet(list, {2})));
  Variant texts = VarArrayCreate({0, 1}, varOleStr);
  VarArrayPut(texts, Variant(u"a long text that does not fit in place"), {1});
  Variant copy = texts;
  EXPECT_EQ(VarArrayGet(copy, {1}).AsString(), u"a long text that does not fit in place");
  Variant flags = VarArrayCreate({0, 1}, varBoolean);
  VarArrayPut(flags, Variant(true), {1});
  auto* raw = static_cast<const int16_t*>(VarArrayLock(flags));
  EXPECT_EQ(raw[1], -1) << "a 16-bit Boolean";
  VarArrayUnlock(flags);

  Variant bytes = VarArrayCreate({0, 3}, varByte);
  VarArrayPut(bytes, Variant(255), {3});
  EXPECT_EQ(bytes.AsBytes(), (TBytes{0, 0, 0, 255}));
  EXPECT_THROW(VarArrayPut(bytes, Variant(256), {0}), EVariantOverflowError);
}

TEST(VariantArrays, EveryElementTypeHoldsItsValuesAndGrowsKeepingThem) {
  struct TCase {
    TVarType Type;
    Variant Put;       // what is stored
    Variant Expected;  // what an element then reads as
    Variant TooBig;    // a value the element type cannot take; Empty where any fits
  };
  const TCase cases[] = {
      {varShortInt, Variant(-100), Variant(int8_t{-100}), Variant(200)},
      {varByte, Variant(u"250"), Variant(uint8_t{250}), Variant(-1)},
      {varSmallint, Variant(-30000), Variant(int16_t{-30000}), Variant(40000)},
      {varWord, Variant(60000), Variant(uint16_t{60000}), Variant(70000)},
      {varBoolean, Variant(u"True"), Variant(true), Variant()},
      {varInteger, Variant(2.5), Variant(2), Variant(int64_t{5000000000})},
      {varLongWord, Variant(int64_t{4000000000}), Variant(uint32_t{4000000000}), Variant(-1)},
      {varSingle, Variant(0.5), Variant(0.5f), Variant(1e300)},
      {varDouble, Variant(Curr(12345)), Variant(1.2345), Variant()},
      {varDate, Variant(45000.5), Variant::FromDateTime(45000.5), Variant()},
      {varCurrency, Variant(u"1.5"), Variant(Curr(15000)), Variant(1e300)},
      {varInt64, Variant(int64_t{1} << 40), Variant(int64_t{1} << 40), Variant(1e19)},
      {varUInt64, Variant(UINT64_MAX), Variant(UINT64_MAX), Variant(-1)},
      {varOleStr, Variant(42), Variant::FromOleStr(u"42"), Variant()},
      {varVariant, Variant(u"any"), Variant(u"any"), Variant()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(VarTypeAsText(c.Type)));
    Variant a = VarArrayCreate({1, 2}, c.Type);
    VarArrayPut(a, c.Put, {2});
    Variant got = VarArrayGet(a, {2});
    EXPECT_EQ(VarType(got), VarType(c.Expected));
    EXPECT_EQ(got, c.Expected);
    if (!VarIsEmpty(c.TooBig)) {
      EXPECT_THROW(VarArrayPut(a, c.TooBig, {2}), EVariantError);
      EXPECT_EQ(VarArrayGet(a, {2}), c.Expected) << "a value that does not convert changes nothing";
    }
    // Growing and copying keep the elements, strings and variants included.
    VarArrayRedim(a, 5);
    Variant copy = a;
    EXPECT_EQ(VarArrayGet(copy, {2}), c.Expected);
    EXPECT_EQ(VarArrayHighBound(copy, 1), 5);
    VarArrayRedim(a, 1);
    EXPECT_THROW((void)VarArrayGet(a, {2}), EVariantBadIndexError);
    EXPECT_EQ(VarArrayGet(copy, {2}), c.Expected) << "the copy is its own";
  }
}

TEST(VariantArrays, DynamicArraysConvertThroughTheirTypeInformation) {
  std::vector<Integer> ints{3, -4, 5};
  Variant v;
  DynArrayToVariant(v, &ints, TypeInfo<std::vector<Integer>>());
  EXPECT_EQ(VarType(v), varArray | varInteger);
  EXPECT_EQ(VarArrayHighBound(v, 1), 2);
  EXPECT_EQ(VarArrayGet(v, {1}), Variant(-4));
  std::vector<Int64> back{99};
  DynArrayFromVariant(&back, v, TypeInfo<std::vector<Int64>>());
  EXPECT_EQ(back, (std::vector<Int64>{3, -4, 5}));

  std::vector<String> texts{u"x", u"y"};
  DynArrayToVariant(v, &texts, TypeInfo<std::vector<String>>());
  EXPECT_EQ(VarType(v), varArray | varOleStr);
  std::vector<double> reals{1.5};
  DynArrayToVariant(v, &reals, TypeInfo<std::vector<double>>());
  EXPECT_EQ(VarType(v), varArray | varDouble);

  // What a variant cannot hold, or what does not convert, is refused whole.
  std::vector<TObject*> objects{nullptr};
  try {
    DynArrayToVariant(v, &objects, TypeInfo<std::vector<TObject*>>());
    ADD_FAILURE();
  } catch (const EVariantTypeCastError& e) {
    EXPECT_EQ(e.Message(), u"Invalid variant type conversion");
  }
  EXPECT_THROW(DynArrayToVariant(v, &ints, TypeInfo<Integer>()), EVariantTypeCastError);
  std::vector<Integer> target{1};
  EXPECT_THROW(DynArrayFromVariant(&target, VarArrayOf({Variant(1), Variant(u"no")}), TypeInfo<std::vector<Integer>>()),
               EVariantTypeCastError);
  EXPECT_TRUE(target.empty());
  EXPECT_THROW(DynArrayFromVariant(&target, Variant(5), TypeInfo<std::vector<Integer>>()), EVariantTypeCastError);
  target = {1};
  DynArrayFromVariant(&target, Variant(), TypeInfo<std::vector<Integer>>());
  EXPECT_TRUE(target.empty());
}

// An unsigned 64-bit value beyond Int64 goes into a variant array and
// comes back as it was.
TEST(VariantArrays, DynamicArraysOfUnsigned64BitValuesComeBackWhole) {
  Variant v;
  std::vector<UInt64> big{UINT64_MAX, 1};
  DynArrayToVariant(v, &big, TypeInfo<std::vector<UInt64>>());
  EXPECT_EQ(VarType(v), varArray | varUInt64);
  std::vector<UInt64> back;
  DynArrayFromVariant(&back, v, TypeInfo<std::vector<UInt64>>());
  EXPECT_EQ(back, big);
}
