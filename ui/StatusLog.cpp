#include "ui/StatusLog.h"

#include "platform/rtl/Encoding.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Threads.h"

using namespace foundation;

namespace ui {

namespace {

// Shared by every instance: one serialises the writing of lines, the other
// the status events. Nil outside the unit's life, when nothing is written.
TCriticalSection* gLogLock = nullptr;
TCriticalSection* gStatusLock = nullptr;

constexpr Char kTab = u'\t';

String LevelName(TLogLevel level) {
  switch (level) {
    case llError: return u"Error";
    case llWarning: return u"Warning";
    case llInfo: return u"Info";
    case llDebug: return u"Debug";
    default: return u"None";
  }
}

void AppendPart(String& text, const String& part) {
  if (!text.empty()) text += kTab;
  text += part;
}

bool EndsWithDelimiter(const String& path) {
  return !path.empty() && (path.back() == u'\\' || path.back() == u'/');
}

// Holds the lock for the scope; nothing when the unit is not running.
class TLockHold {
 public:
  explicit TLockHold(TCriticalSection* lock) : FLock(lock) {
    if (FLock) FLock->Enter();
  }
  ~TLockHold() {
    if (FLock) FLock->Leave();
  }
  TLockHold(const TLockHold&) = delete;
  TLockHold& operator=(const TLockHold&) = delete;

 private:
  TCriticalSection* FLock;  // borrowed: the unit's
};

}  // namespace

TStatusLog::TStatusLog(TComponent* owner) : TComponent(owner) {}

bool TStatusLog::Accepts(TLogLevel level) const {
  return !ComponentState().Contains(csDestroying) && FActive && level <= FLogLevel;
}

void TStatusLog::Log(const String& LogEntry, TLogLevel LogLevel, TDateTime TimeStamp) {
  if (!Accepts(LogLevel)) return;
  TLockHold hold(gLogLock);
  WriteLogLine(LogEntry, LogLevel, TimeStamp);
}

void TStatusLog::Log(std::initializer_list<String> LogEntries, TLogLevel LogLevel, TDateTime TimeStamp) {
  if (!Accepts(LogLevel)) return;
  String text;
  for (const String& entry : LogEntries) AppendPart(text, entry);
  TLockHold hold(gLogLock);
  WriteLogLine(text, LogLevel, TimeStamp);
}

void TStatusLog::LogFmt(StringView Fmt, std::initializer_list<TVarRec> Args, TLogLevel LogLevel, TDateTime TimeStamp) {
  if (!Accepts(LogLevel)) return;
  String text = Format(Fmt, Args);
  TLockHold hold(gLogLock);
  WriteLogLine(text, LogLevel, TimeStamp);
}

void TStatusLog::Status(const String& Status, bool ForceUpdate) {
  if (ComponentState().Contains(csDestroying) || !FActive) return;
  TLockHold hold(gStatusLock);
  DoStatus(Status, ForceUpdate);
}

void TStatusLog::StatusFormat(StringView Fmt, std::initializer_list<TVarRec> Args, bool ForceUpdate) {
  if (!FActive) return;
  String text = Format(Fmt, Args);
  TLockHold hold(gStatusLock);
  DoStatus(text, ForceUpdate);
}

void TStatusLog::DoLogEvent(const String& LogEntry, TLogLevel LogLevel, TDateTime TimeStamp) {
  if (OnLog) OnLog(this, LogEntry, LogLevel, TimeStamp);
}

void TStatusLog::DoStatus(const String& Status, bool ForceUpdate) {
  const uint64_t now = GetTickCount64();
  if (!ForceUpdate && FStatusDelay != 0 && now <= FNextStatusTime) return;
  if (OnStatus) OnStatus(this, Status);
  FNextStatusTime = now + static_cast<uint64_t>(FStatusDelay > 0 ? FStatusDelay : 0);
}

String TStatusLog::FileLine(const String& text, TLogLevel level, TDateTime timeStamp) const {
  String line;
  if (FAppendDateToLogEntries)
    AppendPart(line, DateTimeToStr(timeStamp) + u":" + FormatDateTime(u"zzz", timeStamp));
  if (FAppendLogLevel) AppendPart(line, LevelName(level));
  AppendPart(line, text);
  return line;
}

String TStatusLog::LogFilePath() const {
  String path = ExpandFileName(FLogDirectory);
  if (!EndsWithDelimiter(path)) path += u"\\";
  if (FDirectoryPerDay) path += FormatDateTime(u"yyyy-mm-dd", Date()) + u"\\";
  return path + FLogFile;
}

void TStatusLog::AppendToFile(const String& line) {
  const String path = LogFilePath();
  ForceDirectories(ExtractFilePath(path));
  TOwned<TFileStream> file;
  if (FileExists(path)) {
    file = MakeOwned<TFileStream>(path, static_cast<Word>(fmOpenWrite | fmShareDenyWrite));
    file->Seek(0, soEnd);
  } else {
    file = MakeOwned<TFileStream>(path, fmCreate);
  }
  TBytes bytes = TEncoding::UTF8()->GetBytes(line + u"\r\n");
  if (!bytes.empty()) file->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

void TStatusLog::WriteLogLine(const String& text, TLogLevel level, TDateTime timeStamp) {
  if (ComponentState().Contains(csDestroying)) return;
  // A log line must never fail its caller: a folder or file that cannot be
  // made costs the line in the file, and nothing else.
  try {
    if (timeStamp == 0) timeStamp = Now();
    DoLogEvent(text, level, timeStamp);
    if (FWriteLogFile && !FLogFile.empty()) AppendToFile(FileLine(text, level, timeStamp));
  } catch (const Exception&) {
  }
}

void InitializeStatusLogUnit() {
  gLogLock = new TCriticalSection();
  gStatusLock = new TCriticalSection();
}

void FinalizeStatusLogUnit() {
  FreeAndNil(gStatusLock);
  FreeAndNil(gLogLock);
}

}  // namespace ui

QM_CLASS_INFO(ui::TStatusLog, "StatusLog") {
  using ui::TStatusLog;
  d.Property(u"LogDirectory", &TStatusLog::LogDirectory, &TStatusLog::SetLogDirectory);
  d.Property(u"Active", &TStatusLog::Active, &TStatusLog::SetActive).Default(1);
  d.Property(u"LogFile", &TStatusLog::LogFile, &TStatusLog::SetLogFile);
  d.Property(u"AppendDateToLogEntries", &TStatusLog::AppendDateToLogEntries, &TStatusLog::SetAppendDateToLogEntries)
      .Default(0);
  d.Property(u"DirectoryPerDay", &TStatusLog::DirectoryPerDay, &TStatusLog::SetDirectoryPerDay).Default(0);
  d.Property(u"WriteLogFile", &TStatusLog::WriteLogFile, &TStatusLog::SetWriteLogFile).Default(0);
  d.Property(u"StatusDelay", &TStatusLog::StatusDelay, &TStatusLog::SetStatusDelay).Default(50);
  d.Property(u"AppendLogLevel", &TStatusLog::AppendLogLevel, &TStatusLog::SetAppendLogLevel).Default(1);
  d.Property(u"DefaultLogType", &TStatusLog::DefaultLogType, &TStatusLog::SetDefaultLogType).Default(0);
  d.Property(u"LogLevel", &TStatusLog::LogLevel, &TStatusLog::SetLogLevel).Default(4);
}
