#pragma once
// A stop watch over the high-resolution counter, the run-time library's
// TStopwatch: elapsed time adds up over every Start..Stop while it runs,
// and reads as it goes.

#include <cstdint>

#include "platform/rtl/TimeSpan.h"

struct TStopwatch {
  // Counter ticks per second, and whether the counter is finer than a
  // millisecond (always, here).
  static int64_t Frequency();
  static bool IsHighResolution() { return true; }
  // The counter now.
  static int64_t GetTimeStamp();

  // Stopped at zero.
  static TStopwatch Create() { return TStopwatch(); }
  // Running from now.
  static TStopwatch StartNew();

  void Reset();
  // Nothing when running already.
  void Start();
  // Nothing when stopped already.
  void Stop();

  bool IsRunning() const { return FRunning; }
  TTimeSpan Elapsed() const;
  int64_t ElapsedMilliseconds() const;
  // In counter ticks (Frequency a second), not in the span's 100 ns.
  int64_t ElapsedTicks() const;

 private:
  int64_t FElapsed = 0;
  bool FRunning = false;
  int64_t FStartTimeStamp = 0;
};
