// The standard scroll bars of the non-client area: their ranges and
// positions, showing and enabling, painting, and tracking a click on an
// arrow, a page area or the thumb into WM_VSCROLL/WM_HSCROLL with
// auto-repeat while the button is held.
#include <algorithm>

#include "platform/rtl/Threads.h"
#include "platform/win/LastError.h"
#include "platform/win/internal/Windows.h"

namespace wm {

namespace {

// Returns null for anything but SB_VERT and SB_HORZ, so SB_BOTH and SB_CTL have no state here.
// Public functions that take a bar from the caller test for null or handle SB_BOTH first.
ScrollBarState* StateOf(Window* w, int bar) {
  if (bar == SB_VERT) return &w->sb[1];
  if (bar == SB_HORZ) return &w->sb[0];
  return nullptr;
}

DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

// Positions along the bar, from its start.
struct Layout {
  int length = 0;   // of the whole bar
  int arrow = 0;    // of each arrow
  int thumbPos = 0, thumbLen = 0;  // 0 length: no thumb
};

// Highest position the bar can reach, where the last page just fills the view: max 99 with page 25
// gives 75. Page 0 and page 1 both give max itself.
int MaxPos(const ScrollBarState& s) { return s.max - std::max<int>(static_cast<int>(s.page) - 1, 0); }

// Works in pixels along the bar. With length 200, thickness 17, range 0..99 and page 25, the
// arrows take 17 each, the track is 166 and the thumb 41 (unless the minimum is larger). At
// position 75 the thumb starts at 17 + 125 = 142 and ends at 183, flush with the far arrow.
Layout LayoutOf(const ScrollBarState& s, const RECT& r, bool vert) {
  Layout l;
  l.length = vert ? r.bottom - r.top : r.right - r.left;
  int thick = vert ? r.right - r.left : r.bottom - r.top;
  // On a bar shorter than two full arrows, they shrink to half the length each, so the track never
  // goes negative.
  l.arrow = std::min(thick, l.length / 2);
  int track = l.length - 2 * l.arrow;
  long long range = static_cast<long long>(s.max) - s.min + 1;
  // These returns leave thumbLen 0, which painting and hit testing both read as "no thumb".
  if (range <= 0 || (s.page && s.page >= range) || (s.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH) return l;
  int minThumb = Metric(vert ? SM_CYVTHUMB : SM_CXHTHUMB) / 2;
  int len = s.page ? static_cast<int>(track * static_cast<long long>(s.page) / range) : Metric(vert ? SM_CYVTHUMB : SM_CXHTHUMB);
  len = std::max(len, minThumb);
  if (len > track) return l;
  int span = MaxPos(s) - s.min;
  // While dragging, the thumb follows trackPos, since the application may leave pos unchanged
  // until the drag ends.
  int pos = s.tracking ? s.trackPos : s.pos;
  l.thumbLen = len;
  l.thumbPos = l.arrow + (span > 0 ? static_cast<int>(static_cast<long long>(track - len) * (pos - s.min) / span) : 0);
  return l;
}

// True when the page is smaller than the number of positions: range 0..99 scrolls with page 99 but
// not with page 100.
bool Scrollable(const ScrollBarState& s) {
  return s.max > s.min && (!s.page || static_cast<long long>(s.page) <= static_cast<long long>(s.max) - s.min);
}

void Repaint(Window* w) {
  if (!ReallyVisible(w)) return;
  HDC dc = GetWindowDC(w->hwnd);
  PaintScrollBars(w, dc);
  ReleaseDC(w->hwnd, dc);
}

// The frame change makes the window recompute its client area around the bar. That runs window
// procedures, which may destroy the window, so callers must look it up again by handle before
// further use. An unchanged style returns early without any messages.
void SetShown(Window* w, int bar, bool show) {
  DWORD bit = StyleBit(bar);
  bool has = (w->style & bit) != 0;
  if (has == show) return;
  if (show)
    w->style |= bit;
  else
    w->style &= ~bit;
  SetWindowPos(w->hwnd, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

enum class Part { None, ArrowUp, PageUp, Thumb, PageDown, ArrowDown };

// The screen point is made relative to the window, the space ScrollBarRect uses. Up and Down also
// stand for left and right. Without a thumb, the track between the arrows counts as None.
Part PartAt(Window* w, int bar, POINT screen) {
  RECT r = ScrollBarRect(w, bar);
  POINT o = ScreenOrigin(w);
  POINT p{screen.x - o.x, screen.y - o.y};
  if (!PtInRect(&r, p)) return Part::None;
  bool vert = bar == SB_VERT;
  Layout l = LayoutOf(*StateOf(w, bar), r, vert);
  int at = vert ? p.y - r.top : p.x - r.left;
  if (at < l.arrow) return Part::ArrowUp;
  if (at >= l.length - l.arrow) return Part::ArrowDown;
  if (!l.thumbLen) return Part::None;
  if (at < l.thumbPos) return Part::PageUp;
  if (at >= l.thumbPos + l.thumbLen) return Part::PageDown;
  return Part::Thumb;
}

// The vertical codes serve both bars, as SB_LINELEFT, SB_PAGELEFT and their opposites have the
// same values.
WORD CodeOf(Part p) {
  switch (p) {
    case Part::ArrowUp: return SB_LINEUP;
    case Part::ArrowDown: return SB_LINEDOWN;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

}  // namespace

// The bars lie just outside the client rectangle. A missing style bit yields an empty rectangle,
// which callers use as the test for "not shown".
RECT ScrollBarRect(Window* w, int bar) {
  RECT c = w->client;
  int cx = Metric(SM_CXVSCROLL), cy = Metric(SM_CYHSCROLL);
  if (bar == SB_VERT) {
    if (!(w->style & WS_VSCROLL)) return RECT{};
    if (w->exStyle & WS_EX_LEFTSCROLLBAR) return RECT{c.left - cx, c.top, c.left, c.bottom};
    return RECT{c.right, c.top, c.right + cx, c.bottom};
  }
  if (!(w->style & WS_HSCROLL)) return RECT{};
  return RECT{c.left, c.bottom, c.right, c.bottom + cy};
}

void PaintScrollBars(Window* w, HDC dc) {
  for (int bar : {SB_VERT, SB_HORZ}) {
    RECT r = ScrollBarRect(w, bar);
    if (IsRectEmpty(&r)) continue;
    ScrollBarState& s = *StateOf(w, bar);
    bool vert = bar == SB_VERT;
    Layout l = LayoutOf(s, r, vert);
    auto part = [&](int from, int to) {
      return vert ? RECT{r.left, r.top + from, r.right, r.top + to} : RECT{r.left + from, r.top, r.left + to, r.bottom};
    };
    RECT a1 = part(0, l.arrow), a2 = part(l.length - l.arrow, l.length);
    bool off = !Scrollable(s);
    DrawFrameControl(dc, &a1, DFC_SCROLL,
                     (vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) |
                         ((off || (s.disabled & ESB_DISABLE_LTUP)) ? DFCS_INACTIVE : 0));
    DrawFrameControl(dc, &a2, DFC_SCROLL,
                     (vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) |
                         ((off || (s.disabled & ESB_DISABLE_RTDN)) ? DFCS_INACTIVE : 0));
    RECT track = part(l.arrow, l.length - l.arrow);
    FillRect(dc, &track, GetSysColorBrush(COLOR_SCROLLBAR));
    if (l.thumbLen) {
      RECT thumb = part(l.thumbPos, l.thumbPos + l.thumbLen);
      FillRect(dc, &thumb, GetSysColorBrush(COLOR_3DFACE));
      DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    }
  }
  // With both bars shown, the corner where they meet belongs to neither and is filled separately.
  RECT v = ScrollBarRect(w, SB_VERT), h = ScrollBarRect(w, SB_HORZ);
  if (!IsRectEmpty(&v) && !IsRectEmpty(&h)) {
    RECT box{v.left, h.top, v.right, h.bottom};
    FillRect(dc, &box, GetSysColorBrush(COLOR_3DFACE));
  }
}

// Runs its own message loop until the button is released, Escape is pressed, capture moves away or
// tracking is cleared. Every Send may destroy the window, so w and s are fetched again from the
// handle after it.
void TrackScrollBar(Window* w, int bar, POINT screen) {
  HWND h = w->hwnd;
  ScrollBarState* s = StateOf(w, bar);
  if (!s || !Scrollable(*s)) return;
  Part part = PartAt(w, bar, screen);
  if (part == Part::None) return;
  if ((part == Part::ArrowUp || part == Part::PageUp) && (s->disabled & ESB_DISABLE_LTUP)) return;
  if ((part == Part::ArrowDown || part == Part::PageDown) && (s->disabled & ESB_DISABLE_RTDN)) return;
  UINT msg = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  bool vert = bar == SB_VERT;
  SetCapture(h);
  s->tracking = true;
  s->trackPos = s->pos;
  RECT r = ScrollBarRect(w, bar);
  // The thumb's travel in pixels is fixed at the start of the drag, so a handler that changes the
  // page size does not alter it midway.
  Layout start = LayoutOf(*s, r, vert);
  POINT origin = screen;
  int grabPos = s->pos;
  // The first step is sent at once; repeats begin after 500 ms and then come about every 50 ms.
  if (part != Part::Thumb) Send(h, msg, MAKEWPARAM(CodeOf(part), 0), 0);
  uint64_t nextRepeat = GetTickCount64() + 500;
  POINT cursor = screen;
  for (;;) {
    w = Find(h);
    if (!w || GetCapture() != h || !(s = StateOf(w, bar))->tracking) break;
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (CallMsgFilter(&m, MSGF_SCROLLBAR)) continue;
      if (m.message == WM_LBUTTONUP) break;
      if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
      if (m.message == WM_MOUSEMOVE) {
        cursor = m.pt;
        if (part == Part::Thumb) {
          int track = start.length - 2 * start.arrow - start.thumbLen;
          int delta = vert ? cursor.y - origin.y : cursor.x - origin.x;
          int span = MaxPos(*s) - s->min;
          // Measured from the original click, so rounding does not build up over many moves. With
          // 125 pixels of travel and a span of 75, dragging 50 pixels moves 30 positions.
          int pos = grabPos + (track > 0 ? static_cast<int>(static_cast<long long>(delta) * span / track) : 0);
          pos = std::clamp(pos, s->min, std::max(s->min, MaxPos(*s)));
          if (pos != s->trackPos) {
            s->trackPos = pos;
            Repaint(w);
            // The message carries only the low 16 bits of the position; a handler can read the
            // full value through GetScrollInfo with SIF_TRACKPOS.
            Send(h, msg, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(pos)), 0);
          }
        }
        continue;
      }
      if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
      // Other messages are still dispatched, so timers and painting keep working during the loop.
      TranslateMessage(&m);
      DispatchMessage(&m);
      continue;
    }
    // For a thumb drag nextRepeat is never advanced, so once it has passed, the unsigned
    // subtraction below wraps to a huge value and the 50 ms cap sets the wait.
    uint64_t now = GetTickCount64();
    if (part != Part::Thumb && now >= nextRepeat) {
      // Repeats pause while the cursor is off the part first clicked. Paging therefore stops once
      // the thumb arrives under the cursor.
      if (Find(h) && PartAt(Find(h), bar, cursor) == part) Send(h, msg, MAKEWPARAM(CodeOf(part), 0), 0);
      nextRepeat = now + 50;
      continue;
    }
    // Woken by input, or by a test clock moving on.
    WaitForQueue(ThisQueue(), static_cast<DWORD>(std::min<uint64_t>(nextRepeat - now, 50)));
  }
  if ((w = Find(h))) {
    s = StateOf(w, bar);
    // Sent before tracking is cleared, so a handler asking for SIF_TRACKPOS still gets the dragged
    // position.
    if (part == Part::Thumb && s->tracking)
      Send(h, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s->trackPos)), 0);
    if ((w = Find(h))) StateOf(w, bar)->tracking = false;
    Send(h, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
  }
  if (GetCapture() == h) ReleaseCapture();
  // With tracking off, the thumb is drawn at pos again, and snaps back if the application did not
  // store the new position.
  if ((w = Find(h))) Repaint(w);
}

}  // namespace wm

using namespace wm;

// Returns the position after clamping, which may differ from the one asked for. Zero also stands
// for failure.
int SetScrollInfo(HWND h, int bar, const SCROLLINFO* si, BOOL redraw) {
  Window* w = Check(h);
  if (!w || !si) return 0;
  ScrollBarState* s = StateOf(w, bar);
  if (!s) return 0;
  if (si->fMask & SIF_RANGE) {
    s->min = si->nMin;
    s->max = si->nMax;
  }
  if (si->fMask & SIF_PAGE) s->page = si->nPage;
  if (si->fMask & SIF_POS) s->pos = si->nPos;
  long long range = static_cast<long long>(s->max) - s->min + 1;
  if (range < 0) range = 0;
  // The page is limited before the position, because MaxPos depends on it. For range 0..99, page
  // 200 becomes 100, and the position can then only be 0.
  if (static_cast<long long>(s->page) > range) s->page = static_cast<UINT>(range);
  s->pos = std::clamp(s->pos, s->min, std::max(s->min, MaxPos(*s)));
  s->set = true;
  // Only a new range or page can show, hide or disable the bar; setting the position alone leaves
  // that as it is.
  if (si->fMask & (SIF_RANGE | SIF_PAGE)) {
    bool need = Scrollable(*s);
    if (si->fMask & SIF_DISABLENOSCROLL) {
      SetShown(w, bar, true);
      s->disabled = need ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
    } else {
      // A bar that can scroll gets both arrows enabled again, overriding an earlier
      // EnableScrollBar.
      if (need) s->disabled = ESB_ENABLE_BOTH;
      SetShown(w, bar, need);
    }
    if (!(w = Find(h))) return 0;
    s = StateOf(w, bar);
  }
  if (redraw) Repaint(w);
  return s->pos;
}

BOOL GetScrollInfo(HWND h, int bar, SCROLLINFO* si) {
  Window* w = Check(h);
  if (!w || !si) return FALSE;
  ScrollBarState* s = StateOf(w, bar);
  // A hidden bar still answers once SetScrollInfo has stored values for it.
  if (!s || (!s->set && !(w->style & StyleBit(bar)))) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return FALSE;
  }
  if (si->fMask & SIF_RANGE) {
    si->nMin = s->min;
    si->nMax = s->max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = s->page;
  if (si->fMask & SIF_POS) si->nPos = s->pos;
  // Outside a drag the track position is simply the current position.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->tracking ? s->trackPos : s->pos;
  return TRUE;
}

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
  Window* w = Check(h);
  if (!w) return 0;
  ScrollBarState* s = StateOf(w, bar);
  if (!s) return 0;
  int old = s->pos;
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(h, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND h, int bar) {
  SCROLLINFO si;
  si.fMask = SIF_POS;
  return GetScrollInfo(h, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND h, int bar, int mn, int mx, BOOL redraw) {
  // The subtraction is done in 64 bits because it could overflow an int, as with -1 to 0x7FFFFFFF.
  if (static_cast<long long>(mx) - mn > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
    return FALSE;
  }
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = mn;
  si.nMax = mx;
  SetScrollInfo(h, bar, &si, redraw);
  // Showing or hiding the bar may have destroyed the window, so success means that it still
  // exists.
  return IsWindow(h);
}

BOOL GetScrollRange(HWND h, int bar, LPINT mn, LPINT mx) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  if (!GetScrollInfo(h, bar, &si)) {
    if (mn) *mn = 0;
    if (mx) *mx = 0;
    return FALSE;
  }
  if (mn) *mn = si.nMin;
  if (mx) *mx = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND h, int bar, BOOL show) {
  Window* w = Check(h);
  if (!w) return FALSE;
  if (bar == SB_BOTH) {
    SetShown(w, SB_VERT, show != FALSE);
    // The first frame change may have destroyed the window, so it is looked up again.
    if ((w = Find(h))) SetShown(w, SB_HORZ, show != FALSE);
    return TRUE;
  }
  if (!StateOf(w, bar)) return FALSE;
  SetShown(w, bar, show != FALSE);
  return TRUE;
}

BOOL EnableScrollBar(HWND h, UINT bar, UINT arrows) {
  Window* w = Check(h);
  if (!w) return FALSE;
  bool changed = false;
  for (int b : {SB_HORZ, SB_VERT}) {
    if (static_cast<int>(bar) != b && bar != SB_BOTH) continue;
    ScrollBarState* s = StateOf(w, b);
    if (s->disabled != arrows) changed = true;
    s->disabled = arrows & ESB_DISABLE_BOTH;
  }
  if (changed) Repaint(w);
  return changed ? TRUE : FALSE;
}

BOOL GetScrollBarInfo(HWND h, LONG id, SCROLLBARINFO* info) {
  Window* w = Check(h);
  if (!w || !info || (id != OBJID_VSCROLL && id != OBJID_HSCROLL)) return FALSE;
  int bar = id == OBJID_VSCROLL ? SB_VERT : SB_HORZ;
  RECT r = ScrollBarRect(w, bar);
  POINT o = ScreenOrigin(w);
  info->rcScrollBar = RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
  Layout l = LayoutOf(*StateOf(w, bar), r, bar == SB_VERT);
  info->dxyLineButton = l.arrow;
  // Thumb offsets run along the bar from its start, unlike rcScrollBar, which is in screen
  // coordinates. Both are 0 when there is no thumb.
  info->xyThumbTop = l.thumbPos;
  info->xyThumbBottom = l.thumbPos + l.thumbLen;
  for (DWORD& st : info->rgstate) st = 0;
  if (IsRectEmpty(&r)) info->rgstate[0] = STATE_SYSTEM_INVISIBLE;
  else if (!Scrollable(*StateOf(w, bar))) info->rgstate[0] = STATE_SYSTEM_UNAVAILABLE;
  return TRUE;
}
