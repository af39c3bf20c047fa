#include "platform/rtl/Exceptions.h"

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"

Exception::Exception(const String& msg, int helpContext)
    : FMessage(msg), FWhat(UTF8Encode(msg)), FHelpContext(helpContext) {}

Exception::Exception(const std::string& utf8Msg, int helpContext)
    : FMessage(UTF8ToString(utf8Msg)), FWhat(utf8Msg), FHelpContext(helpContext) {}

void Exception::SetMessage(const String& msg) {
  FMessage = msg;
  FWhat = UTF8Encode(msg);
}

void Abort() { throw EAbort(u"Operation aborted"); }

void AssertFailed(const String& msg, const char* file, int line) {
  String text = msg.empty() ? String(u"Assertion failed") : msg;
  text += u" (" + UTF8ToString(file) + u", line " + IntToStr(line) + u")";
  throw EAssertionFailed(text);
}

QM_CLASS_IMPL(Exception)
