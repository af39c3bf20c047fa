#pragma once
// The main window's log panel: a "Date" and "Log" list of time-stamped
// entries with a level image each, optional level colours, a spinner on
// the last entry while a scan runs, and a search and a level filter. Any
// thread may log: a line only goes into a queue under a lock, and a timer
// on the GUI thread turns the queue into nodes in bounded batches, so
// producers never wait for nodes or painting and the window keeps
// answering while a flood of lines comes in.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "foundation/Types.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "ui/trees/LazyTrees.h"

template <>
struct TSetTraits<foundation::TLogLevel> {
  static constexpr int Count = 7;
};

namespace ui {

using foundation::TLogLevel;
using TLogLevels = TSet<TLogLevel>;

// One pending line.
struct TLogQueueItem {
  String FLogText;
  TLogLevel FLogLevel = foundation::llNone;
  TDateTime FTimeStamp = 0;
};

// The pending lines, oldest first. Items are held by value: moving one in
// or out moves the text's pointer, never its characters.
class TLogQueue {
 public:
  void Push(TLogQueueItem item) { FItems.push_back(std::move(item)); }
  TLogQueueItem Pop() {
    TLogQueueItem item = std::move(FItems.front());
    FItems.pop_front();
    return item;
  }
  size_t Count() const { return FItems.size(); }
  bool Empty() const { return FItems.empty(); }
  void Clear() { FItems.clear(); }

 private:
  std::deque<TLogQueueItem> FItems;
};

// The data of an entry's node.
struct TLogNodeData {
  TLogLevel Level;
  TDateTime TimeStamp;
  String Text;
};

// The status log's TOnLog has the name in this namespace already.
using TOnLogTreeLog = std::function<void(TObject* Sender, String& LogText, bool& CancelEntry, TLogLevel LogLevel)>;
using TOnAfterLog = std::function<void(TObject* Sender, tree::PLazyNode Node)>;
using TOnPopupMenuItemClick = std::function<void(TObject* Sender, TMenuItem* MenuItem)>;

// The message a log view takes a line by: LParam a record PostLogRec made.
inline constexpr UINT WM_LOGREC = WM_USER + 3;
// Posts Status at Level to the log view's window. The record is kept in a
// process-wide set until the view takes it; a message whose LParam is not
// such a record is ignored. False (and the record freed) when the post
// fails.
bool PostLogRec(HWND Window, const String& Status, TLogLevel Level);

// At most this many lines wait; past it a producer on another thread
// waits until the GUI thread has taken lines.
inline constexpr size_t kLogQueueCap = 65536;
// A tick adds at most this many entries or works this long.
inline constexpr size_t kLogBatchEntries = 8192;
inline constexpr int kLogBatchMilliseconds = 8;
inline constexpr Cardinal kLogTickInterval = 20;
inline constexpr Cardinal kLogBusyTickInterval = 1;

class TLazyLogTree : public TTarvixBaseCustomLazyTree {
  QM_CLASS(TLazyLogTree, TTarvixBaseCustomLazyTree)
 public:
  explicit TLazyLogTree(TComponent* owner);
  // The node data size, once the tree's options exist.
  void AfterConstruction() override;
  // Producers must have stopped before the view goes.
  ~TLazyLogTree() override;

  // Any thread. A time stamp of 0 takes the time of the call.
  void Log(const String& Value, TLogLevel LogLevel = foundation::llInfo, TDateTime TimeStamp = 0);
  // Formats outside the lock, then queues as Log does.
  void LogFmt(const String& Fmt, std::initializer_list<TVarRec> Args, TLogLevel LogLevel = foundation::llInfo,
              TDateTime TimeStamp = 0);

  void Search(const String& SearchText);
  String GetCellText(tree::PLazyNode Node, tree::TColumnIndex Column);
  void GetLogInfo(tree::PLazyNode Node, String& Text, TDateTime& Date, TLogLevel& LogLevel);
  void Clear() override;

  // The timer's work, also run directly by a GUI-thread producer facing a
  // full queue: the spinner step, then one bounded batch of entries.
  void DrainLogQueue();

  // Writing entries out: one line per entry (date, tab, message), all
  // top-level entries or the selected ones, hidden ones included.
  void SaveToStrings(TStrings* Strings, bool SelectedOnly);
  // UTF-8 without a byte-order mark, lines ending CR LF.
  void SaveToFile(const String& Filename, bool SelectedOnly);
  void SaveToFileWithDialog(bool SelectedOnly);
  void CopyToClipboard(bool SelectedOnly);
  // Runs the command of the clicked item's tag.
  void PopupMenuItemClick(TObject* Sender, TMenuItem* MenuItem);

  TOnLogTreeLog OnLog;
  TOnAfterLog OnAfterLog;

  bool HTMLSupport() const { return FHTMLSupport; }
  void SetHTMLSupport(bool value) { FHTMLSupport = value; }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool value) { FAutoScroll = value; }
  bool RemoveControlCharacters() const { return FRemoveControlCharacters; }
  void SetRemoveControlCharacters(bool value) { FRemoveControlCharacters = value; }
  TLogLevels LogLevels() const { return FLogLevels; }
  void SetLogLevels(TLogLevels value);
  bool AutoLogLevelColours() const { return FAutoLogLevelColours; }
  void SetAutoLogLevelColours(bool value) { FAutoLogLevelColours = value; }
  bool ShowDateColumn() const { return FShowDateColumn; }
  void SetShowDateColumn(bool value);
  bool ShowImages() const { return FShowImages; }
  void SetShowImages(bool value);
  Integer MaximumLines() const { return FMaximumLines; }
  void SetMaximumLines(Integer value) { FMaximumLines = value; }
  bool SpinLastLogEntry() const { return FSpinLastLogEntry; }
  void SetSpinLastLogEntry(bool value);
  Integer SpinInterval() const { return FSpinInterval; }
  void SetSpinInterval(Integer value) { FSpinInterval = value; }

  // For the benchmark and the tests: lines waiting now, the most that ever
  // waited, and the longest tick in microseconds.
  size_t QueuedCount();
  size_t PeakQueuedCount();
  int64_t LongestTickMicroseconds() const { return FLongestTick; }
  TTimer* LogTimer() const { return FLogTimer.get(); }

  // --- The virtual operations this class introduces
  virtual void DoLog(String& LogText, bool& CancelEntry, TLogLevel LogLevel);
  virtual void DoAfterLog(tree::PLazyNode Node);

 protected:
  void Loaded() override;
  void WndProc(TMessage& message) override;

  void DoGetText(tree::PLazyNode node, tree::TColumnIndex column, tree::TVSTTextType textType, String& text) override;
  void DoPaintText(tree::PLazyNode node, TCanvas* canvas, tree::TColumnIndex column,
                   tree::TVSTTextType textType) override;
  TCustomImageList* DoGetImageIndex(tree::PLazyNode node, tree::TLTImageKind kind, tree::TColumnIndex column,
                                    bool& ghosted, Integer& index) override;
  void DoAfterCellPaint(TCanvas* canvas, tree::PLazyNode node, tree::TColumnIndex column,
                        const TRect& cellRect) override;
  void DoFreeNode(tree::PLazyNode node) override;

 private:
  void Enqueue(TLogQueueItem item);
  void StepSpinner();
  void AddLogEntry(String Text, TLogLevel Level, TDateTime TimeStamp);
  bool IsLogEntryVisible(tree::PLazyNode Node);
  void ApplyLogFilter(bool OnlyVisible);
  TLogNodeData* Entry(tree::PLazyNode Node);
  void* AlignedData(tree::PLazyNode Node);
  // The line SaveToStrings writes for an entry.
  String LineOf(tree::PLazyNode Node);
  void LogTimerTick(TObject* Sender);

  bool FHTMLSupport = true;
  bool FAutoScroll = true;
  bool FRemoveControlCharacters = true;
  TLogLevels FLogLevels;
  bool FAutoLogLevelColours = false;
  bool FShowDateColumn = true;
  bool FShowImages = true;
  Integer FMaximumLines = 0;
  TOwned<TTimer> FLogTimer;
  TLogQueue FLogQueue;
  // Taken out of the queue by the GUI thread, not yet nodes: a batch a
  // tick could not finish, added before anything newer.
  TLogQueue FLogBatch;
  // Guards FLogQueue and FPeakQueued only; the batch is the GUI thread's.
  TOwned<TCriticalSection> FCSLog;
  size_t FPeakQueued = 0;
  // Producers waiting on a full queue sleep here, outside FCSLog.
  std::mutex FRoomLock;
  std::condition_variable FRoomFreed;
  bool FDraining = false;
  bool FSpinLastLogEntry = false;
  uint64_t FNextSpin = 0;
  Integer FSpinInterval = 100;
  Integer FSpinIndex = 0;
  int64_t FLongestTick = 0;
};

// The log view's context menu: save all or selected, copy all or
// selected, clear. Each item's tag names its command.
class TLazyLogPopupmenu : public TPopupMenu {
  QM_CLASS(TLazyLogPopupmenu, TPopupMenu)
 public:
  explicit TLazyLogPopupmenu(TComponent* AOwner);

  TOnPopupMenuItemClick OnPopupMenuItemClick;

 private:
  void DoPopupMenuItemClick(TObject* Sender);

  TComponent* FOwner;  // borrowed: the component that made the menu and owns it
};

}  // namespace ui
