#pragma once
// The editor's shared vocabulary: the two kinds of position every part of
// the editor speaks in, the selection and search modes, the library's base
// exception, and the small number helpers that go with positions.

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/Types.h"

namespace editor {

// A place in the stored text: Char is the 1-based character index within
// the line (a tab counts one), Line the 1-based line number.
struct TBufferCoord {
  Integer Char = 0;
  Integer Line = 0;
  friend bool operator==(const TBufferCoord&, const TBufferCoord&) = default;
};

// A place on the screen: Column is the 1-based column after tab expansion
// and wide-glyph padding, Row the 1-based display row (the line number
// unless lines wrap).
struct TDisplayCoord {
  Integer Column = 0;
  Integer Row = 0;
  friend bool operator==(const TDisplayCoord&, const TDisplayCoord&) = default;
};

enum TSrcSelectionMode : uint8_t { smNormal, smLine, smColumn };

enum TSrcSearchOption : uint8_t {
  ssoMatchCase,
  ssoWholeWord,
  ssoBackwards,
  ssoEntireScope,
  ssoSelectedOnly,
  ssoReplace,
  ssoReplaceAll,
  ssoPrompt
};

}  // namespace editor

template <>
struct TSetTraits<editor::TSrcSearchOption> {
  static constexpr int Count = 8;
};

namespace editor {

using TSrcSearchOptions = TSet<TSrcSearchOption>;

// The base of every error the editor raises.
QM_EXCEPTION(ESrcError, Exception)
// The editor control's own errors (a search without an engine).
QM_EXCEPTION(ESrcEditError, ESrcError)

inline TBufferCoord MakeBufferCoord(Integer AChar, Integer ALine) { return TBufferCoord{AChar, ALine}; }
inline TDisplayCoord MakeDisplayCoord(Integer AColumn, Integer ARow) { return TDisplayCoord{AColumn, ARow}; }

// The earlier of two positions, by line and then by character; B when the
// two are equal.
inline TBufferCoord EarlierBufferCoord(const TBufferCoord& A, const TBufferCoord& B) {
  if (A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char)) return A;
  return B;
}

// Value limited to Lower..Upper; when the bounds cross, Lower wins.
inline Integer ClampToRange(Integer Value, Integer Lower, Integer Upper) {
  return std::max(std::min(Value, Upper), Lower);
}

inline void SwapIntegers(Integer& A, Integer& B) { std::swap(A, B); }

// How many character cells a glyph of Dividend pixels needs at Divisor
// pixels a cell: the quotient rounded up. Callers keep the divisor at 1 or
// more and the quotient within 16 bits.
inline Word CeilOfIntDiv(Cardinal Dividend, Word Divisor) {
  Assert(Divisor > 0, u"CeilOfIntDiv: the divisor must be at least 1");
  return static_cast<Word>(Dividend / Divisor + (Dividend % Divisor != 0 ? 1 : 0));
}

// S without its trailing spaces and tab characters.
String TrimTrailingBlanks(const String& S);

}  // namespace editor
