#pragma once
// The fuzz targets' own invariants: a broken one is a fault as a crash is,
// so it ends the run, and libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}
