// What the benchmarks report of their rounds. The machines here change
// speed from second to second, so a benchmark times both sides of a
// comparison back to back in each round and reports the median of the
// rounds, which one slow second cannot move.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// How long `f` takes, in milliseconds.
template <class F>
double Ms(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The median over rounds of (work / baseline), each pair timed back to back.
template <class W, class B>
double Ratio(int rounds, W&& work, B&& baseline) {
  std::vector<double> ratios;
  for (int i = 0; i < rounds; ++i) {
    const double b = Ms(baseline);
    const double w = Ms(work);
    ratios.push_back(w / b);
  }
  return Median(ratios);
}

}  // namespace bench
