// Words and brackets: word positions by the editor's character classes,
// the identifier at a position, bracket matching that skips strings and
// comments, and the highlighter's token at a position.
#include <algorithm>
#include <vector>

#include "editor/MiscProcs.h"
#include "editor/SrcEdit.h"

namespace editor {

namespace {

// An even index opens and its partner follows; an odd one closes.
constexpr Char Brackets[8] = {u'(', u')', u'[', u']', u'{', u'}', u'<', u'>'};

}  // namespace

TBufferCoord TCustomSrcEdit::NextWordPos() { return NextWordPosEx(CaretXY()); }
TBufferCoord TCustomSrcEdit::WordStart() { return WordStartEx(CaretXY()); }
TBufferCoord TCustomSrcEdit::WordEnd() { return WordEndEx(CaretXY()); }
TBufferCoord TCustomSrcEdit::PrevWordPos() { return PrevWordPosEx(CaretXY()); }

// Leaves the identifier under XY, if there is one, and then looks for the next identifier
// character; a scan that finds nothing gives 0. In "foo bar" from column 1, with the blank as a
// break character, the first scan stops at 4 and the second at 5, the result. A line outside the
// text returns XY unchanged.
TBufferCoord TCustomSrcEdit::NextWordPosEx(const TBufferCoord& XY) {
  if (XY.Line < 1 || XY.Line > fLines->Count()) return XY;
  const TCategoryMethod ident = [this](Char c) { return IsIdentChar(c); };
  const TCategoryMethod wordBreak = [this](Char c) { return IsWordBreakChar(c); };
  const String& line = fLines->LineRef(XY.Line - 1);
  const Integer length = static_cast<Integer>(line.size());
  Integer x = std::max(XY.Char, 1), y = XY.Line;
  // The last character already counts as the end: on a line of 7 characters, column 6 still scans
  // this line and column 7 goes on to the next one.
  if (x < length) {
    if (IsIdentChar(line[static_cast<size_t>(x - 1)])) x = ScanForCharOfCategory(line, x, wordBreak);
    // x is 0 here when the identifier runs to the end of the line; the second scan is then skipped
    // and the position after the last character is used.
    if (x > 0) x = ScanForCharOfCategory(line, x, ident);
    if (x == 0) x = length + 1;
  } else if (y < fLines->Count()) {
    ++y;
    // A next line without identifier characters gives column 1, so the caret stops there instead
    // of searching further down.
    x = ScanForCharOfCategory(fLines->LineRef(y - 1), 1, ident);
    if (x == 0) x = 1;
  } else {
    return XY;
  }
  return TBufferCoord{x, y};
}

// Looks at the character left of the position, so a caret just behind a word still finds that
// word's start. In "foo bar" column 7 scans back from 6, meets the blank at 4 and gives 5; with no
// break character found, 0 + 1 gives column 1.
TBufferCoord TCustomSrcEdit::WordStartEx(const TBufferCoord& XY) {
  if (XY.Line < 1 || XY.Line > fLines->Count()) return XY;
  const String& line = fLines->LineRef(XY.Line - 1);
  Integer x = std::clamp(XY.Char, 1, static_cast<Integer>(line.size()) + 1);
  if (x > 1 && !IsWordBreakChar(line[static_cast<size_t>(x - 2)]))
    x = ReverseScanForCharOfCategory(line, x - 1, [this](Char c) { return IsWordBreakChar(c); }) + 1;
  return TBufferCoord{x, XY.Line};
}

TBufferCoord TCustomSrcEdit::WordEndEx(const TBufferCoord& XY) {
  if (XY.Line < 1 || XY.Line > fLines->Count()) return XY;
  const String& line = fLines->LineRef(XY.Line - 1);
  // A position already on a break character stays where it is, and a word that reaches the end of
  // the line ends one column past its last character.
  Integer x = ScanForCharOfCategory(line, XY.Char, [this](Char c) { return IsWordBreakChar(c); });
  if (x == 0) x = static_cast<Integer>(line.size()) + 1;
  return TBufferCoord{x, XY.Line};
}

// Steps back over break characters to the previous identifier character, then back to the start of
// that word. In "foo bar" from column 5 the first scan gives 3 and the second finds no break, so
// the result is column 1.
TBufferCoord TCustomSrcEdit::PrevWordPosEx(const TBufferCoord& XY) {
  if (XY.Line < 1 || XY.Line > fLines->Count()) return XY;
  const String& line = fLines->LineRef(XY.Line - 1);
  Integer x = std::clamp(XY.Char, 1, static_cast<Integer>(line.size()) + 1);
  auto endOfLineBefore = [&]() {
    if (XY.Line == 1) return TBufferCoord{1, 1};
    return TBufferCoord{static_cast<Integer>(fLines->LineRef(XY.Line - 2).size()) + 1, XY.Line - 1};
  };
  if (x <= 1) return XY.Line == 1 ? TBufferCoord{x, 1} : endOfLineBefore();
  if (IsWordBreakChar(line[static_cast<size_t>(x - 2)]))
    x = ReverseScanForCharOfCategory(line, x - 1, [this](Char c) { return IsIdentChar(c); });
  else
    x = x - 1;
  if (x == 0) return endOfLineBefore();
  x = ReverseScanForCharOfCategory(line, x, [this](Char c) { return IsWordBreakChar(c); }) + 1;
  return TBufferCoord{x, XY.Line};
}

// Takes the identifier under XY, not one that ends just before it: the column past the last
// character gives an empty string.
String TCustomSrcEdit::GetWordAtRowCol(const TBufferCoord& XY) {
  if (XY.Line < 1 || XY.Line > fLines->Count()) return String();
  const String& line = fLines->LineRef(XY.Line - 1);
  const Integer length = static_cast<Integer>(line.size());
  if (XY.Char < 1 || XY.Char > length || !IsIdentChar(line[static_cast<size_t>(XY.Char - 1)])) return String();
  // Both ends are 1-based and inclusive. In "a+foo" from column 4 they widen to 3 and 5, and the
  // copy takes 3 characters from offset 2.
  Integer first = XY.Char, last = XY.Char;
  while (first > 1 && IsIdentChar(line[static_cast<size_t>(first - 2)])) --first;
  while (last < length && IsIdentChar(line[static_cast<size_t>(last)])) ++last;
  return line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

bool TCustomSrcEdit::GetHighlighterAttriAtRowCol(const TBufferCoord& XY, String& Token,
                                                 TSrcHighlighterAttributes*& Attri) {
  Integer kind = 0, start = 0;
  return GetHighlighterAttriAtRowColEx(XY, Token, kind, start, Attri);
}

// Runs the highlighter over the line again and so changes its current line and range; a caller in
// the middle of its own scan must set them up again. On False, Token is empty and Attri nil, but
// TokenType and Start keep what the caller had in them.
bool TCustomSrcEdit::GetHighlighterAttriAtRowColEx(const TBufferCoord& XY, String& Token, Integer& TokenType,
                                                   Integer& Start, TSrcHighlighterAttributes*& Attri) {
  Token.clear();
  Attri = nullptr;
  if (!fHighlighter || XY.Line < 1 || XY.Line > fLines->Count()) return false;
  if (XY.Line == 1)
    fHighlighter->ResetRange();
  else
    fHighlighter->SetRange(fLines->Ranges(XY.Line - 2));
  const String& line = fLines->LineRef(XY.Line - 1);
  fHighlighter->SetLine(line, XY.Line - 1);
  if (XY.Char < 1 || XY.Char > static_cast<Integer>(line.size())) return false;
  while (!fHighlighter->GetEol()) {
    const Integer start = fHighlighter->GetTokenPos() + 1;
    String token = fHighlighter->GetToken();
    if (XY.Char >= start && XY.Char < start + static_cast<Integer>(token.size())) {
      Token = std::move(token);
      Attri = fHighlighter->GetTokenAttribute();
      TokenType = fHighlighter->GetTokenKind();
      Start = start;
      return true;
    }
    fHighlighter->Next();
  }
  return false;
}

TBufferCoord TCustomSrcEdit::GetMatchingBracket() { return GetMatchingBracketEx(CaretXY()); }

// Walks from the bracket towards its partner, counting nested brackets of the same pair; other
// kinds of bracket are not looked at. {0, 0} means no bracket at APoint or no partner found.
TBufferCoord TCustomSrcEdit::GetMatchingBracketEx(const TBufferCoord& APoint) {
  constexpr TBufferCoord None{0, 0};
  if (APoint.Line < 1 || APoint.Line > fLines->Count()) return None;
  const String& first = fLines->LineRef(APoint.Line - 1);
  if (APoint.Char < 1 || APoint.Char > static_cast<Integer>(first.size())) return None;
  const Char test = first[static_cast<size_t>(APoint.Char - 1)];
  const Char* found = std::find(std::begin(Brackets), std::end(Brackets), test);
  if (found == std::end(Brackets)) return None;
  const auto index = found - std::begin(Brackets);
  const bool forward = index % 2 == 0;
  const Char partner = Brackets[forward ? index + 1 : index - 1];

  // A line's string and comment characters, marked once when a bracket on
  // it is first met: asking the highlighter per bracket would scan the line
  // from its start each time.
  std::vector<bool> ignored;
  // Lines count from 1, so 0 forces the marking on the first call.
  Integer ignoredLine = 0;
  auto isIgnored = [&](Integer x, Integer y) -> bool {
    if (!fHighlighter) return false;
    if (ignoredLine != y) {
      ignoredLine = y;
      const String& s = fLines->LineRef(y - 1);
      ignored.assign(s.size(), false);
      if (y == 1)
        fHighlighter->ResetRange();
      else
        fHighlighter->SetRange(fLines->Ranges(y - 2));
      fHighlighter->SetLine(s, y - 1);
      TSrcHighlighterAttributes* const str = fHighlighter->StringAttribute();
      TSrcHighlighterAttributes* const comment = fHighlighter->CommentAttribute();
      while (!fHighlighter->GetEol()) {
        TSrcHighlighterAttributes* a = fHighlighter->GetTokenAttribute();
        if (a && (a == str || a == comment)) {
          const size_t from = static_cast<size_t>(std::max(fHighlighter->GetTokenPos(), 0));
          // Cut to the line's length, so a token reported longer than the line cannot write past
          // the marks.
          const size_t to = std::min(s.size(), from + fHighlighter->GetToken().size());
          for (size_t i = from; i < to; ++i) ignored[i] = true;
        }
        fHighlighter->Next();
      }
    }
    return ignored[static_cast<size_t>(x - 1)];
  };

  // The starting bracket is already counted. In "(a(b))" from column 1 the level goes to 2 at
  // column 3, to 1 at column 5 and to 0 at column 6, the match.
  Integer level = 1;
  Integer y = APoint.Line;
  Integer x = APoint.Char + (forward ? 1 : -1);
  for (;;) {
    const String& s = fLines->LineRef(y - 1);
    const Integer length = static_cast<Integer>(s.size());
    for (; x >= 1 && x <= length; x += forward ? 1 : -1) {
      const Char c = s[static_cast<size_t>(x - 1)];
      // The comparison comes first, so that a line without either bracket is not run through the
      // highlighter.
      if ((c != test && c != partner) || isIgnored(x, y)) continue;
      if (c == test) {
        ++level;
      } else if (--level == 0) {
        return TBufferCoord{x, y};
      }
    }
    if (forward) {
      if (++y > fLines->Count()) return None;
      x = 1;
    } else {
      if (--y < 1) return None;
      // An empty line gives x = 0; the inner loop then does nothing and the search goes up one
      // more line.
      x = static_cast<Integer>(fLines->LineRef(y - 1).size());
    }
  }
}

void TCustomSrcEdit::FindMatchingBracket() {
  const TBufferCoord p = GetMatchingBracket();
  if (p.Char > 0 && p.Line > 0) PlaceCaret(p);
}

}  // namespace editor
