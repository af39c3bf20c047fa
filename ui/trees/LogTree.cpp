// The log view: queueing from any thread, the bounded drain on the GUI
// thread, entries and their filter, cells and painting, and writing the
// entries out through a file, the clipboard and the context menu.

#include "ui/trees/LogTree.h"

#include <new>
#include <unordered_set>

#include "foundation/Utils.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/WinUser.h"
#include "ui/internal/TreeScopes.h"

using namespace foundation;
using namespace tree;

namespace ui {

namespace {

constexpr const char16_t* kSpinner[] = {u"-", u"\\", u"|", u"/"};
constexpr Integer kHiddenDateExtra = 32;

struct TLevelLook {
  Integer ImageIndex;
  const char16_t* ColourTag;  // nil: none
};

TLevelLook LookOf(TLogLevel level) {
  switch (level) {
    case llError: return {3, u"clRed"};
    case llWarning: return {1, u"clBlue"};
    case llInfo: return {2, u"clBlack"};
    case llDebug: return {0, u"clGreen"};
    case llDebug2: return {5, u"clGreen"};
    case llDebug3: return {6, u"clGreen"};
    default: return {4, nullptr};
  }
}

// The records PostLogRec made and no view has taken yet: a message's
// LParam is trusted only when it is one of them.
std::mutex& PostedLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_set<TLogRec*>& Posted() {
  static std::unordered_set<TLogRec*> posted;
  return posted;
}

// The record, when LParam names one PostLogRec made; it leaves the set.
std::unique_ptr<TLogRec> TakePosted(LPARAM lParam) {
  auto* rec = reinterpret_cast<TLogRec*>(lParam);
  std::lock_guard<std::mutex> guard(PostedLock());
  if (Posted().erase(rec) == 0) return nullptr;
  return std::unique_ptr<TLogRec>(rec);
}

int64_t MicrosecondsSince(int64_t start) {
  int64_t now = 0, frequency = 1;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return (now - start) * 1000000 / frequency;
}

bool IsGuiThread() { return GetCurrentThreadId() == MainThreadID; }

}  // namespace

bool PostLogRec(HWND Window, const String& Status, TLogLevel Level) {
  auto rec = std::make_unique<TLogRec>();
  rec->Status = Status;
  rec->LogLevel = Level;
  TLogRec* raw = rec.get();
  {
    std::lock_guard<std::mutex> guard(PostedLock());
    Posted().insert(raw);
  }
  if (PostMessage(Window, WM_LOGREC, 0, reinterpret_cast<LPARAM>(raw))) {
    rec.release();  // NOLINT(bugprone-unused-return-value): the set holds it until the view takes it
    return true;
  }
  std::lock_guard<std::mutex> guard(PostedLock());
  Posted().erase(raw);
  return false;
}

// ---------------------------------------------------------------------------
// Life

TLazyLogTree::TLazyLogTree(TComponent* owner)
    : TTarvixBaseCustomLazyTree(owner), FCSLog(MakeOwned<TCriticalSection>()) {
  FLogLevels = {llError, llWarning, llInfo, llDebug, llDebug2, llDebug3};
  FLogTimer = MakeOwned<TTimer>(static_cast<TComponent*>(nullptr));
  FLogTimer->SetInterval(kLogTickInterval);
  FLogTimer->OnTimer = [this](TObject* sender) { LogTimerTick(sender); };
}

void TLazyLogTree::AfterConstruction() {
  TTarvixBaseCustomLazyTree::AfterConstruction();
  // Room to align the record: the tree keeps node data 4-byte aligned.
  SetNodeDataSize(static_cast<Integer>(sizeof(TLogNodeData) + alignof(TLogNodeData)));
}

TLazyLogTree::~TLazyLogTree() {
  // The timer first, so no tick runs on a view half gone; the lock goes
  // last, after what it guards, so a late producer finds it still there.
  FLogTimer->SetEnabled(false);
  FLogTimer.reset();
  {
    TCriticalSection* lock = FCSLog.get();
    lock->Enter();
    TScopeExit leave([lock] { lock->Leave(); });
    FLogQueue.Clear();
    FLogBatch.Clear();
  }
  FCSLog.reset();
}

void TLazyLogTree::Loaded() {
  TTarvixBaseCustomLazyTree::Loaded();
  TStringTreeOptions* options = TreeOptions();
  options->SetPaintOptions(options->PaintOptions() - toShowButtons - toShowRoot - toShowTreeLines + toHideFocusRect +
                           toShowHorzGridLines + toUseBlendedSelection);
  options->SetSelectionOptions(options->SelectionOptions() + toFullRowSelect + toRightClickSelect);

  DefineColumns({u"Date", u"Log"}, {170, 120});
  TLazyTreeColumns* columns = Header()->Columns();
  Header()->SetAutoSizeIndex(1);
  columns->Items(1)->SetMinWidth(300);
  Header()->SetOptions(Header()->Options() + hoAutoResize);

  if (!PopupMenu() && !ComponentState().Contains(csDesigning)) {
    auto* menu = NewObject<TLazyLogPopupmenu>(this);
    menu->OnPopupMenuItemClick = [this](TObject* sender, TMenuItem* item) { PopupMenuItemClick(sender, item); };
    SetPopupMenu(menu);
  }
  SetShowDateColumn(FShowDateColumn);
  LoadImagesFromResource(u"LazyLogTreeImgListPng");
}

// ---------------------------------------------------------------------------
// Queueing, from any thread

void TLazyLogTree::Log(const String& Value, TLogLevel LogLevel, TDateTime TimeStamp) {
  // The time of the call, not of the drain: the entry shows when it
  // happened.
  Enqueue({Value, LogLevel, TimeStamp == 0 ? Now() : TimeStamp});
}

void TLazyLogTree::LogFmt(const String& Fmt, std::initializer_list<TVarRec> Args, TLogLevel LogLevel,
                          TDateTime TimeStamp) {
  Log(Format(Fmt, Args), LogLevel, TimeStamp);
}

void TLazyLogTree::Enqueue(TLogQueueItem item) {
  const bool gui = IsGuiThread();
  for (;;) {
    {
      FCSLog->Enter();
      TScopeExit leave([this] { FCSLog->Leave(); });
      // The GUI thread never waits: inside a drain (a handler logging) it
      // queues past the cap, since waiting there would wait for itself.
      if (FLogQueue.Count() < kLogQueueCap || (gui && FDraining)) {
        FLogQueue.Push(std::move(item));
        FPeakQueued = std::max(FPeakQueued, FLogQueue.Count());
        return;
      }
    }
    if (gui) {
      DrainLogQueue();
      continue;
    }
    std::unique_lock<std::mutex> room(FRoomLock);
    // A short wait, then the count again: a signal between the check and
    // the wait is not lost for long.
    FRoomFreed.wait_for(room, std::chrono::milliseconds(5));
  }
}

size_t TLazyLogTree::QueuedCount() {
  FCSLog->Enter();
  TScopeExit leave([this] { FCSLog->Leave(); });
  return FLogQueue.Count() + FLogBatch.Count();
}

size_t TLazyLogTree::PeakQueuedCount() {
  FCSLog->Enter();
  TScopeExit leave([this] { FCSLog->Leave(); });
  return FPeakQueued;
}

void TLazyLogTree::WndProc(TMessage& message) {
  if (message.Msg != WM_LOGREC) {
    TTarvixBaseCustomLazyTree::WndProc(message);
    return;
  }
  // Only a record PostLogRec made, and only once; freed also when
  // logging it fails.
  std::unique_ptr<TLogRec> rec = TakePosted(message.LParam);
  if (rec) Log(rec->Status, rec->LogLevel, 0);
}

// ---------------------------------------------------------------------------
// The drain, on the GUI thread

void TLazyLogTree::LogTimerTick(TObject*) { DrainLogQueue(); }

void TLazyLogTree::StepSpinner() {
  if (!FSpinLastLogEntry) return;
  const uint64_t now = GetTickCount64();
  if (now < FNextSpin) return;
  FNextSpin = now + static_cast<uint64_t>(FSpinInterval);
  FSpinIndex = (FSpinIndex + 1) % 4;
  if (PLazyNode last = GetLast()) InvalidateNode(last);
}

void TLazyLogTree::DrainLogQueue() {
  if (FDraining) return;
  StepSpinner();
  int64_t start = 0;
  QueryPerformanceCounter(&start);
  {
    // Pointer moves under the lock; the nodes are built outside it.
    FCSLog->Enter();
    TScopeExit leave([this] { FCSLog->Leave(); });
    while (FLogBatch.Count() < kLogBatchEntries && !FLogQueue.Empty()) FLogBatch.Push(FLogQueue.Pop());
  }
  FRoomFreed.notify_all();
  if (!FLogBatch.Empty()) {
    FDraining = true;
    TScopeExit done([this] { FDraining = false; });
    const bool follow = Focused() ? (FocusedNode() == GetLast() && FAutoScroll) : FAutoScroll;
    {
      ui_detail::TTreeUpdate update(this);
      size_t added = 0;
      while (!FLogBatch.Empty() && added < kLogBatchEntries) {
        TLogQueueItem item = FLogBatch.Pop();
        ++added;
        AddLogEntry(std::move(item.FLogText), item.FLogLevel, item.FTimeStamp);
        if (MicrosecondsSince(start) >= kLogBatchMilliseconds * 1000) break;
      }
    }
    if (follow) {
      if (PLazyNode last = GetLast()) {
        SelectNodeEx(last, true, false);
        ScrollIntoView(last, true, false);
      }
    }
  }
  FLongestTick = std::max(FLongestTick, MicrosecondsSince(start));
  // While lines remain, the next tick comes soon; the platform's queue
  // still puts input and painting before it.
  const bool more = !FLogBatch.Empty() || QueuedCount() > 0;
  if (FLogTimer) FLogTimer->SetInterval(more ? kLogBusyTickInterval : kLogTickInterval);
}

void TLazyLogTree::AddLogEntry(String Text, TLogLevel Level, TDateTime TimeStamp) {
  bool cancel = false;
  DoLog(Text, cancel, Level);
  if (cancel) return;
  PLazyNode node = AddChild(nullptr, nullptr, -1);
  void* data = AlignedData(node);
  if (FRemoveControlCharacters) Text = ReplaceControlChars(Text, u' ');
  if (FAutoLogLevelColours) {
    if (const char16_t* tag = LookOf(Level).ColourTag)
      Text = String(u"<font-color=") + tag + u">" + Text + u"</font-color>";
  }
  new (data) TLogNodeData{Level, TimeStamp == 0 ? Now() : TimeStamp, std::move(Text)};
  SetIsVisible(node, IsLogEntryVisible(node));
  DoAfterLog(node);
  if (FMaximumLines > 0)
    while (RootNodeCount() > static_cast<uint32_t>(FMaximumLines)) DeleteNode(GetFirstChild(nullptr));
}

void TLazyLogTree::DoLog(String& LogText, bool& CancelEntry, TLogLevel LogLevel) {
  if (OnLog) OnLog(this, LogText, CancelEntry, LogLevel);
}

void TLazyLogTree::DoAfterLog(PLazyNode Node) {
  if (OnAfterLog) OnAfterLog(this, Node);
}

void* TLazyLogTree::AlignedData(PLazyNode Node) {
  auto address = reinterpret_cast<uintptr_t>(GetNodeData(Node));
  const uintptr_t align = alignof(TLogNodeData);
  return reinterpret_cast<void*>((address + align - 1) & ~(align - 1));
}

TLogNodeData* TLazyLogTree::Entry(PLazyNode Node) {
  if (!Node || Node == RootNode() || !GetNodeData(Node)) return nullptr;
  return std::launder(static_cast<TLogNodeData*>(AlignedData(Node)));
}

void TLazyLogTree::DoFreeNode(PLazyNode node) {
  if (TLogNodeData* data = Entry(node)) data->~TLogNodeData();
  TTarvixBaseCustomLazyTree::DoFreeNode(node);
}

// ---------------------------------------------------------------------------
// Filter

bool TLazyLogTree::IsLogEntryVisible(PLazyNode Node) {
  TLogNodeData* data = Entry(Node);
  if (!data || !FLogLevels.Contains(data->Level)) return false;
  if (FSearchStrings->Count() == 0) return true;
  const String text = LowerCase(data->Text);
  for (Integer i = 0; i < FSearchStrings->Count(); ++i) {
    const String& term = FSearchStrings->Strings(i);
    if (term.empty() || text.find(term) == String::npos) return false;
  }
  return true;
}

void TLazyLogTree::ApplyLogFilter(bool OnlyVisible) {
  {
    ui_detail::TTreeUpdate update(this);
    PLazyNode node = OnlyVisible ? GetFirstVisible(nullptr) : GetFirstChild(nullptr);
    while (node) {
      PLazyNode next = OnlyVisible ? GetNextVisibleSibling(node) : GetNextSibling(node);
      SetIsVisible(node, IsLogEntryVisible(node));
      node = next;
    }
  }
  if (FocusedNode() && IsVisible(FocusedNode())) ScrollIntoView(FocusedNode(), true, false);
  Invalidate();
}

void TLazyLogTree::Search(const String& SearchText) {
  const String text = LowerCase(SearchText);
  // A term list with an empty term matched nothing, so the entries it hid
  // say nothing about the next text.
  const bool narrowing = !FSearchText.empty() && StartsStr(FSearchText, text) && !HoldsEmptyTerm(FSearchStrings.get());
  FSearchText = text;
  SplitSearchTerms(text, FSearchStrings.get());
  ApplyLogFilter(narrowing);
}

void TLazyLogTree::SetLogLevels(TLogLevels value) {
  FLogLevels = value;
  ApplyLogFilter(false);
}

void TLazyLogTree::SetShowDateColumn(bool value) {
  FShowDateColumn = value;
  TLazyTreeColumns* columns = Header()->Columns();
  if (columns->Count() == 0) return;
  TLazyTreeColumn* date = columns->Items(0);
  date->SetOptions(value ? date->Options() + coVisible : date->Options() - coVisible);
}

void TLazyLogTree::SetShowImages(bool value) {
  FShowImages = value;
  Invalidate();
}

void TLazyLogTree::SetSpinLastLogEntry(bool value) {
  FSpinLastLogEntry = value;
  if (PLazyNode last = GetLast()) InvalidateNode(last);
}

void TLazyLogTree::Clear() {
  TTarvixBaseCustomLazyTree::Clear();
  TLazyTreeColumns* columns = Header()->Columns();
  if (columns->Count() >= 2) {
    columns->Items(1)->SetMinWidth(0);
    columns->Items(1)->SetWidth(0);
  }
  FSearchStrings->Clear();
  FSearchText.clear();
}

// ---------------------------------------------------------------------------
// Cells and painting

String TLazyLogTree::GetCellText(PLazyNode Node, TColumnIndex Column) {
  TLogNodeData* data = Entry(Node);
  if (!data) return String();
  if (Column <= 0)
    return FormatDateTime(u"m/d/yyyy h:nn:ss ampm", data->TimeStamp) + u"." +
           FormatDateTime(u"zzz", data->TimeStamp);
  if (Column != 1) return String();
  if (FSpinLastLogEntry && Node == GetLast()) return data->Text + u" " + kSpinner[FSpinIndex];
  return data->Text;
}

void TLazyLogTree::GetLogInfo(PLazyNode Node, String& Text, TDateTime& Date, TLogLevel& LogLevel) {
  TLogNodeData* data = Entry(Node);
  if (!data) return;
  Text = data->Text;
  Date = data->TimeStamp;
  LogLevel = data->Level;
}

void TLazyLogTree::DoGetText(PLazyNode node, TColumnIndex column, TVSTTextType textType, String& text) {
  TTarvixBaseCustomLazyTree::DoGetText(node, column, textType, text);
  // The markup renderer draws the message column after the cell.
  // During an export the message column yields its stored text.
  if (textType == ttStatic || (column > 0 && FHTMLSupport && !ExportingData()))
    text.clear();
  else
    text = GetCellText(node, column);
}

void TLazyLogTree::DoPaintText(PLazyNode node, TCanvas* canvas, TColumnIndex column, TVSTTextType textType) {
  TTarvixBaseCustomLazyTree::DoPaintText(node, canvas, column, textType);
  canvas->Font()->SetColor(clBlack);
}

TCustomImageList* TLazyLogTree::DoGetImageIndex(PLazyNode node, TLTImageKind kind, TColumnIndex column,
                                                bool& ghosted, Integer& index) {
  const bool imageColumn = FShowDateColumn ? column <= 0 : column == 1;
  if (FShowImages && (kind == ikNormal || kind == ikSelected) && imageColumn)
    if (TLogNodeData* data = Entry(node)) index = LookOf(data->Level).ImageIndex;
  return TTarvixBaseCustomLazyTree::DoGetImageIndex(node, kind, column, ghosted, index);
}

void TLazyLogTree::DoAfterCellPaint(TCanvas* canvas, PLazyNode node, TColumnIndex column, const TRect& cellRect) {
  TTarvixBaseCustomLazyTree::DoAfterCellPaint(canvas, node, column, cellRect);
  if (column != 1) return;
  const String text = GetCellText(node, column);
  Integer w = FHTMLSupport ? DrawMarkupText(cellRect, canvas, text) : canvas->TextWidth(text);
  w += static_cast<Integer>(Indent()) + TextMargin();
  if (!FShowDateColumn) w += kHiddenDateExtra;
  TLazyTreeColumns* columns = Header()->Columns();
  if (columns->Count() < 2) return;
  TLazyTreeColumn* log = columns->Items(1);
  // The column only grows, until Clear.
  if (log->MinWidth() < w) {
    log->SetWidth(w);
    log->SetMinWidth(w);
  }
}

// ---------------------------------------------------------------------------
// Writing entries out

String TLazyLogTree::LineOf(PLazyNode Node) {
  String message = GetCellText(Node, 1);
  if (FHTMLSupport) message = StripMarkupTags(message);
  if (!FShowDateColumn) return message;
  return GetCellText(Node, 0) + u"\t" + message;
}

void TLazyLogTree::SaveToStrings(TStrings* Strings, bool SelectedOnly) {
  ui_detail::THourGlass busy;
  if (SelectedOnly) {
    for (PLazyNode node = GetFirstSelected(); node; node = GetNextSelected(node)) Strings->Add(LineOf(node));
    return;
  }
  for (PLazyNode node = GetFirstChild(nullptr); node; node = GetNextSibling(node)) Strings->Add(LineOf(node));
}

void TLazyLogTree::SaveToFile(const String& Filename, bool SelectedOnly) {
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  SaveToStrings(lines.get(), SelectedOnly);
  // UTF-8 keeps every character; a mark would stand before the first
  // date in tools that read the file as plain text.
  lines->SetWriteBOM(false);
  lines->SaveToFile(Filename, TEncoding::UTF8());
}

void TLazyLogTree::SaveToFileWithDialog(bool SelectedOnly) {
  TOwned<TSaveDialog> dialog = MakeOwned<TSaveDialog>(this);
  dialog->SetDefaultExt(u".txt");
  dialog->SetTitle(u"Save");
  dialog->SetOptions(dialog->Options() + ofOverwritePrompt);
  dialog->SetFilter(u"Text files (*.txt)|*.txt|All files (*.*)|*.*");
  if (dialog->Execute()) SaveToFile(dialog->FileName(), SelectedOnly);
}

void TLazyLogTree::CopyToClipboard(bool SelectedOnly) {
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  SaveToStrings(lines.get(), SelectedOnly);
  String text;
  for (Integer i = 0; i < lines->Count(); ++i) text += lines->Strings(i) + u"\r\n";
  CopyTextToClipboard(text, 0);
}

void TLazyLogTree::PopupMenuItemClick(TObject*, TMenuItem* MenuItem) {
  if (!MenuItem) return;
  switch (MenuItem->Tag()) {
    case 1: SaveToFileWithDialog(false); break;
    case 2: CopyToClipboard(false); break;
    case 3: SaveToFileWithDialog(true); break;
    case 4: CopyToClipboard(true); break;
    case 5: Clear(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// The context menu

TLazyLogPopupmenu::TLazyLogPopupmenu(TComponent* AOwner) : TPopupMenu(AOwner), FOwner(AOwner) {
  const struct {
    const char16_t* Caption;
    NativeInt Tag;
  } items[] = {{u"&Save All", 1},  {u"S&ave Selected", 3}, {u"-", -1}, {u"&Copy All", 2},
               {u"C&opy Selected", 4}, {u"-", -1},         {u"C&lear", 5}};
  for (const auto& i : items) {
    auto* item = NewObject<TMenuItem>(this);
    item->SetCaption(i.Caption);
    item->SetTag(i.Tag);
    item->OnClick = [this](TObject* sender) { DoPopupMenuItemClick(sender); };
    Items()->Add(item);
  }
}

void TLazyLogPopupmenu::DoPopupMenuItemClick(TObject* Sender) {
  if (OnPopupMenuItemClick) OnPopupMenuItemClick(this, dynamic_cast<TMenuItem*>(Sender));
}

}  // namespace ui

QM_CLASS_IMPL(ui::TLazyLogPopupmenu)

// The properties a form text sets on a log view.
QM_CLASS_INFO(ui::TLazyLogTree, "LogTree") {
  using T = ui::TLazyLogTree;
  d.Property(u"HTMLSupport", &T::HTMLSupport, &T::SetHTMLSupport).Default(1);
  d.Property(u"AutoScroll", &T::AutoScroll, &T::SetAutoScroll).Default(1);
  d.Property(u"RemoveControlCharacters", &T::RemoveControlCharacters, &T::SetRemoveControlCharacters).Default(1);
  d.Property(u"AutoLogLevelColours", &T::AutoLogLevelColours, &T::SetAutoLogLevelColours).Default(0);
  d.Property(u"ShowDateColumn", &T::ShowDateColumn, &T::SetShowDateColumn).Default(1);
  d.Property(u"ShowImages", &T::ShowImages, &T::SetShowImages).Default(1);
  d.Property(u"MaximumLines", &T::MaximumLines, &T::SetMaximumLines).Default(0);
  d.Property(u"SpinLastLogEntry", &T::SpinLastLogEntry, &T::SetSpinLastLogEntry).Default(0);
  d.Property(u"SpinInterval", &T::SpinInterval, &T::SetSpinInterval).Default(100);
  d.Property(u"OnLog", &T::OnLog, &T::OnLog);
  d.Property(u"OnAfterLog", &T::OnAfterLog, &T::OnAfterLog);
  d.Property(u"OnGetExportDescription", &T::OnGetExportDescription, &T::OnGetExportDescription);
  d.Property(u"OnGetExportType", &T::OnGetExportType, &T::OnGetExportType);
}
