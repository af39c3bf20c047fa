/*
 * Tests date and time values held as a floating-point count of days, where 0 is 1899-12-30 and the
 * fraction is the time of day. The tests go from encoding and decoding through formatting,
 * stepping and measuring to Unix times and reading text. Many of them turn a value back into
 * calendar parts with Decode and compare those, because the parts are exact while the fraction
 * often is not. Tests that depend on the offset from UTC run under a fixture that sets TZ for the
 * process and restores it. Negative values get extra attention, since their fraction still counts
 * forward from midnight.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {

// Calendar parts of a value, compared field by field, so one expectation covers the whole date and
// time down to the millisecond.
struct TStamp {
  Word Year, Month, Day, Hour, Min, Sec, MSec;
  bool operator==(const TStamp&) const = default;
};

TStamp Decode(TDateTime v) {
  TStamp s{};
  DecodeDateTime(v, s.Year, s.Month, s.Day, s.Hour, s.Min, s.Sec, s.MSec);
  return s;
}

// GoogleTest finds this by argument-dependent lookup and uses it to print a stamp in failure
// messages, so it has to stay in the same namespace as TStamp.
void PrintTo(const TStamp& s, std::ostream* os) {
  *os << s.Year << "-" << s.Month << "-" << s.Day << " " << s.Hour << ":" << s.Min << ":" << s.Sec << "." << s.MSec;
}

// Runs a test in a fixed time zone (central Europe, with summer time) given
// as a POSIX rule, so that it needs no zone files and does not depend on the
// machine's zone; the previous zone comes back afterwards.
class TFixedZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is copied before setenv runs, because the pointer from getenv may not survive the
    // change. An unset TZ leaves FOldZone empty, which differs from a TZ set to an empty string.
    if (const char* tz = std::getenv("TZ")) FOldZone = tz;
    // POSIX offsets count westward, so CET-1 means UTC+1. Summer time runs from the last Sunday of
    // March at 2:00, the default hour, to the last Sunday of October at 3:00 summer time.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // The C library takes up the new TZ here; setenv alone changes just the environment.
    tzset();
  }
  void TearDown() override {
    if (FOldZone) setenv("TZ", FOldZone->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> FOldZone;
};

}  // namespace

TEST(DateTime, EncodeDateCountsDaysFrom1899_12_30) {
  struct {
    Word Y, M, D;
    TDateTime Expected;
  } cases[] = {
      {1899, 12, 30, 0},     {1899, 12, 29, -1},   {1900, 1, 1, 2},        {1900, 3, 1, 61},
      {1970, 1, 1, 25569},   {2000, 2, 29, 36585}, {1, 1, 1, -693593},     {9999, 12, 31, 2958465},
      {2024, 3, 5, 45356},
  };
  // Each row is checked both ways. For example 1900-01-01 is day 2, January has 31 days and
  // February 28, as 1900 is no leap year, so 1900-03-01 is 2 + 31 + 28 = 61.
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.Y, c.M, c.D), c.Expected) << c.Y << "-" << c.M << "-" << c.D;
    Word y, m, d;
    DecodeDate(c.Expected, y, m, d);
    EXPECT_EQ((TStamp{y, m, d, 0, 0, 0, 0}), (TStamp{c.Y, c.M, c.D, 0, 0, 0, 0}));
  }
  EXPECT_EQ(UnixDateDelta, EncodeDate(1970, 1, 1));
}

TEST(DateTime, EveryDayDecodesBackToItself) {
  TDateTime previous = 0;
  bool first = true;
  // Walks all 3,652,059 days from 0001-01-01 to 9999-12-31. The checks in the loop are ASSERTs, so
  // the first bad day ends the test instead of printing a failure for each later one.
  for (Integer n = -693593; n <= 2958465; n += 1) {
    Word y, m, d;
    DecodeDate(n, y, m, d);
    TDateTime back;
    ASSERT_TRUE(TryEncodeDate(y, m, d, back)) << n;
    ASSERT_EQ(back, n);
    // The first day has no predecessor to compare with.
    if (!first) {
      ASSERT_EQ(back - previous, 1);
    }
    previous = back;
    first = false;
  }
}

TEST(DateTime, InvalidPartsRaiseConvertErrors) {
  struct {
    Word Y, M, D;
  } dates[] = {{2001, 2, 29}, {1900, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2000, 13, 1}, {2000, 0, 1}, {2000, 1, 0}, {2000, 4, 31}};
  // Each bad date is tried twice: the Try form must return false, and the plain form must raise.
  // ADD_FAILURE is reached just when EncodeDate returns normally.
  for (const auto& c : dates) {
    TDateTime v = 123;
    EXPECT_FALSE(TryEncodeDate(c.Y, c.M, c.D, v));
    try {
      EncodeDate(c.Y, c.M, c.D);
      ADD_FAILURE() << c.Y << "-" << c.M << "-" << c.D;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"Invalid argument to date encode");
    }
  }
  struct {
    Word H, N, S, Z;
  } times[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
  // One part at a time is a single step past its largest value, so each limit is tested alone.
  for (const auto& c : times) {
    TDateTime v;
    EXPECT_FALSE(TryEncodeTime(c.H, c.N, c.S, c.Z, v));
    try {
      EncodeTime(c.H, c.N, c.S, c.Z);
      ADD_FAILURE() << c.H << ":" << c.N << ":" << c.S << "." << c.Z;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), u"Invalid argument to time encode");
    }
  }
}

TEST(DateTime, TimesDecodeToTheNearestMillisecond) {
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  // Near day 45356 neighbouring doubles lie about 0.6 microseconds apart, so the stored fraction
  // can fall slightly below 45 ms. Decoding has to round; cutting off could yield 44.
  EXPECT_EQ(Decode(EncodeDateTime(2024, 3, 5, 14, 7, 9, 45)), (TStamp{2024, 3, 5, 14, 7, 9, 45}));
  EXPECT_EQ(Decode(EncodeDateTime(2024, 3, 5, 23, 59, 59, 999)), (TStamp{2024, 3, 5, 23, 59, 59, 999}));
  // A hair before midnight is midnight of the next day.
  EXPECT_EQ(Decode(EncodeDate(2020, 12, 31) + 0.99999999999), (TStamp{2021, 1, 1, 0, 0, 0, 0}));
  // Before 1899-12-30 the fraction still counts forward from midnight.
  EXPECT_EQ(Decode(-1.25), (TStamp{1899, 12, 29, 6, 0, 0, 0}));
  // The day is -1 and six hours are a quarter of a day, so the value is -1 - 0.25. Within day 0
  // the sign carries no meaning: -0.25 is 6:00 on 1899-12-30, just as 0.25 is.
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  EXPECT_EQ(Decode(-0.25), (TStamp{1899, 12, 30, 6, 0, 0, 0}));
}

// Before 1899-12-30 the day counts down while its time of day counts up, so
// a hair before the midnight that ends such a day is the next day's
// midnight there too, not the midnight of the day before.
TEST(DateTime, AHairBeforeMidnightBefore1899IsTheNextDay) {
  const TDateTime hair = 0.99999999999;  // less than half a millisecond short of a day
  // 1800 is no leap year, so March 1 follows February 28.
  const TStamp nextDays[] = {{1899, 12, 31, 0, 0, 0, 0}, {1899, 12, 30, 0, 0, 0, 0}, {1800, 3, 1, 0, 0, 0, 0}};
  const TDateTime days[] = {EncodeDate(1899, 12, 30), EncodeDate(1899, 12, 29), EncodeDate(1800, 2, 28)};
  for (size_t i = 0; i < std::size(days); ++i) {
    const TStamp& next = nextDays[i];
    // Time of day increases the magnitude on negative days: late on day -1 is -1.99999999999,
    // whereas adding the hair would give about -0.00000000001, a moment on day 0.
    const TDateTime late = days[i] < 0 ? days[i] - hair : days[i] + hair;
    SCOPED_TRACE(i);
    EXPECT_EQ(Decode(late), next);
    EXPECT_EQ(DayOfWeek(late), DayOfWeek(EncodeDate(next.Year, next.Month, next.Day)));
    // Stepping has to start from the rounded midnight as well, or the extra millisecond could be
    // lost or land on the wrong day.
    EXPECT_EQ(Decode(IncMilliSecond(late, 1)), (TStamp{next.Year, next.Month, next.Day, 0, 0, 0, 1}));
  }
  // File times keep microseconds: less than half of one short of the end
  // of 1899-12-29 is the midnight of 1899-12-30.
  time_t fromLate, fromNext;
  long lateNs, nextNs;
  // This is 1e-12 of a day short, about 0.09 microseconds, so it rounds up to the next midnight.
  LocalDateTimeToUnixTime(-1.999999999999, fromLate, lateNs);
  LocalDateTimeToUnixTime(0.0, fromNext, nextNs);
  EXPECT_EQ(fromLate, fromNext);
  EXPECT_EQ(lateNs, nextNs);
}

TEST(DateTime, CalendarFacts) {
  struct {
    // Weekdays count from 1 for Sunday to 7 for Saturday; 2024-01-01, a Monday, gives 2.
    Word Y, M, D, DayOfWeek;
  } days[] = {{2024, 1, 1, 2}, {1899, 12, 30, 7}, {1899, 12, 29, 6}, {2000, 1, 1, 7}, {1, 1, 1, 2}, {2024, 3, 10, 1}};
  for (const auto& c : days) EXPECT_EQ(DayOfWeek(EncodeDate(c.Y, c.M, c.D)), c.DayOfWeek) << c.Y << "-" << c.M << "-" << c.D;
  EXPECT_EQ(DayOfWeek(EncodeDateTime(2024, 1, 1, 23, 0, 0, 0)), 2);
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DaysInMonth(2023, 12), 31);
  // A month outside the calendar gives 0 days and does not raise.
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

// Specifiers ignore case, and quoted text is copied without its quotes, even when the closing
// quote is absent. A 12-hour marker changes the hour it belongs to, so 14 becomes 2. The
// spelled-out markers keep the case they are written in, while ampm gives PM. An empty format acts
// like "c".
TEST(DateTime, FormatDateTimeSpecifiers) {
  const TDateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);  // a Tuesday
  struct {
    const char16_t* Fmt;
    const char16_t* Expected;
  } cases[] = {
      {u"yyyy-mm-dd hh:nn:ss.zzz", u"2024-03-05 14:07:09.045"},
      {u"d/m/yy", u"5/3/24"},
      {u"YYYY MM DD", u"2024 03 05"},
      {u"dddd, mmmm d", u"Tuesday, March 5"},
      {u"ddd mmm", u"Tue Mar"},
      {u"h:mm", u"14:07"},  // m right after h is the minute
      {u"hh:mm am/pm", u"02:07 pm"},
      {u"h:nn AM/PM", u"2:07 PM"},
      {u"h:nn a/p", u"2:07 p"},
      {u"h ampm", u"2 PM"},
      {u"h 'am/pm'", u"14 am/pm"},       // a quoted marker is text and no clock
      {u"h:nn h am/pm", u"14:07 2 pm"},  // the marker belongs to the hour before it
      {u"h ax", u"14 ax"},               // an "a" that starts no marker is text
      {u"c", u"3/5/2024 2:07:09 PM"},
      {u"", u"3/5/2024 2:07:09 PM"},
      {u"ddddd", u"3/5/2024"},
      {u"dddddd", u"Tuesday, March 5, 2024"},
      {u"t", u"2:07 PM"},
      {u"tt", u"2:07:09 PM"},
      {u"'at' h", u"at 14"},
      {u"\"yyyy\" yyyy", u"yyyy 2024"},
      {u"z|zzz|s|n", u"45|045|9|7"},
      {u"[x]", u"[x]"},
      {u"'open", u"open"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.Fmt, t), c.Expected) << String(c.Fmt);
}

TEST(DateTime, TwelveHourClockAndDefaultTexts) {
  // The default text drops the time at midnight. On the 12-hour clock the hours 0 and 12 both show
  // as 12, with AM and PM telling them apart.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), u"3/5/2024");  // no time at midnight
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(2024, 3, 5, 0, 30, 0, 0)), u"3/5/2024 12:30:00 AM");
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(2024, 12, 25, 12, 0, 1, 0)), u"12/25/2024 12:00:01 PM");
  EXPECT_EQ(DateToStr(EncodeDateTime(1999, 1, 2, 3, 4, 5, 0)), u"1/2/1999");
  EXPECT_EQ(TimeToStr(EncodeTime(23, 59, 0, 0)), u"11:59:00 PM");
  EXPECT_EQ(FormatDateTime(u"hh AMPM", EncodeTime(0, 0, 0, 0)), u"12 AM");
  EXPECT_EQ(FormatDateTime(u"yy", EncodeDate(2007, 1, 1)), u"07");
}

TEST(DateTime, IncrementsWorkOnAStraightTimeLine) {
  const TDateTime a = EncodeDateTime(2024, 1, 1, 23, 59, 59, 999);
  EXPECT_EQ(Decode(IncMilliSecond(a)), (TStamp{2024, 1, 2, 0, 0, 0, 0}));
  EXPECT_EQ(Decode(IncSecond(a, -60)), (TStamp{2024, 1, 1, 23, 58, 59, 999}));
  EXPECT_EQ(Decode(IncMinute(a, 2)), (TStamp{2024, 1, 2, 0, 1, 59, 999}));
  EXPECT_EQ(Decode(IncHour(a, -24)), (TStamp{2023, 12, 31, 23, 59, 59, 999}));
  // January and February 2024 have 31 + 29 = 60 days, so this lands on March 1.
  EXPECT_EQ(Decode(IncDay(a, 60)), (TStamp{2024, 3, 1, 23, 59, 59, 999}));
  // Across 1899-12-30, where the value changes sign but time runs on.
  EXPECT_EQ(Decode(IncMilliSecond(0.0, -1)), (TStamp{1899, 12, 29, 23, 59, 59, 999}));
  // Adding 1 to -1.25 would give -0.25, which decodes to the same moment but is a different
  // number. The result is expected in its positive form.
  EXPECT_EQ(IncHour(-1.25, 24), 0.25);
  // The true distance is two hours. Subtracting the raw values, about -1.9583 and 0.0417, would
  // give two whole days.
  EXPECT_EQ(MilliSecondsBetween(EncodeDateTime(1899, 12, 29, 23, 0, 0, 0), EncodeDateTime(1899, 12, 30, 1, 0, 0, 0)),
            7200000);
}

// Values that are no date, and steps that leave the time line, raise
// instead of wrapping round (file times from a damaged disk arrive here).
TEST(DateTime, ValuesAndStepsOffTheTimeLineRaiseInvalidOp) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // In milliseconds this is 8.64e18, which still fits a signed 64-bit integer (up to about
  // 9.22e18). The distance from -far to far is twice that and does not fit, hence the
  // MilliSecondsBetween row.
  const TDateTime far = 1e11;  // about 270 million years: still on the line
  time_t s;
  long ns;
  struct {
    const char* What;
    // Wrapping the call delays it until EXPECT_THROW runs it; otherwise the exception would escape
    // while the table is being built.
    std::function<void()> Call;
  } cases[] = {
      {"DecodeDate(NaN)", [&] { Word y, m, d; DecodeDate(nan, y, m, d); }},
      {"FormatDateTime(inf)", [&] { FormatDateTime(u"yyyy", inf); }},
      {"LocalDateTimeToUnixTime(NaN)", [&] { LocalDateTimeToUnixTime(nan, s, ns); }},
      {"LocalDateTimeToUnixTime(-inf)", [&] { LocalDateTimeToUnixTime(-inf, s, ns); }},
      {"LocalDateTimeToUnixTime(1e300)", [&] { LocalDateTimeToUnixTime(1e300, s, ns); }},
      {"IncMilliSecond by the most", [&] { IncMilliSecond(1.0, INT64_MAX); }},
      {"IncSecond by the most", [&] { IncSecond(1.0, INT64_MAX); }},
      {"IncMinute by the least", [&] { IncMinute(1.0, INT64_MIN); }},
      {"IncHour by a half of the most", [&] { IncHour(1.0, INT64_MAX / 2); }},
      {"MilliSecondsBetween far apart", [&] { MilliSecondsBetween(far, -far); }},
      {"UnixToDateTime(the most)", [&] { UnixToDateTime(INT64_MAX); }},
      {"UnixTimeToLocalDateTime(the most)", [&] { UnixTimeToLocalDateTime(INT64_MAX); }},
  };
  for (const auto& c : cases) EXPECT_THROW(c.Call(), EInvalidOp) << c.What;
  // The distance is well within range when counted in seconds, so the same far date must not raise
  // here.
  EXPECT_EQ(SecondsBetween(far, 0.0), static_cast<Int64>(far) * SecsPerDay);
}

TEST(DateTime, BetweenCountsWholeUnitsEitherWay) {
  const TDateTime a = EncodeDateTime(2024, 6, 1, 10, 0, 0, 0);
  // The order of the arguments does not matter: the distance comes out positive both ways.
  for (Int64 n : {1, 5, 59, 3600, 86399}) {
    EXPECT_EQ(SecondsBetween(a, IncSecond(a, n)), n);
    EXPECT_EQ(SecondsBetween(IncSecond(a, n), a), n);
  }
  // Unfinished units are dropped, not rounded: 999 ms is 0 seconds, 119 s is 1 minute, and two
  // days less a millisecond is 1 day.
  EXPECT_EQ(SecondsBetween(a, IncMilliSecond(a, 999)), 0);
  EXPECT_EQ(MilliSecondsBetween(a, IncMilliSecond(a, 1234)), 1234);
  EXPECT_EQ(MinutesBetween(a, IncSecond(a, 119)), 1);
  EXPECT_EQ(DaysBetween(a, IncDay(a, 400)), 400);
  EXPECT_EQ(DaysBetween(a, IncMilliSecond(IncDay(a, 2), -1)), 1);
}

TEST(DateTime, UnixTimes) {
  EXPECT_EQ(DateTimeToUnix(UnixDateDelta), 0);
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(2001, 9, 9, 1, 46, 40, 0)), 1000000000);
  EXPECT_EQ(Decode(UnixToDateTime(1000000000)), (TStamp{2001, 9, 9, 1, 46, 40, 0}));
  // One day and one second before the epoch. Rounding toward zero when splitting off the days
  // would give a wrong date for negative times like this.
  EXPECT_EQ(Decode(UnixToDateTime(-86400 - 1)), (TStamp{1969, 12, 30, 23, 59, 59, 0}));
  // 1900-01-01 is day 2, and (2 - 25569) * 86400 = -2208988800.
  EXPECT_EQ(DateTimeToUnix(UnixToDateTime(-2208988800LL)), -2208988800LL);  // 1900-01-01
  // Conversion to whole seconds rounds to the nearest: 500 ms goes up to 1 and 499 ms down to 0.
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(1970, 1, 1, 0, 0, 0, 500)), 1);
  EXPECT_EQ(DateTimeToUnix(EncodeDateTime(1970, 1, 1, 0, 0, 0, 499)), 0);
}

TEST_F(TFixedZone, FileTimesBecomeLocalDateTimes) {
  struct {
    time_t Seconds;
    TStamp Local;
  } cases[] = {
      {1000000000, {2001, 9, 9, 3, 46, 40, 0}},   // summer time, UTC+2
      {1700000000, {2023, 11, 14, 23, 13, 20, 0}}, // winter time, UTC+1
      {0, {1970, 1, 1, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // The second argument is in nanoseconds, so 250000000 adds the 250 ms that are put into the
    // expected stamp below.
    TDateTime local = UnixTimeToLocalDateTime(c.Seconds, 250000000);
    TStamp expected = c.Local;
    expected.MSec = 250;
    EXPECT_EQ(Decode(local), expected) << c.Seconds;
    time_t s;
    long ns;
    LocalDateTimeToUnixTime(local, s, ns);
    EXPECT_EQ(s, c.Seconds);
    // A double this far from day 0 cannot hold single nanoseconds. The exact figure returns
    // because the result is rounded to whole microseconds.
    EXPECT_EQ(ns, 250000000);
  }
}

TEST_F(TFixedZone, LocalTimesAroundTheClockChanges) {
  time_t s;
  long ns;
  // 02:30 on the last Sunday of October happens twice: the earlier instant.
  LocalDateTimeToUnixTime(EncodeDateTime(2023, 10, 29, 2, 30, 0, 0), s, ns);
  // This is 00:30 UTC, when summer time (UTC+2) still applies. The clocks go back at 01:00 UTC, so
  // an hour later, at UTC+1, the local time reads 02:30 again.
  EXPECT_EQ(s, 1698539400);
  EXPECT_EQ(Decode(UnixTimeToLocalDateTime(s)), (TStamp{2023, 10, 29, 2, 30, 0, 0}));
  EXPECT_EQ(Decode(UnixTimeToLocalDateTime(s + 3600)), (TStamp{2023, 10, 29, 2, 30, 0, 0}));
  // 02:30 on the last Sunday of March never happens: it moves forward.
  LocalDateTimeToUnixTime(EncodeDateTime(2023, 3, 26, 2, 30, 0, 0), s, ns);
  // Read with the winter offset, 02:30 is 01:30 UTC. Summer time has begun by then, so it shows as
  // 03:30.
  EXPECT_EQ(Decode(UnixTimeToLocalDateTime(s)), (TStamp{2023, 3, 26, 3, 30, 0, 0}));
}

TEST(DateTime, NowIsTheLocalTimeOfTheClock) {
  TDateTime before = UnixTimeToLocalDateTime(time(nullptr));
  TDateTime now = Now();
  // time() drops the part of a second already gone, while Now may include it, so the upper bound
  // needs one second more.
  TDateTime after = UnixTimeToLocalDateTime(time(nullptr) + 1);
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
  // Date carries no time of day, so cutting off the fraction changes nothing.
  EXPECT_EQ(Date(), static_cast<Int64>(Date()));
  EXPECT_GE(Time(), 0.0);
  EXPECT_LT(Time(), 1.0);
}

// A time without a date falls on day 0, 1899-12-30. The round trip further down uses whole seconds
// because the default text shows no milliseconds.
TEST(DateTime, TextReadsBackInTheFixedFormats) {
  struct {
    const char16_t* Text;
    TStamp Expected;
  } cases[] = {
      {u"3/5/2024", {2024, 3, 5, 0, 0, 0, 0}},
      {u" 12/31/1999 ", {1999, 12, 31, 0, 0, 0, 0}},
      {u"3/5/2024 2:07:09 PM", {2024, 3, 5, 14, 7, 9, 0}},
      {u"3/5/2024 12:30 am", {2024, 3, 5, 0, 30, 0, 0}},
      {u"3/5/2024 12:30 PM", {2024, 3, 5, 12, 30, 0, 0}},
      {u"3/5/2024 14:07:09.045", {2024, 3, 5, 14, 7, 9, 45}},
      {u"3/5/2024 3 p", {2024, 3, 5, 15, 0, 0, 0}},
      {u"23:59", {1899, 12, 30, 23, 59, 0, 0}},
  };
  for (const auto& c : cases) {
    // Starts from a value that no row expects (1899-12-23), so a call that returns true without
    // storing a result fails the comparison.
    TDateTime v = -7;
    EXPECT_TRUE(TryStrToDateTime(c.Text, v)) << String(c.Text);
    EXPECT_EQ(Decode(v), c.Expected) << String(c.Text);
  }
  // Near misses of accepted forms. A lone hour needs a marker, so "3 p" is read above but "7"
  // after a date is not, and an hour of 13 cannot be combined with PM.
  const char16_t* bad[] = {u"", u"3/5/2024x", u"2/30/2024", u"13/1/2024", u"3", u"3/5/2024 25:00",
                           u"3/5/2024 13:00 PM", u"3/5/2024 1:60", u"1/1/99999", u"3/5/2024 7", u"3/5/2024/1"};
  for (const char16_t* b : bad) {
    TDateTime v;
    EXPECT_FALSE(TryStrToDateTime(b, v)) << String(b);
  }
  // Whatever DateTimeToStr writes, StrToDateTime reads.
  for (TDateTime t : {EncodeDateTime(2024, 3, 5, 0, 0, 0, 0), EncodeDateTime(1, 1, 1, 23, 59, 59, 0),
                      EncodeDateTime(9999, 12, 31, 12, 0, 0, 0), EncodeDateTime(1899, 12, 29, 6, 30, 0, 0)})
    EXPECT_EQ(StrToDateTime(DateTimeToStr(t)), t) << DateTimeToStr(t);
  EXPECT_EQ(StrToDate(u"2/29/2000"), EncodeDate(2000, 2, 29));
  EXPECT_EQ(StrToTime(u" 6:00 AM "), 0.25);
  // StrToDateTime accepts a time alone, but StrToDate insists on a date. The message quotes the
  // text as it was given.
  try {
    StrToDate(u"12:00");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'12:00' is not a valid date");
  }
  try {
    StrToTime(u"3/5");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'3/5' is not a valid time");
  }
  try {
    StrToDateTime(u"soon");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"'soon' is not a valid date and time");
  }
}

TEST(DateTime, ShortYearsFallWithinFiftyYearsOfThisOne) {
  Word thisYear, m, d;
  DecodeDate(Date(), thisYear, m, d);
  // A two-digit year belongs to the hundred years that start here. If this year were 2024, pivot
  // would be 1974 and the window 1974 to 2073: 75 gives 1975, while 49 gives 1949, which is too
  // early and becomes 2049.
  const Int64 pivot = thisYear - 50;
  for (Integer yy : {0, 1, 49, 50, 51, 75, 99}) {
    Int64 expected = pivot / 100 * 100 + yy;
    if (expected < pivot) expected += 100;
    Word y;
    // Years below 10 get a leading zero, so that each text has a two-digit year.
    DecodeDate(StrToDate(u"1/2/" + String(yy < 10 ? u"0" : u"") + ToString(std::to_string(yy))), y, m, d);
    EXPECT_EQ(y, expected) << yy;
    EXPECT_GE(y, pivot);
    EXPECT_LT(y, pivot + 100);
  }
  // Without a year the current one is used. This call overwrites thisYear with the year that was
  // read, which is why the clock is asked again below.
  DecodeDate(StrToDate(u"1/2"), thisYear, m, d);
  Word nowYear;
  DecodeDate(Date(), nowYear, m, d);
  EXPECT_EQ(thisYear, nowYear);
  // Three digits or more are the year as written.
  DecodeDate(StrToDate(u"1/2/075"), thisYear, m, d);
  EXPECT_EQ(thisYear, 75);
}
