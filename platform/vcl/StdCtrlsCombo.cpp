// Combo boxes: an edit (csDropDown) or a painted text (csDropDownList)
// beside a button, and a popup list window under them. While the list is
// down the combo box holds the mouse: a release over an item chooses it, a
// click elsewhere closes the list; the keys move through it, Enter chooses
// and Escape closes, F4 and Alt+Down open and close it.

#include <algorithm>

#include "platform/rtl/Strings.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/internal/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

using namespace stdctrls_detail;
using namespace vcl_detail;

// The edit of a csDropDown combo box: its keys go to the combo box first.
class TComboEditControl : public TCustomEdit {
  QM_CLASS(TComboEditControl, TCustomEdit)
 public:
  explicit TComboEditControl(TCustomComboBox* combo) : TCustomEdit(combo), FCombo(combo) {
    // Sizing by font is turned off before the border changes, because SetBorderStyle ends in
    // AdjustHeight, which would otherwise set a height of its own. PlaceEdit alone decides the
    // bounds. The combo box paints the border and is the tab stop, so the edit has neither.
    FAutoSize = false;
    SetBorderStyle(bsNone);
    SetTabStop(false);
  }

 protected:
  void KeyDown(Word& key, TShiftState shift) override {
    // The watch is on the edit's own life. A key handler may free the combo box or switch it to a
    // style without an edit, and either one destroys this object during the call.
    auto alive = FLife.Watch();
    FCombo->KeyDown(key, shift);
    if (!*alive) {
      key = 0;
      return;
    }
    // A key the combo box used comes back as 0 and stops here, so Down chooses an item without
    // also moving the caret.
    if (key != 0) TCustomEdit::KeyDown(key, shift);
  }
  void KeyPress(Char& key) override {
    auto alive = FLife.Watch();
    FCombo->KeyPress(key);
    if (!*alive) key = 0;
  }
  void Change() override {
    // FSettingText marks text put in by the combo box itself. Without this test SetItemIndex would
    // raise OnChange and have its index looked up again, which for duplicate items could give an
    // earlier one.
    if (FCombo->FSettingText) return;
    // Typed text that equals an item makes it the chosen one; anything else leaves the index at
    // -1. With the item "Red", typing "Re" gives -1 and the final "d" gives its index.
    FCombo->FItemIndex = FCombo->FItems->IndexOf(Text());
    FCombo->Change();
  }
  void WndProc(TMessage& message) override {
    switch (message.Msg) {
      case CM_WANTSPECIALKEY:
        // While the list is down, Enter and Escape are claimed as ordinary keys so that they reach
        // ComboKey. With the list up they stay dialog keys for the form's default and cancel
        // buttons.
        if (FCombo->FDroppedDown && (message.WParam == VK_RETURN || message.WParam == VK_ESCAPE)) {
          message.Result = 1;
          return;
        }
        break;
      case WM_KILLFOCUS:
        // Focus passing from the edit to the combo box itself is no reason to close the list;
        // focus going to another window is.
        if (FCombo->FDroppedDown && reinterpret_cast<HWND>(message.WParam) != FCombo->Handle())
          FCombo->CloseUp(false);
        break;
      default:
        break;
    }
    TCustomEdit::WndProc(message);
  }

 private:
  // Not owned: the combo box holds this edit in FEdit and destroys it in SetStyle or its
  // destructor.
  TCustomComboBox* FCombo;
};
QM_CLASS_IMPL(TComboEditControl)

// The popup list: a list box in a window of its own above everything,
// which never takes the activation or the focus.
class TComboListControl : public TCustomListBox {
  QM_CLASS(TComboListControl, TCustomListBox)
 public:
  // FVisible stays false; SetDroppedDown and CloseUp show and hide the window directly with
  // SetWindowPos.
  explicit TComboListControl(TCustomComboBox* combo) : TCustomListBox(combo) { FVisible = false; }
  bool CanFocus() override { return false; }

 protected:
  void CreateParams(TCreateParams& params) override {
    TCustomListBox::CreateParams(params);
    // The style is replaced, not extended, which drops WS_CHILD. As a popup with no parent the
    // list can reach beyond the edges of the form.
    params.Style = WS_POPUP | WS_BORDER | WS_VSCROLL | WS_CLIPSIBLINGS;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    params.WndParent = nullptr;
  }
  // Moving through the popup is not yet a choice. The combo box reads the list's index in CloseUp
  // and raises its own events from there.
  void SelectionChanged() override {}
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_MOUSEACTIVATE) {
      // A click must not activate the popup: the focus would leave the combo box, and WM_KILLFOCUS
      // would close the list before the release could choose an item.
      message.Result = MA_NOACTIVATE;
      return;
    }
    TCustomListBox::WndProc(message);
  }
};
QM_CLASS_IMPL(TComboListControl)

// ---------------------------------------------------------------------------
// TCustomComboBox

TCustomComboBox::TCustomComboBox(TComponent* owner) : TCustomControl(owner) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csFixedHeight, csAcceptsControls};
  SetBounds(0, 0, 145, 21);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // The items come before SetStyle, which can read the current text from them while there is no
  // edit.
  FItems.reset(NewObject<TStringList>());
  FItems->OnChanging = TNotifyDelegate(this, &TCustomComboBox::ItemsChanging);
  FItems->OnChange = TNotifyDelegate(this, &TCustomComboBox::ItemsChanged);
  SetStyle(csDropDown);
}

TCustomComboBox::~TCustomComboBox() {
  // The edit and the list go before the items they show.
  FEdit.reset();
  FList.reset();
  FItems.reset();
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
  // An equal style is not enough to return: in the constructor FStyle may already be csDropDown
  // while the edit has yet to be made.
  if (FStyle == value && (FEdit != nullptr) == (value == csDropDown || value == csSimple)) return;
  // The text is read before the edit appears or goes, since GetText takes it from the edit if
  // there is one and from the chosen item if not. Going to a style without an edit, text that
  // matches no item is lost and the index becomes -1.
  const String keep = GetText();
  FStyle = value;
  if (value == csDropDown || value == csSimple) {
    if (!FEdit) {
      FEdit.reset(NewObject<TComboEditControl>(this));
      FEdit->SetParent(this);
      FEdit->SetMaxLength(FMaxLength);
    }
    FSettingText = true;
    FEdit->SetText(keep);
    FSettingText = false;
  } else if (FEdit) {
    FEdit.reset();
    FItemIndex = FItems->IndexOf(keep);
  }
  PlaceEdit();
  Invalidate();
}

String TCustomComboBox::GetText() {
  if (FEdit) return FEdit->Text();
  return FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Strings(FItemIndex) : String();
}

void TCustomComboBox::SetTextValue(const String& value) {
  if (FEdit) {
    FSettingText = true;
    FEdit->SetText(value);
    FSettingText = false;
    FItemIndex = FItems->IndexOf(value);
  } else {
    // Without an edit only an item can be shown, so a text that is not in the list clears the
    // choice.
    FItemIndex = FItems->IndexOf(value);
  }
  Invalidate();
}

// Sets the choice without raising Click, Select or Change; ChooseItem is the path for choices made
// by the user. An index out of range counts as -1, which empties the edit.
void TCustomComboBox::SetItemIndex(Integer value) {
  if (value < -1 || value >= FItems->Count()) value = -1;
  FItemIndex = value;
  if (FEdit) {
    FSettingText = true;
    FEdit->SetText(value >= 0 ? FItems->Strings(value) : String());
    FEdit->SelectAll();
    FSettingText = false;
  }
  Invalidate();
}

void TCustomComboBox::SetSorted(bool value) {
  FSorted = value;
  FItems->SetSorted(value);
}

void TCustomComboBox::SetMaxLength(Integer value) {
  // The limit is kept here as well, so that SetStyle can give it to an edit made later. A negative
  // value becomes 0, which EM_LIMITTEXT takes as the window's own default limit.
  FMaxLength = std::max(value, 0);
  if (FEdit) FEdit->SetMaxLength(FMaxLength);
}

// Runs before the items change and notes the text, object and count that ItemsChanged needs to
// find the chosen item again. With nothing chosen there is nothing to follow.
void TCustomComboBox::ItemsChanging(TObject*) {
  FChosenKnown = FItemIndex >= 0 && FItemIndex < FItems->Count();
  if (!FChosenKnown) return;
  FChosenText = FItems->Strings(FItemIndex);
  FChosenObject = FItems->Objects(FItemIndex);
  FChosenCount = FItems->Count();
}

void TCustomComboBox::ItemsChanged(TObject*) {
  // The choice is an item, not a position: items inserted or deleted
  // before it, or a sort, leave the same item chosen; when it went, none
  // is. An item changed in place (as many as before) stays the choice.
  if (FChosenKnown) {
    FChosenKnown = false;
    // The old position is tried first, so among equal items the chosen one stays if it has not
    // moved. Otherwise the first match wins: with A, B, C and B chosen at 1, inserting X at the
    // front leaves A at 1, and the search finds B at 2.
    const bool same = FItemIndex >= 0 && FItemIndex < FItems->Count() &&
                      FItems->Strings(FItemIndex) == FChosenText && FItems->Objects(FItemIndex) == FChosenObject;
    if (!same) {
      const Integer before = FItemIndex;
      FItemIndex = -1;
      for (Integer i = 0; i < FItems->Count(); ++i)
        if (FItems->Strings(i) == FChosenText && FItems->Objects(i) == FChosenObject) {
          FItemIndex = i;
          break;
        }
      // No match but the same count means an edit in place: B renamed to Q at 1 keeps index 1. If
      // B was deleted, the count fell from 3 to 2 and the index stays -1.
      if (FItemIndex < 0 && FItems->Count() == FChosenCount) FItemIndex = before;
    }
  }
  if (FItemIndex >= FItems->Count()) FItemIndex = -1;
  // The popup has its own copy of the items, which must be renewed while it is in sight.
  if (FDroppedDown && FList) FList->Items()->Assign(FItems.get());
  Invalidate();
}

// In a style with an edit the keyboard focus sits in that child window, and the combo box still
// counts as focused.
bool TCustomComboBox::Focused() {
  return TCustomControl::Focused() || (FEdit && FEdit->Focused());
}

TRect TCustomComboBox::ButtonRect() {
  const TRect cr = ClientRect();
  const Integer w = GetSystemMetrics(SM_CXVSCROLL);
  // The 2 pixels on each side leave room for the sunken edge that Paint draws.
  return Rect(cr.Right - 2 - w, 2, cr.Right - 2, cr.Bottom - 2);
}

void TCustomComboBox::PlaceEdit() {
  if (!FEdit) return;
  const TRect b = ButtonRect();
  // With a client width of 145 and a scroll bar width of 17, the button starts at 126 and the edit
  // covers 3 to 125, one pixel short of it. The limits at 0 keep a very small control from giving
  // negative sizes.
  FEdit->SetBounds(3, 3, std::max(b.Left - 4, 0), std::max(Height() - 6, 0));
}

void TCustomComboBox::AdjustHeight() {
  if (ComponentState().Contains(csLoading)) return;
  // A font 13 pixels high gives 21, of which PlaceEdit leaves 15 to the edit.
  SetHeight(FontHeight(Font()) + 8);
}

void TCustomComboBox::CreateWnd() {
  TCustomControl::CreateWnd();
  AdjustHeight();
  PlaceEdit();
}

void TCustomComboBox::Resize() {
  TCustomControl::Resize();
  PlaceEdit();
}

void TCustomComboBox::Change() {
  TControl::Changed();
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  // OnSelect takes the place of OnChange: with a handler there, choosing an item does not call
  // Change.
  if (OnSelect)
    OnSelect(this);
  else
    Change();
}

void TCustomComboBox::ChooseItem(Integer index) {
  // Choosing the item already chosen raises no events, so Down on the last item is silent.
  if (index < 0 || index >= FItems->Count() || index == FItemIndex) return;
  // The Click handler may free the combo box, so Select runs only if it is still alive.
  auto alive = FLife.Watch();
  SetItemIndex(index);
  Click();
  if (!*alive) return;
  Select();
}

void TCustomComboBox::SetDroppedDown(bool value) {
  if (value == FDroppedDown) return;
  if (!value) {
    CloseUp(false);
    return;
  }
  // OnDropDown runs before the items are copied and counted, so a handler can fill them at the
  // last moment. It may also free or hide the combo box, and then nothing opens.
  auto alive = FLife.Watch();
  if (OnDropDown) OnDropDown(this);
  if (!*alive || !Showing()) return;
  if (!FList) FList.reset(NewObject<TComboListControl>(this));
  FList->Font()->Assign(Font());
  FList->Items()->Assign(FItems.get());
  FList->SetItemIndex(FItemIndex);
  // An empty list still shows one row. The 2 added to the height are the top and bottom border
  // lines: 20 items with FDropDownCount at 8 and rows of 13 pixels give 8 * 13 + 2 = 106.
  const Integer rows = std::clamp(FItems->Count(), 1, FDropDownCount);
  const Integer h = rows * FList->ItemHeight() + 2;
  // The window's own client origin: the form's frame lies between.
  POINT below{0, Height()};
  ::ClientToScreen(Handle(), &below);
  // For a combo box 21 high with its bottom at 721 on a screen 768 high, a list of 106 would end
  // at 827. It moves up by 127 to 594 and so ends at 700, the top of the combo box.
  TPoint p = Point(below.x, below.y);
  // Above the combo box when there is no room below it.
  if (p.Y + h > GetSystemMetrics(SM_CYSCREEN)) p.Y -= Height() + h;
  FList->SetBounds(p.X, p.Y, Width(), h);
  SetWindowPos(FList->Handle(), HWND_TOPMOST, p.X, p.Y, Width(), h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FList->SetTopIndex(FItemIndex);
  // Set before the capture is taken, so that from then on WndProc hands mouse messages to
  // DroppedMouse.
  FDroppedDown = true;
  SetCapture(Handle());
  Invalidate();
}

void TCustomComboBox::CloseUp(bool choose) {
  if (!FDroppedDown) return;
  // The state is cleared first because ReleaseCapture sends WM_CAPTURECHANGED at once; with
  // FDroppedDown already false, that message does not close the list a second time.
  FDroppedDown = false;
  FButtonDown = false;
  FDropClick = false;
  // The list's index is read before any event handler runs. OnCloseUp comes last and sees the new
  // choice.
  const Integer chosen = FList ? FList->ItemIndex() : -1;
  if (FList && FList->HandleAllocated())
    SetWindowPos(FList->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  if (GetCapture() == Handle()) ReleaseCapture();
  Invalidate();
  auto alive = FLife.Watch();
  if (choose) ChooseItem(chosen);
  if (!*alive) return;
  if (OnCloseUp) OnCloseUp(this);
}

// Returns true when the key was used, and KeyDown then zeroes it. F4 closes without choosing,
// while Alt+Up and Alt+Down close with the highlighted item. Alt+F4 is let through, as Windows
// uses it to close the window.
bool TCustomComboBox::ComboKey(Word key, TShiftState shift) {
  const bool alt = shift.Contains(ssAlt);
  if (key == VK_F4 && !alt) {
    SetDroppedDown(!FDroppedDown);
    return true;
  }
  if (alt && (key == VK_DOWN || key == VK_UP)) {
    if (FDroppedDown)
      CloseUp(true);
    else
      SetDroppedDown(true);
    return true;
  }
  const Integer n = FItems->Count();
  if (FDroppedDown) {
    Integer at = FList->ItemIndex();
    // A page is one row less than is shown, so one row stays in sight: 8 rows of 20 items move by
    // 7. It is at least 1, so the key still moves in a very short list.
    const Integer page = std::max(std::min(FDropDownCount, n) - 1, 1);
    switch (key) {
      case VK_RETURN: CloseUp(true); return true;
      case VK_ESCAPE: CloseUp(false); return true;
      case VK_UP: at = std::max(at - 1, 0); break;
      case VK_DOWN: at = std::min(at + 1, n - 1); break;
      case VK_PRIOR: at = std::max(at - page, 0); break;
      case VK_NEXT: at = std::min(at + page, n - 1); break;
      case VK_HOME: at = 0; break;
      case VK_END: at = n - 1; break;
      default: return false;
    }
    // In an empty list the steps above can give -1, which is not passed on; the key still counts
    // as used.
    if (n > 0) FList->SetItemIndex(at);
    return true;
  }
  if (n == 0) return false;
  const bool list = !FEdit;
  switch (key) {
    // With the list up the arrows choose at once, events included. From -1, both Up and Down land
    // on item 0.
    case VK_UP: ChooseItem(std::max(FItemIndex - 1, 0)); return true;
    case VK_DOWN: ChooseItem(std::min(FItemIndex + 1, n - 1)); return true;
    case VK_PRIOR:
    case VK_HOME:
      // With an edit, Home, End and the page keys are left to it for moving the caret.
      if (!list) return false;
      ChooseItem(0);
      return true;
    case VK_NEXT:
    case VK_END:
      if (!list) return false;
      ChooseItem(n - 1);
      return true;
    default: return false;
  }
}

void TCustomComboBox::KeyDown(Word& key, TShiftState shift) {
  auto alive = FLife.Watch();
  TCustomControl::KeyDown(key, shift);
  if (!*alive) {
    key = 0;
    return;
  }
  if (key != 0 && ComboKey(key, shift)) key = 0;
  if (!*alive) key = 0;
}

void TCustomComboBox::KeyPress(Char& key) {
  auto alive = FLife.Watch();
  TCustomControl::KeyPress(key);
  if (!*alive) {
    key = 0;
    return;
  }
  // Enter and Escape were the list's.
  if (FDroppedDown && (key == u'\r' || key == 27)) key = 0;
  // With an edit the character is typed there. Control characters are never used for the search.
  if (FEdit || key < u' ') return;
  // A letter chooses the next item that starts with it.
  const Integer n = FItems->Count();
  const String k = UpperCase(String(1, key));
  // The character is used up even if no item starts with it.
  key = 0;
  const Integer from = FDroppedDown ? FList->ItemIndex() : FItemIndex;
  for (Integer step = 1; step <= n; ++step) {
    // The search starts after the current item and wraps round: with 5 items and 3 current it
    // tries 4, 0, 1, 2, 3. With none current, -1 + 1 + 5 gives 0. The current item comes last, so
    // repeating a letter walks through its matches.
    const Integer i = ((from < 0 ? -1 : from) + step + n) % n;
    const String s = FItems->Strings(i);
    if (!s.empty() && UpperCase(s.substr(0, 1)) == k) {
      if (FDroppedDown)
        FList->SetItemIndex(i);
      else
        ChooseItem(i);
      return;
    }
  }
}

void TCustomComboBox::DroppedMouse(TMessage& message) {
  // The combo box holds the capture, so positions arrive in its own coordinates even over the
  // list. They go to screen coordinates and from there to the list's.
  const TPoint m = LParamToPoint(message.LParam);
  POINT sp{m.X, m.Y};
  ::ClientToScreen(Handle(), &sp);
  const TPoint screen = Point(sp.x, sp.y);
  ::ScreenToClient(FList->Handle(), &sp);
  const TPoint inList = Point(sp.x, sp.y);
  const bool overList = FList->ClientRect().Contains(inList);
  RECT wr;
  GetWindowRect(FList->Handle(), &wr);
  // The whole window counts here, with border and scroll bar, so a press on those does not close
  // the list as a press elsewhere does.
  const bool overListWindow = ToTRect(wr).Contains(screen);
  switch (message.Msg) {
    case WM_MOUSEMOVE:
      if (overList) {
        const Integer i = FList->ItemAtPos(inList, true);
        if (i >= 0 && i != FList->ItemIndex()) FList->SetItemIndex(i);
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A new press ends the click that opened the list. A press on the combo box itself closes
      // the list and does not reopen it, because WndProc returns after this method.
      FDropClick = false;
      if (!overListWindow) CloseUp(false);
      break;
    case WM_LBUTTONUP:
      // This also serves a single drag: press on the button, move onto an item, release to choose
      // it.
      if (overList && FList->ItemAtPos(inList, true) >= 0) {
        FList->SetItemIndex(FList->ItemAtPos(inList, true));
        CloseUp(true);
      } else if (FDropClick) {
        // The release of the click that opened the list keeps it open.
        FDropClick = false;
        FButtonDown = false;
        Invalidate();
      }
      break;
    default:
      break;
  }
  message.Result = 0;
}

void TCustomComboBox::Paint() {
  TCanvas* c = Canvas();
  const TRect cr = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(cr);
  RECT edge = ToRECT(cr);
  DrawEdge(c->Handle(), &edge, EDGE_SUNKEN, BF_RECT);
  RECT b = ToRECT(ButtonRect());
  DrawFrameControl(c->Handle(), &b, DFC_SCROLL,
                   DFCS_SCROLLCOMBOBOX | (FButtonDown ? DFCS_PUSHED | DFCS_FLAT : 0) | (Enabled() ? 0 : DFCS_INACTIVE));
  // The edit is a child window and paints its own text.
  if (FEdit) return;
  // The chosen item, highlighted while the focus is here and the list up.
  TRect text = Rect(3, 3, ButtonRect().Left - 1, cr.Bottom - 3);
  const bool focused = Focused() && !FDroppedDown;
  c->Font()->Assign(Font());
  if (focused) {
    c->Brush()->SetColor(clHighlight);
    c->FillRect(text);
    c->Font()->SetColor(clHighlightText);
  } else if (!Enabled()) {
    c->Font()->SetColor(clGrayText);
  }
  TRect t = text;
  t.Left += 2;
  // DT_NOPREFIX shows an ampersand in an item as it is, not as an accelerator mark.
  DrawTextOn(c, t, GetText(), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (focused) c->DrawFocusRect(text);
}

void TCustomComboBox::WndProc(TMessage& message) {
  auto alive = FLife.Watch();
  const UINT msg = message.Msg;
  // The range covers moves and the three buttons but ends before the wheel, which goes on to the
  // base class.
  if (FDroppedDown && msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK) {
    DroppedMouse(message);
    return;
  }
  switch (msg) {
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return;
    case CM_WANTSPECIALKEY:
      if (FDroppedDown && (message.WParam == VK_RETURN || message.WParam == VK_ESCAPE)) {
        message.Result = 1;
        return;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!Focused() && CanFocus()) {
        SetFocus();
        if (!*alive) return;
      }
      // Without an edit the whole control works as the button; with one, only the button itself
      // opens the list.
      if (!FEdit || ButtonRect().Contains(LParamToPoint(message.LParam))) {
        FButtonDown = true;
        SetDroppedDown(true);
        if (!*alive) return;
        // The list may have stayed up, through OnDropDown or because the control is not showing.
        // Then no release is awaited and the button comes up again.
        FDropClick = FDroppedDown;
        if (!FDroppedDown) FButtonDown = false;
        Invalidate();
      }
      break;
    }
    case WM_SETFOCUS:
      TCustomControl::WndProc(message);
      if (*alive && FEdit && FEdit->HandleAllocated()) {
        ::SetFocus(FEdit->Handle());
        FEdit->SelectAll();
      }
      Invalidate();
      return;
    case WM_KILLFOCUS:
      // The focus moving on to the combo box's own edit leaves the list open.
      if (FDroppedDown && (!FEdit || reinterpret_cast<HWND>(message.WParam) != FEdit->Handle())) CloseUp(false);
      if (!*alive) return;
      Invalidate();
      break;
    case WM_CAPTURECHANGED:
      // Another window taking the mouse closes the list, since releases outside could no longer be
      // seen.
      if (FDroppedDown && reinterpret_cast<HWND>(message.LParam) != Handle()) CloseUp(false);
      if (!*alive) return;
      break;
    case CM_ENABLEDCHANGED:
      // The edit is a window of its own and has to be enabled and disabled along with the combo
      // box.
      if (FEdit) FEdit->SetEnabled(Enabled());
      break;
    case CM_FONTCHANGED:
      TCustomControl::WndProc(message);
      // The height follows the new font first; the edit is then fitted into it.
      AdjustHeight();
      PlaceEdit();
      return;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}
