#include "support/Unicode.h"

#include <atomic>

#include "platform/rtl/Format.h"
#include "platform/win/SystemInfo.h"
#include "support/Synch.h"

namespace support {

namespace {
using TCompare = Integer (*)(const String&, const String&, LCID);
std::atomic<TCompare> gCompare{&CompareTextWideLocale};
std::atomic<TSupCriticalSection*> gLock{nullptr};

// The text in a single-byte or double-byte code page, sized by the
// conversion's own length query: one character may take more than a byte.
std::string ToCodePage(const String& s, UINT codePage) {
  if (s.empty()) return std::string();
  const int n = WideCharToMultiByte(codePage, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(codePage, 0, s.c_str(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}
}  // namespace

void PrepareUnicodeCompare() {
  FreeObject(gLock.exchange(NewObject<TSupCriticalSection>()));
  gCompare = ReportedVersion().PlatformId == VER_PLATFORM_WIN32_NT ? &CompareTextWideLocale : &CompareTextAnsiLocale;
}

void FinalizeUnicodeCompare() { FreeObject(gLock.exchange(nullptr)); }

Integer CompareTextLocale(const String& a, const String& b, LCID locale) { return gCompare.load()(a, b, locale); }

UINT LocaleCodePage(LCID locale) {
  Char text[6] = {};
  GetLocaleInfo(locale, LOCALE_IDEFAULTANSICODEPAGE, text, 6);
  Integer cp;
  return TryStrToInt(text, cp) ? static_cast<UINT>(cp) : GetACP();
}

Integer CompareTextWideLocale(const String& a, const String& b, LCID locale) {
  return CompareString(locale, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                       static_cast<int>(b.size())) -
         2;
}

Integer CompareTextAnsiLocale(const String& a, const String& b, LCID locale) {
  const UINT cp = LocaleCodePage(locale);
  const std::string x = ToCodePage(a, cp), y = ToCodePage(b, cp);
  return CompareStringA(locale, NORM_IGNORECASE, x.c_str(), static_cast<int>(x.size()), y.c_str(),
                        static_cast<int>(y.size())) -
         2;
}

}  // namespace support
