// Pop-up menus on screen: TrackPopupMenuEx's modal loop over windows of the
// menu class ("#32768"), one a level, driven by the mouse and the keyboard,
// telling the owner through WM_ENTERMENULOOP, WM_INITMENU,
// WM_INITMENUPOPUP, WM_MENUSELECT, WM_MENUCHAR, WM_UNINITMENUPOPUP,
// WM_EXITMENULOOP and, for the chosen item, a posted WM_COMMAND. While the
// queue is empty the owner gets WM_ENTERIDLE (MSGF_MENU), as Windows sends
// it.
//
// A window's menu bar, painted in its menu band, runs the same loop with
// the bar as the level above the first drop-down: left and right move
// along the bar, and the drop-down of the selected bar item follows.
//
// The loop reads items through the public menu functions only. A sub-menu
// opens as soon as its item is selected: we keep no hover delay.
//
// An item's bitmap (MIIM_BITMAP) stands in the check column of a drop-down,
// which grows to hold it, and left of the caption on the bar. A 32-bit
// bitmap with alpha is blended (premultiplied, as AlphaBlend takes it),
// any other copied. The bitmap shows as it is: whoever gives one for a
// disabled item gives it greyed. A checked item with a bitmap shows it in a
// sunken frame instead of the check mark. The default item's caption is
// bold.
#include <algorithm>
#include <cwctype>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/LastError.h"
#include "platform/win/WinMenu.h"
#include "platform/win/internal/Windows.h"

namespace {

struct TItem {
  UINT type = 0, state = 0, id = 0;
  HMENU sub = nullptr;
  String text;
  HBITMAP bitmap = nullptr;
  bool Separator() const { return (type & MFT_SEPARATOR) != 0; }
  bool Enabled() const { return !(state & (MFS_GRAYED | MFS_DISABLED)); }
  bool Default() const { return (state & MFS_DEFAULT) != 0; }
};

std::vector<TItem> ReadItems(HMENU m) {
  std::vector<TItem> out;
  int n = GetMenuItemCount(m);
  for (int i = 0; i < n; ++i) {
    MENUITEMINFOW mi;
    WCHAR buf[512];
    mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_BITMAP;
    mi.dwTypeData = buf;
    mi.cch = 512;
    buf[0] = 0;
    if (!GetMenuItemInfo(m, static_cast<UINT>(i), TRUE, &mi)) break;
    out.push_back({mi.fType, mi.fState, mi.wID, mi.hSubMenu, String(buf), mi.hbmpItem});
  }
  return out;
}

// The accelerator a caption marks with "&" ("&&" is a plain "&"), lower case.
Char Accelerator(const String& s) {
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == u'&') {
      if (s[i + 1] != u'&') return static_cast<Char>(std::towlower(s[i + 1]));
      ++i;
    }
  return 0;
}

struct TLevel {
  HMENU menu = nullptr;
  HWND wnd = nullptr;
  int sel = -1;
  std::vector<TItem> items;
  std::vector<RECT> rects;  // client coordinates
  int column = 0;           // the check column's width: the check mark's, or the widest bitmap's
};

struct TTracker {
  HWND owner = nullptr;
  UINT flags = 0;
  std::vector<TLevel> levels;
  bool done = false;
  UINT chosen = 0;
  HWND capture = nullptr;  // who holds the mouse for the loop
  // The owner's menu bar while the bar is tracked, else nil; its selected
  // item, and the items' places in the owner's window coordinates.
  HMENU bar = nullptr;
  int barSel = -1;
  std::vector<TItem> barItems;
  std::vector<RECT> barRects;
  bool byMouse = false;  // while the loop handles mouse input
  bool Notifies() const { return !(flags & TPM_NONOTIFY); }
};

thread_local TTracker* gTracker = nullptr;  // the loop running on this thread, for EndMenu

constexpr int kBorder = 3, kSeparator = 9, kCheck = 16, kArrow = 16, kGap = 24, kBarPad = 7;
constexpr int kImageMargin = 2;  // around a bitmap in the check column, room for its frame
constexpr int kBarImageGap = 3;  // between a bar item's bitmap and its caption

HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
// A menu's default item stands out in bold: the menu font, heavier.
HFONT DefaultItemFont() {
  static HFONT bold = [] {  // lives to the end, as the stock fonts do
    LOGFONTW lf;
    GetObject(MenuFont(), sizeof lf, &lf);
    lf.lfWeight = FW_BOLD;
    return CreateFontIndirect(&lf);
  }();
  return bold;
}
HFONT ItemFont(const TItem& it) { return it.Default() ? DefaultItemFont() : MenuFont(); }
int ItemHeight() { return std::max(GetSystemMetrics(SM_CYMENU), 19); }

String Label(const String& t) { return t.substr(0, t.find(u'\t')); }
String Shortcut(const String& t) {
  size_t tab = t.find(u'\t');
  return tab == String::npos ? String() : t.substr(tab + 1);
}

// An item bitmap's size; nothing for none or a handle no longer there.
SIZE BitmapSize(HBITMAP b) {
  BITMAP bm;
  if (!b || !GetObject(b, sizeof bm, &bm)) return SIZE{0, 0};
  return SIZE{bm.bmWidth, bm.bmHeight};
}

bool HasAlpha(HBITMAP b) {
  BITMAP bm;
  if (!b || !GetObject(b, sizeof bm, &bm) || bm.bmBitsPixel != 32 || !bm.bmBits) return false;
  for (int y = 0; y < bm.bmHeight; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(bm.bmBits) +
                                                        static_cast<ptrdiff_t>(y) * bm.bmWidthBytes);
    for (int x = 0; x < bm.bmWidth; ++x)
      if (row[x] >> 24) return true;
  }
  return false;
}

void DrawBitmap(HDC dc, HBITMAP b, int x, int y) {
  SIZE sz = BitmapSize(b);
  if (sz.cx <= 0 || sz.cy <= 0) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, b);
  if (HasAlpha(b)) {
    BLENDFUNCTION bf;
    bf.BlendOp = AC_SRC_OVER;
    bf.SourceConstantAlpha = 255;
    bf.AlphaFormat = AC_SRC_ALPHA;
    AlphaBlend(dc, x, y, sz.cx, sz.cy, mem, 0, 0, sz.cx, sz.cy, bf);
  } else {
    BitBlt(dc, x, y, sz.cx, sz.cy, mem, 0, 0, SRCCOPY);
  }
  SelectObject(mem, old);
  DeleteDC(mem);
}

int TextWidth(HDC dc, const String& s, UINT extra = 0) {
  if (s.empty()) return 0;
  RECT rc{0, 0, 0, 0};
  String copy = s;
  DrawTextW(dc, copy.c_str(), static_cast<int>(copy.size()), &rc, DT_SINGLELINE | DT_CALCRECT | extra);
  return rc.right - rc.left;
}

SIZE Layout(TLevel& l) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  int label = 0, shortcut = 0;
  l.column = kCheck;
  for (const TItem& it : l.items) {
    if (it.Separator()) continue;
    SelectObject(dc, ItemFont(it));
    label = std::max(label, TextWidth(dc, Label(it.text)));
    SelectObject(dc, MenuFont());
    shortcut = std::max(shortcut, TextWidth(dc, Shortcut(it.text), DT_NOPREFIX));
    if (SIZE b = BitmapSize(it.bitmap); b.cx > 0) l.column = std::max<int>(l.column, b.cx + 2 * kImageMargin);
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  int width = l.column + label + (shortcut ? kGap + shortcut : 0) + kArrow;
  int y = 0;
  l.rects.clear();
  for (const TItem& it : l.items) {
    // An item grows to a bitmap taller than the text.
    int h = it.Separator() ? kSeparator : std::max<int>(ItemHeight(), BitmapSize(it.bitmap).cy + 2 * kImageMargin);
    l.rects.push_back(RECT{0, y, width, y + h});
    y += h;
  }
  return SIZE{width + 2 * kBorder, std::max(y, 1) + 2 * kBorder};
}

void PaintMenu(HWND h, TLevel& l) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT rc;
  GetClientRect(h, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_MENU));
  DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  // The items' bitmaps as the menu holds them now: whoever gave them may
  // have put new ones in (and freed the old) since the level opened.
  std::vector<TItem> now = ReadItems(l.menu);
  if (now.size() == l.items.size())
    for (size_t i = 0; i < now.size(); ++i) l.items[i].bitmap = now[i].bitmap;
  for (size_t i = 0; i < l.items.size(); ++i) {
    const TItem& it = l.items[i];
    RECT r = l.rects[i];
    OffsetRect(&r, kBorder, kBorder);
    if (it.Separator()) {
      RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    bool selected = static_cast<int>(i) == l.sel;
    if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(!it.Enabled() ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    if (SIZE b = BitmapSize(it.bitmap); b.cx > 0) {
      int x = r.left + (l.column - b.cx) / 2, y = r.top + (r.bottom - r.top - b.cy) / 2;
      if (it.state & MFS_CHECKED) {
        RECT frame{x - 1, y - 1, x + b.cx + 1, y + b.cy + 1};
        DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
      }
      DrawBitmap(dc, it.bitmap, x, y);
    } else if (it.state & MFS_CHECKED) {
      int x = r.left + (l.column - kCheck) / 2;
      RECT mark{x, r.top, x + kCheck, r.bottom};
      DrawFrameControl(dc, &mark, DFC_MENU, (it.type & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK);
    }
    RECT text{r.left + l.column, r.top, r.right - kArrow, r.bottom};
    String label = Label(it.text), shortcut = Shortcut(it.text);
    SelectObject(dc, ItemFont(it));
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    SelectObject(dc, MenuFont());
    if (!shortcut.empty())
      DrawTextW(dc, shortcut.c_str(), static_cast<int>(shortcut.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    if (it.sub) {
      RECT arrow{r.right - kArrow, r.top, r.right, r.bottom};
      DrawFrameControl(dc, &arrow, DFC_MENU, DFCS_MENUARROW);
    }
  }
  SelectObject(dc, old);
  EndPaint(h, &ps);
}

TLevel* LevelOf(HWND h) {
  if (!gTracker) return nullptr;
  for (TLevel& l : gTracker->levels)
    if (l.wnd == h) return &l;
  return nullptr;
}

LRESULT MenuWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
      if (TLevel* l = LevelOf(h)) {
        PaintMenu(h, *l);
        return 0;
      }
      break;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

void Select(TTracker& t, size_t level, int index);
int Step(const TLevel& l, int from, int step);

void CloseLevelsFrom(TTracker& t, size_t level) {
  while (t.levels.size() > level) {
    TLevel l = t.levels.back();
    t.levels.pop_back();
    DestroyWindow(l.wnd);
    if (t.Notifies()) SendMessage(t.owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(l.menu), 0);
  }
}

void OpenLevel(TTracker& t, HMENU menu, POINT at, UINT align, int parentIndex) {
  if (t.Notifies())
    SendMessage(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                MAKELPARAM(static_cast<WORD>(std::max(parentIndex, 0)), 0));
  TLevel l;
  l.menu = menu;
  l.items = ReadItems(menu);  // after WM_INITMENUPOPUP, which may change them
  SIZE sz = Layout(l);
  if (align & TPM_RIGHTALIGN) at.x -= sz.cx;
  if (align & TPM_CENTERALIGN) at.x -= sz.cx / 2;
  if (align & TPM_BOTTOMALIGN) at.y -= sz.cy;
  if (align & TPM_VCENTERALIGN) at.y -= sz.cy / 2;
  // Kept on the screen: moved back inside where it would leave it.
  SIZE screen = gdi::ScreenSize();
  at.x = std::clamp<int>(at.x, 0, std::max<int>(0, screen.cx - sz.cx));
  at.y = std::clamp<int>(at.y, 0, std::max<int>(0, screen.cy - sz.cy));
  l.wnd = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"#32768", u"", WS_POPUP, at.x, at.y,
                         sz.cx, sz.cy, t.owner, nullptr, nullptr, nullptr);
  t.levels.push_back(std::move(l));
  ShowWindow(t.levels.back().wnd, SW_SHOWNOACTIVATE);
  UpdateWindow(t.levels.back().wnd);
}

void Redraw(const TLevel& l) { InvalidateRect(l.wnd, nullptr, TRUE); }

// WM_MENUSELECT for the item at `index` of `menu`.
void NotifySelect(const TTracker& t, HMENU menu, const TItem& it, int index) {
  if (!t.Notifies()) return;
  UINT f = (it.sub ? MF_POPUP : 0) | (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | MF_HILITE |
           (t.byMouse ? MF_MOUSESELECT : 0);
  UINT id = it.sub ? static_cast<UINT>(index) : it.id;
  SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(f)),
              reinterpret_cast<LPARAM>(menu));
}

void Select(TTracker& t, size_t level, int index) {
  TLevel& l = t.levels[level];
  CloseLevelsFrom(t, level + 1);
  if (l.sel == index) return;
  l.sel = index;
  Redraw(l);
  if (index < 0) return;
  TItem it = l.items[static_cast<size_t>(index)];
  NotifySelect(t, l.menu, it, index);
}

// --- The menu bar ---------------------------------------------------------

// The bar items' places in a band from `left` to `right` whose first row
// starts at `top`: each item as wide as its bitmap and caption with a
// margin on both sides, in rows of SM_CYMENU. An item that would cross the
// band's end starts the next row, unless it is the first of its row: that
// one alone is cut off. `rows` is how many rows it takes.
std::vector<RECT> BarLayout(const std::vector<TItem>& items, int left, int top, int right, int* rows = nullptr) {
  std::vector<RECT> out;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  const int rowHeight = GetSystemMetrics(SM_CYMENU);
  int x = left, y = top, count = 1;
  for (const TItem& it : items) {
    int width = 0;
    if (!it.Separator()) {
      width = TextWidth(dc, Label(it.text)) + 2 * kBarPad;
      if (SIZE b = BitmapSize(it.bitmap); b.cx > 0) width += b.cx + kBarImageGap;
    }
    if (width > 0 && x > left && x + width > right) {
      x = left;
      y += rowHeight;
      ++count;
    }
    out.push_back(RECT{x, y, x + width, y + rowHeight});
    x += width;
  }
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  if (rows) *rows = count;
  return out;
}

// The places of a window's bar items, in its coordinates.
std::vector<RECT> BarLayout(const wm::Window* w, const std::vector<TItem>& items) {
  RECT band = wm::MenuBarRect(w);
  return BarLayout(items, band.left, band.top, band.right);
}

void PaintBar(wm::Window* w, HDC dc) {
  RECT band = wm::MenuBarRect(w);
  FillRect(dc, &band, GetSysColorBrush(COLOR_MENU));
  if (!IsMenu(w->menu)) return;
  std::vector<TItem> items = ReadItems(w->menu);
  std::vector<RECT> rects = BarLayout(w, items);
  int sel = gTracker && gTracker->bar && gTracker->owner == w->hwnd ? gTracker->barSel : -1;
  int saved = SaveDC(dc);
  IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
  SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < items.size(); ++i) {
    const TItem& it = items[i];
    if (it.Separator()) continue;
    bool selected = static_cast<int>(i) == sel;
    if (selected) FillRect(dc, &rects[i], GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(!it.Enabled() ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    RECT text = rects[i];
    if (SIZE b = BitmapSize(it.bitmap); b.cx > 0) {
      DrawBitmap(dc, it.bitmap, text.left + kBarPad, text.top + (text.bottom - text.top - b.cy) / 2);
      text.left += b.cx + kBarImageGap;
    }
    String label = Label(it.text);
    DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  RestoreDC(dc, saved);
}

void RedrawBar(const TTracker& t) {
  wm::Window* w = wm::Find(t.owner);
  if (!w || !wm::ReallyVisible(w)) return;
  HDC dc = GetWindowDC(t.owner);
  PaintBar(w, dc);
  ReleaseDC(t.owner, dc);
}

// The next bar item from the selected one in direction `step`.
int BarStep(const TTracker& t, int step) {
  int n = static_cast<int>(t.barItems.size());
  int i = t.barSel < 0 ? (step > 0 ? n - 1 : 0) : t.barSel;
  for (int k = 0; k < n; ++k) {
    i = (i + step + n) % n;
    if (!t.barItems[static_cast<size_t>(i)].Separator()) return i;
  }
  return -1;
}

// Selects a bar item; with `open` its drop-down shows below it, with its
// first item selected when `first` (as the keyboard opens it).
void SelectBar(TTracker& t, int index, bool open, bool first) {
  CloseLevelsFrom(t, 0);
  if (index != t.barSel) {
    t.barSel = index;
    RedrawBar(t);
    if (index >= 0) NotifySelect(t, t.bar, TItem(t.barItems[static_cast<size_t>(index)]), index);
  }
  if (!open || index < 0 || t.done) return;
  const TItem& it = t.barItems[static_cast<size_t>(index)];
  wm::Window* w = wm::Find(t.owner);
  if (!it.sub || !it.Enabled() || !w || !IsMenu(it.sub)) return;
  POINT o = wm::ScreenOrigin(w);
  const RECT& r = t.barRects[static_cast<size_t>(index)];
  OpenLevel(t, it.sub, POINT{o.x + r.left, o.y + r.bottom}, 0, index);
  if (first && !t.levels.empty()) Select(t, 0, Step(t.levels[0], -1, 1));
}

// A bar item chosen: its drop-down opens, or its command is the answer.
void ChooseBar(TTracker& t, int index) {
  if (index < 0) return;
  const TItem& it = t.barItems[static_cast<size_t>(index)];
  if (it.sub) {
    SelectBar(t, index, true, true);
  } else if (it.Enabled()) {
    SelectBar(t, index, false, false);
    t.chosen = it.id;
    t.done = true;
  }
}

// The bar item under a screen point, -1 for none.
int BarHit(const TTracker& t, POINT screen) {
  wm::Window* w = t.bar ? wm::Find(t.owner) : nullptr;
  if (!w) return -1;
  POINT o = wm::ScreenOrigin(w);
  POINT p{screen.x - o.x, screen.y - o.y};
  RECT band = wm::MenuBarRect(w);
  if (!PtInRect(&band, p)) return -1;
  for (size_t i = 0; i < t.barRects.size(); ++i)
    if (!t.barItems[i].Separator() && PtInRect(&t.barRects[i], p)) return static_cast<int>(i);
  return -1;
}

// Opens the selected item's sub-menu beside it, with nothing selected yet.
bool OpenSub(TTracker& t, size_t level) {
  TLevel& l = t.levels[level];
  if (l.sel < 0) return false;
  const TItem& it = l.items[static_cast<size_t>(l.sel)];
  if (!it.sub || !it.Enabled()) return false;
  if (t.levels.size() > level + 1) return true;
  RECT wr;
  GetWindowRect(l.wnd, &wr);
  RECT ir = l.rects[static_cast<size_t>(l.sel)];
  OpenLevel(t, it.sub, POINT{wr.right - kBorder, wr.top + ir.top}, 0, l.sel);
  return true;
}

void Choose(TTracker& t, size_t level, int index) {
  TLevel& l = t.levels[level];
  if (index < 0) return;
  const TItem& it = l.items[static_cast<size_t>(index)];
  if (it.Separator() || !it.Enabled()) return;
  if (it.sub) {
    Select(t, level, index);
    if (OpenSub(t, level)) Select(t, level + 1, -1);
    return;
  }
  t.chosen = it.id;
  t.done = true;
}

// The next item from `from` in direction `step` that is not a separator.
int Step(const TLevel& l, int from, int step) {
  int n = static_cast<int>(l.items.size());
  int i = from < 0 ? (step > 0 ? n - 1 : 0) : from;
  for (int k = 0; k < n; ++k) {
    i = (i + step + n) % n;
    if (!l.items[static_cast<size_t>(i)].Separator()) return i;
  }
  return -1;
}

// Whether the deepest level's selected item opens a sub-menu.
bool SubAhead(const TTracker& t) {
  const TLevel& l = t.levels.back();
  return l.sel >= 0 && l.items[static_cast<size_t>(l.sel)].sub && l.items[static_cast<size_t>(l.sel)].Enabled();
}

// The keys that belong to the bar: all of them while no drop-down shows;
// in the first drop-down left and right move along the bar (right only
// where no sub-menu opens) and Escape closes it, keeping the bar selected.
bool BarKey(TTracker& t, WPARAM vk) {
  if (!t.bar) return false;
  size_t depth = t.levels.size();
  switch (vk) {
    case VK_LEFT:
      if (depth > 1) return false;
      SelectBar(t, BarStep(t, -1), depth == 1, true);
      return true;
    case VK_RIGHT:
      if (depth > 0 && SubAhead(t)) return false;
      SelectBar(t, BarStep(t, 1), depth > 0, true);
      return true;
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN:
      if (depth > 0) return false;
      ChooseBar(t, t.barSel);
      return true;
    case VK_ESCAPE:
      if (depth > 1) return false;
      if (depth == 1)
        CloseLevelsFrom(t, 0);
      else
        t.done = true;
      return true;
    default: return depth == 0;
  }
}

void Key(TTracker& t, WPARAM vk) {
  if (BarKey(t, vk)) return;
  size_t level = t.levels.size() - 1;
  TLevel& l = t.levels[level];
  switch (vk) {
    case VK_UP: Select(t, level, Step(l, l.sel, -1)); break;
    case VK_DOWN: Select(t, level, Step(l, l.sel, 1)); break;
    case VK_RIGHT:
      if (OpenSub(t, level)) Select(t, level + 1, Step(t.levels[level + 1], -1, 1));
      break;
    case VK_LEFT:
      if (level > 0) CloseLevelsFrom(t, level);
      break;
    case VK_ESCAPE:
      if (level > 0)
        CloseLevelsFrom(t, level);
      else
        t.done = true;
      break;
    case VK_RETURN:
      if (l.sel >= 0) {
        Choose(t, level, l.sel);
        if (!t.done && t.levels.size() > level + 1) Select(t, level + 1, Step(t.levels[level + 1], -1, 1));
      }
      break;
    default: break;
  }
}

// An accelerator: the only item with it is chosen; among several the next
// is selected.
std::vector<int> Hits(const std::vector<TItem>& items, Char ch) {
  ch = static_cast<Char>(std::towlower(ch));
  std::vector<int> hits;
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i].Separator() && Accelerator(items[i].text) == ch) hits.push_back(static_cast<int>(i));
  return hits;
}

// What a character picks among a level's items (or the bar's): the one
// item with it as accelerator is chosen; of several, the next after the
// current one is selected. For a character no item has, the owner answers
// WM_MENUCHAR with what to do: MNC_EXECUTE and MNC_SELECT name an item by
// its position, MNC_CLOSE leaves the menu, and MNC_IGNORE (the default,
// and the answer for a position with no item there) beeps.
struct TPick {
  int execute = -1, select = -1;
};

TPick PickByChar(TTracker& t, Char ch, HMENU menu, bool popup, const std::vector<TItem>& items, int current) {
  TPick pick;
  std::vector<int> hits = Hits(items, ch);
  if (hits.size() == 1) {
    pick.execute = hits[0];
    return pick;
  }
  if (!hits.empty()) {
    auto next = std::upper_bound(hits.begin(), hits.end(), current);
    pick.select = next == hits.end() ? hits[0] : *next;
    return pick;
  }
  LRESULT r = 0;
  if (t.Notifies() && IsWindow(t.owner))
    r = SendMessage(t.owner, WM_MENUCHAR, MAKEWPARAM(ch, popup ? MF_POPUP : 0), reinterpret_cast<LPARAM>(menu));
  WORD how = HIWORD(r);
  int index = LOWORD(r);
  if ((how == MNC_EXECUTE || how == MNC_SELECT) &&
      (static_cast<size_t>(index) >= items.size() || items[static_cast<size_t>(index)].Separator()))
    how = MNC_IGNORE;
  if (how == MNC_EXECUTE)
    pick.execute = index;
  else if (how == MNC_SELECT)
    pick.select = index;
  else if (how == MNC_CLOSE)
    t.done = true;
  else
    MessageBeep(MB_OK);
  return pick;
}

void Character(TTracker& t, Char ch) {
  if (t.bar && t.levels.empty()) {
    TPick pick = PickByChar(t, ch, t.bar, false, t.barItems, t.barSel);
    if (pick.execute >= 0) ChooseBar(t, pick.execute);
    if (pick.select >= 0) SelectBar(t, pick.select, false, false);
    return;
  }
  size_t level = t.levels.size() - 1;
  const TLevel& l = t.levels[level];
  TPick pick = PickByChar(t, ch, l.menu, true, l.items, l.sel);
  if (pick.select >= 0) Select(t, level, pick.select);
  if (pick.execute >= 0) {
    Select(t, level, pick.execute);
    Choose(t, level, pick.execute);
    if (!t.done && t.levels.size() > level + 1) Select(t, level + 1, Step(t.levels[level + 1], -1, 1));
  }
}

// The level and item under a screen point; level -1 outside every menu.
std::pair<int, int> HitTest(const TTracker& t, POINT pt) {
  for (int k = static_cast<int>(t.levels.size()) - 1; k >= 0; --k) {
    const TLevel& l = t.levels[static_cast<size_t>(k)];
    RECT wr;
    GetWindowRect(l.wnd, &wr);
    if (!PtInRect(&wr, pt)) continue;
    POINT c{pt.x - wr.left - kBorder, pt.y - wr.top - kBorder};
    for (size_t i = 0; i < l.rects.size(); ++i)
      if (PtInRect(&l.rects[i], c)) return {k, static_cast<int>(i)};
    return {k, -1};
  }
  return {-1, -1};
}

void Mouse(TTracker& t, const MSG& m, bool& pressedSinceOpen) {
  auto [level, item] = HitTest(t, m.pt);
  bool right = (t.flags & TPM_RIGHTBUTTON) != 0;
  bool down = m.message == WM_LBUTTONDOWN || (right && m.message == WM_RBUTTONDOWN);
  bool up = m.message == WM_LBUTTONUP || (right && m.message == WM_RBUTTONUP);
  // Over the bar: moving follows with the drop-down when one shows, a press
  // on the open item closes the menu, and a click on a command item chooses it.
  if (int bar = level < 0 ? BarHit(t, m.pt) : -1; bar >= 0) {
    if (m.message == WM_MOUSEMOVE) {
      if (bar != t.barSel) SelectBar(t, bar, !t.levels.empty(), false);
    } else if (down) {
      if (bar == t.barSel && !t.levels.empty())
        t.done = true;
      else
        SelectBar(t, bar, true, false);
    } else if (up && bar == t.barSel && !t.barItems[static_cast<size_t>(bar)].sub) {
      ChooseBar(t, bar);
    }
    return;
  }
  // A separator is never selected: over one the mouse is over no item.
  if (item >= 0 && t.levels[static_cast<size_t>(level)].items[static_cast<size_t>(item)].Separator()) item = -1;
  if (m.message == WM_MOUSEMOVE) {
    if (level < 0) return;
    Select(t, static_cast<size_t>(level), item);
    if (item >= 0) {
      pressedSinceOpen = true;  // a release over an item the mouse went to chooses it
      OpenSub(t, static_cast<size_t>(level));
    }
    return;
  }
  if (down || m.message == WM_RBUTTONDOWN || m.message == WM_MBUTTONDOWN) {
    if (level < 0) {
      t.done = true;  // a press outside every menu ends it
      return;
    }
    pressedSinceOpen = true;
    if (item >= 0) Select(t, static_cast<size_t>(level), item);
    return;
  }
  // The release of the press that opened the menu chooses nothing.
  if (up && level >= 0 && item >= 0 && pressedSinceOpen) {
    Select(t, static_cast<size_t>(level), item);
    Choose(t, static_cast<size_t>(level), item);
  }
}

}  // namespace

namespace wm {

void RegisterMenuClass() {
  WNDCLASSEXW wc;
  wc.style = CS_SAVEBITS | CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = &MenuWindowProc;
  wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
  wc.lpszClassName = u"#32768";
  RegisterBuiltinClass(wc);
}

}  // namespace wm

namespace {

// The modal loop both kinds of menu run until something is chosen or the
// menu is left.
void RunLoop(TTracker& t) {
  bool pressed = false;
  while (!t.done && IsWindow(t.owner)) {
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      HWND shown = t.levels.empty() ? t.owner : t.levels[0].wnd;
      SendMessage(t.owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(shown));
      if (t.done || !IsWindow(t.owner)) break;
      if (!PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));  // for the loop that owns it
      break;
    }
    if (CallMsgFilter(&m, MSGF_MENU)) continue;
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
      t.byMouse = true;
      Mouse(t, m, pressed);
      t.byMouse = false;
    } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      TranslateMessage(&m);
      if (m.wParam == VK_MENU || m.wParam == VK_F10)
        t.done = true;
      else
        Key(t, m.wParam);
    } else if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
      if (m.wParam > u' ' || m.wParam == u' ') Character(t, static_cast<Char>(m.wParam));
    } else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) {
      // Keys belong to the menu while it is up.
    } else {
      DispatchMessage(&m);
    }
    if (GetCapture() != t.capture && !t.done) t.done = true;  // someone took the mouse away
  }
}

// Closes what is open and tells the owner the loop is over; the command
// chosen is then the caller's to deliver.
void EndLoop(TTracker& t) {
  CloseLevelsFrom(t, 0);
  if (t.bar) {
    t.barSel = -1;
    RedrawBar(t);
    if (GetCapture() == t.owner) ReleaseCapture();
  }
  // The release of a key that ended the menu does not select the bar again.
  wm::ThisQueue().lastKeyDown = 0;
  if (IsWindow(t.owner)) {
    if (t.Notifies()) SendMessage(t.owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    SendMessage(t.owner, WM_EXITMENULOOP, t.bar ? FALSE : TRUE, 0);
  }
}

struct TTracking {
  explicit TTracking(TTracker& t) { gTracker = &t; }
  ~TTracking() { gTracker = nullptr; }
  TTracking(const TTracking&) = delete;
  TTracking& operator=(const TTracking&) = delete;
};

}  // namespace

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS*) {
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (gTracker) {
    SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
    return FALSE;
  }
  TTracker t;
  t.owner = owner;
  t.flags = flags;
  TTracking tracking(t);
  SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
  if (t.Notifies()) SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  OpenLevel(t, menu, POINT{x, y}, flags, 0);
  t.capture = t.levels[0].wnd;
  SetCapture(t.capture);
  RunLoop(t);
  EndLoop(t);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(t.chosen);
  if (t.chosen && t.Notifies() && IsWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(t.chosen, 0), 0);
  return TRUE;
}

namespace wm {

void PaintMenuBar(Window* w, HDC dc) { PaintBar(w, dc); }

void CancelMenuOf(HWND owner) {
  if (gTracker && gTracker->owner == owner) EndMenu();
}

int MenuBarRows(HMENU menu, int bandWidth) {
  if (!IsMenu(menu)) return 1;
  int rows = 1;
  BarLayout(ReadItems(menu), 0, 0, bandWidth, &rows);
  return rows;
}

void TrackMenuBar(HWND h, UINT command, LPARAM lp) {
  Window* w = Find(h);
  if (!w || gTracker) return;
  if (w->IsChild() || !IsMenu(w->menu)) {
    if (command == SC_KEYMENU && lp) MessageBeep(MB_OK);  // Alt with a letter nothing answers
    return;
  }
  TTracker t;
  t.owner = h;
  t.bar = w->menu;
  t.capture = h;
  TTracking tracking(t);
  SendMessage(h, WM_ENTERMENULOOP, FALSE, 0);
  SendMessage(h, WM_INITMENU, reinterpret_cast<WPARAM>(t.bar), 0);
  // Read after WM_INITMENU, which may change the items.
  if (IsWindow(h) && IsMenu(t.bar) && (w = Find(h))) {
    t.barItems = ReadItems(t.bar);
    t.barRects = BarLayout(w, t.barItems);
    SetCapture(h);
    if (command == SC_MOUSEMENU) {
      int i = BarHit(t, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      t.byMouse = true;
      if (i >= 0) SelectBar(t, i, true, false);
      t.byMouse = false;
    } else if (lp) {
      Character(t, static_cast<Char>(lp));
    } else {
      SelectBar(t, BarStep(t, 1), false, false);
    }
    if (t.barSel < 0) t.done = true;
    RunLoop(t);
  }
  EndLoop(t);
  if (t.chosen && IsWindow(h)) PostMessage(h, WM_COMMAND, MAKEWPARAM(t.chosen, 0), 0);
}

}  // namespace wm

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT out) {
  if (!out) return FALSE;
  // An item of the window's menu bar, open or not.
  if (wm::Window* w = hwnd ? wm::Find(hwnd) : nullptr; w && !w->IsChild() && w->menu == menu && IsMenu(menu)) {
    std::vector<RECT> rects = BarLayout(w, ReadItems(menu));
    if (item >= rects.size()) return FALSE;
    POINT o = wm::ScreenOrigin(w);
    *out = rects[item];
    OffsetRect(out, o.x, o.y);
    return TRUE;
  }
  if (!gTracker) return FALSE;
  for (const TLevel& l : gTracker->levels) {
    if (l.menu != menu || item >= l.rects.size()) continue;
    RECT wr;
    GetWindowRect(l.wnd, &wr);
    *out = l.rects[item];
    OffsetRect(out, wr.left + kBorder, wr.top + kBorder);
    return TRUE;
  }
  return FALSE;
}

BOOL EndMenu() {
  if (!gTracker) return FALSE;
  gTracker->done = true;
  gTracker->chosen = 0;
  return TRUE;
}
