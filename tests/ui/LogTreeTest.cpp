// The log view read from a small form text, as the main window reads it:
// its entries, levels, filter and spinner; lines from other threads and
// from posted records; and the entries written to strings, files, the
// clipboard and through its context menu.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "kit/graphics/GraphicsImageList.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringLists.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/win/Clipboard.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FormText.h"
#include "ui/trees/LogTree.h"

#include "TempFolder.h"

using namespace foundation;
using namespace tree;
using namespace ui;

namespace {

// The log view with the overrides the tests call.
class TProbeLogTree : public TLazyLogTree {
  QM_CLASS(TProbeLogTree, TLazyLogTree)
 public:
  explicit TProbeLogTree(TComponent* owner) : TLazyLogTree(owner) {}
  Integer ImageIndexOf(PLazyNode node, TColumnIndex column) {
    bool ghosted = false;
    Integer index = -1;
    DoGetImageIndex(node, ikNormal, column, ghosted, index);
    return index;
  }
  String PaintText(PLazyNode node, TColumnIndex column) {
    String text;
    DoGetText(node, column, ttNormal, text);
    return text;
  }
};

class LogTreeTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    RegisterClass(TProbeLogTree::StaticClass());
    Form = NewForm(700, 300);
    ReadFormText(Form,
                 "object LogForm: TForm\r\n"
                 "  object Log: TProbeLogTree\r\n"
                 "    Left = 0\r\n    Top = 0\r\n    Width = 700\r\n    Height = 300\r\n"
                 "  end\r\n"
                 "end\r\n");
    L = dynamic_cast<TProbeLogTree*>(Form->FindComponent(u"Log"));
    ASSERT_NE(L, nullptr);
    Pump();
  }
  void TearDown() override {
    TControlFormTest::TearDown();
    UnRegisterClass(TProbeLogTree::StaticClass());
  }
  // Runs the drain until the queue is empty, as the timer would.
  void Drain() {
    for (int i = 0; i < 10000 && L->QueuedCount() > 0; ++i) L->DrainLogQueue();
  }
  void LogAndDrain(const String& text, TLogLevel level = llInfo, TDateTime stamp = 0) {
    L->Log(text, level, stamp);
    Drain();
  }
  std::vector<String> Texts() {
    std::vector<String> out;
    for (PLazyNode n = L->GetFirstChild(nullptr); n; n = L->GetNextSibling(n)) out.push_back(Stored(n));
    return out;
  }
  std::vector<String> VisibleTexts() {
    std::vector<String> out;
    for (PLazyNode n = L->GetFirstChild(nullptr); n; n = L->GetNextSibling(n))
      if (L->IsVisible(n)) out.push_back(Stored(n));
    return out;
  }
  String Stored(PLazyNode n) {
    String text;
    TDateTime date = 0;
    TLogLevel level = llNone;
    L->GetLogInfo(n, text, date, level);
    return text;
  }
  std::vector<String> Saved(bool selectedOnly) {
    TOwned<TStringList> lines = MakeOwned<TStringList>();
    L->SaveToStrings(lines.get(), selectedOnly);
    std::vector<String> out;
    for (Integer i = 0; i < lines->Count(); ++i) out.push_back(lines->Strings(i));
    return out;
  }
  static TDateTime Stamp() { return EncodeDate(2025, 1, 2) + EncodeTime(15, 4, 5, 6); }
  TMenuItem* MenuItem(Integer index) {
    auto* menu = dynamic_cast<TLazyLogPopupmenu*>(L->PopupMenu());
    return menu ? menu->Items()->Items(index) : nullptr;
  }

  TForm* Form = nullptr;
  TProbeLogTree* L = nullptr;
};

TEST_F(LogTreeTest, LoadedGivesTheColumnsTheOptionsTheMenuAndTheImages) {
  TLazyTreeColumns* columns = L->Header()->Columns();
  ASSERT_EQ(columns->Count(), 2);
  EXPECT_EQ(columns->Items(0)->Text(), u"Date");
  EXPECT_EQ(columns->Items(0)->Width(), 170);
  EXPECT_EQ(columns->Items(1)->Text(), u"Log");
  EXPECT_EQ(columns->Items(1)->MinWidth(), 300);
  EXPECT_EQ(L->Header()->AutoSizeIndex(), 1);
  EXPECT_TRUE(L->Header()->Options().Contains(hoAutoResize));
  EXPECT_FALSE(L->TreeOptions()->PaintOptions().Contains(toShowRoot));
  EXPECT_TRUE(L->TreeOptions()->PaintOptions().Contains(toShowHorzGridLines));
  EXPECT_TRUE(L->TreeOptions()->SelectionOptions().Contains(toFullRowSelect));
  EXPECT_TRUE(L->TreeOptions()->SelectionOptions().Contains(toRightClickSelect));
  EXPECT_EQ(L->InternalImages()->Count(), 7);
  EXPECT_TRUE(L->LogTimer()->Enabled());
  EXPECT_EQ(L->LogTimer()->Interval(), 20u);
  // The menu's items, in order, with the tags that name their commands.
  const struct {
    const char16_t* caption;
    NativeInt tag;
  } items[] = {{u"&Save All", 1},  {u"S&ave Selected", 3}, {u"-", -1}, {u"&Copy All", 2},
               {u"C&opy Selected", 4}, {u"-", -1},         {u"C&lear", 5}};
  auto* menu = dynamic_cast<TLazyLogPopupmenu*>(L->PopupMenu());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items()->Count(), 7);
  for (Integer i = 0; i < 7; ++i) {
    EXPECT_EQ(MenuItem(i)->Caption(), items[i].caption);
    EXPECT_EQ(MenuItem(i)->Tag(), items[i].tag);
  }
}

TEST_F(LogTreeTest, EachLevelHasItsImageAndColourAndNoneStaysHidden) {
  L->SetAutoLogLevelColours(true);
  const struct {
    TLogLevel level;
    Integer image;
    const char16_t* stored;
  } cases[] = {{llNone, 4, u"x"},
               {llError, 3, u"<font-color=clRed>x</font-color>"},
               {llWarning, 1, u"<font-color=clBlue>x</font-color>"},
               {llInfo, 2, u"<font-color=clBlack>x</font-color>"},
               {llDebug, 0, u"<font-color=clGreen>x</font-color>"},
               {llDebug2, 5, u"<font-color=clGreen>x</font-color>"},
               {llDebug3, 6, u"<font-color=clGreen>x</font-color>"}};
  for (const auto& c : cases) {
    LogAndDrain(u"x", c.level);
    PLazyNode last = L->GetLast();
    EXPECT_EQ(L->ImageIndexOf(last, 0), c.image) << c.level;
    EXPECT_EQ(Stored(last), c.stored) << c.level;
    EXPECT_EQ(L->IsVisible(last), c.level != llNone) << c.level;
  }
  // Without the date column the image moves to the message column.
  L->SetShowDateColumn(false);
  EXPECT_EQ(L->ImageIndexOf(L->GetLast(), 1), 6);
  EXPECT_EQ(L->ImageIndexOf(L->GetLast(), 0), -1);
  L->SetShowImages(false);
  EXPECT_EQ(L->ImageIndexOf(L->GetLast(), 1), -1);
}

TEST_F(LogTreeTest, CellsShowTheStampAndTheTextAndAZeroStampIsTheTimeOfTheCall) {
  L->SetRemoveControlCharacters(true);
  LogAndDrain(u"a\tb\x7f" u"c", llInfo, Stamp());
  PLazyNode node = L->GetLast();
  EXPECT_EQ(L->GetCellText(node, 0), u"1/2/2025 3:04:05 PM.006");
  EXPECT_EQ(L->GetCellText(node, -1), u"1/2/2025 3:04:05 PM.006");
  EXPECT_EQ(L->GetCellText(node, 1), u"a b c");
  EXPECT_EQ(L->GetCellText(node, 2), u"");
  // The markup renderer draws the message column: its paint text is empty.
  EXPECT_EQ(L->PaintText(node, 1), u"");
  L->BeginExport();
  EXPECT_EQ(L->PaintText(node, 1), u"a b c");
  L->EndExport();
  L->SetHTMLSupport(false);
  EXPECT_EQ(L->PaintText(node, 1), u"a b c");

  const TDateTime before = Now();
  L->Log(u"now", llInfo, 0);
  // Drained a second later, the entry keeps the time it was logged at.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const TDateTime afterCall = Now();
  Drain();
  String text;
  TDateTime date = 0;
  TLogLevel level = llNone;
  L->GetLogInfo(L->GetLast(), text, date, level);
  EXPECT_GE(date, before);
  EXPECT_LE(date, afterCall);
  EXPECT_EQ(level, llInfo);
}

TEST_F(LogTreeTest, MaximumLinesDropsTheOldestAndACancelledEntryDropsNothing) {
  L->SetMaximumLines(3);
  for (const char16_t* t : {u"1", u"2", u"3"}) LogAndDrain(t);
  LogAndDrain(u"4");
  EXPECT_EQ(Texts(), (std::vector<String>{u"2", u"3", u"4"}));
  L->OnLog = [](TObject*, String& text, bool& cancel, TLogLevel) { cancel = text == u"skip"; };
  LogAndDrain(u"skip");
  EXPECT_EQ(Texts(), (std::vector<String>{u"2", u"3", u"4"}));
  // The handler may change the text.
  L->OnLog = [](TObject*, String& text, bool&, TLogLevel) { text += u"!"; };
  std::vector<PLazyNode> after;
  L->OnAfterLog = [&](TObject*, PLazyNode node) { after.push_back(node); };
  LogAndDrain(u"5");
  EXPECT_EQ(Texts(), (std::vector<String>{u"3", u"4", u"5!"}));
  ASSERT_EQ(after.size(), 1u);
}

TEST_F(LogTreeTest, FocusedOnAnOlderEntryNewOnesKeepTheSelectionAndOnTheLastTheyFollow) {
  for (const char16_t* t : {u"1", u"2", u"3"}) LogAndDrain(t);
  L->SetFocus();
  Pump();
  PLazyNode first = L->GetFirstChild(nullptr);
  L->SelectNodeEx(first, false, false);
  LogAndDrain(u"4");
  EXPECT_EQ(L->FocusedNode(), first);
  L->SelectNodeEx(L->GetLast(), false, false);
  LogAndDrain(u"5");
  EXPECT_EQ(L->FocusedNode(), L->GetLast());
  EXPECT_EQ(Stored(L->FocusedNode()), u"5");
}

TEST_F(LogTreeTest, TheFilterNeedsTheLevelAndEveryTermAndNeverNarrowsFromAnEmptyTerm) {
  for (const char16_t* t : {u"Alpha", u"bet", u"alpha bet"}) LogAndDrain(t);
  L->Search(u"a,");
  EXPECT_EQ(VisibleTexts(), std::vector<String>{});
  L->Search(u"a,b");
  EXPECT_EQ(VisibleTexts(), (std::vector<String>{u"alpha bet"}));
  // After the empty term, a longer text is matched on every entry.
  L->Search(u"alpha,");
  L->Search(u"alpha,bet");
  EXPECT_EQ(VisibleTexts(), (std::vector<String>{u"alpha bet"}));
  L->Search(u"");
  EXPECT_EQ(VisibleTexts().size(), 3u);
  L->SetLogLevels({llError});
  EXPECT_EQ(VisibleTexts(), std::vector<String>{});
  L->SetLogLevels({llInfo});
  // Colour tags are part of the stored text.
  L->SetAutoLogLevelColours(true);
  LogAndDrain(u"red", llError);
  LogAndDrain(u"green", llDebug);
  L->SetLogLevels({llError, llDebug, llInfo});
  L->Search(u"font");
  EXPECT_EQ(VisibleTexts(), (std::vector<String>{u"<font-color=clRed>red</font-color>",
                                                 u"<font-color=clGreen>green</font-color>"}));
}

TEST_F(LogTreeTest, TheSpinnerAdvancesOncePerIntervalOfTheTickClockAndOnlyWhileOn) {
  TTestClock clock;
  LogAndDrain(u"scan");
  PLazyNode last = L->GetLast();
  EXPECT_EQ(L->GetCellText(last, 1), u"scan");
  L->SetSpinLastLogEntry(true);
  std::vector<String> seen;
  for (int i = 0; i < 5; ++i) {
    L->DrainLogQueue();
    seen.push_back(L->GetCellText(last, 1));
    clock.Advance(50);
    L->DrainLogQueue();
    seen.push_back(L->GetCellText(last, 1));
    clock.Advance(51);
  }
  EXPECT_EQ(seen, (std::vector<String>{u"scan \\", u"scan \\", u"scan |", u"scan |", u"scan /", u"scan /",
                                       u"scan -", u"scan -", u"scan \\", u"scan \\"}));
  L->SetSpinLastLogEntry(false);
  clock.Advance(500);
  L->DrainLogQueue();
  EXPECT_EQ(L->GetCellText(last, 1), u"scan");
  // Only the last entry spins.
  L->SetSpinLastLogEntry(true);
  LogAndDrain(u"next");
  EXPECT_EQ(L->GetCellText(last, 1), u"scan");
}

TEST_F(LogTreeTest, AWorkersEntriesShowAtTheNextTicksInOrder) {
  std::thread worker([this] {
    for (int i = 0; i < 50; ++i) L->Log(IntToStr(i), llInfo, 0);
  });
  worker.join();
  EXPECT_EQ(L->RootNodeCount(), 0u);
  // A tick adds what fits in its time budget, so a loaded machine may take
  // more than one for the fifty.
  for (int tick = 0; tick < 50 && L->RootNodeCount() < 50; ++tick) L->DrainLogQueue();
  ASSERT_EQ(L->RootNodeCount(), 50u);
  EXPECT_EQ(Texts().front(), u"0");
  EXPECT_EQ(Texts().back(), u"49");
  // The timer does it on its own.
  L->Log(u"timed", llInfo, 0);
  for (int i = 0; i < 200 && L->RootNodeCount() == 50; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Pump();
  }
  EXPECT_EQ(Stored(L->GetLast()), u"timed");
}

TEST_F(LogTreeTest, APostedRecordIsLoggedAndFreedAndAnyOtherAddressIgnored) {
  ASSERT_TRUE(PostLogRec(L->Handle(), u"posted", llWarning));
  PostMessage(L->Handle(), WM_LOGREC, 0, 1);
  TLogRec foreign{u"foreign", llError};
  PostMessage(L->Handle(), WM_LOGREC, 0, reinterpret_cast<LPARAM>(&foreign));
  Pump();
  Drain();
  EXPECT_EQ(Texts(), std::vector<String>{u"posted"});
}

TEST_F(LogTreeTest, EightThreadsLoggingAMillionLinesArriveOnceInOrderWithinTheCap) {
  constexpr int kThreads = 8, kEach = 125000;
  std::vector<int> next(kThreads, 0);
  std::atomic<bool> inOrder{true};
  int64_t arrived = 0;
  L->OnLog = [&](TObject*, String& text, bool& cancel, TLogLevel) {
    const size_t colon = text.find(u':');
    const int thread = StrToInt(text.substr(0, colon));
    const int number = StrToInt(text.substr(colon + 1));
    if (number != next[thread]) inOrder = false;
    next[thread] = number + 1;
    ++arrived;
    cancel = true;
  };
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const String prefix = IntToStr(t) + u":";
      for (int i = 0; i < kEach; ++i) L->Log(prefix + IntToStr(i), llInfo, 1);
      --running;
    });
  while (running > 0 || L->QueuedCount() > 0) {
    Pump();
    L->DrainLogQueue();
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(arrived, int64_t{kThreads} * kEach);
  EXPECT_TRUE(inOrder);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kEach);
  EXPECT_LE(L->PeakQueuedCount(), kLogQueueCap);
  EXPECT_EQ(L->RootNodeCount(), 0u);
}

TEST_F(LogTreeTest, EightThreadsEntriesBecomeNodesInEachThreadsOrder) {
  constexpr int kThreads = 8, kEach = 5000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) L->LogFmt(u"%d:%d", {t, i}, llInfo, 1);
    });
  for (std::thread& t : threads) t.join();
  Drain();
  ASSERT_EQ(L->RootNodeCount(), static_cast<uint32_t>(kThreads * kEach));
  std::vector<int> next(kThreads, 0);
  for (const String& text : Texts()) {
    const size_t colon = text.find(u':');
    const int t = StrToInt(text.substr(0, colon));
    ASSERT_EQ(StrToInt(text.substr(colon + 1)), next[t]);
    ++next[t];
  }
}

TEST_F(LogTreeTest, AGuiThreadProducerPastTheCapDrainsInsteadOfWaiting) {
  int64_t seen = 0, nested = 0;
  // A handler logging inside a drain queues past the cap and never waits.
  L->OnLog = [&](TObject*, String& text, bool& cancel, TLogLevel) {
    cancel = true;
    if (text == u"x") {
      ++seen;
      L->Log(u"y", llInfo, 1);
    } else {
      ++nested;
    }
  };
  for (size_t i = 0; i < kLogQueueCap + 10; ++i) L->Log(u"x", llInfo, 1);
  EXPECT_GT(seen, 0);
  EXPECT_LE(L->PeakQueuedCount(), kLogQueueCap + kLogBatchEntries);
  Drain();
  EXPECT_EQ(seen, static_cast<int64_t>(kLogQueueCap + 10));
  EXPECT_EQ(nested, seen);
  EXPECT_EQ(L->QueuedCount(), 0u);
}

TEST_F(LogTreeTest, AViewFreedWithLinesStillQueuedFreesThem) {
  for (int i = 0; i < 100; ++i) L->Log(String(1000, u'x'), llInfo, 1);
  L->DrainLogQueue();
  FreeObject(L);
  L = nullptr;
}

// ---------------------------------------------------------------------------
// Writing out

TEST_F(LogTreeTest, LinesCarryTheDateATabAndTheTextWithOnlyTheRenderersTagsStripped) {
  LogAndDrain(u"<b>bold</b> a<b and 1 < 2 > 0", llInfo, Stamp());
  EXPECT_EQ(Saved(false), std::vector<String>{u"1/2/2025 3:04:05 PM.006\tbold a<b and 1 < 2 > 0"});
  L->SetShowDateColumn(false);
  EXPECT_EQ(Saved(false), std::vector<String>{u"bold a<b and 1 < 2 > 0"});
  // Without markup the tags are text.
  L->SetHTMLSupport(false);
  L->SetAutoLogLevelColours(true);
  LogAndDrain(u"e", llError, Stamp());
  EXPECT_EQ(Saved(false).back(), u"<font-color=clRed>e</font-color>");
  // Hidden entries are written; selected only writes the selection.
  L->Search(u"zzz");
  L->ClearSelection();
  EXPECT_EQ(Saved(false).size(), 2u);
  EXPECT_EQ(Saved(true), std::vector<String>{});
  L->SelectNodeEx(L->GetFirstChild(nullptr), false, false);
  EXPECT_EQ(Saved(true).size(), 1u);
}

TEST_F(LogTreeTest, TheFileIsUtf8WithoutAMarkWithCrLfAndOddTextSurvives) {
  TTempFolder dir;
  const String big(1 << 20, u'm');
  LogAndDrain(u"\u20ac \u4e2d\U0001F600", llInfo, Stamp());
  L->SetRemoveControlCharacters(false);
  LogAndDrain(String(u"n\0ul\x01", 5) + u"\xD800" + u"z", llInfo, Stamp());
  LogAndDrain(big, llInfo, Stamp());
  L->SetShowDateColumn(false);
  L->Repaint();
  Pump();
  L->SaveToFile(UTF8ToString(dir.File("log.txt")), false);
  const std::string bytes = dir.Read("log.txt");
  const std::string expected = "\xE2\x82\xAC \xE4\xB8\xAD\xF0\x9F\x98\x80\r\n" + std::string("n\0ul\x01", 5) +
                               "\xEF\xBF\xBDz\r\n" + std::string(1 << 20, 'm') + "\r\n";
  EXPECT_EQ(bytes.size(), expected.size());
  EXPECT_TRUE(bytes == expected);
}

TEST_F(LogTreeTest, SavingUnderARegularFileFailsAndKeepsTheOldFileAndEveryEntry) {
  TTempFolder dir;
  dir.Write("plain", "old");
  LogAndDrain(u"kept", llInfo, Stamp());
  const String path = UTF8ToString(dir.File("plain")) + u"/log.txt";
  try {
    L->SaveToFile(path, false);
    FAIL() << "saved";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), u"Cannot create file \"" + path + u"\". Not a directory");
  }
  EXPECT_EQ(dir.Read("plain"), "old");
  EXPECT_EQ(Texts(), std::vector<String>{u"kept"});
}

TEST_F(LogTreeTest, ABusyClipboardFailsAfterThreeAttemptsAndTheLogStays) {
  TTestClock clock;
  LogAndDrain(u"kept", llInfo, Stamp());
  // Another thread stands for another program holding the clipboard.
  std::atomic<bool> open{false}, release{false};
  std::thread holder([&] {
    open = OpenClipboard(nullptr) != 0;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    CloseClipboard();
  });
  while (!open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  try {
    L->CopyToClipboard(false);
    ADD_FAILURE() << "copied";
  } catch (const ETarvixError& e) {
    EXPECT_EQ(e.Message(), u"Another application is currently using the clipboard. Please try again in a few moments.");
  }
  release = true;
  holder.join();
  EXPECT_EQ(Texts(), std::vector<String>{u"kept"});
}

TEST_F(LogTreeTest, TheMenusCommandsSaveCopyAndClear) {
  TTempFolder dir;
  LogAndDrain(u"one", llInfo, Stamp());
  LogAndDrain(u"two", llInfo, Stamp());
  L->ClearSelection();
  TDialogResponder responder;
  responder.AnswerFiles({UTF8ToString(dir.File("all.txt"))}).AnswerFiles({UTF8ToString(dir.File("none.txt"))});
  MenuItem(0)->Click();
  MenuItem(1)->Click();
  Pump();
  EXPECT_EQ(dir.Read("all.txt"), "1/2/2025 3:04:05 PM.006\tone\r\n1/2/2025 3:04:05 PM.006\ttwo\r\n");
  EXPECT_TRUE(dir.Exists("none.txt"));
  EXPECT_EQ(dir.Read("none.txt"), "");
  // Saving over a file asks first; refused, the dialog comes back and is
  // cancelled, and the file stays.
  responder.AnswerFiles({UTF8ToString(dir.File("none.txt"))}).AnswerButton(mrNo).AnswerCancel();
  MenuItem(0)->Click();
  Pump();
  EXPECT_EQ(responder.Pending(), 0);
  ASSERT_FALSE(responder.Messages().empty());
  EXPECT_NE(responder.Messages().back().find(u"already exists"), String::npos);
  EXPECT_EQ(dir.Read("none.txt"), "");
  MenuItem(3)->Click();
  EXPECT_EQ(Clipboard()->AsText(), u"1/2/2025 3:04:05 PM.006\tone\r\n1/2/2025 3:04:05 PM.006\ttwo\r\n");
  L->SelectNodeEx(L->GetLast(), false, false);
  MenuItem(4)->Click();
  EXPECT_EQ(Clipboard()->AsText(), u"1/2/2025 3:04:05 PM.006\ttwo\r\n");
  MenuItem(6)->Click();
  EXPECT_EQ(L->RootNodeCount(), 0u);
  EXPECT_EQ(L->Header()->Columns()->Items(1)->MinWidth(), 0);
}

TEST_F(LogTreeTest, AGalleryPictureShowsEveryLevelWithItsColourImageAndStamp) {
  L->SetAutoLogLevelColours(true);
  L->SetLogLevels({llNone, llError, llWarning, llInfo, llDebug, llDebug2, llDebug3});
  const struct {
    TLogLevel level;
    const char16_t* text;
  } lines[] = {{llNone, u"Plain line without a level"},  {llError, u"Unit Main.pas could not be read"},
               {llWarning, u"Form file of Settings.pas is missing"}, {llInfo, u"Scanned 1,204 units"},
               {llDebug, u"Parser took 12 ms"},          {llDebug2, u"Cache hit for Types.pas"},
               {llDebug3, u"Token stream of Utils.pas closed"}};
  for (int i = 0; i < 7; ++i) LogAndDrain(lines[i].text, lines[i].level, Stamp() + i / 86400.0);
  L->SetSpinLastLogEntry(true);
  L->Repaint();
  Pump();
  const Integer withDate = L->Header()->Columns()->Items(1)->MinWidth();
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(TestSaveWindowPng(Form->Handle(), UTF8ToString((dir / "log_view.png").string())));
  // A longer line grows the message column; without the date column it
  // is 32 wider for the same text.
  LogAndDrain(String(80, u'w') + u" long line", llInfo, Stamp());
  L->Repaint();
  Pump();
  const Integer longWidth = L->Header()->Columns()->Items(1)->MinWidth();
  EXPECT_GT(longWidth, withDate);
  L->Clear();
  L->SetShowDateColumn(false);
  LogAndDrain(String(80, u'w') + u" long line", llInfo, Stamp());
  L->SetSpinLastLogEntry(true);
  L->Repaint();
  Pump();
  EXPECT_EQ(L->Header()->Columns()->Items(1)->MinWidth(), longWidth + 32);
}

}  // namespace

QM_CLASS_IMPL(TProbeLogTree)
