// The look-and-feel scroll bar: its parts' rectangles, its range, the
// repeat of a held part, the thumb drag and the painting through the
// look-and-feel's painter.
#include "kit/controls/ScrollBar.h"

#include <algorithm>

#include "kit/core/ThemeManager.h"
#include "kit/graphics/Graphics.h"
#include "kit/painters/LookAndFeelPainters.h"
#include "platform/rtl/Exceptions.h"
#include "platform/win/WinUser.h"

namespace kit {

namespace {

// Turns a range, a position and a page size into a drawn scroll bar, and mouse input back into
// positions. The view info lays out arrows, thumb and page areas from the bar's size and values;
// hit testing and painting both read those rectangles, so they must be recalculated after a change
// of either. Presses, timer ticks and scroll messages pass through Scroll, which lets OnScroll
// adjust the position before it is stored. Handlers may free the bar, so methods watch FLife and
// stop when a call reports it gone. CancelPress is the common end of a press, whether by release,
// lost capture or hiding.
const String kSScrollBarRange = u"Scrollbar property out of range";

constexpr Cardinal kFirstRepeat = 400;  // ms until a held part repeats
constexpr Cardinal kNextRepeat = 60;    // ms between repeats after that
// How far the pointer may stray from a dragged thumb's bar, across it and
// along it, before the thumb goes back to where the drag started.
constexpr Integer kSnapAcross = 136;
constexpr Integer kSnapAlong = 34;

// MulDiv over 64-bit values, rounded to the nearest as the system's is, so
// that spans of a whole 32-bit range neither overflow nor lose their sign.
int64_t MulDiv64(int64_t a, int64_t b, int64_t c) {
  // A zero divisor gives -1, as the system's MulDiv does.
  if (c == 0) return -1;
  const __int128 p = static_cast<__int128>(a) * b;
  const __int128 q = p / c, r = p % c;
  const bool negative = (p < 0) != (c < 0);
  // Doubling the remainder finds the half without fractions, and halves round away from zero: 7 *
  // 1 / 2 has remainder 1, twice that reaches 2, so the result is 4, and -7 gives -4.
  const __int128 twice = (r < 0 ? -r : r) * 2;
  const __int128 absC = c < 0 ? -c : c;
  return static_cast<int64_t>(twice >= absC ? (negative ? q - 1 : q + 1) : q);
}

// Clamps while still in 64 bits, so the narrowing cast can't wrap.
Integer ClampTo(int64_t value, Integer lo, Integer hi) {
  return static_cast<Integer>(std::clamp<int64_t>(value, lo, hi));
}

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

bool IsRepeatingPart(TwkScrollBarPart part) {
  return part == sbpLineUp || part == sbpLineDown || part == sbpPageUp || part == sbpPageDown;
}

}  // namespace

// ---------------------------------------------------------------------------
// TwkScrollBarViewInfo

TwkScrollBarViewInfo::TwkScrollBarViewInfo(TComponent* AScrollBar) : FScrollBar(As<TwkScrollBar>(AScrollBar)) {}

void TwkScrollBarViewInfo::CalculateRects() {
  const Integer w = FScrollBar->Width(), h = FScrollBar->Height();
  if (FScrollBar->IsVertical()) {
    // Each arrow gets at most half the bar, so the two never overlap. With a metric of 17 and a
    // height of 20 both become 10 long and no track is left between them.
    const Integer a = std::min(GetSystemMetrics(SM_CXVSCROLL), h / 2);
    FTopLeftArrowRect = TRect{0, 0, w, a};
    FBottomRightArrowRect = TRect{0, h - a, w, h};
  } else {
    const Integer a = std::min(GetSystemMetrics(SM_CYHSCROLL), w / 2);
    FTopLeftArrowRect = TRect{0, 0, a, h};
    FBottomRightArrowRect = TRect{w - a, 0, w, h};
  }
  CalculateThumbnailRect();
}

// The page areas fill the track on either side of the thumb, so this must follow each change of
// the thumb's rectangle. Without a thumb there are no page areas either.
void TwkScrollBarViewInfo::AdjustPageRects() {
  if (IsEmpty(FThumbnailRect)) {
    FPageUpRect = FPageDownRect = TRect{};
    return;
  }
  const Integer w = FScrollBar->Width(), h = FScrollBar->Height();
  if (FScrollBar->IsVertical()) {
    FPageUpRect = TRect{0, FTopLeftArrowRect.Bottom, w, FThumbnailRect.Top};
    FPageDownRect = TRect{0, FThumbnailRect.Bottom, w, FBottomRightArrowRect.Top};
  } else {
    FPageUpRect = TRect{FTopLeftArrowRect.Right, 0, FThumbnailRect.Left, h};
    FPageDownRect = TRect{FThumbnailRect.Right, 0, FBottomRightArrowRect.Left, h};
  }
}

void TwkScrollBarViewInfo::CalculateMinThumnailSize() { FThumbnailSize = FScrollBar->GetMinimalThumbSize(); }

void TwkScrollBarViewInfo::CalculateThumbnailRect() {
  // Thumb and page areas are emptied first, so each early return below leaves a bar with arrows
  // alone: when disabled, or when the track is too short for a thumb.
  FThumbnailRect = TRect{};
  AdjustPageRects();
  if (!FScrollBar->Enabled()) return;
  const bool vertical = FScrollBar->IsVertical();
  const Integer start = vertical ? FTopLeftArrowRect.Bottom : FTopLeftArrowRect.Right;
  const Integer t = (vertical ? FBottomRightArrowRect.Top : FBottomRightArrowRect.Left) - start;
  const int64_t min = FScrollBar->FMin, max = FScrollBar->FMax, page = FScrollBar->FPageSize;
  const int64_t pos = FScrollBar->FPosition;
  Integer thumbStart, length;
  if (page != 0) {
    // The thumb takes the page's share of the track. With range 0 to 100, page 10 and a track of
    // 87, 10 * 87 / 101 rounds to 9; the painter's minimum may then lengthen it.
    int64_t l = std::min<int64_t>(t, MulDiv64(page, t, max - min + 1));
    if (t < FThumbnailSize || max == min) return;
    l = std::max<int64_t>(l, FThumbnailSize);
    // Counts the steps up to the last position that still shows a full page. For 0 to 100 with
    // page 10 it is 91, so the thumb touches the far arrow at position 91 and stays there up to
    // 100. SetScrollParams keeps the page within Max - Min, so this is at least 1.
    const int64_t d = max - min - page + 1;
    length = static_cast<Integer>(l);
    thumbStart = start + static_cast<Integer>(MulDiv64(t - l, std::min(pos - min, d), d));
  } else {
    // Without a page size the thumb has the system's fixed length, and the whole range from Min to
    // Max is spread over the rest of the track.
    length = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    if (t < length) return;
    thumbStart = t - length <= 0 || max == min
                     ? start
                     : start + static_cast<Integer>(MulDiv64(t - length, pos - min, max - min));
  }
  const Integer w = FScrollBar->Width(), h = FScrollBar->Height();
  FThumbnailRect = vertical ? TRect{0, thumbStart, w, thumbStart + length}
                            : TRect{thumbStart, 0, thumbStart + length, h};
  AdjustPageRects();
}

// Moves the thumb along the bar's axis and leaves its length alone. The page areas keep their old
// edges until AdjustPageRects is called.
void TwkScrollBarViewInfo::SetThumbnailPos(Integer APos) {
  if (FScrollBar->IsVertical())
    FThumbnailRect.Offset(0, APos - FThumbnailRect.Top);
  else
    FThumbnailRect.Offset(APos - FThumbnailRect.Left, 0);
}

// ---------------------------------------------------------------------------
// TwkScrollBar

TwkScrollBar::TwkScrollBar(TComponent* owner) : TCustomControl(owner) {
  FState = TwkScrollBarState{sbpNone, sbpNone};
}

void TwkScrollBar::AfterConstruction() {
  TCustomControl::AfterConstruction();
  FLookAndFeel = MakeOwned<TwkLookAndFeel>(this);
  // The handler is attached before the view info exists, which is why LookAndFeelChanged checks
  // for it.
  FLookAndFeel->OnChanged = MakeDelegate(this, &TwkScrollBar::LookAndFeelChanged);
  TClass viewInfoClass = GetViewInfoClass();
  TObject* made = viewInfoClass && viewInfoClass->Factory ? viewInfoClass->Factory(this) : nullptr;
  FViewInfo.reset(As<TwkScrollBarViewInfo>(made));
  SetWidth(121);
  FControlStyle = TControlStyle{csCaptureMouse, csFramed, csOpaque};
  SetHeight(GetSystemMetrics(SM_CYHSCROLL));
  FThemeChangedNotificator = std::make_unique<TqmThemeChangedNotificator>();
  FThemeChangedNotificator->OnThemeChanged = [this] { ThemeChanged(); };
  FTimer = MakeOwned<TwkTimer>(nullptr);
  FTimer->SetInterval(kFirstRepeat);
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](TObject* sender) { TimerTick(sender); });
  // The minimum has to be known before Calculate, which sizes the thumb with it.
  FViewInfo->CalculateMinThumnailSize();
  FViewInfo->Calculate();
}

TwkScrollBar::~TwkScrollBar() {
  // The timer and the theme notification go first, since their handlers use the view info freed
  // after them.
  FTimer.reset();
  FThemeChangedNotificator.reset();
  FViewInfo.reset();
  FLookAndFeel.reset();
}

void TwkScrollBar::SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APageSize, bool ARedraw) {
  // The difference is taken in 64 bits, as Max - Min can exceed 32. For 0 to 100 a page of 100 is
  // accepted and 101 throws. The position is not checked here but clamped below.
  if (AMin > AMax || static_cast<int64_t>(AMax) - AMin < APageSize) throw EInvalidOperation(kSScrollBarRange);
  const bool redraw = ARedraw && HandleAllocated();
  APosition = std::clamp(APosition, AMin, AMax);
  if (FMin == AMin && FMax == AMax && FPageSize == APageSize && FPosition == APosition) {
    // Even with equal values the thumb is laid out again, because a drag may have left it at a
    // pixel that doesn't match the position exactly.
    if (FViewInfo) FViewInfo->CalculateThumbnailRect();
    return;
  }
  FMin = AMin;
  FMax = AMax;
  FPageSize = APageSize;
  if (FPosition != APosition) {
    // A change of position also enables the bar; a change of range or page alone doesn't.
    SetEnabled(true);
    FPosition = APosition;
    if (FViewInfo) FViewInfo->CalculateThumbnailRect();
    if (redraw) Invalidate();
    // OnChange may free the bar, so nothing here touches it after this call.
    DoChange();
  } else {
    if (FViewInfo) FViewInfo->CalculateThumbnailRect();
    if (redraw) Invalidate();
  }
}

void TwkScrollBar::SetKind(TScrollBarKind value) {
  if (FKind == value) return;
  FKind = value;
  // Both paths lay the parts out again, since arrows and thumb change their axis even when the
  // bounds stay equal.
  if (ComponentState().Contains(csLoading)) {
    Recalculate();
  } else {
    SetBounds(Left(), Top(), Width(), Height());
    Recalculate();
  }
  Invalidate();
}

bool TwkScrollBar::Ctl3D() const { return TCustomControl::Ctl3D() || FRealCtl3D; }

void TwkScrollBar::SetCtl3D(bool value) {
  FRealCtl3D = value;
  if (TCustomControl::Ctl3D() != value) TCustomControl::SetCtl3D(value);
}

void TwkScrollBar::DoChange() {
  Changed();
  if (OnChange) OnChange(this);
}

TClass TwkScrollBar::GetViewInfoClass() { return TwkScrollBarViewInfo::StaticClass(); }

TwkCustomLookAndFeelPainter* TwkScrollBar::Painter() {
  // Null until the look-and-feel exists, so each drawing method and size query here checks the
  // result.
  return FLookAndFeel ? FLookAndFeel->GetAvailablePainter(totScrollBar) : nullptr;
}

void TwkScrollBar::DrawScrollBar(TwkCanvas* ACanvas) {
  DrawScrollBarBackground(ACanvas, TRect{0, 0, Width(), Height()});
  DrawPart(ACanvas, FViewInfo->TopLeftArrowRect(), sbpLineUp);
  DrawPart(ACanvas, FViewInfo->BottomRightArrowRect(), sbpLineDown);
  // The thumb and page areas may be empty, on a disabled or very short bar, and are then skipped.
  if (!IsEmpty(FViewInfo->ThumbnailRect())) DrawPart(ACanvas, FViewInfo->ThumbnailRect(), sbpThumbnail);
  if (!IsEmpty(FViewInfo->PageUpRect())) DrawPart(ACanvas, FViewInfo->PageUpRect(), sbpPageUp);
  if (!IsEmpty(FViewInfo->PageDownRect())) DrawPart(ACanvas, FViewInfo->PageDownRect(), sbpPageDown);
}

void TwkScrollBar::DrawScrollBarBackground(TwkCanvas* ACanvas, const TRect& R) {
  if (TwkCustomLookAndFeelPainter* p = Painter()) p->DrawScrollBarBackground(ACanvas, R, !IsVertical());
}

void TwkScrollBar::DrawScrollBarPart(TwkCanvas* ACanvas, const TRect& R, TwkScrollBarPart APart,
                                     TwkButtonState AState) {
  if (TwkCustomLookAndFeelPainter* p = Painter()) p->DrawScrollBarPart(ACanvas, !IsVertical(), R, APart, AState);
}

void TwkScrollBar::DrawPart(TwkCanvas* ACanvas, const TRect& R, TwkScrollBarPart APart) {
  DrawScrollBarPart(ACanvas, R, APart, GetPartState(APart));
}

bool TwkScrollBar::IsButtonHotTrack() {
  TwkCustomLookAndFeelPainter* p = Painter();
  return p && p->IsButtonHotTrack();
}

// The position is passed by reference, so a handler can change where the bar goes; Scroll clamps
// what comes back.
void TwkScrollBar::DoScroll(TScrollCode AScrollCode, Integer& AScrollPos) {
  if (OnScroll) OnScroll(this, AScrollCode, AScrollPos);
}

Integer TwkScrollBar::GetMinimalThumbSize() {
  TwkCustomLookAndFeelPainter* p = Painter();
  return p ? p->ScrollBarMinimalThumbSize(IsVertical()) : 0;
}

TwkButtonState TwkScrollBar::GetPartState(TwkScrollBarPart APart) {
  if (!Enabled()) return wkbsDisabled;
  // A part looks special only while the pointer is on it, so a held arrow goes back to normal when
  // the pointer slides off and is pressed again on return. The thumb needs a painter with hot
  // tracking as well.
  if (APart != FState.HotPart || (APart == sbpThumbnail && !IsButtonHotTrack())) return wkbsNormal;
  if (FState.PressedPart == sbpNone)
    return ComponentState().Contains(csDesigning) ? wkbsNormal : wkbsHot;
  return APart == FState.PressedPart ? wkbsPressed : wkbsNormal;
}

TwkScrollBarPart TwkScrollBar::GetScrollBarPart(const TPoint& P) {
  const TRect client = ClientRect();
  if (!client.Contains(P)) return sbpNone;
  if (FViewInfo->TopLeftArrowRect().Contains(P)) return sbpLineUp;
  if (FViewInfo->BottomRightArrowRect().Contains(P)) return sbpLineDown;
  // Without a thumb the track has no page areas, so a click between the arrows hits nothing.
  if (IsEmpty(FViewInfo->ThumbnailRect())) return sbpNone;
  if (FViewInfo->ThumbnailRect().Contains(P)) return sbpThumbnail;
  if (FViewInfo->PageUpRect().Contains(P)) return sbpPageUp;
  if (FViewInfo->PageDownRect().Contains(P)) return sbpPageDown;
  return sbpNone;
}

TScrollCode TwkScrollBar::ScrollCodeOf(TwkScrollBarPart part) {
  switch (part) {
    case sbpLineUp: return scLineUp;
    case sbpLineDown: return scLineDown;
    case sbpPageUp: return scPageUp;
    case sbpPageDown: return scPageDown;
    default: return scTrack;
  }
}

// Returns false when a handler has freed the bar, and the caller must then leave at once without
// touching a member.
bool TwkScrollBar::Scroll(TScrollCode code) {
  int64_t pos = FPosition;
  switch (code) {
    case scLineUp: pos -= FSmallChange; break;
    case scLineDown: pos += FSmallChange; break;
    case scPageUp: pos -= FLargeChange; break;
    case scPageDown: pos += FLargeChange; break;
    case scTop: pos = FMin; break;
    case scBottom: pos = FMax; break;
    default: break;
  }
  // A step past the end stops there: page down from 95 by 10 asks for 105 and offers OnScroll 100.
  Integer scrollPos = ClampTo(pos, FMin, FMax);
  auto alive = FLife.Watch();
  DoScroll(code, scrollPos);
  if (!*alive) return false;
  // Clamped again, because OnScroll may have put in a value outside the range.
  scrollPos = std::clamp(scrollPos, FMin, FMax);
  if (scrollPos == FPosition) return true;
  // Tracking stores the position without laying out the thumb, which stays under the pointer
  // during a drag. Other codes go through SetScrollParams, which moves the thumb and reports the
  // change.
  if (code == scTrack) {
    FPosition = scrollPos;
    Invalidate();
  } else {
    SetScrollParams(FMin, FMax, scrollPos, FPageSize);
  }
  return *alive;
}

// The inverse of the thumb layout, and it must use the same span. For 0 to 100 with page 10, track
// 87 and thumb 9, the offset runs from 0 to 78 and the position from 0 to 91. Rounding to pixels
// means a position need not survive the trip there and back.
Integer TwkScrollBar::PositionFromThumb() const {
  const bool vertical = IsVertical();
  const TRect& thumb = FViewInfo->ThumbnailRect();
  const Integer start = vertical ? FViewInfo->TopLeftArrowRect().Bottom : FViewInfo->TopLeftArrowRect().Right;
  const Integer t = (vertical ? FViewInfo->BottomRightArrowRect().Top : FViewInfo->BottomRightArrowRect().Left) - start;
  const Integer l = vertical ? thumb.Bottom - thumb.Top : thumb.Right - thumb.Left;
  // A thumb that fills the track can't be moved, and dividing by its free space would be
  // meaningless.
  if (t - l <= 0) return FMin;
  const int64_t range = FPageSize > 0 ? static_cast<int64_t>(FMax) - FMin - (FPageSize - 1)
                                      : static_cast<int64_t>(FMax) - FMin;
  const Integer offset = (vertical ? thumb.Top : thumb.Left) - start;
  return ClampTo(FMin + MulDiv64(range, offset, t - l), FMin, FMax);
}

void TwkScrollBar::Recalculate() {
  if (FViewInfo) FViewInfo->Calculate();
}

// Ends a press and returns false if a handler freed the bar. A dragged thumb first settles its
// position and reports scPosition; each kind of press then ends with scEndScroll. With nothing
// pressed it returns true and sends no event.
bool TwkScrollBar::CancelPress() {
  if (FState.PressedPart == sbpNone) return true;
  auto alive = FLife.Watch();
  if (FState.PressedPart == sbpThumbnail) {
    SetPosition(PositionFromThumb());
    if (!*alive || !Scroll(scPosition)) return false;
  }
  FTimer->SetEnabled(false);
  // Cleared before scEndScroll is sent, so a handler that leads back here finds no press and the
  // end isn't reported twice.
  FState.PressedPart = FState.HotPart = sbpNone;
  if (!Scroll(scEndScroll)) return false;
  // Moves the thumb from the pixel where it was dropped to the one that belongs to the final
  // position.
  FViewInfo->CalculateThumbnailRect();
  Invalidate();
  return true;
}

void TwkScrollBar::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  auto alive = FLife.Watch();
  TCustomControl::MouseDown(button, shift, x, y);
  if (!*alive || button != mbLeft) return;
  const TwkScrollBarPart part = GetScrollBarPart(TPoint{x, y});
  if (part == sbpNone) return;
  if (part == sbpThumbnail) {
    // The drag is measured from these three values: the press point, the position to fall back to
    // and the thumb's origin.
    FDownMousePos = TPoint{x, y};
    FSavePosition = FPosition;
    FSaveThumbnailPos = TPoint{FViewInfo->ThumbnailRect().Left, FViewInfo->ThumbnailRect().Top};
    if (!Scroll(scTrack)) return;
  }
  // The press is recorded before the first step, which ScrollByPart makes at once; the timer
  // starts only afterwards, with the long first delay.
  FState.PressedPart = FState.HotPart = part;
  if (IsRepeatingPart(part)) {
    if (!ScrollByPart(part)) return;
    FTimer->SetInterval(kFirstRepeat);
    FTimer->SetEnabled(true);
  }
  Invalidate();
}

void TwkScrollBar::MouseMove(TShiftState shift, Integer x, Integer y) {
  auto alive = FLife.Watch();
  TCustomControl::MouseMove(shift, x, y);
  if (!*alive) return;
  const TPoint p{x, y};
  const TwkScrollBarPart part = GetScrollBarPart(p);
  if (FState.PressedPart != sbpThumbnail) {
    // Sliding off a held part pauses the repeat and coming back resumes it, with the press itself
    // kept.
    if (IsRepeatingPart(FState.PressedPart)) FTimer->SetEnabled(part == FState.PressedPart);
    if (FState.HotPart != part) {
      FState.HotPart = part;
      if (IsButtonHotTrack()) Invalidate();
    }
    return;
  }
  const bool vertical = IsVertical();
  const TRect zone = vertical ? TRect{-kSnapAcross, -kSnapAlong, Width() + kSnapAcross, Height() + kSnapAlong}
                              : TRect{-kSnapAlong, -kSnapAcross, Width() + kSnapAlong, Height() + kSnapAcross};
  // Too far from the bar the old position comes back, but the drag isn't over: the thumb stays the
  // pressed part and follows again once the pointer returns. A horizontal bar 17 high tolerates y
  // from -136 to about 153.
  if (!FUnlimitedTracking && !zone.Contains(p)) {
    if (FPosition != FSavePosition) {
      SetPosition(FSavePosition);
      if (*alive) Scroll(scTrack);
    }
    return;
  }
  const TRect& thumb = FViewInfo->ThumbnailRect();
  const Integer length = vertical ? thumb.Bottom - thumb.Top : thumb.Right - thumb.Left;
  const Integer first = vertical ? FViewInfo->TopLeftArrowRect().Bottom : FViewInfo->TopLeftArrowRect().Right;
  const Integer last =
      (vertical ? FViewInfo->BottomRightArrowRect().Top : FViewInfo->BottomRightArrowRect().Left) - length;
  // Measured from the press and not from the last move, so rounding doesn't build up. A thumb at
  // 56 pressed at 60 goes to 66 when the pointer is at 70.
  const Integer offset = vertical ? y - FDownMousePos.Y : x - FDownMousePos.X;
  const int64_t wanted = static_cast<int64_t>(vertical ? FSaveThumbnailPos.Y : FSaveThumbnailPos.X) + offset;
  // The inner max keeps the clamp's bounds in order if the track is shorter than the thumb.
  const Integer start = static_cast<Integer>(std::clamp<int64_t>(wanted, first, std::max(first, last)));
  if (start == (vertical ? thumb.Top : thumb.Left)) return;
  FViewInfo->SetThumbnailPos(start);
  FViewInfo->AdjustPageRects();
  Invalidate();
  const Integer position = PositionFromThumb();
  // On a long track several pixels share one position, so the thumb can move without an event.
  if (position == FPosition) return;
  // Stored before Scroll, so a handler that reads Position already sees the new value. OnChange
  // follows OnScroll, and only if the bar still exists.
  FPosition = position;
  if (Scroll(scTrack)) DoChange();
}

void TwkScrollBar::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  auto alive = FLife.Watch();
  TCustomControl::MouseUp(button, shift, x, y);
  if (!*alive || !CancelPress()) return;
  // CancelPress has cleared the hot part, so it is found again from where the button was released.
  FState.HotPart = GetScrollBarPart(TPoint{x, y});
}

void TwkScrollBar::TimerTick(TObject*) {
  // A press whose mouse capture has gone elsewhere gets no MouseUp here, so the tick ends it.
  if (GetCapture() != Handle() || !IsRepeatingPart(FState.PressedPart)) {
    CancelPress();
    return;
  }
  // The first tick comes after 400 ms; from then on the short interval of 60 ms applies.
  if (FTimer->Interval() == kFirstRepeat) FTimer->SetInterval(kNextRepeat);
  if (!ScrollByPart(FState.PressedPart)) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  // The step may have moved the thumb under the resting pointer. The part is tested again, so
  // paging stops when the thumb arrives there; MouseMove can start it again.
  FTimer->SetEnabled(GetScrollBarPart(ScreenToClient(TPoint{cursor.x, cursor.y})) == FState.PressedPart);
}

void TwkScrollBar::LookAndFeelChanged(TwkLookAndFeel*, TwkLookAndFeelValues) {
  // A skin painter switches the base control's Ctl3D off; without one the value kept in FRealCtl3D
  // is put back.
  const bool skinned = FLookAndFeel && FLookAndFeel->SkinPainter() != nullptr;
  if (skinned && TCustomControl::Ctl3D())
    TCustomControl::SetCtl3D(false);
  else if (!skinned && TCustomControl::Ctl3D() != FRealCtl3D)
    TCustomControl::SetCtl3D(FRealCtl3D);
  if (!FViewInfo) return;
  FViewInfo->CalculateMinThumnailSize();
  Recalculate();
  Invalidate();
}

void TwkScrollBar::ThemeChanged() {
  FViewInfo->CalculateMinThumnailSize();
  Recalculate();
  wkUpdateScrollBarPatternBitmaps();
  Invalidate();
  if (Parent()) Parent()->Realign();
}

void TwkScrollBar::Paint() {
  // The parts are drawn into a bitmap and copied in one go, so the half-drawn bar is never on
  // screen.
  TOwned<TwkBitmap> bitmap(TwkBitmap::CreateSize(Width(), Height()));
  DrawScrollBar(bitmap->wkCanvas());
  Canvas()->Draw(0, 0, bitmap.get());
}

void TwkScrollBar::Resize() {
  TCustomControl::Resize();
  Recalculate();
}

void TwkScrollBar::WndProc(TMessage& message) {
  auto alive = FLife.Watch();
  switch (message.Msg) {
    // Paint covers the whole client area, so erasing it first would only cause flicker.
    case WM_ERASEBKGND: message.Result = 1; return;
    case WM_CANCELMODE:
      // False means the bar is gone, so even the base's handling must be skipped.
      if (!CancelPress()) return;
      break;
    case CM_VISIBLECHANGED:
      if (!Visible() && !CancelPress()) return;
      break;
    case CM_ENABLEDCHANGED:
      TCustomControl::WndProc(message);
      if (!*alive) return;
      FViewInfo->CalculateThumbnailRect();
      if (!Enabled() && !CancelPress()) return;
      Invalidate();
      return;
    case CM_CTL3DCHANGED:
      TCustomControl::WndProc(message);
      FRealCtl3D = TCustomControl::Ctl3D();
      LookAndFeelChanged(FLookAndFeel.get(), {});
      return;
    case CM_MOUSEENTER:
      TCustomControl::WndProc(message);
      if (*alive && (IsButtonHotTrack() || IsRepeatingPart(FState.PressedPart))) Invalidate();
      return;
    case CM_MOUSELEAVE:
      TCustomControl::WndProc(message);
      // While the thumb is dragged the pointer may leave the bar, so the hot part is kept and the
      // thumb goes on looking pressed.
      if (!*alive || FState.PressedPart == sbpThumbnail) return;
      FState.HotPart = sbpNone;
      if (IsButtonHotTrack() || IsRepeatingPart(FState.PressedPart)) Invalidate();
      return;
    case CM_SYSCOLORCHANGE: wkUpdateScrollBarPatternBitmaps(); break;
    case CN_HSCROLL:
    // The cast relies on the scroll codes having the same order as the system's SB_ values, with
    // SB_LINEUP as 0.
    case CN_VSCROLL: Scroll(static_cast<TScrollCode>(LOWORD(message.WParam))); return;
    case CN_CTLCOLORSCROLLBAR:
      wkUpdateScrollBarPatternBitmaps();
      message.Result = DefWindowProc(Handle(), message.Msg, message.WParam, message.LParam);
      return;
    default: break;
  }
  if (*alive) TCustomControl::WndProc(message);
}

}  // namespace kit

QM_CLASS_IMPL(kit::TwkScrollBarViewInfo)

QM_CLASS_INFO(kit::TwkScrollBar, "wkScrollBar") {
  d.Property(u"Kind", &TwkScrollBar::Kind, &TwkScrollBar::SetKind).Default(sbHorizontal);
  d.Property(u"LargeChange", &TwkScrollBar::LargeChange, &TwkScrollBar::SetLargeChange).Default(1);
  d.Property(u"Max", &TwkScrollBar::Max, &TwkScrollBar::SetMax).Default(100);
  d.Property(u"Min", &TwkScrollBar::Min, &TwkScrollBar::SetMin).Default(0);
  d.Property(u"PageSize", &TwkScrollBar::PageSize, &TwkScrollBar::SetPageSize);
  d.Property(u"Position", &TwkScrollBar::Position, &TwkScrollBar::SetPosition).Default(0);
  d.Property(u"SmallChange", &TwkScrollBar::SmallChange, &TwkScrollBar::SetSmallChange).Default(1);
  d.Property(u"UnlimitedTracking", &TwkScrollBar::UnlimitedTracking, &TwkScrollBar::SetUnlimitedTracking)
      .Default(0);
  d.Property(u"OnChange", &TwkScrollBar::OnChange, &TwkScrollBar::OnChange);
  d.Property(u"OnScroll", &TwkScrollBar::OnScroll, &TwkScrollBar::OnScroll);
}
