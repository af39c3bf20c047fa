// What the benchmarks report of their rounds. The machines here change
// speed from second to second, so a benchmark times both sides of a
// comparison back to back in each round and reports the median of the
// rounds, which one slow second cannot move.
#pragma once

#include <algorithm>
#include <vector>

namespace bench {

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace bench
