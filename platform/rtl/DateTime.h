#pragma once
// Dates and times as Object Pascal keeps them: a TDateTime is the number of
// days since 1899-12-30 00:00, the fraction the time of day. Before that day
// the value is negative and the fraction still counts forward from midnight
// (-1.25 is 1899-12-29 06:00), as in Pascal.
//
// Text is fixed to English (United States), the same on every machine:
// DateSeparator "/", TimeSeparator ":", ShortDateFormat "M/d/yyyy",
// LongDateFormat "dddd, MMMM d, yyyy", ShortTimeFormat "h:nn AMPM",
// LongTimeFormat "h:nn:ss AMPM", TimeAMString "AM", TimePMString "PM".

#include <ctime>

#include "platform/rtl/Types.h"

inline constexpr Integer HoursPerDay = 24;
inline constexpr Integer MinsPerDay = 24 * 60;
inline constexpr Integer SecsPerDay = 24 * 60 * 60;
inline constexpr Int64 MSecsPerDay = 24LL * 60 * 60 * 1000;
// The TDateTime of 1970-01-01 00:00.
inline constexpr TDateTime UnixDateDelta = 25569.0;

// The local date and time now, today's date (time 0), the time of day (date 0).
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Year 1..9999, month 1..12, day 1..DaysInMonth; hour 0..23, min and sec
// 0..59, msec 0..999. EncodeDate/EncodeTime raise EConvertError "Invalid
// argument to date encode" / "Invalid argument to time encode".
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);
TDateTime EncodeDate(Word year, Word month, Word day);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec);

// The parts of a value, rounded to the nearest millisecond.
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec);

// 1 for Sunday .. 7 for Saturday.
Word DayOfWeek(TDateTime date);
bool IsLeapYear(Word year);
Word DaysInMonth(Word year, Word month);  // 0 for a month outside 1..12

// Pascal's date-time format specifiers:
//   c       ShortDateFormat then LongTimeFormat (the time left out at midnight)
//   d dd    day without / with leading zero; ddd dddd short / long day name
//   ddddd   ShortDateFormat; dddddd LongDateFormat
//   m mm    month, or the minute when the last letter specifier before it
//           is h or hh; mmm mmmm short / long month name
//   yy yyyy two / four digit year
//   h hh    hour; n nn minute; s ss second; z zzz millisecond
//   t tt    ShortTimeFormat / LongTimeFormat
//   am/pm a/p  "am"/"pm" or "a"/"p" in the case they are written
//   ampm    "AM" / "PM"; an hour followed (before the next hour) by one of
//           these markers shows on the 12-hour clock
//   /  :    date and time separators
//   '...' "..."      literal text
// Letters are matched without regard to case; other characters are copied.
String FormatDateTime(StringView format, TDateTime value);
String DateToStr(TDateTime date);      // "M/d/yyyy"
String TimeToStr(TDateTime time);      // "h:nn:ss AMPM"
String DateTimeToStr(TDateTime value); // "M/d/yyyy h:nn:ss AMPM", the time left out at midnight

// Text in the fixed formats to a value. A date is month/day[/year] (a year
// of one or two digits falls within 50 years before or after this year; a
// missing year is this year); a time is hour[:minute[:second[.msec]]] with
// an optional "AM"/"PM" (which an hour alone needs); a date and time is a
// date, blanks and a time, or a time alone. Blanks around are allowed.
// Otherwise EConvertError "'<text>' is not a valid date" / "... valid time"
// / "... valid date and time".
bool TryStrToDate(StringView s, TDateTime& value);
bool TryStrToTime(StringView s, TDateTime& value);
bool TryStrToDateTime(StringView s, TDateTime& value);
TDateTime StrToDate(StringView s);
TDateTime StrToTime(StringView s);
TDateTime StrToDateTime(StringView s);

// Shifts by whole units (negative numbers go back).
TDateTime IncMilliSecond(TDateTime value, Int64 count = 1);
TDateTime IncSecond(TDateTime value, Int64 count = 1);
TDateTime IncMinute(TDateTime value, Int64 count = 1);
TDateTime IncHour(TDateTime value, Int64 count = 1);
TDateTime IncDay(TDateTime value, Integer count = 1);

// Whole units between two values, never negative (the order does not matter).
Int64 MilliSecondsBetween(TDateTime a, TDateTime b);
Int64 SecondsBetween(TDateTime a, TDateTime b);
Int64 MinutesBetween(TDateTime a, TDateTime b);
Integer DaysBetween(TDateTime a, TDateTime b);

// Seconds since 1970-01-01 00:00 UTC, taken as a date-time without a zone.
Int64 DateTimeToUnix(TDateTime value);
TDateTime UnixToDateTime(Int64 seconds);

// A file time (POSIX seconds and nanoseconds, UTC) as the local date-time
// that the time zone of this machine shows for it, and back. The way back
// picks the earlier instant for a local time that occurs twice.
TDateTime UnixTimeToLocalDateTime(time_t seconds, long nanoseconds = 0);
void LocalDateTimeToUnixTime(TDateTime value, time_t& seconds, long& nanoseconds);
