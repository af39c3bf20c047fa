// Search and replace through the editor's search engine: the scope from the
// options, the selection and the caret, the walk over its lines with the
// engine's matches, and the prompted or unprompted replacements.
#include <algorithm>

#include "editor/SrcEdit.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"

namespace editor {

namespace {
constexpr const Char* SNoSearchEngine = u"No search engine has been assigned";
}  // namespace

void TCustomSrcEdit::ReplaceMatchInLine(const TBufferCoord& Start, Integer Length, const String& Replacement) {
  IncreasePaintLock();
  fUndoList->BeginBlock();
  TScopeExit end([this] {
    fUndoList->EndBlock();
    DecreasePaintLock();
  });
  // The records SetSelText would make, around one write of the line. They
  // are taken from the match, not from the block and the caret, which stop
  // at MaxScrollWidth in a longer line.
  String s = fLines->LineRef(Start.Line - 1);
  const TBufferCoord matchEnd{Start.Char + Length, Start.Line};
  if (Length > 0)
    fUndoList->AddChange(crDelete, Start, matchEnd, s.substr(static_cast<size_t>(Start.Char - 1), static_cast<size_t>(Length)),
                         smNormal);
  s.replace(static_cast<size_t>(Start.Char - 1), static_cast<size_t>(Length), Replacement);
  StoreLine(Start.Line - 1, s);
  const TBufferCoord insertEnd{Start.Char + static_cast<Integer>(Replacement.size()), Start.Line};
  SetCaretXY(insertEnd);
  if (!Replacement.empty()) fUndoList->AddChange(crInsert, Start, insertEnd, String(), smNormal);
}

Integer TCustomSrcEdit::SearchReplace(const String& ASearch, const String& AReplace, TSrcSearchOptions AOptions) {
  if (!fSearchEngine) throw ESrcEditError(SNoSearchEngine);
  if (ASearch.empty()) return 0;
  if (!SelAvail()) AOptions -= ssoSelectedOnly;
  const bool backward = AOptions.Contains(ssoBackwards);
  const bool selectedOnly = AOptions.Contains(ssoSelectedOnly);
  const bool replace = AOptions.Contains(ssoReplace);
  bool replaceAll = AOptions.Contains(ssoReplaceAll);
  bool prompt = AOptions.Contains(ssoPrompt);
  const TSrcSelectionMode scopeMode = fActiveSelectionMode;

  // The scope.
  auto lineLength = [this](Integer line) {
    return line >= 1 && line <= fLines->Count() ? static_cast<Integer>(fLines->LineRef(line - 1).size()) : 0;
  };
  TBufferCoord ptStart, ptEnd;
  if (selectedOnly) {
    ptStart = BlockBegin();
    ptEnd = BlockEnd();
    if (scopeMode == smLine) {
      ptStart.Char = 1;
      ptEnd.Char = lineLength(ptEnd.Line) + 1;
    } else if (scopeMode == smColumn && ptStart.Char > ptEnd.Char) {
      std::swap(ptStart.Char, ptEnd.Char);
    }
  } else {
    ptStart = TBufferCoord{1, 1};
    ptEnd = TBufferCoord{lineLength(fLines->Count()) + 1, fLines->Count()};
    if (!AOptions.Contains(ssoEntireScope)) {
      if (backward)
        ptEnd = CaretXY();
      else
        ptStart = CaretXY();
    }
  }
  Integer line = backward ? ptEnd.Line : ptStart.Line;

  fSearchEngine->SetOptions(AOptions);
  fSearchEngine->SetPattern(ASearch);
  FireTransientPaint(ttBefore);
  // Whatever ends the run (the last line, a cancel, an error of the engine
  // or of the prompt), the lock and the undo block taken for a replace-all
  // are given back and the transient paint is told, each on its own so that
  // a raise from one leaves the others to run.
  bool locked = false, inBlock = false;
  TScopeExit after([this] { FireTransientPaint(ttAfter); });
  TScopeExit endBlock([this, &inBlock] {
    if (inBlock) EndUndoBlock();
  });
  TScopeExit unlock([this, &locked] {
    if (locked) DecreasePaintLock();
  });
  auto beginReplaceAll = [this, &locked, &inBlock] {
    if (!locked) IncreasePaintLock();
    locked = true;
    if (!inBlock) BeginUndoBlock();
    inBlock = true;
  };
  if (replaceAll && !prompt) beginReplaceAll();

  Integer result = 0;
  Integer replaceLength = 0;
  // Where the search goes on in a line that a replacement's line breaks
  // made of the rest of the line before.
  Integer from = 0;
  while (line >= std::max(ptStart.Line, 1) && line <= std::min(ptEnd.Line, fLines->Count())) {
    const Integer count = fSearchEngine->FindAll(fLines->LineRef(line - 1));
    // How far replacements so far moved the rest of this line.
    Integer offset = 0;
    bool movedOn = false;
    for (Integer k = 0; k < count; ++k) {
      const Integer index = backward ? count - 1 - k : k;
      const Integer found = fSearchEngine->GetResult(index) + offset;
      const Integer length = fSearchEngine->GetLength(index);
      if (found < from) continue;
      if (selectedOnly && scopeMode == smColumn) {
        if (ptStart.Char < ptEnd.Char && (found < ptStart.Char || found + length > ptEnd.Char)) continue;
      } else if (!(selectedOnly && scopeMode == smLine)) {
        if (line == ptStart.Line && found < ptStart.Char) continue;
        if (line == ptEnd.Line && found + length > ptEnd.Char) continue;
      }
      ++result;
      SetBlockBegin(TBufferCoord{found, line});
      // A match is the characters it covers: in line mode the selection
      // would be its whole line, and the replacement would take that; in
      // column mode its columns, which a tab before it moves.
      SetActiveSelectionMode(smNormal);
      PlaceCaretEx(false, TBufferCoord{1, line});
      EnsureCursorPosVisibleEx(true, false);
      SetBlockEnd(TBufferCoord{found + length, line});
      SetActiveSelectionMode(smNormal);
      PlaceCaret(TBufferCoord{found + length, line});
      if (backward) PlaceCaret(TBufferCoord{found, line});
      if (!replace && !replaceAll) return result;

      TSrcReplaceAction action = raReplace;
      if (prompt && OnReplaceText) {
        action = raCancel;
        FireReplaceText(ASearch, AReplace, line, found, action);
        if (action == raCancel) return result;
      }
      if (action == raReplaceAll) {
        beginReplaceAll();
        prompt = false;
        replaceAll = true;
      }
      if (action != raSkip) {
        const Integer linesBefore = fLines->Count();
        // The match as the line holds it: the block stops at MaxScrollWidth.
        const String occurrence = Copy(fLines->LineRef(line - 1), found, length);
        const String replacement = fSearchEngine->Replace(occurrence, AReplace);
        bool inLine = false;
        if (fActiveSelectionMode == smNormal && !fOptions.Contains(eoTrimTrailingSpaces) &&
            replacement.find_first_of(String(u"\r\n\0", 3)) == String::npos) {
          ReplaceMatchInLine(TBufferCoord{found, line}, length, replacement);
          inLine = true;
        } else {
          // An empty match selects nothing, and the replacement would go in
          // by SelectionMode: in line mode as lines of their own.
          const TSrcSelectionMode mode = fSelectionMode;
          fSelectionMode = smNormal;
          TScopeExit restore([this, mode] { fSelectionMode = mode; });
          SetSelText(replacement);
        }
        const Integer added = fLines->Count() - linesBefore;
        if (added > 0 && !backward) {
          // The rest of the line went down with the replacement's breaks:
          // the search goes on there, after the replacement.
          if (line == ptEnd.Line) ptEnd.Char += fCaretX - (found + length);
          ptEnd.Line += added;
          line = fCaretY;
          // After an empty match the rest starts where it stood: the next
          // match lies one further on, or the run would never end.
          from = fCaretX + (length == 0 ? 1 : 0);
          movedOn = true;
          if (!replaceAll) return result;
          break;
        }
        replaceLength = inLine ? static_cast<Integer>(replacement.size()) : fCaretX - found;
      }
      if (!backward) {
        SetCaretX(found + replaceLength);
        const Integer growth = replaceLength - length;
        if (growth != 0 && action != raSkip) {
          offset += growth;
          if (scopeMode != smColumn && fCaretY == ptEnd.Line) {
            ptEnd.Char += growth;
            SetBlockEnd(ptEnd);
          }
        }
      }
      if (!replaceAll) return result;
    }
    if (!movedOn) {
      line += backward ? -1 : 1;
      from = 0;
    }
  }
  return result;
}

}  // namespace editor
