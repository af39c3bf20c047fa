// The status log: which lines it takes, how the file lines read, where the
// file goes, what a failing folder costs, and the status rate limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Threads.h"
#include "ui/StatusLog.h"

using namespace ui;
using namespace foundation;

namespace {

// A tick clock that moves only when told.
class TManualClock : public TTickClock {
 public:
  uint64_t Now() override { return FNow; }
  void Sleep(Cardinal ms) override { FNow += ms; }
  uint64_t FNow = 1000;
};

// Puts a test clock in place for one scope: the constructor keeps the clock that SetTickClock
// hands back and the destructor installs it again, so later tests run on the former clock.
class TClockScope {
 public:
  explicit TClockScope(TTickClock* clock) : FOld(SetTickClock(clock)) {}
  ~TClockScope() { SetTickClock(FOld); }

 private:
  TTickClock* FOld;
};

// Turns a UTF-16 String into the byte string that TTempFolder takes as a path.
std::string Utf8(const String& s) {
  UTF8String bytes = UTF8Encode(s);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(TStatusLogTest, FileLinesCarryTheDateAndLevelOnlyWhenAsked) {
  const TDateTime stamp = EncodeDateTime(2025, 1, 2, 15, 4, 5, 6);
  TStatusLog log(nullptr);
  log.SetAppendLogLevel(false);
  EXPECT_EQ(log.FileLine(u"hello", llInfo, stamp), u"hello");
  log.SetAppendLogLevel(true);
  EXPECT_EQ(log.FileLine(u"hello", llInfo, stamp), u"Info\thello");
  log.SetAppendDateToLogEntries(true);
  // Date, level and text are joined by tabs in that order. The time is on a 12-hour clock with the
  // milliseconds padded to three digits: 15:04:05 and 6 ms read 3:04:05 PM:006.
  EXPECT_EQ(log.FileLine(u"hello", llInfo, stamp), u"1/2/2025 3:04:05 PM:006\tInfo\thello");

  // The two deeper debug levels have no name of their own and read None, like llNone.
  struct { TLogLevel level; const char16_t* name; } names[] = {
      {llError, u"Error"}, {llWarning, u"Warning"}, {llInfo, u"Info"}, {llDebug, u"Debug"},
      {llNone, u"None"},   {llDebug2, u"None"},     {llDebug3, u"None"}};
  log.SetAppendDateToLogEntries(false);
  for (auto& n : names) EXPECT_EQ(log.FileLine(u"x", n.level, stamp), String(n.name) + u"\tx");
}

TEST(TStatusLogTest, LinesAboveTheLevelAreDroppedAndTheRestReachEventAndFile) {
  TTempFolder temp;
  TStatusLog log(nullptr);
  log.SetLogDirectory(temp.Dir());
  log.SetWriteLogFile(true);
  // With the level prefix off, a file line equals the event's entry, so both can be checked
  // against the same texts.
  log.SetAppendLogLevel(false);
  std::vector<String> heard;
  log.OnLog = [&](TObject*, const String& entry, TLogLevel, TDateTime stamp) {
    EXPECT_NE(stamp, 0.0);  // 0 is the time of the call
    heard.push_back(entry);
  };
  log.Log(u"hello", llDebug);
  // The level is still at its default here, which takes llDebug and drops llDebug2.
  log.Log(u"deep", llDebug2);
  log.Log(u"none", llNone);
  // Empty texts before the first real one add nothing, later ones keep their tab: "", a, "", b
  // becomes a, tab, tab, b.
  log.Log({u"", u"a", u"", u"b"}, llError);  // no tab before the first text
  log.LogFmt(u"%d items", {3}, llInfo);
  // An inactive log drops even an error, so "off" shows up in neither list below.
  log.SetActive(false);
  log.Log(u"off", llError);

  EXPECT_EQ(heard, (std::vector<String>{u"hello", u"none", u"a\t\tb", u"3 items"}));
  EXPECT_EQ(temp.Read("tarvix.log"), "hello\r\nnone\r\na\t\tb\r\n3 items\r\n");
}

TEST(TStatusLogTest, ADayFolderHoldsTheFileWhenAsked) {
  TTempFolder temp;
  TStatusLog log(nullptr);
  log.SetLogDirectory(temp.Dir());
  log.SetDirectoryPerDay(true);
  log.SetWriteLogFile(true);
  log.SetLogFile(u"day.log");
  log.Log(u"x", llInfo);
  const std::string day = Utf8(FormatDateTime(u"yyyy-mm-dd", Date()));
  // The level prefix was left at its default, which is on, hence Info and a tab before the text.
  EXPECT_EQ(temp.Read(day + "/day.log"), "Info\tx\r\n");
}

TEST(TStatusLogTest, AFileWhereTheFolderGoesLeavesTheEventFiredAndNothingWritten) {
  TTempFolder temp;
  temp.Write("blocked", "not a folder");
  TStatusLog log(nullptr);
  // The log folder would have to lie below a plain file, so it cannot be created.
  log.SetLogDirectory(temp.Name("blocked/logs"));
  log.SetWriteLogFile(true);
  Integer events = 0;
  log.OnLog = [&](TObject*, const String&, TLogLevel, TDateTime) { ++events; };
  // The failed write must not reach the caller as an exception, and the event still fires once.
  EXPECT_NO_THROW(log.Log(u"x", llError));
  EXPECT_EQ(events, 1);
  EXPECT_EQ(temp.Read("blocked"), "not a folder");
  EXPECT_EQ(temp.Entries(), std::vector<std::string>{"blocked"});
}

TEST(TStatusLogTest, AnUnforcedStatusWithinTheDelayInMillisecondsIsDropped) {
  TManualClock clock;
  // Declared after the clock, so it is destroyed first and the manual clock is uninstalled before
  // it goes away.
  TClockScope scope(&clock);
  TStatusLog log(nullptr);
  std::vector<String> heard;
  log.OnStatus = [&](TObject*, const String& s) { heard.push_back(s); };
  log.Status(u"first");  // the first one always passes
  clock.FNow += 10;
  log.Status(u"early");
  log.Status(u"forced", true);
  clock.FNow += 50;  // the forced one restarted the delay
  // The time is now 1060 and the forced status came at 1010. Exactly 50 ms is still within the
  // default delay; one more tick lets the next status through.
  log.Status(u"edge");
  clock.FNow += 1;
  log.StatusFormat(u"late %s", {u"one"});
  EXPECT_EQ(heard, (std::vector<String>{u"first", u"forced", u"late one"}));

  log.SetStatusDelay(0);
  // No time has passed since the last status, so only a delay of 0 lets this one through.
  log.Status(u"free");
  EXPECT_EQ(heard.back(), u"free");
}
