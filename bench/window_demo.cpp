// A window for a person to try the window layer with under X11: a form with
// a few painted children (one counts clicks, one scrolls, one follows the
// keyboard focus) and a hint in the status band. It runs until the form is
// closed. With --screenshot FILE it saves what the screen shows once the
// form has painted, and ends: that is how it is tried under Xvfb.
//
//   DISPLAY=:1 build/release/bench/window_demo
//   DISPLAY=:1 build/release/bench/window_demo --screenshot /tmp/demo.png

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/display/Display.h"
#include "platform/display/X11Display.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Startup.h"
#include "platform/win/Png.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/WinUser.h"
#include "tests/platform/win/GdiTestSurface.h"

namespace {

// State that PanelProc shares with main. gScroll counts rows, not pixels, and PanelProc holds it
// within 0 to 12.
int gClicks = 0;
int gScroll = 0;
// Each handle stays null until its CreateWindowEx call in main returns. PanelProc tells the panels
// apart by comparing against these, so a message that arrives during creation matches none of
// them.
HWND gClickPanel = nullptr, gScrollPanel = nullptr, gFocusPanel = nullptr, gStatus = nullptr;

// DrawTextW takes a writable rectangle, so it gets a copy. The transparent mode keeps the fill
// beneath visible between the glyphs, and the previous font goes back into the DC before
// returning.
void Text(HDC dc, const RECT& r, const String& s, COLORREF c, UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE) {
  RECT t = r;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, c);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &t, flags);
  SelectObject(dc, old);
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// One procedure serves both panel classes. Painting branches on the window handle and reads the
// globals afresh, so a handler changes state and invalidates instead of drawing.
LRESULT PanelProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      if (h == gClickPanel) {
        Fill(dc, r, gClicks % 2 ? RGB(70, 140, 90) : RGB(60, 110, 190));
        Text(dc, r, u"Clicks: " + IntToStr(gClicks), RGB(255, 255, 255));
      } else if (h == gScrollPanel) {
        Fill(dc, r, RGB(250, 250, 245));
        for (int i = 0; i < 20; ++i) {
          // Rows are 18 pixels high and start 4 pixels down. With gScroll at 12, row 12 has its
          // top at 4 and row 19 at 4 + 7 * 18 = 130, while rows 0 to 11 get negative tops and are
          // clipped.
          RECT line{6, 4 + (i - gScroll) * 18, r.right, 22 + (i - gScroll) * 18};
          Text(dc, line, u"Unit" + IntToStr(i + 1) + u".pas", RGB(30, 30, 30), DT_LEFT | DT_SINGLELINE);
        }
      } else if (h == gFocusPanel) {
        bool focused = GetFocus() == h;
        Fill(dc, r, focused ? RGB(255, 230, 150) : RGB(235, 235, 235));
        Text(dc, r, focused ? u"Focused: type Tab" : u"Click to focus", RGB(60, 40, 0));
        if (focused) DrawFocusRect(dc, &r);
      } else if (h == gStatus) {
        Fill(dc, r, GetSysColor(COLOR_3DFACE));
        Text(dc, r, u"Quillmap window layer demo: click, scroll, type", GetSysColor(COLOR_BTNTEXT),
             DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      // Moving the focus sends WM_KILLFOCUS and WM_SETFOCUS to the panels concerned. Both
      // invalidate, which is how the focus panel changes its colour and text.
      SetFocus(h);
      if (h == gClickPanel) {
        ++gClicks;
        InvalidateRect(h, nullptr, FALSE);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateRect(h, nullptr, FALSE); return 0;
    case WM_KEYDOWN:
      if (w == VK_TAB) SetFocus(h == gFocusPanel ? gClickPanel : gFocusPanel);
      return 0;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL: {
      // The step is in rows. One wheel notch away from the user is +120, giving -120 / 120 * 3 =
      // -3, three rows up; the integer division turns less than a full notch into 0.
      int delta = m == WM_MOUSEWHEEL ? -GET_WHEEL_DELTA_WPARAM(w) / WHEEL_DELTA * 3
                                     : (LOWORD(w) == SB_LINEDOWN ? 1 : LOWORD(w) == SB_LINEUP ? -1
                                        : LOWORD(w) == SB_PAGEDOWN ? 5 : LOWORD(w) == SB_PAGEUP ? -5 : 0);
      // A thumb drag reports an absolute position, so the current one is subtracted to make it a
      // step. The message check matters because a wheel message keeps key flags in the low word,
      // and left button plus Shift (1 + 4) equals SB_THUMBTRACK (5).
      if (LOWORD(w) == SB_THUMBTRACK && m == WM_VSCROLL) delta = static_cast<short>(HIWORD(w)) - gScroll;
      // The upper limit 12 is the last scroll position, 19 - 8 + 1, from the range and page that
      // main sets. Change them together.
      int next = std::max(0, std::min(gScroll + delta, 12));
      if (next != gScroll) {
        // Must run before gScroll changes, as the distance needs the old value: from row 2 to row
        // 5 it is (2 - 5) * 18 = -54, so the pixels move up and the uncovered strip is repainted
        // with the new gScroll.
        ScrollWindowEx(h, 0, (gScroll - next) * 18, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
        gScroll = next;
        SetScrollPos(h, SB_VERT, gScroll, TRUE);
      }
      return 0;
    }
    default: return DefWindowProc(h, m, w, l);
  }
}

LRESULT FormProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The quit message makes GetMessage return 0, which ends the loop in main.
  if (m == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  if (m == WM_SIZE) {
    int cw = LOWORD(l), ch = HIWORD(l);
    // The status band keeps the bottom 24 pixels. The list keeps a 12 pixel margin on the right
    // (170 - 158), and its height leaves 12 above, 12 below and 24 for the band.
    MoveWindow(gStatus, 0, ch - 24, cw, 24, TRUE);
    MoveWindow(gScrollPanel, cw - 170, 12, 158, ch - 48, TRUE);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

bool SaveScreen(TDisplay* display, const char* path) {
  String file = UTF8Decode(path);
  auto* x11 = dynamic_cast<TX11Display*>(display);
  // Without an X11 display there is no screen to capture, so the window layer's own picture is
  // saved instead.
  if (!x11) return TestSaveWindowPng(nullptr, file);
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (!x11->CaptureScreen(px, w, h)) return false;
  uint32_t* bits = nullptr;
  HBITMAP bmp = CreateTopDownDib32(w, h, &bits);
  if (!bmp) return false;
  // One copy is enough because 32-bit rows have no padding and the bitmap is top-down.
  std::memcpy(bits, px.data(), px.size() * 4);
  bool ok = SavePng(bmp, file) != FALSE;
  DeleteObject(bmp);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  TUnitsScope units;
  const char* screenshot = nullptr;
  // The bound leaves room for the file name, so a trailing --screenshot with nothing after it is
  // ignored.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = argv[i + 1];
  TDisplay* display = OpenDefaultDisplay();
  bool x11 = dynamic_cast<TX11Display*>(display) != nullptr;
  if (!x11 && !screenshot) {
    std::printf("No X display (DISPLAY is not set): the demo would run unseen. Set DISPLAY, or pass --screenshot FILE.\n");
    CloseDisplay();
    return 1;
  }

  WNDCLASSW wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &FormProc;
  wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_ARROW));
  wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
  wc.lpszClassName = u"QuillmapDemoForm";
  RegisterClass(&wc);
  // The same structure is registered three times, and fields not set again carry over: the button
  // class keeps PanelProc and the null brush.
  wc.lpfnWndProc = &PanelProc;
  // No background brush: PanelProc fills the whole client area itself, so an erase first would
  // only flicker.
  wc.hbrBackground = nullptr;
  wc.lpszClassName = u"QuillmapDemoPanel";
  RegisterClass(&wc);
  wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_HAND));
  wc.lpszClassName = u"QuillmapDemoButton";
  RegisterClass(&wc);

  HWND form = CreateWindowEx(0, u"QuillmapDemoForm", u"Quillmap window demo", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                             60, 40, 480, 320, nullptr, nullptr, nullptr, nullptr);
  gClickPanel = CreateWindowEx(WS_EX_CLIENTEDGE, u"QuillmapDemoButton", u"", WS_CHILD | WS_VISIBLE, 12, 12, 140, 80,
                               form, nullptr, nullptr, nullptr);
  gFocusPanel = CreateWindowEx(0, u"QuillmapDemoPanel", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 12, 104, 140, 60,
                               form, nullptr, nullptr, nullptr);
  gScrollPanel = CreateWindowEx(WS_EX_CLIENTEDGE, u"QuillmapDemoPanel", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 300,
                                12, 158, 240, form, nullptr, nullptr, nullptr);
  // The position and width are placeholders until FormProc handles WM_SIZE.
  gStatus = CreateWindowEx(0, u"QuillmapDemoPanel", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 24, form, nullptr, nullptr,
                           nullptr);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 19;
  si.nPage = 8;
  SetScrollInfo(gScrollPanel, SB_VERT, &si, TRUE);
  RECT cr;
  GetClientRect(form, &cr);
  SendMessage(form, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.right, cr.bottom));  // the children exist now
  ShowWindow(form, SW_SHOW);
  UpdateWindow(form);

  if (screenshot) {
    // Paint, let the server show it, then look.
    for (int i = 0; i < 20; ++i) {
      // Painting happens inside the pump, and the server may answer with further events, hence the
      // repeated turns.
      TestPumpUntilIdle();
      if (auto* d = dynamic_cast<TX11Display*>(display)) {
        d->Flush();
        d->Sync();
        d->WaitEvents(10);
      }
    }
    bool ok = SaveScreen(display, screenshot);
    std::printf("%s %s\n", ok ? "saved" : "could not save", screenshot);
    DestroyWindow(form);
    CloseDisplay();
    return ok ? 0 : 1;
  }
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  CloseDisplay();
  return 0;
}
