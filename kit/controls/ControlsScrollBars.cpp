// The base control's scroll bars: their making, the parameters a
// descendant gives and the visibility decided from them, the layout,
// content scrolling and the middle-button panning loop.
#include "kit/controls/ControlsScrollBars.h"

#include <algorithm>
#include <cstdlib>

#include "kit/graphics/Graphics.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

namespace kit {

namespace {

// SWP_NOSIZE | SWP_NOMOVE | SWP_DEFERERASE: the internal controls go to
// the top without the class library's reordering of its child list.
constexpr UINT kZOrderFlags = 0x2003;

// Brings a change into the range a scroll bar accepts: 0 becomes 1 and 40000 becomes 32767.
TScrollBarInc ToScrollBarInc(Integer value) { return static_cast<TScrollBarInc>(std::clamp(value, 1, 32767)); }

void BringWindowToTop(TWinControl* control) {
  if (control->HandleAllocated()) SetWindowPos(control->Handle(), HWND_TOP, 0, 0, 0, 0, kZOrderFlags);
}

}  // namespace

// ---------------------------------------------------------------------------
// TwkControlScrollBar

TwkControlScrollBar::TwkControlScrollBar(TComponent* AOwner) : TwkScrollBar(AOwner) {}

// A new bar starts hidden and outside the tab order; ApplyData shows it once its parameters call
// for it. csNoDesignVisible lets it stay hidden in the designer as well.
void TwkControlScrollBar::AfterConstruction() {
  TwkScrollBar::AfterConstruction();
  SetColor(clBtnFace);
  FControlStyle.Exclude(csFramed);
  FControlStyle.Include(csNoDesignVisible);
  SetTabStop(false);
  SetVisible(false);
}

TwkControlScrollBar::~TwkControlScrollBar() { wkClearObjectLinks(this); }

// Carries the values planned in Data over to the live bar. A bar that is to be hidden keeps its
// old range, position and changes, since only the visible case writes them.
void TwkControlScrollBar::ApplyData() {
  if (Data.Visible) {
    SetScrollParams(Data.Min, Data.Max, Data.Position, Data.PageSize, true);
    SetSmallChange(Data.SmallChange);
    SetLargeChange(Data.LargeChange);
  }
  SetEnabled(Data.Enabled);
  // Nothing is sent when the visibility stays the same, so repeated updates do not make the bar
  // flicker.
  if (Visible() != Data.Visible) {
    SetVisible(Data.Visible);
    Perform(CM_SHOWINGCHANGED, 0, 0);
  }
}

void TwkControlScrollBar::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  // Setting the focus runs handlers that may free this bar. The watch is taken first and tested
  // before anything of the bar is used again.
  auto alive = FLife.Watch();
  if (button == mbLeft) {
    // A click on the bar focuses the control it scrolls, when that asks.
    if (auto* control = dynamic_cast<TwkControl*>(Parent())) {
      // A TwkControl parent decides by itself whether the click focuses it; other parents are
      // focused whenever they can be.
      if (control->FocusWhenChildIsClicked(this)) control->SetFocus();
    } else if (Parent() && Parent()->CanFocus()) {
      Parent()->SetFocus();
    }
    if (!*alive) return;
  }
  TwkScrollBar::MouseDown(button, shift, x, y);
}

// The argument is ignored, so sending the bar to the back raises it too: it has to stay above the
// other children.
void TwkControlScrollBar::SetZOrder(bool) { BringWindowToTop(this); }

void TwkControlScrollBar::WndProc(TMessage& message) {
  if (message.Msg == CM_DESIGNHITTEST) {
    // Answering 1 gives the mouse to the bar at design time, so that it can be scrolled in the
    // designer instead of being selected.
    message.Result = 1;
    return;
  }
  TwkScrollBar::WndProc(message);
}

// ---------------------------------------------------------------------------
// TwkSizeGrip

TwkSizeGrip::TwkSizeGrip(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  FControlStyle.Include(csNoDesignVisible);
  FLookAndFeel = MakeOwned<TwkLookAndFeel>(this);
  FLookAndFeel->OnChanged = MakeDelegate(this, &TwkSizeGrip::LookAndFeelChanged);
}

TwkSizeGrip::~TwkSizeGrip() { FLookAndFeel.reset(); }

void TwkSizeGrip::LookAndFeelChanged(TwkLookAndFeel*, TwkLookAndFeelValues) { Invalidate(); }

void TwkSizeGrip::Paint() {
  TwkCustomLookAndFeelPainter* painter = FLookAndFeel->Painter();
  // Without a painter the grip falls back to the standard button face colour.
  const TColor color = painter ? painter->DefaultSizeGripAreaColor() : clBtnFace;
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetColor(color);
  canvas->FillRect(ClientRect());
}

void TwkSizeGrip::SetZOrder(bool) { BringWindowToTop(this); }

void TwkSizeGrip::WndProc(TMessage& message) {
  if (message.Msg == WM_ERASEBKGND) {
    // Paint fills the whole client area itself, so erasing first would only cause flicker.
    message.Result = 1;
    return;
  }
  TCustomControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// The internal controls

TClass TwkControl::GetScrollBarClass(TScrollBarKind) { return TwkControlScrollBar::StaticClass(); }

// The class returned must have a Factory and descend from TwkSizeGrip, because
// CreateInternalControls builds the grip through them.
TClass TwkControl::GetSizeGripClass() { return TwkSizeGrip::StaticClass(); }

// Makes both bars and the grip without an owner, so DestroyInternalControls has to free them. They
// get no parent yet; InitScrollBars gives them one together with their windows.
void TwkControl::CreateInternalControls() {
  auto makeBar = [this](TScrollBarKind kind) {
    TClass cls = GetScrollBarClass(kind);
    auto* bar = As<TwkControlScrollBar>(cls && cls->Factory ? cls->Factory(nullptr) : nullptr);
    bar->SetKind(kind);
    bar->OnScroll = [this](TObject* sender, TScrollCode code, Integer& pos) {
      // Both bars share this handler, and the sender's kind tells Scroll which direction is meant.
      // It captures the control, so the bars must not outlive it.
      Scroll(static_cast<TwkControlScrollBar*>(sender)->Kind(), code, pos);
    };
    bar->FControlStyle.Include(csReplicatable);
    // The bar follows the control's look and feel, which therefore has to exist before this call.
    bar->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
    return bar;
  };
  FHScrollBar = makeBar(sbHorizontal);
  FVScrollBar = makeBar(sbVertical);
  TClass gripClass = GetSizeGripClass();
  FSizeGrip = As<TwkSizeGrip>(gripClass && gripClass->Factory ? gripClass->Factory(nullptr) : nullptr);
  FSizeGrip->FControlStyle.Include(csReplicatable);
  FSizeGrip->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
  if (TqmSystemInfo* info = qmGlobalSystemInfo()) {
    info->AddListener(this);
    // Remembers that the listener was really added, since no system info is available during
    // finalization.
    FRegisteredSystemInfo = true;
  }
}

void TwkControl::DestroyInternalControls() {
  if (!FHScrollBar && !FVScrollBar && !FSizeGrip) return;
  if (FRegisteredSystemInfo) {
    // The service may be gone when a control is destroyed late; then there is nothing left to be
    // removed from.
    if (TqmSystemInfo* info = qmGlobalSystemInfo()) info->RemoveListener(this);
    FRegisteredSystemInfo = false;
  }
  FreeAndNil(FSizeGrip);
  FreeAndNil(FVScrollBar);
  FreeAndNil(FHScrollBar);
}

void TwkControl::InitScrollBars() {
  if (!HasScrollBars() || !FHScrollBar) return;
  for (TWinControl* c : {static_cast<TWinControl*>(FHScrollBar), static_cast<TWinControl*>(FVScrollBar),
                         static_cast<TWinControl*>(FSizeGrip)}) {
    c->SetParent(this);
    // The window is made at once instead of when the bar is first shown.
    c->HandleNeeded();
  }
}

// During a calculation the planned visibility counts, otherwise the real one. Through
// GetClientBounds a descendant thus measures its content in the room the planned bars would leave,
// while the live bars stay untouched.
bool TwkControl::IsScrollBarShown(TwkControlScrollBar* bar) const {
  if (!bar || !const_cast<TwkControl*>(this)->HasScrollBars()) return false;
  return FCalculatingScrollBarsParams ? bar->Data.Visible : bar->Visible();
}

// Bounds of (0, 0, 200, 100) with a border of 1 and a shown vertical bar 17 wide leave (1, 1, 182,
// 99).
TRect TwkControl::GetClientBounds() {
  TRect r = Bounds();
  const Integer border = GetBorderSize();
  r = TRect{r.Left + border, r.Top + border, r.Right - border, r.Bottom - border};
  if (IsScrollBarShown(FHScrollBar)) r.Bottom -= FHScrollBar->Height();
  if (IsScrollBarShown(FVScrollBar)) r.Right -= FVScrollBar->Width();
  return r;
}

TwkMouseWheelScrollingKind TwkControl::GetMouseWheelScrollingKind() {
  return IsScrollBarShown(FVScrollBar) ? mwskVertical : mwskNone;
}

// ---------------------------------------------------------------------------
// Parameters and visibility

void TwkControl::SetScrollBarInfo(TScrollBarKind AScrollBarKind, Integer AMin, Integer AMax, Integer AStep,
                                  Integer APage, Integer APos, bool AAllowShow, bool AAllowHide) {
  TwkControlScrollBar* bar = AScrollBarKind == sbHorizontal ? FHScrollBar : FVScrollBar;
  if (!bar) return;
  TwkScrollBarData data = bar->Data;
  const bool kindAllowed = AScrollBarKind == sbHorizontal ? (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
                                                          : (FScrollBars == ssVertical || FScrollBars == ssBoth);
  // A bar needs both the caller's permission and a ScrollBars setting that includes its direction.
  data.AllowShow = AAllowShow && kindAllowed;
  data.AllowHide = AAllowHide;
  // A page that covers the whole range leaves nothing to scroll; the span
  // is taken in 64 bits, so a whole 32-bit range does not wrap.
  const int64_t span = static_cast<int64_t>(AMax) - AMin + 1;
  if (!data.AllowShow) {
    data.Visible = false;
  } else if (AMin <= AMax && APage < span && APos >= AMin) {
    // Reached only when there is something to scroll: a range of 0 to 99 spans 100, so a page of
    // 20 shows an enabled bar, while a page of 100 goes to one of the branches below.
    data.Min = AMin;
    data.Max = AMax;
    data.Position = APos;
    data.PageSize = APage;
    data.SmallChange = ToScrollBarInc(AStep);
    data.LargeChange = ToScrollBarInc(APage);
    data.Enabled = true;
    data.Visible = true;
  } else if (data.AllowHide) {
    data.Visible = false;
  } else {
    // The bar has to stay although nothing can be scrolled, so it is shown disabled and keeps the
    // range and position it had.
    data.Enabled = false;
    data.Visible = true;
  }
  // Only the plan is changed here; the live bar follows when UpdateScrollBars calls ApplyData.
  bar->Data = data;
}

void TwkControl::CalculateScrollBarsParams() {
  // A nested call returns at once, so the planned values are not reset while the loop below still
  // works on them.
  if (FCalculatingScrollBarsParams) return;
  FCalculatingScrollBarsParams = true;
  TScopeExit done([this] { FCalculatingScrollBarsParams = false; });
  // The search starts without bars, so that a bar left from last time does not justify itself by
  // the room it takes.
  FHScrollBar->Data.Visible = false;
  FVScrollBar->Data.Visible = false;
  bool h, v;
  // One bar takes room from the other direction, so passes repeat until one changes nothing. Take
  // content 95 wide and 200 high in a 100 by 100 area with bars of 17, the width being measured
  // first: pass one shows the vertical bar, pass two finds 83 left and shows the horizontal one,
  // pass three confirms both.
  do {
    h = IsScrollBarShown(FHScrollBar);
    v = IsScrollBarShown(FVScrollBar);
    InitScrollBarsParameters();
  } while (h != IsScrollBarShown(FHScrollBar) || v != IsScrollBarShown(FVScrollBar));
  // Two bars that are each needed only for the room the other takes both go.
  TwkScrollBarData& hd = FHScrollBar->Data;
  TwkScrollBarData& vd = FVScrollBar->Data;
  if (!(hd.Visible && hd.Enabled && hd.AllowHide && vd.Visible && vd.Enabled && vd.AllowHide)) return;
  auto unneeded = [](const TwkScrollBarData& d, Integer otherThickness) {
    // With a range of 0 to 99, a page of 83 and the other bar 17 thick, 17 + 83 reaches the span
    // of 100: without the other bar everything would fit. The sum is taken in 64 bits so that
    // large ranges do not overflow.
    return static_cast<int64_t>(otherThickness) + d.PageSize >= static_cast<int64_t>(d.Max) - d.Min + 1;
  };
  // A bar's thickness is in pixels, so it can only be added to a page that is counted in pixels
  // too.
  const bool vUnneeded = IsPixelScrollBar(sbVertical) && unneeded(vd, FHScrollBar->Height());
  const bool hUnneeded = IsPixelScrollBar(sbHorizontal) && unneeded(hd, FVScrollBar->Width());
  if (!vUnneeded || !hUnneeded) return;
  // Copies, because SetScrollBarInfo writes to the same Data that hd and vd refer to.
  const TwkScrollBarData h0 = hd, v0 = vd;
  // The page grows by the room the other bar gives back, so it covers the range, and with
  // AllowHide set SetScrollBarInfo plans the bar hidden.
  SetScrollBarInfo(sbHorizontal, h0.Min, h0.Max, h0.SmallChange, h0.PageSize + FVScrollBar->Width(), h0.Position,
                   h0.AllowShow, h0.AllowHide);
  SetScrollBarInfo(sbVertical, v0.Min, v0.Max, v0.SmallChange, v0.PageSize + FHScrollBar->Height(), v0.Position,
                   v0.AllowShow, v0.AllowHide);
}

void TwkControl::UpdateScrollBars() {
  if (!FHScrollBar || !FVScrollBar || !FSizeGrip) return;
  // The update can be entered again from within itself, for instance through BoundsChanged. Only
  // the outermost call records the visibility it started from, and it clears the settled state
  // when it ends.
  const bool outermost = !FUpdatingScrollBars;
  if (outermost) {
    FInitialHScrollBarVisible = FHScrollBar->Visible();
    FInitialVScrollBarVisible = FVScrollBar->Visible();
  }
  const bool wasUpdating = FUpdatingScrollBars;
  FUpdatingScrollBars = true;
  TScopeExit done([this, outermost, wasUpdating] {
    if (outermost) FIsInitialScrollBarsParams = false;
    FUpdatingScrollBars = wasUpdating;
  });
  const bool hBefore = FHScrollBar->Visible(), vBefore = FVScrollBar->Visible();
  // Once a nested call has recognised the flipping, the plan is kept instead of being calculated
  // again, which would start the next round.
  if (!FIsInitialScrollBarsParams) CalculateScrollBarsParams();
  // Back where the outermost call started, one level down: the content
  // flips the bars on and off. Those that moved stay shown, disabled.
  FIsInitialScrollBarsParams = !outermost && FHScrollBar->Data.Visible == FInitialHScrollBarVisible &&
                               FVScrollBar->Data.Visible == FInitialVScrollBarVisible;
  if (FIsInitialScrollBarsParams) {
    for (auto [bar, initial] :
         {std::pair{FHScrollBar, FInitialHScrollBarVisible}, std::pair{FVScrollBar, FInitialVScrollBarVisible}}) {
      // A bar that was hidden at first and is shown now stays, and one that was shown at first and
      // is hidden now comes back. Both end up visible and disabled, so the client area stops
      // changing.
      if (bar->Visible() == initial) continue;
      bar->SetEnabled(false);
      bar->SetVisible(true);
    }
  } else {
    FHScrollBar->ApplyData();
    FVScrollBar->ApplyData();
  }
  if (FHScrollBar->Visible() != hBefore || FVScrollBar->Visible() != vBefore) {
    // A bar came or went, so the client area has changed and the content must be laid out anew.
    // The grip and the placing below are reached only by a call that left both bars as they were.
    BoundsChanged();
    return;
  }
  FSizeGrip->SetVisible(IsSizeGripVisible());
  SetInternalControlsBounds();
  if (NeedsBringInternalControlsToFront()) BringInternalControlsToFront();
}

void TwkControl::RefreshScrollBars() {
  if (!NeedsScrollBars()) return;
  // While locked, requests are only noted, and several of them lead to a single update at the last
  // unlock.
  if (FScrollBarsLockCount >= 1)
    FScrollBarsUpdateNeeded = true;
  else
    UpdateScrollBars();
}

void TwkControl::LockScrollBars() {
  // Locks nest; the first one forgets any request left from before.
  if (++FScrollBarsLockCount == 1) FScrollBarsUpdateNeeded = false;
}

void TwkControl::UnlockScrollBars() {
  // An unlock without a lock is ignored, so the count cannot go below zero.
  if (FScrollBarsLockCount == 0) return;
  // Goes through RefreshScrollBars, so whether bars are needed at all is asked again at this
  // moment.
  if (--FScrollBarsLockCount == 0 && FScrollBarsUpdateNeeded) RefreshScrollBars();
}

// With false for both directions, CalculateScrollBarsParams leaves out its last step, which drops
// two bars that only need each other.
bool TwkControl::IsPixelScrollBar(TScrollBarKind) { return false; }

// The grip fills the corner between the bars, and that corner exists only while both are shown.
bool TwkControl::IsSizeGripVisible() {
  return FHScrollBar && FVScrollBar && FHScrollBar->Visible() && FVScrollBar->Visible();
}

void TwkControl::Scroll(TScrollBarKind, TScrollCode, Integer&) {}

bool TwkControl::CanScrollContentWithoutScrollBars(TwkDirection) { return false; }

// ---------------------------------------------------------------------------
// Layout

TRect TwkControl::GetHScrollBarBounds() {
  TRect r = ClientBounds();
  // The client bounds already leave out a shown bar, so their bottom edge is where the bar begins.
  r.Top = r.Bottom;
  r.Bottom = r.Top + FHScrollBar->Height();
  return r;
}

TRect TwkControl::GetVScrollBarBounds() {
  TRect r = ClientBounds();
  r.Left = r.Right;
  r.Right = r.Left + FVScrollBar->Width();
  return r;
}

// Takes its place from where the bars stand now, so they have to be positioned first.
TRect TwkControl::GetSizeGripBounds() {
  return TRect{FVScrollBar->Left(), FHScrollBar->Top(), FVScrollBar->Left() + FVScrollBar->Width(),
               FHScrollBar->Top() + FHScrollBar->Height()};
}

void TwkControl::SetInternalControlsBounds() {
  if (FHScrollBar->Visible()) FHScrollBar->SetBoundsRect(GetHScrollBarBounds());
  if (FVScrollBar->Visible()) FVScrollBar->SetBoundsRect(GetVScrollBarBounds());
  // The grip comes last because its bounds are read from the two bars placed just above.
  if (FSizeGrip->Visible()) FSizeGrip->SetBoundsRect(GetSizeGripBounds());
}

void TwkControl::UpdateInternalControlsState() {
  if (!HasScrollBars() || !FHScrollBar) return;
  if (FHScrollBar->Visible()) FHScrollBar->UpdateControlState();
  if (FVScrollBar->Visible()) FVScrollBar->UpdateControlState();
  if (FSizeGrip->Visible()) FSizeGrip->UpdateControlState();
}

void TwkControl::BringInternalControlsToFront() {
  if (!FHScrollBar) return;
  FHScrollBar->BringToFront();
  FVScrollBar->BringToFront();
  // Raised last, the grip ends up above both bars.
  FSizeGrip->BringToFront();
}

void TwkControl::WMScrollBarSize() {
  if (!HasScrollBars() || !FHScrollBar) return;
  const TScrollStyle style = GetSystemSizeScrollBars();
  bool changed = false;
  if (style == ssHorizontal || style == ssBoth) {
    const Integer h = GetSystemMetrics(SM_CYHSCROLL);
    // Compared before the new height is set, since afterwards the difference would be gone.
    changed = changed || FHScrollBar->Height() != h;
    FHScrollBar->SetHeight(h);
  }
  if (style == ssVertical || style == ssBoth) {
    const Integer w = GetSystemMetrics(SM_CXVSCROLL);
    changed = changed || FVScrollBar->Width() != w;
    FVScrollBar->SetWidth(w);
  }
  // Called once after both sizes are in place, so the layout does not run with one old and one new
  // size.
  if (changed) BoundsChanged();
}

// ---------------------------------------------------------------------------
// Content scrolling

void TwkControl::ScrollContent(TwkDirection ADirection) {
  if (ADirection == dirNone) return;
  if (!HasScrollBars() && !CanScrollContentWithoutScrollBars(ADirection)) return;
  const bool horizontal = ADirection == dirLeft || ADirection == dirRight;
  const TScrollBarKind kind = horizontal ? sbHorizontal : sbVertical;
  const TScrollCode code = ADirection == dirLeft || ADirection == dirUp ? scLineUp : scLineDown;
  TwkControlScrollBar* bar = horizontal ? FHScrollBar : FVScrollBar;
  // Without scroll bars there is no position to start from, so Scroll gets 0 and has to rely on
  // the code.
  Integer position = HasScrollBars() && bar ? bar->Position() : 0;
  // Scroll runs code of descendants that may free the control, so Update is called only if it is
  // still alive.
  auto alive = FLife.Watch();
  Scroll(kind, code, position);
  if (*alive) Update();
}

void TwkControl::ScrollWindow(Integer DX, Integer DY, const TRect& AScrollRect) {
  TDragObject* drag = CurrentDragObject();
  // The drag image lies over the window, and scrolling would copy its pixels along with the
  // content.
  if (drag) drag->HideDragImage();
  TScopeExit show([drag] {
    // The drag may have ended in the meantime. The pointer is compared with the current drag
    // object before it is used, so a freed one is not touched.
    if (drag && drag == DragObjectNow()) drag->ShowDragImage();
  });
  const RECT r{AScrollRect.Left, AScrollRect.Top, AScrollRect.Right, AScrollRect.Bottom};
  // Existing pixels are moved, and only the uncovered strip is invalidated and erased, so just
  // that part is painted anew. Child windows are not moved along.
  ScrollWindowEx(Handle(), DX, DY, &r, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
}

}  // namespace kit

QM_CLASS_IMPL(kit::TwkControlScrollBar)

QM_CLASS_IMPL(kit::TwkSizeGrip)
