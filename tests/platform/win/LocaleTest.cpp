// The fixed English (United States) locale: its items, comparison, character
// types, code page conversion and case.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/CodePages.h"
#include "platform/win/LastError.h"
#include "platform/win/Locale.h"

namespace {

// Runs the wide and ANSI locale calls against tables of literal expected results. Info is the
// helper behind the item table: it asks for the size with a null buffer, fills a string of that
// size and drops the zero that the count includes. A failing call comes back as a marker text, so
// it can't pass for an empty item. The other tests call the API directly, since they check
// returned counts and flags; where they read the last-error code, they do so right after the
// failing call, before another can replace it.
String Info(LCTYPE type, LCID lcid = LOCALE_USER_DEFAULT) {
  int n = GetLocaleInfo(lcid, type, nullptr, 0);
  if (n <= 0) return u"<fails>";
  String s(static_cast<size_t>(n), u'\0');
  EXPECT_EQ(GetLocaleInfo(lcid, type, s.data(), n), n);
  s.pop_back();
  return s;
}

TEST(LocaleTest, ItemsOfEnglishUnitedStates) {
  struct Case {
    LCTYPE type;
    const char16_t* text;
  } cases[] = {
      {LOCALE_SLIST, u","},          {LOCALE_SDECIMAL, u"."},         {LOCALE_STHOUSAND, u","},
      {LOCALE_IMEASURE, u"1"},       {LOCALE_IFIRSTDAYOFWEEK, u"6"},  {LOCALE_ILANGUAGE, u"0409"},
      {LOCALE_SSHORTDATE, u"M/d/yyyy"}, {LOCALE_SMONTHNAME1 + 11, u"December"}, {LOCALE_SDAYNAME1, u"Monday"},
      {LOCALE_IDEFAULTANSICODEPAGE, u"1252"}, {LOCALE_SCURRENCY, u"$"}, {LOCALE_SNAME, u"en-US"},
      {LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE, u"."},
  };
  for (const Case& c : cases) EXPECT_EQ(Info(c.type), c.text) << std::hex << c.type;
  // All three ids give the English point, even 0x0407, which names German and would have a comma
  // of its own.
  for (LCID id : {LOCALE_SYSTEM_DEFAULT, LOCALE_EN_US, LCID{0x0407}}) EXPECT_EQ(Info(LOCALE_SDECIMAL, id), u".");
  EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
}

TEST(LocaleTest, LocaleInfoBufferConventions) {
  Char buf[4];
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLIST, buf, 4), 2);
  EXPECT_EQ(String(buf), u",");
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLANGUAGE, buf, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, 0x7777, buf, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  DWORD v = 0;
  // With LOCALE_RETURN_NUMBER the value is written as a binary DWORD, but the size stays in
  // characters: four bytes are two 16-bit units, so 2 is both passed and returned.
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER,
                          reinterpret_cast<LPWSTR>(&v), 2),
            2);
  EXPECT_EQ(v, 6u);
  // The text of this item, 0409, is hexadecimal, so the number must come out as 0x0409 (1033) and
  // not as decimal 409.
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE | LOCALE_RETURN_NUMBER,
                          reinterpret_cast<LPWSTR>(&v), 2),
            2);
  EXPECT_EQ(v, 0x0409u);
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER,
                          reinterpret_cast<LPWSTR>(&v), 2),
            0);
}

// Letters decide first; accents and case count only when the letters tie. In apple against Banana,
// a before b settles it, although the code unit of B (0x42) is lower than that of a (0x61).
TEST(LocaleTest, CompareStringOrdersAsEnglishDoes) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    DWORD flags;
    int result;
  } cases[] = {
      {u"abc", u"abc", 0, CSTR_EQUAL},
      {u"abc", u"ABC", 0, CSTR_LESS_THAN},              // lower case first
      {u"abc", u"ABC", NORM_IGNORECASE, CSTR_EQUAL},
      {u"apple", u"Banana", 0, CSTR_LESS_THAN},         // letters before case
      {u"zebra", u"Apple", NORM_IGNORECASE, CSTR_GREATER_THAN},
      {u"resume", u"r\u00E9sum\u00E9", 0, CSTR_LESS_THAN},
      {u"r\u00E9sum\u00E9", u"rf", 0, CSTR_LESS_THAN},  // the accent counts after the letters
      {u"resume", u"r\u00E9sum\u00E9", NORM_IGNORENONSPACE, CSTR_EQUAL},
      {u"10", u"9", 0, CSTR_LESS_THAN},
      {u"9", u"a", 0, CSTR_LESS_THAN},                  // digits before letters
      {u"!", u"0", 0, CSTR_LESS_THAN},                  // symbols before digits
      {u"ab", u"abc", 0, CSTR_LESS_THAN},
      {u"co-op", u"cob", 0, CSTR_GREATER_THAN},         // word sort passes over the hyphen
      {u"co-op", u"cob", SORT_STRINGSORT, CSTR_LESS_THAN},
      {u"coop", u"co-op", 0, CSTR_LESS_THAN},           // and lets it decide a tie
      {u"can't", u"cant", NORM_IGNORECASE, CSTR_GREATER_THAN},
      {u"a.b", u"ab", NORM_IGNORESYMBOLS, CSTR_EQUAL},
  };
  // The hyphen rows show both sorts. By default co-op is weighed as coop, and its third letter o
  // comes after the b of cob. With SORT_STRINGSORT the hyphen itself stands third, and as a symbol
  // it comes before b, so the result turns round.
  for (const Case& c : cases) {
    EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, c.flags, c.a, -1, c.b, -1), c.result)
        << UTF8Encode(c.a) << " vs " << UTF8Encode(c.b) << " flags " << c.flags;
    // CSTR_LESS_THAN, CSTR_EQUAL and CSTR_GREATER_THAN are 1, 2 and 3, so subtracting from 4 swaps
    // the outer two and keeps 2. Each pair must give the mirrored answer with its sides exchanged.
    int reversed = 4 - c.result;
    EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, c.flags, c.b, -1, c.a, -1), reversed);
  }
  EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0, u"abcdef", 3, u"abcxyz", 3), CSTR_EQUAL);
  // Any negative count, not only -1, reads up to the zero.
  EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0, u"abc", -2, u"abd", -100), CSTR_LESS_THAN);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "abc", -5, "abc", 3), CSTR_EQUAL);
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "CAF\xC9", -1, "caf\xE9", -1), CSTR_EQUAL);
  EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0, nullptr, -1, u"a", -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CompareString(LOCALE_USER_DEFAULT, 0x40000000, u"a", -1, u"a", -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

TEST(LocaleTest, CharacterTypes) {
  struct Case {
    Char c;
    WORD bits;
  } cases[] = {
      {u'A', C1_UPPER | C1_ALPHA | C1_XDIGIT | C1_DEFINED},
      {u'g', C1_LOWER | C1_ALPHA | C1_DEFINED},
      {u'7', C1_DIGIT | C1_XDIGIT | C1_DEFINED},
      {u' ', C1_SPACE | C1_BLANK | C1_DEFINED},
      {u'\t', C1_SPACE | C1_BLANK | C1_CNTRL | C1_DEFINED},
      {u'\n', C1_SPACE | C1_CNTRL | C1_DEFINED},
      {u',', C1_PUNCT | C1_DEFINED},
      {0x00E9, C1_LOWER | C1_ALPHA | C1_DEFINED},
      {0x00C9, C1_UPPER | C1_ALPHA | C1_DEFINED},
      {0x0416, C1_UPPER | C1_ALPHA | C1_DEFINED},
      {0x00A0, C1_SPACE | C1_BLANK | C1_DEFINED},
  };
  for (const Case& c : cases) {
    WORD t = 0;
    // The count must be 1: c.c has no zero after it, and a negative count would read on into bits.
    ASSERT_TRUE(GetStringTypeW(CT_CTYPE1, &c.c, 1, &t));
    // The whole mask is compared, so a surplus bit fails too: g must lack C1_XDIGIT, and the
    // newline, unlike the tab, must lack C1_BLANK.
    EXPECT_EQ(t, c.bits) << std::hex << static_cast<int>(c.c);
  }
  WORD types[3] = {};
  ASSERT_TRUE(GetStringTypeExA(LOCALE_USER_DEFAULT, CT_CTYPE1, "\xC9\x9F", -1, types));  // with its zero
  EXPECT_EQ(types[0], C1_UPPER | C1_ALPHA | C1_DEFINED);    // É
  EXPECT_EQ(types[1], C1_UPPER | C1_ALPHA | C1_DEFINED);    // Ÿ in Windows-1252
  EXPECT_EQ(types[2], C1_CNTRL | C1_DEFINED);
  EXPECT_FALSE(GetStringTypeEx(LOCALE_USER_DEFAULT, CT_CTYPE2, u"a", 1, types));

  // Any negative count, not only -1, reads up to the zero and includes it.
  for (int count : {-1, -2, -1000}) {
    WORD wide[3] = {}, narrow[3] = {};
    ASSERT_TRUE(GetStringTypeW(CT_CTYPE1, u"a7", count, wide)) << count;
    ASSERT_TRUE(GetStringTypeExA(LOCALE_USER_DEFAULT, CT_CTYPE1, "a7", count, narrow)) << count;
    for (const WORD* t : {wide, narrow}) {
      EXPECT_EQ(t[0], C1_LOWER | C1_ALPHA | C1_XDIGIT | C1_DEFINED) << count;
      EXPECT_EQ(t[1], C1_DIGIT | C1_XDIGIT | C1_DEFINED) << count;
      EXPECT_EQ(t[2], C1_CNTRL | C1_DEFINED) << count;
    }
  }
  EXPECT_FALSE(GetStringTypeW(CT_CTYPE1, u"a", 0, types));
}

TEST(LocaleTest, CodePagesConvertWithTheDocumentedSizes) {
  EXPECT_EQ(GetACP(), 1252u);
  Char w[16];
  // Size first, then the conversion; -1 takes the zero along.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "caf\xE9\x80", -1, nullptr, 0), 6);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "caf\xE9\x80", -1, w, 16), 6);
  EXPECT_EQ(String(w), u"caf\u00E9\u20AC");
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "caf\xC3\xA9", 5, w, 16), 4);  // no zero when counted
  EXPECT_EQ(String(w, 4), u"caf\u00E9");
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, w, 16), 2);  // a surrogate pair
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, w, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3", 2, w, 16), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // Overlong forms and encoded surrogates are not UTF-8 either.
  for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
    // Every pass expects the same code, so without this reset a call that failed silently would
    // pass on the code left by the one before.
    SetLastError(0);
    // The last sequence decodes to 0x110000, one past the highest code point.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bad, -1, w, 16), 0) << bad;
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  }
  // Without the strict flag the cut-off sequence is no failure: its lone lead byte becomes one
  // U+FFFD, giving 2 units with the a.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xC3", 2, w, 16), 2);
  EXPECT_EQ(w[1], 0xFFFD);
  EXPECT_EQ(MultiByteToWideChar(932, 0, "a", 1, w, 16), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, w, 16), 0);

  char b[16];
  BOOL used = TRUE;
  // The euro has a byte in 1252 (0x80), the Cyrillic letter has none and turns into the default ?,
  // so four bytes come out with the zero, and used reports the substitution.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u20AC\u0416x", -1, b, 16, nullptr, &used), 4);
  EXPECT_EQ(std::string(b, 4), std::string("\x80?x\0", 4));
  EXPECT_TRUE(used);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"\u0416", 1, b, 16, "#", &used), 1);
  EXPECT_EQ(b[0], '#');
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"caf\u00E9", -1, nullptr, 0, nullptr, nullptr), 6);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"caf\u00E9", 4, b, 16, nullptr, nullptr), 5);
  EXPECT_EQ(std::string(b, 5), "caf\xC3\xA9");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"ab", 2, b, 1, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, b, 16, nullptr, &used), 0);  // no default for UTF-8
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  const Char lone[] = {u'a', 0xD800, u'b'};
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 3, b, 16, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(LocaleTest, CaseInPlace) {
  // An array, not a pointer to the literal, because the calls write into it. The ß stays as it is:
  // its upper case SS would need a second unit, and an in-place change can't lengthen the text.
  Char w[] = u"Stra\u00DFe \u00E9\u0416";
  EXPECT_EQ(CharUpperBuff(w, 4), 4u);  // only the first four
  EXPECT_EQ(String(w), u"STRA\u00DFe \u00E9\u0416");
  // Units 4 to 7 are ß, e, the space and é; the Cyrillic letter at 8 is outside the range.
  CharUpperBuff(w + 4, 4);
  EXPECT_EQ(String(w), u"STRA\u00DFE \u00C9\u0416");
  CharLowerBuff(w, 9);
  EXPECT_EQ(String(w), u"stra\u00DFe \u00E9\u0436");
  char a[] = "abc\xE9\xFF\xB5";
  EXPECT_EQ(CharUpperBuffA(a, 6), 6u);
  EXPECT_EQ(std::string(a), "ABC\xC9\x9F\xB5");  // ÿ becomes Ÿ; µ has no upper case in 1252
  CharLowerBuffA(a, 6);
  EXPECT_EQ(std::string(a), "abc\xE9\xFF\xB5");
}

}  // namespace
