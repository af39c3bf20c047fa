#include "platform/rtl/Processor.h"

#include <cstdlib>
#include <cstring>

namespace {

bool WideVectorsTurnedOff() {
  const char* off = std::getenv("QUILLMAP_NO_WIDE_VECTORS");
  return off && *off && std::strcmp(off, "0") != 0;
}

}  // namespace

bool HasWideVectors() {
#if defined(__x86_64__)
  // The features are read here, not by a constructor that may not have run
  // yet when a static object's constructor is the first to ask.
  static const bool has = !WideVectorsTurnedOff() &&
                          (__builtin_cpu_init(), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                                                     __builtin_cpu_supports("popcnt"));
  return has;
#else
  return false;
#endif
}
