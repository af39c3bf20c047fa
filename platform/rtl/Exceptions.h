#pragma once
// The exception classes of the run-time library. Every failure of the class
// library is a C++ exception derived from Exception; EAbort is the silent
// one that callers use to stop an operation without a message.

#include <exception>
#include <string>

#include "platform/rtl/Objects.h"

class Exception : public TObject, public std::exception {
  QM_CLASS(Exception, TObject)
 public:
  explicit Exception(const String& msg, int helpContext = 0);
  explicit Exception(const char16_t* msg, int helpContext = 0) : Exception(String(msg), helpContext) {}
  // A message given as UTF-8 text.
  explicit Exception(const std::string& utf8Msg, int helpContext = 0);
  explicit Exception(const char* utf8Msg, int helpContext = 0) : Exception(std::string(utf8Msg), helpContext) {}

  const String& Message() const { return FMessage; }
  void SetMessage(const String& msg);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int ctx) { FHelpContext = ctx; }
  const char* what() const noexcept override { return FWhat.c_str(); }

 private:
  String FMessage;
  std::string FWhat;  // UTF-8 copy of the message for what()
  int FHelpContext = 0;
};

// Declares an exception class that takes its parent's constructors.
#define QM_EXCEPTION(E, P)  \
  class E : public P {      \
    QM_CLASS(E, P)          \
   public:                  \
    using P::P;             \
  };

QM_EXCEPTION(EAbort, Exception)
QM_EXCEPTION(EConvertError, Exception)
QM_EXCEPTION(EListError, Exception)
QM_EXCEPTION(EStringListError, Exception)
QM_EXCEPTION(EArgumentException, Exception)
QM_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
QM_EXCEPTION(EArgumentNilException, EArgumentException)
QM_EXCEPTION(EInvalidOperation, Exception)
QM_EXCEPTION(EInvalidCast, Exception)
QM_EXCEPTION(EAbstractError, Exception)
QM_EXCEPTION(EStreamError, Exception)
QM_EXCEPTION(EReadError, EStreamError)
QM_EXCEPTION(EWriteError, EStreamError)
QM_EXCEPTION(EFileStreamError, EStreamError)
QM_EXCEPTION(EFOpenError, EFileStreamError)
QM_EXCEPTION(EFCreateError, EFileStreamError)
QM_EXCEPTION(EInOutError, Exception)
QM_EXCEPTION(EOutOfMemory, Exception)
QM_EXCEPTION(EAssertionFailed, Exception)
QM_EXCEPTION(ENotSupportedException, Exception)
QM_EXCEPTION(ENotImplemented, Exception)
QM_EXCEPTION(EIntError, Exception)
QM_EXCEPTION(ERangeError, EIntError)
QM_EXCEPTION(EIntOverflow, EIntError)
QM_EXCEPTION(EDivByZero, EIntError)
QM_EXCEPTION(EMathError, Exception)
QM_EXCEPTION(EInvalidOp, EMathError)
QM_EXCEPTION(EZeroDivide, EMathError)
QM_EXCEPTION(EOverflow, EMathError)
QM_EXCEPTION(EVariantError, Exception)
QM_EXCEPTION(EClassNotFound, Exception)
QM_EXCEPTION(EParserError, Exception)
QM_EXCEPTION(EComponentError, Exception)
QM_EXCEPTION(EResNotFound, Exception)
QM_EXCEPTION(EOSError, Exception)
QM_EXCEPTION(EInvalidPointer, Exception)

// The message of EOutOfMemory, as the run time raises it for a request no
// heap can meet.
inline constexpr const char16_t* SOutOfMemory = u"Out of memory";
QM_EXCEPTION(EEncodingError, Exception)
QM_EXCEPTION(EThread, Exception)
QM_EXCEPTION(ERegularExpressionError, Exception)

// Raises the silent EAbort.
[[noreturn]] void Abort();

// Pascal's Assert: raises EAssertionFailed with the message and its place,
// "<message> (<file>, line <n>)".
[[noreturn]] void AssertFailed(const String& msg, const char* file, int line);
#define Assert(cond, ...) \
  ((cond) ? (void)0 : ::AssertFailed(::qm_detail::AssertMessage(__VA_ARGS__), __FILE__, __LINE__))

namespace qm_detail {
inline String AssertMessage() { return u"Assertion failed"; }
inline String AssertMessage(const String& msg) { return msg; }
inline String AssertMessage(const char16_t* msg) { return msg; }
}  // namespace qm_detail
