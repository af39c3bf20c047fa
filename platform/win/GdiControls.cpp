// Edges, frame controls, the stock system bitmaps and icons.
#include <algorithm>
#include <cmath>

#include "platform/win/GdiObjects.h"
#include "platform/win/LastError.h"

using namespace gdi;

namespace {

// color is a system colour index, not a COLORREF, and r and b are exclusive. An empty area returns
// before any drawing, so DrawEdge may pass a middle that its rings have used up. The brush from
// GetSysColorBrush is shared and therefore not deleted here.
void FillSys(HDC dc, int l, int t, int r, int b, int color) {
  if (l >= r || t >= b) return;
  RECT rc{l, t, r, b};
  FillRect(dc, &rc, GetSysColorBrush(color));
}

void FillColor(HDC dc, int l, int t, int r, int b, COLORREF c) {
  if (l >= r || t >= b) return;
  HBRUSH br = CreateSolidBrush(c);
  RECT rc{l, t, r, b};
  FillRect(dc, &rc, br);
  DeleteObject(br);
}

// One ring of an edge: top and left in one colour, bottom and right in the
// other; the bottom-right colour takes the two corners where they meet.
void Ring(HDC dc, RECT& r, int tl, int br, UINT sides) {
  // On a 10 by 10 ring with four sides, top and left each cover 0 to 8, while bottom and right
  // cover 0 to 9. Without a right or bottom side, the top or left line runs the full length
  // instead. A negative index leaves that pair of sides unpainted.
  if (tl >= 0) {
    if (sides & BF_TOP) FillSys(dc, r.left, r.top, r.right - ((sides & BF_RIGHT) ? 1 : 0), r.top + 1, tl);
    if (sides & BF_LEFT) FillSys(dc, r.left, r.top, r.left + 1, r.bottom - ((sides & BF_BOTTOM) ? 1 : 0), tl);
  }
  if (br >= 0) {
    if (sides & BF_BOTTOM) FillSys(dc, r.left, r.bottom - 1, r.right, r.bottom, br);
    if (sides & BF_RIGHT) FillSys(dc, r.right - 1, r.top, r.right, r.bottom, br);
  }
  // r is the caller's own rectangle, so the next Ring call nests inside this one. A side that was
  // not asked for does not move.
  if (sides & BF_LEFT) ++r.left;
  if (sides & BF_TOP) ++r.top;
  if (sides & BF_RIGHT) --r.right;
  if (sides & BF_BOTTOM) --r.bottom;
}

// LineTo leaves out (x1, y1) itself, so a caller that needs that pixel passes a point one further
// on or sets it afterwards. The old pen goes back in before the new one is deleted, because a pen
// must not be deleted while selected.
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF c) {
  HPEN pen = CreatePen(PS_SOLID, 1, c);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Dither(HDC dc, const RECT& r, COLORREF a, COLORREF b) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) SetPixelV(dc, x, y, ((x + y) & 1) ? b : a);
}

BOOL DiagonalEdge(HDC dc, RECT* rc, UINT edge, UINT flags) {
  // A diagonal line from one corner to the other in the outer colours.
  RECT r = *rc;
  bool raised = (edge & BDR_RAISEDOUTER) != 0;
  COLORREF c = GetSysColor(raised ? COLOR_3DDKSHADOW : COLOR_3DSHADOW);
  if (flags & BF_MONO) c = GetSysColor(COLOR_WINDOWFRAME);
  int x0 = r.left, y0 = r.bottom - 1, x1 = r.right - 1, y1 = r.top;
  UINT corner = flags & (BF_TOP | BF_BOTTOM | BF_LEFT | BF_RIGHT);
  // The line normally rises from bottom-left to top-right. Subtracting BF_DIAGONAL leaves just the
  // side bits, top with left or bottom with right; those two ends lie on the falling diagonal, so
  // the line turns to run from top-left to bottom-right.
  if (corner == BF_DIAGONAL_ENDTOPLEFT - BF_DIAGONAL || corner == BF_DIAGONAL_ENDBOTTOMRIGHT - BF_DIAGONAL)
    x0 = r.left, y0 = r.top, x1 = r.right - 1, y1 = r.bottom - 1;
  if (flags & BF_MIDDLE) FillSys(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
  Line(dc, x0, y0, x1, y1, c);
  SetPixelV(dc, x1, y1, c);
  if (flags & BF_ADJUST) *rc = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  return TRUE;
}

}  // namespace

// The colours are settled first, then outer ring, inner ring and middle are painted inwards on the
// copy r. *rc changes only with BF_ADJUST: 0, 0, 20, 20 with EDGE_RAISED and BF_RECT comes back as
// 2, 2, 18, 18.
BOOL DrawEdge(HDC dc, RECT* rc, UINT edge, UINT flags) {
  if (!LookupDC(dc) || !rc) return FALSE;
  if (flags & BF_DIAGONAL) return DiagonalEdge(dc, rc, edge, flags);
  RECT r = *rc;
  UINT sides = flags & BF_RECT;
  bool soft = (flags & BF_SOFT) != 0;
  // -1 means no such ring. 0 would not do, because COLOR_SCROLLBAR is index 0.
  int otl = -1, obr = -1, itl = -1, ibr = -1;
  // BF_SOFT exchanges the top-left colours of the outer and inner rings; the bottom-right colours
  // stay the same. If both the raised and the sunken bit are set for a ring, raised wins.
  if (edge & BDR_RAISEDOUTER) otl = soft ? COLOR_3DHILIGHT : COLOR_3DLIGHT, obr = COLOR_3DDKSHADOW;
  else if (edge & BDR_SUNKENOUTER) otl = soft ? COLOR_3DDKSHADOW : COLOR_3DSHADOW, obr = COLOR_3DHILIGHT;
  if (edge & BDR_RAISEDINNER) itl = soft ? COLOR_3DLIGHT : COLOR_3DHILIGHT, ibr = COLOR_3DSHADOW;
  else if (edge & BDR_SUNKENINNER) itl = soft ? COLOR_3DSHADOW : COLOR_3DDKSHADOW, ibr = COLOR_3DLIGHT;
  int middle = COLOR_BTNFACE;
  // BF_MONO takes precedence over BF_FLAT. Both recolour only rings that exist, so an absent ring
  // stays at -1 and is not drawn.
  if (flags & BF_MONO) {
    if (otl >= 0) otl = obr = COLOR_WINDOWFRAME;
    if (itl >= 0) itl = ibr = COLOR_WINDOW;
    middle = COLOR_WINDOW;
  } else if (flags & BF_FLAT) {
    if (otl >= 0) otl = obr = COLOR_3DSHADOW;
    if (itl >= 0) itl = ibr = COLOR_3DFACE;
  }
  if (otl >= 0) Ring(dc, r, otl, obr, sides);
  if (itl >= 0) Ring(dc, r, itl, ibr, sides);
  if (flags & BF_MIDDLE) FillSys(dc, r.left, r.top, r.right, r.bottom, middle);
  if (flags & BF_ADJUST) *rc = r;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Frame controls

namespace {

// The check mark of check boxes and menus, 7 by 7, its top-left at (x, y).
void CheckMark(HDC dc, int x, int y, COLORREF c) {
  // Three copies of one stroke, each a row lower, give the mark its thickness. The short arm
  // covers columns x and x + 1, the long arm x + 2 to x + 6, because LineTo drops each end point;
  // with k = 2 the lowest pixel is at y + 6.
  for (int k = 0; k < 3; ++k) {
    Line(dc, x, y + 2 + k, x + 2, y + 4 + k, c);
    Line(dc, x + 2, y + 4 + k, x + 7, y - 1 + k, c);
  }
}

void Triangle(HDC dc, int cx, int cy, int n, int dir, COLORREF c) {
  // dir: 0 up, 1 down, 2 left, 3 right; n rows, widths 1, 3, 5...
  for (int i = 0; i < n; ++i) {
    // i counts from the tip, so strip i is 2 * i + 1 wide. Pointing up with n = 3 and the centre
    // at (8, 8), rows 7, 8 and 9 are 1, 3 and 5 wide.
    int half = i;
    switch (dir) {
      case 0: FillColor(dc, cx - half, cy - n / 2 + i, cx + half + 1, cy - n / 2 + i + 1, c); break;
      case 1: FillColor(dc, cx - half, cy + n / 2 - i, cx + half + 1, cy + n / 2 - i + 1, c); break;
      case 2: FillColor(dc, cx - n / 2 + i, cy - half, cx - n / 2 + i + 1, cy + half + 1, c); break;
      default: FillColor(dc, cx + n / 2 - i, cy - half, cx + n / 2 - i + 1, cy + half + 1, c); break;
    }
  }
}

// A glyph drawn with `paint(dx, dy, colour)`; inactive glyphs are embossed.
template <class F>
void Glyph(UINT state, F&& paint) {
  int off = (state & DFCS_PUSHED) ? 1 : 0;
  if (state & DFCS_INACTIVE) {
    // paint runs twice here and must be repeatable. The light copy goes first, one pixel to the
    // lower right, so that the shadow copy lies on top and the light one shows as an edge.
    paint(off + 1, off + 1, GetSysColor(COLOR_3DHILIGHT));
    paint(off, off, GetSysColor(COLOR_3DSHADOW));
  } else {
    paint(off, off, GetSysColor(COLOR_BTNTEXT));
  }
}

void ButtonFace(HDC dc, RECT& r, UINT state, bool pushedFlat) {
  UINT flags = BF_RECT | BF_MIDDLE | BF_SOFT | BF_ADJUST;
  if (state & DFCS_FLAT) flags |= BF_FLAT;
  if (state & DFCS_MONO) flags |= BF_MONO;
  if (state & (DFCS_PUSHED | DFCS_CHECKED)) {
    // BDR_SUNKENOUTER is a single ring and BF_FLAT gives it one colour, so a pushed scroll button
    // gets a one-pixel outline; EDGE_SUNKEN and EDGE_RAISED draw two rings.
    if (pushedFlat) DrawEdge(dc, &r, BDR_SUNKENOUTER, (flags | BF_FLAT) & ~BF_SOFT);
    else DrawEdge(dc, &r, EDGE_SUNKEN, flags);
  } else {
    DrawEdge(dc, &r, EDGE_RAISED, flags);
  }
}

// Centres the largest square that fits; an odd remainder goes to the right or bottom. A 20 by 13
// rectangle gives s = 13 and starts 3 pixels in.
RECT Square(const RECT& r) {
  int s = std::min(r.right - r.left, r.bottom - r.top);
  int l = r.left + (r.right - r.left - s) / 2, t = r.top + (r.bottom - r.top - s) / 2;
  return RECT{l, t, l + s, t + s};
}

BOOL CheckBox(HDC dc, RECT* rc, UINT state) {
  RECT r = Square(*rc);
  UINT flags = BF_RECT | BF_ADJUST;
  if (state & DFCS_FLAT) flags |= BF_FLAT;
  if (state & DFCS_MONO) flags |= BF_MONO;
  DrawEdge(dc, &r, EDGE_SUNKEN, flags);
  bool three = (state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED);
  if (three) Dither(dc, r, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT));
  else FillSys(dc, r.left, r.top, r.right, r.bottom, (state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_BTNFACE : COLOR_WINDOW);
  if (state & DFCS_CHECKED) {
    COLORREF c = (state & DFCS_INACTIVE) || three ? GetSysColor(COLOR_BTNSHADOW) : GetSysColor(COLOR_WINDOWTEXT);
    // Centres the 7 by 7 mark in what DrawEdge left. A 13-pixel box loses 2 on each side, so 9
    // remain and the mark starts 1 pixel in.
    int x = r.left + (r.right - r.left - 7) / 2, y = r.top + (r.bottom - r.top - 7) / 2;
    CheckMark(dc, x, y, c);
  }
  if (state & DFCS_ADJUSTRECT) *rc = r;
  return TRUE;
}

// The round shapes are painted as regions straight on the DC's surface, hence the conversion of r
// to surface coordinates. d is used untested, as DrawFrameControl has already looked up the same
// DC.
BOOL RadioButton(HDC dc, RECT* rc, UINT state) {
  DCObj* d = LookupDC(dc);
  RECT r = Square(*rc);
  RECT sr = d->ToSurface(r);
  int s = sr.right - sr.left;
  if (s < 4) return TRUE;
  Region outer = Region::FromRoundRect(sr.left, sr.top, sr.right, sr.bottom, s, s);
  // Each erosion takes one pixel off all round, so outer minus mid and mid minus inner are the two
  // one-pixel rings of the edge.
  Region mid = outer.Eroded(1), inner = mid.Eroded(1);
  bool mask = (state & DFCS_BUTTONRADIOMASK) != 0;
  auto paintHalf = [&](const Region& ring, int tl, int br) {
    // Split along the anti-diagonal: the top-left half and the bottom-right half.
    std::vector<RECT> a, b;
    // The sum of a pixel's offsets decides its half. With s = 13 the limit is 12: sums below 12
    // take the top-left colour, while pixels on the anti-diagonal itself, sum 12, go with the
    // bottom-right.
    for (const RECT& q : ring.Rects())
      for (int y = q.top; y < q.bottom; ++y)
        for (int x = q.left; x < q.right; ++x)
          ((x - sr.left) + (y - sr.top) < s - 1 ? a : b).push_back(RECT{x, y, x + 1, y + 1});
    BrushPaint p1;
    p1.none = false;
    p1.color = SysPixel(tl);
    BrushPaint p2 = p1;
    p2.color = SysPixel(br);
    FillRegionSurface(d, Region::FromRects(a.data(), a.size()), p1, R2_COPYPEN);
    FillRegionSurface(d, Region::FromRects(b.data(), b.size()), p2, R2_COPYPEN);
  };
  BrushPaint bp;
  bp.none = false;
  if (mask) {
    // The mask of the round shape: black inside.
    bp.color = 0;
    FillRegionSurface(d, outer, bp, R2_COPYPEN);
    return TRUE;
  }
  if (state & DFCS_MONO) {
    bp.color = SysPixel(COLOR_WINDOWFRAME);
    FillRegionSurface(d, Region::Combine(outer, mid, RGN_DIFF), bp, R2_COPYPEN);
  } else {
    paintHalf(Region::Combine(outer, mid, RGN_DIFF), COLOR_3DSHADOW, COLOR_3DHILIGHT);
    if (!(state & DFCS_FLAT)) paintHalf(Region::Combine(mid, inner, RGN_DIFF), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  bp.color = SysPixel((state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_BTNFACE : COLOR_WINDOW);
  // Flat and mono buttons have drawn one ring, so their fill starts at mid; with two rings it
  // starts at inner.
  FillRegionSurface(d, (state & (DFCS_FLAT | DFCS_MONO)) ? mid : inner, bp, R2_COPYPEN);
  if (state & DFCS_CHECKED) {
    int ds = std::max(2, s / 3);
    int l = sr.left + (s - ds) / 2, t = sr.top + (s - ds) / 2;
    bp.color = SysPixel((state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
    FillRegionSurface(d, Region::FromRoundRect(l, t, l + ds, t + ds, ds, ds), bp, R2_COPYPEN);
  }
  return TRUE;
}

BOOL ButtonControl(HDC dc, RECT* rc, UINT state) {
  if (state & DFCS_BUTTONPUSH) {
    RECT r = *rc;
    ButtonFace(dc, r, state, false);
    if ((state & DFCS_CHECKED) && !(state & DFCS_PUSHED))
      Dither(dc, r, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNHIGHLIGHT));
    if (state & DFCS_ADJUSTRECT) *rc = r;
    return TRUE;
  }
  // The button kinds are separate bits, with push tested first. DFCS_BUTTONCHECK is 0 and cannot
  // be tested as a bit, so check boxes are what remains, three-state ones included.
  if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) return RadioButton(dc, rc, state);
  return CheckBox(dc, rc, state);
}

BOOL ScrollControl(HDC dc, RECT* rc, UINT state) {
  RECT r = *rc;
  UINT kind = state & 0xFF;
  if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
    FillSys(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
    int s = std::min(r.right - r.left, r.bottom - r.top);
    // Three pairs of diagonal lines toward the bottom-right corner.
    for (int i = 0; i < 3; ++i) {
      int o = s - 3 - i * 4;
      if (o < 1) break;
      Line(dc, r.right - o, r.bottom - 1, r.right - 1, r.bottom - o, GetSysColor(COLOR_3DHILIGHT));
      Line(dc, r.right - o + 1, r.bottom - 1, r.right - 1, r.bottom - o + 1, GetSysColor(COLOR_3DSHADOW));
      Line(dc, r.right - o + 2, r.bottom - 1, r.right - 1, r.bottom - o + 2, GetSysColor(COLOR_3DSHADOW));
    }
    return TRUE;
  }
  ButtonFace(dc, r, state, true);
  int w = rc->right - rc->left, h = rc->bottom - rc->top;
  // The glyph is sized and centred on *rc, as ButtonFace has shrunk r. A 17 by 17 button gives n =
  // 16 / 4 = 4.
  int n = std::max(1, (std::min(w, h) - 1) / 4);
  int cx = rc->left + w / 2, cy = rc->top + h / 2;
  int dir = kind == DFCS_SCROLLUP ? 0 : kind == DFCS_SCROLLLEFT ? 2 : kind == DFCS_SCROLLRIGHT ? 3 : 1;
  Glyph(state, [&](int dx, int dy, COLORREF c) { Triangle(dc, cx + dx, cy + dy, n, dir, c); });
  return TRUE;
}

BOOL CaptionControl(HDC dc, RECT* rc, UINT state) {
  RECT r = *rc;
  ButtonFace(dc, r, state, false);
  int w = rc->right - rc->left, h = rc->bottom - rc->top;
  // An 18 by 18 button gives s = 12 and a margin of 3 on each side.
  int s = std::max(4, std::min(w, h) - 6);
  int l = rc->left + (w - s) / 2, t = rc->top + (h - s) / 2;
  UINT kind = state & 0xFF;
  Glyph(state, [&](int dx, int dy, COLORREF c) {
    int x0 = l + dx, y0 = t + dy;
    switch (kind) {
      case DFCS_CAPTIONCLOSE:
        for (int k = 0; k < 2; ++k) {
          Line(dc, x0 + k, y0, x0 + s - 1 + k, y0 + s - 1, c);
          Line(dc, x0 + s - 1 - k, y0, x0 - 1 - k, y0 + s - 1, c);
        }
        break;
      case DFCS_CAPTIONMIN: FillColor(dc, x0 + 1, y0 + s - 2, x0 + s - 2, y0 + s, c); break;
      case DFCS_CAPTIONMAX: {
        RECT b{x0, y0, x0 + s, y0 + s};
        HBRUSH br = CreateSolidBrush(c);
        FrameRect(dc, &b, br);
        DeleteObject(br);
        FillColor(dc, x0, y0 + 1, x0 + s, y0 + 2, c);
        break;
      }
      case DFCS_CAPTIONRESTORE: {
        int q = s * 2 / 3;
        HBRUSH br = CreateSolidBrush(c);
        RECT back{x0 + s - q, y0, x0 + s, y0 + q};
        RECT front{x0, y0 + s - q, x0 + q, y0 + s};
        FrameRect(dc, &back, br);
        FillColor(dc, back.left, back.top + 1, back.right, back.top + 2, c);
        // The front window is filled with the face colour before its frame goes on, to hide the
        // part of the back window behind it. With s = 12, q is 8 and the two overlap by 4 pixels
        // each way.
        FillColor(dc, front.left, front.top, front.right, front.bottom, GetSysColor(COLOR_BTNFACE));
        FrameRect(dc, &front, br);
        FillColor(dc, front.left, front.top + 1, front.right, front.top + 2, c);
        DeleteObject(br);
        break;
      }
      default: {
        // The question mark of the help button: a hook and a dot.
        int m = x0 + s / 2;
        // Each stroke starts at the point where the last one ended, which fills in the end pixel
        // LineTo leaves out.
        Line(dc, x0 + 1, y0 + 1, m, y0, c);
        Line(dc, m, y0, x0 + s - 2, y0 + 2, c);
        Line(dc, x0 + s - 2, y0 + 2, m, y0 + s / 2 + 1, c);
        Line(dc, m, y0 + s / 2 + 1, m, y0 + s - 3, c);
        FillColor(dc, m, y0 + s - 2, m + 2, y0 + s, c);
        break;
      }
    }
  });
  return TRUE;
}

BOOL MenuControl(HDC dc, RECT* rc, UINT state) {
  // Menu glyphs are masks: black on white, as the menu code expects.
  RECT r = *rc;
  FillColor(dc, r.left, r.top, r.right, r.bottom, RGB(255, 255, 255));
  int w = r.right - r.left, h = r.bottom - r.top;
  int cx = r.left + w / 2, cy = r.top + h / 2;
  UINT kind = state & 0xFF;
  COLORREF black = RGB(0, 0, 0);
  if (kind == DFCS_MENUCHECK) {
    CheckMark(dc, cx - 3, cy - 3, black);
  } else if (kind == DFCS_MENUBULLET) {
    DCObj* d = LookupDC(dc);
    int s = std::max(2, std::min(w, h) / 3);
    POINT p = d->ToSurface(cx - s / 2, cy - s / 2);
    BrushPaint bp;
    bp.none = false;
    bp.color = 0;
    FillRegionSurface(d, Region::FromRoundRect(p.x, p.y, p.x + s, p.y + s, s, s), bp, R2_COPYPEN);
  } else {
    int n = std::max(2, std::min(w, h) / 3);
    // DFCS_MENUARROWRIGHT is the arrow for right-to-left menus and points left, hence direction 2;
    // the ordinary submenu arrow points right.
    Triangle(dc, cx, cy, n, kind == DFCS_MENUARROWRIGHT ? 2 : 3, black);
  }
  return TRUE;
}

}  // namespace

BOOL DrawFrameControl(HDC dc, RECT* rc, UINT type, UINT state) {
  // The helpers rely on these tests: RadioButton and MenuControl use the DC object without testing
  // it again, and the size arithmetic expects a rectangle that is not empty.
  if (!LookupDC(dc) || !rc) return FALSE;
  if (rc->right <= rc->left || rc->bottom <= rc->top) return FALSE;
  switch (type) {
    case DFC_BUTTON: return ButtonControl(dc, rc, state);
    case DFC_SCROLL: return ScrollControl(dc, rc, state);
    case DFC_CAPTION: return CaptionControl(dc, rc, state);
    case DFC_MENU: case DFC_POPUPMENU: return MenuControl(dc, rc, state);
    default: return FALSE;
  }
}

// ---------------------------------------------------------------------------
// Stock system bitmaps

namespace gdi {

// Draws through DrawFrameControl in a memory DC, so a bitmap matches the live controls and the
// system colours at the time of the call. Each successful call makes a new bitmap; an unknown id
// gives null.
HBITMAP MakeSystemBitmap(int id) {
  struct Entry {
    int id, w, h;
    UINT type, state;
  };
  static const Entry kEntries[] = {
      {OBM_UPARROW, 17, 17, DFC_SCROLL, DFCS_SCROLLUP},
      {OBM_DNARROW, 17, 17, DFC_SCROLL, DFCS_SCROLLDOWN},
      {OBM_LFARROW, 17, 17, DFC_SCROLL, DFCS_SCROLLLEFT},
      {OBM_RGARROW, 17, 17, DFC_SCROLL, DFCS_SCROLLRIGHT},
      {OBM_UPARROWD, 17, 17, DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED},
      {OBM_DNARROWD, 17, 17, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_PUSHED},
      {OBM_LFARROWD, 17, 17, DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_PUSHED},
      {OBM_RGARROWD, 17, 17, DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_PUSHED},
      {OBM_UPARROWI, 17, 17, DFC_SCROLL, DFCS_SCROLLUP | DFCS_INACTIVE},
      {OBM_DNARROWI, 17, 17, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_INACTIVE},
      {OBM_LFARROWI, 17, 17, DFC_SCROLL, DFCS_SCROLLLEFT | DFCS_INACTIVE},
      {OBM_RGARROWI, 17, 17, DFC_SCROLL, DFCS_SCROLLRIGHT | DFCS_INACTIVE},
      {OBM_COMBO, 17, 17, DFC_SCROLL, DFCS_SCROLLCOMBOBOX},
      {OBM_SIZE, 17, 17, DFC_SCROLL, DFCS_SCROLLSIZEGRIP},
      {OBM_BTSIZE, 17, 17, DFC_SCROLL, DFCS_SCROLLSIZEGRIP},
      {OBM_CLOSE, 18, 18, DFC_CAPTION, DFCS_CAPTIONCLOSE},
      {OBM_REDUCE, 18, 18, DFC_CAPTION, DFCS_CAPTIONMIN},
      {OBM_ZOOM, 18, 18, DFC_CAPTION, DFCS_CAPTIONMAX},
      {OBM_RESTORE, 18, 18, DFC_CAPTION, DFCS_CAPTIONRESTORE},
      {OBM_REDUCED, 18, 18, DFC_CAPTION, DFCS_CAPTIONMIN | DFCS_PUSHED},
      {OBM_ZOOMD, 18, 18, DFC_CAPTION, DFCS_CAPTIONMAX | DFCS_PUSHED},
      {OBM_RESTORED, 18, 18, DFC_CAPTION, DFCS_CAPTIONRESTORE | DFCS_PUSHED},
      {OBM_MNARROW, 16, 16, DFC_MENU, DFCS_MENUARROW},
      {OBM_CHECK, 16, 16, DFC_MENU, DFCS_MENUCHECK},
  };
  int w = 0, h = 0;
  const Entry* e = nullptr;
  for (const Entry& k : kEntries)
    if (k.id == id) e = &k, w = k.w, h = k.h;
  if (!e && id == OBM_CHECKBOXES) w = 4 * 13, h = 3 * 13;
  if (!e && id != OBM_CHECKBOXES) return nullptr;
  HBITMAP bmp;
  if (!MakeBitmap(w, h, 32, false, true, &bmp)) return nullptr;
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bmp);
  if (e) {
    RECT r{0, 0, w, h};
    DrawFrameControl(mem, &r, e->type, e->state);
  } else {
    // Four columns (plain, checked, pushed, pushed and checked) of check
    // boxes, radio buttons and three-state boxes, 13 pixels each.
    FillSys(mem, 0, 0, w, h, COLOR_BTNFACE);
    const UINT rows[3] = {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE};
    const UINT cols[4] = {0, DFCS_CHECKED, DFCS_PUSHED, DFCS_PUSHED | DFCS_CHECKED};
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        RECT r{x * 13, y * 13, x * 13 + 13, y * 13 + 13};
        DrawFrameControl(mem, &r, DFC_BUTTON, rows[y] | cols[x]);
      }
  }
  // The bitmap must leave the DC before it is handed out, as a bitmap can be selected into one DC
  // at a time.
  SelectObject(mem, old);
  DeleteDC(mem);
  return bmp;
}

}  // namespace gdi

// ---------------------------------------------------------------------------
// Icons

namespace {

HBITMAP CopyBitmap(HBITMAP b) {
  if (!b) return nullptr;
  return static_cast<HBITMAP>(CopyImage(b, IMAGE_BITMAP, 0, 0, 0));
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info) return nullptr;
  BitmapObj* m = GetBitmap(info->hbmMask);
  BitmapObj* c = info->hbmColor ? GetBitmap(info->hbmColor) : nullptr;
  if (!m || (info->hbmColor && !c)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto ic = std::make_unique<IconObj>();
  ic->isIcon = info->fIcon != 0;
  ic->hotX = info->xHotspot;
  ic->hotY = info->yHotspot;
  ic->width = m->surface.width;
  // Without a colour bitmap the mask holds two halves, AND above XOR, so a 32 by 64 mask makes a
  // 32 by 32 icon. A mask one row high gives 0 and is refused below.
  ic->height = c ? m->surface.height : m->surface.height / 2;
  if (ic->height <= 0) return nullptr;
  ic->mask = CopyBitmap(info->hbmMask);
  ic->color = c ? CopyBitmap(info->hbmColor) : nullptr;
  return static_cast<HICON>(Register(std::move(ic)));
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  IconObj* ic = GetIcon(icon);
  if (!ic || !info) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  info->fIcon = ic->isIcon ? TRUE : FALSE;
  // An icon reports its centre whatever hot spot it was created with; a cursor reports the stored
  // one.
  info->xHotspot = ic->isIcon ? static_cast<DWORD>(ic->width / 2) : ic->hotX;
  info->yHotspot = ic->isIcon ? static_cast<DWORD>(ic->height / 2) : ic->hotY;
  // The caller gets fresh copies and has to delete them. hbmColor comes back null for a monochrome
  // icon.
  info->hbmMask = CopyBitmap(ic->mask);
  info->hbmColor = CopyBitmap(ic->color);
  return TRUE;
}

HICON CopyIcon(HICON icon) {
  IconObj* ic = GetIcon(icon);
  if (!ic) return nullptr;
  ICONINFO ii;
  ii.fIcon = ic->isIcon;
  ii.xHotspot = ic->hotX;
  ii.yHotspot = ic->hotY;
  // The handles are only lent for the call: CreateIconIndirect copies the bitmaps, so either icon
  // can be destroyed without harm to the other.
  ii.hbmMask = ic->mask;
  ii.hbmColor = ic->color;
  return CreateIconIndirect(&ii);
}

BOOL DestroyIcon(HICON icon) {
  IconObj* ic = GetIcon(icon);
  if (!ic) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The bitmap handles are read out before Unregister gives up the object behind ic, and deleted
  // afterwards.
  HBITMAP m = ic->mask, c = ic->color;
  Unregister(icon);
  if (m) DeleteObject(m);
  if (c) DeleteObject(c);
  return TRUE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH flicker, UINT flags) {
  DCObj* d = LookupDC(dc);
  IconObj* ic = GetIcon(icon);
  if (!d || !ic) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A size of 0 means 32 with DI_DEFAULTSIZE and the icon's own size without it; width and height
  // are decided separately.
  if (cx == 0) cx = (flags & DI_DEFAULTSIZE) ? 32 : ic->width;
  if (cy == 0) cy = (flags & DI_DEFAULTSIZE) ? 32 : ic->height;
  if (cx < 0 || cy < 0) return FALSE;
  if (!(flags & DI_NORMAL)) flags |= DI_NORMAL;
  if (flicker && GetBrush(flicker)) {
    RECT r{x, y, x + cx, y + cy};
    FillRect(dc, &r, flicker);
  }
  HDC mem = CreateCompatibleDC(dc);
  BitmapObj* color = GetBitmap(ic->color);
  bool alpha = false;
  // A 32-bit colour bitmap counts as having alpha as soon as one pixel has a non-zero top byte. If
  // all are zero, the mask decides the shape instead.
  if (color && color->surface.bitCount == 32 && (flags & DI_IMAGE)) {
    const Surface& s = color->surface;
    for (int yy = 0; yy < s.height && !alpha; ++yy)
      for (int xx = 0; xx < s.width && !alpha; ++xx) alpha = (s.Row32(yy)[xx] >> 24) != 0;
  }
  // A monochrome source is blitted with its 0 bits in the text colour and its 1 bits in the
  // background colour, so black and white carry the mask over unchanged. The DC's own colours go
  // back at the end.
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
  if (alpha && (flags & DI_NORMAL) == DI_NORMAL) {
    // Straight alpha in the icon; the blend wants it premultiplied.
    const Surface& s = color->surface;
    HBITMAP pm;
    BitmapObj* p = MakeBitmap(s.width, s.height, 32, true, true, &pm);
    if (p) {
      for (int yy = 0; yy < s.height; ++yy)
        for (int xx = 0; xx < s.width; ++xx) {
          uint32_t v = s.Row32(yy)[xx];
          unsigned a = v >> 24;
          // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 =
          // 100. Alpha 255 leaves c as it is and alpha 0 gives 0.
          auto m = [a](unsigned c) { return (c * a + 127) / 255; };
          p->surface.Row32(yy)[xx] = (a << 24) | (m((v >> 16) & 0xFF) << 16) | (m((v >> 8) & 0xFF) << 8) | m(v & 0xFF);
        }
      HGDIOBJ old = SelectObject(mem, pm);
      AlphaBlend(dc, x, y, cx, cy, mem, 0, 0, s.width, s.height, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
      SelectObject(mem, old);
      DeleteObject(pm);
    }
  } else {
    // The mask has to go first: SRCAND keeps the destination where the mask is white and blackens
    // it where it is black, and SRCINVERT then puts the image into the black part. With just one
    // of DI_MASK and DI_IMAGE there is nothing to combine, so that bitmap is copied plainly.
    HGDIOBJ old = SelectObject(mem, ic->mask);
    if (flags & DI_MASK) {
      StretchBlt(dc, x, y, cx, cy, mem, 0, 0, ic->width, ic->height, (flags & DI_IMAGE) ? SRCAND : SRCCOPY);
    }
    if (flags & DI_IMAGE) {
      if (ic->color) {
        SelectObject(mem, ic->color);
        StretchBlt(dc, x, y, cx, cy, mem, 0, 0, ic->width, ic->height, (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
      } else {
        // A monochrome icon keeps its XOR half below the AND half.
        StretchBlt(dc, x, y, cx, cy, mem, 0, ic->height, ic->width, ic->height, (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
      }
    }
    SelectObject(mem, old);
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);
  DeleteDC(mem);
  return TRUE;
}

// Size 0 without DI_DEFAULTSIZE draws the icon at its own size, not at 32 by 32.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }
