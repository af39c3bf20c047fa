// The walk over the reflection model that serializes records, static arrays
// and objects piece by piece through the type objects of the pieces.
#include "platform/rtl/Rtti.h"
#include "typesupport/Types.h"

namespace typesupport {

bool FieldIsNonSerialized(const TRttiField* AField) {
  for (const TCustomAttribute* attribute : AField->GetAttributes())
    if (attribute->InheritsFrom(NonSerializedAttribute::StaticClass())) return true;
  return false;
}

namespace qm_detail {
const TRttiType* WalkedType(IContext* AContext, const TType<>& AType, const TValueInfo& AInfo) {
  const TRttiType* type = AContext->GetTypeInformation(AType.TypeInfo());
  if (!type) ExceptionHelper::Throw_WrongOrMissingRTTI(AInfo.Label(), AType.Name());
  return type;
}
}  // namespace qm_detail

namespace {

IContext* ContextOf(const TType<>::TSerializationGuts& AGuts, bool ASerialize) {
  if (ASerialize) return AGuts.FInContext.Get();
  return AGuts.FOutContext.Get();
}

void EndComplexType(const TType<>::TSerializationGuts& AGuts, bool ASerialize) {
  if (ASerialize)
    AGuts.FInContext->EndComplexType();
  else
    AGuts.FOutContext->EndComplexType();
}

TType<>::TSerializationGuts GutsFor(const TRttiType* AType, const TType<>::TSerializationGuts& AGuts) {
  return TType<>::TSerializationGuts::Create(AType, AGuts.FInContext.Get(), AGuts.FOutContext.Get());
}

}  // namespace

void TType<>::SerProcessFields(const TSerializationGuts& AGuts, const TValueInfo& AInfo, NativeUInt ACount,
                               void* AValue, bool ASerialize) {
  IContext* context = ContextOf(AGuts, ASerialize);
  PTypeInfo handle = AGuts.FType->Handle();
  TTypeKind kind = AGuts.FType->TypeKind();
  NativeUInt size = static_cast<NativeUInt>(AGuts.FType->TypeSize());
  // Static arrays and records without a class of their own are walked here.
  TTypeObjectFactory factory = [handle, kind, size]() -> TObject* {
    if (TType<>* custom = CreateCustomType(handle)) {
      // It works on values of this type: it carries this type's information.
      custom->AssignTypeInfo(handle, size);
      return custom;
    }
    if (kind == tkArray || kind == tkRecord) return nullptr;
    return CreateDefaultType(handle, size, false, nullptr, nullptr);
  };
  TObject* obj = context->GetTypeObject(handle, factory);
  TType<>* type = obj ? As<TType<>>(obj) : nullptr;

  Byte* p = static_cast<Byte*>(AValue);
  if (type) {
    for (NativeUInt i = 0; i < ACount; ++i, p += size) {
      if (ASerialize)
        type->SerializeUntyped(AInfo, p, AGuts.FInContext.Get());
      else
        type->DeserializeUntyped(AInfo, p, AGuts.FOutContext.Get());
    }
  } else if (kind == tkArray) {
    for (NativeUInt i = 0; i < ACount; ++i, p += size) SerProcessStaticArray(AGuts, AInfo, p, ASerialize);
  } else if (kind == tkRecord) {
    if (!TypeIsSerializable(AGuts.FType)) ExceptionHelper::Throw_MarkedUnserializable(AInfo.Label(), AGuts.FType->Name());
    for (NativeUInt i = 0; i < ACount; ++i, p += size) {
      if (ASerialize)
        AGuts.FInContext->StartRecordType(AInfo);
      else
        AGuts.FOutContext->ExpectRecordType(AInfo);
      SerProcessMembers(AGuts, p, ASerialize);
      EndComplexType(AGuts, ASerialize);
    }
  } else {
    ::AssertFailed(u"Type object not obtained! Should never get here!", "Tarvix.Common.BigCardinal.Types", __LINE__);
  }
}

void TType<>::SerProcessStaticArray(const TSerializationGuts& AGuts, const TValueInfo& AInfo, void* AValue,
                                    bool ASerialize) {
  const auto* array = dynamic_cast<const TRttiArrayType*>(AGuts.FType);
  const TRttiType* element = array ? array->ElementType() : nullptr;
  if (!element) ExceptionHelper::Throw_WrongOrMissingRTTI(AInfo.Label(), AGuts.FType->Name());
  NativeUInt count = static_cast<NativeUInt>(array->TotalElementCount());
  TValueInfo elementInfo = TValueInfo::Create(element);
  if (ASerialize) {
    AGuts.FInContext->StartArrayType(AInfo, elementInfo, count);
  } else {
    NativeUInt stored = 0;
    AGuts.FOutContext->ExpectArrayType(AInfo, elementInfo, stored);
    // Reading another count than the array holds would put every later
    // value out of step.
    if (stored != count) ExceptionHelper::Throw_InvalidArray(AInfo.Label());
  }
  SerProcessFields(GutsFor(element, AGuts), TValueInfo::Indexed(), count, AValue, ASerialize);
  EndComplexType(AGuts, ASerialize);
}

void TType<>::SerProcessMembers(const TSerializationGuts& AGuts, void* AValue, bool ASerialize) {
  if (!AValue) return;
  for (const TRttiField* field : AGuts.FType->GetFields()) {
    if (FieldIsNonSerialized(field)) continue;
    const TRttiType* fieldType = field->FieldType();
    if (!fieldType) ExceptionHelper::Throw_WrongOrMissingRTTI(field->Name(), AGuts.FType->Name());
    String label = field->Name();
    // A field hidden by a descendant's field of the same name is labelled
    // by its declaring unit and class, so that both can be stored.
    if (AGuts.FType->IsInstance() && AGuts.FType->GetField(field->Name()) != field) {
      const TRttiType* owner = field->Parent();
      label = owner->Handle()->UnitName + u"." + owner->Name() + u"." + field->Name();
    }
    SerProcessFields(GutsFor(fieldType, AGuts), TValueInfo::Create(field, label), 1,
                     static_cast<Byte*>(AValue) + field->Offset(), ASerialize);
  }
}

}  // namespace typesupport
