/*
 * Converts whole parts and fractional units into a signed tick count and does the arithmetic on
 * it. Construction goes through long double, in FromParts or FromUnits, and ends in Checked, which
 * narrows the result to 64 bits. Add and Subtract stay in integers and detect overflow themselves.
 * Duration and Negate can fail for one value alone and raise EIntOverflow for it, not the range
 * exception the others share.
 */
#include "platform/rtl/TimeSpan.h"

#include <cmath>

#include "platform/rtl/Exceptions.h"

namespace {

constexpr const char16_t* kTooLong = u"Timespan too long";

[[noreturn]] void TooLong() { throw EArgumentOutOfRangeException(kTooLong); }

// The test comes before the cast because casting an out-of-range floating value to an integer is
// undefined. Exactly -2^63 passes, since it is MinValue; infinities fail the comparisons.
int64_t Checked(long double ticks) {
  // 2^63 is exactly representable; anything at or past it does not fit.
  if (std::isnan(ticks) || ticks >= 9223372036854775808.0L || ticks < -9223372036854775808.0L) TooLong();
  return static_cast<int64_t>(ticks);
}

// Rounds to whole milliseconds first, as the library does for the From
// routines, so that FromSeconds(0.0015) is 2 ms and not 1.5.
TTimeSpan FromUnits(double value, int64_t ticksPerUnit) {
  if (std::isnan(value)) throw EArgumentException(u"Value can't be NaN");
  // The division is exact: a day gives 864000000000 / 10000 = 86400000 ms. Halves round away from
  // zero, so FromMilliseconds(-2.5) is -3 ms, or -30000 ticks.
  long double ms = std::round(static_cast<long double>(value) * (ticksPerUnit / TTimeSpan::TicksPerMillisecond));
  return TTimeSpan(Checked(ms * TTimeSpan::TicksPerMillisecond));
}

// Parts of mixed sign simply add up: 25 hours and -30 minutes are 1470 minutes, or 882000000000
// ticks.
int64_t FromParts(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds) {
  // Large 32-bit parts can together pass the 64-bit range of ticks; long
  // double holds the sum exactly, so the check sees it.
  long double ms = ((static_cast<long double>(days) * 24 + hours) * 60 + minutes) * 60 * 1000 +
                   static_cast<long double>(seconds) * 1000 + milliseconds;
  return Checked(ms * TTimeSpan::TicksPerMillisecond);
}

}  // namespace

TTimeSpan::TTimeSpan(Integer hours, Integer minutes, Integer seconds)
    : FTicks(FromParts(0, hours, minutes, seconds, 0)) {}
TTimeSpan::TTimeSpan(Integer days, Integer hours, Integer minutes, Integer seconds)
    : FTicks(FromParts(days, hours, minutes, seconds, 0)) {}
TTimeSpan::TTimeSpan(Integer days, Integer hours, Integer minutes, Integer seconds, Integer milliseconds)
    : FTicks(FromParts(days, hours, minutes, seconds, milliseconds)) {}

TTimeSpan TTimeSpan::FromDays(double value) { return FromUnits(value, TicksPerDay); }
TTimeSpan TTimeSpan::FromHours(double value) { return FromUnits(value, TicksPerHour); }
TTimeSpan TTimeSpan::FromMinutes(double value) { return FromUnits(value, TicksPerMinute); }
TTimeSpan TTimeSpan::FromSeconds(double value) { return FromUnits(value, TicksPerSecond); }
TTimeSpan TTimeSpan::FromMilliseconds(double value) { return FromUnits(value, TicksPerMillisecond); }

TTimeSpan TTimeSpan::Add(const TTimeSpan& other) const {
  int64_t sum;
  if (__builtin_add_overflow(FTicks, other.FTicks, &sum)) TooLong();
  return TTimeSpan(sum);
}

TTimeSpan TTimeSpan::Subtract(const TTimeSpan& other) const {
  int64_t difference;
  if (__builtin_sub_overflow(FTicks, other.FTicks, &difference)) TooLong();
  return TTimeSpan(difference);
}

TTimeSpan TTimeSpan::Duration() const {
  // The minimum is -2^63 and its opposite is one past INT64_MAX, so negating it would overflow.
  if (FTicks == INT64_MIN) throw EIntOverflow(u"The duration cannot be returned because the absolute value exceeds the value of TTimeSpan.MaxValue");
  return TTimeSpan(FTicks < 0 ? -FTicks : FTicks);
}

TTimeSpan TTimeSpan::Negate() const {
  if (FTicks == INT64_MIN) throw EIntOverflow(u"Negating the minimum value of a Timespan is invalid");
  return TTimeSpan(-FTicks);
}
