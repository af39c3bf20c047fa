#pragma once
// The object model over the type information of TypeInfo.h: a context hands
// out one TRttiType per described type, and the types hand out their fields,
// published properties and methods as objects that read, write and call
// through a value of any type, TValue.
//
//   TRttiContext ctx;
//   TRttiType* t = ctx.GetType(TypeInfo<TPoint3>());
//   for (TRttiField* f : t->GetFields()) Print(f->Name(), f->GetValue(&point).ToString());
//
// The objects belong to the run-time library and live as long as the
// program, so a pointer to one may be kept; a context is only the door to
// them. They are made on first request and never change afterwards, and may
// be shared between threads.

#include <memory>
#include <vector>

#include "platform/rtl/TypeInfo.h"

class TRttiType;
class TRttiField;
class TValue;

// --------------------------------------------------------------------------
// TValue

// A value of any described type together with its type information: an
// empty TValue has none. Copies copy the value.
class TValue {
 public:
  TValue() = default;
  TValue(const TValue& other);
  TValue(TValue&& other) noexcept;
  TValue& operator=(const TValue& other);
  TValue& operator=(TValue&& other) noexcept;
  ~TValue();

  static TValue Empty() { return TValue(); }
  // A copy of the value of type `info` at `address` (nil address: the
  // type's empty value). A nil info gives the empty TValue.
  static TValue Make(const void* address, PTypeInfo info);
  static void Make(const void* address, PTypeInfo info, TValue& result) { result = Make(address, info); }
  // A value of T (or of an alias T, from its storage).
  template <class T>
  static TValue From(const TypeStorage<T>& value) {
    static_assert(HasTypeInfo<T>, "TValue::From needs a type with type information");
    return Make(&value, ::TypeInfo<T>());
  }
  static TValue From(TObject* obj) { return From<TObject*>(obj); }

  // The value as T. The same type, a type of the same family that holds it
  // (integers of any width, floats, strings, an object of a class that
  // inherits from T's), and Empty (T's empty value) convert; anything else
  // raises EInvalidCast "Invalid class typecast".
  template <class T>
  TypeStorage<T> AsType() const {
    TypeStorage<T> out{};
    if (!TryCastTo(::TypeInfo<T>(), &out)) RaiseInvalidCast();
    return out;
  }
  template <class T>
  bool TryAsType(TypeStorage<T>& out) const {
    TypeStorage<T> v{};
    if (!TryCastTo(::TypeInfo<T>(), &v)) return false;
    out = std::move(v);
    return true;
  }
  template <class T>
  bool IsType() const {
    TypeStorage<T> v{};
    return TryCastTo(::TypeInfo<T>(), &v);
  }
  // Writes the value, converted as AsType does, to the constructed value of
  // type `target` at `dest`; false (and dest unchanged) when it does not
  // convert.
  bool TryCastTo(PTypeInfo target, void* dest) const;

  // True for the empty value and for nil objects, pointers, interfaces,
  // class references and delegates.
  bool IsEmpty() const;
  TTypeKind Kind() const { return FInfo ? FInfo->Kind : tkUnknown; }
  PTypeInfo TypeInfo() const { return FInfo; }
  size_t DataSize() const { return FInfo ? FInfo->Size : 0; }
  // The value's bytes (nil when empty).
  const void* GetReferenceToRawData() const { return FData; }
  void* GetReferenceToRawData() { return FData; }
  void ExtractRawData(void* dest) const;

  bool IsObject() const { return Kind() == tkClass; }
  bool IsOrdinal() const;
  bool IsArray() const { return Kind() == tkArray || Kind() == tkDynArray; }
  TObject* AsObject() const;
  TClass AsClass() const;
  Integer AsInteger() const;
  Int64 AsInt64() const;
  UInt64 AsUInt64() const;
  Int64 AsOrdinal() const;
  Extended AsExtended() const;
  String AsString() const;
  bool AsBoolean() const;
  // Strings of any kind, numbers, Booleans and Variants; EInvalidCast for
  // others.
  Variant AsVariant() const;
  // The value as text: numbers, names of enumerations and sets, strings as
  // they are, "(empty)", objects as "(TFoo @ 0000...)".
  String ToString() const;

  // Static and dynamic arrays: the number of elements and one of them (a
  // static array of several dimensions counts its innermost elements).
  // An index outside raises EArgumentOutOfRangeException.
  size_t GetArrayLength() const;
  TValue GetArrayElement(size_t index) const;
  void SetArrayElement(size_t index, const TValue& value);

 private:
  [[noreturn]] static void RaiseInvalidCast();
  void Reset();
  PTypeInfo FInfo = nullptr;
  void* FData = nullptr;
};

// --------------------------------------------------------------------------
// The object model

class TRttiObject : public TObject {
  QM_CLASS(TRttiObject, TObject)
 public:
  TRttiObject(const TRttiObject&) = delete;
  TRttiObject& operator=(const TRttiObject&) = delete;
  // The attributes of the described thing, in the order its description
  // gives them.
  std::vector<const TCustomAttribute*> GetAttributes() const;
  template <class A>
  const A* GetAttribute() const {
    return FindAttribute<A>(*FAttributes);
  }
  template <class A>
  bool HasAttribute() const {
    return GetAttribute<A>() != nullptr;
  }

 protected:
  TRttiObject() = default;
  const TAttributeList* FAttributes = nullptr;
};

class TRttiNamedObject : public TRttiObject {
  QM_CLASS(TRttiNamedObject, TRttiObject)
 public:
  const String& Name() const { return FName; }

 protected:
  TRttiNamedObject() = default;
  String FName;
};

class TRttiInstanceType;
class TRttiRecordType;
class TRttiProperty;
class TRttiMethod;

class TRttiType : public TRttiNamedObject {
  QM_CLASS(TRttiType, TRttiNamedObject)
 public:
  PTypeInfo Handle() const { return FInfo; }
  String QualifiedName() const { return FInfo->QualifiedName(); }
  TTypeKind TypeKind() const { return FInfo->Kind; }
  Integer TypeSize() const { return static_cast<Integer>(FInfo->Size); }
  bool IsRecord() const { return FInfo->Kind == tkRecord || FInfo->Kind == tkMRecord; }
  bool IsInstance() const { return FInfo->Kind == tkClass; }
  bool IsOrdinal() const;
  bool IsSet() const { return FInfo->Kind == tkSet; }
  bool IsManaged() const { return ::IsManaged(FInfo); }
  // The parent class of a class, the parent interface of an interface, the
  // base of a derived record; nil for every other type.
  virtual TRttiType* BaseType() const { return nullptr; }

  // Fields of records and classes, inherited ones first; GetField answers
  // the most derived field of that name (any case) or nil.
  const std::vector<TRttiField*>& GetFields() const;
  TRttiField* GetField(const String& name) const;
  // Published properties of classes, inherited ones first; GetProperty
  // answers the most derived one of that name or nil.
  const std::vector<TRttiProperty*>& GetProperties() const;
  TRttiProperty* GetProperty(const String& name) const;
  // Methods of classes, the class's own first, then its parent's;
  // GetMethod answers the first of that name or nil.
  const std::vector<TRttiMethod*>& GetMethods() const;
  TRttiMethod* GetMethod(const String& name) const;

  // This type as a class type; EInvalidCast for other kinds.
  TRttiInstanceType* AsInstance();
  const TRttiInstanceType* AsInstance() const { return const_cast<TRttiType*>(this)->AsInstance(); }
  TRttiRecordType* AsRecord();
  const TRttiRecordType* AsRecord() const { return const_cast<TRttiType*>(this)->AsRecord(); }

 protected:
  friend class TRttiPool;
  TRttiType() = default;
  virtual void Resolve() {}
  PTypeInfo FInfo = nullptr;
  std::vector<TRttiField*> FFields;
  std::vector<TRttiProperty*> FProperties;
  std::vector<TRttiMethod*> FMethods;
  struct TIndex;
  std::shared_ptr<TIndex> FIndex;
};

class TRttiRecordType : public TRttiType {
  QM_CLASS(TRttiRecordType, TRttiType)
 public:
  // The record this one derives from, nil for none.
  TRttiType* BaseType() const override;

 protected:
  friend class TRttiPool;
  TRttiRecordType() = default;
};

class TRttiInstanceType : public TRttiType {
  QM_CLASS(TRttiInstanceType, TRttiType)
 public:
  TClass MetaclassType() const;
  const String& DeclaringUnitName() const { return FInfo->UnitName; }
  TRttiType* BaseType() const override;

 protected:
  friend class TRttiPool;
  TRttiInstanceType() = default;
};

class TRttiOrdinalType : public TRttiType {
  QM_CLASS(TRttiOrdinalType, TRttiType)
 public:
  TOrdType OrdType() const;
  int32_t MinValue() const;
  int32_t MaxValue() const;

 protected:
  friend class TRttiPool;
  TRttiOrdinalType() = default;
};

class TRttiEnumerationType : public TRttiOrdinalType {
  QM_CLASS(TRttiEnumerationType, TRttiOrdinalType)
 public:
  const std::vector<String>& GetNames() const;

 protected:
  friend class TRttiPool;
  TRttiEnumerationType() = default;
};

class TRttiInt64Type : public TRttiType {
  QM_CLASS(TRttiInt64Type, TRttiType)
 public:
  int64_t MinValue() const;
  int64_t MaxValue() const;

 protected:
  friend class TRttiPool;
  TRttiInt64Type() = default;
};

class TRttiFloatType : public TRttiType {
  QM_CLASS(TRttiFloatType, TRttiType)
 public:
  TFloatType FloatType() const;

 protected:
  friend class TRttiPool;
  TRttiFloatType() = default;
};

class TRttiStringType : public TRttiType {
  QM_CLASS(TRttiStringType, TRttiType)
 public:
  uint16_t CodePage() const;
  int MaxLength() const;

 protected:
  friend class TRttiPool;
  TRttiStringType() = default;
};

class TRttiSetType : public TRttiType {
  QM_CLASS(TRttiSetType, TRttiType)
 public:
  TRttiType* ElementType() const;

 protected:
  friend class TRttiPool;
  TRttiSetType() = default;
};

// A static array: the innermost element type, the number of those elements
// and the dimensions, outermost first.
class TRttiArrayType : public TRttiType {
  QM_CLASS(TRttiArrayType, TRttiType)
 public:
  TRttiType* ElementType() const;
  Integer TotalElementCount() const;
  Integer DimensionCount() const;
  const std::vector<TArrayDimension>& Dimensions() const;

 protected:
  friend class TRttiPool;
  TRttiArrayType() = default;
};

class TRttiDynamicArrayType : public TRttiType {
  QM_CLASS(TRttiDynamicArrayType, TRttiType)
 public:
  TRttiType* ElementType() const;
  Integer ElementSize() const;

 protected:
  friend class TRttiPool;
  TRttiDynamicArrayType() = default;
};

class TRttiPointerType : public TRttiType {
  QM_CLASS(TRttiPointerType, TRttiType)
 public:
  // Nil for an untyped pointer or one to a type without type information.
  TRttiType* ReferredType() const;

 protected:
  friend class TRttiPool;
  TRttiPointerType() = default;
};

class TRttiClassRefType : public TRttiType {
  QM_CLASS(TRttiClassRefType, TRttiType)
 public:
  TRttiInstanceType* InstanceType() const;
  TClass MetaclassType() const;

 protected:
  friend class TRttiPool;
  TRttiClassRefType() = default;
};

class TRttiInterfaceType : public TRttiType {
  QM_CLASS(TRttiInterfaceType, TRttiType)
 public:
  const TGUID& GUID() const;
  TRttiType* BaseType() const override;

 protected:
  friend class TRttiPool;
  TRttiInterfaceType() = default;
};

// Method (delegate) and procedure types: the parameters and the result.
class TRttiInvokableType : public TRttiType {
  QM_CLASS(TRttiInvokableType, TRttiType)
 public:
  std::vector<TRttiType*> GetParameterTypes() const;
  TRttiType* ReturnType() const;

 protected:
  friend class TRttiPool;
  TRttiInvokableType() = default;
};

class TRttiMember : public TRttiNamedObject {
  QM_CLASS(TRttiMember, TRttiNamedObject)
 public:
  // The record or class that declares the member.
  TRttiType* Parent() const { return FParent; }
  TMemberVisibility Visibility() const { return FVisibility; }

 protected:
  TRttiMember() = default;
  TRttiType* FParent = nullptr;
  TMemberVisibility FVisibility = mvPublic;
};

class TRttiField : public TRttiMember {
  QM_CLASS(TRttiField, TRttiMember)
 public:
  // Nil when the field's type has no type information.
  TRttiType* FieldType() const;
  Integer Offset() const { return static_cast<Integer>(FField->Offset); }

  // The field of the record or object at `instance`. An object must be of
  // the declaring class or a descendant (EInvalidCast otherwise); nil
  // raises EArgumentNilException; a field without type information
  // raises EInvalidOperation; SetValue converts as TValue::AsType does and
  // raises EInvalidCast when the value does not convert.
  TValue GetValue(const void* instance) const;
  TValue GetValue(const TObject* instance) const;
  void SetValue(void* instance, const TValue& value) const;
  void SetValue(TObject* instance, const TValue& value) const;

 protected:
  friend class TRttiPool;
  TRttiField() = default;
  const TFieldInfo* FField = nullptr;
};

// A published property of a class.
class TRttiProperty : public TRttiMember {
  QM_CLASS(TRttiProperty, TRttiMember)
 public:
  PPropInfo PropInfo() const { return FProp; }
  TRttiType* PropertyType() const;
  bool IsReadable() const { return static_cast<bool>(FProp->Getter); }
  bool IsWritable() const { return static_cast<bool>(FProp->Setter); }
  Integer Index() const { return FProp->Index; }
  Integer Default() const { return FProp->Default; }
  Integer NameIndex() const { return FProp->NameIndex; }
  bool IsStored(const TObject* instance) const;
  // The property of `instance`, which must be of the declaring class or a
  // descendant (EInvalidCast otherwise, EArgumentNilException for nil).
  // Reading a write-only or writing a read-only property raises
  // EPropertyError; SetValue converts as TValue::AsType does and raises
  // EInvalidCast when the value does not convert.
  TValue GetValue(const TObject* instance) const;
  void SetValue(TObject* instance, const TValue& value) const;

 protected:
  friend class TRttiPool;
  TRttiProperty() = default;
  PPropInfo FProp = nullptr;
};

class TRttiParameter : public TRttiNamedObject {
  QM_CLASS(TRttiParameter, TRttiNamedObject)
 public:
  // Nil when the parameter's type has no type information.
  TRttiType* ParamType() const;

 protected:
  friend class TRttiPool;
  TRttiParameter() = default;
  const TParamInfo* FParam = nullptr;
};

// A call that cannot be made: the wrong number of arguments, no instance.
QM_EXCEPTION(EInvocationError, Exception)

class TRttiMethod : public TRttiMember {
  QM_CLASS(TRttiMethod, TRttiMember)
 public:
  const TMethodInfo* MethodInfo() const { return FMethod; }
  bool IsConstructor() const { return FMethod->IsConstructor; }
  bool IsStatic() const { return FMethod->IsStatic; }
  bool IsClassMethod() const { return FMethod->IsStatic; }
  // Nil for a procedure.
  TRttiType* ReturnType() const;
  const std::vector<TRttiParameter*>& GetParameters() const { return FParameters; }

  // Calls the method with arguments converted to the parameters' types
  // (EInvalidCast when one does not convert, EInvocationError when their
  // number differs) and answers its result (empty for a procedure). A
  // method of an object needs an object of the declaring class or a
  // descendant; a constructor is invoked for a class (the declaring one or
  // a descendant, which is the class of the new object) and answers the
  // new object, made through that class's factory so that
  // AfterConstruction runs; a static method needs neither.
  TValue Invoke(TObject* instance, const std::vector<TValue>& args) const;
  TValue Invoke(TClass cls, const std::vector<TValue>& args) const;
  // The instance as a TValue holding an object or a class.
  TValue Invoke(const TValue& instance, const std::vector<TValue>& args) const;

 protected:
  friend class TRttiPool;
  TRttiMethod() = default;
  const TMethodInfo* FMethod = nullptr;
  std::vector<TRttiParameter*> FParameters;
};

// The door to the object model. Types are found by their type information,
// by class, or by qualified name ("Unit.TName") among the types the
// program has described and asked for so far and the registered classes.
class TRttiContext {
 public:
  static TRttiContext Create() { return TRttiContext(); }
  void Free() {}

  // Nil for a nil info or class.
  TRttiType* GetType(PTypeInfo info) const;
  TRttiType* GetType(TClass cls) const;
  TRttiType* FindType(const String& qualifiedName) const;
  std::vector<TRttiType*> GetTypes() const;
};
