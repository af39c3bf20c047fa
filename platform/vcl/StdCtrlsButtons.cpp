// Buttons, check boxes and radio buttons, painted by the class library with
// the window layer's frame controls. A press is the mouse held inside the
// control or the Space key held down; releasing it over the control is the
// click. Enter and Escape reach the default and the cancel button as dialog
// keys from the form.

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/internal/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

using namespace stdctrls_detail;
using namespace vcl_detail;

// ---------------------------------------------------------------------------
// TButtonControl

TButtonControl::TButtonControl(TComponent* owner) : TCustomControl(owner) {
  // Clicks come from our own press and release, not from the mouse alone.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csCaptureMouse};
  SetTabStop(true);
}

void TButtonControl::SetPressed(bool value) {
  if (FPressed == value) return;
  FPressed = value;
  Invalidate();
}

void TButtonControl::DrawCaption(TRect rect, UINT flags, bool focusRect) {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  const String text = Caption();
  DrawTextLook(c, rect, text, flags, Enabled(), Font()->Color());
  if (!focusRect) return;
  // The focus rectangle hugs the caption.
  const TSize s = MeasureText(Font(), text.empty() ? String(u" ") : text, DT_SINGLELINE, 0);
  Integer left = rect.Left;
  if (flags & DT_CENTER) left = rect.Left + (rect.Width() - s.cx) / 2;
  if (flags & DT_RIGHT) left = rect.Right - s.cx;
  const Integer top = rect.Top + (rect.Height() - s.cy) / 2;
  TRect f = Rect(left - 1, top, left + s.cx + 1, top + s.cy);
  f.Left = std::max(f.Left, 0);
  f.Right = std::min(f.Right, ClientWidth());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->DrawFocusRect(f);
}

void TButtonControl::KeyDown(Word& key, TShiftState shift) {
  auto alive = FLife.Watch();
  TCustomControl::KeyDown(key, shift);
  if (!*alive) {
    key = 0;
    return;
  }
  if (key == VK_SPACE && !FSpaceDown && !FMouseDown) {
    FSpaceDown = true;
    SetPressed(true);
    key = 0;
  }
}

void TButtonControl::KeyUp(Word& key, TShiftState shift) {
  auto alive = FLife.Watch();
  TCustomControl::KeyUp(key, shift);
  if (!*alive) {
    key = 0;
    return;
  }
  if (key == VK_SPACE && FSpaceDown) {
    FSpaceDown = false;
    SetPressed(false);
    key = 0;
    Activate();
  }
}

void TButtonControl::DoExit() {
  FSpaceDown = false;
  FMouseDown = false;
  SetPressed(false);
  TCustomControl::DoExit();
}

void TButtonControl::WndProc(TMessage& message) {
  auto alive = FLife.Watch();
  switch (message.Msg) {
    case WM_GETDLGCODE:
      message.Result = DialogCode();
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A click takes the focus first, as on Windows.
      if (!Focused() && CanFocus()) {
        SetFocus();
        if (!*alive) return;
      }
      TCustomControl::WndProc(message);
      if (!*alive) return;
      FMouseDown = true;
      FSpaceDown = false;
      SetPressed(true);
      return;
    case WM_MOUSEMOVE:
      if (FMouseDown) {
        SetPressed(ClientRect().Contains(LParamToPoint(message.LParam)));
      }
      break;
    case WM_LBUTTONUP: {
      const bool click = FMouseDown && FPressed;
      FMouseDown = false;
      SetPressed(false);
      TCustomControl::WndProc(message);
      if (*alive && click) Activate();
      return;
    }
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      FMouseDown = false;
      if (!FSpaceDown) SetPressed(false);
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    case CM_DIALOGCHAR:
      if (Enabled() && IsAccel(static_cast<Word>(message.WParam), Caption()) && CanFocus()) {
        message.Result = 1;
        SetFocus();
        if (*alive) Activate();
        return;
      }
      break;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 75, 25);
  SetParentColor(false);
  SetColor(clBtnFace);
}

void TButton::SetDefault(bool value) {
  if (FDefault == value) return;
  FDefault = value;
  TCustomForm* form = GetParentForm(this);
  TWinControl* focused = form ? form->ActiveControl() : nullptr;
  if (!dynamic_cast<TButton*>(focused)) FActive = value;
  Invalidate();
}

void TButton::Click() {
  // The modal result goes to the form first: a handler may still change it.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  HDC dc = c->Handle();
  if (FActive || Focused()) {
    // The button Enter goes to wears a dark frame.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(r);
    r.Inflate(-1, -1);
  }
  RECT rr = ToRECT(r);
  if (Pressed() && (FActive || Focused())) {
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    c->Brush()->SetColor(clBtnShadow);
    c->FrameRect(r);
  } else {
    DrawFrameControl(dc, &rr, DFC_BUTTON, DFCS_BUTTONPUSH | (Pressed() ? DFCS_PUSHED : 0) | (Enabled() ? 0 : DFCS_INACTIVE));
  }
  TRect text = r;
  text.Inflate(-2, -2);
  if (Pressed()) text.Offset(1, 1);
  DrawCaption(text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, false);
  if (Focused()) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    r.Inflate(-3, -3);
    c->DrawFocusRect(r);
  }
}

void TButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_DIALOGCHAR:
      // A push button's accelerator clicks it where the focus is: the
      // control the user was typing in keeps the focus.
      if (Enabled() && IsAccel(static_cast<Word>(message.WParam), Caption()) && CanFocus()) {
        message.Result = 1;
        Click();
        return;
      }
      break;
    case CM_DIALOGKEY:
      if (((message.WParam == VK_RETURN && FActive) || (message.WParam == VK_ESCAPE && FCancel)) &&
          KeyDataToShiftState(message.LParam).Empty() && CanFocus()) {
        message.Result = 1;
        Click();
        return;
      }
      break;
    case CM_FOCUSCHANGED: {
      auto* sender = reinterpret_cast<TWinControl*>(message.LParam);
      const bool active = dynamic_cast<TButton*>(sender) ? sender == this : FDefault;
      if (active != FActive) {
        FActive = active;
        Invalidate();
      }
      break;
    }
    default:
      break;
  }
  TButtonControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// Check boxes and radio buttons

namespace {

// The box (or the circle) beside the caption, on the side the alignment
// leaves, and the caption with its focus rectangle.
void PaintCheckLike(TButtonControl* control, TCanvas* c, UINT state, TAlignment alignment, bool focused,
                    const std::function<void(TRect, UINT, bool)>& caption) {
  const TRect cr = control->ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(control->Color());
  c->FillRect(cr);
  constexpr Integer box = 13;
  const Integer top = (cr.Height() - box) / 2;
  const bool boxLeft = alignment != taLeftJustify;
  RECT b = ToRECT(boxLeft ? Bounds(0, top, box, box) : Bounds(cr.Right - box, top, box, box));
  UINT s = state;
  if (control->Pressed()) s |= DFCS_PUSHED;
  if (!control->Enabled()) s |= DFCS_INACTIVE;
  DrawFrameControl(c->Handle(), &b, DFC_BUTTON, s);
  const TRect text = boxLeft ? Rect(box + 4, 0, cr.Right, cr.Bottom) : Rect(0, 0, cr.Right - box - 4, cr.Bottom);
  caption(text, DT_LEFT | DT_VCENTER | DT_SINGLELINE, focused);
}

}  // namespace

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 97, 17); }

void TCustomCheckBox::SetState(TCheckBoxState value) {
  if (FState == value) return;
  FState = value;
  Invalidate();
  // Every change of state is a click, whoever made it.
  if (!ClicksDisabled()) Click();
}

void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: SetState(FAllowGrayed ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Invalidate();
}

void TCustomCheckBox::Paint() {
  UINT s = DFCS_BUTTONCHECK;
  if (FState == cbChecked) s |= DFCS_CHECKED;
  if (FState == cbGrayed) s |= DFCS_BUTTON3STATE | DFCS_CHECKED;
  PaintCheckLike(this, Canvas(), s, FAlignment, Focused(),
                 [this](TRect r, UINT flags, bool focus) { DrawCaption(r, flags, focus); });
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 113, 17);
  // Only the checked one of a group is a tab stop; the arrows reach the rest.
  SetTabStop(false);
}

void TRadioButton::SetChecked(bool value) {
  if (FChecked == value) return;
  FChecked = value;
  SetTabStop(value);
  Invalidate();
  if (!value) return;
  if (TWinControl* p = Parent()) {
    for (Integer i = 0; i < p->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(p->Controls(i)); r && r != this) r->SetChecked(false);
  }
  Changed();
  if (!ClicksDisabled()) Click();
}

void TRadioButton::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Invalidate();
}

void TRadioButton::Paint() {
  PaintCheckLike(this, Canvas(), DFCS_BUTTONRADIO | (FChecked ? DFCS_CHECKED : 0), FAlignment, Focused(),
                 [this](TRect r, UINT flags, bool focus) { DrawCaption(r, flags, focus); });
}

void TRadioButton::WndProc(TMessage& message) {
  if (message.Msg == WM_SETFOCUS) {
    // Moving onto a radio button with the arrow keys checks it.
    auto alive = FLife.Watch();
    TButtonControl::WndProc(message);
    if (!*alive) return;
    for (int vk : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})
      if (GetKeyState(vk) < 0 && !FChecked) {
        SetChecked(true);
        break;
      }
    return;
  }
  TButtonControl::WndProc(message);
}
