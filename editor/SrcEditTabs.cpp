// The tab, indent and case commands: Tab and Shift+Tab at the caret (with
// smart tab stops taken from the lines above), indenting and unindenting
// the selected lines, and changing the case of a word or the selection.
// Each records what it changed so that one undo takes it back.
#include <algorithm>
#include <vector>

#include "editor/MiscProcs.h"
#include "editor/SrcEdit.h"
#include "editor/Unicode.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"

namespace editor {

namespace {

bool IsBlank(Char C) { return C == u' ' || C == u'\t'; }

// The last line a block from BB to BE covers: a block that ends at the
// start of a line does not take that line.
Integer LastCoveredLine(const TBufferCoord& BB, const TBufferCoord& BE) {
  return BE.Char == 1 && BE.Line > BB.Line ? BE.Line - 1 : BE.Line;
}

}  // namespace

void TCustomSrcEdit::ExecuteTabCommand(TSrcEditorCommand Command) {
  switch (Command) {
    case ecTab:
      InsertTabAtCaret();
      break;
    case ecShiftTab:
      RemoveTabAtCaret();
      break;
    case ecBlockIndent:
      if (SelAvail()) IndentSelectedLines();
      break;
    case ecBlockUnindent:
      if (SelAvail()) UnindentSelectedLines();
      break;
    case ecUpperCase:
    case ecLowerCase:
    case ecToggleCase:
    case ecTitleCase:
    case ecUpperCaseBlock:
    case ecLowerCaseBlock:
    case ecToggleCaseBlock:
      ChangeCaseOfSelection(Command);
      break;
    default:
      break;
  }
}

// Finds the next tab stop in the nearest line above that reaches the caret's display column. Width
// counts characters of that line, Column is a display column. The caller takes a Width of zero to
// mean that there is no smart stop.
TCustomSrcEdit::TSmartTab TCustomSrcEdit::SmartTabPosition() {
  TSmartTab result;
  if (!fOptions.Contains(eoSmartTabs) || fCaretY <= 1 || fCaretY > fLines->Count()) return result;
  const Integer column = DisplayX();
  for (Integer line = fCaretY - 1; line >= 1; --line) {
    const String& s = fLines->LineRef(line - 1);
    const Integer q = DisplayToBufferPos(TDisplayCoord{column, LineToRow(line)}).Char;
    // A line that ends before the column offers no stop, so the search goes on further up.
    if (static_cast<Integer>(s.size()) < q) continue;
    Integer p = q;
    while (p <= static_cast<Integer>(s.size()) && !IsBlank(s[static_cast<size_t>(p - 1)])) ++p;
    while (p <= static_cast<Integer>(s.size()) && IsBlank(s[static_cast<size_t>(p - 1)])) ++p;
    // The stop is the start of the next word: the rest of the current word is passed, then the
    // blanks. Under "foo  bar" with the caret at column 1, p goes to 4 and then 6, so Width is 5
    // and Column is 6. Without a next word the line's end is the stop.
    result.Width = p - q;
    result.Column = BufferToDisplayPos(TBufferCoord{p, line}).Column;
    return result;
  }
  return result;
}

void TCustomSrcEdit::InsertTabAtCaret() {
  if (fOptions.Contains(eoTabIndent) && (SelTabBlock() || SelTabLine())) {
    // Asked before the indent, which moves the block and would change the answer.
    const bool wholeLines = SelTabLine();
    IndentSelectedLines();
    if (wholeLines) {
      // The indent moved the selection's start past the new indent; the
      // lines stay selected whole.
      if (fBlockBegin.Char < fBlockEnd.Char)
        fBlockBegin.Char = 1;
      else
        fBlockEnd.Char = 1;
      // The ends were written straight to the fields, so the repaint has to be requested here.
      InvalidateSelection();
    }
    return;
  }
  const TSmartTab smart = SmartTabPosition();
  // At least 1, because the width is used as a divisor below.
  const Integer tabWidth = std::max(fTabWidth, 1);
  fUndoList->BeginBlock();
  TScopeExit endBlock([this] { fUndoList->EndBlock(); });
  if (SelAvail()) {
    const String removed = SelTextForDeletion();
    fUndoList->AddChange(crDelete, fBlockBegin, fBlockEnd, removed, fActiveSelectionMode);
    ReplaceSelectionText(String());
  }
  // Read after the selection is gone, since removing it can move the caret.
  const TBufferCoord start = CaretXY();
  const String line = LineText();
  const auto length = static_cast<Integer>(line.size());
  Integer width = smart.Width;
  if (width == 0) {
    width = tabWidth;
    // Blanks fill up to the next stop: with a tab width of 4, Char 6 gives 4 - 5 % 4 = 3 blanks,
    // and the caret goes to Char 9.
    if (fOptions.Contains(eoTabsToSpaces)) width = tabWidth - (start.Char - 1) % tabWidth;
  }
  String text;
  Integer newChar;
  if (fOptions.Contains(eoTabsToSpaces)) {
    text = String(static_cast<size_t>(width), u' ');
    newChar = start.Char + width;
  } else if (fOptions.Contains(eoTrimTrailingSpaces) && start.Char > length) {
    // A tab at the end would be cut with the trailing blanks: the caret
    // moves into virtual space instead.
    const Integer x = DisplayX();
    // The same sum as for blanks, but in display columns, because tabs in the line may put the
    // caret at a column other than its Char.
    const Integer distance = smart.Width > 0 ? smart.Column - x : tabWidth - (x - 1) % tabWidth;
    newChar = start.Char + std::max(distance, 0);
  } else {
    if (smart.Width > 0) {
      // Behind other text a single tab goes in. Only in the leading blanks is the smart column met
      // exactly, with tabs and blanks.
      const bool textBefore =
          std::any_of(line.begin(), line.begin() + std::min<Integer>(start.Char - 1, length),
                      [](Char c) { return !IsBlank(c); });
      if (textBefore) {
        text = u"\t";
      } else {
        const Integer x = DisplayX();
        Integer distance = smart.Column - x;
        const Integer toStop = tabWidth - (x - 1) % tabWidth;
        // The first tab reaches only the next stop, the later ones are full width, and blanks make
        // up the rest. From column 3 to 12 with a tab width of 4, a tab leads to 5, another to 9,
        // and three blanks to 12.
        if (distance >= toStop) {
          text += u'\t';
          distance -= toStop;
          text.append(static_cast<size_t>(distance / tabWidth), u'\t');
          distance %= tabWidth;
        }
        text.append(static_cast<size_t>(std::max(distance, 0)), u' ');
      }
    } else {
      text = u"\t";
    }
    String after = line;
    // This copy is a trial of the line after the insertion. It is padded first because inserting
    // past the end of a string throws.
    if (static_cast<Integer>(after.size()) < start.Char - 1) after.resize(static_cast<size_t>(start.Char - 1), u' ');
    after.insert(static_cast<size_t>(start.Char - 1), text);
    // If the line would hold nothing but blanks, trimming leaves it empty. The caret then moves by
    // the width the tab shows instead of by the characters inserted.
    if (fOptions.Contains(eoTrimTrailingSpaces) && TrimTrailingBlanks(after).empty())
      newChar = start.Char + ExpandedTextLength(text, tabWidth);
    else
      newChar = start.Char + static_cast<Integer>(text.size());
  }
  // Text beyond the line's end is padded up to the caret; the fill is
  // recorded too, so that undo gives the line back as it was.
  if (!text.empty() && start.Char > length + 1)
    fUndoList->AddChange(crWhiteSpaceAdd, start, TBufferCoord{length + 1, start.Line}, String(), smNormal);
  ReplaceSelectionText(text);
  if (fActiveSelectionMode != smColumn) fUndoList->AddChange(crInsert, start, CaretXY(), SelText(), fActiveSelectionMode);
  const TSrcEditorOptions savedOptions = fOptions;
  // The new position may lie past the line's end, so the option that permits this is on while the
  // caret moves; the scope exit restores the options even when a call raises.
  fOptions += eoScrollPastEol;
  TScopeExit restore([this, savedOptions] { fOptions = savedOptions; });
  SetCaretX(newChar);
  EnsureCursorPosVisible();
}

void TCustomSrcEdit::RemoveTabAtCaret() {
  if (fOptions.Contains(eoTabIndent) && (SelTabBlock() || SelTabLine())) {
    UnindentSelectedLines();
    return;
  }
  if (fCaretY > fLines->Count()) return;
  // The Char the caret goes back to. While it equals fCaretX no target has been found, and the
  // fixed tab stops are tried.
  Integer n = fCaretX;
  if (fOptions.Contains(eoSmartTabs) && fCaretX > 1) {
    for (Integer above = fCaretY - 1; above >= 1; --above) {
      const String& s = fLines->LineRef(above - 1);
      if (static_cast<Integer>(s.size()) < fCaretX - 1) continue;
      // Back to the start of the word above.
      Integer p = fCaretX - 1;
      while (p >= 1 && s[static_cast<size_t>(p - 1)] == u' ') --p;
      while (p >= 1 && s[static_cast<size_t>(p - 1)] != u' ') --p;
      // After both loops p is the blank before the word, or 0. Under "foo bar" with the caret at
      // 7, p stops at 4 and n is 5.
      n = std::max(p + 1, 1);
      break;
    }
  }
  const String line = LineText();
  const auto length = static_cast<Integer>(line.size());
  if (n == fCaretX) {
    const Integer tabWidth = std::max(fTabWidth, 1);
    // The nearest stop left of the caret. With a tab width of 4, Char 7 gives 4 * (5 / 4) + 1 = 5,
    // and Char 5, itself a stop, gives 1.
    const Integer stop = tabWidth * ((fCaretX - 2) / tabWidth) + 1;
    if (fCaretX > length + 1) {
      // A tab is one character however wide it shows, so one step back removes it. Otherwise only
      // blanks are taken, and the first other character ends the walk before the stop.
      n = stop;
    } else if (fCaretX > 1 && line[static_cast<size_t>(fCaretX - 2)] == u'\t' && stop < n) {
      n = fCaretX - 1;
    } else {
      while (n > stop && (n - 1 > length || line[static_cast<size_t>(n - 2)] == u' ')) --n;
    }
  }
  if (n == fCaretX) return;
  const TBufferCoord caret = CaretXY();
  // The characters from N to the caret as the line holds them: in virtual
  // space there are none.
  const String removed = Copy(line, n, caret.Char - n);
  if (!removed.empty()) {
    String shorter = line;
    // Erases by the size of the text found, not by the distance to the caret, because the line may
    // end before the caret.
    shorter.erase(static_cast<size_t>(n - 1), removed.size());
    StoreLine(fCaretY - 1, shorter);
  }
  // Also recorded when no characters went and just the caret moves back through virtual space.
  fUndoList->AddChange(crSilentDelete, TBufferCoord{n, fCaretY}, caret, removed, smNormal);
  const TSrcEditorOptions savedOptions = fOptions;
  fOptions += eoScrollPastEol;
  TScopeExit restore([this, savedOptions] { fOptions = savedOptions; });
  SetCaretX(n);
}

// Builds a column block with one indent for each covered line and inserts it at the left edge, so
// all lines shift in one operation. The caret and the selection are then put back, shifted by the
// indent.
void TCustomSrcEdit::IndentSelectedLines() {
  const TBufferCoord bb = BlockBegin(), be = BlockEnd();
  const TBufferCoord oldCaret = CaretXY();
  const TSrcSelectionMode mode = fActiveSelectionMode;
  const Integer last = LastCoveredLine(bb, be);
  const String prefix = fOptions.Contains(eoTabsToSpaces) ? String(static_cast<size_t>(fTabWidth), u' ') : u"\t";
  const auto prefixLength = static_cast<Integer>(prefix.size());
  String text;
  for (Integer line = bb.Line; line <= last; ++line) {
    if (line > bb.Line) text += u"\r\n";
    text += prefix;
  }
  // In column mode the indent goes in at the block's left side, whichever corner holds it;
  // otherwise at the start of the lines.
  const TBufferCoord at{mode == smColumn ? std::min(bb.Char, be.Char) : 1, bb.Line};
  fUndoList->BeginBlock();
  // The caret and the selection follow the indent also when the insertion
  // raises.
  TScopeExit place([&, this] {
    fUndoList->EndBlock();
    Integer caretChar = 1;
    if (be.Char != 1) caretChar = oldCaret.Char + (fOptions.Contains(eoTabsToSpaces) ? fTabWidth : 1);
    const TBufferCoord newBegin{bb.Char + prefixLength, bb.Line};
    const TBufferCoord newEnd{be.Char > 1 ? be.Char + prefixLength : be.Char, be.Line};
    SetActiveSelectionMode(mode);
    SetCaretAndSelection(TBufferCoord{caretChar, oldCaret.Line}, newBegin, newEnd);
  });
  // Two records surround the insertion, the first with the block's old corners and the second with
  // the shifted ones.
  fUndoList->AddChange(crIndent, bb, be, String(), smColumn);
  InsertColumnBlock(at, at, text, true);
  fUndoList->AddChange(crIndent, TBufferCoord{bb.Char + prefixLength, bb.Line},
                       TBufferCoord{be.Char + prefixLength, be.Line}, String(), smColumn);
}

// Works in two passes: the first measures what each line can give up and collects it for undo, the
// second erases it. Nothing is written or recorded when no line has an indent.
void TCustomSrcEdit::UnindentSelectedLines() {
  const TBufferCoord bb0 = BlockBegin(), be0 = BlockEnd();
  TBufferCoord bb = bb0, be = be0;
  const TBufferCoord oldCaret = CaretXY();
  Integer x = oldCaret.Char;
  const TSrcSelectionMode mode = fActiveSelectionMode;
  TScopeExit restoreMode([this, mode] { SetActiveSelectionMode(mode); });
  const Integer last = std::min(LastCoveredLine(bb, be), fLines->Count());
  const Integer tabWidth = std::max(fTabWidth, 1);
  // The width to take from each line, measured where the indent is taken.
  std::vector<Integer> widths;
  String pieces;
  bool any = false;
  for (Integer line = bb.Line; line <= last; ++line) {
    const String& s = fLines->LineRef(line - 1);
    const auto length = static_cast<Integer>(s.size());
    // A zero-based index, kept within the line, so that a line shorter than the block's left side
    // gives a width of zero.
    const Integer from = mode == smColumn ? std::min({bb.Char - 1, be.Char - 1, length}) : 0;
    Integer width = 0;
    if (from < length && s[static_cast<size_t>(from)] == u'\t') {
      width = 1;
    } else {
      while (width < tabWidth && from + width < length && s[static_cast<size_t>(from + width)] == u' ') ++width;
      // A tab after fewer blanks than a full indent belongs to the same step and goes with them:
      // two blanks and a tab with a tab width of 4 give a width of 3.
      if (width < tabWidth && from + width < length && s[static_cast<size_t>(from + width)] == u'\t') ++width;
    }
    // Each line gets an entry, also a zero, because the second pass finds its width by the
    // distance from the first line.
    widths.push_back(width);
    if (line > bb.Line) pieces += u"\r\n";
    pieces += s.substr(static_cast<size_t>(from), static_cast<size_t>(width));
    // The caret moves left with its line's text, but not past Char 1.
    if (line == oldCaret.Line && x > 1) x = std::max(1, x - width);
    any = any || width > 0;
  }
  if (!any) return;
  const Integer column = mode == smColumn ? std::min(bb.Char, be.Char) : 1;
  IncreasePaintLock();
  TScopeExit unlock([this] { DecreasePaintLock(); });
  for (Integer line = bb.Line; line <= last; ++line) {
    const Integer width = widths[static_cast<size_t>(line - bb.Line)];
    if (width == 0) continue;
    String s = fLines->LineRef(line - 1);
    s.erase(static_cast<size_t>(column - 1), static_cast<size_t>(width));
    fLines->Put(line - 1, s);
  }
  // The record takes the corners from before the change and the removed pieces, one for each line,
  // since the widths can differ.
  fUndoList->AddChange(crUnindent, bb0, be0, pieces, mode);
  if (mode == smColumn) {
    SetCaretAndSelection(oldCaret, bb, be);
    return;
  }
  bb.Char -= widths.front();
  // The end shifts by its own line's width, and only if that line was unindented. A block that
  // ends at Char 1 of the next line keeps its end.
  be.Char -= be.Line <= last ? widths.back() : 0;
  // The caret stays on its own line, where its column was measured.
  SetCaretAndSelection(TBufferCoord{x, oldCaret.Line}, bb, be);
}

void TCustomSrcEdit::ChangeCaseOfSelection(TSrcEditorCommand Command) {
  const TBufferCoord oldCaret = CaretXY();
  const bool hadSelection = SelAvail();
  const TBufferCoord bb = BlockBegin(), be = BlockEnd();
  // Relies on the four word commands standing together in the enumeration, from ecUpperCase to
  // ecTitleCase.
  const bool wordCommand = Command >= ecUpperCase && Command <= ecTitleCase;
  // Declared before the undo block's guard and so run after it: the caret goes back once the block
  // is closed. A block command without a selection leaves the caret where the change put it.
  TScopeExit back([&, this] {
    if (hadSelection || wordCommand) SetCaretXY(oldCaret);
  });
  if (wordCommand) {
    SetSelWord();
    // If the caret touches no word, the previous word position is tried, at most twice.
    for (int tries = 0; tries < 2 && !SelAvail(); ++tries) {
      SetCaretXY(PrevWordPos());
      SetSelWord();
    }
  } else if (!hadSelection) {
    // Without a selection a block command takes the character at the caret. Past the line's end
    // there is none: the caret goes to the start of the next line, if there is one, and no text
    // changes.
    if (fCaretX > static_cast<Integer>(LineText().size())) {
      if (fCaretY < fLines->Count()) SetCaretXY(TBufferCoord{1, fCaretY + 1});
    } else {
      MoveCaretHorizontally(1, true);
    }
  }
  String text = SelText();
  // Leaves before the undo block is opened, so a command that finds no text records nothing.
  if (text.empty()) return;
  switch (Command) {
    case ecUpperCase:
    case ecUpperCaseBlock:
      text = UnicodeUpperCase(text);
      break;
    case ecLowerCase:
    case ecLowerCaseBlock:
      text = UnicodeLowerCase(text);
      break;
    case ecToggleCase:
    case ecToggleCaseBlock:
      // A character equal to its upper case is lowered, any other is raised; digits and signs have
      // a single form and stay.
      for (Char& c : text) c = UnicodeCharUpper(c) == c ? UnicodeCharLower(c) : UnicodeCharUpper(c);
      break;
    case ecTitleCase:
      // Only the first character of the whole text is raised: "hELLO" becomes "Hello".
      text = UnicodeUpperCase(text.substr(0, 1)) + UnicodeLowerCase(text.substr(1));
      break;
    default:
      break;
  }
  fUndoList->BeginBlock();
  TScopeExit endBlock([this] { fUndoList->EndBlock(); });
  // The old selection, or the bare caret, goes onto the list ahead of the text change. SetSelText
  // opens its own block inside this one, so a single undo takes back all of it.
  if (hadSelection)
    fUndoList->AddChange(crSelection, bb, be, String(), fActiveSelectionMode);
  else
    fUndoList->AddChange(crSelection, oldCaret, oldCaret, String(), fActiveSelectionMode);
  fUndoList->AddChange(crCaret, oldCaret, oldCaret, String(), fActiveSelectionMode);
  SetSelText(text);
}

}  // namespace editor
