// The message loop's cost against plain code, in the same run:
//  - a message posted to a window and taken through GetMessage and
//    DispatchMessage to its procedure, against a std::function call;
//  - invalidating a window with 50 painted children and pumping until all
//    have painted, against filling the same 50 rectangles straight into one
//    surface.
// Each figure is the median of per-round ratios: the machines here change
// speed from second to second, and a round's two halves see the same one.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "platform/rtl/Startup.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/WinUser.h"
#include "bench/BenchStats.h"

namespace {

using Clock = std::chrono::steady_clock;

// Volatile, so the compiler must carry out each addition and cannot fold the loop of plain calls
// into one sum.
volatile long gCount = 0;

// Does the same addition for WM_USER as the std::function it is compared with, so the difference
// between the two is the cost of the way there.
LRESULT CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) {
    gCount = gCount + static_cast<long>(w);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// Fills the client area with the brush that the direct fills use. BeginPaint also validates the
// window; without it WM_PAINT would keep coming and the pump would not become idle.
LRESULT ChildProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr int kChildren = 50;
constexpr int kCols = 10, kCell = 48, kGap = 2;

// Cells run left to right, then down, with a gap before the first. Cell 13 is in column 3 of row
// 1: x = 3 * 50 + 2 = 152 and y = 50 + 2 = 52, so it reaches to 200, 100.
RECT CellRect(int i) {
  int x = (i % kCols) * (kCell + kGap) + kGap, y = (i / kCols) * (kCell + kGap) + kGap;
  return RECT{x, y, x + kCell, y + kCell};
}

}  // namespace

int main() {
  TUnitsScope units;
  WNDCLASSW wc;
  wc.lpfnWndProc = &CountingProc;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = u"BenchWindow";
  RegisterClass(&wc);
  wc.lpfnWndProc = &ChildProc;
  // With no class brush there is no background erase, so a child is filled once per paint, as in
  // the direct half.
  wc.hbrBackground = nullptr;
  wc.lpszClassName = u"BenchChild";
  RegisterClass(&wc);

  // Posted messages.
  HWND target = CreateWindowEx(0, u"BenchWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  std::function<void(long)> call = [](long v) { gCount = gCount + v; };
  const int kMessages = 200000;
  std::vector<double> postRatios;
  double postNs = 0, callNs = 0;
  for (int round = 0; round < 7; ++round) {
    auto a = Clock::now();
    MSG m;
    // Each message is taken out before the next is posted, so the figure is for a nearly empty
    // queue and not for a long backlog.
    for (int i = 0; i < kMessages; ++i) {
      PostMessage(target, WM_USER, 1, 0);
      GetMessage(&m, nullptr, 0, 0);
      DispatchMessage(&m);
    }
    auto b = Clock::now();
    // A plain call is far shorter than a trip through the queue, so ten times as many, 2,000,000,
    // are timed and the divisor below grows to match.
    for (int i = 0; i < kMessages * 10; ++i) call(1);
    auto c = Clock::now();
    double post = Seconds(a, b) / kMessages, plain = Seconds(b, c) / (kMessages * 10);
    postRatios.push_back(post / plain);
    // Overwritten in each round: the times printed are the last round's, while the ratio is the
    // median of all seven.
    postNs = post * 1e9;
    callNs = plain * 1e9;
  }

  // Painting.
  int width = kCols * (kCell + kGap) + kGap, height = (kChildren / kCols) * (kCell + kGap) + kGap;
  // The cells make this 502 x 252. WS_CLIPCHILDREN keeps the parent's background erase off the
  // children's area, which would otherwise be filled twice.
  HWND parent = CreateWindowEx(0, u"BenchWindow", u"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width, height,
                               nullptr, nullptr, nullptr, nullptr);
  for (int i = 0; i < kChildren; ++i) {
    RECT r = CellRect(i);
    CreateWindowEx(0, u"BenchChild", u"", WS_CHILD | WS_VISIBLE, r.left, r.top, kCell, kCell, parent,
                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(i + 1)), nullptr, nullptr);
  }
  // Lets the first showing finish before any clock starts.
  TestPumpUntilIdle();
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HBITMAP bmp = CreateBitmap(width, height, 1, 32, nullptr);
  // A new memory DC holds only a 1 x 1 bitmap, so the full-sized one must be selected before the
  // fills reach real pixels. The old one is kept for the cleanup.
  HGDIOBJ old = SelectObject(mem, bmp);
  const int kCycles = 200;
  std::vector<double> paintRatios;
  double cycleUs = 0, plainUs = 0;
  for (int round = 0; round < 7; ++round) {
    auto a = Clock::now();
    for (int i = 0; i < kCycles; ++i) {
      // This only marks the parent and its children as needing paint; the painting happens in the
      // pump that follows, so both belong inside the timing.
      RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      TestPumpUntilIdle();
    }
    auto b = Clock::now();
    // The same 200 cycles of 50 rectangles, 10,000 fills a round, but without the parent's
    // background.
    for (int i = 0; i < kCycles; ++i)
      for (int c = 0; c < kChildren; ++c) {
        RECT r = CellRect(c);
        FillRect(mem, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      }
    auto c = Clock::now();
    double cycle = Seconds(a, b) / kCycles, plain = Seconds(b, c) / kCycles;
    paintRatios.push_back(cycle / plain);
    cycleUs = cycle * 1e6;
    plainUs = plain * 1e6;
  }
  // The bitmap has to be out of the DC before it is deleted, since GDI does not delete one that is
  // still selected.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  // Takes its 50 children with it.
  DestroyWindow(parent);
  DestroyWindow(target);

  std::printf("posted message through the queue: %.0f ns, std::function call: %.1f ns, ratio %.1f (target <= 100)\n",
              postNs, callNs, bench::Median(postRatios));
  std::printf("invalidate and paint of %d children: %.1f us, the same rectangles filled directly: %.1f us, "
              "ratio %.2f (target <= 3)\n",
              kChildren, cycleUs, plainUs, bench::Median(paintRatios));
  return 0;
}
