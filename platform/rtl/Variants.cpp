/*
 * Implements a tagged value that can hold a number, date, string, array or value of a registered
 * custom type, with its conversions, comparisons, addition and array routines. The value is a type
 * code plus a small payload: numbers sit in the payload itself, while strings and arrays are heap
 * objects that it owns and copies deeply. Conversions run through a few functions that switch on
 * the source's type and throw when it does not fit; the As methods, VarAsType and the writing of
 * array elements build on them. Custom values are first turned into plain ones by a handler found
 * in a mutex-guarded registry, so a handler must outlive the values of its type.
 */
#include "platform/rtl/Variants.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <mutex>
#include <ostream>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/TypeInfo.h"

namespace {

// The unit's messages.
constexpr const Char* SVarTypeCastError = u"Could not convert variant of type (%s) into type (%s)";
constexpr const Char* SVarOverflow = u"Variant overflow";
constexpr const Char* SVarInvalidOp = u"Invalid variant operation";
constexpr const Char* SVarBadIndex = u"Variant or safe array index out of bounds";
constexpr const Char* SVarArrayCreate = u"Error creating variant or safe array";
constexpr const Char* SInvalidVarCast = u"Invalid variant type conversion";
constexpr const Char* SVarNotArray = u"Variant is not an array";
constexpr const Char* SVarArrayNotLocked = u"Variant or safe array is not locked";
constexpr const Char* SVarArrayLocked = u"Variant or safe array is locked";
constexpr const Char* STooManyCustomTypes = u"Too many custom variant types";
constexpr const Char* SCustomTypeOutOfRange = u"Custom variant type (%s) is out of range";
constexpr const Char* SCustomTypeUsed = u"Custom variant type (%s) already used by %s";

}  // namespace

// The payload of a variant array: its element type, bounds and elements,
// the first dimension varying fastest in memory as in OLE safe arrays, so
// that only the last dimension can grow or shrink in place.
struct TVarArrayData {
  TVarType ElType = varEmpty;
  // One entry per dimension, in the order the indices are given. The low bound may be negative and
  // the element count may be zero.
  std::vector<TVarArrayBound> Bounds;
  size_t ElSize = 0;
  // The product of the element counts: bounds 0..2 and 0..3 give 3 * 4 = 12. Freeing the storage
  // relies on it to know how many objects to destroy.
  size_t Count = 0;
  // Raw storage from AllocateElements, owned by this object. It stays null until the allocation
  // has succeeded.
  void* Data = nullptr;
  // Locks nest: each VarArrayLock needs its own VarArrayUnlock before the array can be resized. A
  // copy of the array starts unlocked.
  int LockCount = 0;

  TVarArrayData() = default;
  // A memberwise copy would free Data twice; CopyArray makes the deep copy instead.
  TVarArrayData(const TVarArrayData&) = delete;
  TVarArrayData& operator=(const TVarArrayData&) = delete;
  ~TVarArrayData();
};

// Reaches the representation for the conversions below.
struct TVariantAccess {
  // None of these readers checks the type code. The caller must have tested VType first, since
  // casting Ptr to the wrong class is undefined.
  static int64_t Int(const Variant& v) { return v.FValue.Int; }
  static uint64_t UInt(const Variant& v) { return v.FValue.UInt; }
  static double Dbl(const Variant& v) { return v.FValue.Double; }
  static float Sgl(const Variant& v) { return v.FValue.Single; }
  static bool Bool(const Variant& v) { return v.FValue.Bool; }
  static const String& Str(const Variant& v) { return *static_cast<const String*>(v.FValue.Ptr); }
  static const AnsiString& Ansi(const Variant& v) { return *static_cast<const AnsiString*>(v.FValue.Ptr); }
  static TVarArrayData& Arr(const Variant& v) { return *static_cast<TVarArrayData*>(v.FValue.Ptr); }
  // Takes ownership of data and derives the type code from its element type, so an array of bytes
  // becomes varArray | varByte.
  static Variant MakeArray(TVarArrayData* data) {
    Variant v;
    v.FType = static_cast<TVarType>(varArray | data->ElType);
    v.FValue.Ptr = data;
    return v;
  }
  // A date lies in the same payload member as a double, so the type code is all that tells the two
  // apart.
  static void SetDate(Variant& v, double d) {
    v.Clear();
    v.FType = varDate;
    v.FValue.Double = d;
  }
  static Variant MakeNull() {
    Variant v;
    v.FType = varNull;
    return v;
  }
  // varOleStr and varUString both hold a String on the heap, so changing the code after the copy
  // is enough. Clear and the copy assignment treat the two alike.
  static void SetOleStr(Variant& v, const String& s) {
    v = Variant(s);
    v.FType = varOleStr;
  }
};

using A = TVariantAccess;

namespace {
TVarArrayData* CopyArray(const TVarArrayData& from);
}  // namespace

namespace {

// ------------------------------------------------------------- registry

struct TRegistry {
  // Guards Types. Handler methods run outside the lock, because lookups release it before they
  // return the pointer; a handler can therefore look up types itself without a deadlock.
  std::mutex Lock;
  // A null entry is a free slot, left by a destroyed handler or by a gap below a requested code.
  // The registry does not own the handlers.
  std::vector<TCustomVariantType*> Types;  // by code - CFirstUserType
};

// Allocated on first use and never deleted, so a handler that is a static object can still
// unregister at exit, whatever the order of destruction.
TRegistry& Registry() {
  static TRegistry* registry = new TRegistry;
  return *registry;
}

// Tells whether the code lies in the custom range, not whether a handler is registered for it;
// HandlerOf answers that.
bool IsCustomCode(TVarType t) { return t >= CFirstUserType && t <= CMaxVarType; }

// Null when the code is outside the custom range or its slot is free. The pointer is good just as
// long as the handler lives.
TCustomVariantType* HandlerOf(TVarType t) {
  TCustomVariantType* h = nullptr;
  return FindCustomVariantType(t, h) ? h : nullptr;
}

// ------------------------------------------------------------- errors

[[noreturn]] void CastError(TVarType from, TVarType to) {
  throw EVariantTypeCastError(Format(SVarTypeCastError, {VarTypeAsText(from), VarTypeAsText(to)}));
}
[[noreturn]] void OverflowError() { throw EVariantOverflowError(SVarOverflow); }
[[noreturn]] void InvalidOp() { throw EVariantInvalidOpError(SVarInvalidOp); }

bool IsStrType(TVarType t) { return t == varUString || t == varOleStr || t == varString; }
// Boolean counts as ordinal, so VarIsNumeric is true for it and it takes part in integer addition
// as 0 or -1.
bool IsOrdinalType(TVarType t) {
  switch (t) {
    case varSmallint: case varInteger: case varBoolean: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64: case varUInt64:
      return true;
    default:
      return false;
  }
}
// A date is left out although it is stored as a double, so VarIsFloat and VarIsNumeric are false
// for it.
bool IsFloatType(TVarType t) { return t == varSingle || t == varDouble || t == varCurrency; }

// Valid for the three string types alone, since anything but varString is read as a String.
String StrOf(const Variant& v) { return v.VType() == varString ? AnsiToString(A::Ansi(v)) : A::Str(v); }

// A custom value converted by its handler to a plain one of `to`.
Variant FromCustom(const Variant& v, TVarType to) {
  TCustomVariantType* h = HandlerOf(v.VType());
  if (!h) CastError(v.VType(), to);
  Variant out;
  h->CastTo(out, v, to);
  // The callers call themselves again on the result. A handler that answered with another custom
  // value could keep them going round, so that is refused here.
  if (IsCustomCode(out.VType())) CastError(v.VType(), to);
  return out;
}

// ------------------------------------------------------------- conversions
//
// Each takes the type asked for only to name it in a failure.

Int64 DoubleToInt64(double d) {
  // Testing before rounding is enough: doubles near 2^63 are already whole, so rounding cannot
  // carry one over the limit. NaN and the infinities are refused here too.
  if (!FitsInt64(d)) OverflowError();
  // In that mode 2.5 becomes 2, 3.5 becomes 4 and -2.5 becomes -2.
  return static_cast<Int64>(std::nearbyint(d));  // the default rounding: half to even
}

// Null has no case of its own and ends in the cast error, unlike Empty, which reads as 0.
Int64 ToInt64(const Variant& v, TVarType to) {
  switch (v.VType()) {
    case varEmpty: return 0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return A::Int(v);
    case varUInt64:
      // From 2^63 up there is no signed counterpart, and a plain cast would turn the value
      // negative.
      if (A::UInt(v) > static_cast<uint64_t>(INT64_MAX)) OverflowError();
      return static_cast<Int64>(A::UInt(v));
    case varBoolean: return A::Bool(v) ? -1 : 0;
    case varSingle: return DoubleToInt64(A::Sgl(v));
    case varDouble: case varDate: return DoubleToInt64(A::Dbl(v));
    case varCurrency: {
      // Rounds half to even without leaving integers. The remainder keeps the sign of c, hence a
      // line for each sign. 2.5 is 25000: q = 2, r = 5000, q is even and stays 2. 3.5 gives q = 3,
      // which is odd, so 4; -3.5 gives q = -3, r = -5000, so -4.
      Int64 c = A::Int(v), q = c / 10000, r = c % 10000;
      if (r > 5000 || (r == 5000 && (q & 1))) ++q;
      if (r < -5000 || (r == -5000 && (q & 1))) --q;
      return q;
    }
    case varUString: case varOleStr: case varString: {
      String s = StrOf(v);
      Int64 i;
      // Whole numbers are tried first because a double has 53 bits of precision: 9007199254740993
      // would come back as 9007199254740992 by way of a float.
      if (TryStrToInt64(s, i)) return i;
      Double d;
      // Text with a fraction is rounded just as a double is, and a number too large for Int64 that
      // parses here overflows instead of failing as a bad cast.
      if (TryStrToFloat(s, d)) return DoubleToInt64(d);
      CastError(v.VType(), to);
    }
    default:
      if (IsCustomCode(v.VType())) return ToInt64(FromCustom(v, to), to);
      CastError(v.VType(), to);
  }
}

// Beyond 2^53 the low digits of a 64-bit integer can be lost here, which is why Compare and
// operator+ work in integers where both operands allow it.
Double ToDouble(const Variant& v, TVarType to) {
  switch (v.VType()) {
    case varEmpty: return 0;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return static_cast<Double>(A::Int(v));
    case varUInt64: return static_cast<Double>(A::UInt(v));
    case varBoolean: return A::Bool(v) ? -1 : 0;
    case varSingle: return A::Sgl(v);
    case varDouble: case varDate: return A::Dbl(v);
    case varCurrency: return static_cast<Double>(A::Int(v)) / 10000.0;
    case varUString: case varOleStr: case varString: {
      String s = StrOf(v);
      Double d;
      // The number comes before the date, so text that parses as a number is taken as a day count
      // even when a date is asked for.
      if (TryStrToFloat(s, d)) return d;
      // A date's text reads as a date, by the format settings a date prints
      // in; as a mere number it stays an error.
      TDateTime when;
      if (to == varDate && TryStrToDateTime(s, when)) return when;
      CastError(v.VType(), to);
    }
    default:
      if (IsCustomCode(v.VType())) return ToDouble(FromCustom(v, to), to);
      CastError(v.VType(), to);
  }
}

// A number beyond a single's range overflows rather than becoming an
// infinity (the conversion is not even defined in C++).
float ToSingle(const Variant& v) {
  Double d = ToDouble(v, varSingle);
  // An infinity or NaN passes this test and is carried over. Precision lost within the range is no
  // error either.
  if (!FitsSingle(d)) OverflowError();
  return static_cast<float>(d);
}

bool ToBool(const Variant& v) {
  switch (v.VType()) {
    case varBoolean: return A::Bool(v);
    case varUString: case varOleStr: case varString: {
      bool b;
      if (TryStrToBool(StrOf(v), b)) return b;
      CastError(v.VType(), varBoolean);
    }
    // Tested as doubles, because ToInt64 would round 0.4 to 0 and make it false.
    case varSingle: case varDouble: case varDate: case varCurrency: return ToDouble(v, varBoolean) != 0;
    // Tested directly, because ToInt64 overflows from 2^63 up.
    case varUInt64: return A::UInt(v) != 0;
    default:
      if (IsCustomCode(v.VType())) return ToBool(FromCustom(v, varBoolean));
      return ToInt64(v, varBoolean) != 0;
  }
}

Currency ToCurrency(const Variant& v) {
  // Rounds to the fourth decimal: 1.23456 * 10000 = 12345.6, which becomes 12346, that is 1.2346.
  auto fromDouble = [](double d) {
    // Judged scaled: the largest currency is no double, and the one next to
    // it scales to 2^63, which no 64-bit integer holds.
    double scaled = std::nearbyint(d * 10000.0);
    if (!FitsInt64(scaled)) OverflowError();
    return Currency::FromScaled(static_cast<int64_t>(scaled));
  };
  switch (v.VType()) {
    // Passed on in scaled form, so no digit is lost on a way through double.
    case varCurrency: return Currency::FromScaled(A::Int(v));
    case varSingle: case varDouble: case varDate: return fromDouble(ToDouble(v, varCurrency));
    case varUString: case varOleStr: case varString: {
      Currency c;
      if (TryStrToCurr(StrOf(v), c)) return c;
      CastError(v.VType(), varCurrency);
    }
    default: {
      if (IsCustomCode(v.VType())) return ToCurrency(FromCustom(v, varCurrency));
      Int64 i = ToInt64(v, varCurrency), scaled;
      // An integer fits up to 2^63 / 10000, about 922 trillion; beyond that the scaled value
      // overflows.
      if (__builtin_mul_overflow(i, Int64{10000}, &scaled)) OverflowError();
      return Currency::FromScaled(scaled);
    }
  }
}

// Null ends in the cast error here, so VarToStrDef looks for it before it asks for text. Arrays
// have no text form and fail the same way.
String ToText(const Variant& v) {
  switch (v.VType()) {
    case varEmpty: return String();
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return IntToStr(A::Int(v));
    case varUInt64: return UIntToStr(A::UInt(v));
    case varBoolean: return BoolToStr(A::Bool(v), true);
    case varSingle: return FloatToStr(A::Sgl(v));
    case varDouble: return FloatToStr(A::Dbl(v));
    case varCurrency: return CurrToStr(Currency::FromScaled(A::Int(v)));
    case varDate: return DateTimeToStr(A::Dbl(v));
    case varUString: case varOleStr: case varString: return StrOf(v);
    default:
      if (IsCustomCode(v.VType())) return ToText(FromCustom(v, varUString));
      CastError(v.VType(), varUString);
  }
}

// The kind a comparison or an addition works in.
enum class TKind { Null, Empty, Str, Int, UInt, Float, Curr, Date, Other };

// UInt64 is picked out before the other ordinals because its upper half needs a comparison of its
// own. Codes without a kind become Other, which Compare and operator+ refuse.
TKind KindOf(TVarType t) {
  switch (t) {
    case varNull: return TKind::Null;
    case varEmpty: return TKind::Empty;
    case varUString: case varOleStr: case varString: return TKind::Str;
    case varUInt64: return TKind::UInt;
    case varSingle: case varDouble: return TKind::Float;
    case varCurrency: return TKind::Curr;
    case varDate: return TKind::Date;
    default: return IsOrdinalType(t) ? TKind::Int : TKind::Other;
  }
}

// A pair that is neither less, greater nor equal, such as NaN beside a number, ends as vrNotEqual.
template <class T>
TVariantRelationship Relate(T a, T b) {
  return a < b ? vrLessThan : b < a ? vrGreaterThan : a == b ? vrEqual : vrNotEqual;
}

// Brings a plain operand into the custom type of the other, as the custom
// type's Cast decides.
Variant PromoteTo(const TCustomVariantType& h, const Variant& v) {
  // A value already of the type skips Cast, which in the base class throws.
  if (v.VType() == h.VarType()) return v;
  Variant out;
  h.Cast(out, v);
  return out;
}

// When both operands are custom the left one's type decides, and the right one is handed to its
// Cast. The result is null if that deciding type has no handler, even when the other has one.
const TCustomVariantType* CustomOf(const Variant& a, const Variant& b) {
  if (IsCustomCode(a.VType())) return HandlerOf(a.VType());
  if (IsCustomCode(b.VType())) return HandlerOf(b.VType());
  return nullptr;
}

// Goes from the special kinds to the general one: custom, Null, Empty, strings, integers,
// currencies and last doubles. Later branches rely on the earlier ones having returned, so their
// order matters.
TVariantRelationship Compare(const Variant& a, const Variant& b) {
  if (IsCustomCode(a.VType()) || IsCustomCode(b.VType())) {
    const TCustomVariantType* h = CustomOf(a, b);
    if (!h) InvalidOp();
    TVariantRelationship rel = vrNotEqual;
    h->Compare(PromoteTo(*h, a), PromoteTo(*h, b), rel);
    return rel;
  }
  TKind ka = KindOf(a.VType()), kb = KindOf(b.VType());
  if (ka == TKind::Other || kb == TKind::Other) InvalidOp();
  // A single Null leaves the pair unordered: vrNotEqual makes both < and <= false.
  if (ka == TKind::Null || kb == TKind::Null) return ka == kb ? vrEqual : vrNotEqual;
  if (ka == TKind::Empty && kb == TKind::Empty) return vrEqual;
  if (ka == TKind::Str && kb == TKind::Str) {
    // Compares UTF-16 code units, with regard to case and without regard to language: "Z" comes
    // before "a".
    int c = StrOf(a).compare(StrOf(b));
    return c < 0 ? vrLessThan : c > 0 ? vrGreaterThan : vrEqual;
  }
  // Empty beside a string is ''.
  if (ka == TKind::Str && kb == TKind::Empty) return StrOf(a).empty() ? vrEqual : vrGreaterThan;
  if (ka == TKind::Empty && kb == TKind::Str) return StrOf(b).empty() ? vrEqual : vrLessThan;
  // Two integers compare exactly, unsigned ones beyond Int64 included.
  auto isInt = [](TKind k) { return k == TKind::Int || k == TKind::UInt || k == TKind::Empty; };
  // Empty counts as an integer here and reads as 0.
  if (isInt(ka) && isInt(kb)) {
    if (ka == TKind::UInt || kb == TKind::UInt) {
      // A negative signed value is below every unsigned one.
      auto wide = [](const Variant& v, TKind k) -> std::pair<bool, uint64_t> {
        if (k == TKind::UInt) return {false, A::UInt(v)};
        Int64 i = ToInt64(v, varUInt64);
        return {i < 0, static_cast<uint64_t>(i)};
      };
      auto [na, ua] = wide(a, ka);
      auto [nb, ub] = wide(b, kb);
      // The flags mark a negative value. For -1 beside an unsigned 5 they differ, and -1 is the
      // lesser; as plain bits it would be 2^64 - 1 and the greater. One side is unsigned and so
      // never flagged, hence equal flags mean that both values are non-negative and ua and ub
      // compare directly.
      if (na != nb) return na ? vrLessThan : vrGreaterThan;
      return Relate(ua, ub);
    }
    return Relate(ToInt64(a, varInt64), ToInt64(b, varInt64));
  }
  // Both sides have the same scale, so the stored integers compare exactly.
  if (ka == TKind::Curr && kb == TKind::Curr) return Relate(A::Int(a), A::Int(b));
  return Relate(ToDouble(a, varDouble), ToDouble(b, varDouble));
}

// The operators ==, < and <= come this way for custom values: they put the operator itself to the
// handler, where Compare asks it for a relationship.
bool CustomCompareOp(const Variant& a, const Variant& b, TVarOp op) {
  const TCustomVariantType* h = CustomOf(a, b);
  if (!h) InvalidOp();
  return h->CompareOp(PromoteTo(*h, a), PromoteTo(*h, b), op);
}

// Whole numbers beyond Int64 as text: blanks, an optional "+", decimal digits.
bool TryTextToUInt64(const String& s, UInt64& value) {
  size_t i = 0;
  while (i < s.size() && s[i] <= u' ') ++i;
  if (i < s.size() && s[i] == u'+') ++i;
  // Blanks alone, or a sign with nothing after it, are no number.
  if (i == s.size()) return false;
  UInt64 v = 0;
  for (; i < s.size(); ++i) {
    // A minus sign, a separator or a trailing blank fails as well; AsUInt64 then tries its other
    // parsers.
    if (s[i] < u'0' || s[i] > u'9') return false;
    // Both steps can overflow. 2^64 - 1 is 18446744073709551615, so after 1844674407370955161 a
    // last digit of 5 passes and a 6 fails in the addition. The caller's value is untouched on
    // failure.
    if (__builtin_mul_overflow(v, UInt64{10}, &v) || __builtin_add_overflow(v, UInt64(s[i] - u'0'), &v)) return false;
  }
  value = v;
  return true;
}

// Meaningful for ordinal codes alone, as it would answer true for a double too. operator+ asks it
// after both operands have proved to be integers.
bool Is32Bit(TVarType t) { return t != varInt64 && t != varUInt64; }

// True is all bits set in the integer it becomes: -1 where there is a
// sign, the width's largest value where there is none (255 as a Byte).
Int64 UnsignedOf(const Variant& v, Int64 allBits) {
  // Without this case True would arrive as -1 and fail the range tests for Byte, Word and LongWord
  // in VarAsType.
  if (v.VType() == varBoolean) return A::Bool(v) ? allBits : 0;
  return v.AsInt64();
}

}  // namespace

// ---------------------------------------------------------------- Variant

Variant::Variant(const String& v) : FType(varUString) { FValue.Ptr = new String(v); }
Variant::Variant(const AnsiString& v) : FType(varString) { FValue.Ptr = new AnsiString(v); }
// Becomes a one-dimensional byte array that starts at 0. An empty vector gives the bounds 0..-1,
// which is a valid array of no elements.
Variant::Variant(const TBytes& v) {
  FValue.Int = 0;
  *this = VarArrayCreate({0, static_cast<Integer>(v.size()) - 1}, varByte);
  if (!v.empty()) std::memcpy(A::Arr(*this).Data, v.data(), v.size());
}

// Built on the assignment, so that the rules for deep copies stand in one place.
Variant::Variant(const Variant& other) {
  FValue.Int = 0;
  *this = other;
}

Variant::Variant(Variant&& other) noexcept : FType(other.FType), FValue(other.FValue) {
  // The payload now belongs to this object; leaving the source Empty keeps a later Clear of it
  // from freeing the same memory.
  other.FType = varEmpty;
  other.FValue.Int = 0;
}

Variant& Variant::operator=(const Variant& other) {
  if (this == &other) return *this;
  Variant copy;  // made whole first, so that a failing copy leaves this as it was
  switch (other.FType) {
    case varUString: case varOleStr:
      copy.FValue.Ptr = new String(A::Str(other));
      break;
    case varString:
      copy.FValue.Ptr = new AnsiString(A::Ansi(other));
      break;
    default:
      if (other.FType & varArray) {
        copy = A::MakeArray(CopyArray(A::Arr(other)));
        break;
      }
      if (IsCustomCode(other.FType)) {
        TCustomVariantType* h = HandlerOf(other.FType);
        if (!h) InvalidOp();
        // The handler fills in the whole value, type code included, hence the return before the
        // line that sets the code for the other types.
        h->Copy(copy, other, false);
        return *this = std::move(copy);
      }
      copy.FValue = other.FValue;
  }
  // Set once the payload is in place. If an allocation above throws, copy is still marked Empty,
  // and clearing it touches no pointer.
  copy.FType = other.FType;
  return *this = std::move(copy);
}

Variant& Variant::operator=(Variant&& other) noexcept {
  // Needed because Clear would destroy the very value about to be taken over.
  if (this == &other) return *this;
  Clear();
  FType = other.FType;
  FValue = other.FValue;
  other.FType = varEmpty;
  other.FValue.Int = 0;
  return *this;
}

void Variant::Clear() {
  switch (FType) {
    case varUString: case varOleStr:
      delete static_cast<String*>(FValue.Ptr);
      break;
    case varString:
      delete static_cast<AnsiString*>(FValue.Ptr);
      break;
    default:
      if (FType & varArray) {
        delete static_cast<TVarArrayData*>(FValue.Ptr);
        break;
      }
      if (IsCustomCode(FType)) {
        // What the payload is and how to release it is known to the handler. The lines below reset
        // the value in any case, so a second Clear frees nothing again.
        if (TCustomVariantType* h = HandlerOf(FType)) h->Clear(*this);
      }
  }
  FType = varEmpty;
  FValue.Int = 0;
}

// Stores the pointer as it is. Copying and clearing depend on the handler, so its registration is
// checked first, and a refusal comes before the old value is cleared.
void Variant::SetCustom(TVarType type, void* payload) {
  if (!HandlerOf(type)) InvalidOp();
  Clear();
  FType = type;
  FValue.Ptr = payload;
}

Variant Variant::FromDateTime(TDateTime v) {
  Variant r;
  A::SetDate(r, v);
  return r;
}

Variant Variant::FromOleStr(const String& v) {
  Variant r;
  A::SetOleStr(r, v);
  return r;
}

Integer Variant::AsInteger() const {
  Int64 i = ToInt64(*this, varInteger);
  // The test sees the rounded number: 2147483647.4 gives 2147483647, while 2147483647.5 rounds to
  // the even 2147483648 and overflows.
  if (i < INT32_MIN || i > INT32_MAX) OverflowError();
  return static_cast<Integer>(i);
}

Int64 Variant::AsInt64() const { return ToInt64(*this, varInt64); }

// ToInt64 stops at 2^63 - 1, so unsigned values, text and floats take paths of their own that
// reach into the upper half.
UInt64 Variant::AsUInt64() const {
  if (FType == varUInt64) return FValue.UInt;
  if (FType == varBoolean) return FValue.Bool ? UINT64_MAX : 0;  // all bits set, as for every unsigned width
  if (KindOf(FType) == TKind::Str) {
    // Beyond Int64 only as a whole number.
    String s = StrOf(*this);
    UInt64 u;
    if (TryTextToUInt64(s, u)) return u;
    Int64 i;
    // Text the digit parser refused gets a second try as a signed integer and a third as a float,
    // which is then rounded.
    if (!TryStrToInt64(s, i)) {
      Double d;
      if (!TryStrToFloat(s, d)) CastError(FType, varUInt64);
      // Written as a negated range so that NaN, for which both comparisons are false, overflows as
      // well.
      if (!(d >= 0 && d < 18446744073709551616.0)) OverflowError();
      return static_cast<UInt64>(std::nearbyint(d));
    }
    if (i < 0) OverflowError();
    return static_cast<UInt64>(i);
  }
  if (IsCustomCode(FType)) return FromCustom(*this, varUInt64).AsUInt64();
  if (FType == varSingle || FType == varDouble || FType == varDate) {
    double d = ToDouble(*this, varUInt64);
    // Values just below zero that round to it are let through: -0.4 gives 0, -0.5 overflows. NaN
    // fails the test too.
    if (!(d > -0.5 && d < 18446744073709551616.0)) OverflowError();
    return static_cast<UInt64>(std::nearbyint(d));
  }
  // Left are the signed integers, currency and Empty, along with the types ToInt64 refuses.
  Int64 i = ToInt64(*this, varUInt64);
  if (i < 0) OverflowError();
  return static_cast<UInt64>(i);
}

Double Variant::AsDouble() const { return ToDouble(*this, varDouble); }
bool Variant::AsBoolean() const {
  if (FType == varEmpty) return false;
  return ToBool(*this);
}
String Variant::AsString() const { return ToText(*this); }
AnsiString Variant::AsAnsiString() const {
  // Returned byte for byte, so nothing is lost on a way through UTF-16 and back.
  if (FType == varString) return A::Ansi(*this);
  if (IsCustomCode(FType)) return FromCustom(*this, varString).AsAnsiString();
  try {
    return StringToAnsi(ToText(*this));
  } catch (const EVariantTypeCastError&) {
    // ToText names varUString as its target; throwing anew makes the message name the type that
    // was asked for here.
    CastError(FType, varString);
  }
}
Currency Variant::AsCurrency() const { return ToCurrency(*this); }
TDateTime Variant::AsDateTime() const { return ToDouble(*this, varDate); }

TBytes Variant::AsBytes() const {
  // Nothing is converted: the elements must already be bytes. An array of several dimensions comes
  // out flat, in memory order.
  if (FType != (varArray | varByte)) CastError(FType, varArray | varByte);
  const TVarArrayData& a = A::Arr(*this);
  const auto* p = static_cast<const uint8_t*>(a.Data);
  return TBytes(p, p + a.Count);
}

bool operator==(const Variant& a, const Variant& b) {
  if (IsCustomCode(a.FType) || IsCustomCode(b.FType)) return CustomCompareOp(a, b, opCmpEQ);
  return Compare(a, b) == vrEqual;
}

bool operator<(const Variant& a, const Variant& b) {
  if (IsCustomCode(a.FType) || IsCustomCode(b.FType)) return CustomCompareOp(a, b, opCmpLT);
  return Compare(a, b) == vrLessThan;
}

bool operator<=(const Variant& a, const Variant& b) {
  if (IsCustomCode(a.FType) || IsCustomCode(b.FType)) return CustomCompareOp(a, b, opCmpLE);
  // Not the same as !(b < a), which would be true for Null beside a number, where Compare gives
  // vrNotEqual.
  TVariantRelationship r = Compare(a, b);
  return r == vrLessThan || r == vrEqual;
}

Variant operator+(const Variant& a, const Variant& b) {
  if (IsCustomCode(a.FType) || IsCustomCode(b.FType)) {
    const TCustomVariantType* h = CustomOf(a, b);
    if (!h) InvalidOp();
    // BinaryOp works in place: left is the first operand and then the result, so it has to be a
    // copy of a.
    Variant left = PromoteTo(*h, a);
    h->BinaryOp(left, PromoteTo(*h, b), opAdd);
    return left;
  }
  TKind ka = KindOf(a.FType), kb = KindOf(b.FType);
  if (ka == TKind::Other || kb == TKind::Other) InvalidOp();
  // Tested ahead of Empty, so Null + Empty is Null.
  if (ka == TKind::Null || kb == TKind::Null) return Null();
  // Empty adds nothing, and the other operand comes back with its type unchanged.
  if (ka == TKind::Empty) return b;
  if (kb == TKind::Empty) return a;
  if (ka == TKind::Str && kb == TKind::Str) {
    // Two ANSI strings stay ANSI; any mix is joined as UTF-16.
    if (a.FType == varString && b.FType == varString) return Variant(A::Ansi(a) + A::Ansi(b));
    return Variant(StrOf(a) + StrOf(b));
  }
  if (ka == TKind::Int && kb == TKind::Int) {
    Int64 x = ToInt64(a, varInt64), y = ToInt64(b, varInt64), sum;
    // A sum beyond Int64 is no error: it goes on as a double, with the precision a double has.
    if (__builtin_add_overflow(x, y, &sum)) return Variant(static_cast<double>(x) + static_cast<double>(y));
    // Operands of at most 32 bits give an Integer while the sum fits: 2147483647 + 1 becomes the
    // Int64 2147483648. One Int64 operand keeps the sum an Int64, however small.
    if (Is32Bit(a.FType) && Is32Bit(b.FType) && sum >= INT32_MIN && sum <= INT32_MAX)
      return Variant(static_cast<int32_t>(sum));
    return Variant(sum);
  }
  // Stays exact in scaled integers: 1.25 + 2 is 12500 + 20000 = 32500, that is 3.25.
  if (ka == TKind::Curr && (kb == TKind::Curr || kb == TKind::Int)) {
    Int64 sum;
    if (__builtin_add_overflow(ToCurrency(a).Value, ToCurrency(b).Value, &sum)) OverflowError();
    return Variant(Currency::FromScaled(sum));
  }
  // Swapped, this is the case above, so the recursion is one call deep.
  if (kb == TKind::Curr && ka == TKind::Int) return b + a;
  // The other pairs add as doubles, those with a UInt64 included. Text beside a number must parse
  // as one.
  double sum = ToDouble(a, varDouble) + ToDouble(b, varDouble);
  // A date plus a number is a date again; with text on either side the sum is a plain double.
  if ((ka == TKind::Date || kb == TKind::Date) && ka != TKind::Str && kb != TKind::Str) return Variant::FromDateTime(sum);
  return Variant(sum);
}

// ---------------------------------------------------------------- routines

Variant Null() { return A::MakeNull(); }

Variant Unassigned() { return Variant(); }

TVarType VarType(const Variant& v) { return v.VType(); }
bool VarIsType(const Variant& v, TVarType type) { return v.VType() == type; }
bool VarIsNull(const Variant& v) { return v.VType() == varNull; }
bool VarIsEmpty(const Variant& v) { return v.VType() == varEmpty; }
bool VarIsStr(const Variant& v) { return IsStrType(v.VType()); }
bool VarIsOrdinal(const Variant& v) { return IsOrdinalType(v.VType()); }
bool VarIsFloat(const Variant& v) { return IsFloatType(v.VType()); }
bool VarIsNumeric(const Variant& v) { return VarIsOrdinal(v) || VarIsFloat(v); }
bool VarIsArray(const Variant& v) { return (v.VType() & varArray) != 0; }
bool VarIsCustom(const Variant& v) { return IsCustomCode(v.VType()); }

// ------------------------------------------------------------- arrays

namespace {

[[noreturn]] void BadIndex() { throw EVariantBadIndexError(SVarBadIndex); }
[[noreturn]] void CreateError() { throw EVariantArrayCreateError(SVarArrayCreate); }
[[noreturn]] void InvalidCast() { throw EVariantTypeCastError(SInvalidVarCast); }

// Also decides what may be an element: VarArrayCreate refuses a type whose size is 0. The sizes
// must match the C++ types that GetElement and PutElement read and write.
size_t ElementSize(TVarType t) {
  switch (t) {
    case varShortInt: case varByte: return 1;
    case varSmallint: case varWord: case varBoolean: return 2;
    case varInteger: case varLongWord: case varSingle: return 4;
    case varDouble: case varDate: case varCurrency: case varInt64: case varUInt64: return 8;
    case varOleStr: return sizeof(String);
    case varVariant: return sizeof(Variant);
    default: return 0;
  }
}

// Gives access to the payload itself, even through a const Variant, which is how locking can count
// on one.
TVarArrayData& ArrayOf(const Variant& v) {
  if (!VarIsArray(v)) throw EVariantInvalidOpError(SVarNotArray);
  return A::Arr(v);
}

// Strings and variants are objects; every other element is plain bytes,
// zero when new.
void ConstructElements(TVarType t, void* p, size_t n) {
  if (t == varOleStr)
    for (size_t i = 0; i < n; ++i) ::new (static_cast<String*>(p) + i) String();
  else if (t == varVariant)
    for (size_t i = 0; i < n; ++i) ::new (static_cast<Variant*>(p) + i) Variant();
  else
    std::memset(p, 0, n * ElementSize(t));
}
void DestroyElements(TVarType t, void* p, size_t n) {
  if (t == varOleStr)
    for (size_t i = 0; i < n; ++i) static_cast<String*>(p)[i].~String();
  else if (t == varVariant)
    for (size_t i = 0; i < n; ++i) static_cast<Variant*>(p)[i].~Variant();
}

void* AllocateElements(TVarType t, size_t n) {
  // Asking for at least one byte gives an empty array a real pointer too. The alignment has to be
  // the same in FreeElements.
  void* p = ::operator new(n ? n * ElementSize(t) : 1, std::align_val_t(alignof(std::max_align_t)));
  ConstructElements(t, p, n);
  return p;
}
void FreeElements(TVarType t, void* p, size_t n) {
  // Data is still null when the allocation failed, while Count may already be set; without this
  // test the destroy loop would run over no memory.
  if (!p) return;
  DestroyElements(t, p, n);
  ::operator delete(p, std::align_val_t(alignof(std::max_align_t)));
}

TVarArrayData* CopyArray(const TVarArrayData& from) {
  auto* to = new TVarArrayData();
  to->ElType = from.ElType;
  to->Bounds = from.Bounds;
  to->ElSize = from.ElSize;
  to->Count = from.Count;
  try {
    to->Data = AllocateElements(from.ElType, from.Count);
    if (from.ElType == varOleStr)
      std::copy_n(static_cast<const String*>(from.Data), from.Count, static_cast<String*>(to->Data));
    else if (from.ElType == varVariant)
      std::copy_n(static_cast<const Variant*>(from.Data), from.Count, static_cast<Variant*>(to->Data));
    else if (from.Count)
      std::memcpy(to->Data, from.Data, from.Count * from.ElSize);
  } catch (...) {
    // The elements were all constructed before the copying began, so the destructor can destroy
    // Count of them even if a copy threw halfway.
    delete to;
    throw;
  }
  return to;
}

// The element's place in memory, the first index varying fastest.
size_t Offset(const TVarArrayData& a, const Integer* indices, size_t count) {
  if (count != a.Bounds.size()) BadIndex();
  size_t offset = 0, stride = 1;
  for (size_t d = 0; d < count; ++d) {
    // Taken in 64 bits, since an index less a negative low bound can exceed an Integer.
    int64_t i = int64_t{indices[d]} - a.Bounds[d].LowBound;
    // Each index is held to its own dimension; a check of the final offset alone would let a wrong
    // index land on some other element.
    if (i < 0 || i >= a.Bounds[d].ElementCount) BadIndex();
    // For bounds 1..3 and 1..2, the indices (2, 2) give 1 * 1 + 1 * 3 = 4, the fifth element in
    // memory.
    offset += static_cast<size_t>(i) * stride;
    stride *= static_cast<size_t>(a.Bounds[d].ElementCount);
  }
  return offset;
}

Variant GetElement(const TVarArrayData& a, size_t i) {
  const uint8_t* p = static_cast<const uint8_t*>(a.Data) + i * a.ElSize;
  // The argument serves to pick the type; its value is overwritten with the element's bytes.
  auto read = [p](auto v) {
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  switch (a.ElType) {
    case varShortInt: return Variant(read(int8_t()));
    case varByte: return Variant(read(uint8_t()));
    case varSmallint: return Variant(read(int16_t()));
    case varWord: return Variant(read(uint16_t()));
    case varBoolean: return Variant(read(int16_t()) != 0);
    case varInteger: return Variant(read(int32_t()));
    case varLongWord: return Variant(read(uint32_t()));
    case varSingle: return Variant(read(float()));
    case varDouble: return Variant(read(double()));
    case varDate: return Variant::FromDateTime(read(double()));
    case varCurrency: return Variant(Currency::FromScaled(read(int64_t())));
    case varInt64: return Variant(read(int64_t()));
    case varUInt64: return Variant(read(uint64_t()));
    case varOleStr: return Variant::FromOleStr(*reinterpret_cast<const String*>(p));
    // varVariant is the one type left, as ElementSize admits no other. The element is returned as
    // a deep copy.
    default: return *reinterpret_cast<const Variant*>(p);
  }
}

void PutElement(TVarArrayData& a, size_t i, const Variant& value) {
  uint8_t* p = static_cast<uint8_t*>(a.Data) + i * a.ElSize;
  auto write = [p](auto v) { std::memcpy(p, &v, sizeof v); };
  // Converted first: a value that does not convert changes nothing.
  switch (a.ElType) {
    // VarAsType has checked the range, so the narrowing cast loses nothing. The same holds for the
    // other narrow types below.
    case varShortInt: return write(static_cast<int8_t>(VarAsType(value, varShortInt).AsInteger()));
    case varByte: return write(static_cast<uint8_t>(VarAsType(value, varByte).AsInteger()));
    case varSmallint: return write(static_cast<int16_t>(VarAsType(value, varSmallint).AsInteger()));
    case varWord: return write(static_cast<uint16_t>(VarAsType(value, varWord).AsInteger()));
    // True is stored as -1, but GetElement takes any non-zero value for true.
    case varBoolean: return write(static_cast<int16_t>(value.AsBoolean() ? -1 : 0));
    case varInteger: return write(value.AsInteger());
    // Goes through Int64 because values from 2^31 up do not fit AsInteger.
    case varLongWord: return write(static_cast<uint32_t>(VarAsType(value, varLongWord).AsInt64()));
    case varSingle: return write(ToSingle(value));
    case varDouble: return write(value.AsDouble());
    case varDate: return write(value.AsDateTime());
    case varCurrency: return write(value.AsCurrency().Value);
    case varInt64: return write(value.AsInt64());
    case varUInt64: return write(value.AsUInt64());
    // The slot already holds a live object, so it is assigned to and not overwritten as bytes.
    case varOleStr: *reinterpret_cast<String*>(p) = value.AsString(); return;
    default: *reinterpret_cast<Variant*>(p) = value; return;
  }
}

}  // namespace

TVarArrayData::~TVarArrayData() { FreeElements(ElType, Data, Count); }

Variant VarArrayCreate(const std::vector<Integer>& bounds, TVarType varType) {
  // Bounds come in pairs of low and high: {0, 2, 1, 4} describes 3 by 4 elements.
  if (bounds.empty() || bounds.size() % 2 != 0 || ElementSize(varType) == 0) CreateError();
  auto data = std::make_unique<TVarArrayData>();
  data->ElType = varType;
  data->ElSize = ElementSize(varType);
  size_t count = 1;
  for (size_t i = 0; i < bounds.size(); i += 2) {
    // A high bound one below the low gives n = 0, an empty dimension; anything lower is refused.
    int64_t n = int64_t{bounds[i + 1]} - bounds[i] + 1;
    // An array of more than 2^31 elements is refused, not wrapped.
    if (n < 0 || n > INT32_MAX) CreateError();
    data->Bounds.push_back({static_cast<Integer>(n), bounds[i]});
    count *= static_cast<size_t>(n);
    // Checked after each factor, so both factors of the next product are below 2^31 and it stays
    // below 2^62.
    if (count > static_cast<size_t>(INT32_MAX)) CreateError();
  }
  data->Count = count;
  data->Data = AllocateElements(varType, count);
  // Ownership passes on at the very end; until then the unique_ptr frees everything if a step
  // throws.
  return A::MakeArray(data.release());
}
Variant VarArrayCreate(std::initializer_list<Integer> bounds, TVarType varType) {
  return VarArrayCreate(std::vector<Integer>(bounds), varType);
}

Variant VarArrayOf(const std::vector<Variant>& values) {
  Variant v = VarArrayCreate({0, static_cast<Integer>(values.size()) - 1}, varVariant);
  // Copies straight into the storage, which holds live Variant objects after the creation above,
  // so no element needs converting.
  std::copy(values.begin(), values.end(), static_cast<Variant*>(A::Arr(v).Data));
  return v;
}
Variant VarArrayOf(std::initializer_list<Variant> values) { return VarArrayOf(std::vector<Variant>(values)); }

Integer VarArrayDimCount(const Variant& v) {
  // Answers 0 for a value that is no array, where the bound routines throw.
  return VarIsArray(v) ? static_cast<Integer>(A::Arr(v).Bounds.size()) : 0;
}

Integer VarArrayLowBound(const Variant& v, Integer dim) {
  const TVarArrayData& a = ArrayOf(v);
  // Dimensions count from 1, and dimension 1 is the one that varies fastest.
  if (dim < 1 || static_cast<size_t>(dim) > a.Bounds.size()) BadIndex();
  return a.Bounds[static_cast<size_t>(dim - 1)].LowBound;
}

Integer VarArrayHighBound(const Variant& v, Integer dim) {
  const TVarArrayData& a = ArrayOf(v);
  if (dim < 1 || static_cast<size_t>(dim) > a.Bounds.size()) BadIndex();
  const TVarArrayBound& b = a.Bounds[static_cast<size_t>(dim - 1)];
  // For an empty dimension this is one below the low bound, so a loop from low to high does not
  // run.
  return b.LowBound + b.ElementCount - 1;
}

Variant VarArrayGet(const Variant& v, std::initializer_list<Integer> indices) {
  const TVarArrayData& a = ArrayOf(v);
  return GetElement(a, Offset(a, indices.begin(), indices.size()));
}

// Works on a locked array as well, since no memory moves.
void VarArrayPut(Variant& v, const Variant& value, std::initializer_list<Integer> indices) {
  TVarArrayData& a = ArrayOf(v);
  PutElement(a, Offset(a, indices.begin(), indices.size()), value);
}

// The pointer leads to the elements in memory order and is good as long as v keeps this array; the
// lock itself holds off nothing but VarArrayRedim.
void* VarArrayLock(const Variant& v) {
  TVarArrayData& a = ArrayOf(v);
  ++a.LockCount;
  return a.Data;
}

void VarArrayUnlock(const Variant& v) {
  TVarArrayData& a = ArrayOf(v);
  if (a.LockCount == 0) throw EVariantArrayLockedError(SVarArrayNotLocked);
  --a.LockCount;
}

void VarArrayRedim(Variant& v, Integer highBound) {
  TVarArrayData& a = ArrayOf(v);
  // Locked memory is in someone's hands: it must not move.
  if (a.LockCount > 0) throw EVariantArrayLockedError(SVarArrayLocked);
  TVarArrayBound& last = a.Bounds.back();
  int64_t n = int64_t{highBound} - last.LowBound + 1;
  if (n < 0 || n > INT32_MAX) CreateError();
  // The number of elements in one step of the last dimension. A 3 by 4 array gives 12 / 4 = 3;
  // grown to 3 by 6 it has 18 elements, and the first 12 keep their offsets.
  size_t others = a.Count / (last.ElementCount ? static_cast<size_t>(last.ElementCount) : 1);
  // With an empty last dimension Count is 0 and says nothing about the others, so their product is
  // worked out from the bounds.
  if (last.ElementCount == 0) {
    others = 1;
    for (size_t d = 0; d + 1 < a.Bounds.size(); ++d) others *= static_cast<size_t>(a.Bounds[d].ElementCount);
  }
  size_t count = others * static_cast<size_t>(n);
  if (count > static_cast<size_t>(INT32_MAX)) CreateError();
  // The new storage is filled completely before the old is given up, so a failure leaves the array
  // as it was.
  void* data = AllocateElements(a.ElType, count);
  // When growing, the elements past keep stay as constructed: zero, an empty string or an Empty
  // variant. When shrinking, the tail is dropped.
  size_t keep = std::min(count, a.Count);
  try {
    if (a.ElType == varOleStr)
      std::copy_n(static_cast<String*>(a.Data), keep, static_cast<String*>(data));
    else if (a.ElType == varVariant)
      std::copy_n(static_cast<Variant*>(a.Data), keep, static_cast<Variant*>(data));
    else if (keep)
      std::memcpy(data, a.Data, keep * a.ElSize);
  } catch (...) {
    FreeElements(a.ElType, data, count);
    throw;
  }
  // Nothing from here on throws, so Data, Count and the bound change together.
  FreeElements(a.ElType, a.Data, a.Count);
  a.Data = data;
  a.Count = count;
  last.ElementCount = static_cast<Integer>(n);
}

namespace {
// The variant type that holds elements of a dynamic array; 0 for none.
TVarType ElementVarType(PTypeInfo el) {
  if (!el) return 0;
  switch (el->Kind) {
    case tkInteger:
    case tkEnumeration: {
      // Tested ahead of the table, which would take bool for a small integer type.
      if (el == TypeInfo<bool>()) return varBoolean;
      // Indexed by OrdType, so the order here must follow that enumeration.
      static const TVarType byOrd[] = {varShortInt, varByte, varSmallint, varWord, varInteger, varLongWord};
      return byOrd[GetTypeData<TOrdinalTypeInfo>(el)->OrdType];
    }
    case tkInt64: return GetTypeData<TInt64TypeInfo>(el)->Unsigned ? varUInt64 : varInt64;
    case tkFloat:
      switch (GetTypeData<TFloatTypeInfo>(el)->FloatType) {
        case ftSingle: return varSingle;
        case ftCurr: return varCurrency;
        case ftComp: return 0;
        default:
          // The date types are floats like any other to the type information; the name is what
          // sets them apart.
          return el->Name == u"TDateTime" || el->Name == u"TDate" || el->Name == u"TTime" ? varDate : varDouble;
      }
    case tkUString:
    case tkWString:
    // The string kinds all become varOleStr, the one string type that ElementSize admits as an
    // element.
    case tkLString: return varOleStr;
    case tkVariant: return varVariant;
    default: return 0;
  }
}

// Throws unless typeInfo has dynamic-array data with an element type a variant array can hold, so
// callers may use the reference and vt unchecked.
const TDynArrayTypeInfo& DynArrayInfo(PTypeInfo typeInfo, TVarType& vt) {
  const TDynArrayTypeInfo* d = GetTypeData<TDynArrayTypeInfo>(typeInfo);
  vt = d ? ElementVarType(d->ElType) : 0;
  if (!vt) InvalidCast();
  return *d;
}
}  // namespace

void DynArrayToVariant(Variant& v, const void* dynArray, PTypeInfo typeInfo) {
  TVarType vt = 0;
  const TDynArrayTypeInfo& d = DynArrayInfo(typeInfo, vt);
  size_t n = d.Length(dynArray);
  // Built aside and moved into v at the end, so an element that fails to convert leaves v as it
  // was.
  Variant out = VarArrayCreate({0, static_cast<Integer>(n) - 1}, vt);
  const auto* p = static_cast<const uint8_t*>(d.Data(const_cast<void*>(dynArray)));
  for (size_t i = 0; i < n; ++i)
    PutElement(A::Arr(out), i, TValue::Make(p + i * static_cast<size_t>(d.ElSize), d.ElType).AsVariant());
  v = std::move(out);
}

void DynArrayFromVariant(void* dynArray, const Variant& v, PTypeInfo typeInfo) {
  TVarType vt = 0;
  const TDynArrayTypeInfo& d = DynArrayInfo(typeInfo, vt);
  // Emptied before v is looked at: Empty and Null then give an empty array, and a later failure
  // leaves no old elements behind.
  d.SetLength(dynArray, 0);
  if (VarIsEmpty(v) || VarIsNull(v)) return;
  if (!VarIsArray(v) || A::Arr(v).Bounds.size() != 1) InvalidCast();
  const TVarArrayData& a = A::Arr(v);
  // The low bound is dropped: elements 5..7 of the variant land at 0..2.
  d.SetLength(dynArray, a.Count);
  auto* p = static_cast<uint8_t*>(d.Data(dynArray));
  for (size_t i = 0; i < a.Count; ++i) {
    if (!TValue::From<Variant>(GetElement(a, i)).TryCastTo(d.ElType, p + i * static_cast<size_t>(d.ElSize))) {
      // Takes back the elements already converted, so the caller does not see a half-filled array.
      d.SetLength(dynArray, 0);
      InvalidCast();
    }
  }
}

String VarToStr(const Variant& v) { return VarToStrDef(v, String()); }

String VarToStrDef(const Variant& v, const String& def) {
  // Null alone takes the default; Empty goes on and gives an empty string.
  if (v.VType() == varNull) return def;
  return v.AsString();
}

Variant VarAsType(const Variant& v, TVarType type) {
  if (v.VType() == type) return v;
  // Custom targets are settled before the test for Null, so the type's own Cast decides what
  // becomes of a Null.
  if (IsCustomCode(type)) {
    TCustomVariantType* h = HandlerOf(type);
    if (!h) CastError(v.VType(), type);
    Variant out;
    h->Cast(out, v);
    return out;
  }
  // Null converts to nothing but Null and Empty; without this test the failure would be left to
  // each conversion below.
  if (type != varEmpty && type != varNull && v.VType() == varNull) CastError(varNull, type);
  switch (type) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varSmallint: {
      Int64 i = v.AsInt64();
      if (i < INT16_MIN || i > INT16_MAX) OverflowError();
      return Variant(static_cast<int16_t>(i));
    }
    case varShortInt: {
      Int64 i = v.AsInt64();
      // The number is rounded before it is tested: 127.5 becomes 128 and overflows.
      if (i < INT8_MIN || i > INT8_MAX) OverflowError();
      return Variant(static_cast<int8_t>(i));
    }
    case varByte: {
      Int64 i = UnsignedOf(v, UINT8_MAX);
      // 300 is refused here, where a bare cast would wrap it to 44.
      if (i < 0 || i > UINT8_MAX) OverflowError();
      return Variant(static_cast<uint8_t>(i));
    }
    case varWord: {
      Int64 i = UnsignedOf(v, UINT16_MAX);
      if (i < 0 || i > UINT16_MAX) OverflowError();
      return Variant(static_cast<uint16_t>(i));
    }
    case varLongWord: {
      Int64 i = UnsignedOf(v, UINT32_MAX);
      if (i < 0 || i > UINT32_MAX) OverflowError();
      return Variant(static_cast<uint32_t>(i));
    }
    case varInteger: return Variant(v.AsInteger());
    case varInt64: return Variant(v.AsInt64());
    case varUInt64: return Variant(v.AsUInt64());
    case varSingle: return Variant(ToSingle(v));
    case varDouble: return Variant(v.AsDouble());
    case varCurrency: return Variant(v.AsCurrency());
    case varDate: return Variant::FromDateTime(v.AsDateTime());
    case varBoolean: return Variant(v.AsBoolean());
    case varUString: return Variant(v.AsString());
    case varOleStr: return Variant::FromOleStr(v.AsString());
    case varString: return Variant(v.AsAnsiString());
    default:
      // An array type can be had from a value of that same type alone; elements are not converted
      // as a whole.
      if ((type & varArray) && v.VType() == type) return v;
      CastError(v.VType(), type);
  }
}

String VarTypeAsText(TVarType type) {
  // Indexed by type code, so no entry may move. Code 15 has no name and holds its place with the
  // text the last line would give it.
  static const char16_t* const names[] = {
      u"Empty", u"Null", u"Smallint", u"Integer", u"Single", u"Double", u"Currency", u"Date",
      u"OleStr", u"Dispatch", u"Error", u"Boolean", u"Variant", u"Unknown", u"Decimal", u"$000F",
      u"ShortInt", u"Byte", u"Word", u"LongWord", u"Int64", u"UInt64"};
  // The flag is stripped and the rest named by a second call: varArray | varByte reads "Array
  // Byte".
  if (type & varArray) return u"Array " + VarTypeAsText(type & varTypeMask);
  if (type < sizeof names / sizeof names[0]) return names[type];
  if (type == varString) return u"String";
  if (type == 0x0101) return u"Any";
  if (type == varUString) return u"UnicodeString";
  if (TCustomVariantType* h = HandlerOf(type)) return h->TypeName();
  return u"$" + IntToHex(static_cast<Integer>(type), 4);
}

TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
  // Here Empty has no magnitude either, unlike in the comparison operators
  // (where it reads as 0 or ''): it equals only Empty, as Null equals only
  // Null, and is vrNotEqual to everything else.
  for (TVarType t : {varEmpty, varNull})
    if (a.VType() == t || b.VType() == t) return a.VType() == b.VType() ? vrEqual : vrNotEqual;
  return Compare(a, b);
}

void PrintTo(const Variant& v, std::ostream* os) {
  *os << UTF8Encode(VarTypeAsText(v.VType()));
  // Printing goes on without the value when it has no text form; an array shows just its type
  // name.
  try {
    if (!VarIsNull(v) && !VarIsEmpty(v)) *os << " " << UTF8Encode(VarToStr(v));
  } catch (const Exception&) {
  }
}

// ---------------------------------------------------------------- custom types

TCustomVariantType::TCustomVariantType() {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> l(r.Lock);
  // The first free slot is taken, so codes depend on the order of construction, and the code of a
  // destroyed handler is given out again: its values must be gone by then.
  size_t slot = 0;
  while (slot < r.Types.size() && r.Types[slot]) ++slot;
  // Tested before the list grows, so no code past CMaxVarType is handed out.
  if (slot > static_cast<size_t>(CMaxVarType - CFirstUserType)) throw EVariantError(STooManyCustomTypes);
  if (slot == r.Types.size()) r.Types.push_back(nullptr);
  // This runs before the derived part of the handler is built, so values of the type must wait
  // until the whole object exists.
  r.Types[slot] = this;
  FVarType = static_cast<TVarType>(CFirstUserType + slot);
}

TCustomVariantType::TCustomVariantType(TVarType requested) : FVarType(requested) {
  // Must come before the subtraction below, which has no meaning for a code under CFirstUserType.
  if (!IsCustomCode(requested))
    throw EVariantError(Format(SCustomTypeOutOfRange, {IntToHex(static_cast<Integer>(requested), 4)}));
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> l(r.Lock);
  size_t slot = requested - CFirstUserType;
  // Slots skipped on the way stay null, free for handlers that ask for no particular code.
  if (slot >= r.Types.size()) r.Types.resize(slot + 1, nullptr);
  if (r.Types[slot])
    throw EVariantError(
        Format(SCustomTypeUsed, {IntToHex(static_cast<Integer>(requested), 4), r.Types[slot]->ClassName()}));
  r.Types[slot] = this;
}

TCustomVariantType::~TCustomVariantType() {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> l(r.Lock);
  size_t slot = FVarType - CFirstUserType;
  // The slot is emptied but not removed, because the other types' codes are their positions in the
  // list.
  if (slot < r.Types.size() && r.Types[slot] == this) r.Types[slot] = nullptr;
}

// This and the other base versions of the handler's operations refuse: a type supports the casts,
// comparison and arithmetic it overrides.
void TCustomVariantType::Cast(Variant&, const Variant& source) const { CastError(source.VType(), FVarType); }

void TCustomVariantType::CastTo(Variant&, const Variant& source, TVarType varType) const {
  CastError(source.VType(), varType);
}

void TCustomVariantType::Compare(const Variant&, const Variant&, TVariantRelationship&) const { InvalidOp(); }

bool TCustomVariantType::CompareOp(const Variant& left, const Variant& right, TVarOp op) const {
  TVariantRelationship rel = vrNotEqual;
  // One Compare serves all six operators. vrNotEqual satisfies opCmpNE alone, so unordered values
  // fail the other five.
  Compare(left, right, rel);
  switch (op) {
    case opCmpEQ: return rel == vrEqual;
    case opCmpNE: return rel != vrEqual;
    case opCmpLT: return rel == vrLessThan;
    case opCmpLE: return rel == vrLessThan || rel == vrEqual;
    case opCmpGT: return rel == vrGreaterThan;
    case opCmpGE: return rel == vrGreaterThan || rel == vrEqual;
    // Reached for operators that are no comparison, such as opAdd.
    default: InvalidOp();
  }
}

void TCustomVariantType::BinaryOp(Variant&, const Variant&, TVarOp) const { InvalidOp(); }

String TCustomVariantType::TypeName() const {
  String name = ClassName();
  // Drops the leading T of Pascal class names; a class named just "T" keeps its name.
  return name.size() > 1 && name[0] == u'T' ? name.substr(1) : name;
}

bool FindCustomVariantType(TVarType type, TCustomVariantType*& handler) {
  // Set on every path, so a caller that gets false also holds a null pointer.
  handler = nullptr;
  if (!IsCustomCode(type)) return false;
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> l(r.Lock);
  size_t slot = type - CFirstUserType;
  if (slot < r.Types.size()) handler = r.Types[slot];
  return handler != nullptr;
}

QM_CLASS_IMPL(EVariantTypeCastError)
QM_CLASS_IMPL(EVariantInvalidOpError)
QM_CLASS_IMPL(EVariantOverflowError)
QM_CLASS_IMPL(EVariantBadIndexError)
QM_CLASS_IMPL(EVariantArrayCreateError)
QM_CLASS_IMPL(EVariantArrayLockedError)
QM_CLASS_IMPL(TCustomVariantType)
