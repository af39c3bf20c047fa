// Labels, group boxes and static texts, the accelerator test they share with
// the buttons, and the unit's registration of every standard control.

#include "platform/vcl/StdCtrls.h"

#include <algorithm>
#include <map>

#include "platform/rtl/Strings.h"
#include "platform/vcl/internal/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

using namespace stdctrls_detail;
using namespace vcl_detail;

// Only the first single ampersand counts, and a doubled one is skipped as a literal: in "Save &&
// E&xit" the pair is passed over and X matches, in either case. The bound i + 1 < size makes an
// empty caption or a trailing ampersand answer false without reading past the end.
bool IsAccel(Word key, const String& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return AnsiUpperChar(caption[i + 1]) == AnsiUpperChar(static_cast<Char>(key));
  }
  return false;
}

namespace stdctrls_detail {

// Draws with the canvas's current font on a transparent background. DrawTextW changes its
// rectangle when DT_CALCRECT is among the flags, so rect is copied back for callers that measure.
void DrawTextOn(TCanvas* canvas, TRect& rect, const String& text, UINT flags) {
  // An empty measure makes the canvas select its font (and its colour).
  canvas->TextExtent(String());
  HDC dc = canvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  RECT r = ToRECT(rect);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
  rect = ToTRect(r);
}

// Takes rect by value, so the caller's rectangle stays as it was. The colour is set on the
// canvas's font and left there, which is why callers assign their own font to the canvas before
// each drawing.
void DrawTextLook(TCanvas* canvas, TRect rect, const String& text, UINT flags, bool enabled, TColor color) {
  if (enabled) {
    canvas->Font()->SetColor(color);
    DrawTextOn(canvas, rect, text, flags);
    return;
  }
  // The classic disabled look: the text embossed in the 3-D colours.
  TRect r = rect;
  // The highlight copy goes one pixel right and down and is drawn first, so that the shadow copy,
  // drawn at the true position, lies on top of it.
  r.Offset(1, 1);
  canvas->Font()->SetColor(clBtnHighlight);
  DrawTextOn(canvas, r, text, flags);
  canvas->Font()->SetColor(clBtnShadow);
  DrawTextOn(canvas, rect, text, flags);
}

UINT AlignmentFlags(TAlignment a) {
  switch (a) {
    case taRightJustify: return DT_RIGHT;
    case taCenter: return DT_CENTER;
    default: return DT_LEFT;
  }
}

// One solid brush per resolved RGB value, created on first request and shared from then on. The
// cache keeps the handle, so a caller must not delete it. If creation fails, the entry stays null
// and the next call for that colour tries again.
HBRUSH ColorBrush(TColor color) {
  static std::map<COLORREF, HBRUSH> brushes;
  const auto rgb = static_cast<COLORREF>(ColorToRGB(color));
  HBRUSH& b = brushes[rgb];
  if (!b) b = CreateSolidBrush(rgb);
  return b;
}

// Changes a borrowed focus link held by a label or static text. The holder registers with the new
// control so that its Notification is called when that control goes; ForgetFocusControl then
// clears the pointer. Null is accepted and simply ends the link.
void LinkFocusControl(TComponent* holder, TWinControl*& focus, TWinControl* value) {
  if (focus == value) return;
  if (focus) focus->RemoveFreeNotification(holder);
  focus = value;
  if (value) value->FreeNotification(holder);
}

void ForgetFocusControl(TWinControl*& focus, TComponent* component, TOperation operation) {
  if (operation == opRemove && component == focus) focus = nullptr;
}

// Shared message handling for labels and static texts. True means the message is used up and the
// caller's WndProc must stop; false lets it go on to the inherited handler. Text and font changes
// therefore return false even though the bounds were adjusted here, so the base class sees them
// too.
bool CaptionMessage(TControl* holder, TMessage& message, TWinControl* focus, bool showAccel,
                    const std::function<void()>& adjustBounds) {
  switch (message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      adjustBounds();
      holder->Invalidate();
      return false;
    case CM_DIALOGCHAR:
      if (!focus || !showAccel || !holder->Enabled()) return false;
      // The accelerator is used up only if the linked control can take the focus now; otherwise
      // the character stays free for another control to claim.
      if (!IsAccel(static_cast<Word>(message.WParam), holder->Caption()) || !focus->CanFocus()) return false;
      focus->SetFocus();
      message.Result = 1;
      return true;
    default:
      return false;
  }
}

}  // namespace stdctrls_detail

// ---------------------------------------------------------------------------
// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  // csOpaque makes a new label start out non-transparent, since SetTransparent keeps its state in
  // that style flag and not in a field of its own.
  FControlStyle.Include(csOpaque);
  FControlStyle.Include(csReplicatable);
  SetBounds(0, 0, 65, 17);
  FAutoSize = true;
}

void TCustomLabel::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout value) {
  if (FLayout == value) return;
  FLayout = value;
  Invalidate();
}

// Wrapping changes the measured size, so the bounds are adjusted before repainting. Alignment and
// layout only move the text inside the present bounds, and their setters just invalidate.
void TCustomLabel::SetWordWrap(bool value) {
  if (FWordWrap == value) return;
  FWordWrap = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
  if (FShowAccelChar == value) return;
  FShowAccelChar = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetEllipsisPosition(TEllipsisPosition value) {
  if (FEllipsisPosition == value) return;
  FEllipsisPosition = value;
  // A label that shortens its text keeps the size it was given.
  if (value != epNone) FAutoSize = false;
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* value) { LinkFocusControl(this, FFocusControl, value); }

void TCustomLabel::SetTransparent(bool value) {
  if (Transparent() == value) return;
  if (value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

// AdjustBounds does nothing when auto-sizing is off, so turning it off keeps the present size and
// turning it on fits the label at once.
void TCustomLabel::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  TGraphicControl::SetAutoSize(value);
  AdjustBounds();
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  ForgetFocusControl(FFocusControl, component, operation);
}

// While csLoading is set AdjustBounds returns early, so changes made during loading don't resize
// the label one by one. The fit is made here once, after the inherited call.
void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

// Serves both measuring and painting, so that the two use the same flags. With DT_CALCRECT in
// flags, rect receives the size and nothing is drawn; otherwise the text is painted in the enabled
// or disabled look.
void TCustomLabel::DoDrawText(TRect& rect, UINT flags) {
  String text = GetLabelText();
  // An empty caption still measures one line high.
  if ((flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == u"&"))) text += u" ";
  // Without accelerators an ampersand is an ordinary character; DT_NOPREFIX makes it print instead
  // of underlining the next one.
  if (!FShowAccelChar) flags |= DT_NOPREFIX;
  Canvas()->Font()->Assign(Font());
  if (FEllipsisPosition != epNone) {
    flags &= ~static_cast<UINT>(DT_EXPANDTABS);
    flags |= FEllipsisPosition == epPathEllipsis  ? DT_PATH_ELLIPSIS
             : FEllipsisPosition == epEndEllipsis ? DT_END_ELLIPSIS
                                                  : DT_WORD_ELLIPSIS;
    // The shortening works on one line unless the label wraps.
    if (!FWordWrap) flags |= DT_SINGLELINE;
  }
  // Measuring skips DrawTextLook, whose disabled look would draw twice and which returns no
  // rectangle to its caller.
  if (flags & DT_CALCRECT) {
    DrawTextOn(Canvas(), rect, text, flags);
    return;
  }
  DrawTextLook(Canvas(), rect, text, flags, Enabled(), Font()->Color());
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!Transparent()) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  }
  // The brush is cleared only after the background has been filled with the solid one; text is
  // then drawn over whatever lies beneath.
  c->Brush()->SetStyle(bsClear);
  UINT flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | AlignmentFlags(FAlignment);
  if (FLayout != tlTop) {
    // Measure first, then move the text down to the middle or the bottom.
    TRect calc = r;
    DoDrawText(calc, flags | DT_CALCRECT);
    const Integer h = calc.Height();
    // In a label 40 high with text 16 high, tlBottom moves the text down 24 and the middle layout
    // 12. Text taller than the label gives a negative dy, so it starts above the top edge.
    const Integer dy = FLayout == tlBottom ? r.Height() - h : (r.Height() - h) / 2;
    r.Top += dy;
    r.Bottom = r.Top + h;
  }
  DoDrawText(r, flags);
}

// Fits the label to its caption when auto-sizing is on. The text and flags are prepared much as in
// DoDrawText, including the blank that gives an empty caption one line of height, so a change to
// the drawing flags usually has to be made in both places.
void TCustomLabel::AdjustBounds() {
  if (ComponentState().Contains(csLoading) || !FAutoSize) return;
  Canvas()->Font()->Assign(Font());
  TRect r = ClientRect();
  // An unwrapped label is measured in a very wide rectangle, so its present width can't limit the
  // result. A wrapped one keeps its width as the limit for breaking lines.
  if (!FWordWrap) r.Right = r.Left + 0x7FFF;
  // The canvas of a graphic control needs a parent to draw on: measure on
  // the screen instead when there is none yet.
  String text = GetLabelText();
  if (text.empty() || (FShowAccelChar && text == u"&")) text += u" ";
  UINT flags = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | (FShowAccelChar ? 0 : DT_NOPREFIX);
  const TSize s = MeasureText(Font(), text, flags, r.Width());
  Integer x = Left();
  // Keeps the right edge in place: a label at 100 with width 65 whose text measures 40 moves to
  // 125, and both before and after it ends at 165. For the other alignments the left edge stays.
  if (FAlignment == taRightJustify) x += Width() - s.cx;
  SetBounds(x, Top(), s.cx, s.cy);
}

void TCustomLabel::WndProc(TMessage& message) {
  if (CaptionMessage(this, message, FFocusControl, FShowAccelChar, [this] { AdjustBounds(); })) return;
  TGraphicControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// TCustomGroupBox

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
  // Assigns the whole style set, replacing what the base constructor put there. csAcceptsControls
  // lets the box hold other controls.
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable, csParentBackground};
  SetBounds(0, 0, 185, 105);
}

// Keeps child controls clear of the caption and frame. With a font 16 high, an incoming rectangle
// of 0, 0, 185, 105 becomes 2, 18, 183, 103.
void TCustomGroupBox::AdjustClientRect(TRect& rect) {
  TCustomControl::AdjustClientRect(rect);
  rect.Top += FontHeight(Font());
  rect.Left += 2;
  rect.Top += 2;
  rect.Right -= 2;
  rect.Bottom -= 2;
}

// The order matters: background, then frame, then a filled patch that breaks the frame's top line,
// then the caption over the patch.
void TCustomGroupBox::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  const Integer h = FontHeight(Font());
  const TRect cr = ClientRect();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(cr);
  // The top line starts at half the font height, so it runs through the middle of the caption.
  RECT frame{0, h / 2, cr.Right, cr.Bottom};
  DrawEdge(c->Handle(), &frame, EDGE_ETCHED, BF_RECT);
  const String text = Caption();
  if (text.empty()) return;
  const TSize s = MeasureText(Font(), text, DT_SINGLELINE, 0);
  // The patch starts 8 pixels in and is 4 wider than the text, leaving 2 pixels free on each side.
  // A caption 40 wide clears 8 to 52 and is drawn from 10. The brush must still be solid here.
  TRect tr = Rect(8, 0, 8 + s.cx + 4, h);
  c->FillRect(tr);
  tr.Left += 2;
  c->Brush()->SetStyle(bsClear);
  DrawTextLook(c, tr, text, DT_SINGLELINE | DT_LEFT, Enabled(), Font()->Color());
}

void TCustomGroupBox::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      // A new font changes the top inset that AdjustClientRect computes, so the children are
      // aligned again as well as the box repainted. The message still goes on to the inherited
      // handler.
      Invalidate();
      Realign();
      break;
    case CM_DIALOGCHAR:
      // Its accelerator takes the focus to the first control inside.
      if (Enabled() && IsAccel(static_cast<Word>(message.WParam), Caption()) && CanFocus()) {
        if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
        // The character counts as handled even when the box holds no control that can take the
        // focus.
        message.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// TCustomStaticText

TCustomStaticText::TCustomStaticText(TComponent* owner) : TCustomControl(owner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csReplicatable, csDoubleClicks};
  SetBounds(0, 0, 65, 17);
  FAutoSize = true;
}

// One set of flags for measuring and painting. AdjustBounds takes DT_WORDBREAK out again, while
// Paint keeps it, so a control with a fixed size wraps its caption.
UINT TCustomStaticText::TextFlags() const {
  return DT_EXPANDTABS | DT_WORDBREAK | AlignmentFlags(FAlignment) | (FShowAccelChar ? 0 : DT_NOPREFIX);
}

void TCustomStaticText::SetAlignment(TAlignment value) {
  if (FAlignment == value) return;
  FAlignment = value;
  Invalidate();
}

void TCustomStaticText::SetBorderStyle(TStaticBorderStyle value) {
  if (FBorderStyle == value) return;
  FBorderStyle = value;
  AdjustBounds();
  Invalidate();
}

void TCustomStaticText::SetFocusControl(TWinControl* value) { LinkFocusControl(this, FFocusControl, value); }

void TCustomStaticText::SetShowAccelChar(bool value) {
  if (FShowAccelChar == value) return;
  FShowAccelChar = value;
  AdjustBounds();
  Invalidate();
}

// Transparency is held in FTransparent and passed on to the parent-background setting, so the two
// change together.
void TCustomStaticText::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  SetParentBackground(value);
  Invalidate();
}

void TCustomStaticText::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  TCustomControl::SetAutoSize(value);
  AdjustBounds();
}

void TCustomStaticText::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  ForgetFocusControl(FFocusControl, component, operation);
}

// Same order as in the label: the inherited call first, then the single fit that was held back
// during loading.
void TCustomStaticText::Loaded() {
  TCustomControl::Loaded();
  AdjustBounds();
}

void TCustomStaticText::AdjustBounds() {
  if (ComponentState().Contains(csLoading) || !FAutoSize) return;
  String text = Caption();
  if (text.empty()) text = u" ";
  // The width passed is 0, so word breaking has to be off; otherwise the caption would be measured
  // as wrapped at every chance.
  const TSize s = MeasureText(Font(), text, TextFlags() & ~static_cast<UINT>(DT_WORDBREAK), 0);
  // The border takes room on both sides, in width and in height. With a BorderSize of 1, text
  // measuring 40 by 13 gives a control of 42 by 15.
  const Integer b = 2 * BorderSize();
  Integer x = Left();
  // Moves the left side so that a right-justified text keeps its right edge, counting the border
  // as part of the new width.
  if (FAlignment == taRightJustify) x += Width() - (s.cx + b);
  SetBounds(x, Top(), s.cx + b, s.cy + b);
}

// Fills the background, draws the border over it, then shrinks the rectangle so the text stays
// inside the border. A transparent control fills with the parent's colour, and skips filling when
// the parent has no window yet.
void TCustomStaticText::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  TRect r = ClientRect();
  if (!FTransparent) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  } else if (Parent() && Parent()->HandleAllocated()) {
    // The parent's background shows through.
    c->Brush()->SetColor(Parent()->Color());
    c->FillRect(r);
  }
  if (FBorderStyle != sbsNone) {
    RECT e = ToRECT(r);
    DrawEdge(c->Handle(), &e, FBorderStyle == sbsSunken ? BDR_SUNKENOUTER : BDR_SUNKENOUTER | BF_FLAT,
             BF_RECT | (FBorderStyle == sbsSingle ? BF_MONO : 0));
    r.Inflate(-BorderSize(), -BorderSize());
  }
  c->Brush()->SetStyle(bsClear);
  DrawTextLook(c, r, Caption(), TextFlags(), Enabled(), Font()->Color());
}

void TCustomStaticText::WndProc(TMessage& message) {
  // Passing AdjustBounds as a callback lets the shared helper refit the control without knowing
  // its class.
  if (CaptionMessage(this, message, FFocusControl, FShowAccelChar, [this] { AdjustBounds(); })) return;
  TCustomControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// The unit

void InitializeStdCtrlsUnit() {
  // Only the finished controls are registered, not their TCustom bases or the string list classes.
  // FinalizeStdCtrlsUnit has to name the same classes, so a control added here must be added there
  // too.
  RegisterClasses({TLabel::StaticClass(), TEdit::StaticClass(), TMemo::StaticClass(), TButton::StaticClass(),
                   TCheckBox::StaticClass(), TRadioButton::StaticClass(), TGroupBox::StaticClass(),
                   TStaticText::StaticClass(), TListBox::StaticClass(), TComboBox::StaticClass(),
                   TScrollBar::StaticClass()});
}

void FinalizeStdCtrlsUnit() {
  UnRegisterClasses({TLabel::StaticClass(), TEdit::StaticClass(), TMemo::StaticClass(), TButton::StaticClass(),
                     TCheckBox::StaticClass(), TRadioButton::StaticClass(), TGroupBox::StaticClass(),
                     TStaticText::StaticClass(), TListBox::StaticClass(), TComboBox::StaticClass(),
                     TScrollBar::StaticClass()});
}

// These classes publish no properties of their own in this unit; what they offer comes from their
// ancestors. A class that adds properties uses QM_CLASS_INFO below instead.
QM_CLASS_IMPL(TLabel)
QM_CLASS_IMPL(TMemoStrings)
QM_CLASS_IMPL(TMemo)
QM_CLASS_IMPL(TButtonControl)
QM_CLASS_IMPL(TCheckBox)
QM_CLASS_IMPL(TCustomGroupBox)
QM_CLASS_IMPL(TGroupBox)
QM_CLASS_IMPL(TStaticText)
QM_CLASS_IMPL(TListBoxStrings)
QM_CLASS_IMPL(TListBox)
QM_CLASS_IMPL(TComboBox)

QM_CLASS_INFO(TCustomLabel, "StdCtrls") {
  // Each entry ties a published name to its reader and writer, so assigning the property by name
  // runs the same setter as code does, with its repainting and resizing. Defaults should agree
  // with the state a new control starts in.
  d.Property(u"Alignment", &TCustomLabel::Alignment, &TCustomLabel::SetAlignment).Default(taLeftJustify);
  d.Property(u"EllipsisPosition", &TCustomLabel::EllipsisPosition, &TCustomLabel::SetEllipsisPosition)
      .Default(epNone);
  d.Property(u"FocusControl", &TCustomLabel::FocusControl, &TCustomLabel::SetFocusControl);
  d.Property(u"Layout", &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop);
  d.Property(u"ShowAccelChar", &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(1);
  // Given without a default, unlike its neighbours; the value is derived from csOpaque in the
  // control style.
  d.Property(u"Transparent", &TCustomLabel::Transparent, &TCustomLabel::SetTransparent);
  d.Property(u"WordWrap", &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(0);
}

QM_CLASS_INFO(TCustomEdit, "StdCtrls") {
  d.Property(u"Alignment", &TCustomEdit::Alignment, &TCustomEdit::SetAlignment).Default(taLeftJustify);
  d.Property(u"AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(1);
  d.Property(u"BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle).Default(bsSingle);
  d.Property(u"CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase).Default(ecNormal);
  d.Property(u"HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection).Default(1);
  d.Property(u"MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength).Default(0);
  // Events name the same member for reading and writing.
  d.Property(u"OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange);
  d.Property(u"NumbersOnly", &TCustomEdit::NumbersOnly, &TCustomEdit::SetNumbersOnly).Default(0);
  d.Property(u"PasswordChar", &TCustomEdit::PasswordCharValue, &TCustomEdit::SetPasswordChar).Default(0);
  d.Property(u"ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(0);
  d.Property(u"TextHint", &TCustomEdit::TextHint, &TCustomEdit::SetTextHint);
}

// Text is read through StoredText but written through the ordinary SetText.
QM_CLASS_INFO(TEdit, "StdCtrls") { d.Property(u"Text", &TEdit::StoredText, &TEdit::SetText); }

QM_CLASS_INFO(TCustomMemo, "StdCtrls") {
  // Lines has no fixed default; IsLinesStored decides whether there is something to store. Items
  // of the list box and combo box work the same way.
  d.Property(u"Lines", &TCustomMemo::Lines, &TCustomMemo::SetLines).Stored(&TCustomMemo::IsLinesStored);
  d.Property(u"ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars).Default(ssNone);
  d.Property(u"WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns).Default(1);
  d.Property(u"WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs).Default(0);
  d.Property(u"WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(1);
}

QM_CLASS_INFO(TButton, "StdCtrls") {
  d.Property(u"Cancel", &TButton::Cancel, &TButton::SetCancel).Default(0);
  d.Property(u"Default", &TButton::Default, &TButton::SetDefault).Default(0);
  d.Property(u"ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
}

QM_CLASS_INFO(TCustomCheckBox, "StdCtrls") {
  d.Property(u"Alignment", &TCustomCheckBox::Alignment, &TCustomCheckBox::SetAlignment).Default(taRightJustify);
  d.Property(u"AllowGrayed", &TCustomCheckBox::AllowGrayed, &TCustomCheckBox::SetAllowGrayed).Default(0);
  // Checked and State are both published, each with its own setter, and their defaults agree: not
  // checked and cbUnchecked.
  d.Property(u"Checked", &TCustomCheckBox::CheckedValue, &TCustomCheckBox::SetChecked).Default(0);
  d.Property(u"State", &TCustomCheckBox::State, &TCustomCheckBox::SetState).Default(cbUnchecked);
}

QM_CLASS_INFO(TRadioButton, "StdCtrls") {
  d.Property(u"Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment).Default(taRightJustify);
  d.Property(u"Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(0);
}

QM_CLASS_INFO(TCustomStaticText, "StdCtrls") {
  d.Property(u"Alignment", &TCustomStaticText::Alignment, &TCustomStaticText::SetAlignment).Default(taLeftJustify);
  d.Property(u"BorderStyle", &TCustomStaticText::BorderStyle, &TCustomStaticText::SetBorderStyle).Default(sbsNone);
  d.Property(u"FocusControl", &TCustomStaticText::FocusControl, &TCustomStaticText::SetFocusControl);
  d.Property(u"ShowAccelChar", &TCustomStaticText::ShowAccelChar, &TCustomStaticText::SetShowAccelChar).Default(1);
  d.Property(u"Transparent", &TCustomStaticText::Transparent, &TCustomStaticText::SetTransparent).Default(0);
}

QM_CLASS_INFO(TCustomListBox, "StdCtrls") {
  d.Property(u"BorderStyle", &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle).Default(bsSingle);
  d.Property(u"ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect).Default(1);
  d.Property(u"ItemHeight", &TCustomListBox::StoredItemHeight, &TCustomListBox::SetItemHeight).Default(0);
  // -1 stands for no selected item, here and in the combo box.
  d.Property(u"ItemIndex", &TCustomListBox::ItemIndex, &TCustomListBox::SetItemIndex).Default(-1);
  d.Property(u"Items", &TCustomListBox::Items, &TCustomListBox::SetItems).Stored(&TCustomListBox::IsItemsStored);
  d.Property(u"OnDrawItem", &TCustomListBox::OnDrawItem, &TCustomListBox::OnDrawItem);
  d.Property(u"OnMeasureItem", &TCustomListBox::OnMeasureItem, &TCustomListBox::OnMeasureItem);
  d.Property(u"MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect).Default(0);
  d.Property(u"Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted).Default(0);
  d.Property(u"Style", &TCustomListBox::Style, &TCustomListBox::SetStyle).Default(lbStandard);
}

QM_CLASS_INFO(TCustomComboBox, "StdCtrls") {
  d.Property(u"DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount).Default(8);
  d.Property(u"ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex).Default(-1);
  d.Property(u"Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems).Stored(&TCustomComboBox::IsItemsStored);
  d.Property(u"MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength).Default(0);
  d.Property(u"OnChange", &TCustomComboBox::OnChange, &TCustomComboBox::OnChange);
  d.Property(u"OnCloseUp", &TCustomComboBox::OnCloseUp, &TCustomComboBox::OnCloseUp);
  d.Property(u"OnDropDown", &TCustomComboBox::OnDropDown, &TCustomComboBox::OnDropDown);
  d.Property(u"OnSelect", &TCustomComboBox::OnSelect, &TCustomComboBox::OnSelect);
  d.Property(u"Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted).Default(0);
  d.Property(u"Style", &TCustomComboBox::Style, &TCustomComboBox::SetStyle).Default(csDropDown);
  d.Property(u"Text", &TCustomComboBox::StoredText, &TCustomComboBox::SetText);
}

QM_CLASS_INFO(TScrollBar, "StdCtrls") {
  d.Property(u"Kind", &TScrollBar::Kind, &TScrollBar::SetKind).Default(sbHorizontal);
  d.Property(u"LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange).Default(1);
  // The defaults give a range of 0 to 100 with the position at its lower end and steps of 1.
  d.Property(u"Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100);
  d.Property(u"Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0);
  d.Property(u"OnChange", &TScrollBar::OnChange, &TScrollBar::OnChange);
  d.Property(u"OnScroll", &TScrollBar::OnScroll, &TScrollBar::OnScroll);
  d.Property(u"PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize).Default(0);
  d.Property(u"Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0);
  d.Property(u"SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange).Default(1);
}
