// The painting protocol: update regions and their invalidation, WM_PAINT
// made from them, BeginPaint/EndPaint and the other device contexts of
// windows (drawn into their top-level window's surface through the graphics
// layer's surface DCs, clipped to what of the window can be seen), window
// scrolling, and the virtual screen composed from the surfaces.
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>

#include "platform/win/LastError.h"
#include "platform/win/internal/Windows.h"

namespace wm {

// Keeps per window what is still to be painted (an update region plus erase, frame and
// internal-paint flags) and turns it into pixels. InvalidateInternal changes that state down the
// window tree, FindPaintWindow looks for a window with something pending, and BeginPaint takes the
// region and returns a DC clipped to it. Window DCs draw into the surface of their top-level
// window, inside the area VisibleRegion computes. ReleaseDC, which EndPaint also uses, reports the
// touched box through DamageSurface to the screen's dirty region and the display layer.
// ComposeScreen rebuilds the dirty part of the screen from the surfaces when somebody asks for it.
Window* MessageRoot();

namespace {

// Most regions here are one rectangle: those take plain rectangle arithmetic.
bool OneRect(const gdi::Region& r, RECT& box) {
  // One band with exactly two x edges is a single rectangle: a band from y 5 to 20 with edges 10
  // and 40 gives the box (10, 5, 40, 20). On false the box is left unset.
  if (r.bands.size() != 1 || r.bands[0].xs.size() != 2) return false;
  box = RECT{r.bands[0].xs[0], r.bands[0].y0, r.bands[0].xs[1], r.bands[0].y1};
  return true;
}

gdi::Region And(const gdi::Region& a, const gdi::Region& b) {
  RECT ra, rb, i;
  // IntersectRect answers zero when nothing is shared, and edges that merely touch share nothing:
  // 0..10 and 10..20 give the empty region.
  if (OneRect(a, ra) && OneRect(b, rb)) return IntersectRect(&i, &ra, &rb) ? gdi::Region::FromRect(i) : gdi::Region();
  return gdi::Region::Combine(a, b, RGN_AND);
}

gdi::Region Or(const gdi::Region& a, const gdi::Region& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  RECT ra, rb, u;
  // UnionRect gives the bounding box of both, which equals ra only when b lies wholly inside a:
  // (0, 0, 100, 100) with (10, 10, 20, 20) returns a as it is. A larger bounding box may cover
  // pixels of neither region, so that case needs the real combination.
  if (OneRect(a, ra) && OneRect(b, rb) && UnionRect(&u, &ra, &rb) && EqualRect(&u, &ra)) return a;
  return gdi::Region::Combine(a, b, RGN_OR);
}

// What has to be known about a DC when it is released. Windows are held as handles rather than
// pointers, so that one destroyed in the meantime is simply not found.
struct DCInfo {
  HWND hwnd = nullptr;
  // The window whose surface the DC draws into; null for a screen DC, and when MakeDC finds no
  // top-level window.
  HWND top = nullptr;
  bool screen = false;
  // A clipping region the caller gave up to GetDCEx; it is deleted together with the DC.
  HRGN ownedRgn = nullptr;
};

// The device contexts handed out for windows, of every thread: each thread
// paints its own windows, but they all share this table.
struct DCTable {
  std::mutex lock;
  std::map<HDC, DCInfo> dcs;
};
DCTable& DCs() {
  static DCTable* t = new DCTable;  // lives to the end, as the window table does
  return *t;
}

void RememberDC(HDC dc, const DCInfo& info) {
  std::lock_guard<std::mutex> l(DCs().lock);
  DCs().dcs[dc] = info;
}

std::optional<DCInfo> DCInfoOf(HDC dc) {
  std::lock_guard<std::mutex> l(DCs().lock);
  auto it = DCs().dcs.find(dc);
  if (it == DCs().dcs.end()) return std::nullopt;
  return it->second;
}

// Takes the DC out of the table; nothing for one that is not there.
std::optional<DCInfo> TakeDC(HDC dc) {
  std::lock_guard<std::mutex> l(DCs().lock);
  auto it = DCs().dcs.find(dc);
  if (it == DCs().dcs.end()) return std::nullopt;
  // Copied out first, because the erase ends the entry's life. Finding and removing happen under
  // one lock, so of two releases of the same DC only one gets the entry.
  DCInfo info = it->second;
  DCs().dcs.erase(it);
  return info;
}

// The composed picture of the whole screen and the part of it, in screen coordinates, that no
// longer matches the surfaces.
struct Screen {
  TopSurface surface;
  gdi::Region dirty;
};
Screen& TheScreen() {
  static Screen s;
  return s;
}

// What windows without a surface of their own draw into: nothing shows.
gdi::Surface& NullSurface() {
  static uint32_t px = 0;
  // Set up once, on the first call. The single pixel is only there to give the surface valid
  // memory; MakeDC pairs it with an empty visible region.
  static gdi::Surface s = [] {
    gdi::Surface n;
    n.width = n.height = 1;
    n.base = reinterpret_cast<uint8_t*>(&px);
    n.pitch = 4;
    return n;
  }();
  return s;
}

RECT ClientBox(const Window* w) { return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}; }

// The window's outline with its corner placed at off, so the caller picks the coordinates:
// OffsetInTop gives surface coordinates, the window's rect gives screen coordinates for a
// top-level window. The window region is stored relative to the window's corner and is moved along
// on a copy.
gdi::Region WindowArea(const Window* w, POINT off) {
  gdi::Region r = gdi::Region::FromRect(RECT{off.x, off.y, off.x + w->Width(), off.y + w->Height()});
  if (w->windowRgn) {
    gdi::Region wr = *w->windowRgn;
    wr.Offset(off.x, off.y);
    r = gdi::Region::Combine(r, wr, RGN_AND);
  }
  return r;
}

// Null counts as a root too, which lets loops up the parent chain end on one test.
bool IsRoot(const Window* w) { return !w || w == Desktop() || w == MessageRoot(); }

// Repaints only the dirty part: first the desktop colour, then every visible top-level surface
// over it from back to front. With nothing dirty the last picture stands.
void ComposeScreen() {
  Screen& sc = TheScreen();
  SIZE size = gdi::ScreenSize();
  // A new screen size makes everything dirty, whatever was recorded before.
  if (sc.surface.s.width != size.cx || sc.surface.s.height != size.cy) {
    sc.surface.Resize(size.cx, size.cy);
    sc.dirty = gdi::Region::FromRect(RECT{0, 0, size.cx, size.cy});
  }
  if (sc.dirty.Empty()) return;
  // Dirty rectangles may reach outside the screen, as when a window hangs over its edge. Clipping
  // here keeps the row writes below inside the surface.
  gdi::Region dirty = gdi::Region::Combine(sc.dirty, gdi::Region::FromRect(RECT{0, 0, size.cx, size.cy}), RGN_AND);
  sc.dirty = gdi::Region();
  uint32_t desk = gdi::SysPixel(COLOR_DESKTOP) | 0xFF000000u;
  const gdi::Surface& dst = sc.surface.s;
  for (const RECT& r : dirty.Rects())
    for (int y = r.top; y < r.bottom; ++y) std::fill(dst.Row32(y) + r.left, dst.Row32(y) + r.right, desk);
  auto& tops = Desktop()->children;
  // The children are listed front first, so walking backwards lets nearer windows cover farther
  // ones.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* t = *it;
    if (!t->Visible() || !t->surface) continue;
    POINT o{t->rect.left, t->rect.top};
    gdi::Region area = gdi::Region::Combine(WindowArea(t, o), dirty, RGN_AND);
    const gdi::Surface& src = t->surface->s;
    bool alpha = (t->layered & LWA_ALPHA) && t->alpha < 255;
    bool key = (t->layered & LWA_COLORKEY) != 0;
    uint32_t keyPx = gdi::ToPixel(t->colorKey) & 0xFFFFFF;
    for (const RECT& r : area.Rects())
      for (int y = r.top; y < r.bottom; ++y) {
        int sy = y - o.y;
        // The surface can be smaller than the window, since TopSurface::Resize caps its sides; the
        // part without pixels keeps what lies behind it.
        if (sy < 0 || sy >= src.height) continue;
        uint32_t* d = dst.Row32(y);
        const uint32_t* s = src.Row32(sy);
        for (int x = r.left; x < r.right; ++x) {
          int sx = x - o.x;
          if (sx < 0 || sx >= src.width) continue;
          uint32_t p = s[sx];
          // The top byte is masked off on both sides, so only the colour decides whether the pixel
          // is left out.
          if (key && (p & 0xFFFFFF) == keyPx) continue;
          if (alpha) {
            uint32_t q = d[x], a = t->alpha, out = 0xFF000000u;
            for (int sh = 0; sh < 24; sh += 8) {
              // Mixes one colour channel, with 127 added to round to the nearest value. With alpha
              // 128, a source of 255 over 0 gives (32640 + 127) / 255 = 128.
              uint32_t c = (((p >> sh) & 0xFF) * a + ((q >> sh) & 0xFF) * (255 - a) + 127) / 255;
              out |= c << sh;
            }
            d[x] = out;
          } else {
            d[x] = p | 0xFF000000u;
          }
        }
      }
  }
}

// True for the locked window and everything below it, found by walking up the parents.
bool UnderLock(const Window* w) {
  HWND locked = LockedWindow();
  for (; locked && w; w = w->parent)
    if (w->hwnd == locked) return true;
  return false;
}

// Makes a DC on the surface of w's top-level window, with its origin at w's client or window
// corner. A window without a surface, or under LockWindowUpdate unless lockAllowed is set, gets an
// empty visible region, so its drawing leaves no trace. The DC is entered in the table, where
// ReleaseDC expects it.
HDC MakeDC(Window* w, bool client, bool clipChildren, bool clipSiblings, const gdi::Region* limit,
           bool lockAllowed = false) {
  Window* top = TopLevel(w);
  gdi::Surface* surface = top && top->surface ? &top->surface->s : &NullSurface();
  gdi::Region vis = top && top->surface && (lockAllowed || !UnderLock(w))
                        ? VisibleRegion(w, client, clipChildren, clipSiblings)
                        : gdi::Region();
  POINT off = OffsetInTop(w);
  POINT origin = client ? POINT{off.x + w->client.left, off.y + w->client.top} : off;
  // The limit comes in the DC's own coordinates, while the visible region is in surface
  // coordinates, hence the shift by the origin.
  if (limit) {
    gdi::Region l = *limit;
    l.Offset(origin.x, origin.y);
    vis = And(vis, l);
  }
  SIZE size = client ? SIZE{w->client.right - w->client.left, w->client.bottom - w->client.top}
                     : SIZE{w->Width(), w->Height()};
  HDC dc = gdi::CreateSurfaceDC(surface, origin, &vis, size);
  if (dc) {
    DCInfo info;
    info.hwnd = w->hwnd;
    info.top = top ? top->hwnd : nullptr;
    RememberDC(dc, info);
  }
  return dc;
}

// Invalidates or validates below a window, by the default rule: children of
// a WS_CLIPCHILDREN window are left alone unless RDW_ALLCHILDREN asks.
void ApplyToChildren(Window* w, const gdi::Region& rgnClient, UINT flags) {
  if (flags & RDW_NOCHILDREN) return;
  if (!(flags & RDW_ALLCHILDREN) && (w->style & WS_CLIPCHILDREN)) return;
  for (Window* c : w->children) {
    if (!c->Visible()) continue;
    // From the parent's client coordinates to the child's window coordinates and then, below, to
    // its client coordinates. For a child at (10, 10) with a client inset of 2, the parent's point
    // (15, 15) becomes (5, 5) and then (3, 3).
    gdi::Region inChild = rgnClient;
    inChild.Offset(-c->rect.left, -c->rect.top);
    gdi::Region windowPart = And(inChild, gdi::Region::FromRect(RECT{0, 0, c->Width(), c->Height()}));
    if (windowPart.Empty()) continue;
    gdi::Region clientPart = windowPart;
    clientPart.Offset(-c->client.left, -c->client.top);
    // RDW_FRAME speaks of the window the call was made for. A child's frame is marked only when
    // the region reaches outside its client area.
    UINT childFlags = flags & ~RDW_FRAME;
    RECT wb, cb = c->client;
    bool touchesFrame = OneRect(windowPart, wb)
                            ? !(wb.left >= cb.left && wb.top >= cb.top && wb.right <= cb.right && wb.bottom <= cb.bottom)
                            : !gdi::Region::Combine(windowPart, gdi::Region::FromRect(c->client), RGN_DIFF).Empty();
    if ((flags & RDW_INVALIDATE) && touchesFrame) c->ncPaint = true;
    // Recurses through InvalidateInternal, which clips to the child's client area and goes on to
    // the grandchildren. The call is made even if only the frame was touched; the clipped region
    // is then empty.
    InvalidateInternal(c, &clientPart, childFlags);
  }
}

}  // namespace

// The part of w that can be drawn to, in coordinates of its top-level surface. It starts with w's
// own area, cuts it to the client area and window region of each ancestor, and takes away siblings
// that lie in front. Other top-level windows are not subtracted, because each has a surface of its
// own and ComposeScreen settles which one shows.
gdi::Region VisibleRegion(Window* w, bool client, bool clipChildren, bool clipSiblings) {
  if (!ReallyVisible(w) || IsRoot(w)) return gdi::Region();
  POINT off = OffsetInTop(w);
  gdi::Region rgn;
  if (client) {
    rgn = gdi::Region::FromRect(RECT{off.x + w->client.left, off.y + w->client.top, off.x + w->client.right,
                                     off.y + w->client.bottom});
    if (w->windowRgn) rgn = And(rgn, WindowArea(w, off));
  } else {
    rgn = WindowArea(w, off);
  }
  bool siblings = clipSiblings || (w->style & WS_CLIPSIBLINGS);
  // c is the window on the path and p its parent. The walk stops below the root, so siblings at
  // the top level are never looked at.
  for (Window *c = w, *p = w->parent; !IsRoot(p); c = p, p = p->parent) {
    POINT po = OffsetInTop(p);
    rgn = And(rgn, gdi::Region::FromRect(RECT{po.x + p->client.left, po.y + p->client.top, po.x + p->client.right,
                                              po.y + p->client.bottom}));
    if (p->windowRgn) rgn = And(rgn, WindowArea(p, po));
    if (siblings) {
      for (Window* s : p->children) {
        // Siblings before c in the list lie in front of it; those after it are behind and hide
        // nothing.
        if (s == c) break;
        if (!s->Visible()) continue;
        rgn = gdi::Region::Combine(rgn, WindowArea(s, OffsetInTop(s)), RGN_DIFF);
      }
    }
    // From the second step on, the ancestor's own style decides whether its siblings clip.
    siblings = (p->style & WS_CLIPSIBLINGS) != 0;
    if (rgn.Empty()) return rgn;
  }
  if (clipChildren)
    for (Window* k : w->children)
      if (k->Visible()) rgn = gdi::Region::Combine(rgn, WindowArea(k, OffsetInTop(k)), RGN_DIFF);
  return rgn;
}

// The one place that applies RDW flags to a window's paint state; the region is in client
// coordinates, and null means the whole client area. It only records what is pending and sends no
// messages, PaintNow does that. For the desktop each top-level window is treated in full, frame
// included.
void InvalidateInternal(Window* w, const gdi::Region* rgnClient, UINT flags) {
  if (!w) return;
  if (w == Desktop()) {
    for (Window* t : w->children) InvalidateInternal(t, nullptr, flags | RDW_FRAME);
    return;
  }
  gdi::Region box = gdi::Region::FromRect(ClientBox(w));
  // Clipped to the client area, so the update region never grows by anything outside it. If
  // nothing is left, no erase is requested either.
  gdi::Region r = rgnClient ? And(*rgnClient, box) : box;
  if (flags & RDW_INVALIDATE) {
    if (!r.Empty()) {
      w->update = Or(w->update, r);
      if (flags & RDW_ERASE) w->erase = true;
    }
    if (flags & RDW_FRAME) w->ncPaint = true;
  }
  // An internal paint stands apart from the update region: it is asked for
  // and called off with or without an invalidation or a validation.
  if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  if (flags & RDW_VALIDATE) {
    w->update = gdi::Region::Combine(w->update, r, RGN_DIFF);
    // A background erase without an area to erase would have no meaning, so it goes with the last
    // of the region. A partial validation keeps it.
    if (w->update.Empty()) w->erase = false;
    // Only RDW_NOFRAME drops a pending frame paint: RDW_FRAME with both
    // RDW_INVALIDATE and RDW_VALIDATE is how a window asks for its frame
    // alone to be painted again.
    if (flags & RDW_NOFRAME) w->ncPaint = false;
  }
  if (flags & RDW_NOERASE) w->erase = false;
  // The children get the clipped region, so they are reached only through the part of the parent's
  // client area that was named.
  ApplyToChildren(w, r, flags);
}

// Deletes the DCs still held for a window, together with regions they own. The entries are
// collected under the lock and the GDI objects deleted after it is released, so the table is not
// blocked meanwhile.
void ForgetWindowDCs(Window* w) {
  std::vector<std::pair<HDC, DCInfo>> gone;
  {
    std::lock_guard<std::mutex> l(DCs().lock);
    auto& dcs = DCs().dcs;
    for (auto it = dcs.begin(); it != dcs.end();) {
      // A window with a surface also takes the DCs of its descendants, since they draw into that
      // surface.
      if (it->second.hwnd == w->hwnd || (w->surface && it->second.top == w->hwnd)) {
        gone.emplace_back(*it);
        it = dcs.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const auto& [dc, info] : gone) {
    DeleteDC(dc);
    if (info.ownedRgn) DeleteObject(info.ownedRgn);
  }
}

// Takes screen coordinates. Nothing is redrawn here; the area waits for the next ComposeScreen.
void MarkScreenDirty(const RECT& r) {
  Screen& sc = TheScreen();
  sc.dirty = Or(sc.dirty, gdi::Region::FromRect(r));
}

// Reports changed pixels, given in surface coordinates. For a window at (100, 50) the box (0, 0,
// 10, 10) dirties (100, 50, 110, 60) on the screen, while the display layer gets the surface
// coordinates. A box outside the surface is dropped.
void DamageSurface(Window* top, const RECT& rc) {
  if (!top || !top->surface) return;
  RECT r;
  RECT all{0, 0, top->surface->s.width, top->surface->s.height};
  if (!IntersectRect(&r, &rc, &all)) return;
  if (top->Visible()) MarkScreenDirty(RECT{r.left + top->rect.left, r.top + top->rect.top, r.right + top->rect.left,
                                           r.bottom + top->rect.top});
  if (TDisplay* d = CurrentDisplay()) d->SurfaceChanged(top->hwnd, r);
}

void FlushDisplay() {
  if (TDisplay* d = CurrentDisplay()) d->Flush();
}

// Returns the next window of this queue that needs WM_PAINT, or null. The search is depth first
// and starts at the desktop; a hidden window hides its whole subtree from it.
Window* FindPaintWindow(Queue& q) {
  if (q.windows.load() == 0) return nullptr;
  // Parents before their children, top-level windows in z-order.
  struct Walk {
    Queue& q;
    Window* operator()(Window* w) {
      for (Window* c : w->children) {
        if (!c->Visible()) continue;
        if (c->queue.get() == &q && (!c->update.Empty() || c->internalPaint || c->ncPaint)) return c;
        // Descends even through windows of other queues, as a child can belong to another thread
        // than its parent.
        if (Window* r = (*this)(c)) return r;
      }
      return nullptr;
    }
  };
  return Walk{q}(Desktop());
}

}  // namespace wm

using namespace wm;

// ---------------------------------------------------------------------------
// Update regions

namespace {

// A region handle wins over a rectangle, and neither means the whole client area. A handle that
// names no region gives an empty region rather than the whole.
gdi::Region RegionArg(Window* w, const RECT* rc, HRGN rgn) {
  if (rgn) {
    if (gdi::Region* r = gdi::GetRegion(rgn)) return *r;
    return gdi::Region();
  }
  if (rc) return gdi::Region::FromRect(*rc);
  return gdi::Region::FromRect(ClientBox(w));
}

// Paints at once instead of waiting for the queue, first the window and then its children.
// RDW_UPDATENOW sends WM_PAINT; RDW_ERASENOW alone sends only the frame and erase messages and
// leaves the update region for a later WM_PAINT.
void PaintNow(HWND h, UINT flags) {
  Window* w = Find(h);
  if (!w || !ReallyVisible(w)) return;
  if (flags & RDW_UPDATENOW) {
    if (!w->update.Empty() || w->internalPaint || w->ncPaint) Send(h, WM_PAINT, 0, 0);
  } else if (flags & RDW_ERASENOW) {
    if (w->ncPaint) {
      // The flag is cleared before the message, so that a frame paint asked for by the handler is
      // kept. The handler may also destroy the window, hence the new lookup.
      w->ncPaint = false;
      Send(h, WM_NCPAINT, 1, 0);
      if (!(w = Find(h))) return;
    }
    if (w->erase && !w->update.Empty()) {
      w->erase = false;
      HDC dc = GetDCEx(h, nullptr, DCX_INTERSECTUPDATE | DCX_CACHE);
      Send(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      ReleaseDC(h, dc);
    }
  }
  if (!(w = Find(h)) || (flags & RDW_NOCHILDREN)) return;
  std::vector<HWND> kids;
  // Handles are collected first, because painting one child can destroy or reorder others.
  for (Window* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids) PaintNow(k, flags);
}

}  // namespace

BOOL InvalidateRect(HWND h, const RECT* rc, BOOL erase) {
  return RedrawWindow(h, rc, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND h, HRGN rgn, BOOL erase) {
  if (!rgn) return InvalidateRect(h, nullptr, erase);
  return RedrawWindow(h, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND h, const RECT* rc) {
  // Validation stops at the window itself; what is pending in its children stays.
  return RedrawWindow(h, rc, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND h, HRGN rgn) { return RedrawWindow(h, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN); }

BOOL RedrawWindow(HWND h, const RECT* rc, HRGN rgn, UINT flags) {
  Window* w = h ? Check(h) : Desktop();
  if (!w) return FALSE;
  if (w == Desktop()) {
    for (Window* t : std::vector<Window*>(w->children)) {
      gdi::Region all = gdi::Region::FromRect(ClientBox(t));
      InvalidateInternal(t, &all, flags | RDW_FRAME);
      if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(t->hwnd, flags);
    }
    return TRUE;
  }
  // A null region goes on as null, so InvalidateInternal takes the whole client area. Painting
  // comes last and works by handle, because it runs window procedures.
  gdi::Region r = RegionArg(w, rc, rgn);
  InvalidateInternal(w, (rc || rgn) ? &r : nullptr, flags);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) PaintNow(h, flags);
  return TRUE;
}

BOOL UpdateWindow(HWND h) {
  Window* w = Check(h);
  if (!w) return FALSE;
  // Sent directly, past the queue, and only if something is pending. Unlike RDW_UPDATENOW this
  // does not go on to the children.
  if (ReallyVisible(w) && (!w->update.Empty() || w->internalPaint || w->ncPaint)) Send(h, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL GetUpdateRect(HWND h, LPRECT rc, BOOL erase) {
  Window* w = Check(h);
  if (!w) return FALSE;
  // Taken before the erase message, so the answer does not depend on what its handler does. The
  // update region is reported and stays pending.
  RECT box = w->update.Empty() ? RECT{} : w->update.Box();
  if (rc) *rc = box;
  if (erase && w->erase && !w->update.Empty()) {
    w->erase = false;
    HDC dc = GetDCEx(h, nullptr, DCX_INTERSECTUPDATE | DCX_CACHE);
    Send(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(h, dc);
  }
  return IsRectEmpty(&box) ? FALSE : TRUE;
}

int GetUpdateRgn(HWND h, HRGN rgn, BOOL erase) {
  Window* w = Check(h);
  gdi::Region* out = gdi::GetRegion(rgn);
  if (!w || !out) return ERROR;
  *out = w->update;
  // Region and kind are fixed before GetUpdateRect runs, which is called here only for its erase.
  int kind = out->Kind();
  GetUpdateRect(h, nullptr, erase);
  return kind;
}

int ExcludeUpdateRgn(HDC dc, HWND h) {
  Window* w = Check(h);
  if (!w) return ERROR;
  HRGN r = gdi::NewRegion(w->update);
  int kind = ExtSelectClipRgn(dc, r, RGN_DIFF);
  DeleteObject(r);
  return kind;
}

// ---------------------------------------------------------------------------
// Device contexts

HDC BeginPaint(HWND h, PAINTSTRUCT* ps) {
  // Takes over everything pending for the window and returns a DC clipped to it. Called with
  // nothing pending it still gives a DC, but one that can draw nowhere, with an empty rcPaint.
  Window* w = Check(h);
  if (!w || !ps) return nullptr;
  HideCaretForPaint(w);
  // The frame comes first, while the update region is still in place: whatever the handler
  // invalidates is picked up below.
  if (w->ncPaint) {
    w->ncPaint = false;
    Send(h, WM_NCPAINT, 1, 0);
    if (!(w = Find(h))) return nullptr;
  }
  gdi::Region upd = And(w->update, gdi::Region::FromRect(ClientBox(w)));
  // Emptied before WM_ERASEBKGND is sent, so that an invalidation made while painting starts a new
  // region and leads to another paint.
  w->update = gdi::Region();
  w->internalPaint = false;
  bool erase = w->erase;
  w->erase = false;
  HDC dc = MakeDC(w, true, (w->style & WS_CLIPCHILDREN) != 0, false, &upd);
  *ps = PAINTSTRUCT{};
  ps->hdc = dc;
  // The box around the region: for squares (0, 0, 10, 10) and (50, 50, 60, 60) it is (0, 0, 60,
  // 60), although the DC draws only inside the two squares.
  ps->rcPaint = upd.Empty() ? RECT{} : upd.Box();
  // Still to erase: what was invalidated with an erase and not erased by
  // WM_ERASEBKGND; nothing when no erase was asked for.
  ps->fErase = erase ? TRUE : FALSE;
  if (erase && dc) ps->fErase = Send(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND h, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  // Releasing the DC is what reports the painted area to the screen and the display layer.
  ReleaseDC(h, ps->hdc);
  // The caret returns only after the release, so it is drawn over finished pixels. The window may
  // have been destroyed while it painted.
  if (Window* w = Find(h)) ShowCaretAfterPaint(w);
  return TRUE;
}

HDC GetDCEx(HWND h, HRGN clip, DWORD flags) {
  if (!h) {
    // The screen DC draws into the composed picture. Its release reports no damage, so such
    // drawing lasts until that area is composed again from the surfaces.
    ComposeScreen();
    HDC dc = gdi::CreateSurfaceDC(&TheScreen().surface.s, POINT{0, 0}, nullptr);
    if (dc) {
      DCInfo info;
      info.screen = true;
      RememberDC(dc, info);
    }
    return dc;
  }
  Window* w = Check(h);
  if (!w) return nullptr;
  bool window = (flags & DCX_WINDOW) != 0;
  // A client DC follows the WS_CLIPCHILDREN style by itself; a window DC leaves out children only
  // when asked.
  bool clipChildren = (flags & DCX_CLIPCHILDREN) || (!window && (w->style & WS_CLIPCHILDREN));
  // The extra clipping in the DC's own coordinates. Left unset it means no limit, which differs
  // from an empty region that allows no drawing.
  std::optional<gdi::Region> limit;
  if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    gdi::Region* r = gdi::GetRegion(clip);
    RECT all = window ? RECT{0, 0, w->Width(), w->Height()} : ClientBox(w);
    gdi::Region base = gdi::Region::FromRect(all);
    if (r) limit = gdi::Region::Combine(base, *r, (flags & DCX_INTERSECTRGN) ? RGN_AND : RGN_DIFF);
  }
  if (flags & (DCX_INTERSECTUPDATE | DCX_EXCLUDEUPDATE)) {
    gdi::Region upd = w->update;
    // The update region is in client coordinates; for a window DC it has to be moved by the client
    // inset.
    if (window) upd.Offset(w->client.left, w->client.top);
    RECT all = window ? RECT{0, 0, w->Width(), w->Height()} : ClientBox(w);
    // Builds on the limit from the clip region, so both restrictions hold when both are asked for.
    gdi::Region base = limit ? *limit : gdi::Region::FromRect(all);
    limit = gdi::Region::Combine(base, upd, (flags & DCX_INTERSECTUPDATE) ? RGN_AND : RGN_DIFF);
    if ((flags & DCX_VALIDATE) && (flags & DCX_INTERSECTUPDATE)) w->update = gdi::Region();
  }
  HDC dc = MakeDC(w, !window, clipChildren, (flags & DCX_CLIPSIBLINGS) != 0, limit ? &*limit : nullptr,
                  (flags & DCX_LOCKWINDOWUPDATE) != 0);
  // The system owns a clipping region handed to it.
  if (dc && clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) && reinterpret_cast<uintptr_t>(clip) > 1) {
    std::lock_guard<std::mutex> l(DCs().lock);
    // The value 1, which WM_NCPAINT carries here in place of a region handle, is excluded above
    // and never deleted.
    DCs().dcs[dc].ownedRgn = clip;
  }
  return dc;
}

HDC GetDC(HWND h) { return GetDCEx(h, nullptr, DCX_CACHE); }
HDC GetWindowDC(HWND h) { return GetDCEx(h, nullptr, DCX_WINDOW | DCX_CACHE); }

// The window argument is not used, the table knows the DC's window. A DC that is not in the table,
// such as one already released, gives 0 and is not touched.
int ReleaseDC(HWND, HDC dc) {
  std::optional<DCInfo> taken = TakeDC(dc);
  if (!taken) return 0;
  const DCInfo& info = *taken;
  if (!info.screen && info.top) {
    if (Window* top = Find(info.top)) {
      RECT box{};
      // The visible region is already in surface coordinates. Its box is taken before DeleteDC,
      // which ends the DC, and counts as changed whether or not anything was drawn.
      if (gdi::DCObj* d = gdi::LookupDC(dc); d && d->vis && !d->vis->Empty()) box = d->vis->Box();
      if (!IsRectEmpty(&box)) DamageSurface(top, box);
    }
  }
  DeleteDC(dc);
  if (info.ownedRgn) DeleteObject(info.ownedRgn);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  std::optional<DCInfo> info = DCInfoOf(dc);
  if (!info) return nullptr;
  return info->screen ? GetDesktopWindow() : info->hwnd;
}

BOOL GdiFlushWindows() {
  FlushDisplay();
  return TRUE;
}

BOOL PaintDesktop(HDC dc) {
  RECT r;
  if (GetClipBox(dc, &r) == ERROR) return FALSE;
  return FillRect(dc, &r, GetSysColorBrush(COLOR_DESKTOP)) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Scrolling

namespace {

// Moves the pixels of `area` (surface coordinates) by (dx, dy), through a
// copy so that overlapping source and target do not smear.
void MovePixels(gdi::Surface& s, const gdi::Region& dst, int dx, int dy) {
  if (dst.Empty()) return;
  RECT b = dst.Box();
  // The source box is the target box moved back: target (0, 0, 100, 90) with dy = -10 reads from
  // (0, 10, 100, 100).
  RECT src{b.left - dx, b.top - dy, b.right - dx, b.bottom - dy};
  int w = src.right - src.left, hgt = src.bottom - src.top;
  std::vector<uint32_t> copy(static_cast<size_t>(w) * static_cast<size_t>(hgt), 0);
  for (int y = 0; y < hgt; ++y) {
    int sy = src.top + y;
    // Source pixels outside the surface are not read and stay 0 in the copy.
    if (sy < 0 || sy >= s.height) continue;
    for (int x = 0; x < w; ++x) {
      int sx = src.left + x;
      if (sx >= 0 && sx < s.width) copy[static_cast<size_t>(y) * w + x] = s.Row32(sy)[sx];
    }
  }
  for (const RECT& r : dst.Rects())
    for (int y = std::max(r.top, 0); y < std::min<int>(r.bottom, s.height); ++y)
      for (int x = std::max(r.left, 0); x < std::min<int>(r.right, s.width); ++x)
        s.Row32(y)[x] = copy[static_cast<size_t>(y - dy - src.top) * w + (x - dx - src.left)];
}

}  // namespace

// Moves the visible pixels inside the scrolled area, moves the pending update region with them and
// works out the part left without valid pixels. That part is returned, and invalidated if
// SW_INVALIDATE is set. In a 100 by 100 client area scrolled by dy = -10, rows 0 to 90 receive
// moved pixels and rows 90 to 100 are exposed.
int ScrollWindowEx(HWND h, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                   LPRECT prcUpdate, UINT flags) {
  Window* w = Check(h);
  if (!w) return ERROR;
  RECT client = ClientBox(w);
  RECT sr = client, cr = client;
  if (prcScroll) IntersectRect(&sr, prcScroll, &client);
  if (prcClip) IntersectRect(&cr, prcClip, &client);
  gdi::Region area = gdi::Region::Combine(gdi::Region::FromRect(sr), gdi::Region::FromRect(cr), RGN_AND);
  bool children = (flags & SW_SCROLLCHILDREN) != 0;
  Window* top = TopLevel(w);
  POINT off = OffsetInTop(w);
  POINT org{off.x + w->client.left, off.y + w->client.top};
  // When the children scroll along, their pixels belong to the picture that moves, so they are not
  // cut out.
  gdi::Region vis = VisibleRegion(w, true, !children, false);
  vis.Offset(-org.x, -org.y);
  gdi::Region src = gdi::Region::Combine(area, vis, RGN_AND);
  gdi::Region moved = src;
  moved.Offset(dx, dy);
  // Only pixels whose source and target are both visible in the area are moved. A spot whose
  // source was covered ends up in exposed, since nothing could be brought there.
  gdi::Region dst = And(moved, src);
  if (top && top->surface && !dst.Empty()) {
    gdi::Region onSurface = dst;
    onSurface.Offset(org.x, org.y);
    MovePixels(top->surface->s, onSurface, dx, dy);
    DamageSurface(top, onSurface.Box());
  }
  gdi::Region exposed = gdi::Region::Combine(gdi::Region::Combine(area, vis, RGN_AND), dst, RGN_DIFF);
  // What was waiting to be painted moves with the pixels.
  gdi::Region pending = gdi::Region::Combine(w->update, area, RGN_AND);
  if (!pending.Empty()) {
    // Taken out of the old place before it is added at the new one: rows 50 to 60 scrolled by -10
    // become rows 40 to 50. What leaves the scroll area is dropped.
    w->update = gdi::Region::Combine(w->update, pending, RGN_DIFF);
    pending.Offset(dx, dy);
    w->update = gdi::Region::Combine(w->update, gdi::Region::Combine(pending, area, RGN_AND), RGN_OR);
  }
  if (children) {
    std::vector<HWND> kids;
    for (Window* c : w->children) {
      RECT cr2;
      // Without a scroll rectangle all children move; with one, only those that touch it.
      if (!prcScroll || IntersectRect(&cr2, &c->rect, &sr)) kids.push_back(c->hwnd);
    }
    for (HWND k : kids) {
      Window* c = Find(k);
      if (!c) continue;
      // The rect is changed directly and not through SetWindowPos, because the pixels have already
      // been moved and need no repaint.
      OffsetRect(&c->rect, dx, dy);
      POINT co{c->rect.left + c->client.left, c->rect.top + c->client.top};
      Send(k, WM_MOVE, 0, PointToLParam(co));
    }
    if (!(w = Find(h))) return ERROR;
  }
  if (flags & SW_INVALIDATE)
    InvalidateInternal(w, &exposed, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) |
                                        (children ? RDW_ALLCHILDREN : 0));
  if (gdi::Region* out = gdi::GetRegion(hrgnUpdate)) *out = exposed;
  if (prcUpdate) *prcUpdate = exposed.Empty() ? RECT{} : exposed.Box();
  return exposed.Kind();
}

BOOL ScrollWindow(HWND h, int dx, int dy, const RECT* rc, const RECT* clip) {
  // Scrolling the whole client area takes the children along, a given rectangle leaves them in
  // place.
  return ScrollWindowEx(h, dx, dy, rc, clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (rc ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

// Scrolls through any DC by copying its pixels out and back. The exposed part is only reported to
// the caller; nothing is invalidated.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate, LPRECT prcUpdate) {
  gdi::DCObj* d = gdi::LookupDC(dc);
  if (!d) return FALSE;
  RECT box;
  GetClipBox(dc, &box);
  RECT sr = prcScroll ? *prcScroll : box;
  RECT cr = prcClip ? *prcClip : box;
  RECT area;
  if (!IntersectRect(&area, &sr, &cr)) area = RECT{};
  int w = area.right - area.left, hgt = area.bottom - area.top;
  if (w > 0 && hgt > 0) {
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, w, hgt);
    HGDIOBJ old = SelectObject(mem, bmp);
    // The way through a bitmap keeps source and target apart when they overlap.
    BitBlt(mem, 0, 0, w, hgt, dc, area.left, area.top, SRCCOPY);
    {
      // The clip is needed only for the copy back; the saver restores the DC at the end of the
      // block.
      DCStateSaver saved(dc);
      IntersectClipRect(dc, cr.left, cr.top, cr.right, cr.bottom);
      BitBlt(dc, area.left + dx, area.top + dy, w, hgt, mem, 0, 0, SRCCOPY);
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
  }
  gdi::Region a = gdi::Region::FromRect(area);
  gdi::Region moved = a;
  moved.Offset(dx, dy);
  // With an area from x 0 to 100 and dx = 20, the strip from 0 to 20 is exposed.
  gdi::Region exposed = gdi::Region::Combine(a, moved, RGN_DIFF);
  if (gdi::Region* out = gdi::GetRegion(hrgnUpdate)) *out = exposed;
  if (prcUpdate) *prcUpdate = exposed.Empty() ? RECT{} : exposed.Box();
  // The whole top-level window counts as changed here, so a held DC shows its scrolling before it
  // is released.
  if (std::optional<DCInfo> info = DCInfoOf(dc); info && info->top)
    if (Window* top = Find(info->top)) DamageSurface(top, top->surface ? RECT{0, 0, top->Width(), top->Height()} : RECT{});
  return TRUE;
}

// ---------------------------------------------------------------------------
// The screen as the display layer and the test helpers see it

bool GetWindowSurface(HWND h, TSurfaceView& view) {
  Window* w = Find(h);
  if (!w || !w->surface) {
    // A null handle asks for the composed screen, which is brought up to date first. A window
    // without its own surface, such as a child, gives false.
    if (!h) {
      ComposeScreen();
      const gdi::Surface& s = TheScreen().surface.s;
      view.Bits = s.base;
      view.Width = s.width;
      view.Height = s.height;
      view.Pitch = s.pitch;
      return true;
    }
    return false;
  }
  const gdi::Surface& s = w->surface->s;
  // The view points into the surface's own memory, so it holds only until that surface is resized
  // or freed.
  view.Bits = s.base;
  view.Width = s.width;
  view.Height = s.height;
  view.Pitch = s.pitch;
  return true;
}
