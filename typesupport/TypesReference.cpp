// The reference-like type objects: interfaces, pointers, class references,
// method references and procedure addresses.
#include <cstring>
#include <new>

#include "platform/rtl/Format.h"
#include "platform/rtl/Rtti.h"
#include "typesupport/Types.h"

namespace typesupport {

PTypeInfo TypeInfoFor(TTypeTag<TMethod>) {
  static const PTypeInfo info =
      ::qm_detail::MakeProcInfo(tkMethod, sizeof(TMethod), ::qm_detail::ValueOpsOf<TMethod>::Get(), {}, nullptr);
  return info;
}

namespace qm_detail {

inline constexpr const char16_t* SReference = u"(Reference: 0x%8X)";

// The whole address, at least 8 digits wide.
String ReferenceText(const void* p) {
  return Format(SReference, {static_cast<Int64>(reinterpret_cast<uintptr_t>(p))});
}
NativeInt CompareAddresses(const void* a, const void* b) {
  uintptr_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}
NativeInt HashAddress(const void* p) { return static_cast<NativeInt>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace qm_detail

namespace {

using qm_detail::CompareAddresses;
using qm_detail::HashAddress;
using qm_detail::ReferenceText;

// An address cannot live in a LongWord here: it travels as a UInt64.
bool AddressToVariant(const void* p, Variant& r) {
  r = Variant(static_cast<UInt64>(reinterpret_cast<uintptr_t>(p)));
  return true;
}
bool AddressFromVariant(const Variant& v, Pointer& r) {
  try {
    r = reinterpret_cast<Pointer>(static_cast<uintptr_t>(v.AsUInt64()));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

TInterfaceType::TInterfaceType() { FTypeFamily = tfInterface; }
NativeInt TInterfaceType::Compare(const Ref<IInterface>& a, const Ref<IInterface>& b) const {
  return CompareAddresses(a.Get(), b.Get());
}
NativeInt TInterfaceType::GenerateHashCode(const Ref<IInterface>& v) const { return HashAddress(v.Get()); }
String TInterfaceType::GetString(const Ref<IInterface>& v) const { return ReferenceText(v.Get()); }

TPointerType::TPointerType() { FTypeFamily = tfPointer; }
NativeInt TPointerType::Compare(const Pointer& a, const Pointer& b) const { return CompareAddresses(a, b); }
NativeInt TPointerType::GenerateHashCode(const Pointer& v) const { return HashAddress(v); }
String TPointerType::GetString(const Pointer& v) const { return ReferenceText(v); }
bool TPointerType::TryConvertToVariant(const Pointer& v, Variant& r) const { return AddressToVariant(v, r); }
bool TPointerType::TryConvertFromVariant(const Variant& v, Pointer& r) const { return AddressFromVariant(v, r); }

const TRttiType* TPointerType::RecordCheck(IContext* AContext, const TValueInfo& AInfo) const {
  const auto* pointer = dynamic_cast<const TRttiPointerType*>(AContext->GetTypeInformation(TypeInfo()));
  const TRttiType* record = pointer ? pointer->ReferredType() : nullptr;
  if (!record || record->TypeKind() != tkRecord) ExceptionHelper::Throw_Unserializable(AInfo.Label(), Name());
  if (!FCanBeSerialized.Get([&] { return TypeIsSerializable(record); }))
    ExceptionHelper::Throw_MarkedUnserializable(AInfo.Label(), Name());
  return record;
}

void TPointerType::DoSerialize(const TValueInfo& AInfo, const Pointer& AValue, ISerializationContext* AContext) const {
  const TRttiType* record = RecordCheck(AContext, AInfo);
  if (!AContext->StartRecordPointerType(AInfo, AValue)) return;
  SerProcessMembers(TSerializationGuts::Create(record, AContext, nullptr), AValue, true);
  AContext->EndComplexType();
}

void TPointerType::DoDeserialize(const TValueInfo& AInfo, Pointer& AValue, IDeserializationContext* AContext) const {
  const TRttiType* record = RecordCheck(AContext, AInfo);
  if (!AContext->ExpectRecordPointerType(AInfo, AValue)) return;
  // The block is cleared and holds a record from the start, so that fields
  // that are not read (non-serialized ones) hold zero rather than what the
  // heap left there.
  PTypeInfo info = record->Handle();
  void* block = ::operator new(info->Size);
  std::memset(block, 0, info->Size);
  try {
    InitializeValue(block, info);
  } catch (...) {
    ::operator delete(block);
    throw;
  }
  AValue = block;
  try {
    AContext->RegisterReference(block);
    SerProcessMembers(TSerializationGuts::Create(record, nullptr, AContext), block, false);
    AContext->EndComplexType();
  } catch (...) {
    AValue = nullptr;
    FinalizeValue(block, info);
    ::operator delete(block);
    throw;
  }
}

TMetaclassType::TMetaclassType() { FTypeFamily = tfClassReference; }
NativeInt TMetaclassType::Compare(const TClass& a, const TClass& b) const { return CompareAddresses(a, b); }
NativeInt TMetaclassType::GenerateHashCode(const TClass& v) const { return HashAddress(v); }
String TMetaclassType::GetString(const TClass& v) const { return v ? String(v->Name) : String(); }
void TMetaclassType::DoSerialize(const TValueInfo& AInfo, const TClass& AValue, ISerializationContext* AContext) const {
  AContext->AddValue(AInfo, AValue);
}
void TMetaclassType::DoDeserialize(const TValueInfo& AInfo, TClass& AValue, IDeserializationContext* AContext) const {
  AContext->GetValue(AInfo, AValue);
}

TMethodType::TMethodType() { FTypeFamily = tfMethod; }
NativeInt TMethodType::Compare(const TMethod& a, const TMethod& b) const { return BinaryCompare(&a, &b, sizeof(TMethod)); }
NativeInt TMethodType::GenerateHashCode(const TMethod& v) const { return BinaryHash(&v, sizeof(TMethod)); }
String TMethodType::GetString(const TMethod& v) const { return ReferenceText(v.Code); }

TProcedureType::TProcedureType() { FTypeFamily = tfMethod; }
NativeInt TProcedureType::Compare(const Pointer& a, const Pointer& b) const { return CompareAddresses(a, b); }
NativeInt TProcedureType::GenerateHashCode(const Pointer& v) const { return HashAddress(v); }
String TProcedureType::GetString(const Pointer& v) const { return ReferenceText(v); }
bool TProcedureType::TryConvertToVariant(const Pointer& v, Variant& r) const { return AddressToVariant(v, r); }
bool TProcedureType::TryConvertFromVariant(const Variant& v, Pointer& r) const { return AddressFromVariant(v, r); }

}  // namespace typesupport
