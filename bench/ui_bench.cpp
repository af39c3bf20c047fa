// ui_bench: the maker's tree at the sizes the application shows, each step
// timed against a baseline round by round, reporting the median of the
// per-round ratios (bench/BenchStats.h):
//   DrawMarkupText of 10,000 cells of about 40 characters with three tags,
//     against DrawTextW of their visible characters on the same canvas
//     (target at most 3x);
//   Search over 800,000 top-level nodes with a substring handler, against
//     the same over 100,000 (at most 10x: linear);
//   GetExportValue of one column over 800,000 rows, against 100,000 (at
//     most 10x).
// The log view on the headless display (rounds of 8 threads logging
// 1,000,000 entries of about 60 characters, timed until the last is a
// node, while the GUI thread pumps and drains), against 8 threads
// appending the same strings to a std::vector<String> under a std::mutex
// (target at most 5x); with the longest tick (target at most 12 ms), the
// 99th-percentile tick and the peak number of waiting lines.
// With --gallery FILE it also writes a PNG of a three-column tree with
// every tag, filtered by a search whose handler marks the match bold on
// yellow, for a person to look at.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/BenchStats.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/PngImage.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "tree/LazyTreeHeader.h"
#include "ui/DataExportEngine.h"
#include "ui/trees/LazyTrees.h"
#include "ui/trees/LogTree.h"

using namespace tree;
using namespace ui;

namespace {

constexpr int kRounds = 7;

TOwned<TBitmap> Canvas(Integer w, Integer h) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(w, h);
  return b;
}

double MarkupRatio() {
  TOwned<TTarvixLazyTree> tree(NewObject<TTarvixLazyTree>(static_cast<TComponent*>(nullptr)));
  TOwned<TBitmap> bitmap = Canvas(400, 20);
  TCanvas* canvas = bitmap->Canvas();
  std::vector<String> cells, visible;
  for (int i = 0; i < 10000; ++i) {
    const String n = IntToStr(i);
    cells.push_back(u"Unit <b>Main" + n + u"</b> uses <font-color=clRed>System.Classes</font-color> x");
    visible.push_back(StripMarkupTags(cells.back()));
  }
  const TRect r{0, 0, 400, 20};
  return bench::Ratio(
      kRounds, [&] { for (const String& c : cells) tree->DrawMarkupText(r, canvas, c); },
      [&] {
        canvas->Font()->Assign(tree->Font());
        for (const String& v : visible) {
          RECT rc{0, 0, 400, 20};
          DrawTextW(canvas->Handle(), v.c_str(), static_cast<int>(v.size()), &rc, DT_NOPREFIX | DT_SINGLELINE);
        }
      });
}

// A flat tree of `count` top-level nodes named by number.
TOwned<TTarvixLazyTree> FlatTree(uint32_t count) {
  TOwned<TTarvixLazyTree> tree(NewObject<TTarvixLazyTree>(static_cast<TComponent*>(nullptr)));
  tree->Header()->Columns()->Add()->SetText(u"Name");
  tree->OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex, TVSTTextType, String& text) {
    text = u"Unit" + IntToStr(static_cast<Integer>(node->Index));
  };
  tree->SetRootNodeCount(count);
  for (PLazyNode n = tree->GetFirst(); n; n = tree->GetNextSibling(n)) (void)n;
  return tree;
}

void Substring(TTarvixLazyTree* tree) {
  tree->OnSearchComparison = [tree](TObject*, PLazyNode node, const TStrings* terms, bool& isMatch) {
    const String text = tree->GetText(node, 0);
    for (Integer i = 0; i < terms->Count(); ++i)
      if (text.find(terms->Strings(i)) == String::npos) isMatch = false;
  };
}

double SearchRatio() {
  TOwned<TTarvixLazyTree> big = FlatTree(800000), small = FlatTree(100000);
  Substring(big.get());
  Substring(small.get());
  return bench::Ratio(
      kRounds, [&] { big->Search(u"7"); big->Search(u""); }, [&] { small->Search(u"7"); small->Search(u""); });
}

void ExportAll(TTarvixLazyTree* tree) {
  TExportColumns columns;
  tree->SetExportOptions({});
  tree->GetExportColumns(&columns);
  Variant v;
  for (tree->ExportFirst(); !tree->ExportEof(); tree->ExportNext()) tree->GetExportValue(columns.Items(0), v);
}

double ExportRatio() {
  TOwned<TTarvixLazyTree> big = FlatTree(800000), small = FlatTree(100000);
  return bench::Ratio(kRounds, [&] { ExportAll(big.get()); }, [&] { ExportAll(small.get()); });
}

constexpr int kLogThreads = 8;
// Lines per thread: 125,000 by default, fewer with "log N".
int kLogEach = 125000;

// The texts each thread logs, made before the clock starts.
std::vector<std::vector<String>> LogTexts() {
  std::vector<std::vector<String>> texts(kLogThreads);
  for (int t = 0; t < kLogThreads; ++t)
    for (int i = 0; i < kLogEach; ++i)
      texts[t].push_back(Format(u"Thread %d parsed unit Module%.6d.pas in %d ms, 4 uses, 2 forms", {t, i, i % 97}));
  return texts;
}

struct TLogRun {
  double Ms = 0;
  std::vector<double> TickMs;
  size_t Peak = 0;
};

TLogRun LogViewRun(const std::vector<std::vector<String>>& texts) {
  TOwned<TForm> form(NewObject<TForm>(static_cast<TComponent*>(nullptr)));
  form->SetBounds(0, 0, 800, 400);
  auto* log = NewObject<TLazyLogTree>(form.get());
  log->SetParent(form.get());
  log->SetBounds(0, 0, 800, 400);
  // The bench drives the drain itself, to time every tick.
  log->LogTimer()->SetEnabled(false);
  form->Show();
  Application()->ProcessMessages();
  TLogRun run;
  const auto total = static_cast<uint32_t>(kLogThreads * kLogEach);
  run.Ms = bench::Ms([&] {
    std::vector<std::thread> threads;
    for (int t = 0; t < kLogThreads; ++t)
      threads.emplace_back([&, t] {
        for (const String& text : texts[t]) log->Log(text, foundation::llInfo, 1);
      });
    while (log->RootNodeCount() < total) {
      Application()->ProcessMessages();
      run.TickMs.push_back(bench::Ms([&] { log->DrainLogQueue(); }));
    }
    for (std::thread& t : threads) t.join();
  });
  run.Peak = log->PeakQueuedCount();
  return run;
}

double VectorRun(const std::vector<std::vector<String>>& texts) {
  std::vector<String> all;
  std::mutex lock;
  return bench::Ms([&] {
    std::vector<std::thread> threads;
    for (int t = 0; t < kLogThreads; ++t)
      threads.emplace_back([&, t] {
        for (const String& text : texts[t]) {
          std::lock_guard<std::mutex> guard(lock);
          all.push_back(text);
        }
      });
    for (std::thread& t : threads) t.join();
  });
}

void LogViewFigures() {
  const auto texts = LogTexts();
  constexpr int kLogRounds = 3;
  std::vector<double> ratios, ticks;
  size_t peak = 0;
  for (int r = 0; r < kLogRounds; ++r) {
    const double baseline = VectorRun(texts);
    TLogRun run = LogViewRun(texts);
    ratios.push_back(run.Ms / baseline);
    ticks.insert(ticks.end(), run.TickMs.begin(), run.TickMs.end());
    peak = std::max(peak, run.Peak);
    std::printf("  round %d: log view %.0f ms, vector %.0f ms, %zu ticks\n", r + 1, run.Ms, baseline,
                run.TickMs.size());
  }
  std::sort(ticks.begin(), ticks.end());
  std::printf("log view 8 x %d %.2f x vector under a mutex (target at most 5)\n", kLogEach, bench::Median(ratios));
  std::printf("log view longest tick %.2f ms (target at most 12), 99th percentile %.2f ms\n", ticks.back(),
              ticks[ticks.size() * 99 / 100]);
  std::printf("log view peak waiting lines %zu (cap %zu)\n", peak, kLogQueueCap);
}

void Gallery(const char* file) {
  TOwned<TForm> form(NewObject<TForm>(static_cast<TComponent*>(nullptr)));
  form->SetBounds(0, 0, 640, 300);
  auto* tree = NewObject<TTarvixLazyTree>(form.get());
  tree->SetParent(form.get());
  tree->SetBounds(0, 0, 640, 300);
  TLTHeader* h = tree->Header();
  for (const char16_t* c : {u"Unit", u"Kind", u"Notes"}) h->Columns()->Add()->SetText(c);
  h->Columns()->Items(0)->SetWidth(200);
  h->Columns()->Items(1)->SetWidth(160);
  h->Columns()->Items(2)->SetWidth(280);
  h->SetOptions(h->Options() + hoVisible);
  tree->SetTreeOptions2(tree->TreeOptions2() + toHTMLSupport);
  tree->TreeOptions()->SetPaintOptions(tree->TreeOptions()->PaintOptions() + toShowHorzGridLines +
                                       toShowVertGridLines);
  const std::vector<std::vector<String>> rows{
      {u"Main.Forms", u"<b>bold</b> <i>italic</i> <u>under</u>", u"<font-size=12>size 12</font-size> back"},
      {u"Main.Data", u"<font-family=Courier New>mono</font-family>", u"<font-color=#0000FF>blue</font-color>"},
      {u"System.Main", u"<font-color=clGreen>green</font-color>", u"<colour=clAqua>brush</colour> and 1<2"},
      {u"Other", u"two<br>lines", u"<font-color=255>red <b>bold red</b></font-color>"},
      {u"Main", u"<x> unknown", u"a<b and c>d"},
  };
  tree->OnGetText = [&, tree](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TVSTTextType, String& text) {
    const auto& row = rows[node->Index % rows.size()];
    text = row[static_cast<size_t>(column < 0 ? 0 : column)];
    if (column == 0) {
      // The match of the search term, bold on a yellow brush.
      const size_t at = text.find(u"Main");
      if (at != String::npos)
        text = text.substr(0, at) + u"<b><colour=clYellow>Main</colour></b>" + text.substr(at + 4);
    }
  };
  tree->OnSearchComparison = [&](TObject*, PLazyNode node, const TStrings* terms, bool& isMatch) {
    const String& name = rows[node->Index % rows.size()][0];
    for (Integer i = 0; i < terms->Count(); ++i)
      if (LowerCase(name).find(terms->Strings(i)) == String::npos) isMatch = false;
  };
  tree->SetRootNodeCount(static_cast<uint32_t>(rows.size()));
  tree->Search(u"main");
  form->Show();
  Application()->ProcessMessages();
  TOwned<TBitmap> image = MakeOwned<TBitmap>();
  tree->PrintToBMP(image.get(), true);
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  png->Assign(image.get());
  png->SaveToFile(UTF8ToString(file));
  std::printf("gallery written to %s\n", file);
  tree->OnGetText = nullptr;
  tree->OnSearchComparison = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  TUnitsScope units;
  if (argc >= 2 && std::strcmp(argv[1], "log") == 0) {
    if (argc == 3) kLogEach = std::max(1, std::atoi(argv[2]));
    LogViewFigures();
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--gallery") == 0) {
    Gallery(argv[2]);
    return 0;
  }
  std::printf("markup %.2f x DrawTextW (target at most 3)\n", MarkupRatio());
  std::printf("search 800,000 %.2f x 100,000 (target at most 10)\n", SearchRatio());
  std::printf("export 800,000 %.2f x 100,000 (target at most 10)\n", ExportRatio());
  LogViewFigures();
  return 0;
}
