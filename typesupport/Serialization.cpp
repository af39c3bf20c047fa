/*
 * Turns labelled and unlabelled calls of hand-written serialization code into calls on a storage
 * context, for writing and for reading. Arguments become value infos, which refuse nil and empty
 * input before the context sees them. Openings call the context first and then push on the block
 * stack; closings check the stack, call the context and then pop. That order keeps the block count
 * in step with the context when a call raises.
 */
#include "typesupport/Serialization.h"

#include <cstring>

#include "platform/rtl/Rtti.h"
#include "typesupport/Exceptions.h"

namespace typesupport {

// The check must come first because the label is read from the type itself. ElementTypeInfo relies
// on it to refuse a type for which the context has no RTTI.
TValueInfo TValueInfo::Create(const TRttiType* AType) {
  if (!AType) ExceptionHelper::Throw_ArgumentNilError(u"AType");
  return TValueInfo(AType, AType->Name());
}

TValueInfo TValueInfo::Create(const TRttiField* AField) {
  if (!AField) ExceptionHelper::Throw_ArgumentNilError(u"AField");
  return TValueInfo(AField, AField->Name());
}

// The given label replaces the field's own name, while the info still points to the field. With
// both arguments bad, "AField" is the one reported.
TValueInfo TValueInfo::Create(const TRttiField* AField, const String& ALabel) {
  if (!AField) ExceptionHelper::Throw_ArgumentNilError(u"AField");
  if (ALabel.empty()) ExceptionHelper::Throw_ArgumentNilError(u"ALabel");
  return TValueInfo(AField, ALabel);
}

// An empty label is refused because it is what marks the indexed info; the info made here has no
// RTTI object.
TValueInfo TValueInfo::Create(const String& ALabel) {
  if (ALabel.empty()) ExceptionHelper::Throw_ArgumentNilError(u"ALabel");
  return TValueInfo(nullptr, ALabel);
}

// ---------------------------------------------------------------------------

namespace qm_detail {

void TMicroStack::Push() {
  // FStackPtr is both the depth and the next free slot. The constructor makes 16 slots, so the
  // 17th nested opening finds 16 == 16 and doubles them to 32. Doubling depends on the size never
  // being zero.
  if (FStackPtr == FMicroStack.size()) FMicroStack.resize(FMicroStack.size() * 2);
  FMicroStack[FStackPtr++] = FElementInfo;
  FElementInfo = TValueInfo::Indexed();
}

void TMicroStack::CheckPop() const {
  // Closing with nothing open would close a block of the code around us
  // (usually the enclosing object's), so nothing reaches the context.
  if (FStackPtr == 0) ::AssertFailed(u"Assertion failure", "Tarvix.Common.BigCardinal.Serialization", __LINE__);
}

// Needs CheckPop beforehand: the depth is unsigned, so decrementing it at 0 would wrap round and
// index far outside the vector. At depth 3 it restores slot 2 and leaves depth 2.
void TMicroStack::Pop() { FElementInfo = FMicroStack[--FStackPtr]; }

}  // namespace qm_detail

namespace {

// The element info of a list over a type: the only context call that may
// come before an argument check.
TValueInfo ElementTypeInfo(IContext* AContext, PTypeInfo AElementType) {
  if (!AElementType) ExceptionHelper::Throw_ArgumentNilError(u"AElementType");
  // The context answers nil for a type it cannot describe, and Create then reports "AType"; a nil
  // argument was already reported as "AElementType".
  return TValueInfo::Create(AContext->GetTypeInformation(AElementType));
}

}  // namespace

// ---------------------------------------------------------------------------

TSerializationData::TSerializationData(ISerializationContext* AContext) : FInContext(AContext) {
  if (!AContext) ExceptionHelper::Throw_ArgumentNilError(u"AContext");
}

void TSerializationData::AddValue(const String& ALabel, const void* AValue, NativeUInt ASize) {
  FInContext->AddBinaryValue(TValueInfo::Create(ALabel), AValue, ASize);
}

void TSerializationData::AddElement(const void* AValue, NativeUInt ASize) {
  FInContext->AddBinaryValue(FStack.ElementInfo(), AValue, ASize);
}

void TSerializationData::StartBlock(const String& ALabel) {
  // If the context raises here, nothing has been pushed and no EndBlock is owed.
  FInContext->StartRecordType(TValueInfo::Create(ALabel));
  FStack.Push();
}

void TSerializationData::StartBlock() {
  FInContext->StartRecordType(FStack.ElementInfo());
  FStack.Push();
}

void TSerializationData::StartList(const TValueInfo& AInfo, const TValueInfo& AElementInfo,
                                   NativeUInt AElementCount) {
  // AInfo may refer to the stack's current element info, which Push overwrites, so the context has
  // to be called first.
  FInContext->StartArrayType(AInfo, AElementInfo, AElementCount);
  FStack.Push();
}

void TSerializationData::StartListBlock(const String& ALabel, const String& AElementLabel,
                                        NativeUInt AElementCount) {
  TValueInfo element = TValueInfo::Create(AElementLabel);
  StartList(TValueInfo::Create(ALabel), element, AElementCount);
}

void TSerializationData::StartListBlock(const String& ALabel, PTypeInfo AElementType, NativeUInt AElementCount) {
  // A separate statement fixes the order, which C++ leaves open between function arguments: a nil
  // type is reported before an empty list label.
  TValueInfo element = ElementTypeInfo(FInContext.Get(), AElementType);
  StartList(TValueInfo::Create(ALabel), element, AElementCount);
}

void TSerializationData::StartListBlock(const String& AElementLabel, NativeUInt AElementCount) {
  // The only string here labels the elements; the list itself goes under the current element info.
  StartList(FStack.ElementInfo(), TValueInfo::Create(AElementLabel), AElementCount);
}

void TSerializationData::StartListBlock(PTypeInfo AElementType, NativeUInt AElementCount) {
  StartList(FStack.ElementInfo(), ElementTypeInfo(FInContext.Get(), AElementType), AElementCount);
}

void TSerializationData::EndBlock() {
  FStack.CheckPop();
  // If this raises, the block stays counted as open.
  FInContext->EndComplexType();
  FStack.Pop();
}

// ---------------------------------------------------------------------------

TDeserializationData::TDeserializationData(IDeserializationContext* AContext) : FOutContext(AContext) {
  if (!AContext) ExceptionHelper::Throw_ArgumentNilError(u"AContext");
}

void TDeserializationData::GetSized(const TValueInfo& AInfo, void* AValue, NativeUInt ASize) {
  const String& name = AInfo.Label();
  // The lambda captures by reference, which holds because the context calls it before
  // GetBinaryValue returns.
  FOutContext->GetBinaryValue(AInfo, [&](NativeUInt AStoredSize) -> Pointer {
    // The sizes must be equal, not merely fit: with 8 bytes stored and ASize 4, or the reverse, it
    // raises before a byte is copied.
    if (AStoredSize != ASize) ExceptionHelper::Throw_BinaryValueSizeMismatch(name, u"?");
    return AValue;
  });
}

void TDeserializationData::GetValue(const String& ALabel, void* AValue, NativeUInt ASize) {
  GetSized(TValueInfo::Create(ALabel), AValue, ASize);
}

void TDeserializationData::GetElement(void* AValue, NativeUInt ASize) {
  GetSized(FStack.ElementInfo(), AValue, ASize);
}

void TDeserializationData::ExpectBlock(const String& ALabel) {
  FOutContext->ExpectRecordType(TValueInfo::Create(ALabel));
  FStack.Push();
}

void TDeserializationData::ExpectBlock() {
  FOutContext->ExpectRecordType(FStack.ElementInfo());
  FStack.Push();
}

NativeUInt TDeserializationData::ExpectList(const TValueInfo& AInfo, const TValueInfo& AElementInfo) {
  NativeUInt count = 0;
  // The count is an output, filled from the storage and returned so that the caller knows how many
  // elements to read.
  FOutContext->ExpectArrayType(AInfo, AElementInfo, count);
  FStack.Push();
  return count;
}

NativeUInt TDeserializationData::ExpectListBlock(const String& AElementLabel) {
  // As in writing, a lone string is the label of the elements, not of the list.
  return ExpectList(FStack.ElementInfo(), TValueInfo::Create(AElementLabel));
}

NativeUInt TDeserializationData::ExpectListBlock(const String& ALabel, const String& AElementLabel) {
  TValueInfo element = TValueInfo::Create(AElementLabel);
  return ExpectList(TValueInfo::Create(ALabel), element);
}

NativeUInt TDeserializationData::ExpectListBlock(const String& ALabel, PTypeInfo AElementType) {
  // Resolved ahead of the list label, so errors come in the same order as in StartListBlock.
  TValueInfo element = ElementTypeInfo(FOutContext.Get(), AElementType);
  return ExpectList(TValueInfo::Create(ALabel), element);
}

NativeUInt TDeserializationData::ExpectListBlock(PTypeInfo AElementType) {
  return ExpectList(FStack.ElementInfo(), ElementTypeInfo(FOutContext.Get(), AElementType));
}

void TDeserializationData::EndBlock() {
  FStack.CheckPop();
  FOutContext->EndComplexType();
  FStack.Pop();
}

}  // namespace typesupport

// Stands outside the namespace and therefore names the class in full; it goes with the QM_CLASS
// line in the class body.
QM_CLASS_IMPL(typesupport::NonSerializedAttribute)
