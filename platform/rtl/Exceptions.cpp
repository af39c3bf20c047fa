/*
 * Keeps each exception's message both as a String and as UTF-8, converting when it is set so that
 * the noexcept what() only hands out a stored pointer, and raises the silent abort and the failed
 * assertion.
 */
#include "platform/rtl/Exceptions.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"

Exception::Exception(const String& msg, int helpContext)
    : FMessage(msg), FWhat(UTF8Encode(msg)), FHelpContext(helpContext) {}

// The given bytes are kept unchanged for what(); only the String is decoded from them.
Exception::Exception(const std::string& utf8Msg, int helpContext)
    : FMessage(UTF8ToString(utf8Msg)), FWhat(utf8Msg), FHelpContext(helpContext) {}

void Exception::SetMessage(const String& msg) {
  FMessage = msg;
  // Replacing this text invalidates any pointer that what() returned earlier.
  FWhat = UTF8Encode(msg);
}

void Abort() { throw EAbort(u"Operation aborted"); }

void AssertFailed(const String& msg, const char* file, int line) {
  // Assert without a message already passes this text, so the test serves an explicitly empty one.
  String text = msg.empty() ? String(u"Assertion failed") : msg;
  text += u" (" + UTF8ToString(file) + u", line " + IntToStr(line) + u")";
  throw EAssertionFailed(text);
}

// Each class the header declares with QM_EXCEPTION has its line here too.
QM_CLASS_IMPL(Exception)
QM_CLASS_IMPL(EAbort)
QM_CLASS_IMPL(EConvertError)
QM_CLASS_IMPL(EListError)
QM_CLASS_IMPL(EStringListError)
QM_CLASS_IMPL(EArgumentException)
QM_CLASS_IMPL(EArgumentOutOfRangeException)
QM_CLASS_IMPL(EArgumentNilException)
QM_CLASS_IMPL(EInvalidOperation)
QM_CLASS_IMPL(EInvalidCast)
QM_CLASS_IMPL(EAbstractError)
QM_CLASS_IMPL(EStreamError)
QM_CLASS_IMPL(EReadError)
QM_CLASS_IMPL(EWriteError)
QM_CLASS_IMPL(EFileStreamError)
QM_CLASS_IMPL(EFOpenError)
QM_CLASS_IMPL(EFCreateError)
QM_CLASS_IMPL(EInOutError)
QM_CLASS_IMPL(EOutOfMemory)
QM_CLASS_IMPL(EAssertionFailed)
QM_CLASS_IMPL(ENotSupportedException)
QM_CLASS_IMPL(ENotImplemented)
QM_CLASS_IMPL(EIntError)
QM_CLASS_IMPL(ERangeError)
QM_CLASS_IMPL(EIntOverflow)
QM_CLASS_IMPL(EDivByZero)
QM_CLASS_IMPL(EMathError)
QM_CLASS_IMPL(EInvalidOp)
QM_CLASS_IMPL(EZeroDivide)
QM_CLASS_IMPL(EOverflow)
QM_CLASS_IMPL(EVariantError)
QM_CLASS_IMPL(EClassNotFound)
QM_CLASS_IMPL(EParserError)
QM_CLASS_IMPL(EComponentError)
QM_CLASS_IMPL(EResNotFound)
QM_CLASS_IMPL(EOSError)
QM_CLASS_IMPL(EInvalidPointer)
QM_CLASS_IMPL(EEncodingError)
QM_CLASS_IMPL(EThread)
QM_CLASS_IMPL(ERegularExpressionError)

