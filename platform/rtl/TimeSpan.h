#pragma once
// A span of time as a signed count of 100-nanosecond ticks, with the
// conversions and arithmetic of the run-time library's time span record.
// Arithmetic that leaves the 64-bit range raises EArgumentOutOfRangeException
// "Timespan too long" instead of wrapping, so a span never turns negative by
// overflow.

#include <cstdint>

#include "platform/rtl/Types.h"

struct TTimeSpan {
  static constexpr int64_t TicksPerMillisecond = 10000;
  static constexpr int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr TTimeSpan() = default;
  constexpr explicit TTimeSpan(int64_t ticks) : FTicks(ticks) {}
  // Each part may be negative or beyond its usual range; the total counts.
  TTimeSpan(Integer hours, Integer minutes, Integer seconds);
  TTimeSpan(Integer days, Integer hours, Integer minutes, Integer seconds);
  TTimeSpan(Integer days, Integer hours, Integer minutes, Integer seconds, Integer milliseconds);

  static TTimeSpan FromDays(double value);
  static TTimeSpan FromHours(double value);
  static TTimeSpan FromMinutes(double value);
  static TTimeSpan FromSeconds(double value);
  static TTimeSpan FromMilliseconds(double value);
  static constexpr TTimeSpan FromTicks(int64_t value) { return TTimeSpan(value); }
  static constexpr TTimeSpan Zero() { return TTimeSpan(0); }
  static constexpr TTimeSpan MinValue() { return TTimeSpan(INT64_MIN); }
  static constexpr TTimeSpan MaxValue() { return TTimeSpan(INT64_MAX); }

  constexpr int64_t Ticks() const { return FTicks; }
  // The whole parts, each with the span's sign: Hours 0..23, Minutes and
  // Seconds 0..59, Milliseconds 0..999 in size.
  constexpr Integer Days() const { return static_cast<Integer>(FTicks / TicksPerDay); }
  constexpr Integer Hours() const { return static_cast<Integer>(FTicks / TicksPerHour % 24); }
  constexpr Integer Minutes() const { return static_cast<Integer>(FTicks / TicksPerMinute % 60); }
  constexpr Integer Seconds() const { return static_cast<Integer>(FTicks / TicksPerSecond % 60); }
  constexpr Integer Milliseconds() const { return static_cast<Integer>(FTicks / TicksPerMillisecond % 1000); }
  // The whole span in each unit, fractions included.
  double TotalDays() const { return static_cast<double>(FTicks) / TicksPerDay; }
  double TotalHours() const { return static_cast<double>(FTicks) / TicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(FTicks) / TicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(FTicks) / TicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(FTicks) / TicksPerMillisecond; }

  TTimeSpan Add(const TTimeSpan& other) const;
  TTimeSpan Subtract(const TTimeSpan& other) const;
  // The absolute span; MinValue has none (raises).
  TTimeSpan Duration() const;
  TTimeSpan Negate() const;

  TTimeSpan operator+(const TTimeSpan& other) const { return Add(other); }
  TTimeSpan operator-(const TTimeSpan& other) const { return Subtract(other); }
  TTimeSpan operator-() const { return Negate(); }
  constexpr auto operator<=>(const TTimeSpan&) const = default;

 private:
  int64_t FTicks = 0;
};
