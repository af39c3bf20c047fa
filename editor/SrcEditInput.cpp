// Keyboard and mouse input: keys become commands through the key strokes,
// typed characters become ecChar, Alt and the numeric keypad type codes
// above 255, and the mouse places the caret, selects, starts a text drag,
// scrolls while a selection is dragged outside the text and clicks the
// gutter.
#include <cstdlib>

#include "editor/SrcEdit.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/WinUser.h"

namespace editor {

namespace {

// The digit is the distance from NumpadFirst: 0x65 - 0x60 gives 5.
constexpr Word NumpadFirst = 0x60, NumpadLast = 0x69;  // VK_NUMPAD0 .. VK_NUMPAD9
constexpr Word AltKey = 0x12;                          // VK_MENU
// Longer digit strings are out of range whatever they say: they are never
// parsed, so never overflow.
constexpr size_t MaxCodeDigits = 5;

// The code of an Alt + keypad digit string, or -1 when out of 256..65535.
int WideCharCode(const String& digits) {
  if (digits.empty() || digits.size() > MaxCodeDigits) return -1;
  int code = 0;
  // "0960" runs through 0, 9, 96 and 960. KeyUp puts nothing but digits in the string, so no
  // character is checked here.
  for (Char c : digits) code = code * 10 + (c - u'0');
  // Codes below 256 give -1, which leaves the character the system itself produces to arrive as
  // usual.
  return code >= 256 && code <= 65535 ? code : -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Keys and characters

void TCustomSrcEdit::KeyDown(Word& Key, TShiftState Shift) {
  // Handlers called from here may free the editor. After each such call the watch is tested before
  // any member is touched; the other input methods follow the same pattern.
  auto alive = FLife.Watch();
  inherited::KeyDown(Key, Shift);
  if (!*alive) return;
  fKbdHandler->ExecuteKeyDown(this, Key, Shift);
  if (!*alive) return;
  // Looked up after the inherited call and the keyboard handlers, so it sees the Key that they
  // leave behind.
  const TSrcEditorCommand command = KeyToCommand(Key, Shift);
  if (command != ecNone) {
    // Zero marks the key as used. The flag makes HandleCharInput drop the character that belongs
    // to this keystroke, and the command comes last because it may free the editor.
    Key = 0;
    fStateFlags += sfIgnoreNextChar;
    CommandProcessor(command, 0, nullptr);
  } else {
    // A command key such as an arrow yields no character and leaves the flag set; without this the
    // next typed letter would be lost.
    fStateFlags -= sfIgnoreNextChar;
  }
}

// Digits are gathered as keypad keys come up with Alt held, and turned into a character when Alt
// itself comes up: 9, 6, 0 and then Alt types character 960.
void TCustomSrcEdit::KeyUp(Word& Key, TShiftState Shift) {
  if (Shift.Contains(ssAlt) && Key >= NumpadFirst && Key <= NumpadLast)
    FCharCodeString += static_cast<Char>(u'0' + (Key - NumpadFirst));
  auto alive = FLife.Watch();
  if (Key == AltKey) {
    const int code = WideCharCode(FCharCodeString);
    // Emptied whether or not the code is valid, so a rejected sequence cannot run into the next
    // one.
    FCharCodeString.clear();
    if (code >= 0) {
      TMessage msg{WM_CHAR, static_cast<WPARAM>(code), 0, 0};
      // Sent before FIgnoreNextChar is set, as WMChar would otherwise drop this very character.
      WMChar(msg);
      if (!*alive) return;
      // The system's own character for the sequence follows: it is the code
      // cut to a byte, and is dropped.
      FIgnoreNextChar = true;
    }
  }
  inherited::KeyUp(Key, Shift);
  if (!*alive) return;
  fKbdHandler->ExecuteKeyUp(this, Key, Shift);
}

// Empty because WMChar calls OnKeyPress itself, with the full 16-bit character.
void TCustomSrcEdit::KeyPress(Char&) {}

void TCustomSrcEdit::WMChar(TMessage& Msg) {
  // Good for one character: the flag is cleared as it is used.
  if (FIgnoreNextChar) {
    FIgnoreNextChar = false;
    return;
  }
  auto alive = FLife.Watch();
  TCustomForm* form = ::GetParentForm(this);
  // The form's preview gets codes up to 255; wider ones go straight to the editor. A true result
  // means the form used the character.
  if (form && static_cast<TControl*>(form) != this && form->KeyPreview() && Msg.WParam <= 255 && form->DoKeyPress(Msg)) return;
  if (!*alive || ControlStyle().Contains(csNoStdEvents)) return;
  Char key = static_cast<Char>(Msg.WParam);
  if (OnKeyPress) OnKeyPress(this, key);
  if (!*alive) return;
  // A handler can swallow the character by setting it to 0.
  if (key != 0) HandleCharInput(key);
}

void TCustomSrcEdit::HandleCharInput(Char Key) {
  // Tested here and not in WMChar, so OnKeyPress has already seen the character that is dropped.
  if (fStateFlags.Contains(sfIgnoreNextChar)) {
    // The key-down of this keystroke already ran a command.
    fStateFlags -= sfIgnoreNextChar;
    return;
  }
  auto alive = FLife.Watch();
  fKbdHandler->ExecuteKeyPress(this, Key);
  if (!*alive) return;
  CommandProcessor(ecChar, Key, nullptr);
}

// ---------------------------------------------------------------------------
// The mouse

void TCustomSrcEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Saved because the calls below, MoveCaretToPixel among them, may change the selection, while
  // the drag test needs the one that was there at the press.
  const TBufferCoord savedBegin = fBlockBegin, savedEnd = fBlockEnd;
  const bool onSelection = Button == mbLeft && SelAvail();
  if (onSelection) {
    fMouseDownX = X;
    fMouseDownY = Y;
  }
  auto alive = FLife.Watch();
  inherited::MouseDown(Button, Shift, X, Y);
  if (!*alive) return;
  // The second press of a double click gets the inherited handling and nothing more from here.
  if (Button == mbLeft && Shift.Contains(ssDouble)) return;
  fKbdHandler->ExecuteMouseDown(this, Button, Shift, X, Y);
  if (!*alive) return;
  if (Button == mbRight) {
    const bool inSelection = SelAvail() && IsPointInSelection(DisplayToBufferPos(PixelsToRowColumn(X, Y)));
    // A right click inside the selection keeps it, so that a menu can act on it.
    if (!fOptions.Contains(eoRightMouseMovesCursor) || inSelection) return;
    // Repainted before the block is collapsed, while its extent is still known.
    InvalidateSelection();
    fBlockEnd = fBlockBegin;
    MoveCaretToPixel(X, Y);
  } else if (Button == mbLeft) {
    MoveCaretToPixel(X, Y);
  }
  if (Button == mbLeft) {
    fBlockBegin = savedBegin;
    fBlockEnd = savedEnd;
    SetMouseCapture(true);
    fStateFlags -= sfWaitForDragging;
    // A drag needs a press on selected text, right of the gutter's two-pixel margin, in normal
    // mode. CaretXY is the clicked position by now.
    const bool mayDrag = onSelection && fOptions.Contains(eoDragDropEditing) && X >= fGutterWidth + 2 &&
                         fSelectionMode == smNormal && IsPointInSelection(CaretXY());
    if (mayDrag) {
      // The selection stays as it is: MouseMove turns the wait into a drag, or MouseUp turns it
      // into a plain click.
      fStateFlags += sfWaitForDragging;
    } else if (!fStateFlags.Contains(sfDblClicked)) {
      // Shift moves the end of the block alone and so extends it. Otherwise both selection mode
      // and block start anew, except that line mode is kept.
      if (Shift.Contains(ssShift)) {
        SetBlockEnd(CaretXY());
      } else {
        if (fOptions.Contains(eoAltSetsColumnMode) && fActiveSelectionMode != smLine)
          SetSelectionMode(Shift.Contains(ssAlt) ? smColumn : smNormal);
        SetBlockBegin(CaretXY());
      }
    }
  }
  // The right button reports its gutter click at once; the others wait for MouseUp.
  if (X < fGutterWidth) fStateFlags += sfPossibleGutterClick;
  if (fStateFlags.Contains(sfPossibleGutterClick) && Button == mbRight) {
    DoGutterClick(Button, X, Y);
    if (!*alive) return;
  }
  SetFocus();
  if (!*alive) return;
  // The method above may pass the focus to a control in fFocusList; this call gives the keyboard
  // focus to the editor's own window.
  if (HandleAllocated()) ::SetFocus(Handle());
}

void TCustomSrcEdit::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  auto alive = FLife.Watch();
  inherited::MouseMove(Shift, X, Y);
  if (!*alive) return;
  if (MouseCapture() && fStateFlags.Contains(sfWaitForDragging)) {
    // Small jitters are ignored: with a system drag width of 4, a press at 100 starts a drag at
    // 104 but not at 103.
    if (std::abs(fMouseDownX - X) >= GetSystemMetrics(SM_CXDRAG) ||
        std::abs(fMouseDownY - Y) >= GetSystemMetrics(SM_CYDRAG)) {
      fStateFlags -= sfWaitForDragging;
      StartTextDrag();
    }
    return;
  }
  if (!Shift.Contains(ssLeft) || !MouseCapture()) return;
  // Comes before the fScrollDelta tests below, so that they see the state for this mouse position.
  UpdateAutoScroll(X, Y);
  TDisplayCoord p = PixelsToNearestRowColumn(X, Y);
  p.Row = ClampToRange(p.Row, 1, std::max(DisplayLineCount(), 1));
  // While the view scrolls, the edge the mouse left by holds the caret.
  if (fScrollDeltaX != 0) p.Column = DisplayX();
  if (fScrollDeltaY != 0) p.Row = DisplayY();
  PlaceCaret(DisplayToBufferPos(p));
  SetBlockEnd(CaretXY());
  // The press began in the gutter and has reached another line.
  if (fStateFlags.Contains(sfPossibleGutterClick) && fBlockBegin.Line != fCaretY) fStateFlags += sfGutterDragging;
}

// Timer ticks bring no mouse position, so it is asked for, and scrolling goes on while the mouse
// stands still.
void TCustomSrcEdit::HandleScrollTimer(TObject*) {
  POINT pt{};
  GetCursorPos(&pt);
  ::ScreenToClient(Handle(), &pt);
  const Integer rows = std::max(DisplayLineCount(), 1);
  TDisplayCoord c = PixelsToRowColumn(pt.x, pt.y);
  c.Row = ClampToRange(c.Row, 1, rows);
  if (fScrollDeltaX != 0) {
    SetLeftChar(fLeftChar + fScrollDeltaX);
    // Taken from fLeftChar after SetLeftChar, since the setter may not accept the value asked for.
    c.Column = fScrollDeltaX > 0 ? fLeftChar + fCharsInWindow : fLeftChar;
  }
  if (fScrollDeltaY != 0) {
    // With Shift held a delta of 2 in a 30-line window moves 60 rows a tick.
    const bool byPage = GetKeyState(VK_SHIFT) < 0;
    SetTopLine(fTopLine + (byPage ? fScrollDeltaY * fLinesInWindow : fScrollDeltaY));
    // The last row in view: top 11 with 20 lines gives 30, held within the text.
    c.Row = ClampToRange(fScrollDeltaY > 0 ? fTopLine + fLinesInWindow - 1 : fTopLine, 1, rows);
  }
  const TBufferCoord caret = DisplayToBufferPos(c);
  if (caret != CaretXY()) {
    IncreasePaintLock();
    // Unlocks on every exit, and lets the caret and selection changes be painted together.
    TScopeExit unlock([this] { DecreasePaintLock(); });
    PlaceCaret(caret);
    if (MouseCapture()) SetBlockEnd(CaretXY());
  }
  // Judges the position again, since the view has moved under the mouse.
  UpdateAutoScroll(pt.x, pt.y);
}

void TCustomSrcEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  auto alive = FLife.Watch();
  inherited::MouseUp(Button, Shift, X, Y);
  if (!*alive) return;
  fKbdHandler->ExecuteMouseUp(this, Button, Shift, X, Y);
  if (!*alive) return;
  fScrollTimer->SetEnabled(false);
  if (Button == mbRight && Shift == TShiftState{ssRight} && PopupMenu()) return;
  SetMouseCapture(false);
  // Press and release must both fall in the gutter. The right button was served by MouseDown.
  if (fStateFlags.Contains(sfPossibleGutterClick) && X < fGutterWidth && Button != mbRight) {
    DoGutterClick(Button, X, Y);
    if (!*alive) return;
  } else if (fStateFlags.Contains(sfWaitForDragging) && !fStateFlags.Contains(sfDblClicked)) {
    // A click on the selection without a drag.
    MoveCaretToPixel(X, Y);
    // Without Shift the block collapses at the click; with it the old beginning stays and the
    // selection is extended.
    if (!Shift.Contains(ssShift)) SetBlockBegin(CaretXY());
    SetBlockEnd(CaretXY());
    fStateFlags -= sfWaitForDragging;
  }
  fStateFlags -= sfDblClicked;
  fStateFlags -= sfPossibleGutterClick;
  fStateFlags -= sfGutterDragging;
}

void TCustomSrcEdit::DoGutterClick(TMouseButton Button, Integer X, Integer Y) {
  if (!OnGutterClick) return;
  const Integer line = DisplayToBufferPos(PixelsToRowColumn(X, Y)).Line;
  // A click below the last line reports nothing.
  if (line > fLines->Count()) return;
  TSrcEditMarks marks{};
  fMarkList->GetMarksForLine(line, marks);
  Integer offset = 0;
  TSrcEditMark* clicked = nullptr;
  for (TSrcEditMark* mark : marks) {
    if (!mark) continue;
    // Each mark owns Xoffset pixels. With 12, the first has X up to 11 and the second 12 to 23;
    // further right the handler gets a null mark.
    offset += fBookMarkOpt->Xoffset();
    if (X < offset) {
      clicked = mark;
      break;
    }
  }
  OnGutterClick(this, Button, X, Y, line, clicked);
}

}  // namespace editor
