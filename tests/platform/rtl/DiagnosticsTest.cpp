// The stop watch: it adds up only the time it runs, and reads as it goes.

#include <gtest/gtest.h>

#include "platform/rtl/Diagnostics.h"
#include "platform/rtl/Threads.h"

TEST(TStopwatchTest, CountsOnlyWhileRunningAndResetsToZero) {
  TStopwatch watch = TStopwatch::Create();
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(watch.ElapsedTicks(), 0);

  watch.Start();
  EXPECT_TRUE(watch.IsRunning());
  Sleep(5);
  watch.Stop();
  int64_t stopped = watch.ElapsedTicks();
  EXPECT_GE(watch.ElapsedMilliseconds(), 4);
  EXPECT_GE(watch.Elapsed().TotalMilliseconds(), 4.0);
  Sleep(5);
  EXPECT_EQ(watch.ElapsedTicks(), stopped);  // stopped: no time passes

  watch.Stop();  // a second stop changes nothing
  EXPECT_EQ(watch.ElapsedTicks(), stopped);
  watch.Start();
  Sleep(2);
  EXPECT_GT(watch.ElapsedTicks(), stopped);  // running: read as it goes, added to before

  watch.Reset();
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(watch.ElapsedTicks(), 0);
}

TEST(TStopwatchTest, StartNewRunsAndElapsedIsInHundredNanosecondTicks) {
  TStopwatch watch = TStopwatch::StartNew();
  EXPECT_TRUE(watch.IsRunning());
  Sleep(3);
  watch.Stop();
  int64_t counted = watch.ElapsedTicks();
  EXPECT_EQ(watch.Elapsed().Ticks(), counted * TTimeSpan::TicksPerSecond / TStopwatch::Frequency());
  EXPECT_TRUE(TStopwatch::IsHighResolution());
  const int64_t first = TStopwatch::GetTimeStamp();
  EXPECT_LE(first, TStopwatch::GetTimeStamp());
}
