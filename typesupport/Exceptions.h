/*
 * Sorts failures into families of exception classes, keeps the message texts and declares the
 * static routines through which a failed check ends. A caller finds a condition broken and calls
 * the matching routine with the names to show, and control leaves by exception. The %s marks in a
 * template decide which strings its routine must be given, so a template and its routine have to
 * change together. No routine depends on an earlier call, and the class that groups them holds no
 * state.
 */
#pragma once
// The exception classes of the type-support library and ExceptionHelper,
// the one place that raises them. Library code never constructs an
// exception itself: each failure is one ExceptionHelper routine, which
// formats its message template and raises its class. Every routine raises
// unconditionally.

#include "platform/rtl/Exceptions.h"

namespace typesupport {

// The second name is the base, and it decides which handlers see a failure. A handler for
// ETypeException also receives ETypeConversionNotSupported and ETypeIncompatibleWithVariantArray,
// but not ETypeExtensionException, which descends from Exception directly. In the same way a
// handler for EArgumentOutOfRangeException receives EArgumentOutOfSpaceException. Where both a
// base and its descendant are caught, the descendant's handler must come first. Changing a base
// here silently changes what existing handlers catch.
QM_EXCEPTION(ETypeException, Exception)
QM_EXCEPTION(ETypeConversionNotSupported, ETypeException)
QM_EXCEPTION(ETypeIncompatibleWithVariantArray, ETypeException)
QM_EXCEPTION(ETypeExtensionException, Exception)
QM_EXCEPTION(EDefaultConstructorNotAllowed, Exception)
QM_EXCEPTION(ENullValueException, Exception)
QM_EXCEPTION(EEmptyBoxException, Exception)
QM_EXCEPTION(ECannotSelfReferenceException, Exception)
// Never raised itself: the base by which callers catch every collection failure.
QM_EXCEPTION(ECollectionException, Exception)
QM_EXCEPTION(ECollectionChangedException, ECollectionException)
QM_EXCEPTION(ECollectionEmptyException, ECollectionException)
QM_EXCEPTION(ECollectionNotOneException, ECollectionException)
QM_EXCEPTION(ECollectionFilteredEmptyException, ECollectionException)
QM_EXCEPTION(EDuplicateKeyException, ECollectionException)
QM_EXCEPTION(EKeyNotFoundException, ECollectionException)
QM_EXCEPTION(EElementNotPartOfCollection, ECollectionException)
QM_EXCEPTION(EElementAlreadyInACollection, ECollectionException)
QM_EXCEPTION(EPositionOccupiedException, ECollectionException)
QM_EXCEPTION(EArgumentFormatException, Exception)
QM_EXCEPTION(ESerializationException, Exception)
QM_EXCEPTION(EFieldMissingException, ESerializationException)
QM_EXCEPTION(ESerializationValueException, ESerializationException)
QM_EXCEPTION(ESerializationReferenceException, ESerializationException)
QM_EXCEPTION(ENilArgumentException, EArgumentException)
QM_EXCEPTION(ENotSameTypeArgumentException, EArgumentException)
QM_EXCEPTION(EArgumentOutOfSpaceException, EArgumentOutOfRangeException)

// The message templates, loaded when a routine raises.
namespace resources {
// The %s marks are filled in the order in which they stand, one string for each. Being inline,
// these constants may be defined in a header that many source files include without clashing at
// link time.
inline constexpr const char16_t* SArgumentConverError = u"Argument \"%s\" cannot be converted to the desired format!";
// This text also serves for empty strings: TValueInfo::Create(u"") reports the argument "ALabel"
// as nil, although a string was passed.
inline constexpr const char16_t* SArgumentNilError = u"Argument \"%s\" is nil. Expected a normal non-disposed object!";
inline constexpr const char16_t* SArgumentNotSameTypeError = u"Argument \"%s\" is of a different type!";
inline constexpr const char16_t* SArgumentOutOfRangeError =
    u"Argument \"%s\" is out of range. An argument that falls into the required range of values is expected!";
// Speaks of a destination that is too small, where the template above speaks of a value outside
// its range.
inline constexpr const char16_t* SArgumentOutOfSpaceError =
    u"Argument \"%s\" does not have enough space to hold the result!";
inline constexpr const char16_t* SBadSerializationContext = u"Serialization engine left in broken state at \"%s\".";
// The entity comes first and its type second. A raw binary read knows no type name and gives "?"
// for the second.
inline constexpr const char16_t* SBinaryValueSizeMismatch =
    u"The expected size of \"%s\" (type \"%s\") entity differs from the size reported by the serializer!";
inline constexpr const char16_t* SCannotSelfReferenceError = u"The object cannot self-reference!";
// The missing class stands first and the entity that asked for it second, which is the reverse of
// the parameter order of Throw_ClassNotFound.
inline constexpr const char16_t* SClassNotFound =
    u"Class \"%s\" (as specified by \"%s\") could not be found in this application.";
inline constexpr const char16_t* SCollectionChangedError =
    u"Parent collection has changed. Cannot continue the operation!";
// For a collection that holds nothing at all; a predicate that matches none of the elements has
// its own text, SCollectionHasNoFilteredElements.
inline constexpr const char16_t* SCollectionEmptyError = u"The collection is empty! The operation cannot be performed!";
inline constexpr const char16_t* SCollectionHasMoreThanOneElement = u"The collection has more than one element!";
inline constexpr const char16_t* SCollectionHasNoFilteredElements =
    u"The applied predicate generates a void collection.";
// The name shown is that of the target type; the source type does not appear in the message.
inline constexpr const char16_t* SConversionNotSupported = u"Converting to type %s failed!";
inline constexpr const char16_t* SCustomTypeAlreadyRegistered =
    u"Custom type support for type \"%s\" is already registered!";
// Has no %s, since the type's name is not given to the routine either.
inline constexpr const char16_t* SCustomTypeHasNoRTTI = u"Custom type to be registered has no attached RTTI!";
inline constexpr const char16_t* SCustomTypeNotYetRegistered = u"Custom type support for type \"%s\" is not registered!";
inline constexpr const char16_t* SDefaultConstructorNotAllowedError = u"Default parameterless constructor not allowed!";
inline constexpr const char16_t* SDeserializationReadError =
    u"\"%s\" could not be read properly. Either the data is corrupt or storage end reached!";
inline constexpr const char16_t* SDivByZeroError = u"Division by zero!";
// The %s is the name of the parameter that carried the key, not the key itself: for a parameter
// AKey the message says "AKey" whatever its value was. SKeyNotFoundError and the two element
// templates below follow the same rule.
inline constexpr const char16_t* SDuplicateKeyError =
    u"The key given by the \"%s\" argument was already registered in the collection!";
// Forms a pair with the next template: this one is for an element owned by another collection, the
// next for an element that the present collection does not own.
inline constexpr const char16_t* SElementAlreadyPartOfCollectionError =
    u"The element given in the \"%s\" parameter is already a part of another collection!";
inline constexpr const char16_t* SElementNotPartOfCollectionError =
    u"The element given in the \"%s\" parameter is not a part of this collection!";
// Adjacent literals are joined as they stand, so the space that ends the first one keeps "a" and
// "referenced" apart. The opposite case, stored as a reference but read as a static type, is
// SUnexpectedReferencedType.
inline constexpr const char16_t* SExpectedReferencedType =
    u"The complex type being deserialized was stored without reference. The current \"%s\" entity expects a "
    u"referenced type.";
inline constexpr const char16_t* SInvalidArgumentFormatError =
    u"Argument \"%s\" has an invalid format and cannot be used!";
inline constexpr const char16_t* SInvalidArray =
    u"Failed to process array %s. The number of declared elements differs from the actual number of elements!";
inline constexpr const char16_t* SInvalidDeserializationValue = u"Failed to deserialize \"%s\". The types are different!";
inline constexpr const char16_t* SInvalidFloatParam =
    u"The value of parameter %s is NaN, Infinity, or cannot be represented properly.";
inline constexpr const char16_t* SInvalidSerializationIdentifier =
    u"\"%s\" does not represent a valid identifier in the current serializer or was already used!";
inline constexpr const char16_t* SKeyNotFoundError =
    u"The key given by the \"%s\" argument was not found in the collection!";
// The text [NonSerialized] refers to the mark that is declared in code as NonSerializedAttribute.
// The entity fills the first %s and its type the second.
inline constexpr const char16_t* SMarkedUnserializable =
    u"Class or record identified by \"%s\" cannot be serialized because its type \"%s\" was annotated with the "
    u"[NonSerialized] attribute!";
inline constexpr const char16_t* SMissingCompositeType =
    u"The current context of the serialization engine is corrupted! Expected to have a root type, but it's nil!";
// The one template with more marks than its routine has parameters: the field is needed once and
// the type twice. For field "X" of type "TFoo" the strings are "X", "TFoo", "TFoo".
inline constexpr const char16_t* SMissingFieldError =
    u"Field \"%s\" not found in type \"%s\"; or type \"%s\" is not a record or class.";
inline constexpr const char16_t* SNeedsRounding =
    u"The BigDecimal division operation failed. Rounding was not requested but it is necessary!";
inline constexpr const char16_t* SNoDefaultTypeError =
    u"No default type support could be created for the \"%s\" generic type!";
inline constexpr const char16_t* SNoMathExtensionForType = u"Type \"%s\" has no associated mathematical extension!";
inline constexpr const char16_t* SNullValueRequested = u"Requested value cannot be retrieved because the value is nil.";
inline constexpr const char16_t* SOverflowError = u"Arithmetic overflow encountered!";
inline constexpr const char16_t* SPositionOccupiedError =
    u"The requested position in the collection is already occupied by another element!";
// Covers two causes with one text, a reference registered before and a nil one, so the message
// alone does not tell them apart.
inline constexpr const char16_t* SRefRegisteredOrIsNil =
    u"Reference \"%s\" is already registered in the serializer or is a nil value!";
inline constexpr const char16_t* SReferencePointNotYetDeserialized =
    u"The entity referenced by \"%s\" is not yet deserialized!";
inline constexpr const char16_t* SRuntimeTypeRestrictionFailed = u"Run-time type restriction failed for \"%s\" type!";
inline constexpr const char16_t* STheBoxIsEmpty =
    u"Cannot perform the operation because the box contains no valid value! It was previously unboxed!";
inline constexpr const char16_t* STypeExtensionAlreadyRegistered =
    u"Type \"%s\" has an extension class already registered!";
inline constexpr const char16_t* STypeExtensionNotYetRegistered = u"Type \"%s\" has no extension class registered!";
inline constexpr const char16_t* STypeIncompatibleWithVariantArray = u"Cannot combine type %s with a variant array!";
inline constexpr const char16_t* SUnexpectedDeserializationEntity =
    u"Deserializing \"%s\" failed. Serializer reported that the value is missing or is not maching the read entity!";
// The reverse of SExpectedReferencedType: the storage holds a reference where the reader wants the
// contents in place.
inline constexpr const char16_t* SUnexpectedReferencedType =
    u"The complex type being deserialized was stored as reference. The current \"%s\" entity expects a static type.";
inline constexpr const char16_t* SUnserializable =
    u"The entity %s of type %s does not define any serialization/deserialization method!";
inline constexpr const char16_t* SValueSerializationFailed = u"Serialization of a value of type %s failed!";
inline constexpr const char16_t* SWrongOrMissingRTTI =
    u"Value \"%s\" of type \"%s\" cannot be serialized because it has missing or incomplete RTTI!";
}  // namespace resources

// Groups the raising routines as static members. Those without parameters belong to templates
// without a %s; the others take names to display, never the offending values.
class ExceptionHelper {
 public:
  // Deleted because there is nothing to instantiate: the routines are called on the class itself.
  ExceptionHelper() = delete;

  // The [[noreturn]] mark lets a caller write a check as a single statement and go on as if the
  // condition held, with no return after the call. A routine so marked must not come back:
  // returning from it is undefined behaviour, and callers would run on with the value they had
  // just refused.
  [[noreturn]] static void Throw_ArgumentConverError(const String& ArgName);
  // Callers pass the parameter's name as a literal, such as u"AField", so renaming a parameter
  // means changing the literal at its check too.
  [[noreturn]] static void Throw_ArgumentNilError(const String& ArgName);
  [[noreturn]] static void Throw_ArgumentNotSameTypeError(const String& ArgName);
  [[noreturn]] static void Throw_ArgumentOutOfRangeError(const String& ArgName);
  [[noreturn]] static void Throw_ArgumentOutOfSpaceError(const String& ArgName);
  [[noreturn]] static void Throw_BadSerializationContext(const String& EntityName);
  // Raised from inside the supplier that a context calls during a binary read, so the exception
  // passes through the context's own code on its way out.
  [[noreturn]] static void Throw_BinaryValueSizeMismatch(const String& EntityName, const String& TypeName);
  [[noreturn]] static void Throw_CannotSelfReferenceError();
  // Takes the entity before the class, while SClassNotFound shows the class before the entity; the
  // two strings have to be swapped when the message is formatted.
  [[noreturn]] static void Throw_ClassNotFound(const String& EntityName, const String& ClassName);
  [[noreturn]] static void Throw_CollectionChangedError();
  [[noreturn]] static void Throw_CollectionEmptyError();
  [[noreturn]] static void Throw_CollectionHasMoreThanOneElement();
  // Meant for a filter that left nothing over; Throw_CollectionEmptyError is for a collection
  // without elements.
  [[noreturn]] static void Throw_CollectionHasNoFilteredElements();
  [[noreturn]] static void Throw_ConversionNotSupported(const String& ToTypeName);
  [[noreturn]] static void Throw_CustomTypeAlreadyRegistered(const String& TypeName);
  [[noreturn]] static void Throw_CustomTypeHasNoRTTI();
  [[noreturn]] static void Throw_CustomTypeNotYetRegistered(const String& TypeName);
  [[noreturn]] static void Throw_DefaultConstructorNotAllowedError();
  [[noreturn]] static void Throw_DeserializationReadError(const String& EntityName);
  [[noreturn]] static void Throw_DivByZeroError();
  [[noreturn]] static void Throw_DuplicateKeyError(const String& ArgName);
  [[noreturn]] static void Throw_ElementAlreadyPartOfCollectionError(const String& ArgName);
  [[noreturn]] static void Throw_ElementNotPartOfCollectionError(const String& ArgName);
  // Pairs with Throw_UnexpectedReferencedType; which of them fits depends on whether the reader or
  // the storage is the side that has the reference.
  [[noreturn]] static void Throw_ExpectedReferencedType(const String& EntityName);
  [[noreturn]] static void Throw_InvalidArgumentFormatError(const String& ArgName);
  [[noreturn]] static void Throw_InvalidArray(const String& EntityName);
  [[noreturn]] static void Throw_InvalidDeserializationValue(const String& EntityName);
  [[noreturn]] static void Throw_InvalidFloatParam(const String& ArgName);
  [[noreturn]] static void Throw_InvalidSerializationIdentifier(const String& IdName);
  [[noreturn]] static void Throw_KeyNotFoundError(const String& ArgName);
  // Both strings are of the same type, so the compiler cannot notice a swap; the entity comes
  // first here, as it does in Throw_Unserializable and Throw_WrongOrMissingRTTI.
  [[noreturn]] static void Throw_MarkedUnserializable(const String& EntityName, const String& TypeName);
  [[noreturn]] static void Throw_MissingCompositeType();
  // Takes the type first, whereas the message opens with the field. A call that follows the order
  // of the message compiles but names the wrong things.
  [[noreturn]] static void Throw_MissingFieldError(const String& TypeName, const String& FieldName);
  [[noreturn]] static void Throw_NeedsRounding();
  [[noreturn]] static void Throw_NoDefaultTypeError(const String& TypeName);
  [[noreturn]] static void Throw_NoMathExtensionForType(const String& TypeName);
  [[noreturn]] static void Throw_NullValueRequested();
  [[noreturn]] static void Throw_OverflowError();
  // Reports neither the position nor the element, as the message has no place for them.
  [[noreturn]] static void Throw_PositionOccupiedError();
  [[noreturn]] static void Throw_RefRegisteredOrIsNil(const String& EntityName);
  [[noreturn]] static void Throw_ReferencePointNotYetDeserialized(const String& EntityName);
  [[noreturn]] static void Throw_RuntimeTypeRestrictionFailed(const String& TypeName);
  [[noreturn]] static void Throw_TheBoxIsEmpty();
  [[noreturn]] static void Throw_TypeExtensionAlreadyRegistered(const String& TypeName);
  [[noreturn]] static void Throw_TypeExtensionNotYetRegistered(const String& TypeName);
  [[noreturn]] static void Throw_TypeIncompatibleWithVariantArray(const String& TypeName);
  [[noreturn]] static void Throw_UnexpectedDeserializationEntity(const String& EntityName);
  [[noreturn]] static void Throw_UnexpectedReferencedType(const String& EntityName);
  [[noreturn]] static void Throw_Unserializable(const String& EntityName, const String& TypeName);
  [[noreturn]] static void Throw_ValueSerializationFailed(const String& TypeName);
  // Concerns a value whose RTTI is missing or incomplete; a type that carries the [NonSerialized]
  // mark goes to Throw_MarkedUnserializable.
  [[noreturn]] static void Throw_WrongOrMissingRTTI(const String& EntityName, const String& TypeName);
};

}  // namespace typesupport
