/*
 * Paints the flat button of an action tool bar and sets up the bar that makes such buttons. Paint
 * works from back to front: the face, the edge, the image, then the caption, with one running x
 * that the image pushes to the right. What it shows comes from the button's own state, except the
 * checked look, which it asks of its client's action. CreateControl is where the bar decides which
 * kind of button it gets.
 */
#include "platform/vcl/ActnCtrls.h"

#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

void TCustomButtonControl::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(r);
  auto* action = ActionClient() ? dynamic_cast<TCustomAction*>(ActionClient()->Action()) : nullptr;
  const bool checked = action && action->Checked();
  // A press counts only while the mouse is still over the button; a checked action keeps it sunken
  // wherever the mouse is.
  const bool down = (Pressed() && MouseInControl()) || checked;
  RECT edge = ToRECT(r);
  if (down)
    DrawEdge(c->Handle(), &edge, BDR_SUNKENOUTER, BF_RECT);
  else if (MouseInControl() && Enabled())
    DrawEdge(c->Handle(), &edge, BDR_RAISEDINNER, BF_RECT);
  const Integer shift = down ? 1 : 0;

  // With r.Left 0 and an image 16 wide, the image starts at 7 and the caption at 7 + 16 + 4 = 27;
  // while down, at 8 and 28.
  Integer x = r.Left + 7 + shift;
  if (HasImage()) {
    TCustomImageList* images = Images();
    // A disabled action's image is greyed, as the image list draws it.
    images->Draw(c, x, r.Top + (r.Height() - images->Height()) / 2 + shift, ImageIndex(), Enabled());
    x += images->Width() + 4;
  }
  const String caption = Caption();
  if (caption.empty()) return;
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  RECT text{x, r.Top + shift, r.Right - 7 + shift, r.Bottom + shift};
  const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  if (Enabled()) {
    c->Font()->SetColor(clBtnText);
    DrawText(c->Handle(), caption.c_str(), -1, &text, flags);
  } else {
    // The classic disabled look: the text etched, highlight under shadow.
    RECT lower = text;
    OffsetRect(&lower, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    DrawText(c->Handle(), caption.c_str(), -1, &lower, flags);
    c->Font()->SetColor(clBtnShadow);
    DrawText(c->Handle(), caption.c_str(), -1, &text, flags);
  }
}

TCustomActionToolBar::TCustomActionToolBar(TComponent* owner) : TCustomActionBar(owner) {
  FAlign = alTop;
  SetHeight(26);
}

TCustomActionControl* TCustomActionToolBar::CreateControl(TActionClientItem*) {
  return NewObject<TCustomButtonControl>(static_cast<TComponent*>(this));
}

void InitializeActnCtrlsUnit() { RegisterClass(TActionToolBar::StaticClass()); }
void FinalizeActnCtrlsUnit() { UnRegisterClass(TActionToolBar::StaticClass()); }

QM_CLASS_IMPL(TCustomButtonControl)
QM_CLASS_IMPL(TCustomActionToolBar)
QM_CLASS_IMPL(TActionToolBar)
