#pragma once
// Tab expansion and the column arithmetic that goes with it, the character
// scans of word navigation, and the name helper the highlighters build
// their export names with.
//
// A line's expanded form keeps each tab as a run of tab characters that
// fills the tab's columns up to the next tab stop, so that one character of
// the expanded text is one display column; painting turns the run into
// blanks.

#include <functional>

#include "platform/rtl/Types.h"

class TCanvas;

namespace editor {

// Characters before the first tab of a zero-terminated text; false (and 0)
// when there is none or P is nil.
bool FindFirstTab(const Char* P, Integer& CharsBefore);

// 2, 4, 8, ... up to 65536.
bool IsPowerOfTwoTabWidth(Integer TabWidth);

// A tab converter: the line with each tab expanded for TabWidth, and
// whether the line held a tab at all (without one the line comes back as
// it is).
using TConvertTabsProc = String (*)(const String& Line, Integer TabWidth, bool& HasTabs);

// Every tab becomes one blank: the converter of tab widths 1 and less.
String ConvertTabsToSingleSpaces(const String& Line, Integer TabWidth, bool& HasTabs);
// The two converters of tab widths of 2 and more; they give the same text,
// the first with bit masks for widths that are powers of two.
String ExpandTabsByMask(const String& Line, Integer TabWidth, bool& HasTabs);
String ExpandTabsByModulo(const String& Line, Integer TabWidth, bool& HasTabs);
TConvertTabsProc SelectTabConverter(Integer TabWidth);

// The width of S in display columns. A tab width below 1 counts a tab as
// one column, as the single-blank converter shows it.
Integer ExpandedTextLength(const String& S, Integer TabWidth);

// The 1-based display column of the 1-based character Index of Line;
// characters beyond the line's end count one column each.
Integer CharIndexToColumn(Integer Index, const String& Line, Integer TabWidth);

// The word-break characters of an editor without a highlighter, and of a
// highlighter that keeps the default: every ASCII character but letters,
// digits and the underscore, and the section, degree and acute signs.
bool IsPlainWordBreakChar(Char AChar);

// One of the editor's character categories (identifier, word break, white).
using TCategoryMethod = std::function<bool(Char AChar)>;

// The 1-based index of the first character at or after Start that the
// category accepts, scanning forwards or (Reverse...) backwards to 1; 0 when
// Start lies outside 1..Length(Line) or nothing is accepted.
Integer ScanForCharOfCategory(const String& Line, Integer Start, const TCategoryMethod& IsOfCategory);
Integer ReverseScanForCharOfCategory(const String& Line, Integer Start, const TCategoryMethod& IsOfCategory);

// The first NUL, LF or CR at or after P; nil for nil.
const Char* FindEndOfLine(const Char* P);

// A class name without its leading "T" (or "TSrc") and its trailing "Lex":
// "TSrcPasLex" gives "Pas".
String StripClassPrefixAndLexSuffix(const String& ClassName);

// Fills Rect with Steps bands (2..256) from FromColor to ToColor, the first
// band in the first colour and the last in the second; Horizontal runs the
// bands from left to right, else from top to bottom.
void DrawColorGradient(TCanvas* Canvas, Integer FromColor, Integer ToColor, Integer Steps, const TRect& Rect,
                       bool Horizontal);

}  // namespace editor
