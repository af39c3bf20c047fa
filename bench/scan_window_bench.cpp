// scan_window_bench [--rounds N] [--scale K] [--threads N] [CORPUS]
// The main window on the headless display scans a code base as F9 does:
// every unit file below CORPUS (default Debian's fpc-source packages folder)
// a root and every folder a search path, in renamed copies (see
// RenamedCopies.h) at 1x and Kx (default 16). The window's loop runs all
// the while, with a 20 ms timer beside it.
//
// Each round clears the window (not timed), starts the scan and runs the
// loop until the dependency tree has painted once after the scan's end. It
// reports, as medians over the rounds:
// - the engine's Run on the worker, from its first statistics refresh to
//   its last (the clearing before it is the previous round's, as in
//   scan_bench);
// - the window's share after the engine: from Run's last refresh until the
//   tree has painted (the end reaching the loop, moving the tree, the list
//   rows, expanding and fitting the columns, the first paint), against Run;
// - the longest gap between two handled timer messages while Run runs, and
//   the one that spans the window's share.
// --threads sets the engine's threads; without it the window's own setting.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "BenchStats.h"
#include "RenamedCopies.h"
#include "app/Project.h"
#include "app/ScanEngine.h"
#include "app/UnitModel.h"
#include "app/frmMainU.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Threads.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "tree/LazyTrees.h"
#include "ui/trees/LazyTrees.h"

namespace {

using app::TfrmMain;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct TRound {
  double Run = 0, Window = 0, GapDuringRun = 0, GapOverWindow = 0;
  Integer Units = 0, Nodes = 0;
};

// One window for one size of the code base, its settings in a folder of
// its own.
class TBenchWindow {
 public:
  TBenchWindow(const std::vector<String>& trees, Integer threads) {
    Form = NewObject<TfrmMain>(static_cast<TComponent*>(nullptr));
    Form->FLoadLastProject = false;
    if (threads > 0) Form->FEngine->SetThreads(threads);
    Form->Show();
    Pump(50);
    TStrings* roots = Form->FProject->FRootFiles;
    TStrings* paths = Form->FProject->FSearchPaths;
    roots->Clear();
    paths->Clear();
    Form->FProject->FUnitScopeNames->Clear();
    for (const String& t : trees) {
      for (const String& d : bench::Below(t, true)) paths->Add(d);
      for (const String& f : bench::Below(t, false)) roots->Add(f);
    }
    // The engine's refreshes on the worker mark Run's start and end.
    auto shown = Form->FModel->OnStatistics;
    const std::thread::id gui = std::this_thread::get_id();
    Form->FModel->OnStatistics = [this, shown, gui](TStrings* rows, const String& path) {
      if (std::this_thread::get_id() != gui) {
        const auto now = Clock::now().time_since_epoch().count();
        Clock::rep none = 0;
        FRunStart.compare_exchange_strong(none, now);
        FRunEnd.store(now);
      }
      shown(rows, path);
    };
    Form->treeUnits->OnAfterPaint = [this](tree::TBaseLazyTree*, TCanvas*) {
      if (FWaitingForPaint) {
        FWaitingForPaint = false;
        FPainted = Clock::now();
      }
    };
    FTimer = NewObject<TTimer>(Form);
    FTimer->SetInterval(20);
    FTimer->OnTimer = [this](TObject*) { FTicks.push_back(Clock::now()); };
  }
  ~TBenchWindow() { FreeObject(Form); }

  TRound Scan() {
    Form->ClearAll();
    Pump(30);
    FRunStart = 0;
    FRunEnd = 0;
    FTicks.clear();
    FWaitingForPaint = false;
    FTimer->SetEnabled(true);
    FTicks.push_back(Clock::now());
    Form->actStartScan->Execute();
    while (Form->FBusy) Application()->HandleMessage();
    FWaitingForPaint = true;
    while (FWaitingForPaint) Application()->HandleMessage();
    FTimer->SetEnabled(false);

    TRound r;
    const Clock::time_point start{Clock::duration(FRunStart.load())}, end{Clock::duration(FRunEnd.load())};
    r.Run = Ms(end - start);
    r.Window = Ms(FPainted - end);
    // The gaps between the ticks, the last one closed by the paint.
    FTicks.push_back(FPainted);
    for (size_t i = 1; i < FTicks.size(); ++i) {
      const double gap = Ms(FTicks[i] - FTicks[i - 1]);
      if (FTicks[i] <= end)
        r.GapDuringRun = std::max(r.GapDuringRun, gap);
      else
        r.GapOverWindow = std::max(r.GapOverWindow, gap);
    }
    r.Units = Form->FModel->FDelphiFileList->Count();
    r.Nodes = static_cast<Integer>(Form->treeUnits->TotalCount());
    return r;
  }

  TfrmMain* Form;

 private:
  static void Pump(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
      Application()->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  TTimer* FTimer = nullptr;
  std::vector<Clock::time_point> FTicks;
  std::atomic<Clock::rep> FRunStart{0}, FRunEnd{0};
  bool FWaitingForPaint = false;
  Clock::time_point FPainted;
};

void Report(int scale, const std::vector<TRound>& rounds) {
  std::vector<double> run, window, share, gapRun, gapWindow;
  for (const TRound& r : rounds) {
    run.push_back(r.Run);
    window.push_back(r.Window);
    share.push_back(r.Run > 0 ? r.Window / r.Run : 0);
    gapRun.push_back(r.GapDuringRun);
    gapWindow.push_back(r.GapOverWindow);
  }
  std::sort(share.begin(), share.end());
  std::printf(
      "--- scale %dx: units %d, tree nodes %d, %zu rounds\n"
      "Run %.0f ms, the window's share after it %.0f ms: %.2fx of Run (lowest %.2fx, highest %.2fx)\n"
      "longest gap between timer messages: %.1f ms while Run runs (highest %.1f), %.1f ms over the window's share\n",
      scale, rounds.back().Units, rounds.back().Nodes, rounds.size(), bench::Median(run), bench::Median(window),
      bench::Median(share), share.front(), share.back(), bench::Median(gapRun),
      *std::max_element(gapRun.begin(), gapRun.end()), bench::Median(gapWindow));
  std::fflush(stdout);
}

int Usage() {
  std::cerr << "usage: scan_window_bench [--rounds N] [--scale K] [--threads N] [CORPUS]\n";
  return 2;
}

int Run(int argc, char** argv) {
  int rounds = 5, scale = 16;
  Integer threads = 0;
  std::string corpus = "/usr/share/fpcsrc/3.2.2/packages";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::stoi(argv[++i]));
    else if (a == "--scale" && i + 1 < argc) scale = std::max(1, std::stoi(argv[++i]));
    else if (a == "--threads" && i + 1 < argc) threads = std::max(1, std::stoi(argv[++i]));
    else if (a.size() > 1 && a[0] == '-') return Usage();
    else corpus = a;
  }
  // The window's settings, and what it stores, stay in the run's folder.
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("qm-scan-window-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(base / "documents");
  std::filesystem::create_directories(base / "registry");
  ::setenv("XDG_DOCUMENTS_DIR", (base / "documents").c_str(), 1);
  ::setenv("QUILLMAP_REGISTRY_DIR", (base / "registry").c_str(), 1);
  struct TRemove {
    std::filesystem::path Path;
    ~TRemove() {
      std::error_code ec;
      std::filesystem::remove_all(Path, ec);
    }
  } remove{base};

  const String copies = UTF8ToString((base / "copies").string());
  auto t0 = Clock::now();
  bench::WriteCopies({UTF8ToString(corpus)}, copies, scale);
  std::printf("copies: %d of %s in %.1f s\n", scale, corpus.c_str(), Ms(Clock::now() - t0) / 1000);
  for (int k : {1, scale}) {
    std::vector<String> trees;
    for (int j = 0; j < k; ++j) trees.push_back(copies + u"/" + IntToStr(j) + u"/0");
    TBenchWindow window(trees, threads);
    window.Scan();  // warms the cache and the engine's threads
    std::vector<TRound> measured;
    for (int r = 0; r < rounds; ++r) measured.push_back(window.Scan());
    Report(k, measured);
    if (scale == 1) break;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TUnitsScope units;
  try {
    return Run(argc, argv);
  } catch (const Exception& e) {
    std::cerr << "scan_window_bench: " << UTF8Encode(e.Message()) << "\n";
    return 1;
  }
}
