// Sends 1,000,000 messages to a window with the container unit's three
// popup hooks subscribed and no popup open, and with none subscribed, in
// the same run, and reports the median ratio of the rounds: every message a
// window gets passes the call-window-procedure hook, so an idle popup hook
// must cost little.

#include <cstdio>
#include <vector>

#include "bench/BenchStats.h"
#include "containers/Container.h"
#include "containers/Hooks.h"
#include "platform/rtl/Startup.h"
#include "platform/vcl/UtilityWindows.h"
#include "platform/win/WinUser.h"

namespace {

constexpr int kMessages = 1000000;

void SendAll(HWND wnd) {
  for (int i = 0; i < kMessages; ++i) SendMessage(wnd, WM_USER, static_cast<WPARAM>(i), 0);
}

}  // namespace

int main() {
  TUnitsScope units;
  HWND wnd = AllocateHWnd([](TMessage& m) { m.Result = static_cast<LRESULT>(m.WParam & 1); });
  std::vector<double> with, without, ratios;
  for (int round = 0; round < 7; ++round) {
    containers::FinalizeContainerUnit();
    const double b = bench::Ms([&] { SendAll(wnd); });
    containers::InitializeContainerUnit();
    const double w = bench::Ms([&] { SendAll(wnd); });
    without.push_back(b);
    with.push_back(w);
    ratios.push_back(w / b);
  }
  DeallocateHWnd(wnd);
  std::printf("messages: %d\n", kMessages);
  std::printf("no hooks:    %.1f ms (median of %zu)\n", bench::Median(without), without.size());
  std::printf("popup hooks: %.1f ms (median)\n", bench::Median(with));
  std::printf("ratio:       %.2f (median of the rounds' ratios; target at most 2)\n", bench::Median(ratios));
  return 0;
}
