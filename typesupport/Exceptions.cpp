#include "typesupport/Exceptions.h"

#include "platform/rtl/Format.h"

namespace typesupport {

namespace {

// The template is only parsed for placeholders; the arguments go in as they
// are, so a "%" or a quote in a name never changes the message's shape.
template <class E>
[[noreturn]] void Raise(const char16_t* templ) {
  throw E(String(templ));
}
template <class E>
[[noreturn]] void Raise(const char16_t* templ, std::initializer_list<TVarRec> args) {
  throw E(Format(templ, args));
}

}  // namespace

using namespace resources;

void ExceptionHelper::Throw_ArgumentConverError(const String& ArgName) {
  Raise<EConvertError>(SArgumentConverError, {ArgName});
}
void ExceptionHelper::Throw_ArgumentNilError(const String& ArgName) {
  Raise<ENilArgumentException>(SArgumentNilError, {ArgName});
}
void ExceptionHelper::Throw_ArgumentNotSameTypeError(const String& ArgName) {
  Raise<ENotSameTypeArgumentException>(SArgumentNotSameTypeError, {ArgName});
}
void ExceptionHelper::Throw_ArgumentOutOfRangeError(const String& ArgName) {
  Raise<EArgumentOutOfRangeException>(SArgumentOutOfRangeError, {ArgName});
}
void ExceptionHelper::Throw_ArgumentOutOfSpaceError(const String& ArgName) {
  Raise<EArgumentOutOfSpaceException>(SArgumentOutOfSpaceError, {ArgName});
}
void ExceptionHelper::Throw_BadSerializationContext(const String& EntityName) {
  Raise<ESerializationException>(SBadSerializationContext, {EntityName});
}
void ExceptionHelper::Throw_BinaryValueSizeMismatch(const String& EntityName, const String& TypeName) {
  Raise<ESerializationValueException>(SBinaryValueSizeMismatch, {EntityName, TypeName});
}
void ExceptionHelper::Throw_CannotSelfReferenceError() {
  Raise<ECannotSelfReferenceException>(SCannotSelfReferenceError);
}
void ExceptionHelper::Throw_ClassNotFound(const String& EntityName, const String& ClassName) {
  // The template names the class first.
  Raise<ESerializationReferenceException>(SClassNotFound, {ClassName, EntityName});
}
void ExceptionHelper::Throw_CollectionChangedError() {
  Raise<ECollectionChangedException>(SCollectionChangedError);
}
void ExceptionHelper::Throw_CollectionEmptyError() { Raise<ECollectionEmptyException>(SCollectionEmptyError); }
void ExceptionHelper::Throw_CollectionHasMoreThanOneElement() {
  Raise<ECollectionNotOneException>(SCollectionHasMoreThanOneElement);
}
void ExceptionHelper::Throw_CollectionHasNoFilteredElements() {
  Raise<ECollectionFilteredEmptyException>(SCollectionHasNoFilteredElements);
}
void ExceptionHelper::Throw_ConversionNotSupported(const String& ToTypeName) {
  Raise<ETypeConversionNotSupported>(SConversionNotSupported, {ToTypeName});
}
void ExceptionHelper::Throw_CustomTypeAlreadyRegistered(const String& TypeName) {
  Raise<ETypeException>(SCustomTypeAlreadyRegistered, {TypeName});
}
void ExceptionHelper::Throw_CustomTypeHasNoRTTI() { Raise<ETypeException>(SCustomTypeHasNoRTTI); }
void ExceptionHelper::Throw_CustomTypeNotYetRegistered(const String& TypeName) {
  Raise<ETypeException>(SCustomTypeNotYetRegistered, {TypeName});
}
void ExceptionHelper::Throw_DefaultConstructorNotAllowedError() {
  Raise<EDefaultConstructorNotAllowed>(SDefaultConstructorNotAllowedError);
}
void ExceptionHelper::Throw_DeserializationReadError(const String& EntityName) {
  Raise<ESerializationException>(SDeserializationReadError, {EntityName});
}
void ExceptionHelper::Throw_DivByZeroError() { Raise<EDivByZero>(SDivByZeroError); }
void ExceptionHelper::Throw_DuplicateKeyError(const String& ArgName) {
  Raise<EDuplicateKeyException>(SDuplicateKeyError, {ArgName});
}
void ExceptionHelper::Throw_ElementAlreadyPartOfCollectionError(const String& ArgName) {
  Raise<EElementAlreadyInACollection>(SElementAlreadyPartOfCollectionError, {ArgName});
}
void ExceptionHelper::Throw_ElementNotPartOfCollectionError(const String& ArgName) {
  Raise<EElementNotPartOfCollection>(SElementNotPartOfCollectionError, {ArgName});
}
void ExceptionHelper::Throw_ExpectedReferencedType(const String& EntityName) {
  Raise<ESerializationException>(SExpectedReferencedType, {EntityName});
}
void ExceptionHelper::Throw_InvalidArgumentFormatError(const String& ArgName) {
  Raise<EArgumentFormatException>(SInvalidArgumentFormatError, {ArgName});
}
void ExceptionHelper::Throw_InvalidArray(const String& EntityName) {
  Raise<ESerializationException>(SInvalidArray, {EntityName});
}
void ExceptionHelper::Throw_InvalidDeserializationValue(const String& EntityName) {
  Raise<ESerializationValueException>(SInvalidDeserializationValue, {EntityName});
}
void ExceptionHelper::Throw_InvalidFloatParam(const String& ArgName) {
  Raise<EInvalidOp>(SInvalidFloatParam, {ArgName});
}
void ExceptionHelper::Throw_InvalidSerializationIdentifier(const String& IdName) {
  Raise<ESerializationException>(SInvalidSerializationIdentifier, {IdName});
}
void ExceptionHelper::Throw_KeyNotFoundError(const String& ArgName) {
  Raise<EKeyNotFoundException>(SKeyNotFoundError, {ArgName});
}
void ExceptionHelper::Throw_MarkedUnserializable(const String& EntityName, const String& TypeName) {
  Raise<ESerializationException>(SMarkedUnserializable, {EntityName, TypeName});
}
void ExceptionHelper::Throw_MissingCompositeType() { Raise<EFieldMissingException>(SMissingCompositeType); }
void ExceptionHelper::Throw_MissingFieldError(const String& TypeName, const String& FieldName) {
  // The template names the field first, then the type twice.
  Raise<EFieldMissingException>(SMissingFieldError, {FieldName, TypeName, TypeName});
}
void ExceptionHelper::Throw_NeedsRounding() { Raise<EInvalidOp>(SNeedsRounding); }
void ExceptionHelper::Throw_NoDefaultTypeError(const String& TypeName) {
  Raise<ETypeException>(SNoDefaultTypeError, {TypeName});
}
void ExceptionHelper::Throw_NoMathExtensionForType(const String& TypeName) {
  Raise<ETypeExtensionException>(SNoMathExtensionForType, {TypeName});
}
void ExceptionHelper::Throw_NullValueRequested() { Raise<ENullValueException>(SNullValueRequested); }
void ExceptionHelper::Throw_OverflowError() { Raise<EOverflow>(SOverflowError); }
void ExceptionHelper::Throw_PositionOccupiedError() {
  Raise<EPositionOccupiedException>(SPositionOccupiedError);
}
void ExceptionHelper::Throw_RefRegisteredOrIsNil(const String& EntityName) {
  Raise<ESerializationReferenceException>(SRefRegisteredOrIsNil, {EntityName});
}
void ExceptionHelper::Throw_ReferencePointNotYetDeserialized(const String& EntityName) {
  Raise<ESerializationReferenceException>(SReferencePointNotYetDeserialized, {EntityName});
}
void ExceptionHelper::Throw_RuntimeTypeRestrictionFailed(const String& TypeName) {
  Raise<ETypeException>(SRuntimeTypeRestrictionFailed, {TypeName});
}
void ExceptionHelper::Throw_TheBoxIsEmpty() { Raise<EEmptyBoxException>(STheBoxIsEmpty); }
void ExceptionHelper::Throw_TypeExtensionAlreadyRegistered(const String& TypeName) {
  Raise<ETypeExtensionException>(STypeExtensionAlreadyRegistered, {TypeName});
}
void ExceptionHelper::Throw_TypeExtensionNotYetRegistered(const String& TypeName) {
  Raise<ETypeExtensionException>(STypeExtensionNotYetRegistered, {TypeName});
}
void ExceptionHelper::Throw_TypeIncompatibleWithVariantArray(const String& TypeName) {
  Raise<ETypeIncompatibleWithVariantArray>(STypeIncompatibleWithVariantArray, {TypeName});
}
void ExceptionHelper::Throw_UnexpectedDeserializationEntity(const String& EntityName) {
  Raise<ESerializationValueException>(SUnexpectedDeserializationEntity, {EntityName});
}
void ExceptionHelper::Throw_UnexpectedReferencedType(const String& EntityName) {
  Raise<ESerializationException>(SUnexpectedReferencedType, {EntityName});
}
void ExceptionHelper::Throw_Unserializable(const String& EntityName, const String& TypeName) {
  Raise<ESerializationException>(SUnserializable, {EntityName, TypeName});
}
void ExceptionHelper::Throw_ValueSerializationFailed(const String& TypeName) {
  Raise<ESerializationException>(SValueSerializationFailed, {TypeName});
}
void ExceptionHelper::Throw_WrongOrMissingRTTI(const String& EntityName, const String& TypeName) {
  Raise<ESerializationException>(SWrongOrMissingRTTI, {EntityName, TypeName});
}

}  // namespace typesupport

QM_CLASS_IMPL(typesupport::ETypeException)
QM_CLASS_IMPL(typesupport::ETypeConversionNotSupported)
QM_CLASS_IMPL(typesupport::ETypeIncompatibleWithVariantArray)
QM_CLASS_IMPL(typesupport::ETypeExtensionException)
QM_CLASS_IMPL(typesupport::EDefaultConstructorNotAllowed)
QM_CLASS_IMPL(typesupport::ENullValueException)
QM_CLASS_IMPL(typesupport::EEmptyBoxException)
QM_CLASS_IMPL(typesupport::ECannotSelfReferenceException)
QM_CLASS_IMPL(typesupport::ECollectionException)
QM_CLASS_IMPL(typesupport::ECollectionChangedException)
QM_CLASS_IMPL(typesupport::ECollectionEmptyException)
QM_CLASS_IMPL(typesupport::ECollectionNotOneException)
QM_CLASS_IMPL(typesupport::ECollectionFilteredEmptyException)
QM_CLASS_IMPL(typesupport::EDuplicateKeyException)
QM_CLASS_IMPL(typesupport::EKeyNotFoundException)
QM_CLASS_IMPL(typesupport::EElementNotPartOfCollection)
QM_CLASS_IMPL(typesupport::EElementAlreadyInACollection)
QM_CLASS_IMPL(typesupport::EPositionOccupiedException)
QM_CLASS_IMPL(typesupport::EArgumentFormatException)
QM_CLASS_IMPL(typesupport::ESerializationException)
QM_CLASS_IMPL(typesupport::EFieldMissingException)
QM_CLASS_IMPL(typesupport::ESerializationValueException)
QM_CLASS_IMPL(typesupport::ESerializationReferenceException)
QM_CLASS_IMPL(typesupport::ENilArgumentException)
QM_CLASS_IMPL(typesupport::ENotSameTypeArgumentException)
QM_CLASS_IMPL(typesupport::EArgumentOutOfSpaceException)
