/*
 * Answers the Windows calls for locale data, collation, character types and code-page conversion
 * with the settings of one fixed locale, US English; a locale id passed in does not change the
 * result. Locale items come from a constant table, comparisons go to the run-time library's
 * LocaleCompare, and character types come from the C library's UTF-8 classification. The narrow
 * comparison and character-type calls widen their bytes and hand over to the wide versions, so the
 * rules are kept in one place. Text results pass through PutUnits, which applies the size-query
 * and short-buffer convention. The calls that check their arguments fail with 0 or FALSE after
 * setting the thread's last error.
 */
#include "platform/win/Locale.h"

#include <locale.h>
#include <wctype.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"
#include "platform/win/LastError.h"

namespace {

// ---------------------------------------------------------------------------
// The locale's items.

struct TItem {
  // The bare item id, without option bits: GetLocaleInfo strips those before it compares.
  LCTYPE Type;
  // Numeric items are kept as digit strings as well, and GetLocaleInfo parses them when the caller
  // asks for a number.
  const char16_t* Text;
};

// Some entries depend on each other and must change together. The day names start at Monday, so
// the first day of the week, "6", counts from Monday as 0 and means Sunday, the entry at
// LOCALE_SDAYNAME1 + 6. The OEM page "437" repeats what GetOEMCP returns.
const TItem kItems[] = {
    {LOCALE_ILANGUAGE, u"0409"}, {LOCALE_SLANGUAGE, u"English (United States)"},
    {LOCALE_SABBREVLANGNAME, u"ENU"}, {LOCALE_SNATIVELANGNAME, u"English"}, {LOCALE_ICOUNTRY, u"1"},
    {LOCALE_SCOUNTRY, u"United States"}, {LOCALE_SABBREVCTRYNAME, u"USA"},
    {LOCALE_SNATIVECTRYNAME, u"United States"}, {LOCALE_IDEFAULTLANGUAGE, u"0409"},
    {LOCALE_IDEFAULTCOUNTRY, u"1"}, {LOCALE_IDEFAULTCODEPAGE, u"437"}, {LOCALE_SLIST, u","},
    {LOCALE_IMEASURE, u"1"}, {LOCALE_SDECIMAL, u"."}, {LOCALE_STHOUSAND, u","}, {LOCALE_SGROUPING, u"3;0"},
    {LOCALE_IDIGITS, u"2"}, {LOCALE_ILZERO, u"1"}, {LOCALE_SNATIVEDIGITS, u"0123456789"},
    {LOCALE_SCURRENCY, u"$"}, {LOCALE_SINTLSYMBOL, u"USD"}, {LOCALE_SMONDECIMALSEP, u"."},
    {LOCALE_SMONTHOUSANDSEP, u","}, {LOCALE_SMONGROUPING, u"3;0"}, {LOCALE_ICURRDIGITS, u"2"},
    {LOCALE_IINTLCURRDIGITS, u"2"}, {LOCALE_ICURRENCY, u"0"}, {LOCALE_INEGCURR, u"0"}, {LOCALE_SDATE, u"/"},
    {LOCALE_STIME, u":"}, {LOCALE_SSHORTDATE, u"M/d/yyyy"}, {LOCALE_SLONGDATE, u"dddd, MMMM d, yyyy"},
    {LOCALE_IDATE, u"0"}, {LOCALE_ILDATE, u"0"}, {LOCALE_ITIME, u"0"}, {LOCALE_ICENTURY, u"1"},
    {LOCALE_ITLZERO, u"0"}, {LOCALE_IDAYLZERO, u"0"}, {LOCALE_IMONLZERO, u"0"}, {LOCALE_S1159, u"AM"},
    {LOCALE_S2359, u"PM"}, {LOCALE_SDAYNAME1, u"Monday"}, {LOCALE_SDAYNAME1 + 1, u"Tuesday"},
    {LOCALE_SDAYNAME1 + 2, u"Wednesday"}, {LOCALE_SDAYNAME1 + 3, u"Thursday"}, {LOCALE_SDAYNAME1 + 4, u"Friday"},
    {LOCALE_SDAYNAME1 + 5, u"Saturday"}, {LOCALE_SDAYNAME1 + 6, u"Sunday"}, {LOCALE_SABBREVDAYNAME1, u"Mon"},
    {LOCALE_SABBREVDAYNAME1 + 1, u"Tue"}, {LOCALE_SABBREVDAYNAME1 + 2, u"Wed"},
    {LOCALE_SABBREVDAYNAME1 + 3, u"Thu"}, {LOCALE_SABBREVDAYNAME1 + 4, u"Fri"},
    {LOCALE_SABBREVDAYNAME1 + 5, u"Sat"}, {LOCALE_SABBREVDAYNAME1 + 6, u"Sun"},
    {LOCALE_SMONTHNAME1, u"January"}, {LOCALE_SMONTHNAME1 + 1, u"February"}, {LOCALE_SMONTHNAME1 + 2, u"March"},
    {LOCALE_SMONTHNAME1 + 3, u"April"}, {LOCALE_SMONTHNAME1 + 4, u"May"}, {LOCALE_SMONTHNAME1 + 5, u"June"},
    {LOCALE_SMONTHNAME1 + 6, u"July"}, {LOCALE_SMONTHNAME1 + 7, u"August"},
    {LOCALE_SMONTHNAME1 + 8, u"September"}, {LOCALE_SMONTHNAME1 + 9, u"October"},
    {LOCALE_SMONTHNAME1 + 10, u"November"}, {LOCALE_SMONTHNAME1 + 11, u"December"},
    {LOCALE_SABBREVMONTHNAME1, u"Jan"}, {LOCALE_SABBREVMONTHNAME1 + 1, u"Feb"},
    {LOCALE_SABBREVMONTHNAME1 + 2, u"Mar"}, {LOCALE_SABBREVMONTHNAME1 + 3, u"Apr"},
    {LOCALE_SABBREVMONTHNAME1 + 4, u"May"}, {LOCALE_SABBREVMONTHNAME1 + 5, u"Jun"},
    {LOCALE_SABBREVMONTHNAME1 + 6, u"Jul"}, {LOCALE_SABBREVMONTHNAME1 + 7, u"Aug"},
    {LOCALE_SABBREVMONTHNAME1 + 8, u"Sep"}, {LOCALE_SABBREVMONTHNAME1 + 9, u"Oct"},
    {LOCALE_SABBREVMONTHNAME1 + 10, u"Nov"}, {LOCALE_SABBREVMONTHNAME1 + 11, u"Dec"},
    {LOCALE_SPOSITIVESIGN, u""}, {LOCALE_SNEGATIVESIGN, u"-"}, {LOCALE_IPOSSIGNPOSN, u"3"},
    {LOCALE_INEGSIGNPOSN, u"0"}, {LOCALE_IPOSSYMPRECEDES, u"1"}, {LOCALE_IPOSSEPBYSPACE, u"0"},
    {LOCALE_INEGSYMPRECEDES, u"1"}, {LOCALE_INEGSEPBYSPACE, u"0"}, {LOCALE_SISO639LANGNAME, u"en"},
    {LOCALE_SISO3166CTRYNAME, u"US"}, {LOCALE_SNAME, u"en-US"}, {LOCALE_SENGLANGUAGE, u"English"},
    {LOCALE_SENGCOUNTRY, u"United States"}, {LOCALE_STIMEFORMAT, u"h:mm:ss tt"},
    {LOCALE_IDEFAULTANSICODEPAGE, u"1252"}, {LOCALE_ITIMEMARKPOSN, u"0"}, {LOCALE_SYEARMONTH, u"MMMM yyyy"},
    {LOCALE_ICALENDARTYPE, u"1"}, {LOCALE_IOPTIONALCALENDAR, u"0"}, {LOCALE_IFIRSTDAYOFWEEK, u"6"},
    {LOCALE_IFIRSTWEEKOFYEAR, u"0"}, {LOCALE_SMONTHNAME13, u""}, {LOCALE_SABBREVMONTHNAME13, u""},
    {LOCALE_INEGNUMBER, u"1"}, {LOCALE_IDEFAULTMACCODEPAGE, u"10000"}, {LOCALE_IDEFAULTEBCDICCODEPAGE, u"037"},
};

// Made once, on first use, and kept for the life of the process. Naming the locale explicitly
// keeps TypeOf independent of whatever setlocale has chosen for the program; only the
// character-type category is asked for.
locale_t Utf8Locale() {
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

// ---------------------------------------------------------------------------
// Collation: the run-time library's locale collation, which the Ansi...
// comparisons share, with the flags' choices.

TCollationOptions CollationOptions(DWORD flags) {
  // Each option has a NORM_ and, for case and accents, a LINGUISTIC_ spelling; either one switches
  // it on, and both together mean the same as one.
  TCollationOptions o;
  if (flags & (NORM_IGNORECASE | LINGUISTIC_IGNORECASE)) o.Include(coIgnoreCase);
  if (flags & (NORM_IGNORENONSPACE | LINGUISTIC_IGNOREDIACRITIC)) o.Include(coIgnoreAccents);
  if (flags & NORM_IGNORESYMBOLS) o.Include(coIgnoreSymbols);
  if (flags & SORT_STRINGSORT) o.Include(coStringSort);
  return o;
}

// The flags CompareString accepts; a bit outside this set makes it fail. The kana-type, width and
// linguistic-casing flags are accepted but have no counterpart in CollationOptions, so they do not
// alter the result.
constexpr DWORD kKnownCompareFlags = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS |
                                     LINGUISTIC_IGNORECASE | LINGUISTIC_IGNOREDIACRITIC | SORT_STRINGSORT |
                                     NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH | NORM_LINGUISTIC_CASING;

// ---------------------------------------------------------------------------
// Character types.

WORD TypeOf(Char c) {
  // Builds the CT_CTYPE1 bits of a single UTF-16 unit; the two halves of a surrogate pair are
  // therefore classified separately. For example 'A' gets C1_UPPER, C1_XDIGIT, C1_ALPHA and
  // C1_DEFINED, and a tab gets C1_SPACE, C1_CNTRL, C1_BLANK and C1_DEFINED.
  locale_t loc = Utf8Locale();
  WORD t = 0;
  if (iswupper_l(c, loc)) t |= C1_UPPER;
  if (iswlower_l(c, loc)) t |= C1_LOWER;
  if (c >= u'0' && c <= u'9') t |= C1_DIGIT;
  // The no-break space 0xA0 is named because the C library does not count it as white space.
  if (iswspace_l(c, loc) || c == 0xA0) t |= C1_SPACE;
  // Must follow the space test, whose bit it reads: a character already marked as space is not
  // marked as punctuation too.
  if (iswpunct_l(c, loc) && !iswalnum_l(c, loc) && !(t & C1_SPACE)) t |= C1_PUNCT;
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) t |= C1_CNTRL;
  if (c == u' ' || c == u'\t' || c == 0xA0) t |= C1_BLANK;
  if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')) t |= C1_XDIGIT;
  if (iswalpha_l(c, loc)) t |= C1_ALPHA;
  // Comes last because it depends on the bits gathered above: having any type makes a character
  // defined, and a printable one with no other type is defined as well.
  if (t || iswprint_l(c, loc)) t |= C1_DEFINED;
  return t;
}

// A comparison's count: any negative one, not only -1, stands for a string
// that ends with a zero.
bool Lengths(const void* s, int& cch, size_t (*len)(const void*)) {
  // A null string is refused even with a count of 0. On success cch is no longer negative, so the
  // callers can build a view from it directly.
  if (!s) return false;
  if (cch < 0) cch = static_cast<int>(len(s));
  return true;
}

// Takes a void pointer, as NarrowLen does, so that Lengths can accept either one through the same
// function pointer type.
size_t WideLen(const void* s) { return std::char_traits<Char>::length(static_cast<LPCWSTR>(s)); }

// The documented buffer convention of the conversions: a size of 0 asks for
// the size needed; a buffer too small gets nothing and 0 with
// ERROR_INSUFFICIENT_BUFFER; else the units copied.
template <class T>
int PutUnits(const T* units, size_t count, T* buffer, int size) {
  // The count includes a terminating zero only if the caller counted one; none is added here.
  // "USD" with its zero needs 4 units: size 0 returns 4, size 3 fails and leaves the buffer
  // untouched, size 4 copies. Callers must reject negative sizes and a null buffer with a positive
  // size beforehand.
  int need = static_cast<int>(count);
  if (size == 0) return need;
  if (size < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, units, count * sizeof(T));
  return need;
}
size_t NarrowLen(const void* s) { return std::strlen(static_cast<const char*>(s)); }

// The ids that the conversions and GetCPInfo treat as one and the same ANSI page.
bool IsAnsiPage(UINT cp) { return cp == CP_ACP || cp == CP_THREAD_ACP || cp == CP_WINANSI; }

}  // namespace

LCID GetUserDefaultLCID() { return LOCALE_EN_US; }
LCID GetSystemDefaultLCID() { return LOCALE_EN_US; }
LCID GetThreadLocale() { return LOCALE_EN_US; }
// The language id is the low 16 bits of the locale id, which the narrowing cast keeps.
LANGID GetUserDefaultLangID() { return static_cast<LANGID>(LOCALE_EN_US); }

int GetLocaleInfo(LCID, LCTYPE LCType, LPWSTR lpLCData, int cchData) {
  // The option bits must come off before the lookup, since the table holds bare ids. Only
  // LOCALE_RETURN_NUMBER has an effect; the other two are dropped, as there are no user overrides
  // to bypass.
  bool number = LCType & LOCALE_RETURN_NUMBER;
  LCTYPE type = LCType & ~(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER);
  const TItem* item = nullptr;
  for (const TItem& i : kItems)
    if (i.Type == type) item = &i;
  // An unknown item takes precedence over a bad buffer when the error code is chosen.
  if (!item || cchData < 0 || (cchData > 0 && !lpLCData)) {
    SetLastError(item ? ERROR_INVALID_PARAMETER : ERROR_INVALID_FLAGS);
    return 0;
  }
  String text = item->Text;
  if (number) {
    // Only the items that are numbers can be had as one.
    if (text.empty() || text.find_first_not_of(u"0123456789") != String::npos) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    // A number is returned as a raw DWORD in the text buffer: 4 bytes, so 2 UTF-16 units, with no
    // terminating zero.
    if (cchData == 0) return 2;
    if (cchData < 2) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    // "0409" is the language id in hexadecimal; the other numbers are decimal.
    int base = type == LOCALE_ILANGUAGE || type == LOCALE_IDEFAULTLANGUAGE ? 16 : 10;
    // "0409" gives 0x409, which is 1033; read as decimal it would give 409. The digits-only check
    // above also keeps stoul from throwing on text such as "3;0" or "M/d/yyyy".
    DWORD v = static_cast<DWORD>(std::stoul(UTF8Encode(text), nullptr, base));
    // Copied bytewise because a buffer of 16-bit units need not be aligned for a DWORD.
    std::memcpy(lpLCData, &v, sizeof v);
    return 2;
  }
  // The extra unit is the terminating zero, which counts in both the size asked for and the size
  // returned.
  return PutUnits(text.c_str(), text.size() + 1, lpLCData, cchData);
}

int CompareString(LCID, DWORD dwCmpFlags, LPCWSTR lpString1, int cchCount1, LPCWSTR lpString2, int cchCount2) {
  // Must run first: it replaces negative counts with real lengths, which the views below rely on.
  if (!Lengths(lpString1, cchCount1, WideLen) || !Lengths(lpString2, cchCount2, WideLen)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (dwCmpFlags & ~kKnownCompareFlags) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  int r = LocaleCompare(StringView(lpString1, cchCount1), StringView(lpString2, cchCount2), CollationOptions(dwCmpFlags));
  // The sign is turned into the three CSTR_ codes, none of which is 0, so that 0 is left to mean
  // failure.
  return r < 0 ? CSTR_LESS_THAN : r > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}

int CompareStringA(LCID Locale, DWORD dwCmpFlags, const char* lpString1, int cchCount1, const char* lpString2,
                   int cchCount2) {
  if (!Lengths(lpString1, cchCount1, NarrowLen) || !Lengths(lpString2, cchCount2, NarrowLen)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The lengths are passed on explicitly, so zeros inside a counted string take part in the
  // comparison. Flags are checked by CompareString, after the widening.
  String a = AnsiToString(std::string_view(lpString1, cchCount1));
  String b = AnsiToString(std::string_view(lpString2, cchCount2));
  return CompareString(Locale, dwCmpFlags, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                       static_cast<int>(b.size()));
}

BOOL GetStringTypeW(DWORD dwInfoType, LPCWSTR lpSrcStr, int cchSrc, WORD* lpCharType) {
  if (dwInfoType != CT_CTYPE1) {
    SetLastError(ERROR_INVALID_FLAGS);
    return FALSE;
  }
  // The output array has no size parameter: it must hold one WORD per character, and for a
  // negative count one more for the terminating zero. "abc" with -1 writes 4 entries.
  if (!lpCharType || !lpSrcStr || cchSrc == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Any negative count, not only -1, stands for a string ending with a
  // zero, whose type is answered too.
  size_t n = cchSrc < 0 ? WideLen(lpSrcStr) + 1 : static_cast<size_t>(cchSrc);
  for (size_t i = 0; i < n; ++i) lpCharType[i] = TypeOf(lpSrcStr[i]);
  return TRUE;
}

BOOL GetStringTypeEx(LCID, DWORD dwInfoType, LPCWSTR lpSrcStr, int cchSrc, WORD* lpCharType) {
  return GetStringTypeW(dwInfoType, lpSrcStr, cchSrc, lpCharType);
}

BOOL GetStringTypeExA(LCID, DWORD dwInfoType, const char* lpSrcStr, int cchSrc, WORD* lpCharType) {
  // Checked here because the string is read before GetStringTypeW sees anything; a null lpCharType
  // is left for that call to refuse.
  if (!lpSrcStr || cchSrc == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size_t n = cchSrc < 0 ? NarrowLen(lpSrcStr) + 1 : static_cast<size_t>(cchSrc);
  String w;
  // One byte becomes exactly one unit, so entry i of the result still describes byte i of the
  // input. The cast keeps bytes from 0x80 up from turning negative where char is signed.
  for (size_t i = 0; i < n; ++i) w.push_back(AnsiCharToWide(static_cast<uint8_t>(lpSrcStr[i])));
  // The terminating zero, if wanted, is already in w, so an explicit count is passed rather than a
  // negative one.
  return GetStringTypeW(dwInfoType, w.data(), static_cast<int>(w.size()), lpCharType);
}

UINT GetACP() { return CP_WINANSI; }
UINT GetOEMCP() { return 437; }

BOOL GetCPInfo(UINT CodePage, CPINFO* lpCPInfo) {
  if (!lpCPInfo || (!IsAnsiPage(CodePage) && CodePage != CP_UTF8)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpCPInfo = CPINFO{};
  // The most bytes one character can take, by which callers size their buffers. The zero fill
  // above leaves the lead-byte ranges empty, as neither kind of page uses them.
  lpCPInfo->MaxCharSize = CodePage == CP_UTF8 ? 4 : 1;
  lpCPInfo->DefaultChar[0] = '?';
  return TRUE;
}

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, const char* lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar) {
  // Here only -1 stands for a zero-terminated string; other negative counts are errors, unlike in
  // the comparison and character-type calls.
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the terminating zero is converted and counted: "abc" gives 4. With an explicit 3 the
  // result is 3 units and the output gets no terminator.
  size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
  std::string_view bytes(lpMultiByteStr, n);
  String out;
  if (CodePage == CP_UTF8) {
    // Flags are checked for UTF-8 only; the ANSI branch does not look at them.
    if (dwFlags & ~MB_ERR_INVALID_CHARS) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    out = UTF8ToString(bytes);
    // Valid UTF-8 is exactly what comes back from its own conversion.
    if ((dwFlags & MB_ERR_INVALID_CHARS) && UTF8Encode(out) != bytes) {
      SetLastError(ERROR_NO_UNICODE_TRANSLATION);
      return 0;
    }
  } else if (IsAnsiPage(CodePage)) {
    out = AnsiToString(bytes);
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return PutUnits(out.data(), out.size(), lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar, char* lpMultiByteStr,
                        int cbMultiByte, const char* lpDefaultChar, BOOL* lpUsedDefaultChar) {
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = cchWideChar == -1 ? WideLen(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar);
  StringView text(lpWideCharStr, n);
  std::string out;
  // Cleared before the page is examined, so the caller's flag is FALSE even when a later check
  // fails.
  if (lpUsedDefaultChar) *lpUsedDefaultChar = FALSE;
  if (CodePage == CP_UTF8) {
    // UTF-8 can encode every character, so a replacement has no use there, and asking for one is
    // an error.
    if (lpDefaultChar || lpUsedDefaultChar) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    if (dwFlags & ~WC_ERR_INVALID_CHARS) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    if (dwFlags & WC_ERR_INVALID_CHARS) {
      // Looks for surrogates without a partner. 0xD83D followed by 0xDE00 is a pair and both are
      // stepped over; 0xD83D at the end of the text, or 0xDE00 on its own, fails the call. Without
      // the flag such text goes to UTF8Encode unchecked.
      for (size_t i = 0; i < n; ++i) {
        Char c = text[i];
        bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
        if (high && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
          ++i;
          continue;
        }
        if (high || low) {
          SetLastError(ERROR_NO_UNICODE_TRANSLATION);
          return 0;
        }
      }
    }
    out = UTF8Encode(text);
  } else if (IsAnsiPage(CodePage)) {
    // Only the first byte of the caller's default string is used.
    char def = lpDefaultChar ? *lpDefaultChar : '?';
    for (Char c : text) {
      // A negative result means the page has no byte for this unit. Each such unit yields one
      // default byte, so the output has as many bytes as the input has units.
      int b = WideCharToAnsi(c);
      if (b < 0) {
        out.push_back(def);
        if (lpUsedDefaultChar) *lpUsedDefaultChar = TRUE;
      } else {
        out.push_back(static_cast<char>(b));
      }
    }
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The conversion runs in full even for a size query, so lpUsedDefaultChar is already filled in
  // by that first call.
  return PutUnits(out.data(), out.size(), lpMultiByteStr, cbMultiByte);
}

DWORD CharUpperBuff(LPWSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  // Works in place, one unit for one unit, so the length cannot change. The count alone sets the
  // end: a zero inside the range does not stop the loop.
  for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = AnsiUpperChar(lpsz[i]);
  return cchLength;
}

DWORD CharLowerBuff(LPWSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = AnsiLowerChar(lpsz[i]);
  return cchLength;
}

namespace {
// Case mapping for ANSI text by way of UTF-16: each byte is widened, mapped and narrowed again.
// Where the mapped character has no byte in the page, the original byte stays, so the text keeps
// its length. A null buffer returns 0; otherwise the full count is returned, whether or not a byte
// changed.
DWORD MapAnsi(char* s, DWORD n, Char (*map)(Char)) {
  if (!s) return 0;
  for (DWORD i = 0; i < n; ++i) {
    int b = WideCharToAnsi(map(AnsiCharToWide(static_cast<uint8_t>(s[i]))));
    if (b >= 0) s[i] = static_cast<char>(b);
  }
  return n;
}
}  // namespace

DWORD CharUpperBuffA(char* lpsz, DWORD cchLength) { return MapAnsi(lpsz, cchLength, AnsiUpperChar); }
DWORD CharLowerBuffA(char* lpsz, DWORD cchLength) { return MapAnsi(lpsz, cchLength, AnsiLowerChar); }
