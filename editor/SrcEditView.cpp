// What the editor shows and where: font metrics and the window's size in
// cells, the gutter's width, the system caret, the view position and its
// scroll bars, pixels against display and buffer positions, and
// invalidation.
#include <algorithm>
#include <cmath>

#include "editor/SrcEdit.h"
#include "editor/TextDrawer.h"
#include "editor/Unicode.h"
#include "editor/WordWrap.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/GdiText.h"
#include "platform/win/WinUser.h"

namespace editor {

// ---------------------------------------------------------------------------
// Fonts and metrics

void TCustomSrcEdit::SetFont(TFont* Value) {
  // A proportional font is shown through a fixed-pitch copy of itself: the
  // grid needs one advance for every character.
  HDC dc = GetDC(nullptr);
  // The font is measured on the screen's device context, so no window is needed. The old font is
  // selected back before the context is released.
  HGDIOBJ old = SelectObject(dc, Value->Handle());
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // In a fixed-pitch font the average and the widest character are equal, so any difference marks
  // the font as proportional.
  if (tm.tmAveCharWidth != tm.tmMaxCharWidth) {
    fFontDummy->SetColor(Value->Color());
    fFontDummy->SetHeight(Value->Height());
    fFontDummy->SetStyle(Value->Style());
    fFontDummy->SetName(Value->Name());
    fFontDummy->SetPitch(fpFixed);
    TControl::SetFont(fFontDummy.get());
  } else {
    TControl::SetFont(Value);
  }
  fLines->FontChanged();
  if (fGutter->ShowLineNumbers()) HandleGutterChange(this);
}

void TCustomSrcEdit::FontChanged(TObject* Sender) {
  inherited::FontChanged(Sender);
  HandleFontChange(Sender);
}

void TCustomSrcEdit::HandleFontChange(TObject*) {
  // Construction measures once it is whole.
  if (!fConstructed) return;
  // The cell must be measured first, since the window's size in rows and columns is divided by it.
  MeasureCharCell();
  RecomputeWindowSize(true);
}

void TCustomSrcEdit::MeasureCharCell() {
  bool used[4] = {};
  // The index is two bits, 2 for bold and 1 for italic, so bold italic is 3. The combos table
  // below has to keep this order.
  auto note = [&](TFontStyles s) { used[(s.Contains(fsBold) ? 2 : 0) + (s.Contains(fsItalic) ? 1 : 0)] = true; };
  // Text is drawn in the highlighter's styles when it has attributes, so those are measured.
  // Otherwise the font's own style is the one that counts.
  if (fHighlighter && fHighlighter->AttrCount() > 0) {
    for (Integer i = 0; i < fHighlighter->AttrCount(); ++i) note(fHighlighter->Attribute(i)->Style());
  } else {
    note(Font()->Style());
  }
  fTextHeight = 0;
  fCharWidth = 0;
  fTextDrawer->SetBaseFont(Font());
  const TFontStyles combos[4] = {{}, {fsItalic}, {fsBold}, {fsBold, fsItalic}};
  for (int i = 0; i < 4; ++i) {
    if (!used[i]) continue;
    fTextDrawer->SetBaseStyle(combos[i]);
    // The cell takes the largest height and width of the styles in use. If regular characters are
    // 7 pixels wide and bold ones 8, all columns are 8 wide and bold text still fits the grid.
    fTextHeight = std::max(fTextHeight, fTextDrawer->CharHeight());
    fCharWidth = std::max(fCharWidth, fTextDrawer->CharWidth());
  }
  // A spacing at or below minus the font's height may not take the row to
  // nothing: the window's size in rows divides by it.
  fTextHeight = std::max(fTextHeight + fExtraLineSpacing, 1);
  fCharWidth = std::max(fCharWidth, 1);
  // This is the x of column 1, which may lie left of the window. With a gutter of 30 and cells of
  // 8 it is 32 at left column 1 and -48 at left column 11. It must be recomputed whenever the
  // gutter, the left column or the cell width changes.
  fTextOffset = fGutterWidth + 2 - (fLeftChar - 1) * fCharWidth;
}

Integer TCustomSrcEdit::PlainCharsInWindow() {
  // Two pixels separate the gutter from the text. A client width of 632 with a gutter of 30 and
  // cells of 8 gives 75 columns. A window narrower than its gutter gives 0, and the caller must
  // see that fCharWidth is not 0.
  return std::max(ClientWidth() - fGutterWidth - 2, 0) / fCharWidth;
}

void TCustomSrcEdit::RecomputeWindowSize(bool ForFont) {
  if (!HandleAllocated() || fCharWidth == 0) return;
  fCharsInWindow = PlainCharsInWindow();
  // Only whole rows are counted. A row cut off at the bottom has the number fTopLine +
  // fLinesInWindow, which is why the invalidation code goes one row further.
  fLinesInWindow = ClientHeight() / fTextHeight;
  // The wrapping must follow the new width before the scroll bars are refreshed, because they ask
  // it for the number of rows.
  if (fWordWrapPlugin) {
    fWordWrapPlugin->DisplayChanged();
    Invalidate();
  }
  if (ForFont) {
    if (fGutter->ShowLineNumbers())
      HandleGutterChange(this);
    else
      RefreshScrollBars();
    SetupCaretShape();
    fStateFlags -= sfCaretChanged;
    Invalidate();
  } else {
    RefreshScrollBars();
  }
  fStateFlags -= sfScrollbarChanged;
  // Setting the same value clamps it again to the new limits. When a window on 100 rows grows from
  // 20 to 40 rows, the last allowed top row falls from 81 to 61, and the view must move back.
  if (!fOptions.Contains(eoScrollPastEol)) SetLeftChar(fLeftChar);
  if (!fOptions.Contains(eoScrollPastEof)) SetTopLine(fTopLine);
}

void TCustomSrcEdit::HandleHighlighterChange(TObject* Sender) {
  MeasureCharCell();
  // A highlighter that reports a change of its own has its ranges scanned anew, inside one update
  // of the lines. The guard ends that update before the window size is recomputed. Any other
  // sender, null included, gets a repaint.
  if (Sender && dynamic_cast<TSrcCustomHighlighter*>(Sender)) {
    fLines->BeginUpdate();
    TScopeExit endUpdate([this] { fLines->EndUpdate(); });
    ScanAllRanges();
  } else {
    Invalidate();
  }
  RecomputeWindowSize(true);
}

void TCustomSrcEdit::HandleGutterChange(TObject*) {
  if (ComponentState().Contains(csLoading)) return;
  // The digit count comes first because the width computed below depends on it.
  if (fGutter->ShowLineNumbers() && fGutter->AutoSize()) fGutter->AutoSizeDigitCount(fLines->Count());
  Integer width;
  if (fGutter->UseFontStyle()) {
    // The drawer is borrowed to measure the gutter's font. The editor's font must go back
    // afterwards, since text cells are measured with the same drawer.
    fTextDrawer->SetBaseFont(fGutter->Font());
    width = fGutter->RealGutterWidth(fTextDrawer->CharWidth());
    fTextDrawer->SetBaseFont(Font());
  } else {
    width = fGutter->RealGutterWidth(fCharWidth);
  }
  // With an unchanged width a repaint of the gutter is enough. A new width also shifts the text
  // and changes how many columns fit.
  if (width == fGutterWidth)
    InvalidateGutter();
  else
    ApplyGutterWidth(width);
}

void TCustomSrcEdit::ApplyGutterWidth(Integer Value) {
  Value = std::max(Value, 0);
  if (fGutterWidth == Value) return;
  fGutterWidth = Value;
  fTextOffset = fGutterWidth + 2 - (fLeftChar - 1) * fCharWidth;
  // Without a window the width and offset are kept and the rest is left out, as there is no client
  // area to measure.
  if (!HandleAllocated()) return;
  // The order matters: the wrap plugin works with the new column count, and the scroll bars with
  // the plugin's new rows.
  if (fCharWidth > 0) fCharsInWindow = PlainCharsInWindow();
  if (fWordWrapPlugin) fWordWrapPlugin->DisplayChanged();
  RefreshScrollBars();
  Invalidate();
}

// ---------------------------------------------------------------------------
// The caret

bool TCustomSrcEdit::HasFocusOrAlwaysShowsCaret() {
  return fAlwaysShowCaret || (HandleAllocated() && GetFocus() == Handle());
}

void TCustomSrcEdit::SetupCaretShape() {
  const TSrcEditCaretType ct = fInserting ? fInsertCaret : fOverwriteCaret;
  // The full caret is two pixels lower than the row. In a row of 16 pixels the half block is 7
  // high and starts at 7, while the horizontal line is 2 high and starts at 14.
  Integer cw = fCharWidth, ch = fTextHeight - 2;
  fCaretOffset = TPoint{0, 0};
  switch (ct) {
    case ctHorizontalLine:
      ch = 2;
      fCaretOffset.Y = fTextHeight - 2;
      break;
    case ctHalfBlock:
      ch = (fTextHeight - 2) / 2;
      fCaretOffset.Y = ch;
      break;
    case ctBlock:
      break;
    case ctVerticalLine:
      cw = 2;
      fCaretOffset.X = -1;
      break;
  }
  // CreateCaret destroys the window's old caret and makes the new one hidden, so the flag must be
  // cleared or ShowEditorCaret would take the caret as shown already.
  fStateFlags -= sfCaretVisible;
  // Without a window there is no caret to make: the window's creation
  // shapes it.
  if (HandleAllocated() && HasFocusOrAlwaysShowsCaret()) {
    CreateCaret(Handle(), nullptr, cw, ch);
    UpdateCaret();
  }
}

void TCustomSrcEdit::UpdateCaret() {
  // When the caret cannot be placed now, the flag notes that it is out of date, so that it can be
  // placed later.
  if (fPaintLock > 0 || !HandleAllocated() || !HasFocusOrAlwaysShowsCaret()) {
    fStateFlags += sfCaretChanged;
    return;
  }
  fStateFlags -= sfCaretChanged;
  TDisplayCoord v = DisplayXY();
  // Wrapped text does not scroll sideways, so a caret in the blanks beyond the window's width is
  // held one column past the last.
  if (fWordWrapPlugin && v.Column > fCharsInWindow + 1) v.Column = fCharsInWindow + 1;
  TPoint p = RowColumnToPixels(v);
  p.X += fCaretOffset.X;
  p.Y += fCaretOffset.Y;
  SetCaretPos(p.X, p.Y);
  const TRect client = ClientRect();
  // A caret over the gutter or outside the client area is hidden, not merely moved there.
  if (p.X >= fGutterWidth && p.X < client.Right && p.Y >= 0 && p.Y < client.Bottom)
    ShowEditorCaret();
  else
    HideEditorCaret();
  // The input method's composition window follows the caret, so that composed text appears where
  // it will be inserted. The context must be released after use.
  if (HIMC imc = ImmGetContext(Handle())) {
    COMPOSITIONFORM cf;
    cf.dwStyle = CFS_POINT;
    cf.ptCurrentPos = POINT{p.X, p.Y};
    ImmSetCompositionWindow(imc, &cf);
    ImmReleaseContext(Handle(), imc);
  }
}

void TCustomSrcEdit::ShowEditorCaret() {
  // Windows counts hide calls, and one ShowCaret undoes one HideCaret. The flag keeps the two
  // paired, so repeated calls to either method do not add up.
  if (fOptions.Contains(eoNoCaret) || fStateFlags.Contains(sfCaretVisible)) return;
  if (ShowCaret(Handle())) fStateFlags += sfCaretVisible;
}

void TCustomSrcEdit::HideEditorCaret() {
  if (fStateFlags.Contains(sfCaretVisible) && HandleAllocated() && HideCaret(Handle())) fStateFlags -= sfCaretVisible;
}

TDisplayCoord TCustomSrcEdit::DisplayXY() {
  TDisplayCoord result = BufferToDisplayPos(CaretXY());
  if (fWordWrapPlugin) {
    // One buffer position can be both the end of a wrapped row and the start of the next. If row 1
    // holds 20 columns, character 21 converts to row 2, column 1; with the flag set the caret is
    // shown at row 1, column 21.
    if (fCaretAtEOL && result.Column == 1 && result.Row > 1 && result.Row - 1 <= fWordWrapPlugin->RowCount()) {
      // The end of the row before, where the caret stood.
      result.Row -= 1;
      result.Column = fWordWrapPlugin->GetRowLength(result.Row) + 1;
    } else if (result.Column != 1) {
      // The flag has a meaning only at the start of a row, so it lapses as soon as the caret is
      // found anywhere else.
      fCaretAtEOL = false;
    }
  }
  return result;
}

void TCustomSrcEdit::PlaceCaret(const TBufferCoord& Value) { PlaceCaretEx(true, Value); }

void TCustomSrcEdit::PlaceCaretEx(bool EnsureVisible, const TBufferCoord& Value) {
  // Any placement drops the end-of-row state. PlaceCaretAtDisplay sets it again after its call.
  fCaretAtEOL = false;
  if (HandleAllocated()) FireTransientPaintEx(ttBefore, false);
  // The guard fires the closing paint event on the early return for an unmoved caret too, so the
  // two events stay paired.
  TScopeExit after([this] {
    if (HandleAllocated()) FireTransientPaintEx(ttAfter, false);
  });
  Integer maxChar = fWordWrapPlugin ? MaxInt : fMaxScrollWidth + 1;
  TBufferCoord v = Value;
  if (v.Line > fLines->Count()) v.Line = fLines->Count();
  if (v.Line < 1) {
    v.Line = 1;
    if (!fOptions.Contains(eoScrollPastEol)) maxChar = 1;
  } else if (!fOptions.Contains(eoScrollPastEol)) {
    maxChar = static_cast<Integer>(fLines->LineRef(v.Line - 1).size()) + 1;
  }
  // Replay lifts the limit because recorded positions have to be reached exactly, whatever the
  // scroll width is now. The limit on virtual space below still applies.
  const bool unbounded =
      (fOptions.Contains(eoScrollPastEol) && fOptions.Contains(eoAutoSizeMaxScrollWidth)) || fReplaying;
  if (v.Char > maxChar && !unbounded) v.Char = maxChar;
  if (!fWordWrapPlugin && v.Line <= fLines->Count()) {
    // Virtual space ends somewhere: what is typed there is padded to it.
    const Integer limit = static_cast<Integer>(fLines->LineRef(v.Line - 1).size()) + 1 + MaxVirtualSpace;
    v.Char = std::min(v.Char, limit);
  }
  if (v.Char < 1) v.Char = 1;
  // Even when nothing moves, the remembered column is renewed, so a later vertical move starts
  // from here.
  if (v.Char == fCaretX && v.Line == fCaretY) {
    RememberCaretColumn();
    return;
  }
  IncreasePaintLock();
  TScopeExit unlock([this] { DecreasePaintLock(); });
  if (v.Char != fCaretX) {
    fCaretX = v.Char;
    StatusChanged({scCaretX});
  }
  if (v.Line != fCaretY) {
    // With a highlighted active line both the new and the old line need repainting. This must come
    // before fCaretY is overwritten, since it still names the old one.
    if (fActiveLineColor != clNone) {
      InvalidateLine(v.Line);
      InvalidateLine(fCaretY);
    }
    fCaretY = v.Line;
    StatusChanged({scCaretY});
  }
  RememberCaretColumn();
  if (EnsureVisible) EnsureCursorPosVisible();
  // The caret and the bars are marked out of date here and brought up to date when the paint lock
  // drops, once for a whole series of moves.
  fStateFlags += sfCaretChanged;
  fStateFlags += sfScrollbarChanged;
}

void TCustomSrcEdit::SetCaretXY(const TBufferCoord& Value) {
  IncreasePaintLock();
  TScopeExit unlock([this] { DecreasePaintLock(); });
  StatusChanged({scSelection});
  PlaceCaretEx(true, Value);
  // The selection is invalidated before it is collapsed, because the lines to repaint are read
  // from the old block.
  if (SelAvail()) InvalidateSelection();
  // CaretXY is used instead of Value because the placement may have clamped it. The block then
  // collapses exactly onto the caret.
  fBlockBegin = fBlockEnd = CaretXY();
}

void TCustomSrcEdit::PlaceCaretAtDisplay(const TDisplayCoord& P) {
  IncreasePaintLock();
  TScopeExit unlock([this] { DecreasePaintLock(); });
  PlaceCaret(DisplayToBufferPos(P));
  // A point beyond the end of a wrapped row converts to the start of the next row. If the caret
  // now shows on another row than the one asked for, the flag brings it back to the end of that
  // row.
  if (fWordWrapPlugin && P.Row >= 1 && P.Row <= fWordWrapPlugin->RowCount() &&
      P.Column > fWordWrapPlugin->GetRowLength(P.Row) && DisplayY() != P.Row)
    fCaretAtEOL = true;
  // The column was remembered before the flag was set, and the flag changes the display position,
  // so it is taken again.
  RememberCaretColumn();
}

TBufferCoord TCustomSrcEdit::BlockBegin() const { return EarlierBufferCoord(fBlockEnd, fBlockBegin); }

TBufferCoord TCustomSrcEdit::BlockEnd() const {
  // fBlockBegin is where the selection was started and may lie after fBlockEnd. Code that needs
  // them in text order has to use BlockBegin and BlockEnd.
  const bool endFirst =
      fBlockEnd.Line < fBlockBegin.Line || (fBlockEnd.Line == fBlockBegin.Line && fBlockEnd.Char < fBlockBegin.Char);
  return endFirst ? fBlockBegin : fBlockEnd;
}

bool TCustomSrcEdit::SelAvail() const {
  return fBlockBegin.Char != fBlockEnd.Char ||
         (fBlockBegin.Line != fBlockEnd.Line && fActiveSelectionMode != smColumn);
}

namespace {
// A selection end within the buffer and, in normal mode, within its line.
TBufferCoord ClampBlockEnd(TBufferCoord v, TSrcEditStringList* lines, bool pastEol, Integer maxScrollWidth,
                           TSrcSelectionMode mode) {
  if (pastEol)
    v.Char = ClampToRange(v.Char, 1, maxScrollWidth + 1);
  else
    v.Char = std::max(v.Char, 1);
  v.Line = ClampToRange(v.Line, 1, std::max(lines->Count(), 1));
  if (v.Line <= lines->Count())
    v.Char = std::min(v.Char, static_cast<Integer>(lines->LineRef(v.Line - 1).size()) + 1 + MaxVirtualSpace);
  // The other modes keep an end in the blanks beyond the line. A column block needs this where it
  // crosses short lines.
  if (mode == smNormal) {
    if (v.Line <= lines->Count())
      v.Char = std::min(v.Char, static_cast<Integer>(lines->LineRef(v.Line - 1).size()) + 1);
    else
      v.Char = 1;
  }
  return v;
}
}  // namespace

void TCustomSrcEdit::SetBlockBegin(TBufferCoord Value) {
  // A replayed block is clamped in its item's mode: an empty line of lines
  // pasted into an editor in normal mode would otherwise lose its end.
  if (!fReplaying) fActiveSelectionMode = fSelectionMode;
  // During replay the bound is MaxInt - 1 because the clamp adds 1 to it, which would overflow at
  // MaxInt.
  Value = ClampBlockEnd(Value, fLines, fOptions.Contains(eoScrollPastEol) && !fWordWrapPlugin,
                        fReplaying ? MaxInt - 1 : fMaxScrollWidth,
                        fActiveSelectionMode);
  if (SelAvail()) {
    // The repainted span covers the old block and the new position, so it is worked out before
    // both ends are overwritten.
    const Integer first = std::min({fBlockBegin.Line, fBlockEnd.Line, Value.Line});
    const Integer last = std::max({fBlockBegin.Line, fBlockEnd.Line, Value.Line});
    fBlockBegin = fBlockEnd = Value;
    InvalidateLines(first, last);
    StatusChanged({scSelection});
  } else {
    const bool moved = !(fBlockBegin == Value);
    fBlockBegin = fBlockEnd = Value;
    if (moved) StatusChanged({scSelection});
  }
}

void TCustomSrcEdit::SetBlockEnd(TBufferCoord Value) {
  if (!fReplaying) fActiveSelectionMode = fSelectionMode;
  if (fOptions.Contains(eoNoSelection)) return;
  Value = ClampBlockEnd(Value, fLines, fOptions.Contains(eoScrollPastEol) && !fWordWrapPlugin,
                        fReplaying ? MaxInt - 1 : fMaxScrollWidth,
                        fActiveSelectionMode);
  if (Value == fBlockEnd) return;
  if (fActiveSelectionMode != smColumn || Value.Char == fBlockEnd.Char) {
    const Integer oldLine = fBlockEnd.Line;
    fBlockEnd = Value;
    if (fActiveSelectionMode != smColumn || fBlockBegin.Char != fBlockEnd.Char)
      InvalidateLines(std::min(oldLine, Value.Line), std::max(oldLine, Value.Line));
  } else {
    // This runs before the assignment, as it needs the old end as well as the new one.
    InvalidateLines(std::min({fBlockBegin.Line, fBlockEnd.Line, Value.Line}),
                    std::max({fBlockBegin.Line, fBlockEnd.Line, Value.Line}));
    fBlockEnd = Value;
  }
  StatusChanged({scSelection});
}

void TCustomSrcEdit::EnsureCursorPosVisibleEx(bool ForceToMiddle, bool EvenIfVisible) {
  // The window has to exist first, because the counts of visible rows and columns come from its
  // size.
  HandleNeeded();
  IncreasePaintLock();
  TScopeExit unlock([this] { DecreasePaintLock(); });
  const Integer x = DisplayX();
  // The view moves just far enough. With 80 columns from column 1, a caret at column 100 gives
  // left column 21, so it stands in the last one. A visible caret still sets the old value, which
  // clamps it again.
  if (x < fLeftChar)
    SetLeftChar(x);
  else if (x >= fLeftChar + fCharsInWindow)
    SetLeftChar(x - fCharsInWindow + 1);
  else
    SetLeftChar(fLeftChar);
  const Integer y = DisplayY();
  const Integer l = fLinesInWindow;
  if (ForceToMiddle) {
    // The top row is chosen about half a window above the caret: with 20 rows and the caret on row
    // 100 it becomes 91. Near the start of the text it is 1. A caret within a row of either edge
    // counts as out of view here.
    if (y < fTopLine - 1)
      SetTopLine(y - l / 2 < 0 ? 1 : y - l / 2 + 1);
    else if (y > fTopLine + l - 2)
      SetTopLine(y - (l - 1) + l / 2);
    else if (EvenIfVisible)
      SetTopLine(y - l / 2 + 1);
  } else {
    if (y < fTopLine)
      SetTopLine(y);
    else if (y > fTopLine + std::max(l, 1) - 1)
      SetTopLine(y - (l - 1));
    else
      SetTopLine(fTopLine);
  }
}

// ---------------------------------------------------------------------------
// The view and its scroll bars

Integer TCustomSrcEdit::LongestLineLength() { return fLines->LengthOfLongestLine(); }

void TCustomSrcEdit::SetLeftChar(Integer Value) {
  Integer maxValue;
  if (fOptions.Contains(eoScrollPastEol)) {
    // Taking the window's columns off MaxInt keeps the sum of left column and columns, used below,
    // within the integer range.
    maxValue = fOptions.Contains(eoAutoSizeMaxScrollWidth) ? MaxInt - fCharsInWindow
                                                           : fMaxScrollWidth - fCharsInWindow + 1;
  } else {
    const Integer longest = LongestLineLength();
    // The longest line's end may come no further left than the window's last column: 120
    // characters in a window of 80 allow left columns up to 41. A text that fits stays at 1.
    maxValue = longest > fCharsInWindow ? longest - fCharsInWindow + 1 : 1;
  }
  if (fWordWrapPlugin) Value = 1;
  Value = ClampToRange(Value, 1, maxValue);
  if (Value == fLeftChar) return;
  const Integer delta = fLeftChar - Value;
  fLeftChar = Value;
  fTextOffset = fGutterWidth + 2 - (fLeftChar - 1) * fCharWidth;
  if (HandleAllocated()) {
    // Under the paint lock the text is repainted once at the end instead
    // of blitted at every step: a replace-all may move the view thousands
    // of times.
    if (fPaintLock == 0 && std::abs(delta) < fCharsInWindow) {
      const TRect client = ClientRect();
      // The gutter is kept out of the scrolled area, as it does not move sideways.
      const RECT area{fGutterWidth + 2, 0, client.Right, client.Bottom};
      ScrollWindow(Handle(), delta * fCharWidth, 0, &area, &area);
    } else {
      InvalidateLines(-1, -1);
    }
  }
  // When the view comes to the edge of the scroll width, the width grows along with it, so that
  // there is always room to go on to the right.
  if (fOptions.Contains(eoAutoSizeMaxScrollWidth) && fOptions.Contains(eoScrollPastEol) &&
      fMaxScrollWidth < fLeftChar + fCharsInWindow)
    SetMaxScrollWidth(fLeftChar + fCharsInWindow);
  else
    RefreshScrollBars();
  // The caret moves with the text under it (at once, or when the paint
  // lock drops).
  UpdateCaret();
  StatusChanged({scLeftChar});
}

void TCustomSrcEdit::SetTopLine(Integer Value) {
  const Integer rows = DisplayLineCount();
  const Integer maxValue = fOptions.Contains(eoScrollPastEof) ? rows : rows - fLinesInWindow + 1;
  // The bound of 1 is applied last and so wins. Five rows in a window of 20 give a maximum of -14,
  // and the top row is still 1.
  Value = std::max(std::min(Value, maxValue), 1);
  if (Value == fTopLine) return;
  const Integer delta = fTopLine - Value;
  fTopLine = Value;
  if (HandleAllocated()) {
    // A short move shifts the pixels already there, gutter included, and repaints just the rows
    // that come into view. A move of a window's height or more leaves nothing to reuse.
    if (fPaintLock == 0 && std::abs(delta) < fLinesInWindow)
      ScrollWindow(Handle(), 0, delta * fTextHeight, nullptr, nullptr);
    else
      Invalidate();
  }
  RefreshScrollBars();
  UpdateCaret();
  StatusChanged({scTopLine});
}

namespace {

constexpr Integer ScrollRangeLimit = 0x7FFF;

// One bar's range, page and position, scaled when the range is larger
// than a bar holds; answers whether it was scaled.
bool SetBar(HWND h, int bar, Integer range, Integer page, Integer pos, bool hideShow) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  // Unless the bars may be hidden, Windows is told to disable a bar that is not needed instead of
  // removing it.
  si.fMask = SIF_ALL | (hideShow ? 0 : SIF_DISABLENOSCROLL);
  // When scaled, page and position shrink by the same factor. A range of 65534 is twice the limit,
  // so a page of 40 becomes 20 and position 1000 becomes 500. Whoever reads the bar back must undo
  // this scaling.
  const bool scaled = range > ScrollRangeLimit;
  if (!scaled) {
    si.nMin = 1;
    si.nMax = std::max(range, 1);
    si.nPage = static_cast<UINT>(std::max(page, 0));
    si.nPos = pos;
  } else {
    si.nMin = 0;
    si.nMax = ScrollRangeLimit;
    si.nPage = static_cast<UINT>(std::max(MulDiv(ScrollRangeLimit, page, range), 0));
    si.nPos = MulDiv(ScrollRangeLimit, pos, range);
  }
  si.nTrackPos = si.nPos;
  SetScrollInfo(h, bar, &si, TRUE);
  return scaled;
}

}  // namespace

void TCustomSrcEdit::RefreshScrollBars() {
  // Without a window or under the paint lock the request is kept as a flag. Many changes under one
  // lock then cost a single refresh.
  if (!HandleAllocated() || fPaintLock > 0) {
    fStateFlags += sfScrollbarChanged;
    return;
  }
  fStateFlags -= sfScrollbarChanged;
  HWND h = Handle();
  if (FScrollBars == ssNone) {
    ShowScrollBar(h, SB_BOTH, FALSE);
    return;
  }
  const bool hideShow = fOptions.Contains(eoHideShowScrollbars);
  // Wrapped text always starts at column 1, so it gets no horizontal bar whatever the setting
  // says.
  if ((FScrollBars == ssHorizontal || FScrollBars == ssBoth) && !fWordWrapPlugin) {
    const Integer range = fOptions.Contains(eoScrollPastEol) ? fMaxScrollWidth : std::max(LongestLineLength(), 1);
    const bool scaled = SetBar(h, SB_HORZ, range, fCharsInWindow, fLeftChar, hideShow);
    if (hideShow) ShowScrollBar(h, SB_HORZ, scaled || fCharsInWindow < range);
    // The view is at the right end when its last column reaches the range: left column 21 with 80
    // columns over a range of 100 gives 101, which is past it.
    const bool atLeft = fLeftChar <= 1, atRight = fLeftChar + fCharsInWindow > range;
    if (fOptions.Contains(eoDisableScrollArrows) || fCharsInWindow >= range) {
      if (atLeft && atRight) {
        EnableScrollBar(h, SB_HORZ, ESB_DISABLE_BOTH);
      } else {
        // Both arrows are enabled before one is disabled, so that a state left from an earlier
        // refresh does not remain.
        EnableScrollBar(h, SB_HORZ, ESB_ENABLE_BOTH);
        if (atLeft)
          EnableScrollBar(h, SB_HORZ, ESB_DISABLE_LEFT);
        else if (atRight)
          EnableScrollBar(h, SB_HORZ, ESB_DISABLE_RIGHT);
      }
    } else {
      EnableScrollBar(h, SB_HORZ, ESB_ENABLE_BOTH);
    }
  } else {
    ShowScrollBar(h, SB_HORZ, FALSE);
  }
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
    const Integer rows = DisplayLineCount();
    // A bar stops at its range less the page plus one. For 100 rows and a window of 20 the range
    // of 119 lets the last row come to the top of the window.
    const Integer range = rows + (fOptions.Contains(eoScrollPastEof) ? fLinesInWindow - 1 : 0);
    const bool scaled = SetBar(h, SB_VERT, std::max(range, 1), fLinesInWindow, fTopLine, hideShow);
    if (hideShow) ShowScrollBar(h, SB_VERT, scaled || fLinesInWindow < range);
    if (!fOptions.Contains(eoDisableScrollArrows) && fLinesInWindow < range) {
      EnableScrollBar(h, SB_VERT, ESB_ENABLE_BOTH);
    } else if (fTopLine > 1 || fLinesInWindow < range) {
      EnableScrollBar(h, SB_VERT, ESB_ENABLE_BOTH);
      // The last row stands at the bottom of the window: with 100 rows and 20 visible, top row 81
      // gives 101.
      if (fTopLine + fLinesInWindow == rows + 1)
        EnableScrollBar(h, SB_VERT, ESB_DISABLE_DOWN);
      else if (fTopLine <= 1)
        EnableScrollBar(h, SB_VERT, ESB_DISABLE_UP);
    } else {
      EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH);
    }
  } else {
    ShowScrollBar(h, SB_VERT, FALSE);
  }
}

// ---------------------------------------------------------------------------
// Pixels and positions

TDisplayCoord TCustomSrcEdit::PixelsToRowColumn(Integer aX, Integer aY) const {
  // The lower bound of 1 keeps the division valid before the font has been measured.
  const Integer cw = std::max(fCharWidth, 1), th = std::max(fTextHeight, 1);
  return TDisplayCoord{std::max((aX - fGutterWidth - 2) / cw + fLeftChar, 1), std::max(aY / th + fTopLine, 1)};
}

TDisplayCoord TCustomSrcEdit::PixelsToNearestRowColumn(Integer aX, Integer aY) const {
  const Integer cw = std::max(fCharWidth, 1), th = std::max(fTextHeight, 1);
  // A point above or below the window is held to its first or last whole row, so the result does
  // not run beyond the view.
  aY = std::max(std::min(aY, fLinesInWindow * th - 1), 0);
  const float f = static_cast<float>(aX - fGutterWidth - 2) / static_cast<float>(cw);
  // The nearest column edge is taken, not the cell under the point. With a gutter of 30 and cells
  // of 8, x = 78 lies 5.75 cells in: this gives column 7, while PixelsToRowColumn gives 6.
  const Integer column = fLeftChar + static_cast<Integer>(std::nearbyint(f));
  return TDisplayCoord{std::max(column, 1), std::max(aY / th + fTopLine, 1)};
}

TPoint TCustomSrcEdit::RowColumnToPixels(const TDisplayCoord& RowCol) const {
  // fTextOffset already holds the gutter and the sideways scroll, so just the rows need the top
  // row taken off.
  return TPoint{(RowCol.Column - 1) * fCharWidth + fTextOffset, (RowCol.Row - fTopLine) * fTextHeight};
}

void TCustomSrcEdit::MoveCaretToPixel(Integer X, Integer Y) {
  TDisplayCoord p = PixelsToNearestRowColumn(X, Y);
  // A point below the last row of a short text goes to that last row, and to row 1 when there are
  // none.
  p.Row = ClampToRange(p.Row, 1, std::max(DisplayLineCount(), 1));
  PlaceCaretAtDisplay(p);
}

void TCustomSrcEdit::UpdateAutoScroll(Integer X, Integer Y) {
  // Scrolling by timer makes sense only while the mouse is held or something is dragged. Otherwise
  // the timer is stopped here.
  if (!MouseCapture() && !Dragging() && !fDraggingText) {
    fScrollTimer->SetEnabled(false);
    return;
  }
  TRect r{fGutterWidth, 0, fGutterWidth + fCharsInWindow * fCharWidth, fLinesInWindow * fTextHeight};
  if (fBorderStyle == bsNone) r = TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
  const Integer cw = std::max(fCharWidth, 1), th = std::max(fTextHeight, 1);
  // The step grows with the distance from the edge. With cells of 8, a point 20 pixels left of the
  // area scrolls by -3 columns and one 20 pixels beyond the right edge by 3. Inside the area it is
  // 0.
  fScrollDeltaX = X < r.Left ? (X - r.Left) / cw - 1 : X >= r.Right ? (X - r.Right) / cw + 1 : 0;
  fScrollDeltaY = Y < r.Top ? (Y - r.Top) / th - 1 : Y >= r.Bottom ? (Y - r.Bottom) / th + 1 : 0;
  fScrollTimer->SetEnabled(fScrollDeltaX != 0 || fScrollDeltaY != 0);
}

Integer TCustomSrcEdit::CellsOfChar(Char C) { return fTextDrawer->CellsOf(C); }

TDisplayCoord TCustomSrcEdit::BufferToDisplayPos(const TBufferCoord& p) {
  TDisplayCoord result{p.Char, p.Line};
  if (p.Char > 1 && p.Line >= 1 && p.Line <= fLines->Count()) {
    const String& s = fLines->LineRef(p.Line - 1);
    const Integer length = static_cast<Integer>(s.size());
    // If the expanded length equals the number of characters, columns and characters agree, and
    // the scan of the line is spared.
    const bool plain = fLines->ExpandedStringLengths(p.Line - 1) == length;
    if (!plain) {
      // Widths saturate one short of MaxInt: a line of tabs at a wide tab
      // width would pass the 32-bit range.
      constexpr int64_t Limit = MaxInt - 1;
      int64_t x = 0;
      const Integer upto = std::min(p.Char - 1, length);
      for (Integer i = 0; i < upto && x < Limit; ++i) {
        const Char c = s[static_cast<size_t>(i)];
        // A tab reaches to the next multiple of the tab width. After "ab" at width 8, x is 2 and
        // the tab adds 6, so the next character starts at x = 8, which is column 9.
        if (c == u'\t')
          x += fTabWidth - x % std::max(fTabWidth, 1);
        else
          x += CellsOfChar(c);
      }
      // Positions beyond the line's end count one cell each.
      x += std::max(p.Char - 1 - length, 0);
      result.Column = static_cast<Integer>(std::min<int64_t>(x + 1, Limit));
    }
  }
  // The plugin is handed the expanded column in a TBufferCoord, not the character index, so tabs
  // and wide characters are counted before the wrapping. DisplayToBufferPos goes the opposite way.
  if (fWordWrapPlugin) result = fWordWrapPlugin->BufferToDisplayPos(TBufferCoord{result.Column, result.Row});
  return result;
}

TBufferCoord TCustomSrcEdit::DisplayToBufferPos(const TDisplayCoord& p) {
  TBufferCoord result{p.Column, p.Row};
  // The wrapping is undone first. Its result still holds a display column in Char, which the scan
  // below turns into a character index.
  if (fWordWrapPlugin) result = fWordWrapPlugin->DisplayToBufferPos(p);
  if (result.Line >= 1 && result.Line <= fLines->Count()) {
    const String& s = fLines->LineRef(result.Line - 1);
    const Integer length = static_cast<Integer>(s.size());
    if (fLines->ExpandedStringLengths(result.Line - 1) == length) return result;
    const Integer column = result.Char;
    int64_t x = 1;
    for (Integer i = 0; i < length; ++i) {
      const Char c = s[static_cast<size_t>(i)];
      const int64_t w = c == u'\t' ? fTabWidth - (x - 1) % std::max(fTabWidth, 1) : CellsOfChar(c);
      // A column inside a wide cell belongs to the character that covers it. In "ab", tab, "c" at
      // width 8 the tab covers columns 3 to 8, so column 5 gives character 3.
      if (x + w > column) return TBufferCoord{i + 1, result.Line};
      x += w;
    }
    // Past the end each column is one position. In the same four-character line the scan ends with
    // x = 10, so column 12 gives character 7.
    result.Char = static_cast<Integer>(std::min<int64_t>(length + 1 + (column - x), MaxInt));
  }
  return result;
}

Integer TCustomSrcEdit::LineToRow(Integer aLine) {
  // For a wrapped line this is the row of its first character.
  return fWordWrapPlugin ? BufferToDisplayPos(TBufferCoord{1, aLine}).Row : aLine;
}

Integer TCustomSrcEdit::RowToLine(Integer aRow) {
  return fWordWrapPlugin ? DisplayToBufferPos(TDisplayCoord{1, aRow}).Line : aRow;
}

Integer TCustomSrcEdit::DisplayLineCount() {
  if (!fWordWrapPlugin) return fLines->Count();
  // An empty buffer has no rows here, whatever the plugin would count.
  return fLines->Count() == 0 ? 0 : fWordWrapPlugin->RowCount();
}

// ---------------------------------------------------------------------------
// Invalidation

bool TCustomSrcEdit::CanInvalidate() { return Visible() && HandleAllocated(); }

void TCustomSrcEdit::InvalidateRect(const TRect& aRect, bool aErase) {
  // The global qualifier is needed, since the member of the same name hides the Windows function.
  const RECT r{aRect.Left, aRect.Top, aRect.Right, aRect.Bottom};
  ::InvalidateRect(Handle(), &r, aErase);
}

void TCustomSrcEdit::InvalidateOrCollect(const TRect& R) {
  // While the lines are changing, the areas are gathered in one rectangle and not sent to Windows
  // one by one.
  if (!fStateFlags.Contains(sfLinesChanging)) {
    InvalidateRect(R, false);
    return;
  }
  // A rectangle without width or height means that nothing has been gathered yet. It is replaced,
  // because joining with it would stretch the area to its corner.
  if (fInvalidateRect.Width() <= 0 || fInvalidateRect.Height() <= 0) {
    fInvalidateRect = R;
    return;
  }
  fInvalidateRect = TRect{std::min(fInvalidateRect.Left, R.Left), std::min(fInvalidateRect.Top, R.Top),
                          std::max(fInvalidateRect.Right, R.Right), std::max(fInvalidateRect.Bottom, R.Bottom)};
}

void TCustomSrcEdit::InvalidateLines(Integer FirstLine, Integer LastLine) {
  if (!CanInvalidate()) return;
  // The pair -1, -1 asks for the whole text area, including the blank part below the last line.
  if (FirstLine == -1 && LastLine == -1) {
    const TRect client = ClientRect();
    InvalidateOrCollect(TRect{fGutterWidth, 0, client.Right, client.Bottom});
    return;
  }
  FirstLine = std::max(FirstLine, 1);
  LastLine = std::max(LastLine, 1);
  if (LastLine < FirstLine) std::swap(FirstLine, LastLine);
  // From the last line on, the area runs to the bottom of the window, so that rows left over from
  // deleted lines are cleared too.
  if (LastLine >= fLines->Count())
    LastLine = MaxInt;
  // A line's first row is never above its number: below the window there
  // is nothing to convert.
  if (FirstLine > fTopLine + fLinesInWindow) return;
  if (fWordWrapPlugin) {
    FirstLine = LineToRow(FirstLine);
    // The last row of a wrapped line is the one before the next line's first row. The test keeps
    // MaxInt out, so adding 1 cannot overflow.
    if (LastLine <= fLines->Count()) LastLine = LineToRow(LastLine + 1) - 1;
  }
  FirstLine = std::max(FirstLine, fTopLine);
  // The limit takes in the row cut off at the bottom of the window, which the count of whole rows
  // leaves out.
  LastLine = std::min(LastLine, fTopLine + fLinesInWindow);
  if (LastLine < FirstLine) return;
  InvalidateOrCollect(TRect{fGutterWidth, (FirstLine - fTopLine) * fTextHeight, ClientWidth(),
                            (LastLine - fTopLine + 1) * fTextHeight});
}

void TCustomSrcEdit::InvalidateGutterLines(Integer FirstLine, Integer LastLine) {
  if (!CanInvalidate()) return;
  if (FirstLine == -1 && LastLine == -1) {
    InvalidateOrCollect(TRect{0, 0, fGutterWidth, ClientHeight()});
    return;
  }
  // The ends may come in either order, as in InvalidateLines. Here the area covers the gutter
  // alone, from the window's left edge to where the text area begins.
  if (LastLine < FirstLine) std::swap(FirstLine, LastLine);
  if (FirstLine > fTopLine + fLinesInWindow) return;
  if (fWordWrapPlugin) {
    FirstLine = LineToRow(std::max(FirstLine, 1));
    LastLine = LastLine > fLines->Count() ? MaxInt : LineToRow(std::max(LastLine, 1));
  }
  FirstLine = std::max(FirstLine, fTopLine);
  LastLine = std::min(LastLine, fTopLine + fLinesInWindow);
  if (LastLine < FirstLine) return;
  InvalidateOrCollect(
      TRect{0, (FirstLine - fTopLine) * fTextHeight, fGutterWidth, (LastLine - fTopLine + 1) * fTextHeight});
}

void TCustomSrcEdit::InvalidateGutterLine(Integer aLine) {
  // A line outside the buffer is ignored. This also keeps -1 from being taken for the whole
  // gutter.
  if (aLine < 1 || aLine > fLines->Count()) return;
  InvalidateGutterLines(aLine, aLine);
}

void TCustomSrcEdit::InvalidateLine(Integer Line) {
  if (!CanInvalidate() || Line < 1 || Line > fLines->Count()) return;
  // A wrapped line may take several rows, which the range version works out. Without wrapping the
  // line is a single row and its rectangle is computed directly.
  if (fWordWrapPlugin) {
    InvalidateLines(Line, Line);
    return;
  }
  if (Line < fTopLine || Line > fTopLine + fLinesInWindow) return;
  InvalidateOrCollect(TRect{fGutterWidth, (Line - fTopLine) * fTextHeight, ClientWidth(),
                            (Line - fTopLine + 1) * fTextHeight});
}

// The ordered ends are used, and whole lines are repainted whatever part of them is selected.
void TCustomSrcEdit::InvalidateSelection() { InvalidateLines(BlockBegin().Line, BlockEnd().Line); }

}  // namespace editor
