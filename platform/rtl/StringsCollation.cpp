// The locale collation of the `Ansi...` comparisons, over ICU's collator.
//
// ICU's root order already is English's: blanks, punctuation and symbols,
// then digits, then letters, an accent weighing less than any letter and
// case less than an accent, lower case first. Two things are tailored so
// that lists sort as they do on the Windows machines our users' projects
// come from:
// - the ASCII symbols follow Windows' order (ASCII order, but "+<=>" after
//   "~"), so that "_" sorts after "^" and "$" among the punctuation;
// - in the word sort "-" and "'" weigh nothing ("co-op" sits beside "coop"),
//   and only decide between strings that are otherwise equal.

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <mutex>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {

static_assert(sizeof(UChar) == sizeof(Char), "ICU's UTF-16 unit is ours");

constexpr char16_t kWordSortIgnored[] = u"-'";
// Windows' order of the ASCII symbols, all of them before the digits.
constexpr char16_t kSymbolOrder[] = u" !\"#$%&'()*,-./:;?@[\\]^_`{|}~+<=>";

String Rules(bool stringSort) {
  // Each character quoted; the quote itself is written twice.
  auto escaped = [](Char c) { return c == u'\'' ? String(u"''") : u"'" + String(1, c) + u"'"; };
  String rules;
  if (!stringSort) {
    rules = u"&[last tertiary ignorable]";
    for (const char16_t* p = kWordSortIgnored; *p; ++p) rules += u"=" + escaped(*p);
  }
  rules += u"&" + escaped(kSymbolOrder[0]);
  for (const char16_t* p = kSymbolOrder + 1; *p; ++p) {
    if (!stringSort && StringView(kWordSortIgnored).find(*p) != StringView::npos) continue;
    rules += u"<" + escaped(*p);
  }
  return rules;
}

int IndexOf(TCollationOptions o) {
  return (o.Contains(coIgnoreCase) ? 1 : 0) | (o.Contains(coIgnoreAccents) ? 2 : 0) |
         (o.Contains(coIgnoreSymbols) ? 4 : 0) | (o.Contains(coStringSort) ? 8 : 0);
}

[[noreturn]] void CollatorFailed(UErrorCode e) {
  throw Exception(std::string("The locale collation is not available (") + u_errorName(e) + ")");
}

UCollator* OpenCollator(TCollationOptions o) {
  UErrorCode e = U_ZERO_ERROR;
  String rules = Rules(o.Contains(coStringSort));
  UParseError where;
  UCollator* c = ucol_openRules(reinterpret_cast<const UChar*>(rules.data()), static_cast<int32_t>(rules.size()),
                                UCOL_OFF, UCOL_TERTIARY, &where, &e);
  if (U_FAILURE(e)) CollatorFailed(e);
  bool ignoreCase = o.Contains(coIgnoreCase), ignoreAccents = o.Contains(coIgnoreAccents);
  // Accents are the second level and case the third; dropping accents but
  // keeping case takes ICU's separate case level.
  UColAttributeValue strength = ignoreAccents ? UCOL_PRIMARY : ignoreCase ? UCOL_SECONDARY : UCOL_TERTIARY;
  ucol_setStrength(c, strength);
  if (ignoreAccents && !ignoreCase) ucol_setAttribute(c, UCOL_CASE_LEVEL, UCOL_ON, &e);
  if (o.Contains(coIgnoreSymbols)) {
    ucol_setAttribute(c, UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, &e);
    ucol_setMaxVariable(c, UCOL_REORDER_CODE_CURRENCY, &e);
  }
  if (U_FAILURE(e)) {
    ucol_close(c);
    CollatorFailed(e);
  }
  return c;
}

// One collator for each set of options, opened on first use and kept for
// the life of the process; ICU allows any number of threads to compare with
// one collator at once.
const UCollator* Collator(TCollationOptions o) {
  static std::once_flag once[16];
  static UCollator* collators[16];
  int i = IndexOf(o);
  std::call_once(once[i], [&] { collators[i] = OpenCollator(o); });
  return collators[i];
}

bool IsWordSortIgnored(Char c) { return c == u'-' || c == u'\''; }

size_t CountIgnored(StringView s) {
  size_t n = 0;
  for (Char c : s) n += IsWordSortIgnored(c);
  return n;
}

// Between strings that the collator finds equal, the passed-over "-" and
// "'" decide: fewer first, then by where the first different one stands
// (counted in the other characters before it) and which it is.
int CompareIgnored(StringView a, StringView b) {
  size_t na = CountIgnored(a), nb = CountIgnored(b);
  if (na != nb) return na < nb ? -1 : 1;
  size_t i = 0, j = 0, pa = 0, pb = 0;
  for (;;) {
    while (i < a.size() && !IsWordSortIgnored(a[i])) ++i, ++pa;
    while (j < b.size() && !IsWordSortIgnored(b[j])) ++j, ++pb;
    if (i == a.size() || j == b.size()) return 0;
    if (pa != pb) return pa < pb ? -1 : 1;
    if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
    ++i;
    ++j;
  }
}

}  // namespace

Integer LocaleCompare(StringView a, StringView b, TCollationOptions options) {
  UCollationResult r = ucol_strcoll(Collator(options), reinterpret_cast<const UChar*>(a.data()),
                                    static_cast<int32_t>(a.size()), reinterpret_cast<const UChar*>(b.data()),
                                    static_cast<int32_t>(b.size()));
  if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
  if (options.Contains(coStringSort) || options.Contains(coIgnoreSymbols)) return 0;
  return CompareIgnored(a, b);
}

Integer AnsiCompareText(StringView a, StringView b) { return LocaleCompare(a, b, {coIgnoreCase}); }

Integer AnsiCompareStr(StringView a, StringView b) { return LocaleCompare(a, b, {}); }

bool AnsiSameText(StringView a, StringView b) { return AnsiCompareText(a, b) == 0; }
