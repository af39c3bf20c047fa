// Scroll bars painted by the class library: two arrows, the track and the
// thumb. The arrows and the track repeat while held (on a timer), the thumb
// drags with scTrack and ends with scPosition, and the arrow keys, Page Up,
// Page Down, Home and End scroll as on Windows.

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/internal/StdCtrls.h"
#include "platform/win/Gdi.h"

using namespace stdctrls_detail;
using namespace vcl_detail;

namespace {

// The first repeat waits longer than the ones after it, as the mouse's
// auto-repeat does.
constexpr UINT kFirstRepeat = 400, kNextRepeat = 50;
constexpr UINT_PTR kRepeatTimer = 1;

// A range that cannot hold its page or its minimum.
constexpr const Char* kScrollBarRange = u"Scrollbar property out of range";

}  // namespace

TScrollBar::TScrollBar(TComponent* owner) : TCustomControl(owner) {
  FControlStyle = TControlStyle{csFramed, csDoubleClicks, csOpaque};
  SetBounds(0, 0, 121, GetSystemMetrics(SM_CYHSCROLL));
  SetTabStop(true);
}

TScrollBar::~TScrollBar() {
  if (FTimer && HandleAllocated()) KillTimer(Handle(), FTimer);
}

void TScrollBar::SetKind(TScrollBarKind value) {
  if (FKind == value) return;
  FKind = value;
  // A new kind stands across: width and height change places.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

Integer TScrollBar::MaxPosition() const { return FPageSize > 0 ? std::max(FMax - FPageSize + 1, FMin) : FMax; }

void TScrollBar::SetParams(Integer position, Integer min, Integer max) {
  if (max < min) throw EInvalidOperation(kScrollBarRange);
  const bool rangeChanged = min != FMin || max != FMax;
  FMin = min;
  FMax = max;
  position = std::clamp(position, FMin, MaxPosition());
  if (position == FPosition) {
    if (rangeChanged) Invalidate();
    return;
  }
  FPosition = position;
  Invalidate();
  Change();
}

void TScrollBar::SetPageSize(Integer value) {
  if (value < 0 || value > FMax - FMin + 1) throw EInvalidOperation(kScrollBarRange);
  FPageSize = value;
  SetParams(FPosition, FMin, FMax);
  Invalidate();
}

void TScrollBar::Change() {
  TControl::Changed();
  if (OnChange) OnChange(this);
}

void TScrollBar::Scroll(TScrollCode code, Integer& position) {
  if (OnScroll) OnScroll(this, code, position);
}

Integer TScrollBar::Length() { return FKind == sbHorizontal ? ClientWidth() : ClientHeight(); }
Integer TScrollBar::Thickness() { return FKind == sbHorizontal ? ClientHeight() : ClientWidth(); }

Integer TScrollBar::ArrowSize() {
  // Arrows share a bar too short for two whole ones.
  return std::min(Thickness(), Length() / 2);
}

void TScrollBar::ThumbSpan(Integer& from, Integer& to) {
  const Integer a = ArrowSize(), track = Length() - 2 * a;
  const Integer range = FMax - FMin + 1;
  Integer size = FPageSize > 0 ? std::max<Integer>(static_cast<Integer>(static_cast<int64_t>(track) * FPageSize / range), 8)
                               : Thickness();
  size = std::min(size, track);
  if (track <= 0 || size <= 0 || !Enabled()) {
    from = to = 0;
    return;
  }
  const Integer steps = MaxPosition() - FMin;
  const Integer room = track - size;
  const Integer pos = steps > 0 ? static_cast<Integer>(static_cast<int64_t>(room) * (FPosition - FMin) / steps) : 0;
  from = a + pos;
  to = from + size;
}

TScrollBar::THit TScrollBar::HitAt(Integer along) {
  const Integer a = ArrowSize();
  if (along < a) return THit::Up;
  if (along >= Length() - a) return THit::Down;
  Integer from, to;
  ThumbSpan(from, to);
  if (from == to) return THit::None;
  if (along < from) return THit::PageUp;
  if (along >= to) return THit::PageDown;
  return THit::Thumb;
}

Integer TScrollBar::PositionAt(Integer thumbStart) {
  Integer from, to;
  ThumbSpan(from, to);
  const Integer room = Length() - 2 * ArrowSize() - (to - from);
  const Integer steps = MaxPosition() - FMin;
  if (room <= 0 || steps <= 0) return FMin;
  const Integer off = std::clamp(thumbStart - ArrowSize(), 0, room);
  return FMin + static_cast<Integer>((static_cast<int64_t>(off) * steps + room / 2) / room);
}

Integer TScrollBar::Along(LPARAM lParam) {
  const TPoint p = LParamToPoint(lParam);
  return FKind == sbHorizontal ? p.X : p.Y;
}

void TScrollBar::DoScroll(TScrollCode code) {
  Integer pos = FPosition;
  switch (code) {
    case scLineUp: pos -= FSmallChange; break;
    case scLineDown: pos += FSmallChange; break;
    case scPageUp: pos -= FLargeChange; break;
    case scPageDown: pos += FLargeChange; break;
    case scTop: pos = FMin; break;
    case scBottom: pos = MaxPosition(); break;
    case scTrack:
    case scPosition: pos = FTrackPos; break;
    default: break;
  }
  pos = std::clamp(pos, FMin, MaxPosition());
  auto alive = FLife.Watch();
  Scroll(code, pos);
  if (!*alive) return;
  SetPosition(pos);
}

void TScrollBar::Repeat() {
  if (!FHitInside) return;
  switch (FHit) {
    case THit::Up: DoScroll(scLineUp); break;
    case THit::Down: DoScroll(scLineDown); break;
    case THit::PageUp:
    case THit::PageDown: {
      // The track pages until the thumb reaches the pointer.
      POINT p;
      GetCursorPos(&p);
      ::ScreenToClient(Handle(), &p);
      const THit now = HitAt(FKind == sbHorizontal ? p.x : p.y);
      if (now == FHit) DoScroll(FHit == THit::PageUp ? scPageUp : scPageDown);
      break;
    }
    default: break;
  }
}

void TScrollBar::KeyDown(Word& key, TShiftState shift) {
  auto alive = FLife.Watch();
  TCustomControl::KeyDown(key, shift);
  if (!*alive) {
    key = 0;
    return;
  }
  TScrollCode code;
  switch (key) {
    case VK_LEFT:
    case VK_UP: code = scLineUp; break;
    case VK_RIGHT:
    case VK_DOWN: code = scLineDown; break;
    case VK_PRIOR: code = scPageUp; break;
    case VK_NEXT: code = scPageDown; break;
    case VK_HOME: code = scTop; break;
    case VK_END: code = scBottom; break;
    default: return;
  }
  key = 0;
  DoScroll(code);
  if (*alive) DoScroll(scEndScroll);
}

void TScrollBar::Paint() {
  TCanvas* c = Canvas();
  HDC dc = c->Handle();
  const TRect cr = ClientRect();
  const Integer a = ArrowSize();
  const bool h = FKind == sbHorizontal;
  auto span = [&](Integer from, Integer to) {
    return h ? Rect(from, 0, to, cr.Bottom) : Rect(0, from, cr.Right, to);
  };
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clScrollBar);
  c->FillRect(span(a, Length() - a));
  const UINT off = Enabled() ? 0 : DFCS_INACTIVE;
  RECT up = ToRECT(span(0, a)), down = ToRECT(span(Length() - a, Length()));
  DrawFrameControl(dc, &up, DFC_SCROLL,
                   (h ? DFCS_SCROLLLEFT : DFCS_SCROLLUP) | off |
                       (FHit == THit::Up && FHitInside ? DFCS_PUSHED | DFCS_FLAT : 0));
  DrawFrameControl(dc, &down, DFC_SCROLL,
                   (h ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN) | off |
                       (FHit == THit::Down && FHitInside ? DFCS_PUSHED | DFCS_FLAT : 0));
  Integer from, to;
  ThumbSpan(from, to);
  if (from < to) {
    // A page held down shows dark.
    if ((FHit == THit::PageUp || FHit == THit::PageDown) && FHitInside) {
      c->Brush()->SetColor(cl3DDkShadow);
      c->FillRect(FHit == THit::PageUp ? span(a, from) : span(to, Length() - a));
    }
    RECT t = ToRECT(span(from, to));
    DrawFrameControl(dc, &t, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
  if (Focused() && from < to) {
    c->Brush()->SetColor(clBtnFace);
    TRect thumb = span(from, to);
    thumb.Inflate(-2, -2);
    c->DrawFocusRect(thumb);
  }
}

void TScrollBar::WndProc(TMessage& message) {
  auto alive = FLife.Watch();
  switch (message.Msg) {
    case WM_GETDLGCODE:
      message.Result = DLGC_WANTARROWS;
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (!Focused() && CanFocus()) {
        SetFocus();
        if (!*alive) return;
      }
      const Integer along = Along(message.LParam);
      FHit = HitAt(along);
      FHitInside = true;
      SetCapture(Handle());
      if (FHit == THit::Thumb) {
        Integer from, to;
        ThumbSpan(from, to);
        FDragOffset = along - from;
        FTrackPos = FPosition;
      } else {
        Repeat();
        if (!*alive) return;
        FTimer = SetTimer(Handle(), kRepeatTimer, kFirstRepeat, nullptr);
      }
      Invalidate();
      message.Result = 0;
      return;
    }
    case WM_MOUSEMOVE:
      if (FHit == THit::Thumb) {
        const Integer pos = PositionAt(Along(message.LParam) - FDragOffset);
        if (pos != FTrackPos) {
          FTrackPos = pos;
          DoScroll(scTrack);
          if (!*alive) return;
        }
      } else if (FHit != THit::None) {
        const bool inside = HitAt(Along(message.LParam)) == FHit ||
                            FHit == THit::PageUp || FHit == THit::PageDown;
        if (inside != FHitInside) {
          FHitInside = inside;
          Invalidate();
        }
      }
      break;
    case WM_TIMER:
      if (message.WParam == kRepeatTimer) {
        if (FTimer) SetTimer(Handle(), kRepeatTimer, kNextRepeat, nullptr);
        Repeat();
        return;
      }
      break;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED: {
      if (FHit == THit::None) break;
      const THit was = FHit;
      FHit = THit::None;
      if (FTimer) {
        KillTimer(Handle(), FTimer);
        FTimer = 0;
      }
      if (message.Msg != WM_CAPTURECHANGED && GetCapture() == Handle()) ReleaseCapture();
      Invalidate();
      if (was == THit::Thumb) {
        DoScroll(scPosition);
        if (!*alive) return;
      }
      DoScroll(scEndScroll);
      if (!*alive) return;
      break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED:
      Invalidate();
      break;
    default:
      break;
  }
  TCustomControl::WndProc(message);
}
