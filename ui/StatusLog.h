#pragma once
// A non-visual component that takes log lines and status texts from any
// thread: lines up to a level go to OnLog and, when asked, to the end of a
// text file; status texts go to OnStatus, an unforced one at most once per
// StatusDelay milliseconds. All instances write their lines under one lock
// and fire their status events under another.

#include <functional>
#include <initializer_list>

#include "foundation/Types.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"

namespace ui {

using TOnLog = std::function<void(TObject* Sender, const String& LogEntry, foundation::TLogLevel LogLevel,
                                  TDateTime TimeStamp)>;
using TOnStatus = std::function<void(TObject* Sender, const String& Status)>;

class TStatusLog : public TComponent {
  QM_CLASS(TStatusLog, TComponent)
 public:
  explicit TStatusLog(TComponent* owner);

  // A TimeStamp of 0 is the time of the call. Lines of a level above
  // LogLevel, and everything while not Active, are dropped.
  void Log(const String& LogEntry, foundation::TLogLevel LogLevel, TDateTime TimeStamp = 0);
  // The entries joined by tabs.
  void Log(std::initializer_list<String> LogEntries, foundation::TLogLevel LogLevel, TDateTime TimeStamp = 0);
  void LogFmt(StringView Fmt, std::initializer_list<TVarRec> Args, foundation::TLogLevel LogLevel,
              TDateTime TimeStamp = 0);
  void Status(const String& Status, bool ForceUpdate = false);
  void StatusFormat(StringView Fmt, std::initializer_list<TVarRec> Args, bool ForceUpdate = false);

  // The file a line goes to now: the expanded folder with a "\", the day's
  // folder with DirectoryPerDay, then LogFile.
  String LogFilePath() const;
  // The line as the file gets it, without its line break.
  String FileLine(const String& text, foundation::TLogLevel level, TDateTime timeStamp) const;

  const String& LogDirectory() const { return FLogDirectory; }
  void SetLogDirectory(const String& value) { FLogDirectory = value; }
  TOnLog OnLog;
  TOnStatus OnStatus;
  bool Active() const { return FActive; }
  void SetActive(bool value) { FActive = value; }
  const String& LogFile() const { return FLogFile; }
  void SetLogFile(const String& value) { FLogFile = value; }
  bool AppendDateToLogEntries() const { return FAppendDateToLogEntries; }
  void SetAppendDateToLogEntries(bool value) { FAppendDateToLogEntries = value; }
  bool DirectoryPerDay() const { return FDirectoryPerDay; }
  void SetDirectoryPerDay(bool value) { FDirectoryPerDay = value; }
  bool WriteLogFile() const { return FWriteLogFile; }
  void SetWriteLogFile(bool value) { FWriteLogFile = value; }
  // Milliseconds on the tick clock.
  Integer StatusDelay() const { return FStatusDelay; }
  void SetStatusDelay(Integer value) { FStatusDelay = value; }
  bool AppendLogLevel() const { return FAppendLogLevel; }
  void SetAppendLogLevel(bool value) { FAppendLogLevel = value; }
  foundation::TLogType DefaultLogType() const { return FDefaultLogType; }
  void SetDefaultLogType(foundation::TLogType value) { FDefaultLogType = value; }
  foundation::TLogLevel LogLevel() const { return FLogLevel; }
  void SetLogLevel(foundation::TLogLevel value) { FLogLevel = value; }

 protected:
  virtual void DoLogEvent(const String& LogEntry, foundation::TLogLevel LogLevel, TDateTime TimeStamp);
  virtual void DoStatus(const String& Status, bool ForceUpdate);

 private:
  bool Accepts(foundation::TLogLevel level) const;
  void WriteLogLine(const String& text, foundation::TLogLevel level, TDateTime timeStamp);
  void AppendToFile(const String& line);

  String FLogDirectory = u".\\";
  bool FActive = true;
  String FLogFile = u"tarvix.log";
  bool FAppendDateToLogEntries = false;
  bool FDirectoryPerDay = false;
  bool FWriteLogFile = false;
  Integer FStatusDelay = 50;
  // On GetTickCount64's clock: the delay is milliseconds, so a date-time
  // (which counts days) would hold the next status back for weeks.
  uint64_t FNextStatusTime = 0;
  bool FAppendLogLevel = true;
  foundation::TLogType FDefaultLogType = foundation::ltAdministrator;
  foundation::TLogLevel FLogLevel = foundation::llDebug;
};

// The unit's two locks, made at unit start and freed at its end.
void InitializeStatusLogUnit();
void FinalizeStatusLogUnit();

}  // namespace ui
