// Text drag and drop. A drag of the selection runs through OLE drag and
// drop, so that other programs (through the display) take it and give
// theirs: the data offers the text and, for editors of this process, a
// token naming the drag under way. An editor's window takes drops through
// its drop target: from an editor of this process as the class library's
// DragOver and DragDrop with that editor as the source, text from anywhere
// else as a copy.
#include <cstring>
#include <random>
#include <utility>

#include "editor/SrcEdit.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Ole.h"
#include "platform/win/OleData.h"
#include "platform/win/WinUser.h"

namespace editor {

namespace {

// The drag this process runs, while DoDragDrop runs.
struct TTextDrag {
  TCustomSrcEdit* Source;  // borrowed: it runs the drag
  uint64_t Token;
  // The editor whose target the cursor is over, and whether one of our
  // editors took the drop (and so moved or copied the text itself).
  TCustomSrcEdit* Over = nullptr;  // borrowed, for the drag cursor
  bool TakenHere = false;
};
TTextDrag* gTextDrag = nullptr;

// The in-process format: a random token, so that data from elsewhere that
// names the format never passes for a drag of ours.
UINT DragSourceFormat() {
  static const UINT format = RegisterClipboardFormat(u"SrcEdit Drag Source");
  return format;
}

uint64_t NewDragToken() {
  static std::mt19937_64 generator{std::random_device{}()};
  return generator();
}

bool KeyHeld(int vk) { return GetKeyState(vk) < 0; }

bool Before(const TBufferCoord& A, const TBufferCoord& B) {
  return A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char);
}

// The editor of this process whose drag the data is, or nil.
TCustomSrcEdit* SourceEditorOf(IDataObject* data) {
  if (!gTextDrag) return nullptr;
  TBytes token;
  if (!RenderDataObjectFormat(data, DragSourceFormat(), token) || token.size() < sizeof(uint64_t)) return nullptr;
  uint64_t value = 0;
  std::memcpy(&value, token.data(), sizeof value);
  return value == gTextDrag->Token ? gTextDrag->Source : nullptr;
}

// The text of a drop from another program: Unicode text, else ANSI text.
bool DroppedText(IDataObject* data, String& text) {
  TBytes bytes;
  if (RenderDataObjectFormat(data, CF_UNICODETEXT, bytes)) {
    text.assign(reinterpret_cast<const Char*>(bytes.data()), bytes.size() / sizeof(Char));
  } else if (RenderDataObjectFormat(data, CF_TEXT, bytes)) {
    text = AnsiToString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } else {
    return false;
  }
  // Read up to the terminating zero, within the block.
  const size_t end = text.find(u'\0');
  if (end != String::npos) text.resize(end);
  return true;
}

// Ends the drag when the button goes up (a drop) or Escape is pressed, and
// shows the cursor an editor under it asks for.
class TSrcEditDropSource : public TInterfacedObject, public virtual IDropSource {
  QM_CLASS(TSrcEditDropSource, TInterfacedObject)
  QM_INTERFACES(IDropSource)
 public:
  HRESULT QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override {
    if (fEscapePressed) return DRAGDROP_S_CANCEL;
    return grfKeyState & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT GiveFeedback(DWORD dwEffect) override {
    if (!gTextDrag || !gTextDrag->Over || dwEffect == DROPEFFECT_NONE) return DRAGDROP_S_USEDEFAULTCURSORS;
    ::SetCursor(Screen()->Cursors(gTextDrag->Over->DragCursor()));
    return S_OK;
  }
};
QM_CLASS_IMPL(TSrcEditDropSource)

}  // namespace

// The drop target of an editor's window, made with the window and told to
// forget the editor before the window goes (the drag loop may still hold it).
class TSrcEditDropTarget : public TInterfacedObject, public virtual IDropTarget {
  QM_CLASS(TSrcEditDropTarget, TInterfacedObject)
  QM_INTERFACES(IDropTarget)
 public:
  // AEdit: borrowed until Forget.
  explicit TSrcEditDropTarget(TCustomSrcEdit* AEdit) : fEdit(AEdit) {}
  void Forget() { fEdit = nullptr; }

  HRESULT DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
    fSource = SourceEditorOf(pDataObj);
    fForeignText = !fSource && DroppedText(pDataObj, fText);
    return Over(dsDragEnter, grfKeyState, pt, pdwEffect);
  }
  HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
    return Over(dsDragMove, grfKeyState, pt, pdwEffect);
  }
  HRESULT DragLeave() override {
    if (fEdit && fSource) {
      bool accept = false;
      fEdit->DragOver(fSource, fLast.x, fLast.y, dsDragLeave, accept);
    }
    if (gTextDrag && gTextDrag->Over == fEdit) gTextDrag->Over = nullptr;
    fSource = nullptr;
    fForeignText = false;
    fText.clear();
    return S_OK;
  }
  HRESULT Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
    (void)pDataObj;
    const HRESULT hr = Over(dsDragMove, grfKeyState, pt, pdwEffect);
    if (Succeeded(hr) && *pdwEffect != DROPEFFECT_NONE && fEdit) {
      if (fSource) {
        if (gTextDrag) gTextDrag->TakenHere = true;
        fEdit->DragDrop(fSource, fLast.x, fLast.y);
      } else if (fForeignText) {
        fEdit->DropForeignText(fText, fLast.x, fLast.y);
      }
    }
    if (gTextDrag && gTextDrag->Over == fEdit) gTextDrag->Over = nullptr;
    fSource = nullptr;
    fForeignText = false;
    fText.clear();
    return hr;
  }

 private:
  HRESULT Over(TDragState State, DWORD Keys, POINTL pt, DWORD* Effect) {
    const DWORD allowed = *Effect;
    *Effect = DROPEFFECT_NONE;
    if (!fEdit || !fEdit->HandleAllocated() || fEdit->ReadOnly()) return S_OK;
    fLast = POINT{pt.x, pt.y};
    ::ScreenToClient(fEdit->Handle(), &fLast);
    if (fSource) {
      bool accept = false;
      fEdit->DragOver(fSource, fLast.x, fLast.y, State, accept);
      if (!accept) return S_OK;
      if (gTextDrag) gTextDrag->Over = fEdit;
      // What the drop will do: within one editor a move unless Ctrl is
      // held, between editors a copy unless Shift is.
      const bool move = fSource == fEdit ? !(Keys & MK_CONTROL) : (Keys & MK_SHIFT) != 0;
      *Effect = allowed & (move ? DROPEFFECT_MOVE : DROPEFFECT_COPY);
    } else if (fForeignText) {
      fEdit->MoveCaretToPixel(fLast.x, fLast.y);
      *Effect = allowed & DROPEFFECT_COPY ? DROPEFFECT_COPY : allowed & DROPEFFECT_MOVE;
    }
    return S_OK;
  }

  TCustomSrcEdit* fEdit;              // borrowed until Forget
  TCustomSrcEdit* fSource = nullptr;  // borrowed: the drag's source, while it runs
  bool fForeignText = false;
  String fText;
  POINT fLast{};
};
QM_CLASS_IMPL(TSrcEditDropTarget)

// ---------------------------------------------------------------------------
// The window's drop target

void TCustomSrcEdit::RegisterTextDrop() {
  if (fOleInitialized || !Succeeded(OleInitialize(nullptr))) return;
  fOleInitialized = true;
  Ref<IDropTarget> target(NewObject<TSrcEditDropTarget>(this));
  RegisterDragDrop(Handle(), target.Get());
}

void TCustomSrcEdit::RevokeTextDrop() {
  if (!fOleInitialized) return;
  fOleInitialized = false;
  if (HandleAllocated()) {
    if (Ref<IDropTarget> target = GetRegisteredDropTarget(Handle()))
      if (auto* ours = dynamic_cast<TSrcEditDropTarget*>(target.Get())) ours->Forget();
    RevokeDragDrop(Handle());
  }
  OleUninitialize();
}

// ---------------------------------------------------------------------------
// The drag of the selection

void TCustomSrcEdit::StartTextDrag() {
  const String text = SelText();
  TTextDrag drag{this, NewDragToken()};
  TTextDrag* outer = std::exchange(gTextDrag, &drag);
  fDraggingText = true;
  auto alive = FLife.Watch();
  TScopeExit end([&] {
    gTextDrag = outer;
    if (*alive) fDraggingText = false;
  });

  TBytes unicode(reinterpret_cast<const uint8_t*>(text.c_str()),
                 reinterpret_cast<const uint8_t*>(text.c_str() + text.size() + 1));
  TBytes token(sizeof drag.Token);
  std::memcpy(token.data(), &drag.Token, sizeof drag.Token);
  Ref<IDataObject> data = CreateBlockDataObject({{CF_UNICODETEXT, std::move(unicode)},
                                                 {static_cast<CLIPFORMAT>(DragSourceFormat()), std::move(token)}});
  Ref<IDropSource> source(NewObject<TSrcEditDropSource>());
  // The drag loop holds the mouse from here; the release never reaches us.
  SetMouseCapture(false);
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT hr = DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  if (!*alive) return;
  fStateFlags -= sfDblClicked;
  fStateFlags -= sfPossibleGutterClick;
  fStateFlags -= sfGutterDragging;
  if (hr == DRAGDROP_S_DROP && effect != DROPEFFECT_NONE) {
    fScrollTimer->SetEnabled(false);
    // Another program (or a target that is no editor) took the text and
    // asked for a move: the selection goes, as one undo step.
    if (!drag.TakenHere && (effect & DROPEFFECT_MOVE) && !ReadOnly() && SelAvail()) SetSelText(String());
  } else {
    DragCanceled();
  }
}

// ---------------------------------------------------------------------------
// The class library's drag protocol

void TCustomSrcEdit::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  inherited::DragOver(Source, X, Y, State, Accept);
  auto* source = dynamic_cast<TCustomSrcEdit*>(Source);
  if (!source || ReadOnly()) return;
  Accept = true;
  SetDragCursor(KeyHeld(VK_CONTROL) ? crMultiDrag : crDrag);
  if (source != this) {
    MoveCaretToPixel(X, Y);
    return;
  }
  if (State == dsDragLeave) {
    MoveCaretToPixel(fMouseDownX, fMouseDownY);
    return;
  }
  // The source's caret stays in the window; past its edges the view
  // scrolls under it.
  TDisplayCoord p = PixelsToNearestRowColumn(X, Y);
  p.Column = ClampToRange(p.Column, fLeftChar, std::max(fLeftChar, fLeftChar + fCharsInWindow - 1));
  p.Row = ClampToRange(p.Row, fTopLine, std::max(fTopLine, fTopLine + fLinesInWindow - 1));
  p.Row = ClampToRange(p.Row, 1, std::max(DisplayLineCount(), 1));
  PlaceCaretAtDisplay(p);
  UpdateAutoScroll(X, Y);
}

void TCustomSrcEdit::DragDrop(TObject* Source, Integer X, Integer Y) {
  auto* source = dynamic_cast<TCustomSrcEdit*>(Source);
  if (ReadOnly() || !source || !source->SelAvail()) {
    inherited::DragDrop(Source, X, Y);
    return;
  }
  IncreasePaintLock();
  TScopeExit unlock([this] { DecreasePaintLock(); });
  auto alive = FLife.Watch();
  inherited::DragDrop(Source, X, Y);
  if (!*alive) return;
  fScrollTimer->SetEnabled(false);
  MoveCaretToPixel(X, Y);
  TBufferCoord p = CaretXY();
  const bool within = source == this;
  bool move, after = false, drop = true;
  const TBufferCoord bb = BlockBegin(), be = BlockEnd();
  if (within) {
    move = !KeyHeld(VK_CONTROL);
    after = Before(be, p) || (!move && p == be);
    drop = after || Before(p, bb) || (!move && p == bb);
  } else {
    move = KeyHeld(VK_SHIFT);
  }
  if (!drop) return;

  BeginUndoBlock();
  TScopeExit endBlock([this] { EndUndoBlock(); });
  const String text = source->SelText();
  if (move && !source->ReadOnly()) {
    source->SetSelText(String());
    if (within && after) {
      // The drop point as it was seen, in the text without the selection.
      if (p.Line == be.Line) p.Char -= be.Char - bb.Char;
      p.Line -= be.Line - bb.Line;
    }
  }
  InsertDroppedText(p, text, within ? crDragDropInsert : crInsert);
}

void TCustomSrcEdit::DragCanceled() {
  fScrollTimer->SetEnabled(false);
  inherited::DragCanceled();
}

void TCustomSrcEdit::DropForeignText(const String& Text, Integer X, Integer Y) {
  if (ReadOnly()) return;
  IncreasePaintLock();
  TScopeExit unlock([this] { DecreasePaintLock(); });
  MoveCaretToPixel(X, Y);
  BeginUndoBlock();
  TScopeExit endBlock([this] { EndUndoBlock(); });
  InsertDroppedText(CaretXY(), Text, crInsert);
}

void TCustomSrcEdit::InsertDroppedText(TBufferCoord P, const String& Text, TSrcChangeReason Reason) {
  // Beyond the line's end the text lands where it was dropped, padded.
  const bool pastEol = fOptions.Contains(eoScrollPastEol);
  fOptions += eoScrollPastEol;
  TScopeExit restore([this, pastEol] {
    if (!pastEol) fOptions -= eoScrollPastEol;
  });
  SetCaretXY(P);
  P = CaretXY();
  LockUndo();
  {
    TScopeExit unlockUndo([this] { UnlockUndo(); });
    SetSelText(Text);
  }
  // The insertion replaced nothing: undo puts nothing back in its place.
  const TBufferCoord end = CaretXY();
  SetBlockBegin(end);
  fUndoList->AddChange(Reason, P, end, String(), fActiveSelectionMode);
  // Selected with the caret at its start, through the command pipeline.
  CommandProcessor(ecSelGotoXY, 0, &P);
}

}  // namespace editor
