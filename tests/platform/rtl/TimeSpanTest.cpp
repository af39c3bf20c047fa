// Time spans: their parts, totals, construction from units and the
// arithmetic that refuses to wrap.

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TimeSpan.h"

TEST(TTimeSpanTest, PartsAndTotalsCarryTheSpansSign) {
  TTimeSpan span(1, 2, 3, 4, 5);
  EXPECT_EQ(span.Ticks(), (((1LL * 24 + 2) * 60 + 3) * 60 + 4) * TTimeSpan::TicksPerSecond + 5 * TTimeSpan::TicksPerMillisecond);
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 2);
  EXPECT_EQ(span.Minutes(), 3);
  EXPECT_EQ(span.Seconds(), 4);
  EXPECT_EQ(span.Milliseconds(), 5);
  EXPECT_DOUBLE_EQ(TTimeSpan(0, 90, 0).TotalHours(), 1.5);

  TTimeSpan negative = -span;
  EXPECT_EQ(negative.Days(), -1);
  EXPECT_EQ(negative.Hours(), -2);
  EXPECT_EQ(negative.Milliseconds(), -5);
  EXPECT_EQ(negative.Duration(), span);
  // Parts outside their usual range add up.
  EXPECT_EQ(TTimeSpan(0, 0, 61), TTimeSpan(0, 1, 1));
}

TEST(TTimeSpanTest, FromUnitsRoundsToMilliseconds) {
  struct Case { TTimeSpan got; int64_t ticks; } cases[] = {
      {TTimeSpan::FromMilliseconds(1.4), 1 * TTimeSpan::TicksPerMillisecond},
      {TTimeSpan::FromMilliseconds(1.6), 2 * TTimeSpan::TicksPerMillisecond},
      {TTimeSpan::FromSeconds(0.25), 250 * TTimeSpan::TicksPerMillisecond},
      {TTimeSpan::FromMinutes(-1), -TTimeSpan::TicksPerMinute},
      {TTimeSpan::FromHours(2), 2 * TTimeSpan::TicksPerHour},
      {TTimeSpan::FromDays(0.5), 12 * TTimeSpan::TicksPerHour},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got.Ticks(), c.ticks);
}

TEST(TTimeSpanTest, ArithmeticOutsideTheRangeRaisesInsteadOfWrapping) {
  EXPECT_EQ((TTimeSpan(5) + TTimeSpan(7)).Ticks(), 12);
  EXPECT_EQ((TTimeSpan(5) - TTimeSpan(7)).Ticks(), -2);
  EXPECT_LT(TTimeSpan(1), TTimeSpan(2));
  EXPECT_THROW(TTimeSpan::MaxValue() + TTimeSpan(1), EArgumentOutOfRangeException);
  EXPECT_THROW(TTimeSpan::MinValue() - TTimeSpan(1), EArgumentOutOfRangeException);
  EXPECT_THROW(TTimeSpan::MinValue().Negate(), EIntOverflow);
  EXPECT_THROW(TTimeSpan::MinValue().Duration(), EIntOverflow);
  EXPECT_THROW(TTimeSpan::FromDays(1e20), EArgumentOutOfRangeException);
  EXPECT_THROW(TTimeSpan(2147483647, 0, 0, 0), EArgumentOutOfRangeException);
}
