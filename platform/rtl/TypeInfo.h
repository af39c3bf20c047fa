#pragma once
// Run-time type information: what a type is called, which unit declares it,
// what kind it is, how big its values are, and the data of its kind (the
// names of an enumeration, the fields of a record, the element type of an
// array, the parent of a class, ...). Code that turns values into text and
// back (settings, streamed properties), walks values field by field
// (serialization) or builds values of a type it only knows by description
// asks for it through TypeInfo<T>().
//
// The descriptors are plain structs: TTypeInfo carries what every type has
// (kind, name, unit, size, the operations that construct, destroy and copy a
// value in place, attributes), and one derived struct per kind carries that
// kind's data. Code checks Kind before it casts, or uses GetTypeData<D>().
//
// A type is described once, next to its declaration, and the compiler
// supplies types, sizes and offsets:
//
//   enum TSortDirection : uint8_t { sdAscending, sdDescending };
//   QM_ENUM_INFO(TSortDirection, "TSortDirection", {"sdAscending", "sdDescending"})
//   using TSortDirections = TSet<TSortDirection>;
//   QM_SET_INFO(TSortDirections, "TSortDirections")
//
//   struct TPoint3 { Integer X, Y, Z; double When; };
//   QM_RECORD_INFO(TPoint3, "Geometry", X, Y, Z, When) {
//     QM_FIELD_AS(When, alias::TDateTime);         // a double that is a date
//     d.Field(u"Z").Attribute<TSomeAttribute>(42);  // attributes of a field
//   }
//
//   class TShape : public TPersistent {      // Shapes.h
//     QM_CLASS(TShape, TPersistent)
//    private:
//     Integer FSize;
//     ...
//   };
//   QM_CLASS_INFO(TShape, "Shapes") { QM_FIELDS(mvPrivate, FSize); }  // Shapes.cpp
//
// Enumeration names must be given for every ordinal from 0 in order. A
// record's field list is checked at compile time against its layout: a field
// left out or listed out of order leaves a gap the compiler sees. The
// built-in integer, character, float, string, Boolean and Variant types,
// static arrays (T[N]), dynamic arrays (std::vector<T>), pointers, method
// and procedure types and every class of the class library answer without a
// description; any other type answers nil (HasTypeInfo<T> tells which).
//
// Pascal has types that share their storage with another type but have type
// information of their own (TDateTime is a Double, UTF8String an AnsiString
// with code page 65001). C++ merges them, so each has an alias type here, a
// tag over the storage type (alias::TDateTime stores a double): code that is
// told a type (a template argument, a field's description) names the alias,
// and TypeStorage<A> is the type of its values.

#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rtl/Delegates.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Sets.h"

class Variant;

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
enum TMemberVisibility : uint8_t { mvPrivate, mvProtected, mvPublic, mvPublished };

// --------------------------------------------------------------------------
// Attributes

// The base of attribute classes: objects attached to a type or a field by
// its description, made with their constructor arguments when the
// description is first asked for, and asked for by class.
class TCustomAttribute : public TObject {
  QM_CLASS(TCustomAttribute, TObject)
};
using TAttributeList = std::vector<std::shared_ptr<const TCustomAttribute>>;

// The first attribute in the list that is a `cls` or a descendant, or nil.
const TCustomAttribute* FindAttribute(const TAttributeList& list, TClass cls);
template <class A>
const A* FindAttribute(const TAttributeList& list) {
  return static_cast<const A*>(FindAttribute(list, A::StaticClass()));
}

namespace qm_detail {
template <class A, class... Args>
std::shared_ptr<const TCustomAttribute> MakeAttribute(Args&&... args) {
  static_assert(std::is_base_of_v<TCustomAttribute, A>, "an attribute derives from TCustomAttribute");
  return std::shared_ptr<const TCustomAttribute>(NewObject<A>(std::forward<Args>(args)...), TObjectDeleter());
}
}  // namespace qm_detail

// --------------------------------------------------------------------------
// Descriptors

// Makes, ends and copies `count` values that lie one after the other.
// Construct value-initialises (zero, nil, empty); Copy assigns to values
// that are already constructed.
struct TValueOps {
  void (*Construct)(void* p, size_t count);
  void (*Destroy)(void* p, size_t count);
  void (*Copy)(void* dest, const void* source, size_t count);
};

struct TTypeInfo {
  TTypeKind Kind = tkUnknown;
  String Name;
  // The unit that declares the type; empty when the description gives none.
  String UnitName;
  // The size of one value in bytes (a class value is a reference).
  size_t Size = 0;
  // Nil for a type whose values cannot be made here (abstract, no copy).
  const TValueOps* Ops = nullptr;
  TAttributeList Attributes;

  TTypeInfo() = default;
  TTypeInfo(TTypeKind kind, String name) : Kind(kind), Name(std::move(name)) {}
  TTypeInfo(const TTypeInfo&) = default;
  TTypeInfo& operator=(const TTypeInfo&) = default;
  // Descriptors that later libraries make at run time are freed through the
  // base.
  virtual ~TTypeInfo() = default;

  // "Unit.Name", or the name alone when the unit is not known.
  String QualifiedName() const;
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

// tkInt64: 64-bit integers. UInt64 keeps its bounds as the bit patterns 0
// and -1, as Pascal does.
struct TInt64TypeInfo : TTypeInfo {
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  bool Unsigned = false;
};

struct TFloatTypeInfo : TTypeInfo {
  TFloatType FloatType = ftDouble;
};

// tkUString, tkWString, tkLString (with the code page of its bytes: 0 for
// the ANSI code page, 65001 for UTF-8, 65535 for none) and tkString (a
// short string with its maximum length).
struct TStringTypeInfo : TTypeInfo {
  uint16_t CodePage = 0;
  int MaxLength = 0;
};

// tkSet: the element type; Size is the set's size in bytes.
struct TSetTypeInfo : TTypeInfo {
  PTypeInfo CompType = nullptr;
};

// tkArray: a static array. Dimensions outermost first; ElType is the
// innermost element's descriptor (nil when it has none) and ElCount the
// number of those elements, the last dimension varying fastest in memory.
struct TArrayDimension {
  int32_t Low = 0;
  int32_t High = -1;
  int32_t Count() const { return High - Low + 1; }
};
struct TArrayTypeInfo : TTypeInfo {
  PTypeInfo ElType = nullptr;
  size_t ElSize = 0;
  size_t ElCount = 0;
  std::vector<TArrayDimension> Dims;
};

// tkDynArray: the element's size and descriptor (nil when it has none), and
// the operations on an array value known by its address.
struct TDynArrayTypeInfo : TTypeInfo {
  int ElSize = 0;
  PTypeInfo ElType = nullptr;
  size_t (*Length)(const void* array) = nullptr;
  void* (*Data)(void* array) = nullptr;
  void (*SetLength)(void* array, size_t length) = nullptr;
};

// A field of a record or a class: its type, where it lies in the value (for
// a class, from the object's address, which is its TObject's), who
// declares it. The type is asked for when first needed, so that a record
// may hold a pointer to its own type.
struct TFieldInfo {
  String Name;
  PTypeInfo (*TypeFn)() = nullptr;
  size_t Offset = 0;
  size_t Size = 0;
  TMemberVisibility Visibility = mvPublic;
  // Holds strings, interfaces, Variants or dynamic arrays (the value needs
  // more than its bytes to copy or end).
  bool Managed = false;
  TAttributeList Attributes;
  // The record or class that declares the field.
  PTypeInfo Parent = nullptr;

  PTypeInfo FieldType() const { return TypeFn ? TypeFn() : nullptr; }
};

// tkRecord: the fields in declaration order.
// tkRecord: the fields in declaration order (its own: a record derived from
// another lists its base's through ParentInfo, the object model first),
// and how many fields, the base's counted, are managed.
struct TRecordTypeInfo : TTypeInfo {
  PTypeInfo ParentInfo = nullptr;
  std::vector<TFieldInfo> Fields;
  int ManagedFieldCount = 0;
};

// A parameter of a method or procedure type, or of a method.
struct TParamInfo {
  String Name;
  PTypeInfo (*TypeFn)() = nullptr;
  PTypeInfo ParamType() const { return TypeFn ? TypeFn() : nullptr; }
};

// A published property of a class. Its value is read into, and written
// from, a constructed value of the property's type; `obj` must be an
// instance of the declaring class (the property routines check).
inline constexpr int32_t NoDefault = static_cast<int32_t>(0x80000000);
inline constexpr int32_t NoIndex = static_cast<int32_t>(0x80000000);
enum TPropAccess : uint8_t { paNone, paField, paMethod };
struct TPropInfo {
  String Name;
  PTypeInfo (*TypeFn)() = nullptr;
  std::function<void(const TPropInfo&, const TObject* obj, void* value)> Getter;
  std::function<void(const TPropInfo&, TObject* obj, const void* value)> Setter;
  TPropAccess GetAccess = paNone;
  TPropAccess SetAccess = paNone;
  // `stored`: a method when StoredFn is set, else the constant.
  std::function<bool(const TObject* obj)> StoredFn;
  bool StoredConst = true;
  // The index passed to index accessors (NoIndex for none), the default of
  // an ordinal or small set property (NoDefault for none) and the place
  // among the class's published properties, inherited ones counted first.
  int32_t Index = NoIndex;
  int32_t Default = NoDefault;
  int16_t NameIndex = 0;
  PTypeInfo Parent = nullptr;

  PTypeInfo PropType() const { return TypeFn ? TypeFn() : nullptr; }
};
using PPropInfo = const TPropInfo*;
using TPropList = std::vector<PPropInfo>;

// A method of a class: its parameters and result, a call through values of
// their types (instance nil for constructors and static methods; `cls` the
// class a constructor makes), and for methods a delegate can hold, the
// delegate's identity bound to an object.
struct TMethodInfo {
  String Name;
  TMemberVisibility Visibility = mvPublic;
  bool IsConstructor = false;
  bool IsStatic = false;
  std::vector<TParamInfo> Params;
  PTypeInfo (*ResultFn)() = nullptr;
  std::function<void(TObject* instance, TClass cls, void* const* args, void* result)> Call;
  std::function<TMethod(TObject* instance)> Bind;
  // The type of the delegates Bind makes.
  PTypeInfo (*DelegateTypeFn)() = nullptr;
  PTypeInfo Parent = nullptr;

  PTypeInfo ResultType() const { return ResultFn ? ResultFn() : nullptr; }
};

// tkClass: the class reference, its parent's descriptor (nil for TObject)
// and what its description lists of its own (not its parent's).
struct TClassTypeInfo : TTypeInfo {
  TClass ClassType = nullptr;
  PTypeInfo ParentInfo = nullptr;
  std::vector<TFieldInfo> Fields;
  std::vector<TPropInfo> Props;
  std::vector<TMethodInfo> Methods;
};

// tkClassRef: the class the reference refers to.
struct TClassRefTypeInfo : TTypeInfo {
  PTypeInfo InstanceType = nullptr;
};

// tkInterface.
struct TInterfaceTypeInfo : TTypeInfo {
  TGUID const* Guid = nullptr;
  PTypeInfo (*ParentFn)() = nullptr;
  PTypeInfo Parent() const { return ParentFn ? ParentFn() : nullptr; }
};

// tkPointer: the type pointed to (nil for an untyped pointer), asked for
// when first needed.
struct TPointerTypeInfo : TTypeInfo {
  PTypeInfo (*RefTypeFn)() = nullptr;
  PTypeInfo RefType() const { return RefTypeFn ? RefTypeFn() : nullptr; }
};

// How a value of a method type holds its method: a delegate is its method's
// identity; an event (a std::function) holds a delegate when a method was
// bound to it by name or from a delegate, and has no method to give when it
// holds anything else (a lambda). Get answers a null method then, and
// Assigned still tells that a handler is there.
struct TMethodValueOps {
  TMethod (*Get)(const void* value);
  void (*Set)(void* value, const TMethod& method);
  bool (*Assigned)(const void* value);
};

// tkMethod (a delegate: object and method; an event holding one) and
// tkProcedure (a function). A method type says which delegates fit it:
// a published method fits when its delegate type is DelegateType().
struct TProcTypeInfo : TTypeInfo {
  std::vector<TParamInfo> Params;
  PTypeInfo (*ResultFn)() = nullptr;  // nil for a procedure
  const TMethodValueOps* MethodOps = nullptr;
  PTypeInfo (*DelegateTypeFn)() = nullptr;
  PTypeInfo ResultType() const { return ResultFn ? ResultFn() : nullptr; }
  PTypeInfo DelegateType() const { return DelegateTypeFn ? DelegateTypeFn() : this; }
};

// The kind-specific view of a descriptor, nil when info is nil or of another
// kind.
template <class D>
const D* GetTypeData(PTypeInfo info) {
  return dynamic_cast<const D*>(info);
}

// --------------------------------------------------------------------------
// Values known by address and descriptor

// Whether values hold data that needs more than their bytes: long strings,
// interfaces, Variants, dynamic arrays, and records and static arrays that
// hold any of them.
bool IsManaged(PTypeInfo info);
// Constructs `count` values at p, value-initialised; ends them; assigns
// `count` values from source to the constructed values at dest. A nil
// descriptor or one whose values cannot be made raises EInvalidOperation.
void InitializeValue(void* p, PTypeInfo info, size_t count = 1);
void FinalizeValue(void* p, PTypeInfo info, size_t count = 1);
void CopyValue(void* dest, const void* source, PTypeInfo info, size_t count = 1);

// A dynamic array known by its address: the number of elements, the address
// of the first (nil when empty), a new length (new elements value-
// initialised, which is zero for plain data) and emptying it. An info that
// is no dynamic array raises EInvalidCast.
size_t DynArrayLength(const void* array, PTypeInfo info);
void* DynArrayData(void* array, PTypeInfo info);
void DynArraySetLength(void* array, PTypeInfo info, size_t length);
void DynArrayClear(void* array, PTypeInfo info);

namespace qm_detail {
// A value at p read or written by its descriptor: ordinals (and Int64, and
// sets of up to 32 elements) as 64-bit numbers, floats as long double, the
// string kinds as String. False when the kind does not fit; an ordinal
// write keeps the low bytes, as Pascal's stores do.
bool ReadOrdinal(const void* p, PTypeInfo info, int64_t& v);
bool WriteOrdinal(void* p, PTypeInfo info, int64_t v);
bool ReadFloat(const void* p, PTypeInfo info, long double& v);
bool WriteFloat(void* p, PTypeInfo info, long double v);
bool IsTextKind(TTypeKind kind);
bool ReadText(const void* p, PTypeInfo info, String& v);
bool WriteText(void* p, PTypeInfo info, const String& v);
// A method type's value at p: its method (null when it holds none), a method
// stored into it (a null one empties it), and whether it holds a handler.
// False or a null method when the type is no method type.
TMethod ReadMethod(const void* p, PTypeInfo info);
bool WriteMethod(void* p, PTypeInfo info, const TMethod& method);
bool MethodAssigned(const void* p, PTypeInfo info);
// The descriptors made at run time so far, from the `from`th on.
std::vector<PTypeInfo> KeptTypeInfos(size_t from);

// Memory for one value of any type, aligned for every type.
void* Allocate(size_t size);
void Deallocate(void* p);
// A constructed value of a described type, ended and freed on every path.
struct TTempValue {
  PTypeInfo Info;
  void* Data;
  explicit TTempValue(PTypeInfo info);
  ~TTempValue();
  TTempValue(const TTempValue&) = delete;
  TTempValue& operator=(const TTempValue&) = delete;
};
}  // namespace qm_detail

// --------------------------------------------------------------------------
// Enumerations and sets

// Whether values of the type are ordinals (integers, characters,
// enumerations; Int64 is not).
bool IsOrdinalType(PTypeInfo info);
// Bytes of an ordinal value (1, 2, 4), or 8 for Int64; 0 for others.
int GetOrdinalSize(PTypeInfo info);

// The name of an enumeration value, "" when there is none. For the integer
// kinds, the decimal text of the number.
String GetEnumName(PTypeInfo info, int value);
// The value of an enumeration name (any case), -1 when there is none. For the
// integer kinds, the number that `name` spells, -1 when it is not one.
int GetEnumValue(PTypeInfo info, const String& name);
// The number of values of an enumeration (MaxValue - MinValue + 1).
int GetEnumNameCount(PTypeInfo info);

// An unknown element name in set text.
QM_EXCEPTION(EPropertyConvertError, Exception)

// Set text: the element names in ordinal order separated by ",", e.g.
// "sdAscending,sdDescending"; with `brackets` inside "[" and "]". `data` is
// the set's bytes as TSet keeps them (Size of them).
String SetToString(PTypeInfo setInfo, const void* data, bool brackets = false);
// Reads set text: an optional "[", names separated by ",", blanks around the
// names ignored, up to an optional "]". An unknown name raises
// EPropertyConvertError "Invalid property element: %s".
void StringToSet(PTypeInfo setInfo, const String& text, void* data);
// The same over a set of up to 32 elements held as its bits.
String SetToString(PTypeInfo setInfo, uint32_t value, bool brackets = false);
uint32_t StringToSet(PTypeInfo setInfo, const String& text);

// The descriptor of a class of the class library: its own description when
// it has one, else one made on first request.
PTypeInfo ClassTypeInfo(TClass cls);

// --------------------------------------------------------------------------
// Aliases

// Tag of a type with its own type information over another type's storage.
struct TTypeAliasBase {};
template <class S>
struct TTypeAlias : TTypeAliasBase {
  using Storage = S;
};
template <class T>
inline constexpr bool IsTypeAlias = std::is_base_of_v<TTypeAliasBase, T>;
namespace qm_detail {
template <class T, bool = IsTypeAlias<T>>
struct StorageOf {
  using Type = T;
};
template <class T>
struct StorageOf<T, true> {
  using Type = typename T::Storage;
};
}  // namespace qm_detail
// The type of the values of T: T itself, or an alias's storage.
template <class T>
using TypeStorage = typename qm_detail::StorageOf<T>::Type;

// Looks descriptors up by overload on the type's tag: a tag never converts
// to another, so that a type without a description of its own never gets
// its base's.
template <class T>
struct TTypeTag {};

namespace alias {
struct TDateTime : TTypeAlias<double> {};
struct TDate : TTypeAlias<double> {};
struct TTime : TTypeAlias<double> {};
struct UTF8String : TTypeAlias<std::string> {};     // code page 65001
struct RawByteString : TTypeAlias<std::string> {};  // code page 65535
struct WideString : TTypeAlias<String> {};
struct OleVariant : TTypeAlias<Variant> {};
struct UCS4Char : TTypeAlias<char32_t> {};           // an unsigned 32-bit integer
struct UCS4String : TTypeAlias<std::vector<char32_t>> {};
struct ByteBool : TTypeAlias<int8_t> {};             // enumerations False, True
struct WordBool : TTypeAlias<int16_t> {};
struct LongBool : TTypeAlias<int32_t> {};
PTypeInfo TypeInfoFor(TTypeTag<TDateTime>);
PTypeInfo TypeInfoFor(TTypeTag<TDate>);
PTypeInfo TypeInfoFor(TTypeTag<TTime>);
PTypeInfo TypeInfoFor(TTypeTag<UTF8String>);
PTypeInfo TypeInfoFor(TTypeTag<RawByteString>);
PTypeInfo TypeInfoFor(TTypeTag<WideString>);
PTypeInfo TypeInfoFor(TTypeTag<OleVariant>);
PTypeInfo TypeInfoFor(TTypeTag<UCS4Char>);
PTypeInfo TypeInfoFor(TTypeTag<UCS4String>);
PTypeInfo TypeInfoFor(TTypeTag<ByteBool>);
PTypeInfo TypeInfoFor(TTypeTag<WordBool>);
PTypeInfo TypeInfoFor(TTypeTag<LongBool>);
}  // namespace alias

// Pascal's short string: a length byte and up to N characters of the ANSI
// code page.
template <int N = 255>
struct TShortString {
  static_assert(N > 0 && N <= 255);
  uint8_t Length = 0;
  char Chars[N] = {};
  std::string Text() const { return std::string(Chars, Length); }
  // Text longer than N is cut, as Pascal's assignment cuts it.
  void SetText(const std::string& s) {
    Length = static_cast<uint8_t>(s.size() < static_cast<size_t>(N) ? s.size() : N);
    for (int i = 0; i < Length; ++i) Chars[i] = s[static_cast<size_t>(i)];
  }
  friend bool operator==(const TShortString& a, const TShortString& b) { return a.Text() == b.Text(); }
};
using ShortString = TShortString<255>;

// Pascal's Comp: a 64-bit integer that counts as a float.
struct Comp {
  int64_t Value = 0;
  friend bool operator==(Comp a, Comp b) { return a.Value == b.Value; }
};

// --------------------------------------------------------------------------
// TypeInfo<T>()

namespace qm_detail {
template <class E>
constexpr TOrdType OrdTypeOf() {
  constexpr bool s = std::is_signed_v<std::underlying_type_t<E>>;
  if constexpr (sizeof(E) == 1) return s ? otSByte : otUByte;
  else if constexpr (sizeof(E) == 2) return s ? otSWord : otUWord;
  else return s ? otSLong : otULong;
}

template <class T>
struct ValueOpsOf {
  using E = std::remove_all_extents_t<T>;
  static constexpr size_t K = sizeof(T) / sizeof(E);
  static void Construct(void* p, size_t n) {
    E* e = static_cast<E*>(p);
    for (size_t i = 0; i < n * K; ++i) ::new (static_cast<void*>(e + i)) E();
  }
  static void Destroy(void* p, size_t n) {
    E* e = static_cast<E*>(p);
    for (size_t i = 0; i < n * K; ++i) e[i].~E();
  }
  static void Copy(void* d, const void* s, size_t n) {
    E* to = static_cast<E*>(d);
    const E* from = static_cast<const E*>(s);
    for (size_t i = 0; i < n * K; ++i) to[i] = from[i];
  }
  static const TValueOps* Get() {
    if constexpr (std::is_default_constructible_v<E> && std::is_copy_assignable_v<E> &&
                  std::is_destructible_v<E>) {
      static constexpr TValueOps ops{&Construct, &Destroy, &Copy};
      return &ops;
    } else {
      return nullptr;
    }
  }
};

// Fills what every descriptor of T has.
template <class T>
void SetBasics(TTypeInfo& info, TTypeKind kind, String name) {
  info.Kind = kind;
  info.Name = std::move(name);
  info.Size = sizeof(T);
  info.Ops = ValueOpsOf<T>::Get();
}

TEnumTypeInfo MakeEnumInfo(const char16_t* name, TOrdType ordType, std::initializer_list<const char*> names,
                           size_t size, const TValueOps* ops);
TSetTypeInfo MakeSetInfo(const char16_t* name, PTypeInfo compType, int size, const TValueOps* ops);
// A copy of `storage`'s descriptor under another name, kept for the
// program's life.
PTypeInfo MakeAliasInfo(PTypeInfo storage, const char16_t* name);

// Descriptors of the built-in types.
PTypeInfo TypeInfoFor(TTypeTag<int8_t>);
PTypeInfo TypeInfoFor(TTypeTag<uint8_t>);
PTypeInfo TypeInfoFor(TTypeTag<int16_t>);
PTypeInfo TypeInfoFor(TTypeTag<uint16_t>);
PTypeInfo TypeInfoFor(TTypeTag<int32_t>);
PTypeInfo TypeInfoFor(TTypeTag<uint32_t>);
PTypeInfo TypeInfoFor(TTypeTag<long>);
PTypeInfo TypeInfoFor(TTypeTag<unsigned long>);
PTypeInfo TypeInfoFor(TTypeTag<long long>);
PTypeInfo TypeInfoFor(TTypeTag<unsigned long long>);
PTypeInfo TypeInfoFor(TTypeTag<char>);
PTypeInfo TypeInfoFor(TTypeTag<char16_t>);
PTypeInfo TypeInfoFor(TTypeTag<char32_t>);
PTypeInfo TypeInfoFor(TTypeTag<bool>);
PTypeInfo TypeInfoFor(TTypeTag<float>);
PTypeInfo TypeInfoFor(TTypeTag<double>);
PTypeInfo TypeInfoFor(TTypeTag<long double>);
PTypeInfo TypeInfoFor(TTypeTag<Currency>);
PTypeInfo TypeInfoFor(TTypeTag<Comp>);
PTypeInfo TypeInfoFor(TTypeTag<String>);
PTypeInfo TypeInfoFor(TTypeTag<std::string>);
PTypeInfo TypeInfoFor(TTypeTag<ShortString>);
PTypeInfo MakeShortStringInfo(int maxLength, size_t size, const TValueOps* ops);
// Short strings of another maximum length: "String[N]".
template <int N>
  requires(N != 255)
PTypeInfo TypeInfoFor(TTypeTag<TShortString<N>>) {
  static const PTypeInfo info = MakeShortStringInfo(N, sizeof(TShortString<N>), ValueOpsOf<TShortString<N>>::Get());
  return info;
}
PTypeInfo TypeInfoFor(TTypeTag<Variant>);
PTypeInfo TypeInfoFor(TTypeTag<void*>);
PTypeInfo TypeInfoFor(TTypeTag<TClass>);
PTypeInfo TypeInfoFor(TTypeTag<TMethod>);

}  // namespace qm_detail

template <class T>
PTypeInfo TypeInfo();

namespace qm_detail {
template <class T>
PTypeInfo TypeInfoFn() {
  return ::TypeInfo<T>();
}

PTypeInfo MakeStaticArrayInfo(size_t size, const TValueOps* ops, size_t count, PTypeInfo element, size_t elSize);
PTypeInfo MakeDynArrayInfo(TDynArrayTypeInfo&& info);
PTypeInfo MakePointerInfo(size_t size, const TValueOps* ops, PTypeInfo (*refType)());
PTypeInfo MakeProcInfo(TTypeKind kind, size_t size, const TValueOps* ops, std::vector<TParamInfo>&& params,
                       PTypeInfo (*result)(), const TMethodValueOps* methodOps = nullptr,
                       PTypeInfo (*delegateType)() = nullptr);
PTypeInfo MakeInterfaceInfo(const char16_t* name, const TGUID* guid, size_t size, const TValueOps* ops,
                            PTypeInfo (*parent)());

// Static arrays, of any number of dimensions. (An alias is a tag, never a
// value: an array or a pointer of tags describes nothing.)
template <class E, size_t N>
  requires(!IsTypeAlias<E>)
PTypeInfo TypeInfoFor(TTypeTag<E[N]>) {
  static const PTypeInfo info =
      MakeStaticArrayInfo(sizeof(E[N]), ValueOpsOf<E[N]>::Get(), N, ::TypeInfo<E>(), sizeof(E));
  return info;
}

// Dynamic arrays.
template <class E, class A>
  requires(!std::is_same_v<E, bool> && !IsTypeAlias<E>)
PTypeInfo TypeInfoFor(TTypeTag<std::vector<E, A>>) {
  using V = std::vector<E, A>;
  static const PTypeInfo info = [] {
    TDynArrayTypeInfo i;
    PTypeInfo el = ::TypeInfo<E>();
    SetBasics<V>(i, tkDynArray, u"TArray<" + (el ? el->Name : String(u"?")) + u">");
    i.ElSize = static_cast<int>(sizeof(E));
    i.ElType = el;
    i.Length = [](const void* a) { return static_cast<const V*>(a)->size(); };
    i.Data = [](void* a) -> void* { return static_cast<V*>(a)->empty() ? nullptr : static_cast<V*>(a)->data(); };
    i.SetLength = [](void* a, size_t n) { static_cast<V*>(a)->resize(n); };
    return MakeDynArrayInfo(std::move(i));
  }();
  return info;
}

// Typed pointers (a pointer to a class is the class itself, above).
template <class P>
  requires(!std::is_base_of_v<TObject, std::remove_cv_t<P>> && !std::is_function_v<P> && !std::is_void_v<P> &&
           !IsTypeAlias<std::remove_cv_t<P>>)
PTypeInfo TypeInfoFor(TTypeTag<P*>) {
  static const PTypeInfo info =
      MakePointerInfo(sizeof(P*), ValueOpsOf<P*>::Get(), &TypeInfoFn<std::remove_cv_t<P>>);
  return info;
}

template <class... A>
std::vector<TParamInfo> ParamsOf() {
  return {TParamInfo{String(), &TypeInfoFn<std::remove_cvref_t<A>>}...};
}
template <class R>
PTypeInfo (*ResultFnOf())() {
  if constexpr (std::is_void_v<R>) return nullptr;
  else return &TypeInfoFn<std::remove_cvref_t<R>>;
}

template <class R, class... A>
struct DelegateMethodOps {
  using D = TDelegate<R(A...)>;
  static TMethod Get(const void* p) { return static_cast<const D*>(p)->Method(); }
  static void Set(void* p, const TMethod& m) { *static_cast<D*>(p) = D::FromMethod(m); }
  static bool Assigned(const void* p) { return static_cast<bool>(*static_cast<const D*>(p)); }
  static const TMethodValueOps* Ops() {
    static constexpr TMethodValueOps ops{&Get, &Set, &Assigned};
    return &ops;
  }
};
template <class R, class... A>
struct EventMethodOps {
  using F = std::function<R(A...)>;
  using D = TDelegate<R(A...)>;
  static TMethod Get(const void* p) {
    const D* d = static_cast<const F*>(p)->template target<D>();
    return d ? d->Method() : TMethod();
  }
  static void Set(void* p, const TMethod& m) {
    if (m.IsNull()) *static_cast<F*>(p) = nullptr;
    else *static_cast<F*>(p) = D::FromMethod(m);
  }
  static bool Assigned(const void* p) { return static_cast<bool>(*static_cast<const F*>(p)); }
  static const TMethodValueOps* Ops() {
    static constexpr TMethodValueOps ops{&Get, &Set, &Assigned};
    return &ops;
  }
};

// Delegates are method types, and so are events: a published event takes
// the methods its delegate type takes. Function pointers are procedure
// types.
template <class R, class... A>
PTypeInfo TypeInfoFor(TTypeTag<TDelegate<R(A...)>>) {
  using D = TDelegate<R(A...)>;
  static const PTypeInfo info = MakeProcInfo(tkMethod, sizeof(D), ValueOpsOf<D>::Get(), ParamsOf<A...>(),
                                             ResultFnOf<R>(), DelegateMethodOps<R, A...>::Ops());
  return info;
}
template <class R, class... A>
PTypeInfo TypeInfoFor(TTypeTag<std::function<R(A...)>>) {
  using F = std::function<R(A...)>;
  static const PTypeInfo info =
      MakeProcInfo(tkMethod, sizeof(F), ValueOpsOf<F>::Get(), ParamsOf<A...>(), ResultFnOf<R>(),
                   EventMethodOps<R, A...>::Ops(), &TypeInfoFn<TDelegate<R(A...)>>);
  return info;
}
template <class R, class... A>
PTypeInfo TypeInfoFor(TTypeTag<R (*)(A...)>) {
  using F = R (*)(A...);
  static const PTypeInfo info =
      MakeProcInfo(tkProcedure, sizeof(F), ValueOpsOf<F>::Get(), ParamsOf<A...>(), ResultFnOf<R>());
  return info;
}

// Interfaces with a GUID of their own, and the references that hold them.
// The parent is IInterface unless the interface names another as
// `using TIIDParent = IFoo;`.
template <class I>
PTypeInfo InterfaceParentFn() {
  if constexpr (std::is_same_v<I, IInterface>) return nullptr;
  else if constexpr (requires { typename I::TIIDParent; }) return ::TypeInfo<typename I::TIIDParent>();
  else return ::TypeInfo<IInterface>();
}
template <class I>
  requires HasIID<I>
PTypeInfo TypeInfoFor(TTypeTag<I>) {
  static const PTypeInfo info = MakeInterfaceInfo(I::IIDName, &I::IID, sizeof(Ref<I>), ValueOpsOf<Ref<I>>::Get(),
                                                  &InterfaceParentFn<I>);
  return info;
}
template <class I>
  requires HasIID<I>
PTypeInfo TypeInfoFor(TTypeTag<Ref<I>>) {
  return TypeInfoFor(TTypeTag<I>{});
}
}  // namespace qm_detail

namespace qm_detail {
template <class T>
concept DescribedByTag = requires { TypeInfoFor(TTypeTag<T>{}); };
}  // namespace qm_detail

// Whether T has type information.
template <class T>
concept HasTypeInfo =
    std::is_base_of_v<TObject, std::remove_cv_t<T>> ||
    (std::is_pointer_v<T> && std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<T>>>) ||
    qm_detail::DescribedByTag<std::remove_cv_t<T>>;

// The descriptor of T, from the description next to T (found by argument-
// dependent lookup), a built-in descriptor, or the class's own; nil when T
// has none.
template <class T>
PTypeInfo TypeInfo() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_pointer_v<U> && std::is_base_of_v<TObject, std::remove_cv_t<std::remove_pointer_t<U>>>) {
    return ClassTypeInfo(std::remove_cv_t<std::remove_pointer_t<U>>::StaticClass());
  } else if constexpr (std::is_base_of_v<TObject, U>) {
    return ClassTypeInfo(U::StaticClass());
  } else if constexpr (qm_detail::DescribedByTag<U>) {
    using qm_detail::TypeInfoFor;
    return TypeInfoFor(TTypeTag<U>{});
  } else {
    return nullptr;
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

// --------------------------------------------------------------------------
// Describing enumerations and sets

// The descriptor of an enumeration: an inline function found by argument-
// dependent lookup, holding the descriptor made on first use.
#define QM_ENUM_INFO(E, NAME, ...)                                                                            \
  inline ::PTypeInfo TypeInfoFor(::TTypeTag<E>) {                                                             \
    static const ::TEnumTypeInfo info = ::qm_detail::MakeEnumInfo(                                            \
        u"" NAME, ::qm_detail::OrdTypeOf<E>(), std::initializer_list<const char*> __VA_ARGS__, sizeof(E),       \
        ::qm_detail::ValueOpsOf<E>::Get());                                                                    \
    return &info;                                                                                              \
  }

// The descriptor of a set type TSet<E> whose element enumeration has one.
#define QM_SET_INFO(S, NAME)                                                                                   \
  inline ::PTypeInfo TypeInfoFor(::TTypeTag<S>) {                                                              \
    static const ::TSetTypeInfo info =                                                                         \
        ::qm_detail::MakeSetInfo(u"" NAME, ::TypeInfo<typename ::qm_detail::SetElement<S>::Type>(), S::ByteSize, \
                                 ::qm_detail::ValueOpsOf<S>::Get());                                           \
    return &info;                                                                                              \
  }

// An alias of one's own: `struct TMoney : TTypeAlias<double> {};` then
// QM_ALIAS_INFO(TMoney, "TMoney") beside it.
#define QM_ALIAS_INFO(A, NAME)                                                                           \
  inline ::PTypeInfo TypeInfoFor(::TTypeTag<A>) {                                                        \
    static const ::PTypeInfo info = ::qm_detail::MakeAliasInfo(::TypeInfo<typename A::Storage>(), u"" NAME); \
    return info;                                                                                         \
  }

namespace qm_detail {
template <class S>
struct SetElement;
template <class E>
struct SetElement<TSet<E>> {
  using Type = E;
};
}  // namespace qm_detail

// --------------------------------------------------------------------------
// Describing records and classes

namespace qm_detail {
// One listed field as the compiler sees it.
struct TFieldEntry {
  const char16_t* Name;
  PTypeInfo (*TypeFn)();
  size_t Offset;
  size_t Size;
  size_t Align;
  bool Managed;
};
template <class F>
constexpr TFieldEntry FieldEntry(const char16_t* name, size_t offset) {
  return {name, &TypeInfoFn<F>, offset, sizeof(F), alignof(F), !std::is_trivially_copyable_v<F>};
}

constexpr size_t AlignUp(size_t n, size_t a) { return (n + a - 1) / a * a; }
// True when the fields follow one another in declaration order with no room
// between them, and the record ends after the last one: a field left out of
// the list or listed out of order leaves a gap. A trailing field small
// enough to sit in the record's closing padding cannot be told apart.
// A derived record's first field follows its base, or sits in the base's
// closing padding, which the compiler may reuse.
constexpr bool LayoutIsWhole(std::initializer_list<TFieldEntry> fields, size_t size, size_t align,
                             size_t baseSize = 0) {
  size_t end = 0;
  bool first = true;
  for (const TFieldEntry& f : fields) {
    if (first && baseSize) {
      if (f.Offset > AlignUp(baseSize, f.Align) || f.Offset == 0) return false;
    } else if (f.Offset != AlignUp(end, f.Align)) {
      return false;
    }
    first = false;
    end = f.Offset + f.Size;
  }
  if (first) end = baseSize;
  return AlignUp(end, align) == size;
}
}  // namespace qm_detail

// What a description's body (the block after QM_RECORD_INFO or
// QM_CLASS_INFO) adds: attributes of the type, and of each listed field its
// attributes, visibility and alias type.
class TFieldDescriber {
 public:
  explicit TFieldDescriber(TFieldInfo& field) : FField(field) {}
  template <class A, class... Args>
  TFieldDescriber& Attribute(Args&&... args) {
    FField.Attributes.push_back(qm_detail::MakeAttribute<A>(std::forward<Args>(args)...));
    return *this;
  }
  TFieldDescriber& Visibility(TMemberVisibility v) {
    FField.Visibility = v;
    return *this;
  }
  TFieldDescriber& Type(PTypeInfo (*typeFn)()) {
    FField.TypeFn = typeFn;
    return *this;
  }

 private:
  TFieldInfo& FField;
};

class TTypeDescriberBase {
 public:
  template <class A, class... Args>
  TTypeDescriberBase& Attribute(Args&&... args) {
    FInfo.Attributes.push_back(qm_detail::MakeAttribute<A>(std::forward<Args>(args)...));
    return *this;
  }
  // A listed field by name; a name that is not listed raises
  // EInvalidOperation (a mistake in the description itself).
  TFieldDescriber Field(const char16_t* name);
  // Adds listed fields (QM_FIELDS does this).
  void AddFields(TMemberVisibility visibility, std::initializer_list<qm_detail::TFieldEntry> fields);

 protected:
  TTypeDescriberBase(TTypeInfo& info, std::vector<TFieldInfo>& fields) : FInfo(info), FFields(fields) {}
  TTypeInfo& FInfo;
  std::vector<TFieldInfo>& FFields;
};

// What a property's description adds: its default, `stored` and index.
class TPropertyDescriber {
 public:
  TPropertyDescriber(std::vector<TPropInfo>& props, size_t index) : FProps(props), FIndex(index) {}
  TPropertyDescriber& Default(int64_t value) {
    FProps[FIndex].Default = static_cast<int32_t>(value);
    return *this;
  }
  template <class E>
    requires std::is_enum_v<E>
  TPropertyDescriber& Default(E value) {
    return Default(static_cast<int64_t>(value));
  }
  template <class S>
    requires requires(const S& s) { S::ByteSize; s.Data(); }
  TPropertyDescriber& Default(const S& set) {
    static_assert(S::ByteSize <= 4, "only sets of up to 32 elements have a default");
    uint32_t bits = 0;
    std::memcpy(&bits, set.Data(), S::ByteSize);
    return Default(static_cast<int64_t>(bits));
  }
  TPropertyDescriber& Stored(bool stored) {
    FProps[FIndex].StoredConst = stored;
    return *this;
  }
  template <class C>
  TPropertyDescriber& Stored(bool (C::*isStored)() const) {
    FProps[FIndex].StoredFn = [isStored](const TObject* obj) { return (static_cast<const C*>(obj)->*isStored)(); };
    return *this;
  }
  TPropertyDescriber& Index(int32_t index) {
    FProps[FIndex].Index = index;
    return *this;
  }

 private:
  std::vector<TPropInfo>& FProps;
  size_t FIndex;
};

namespace qm_detail {
// The value type of a property accessor.
template <class M>
struct AccessorValue;
template <class V, class C>
struct AccessorValue<V C::*> {
  using Type = V;
};
template <class V, class C>
struct AccessorValue<V (C::*)() const> {
  using Type = std::remove_cvref_t<V>;
};
template <class V, class C>
struct AccessorValue<V (C::*)(Integer) const> {
  using Type = std::remove_cvref_t<V>;
};

template <class T, class V, class G>
void SetGetter(TPropInfo& p, G getter) {
  if constexpr (std::is_member_object_pointer_v<G>) {
    p.GetAccess = paField;
    p.Getter = [getter](const TPropInfo&, const TObject* obj, void* out) {
      *static_cast<V*>(out) = static_cast<const T*>(obj)->*getter;
    };
  } else if constexpr (std::is_invocable_v<G, const T*>) {
    p.GetAccess = paMethod;
    p.Getter = [getter](const TPropInfo&, const TObject* obj, void* out) {
      *static_cast<V*>(out) = (static_cast<const T*>(obj)->*getter)();
    };
  } else {
    p.GetAccess = paMethod;
    p.Getter = [getter](const TPropInfo& prop, const TObject* obj, void* out) {
      *static_cast<V*>(out) = (static_cast<const T*>(obj)->*getter)(prop.Index);
    };
  }
}

template <class T, class V, class S>
void SetSetter(TPropInfo& p, S setter) {
  if constexpr (std::is_null_pointer_v<S>) {
    (void)p;
  } else if constexpr (std::is_member_object_pointer_v<S>) {
    p.SetAccess = paField;
    p.Setter = [setter](const TPropInfo&, TObject* obj, const void* in) {
      static_cast<T*>(obj)->*setter = *static_cast<const V*>(in);
    };
  } else if constexpr (std::is_invocable_v<S, T*, const V&>) {
    p.SetAccess = paMethod;
    p.Setter = [setter](const TPropInfo&, TObject* obj, const void* in) {
      (static_cast<T*>(obj)->*setter)(*static_cast<const V*>(in));
    };
  } else {
    p.SetAccess = paMethod;
    p.Setter = [setter](const TPropInfo& prop, TObject* obj, const void* in) {
      (static_cast<T*>(obj)->*setter)(prop.Index, *static_cast<const V*>(in));
    };
  }
}

template <class C, class R, class... A, size_t... I>
void CallMember(C* self, R (C::*m)(A...), void* const* args, void* result, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    (void)result;
    (self->*m)(*static_cast<std::remove_cvref_t<A>*>(args[I])...);
  } else {
    *static_cast<std::remove_cvref_t<R>*>(result) = (self->*m)(*static_cast<std::remove_cvref_t<A>*>(args[I])...);
  }
}
template <class R, class... A, size_t... I>
void CallFree(R (*f)(A...), void* const* args, void* result, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>) {
    (void)result;
    f(*static_cast<std::remove_cvref_t<A>*>(args[I])...);
  } else {
    *static_cast<std::remove_cvref_t<R>*>(result) = f(*static_cast<std::remove_cvref_t<A>*>(args[I])...);
  }
}
}  // namespace qm_detail

template <class T>
class TTypeDescriber : public TTypeDescriberBase {
 public:
  using Type = T;
  TTypeDescriber(TTypeInfo& info, std::vector<TFieldInfo>& fields) : TTypeDescriberBase(info, fields) {}

  // A published property of a class: read through a field, a getter or an
  // index getter (`V GetX(Integer) const`), written through a field, a
  // setter, an index setter or nothing (nullptr: read-only). Its type is
  // the getter's unless an alias A is given.
  template <class A = void, class G, class S = std::nullptr_t>
    requires std::is_base_of_v<TObject, T>
  TPropertyDescriber Property(const char16_t* name, G getter, S setter = nullptr) {
    using V = typename qm_detail::AccessorValue<G>::Type;
    using P = std::conditional_t<std::is_void_v<A>, V, A>;
    static_assert(std::is_same_v<TypeStorage<P>, V>, "the alias does not store the getter's values");
    static_assert(HasTypeInfo<P>, "a published property needs a type with type information");
    TPropInfo p;
    p.Name = name;
    p.TypeFn = &qm_detail::TypeInfoFn<P>;
    qm_detail::SetGetter<T, V>(p, getter);
    qm_detail::SetSetter<T, V>(p, setter);
    auto& props = Class().Props;
    props.push_back(std::move(p));
    return TPropertyDescriber(props, props.size() - 1);
  }

  // A method; a published one is what MethodAddress finds by name.
  template <class R, class C, class... A>
    requires std::is_base_of_v<C, T>
  TTypeDescriber& Method(const char16_t* name, R (C::*m)(A...), TMemberVisibility visibility = mvPublished) {
    AddMethod(name, m, visibility);
    return *this;
  }
  template <class R, class C, class... A>
    requires std::is_base_of_v<C, T>
  TTypeDescriber& Method(const char16_t* name, R (C::*m)(A...) const, TMemberVisibility visibility = mvPublished) {
    AddMethod(name, m, visibility);
    return *this;
  }
  // A static (class) method.
  template <class R, class... A>
  TTypeDescriber& Method(const char16_t* name, R (*f)(A...), TMemberVisibility visibility = mvPublic) {
    TMethodInfo& info = NewMethod<R, A...>(name, visibility);
    info.IsStatic = true;
    info.Call = [f](TObject*, TClass, void* const* args, void* result) {
      qm_detail::CallFree(f, args, result, std::index_sequence_for<A...>{});
    };
    return *this;
  }
  // The parameterless constructor: it makes an instance of the class it is
  // invoked for through that class's factory.
  TTypeDescriber& Constructor(const char16_t* name = u"Create", TMemberVisibility visibility = mvPublic);

 private:
  TClassTypeInfo& Class() { return static_cast<TClassTypeInfo&>(FInfo); }

  template <class R, class... A>
  TMethodInfo& NewMethod(const char16_t* name, TMemberVisibility visibility) {
    TMethodInfo info;
    info.Name = name;
    info.Visibility = visibility;
    info.Params = qm_detail::ParamsOf<A...>();
    info.ResultFn = qm_detail::ResultFnOf<R>();
    Class().Methods.push_back(std::move(info));
    return Class().Methods.back();
  }

  template <class R, class C, class... A>
  void AddMethod(const char16_t* name, R (C::*m)(A...), TMemberVisibility visibility) {
    TMethodInfo& info = NewMethod<R, A...>(name, visibility);
    info.Call = [m](TObject* obj, TClass, void* const* args, void* result) {
      qm_detail::CallMember(static_cast<C*>(static_cast<T*>(obj)), m, args, result, std::index_sequence_for<A...>{});
    };
    info.Bind = [m](TObject* obj) { return TDelegate<R(A...)>(static_cast<T*>(obj), m).Method(); };
    info.DelegateTypeFn = &qm_detail::TypeInfoFn<TDelegate<R(A...)>>;
  }
  template <class R, class C, class... A>
  void AddMethod(const char16_t* name, R (C::*m)(A...) const, TMemberVisibility visibility) {
    TMethodInfo& info = NewMethod<R, A...>(name, visibility);
    info.Call = [m](TObject* obj, TClass, void* const* args, void* result) {
      const C* self = static_cast<const T*>(obj);
      auto call = [&]<size_t... I>(std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
          (void)result;
          (self->*m)(*static_cast<std::remove_cvref_t<A>*>(args[I])...);
        } else {
          *static_cast<std::remove_cvref_t<R>*>(result) = (self->*m)(*static_cast<std::remove_cvref_t<A>*>(args[I])...);
        }
      };
      call(std::index_sequence_for<A...>{});
    };
    info.Bind = [m](TObject* obj) { return TDelegate<R(A...)>(static_cast<const T*>(obj), m).Method(); };
    info.DelegateTypeFn = &qm_detail::TypeInfoFn<TDelegate<R(A...)>>;
  }
};

namespace qm_detail {
void AddConstructor(TClassTypeInfo& info, const char16_t* name, TMemberVisibility visibility);
// TObject's parameterless constructor, which every class inherits.
const TMethodInfo& ObjectConstructor();
}  // namespace qm_detail
template <class T>
TTypeDescriber<T>& TTypeDescriber<T>::Constructor(const char16_t* name, TMemberVisibility visibility) {
  qm_detail::AddConstructor(Class(), name, visibility);
  return *this;
}

namespace qm_detail {
PTypeInfo FinishRecord(std::unique_ptr<TRecordTypeInfo> info);
String LastNamePart(const char16_t* qualified);

template <class T, class Body>
PTypeInfo DescribeRecord(const char16_t* name, const char16_t* unitName,
                         std::initializer_list<TFieldEntry> fields, Body body, PTypeInfo parent = nullptr) {
  auto info = std::make_unique<TRecordTypeInfo>();
  SetBasics<T>(*info, tkRecord, LastNamePart(name));
  info->UnitName = unitName;
  info->ParentInfo = parent;
  TTypeDescriber<T> d(*info, info->Fields);
  d.AddFields(mvPublic, fields);
  body(d);
  return FinishRecord(std::move(info));
}

PTypeInfo FinishClass(std::unique_ptr<TClassTypeInfo> info);

template <class T>
const TClassTypeInfo* DescribeClass(const char16_t* unitName, void (*body)(TTypeDescriber<T>&)) {
  auto info = std::make_unique<TClassTypeInfo>();
  info->Kind = tkClass;
  info->Name = T::StaticClass()->Name;
  info->UnitName = unitName;
  info->Size = sizeof(T*);
  info->Ops = ValueOpsOf<T*>::Get();
  info->ClassType = T::StaticClass();
  info->ParentInfo = ::ClassTypeInfo(T::StaticClass()->Parent);
  TTypeDescriber<T> d(*info, info->Fields);
  body(d);
  return static_cast<const TClassTypeInfo*>(FinishClass(std::move(info)));
}
}  // namespace qm_detail

// Calls M(C, x) for every further argument x.
#define QM_PARENS ()
#define QM_EXPAND(...) QM_EXPAND3(QM_EXPAND3(QM_EXPAND3(QM_EXPAND3(__VA_ARGS__))))
#define QM_EXPAND3(...) QM_EXPAND2(QM_EXPAND2(QM_EXPAND2(QM_EXPAND2(__VA_ARGS__))))
#define QM_EXPAND2(...) QM_EXPAND1(QM_EXPAND1(QM_EXPAND1(QM_EXPAND1(__VA_ARGS__))))
#define QM_EXPAND1(...) __VA_ARGS__
#define QM_FOR_EACH(M, C, ...) __VA_OPT__(QM_EXPAND(QM_FOR_EACH_HELPER(M, C, __VA_ARGS__)))
#define QM_FOR_EACH_HELPER(M, C, a1, ...) M(C, a1) __VA_OPT__(QM_FOR_EACH_AGAIN QM_PARENS(M, C, __VA_ARGS__))
#define QM_FOR_EACH_AGAIN() QM_FOR_EACH_HELPER

#define QM_DETAIL_FIELD(T, f) ::qm_detail::FieldEntry<decltype(T::f)>(u"" #f, offsetof(T, f)),

// The description of a record type (a struct of public fields), at
// namespace scope after its declaration: its name, the unit that declares
// it and every field in declaration order, then a block that may add
// attributes and alias types through `d` (an empty block when there is
// nothing to add).
#define QM_RECORD_INFO(T, UNIT, ...)                                                                             \
  inline void QmDescribeRecord(::TTypeDescriber<T>& d, ::TTypeTag<T>);                                            \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")                         \
  inline ::PTypeInfo TypeInfoFor(::TTypeTag<T>) {                                                                 \
    static const ::PTypeInfo info = ::qm_detail::DescribeRecord<T>(                                               \
        u"" #T, u"" UNIT, {QM_FOR_EACH(QM_DETAIL_FIELD, T, __VA_ARGS__)},                                          \
        [](::TTypeDescriber<T>& d) { QmDescribeRecord(d, ::TTypeTag<T>{}); });                                    \
    return info;                                                                                                  \
  }                                                                                                               \
  static_assert(::qm_detail::LayoutIsWhole({QM_FOR_EACH(QM_DETAIL_FIELD, T, __VA_ARGS__)}, sizeof(T), alignof(T)), \
                "the description of " #T " must list every field in declaration order");                          \
  _Pragma("GCC diagnostic pop")                                                                                   \
  inline void QmDescribeRecord([[maybe_unused]] ::TTypeDescriber<T>& d, ::TTypeTag<T>)

// The description of a record derived from another described record: the
// base's fields come first.
#define QM_DERIVED_RECORD_INFO(T, BASE, UNIT, ...)                                                               \
  static_assert(std::is_base_of_v<BASE, T>, #T " does not derive from " #BASE);                                  \
  inline void QmDescribeRecord(::TTypeDescriber<T>& d, ::TTypeTag<T>);                                            \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")                         \
  inline ::PTypeInfo TypeInfoFor(::TTypeTag<T>) {                                                                 \
    static const ::PTypeInfo info = ::qm_detail::DescribeRecord<T>(                                               \
        u"" #T, u"" UNIT, {QM_FOR_EACH(QM_DETAIL_FIELD, T, __VA_ARGS__)},                                          \
        [](::TTypeDescriber<T>& d) { QmDescribeRecord(d, ::TTypeTag<T>{}); }, ::TypeInfo<BASE>());                \
    return info;                                                                                                  \
  }                                                                                                               \
  static_assert(::qm_detail::LayoutIsWhole({QM_FOR_EACH(QM_DETAIL_FIELD, T, __VA_ARGS__)}, sizeof(T), alignof(T), \
                                           sizeof(BASE)),                                                         \
                "the description of " #T " must list every field in declaration order");                          \
  _Pragma("GCC diagnostic pop")                                                                                   \
  inline void QmDescribeRecord([[maybe_unused]] ::TTypeDescriber<T>& d, ::TTypeTag<T>)

// In the unit's .cpp, at namespace scope, in place of QM_CLASS_IMPL: the
// class reference and the class's description, with the unit that declares
// it, then a block that lists fields with QM_FIELDS and may add attributes,
// alias types, published properties and methods through `d`. The block is
// a member of the class, so it reaches private fields and methods.
#define QM_CLASS_INFO(T, UNIT)                                                                    \
  QM_DETAIL_CLASS_IMPL(T, ([]() -> const ::TClassTypeInfo* {                                      \
    static const ::TClassTypeInfo* info = ::qm_detail::DescribeClass<T>(u"" UNIT, &T::QmDescribe); \
    return info;                                                                                  \
  }))                                                                                             \
  void T::QmDescribe([[maybe_unused]] ::TTypeDescriber<T>& d)

// In a description's block: fields of the class with their visibility.
#define QM_FIELDS(VISIBILITY, ...)                                                                 \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")          \
      d.AddFields(VISIBILITY, {QM_FOR_EACH(QM_DETAIL_FIELD, QmSelf, __VA_ARGS__)});                 \
  _Pragma("GCC diagnostic pop")

// In a description's block: the listed field F holds values of the alias A.
#define QM_FIELD_AS(F, A)                                                                          \
  static_assert(std::is_same_v<::TypeStorage<A>,                                                   \
                               decltype(std::remove_reference_t<decltype(d)>::Type::F)>,           \
                "the field " #F " does not store values of " #A);                                  \
  d.Field(u"" #F).Type(&::qm_detail::TypeInfoFn<A>)

// --------------------------------------------------------------------------
// Published properties, methods and fields

// An unknown or misused property: "Unknown property: 'Foo'", "Property is
// read-only".
QM_EXCEPTION(EPropertyError, Exception)

// A published property by name (any case; a derived class's hides its
// parent's), nil when there is none.
PPropInfo GetPropInfo(PTypeInfo classInfo, const String& name);
PPropInfo GetPropInfo(TClass cls, const String& name);
PPropInfo GetPropInfo(const TObject* obj, const String& name);
// All published properties, the parent's first, each in declaration order
// (a property a derived class redeclares keeps its place).
TPropList GetPropInfos(PTypeInfo classInfo);
TPropList GetPropList(PTypeInfo classInfo);
TPropList GetPropList(const TObject* obj);
bool IsPublishedProp(const TObject* obj, const String& name);
bool IsPublishedProp(TClass cls, const String& name);
// Whether the property's value is to be written: its `stored` constant or
// method.
bool IsStoredProp(const TObject* obj, PPropInfo prop);
bool IsStoredProp(const TObject* obj, const String& name);
PTypeInfo PropType(const TObject* obj, const String& name);
PTypeInfo PropType(TClass cls, const String& name);
bool PropIsType(const TObject* obj, const String& name, TTypeKind kind);
bool PropIsType(TClass cls, const String& name, TTypeKind kind);

// Reading and writing by kind. A name that is not published raises
// EPropertyError "Unknown property: '%s'"; a property of another kind
// raises EPropertyConvertError "Invalid property type: %s"; an object not
// of the property's class raises EInvalidCast; a value the property cannot
// hold (an unknown enumeration or set name, an object of another class)
// raises EPropertyConvertError or EInvalidCast, and the property keeps its
// value. Ordinals are integers, characters, enumerations and sets of up to
// 32 elements.
Int64 GetOrdProp(const TObject* obj, PPropInfo prop);
Int64 GetOrdProp(const TObject* obj, const String& name);
void SetOrdProp(TObject* obj, PPropInfo prop, Int64 value);
void SetOrdProp(TObject* obj, const String& name, Int64 value);
String GetEnumProp(const TObject* obj, PPropInfo prop);
String GetEnumProp(const TObject* obj, const String& name);
void SetEnumProp(TObject* obj, PPropInfo prop, const String& value);
void SetEnumProp(TObject* obj, const String& name, const String& value);
String GetSetProp(const TObject* obj, PPropInfo prop, bool brackets = false);
String GetSetProp(const TObject* obj, const String& name, bool brackets = false);
void SetSetProp(TObject* obj, PPropInfo prop, const String& value);
void SetSetProp(TObject* obj, const String& name, const String& value);
String GetStrProp(const TObject* obj, PPropInfo prop);
String GetStrProp(const TObject* obj, const String& name);
void SetStrProp(TObject* obj, PPropInfo prop, const String& value);
void SetStrProp(TObject* obj, const String& name, const String& value);
Extended GetFloatProp(const TObject* obj, PPropInfo prop);
Extended GetFloatProp(const TObject* obj, const String& name);
void SetFloatProp(TObject* obj, PPropInfo prop, Extended value);
void SetFloatProp(TObject* obj, const String& name, Extended value);
Int64 GetInt64Prop(const TObject* obj, PPropInfo prop);
Int64 GetInt64Prop(const TObject* obj, const String& name);
void SetInt64Prop(TObject* obj, PPropInfo prop, Int64 value);
void SetInt64Prop(TObject* obj, const String& name, Int64 value);
// With `minClass`, an object that is not of that class reads as nil.
TObject* GetObjectProp(const TObject* obj, PPropInfo prop, TClass minClass = nullptr);
TObject* GetObjectProp(const TObject* obj, const String& name, TClass minClass = nullptr);
void SetObjectProp(TObject* obj, PPropInfo prop, TObject* value);
void SetObjectProp(TObject* obj, const String& name, TObject* value);
// A method property holds a delegate, or is an event that holds one;
// SetMethodProp stores a TMethod that a delegate of the property's
// signature made (GetMethodProp, MethodAddress of a method of that
// signature). GetMethodProp answers a null method for an event holding a
// handler with no method (a lambda). The form with a target object and a
// method name checks the signature and raises EInvalidCast when it differs,
// and EPropertyError when the target publishes no such method.
TMethod GetMethodProp(const TObject* obj, PPropInfo prop);
TMethod GetMethodProp(const TObject* obj, const String& name);
void SetMethodProp(TObject* obj, PPropInfo prop, const TMethod& value);
void SetMethodProp(TObject* obj, const String& name, const TMethod& value);
void SetMethodProp(TObject* obj, const String& name, TObject* target, const String& methodName);
Variant GetVariantProp(const TObject* obj, PPropInfo prop);
Variant GetVariantProp(const TObject* obj, const String& name);
void SetVariantProp(TObject* obj, PPropInfo prop, const Variant& value);
void SetVariantProp(TObject* obj, const String& name, const Variant& value);
// Any property as a Variant: enumerations and sets as their names (or the
// number, without `preferStrings`), Booleans, numbers, text. Objects and
// methods raise EPropertyConvertError.
Variant GetPropValue(const TObject* obj, PPropInfo prop, bool preferStrings = true);
Variant GetPropValue(const TObject* obj, const String& name, bool preferStrings = true);
void SetPropValue(TObject* obj, PPropInfo prop, const Variant& value);
void SetPropValue(TObject* obj, const String& name, const Variant& value);

// A published method by name in the class and its ancestors, nil when none.
const TMethodInfo* FindPublishedMethod(TClass cls, const String& name);
// The field of that name (without regard to case) that the class declares
// or, failing that, its nearest ancestor, when that field is published; nil
// otherwise. Looks only at the descriptions the classes carry, so a class
// without one costs a walk up its ancestors and no lookup.
const TFieldInfo* FindPublishedField(TClass cls, const String& name);
// The delegate of signature Sig bound to obj's published method `name`: an
// empty delegate when there is none, EInvalidCast when its signature is
// another.
template <class Sig>
TDelegate<Sig> MethodDelegate(TObject* obj, const String& name) {
  const TMethodInfo* m = obj ? FindPublishedMethod(obj->ClassType(), name) : nullptr;
  if (!m || !m->Bind) return TDelegate<Sig>();
  if (m->DelegateTypeFn() != ::TypeInfo<TDelegate<Sig>>()) RaiseInvalidCast(obj, nullptr);
  return TDelegate<Sig>::FromMethod(m->Bind(obj));
}
