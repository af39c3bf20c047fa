/*
 * Implements Pascal string handling on UTF-16 views: positions turn from 1-based to 0-based on
 * entry and back on return, and results are new strings, so the source text is left as it was.
 * Case folding takes one of two paths, a plain ASCII shift or MapCodePoint, which asks a locale
 * opened once and shared by the whole process. Both keep the number of code units, and
 * StringReplace depends on that when it searches a folded copy and cuts from the original. The
 * AnsiExtractQuotedStr pair alone moves a caller's argument, so that calls can follow one another
 * along a text.
 */
#include "platform/rtl/Strings.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <ostream>

#include "platform/rtl/CodePages.h"

namespace {

// Clamps a 1-based Pascal range to the 0-based [start, start + len) of a
// string of `size` code units.
void ClampRange(size_t size, Integer index, Integer count, size_t& start, size_t& len) {
  // The arithmetic is in 64 bits and never forms index + count, so a count of MaxInt cannot
  // overflow. An index below 1 moves to 1 without shortening the count: index 0 with count 3 still
  // covers three units.
  Int64 first = index < 1 ? 1 : index;
  Int64 n = count;
  if (first > static_cast<Int64>(size) || n <= 0) {
    start = 0;
    len = 0;
    return;
  }
  start = static_cast<size_t>(first - 1);
  // With size 5, index 4 and count 10, start is 3 and len is min(10, 2) = 2.
  len = static_cast<size_t>(std::min<Int64>(n, static_cast<Int64>(size - start)));
}

Char AsciiUpper(Char c) { return c >= u'a' && c <= u'z' ? static_cast<Char>(c - 32) : c; }
Char AsciiLower(Char c) { return c >= u'A' && c <= u'Z' ? static_cast<Char>(c + 32) : c; }

// Unicode simple case mapping from the C.UTF-8 locale, which every glibc
// system carries and which does not vary with the user's settings. Should
// it be missing, Latin-1 is still folded so that the common texts behave.
locale_t CaseLocale() {
  // Opened on the first call, under the language's guarantee that a static local is initialized
  // once even with several threads, and kept from then on. A failed open leaves a null handle,
  // which MapCodePoint tests for.
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

char32_t FallbackUpper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  // In Latin-1 the small letters stand 32 above their capitals, except that 0xF7 is the division
  // sign, as 0xD7 is the multiplication sign in the other direction. The capital of 0xFF lies
  // outside Latin-1, at 0x178, and so has a line of its own.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  return c;
}
char32_t FallbackLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  return c;
}

char32_t MapCodePoint(char32_t c, bool upper) {
  // ASCII is settled here without touching the locale, which also makes it independent of whether
  // the locale could be opened.
  if (c < 0x80) return upper ? (c >= U'a' && c <= U'z' ? c - 32 : c) : (c >= U'A' && c <= U'Z' ? c + 32 : c);
  locale_t loc = CaseLocale();
  if (!loc) return upper ? FallbackUpper(c) : FallbackLower(c);
  wint_t r = upper ? towupper_l(static_cast<wint_t>(c), loc) : towlower_l(static_cast<wint_t>(c), loc);
  char32_t m = static_cast<char32_t>(r);
  // Positions in a folded string must match the original ones (StringReplace
  // relies on it), so a mapping that would change the UTF-16 length is not
  // taken.
  if ((c < 0x10000) != (m < 0x10000) || (m >= 0xD800 && m <= 0xDFFF) || m > 0x10FFFF) return c;
  return m;
}

// Folds in place on a copy, one code point at a time. A surrogate without its partner is left as
// it stands.
String MapCase(StringView s, bool upper) {
  String r(s);
  for (size_t i = 0; i < r.size(); ++i) {
    Char c = r[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < r.size() && r[i + 1] >= 0xDC00 && r[i + 1] <= 0xDFFF) {
      // The pair D801 DC28 gives 0x10000 + (1 << 10) + 0x28 = 0x10428. Its capital is 0x10400,
      // which goes back as D801 DC00.
      char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (r[i + 1] - 0xDC00);
      // The subtraction cannot wrap: MapCodePoint keeps a code point from 0x10000 up in that
      // range, and at most 0x10FFFF, so both halves also remain valid surrogates.
      char32_t m = MapCodePoint(cp, upper) - 0x10000;
      r[i] = static_cast<Char>(0xD800 + (m >> 10));
      r[i + 1] = static_cast<Char>(0xDC00 + (m & 0x3FF));
      ++i;
    } else if (c < 0xD800 || c > 0xDFFF) {
      r[i] = static_cast<Char>(MapCodePoint(c, upper));
    }
  }
  return r;
}

// With ignoreCase, us and usub must be s and sub folded the same way; otherwise they are not read
// and may be empty. The position found serves for s in either case.
size_t FindFolded(StringView s, StringView sub, size_t from, bool ignoreCase, const String& us, const String& usub) {
  if (!ignoreCase) return s.find(sub, from);
  return StringView(us).find(usub, from);
}

}  // namespace

String Copy(StringView s, Integer index, Integer count) {
  size_t start, len;
  ClampRange(s.size(), index, count, start, len);
  return String(s.substr(start, len));
}

Integer Pos(StringView sub, StringView s, Integer offset) {
  // The offset is tested for being below 1 before the cast, since a negative value would become a
  // huge size_t.
  if (sub.empty() || offset < 1 || static_cast<size_t>(offset) > s.size()) return 0;
  // Pos("b", "abcb", 3) searches from 2, finds 3 and answers 4.
  size_t p = s.find(sub, static_cast<size_t>(offset - 1));
  return p == StringView::npos ? 0 : static_cast<Integer>(p + 1);
}

Integer Pos(Char c, StringView s, Integer offset) {
  if (offset < 1 || static_cast<size_t>(offset) > s.size()) return 0;
  size_t p = s.find(c, static_cast<size_t>(offset - 1));
  return p == StringView::npos ? 0 : static_cast<Integer>(p + 1);
}

Integer PosEx(StringView sub, StringView s, Integer offset) { return Pos(sub, s, offset); }

String Trim(StringView s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return String(s.substr(b, e - b));
}

String TrimLeft(StringView s) {
  size_t b = 0;
  while (b < s.size() && s[b] <= u' ') ++b;
  return String(s.substr(b));
}

String TrimRight(StringView s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] <= u' ') --e;
  return String(s.substr(0, e));
}

String StringReplace(StringView s, StringView oldPattern, StringView newPattern, TReplaceFlags flags) {
  if (oldPattern.empty()) return String(s);
  bool ignoreCase = flags.Contains(rfIgnoreCase);
  String us, usub;
  if (ignoreCase) {
    // Both are folded once before the loop rather than at each search.
    us = AnsiLowerCase(s);
    usub = AnsiLowerCase(oldPattern);
  }
  String r;
  size_t from = 0;
  for (;;) {
    size_t p = FindFolded(s, oldPattern, from, ignoreCase, us, usub);
    if (p == StringView::npos) break;
    r.append(s.substr(from, p - from));
    r.append(newPattern);
    // The search goes on behind the match in the source, so matches do not overlap and inserted
    // text is never searched: replacing every "aa" in "aaa" by "b" gives "ba".
    from = p + oldPattern.size();
    if (!flags.Contains(rfReplaceAll)) break;
  }
  r.append(s.substr(from));
  return r;
}

String ReplaceStr(StringView s, StringView oldPattern, StringView newPattern) {
  return StringReplace(s, oldPattern, newPattern, {rfReplaceAll});
}

String ReplaceText(StringView s, StringView oldPattern, StringView newPattern) {
  return StringReplace(s, oldPattern, newPattern, {rfReplaceAll, rfIgnoreCase});
}

Char UpCase(Char c) { return AsciiUpper(c); }

String UpperCase(StringView s) {
  String r(s);
  for (Char& c : r) c = AsciiUpper(c);
  return r;
}

String LowerCase(StringView s) {
  String r(s);
  for (Char& c : r) c = AsciiLower(c);
  return r;
}

// The units are widened to Integer before subtracting, so the result can be negative: "a" against
// "B" gives 97 - 66 = 31, while CompareText gives 65 - 66 = -1.
Integer CompareStr(StringView a, StringView b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<Integer>(a[i]) - static_cast<Integer>(b[i]);
  return static_cast<Integer>(static_cast<Int64>(a.size()) - static_cast<Int64>(b.size()));
}

Integer CompareText(StringView a, StringView b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Folding goes to upper case, which decides where the symbols between "Z" and "a" sort: "_"
    // (95) comes after every letter here, but before "a" (97) in CompareStr.
    Char x = AsciiUpper(a[i]), y = AsciiUpper(b[i]);
    if (x != y) return static_cast<Integer>(x) - static_cast<Integer>(y);
  }
  return static_cast<Integer>(static_cast<Int64>(a.size()) - static_cast<Int64>(b.size()));
}

bool SameStr(StringView a, StringView b) { return a == b; }

bool SameText(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

Char AnsiUpperChar(Char c) {
  // Half a surrogate pair has no case of its own. For other units the mapping stays below 0x10000,
  // so the cast loses nothing.
  return c >= 0xD800 && c <= 0xDFFF ? c : static_cast<Char>(MapCodePoint(c, true));
}

Char AnsiLowerChar(Char c) {
  return c >= 0xD800 && c <= 0xDFFF ? c : static_cast<Char>(MapCodePoint(c, false));
}

String AnsiUpperCase(StringView s) { return MapCase(s, true); }
String AnsiLowerCase(StringView s) { return MapCase(s, false); }

bool AnsiSameStr(StringView a, StringView b) { return a == b; }

Integer AnsiPos(StringView sub, StringView s) { return Pos(sub, s); }

String QuotedStr(StringView s) { return AnsiQuotedStr(s, u'\''); }

String AnsiQuotedStr(StringView s, Char quote) {
  String r;
  r.reserve(s.size() + 2);
  r.push_back(quote);
  for (Char c : s) {
    r.push_back(c);
    if (c == quote) r.push_back(quote);
  }
  r.push_back(quote);
  return r;
}

// For 'it''s',x the result is it's and src is left at ,x. An empty result is ambiguous: a quoted
// empty string moves src by two, a missing opening quote does not move it.
String AnsiExtractQuotedStr(StringView& src, Char quote) {
  if (src.empty() || src[0] != quote) return String();
  String r;
  size_t i = 1;
  while (i < src.size()) {
    if (src[i] == quote) {
      if (i + 1 < src.size() && src[i + 1] == quote) {
        r.push_back(quote);
        i += 2;
        continue;
      }
      ++i;  // the closing quote
      break;
    }
    r.push_back(src[i++]);
  }
  src.remove_prefix(i);
  return r;
}

String AnsiExtractQuotedStr(const Char*& src, Char quote) {
  if (!src) return String();
  StringView view(src);
  size_t before = view.size();
  String r = AnsiExtractQuotedStr(view, quote);
  // The view only shrinks from the front, so the loss in length is the distance read.
  src += before - view.size();
  return r;
}

String AnsiDequotedStr(StringView s, Char quote) {
  StringView rest = s;
  // For 'ab without a closing quote this gives ab and an empty rest; the test below then returns s
  // whole, opening quote included.
  String r = AnsiExtractQuotedStr(rest, quote);
  // Pascal gives the text back unchanged when it was not quoted at both ends
  // and nothing (or all of it) was taken.
  if ((r.empty() || rest.empty()) && !s.empty() && (s.front() != quote || s.back() != quote || s.size() < 2))
    return String(s);
  return r;
}

String StringOfChar(Char c, Integer count) { return count > 0 ? String(static_cast<size_t>(count), c) : String(); }

String DupeString(StringView s, Integer count) {
  String r;
  if (count <= 0) return r;
  r.reserve(s.size() * static_cast<size_t>(count));
  for (Integer i = 0; i < count; ++i) r.append(s);
  return r;
}

// substr cuts the length to what s has, so a longer sub simply compares unequal.
bool StartsStr(StringView sub, StringView s) { return s.substr(0, sub.size()) == sub; }

bool EndsStr(StringView sub, StringView s) {
  return sub.size() <= s.size() && s.substr(s.size() - sub.size()) == sub;
}

// An empty sub counts as contained, unlike in Pos, which answers 0 for it.
bool ContainsStr(StringView s, StringView sub) { return s.find(sub) != StringView::npos; }

bool StartsText(StringView sub, StringView s) {
  return sub.size() <= s.size() && AnsiSameText(s.substr(0, sub.size()), sub);
}

bool EndsText(StringView sub, StringView s) {
  return sub.size() <= s.size() && AnsiSameText(s.substr(s.size() - sub.size()), sub);
}

bool ContainsText(StringView s, StringView sub) {
  return AnsiLowerCase(s).find(AnsiLowerCase(sub)) != String::npos;
}

String LeftStr(StringView s, Integer count) { return Copy(s, 1, count); }

String RightStr(StringView s, Integer count) {
  if (count <= 0) return String();
  size_t n = std::min(static_cast<size_t>(count), s.size());
  return String(s.substr(s.size() - n));
}

String MidStr(StringView s, Integer start, Integer count) { return Copy(s, start, count); }

String ReverseString(StringView s) {
  String r(s.rbegin(), s.rend());
  // A surrogate pair stays in its order so that the character survives.
  for (size_t i = 0; i + 1 < r.size(); ++i) {
    // Reversing turns each high-low pair into low-high, which is the order looked for here.
    if (r[i] >= 0xDC00 && r[i] <= 0xDFFF && r[i + 1] >= 0xD800 && r[i + 1] <= 0xDBFF) {
      std::swap(r[i], r[i + 1]);
      // Skips the pair just restored. Otherwise its low half could be swapped again with a high
      // surrogate that follows.
      ++i;
    }
  }
  return r;
}

bool IsDelimiter(StringView delimiters, StringView s, Integer index) {
  if (index < 1 || static_cast<size_t>(index) > s.size()) return false;
  return delimiters.find(s[static_cast<size_t>(index - 1)]) != StringView::npos;
}

Integer LastDelimiter(StringView delimiters, StringView s) {
  size_t p = s.find_last_of(delimiters);
  return p == StringView::npos ? 0 : static_cast<Integer>(p + 1);
}

String WrapText(StringView line, StringView breakStr, StringView breakChars, Integer maxCol) {
  String r;
  size_t lineStart = 0;  // where the current output line starts in `line`
  size_t i = 0;
  Integer col = 0;
  size_t breakPos = StringView::npos;  // the last break character of this line, outside quotes
  Char quote = 0;
  const StringView lineBreak = u"\r\n";
  while (i < line.size()) {
    // A line break already in the text starts a new count.
    if (quote == 0 && line.substr(i, lineBreak.size()) == lineBreak) {
      // The break is copied with its line, and the old break position is dropped because it lies
      // in text already written.
      i += lineBreak.size();
      r.append(line.substr(lineStart, i - lineStart));
      lineStart = i;
      col = 0;
      breakPos = StringView::npos;
      continue;
    }
    // A character past maxCol moves, with what follows the last break
    // character before it, to a new line, so that no line grows longer than
    // maxCol where a break allows. A break character that starts the line
    // gives no break: the line would hold nothing else.
    if (quote == 0 && col >= maxCol && breakPos != StringView::npos && breakPos > lineStart) {
      // "ab cd ef" with maxCol 5 reaches column 5 at the second blank, so "ab " goes out and
      // counting restarts at "cd", giving "ab " and "cd ef".
      r.append(line.substr(lineStart, breakPos + 1 - lineStart));
      r.append(breakStr);
      lineStart = breakPos + 1;
      // Goes back to rescan the units moved to the new line, so that their columns, breaks and
      // quotes are counted afresh. The quote state is right for this, since a break position is
      // recorded only outside quotes.
      i = lineStart;
      col = 0;
      breakPos = StringView::npos;
      continue;
    }
    Char c = line[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'\'' || c == u'"') {
      // Only the same character closes the quote. Until then neither breaks nor CR LF are looked
      // for, so an unclosed quote keeps the rest of the text in one piece.
      quote = c;
    } else if (breakChars.find(c) != StringView::npos) {
      breakPos = i;
    }
    ++i;
    ++col;
  }
  r.append(line.substr(lineStart));
  return r;
}

String WrapText(StringView line, Integer maxCol) { return WrapText(line, u"\r\n", u" -\t", maxCol); }

TStringDynArray SplitString(StringView s, StringView delimiters) {
  TStringDynArray parts;
  if (s.empty()) return parts;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (delimiters.find(s[i]) != StringView::npos) {
      parts.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  // The part after the last delimiter is added even when empty: "a,,b" gives "a", "" and "b", and
  // "a," gives "a" and "".
  parts.emplace_back(s.substr(start));
  return parts;
}

namespace std {
ostream& operator<<(ostream& os, const u16string& s) { return os << UTF8Encode(s); }
}  // namespace std
