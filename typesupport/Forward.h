#pragma once
// Forward declarations of the type-support library's classes, records and
// interfaces, for headers that need only a pointer or a reference.
// Templates (TType<>, IType<>, ...) are left out: their default arguments
// may be given once only, so they are had from their own headers.

namespace typesupport {

// Base.h
class TRefCountedObject;
class TCorePointerDictionary;
class TMonitorLock;

// Exceptions.h
class ETypeException;
class ETypeConversionNotSupported;
class ETypeIncompatibleWithVariantArray;
class ETypeExtensionException;
class EDefaultConstructorNotAllowed;
class ENullValueException;
class EEmptyBoxException;
class ECannotSelfReferenceException;
class ECollectionException;
class ECollectionChangedException;
class ECollectionEmptyException;
class ECollectionNotOneException;
class ECollectionFilteredEmptyException;
class EDuplicateKeyException;
class EKeyNotFoundException;
class EElementNotPartOfCollection;
class EElementAlreadyInACollection;
class EPositionOccupiedException;
class EArgumentFormatException;
class ESerializationException;
class EFieldMissingException;
class ESerializationValueException;
class ESerializationReferenceException;
class ENilArgumentException;
class ENotSameTypeArgumentException;
class EArgumentOutOfSpaceException;
class ExceptionHelper;

// Serialization.h
struct TDateTimeValue;
class NonSerializedAttribute;
class TValueInfo;
struct IContext;
struct ISerializationContext;
struct IDeserializationContext;
class TSerializationData;
class TDeserializationData;

// Types.h
class TTypeExtension;
class TTypeExtender;
class TByteType;
class TShortIntType;
class TWordType;
class TSmallIntType;
class TCardinalType;
class TIntegerType;
class TInt64Type;
class TUInt64Type;
class TSingleType;
class TDoubleType;
class TExtendedType;
class TCompType;
class TCurrencyType;
class TAnsiCharType;
class TWideCharType;
class TUCS4CharType;
class TBooleanType;
class TByteBoolType;
class TWordBoolType;
class TLongBoolType;
class TDateType;
class TTimeType;
class TDateTimeType;
class TRawByteStringType;
class TShortStringType;
class TAnsiStringType;
class TWideStringType;
class TUnicodeStringType;
class TUTF8StringType;
class TVariantType;
class TBinaryType;
struct T3BytesRec;
class T3BytesType;
class TDynArrayType;
class TUCS4StringType;
struct TMethod;
class TInterfaceType;
class TPointerType;
class TMetaclassType;
class TMethodType;
class TProcedureType;
struct ICustomSerialization;
struct IAfterDeserialization;
struct IObjectComparable;

}  // namespace typesupport
