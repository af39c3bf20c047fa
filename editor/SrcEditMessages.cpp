// The editor's window: its messages (scrolling with the shared scroll
// hint, text, clipboard clearing, undo, focus, the cursor, input methods,
// dropped files), the wheel, focus redirection and the mouse position.
#include <algorithm>

#include "editor/SrcEdit.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/DropFiles.h"
#include "platform/win/WinUser.h"

namespace editor {

namespace {

// The thumb position arrives in 16 bits, so longer ranges are mapped onto 0 to 32767 and scaled
// back by the scroll handlers.
constexpr Integer ScrollRangeLimit = 0x7FFF;
constexpr const char16_t* SScrollInfoTopLine = u"Top Line: %d";
constexpr const char16_t* SScrollInfo = u"%d - %d";

// One window shared by the editors. It stays null until ScrollHint makes it and is freed by
// FinalizeSrcEditUnit.
THintWindow* GScrollHint = nullptr;

// The hint window of the application's class, made on first use.
THintWindow* ScrollHint() {
  if (GScrollHint) return GScrollHint;
  const TClass cls = Application()->HintWindowClass();
  // Made without an owner, so that only GScrollHint holds it.
  TObject* obj = cls && cls->Factory ? cls->Factory(nullptr) : nullptr;
  GScrollHint = dynamic_cast<THintWindow*>(obj);
  if (!GScrollHint) {
    // The class made something that is no THintWindow: it is freed and a plain hint window takes
    // its place.
    FreeObject(obj);
    GScrollHint = NewObject<THintWindow>(static_cast<TComponent*>(nullptr));
  }
  return GScrollHint;
}

}  // namespace

// Returns null before the first hint is shown, and does not create one.
THintWindow* SrcEditScrollHint() { return GScrollHint; }

void FinalizeSrcEditUnit() {
  FreeObject(GScrollHint);
  // Set to null so that a later ScrollHint makes a new window and does not return the freed one.
  GScrollHint = nullptr;
}

// A case that returns has dealt with the message; one that breaks goes on to the inherited
// handling at the end.
void TCustomSrcEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    // Bit 29 of LParam says that Alt is held.
    case WM_SYSCHAR:
      // Alt+Backspace is the undo key: its character would only beep.
      if (Message.WParam == VK_BACK && (Message.LParam & (LPARAM{1} << 29)) != 0) {
        Message.Result = 0;
        return;
      }
      break;
    case WM_ERASEBKGND:
      // Reports the background as erased. The paint code fills its area itself, and erasing first
      // would flicker.
      Message.Result = 1;
      return;
    case WM_SIZE:
      WMSize(Message);
      return;
    case WM_SETFOCUS:
      WMSetFocus(Message);
      return;
    case WM_KILLFOCUS:
      WMKillFocus(Message);
      return;
    case WM_GETDLGCODE:
      // The inherited answer comes first, so that its flags are kept and the editor's are added.
      inherited::WndProc(Message);
      Message.Result |= DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (fWantTabs) Message.Result |= DLGC_WANTTAB;
      // Without this a dialog would take Enter for its default button.
      if (fWantReturns) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_CHAR:
      WMChar(Message);
      return;
    case WM_HSCROLL:
      WMHScroll(Message);
      return;
    case WM_VSCROLL:
      WMVScroll(Message);
      return;
    case WM_CUT:
      if (!ReadOnly()) CutToClipboard();
      return;
    case WM_COPY:
      CopyToClipboard();
      return;
    case WM_PASTE:
      if (!ReadOnly()) PasteFromClipboard();
      return;
    case WM_CLEAR:
      // Deletes the selection without touching the clipboard.
      if (!ReadOnly()) SetSelText(String());
      return;
    case WM_UNDO:
      Undo();
      return;
    case WM_GETTEXT:
      WMGetText(Message);
      return;
    case WM_GETTEXTLENGTH:
      // Counted in characters without the terminator, as WM_GETTEXT also reports.
      Message.Result = static_cast<LRESULT>(Text().size());
      return;
    case WM_SETTEXT:
      WMSetText(Message);
      return;
    case WM_CANCELMODE:
      // Kept from the default handling, which would release the mouse capture.
      return;
    case WM_CAPTURECHANGED:
      // With the capture gone no selection is being dragged, so the automatic scrolling stops.
      fScrollTimer->SetEnabled(false);
      break;
    case WM_SETCURSOR:
      WMSetCursor(Message);
      return;
    case WM_IME_COMPOSITION:
      WMImeComposition(Message);
      return;
    // Passing it on would bring each composed character in a second time.
    case WM_IME_CHAR:
      // The text comes with the composition message.
      return;
    case WM_IME_NOTIFY:
      WMImeNotify(Message);
      return;
    case WM_DROPFILES:
      WMDropFiles(Message);
      return;
    default:
      break;
  }
  inherited::WndProc(Message);
}


void TCustomSrcEdit::WMSize(TMessage& Message) {
  // The inherited handling goes first, so that the window size is settled before the visible rows
  // and columns are worked out.
  inherited::WndProc(Message);
  RecomputeWindowSize(false);
}

void TCustomSrcEdit::WMSetFocus(TMessage& Message) {
  inherited::WndProc(Message);
  CommandProcessor(ecGotFocus, 0, nullptr);
  // Windows has one caret per message queue, so the editor sets up its own whenever it gains the
  // focus.
  SetupCaretShape();
  // A selection hidden without focus has to be painted again to appear.
  if (fHideSelection && SelAvail()) InvalidateSelection();
}

void TCustomSrcEdit::WMKillFocus(TMessage& Message) {
  inherited::WndProc(Message);
  CommandProcessor(ecLostFocus, 0, nullptr);
  // The focus may be back by the time the command has run; the caret must then stay.
  if (HandleAllocated() && GetFocus() == Handle()) return;
  if (fAlwaysShowCaret) return;
  HideEditorCaret();
  DestroyCaret();
  // Painted again so that the selection disappears.
  if (fHideSelection && SelAvail()) InvalidateSelection();
}


// ---------------------------------------------------------------------------
// Scrolling

void TCustomSrcEdit::WMHScroll(TMessage& Message) {
  Message.Result = 0;
  // With eoScrollByOneLess a page of 80 columns moves 79, keeping one column of the old view in
  // sight.
  const Integer page = fCharsInWindow - (fOptions.Contains(eoScrollByOneLess) ? 1 : 0);
  switch (LOWORD(Message.WParam)) {
    case SB_LINELEFT:
      SetLeftChar(fLeftChar - 1);
      break;
    case SB_LINERIGHT:
      SetLeftChar(fLeftChar + 1);
      break;
    case SB_PAGELEFT:
      SetLeftChar(fLeftChar - page);
      break;
    case SB_PAGERIGHT:
      SetLeftChar(fLeftChar + page);
      break;
    case SB_LEFT:
      SetLeftChar(1);
      break;
    case SB_RIGHT:
      // With a scroll width of 1024 and 80 columns in view this asks for column 945, so that the
      // window ends exactly at 1024.
      SetLeftChar(fOptions.Contains(eoScrollPastEol) ? fMaxScrollWidth - fCharsInWindow + 1 : LongestLineLength());
      break;
    case SB_ENDSCROLL:
      FIsScrolling = false;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      FIsScrolling = true;
      // At least 1, so an empty text still has a range.
      const Integer range = fOptions.Contains(eoScrollPastEol) ? fMaxScrollWidth : std::max(LongestLineLength(), 1);
      // Unsigned 16 bits. For a range of 100,000, position 16384 becomes 100000 * 16384 / 32767,
      // rounded to 50002.
      const Integer pos = HIWORD(Message.WParam);
      // The product passes the 32-bit range for a wide bar.
      SetLeftChar(range > ScrollRangeLimit ? MulDiv(range, pos, ScrollRangeLimit) : pos);
      break;
    }
    default:
      break;
  }
  // Raised for every scroll code, the end of scrolling included.
  if (OnScroll) OnScroll(this, sbHorizontal);
}

void TCustomSrcEdit::WMVScroll(TMessage& Message) {
  Message.Result = 0;
  const Integer page = fLinesInWindow - (fOptions.Contains(eoScrollByOneLess) ? 1 : 0);
  switch (LOWORD(Message.WParam)) {
    case SB_LINEUP:
      SetTopLine(fTopLine - 1);
      break;
    case SB_LINEDOWN:
      SetTopLine(fTopLine + 1);
      break;
    case SB_PAGEUP:
      SetTopLine(fTopLine - page);
      break;
    case SB_PAGEDOWN:
      SetTopLine(fTopLine + page);
      break;
    case SB_TOP:
      SetTopLine(1);
      break;
    case SB_BOTTOM:
      SetTopLine(DisplayLineCount());
      break;
    case SB_ENDSCROLL:
      FIsScrolling = false;
      // Tests the variable and does not call ScrollHint, which would create a window just to hide
      // it.
      if (fOptions.Contains(eoShowScrollHint) && GScrollHint) ShowWindow(GScrollHint->Handle(), SW_HIDE);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      FIsScrolling = true;
      // Display rows, which differ from lines when words wrap. For 100,000 rows and a window of
      // 40, the bottom position 32767 maps to 100,039.
      const Integer rows = DisplayLineCount();
      const Integer pos = HIWORD(Message.WParam);
      // MulDiv: above about 65,000 lines the plain product wraps and the
      // view jumps to the top.
      SetTopLine(rows > ScrollRangeLimit ? MulDiv(rows + fLinesInWindow - 1, pos, ScrollRangeLimit) : pos);
      // After SetTopLine, as the hint shows the new fTopLine.
      if (fOptions.Contains(eoShowScrollHint)) ShowScrollHint();
      break;
    }
    default:
      break;
  }
  // Paints at once, so the text follows the thumb while it is dragged.
  Update();
  if (OnScroll) OnScroll(this, sbVertical);
}

void TCustomSrcEdit::ShowScrollHint() {
  THintWindow* hint = ScrollHint();
  hint->SetColor(fScrollHintColor);
  const Integer rows = DisplayLineCount();
  String text;
  if (fScrollHintFormat == shfTopLineOnly) {
    // The hint speaks of lines, so the top display row is converted first.
    text = Format(SScrollInfoTopLine, {RowToLine(fTopLine)});
  } else {
    // The lower bound stops at the text's end: top row 91 of 100 with 20 in view gives 91 +
    // min(20, 9), row 100.
    const Integer bottom = RowToLine(fTopLine + std::min(fLinesInWindow, rows - fTopLine));
    text = Format(SScrollInfo, {RowToLine(fTopLine), bottom});
  }
  const TRect size = hint->CalcHintRect(200, text, nullptr);
  // Four pixels from the right edge and ten down, unless the hint follows the thumb.
  POINT p{ClientWidth() - size.Width() - 4, 10};
  if (fOptions.Contains(eoScrollHintFollows)) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(Handle(), SB_VERT, &si);
    const Integer arrow = GetSystemMetrics(SM_CYVSCROLL);
    // The thumb's share of the track; an empty range would divide by zero and counts as the top.
    const double track = si.nMax > 0 ? static_cast<double>(si.nTrackPos) / si.nMax : 0.0;
    // The arrows are left out of the track. Height 400, arrows of 17, the thumb half way and a
    // hint 16 high give 183 + 8 + 17 = 208.
    p.y = static_cast<Integer>(std::lround((ClientHeight() - 2 * arrow) * track)) + size.Height() / 2 + arrow;
  }
  ::ClientToScreen(Handle(), &p);
  // The hint is placed in screen coordinates, hence the conversion before it.
  hint->ActivateHint(TRect{p.x, p.y, p.x + size.Width(), p.y + size.Height()}, text);
  hint->Update();
}

bool TCustomSrcEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // True means that the inherited call has used the wheel.
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  Integer step = 3;
  if (Shift.Contains(ssCtrl)) step = fOptions.Contains(eoHalfPageScroll) ? fLinesInWindow / 2 : fLinesInWindow;
  fMouseWheelAccumulator += WheelDelta;
  // Small deltas add up: three of 40 make one notch. Division and remainder both cut toward zero,
  // so -150 gives one notch back and leaves -30.
  const Integer notches = fMouseWheelAccumulator / WHEEL_DELTA;
  fMouseWheelAccumulator %= WHEEL_DELTA;
  // A positive delta turns the wheel away from the user and moves the view up, hence the minus
  // sign.
  if (notches != 0) SetTopLine(fTopLine - notches * step);
  Update();
  if (OnScroll) OnScroll(this, sbVertical);
  return true;
}

// ---------------------------------------------------------------------------
// Text

void TCustomSrcEdit::WMGetText(TMessage& Message) {
  auto* buffer = reinterpret_cast<Char*>(Message.LParam);
  const auto capacity = static_cast<Integer>(Message.WParam);
  // No room even for the terminator: nothing is written.
  if (!buffer || capacity <= 0) {
    Message.Result = 0;
    return;
  }
  const String text = Text();
  // The capacity includes the terminator: with room for 5, "abcdefg" is cut to "abcd" and the
  // result is 4.
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(text.data(), n, buffer);
  buffer[n] = u'\0';
  Message.Result = static_cast<LRESULT>(n);
}

void TCustomSrcEdit::WMSetText(TMessage& Message) {
  // Another program may send the message: a read-only editor keeps its
  // text (code still sets Text).
  if (ReadOnly()) {
    Message.Result = 0;
    return;
  }
  const auto* text = reinterpret_cast<const Char*>(Message.LParam);
  // A null pointer clears the text.
  SetText(text ? String(text) : String());
  Message.Result = 1;
}

// ---------------------------------------------------------------------------
// The cursor, input methods and dropped files

void TCustomSrcEdit::WMSetCursor(TMessage& Message) {
  // Limited to the client area of the editor's own window at run time; borders, scroll bars and
  // design mode keep the inherited cursor.
  if (LOWORD(Message.LParam) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == Handle() &&
      !ComponentState().Contains(csDesigning)) {
    UpdateMouseCursor();
    Message.Result = 1;
    return;
  }
  inherited::WndProc(Message);
}

void TCustomSrcEdit::UpdateMouseCursor() {
  POINT p{};
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  TCursor cursor;
  if (p.x < fGutterWidth) {
    cursor = fGutter->Cursor();
  } else {
    const TBufferCoord at = DisplayToBufferPos(PixelsToRowColumn(p.x, p.y));
    // The arrow shows text that can be dragged. While the mouse is captured, as during selecting,
    // the normal cursor stays.
    if (fOptions.Contains(eoDragDropEditing) && !MouseCapture() && IsPointInSelection(at))
      cursor = crArrow;
    else
      cursor = Cursor();
    // The event comes first and the keyboard handlers last, both after the default choice.
    if (OnMouseCursor) OnMouseCursor(this, at, cursor);
    fKbdHandler->ExecuteMouseCursor(this, at, cursor);
  }
  ::SetCursor(Screen()->Cursors(cursor));
}

void TCustomSrcEdit::WMImeComposition(TMessage& Message) {
  if ((static_cast<DWORD>(Message.LParam) & GCS_RESULTSTR) != 0) {
    if (HIMC imc = ImmGetContext(Handle())) {
      // The context is released even if the command throws.
      TScopeExit release([this, imc] { ImmReleaseContext(Handle(), imc); });
      // With no buffer the call returns the size in bytes: 4 bytes are two characters. Zero or a
      // negative error value inserts nothing.
      const LONG bytes = ImmGetCompositionStringW(imc, GCS_RESULTSTR, nullptr, 0);
      if (bytes > 0) {
        String text(static_cast<size_t>(bytes) / sizeof(Char), u'\0');
        ImmGetCompositionStringW(imc, GCS_RESULTSTR, text.data(), static_cast<DWORD>(bytes));
        // The command's data is the zero-terminated result.
        CommandProcessor(ecImeStr, 0, const_cast<Char*>(text.c_str()));
      }
    }
  }
  inherited::WndProc(Message);
}

void TCustomSrcEdit::WMImeNotify(TMessage& Message) {
  // Gives the input method the editor's font as it opens or closes, so that composed text looks
  // like the text around it.
  if (Message.WParam == IMN_SETOPENSTATUS) {
    if (HIMC imc = ImmGetContext(Handle())) {
      LOGFONTW font{};
      GetObjectW(Font()->Handle(), sizeof font, &font);
      ImmSetCompositionFont(imc, &font);
      ImmReleaseContext(Handle(), imc);
    }
  }
  inherited::WndProc(Message);
}

void TCustomSrcEdit::WMDropFiles(TMessage& Message) {
  auto drop = reinterpret_cast<HDROP>(Message.WParam);
  // Frees the drop's memory on every way out, including when no handler is set.
  TScopeExit finish([drop] { DragFinish(drop); });
  Message.Result = 0;
  if (!OnDropFiles) return;
  POINT at{};
  DragQueryPoint(drop, &at);
  TOwned<TStringList> names = MakeOwned<TStringList>();
  // This index asks for the number of files and not for a name.
  const UINT count = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // Each name's length first: a path may be longer than 260 characters.
    const UINT length = DragQueryFile(drop, i, nullptr, 0);
    String name(length, u'\0');
    // The extra character is room for the terminator. The name is then cut to what was really
    // copied.
    name.resize(DragQueryFile(drop, i, name.data(), length + 1));
    names->Add(name);
  }
  // The list is freed when this method ends, so a handler must copy what it wants to keep.
  OnDropFiles(this, at.x, at.y, names.get());
}

void TCustomSrcEdit::DestroyWnd() {
  // Both deregistrations need the window handle, so they come before the inherited call destroys
  // it.
  if (fOptions.Contains(eoDropFiles) && !ComponentState().Contains(csDesigning) && HandleAllocated())
    DragAcceptFiles(Handle(), FALSE);
  RevokeTextDrop();
  inherited::DestroyWnd();
}

// ---------------------------------------------------------------------------
// Focus and the mouse

void TCustomSrcEdit::SetFocus() {
  // The control added last stands in for the editor. If it cannot take the focus nothing happens;
  // neither an earlier one nor the editor is tried.
  if (!fFocusList.empty()) {
    TWinControl* last = fFocusList.back();
    if (last->CanFocus()) last->SetFocus();
    return;
  }
  inherited::SetFocus();
}

void TCustomSrcEdit::AddFocusControl(TWinControl* aControl) {
  if (!aControl) return;
  // Added even if already listed, and the last entry is the one SetFocus uses.
  fFocusList.push_back(aControl);
  // A control freed first leaves the list.
  aControl->FreeNotification(this);
}

void TCustomSrcEdit::RemoveFocusControl(TWinControl* aControl) {
  // Takes out every entry for the control.
  fFocusList.erase(std::remove(fFocusList.begin(), fFocusList.end(), aControl), fFocusList.end());
}

bool TCustomSrcEdit::GetPositionOfMouse(TBufferCoord& aPos) {
  POINT p{};
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  // Outside the control the result is false and aPos stays as it was.
  if (p.x < 0 || p.y < 0 || p.x > Width() || p.y > Height()) return false;
  aPos = DisplayToBufferPos(PixelsToRowColumn(p.x, p.y));
  return true;
}

// Empty when the mouse is outside the editor.
String TCustomSrcEdit::WordAtMouse() {
  TBufferCoord at;
  return GetPositionOfMouse(at) ? GetWordAtRowCol(at) : String();
}

}  // namespace editor
