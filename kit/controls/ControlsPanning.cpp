// The middle-button panning of the base control: an anchor window at the
// press, a cursor for the direction the pointer lies in, and a thread
// timer that scrolls faster the further the pointer is from the anchor.
#include <algorithm>
#include <cstdlib>

#include "kit/controls/Controls.h"
#include "kit/controls/ControlsScrollBars.h"
#include "kit/internal/ControlsInternal.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"
#include "platform/win/WinUser.h"

namespace {

constexpr Integer kMaxSpeed = 12;
// Pixels of distance beyond the neutral zone per step of speed.
constexpr Integer kPixelsPerSpeed = 5;

}  // namespace

void kit_detail::TPanSteering::Steer(const TPoint& p, Integer screenWidth, Integer screenHeight) {
  TRect zone{Anchor.X - Size / 2, Anchor.Y - Size / 2, Anchor.X + Size / 2, Anchor.Y + Size / 2};
  if (!Horizontal) {
    zone.Left = 0;
    zone.Right = screenWidth;
  }
  if (!Vertical) {
    zone.Top = 0;
    zone.Bottom = screenHeight;
  }
  if (zone.Contains(p)) {
    Direction = kit::dirNone;
    Speed = 0;
    return;
  }
  LeftZone = true;
  const Integer dx = p.X - Anchor.X, dy = p.Y - Anchor.Y;
  Integer distance;
  if (!Horizontal || (Vertical && std::abs(dy) >= std::abs(dx))) {
    Direction = dy < 0 ? kit::dirUp : kit::dirDown;
    distance = std::abs(dy);
  } else {
    Direction = dx < 0 ? kit::dirLeft : kit::dirRight;
    distance = std::abs(dx);
  }
  Speed = std::min(kMaxSpeed, (distance - Size / 2) / kPixelsPerSpeed + 1);
}

bool kit_detail::TPanSteering::Tick() {
  ++Ticks;
  return Ticks % (kMaxSpeed + 1 - Speed) == 0;
}

namespace kit {

namespace {

constexpr UINT kTickInterval = 20;  // ms

TCursor DirectionCursor(TwkDirection direction, TCursor neutral) {
  switch (direction) {
    case dirUp: return wkUpScrollCursor;
    case dirRight: return wkRightScrollCursor;
    case dirDown: return wkDownScrollCursor;
    case dirLeft: return wkLeftScrollCursor;
    default: return neutral;
  }
}

void ShowCursor(TCursor cursor) {
  if (TScreen* screen = Screen()) ::SetCursor(screen->Cursors(cursor));
}

// A round top-most window of the bitmap's size centred on the anchor,
// owned by the control's window.
HWND MakeAnchorWindow(HWND owner, HBITMAP bitmap, const TPoint& anchor, Integer w, Integer h) {
  HWND wnd = CreateWindowEx(WS_EX_TOPMOST, u"STATIC", u"", WS_POPUP, anchor.X - w / 2, anchor.Y - h / 2, w, h, owner,
                            nullptr, GetModuleHandle(nullptr), nullptr);
  if (!wnd) return nullptr;
  SetWindowRgn(wnd, CreateEllipticRgn(0, 0, w + 1, h + 1), TRUE);
  ShowWindow(wnd, SW_SHOWNOACTIVATE);
  HDC dc = GetWindowDC(wnd);
  HDC memDC = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memDC, bitmap);
  BitBlt(dc, 0, 0, w, h, memDC, 0, 0, SRCCOPY);
  SelectObject(memDC, old);
  DeleteDC(memDC);
  HRGN frame = CreateEllipticRgn(0, 0, w + 1, h + 1);
  FrameRgn(dc, frame, GetSysColorBrush(COLOR_WINDOWTEXT), 1, 1);
  DeleteObject(frame);
  ReleaseDC(wnd, dc);
  return wnd;
}

bool IsStoppingMouseMessage(UINT msg) {
  return (msg >= WM_LBUTTONDOWN && msg <= WM_MBUTTONDOWN) || (msg >= WM_MBUTTONDBLCLK && msg <= WM_MOUSEHWHEEL);
}

}  // namespace

void TwkControl::PanContent() {
  kit_detail::TPanSteering s;
  s.Horizontal = IsScrollBarShown(FHScrollBar);
  s.Vertical = IsScrollBarShown(FVScrollBar);
  if (!s.Horizontal && !s.Vertical) return;
  auto alive = FLife.Watch();
  FIsScrollingContent = true;
  HWND self = Handle();
  // Where the cursor was at the press: input after it may have moved it on.
  const DWORD pressedAt = GetMessagePos();
  s.Anchor = TPoint{static_cast<int16_t>(pressedAt & 0xFFFF), static_cast<int16_t>((pressedAt >> 16) & 0xFFFF)};
  const char16_t* name = s.Horizontal && s.Vertical ? u"WK_FULLSCROLLBITMAP"
                         : s.Vertical               ? u"WK_VERSCROLLBITMAP"
                                                    : u"WK_HORSCROLLBITMAP";
  HBITMAP bitmap = LoadBitmap(GetModuleHandle(nullptr), name);
  BITMAP info{};
  if (bitmap) GetObject(bitmap, sizeof(info), &info);
  s.Size = info.bmWidth;
  HWND anchorWindow = bitmap ? MakeAnchorWindow(self, bitmap, s.Anchor, info.bmWidth, info.bmHeight) : nullptr;
  const TCursor neutral = s.Horizontal && s.Vertical ? wkFullScrollCursor
                          : s.Horizontal             ? wkHorScrollCursor
                                                     : wkVerScrollCursor;
  ShowCursor(neutral);
  const UINT_PTR timer = SetTimer(nullptr, 0, kTickInterval, nullptr);
  SetCapture(self);
  // Every way out gives back the capture, the timer and the window.
  TScopeExit cleanup([&] {
    if (GetCapture() == self) ReleaseCapture();
    KillTimer(nullptr, timer);
    if (anchorWindow) DestroyWindow(anchorWindow);
    if (bitmap) DeleteObject(bitmap);
    if (*alive) FIsScrollingContent = false;
  });
  s.Speed = 1;
  TPoint last = s.Anchor;
  while (GetCapture() == self) {
    MSG msg;
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_PAINT && anchorWindow && msg.hwnd == anchorWindow) {
      // The window has no frame: its pending frame paint goes too.
      RedrawWindow(anchorWindow, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME);
      continue;
    }
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_ESCAPE) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      break;
    }
    if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer) {
      if (s.Tick()) ScrollContent(s.Direction);
      if (!*alive) return;
      continue;
    }
    if (msg.message == WM_MOUSEMOVE) {
      POINT sp{static_cast<int16_t>(msg.lParam & 0xFFFF), static_cast<int16_t>((msg.lParam >> 16) & 0xFFFF)};
      ::ClientToScreen(msg.hwnd, &sp);
      const TPoint p{sp.x, sp.y};
      if (p != last) {
        last = p;
        s.Steer(p, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        ShowCursor(DirectionCursor(s.Direction, neutral));
      }
      continue;
    }
    if (IsStoppingMouseMessage(msg.message)) break;
    if (msg.message == WM_MBUTTONUP) {
      DispatchMessage(&msg);
      if (!*alive) return;
      // A click without a drag leaves the panning on until the next click.
      if (s.LeftZone) break;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (!*alive) return;
  }
}

}  // namespace kit
