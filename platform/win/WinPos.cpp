// Where windows are: the non-client insets, coordinates, showing, placing
// and ordering windows with the messages that go with it, reparenting,
// window regions and layered windows.
#include <algorithm>
#include <map>

#include "platform/win/LastError.h"
#include "platform/win/internal/Windows.h"

namespace wm {

// Keeps each window's place in two rectangles: rect, in the parent's client coordinates, and
// client, relative to the window's own corner. ScreenOrigin, ClientOrigin and OffsetInTop add
// these up along the parents. Moves, sizing, showing and deferred changes meet in SetWindowPos,
// which asks the window, updates rectangles, surface and z-order, marks what to repaint, tells the
// display layer and then informs the window. A parent's children list is the z-order, front first.
// Messages sent on the way may destroy the window, so its handle is looked up again before it is
// used further.
Window* MessageRoot();

void TopSurface::Resize(int w, int h) {
  // A window may be far larger than any screen; its pixels are kept only for
  // the part that could ever be shown, so that no size can exhaust memory.
  constexpr int kMaxSide = 8192;
  // At the cap a surface takes 8192 * 8192 * 4 bytes, which is 256 MiB. Negative sizes become 0.
  w = std::clamp(w, 0, kMaxSide);
  h = std::clamp(h, 0, kMaxSide);
  std::vector<uint32_t> next(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFFFFFFFF);
  // The part common to both sizes is kept, from the top left corner. Going from 4 by 2 to 3 by 3
  // copies three pixels of each of the two old rows; the third row keeps the fill value.
  int cw = std::min(w, s.width), ch = std::min(h, s.height);
  for (int y = 0; y < ch; ++y)
    std::copy_n(px.data() + static_cast<size_t>(y) * s.width, cw, next.data() + static_cast<size_t>(y) * w);
  // The old width is the row length of the old pixels, so s may change only after the copy. The
  // base pointer must then be set anew, since the pixels now live in another buffer.
  px.swap(next);
  s.width = w;
  s.height = h;
  s.bitCount = 32;
  s.base = reinterpret_cast<uint8_t*>(px.data());
  s.pitch = static_cast<ptrdiff_t>(w) * 4;
}

// How far the frame reaches inwards on each side, from the styles alone. RecalcClient does not use
// it directly; it asks the window with WM_NCCALCSIZE.
RECT NcInsets(DWORD style, DWORD exStyle, bool menu, bool topLevel) {
  RECT r{0, 0, 0, 0};
  int frame = 0;
  // Only the strongest border style counts, in this order. WS_CAPTION contains the WS_DLGFRAME
  // bit, so a captioned window that cannot be sized gets the fixed frame.
  if (style & WS_THICKFRAME)
    frame = Metric(SM_CXSIZEFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    frame = Metric(SM_CXFIXEDFRAME);
  else if (style & WS_BORDER)
    frame = Metric(SM_CXBORDER);
  r.left = r.right = r.top = r.bottom = frame;
  // WS_CAPTION is two bits, and one of them alone is just a border, so both must be set.
  if ((style & WS_CAPTION) == WS_CAPTION)
    r.top += (exStyle & WS_EX_TOOLWINDOW) ? Metric(SM_CYSMCAPTION) : Metric(SM_CYCAPTION);
  if (menu && topLevel && !(style & WS_CHILD)) r.top += Metric(SM_CYMENU);
  // Client and static edge add up, and they come on top of the frame on all four sides.
  int edge = 0;
  if (exStyle & WS_EX_CLIENTEDGE) edge += Metric(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) edge += Metric(SM_CXBORDER);
  r.left += edge;
  r.right += edge;
  r.top += edge;
  r.bottom += edge;
  return r;
}

// The window's corner on the screen. It calls ClientOrigin for the parent, which calls back here,
// until a window without a parent ends the climb. With a top-level window at (100, 50), a client
// inset of (4, 24) and a child at (10, 10), the child's corner is (114, 84) if the desktop's
// client area starts at (0, 0).
POINT ScreenOrigin(const Window* w) {
  if (!w || !w->parent) return POINT{0, 0};
  POINT p = ClientOrigin(w->parent);
  return POINT{p.x + w->rect.left, p.y + w->rect.top};
}

POINT ClientOrigin(const Window* w) {
  if (!w) return POINT{0, 0};
  if (!w->parent) return POINT{w->client.left, w->client.top};
  POINT p = ScreenOrigin(w);
  return POINT{p.x + w->client.left, p.y + w->client.top};
}

// The window's corner within its top-level window, which is also its place in that window's
// surface. A child at (10, 10) in a parent with a client inset of (4, 24) gives (14, 34); a
// top-level window gives (0, 0).
POINT OffsetInTop(const Window* w) {
  POINT p{0, 0};
  while (w && w->parent && w->parent != Desktop() && w->parent != MessageRoot()) {
    p.x += w->rect.left + w->parent->client.left;
    p.y += w->rect.top + w->parent->client.top;
    w = w->parent;
  }
  return p;
}

// Lets the window choose its client area through WM_NCCALCSIZE and stores the answer relative to
// its corner. Rect must already hold the new place; the old rectangles are passed so the handler
// can compare.
void RecalcClient(Window* w, const RECT& oldRect, const RECT& oldClient) {
  RECT r = w->rect;
  HWND h = w->hwnd;
  // A created window gets the full form with three rectangles, all in the parent's client
  // coordinates: new window, old window, old client area. Before that, only the simple form with
  // one rectangle is sent.
  if (w->created) {
    NCCALCSIZE_PARAMS p;
    p.rgrc[0] = r;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = RECT{oldRect.left + oldClient.left, oldRect.top + oldClient.top, oldRect.left + oldClient.right,
                     oldRect.top + oldClient.bottom};
    Send(h, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    r = p.rgrc[0];
  } else {
    Send(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  }
  // The handler may have destroyed the window, and the callers look it up again for the same
  // reason.
  if (!(w = Find(h))) return;
  // The client area never leaves the window, and never turns inside out.
  r.left = std::clamp(r.left, w->rect.left, w->rect.right);
  r.top = std::clamp(r.top, w->rect.top, w->rect.bottom);
  // Left and top are settled first and serve as lower bounds here. For a window from 100 to 200,
  // an answer of left 250 and right 180 becomes 200 and 200, an empty client area.
  r.right = std::clamp(r.right, r.left, w->rect.right);
  r.bottom = std::clamp(r.bottom, r.top, w->rect.bottom);
  w->client = RECT{r.left - w->rect.left, r.top - w->rect.top, r.right - w->rect.left, r.bottom - w->rect.top};
}

// Windows without a surface are skipped, as their pixels lie in the surface of their top-level
// window.
void UpdateSurfaceSize(Window* w) {
  if (!w->surface) return;
  if (w->surface->s.width != w->Width() || w->surface->s.height != w->Height())
    w->surface->Resize(w->Width(), w->Height());
}

}  // namespace wm

namespace {
RECT WorkArea() {
  RECT r;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}
}  // namespace

namespace wm {

// The values offered to the window with WM_GETMINMAXINFO, which its handler may change. A
// maximised top-level window fills the work area, a child its parent's client area.
MINMAXINFO DefaultMinMaxInfo(const Window* w) {
  RECT place;
  if (!w->parent || w->parent == Desktop() || w->parent == MessageRoot()) {
    RECT work = WorkArea();
    RECT in = NcInsets(w->style, w->exStyle, false, true);
    // The frame hangs over the work area on all sides, so that the client area reaches the screen
    // edge. With f = 4 and a work area of (0, 0, 800, 600) the place is (-4, -4, 804, 604), a size
    // of 808 by 608. The client edge is not counted, so it stays in view.
    int f = in.left - ((w->exStyle & WS_EX_CLIENTEDGE) ? Metric(SM_CXEDGE) : 0);
    place = RECT{work.left - f, work.top - f, work.right + f, work.bottom + f};
  } else {
    place = RECT{0, 0, w->parent->client.right - w->parent->client.left,
                 w->parent->client.bottom - w->parent->client.top};
  }
  MINMAXINFO mmi;
  mmi.ptMaxSize = POINT{place.right - place.left, place.bottom - place.top};
  mmi.ptMaxPosition = POINT{place.left, place.top};
  mmi.ptMinTrackSize = POINT{Metric(SM_CXMINTRACK), Metric(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  return mmi;
}

namespace {

// The window region is relative to the window's corner, so the screen point is converted before
// the test. Parts cut away by the region are not hit.
bool InRegionOf(const Window* w, POINT screen) {
  POINT o = ScreenOrigin(w);
  RECT wr{o.x, o.y, o.x + w->Width(), o.y + w->Height()};
  if (!PtInRect(&wr, screen)) return false;
  return !w->windowRgn || w->windowRgn->Contains(screen.x - o.x, screen.y - o.y);
}

// Finds the deepest window under the point, which must already be inside parent. A point on the
// parent's frame belongs to the parent itself, since children show only in its client area.
Window* ChildAt(Window* parent, POINT screen, bool skipDisabled) {
  POINT co = ClientOrigin(parent);
  RECT cr{co.x, co.y, co.x + parent->client.right - parent->client.left,
          co.y + parent->client.bottom - parent->client.top};
  if (!PtInRect(&cr, screen)) return parent;
  for (Window* c : parent->children) {
    if (!c->Visible() || !InRegionOf(c, screen)) continue;
    // A disabled child ends the search: either its parent takes the hit or the child itself, but
    // never a sibling behind it.
    if (c->style & WS_DISABLED) return skipDisabled ? parent : c;
    return ChildAt(c, screen, skipDisabled);
  }
  return parent;
}

// Takes the window out of its parent's list and puts it back at the place named by after. Among
// top-level windows the topmost ones form a band at the front of the list, and the special values
// also set or clear the style that decides to which band a window belongs.
void ZOrderInsert(Window* w, HWND after) {
  Window* p = w->parent;
  if (!p) return;
  auto& c = p->children;
  c.erase(std::remove(c.begin(), c.end(), w), c.end());
  bool tops = p == Desktop();
  if (after == HWND_TOPMOST) {
    w->exStyle |= WS_EX_TOPMOST;
    after = HWND_TOP;
  } else if (after == HWND_NOTOPMOST) {
    w->exStyle &= ~WS_EX_TOPMOST;
    after = HWND_TOP;
  }
  // The end of the topmost band. With topmost T1 and T2 before plain A and B, a plain window C put
  // at HWND_TOP gives T1, T2, C, A, B. Below other parents there is no band, and it is simply the
  // front.
  auto firstPlain = [&] {
    auto it = c.begin();
    if (tops)
      while (it != c.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
    return it;
  };
  if (after == HWND_TOP) {
    c.insert(tops && !(w->exStyle & WS_EX_TOPMOST) ? firstPlain() : c.begin(), w);
  } else if (after == HWND_BOTTOM) {
    // The bottom is outside the topmost band, so the window has to give up the style.
    if (tops) w->exStyle &= ~WS_EX_TOPMOST;
    c.push_back(w);
  } else {
    auto it = std::find_if(c.begin(), c.end(), [&](Window* x) { return x->hwnd == after; });
    if (it == c.end())
      c.insert(c.begin(), w);
    else
      c.insert(it + 1, w);
  }
}

// The parent's area that a window covers, in the parent's client coordinates.
void InvalidateParentArea(Window* w, const RECT& r) {
  Window* p = w->parent;
  if (!p) return;
  // Windows on the desktop do not draw into each other, so uncovering one needs no painting, only
  // a new composition. The rectangle is then in screen coordinates.
  if (p == Desktop()) {
    MarkScreenDirty(r);
    return;
  }
  if (p == MessageRoot()) return;
  gdi::Region rgn = gdi::Region::FromRect(r);
  // RDW_ALLCHILDREN reaches siblings that were covered, even if the parent has WS_CLIPCHILDREN.
  InvalidateInternal(p, &rgn, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

// Position changes collected between BeginDeferWindowPos and EndDeferWindowPos, by the handle of
// the batch.
std::map<HANDLE, std::vector<WINDOWPOS>> gDeferred;
// Advances with every batch, so the handle of a finished batch is not given to the next one.
uintptr_t gNextDefer = 0x7000;
HWND gLocked = nullptr;

}  // namespace

// A lock on a window that has been destroyed counts as no lock, so nobody has to clear it.
HWND LockedWindow() { return gLocked && IsWindow(gLocked) ? gLocked : nullptr; }

// Walks the top-level windows from front to back. Those with WS_EX_TRANSPARENT let the point
// through to the next one, but a disabled window stops the search, and with skipDisabled the
// answer is then null.
HWND HitWindow(POINT screen, bool skipDisabled) {
  for (Window* t : Desktop()->children) {
    if (!t->Visible() || !InRegionOf(t, screen)) continue;
    if (t->exStyle & WS_EX_TRANSPARENT) continue;
    if (t->style & WS_DISABLED) return skipDisabled ? nullptr : t->hwnd;
    return ChildAt(t, screen, skipDisabled)->hwnd;
  }
  return nullptr;
}

// Puts the windows owned by a top-level window directly in front of it, in the order they already
// have, and then does the same for the windows those own. From B, O, A1, A2 with A1 and A2 owned
// by O it makes B, A1, A2, O.
void RaiseOwnedWindows(Window* owner) {
  if (!owner || owner->parent != Desktop()) return;
  auto& c = Desktop()->children;
  std::vector<Window*> placed{owner};  // each once, whatever loop the owners make
  std::vector<Window*> pending{owner};
  while (!pending.empty()) {
    Window* o = pending.back();
    pending.pop_back();
    // A topmost window stays in its band: it is above a plain owner anyway.
    const bool topmost = (o->exStyle & WS_EX_TOPMOST) != 0;
    std::vector<Window*> owned;
    for (Window* t : c)
      if (t->owner == o && ((t->exStyle & WS_EX_TOPMOST) != 0) == topmost &&
          std::find(placed.begin(), placed.end(), t) == placed.end())
        owned.push_back(t);
    if (owned.empty()) continue;
    auto at = std::find(c.begin(), c.end(), o);
    // Nothing moves if the owned windows already stand just before their owner in this order,
    // which spares a new composition. The size test comes first, so the comparison cannot start
    // before the front of the list.
    bool already = static_cast<size_t>(at - c.begin()) >= owned.size() &&
                   std::equal(owned.begin(), owned.end(), at - static_cast<ptrdiff_t>(owned.size()));
    if (!already) {
      for (Window* t : owned) c.erase(std::remove(c.begin(), c.end(), t), c.end());
      // The owner is searched for again, because the erases have shifted the list and made the old
      // iterator invalid.
      c.insert(std::find(c.begin(), c.end(), o), owned.begin(), owned.end());
      for (Window* t : owned) {
        if (!t->Visible()) continue;
        MarkScreenDirty(t->rect);
        if (TDisplay* d = CurrentDisplay()) d->WindowMoved(t->hwnd);
      }
    }
    for (Window* t : owned) {
      placed.push_back(t);
      pending.push_back(t);
    }
  }
}

}  // namespace wm

using namespace wm;

BOOL AdjustWindowRectEx(LPRECT rc, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rc) return FALSE;
  // Grows a wanted client rectangle to the window rectangle around it. A menu adds height only
  // without WS_CHILD, as child windows have none.
  RECT in = NcInsets(style, exStyle, menu, !(style & WS_CHILD));
  rc->left -= in.left;
  rc->top -= in.top;
  rc->right += in.right;
  rc->bottom += in.bottom;
  return TRUE;
}

BOOL GetWindowRect(HWND h, LPRECT rc) {
  Window* w = Check(h);
  if (!w || !rc) return FALSE;
  POINT o = ScreenOrigin(w);
  *rc = RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()};
  return TRUE;
}

BOOL GetClientRect(HWND h, LPRECT rc) {
  Window* w = Check(h);
  if (!w || !rc) return FALSE;
  *rc = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND h, LPPOINT p) {
  Window* w = Check(h);
  if (!w || !p) return FALSE;
  POINT o = ClientOrigin(w);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND h, LPPOINT p) {
  Window* w = Check(h);
  if (!w || !p) return FALSE;
  POINT o = ClientOrigin(w);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
  Window* f = from ? Check(from) : Desktop();
  Window* t = to ? Check(to) : Desktop();
  if (!f || !t) return 0;
  // A null handle stands for the screen itself, whose origin is (0, 0).
  POINT a = from ? ClientOrigin(f) : POINT{0, 0};
  POINT b = to ? ClientOrigin(t) : POINT{0, 0};
  // One shift serves every point: from a client origin of (104, 74) to one of (4, 24) it is (100,
  // 50), so (1, 1) becomes (101, 51). The result carries the same shift, x in the low word and y
  // in the high word.
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; pts && i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  // A shift of (0, 0) also returns 0. Clearing the error lets the caller tell that from a failure.
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND WindowFromPoint(POINT pt) { return HitWindow(pt, true); }

// Looks at direct children only, from front to back, and by their rectangles; window regions play
// no part, unlike in HitWindow. The point is in the parent's client coordinates. Outside the
// client area the answer is null, and inside it but over no child it is the parent.
HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  Window* p = Check(parent);
  if (!p) return nullptr;
  RECT cr{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (p != Desktop() && !PtInRect(&cr, pt)) return nullptr;
  POINT co = ClientOrigin(p);
  POINT screen{pt.x + co.x, pt.y + co.y};
  for (Window* c : p->children) {
    if ((flags & CWP_SKIPINVISIBLE) && !c->Visible()) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    POINT o = ScreenOrigin(c);
    RECT r{o.x, o.y, o.x + c->Width(), o.y + c->Height()};
    if (PtInRect(&r, screen)) return c->hwnd;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }
HWND RealChildWindowFromPoint(HWND parent, POINT pt) {
  return ChildWindowFromPointEx(parent, pt, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
}

// Everything about a window's place, size, order and visibility is changed here. The flags are
// first reduced to what really changes, then the window may adjust the request, then the state is
// changed, and repainting, display layer, activation and the final message follow. Each later step
// relies on the reduced flags.
BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Check(h);
  if (!w || w == Desktop()) return FALSE;
  // Only the thread that owns the window may move it; others are refused and get an error code.
  if (w->queue && w->queue->thread != std::this_thread::get_id()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  bool wasVisible = w->Visible();
  // Showing a visible window or hiding a hidden one is no change, and dropping the flag here keeps
  // it from causing repaints and display calls later.
  if ((flags & SWP_SHOWWINDOW) && wasVisible) flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !wasVisible) flags &= ~SWP_HIDEWINDOW;
  WINDOWPOS wp;
  wp.hwnd = h;
  wp.hwndInsertAfter = after;
  wp.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
  wp.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
  wp.cx = (flags & SWP_NOSIZE) ? w->Width() : std::max(cx, 0);
  wp.cy = (flags & SWP_NOSIZE) ? w->Height() : std::max(cy, 0);
  // The same for place and size: equal values count as not given. Widths and heights below 0 have
  // become 0 before that.
  if (wp.x == w->rect.left && wp.y == w->rect.top) flags |= SWP_NOMOVE;
  if (wp.cx == w->Width() && wp.cy == w->Height()) flags |= SWP_NOSIZE;
  if (!(flags & SWP_NOZORDER) && w->parent) {
    // A move in the z-order to where the window already is changes nothing.
    auto& c = w->parent->children;
    auto it = std::find(c.begin(), c.end(), w);
    bool same;
    if (after == HWND_TOPMOST)
      same = (w->exStyle & WS_EX_TOPMOST) && it == c.begin();
    else if (after == HWND_NOTOPMOST)
      same = !(w->exStyle & WS_EX_TOPMOST);
    else if (after == HWND_TOP)
      same = it == c.begin() || (w->parent == Desktop() && !(w->exStyle & WS_EX_TOPMOST) &&
                                 std::all_of(c.begin(), it, [](Window* x) { return x->exStyle & WS_EX_TOPMOST; }));
    else if (after == HWND_BOTTOM)
      same = it + 1 == c.end();
    else
      same = after == h || (it != c.begin() && (*(it - 1))->hwnd == after);
    if (same) flags |= SWP_NOZORDER;
  }
  // Only top-level windows are activated, and only if the caller did not forbid it.
  bool activate = !(flags & SWP_NOACTIVATE) && !w->IsChild() && w->parent == Desktop();
  const UINT changes = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  // With nothing to change and nothing to activate the call ends here, without any message to the
  // window.
  if ((flags & changes) == changes && !(flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)) &&
      !(activate && GetActiveWindow() != h && wasVisible))
    return TRUE;

  wp.flags = flags;
  if (!(flags & SWP_NOSENDCHANGING)) {
    // The handler may rewrite wp, so flags are read back and values equal to the present ones are
    // once more treated as no change.
    Send(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Find(h))) return FALSE;
    flags = wp.flags;
    if (!(flags & SWP_NOMOVE) && wp.x == w->rect.left && wp.y == w->rect.top) flags |= SWP_NOMOVE;
    if (!(flags & SWP_NOSIZE) && wp.cx == w->Width() && wp.cy == w->Height()) flags |= SWP_NOSIZE;
  }
  // Kept for the messages and for working out what to repaint, since rect and client are
  // overwritten next.
  RECT oldRect = w->rect;
  RECT oldClient = w->client;
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
    int nx = (flags & SWP_NOMOVE) ? w->rect.left : wp.x;
    int ny = (flags & SWP_NOMOVE) ? w->rect.top : wp.y;
    int nw = (flags & SWP_NOSIZE) ? w->Width() : std::max(wp.cx, 0);
    int nh = (flags & SWP_NOSIZE) ? w->Height() : std::max(wp.cy, 0);
    w->rect = RECT{nx, ny, nx + nw, ny + nh};
    // The client area is relative to the window, so a pure move leaves it as it is. A new size or
    // frame needs the window's answer.
    if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
      RecalcClient(w, oldRect, oldClient);
      if (!(w = Find(h))) return FALSE;
    } else {
      w->client = oldClient;
    }
    // The surface must match the new size before anything paints into it.
    UpdateSurfaceSize(w);
  }
  if (!(flags & SWP_NOZORDER)) {
    // Uses the value in wp, which the handler of WM_WINDOWPOSCHANGING may have replaced.
    ZOrderInsert(w, wp.hwndInsertAfter);
    if (!(flags & SWP_NOOWNERZORDER)) RaiseOwnedWindows(w);
  }
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  bool nowVisible = w->Visible();

  // What has to be painted again.
  bool moved = !(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE) || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) ||
               !(flags & SWP_NOZORDER);
  if (moved && !(flags & SWP_NOREDRAW)) {
    // The place the window had before must be filled again by what lies behind it.
    if (wasVisible) InvalidateParentArea(w, oldRect);
    if (nowVisible) {
      // Anything but a pure resize repaints the whole window with its frame and children.
      bool all = (flags & SWP_SHOWWINDOW) || (flags & SWP_FRAMECHANGED) || !(flags & SWP_NOMOVE) ||
                 !(flags & SWP_NOZORDER);
      int ow = oldClient.right - oldClient.left, oh = oldClient.bottom - oldClient.top;
      int nw = w->client.right - w->client.left, nh = w->client.bottom - w->client.top;
      if ((w->cls->style & CS_HREDRAW) && nw != ow) all = true;
      if ((w->cls->style & CS_VREDRAW) && nh != oh) all = true;
      // If the client area starts at another inset, the kept pixels no longer lie where the client
      // area expects them.
      if (!(flags & SWP_NOSIZE) && (oldClient.left != w->client.left || oldClient.top != w->client.top)) all = true;
      if (all) {
        InvalidateInternal(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
      } else if (!(flags & SWP_NOSIZE)) {
        // Otherwise only what is new gets painted: growing from 100 by 100 to 120 by 100
        // invalidates the strip from x 100 to 120, and shrinking invalidates nothing. The frame is
        // redrawn in both cases.
        gdi::Region grown = gdi::Region::Combine(gdi::Region::FromRect(RECT{0, 0, nw, nh}),
                                                 gdi::Region::FromRect(RECT{0, 0, ow, oh}), RGN_DIFF);
        if (!grown.Empty()) InvalidateInternal(w, &grown, RDW_INVALIDATE | RDW_ERASE);
        w->ncPaint = true;
      }
      if (w->parent == Desktop()) {
        POINT o = ScreenOrigin(w);
        MarkScreenDirty(RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()});
      }
    }
  } else if (flags & SWP_FRAMECHANGED) {
    w->ncPaint = true;
  }

  // The display layer deals in top-level windows only; children reach it as pixels of their
  // surface.
  if (TDisplay* d = CurrentDisplay(); d && w->parent == Desktop()) {
    if (flags & SWP_SHOWWINDOW) d->WindowShown(h);
    if (flags & SWP_HIDEWINDOW) d->WindowHidden(h);
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE) || !(flags & SWP_NOZORDER)) d->WindowMoved(h);
  }

  if (flags & SWP_HIDEWINDOW) {
    WindowGone(w);  // focus, capture and activation leave a hidden window
    if (!(w = Find(h))) return TRUE;
  } else if (activate && nowVisible && GetActiveWindow() != h) {
    ActivateWindow(w, WA_ACTIVE);
    if (!(w = Find(h))) return TRUE;
  }

  // The closing message reports what came out in the end, after the window's own adjustments, not
  // what was asked for.
  wp.x = w->rect.left;
  wp.y = w->rect.top;
  wp.cx = w->Width();
  wp.cy = w->Height();
  wp.flags = flags;
  Send(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
  // Without repaint the pixels are left to the caller, as SWP_NOREDRAW marks nothing for painting.
  return SetWindowPos(h, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND h) { return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {

// Minimises, maximises or restores; answers the SetWindowPos flags the
// state change needs, with the new place in `place`.
UINT ChangeState(Window* w, int cmd, RECT& place) {
  // The old style decides which rectangle to keep, so it is read before any change. When 0 is
  // returned, place has not been set and must not be used.
  DWORD st = w->style;
  bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE ||
                  cmd == SW_FORCEMINIMIZE;
  bool maximize = cmd == SW_SHOWMAXIMIZED;
  bool restore = cmd == SW_RESTORE || cmd == SW_SHOWNORMAL || cmd == SW_SHOWDEFAULT;
  if (minimize && !(st & WS_MINIMIZE)) {
    // Saved only when leaving the normal state. A window at (10, 10, 210, 110) that is maximised
    // and then minimised still has that rectangle to restore to; saving each time would overwrite
    // it with the maximised one.
    if (!(st & WS_MAXIMIZE)) w->normalRect = w->rect;
    w->style = (st | WS_MINIMIZE) & ~WS_MAXIMIZE;
    place = RECT{-32000, -32000, -32000 + Metric(SM_CXMINIMIZED), -32000 + Metric(SM_CYMINIMIZED)};
    return SWP_FRAMECHANGED;
  }
  if (maximize && !(st & WS_MAXIMIZE)) {
    if (!(st & WS_MINIMIZE)) w->normalRect = w->rect;
    w->style = (st | WS_MAXIMIZE) & ~WS_MINIMIZE;
    // Starts from the defaults and lets the window change them. After the Send, w is not used
    // again, because the handler may have destroyed it.
    MINMAXINFO mmi = DefaultMinMaxInfo(w);
    HWND h = w->hwnd;
    Send(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    place = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                 mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
    return SWP_FRAMECHANGED;
  }
  if (restore && (st & (WS_MINIMIZE | WS_MAXIMIZE))) {
    w->style = st & ~(WS_MINIMIZE | WS_MAXIMIZE);
    place = w->normalRect;
    return SWP_FRAMECHANGED;
  }
  return 0;
}

}  // namespace

// Returns whether the window was visible before, not whether the call succeeded. State changes
// such as minimising set the style first, and SetWindowPos then carries out the new place.
BOOL ShowWindow(HWND h, int cmd) {
  Window* w = Check(h);
  if (!w || w == Desktop()) return FALSE;
  bool was = w->Visible();
  if (cmd < SW_HIDE || cmd > SW_FORCEMINIMIZE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (cmd == SW_HIDE) {
    if (!was) return FALSE;
    // The window hears of the change before it happens; SetWindowPos then clears the style and
    // moves focus and activation away.
    Send(h, WM_SHOWWINDOW, FALSE, 0);
    if (!Find(h)) return TRUE;
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
  }
  bool noActivate = cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || cmd == SW_SHOWMINNOACTIVE ||
                    cmd == SW_MINIMIZE || cmd == SW_FORCEMINIMIZE || w->IsChild() ||
                    (w->exStyle & WS_EX_NOACTIVATE);
  if (!was) {
    Send(h, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = Find(h))) return FALSE;
  }
  bool stateChange = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE ||
                     cmd == SW_FORCEMINIMIZE || cmd == SW_SHOWMAXIMIZED || cmd == SW_RESTORE;
  // A hook may refuse the state change by answering nonzero, and the window then stays as it is.
  if (stateChange && HasHooks(WH_CBT) &&
      CallHooks(WH_CBT, HCBT_MINMAX, reinterpret_cast<WPARAM>(h), static_cast<LPARAM>(cmd)))
    return was ? TRUE : FALSE;
  if (!(w = Find(h))) return FALSE;
  RECT place;
  UINT flags = SWP_SHOWWINDOW | (noActivate ? SWP_NOACTIVATE : 0);
  UINT st = ChangeState(w, cmd, place);
  if (st) {
    flags |= st;
    // A window shown without activation also keeps its place in the z-order.
    SetWindowPos(h, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 flags | (noActivate ? SWP_NOZORDER : 0));
    // A minimised window remains visible, so SetWindowPos does not take the activation from it as
    // it does when hiding. That is done here.
    if ((cmd == SW_MINIMIZE || cmd == SW_SHOWMINNOACTIVE || cmd == SW_FORCEMINIMIZE) && GetActiveWindow() == h)
      WindowGone(Find(h));
  } else {
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | (noActivate ? SWP_NOZORDER : 0));
  }
  return was ? TRUE : FALSE;
}

BOOL ShowOwnedPopups(HWND h, BOOL show) {
  Window* w = Check(h);
  if (!w) return FALSE;
  // Collected first, because ShowWindow runs window procedures and reorders the list being walked.
  std::vector<HWND> owned;
  for (Window* t : Desktop()->children)
    if (t->owner == w && (t->style & WS_POPUP)) owned.push_back(t->hwnd);
  for (HWND o : owned) ShowWindow(o, show ? SW_SHOWNOACTIVATE : SW_HIDE);
  return TRUE;
}

BOOL GetWindowPlacement(HWND h, WINDOWPLACEMENT* p) {
  Window* w = Check(h);
  if (!w || !p) return FALSE;
  p->flags = 0;
  p->showCmd = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                                                     : SW_SHOWNORMAL;
  p->ptMinPosition = POINT{-1, -1};
  p->ptMaxPosition = POINT{-1, -1};
  // While minimised or maximised, rect holds that special place and the normal one is in
  // normalRect.
  p->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND h, const WINDOWPLACEMENT* p) {
  Window* w = Check(h);
  if (!w || !p) return FALSE;
  const RECT& r = p->rcNormalPosition;
  // A minimised or maximised window only has its later place recorded; ShowWindow below uses it
  // when the window is restored.
  if (w->style & (WS_MINIMIZE | WS_MAXIMIZE))
    w->normalRect = r;
  else
    SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(h, static_cast<int>(p->showCmd));
  return TRUE;
}

// ShowWindow answers with the earlier visibility, so success is read from the window still
// existing.
BOOL OpenIcon(HWND h) { return ShowWindow(h, SW_RESTORE), IsWindow(h); }
BOOL CloseWindow(HWND h) { return ShowWindow(h, SW_MINIMIZE), IsWindow(h); }

HANDLE BeginDeferWindowPos(int n) {
  if (n < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HANDLE h = reinterpret_cast<HANDLE>(gNextDefer += 4);
  // This creates the entry even for n = 0. The number is only a hint for memory, limited to 1024,
  // and more windows may be added.
  gDeferred[h].reserve(static_cast<size_t>(std::min(n, 1024)));
  return h;
}

HANDLE DeferWindowPos(HANDLE info, HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  auto it = gDeferred.find(info);
  if (it == gDeferred.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!Check(h)) {
    // One bad window ends the whole batch: its handle is no longer valid, and none of the moves
    // collected so far are made.
    gDeferred.erase(it);
    return nullptr;
  }
  WINDOWPOS wp;
  wp.hwnd = h;
  wp.hwndInsertAfter = after;
  wp.x = x;
  wp.y = y;
  wp.cx = cx;
  wp.cy = cy;
  wp.flags = flags;
  it->second.push_back(wp);
  return info;
}

BOOL EndDeferWindowPos(HANDLE info) {
  auto it = gDeferred.find(info);
  if (it == gDeferred.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Taken out of the map before any window moves, since the handlers called on the way may start
  // or end batches themselves.
  std::vector<WINDOWPOS> all = std::move(it->second);
  gDeferred.erase(it);
  BOOL ok = TRUE;
  // The moves are made one after the other in the order given. One that fails makes the result
  // FALSE but does not stop the rest.
  for (const WINDOWPOS& wp : all)
    if (!SetWindowPos(wp.hwnd, wp.hwndInsertAfter, wp.x, wp.y, wp.cx, wp.cy, wp.flags)) ok = FALSE;
  return ok;
}

HWND SetParent(HWND child, HWND newParent) {
  Window* w = Check(child);
  if (!w || w == Desktop()) return nullptr;
  Window* np = newParent ? (newParent == HWND_MESSAGE ? MessageRoot() : Check(newParent)) : Desktop();
  if (!np) return nullptr;
  // The new parent must not be the window itself or lie below it, or the tree would become a loop.
  // Walking up from the new parent finds both cases.
  for (Window* x = np; x; x = x->parent)
    if (x == w) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  Window* old = w->parent;
  HWND oldHandle = old ? old->hwnd : nullptr;
  if (old == np) return oldHandle;
  bool visible = w->Visible();
  // Done while the window is still linked, because the area is looked up through the old parent.
  if (visible) InvalidateParentArea(w, w->rect);
  if (old) {
    auto& c = old->children;
    c.erase(std::remove(c.begin(), c.end(), w), c.end());
  }
  if (w->surface && CurrentDisplay() && old == Desktop()) CurrentDisplay()->WindowDestroyed(child);
  w->parent = np;
  np->children.insert(np->children.begin(), w);
  // Only windows directly on the desktop have a surface. One arriving there starts with a fresh
  // surface, and one leaving it draws into its new top-level window from now on, so all its
  // contents are invalidated below.
  if (np == Desktop()) {
    w->surface = std::make_unique<TopSurface>();
    w->surface->Resize(w->Width(), w->Height());
    if (visible && CurrentDisplay()) CurrentDisplay()->WindowShown(child);
  } else {
    w->surface.reset();
  }
  ForgetWindowDCs(w);
  if (visible) InvalidateInternal(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return oldHandle;
}

int SetWindowRgn(HWND h, HRGN rgn, BOOL redraw) {
  Window* w = Check(h);
  if (!w) return 0;
  if (rgn) {
    gdi::Region* r = gdi::GetRegion(rgn);
    if (!r) return 0;
    // A copy is stored, relative to the window's corner. With a bad handle the call has already
    // returned, and the region still belongs to the caller.
    w->windowRgn = *r;
    DeleteObject(rgn);  // the system owns the region from now on
  } else {
    w->windowRgn.reset();
  }
  if (redraw && w->Visible()) {
    // The area outside the new shape shows what is behind it, so the parent is repainted as well
    // as the window.
    InvalidateParentArea(w, w->rect);
    InvalidateInternal(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  return 1;
}

int GetWindowRgn(HWND h, HRGN rgn) {
  Window* w = Check(h);
  gdi::Region* out = gdi::GetRegion(rgn);
  if (!w || !out || !w->windowRgn) return ERROR;
  *out = *w->windowRgn;
  return out->Kind();
}

BOOL SetLayeredWindowAttributes(HWND h, COLORREF key, BYTE alpha, DWORD flags) {
  Window* w = Check(h);
  if (!w || !(w->exStyle & WS_EX_LAYERED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  w->colorKey = key;
  w->alpha = alpha;
  // Key and alpha are applied in ComposeScreen, so the window's own pixels stay valid and only the
  // composition has to be done again.
  w->layered = flags & (LWA_ALPHA | LWA_COLORKEY);
  if (w->Visible() && w->parent == Desktop()) {
    POINT o = ScreenOrigin(w);
    MarkScreenDirty(RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()});
  }
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND h, COLORREF* key, BYTE* alpha, DWORD* flags) {
  Window* w = Check(h);
  if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  if (key) *key = w->colorKey;
  if (alpha) *alpha = w->alpha;
  if (flags) *flags = w->layered;
  return TRUE;
}

BOOL UpdateLayeredWindow(HWND h, HDC, POINT* dst, SIZE* size, HDC src, POINT* srcPt, COLORREF key,
                         BLENDFUNCTION* blend, DWORD flags) {
  Window* w = Check(h);
  if (!w || !(w->exStyle & WS_EX_LAYERED) || w->parent != Desktop()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dst || size) {
    POINT p = dst ? *dst : POINT{w->rect.left, w->rect.top};
    SIZE s = size ? *size : SIZE{w->Width(), w->Height()};
    // Size and place come first, so that the copy below goes into a surface that already has the
    // new size. SWP_NOREDRAW is set because the caller brings the pixels.
    SetWindowPos(h, nullptr, p.x, p.y, s.cx, s.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (!(w = Find(h))) return FALSE;
  }
  if (src) {
    POINT sp = srcPt ? *srcPt : POINT{0, 0};
    // The window DC covers frame and client area alike, and releasing it reports the new pixels.
    HDC wdc = GetWindowDC(h);
    BitBlt(wdc, 0, 0, w->Width(), w->Height(), src, sp.x, sp.y, SRCCOPY);
    ReleaseDC(h, wdc);
  }
  w->colorKey = key;
  // Without a blend the window is opaque. A constant alpha of 128 with ULW_ALPHA lets about half
  // of what is behind show through.
  w->alpha = blend ? blend->SourceConstantAlpha : 255;
  w->layered = ((flags & ULW_ALPHA) ? LWA_ALPHA : 0) | ((flags & ULW_COLORKEY) ? LWA_COLORKEY : 0);
  // Painted by the caller, not by WM_PAINT: nothing of it is left to paint.
  w->update = gdi::Region();
  w->erase = w->ncPaint = false;
  for (Window* c : w->children) c->update = gdi::Region();
  if (w->Visible()) {
    POINT o = ScreenOrigin(w);
    MarkScreenDirty(RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()});
  }
  return TRUE;
}

BOOL LockWindowUpdate(HWND h) {
  // One window at a time may be locked. A lock whose window is gone does not count and is
  // replaced.
  if (h && gLocked && IsWindow(gLocked)) return FALSE;
  if (h && !Check(h)) return FALSE;
  HWND old = gLocked;
  gLocked = h;
  // While locked, the DCs of the window and its children had an empty visible region, so their
  // drawing was lost. Unlocking has all of it painted again.
  if (!h && old && IsWindow(old)) RedrawWindow(old, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Sizing a window with the mouse

namespace wm {

// Runs its own message loop until the button is released, Escape is pressed, the capture is lost
// or the window is gone. The start point must be in screen coordinates, like the points of the
// messages it is compared with.
void TrackSize(HWND h, int edge, POINT start) {
  Window* w = Find(h);
  if (!w || edge < static_cast<int>(WMSZ_LEFT) || edge > static_cast<int>(WMSZ_BOTTOMRIGHT)) return;
  // Only a frame a person may size, and not while it fills the screen or
  // lies minimised.
  if (!(w->style & WS_THICKFRAME) || (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return;
  const WPARAM e = static_cast<WPARAM>(edge);
  const bool left = e == WMSZ_LEFT || e == WMSZ_TOPLEFT || e == WMSZ_BOTTOMLEFT;
  const bool right = e == WMSZ_RIGHT || e == WMSZ_TOPRIGHT || e == WMSZ_BOTTOMRIGHT;
  const bool top = e == WMSZ_TOP || e == WMSZ_TOPLEFT || e == WMSZ_TOPRIGHT;
  const bool bottom = e == WMSZ_BOTTOM || e == WMSZ_BOTTOMLEFT || e == WMSZ_BOTTOMRIGHT;
  const RECT original = w->rect;  // in the parent's client coordinates
  MINMAXINFO mmi = DefaultMinMaxInfo(w);
  // The limits are asked for once at the start and hold for the whole drag.
  Send(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  if (!Find(h)) return;

  // Always reckons from the original rectangle and the total distance, so clamped steps do not add
  // up to a drift.
  auto sizeTo = [&](POINT p) {
    RECT r = original;
    const int dx = p.x - start.x, dy = p.y - start.y;
    if (left) r.left += dx;
    if (right) r.right += dx;
    if (top) r.top += dy;
    if (bottom) r.bottom += dy;
    // The side held still stays where it is when a bound stops the other.
    const int cx = std::clamp<int>(r.right - r.left, mmi.ptMinTrackSize.x,
                                   std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    const int cy = std::clamp<int>(r.bottom - r.top, mmi.ptMinTrackSize.y,
                                   std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    if (left)
      r.left = r.right - cx;
    else
      r.right = r.left + cx;
    if (top)
      r.top = r.bottom - cy;
    else
      r.bottom = r.top + cy;
    // The window may change the rectangle before it is applied, or even be destroyed by its
    // handler.
    Send(h, WM_SIZING, e, reinterpret_cast<LPARAM>(&r));
    if (Find(h))
      SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  };

  // With the capture, mouse messages arrive even when the pointer leaves the window. Losing it is
  // also the sign to stop.
  SetCapture(h);
  Send(h, WM_ENTERSIZEMOVE, 0, 0);
  bool cancelled = false;
  for (;;) {
    if (!Find(h) || GetCapture() != h) break;
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (CallMsgFilter(&m, MSGF_SIZE)) continue;
      if (m.message == WM_LBUTTONUP) {
        // The release carries a last position, which is applied before the loop ends.
        sizeTo(m.pt);
        break;
      }
      if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
        cancelled = true;
        break;
      }
      if (m.message == WM_MOUSEMOVE) {
        sizeTo(m.pt);
        continue;
      }
      // Other mouse messages are swallowed so that nothing is clicked during the drag; the
      // remaining messages are dispatched, and painting and timers go on.
      if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
      continue;
    }
    // Nothing queued and the button no longer held: its release went
    // elsewhere, and nobody is sizing any more.
    if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) break;
    // Woken by input, or by a test clock moving on.
    WaitForQueue(ThisQueue(), 50);
  }
  if (cancelled && Find(h))
    SetWindowPos(h, nullptr, original.left, original.top, original.right - original.left,
                 original.bottom - original.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Released only if still held here, as another window may have taken the capture and ended the
  // drag that way.
  if (GetCapture() == h) ReleaseCapture();
  if (Find(h)) Send(h, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace wm
