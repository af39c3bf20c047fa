/*
 * Converts between calendar dates, clock times, Unix time, text and TDateTime, a floating-point
 * count of days from 1899-12-30 whose fraction is the time of day. Below zero the fraction still
 * runs forward from midnight, so -1.25 is 06:00 on 1899-12-29 and plain addition does not work
 * there. Split and Join take such a value apart and put it together, while ToLinear and FromLinear
 * map it to an even millisecond line on which the Inc, Between and Unix functions calculate.
 * Formatting decodes a value once and then walks a format string; parsing runs a scanner that puts
 * its position back when a reading fails. The Try functions report bad input by returning false
 * and leave the result untouched, and their counterparts throw EConvertError.
 */
#include "platform/rtl/DateTime.h"

#include <cmath>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

// The unit's messages.
constexpr const Char* SInvalidOp = u"Invalid floating point operation";
constexpr const Char* SDateEncodeError = u"Invalid argument to date encode";
constexpr const Char* STimeEncodeError = u"Invalid argument to time encode";
constexpr const Char* SInvalidDate = u"'%s' is not a valid date";
constexpr const Char* SInvalidTime = u"'%s' is not a valid time";
constexpr const Char* SInvalidDateTime = u"'%s' is not a valid date and time";

// The fixed English (United States) date and time format.
constexpr Char DateSeparator = u'/';
// Both separators serve the formatter and the scanner, so a change here alters what is printed and
// what is accepted.
constexpr Char TimeSeparator = u':';
constexpr StringView ShortDateFormat = u"M/d/yyyy";
constexpr StringView LongDateFormat = u"dddd, MMMM d, yyyy";
// The AMPM marker is what makes the formatter show the h before it on the 12-hour clock.
constexpr StringView ShortTimeFormat = u"h:nn AMPM";
constexpr StringView LongTimeFormat = u"h:nn:ss AMPM";
// These stay in capitals because StartsNoCase folds only the text it searches, not the marker it
// looks for.
constexpr StringView TimeAMString = u"AM";
constexpr StringView TimePMString = u"PM";
// Entry 0 is Sunday, to match DayOfWeek, which returns 1 for Sunday; the formatter indexes with
// DayOfWeek - 1.
constexpr StringView ShortDayNames[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr StringView LongDayNames[7] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday",
                                        u"Thursday", u"Friday", u"Saturday"};
constexpr StringView ShortMonthNames[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                            u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
constexpr StringView LongMonthNames[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                           u"July",    u"August",   u"September", u"October", u"November", u"December"};

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian).
Int64 DaysFromCivil(Int64 y, unsigned m, unsigned d) {
  // The year is taken to start in March, so January and February belong to the year before and the
  // leap day falls at the year's end, where it shifts no other month.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are moved down first to get the floor; yoe
  // then stays within 0..399.
  Int64 era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March. For 1 January m becomes 10, giving (153 * 10 + 2) / 5 = 306.
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1970-01-01 era is 4 and doe is 135080, so 584388 +
  // 135080 - 719468 = 0.
  return era * 146097 + static_cast<Int64>(doe) - 719468;
}

// The inverse of DaysFromCivil: it finds the 400-year era, the year within it and the March-based
// day, then turns month and year back to a January start.
void CivilFromDays(Int64 z, Int64& y, unsigned& m, unsigned& d) {
  z += 719468;
  Int64 era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days gathered so far before dividing by 365, so that the last day of a leap
  // year does not spill into the next year.
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts from March as 0, so 10 and 11 are January and February; the next line adds back the
  // year they borrowed.
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<Int64>(yoe) + era * 400 + (m <= 2);
}

constexpr Int64 UnixDays = 25569;  // days from 1899-12-30 to 1970-01-01

// A value split as Pascal splits it: the whole days (toward zero) and the
// milliseconds of the time of day, which count forward from midnight also
// for the negative days before 1899-12-30.
struct TParts {
  Int64 Day;
  Int64 MSec;
};

// Rounds to the nearest millisecond before splitting, so a time a hair below a full second does
// not lose a unit. For -1.25 the total is -108000000, which gives day -1 and 21600000 ms, or
// 06:00.
TParts Split(TDateTime value) {
  long double ms = std::nearbyint(static_cast<long double>(value) * MSecsPerDay);
  // Written as a negated "less than" so that NaN fails as well. It must come before the cast,
  // since converting a value outside the Int64 range is undefined.
  if (!(std::fabs(ms) < 9.2e18L)) throw EInvalidOp(SInvalidOp);
  Int64 total = static_cast<Int64>(ms);
  Int64 a = total < 0 ? -total : total;
  // -0.25 is still day 0, at 06:00, in Pascal's reading.
  TParts p{total / MSecsPerDay, a % MSecsPerDay};
  // Before 1899-12-30 the day counts down while its time counts up: a
  // moment that rounds to the midnight ending its day is the day after it,
  // where the count of milliseconds alone gives the day before it.
  Int64 day = static_cast<Int64>(std::trunc(value));
  // For -1.999999999999 the rounded total gives day -2 and 0 ms, but the truncated day is -1, so
  // the result is day 0, the midnight that ends 1899-12-29.
  if (value < 0 && p.Day != day) p.Day = day + 1;
  return p;
}

// Expects msec within one day, counted forward from midnight. On negative days the fraction is
// subtracted: day -1 with 21600000 ms gives -1.25.
TDateTime Join(Int64 day, Int64 msec) {
  TDateTime frac = static_cast<TDateTime>(msec) / MSecsPerDay;
  return day < 0 ? static_cast<TDateTime>(day) - frac : static_cast<TDateTime>(day) + frac;
}

// The milliseconds since 1899-12-30 00:00 on a straight time line, and back.
Int64 ToLinear(TDateTime value) {
  // Day and time both add forward here: -1.25 becomes -86400000 + 21600000 = -64800000.
  TParts p = Split(value);
  return p.Day * MSecsPerDay + p.MSec;
}

TDateTime FromLinear(Int64 ms) {
  Int64 day = ms / MSecsPerDay, rest = ms % MSecsPerDay;
  // Floors toward the earlier day, since Join needs a non-negative time. For -64800000 day goes
  // from 0 to -1 and rest becomes 21600000, which joins to -1.25.
  if (rest < 0) {
    --day;
    rest += MSecsPerDay;
  }
  return Join(day, rest);
}

// minDigits is a minimum only: longer numbers are written in full. The zeros go before the whole
// text, so v must not be negative.
void AppendNumber(String& out, Int64 v, int minDigits) {
  const String s = IntToStr(v);
  if (static_cast<int>(s.size()) < minDigits) out.append(static_cast<size_t>(minDigits) - s.size(), u'0');
  out += s;
}

// Folds ASCII letters only; other characters pass unchanged.
Char Upper(Char c) { return c >= u'a' && c <= u'z' ? static_cast<Char>(c - 32) : c; }

// what must be in capitals, and i must not exceed s.size(), or the unsigned subtraction wraps
// round.
bool StartsNoCase(StringView s, size_t i, StringView what) {
  if (s.size() - i < what.size()) return false;
  for (size_t k = 0; k < what.size(); ++k)
    if (Upper(s[i + k]) != what[k]) return false;
  return true;
}

// DayOfWeek runs from 1 for Sunday to 7. Year, Month and Day are all 0 for a value outside years
// 1..9999, while DayOfWeek stays valid because it comes from the day number.
struct TDecoded {
  Word Year, Month, Day, Hour, Min, Sec, MSec, DayOfWeek;
};

// Decodes the value once, so that every token shows the same rounded moment, then appends the text
// token by token. The constructor throws EInvalidOp when the value cannot be split.
class TDateFormatter {
 public:
  explicit TDateFormatter(TDateTime value) {
    DecodeDateTime(value, FD.Year, FD.Month, FD.Day, FD.Hour, FD.Min, FD.Sec, FD.MSec);
    FD.DayOfWeek = ::DayOfWeek(value);
  }

  void Append(StringView f, int depth = 0) {
    // The fixed formats nest at most twice ("c" holds "ddddd" and "tt").
    if (depth > 2) return;
    // Remembers the last letter token across separators and quoted text, so that in "h:mm" the m
    // after the hour means minutes, not the month.
    Char lastToken = 0;
    size_t i = 0;
    while (i < f.size()) {
      Char starter = f[i];
      Char token = Upper(starter);
      if (token >= u'A' && token <= u'Z') {
        if (token == u'M' && lastToken == u'H') token = u'N';
        lastToken = token;
      }
      size_t count = 1;
      auto countRun = [&]() {
        while (i + count < f.size() && Upper(f[i + count]) == Upper(starter)) ++count;
      };
      switch (token) {
        case u'Y':
          countRun();
          // One or two letters give the year within its century, so 2024 shows as "24"; longer
          // runs give at least four digits.
          if (count <= 2) AppendNumber(FOut, FD.Year % 100, 2);
          else AppendNumber(FOut, FD.Year, 4);
          i += count;
          break;
        case u'M':
          countRun();
          if (count <= 2) AppendNumber(FOut, FD.Month, static_cast<int>(count));
          else if (FD.Month >= 1)  // a value outside years 1..9999 decodes to month 0
            FOut.append(count == 3 ? ShortMonthNames[FD.Month - 1] : LongMonthNames[FD.Month - 1]);
          i += count;
          break;
        case u'D':
          countRun();
          switch (count) {
            case 1:
            case 2: AppendNumber(FOut, FD.Day, static_cast<int>(count)); break;
            case 3: FOut.append(ShortDayNames[FD.DayOfWeek - 1]); break;
            case 4: FOut.append(LongDayNames[FD.DayOfWeek - 1]); break;
            case 5: Append(ShortDateFormat, depth + 1); break;
            default: Append(LongDateFormat, depth + 1); break;
          }
          i += count;
          break;
        case u'H': {
          countRun();
          Word h = FD.Hour;
          // The search starts behind this run of h, so the run does not end it at once. Hour 0
          // then shows as 12 and 13 as 1, while 12 stays.
          if (TwelveHourClock(f, i + count)) {
            if (h == 0) h = 12;
            else if (h > 12) h -= 12;
          }
          AppendNumber(FOut, h, count >= 2 ? 2 : 1);
          i += count;
          break;
        }
        case u'N':
          countRun();
          AppendNumber(FOut, FD.Min, count >= 2 ? 2 : 1);
          i += count;
          break;
        case u'S':
          countRun();
          AppendNumber(FOut, FD.Sec, count >= 2 ? 2 : 1);
          i += count;
          break;
        case u'Z':
          countRun();
          // Fewer than three letters give the plain count, so 7 ms is "7" with z and "007" with
          // zzz.
          AppendNumber(FOut, FD.MSec, count >= 3 ? 3 : 1);
          i += count;
          break;
        case u'T':
          countRun();
          Append(count == 1 ? ShortTimeFormat : LongTimeFormat, depth + 1);
          i += count;
          break;
        case u'C':
          countRun();
          Append(ShortDateFormat, depth + 1);
          // At exactly midnight the time is left out and the date stands alone.
          if (FD.Hour || FD.Min || FD.Sec || FD.MSec) {
            FOut.push_back(u' ');
            Append(LongTimeFormat, depth + 1);
          }
          i += count;
          break;
        case u'A':
          if (StartsNoCase(f, i, u"AM/PM")) {
            // The marker is copied from the format itself and so keeps its case: "am/pm" gives
            // "pm" from offset 3 in the afternoon.
            FOut.append(f.substr(FD.Hour >= 12 ? i + 3 : i, 2));
            i += 5;
          } else if (StartsNoCase(f, i, u"A/P")) {
            FOut.push_back(f[FD.Hour >= 12 ? i + 2 : i]);
            i += 3;
          } else if (StartsNoCase(f, i, u"AMPM")) {
            FOut.append(FD.Hour >= 12 ? TimePMString : TimeAMString);
            i += 4;
          } else {
            // An a that starts no marker is ordinary text.
            FOut.push_back(starter);
            ++i;
          }
          break;
        case u'/':
          FOut.push_back(DateSeparator);
          ++i;
          break;
        case u':':
          FOut.push_back(TimeSeparator);
          ++i;
          break;
        case u'\'':
        case u'"': {
          size_t close = f.find(starter, i + 1);
          // An unclosed quote takes the rest of the format; i then lands one past the end, which
          // stops the loop.
          size_t end = close == StringView::npos ? f.size() : close;
          FOut.append(f.substr(i + 1, end - i - 1));
          i = end + 1;
          break;
        }
        default:
          FOut.push_back(starter);
          ++i;
          break;
      }
    }
  }

  // Moves the text out, so it is meant to be called once, after the last Append.
  String Result() { return std::move(FOut); }

 private:
  TDecoded FD{};
  String FOut;

  // An hour shows on the 12-hour clock when an am/pm marker follows it
  // before the next hour.
  static bool TwelveHourClock(StringView f, size_t i) {
    Char quote = 0;
    for (; i < f.size(); ++i) {
      Char c = f[i];
      // Quoted text is skipped, so an h or an am/pm inside quotes does not decide the clock.
      if (quote) {
        if (c == quote) quote = 0;
        continue;
      }
      if (c == u'\'' || c == u'"') {
        quote = c;
      } else if (Upper(c) == u'H') {
        return false;
      } else if (StartsNoCase(f, i, u"AM/PM") || StartsNoCase(f, i, u"A/P") || StartsNoCase(f, i, u"AMPM")) {
        return true;
      }
    }
    return false;
  }
};

// Reads the fixed date and time formats back.
class TDateScanner {
 public:
  // Keeps only a view, so the text must outlive the scanner.
  explicit TDateScanner(StringView s) : FS(s) {}

  void SkipBlanks() {
    while (FI < FS.size() && FS[FI] == u' ') ++FI;
  }
  bool AtEnd() const { return FI >= FS.size(); }
  size_t Mark() const { return FI; }
  void Reset(size_t mark) { FI = mark; }

  // Reads month/day or month/day/year and takes currentYear when no year is given. On failure the
  // position returns to the start, so the caller can try the text as a time.
  bool Date(TDateTime& date, Word currentYear) {
    size_t start = FI;
    Int64 n[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    if (!Number(n[0], digits[0])) return false;
    count = 1;
    while (count < 3 && Skip(DateSeparator)) {
      if (!Number(n[count], digits[count])) {
        FI = start;
        return false;
      }
      ++count;
    }
    if (count < 2) {
      FI = start;
      return false;
    }
    Int64 year = currentYear;
    if (count == 3) {
      year = n[2];
      // Two digits: the year within 50 years of this one.
      if (digits[2] <= 2) {
        // With a current year of 2024 the pivot is 1974 and the window 1974..2073: "80" becomes
        // 1980, while "30" first becomes 1930 and then 2030.
        Int64 pivot = static_cast<Int64>(currentYear) - 50;
        year += pivot / 100 * 100;
        if (year < pivot) year += 100;
      }
    }
    // The upper limits are checked before the casts to Word, since a large number could wrap into
    // a valid one. TryEncodeDate rejects zeros and days the month does not have.
    if (n[0] > 12 || n[1] > 31 || year > 9999 || !TryEncodeDate(static_cast<Word>(year), static_cast<Word>(n[0]),
                                                                 static_cast<Word>(n[1]), date)) {
      FI = start;
      return false;
    }
    return true;
  }

  // Reads hours with optional minutes, seconds, milliseconds and am/pm marker. The position
  // returns to the start on failure.
  bool Time(TDateTime& time) {
    size_t start = FI;
    Int64 h = 0, n = 0, sec = 0, ms = 0;
    int digits = 0;
    bool ok = Number(h, digits);
    bool hasMinutes = false;
    if (ok && Skip(TimeSeparator)) {
      ok = Number(n, digits);
      hasMinutes = true;
      if (ok && Skip(TimeSeparator)) {
        ok = Number(sec, digits);
        // The digits after the point are a count of milliseconds, not a decimal fraction: ".5" is
        // 5 ms.
        if (ok && Skip(u'.')) ok = Number(ms, digits);
      }
    }
    if (ok) {
      size_t beforeMarker = FI;
      SkipBlanks();
      int marker = Marker();  // -1 none, 0 AM, 1 PM
      // Without a marker the blanks looked past are given back, so the reading ends right after
      // the last number.
      if (marker < 0) FI = beforeMarker;
      if (marker >= 0) {
        // With a marker the hour may not exceed 12: "12 AM" becomes 0, "3 PM" becomes 15, "12 PM"
        // stays 12 and "15 PM" is refused.
        if (h > 12) ok = false;
        else if (marker == 0 && h == 12) h = 0;
        else if (marker == 1 && h < 12) h += 12;
      } else if (!hasMinutes) {
        ok = false;  // a bare number is no time
      }
    }
    if (!ok || h > 23 || n > 59 || sec > 59 || ms > 999 ||
        !TryEncodeTime(static_cast<Word>(h), static_cast<Word>(n), static_cast<Word>(sec), static_cast<Word>(ms),
                       time)) {
      FI = start;
      return false;
    }
    return true;
  }

 private:
  StringView FS;
  size_t FI = 0;

  bool Skip(Char c) {
    if (FI < FS.size() && FS[FI] == c) {
      ++FI;
      return true;
    }
    return false;
  }

  // Digits; more than nine make a number no part can hold.
  bool Number(Int64& v, int& digits) {
    v = 0;
    digits = 0;
    while (FI < FS.size() && FS[FI] >= u'0' && FS[FI] <= u'9') {
      // Stops the arithmetic before it can overflow; INT32_MAX then fails the range checks of Date
      // and Time.
      if (digits < 9) v = v * 10 + (FS[FI] - u'0');
      else v = INT32_MAX;
      ++digits;
      ++FI;
    }
    return digits > 0;
  }

  int Marker() {
    const StringView markers[] = {TimeAMString, TimePMString, u"A", u"P"};
    for (int k = 0; k < 4; ++k) {
      StringView m = markers[k];
      if (!StartsNoCase(FS, FI, m)) continue;
      size_t end = FI + m.size();
      // A marker must end at a blank or the end of the text. This also keeps "A" from matching the
      // start of a longer word.
      if (end < FS.size() && FS[end] != u' ') continue;
      FI = end;
      // Even entries mean AM and odd ones PM, so the order of the array matters.
      return k % 2;
    }
    return -1;
  }
};

Word CurrentYear() {
  Word y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

}  // namespace

TDateTime Now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // Whole milliseconds, as the system clock of Pascal's Now gives them.
  return UnixTimeToLocalDateTime(ts.tv_sec, ts.tv_nsec / 1000000 * 1000000);
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  TDateTime n = Now();
  return n - std::trunc(n);
}

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

Word DaysInMonth(Word year, Word month) {
  static const Word days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
  // The month is checked before DaysInMonth is asked, and the day limit covers 29 February in leap
  // years only.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  // Gives a whole number: 1899-12-30 is -25569 days from 1970, so it encodes as 0.
  date = static_cast<TDateTime>(DaysFromCivil(year, month, day) + UnixDays);
  return true;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
  if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
  // The largest sum is 86399999, which fits an int, so the result stays below 1.
  time = static_cast<TDateTime>(((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError(SDateEncodeError);
  return d;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError(STimeEncodeError);
  return t;
}

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec) {
  TDateTime d = EncodeDate(year, month, day);
  TDateTime t = EncodeTime(hour, min, sec, msec);
  // Before 1899-12-30 the time is subtracted: 06:00 on 1899-12-29 is -1 - 0.25 = -1.25.
  return d < 0 ? d - t : d + t;
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
  TParts p = Split(date);
  Int64 y;
  unsigned m, d;
  CivilFromDays(p.Day - UnixDays, y, m, d);
  // Values outside years 1..9999 have no Pascal date; they decode as zeros.
  if (y < 1 || y > 9999) {
    year = month = day = 0;
    return;
  }
  year = static_cast<Word>(y);
  month = static_cast<Word>(m);
  day = static_cast<Word>(d);
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
  Int64 ms = Split(time).MSec;
  hour = static_cast<Word>(ms / 3600000);
  min = static_cast<Word>(ms / 60000 % 60);
  sec = static_cast<Word>(ms / 1000 % 60);
  msec = static_cast<Word>(ms % 1000);
}

void DecodeDateTime(TDateTime value, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec) {
  // Both calls split the same value with the same rounding, so a time that rounds up to midnight
  // moves the date along with it.
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, min, sec, msec);
}

Word DayOfWeek(TDateTime date) {
  // 1899-12-30 was a Saturday.
  Int64 d = Split(date).Day;
  // The inner remainder can be negative for early dates, so 7 is added before the second one. Day
  // 0 gives 7, Saturday, and day 1 gives 1, Sunday.
  return static_cast<Word>(((d + 6) % 7 + 7) % 7 + 1);
}

String FormatDateTime(StringView format, TDateTime value) {
  TDateFormatter f(value);
  // An empty format counts as "c", the short date followed by the time unless it is midnight.
  f.Append(format.empty() ? StringView(u"c") : format);
  return f.Result();
}

String DateToStr(TDateTime date) { return FormatDateTime(u"ddddd", date); }
String TimeToStr(TDateTime time) { return FormatDateTime(u"tt", time); }
String DateTimeToStr(TDateTime value) { return FormatDateTime(u"c", value); }

namespace {

// base + count * unit on the millisecond line; a result the line cannot
// hold is as invalid as a value that is no date at all.
Int64 Advance(Int64 base, Int64 count, Int64 unit) {
  Int64 step, result;
  // The builtins report overflow by returning true, so the check does not rely on signed
  // wraparound, which is undefined.
  if (__builtin_mul_overflow(count, unit, &step) || __builtin_add_overflow(base, step, &result))
    throw EInvalidOp(SInvalidOp);
  return result;
}

}  // namespace

// These go by the millisecond line so that steps across 1899-12-30 come out right: two days after
// -1.25 is 1.25, where plain addition would give 0.75. The result is rounded to whole
// milliseconds.
TDateTime IncMilliSecond(TDateTime value, Int64 count) { return FromLinear(Advance(ToLinear(value), count, 1)); }
TDateTime IncSecond(TDateTime value, Int64 count) { return FromLinear(Advance(ToLinear(value), count, 1000)); }
TDateTime IncMinute(TDateTime value, Int64 count) { return FromLinear(Advance(ToLinear(value), count, 60000)); }
TDateTime IncHour(TDateTime value, Int64 count) { return FromLinear(Advance(ToLinear(value), count, 3600000)); }
TDateTime IncDay(TDateTime value, Integer count) { return FromLinear(Advance(ToLinear(value), count, MSecsPerDay)); }

Int64 MilliSecondsBetween(TDateTime a, TDateTime b) {
  // A count of b with unit -1 makes this a - b with the overflow check of Advance.
  Int64 d = Advance(ToLinear(a), ToLinear(b), -1);
  return d < 0 ? -d : d;
}

// Only completed units count: 1999 ms is 1 second.
Int64 SecondsBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 1000; }
Int64 MinutesBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 60000; }
Integer DaysBetween(TDateTime a, TDateTime b) { return static_cast<Integer>(MilliSecondsBetween(a, b) / MSecsPerDay); }

// Applies no time zone: the value is read as UTC, unlike in LocalDateTimeToUnixTime.
Int64 DateTimeToUnix(TDateTime value) {
  Int64 ms = ToLinear(value) - UnixDays * MSecsPerDay;
  // To the nearest second, halves up.
  Int64 s = ms / 1000, r = ms % 1000;
  // Makes the remainder non-negative so that halves go up on both sides of 1970: -500 ms becomes
  // second -1 with 500 left, which rounds to 0.
  if (r < 0) {
    --s;
    r += 1000;
  }
  return r >= 500 ? s + 1 : s;
}

TDateTime UnixToDateTime(Int64 seconds) {
  return FromLinear(Advance(UnixDays * MSecsPerDay, seconds, 1000));
}

TDateTime UnixTimeToLocalDateTime(time_t seconds, long nanoseconds) {
  tm t{};
  // If the system cannot give a local time, the instant is converted as UTC and its nanoseconds
  // are dropped.
  if (!localtime_r(&seconds, &t)) return UnixToDateTime(seconds);
  Int64 days = DaysFromCivil(static_cast<Int64>(t.tm_year) + 1900, static_cast<unsigned>(t.tm_mon + 1),
                             static_cast<unsigned>(t.tm_mday)) +
               UnixDays;
  TDateTime frac = (static_cast<TDateTime>((t.tm_hour * 60 + t.tm_min) * 60 + t.tm_sec) +
                    static_cast<TDateTime>(nanoseconds) / 1e9) /
                   SecsPerDay;
  // Joined by hand and not through Join, which takes whole milliseconds, so that finer fractions
  // are kept.
  return days < 0 ? static_cast<TDateTime>(days) - frac : static_cast<TDateTime>(days) + frac;
}

void LocalDateTimeToUnixTime(TDateTime value, time_t& seconds, long& nanoseconds) {
  // The same range as every other conversion here: NaN, the infinities and
  // days past the millisecond line have no calendar date.
  if (!(std::fabs(static_cast<long double>(value)) * MSecsPerDay < 9.2e18L))
    throw EInvalidOp(SInvalidOp);
  // The time of day to the microsecond, which is what a double holds for
  // dates of our time.
  TDateTime whole = std::trunc(value);
  // The absolute difference gives the time since midnight for negative values too, as their
  // fraction also counts forward.
  long double fracUs = std::nearbyint(std::fabs(static_cast<long double>(value) - whole) * 86400000000.0L);
  Int64 day = static_cast<Int64>(whole);
  Int64 us = static_cast<Int64>(fracUs);
  // The midnight that ends the day is the next day's, also before 1899,
  // where the day counts down while its time counts up.
  if (us >= 86400000000LL) {
    // For -1.99999999999999 the time rounds to a full day, so day goes from -1 to 0 and the time
    // to 0.
    us -= 86400000000LL;
    ++day;
  }
  Int64 y;
  unsigned m, d;
  CivilFromDays(day - UnixDays, y, m, d);
  tm base{};
  base.tm_year = static_cast<int>(y - 1900);
  base.tm_mon = static_cast<int>(m) - 1;
  base.tm_mday = static_cast<int>(d);
  Int64 secOfDay = us / 1000000;
  base.tm_hour = static_cast<int>(secOfDay / 3600);
  base.tm_min = static_cast<int>(secOfDay / 60 % 60);
  base.tm_sec = static_cast<int>(secOfDay % 60);
  // A local time that occurs twice (the hour the clocks go back) maps to the
  // earlier instant: try both readings and keep the earliest that shows the
  // wanted wall-clock time again.
  bool found = false;
  time_t best = 0;
  for (int dst : {0, 1}) {
    // Each try starts from a fresh copy, because mktime rewrites the fields it is given.
    tm t = base;
    t.tm_isdst = dst;
    time_t s = mktime(&t);
    if (s == static_cast<time_t>(-1)) continue;
    tm back{};
    if (!localtime_r(&s, &back)) continue;
    // A daylight saving flag that does not apply at that date can make mktime shift the clock
    // time; such a reading no longer matches and is dropped.
    if (back.tm_year == base.tm_year && back.tm_mon == base.tm_mon && back.tm_mday == base.tm_mday &&
        back.tm_hour == base.tm_hour && back.tm_min == base.tm_min && back.tm_sec == base.tm_sec) {
      if (!found || s < best) best = s;
      found = true;
    }
  }
  if (!found) {
    // A time in the hour the clocks skip: let the library move it forward.
    tm t = base;
    t.tm_isdst = -1;
    best = mktime(&t);
  }
  seconds = best;
  nanoseconds = static_cast<long>(us % 1000000) * 1000;
}

// Blanks may surround the date, but anything else left over makes it fail.
bool TryStrToDate(StringView s, TDateTime& value) {
  TDateScanner sc(s);
  sc.SkipBlanks();
  TDateTime d;
  if (!sc.Date(d, CurrentYear())) return false;
  sc.SkipBlanks();
  if (!sc.AtEnd()) return false;
  value = d;
  return true;
}

bool TryStrToTime(StringView s, TDateTime& value) {
  TDateScanner sc(s);
  sc.SkipBlanks();
  TDateTime t;
  if (!sc.Time(t)) return false;
  sc.SkipBlanks();
  if (!sc.AtEnd()) return false;
  value = t;
  return true;
}

bool TryStrToDateTime(StringView s, TDateTime& value) {
  TDateScanner sc(s);
  sc.SkipBlanks();
  // A missing part stays 0, so a date alone means midnight and a time alone falls on day 0.
  TDateTime d = 0, t = 0;
  // The date is tried first; "3:00" fails there for lack of a slash and is then read as a time
  // from the same position.
  if (sc.Date(d, CurrentYear())) {
    size_t afterDate = sc.Mark();
    sc.SkipBlanks();
    // After the date must come either the end or at least one blank and a valid time, so
    // "1/2/2024x" is refused.
    if (!sc.AtEnd() && (sc.Mark() == afterDate || !sc.Time(t))) return false;
  } else if (!sc.Time(t)) {
    return false;
  }
  sc.SkipBlanks();
  if (!sc.AtEnd()) return false;
  // The sign rule of EncodeDateTime: on days before 1899-12-30 the time is subtracted.
  value = d < 0 ? d - t : d + t;
  return true;
}

TDateTime StrToDate(StringView s) {
  TDateTime v;
  // The exception text quotes the input as it was given, blanks included.
  if (!TryStrToDate(s, v)) throw EConvertError(Format(SInvalidDate, {s}));
  return v;
}

TDateTime StrToTime(StringView s) {
  TDateTime v;
  if (!TryStrToTime(s, v)) throw EConvertError(Format(SInvalidTime, {s}));
  return v;
}

TDateTime StrToDateTime(StringView s) {
  TDateTime v;
  if (!TryStrToDateTime(s, v)) throw EConvertError(Format(SInvalidDateTime, {s}));
  return v;
}
