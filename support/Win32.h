#pragma once
// A failed system call as an exception: the calling thread's last-error
// code and the system's text for it, taken when the exception is made.

#include <initializer_list>

#include "platform/rtl/Format.h"
#include "support/Base.h"

namespace support {

class ESupWin32Error : public ESupError {
  QM_CLASS(ESupWin32Error, ESupError)
 public:
  // The message is "Win32 error: <text> (<code>)", CR LF and msg.
  explicit ESupWin32Error(const String& msg);
  static ESupWin32Error CreateFmt(const String& msg, std::initializer_list<TVarRec> args);
  uint32_t LastError() const { return FLastError; }
  const String& LastErrorMsg() const { return FLastErrorMsg; }

 private:
  uint32_t FLastError;
  String FLastErrorMsg;
};

// The system's text for a Windows error code, as its message table words
// it ("Access is denied."); codes the table lacks read "Unknown error <n>".
String Win32ErrorMessage(uint32_t code);

}  // namespace support
