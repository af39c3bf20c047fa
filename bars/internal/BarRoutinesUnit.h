#pragma once
// The start and stop of the bar routines' unit-level values: the screen's
// colour depth and the checker brush.

namespace bars_detail {

void StartBarRoutines();
// Frees the checker brush; until the next start no brush is made again.
void StopBarRoutines();

}  // namespace bars_detail
