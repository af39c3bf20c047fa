/*
 * Wraps Win32 calls for case mapping, code page conversion, clipboard text and text measuring. The
 * string case functions copy their argument and map the copy through the buffer versions. Reading
 * the clipboard prefers CF_UNICODETEXT; otherwise the bytes of CF_TEXT pass through
 * CodePageOfLocale and MultiByteToUnicode. A clipboard that cannot be opened reads as empty text,
 * and writing to it does nothing.
 */
#include "editor/Unicode.h"

#include <cstring>

#include "editor/internal/ClipboardBlocks.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/Locale.h"
#include "platform/win/GdiText.h"
#include "platform/vcl/Graphics.h"

namespace editor {

Char UnicodeCharUpper(Char Ch) {
  CharUpperBuff(&Ch, 1);
  return Ch;
}

Char UnicodeCharLower(Char Ch) {
  CharLowerBuff(&Ch, 1);
  return Ch;
}

void UnicodeUpperBuffer(Char* P, Integer Count) {
  // The test also guards the cast, which would turn a negative Count into a huge length.
  if (P && Count > 0) CharUpperBuff(P, static_cast<DWORD>(Count));
}

void UnicodeLowerBuffer(Char* P, Integer Count) {
  if (P && Count > 0) CharLowerBuff(P, static_cast<DWORD>(Count));
}

String UnicodeUpperCase(const String& S) {
  String result = S;
  UnicodeUpperBuffer(result.data(), static_cast<Integer>(result.size()));
  return result;
}

String UnicodeLowerCase(const String& S) {
  String result = S;
  UnicodeLowerBuffer(result.data(), static_cast<Integer>(result.size()));
  return result;
}

String RepeatWideChar(Char Ch, Integer Count) { return Count > 0 ? String(static_cast<size_t>(Count), Ch) : String(); }

String TrimWideString(const String& S) {
  size_t first = 0, last = S.size();
  while (first < last && S[first] < 33) ++first;
  while (last > first && S[last - 1] < 33) --last;
  // In a string of blanks alone the first loop stops at last, so the length is 0 and the result
  // empty.
  return S.substr(first, last - first);
}

bool IsAnsiRepresentable(Char Ch) {
  char out[8];
  BOOL usedDefault = FALSE;
  int n = WideCharToMultiByte(CP_ACP, 0, &Ch, 1, out, sizeof out, nullptr, &usedDefault);
  return n > 0 && !usedDefault;
}

UINT CodePageOfLocale(DWORD ALocale) {
  Char buffer[6] = {};
  // The locale gives its code page as decimal text, so "1252" builds up as 1, 12, 125, 1252. An
  // empty text or a character that is not a digit falls through to GetACP.
  if (GetLocaleInfo(ALocale, LOCALE_IDEFAULTANSICODEPAGE, buffer, 6) > 0) {
    UINT cp = 0;
    bool digits = buffer[0] != 0;
    for (const Char* p = buffer; *p && digits; ++p) {
      if (*p < u'0' || *p > u'9') digits = false;
      else cp = cp * 10 + static_cast<UINT>(*p - u'0');
    }
    if (digits) return cp;
  }
  return GetACP();
}

String MultiByteToUnicode(const AnsiString& S, UINT CodePage) {
  if (S.empty()) return String();
  const int size = static_cast<int>(S.size());
  // The first call only counts the code units, the second fills them. The byte count is passed
  // explicitly, so no terminator is needed in S or counted in n.
  int n = MultiByteToWideChar(CodePage, 0, S.data(), size, nullptr, 0);
  if (n <= 0) return String();
  String result(static_cast<size_t>(n), u'\0');
  n = MultiByteToWideChar(CodePage, 0, S.data(), size, result.data(), n);
  result.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return result;
}

bool ClipboardHasText() {
  return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT);
}

using editor_detail::TClipboardOpen;
using editor_detail::TLockedBlock;

String GetClipboardTextW() {
  TClipboardOpen clipboard;
  if (!clipboard.Opened) return String();
  if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    TLockedBlock block(GetClipboardData(CF_UNICODETEXT));
    if (!block.Data()) return String();
    // Whole code units only: an odd last byte belongs to no character.
    const size_t units = block.Size() / sizeof(Char);
    String text(units, u'\0');
    std::memcpy(text.data(), block.Data(), units * sizeof(Char));
    size_t end = text.find(u'\0');
    if (end != String::npos) text.resize(end);
    return text;
  }
  // Stays 0 when the CF_LOCALE block is absent or shorter than a DWORD.
  DWORD locale = 0;
  {
    TLockedBlock block(GetClipboardData(CF_LOCALE));
    if (block.Data() && block.Size() >= sizeof locale) std::memcpy(&locale, block.Data(), sizeof locale);
  }
  TLockedBlock block(GetClipboardData(CF_TEXT));
  if (!block.Data()) return String();
  const char* bytes = reinterpret_cast<const char*>(block.Data());
  const void* zero = std::memchr(bytes, 0, block.Size());
  const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : block.Size();
  return MultiByteToUnicode(AnsiString(bytes, n), CodePageOfLocale(locale));
}

void SetClipboardTextW(const String& S) {
  if (S.empty()) return;
  TClipboardOpen clipboard;
  if (!clipboard.Opened) return;
  EmptyClipboard();
  // The terminator is included: "ab" needs (2 + 1) * 2 = 6 bytes.
  const size_t bytes = (S.size() + 1) * sizeof(Char);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
  if (!h) return;
  void* p = GlobalLock(h);
  if (!p) {
    GlobalFree(h);
    return;
  }
  std::memcpy(p, S.c_str(), bytes);
  GlobalUnlock(h);
  // On success the system owns the block and it must not be freed here; on failure it still
  // belongs to this function.
  if (!SetClipboardData(CF_UNICODETEXT, h)) GlobalFree(h);
}

void MeasureTextExtent(HDC DC, const Char* P, Integer Count, SIZE& Size) {
  Size = SIZE{};
  // Callers get 0 by 0 when the measure fails, not whatever the call left behind.
  if (!GetTextExtentPoint32W(DC, P, Count, &Size)) Size = SIZE{};
}

void MeasureCanvasTextExtent(TCanvas* Canvas, const String& S, SIZE& Size) {
  // The canvas's own measure makes its handle and font ready first.
  const TSize extent = Canvas->TextExtent(S);
  Size = SIZE{extent.cx, extent.cy};
}

}  // namespace editor
