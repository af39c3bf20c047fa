// The container control: state, styled border and shadow, the inner
// control's place, clip region, keys and focus.
#include <algorithm>

#include "containers/Container.h"
#include "kit/core/Office11.h"
#include "platform/rtl/ScopeGuard.h"

using namespace kit;

namespace containers {

namespace {

// Three places rely on this and must agree: GetBorderExtent reserves it, GetWindowRegion moves the
// shadow by it, and GetVisibleBounds leaves it out of hot tracking.
constexpr int kShadowSize = 3;
// GetVisibleBounds writes the same 2 as a literal in its native and borderless branches, so a
// change here has to be carried over there.
constexpr int kTransparentBorderWidth = 2;

// The part of the frame not covered by the inner control, as rectangles.
std::vector<TRect> FrameParts(const TRect& outer, const TRect& inner) {
  // Top and bottom strips take the full width, and the side strips fill the height between them,
  // so no pixel is covered twice. Outer (0, 0, 100, 25) with inner (2, 2, 98, 23) gives (0, 0,
  // 100, 2), (0, 23, 100, 25), (0, 2, 2, 23) and (98, 2, 100, 23). A side without a frame yields
  // an empty strip, which InvalidateFrame skips.
  return {TRect{outer.Left, outer.Top, outer.Right, inner.Top}, TRect{outer.Left, inner.Bottom, outer.Right, outer.Bottom},
          TRect{outer.Left, inner.Top, inner.Left, inner.Bottom},
          TRect{inner.Right, inner.Top, outer.Right, inner.Bottom}};
}

bool IsEmptyRect(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

TRect Intersection(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  return IsEmptyRect(r) ? TRect{} : r;
}

// The keys and buttons held now, as a mouse message would report them.
TShiftState CurrentShiftState() {
  // The flags of a mouse message have no bit for Alt, so the keys are asked for separately;
  // GetKeyState is negative while a key is down.
  TShiftState s = KeysToShiftState(static_cast<WORD>(wkMouseKeysState()));
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TwkCustomLookAndFeelPainter* StandardPainter() {
  TwkLookAndFeelPaintersManager* m = wkLookAndFeelPaintersManager();
  return m ? m->GetPainter(lfsStandard) : nullptr;
}

Integer StandardBorderWidth(TwkContainerBorderStyle style) {
  TwkCustomLookAndFeelPainter* p = StandardPainter();
  return p ? p->GetContainerBorderWidth(style) : 1;
}

}  // namespace

// Nil when the owner is a popup, a controller or another object that is not a container, so
// callers have to test the result.
TwkContainer* TwkContainerStyle::Container() { return dynamic_cast<TwkContainer*>(FOwner); }

// ---------------------------------------------------------------------------
// Life

TwkContainer::TwkContainer(TComponent* AOwner) : TwkControl(AOwner) {
  FIsCreating = true;
  TScopeExit created([this] { FIsCreating = false; });
  FStyles = MakeOwned<TwkContainerStyles>(this, GetStyleClass());
  FStyles->SetOnChanged([this](TObject* sender) { ContainerStyleChanged(sender); });
  FActiveStyleData.ContainerState = TwkContainerState{csNormal};
  FActiveStyleData.ActiveStyle = Style();
  FViewInfo = MakeOwned<TwkContainerViewInfo>();
  LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  TControlStyle cs = ControlStyle();
  cs.Include(csCaptureMouse);
  cs.Include(csSetCaption);
  SetControlStyle(cs);
  SetTabStop(true);
  const bool parentColor = UsesParentColorByDefault() && !IsInplace() && !Style()->IsValueAssigned(csvColor);
  SetParentColor(parentColor);
  if (!parentColor) {
    // Keeps ControlColorChanged from storing clWindow in the normal style, where it would pass for
    // a colour set by the user.
    FInternalSetting = true;
    SetColor(clWindow);
    FInternalSetting = false;
  }
  ClearSavedChildControlRegions();
}

TwkContainer::~TwkContainer() {
  // Tracking ends first because the tracker holds a pointer to this object and could still call
  // it. The style handler is unhooked before the styles are freed, so a late change cannot reach a
  // container whose view info is already gone.
  wkEndMouseTracking(this);
  if (FInnerControl) FInnerControl->RemoveFreeNotification(this);
  FViewInfo.reset();
  FStyles->SetOnChanged(nullptr);
  FStyles.reset();
}

void TwkContainer::Loaded() {
  // The inherited call ends the loading state, so it has to come first. ContainerStyleChanged
  // ignores changes while loading, and the call below then applies the streamed styles in one go.
  TwkControl::Loaded();
  SetInnerControlBounds(FViewInfo->ClientRect);
  ContainerStyleChanged(Style());
}

void TwkContainer::Notification(TComponent* AComponent, TOperation Operation) {
  TwkControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FInnerControl) FInnerControl = nullptr;
}

void TwkContainer::SetInnerControl(TWinControl* Value) {
  if (Value == FInnerControl) return;
  if (FInnerControl) FInnerControl->RemoveFreeNotification(this);
  FInnerControl = Value;
  if (FInnerControl) FInnerControl->FreeNotification(this);
  ClearSavedChildControlRegions();
  ShortRefreshContainer(false);
}

bool TwkContainer::IsStylePropertyPublished(const String& APropertyName, bool AExtended) {
  TwkContainerStyleValue v;
  if (!Style()->GetStyleValue(APropertyName, v)) return true;
  if (GetNotPublishedStyleValues().Contains(v)) return false;
  return !AExtended || Style()->IsExtendedStylePropertyPublished(APropertyName);
}

void TwkContainer::LockAlignControls(bool ALock) {
  if (ALock)
    ++FLockAlignControlsCount;
  else if (FLockAlignControlsCount > 0)
    --FLockAlignControlsCount;
}

void TwkContainer::LockPopupMenu(bool ALock) {
  if (ALock)
    ++FPopupMenuLockCount;
  else if (FPopupMenuLockCount > 0)
    --FPopupMenuLockCount;
}

// ---------------------------------------------------------------------------
// Refreshing

bool TwkContainer::CanRefreshContainer() {
  return FRefreshLockCount == 0 && !FIsCreating && !IsDestroying() && !ControlState().Contains(csDestroyingHandle) &&
         HandleAllocated();
}

void TwkContainer::ShortRefreshContainer(bool AIsMouseEvent) {
  TPoint p = wkQueryCursorPos();
  // Child windows count, so the cursor over the inner control keeps the container hot. Anywhere
  // else wkInvalidPoint stands for no position, and the container is calculated as not under the
  // cursor.
  if (HandleAllocated() && wkIsSameOrChildWindow(Handle(), wkWindowAtPoint(p)))
    p = ScreenToClient(p);
  else
    p = wkInvalidPoint;
  RefreshContainer(p, mbLeft, CurrentShiftState(), AIsMouseEvent);
}

void TwkContainer::RefreshContainer(const TPoint& P, TMouseButton Button, TShiftState Shift, bool AIsMouseEvent) {
  // Set before the test so that a refused request leaves a trace. When the request comes from
  // within a running recalculation, the outer call finds the flag set at its end and leaves the
  // view info unmarked, which makes Paint calculate again.
  FHasChanges = true;
  if (!CanRefreshContainer()) return;
  bool recalculated = false;
  {
    ++FRefreshLockCount;
    TScopeExit unlock([this] { --FRefreshLockCount; });
    FHasChanges = false;
    RecalculateAndInvalidate(P, Button, Shift);
    recalculated = true;
  }
  // The lock is released by now, so the override may start a refresh of its own. The test is
  // repeated because the recalculation can have changed the answer, and the flag stops a nested
  // mouse refresh from coming back here.
  if (AIsMouseEvent && CanRefreshContainer() && !FInAfterMouseEventRefresh) {
    FInAfterMouseEventRefresh = true;
    TScopeExit done([this] { FInAfterMouseEventRefresh = false; });
    AfterMouseEventRefresh();
  }
  FIsViewInfoCalculated = recalculated && !FHasChanges;
}

void TwkContainer::RecalculateAndInvalidate(const TPoint& P, TMouseButton, TShiftState Shift) {
  const bool hotTrackAllowed = wkIsShiftStateEmpty(Shift) && ResolveActiveStyle()->HotTrack();
  CalculateViewInfo(P, hotTrackAllowed);
  if (FInnerControl) {
    // Moving the inner control sends messages that can ask for another refresh; the lock refuses
    // those and leaves FHasChanges set. Comparing the bounds first avoids a needless move.
    ++FRefreshLockCount;
    TScopeExit unlock([this] { --FRefreshLockCount; });
    if (FInnerControl->BoundsRect() != FViewInfo->ClientRect) SetInnerControlBounds(FViewInfo->ClientRect);
  }
  UpdateInnerControlStyle();
  UpdateWindowRegion();
  if (FInnerControl)
    InvalidateFrame();
  else
    InvalidateRect(FViewInfo->Bounds, false);
  if (FViewInfo->ContainerState.Contains(csHotTrack) && HandleAllocated()) wkBeginMouseTracking(this, TRect{0, 0, Width(), Height()}, this);
}

void TwkContainer::InvalidateFrame() {
  for (const TRect& r : FrameParts(FViewInfo->Bounds, FViewInfo->BorderRect))
    if (!IsEmptyRect(r)) InvalidateRect(r, false);
}

void TwkContainer::MouseTrackingLeave() {
  if (HandleAllocated()) Perform(CM_MOUSELEAVE, 0, 0);
  wkEndMouseTracking(this);
}

void TwkContainer::ComputeState(const TPoint& P, bool AHotTrackAllowed) {
  TwkContainerState state;
  if (!Enabled())
    state = TwkContainerState{csDisabled};
  else if (IsDesigning())
    state = TwkContainerState{csNormal};
  else
    state = TwkContainerState{Focused() ? csActive : csNormal};
  // GetVisibleBounds still measures with the previous state and border style here, as the new ones
  // are stored further down. CalculateViewInfo makes up for this with a second pass.
  if (AHotTrackAllowed && Enabled() && GetVisibleBounds().Contains(P)) state.Include(csHotTrack);
  FViewInfo->ContainerState = state;
  TwkContainerStyle* active = ResolveActiveStyle();
  if (!active->HotTrack())
    FViewInfo->HotState = chsNoHotTrack;
  else if (state.Contains(csActive) || state.Contains(csHotTrack))
    FViewInfo->HotState = chsSelected;
  else
    FViewInfo->HotState = chsNormal;
  TwkContainerBorderStyle b = FViewInfo->NativeStyle ? Style()->BorderStyle() : active->BorderStyle();
  // Without native drawing these two styles use a single line and differ in colour alone.
  // CalcBorderColor therefore asks the active style for its border style and not the view info,
  // where the distinction is lost.
  if (!FViewInfo->NativeStyle && (b == cbsUltraFlat || b == cbsOffice11)) b = cbsSingle;
  FViewInfo->BorderStyle = b;
}

void TwkContainer::CalculateViewInfo(const TPoint& P, bool AHotTrackAllowed) {
  FViewInfo->NativeStyle = IsNativeStyle();
  FViewInfo->UpdateStyle(Style());
  const Integer oldWidth = StandardBorderWidth(FViewInfo->BorderStyle);
  ComputeState(P, AHotTrackAllowed);
  // The visible bounds depend on the border: a thinner one asks again.
  if (!FViewInfo->NativeStyle && StandardBorderWidth(FViewInfo->BorderStyle) < oldWidth)
    ComputeState(P, AHotTrackAllowed);
  TwkContainerStyle* active = ResolveActiveStyle();
  FViewInfo->Bounds = TRect{0, 0, Width(), Height()};
  const TRect extent = GetBorderExtent();
  FViewInfo->BorderRect = TRect{FViewInfo->Bounds.Left + extent.Left, FViewInfo->Bounds.Top + extent.Top,
                                FViewInfo->Bounds.Right - extent.Right, FViewInfo->Bounds.Bottom - extent.Bottom};
  FViewInfo->ClientRect = FViewInfo->BorderRect;
  FViewInfo->BorderWidth = FViewInfo->Painter ? FViewInfo->Painter->GetContainerBorderWidth(FViewInfo->BorderStyle)
                                              : StandardBorderWidth(FViewInfo->BorderStyle);
  FViewInfo->Edges = active->Edges();
  FViewInfo->Shadow = HasShadow();
  FViewInfo->BorderColor = CalcBorderColor();
  FViewInfo->SetBackgroundColor(CalcBackgroundColor());
}

TRect TwkContainer::GetBorderExtent() {
  TwkContainerStyle* active = ResolveActiveStyle();
  TRect r{};
  // A transparent border reserves the same 2 pixels whatever the border style, so the inner
  // control does not shift when a change of state makes the border thicker or thinner.
  if (active->TransparentBorder()) {
    r = TRect{kTransparentBorderWidth, kTransparentBorderWidth, kTransparentBorderWidth, kTransparentBorderWidth};
  } else if (!active->HasBorder() || (FViewInfo->NativeStyle && Style()->BorderStyle() == cbsNone)) {
    r = TRect{};
  } else if (FViewInfo->NativeStyle) {
    r = TRect{2, 2, 2, 2};
  } else {
    const Integer w = StandardBorderWidth(FViewInfo->BorderStyle);
    const TwkBorders e = active->Edges();
    r = TRect{e.Contains(bLeft) ? w : 0, e.Contains(bTop) ? w : 0, e.Contains(bRight) ? w : 0,
              e.Contains(bBottom) ? w : 0};
  }
  if (HasShadow()) {
    r.Right += kShadowSize;
    r.Bottom += kShadowSize;
  }
  return r;
}

TRect TwkContainer::GetVisibleBounds() {
  TRect r{0, 0, Width(), Height()};
  if (IsInplace()) return r;
  if (FViewInfo->Shadow) {
    r.Right -= kShadowSize;
    r.Bottom -= kShadowSize;
    if (r.Bottom < r.Top) r = TRect{r.Left, 0, r.Right, 0};
  }
  TwkContainerStyle* active = ResolveActiveStyle();
  if (Style()->HasBorder()) {
    if (FViewInfo->NativeStyle) {
      if (active->TransparentBorder() && Style()->BorderStyle() == cbsNone) r.Inflate(-2, -2);
    } else if (active->TransparentBorder()) {
      // Takes off the part of the reserved border that stays transparent. With a width of 1, a
      // container of 100 by 25 without a shadow shrinks to (1, 1, 99, 24); if the left edge is
      // switched off, that side moves in by 1 more, to x = 2.
      const Integer w = StandardBorderWidth(FViewInfo->BorderStyle);
      r.Inflate(w - kTransparentBorderWidth, w - kTransparentBorderWidth);
      InflateRectByBorderWidth(r, w, active->Edges());
    }
  } else if (active->TransparentBorder()) {
    r.Inflate(-2, -2);
  }
  return r;
}

bool TwkContainer::HasShadow() { return ResolveActiveStyle()->Shadow() && !FViewInfo->NativeStyle; }

TwkContainerStyle* TwkContainer::ChooseActiveStyle(TwkContainerState AState) {
  if (AState.Contains(csDisabled)) return StyleDisabled();
  if (AState.Contains(csActive)) return StyleFocused();
  if (Style()->HotTrack() && AState.Contains(csHotTrack)) return StyleHot();
  return Style();
}

TwkContainerStyle* TwkContainer::ResolveActiveStyle() {
  // Choosing by state is enough because the style objects live as long as the container, and
  // SetStyles assigns into them instead of replacing them.
  if (FActiveStyleData.ContainerState != FViewInfo->ContainerState || !FActiveStyleData.ActiveStyle) {
    FActiveStyleData.ContainerState = FViewInfo->ContainerState;
    FActiveStyleData.ActiveStyle = ChooseActiveStyle(FViewInfo->ContainerState);
  }
  return FActiveStyleData.ActiveStyle;
}

TColor TwkContainer::CalcBackgroundColor() { return ResolveActiveStyle()->Color(); }

TColor TwkContainer::CalcBorderColor() {
  const TwkContainerState s = FViewInfo->ContainerState;
  const bool highlighted = s.Contains(csActive) ||
                           (s.Contains(csHotTrack) && ResolveActiveStyle()->HotTrack()) ||
                           (IsDesigning() && Enabled());
  const TwkContainerBorderStyle drawn = ResolveActiveStyle()->BorderStyle();
  if (drawn == cbsUltraFlat || drawn == cbsOffice11) {
    if (!highlighted) return clBtnShadow;
    return drawn == cbsUltraFlat ? clHighlight : qmOffice11SelectionBorderColor;
  }
  return ResolveActiveStyle()->BorderColor();
}

void TwkContainer::UpdateInnerControlStyle() {
  if (!FInnerControl) return;
  FInnerControl->SetColor(FViewInfo->BackgroundColor());
  FInnerControl->Font()->Assign(ResolveActiveStyle()->GetVisibleFont());
}

// ---------------------------------------------------------------------------
// Window region

TRect TwkContainer::GetBorderOuterRect() {
  const TRect extent = GetBorderExtent();
  TRect r{FViewInfo->Bounds.Left + extent.Left, FViewInfo->Bounds.Top + extent.Top,
          FViewInfo->Bounds.Right - extent.Right, FViewInfo->Bounds.Bottom - extent.Bottom};
  const Integer w = FViewInfo->BorderWidth;
  // Grows the inner rectangle by the border on four sides, then draws back the sides without an
  // edge. With a width of 1, (2, 2, 98, 23) becomes (1, 1, 99, 24), or (2, 1, 99, 24) when the
  // left edge is off.
  r.Inflate(w, w);
  InflateRectByBorderWidth(r, w, FViewInfo->Edges);
  return r;
}

bool TwkContainer::NeedsTransparentBorderRegion() {
  return !FViewInfo->NativeStyle && ResolveActiveStyle()->TransparentBorder();
}

TwkRegion* TwkContainer::GetWindowRegion() {
  TwkRegion* region = nullptr;
  if (FViewInfo->Shadow) {
    const TRect outer = GetBorderOuterRect();
    // The region is the bordered box joined with a copy moved by 3, which leaves the top right and
    // bottom left corners clipped away. For 100 by 25 with a transparent border 1 pixel wide, the
    // box is (1, 1, 96, 21) and the shadow (4, 4, 99, 24). The caller owns the result, and nil
    // means that the window needs no clipping.
    region = NewObject<TwkRegion>(outer);
    TRect moved = outer;
    moved.Offset(kShadowSize, kShadowSize);
    const TRect cut = GetShadowExtent();
    moved = TRect{moved.Left + cut.Left, moved.Top + cut.Top, moved.Right - cut.Right, moved.Bottom - cut.Bottom};
    TOwned<TwkRegion> shadow(NewObject<TwkRegion>(moved));
    region->Combine(shadow.get(), rgoAdd, TwkRegionDisposal::Keep);
  } else if (NeedsTransparentBorderRegion()) {
    region = NewObject<TwkRegion>(GetBorderOuterRect());
  }
  const TRect extra = GetExtraRegionRect();
  if (region && !IsEmptyRect(extra)) {
    TOwned<TwkRegion> add(NewObject<TwkRegion>(extra));
    region->Combine(add.get(), rgoAdd, TwkRegionDisposal::Keep);
  }
  return region;
}

void TwkContainer::UpdateWindowRegion() {
  if (!HandleAllocated()) return;
  TOwned<TwkRegion> region(GetWindowRegion());
  HRGN current = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn copies into a region that must already exist and returns ERROR when the window
  // has none. Comparing that copy with the wanted region avoids setting an equal one again, which
  // would repaint the window on each refresh.
  const bool hasCurrent = GetWindowRgn(Handle(), current) != ERROR;
  bool same;
  if (!region)
    same = !hasCurrent;
  else
    same = hasCurrent && EqualRgn(current, region->Handle());
  DeleteObject(current);
  if (same) return;
  if (!region) {
    SetWindowRgn(Handle(), nullptr, TRUE);
    return;
  }
  HRGN h = region->Handle();
  region->SetHandle(nullptr);  // the window takes it over
  SetWindowRgn(Handle(), h, TRUE);
}

// ---------------------------------------------------------------------------
// The inner control

void TwkContainer::SetInnerControlBounds(const TRect& R) {
  if (!FInnerControl) return;
  FInnerControl->SetBounds(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

void TwkContainer::CalculateInnerControlBounds(const TRect& AClientRect, TControl* AControl,
                                               TwkContainerInnerControlBounds& Bounds) {
  const TRect cb = AControl->BoundsRect();
  TRect inside = Intersection(cb, AClientRect);
  if (inside == cb) {
    Bounds.IsEmpty = true;
    Bounds.Rect = TRect{};
    return;
  }
  Bounds.IsEmpty = false;
  // Window regions count from the window's own corner, so the overlap is moved there. A child at
  // (2, 2, 120, 23) in a client area of (2, 2, 98, 23) gets (0, 0, 96, 21). A child wholly outside
  // gets an empty rectangle and is clipped away entirely.
  inside.Offset(-cb.Left, -cb.Top);
  Bounds.Rect = inside;
}

void TwkContainer::AlignControls(TControl* AControl, TRect& Rect) {
  if (UsesDefaultAlignment()) {
    TwkControl::AlignControls(AControl, Rect);
    return;
  }
  if (FLockAlignControlsCount > 0) return;
  if (AControl && (IsInternalControl(AControl))) return;
  TwkControl::AlignControls(AControl, Rect);
  auto* wc = dynamic_cast<TWinControl*>(AControl);
  if (!wc || !wc->HandleAllocated() || FIsCreating) return;
  TwkContainerInnerControlBounds b;
  CalculateInnerControlBounds(FViewInfo->ClientRect, wc, b);
  // The saved clip belongs to the inner control alone, so another child window has its region set
  // at each alignment. Regions passed to SetWindowRgn below become the system's and must not be
  // deleted here.
  const bool changed = wc != FInnerControl || b.IsEmpty != FInnerControlBounds.IsEmpty ||
                       (!b.IsEmpty && b.Rect != FInnerControlBounds.Rect);
  if (!changed) return;
  if (b.IsEmpty)
    SetWindowRgn(wc->Handle(), nullptr, TRUE);
  else
    SetWindowRgn(wc->Handle(), CreateRectRgn(b.Rect.Left, b.Rect.Top, b.Rect.Right, b.Rect.Bottom), TRUE);
  if (wc == FInnerControl) FInnerControlBounds = b;
}

void TwkContainer::ClearSavedChildControlRegions() {
  // Unknown: the next alignment sets the region or takes it away.
  FInnerControlBounds = TwkContainerInnerControlBounds{false, TRect{-1, -1, -1, -1}};
}

void TwkContainer::AdjustClientRect(TRect& Rect) { Rect = FViewInfo->ClientRect; }

TRect TwkContainer::GetClientBounds() { return FViewInfo->ClientRect; }

// ---------------------------------------------------------------------------
// Style changes, colour and font

void TwkContainer::ContainerStyleChanged(TObject*) {
  if (FIsCreating || IsLoading() || IsDestroying()) return;
  ShortRefreshContainer(false);
  // The colour and font assigned below come back through ControlColorChanged and FontChanged; with
  // the flag set these refresh the container and do not write into the style.
  FInternalSetting = true;
  TScopeExit done([this] { FInternalSetting = false; });
  if (!ParentColor() || Style()->IsValueAssigned(csvColor)) SetColor(Style()->GetEffectiveColor());
  if (Style()->Font()) Font()->Assign(Style()->Font());
  if (Style()->AssignedValues().Contains(csvFont)) SetParentFont(false);
}

void TwkContainer::ControlColorChanged() {
  if (FInternalSetting || FIsCreating) {
    ShortRefreshContainer(false);
    return;
  }
  Style()->SetColor(Color());
}

void TwkContainer::FontChanged() {
  if (FInternalSetting || FIsCreating) {
    TwkControl::FontChanged();
    ShortRefreshContainer(false);
    Realign();
    return;
  }
  TwkContainerStyle* s = Style();
  if (!s->Font()) return;
  // Remembered before the copy, so that the counter goes down exactly when it went up, even if
  // assigning the font alters the set of assigned values.
  const bool assigned = s->FAssignedValues.Contains(csvFont);
  if (!assigned) ++s->FFontAssignedValueLockCount;
  TScopeExit unlock([&] {
    if (!assigned) --s->FFontAssignedValueLockCount;
  });
  s->Font()->Assign(Font());
}

void TwkContainer::FocusChanged() {
  TwkControl::FocusChanged();
  ShortRefreshContainer(false);
}

// ---------------------------------------------------------------------------
// Window, painting, focus and messages

void TwkContainer::CreateParams(TCreateParams& Params) {
  TwkControl::CreateParams(Params);
  // With these class styles Windows would redraw the whole window at each change of size; the
  // container invalidates what it needs itself.
  Params.WindowClass.style &= ~(CS_VREDRAW | CS_HREDRAW);
}

void TwkContainer::CreateWindowHandle(const TCreateParams& Params) {
  if (Params.Caption.size() < 65536) {
    TwkControl::CreateWindowHandle(Params);
    return;
  }
  // A caption that long does not fit the creation call: set it afterwards.
  TCreateParams p = Params;
  p.Caption.clear();
  TwkControl::CreateWindowHandle(p);
  if (HandleAllocated()) DefWindowProc(Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Params.Caption.c_str()));
}

void TwkContainer::CreateHandle() {
  TwkControl::CreateHandle();
  ShortRefreshContainer(false);
}

void TwkContainer::Paint() {
  if (!FIsViewInfoCalculated) {
    ShortRefreshContainer(false);
    // A refresh can be refused, for instance while another one holds the lock. The view info is
    // then filled directly, without hot tracking, so that there is something valid to paint; the
    // flag stays false and the next Paint tries again.
    if (!FIsViewInfoCalculated) CalculateViewInfo(wkInvalidPoint, false);
  }
  FViewInfo->Paint(Canvas());
}

void TwkContainer::Invalidate() {
  TwkControl::Invalidate();
  if (FInnerControl) FInnerControl->Invalidate();
}

void TwkContainer::Update() {
  TwkControl::Update();
  if (FInnerControl) FInnerControl->Update();
}

bool TwkContainer::Focused() {
  if (IsDesigning() || ControlState().Contains(csDestroyingHandle)) return false;
  return TwkControl::Focused() || (FInnerControl && FInnerControl->Focused());
}

void TwkContainer::SetFocus() {
  if (IsDesigning() || IsFocusedForSetFocus()) return;
  TwkControl::SetFocus();
  if (HandleAllocated() && GetFocus() == Handle() && HasInnerControlHandle()) FocusInnerControl();
}

void TwkContainer::FocusInnerControl() {
  if (!FInnerControl || !FInnerControl->CanFocus()) return;
  // Going through the form lets it record the inner control as its active control; a direct
  // SetFocus is left for a container without a form.
  if (TCustomForm* f = GetParentForm(this))
    f->FocusControl(FInnerControl);
  else
    FInnerControl->SetFocus();
}

bool TwkContainer::CanFocusOnClick() { return TwkControl::CanFocusOnClick() && !FInnerControl; }

void TwkContainer::RefreshScrollBars() { TwkControl::RefreshScrollBars(); }

void TwkContainer::UpdateScrollBarsParameters() {
  if (HandleAllocated() && FInnerControl && !IsDestroying()) PostMessage(Handle(), DXM_CONTAINER_SCROLLBARS, 0, 0);
}

void TwkContainer::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (!Visible()) return;
      TwkControl::WndProc(Message);
      // WParam names the window that lost the focus. If that was the inner control, the focus is
      // not sent straight back, since it could then not move from the inner control to the
      // container.
      if (FInnerControl && reinterpret_cast<HWND>(Message.WParam) != FInnerControl->Handle() &&
          FInnerControl->CanFocus() && HandleAllocated() && GetFocus() == Handle())
        FocusInnerControl();
      return;
    case WM_KILLFOCUS:
      // Here WParam names the window that receives the focus. A move to the inner control stays
      // within the container, so the base class is not told of a loss.
      if (FInnerControl && FInnerControl->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.WParam) == FInnerControl->Handle())
        return;
      break;
    case WM_NCCALCSIZE:
      if (FRefreshLockCount > 0) {
        Message.Result = 0;
        return;
      }
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
      // Plain Tab and Shift+Tab move through the form's controls; with Ctrl or Alt held the key
      // goes on like the others. If the focus comes back to the container itself, it is passed to
      // the inner control.
      if (Message.Msg == CN_KEYDOWN && Message.WParam == VK_TAB && HandlesTabKey() && Focused() &&
          !(GetKeyState(VK_CONTROL) < 0) && !(GetKeyState(VK_MENU) < 0)) {
        if (TCustomForm* f = GetParentForm(this)) {
          f->SelectNext(this, GetKeyState(VK_SHIFT) >= 0, true);
          if (HandleAllocated() && GetFocus() == Handle()) FocusInnerControl();
          Message.Result = 1;
          return;
        }
      }
      if (HasInnerControlHandle()) {
        // The CN_ messages are the window messages plus CN_BASE, so taking that off turns
        // CN_KEYDOWN back into the WM_KEYDOWN that the inner window understands.
        const UINT msg = Message.Msg >= CN_BASE ? Message.Msg - CN_BASE : Message.Msg;
        Message.Result = SendMessage(FInnerControl->Handle(), msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_NCPAINT: Message.Result = 0; return;
    case WM_SETCURSOR:
      // The frame is part of the client area, so Windows would show the control's own cursor there
      // too; outside ClientRect it is set to the arrow, and the result of 1 stops further
      // handling.
      if (reinterpret_cast<HWND>(Message.WParam) == Handle() && LOWORD(Message.LParam) == HTCLIENT) {
        const TPoint p = ScreenToClient(wkQueryCursorPos());
        if (!FViewInfo->ClientRect.Contains(p)) {
          ::SetCursor(LoadCursor(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
          Message.Result = 1;
          return;
        }
      }
      break;
    case CM_ENABLEDCHANGED:
    case CM_SYSCOLORCHANGE:
      TwkControl::WndProc(Message);
      ShortRefreshContainer(false);
      return;
    case CM_PARENTCOLORCHANGED:
      if (ParentColor()) {
        TwkContainerStyleValues v = Style()->FAssignedValues;
        // The colour no longer counts as set on the style, so the parent's can take effect. The
        // field is written directly and not through SetAssignedValues, and the message then goes
        // on to the base class.
        v.Exclude(csvColor);
        Style()->FAssignedValues = v;
      }
      break;
    case DXM_CONTAINER_REFRESH: ShortRefreshContainer(false); return;
    case DXM_CONTAINER_SCROLLBARS: return;
    default: break;
  }
  TwkControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// Mouse

void TwkContainer::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TwkControl::MouseDown(Button, Shift, X, Y);
  RefreshContainer(TPoint{X, Y}, Button, Shift, true);
}

void TwkContainer::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TwkControl::MouseMove(Shift, X, Y);
  // A move has no button of its own; mbLeft merely fills the parameter, which
  // RecalculateAndInvalidate does not read in this class.
  RefreshContainer(TPoint{X, Y}, mbLeft, Shift, true);
}

void TwkContainer::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TwkControl::MouseUp(Button, Shift, X, Y);
  RefreshContainer(TPoint{X, Y}, Button, Shift, true);
}

void TwkContainer::MouseEnter(TControl* AControl) {
  TwkControl::MouseEnter(AControl);
  ShortRefreshContainer(true);
  if (HandleAllocated()) wkBeginMouseTracking(this, TRect{0, 0, Width(), Height()}, this);
}

void TwkContainer::MouseLeave(TControl* AControl) {
  TwkControl::MouseLeave(AControl);
  // The refresh comes first because it starts tracking again if it still finds the container hot;
  // ending the tracking afterwards makes sure that none is left running.
  ShortRefreshContainer(true);
  wkEndMouseTracking(this);
}

void TwkContainer::DoContextPopup(const TPoint& MousePos, bool& Handled) {
  // A request without a position skips the test of the place. When the menu is locked or the place
  // refused, Handled is set to true so that no other menu appears instead.
  if (FPopupMenuLockCount == 0 && (MousePos == wkInvalidPoint || CanShowPopupMenuAt(MousePos)))
    TwkControl::DoContextPopup(MousePos, Handled);
  else
    Handled = true;
}

}  // namespace containers

QM_CLASS_INFO(containers::TwkContainer, "wkContainer") {
  using containers::TwkContainer;
  d.Property(u"FakeStyleController", &TwkContainer::FakeStyleController, &TwkContainer::SetFakeStyleController)
      .Stored(false);
  // Has to match the SetTabStop(true) in the constructor: a value equal to the default is left out
  // when streaming, so a mismatch would bring the property back changed.
  d.Property(u"TabStop", &TwkContainer::TabStop, &TwkContainer::SetTabStop).Default(1);
}
