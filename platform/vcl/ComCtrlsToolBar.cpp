// Tool bars and their buttons.

#include <algorithm>

#include "platform/rtl/Collections.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/internal/ComCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

namespace {

// The checked look: face and highlight in a checker, as a button that is
// down but not pressed shows.
void FillDither(HDC dc, const RECT& r) {
  // Neighbouring pixels differ in the parity of x + y, which makes the checker: (1, 1) gets the
  // face colour and (2, 1) the highlight. The right and bottom edges of r are left out.
  const COLORREF face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) SetPixel(dc, x, y, ((x + y) & 1) ? light : face);
}

}  // namespace

// ---------------------------------------------------------------------------
// TToolButtonActionLink

void TToolButtonActionLink::AssignClient(TObject* client) {
  TControlActionLink::AssignClient(client);
  // Null when the client is no tool button. The linked tests below check for that, so the setters
  // that rely on them never use a null button.
  FButton = dynamic_cast<TToolButton*>(client);
}

// Linked means that the button still shows the action's present state. A button whose Down was set
// apart from its action stops following it. The test compares with the value the action holds now,
// so it only works when asked before the action stores a new one.
bool TToolButtonActionLink::IsCheckedLinked() {
  return TControlActionLink::IsCheckedLinked() && FButton && FButton->Down() == CustomAction()->Checked();
}

bool TToolButtonActionLink::IsImageIndexLinked() {
  return TControlActionLink::IsImageIndexLinked() && FButton &&
         FButton->ImageIndex() == CustomAction()->ImageIndex();
}

void TToolButtonActionLink::SetChecked(bool value) {
  if (IsCheckedLinked()) FButton->SetDown(value);
}

void TToolButtonActionLink::SetImageIndex(Integer value) {
  if (IsImageIndexLinked()) FButton->SetImageIndex(value);
}

// ---------------------------------------------------------------------------
// TToolButton

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) {
  // No double clicks: a quick second click is a click again, as a person
  // toggling a check button expects.
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption};
  SetBounds(0, 0, 23, 22);
}

void TToolButton::BeforeDestruction() {
  // Done while the button is still whole. It clears FToolBar, so leaving the parent later does not
  // take the button off the bar a second time.
  if (FToolBar) FToolBar->RemoveButton(this);
  TGraphicControl::BeforeDestruction();
}

// The bar's list follows the parent the button has after the inherited call. A button moved
// between bars leaves the old list before it joins the new one, and one on some other parent has
// no bar.
void TToolButton::SetParent(TWinControl* value) {
  TGraphicControl::SetParent(value);
  auto* bar = dynamic_cast<TToolBar*>(FParent);
  if (bar == FToolBar) return;
  if (FToolBar) FToolBar->RemoveButton(this);
  if (bar) bar->InsertButton(this);
}

// The place in the bar's own list, counting separators and hidden buttons, or -1 without a bar.
Integer TToolButton::Index() {
  if (!FToolBar) return -1;
  auto& list = FToolBar->FButtons;
  return static_cast<Integer>(std::find(list.begin(), list.end(), this) - list.begin());
}

// For changes that can move buttons. Changes that affect only the look call Invalidate alone.
void TToolButton::LayoutChanged() {
  if (FToolBar) FToolBar->ArrangeButtons();
  Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle value) {
  if (FStyle == value) return;
  // Remembered so that only a change from a real button to a gap sets the narrow width; going from
  // one kind of separator to the other keeps the width it has.
  const bool wasSeparator = IsSeparator();
  FStyle = value;
  // A separator made in code is a narrow gap; one read from form text keeps
  // the width the text gave it before its style.
  if (IsSeparator() && !wasSeparator && !ComponentState().Contains(csLoading)) SetWidth(8);
  LayoutChanged();
}

void TToolButton::SetImageIndex(Integer value) {
  if (FImageIndex == value) return;
  FImageIndex = value;
  Invalidate();
}

void TToolButton::SetDown(bool value) {
  if (FDown == value) return;
  // A grouped check button going down lifts the others of its group.
  if (value && FGrouped && FStyle == tbsCheck && FToolBar) {
    // A group is an unbroken run of grouped check buttons next to each other in the bar's list. In
    // G1, G2, separator, G3, pressing G1 lifts G2 but not G3, because each walk stops at the first
    // button that does not belong. The calls below pass false, which skips this block, so they go
    // no deeper.
    const Integer me = Index();
    auto& list = FToolBar->FButtons;
    auto grouped = [](TToolButton* b) { return b->FStyle == tbsCheck && b->FGrouped; };
    for (Integer i = me - 1; i >= 0 && grouped(list[static_cast<size_t>(i)]); --i)
      list[static_cast<size_t>(i)]->SetDown(false);
    for (Integer i = me + 1; i < static_cast<Integer>(list.size()) && grouped(list[static_cast<size_t>(i)]); ++i)
      list[static_cast<size_t>(i)]->SetDown(false);
  }
  FDown = value;
  Invalidate();
}

void TToolButton::SetGrouped(bool value) {
  if (FGrouped == value) return;
  FGrouped = value;
  // Joining a group keeps at most one button of it down: a joining button
  // that is down stays down, and the others of the group come up.
  if (value && FDown && FStyle == tbsCheck) {
    // SetDown returns at once when the value is unchanged, so the flag is cleared first to make it
    // run through the group.
    FDown = false;
    SetDown(true);
  }
}

void TToolButton::SetAllowAllUp(bool value) { FAllowAllUp = value; }

void TToolButton::SetWrap(bool value) {
  if (FWrap == value) return;
  FWrap = value;
  LayoutChanged();
}

void TToolButton::SetIndeterminate(bool value) {
  // Affects only painting: the image is drawn as it is for a disabled button.
  if (FIndeterminate == value) return;
  FIndeterminate = value;
  Invalidate();
}

void TToolButton::Click() {
  FPressed = false;
  // A separator is a gap between buttons: a press there does nothing.
  if (IsSeparator()) return;
  // An ungrouped check button toggles. In a group, a button that is up goes down and lifts the
  // others, while one already down comes up only if FAllowAllUp permits a group with none down.
  // The state changes before the inherited Click, so an OnClick handler reads the new Down.
  if (FStyle == tbsCheck) {
    if (!FGrouped)
      SetDown(!FDown);
    else if (!FDown)
      SetDown(true);
    else if (FAllowAllUp)
      SetDown(false);
  }
  Invalidate();
  // Last: OnClick may free the button.
  TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  // The pressed look is set before the inherited call, because that runs OnMouseDown.
  if (button == mbLeft && !IsSeparator()) {
    FPressed = true;
    Invalidate();
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TToolButton::MouseMove(TShiftState shift, Integer x, Integer y) {
  // While the mouse is captured, moves arrive even from outside the button, with coordinates that
  // may be negative or past its size. Leaving lifts the button and coming back presses it again.
  if (MouseCapture() && !IsSeparator()) {
    // Pressed only while the mouse stays on the button, as a push button.
    const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
    if (inside != FPressed) {
      FPressed = inside;
      Invalidate();
    }
  }
  TGraphicControl::MouseMove(shift, x, y);
}

void TToolButton::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  // For a release that makes a click, TControl::WMMouse calls Click first, which has already
  // cleared FPressed. This covers a release that still finds the button pressed.
  if (button == mbLeft && FPressed) {
    FPressed = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(button, shift, x, y);
}

TControlActionLink* TToolButton::CreateActionLink() {
  // This kind of link also keeps Down and ImageIndex in step with the action.
  return NewObject<TToolButtonActionLink>(static_cast<TObject*>(this));
}

void TToolButton::ActionChange(TObject* sender, bool checkDefaults) {
  TGraphicControl::ActionChange(sender, checkDefaults);
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  // With checkDefaults set, only properties still at their default are taken from the action: Down
  // while it is false and ImageIndex while it is -1. Otherwise the action's values replace
  // whatever the button has.
  if (!checkDefaults || !FDown) SetDown(action->Checked());
  if (!checkDefaults || FImageIndex == -1) SetImageIndex(action->ImageIndex());
}

void TToolButton::WndProc(TMessage& message) {
  switch (message.Msg) {
    case CM_VISIBLECHANGED:
      // A button that hides leaves no gap: the bar closes up.
      TGraphicControl::WndProc(message);
      if (FToolBar) FToolBar->ArrangeButtons();
      return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      // Zero or the button itself in LParam means that the message is about this button, as in
      // TControl::CMMouseEnter.
      if (message.LParam == 0 || message.LParam == reinterpret_cast<LPARAM>(this)) {
        FHot = message.Msg == CM_MOUSEENTER;
        Invalidate();
      }
      break;
    case CM_ENABLEDCHANGED:
      // A button disabled during a press must not go on looking pressed.
      FPressed = false;
      Invalidate();
      break;
    case CM_TEXTCHANGED:
      // The caption takes part in the button size only when captions are shown; otherwise the
      // layout stays as it is.
      if (FToolBar && FToolBar->ShowCaptions()) FToolBar->ArrangeButtons();
      Invalidate();
      break;
    default:
      break;
  }
  TGraphicControl::WndProc(message);
}

void TToolButton::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  const Integer w = Width(), h = Height();
  // A button without a bar is drawn flat.
  const bool flat = !FToolBar || FToolBar->Flat();
  if (IsSeparator()) {
    // An etched upright line in the middle of the gap.
    if (FStyle == tbsDivider || flat) {
      RECT r{w / 2 - 1, 0, w / 2 + 1, h};
      DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT);
    }
    return;
  }
  RECT r{0, 0, w, h};
  const bool sunk = FPressed || FDown;
  // Down without a press gets the checker, inset by one pixel so that the edge drawn afterwards
  // stays clear of it. A flat button that is neither down nor pressed fills nothing, so the bar's
  // background shows through.
  if (FDown && !FPressed) {
    RECT inner{1, 1, w - 1, h - 1};
    FillDither(dc, inner);
  } else if (!flat || sunk) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(Rect(0, 0, w, h));
  }
  if (flat) {
    if (sunk)
      DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    else if (FHot && Enabled())
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
  } else {
    DrawEdge(dc, &r, sunk ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT);
  }
  // A sunk button moves its image and caption one pixel right and down, so that they seem to go in
  // with it.
  const Integer shiftBy = sunk ? 1 : 0;
  TCustomImageList* images = FToolBar ? FToolBar->Images() : nullptr;
  const bool captions = FToolBar && FToolBar->ShowCaptions();
  Integer imageBottom = 0;
  if (images && FImageIndex >= 0 && FImageIndex < images->Count()) {
    // On a button of 23 by 22 without captions, an image of 16 by 16 lands at (3, 3), or at (4, 4)
    // when sunk. With captions the image sits near the top to leave room for the text.
    const Integer x = (w - images->Width()) / 2 + shiftBy;
    const Integer y = (captions ? 3 : (h - images->Height()) / 2) + shiftBy;
    images->Draw(c, x, y, FImageIndex, Enabled() && !FIndeterminate);
    imageBottom = y + images->Height();
  }
  const String text = Caption();
  if (captions && !text.empty()) {
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    RECT tr{shiftBy, (images ? imageBottom + 1 : 0) + shiftBy, w + shiftBy, h - 2 + shiftBy};
    UINT format = DT_CENTER | DT_SINGLELINE | (images ? DT_TOP : DT_VCENTER);
    if (!Enabled()) {
      // Disabled text is drawn twice, first in the highlight colour one pixel down and right, then
      // in the shadow colour over it, which gives the engraved look.
      RECT light = tr;
      OffsetRect(&light, 1, 1);
      SetTextColor(dc, ColorToRGB(clBtnHighlight));
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &light, format);
      SetTextColor(dc, ColorToRGB(clBtnShadow));
    } else {
      SetTextColor(dc, ColorToRGB(Font()->Color()));
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr, format);
    c->Brush()->SetStyle(bsSolid);
  }
}

// ---------------------------------------------------------------------------
// TToolBar

TToolBar::TToolBar(TComponent* owner) : TCustomControl(owner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 150, 29);
  SetAlign(alTop);
}

TToolBar::~TToolBar() {
  // Has no buttons left to visit once BeforeDestruction has run.
  for (TToolButton* b : FButtons) b->FToolBar = nullptr;
}

void TToolBar::BeforeDestruction() {
  // Buttons others own outlive the bar without it.
  for (TToolButton* b : FButtons) b->FToolBar = nullptr;
  FButtons.clear();
  // The image list may outlive the bar and must not notify it after it is gone.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = nullptr;
  TCustomControl::BeforeDestruction();
}

TToolButton* TToolBar::Buttons(Integer index) const {
  if (index < 0 || index >= ButtonCount()) qm_detail::ListIndexError(index);
  return FButtons[static_cast<size_t>(index)];
}

// Called from TToolButton::SetParent, as is RemoveButton when the parent changes. Only the list
// and the back pointer are kept here, and the parent link is set elsewhere.
void TToolBar::InsertButton(TToolButton* button) {
  // In the order they come, which form text keeps.
  FButtons.push_back(button);
  button->FToolBar = this;
  ArrangeButtons();
}

void TToolBar::RemoveButton(TToolButton* button) {
  FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), button), FButtons.end());
  button->FToolBar = nullptr;
  ArrangeButtons();
}

void TToolBar::SetImages(TCustomImageList* value) {
  if (FImages == value) return;
  // The bar asks to be told when its image list is freed. The request to the old list is withdrawn
  // before the new one is made, so at most one list is watched for this purpose.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
  ArrangeButtons();
  Invalidate();
}

void TToolBar::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // The image list is being freed elsewhere. The pointer is dropped before the buttons are
  // arranged, because ButtonSize would otherwise ask the dying list for its size.
  if (operation == opRemove && component == FImages) {
    FImages = nullptr;
    ArrangeButtons();
    Invalidate();
  }
}

void TToolBar::SetButtonWidth(Integer value) {
  // At least one pixel. The value is a minimum, since ButtonSize widens the buttons when images or
  // captions need more.
  value = std::max<Integer>(value, 1);
  if (FButtonWidth == value) return;
  FButtonWidth = value;
  ArrangeButtons();
}

void TToolBar::SetButtonHeight(Integer value) {
  value = std::max<Integer>(value, 1);
  if (FButtonHeight == value) return;
  FButtonHeight = value;
  ArrangeButtons();
}

void TToolBar::SetShowCaptions(bool value) {
  if (FShowCaptions == value) return;
  FShowCaptions = value;
  ArrangeButtons();
  Invalidate();
}

void TToolBar::SetFlat(bool value) {
  // Flatness changes no sizes, so repainting is enough.
  if (FFlat == value) return;
  FFlat = value;
  Invalidate();
}

void TToolBar::SetWrapable(bool value) {
  if (FWrapable == value) return;
  FWrapable = value;
  ArrangeButtons();
}

void TToolBar::SetIndent(Integer value) {
  value = std::max<Integer>(value, 0);
  if (FIndent == value) return;
  FIndent = value;
  ArrangeButtons();
}

// One size serves every button that is not a separator, and the widths and heights that were set
// act as minimums. With both set to 20 and images of 16 by 16, the size is 23 by 22. With captions
// whose widest text is 40 and whose line is 13 high, it becomes 48 by 37.
TSize TToolBar::ButtonSize() {
  Integer w = FButtonWidth, h = FButtonHeight;
  Integer imageHeight = 0;
  if (FImages) {
    imageHeight = FImages->Height();
    w = std::max(w, FImages->Width() + 7);
    h = std::max(h, FImages->Height() + 6);
  }
  if (FShowCaptions) {
    // Every button as wide as the widest caption needs.
    const SIZE line = ComCtrlsTextSize(Font(), String());
    // Hidden buttons are measured too, so showing one later does not change the width of the
    // others.
    for (TToolButton* b : FButtons)
      if (!b->IsSeparator()) w = std::max<Integer>(w, ComCtrlsTextSize(Font(), b->Caption()).cx + 8);
    h = std::max<Integer>(h, imageHeight + line.cy + (FImages ? 8 : 6));
  }
  return TSize{w, h};
}

void TToolBar::ArrangeButtons() {
  // SetBounds on a button asks the bar to align its children, which can lead back here through
  // AlignControls. The flag stops that inner round, and a bar being destroyed is not laid out at
  // all.
  if (FArranging || ComponentState().Contains(csDestroying)) return;
  FArranging = true;
  const TSize size = ButtonSize();
  const Integer width = ClientWidth();
  Integer x = FIndent, y = 0, rows = 1;
  bool breakNext = false;
  for (TToolButton* b : FButtons) {
    if (!b->Visible()) continue;
    // A separator keeps its own width but takes the height of the row like the others.
    const Integer bw = b->IsSeparator() ? b->Width() : size.cx;
    // The first item of a row is never moved down, however wide, or a bar narrower than one button
    // would break without end. With a width of 100, no indent and buttons of 23 by 22, four fit up
    // to x = 92 and the fifth goes to (0, 22).
    const bool overflow = FWrapable && x > FIndent && x + bw > width;
    if ((breakNext || overflow) && x > FIndent) {
      x = FIndent;
      y += size.cy;
      ++rows;
    }
    b->SetBounds(x, y, bw, size.cy);
    x += bw;
    // Wrap breaks after this button, and does so even when FWrapable is false. A hidden button is
    // skipped before this line, so its Wrap has no effect.
    breakNext = b->Wrap();
  }
  // The row count is stored before AdjustSize because CanAutoSize multiplies by it, and the guard
  // is released first so that a layout caused by the new size is not refused.
  FRowCount = rows;
  FArranging = false;
  if (AutoSize()) AdjustSize();
}

bool TToolBar::CanAutoSize(Integer& newWidth, Integer& newHeight) {
  (void)newWidth;
  // Only the height follows the content: the rows of buttons plus what the frame takes, which is
  // the difference between the full and the client height. The width passed in stays as it is.
  newHeight = FRowCount * ButtonSize().cy + (Height() - ClientHeight());
  return true;
}

void TToolBar::AlignControls(TControl* control, TRect& rect) {
  TCustomControl::AlignControls(control, rect);
  // The buttons are placed after the inherited alignment, so their row layout has the last word on
  // where they stand.
  ArrangeButtons();
}

void TToolBar::Paint() {
  Canvas()->Brush()->SetStyle(bsSolid);
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

void TToolBar::WndProc(TMessage& message) {
  TCustomControl::WndProc(message);
  // The font is measured only for captions, so without them a new font leaves the layout alone.
  if (message.Msg == CM_FONTCHANGED && FShowCaptions) ArrangeButtons();
}

void TToolBar::GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) {
  // Buttons in their order first, then anything else on the bar.
  for (TToolButton* b : FButtons)
    if (b->Owner() == root) proc(b);
  // Tool buttons are skipped here because the list above has already given them. As there, only
  // children owned by root are passed on.
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!dynamic_cast<TToolButton*>(c) && c->Owner() == root) proc(c);
  }
}
