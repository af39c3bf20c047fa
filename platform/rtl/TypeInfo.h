#pragma once
// Run-time type information: what a type is called, what kind it is and,
// for enumerations and sets, what its values are called. Code that turns
// values into text and back (settings, streamed properties) asks for it
// through TypeInfo<T>().
//
// The descriptors are plain structs: TTypeInfo carries the kind and name,
// and one derived struct per kind carries that kind's data (the type data of
// Pascal's run time). Later libraries add kinds of their own (records with
// their fields, published properties) by deriving further; code checks Kind
// before it casts, or uses GetTypeData<D>().
//
// An enumeration declares its descriptor next to itself, in its own
// namespace (or class, with `friend` in front of the macro):
//
//   enum TSortDirection : uint8_t { sdAscending, sdDescending };
//   QM_ENUM_INFO(TSortDirection, "TSortDirection", {"sdAscending", "sdDescending"})
//   using TSortDirections = TSet<TSortDirection>;
//   QM_SET_INFO(TSortDirections, "TSortDirections")
//
// The names must be given for every ordinal from 0 in order. The built-in
// integer, character, float, string and Boolean types answer without a
// declaration, and so does every class of the class library.

#include <initializer_list>
#include <type_traits>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Sets.h"

enum TTypeKind : uint8_t {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
  tkUString,
  tkClassRef,
  tkPointer,
  tkProcedure,
  tkMRecord,
};

// How an ordinal is stored: signed or unsigned, 1, 2 or 4 bytes.
enum TOrdType : uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum TFloatType : uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  String Name;

  TTypeInfo() = default;
  TTypeInfo(TTypeKind kind, String name) : Kind(kind), Name(std::move(name)) {}
  // Descriptors that later libraries make at run time are freed through the
  // base.
  virtual ~TTypeInfo() = default;
};
using PTypeInfo = const TTypeInfo*;

// tkInteger, tkChar, tkWChar, tkEnumeration.
struct TOrdinalTypeInfo : TTypeInfo {
  TOrdType OrdType = otSLong;
  int32_t MinValue = 0;
  int32_t MaxValue = 0;
};

// The value names of an enumeration, in ordinal order from MinValue.
struct TEnumTypeInfo : TOrdinalTypeInfo {
  std::vector<String> Names;
};

// tkInt64: 64-bit integers, signed or not.
struct TInt64TypeInfo : TTypeInfo {
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  bool Unsigned = false;
};

struct TFloatTypeInfo : TTypeInfo {
  TFloatType FloatType = ftDouble;
};

// tkSet: the element type and the set's size in bytes.
struct TSetTypeInfo : TTypeInfo {
  PTypeInfo CompType = nullptr;
  int Size = 0;
};

// tkClass: the class reference and its parent's descriptor (nil for TObject).
struct TClassTypeInfo : TTypeInfo {
  TClass ClassType = nullptr;
  PTypeInfo ParentInfo = nullptr;
};

// tkDynArray: the element's size and descriptor (nil when it has none).
struct TDynArrayTypeInfo : TTypeInfo {
  int ElSize = 0;
  PTypeInfo ElType = nullptr;
};

// The kind-specific view of a descriptor, nil when info is nil or of another
// kind than D describes.
template <class D>
const D* GetTypeData(PTypeInfo info);

// The number of bytes an ordinal of this type takes (1, 2 or 4; 8 for
// tkInt64; 0 for kinds that are not ordinal).
int GetOrdinalSize(PTypeInfo info);
bool IsOrdinalType(PTypeInfo info);

// The name of value `value` of an enumeration; '' outside its range. For the
// other ordinal kinds, the number as text.
String GetEnumName(PTypeInfo info, int value);
// The ordinal of the value called `name` (case-insensitive, as Pascal's
// identifiers), -1 when there is none. For the integer kinds, the number
// that `name` spells, -1 when it is not one.
int GetEnumValue(PTypeInfo info, const String& name);
// The number of values of an enumeration (MaxValue - MinValue + 1).
int GetEnumNameCount(PTypeInfo info);

// An unknown element name in set text.
QM_EXCEPTION(EPropertyConvertError, Exception)

// Set text: the element names in ordinal order separated by ",", e.g.
// "sdAscending,sdDescending"; with `brackets` inside "[" and "]". `data` is
// the set's bytes as TSet keeps them (TSetTypeInfo::Size of them).
String SetToString(PTypeInfo setInfo, const void* data, bool brackets = false);
// Reads set text: an optional "[", names separated by ",", blanks around the
// names ignored, up to an optional "]". An unknown name raises
// EPropertyConvertError "Invalid property element: %s".
void StringToSet(PTypeInfo setInfo, const String& text, void* data);
// The same over a set of up to 32 elements held as its bits.
String SetToString(PTypeInfo setInfo, uint32_t value, bool brackets = false);
uint32_t StringToSet(PTypeInfo setInfo, const String& text);

// The descriptor of a class of the class library, made on first request.
PTypeInfo ClassTypeInfo(TClass cls);

namespace qm_detail {
template <class E>
constexpr TOrdType OrdTypeOf() {
  constexpr bool s = std::is_signed_v<std::underlying_type_t<E>>;
  if constexpr (sizeof(E) == 1) return s ? otSByte : otUByte;
  else if constexpr (sizeof(E) == 2) return s ? otSWord : otUWord;
  else return s ? otSLong : otULong;
}
TEnumTypeInfo MakeEnumInfo(const char16_t* name, TOrdType ordType, std::initializer_list<const char*> names);
TSetTypeInfo MakeSetInfo(const char16_t* name, PTypeInfo compType, int size);

// Descriptors of the built-in types, found by overload on a null pointer of
// the type.
PTypeInfo TypeInfoFor(const int8_t*);
PTypeInfo TypeInfoFor(const uint8_t*);
PTypeInfo TypeInfoFor(const int16_t*);
PTypeInfo TypeInfoFor(const uint16_t*);
PTypeInfo TypeInfoFor(const int32_t*);
PTypeInfo TypeInfoFor(const uint32_t*);
PTypeInfo TypeInfoFor(const int64_t*);
PTypeInfo TypeInfoFor(const uint64_t*);
PTypeInfo TypeInfoFor(const char*);
PTypeInfo TypeInfoFor(const char16_t*);
PTypeInfo TypeInfoFor(const bool*);
PTypeInfo TypeInfoFor(const float*);
PTypeInfo TypeInfoFor(const double*);
PTypeInfo TypeInfoFor(const long double*);
PTypeInfo TypeInfoFor(const Currency*);
PTypeInfo TypeInfoFor(const String*);
PTypeInfo TypeInfoFor(const std::string*);
}  // namespace qm_detail

// The descriptor of T, from the declaration next to T (found by argument-
// dependent lookup), a built-in descriptor, or the class's own.
template <class T>
PTypeInfo TypeInfo() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_pointer_v<U> && std::is_base_of_v<TObject, std::remove_pointer_t<U>>) {
    return ClassTypeInfo(std::remove_pointer_t<U>::StaticClass());
  } else if constexpr (std::is_base_of_v<TObject, U>) {
    return ClassTypeInfo(U::StaticClass());
  } else {
    using qm_detail::TypeInfoFor;
    return TypeInfoFor(static_cast<const U*>(nullptr));
  }
}

// Set text of a TSet with a declared descriptor.
template <class S>
  requires requires(const S& s) { S::ByteSize; s.Data(); }
String SetToString(const S& set, bool brackets = false) {
  return SetToString(TypeInfo<S>(), set.Data(), brackets);
}
template <class S>
  requires requires(S& s) { S::ByteSize; s.Data(); }
S StringToSet(const String& text) {
  S set;
  StringToSet(TypeInfo<S>(), text, set.Data());
  return set;
}

// The descriptor of an enumeration: an inline function found by argument-
// dependent lookup, holding the descriptor made on first use.
#define QM_ENUM_INFO(E, NAME, ...)                                                                        \
  inline ::PTypeInfo TypeInfoFor(const E*) {                                                              \
    static const ::TEnumTypeInfo info = ::qm_detail::MakeEnumInfo(u"" NAME, ::qm_detail::OrdTypeOf<E>(),     \
                                                                std::initializer_list<const char*> __VA_ARGS__); \
    return &info;                                                                                          \
  }

// The descriptor of a set type TSet<E> whose element enumeration has one.
#define QM_SET_INFO(S, NAME)                                                                       \
  inline ::PTypeInfo TypeInfoFor(const S*) {                                                       \
    static const ::TSetTypeInfo info = ::qm_detail::MakeSetInfo(u"" NAME, ::TypeInfo<typename ::qm_detail::SetElement<S>::Type>(), S::ByteSize); \
    return &info;                                                                                  \
  }

namespace qm_detail {
template <class S>
struct SetElement;
template <class E>
struct SetElement<TSet<E>> {
  using Type = E;
};
}  // namespace qm_detail

template <class D>
const D* GetTypeData(PTypeInfo info) {
  if (!info) return nullptr;
  bool fits = false;
  if constexpr (std::is_same_v<D, TEnumTypeInfo>) fits = info->Kind == tkEnumeration;
  else if constexpr (std::is_same_v<D, TOrdinalTypeInfo>)
    fits = info->Kind == tkInteger || info->Kind == tkChar || info->Kind == tkWChar || info->Kind == tkEnumeration;
  else if constexpr (std::is_same_v<D, TInt64TypeInfo>) fits = info->Kind == tkInt64;
  else if constexpr (std::is_same_v<D, TFloatTypeInfo>) fits = info->Kind == tkFloat;
  else if constexpr (std::is_same_v<D, TSetTypeInfo>) fits = info->Kind == tkSet;
  else if constexpr (std::is_same_v<D, TClassTypeInfo>) fits = info->Kind == tkClass;
  else if constexpr (std::is_same_v<D, TDynArrayTypeInfo>) fits = info->Kind == tkDynArray;
  else return dynamic_cast<const D*>(info);  // kinds that later libraries add
  return fits ? static_cast<const D*>(info) : nullptr;
}
