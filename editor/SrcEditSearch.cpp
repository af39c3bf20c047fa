// Search and replace through the editor's search engine: the scope from the
// options, the selection and the caret, the walk over its lines with the
// engine's matches, and the prompted or unprompted replacements.
#include <algorithm>

#include "editor/SrcEdit.h"
#include "platform/rtl/ScopeGuard.h"

namespace editor {

namespace {
constexpr const Char* SNoSearchEngine = u"No search engine has been assigned";
}  // namespace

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
  while (line >= std::max(ptStart.Line, 1) && line <= std::min(ptEnd.Line, fLines->Count())) {
    const Integer count = fSearchEngine->FindAll(fLines->LineRef(line - 1));
    // How far replacements so far moved the rest of this line.
    Integer offset = 0;
    for (Integer k = 0; k < count; ++k) {
      const Integer index = backward ? count - 1 - k : k;
      const Integer found = fSearchEngine->GetResult(index) + offset;
      const Integer length = fSearchEngine->GetLength(index);
      if (selectedOnly && scopeMode == smColumn) {
        if (ptStart.Char < ptEnd.Char && (found < ptStart.Char || found + length > ptEnd.Char)) continue;
      } else if (!(selectedOnly && scopeMode == smLine)) {
        if (line == ptStart.Line && found < ptStart.Char) continue;
        if (line == ptEnd.Line && found + length > ptEnd.Char) continue;
      }
      ++result;
      SetBlockBegin(TBufferCoord{found, line});
      // A match is the characters it covers: in line mode the selection
      // would be its whole line, and the replacement would take that.
      if (fActiveSelectionMode == smLine) SetActiveSelectionMode(smNormal);
      PlaceCaretEx(false, TBufferCoord{1, line});
      EnsureCursorPosVisibleEx(true, false);
      SetBlockEnd(TBufferCoord{found + length, line});
      if (fActiveSelectionMode == smLine) SetActiveSelectionMode(smNormal);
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
        SetSelText(fSearchEngine->Replace(SelText(), AReplace));
        replaceLength = fCaretX - found;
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
    line += backward ? -1 : 1;
  }
  return result;
}

}  // namespace editor
