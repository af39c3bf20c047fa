#pragma once
// Formatting and conversion of numbers as Object Pascal does it: `Format`
// with Pascal's directives, the IntToStr/StrToInt family, FloatToStr and
// FormatFloat, and the rounding helpers.
//
// The number format is fixed to English (United States), the same on every
// machine: "." decimal separator, "," thousands separator, currency as
// "$1,234.50" and negative currency as "($1,234.50)", two currency decimals.

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/rtl/Types.h"

// ---------------------------------------------------------------------------
// An element of an open array of const (`array of const`). Its constructors
// are implicit so that a call reads `Format(u"%d of %s", {n, name})`. String
// arguments are held by reference: a TVarRec lives only as long as the call
// it is made for.

enum TVarRecType : uint8_t {
  vkInteger = 0,
  vkBoolean = 1,
  vkChar = 2,
  vkExtended = 3,
  vkPointer = 5,
  vkWideChar = 9,
  vkPWideChar = 10,
  vkAnsiString = 11,
  vkCurrency = 12,
  vkInt64 = 16,
  vkUnicodeString = 17,
};

// Bytes in the ANSI code page, passed explicitly: `AnsiArg(bytes)`. A bare
// `const char*` is refused so that a narrow literal never slips in as a
// pointer.
struct TAnsiArg {
  std::string_view Text;
};
inline TAnsiArg AnsiArg(std::string_view ansi) { return TAnsiArg{ansi}; }

struct TVarRec {
  TVarRecType VType = vkPointer;
  bool VUnsigned = false;  // for vkInteger / vkInt64: the value is unsigned
  union {
    Int64 VInt64;              // vkInteger (sign- or zero-extended), vkInt64
    Extended VExtended;        // vkExtended
    Int64 VCurrency;           // vkCurrency, scaled by 10,000
    bool VBoolean;             // vkBoolean
    char VChar;                // vkChar (an ANSI byte)
    Char VWideChar;            // vkWideChar
    const void* VPointer;      // vkPointer
    struct {
      const Char* Data;
      size_t Length;
    } VString;                 // vkUnicodeString, vkPWideChar
    struct {
      const char* Data;
      size_t Length;
    } VAnsi;                   // vkAnsiString
  };

  TVarRec() : VPointer(nullptr) {}
  TVarRec(int v) : VType(vkInteger), VInt64(v) {}
  TVarRec(short v) : VType(vkInteger), VInt64(v) {}
  TVarRec(signed char v) : VType(vkInteger), VInt64(v) {}
  TVarRec(unsigned char v) : VType(vkInteger), VInt64(v) {}
  TVarRec(unsigned short v) : VType(vkInteger), VInt64(v) {}
  TVarRec(unsigned v) : VType(vkInt64), VUnsigned(true), VInt64(v) {}
  TVarRec(long v) : VType(vkInt64), VInt64(v) {}
  TVarRec(long long v) : VType(vkInt64), VInt64(v) {}
  TVarRec(unsigned long v) : VType(vkInt64), VUnsigned(true), VInt64(static_cast<Int64>(v)) {}
  TVarRec(unsigned long long v) : VType(vkInt64), VUnsigned(true), VInt64(static_cast<Int64>(v)) {}
  TVarRec(bool v) : VType(vkBoolean), VBoolean(v) {}
  TVarRec(char v) : VType(vkChar), VChar(v) {}
  TVarRec(Char v) : VType(vkWideChar), VWideChar(v) {}
  TVarRec(float v) : VType(vkExtended), VExtended(v) {}
  TVarRec(double v) : VType(vkExtended), VExtended(v) {}
  TVarRec(long double v) : VType(vkExtended), VExtended(v) {}
  TVarRec(Currency v) : VType(vkCurrency), VCurrency(v.Value) {}
  TVarRec(const String& s) : VType(vkUnicodeString), VString{s.data(), s.size()} {}
  TVarRec(StringView s) : VType(vkUnicodeString), VString{s.data(), s.size()} {}
  TVarRec(const Char* s);
  TVarRec(TAnsiArg s) : VType(vkAnsiString), VAnsi{s.Text.data(), s.Text.size()} {}
  TVarRec(const void* p) : VType(vkPointer), VPointer(p) {}
  TVarRec(std::nullptr_t) : VType(vkPointer), VPointer(nullptr) {}
  TVarRec(const char*) = delete;
};

// Format(fmt, args): "%" [index ":"] ["-"] [width] ["." precision] type, with
// `*` for width or precision taking the next argument, and "%%" for "%".
//   d  decimal integer; the precision pads with leading zeros
//   u  unsigned decimal (a negative 32-bit argument as its unsigned value)
//   x  upper-case hexadecimal; the precision pads with leading zeros
//   e  scientific "-d.ddd...E+ddd", precision (significant digits) 15 by
//      default: 1234.5 -> "1.23450000000000E+003"
//   f  fixed, precision (decimals) 2 by default
//   g  as FloatToStr, with the precision (default 15) as significant digits:
//      fixed unless that needs more digits or the value is below 1E-4
//      (1E20 -> "1E20", no sign or padding in the exponent)
//   n  fixed with thousands separators, precision 2 by default
//   m  currency, "$1,234.50" / "($1,234.50)", precision 2 by default
//   p  pointer as 16 upper-case hex digits
//   s  string or character; the precision cuts the text short
// e, f, g, n and m take an Extended (any C++ floating type) or a Currency,
// never an integer; d, u and x take integers only. The value is rounded
// half away from zero at the last digit shown, and a value that rounds to
// zero shows no minus sign. The integers `*` takes may be of any C++
// integer type that holds the value in an Integer.
// A bad directive or an argument of the wrong type raises
// EConvertError "Format '<fmt>' invalid or incompatible with argument"; a
// missing argument raises EConvertError "No argument for format '<fmt>'".
String Format(StringView fmt, std::initializer_list<TVarRec> args);
String Format(StringView fmt, const std::vector<TVarRec>& args);
String Format(StringView fmt, const TVarRec* args, size_t count);

// ---------------------------------------------------------------------------
// Integers.

String IntToStr(Int64 value);
String UIntToStr(UInt64 value);
// Upper-case hex with at least `digits` digits; a negative value shows the
// two's complement of its own width (8 digits for an Integer, 16 for Int64).
String IntToHex(Integer value, Integer digits);
String IntToHex(Cardinal value, Integer digits);
String IntToHex(Int64 value, Integer digits);
String IntToHex(UInt64 value, Integer digits);
// The bytes as two upper-case hex digits each, appended to `out`: the one
// loop behind every hex dump of binary data (streamed properties, ini and
// registry binary values, stream dumps), which may run over megabytes and so
// makes no string per byte.
void AppendHexBytes(String& out, const uint8_t* bytes, size_t count);

// Text to integer as Pascal's Val reads it: leading blanks, a sign, decimal
// digits or hex after "$", "0x" or "0X"; nothing may follow the number.
// A bad text or a value out of range raises EConvertError
// "'<text>' is not a valid integer value".
Integer StrToInt(StringView s);
// Pascal's Val for an Integer: reads as StrToInt does but stops at the first
// character that does not belong to the number (or would overflow it) and
// answers what it read before it; `code` is that character's 1-based
// position, 0 when the whole text was a number.
Integer Val(StringView s, Integer& code);
Integer StrToIntDef(StringView s, Integer def);
bool TryStrToInt(StringView s, Integer& value);
Int64 StrToInt64(StringView s);
Int64 StrToInt64Def(StringView s, Int64 def);
bool TryStrToInt64(StringView s, Int64& value);

// ---------------------------------------------------------------------------
// Booleans. "True"/"False" in any case, or a number (0 is false, any other
// true); otherwise EConvertError "'<text>' is not a valid boolean value".

bool StrToBool(StringView s);
bool StrToBoolDef(StringView s, bool def);
bool TryStrToBool(StringView s, bool& value);
// "-1"/"0", or "True"/"False" with `useBoolStrs`.
String BoolToStr(bool b, bool useBoolStrs = false);

// ---------------------------------------------------------------------------
// Floating point and currency.

enum TFloatFormat : uint8_t { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// FloatToStrF(value, format, precision, digits) as Pascal's: `precision`
// significant digits (1..18), `digits` as the exponent's minimum digits
// (ffGeneral, ffExponent) or the decimals (ffFixed, ffNumber, ffCurrency).
// NaN and the infinities give "NAN", "INF", "-INF".
String FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits);
// ffGeneral with 15 significant digits: 0.1 -> "0.1", 1e20 -> "1E20",
// 1.5e-5 -> "1.5E-5", 100 -> "100".
String FloatToStr(Extended value);
// Pascal's format strings: "0" digit, "#" optional digit, "." decimal point,
// "," thousands separators, "E+"/"E-"/"e+"/"e-" exponent, '...' and "..."
// literals, up to three sections "positive;negative;zero" (an empty negative
// or zero section hands over to the positive one). An empty section that
// applies, and a number of more than 18 integer digits for a section without
// an exponent, give what FloatToStr gives.
String FormatFloat(StringView format, Extended value);

// Text to number with "." as decimal separator, an optional exponent, and
// leading and trailing blanks; EConvertError "'<text>' is not a valid
// floating point value" otherwise.
Extended StrToFloat(StringView s);
Extended StrToFloatDef(StringView s, Extended def);
bool TryStrToFloat(StringView s, Extended& value);
bool TryStrToFloat(StringView s, Double& value);

// Currency as text: up to four decimals, as few as needed ("1.5", "-3").
String CurrToStr(Currency value);
// EConvertError "'<text>' is not a valid floating point value" on bad text.
Currency StrToCurr(StringView s);
bool TryStrToCurr(StringView s, Currency& value);

// Round to the nearest integer, halves to the even one (2.5 -> 2,
// 3.5 -> 4); Trunc toward zero. Both raise EInvalidOp for NaN, infinity or
// a result outside Int64.
Int64 Round(Extended value);
Int64 Trunc(Extended value);
// The fractional and integral parts, each keeping the sign.
Extended Frac(Extended value);
Extended Int(Extended value);

// a * b / c with a 64-bit intermediate, rounded half away from zero;
// -1 when c is 0 or the result does not fit an Integer.
Integer MulDiv(Integer a, Integer b, Integer c);

// ---------------------------------------------------------------------------
// Small helpers of Pascal's Math and StrUtils units.

template <class T>
constexpr T Min(T a, T b) { return b < a ? b : a; }
template <class T>
constexpr T Max(T a, T b) { return a < b ? b : a; }
template <class T>
constexpr T EnsureRange(T value, T lo, T hi) { return value < lo ? lo : hi < value ? hi : value; }
template <class T>
constexpr bool InRange(T value, T lo, T hi) { return !(value < lo) && !(hi < value); }

inline Integer IfThen(bool cond, Integer t, Integer f = 0) { return cond ? t : f; }
inline Int64 IfThen(bool cond, Int64 t, Int64 f = 0) { return cond ? t : f; }
inline Double IfThen(bool cond, Double t, Double f = 0.0) { return cond ? t : f; }
String IfThen(bool cond, StringView t, StringView f = StringView());

// Equal within `epsilon`; an epsilon of 0 stands for a tolerance relative to
// the smaller magnitude (1E-12 of it, and at least 1E-12), as Pascal's.
bool SameValue(Double a, Double b, Double epsilon = 0);
bool IsZero(Double value, Double epsilon = 0);
