#include "editor/MiscProcs.h"

#include "editor/Types.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"

namespace editor {

bool IsPlainWordBreakChar(Char AChar) {
  return AChar <= 47 || (AChar >= 58 && AChar <= 64) || (AChar >= 91 && AChar <= 94) || AChar == 96 ||
         (AChar >= 123 && AChar <= 126) || AChar == 167 || AChar == 176 || AChar == 180;
}

String TrimTrailingBlanks(const String& S) {
  size_t n = S.size();
  while (n > 0 && (S[n - 1] == u' ' || S[n - 1] == u'\t')) --n;
  return S.substr(0, n);
}

bool FindFirstTab(const Char* P, Integer& CharsBefore) {
  CharsBefore = 0;
  if (!P) return false;
  for (const Char* q = P; *q; ++q)
    if (*q == u'\t') {
      CharsBefore = static_cast<Integer>(q - P);
      return true;
    }
  return false;
}

bool IsPowerOfTwoTabWidth(Integer TabWidth) {
  // The doubling stops at the first width of 65535 or more, so 65536 is
  // the last one.
  for (Integer w = 2;; w *= 2) {
    if (w == TabWidth) return true;
    if (w >= 65535) return false;
  }
}

namespace {

// The position of the first tab of the whole line (a NUL inside a stored
// line does not end it), or npos.
size_t FirstTab(const String& Line) { return Line.find(u'\t'); }

// Both column-filling converters: the steps to the next tab stop come from
// Step(k), the columns a tab at column k takes.
template <class TStep>
String ExpandTabs(const String& Line, bool& HasTabs, TStep Step) {
  size_t first = FirstTab(Line);
  HasTabs = first != String::npos;
  if (!HasTabs) return Line;
  // First pass: the length of the result, so that it is allocated once.
  size_t k = first;
  for (size_t i = first; i < Line.size(); ++i) k += Line[i] == u'\t' ? Step(k) : 1;
  String result;
  result.reserve(k);
  result.append(Line, 0, first);
  for (size_t i = first; i < Line.size(); ++i) {
    if (Line[i] == u'\t') result.append(Step(result.size()), u'\t');
    else result.push_back(Line[i]);
  }
  return result;
}

}  // namespace

String ConvertTabsToSingleSpaces(const String& Line, Integer, bool& HasTabs) {
  size_t first = FirstTab(Line);
  HasTabs = first != String::npos;
  if (!HasTabs) return Line;
  String result = Line;
  for (size_t i = first; i < result.size(); ++i)
    if (result[i] == u'\t') result[i] = u' ';
  return result;
}

String ExpandTabsByMask(const String& Line, Integer TabWidth, bool& HasTabs) {
  const size_t mask = static_cast<size_t>(TabWidth) - 1;
  return ExpandTabs(Line, HasTabs, [=](size_t k) { return static_cast<size_t>(TabWidth) - (k & mask); });
}

String ExpandTabsByModulo(const String& Line, Integer TabWidth, bool& HasTabs) {
  const size_t w = static_cast<size_t>(TabWidth);
  return ExpandTabs(Line, HasTabs, [=](size_t k) { return w - k % w; });
}

TConvertTabsProc SelectTabConverter(Integer TabWidth) {
  if (TabWidth <= 1) return &ConvertTabsToSingleSpaces;
  if (IsPowerOfTwoTabWidth(TabWidth)) return &ExpandTabsByMask;
  return &ExpandTabsByModulo;
}

Integer ExpandedTextLength(const String& S, Integer TabWidth) {
  // A width below 1 would divide by zero; such a tab shows as one blank.
  const Int64 w = std::max<Integer>(TabWidth, 1);
  Int64 k = 0;
  for (Char c : S) k += c == u'\t' ? w - k % w : 1;
  return static_cast<Integer>(std::min<Int64>(k, MaxInt));
}

Integer CharIndexToColumn(Integer Index, const String& Line, Integer TabWidth) {
  if (Index < 2) return 1;
  size_t first = FirstTab(Line);
  if (TabWidth <= 1 || first == String::npos || static_cast<Int64>(first) + 1 >= Index) return Index;
  const Int64 w = TabWidth;
  Int64 column = static_cast<Int64>(first);
  const size_t upTo = static_cast<size_t>(Index) - 1;  // the characters before Index
  size_t i = first;
  for (; i < upTo && i < Line.size(); ++i) column = Line[i] == u'\t' ? (column + w) - (column + w) % w : column + 1;
  column += static_cast<Int64>(upTo - i);  // past the line's end, one column each
  return static_cast<Integer>(std::min<Int64>(column + 1, MaxInt));
}

Integer ScanForCharOfCategory(const String& Line, Integer Start, const TCategoryMethod& IsOfCategory) {
  if (Start < 1 || static_cast<size_t>(Start) > Line.size()) return 0;
  for (size_t i = static_cast<size_t>(Start) - 1; i < Line.size(); ++i)
    if (IsOfCategory(Line[i])) return static_cast<Integer>(i + 1);
  return 0;
}

Integer ReverseScanForCharOfCategory(const String& Line, Integer Start, const TCategoryMethod& IsOfCategory) {
  if (Start < 1 || static_cast<size_t>(Start) > Line.size()) return 0;
  for (size_t i = static_cast<size_t>(Start); i > 0; --i)
    if (IsOfCategory(Line[i - 1])) return static_cast<Integer>(i);
  return 0;
}

const Char* FindEndOfLine(const Char* P) {
  if (!P) return nullptr;
  while (*P && *P != u'\n' && *P != u'\r') ++P;
  return P;
}

String StripClassPrefixAndLexSuffix(const String& ClassName) {
  String name = ClassName;
  if (SameText(Copy(name, 1, 4), u"TSrc")) name.erase(0, 4);
  else if (!name.empty() && (name[0] == u'T' || name[0] == u't')) name.erase(0, 1);
  if (name.size() >= 3 && SameText(Copy(name, static_cast<Integer>(name.size()) - 2, 3), u"lex"))
    name.erase(name.size() - 3);
  return name;
}

void DrawColorGradient(TCanvas* Canvas, Integer FromColor, Integer ToColor, Integer Steps, const TRect& Rect,
                       bool Horizontal) {
  Steps = ClampToRange(Steps, 2, 256);
  const TColor from = ColorToRGB(FromColor);
  const TColor to = ColorToRGB(ToColor);
  const Integer fromR = GetRValue(from), fromG = GetGValue(from), fromB = GetBValue(from);
  const Integer diffR = GetRValue(to) - fromR, diffG = GetGValue(to) - fromG, diffB = GetBValue(to) - fromB;
  const Integer size = Horizontal ? Rect.Width() : Rect.Height();
  TBrush* brush = Canvas->Brush();
  const TColor saved = brush->Color();
  for (Integer i = 0; i < Steps; ++i) {
    const Integer first = MulDiv(i, size, Steps), last = MulDiv(i + 1, size, Steps);
    brush->SetColor(static_cast<TColor>(RGB(static_cast<BYTE>(fromR + MulDiv(i, diffR, Steps - 1)),
                                            static_cast<BYTE>(fromG + MulDiv(i, diffG, Steps - 1)),
                                            static_cast<BYTE>(fromB + MulDiv(i, diffB, Steps - 1)))));
    if (Horizontal)
      Canvas->FillRect(TRect{Rect.Left + first, Rect.Top, Rect.Left + last, Rect.Bottom});
    else
      Canvas->FillRect(TRect{Rect.Left, Rect.Top + first, Rect.Right, Rect.Top + last});
  }
  brush->SetColor(saved);
}

}  // namespace editor
