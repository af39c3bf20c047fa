// The commands that type, delete and break lines. Each records what it
// changed in the undo list so that undo and redo can replay it.
#include <algorithm>

#include "editor/SrcEdit.h"
#include "platform/rtl/ScopeGuard.h"

namespace editor {

void TCustomSrcEdit::ExecuteEditCommand(TSrcEditorCommand Command, Char AChar, void*) {
  switch (Command) {
    case ecChar:
      TypeChar(AChar);
      break;
    default:
      break;
  }
}

void TCustomSrcEdit::TypeChar(Char AChar) {
  // Control characters are refused: a tab arrives as its own command.
  if (AChar < 32 || AChar == 127) return;
  if (SelAvail()) {
    fUndoList->BeginBlock();
    TScopeExit end([this] { fUndoList->EndBlock(); });
    const String removed = SelText();
    TBufferCoord start = BlockBegin();
    if (fActiveSelectionMode == smLine) start.Char = 1;
    fUndoList->AddChange(crDelete, fBlockBegin, fBlockEnd, removed, fActiveSelectionMode);
    ReplaceSelectionText(String(1, AChar));
    if (fActiveSelectionMode != smColumn) fUndoList->AddChange(crInsert, start, BlockEnd(), String(), smNormal);
  } else {
    const TBufferCoord before = CaretXY();
    String line = fCaretY <= fLines->Count() ? fLines->LineRef(fCaretY - 1) : String();
    const Integer len = static_cast<Integer>(line.size());
    if (fInserting && !fWordWrapPlugin && !fOptions.Contains(eoAutoSizeMaxScrollWidth) &&
        fCaretX > fMaxScrollWidth)
      return;
    Integer pad = 0;
    if (fCaretX > len + 1) {
      // In both modes the fill ends just before the caret, so that what is
      // typed lands there and undo takes the fill away with it.
      const Integer n = fCaretX - len - 1;
      // Filling up to a caret beyond the virtual space would take memory
      // without bound: the character is refused.
      if (n > MaxVirtualSpace) return;
      const String fill = len == 0 ? MakeIndent(n, true) : String(static_cast<size_t>(std::max(n, 0)), u' ');
      line += fill;
      pad = static_cast<Integer>(fill.size());
    }
    // Virtual space is in force until the command ends.
    const TSrcEditorOptions savedOptions = fOptions;
    fOptions += eoScrollPastEol;
    TScopeExit restore([this, savedOptions] { fOptions = savedOptions; });
    const auto at = static_cast<size_t>(std::max(fCaretX - 1, 0));
    if (fInserting) {
      const bool wasEmpty = len == 0;
      line.insert(std::min(at, line.size()), 1, AChar);
      Integer newX = fCaretX + 1;
      if (fOptions.Contains(eoTrimTrailingSpaces) && AChar == u' ' && TrimTrailingBlanks(line).empty())
        newX = static_cast<Integer>(line.size()) + 1;
      else if (wasEmpty)
        newX = static_cast<Integer>(line.size()) + 1;
      StoreLine(fCaretY - 1, line);
      SetCaretX(newX);
      if (pad == 0) {
        fUndoList->AddChange(crInsert, before, CaretXY(), String(), smNormal);
      } else {
        fUndoList->BeginBlock();
        TScopeExit end([this] { fUndoList->EndBlock(); });
        fUndoList->AddChange(crWhiteSpaceAdd, TBufferCoord{fCaretX - 1, fCaretY},
                             TBufferCoord{before.Char - pad, fCaretY}, String(), smNormal);
        fUndoList->AddChange(crInsert, before, CaretXY(), String(), smNormal);
      }
    } else {
      const String removed = at < line.size() ? line.substr(at, 1) : String();
      if (at < line.size())
        line[at] = AChar;
      else
        line.push_back(AChar);
      StoreLine(fCaretY - 1, line);
      fUndoList->BeginBlock();
      TScopeExit end([this] { fUndoList->EndBlock(); });
      if (pad > 0)
        fUndoList->AddChange(crWhiteSpaceAdd, before, TBufferCoord{before.Char - pad, fCaretY}, String(), smNormal);
      fUndoList->AddChange(crInsert, before, TBufferCoord{fCaretX + 1, fCaretY}, removed, smNormal);
      SetCaretX(fCaretX + 1);
    }
    if (fCaretX >= fLeftChar + fCharsInWindow) SetLeftChar(fLeftChar + std::min(25, fCharsInWindow - 1));
  }
  FireTransientPaint(ttAfter);
}

}  // namespace editor
