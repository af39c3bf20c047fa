#pragma once
// The source editor control. TCustomSrcEdit paints its text on a fixed grid
// of character cells beside a gutter; this header holds the whole control:
// its object graph and defaults, the paint lock that batches caret,
// scroll-bar and status updates, the conversions between pixels, display
// positions and buffer positions, invalidation, font metrics and the system
// caret. The members are spread over SrcEdit*.cpp by concern.

#include <memory>
#include <vector>

#include "editor/Forward.h"
#include "editor/Highlighter.h"
#include "editor/KbdHandler.h"
#include "editor/KeyCmds.h"
#include "editor/MiscClasses.h"
#include "editor/TextBuffer.h"
#include "editor/Types.h"
#include "editor/Unicode.h"
#include "platform/rtl/Collections.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TTimer;

namespace editor {

class TCustomSrcEdit;
class TSrcTextDrawer;
class TSrcEditPainter;
class TSrcEditPlugin;
struct ISrcEditBufferPlugin;

enum TSrcStateFlag : uint8_t {
  sfCaretChanged,
  sfScrollbarChanged,
  sfLinesChanging,
  sfIgnoreNextChar,
  sfCaretVisible,
  sfDblClicked,
  sfPossibleGutterClick,
  sfWaitForDragging,
  sfInsideRedo,
  sfGutterDragging
};

enum TSrcStatusChange : uint8_t {
  scAll,
  scCaretX,
  scCaretY,
  scLeftChar,
  scTopLine,
  scInsertMode,
  scModified,
  scSelection,
  scReadOnly
};

enum TSrcEditorOption : uint8_t {
  eoAltSetsColumnMode,
  eoAutoIndent,
  eoAutoSizeMaxScrollWidth,
  eoDisableScrollArrows,
  eoDragDropEditing,
  eoDropFiles,
  eoEnhanceHomeKey,
  eoEnhanceEndKey,
  eoGroupUndo,
  eoHalfPageScroll,
  eoHideShowScrollbars,
  eoKeepCaretX,
  eoNoCaret,
  eoNoSelection,
  eoRightMouseMovesCursor,
  eoScrollByOneLess,
  eoScrollHintFollows,
  eoScrollPastEof,
  eoScrollPastEol,
  eoShowScrollHint,
  eoShowSpecialChars,
  eoSmartTabDelete,
  eoSmartTabs,
  eoSpecialLineDefaultFg,
  eoTabIndent,
  eoTabsToSpaces,
  eoTrimTrailingSpaces
};

}  // namespace editor

template <>
struct TSetTraits<editor::TSrcStateFlag> {
  static constexpr int Count = 16;  // a 16-bit set
};
template <>
struct TSetTraits<editor::TSrcStatusChange> {
  static constexpr int Count = 16;
};
template <>
struct TSetTraits<editor::TSrcEditorOption> {
  static constexpr int Count = 32;
};

namespace editor {

using TSrcStateFlags = TSet<TSrcStateFlag>;
using TSrcStatusChanges = TSet<TSrcStatusChange>;
using TSrcEditorOptions = TSet<TSrcEditorOption>;

// The options of a new editor.
inline const TSrcEditorOptions SrcDefaultOptions{eoAutoIndent,    eoDragDropEditing, eoEnhanceEndKey,
                                                 eoGroupUndo,     eoScrollPastEol,   eoShowScrollHint,
                                                 eoSmartTabDelete, eoSmartTabs,      eoTabsToSpaces};

// The options as the 32-bit number a form file stores.
Cardinal SrcEditorOptionsValue(TSrcEditorOptions Options);

enum TScrollHintFormat : uint8_t { shfTopLineOnly, shfTopToBottom };
enum TSrcEditCaretType : uint8_t { ctVerticalLine, ctHorizontalLine, ctHalfBlock, ctBlock };
enum TTransientType : uint8_t { ttBefore, ttAfter };

// Focus gained and lost, as the command events and handlers see them; the
// editor executes neither.
inline constexpr TSrcEditorCommand ecGotFocus = 480, ecLostFocus = 481;

// ---------------------------------------------------------------------------
// Marks

class TSrcEditMark : public TObject {
  QM_CLASS(TSrcEditMark, TObject)
 public:
  // AOwner: the editor, borrowed.
  explicit TSrcEditMark(TCustomSrcEdit* AOwner) : fEdit(AOwner) {}

  Integer Line() const { return fLine; }
  virtual void SetLine(Integer Value);
  Integer Char() const { return fChar; }
  virtual void SetChar(Integer Value) { fChar = Value; }
  Integer ImageIndex() const { return fImage; }
  virtual void SetImageIndex(Integer Value);
  bool InternalImage() const { return fInternalImage; }
  void SetInternalImage(bool Value);
  bool Visible() const { return fVisible; }
  void SetVisible(bool Value);
  Integer BookmarkNumber() const { return fBookmarkNum; }
  void SetBookmarkNumber(Integer Value) { fBookmarkNum = Value; }
  bool IsBookmark() const { return fBookmarkNum >= 0; }
  // The owner while it still lists this mark, else nil (and forgotten).
  virtual TCustomSrcEdit* GetEdit();
  TCustomSrcEdit* Edit() { return GetEdit(); }

 private:
  Integer fLine = 0;
  Integer fChar = 0;
  Integer fImage = 0;
  TCustomSrcEdit* fEdit;  // borrowed
  bool fVisible = false;
  bool fInternalImage = false;
  Integer fBookmarkNum = -1;
};

// Up to 16 marks of one line.
using TSrcEditMarks = std::array<TSrcEditMark*, 16>;
using TPlaceMarkEvent = std::function<void(TObject* Sender, TSrcEditMark*& Mark)>;

// Owns its marks: removing or clearing frees them.
class TSrcEditMarkList : public TObjectList<TSrcEditMark> {
  QM_CLASS(TSrcEditMarkList, TObjectList<TSrcEditMark>)
 public:
  explicit TSrcEditMarkList(TCustomSrcEdit* AOwner);
  TSrcEditMark* Items(Integer Index) const { return (*this)[Index]; }
  TSrcEditMark* First() const { return Count() > 0 ? Items(0) : nullptr; }
  TSrcEditMark* Last() const { return Count() > 0 ? Items(Count() - 1) : nullptr; }
  // Frees every mark of the line that is not a bookmark.
  void ClearLine(Integer line);
  void GetMarksForLine(Integer line, TSrcEditMarks& Marks) const;
  // Through the editor's OnPlaceBookmark, which may replace the mark or
  // drop it (nil).
  void Place(TSrcEditMark* mark);
  TCustomSrcEdit* Edit() const { return fEdit; }
  TNotifyEvent OnChange;

 protected:
  void Notify(TSrcEditMark* const& Item, TCollectionNotification Action) override;

 private:
  TCustomSrcEdit* fEdit;  // borrowed
};

// ---------------------------------------------------------------------------
// Events

using TStatusChangeEvent = std::function<void(TObject* Sender, TSrcStatusChanges Changes)>;
using TProcessCommandEvent =
    std::function<void(TObject* Sender, TSrcEditorCommand& Command, Char& AChar, void* Data)>;
using TPaintEvent = std::function<void(TObject* Sender, TCanvas* ACanvas)>;
using TPaintTransient = std::function<void(TObject* Sender, TCanvas* Canvas, TTransientType TransientType)>;
using TSpecialLineColorsEvent =
    std::function<void(TObject* Sender, Integer Line, bool& Special, TColor& FG, TColor& BG)>;
using TGutterClickEvent =
    std::function<void(TObject* Sender, TMouseButton Button, Integer X, Integer Y, Integer Line, TSrcEditMark* Mark)>;
using TGutterGetTextEvent = std::function<void(TObject* Sender, Integer aLine, String& aText)>;
using TGutterPaintEvent = std::function<void(TObject* Sender, Integer aLine, Integer X, Integer Y)>;
// What a prompted replacement does with one match.
enum TSrcReplaceAction : uint8_t { raCancel, raSkip, raReplace, raReplaceAll };
using TReplaceTextEvent =
    std::function<void(TObject* Sender, const String& ASearch, const String& AReplace, Integer Line, Integer Column,
                       TSrcReplaceAction& Action)>;
using TContextHelpEvent = std::function<void(TObject* Sender, String Word)>;
using TScrollEvent = std::function<void(TObject* Sender, TScrollBarKind ScrollBar)>;
using TDropFilesEvent = std::function<void(TObject* Sender, Integer X, Integer Y, TStrings* AFiles)>;
using TMouseCursorEvent = std::function<void(TObject* Sender, const TBufferCoord& aLineCharPos, TCursor& aCursor)>;
using TKeyPressWEvent = std::function<void(TObject* Sender, Char& Key)>;

// How far past its line's end the caret and a block end may stand: padding
// to a column near the top of the 32-bit range would take gigabytes.
inline constexpr Integer MaxVirtualSpace = 1048576;

// Whether a routine waits for the window it needs or makes it.
enum class TWindowNeed : uint8_t { IfAllocated, Create };

// Whether a column block's text pads its short rows to the block's width
// (the copy a user sees) or is the characters the rows hold (what undo
// puts back).
enum class TColumnPadding : uint8_t { Pad, AsHeld };

// ---------------------------------------------------------------------------
// The control

class TCustomSrcEdit : public TCustomControl {
  QM_CLASS(TCustomSrcEdit, TCustomControl)
 public:
  explicit TCustomSrcEdit(TComponent* AOwner);
  ~TCustomSrcEdit() override;
  TCustomSrcEdit(const TCustomSrcEdit&) = delete;
  TCustomSrcEdit& operator=(const TCustomSrcEdit&) = delete;
  // The overridable steps of construction: the default key strokes and
  // the first measure of the font.
  void AfterConstruction() override;

  // --- Own virtual operations, in their slot order
  virtual void InvalidateRect(const TRect& aRect, bool aErase);
  virtual void FireChange();
  virtual bool GetReadOnly() const { return fReadOnly; }
  virtual void HandleCharInput(Char Key);
  virtual void HandleLinesChanged(TObject* Sender);
  virtual void NotifyHookedCommandHandlers(bool AfterProcessing, TSrcEditorCommand& Command, Char& AChar,
                                           void* Data);
  virtual void PaintGutter(const TRect& AClip, Integer aFirstRow, Integer aLastRow);
  virtual void PaintTextLines(const TRect& AClip, Integer aFirstRow, Integer aLastRow, Integer FirstCol,
                              Integer LastCol);
  virtual void PlaceCaret(const TBufferCoord& Value);
  virtual void SetCaretXY(const TBufferCoord& Value);
  virtual void PlaceCaretEx(bool EnsureVisible, const TBufferCoord& Value);
  virtual void SetReadOnly(bool Value);
  virtual void UpdateMouseCursor();
  virtual void FireClearBookmark(TSrcEditMark*& Mark);
  virtual void FireCommandProcessed(TSrcEditorCommand Command, Char AChar, void* Data);
  virtual void DoGutterClick(TMouseButton Button, Integer X, Integer Y);
  virtual void FirePaint(TCanvas* ACanvas);
  virtual void FireTransientPaintEx(TTransientType TransientType, bool Lock);
  virtual void FireTransientPaint(TTransientType TransientType);
  virtual void FirePlaceBookmark(TSrcEditMark*& Mark);
  virtual void FireProcessCommand(TSrcEditorCommand& Command, Char& AChar, void* Data);
  virtual void FireReplaceText(const String& ASearch, const String& AReplace, Integer Line, Integer Column,
                               TSrcReplaceAction& Action);
  virtual bool FireSpecialLineColors(Integer Line, TColor& FG, TColor& BG);
  virtual void FireStatusChange(TSrcStatusChanges Changes);
  virtual void CommandProcessor(TSrcEditorCommand Command, Char AChar, void* Data);
  virtual void FindMatchingBracket();
  virtual TBufferCoord GetMatchingBracket();
  virtual TBufferCoord GetMatchingBracketEx(const TBufferCoord& APoint);
  virtual void ExecuteCommand(TSrcEditorCommand Command, Char AChar, void* Data);
  virtual void GotoBookMark(Integer BookMark);
  virtual void GotoLineAndCenter(Integer ALine);
  virtual bool IsIdentChar(Char AChar);
  virtual bool IsWhiteChar(Char AChar);
  virtual bool IsWordBreakChar(Char AChar);
  virtual TBufferCoord NextWordPos();
  virtual TBufferCoord NextWordPosEx(const TBufferCoord& XY);
  virtual TBufferCoord WordStart();
  virtual TBufferCoord WordStartEx(const TBufferCoord& XY);
  virtual TBufferCoord WordEnd();
  virtual TBufferCoord WordEndEx(const TBufferCoord& XY);
  virtual TBufferCoord PrevWordPos();
  virtual TBufferCoord PrevWordPosEx(const TBufferCoord& XY);
  virtual void SetDefaultKeystrokes();

  // --- Paint lock
  void IncreasePaintLock() { ++fPaintLock; }
  // Below 0 is an invariant break; at 0 the deferred scroll-bar, caret and
  // status work runs.
  void DecreasePaintLock();
  Integer PaintLock() const { return fPaintLock; }

  // --- Pixels and positions
  TDisplayCoord PixelsToRowColumn(Integer aX, Integer aY) const;
  TDisplayCoord PixelsToNearestRowColumn(Integer aX, Integer aY) const;
  TPoint RowColumnToPixels(const TDisplayCoord& RowCol) const;
  void MoveCaretToPixel(Integer X, Integer Y);
  void UpdateAutoScroll(Integer X, Integer Y);
  TDisplayCoord BufferToDisplayPos(const TBufferCoord& p);
  TBufferCoord DisplayToBufferPos(const TDisplayCoord& p);
  Integer LineToRow(Integer aLine);
  Integer RowToLine(Integer aRow);
  Integer DisplayLineCount();

  // --- Invalidation
  void InvalidateLines(Integer FirstLine, Integer LastLine);
  void InvalidateGutterLines(Integer FirstLine, Integer LastLine);
  void InvalidateGutter() { InvalidateGutterLines(-1, -1); }
  void InvalidateGutterLine(Integer aLine);
  void InvalidateLine(Integer Line);
  void InvalidateSelection();
  // The rectangle collected while the lines change.
  const TRect& PendingInvalidRect() const { return fInvalidateRect; }

  // --- Wide glyphs: n - 1 fillers (U+E000) in front of a glyph n cells wide.
  String ExpandAtWideGlyphs(const String& S);

  // --- Metrics and caret
  // A proportional font is taken as a fixed-pitch copy of itself. This
  // hides the control's plain SetFont: set the editor's font through the
  // editor.
  void SetFont(TFont* Value);
  void HandleFontChange(TObject* Sender);
  void MeasureCharCell();
  void RecomputeWindowSize(bool ForFont);
  void HandleHighlighterChange(TObject* Sender);
  void HandleGutterChange(TObject* Sender);
  void ApplyGutterWidth(Integer Value);
  void SetupCaretShape();
  void UpdateCaret();
  void ShowEditorCaret();
  void HideEditorCaret();

  // --- Caret and selection
  TBufferCoord CaretXY() const { return TBufferCoord{fCaretX, fCaretY}; }
  Integer CaretX() const { return fCaretX; }
  Integer CaretY() const { return fCaretY; }
  void SetCaretX(Integer Value) { SetCaretXY(TBufferCoord{Value, fCaretY}); }
  void SetCaretY(Integer Value) { SetCaretXY(TBufferCoord{fCaretX, Value}); }
  TDisplayCoord DisplayXY();
  Integer DisplayX() { return DisplayXY().Column; }
  Integer DisplayY() { return DisplayXY().Row; }
  void PlaceCaretAtDisplay(const TDisplayCoord& P);
  void RememberCaretColumn() { fLastCaretX = DisplayX(); }
  TBufferCoord BlockBegin() const;
  TBufferCoord BlockEnd() const;
  void SetBlockBegin(TBufferCoord Value);
  void SetBlockEnd(TBufferCoord Value);
  bool SelAvail() const;
  void EnsureCursorPosVisible() { EnsureCursorPosVisibleEx(false, false); }
  void EnsureCursorPosVisibleEx(bool ForceToMiddle, bool EvenIfVisible);
  TSrcSelectionMode SelectionMode() const { return fSelectionMode; }
  void SetSelectionMode(TSrcSelectionMode Value);
  TSrcSelectionMode ActiveSelectionMode() const { return fActiveSelectionMode; }
  void SetActiveSelectionMode(TSrcSelectionMode Value);
  // Adds to the changes OnStatusChange hears, at once or when the paint
  // lock drops.
  void StatusChanged(TSrcStatusChanges AChanges);

  // --- Selection and flat character indexes
  // Places the caret and both block ends in one step; the active mode on
  // entry is the mode on return, so replays re-create column blocks.
  void SetCaretAndSelection(const TBufferCoord& ptCaret, const TBufferCoord& ptBefore, const TBufferCoord& ptAfter);
  void PlaceCaretX(Integer Value) { PlaceCaret(TBufferCoord{Value, fCaretY}); }
  void PlaceCaretY(Integer Value) { PlaceCaret(TBufferCoord{fCaretX, Value}); }
  bool SelTabBlock() const;
  bool SelTabLine() const;
  String SelText();
  // Replaces the selection as one undo block.
  void SetSelText(const String& Value);
  void ClearSelection();
  // Every line break counts two characters, whatever the file's breaks.
  Integer RowColToCharIndex(TBufferCoord RowCol) const;
  TBufferCoord CharIndexToRowCol(Integer Index) const;
  Integer SelStart() const;
  void SetSelStart(Integer Value);
  Integer SelEnd() const;
  void SetSelEnd(Integer Value);
  Integer SelLength() const;
  void SetSelLength(Integer Value);
  bool IsPointInSelection(const TBufferCoord& Value) const;
  void SetWordBlock(TBufferCoord Value);
  void SetSelWord() { SetWordBlock(CaretXY()); }
  bool CaretInView();

  // --- Words and tokens
  // The identifier at XY, or '' when XY is on no identifier character.
  String GetWordAtRowCol(const TBufferCoord& XY);
  bool GetHighlighterAttriAtRowCol(const TBufferCoord& XY, String& Token, TSrcHighlighterAttributes*& Attri);
  // Start is the token's first character (1-based).
  bool GetHighlighterAttriAtRowColEx(const TBufferCoord& XY, String& Token, Integer& TokenType, Integer& Start,
                                     TSrcHighlighterAttributes*& Attri);

  // --- Replacing text
  // Deletes the selection by the active mode and inserts Value (up to its
  // first NUL) by PasteMode, in one update of the buffer.
  void ReplaceSelectionTextEx(TSrcSelectionMode PasteMode, const String& Value, bool AddToUndo);
  void ReplaceSelectionText(const String& Value) { ReplaceSelectionTextEx(fActiveSelectionMode, Value, true); }
  void InsertColumnBlock(const TBufferCoord& BB, const TBufferCoord& BE, const String& Value, bool AddToUndo);
  void StoreLine(Integer Index, const String& Value);
  Integer CountLeadingBlanks(const String& Text) const { return CountLeadingBlanksEx(Text, false); }
  Integer CountLeadingBlanksEx(const String& Text, bool WantTabs) const;
  String MakeIndent(Integer Count, bool WantTabs) const;

  // --- Search and replace
  // Finds ASearch through the search engine and, with ssoReplace or
  // ssoReplaceAll, replaces it by AReplace; answers the number of matches
  // reached. Raises ESrcEditError without an engine. A replace-all is one
  // undo step and one paint, also when the engine raises part way: what was
  // replaced stays, and the error goes on.
  Integer SearchReplace(const String& ASearch, const String& AReplace, TSrcSearchOptions AOptions);

  // --- Undo and redo
  void Undo();
  void Redo();
  void UndoOneItem();
  void RedoOneItem();
  void BeginUndoBlock() { fUndoList->BeginBlock(); }
  void EndUndoBlock() { fUndoList->EndBlock(); }
  void LockUndo();
  void UnlockUndo();
  Integer MaxUndo() const { return fUndoList->MaxUndoActions(); }
  // A negative bound is ignored.
  void SetMaxUndo(Integer Value);

  // --- View
  Integer TopLine() const { return fTopLine; }
  void SetTopLine(Integer Value);
  Integer LeftChar() const { return fLeftChar; }
  void SetLeftChar(Integer Value);
  // Deferred while the paint lock is up or there is no window.
  void RefreshScrollBars();

  // --- Window, focus and mouse
  bool IsScrolling() const { return FIsScrolling; }
  // The last control of the focus list takes the focus in the editor's
  // place when it can.
  void SetFocus() override;
  void AddFocusControl(TWinControl* aControl);
  void RemoveFocusControl(TWinControl* aControl);
  // False when the mouse pointer is outside the control.
  bool GetPositionOfMouse(TBufferCoord& aPos);
  String WordAtMouse();

  // --- Buffer
  TSrcEditStringList* Lines() const { return fLines; }
  // The buffer as the form description reads and writes it.
  TStrings* StoredLines() const { return fLines; }
  void SetLines(TStrings* Value);
  // The buffer, the marks, the bookmarks and both undo lists, and
  // Modified off.
  void ClearAll();
  void Clear() { ClearAll(); }
  String Text() { return fLines->Text(); }
  void SetText(const String& Value) { fLines->SetText(Value); }
  String LineText() const { return fLines->LineRef(fCaretY - 1); }
  // Replaces the caret's line when there is one (line 1 of an empty buffer
  // counts).
  void SetLineText(const String& Value);
  // The paint lock under the names of an update bracket.
  void BeginUpdate() { IncreasePaintLock(); }
  void EndUpdate() { DecreasePaintLock(); }
  bool CanPaste() const { return !GetReadOnly() && ClipboardHasText(); }
  Integer RescanRangesFrom(Integer Index);
  void ScanAllRanges();
  bool Modified() const { return fModified; }
  void SetModified(bool Value);
  void RefreshModified() { SetModified(!fUndoList->InitialState()); }
  void HandleUndoItemAdded(TObject* Sender);
  bool CanUndo() const { return !GetReadOnly() && fUndoList->CanUndo(); }
  bool CanRedo() const { return !GetReadOnly() && fRedoList->CanUndo(); }
  void ClearUndo();
  TSrcEditUndoList* UndoList() const { return fUndoList; }
  TSrcEditUndoList* RedoList() const { return fRedoList; }

  // --- Drag and drop
  // From an editor as the source: within one editor a move (a copy with
  // Ctrl), from another a copy (a move with Shift); refused when read-only.
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  void DragCanceled() override;
  void BeforeDestruction() override;

  // --- Sharing a buffer
  // Shows aBuffer with its undo lists (all borrowed) until unhooked; the
  // editor must show its own buffer and be chained to none (else the
  // assertion fails).
  void HookTextBuffer(TSrcEditStringList* aBuffer, TSrcEditUndoList* aUndo, TSrcEditUndoList* aRedo);
  void UnHookTextBuffer();
  // Shares ASrcEdit's buffer and lists until either editor goes.
  void SetLinesPointer(TCustomSrcEdit* ASrcEdit);
  void RemoveLinesPointer();
  TCustomSrcEdit* ChainedEditor() const { return fChainedEditor; }

  // --- Marks
  TSrcEditMarkList* Marks() const { return fMarkList.get(); }
  TSrcEditMark* BookMarks(Integer Index) const { return fBookMarks.at(static_cast<size_t>(Index)); }
  void SetBookMark(Integer BookMark, Integer X, Integer Y);
  void ClearBookMark(Integer BookMark);
  bool GetBookMark(Integer BookMark, Integer& X, Integer& Y) const;
  bool IsBookmark(Integer BookMark) const;
  void MoveMarksForDeletedLines(Integer FirstLine, Integer Count);
  void MoveMarksForInsertedLines(Integer FirstLine, Integer Count);

  // --- Commands and caret moves
  // The command of a key, or ecNone; a key of 30..145 that makes no
  // command is kept as the possible first key of a two-key stroke.
  TSrcEditorCommand KeyToCommand(Word Code, TShiftState Shift);
  void AddKey(TSrcEditorCommand Command, Word Key1, TShiftState SS1, Word Key2, TShiftState SS2);
  void MoveCaretHorizontally(Integer DX, bool SelectionCommand);
  void MoveCaretVertically(Integer DY, bool SelectionCommand);
  void MoveCaretAndSelect(const TBufferCoord& ptBefore, const TBufferCoord& ptAfter, bool SelectionCommand);
  void MoveToLineStart(bool SelectionCommand);
  void MoveToLineEnd(bool SelectionCommand);
  void SelectAll();
  // The selection as Unicode text and, for editors, with its selection
  // mode in the private format; column copies are padded even when
  // trailing blanks are trimmed.
  void CopyToClipboard();
  // Copy and delete as one undo step; nothing on a read-only editor.
  void CutToClipboard();
  // As one undo step, in the mode the private format names (from 0..2
  // only) or else SelectionMode.
  void PasteFromClipboard();
  void DoCopyToClipboard(const String& SText);
  // The word at the caret, or '' when the caret is on none.
  String WordAtCursor();

  // --- Handler chains
  void RegisterCommandHandler(const THookedCommandDelegate& AHandlerProc, void* AHandlerData);
  void UnregisterCommandHandler(const THookedCommandDelegate& AHandlerProc);
  void AddKeyUpHandler(const TKeyDelegate& aHandler) { fKbdHandler->AddKeyUpHandler(aHandler); }
  void RemoveKeyUpHandler(const TKeyDelegate& aHandler) { fKbdHandler->RemoveKeyUpHandler(aHandler); }
  void AddKeyDownHandler(const TKeyDelegate& aHandler) { fKbdHandler->AddKeyDownHandler(aHandler); }
  void RemoveKeyDownHandler(const TKeyDelegate& aHandler) { fKbdHandler->RemoveKeyDownHandler(aHandler); }
  void AddKeyPressHandler(const TKeyPressWDelegate& aHandler) { fKbdHandler->AddKeyPressHandler(aHandler); }
  void RemoveKeyPressHandler(const TKeyPressWDelegate& aHandler) { fKbdHandler->RemoveKeyPressHandler(aHandler); }
  void AddMouseDownHandler(const TMouseDelegate& aHandler) { fKbdHandler->AddMouseDownHandler(aHandler); }
  void RemoveMouseDownHandler(const TMouseDelegate& aHandler) { fKbdHandler->RemoveMouseDownHandler(aHandler); }
  void AddMouseUpHandler(const TMouseDelegate& aHandler) { fKbdHandler->AddMouseUpHandler(aHandler); }
  void RemoveMouseUpHandler(const TMouseDelegate& aHandler) { fKbdHandler->RemoveMouseUpHandler(aHandler); }
  void AddMouseCursorHandler(const TMouseCursorDelegate& aHandler) { fKbdHandler->AddMouseCursorHandler(aHandler); }
  void RemoveMouseCursorHandler(const TMouseCursorDelegate& aHandler) {
    fKbdHandler->RemoveMouseCursorHandler(aHandler);
  }
  TSrcEditKbdHandler* KbdHandler() const { return fKbdHandler.get(); }

  // --- Properties
  Integer CharWidth() const { return fCharWidth; }
  Integer LineHeight() const { return fTextHeight; }
  Integer CharsInWindow() const { return fCharsInWindow; }
  Integer LinesInWindow() const { return fLinesInWindow; }
  Integer GutterWidth() const { return fGutterWidth; }
  Integer TextOffset() const { return fTextOffset; }
  TSrcGutter* Gutter() const { return fGutter.get(); }
  void SetGutter(TSrcGutter* Value) { fGutter->Assign(Value); }
  TSrcSelectedColor* SelectedColor() const { return fSelectedColor.get(); }
  void SetSelectedColor(TSrcSelectedColor* Value) { fSelectedColor->Assign(Value); }
  TSrcBookMarkOpt* BookMarkOptions() const { return fBookMarkOpt.get(); }
  void SetBookMarkOptions(TSrcBookMarkOpt* Value) { fBookMarkOpt->Assign(Value); }
  TSrcGlyph* WordWrapGlyph() const { return fWordWrapGlyph.get(); }
  void SetWordWrapGlyph(TSrcGlyph* Value) { fWordWrapGlyph->Assign(Value); }
  TSrcEditKeyStrokes* Keystrokes() const { return fKeyStrokes.get(); }
  void SetKeystrokes(TSrcEditKeyStrokes* Value);
  TSrcTextDrawer* TextDrawer() const { return fTextDrawer.get(); }
  TSrcInternalImage* InternalImage();
  TSrcCustomHighlighter* Highlighter() const { return fHighlighter; }
  void SetHighlighter(TSrcCustomHighlighter* Value);
  TSrcEditorOptions Options() const { return fOptions; }
  void SetOptions(TSrcEditorOptions Value);
  bool ReadOnly() const { return GetReadOnly(); }
  bool InsertMode() const { return fInserting; }
  void SetInsertMode(bool Value);
  TSrcEditCaretType InsertCaret() const { return fInsertCaret; }
  void SetInsertCaret(TSrcEditCaretType Value);
  TSrcEditCaretType OverwriteCaret() const { return fOverwriteCaret; }
  void SetOverwriteCaret(TSrcEditCaretType Value);
  bool AlwaysShowCaret() const { return fAlwaysShowCaret; }
  void SetAlwaysShowCaret(bool Value);
  Integer ExtraLineSpacing() const { return fExtraLineSpacing; }
  void SetExtraLineSpacing(Integer Value);
  Integer RightEdge() const { return fRightEdge; }
  void SetRightEdge(Integer Value);
  TColor RightEdgeColor() const { return fRightEdgeColor; }
  void SetRightEdgeColor(TColor Value);
  TColor ActiveLineColor() const { return fActiveLineColor; }
  void SetActiveLineColor(TColor Value);
  Integer TabWidth() const { return fTabWidth; }
  void SetTabWidth(Integer Value);
  Integer MaxScrollWidth() const { return fMaxScrollWidth; }
  void SetMaxScrollWidth(Integer Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TFormBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  bool HideSelection() const { return fHideSelection; }
  void SetHideSelection(bool Value);
  bool WantReturns() const { return fWantReturns; }
  void SetWantReturns(bool Value) { fWantReturns = Value; }
  bool WantTabs() const { return fWantTabs; }
  void SetWantTabs(bool Value) { fWantTabs = Value; }
  TColor ScrollHintColor() const { return fScrollHintColor; }
  void SetScrollHintColor(TColor Value) { fScrollHintColor = Value; }
  TScrollHintFormat ScrollHintFormat() const { return fScrollHintFormat; }
  void SetScrollHintFormat(TScrollHintFormat Value) { fScrollHintFormat = Value; }
  bool WordWrap() const { return fWordWrapPlugin != nullptr; }
  void SetWordWrap(bool Value);
  ISrcEditBufferPlugin* WordWrapPlugin() const;
  TSrcStateFlags StateFlags() const { return fStateFlags; }
  TSrcEditSearchCustom* SearchEngine() const { return fSearchEngine; }
  void SetSearchEngine(TSrcEditSearchCustom* Value);
  TTimer* ScrollTimer() const { return fScrollTimer; }

  TNotifyEvent OnChange;
  TPlaceMarkEvent OnClearBookmark;
  TProcessCommandEvent OnCommandProcessed;
  TDropFilesEvent OnDropFiles;
  TGutterClickEvent OnGutterClick;
  TKeyPressWEvent OnKeyPressW;
  TMouseCursorEvent OnMouseCursor;
  TPaintEvent OnPaint;
  TPlaceMarkEvent OnPlaceBookmark;
  TProcessCommandEvent OnProcessCommand;
  TProcessCommandEvent OnProcessUserCommand;
  TReplaceTextEvent OnReplaceText;
  TSpecialLineColorsEvent OnSpecialLineColors;
  TContextHelpEvent OnContextHelp;
  TPaintTransient OnPaintTransient;
  TScrollEvent OnScroll;
  TGutterGetTextEvent OnGutterGetText;
  TGutterPaintEvent OnGutterPaint;
  TStatusChangeEvent OnStatusChange;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Loaded() override;
  void Paint() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void FontChanged(TObject* Sender) override;
  void WMChar(TMessage& Msg);
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Collects the digits of an Alt + numeric keypad code; Alt's release
  // types a code of 256 and above.
  void KeyUp(Word& Key, TShiftState Shift) override;
  // Characters arrive through the window's character message instead.
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DestroyWnd() override;
  // The key strokes as their differences from the defaults (or the
  // ancestor's): "RemovedKeystrokes" and "AddedKeystrokes".
  void DefineProperties(TFiler* Filer) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void DblClick() override;

 private:
  friend class TSrcWordWrapPlugin;
  friend class TSrcEditPainter;
  friend class TSrcEditPlugin;
  // The buffer's handlers.
  void HandleLinesChanging(TObject* Sender);
  void HandleLinesCleared(TObject* Sender);
  void HandleLinesDeleted(TObject* Sender, Integer Index, Integer Count);
  void HandleLinesInserted(TObject* Sender, Integer Index, Integer Count);
  void HandleLinePut(TObject* Sender, Integer Index, Integer Count);
  void HandleSelectedColorChange(TObject* Sender);
  void HandleMarksOrBookmarksChange(TObject* Sender);
  void HandleWordWrapGlyphChange(TObject* Sender);
  void HandleScrollTimer(TObject* Sender);
  // Undo and redo go the same way in opposite directions: a step replays
  // the run of items one list holds, and each item is replayed under the
  // same state (past-end positions, insert mode, paint lock).
  enum class TReplayDirection { Undo, Redo };
  void ReplayRun(TReplayDirection Direction, bool MarkerRun, TSrcChangeReason StopMarker);
  void ReplayItem(TReplayDirection Direction);
  void ApplyUndoItem(const TSrcEditUndoItem& Item);
  void ApplyRedoItem(const TSrcEditUndoItem& Item);
  // The text area right of the gutter, where a rectangle goes: at once, or
  // into the pending one while the lines change.
  void InvalidateOrCollect(const TRect& R);
  bool CanInvalidate();
  Integer LongestLineLength();
  Integer PlainCharsInWindow();
  // A character's cells in the drawer's base font; a tab's as the editor's
  // tab stops give them.
  Integer CellsOfChar(Char C);
  void DoSetFont(TObject* Sender);
  bool HasFocusOrAlwaysShowsCaret();
  // The marks' images in two passes, then OnGutterPaint for each line.
  void PaintMarks(Integer FirstLine, Integer LastLine, Integer FirstRow, Integer LastRow);
  // The two halves of ReplaceSelectionTextEx; InsertByMode answers the
  // lines it added.
  void DeleteSelectionByMode(const TBufferCoord& BB, const TBufferCoord& BE);
  Integer InsertByMode(TSrcSelectionMode PasteMode, const String& Value, bool AddToUndo);
  String SelTextEx(TColumnPadding Padding);
  // The text a deletion of the selection records. Before a column block
  // goes, each tab that its left edge cuts through becomes the spaces it
  // shows (recorded as its own change), so that every row's piece starts at
  // the block's left column and undo can put it back there; the text is
  // the characters the rows hold, without the padding of short rows.
  String SelTextForDeletion();
  // The column block's rows from its left display column: each row's
  // buffer line and the characters [From, To) of it that the block covers.
  struct TColumnRowSpan {
    Integer Line, From, To;
  };
  std::vector<TColumnRowSpan> ColumnBlockSpans(const TBufferCoord& BB, const TBufferCoord& BE);
  // The undo of a column block's deletion: each CR LF-separated piece goes
  // back into its row at display column Column, from row FirstRow down.
  void InsertColumnAtDisplayColumn(Integer Column, Integer FirstRow, const String& Value);
  // The commands that change text; each does nothing when read-only.
  void ExecuteEditCommand(TSrcEditorCommand Command, Char AChar, void* Data);
  void TypeChar(Char AChar);
  void DeleteLastChar();
  void DeleteChar();
  void DeleteToWordEndOrLineEnd(bool LineEnd);
  void DeleteToWordStartOrLineStart(bool LineStart);
  void DeleteLine();
  void InsertImeString(const Char* S);
  void BreakLine(bool MoveCaret);
  // The selection deleted and recorded, before a command that types or
  // deletes over it.
  void DeleteSelectionForCommand(TSrcChangeReason Forward, TSrcChangeReason Backward);
  // A search's replacement of a match that lies in one line by text
  // without a break, in normal mode and without trimming: one write of the
  // line with the records SetSelText makes, instead of a delete and an
  // insert that each rescan and repaint it.
  void ReplaceMatchInLine(const TBufferCoord& Start, Integer Length, const String& Replacement);
  // The tab, indent and case commands; each does nothing when read-only.
  void ExecuteTabCommand(TSrcEditorCommand Command);
  void InsertTabAtCaret();
  void RemoveTabAtCaret();
  void IndentSelectedLines();
  void UnindentSelectedLines();
  void ChangeCaseOfSelection(TSrcEditorCommand Command);
  // The tab stop the nearest line above defines at the caret's column: the
  // characters from that column over its word and the blanks after it
  // (Width, 0 when no line reaches the column, without eoSmartTabs and on
  // the first line), and the display column they end at.
  struct TSmartTab {
    Integer Width = 0;
    Integer Column = 0;
  };
  TSmartTab SmartTabPosition();
  // The indent of the nearest line above the caret line indented less
  // than Indent, as smart tab delete goes back to it.
  Integer SmartUnindentTarget(Integer Indent, bool Expanded);
  void WMSize(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMHScroll(TMessage& Message);
  void WMVScroll(TMessage& Message);
  void ShowScrollHint();
  void WMGetText(TMessage& Message);
  void WMSetText(TMessage& Message);
  void WMSetCursor(TMessage& Message);
  void WMImeComposition(TMessage& Message);
  void WMImeNotify(TMessage& Message);
  void WMDropFiles(TMessage& Message);
  void ReadRemovedKeystrokes(TReader* Reader);
  void ReadAddedKeystrokes(TReader* Reader);
  // Sharing: the view brought to the buffer now shown, and every sharing
  // of this editor's buffers (and of another's by this one) ended.
  class TWrapPause;
  void ShowHookedBuffer();
  void UnshareBuffers();
  // Text drag and drop through OLE: the window's drop target, the drag of
  // the selection, and a drop of text at a point.
  friend class TSrcEditDropTarget;
  void RegisterTextDrop();
  void RevokeTextDrop();
  void StartTextDrag();
  void DropForeignText(const String& Text, Integer X, Integer Y);
  void InsertDroppedText(TBufferCoord P, const String& Text, TSrcChangeReason Reason);

  // The fields in the order of the design (owned sub-objects in their
  // owning types; other pointers borrowed).
  bool fAlwaysShowCaret = false;
  TBufferCoord fBlockBegin{1, 1};
  TBufferCoord fBlockEnd{1, 1};
  Integer fCaretX = 1;
  Integer fLastCaretX = 1;
  Integer fCaretY = 1;
  Integer fCharsInWindow = 0;
  Integer fCharWidth = 0;
  TOwned<TFont> fFontDummy;
  bool fInserting = true;
  // While undo or redo replays an item: its positions are where the text
  // was, also beyond MaxScrollWidth in a longer line, and are not cut there.
  bool fReplaying = false;
  TSrcEditStringList* fLines = nullptr;  // the buffer in use: this editor's own one
  TOwned<TSrcEditStringList> fOrigLines;
  TOwned<TSrcEditUndoList> fOrigUndoList;
  TOwned<TSrcEditUndoList> fOrigRedoList;
  Integer fLinesInWindow = 0;
  Integer fLeftChar = 1;
  Integer fMaxScrollWidth = 1024;
  Integer fPaintLock = 0;
  bool fReadOnly = false;
  Integer fRightEdge = 80;
  TColor fRightEdgeColor = clSilver;
  TColor fScrollHintColor = clInfoBk;
  TScrollHintFormat fScrollHintFormat = shfTopLineOnly;
  TScrollStyle FScrollBars = ssBoth;
  Integer fTextHeight = 0;
  Integer fTextOffset = 0;
  Integer fTopLine = 1;
  TSrcCustomHighlighter* fHighlighter = nullptr;  // borrowed, told of our end by free notification
  TOwned<TSrcSelectedColor> fSelectedColor;
  TColor fActiveLineColor = clNone;
  TSrcEditUndoList* fUndoList = nullptr;  // the lists in use: this editor's own ones
  TSrcEditUndoList* fRedoList = nullptr;
  std::array<TSrcEditMark*, 10> fBookMarks{};  // borrowed from the mark list
  Integer fMouseDownX = 0;
  Integer fMouseDownY = 0;
  TOwned<TSrcBookMarkOpt> fBookMarkOpt;
  TFormBorderStyle fBorderStyle = bsSingle;
  bool fHideSelection = false;
  Integer fMouseWheelAccumulator = 0;
  TSrcEditCaretType fOverwriteCaret = ctBlock;
  TSrcEditCaretType fInsertCaret = ctVerticalLine;
  TPoint fCaretOffset{};
  TOwned<TSrcEditKeyStrokes> fKeyStrokes;
  bool fModified = false;
  TOwned<TSrcEditMarkList> fMarkList;
  Integer fExtraLineSpacing = 0;
  TSrcSelectionMode fSelectionMode = smNormal;
  TSrcSelectionMode fActiveSelectionMode = smNormal;
  bool fWantReturns = true;
  bool fWantTabs = false;
  Ref<ISrcEditBufferPlugin> fWordWrapPlugin;
  TOwned<TSrcGlyph> fWordWrapGlyph;
  bool fCaretAtEOL = false;
  TOwned<TSrcGutter> fGutter;
  Integer fTabWidth = 8;
  TOwned<TSrcTextDrawer> fTextDrawer;
  TRect fInvalidateRect{};
  TSrcStateFlags fStateFlags;
  TSrcEditorOptions fOptions;
  TSrcStatusChanges fStatusChanges;
  Word fLastKey = 0;
  TShiftState fLastShiftState;
  TSrcEditSearchCustom* fSearchEngine = nullptr;  // borrowed
  std::vector<TOwned<THookedCommandHandlerEntry>> fHookedCommandHandlers;
  TOwned<TSrcEditKbdHandler> fKbdHandler;
  std::vector<TWinControl*> fFocusList;  // borrowed
  // Owned: freed with the editor, unless a plug-in freed first takes itself
  // out.
  std::vector<TSrcEditPlugin*> fPlugins;
  TTimer* fScrollTimer = nullptr;  // owned as a component of this editor
  Integer fScrollDeltaX = 0;
  Integer fScrollDeltaY = 0;
  bool fShowSpecChar = false;
  Integer FPaintTransientLock = 0;
  bool FIsScrolling = false;
  TSrcCharSet FAdditionalWordBreakChars;
  TSrcCharSet FAdditionalIdentChars;
  bool fSearchNotFound = false;
  Integer SelStartBeforeSearch = 0;
  Integer SelLengthBeforeSearch = 0;
  bool FWindowProducedMessage = false;
  bool FIgnoreNextChar = false;
  String FCharCodeString;
  Integer fGutterWidth = 0;
  TOwned<TSrcInternalImage> fInternalImage;
  // The handlers of a foreign buffer and its lists while hooked to them.
  TNotifyEvent fChainListCleared;
  TStringListChangeEvent fChainListDeleted;
  TStringListChangeEvent fChainListInserted;
  TStringListChangeEvent fChainListPutted;
  TNotifyEvent fChainLinesChanging;
  TNotifyEvent fChainLinesChanged;
  TNotifyEvent fChainUndoAdded;
  TNotifyEvent fChainRedoAdded;
  TCustomSrcEdit* fChainedEditor = nullptr;  // borrowed: unchained before either goes
  // Whether the window holds OLE (for its drop target), and whether a drag
  // of the selection runs.
  bool fOleInitialized = false;
  bool fDraggingText = false;
  // Whether construction has run its overridable steps: a font change
  // before then is measured by AfterConstruction.
  bool fConstructed = false;
};

QM_ENUM_INFO(TSrcEditCaretType, "TSrcEditCaretType", {"ctVerticalLine", "ctHorizontalLine", "ctHalfBlock", "ctBlock"})
QM_ENUM_INFO(TSrcSelectionMode, "TSrcSelectionMode", {"smNormal", "smLine", "smColumn"})
QM_ENUM_INFO(TScrollHintFormat, "TScrollHintFormat", {"shfTopLineOnly", "shfTopToBottom"})
QM_ENUM_INFO(TSrcEditorOption, "TSrcEditorOption",
             {"eoAltSetsColumnMode", "eoAutoIndent", "eoAutoSizeMaxScrollWidth", "eoDisableScrollArrows",
              "eoDragDropEditing", "eoDropFiles", "eoEnhanceHomeKey", "eoEnhanceEndKey", "eoGroupUndo",
              "eoHalfPageScroll", "eoHideShowScrollbars", "eoKeepCaretX", "eoNoCaret", "eoNoSelection",
              "eoRightMouseMovesCursor", "eoScrollByOneLess", "eoScrollHintFollows", "eoScrollPastEof",
              "eoScrollPastEol", "eoShowScrollHint", "eoShowSpecialChars", "eoSmartTabDelete", "eoSmartTabs",
              "eoSpecialLineDefaultFg", "eoTabIndent", "eoTabsToSpaces", "eoTrimTrailingSpaces"})
QM_SET_INFO(TSrcEditorOptions, "TSrcEditorOptions")

// The editor with its properties published; no code of its own.
class TSrcEdit : public TCustomSrcEdit {
  QM_CLASS(TSrcEdit, TCustomSrcEdit)
 public:
  explicit TSrcEdit(TComponent* AOwner) : TCustomSrcEdit(AOwner) {}
};

// A plug-in of one editor: made with it, told after each paint, freed with
// it.
class TSrcEditPlugin : public TObject {
  QM_CLASS(TSrcEditPlugin, TObject)
 public:
  // AOwner: the editor, which owns the plug-in from now on.
  explicit TSrcEditPlugin(TCustomSrcEdit* AOwner);
  ~TSrcEditPlugin() override;
  TSrcEditPlugin(const TSrcEditPlugin&) = delete;
  TSrcEditPlugin& operator=(const TSrcEditPlugin&) = delete;
  TCustomSrcEdit* Editor() const { return fOwner; }
  // After the text and the gutter are painted, with the painted rows.
  virtual void AfterPaint(TCanvas* ACanvas, const TRect& AClip, Integer FirstLine, Integer LastLine);

 private:
  TCustomSrcEdit* fOwner;  // borrowed
};

// The scroll hint window all editors share, once one has shown it; freed
// at the unit's end.
THintWindow* SrcEditScrollHint();
void FinalizeSrcEditUnit();

// Up to CharCount characters of S from First (1-based), without the
// filler cells of wide glyphs; CharCount becomes the number copied.
String StripWideGlyphFillers(const String& S, Integer First, Integer& CharCount);

// The clipboard format of the editor's selections, registered when the unit
// starts.
UINT SrcEditClipboardFormat();
void RegisterSrcEditUnit();

}  // namespace editor
