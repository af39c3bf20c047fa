// Cursors and icons of the system, the cursor shown, and the caret: one per
// process, drawn by inverting its rectangle on its window and blinking on
// the layer's own timer.
#include <map>

#include "platform/win/LastError.h"
#include "platform/win/internal/Windows.h"

namespace wm {

namespace {

// Stock cursors are made on first load and kept, so the same id gives the same handle each time.
// The ids map goes the other way for StockCursorId. The cursor shows while showCount is 0 or more,
// and current is remembered even while it is hidden.
struct CursorState {
  std::map<uintptr_t, HCURSOR> stock;
  std::map<HCURSOR, uintptr_t> ids;
  std::map<uintptr_t, HICON> icons;
  HCURSOR current = nullptr;
  int showCount = 0;
};
CursorState& C() {
  static CursorState c;
  return c;
}

// The caret is visible only when hidden is 0, and even then drawn alternates as it blinks.
// Position, size and bitmap must not change while drawn is true, because erasing repeats the same
// inversion in the same place.
struct Caret {
  HWND hwnd = nullptr;
  HBITMAP bitmap = nullptr;
  int width = 0, height = 0;
  POINT pos{0, 0};
  int hidden = 1;       // ShowCaret calls owed before it shows
  bool drawn = false;   // inverted on the window right now
  UINT blink = 530;
};
Caret& K() {
  static Caret k;
  return k;
}
// One id for setting and stopping the blink timer, so the two always refer to the same one.
constexpr UINT_PTR kCaretTimer = 0xFFFF0002;

// A blank image of the system's size: the shapes a person sees come from
// the display (X cursors), so only the hot spot matters here.
HICON MakeBlank(bool icon, DWORD hotX, DWORD hotY) {
  int cx = Metric(icon ? SM_CXICON : SM_CXCURSOR), cy = Metric(icon ? SM_CYICON : SM_CYCURSOR);
  ICONINFO ii;
  ii.fIcon = icon;
  ii.xHotspot = hotX;
  ii.yHotspot = hotY;
  ii.hbmMask = CreateBitmap(cx, cy, 1, 1, nullptr);
  ii.hbmColor = CreateBitmap(cx, cy, 1, 32, nullptr);
  HICON h = CreateIconIndirect(&ii);
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  return h;
}

// Shapes that point at something have their spot at the tip, such as the top middle for the up
// arrow; symmetric ones have it at the centre. Ids not listed, the arrow among them, use the top
// left corner.
POINT HotSpot(uintptr_t id) {
  switch (id) {
    case IDC_IBEAM: return POINT{16, 16};
    case IDC_CROSS: case IDC_SIZEALL: case IDC_SIZENWSE: case IDC_SIZENESW: case IDC_SIZEWE: case IDC_SIZENS:
    case IDC_SIZE: case IDC_NO: case IDC_WAIT: return POINT{16, 16};
    case IDC_UPARROW: return POINT{16, 0};
    case IDC_HAND: return POINT{6, 0};
    default: return POINT{0, 0};
  }
}

// Toggles the caret: each of the three ways of drawing is an exclusive or, so a second call
// restores the pixels. When the window or its DC is not available nothing is drawn and the flag
// keeps its value.
void DrawCaret() {
  Caret& k = K();
  if (!k.hwnd || !IsWindow(k.hwnd)) return;
  HDC dc = GetDC(k.hwnd);
  if (!dc) return;
  // A bitmap value of 1 is a marker, not a handle, so it must not be selected into a DC.
  if (k.bitmap && reinterpret_cast<uintptr_t>(k.bitmap) > 1) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, k.bitmap);
    BitBlt(dc, k.pos.x, k.pos.y, k.width, k.height, mem, 0, 0, SRCINVERT);
    SelectObject(mem, old);
    DeleteDC(mem);
  } else {
    RECT r{k.pos.x, k.pos.y, k.pos.x + k.width, k.pos.y + k.height};
    if (k.bitmap) {  // (HBITMAP)1: a gray caret
      HGDIOBJ old = SelectObject(dc, GetStockObject(GRAY_BRUSH));
      PatBlt(dc, r.left, r.top, k.width, k.height, PATINVERT);
      SelectObject(dc, old);
    } else {
      InvertRect(dc, &r);
    }
  }
  ReleaseDC(k.hwnd, dc);
  k.drawn = !k.drawn;
}

void EraseCaret() {
  if (K().drawn) DrawCaret();
}

// The timer may keep running while the caret is hidden; those ticks are ignored here, so that
// hidden 0 is the only state in which it appears.
void Blink(HWND, UINT, UINT_PTR, DWORD) {
  Caret& k = K();
  if (k.hidden > 0 || !k.hwnd) return;
  DrawCaret();
}

}  // namespace

// Opposite edges and corners share a cursor, and the grow box acts as a bottom right corner. Null
// means the hit is not on a sizing part.
HCURSOR SizeCursorFor(LRESULT hit) {
  switch (hit) {
    case HTLEFT: case HTRIGHT: return LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SIZEWE));
    case HTTOP: case HTBOTTOM: return LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SIZENS));
    case HTTOPLEFT: case HTBOTTOMRIGHT: return LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SIZENWSE));
    case HTTOPRIGHT: case HTBOTTOMLEFT: return LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SIZENESW));
    case HTGROWBOX: return LoadCursor(nullptr, MAKEINTRESOURCE(IDC_SIZENWSE));
    default: return nullptr;
  }
}

// Erases before painting, while the pixels under the caret are still those it inverted; afterwards
// the inversion would leave a mark. Each call must be matched by ShowCaretAfterPaint, which
// redraws only if no other hide is outstanding.
void HideCaretForPaint(Window* w) {
  Caret& k = K();
  if (k.hwnd == w->hwnd) {
    EraseCaret();
    ++k.hidden;
  }
}

void ShowCaretAfterPaint(Window* w) {
  Caret& k = K();
  if (k.hwnd == w->hwnd && k.hidden > 0 && --k.hidden == 0) DrawCaret();
}

// Does not erase, as the window's pixels go with it. Clearing hwnd makes later caret calls fail
// until CreateCaret runs again.
void CaretWindowGone(Window* w) {
  Caret& k = K();
  if (k.hwnd == w->hwnd) {
    k.drawn = false;
    KillSystemTimer(k.hwnd, kCaretTimer);
    k.hwnd = nullptr;
  }
}

}  // namespace wm

using namespace wm;

uintptr_t StockCursorId(HCURSOR c) {
  auto it = C().ids.find(c);
  return it == C().ids.end() ? 0 : it->second;
}

HCURSOR LoadCursor(HINSTANCE inst, LPCWSTR name) {
  if (!inst && IS_INTRESOURCE(name)) {
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // Two separate runs of ids are accepted, with 32647 left out of the second; anything else
    // fails before a handle is made or cached.
    bool known = (id >= IDC_ARROW && id <= IDC_UPARROW) || (id >= IDC_SIZE && id <= IDC_HELP && id != 32647);
    if (!known) {
      SetLastError(ERROR_INVALID_CURSOR_HANDLE);
      return nullptr;
    }
    auto& st = C().stock;
    auto it = st.find(id);
    if (it != st.end()) return it->second;
    POINT hot = HotSpot(id);
    HCURSOR c = MakeBlank(false, static_cast<DWORD>(hot.x), static_cast<DWORD>(hot.y));
    st[id] = c;
    C().ids[c] = id;
    return c;
  }
  return static_cast<HCURSOR>(LoadImageW(inst, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HICON LoadIcon(HINSTANCE inst, LPCWSTR name) {
  if (!inst && IS_INTRESOURCE(name)) {
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // Unlike LoadCursor, an unknown id fails without setting the last error.
    if (id < IDI_APPLICATION || id > IDI_WINLOGO) return nullptr;
    auto& icons = C().icons;
    auto it = icons.find(id);
    if (it != icons.end()) return it->second;
    HICON i = MakeBlank(true, 16, 16);
    icons[id] = i;
    return i;
  }
  return static_cast<HICON>(LoadImageW(inst, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}

HCURSOR SetCursor(HCURSOR c) {
  HCURSOR old = C().current;
  // Setting the same cursor again, as happens on many mouse moves, does not bother the display.
  if (old == c) return old;
  C().current = c;
  // While the cursor is hidden the display is told null, and ShowCursor passes on the remembered
  // one when the count returns to 0.
  if (TDisplay* d = CurrentDisplay()) d->CursorChanged(C().showCount >= 0 ? c : nullptr);
  return old;
}

HCURSOR GetCursor() { return C().current; }

int ShowCursor(BOOL show) {
  // Calls nest: from 0, two hides give -2, and two shows are needed before the cursor is back.
  int n = show ? ++C().showCount : --C().showCount;
  if (TDisplay* d = CurrentDisplay()) d->CursorChanged(n >= 0 ? C().current : nullptr);
  return n;
}

// ---------------------------------------------------------------------------
// The caret

BOOL CreateCaret(HWND h, HBITMAP bmp, int width, int height) {
  if (!Check(h)) return FALSE;
  // There is one caret for the process, so the old one is erased first, with its own position and
  // size, before the fields are overwritten.
  DestroyCaret();
  Caret& k = K();
  k.hwnd = h;
  k.bitmap = bmp;
  // A real bitmap decides the size and the arguments are ignored. Otherwise a width or height of 0
  // or less becomes the border metric, so (nullptr, 0, 16) gives a thin bar 16 high.
  if (bmp && reinterpret_cast<uintptr_t>(bmp) > 1) {
    BITMAP bm;
    GetObjectW(bmp, sizeof bm, &bm);
    width = bm.bmWidth;
    height = bm.bmHeight;
  }
  k.width = width > 0 ? width : Metric(SM_CXBORDER);
  k.height = height > 0 ? height : Metric(SM_CYBORDER);
  k.pos = POINT{0, 0};
  // A new caret starts hidden and needs one ShowCaret; the timer set below ticks without effect
  // until then.
  k.hidden = 1;
  k.drawn = false;
  SetSystemTimer(h, kCaretTimer, k.blink, &Blink);
  return TRUE;
}

BOOL DestroyCaret() {
  Caret& k = K();
  if (!k.hwnd) return FALSE;
  EraseCaret();
  if (IsWindow(k.hwnd)) KillSystemTimer(k.hwnd, kCaretTimer);
  k.hwnd = nullptr;
  k.bitmap = nullptr;
  return TRUE;
}

BOOL ShowCaret(HWND h) {
  Caret& k = K();
  // A null window stands for whichever owns the caret. Showing one that is already visible fails,
  // so the count cannot drop below 0.
  if (!k.hwnd || (h && h != k.hwnd) || k.hidden == 0) return FALSE;
  if (--k.hidden == 0) {
    DrawCaret();
    SetSystemTimer(k.hwnd, kCaretTimer, k.blink, &Blink);
  }
  return TRUE;
}

BOOL HideCaret(HWND h) {
  Caret& k = K();
  if (!k.hwnd || (h && h != k.hwnd)) return FALSE;
  // Erasing a caret that is not drawn does nothing, so repeated hides only raise the count, and
  // each needs its own ShowCaret.
  EraseCaret();
  ++k.hidden;
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  Caret& k = K();
  if (!k.hwnd) return FALSE;
  // An unchanged position leaves the blink phase alone.
  if (k.pos.x == x && k.pos.y == y) return TRUE;
  // Must come before the new position is stored, since the erasing draw uses k.pos.
  EraseCaret();
  k.pos = POINT{x, y};
  if (k.hidden == 0) {
    DrawCaret();
    // Setting the timer again under the same id is meant to begin a full period with the caret
    // drawn, so it stays visible while it moves.
    SetSystemTimer(k.hwnd, kCaretTimer, k.blink, &Blink);
  }
  return TRUE;
}

BOOL GetCaretPos(LPPOINT p) {
  if (!p || !K().hwnd) return FALSE;
  *p = K().pos;
  return TRUE;
}

BOOL GetGUIThreadInfo(DWORD, LPGUITHREADINFO gui) {
  if (!gui || gui->cbSize != sizeof(GUITHREADINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Caret& k = K();
  *gui = GUITHREADINFO{};
  gui->hwndActive = GetActiveWindow();
  gui->hwndFocus = GetFocus();
  gui->hwndCapture = GetCapture();
  gui->hwndCaret = k.hwnd;
  if (k.hwnd) {
    gui->rcCaret = RECT{k.pos.x, k.pos.y, k.pos.x + k.width, k.pos.y + k.height};
    // Reports that the caret is not hidden, whichever half of the blink it is in.
    if (k.hidden == 0) gui->flags |= GUI_CARETBLINKING;
  }
  return TRUE;
}

UINT GetCaretBlinkTime() { return K().blink; }

BOOL SetCaretBlinkTime(UINT ms) {
  // Zero selects the default of 530 milliseconds; an existing caret takes up the new period at
  // once.
  K().blink = ms ? ms : 530;
  if (K().hwnd) SetSystemTimer(K().hwnd, kCaretTimer, K().blink, &Blink);
  return TRUE;
}
