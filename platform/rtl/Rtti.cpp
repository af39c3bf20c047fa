/*
 * Reads, converts and describes values at run time from their type descriptors. The lowest layer
 * moves ordinals, floats and texts between raw memory and one wide form of each; TValue builds on
 * it to own a typed copy of a value and to cast it. A single pool turns descriptors into model
 * objects, first as bare types and then, on the first question about members, with their fields,
 * properties and methods. Those members carry values in and out of live instances as TValue, and
 * casting to the declared type guards each store and each argument of a call.
 */
#include "platform/rtl/Rtti.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"

namespace {

// The unit's messages.
constexpr const Char* SCannotMake = u"Values of type %s cannot be made";
constexpr const Char* SArrayIndex = u"Array index %s is out of bounds (length %s)";
constexpr const Char* SNoElementType = u"The elements of %s have no type information";
constexpr const Char* SNotClassType = u"Type %s is not a class type";
constexpr const Char* SNotRecordType = u"Type %s is not a record type";
constexpr const Char* SNilFieldInstance = u"The instance whose field %s is asked for is nil";
constexpr const Char* SNoFieldType = u"The field %s has no type information";
constexpr const Char* SNoSuchField = u"An object of class %s has no field %s.%s";
constexpr const Char* SNilMemberInstance = u"The instance whose %s is asked for is nil";
constexpr const Char* SNoSuchMember = u"An object of class %s has no member %s.%s";
constexpr const Char* SWriteOnly = u"Property is write-only";
constexpr const Char* SReadOnly = u"Property is read-only";
constexpr const Char* SParamCount = u"Parameter count mismatch calling %s: %s given, %s expected";
constexpr const Char* SNoParamType = u"A parameter of %s has no type information";
constexpr const Char* SBadArgument = u"Argument %s of %s is not a %s";
constexpr const Char* SNeedsInstance = u"The method %s needs an instance";
constexpr const Char* SNotInherited = u"Class %s does not inherit %s";

}  // namespace

// ---------------------------------------------------------------------------
// Values by kind

namespace qm_detail {

namespace {
// Relies on the order of TOrdType: the byte kinds come first, then the word kinds, then the
// four-byte ones.
int OrdSize(TOrdType t) { return t <= otUByte ? 1 : t <= otUWord ? 2 : 4; }
}  // namespace

// Widens any ordinal to 64 bits, and gives false for a type that is not one. An unsigned 64-bit
// value comes back as its bit pattern, so the largest one reads as -1; callers pair this with
// IsUnsigned64 to tell the two apart. A set of up to four bytes counts as an ordinal too.
bool ReadOrdinal(const void* p, PTypeInfo info, int64_t& v) {
  if (!info) return false;
  if (info->Kind == tkInt64) {
    std::memcpy(&v, p, 8);
    return true;
  }
  if (info->Kind == tkSet && info->Size <= 4) {
    // Zeroed first because a set may be shorter than four bytes, and the copy then leaves the
    // upper ones alone.
    uint32_t bits = 0;
    std::memcpy(&bits, p, info->Size);
    v = bits;
    return true;
  }
  const TOrdinalTypeInfo* o = GetTypeData<TOrdinalTypeInfo>(info);
  if (!o) return false;
  switch (o->OrdType) {
    case otSByte: v = *static_cast<const int8_t*>(p); break;
    case otUByte: v = *static_cast<const uint8_t*>(p); break;
    // The copy puts no alignment demand on p, which a direct read of a wider integer would.
    case otSWord: { int16_t x; std::memcpy(&x, p, 2); v = x; break; }
    case otUWord: { uint16_t x; std::memcpy(&x, p, 2); v = x; break; }
    case otSLong: { int32_t x; std::memcpy(&x, p, 4); v = x; break; }
    case otULong: { uint32_t x; std::memcpy(&x, p, 4); v = x; break; }
  }
  return true;
}

// Makes no range check: 300 written to an otUByte is stored as 44. Where a value must fit, the
// caller asks FitsInteger first, as TryCastTo does.
bool WriteOrdinal(void* p, PTypeInfo info, int64_t v) {
  if (!info) return false;
  if (info->Kind == tkInt64) {
    std::memcpy(p, &v, 8);
    return true;
  }
  if (info->Kind == tkSet && info->Size <= 4) {
    uint32_t bits = static_cast<uint32_t>(v);
    std::memcpy(p, &bits, info->Size);
    return true;
  }
  const TOrdinalTypeInfo* o = GetTypeData<TOrdinalTypeInfo>(info);
  if (!o) return false;
  // Pascal's ordinal stores keep the low bytes.
  uint32_t bits = static_cast<uint32_t>(v);
  std::memcpy(p, &bits, static_cast<size_t>(OrdSize(o->OrdType)));
  return true;
}

bool ReadFloat(const void* p, PTypeInfo info, long double& v) {
  const TFloatTypeInfo* f = GetTypeData<TFloatTypeInfo>(info);
  if (!f) return false;
  switch (f->FloatType) {
    case ftSingle: v = *static_cast<const float*>(p); break;
    case ftDouble: v = *static_cast<const double*>(p); break;
    case ftExtended: v = *static_cast<const long double*>(p); break;
    case ftComp: v = static_cast<long double>(static_cast<const Comp*>(p)->Value); break;
    // Currency holds ten-thousandths as an integer, so a stored 12345 reads as 1.2345.
    case ftCurr: v = static_cast<long double>(static_cast<const Currency*>(p)->Value) / 10000.0L; break;
  }
  return true;
}

// The two integer-based formats, Comp and Currency, can refuse a value, and p is then left as it
// was. Single and Double are simply narrowed from the wide form.
bool WriteFloat(void* p, PTypeInfo info, long double v) {
  const TFloatTypeInfo* f = GetTypeData<TFloatTypeInfo>(info);
  if (!f) return false;
  switch (f->FloatType) {
    case ftSingle: *static_cast<float*>(p) = static_cast<float>(v); break;
    case ftDouble: *static_cast<double*>(p) = static_cast<double>(v); break;
    case ftExtended: *static_cast<long double*>(p) = v; break;
    case ftComp:
    case ftCurr: {
      // Rounds by the current floating-point mode, which by default takes ties to the even
      // neighbour: for Comp, 2.5 is stored as 2 and 3.5 as 4.
      long double scaled = std::nearbyint(f->FloatType == ftCurr ? v * 10000.0L : v);
      // Must come before the cast, because converting a floating value outside the integer's range
      // is undefined in C++.
      if (!FitsInt64(scaled)) return false;
      int64_t i = static_cast<int64_t>(scaled);
      if (f->FloatType == ftCurr) static_cast<Currency*>(p)->Value = i;
      else static_cast<Comp*>(p)->Value = i;
      break;
    }
  }
  return true;
}

// Single characters are not texts here; they are read as ordinals and turned into text by
// CharText.
bool IsTextKind(TTypeKind k) { return k == tkUString || k == tkWString || k == tkLString || k == tkString; }

// Brings each of the four string storages to one UTF-16 String, so that a cast between two string
// types needs just one read and one write rather than a routine for each pair.
bool ReadText(const void* p, PTypeInfo info, String& v) {
  if (!info || !IsTextKind(info->Kind)) return false;
  const TStringTypeInfo* s = GetTypeData<TStringTypeInfo>(info);
  switch (info->Kind) {
    case tkUString:
    case tkWString: v = *static_cast<const String*>(p); return true;
    case tkLString: {
      const std::string& bytes = *static_cast<const std::string*>(p);
      // Code page 65001 is UTF-8. Bytes of any other page, or of a type without string data, go
      // through the ANSI conversion.
      v = s && s->CodePage == 65001 ? UTF8ToString(bytes) : AnsiToString(bytes);
      return true;
    }
    default: {
      const ShortString& ss = *static_cast<const ShortString*>(p);
      v = AnsiToString(std::string_view(ss.Chars, ss.Length));
      return true;
    }
  }
}

// The counterpart of ReadText. It assigns to the string object at p, so p must already hold a
// constructed string of that type, not raw memory.
bool WriteText(void* p, PTypeInfo info, const String& v) {
  if (!info || !IsTextKind(info->Kind)) return false;
  const TStringTypeInfo* s = GetTypeData<TStringTypeInfo>(info);
  switch (info->Kind) {
    case tkUString:
    case tkWString: *static_cast<String*>(p) = v; return true;
    case tkLString:
      *static_cast<std::string*>(p) = s && s->CodePage == 65001 ? UTF8Encode(v) : StringToAnsi(v);
      return true;
    default: {
      // A short string of a shorter maximum keeps what fits.
      std::string a = StringToAnsi(v);
      auto& ss = *static_cast<ShortString*>(p);
      // Without a declared maximum the limit is 255, the most that the one-byte Length can
      // express. The limit counts ANSI bytes: with a MaxLength of 20, a text of 30 bytes keeps its
      // first 20.
      size_t max = s && s->MaxLength > 0 ? static_cast<size_t>(s->MaxLength) : 255;
      if (a.size() > max) a.resize(max);
      ss.Length = static_cast<uint8_t>(a.size());
      std::memcpy(ss.Chars, a.data(), a.size());
      return true;
    }
  }
}

}  // namespace qm_detail

namespace {

using qm_detail::ReadFloat;
using qm_detail::ReadOrdinal;
using qm_detail::ReadText;
using qm_detail::WriteFloat;
using qm_detail::WriteOrdinal;
using qm_detail::WriteText;

bool IsIntegerKind(TTypeKind k) { return k == tkInteger || k == tkInt64; }

bool IsUnsigned64(PTypeInfo info) {
  const TInt64TypeInfo* i = GetTypeData<TInt64TypeInfo>(info);
  return i && i->Unsigned;
}

// Whether integer v (an unsigned 64-bit bit pattern when `big`) lies in
// the range of integer type `target`.
bool FitsInteger(int64_t v, bool big, PTypeInfo target) {
  // `big` is needed because the same 64 bits can mean two numbers. The largest UInt64 arrives as v
  // = -1 with `big` set: it fits an unsigned 64-bit target and no other. An Int64 of -1 arrives
  // with the same v but `big` clear, and is refused by the unsigned target.
  if (const TInt64TypeInfo* i = GetTypeData<TInt64TypeInfo>(target)) {
    if (i->Unsigned) return big || v >= 0;
    return !big || v >= 0;
  }
  if (big && v < 0) return false;
  const TOrdinalTypeInfo* o = GetTypeData<TOrdinalTypeInfo>(target);
  if (!o) return false;
  switch (o->OrdType) {
    case otSByte: return v >= INT8_MIN && v <= INT8_MAX;
    case otUByte: return v >= 0 && v <= UINT8_MAX;
    case otSWord: return v >= INT16_MIN && v <= INT16_MAX;
    case otUWord: return v >= 0 && v <= UINT16_MAX;
    case otSLong: return v >= INT32_MIN && v <= INT32_MAX;
    case otULong: return v >= 0 && v <= UINT32_MAX;
  }
  return false;
}

using qm_detail::Allocate;
using qm_detail::Deallocate;
using qm_detail::TTempValue;

// A character value as text: an ANSI character is a byte of the ANSI code
// page (0x80 is the euro sign), a wide one a UTF-16 code unit.
String CharText(PTypeInfo info, int64_t v) {
  if (info->Kind == tkChar) return AnsiToString(std::string(1, static_cast<char>(v)));
  return String(1, static_cast<Char>(v));
}

String Hex(const void* p) { return IntToHex(static_cast<UInt64>(reinterpret_cast<uintptr_t>(p)), 16); }

}  // namespace

// ---------------------------------------------------------------------------
// TValue

TValue::TValue(const TValue& other) {
  // A deep copy: Make allocates a block of its own and copies the value into it, so the two values
  // are later finalized independently.
  if (other.FInfo) *this = Make(other.FData, other.FInfo);
}
// Emptying the source hands over ownership of the block; otherwise both destructors would finalize
// and free it.
TValue::TValue(TValue&& other) noexcept
    : FInfo(std::exchange(other.FInfo, nullptr)), FData(std::exchange(other.FData, nullptr)) {}
TValue& TValue::operator=(const TValue& other) {
  if (this != &other) {
    // The copy is finished before the old content is released, so a failure while copying leaves
    // this value as it was.
    TValue copy(other);
    *this = std::move(copy);
  }
  return *this;
}
TValue& TValue::operator=(TValue&& other) noexcept {
  if (this != &other) {
    Reset();
    FInfo = std::exchange(other.FInfo, nullptr);
    FData = std::exchange(other.FData, nullptr);
  }
  return *this;
}
TValue::~TValue() { Reset(); }

// FInfo decides whether there is a block at all. The content has to be finalized before its memory
// goes, since a string or other managed value inside may own further storage, and both members are
// then cleared so that a second call does nothing.
void TValue::Reset() {
  if (!FInfo) return;
  FinalizeValue(FData, FInfo);
  Deallocate(FData);
  FInfo = nullptr;
  FData = nullptr;
}

// The one place where a value's block is created. No descriptor gives the empty value, and no
// address gives a freshly initialized value of the type. A descriptor without Ops cannot be
// initialized or copied, so it is refused before anything is allocated.
TValue TValue::Make(const void* address, PTypeInfo info) {
  TValue v;
  if (!info) return v;
  if (!info->Ops) throw EInvalidOperation(Format(SCannotMake, {info->Name}));
  void* data = Allocate(info->Size);
  try {
    InitializeValue(data, info);
  } catch (...) {
    // Nothing has been constructed in the block yet, so it is only freed and not finalized.
    Deallocate(data);
    throw;
  }
  // Ownership passes to v before the copy is made: if CopyValue throws, v's destructor finalizes
  // the initialized block and frees it.
  v.FInfo = info;
  v.FData = data;
  if (address) CopyValue(data, address, info);
  return v;
}

void TValue::RaiseInvalidCast() { ::RaiseInvalidCast(nullptr, nullptr); }

// An empty value leaves dest untouched.
void TValue::ExtractRawData(void* dest) const {
  if (FInfo) CopyValue(dest, FData, FInfo);
}

// A typed value can be empty too: a nil object, class, pointer, procedure or interface, or an
// unassigned method. A zero number or a text without characters is not empty.
bool TValue::IsEmpty() const {
  if (!FInfo) return true;
  switch (FInfo->Kind) {
    case tkClass:
    case tkClassRef:
    case tkPointer:
    case tkProcedure:
    case tkInterface: return *static_cast<void* const*>(FData) == nullptr;
    case tkMethod: return !qm_detail::MethodAssigned(FData, FInfo);
    default: return false;
  }
}

bool TValue::IsOrdinal() const {
  return FInfo && (IsOrdinalType(FInfo) || FInfo->Kind == tkInt64);
}

// Tries the conversions from the narrowest rule to the widest and gives false when none applies.
// dest must already hold a live value of the target type, because the text and variant cases
// assign to it. Numbers are not turned into text here or text into numbers, except where a variant
// stands on one side.
bool TValue::TryCastTo(PTypeInfo target, void* dest) const {
  if (!target) return false;
  if (!FInfo) {
    // The empty value reads as the target's empty value.
    TTempValue empty(target);
    CopyValue(dest, empty.Data, target);
    return true;
  }
  // Types are compared by descriptor address. A kind with no rule further down, such as a record,
  // can be read only through this branch, as exactly its own type.
  if (target == FInfo) {
    CopyValue(dest, FData, target);
    return true;
  }
  TTypeKind from = FInfo->Kind, to = target->Kind;
  if (from == tkClass && to == tkClass) {
    TObject* obj = *static_cast<TObject* const*>(FData);
    const TClassTypeInfo* want = GetTypeData<TClassTypeInfo>(target);
    // The object's actual class decides, not the type under which the value was stored. A value
    // declared as a parent class therefore casts down when the object really is of the derived
    // class, and nil casts to any class type.
    if (obj && (!want || !obj->InheritsFrom(want->ClassType))) return false;
    *static_cast<TObject**>(dest) = obj;
    return true;
  }
  // Only an untyped pointer takes an address from another type. A typed pointer target is met only
  // by the identical type, handled above.
  if (to == tkPointer && !GetTypeData<TPointerTypeInfo>(target)->RefType() &&
      (from == tkPointer || from == tkClass || from == tkClassRef)) {
    *static_cast<void**>(dest) = *static_cast<void* const*>(FData);
    return true;
  }
  if (IsIntegerKind(from)) {
    int64_t v = 0;
    ReadOrdinal(FData, FInfo, v);
    // Set only for unsigned values above the Int64 range, which ReadOrdinal returns as negative
    // numbers.
    bool big = IsUnsigned64(FInfo) && v < 0;
    // The range test has to run first, since WriteOrdinal would cut the value down silently: an
    // Integer of 300 cast to Byte gives false, not 44.
    if (IsIntegerKind(to)) return FitsInteger(v, big, target) && WriteOrdinal(dest, target, v);
    // Without the step through uint64_t, the largest UInt64 would become -1 as a float.
    if (to == tkFloat) return WriteFloat(dest, target, big ? static_cast<long double>(static_cast<uint64_t>(v)) : v);
  }
  // A float goes to another float type or, below, to a variant. There is no rule from float to
  // integer, so that cast gives false even for a whole number.
  if (from == tkFloat && to == tkFloat) {
    long double v = 0;
    ReadFloat(FData, FInfo, v);
    return WriteFloat(dest, target, v);
  }
  if (qm_detail::IsTextKind(from) && qm_detail::IsTextKind(to)) {
    String v;
    ReadText(FData, FInfo, v);
    return WriteText(dest, target, v);
  }
  // AsVariant reports a type that has no variant form by raising EInvalidCast, which becomes a
  // plain false here. Integers reach this point as well, because their own branch returns only for
  // integer and float targets.
  if (to == tkVariant) {
    try {
      *static_cast<Variant*>(dest) = AsVariant();
      return true;
    } catch (const EInvalidCast&) {
      return false;
    }
  }
  if (from == tkVariant) {
    const Variant& v = *static_cast<const Variant*>(FData);
    try {
      if (IsIntegerKind(to)) {
        // An unsigned 64-bit target takes the values beyond Int64 too.
        if (IsUnsigned64(target)) return WriteOrdinal(dest, target, static_cast<int64_t>(v.AsUInt64()));
        // Two limits apply in turn: the variant must convert to Int64, and the result must fit the
        // target. A variant holding 70000 converts but is refused for a 16-bit target.
        int64_t i = v.AsInt64();
        return FitsInteger(i, false, target) && WriteOrdinal(dest, target, i);
      }
      // Compared by descriptor, so bool is the only enumeration that a variant converts to.
      if (to == tkEnumeration && target == ::TypeInfo<bool>()) {
        *static_cast<bool*>(dest) = v.AsBoolean();
        return true;
      }
      if (to == tkFloat) return WriteFloat(dest, target, v.AsDouble());
      if (qm_detail::IsTextKind(to)) return WriteText(dest, target, v.AsString());
    } catch (const EVariantError&) {
      return false;
    }
  }
  return false;
}

// The empty value answers nil, while a value of any other kind raises, even when it holds a nil
// pointer.
TObject* TValue::AsObject() const {
  if (!FInfo) return nullptr;
  if (FInfo->Kind != tkClass) RaiseInvalidCast();
  return *static_cast<TObject* const*>(FData);
}

TClass TValue::AsClass() const {
  if (!FInfo) return nullptr;
  if (FInfo->Kind != tkClassRef) RaiseInvalidCast();
  return *static_cast<const TClass*>(FData);
}

// Accepts more than AsInt64 style casts between integers: enumerations, characters and sets of up
// to four bytes are read as well. An unsigned 64-bit value beyond the Int64 range comes back
// negative.
Int64 TValue::AsOrdinal() const {
  if (!FInfo) return 0;
  int64_t v = 0;
  if (!ReadOrdinal(FData, FInfo, v)) RaiseInvalidCast();
  return v;
}

Integer TValue::AsInteger() const { return AsType<Integer>(); }
Int64 TValue::AsInt64() const { return AsType<Int64>(); }
UInt64 TValue::AsUInt64() const { return AsType<UInt64>(); }
Extended TValue::AsExtended() const { return AsType<Extended>(); }
String TValue::AsString() const { return AsType<String>(); }

bool TValue::AsBoolean() const {
  if (!FInfo) return false;
  // Recognizes a Boolean by shape, as two names of which the second is "True", so Boolean types
  // other than bool are read here as well. Any nonzero stored value counts as true.
  if (FInfo->Kind == tkEnumeration && GetEnumNameCount(FInfo) == 2 && GetEnumName(FInfo, 1) == u"True") {
    int64_t v = 0;
    ReadOrdinal(FData, FInfo, v);
    return v != 0;
  }
  return AsType<bool>();
}

// Picks the variant subtype that keeps the value's range and meaning. Kinds without a counterpart
// fall out of the switch and are tried as text, and what is not text either raises an invalid
// cast.
Variant TValue::AsVariant() const {
  if (!FInfo) return Variant();
  switch (FInfo->Kind) {
    case tkVariant: return *static_cast<const Variant*>(FData);
    case tkInteger:
    case tkInt64: {
      int64_t v = 0;
      ReadOrdinal(FData, FInfo, v);
      if (IsUnsigned64(FInfo)) return Variant(static_cast<uint64_t>(v));
      const TOrdinalTypeInfo* o = GetTypeData<TOrdinalTypeInfo>(FInfo);
      // Has to come before the 32-bit signed case at the end, where 4294967295 would turn into -1.
      if (o && o->OrdType == otULong) return Variant(static_cast<uint32_t>(v));
      if (FInfo->Kind == tkInt64) return Variant(static_cast<int64_t>(v));
      return Variant(static_cast<int32_t>(v));
    }
    case tkEnumeration:
      // Only bool becomes a Boolean variant. Other enumerations leave the switch, are no text
      // either, and so raise.
      if (FInfo == ::TypeInfo<bool>()) return Variant(*static_cast<const bool*>(FData));
      break;
    case tkFloat: {
      long double v = 0;
      ReadFloat(FData, FInfo, v);
      const TFloatTypeInfo* f = GetTypeData<TFloatTypeInfo>(FInfo);
      // Passed on as Currency, so its four decimals stay exact instead of going through a double.
      if (f->FloatType == ftCurr) return Variant(*static_cast<const Currency*>(FData));
      // The date types have the same storage as Double, so only the descriptor's name tells a date
      // from a number.
      if (f->FloatType == ftDouble && (FInfo->Name == u"TDateTime" || FInfo->Name == u"TDate" || FInfo->Name == u"TTime"))
        return Variant::FromDateTime(*static_cast<const double*>(FData));
      return Variant(static_cast<double>(v));
    }
    case tkChar:
    case tkWChar: {
      int64_t v = 0;
      ReadOrdinal(FData, FInfo, v);
      return Variant(CharText(FInfo, v));
    }
    default: break;
  }
  String text;
  if (ReadText(FData, FInfo, text)) return Variant(text);
  RaiseInvalidCast();
}

// Gives a text for display, not one to parse back: structured kinds yield a fixed word in
// brackets, and references show their class or type with the address in 16 hexadecimal digits.
// Text kinds have no case of their own and are read after the switch.
String TValue::ToString() const {
  if (!FInfo) return u"(empty)";
  switch (FInfo->Kind) {
    case tkInteger:
    case tkInt64: {
      int64_t v = 0;
      ReadOrdinal(FData, FInfo, v);
      return IsUnsigned64(FInfo) ? UIntToStr(static_cast<uint64_t>(v)) : IntToStr(v);
    }
    case tkChar:
    case tkWChar: {
      int64_t v = 0;
      ReadOrdinal(FData, FInfo, v);
      return CharText(FInfo, v);
    }
    case tkEnumeration: {
      int64_t v = 0;
      ReadOrdinal(FData, FInfo, v);
      String name = GetEnumName(FInfo, static_cast<int>(v));
      // An ordinal outside the declared names has no text, so its number is shown instead.
      return name.empty() ? IntToStr(v) : name;
    }
    case tkSet: return SetToString(FInfo, FData, true);
    case tkFloat: {
      long double v = 0;
      ReadFloat(FData, FInfo, v);
      return FloatToStr(v);
    }
    case tkVariant: return VarToStr(*static_cast<const Variant*>(FData));
    case tkClass: {
      TObject* obj = AsObject();
      return obj ? u"(" + obj->ClassName() + u" @ " + Hex(obj) + u")" : String(u"(empty)");
    }
    case tkClassRef: {
      TClass cls = AsClass();
      return cls ? u"(class '" + String(cls->Name) + u"')" : String(u"(empty)");
    }
    case tkPointer:
    case tkProcedure:
    case tkInterface: return u"(" + FInfo->Name + u" @ " + Hex(*static_cast<void* const*>(FData)) + u")";
    case tkMethod: return u"(method " + FInfo->Name + u")";
    case tkRecord:
    case tkMRecord: return u"(record)";
    case tkArray: return u"(array)";
    case tkDynArray: return u"(dynamic array)";
    default: break;
  }
  String text;
  if (ReadText(FData, FInfo, text)) return text;
  return u"(unknown)";
}

// For a fixed array this is the total over all its dimensions, so elements are addressed by one
// flat index. The empty value has length 0, and a kind that is not an array raises.
size_t TValue::GetArrayLength() const {
  if (!FInfo) return 0;
  if (const TArrayTypeInfo* a = GetTypeData<TArrayTypeInfo>(FInfo)) return a->ElCount;
  if (FInfo->Kind == tkDynArray) return DynArrayLength(FData, FInfo);
  RaiseInvalidCast();
}

namespace {
void CheckIndex(size_t index, size_t length) {
  if (index >= length)
    throw EArgumentOutOfRangeException(Format(SArrayIndex, {UIntToStr(index), UIntToStr(length)}));
}
}  // namespace

// Returns a copy, so changing the result does not change the array. On an empty value the length
// is 0 and CheckIndex raises for every index, which keeps the code below from using a null FInfo.
TValue TValue::GetArrayElement(size_t index) const {
  size_t n = GetArrayLength();
  CheckIndex(index, n);
  if (const TArrayTypeInfo* a = GetTypeData<TArrayTypeInfo>(FInfo)) {
    if (!a->ElType) throw EInvalidOperation(Format(SNoElementType, {FInfo->Name}));
    // Elements lie one after another: with 8-byte elements, index 2 starts at byte 16.
    return Make(static_cast<const uint8_t*>(FData) + index * a->ElSize, a->ElType);
  }
  const TDynArrayTypeInfo* d = GetTypeData<TDynArrayTypeInfo>(FInfo);
  if (!d->ElType) throw EInvalidOperation(Format(SNoElementType, {FInfo->Name}));
  return Make(static_cast<const uint8_t*>(d->Data(FData)) + index * static_cast<size_t>(d->ElSize), d->ElType);
}

// Finds the element's address and casts straight into it, so the element type decides which values
// are accepted. A refused cast raises.
void TValue::SetArrayElement(size_t index, const TValue& value) {
  size_t n = GetArrayLength();
  CheckIndex(index, n);
  PTypeInfo el = nullptr;
  void* slot = nullptr;
  if (const TArrayTypeInfo* a = GetTypeData<TArrayTypeInfo>(FInfo)) {
    el = a->ElType;
    slot = static_cast<uint8_t*>(FData) + index * a->ElSize;
  } else {
    const TDynArrayTypeInfo* d = GetTypeData<TDynArrayTypeInfo>(FInfo);
    el = d->ElType;
    slot = static_cast<uint8_t*>(d->Data(FData)) + index * static_cast<size_t>(d->ElSize);
  }
  if (!el) throw EInvalidOperation(Format(SNoElementType, {FInfo->Name}));
  if (!value.TryCastTo(el, slot)) RaiseInvalidCast();
}

// ---------------------------------------------------------------------------
// The pool of model objects

struct TRttiType::TIndex {
  // The keys are upper-case names, which makes lookups blind to case. The pointers are borrowed
  // from the pool, which owns the members.
  std::unordered_map<String, TRttiField*> Fields;
  std::unordered_map<String, TRttiProperty*> Properties;
  std::unordered_map<String, TRttiMethod*> Methods;
};

// Owns every model object and hands out bare pointers to them. There is one type object per
// descriptor and none is ever removed, so callers may keep these pointers and compare them.
// Creation has two stages: Get makes the bare type, and Resolve fills in its members when they are
// first asked for, so naming a type does not build the members of everything it refers to.
class TRttiPool {
 public:
  static TRttiPool& Instance() {
    static TRttiPool* pool = new TRttiPool();  // outlives every user, even at exit
    return *pool;
  }

  // A null descriptor gives a null type, which lets callers pass a missing parent, element or
  // result type without a test of their own.
  TRttiType* Get(PTypeInfo info) {
    if (!info) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(FLock);
    auto it = FTypes.find(info);
    if (it != FTypes.end()) return it->second.get();
    std::unique_ptr<TRttiType> t = MakeType(info);
    t->FInfo = info;
    t->FName = info->Name;
    t->FAttributes = &info->Attributes;
    TRttiType* raw = t.get();
    FTypes.emplace(info, std::move(t));
    // The first type to claim a qualified name keeps it. A later descriptor of the same name still
    // gets its own type object, but is not found by name.
    FByName.emplace(UpperCase(info->QualifiedName()), raw);
    return raw;
  }

  // Fields, properties and methods, made once, under the lock: the parent's
  // first, which may make further types.
  void Resolve(TRttiType* t) {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // FIndex doubles as the mark that a type is resolved, which is why it is set as the very last
    // step.
    if (t->FIndex) return;
    auto index = std::make_shared<TRttiType::TIndex>();
    if (const TClassTypeInfo* c = GetTypeData<TClassTypeInfo>(t->FInfo)) {
      if (TRttiType* parent = Get(c->ParentInfo)) {
        Resolve(parent);
        // The parent's lists are copied before the type's own members are added, so inherited
        // fields and properties come first and the type's own entries replace the parent's in the
        // index. The member objects themselves are shared with the parent, and their Parent stays
        // the class that declared them.
        t->FFields = parent->FFields;
        t->FProperties = parent->FProperties;
        t->FMethods = parent->FMethods;
        *index = *parent->FIndex;
      }
      AddFields(t, c->Fields, *index);
      AddProperties(t, c->Props, *index);
      AddMethods(t, c, *index);
    } else if (const TRecordTypeInfo* r = GetTypeData<TRecordTypeInfo>(t->FInfo)) {
      // Records take only fields from their parent; their property and method lists stay empty.
      if (TRttiType* parent = Get(r->ParentInfo)) {
        Resolve(parent);
        t->FFields = parent->FFields;
        *index = *parent->FIndex;
      }
      AddFields(t, r->Fields, *index);
    }
    t->FIndex = std::move(index);
  }

  // Looks among the types known so far first, under their qualified names, and only then among the
  // registered classes, whose type object may not exist yet.
  TRttiType* Find(const String& name) {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    SyncKnown();
    auto it = FByName.find(UpperCase(name));
    if (it != FByName.end()) return it->second;
    // A registered class, asked for by its unit and name or its name alone.
    size_t dot = name.rfind(u'.');
    // The split is at the last dot because a unit name may itself contain dots:
    // "System.Classes.TStream" gives the unit "System.Classes" and the class "TStream".
    String unit = dot == String::npos ? String() : name.substr(0, dot);
    TClass cls = GetClass(dot == String::npos ? name : name.substr(dot + 1));
    if (!cls) return nullptr;
    TRttiType* t = Get(ClassTypeInfo(cls));
    // A class found under a different unit is not an answer, though its type object has been made
    // and stays in the pool. A bare class name matches whatever the unit.
    return unit.empty() || SameText(t->FInfo->UnitName, unit) ? t : nullptr;
  }

  // The order is that of a hash table, so callers must not rely on it.
  std::vector<TRttiType*> All() {
    std::lock_guard<std::recursive_mutex> guard(FLock);
    SyncKnown();
    std::vector<TRttiType*> out;
    for (auto& [info, t] : FTypes) out.push_back(t.get());
    return out;
  }

 private:
  // The class chosen here must match the kind, because the subclasses read their own kind of type
  // data from FInfo without testing it. Kinds with no case, such as variants, get the plain
  // TRttiType.
  static std::unique_ptr<TRttiType> MakeType(PTypeInfo info) {
    switch (info->Kind) {
      case tkRecord:
      case tkMRecord: return std::unique_ptr<TRttiType>(new TRttiRecordType());
      case tkClass: return std::unique_ptr<TRttiType>(new TRttiInstanceType());
      case tkEnumeration: return std::unique_ptr<TRttiType>(new TRttiEnumerationType());
      case tkInteger:
      case tkChar:
      case tkWChar: return std::unique_ptr<TRttiType>(new TRttiOrdinalType());
      case tkInt64: return std::unique_ptr<TRttiType>(new TRttiInt64Type());
      case tkFloat: return std::unique_ptr<TRttiType>(new TRttiFloatType());
      case tkUString:
      case tkWString:
      case tkLString:
      case tkString: return std::unique_ptr<TRttiType>(new TRttiStringType());
      case tkSet: return std::unique_ptr<TRttiType>(new TRttiSetType());
      case tkArray: return std::unique_ptr<TRttiType>(new TRttiArrayType());
      case tkDynArray: return std::unique_ptr<TRttiType>(new TRttiDynamicArrayType());
      case tkPointer: return std::unique_ptr<TRttiType>(new TRttiPointerType());
      case tkClassRef: return std::unique_ptr<TRttiType>(new TRttiClassRefType());
      case tkInterface: return std::unique_ptr<TRttiType>(new TRttiInterfaceType());
      case tkMethod:
      case tkProcedure: return std::unique_ptr<TRttiType>(new TRttiInvokableType());
      default: return std::unique_ptr<TRttiType>(new TRttiType());
    }
  }

  // The new objects point into the descriptor's own vector, so that vector must not grow or move
  // once a type is resolved. A hidden parent field stays in the list, and only the lookup by name
  // changes.
  void AddFields(TRttiType* t, const std::vector<TFieldInfo>& fields, TRttiType::TIndex& index) {
    for (const TFieldInfo& f : fields) {
      auto field = std::unique_ptr<TRttiField>(new TRttiField());
      field->FName = f.Name;
      field->FAttributes = &f.Attributes;
      field->FParent = t;
      field->FVisibility = f.Visibility;
      field->FField = &f;
      TRttiField* raw = field.get();
      FMembers.push_back(std::move(field));
      t->FFields.push_back(raw);
      index.Fields[UpperCase(f.Name)] = raw;  // a derived class's field hides its parent's
    }
  }

  void AddProperties(TRttiType* t, const std::vector<TPropInfo>& props, TRttiType::TIndex& index) {
    for (const TPropInfo& p : props) {
      auto prop = std::unique_ptr<TRttiProperty>(new TRttiProperty());
      prop->FName = p.Name;
      prop->FParent = t;
      prop->FVisibility = mvPublished;
      prop->FProp = &p;
      TRttiProperty* raw = prop.get();
      FMembers.push_back(std::move(prop));
      // A redeclared property keeps its parent's place in the list.
      String key = UpperCase(p.Name);
      // The index still holds the parent's entries at this point, which is how a redeclaration is
      // noticed. With a parent list of A, B and a class that declares A again and adds C, the
      // result is A, B, C, where A is the new one.
      auto it = index.Properties.find(key);
      if (it != index.Properties.end()) {
        for (TRttiProperty*& slot : t->FProperties)
          if (slot == it->second) slot = raw;
      } else {
        t->FProperties.push_back(raw);
      }
      index.Properties[key] = raw;
    }
  }

  // The parameters are owned by the pool beside the method, and FParameters only borrows them in
  // declared order.
  TRttiMethod* MakeMethod(TRttiType* t, const TMethodInfo& m) {
    auto method = std::unique_ptr<TRttiMethod>(new TRttiMethod());
    method->FName = m.Name;
    method->FParent = t;
    method->FVisibility = m.Visibility;
    method->FMethod = &m;
    for (const TParamInfo& p : m.Params) {
      auto param = std::unique_ptr<TRttiParameter>(new TRttiParameter());
      param->FName = p.Name;
      param->FParam = &p;
      method->FParameters.push_back(param.get());
      FMembers.push_back(std::move(param));
    }
    TRttiMethod* raw = method.get();
    FMembers.push_back(std::move(method));
    return raw;
  }

  // The class's own methods first, then its parent's; a name finds the
  // nearest. TObject brings the parameterless constructor every class has.
  void AddMethods(TRttiType* t, const TClassTypeInfo* c, TRttiType::TIndex& index) {
    std::vector<TRttiMethod*> own;
    for (const TMethodInfo& m : c->Methods) own.push_back(MakeMethod(t, m));
    if (c->ClassType == TObject::StaticClass()) own.push_back(MakeMethod(t, qm_detail::ObjectConstructor()));
    std::vector<TRttiMethod*> inherited = t->FMethods;  // the parent's, copied above
    t->FMethods = own;
    t->FMethods.insert(t->FMethods.end(), inherited.begin(), inherited.end());
    // The index copied from the parent must go first: emplace keeps an existing entry, so an
    // inherited method would otherwise win over the class's own. Filled afresh from the list, own
    // methods come first, and among overloads the first declared is the one a name finds.
    index.Methods.clear();
    for (TRttiMethod* m : t->FMethods) index.Methods.emplace(UpperCase(m->Name()), m);
  }

  // The built-in types and every descriptor made so far join the index.
  void SyncKnown() {
    // The fixed list is walked only once, while the second part runs at each call to pick up
    // descriptors made since.
    if (!FBuiltInsKnown) {
      FBuiltInsKnown = true;
      for (PTypeInfo info :
           {TypeInfo<int8_t>(), TypeInfo<uint8_t>(), TypeInfo<int16_t>(), TypeInfo<uint16_t>(), TypeInfo<int32_t>(),
            TypeInfo<uint32_t>(), TypeInfo<int64_t>(), TypeInfo<uint64_t>(), TypeInfo<char>(), TypeInfo<char16_t>(),
            TypeInfo<bool>(), TypeInfo<float>(), TypeInfo<double>(), TypeInfo<long double>(), TypeInfo<Currency>(),
            TypeInfo<Comp>(), TypeInfo<String>(), TypeInfo<std::string>(), TypeInfo<ShortString>(),
            TypeInfo<Variant>(), TypeInfo<void*>(), TypeInfo<TClass>(), TypeInfo<TMethod>(),
            TypeInfo<alias::TDateTime>(), TypeInfo<alias::TDate>(), TypeInfo<alias::TTime>(),
            TypeInfo<alias::UTF8String>(), TypeInfo<alias::RawByteString>(), TypeInfo<alias::WideString>(),
            TypeInfo<alias::OleVariant>(), TypeInfo<alias::UCS4Char>(), TypeInfo<alias::UCS4String>(),
            TypeInfo<alias::ByteBool>(), TypeInfo<alias::WordBool>(), TypeInfo<alias::LongBool>(),
            TypeInfo<TObject>()})
        Get(info);
    }
    std::vector<PTypeInfo> kept = qm_detail::KeptTypeInfos(FKeptSeen);
    // Counts the descriptors already taken, and is passed along so that the next call starts after
    // them.
    FKeptSeen += kept.size();
    for (PTypeInfo info : kept) Get(info);
  }

  // Recursive because Resolve, Find and All call Get while they hold it, and Resolve calls itself
  // for the parent.
  std::recursive_mutex FLock;
  std::unordered_map<PTypeInfo, std::unique_ptr<TRttiType>> FTypes;
  std::unordered_map<String, TRttiType*> FByName;
  // Owns the fields, properties, methods and parameters of all types; every other list of them
  // holds borrowed pointers.
  std::vector<std::unique_ptr<TRttiObject>> FMembers;
  bool FBuiltInsKnown = false;
  size_t FKeptSeen = 0;
};

// ---------------------------------------------------------------------------
// The model objects

std::vector<const TCustomAttribute*> TRttiObject::GetAttributes() const {
  // The pointers are borrowed from the descriptor's list, and an object without such a list gives
  // an empty result.
  std::vector<const TCustomAttribute*> out;
  if (FAttributes)
    for (const auto& a : *FAttributes) out.push_back(a.get());
  return out;
}

bool TRttiType::IsOrdinal() const { return IsOrdinalType(FInfo); }

// The type is const to its users, yet its members are filled in on demand, hence the cast. A
// resolved list does not change again, so the returned reference stays valid. The other member
// queries below work the same way.
const std::vector<TRttiField*>& TRttiType::GetFields() const {
  TRttiPool::Instance().Resolve(const_cast<TRttiType*>(this));
  return FFields;
}

// A name declared again in a derived class finds the derived field; the parent's can still be
// reached through the full list or through the parent type.
TRttiField* TRttiType::GetField(const String& name) const {
  TRttiPool::Instance().Resolve(const_cast<TRttiType*>(this));
  auto it = FIndex->Fields.find(UpperCase(name));
  return it == FIndex->Fields.end() ? nullptr : it->second;
}

const std::vector<TRttiProperty*>& TRttiType::GetProperties() const {
  TRttiPool::Instance().Resolve(const_cast<TRttiType*>(this));
  return FProperties;
}

TRttiProperty* TRttiType::GetProperty(const String& name) const {
  TRttiPool::Instance().Resolve(const_cast<TRttiType*>(this));
  auto it = FIndex->Properties.find(UpperCase(name));
  return it == FIndex->Properties.end() ? nullptr : it->second;
}

const std::vector<TRttiMethod*>& TRttiType::GetMethods() const {
  TRttiPool::Instance().Resolve(const_cast<TRttiType*>(this));
  return FMethods;
}

TRttiMethod* TRttiType::GetMethod(const String& name) const {
  TRttiPool::Instance().Resolve(const_cast<TRttiType*>(this));
  auto it = FIndex->Methods.find(UpperCase(name));
  return it == FIndex->Methods.end() ? nullptr : it->second;
}

// Checks the model object's class before the downcast, so a wrong kind raises instead of being
// misread.
TRttiInstanceType* TRttiType::AsInstance() {
  if (!Is<TRttiInstanceType>(this)) throw EInvalidCast(Format(SNotClassType, {FName}));
  return static_cast<TRttiInstanceType*>(this);
}

TRttiType* TRttiRecordType::BaseType() const {
  return TRttiPool::Instance().Get(GetTypeData<TRecordTypeInfo>(FInfo)->ParentInfo);
}

TRttiRecordType* TRttiType::AsRecord() {
  if (!Is<TRttiRecordType>(this)) throw EInvalidCast(Format(SNotRecordType, {FName}));
  return static_cast<TRttiRecordType*>(this);
}

TClass TRttiInstanceType::MetaclassType() const { return GetTypeData<TClassTypeInfo>(FInfo)->ClassType; }
// Null for a class without a parent.
TRttiType* TRttiInstanceType::BaseType() const {
  return TRttiPool::Instance().Get(GetTypeData<TClassTypeInfo>(FInfo)->ParentInfo);
}

TOrdType TRttiOrdinalType::OrdType() const { return GetTypeData<TOrdinalTypeInfo>(FInfo)->OrdType; }
int32_t TRttiOrdinalType::MinValue() const { return GetTypeData<TOrdinalTypeInfo>(FInfo)->MinValue; }
int32_t TRttiOrdinalType::MaxValue() const { return GetTypeData<TOrdinalTypeInfo>(FInfo)->MaxValue; }
const std::vector<String>& TRttiEnumerationType::GetNames() const {
  return GetTypeData<TEnumTypeInfo>(FInfo)->Names;
}
int64_t TRttiInt64Type::MinValue() const { return GetTypeData<TInt64TypeInfo>(FInfo)->MinValue; }
int64_t TRttiInt64Type::MaxValue() const { return GetTypeData<TInt64TypeInfo>(FInfo)->MaxValue; }
TFloatType TRttiFloatType::FloatType() const { return GetTypeData<TFloatTypeInfo>(FInfo)->FloatType; }
uint16_t TRttiStringType::CodePage() const { return GetTypeData<TStringTypeInfo>(FInfo)->CodePage; }
int TRttiStringType::MaxLength() const { return GetTypeData<TStringTypeInfo>(FInfo)->MaxLength; }
TRttiType* TRttiSetType::ElementType() const {
  return TRttiPool::Instance().Get(GetTypeData<TSetTypeInfo>(FInfo)->CompType);
}

TRttiType* TRttiArrayType::ElementType() const {
  return TRttiPool::Instance().Get(GetTypeData<TArrayTypeInfo>(FInfo)->ElType);
}
Integer TRttiArrayType::TotalElementCount() const {
  return static_cast<Integer>(GetTypeData<TArrayTypeInfo>(FInfo)->ElCount);
}
Integer TRttiArrayType::DimensionCount() const {
  return static_cast<Integer>(GetTypeData<TArrayTypeInfo>(FInfo)->Dims.size());
}
const std::vector<TArrayDimension>& TRttiArrayType::Dimensions() const {
  return GetTypeData<TArrayTypeInfo>(FInfo)->Dims;
}

TRttiType* TRttiDynamicArrayType::ElementType() const {
  return TRttiPool::Instance().Get(GetTypeData<TDynArrayTypeInfo>(FInfo)->ElType);
}
Integer TRttiDynamicArrayType::ElementSize() const { return GetTypeData<TDynArrayTypeInfo>(FInfo)->ElSize; }

TRttiType* TRttiPointerType::ReferredType() const {
  return TRttiPool::Instance().Get(GetTypeData<TPointerTypeInfo>(FInfo)->RefType());
}

TRttiInstanceType* TRttiClassRefType::InstanceType() const {
  TRttiType* t = TRttiPool::Instance().Get(GetTypeData<TClassRefTypeInfo>(FInfo)->InstanceType);
  return t ? t->AsInstance() : nullptr;
}
// Goes through the descriptors alone, so no type object is made just to learn the class.
TClass TRttiClassRefType::MetaclassType() const {
  const TClassTypeInfo* c = GetTypeData<TClassTypeInfo>(GetTypeData<TClassRefTypeInfo>(FInfo)->InstanceType);
  return c ? c->ClassType : nullptr;
}

const TGUID& TRttiInterfaceType::GUID() const { return *GetTypeData<TInterfaceTypeInfo>(FInfo)->Guid; }
TRttiType* TRttiInterfaceType::BaseType() const {
  return TRttiPool::Instance().Get(GetTypeData<TInterfaceTypeInfo>(FInfo)->Parent());
}

// The result keeps one entry per parameter, in order; a parameter without type information leaves
// a null in its place.
std::vector<TRttiType*> TRttiInvokableType::GetParameterTypes() const {
  std::vector<TRttiType*> out;
  for (const TParamInfo& p : GetTypeData<TProcTypeInfo>(FInfo)->Params)
    out.push_back(TRttiPool::Instance().Get(p.ParamType()));
  return out;
}
TRttiType* TRttiInvokableType::ReturnType() const {
  return TRttiPool::Instance().Get(GetTypeData<TProcTypeInfo>(FInfo)->ResultType());
}

TRttiType* TRttiField::FieldType() const { return TRttiPool::Instance().Get(FField->FieldType()); }

namespace {
// Both reading and writing find the field here, as the instance's address plus the field's offset.
// The offset is added without any look at what the instance is.
const uint8_t* FieldAt(const TRttiField& f, const void* instance, const TFieldInfo& info) {
  if (!instance) throw EArgumentNilException(Format(SNilFieldInstance, {f.Name()}));
  if (!info.FieldType()) throw EInvalidOperation(Format(SNoFieldType, {f.Name()}));
  return static_cast<const uint8_t*>(instance) + info.Offset;
}
// Lets nil through on purpose: FieldAt raises the error for it, which names the field. A field
// that belongs to a record type is refused for any object, since its parent has no class data.
void CheckInstance(const TRttiField& f, const TObject* instance) {
  if (!instance) return;
  const TClassTypeInfo* c = GetTypeData<TClassTypeInfo>(f.Parent()->Handle());
  if (!c || !instance->InheritsFrom(c->ClassType))
    throw EInvalidCast(Format(SNoSuchField, {instance->ClassName(), f.Parent()->Name(), f.Name()}));
}
}  // namespace

// Takes a bare address, as a record needs, and cannot check it: the caller must pass an instance
// of the type that declares the field.
TValue TRttiField::GetValue(const void* instance) const {
  return TValue::Make(FieldAt(*this, instance, *FField), FField->FieldType());
}
TValue TRttiField::GetValue(const TObject* instance) const {
  CheckInstance(*this, instance);
  // The cast selects the overload for bare addresses; without it this method would call itself.
  return GetValue(static_cast<const void*>(instance));
}
void TRttiField::SetValue(void* instance, const TValue& value) const {
  auto* p = const_cast<uint8_t*>(FieldAt(*this, instance, *FField));
  // The cast writes directly into the instance, so there is no separate store after it, and a
  // value that does not fit the field's type raises.
  if (!value.TryCastTo(FField->FieldType(), p)) RaiseInvalidCast(nullptr, nullptr);
}
void TRttiField::SetValue(TObject* instance, const TValue& value) const {
  CheckInstance(*this, instance);
  SetValue(static_cast<void*>(instance), value);
}

namespace {
// Raises on nil itself, unlike the check for fields. The class data needs no null test, because
// the pool gives properties and methods only to class types.
void CheckMemberInstance(const TRttiMember& m, const TObject* instance) {
  if (!instance) throw EArgumentNilException(Format(SNilMemberInstance, {m.Name()}));
  const TClassTypeInfo* c = GetTypeData<TClassTypeInfo>(m.Parent()->Handle());
  if (!instance->InheritsFrom(c->ClassType))
    throw EInvalidCast(Format(SNoSuchMember, {instance->ClassName(), m.Parent()->Name(), m.Name()}));
}
}  // namespace

TRttiType* TRttiProperty::PropertyType() const { return TRttiPool::Instance().Get(FProp->PropType()); }

bool TRttiProperty::IsStored(const TObject* instance) const {
  CheckMemberInstance(*this, instance);
  return IsStoredProp(instance, FProp);
}

TValue TRttiProperty::GetValue(const TObject* instance) const {
  CheckMemberInstance(*this, instance);
  if (!FProp->Getter) throw EPropertyError(SWriteOnly);
  // The getter writes into a temporary of the property's type, from which the returned value takes
  // its own copy.
  TTempValue v(FProp->PropType());
  FProp->Getter(*FProp, instance, v.Data);
  return TValue::Make(v.Data, v.Info);
}

void TRttiProperty::SetValue(TObject* instance, const TValue& value) const {
  CheckMemberInstance(*this, instance);
  if (!FProp->Setter) throw EPropertyError(SReadOnly);
  TTempValue v(FProp->PropType());
  // Converting into a temporary first means that a value of the wrong type raises before the
  // setter has run, leaving the object as it was.
  if (!value.TryCastTo(v.Info, v.Data)) RaiseInvalidCast(nullptr, nullptr);
  FProp->Setter(*FProp, instance, v.Data);
}

TRttiType* TRttiParameter::ParamType() const { return TRttiPool::Instance().Get(FParam->ParamType()); }

// A constructor reports the class that declared it, also when it is listed among a derived class's
// methods. The object that Invoke returns is typed by its actual class instead.
TRttiType* TRttiMethod::ReturnType() const {
  if (FMethod->IsConstructor) return FParent;
  return TRttiPool::Instance().Get(FMethod->ResultType());
}

namespace {
// Converts each argument into a temporary of the parameter's type and passes the method an array
// of their addresses. The count must match exactly, and all arguments are converted before the
// call, so a bad one raises without the method having run. What the method writes to a parameter
// stays in the temporary.
TValue Call(const TRttiMethod& m, TObject* instance, TClass cls, const std::vector<TValue>& args) {
  const TMethodInfo& info = *m.MethodInfo();
  if (args.size() != info.Params.size())
    throw EInvocationError(Format(SParamCount, {m.Name(), UIntToStr(args.size()), UIntToStr(info.Params.size())}));
  // Each temporary is held by pointer, so it stays in place while the vector grows, and all of
  // them live until the call has returned.
  std::vector<std::unique_ptr<TTempValue>> values;
  std::vector<void*> pointers;
  for (size_t i = 0; i < args.size(); ++i) {
    PTypeInfo type = info.Params[i].ParamType();
    if (!type) throw EInvocationError(Format(SNoParamType, {m.Name()}));
    values.push_back(std::make_unique<TTempValue>(type));
    if (!args[i].TryCastTo(type, values.back()->Data))
      throw EInvalidCast(Format(SBadArgument, {UIntToStr(i + 1), m.Name(), type->Name}));
    pointers.push_back(values.back()->Data);
  }
  if (info.IsConstructor) {
    TObject* obj = nullptr;
    info.Call(nullptr, cls, pointers.data(), &obj);
    // Typed by the class of the object made, not by the declaring one: TObject's constructor
    // invoked for a derived class gives a value of the derived type.
    return TValue::Make(&obj, ClassTypeInfo(obj->ClassType()));
  }
  PTypeInfo result = info.ResultType();
  // A procedure has no result, and the empty value stands for that.
  if (!result) {
    info.Call(instance, cls, pointers.data(), nullptr);
    return TValue();
  }
  TTempValue out(result);
  info.Call(instance, cls, pointers.data(), out.Data);
  return TValue::Make(out.Data, result);
}

TClass DeclaringClass(const TRttiMethod& m) { return GetTypeData<TClassTypeInfo>(m.Parent()->Handle())->ClassType; }
}  // namespace

// For a constructor the instance only lends its class: a new object is made, and the given one is
// not touched. With nil, the declaring class is used. A static method ignores the instance
// altogether.
TValue TRttiMethod::Invoke(TObject* instance, const std::vector<TValue>& args) const {
  if (FMethod->IsConstructor) return Invoke(instance ? instance->ClassType() : DeclaringClass(*this), args);
  if (FMethod->IsStatic) return Call(*this, nullptr, nullptr, args);
  if (!instance) throw EInvocationError(Format(SNeedsInstance, {FName}));
  CheckMemberInstance(*this, instance);
  return Call(*this, instance, instance->ClassType(), args);
}

// Without an instance only static methods and constructors can run. For a constructor, a null
// class means the declaring class, and any other must descend from it.
TValue TRttiMethod::Invoke(TClass cls, const std::vector<TValue>& args) const {
  if (FMethod->IsStatic) return Call(*this, nullptr, cls, args);
  if (!FMethod->IsConstructor) throw EInvocationError(Format(SNeedsInstance, {FName}));
  if (!cls) cls = DeclaringClass(*this);
  if (!TObject::ClassInheritsFrom(cls, DeclaringClass(*this)))
    throw EInvalidCast(Format(SNotInherited, {String(cls->Name), String(DeclaringClass(*this)->Name)}));
  return Call(*this, nullptr, cls, args);
}

// Chooses by what the value holds: a class reference goes to the class form and an object to the
// instance form. An empty value is enough for a static method or a constructor; for any other
// method AsObject turns it into nil, and the instance form then raises.
TValue TRttiMethod::Invoke(const TValue& instance, const std::vector<TValue>& args) const {
  if (instance.Kind() == tkClassRef) return Invoke(instance.AsClass(), args);
  // The explicit TClass picks the class overload, as a bare nullptr would fit several.
  if (instance.IsEmpty() && (FMethod->IsStatic || FMethod->IsConstructor)) return Invoke(TClass(nullptr), args);
  return Invoke(instance.AsObject(), args);
}

// The context keeps nothing of its own here: every context asks the same pool, so two of them
// return the same object for one type.
TRttiType* TRttiContext::GetType(PTypeInfo info) const { return TRttiPool::Instance().Get(info); }
TRttiType* TRttiContext::GetType(TClass cls) const { return cls ? GetType(ClassTypeInfo(cls)) : nullptr; }
TRttiType* TRttiContext::FindType(const String& qualifiedName) const {
  return TRttiPool::Instance().Find(qualifiedName);
}
std::vector<TRttiType*> TRttiContext::GetTypes() const { return TRttiPool::Instance().All(); }

QM_CLASS_IMPL(EInvocationError)
QM_CLASS_IMPL(TRttiObject)
QM_CLASS_IMPL(TRttiNamedObject)
QM_CLASS_IMPL(TRttiType)
QM_CLASS_IMPL(TRttiRecordType)
QM_CLASS_IMPL(TRttiInstanceType)
QM_CLASS_IMPL(TRttiOrdinalType)
QM_CLASS_IMPL(TRttiEnumerationType)
QM_CLASS_IMPL(TRttiInt64Type)
QM_CLASS_IMPL(TRttiFloatType)
QM_CLASS_IMPL(TRttiStringType)
QM_CLASS_IMPL(TRttiSetType)
QM_CLASS_IMPL(TRttiArrayType)
QM_CLASS_IMPL(TRttiDynamicArrayType)
QM_CLASS_IMPL(TRttiPointerType)
QM_CLASS_IMPL(TRttiClassRefType)
QM_CLASS_IMPL(TRttiInterfaceType)
QM_CLASS_IMPL(TRttiInvokableType)
QM_CLASS_IMPL(TRttiMember)
QM_CLASS_IMPL(TRttiField)
QM_CLASS_IMPL(TRttiProperty)
QM_CLASS_IMPL(TRttiParameter)
QM_CLASS_IMPL(TRttiMethod)
