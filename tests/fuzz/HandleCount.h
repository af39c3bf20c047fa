#pragma once
// For the fuzz targets that make GDI objects: every handle made on the way
// is given back.

#include <cstddef>
#include <cstdlib>

#include "platform/win/GdiObjects.h"

// Runs `run` and aborts when it leaves a handle behind. The first use of
// stock objects and caches makes handles that live on, so a run that left
// more handles than it found runs again, and the second run must leave none.
template <class TRun>
void RunLeavingNoHandle(TRun&& run) {
  for (int round = 0; round < 2; ++round) {
    const size_t before = gdi::ObjectCount();
    run();
    if (gdi::ObjectCount() == before) return;
  }
  std::abort();  // a handle leaked
}
