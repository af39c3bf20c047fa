// Edits and memos: controls over the window layer's "EDIT" class. Their
// settings live in the control while there is no window and go to the
// window by its EM_ messages once there is one; EN_CHANGE comes back from
// the parent as CN_COMMAND and becomes OnChange.

#include <algorithm>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/internal/StdCtrls.h"
#include "platform/win/WinEdit.h"

using namespace stdctrls_detail;
using namespace vcl_detail;

// ---------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FAutoSize = true;
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  CreateSubClass(params, u"EDIT");
  params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  switch (FAlignment) {
    case taRightJustify: params.Style |= ES_RIGHT; break;
    case taCenter: params.Style |= ES_CENTER; break;
    default: break;
  }
  if (FReadOnly) params.Style |= ES_READONLY;
  if (!FHideSelection) params.Style |= ES_NOHIDESEL;
  if (FNumbersOnly) params.Style |= ES_NUMBER;
  if (FCharCase == ecUpperCase) params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) params.Style |= ES_LOWERCASE;
  if (FPasswordChar) params.Style |= ES_PASSWORD;
  if (FBorderStyle == bsSingle) {
    if (Ctl3D())
      params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      params.Style |= WS_BORDER;
  }
  params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TCustomEdit::CreateWnd() {
  FCreating = true;
  {
    TScopeExit created([this] { FCreating = false; });
    TWinControl::CreateWnd();
  }
  HWND h = Handle();
  SendMessage(h, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
  if (FPasswordChar) SendMessage(h, EM_SETPASSWORDCHAR, FPasswordChar, 0);
  if (!FTextHint.empty()) SendMessage(h, EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(FTextHint.c_str()));
  SendMessage(h, EM_SETMODIFY, FModified ? 1 : 0, 0);
  SendMessage(h, EM_SETSEL, static_cast<WPARAM>(FKeepSelStart), FKeepSelEnd);
  AdjustHeight();
}

void TCustomEdit::DestroyWnd() {
  FModified = SendMessage(Handle(), EM_GETMODIFY, 0, 0) != 0;
  DWORD s0 = 0, s1 = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s0), reinterpret_cast<LPARAM>(&s1));
  FKeepSelStart = static_cast<Integer>(s0);
  FKeepSelEnd = static_cast<Integer>(s1);
  TWinControl::DestroyWnd();
}

void TCustomEdit::AdjustHeight() {
  // A single line is as high as its font with the border and the margins.
  if (!FAutoSize || dynamic_cast<TCustomMemo*>(this) || ComponentState().Contains(csLoading)) return;
  const Integer border = FBorderStyle == bsSingle ? (Ctl3D() ? 4 : 2) : 0;
  SetHeight(FontHeight(Font()) + border + 4);
}

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  RecreateWnd();
  AdjustHeight();
}

void TCustomEdit::SetReadOnly(bool value) {
  FReadOnly = value;
  if (HandleAllocated()) SendMessage(Handle(), EM_SETREADONLY, value ? 1 : 0, 0);
}

void TCustomEdit::SetMaxLength(Integer value) {
  FMaxLength = std::max(value, 0);
  if (HandleAllocated()) SendMessage(Handle(), EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

void TCustomEdit::SetPasswordChar(Char value) {
  if (FPasswordChar == value) return;
  FPasswordChar = value;
  if (HandleAllocated()) {
    SendMessage(Handle(), EM_SETPASSWORDCHAR, value, 0);
    Invalidate();
  }
}

void TCustomEdit::SetTextHint(const String& value) {
  FTextHint = value;
  if (HandleAllocated()) SendMessage(Handle(), EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(FTextHint.c_str()));
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
  if (FCharCase == value) return;
  FCharCase = value;
  // The window takes the case as it is made; text already there follows,
  // every letter of it as the window turns typed ones.
  if (value == ecUpperCase) SetText(AnsiUpperCase(Text()));
  if (value == ecLowerCase) SetText(AnsiLowerCase(Text()));
  RecreateWnd();
}

void TCustomEdit::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool value) {
  if (FHideSelection == value) return;
  FHideSelection = value;
  RecreateWnd();
}

void TCustomEdit::SetNumbersOnly(bool value) {
  if (FNumbersOnly == value) return;
  FNumbersOnly = value;
  RecreateWnd();
}

bool TCustomEdit::Modified() {
  if (HandleAllocated()) return SendMessage(Handle(), EM_GETMODIFY, 0, 0) != 0;
  return FModified;
}

void TCustomEdit::SetModified(bool value) {
  FModified = value;
  if (HandleAllocated()) SendMessage(Handle(), EM_SETMODIFY, value ? 1 : 0, 0);
}

bool TCustomEdit::CanUndo() { return HandleAllocated() && SendMessage(Handle(), EM_CANUNDO, 0, 0) != 0; }

Integer TCustomEdit::SelStart() {
  DWORD s0 = 0, s1 = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s0), reinterpret_cast<LPARAM>(&s1));
  return static_cast<Integer>(s0);
}

Integer TCustomEdit::SelLength() {
  DWORD s0 = 0, s1 = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s0), reinterpret_cast<LPARAM>(&s1));
  return static_cast<Integer>(s1 - s0);
}

void TCustomEdit::SetSelStart(Integer value) {
  SendMessage(Handle(), EM_SETSEL, static_cast<WPARAM>(std::max(value, 0)), std::max(value, 0));
}

void TCustomEdit::SetSelLength(Integer value) {
  const Integer start = SelStart();
  SendMessage(Handle(), EM_SETSEL, static_cast<WPARAM>(start), std::max(start + value, 0));
}

String TCustomEdit::SelText() {
  const String text = Text();
  const size_t start = std::min(static_cast<size_t>(SelStart()), text.size());
  return text.substr(start, static_cast<size_t>(SelLength()));
}

void TCustomEdit::SetSelText(const String& value) {
  SendMessage(Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(value.c_str()));
}

void TCustomEdit::SelectAll() {
  if (HandleAllocated()) SendMessage(Handle(), EM_SETSEL, 0, -1);
}

void TCustomEdit::ClearSelection() { SendMessage(Handle(), WM_CLEAR, 0, 0); }
void TCustomEdit::CopyToClipboard() { SendMessage(Handle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { SendMessage(Handle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { SendMessage(Handle(), WM_PASTE, 0, 0); }
void TCustomEdit::Undo() {
  if (HandleAllocated()) SendMessage(Handle(), WM_UNDO, 0, 0);
}
void TCustomEdit::ClearUndo() {
  if (HandleAllocated()) SendMessage(Handle(), EM_EMPTYUNDOBUFFER, 0, 0);
}
void TCustomEdit::Clear() { SetText(String()); }

void TCustomEdit::Change() {
  TControl::Changed();
  if (OnChange) OnChange(this);
}

void TCustomEdit::KeyDown(Word& key, TShiftState shift) {
  auto alive = FLife.Watch();
  TWinControl::KeyDown(key, shift);
  // A handler that freed the control leaves nothing for the window to do.
  if (!*alive) key = 0;
}

void TCustomEdit::KeyUp(Word& key, TShiftState shift) {
  auto alive = FLife.Watch();
  TWinControl::KeyUp(key, shift);
  if (!*alive) key = 0;
}

void TCustomEdit::KeyPress(Char& key) {
  auto alive = FLife.Watch();
  TWinControl::KeyPress(key);
  if (!*alive) key = 0;
}

void TCustomEdit::DoEnter() {
  // Tabbing into an edit selects its text, as on Windows; a click places
  // the caret instead.
  if (FAutoSelect && !(GetKeyState(VK_LBUTTON) < 0) && !dynamic_cast<TCustomMemo*>(this)) SelectAll();
  TWinControl::DoEnter();
}

void TCustomEdit::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_PAINT:
      // The edit paints itself with BeginPaint: painting for it here first
      // would leave it nothing to paint.
      if (message.WParam == 0) {
        DefWndProc(message);
        return;
      }
      break;
    case CN_COMMAND:
      if (HIWORD(message.WParam) == EN_CHANGE && !FCreating) Change();
      return;
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORSTATIC: {
      auto dc = reinterpret_cast<HDC>(message.WParam);
      SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Font()->Color())));
      // A read-only or disabled edit keeps its own colour, as the class
      // library's edits do (the window would take the face colour).
      SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(Color())));
      message.Result = reinterpret_cast<LRESULT>(ColorBrush(Color()));
      return;
    }
    case CM_TEXTCHANGED:
      // The window says nothing of a multi-line text set by the program,
      // nor is there a window to say it: OnChange comes from here then.
      TWinControl::WndProc(message);
      if (!HandleAllocated() || (GetWindowLongPtr(Handle(), GWL_STYLE) & ES_MULTILINE)) Change();
      return;
    case CM_FONTCHANGED:
      TWinControl::WndProc(message);
      AdjustHeight();
      return;
    default:
      break;
  }
  TWinControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// TMemoStrings

std::vector<Integer> TMemoStrings::LineStarts(const String& text) const {
  std::vector<Integer> starts;
  if (text.empty()) {
    starts.push_back(0);
    return starts;
  }
  starts.push_back(0);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      starts.push_back(static_cast<Integer>(i + 2));
      ++i;
    } else if (text[i] == u'\n' || text[i] == u'\r') {
      starts.push_back(static_cast<Integer>(i + 1));
    }
  }
  // A text that ends in a break has no empty line after it; the last entry
  // is then where the text ends.
  if (starts.back() != static_cast<Integer>(text.size())) starts.push_back(static_cast<Integer>(text.size()));
  return starts;
}

Integer TMemoStrings::GetCount() const {
  const String text = FMemo->Text();
  if (text.empty()) return 0;
  return static_cast<Integer>(LineStarts(text).size()) - 1;
}

String TMemoStrings::Get(Integer index) const {
  const String text = FMemo->Text();
  const std::vector<Integer> starts = LineStarts(text);
  if (text.empty() || index < 0 || index >= static_cast<Integer>(starts.size()) - 1)
    Error(u"List index out of bounds (%d)", index);
  const Integer from = starts[static_cast<size_t>(index)];
  Integer to = starts[static_cast<size_t>(index) + 1];
  // One break ends the line: CR LF, or a lone LF or CR.
  if (to > from && text[static_cast<size_t>(to) - 1] == u'\n') {
    --to;
    if (to > from && text[static_cast<size_t>(to) - 1] == u'\r') --to;
  } else if (to > from && text[static_cast<size_t>(to) - 1] == u'\r') {
    --to;
  }
  return text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

void TMemoStrings::Replace(Integer from, Integer to, const String& with) {
  if (FMemo->HandleAllocated()) {
    // Through the window, so that its limit holds and EN_CHANGE follows.
    HWND h = FMemo->Handle();
    SendMessage(h, EM_SETSEL, static_cast<WPARAM>(from), to);
    SendMessage(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(with.c_str()));
    return;
  }
  String text = FMemo->Text();
  text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), with);
  if (FMemo->MaxLength() > 0 && static_cast<Integer>(text.size()) > FMemo->MaxLength())
    text.resize(static_cast<size_t>(FMemo->MaxLength()));
  FMemo->SetText(text);
}

void TMemoStrings::Insert(Integer index, const String& s) {
  const String text = FMemo->Text();
  const Integer count = GetCount();
  if (index < 0 || index > count) Error(u"List index out of bounds (%d)", index);
  if (index < count) {
    const Integer at = LineStarts(text)[static_cast<size_t>(index)];
    Replace(at, at, s + u"\r\n");
    return;
  }
  const Integer end = static_cast<Integer>(text.size());
  const bool broken = text.empty() || text.back() == u'\n' || text.back() == u'\r';
  Replace(end, end, broken ? s + u"\r\n" : u"\r\n" + s);
}

void TMemoStrings::Delete(Integer index) {
  const String text = FMemo->Text();
  const Integer count = GetCount();
  if (index < 0 || index >= count) Error(u"List index out of bounds (%d)", index);
  const std::vector<Integer> starts = LineStarts(text);
  Integer from = starts[static_cast<size_t>(index)], to = starts[static_cast<size_t>(index) + 1];
  // The last line without a break of its own takes the one before it along.
  const bool lastUnbroken = index == count - 1 && text.back() != u'\n' && text.back() != u'\r';
  if (lastUnbroken && index > 0) from = static_cast<Integer>(Get(index - 1).size()) + starts[static_cast<size_t>(index) - 1];
  Replace(from, to, String());
}

void TMemoStrings::Put(Integer index, const String& s) {
  const String text = FMemo->Text();
  if (index < 0 || index >= GetCount()) Error(u"List index out of bounds (%d)", index);
  const Integer from = LineStarts(text)[static_cast<size_t>(index)];
  Replace(from, from + static_cast<Integer>(Get(index).size()), s);
}

void TMemoStrings::Clear() { FMemo->SetText(String()); }

String TMemoStrings::GetTextStr() const { return FMemo->Text(); }

void TMemoStrings::SetTextStr(const String& text) {
  // Lone CR and LF become the window's CR LF.
  String adjusted;
  adjusted.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r') {
      adjusted += u"\r\n";
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (text[i] == u'\n') {
      adjusted += u"\r\n";
    } else {
      adjusted += text[i];
    }
  }
  if (adjusted != FMemo->Text()) FMemo->SetText(adjusted);
}

void TMemoStrings::SetUpdateState(bool updating) {
  if (!FMemo->HandleAllocated()) return;
  SendMessage(FMemo->Handle(), WM_SETREDRAW, updating ? 0 : 1, 0);
  if (!updating) FMemo->Invalidate();
}

// ---------------------------------------------------------------------------
// TCustomMemo

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner) {
  SetBounds(Left(), Top(), 185, 89);
  FAutoSize = false;
  FControlStyle.Exclude(csFixedHeight);
  FLines.reset(NewObject<TMemoStrings>(this));
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  params.Style &= ~static_cast<DWORD>(ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_PASSWORD);
  params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
  if (FWantReturns) params.Style |= ES_WANTRETURN;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) params.Style |= WS_HSCROLL;
  // Without wrapping, lines run on to the right.
  if (!FWordWrap || FScrollBars == ssHorizontal || FScrollBars == ssBoth) params.Style |= ES_AUTOHSCROLL;
}

void TCustomMemo::SetScrollBars(TScrollStyle value) {
  if (FScrollBars == value) return;
  FScrollBars = value;
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool value) {
  if (FWordWrap == value) return;
  FWordWrap = value;
  RecreateWnd();
}

TPoint TCustomMemo::CaretPos() {
  const Integer pos = SelStart();
  const auto line = static_cast<Integer>(SendMessage(Handle(), EM_LINEFROMCHAR, static_cast<WPARAM>(pos), 0));
  const auto start = static_cast<Integer>(SendMessage(Handle(), EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  return Point(pos - start, line);
}

void TCustomMemo::SetCaretPos(const TPoint& value) {
  const auto start = static_cast<Integer>(SendMessage(Handle(), EM_LINEINDEX, static_cast<WPARAM>(value.Y), 0));
  if (start < 0) return;
  SetSelStart(start + value.X);
  SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
}

void TCustomMemo::KeyPress(Char& key) {
  auto alive = FLife.Watch();
  TCustomEdit::KeyPress(key);
  // Enter that no default button took is still not the memo's; Ctrl+Enter
  // (a line feed) breaks the line all the same.
  if (*alive && key == u'\r' && !FWantReturns) key = 0;
}

void TCustomMemo::WndProc(TMessage& message) {
  if (message.Msg == WM_GETDLGCODE) {
    TCustomEdit::WndProc(message);
    if (FWantTabs)
      message.Result |= DLGC_WANTTAB;
    else
      message.Result &= ~DLGC_WANTTAB;
    // A memo that does not want Enter leaves it to the default button.
    if (!FWantReturns) message.Result &= ~DLGC_WANTALLKEYS;
    return;
  }
  if (message.Msg == WM_CHAR && message.WParam == u'\t' && !FWantTabs) return;
  TCustomEdit::WndProc(message);
}
