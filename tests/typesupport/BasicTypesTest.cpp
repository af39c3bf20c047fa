/*
 * Pins down how the type objects for the basic kinds compare, hash, print, convert to and from
 * variants and serialize their values, and which class the factory picks for a type. The early
 * tests build type objects directly and call them. The serialization tests go through a recording
 * context: reads take their values from its Answers in order, and each operation leaves a line in
 * its Calls. One rule runs through the whole: values that compare equal must hash alike, so many
 * tests check both on the same pair. The factory tests at the end set the Standard object of a
 * type against its Default one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "RecordingContext.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Rtti.h"
#include "typesupport/Types.h"

namespace typesupport {
namespace {

using testing::TOpens;
using testing::TRecordingContext;
using Calls = std::vector<std::string>;

TEST(ByteBlockTest, HashesAndOrders) {
  // A nil block hashes to 0 even with a length of 4, so the pointer is checked as well as the
  // length.
  EXPECT_EQ(BinaryHash(nullptr, 4), 0);
  EXPECT_EQ(BinaryHash("a", 0), 0);
  // The hash is a signed 32-bit number and this one has its top bit set, so it is cast before
  // being compared with the unsigned constant.
  EXPECT_EQ(static_cast<uint32_t>(BinaryHash("a", 1)), 0xE11D107Cu);
  EXPECT_EQ(BinaryHash("abc", 3), 0x11064B20);
  EXPECT_EQ(BinaryHash("abcd", 4), 0x58E54D6F);
  // The value differs from that of the three bytes "abc" above: a Unicode string does not hash
  // like its single-byte spelling.
  EXPECT_EQ(TUnicodeStringType().GenerateHashCode(u"abc"), 0x029B16A7);

  uint32_t a = 256, b = 1;  // 4 bytes go byte by byte: 00 01 .. against 01 00 ..
  // The answer is the difference of the first bytes that differ, 0 - 1. As numbers 256 is above 1,
  // so this order suits telling blocks apart and not sorting integers.
  EXPECT_EQ(BinaryCompare(&a, &b, 4), -1);
  EXPECT_EQ(BinaryCompare("\x00\x00", "\xFF\x00", 2), -255);
  double zero = 0.0, negative = -0.0;
  // The zeros differ in the sign bit alone, which sits in the last byte in memory: 0x00 - 0x80 =
  // -128. A bytewise comparison therefore separates two Doubles that are equal as numbers.
  EXPECT_EQ(BinaryCompare(&zero, &negative, 8), -128);
  uint32_t x[2] = {0x80000000u, 0}, y[2] = {1, 0};  // leading words as signed numbers
  // Read as unsigned, 0x80000000 would be above 1 and the answer would be 1.
  EXPECT_EQ(BinaryCompare(x, y, 8), -1);
  EXPECT_EQ(BinaryCompare(x, x, 8), 0);
  EXPECT_EQ(BinaryCompare(nullptr, nullptr, 0), 0);
}

TEST(BasicTypesTest, OrdersFollowEachKindsRule) {
  // Small kinds answer with the difference itself, 200 - 10, and not just a sign; callers may rely
  // on no more than whether it is below, at or above zero.
  EXPECT_EQ(TByteType().Compare(200, 10), 190);
  EXPECT_EQ(TShortIntType().Compare(-1, 1), -2);
  EXPECT_EQ(TLongBoolType().Compare(0, -1), -1);
  // The difference is 4294967295, which a 32-bit subtraction would turn into -1 and so reverse the
  // order. The Integer kind on the next line answers with a bare sign instead.
  EXPECT_EQ(TLongBoolType().Compare(INT32_MIN, INT32_MAX), NativeInt(INT32_MAX) - INT32_MIN);  // no wrap
  EXPECT_EQ(TIntegerType().Compare(INT32_MIN, INT32_MAX), -1);
  EXPECT_EQ(TCardinalType().Compare(0xFFFFFFFFu, 1), 1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN gives the same answer on whichever side it stands: -1 for Double and Single, 1 for
  // Extended. Swapping the arguments does not swap the sign, so a list holding NaN has no
  // dependable sorted order.
  EXPECT_EQ(TDoubleType().Compare(nan, 1), -1);
  EXPECT_EQ(TDoubleType().Compare(1, nan), -1);
  EXPECT_EQ(TSingleType().Compare(float(nan), 1), -1);
  EXPECT_EQ(TExtendedType().Compare(Extended(nan), 1), 1);
  EXPECT_EQ(TExtendedType().Compare(1, Extended(nan)), 1);
  // A text that is the beginning of another sorts before it; otherwise the first differing byte
  // decides, whatever the lengths, as the next line shows.
  EXPECT_EQ(TRawByteStringType().Compare("ab", "abc"), -1);
  EXPECT_EQ(TRawByteStringType().Compare("b", "abc"), 1);
  // Dates compare by whole days: 3.1 and 3.9 both lie in day 3, while 3.9 and 4.1 are only a fifth
  // of a day apart and yet differ.
  EXPECT_EQ(TDateType().Compare(3.1, 3.9), 0);
  EXPECT_EQ(TDateType().Compare(3.9, 4.1), -1);
  // The day is dropped and the fraction .25, six in the morning, is left on both sides.
  EXPECT_EQ(TTimeType().Compare(1.25, 7.25), 0);
  EXPECT_EQ(TDateTimeType().Compare(2.25, 2.5), -1);

  TUnicodeStringType folding(true);
  EXPECT_EQ(folding.Compare(u"abc", u"ABC"), 0);
  EXPECT_EQ(folding.GenerateHashCode(u"abc"), folding.GenerateHashCode(u"ABC"));
  // Ignoring case does not join the accented pair U+00E9 and U+00C9, unlike the plain letters
  // above.
  EXPECT_NE(folding.Compare(u"\u00e9", u"\u00c9"), 0);
  EXPECT_NE(TUnicodeStringType().Compare(u"abc", u"ABC"), 0);
  TAnsiStringType ansi;
  EXPECT_EQ(ansi.Compare("a", "b"), -1);
  EXPECT_EQ(ansi.Compare("b", "a"), 1);
  EXPECT_EQ(TAnsiStringType(true).Compare("abc", "ABC"), 0);
}

// Times compare by their time stamps, which a value too large for one, an
// infinity or NaN does not have: the comparison raises, as the stamp does.
TEST(BasicTypesTest, TimesWithoutATimeStampRaiseWhenCompared) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
  EXPECT_THROW(TTimeType().Compare(nan, 1e300), EInvalidOp);
  // One side without a time stamp is enough to raise, even though 0.5 has one.
  EXPECT_THROW(TTimeType().Compare(0.5, inf), EInvalidOp);
  EXPECT_THROW(TDateTimeType().Compare(nan, 1), EInvalidOp);
  EXPECT_THROW(TDateTimeType().Compare(2, -1e300), EInvalidOp);
  // Far days before 1899 still have a time of day counted from midnight.
  EXPECT_EQ(TTimeType().Compare(-1e6 - 0.25, 0.25), 0);
  // A million days back is still within what a time stamp can hold, so this moment compares with
  // itself without raising, unlike -1e300 above.
  EXPECT_EQ(TDateTimeType().Compare(-1e6 - 0.25, -1e6 - 0.25), 0);
}

// A time stamp rounds to the nearest millisecond with halves going to the
// even one, so 2.5 ms and 2 ms share a stamp while 3.5 ms and 4 ms do too.
TEST(BasicTypesTest, TimeStampsRoundHalfMillisecondsToEven) {
  // Turns a number of milliseconds into the fraction of a day that a TDateTime value holds; the
  // later tests repeat the same helper.
  auto ms = [](double n) { return n / MSecsPerDay; };
  EXPECT_EQ(TTimeType().Compare(ms(2.5), ms(2)), 0);
  EXPECT_EQ(TTimeType().Compare(ms(3.5), ms(4)), 0);
  EXPECT_EQ(TTimeType().Compare(ms(0.5), 0), 0);
  // 2.5 ms rounds down to 2 and stays below 3. Rounding halves upwards would make the two equal.
  EXPECT_EQ(TTimeType().Compare(ms(2.5), ms(3)), -1);
  EXPECT_EQ(TDateTimeType().Compare(1 + ms(0.5), 1), 0);
  // 1000.5 ms lies between 1000 and 1001 and goes to 1000, the even one.
  EXPECT_EQ(TDateTimeType().Compare(ms(1000.5), ms(1000)), 0);
}

// A moment less than half a millisecond before midnight has the next day's
// time stamp, whose time of day is midnight; it is still the end of its own
// day, nearly a day after that day's midnight, and never equal to it.
TEST(BasicTypesTest, AMomentJustBeforeMidnightIsNotItsDaysMidnight) {
  auto ms = [](double n) { return n / MSecsPerDay; };
  // A quarter of a millisecond before day 2 begins: too close to midnight for the stamp to tell it
  // from day 2, but still a moment of day 1.
  const double lateOnDay1 = 2 - ms(0.25);
  // If the day were taken from the value and the time from the rounded stamp, this moment would
  // read as day 1 at midnight and come out equal to 1.
  EXPECT_EQ(TDateTimeType().Compare(1, lateOnDay1), -1);
  EXPECT_EQ(TDateTimeType().Compare(lateOnDay1, 1), 1);
  EXPECT_EQ(TDateTimeType().Compare(lateOnDay1, 2), 0);  // the midnight it rounds to
  // Before 1899 the time of day counts from the day's midnight all the same.
  EXPECT_EQ(TDateTimeType().Compare(-1, -2 + ms(0.25)), -1);
  // A time of day alone is read on the clock, where the two meet.
  EXPECT_EQ(TTimeType().Compare(1, lateOnDay1), 0);
}

// A time of day is read on the clock, to the millisecond: a moment that
// rounds to midnight is midnight there, and sorts where midnight sorts, so
// that the order agrees with what the comparison finds equal.
TEST(BasicTypesTest, ATimeThatRoundsToMidnightSortsAsMidnight) {
  auto ms = [](double n) { return n / MSecsPerDay; };
  TTimeType time;
  // Three such moments: in day 0, in day 1, and before day 0, where the fraction is negative.
  for (double late : {1 - ms(0.25), 2 - ms(0.25), -1 + ms(0.25)}) {
    SCOPED_TRACE(late);
    ASSERT_EQ(time.Compare(late, 0), 0);
    // Noon, the first millisecond and the last millisecond of the day. Ordered by its raw
    // fraction, a late moment would sort after noon although it equals 0, which sorts before noon;
    // an order like that breaks sorting and searching.
    for (double later : {0.5, ms(1), 1 - ms(1)}) {
      EXPECT_EQ(time.Compare(late, later), time.Compare(0, later));
      EXPECT_EQ(time.Compare(later, late), time.Compare(later, 0));
    }
  }
  EXPECT_EQ(time.Compare(0.25, 0.5), -1);
  // The fraction .75 stands for 18:00 although the value is negative, so it comes after noon.
  EXPECT_EQ(time.Compare(-0.75, 0.5), 1);  // before 1899 the time of day is the fraction's size
}

// Before 1899 the day counts down while its time of day counts up, so a
// moment that rounds to the midnight ending its day meets the next day's
// midnight, not the midnight two days before it that the plain count of
// milliseconds gives.
TEST(BasicTypesTest, AMomentJustBeforeMidnightBefore1899MeetsTheNextMidnight) {
  auto ms = [](double n) { return n / MSecsPerDay; };
  // One late moment with the midnight it must equal and the one it must not. Take Late = -1 +
  // ms(0.25): its whole part is 0, so it belongs to day 0 and its fraction is almost a full day,
  // which makes day 1 its next midnight. Counting milliseconds straight along the number line
  // would round it to -1 instead, two days too early.
  struct TCase {
    const char* Name;
    double Late, ItsMidnight, TwoDaysBefore;
  };
  const TCase cases[] = {
      {"late on 12/30/1899", -1 + ms(0.25), 1, -1},
      {"late on 12/29/1899", -2 + ms(0.25), 0, -2},
      {"late on a far day", -1000 + ms(0.25), -998, -1000},
  };
  TDateTimeType dateTime;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(dateTime.Compare(c.Late, c.ItsMidnight), 0);
    // The hash has to round the same way as the comparison. The last check below would fail if it
    // were taken from the plain count of milliseconds.
    EXPECT_EQ(dateTime.GenerateHashCode(c.Late), dateTime.GenerateHashCode(c.ItsMidnight));
    EXPECT_EQ(dateTime.Compare(c.Late, c.TwoDaysBefore), 1);
    // Both directions are checked, so that the order stays the same when the arguments change
    // places.
    EXPECT_EQ(dateTime.Compare(c.TwoDaysBefore, c.Late), -1);
    EXPECT_NE(dateTime.GenerateHashCode(c.Late), dateTime.GenerateHashCode(c.TwoDaysBefore));
  }
}

TEST(BasicTypesTest, HashesFollowEachKindsRule) {
  // Zero is hashed as 0 whatever its sign, although the bits of the two zeros differ.
  EXPECT_EQ(TDoubleType().GenerateHashCode(0.0), 0);
  EXPECT_EQ(TDoubleType().GenerateHashCode(-0.0), 0);
  // The two zeros compare equal, so they hash alike, as Double's do: an
  // equality comparer that hashed them apart would lose one in a hash map.
  EXPECT_EQ(TSingleType().Compare(0.0f, -0.0f), 0);
  EXPECT_EQ(TSingleType().GenerateHashCode(0.0f), TSingleType().GenerateHashCode(-0.0f));
  EXPECT_EQ(TSingleType().GenerateHashCode(-0.0f), 0);
  EXPECT_EQ(TSingleType().GenerateHashCode(1.0f), 0x3F800000);  // other values: their bits
  EXPECT_EQ(TShortIntType().GenerateHashCode(-1), -1);  // widened with the sign
  EXPECT_EQ(TByteType().GenerateHashCode(255), 255);
  // All 32 bits are kept and read as a signed number, which gives -1. The Byte above has room to
  // stay 255.
  EXPECT_EQ(TCardinalType().GenerateHashCode(0xFFFFFFFFu), -1);
  // The two halves of a 64-bit value are combined by exclusive or: 1 xor 1 = 0. A hash of 0
  // therefore does not mean that the value is zero.
  EXPECT_EQ(TInt64Type().GenerateHashCode(0x100000001LL), 0);
  EXPECT_EQ(TCompType().GenerateHashCode(Comp{0}), 0);
  EXPECT_EQ(TUnicodeStringType().GenerateHashCode(u""), 0);
  EXPECT_EQ(TRawByteStringType().GenerateHashCode(""), 0);
}

// The date kinds find values equal by day, by time of day or by time stamp
// rather than by their bits; what they find equal must hash alike, or an
// equality comparer loses keys in a hash map.
TEST(BasicTypesTest, DateKindsHashAlikeWhatTheyFindEqual) {
  auto ms = [](double n) { return n / MSecsPerDay; };
  // A pair of values that Type finds equal. The pointer is to the common TType<Double>, since all
  // three date kinds hold a Double and differ just in their rules.
  struct TCase {
    const char* Name;
    const TType<Double>* Type;
    Double A, B;
  };
  TDateType date;
  TTimeType time;
  TDateTimeType dateTime;
  // Each pair meets by a different rule. -0.5 and 0.5 both have the whole part 0, so they share
  // day zero. 1.9999999999 lies about 0.009 ms before day 2 and rounds to it. One millisecond
  // before and after zero read as the same day and the same time of day, because the time counts
  // upwards on both sides.
  const TCase cases[] = {
      {"one day", &date, 3.25, 3.75},
      {"day zero either side", &date, -0.5, 0.5},
      {"one time of day", &time, 1.25, 7.25},
      {"one millisecond", &time, ms(2.5), ms(2)},
      {"one stamp across days", &dateTime, 1.9999999999, 2.0},
      {"one stamp within a day", &dateTime, 1 + ms(0.5), 1},
      {"the first millisecond either side of zero", &dateTime, -ms(1), ms(1)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The hashes have to agree only where the comparison finds the values equal, so a pair that is
    // not equal ends the test here.
    ASSERT_EQ(c.Type->Compare(c.A, c.B), 0);
    EXPECT_EQ(c.Type->GenerateHashCode(c.A), c.Type->GenerateHashCode(c.B));
  }
  // A whole day hashes as the Double it is; zero and NaN hash to 0.
  EXPECT_EQ(date.GenerateHashCode(3.0), TDoubleType().GenerateHashCode(3.0));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The casts give the three pointers one type, which the list in braces needs.
  for (const TType<Double>* type : {static_cast<const TType<Double>*>(&date), static_cast<const TType<Double>*>(&time),
                                    static_cast<const TType<Double>*>(&dateTime)}) {
    EXPECT_EQ(type->GenerateHashCode(0.0), 0);
    // Hashing NaN answers 0 quietly, while comparing it raises for the time and date-time kinds.
    EXPECT_EQ(type->GenerateHashCode(nan), 0);
  }
  // Values that differ still hash apart.
  EXPECT_NE(time.GenerateHashCode(0.25), time.GenerateHashCode(0.5));
  // These two share a time of day and differ in the day, so the day must take part in the hash.
  EXPECT_NE(dateTime.GenerateHashCode(1.25), dateTime.GenerateHashCode(2.25));
}

TEST(BasicTypesTest, TextsFollowEachKindsRule) {
  EXPECT_EQ(TUInt64Type().GetString(UINT64_MAX), u"18446744073709551615");
  // Printed as unsigned, although the hash of the same value is -1.
  EXPECT_EQ(TCardinalType().GetString(0xFFFFFFFFu), u"4294967295");
  EXPECT_EQ(TShortIntType().GetString(-5), u"-5");
  // A Currency holds ten-thousandths: 15000 / 10000 = 1.5.
  EXPECT_EQ(TCurrencyType().GetString(Currency{15000}), u"1.5");
  EXPECT_EQ(TDoubleType().GetString(0.25), u"0.25");
  // Any value other than zero reads as True, not just 1.
  EXPECT_EQ(TByteBoolType().GetString(5), u"True");
  EXPECT_EQ(TBooleanType().GetString(0), u"False");
  EXPECT_EQ(TUCS4CharType().GetString(0x1F600), u"\U0001F600");
  // 0xD800 is a surrogate and 0x110000 lies beyond the last code point, so neither is a character
  // that could be written as text.
  EXPECT_THROW(TUCS4CharType().GetString(0xD800), EArgumentOutOfRangeException);
  EXPECT_THROW(TUCS4CharType().GetString(0x110000), EArgumentOutOfRangeException);
  Ref<IType<Byte>> twelve(NewObject<TBinaryType>(12));
  // The text is made from the size given at construction; the argument has no part in it, so a
  // lone 0 will do here.
  EXPECT_EQ(twelve->GetString(0), u"(12 Bytes)");
  EXPECT_EQ(TBinaryType(100).GetString(0), u"(100 Bytes)");
  EXPECT_EQ(T3BytesType().GetString(T3BytesRec{}), u"(3 Bytes)");
  // Raw bytes have no known encoding, so the text gives their number and not their content.
  EXPECT_EQ(TRawByteStringType().GetString("abcd"), u"(4 Elements)");
  EXPECT_EQ(TVariantType().GetString(Variant(String(u"x"))), u"x");
  // A binary type means nothing without a size, so making one without it is refused at run time.
  EXPECT_THROW(NewObject<TBinaryType>(), EDefaultConstructorNotAllowed);
}

TEST(BasicTypesTest, VariantConversions) {
  Byte b = 7;
  EXPECT_TRUE(TByteType().TryConvertFromVariant(Variant(Integer(300)), b));
  // 300 - 256 = 44.
  EXPECT_EQ(b, 44);  // the low byte, unchecked
  AnsiChar c = 'q';
  EXPECT_FALSE(TAnsiCharType().TryConvertFromVariant(Variant(String()), c));
  // An empty text has no first character. The conversion answers False and leaves the variable as
  // it was.
  EXPECT_EQ(c, 'q');
  ShortInt bb = 0;
  EXPECT_TRUE(TByteBoolType().TryConvertFromVariant(Variant(true), bb));
  EXPECT_EQ(bb, 1);
  Integer i = 3;
  EXPECT_FALSE(TIntegerType().TryConvertFromVariant(Variant(String(u"x")), i));
  Variant v;
  EXPECT_TRUE(TByteType().TryConvertToVariant(5, v));
  // The variant type is that of the kind: varByte and not a wider integer, and varDate for
  // TDateTime, although it holds a plain Double.
  EXPECT_EQ(v.VType(), varByte);
  EXPECT_TRUE(TDateTimeType().TryConvertToVariant(2.5, v));
  EXPECT_EQ(v.VType(), varDate);
  EXPECT_TRUE(TWideStringType().TryConvertToVariant(u"w", v));
  EXPECT_EQ(v.VType(), varOleStr);
  // Variants carry an Extended as a Double, and the largest Extended does not fit one, so the
  // conversion refuses instead of storing infinity.
  EXPECT_FALSE(TExtendedType().TryConvertToVariant(std::numeric_limits<Extended>::max(), v));
  Comp comp;
  EXPECT_TRUE(TCompType().TryConvertFromVariant(Variant(2.5), comp));
  EXPECT_EQ(comp.Value, 2);  // a tie goes to the even integer
  RawByteString raw;
  // Bytes that are not readable text must come back from the variant unchanged.
  EXPECT_TRUE(TRawByteStringType().TryConvertToVariant("\x01\x02", v));
  EXPECT_TRUE(TRawByteStringType().TryConvertFromVariant(v, raw));
  EXPECT_EQ(raw, "\x01\x02");
}

// Declared without a body because it is used only inside decltype: from a type class it lets the
// compiler deduce the T of its TType<T> base, so that callers need to name just the class.
template <class T>
T ValueOf(const TType<T>*);

// What TryConvertFromVariant stored, or nothing when it refused.
template <class TT, class T = decltype(ValueOf(static_cast<TT*>(nullptr)))>
std::optional<T> FromVariant(const Variant& v) {
  T r{};
  if (!TT().TryConvertFromVariant(v, r)) return std::nullopt;
  return r;
}

// Converts a value to a variant and returns the type that the variant got. TT has to be named by
// the caller; T follows from the argument.
template <class TT, class T>
TVarType VariantTypeOf(const T& value) {
  // Starts with a string inside, so that for the kinds that make something else a conversion which
  // left the variant alone shows up as a wrong type.
  Variant v(String(u"stale"));
  EXPECT_TRUE(TT().TryConvertToVariant(value, v));
  return v.VType();
}

TEST(BasicTypesTest, EachKindMakesItsOwnVariantType) {
  // Made is worked out while the table is being built, so a conversion that refuses is reported
  // there, without the name that the loop adds.
  struct TCase {
    const char* Name;
    TVarType Made, Expected;
  };
  // The real kinds, Comp included, all become varDouble. TDate and TTime do so too, unlike
  // TDateTime, which makes a varDate. A variant value keeps the type it already had.
  const TCase cases[] = {
      {"ShortInt", VariantTypeOf<TShortIntType>(ShortInt(-3)), varShortInt},
      {"Word", VariantTypeOf<TWordType>(Word(3)), varWord},
      {"SmallInt", VariantTypeOf<TSmallIntType>(SmallInt(-3)), varSmallint},
      {"Integer", VariantTypeOf<TIntegerType>(Integer(3)), varInteger},
      {"Cardinal", VariantTypeOf<TCardinalType>(Cardinal(3)), varLongWord},
      {"Int64", VariantTypeOf<TInt64Type>(Int64(3)), varInt64},
      {"UInt64", VariantTypeOf<TUInt64Type>(UInt64(3)), varUInt64},
      {"Single", VariantTypeOf<TSingleType>(Single(0.5f)), varDouble},
      {"Double", VariantTypeOf<TDoubleType>(Double(0.5)), varDouble},
      {"Extended", VariantTypeOf<TExtendedType>(Extended(0.5)), varDouble},
      {"Comp", VariantTypeOf<TCompType>(Comp{7}), varDouble},
      {"Currency", VariantTypeOf<TCurrencyType>(Currency{15000}), varCurrency},
      {"Date", VariantTypeOf<TDateType>(Double(3.5)), varDouble},
      {"Time", VariantTypeOf<TTimeType>(Double(0.5)), varDouble},
      {"Boolean", VariantTypeOf<TBooleanType>(Byte(1)), varBoolean},
      {"WordBool", VariantTypeOf<TWordBoolType>(SmallInt(-1)), varBoolean},
      {"LongBool", VariantTypeOf<TLongBoolType>(Integer(2)), varBoolean},
      {"AnsiChar", VariantTypeOf<TAnsiCharType>(AnsiChar('a')), varString},
      {"WideChar", VariantTypeOf<TWideCharType>(Char(u'a')), varUString},
      {"UCS4Char", VariantTypeOf<TUCS4CharType>(Cardinal(0x1F600)), varUString},
      {"ShortString", VariantTypeOf<TShortStringType>(ShortString{}), varString},
      {"AnsiString", VariantTypeOf<TAnsiStringType>(AnsiString("a")), varString},
      {"UnicodeString", VariantTypeOf<TUnicodeStringType>(String(u"a")), varUString},
      {"Variant", VariantTypeOf<TVariantType>(Variant(Int64(1))), varInt64},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Made, c.Expected);
  }

  // The values themselves travel too.
  Variant v;
  ASSERT_TRUE(TUCS4CharType().TryConvertToVariant(0x1F600, v));
  EXPECT_EQ(v.AsString(), u"\U0001F600");
  // An invalid code point raises here; it does not answer False as an Extended out of range does.
  EXPECT_THROW(TUCS4CharType().TryConvertToVariant(0xDC00, v), EArgumentOutOfRangeException);
  ASSERT_TRUE(TLongBoolType().TryConvertToVariant(2, v));
  EXPECT_TRUE(v.AsBoolean());  // any non-zero value is true
  ASSERT_TRUE(TCompType().TryConvertToVariant(Comp{-7}, v));
  EXPECT_EQ(v.AsDouble(), -7.0);
  ShortString text;
  text.SetText("short");
  ASSERT_TRUE(TShortStringType().TryConvertToVariant(text, v));
  EXPECT_EQ(v.AsAnsiString(), "short");
  // Infinity can be held by a Double and passes, whereas the largest finite Extended is refused.
  ASSERT_TRUE(TExtendedType().TryConvertToVariant(std::numeric_limits<Extended>::infinity(), v));
  EXPECT_TRUE(std::isinf(v.AsDouble()));
}

TEST(BasicTypesTest, ConversionsFromVariantStoreTheValueOrRefuse) {
  // The integers keep their low bytes, unchecked.
  EXPECT_EQ(FromVariant<TShortIntType>(Variant(Integer(200))), ShortInt(-56));
  EXPECT_EQ(FromVariant<TWordType>(Variant(Integer(70000))), Word(4464));
  EXPECT_EQ(FromVariant<TSmallIntType>(Variant(Integer(40000))), SmallInt(-25536));
  EXPECT_EQ(FromVariant<TCardinalType>(Variant(Int64(0x1FFFFFFFFLL))), Cardinal(0xFFFFFFFFu));
  // Text is read as a number where it is one. The word on the third line from here is not, and it
  // is refused without an exception reaching the caller.
  EXPECT_EQ(FromVariant<TInt64Type>(Variant(String(u"-9000000000"))), Int64(-9000000000LL));
  EXPECT_EQ(FromVariant<TUInt64Type>(Variant(UInt64(UINT64_MAX))), UInt64(UINT64_MAX));
  EXPECT_EQ(FromVariant<TInt64Type>(Variant(String(u"many"))), std::nullopt);

  EXPECT_EQ(FromVariant<TSingleType>(Variant(0.5)), Single(0.5f));
  EXPECT_EQ(FromVariant<TExtendedType>(Variant(2.25)), Extended(2.25));
  EXPECT_EQ(FromVariant<TDoubleType>(Variant(String(u"x"))), std::nullopt);
  EXPECT_EQ(FromVariant<TDateTimeType>(Variant::FromDateTime(3.75)), 3.75);
  EXPECT_EQ(FromVariant<TTimeType>(Variant(0.25)), 0.25);
  // 1.5 is stored as 15000 ten-thousandths.
  EXPECT_EQ(FromVariant<TCurrencyType>(Variant(1.5)), Currency{15000});
  // The tie between -3 and -4 goes to the even integer, which here is the one further from zero.
  EXPECT_EQ(FromVariant<TCompType>(Variant(-3.5)), Comp{-4});

  // The Booleans store 1 for true, whatever their width.
  EXPECT_EQ(FromVariant<TBooleanType>(Variant(Integer(7))), Byte(1));
  // Reading from a serialization context differs: there the same kind stores -1, all bits set.
  // Code should test for non-zero and not for one particular value.
  EXPECT_EQ(FromVariant<TWordBoolType>(Variant(true)), SmallInt(1));
  EXPECT_EQ(FromVariant<TLongBoolType>(Variant(false)), Integer(0));

  // The characters take the first of the text.
  EXPECT_EQ(FromVariant<TAnsiCharType>(Variant(String(u"xy"))), 'x');
  // The rest of the text is dropped without complaint; only an empty text is refused.
  EXPECT_EQ(FromVariant<TWideCharType>(Variant(String(u"\u00e9t"))), u'\u00e9');
  EXPECT_EQ(FromVariant<TWideCharType>(Variant(String())), std::nullopt);
  EXPECT_EQ(FromVariant<TUCS4CharType>(Variant(String(u"\U0001F600z"))), Cardinal(0x1F600));  // the pair combined
  EXPECT_EQ(FromVariant<TUCS4CharType>(Variant(String(u"z"))), Cardinal(u'z'));
  // Texts that do not begin with a whole character: nothing at all, a high surrogate with no
  // partner or a wrong one, and a low surrogate in first place. The halves are built from numbers
  // because a literal cannot spell a lone surrogate.
  const struct {
    const char* Name;
    String Text;
  } broken[] = {{"empty", u""}, {"high alone", String(1, Char(0xD83D))}, {"low first", String(1, Char(0xDE00))},
                {"high then letter", String{Char(0xD83D), u'a'}}};
  for (const auto& c : broken) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FromVariant<TUCS4CharType>(Variant(c.Text)), std::nullopt);
  }

  // The strings.
  EXPECT_EQ(FromVariant<TAnsiStringType>(Variant(String(u"abc"))), AnsiString("abc"));
  // A number turns into its text, so this conversion accepts more than strings.
  EXPECT_EQ(FromVariant<TUnicodeStringType>(Variant(Integer(5))), String(u"5"));
  EXPECT_EQ(FromVariant<TWideStringType>(Variant::FromOleStr(u"ole")), String(u"ole"));
  EXPECT_EQ(FromVariant<TUTF8StringType>(Variant(String(u"\u00e9"))), UTF8String("\xC3\xA9"));
  // Too long a text is cut and accepted, in contrast to numbers out of range, which the next test
  // shows being refused.
  std::optional<ShortString> shortText = FromVariant<TShortStringType>(Variant(String(300, u'a')));
  ASSERT_TRUE(shortText);
  EXPECT_EQ(shortText->Length, 255);  // at most 255 characters
  EXPECT_EQ(FromVariant<TVariantType>(Variant(Int64(9)))->VType(), varInt64);
}

TEST(BasicTypesTest, ConversionsFromVariantRefuseWhatTheValueCannotHold) {
  // A number beyond the kind's range is no value of it: the conversion
  // answers False and stores nothing, as a conversion that raises does.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A Comp is a 64-bit integer that ends near 9.22e18. 1e30 and -1e19 lie outside it, NaN is no
  // integer at all, and 9.2e18 just fits.
  EXPECT_EQ(FromVariant<TCompType>(Variant(1e30)), std::nullopt);
  EXPECT_EQ(FromVariant<TCompType>(Variant(-1e19)), std::nullopt);
  EXPECT_EQ(FromVariant<TCompType>(Variant(nan)), std::nullopt);
  EXPECT_EQ(FromVariant<TCompType>(Variant(9.2e18)), Comp{9200000000000000000LL});
  // A Single ends near 3.4e38, so narrowing 1e300 would quietly make it infinite. A value that is
  // infinite to begin with loses nothing and is accepted below.
  EXPECT_EQ(FromVariant<TSingleType>(Variant(1e300)), std::nullopt);
  EXPECT_EQ(FromVariant<TSingleType>(Variant(-1e300)), std::nullopt);
  std::optional<Single> infinite = FromVariant<TSingleType>(Variant(std::numeric_limits<double>::infinity()));
  ASSERT_TRUE(infinite);
  EXPECT_TRUE(std::isinf(*infinite));
  Comp kept{5};
  // FromVariant starts from a fresh value and cannot show whether a refusal writes to the target,
  // so this case calls the conversion directly.
  EXPECT_FALSE(TCompType().TryConvertFromVariant(Variant(1e30), kept));
  EXPECT_EQ(kept.Value, 5);
}

TEST(BasicTypesTest, OrdersAndHashesOfTheRemainingKinds) {
  // Unsigned bytes and words, whatever the value type's sign.
  EXPECT_EQ(TAnsiCharType().Compare('\xFF', 'a'), 255 - 97);
  // The value type is signed, yet -1 is taken as the byte 255: 255 - 1 = 254. The next line does
  // the same with 16 bits.
  EXPECT_EQ(TByteBoolType().Compare(-1, 1), 254);
  EXPECT_EQ(TWordBoolType().Compare(-1, 0), 65535);
  EXPECT_EQ(TWideCharType().Compare(u'\uFFFF', u'a'), 0xFFFF - 0x61);
  EXPECT_EQ(TBooleanType().Compare(0, 1), -1);
  // The difference of these two does not fit 64 bits, so a subtraction would wrap and turn the
  // order round; the wide kinds answer with a sign.
  EXPECT_EQ(TInt64Type().Compare(INT64_MIN, 1), -1);
  EXPECT_EQ(TUInt64Type().Compare(UINT64_MAX, 1), 1);
  EXPECT_EQ(TUCS4CharType().Compare(0x1F600, 0x41), 1);
  EXPECT_EQ(TCompType().Compare(Comp{-1}, Comp{1}), -1);
  EXPECT_EQ(TCurrencyType().Compare(Currency{3}, Currency{3}), 0);
  EXPECT_EQ(TSingleType().Compare(2.0f, 1.0f), 1);
  EXPECT_EQ(TDoubleType().Compare(1.0, 1.0), 0);
  // Two moments of different days that round to one time stamp are equal.
  EXPECT_EQ(TDateTimeType().Compare(1.9999999999, 2.0), 0);
  EXPECT_EQ(TDateTimeType().Compare(1.5, 2.25), -1);
  EXPECT_EQ(TDateTimeType().Compare(3.5, 2.25), 1);
  // The time of day decides alone: .75 is later than .25, although day 1 comes before day 7.
  EXPECT_EQ(TTimeType().Compare(1.75, 7.25), 1);
  EXPECT_EQ(TVariantType().Compare(Variant(Integer(1)), Variant(Integer(2))), -1);
  EXPECT_EQ(TVariantType().Compare(Variant(Integer(2)), Variant(Integer(2))), 0);

  EXPECT_EQ(TWordType().GenerateHashCode(0xFFFF), 0xFFFF);
  EXPECT_EQ(TSmallIntType().GenerateHashCode(-2), -2);
  EXPECT_EQ(TWordBoolType().GenerateHashCode(-1), -1);
  // The high half is all ones and the low half zero, so their exclusive or is all ones, which is
  // -1.
  EXPECT_EQ(TUInt64Type().GenerateHashCode(0xFFFFFFFF00000000ULL), -1);
  EXPECT_EQ(TCurrencyType().GenerateHashCode(Currency{0}), 0);
  // The halves are 1 and 2, and 1 xor 2 = 3.
  EXPECT_EQ(TCurrencyType().GenerateHashCode(Currency{0x100000002LL}), 3);
  EXPECT_EQ(TExtendedType().GenerateHashCode(0.0L), 0);
  EXPECT_EQ(TExtendedType().GenerateHashCode(Extended(std::numeric_limits<double>::quiet_NaN())), 0);
  // 1.0: mantissa 0x8000000000000000, sign and exponent 0x3FFF.
  EXPECT_EQ(TExtendedType().GenerateHashCode(1.0L), static_cast<Integer>(0x80000000u ^ 0x3FFFu));
  EXPECT_EQ(TDateTimeType().GenerateHashCode(-0.0), 0);
  // A variant holding text hashes as that text does.
  EXPECT_EQ(TVariantType().GenerateHashCode(Variant(String(u"abc"))), TUnicodeStringType().GenerateHashCode(u"abc"));
  EXPECT_EQ(T3BytesType().GenerateHashCode(T3BytesRec{{'a', 'b', 'c'}}), BinaryHash("abc", 3));
  // The last byte decides: 3 - 9 = -6.
  EXPECT_EQ(T3BytesType().Compare(T3BytesRec{{1, 2, 3}}, T3BytesRec{{1, 2, 9}}), -6);
  // A binary type takes a reference to the first byte and reads as many bytes from there as its
  // size says. Passing a[0] hands over the whole array; the block behind the reference must be at
  // least that long.
  Byte a[3] = {1, 2, 3}, b[3] = {1, 5, 3};
  TBinaryType three(3);
  // The first bytes match, so the second pair decides: 2 - 5 = -3.
  EXPECT_EQ(three.Compare(a[0], b[0]), -3);
  EXPECT_EQ(three.GenerateHashCode(a[0]), BinaryHash(a, 3));
}

// The run time finds Null neither below, above nor equal to any other
// value; the type object orders it first, so that it equals only Null.
TEST(BasicTypesTest, ANullVariantEqualsOnlyNullAndSortsFirst) {
  TVariantType variant;
  // Zero and Unassigned are the values most easily taken for Null, so they are among those that
  // must differ from it.
  for (const Variant& other : {Variant(Integer(1)), Variant(Integer(0)), Variant(String(u"x")), Unassigned()}) {
    SCOPED_TRACE(UTF8Encode(VarToStr(other)));
    EXPECT_EQ(variant.Compare(Null(), other), -1);
    EXPECT_EQ(variant.Compare(other, Null()), 1);
    // AreEqual has to agree with Compare, or sorted and hashed collections would see different
    // sets of keys.
    EXPECT_FALSE(variant.AreEqual(Null(), other));
  }
  EXPECT_EQ(variant.Compare(Null(), Null()), 0);
}

TEST(BasicTypesTest, TheStringKindsCompareAndHashByTheirText) {
  ShortString lower, upper, empty;
  lower.SetText("abc");
  upper.SetText("ABC");
  EXPECT_NE(TShortStringType().Compare(lower, upper), 0);
  EXPECT_EQ(TShortStringType(true).Compare(lower, upper), 0);
  EXPECT_EQ(TShortStringType().GenerateHashCode(lower), BinaryHash("abc", 3));
  // When case is ignored, the hash is that of the upper-case text as a Unicode string. It
  // therefore differs from the byte hash of the line above, and the hashes of a folding and a
  // plain type object must not be mixed.
  EXPECT_EQ(TShortStringType(true).GenerateHashCode(lower), TUnicodeStringType().GenerateHashCode(u"ABC"));
  EXPECT_EQ(TShortStringType().GenerateHashCode(empty), 0);
  EXPECT_EQ(TShortStringType().GetString(lower), u"abc");

  TUTF8StringType utf8, utf8Folding(true);
  // The second bytes, 0xA9 and 0xA8, happen to give the same order as the decoded characters.
  EXPECT_GT(utf8.Compare("\xC3\xA9", "\xC3\xA8"), 0);  // decoded: U+00E9 after U+00E8
  EXPECT_EQ(utf8Folding.Compare("abc", "ABC"), 0);
  EXPECT_EQ(utf8.GenerateHashCode("ab"), BinaryHash("ab", 2));
  // As with short strings, ignoring case moves the hash from the bytes to the upper-case Unicode
  // text.
  EXPECT_EQ(utf8Folding.GenerateHashCode("ab"), TUnicodeStringType().GenerateHashCode(u"AB"));
  EXPECT_EQ(utf8Folding.GenerateHashCode(""), 0);
  EXPECT_EQ(utf8.GetString("\xC3\xA9"), u"\u00e9");

  TWideStringType wide, wideFolding(true);
  EXPECT_EQ(wide.Compare(u"a", u"b"), -1);
  EXPECT_EQ(wideFolding.Compare(u"abc", u"ABC"), 0);
  // Upper and lower case compare equal on the line above, so they must meet in one hash too.
  EXPECT_EQ(wideFolding.GenerateHashCode(u"abc"), wideFolding.GenerateHashCode(u"ABC"));
  EXPECT_EQ(wide.GenerateHashCode(u"abc"), TUnicodeStringType().GenerateHashCode(u"abc"));

  TAnsiStringType ansiFolding(true);
  EXPECT_EQ(ansiFolding.GenerateHashCode("abc"), ansiFolding.GenerateHashCode("ABC"));
  EXPECT_EQ(TAnsiStringType().GenerateHashCode("abc"), BinaryHash("abc", 3));
  EXPECT_EQ(TAnsiStringType().GenerateHashCode(""), 0);
}

// A UTF8String compares by its decoded text, in which bytes that are no
// UTF-8 read as U+FFFD; texts it finds equal must hash alike, or a hash map
// keyed through its equality comparer holds one key twice.
TEST(BasicTypesTest, UTF8TextsThatReadAlikeHashAlike) {
  struct TCase {
    const char* Name;
    UTF8String A, B;
  };
  // 0xFF and 0xFE can never occur in UTF-8, and 0xC3 alone lacks its second byte; each reads as
  // one U+FFFD, which is itself written EF BF BD. The literals are split before "b" because a
  // hexadecimal escape takes in every hex digit that follows, and b is one.
  const TCase cases[] = {
      {"two stray bytes", "\xFF", "\xFE"},
      {"a stray byte and the encoded replacement", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"a cut sequence and the encoded replacement", "\xC3", "\xEF\xBF\xBD"},
  };
  // The hash is worked out differently when case is ignored, so both ways are checked on the same
  // pairs.
  for (bool folding : {false, true}) {
    TUTF8StringType utf8(folding);
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (folding ? ", ignoring case" : ""));
      ASSERT_EQ(utf8.Compare(c.A, c.B), 0);
      EXPECT_EQ(utf8.GenerateHashCode(c.A), utf8.GenerateHashCode(c.B));
    }
  }
  // Well-formed text still hashes its own bytes.
  EXPECT_EQ(TUTF8StringType().GenerateHashCode("\xC3\xA9\xF0\x9F\x98\x80"),
            BinaryHash("\xC3\xA9\xF0\x9F\x98\x80", 6));
}

// Gives each test a fresh recording context and a value description to serialize under.
class BasicSerializationTest : public ::testing::Test {
 protected:
  // Deserialize takes the front entry of Answers, so a test has to fill it with values of the
  // right types, in the order of its reads.
  Ref<TRecordingContext> Context = NewObject<TRecordingContext>();
  // The name v is what stands in brackets in the recorded calls.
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
  // Both kinds ask for a whole moment and keep their own part of it: the date stores 3 and the
  // time 0.75.
  Context->Answers = {TDateTimeValue{3.75}, TDateTimeValue{3.75}};
  Double d = 0, t = 0;
  date->Deserialize(Info, d, Context.Get());
  time->Deserialize(Info, t, Context.Get());
  EXPECT_EQ(d, 3.0);
  EXPECT_EQ(t, 0.75);
  // Writing does not cut anything off: the log below shows 1.5 and not 1.
  date->Serialize(Info, 1.5, Context.Get());

  Ref<IType<Cardinal>> ucs4(NewObject<TUCS4CharType>());
  ucs4->Serialize(Info, 0x41, Context.Get());
  Ref<IType<RawByteString>> raw(NewObject<TRawByteStringType>());
  raw->Serialize(Info, "\x01\x02", Context.Get());
  Context->Answers = {TBytes{9, 8, 7}};
  // Starts with other content of the same length, to show that reading replaces what was there.
  RawByteString bytes = "old";
  raw->Deserialize(Info, bytes, Context.Get());
  EXPECT_EQ(bytes, "\x09\x08\x07");
  // For binary values the log holds the number of bytes and then the bytes in hexadecimal. Raw
  // byte strings go this way and not as text, so that no conversion can alter them.
  EXPECT_EQ(Context->Calls, (Calls{"AddValue Boolean [v] True", "GetValue Boolean [v]", "GetValue TDateTime [v]",
                                   "GetValue TDateTime [v]", "AddValue TDateTime [v] 1.5", "AddValue string [v] A",
                                   "AddValue Binary [v] 2 0102", "GetBinaryValue [v]"}));
}

TEST_F(BasicSerializationTest, EveryKindWritesWithTheOperationOfItsValue) {
  ShortString shortText;
  shortText.SetText("hi");
  // Default() hands out the object chosen for the type argument. The alias names tell apart kinds
  // that hold the same value type, such as TDateTime and Double, or LongBool and Integer.
  TType<ShortInt>::Default()->Serialize(Info, -2, Context.Get());
  TType<Word>::Default()->Serialize(Info, 65535, Context.Get());
  TType<SmallInt>::Default()->Serialize(Info, -3, Context.Get());
  TType<Cardinal>::Default()->Serialize(Info, 4000000000u, Context.Get());
  TType<UInt64>::Default()->Serialize(Info, UINT64_MAX, Context.Get());
  TType<Single>::Default()->Serialize(Info, 0.5f, Context.Get());
  TType<Double>::Default()->Serialize(Info, 0.25, Context.Get());
  TType<Extended>::Default()->Serialize(Info, 1.5L, Context.Get());
  TType<Comp>::Default()->Serialize(Info, Comp{-9}, Context.Get());
  TType<Currency>::Default()->Serialize(Info, Currency{15000}, Context.Get());
  TType<AnsiChar>::Default()->Serialize(Info, 'q', Context.Get());
  TType<Char>::Default()->Serialize(Info, u'\u00e9', Context.Get());
  TType<ShortString>::Default()->Serialize(Info, shortText, Context.Get());
  TType<AnsiString>::Default()->Serialize(Info, "ansi", Context.Get());
  TType<alias::WideString>::Default()->Serialize(Info, u"wide", Context.Get());
  TType<alias::UTF8String>::Default()->Serialize(Info, "\xC3\xA9", Context.Get());
  TType<bool>::Default()->Serialize(Info, true, Context.Get());
  TType<alias::WordBool>::Default()->Serialize(Info, 0, Context.Get());
  // All Boolean widths are written as one Boolean, so the 7 is recorded as True and cannot be had
  // back.
  TType<alias::LongBool>::Default()->Serialize(Info, 7, Context.Get());
  TType<alias::TDateTime>::Default()->Serialize(Info, 3.75, Context.Get());
  TType<alias::TTime>::Default()->Serialize(Info, 0.5, Context.Get());
  // Short strings share the AnsiString operation and wide and UTF-8 strings the string one, while
  // times are written as TDateTime. A Currency is logged as its stored integer, 15000 for 1.5.
  EXPECT_EQ(Context->Calls,
            (Calls{"AddValue ShortInt [v] -2", "AddValue Word [v] 65535", "AddValue SmallInt [v] -3",
                   "AddValue Cardinal [v] 4000000000", "AddValue UInt64 [v] 18446744073709551615",
                   "AddValue Single [v] 0.5", "AddValue Double [v] 0.25", "AddValue Extended [v] 1.5",
                   "AddValue Comp [v] -9", "AddValue Currency [v] 15000", "AddValue AnsiChar [v] q",
                   "AddValue Char [v] \xC3\xA9", "AddValue AnsiString [v] hi", "AddValue AnsiString [v] ansi",
                   "AddValue string [v] wide", "AddValue string [v] \xC3\xA9", "AddValue Boolean [v] True",
                   "AddValue Boolean [v] False", "AddValue Boolean [v] True", "AddValue TDateTime [v] 3.75",
                   "AddValue TDateTime [v] 0.5"}));
  // The code point has to become text before it can be written, so an invalid one raises on
  // writing as it does in GetString.
  EXPECT_THROW(TType<alias::UCS4Char>::Default()->Serialize(Info, 0x110000, Context.Get()),
               EArgumentOutOfRangeException);
}

TEST_F(BasicSerializationTest, EveryKindReadsBackWhatItWrote) {
  // The order must match that of the Deserialize calls below, for each of them takes the next
  // answer. The three Booleans serve the three widths.
  Context->Answers = {ShortInt(-2),   Word(65535),       Cardinal(7),   UInt64(9),    Single(0.5f),
                      Extended(1.5L), Comp{-9},          Currency{3},   AnsiChar('q'), Char(u'\u00e9'),
                      String(u"\u00e9"), String(u"wide"), Boolean(true), Boolean(true), Boolean(true),
                      TDateTimeValue{3.75}};
  ShortInt shortInt = 0;
  Word word = 0;
  Cardinal cardinal = 0;
  UInt64 uint64 = 0;
  Single single = 0;
  Extended extended = 0;
  Comp comp;
  Currency currency;
  AnsiChar ansiChar = 0;
  Char wideChar = 0;
  // A UTF8String is held as a plain std::string of bytes, hence the encoding that the check
  // further down expects.
  std::string utf8;
  String wide;
  Byte boolean = 0;
  SmallInt wordBool = 0;
  Integer longBool = 0;
  Double moment = 0;
  TType<ShortInt>::Default()->Deserialize(Info, shortInt, Context.Get());
  TType<Word>::Default()->Deserialize(Info, word, Context.Get());
  TType<Cardinal>::Default()->Deserialize(Info, cardinal, Context.Get());
  TType<UInt64>::Default()->Deserialize(Info, uint64, Context.Get());
  TType<Single>::Default()->Deserialize(Info, single, Context.Get());
  TType<Extended>::Default()->Deserialize(Info, extended, Context.Get());
  TType<Comp>::Default()->Deserialize(Info, comp, Context.Get());
  TType<Currency>::Default()->Deserialize(Info, currency, Context.Get());
  TType<AnsiChar>::Default()->Deserialize(Info, ansiChar, Context.Get());
  TType<Char>::Default()->Deserialize(Info, wideChar, Context.Get());
  TType<alias::UTF8String>::Default()->Deserialize(Info, utf8, Context.Get());
  TType<alias::WideString>::Default()->Deserialize(Info, wide, Context.Get());
  TType<bool>::Default()->Deserialize(Info, boolean, Context.Get());
  TType<alias::WordBool>::Default()->Deserialize(Info, wordBool, Context.Get());
  TType<alias::LongBool>::Default()->Deserialize(Info, longBool, Context.Get());
  TType<alias::TDateTime>::Default()->Deserialize(Info, moment, Context.Get());
  EXPECT_EQ(shortInt, -2);
  EXPECT_EQ(word, 65535);
  EXPECT_EQ(cardinal, 7u);
  EXPECT_EQ(uint64, 9u);
  EXPECT_EQ(single, 0.5f);
  EXPECT_EQ(extended, 1.5L);
  EXPECT_EQ(comp.Value, -9);
  EXPECT_EQ(currency.Value, 3);
  EXPECT_EQ(ansiChar, 'q');
  EXPECT_EQ(wideChar, u'\u00e9');
  EXPECT_EQ(utf8, "\xC3\xA9");  // encoded as UTF-8
  EXPECT_EQ(wide, u"wide");
  EXPECT_EQ(boolean, 1);
  EXPECT_EQ(wordBool, -1);  // all bits set
  EXPECT_EQ(longBool, -1);
  EXPECT_EQ(moment, 3.75);  // the whole moment, day and time
  // Nothing is left over, so no kind skipped its read.
  EXPECT_TRUE(Context->Answers.empty());
}

TEST_F(BasicSerializationTest, ACodePointIsReadFromTheFirstCharacterOfTheText) {
  Ref<IType<Cardinal>> ucs4(NewObject<TUCS4CharType>());
  Cardinal cp = 0;
  // The surrogate pair counts as one character, and the mark after it is ignored.
  Context->Answers = {String(u"\U0001F600!")};
  ucs4->Deserialize(Info, cp, Context.Get());
  EXPECT_EQ(cp, 0x1F600u);
  for (const String& text : {String(), String(1, Char(0xD83D)), String(1, Char(0xDE00))}) {
    Context->Answers = {text};
    // Here a broken text raises, whereas the conversion from a variant answers False for the same
    // texts.
    EXPECT_THROW(ucs4->Deserialize(Info, cp, Context.Get()), EArgumentOutOfRangeException);
  }
  EXPECT_EQ(Context->Calls.front(), "GetValue string [v]");
}

TEST_F(BasicSerializationTest, AShortStringNeverOutgrowsItsDeclaredCapacity) {
  // A string[10] takes 11 bytes; the byte after it belongs to someone else.
  struct {
    // The guard directly follows the text in memory, so writing one byte too many would change it.
    TShortString<10> Text;
    char Guard = '#';
  } stored;
  Ref<IInterface> hold;
  // The type object made here works on ShortString values, which are 256 bytes long, while the
  // storage has 11. It has to learn the smaller capacity from the type information and size passed
  // in.
  TType<>* type = CreateDefaultType(::TypeInfo<TShortString<10>>(), sizeof(TShortString<10>), false, nullptr, nullptr);
  // The reference keeps the object alive while the raw pointer is used, and releases it at the
  // end.
  hold = static_cast<IType<>*>(type);
  ASSERT_EQ(type->ClassType(), TShortStringType::StaticClass());
  Context->Answers = {AnsiString(40, 'x')};
  // The untyped call takes an address. A typed one would need a reference to a full ShortString,
  // which this smaller storage is not.
  type->DeserializeUntyped(Info, &stored.Text, Context.Get());
  // Of the 40 characters read, 10 are kept, and the length byte says 10 as well.
  EXPECT_EQ(stored.Text.Length, 10);
  EXPECT_EQ(stored.Text.Text(), std::string(10, 'x'));
  EXPECT_EQ(stored.Guard, '#');
  type->SerializeUntyped(Info, &stored.Text, Context.Get());
  EXPECT_EQ(Context->Calls.back(), "AddValue AnsiString [v] xxxxxxxxxx");

  // A full short string holds 255.
  ShortString full;
  Context->Answers = {AnsiString(300, 'y')};
  TType<ShortString>::Default()->Deserialize(Info, full, Context.Get());
  EXPECT_EQ(full.Length, 255);
}

TEST_F(BasicSerializationTest, BinaryValuesCheckTheStoredSize) {
  Ref<IType<Byte>> binary(NewObject<TBinaryType>(4));
  Byte block[4] = {1, 2, 3, 4};
  // The interface has just the typed methods, so the object is reached by a cast to its class; the
  // untyped call then takes the address of the whole block.
  dynamic_cast<TType<>*>(binary.Get())->SerializeUntyped(Info, block, Context.Get());
  // Two bytes are reported where the type needs four. The read has to fail before it touches the
  // target, which the check of block[0] after the exception confirms.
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

// Reports a stored size that no heap can hold, as a damaged file would.
class TDamagedSizeContext : public TRecordingContext {
 public:
  // The supplier is handed the stored size first and has to provide room for it, so the failure
  // comes before any data is copied.
  void GetBinaryValue(const TValueInfo&, const TBinaryValueSupplier& ASupplier) override {
    ASupplier(~NativeUInt(0));
  }
};

// A raw byte string takes the stored size as its length; one that cannot be
// had fails as the run time's out-of-memory error, which callers catch with
// the library's other errors, and the string stays empty.
TEST(RawByteStringSerializationTest, ADamagedStoredSizeRaisesOutOfMemory) {
  Ref<TDamagedSizeContext> context = NewObject<TDamagedSizeContext>();
  // Starts with content, so that the check at the end can tell an emptied string from an untouched
  // one.
  RawByteString raw = "kept";
  EXPECT_THROW(TType<alias::RawByteString>::Default()->Deserialize(TValueInfo::Create(u"v"), raw, context.Get()),
               EOutOfMemory);
  EXPECT_TRUE(raw.empty());
}

// ---------------------------------------------------------------------------

TClass ClassOf(IInterface* type) { return dynamic_cast<TObject*>(type)->ClassType(); }

// One request to the factory, by type information and size, with the class that should come back.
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
  // The range tells signed from unsigned among 64-bit types: one whose minimum equals its maximum
  // gets the UInt64 class, as the table expects, while the ordinary Int64 keeps its own.
  single.MinValue = single.MaxValue = 5;
  // Without type information the size alone chooses: 4 gives the Cardinal class, 3 the three-byte
  // one, and sizes with no class of their own, such as 0 and 12, the binary one. Sets go by size
  // in the same way. Boolean comes out as a Byte here, since this function chooses by kind and
  // size and does not know the special classes.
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
    // The object keeps the size and information it was asked for, even where its class is a
    // general one that serves many types.
    EXPECT_EQ(type->Size(), c.Size);
    EXPECT_EQ(type->TypeInfo(), c.Info);
  }
  TType<>* four = CreateDefaultType(nullptr, 4, false, nullptr, nullptr);
  Ref<IInterface> hold(static_cast<IType<>*>(four));
  EXPECT_EQ(four->Name(), u"");
  EXPECT_EQ(four->Management(), tmNone);
  // With no type information the family follows from the size. Two bytes of an unknown kind,
  // below, get the Word class and yet stay in the unknown family.
  EXPECT_EQ(four->Family(), tfUnsignedInteger);
  TType<>* odd = CreateDefaultType(&unknown, 2, false, nullptr, nullptr);
  Ref<IInterface> hold2(static_cast<IType<>*>(odd));
  EXPECT_EQ(odd->Family(), tfUnknown);
  TType<>* boolean = CreateDefaultType(::TypeInfo<bool>(), 1, false, nullptr, nullptr);
  Ref<IInterface> hold3(static_cast<IType<>*>(boolean));
  // The name is taken from the type information and not from the class, which is the Byte one.
  EXPECT_EQ(boolean->Name(), u"Boolean");
}

// Checks which classes a type argument gets: Standard is chosen by kind and size, while Default
// may be a class registered for that very type. Both must come from a TObject, as ClassOf
// requires.
template <class A>
void ExpectClasses(const char* name, TClass standard, TClass deflt) {
  SCOPED_TRACE(name);
  EXPECT_EQ(ClassOf(TType<A>::Standard().Get()), standard);
  EXPECT_EQ(ClassOf(TType<A>::Default().Get()), deflt);
  // The special object still has to report the type information of the type it was asked for.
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
  // The first line where the two differ: by kind and size a UCS4Char is a Cardinal, and only its
  // registration makes it a character.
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
  // By kind and size the Booleans are integers of their own width, unsigned for Boolean and signed
  // for the other three.
  ExpectClasses<bool>("Boolean", TByteType::StaticClass(), TBooleanType::StaticClass());
  ExpectClasses<alias::ByteBool>("ByteBool", TShortIntType::StaticClass(), TByteBoolType::StaticClass());
  ExpectClasses<alias::WordBool>("WordBool", TSmallIntType::StaticClass(), TWordBoolType::StaticClass());
  ExpectClasses<alias::LongBool>("LongBool", TIntegerType::StaticClass(), TLongBoolType::StaticClass());
  // The date kinds are Doubles to the standard rules, so a Standard object compares them by their
  // full value and not by day, time or stamp.
  ExpectClasses<alias::TDate>("TDate", TDoubleType::StaticClass(), TDateType::StaticClass());
  ExpectClasses<alias::TTime>("TTime", TDoubleType::StaticClass(), TTimeType::StaticClass());
  ExpectClasses<alias::TDateTime>("TDateTime", TDoubleType::StaticClass(), TDateTimeType::StaticClass());
  ExpectClasses<alias::RawByteString>("RawByteString", TAnsiStringType::StaticClass(),
                                      TRawByteStringType::StaticClass());
  ExpectClasses<Pointer>("Pointer", TPointerType::StaticClass(), TPointerType::StaticClass());
  ExpectClasses<IInterface>("IInterface", TInterfaceType::StaticClass(), TInterfaceType::StaticClass());
  ExpectClasses<TClass>("TClass", TMetaclassType::StaticClass(), TMetaclassType::StaticClass());
  ExpectClasses<TMethod>("TMethod", TMethodType::StaticClass(), TMethodType::StaticClass());
  // With its type information a three-byte record gets the record class. The three-byte class from
  // the table above is for requests by size alone.
  ExpectClasses<T3BytesRec>("T3BytesRec", TRecordType<T3BytesRec>::StaticClass(),
                            TRecordType<T3BytesRec>::StaticClass());
  ExpectClasses<TBoundArray>("TBoundArray", TDynArrayType::StaticClass(), TDynArrayType::StaticClass());
  ExpectClasses<alias::UCS4String>("UCS4String", TDynArrayType::StaticClass(), TUCS4StringType::StaticClass());
  ExpectClasses<TObject>("TObject", TClassType<TObject>::StaticClass(), TClassType<TObject>::StaticClass());
  ExpectClasses<alias::OleVariant>("OleVariant", TVariantType::StaticClass(), TVariantType::StaticClass());
  EXPECT_EQ(TType<TObject>::Default()->Management(), tmNone);  // not owning
  // One length byte and 255 characters.
  EXPECT_EQ(TType<ShortString>::Default()->Size(), 256u);
}

TEST(DefaultFactoryTest, TheFamilyFollowsTheObject) {
  // The family belongs to the object handed out and not to the type argument: for the same bool
  // the Default object is Boolean and the Standard one an unsigned integer.
  EXPECT_EQ(TType<bool>::Default()->Family(), tfBoolean);
  EXPECT_EQ(TType<bool>::Standard()->Family(), tfUnsignedInteger);
  EXPECT_EQ(TType<bool>::Default()->Name(), u"Boolean");
  EXPECT_EQ(TType<bool>::Standard()->Name(), u"Boolean");
  EXPECT_EQ(TType<alias::TDateTime>::Default()->Family(), tfDate);
  EXPECT_EQ(TType<alias::TDateTime>::Standard()->Family(), tfReal);
  // The families in braces are the ones the caller accepts. The Default object is in tfBoolean and
  // passes; the Standard one is an unsigned integer, so the same demand raises.
  TType<bool>::Default({tfBoolean});
  EXPECT_THROW(TType<bool>::Standard({tfBoolean}), ETypeException);
  EXPECT_TRUE(TType<alias::OleVariant>::IsRegistered());
}

}  // namespace
}  // namespace typesupport
