#include "platform/rtl/Format.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <stdlib.h>
#include <string>
#include <utility>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"

namespace {

// The fixed English (United States) number format.
constexpr Char DecimalSeparator = u'.';
constexpr Char ThousandSeparator = u',';
constexpr StringView CurrencyString = u"$";
constexpr Integer CurrencyDecimals = 2;

// The digits of Pascal's FloatToDecimal: value = 0.Digits * 10^Exponent,
// no trailing zeros; no digits at all stands for zero.
struct TDecimal {
  bool Negative = false;
  int Exponent = 0;
  std::string Digits;
};

void TrimZeros(TDecimal& d) {
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) d.Exponent = 0;
}

// 18 significant digits, the most an Extended holds, correctly rounded from
// the binary value. Further rounding works on these digits, halves away from
// zero, as Pascal's conversion does.
TDecimal ExtendedToDecimal(Extended v) {
  TDecimal d;
  d.Negative = std::signbit(v);
  Extended a = std::fabs(v);
  if (a == 0) return d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17Le", a);
  // buf: "d.ddddddddddddddddde[+-]xx"
  // The decimal point that printf writes follows the C locale's LC_NUMERIC,
  // which a program may have changed: only the digits are taken.
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.Digits.push_back(*p);
  d.Exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
  TrimZeros(d);
  return d;
}

TDecimal CurrencyToDecimal(Int64 scaled) {
  TDecimal d;
  d.Negative = scaled < 0;
  UInt64 a = scaled < 0 ? 0 - static_cast<UInt64>(scaled) : static_cast<UInt64>(scaled);
  if (a == 0) return d;
  d.Digits = std::to_string(a);
  d.Exponent = static_cast<int>(d.Digits.size()) - 4;
  TrimZeros(d);
  return d;
}

// Keeps `keep` significant digits (none or fewer than none round to zero or
// to a single 1 one place up), rounding half away from zero.
void RoundDecimal(TDecimal& d, int keep) {
  if (d.Digits.empty() || keep >= static_cast<int>(d.Digits.size())) return;
  if (keep < 0) {
    d.Digits.clear();
    d.Exponent = 0;
    return;
  }
  bool up = d.Digits[static_cast<size_t>(keep)] >= '5';
  d.Digits.resize(static_cast<size_t>(keep));
  if (up) {
    while (!d.Digits.empty() && d.Digits.back() == '9') d.Digits.pop_back();
    if (d.Digits.empty()) {
      d.Digits = "1";
      d.Exponent++;
    } else {
      d.Digits.back()++;
    }
  }
  TrimZeros(d);
}

// Rounds to `precision` significant digits and at most `decimals` places
// after the point.
void RoundTo(TDecimal& d, int precision, int decimals) {
  if (d.Digits.empty()) return;
  int keep = std::min(precision, d.Exponent + decimals);
  RoundDecimal(d, keep);
}

char DigitAt(const TDecimal& d, int i) {
  return i >= 0 && i < static_cast<int>(d.Digits.size()) ? d.Digits[static_cast<size_t>(i)] : '0';
}

String WithThousands(const std::string& intPart) {
  String r;
  size_t n = intPart.size();
  for (size_t i = 0; i < n; ++i) {
    r.push_back(static_cast<Char>(intPart[i]));
    if (i + 1 < n && (n - 1 - i) % 3 == 0) r.push_back(ThousandSeparator);
  }
  return r;
}

std::string IntegerDigits(const TDecimal& d) {
  if (d.Exponent <= 0) return "0";
  std::string s;
  for (int i = 0; i < d.Exponent; ++i) s.push_back(DigitAt(d, i));
  return s;
}

String FractionDigits(const TDecimal& d, int decimals) {
  String s;
  for (int k = 0; k < decimals; ++k) s.push_back(static_cast<Char>(DigitAt(d, d.Exponent + k)));
  return s;
}

String ExponentText(int e, bool plusSign, int minDigits) {
  String s;
  if (e < 0) s.push_back(u'-');
  else if (plusSign) s.push_back(u'+');
  std::string digits = std::to_string(e < 0 ? -e : e);
  while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
  for (char c : digits) s.push_back(static_cast<Char>(c));
  return s;
}

String FormatGeneral(TDecimal d, int precision, int expDigits) {
  RoundDecimal(d, precision);
  if (d.Digits.empty()) return u"0";
  String r;
  if (d.Negative) r.push_back(u'-');
  int n = static_cast<int>(d.Digits.size());
  if (d.Exponent > precision || d.Exponent < -3) {
    r.push_back(static_cast<Char>(d.Digits[0]));
    if (n > 1) {
      r.push_back(DecimalSeparator);
      for (int i = 1; i < n; ++i) r.push_back(static_cast<Char>(d.Digits[static_cast<size_t>(i)]));
    }
    r.push_back(u'E');
    r += ExponentText(d.Exponent - 1, false, expDigits);
    return r;
  }
  for (Char c : IntegerDigits(d)) r.push_back(c);
  if (n > d.Exponent) {
    r.push_back(DecimalSeparator);
    r += FractionDigits(d, n - d.Exponent);
  }
  return r;
}

String FormatExponent(TDecimal d, int precision, int expDigits) {
  RoundDecimal(d, precision);
  String r;
  if (d.Negative && !d.Digits.empty()) r.push_back(u'-');
  r.push_back(static_cast<Char>(DigitAt(d, 0)));
  if (precision > 1) {
    r.push_back(DecimalSeparator);
    for (int i = 1; i < precision; ++i) r.push_back(static_cast<Char>(DigitAt(d, i)));
  }
  r.push_back(u'E');
  r += ExponentText(d.Digits.empty() ? 0 : d.Exponent - 1, true, expDigits);
  return r;
}

String FormatDecimal(TDecimal d, TFloatFormat format, int precision, int digits) {
  precision = std::clamp(precision, 1, 18);
  switch (format) {
    case ffGeneral:
      return FormatGeneral(d, precision, std::clamp(digits, 0, 4));
    case ffExponent:
      return FormatExponent(d, precision, std::clamp(digits, 0, 4));
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      digits = std::clamp(digits, 0, 18);
      RoundTo(d, format == ffCurrency ? 19 : precision, digits);
      // Too many integer digits for the precision: scientific, as Pascal.
      if (d.Exponent > precision && format != ffCurrency) return FormatGeneral(d, precision, 0);
      std::string intPart = IntegerDigits(d);
      String number = format == ffFixed ? String(intPart.begin(), intPart.end()) : WithThousands(intPart);
      if (digits > 0) {
        number.push_back(DecimalSeparator);
        number += FractionDigits(d, digits);
      }
      // A value that rounds to zero shows no sign.
      bool negative = d.Negative && !d.Digits.empty();
      if (format == ffCurrency) {
        String money = String(CurrencyString) + number;
        return negative ? u"(" + money + u")" : money;
      }
      return negative ? u"-" + number : number;
    }
  }
  return String();
}

String SpecialText(Extended v) {
  if (std::isnan(v)) return u"NAN";
  return v < 0 ? u"-INF" : u"INF";
}

[[noreturn]] void RaiseFormat(StringView fmt) {
  throw EConvertError(u"Format '" + String(fmt) + u"' invalid or incompatible with argument");
}

[[noreturn]] void RaiseArgumentMissing(StringView fmt) {
  throw EConvertError(u"No argument for format '" + String(fmt) + u"'");
}

[[noreturn]] void RaiseInteger(StringView s) {
  throw EConvertError(u"'" + String(s) + u"' is not a valid integer value");
}

[[noreturn]] void RaiseFloat(StringView s) {
  throw EConvertError(u"'" + String(s) + u"' is not a valid floating point value");
}

[[noreturn]] void RaiseInvalidOp() { throw EInvalidOp(u"Invalid floating point operation"); }

String AsciiToString(const std::string& s) { return String(s.begin(), s.end()); }

constexpr char kHexDigits[] = "0123456789ABCDEF";

String HexDigits(UInt64 v, int minDigits) {
  std::string s;
  do {
    s.insert(s.begin(), kHexDigits[v & 15]);
    v >>= 4;
  } while (v);
  while (static_cast<int>(s.size()) < minDigits) s.insert(s.begin(), '0');
  return AsciiToString(s);
}

// Pascal's Val for integers: leading spaces, a sign, decimal digits or hex
// after "$", "x" or "0x". A decimal value must fit the signed type (32 or,
// when `wide`, 64 bits); a hex value may fill all its bits and then reads
// as two's complement, so "$FFFFFFFF" is -1.
// With `stop` given, a bad character or an overflow ends the number
// instead of failing it: *stop is its index (s.size() when all was read),
// and the value is what was read before it, as Pascal's Val keeps it.
bool ParseInteger(StringView s, bool wide, Int64& value, size_t* stop = nullptr) {
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  bool hex = false;
  if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i >= s.size()) {
    if (stop) {
      *stop = i;
      value = 0;
    }
    return false;
  }
  const UInt64 limit = hex ? (wide ? UINT64_MAX : UINT32_MAX)
                           : (wide ? static_cast<UInt64>(INT64_MAX) : static_cast<UInt64>(INT32_MAX)) + negative;
  const unsigned base = hex ? 16 : 10;
  UInt64 v = 0;
  for (; i < s.size(); ++i) {
    Char c = s[i];
    unsigned digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else if (stop) break;
    else return false;
    if (v > (limit - digit) / base) {
      if (!stop) return false;
      break;
    }
    v = v * base + digit;
  }
  if (stop) *stop = i;
  if (hex) {
    UInt64 bits = negative ? 0 - v : v;
    value = wide ? static_cast<Int64>(bits) : static_cast<Int64>(static_cast<int32_t>(static_cast<uint32_t>(bits)));
    return true;
  }
  value = negative ? static_cast<Int64>(0 - v) : static_cast<Int64>(v);
  return true;
}

// The power of ten of the leading digit of a number in plain ASCII form
// ("d.ddde[+-]ddd"), plus one: positive for values of 1 and more.
Int64 DecimalMagnitude(const std::string& text) {
  size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  Int64 exp = 0;
  if (e != std::string::npos) {
    size_t i = e + 1;
    bool neg = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    for (; i < text.size(); ++i) exp = std::min<Int64>(exp * 10 + (text[i] - '0'), 1000000000);
    if (neg) exp = -exp;
  }
  size_t point = mantissa.find('.');
  if (point == std::string::npos) point = mantissa.size();
  size_t first = mantissa.find_first_not_of("0.");
  if (first == std::string::npos) return INT64_MIN / 2;  // zero
  Int64 lead = first < point ? static_cast<Int64>(point - first) : -static_cast<Int64>(first - point - 1);
  return lead + exp;
}

// Text to Extended: blanks around, a sign, digits with an optional "." and
// an optional exponent; the conversion itself does not look at the locale.
bool ParseFloat(StringView s, Extended& value) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  std::string text;
  size_t i = b;
  bool negative = false;
  if (i < e && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  size_t digits = 0;
  while (i < e && s[i] >= u'0' && s[i] <= u'9') text.push_back(static_cast<char>(s[i++])), ++digits;
  if (i < e && s[i] == DecimalSeparator) {
    text.push_back('.');
    ++i;
    while (i < e && s[i] >= u'0' && s[i] <= u'9') text.push_back(static_cast<char>(s[i++])), ++digits;
  }
  if (digits == 0) return false;
  if (i < e && (s[i] == u'e' || s[i] == u'E')) {
    text.push_back('e');
    ++i;
    if (i < e && (s[i] == u'-' || s[i] == u'+')) text.push_back(static_cast<char>(s[i++]));
    size_t expDigits = 0;
    while (i < e && s[i] >= u'0' && s[i] <= u'9') text.push_back(static_cast<char>(s[i++])), ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != e) return false;
  long double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large is an error. Too small counts as out of range from the
    // smallest normal extended value down, so the reader hands back what
    // the subnormal range still holds (zero only past it): the text that
    // FloatToStr writes of such a value reads back as that value.
    if (DecimalMagnitude(text) > 0) return false;
    static const locale_t numbers = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    v = numbers ? strtold_l(text.c_str(), nullptr, numbers) : 0;
  } else if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

// --- Format ----------------------------------------------------------------

class TFormatter {
 public:
  TFormatter(StringView fmt, const TVarRec* args, size_t count) : FFmt(fmt), FArgs(args), FCount(count) {}

  String Run() {
    size_t i = 0;
    while (i < FFmt.size()) {
      Char c = FFmt[i++];
      if (c != u'%') {
        FOut.push_back(c);
        continue;
      }
      if (i < FFmt.size() && FFmt[i] == u'%') {
        FOut.push_back(u'%');
        ++i;
        continue;
      }
      Directive(i);
    }
    return std::move(FOut);
  }

 private:
  StringView FFmt;
  const TVarRec* FArgs;
  size_t FCount;
  size_t FNext = 0;
  String FOut;

  const TVarRec& Next() {
    if (FNext >= FCount) RaiseArgumentMissing(FFmt);
    return FArgs[FNext++];
  }

  // A number or "*" (which takes an integer argument); -1 when neither.
  Int64 Number(size_t& i) {
    if (i < FFmt.size() && FFmt[i] == u'*') {
      ++i;
      const TVarRec& a = Next();
      // A C++ size or long arrives as a 64-bit value; it serves as well as
      // an Integer when it fits one.
      if (!IsInteger(a) || (a.VUnsigned && a.VInt64 < 0) || a.VInt64 > INT32_MAX || a.VInt64 < INT32_MIN)
        RaiseFormat(FFmt);
      return a.VInt64;
    }
    if (i >= FFmt.size() || FFmt[i] < u'0' || FFmt[i] > u'9') return -1;
    Int64 v = 0;
    while (i < FFmt.size() && FFmt[i] >= u'0' && FFmt[i] <= u'9') {
      v = std::min<Int64>(v * 10 + (FFmt[i] - u'0'), INT32_MAX);
      ++i;
    }
    return v;
  }

  void Directive(size_t& i) {
    size_t start = i;
    Int64 first = Number(i);
    if (first >= 0 && i < FFmt.size() && FFmt[i] == u':') {
      FNext = static_cast<size_t>(first);
      ++i;
    } else if (first >= 0 || (start < FFmt.size() && FFmt[start] == u'*')) {
      // Not an index: read it again as the width (a "*" must not take a
      // second argument).
      if (FFmt[start] == u'*') --FNext;
      i = start;
    }
    bool left = false;
    if (i < FFmt.size() && FFmt[i] == u'-') {
      left = true;
      ++i;
    }
    Int64 width = Number(i);
    if (width < -1) {  // a negative width given by "*" justifies left
      left = true;
      width = -width;
    }
    Int64 prec = -1;
    if (i < FFmt.size() && FFmt[i] == u'.') {
      ++i;
      prec = Number(i);
      if (prec < 0) prec = -1;
    }
    if (i >= FFmt.size()) RaiseFormat(FFmt);
    Char type = FFmt[i++];
    if (type >= u'a' && type <= u'z') type = static_cast<Char>(type - 32);
    String text = Convert(type, static_cast<int>(prec));
    if (width > 0 && static_cast<size_t>(width) > text.size()) {
      String pad(static_cast<size_t>(width) - text.size(), u' ');
      text = left ? text + pad : pad + text;
    }
    FOut += text;
  }

  static bool IsInteger(const TVarRec& a) { return a.VType == vkInteger || a.VType == vkInt64; }

  static String ZeroPad(String digits, int prec) {
    bool neg = !digits.empty() && digits[0] == u'-';
    size_t n = digits.size() - neg;
    if (prec > 0 && static_cast<size_t>(prec) > n) digits.insert(neg, static_cast<size_t>(prec) - n, u'0');
    return digits;
  }

  String Convert(Char type, int prec) {
    switch (type) {
      case u'D': {
        const TVarRec& a = Next();
        if (!IsInteger(a)) RaiseFormat(FFmt);
        String s = a.VUnsigned ? UIntToStr(static_cast<UInt64>(a.VInt64)) : IntToStr(a.VInt64);
        return ZeroPad(s, prec);
      }
      case u'U': {
        const TVarRec& a = Next();
        if (!IsInteger(a)) RaiseFormat(FFmt);
        UInt64 v = a.VType == vkInteger ? static_cast<uint32_t>(a.VInt64) : static_cast<UInt64>(a.VInt64);
        return ZeroPad(UIntToStr(v), prec);
      }
      case u'X': {
        const TVarRec& a = Next();
        if (!IsInteger(a)) RaiseFormat(FFmt);
        UInt64 v = a.VType == vkInteger ? static_cast<uint32_t>(a.VInt64) : static_cast<UInt64>(a.VInt64);
        return HexDigits(v, prec);
      }
      case u'E':
      case u'F':
      case u'G':
      case u'N':
      case u'M': {
        const TVarRec& a = Next();
        TDecimal d;
        if (a.VType == vkExtended) {
          if (!std::isfinite(a.VExtended)) return SpecialText(a.VExtended);
          d = ExtendedToDecimal(a.VExtended);
        } else if (a.VType == vkCurrency) {
          d = CurrencyToDecimal(a.VCurrency);
        } else {
          RaiseFormat(FFmt);
        }
        switch (type) {
          case u'E': return FormatDecimal(d, ffExponent, prec < 0 ? 15 : prec, 3);
          case u'F': return FormatDecimal(d, ffFixed, 18, prec < 0 ? 2 : prec);
          case u'G': return FormatDecimal(d, ffGeneral, prec < 0 ? 15 : prec, 0);
          case u'N': return FormatDecimal(d, ffNumber, 18, prec < 0 ? 2 : prec);
          default: return FormatDecimal(d, ffCurrency, 18, prec < 0 ? CurrencyDecimals : prec);
        }
      }
      case u'P': {
        const TVarRec& a = Next();
        const void* p;
        if (a.VType == vkPointer) p = a.VPointer;
        else if (a.VType == vkPWideChar) p = a.VString.Data;
        else RaiseFormat(FFmt);
        return HexDigits(reinterpret_cast<uintptr_t>(p), static_cast<int>(sizeof(void*) * 2));
      }
      case u'S': {
        const TVarRec& a = Next();
        String s;
        switch (a.VType) {
          case vkUnicodeString:
          case vkPWideChar: s.assign(a.VString.Data, a.VString.Length); break;
          case vkAnsiString: s = AnsiToString(std::string_view(a.VAnsi.Data, a.VAnsi.Length)); break;
          case vkWideChar: s.assign(1, a.VWideChar); break;
          case vkChar: s.assign(1, AnsiCharToWide(static_cast<uint8_t>(a.VChar))); break;
          default: RaiseFormat(FFmt);
        }
        if (prec >= 0 && static_cast<size_t>(prec) < s.size()) s.resize(static_cast<size_t>(prec));
        return s;
      }
      default:
        RaiseFormat(FFmt);
    }
  }
};

// --- FormatFloat -------------------------------------------------------------

struct TSection {
  StringView Text;
  int IntPlaces = 0;       // "0" and "#" before the decimal point
  int IntZeros = 0;        // placeholders from the first "0" on, before the point
  int FracPlaces = 0;      // placeholders after the point
  int FracZeros = 0;       // up to the last "0" after the point
  bool Thousands = false;
  bool Scientific = false;
  bool HasDigits = false;
};

TSection ParseSection(StringView text) {
  TSection s;
  s.Text = text;
  bool point = false;
  bool seenIntZero = false;
  for (size_t i = 0; i < text.size(); ++i) {
    Char c = text[i];
    if (c == u'\'' || c == u'"') {
      size_t close = text.find(c, i + 1);
      i = close == StringView::npos ? text.size() : close;
    } else if (c == u'0' || c == u'#') {
      s.HasDigits = true;
      if (point) {
        ++s.FracPlaces;
        if (c == u'0') s.FracZeros = s.FracPlaces;
      } else {
        ++s.IntPlaces;
        if (c == u'0') seenIntZero = true;
        if (seenIntZero) ++s.IntZeros;
      }
    } else if (c == u'.') {
      point = true;
    } else if (c == u',') {
      s.Thousands = true;
    } else if ((c == u'E' || c == u'e') && i + 1 < text.size() && (text[i + 1] == u'+' || text[i + 1] == u'-')) {
      s.Scientific = true;
      // The exponent's zeros are not digit places of the mantissa.
      ++i;
      while (i + 1 < text.size() && text[i + 1] == u'0') ++i;
    }
  }
  return s;
}

String ApplySection(const TSection& sec, Extended value, bool withSign) {
  TDecimal d = ExtendedToDecimal(value);
  int exponent = 0;
  if (sec.Scientific) {
    RoundDecimal(d, std::max(1, sec.IntPlaces + sec.FracPlaces));
    if (!d.Digits.empty()) exponent = d.Exponent - sec.IntPlaces;
    d.Exponent = d.Digits.empty() ? 0 : sec.IntPlaces;
  } else {
    RoundTo(d, 15, sec.FracPlaces);
  }
  bool negative = withSign && d.Negative && !d.Digits.empty();

  // The integer digits, at least as many as the "0" places ask for.
  std::string intDigits;
  for (int i = 0; i < d.Exponent; ++i) intDigits.push_back(DigitAt(d, i));
  while (static_cast<int>(intDigits.size()) < sec.IntZeros) intDigits.insert(intDigits.begin(), '0');
  // A mantissa always shows a digit: zero in "#.###E-0" is "0E0", not "E0".
  if (sec.Scientific && intDigits.empty() && sec.IntPlaces > 0) intDigits = "0";
  // The fraction, without trailing zeros beyond the "0" places.
  std::string frac;
  for (int k = 0; k < sec.FracPlaces; ++k) frac.push_back(DigitAt(d, d.Exponent + k));
  while (static_cast<int>(frac.size()) > sec.FracZeros && frac.back() == '0') frac.pop_back();

  String out;
  if (negative) out.push_back(u'-');
  int L = static_cast<int>(intDigits.size());
  int intPlace = 0, fracPlace = 0;
  bool point = false;
  auto emitDigit = [&](int idx) {
    out.push_back(static_cast<Char>(intDigits[static_cast<size_t>(idx)]));
    if (sec.Thousands && idx + 1 < L && (L - 1 - idx) % 3 == 0) out.push_back(ThousandSeparator);
  };
  StringView t = sec.Text;
  for (size_t i = 0; i < t.size(); ++i) {
    Char c = t[i];
    if (c == u'\'' || c == u'"') {
      size_t close = t.find(c, i + 1);
      size_t end = close == StringView::npos ? t.size() : close;
      out.append(t.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == u'0' || c == u'#') {
      if (!point) {
        // Placeholder k shows digit k - (places - digits); the first one also
        // shows every digit that has no place of its own.
        int idx = intPlace - (sec.IntPlaces - L);
        if (intPlace == 0)
          for (int j = 0; j < idx; ++j) emitDigit(j);
        if (idx >= 0) emitDigit(idx);
        ++intPlace;
      } else {
        if (fracPlace < static_cast<int>(frac.size())) out.push_back(static_cast<Char>(frac[static_cast<size_t>(fracPlace)]));
        ++fracPlace;
      }
    } else if (c == u'.') {
      if (!point) {
        point = true;
        // No integer places at all: the integer digits still show.
        if (sec.IntPlaces == 0)
          for (int j = 0; j < L; ++j) emitDigit(j);
        if (!frac.empty()) out.push_back(DecimalSeparator);
      }
    } else if (c == u',') {
      // Only asks for separators.
    } else if ((c == u'E' || c == u'e') && i + 1 < t.size() && (t[i + 1] == u'+' || t[i + 1] == u'-')) {
      bool plus = t[i + 1] == u'+';
      i += 1;
      int zeros = 0;
      while (i + 1 < t.size() && t[i + 1] == u'0') ++i, ++zeros;
      out.push_back(c);
      out += ExponentText(exponent, plus, std::min(zeros, 4));
    } else {
      out.push_back(c);
    }
  }
  // Digits of a section without a decimal point but with integer places
  // that the loop never reached cannot happen; a section without any places
  // shows only its literals.
  return out;
}

// Splits at ";" outside quotes.
std::vector<StringView> Sections(StringView f) {
  std::vector<StringView> parts;
  size_t start = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    Char c = f[i];
    if (c == u'\'' || c == u'"') {
      size_t close = f.find(c, i + 1);
      i = close == StringView::npos ? f.size() - 1 : close;
    } else if (c == u';') {
      parts.push_back(f.substr(start, i - start));
      start = i + 1;
      if (parts.size() == 2) break;
    }
  }
  parts.push_back(f.substr(start));
  return parts;
}

bool RoundsToZero(const TSection& sec, Extended value) {
  TDecimal d = ExtendedToDecimal(value);
  if (sec.Scientific) return d.Digits.empty();
  RoundTo(d, 15, sec.FracPlaces);
  return d.Digits.empty();
}

}  // namespace

TVarRec::TVarRec(const Char* s) : VType(vkPWideChar), VString{s, s ? std::char_traits<Char>::length(s) : 0} {}

String Format(StringView fmt, std::initializer_list<TVarRec> args) {
  return Format(fmt, args.begin(), args.size());
}

String Format(StringView fmt, const std::vector<TVarRec>& args) { return Format(fmt, args.data(), args.size()); }

String Format(StringView fmt, const TVarRec* args, size_t count) { return TFormatter(fmt, args, count).Run(); }

String IntToStr(Int64 value) { return AsciiToString(std::to_string(value)); }
String UIntToStr(UInt64 value) { return AsciiToString(std::to_string(value)); }

String IntToHex(Integer value, Integer digits) { return HexDigits(static_cast<uint32_t>(value), digits); }
String IntToHex(Cardinal value, Integer digits) { return HexDigits(value, digits); }
String IntToHex(Int64 value, Integer digits) { return HexDigits(static_cast<UInt64>(value), digits); }
String IntToHex(UInt64 value, Integer digits) { return HexDigits(value, digits); }

void AppendHexBytes(String& out, const uint8_t* bytes, size_t count) {
  out.reserve(out.size() + 2 * count);
  for (size_t i = 0; i < count; ++i) {
    out.push_back(static_cast<Char>(kHexDigits[bytes[i] >> 4]));
    out.push_back(static_cast<Char>(kHexDigits[bytes[i] & 15]));
  }
}

bool TryStrToInt(StringView s, Integer& value) {
  Int64 v;
  if (!ParseInteger(s, false, v)) return false;
  value = static_cast<Integer>(v);
  return true;
}

Integer Val(StringView s, Integer& code) {
  Int64 v = 0;
  if (ParseInteger(s, false, v)) {
    code = 0;
    return static_cast<Integer>(v);
  }
  size_t stop = 0;
  ParseInteger(s, false, v, &stop);
  code = static_cast<Integer>(stop) + 1;
  return static_cast<Integer>(v);
}

Integer StrToInt(StringView s) {
  Integer v;
  if (!TryStrToInt(s, v)) RaiseInteger(s);
  return v;
}

Integer StrToIntDef(StringView s, Integer def) {
  Integer v;
  return TryStrToInt(s, v) ? v : def;
}

bool TryStrToInt64(StringView s, Int64& value) { return ParseInteger(s, true, value); }

Int64 StrToInt64(StringView s) {
  Int64 v;
  if (!TryStrToInt64(s, v)) RaiseInteger(s);
  return v;
}

Int64 StrToInt64Def(StringView s, Int64 def) {
  Int64 v;
  return TryStrToInt64(s, v) ? v : def;
}

bool TryStrToBool(StringView s, bool& value) {
  auto same = [](StringView a, StringView b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      Char x = a[i] >= u'a' && a[i] <= u'z' ? static_cast<Char>(a[i] - 32) : a[i];
      if (x != b[i]) return false;
    }
    return true;
  };
  if (same(s, u"TRUE")) {
    value = true;
    return true;
  }
  if (same(s, u"FALSE")) {
    value = false;
    return true;
  }
  Extended v;
  if (!ParseFloat(s, v)) return false;
  value = v != 0;
  return true;
}

bool StrToBool(StringView s) {
  bool v;
  if (!TryStrToBool(s, v)) throw EConvertError(u"'" + String(s) + u"' is not a valid boolean value");
  return v;
}

bool StrToBoolDef(StringView s, bool def) {
  bool v;
  return TryStrToBool(s, v) ? v : def;
}

String BoolToStr(bool b, bool useBoolStrs) {
  if (useBoolStrs) return b ? u"True" : u"False";
  return b ? u"-1" : u"0";
}

String FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits) {
  if (!std::isfinite(value)) return SpecialText(value);
  return FormatDecimal(ExtendedToDecimal(value), format, precision, digits);
}

String FloatToStr(Extended value) { return FloatToStrF(value, ffGeneral, 15, 0); }

String FormatFloat(StringView format, Extended value) {
  if (!std::isfinite(value)) return SpecialText(value);
  std::vector<StringView> parts = Sections(format);
  TSection pos = ParseSection(parts[0]);
  const TSection* sec = &pos;
  TSection neg, zero;
  bool withSign = true;
  if (parts.size() > 1 && std::signbit(value) && value != 0 && !parts[1].empty()) {
    neg = ParseSection(parts[1]);
    sec = &neg;
    withSign = false;
  }
  if (parts.size() > 2 && !parts[2].empty() && RoundsToZero(*sec, value)) {
    zero = ParseSection(parts[2]);
    sec = &zero;
    withSign = false;
  }
  // An empty section (the whole format empty, or an empty positive section
  // that applies) and a number too long for a section without an exponent
  // are written as FloatToStr writes them.
  if (sec->Text.empty() || (!sec->Scientific && ExtendedToDecimal(value).Exponent > 18)) return FloatToStr(value);
  return ApplySection(*sec, value, withSign);
}

bool TryStrToFloat(StringView s, Extended& value) { return ParseFloat(s, value); }

bool TryStrToFloat(StringView s, Double& value) {
  Extended v;
  if (!ParseFloat(s, v) || std::fabs(v) > DBL_MAX) return false;
  value = static_cast<Double>(v);
  return true;
}

Extended StrToFloat(StringView s) {
  Extended v;
  if (!ParseFloat(s, v)) RaiseFloat(s);
  return v;
}

Extended StrToFloatDef(StringView s, Extended def) {
  Extended v;
  return ParseFloat(s, v) ? v : def;
}

// Nineteen digits: every Currency value shows whole.
String CurrToStr(Currency value) { return FormatGeneral(CurrencyToDecimal(value.Value), 19, 0); }

bool TryStrToCurr(StringView s, Currency& value) {
  Extended v;
  if (!ParseFloat(s, v)) return false;
  long double scaled = std::nearbyint(v * 10000.0L);
  // Int64 holds -2^63 up to 2^63 - 1: the most negative Currency reads back
  // as CurrToStr writes it.
  if (!(scaled < 9223372036854775808.0L && scaled >= -9223372036854775808.0L)) return false;
  value = Currency::FromScaled(static_cast<Int64>(scaled));
  return true;
}

Currency StrToCurr(StringView s) {
  Currency c;
  if (!TryStrToCurr(s, c)) RaiseFloat(s);
  return c;
}

Int64 Round(Extended value) {
  Extended r = std::nearbyint(value);  // the default rounding: halves to even
  if (!FitsInt64(r)) RaiseInvalidOp();
  return static_cast<Int64>(r);
}

Int64 Trunc(Extended value) {
  Extended r = std::trunc(value);
  if (!FitsInt64(r)) RaiseInvalidOp();
  return static_cast<Int64>(r);
}

Extended Frac(Extended value) { return value - std::trunc(value); }
Extended Int(Extended value) { return std::trunc(value); }

Integer MulDiv(Integer a, Integer b, Integer c) {
  if (c == 0) return -1;
  Int64 p = static_cast<Int64>(a) * b;
  Int64 q = p / c, r = p % c;
  // Halves go away from zero.
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -static_cast<Int64>(c) : c)) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<Integer>(q);
}

String IfThen(bool cond, StringView t, StringView f) { return String(cond ? t : f); }

bool SameValue(Double a, Double b, Double epsilon) {
  constexpr Double DoubleResolution = 1E-12;
  if (epsilon == 0) epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * DoubleResolution, DoubleResolution);
  return a > b ? (a - b) <= epsilon : (b - a) <= epsilon;
}

bool IsZero(Double value, Double epsilon) {
  if (epsilon == 0) epsilon = 1E-12;
  return std::fabs(value) <= epsilon;
}
