// The editor's object graph: construction and destruction, window
// parameters, the paint lock, options and properties, the command pipeline
// with its handlers, the events, and marks.
#include "editor/SrcEdit.h"

#include <algorithm>

#include "editor/MiscProcs.h"
#include "editor/TextDrawer.h"
#include "editor/WordWrap.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Clipboard.h"
#include "platform/win/WinUser.h"

namespace editor {

// Each byte is widened to unsigned before its shift, so a top byte of 128 or more cannot run into
// a sign bit. Byte 0 fills the low eight bits whatever the machine's byte order: the bytes 08 04
// 06 00 give 0x60408.
Cardinal SrcEditorOptionsValue(TSrcEditorOptions Options) {
  const uint8_t* b = Options.Data();
  return Cardinal{b[0]} | Cardinal{b[1]} << 8 | Cardinal{b[2]} << 16 | Cardinal{b[3]} << 24;
}

// ---------------------------------------------------------------------------
// Construction

TCustomSrcEdit::TCustomSrcEdit(TComponent* AOwner) : TCustomControl(AOwner) {
  // fOrigLines owns the buffer, while fLines only borrows it and is the pointer the rest of the
  // code works through. The hooks below are set on fLines and capture this, so they must be
  // cleared before the editor goes.
  fOrigLines = MakeOwned<TSrcEditStringList>([this](const String& S) { return ExpandAtWideGlyphs(S); });
  fLines = fOrigLines.get();
  fLines->OnChange = [this](TObject* s) { HandleLinesChanged(s); };
  fLines->OnChanging = [this](TObject* s) { HandleLinesChanging(s); };
  fLines->OnCleared = [this](TObject* s) { HandleLinesCleared(s); };
  fLines->OnDeleted = [this](TObject* s, Integer i, Integer n) { HandleLinesDeleted(s, i, n); };
  fLines->OnInserted = [this](TObject* s, Integer i, Integer n) { HandleLinesInserted(s, i, n); };
  fLines->OnPutted = [this](TObject* s, Integer i, Integer n) { HandleLinePut(s, i, n); };

  fFontDummy = MakeOwned<TFont>();
  // Owned and borrowed pointers again, as for the lines. Both lists report an added item to the
  // same handler.
  fOrigUndoList = MakeOwned<TSrcEditUndoList>();
  fOrigRedoList = MakeOwned<TSrcEditUndoList>();
  fUndoList = fOrigUndoList.get();
  fRedoList = fOrigRedoList.get();
  fUndoList->OnAddedUndo = [this](TObject* s) { HandleUndoItemAdded(s); };
  fRedoList->OnAddedUndo = [this](TObject* s) { HandleUndoItemAdded(s); };

  SetDoubleBuffered(false);
  fActiveLineColor = clNone;
  fSelectedColor = MakeOwned<TSrcSelectedColor>();
  fSelectedColor->OnChange = [this](TObject* s) { HandleSelectedColorChange(s); };
  fBookMarkOpt = MakeOwned<TSrcBookMarkOpt>(this);
  fBookMarkOpt->OnChange = [this](TObject* s) { HandleMarksOrBookmarksChange(s); };
  fRightEdge = 80;
  fGutter = MakeOwned<TSrcGutter>();
  fGutter->OnChange = [this](TObject* s) { HandleGutterChange(s); };
  fGutterWidth = fGutter->Width();
  fWordWrapGlyph = MakeOwned<TSrcGlyph>(nullptr, u"SrcEditWrapped", clLime);
  fWordWrapGlyph->OnChange = [this](TObject* s) { HandleWordWrapGlyphChange(s); };
  // The text starts two pixels right of the gutter, so the gutter's width has to be known by now.
  fTextOffset = fGutterWidth + 2;

  SetControlStyle(ControlStyle() + csOpaque + csSetCaption + csNeedsBorderPaint);
  SetBounds(Left(), Top(), 200, 150);
  SetCursor(crIBeam);
  SetColor(clWindow);

  fFontDummy->SetName(u"Courier New");
  fFontDummy->SetSize(10);
  fFontDummy->SetCharset(DEFAULT_CHARSET);
  // The drawer takes its font from fFontDummy, so name, size and charset are set first. The
  // qualified SetFont that follows calls the base's setter directly, past any override in this
  // class.
  fTextDrawer = MakeOwned<TSrcTextDrawer>(TFontStyles{fsBold}, fFontDummy.get());
  TControl::SetFont(fFontDummy.get());

  SetParentFont(false);
  SetParentColor(false);
  SetTabStop(true);
  fInserting = true;
  fMaxScrollWidth = 1024;
  FScrollBars = ssBoth;
  fBorderStyle = bsSingle;
  fInsertCaret = ctVerticalLine;
  fOverwriteCaret = ctBlock;
  fSelectionMode = smNormal;
  fActiveSelectionMode = smNormal;

  fKbdHandler = MakeOwned<TSrcEditKbdHandler>();
  fKeyStrokes = MakeOwned<TSrcEditKeyStrokes>(this);
  fMarkList = MakeOwned<TSrcEditMarkList>(this);
  fMarkList->OnChange = [this](TObject* s) { HandleMarksOrBookmarksChange(s); };

  fRightEdgeColor = clSilver;
  fWantReturns = true;
  fWantTabs = false;
  fTabWidth = 8;
  fLines->SetTabWidth(fTabWidth);
  // Lines and columns count from 1. These fields are written directly, not through their setters,
  // so nothing scrolls or reports a change while the object is half built. Equal block ends mean
  // an empty selection.
  fLeftChar = fTopLine = fCaretX = fLastCaretX = fCaretY = 1;
  fBlockBegin = fBlockEnd = TBufferCoord{1, 1};
  fOptions = SrcDefaultOptions;

  // The editor is the timer's owner and frees it with its other components. It starts switched off
  // and, once enabled, ticks every 100 milliseconds.
  fScrollTimer = NewObject<TTimer>(this);
  fScrollTimer->SetEnabled(false);
  fScrollTimer->SetInterval(100);
  fScrollTimer->OnTimer = [this](TObject* s) { HandleScrollTimer(s); };
  fScrollHintColor = clInfoBk;
  fScrollHintFormat = shfTopLineOnly;
}

void TCustomSrcEdit::AfterConstruction() {
  inherited::AfterConstruction();
  // The steps a descendant may override run once the object is whole.
  SetDefaultKeystrokes();
  // The constructor set the font while this flag was still false. The flag goes up first, then the
  // font handler is run once by hand.
  fConstructed = true;
  HandleFontChange(nullptr);
}

TCustomSrcEdit::~TCustomSrcEdit() {
  // Goes through the setter so that the attribute hook and the free notification are both taken
  // back. A highlighter that outlives the editor would otherwise call into a dead object.
  SetHighlighter(nullptr);
  // Comes before the hooks are cleared, because the lines below reach whatever buffer and undo
  // lists the borrowed pointers name after this call.
  UnshareBuffers();
  // The buffer's notifications stop before the parts they reach go.
  fLines->OnChange = nullptr;
  fLines->OnChanging = nullptr;
  fLines->OnCleared = nullptr;
  fLines->OnDeleted = nullptr;
  fLines->OnInserted = nullptr;
  fLines->OnPutted = nullptr;
  fUndoList->OnAddedUndo = nullptr;
  fRedoList->OnAddedUndo = nullptr;
  fWordWrapPlugin = nullptr;
  fHookedCommandHandlers.clear();
  // A plug-in takes itself out of the list as it goes.
  while (!fPlugins.empty()) FreeObject(fPlugins.back());
  // The parts go only after the plug-ins, which may still use them while they are freed. From here
  // on these pointers are null, which is why GetBookMark and Notification test theirs before use.
  fMarkList.reset();
  fBookMarkOpt.reset();
  fKeyStrokes.reset();
  fKbdHandler.reset();
  fFocusList.clear();
  fSelectedColor.reset();
}

void TCustomSrcEdit::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Without these two class styles a change of size does not repaint the whole window.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
  // Indexed by the scroll style, so the order must stay none, horizontal, vertical, both.
  static constexpr DWORD ScrollBarStyles[] = {0, WS_HSCROLL, WS_VSCROLL, WS_HSCROLL | WS_VSCROLL};
  Params.Style |= ScrollBarStyles[FScrollBars] | WS_CLIPCHILDREN;
  if (fBorderStyle == bsSingle) Params.Style |= WS_BORDER;
  // The system has new-style controls: a single border is the sunken
  // client edge.
  if (Ctl3D() && fBorderStyle == bsSingle) {
    Params.Style &= ~WS_BORDER;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

void TCustomSrcEdit::CreateWnd() {
  inherited::CreateWnd();
  // Accepting files belongs to the window, not to the editor, so it is asked for again each time a
  // window is made, for instance after SetBorderStyle has recreated it.
  if (fOptions.Contains(eoDropFiles) && !ComponentState().Contains(csDesigning)) DragAcceptFiles(Handle(), TRUE);
  RecomputeWindowSize(true);
  RefreshScrollBars();
  RegisterTextDrop();
}

void TCustomSrcEdit::BeforeDestruction() {
  // The window goes in the base's step: its drop target forgets us first.
  RevokeTextDrop();
  inherited::BeforeDestruction();
}

void TCustomSrcEdit::Loaded() {
  inherited::Loaded();
  HandleGutterChange(this);
  RefreshScrollBars();
}

void TCustomSrcEdit::SetDefaultKeystrokes() { fKeyStrokes->ResetDefaults(); }

void TCustomSrcEdit::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Only removals matter here. The editor does not own the components it refers to, so each
  // reference to one being freed is dropped, and the pointers are merely compared.
  if (Operation != opRemove) return;
  if (AComponent == fSearchEngine) fSearchEngine = nullptr;
  if (fChainedEditor && AComponent == fChainedEditor) RemoveLinesPointer();
  if (fHighlighter && AComponent == fHighlighter) {
    // Cleared directly and not through SetHighlighter, which would call unhooking methods on a
    // component already on its way out.
    fHighlighter = nullptr;
    if (!ComponentState().Contains(csDestroying)) HandleHighlighterChange(nullptr);
  }
  fFocusList.erase(std::remove(fFocusList.begin(), fFocusList.end(), AComponent), fFocusList.end());
  if (fBookMarkOpt && static_cast<TComponent*>(fBookMarkOpt->BookmarkImages()) == AComponent)
    fBookMarkOpt->SetBookmarkImages(nullptr);
}

// ---------------------------------------------------------------------------
// Paint lock and status changes

void TCustomSrcEdit::DecreasePaintLock() {
  // Only the outermost release does the pending work: going from 2 to 1 returns at once. Without a
  // window the flags and status changes stay pending for a later release. The status event comes
  // last, so its handler sees scroll bars and caret already brought up to date.
  Assert(fPaintLock > 0, u"SrcEdit: the paint lock fell below 0");
  if (--fPaintLock > 0 || !HandleAllocated()) return;
  if (fStateFlags.Contains(sfScrollbarChanged)) RefreshScrollBars();
  if (WordWrap() && (fStatusChanges.Contains(scCaretX) || fStatusChanges.Contains(scCaretY))) {
    // A caret the wrap pulled beyond its row's end comes back to it.
    TDisplayCoord display = DisplayXY();
    // One column past the row's last character is still a valid caret place. With 80 characters in
    // the window, column 81 stays and 82 is too far.
    if (fCharsInWindow > 0 && display.Column > fCharsInWindow + 1) {
      if (fCaretAtEOL) {
        // A caret marked as standing at the row's end keeps its position; only the mark is used
        // up.
        fCaretAtEOL = false;
      } else if (fStatusChanges.Contains(scCaretY)) {
        // The column is cut back in display terms and then converted, since under word wrap a
        // display row is only part of a buffer line. With 80 characters, column 95 becomes 81
        // before the conversion.
        display.Column = fCharsInWindow + 1;
        const TBufferCoord at = DisplayToBufferPos(display);
        fCaretX = at.Char;
        fStatusChanges += scCaretX;
        RememberCaretColumn();
      }
      fStateFlags += sfCaretChanged;
    }
  }
  if (fStateFlags.Contains(sfCaretChanged)) UpdateCaret();
  if (!fStatusChanges.Empty()) FireStatusChange(fStatusChanges);
}

void TCustomSrcEdit::StatusChanged(TSrcStatusChanges AChanges) {
  // Changes made under the paint lock collect here and reach the handler as one event when the
  // last lock is released. Without a lock they are reported at once.
  fStatusChanges += AChanges;
  if (fPaintLock == 0) FireStatusChange(fStatusChanges);
}

void TCustomSrcEdit::FireStatusChange(TSrcStatusChanges Changes) {
  // The collected set is emptied only after a handler has been called; with none assigned it is
  // kept.
  if (!OnStatusChange) return;
  OnStatusChange(this, Changes);
  fStatusChanges = {};
}

// ---------------------------------------------------------------------------
// Events

void TCustomSrcEdit::FireChange() {
  if (OnChange) OnChange(this);
}

void TCustomSrcEdit::FireClearBookmark(TSrcEditMark*& Mark) {
  if (OnClearBookmark) OnClearBookmark(this, Mark);
}

void TCustomSrcEdit::FirePlaceBookmark(TSrcEditMark*& Mark) {
  // The mark goes by reference: the handler may put another in its place or set it to null to
  // refuse it, and SetBookMark deals with both.
  if (OnPlaceBookmark) OnPlaceBookmark(this, Mark);
}

void TCustomSrcEdit::FireCommandProcessed(TSrcEditorCommand Command, Char AChar, void* Data) {
  if (OnCommandProcessed) OnCommandProcessed(this, Command, AChar, Data);
}

void TCustomSrcEdit::FireProcessCommand(TSrcEditorCommand& Command, Char& AChar, void* Data) {
  // Command and character go by reference, so a handler can change them for the rest of the
  // pipeline or cancel the command with ecNone. Commands from ecUserFirst up reach only the user
  // event, the others only the general one.
  if (Command >= ecUserFirst) {
    if (OnProcessUserCommand) OnProcessUserCommand(this, Command, AChar, Data);
  } else if (OnProcessCommand) {
    OnProcessCommand(this, Command, AChar, Data);
  }
}

void TCustomSrcEdit::FireReplaceText(const String& ASearch, const String& AReplace, Integer Line, Integer Column,
                                     TSrcReplaceAction& Action) {
  if (OnReplaceText) OnReplaceText(this, ASearch, AReplace, Line, Column, Action);
}

bool TCustomSrcEdit::FireSpecialLineColors(Integer Line, TColor& FG, TColor& BG) {
  // A line is ordinary unless the handler says otherwise, so with no handler the answer is false
  // and the colours are untouched.
  bool special = false;
  if (OnSpecialLineColors) OnSpecialLineColors(this, Line, special, FG, BG);
  return special;
}

void TCustomSrcEdit::FirePaint(TCanvas* ACanvas) {
  if (!OnPaint) return;
  // The handler starts from the editor's own font and background, whatever the painting before it
  // left on the canvas.
  ACanvas->SetFont(Font());
  ACanvas->Brush()->SetColor(Color());
  OnPaint(this, ACanvas);
}

void TCustomSrcEdit::FireTransientPaintEx(TTransientType TransientType, bool Lock) {
  // With Lock, nested before and after pairs count as one. Two calls before and two after take the
  // count 0, 1, 2, 1, 0, and only the first and the last fire. Without Lock the event fires only
  // while the count is 0. The count moves even when no handler is assigned, so locked calls must
  // come in pairs.
  const bool fire = Lock ? (TransientType == ttBefore ? FPaintTransientLock++ == 0 : --FPaintTransientLock == 0)
                         : FPaintTransientLock == 0;
  if (!fire || !OnPaintTransient) return;
  Canvas()->SetFont(Font());
  Canvas()->Brush()->SetColor(Color());
  // The caret is hidden while the handler draws, so that the two do not spoil each other's pixels.
  // The guard brings it back even if the handler throws.
  HideEditorCaret();
  TScopeExit showAgain([this] { ShowEditorCaret(); });
  OnPaintTransient(this, Canvas(), TransientType);
}

void TCustomSrcEdit::FireTransientPaint(TTransientType TransientType) { FireTransientPaintEx(TransientType, false); }

// ---------------------------------------------------------------------------
// The command pipeline

void TCustomSrcEdit::CommandProcessor(TSrcEditorCommand Command, Char AChar, void* Data) {
  // A command passes the event, the hooked handlers, the editor itself and the hooked handlers
  // again. Any stage can set it to ecNone, which skips the stages after it, except that
  // FireCommandProcessed still runs and then reports ecNone.
  FireProcessCommand(Command, AChar, Data);
  if (Command != ecNone) {
    NotifyHookedCommandHandlers(false, Command, AChar, Data);
    // User commands have no built-in action, so they skip this step but still reach the hooked
    // handlers on both passes.
    if (Command != ecNone && Command < ecUserFirst) ExecuteCommand(Command, AChar, Data);
    if (Command != ecNone) NotifyHookedCommandHandlers(true, Command, AChar, Data);
  }
  FireCommandProcessed(Command, AChar, Data);
}

void TCustomSrcEdit::NotifyHookedCommandHandlers(bool AfterProcessing, TSrcEditorCommand& Command, Char& AChar,
                                                 void* Data) {
  bool handled = false;
  // By index: a handler may register or unregister others as it runs.
  for (size_t i = 0; i < fHookedCommandHandlers.size(); ++i) {
    THookedCommandHandlerEntry* entry = fHookedCommandHandlers[i].get();
    // The delegate is copied because the handler may unregister itself, which destroys the entry
    // while the call is still running.
    const THookedCommandDelegate event = entry->Event();
    event(this, AfterProcessing, handled, Command, AChar, Data, entry->Data());
  }
  // The flag is shared: each handler sees what the earlier ones left in it and may reset it, and
  // none is skipped. Only its final value decides, and only then is the command cancelled.
  if (handled) Command = ecNone;
}

void TCustomSrcEdit::RegisterCommandHandler(const THookedCommandDelegate& AHandlerProc, void* AHandlerData) {
  if (!AHandlerProc) return;
  // A handler is registered once. A second registration is ignored, even with other data, and the
  // first data stays in force.
  for (const auto& entry : fHookedCommandHandlers)
    if (entry->Equals(AHandlerProc)) return;
  fHookedCommandHandlers.push_back(MakeOwned<THookedCommandHandlerEntry>(AHandlerProc, AHandlerData));
}

void TCustomSrcEdit::UnregisterCommandHandler(const THookedCommandDelegate& AHandlerProc) {
  if (!AHandlerProc) return;
  for (size_t i = fHookedCommandHandlers.size(); i-- > 0;)
    if (fHookedCommandHandlers[i]->Equals(AHandlerProc)) {
      // One removal is enough, since registration admits no duplicates. Returning at once also
      // means the loop does not go on with an index into the shortened list.
      fHookedCommandHandlers.erase(fHookedCommandHandlers.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void TCustomSrcEdit::GotoBookMark(Integer BookMark) {
  // There are ten slots, 0 to 9. An empty slot, or a mark whose line lies beyond the end of the
  // text, leaves the caret where it is.
  if (BookMark < 0 || BookMark > 9 || !fBookMarks[static_cast<size_t>(BookMark)]) return;
  TSrcEditMark* mark = fBookMarks[static_cast<size_t>(BookMark)];
  if (mark->Line() > fLines->Count()) return;
  IncreasePaintLock();
  TScopeExit unlock([this] { DecreasePaintLock(); });
  PlaceCaretEx(false, TBufferCoord{mark->Char(), mark->Line()});
  EnsureCursorPosVisibleEx(true, false);
  // The old selection must be invalidated before the block is overwritten, because afterwards its
  // extent is no longer known. The new block is read back from the caret, which may have been
  // clamped, and not from the mark.
  if (SelAvail()) InvalidateSelection();
  fBlockBegin = fBlockEnd = CaretXY();
}

void TCustomSrcEdit::GotoLineAndCenter(Integer ALine) {
  // The lock joins the move, the dropped selection and the scrolling into one update. The line is
  // not checked here; the block takes the position the caret really got.
  IncreasePaintLock();
  TScopeExit unlock([this] { DecreasePaintLock(); });
  PlaceCaretEx(false, TBufferCoord{1, ALine});
  if (SelAvail()) InvalidateSelection();
  fBlockBegin = fBlockEnd = CaretXY();
  EnsureCursorPosVisibleEx(true, false);
}

// ---------------------------------------------------------------------------
// Character classes

bool TCustomSrcEdit::IsWordBreakChar(Char AChar) {
  bool base;
  if (fHighlighter) {
    base = fHighlighter->IsWordBreakChar(AChar);
  } else {
    base = IsPlainWordBreakChar(AChar);
  }
  // A highlighter's additional sets replace the editor's own; the two are not merged.
  const TSrcCharSet& breaks = fHighlighter ? fHighlighter->AdditionalWordBreakChars() : FAdditionalWordBreakChars;
  const TSrcCharSet& idents = fHighlighter ? fHighlighter->AdditionalIdentChars() : FAdditionalIdentChars;
  // The sets cover only codes below 256, and the comparison must come first to keep the index in
  // range. For higher codes the base rule alone decides.
  const bool inBreaks = AChar < 256 && breaks[AChar];
  const bool inIdents = AChar < 256 && idents[AChar];
  // Identifier characters win: a hyphen listed in both sets does not break a word.
  return (base || inBreaks) && !inIdents;
}

bool TCustomSrcEdit::IsIdentChar(Char AChar) {
  // Without a highlighter every code from 33 up is a candidate, and the word-break test below then
  // takes out the punctuation. A space added to the identifier set passes both tests, because that
  // set also overrides the break rule.
  const bool base = fHighlighter ? fHighlighter->IsIdentChar(AChar) : AChar >= 33;
  const TSrcCharSet& idents = fHighlighter ? fHighlighter->AdditionalIdentChars() : FAdditionalIdentChars;
  return (base || (AChar < 256 && idents[AChar])) && !IsWordBreakChar(AChar);
}

bool TCustomSrcEdit::IsWhiteChar(Char AChar) {
  if (fHighlighter) return fHighlighter->IsWhiteChar(AChar);
  // Without a highlighter, codes up to 32 are white even when listed as identifier characters.
  // From 33 up, IsIdentChar is exactly the opposite of IsWordBreakChar, so the last line answers
  // false for them.
  if (AChar <= 32) return true;
  return !IsIdentChar(AChar) && !IsWordBreakChar(AChar);
}

// ---------------------------------------------------------------------------
// Options and properties

void TCustomSrcEdit::SetOptions(TSrcEditorOptions Value) {
  if (fOptions == Value) return;
  // The options whose change alters the scroll bars: eoDisableScrollArrows,
  // eoHideShowScrollbars, eoScrollPastEof and eoScrollPastEol (0x60408).
  const auto changed = [&](TSrcEditorOption o) { return Value.Contains(o) != fOptions.Contains(o); };
  // The comparisons read fOptions, so they must all be made before the new value is stored.
  const bool scrollChanged = changed(eoDisableScrollArrows) || changed(eoHideShowScrollbars) ||
                             changed(eoScrollPastEof) || changed(eoScrollPastEol);
  const bool pastEolChanged = changed(eoScrollPastEol);
  const bool dropChanged = changed(eoDropFiles);
  const bool caretChanged = changed(eoNoCaret);
  const bool specialChanged = changed(eoShowSpecialChars);
  fOptions = Value;
  // The caret and the block are clamped again by the rules now in force;
  // without scrolling, which would make a window for an editor that a form
  // is still reading.
  PlaceCaretEx(false, CaretXY());
  if (pastEolChanged) {
    // Both ends are copied first because setting one may move the other, and the mode is put back
    // afterwards in case the setters change it.
    const TBufferCoord blockBegin = fBlockBegin, blockEnd = fBlockEnd;
    const TSrcSelectionMode mode = fActiveSelectionMode;
    SetBlockBegin(blockBegin);
    SetBlockEnd(blockEnd);
    fActiveSelectionMode = mode;
  }
  // Without a window there is nothing to register yet; CreateWnd reads the option when it makes
  // one.
  if (dropChanged && HandleAllocated() && !ComponentState().Contains(csDesigning))
    DragAcceptFiles(Handle(), fOptions.Contains(eoDropFiles));
  if (caretChanged && HandleAllocated()) {
    if (fOptions.Contains(eoNoCaret))
      HideEditorCaret();
    else
      UpdateCaret();
  }
  if (specialChanged) fShowSpecChar = fOptions.Contains(eoShowSpecialChars);
  if (scrollChanged) {
    // Setting the same values again looks pointless, but it passes them through their setters,
    // which apply the limits of the new options.
    SetLeftChar(fLeftChar);
    SetTopLine(fTopLine);
    RefreshScrollBars();
  }
  Invalidate();
}

void TCustomSrcEdit::SetSearchEngine(TSrcEditSearchCustom* Value) {
  if (fSearchEngine == Value) return;
  // The engine is not owned. The free notification lets Notification clear the pointer when the
  // engine is freed, and the old engine no longer needs to report to this editor.
  if (fSearchEngine) fSearchEngine->RemoveFreeNotification(this);
  fSearchEngine = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomSrcEdit::SetLineText(const String& Value) {
  if (fCaretY >= 1 && fCaretY <= std::max(fLines->Count(), 1)) fLines->Put(fCaretY - 1, Value);
}

void TCustomSrcEdit::SetReadOnly(bool Value) {
  if (fReadOnly == Value) return;
  fReadOnly = Value;
  StatusChanged({scReadOnly});
}

void TCustomSrcEdit::SetInsertMode(bool Value) {
  if (fInserting == Value) return;
  fInserting = Value;
  if (!ComponentState().Contains(csDesigning)) SetupCaretShape();
  StatusChanged({scInsertMode});
}

void TCustomSrcEdit::SetInsertCaret(TSrcEditCaretType Value) {
  if (fInsertCaret == Value) return;
  fInsertCaret = Value;
  SetupCaretShape();
}

void TCustomSrcEdit::SetOverwriteCaret(TSrcEditCaretType Value) {
  if (fOverwriteCaret == Value) return;
  fOverwriteCaret = Value;
  SetupCaretShape();
}

void TCustomSrcEdit::SetAlwaysShowCaret(bool Value) {
  if (fAlwaysShowCaret == Value) return;
  fAlwaysShowCaret = Value;
  // While the editor has the focus, or is being destroyed, only the setting changes and the caret
  // is left alone.
  if (ComponentState().Contains(csDestroying) || (HandleAllocated() && Focused())) return;
  if (Value) {
    SetupCaretShape();
  } else {
    HideEditorCaret();
    // The thread has one caret: another control's is not ours to take.
    GUITHREADINFO gui;
    if (HandleAllocated() && GetGUIThreadInfo(0, &gui) && gui.hwndCaret == Handle()) DestroyCaret();
  }
}

void TCustomSrcEdit::SetExtraLineSpacing(Integer Value) {
  fExtraLineSpacing = Value;
  HandleFontChange(this);
}

void TCustomSrcEdit::SetRightEdge(Integer Value) {
  if (fRightEdge == Value) return;
  fRightEdge = Value;
  Invalidate();
}

void TCustomSrcEdit::SetRightEdgeColor(TColor Value) {
  if (fRightEdgeColor == Value) return;
  fRightEdgeColor = Value;
  if (!HandleAllocated()) return;
  // Only the strip around the edge's line.
  const Integer x = fRightEdge * fCharWidth + fTextOffset;
  // With characters 8 pixels wide, a text offset of 32 and the edge at 80, x is 672. The right
  // bound is exclusive, so the strip covers pixels 671 to 673.
  InvalidateRect(TRect{x - 1, 0, x + 2, ClientHeight()}, false);
}

void TCustomSrcEdit::SetActiveLineColor(TColor Value) {
  if (fActiveLineColor == Value) return;
  fActiveLineColor = Value;
  InvalidateLine(fCaretY);
}

void TCustomSrcEdit::SetMaxScrollWidth(Integer Value) {
  // Clamped before the comparison, so 0 becomes 1 and does nothing if the width is already 1. The
  // upper limit leaves room to add one without overflow.
  Value = ClampToRange(Value, 1, MaxInt - 1);
  if (fMaxScrollWidth == Value) return;
  fMaxScrollWidth = Value;
  if (fOptions.Contains(eoScrollPastEol)) SetLeftChar(fLeftChar);
  RefreshScrollBars();
}

void TCustomSrcEdit::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  // The scroll bar styles are fixed in CreateParams, so an existing window is made anew. Without
  // one, the stored value is enough.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomSrcEdit::SetBorderStyle(TFormBorderStyle Value) {
  if (fBorderStyle == Value) return;
  fBorderStyle = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomSrcEdit::SetHideSelection(bool Value) {
  if (fHideSelection == Value) return;
  fHideSelection = Value;
  InvalidateSelection();
}

void TCustomSrcEdit::SetSelectionMode(TSrcSelectionMode Value) {
  if (fSelectionMode == Value) return;
  fSelectionMode = Value;
  SetActiveSelectionMode(Value);
}

void TCustomSrcEdit::SetActiveSelectionMode(TSrcSelectionMode Value) {
  if (fActiveSelectionMode == Value) return;
  // The same two ends cover different areas in different modes, so the selection is invalidated
  // twice: in its old shape before the change and in its new one after it.
  if (SelAvail()) InvalidateSelection();
  fActiveSelectionMode = Value;
  if (SelAvail()) InvalidateSelection();
  StatusChanged({scSelection});
}

void TCustomSrcEdit::SetKeystrokes(TSrcEditKeyStrokes* Value) {
  // The editor keeps its own list and only its contents change, so the caller's list stays the
  // caller's. Null empties it.
  if (!Value)
    fKeyStrokes->Clear();
  else
    fKeyStrokes->Assign(Value);
}

void TCustomSrcEdit::SetHighlighter(TSrcCustomHighlighter* Value) {
  if (fHighlighter == Value) return;
  // Built from object and method, so the delegate made here for unhooking equals the one an
  // earlier call hooked.
  const TNotifyDelegate changed(this, &TCustomSrcEdit::HandleHighlighterChange);
  if (fHighlighter) {
    fHighlighter->UnhookAttrChangeEvent(changed);
    fHighlighter->RemoveFreeNotification(this);
  }
  fHighlighter = Value;
  if (Value) {
    Value->HookAttrChangeEvent(changed);
    Value->FreeNotification(this);
  }
  if (!ComponentState().Contains(csDestroying)) HandleHighlighterChange(Value);
}

TSrcInternalImage* TCustomSrcEdit::InternalImage() {
  // Made at first use and then kept by the editor; callers only borrow the pointer.
  if (!fInternalImage) fInternalImage = MakeOwned<TSrcInternalImage>(nullptr, u"SrcEditInternalImages", 10);
  return fInternalImage.get();
}

void TCustomSrcEdit::HandleSelectedColorChange(TObject*) { InvalidateSelection(); }
void TCustomSrcEdit::HandleMarksOrBookmarksChange(TObject*) { InvalidateGutter(); }

void TCustomSrcEdit::HandleWordWrapGlyphChange(TObject*) {
  if (!ComponentState().Contains(csLoading)) InvalidateGutter();
}

// ---------------------------------------------------------------------------
// Marks

void TSrcEditMark::SetLine(Integer Value) {
  if (fVisible && fEdit) {
    if (fLine > 0) fEdit->InvalidateGutterLine(fLine);
    fLine = Value;
    fEdit->InvalidateGutterLine(fLine);
  } else {
    fLine = Value;
  }
}

void TSrcEditMark::SetImageIndex(Integer Value) {
  fImage = Value;
  if (fVisible && fEdit) fEdit->InvalidateGutterLine(fLine);
}

void TSrcEditMark::SetInternalImage(bool Value) {
  fInternalImage = Value;
  if (fVisible && fEdit) fEdit->InvalidateGutterLine(fLine);
}

void TSrcEditMark::SetVisible(bool Value) {
  if (fVisible == Value) return;
  fVisible = Value;
  if (fEdit) fEdit->InvalidateGutterLine(fLine);
}

TCustomSrcEdit* TSrcEditMark::GetEdit() {
  // More than a getter: a mark that is not in its editor's list loses its link here for good, and
  // later changes to it repaint nothing.
  if (fEdit && fEdit->Marks() && fEdit->Marks()->IndexOf(this) < 0) fEdit = nullptr;
  return fEdit;
}

// The list owns its marks, so deleting or removing one also frees it.
TSrcEditMarkList::TSrcEditMarkList(TCustomSrcEdit* AOwner) : TObjectList<TSrcEditMark>(true), fEdit(AOwner) {}

void TSrcEditMarkList::Notify(TSrcEditMark* const& Item, TCollectionNotification Action) {
  // The base's step comes first and frees a removed mark, so a change handler must not count on
  // the item still being there.
  inherited::Notify(Item, Action);
  if (OnChange) OnChange(this);
}

void TSrcEditMarkList::ClearLine(Integer line) {
  // Runs backwards because Delete moves the later items down. Bookmarks are left out: the editor's
  // numbered slots point at them and would be left dangling.
  for (Integer i = Count() - 1; i >= 0; --i)
    if (!Items(i)->IsBookmark() && Items(i)->Line() == line) Delete(i);
}

void TSrcEditMarkList::GetMarksForLine(Integer line, TSrcEditMarks& Marks) const {
  // Marks come in list order and unused places stay null. When a line has more marks than the
  // array has places, the rest are left out.
  Marks.fill(nullptr);
  size_t n = 0;
  for (Integer i = 0; i < Count() && n < Marks.size(); ++i)
    if (Items(i)->Line() == line) Marks[n++] = Items(i);
}

void TSrcEditMarkList::Place(TSrcEditMark* mark) {
  if (fEdit && fEdit->OnPlaceBookmark) fEdit->OnPlaceBookmark(fEdit, mark);
  if (mark) Add(mark);
}

void TCustomSrcEdit::SetBookMark(Integer BookMark, Integer X, Integer Y) {
  // The line must exist, with an empty text counting as one line; the column is taken as given.
  if (BookMark < 0 || BookMark > 9 || Y < 1 || Y > std::max(fLines->Count(), 1)) return;
  TSrcEditMark* mark = NewObject<TSrcEditMark>(this);
  mark->SetLine(Y);
  mark->SetChar(X);
  mark->SetImageIndex(BookMark);
  mark->SetBookmarkNumber(BookMark);
  mark->SetVisible(true);
  // Without an image list of the user's, the built-in pictures are used.
  mark->SetInternalImage(fBookMarkOpt->BookmarkImages() == nullptr);
  TSrcEditMark* placed = mark;
  FirePlaceBookmark(placed);
  // Comes before the null test, so that a refused mark is freed as well as a replaced one.
  if (placed != mark) FreeObject(mark);
  if (!placed) return;
  // The old bookmark goes only once the new one is accepted; a refusal leaves it in place. The
  // slot must be empty before the new mark is stored, as clearing it afterwards would remove the
  // new one.
  if (fBookMarks[static_cast<size_t>(BookMark)]) ClearBookMark(BookMark);
  fBookMarks[static_cast<size_t>(BookMark)] = placed;
  fMarkList->Add(placed);
}

void TCustomSrcEdit::ClearBookMark(Integer BookMark) {
  if (BookMark < 0 || BookMark > 9 || !fBookMarks[static_cast<size_t>(BookMark)]) return;
  TSrcEditMark* mark = fBookMarks[static_cast<size_t>(BookMark)];
  FireClearBookmark(mark);
  // Works from the slot and not from the local pointer, which the handler may have changed.
  // Removal frees the mark, so the slot is set to null straight after.
  fMarkList->Remove(fBookMarks[static_cast<size_t>(BookMark)]);
  fBookMarks[static_cast<size_t>(BookMark)] = nullptr;
}

bool TCustomSrcEdit::GetBookMark(Integer BookMark, Integer& X, Integer& Y) const {
  if (!fMarkList) return false;
  // Searches the list and not the numbered slots. X and Y are written only when the bookmark is
  // found.
  for (Integer i = 0; i < fMarkList->Count(); ++i) {
    const TSrcEditMark* m = fMarkList->Items(i);
    if (m->IsBookmark() && m->BookmarkNumber() == BookMark) {
      X = m->Char();
      Y = m->Line();
      return true;
    }
  }
  return false;
}

bool TCustomSrcEdit::IsBookmark(Integer BookMark) const {
  Integer x = 0, y = 0;
  return GetBookMark(BookMark, x, y);
}

void TCustomSrcEdit::MoveMarksForDeletedLines(Integer FirstLine, Integer Count) {
  for (Integer i = 0; i < fMarkList->Count(); ++i) {
    TSrcEditMark* m = fMarkList->Items(i);
    if (m->Line() >= FirstLine + Count)
      m->SetLine(m->Line() - Count);
    else if (m->Line() > FirstLine)
      m->SetLine(FirstLine);
  }
}

void TCustomSrcEdit::MoveMarksForInsertedLines(Integer FirstLine, Integer Count) {
  for (Integer i = 0; i < fMarkList->Count(); ++i) {
    TSrcEditMark* m = fMarkList->Items(i);
    if (m->Line() >= FirstLine) m->SetLine(m->Line() + Count);
  }
}

// ---------------------------------------------------------------------------
// The unit

namespace {
// Stays 0 until RegisterSrcEditUnit has run, so that must happen before the format is used.
UINT GClipboardFormat = 0;
}  // namespace

UINT SrcEditClipboardFormat() { return GClipboardFormat; }

// Windows gives the same number to every program that registers this name, which lets separate
// processes exchange the format. Changing the text would cut that link.
void RegisterSrcEditUnit() { GClipboardFormat = RegisterClipboardFormat(u"SrcEdit Control Block Type"); }

}  // namespace editor

QM_CLASS_IMPL(editor::TSrcEditMark)

QM_CLASS_IMPL(editor::TSrcEditMarkList)

QM_CLASS_IMPL(editor::TCustomSrcEdit)

