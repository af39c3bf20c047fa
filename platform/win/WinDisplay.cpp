// The bond between the window layer and the display that shows it: which
// display is installed, which windows the desktop frames, and what the
// desktop does to windows, turned into the messages Windows would send.
#include <algorithm>
#include <atomic>

#include "platform/win/internal/Windows.h"

namespace {
// Holds the one installed display and translates between it and the windows. SetDisplay brings a
// new display up to date with the visible windows, the Display functions turn what the desktop did
// into window calls, and the rest answer questions about frames and sizes. Handlers run by these
// calls may destroy a window, so its handle is looked up again before its data is used.
std::atomic<TDisplay*> gDisplay{nullptr};
}  // namespace

using namespace wm;

TDisplay* SetDisplay(TDisplay* display) {
  TDisplay* old = gDisplay.exchange(display);
  gDisplayThread = std::this_thread::get_id();
  if (display) {
    SIZE s = display->ScreenSize();
    if (s.cx > 0 && s.cy > 0) {
      gdi::SetScreenSize(s.cx, s.cy);
      Desktop()->rect = Desktop()->client = RECT{0, 0, s.cx, s.cy};
    }
    for (Window* t : Desktop()->children)
      if (t->Visible()) {
        display->WindowShown(t->hwnd);
        display->SurfaceChanged(t->hwnd, RECT{0, 0, t->Width(), t->Height()});
      }
  }
  return old;
}

TDisplay* CurrentDisplay() { return gDisplay.load(); }

bool IsDesktopFramed(HWND h) {
  Window* w = Find(h);
  if (!w || w->parent != Desktop()) return false;
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so a plain nonzero test would also accept a
  // window with just a border.
  return (w->style & WS_CAPTION) == WS_CAPTION && !(w->exStyle & WS_EX_TOOLWINDOW);
}

RECT DesktopFrameWidths(HWND h) {
  Window* w = Find(h);
  if (!w || !IsDesktopFramed(h)) return RECT{};
  RECT in = NcInsets(w->style, w->exStyle, false, true);
  int edge = 0;
  if (w->exStyle & WS_EX_CLIENTEDGE) edge += Metric(SM_CXEDGE);
  if (w->exStyle & WS_EX_STATICEDGE) edge += Metric(SM_CXBORDER);
  // NcInsets counts the client edge in, so it comes off each side: insets 6, 25, 6, 6 with an edge
  // of 2 give 4, 23, 4, 4.
  return RECT{in.left - edge, in.top - edge, in.right - edge, in.bottom - edge};
}

bool DesktopTrackSizes(HWND h, SIZE& smallest, SIZE& largest) {
  Window* w = Find(h);
  if (!w) return false;
  MINMAXINFO mmi = DefaultMinMaxInfo(w);
  Send(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  if (!Find(h)) return false;
  smallest = SIZE{mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y};
  // A handler may leave the maximum below the minimum; the minimum then wins, so 300 and 200 give
  // 300.
  largest = SIZE{std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x),
                 std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y)};
  return true;
}

void DisplayWindowMoved(HWND h, const RECT& r) {
  Window* w = Find(h);
  if (!w || w->parent != Desktop()) return;
  // Stops the echo: a report of a place the window already has changes nothing and sends no
  // messages.
  if (EqualRect(&w->rect, &r)) return;
  SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void DisplayWindowState(HWND h, int cmd) {
  Window* w = Find(h);
  if (!w) return;
  if (cmd == SW_MINIMIZE && !(w->style & WS_MINIMIZE)) {
    ShowWindow(h, SW_MINIMIZE);
    return;
  }
  // The desktop has placed a maximised or restored window already: only its
  // state changes here, announced with WM_SIZE of the matching kind.
  DWORD before = w->style;
  if (cmd == SW_MAXIMIZE && !(w->style & WS_MAXIMIZE)) {
    // A minimised window's rectangle is not the one to restore to, so normalRect then keeps its
    // earlier value.
    if (!(w->style & WS_MINIMIZE)) w->normalRect = w->rect;
    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
  } else if (cmd == SW_RESTORE && (w->style & WS_MINIMIZE)) {
    ShowWindow(h, SW_RESTORE);
    return;
  } else if (cmd == SW_RESTORE && (w->style & WS_MAXIMIZE)) {
    w->style &= ~WS_MAXIMIZE;
  }
  if (w->style != before)
    SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DisplayCloseRequested(HWND h) {
  // Posted, so the handler, which may destroy the window, runs from the message loop and not
  // inside the display's call.
  if (IsWindow(h)) PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DisplayExposed(HWND h, const RECT& rc) {
  Window* w = Find(h);
  if (!w) return;
  // Exposed parts are painted again, frame and children included.
  RECT client{rc.left - w->client.left, rc.top - w->client.top, rc.right - w->client.left, rc.bottom - w->client.top};
  RedrawWindow(h, &client, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  if ((w = Find(h))) {
    w->ncPaint = true;
    if (TDisplay* d = CurrentDisplay()) d->SurfaceChanged(h, rc);
  }
}

void DisplayFocus(HWND h, bool focused) {
  Window* w = Find(h);
  if (focused) {
    if (w && w->Visible() && !(w->exStyle & WS_EX_NOACTIVATE) && !(w->style & WS_DISABLED)) ActivateWindow(w, WA_ACTIVE);
  } else if (GetActiveWindow() == h || !w) {
    // A late loss report for a window that is no longer active is ignored, so it cannot deactivate
    // the one that took over.
    ActivateWindow(nullptr, WA_INACTIVE);
  }
}
