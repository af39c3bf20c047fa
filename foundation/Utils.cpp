#include "foundation/Utils.h"

#include <array>
#include <chrono>
#include <cstring>
#include <thread>

#include "foundation/Types.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Variants.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"

namespace foundation {

namespace {
// Resource strings of the unit.
constexpr const Char* SDurationDay = u"%d day";
constexpr const Char* SDurationDays = u"%d days";
constexpr const Char* SDurationHours = u"%dh";
constexpr const Char* SDurationMinutes = u"%dm";
constexpr const Char* SDurationSeconds = u"%ds";
constexpr const Char* SClipboardInUse =
    u"Another application is currently using the clipboard. Please try again in a few moments.";
constexpr const Char* SCannotOpenClipboard = u"Cannot open clipboard";
constexpr const Char* SCannotSetClipboardData = u"Cannot set clipboard data";

// Registered once at start-up and kept for the life of the process.
std::array<UINT, 3> ClipboardFormats{};

// One attempt: the clipboard is closed again whatever happens once it is open.
void PutOnClipboard(const String& text, Integer kind) {
  if (!OpenClipboard(nullptr)) throw Exception(SCannotOpenClipboard);
  TScopeExit close([] { CloseClipboard(); });
  EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(Char);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
  if (!block) throw Exception(SCannotSetClipboardData);
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, text.c_str(), bytes);
    GlobalUnlock(block);
  }
  if (!SetClipboardData(CF_UNICODETEXT, block)) {
    GlobalFree(block);
    throw Exception(SCannotSetClipboardData);
  }
  if (kind != 0) {
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 0);
    if (!empty || !SetClipboardData(ClipboardFormatOfKind(kind), empty)) {
      if (empty) GlobalFree(empty);
      throw Exception(SCannotSetClipboardData);
    }
    GlobalUnlock(empty);
  }
}

}  // namespace

String PadRight(const String& text, Integer width) {
  String result = text;
  if (width > 0 && result.size() < static_cast<size_t>(width)) result.resize(static_cast<size_t>(width), u' ');
  return result;
}

String StripTags(const String& text) {
  String result = text;
  for (;;) {
    size_t i = result.find(u'<');
    if (i == String::npos) break;
    size_t j = result.find(u'>');
    // No ">" at all, or the first ">" before the first "<": the text stays.
    if (j == String::npos || j < i) break;
    result.erase(i, j - i + 1);
  }
  return result;
}

void AppendWithSeparator(String& text, const String& addition, const String& separator) {
  if (!text.empty()) text += separator;
  text += addition;
}

String ReplaceControlChars(const String& text, Char replacement) {
  String result = text;
  for (Char& c : result)
    if (c < 32 || c == 127) c = replacement;
  return result;
}

String IncludeTrailingChar(const String& text, Char c) {
  if (text.empty() || text.back() == c) return text;
  return text + c;
}

String ExcludeTrailingChar(const String& text, Char c) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == c) --n;
  return text.substr(0, n);
}

String IntToStrGrouped(Cardinal value) {
  // A "," before every digit that has a multiple of three digits after it.
  const String digits = UIntToStr(value);
  String result;
  result.reserve(digits.size() + digits.size() / 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) result += u',';
    result += digits[i];
  }
  return result;
}

Integer CompareInteger(Integer a, Integer b) { return a < b ? -1 : (a > b ? 1 : 0); }

Integer CompareBoolean(bool a, bool b) {
  if (a == b) return 0;
  return a ? -1 : 1;
}

String FormatDuration(Integer seconds) {
  const Integer days = seconds / 86400;
  const Integer hours = (seconds % 86400) / 3600;
  const Integer minutes = (seconds % 3600) / 60;
  const Integer secs = seconds % 60;
  const String blank = u" ";
  String result;
  if (days == 1) AppendWithSeparator(result, Format(SDurationDay, {days}), blank);
  else if (days > 1) AppendWithSeparator(result, Format(SDurationDays, {days}), blank);
  if (hours > 0 || days > 0) AppendWithSeparator(result, Format(SDurationHours, {hours}), blank);
  if (minutes > 0 || days > 0 || hours > 0) AppendWithSeparator(result, Format(SDurationMinutes, {minutes}), blank);
  if (secs > 0 || minutes > 0 || days > 0 || hours > 0)
    AppendWithSeparator(result, Format(SDurationSeconds, {secs}), blank);
  if (result.empty()) result = u"0s";
  return result;
}

Variant IfThenVariant(bool flag, const Variant& ifTrue, const Variant& ifFalse) { return flag ? ifTrue : ifFalse; }

void InitializeClipboardFormats() {
  ClipboardFormats[0] = RegisterClipboardFormat(u"CF_TARVIX_ADDRESS");
  ClipboardFormats[1] = RegisterClipboardFormat(u"CF_TARVIX_SUBNET");
  ClipboardFormats[2] = RegisterClipboardFormat(u"CF_TARVIX_SUBNET_STRUCTURE");
}

UINT ClipboardFormatOfKind(Integer kind) {
  return kind >= 1 && kind <= 3 ? ClipboardFormats[static_cast<size_t>(kind - 1)] : 0;
}

void CopyTextToClipboard(const String& text, Integer kind) {
  for (int failures = 0;;) {
    try {
      PutOnClipboard(text, kind);
      return;
    } catch (const Exception&) {
      ++failures;
      if (failures >= 3) throw ETarvixError(SClipboardInUse);
    }
    // Whoever holds the clipboard usually lets go within a moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * failures));
  }
}

}  // namespace foundation
