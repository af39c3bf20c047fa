/*
 * Builds and keeps the run-time descriptions of types, and uses them to handle values whose type
 * is known only by descriptor. TypeInfoFor answers a descriptor made on first use; descriptors
 * composed at run time are filled in by a Make or Finish routine and then handed to Keep, which
 * owns them in one list behind one lock. Values are made, copied and destroyed through the
 * descriptor's Ops table. Class descriptors without a description of their own live in a separate
 * map inside ClassTypeInfo. The enumeration and set routines at the end translate between stored
 * values and text.
 */
#include "platform/rtl/TypeInfo.h"

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"

namespace {

// The unit's messages.
constexpr const Char* SCannotAlias = u"Type %s cannot be aliased";
constexpr const Char* SInvalidSetType = u"Invalid set type information";
constexpr const Char* SNoTypeInfo = u"A value without type information cannot be made";
constexpr const Char* SCannotMake = u"Values of type %s cannot be made";
constexpr const Char* SNotDynArray = u"Type %s is not a dynamic array";
constexpr const Char* SAliasWithoutStorage = u"The alias %s has a storage type without type information";
constexpr const Char* SNoSuchField = u"The description of %s lists no field %s";
constexpr const Char* SInvalidElement = u"Invalid property element: %s";
constexpr const Char* SSetTooLarge = u"Set type %s does not fit 32 bits";

// Descriptors made at run time live as long as the program: a pointer to one
// may be kept anywhere.
std::mutex& KeptLock() {
  // A local static is constructed on first call, so descriptors can be asked for while other
  // units' globals are still being initialised.
  static std::mutex lock;
  return lock;
}
std::vector<std::unique_ptr<TTypeInfo>>& Kept() {
  static std::vector<std::unique_ptr<TTypeInfo>> kept;
  return kept;
}
// Takes ownership and answers the address for good. The list may reallocate as it grows, but it
// holds pointers, so the descriptors themselves do not move. The result is read while the lock is
// still held, because another thread could append straight after.
PTypeInfo Keep(std::unique_ptr<TTypeInfo> info) {
  std::lock_guard<std::mutex> guard(KeptLock());
  Kept().push_back(std::move(info));
  return Kept().back().get();
}

// Fills an ordinal descriptor from the C++ type's own limits: int8_t gives -128..127 and char16_t
// 0..65535. For uint32_t the upper bound is stored as -1, so a reader of the bounds has to look at
// OrdType as well.
template <class T>
TOrdinalTypeInfo MakeOrdinal(TTypeKind kind, const char16_t* name, TOrdType ordType) {
  TOrdinalTypeInfo info;
  qm_detail::SetBasics<T>(info, kind, name);
  info.UnitName = u"System";
  info.OrdType = ordType;
  // Cardinal's range does not fit the 32-bit bounds; Pascal keeps its bit
  // pattern, which is what the casts below do.
  info.MinValue = static_cast<int32_t>(std::numeric_limits<T>::min());
  info.MaxValue = static_cast<int32_t>(std::numeric_limits<T>::max());
  return info;
}

template <class T>
TFloatTypeInfo MakeFloat(const char16_t* name, TFloatType type) {
  TFloatTypeInfo info;
  qm_detail::SetBasics<T>(info, tkFloat, name);
  info.UnitName = u"System";
  info.FloatType = type;
  return info;
}

template <class T>
TStringTypeInfo MakeString(TTypeKind kind, const char16_t* name, uint16_t codePage, int maxLength = 0) {
  TStringTypeInfo info;
  qm_detail::SetBasics<T>(info, kind, name);
  info.UnitName = u"System";
  info.CodePage = codePage;
  info.MaxLength = maxLength;
  return info;
}

// For unsigned long MaxValue reads as -1; the Unsigned flag is what tells it from a signed type.
template <class T>
TInt64TypeInfo MakeInt64(const char16_t* name) {
  TInt64TypeInfo i;
  qm_detail::SetBasics<T>(i, tkInt64, name);
  i.UnitName = u"System";
  // UInt64's bounds stay the bit patterns 0 and -1, as Pascal keeps them.
  i.MinValue = static_cast<int64_t>(std::numeric_limits<T>::min());
  i.MaxValue = static_cast<int64_t>(std::numeric_limits<T>::max());
  i.Unsigned = std::is_unsigned_v<T>;
  return i;
}

// The two names give the range 0..1 whatever the storage width; the width shows only in OrdType,
// Size and the value operations.
template <class T>
TEnumTypeInfo MakeBoolean(const char16_t* name, TOrdType ordType) {
  TEnumTypeInfo info =
      qm_detail::MakeEnumInfo(name, ordType, {"False", "True"}, sizeof(T), qm_detail::ValueOpsOf<T>::Get());
  info.UnitName = u"System";
  return info;
}

// A copy of a descriptor of any kind, by its dynamic type.
template <class D>
bool CloneAs(PTypeInfo from, std::unique_ptr<TTypeInfo>& to) {
  // The match is on the exact dynamic type. A test that also accepted derived descriptors would
  // copy only their D part and lose the rest.
  if (typeid(*from) != typeid(D)) return false;
  to = std::make_unique<D>(static_cast<const D&>(*from));
  return true;
}
std::unique_ptr<TTypeInfo> Clone(PTypeInfo from) {
  std::unique_ptr<TTypeInfo> to;
  // The chain stops at the first match, and as matches are exact the order does not matter. A new
  // descriptor type has to be added here, or making an alias of it raises SCannotAlias.
  CloneAs<TEnumTypeInfo>(from, to) || CloneAs<TOrdinalTypeInfo>(from, to) || CloneAs<TInt64TypeInfo>(from, to) ||
      CloneAs<TFloatTypeInfo>(from, to) || CloneAs<TStringTypeInfo>(from, to) || CloneAs<TSetTypeInfo>(from, to) ||
      CloneAs<TArrayTypeInfo>(from, to) || CloneAs<TDynArrayTypeInfo>(from, to) ||
      CloneAs<TRecordTypeInfo>(from, to) || CloneAs<TClassTypeInfo>(from, to) ||
      CloneAs<TClassRefTypeInfo>(from, to) || CloneAs<TInterfaceTypeInfo>(from, to) ||
      CloneAs<TPointerTypeInfo>(from, to) || CloneAs<TProcTypeInfo>(from, to) || CloneAs<TTypeInfo>(from, to);
  if (!to) throw EInvalidOperation(Format(SCannotAlias, {from->Name}));
  return to;
}


// A decimal number with an optional sign; false for anything else or one
// that does not fit 32 bits.
bool ParseInt(const String& s, int& out) {
  size_t i = 0;
  bool neg = false;
  // The sign is consumed here, so an empty text and a lone sign both reach the end at the next
  // test and fail.
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) neg = s[i++] == u'-';
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return false;
    v = v * 10 + (s[i] - u'0');
    // Stopping here keeps v at 2^32 or less before the next multiplication, so a long run of
    // digits cannot overflow the 64-bit accumulator.
    if (v > int64_t{1} << 32) return false;
  }
  if (neg) v = -v;
  // The range is checked after the sign is applied, so "-2147483648" is accepted while
  // "2147483648" is not.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

// Gives the set routines their descriptor, or raises EPropertyConvertError when info does not
// describe a set.
const TSetTypeInfo& SetData(PTypeInfo info) {
  const TSetTypeInfo* data = GetTypeData<TSetTypeInfo>(info);
  if (!data) throw EPropertyConvertError(SInvalidSetType);
  return *data;
}

// These two are exact opposites, so the alternating scans in StringToSet get past every character.
// An opening bracket counts as part of a word; StringToSet skips it only at the start of the text.
bool IsWordChar(Char c) { return c != u',' && c != u' ' && c != u']'; }
bool IsSeparator(Char c) { return c == u',' || c == u' ' || c == u']'; }

// Everything that makes, copies or destroys a value by descriptor comes through here. A missing
// descriptor and a descriptor without operations raise different messages, so the caller can tell
// which one is lacking.
const TValueOps& OpsOf(PTypeInfo info) {
  if (!info) throw EInvalidOperation(SNoTypeInfo);
  if (!info->Ops) throw EInvalidOperation(Format(SCannotMake, {info->Name}));
  return *info->Ops;
}

// A null descriptor is reported as "nil" in the message instead of being read for its name.
const TDynArrayTypeInfo& DynArrayOf(PTypeInfo info) {
  const TDynArrayTypeInfo* d = GetTypeData<TDynArrayTypeInfo>(info);
  if (!d) throw EInvalidCast(Format(SNotDynArray, {info ? info->Name : String(u"nil")}));
  return *d;
}

}  // namespace

// Gives "System.Integer" for a type with a unit and the bare name for one without.
String TTypeInfo::QualifiedName() const { return UnitName.empty() ? Name : UnitName + u"." + Name; }

// Answers the first entry, in list order, whose class is cls or descends from it; null entries are
// passed over. The list keeps ownership of the result.
const TCustomAttribute* FindAttribute(const TAttributeList& list, TClass cls) {
  for (const auto& a : list)
    if (a && a->InheritsFrom(cls)) return a.get();
  return nullptr;
}

// A built-in descriptor, made on first use.
#define QM_BUILTIN(T, D, MAKE)           \
  PTypeInfo TypeInfoFor(TTypeTag<T>) {   \
    static const D info = MAKE;          \
    return &info;                        \
  }

namespace qm_detail {

// Elements are numbered from 0 without gaps: three names give 0..2, and an empty list gives a
// MaxValue of -1.
TEnumTypeInfo MakeEnumInfo(const char16_t* name, TOrdType ordType, std::initializer_list<const char*> names,
                           size_t size, const TValueOps* ops) {
  TEnumTypeInfo info;
  info.Kind = tkEnumeration;
  info.Name = name;
  info.OrdType = ordType;
  info.Size = size;
  info.Ops = ops;
  info.MinValue = 0;
  info.MaxValue = static_cast<int32_t>(names.size()) - 1;
  for (const char* n : names) info.Names.push_back(ToString(n));
  return info;
}

// The size is in bytes, and the text routines take the set to have eight elements for each of
// them.
TSetTypeInfo MakeSetInfo(const char16_t* name, PTypeInfo compType, int size, const TValueOps* ops) {
  TSetTypeInfo info;
  info.Kind = tkSet;
  info.Name = name;
  info.CompType = compType;
  info.Size = static_cast<size_t>(size);
  info.Ops = ops;
  return info;
}

// Allocate and Deallocate belong together: memory from the aligned operator new must go back
// through the aligned operator delete with the same alignment.
void* Allocate(size_t size) { return ::operator new(size, std::align_val_t(alignof(std::max_align_t))); }
void Deallocate(void* p) { ::operator delete(p, std::align_val_t(alignof(std::max_align_t))); }

TTempValue::TTempValue(PTypeInfo info) : Info(info), Data(nullptr) {
  if (!info) throw EInvalidOperation(SNoTypeInfo);
  Data = Allocate(info->Size);
  // The destructor does not run for an object whose constructor threw, so the memory has to be
  // given back here before the exception goes on.
  try {
    InitializeValue(Data, info);
  } catch (...) {
    Deallocate(Data);
    throw;
  }
}
TTempValue::~TTempValue() {
  // The value is destroyed first, while its memory is still there.
  FinalizeValue(Data, Info);
  Deallocate(Data);
}

// Answers the kept descriptors from index `from` on. The list is only appended to, so a caller can
// remember how many it has seen and ask for the newer ones; an index past the end gives an empty
// result. Built-ins held in statics of their own and the map in ClassTypeInfo are not included.
// The pointers are copied out so that the caller works without the lock.
std::vector<PTypeInfo> KeptTypeInfos(size_t from) {
  std::lock_guard<std::mutex> guard(KeptLock());
  std::vector<PTypeInfo> out;
  for (size_t i = from; i < Kept().size(); ++i) out.push_back(Kept()[i].get());
  return out;
}

// An alias has the storage type's layout and operations under a new name. Each call keeps another
// descriptor, without looking for an earlier one of that name, so a caller that wants one pointer
// per alias must hold on to the result.
PTypeInfo MakeAliasInfo(PTypeInfo storage, const char16_t* name) {
  if (!storage) throw EInvalidOperation(Format(SAliasWithoutStorage, {name}));
  std::unique_ptr<TTypeInfo> info = Clone(storage);
  info->Name = name;
  // Attributes describe the type they were declared on, so the copy starts without them.
  info->Attributes.clear();
  return Keep(std::move(info));
}

// Each use defines one TypeInfoFor overload with its own static, so repeated calls for a type
// answer the same address.
#define QM_ORDINAL(T, KIND, NAME, ORD) QM_BUILTIN(T, TOrdinalTypeInfo, MakeOrdinal<T>(KIND, NAME, ORD))
QM_ORDINAL(int8_t, tkInteger, u"ShortInt", otSByte)
QM_ORDINAL(uint8_t, tkInteger, u"Byte", otUByte)
QM_ORDINAL(int16_t, tkInteger, u"SmallInt", otSWord)
QM_ORDINAL(uint16_t, tkInteger, u"Word", otUWord)
QM_ORDINAL(int32_t, tkInteger, u"Integer", otSLong)
QM_ORDINAL(uint32_t, tkInteger, u"Cardinal", otULong)
QM_ORDINAL(char, tkChar, u"AnsiChar", otUByte)
QM_ORDINAL(char16_t, tkWChar, u"Char", otUWord)
#undef QM_ORDINAL

QM_BUILTIN(long, TInt64TypeInfo, MakeInt64<long>(u"Int64"))
PTypeInfo TypeInfoFor(TTypeTag<long long>) { return TypeInfoFor(TTypeTag<long>{}); }
// unsigned long and unsigned long long are distinct C++ types even where both have 64 bits, so
// each needs an overload. The second forwards to the first, as with the signed pair, and both
// spellings give the same descriptor address.
QM_BUILTIN(unsigned long, TInt64TypeInfo, MakeInt64<unsigned long>(u"UInt64"))
PTypeInfo TypeInfoFor(TTypeTag<unsigned long long>) { return TypeInfoFor(TTypeTag<unsigned long>{}); }

// char32_t has no descriptor of its own and shares the one of UCS4Char, so both compare equal by
// pointer.
PTypeInfo TypeInfoFor(TTypeTag<char32_t>) { return alias::TypeInfoFor(TTypeTag<alias::UCS4Char>{}); }

QM_BUILTIN(bool, TEnumTypeInfo, MakeBoolean<bool>(u"Boolean", otUByte))

QM_BUILTIN(float, TFloatTypeInfo, MakeFloat<float>(u"Single", ftSingle))
QM_BUILTIN(double, TFloatTypeInfo, MakeFloat<double>(u"Double", ftDouble))
QM_BUILTIN(long double, TFloatTypeInfo, MakeFloat<long double>(u"Extended", ftExtended))
QM_BUILTIN(Currency, TFloatTypeInfo, MakeFloat<Currency>(u"Currency", ftCurr))
QM_BUILTIN(Comp, TFloatTypeInfo, MakeFloat<Comp>(u"Comp", ftComp))
QM_BUILTIN(String, TStringTypeInfo, MakeString<String>(tkUString, u"string", 1200))
QM_BUILTIN(std::string, TStringTypeInfo, MakeString<std::string>(tkLString, u"AnsiString", 0))
QM_BUILTIN(ShortString, TStringTypeInfo, MakeString<ShortString>(tkString, u"ShortString", 0, 255))
PTypeInfo TypeInfoFor(TTypeTag<Variant>) {
  // The lambda runs once, under the guard of the static. As the descriptor goes through Keep, it
  // also turns up in KeptTypeInfos, unlike those made by QM_BUILTIN.
  static const PTypeInfo info = [] {
    auto i = std::make_unique<TTypeInfo>();
    SetBasics<Variant>(*i, tkVariant, u"Variant");
    i->UnitName = u"System";
    return Keep(std::move(i));
  }();
  return info;
}
PTypeInfo TypeInfoFor(TTypeTag<void*>) {
  // The null function marks an untyped pointer, which MakePointerInfo places in unit System.
  static const PTypeInfo info = MakePointerInfo(sizeof(void*), ValueOpsOf<void*>::Get(), nullptr);
  return info;
}
PTypeInfo TypeInfoFor(TTypeTag<TClass>) {
  static const TClassRefTypeInfo info = [] {
    TClassRefTypeInfo i;
    SetBasics<TClass>(i, tkClassRef, u"TClass");
    i.UnitName = u"System";
    // The declared instance type is the root class, so its descriptor is built as part of this
    // one.
    i.InstanceType = ClassTypeInfo(TObject::StaticClass());
    return i;
  }();
  return &info;
}
PTypeInfo TypeInfoFor(TTypeTag<TMethod>) {
  // The operations for a value stored as a plain TMethod, in the order read, write, test for
  // assigned. ReadMethod, WriteMethod and MethodAssigned call them through the descriptor, so
  // other event types can supply their own way of storing a method.
  static constexpr TMethodValueOps ops{
      [](const void* p) { return *static_cast<const TMethod*>(p); },
      [](void* p, const TMethod& m) { *static_cast<TMethod*>(p) = m; },
      [](const void* p) { return !static_cast<const TMethod*>(p)->IsNull(); }};
  static const TProcTypeInfo info = [] {
    TProcTypeInfo i;
    SetBasics<TMethod>(i, tkMethod, u"TMethod");
    i.UnitName = u"System";
    i.MethodOps = &ops;
    return i;
  }();
  return &info;
}

// Answers an empty TMethod when info does not describe a method. The Kind is tested too, because
// TProcTypeInfo also describes plain procedures.
TMethod ReadMethod(const void* p, PTypeInfo info) {
  const TProcTypeInfo* t = GetTypeData<TProcTypeInfo>(info);
  return t && t->Kind == tkMethod && t->MethodOps ? t->MethodOps->Get(p) : TMethod();
}
// Answers false and leaves the value at p untouched when info does not describe a method.
bool WriteMethod(void* p, PTypeInfo info, const TMethod& method) {
  const TProcTypeInfo* t = GetTypeData<TProcTypeInfo>(info);
  if (!t || t->Kind != tkMethod || !t->MethodOps) return false;
  t->MethodOps->Set(p, method);
  return true;
}
bool MethodAssigned(const void* p, PTypeInfo info) {
  const TProcTypeInfo* t = GetTypeData<TProcTypeInfo>(info);
  return t && t->Kind == tkMethod && t->MethodOps && t->MethodOps->Assigned(p);
}

// The maximum length is part of the name: 20 gives "String[20]".
PTypeInfo MakeShortStringInfo(int maxLength, size_t size, const TValueOps* ops) {
  auto info = std::make_unique<TStringTypeInfo>();
  info->Kind = tkString;
  info->Name = u"String[" + IntToStr(maxLength) + u"]";
  info->Size = size;
  info->Ops = ops;
  info->MaxLength = maxLength;
  return Keep(std::move(info));
}

// Cuts a qualified C++ name to what follows the last "::", so u"a::b::TItem" gives "TItem"; a name
// without "::" comes back whole.
String LastNamePart(const char16_t* qualified) {
  String s = qualified;
  size_t p = s.rfind(u"::");
  return p == String::npos ? s : s.substr(p + 2);
}

namespace {
// Stands in for a type without a descriptor, so that composed names can still be built.
String ElementName(PTypeInfo info) { return info ? info->Name : String(u"?"); }
}  // namespace

PTypeInfo MakeStaticArrayInfo(size_t size, const TValueOps* ops, size_t count, PTypeInfo element, size_t elSize) {
  auto info = std::make_unique<TArrayTypeInfo>();
  info->Kind = tkArray;
  info->Size = size;
  info->Ops = ops;
  // Bounds start at 0, so the upper one is the count less one.
  TArrayDimension dim{0, static_cast<int32_t>(count) - 1};
  info->Dims.push_back(dim);
  // An array of arrays is one array of several dimensions, as Pascal's
  // array[0..1, 0..2] is the same as array[0..1] of array[0..2].
  if (const TArrayTypeInfo* inner = GetTypeData<TArrayTypeInfo>(element)) {
    // The inner array was flattened when it was made, so one step covers any depth. Two rows of
    // three Integers get the dimensions 0..1 and 0..2, an ElCount of 2 * 3 = 6 and Integer as
    // element type, and are named "array[0..1, 0..2] of Integer". Size and Ops still belong to the
    // whole outer array.
    info->Dims.insert(info->Dims.end(), inner->Dims.begin(), inner->Dims.end());
    info->ElType = inner->ElType;
    info->ElSize = inner->ElSize;
    info->ElCount = count * inner->ElCount;
  } else {
    info->ElType = element;
    info->ElSize = elSize;
    info->ElCount = count;
  }
  String name = u"array[";
  for (size_t i = 0; i < info->Dims.size(); ++i) {
    if (i) name += u", ";
    name += IntToStr(info->Dims[i].Low) + u".." + IntToStr(info->Dims[i].High);
  }
  info->Name = name + u"] of " + ElementName(info->ElType);
  return Keep(std::move(info));
}

PTypeInfo MakeDynArrayInfo(TDynArrayTypeInfo&& info) { return Keep(std::make_unique<TDynArrayTypeInfo>(std::move(info))); }

PTypeInfo MakePointerInfo(size_t size, const TValueOps* ops, PTypeInfo (*refType)()) {
  auto info = std::make_unique<TPointerTypeInfo>();
  info->Kind = tkPointer;
  info->Size = size;
  info->Ops = ops;
  info->RefTypeFn = refType;
  // The pointed-to type is not asked for here (it may be the type being
  // described right now), so a typed pointer is called Pointer too.
  info->Name = u"Pointer";
  if (!refType) info->UnitName = u"System";
  return Keep(std::move(info));
}

// Composes a name in Pascal form from the types alone, such as "function(Integer; string): Boolean
// of object". Parameter and result types are asked for right away here, unlike the target of a
// pointer. A null result function means a procedure.
PTypeInfo MakeProcInfo(TTypeKind kind, size_t size, const TValueOps* ops, std::vector<TParamInfo>&& params,
                       PTypeInfo (*result)(), const TMethodValueOps* methodOps, PTypeInfo (*delegateType)()) {
  auto info = std::make_unique<TProcTypeInfo>();
  info->Kind = kind;
  info->Size = size;
  info->Ops = ops;
  // The parameters are moved, so the code below reads them from info and not from the argument.
  info->Params = std::move(params);
  info->ResultFn = result;
  info->MethodOps = methodOps;
  info->DelegateTypeFn = delegateType;
  String name = result ? u"function" : u"procedure";
  if (!info->Params.empty()) {
    name += u"(";
    for (size_t i = 0; i < info->Params.size(); ++i) {
      if (i) name += u"; ";
      name += ElementName(info->Params[i].ParamType());
    }
    name += u")";
  }
  if (result) name += u": " + ElementName(result());
  if (kind == tkMethod) name += u" of object";
  info->Name = name;
  return Keep(std::move(info));
}

PTypeInfo MakeInterfaceInfo(const char16_t* name, const TGUID* guid, size_t size, const TValueOps* ops,
                            PTypeInfo (*parent)()) {
  auto info = std::make_unique<TInterfaceTypeInfo>();
  info->Kind = tkInterface;
  info->Name = name;
  info->Size = size;
  info->Ops = ops;
  // The pointer is stored, not the GUID, so the GUID must live as long as the descriptor, which is
  // the rest of the program.
  info->Guid = guid;
  info->ParentFn = parent;
  return Keep(std::move(info));
}

// Completes a record whose ParentInfo and Fields are already filled in. The managed count starts
// from the base record's: a base with 1 and two managed fields here give 3. IsManaged relies on
// this total, so it need not walk the ancestors.
PTypeInfo FinishRecord(std::unique_ptr<TRecordTypeInfo> info) {
  if (const TRecordTypeInfo* base = GetTypeData<TRecordTypeInfo>(info->ParentInfo))
    info->ManagedFieldCount = base->ManagedFieldCount;
  for (TFieldInfo& f : info->Fields) {
    // The address stays right after the move into Keep, as only the owning pointer moves.
    f.Parent = info.get();
    if (f.Managed) ++info->ManagedFieldCount;
  }
  return Keep(std::move(info));
}

// Completes a class whose ParentInfo, Fields, Methods and Props are already filled in; entries
// added afterwards would have neither a parent nor a number.
PTypeInfo FinishClass(std::unique_ptr<TClassTypeInfo> info) {
  for (TFieldInfo& f : info->Fields) f.Parent = info.get();
  for (TMethodInfo& m : info->Methods) m.Parent = info.get();
  // Published properties are numbered after the ancestors' ones.
  size_t inherited = 0;
  // Counts the properties of the whole ancestor chain. With 3 in the parent and 2 in the
  // grandparent, the first property of this class gets NameIndex 5.
  for (auto* c = GetTypeData<TClassTypeInfo>(info->ParentInfo); c; c = GetTypeData<TClassTypeInfo>(c->ParentInfo))
    inherited += c->Props.size();
  for (size_t i = 0; i < info->Props.size(); ++i) {
    info->Props[i].Parent = info.get();
    info->Props[i].NameIndex = static_cast<int16_t>(inherited + i);
  }
  return Keep(std::move(info));
}

}  // namespace qm_detail

// ---------------------------------------------------------------------------
// Aliases

namespace alias {
namespace {
// Clones a storage descriptor under a new name; tkUnknown keeps its kind and a negative code page
// keeps its code page. Unit name, size and operations stay those of the storage type.
PTypeInfo Renamed(PTypeInfo storage, const char16_t* name, TTypeKind kind = tkUnknown, int codePage = -1) {
  std::unique_ptr<TTypeInfo> info = Clone(storage);
  info->Name = name;
  if (kind != tkUnknown) info->Kind = kind;
  // The cast is unchecked, so a code page may be given only when the storage type is a string.
  if (codePage >= 0) static_cast<TStringTypeInfo&>(*info).CodePage = static_cast<uint16_t>(codePage);
  return Keep(std::move(info));
}
}  // namespace

// The static makes the clone once for each alias, so all callers get the same address. The
// arguments are variadic so that the optional kind and code page can be left out.
#define QM_ALIAS(A, ...)                                       \
  PTypeInfo TypeInfoFor(TTypeTag<A>) {                         \
    static const PTypeInfo info = Renamed(__VA_ARGS__);        \
    return info;                                               \
  }
// The three date types are stored as Double and differ from it, and from each other, in name only.
QM_ALIAS(TDateTime, ::TypeInfo<double>(), u"TDateTime")
QM_ALIAS(TDate, ::TypeInfo<double>(), u"TDate")
QM_ALIAS(TTime, ::TypeInfo<double>(), u"TTime")
QM_ALIAS(UTF8String, ::TypeInfo<std::string>(), u"UTF8String", tkUnknown, 65001)
QM_ALIAS(RawByteString, ::TypeInfo<std::string>(), u"RawByteString", tkUnknown, 65535)
QM_ALIAS(WideString, ::TypeInfo<String>(), u"WideString", tkWString)
QM_ALIAS(OleVariant, ::TypeInfo<Variant>(), u"OleVariant")
QM_ALIAS(UCS4String, ::TypeInfo<std::vector<char32_t>>(), u"UCS4String")
#undef QM_ALIAS

QM_BUILTIN(UCS4Char, TOrdinalTypeInfo, MakeOrdinal<char32_t>(tkInteger, u"UCS4Char", otULong))
QM_BUILTIN(ByteBool, TEnumTypeInfo, MakeBoolean<int8_t>(u"ByteBool", otSByte))
QM_BUILTIN(WordBool, TEnumTypeInfo, MakeBoolean<int16_t>(u"WordBool", otSWord))
QM_BUILTIN(LongBool, TEnumTypeInfo, MakeBoolean<int32_t>(u"LongBool", otSLong))
}  // namespace alias

// ---------------------------------------------------------------------------
// Values

bool IsManaged(PTypeInfo info) {
  // Tells whether values of the type hold something that needs finalising. Null and the kinds not
  // listed, tkClass and tkPointer among them, answer false.
  if (!info) return false;
  switch (info->Kind) {
    case tkLString:
    case tkWString:
    case tkUString:
    case tkVariant:
    case tkInterface:
    case tkDynArray: return true;
    case tkRecord:
    case tkMRecord: {
      // A record counts as managed through its fields, inherited ones included.
      const TRecordTypeInfo* r = GetTypeData<TRecordTypeInfo>(info);
      return r && r->ManagedFieldCount > 0;
    }
    case tkArray: {
      const TArrayTypeInfo* a = GetTypeData<TArrayTypeInfo>(info);
      // ElType is already the innermost element type, so an array of several dimensions needs one
      // step down.
      return a && IsManaged(a->ElType);
    }
    default: return false;
  }
}

// These three work on `count` adjacent values and raise EInvalidOperation through OpsOf when the
// type cannot be made. A value set up by InitializeValue has to be given to FinalizeValue before
// its memory is released, as TTempValue does.
void InitializeValue(void* p, PTypeInfo info, size_t count) { OpsOf(info).Construct(p, count); }
void FinalizeValue(void* p, PTypeInfo info, size_t count) { OpsOf(info).Destroy(p, count); }
void CopyValue(void* dest, const void* source, PTypeInfo info, size_t count) {
  OpsOf(info).Copy(dest, source, count);
}

// In these routines `array` is the address of the array variable, not of its first element;
// DynArrayData gives the latter. A descriptor of another kind raises EInvalidCast.
size_t DynArrayLength(const void* array, PTypeInfo info) { return DynArrayOf(info).Length(array); }
void* DynArrayData(void* array, PTypeInfo info) { return DynArrayOf(info).Data(array); }
// A length no heap can hold raises EOutOfMemory, as the run time's
// SetLength does, so that a damaged count read from a file reaches the
// caller as one of our exceptions and not as the standard library's.
void DynArraySetLength(void* array, PTypeInfo info, size_t length) {
  const TDynArrayTypeInfo& d = DynArrayOf(info);
  try {
    // The standard library reports a failed allocation as bad_alloc and a length above a
    // container's own limit as length_error; both mean the same to the caller.
    d.SetLength(array, length);
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory(SOutOfMemory);
  } catch (const std::length_error&) {
    throw EOutOfMemory(SOutOfMemory);
  }
}
void DynArrayClear(void* array, PTypeInfo info) { DynArrayOf(info).SetLength(array, 0); }

// ---------------------------------------------------------------------------
// Describing

TFieldDescriber TTypeDescriberBase::Field(const char16_t* name) {
  // Names are compared exactly, case included. Fields must have been added before they can be
  // looked up, and a misspelt name raises instead of being ignored.
  for (TFieldInfo& f : FFields)
    if (f.Name == name) return TFieldDescriber(f);
  throw EInvalidOperation(Format(SNoSuchField, {FInfo.Name, name}));
}

void TTypeDescriberBase::AddFields(TMemberVisibility visibility, std::initializer_list<qm_detail::TFieldEntry> fields) {
  // Entries are appended in the order given. Parent is not set here; FinishRecord or FinishClass
  // does that once the descriptor is complete.
  for (const qm_detail::TFieldEntry& e : fields) {
    TFieldInfo f;
    f.Name = e.Name;
    f.TypeFn = e.TypeFn;
    f.Offset = e.Offset;
    f.Size = e.Size;
    f.Visibility = visibility;
    f.Managed = e.Managed;
    FFields.push_back(std::move(f));
  }
}

// ---------------------------------------------------------------------------

bool IsOrdinalType(PTypeInfo info) { return GetTypeData<TOrdinalTypeInfo>(info) != nullptr; }

// The size in bytes, or 0 for null and for types that are not ordinal.
int GetOrdinalSize(PTypeInfo info) {
  if (!info) return 0;
  // The 64-bit types have a descriptor without OrdType, so they are answered before the lookup.
  if (info->Kind == tkInt64) return 8;
  const TOrdinalTypeInfo* ord = GetTypeData<TOrdinalTypeInfo>(info);
  if (!ord) return 0;
  switch (ord->OrdType) {
    case otSByte:
    case otUByte: return 1;
    case otSWord:
    case otUWord: return 2;
    case otSLong:
    case otULong: return 4;
  }
  return 0;
}

String GetEnumName(PTypeInfo info, int value) {
  if (const TEnumTypeInfo* e = GetTypeData<TEnumTypeInfo>(info)) {
    // The difference is taken in 64 bits, so an extreme value cannot wrap into the valid range.
    // For Boolean, 1 gives "True" while 2 and -1 give an empty string.
    int64_t i = int64_t{value} - e->MinValue;
    if (i < 0 || i >= static_cast<int64_t>(e->Names.size())) return String();
    return e->Names[static_cast<size_t>(i)];
  }
  // Ordinal types without names show the number itself.
  if (IsOrdinalType(info) || (info && info->Kind == tkInt64)) return IntToStr(value);
  return String();
}

// Ignores case. -1 means not found, but an integer type also gives it for the text "-1".
int GetEnumValue(PTypeInfo info, const String& name) {
  if (const TEnumTypeInfo* e = GetTypeData<TEnumTypeInfo>(info)) {
    for (size_t i = 0; i < e->Names.size(); ++i)
      if (SameText(e->Names[i], name)) return e->MinValue + static_cast<int>(i);
    return -1;
  }
  int v = -1;
  // Only integer kinds read the text as a number, and it must fit 32 bits even for a 64-bit type.
  if (info && (info->Kind == tkInteger || info->Kind == tkInt64) && ParseInt(name, v)) return v;
  return -1;
}

int GetEnumNameCount(PTypeInfo info) {
  const TEnumTypeInfo* e = GetTypeData<TEnumTypeInfo>(info);
  return e ? static_cast<int>(e->Names.size()) : 0;
}

// Lists the elements in ascending order, separated by commas without spaces; an empty set gives
// "[]" or an empty string.
String SetToString(PTypeInfo setInfo, const void* data, bool brackets) {
  const TSetTypeInfo& set = SetData(setInfo);
  const auto* bytes = static_cast<const uint8_t*>(data);
  String out;
  for (int i = 0; i < static_cast<int>(set.Size) * 8; ++i) {
    // Element i is bit i mod 8 of byte i div 8: element 10 is bit 2 of byte 1, and a first byte of
    // 5 holds elements 0 and 2.
    if (!((bytes[i >> 3] >> (i & 7)) & 1)) continue;
    if (!out.empty()) out += u',';
    String name = GetEnumName(set.CompType, i);
    // An element without a name is written as its number.
    out += name.empty() ? IntToStr(i) : name;
  }
  return brackets ? u"[" + out + u"]" : out;
}

// Reads the form SetToString writes, with or without brackets. "[A, C]" loses its bracket first,
// then gives A, skips the comma and space, gives C and ends past the closing bracket.
void StringToSet(PTypeInfo setInfo, const String& text, void* data) {
  const TSetTypeInfo& set = SetData(setInfo);
  auto* bytes = static_cast<uint8_t*>(data);
  // Elements are collected in a copy, so an invalid name leaves the caller's set as it was.
  std::vector<uint8_t> result(static_cast<size_t>(set.Size), 0);
  size_t p = 0;
  while (p < text.size() && (text[p] == u'[' || text[p] == u' ')) ++p;
  while (p < text.size()) {
    size_t start = p;
    while (p < text.size() && IsWordChar(text[p])) ++p;
    String name = text.substr(start, p - start);
    while (p < text.size() && IsSeparator(text[p])) ++p;
    // Only the first pass can find an empty name, as with "[]", because later passes start behind
    // a whole run of separators. The set is then empty.
    if (name.empty()) break;
    int v = GetEnumValue(set.CompType, name);
    // Catches unknown names, which come back as -1, and elements past the last bit, which would be
    // written outside the buffer: a one-byte set takes 0..7.
    if (v < 0 || v >= static_cast<int>(set.Size) * 8) throw EPropertyConvertError(Format(SInvalidElement, {name}));
    result[static_cast<size_t>(v >> 3)] |= static_cast<uint8_t>(1u << (v & 7));
  }
  // The caller's set changes only once the whole text has been read.
  std::memcpy(bytes, result.data(), result.size());
}

String SetToString(PTypeInfo setInfo, uint32_t value, bool brackets) {
  const TSetTypeInfo& set = SetData(setInfo);
  // Splitting by shifts puts element 0 in the lowest bit whatever the machine's byte order. The
  // value 0x104 becomes the bytes 4 and 1, which are elements 2 and 8.
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  // The general routine reads set.Size bytes, so a larger set would run past these four.
  if (set.Size > 4) throw EPropertyConvertError(Format(SSetTooLarge, {set.Name}));
  return SetToString(setInfo, bytes, brackets);
}

uint32_t StringToSet(PTypeInfo setInfo, const String& text) {
  const TSetTypeInfo& set = SetData(setInfo);
  if (set.Size > 4) throw EPropertyConvertError(Format(SSetTooLarge, {set.Name}));
  // Zeroed because a smaller set fills only its own bytes, while all four go into the result.
  uint8_t bytes[4] = {};
  StringToSet(setInfo, text, bytes);
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Prefers the description a class supplies itself and otherwise makes a bare one with name and
// parent only, once per class. The recursion up the ancestors ends at the null parent of the root.
PTypeInfo ClassTypeInfo(TClass cls) {
  if (!cls) return nullptr;
  if (cls->TypeData)
    if (const TClassTypeInfo* own = cls->TypeData()) return own;
  static std::mutex lock;
  static std::map<TClass, std::unique_ptr<TClassTypeInfo>> infos;
  // The parent first, outside the lock, which is not reentrant.
  PTypeInfo parent = ClassTypeInfo(cls->Parent);
  std::lock_guard<std::mutex> guard(lock);
  // The map creates an empty slot for a class seen for the first time. If another thread filled it
  // while the parent was being looked up, that descriptor is used.
  auto& slot = infos[cls];
  if (!slot) {
    slot = std::make_unique<TClassTypeInfo>();
    slot->Kind = tkClass;
    slot->Name = cls->Name;
    // A value of a class type is a reference to an instance, so it has the size of a pointer and
    // not of the object.
    slot->Size = sizeof(TObject*);
    slot->Ops = qm_detail::ValueOpsOf<TObject*>::Get();
    slot->ClassType = cls;
    slot->ParentInfo = parent;
  }
  return slot.get();
}

QM_CLASS_IMPL(EPropertyConvertError)
QM_CLASS_IMPL(EPropertyError)
QM_CLASS_IMPL(TCustomAttribute)
