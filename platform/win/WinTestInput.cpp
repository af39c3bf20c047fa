// The test helpers: input reported as a display would report it, pumping,
// and pixels read back from the surfaces.
#include "platform/win/WinTestInput.h"

#include "platform/win/Png.h"
#include "platform/win/internal/Windows.h"

namespace {

// Turns points given in a window's client area into screen points and feeds them to the Inject
// functions as mouse and key input. The helpers that only inject do not pump, so a test calls
// TestPumpUntilIdle to have the messages handled. TestDragInLoop pumps by itself and shares its
// state with a message filter hook through gLoopDrag. Pixels are read without going through the
// queue.
POINT ToScreen(HWND h, int x, int y) {
  POINT p{x, y};
  // A null window means that the point is in screen coordinates already.
  if (h) ClientToScreen(h, &p);
  return p;
}

int ButtonIndex(TTestButton b) { return b == TTestButton::Left ? 0 : b == TTestButton::Right ? 1 : 2; }

// Each call with true needs its match with false, or the keys stay held.
void Shifts(unsigned shift, bool down) {
  if (shift & TestShift) InjectKey(VK_SHIFT, down);
  if (shift & TestCtrl) InjectKey(VK_CONTROL, down);
  if (shift & TestAlt) InjectKey(VK_MENU, down);
}

}  // namespace

void TestMouseMove(HWND h, int x, int y) {
  POINT p = ToScreen(h, x, y);
  InjectMouseMove(p.x, p.y);
}

void TestMouseDown(HWND h, int x, int y, TTestButton b) {
  POINT p = ToScreen(h, x, y);
  InjectMouseButton(ButtonIndex(b), true, p.x, p.y);
}

void TestMouseUp(HWND h, int x, int y, TTestButton b) {
  POINT p = ToScreen(h, x, y);
  InjectMouseButton(ButtonIndex(b), false, p.x, p.y);
}

void TestClick(HWND h, int x, int y, TTestButton b, unsigned shift) {
  Shifts(shift, true);
  TestMouseDown(h, x, y, b);
  TestMouseUp(h, x, y, b);
  Shifts(shift, false);
}

void TestDoubleClick(HWND h, int x, int y, TTestButton b) {
  TestClick(h, x, y, b);
  TestClick(h, x, y, b);
}

void TestDrag(HWND h, POINT from, POINT to, int steps) {
  // Keeps the division below from dividing by zero.
  if (steps < 1) steps = 1;
  TestMouseMove(h, from.x, from.y);
  TestMouseDown(h, from.x, from.y);
  // Multiplying first makes the last move land exactly on the target: 0 to 10 in 4 steps gives 2,
  // 5, 7, 10.
  for (int i = 1; i <= steps; ++i)
    TestMouseMove(h, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
  TestMouseUp(h, to.x, to.y);
}

namespace {

// The points are screen coordinates, fixed before the press, so they hold while the window moves
// or changes size.
struct TLoopDrag {
  POINT from, to;
  int steps;
  int code;
  bool escape;
  bool done = false;
  HHOOK hook = nullptr;
};
// A hook procedure has no parameter for its owner's data, so the drag under way is found here.
TLoopDrag* gLoopDrag = nullptr;

void FinishLoopDrag(TLoopDrag& d) {
  if (d.done) return;
  // Set before injecting, so a filter call that comes in meanwhile does not send the rest twice.
  d.done = true;
  for (int i = 1; i <= d.steps; ++i)
    InjectMouseMove(d.from.x + (d.to.x - d.from.x) * i / d.steps, d.from.y + (d.to.y - d.from.y) * i / d.steps);
  if (d.escape) {
    InjectKey(VK_ESCAPE, true);
    InjectKey(VK_ESCAPE, false);
  }
  InjectMouseButton(0, false, d.to.x, d.to.y);
}

LRESULT LoopDragFilter(int code, WPARAM wp, LPARAM lp) {
  HHOOK hook = gLoopDrag ? gLoopDrag->hook : nullptr;
  // Inside the loop, with the mouse held by it: the rest reaches it however
  // far from the window it goes.
  if (gLoopDrag && code == gLoopDrag->code) FinishLoopDrag(*gLoopDrag);
  return CallNextHookEx(hook, code, wp, lp);
}

}  // namespace

void TestDragInLoop(HWND h, POINT from, POINT to, int steps, int msgFilter, bool escape) {
  TLoopDrag d{ToScreen(h, from.x, from.y), ToScreen(h, to.x, to.y), steps < 1 ? 1 : steps, msgFilter, escape};
  // Kept and put back at the end, so that drags can nest and no pointer to the local d outlives
  // it.
  TLoopDrag* outer = gLoopDrag;
  gLoopDrag = &d;
  d.hook = SetWindowsHookEx(WH_MSGFILTER, &LoopDragFilter, nullptr, 0);
  InjectMouseMove(d.from.x, d.from.y);
  InjectMouseButton(0, true, d.from.x, d.from.y);
  InjectMouseMove(d.from.x, d.from.y);  // what the loop finds first
  TestPumpUntilIdle();
  // Does nothing if the filter already ran; otherwise it releases the button.
  FinishLoopDrag(d);
  TestPumpUntilIdle();
  UnhookWindowsHookEx(d.hook);
  gLoopDrag = outer;
}

void TestWheel(HWND h, int x, int y, int notches, bool horizontal) {
  POINT p = ToScreen(h, x, y);
  InjectMouseWheel(notches * WHEEL_DELTA, horizontal, p.x, p.y);
}

void TestKeyDown(BYTE vk) { InjectKey(vk, true); }
void TestKeyUp(BYTE vk) { InjectKey(vk, false); }

void TestPressKey(BYTE vk, unsigned shift) {
  Shifts(shift, true);
  InjectKey(vk, true);
  InjectKey(vk, false);
  Shifts(shift, false);
}

void TestTypeText(const String& text) {
  for (char16_t c : text) {
    // The low byte is the key and the high byte the shift state: 'A' gives 0x141, key 0x41 with
    // Shift.
    SHORT scan = VkKeyScan(c);
    if (scan == -1) {
      // Not on the layout: the input method delivers it with a packet key.
      InjectKey(VK_PACKET, true, c);
      InjectKey(VK_PACKET, false);
      continue;
    }
    unsigned shift = ((scan & 0x100) ? TestShift : 0) | ((scan & 0x200) ? TestCtrl : 0) | ((scan & 0x400) ? TestAlt : 0);
    TestPressKey(static_cast<BYTE>(scan & 0xFF), shift);
  }
}

int TestPumpUntilIdle(int limit) {
  int n = 0;
  MSG m;
  // The limit is tested first, so no message is removed and then left undispatched.
  while (n < limit && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    ++n;
    // The quit message is counted too, and ends the pumping.
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));  // left for the loop that owns it
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return n;
}

COLORREF TestReadPixel(HWND h, int x, int y) {
  wm::Window* w = wm::Find(h);
  if (!w) return CLR_INVALID;
  wm::Window* top = wm::TopLevel(w);
  if (!top || !top->surface) return CLR_INVALID;
  if (x < 0 || y < 0 || x >= w->client.right - w->client.left || y >= w->client.bottom - w->client.top)
    return CLR_INVALID;
  POINT off = wm::OffsetInTop(w);
  // The client area starts inside the window, so its origin is added to the window's offset.
  int sx = off.x + w->client.left + x, sy = off.y + w->client.top + y;
  const gdi::Surface& s = top->surface->s;
  // A window may reach beyond the surface it is drawn on.
  if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) return CLR_INVALID;
  return gdi::ToColor(s.Row32(sy)[sx]) & 0xFFFFFF;
}

COLORREF TestReadScreenPixel(int x, int y) {
  HDC dc = GetDC(nullptr);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}

bool TestSaveWindowPng(HWND h, const String& path) {
  // GetWindowDC starts at the window's corner, so the frame is included.
  HDC src = h ? GetWindowDC(h) : GetDC(nullptr);
  if (!src) return false;
  int w, hgt;
  if (h) {
    RECT r;
    GetWindowRect(h, &r);
    w = r.right - r.left;
    hgt = r.bottom - r.top;
  } else {
    w = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    hgt = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  }
  bool ok = false;
  if (w > 0 && hgt > 0) {
    HDC mem = CreateCompatibleDC(src);
    HBITMAP bmp = CreateCompatibleBitmap(src, w, hgt);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, hgt, src, 0, 0, SRCCOPY);
    // The bitmap must leave mem before it can be deleted.
    SelectObject(mem, old);
    ok = SavePng(bmp, path) != FALSE;
    DeleteObject(bmp);
    DeleteDC(mem);
  }
  ReleaseDC(h, src);
  return ok;
}
