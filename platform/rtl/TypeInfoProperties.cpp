// Published properties, methods and fields of classes: the property
// routines, and what TObject answers by name.

#include <cstring>

#include "platform/rtl/Format.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/rtl/Variants.h"

using qm_detail::ReadFloat;
using qm_detail::ReadOrdinal;
using qm_detail::ReadText;
using qm_detail::TTempValue;
using qm_detail::WriteFloat;
using qm_detail::WriteOrdinal;
using qm_detail::WriteText;

namespace {

// The unit's messages.
constexpr const Char* SNoDefaultConstructor = u"Class %s cannot be made without arguments";
constexpr const Char* SUnknownPropName = u"Unknown property: '%s'";
constexpr const Char* SNilObject = u"The object whose property %s is asked for is nil";
constexpr const Char* SNoSuchProperty = u"An object of class %s has no property %s";
constexpr const Char* SInvalidPropType = u"Invalid property type: %s";
constexpr const Char* SWriteOnly = u"Property is write-only";
constexpr const Char* SReadOnly = u"Property is read-only";
constexpr const Char* SInvalidElement = u"Invalid property element: %s";
constexpr const Char* SInvalidValue = u"Invalid property value";
constexpr const Char* SNotOfClass = u"An object of class %s is no %s";
constexpr const Char* SInvalidValueFor = u"Invalid property value for %s: %s";
constexpr const Char* SUnknownMethod = u"Unknown method: '%s'";
constexpr const Char* SMethodMismatch = u"The method %s does not fit the property %s";

}  // namespace

static_assert(sizeof(TDelegate<void()>) == sizeof(TMethod), "a delegate is its method's identity");

namespace qm_detail {

void AddConstructor(TClassTypeInfo& info, const char16_t* name, TMemberVisibility visibility) {
  TMethodInfo m;
  m.Name = name;
  m.Visibility = visibility;
  m.IsConstructor = true;
  m.Call = [](TObject*, TClass cls, void* const*, void* result) {
    TObject* obj = CreateInstance(cls);
    if (!obj) throw EInvalidOperation(Format(SNoDefaultConstructor, {String(cls->Name)}));
    *static_cast<TObject**>(result) = obj;
  };
  info.Methods.push_back(std::move(m));
}

const TMethodInfo& ObjectConstructor() {
  static const TMethodInfo create = [] {
    TClassTypeInfo holder;
    AddConstructor(holder, u"Create", mvPublic);
    TMethodInfo m = holder.Methods.front();
    m.Parent = ClassTypeInfo(TObject::StaticClass());
    return m;
  }();
  return create;
}

}  // namespace qm_detail

namespace {

TRttiType* ClassType(PTypeInfo classInfo) {
  return classInfo && classInfo->Kind == tkClass ? TRttiContext().GetType(classInfo) : nullptr;
}

[[noreturn]] void UnknownProperty(const String& name) {
  throw EPropertyError(Format(SUnknownPropName, {name}));
}

PPropInfo Named(const TObject* obj, const String& name) {
  if (!obj) throw EArgumentNilException(Format(SNilObject, {name}));
  PPropInfo p = GetPropInfo(obj, name);
  if (!p) UnknownProperty(name);
  return p;
}

// The property must be one of the object's class: its accessors cast the
// object to the declaring class.
void CheckObject(const TObject* obj, PPropInfo prop) {
  if (!prop) UnknownProperty(String());
  if (!obj) throw EArgumentNilException(Format(SNilObject, {prop->Name}));
  const TClassTypeInfo* c = GetTypeData<TClassTypeInfo>(prop->Parent);
  if (!c || !obj->InheritsFrom(c->ClassType))
    throw EInvalidCast(Format(SNoSuchProperty, {obj->ClassName(), prop->Name}));
}

PTypeInfo TypeOf(PPropInfo prop) {
  PTypeInfo t = prop->PropType();
  if (!t) throw EPropertyConvertError(Format(SInvalidPropType, {prop->Name}));
  return t;
}

[[noreturn]] void WrongType(PTypeInfo type) { throw EPropertyConvertError(Format(SInvalidPropType, {type->Name})); }

bool IsOrdinalKind(PTypeInfo t) { return IsOrdinalType(t) || (t->Kind == tkSet && t->Size <= 4); }

// The property's value, read through its getter.
struct TPropValue {
  TTempValue Value;
  TPropValue(const TObject* obj, PPropInfo prop) : Value((CheckObject(obj, prop), TypeOf(prop))) {
    if (!prop->Getter) throw EPropertyError(SWriteOnly);
    prop->Getter(*prop, obj, Value.Data);
  }
  void* Data() const { return Value.Data; }
  PTypeInfo Type() const { return Value.Info; }
};

// A value for the property's setter, filled by the caller.
struct TPropWrite {
  TObject* Obj;
  PPropInfo Prop;
  TTempValue Value;
  TPropWrite(TObject* obj, PPropInfo prop) : Obj(obj), Prop(prop), Value((CheckObject(obj, prop), TypeOf(prop))) {
    if (!prop->Setter) throw EPropertyError(SReadOnly);
  }
  void* Data() const { return Value.Data; }
  PTypeInfo Type() const { return Value.Info; }
  void Commit() const { Prop->Setter(*Prop, Obj, Value.Data); }
};

void SetOrd(TObject* obj, PPropInfo prop, Int64 value) {
  TPropWrite w(obj, prop);
  if (!IsOrdinalKind(w.Type())) WrongType(w.Type());
  WriteOrdinal(w.Data(), w.Type(), value);
  w.Commit();
}

void SetEnum(TObject* obj, PPropInfo prop, const String& value) {
  TPropWrite w(obj, prop);
  if (!IsOrdinalType(w.Type())) WrongType(w.Type());
  int v = GetEnumValue(w.Type(), value);
  if (v < 0 && w.Type()->Kind == tkEnumeration) throw EPropertyConvertError(Format(SInvalidElement, {value}));
  WriteOrdinal(w.Data(), w.Type(), v);
  w.Commit();
}

void SetSet(TObject* obj, PPropInfo prop, const String& value) {
  TPropWrite w(obj, prop);
  if (w.Type()->Kind != tkSet) WrongType(w.Type());
  StringToSet(w.Type(), value, w.Data());
  w.Commit();
}

void SetStr(TObject* obj, PPropInfo prop, const String& value) {
  TPropWrite w(obj, prop);
  if (!WriteText(w.Data(), w.Type(), value)) WrongType(w.Type());
  w.Commit();
}

void SetFloat(TObject* obj, PPropInfo prop, Extended value) {
  TPropWrite w(obj, prop);
  if (w.Type()->Kind != tkFloat) WrongType(w.Type());
  if (!WriteFloat(w.Data(), w.Type(), value)) throw EPropertyConvertError(SInvalidValue);
  w.Commit();
}

void SetInt64(TObject* obj, PPropInfo prop, Int64 value) {
  TPropWrite w(obj, prop);
  if (w.Type()->Kind != tkInt64 && w.Type()->Kind != tkInteger) WrongType(w.Type());
  WriteOrdinal(w.Data(), w.Type(), value);
  w.Commit();
}

void SetObject(TObject* obj, PPropInfo prop, TObject* value) {
  TPropWrite w(obj, prop);
  const TClassTypeInfo* c = GetTypeData<TClassTypeInfo>(w.Type());
  if (!c) WrongType(w.Type());
  if (value && !value->InheritsFrom(c->ClassType))
    throw EInvalidCast(Format(SNotOfClass, {value->ClassName(), c->Name}));
  *static_cast<TObject**>(w.Data()) = value;
  w.Commit();
}

void SetMethod(TObject* obj, PPropInfo prop, const TMethod& value) {
  TPropWrite w(obj, prop);
  if (!qm_detail::WriteMethod(w.Data(), w.Type(), value)) WrongType(w.Type());
  w.Commit();
}

void SetVariant(TObject* obj, PPropInfo prop, const Variant& value) {
  TPropWrite w(obj, prop);
  if (w.Type()->Kind != tkVariant) WrongType(w.Type());
  *static_cast<Variant*>(w.Data()) = value;
  w.Commit();
}

void SetValue(TObject* obj, PPropInfo prop, const Variant& value) {
  PTypeInfo type = (CheckObject(obj, prop), TypeOf(prop));
  if (type->Kind == tkEnumeration && type != TypeInfo<bool>() && VarIsStr(value)) return SetEnum(obj, prop, value.AsString());
  if (type->Kind == tkSet && VarIsStr(value)) return SetSet(obj, prop, value.AsString());
  if (type->Kind == tkEnumeration || type->Kind == tkSet) {
    Int64 v = type == TypeInfo<bool>() ? (value.AsBoolean() ? 1 : 0) : value.AsInt64();
    return SetOrd(obj, prop, v);
  }
  TPropWrite w(obj, prop);
  if (!TValue::From<Variant>(value).TryCastTo(w.Type(), w.Data()))
    throw EPropertyConvertError(Format(SInvalidValueFor, {prop->Name, VarToStr(value)}));
  w.Commit();
}

}  // namespace

// ---------------------------------------------------------------------------
// Finding properties

PPropInfo GetPropInfo(PTypeInfo classInfo, const String& name) {
  TRttiType* t = ClassType(classInfo);
  TRttiProperty* p = t ? t->GetProperty(name) : nullptr;
  return p ? p->PropInfo() : nullptr;
}
PPropInfo GetPropInfo(TClass cls, const String& name) { return GetPropInfo(ClassTypeInfo(cls), name); }
PPropInfo GetPropInfo(const TObject* obj, const String& name) {
  return obj ? GetPropInfo(obj->ClassType(), name) : nullptr;
}

TPropList GetPropInfos(PTypeInfo classInfo) {
  TPropList out;
  if (TRttiType* t = ClassType(classInfo))
    for (TRttiProperty* p : t->GetProperties()) out.push_back(p->PropInfo());
  return out;
}
TPropList GetPropList(PTypeInfo classInfo) { return GetPropInfos(classInfo); }
TPropList GetPropList(const TObject* obj) { return obj ? GetPropInfos(ClassTypeInfo(obj->ClassType())) : TPropList(); }

bool IsPublishedProp(const TObject* obj, const String& name) { return GetPropInfo(obj, name) != nullptr; }
bool IsPublishedProp(TClass cls, const String& name) { return GetPropInfo(cls, name) != nullptr; }

bool IsStoredProp(const TObject* obj, PPropInfo prop) {
  CheckObject(obj, prop);
  return prop->StoredFn ? prop->StoredFn(obj) : prop->StoredConst;
}
bool IsStoredProp(const TObject* obj, const String& name) { return IsStoredProp(obj, Named(obj, name)); }

PTypeInfo PropType(const TObject* obj, const String& name) { return TypeOf(Named(obj, name)); }
PTypeInfo PropType(TClass cls, const String& name) {
  PPropInfo p = GetPropInfo(cls, name);
  if (!p) UnknownProperty(name);
  return TypeOf(p);
}
bool PropIsType(const TObject* obj, const String& name, TTypeKind kind) { return PropType(obj, name)->Kind == kind; }
bool PropIsType(TClass cls, const String& name, TTypeKind kind) { return PropType(cls, name)->Kind == kind; }

// ---------------------------------------------------------------------------
// Reading and writing

Int64 GetOrdProp(const TObject* obj, PPropInfo prop) {
  TPropValue v(obj, prop);
  if (!IsOrdinalKind(v.Type())) WrongType(v.Type());
  int64_t out = 0;
  ReadOrdinal(v.Data(), v.Type(), out);
  return out;
}
Int64 GetOrdProp(const TObject* obj, const String& name) { return GetOrdProp(obj, Named(obj, name)); }
void SetOrdProp(TObject* obj, PPropInfo prop, Int64 value) { SetOrd(obj, prop, value); }
void SetOrdProp(TObject* obj, const String& name, Int64 value) { SetOrd(obj, Named(obj, name), value); }

String GetEnumProp(const TObject* obj, PPropInfo prop) {
  TPropValue v(obj, prop);
  if (!IsOrdinalType(v.Type())) WrongType(v.Type());
  int64_t out = 0;
  ReadOrdinal(v.Data(), v.Type(), out);
  return GetEnumName(v.Type(), static_cast<int>(out));
}
String GetEnumProp(const TObject* obj, const String& name) { return GetEnumProp(obj, Named(obj, name)); }
void SetEnumProp(TObject* obj, PPropInfo prop, const String& value) { SetEnum(obj, prop, value); }
void SetEnumProp(TObject* obj, const String& name, const String& value) { SetEnum(obj, Named(obj, name), value); }

String GetSetProp(const TObject* obj, PPropInfo prop, bool brackets) {
  TPropValue v(obj, prop);
  if (v.Type()->Kind != tkSet) WrongType(v.Type());
  return SetToString(v.Type(), v.Data(), brackets);
}
String GetSetProp(const TObject* obj, const String& name, bool brackets) {
  return GetSetProp(obj, Named(obj, name), brackets);
}
void SetSetProp(TObject* obj, PPropInfo prop, const String& value) { SetSet(obj, prop, value); }
void SetSetProp(TObject* obj, const String& name, const String& value) { SetSet(obj, Named(obj, name), value); }

String GetStrProp(const TObject* obj, PPropInfo prop) {
  TPropValue v(obj, prop);
  String out;
  if (!ReadText(v.Data(), v.Type(), out)) WrongType(v.Type());
  return out;
}
String GetStrProp(const TObject* obj, const String& name) { return GetStrProp(obj, Named(obj, name)); }
void SetStrProp(TObject* obj, PPropInfo prop, const String& value) { SetStr(obj, prop, value); }
void SetStrProp(TObject* obj, const String& name, const String& value) { SetStr(obj, Named(obj, name), value); }

Extended GetFloatProp(const TObject* obj, PPropInfo prop) {
  TPropValue v(obj, prop);
  long double out = 0;
  if (!ReadFloat(v.Data(), v.Type(), out)) WrongType(v.Type());
  return out;
}
Extended GetFloatProp(const TObject* obj, const String& name) { return GetFloatProp(obj, Named(obj, name)); }
void SetFloatProp(TObject* obj, PPropInfo prop, Extended value) { SetFloat(obj, prop, value); }
void SetFloatProp(TObject* obj, const String& name, Extended value) { SetFloat(obj, Named(obj, name), value); }

Int64 GetInt64Prop(const TObject* obj, PPropInfo prop) {
  TPropValue v(obj, prop);
  if (v.Type()->Kind != tkInt64 && v.Type()->Kind != tkInteger) WrongType(v.Type());
  int64_t out = 0;
  ReadOrdinal(v.Data(), v.Type(), out);
  return out;
}
Int64 GetInt64Prop(const TObject* obj, const String& name) { return GetInt64Prop(obj, Named(obj, name)); }
void SetInt64Prop(TObject* obj, PPropInfo prop, Int64 value) { SetInt64(obj, prop, value); }
void SetInt64Prop(TObject* obj, const String& name, Int64 value) { SetInt64(obj, Named(obj, name), value); }

TObject* GetObjectProp(const TObject* obj, PPropInfo prop, TClass minClass) {
  TPropValue v(obj, prop);
  if (v.Type()->Kind != tkClass) WrongType(v.Type());
  TObject* out = *static_cast<TObject**>(v.Data());
  return out && minClass && !out->InheritsFrom(minClass) ? nullptr : out;
}
TObject* GetObjectProp(const TObject* obj, const String& name, TClass minClass) {
  return GetObjectProp(obj, Named(obj, name), minClass);
}
void SetObjectProp(TObject* obj, PPropInfo prop, TObject* value) { SetObject(obj, prop, value); }
void SetObjectProp(TObject* obj, const String& name, TObject* value) { SetObject(obj, Named(obj, name), value); }

TMethod GetMethodProp(const TObject* obj, PPropInfo prop) {
  TPropValue v(obj, prop);
  if (v.Type()->Kind != tkMethod) WrongType(v.Type());
  return qm_detail::ReadMethod(v.Data(), v.Type());
}
TMethod GetMethodProp(const TObject* obj, const String& name) { return GetMethodProp(obj, Named(obj, name)); }
void SetMethodProp(TObject* obj, PPropInfo prop, const TMethod& value) { SetMethod(obj, prop, value); }
void SetMethodProp(TObject* obj, const String& name, const TMethod& value) { SetMethod(obj, Named(obj, name), value); }

void SetMethodProp(TObject* obj, const String& name, TObject* target, const String& methodName) {
  PPropInfo prop = Named(obj, name);
  if (!target || methodName.empty()) return SetMethod(obj, prop, TMethod());
  const TMethodInfo* m = FindPublishedMethod(target->ClassType(), methodName);
  if (!m || !m->Bind) throw EPropertyError(Format(SUnknownMethod, {methodName}));
  const TProcTypeInfo* type = GetTypeData<TProcTypeInfo>(TypeOf(prop));
  if (!type || m->DelegateTypeFn() != type->DelegateType())
    throw EInvalidCast(Format(SMethodMismatch, {methodName, prop->Name}));
  SetMethod(obj, prop, m->Bind(target));
}

Variant GetVariantProp(const TObject* obj, PPropInfo prop) {
  TPropValue v(obj, prop);
  if (v.Type()->Kind != tkVariant) WrongType(v.Type());
  return *static_cast<const Variant*>(v.Data());
}
Variant GetVariantProp(const TObject* obj, const String& name) { return GetVariantProp(obj, Named(obj, name)); }
void SetVariantProp(TObject* obj, PPropInfo prop, const Variant& value) { SetVariant(obj, prop, value); }
void SetVariantProp(TObject* obj, const String& name, const Variant& value) {
  SetVariant(obj, Named(obj, name), value);
}

Variant GetPropValue(const TObject* obj, PPropInfo prop, bool preferStrings) {
  TPropValue v(obj, prop);
  PTypeInfo type = v.Type();
  if (type->Kind == tkEnumeration && type != TypeInfo<bool>()) {
    int64_t ord = 0;
    ReadOrdinal(v.Data(), type, ord);
    return preferStrings ? Variant(GetEnumName(type, static_cast<int>(ord))) : Variant(static_cast<int32_t>(ord));
  }
  if (type->Kind == tkSet) {
    if (preferStrings || type->Size > 4) return Variant(SetToString(type, v.Data()));
    int64_t bits = 0;
    ReadOrdinal(v.Data(), type, bits);
    return Variant(static_cast<uint32_t>(bits));
  }
  if (type->Kind == tkClass || type->Kind == tkMethod || type->Kind == tkRecord || type->Kind == tkArray ||
      type->Kind == tkDynArray || type->Kind == tkInterface || type->Kind == tkPointer)
    WrongType(type);
  return TValue::Make(v.Data(), type).AsVariant();
}
Variant GetPropValue(const TObject* obj, const String& name, bool preferStrings) {
  return GetPropValue(obj, Named(obj, name), preferStrings);
}
void SetPropValue(TObject* obj, PPropInfo prop, const Variant& value) { SetValue(obj, prop, value); }
void SetPropValue(TObject* obj, const String& name, const Variant& value) { SetValue(obj, Named(obj, name), value); }

// ---------------------------------------------------------------------------
// Published methods and fields, interface entries

const TMethodInfo* FindPublishedMethod(TClass cls, const String& name) {
  TRttiType* t = cls ? TRttiContext().GetType(cls) : nullptr;
  TRttiMethod* m = t ? t->GetMethod(name) : nullptr;
  return m && m->Visibility() == mvPublished ? m->MethodInfo() : nullptr;
}

TMethod TObject::MethodAddress(const String& name) const {
  const TMethodInfo* m = FindPublishedMethod(ClassType(), name);
  return m && m->Bind ? m->Bind(const_cast<TObject*>(this)) : TMethod();
}

String TObject::MethodName(const TMethod& method) const {
  if (method.IsNull()) return String();
  for (TRttiMethod* m : TRttiContext().GetType(ClassType())->GetMethods()) {
    const TMethodInfo* info = m->MethodInfo();
    if (info->Visibility != mvPublished || !info->Bind) continue;
    TMethod bound = info->Bind(const_cast<TObject*>(this));
    // The code decides, whichever object the method was bound to.
    if (bound.Thunk == method.Thunk && std::memcmp(bound.Code, method.Code, sizeof bound.Code) == 0) return m->Name();
  }
  return String();
}

const TFieldInfo* FindPublishedField(TClass cls, const String& name) {
  for (; cls; cls = cls->Parent) {
    const TClassTypeInfo* own = cls->TypeData ? cls->TypeData() : nullptr;
    if (!own) continue;
    for (const TFieldInfo& f : own->Fields)
      // A field of the name hides an ancestor's, published or not.
      if (SameText(f.Name, name)) return f.Visibility == mvPublished ? &f : nullptr;
  }
  return nullptr;
}

void* TObject::FieldAddress(const String& name) const {
  const TFieldInfo* f = FindPublishedField(ClassType(), name);
  if (!f) return nullptr;
  return const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(this)) + f->Offset;
}

const TInterfaceEntry* GetInterfaceEntry(TClass cls, const TGUID& iid) {
  for (; cls; cls = cls->Parent) {
    size_t n = 0;
    const TInterfaceEntry* entries = cls->Interfaces ? cls->Interfaces(n) : nullptr;
    for (size_t i = 0; i < n; ++i)
      if (*entries[i].IID == iid) return &entries[i];
  }
  return nullptr;
}

const TInterfaceEntry* TObject::GetInterfaceEntry(const TGUID& iid) const { return ::GetInterfaceEntry(ClassType(), iid); }
