#pragma once
// The string routines of Object Pascal over UTF-16 `String`s. Positions and
// counts are in UTF-16 code units and 1-based, as Pascal's are: `Copy(s, 1,
// 3)` is the first three characters, `Pos` answers 0 when the text is absent.
//
// Two families of case handling live here, as in Pascal:
// - `UpperCase`, `LowerCase`, `SameText`, `CompareText`, `CompareStr` fold
//   the ASCII letters only and compare code unit by code unit, so that their
//   result never depends on a locale. The comparisons answer the difference
//   of the first differing code unit, or else of the lengths.
// - The `Ansi...` routines fold case over the whole of Unicode (the simple
//   one-to-one mappings of the C.UTF-8 locale, which is the same on every
//   machine), and the `Ansi...` comparisons collate as the word sort of
//   English (United States) does, whatever the machine's locale: symbols
//   before digits before letters, an accented letter just after its base
//   letter, "-" and "'" passed over unless they are the only difference, and
//   with regard to case the lower-case letter before the upper-case one.
//   They answer -1, 0 or 1.

#include <iosfwd>

#include "platform/rtl/Sets.h"
#include "platform/rtl/Types.h"

// Copy(s, index, count): `count` characters from the 1-based `index`. As in
// Pascal an index below 1 counts as 1 and a range past the end is cut short;
// a count below 1 gives ''.
String Copy(StringView s, Integer index, Integer count = MaxInt);

// The 1-based position of `sub` in `s` at or after `offset`, 0 when absent
// (also for an empty `sub` and an offset outside 1..Length(s)).
Integer Pos(StringView sub, StringView s, Integer offset = 1);
Integer Pos(Char c, StringView s, Integer offset = 1);
Integer PosEx(StringView sub, StringView s, Integer offset = 1);

// Blanks and control characters (every character <= ' ') removed.
String Trim(StringView s);
String TrimLeft(StringView s);
String TrimRight(StringView s);

enum TReplaceFlag : uint8_t { rfReplaceAll, rfIgnoreCase };
template <>
struct TSetTraits<TReplaceFlag> {
  static constexpr int Count = 2;
};
using TReplaceFlags = TSet<TReplaceFlag>;

// Replaces the first (or with rfReplaceAll every) occurrence of `oldPattern`;
// rfIgnoreCase matches as AnsiSameText does.
String StringReplace(StringView s, StringView oldPattern, StringView newPattern, TReplaceFlags flags);
// StrUtils' shorthands: every occurrence, with and without regard to case.
String ReplaceStr(StringView s, StringView oldPattern, StringView newPattern);
String ReplaceText(StringView s, StringView oldPattern, StringView newPattern);

// ASCII-only case handling.
Char UpCase(Char c);
String UpperCase(StringView s);
String LowerCase(StringView s);
Integer CompareStr(StringView a, StringView b);
Integer CompareText(StringView a, StringView b);
bool SameStr(StringView a, StringView b);
bool SameText(StringView a, StringView b);

// Unicode case handling, independent of the machine's locale.
Char AnsiUpperChar(Char c);
Char AnsiLowerChar(Char c);
String AnsiUpperCase(StringView s);
String AnsiLowerCase(StringView s);
Integer AnsiCompareStr(StringView a, StringView b);
Integer AnsiCompareText(StringView a, StringView b);
bool AnsiSameStr(StringView a, StringView b);
bool AnsiSameText(StringView a, StringView b);

// The collation the `Ansi...` comparisons and the window layer's
// CompareString stand on, with the choices CompareString's flags make:
// coIgnoreCase and coIgnoreAccents drop those differences, coIgnoreSymbols
// drops punctuation, symbols and blanks, and coStringSort sorts "-" and "'"
// as the symbols they are instead of passing over them. Answers -1, 0 or 1.
enum TCollationOption : uint8_t { coIgnoreCase, coIgnoreAccents, coIgnoreSymbols, coStringSort };
template <>
struct TSetTraits<TCollationOption> {
  static constexpr int Count = 4;
};
using TCollationOptions = TSet<TCollationOption>;
Integer LocaleCompare(StringView a, StringView b, TCollationOptions options);
Integer AnsiPos(StringView sub, StringView s);

// 'it''s': the text in single quotes with each quote doubled.
String QuotedStr(StringView s);
// The same with a quote character of the caller's choice.
String AnsiQuotedStr(StringView s, Char quote);
// Reads a quoted string at the start of `src` (which must begin with `quote`,
// else the result is '' and `src` stays), undoubles the quotes, and moves
// `src` past the closing quote, or to the end when there is none.
String AnsiExtractQuotedStr(StringView& src, Char quote);
String AnsiExtractQuotedStr(const Char*& src, Char quote);  // `src` ends at a NUL
// The text inside the quotes when `s` is quoted with `quote`, else `s` itself.
String AnsiDequotedStr(StringView s, Char quote);

String StringOfChar(Char c, Integer count);
String DupeString(StringView s, Integer count);

bool StartsStr(StringView sub, StringView s);
bool EndsStr(StringView sub, StringView s);
bool ContainsStr(StringView s, StringView sub);
// Without regard to case, folding as AnsiSameText does.
bool StartsText(StringView sub, StringView s);
bool EndsText(StringView sub, StringView s);
bool ContainsText(StringView s, StringView sub);

String LeftStr(StringView s, Integer count);
String RightStr(StringView s, Integer count);
String MidStr(StringView s, Integer start, Integer count);  // as Copy
String ReverseString(StringView s);

// Whether the character at the 1-based `index` of `s` is one of `delimiters`
// (false for an index outside the string).
bool IsDelimiter(StringView delimiters, StringView s, Integer index);
// The 1-based position of the last character of `s` that is one of
// `delimiters`, 0 when there is none.
Integer LastDelimiter(StringView delimiters, StringView s);

// Breaks `line` into lines of at most `maxCol` characters at one of
// `breakChars` (the break character stays on the line before), putting
// `breakStr` between them; existing CR LF line breaks are kept and start a
// new count, and text inside '...' or "..." is never broken. A word longer
// than `maxCol` stays whole.
String WrapText(StringView line, StringView breakStr, StringView breakChars, Integer maxCol);
String WrapText(StringView line, Integer maxCol = 45);  // CR LF at ' ', '-', TAB

// Splits at every character that is one of `delimiters`; two delimiters in a
// row give an empty part, and an empty `s` gives no parts.
TStringDynArray SplitString(StringView s, StringView delimiters);

// Prints a String as UTF-8. It lives in namespace std so that argument-
// dependent lookup finds it for std::u16string everywhere.
namespace std {
ostream& operator<<(ostream& os, const u16string& s);
}  // namespace std
