// DefWindowProc and the non-client area: the frame, caption, menu band,
// client edge and scroll bars that WM_NCCALCSIZE leaves out of the client
// area, their hit testing and their painting.
#include <algorithm>

#include "platform/win/LastError.h"
#include "platform/win/internal/Windows.h"

namespace wm {

namespace {

// Answers the messages a window procedure passes on, and measures, hit-tests and paints the frame
// around the client area. The WM_NCCALCSIZE case works out the client rectangle and stores
// menuRows in the window; FrameOf turns the styles and that count into band widths, which
// NcHitTest and NcPaint both use, so what is drawn and what the mouse hits agree. Presses on the
// frame become WM_SYSCOMMAND messages to the same window, whose default then closes, sizes,
// scrolls or opens the menu. A Send may destroy the window, so code that needs it afterwards looks
// the handle up again with Find.
struct Frame {
  int border = 0;   // frame width on each side
  int caption = 0;  // caption band below the top frame
  int menu = 0;     // menu band below the caption
  int edge = 0;     // client or static edge inside
};

// NcInsets gives border and client edge as one sum, so the edge is worked out again from the
// styles and taken off. The caption is whatever the top inset has beyond the left one. With insets
// of 6 left and 25 top and an edge of 2, border is 4 and caption 19.
Frame FrameOf(const Window* w) {
  Frame f;
  RECT all = NcInsets(w->style, w->exStyle, false, false);
  int edge = 0;
  if (w->exStyle & WS_EX_CLIENTEDGE) edge += Metric(SM_CXEDGE);
  if (w->exStyle & WS_EX_STATICEDGE) edge += Metric(SM_CXBORDER);
  f.edge = edge;
  f.border = all.left - edge;
  f.caption = all.top - all.left;
  bool top = w->parent == Desktop();
  f.menu = (w->menu && top && !w->IsChild()) ? Metric(SM_CYMENU) * std::max(w->menuRows, 1) : 0;
  return f;
}

// Made on the first call and kept for the whole process, so callers select it and put their old
// font back but must not delete it.
HFONT CaptionFont() {
  static HFONT font = [] {
    NONCLIENTMETRICSW ncm;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    return CreateFontIndirectW(&ncm.lfCaptionFont);
  }();
  return font;
}

// A class may name a system colour instead of a brush by storing its index plus one: COLOR_WINDOW
// + 1 is 6, which gives the brush of colour 5. Null passes through, and WM_ERASEBKGND then reports
// nothing erased.
HBRUSH ClassBrush(const Window* w) {
  HBRUSH b = w->cls->brush;
  uintptr_t v = reinterpret_cast<uintptr_t>(b);
  if (v > 0 && v <= static_cast<uintptr_t>(COLOR_MENUBAR) + 1) return GetSysColorBrush(static_cast<int>(v - 1));
  return b;
}

// Fills the band with a gradient down to its last row, draws the buttons from the right edge
// inward and gives the title what is left. The button order and widths must match the tests in
// NcHitTest, or a click lands on another button than the one seen.
void PaintCaption(Window* w, HDC dc, const Frame& f, bool active) {
  int width = w->Width();
  RECT cap{f.border, f.border, width - f.border, f.border + f.caption};
  if (cap.right <= cap.left || cap.bottom <= cap.top) return;
  TRIVERTEX v[2];
  COLORREF c1 = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  COLORREF c2 = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
  v[0].x = cap.left;
  v[0].y = cap.top;
  v[0].Red = static_cast<COLOR16>(GetRValue(c1) << 8);
  v[0].Green = static_cast<COLOR16>(GetGValue(c1) << 8);
  v[0].Blue = static_cast<COLOR16>(GetBValue(c1) << 8);
  v[1].x = cap.right;
  v[1].y = cap.bottom - 1;
  v[1].Red = static_cast<COLOR16>(GetRValue(c2) << 8);
  v[1].Green = static_cast<COLOR16>(GetGValue(c2) << 8);
  v[1].Blue = static_cast<COLOR16>(GetBValue(c2) << 8);
  GRADIENT_RECT gr{0, 1};
  GradientFill(dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H);
  RECT line{cap.left, cap.bottom - 1, cap.right, cap.bottom};
  FillRect(dc, &line, GetSysColorBrush(COLOR_3DFACE));
  bool tool = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
  int bw = Metric(tool ? SM_CXSMSIZE : SM_CXSIZE), bh = f.caption - 4;
  int x = cap.right - 2;
  // Draws one button ending at x, then moves x left by a full slot. With bw 18 and x 98 the button
  // covers 82 to 98 and the next one ends at 80.
  auto button = [&](UINT state) {
    RECT b{x - bw + 2, cap.top + 2, x, cap.top + 2 + bh - 1};
    DrawFrameControl(dc, &b, DFC_CAPTION, state);
    x -= bw;
  };
  if (w->style & WS_SYSMENU) {
    button(DFCS_CAPTIONCLOSE);
    // Either box style brings both buttons; the one whose style is absent is drawn greyed, so the
    // minimise button keeps its third slot.
    if (!tool && (w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) {
      button(((w->style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
             ((w->style & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE));
      button(DFCS_CAPTIONMIN | ((w->style & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE));
    }
  }
  RECT text{cap.left + 4, cap.top, x - 2, cap.bottom - 1};
  HGDIOBJ old = SelectObject(dc, CaptionFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  DrawTextW(dc, w->text.c_str(), static_cast<int>(w->text.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
  SelectObject(dc, old);
}

void SendSize(HWND h) {
  Window* w = Find(h);
  if (!w) return;
  WPARAM type = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                                                      : SIZE_RESTORED;
  Send(h, WM_SIZE, type,
       MAKELPARAM(static_cast<WORD>(w->client.right - w->client.left),
                  static_cast<WORD>(w->client.bottom - w->client.top)));
}

void SendMove(HWND h) {
  Window* w = Find(h);
  if (!w) return;
  POINT co{w->rect.left + w->client.left, w->rect.top + w->client.top};
  Send(h, WM_MOVE, 0, PointToLParam(co));
}

// WM_PRINT: the window drawn into a device context the caller gives.
void Print(HWND h, HDC dc, LPARAM flags) {
  Window* w = Find(h);
  if (!w) return;
  if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(h)) return;
  if (flags & PRF_NONCLIENT) NcPaint(w, dc);
  if (!(w = Find(h))) return;
  // The saved state holds the caller's origin too: it comes back at the end.
  DCStateSaver saved(dc);
  // Handlers of WM_ERASEBKGND and WM_PRINTCLIENT draw from the client's 0, 0, so the origin moves
  // there, and the clip keeps them off the frame.
  OffsetViewportOrgEx(dc, w->client.left, w->client.top, nullptr);
  IntersectClipRect(dc, 0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top);
  if (flags & PRF_ERASEBKGND) Send(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  if (flags & PRF_CLIENT) Send(h, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
  if ((flags & PRF_CHILDREN) && (w = Find(h))) {
    // Handles are gathered before anything is sent, because a child's handler may destroy siblings
    // and leave pointers or iterators dangling. Going from the back of the list draws its front
    // child last, over those it overlaps.
    std::vector<HWND> kids;
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
      if ((*it)->Visible()) kids.push_back((*it)->hwnd);
    for (HWND k : kids) {
      Window* c = Find(k);
      if (!c) continue;
      DCStateSaver child(dc);
      OffsetViewportOrgEx(dc, c->rect.left, c->rect.top, nullptr);
      IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
      // PRF_NONCLIENT is added so that a child draws its own frame even when the caller asked for
      // the client part alone. A child that leaves WM_PRINT to the default comes back to Print and
      // so draws its own children.
      Send(k, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags | PRF_NONCLIENT);
    }
  }
}

// Goes one level down; a child that leaves the message to DefWindowProc passes it to its own
// children in turn. Handles are copied first since a handler may change the list of children.
void PassUiState(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Find(h);
  if (!w) return;
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids) Send(k, msg, wp, lp);
}

}  // namespace

RECT MenuBarRect(const Window* w) {
  Frame f = FrameOf(w);
  if (!f.menu) return RECT{0, 0, 0, 0};
  return RECT{f.border, f.border + f.caption, w->Width() - f.border, f.border + f.caption + f.menu};
}

// The order of the tests decides overlaps: window bounds and region first, then client area,
// scroll bars, outer border, caption and menu band. What is left, such as the client edge, answers
// HTBORDER.
LRESULT NcHitTest(Window* w, POINT screen) {
  POINT o = ScreenOrigin(w);
  int x = screen.x - o.x, y = screen.y - o.y, W = w->Width(), H = w->Height();
  if (x < 0 || y < 0 || x >= W || y >= H) return HTNOWHERE;
  if (w->windowRgn && !w->windowRgn->Contains(x, y)) return HTNOWHERE;
  POINT p{x, y};
  if (PtInRect(&w->client, p)) return HTCLIENT;
  RECT vs = ScrollBarRect(w, SB_VERT), hs = ScrollBarRect(w, SB_HORZ);
  if (!IsRectEmpty(&vs) && !IsRectEmpty(&hs)) {
    RECT box{vs.left, hs.top, vs.right, hs.bottom};
    if (PtInRect(&box, p)) return (w->style & WS_THICKFRAME) && w->parent == Desktop() ? HTGROWBOX : HTNOWHERE;
  }
  if (PtInRect(&vs, p)) return HTVSCROLL;
  if (PtInRect(&hs, p)) return HTHSCROLL;
  Frame f = FrameOf(w);
  if (x < f.border || y < f.border || x >= W - f.border || y >= H - f.border) {
    // HTBORDER lies outside the range of sizing codes, so a press on a fixed, maximised or
    // minimised frame starts no sizing.
    if (!(w->style & WS_THICKFRAME) || (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) return HTBORDER;
    // Corners reach further along the border than it is thick, which makes them easier to grab.
    // With border 4 and SM_CYCAPTION 19 the reach is 23, so x 2, y 10 answers HTTOPLEFT, not
    // HTLEFT.
    int corner = Metric(SM_CYCAPTION) + f.border;
    bool left = x < corner, right = x >= W - corner, top = y < corner, bottom = y >= H - corner;
    if (y < f.border) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (y >= H - f.border) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (x < f.border) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  if (y < f.border + f.caption) {
    bool tool = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
    int bw = Metric(tool ? SM_CXSMSIZE : SM_CXSIZE);
    // The same starting point as x in PaintCaption. With W 200, border 4 and bw 18, right is 194:
    // close answers from 176, maximise from 158 and minimise from 140.
    int right = W - f.border - 2;
    if (w->style & WS_SYSMENU) {
      if (x >= right - bw) return HTCLOSE;
      if (!tool && (w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX))) {
        if (x >= right - 2 * bw) return HTMAXBUTTON;
        if (x >= right - 3 * bw) return HTMINBUTTON;
      }
      if (!tool && x < f.border + f.caption) return HTSYSMENU;
    }
    return HTCAPTION;
  }
  if (f.menu && y < f.border + f.caption + f.menu) return HTMENU;
  return HTBORDER;
}

void NcPaint(Window* w, HDC dc) {
  Frame f = FrameOf(w);
  int W = w->Width(), H = w->Height();
  RECT r{0, 0, W, H};
  if (f.border > 0) {
    if ((w->style & (WS_THICKFRAME | WS_DLGFRAME)) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
      RECT inner = r;
      DrawEdge(dc, &inner, EDGE_RAISED, BF_RECT | BF_ADJUST);
      // The raised edge has taken two pixels and BF_ADJUST shrank inner by them, so the loop
      // starts at 2: a border of 4 gets two more rings in the face colour.
      for (int i = 2; i < f.border; ++i) {
        FrameRect(dc, &inner, GetSysColorBrush(COLOR_3DFACE));
        InflateRect(&inner, -1, -1);
      }
    } else {
      RECT inner = r;
      for (int i = 0; i < f.border; ++i) {
        FrameRect(dc, &inner, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&inner, -1, -1);
      }
    }
  }
  if (f.caption > 0) {
    Window* top = TopLevel(w);
    // A child's caption is never drawn active; a top-level one also looks active while flashed is
    // set, until WM_NCACTIVATE clears it.
    bool active = w->IsChild() ? false : GetActiveWindow() == w->hwnd || (top && top->flashed);
    PaintCaption(w, dc, f, active);
  }
  if (f.menu > 0) PaintMenuBar(w, dc);
  if (f.edge > 0) {
    RECT e{f.border, f.border + f.caption + f.menu, W - f.border, H - f.border};
    if (w->exStyle & WS_EX_CLIENTEDGE) {
      DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      if (w->exStyle & WS_EX_STATICEDGE) DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    } else {
      DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
    }
  }
  PaintScrollBars(w, dc);
}

namespace {

// A context menu asked for from the keyboard goes to the window with the
// focus; the point -1, -1 tells the receiver to choose where it opens.
void SendKeyboardContextMenu(HWND h) {
  Send(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(0xFFFF, 0xFFFF));
}

}  // namespace

}  // namespace wm

using namespace wm;

LRESULT DefWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = Find(h);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // A nonzero wp means lp points to NCCALCSIZE_PARAMS, whose first rectangle is the proposed
      // window; otherwise lp is that rectangle itself. It is changed in place into the client
      // rectangle.
      RECT* r = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
      if (!r) return 0;
      if (w->style & WS_MINIMIZE) {
        r->right = r->left;
        r->bottom = r->top;
        return 0;
      }
      RECT in = NcInsets(w->style, w->exStyle, w->menu != nullptr, w->parent == Desktop());
      // A menu bar too long for the window wraps: NcInsets counts its first
      // row, the rows below come off the client area too.
      if (w->menu && w->parent == Desktop() && !w->IsChild()) {
        int border = FrameOf(w).border;
        // The count is stored in the window because FrameOf reads it for painting and hit testing.
        // With 3 rows and a row height of 20, top grows by 40 here on top of the row already in
        // the insets.
        w->menuRows = MenuBarRows(w->menu, (r->right - r->left) - 2 * border);
        in.top += (w->menuRows - 1) * Metric(SM_CYMENU);
      }
      r->left += in.left;
      r->top += in.top;
      r->right -= in.right;
      r->bottom -= in.bottom;
      if ((w->style & WS_VSCROLL) && r->right - r->left >= Metric(SM_CXVSCROLL)) {
        if (w->exStyle & WS_EX_LEFTSCROLLBAR)
          r->left += Metric(SM_CXVSCROLL);
        else
          r->right -= Metric(SM_CXVSCROLL);
      }
      if ((w->style & WS_HSCROLL) && r->bottom - r->top >= Metric(SM_CYHSCROLL)) r->bottom -= Metric(SM_CYHSCROLL);
      // Insets larger than the window would turn the rectangle inside out, so it is cut to empty
      // instead.
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      return 0;
    }
    case WM_NCHITTEST: return NcHitTest(w, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(h);
      if (Window* again = Find(h)) NcPaint(again, dc);
      ReleaseDC(h, dc);
      return 0;
    }
    case WM_NCACTIVATE: {
      if ((w->style & WS_CAPTION) == WS_CAPTION && ReallyVisible(w)) {
        w->flashed = false;
        HDC dc = GetWindowDC(h);
        Frame f = FrameOf(w);
        PaintCaption(w, dc, f, wp != 0);
        ReleaseDC(h, dc);
      }
      return TRUE;
    }
    case WM_ERASEBKGND: {
      HBRUSH b = ClassBrush(w);
      if (!b) return 0;
      RECT r;
      GetClipBox(reinterpret_cast<HDC>(wp), &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, b);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_PRINT: Print(h, reinterpret_cast<HDC>(wp), lp); return 0;
    case WM_SETCURSOR: {
      if (w->IsChild() && w->parent && w->parent != Desktop()) {
        // The parent is asked first, and its default asks its own parent, so an outer window can
        // set the cursor for all inside it. A nonzero answer ends the search here.
        if (Send(w->parent->hwnd, WM_SETCURSOR, wp, lp)) return TRUE;
        if (!(w = Find(h))) return FALSE;
      }
      // The cast restores the sign: HTERROR is -2 but LOWORD yields 65534, which would never
      // compare equal.
      short hit = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lp)));
      WORD mouse = HIWORD(static_cast<DWORD_PTR>(lp));
      if (hit == HTERROR) {
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) MessageBeep(0);
        return FALSE;
      }
      if (hit == HTCLIENT) {
        // A parent asked on a child's behalf leaves the child's cursor to it.
        if (reinterpret_cast<HWND>(wp) != h) return FALSE;
        if (w->cls->cursor) {
          SetCursor(w->cls->cursor);
          return TRUE;
        }
        return FALSE;
      }
      if (HCURSOR c = SizeCursorFor(hit)) {
        SetCursor(c);
        return TRUE;
      }
      SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW)));
      return FALSE;
    }
    case WM_MOUSEACTIVATE:
      if (w->IsChild() && w->parent && w->parent != Desktop()) {
        // A nonzero answer from the parent is final; only after 0 does this window decide, from
        // the style of its top-level window.
        if (LRESULT r = Send(w->parent->hwnd, WM_MOUSEACTIVATE, wp, lp)) return r;
        if (!(w = Find(h))) return MA_NOACTIVATE;
      }
      return (TopLevel(w)->exStyle & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) {
        HWND f = GetFocus();
        if (f != h && !IsChild(h, f)) SetFocus(h);
      }
      return 0;
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_SYSCOMMAND:
      if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_SYSCOMMAND, wp, lp)) return 0;
      // The low four bits carry extra data and must be masked off before comparing: SC_SIZE +
      // WMSZ_BOTTOMRIGHT is 0xF008, which gives the command 0xF000 and the edge 8.
      switch (wp & 0xFFF0) {
        case SC_CLOSE: Send(h, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(h, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(h, SW_RESTORE); return 0;
        case SC_KEYMENU:
        case SC_MOUSEMENU: TrackMenuBar(h, static_cast<UINT>(wp & 0xFFF0), lp); return 0;
        case SC_SIZE: TrackSize(h, static_cast<int>(wp & 0xF), POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}); return 0;
        case SC_VSCROLL:
        case SC_HSCROLL:
          TrackScrollBar(w, (wp & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
          return 0;
        default: return 0;
      }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      // A press on a sizing edge (HTLEFT to HTBOTTOMRIGHT, in WMSZ_ order) or
      // on the grow box sizes the window.
      if (msg == WM_NCLBUTTONDOWN && ((wp >= HTSIZEFIRST && wp <= HTSIZELAST) || wp == HTGROWBOX)) {
        // HTTOPLEFT is 13, so 13 less 10 plus 1 gives 4, which is WMSZ_TOPLEFT.
        const WPARAM edge = wp == HTGROWBOX ? WMSZ_BOTTOMRIGHT : static_cast<WPARAM>(wp - HTSIZEFIRST) + WMSZ_LEFT;
        Send(h, WM_SYSCOMMAND, SC_SIZE + edge, lp);
        return 0;
      }
      switch (wp) {
        case HTVSCROLL: Send(h, WM_SYSCOMMAND, SC_VSCROLL | HTVSCROLL, lp); return 0;
        case HTHSCROLL: Send(h, WM_SYSCOMMAND, SC_HSCROLL | HTHSCROLL, lp); return 0;
        case HTCLOSE: Send(h, WM_SYSCOMMAND, SC_CLOSE, lp); return 0;
        case HTMENU: Send(h, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lp); return 0;
        case HTMINBUTTON: Send(h, WM_SYSCOMMAND, SC_MINIMIZE, lp); return 0;
        case HTMAXBUTTON: Send(h, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lp); return 0;
        case HTCAPTION:
          if (msg == WM_NCLBUTTONDBLCLK && (w->style & WS_MAXIMIZEBOX))
            Send(h, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, lp);
          return 0;
        default: return 0;
      }
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ClientToScreen(h, &p);
      Send(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), PointToLParam(p));
      return 0;
    }
    case WM_NCRBUTTONUP:
      Send(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), lp);
      return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_APPCOMMAND:
    case WM_HELP:
      // Each default hands the message one parent up, until a procedure handles it or the
      // top-level window answers 0.
      if (w->IsChild() && w->parent && w->parent != Desktop()) return Send(w->parent->hwnd, msg, wp, lp);
      return 0;
    // The sender brings the defaults (DefaultMinMaxInfo): what a procedure
    // before us changed stays.
    case WM_GETMINMAXINFO: return 0;
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<LPWSTR>(lp);
      if (!buf || wp == 0) return 0;
      // The size in wp counts the terminator too: "Hello" with wp 4 copies "Hel" and a null and
      // returns 3.
      size_t n = std::min<size_t>(w->text.size(), wp - 1);
      std::copy_n(w->text.data(), n, buf);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lp);
      w->text = text ? String(text) : String();
      if (w->parent == Desktop())
        if (TDisplay* d = CurrentDisplay()) d->WindowTextChanged(h);
      if ((w->style & WS_CAPTION) == WS_CAPTION && ReallyVisible(w)) {
        HDC dc = GetWindowDC(h);
        PaintCaption(w, dc, FrameOf(w), GetActiveWindow() == h);
        ReleaseDC(h, dc);
      }
      return TRUE;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wpos = reinterpret_cast<WINDOWPOS*>(lp);
      if (!wpos) return 0;
      UINT flags = wpos->flags;
      // SWP_FRAMECHANGED counts as a size change even with SWP_NOSIZE; DisplayWindowState relies
      // on it to announce a new state. SendMove looks the window up afresh, as the WM_SIZE handler
      // may destroy it.
      if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) SendSize(h);
      if (!(flags & SWP_NOMOVE)) SendMove(h);
      return 0;
    }
    // Only the style bit changes: nothing is shown, hidden or invalidated here, so a caller that
    // turns drawing on again must ask for the repaint itself.
    case WM_SETREDRAW:
      if (wp)
        w->style |= WS_VISIBLE;
      else
        w->style &= ~WS_VISIBLE;
      return 0;
    case WM_CANCELMODE:
      w->sb[0].tracking = w->sb[1].tracking = false;
      CancelMenuOf(h);
      if (GetCapture() == h) ReleaseCapture();
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_APPS) SendKeyboardContextMenu(h);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 is set while Alt is down. The command goes to the top-level window, so Alt+F4
      // closes the form even with the focus in a child.
      if (wp == VK_F4 && (lp & (1 << 29))) Send(TopLevel(w)->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      if (wp == VK_F10 && !(lp & (1 << 29)) && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0) {
        // Its release must not select the menu bar as F10 alone does.
        ThisQueue().lastKeyDown = 0;
        SendKeyboardContextMenu(h);
      }
      return 0;
    case WM_SYSKEYUP:
      // Alt or F10 pressed and released alone selects the menu bar.
      if ((wp == VK_MENU || wp == VK_F10) && ThisQueue().lastKeyDown == wp &&
          (wp == VK_MENU || GetKeyState(VK_SHIFT) >= 0)) {
        ThisQueue().lastKeyDown = 0;
        Send(TopLevel(w)->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt with a letter: the menu bar item of that accelerator. Space
      // would open the window menu, which we do not have.
      if ((lp & (1 << 29)) && wp > u' ') Send(TopLevel(w)->hwnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wp));
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      // Text background and brush use the same colour, so text blends into the field: COLOR_WINDOW
      // for edits and lists, COLOR_3DFACE for the rest. Scroll bars get a brush of their own.
      bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
      if (msg == WM_CTLCOLORSCROLLBAR) return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_SCROLLBAR));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE));
    }
    case WM_CHANGEUISTATE:
      // The request climbs to the top-level window, which then sends WM_UPDATEUISTATE to itself;
      // PassUiState spreads that down the tree.
      if (w->IsChild() && w->parent && w->parent != Desktop()) return Send(w->parent->hwnd, msg, wp, lp);
      Send(h, WM_UPDATEUISTATE, wp, lp);
      return 0;
    case WM_UPDATEUISTATE: PassUiState(h, msg, wp, lp); return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_NOTIFYFORMAT: return NFR_UNICODE;
    default: return 0;
  }
}
