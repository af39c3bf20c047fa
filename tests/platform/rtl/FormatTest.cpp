/*
 * Checks the conversions between values and text, together with the rounding and small math
 * functions that belong to them. Nearly all tests run a table of inputs and exact expected
 * strings, and print the row's input on failure. Errors go through ConvertErrorOf, which turns a
 * raised EConvertError into its message so that the wording can be compared as well. Several tests
 * hold related functions to one answer: the Try form, the form with a default and the raising form
 * must accept and refuse the same text.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

namespace {

// One row for Format. The C++ type of each value in Args decides what kind of argument it becomes,
// so 1 and 1.0 are different cases, and the casts in the table are there to pick a kind.
struct TFormatCase {
  const char16_t* Fmt;
  std::vector<TVarRec> Args;
  const char16_t* Expected;
};

// A String object and not a literal, so "%s" is tried with this kind of argument too.
const String gName = u"Quill";

// The message of the EConvertError that `f` raises, or "" when it raises none.
template <class F>
String ConvertErrorOf(F f) {
  // Only EConvertError is caught. Another exception passes through and fails the test, and a call
  // that raises nothing gives the empty string, which matches none of the expected messages.
  try {
    f();
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return u"";
}

}  // namespace

// Width pads the finished text, while precision depends on the directive: the least number of
// digits for "%d", the decimals for "%f", the longest length for "%s". So "%.5d" of -12 has five
// digits besides the sign, "-00012". A "*" takes its number from the arguments ahead of the value:
// "%*.*d" with 6, 3 and 7 is width 6, precision 3 and value 7, which gives "   007".
TEST(Format, DirectivesFollowPascal) {
  // The unsigned and hex rows depend on the argument's own width. An int of -1 has 32 bits and
  // gives "FFFFFFFF", the same value as Int64 gives sixteen digits. In the index rows an explicit
  // index also moves the position: in "%1:s %0:s %s" the last directive follows index 0 and
  // therefore takes argument 1, "b".
  const TFormatCase cases[] = {
      // The cases later code relies on.
      {u"%5.2f", {3.14159}, u" 3.14"},
      {u"%-4d|", {7}, u"7   |"},
      {u"%0:s%0:s", {u"ab"}, u"abab"},
      {u"%n", {1234567.5}, u"1,234,567.50"},
      {u"%x", {255}, u"FF"},
      // Integers.
      {u"%d", {-42}, u"-42"},
      {u"%.5d", {-12}, u"-00012"},
      {u"%5d|%-5d|", {42, 42}, u"   42|42   |"},
      {u"%3d", {12345}, u"12345"},
      {u"%*d", {5, 42}, u"   42"},
      {u"%-*d|", {4, 7}, u"7   |"},
      {u"%*.*d", {6, 3, 7}, u"   007"},
      {u"%*d", {static_cast<size_t>(4), 7}, u"   7"},  // a size serves as a width
      {u"%d", {INT64_MIN}, u"-9223372036854775808"},
      {u"%d", {UINT64_MAX}, u"18446744073709551615"},
      {u"%u", {-1}, u"4294967295"},
      {u"%u", {static_cast<Int64>(-1)}, u"18446744073709551615"},
      {u"%x", {-1}, u"FFFFFFFF"},
      {u"%x", {static_cast<Int64>(-1)}, u"FFFFFFFFFFFFFFFF"},
      {u"%.4x", {255}, u"00FF"},
      {u"%D|%X", {5, 171}, u"5|AB"},
      // Floating point.
      {u"%e", {1234.5}, u"1.23450000000000E+003"},
      {u"%.3e", {-0.00012345}, u"-1.23E-004"},
      {u"%e", {0.0}, u"0.00000000000000E+000"},
      {u"%f", {1.0}, u"1.00"},
      {u"%.0f", {2.5}, u"3"},   // halves away from zero, as Pascal's conversion
      {u"%.1f", {2.25}, u"2.3"},
      {u"%.2f", {-0.001}, u"0.00"},  // a value that rounds to zero shows no sign
      {u"%.3f", {1e-10}, u"0.000"},
      {u"%.2f", {9.999}, u"10.00"},
      {u"%g", {0.1}, u"0.1"},
      {u"%g", {1e20}, u"1E20"},
      {u"%g", {1234.5}, u"1234.5"},
      {u"%.3g", {1234.5}, u"1.23E3"},
      {u"%g", {1.0 / 3}, u"0.333333333333333"},
      {u"%n", {-1234.5}, u"-1,234.50"},
      {u"%.0n", {999.5}, u"1,000"},
      {u"%m", {1234.5}, u"$1,234.50"},
      {u"%m", {-1234.5}, u"($1,234.50)"},
      {u"%m", {Currency::FromScaled(12345678)}, u"$1,234.57"},
      {u"%.4f", {Currency::FromScaled(-5)}, u"-0.0005"},
      {u"%10.1f|", {-3.14}, u"      -3.1|"},
      {u"%f", {std::numeric_limits<double>::infinity()}, u"INF"},
      {u"%f", {-std::numeric_limits<double>::infinity()}, u"-INF"},
      {u"%f", {std::nan("")}, u"NAN"},
      // Strings, characters, pointers.
      {u"%s and %s", {gName, u"Co"}, u"Quill and Co"},
      {u"%s", {StringView(u"view")}, u"view"},
      {u"%s%s", {u'x', 'A'}, u"xA"},
      {u"%s", {AnsiArg("caf\xe9")}, u"caf\u00e9"},
      {u"%.2s", {u"abcdef"}, u"ab"},
      {u"[%5s][%-5s]", {u"ab", u"ab"}, u"[   ab][ab   ]"},
      {u"%s", {static_cast<const Char*>(nullptr)}, u""},
      {u"%p", {reinterpret_cast<const void*>(0x1234)}, u"0000000000001234"},
      {u"%p", {nullptr}, u"0000000000000000"},
      // Indexes: after "%n:" the next directive takes argument n + 1.
      {u"%1:s %0:s %s", {u"a", u"b", u"c"}, u"b a b"},
      {u"%2:d %0:d", {1, 2, 3}, u"3 1"},
      {u"100%% %s", {u"done"}, u"100% done"},
      {u"no directives", {}, u"no directives"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.Fmt, c.Args), c.Expected) << String(c.Fmt);
  // The initializer-list form is what callers write.
  EXPECT_EQ(Format(u"%d of %s", {3, gName}), u"3 of Quill");
  // The form with a plain array needs the number of arguments, here 2, and not the index of the
  // last one.
  const TVarRec args[] = {1, u"x"};
  EXPECT_EQ(Format(u"%d%s", args, 2), u"1x");
}

// Two errors are kept apart: an argument of the wrong kind, or a directive that cannot be read,
// and an argument that is not there. Kinds are not converted into each other, so "%f" refuses the
// integer 1 and "%d" refuses 1.5. A width from "*" has to fit an Integer, which 1 shifted left by
// 40 does not. In "%2:d %d" the second directive wants index 3 of three arguments and finds none.
TEST(Format, BadDirectivesAndArgumentsRaiseConvertErrors) {
  struct {
    const char16_t* Fmt;
    std::vector<TVarRec> Args;
    const char16_t* Message;
  } cases[] = {
      {u"%d", {u"x"}, u"Format '%d' invalid or incompatible with argument"},
      {u"%f", {1}, u"Format '%f' invalid or incompatible with argument"},
      {u"%d", {1.5}, u"Format '%d' invalid or incompatible with argument"},
      {u"%s", {1}, u"Format '%s' invalid or incompatible with argument"},
      {u"%s", {true}, u"Format '%s' invalid or incompatible with argument"},
      {u"%p", {1}, u"Format '%p' invalid or incompatible with argument"},
      {u"%*d", {u"5", 1}, u"Format '%*d' invalid or incompatible with argument"},
      {u"%*d", {static_cast<Int64>(1) << 40, 1}, u"Format '%*d' invalid or incompatible with argument"},
      {u"%q", {1}, u"Format '%q' invalid or incompatible with argument"},
      {u"abc %", {1}, u"Format 'abc %' invalid or incompatible with argument"},
      {u"%5", {1}, u"Format '%5' invalid or incompatible with argument"},
      {u"%d %d", {1}, u"No argument for format '%d %d'"},
      {u"%s", {}, u"No argument for format '%s'"},
      {u"%2:d %d", {1, 2, 3}, u"No argument for format '%2:d %d'"},  // the index moves on, never wraps
      {u"%*d", {}, u"No argument for format '%*d'"},
  };
  // The message quotes the whole format and not just the directive at fault, as the row "abc %"
  // shows.
  for (const auto& c : cases)
    EXPECT_EQ(ConvertErrorOf([&] { Format(c.Fmt, c.Args); }), c.Message) << String(c.Fmt);
}

TEST(Format, IntegersToText) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-17), u"-17");
  EXPECT_EQ(IntToStr(INT64_MIN), u"-9223372036854775808");
  EXPECT_EQ(UIntToStr(UINT64_MAX), u"18446744073709551615");
  // The digit count is a minimum and does not cut: -1 with 2 digits still shows all eight of a
  // 32-bit Integer, and as Int64 all sixteen. Zero with a count of 0 still shows one digit.
  struct {
    String Got;
    const char16_t* Expected;
  } hex[] = {
      {IntToHex(255, 4), u"00FF"},
      {IntToHex(-1, 2), u"FFFFFFFF"},  // an Integer shows its own width
      {IntToHex(static_cast<Int64>(-1), 2), u"FFFFFFFFFFFFFFFF"},
      {IntToHex(0, 0), u"0"},
      {IntToHex(0xABCu, 1), u"ABC"},
      {IntToHex(static_cast<UInt64>(1) << 63, 1), u"8000000000000000"},
  };
  for (const auto& h : hex) EXPECT_EQ(h.Got, h.Expected);
}

TEST(Format, StrToIntReadsWhatValReads) {
  // Hex text gives the bits of the value, so "$FFFFFFFF" fills 32 bits and reads as -1, while
  // decimal text has to lie within the signed range. That is why "2147483648" is refused below,
  // and "$1FFFFFFFF" because it needs 33 bits.
  struct {
    const char16_t* Text;
    Integer Value;
  } good[] = {
      {u"123", 123},       {u"   -45", -45},         {u"+7", 7},          {u"$FF", 255},
      {u"0x1f", 31},       {u"0X1F", 31},            {u"x10", 16},        {u"-$10", -16},
      {u"2147483647", INT32_MAX}, {u"-2147483648", INT32_MIN}, {u"$FFFFFFFF", -1},  {u"007", 7},
  };
  for (const auto& g : good) {
    Integer v = 0;
    EXPECT_TRUE(TryStrToInt(g.Text, v)) << String(g.Text);
    EXPECT_EQ(v, g.Value) << String(g.Text);
    EXPECT_EQ(StrToInt(g.Text), g.Value);
  }
  // Blanks are accepted in front only, so "12 " and "- 1" fail. The last entry is a full-width
  // digit one, which shows that only the ASCII digits count.
  const char16_t* bad[] = {u"",    u" ",   u"12 ",        u"1.5",         u"abc", u"2147483648", u"-2147483649",
                           u"$",   u"0x",  u"$1FFFFFFFF", u"--1",         u"1e3", u"- 1",        u"12a",
                           u"\uff11"};
  for (const char16_t* b : bad) {
    Integer v = 99;
    EXPECT_FALSE(TryStrToInt(b, v)) << String(b);
    // The default is passed on as it is, and below the raising form must refuse the same text and
    // quote it unchanged, blanks included.
    EXPECT_EQ(StrToIntDef(b, -5), -5);
    EXPECT_EQ(ConvertErrorOf([&] { StrToInt(b); }), u"'" + String(b) + u"' is not a valid integer value");
  }
}

TEST(Format, StrToInt64CoversTheWholeRange) {
  EXPECT_EQ(StrToInt64(u"9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64(u"-9223372036854775808"), INT64_MIN);
  // Sixteen hex digits fill the 64 bits and give -1. The seventeen digits tried further down do
  // not fit and are refused, not cut.
  EXPECT_EQ(StrToInt64(u"$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64(u" 4294967296"), 4294967296LL);
  // This is one more than INT64_MAX, so the default comes back and not a wrapped negative number.
  EXPECT_EQ(StrToInt64Def(u"9223372036854775808", 1), 1);
  Int64 v = 0;
  EXPECT_FALSE(TryStrToInt64(u"$1FFFFFFFFFFFFFFFF", v));
  EXPECT_EQ(ConvertErrorOf([] { StrToInt64(u"x"); }), u"'x' is not a valid integer value");
}

TEST(Format, BooleansAndText) {
  // The words are read without regard to case; other text is read as a number, and anything but
  // zero is true.
  struct {
    const char16_t* Text;
    bool Value;
  } good[] = {{u"True", true}, {u"true", true}, {u"FALSE", false}, {u"0", false},
              {u"-1", true},   {u"2.5", true},  {u"0.0", false}};
  for (const auto& g : good) {
    // Starts as the opposite of the expected value, so a call that answers true but does not set v
    // fails the next check.
    bool v = !g.Value;
    EXPECT_TRUE(TryStrToBool(g.Text, v)) << String(g.Text);
    EXPECT_EQ(v, g.Value) << String(g.Text);
  }
  EXPECT_EQ(ConvertErrorOf([] { StrToBool(u"yes"); }), u"'yes' is not a valid boolean value");
  EXPECT_TRUE(StrToBoolDef(u"", true));
  // Without the second argument the text is a number, and TryStrToBool reads "-1" and "0" back as
  // the same values. With it, the words are written.
  EXPECT_EQ(BoolToStr(true), u"-1");
  EXPECT_EQ(BoolToStr(false), u"0");
  EXPECT_EQ(BoolToStr(true, true), u"True");
  EXPECT_EQ(BoolToStr(false, true), u"False");
}

// The value is rounded to 15 significant digits and trailing zeros are dropped, so 0.1 + 0.2,
// which is slightly above 0.3 in binary, shows as "0.3". Plain notation holds for up to 15 integer
// digits and down to 0.0001. Thus 999999999999999 is written out, but 1e15 has 16 digits and
// becomes "1E15", and 0.00001 becomes "1E-5". Negative zero loses its sign.
TEST(Format, FloatToStrUsesFifteenDigitsGeneralFormat) {
  struct {
    Extended Value;
    const char16_t* Expected;
  } cases[] = {
      {0.1, u"0.1"},
      {1e20, u"1E20"},
      {1.5e-5, u"1.5E-5"},
      {100, u"100"},
      {0, u"0"},
      {-0.0, u"0"},
      {-2.5, u"-2.5"},
      {1.0 / 3, u"0.333333333333333"},
      {2.0 / 3, u"0.666666666666667"},
      {0.0001, u"0.0001"},
      {0.00001, u"1E-5"},
      {1e15, u"1E15"},
      {999999999999999.0, u"999999999999999"},
      {123456789012345678.0, u"1.23456789012346E17"},
      {0.1 + 0.2, u"0.3"},
      {-1.25e-300, u"-1.25E-300"},
      {std::numeric_limits<double>::quiet_NaN(), u"NAN"},
      {std::numeric_limits<double>::infinity(), u"INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.Value), c.Expected) << static_cast<double>(c.Value);
}

TEST(Format, FloatToStrFFormats) {
  EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2), u"1234.57");
  EXPECT_EQ(FloatToStrF(1234.5678, ffNumber, 15, 2), u"1,234.57");
  // The third argument counts significant digits and the fourth, in this format, the digits of the
  // exponent: four digits give 1.235 and two give "E+03". In the fixed formats the fourth argument
  // is the number of decimals.
  EXPECT_EQ(FloatToStrF(1234.5678, ffExponent, 4, 2), u"1.235E+03");
  EXPECT_EQ(FloatToStrF(1234.5678, ffCurrency, 15, 2), u"$1,234.57");
  EXPECT_EQ(FloatToStrF(-0.5, ffCurrency, 15, 2), u"($0.50)");
  EXPECT_EQ(FloatToStrF(1234.5678, ffGeneral, 3, 0), u"1.23E3");
  EXPECT_EQ(FloatToStrF(123.0, ffNumber, 15, 0), u"123");
  // More integer digits than the precision allows: scientific.
  EXPECT_EQ(FloatToStrF(123456.0, ffFixed, 3, 2), u"1.23E5");
}

TEST(Format, FormatFloatFollowsPascalsFormatStrings) {
  // A "0" always shows a digit and a "#" only one that is needed, so "0.0#" gives "1.2" but "#" of
  // zero gives nothing. Digits fill the places from the right and flow around literal text:
  // 5551234 in "000-0000" is "555-1234". "E+" writes the exponent's sign in both directions, "E-"
  // only when it is negative, as 12000 giving "1.2E4" shows.
  struct {
    const char16_t* Fmt;
    Extended Value;
    const char16_t* Expected;
  } cases[] = {
      {u"0.00", 3.14159, u"3.14"},
      {u"#,##0.00", 1234567.891, u"1,234,567.89"},
      {u"#,##0", -1234567, u"-1,234,567"},
      {u"#.##", 0.5, u".5"},
      {u"0.0#", 1.2, u"1.2"},
      {u"0.0#", 1.234, u"1.23"},
      {u"000", 7, u"007"},
      {u"#", 0, u""},
      {u"0", 2.5, u"3"},
      {u"0", -0.4, u"0"},
      {u"0.00E+00", 1234.5, u"1.23E+03"},
      {u"0.0E-0", 0.00012, u"1.2E-4"},
      {u"0.0E-0", 12000, u"1.2E4"},
      {u"0.00;(0.00)", -5, u"(5.00)"},
      {u"0.00;(0.00)", 5, u"5.00"},
      {u"0.00;(0.00);'zero'", 0, u"zero"},
      {u"0.00;;'zero'", -0.001, u"zero"},
      {u"0.00;;'zero'", -2, u"-2.00"},
      {u"\"$\"#,##0", 1234, u"$1,234"},
      {u"0 'kg'", 5, u"5 kg"},
      {u"000-0000", 5551234, u"555-1234"},
      {u"'a;b' 0", 1, u"a;b 1"},
      {u"", 0.1, u"0.1"},
      {u"0.000", 1e-4, u"0.000"},
      {u"#,##0.00", 0.5, u"0.50"},
      {u"0.###", 1.5, u"1.5"},
  };
  // Semicolons outside quotes part the sections for positive, negative and zero. The negative
  // section gets the number without its sign, so "(0.00)" gives "(5.00)" with no minus. The zero
  // section is chosen after rounding: -0.001 with two decimals is zero and shows "zero".
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.Fmt, c.Value), c.Expected) << String(c.Fmt);
}

// Where a section cannot show the number, FormatFloat writes what FloatToStr
// writes: when the section that applies is empty (an empty negative or zero
// section hands over to the positive one), and when a format without an
// exponent would need more than 18 integer digits.
TEST(Format, FormatFloatFallsBackToTheGeneralForm) {
  // The limit counts digits, not the power: 1e17 has 18 and is written out, 1e18 has 19 and falls
  // back. The fallback ignores the section's own text as well, so -1e19 under "0;(0)" is "-1E19"
  // with a minus and no parentheses.
  struct {
    const char16_t* Fmt;
    Extended Value;
    const char16_t* Expected;
  } cases[] = {
      {u";(0)", 5, u"5"},
      {u";(0)", 2.5, u"2.5"},
      {u";(0)", -5, u"(5)"},
      {u";(0)", 0, u"0"},
      {u";;'zero'", 0, u"zero"},
      {u";;'zero'", -1.5, u"-1.5"},
      {u"0", 1e20, u"1E20"},
      {u"0", 1e18, u"1E18"},
      {u"#,##0.00", -1.5e19, u"-1.5E19"},
      {u"0;(0)", -1e19, u"-1E19"},
      {u"0", 1e17, u"100000000000000000"},  // 18 digits still fit
      {u"0.00E+00", 1e20, u"1.00E+20"},                     // an exponent holds any size
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.Fmt, c.Value), c.Expected) << String(c.Fmt) << " of " << static_cast<double>(c.Value);
}

// The table of examples Pascal's documentation gives, for 1234, -1234, 0.5
// and 0.
TEST(Format, FormatFloatGivesTheDocumentedExamples) {
  // Expected[i] belongs to values[i], so the order here and the columns of the rows have to change
  // together.
  const Extended values[] = {1234, -1234, 0.5, 0};
  struct {
    const char16_t* Fmt;
    const char16_t* Expected[4];
  } rows[] = {
      {u"", {u"1234", u"-1234", u"0.5", u"0"}},
      {u"0", {u"1234", u"-1234", u"1", u"0"}},
      {u"0.00", {u"1234.00", u"-1234.00", u"0.50", u"0.00"}},
      {u"#.##", {u"1234", u"-1234", u".5", u""}},
      {u"#,##0.00", {u"1,234.00", u"-1,234.00", u"0.50", u"0.00"}},
      {u"#,##0.00;(#,##0.00)", {u"1,234.00", u"(1,234.00)", u"0.50", u"0.00"}},
      {u"#,##0.00;;Zero", {u"1,234.00", u"-1,234.00", u"0.50", u"Zero"}},
      {u"0.000E+00", {u"1.234E+03", u"-1.234E+03", u"5.000E-01", u"0.000E+00"}},
      {u"#.###E-0", {u"1.234E3", u"-1.234E3", u"5E-1", u"0E0"}},
  };
  // The column for 0.5 also shows the rounding: "0" gives "1", a half going away from zero. For 0,
  // "#.##" shows nothing at all, but with an exponent one digit stays, "0E0".
  for (const auto& r : rows)
    for (size_t i = 0; i < std::size(values); ++i)
      EXPECT_EQ(FormatFloat(r.Fmt, values[i]), r.Expected[i]) << String(r.Fmt) << " of " << static_cast<double>(values[i]);
}

TEST(Format, StrToFloatReadsPlainNumbers) {
  // Unlike StrToInt, blanks are accepted at both ends, and digits may be missing on one side of
  // the point, though not on both, since "." alone is refused.
  struct {
    const char16_t* Text;
    Extended Value;
  } good[] = {{u"1.5", 1.5}, {u" -2.5e3 ", -2500}, {u"+.5", 0.5}, {u"5.", 5}, {u"1E-3", 0.001L}, {u"0", 0}};
  for (const auto& g : good) {
    Extended v = -1;
    EXPECT_TRUE(TryStrToFloat(g.Text, v)) << String(g.Text);
    // Compared as Double with a tolerance, since fractions such as 0.001 have no exact binary form
    // and may differ in the last bits.
    EXPECT_NEAR(static_cast<double>(v), static_cast<double>(g.Value), 1e-12) << String(g.Text);
  }
  // The comma is refused because the point is the decimal separator here. "INF" is refused too,
  // although FloatToStr writes it, so the text of an infinity does not read back. "1e99999" is too
  // large even for Extended.
  const char16_t* bad[] = {u"", u"1,5", u"abc", u"1e", u".", u"1.2.3", u"e5", u"1e99999", u"INF", u"1 2"};
  for (const char16_t* b : bad) {
    Extended v;
    EXPECT_FALSE(TryStrToFloat(b, v)) << String(b);
    EXPECT_EQ(StrToFloatDef(b, 7), 7);
    EXPECT_EQ(ConvertErrorOf([&] { StrToFloat(b); }), u"'" + String(b) + u"' is not a valid floating point value");
  }
  // A value too large for a Double is refused by the Double overload only.
  Double d;
  Extended e;
  EXPECT_FALSE(TryStrToFloat(u"1e400", d));
  EXPECT_TRUE(TryStrToFloat(u"1e400", e));
  // Too small is not an error as too large is: 1e-400 lies below what a Double can hold, so the
  // call succeeds and gives zero.
  EXPECT_TRUE(TryStrToFloat(u"1e-400", d));
  EXPECT_EQ(d, 0.0);
}

// Below the smallest normal extended value the number is held with fewer
// digits, down to about 3.6e-4951; only past that is it zero. The text
// FloatToStr writes of such a value reads back as the value.
TEST(Format, StrToFloatKeepsExtendedValuesBelowTheNormalRange) {
  // Dividing by 4096, which is 2 to the 12th, goes twelve binary places below the smallest normal
  // value and costs as many bits of precision.
  const Extended tiny = LDBL_MIN / 4096;  // about 8e-4936
  Extended v = 0;
  ASSERT_TRUE(TryStrToFloat(FloatToStr(tiny), v));
  // The ratio is taken in Extended before the cast. Cast one by one, both numbers would become 0.0
  // as Double and the check would tell nothing.
  EXPECT_NEAR(static_cast<double>(v / tiny), 1.0, 1e-12);
  ASSERT_TRUE(TryStrToFloat(u"-1.523366677817013E-4939", v));
  // The two bounds show that the value kept its sign and its magnitude and did not become zero.
  EXPECT_LT(v, 0);
  EXPECT_GT(v, -2e-4939L);
  ASSERT_TRUE(TryStrToFloat(u"1e-5000", v));
  EXPECT_EQ(v, 0);
}

// A Currency is an Int64 counting ten-thousandths, so the scaled value 15000 is 1.5. Reading
// rounds to that step: "1.23456" is 12345.6 steps and becomes 12346.
TEST(Format, CurrencyText) {
  EXPECT_EQ(CurrToStr(Currency::FromScaled(15000)), u"1.5");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(-30000)), u"-3");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(12345)), u"1.2345");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(INT64_MAX)), u"922337203685477.5807");
  // The lowest value has no positive counterpart in Int64, so the text cannot be made by changing
  // the sign first.
  EXPECT_EQ(CurrToStr(Currency::FromScaled(INT64_MIN)), u"-922337203685477.5808");
  EXPECT_EQ(StrToCurr(u"1.23456").Value, 12346);
  EXPECT_EQ(StrToCurr(u"-7").Value, -70000);
  // Both ends of the range read back as CurrToStr writes them.
  EXPECT_EQ(StrToCurr(u"922337203685477.5807").Value, INT64_MAX);
  EXPECT_EQ(StrToCurr(u"-922337203685477.5808").Value, INT64_MIN);
  Currency c;
  EXPECT_FALSE(TryStrToCurr(u"1e30", c));
  // One step beyond the upper end. The same digits with a minus are valid above, since the range
  // reaches one step further down than up.
  EXPECT_FALSE(TryStrToCurr(u"922337203685477.5808", c));
  EXPECT_FALSE(TryStrToCurr(u"-922337203685477.5809", c));
  EXPECT_EQ(ConvertErrorOf([] { StrToCurr(u"$1"); }), u"'$1' is not a valid floating point value");
}

// Round takes a half to the even neighbour, 2.5 to 2 and 3.5 to 4, unlike Format and FormatFloat,
// which take it away from zero. Trunc cuts toward zero, so -2.9 gives -2.
TEST(Format, RoundingHelpers) {
  struct {
    Extended Value;
    Int64 Round, Trunc;
  } cases[] = {
      {2.5, 2, 2},   {3.5, 4, 3},   {-2.5, -2, -2}, {-3.5, -4, -3}, {2.4, 2, 2},
      {2.6, 3, 2},   {0.5, 0, 0},   {1.5, 2, 1},    {-2.9, -3, -2}, {1e18, 1000000000000000000LL, 1000000000000000000LL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Round(c.Value), c.Round) << static_cast<double>(c.Value);
    EXPECT_EQ(Trunc(c.Value), c.Trunc) << static_cast<double>(c.Value);
  }
  // Frac and Int both keep the sign, so the two parts add up to the value again: -0.5 and -2.0
  // make -2.5.
  EXPECT_EQ(Frac(-2.5), -0.5);
  EXPECT_EQ(Int(-2.5), -2.0);
  EXPECT_EQ(Frac(3.25), 0.25);
  // A value with no Int64 equivalent, whether not a number, too large or infinite, raises an error
  // instead of giving some number.
  EXPECT_THROW(Round(std::nan("")), EInvalidOp);
  EXPECT_THROW(Round(1e30), EInvalidOp);
  EXPECT_THROW(Trunc(-std::numeric_limits<double>::infinity()), EInvalidOp);
}

// The product needs more than 32 bits: INT32_MAX times INT32_MAX divided by INT32_MAX is a valid
// result although the product on the way is far out of range. 10 * 5 / 20 is 2.5 and gives 3, with
// the sign applied afterwards, so -10 gives -3. A zero divisor and a quotient that does not fit an
// Integer both answer -1.
TEST(Format, MulDivRoundsHalvesAwayFromZero) {
  struct {
    Integer A, B, C, Expected;
  } cases[] = {
      {10, 5, 20, 3},  {1, 1, 0, -1},   {-10, 5, 20, -3}, {10, 5, -20, -3}, {-10, -5, 20, 3},
      {7, 3, 2, 11},   {1, 1, 3, 0},    {2, 1, 3, 1},     {6, 4, 3, 8},     {INT32_MAX, 2, 1, -1},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},       {INT32_MIN, 1, 1, INT32_MIN},
      {96, 120, 96, 120},
  };
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Expected) << c.A << "*" << c.B << "/" << c.C;
}

TEST(Format, SmallMathHelpers) {
  EXPECT_EQ(Min(3, 5), 3);
  EXPECT_EQ(Max(3.0, 5.0), 5.0);
  // Both ends belong to the range, here and in InRange, which accepts 10 as well.
  EXPECT_EQ(EnsureRange(12, 0, 10), 10);
  EXPECT_EQ(EnsureRange(-1, 0, 10), 0);
  EXPECT_TRUE(InRange(10, 0, 10));
  EXPECT_FALSE(InRange(11, 0, 10));
  EXPECT_EQ(IfThen(true, 1, 2), 1);
  EXPECT_EQ(IfThen(false, u"a", u"b"), u"b");
  EXPECT_EQ(IfThen(false, u"a"), u"");
  // The two sides differ by about 5.6e-17, so == would say no. Without a third argument a small
  // tolerance applies; a difference of 0.001 is too much for it but lies within the 0.01 given
  // below.
  EXPECT_TRUE(SameValue(0.1 + 0.2, 0.3));
  EXPECT_FALSE(SameValue(1.0, 1.001));
  EXPECT_TRUE(SameValue(1.0, 1.001, 0.01));
  EXPECT_TRUE(IsZero(1e-13));
  EXPECT_FALSE(IsZero(1e-11));
}

// Code is 0 when all the text was read, and otherwise the position of the first character that
// does not fit, counted from 1. In " -12x" the blank, the minus and two digits are taken, so the
// "x" gives 5. In "9999999999" nine digits still fit an Integer and the tenth would overflow, so
// the value stays 999999999 and the code is 10. Empty text gives 1.
TEST(FormatValTest, KeepsWhatItReadBeforeTheFirstBadCharacter) {
  struct Case {
    const char16_t* text;
    Integer value;
    Integer code;
  } cases[] = {{u"53", 53, 0},          {u"53 +0200 (Fri)", 53, 3}, {u" -12x", -12, 5},
               {u"$FF", 255, 0},        {u"$FFFFFFFF", -1, 0},      {u"abc", 0, 1},
               {u"", 0, 1},             {u"9999999999", 999999999, 10}};
  for (const Case& c : cases) {
    // No row expects -7, so a call that leaves the code unset shows up.
    Integer code = -7;
    EXPECT_EQ(Val(c.text, code), c.value) << String(c.text).size();
    EXPECT_EQ(code, c.code);
  }
}
