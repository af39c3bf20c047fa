#pragma once
// Type objects: one object per type that knows the type's information, size,
// whether its values need releasing and its family, and (through TType<T>)
// compares, hashes, prints, converts and serializes values of the type.
//
// C++ cannot have a class and a template of one name, so the untyped base is
// the template's default: TType<> is the type object of no particular value
// type and IType<> its interface; TType<T> and IType<T> are the typed ones.
//
// A type argument names a type; its values are stored as TypeStorage<A>.
// Types that C++ merges with another (TDateTime is a double) are alias tags
// over the storage: TType<alias::TDateTime> keeps its own type information,
// caches and registration, and hands out type objects of double.
//
// Users ask TType<A>::Default() and Standard() for the shared type object of
// A: built once by the factory (CreateDefaultType), which picks the class by
// the type's kind and size, and kept for the life of the process. Default
// also honours a class registered for A (Register), Standard never does.

#include <atomic>
#include <functional>
#include <type_traits>

#include "platform/rtl/Collections.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/rtl/Variants.h"
#include "typesupport/Base.h"
#include "typesupport/Exceptions.h"
#include "typesupport/Forward.h"
#include "typesupport/Serialization.h"

namespace typesupport {

enum TTypeManagement : uint8_t {
  tmNone,      // values hold nothing that needs releasing
  tmManual,    // values are released through the type object's Cleanup
  tmCompiler,  // values hold strings, interfaces, Variants or dynamic arrays
};

enum TTypeFamily : uint8_t {
  tfUnknown,
  tfUnsignedInteger,
  tfSignedInteger,
  tfPointer,
  tfBoolean,
  tfMethod,
  tfReal,
  tfCharacter,
  tfString,
  tfDate,
  tfInterface,
  tfClass,
  tfClassReference,
  tfVariant,
  tfArray,
  tfRecord,
};

}  // namespace typesupport

template <>
struct TSetTraits<typesupport::TTypeFamily> {
  static constexpr int Count = typesupport::tfRecord + 1;
};

namespace typesupport {

using TTypeFamilySet = TSet<TTypeFamily>;

template <class T = void>
class TType;
template <class T = void>
struct IType;

// A class reference of a TType<> descendant: made through its factory, the
// parameterless constructor.
using TTypeClass = TClass;
// A class reference of a TTypeExtension descendant.
using TTypeExtensionClass = TClass;

template <>
struct IType<void> : virtual IInterface {
  virtual String Name() const = 0;
  virtual NativeUInt Size() const = 0;
  virtual PTypeInfo TypeInfo() const = 0;
  virtual TTypeManagement Management() const = 0;
  virtual TTypeFamily Family() const = 0;
  // Raises ETypeException when Family is not in the set.
  virtual void RestrictTo(const TTypeFamilySet& AllowedFamilies) const = 0;
  // A new extension for this type object (the caller owns it), or nil.
  virtual TTypeExtension* GetExtension(TTypeExtender* AExtender) const = 0;
};

template <>
class TType<void> : public TRefCountedObject, public virtual IType<> {
  QM_CLASS(TType, TRefCountedObject)
 public:
  // What the field walker needs to process one type.
  struct TSerializationGuts {
    const TRttiType* FType = nullptr;
    Ref<ISerializationContext> FInContext;
    Ref<IDeserializationContext> FOutContext;
    static TSerializationGuts Create(const TRttiType* AType, ISerializationContext* AInContext,
                                     IDeserializationContext* AOutContext) {
      return TSerializationGuts{AType, AInContext, AOutContext};
    }
  };

  // The value at an address: the entry for values found only by address.
  virtual void SerializeUntyped(const TValueInfo& AInfo, const void* AValue, ISerializationContext* AContext) const = 0;
  virtual void DeserializeUntyped(const TValueInfo& AInfo, void* AValue, IDeserializationContext* AContext) const = 0;

  String Name() const override;
  NativeUInt Size() const override { return FTypeSize; }
  PTypeInfo TypeInfo() const override { return FTypeInfo; }
  TTypeManagement Management() const override { return FManagement; }
  TTypeFamily Family() const override { return FTypeFamily; }
  void RestrictTo(const TTypeFamilySet& AllowedFamilies) const override;
  TTypeExtension* GetExtension(TTypeExtender* AExtender) const override;

  // Sets the type information, the size and, from them, the management.
  void AssignTypeInfo(PTypeInfo ATypeInfo, NativeUInt ASize);

  // The walk over the reflection model for values without serialization of
  // their own, in one direction (ASerialize: writing into AGuts' writing
  // context, else reading from its reading context).
  // ACount values of AGuts' type lying one after the other, each under AInfo.
  static void SerProcessFields(const TSerializationGuts& AGuts, const TValueInfo& AInfo, NativeUInt ACount,
                               void* AValue, bool ASerialize);
  // One static array as a list of its elements; a stored count other than
  // the array's raises before any element is read.
  static void SerProcessStaticArray(const TSerializationGuts& AGuts, const TValueInfo& AInfo, void* AValue,
                                    bool ASerialize);
  // Every field of the record or object at AValue (nil does nothing),
  // except those marked non-serialized.
  static void SerProcessMembers(const TSerializationGuts& AGuts, void* AValue, bool ASerialize);

 protected:
  TType() = default;

  NativeUInt FTypeSize = 0;
  PTypeInfo FTypeInfo = nullptr;
  TTypeFamily FTypeFamily = tfUnknown;
  TTypeManagement FManagement = tmNone;

  friend TType<>* CreateDefaultType(PTypeInfo, NativeUInt, bool, TTypeClass, TTypeClass);
};

// ---------------------------------------------------------------------------
// Registry and factory

// Type information to the class registered for it. Exists from the types
// unit's start to its finish; every access holds its monitor.
extern TCorePointerDictionary* CustomTypes;

// A new instance of the class registered for the type (for a class type, or
// the nearest registered ancestor), or nil. Raises for nil information.
TType<>* CreateCustomType(PTypeInfo ATypeInfo);

// A new type object for the type, which the caller owns: a registered class
// when AAllowCustom, otherwise the class the tables below give for its kind
// (or its size, without type information). Static arrays and records are
// made by the classes passed.
TType<>* CreateDefaultType(PTypeInfo ATypeInfo, NativeUInt ASize, bool AAllowCustom, TTypeClass AArrayClass,
                           TTypeClass ARecordClass);

// Whether values of the type may be serialized: nil, or no attribute of
// the non-serialization class (or a subclass) on the type itself.
bool TypeIsSerializable(const TRttiType* AType);

// The factory's tables: the class the factory builds for each entry. The
// basic type classes fill them in at start-up; an empty entry makes the
// factory raise ETypeException for that type.
enum class TDefaultTypeSlot : uint8_t {
  Byte,
  ShortInt,
  Word,
  SmallInt,
  Cardinal,
  Integer,
  ThreeBytes,
  AnsiChar,
  WideChar,
  Single,
  Double,
  Extended,
  Comp,
  Currency,
  ShortString,
  AnsiString,
  WideString,
  UnicodeString,
  Class,
  Method,
  Variant,
  Interface,
  Int64,
  UInt64,
  Metaclass,
  Pointer,
  Procedure,
  Count
};
void SetDefaultTypeClass(TDefaultTypeSlot ASlot, TTypeClass AClass);
TTypeClass DefaultTypeClass(TDefaultTypeSlot ASlot);
// The two classes that need constructor arguments are made by functions.
using TBinaryTypeMaker = TType<>* (*)(NativeUInt ASize);
using TDynArrayTypeMaker = TType<>* (*)(NativeUInt AElementSize, PTypeInfo ATypeInfo);
void SetBinaryTypeMaker(TBinaryTypeMaker AMaker);
void SetDynArrayTypeMaker(TDynArrayTypeMaker AMaker);
TBinaryTypeMaker BinaryTypeMaker();
TDynArrayTypeMaker DynArrayTypeMaker();

// The types unit's start-up: the registry is made, and at finish freed,
// before every filled Default and Standard cache is released.
void InitializeTypesUnit();
void FinalizeTypesUnit();

// ---------------------------------------------------------------------------
// Extensions

// The base of the operations a program attaches to type objects by their
// class (the maths on numbers, for one).
class TTypeExtension : public TRefCountedObject {
  QM_CLASS(TTypeExtension, TRefCountedObject)
};

// Type-object classes to extension classes.
class TTypeExtender : public TRefCountedObject {
  QM_CLASS(TTypeExtender, TRefCountedObject)
 public:
  TTypeExtender();
  ~TTypeExtender() override;

  // A new instance of the extension registered for AType's class (the
  // caller owns it), or nil.
  TTypeExtension* CreateExtension(const TType<>* AType) const;

  // Keyed by the class of A's Default type object.
  template <class A>
  void Register(TTypeExtensionClass AExtension);
  template <class A>
  void Unregister();

 private:
  void AddExtension(const TType<>* AType, TTypeExtensionClass AExtension);
  void RemoveExtension(const TType<>* AType);
  TCorePointerDictionary* FExtensions;
};

// ---------------------------------------------------------------------------
// Byte blocks

// The hash of a block of bytes (0 for none), and its order against another
// block of the same length: leading 4-byte words as signed numbers, the last
// 1 to 4 bytes one by one (their difference).
Integer BinaryHash(const void* AData, NativeUInt ALength);
NativeInt BinaryCompare(const void* A, const void* B, NativeUInt ALength);

// ---------------------------------------------------------------------------
// The typed layer

template <class T>
using TCompareOverride = std::function<NativeInt(const T& AValue1, const T& AValue2)>;
template <class T>
using THashOverride = std::function<NativeInt(const T& AValue)>;

template <class T>
struct IConvertibleType : virtual IType<> {
  virtual bool TryConvertToVariant(const T& AValue, Variant& ORes) const = 0;
  virtual Variant ConvertToVariant(const T& AValue) const = 0;
  virtual bool TryConvertFromVariant(const Variant& AValue, T& ORes) const = 0;
  virtual T ConvertFromVariant(const Variant& AValue) const = 0;
};

template <class T>
struct IType : virtual IConvertibleType<T> {
  virtual NativeInt Compare(const T& AValue1, const T& AValue2) const = 0;
  virtual bool AreEqual(const T& AValue1, const T& AValue2) const = 0;
  virtual NativeInt GenerateHashCode(const T& AValue) const = 0;
  virtual String GetString(const T& AValue) const = 0;
  virtual void Cleanup(T& AValue) const = 0;
  virtual void Serialize(const TValueInfo& AInfo, const T& AValue, ISerializationContext* AContext) const = 0;
  virtual void Serialize(const String& ALabel, const T& AValue, TSerializationData& AData) const = 0;
  virtual void Serialize(const T& AValue, TSerializationData& AData) const = 0;
  virtual void Deserialize(const TValueInfo& AInfo, T& AValue, IDeserializationContext* AContext) const = 0;
  virtual void Deserialize(const String& ALabel, T& AValue, TDeserializationData& AData) const = 0;
  virtual void Deserialize(T& AValue, TDeserializationData& AData) const = 0;
  virtual Ref<IComparer<T>> AsComparer() const = 0;
  virtual Ref<IEqualityComparer<T>> AsEqualityComparer() const = 0;
};

namespace qm_detail {

// The type of the values of a type argument: the run-time library's storage
// of an alias, the type itself otherwise.
template <class A>
struct TArgument {
  using Storage = TypeStorage<A>;
};
// Pascal keeps a Boolean and a code point as the ordinals they are, and the
// type objects of both kinds work on those: the factory answers a Boolean
// with the Byte class and a code point with the Cardinal class.
template <>
struct TArgument<bool> {
  using Storage = Byte;
};
template <>
struct TArgument<alias::UCS4Char> {
  using Storage = Cardinal;
};
// A typed pointer is handled as the address it is.
template <class P>
  requires(!std::is_void_v<P> && !std::is_function_v<P> && !std::is_base_of_v<TObject, std::remove_cv_t<P>> &&
           !std::is_same_v<std::remove_cv_t<P>, TClassInfo>)
struct TArgument<P*> {
  using Storage = Pointer;
};
// Code-point text is handled by the dynamic-array type objects.
template <>
struct TArgument<alias::UCS4String> {
  using Storage = std::vector<Integer>;
};
// An object is held by reference.
template <class C>
  requires std::is_base_of_v<TObject, C>
struct TArgument<C> {
  using Storage = C*;
};
// An interface is held by a counted reference.
template <class I>
  requires(HasIID<I> && !std::is_base_of_v<TObject, I>)
struct TArgument<I> {
  using Storage = Ref<I>;
};
template <class A>
using StorageOf = typename TArgument<A>::Storage;
template <class A>
inline constexpr bool IsAliasArgument = !std::is_same_v<StorageOf<A>, A>;

// A Default or Standard cache: the slot holds one counted reference to the
// object it points to, taken before the object became visible.
using TCacheSlot = std::atomic<TType<>*>;

// Publishes `made` (which nothing else has seen) unless the slot was filled
// meanwhile; answers the slot's object either way. The loser is freed.
TType<>* PublishInstance(TCacheSlot& slot, TType<>* made);
// Empties the slot. Its object may still be in a reader's hands, so it is
// kept alive until the types unit finishes.
void RetireInstance(TCacheSlot& slot);
// Makes a type argument's own type object in place of AMade, the factory's,
// where that works on another value type; nil otherwise.
using TOwnTypeMaker = TType<>* (*)(const TType<>& AMade);
// Builds the object of a first use: raises when the factory's object is no
// type object of `valueClass` (a class of another value type). The factory
// describes every class by TObject's class type object and every dynamic
// array by TBoundArray's; `own` builds the argument's own in its place.
TType<>* BuildInstance(PTypeInfo info, NativeUInt size, bool allowCustom, TClass valueClass, TTypeClass arrayClass,
                       TTypeClass recordClass, TOwnTypeMaker own);
// The own type object of A, for BuildInstance (defined below the classes it
// makes).
template <class A>
TType<>* OwnTypeObject(const TType<>& AMade);
// The registry operations of TType<A>, under the registry's monitor.
void RegisterCustomType(PTypeInfo info, TTypeClass AType, TClass valueClass, TCacheSlot& defaultSlot);
void UnregisterCustomType(PTypeInfo info, TCacheSlot& defaultSlot);
bool IsCustomTypeRegistered(PTypeInfo info);

// Compare's answer as the comparer interfaces' Integer, sign kept.
inline Integer CompareResult(NativeInt r) { return r < INT32_MIN ? INT32_MIN : r > INT32_MAX ? INT32_MAX : Integer(r); }

// The class-level state of one type argument and what works on it.
template <class A>
struct TTypeCaches {
  using S = StorageOf<A>;
  static inline TCacheSlot FDefaultInstance{nullptr};
  static inline TCacheSlot FStandardInstance{nullptr};

  static TType<S>* GetCachedInstance(bool AllowCustom);
};

}  // namespace qm_detail

template <class T>
class TComparerWrapperType;
template <class T>
class TClassType;

// Class-level entry points shared by TType<T> and the alias forms.
template <class A>
class TTypeEntry {
 public:
  using S = qm_detail::StorageOf<A>;

  static Ref<IType<S>> Default() { return Ref<IType<S>>(Caches::GetCachedInstance(true)); }
  static Ref<IType<S>> Default(TCompareOverride<S> AComparer, THashOverride<S> AHasher) {
    return Wrap(Default(), std::move(AComparer), std::move(AHasher));
  }
  static Ref<IType<S>> Default(const TTypeFamilySet& AllowedFamilies) { return Restricted(Default(), AllowedFamilies); }
  static Ref<IType<S>> Default(const TTypeFamilySet& AllowedFamilies, TCompareOverride<S> AComparer,
                               THashOverride<S> AHasher) {
    return Wrap(Default(AllowedFamilies), std::move(AComparer), std::move(AHasher));
  }
  static Ref<IType<S>> Standard() { return Ref<IType<S>>(Caches::GetCachedInstance(false)); }
  static Ref<IType<S>> Standard(TCompareOverride<S> AComparer, THashOverride<S> AHasher) {
    return Wrap(Standard(), std::move(AComparer), std::move(AHasher));
  }
  static Ref<IType<S>> Standard(const TTypeFamilySet& AllowedFamilies) {
    return Restricted(Standard(), AllowedFamilies);
  }
  static Ref<IType<S>> Standard(const TTypeFamilySet& AllowedFamilies, TCompareOverride<S> AComparer,
                                THashOverride<S> AHasher) {
    return Wrap(Standard(AllowedFamilies), std::move(AComparer), std::move(AHasher));
  }

  // AType must make type objects of S: a class of another value type is
  // refused ("AType"), as handing its objects out as IType<S> would be.
  static void Register(TTypeClass AType) {
    qm_detail::RegisterCustomType(::TypeInfo<A>(), AType, TType<S>::StaticClass(), Caches::FDefaultInstance);
  }
  static void Unregister() { qm_detail::UnregisterCustomType(::TypeInfo<A>(), Caches::FDefaultInstance); }
  static bool IsRegistered() { return qm_detail::IsCustomTypeRegistered(::TypeInfo<A>()); }

 private:
  using Caches = qm_detail::TTypeCaches<A>;
  static Ref<IType<S>> Restricted(Ref<IType<S>> type, const TTypeFamilySet& AllowedFamilies) {
    type->RestrictTo(AllowedFamilies);
    return type;
  }
  static Ref<IType<S>> Wrap(const Ref<IType<S>>& type, TCompareOverride<S> AComparer, THashOverride<S> AHasher) {
    return Ref<IType<S>>(NewObject<TComparerWrapperType<S>>(type, std::move(AComparer), std::move(AHasher)));
  }
};

// The typed type object: every concrete type class derives from one
// instantiation and fills in the abstract operations.
template <class T>
class TType : public TType<>, public virtual IType<T>, public TTypeEntry<T> {
  QM_CLASS_INLINE(TType, TType<>)
 public:
  using ValueType = T;

  void SerializeUntyped(const TValueInfo& AInfo, const void* AValue, ISerializationContext* AContext) const override {
    DoSerialize(AInfo, *static_cast<const T*>(AValue), AContext);
  }
  void DeserializeUntyped(const TValueInfo& AInfo, void* AValue, IDeserializationContext* AContext) const override {
    DoDeserialize(AInfo, *static_cast<T*>(AValue), AContext);
  }

  void Cleanup(T&) const override {}
  bool TryConvertToVariant(const T&, Variant&) const override { return false; }
  bool TryConvertFromVariant(const Variant&, T&) const override { return false; }

  bool AreEqual(const T& AValue1, const T& AValue2) const override { return this->Compare(AValue1, AValue2) == 0; }

  void Serialize(const TValueInfo& AInfo, const T& AValue, ISerializationContext* AContext) const override {
    if (!AContext) ExceptionHelper::Throw_ArgumentNilError(u"AContext");
    DoSerialize(AInfo, AValue, AContext);
  }
  void Serialize(const String& ALabel, const T& AValue, TSerializationData& AData) const override {
    Serialize(TValueInfo::Create(ALabel), AValue, AData.Context());
  }
  void Serialize(const T& AValue, TSerializationData& AData) const override {
    Serialize(AData.ElementInfo(), AValue, AData.Context());
  }
  void Deserialize(const TValueInfo& AInfo, T& AValue, IDeserializationContext* AContext) const override {
    if (!AContext) ExceptionHelper::Throw_ArgumentNilError(u"AContext");
    Empty(AValue);
    DoDeserialize(AInfo, AValue, AContext);
  }
  void Deserialize(const String& ALabel, T& AValue, TDeserializationData& AData) const override {
    Deserialize(TValueInfo::Create(ALabel), AValue, AData.Context());
  }
  void Deserialize(T& AValue, TDeserializationData& AData) const override {
    Deserialize(AData.ElementInfo(), AValue, AData.Context());
  }

  Variant ConvertToVariant(const T& AValue) const override {
    Variant result;
    if (!this->TryConvertToVariant(AValue, result)) ExceptionHelper::Throw_ConversionNotSupported(u"Variant");
    return result;
  }
  T ConvertFromVariant(const Variant& AValue) const override {
    T result{};
    if (!this->TryConvertFromVariant(AValue, result)) ExceptionHelper::Throw_ConversionNotSupported(this->Name());
    return result;
  }

  Ref<IComparer<T>> AsComparer() const override { return Ref<IComparer<T>>(&FComparers); }
  Ref<IEqualityComparer<T>> AsEqualityComparer() const override { return Ref<IEqualityComparer<T>>(&FComparers); }

 protected:
  // Records T's type information and size; the concrete class sets its
  // family.
  TType() { AssignTypeInfo(::TypeInfo<T>(), sizeof(T)); }

  // A type object that can be serialized overrides both.
  virtual void DoSerialize(const TValueInfo& AInfo, const T&, ISerializationContext*) const {
    ExceptionHelper::Throw_Unserializable(AInfo.Label(), this->Name());
  }
  virtual void DoDeserialize(const TValueInfo& AInfo, T&, IDeserializationContext*) const {
    ExceptionHelper::Throw_Unserializable(AInfo.Label(), this->Name());
  }

 private:
  // A managed value is emptied before it is read.
  static void Empty(T& AValue) {
    if constexpr (!std::is_trivially_destructible_v<T> && std::is_default_constructible_v<T> &&
                  std::is_copy_assignable_v<T>)
      AValue = T();
    else
      (void)AValue;
  }

  // The object's own comparer views, sharing its reference count.
  class TComparers final : public IComparer<T>, public IEqualityComparer<T> {
   public:
    explicit TComparers(TType* owner) : FOwner(owner) {}
    HRESULT QueryInterface(const TGUID& iid, void** obj) override { return FOwner->QueryInterface(iid, obj); }
    int32_t _AddRef() override { return FOwner->_AddRef(); }
    int32_t _Release() override { return FOwner->_Release(); }
    Integer Compare(const T& Left, const T& Right) override {
      return qm_detail::CompareResult(FOwner->Compare(Left, Right));
    }
    bool Equals(const T& Left, const T& Right) override { return FOwner->AreEqual(Left, Right); }
    Integer GetHashCode(const T& Value) override { return static_cast<Integer>(FOwner->GenerateHashCode(Value)); }

   private:
    TType* FOwner;
  };
  mutable TComparers FComparers{this};

  template <class W>
  friend class TWrapperType;
};

// The entry points of a type argument that C++ merges with its storage:
// objects of the storage's type classes, with the alias's own information,
// caches and registration.
template <class A>
  requires qm_detail::IsAliasArgument<A>
class TType<A> : public TTypeEntry<A> {
 public:
  TType() = delete;
};

// A type object whose values always need the run time's releasing.
template <class T>
class TMagicType : public TType<T> {
  QM_CLASS_INLINE(TMagicType, TType<T>)
 public:
  TTypeManagement Management() const override { return tmCompiler; }
};

// Stands in front of another type object of T and forwards every operation
// to it.
template <class T>
class TWrapperType : public TType<T> {
  QM_CLASS_INLINE(TWrapperType, TType<T>)
 public:
  // Barred: a wrapper needs the object it wraps.
  TWrapperType() { ExceptionHelper::Throw_DefaultConstructorNotAllowedError(); }
  explicit TWrapperType(const Ref<IType<T>>& AType) : FType(AType) {
    if (!AType) ExceptionHelper::Throw_ArgumentNilError(u"AType");
  }

  String Name() const override { return FType->Name(); }
  NativeUInt Size() const override { return FType->Size(); }
  PTypeInfo TypeInfo() const override { return FType->TypeInfo(); }
  TTypeManagement Management() const override { return FType->Management(); }
  TTypeFamily Family() const override { return FType->Family(); }
  NativeInt Compare(const T& AValue1, const T& AValue2) const override { return FType->Compare(AValue1, AValue2); }
  NativeInt GenerateHashCode(const T& AValue) const override { return FType->GenerateHashCode(AValue); }
  String GetString(const T& AValue) const override { return FType->GetString(AValue); }
  void Cleanup(T& AValue) const override { FType->Cleanup(AValue); }
  bool TryConvertToVariant(const T& AValue, Variant& ORes) const override {
    ORes = Variant();
    return FType->TryConvertToVariant(AValue, ORes);
  }
  bool TryConvertFromVariant(const Variant& AValue, T& ORes) const override {
    return FType->TryConvertFromVariant(AValue, ORes);
  }

 protected:
  // Through the wrapped object's own checks: the stored form is the same
  // with and without the wrapper.
  void DoSerialize(const TValueInfo& AInfo, const T& AValue, ISerializationContext* AContext) const override {
    FType->Serialize(AInfo, AValue, AContext);
  }
  void DoDeserialize(const TValueInfo& AInfo, T& AValue, IDeserializationContext* AContext) const override {
    FType->Deserialize(AInfo, AValue, AContext);
  }

  Ref<IType<T>> FType;
};

// A wrapper whose order and hash are the caller's functions.
template <class T>
class TComparerWrapperType : public TWrapperType<T> {
  QM_CLASS_INLINE(TComparerWrapperType, TWrapperType<T>)
 public:
  TComparerWrapperType() = default;  // raises, as the wrapper's
  explicit TComparerWrapperType(const Ref<IType<T>>&) : TWrapperType<T>() {}  // raises as well
  TComparerWrapperType(const Ref<IType<T>>& AType, TCompareOverride<T> AComparer, THashOverride<T> AHasher)
      : TWrapperType<T>(AType), FComparer(std::move(AComparer)), FHasher(std::move(AHasher)) {
    if (!FComparer) ExceptionHelper::Throw_ArgumentNilError(u"AComparer");
    if (!FHasher) ExceptionHelper::Throw_ArgumentNilError(u"AHasher");
  }

  NativeInt Compare(const T& AValue1, const T& AValue2) const override { return FComparer(AValue1, AValue2); }
  NativeInt GenerateHashCode(const T& AValue) const override { return FHasher(AValue); }

 private:
  TCompareOverride<T> FComparer;
  THashOverride<T> FHasher;
};

// A field marked non-serialized is neither written nor read.
bool FieldIsNonSerialized(const TRttiField* AField);

namespace qm_detail {
inline constexpr const char16_t* SByteCount = u"(%d Bytes)";
String ByteCountText(NativeUInt count);
// The reflection model's type of a type object's own information, for the
// walk; raises when the context has none.
const TRttiType* WalkedType(IContext* AContext, const TType<>& AType, const TValueInfo& AInfo);
// A verdict taken once and kept: published after its value, and left
// unknown when taking it fails.
class TCachedVerdict {
 public:
  template <class F>
  bool Get(F&& take) const {
    if (FKnown.load(std::memory_order_acquire)) return FValue.load(std::memory_order_relaxed);
    bool value = take();
    FValue.store(value, std::memory_order_relaxed);
    FKnown.store(true, std::memory_order_release);
    return value;
  }

 private:
  mutable std::atomic<bool> FValue{false};
  mutable std::atomic<bool> FKnown{false};
};
}  // namespace qm_detail

// What static arrays and records share: compared, hashed and shown as their
// bytes, and managed when their type information says so.
template <class T>
class TBlockType : public TType<T> {
  QM_CLASS_INLINE(TBlockType, TType<T>)
 public:
  TTypeManagement Management() const override { return FIsMagic ? tmCompiler : tmNone; }
  NativeInt Compare(const T& AValue1, const T& AValue2) const override {
    return BinaryCompare(&AValue1, &AValue2, sizeof(T));
  }
  NativeInt GenerateHashCode(const T& AValue) const override { return BinaryHash(&AValue, sizeof(T)); }
  String GetString(const T&) const override { return qm_detail::ByteCountText(sizeof(T)); }

 protected:
  explicit TBlockType(TTypeFamily AFamily) : FIsMagic(::IsManaged(this->FTypeInfo)) { this->FTypeFamily = AFamily; }

 private:
  bool FIsMagic;
};

// A static array, serialized element by element.
template <class T>
class TArrayType : public TBlockType<T> {
  QM_CLASS_INLINE(TArrayType, TBlockType<T>)
 public:
  TArrayType() : TBlockType<T>(tfArray) {}

 protected:
  void DoSerialize(const TValueInfo& AInfo, const T& AValue, ISerializationContext* AContext) const override {
    const TRttiType* type = qm_detail::WalkedType(AContext, *this, AInfo);
    TType<>::SerProcessStaticArray(TType<>::TSerializationGuts::Create(type, AContext, nullptr), AInfo,
                                   const_cast<T*>(&AValue), true);
  }
  void DoDeserialize(const TValueInfo& AInfo, T& AValue, IDeserializationContext* AContext) const override {
    const TRttiType* type = qm_detail::WalkedType(AContext, *this, AInfo);
    TType<>::SerProcessStaticArray(TType<>::TSerializationGuts::Create(type, nullptr, AContext), AInfo, &AValue,
                                   false);
  }
};

// A record, serialized field by field unless its type is marked
// non-serialized. Also the base of type
// classes written for one record type.
template <class T>
class TRecordType : public TBlockType<T> {
  QM_CLASS_INLINE(TRecordType, TBlockType<T>)
 public:
  TRecordType() : TBlockType<T>(tfRecord) {}

 protected:
  void DoSerialize(const TValueInfo& AInfo, const T& AValue, ISerializationContext* AContext) const override {
    CheckSerializable(AContext, AInfo);
    AContext->StartRecordType(AInfo);
    const TRttiType* type = qm_detail::WalkedType(AContext, *this, AInfo);
    TType<>::SerProcessMembers(TType<>::TSerializationGuts::Create(type, AContext, nullptr), const_cast<T*>(&AValue),
                               true);
    AContext->EndComplexType();
  }
  void DoDeserialize(const TValueInfo& AInfo, T& AValue, IDeserializationContext* AContext) const override {
    CheckSerializable(AContext, AInfo);
    AContext->ExpectRecordType(AInfo);
    const TRttiType* type = qm_detail::WalkedType(AContext, *this, AInfo);
    TType<>::SerProcessMembers(TType<>::TSerializationGuts::Create(type, nullptr, AContext), &AValue, false);
    AContext->EndComplexType();
  }

 private:
  void CheckSerializable(IContext* AContext, const TValueInfo& AInfo) const {
    bool ok = FCanBeSerialized.Get([&] { return TypeIsSerializable(AContext->GetTypeInformation(this->FTypeInfo)); });
    if (!ok) ExceptionHelper::Throw_MarkedUnserializable(AInfo.Label(), this->Name());
  }
  qm_detail::TCachedVerdict FCanBeSerialized;
};

// ---------------------------------------------------------------------------

namespace qm_detail {
template <class A>
TType<StorageOf<A>>* TTypeCaches<A>::GetCachedInstance(bool AllowCustom) {
  TCacheSlot& slot = AllowCustom ? FDefaultInstance : FStandardInstance;
  TType<>* found = slot.load(std::memory_order_acquire);
  if (!found)
    found = PublishInstance(slot, BuildInstance(::TypeInfo<A>(), sizeof(S), AllowCustom, TType<S>::StaticClass(),
                                                TArrayType<S>::StaticClass(), TRecordType<S>::StaticClass(),
                                                &OwnTypeObject<A>));
  return static_cast<TType<S>*>(found);
}
}  // namespace qm_detail

template <class A>
void TTypeExtender::Register(TTypeExtensionClass AExtension) {
  Ref<IType<qm_detail::StorageOf<A>>> type = TType<A>::Default();
  AddExtension(dynamic_cast<const TType<>*>(type.Get()), AExtension);
}

template <class A>
void TTypeExtender::Unregister() {
  Ref<IType<qm_detail::StorageOf<A>>> type = TType<A>::Default();
  RemoveExtension(dynamic_cast<const TType<>*>(type.Get()));
}

// ---------------------------------------------------------------------------
// Basic type classes

namespace qm_detail {
// The resource strings of the basic classes' texts.
inline constexpr const char16_t* SElementCount = u"(%d Elements)";
}  // namespace qm_detail

// The operations every basic class fills in, for value type T.
#define QM_TYPESUPPORT_BASIC_TYPE(C, T)                                                                       \
  class C : public TType<T> {                                                                                 \
    QM_CLASS(C, TType<T>)                                                                                     \
   public:                                                                                                    \
    C();                                                                                                      \
    NativeInt Compare(const T& AValue1, const T& AValue2) const override;                                     \
    NativeInt GenerateHashCode(const T& AValue) const override;                                               \
    String GetString(const T& AValue) const override;                                                         \
    bool TryConvertToVariant(const T& AValue, Variant& ORes) const override;                                  \
    bool TryConvertFromVariant(const Variant& AValue, T& ORes) const override;                                \
                                                                                                              \
   protected:                                                                                                 \
    void DoSerialize(const TValueInfo& AInfo, const T& AValue, ISerializationContext* AContext) const override; \
    void DoDeserialize(const TValueInfo& AInfo, T& AValue, IDeserializationContext* AContext) const override;   \
  };

QM_TYPESUPPORT_BASIC_TYPE(TByteType, Byte)
QM_TYPESUPPORT_BASIC_TYPE(TShortIntType, ShortInt)
QM_TYPESUPPORT_BASIC_TYPE(TWordType, Word)
QM_TYPESUPPORT_BASIC_TYPE(TSmallIntType, SmallInt)
QM_TYPESUPPORT_BASIC_TYPE(TCardinalType, Cardinal)
QM_TYPESUPPORT_BASIC_TYPE(TIntegerType, Integer)
QM_TYPESUPPORT_BASIC_TYPE(TInt64Type, Int64)
QM_TYPESUPPORT_BASIC_TYPE(TUInt64Type, UInt64)
QM_TYPESUPPORT_BASIC_TYPE(TSingleType, Single)
QM_TYPESUPPORT_BASIC_TYPE(TDoubleType, Double)
QM_TYPESUPPORT_BASIC_TYPE(TExtendedType, Extended)
QM_TYPESUPPORT_BASIC_TYPE(TCompType, Comp)
QM_TYPESUPPORT_BASIC_TYPE(TCurrencyType, Currency)
QM_TYPESUPPORT_BASIC_TYPE(TAnsiCharType, AnsiChar)
QM_TYPESUPPORT_BASIC_TYPE(TWideCharType, Char)
// A code point, stored as the Cardinal it is in Pascal.
QM_TYPESUPPORT_BASIC_TYPE(TUCS4CharType, Cardinal)
// The Boolean kinds, stored as the ordinals of their width: any non-zero
// value is true, and they compare and hash their raw values.
QM_TYPESUPPORT_BASIC_TYPE(TBooleanType, Byte)
QM_TYPESUPPORT_BASIC_TYPE(TByteBoolType, ShortInt)
QM_TYPESUPPORT_BASIC_TYPE(TWordBoolType, SmallInt)
QM_TYPESUPPORT_BASIC_TYPE(TLongBoolType, Integer)
QM_TYPESUPPORT_BASIC_TYPE(TDateType, Double)
QM_TYPESUPPORT_BASIC_TYPE(TTimeType, Double)
QM_TYPESUPPORT_BASIC_TYPE(TDateTimeType, Double)
QM_TYPESUPPORT_BASIC_TYPE(TRawByteStringType, RawByteString)
#undef QM_TYPESUPPORT_BASIC_TYPE

// The string classes compare and hash with or without regard to case.
#define QM_TYPESUPPORT_STRING_TYPE(C, T)                                                                      \
  class C : public TType<T> {                                                                                 \
    QM_CLASS(C, TType<T>)                                                                                     \
   public:                                                                                                    \
    C() : C(false) {}                                                                                         \
    explicit C(bool CaseInsensitive);                                                                         \
    bool CaseInsensitive() const { return FCaseInsensitive; }                                                 \
    NativeInt Compare(const T& AValue1, const T& AValue2) const override;                                     \
    NativeInt GenerateHashCode(const T& AValue) const override;                                               \
    String GetString(const T& AValue) const override;                                                         \
    bool TryConvertToVariant(const T& AValue, Variant& ORes) const override;                                  \
    bool TryConvertFromVariant(const Variant& AValue, T& ORes) const override;                                \
                                                                                                              \
   protected:                                                                                                 \
    void DoSerialize(const TValueInfo& AInfo, const T& AValue, ISerializationContext* AContext) const override; \
    void DoDeserialize(const TValueInfo& AInfo, T& AValue, IDeserializationContext* AContext) const override;   \
                                                                                                              \
   private:                                                                                                   \
    bool FCaseInsensitive;                                                                                    \
  };

QM_TYPESUPPORT_STRING_TYPE(TShortStringType, ShortString)
QM_TYPESUPPORT_STRING_TYPE(TAnsiStringType, AnsiString)
QM_TYPESUPPORT_STRING_TYPE(TWideStringType, String)
QM_TYPESUPPORT_STRING_TYPE(TUnicodeStringType, String)
QM_TYPESUPPORT_STRING_TYPE(TUTF8StringType, UTF8String)
#undef QM_TYPESUPPORT_STRING_TYPE

class TVariantType : public TType<Variant> {
  QM_CLASS(TVariantType, TType<Variant>)
 public:
  TVariantType();
  NativeInt Compare(const Variant& AValue1, const Variant& AValue2) const override;
  NativeInt GenerateHashCode(const Variant& AValue) const override;
  String GetString(const Variant& AValue) const override;
  bool TryConvertToVariant(const Variant& AValue, Variant& ORes) const override;
  bool TryConvertFromVariant(const Variant& AValue, Variant& ORes) const override;
};

// A block of Size bytes of any type, handled through its address: the
// value the typed operations get is the block's first byte.
class TBinaryType : public TType<Byte> {
  QM_CLASS(TBinaryType, TType<Byte>)
 public:
  // Barred: the size is needed.
  TBinaryType();
  explicit TBinaryType(NativeUInt Size);
  NativeInt Compare(const Byte& AValue1, const Byte& AValue2) const override;
  NativeInt GenerateHashCode(const Byte& AValue) const override;
  String GetString(const Byte& AValue) const override;

 protected:
  void DoSerialize(const TValueInfo& AInfo, const Byte& AValue, ISerializationContext* AContext) const override;
  void DoDeserialize(const TValueInfo& AInfo, Byte& AValue, IDeserializationContext* AContext) const override;
};

// Three bytes with no richer description.
struct T3BytesRec {
  Byte Bytes[3];
};
QM_RECORD_INFO(T3BytesRec, "Tarvix.Common.BigCardinal.Types", Bytes) {}

class T3BytesType : public TType<T3BytesRec> {
  QM_CLASS(T3BytesType, TType<T3BytesRec>)
 public:
  T3BytesType();
  NativeInt Compare(const T3BytesRec& AValue1, const T3BytesRec& AValue2) const override;
  NativeInt GenerateHashCode(const T3BytesRec& AValue) const override;
  String GetString(const T3BytesRec& AValue) const override;
};

// Pascal's array of Integer, on which the dynamic-array type objects are
// built. They find a value by its address and read it through their type
// information, which says what array it is.
using TBoundArray = std::vector<Integer>;

// Any dynamic array.
class TDynArrayType : public TMagicType<TBoundArray> {
  QM_CLASS(TDynArrayType, TMagicType<TBoundArray>)
 public:
  // Barred: the element size and the array's type information are needed.
  TDynArrayType();
  TDynArrayType(NativeUInt SizeOfElement, PTypeInfo TypeInfo);
  NativeUInt SizeOfElement() const { return FSizeOfElement; }
  NativeInt Compare(const TBoundArray& AValue1, const TBoundArray& AValue2) const override;
  NativeInt GenerateHashCode(const TBoundArray& AValue) const override;
  String GetString(const TBoundArray& AValue) const override;
  // Through the run-time library's variant arrays; false for element types a
  // Variant cannot hold.
  bool TryConvertToVariant(const TBoundArray& AValue, Variant& ORes) const override;
  bool TryConvertFromVariant(const Variant& AValue, TBoundArray& ORes) const override;

 protected:
  void DoSerialize(const TValueInfo& AInfo, const TBoundArray& AValue, ISerializationContext* AContext) const override;
  void DoDeserialize(const TValueInfo& AInfo, TBoundArray& AValue, IDeserializationContext* AContext) const override;

 private:
  NativeUInt FSizeOfElement;
  // The array type's information as the constructor was given it. The
  // operations read TypeInfo(), which the factory sets to the same.
  [[maybe_unused]] PTypeInfo FArrayTypeInfo;
};

namespace qm_detail {
// What the dynamic-array type objects do, on an array found by its address
// and read through the type object's own type information.
NativeInt DynArrayCompare(const TType<>& AType, NativeUInt AElementSize, const void* A, const void* B);
NativeInt DynArrayHash(const TType<>& AType, NativeUInt AElementSize, const void* AArray);
String DynArrayText(const TType<>& AType, const void* AArray);
bool DynArrayConvertToVariant(const TType<>& AType, const void* AArray, Variant& ORes);
bool DynArrayConvertFromVariant(const TType<>& AType, const Variant& AValue, void* AArray);
void DynArraySerialize(const TType<>& AType, const TValueInfo& AInfo, const void* AArray,
                       ISerializationContext* AContext);
void DynArrayDeserialize(const TType<>& AType, const TValueInfo& AInfo, void* AArray,
                         IDeserializationContext* AContext);
}  // namespace qm_detail

// The dynamic-array type object of a type argument V that is a dynamic array
// of other elements than TBoundArray's: TDynArrayType's rules, on values of V.
template <class V>
class TDynArrayTypeOf : public TMagicType<V> {
  QM_CLASS_INLINE(TDynArrayTypeOf, TMagicType<V>)
 public:
  // Barred: the element size is needed.
  TDynArrayTypeOf() { ExceptionHelper::Throw_DefaultConstructorNotAllowedError(); }
  explicit TDynArrayTypeOf(NativeUInt SizeOfElement) : FSizeOfElement(SizeOfElement) { this->FTypeFamily = tfArray; }
  NativeInt Compare(const V& AValue1, const V& AValue2) const override {
    return qm_detail::DynArrayCompare(*this, FSizeOfElement, &AValue1, &AValue2);
  }
  NativeInt GenerateHashCode(const V& AValue) const override {
    return qm_detail::DynArrayHash(*this, FSizeOfElement, &AValue);
  }
  String GetString(const V& AValue) const override { return qm_detail::DynArrayText(*this, &AValue); }
  bool TryConvertToVariant(const V& AValue, Variant& ORes) const override {
    return qm_detail::DynArrayConvertToVariant(*this, &AValue, ORes);
  }
  bool TryConvertFromVariant(const Variant& AValue, V& ORes) const override {
    return qm_detail::DynArrayConvertFromVariant(*this, AValue, &ORes);
  }

 protected:
  void DoSerialize(const TValueInfo& AInfo, const V& AValue, ISerializationContext* AContext) const override {
    qm_detail::DynArraySerialize(*this, AInfo, &AValue, AContext);
  }
  void DoDeserialize(const TValueInfo& AInfo, V& AValue, IDeserializationContext* AContext) const override {
    qm_detail::DynArrayDeserialize(*this, AInfo, &AValue, AContext);
  }

 private:
  NativeUInt FSizeOfElement;
};

// Text as code points, ending with a 0 element.
class TUCS4StringType : public TType<TBoundArray> {
  QM_CLASS(TUCS4StringType, TType<TBoundArray>)
 public:
  TUCS4StringType() : TUCS4StringType(false) {}
  explicit TUCS4StringType(bool CaseInsensitive);
  bool CaseInsensitive() const { return FCaseInsensitive; }
  NativeInt Compare(const TBoundArray& AValue1, const TBoundArray& AValue2) const override;
  NativeInt GenerateHashCode(const TBoundArray& AValue) const override;
  String GetString(const TBoundArray& AValue) const override;
  bool TryConvertToVariant(const TBoundArray& AValue, Variant& ORes) const override;
  bool TryConvertFromVariant(const Variant& AValue, TBoundArray& ORes) const override;

 protected:
  void DoSerialize(const TValueInfo& AInfo, const TBoundArray& AValue, ISerializationContext* AContext) const override;
  void DoDeserialize(const TValueInfo& AInfo, TBoundArray& AValue, IDeserializationContext* AContext) const override;

 private:
  bool FCaseInsensitive;
};

// ---------------------------------------------------------------------------
// Reference-like types: compared and hashed by the reference itself, never
// by what it refers to.

// A method reference as the method type object sees it: the code address,
// then the object's.
struct TMethod {
  Pointer Code = nullptr;
  Pointer Data = nullptr;
};
PTypeInfo TypeInfoFor(TTypeTag<TMethod>);

class TInterfaceType : public TType<Ref<IInterface>> {
  QM_CLASS(TInterfaceType, TType<Ref<IInterface>>)
 public:
  TInterfaceType();
  NativeInt Compare(const Ref<IInterface>& AValue1, const Ref<IInterface>& AValue2) const override;
  NativeInt GenerateHashCode(const Ref<IInterface>& AValue) const override;
  String GetString(const Ref<IInterface>& AValue) const override;
};

namespace qm_detail {
// What the reference-like type objects do with a reference: its address.
NativeInt CompareAddresses(const void* A, const void* B);
NativeInt HashAddress(const void* A);
String ReferenceText(const void* A);
}  // namespace qm_detail

// The type object of a type argument that is an interface of the program:
// TInterfaceType's rules, on references of that interface.
template <class I>
class TInterfaceTypeOf : public TType<Ref<I>> {
  QM_CLASS_INLINE(TInterfaceTypeOf, TType<Ref<I>>)
 public:
  TInterfaceTypeOf() { this->FTypeFamily = tfInterface; }
  NativeInt Compare(const Ref<I>& AValue1, const Ref<I>& AValue2) const override {
    return qm_detail::CompareAddresses(AValue1.Get(), AValue2.Get());
  }
  NativeInt GenerateHashCode(const Ref<I>& AValue) const override { return qm_detail::HashAddress(AValue.Get()); }
  String GetString(const Ref<I>& AValue) const override { return qm_detail::ReferenceText(AValue.Get()); }
};

// A typed pointer; writes and reads the record it points to.
class TPointerType : public TType<Pointer> {
  QM_CLASS(TPointerType, TType<Pointer>)
 public:
  TPointerType();
  NativeInt Compare(const Pointer& AValue1, const Pointer& AValue2) const override;
  NativeInt GenerateHashCode(const Pointer& AValue) const override;
  String GetString(const Pointer& AValue) const override;
  bool TryConvertToVariant(const Pointer& AValue, Variant& ORes) const override;
  bool TryConvertFromVariant(const Variant& AValue, Pointer& ORes) const override;

 protected:
  void DoSerialize(const TValueInfo& AInfo, const Pointer& AValue, ISerializationContext* AContext) const override;
  void DoDeserialize(const TValueInfo& AInfo, Pointer& AValue, IDeserializationContext* AContext) const override;

 private:
  const TRttiType* RecordCheck(IContext* AContext, const TValueInfo& AInfo) const;
  qm_detail::TCachedVerdict FCanBeSerialized;
};

class TMetaclassType : public TType<TClass> {
  QM_CLASS(TMetaclassType, TType<TClass>)
 public:
  TMetaclassType();
  NativeInt Compare(const TClass& AValue1, const TClass& AValue2) const override;
  NativeInt GenerateHashCode(const TClass& AValue) const override;
  String GetString(const TClass& AValue) const override;

 protected:
  void DoSerialize(const TValueInfo& AInfo, const TClass& AValue, ISerializationContext* AContext) const override;
  void DoDeserialize(const TValueInfo& AInfo, TClass& AValue, IDeserializationContext* AContext) const override;
};

class TMethodType : public TType<TMethod> {
  QM_CLASS(TMethodType, TType<TMethod>)
 public:
  TMethodType();
  NativeInt Compare(const TMethod& AValue1, const TMethod& AValue2) const override;
  NativeInt GenerateHashCode(const TMethod& AValue) const override;
  String GetString(const TMethod& AValue) const override;
};

class TProcedureType : public TType<Pointer> {
  QM_CLASS(TProcedureType, TType<Pointer>)
 public:
  TProcedureType();
  NativeInt Compare(const Pointer& AValue1, const Pointer& AValue2) const override;
  NativeInt GenerateHashCode(const Pointer& AValue) const override;
  String GetString(const Pointer& AValue) const override;
  bool TryConvertToVariant(const Pointer& AValue, Variant& ORes) const override;
  bool TryConvertFromVariant(const Variant& AValue, Pointer& ORes) const override;
};

// ---------------------------------------------------------------------------
// Objects

// An object that writes and reads itself.
struct ICustomSerialization : virtual IInterface {
  QM_IID(ICustomSerialization, "{0570DB9B-F9C8-430F-B635-3757CCAF3C47}")
  virtual void Serialize(TSerializationData& AData) = 0;
  virtual void Deserialize(TDeserializationData& AData) = 0;
};
// An object told when its contents have been read.
struct IAfterDeserialization : virtual IInterface {
  QM_IID(IAfterDeserialization, "{7BB78B2C-CFCC-4000-9321-3E15F08FCDC5}")
  virtual void Deserialized(TDeserializationData& AData) = 0;
};
// An object that orders itself against another.
struct IObjectComparable : virtual IInterface {
  QM_IID(IObjectComparable, "{3CA89306-B7E7-4407-888A-A59D80C3CD6B}")
  virtual NativeInt CompareTo(TObject* AObject) = 0;
};

namespace qm_detail {
// The interface the object's class or an ancestor implements itself (not
// through another object), without counting a reference and without
// asking QueryInterface; nil otherwise.
void* FindInterface(TObject* AObject, const TGUID& IID);
template <class I>
I* FindInterface(TObject* AObject) {
  return static_cast<I*>(FindInterface(AObject, I::IID));
}
// Raises for a hook that left blocks of its record open, which the
// object's own end would otherwise close.
void CheckHookClosed(NativeUInt AOpenBlocks, const TValueInfo& AInfo);
}  // namespace qm_detail

template <class T>
struct IClassType : virtual IType<T> {
  virtual void SetShouldCleanup(bool ShouldCleanup) = 0;
};

// Objects of class T and its descendants, held by reference; optionally
// frees them on Cleanup.
template <class T = TObject>
class TClassType : public TType<T*>, public virtual IClassType<T*> {
  QM_CLASS_INLINE(TClassType, TType<T*>)
 public:
  TClassType() : TClassType(false) {}
  explicit TClassType(bool ShouldCleanup) : FMustKillClass(ShouldCleanup) { this->FTypeFamily = tfClass; }

  void SetShouldCleanup(bool ShouldCleanup) override { FMustKillClass.store(ShouldCleanup); }
  TTypeManagement Management() const override { return FMustKillClass.load() ? tmManual : tmNone; }
  void Cleanup(T*& AValue) const override {
    if (!FMustKillClass.load()) return;
    T* obj = AValue;
    AValue = nullptr;
    FreeObject(obj);
  }
  NativeInt Compare(T* const& AValue1, T* const& AValue2) const override {
    if (!AValue1 || !AValue2) return AValue1 ? 1 : AValue2 ? -1 : 0;
    if (auto* comparable = qm_detail::FindInterface<IObjectComparable>(AValue1)) return comparable->CompareTo(AValue2);
    if (AValue1->Equals(AValue2)) return 0;
    intptr_t a = reinterpret_cast<intptr_t>(static_cast<TObject*>(AValue1));
    intptr_t b = reinterpret_cast<intptr_t>(static_cast<TObject*>(AValue2));
    return a > b ? 1 : a < b ? -1 : 0;
  }
  NativeInt GenerateHashCode(T* const& AValue) const override { return AValue ? AValue->GetHashCode() : 0; }
  String GetString(T* const& AValue) const override { return AValue ? AValue->ToString() : String(); }

 protected:
  void DoSerialize(const TValueInfo& AInfo, T* const& AValue, ISerializationContext* AContext) const override {
    CheckSerializable(AInfo, AContext);
    TObject* obj = AValue;
    auto* custom = qm_detail::FindInterface<ICustomSerialization>(obj);
    TClass cls = obj ? obj->ClassType() : TObject::StaticClass();
    if (!AContext->StartClassType(AInfo, cls, obj)) return;
    if (custom) {
      TSerializationData data(AContext);
      custom->Serialize(data);
      qm_detail::CheckHookClosed(data.OpenBlocks(), AInfo);
    } else {
      TType<>::SerProcessMembers(TType<>::TSerializationGuts::Create(FieldsOf(AContext, cls, AInfo), AContext, nullptr),
                                 obj, true);
    }
    AContext->EndComplexType();
  }
  void DoDeserialize(const TValueInfo& AInfo, T*& AValue, IDeserializationContext* AContext) const override {
    CheckSerializable(AInfo, AContext);
    TClass expected = DeclaredClass();
    TClass cls = expected;
    TObject* obj = AValue;
    if (!AContext->ExpectClassType(AInfo, cls, obj)) {
      // Nil or an object read before: of the declared class like any other.
      if (obj && !obj->InheritsFrom(expected)) ExceptionHelper::Throw_InvalidDeserializationValue(AInfo.Label());
      AValue = static_cast<T*>(obj);
      return;
    }
    // The stored class must be the declared one or a descendant: anything
    // else would put an object of another class where T is declared.
    if (!cls || !TObject::ClassInheritsFrom(cls, expected))
      ExceptionHelper::Throw_InvalidDeserializationValue(AInfo.Label());
    TObject* made = CreateObjectFromClassInfo(ClassTypeInfo(cls));
    T* typed = dynamic_cast<T*>(made);
    if (!typed) {
      FreeObject(made);
      ExceptionHelper::Throw_InvalidDeserializationValue(AInfo.Label());
    }
    AValue = typed;
    try {
      AContext->RegisterReference(made);
      auto* custom = qm_detail::FindInterface<ICustomSerialization>(made);
      auto* after = qm_detail::FindInterface<IAfterDeserialization>(made);
      if (custom) {
        TDeserializationData data(AContext);
        custom->Deserialize(data);
        qm_detail::CheckHookClosed(data.OpenBlocks(), AInfo);
      } else {
        TType<>::SerProcessMembers(
            TType<>::TSerializationGuts::Create(FieldsOf(AContext, cls, AInfo), nullptr, AContext), made, false);
      }
      if (after) {
        TDeserializationData data(AContext);
        after->Deserialized(data);
        qm_detail::CheckHookClosed(data.OpenBlocks(), AInfo);
      }
      AContext->EndComplexType();
    } catch (...) {
      AValue = nullptr;
      FreeObject(made);
      throw;
    }
  }

 private:
  TClass DeclaredClass() const {
    const auto* data = GetTypeData<TClassTypeInfo>(this->FTypeInfo);
    return data && data->ClassType ? data->ClassType : T::StaticClass();
  }
  static const TRttiType* FieldsOf(IContext* AContext, TClass cls, const TValueInfo& AInfo) {
    const TRttiType* type = AContext->GetTypeInformation(ClassTypeInfo(cls));
    if (!type) ExceptionHelper::Throw_WrongOrMissingRTTI(AInfo.Label(), String(cls->Name));
    return type;
  }
  void CheckSerializable(const TValueInfo& AInfo, IContext* AContext) const {
    bool ok = FCanBeSerialized.Get([&] { return TypeIsSerializable(AContext->GetTypeInformation(this->FTypeInfo)); });
    if (!ok) ExceptionHelper::Throw_MarkedUnserializable(AInfo.Label(), this->Name());
  }

  std::atomic<bool> FMustKillClass;
  qm_detail::TCachedVerdict FCanBeSerialized;
};

// Fills the factory's tables with the classes above.
void RegisterBasicTypeClasses();

namespace qm_detail {
template <class V>
inline constexpr bool IsDynamicArray = false;
template <class E, class Al>
inline constexpr bool IsDynamicArray<std::vector<E, Al>> = true;
// The interface of an interface argument, given as itself or as a
// reference; void for other arguments.
template <class A>
struct TInterfaceOf {
  using Type = void;
};
template <class I>
  requires(HasIID<I> && !std::is_base_of_v<TObject, I>)
struct TInterfaceOf<I> {
  using Type = I;
};
template <class I>
struct TInterfaceOf<Ref<I>> {
  using Type = I;
};

template <class A>
TType<>* OwnTypeObject(const TType<>& AMade) {
  if constexpr (std::is_base_of_v<TObject, A> && !std::is_same_v<A, TObject>) {
    if (AMade.ClassType() == TClassType<TObject>::StaticClass()) return NewObject<TClassType<A>>();
  } else if constexpr (IsDynamicArray<A> && !std::is_same_v<A, TBoundArray>) {
    if (const auto* arrays = dynamic_cast<const TDynArrayType*>(&AMade))
      return NewObject<TDynArrayTypeOf<A>>(arrays->SizeOfElement());
  } else if constexpr (!std::is_void_v<typename TInterfaceOf<A>::Type> &&
                       !std::is_same_v<typename TInterfaceOf<A>::Type, IInterface>) {
    if (AMade.ClassType() == TInterfaceType::StaticClass())
      return NewObject<TInterfaceTypeOf<typename TInterfaceOf<A>::Type>>();
  }
  (void)AMade;
  return nullptr;
}
}  // namespace qm_detail

// ---------------------------------------------------------------------------
// The type arguments the library instantiates once (TypesInstances.cpp).

#define QM_TYPESUPPORT_ARGUMENTS(X)                                                                           \
  X(Byte) X(ShortInt) X(Word) X(SmallInt) X(Cardinal) X(Integer) X(Int64) X(UInt64) X(Pointer) X(AnsiChar)    \
  X(Char) X(alias::UCS4Char) X(Single) X(Double) X(Currency) X(Extended) X(Comp) X(ShortString)               \
  X(AnsiString) X(alias::WideString) X(String) X(alias::UCS4String) X(alias::UTF8String) X(IInterface)        \
  X(TClass) X(Variant) X(TMethod) X(T3BytesRec) X(TBoundArray) X(bool) X(alias::ByteBool) X(alias::WordBool)  \
  X(alias::LongBool) X(alias::TDate) X(alias::TTime) X(alias::TDateTime) X(alias::RawByteString) X(TObject)   \
  X(alias::OleVariant)
#define QM_TYPESUPPORT_EXTERN(A) extern template class TTypeEntry<A>;
QM_TYPESUPPORT_ARGUMENTS(QM_TYPESUPPORT_EXTERN)
#undef QM_TYPESUPPORT_EXTERN

}  // namespace typesupport
