// Editors sharing one buffer with its undo and redo lists. A hooked editor
// puts its chain handlers into the foreign buffer and lists in place of the
// handlers they had, and each chain handler calls the saved one, then the
// editor's own: every editor hooked to a buffer hears each change, the last
// hooked first.
#include <algorithm>
#include <utility>
#include <vector>

#include "editor/SrcEdit.h"
#include "platform/rtl/Exceptions.h"

namespace editor {

namespace {

// The hooked editors, in the order they hooked. An editor that unhooks
// while a later one is hooked to the same object hands that one its saved
// handler, so that the later one's chain never reaches the editor gone.
// GUI thread only.
std::vector<TCustomSrcEdit*>& HookedEditors() {
  static std::vector<TCustomSrcEdit*> editors;
  return editors;
}

}  // namespace

// While hooking and unhooking, the word-wrap plug-in would wrap each buffer
// in turn for nothing: it is made again for the buffer in use at the end.
class TCustomSrcEdit::TWrapPause {
 public:
  explicit TWrapPause(TCustomSrcEdit* e) : fEdit(e), fWrap(e->WordWrap()) { fEdit->SetWordWrap(false); }
  ~TWrapPause() { fEdit->SetWordWrap(fWrap); }
  TWrapPause(const TWrapPause&) = delete;
  TWrapPause& operator=(const TWrapPause&) = delete;

 private:
  TCustomSrcEdit* fEdit;  // borrowed
  bool fWrap;
};

void TCustomSrcEdit::HookTextBuffer(TSrcEditStringList* aBuffer, TSrcEditUndoList* aUndo, TSrcEditUndoList* aRedo) {
  Assert(fChainedEditor == nullptr, u"SrcEdit: the editor is already chained to another");
  Assert(fLines == fOrigLines.get(), u"SrcEdit: the editor already shows another buffer");
  TWrapPause pause(this);

  fChainListCleared = std::exchange(aBuffer->OnCleared, [this](TObject* s) {
    if (fChainListCleared) fChainListCleared(s);
    if (fOrigLines->OnCleared) fOrigLines->OnCleared(s);
  });
  fChainListDeleted = std::exchange(aBuffer->OnDeleted, [this](TObject* s, Integer i, Integer n) {
    if (fChainListDeleted) fChainListDeleted(s, i, n);
    if (fOrigLines->OnDeleted) fOrigLines->OnDeleted(s, i, n);
  });
  fChainListInserted = std::exchange(aBuffer->OnInserted, [this](TObject* s, Integer i, Integer n) {
    if (fChainListInserted) fChainListInserted(s, i, n);
    if (fOrigLines->OnInserted) fOrigLines->OnInserted(s, i, n);
  });
  fChainListPutted = std::exchange(aBuffer->OnPutted, [this](TObject* s, Integer i, Integer n) {
    if (fChainListPutted) fChainListPutted(s, i, n);
    if (fOrigLines->OnPutted) fOrigLines->OnPutted(s, i, n);
  });
  fChainLinesChanging = std::exchange(aBuffer->OnChanging, [this](TObject* s) {
    if (fChainLinesChanging) fChainLinesChanging(s);
    if (fOrigLines->OnChanging) fOrigLines->OnChanging(s);
  });
  fChainLinesChanged = std::exchange(aBuffer->OnChange, [this](TObject* s) {
    if (fChainLinesChanged) fChainLinesChanged(s);
    if (fOrigLines->OnChange) fOrigLines->OnChange(s);
  });
  fChainUndoAdded = std::exchange(aUndo->OnAddedUndo, [this](TObject* s) {
    if (fChainUndoAdded) fChainUndoAdded(s);
    if (fOrigUndoList->OnAddedUndo) fOrigUndoList->OnAddedUndo(s);
  });
  fChainRedoAdded = std::exchange(aRedo->OnAddedUndo, [this](TObject* s) {
    if (fChainRedoAdded) fChainRedoAdded(s);
    if (fOrigRedoList->OnAddedUndo) fOrigRedoList->OnAddedUndo(s);
  });
  fLines = aBuffer;
  fUndoList = aUndo;
  fRedoList = aRedo;
  HookedEditors().push_back(this);
  ShowHookedBuffer();
}

void TCustomSrcEdit::UnHookTextBuffer() {
  Assert(fChainedEditor == nullptr, u"SrcEdit: a chained editor unhooks through RemoveLinesPointer");
  if (fLines == fOrigLines.get()) return;
  TWrapPause pause(this);

  auto& hooked = HookedEditors();
  const auto self = std::find(hooked.begin(), hooked.end(), this);
  // The first editor hooked after this one to the same object holds this
  // one's chain handler as its saved one: it gets this one's saved handler
  // instead. Without such an editor the object gets it back.
  auto laterOn = [&](const void* object) -> TCustomSrcEdit* {
    for (auto it = self + 1; it < hooked.end(); ++it)
      if ((*it)->fLines == object || (*it)->fUndoList == object || (*it)->fRedoList == object) return *it;
    return nullptr;
  };
  if (TCustomSrcEdit* later = laterOn(fLines)) {
    later->fChainListCleared = std::move(fChainListCleared);
    later->fChainListDeleted = std::move(fChainListDeleted);
    later->fChainListInserted = std::move(fChainListInserted);
    later->fChainListPutted = std::move(fChainListPutted);
    later->fChainLinesChanging = std::move(fChainLinesChanging);
    later->fChainLinesChanged = std::move(fChainLinesChanged);
  } else {
    fLines->OnCleared = std::move(fChainListCleared);
    fLines->OnDeleted = std::move(fChainListDeleted);
    fLines->OnInserted = std::move(fChainListInserted);
    fLines->OnPutted = std::move(fChainListPutted);
    fLines->OnChanging = std::move(fChainLinesChanging);
    fLines->OnChange = std::move(fChainLinesChanged);
  }
  for (auto [list, saved] : {std::pair{fUndoList, &fChainUndoAdded}, std::pair{fRedoList, &fChainRedoAdded}}) {
    if (TCustomSrcEdit* later = laterOn(list))
      (later->fUndoList == list ? later->fChainUndoAdded : later->fChainRedoAdded) = std::move(*saved);
    else
      list->OnAddedUndo = std::move(*saved);
  }
  fChainListCleared = nullptr;
  fChainListDeleted = fChainListInserted = fChainListPutted = nullptr;
  fChainLinesChanging = fChainLinesChanged = fChainUndoAdded = fChainRedoAdded = nullptr;
  hooked.erase(self);
  fLines = fOrigLines.get();
  fUndoList = fOrigUndoList.get();
  fRedoList = fOrigRedoList.get();
  ShowHookedBuffer();
}

void TCustomSrcEdit::ShowHookedBuffer() {
  // The caret and the selection may lie beyond the end of the buffer now
  // shown; they are brought inside it, so that no edit starts there.
  const Integer lastLine = std::max<Integer>(1, fLines->Count());
  if (fCaretY > lastLine || fBlockBegin.Line > lastLine || fBlockEnd.Line > lastLine) {
    const TBufferCoord caret{1, std::min(fCaretY, lastLine)};
    SetCaretAndSelection(caret, caret, caret);
  }
  Invalidate();
  if (fOptions.Contains(eoAutoSizeMaxScrollWidth)) {
    const Integer longest = LongestLineLength();
    if (longest > fMaxScrollWidth) SetMaxScrollWidth(longest);
  }
  RefreshScrollBars();
}

void TCustomSrcEdit::SetLinesPointer(TCustomSrcEdit* ASrcEdit) {
  HookTextBuffer(ASrcEdit->Lines(), ASrcEdit->UndoList(), ASrcEdit->RedoList());
  fChainedEditor = ASrcEdit;
  ASrcEdit->FreeNotification(this);
}

void TCustomSrcEdit::RemoveLinesPointer() {
  if (fChainedEditor) RemoveFreeNotification(fChainedEditor);
  fChainedEditor = nullptr;
  UnHookTextBuffer();
}

void TCustomSrcEdit::UnshareBuffers() {
  // The editors on this one's own buffer or lists go back to theirs before
  // these go: the last hooked first, so that each finds its saved handlers
  // in place.
  auto& hooked = HookedEditors();
  for (size_t i = hooked.size(); i-- > 0;) {
    if (i >= hooked.size()) continue;
    TCustomSrcEdit* other = hooked[i];
    if (other == this) continue;
    if (other->fLines != fOrigLines.get() && other->fUndoList != fOrigUndoList.get() &&
        other->fRedoList != fOrigRedoList.get())
      continue;
    if (other->fChainedEditor)
      other->RemoveLinesPointer();
    else
      other->UnHookTextBuffer();
  }
  if (fChainedEditor)
    RemoveLinesPointer();
  else
    UnHookTextBuffer();
}

}  // namespace editor
