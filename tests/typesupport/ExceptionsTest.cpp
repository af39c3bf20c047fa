/*
 * Calls the raising routines of ExceptionHelper and checks the exact class and full text of the
 * exception that comes out. A table pairs a callable with its expected result, and Check runs one
 * row at a time, recording a mismatch as a non-fatal failure so that later rows still run. A
 * second test passes placeholder characters as arguments to show that they are not formatted
 * again. The last test goes through Catches, because comparing exact classes says nothing about
 * which base class a handler may name. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <functional>

#include "typesupport/Exceptions.h"

namespace typesupport {
namespace {

using H = ExceptionHelper;

// One expectation: a label, the call, and what must come out of it. Rows are brace-initialised by
// position, so a field added in the middle shifts the values of the table rows and of the rows
// built inline in the verbatim test.
struct TRaiseCase {
  // Appears only in the failure trace. Nothing ties it to the routine that Raise calls, so the two
  // have to be kept in step by hand.
  const char* Routine;
  // Takes no arguments, so the lambda supplies them. A lambda that captures by reference must not
  // outlive the string it names; in the table both live in the same test body.
  std::function<void()> Raise;
  // The class itself, not a base of it: Check compares for equality, so an exception of a
  // descendant class fails the row.
  TClass Class;
  // The text with the arguments already filled in, compared whole, quotes and final punctuation
  // included. Rewording a message in the helper means rewording it here too.
  String Message;
};

// Runs the routine and answers the exception it raised, for class and message.
void Check(const TRaiseCase& c) {
  // All rows fail at the same few expectations below, so without the trace a report would not say
  // which routine was running.
  SCOPED_TRACE(c.Routine);
  try {
    c.Raise();
    // Reached only if the routine comes back without throwing. The failure is recorded and Check
    // returns normally, so the caller's loop goes on to the next row.
    ADD_FAILURE() << "returned";
  } catch (const Exception& e) {
    // The catch by const reference avoids slicing, so ClassType answers for the object that was
    // really thrown. Anything not derived from Exception passes this handler, leaves Check and
    // ends the calling test with its remaining rows unrun.
    EXPECT_EQ(e.ClassType(), c.Class);
    EXPECT_EQ(e.Message(), c.Message);
  }
}

// Walks the table with one row per routine. The two-argument rows also pin where each argument
// lands: ClassNotFound takes "Owner" then "TStringList", but its text names "TStringList" first,
// and MissingFieldError takes "TPoint" then "Z" and yields a text with "Z" once and "TPoint"
// twice. Swapped arguments would therefore show up as a wrong message.
TEST(ExceptionHelperTest, EveryRoutineRaisesItsClassWithItsMessage) {
  // Declared ahead of the table because the rows written with [&] hold a reference to it and read
  // it only when Check calls them.
  const String a = u"A";
  // Rows are in alphabetical order of the routine name, which makes a missing one easier to spot.
  // Rows whose argument is not the shared string pass a literal and capture nothing.
  const TRaiseCase cases[] = {
      {"ArgumentConverError", [&] { H::Throw_ArgumentConverError(a); }, EConvertError::StaticClass(),
       u"Argument \"A\" cannot be converted to the desired format!"},
      {"ArgumentNilError", [] { H::Throw_ArgumentNilError(u""); }, ENilArgumentException::StaticClass(),
       u"Argument \"\" is nil. Expected a normal non-disposed object!"},
      {"ArgumentNotSameTypeError", [&] { H::Throw_ArgumentNotSameTypeError(a); },
       ENotSameTypeArgumentException::StaticClass(), u"Argument \"A\" is of a different type!"},
      {"ArgumentOutOfRangeError", [&] { H::Throw_ArgumentOutOfRangeError(a); },
       EArgumentOutOfRangeException::StaticClass(),
       u"Argument \"A\" is out of range. An argument that falls into the required range of values is expected!"},
      {"ArgumentOutOfSpaceError", [&] { H::Throw_ArgumentOutOfSpaceError(a); },
       EArgumentOutOfSpaceException::StaticClass(), u"Argument \"A\" does not have enough space to hold the result!"},
      {"BadSerializationContext", [&] { H::Throw_BadSerializationContext(a); }, ESerializationException::StaticClass(),
       u"Serialization engine left in broken state at \"A\"."},
      {"BinaryValueSizeMismatch", [] { H::Throw_BinaryValueSizeMismatch(u"x", u"?"); },
       ESerializationValueException::StaticClass(),
       u"The expected size of \"x\" (type \"?\") entity differs from the size reported by the serializer!"},
      {"CannotSelfReferenceError", [] { H::Throw_CannotSelfReferenceError(); },
       ECannotSelfReferenceException::StaticClass(), u"The object cannot self-reference!"},
      {"ClassNotFound", [] { H::Throw_ClassNotFound(u"Owner", u"TStringList"); },
       ESerializationReferenceException::StaticClass(),
       u"Class \"TStringList\" (as specified by \"Owner\") could not be found in this application."},
      {"CollectionChangedError", [] { H::Throw_CollectionChangedError(); }, ECollectionChangedException::StaticClass(),
       u"Parent collection has changed. Cannot continue the operation!"},
      {"CollectionEmptyError", [] { H::Throw_CollectionEmptyError(); }, ECollectionEmptyException::StaticClass(),
       u"The collection is empty! The operation cannot be performed!"},
      {"CollectionHasMoreThanOneElement", [] { H::Throw_CollectionHasMoreThanOneElement(); },
       ECollectionNotOneException::StaticClass(), u"The collection has more than one element!"},
      {"CollectionHasNoFilteredElements", [] { H::Throw_CollectionHasNoFilteredElements(); },
       ECollectionFilteredEmptyException::StaticClass(), u"The applied predicate generates a void collection."},
      {"ConversionNotSupported", [] { H::Throw_ConversionNotSupported(u"Variant"); },
       ETypeConversionNotSupported::StaticClass(), u"Converting to type Variant failed!"},
      {"CustomTypeAlreadyRegistered", [] { H::Throw_CustomTypeAlreadyRegistered(u"Integer"); },
       ETypeException::StaticClass(), u"Custom type support for type \"Integer\" is already registered!"},
      {"CustomTypeHasNoRTTI", [] { H::Throw_CustomTypeHasNoRTTI(); }, ETypeException::StaticClass(),
       u"Custom type to be registered has no attached RTTI!"},
      {"CustomTypeNotYetRegistered", [] { H::Throw_CustomTypeNotYetRegistered(u"Integer"); },
       ETypeException::StaticClass(), u"Custom type support for type \"Integer\" is not registered!"},
      {"DefaultConstructorNotAllowedError", [] { H::Throw_DefaultConstructorNotAllowedError(); },
       EDefaultConstructorNotAllowed::StaticClass(), u"Default parameterless constructor not allowed!"},
      {"DeserializationReadError", [&] { H::Throw_DeserializationReadError(a); },
       ESerializationException::StaticClass(),
       u"\"A\" could not be read properly. Either the data is corrupt or storage end reached!"},
      {"DivByZeroError", [] { H::Throw_DivByZeroError(); }, EDivByZero::StaticClass(), u"Division by zero!"},
      {"DuplicateKeyError", [] { H::Throw_DuplicateKeyError(u"AKey"); }, EDuplicateKeyException::StaticClass(),
       u"The key given by the \"AKey\" argument was already registered in the collection!"},
      {"ElementAlreadyPartOfCollectionError", [&] { H::Throw_ElementAlreadyPartOfCollectionError(a); },
       EElementAlreadyInACollection::StaticClass(),
       u"The element given in the \"A\" parameter is already a part of another collection!"},
      {"ElementNotPartOfCollectionError", [&] { H::Throw_ElementNotPartOfCollectionError(a); },
       EElementNotPartOfCollection::StaticClass(),
       u"The element given in the \"A\" parameter is not a part of this collection!"},
      {"ExpectedReferencedType", [&] { H::Throw_ExpectedReferencedType(a); }, ESerializationException::StaticClass(),
       u"The complex type being deserialized was stored without reference. The current \"A\" entity expects a "
       u"referenced type."},
      {"InvalidArgumentFormatError", [&] { H::Throw_InvalidArgumentFormatError(a); },
       EArgumentFormatException::StaticClass(), u"Argument \"A\" has an invalid format and cannot be used!"},
      {"InvalidArray", [&] { H::Throw_InvalidArray(a); }, ESerializationException::StaticClass(),
       u"Failed to process array A. The number of declared elements differs from the actual number of elements!"},
      {"InvalidDeserializationValue", [&] { H::Throw_InvalidDeserializationValue(a); },
       ESerializationValueException::StaticClass(), u"Failed to deserialize \"A\". The types are different!"},
      {"InvalidFloatParam", [&] { H::Throw_InvalidFloatParam(a); }, EInvalidOp::StaticClass(),
       u"The value of parameter A is NaN, Infinity, or cannot be represented properly."},
      {"InvalidSerializationIdentifier", [&] { H::Throw_InvalidSerializationIdentifier(a); },
       ESerializationException::StaticClass(),
       u"\"A\" does not represent a valid identifier in the current serializer or was already used!"},
      {"KeyNotFoundError", [] { H::Throw_KeyNotFoundError(u"00A1B2C3"); }, EKeyNotFoundException::StaticClass(),
       u"The key given by the \"00A1B2C3\" argument was not found in the collection!"},
      {"MarkedUnserializable", [] { H::Throw_MarkedUnserializable(u"R", u"TRec"); },
       ESerializationException::StaticClass(),
       u"Class or record identified by \"R\" cannot be serialized because its type \"TRec\" was annotated with the "
       u"[NonSerialized] attribute!"},
      {"MissingCompositeType", [] { H::Throw_MissingCompositeType(); }, EFieldMissingException::StaticClass(),
       u"The current context of the serialization engine is corrupted! Expected to have a root type, but it's nil!"},
      {"MissingFieldError", [] { H::Throw_MissingFieldError(u"TPoint", u"Z"); }, EFieldMissingException::StaticClass(),
       u"Field \"Z\" not found in type \"TPoint\"; or type \"TPoint\" is not a record or class."},
      {"NeedsRounding", [] { H::Throw_NeedsRounding(); }, EInvalidOp::StaticClass(),
       u"The BigDecimal division operation failed. Rounding was not requested but it is necessary!"},
      {"NoDefaultTypeError", [] { H::Throw_NoDefaultTypeError(u"X"); }, ETypeException::StaticClass(),
       u"No default type support could be created for the \"X\" generic type!"},
      {"NoMathExtensionForType", [&] { H::Throw_NoMathExtensionForType(a); }, ETypeExtensionException::StaticClass(),
       u"Type \"A\" has no associated mathematical extension!"},
      {"NullValueRequested", [] { H::Throw_NullValueRequested(); }, ENullValueException::StaticClass(),
       u"Requested value cannot be retrieved because the value is nil."},
      {"OverflowError", [] { H::Throw_OverflowError(); }, EOverflow::StaticClass(),
       u"Arithmetic overflow encountered!"},
      {"PositionOccupiedError", [] { H::Throw_PositionOccupiedError(); }, EPositionOccupiedException::StaticClass(),
       u"The requested position in the collection is already occupied by another element!"},
      {"RefRegisteredOrIsNil", [&] { H::Throw_RefRegisteredOrIsNil(a); },
       ESerializationReferenceException::StaticClass(),
       u"Reference \"A\" is already registered in the serializer or is a nil value!"},
      {"ReferencePointNotYetDeserialized", [&] { H::Throw_ReferencePointNotYetDeserialized(a); },
       ESerializationReferenceException::StaticClass(), u"The entity referenced by \"A\" is not yet deserialized!"},
      {"RuntimeTypeRestrictionFailed", [] { H::Throw_RuntimeTypeRestrictionFailed(u"Integer"); },
       ETypeException::StaticClass(), u"Run-time type restriction failed for \"Integer\" type!"},
      {"TheBoxIsEmpty", [] { H::Throw_TheBoxIsEmpty(); }, EEmptyBoxException::StaticClass(),
       u"Cannot perform the operation because the box contains no valid value! It was previously unboxed!"},
      {"TypeExtensionAlreadyRegistered", [] { H::Throw_TypeExtensionAlreadyRegistered(u"Integer"); },
       ETypeExtensionException::StaticClass(), u"Type \"Integer\" has an extension class already registered!"},
      {"TypeExtensionNotYetRegistered", [] { H::Throw_TypeExtensionNotYetRegistered(u"Integer"); },
       ETypeExtensionException::StaticClass(), u"Type \"Integer\" has no extension class registered!"},
      {"TypeIncompatibleWithVariantArray", [&] { H::Throw_TypeIncompatibleWithVariantArray(a); },
       ETypeIncompatibleWithVariantArray::StaticClass(), u"Cannot combine type A with a variant array!"},
      {"UnexpectedDeserializationEntity", [&] { H::Throw_UnexpectedDeserializationEntity(a); },
       ESerializationValueException::StaticClass(),
       u"Deserializing \"A\" failed. Serializer reported that the value is missing or is not maching the read entity!"},
      {"UnexpectedReferencedType", [&] { H::Throw_UnexpectedReferencedType(a); },
       ESerializationException::StaticClass(),
       u"The complex type being deserialized was stored as reference. The current \"A\" entity expects a static type."},
      {"Unserializable", [] { H::Throw_Unserializable(u"lbl", u"Integer"); }, ESerializationException::StaticClass(),
       u"The entity lbl of type Integer does not define any serialization/deserialization method!"},
      {"ValueSerializationFailed", [&] { H::Throw_ValueSerializationFailed(a); },
       ESerializationException::StaticClass(), u"Serialization of a value of type A failed!"},
      {"WrongOrMissingRTTI", [] { H::Throw_WrongOrMissingRTTI(u"v", u"T"); }, ESerializationException::StaticClass(),
       u"Value \"v\" of type \"T\" cannot be serialized because it has missing or incomplete RTTI!"},
  };
  // Guards the table against a row being dropped or added unnoticed; adding a routine means adding
  // its row and raising this number. It counts rows, not the helper's routines, so a new routine
  // without a row does not trip it. As an EXPECT, it lets the loop below run even when the count
  // is off.
  EXPECT_EQ(std::size(cases), 51u);
  // A failed row does not stop the loop, so one run reports all the wrong classes and messages
  // together.
  for (const TRaiseCase& c : cases) Check(c);
}

// Names passed to these routines can hold any characters, so the inserted text must come out
// unchanged. The first case sends %s%d"% and expects the same five-part jumble between the
// message's own quotes, with the inner quote neither doubled nor escaped.
TEST(ExceptionHelperTest, ArgumentsGoInVerbatim) {
  // Only the template is parsed: a placeholder or quote inside a name stays text.
  Check({"percent", [] { H::Throw_ArgumentNilError(u"%s%d\"%"); }, ENilArgumentException::StaticClass(),
         u"Argument \"%s%d\"%\" is nil. Expected a normal non-disposed object!"});
  // With two arguments a second formatting pass would be visible: %1:s is an indexed placeholder
  // for the argument at index 1, so it would turn into the second argument, the lone percent sign.
  // The expected text keeps %1:s in the first slot and % in the second.
  Check({"two", [] { H::Throw_BinaryValueSizeMismatch(u"%1:s", u"%"); }, ESerializationValueException::StaticClass(),
         u"The expected size of \"%1:s\" (type \"%\") entity differs from the size reported by the serializer!"});
}

// Tells whether a handler written for Base would receive what the callable throws. Base cannot be
// deduced from the parameter, so it has to be named at the call. The answer is false in two cases,
// when something outside Base is thrown and when nothing is thrown at all.
template <class Base>
bool Catches(const std::function<void()>& raise) {
  try {
    // If this returns, control skips both handlers and goes on to the final return.
    raise();
  } catch (const Base&) {
    // Matches Base and its descendants, by the language's own rule for handlers, so it tests the
    // real inheritance and not a class name.
    return true;
  } catch (...) {
  }
  // Both the normal return and the catch-all end up here. Swallowing foreign exceptions lets a
  // wrong base show as a failed expectation instead of ending the test early.
  return false;
}

// Handlers in calling code may name a base class, so moving an exception to another parent changes
// which handler gets it even though its own class and text stay the same. The table test would not
// notice such a move; this one does.
TEST(ExceptionHelperTest, BaseClassesCatchTheirDescendants) {
  // Nine routines from here on raise different collection errors, and a single handler for
  // ECollectionException has to receive them all.
  EXPECT_TRUE(Catches<ECollectionException>([] { H::Throw_CollectionChangedError(); }));
  EXPECT_TRUE(Catches<ECollectionException>([] { H::Throw_CollectionEmptyError(); }));
  EXPECT_TRUE(Catches<ECollectionException>([] { H::Throw_CollectionHasMoreThanOneElement(); }));
  EXPECT_TRUE(Catches<ECollectionException>([] { H::Throw_CollectionHasNoFilteredElements(); }));
  // Key errors belong to the collection branch, not to the argument branch, although their texts
  // speak of an argument.
  EXPECT_TRUE(Catches<ECollectionException>([] { H::Throw_DuplicateKeyError(u"k"); }));
  EXPECT_TRUE(Catches<ECollectionException>([] { H::Throw_KeyNotFoundError(u"k"); }));
  EXPECT_TRUE(Catches<ECollectionException>([] { H::Throw_ElementNotPartOfCollectionError(u"e"); }));
  EXPECT_TRUE(Catches<ECollectionException>([] { H::Throw_ElementAlreadyPartOfCollectionError(u"e"); }));
  EXPECT_TRUE(Catches<ECollectionException>([] { H::Throw_PositionOccupiedError(); }));
  // The class raised here is EFieldMissingException, the same one MissingFieldError uses, so a
  // missing field is also caught as a serialization error.
  EXPECT_TRUE(Catches<ESerializationException>([] { H::Throw_MissingCompositeType(); }));
  // Goes through ESerializationValueException, while the next line goes through
  // ESerializationReferenceException; both sit below the general serialization class.
  EXPECT_TRUE(Catches<ESerializationException>([] { H::Throw_InvalidDeserializationValue(u"x"); }));
  EXPECT_TRUE(Catches<ESerializationException>([] { H::Throw_ClassNotFound(u"x", u"y"); }));
  // A nil argument and one of the wrong type can be handled together as EArgumentException.
  EXPECT_TRUE(Catches<EArgumentException>([] { H::Throw_ArgumentNilError(u"x"); }));
  EXPECT_TRUE(Catches<EArgumentException>([] { H::Throw_ArgumentNotSameTypeError(u"x"); }));
  // The out-of-space class is a descendant of the out-of-range class, so a handler for range
  // errors receives both. Code that wants to tell them apart has to list the out-of-space handler
  // first.
  EXPECT_TRUE(Catches<EArgumentOutOfRangeException>([] { H::Throw_ArgumentOutOfSpaceError(u"x"); }));
  // A failed conversion and the variant array error on the next line each have a class of their
  // own, but both count as type errors.
  EXPECT_TRUE(Catches<ETypeException>([] { H::Throw_ConversionNotSupported(u"x"); }));
  EXPECT_TRUE(Catches<ETypeException>([] { H::Throw_TypeIncompatibleWithVariantArray(u"x"); }));
  // And not across the tree.
  EXPECT_FALSE(Catches<ECollectionException>([] { H::Throw_MissingCompositeType(); }));
  // Extension errors stand outside the ETypeException branch despite the similar name. A handler
  // for ETypeException gets the "already registered" error of a custom type but not that of a type
  // extension. The table test shows that both routines used in these negative checks do raise, so
  // false here means another branch.
  EXPECT_FALSE(Catches<ETypeException>([] { H::Throw_TypeExtensionAlreadyRegistered(u"x"); }));
}

}  // namespace
}  // namespace typesupport
