/*
 * Captures the thread's last-error code in an exception and words it from a fixed table of English
 * texts.
 */
#include "support/Win32.h"

#include "platform/win/LastError.h"

namespace support {

// The code is read in the initializer list, before the lookup and Format in the body could change
// it. With code 5 and msg "Open" the message is "Win32 error: Access is denied. (5)", a line break
// and "Open".
ESupWin32Error::ESupWin32Error(const String& msg) : ESupError(String()), FLastError(GetLastError()) {
  FLastErrorMsg = Win32ErrorMessage(FLastError);
  SetMessage(Format(u"Win32 error: %s (%u)%s%s", {FLastErrorMsg, FLastError, String(u"\r\n"), msg}));
}

ESupWin32Error ESupWin32Error::CreateFmt(const String& msg, std::initializer_list<TVarRec> args) {
  // Formatting runs first: it must not change the last error the exception reports.
  const DWORD code = GetLastError();
  String text = Format(msg, args);
  // The constructor reads the last error afresh, so the saved code has to be back in place before
  // it runs.
  SetLastError(code);
  return ESupWin32Error(text);
}

String Win32ErrorMessage(uint32_t code) {
  switch (code) {
    case 0:
      return u"The operation completed successfully.";
    case 2:
      return u"The system cannot find the file specified.";
    case 3:
      return u"The system cannot find the path specified.";
    case 5:
      return u"Access is denied.";
    case 6:
      return u"The handle is invalid.";
    case 8:
      return u"Not enough memory resources are available to process this command.";
    case 87:
      return u"The parameter is incorrect.";
    case 183:
      return u"Cannot create a file when that file already exists.";
    case 206:
      return u"The filename or extension is too long.";
    case 288:
      return u"Attempt to release mutex not owned by caller.";
    case 487:
      return u"Attempt to access invalid address.";
    case 1132:
      return u"The base address or the file offset specified does not have the proper alignment.";
    default:
      // Widening to Int64 keeps large codes positive: 4294967295 does not turn into -1.
      return u"Unknown error " + IntToStr(static_cast<Int64>(code));
  }
}

}  // namespace support

QM_CLASS_IMPL(support::ESupWin32Error)
