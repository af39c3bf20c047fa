// The basic type classes and the byte-block routines they stand on.
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "typesupport/Types.h"

namespace typesupport {

// Gives the built-in value types their order, hash, text, Variant conversion and stream form, and
// installs classes as the defaults for their kinds. The byte-block hash and comparison come first,
// then small shared helpers for times, code points and text; the type classes are mostly thin
// calls into these. Constructors set the type family, and the string classes also keep a case flag
// that Compare and GenerateHashCode both follow. Values reach a stream through the context passed
// in, often by a macro that writes both directions. RegisterBasicTypeClasses ties the classes to
// the default slots and supplies makers for the two kinds that need a size.
Integer BinaryHash(const void* AData, NativeUInt ALength) {
  // Null and empty blocks answer 0 before any mixing, so callers may pass an empty array's
  // pointer.
  if (!AData || ALength == 0) return 0;
  const Byte* p = static_cast<const Byte*>(AData);
  // Puts two bytes together low byte first, so the hash does not depend on the alignment of the
  // data or on the byte order of the machine.
  auto word = [](const Byte* q) { return static_cast<uint32_t>(q[0] | (q[1] << 8)); };
  uint32_t h = 0x7ED55D16u;
  // Takes the block four bytes at a time, as two 16-bit halves. The state is unsigned, so its
  // additions wrap by definition; a signed type would overflow.
  for (NativeUInt n = ALength / 4; n > 0; --n, p += 4) {
    h += word(p);
    uint32_t t = (word(p + 2) << 11) ^ h;
    h = (h << 16) ^ t;
    h += h >> 11;
  }
  // Mixes in the one to three bytes left over. A block of 7 bytes makes one round above and then
  // takes case 3; a length divisible by 4 goes straight to the final mixing.
  switch (ALength % 4) {
    case 3:
      h += word(p);
      h ^= h << 16;
      h ^= static_cast<uint32_t>(p[2]) << 18;
      h += h >> 11;
      break;
    case 2:
      h += word(p);
      h ^= h << 11;
      h += h >> 17;
      break;
    case 1:
      h += p[0];
      h ^= h << 10;
      h += h >> 1;
      break;
  }
  // The closing shifts spread the last bytes read over the whole word; without them blocks
  // differing only at the end would hash close together.
  h ^= h << 3;
  h += h >> 5;
  h ^= h << 4;
  h += h >> 17;
  h ^= h << 25;
  h += h >> 6;
  // The top bit becomes the sign, so hashes can be negative.
  return static_cast<Integer>(h);
}

// The result's sign carries the order; its size means nothing. Both blocks must hold ALength
// bytes. With length 0 neither loop runs and the pointers are not read, so the answer is 0.
NativeInt BinaryCompare(const void* A, const void* B, NativeUInt ALength) {
  const Byte* a = static_cast<const Byte*>(A);
  const Byte* b = static_cast<const Byte*>(B);
  // Four-byte groups compare as signed integers in the machine's byte order, so this is a
  // consistent order but not that of memcmp. The test is > 4, not >= 4, which leaves the last one
  // to four bytes to the loop below: 8 bytes make one integer step and then four single bytes.
  for (; ALength > 4; ALength -= 4, a += 4, b += 4) {
    // Copied out because the blocks may start at any address, where reading an integer directly
    // could be misaligned.
    int32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    if (x > y) return 1;
    if (x < y) return -1;
  }
  for (NativeUInt i = 0; i < ALength; ++i)
    if (a[i] != b[i]) return NativeInt(a[i]) - NativeInt(b[i]);
  return 0;
}

namespace {

// Needs only the < operator and never subtracts, so values at the far ends of their range cannot
// overflow: the smallest Int64 against 1 gives -1, where their difference would not fit.
template <class T>
NativeInt Sign(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// A hash computed in 32 bits, widened with its sign.
NativeInt Hash32(uint32_t h) { return static_cast<Integer>(h); }
// Folds the two halves together: 0x0000000100000002 gives 1 xor 2 = 3. Different values may share
// a hash, as Int64 0 and -1 both give 0.
NativeInt Hash64(uint64_t v) { return Hash32(static_cast<uint32_t>(v >> 32) ^ static_cast<uint32_t>(v)); }
NativeInt HashOfDouble(double v) {
  // Negative zero has its sign bit set and would hash apart from positive zero. NaN comes in many
  // bit patterns, which all get 0 here.
  if (v == 0 || std::isnan(v)) return 0;  // both zeros hash alike
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return Hash64(bits);
}
// The length is passed in bytes, hence the factor for the size of a character.
NativeInt HashOfText(const String& s) { return s.empty() ? 0 : BinaryHash(s.data(), s.size() * sizeof(Char)); }
NativeInt HashOfBytes(const std::string& s) { return s.empty() ? 0 : BinaryHash(s.data(), s.size()); }

// A conversion from a Variant answers false for any failure.
template <class F>
bool Converts(F&& convert) {
  // Only Exception and its descendants become false; anything else passes through. In a lambda of
  // the form r = v.AsInteger() the accessor raises before the assignment, so the target keeps its
  // old value.
  try {
    convert();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The run time's time stamp: the day and the millisecond of the day.
struct TTimeStamp {
  // Counts whole days from day 0, negative before it.
  Int64 Date;
  // Not negative and less than one day, also for dates before day 0.
  Int64 Time;
};
TTimeStamp DateTimeToTimeStamp(TDateTime value) {
  // Rounded as the run time rounds, halves to the even millisecond. NaN,
  // the infinities and days past the millisecond line have no stamp: Round
  // raises for them, where llround would answer a made-up number.
  Int64 ms = Round(value * static_cast<double>(MSecsPerDay));
  // Integer division cuts toward zero and the remainder takes the sign of the count, so its
  // magnitude is the time of day. The value 1.5 gives day 1 and 43200000 ms; -1.25 gives day -1
  // and 21600000 ms, six in the morning.
  TTimeStamp stamp{ms / MSecsPerDay, std::llabs(ms % MSecsPerDay)};
  // Before 1899 the day counts down while its time of day counts up: a
  // moment that rounds to the midnight ending its day has the day after
  // it, where the count of milliseconds alone gives the day before it.
  Int64 day = static_cast<Int64>(std::trunc(value));
  // Take a moment on day -1 a hair before midnight, about -1.9999999999. Its milliseconds round to
  // exactly two days, giving day -2 and time 0; since the day by truncation is -1, the stamp
  // becomes day 0, the day that midnight begins.
  if (value < 0 && stamp.Date != day) stamp.Date = day + 1;
  return stamp;
}

// Two moments that differ by their time of day, by the time elapsed since
// midnight.
NativeInt CompareTimeOfDay(double a, double b) {
  // Has no answer for equal times, so the caller must have ruled out equal stamps first. The
  // magnitude of the fraction is the time elapsed on either side of day 0: both 1.25 and -1.25 are
  // six o'clock.
  return std::fabs(a - std::trunc(a)) < std::fabs(b - std::trunc(b)) ? -1 : 1;
}

// Times of day as the clock shows them, to the millisecond: a moment that
// rounds to midnight is midnight, equal to it and sorted with it, so that
// the order agrees with what it finds equal.
NativeInt CompareTimes(double a, double b) {
  // The day is ignored: 0.25, 5.25 and -1.25 all have 21600000 ms and compare equal. A value
  // without a stamp raises here, as DateTimeToTimeStamp does.
  return Sign(DateTimeToTimeStamp(a).Time, DateTimeToTimeStamp(b).Time);
}

// The hash of a time stamp's millisecond of the day, or of its day and
// millisecond. A value without a stamp compares equal to nothing, so the
// hash of its bits serves.
NativeInt HashOfStamp(double v, bool timeOfDayOnly) {
  TTimeStamp stamp;
  try {
    stamp = DateTimeToTimeStamp(v);
  } catch (const EInvalidOp&) {
    return HashOfDouble(v);
  }
  uint64_t time = static_cast<uint64_t>(stamp.Time);
  if (timeOfDayOnly) return Hash64(time);
  // Day and time become one count of milliseconds: day 1 with 43200000 gives 129600000. Unsigned
  // arithmetic keeps negative days well defined, since they wrap.
  return Hash64(static_cast<uint64_t>(stamp.Date) * static_cast<uint64_t>(MSecsPerDay) + time);
}

String CodePointToString(Cardinal cp) {
  // Surrogate values and numbers past 0x10FFFF are no characters and have no UTF-16 form, so they
  // raise before any text is built.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) ExceptionHelper::Throw_ArgumentOutOfRangeError(u"AValue");
  if (cp < 0x10000) return String(1, static_cast<Char>(cp));
  cp -= 0x10000;
  // The highest code point, 0x10FFFF, leaves 0xFFFFF after the subtraction and gives the pair
  // 0xDBFF, 0xDFFF, the last of each surrogate range.
  return String{static_cast<Char>(0xD800 + (cp >> 10)), static_cast<Char>(0xDC00 + (cp & 0x3FF))};
}

// The first code point of a text; false for an empty text or a broken pair.
bool FirstCodePoint(const String& s, Cardinal& cp) {
  if (s.empty()) return false;
  Char c = s[0];
  if (c >= 0xD800 && c <= 0xDBFF) {
    // A high half counts only with a low half right behind it. The size is tested first, so a text
    // of one unit is not read past its end.
    if (s.size() < 2 || s[1] < 0xDC00 || s[1] > 0xDFFF) return false;
    cp = 0x10000 + ((Cardinal(c) - 0xD800) << 10) + (Cardinal(s[1]) - 0xDC00);
    return true;
  }
  // A low half cannot begin a character. On every false answer cp is left untouched, so callers
  // must test the result before using it.
  if (c >= 0xDC00 && c <= 0xDFFF) return false;
  cp = c;
  return true;
}

NativeInt CompareUnicode(const String& a, const String& b, bool caseInsensitive) {
  return caseInsensitive ? CompareText(a, b) : CompareStr(a, b);
}
// Folding must go together with CompareUnicode: texts that differ only in case compare equal under
// the flag, so they have to be upper-cased before hashing.
NativeInt HashUnicode(const String& s, bool caseInsensitive) {
  return HashOfText(caseInsensitive ? UpperCase(s) : s);
}
// The run time's comparisons may answer any number of the right sign; this cuts it to -1, 0 or 1,
// so -7 becomes -1.
NativeInt Normalized(Integer r) { return r < 0 ? -1 : r > 0 ? 1 : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Integers

#define QM_ORDINAL_SERIALIZATION(C, T)                                                                        \
  void C::DoSerialize(const TValueInfo& AInfo, const T& AValue, ISerializationContext* AContext) const {      \
    AContext->AddValue(AInfo, AValue);                                                                        \
  }                                                                                                           \
  void C::DoDeserialize(const TValueInfo& AInfo, T& AValue, IDeserializationContext* AContext) const {        \
    AContext->GetValue(AInfo, AValue);                                                                        \
  }

TByteType::TByteType() { FTypeFamily = tfUnsignedInteger; }
// Both operands are widened before the subtraction, so the result runs from -255 to 255 and cannot
// wrap. The other 8-bit and 16-bit integers rely on the same widening.
NativeInt TByteType::Compare(const Byte& a, const Byte& b) const { return NativeInt(a) - NativeInt(b); }
NativeInt TByteType::GenerateHashCode(const Byte& v) const { return v; }
String TByteType::GetString(const Byte& v) const { return IntToStr(v); }
bool TByteType::TryConvertToVariant(const Byte& v, Variant& r) const { return r = Variant(v), true; }
bool TByteType::TryConvertFromVariant(const Variant& v, Byte& r) const {
  return Converts([&] { r = static_cast<Byte>(v.AsInteger()); });
}
// The macro passes the value to the context in its own C++ type for writing and reading alike, so
// both directions must be given the same type.
QM_ORDINAL_SERIALIZATION(TByteType, Byte)

TShortIntType::TShortIntType() { FTypeFamily = tfSignedInteger; }
NativeInt TShortIntType::Compare(const ShortInt& a, const ShortInt& b) const { return NativeInt(a) - NativeInt(b); }
NativeInt TShortIntType::GenerateHashCode(const ShortInt& v) const { return v; }
String TShortIntType::GetString(const ShortInt& v) const { return IntToStr(v); }
bool TShortIntType::TryConvertToVariant(const ShortInt& v, Variant& r) const { return r = Variant(v), true; }
bool TShortIntType::TryConvertFromVariant(const Variant& v, ShortInt& r) const {
  return Converts([&] { r = static_cast<ShortInt>(v.AsInteger()); });
}
QM_ORDINAL_SERIALIZATION(TShortIntType, ShortInt)

TWordType::TWordType() { FTypeFamily = tfUnsignedInteger; }
NativeInt TWordType::Compare(const Word& a, const Word& b) const { return NativeInt(a) - NativeInt(b); }
NativeInt TWordType::GenerateHashCode(const Word& v) const { return v; }
String TWordType::GetString(const Word& v) const { return IntToStr(v); }
bool TWordType::TryConvertToVariant(const Word& v, Variant& r) const { return r = Variant(v), true; }
bool TWordType::TryConvertFromVariant(const Variant& v, Word& r) const {
  return Converts([&] { r = static_cast<Word>(v.AsInteger()); });
}
QM_ORDINAL_SERIALIZATION(TWordType, Word)

TSmallIntType::TSmallIntType() { FTypeFamily = tfSignedInteger; }
NativeInt TSmallIntType::Compare(const SmallInt& a, const SmallInt& b) const { return NativeInt(a) - NativeInt(b); }
NativeInt TSmallIntType::GenerateHashCode(const SmallInt& v) const { return v; }
String TSmallIntType::GetString(const SmallInt& v) const { return IntToStr(v); }
bool TSmallIntType::TryConvertToVariant(const SmallInt& v, Variant& r) const { return r = Variant(v), true; }
bool TSmallIntType::TryConvertFromVariant(const Variant& v, SmallInt& r) const {
  return Converts([&] { r = static_cast<SmallInt>(v.AsInteger()); });
}
QM_ORDINAL_SERIALIZATION(TSmallIntType, SmallInt)

TCardinalType::TCardinalType() { FTypeFamily = tfUnsignedInteger; }
// Cardinals are compared rather than subtracted, because where NativeInt has 32 bits the
// difference of two of them may not fit.
NativeInt TCardinalType::Compare(const Cardinal& a, const Cardinal& b) const { return Sign(a, b); }
// Values with the top bit set hash negative: 0xFFFFFFFF gives -1.
NativeInt TCardinalType::GenerateHashCode(const Cardinal& v) const { return Hash32(v); }
String TCardinalType::GetString(const Cardinal& v) const { return UIntToStr(v); }
bool TCardinalType::TryConvertToVariant(const Cardinal& v, Variant& r) const { return r = Variant(v), true; }
bool TCardinalType::TryConvertFromVariant(const Variant& v, Cardinal& r) const {
  // Read through Int64, as the upper half of the Cardinal range lies beyond Integer.
  return Converts([&] { r = static_cast<Cardinal>(v.AsInt64()); });
}
QM_ORDINAL_SERIALIZATION(TCardinalType, Cardinal)

TIntegerType::TIntegerType() { FTypeFamily = tfSignedInteger; }
// A difference such as 2147483647 - (-1) does not fit 32 bits, so this too compares without
// subtracting.
NativeInt TIntegerType::Compare(const Integer& a, const Integer& b) const { return Sign(a, b); }
NativeInt TIntegerType::GenerateHashCode(const Integer& v) const { return v; }
String TIntegerType::GetString(const Integer& v) const { return IntToStr(v); }
bool TIntegerType::TryConvertToVariant(const Integer& v, Variant& r) const { return r = Variant(v), true; }
bool TIntegerType::TryConvertFromVariant(const Variant& v, Integer& r) const {
  return Converts([&] { r = v.AsInteger(); });
}
QM_ORDINAL_SERIALIZATION(TIntegerType, Integer)

TInt64Type::TInt64Type() { FTypeFamily = tfSignedInteger; }
NativeInt TInt64Type::Compare(const Int64& a, const Int64& b) const { return Sign(a, b); }
NativeInt TInt64Type::GenerateHashCode(const Int64& v) const { return Hash64(static_cast<uint64_t>(v)); }
String TInt64Type::GetString(const Int64& v) const { return IntToStr(v); }
bool TInt64Type::TryConvertToVariant(const Int64& v, Variant& r) const { return r = Variant(v), true; }
bool TInt64Type::TryConvertFromVariant(const Variant& v, Int64& r) const {
  return Converts([&] { r = v.AsInt64(); });
}
QM_ORDINAL_SERIALIZATION(TInt64Type, Int64)

TUInt64Type::TUInt64Type() { FTypeFamily = tfUnsignedInteger; }
// Compared as unsigned numbers, so values from 2 to the 63rd upward sort last; routed through
// Int64 they would turn negative and sort first.
NativeInt TUInt64Type::Compare(const UInt64& a, const UInt64& b) const { return Sign(a, b); }
NativeInt TUInt64Type::GenerateHashCode(const UInt64& v) const { return Hash64(v); }
String TUInt64Type::GetString(const UInt64& v) const { return UIntToStr(v); }
bool TUInt64Type::TryConvertToVariant(const UInt64& v, Variant& r) const { return r = Variant(v), true; }
bool TUInt64Type::TryConvertFromVariant(const Variant& v, UInt64& r) const {
  // Has its own accessor because the upper half of the range does not fit Int64.
  return Converts([&] { r = v.AsUInt64(); });
}
QM_ORDINAL_SERIALIZATION(TUInt64Type, UInt64)

// ---------------------------------------------------------------------------
// Floating and fixed point

namespace {
// NaN sorts before everything, in both orders.
template <class F>
NativeInt CompareFloat(F a, F b) {
  if (a < b || std::isnan(a) || std::isnan(b)) return -1;
  return a > b ? 1 : 0;
}
}  // namespace

TSingleType::TSingleType() { FTypeFamily = tfReal; }
NativeInt TSingleType::Compare(const Single& a, const Single& b) const { return CompareFloat(a, b); }
NativeInt TSingleType::GenerateHashCode(const Single& v) const {
  if (v == 0) return 0;  // both zeros hash alike, as they compare equal
  uint32_t bits;
  // Hashes the bit pattern, not a rounded number, so neighbouring values stay distinct.
  std::memcpy(&bits, &v, 4);
  return Hash32(bits);
}
String TSingleType::GetString(const Single& v) const { return FloatToStr(v); }
bool TSingleType::TryConvertToVariant(const Single& v, Variant& r) const { return r = Variant(double(v)), true; }
bool TSingleType::TryConvertFromVariant(const Variant& v, Single& r) const {
  Double d = 0;
  // Read into a local first, so r changes only after the conversion and the range test have both
  // passed.
  if (!Converts([&] { d = v.AsDouble(); })) return false;
  // A finite number beyond the Single range overflows, as the conversion to
  // Extended's Double does: no value rather than an infinity.
  if (!FitsSingle(d)) return false;
  r = static_cast<Single>(d);
  return true;
}
QM_ORDINAL_SERIALIZATION(TSingleType, Single)

TDoubleType::TDoubleType() { FTypeFamily = tfReal; }
NativeInt TDoubleType::Compare(const Double& a, const Double& b) const { return CompareFloat(a, b); }
// HashOfDouble gives both zeros the same hash, in step with CompareFloat, which finds them equal.
NativeInt TDoubleType::GenerateHashCode(const Double& v) const { return HashOfDouble(v); }
String TDoubleType::GetString(const Double& v) const { return FloatToStr(v); }
bool TDoubleType::TryConvertToVariant(const Double& v, Variant& r) const { return r = Variant(v), true; }
bool TDoubleType::TryConvertFromVariant(const Variant& v, Double& r) const {
  return Converts([&] { r = v.AsDouble(); });
}
QM_ORDINAL_SERIALIZATION(TDoubleType, Double)

TExtendedType::TExtendedType() { FTypeFamily = tfReal; }
NativeInt TExtendedType::Compare(const Extended& a, const Extended& b) const {
  return a < b ? -1 : a == b ? 0 : 1;
}
NativeInt TExtendedType::GenerateHashCode(const Extended& v) const {
  if (v == 0 || std::isnan(v)) return 0;
  // The x87 layout: 64 bits of mantissa, then 16 of sign and exponent.
  Byte raw[sizeof(Extended)];
  // The type may be stored in more than the ten bytes it uses. Only the first ten go into the
  // hash, since the padding after them can differ between equal values.
  std::memcpy(raw, &v, sizeof(Extended));
  uint64_t mantissa;
  uint16_t exponent;
  std::memcpy(&mantissa, raw, 8);
  std::memcpy(&exponent, raw + 8, 2);
  return Hash32(static_cast<uint32_t>(mantissa >> 32) ^ static_cast<uint32_t>(mantissa) ^ exponent);
}
String TExtendedType::GetString(const Extended& v) const { return FloatToStr(v); }
bool TExtendedType::TryConvertToVariant(const Extended& v, Variant& r) const {
  // Cleared first, so that a refused value leaves an empty Variant and not the caller's old one.
  r = Variant();
  // A finite number too large for a double has no Variant form. Infinities and NaN are not finite,
  // skip this test and are passed on as doubles.
  if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<double>::max()) return false;
  r = Variant(static_cast<double>(v));
  return true;
}
bool TExtendedType::TryConvertFromVariant(const Variant& v, Extended& r) const {
  // The value arrives as a double, so digits beyond double precision do not survive a trip through
  // a Variant.
  return Converts([&] { r = v.AsDouble(); });
}
QM_ORDINAL_SERIALIZATION(TExtendedType, Extended)

TCompType::TCompType() { FTypeFamily = tfReal; }
NativeInt TCompType::Compare(const Comp& a, const Comp& b) const { return Sign(a.Value, b.Value); }
NativeInt TCompType::GenerateHashCode(const Comp& v) const {
  return v.Value == 0 ? 0 : Hash64(static_cast<uint64_t>(v.Value));
}
// Goes through Extended, whose 64-bit mantissa holds any 64-bit integer whole; a double would
// start rounding past 2 to the 53rd.
String TCompType::GetString(const Comp& v) const { return FloatToStr(static_cast<Extended>(v.Value)); }
bool TCompType::TryConvertToVariant(const Comp& v, Variant& r) const {
  // Carried as a double, so a count beyond 2 to the 53rd may come back rounded.
  return r = Variant(static_cast<double>(v.Value)), true;
}
bool TCompType::TryConvertFromVariant(const Variant& v, Comp& r) const {
  // Rounded to the nearest integer, a tie to the even one. A number outside
  // the 64-bit range, or no number (NaN), has no Comp: it is refused rather
  // than stored as whatever the processor makes of it.
  Double d = 0;
  if (!Converts([&] { d = std::nearbyint(v.AsDouble()); })) return false;
  // Has to come before the cast, because in C++ converting a double outside the integer range, or
  // NaN, is undefined. With 2.5 as input, d is 2 by now; with 3.5 it is 4.
  if (!FitsInt64(d)) return false;
  r.Value = static_cast<Int64>(d);
  return true;
}
QM_ORDINAL_SERIALIZATION(TCompType, Comp)

TCurrencyType::TCurrencyType() { FTypeFamily = tfReal; }
// Value is the amount as a whole number of ten-thousandths, so comparing and hashing it is exact
// and involves no rounding.
NativeInt TCurrencyType::Compare(const Currency& a, const Currency& b) const { return Sign(a.Value, b.Value); }
NativeInt TCurrencyType::GenerateHashCode(const Currency& v) const {
  return v.Value == 0 ? 0 : Hash64(static_cast<uint64_t>(v.Value));
}
String TCurrencyType::GetString(const Currency& v) const {
  // Divided back only for display: a Value of 12345 reads as 1.2345.
  return FloatToStr(static_cast<Extended>(v.Value) / 10000);
}
bool TCurrencyType::TryConvertToVariant(const Currency& v, Variant& r) const { return r = Variant(v), true; }
bool TCurrencyType::TryConvertFromVariant(const Variant& v, Currency& r) const {
  return Converts([&] { r = v.AsCurrency(); });
}
QM_ORDINAL_SERIALIZATION(TCurrencyType, Currency)

// ---------------------------------------------------------------------------
// Characters

TAnsiCharType::TAnsiCharType() { FTypeFamily = tfCharacter; }
// Taken as unsigned bytes, since plain char may be signed: 0xE9 counts as 233 and sorts after the
// ASCII letters, where a signed reading would make it -23 and put it first. The hash uses the same
// reading.
NativeInt TAnsiCharType::Compare(const AnsiChar& a, const AnsiChar& b) const {
  return NativeInt(Byte(a)) - NativeInt(Byte(b));
}
NativeInt TAnsiCharType::GenerateHashCode(const AnsiChar& v) const { return Byte(v); }
// Wrapped in a one-byte string so that the ANSI code page decides which character the byte stands
// for.
String TAnsiCharType::GetString(const AnsiChar& v) const { return AnsiToString(std::string(1, v)); }
bool TAnsiCharType::TryConvertToVariant(const AnsiChar& v, Variant& r) const {
  return r = Variant(AnsiString(1, v)), true;
}
bool TAnsiCharType::TryConvertFromVariant(const Variant& v, AnsiChar& r) const {
  AnsiString text;
  // An empty text has no character to give and is refused like a failed conversion. In both cases
  // r keeps its value; from a longer text only the first character is taken.
  if (!Converts([&] { text = v.AsAnsiString(); }) || text.empty()) return false;
  r = text[0];
  return true;
}
QM_ORDINAL_SERIALIZATION(TAnsiCharType, AnsiChar)

TWideCharType::TWideCharType() { FTypeFamily = tfCharacter; }
NativeInt TWideCharType::Compare(const Char& a, const Char& b) const { return NativeInt(a) - NativeInt(b); }
NativeInt TWideCharType::GenerateHashCode(const Char& v) const { return v; }
String TWideCharType::GetString(const Char& v) const { return String(1, v); }
bool TWideCharType::TryConvertToVariant(const Char& v, Variant& r) const { return r = Variant(String(1, v)), true; }
bool TWideCharType::TryConvertFromVariant(const Variant& v, Char& r) const {
  String text;
  // The emptiness test runs only after the conversion has worked, and it guards the text[0] below.
  if (!Converts([&] { text = v.AsString(); }) || text.empty()) return false;
  r = text[0];
  return true;
}
QM_ORDINAL_SERIALIZATION(TWideCharType, Char)

TUCS4CharType::TUCS4CharType() { FTypeFamily = tfCharacter; }
NativeInt TUCS4CharType::Compare(const Cardinal& a, const Cardinal& b) const { return Sign(a, b); }
NativeInt TUCS4CharType::GenerateHashCode(const Cardinal& v) const { return Hash32(v); }
String TUCS4CharType::GetString(const Cardinal& v) const { return CodePointToString(v); }
bool TUCS4CharType::TryConvertToVariant(const Cardinal& v, Variant& r) const {
  // Emptied before CodePointToString runs, because that raises for a value that is no code point;
  // r is then empty and does not keep an old value.
  r = Variant();
  r = Variant(CodePointToString(v));
  return true;
}
bool TUCS4CharType::TryConvertFromVariant(const Variant& v, Cardinal& r) const {
  String text;
  Cardinal cp = 0;
  // Refuses an empty text and one that starts with half a surrogate pair. Text after the first
  // code point is ignored, so "AB" gives 0x41.
  if (!Converts([&] { text = v.AsString(); }) || !FirstCodePoint(text, cp)) return false;
  r = cp;
  return true;
}
void TUCS4CharType::DoSerialize(const TValueInfo& AInfo, const Cardinal& AValue,
                                ISerializationContext* AContext) const {
  // Travels as text of one or two UTF-16 units, not as a number, so a value that is no code point
  // raises here and is not written.
  AContext->AddValue(AInfo, CodePointToString(AValue));
}
void TUCS4CharType::DoDeserialize(const TValueInfo& AInfo, Cardinal& AValue,
                                  IDeserializationContext* AContext) const {
  String text;
  AContext->GetValue(AInfo, text);
  Cardinal cp = 0;
  // A stored text that is empty or starts with a broken pair raises with the label of the value,
  // and AValue is not touched.
  if (!FirstCodePoint(text, cp)) ExceptionHelper::Throw_ArgumentOutOfRangeError(AInfo.Label());
  AValue = cp;
}

// ---------------------------------------------------------------------------
// Booleans

#define QM_BOOLEAN_TYPE(C, T, HASH)                                                                           \
  C::C() { FTypeFamily = tfBoolean; }                                                                         \
  NativeInt C::GenerateHashCode(const T& v) const { return HASH; }                                            \
  String C::GetString(const T& v) const { return BoolToStr(v != 0, true); }                                   \
  bool C::TryConvertToVariant(const T& v, Variant& r) const { return r = Variant(v != 0), true; }             \
  bool C::TryConvertFromVariant(const Variant& v, T& r) const {                                               \
    return Converts([&] { r = v.AsBoolean() ? 1 : 0; });                                                      \
  }

// Text, Variants and streams see only zero or not zero, while hash and Compare use the stored
// byte. The values 1 and 2 therefore both read as True yet are not equal.
QM_BOOLEAN_TYPE(TBooleanType, Byte, NativeInt(v))
NativeInt TBooleanType::Compare(const Byte& a, const Byte& b) const { return NativeInt(a) - NativeInt(b); }
void TBooleanType::DoSerialize(const TValueInfo& AInfo, const Byte& AValue, ISerializationContext* AContext) const {
  AContext->AddValue(AInfo, AValue != 0);
}
void TBooleanType::DoDeserialize(const TValueInfo& AInfo, Byte& AValue, IDeserializationContext* AContext) const {
  // Read into a real Boolean first, then stored as exactly 0 or 1, which keeps other byte values
  // out of the variable.
  Boolean b = false;
  AContext->GetValue(AInfo, b);
  AValue = b ? 1 : 0;
}

// The wider Booleans store a read True as all bits set, as Pascal does.
#define QM_WIDE_BOOLEAN_SERIALIZATION(C, T)                                                                   \
  void C::DoSerialize(const TValueInfo& AInfo, const T& AValue, ISerializationContext* AContext) const {      \
    AContext->AddValue(AInfo, AValue != 0);                                                                   \
  }                                                                                                           \
  void C::DoDeserialize(const TValueInfo& AInfo, T& AValue, IDeserializationContext* AContext) const {        \
    Boolean b = false;                                                                                        \
    AContext->GetValue(AInfo, b);                                                                             \
    AValue = b ? T(-1) : T(0);                                                                                \
  }

QM_BOOLEAN_TYPE(TByteBoolType, ShortInt, NativeInt(v))
NativeInt TByteBoolType::Compare(const ShortInt& a, const ShortInt& b) const {
  // Read as unsigned, so True with all bits set is 255 and sorts after False; as a signed -1 it
  // would sort before it.
  return NativeInt(Byte(a)) - NativeInt(Byte(b));
}
// All bits set is -1 in this signed type. Any other nonzero value is written as True as well, so
// it comes back as -1.
QM_WIDE_BOOLEAN_SERIALIZATION(TByteBoolType, ShortInt)

QM_BOOLEAN_TYPE(TWordBoolType, SmallInt, NativeInt(v))
NativeInt TWordBoolType::Compare(const SmallInt& a, const SmallInt& b) const {
  // The same unsigned reading in 16 bits, where True with all bits set counts as 65535.
  return NativeInt(Word(a)) - NativeInt(Word(b));
}
QM_WIDE_BOOLEAN_SERIALIZATION(TWordBoolType, SmallInt)

QM_BOOLEAN_TYPE(TLongBoolType, Integer, NativeInt(v))
// Reversed, so that the canonical true (all bits set) sorts after False; in
// NativeInt, so the difference never wraps.
NativeInt TLongBoolType::Compare(const Integer& a, const Integer& b) const { return NativeInt(b) - NativeInt(a); }
QM_WIDE_BOOLEAN_SERIALIZATION(TLongBoolType, Integer)

// ---------------------------------------------------------------------------
// Dates and times

// Each kind hashes what it compares, so that what it finds equal hashes
// alike: the day, the time stamp's millisecond of the day, or the whole
// stamp.
#define QM_DATE_TYPE(C, HASH)                                                                                 \
  C::C() { FTypeFamily = tfDate; }                                                                            \
  NativeInt C::GenerateHashCode(const Double& v) const { return HASH; }                                       \
  bool C::TryConvertFromVariant(const Variant& v, Double& r) const {                                          \
    return Converts([&] { r = v.AsDouble(); });                                                               \
  }                                                                                                           \
  void C::DoSerialize(const TValueInfo& AInfo, const Double& AValue, ISerializationContext* AContext) const { \
    AContext->AddValue(AInfo, TDateTimeValue{AValue});                                                        \
  }

QM_DATE_TYPE(TDateType, HashOfDouble(std::trunc(v)))
NativeInt TDateType::Compare(const Double& a, const Double& b) const {
  // Two moments of one day are equal whatever their time: 1.25 and 1.75 both truncate to 1.
  // Fractions on either side of zero share day 0, and the hash of the truncated value follows,
  // since both zeros hash alike.
  return std::trunc(a) == std::trunc(b) ? 0 : CompareFloat(a, b);
}
String TDateType::GetString(const Double& v) const { return DateToStr(v); }
bool TDateType::TryConvertToVariant(const Double& v, Variant& r) const { return r = Variant(v), true; }
void TDateType::DoDeserialize(const TValueInfo& AInfo, Double& AValue, IDeserializationContext* AContext) const {
  TDateTimeValue v;
  AContext->GetValue(AInfo, v);
  // The written value may carry a time of day; it is dropped here, so a loaded date is a whole
  // number.
  AValue = std::trunc(v.Value);
}

// Only the time of day enters the hash, as CompareTimes ignores the day.
QM_DATE_TYPE(TTimeType, HashOfStamp(v, true))
NativeInt TTimeType::Compare(const Double& a, const Double& b) const { return CompareTimes(a, b); }
String TTimeType::GetString(const Double& v) const { return TimeToStr(v); }
bool TTimeType::TryConvertToVariant(const Double& v, Variant& r) const { return r = Variant(v), true; }
void TTimeType::DoDeserialize(const TValueInfo& AInfo, Double& AValue, IDeserializationContext* AContext) const {
  TDateTimeValue v;
  AContext->GetValue(AInfo, v);
  // Removes the day but keeps the sign: -1.25 becomes -0.25. That is still six o'clock, because
  // the time stamp takes the magnitude.
  AValue = v.Value - std::trunc(v.Value);
}

QM_DATE_TYPE(TDateTimeType, HashOfStamp(v, false))
NativeInt TDateTimeType::Compare(const Double& a, const Double& b) const {
  // Equal only with one stamp, day and time: a moment half a millisecond
  // before midnight has midnight's time of day, but the next day's.
  TTimeStamp x = DateTimeToTimeStamp(a), y = DateTimeToTimeStamp(b);
  // Must come before the next test, because CompareTimeOfDay cannot answer 0.
  if (x.Date == y.Date && x.Time == y.Time) return 0;
  // Within a day before day 0 the plain numbers run backwards: -1.25 is 6:00 and -1.75 is 18:00,
  // yet -1.75 is the smaller number. Comparing the elapsed time puts the morning first.
  if (std::trunc(a) == std::trunc(b)) return CompareTimeOfDay(a, b);
  // On different days the numeric order is the order in time, on both sides of day 0.
  return CompareFloat(a, b);
}
String TDateTimeType::GetString(const Double& v) const { return DateTimeToStr(v); }
bool TDateTimeType::TryConvertToVariant(const Double& v, Variant& r) const {
  // Marks the Variant as a date and time; the date and time classes above hand over a plain
  // double.
  return r = Variant::FromDateTime(v), true;
}
void TDateTimeType::DoDeserialize(const TValueInfo& AInfo, Double& AValue,
                                  IDeserializationContext* AContext) const {
  TDateTimeValue v;
  AContext->GetValue(AInfo, v);
  AValue = v.Value;
}

// ---------------------------------------------------------------------------
// Strings

TShortStringType::TShortStringType(bool CaseInsensitive) : FCaseInsensitive(CaseInsensitive) {
  FTypeFamily = tfString;
}
NativeInt TShortStringType::Compare(const ShortString& a, const ShortString& b) const {
  // Both sides are decoded from the ANSI code page first, so the order is that of the characters
  // and not of their byte values.
  return CompareUnicode(AnsiToString(a.Text()), AnsiToString(b.Text()), FCaseInsensitive);
}
NativeInt TShortStringType::GenerateHashCode(const ShortString& v) const {
  if (v.Length == 0) return 0;
  if (FCaseInsensitive) return HashOfText(UpperCase(AnsiToString(v.Text())));
  // Only the Length characters in use are hashed; whatever lies behind them in the buffer must not
  // matter.
  return BinaryHash(v.Chars, v.Length);
}
String TShortStringType::GetString(const ShortString& v) const { return AnsiToString(v.Text()); }
bool TShortStringType::TryConvertToVariant(const ShortString& v, Variant& r) const {
  return r = Variant(v.Text()), true;
}
bool TShortStringType::TryConvertFromVariant(const Variant& v, ShortString& r) const {
  AnsiString text;
  if (!Converts([&] { text = v.AsAnsiString(); })) return false;
  // Size counts the length byte too, so a size of 21 leaves 20 characters, and 255 is the most a
  // length byte can express. The test for 0 keeps the unsigned Size() - 1 from wrapping to a huge
  // number.
  r.SetText(text.substr(0, Size() > 0 ? std::min<NativeUInt>(255, Size() - 1) : 0));
  return true;
}
void TShortStringType::DoSerialize(const TValueInfo& AInfo, const ShortString& AValue,
                                   ISerializationContext* AContext) const {
  AContext->AddValue(AInfo, AValue.Text());
}
void TShortStringType::DoDeserialize(const TValueInfo& AInfo, ShortString& AValue,
                                     IDeserializationContext* AContext) const {
  AnsiString text;
  AContext->GetValue(AInfo, text);
  // A short string of a smaller declared capacity holds Size - 1 characters:
  // a longer text is cut, as assignment cuts it.
  AValue.SetText(text.substr(0, Size() > 0 ? std::min<NativeUInt>(255, Size() - 1) : 0));
}

TAnsiStringType::TAnsiStringType(bool CaseInsensitive) : FCaseInsensitive(CaseInsensitive) {
  FTypeFamily = tfString;
}
NativeInt TAnsiStringType::Compare(const AnsiString& a, const AnsiString& b) const {
  String x = AnsiToString(a), y = AnsiToString(b);
  // Uses the Ansi comparisons, where the Unicode and UTF-8 classes use CompareText and CompareStr.
  // The matching hash must therefore fold with AnsiUpperCase.
  return Normalized(FCaseInsensitive ? AnsiCompareText(x, y) : AnsiCompareStr(x, y));
}
NativeInt TAnsiStringType::GenerateHashCode(const AnsiString& v) const {
  // Folding works on UTF-16, so the bytes are decoded, upper-cased and encoded again before
  // hashing. Without the flag the stored bytes are hashed directly.
  return HashOfBytes(FCaseInsensitive ? StringToAnsi(AnsiUpperCase(AnsiToString(v))) : v);
}
String TAnsiStringType::GetString(const AnsiString& v) const { return AnsiToString(v); }
bool TAnsiStringType::TryConvertToVariant(const AnsiString& v, Variant& r) const { return r = Variant(v), true; }
bool TAnsiStringType::TryConvertFromVariant(const Variant& v, AnsiString& r) const {
  return Converts([&] { r = v.AsAnsiString(); });
}
QM_ORDINAL_SERIALIZATION(TAnsiStringType, AnsiString)

TWideStringType::TWideStringType(bool CaseInsensitive) : FCaseInsensitive(CaseInsensitive) {
  FTypeFamily = tfString;
}
NativeInt TWideStringType::Compare(const String& a, const String& b) const {
  // Holds the same String type as TUnicodeStringType but orders it by the Ansi comparisons, so the
  // two classes may sort the same texts differently.
  return Normalized(FCaseInsensitive ? AnsiCompareText(a, b) : AnsiCompareStr(a, b));
}
NativeInt TWideStringType::GenerateHashCode(const String& v) const {
  return HashOfText(FCaseInsensitive ? AnsiUpperCase(v) : v);
}
String TWideStringType::GetString(const String& v) const { return v; }
bool TWideStringType::TryConvertToVariant(const String& v, Variant& r) const {
  // Makes the Variant from an OLE string, which tells it apart from the one TUnicodeStringType
  // produces for the same text.
  return r = Variant::FromOleStr(v), true;
}
bool TWideStringType::TryConvertFromVariant(const Variant& v, String& r) const {
  return Converts([&] { r = v.AsString(); });
}
QM_ORDINAL_SERIALIZATION(TWideStringType, String)

TUnicodeStringType::TUnicodeStringType(bool CaseInsensitive) : FCaseInsensitive(CaseInsensitive) {
  FTypeFamily = tfString;
}
NativeInt TUnicodeStringType::Compare(const String& a, const String& b) const {
  return CompareUnicode(a, b, FCaseInsensitive);
}
// Has to be given the same flag as Compare, or texts that compare equal could hash apart.
NativeInt TUnicodeStringType::GenerateHashCode(const String& v) const { return HashUnicode(v, FCaseInsensitive); }
String TUnicodeStringType::GetString(const String& v) const { return v; }
bool TUnicodeStringType::TryConvertToVariant(const String& v, Variant& r) const { return r = Variant(v), true; }
bool TUnicodeStringType::TryConvertFromVariant(const Variant& v, String& r) const {
  return Converts([&] { r = v.AsString(); });
}
QM_ORDINAL_SERIALIZATION(TUnicodeStringType, String)

TUTF8StringType::TUTF8StringType(bool CaseInsensitive) : FCaseInsensitive(CaseInsensitive) {
  FTypeFamily = tfString;
}
NativeInt TUTF8StringType::Compare(const UTF8String& a, const UTF8String& b) const {
  // Decoded before comparing, so the order follows UTF-16 text and matches that of
  // TUnicodeStringType.
  return CompareUnicode(UTF8Decode(a), UTF8Decode(b), FCaseInsensitive);
}
NativeInt TUTF8StringType::GenerateHashCode(const UTF8String& v) const {
  if (v.empty()) return 0;
  String text = UTF8Decode(v);
  // Case can only be folded on decoded text, so the flagged hash covers UTF-16 units while the
  // other one covers UTF-8 bytes. The two are not comparable with each other.
  if (FCaseInsensitive) return HashOfText(UpperCase(text));
  // The bytes of the text as it compares: bytes that are no UTF-8 read as
  // U+FFFD there, so they hash as its encoding does. Well-formed text keeps
  // its own bytes.
  return HashOfBytes(UTF8Encode(text));
}
String TUTF8StringType::GetString(const UTF8String& v) const { return UTF8Decode(v); }
// The text travels decoded: a Variant's 8-bit text is read in the ANSI code
// page, which would garble UTF-8 bytes.
bool TUTF8StringType::TryConvertToVariant(const UTF8String& v, Variant& r) const {
  return r = Variant(UTF8Decode(v)), true;
}
bool TUTF8StringType::TryConvertFromVariant(const Variant& v, UTF8String& r) const {
  return Converts([&] { r = UTF8Encode(v.AsString()); });
}
void TUTF8StringType::DoSerialize(const TValueInfo& AInfo, const UTF8String& AValue,
                                  ISerializationContext* AContext) const {
  // Written as decoded text, so the stream holds an ordinary string; DoDeserialize encodes it
  // again. Bytes that are no UTF-8 do not survive this round trip.
  AContext->AddValue(AInfo, UTF8Decode(AValue));
}
void TUTF8StringType::DoDeserialize(const TValueInfo& AInfo, UTF8String& AValue,
                                    IDeserializationContext* AContext) const {
  String text;
  AContext->GetValue(AInfo, text);
  AValue = UTF8Encode(text);
}

// Registered under the unknown family, not as a string: the contents are bytes without a code
// page, and the methods below treat them so.
TRawByteStringType::TRawByteStringType() { FTypeFamily = tfUnknown; }
NativeInt TRawByteStringType::Compare(const RawByteString& a, const RawByteString& b) const {
  // Compares the common length first and lets the shorter value sort first on a match: "ab"
  // against "abc" gives 2 - 3 = -1.
  NativeInt r = BinaryCompare(a.data(), b.data(), std::min(a.size(), b.size()));
  return r != 0 ? r : NativeInt(a.size()) - NativeInt(b.size());
}
NativeInt TRawByteStringType::GenerateHashCode(const RawByteString& v) const { return HashOfBytes(v); }
String TRawByteStringType::GetString(const RawByteString& v) const {
  return Format(qm_detail::SElementCount, {static_cast<Int64>(v.size())});
}
bool TRawByteStringType::TryConvertToVariant(const RawByteString& v, Variant& r) const {
  // Cleared first, so that a failure while the byte array is built leaves an empty Variant.
  r = Variant();
  return Converts([&] { r = Variant(TBytes(v.begin(), v.end())); });
}
bool TRawByteStringType::TryConvertFromVariant(const Variant& v, RawByteString& r) const {
  return Converts([&] {
    // Taken into a local before r is assigned, so a Variant that gives no bytes leaves r
    // unchanged.
    TBytes bytes = v.AsBytes();
    r.assign(bytes.begin(), bytes.end());
  });
}
void TRawByteStringType::DoSerialize(const TValueInfo& AInfo, const RawByteString& AValue,
                                     ISerializationContext* AContext) const {
  AContext->AddBinaryValue(AInfo, AValue.data(), AValue.size());
}
void TRawByteStringType::DoDeserialize(const TValueInfo& AInfo, RawByteString& AValue,
                                       IDeserializationContext* AContext) const {
  // The context learns the size first and asks this callback where to put the bytes. The string
  // must have its full length before the address is handed out.
  AContext->GetBinaryValue(AInfo, [&](NativeUInt size) -> Pointer {
    // A size no heap can hold fails as the run time's SetLength does, so
    // that a damaged size reaches callers as one of our exceptions.
    try {
      AValue.resize(size);
    } catch (const std::bad_alloc&) {
      throw EOutOfMemory(SOutOfMemory);
    } catch (const std::length_error&) {
      throw EOutOfMemory(SOutOfMemory);
    }
    // Taken only after the resize, which may have moved the buffer.
    return AValue.data();
  });
}

// ---------------------------------------------------------------------------
// Variants

TVariantType::TVariantType() { FTypeFamily = tfVariant; }
NativeInt TVariantType::Compare(const Variant& a, const Variant& b) const {
  if (a < b) return -1;
  if (a > b) return 1;
  // The run time gives Null no order beside another value and finds it equal
  // only to Null: it sorts first, rather than equal to everything.
  if (VarIsNull(a) != VarIsNull(b)) return VarIsNull(a) ? -1 : 1;
  return 0;
}
// Hashes the text form, so the number 1 and the text "1" share a hash although their kinds differ.
NativeInt TVariantType::GenerateHashCode(const Variant& v) const { return HashOfText(VarToStr(v)); }
String TVariantType::GetString(const Variant& v) const {
  try {
    return VarToStr(v);
  } catch (const Exception&) {
    // A Variant without a text form, for which VarToStr raises, prints as an empty text, so that
    // showing a value does not fail.
    return String();
  }
}
bool TVariantType::TryConvertToVariant(const Variant& v, Variant& r) const { return r = v, true; }
bool TVariantType::TryConvertFromVariant(const Variant& v, Variant& r) const { return r = v, true; }

// ---------------------------------------------------------------------------
// Blocks of bytes

TBinaryType::TBinaryType() { ExceptionHelper::Throw_DefaultConstructorNotAllowedError(); }
TBinaryType::TBinaryType(NativeUInt Size) {
  // There is no type information for a bare block, so the size given here is the only thing that
  // tells the methods below how far to read.
  AssignTypeInfo(nullptr, Size);
  FTypeFamily = tfUnknown;
}
// The Byte references stand for the first byte of a block. Callers must pass the start of Size()
// bytes, not a single Byte variable.
NativeInt TBinaryType::Compare(const Byte& a, const Byte& b) const { return BinaryCompare(&a, &b, Size()); }
NativeInt TBinaryType::GenerateHashCode(const Byte& v) const { return BinaryHash(&v, Size()); }
String TBinaryType::GetString(const Byte&) const {
  return qm_detail::ByteCountText(Size());
}
void TBinaryType::DoSerialize(const TValueInfo& AInfo, const Byte& AValue, ISerializationContext* AContext) const {
  AContext->AddBinaryValue(AInfo, &AValue, Size());
}
void TBinaryType::DoDeserialize(const TValueInfo& AInfo, Byte& AValue, IDeserializationContext* AContext) const {
  AContext->GetBinaryValue(AInfo, [&](NativeUInt size) -> Pointer {
    // The destination is fixed and cannot grow, so a stored size that differs is refused before
    // the context gets the address; a larger one would be written past the end of the block.
    if (size != Size()) ExceptionHelper::Throw_BinaryValueSizeMismatch(AInfo.Label(), Name());
    return &AValue;
  });
}

T3BytesType::T3BytesType() { FTypeFamily = tfUnknown; }
// Three bytes stay below the four-byte step of BinaryCompare, so they are compared one by one and
// the first byte weighs most.
NativeInt T3BytesType::Compare(const T3BytesRec& a, const T3BytesRec& b) const {
  return BinaryCompare(a.Bytes, b.Bytes, 3);
}
NativeInt T3BytesType::GenerateHashCode(const T3BytesRec& v) const { return BinaryHash(v.Bytes, 3); }
String T3BytesType::GetString(const T3BytesRec&) const { return qm_detail::ByteCountText(3); }

// ---------------------------------------------------------------------------

namespace qm_detail {
// Shared by the block types, so that their values print as a byte count and not as contents.
String ByteCountText(NativeUInt count) { return Format(SByteCount, {static_cast<Int64>(count)}); }
}  // namespace qm_detail

namespace {
// Blocks cannot be made from a class reference alone, since the default constructor raises. This
// function supplies the size and has the signature the maker slot expects.
TType<>* MakeBinaryType(NativeUInt size) { return NewObject<TBinaryType>(size); }
// Dynamic arrays likewise need their element size and type information at construction.
TType<>* MakeDynArrayType(NativeUInt elementSize, PTypeInfo info) { return NewObject<TDynArrayType>(elementSize, info); }
}  // namespace

// Fills the default slots with class references, from which no object is made here. The Boolean,
// date, UCS4, UTF-8 and raw byte classes get no slot, so for example a plain Byte resolves to
// TByteType and not to TBooleanType. A new class that should serve as a default needs its line
// here.
void RegisterBasicTypeClasses() {
  using S = TDefaultTypeSlot;
  SetDefaultTypeClass(S::Byte, TByteType::StaticClass());
  SetDefaultTypeClass(S::ShortInt, TShortIntType::StaticClass());
  SetDefaultTypeClass(S::Word, TWordType::StaticClass());
  SetDefaultTypeClass(S::SmallInt, TSmallIntType::StaticClass());
  SetDefaultTypeClass(S::Cardinal, TCardinalType::StaticClass());
  SetDefaultTypeClass(S::Integer, TIntegerType::StaticClass());
  SetDefaultTypeClass(S::ThreeBytes, T3BytesType::StaticClass());
  SetDefaultTypeClass(S::AnsiChar, TAnsiCharType::StaticClass());
  SetDefaultTypeClass(S::WideChar, TWideCharType::StaticClass());
  SetDefaultTypeClass(S::Single, TSingleType::StaticClass());
  SetDefaultTypeClass(S::Double, TDoubleType::StaticClass());
  SetDefaultTypeClass(S::Extended, TExtendedType::StaticClass());
  SetDefaultTypeClass(S::Comp, TCompType::StaticClass());
  SetDefaultTypeClass(S::Currency, TCurrencyType::StaticClass());
  SetDefaultTypeClass(S::ShortString, TShortStringType::StaticClass());
  SetDefaultTypeClass(S::AnsiString, TAnsiStringType::StaticClass());
  SetDefaultTypeClass(S::WideString, TWideStringType::StaticClass());
  SetDefaultTypeClass(S::UnicodeString, TUnicodeStringType::StaticClass());
  SetDefaultTypeClass(S::Variant, TVariantType::StaticClass());
  SetDefaultTypeClass(S::Int64, TInt64Type::StaticClass());
  SetDefaultTypeClass(S::UInt64, TUInt64Type::StaticClass());
  SetDefaultTypeClass(S::Class, TClassType<TObject>::StaticClass());
  SetDefaultTypeClass(S::Interface, TInterfaceType::StaticClass());
  SetDefaultTypeClass(S::Pointer, TPointerType::StaticClass());
  SetDefaultTypeClass(S::Metaclass, TMetaclassType::StaticClass());
  SetDefaultTypeClass(S::Method, TMethodType::StaticClass());
  SetDefaultTypeClass(S::Procedure, TProcedureType::StaticClass());
  // These two kinds are set as functions, not classes, because each object depends on a size known
  // only when it is requested.
  SetBinaryTypeMaker(&MakeBinaryType);
  SetDynArrayTypeMaker(&MakeDynArrayType);
}

}  // namespace typesupport

// The class references of the basic and string classes Types.h declares.
QM_CLASS_IMPL(typesupport::TByteType)
QM_CLASS_IMPL(typesupport::TShortIntType)
QM_CLASS_IMPL(typesupport::TWordType)
QM_CLASS_IMPL(typesupport::TSmallIntType)
QM_CLASS_IMPL(typesupport::TCardinalType)
QM_CLASS_IMPL(typesupport::TIntegerType)
QM_CLASS_IMPL(typesupport::TInt64Type)
QM_CLASS_IMPL(typesupport::TUInt64Type)
QM_CLASS_IMPL(typesupport::TSingleType)
QM_CLASS_IMPL(typesupport::TDoubleType)
QM_CLASS_IMPL(typesupport::TExtendedType)
QM_CLASS_IMPL(typesupport::TCompType)
QM_CLASS_IMPL(typesupport::TCurrencyType)
QM_CLASS_IMPL(typesupport::TAnsiCharType)
QM_CLASS_IMPL(typesupport::TWideCharType)
QM_CLASS_IMPL(typesupport::TUCS4CharType)
QM_CLASS_IMPL(typesupport::TBooleanType)
QM_CLASS_IMPL(typesupport::TByteBoolType)
QM_CLASS_IMPL(typesupport::TWordBoolType)
QM_CLASS_IMPL(typesupport::TLongBoolType)
QM_CLASS_IMPL(typesupport::TDateType)
QM_CLASS_IMPL(typesupport::TTimeType)
QM_CLASS_IMPL(typesupport::TDateTimeType)
QM_CLASS_IMPL(typesupport::TRawByteStringType)
QM_CLASS_IMPL(typesupport::TShortStringType)
QM_CLASS_IMPL(typesupport::TAnsiStringType)
QM_CLASS_IMPL(typesupport::TWideStringType)
QM_CLASS_IMPL(typesupport::TUnicodeStringType)
QM_CLASS_IMPL(typesupport::TUTF8StringType)
