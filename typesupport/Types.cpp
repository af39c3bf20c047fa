/*
 * Builds, registers and caches the objects that describe types. A first Default or Standard call
 * goes through BuildInstance to CreateDefaultType, which tries the custom registry (for Default)
 * and then the factory tables by kind and size; PublishInstance puts the result in the argument's
 * cache slot. Registering or unregistering a class empties the Default slot and parks its object
 * in a shared list. InitializeTypesUnit must run before any registration, and FinalizeTypesUnit
 * drops the registry before it releases the cached and parked objects.
 */
#include "typesupport/Types.h"

#include "platform/rtl/Rtti.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace typesupport {

// Both sides are bare pointers: the key is the address of the type information, the value a class
// reference. TDate and Double have separate information, so a class registered for one leaves the
// other alone.
TCorePointerDictionary* CustomTypes = nullptr;

String TType<>::Name() const { return FTypeInfo ? FTypeInfo->Name : String(); }

// Asks the virtual Family and Name rather than the fields, so a wrapper is judged by the object it
// wraps; its own FTypeFamily stays tfUnknown.
void TType<>::RestrictTo(const TTypeFamilySet& AllowedFamilies) const {
  if (!AllowedFamilies.Contains(Family())) ExceptionHelper::Throw_RuntimeTypeRestrictionFailed(Name());
}

TTypeExtension* TType<>::GetExtension(TTypeExtender* AExtender) const {
  if (!AExtender) ExceptionHelper::Throw_ArgumentNilError(u"AExtender");
  return AExtender->CreateExtension(this);
}

// Replaces what the TType<T> constructor recorded and derives the management again from the new
// information. tmManual is not set here: TClassType answers it from its own flag.
void TType<>::AssignTypeInfo(PTypeInfo ATypeInfo, NativeUInt ASize) {
  FTypeInfo = ATypeInfo;
  FTypeSize = ASize;
  FManagement = ::IsManaged(ATypeInfo) ? tmCompiler : tmNone;
}

// ---------------------------------------------------------------------------
// The factory

namespace {

// Each entry is an atomic of its own, so there is no snapshot of the whole table. An empty entry
// makes the Make functions answer nil, which CreateDefaultType turns into an exception.
struct TFactoryTables {
  std::atomic<TTypeClass> Classes[static_cast<size_t>(TDefaultTypeSlot::Count)] = {};
  std::atomic<TBinaryTypeMaker> Binary{nullptr};
  std::atomic<TDynArrayTypeMaker> DynArray{nullptr};
};

// Built on the first call, so start-up code in another source file can fill the tables whatever
// the order in which globals are initialized.
TFactoryTables& Tables() {
  static TFactoryTables tables;
  return tables;
}

// An instance of a type-object class, or nil when the class makes none.
TType<>* MakeTypeObject(TTypeClass cls) {
  if (!cls) return nullptr;
  TObject* obj = CreateInstance(cls);
  // A class reference does not show at compile time what it makes, so the object itself is
  // checked. One that is no type object is freed here, as nobody else holds it.
  if (auto* type = dynamic_cast<TType<>*>(obj)) return type;
  FreeObject(obj);
  return nullptr;
}

TType<>* MakeSlot(TDefaultTypeSlot slot) {
  return MakeTypeObject(Tables().Classes[static_cast<size_t>(slot)].load(std::memory_order_acquire));
}

TType<>* MakeBinary(NativeUInt size) {
  TBinaryTypeMaker maker = Tables().Binary.load(std::memory_order_acquire);
  return maker ? maker(size) : nullptr;
}

// Sizes 1 to 4 get a slot of their own, 3 included; every other size goes to the binary maker. A
// block of 8 bytes is therefore a binary block here, not an Int64.
TType<>* MakeBySize(NativeUInt size) {
  switch (size) {
    case 1:
      return MakeSlot(TDefaultTypeSlot::Byte);
    case 2:
      return MakeSlot(TDefaultTypeSlot::Word);
    case 3:
      return MakeSlot(TDefaultTypeSlot::ThreeBytes);
    case 4:
      return MakeSlot(TDefaultTypeSlot::Cardinal);
    default:
      return MakeBinary(size);
  }
}

// Storage width and sign decide, not the kind: an enumeration stored as an unsigned byte gets the
// same class as Byte. Nil when the information has no ordinal data.
TType<>* MakeOrdinal(PTypeInfo info) {
  const auto* data = GetTypeData<TOrdinalTypeInfo>(info);
  if (!data) return nullptr;
  switch (data->OrdType) {
    case otSByte:
      return MakeSlot(TDefaultTypeSlot::ShortInt);
    case otUByte:
      return MakeSlot(TDefaultTypeSlot::Byte);
    case otSWord:
      return MakeSlot(TDefaultTypeSlot::SmallInt);
    case otUWord:
      return MakeSlot(TDefaultTypeSlot::Word);
    case otSLong:
      return MakeSlot(TDefaultTypeSlot::Integer);
    case otULong:
      return MakeSlot(TDefaultTypeSlot::Cardinal);
  }
  return nullptr;
}

TType<>* MakeFloat(PTypeInfo info) {
  const auto* data = GetTypeData<TFloatTypeInfo>(info);
  if (!data) return nullptr;
  switch (data->FloatType) {
    case ftSingle:
      return MakeSlot(TDefaultTypeSlot::Single);
    case ftDouble:
      return MakeSlot(TDefaultTypeSlot::Double);
    case ftExtended:
      return MakeSlot(TDefaultTypeSlot::Extended);
    case ftComp:
      return MakeSlot(TDefaultTypeSlot::Comp);
    case ftCurr:
      return MakeSlot(TDefaultTypeSlot::Currency);
  }
  return nullptr;
}

TType<>* MakeByKind(PTypeInfo info, NativeUInt size, TTypeClass arrayClass, TTypeClass recordClass) {
  switch (info->Kind) {
    case tkUnknown:
      return MakeBySize(size);
    case tkInteger:
    case tkEnumeration:
      return MakeOrdinal(info);
    case tkChar:
    case tkWChar:
      // The size decides, whichever of the two character kinds was given; a character of another
      // width is handled as plain bytes.
      return size == 1   ? MakeSlot(TDefaultTypeSlot::AnsiChar)
             : size == 2 ? MakeSlot(TDefaultTypeSlot::WideChar)
                         : MakeBinary(size);
    case tkFloat:
      return MakeFloat(info);
    case tkString:
      return MakeSlot(TDefaultTypeSlot::ShortString);
    case tkLString:
      return MakeSlot(TDefaultTypeSlot::AnsiString);
    case tkWString:
      return MakeSlot(TDefaultTypeSlot::WideString);
    case tkUString:
      return MakeSlot(TDefaultTypeSlot::UnicodeString);
    case tkSet:
      // A set is handled as its bits: one of 4 bytes gets the Cardinal class, one of 32 bytes a
      // binary object of that size.
      return MakeBySize(size);
    case tkClass:
      return MakeSlot(TDefaultTypeSlot::Class);
    case tkMethod:
      return MakeSlot(TDefaultTypeSlot::Method);
    case tkVariant:
      return MakeSlot(TDefaultTypeSlot::Variant);
    case tkArray:
      // Array and record classes are templates on the value type, so no table can hold them; the
      // caller passes the instantiation it needs. A nil class gives nil.
      return MakeTypeObject(arrayClass);
    case tkRecord:
      return MakeTypeObject(recordClass);
    case tkInterface:
      return MakeSlot(TDefaultTypeSlot::Interface);
    case tkInt64: {
      const auto* data = GetTypeData<TInt64TypeInfo>(info);
      if (!data) return nullptr;
      // Read as signed numbers, the UInt64 range 0 to 2^64-1 ends at -1, so its maximum is not
      // above its minimum. The signed range passes the test.
      return MakeSlot(data->MaxValue > data->MinValue ? TDefaultTypeSlot::Int64 : TDefaultTypeSlot::UInt64);
    }
    case tkDynArray: {
      const auto* data = GetTypeData<TDynArrayTypeInfo>(info);
      TDynArrayTypeMaker maker = Tables().DynArray.load(std::memory_order_acquire);
      return data && maker ? maker(static_cast<NativeUInt>(data->ElSize), info) : nullptr;
    }
    case tkClassRef:
      return MakeSlot(TDefaultTypeSlot::Metaclass);
    case tkPointer:
      return MakeSlot(TDefaultTypeSlot::Pointer);
    case tkProcedure:
      return MakeSlot(TDefaultTypeSlot::Procedure);
    default:
      return nullptr;
  }
}

// The object as the caller gets it: with the type's information and size.
TType<>* Finish(TType<>* type, PTypeInfo info, NativeUInt size) {
  // The class may serve many types. An enumeration served by the Byte class must report its own
  // name and information, not those its constructor recorded.
  type->AssignTypeInfo(info, size);
  return type;
}

}  // namespace

void SetDefaultTypeClass(TDefaultTypeSlot ASlot, TTypeClass AClass) {
  // Valid slots run from 0 (Byte) to 26 (Procedure); Count itself, 27, would index past the end of
  // the array.
  if (ASlot >= TDefaultTypeSlot::Count) ExceptionHelper::Throw_ArgumentOutOfRangeError(u"ASlot");
  Tables().Classes[static_cast<size_t>(ASlot)].store(AClass, std::memory_order_release);
}

TTypeClass DefaultTypeClass(TDefaultTypeSlot ASlot) {
  if (ASlot >= TDefaultTypeSlot::Count) ExceptionHelper::Throw_ArgumentOutOfRangeError(u"ASlot");
  return Tables().Classes[static_cast<size_t>(ASlot)].load(std::memory_order_acquire);
}

TBinaryTypeMaker BinaryTypeMaker() { return Tables().Binary.load(std::memory_order_acquire); }

TDynArrayTypeMaker DynArrayTypeMaker() { return Tables().DynArray.load(std::memory_order_acquire); }

void SetBinaryTypeMaker(TBinaryTypeMaker AMaker) { Tables().Binary.store(AMaker, std::memory_order_release); }

void SetDynArrayTypeMaker(TDynArrayTypeMaker AMaker) { Tables().DynArray.store(AMaker, std::memory_order_release); }

// The type's own registration wins over any ancestor's. With only TBase registered, asking for
// TLeaf, a child of TMid, tries TLeaf, TMid and then TBase. Nil means no usable registration, and
// the caller goes on to the tables.
TType<>* CreateCustomType(PTypeInfo ATypeInfo) {
  if (!ATypeInfo) ExceptionHelper::Throw_CustomTypeHasNoRTTI();
  if (!CustomTypes) return nullptr;  // outside the types unit's life nothing is registered
  // Held while the class's constructor runs; the monitor is re-entrant, so
  // a constructor may consult the registry itself.
  TMonitorLock lock(CustomTypes);
  Pointer cls = nullptr;
  if (CustomTypes->TryGetValue(const_cast<TTypeInfo*>(ATypeInfo), cls)) return MakeTypeObject(static_cast<TTypeClass>(cls));
  // A class inherits the registration of its nearest registered ancestor.
  const auto* data = GetTypeData<TClassTypeInfo>(ATypeInfo);
  // Without class data the loop does not run, so types other than classes match only their own
  // entry. A root class has no parent, which ends the walk.
  for (PTypeInfo parent = data ? data->ParentInfo : nullptr; parent; parent = GetTypeData<TClassTypeInfo>(parent)->ParentInfo) {
    if (CustomTypes->TryGetValue(const_cast<TTypeInfo*>(parent), cls)) return MakeTypeObject(static_cast<TTypeClass>(cls));
  }
  return nullptr;
}

// Never answers nil: a type without a class raises. The object comes back without a reference
// counted for the caller, so BuildInstance must free it if a later step fails.
TType<>* CreateDefaultType(PTypeInfo ATypeInfo, NativeUInt ASize, bool AAllowCustom, TTypeClass AArrayClass,
                           TTypeClass ARecordClass) {
  if (!ATypeInfo) {
    TType<>* type = MakeBySize(ASize);
    if (!type) ExceptionHelper::Throw_NoDefaultTypeError(String());
    return Finish(type, nullptr, ASize);
  }
  if (AAllowCustom)
    if (TType<>* type = CreateCustomType(ATypeInfo)) return Finish(type, ATypeInfo, ASize);
  TType<>* type = MakeByKind(ATypeInfo, ASize, AArrayClass, ARecordClass);
  if (!type) ExceptionHelper::Throw_NoDefaultTypeError(ATypeInfo->Name);
  // The class was chosen by size alone and would report its own family. An unknown type of 2 bytes
  // is compared by the Word class but must not pass a RestrictTo for unsigned integers.
  if (ATypeInfo->Kind == tkUnknown) type->FTypeFamily = tfUnknown;
  return Finish(type, ATypeInfo, ASize);
}

bool TypeIsSerializable(const TRttiType* AType) {
  // Nil passes, so missing information is not reported as a non-serialized mark; the field walk
  // raises for it itself, in FieldsOf for objects and WalkedType for records.
  if (!AType) return true;
  for (const TCustomAttribute* attribute : AType->GetAttributes())
    if (attribute->InheritsFrom(NonSerializedAttribute::StaticClass())) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Extensions

TTypeExtender::TTypeExtender() : FExtensions(NewObject<TCorePointerDictionary>()) {}

TTypeExtender::~TTypeExtender() { FreeObject(FExtensions); }

TTypeExtension* TTypeExtender::CreateExtension(const TType<>* AType) const {
  TMonitorLock lock(FExtensions);
  Pointer cls = nullptr;
  // Looked up by the exact class, with no search through ancestors as in CreateCustomType. Types
  // built from one slot share a class and so share its extension.
  if (!FExtensions->TryGetValue(const_cast<TClassInfo*>(AType->ClassType()), cls)) return nullptr;
  TObject* obj = CreateInstance(static_cast<TTypeExtensionClass>(cls));
  if (auto* extension = dynamic_cast<TTypeExtension*>(obj)) return extension;
  FreeObject(obj);
  return nullptr;
}

// The test and the Add share one lock, so of two threads adding for the same class one raises. The
// earlier extension stays in place.
void TTypeExtender::AddExtension(const TType<>* AType, TTypeExtensionClass AExtension) {
  TMonitorLock lock(FExtensions);
  Pointer key = const_cast<TClassInfo*>(AType->ClassType());
  if (FExtensions->ContainsKey(key)) ExceptionHelper::Throw_TypeExtensionAlreadyRegistered(AType->Name());
  FExtensions->Add(key, const_cast<TClassInfo*>(AExtension));
}

void TTypeExtender::RemoveExtension(const TType<>* AType) {
  TMonitorLock lock(FExtensions);
  Pointer key = const_cast<TClassInfo*>(AType->ClassType());
  if (!FExtensions->ContainsKey(key)) ExceptionHelper::Throw_TypeExtensionNotYetRegistered(AType->Name());
  FExtensions->Remove(key);
}

// ---------------------------------------------------------------------------
// The shared caches

namespace qm_detail {

namespace {

// Every cache that was ever filled, and every object a reset took out of
// one: released when the types unit finishes.
struct TCacheList {
  std::mutex Lock;
  std::vector<TCacheSlot*> Slots;
  // Each entry carries the counted reference its slot held, still to be released.
  std::vector<TType<>*> Retired;
};

// Never destroyed: the types unit may finish during the program's exit,
// after function-local objects made later than its start are gone.
TCacheList& Caches() {
  static TCacheList* list = new TCacheList;
  return *list;
}

}  // namespace

TType<>* PublishInstance(TCacheSlot& slot, TType<>* made) {
  // The cache's reference exists before any other thread can see the object.
  made->_AddRef();
  TType<>* expected = nullptr;
  // On failure this loads the winner into expected with acquire order, so the losing thread sees a
  // fully built object. When two threads build at once, both answer the winner's.
  if (!slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
    made->_Release();  // nothing else has seen it
    return expected;
  }
  TCacheList& list = Caches();
  std::lock_guard<std::mutex> guard(list.Lock);
  // A slot can be filled more than once: registering a class empties it and the next Default
  // refills it. The search keeps it listed once.
  if (std::find(list.Slots.begin(), list.Slots.end(), &slot) == list.Slots.end()) list.Slots.push_back(&slot);
  return made;
}

void RetireInstance(TCacheSlot& slot) {
  // The exchange hands the object to one caller even when two retire at once. Its reference is
  // moved to the list, not released: GetCachedInstance loads a bare pointer and counts it only
  // afterwards, and a release in between could free the object.
  TType<>* old = slot.exchange(nullptr, std::memory_order_acq_rel);
  if (!old) return;
  TCacheList& list = Caches();
  std::lock_guard<std::mutex> guard(list.Lock);
  list.Retired.push_back(old);
}

// Until it returns, the object belongs to this function alone, so each failing path frees it
// before raising.
TType<>* BuildInstance(PTypeInfo info, NativeUInt size, bool allowCustom, TClass valueClass, TTypeClass arrayClass,
                       TTypeClass recordClass, TOwnTypeMaker own) {
  TType<>* type = CreateDefaultType(info, size, allowCustom, arrayClass, recordClass);
  TType<>* mine = nullptr;
  try {
    mine = own ? own(*type) : nullptr;
  } catch (...) {
    FreeObject(type);
    throw;
  }
  if (mine) {
    FreeObject(type);
    type = Finish(mine, info, size);
  }
  // GetCachedInstance casts the result to TType<S> without a check, so an object of another value
  // type has to be stopped here.
  if (!type->InheritsFrom(valueClass)) {
    FreeObject(type);
    ExceptionHelper::Throw_NoDefaultTypeError(info ? info->Name : String());
  }
  return type;
}

void RegisterCustomType(PTypeInfo info, TTypeClass AType, TClass valueClass, TCacheSlot& defaultSlot) {
  if (!info) ExceptionHelper::Throw_CustomTypeHasNoRTTI();
  if (!AType) ExceptionHelper::Throw_ArgumentNilError(u"AType");
  // Refused at registration rather than at the first use. For bool the storage is Byte, so
  // TBooleanType, a TType<Byte>, passes.
  if (!TObject::ClassInheritsFrom(AType, valueClass)) ExceptionHelper::Throw_ArgumentNotSameTypeError(u"AType");
  TMonitorLock lock(CustomTypes);
  Pointer key = const_cast<TTypeInfo*>(info);
  if (CustomTypes->ContainsKey(key)) ExceptionHelper::Throw_CustomTypeAlreadyRegistered(info->Name);
  CustomTypes->Add(key, const_cast<TClassInfo*>(AType));
  // Objects already handed out stay usable; a later Default finds the slot empty and builds anew.
  // The Standard slot is left alone, since Standard does not consult the registry.
  RetireInstance(defaultSlot);
}

void UnregisterCustomType(PTypeInfo info, TCacheSlot& defaultSlot) {
  if (!info) ExceptionHelper::Throw_CustomTypeHasNoRTTI();
  TMonitorLock lock(CustomTypes);
  Pointer key = const_cast<TTypeInfo*>(info);
  if (!CustomTypes->ContainsKey(key)) ExceptionHelper::Throw_CustomTypeNotYetRegistered(info->Name);
  CustomTypes->Remove(key);
  RetireInstance(defaultSlot);
}

// Looks at the type's own entry only: a class that merely inherits an ancestor's registration
// answers false. Nil answers false, where registering it raises.
bool IsCustomTypeRegistered(PTypeInfo info) {
  if (!info) return false;
  TMonitorLock lock(CustomTypes);
  return CustomTypes->ContainsKey(const_cast<TTypeInfo*>(info));
}

// Slots are emptied before anything is released, so none is left pointing to a freed object. Both
// lists are cleared, so a second call cannot release the same reference twice.
void ReleaseCachedInstances() {
  TCacheList& list = Caches();
  std::vector<TType<>*> release;
  {
    std::lock_guard<std::mutex> guard(list.Lock);
    for (TCacheSlot* slot : list.Slots)
      if (TType<>* type = slot->exchange(nullptr, std::memory_order_acq_rel)) release.push_back(type);
    release.insert(release.end(), list.Retired.begin(), list.Retired.end());
    list.Slots.clear();
    list.Retired.clear();
  }
  // Outside the lock, because a release may run a destructor and std::mutex is not re-entrant: a
  // destructor that reached PublishInstance or RetireInstance would block forever. An object still
  // referenced elsewhere outlives this.
  for (TType<>* type : release) type->_Release();
}

}  // namespace qm_detail

// ---------------------------------------------------------------------------

namespace {

// The custom classes of the types whose storage the factory would
// otherwise describe, in their order of registration.
void RegisterCustomTypes() {
  // Without its entry, bool would get the Byte class and be handled as a number. A second run
  // against the same registry would raise on this line.
  TType<bool>::Register(TBooleanType::StaticClass());
  TType<alias::ByteBool>::Register(TByteBoolType::StaticClass());
  TType<alias::WordBool>::Register(TWordBoolType::StaticClass());
  TType<alias::LongBool>::Register(TLongBoolType::StaticClass());
  TType<alias::TDate>::Register(TDateType::StaticClass());
  TType<alias::TTime>::Register(TTimeType::StaticClass());
  TType<alias::TDateTime>::Register(TDateTimeType::StaticClass());
  TType<alias::OleVariant>::Register(TVariantType::StaticClass());
  TType<alias::UCS4Char>::Register(TUCS4CharType::StaticClass());
  TType<alias::UCS4String>::Register(TUCS4StringType::StaticClass());
  TType<alias::UTF8String>::Register(TUTF8StringType::StaticClass());
  TType<alias::RawByteString>::Register(TRawByteStringType::StaticClass());
}

// Must name the same types as RegisterCustomTypes. Each has to be registered still, since removing
// a missing entry raises. Any cached Default objects move to the retired list.
void UnregisterCustomTypes() {
  TType<bool>::Unregister();
  TType<alias::ByteBool>::Unregister();
  TType<alias::WordBool>::Unregister();
  TType<alias::LongBool>::Unregister();
  TType<alias::TDate>::Unregister();
  TType<alias::TTime>::Unregister();
  TType<alias::TDateTime>::Unregister();
  TType<alias::OleVariant>::Unregister();
  TType<alias::UCS4Char>::Unregister();
  TType<alias::UCS4String>::Unregister();
  TType<alias::UTF8String>::Unregister();
  TType<alias::RawByteString>::Unregister();
}

}  // namespace

// The registry must exist before RegisterCustomTypes, which locks it. The tables must be filled
// before the first Default or Standard call, which would otherwise raise.
void InitializeTypesUnit() {
  RegisterBasicTypeClasses();
  CustomTypes = NewObject<TCorePointerDictionary>();
  RegisterCustomTypes();
}

void FinalizeTypesUnit() {
  UnregisterCustomTypes();
  TCorePointerDictionary* registry = CustomTypes;
  // Cleared before the free, so a later CreateCustomType sees nil and answers nil instead of
  // locking a freed dictionary.
  CustomTypes = nullptr;
  FreeObject(registry);
  // Comes last because unregistering has just retired objects: a cached TDate default went from
  // its slot to the retired list and is released here.
  qm_detail::ReleaseCachedInstances();
}

}  // namespace typesupport

QM_CLASS_IMPL(typesupport::TType<>)
QM_CLASS_IMPL(typesupport::TTypeExtension)
QM_CLASS_IMPL(typesupport::TTypeExtender)
QM_CLASS_IMPL(typesupport::TVariantType)
QM_CLASS_IMPL(typesupport::TBinaryType)
QM_CLASS_IMPL(typesupport::T3BytesType)
QM_CLASS_IMPL(typesupport::TDynArrayType)
QM_CLASS_IMPL(typesupport::TUCS4StringType)
QM_CLASS_IMPL(typesupport::TInterfaceType)
QM_CLASS_IMPL(typesupport::TPointerType)
QM_CLASS_IMPL(typesupport::TMetaclassType)
QM_CLASS_IMPL(typesupport::TMethodType)
QM_CLASS_IMPL(typesupport::TProcedureType)

