/*
 * Measures elapsed time from differences between performance counter readings. Finished runs add
 * up in FElapsed, a run in progress is added on each read, and Elapsed turns counter ticks into
 * span ticks.
 */
#include "platform/rtl/Diagnostics.h"

#include "platform/rtl/Threads.h"

int64_t TStopwatch::Frequency() {
  int64_t frequency = 0;
  QueryPerformanceFrequency(&frequency);
  return frequency;
}

int64_t TStopwatch::GetTimeStamp() {
  int64_t count = 0;
  QueryPerformanceCounter(&count);
  return count;
}

TStopwatch TStopwatch::StartNew() {
  TStopwatch result;
  result.Start();
  return result;
}

void TStopwatch::Reset() {
  FElapsed = 0;
  FRunning = false;
  FStartTimeStamp = 0;
}

void TStopwatch::Start() {
  // Taking a new start stamp here would lose the time already run.
  if (FRunning) return;
  FRunning = true;
  FStartTimeStamp = GetTimeStamp();
}

void TStopwatch::Stop() {
  if (!FRunning) return;
  FElapsed += GetTimeStamp() - FStartTimeStamp;
  FRunning = false;
}

int64_t TStopwatch::ElapsedTicks() const { return FRunning ? FElapsed + GetTimeStamp() - FStartTimeStamp : FElapsed; }

TTimeSpan TStopwatch::Elapsed() const {
  // Scaled in two steps so that hours of nanosecond counts do not overflow.
  int64_t ticks = ElapsedTicks(), frequency = Frequency();
  // At 1,000,000,000 ticks a second, 2,500,000,000 ticks split into 2 and 500,000,000, giving
  // 20,000,000 + 5,000,000 span ticks.
  int64_t whole = ticks / frequency, rest = ticks % frequency;
  return TTimeSpan(whole * TTimeSpan::TicksPerSecond + rest * TTimeSpan::TicksPerSecond / frequency);
}

int64_t TStopwatch::ElapsedMilliseconds() const { return Elapsed().Ticks() / TTimeSpan::TicksPerMillisecond; }
