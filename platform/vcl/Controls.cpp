// TControl: geometry, alignment requests, the parent chain, properties that
// children take from their parents, mouse messages and the class library's
// internal messages.

#include "platform/vcl/Controls.h"

#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/internal/Controls.h"
#include "platform/win/Gdi.h"

using namespace vcl_detail;

// Mouse messages carry Shift, Ctrl and the buttons in their flags but not Alt, which is read from
// the keyboard state instead. A negative GetKeyState means that the key is down.
TShiftState KeysToShiftState(WORD keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s.Include(ssShift);
  if (keys & MK_CONTROL) s.Include(ssCtrl);
  if (keys & MK_LBUTTON) s.Include(ssLeft);
  if (keys & MK_RBUTTON) s.Include(ssRight);
  if (keys & MK_MBUTTON) s.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

// Key messages are the other way round: they carry Alt in their data, while Shift and Ctrl have to
// be read from the keyboard state.
TShiftState KeyDataToShiftState(LPARAM keyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  // Bit 29 is the context code: Alt held with the key.
  if (keyData & 0x20000000) s.Include(ssAlt);
  return s;
}

namespace vcl_detail {

// A hint may hold two texts divided by a bar. From "Save|Saves the file" this returns "Save" and
// LongHint returns "Saves the file". Without a bar both return the whole hint. Only the first bar
// divides, so later ones stay in the long text.
String ShortHint(const String& hint) {
  const size_t bar = hint.find(u'|');
  return bar == String::npos ? hint : hint.substr(0, bar);
}

String LongHint(const String& hint) {
  const size_t bar = hint.find(u'|');
  return bar == String::npos ? hint : hint.substr(bar + 1);
}

// Hands out a flag that can still be read after the control is gone. Code that calls handlers
// keeps it and tests it before touching the control again.
std::shared_ptr<const bool> LifeWatch(const TControl* control) { return control->FLife.Watch(); }

}  // namespace vcl_detail

String GetShortHint(const String& hint) { return vcl_detail::ShortHint(hint); }
String GetLongHint(const String& hint) { return vcl_detail::LongHint(hint); }

// ---------------------------------------------------------------------------
// TSizeConstraints

void TSizeConstraints::Assign(TPersistent* source) {
  // The four limits are copied straight into the fields, so the control is resized and OnChange
  // raised once and not after each value. The source already holds a consistent set, so the
  // adjusting done by the setters is not needed. Any other kind of source goes to the inherited
  // method.
  if (auto* c = dynamic_cast<TSizeConstraints*>(source)) {
    FMinWidth = c->FMinWidth;
    FMinHeight = c->FMinHeight;
    FMaxWidth = c->FMaxWidth;
    FMaxHeight = c->FMaxHeight;
    Change();
    return;
  }
  TPersistent::Assign(source);
}

// Zero means no limit. A minimum that passes the maximum pushes the maximum up, so the value set
// last wins: with a maximum of 100, setting the minimum to 150 makes both 150.
void TSizeConstraints::SetMinWidth(Integer value) {
  if (value == FMinWidth) return;
  FMinWidth = value;
  if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMaxWidth = FMinWidth;
  Change();
}
void TSizeConstraints::SetMinHeight(Integer value) {
  if (value == FMinHeight) return;
  FMinHeight = value;
  if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMaxHeight = FMinHeight;
  Change();
}
// The mirror of SetMinWidth: a maximum below the minimum pulls the minimum down. Setting zero
// lifts the limit and leaves the minimum alone.
void TSizeConstraints::SetMaxWidth(Integer value) {
  if (value == FMaxWidth) return;
  FMaxWidth = value;
  if (FMaxWidth > 0 && FMinWidth > FMaxWidth) FMinWidth = FMaxWidth;
  Change();
}
void TSizeConstraints::SetMaxHeight(Integer value) {
  if (value == FMaxHeight) return;
  FMaxHeight = value;
  if (FMaxHeight > 0 && FMinHeight > FMaxHeight) FMinHeight = FMaxHeight;
  Change();
}

// Setting the bounds the control already has sends them through CheckNewSize, which applies the
// limits. If they fit, SetBounds finds nothing changed and returns. During loading the size is
// left alone, since the limits and the bounds may not all have been read yet.
void TSizeConstraints::Change() {
  // The control takes the new limits at once.
  if (FControl && !FControl->ComponentState().Contains(csLoading))
    FControl->SetBounds(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // Messages sent with Perform go through this replaceable function and not straight to WndProc,
  // so code that wraps it sees them first.
  WindowProc = [this](TMessage& m) { WndProc(m); };
  FAnchors = TAnchors{akLeft, akTop};
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FFont.reset(NewObject<TFont>());
  // A change inside the font object, such as a new size, reaches the control through this handler,
  // and not only a font assigned as a whole.
  FFont->OnChange = TNotifyDelegate(this, &TControl::FontChanged);
  FConstraints.reset(NewObject<TSizeConstraints>(this));
}

TControl::~TControl() {
  FActionLink.reset();
  FConstraints.reset();
  FFont.reset();
}

void TControl::BeforeDestruction() {
  TComponent::BeforeDestruction();
  // A drag of this control is ended before the control goes, so that the drag does not go on with
  // a control that no longer exists.
  if (DragObjectNow() && DragControlIs(this)) CancelDrag();
  ControlGone(this);
  // Leaving the parent while the control is still whole lets the parent
  // realign and repaint through virtual calls.
  if (FParent) SetParent(nullptr);
}

// The caption is compared before the rename, while Name() still gives the old name. A control
// named Button1 with the caption Button1 gets the new name as its caption, while one with the
// caption OK keeps it. During loading the caption is left to the form text.
void TControl::SetName(const String& value) {
  // A control whose caption still shows its name follows a rename, as a
  // designer expects.
  const bool follow = FControlStyle.Contains(csSetCaption) && Name() == GetText() && !ComponentState().Contains(csLoading);
  TComponent::SetName(value);
  if (follow) SetText(value);
}

void TControl::Loaded() {
  TComponent::Loaded();
  // While properties are being read the setters do not ask the parent for its values, because the
  // parent may not have its final ones yet. They are fetched here, for each property that still
  // follows the parent.
  if (FParent) {
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    if (FParentBiDiMode) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
  }
  // UpdateAnchorRules does nothing during loading, so the distances are first recorded here, from
  // the final bounds.
  UpdateAnchorRules();
  RequestAlign();
}

// Scales by M / D. During loading only the parts named in FScalingFlags are scaled; afterwards all
// of them are. The flags are emptied at the end even when M equals D, so that they serve a single
// pass.
void TControl::ChangeScale(Integer M, Integer D) {
  if (M != D) {
    const TScalingFlags flags = ComponentState().Contains(csLoading)
                                    ? FScalingFlags
                                    : TScalingFlags{sfLeft, sfTop, sfWidth, sfHeight, sfFont};
    const Integer x = flags.Contains(sfLeft) ? MulDiv(FLeft, M, D) : FLeft;
    const Integer y = flags.Contains(sfTop) ? MulDiv(FTop, M, D) : FTop;
    // The far edge is scaled, not the size, so that controls side by side
    // stay side by side.
    Integer w = FWidth, h = FHeight;
    // Scaling by 3 / 2, a control at Left 3 with Width 5 goes to Left 5, and its right edge goes
    // from 8 to 12, so the width becomes 7. Scaling the width alone would give 8 and overlap a
    // neighbour that starts at 8 and moves to 12.
    if (flags.Contains(sfWidth) && !FControlStyle.Contains(csFixedWidth))
      w = flags.Contains(sfLeft) ? MulDiv(FLeft + FWidth, M, D) - x : MulDiv(FWidth, M, D);
    if (flags.Contains(sfHeight) && !FControlStyle.Contains(csFixedHeight))
      h = flags.Contains(sfTop) ? MulDiv(FTop + FHeight, M, D) - y : MulDiv(FHeight, M, D);
    SetBounds(x, y, w, h);
    // The parent size that the anchor distances refer to is scaled along with the control, so that
    // the two stay in proportion.
    if (flags.Contains(sfLeft) || flags.Contains(sfWidth)) FOriginalParentSize.X = MulDiv(FOriginalParentSize.X, M, D);
    if (flags.Contains(sfTop) || flags.Contains(sfHeight)) FOriginalParentSize.Y = MulDiv(FOriginalParentSize.Y, M, D);
    // A control that takes its parent's font gets the scaled one from there; scaling it here as
    // well would count twice. Changing the size would also end the following through FontChanged.
    if (!FParentFont && flags.Contains(sfFont)) FFont->SetSize(MulDiv(FFont->Size(), M, D));
  }
  FScalingFlags = TScalingFlags{};
}

// Calls the control's message function directly and returns its result. Nothing is queued and no
// window handle is needed, so it works for graphic controls too.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  WindowProc(m);
  return m.Result;
}

void TControl::DefaultHandler(TMessage& message) {
  switch (message.Msg) {
    case WM_GETTEXT: {
      // A graphic control answers its text as a window would.
      const String& t = FText;
      auto* buf = reinterpret_cast<Char*>(message.LParam);
      const size_t max = message.WParam;
      if (!buf || max == 0) {
        message.Result = 0;
        break;
      }
      // One place is kept for the closing zero, which the result does not count. A text of 10
      // characters and a buffer of 5 give 4 characters and a result of 4.
      const size_t n = std::min(t.size(), max - 1);
      std::copy_n(t.data(), n, buf);
      buf[n] = 0;
      message.Result = static_cast<LRESULT>(n);
      break;
    }
    case WM_GETTEXTLENGTH:
      message.Result = static_cast<LRESULT>(FText.size());
      break;
    case WM_SETTEXT:
      // A null pointer clears the text. This only stores it; the CM_TEXTCHANGED notice comes from
      // SetText.
      FText = message.LParam ? String(reinterpret_cast<const Char*>(message.LParam)) : String();
      message.Result = 1;
      break;
    default:
      break;
  }
}

// A left press of a control that drags automatically starts its drag
// before any handler runs, so that a subclass whose WndProc takes the
// press first, through Dispatch, keeps it from starting.
void TControl::WndProc(TMessage& message) {
  if (StartsAutoDrag(message)) {
    WMMouse(message, mbLeft, true, message.Msg == WM_LBUTTONDBLCLK, TAutoDrag::Start);
    return;
  }
  Dispatch(message);
}

bool TControl::StartsAutoDrag(const TMessage& message) const {
  // Only a control set to automatic dragging of the drag-and-drop kind starts by itself; docking
  // does not.
  if (FDragMode != dmAutomatic || FDragKind != dkDrag) return false;
  // A double click is a press for a control that takes no double clicks.
  return message.Msg == WM_LBUTTONDOWN ||
         (message.Msg == WM_LBUTTONDBLCLK && !FControlStyle.Contains(csDoubleClicks));
}

// Cases that return have dealt with the message fully. Those that break go on to DefaultHandler,
// so an added case must choose between the two.
void TControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_LBUTTONDOWN:
      WMMouse(message, mbLeft, true, false);
      return;
    case WM_RBUTTONDOWN:
      WMMouse(message, mbRight, true, false);
      return;
    case WM_MBUTTONDOWN:
      WMMouse(message, mbMiddle, true, false);
      return;
    case WM_LBUTTONDBLCLK:
      WMMouse(message, mbLeft, true, true);
      return;
    case WM_RBUTTONDBLCLK:
      WMMouse(message, mbRight, true, true);
      return;
    case WM_MBUTTONDBLCLK:
      WMMouse(message, mbMiddle, true, true);
      return;
    case WM_LBUTTONUP:
      WMMouse(message, mbLeft, false, false);
      return;
    case WM_RBUTTONUP:
      WMMouse(message, mbRight, false, false);
      return;
    case WM_MBUTTONUP:
      WMMouse(message, mbMiddle, false, false);
      return;
    case WM_MOUSEMOVE:
      WMMouseMove(message);
      break;
    case WM_CONTEXTMENU:
      // Once the popup has been handled the message stops here; otherwise it goes on to the
      // default handling.
      if (vcl_detail::ContextPopup(this, message)) return;
      break;
    case WM_CANCELMODE:
      WMCancelMode(message);
      break;
    case WM_WINDOWPOSCHANGED:
      WMWindowPosChanged(message);
      break;
    case CM_MOUSEENTER:
      CMMouseEnter(message);
      return;
    case CM_MOUSELEAVE:
      CMMouseLeave(message);
      return;
    case CM_MOUSEWHEEL:
      CMMouseWheel(message);
      return;
    case CM_DRAG:
      CMDrag(message);
      return;
    case CM_HITTEST:
      CMHitTest(message);
      return;
    case CM_VISIBLECHANGED:
      CMVisibleChanged(message);
      break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
      // Each of them changes only how the control looks.
      Invalidate();
      break;
    case CM_PARENTCOLORCHANGED:
      CMParentColorChanged(message);
      return;
    case CM_PARENTBIDIMODECHANGED:
      CMParentBiDiModeChanged(message);
      return;
    case CM_PARENTFONTCHANGED:
      CMParentFontChanged(message);
      return;
    case CM_PARENTSHOWHINTCHANGED:
      CMParentShowHintChanged(message);
      return;
    default:
      break;
  }
  DefaultHandler(message);
}

void TControl::WMMouseMove(TMessage& message) {
  const TPoint p = LParamToPoint(message.LParam);
  MouseMove(KeysToShiftState(static_cast<WORD>(message.WParam)), p.X, p.Y);
}

void TControl::WMCancelMode(TMessage&) {
  // The press is over (a dialog took the mouse): it ends here, away from the
  // control, so that a later release makes no click.
  if (MouseCapture() && FControlState.Contains(csLButtonDown)) {
    // The point (-1, -1) lies outside the client area, so WMMouse releases the capture, clears
    // both flags and calls MouseUp, but does not call Click.
    Perform(WM_LBUTTONUP, 0, PointToLParam(Point(-1, -1)));
  } else {
    if (MouseCapture()) SetMouseCapture(false);
    FControlState.Exclude(csLButtonDown);
    FControlState.Exclude(csClicked);
  }
}

void TControl::WMWindowPosChanged(TMessage&) {
  // What a graphic control hears after SetBounds: only the size matters.
  if (!dynamic_cast<TWinControl*>(this)) Resize();
}

// A control hears its own entering and leaving with LParam 0, and passes it
// up with itself in LParam, so that every parent hears which child it was.
void TControl::CMMouseEnter(TMessage& message) {
  if (message.LParam == 0 || message.LParam == reinterpret_cast<LPARAM>(this)) {
    FMouseInControl = true;
    if (OnMouseEnter) OnMouseEnter(this);
  }
  // The first control puts itself into LParam and those above pass it on unchanged. When the mouse
  // enters a button on a panel on a form, both the panel and the form hear of the button, and
  // neither marks itself as entered.
  if (FParent) FParent->Perform(CM_MOUSEENTER, 0, message.LParam ? message.LParam : reinterpret_cast<LPARAM>(this));
}

void TControl::CMMouseLeave(TMessage& message) {
  if (message.LParam == 0 || message.LParam == reinterpret_cast<LPARAM>(this)) {
    FMouseInControl = false;
    if (OnMouseLeave) OnMouseLeave(this);
  }
  if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, message.LParam ? message.LParam : reinterpret_cast<LPARAM>(this));
}

void TControl::CMHitTest(TMessage& message) {
  message.Result = 1;  // HTCLIENT
}

void TControl::CMVisibleChanged(TMessage&) {
  if (dynamic_cast<TWinControl*>(this)) return;
  // A graphic control's area on its parent must be painted again.
  if (FParent && FParent->HandleAllocated()) {
    // Invalidate cannot be used here because it returns early for a hidden control, and a control
    // that has just been hidden would leave its picture on the parent.
    const RECT r{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
    InvalidateRect(FParent->Handle(), &r, TRUE);
  }
}

void TControl::CMParentColorChanged(TMessage& message) {
  if (FParentColor && FParent) {
    // The sender may pass the colour along, with WParam nonzero and the colour in LParam.
    // Otherwise the parent is asked.
    const TColor c = message.WParam ? static_cast<TColor>(message.LParam) : FParent->Color();
    SetColor(c);
    // SetColor takes each call as a colour of the control's own and ends the following, so the
    // flag is put back. The bidirectional mode and the font below need the same step.
    FParentColor = true;
  }
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (FParentBiDiMode && FParent) {
    SetBiDiMode(FParent->BiDiMode());
    FParentBiDiMode = true;
  }
}

void TControl::CMParentFontChanged(TMessage&) {
  if (FParentFont && FParent) {
    FFont->Assign(FParent->Font());
    // Assigning the font runs FontChanged, which has just cleared this flag.
    FParentFont = true;
  }
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (FParentShowHint && FParent) {
    // The field is written directly because SetShowHint would clear FParentShowHint. The notice is
    // sent only for a real change.
    if (FShowHint != FParent->ShowHint()) {
      FShowHint = FParent->ShowHint();
      Perform(CM_SHOWHINTCHANGED, 0, 0);
    }
  }
}

// The common path of all button messages. A press sets the flags and the capture and calls
// MouseDown; a release completes the click, if there is one, and then calls MouseUp. A click
// therefore reaches OnClick before OnMouseUp.
void TControl::WMMouse(TMessage& message, TMouseButton button, bool down, bool dbl, TAutoDrag autoDrag) {
  const TPoint p = LParamToPoint(message.LParam);
  TShiftState shift = KeysToShiftState(static_cast<WORD>(message.WParam));
  // Every handler below may free the control (a button that closes its
  // panel): after one, we go on only while it lives.
  auto alive = FLife.Watch();
  if (down) {
    // A control that takes no double clicks treats the second press as a plain one, so that two
    // quick clicks give two Click calls.
    if (dbl && !FControlStyle.Contains(csDoubleClicks)) dbl = false;
    if (dbl) {
      shift.Include(ssDouble);
      if (button == mbLeft) {
        DblClick();
        if (!*alive) return;
      }
    }
    if (button == mbLeft) {
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      // Arms the click that the release completes. A double click does not arm it, so the sequence
      // of press, release, double click, release gives one Click and one DblClick, and the last
      // release brings only MouseUp.
      if (FControlStyle.Contains(csClickEvents) && !dbl) FControlState.Include(csClicked);
      if (autoDrag == TAutoDrag::Start && !dbl) {
        // The drag begins before MouseDown runs, and beginning it may run handlers that free the
        // control, hence the check before the flags are touched.
        BeginAutoDrag();
        if (!*alive) return;
        FControlState.Include(csLButtonDown);
        MouseDown(button, shift, p.X, p.Y);
        return;
      }
      FControlState.Include(csLButtonDown);
    }
    MouseDown(button, shift, p.X, p.Y);
    return;
  }
  if (button == mbLeft) {
    // The pressed state and the capture are given up before Click runs, so a handler that opens a
    // dialog or frees the control leaves no half-finished press behind.
    FControlState.Exclude(csLButtonDown);
    if (MouseCapture()) SetMouseCapture(false);
    if (FControlState.Contains(csClicked)) {
      FControlState.Exclude(csClicked);
      const TRect cr = ClientRect();
      // Releasing outside the client area makes no click, which lets the user back out of a press.
      // The right and bottom edges count as outside: a control 23 wide accepts x from 0 to 22.
      if (p.X >= cr.Left && p.X < cr.Right && p.Y >= cr.Top && p.Y < cr.Bottom) Click();
      if (!*alive) return;
    }
  }
  MouseUp(button, shift, p.X, p.Y);
  if (!*alive) return;
  // A right click asks for a context menu, as the window layer's default
  // does: the control's own, or else its parent's up the chain (the
  // message climbs through the default handling of each window).
  if (button == mbRight && message.Result == 0) {
    const TPoint sp = ClientToScreen(p);
    // A graphic control has no window, so the message goes to its parent's. Without a parent there
    // is no window and nothing is sent. The point is sent in screen coordinates, which is what
    // WM_CONTEXTMENU carries.
    if (HWND w = GetDeviceContextWindow()) SendMessage(w, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w), PointToLParam(sp));
  }
}

void TControl::CMMouseWheel(TMessage& message) {
  const TShiftState shift = KeysToShiftState(GET_KEYSTATE_WPARAM(message.WParam));
  const auto delta = GET_WHEEL_DELTA_WPARAM(message.WParam);
  message.Result = DoMouseWheel(shift, delta, LParamToPoint(message.LParam)) ? 1 : 0;
  // A wheel turn that no handler takes climbs to the parent with the same parameters, so a
  // scrolling parent can act on a turn made over its child. The result tells the sender whether
  // any control on the way took it.
  if (message.Result == 0 && FParent) message.Result = FParent->Perform(CM_MOUSEWHEEL, message.WParam, message.LParam);
}

void TControl::DoContextPopup(const TPoint& mousePos, bool& handled) {
  // A copy, so that the handler may replace or free its own event.
  if (TContextPopupEvent handler = OnContextPopup) handler(this, mousePos, handled);
}

bool TControl::DoMouseWheel(TShiftState shift, Integer wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  return handled;
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TControl::MouseMove(TShiftState shift, Integer x, Integer y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TControl::Click() {
  // A handler of the control's own wins over its action.
  if (OnClick)
    OnClick(this);
  else if (FActionLink)
    FActionLink->Execute(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// A graphic control paints on and receives messages through its parent's window. Null without a
// parent.
HWND TControl::GetDeviceContextWindow() { return FParent ? FParent->Handle() : nullptr; }

bool TControl::MouseCapture() { return CaptureControl() == this; }

// A control that does not hold the capture returns at once when told to release it, so it cannot
// take the capture away from another.
void TControl::SetMouseCapture(bool value) {
  if (MouseCapture() == value) return;
  if (value)
    SetCaptureControl(this);
  else
    SetCaptureControl(nullptr);
}

// --- Geometry ---------------------------------------------------------------

void TControl::ConstrainedResize(Integer& newWidth, Integer& newHeight) {
  // Zero stands for no limit. The minimum is applied after the maximum, so it would win if the two
  // ever disagreed.
  const TSizeConstraints* c = FConstraints.get();
  if (c->MaxWidth() > 0 && newWidth > c->MaxWidth()) newWidth = c->MaxWidth();
  if (c->MinWidth() > 0 && newWidth < c->MinWidth()) newWidth = c->MinWidth();
  if (c->MaxHeight() > 0 && newHeight > c->MaxHeight()) newHeight = c->MaxHeight();
  if (c->MinHeight() > 0 && newHeight < c->MinHeight()) newHeight = c->MinHeight();
}

// The handler may alter the proposed size as well as refuse it. Without a handler every size is
// accepted.
bool TControl::CanResize(Integer& newWidth, Integer& newHeight) {
  bool resize = true;
  if (OnCanResize) OnCanResize(this, newWidth, newHeight, resize);
  return resize;
}

// The base control has no content to measure, so automatic sizing does nothing unless a subclass
// overrides this, as TToolBar does.
bool TControl::CanAutoSize(Integer&, Integer&) { return false; }

void TControl::DoAutoSize() {
  Integer w = FWidth, h = FHeight;
  if (CanAutoSize(w, h)) SetBounds(FLeft, FTop, w, h);
}

// What subclasses call after their content changes. It does nothing unless automatic sizing is on,
// and during loading the size from the form text stands.
void TControl::AdjustSize() {
  if (FAutoSize && !ComponentState().Contains(csLoading)) DoAutoSize();
}

void TControl::SetAutoSize(bool value) {
  if (FAutoSize == value) return;
  FAutoSize = value;
  AdjustSize();
}

void TControl::CheckNewSize(Integer& aWidth, Integer& aHeight) {
  // Bounds read from form text are taken as they are, without asking the handler or applying
  // limits.
  if (ComponentState().Contains(csLoading)) return;
  // OnCanResize hears the size asked for; the constraints then bound
  // whatever it answers, so that no handler takes a control past them.
  if ((aWidth != FWidth || aHeight != FHeight) && !CanResize(aWidth, aHeight)) {
    // A refusal keeps the present size but does not stop a move: SetBounds still applies the new
    // Left and Top.
    aWidth = FWidth;
    aHeight = FHeight;
  }
  ConstrainedResize(aWidth, aHeight);
}

// Every change of position or size made through the properties comes through here. First the size
// is checked, then the bounds are stored, then the control and its parent are told. Bounds that do
// not change end the call early, which also keeps alignment from going round in circles.
void TControl::SetBounds(Integer aLeft, Integer aTop, Integer aWidth, Integer aHeight) {
  CheckNewSize(aWidth, aHeight);
  if (aLeft == FLeft && aTop == FTop && aWidth == FWidth && aHeight == FHeight) return;
  // Called once before and once after the fields change, so that both the area left behind and the
  // new one are painted again.
  Invalidate();
  FLeft = aLeft;
  FTop = aTop;
  FWidth = aWidth;
  FHeight = aHeight;
  UpdateAnchorRules();
  Invalidate();
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  RequestAlign();
}

// Stores the bounds without checking limits, repainting, sending a notice or asking for alignment.
// It is meant for bounds that are already in force elsewhere; other changes belong in SetBounds.
void TControl::UpdateBoundsRect(const TRect& r) {
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  UpdateAnchorRules();
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::UpdateAnchorRules() {
  // While the parent is aligning its children the distances must stay as they were. Recording the
  // places it gives them would make each resize start from the last result, and rounding or a very
  // small parent would shift the anchored edges for good.
  if (!FParent || ComponentState().Contains(csLoading) || FParent->FControlState.Contains(csAligning)) return;
  // Distances kept against the parent's client size, so that a resize of
  // the parent can keep the anchored edges where they were.
  const TRect pr = FParent->ClientRect();
  FOriginalParentSize = Point(pr.Width(), pr.Height());
  FAnchorRules = Point(FLeft, FTop);
  FAnchorWidth = FWidth;
  FAnchorHeight = FHeight;
}

void TControl::SetClientWidth(Integer value) { SetClientSize(value, ClientHeight()); }
void TControl::SetClientHeight(Integer value) { SetClientSize(ClientWidth(), value); }
// The frame is what the full size has beyond the client size, and it is kept. With a width of 200
// and a client width of 196, asking for 300 sets the width to 304.
void TControl::SetClientSize(Integer w, Integer h) {
  const TRect cr = ClientRect();
  SetBounds(FLeft, FTop, FWidth - cr.Width() + w, FHeight - cr.Height() + h);
}

TRect TControl::ClientRect() { return Rect(0, 0, FWidth, FHeight); }

// Adds up positions along the chain of parents. A control without a parent takes its own Left and
// Top as its place on the screen.
TPoint TControl::ClientOrigin() {
  if (!FParent) return Point(FLeft, FTop);
  TPoint p = FParent->ClientOrigin();
  return Point(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& point) {
  const TPoint o = ClientOrigin();
  return Point(point.X + o.X, point.Y + o.Y);
}

TPoint TControl::ScreenToClient(const TPoint& point) {
  const TPoint o = ClientOrigin();
  return Point(point.X - o.X, point.Y - o.Y);
}

// Walks up from this control, adding each position on the way. For a button at (10, 20) on a panel
// at (100, 50), the point (1, 2) becomes (111, 72) relative to the form. A null parent means the
// direct one. A chain that ends before the given parent is met throws.
TPoint TControl::ClientToParent(const TPoint& point, TWinControl* parent) {
  if (!parent) parent = FParent;
  if (!parent) throw EInvalidOperation(Format(u"Control '%s' has no parent window", {Name()}));
  TPoint p = point;
  for (TControl* c = this; c != parent; c = c->FParent) {
    if (!c->FParent) throw EInvalidOperation(Format(u"'%s' is not a parent of '%s'", {parent->Name(), Name()}));
    p.X += c->FLeft;
    p.Y += c->FTop;
  }
  return p;
}

// Finds where this control's origin lies in the parent and subtracts it, so it throws in the same
// cases as ClientToParent.
TPoint TControl::ParentToClient(const TPoint& point, TWinControl* parent) {
  const TPoint o = ClientToParent(Point(0, 0), parent);
  return Point(point.X - o.X, point.Y - o.Y);
}

void TControl::SetAlign(TAlign value) {
  if (FAlign == value) return;
  const TAlign old = FAlign;
  FAlign = value;
  // Aligned edges follow their parent; the others stay as anchored.
  switch (value) {
    case alTop: FAnchors = TAnchors{akLeft, akTop, akRight}; break;
    case alBottom: FAnchors = TAnchors{akLeft, akRight, akBottom}; break;
    case alLeft: FAnchors = TAnchors{akLeft, akTop, akBottom}; break;
    case alRight: FAnchors = TAnchors{akTop, akRight, akBottom}; break;
    case alClient: FAnchors = TAnchors{akLeft, akTop, akRight, akBottom}; break;
    default:
      // Leaving an alignment gives back the plain left and top anchors. A control that was not
      // aligned before keeps the anchors it had.
      if (old != alNone) FAnchors = TAnchors{akLeft, akTop};
      break;
  }
  RequestAlign();
}

void TControl::SetAnchors(TAnchors value) {
  if (FAnchors == value) return;
  FAnchors = value;
  // The distances are recorded again, so the new anchors hold the edges from where they are now
  // and not from an earlier parent size.
  UpdateAnchorRules();
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

// The last control in the parent's list is the topmost. This reorders the list only and sends no
// notice beyond the repaint.
void TControl::SetZOrder(bool topMost) {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  if (topMost)
    list.push_back(this);
  else
    list.insert(list.begin(), this);
  Invalidate();
}

void TControl::BringToFront() { SetZOrder(true); }
void TControl::SendToBack() { SetZOrder(false); }

// --- State -------------------------------------------------------------------

void TControl::SetVisible(bool value) {
  if (FVisible == value) return;
  VisibleChanging();
  FVisible = value;
  // Hiding moves the focus out of the control, and its OnExit may free it.
  auto alive = FLife.Watch();
  Perform(CM_VISIBLECHANGED, value ? 1 : 0, 0);
  if (*alive) RequestAlign();
}

void TControl::Show() {
  // The parent is asked first, so that it can bring the control into view. TPageControl uses this
  // to switch to the sheet.
  if (FParent) FParent->ShowControl(this);
  SetVisible(true);
}

// True only when the control and all its parents are visible, while FVisible tells of the control
// alone.
bool TControl::Showing() { return FVisible && (!FParent || FParent->Showing()); }

void TControl::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetParentValue(TWinControl* value) { FParent = value; }

// The control leaves the old parent before it joins the new one, so it is never in two lists at
// once. Passing null only removes it. Subclasses such as TTabSheet and TToolButton override this
// to keep their own lists in step.
void TControl::SetParent(TWinControl* value) {
  if (FParent == value) return;
  if (value == this) throw EInvalidOperation(u"A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (value) value->InsertControl(this);
}

TComponent* TControl::GetParentComponent() { return FParent; }
void TControl::SetParentComponent(TComponent* value) {
  // A component that is no windowed control cannot be a parent and is ignored.
  if (auto* w = dynamic_cast<TWinControl*>(value)) SetParent(w);
}

String TControl::GetText() { return FText; }

Integer TControl::GetTextLen() { return static_cast<Integer>(GetText().size()); }

// Stores the text through SetTextValue and then sends the notice, so handlers of CM_TEXTCHANGED
// already read the new text. An equal text sends nothing.
void TControl::SetText(const String& value) {
  if (GetText() == value) return;
  SetTextValue(value);
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetTextValue(const String& value) { FText = value; }

void TControl::SetColor(TColor value) {
  if (FColor == value) {
    // Setting the colour the control already has still makes it the control's own, so it stops
    // following the parent.
    FParentColor = false;
    return;
  }
  FColor = value;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

TColor TControl::ParentColorValue() { return FParent ? FParent->Color() : FColor; }

void TControl::SetBiDiMode(TBiDiMode value) {
  // Cleared before the comparison, so that setting the same mode also ends the following.
  FParentBiDiMode = false;
  if (FBiDiMode == value) return;
  FBiDiMode = value;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool value) {
  if (FParentBiDiMode == value) return;
  FParentBiDiMode = value;
  // During reading the parent's value is not fetched yet; Loaded does that. The setters for the
  // parent's colour, font and hints follow the same rule.
  if (value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

// The system's locale is the fixed US one, which reads left to right: a
// right-to-left mode changes nothing until a right-to-left locale exists.
bool TControl::IsRightToLeft() { return false; }
bool TControl::UseRightToLeftAlignment() { return IsRightToLeft() && FBiDiMode == bdRightToLeft; }
bool TControl::UseRightToLeftReading() { return IsRightToLeft() && FBiDiMode != bdLeftToRight; }
bool TControl::UseRightToLeftScrollBar() {
  return IsRightToLeft() && (FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign);
}

void TControl::SetParentColor(bool value) {
  if (FParentColor == value) return;
  FParentColor = value;
  if (value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

// A change to the font makes it the control's own. CMParentFontChanged sets the flag again when
// the change came from the parent.
void TControl::FontChanged(TObject*) {
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool value) {
  if (FParentFont == value) return;
  FParentFont = value;
  if (value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetShowHint(bool value) {
  // The early return needs both an equal value and a control that no longer follows its parent;
  // otherwise setting the same value would not end the following.
  if (FShowHint == value && !FParentShowHint) return;
  FShowHint = value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool value) {
  if (FParentShowHint == value) return;
  FParentShowHint = value;
  if (value && FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor value) {
  if (FCursor == value) return;
  FCursor = value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TComponent* value) {
  if (FPopupMenu == value) return;
  // The control watches its menu for being freed, and Notification drops the pointer then. The
  // watch on the old menu ends before the new one is stored.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = value;
  if (value) value->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // A menu freed before the control must not be opened by it afterwards.
  if (operation == opRemove && component == FPopupMenu) FPopupMenu = nullptr;
}

// --- Painting ----------------------------------------------------------------

void TControl::Invalidate() {
  // Nothing is on the screen to repaint when the control is hidden or the parent has no window.
  // The rectangle is in the parent's client coordinates. Opaque controls paint their whole area,
  // so the background is not erased first, which avoids flicker.
  if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
  const RECT r{FLeft, FTop, FLeft + FWidth, FTop + FHeight};
  InvalidateRect(FParent->Handle(), &r, !FControlStyle.Contains(csOpaque));
}

void TControl::Update() {
  // The pending painting belongs to the parent's window, so this may also paint siblings that are
  // waiting.
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

QM_CLASS_IMPL(TControlCanvas)
QM_CLASS_IMPL(TDragImageList)
QM_CLASS_IMPL(TDragObject)
QM_CLASS_IMPL(TBaseDragControlObject)
QM_CLASS_IMPL(TDragControlObject)
QM_CLASS_IMPL(TCustomHintWindow)
QM_CLASS_IMPL(THintWindow)

QM_CLASS_INFO(TSizeConstraints, "Controls") {
  // Each entry ties a name to a getter and a setter. The default of zero stands for no limit, as
  // in ConstrainedResize.
  d.Property(u"MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight).Default(0);
  d.Property(u"MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth).Default(0);
  d.Property(u"MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight).Default(0);
  d.Property(u"MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth).Default(0);
}

QM_CLASS_INFO(TControl, "Controls") {
  d.Property(u"Left", &TControl::Left, &TControl::SetLeft);
  d.Property(u"Top", &TControl::Top, &TControl::SetTop);
  d.Property(u"Width", &TControl::Width, &TControl::SetWidth);
  d.Property(u"Height", &TControl::Height, &TControl::SetHeight);
  d.Property(u"Action", &TControl::Action, &TControl::SetAction);
  d.Property(u"Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
  // A default given here has to match what the constructor sets, as left and top do in this case.
  // If the two differed, a value left out as default would come back as something else.
  d.Property(u"Anchors", &TControl::Anchors, &TControl::SetAnchors).Default(TAnchors{akLeft, akTop});
  d.Property(u"AutoSize", &TControl::AutoSize, &TControl::SetAutoSize).Default(0);
  // Whether the caption belongs in the form text is decided by a method and not by a fixed
  // default, because the answer depends on the control's state. Color, Font and ShowHint work the
  // same way.
  d.Property(u"Caption", &TControl::StoredCaption, &TControl::SetCaption).Stored(&TControl::IsCaptionStored);
  d.Property<alias::TColor>(u"Color", &TControl::Color, &TControl::SetColor).Stored(&TControl::IsColorStored);
  d.Property(u"Constraints", &TControl::Constraints, &TControl::SetConstraints);
  d.Property(u"Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
  d.Property(u"DragCursor", &TControl::DragCursor, &TControl::SetDragCursor).Default(crDrag);
  d.Property(u"DragKind", &TControl::DragKind, &TControl::SetDragKind).Default(dkDrag);
  d.Property(u"DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual);
  d.Property(u"Enabled", &TControl::EnabledValue, &TControl::SetEnabled).Default(1);
  d.Property(u"Font", &TControl::Font, &TControl::SetFont).Stored(&TControl::IsFontStored);
  d.Property(u"HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0);
  d.Property(u"HelpKeyword", &TControl::HelpKeyword, &TControl::SetHelpKeyword);
  d.Property(u"Hint", &TControl::Hint, &TControl::SetHint);
  // Following the parent is the normal state, so these three flags have a default of one.
  d.Property(u"ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(1);
  d.Property(u"ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(1);
  d.Property(u"ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(1);
  d.Property(u"PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
  d.Property(u"ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Stored(&TControl::IsShowHintStored);
  d.Property(u"Visible", &TControl::Visible, &TControl::SetVisible).Default(1);
  // Events have no getter or setter: the same member serves for reading and writing.
  d.Property(u"OnCanResize", &TControl::OnCanResize, &TControl::OnCanResize);
  d.Property(u"OnClick", &TControl::OnClick, &TControl::OnClick);
  d.Property(u"OnContextPopup", &TControl::OnContextPopup, &TControl::OnContextPopup);
  d.Property(u"OnDblClick", &TControl::OnDblClick, &TControl::OnDblClick);
  d.Property(u"OnDragDrop", &TControl::OnDragDrop, &TControl::OnDragDrop);
  d.Property(u"OnDragOver", &TControl::OnDragOver, &TControl::OnDragOver);
  d.Property(u"OnEndDrag", &TControl::OnEndDrag, &TControl::OnEndDrag);
  d.Property(u"OnMouseDown", &TControl::OnMouseDown, &TControl::OnMouseDown);
  d.Property(u"OnMouseEnter", &TControl::OnMouseEnter, &TControl::OnMouseEnter);
  d.Property(u"OnMouseLeave", &TControl::OnMouseLeave, &TControl::OnMouseLeave);
  d.Property(u"OnMouseMove", &TControl::OnMouseMove, &TControl::OnMouseMove);
  d.Property(u"OnMouseUp", &TControl::OnMouseUp, &TControl::OnMouseUp);
  d.Property(u"OnMouseWheel", &TControl::OnMouseWheel, &TControl::OnMouseWheel);
  d.Property(u"OnResize", &TControl::OnResize, &TControl::OnResize);
  d.Property(u"OnStartDrag", &TControl::OnStartDrag, &TControl::OnStartDrag);
  d.Property(u"Tag", &TControl::Tag, &TControl::SetTag).Default(0);
}

QM_CLASS_INFO(TWinControl, "Controls") {
  // Only what windowed controls add to the properties of TControl is listed here.
  d.Property(u"BorderWidth", &TWinControl::BorderWidth, &TWinControl::SetBorderWidth).Default(0);
  d.Property(u"Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Stored(&TWinControl::IsCtl3DStored);
  d.Property(u"DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered).Default(0);
  d.Property(u"ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground).Default(0);
  d.Property(u"ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(1);
  d.Property(u"TabOrder", &TWinControl::StoredTabOrder, &TWinControl::SetTabOrder).Default(-1);
  d.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(0);
  d.Property(u"OnAlignPosition", &TWinControl::OnAlignPosition, &TWinControl::OnAlignPosition);
  d.Property(u"OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter);
  d.Property(u"OnExit", &TWinControl::OnExit, &TWinControl::OnExit);
  d.Property(u"OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown);
  d.Property(u"OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress);
  d.Property(u"OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp);
}

QM_CLASS_INFO(TCustomControl, "Controls") {
  // OnPaint is registered for the two classes that offer it, here and for TGraphicControl below,
  // as it is not among the properties of TControl.
  d.Property(u"OnPaint", &TCustomControl::OnPaint, &TCustomControl::OnPaint);
}

QM_CLASS_INFO(TGraphicControl, "Controls") {
  d.Property(u"OnPaint", &TGraphicControl::OnPaint, &TGraphicControl::OnPaint);
}
