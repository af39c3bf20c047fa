// scan_bench [--dump] [--root DIR] [--no-link] [--scope NAME]... [--path DIR]...
//            [--path-tree DIR]... [--roots-tree DIR]... [--threads N] [--scale K]
//            [--cancel-after MS] [ROOTFILE...]
// The scan engine on a memory store, as the window runs it. --path-tree adds
// DIR and every folder below it as search paths, --roots-tree every .pas,
// .dpr and .dpk below DIR as roots (in path order; links to folders are not
// followed). --dump prints the scan (see app/ScanDump.h; files relative to
// --root, the current folder by default).
//
// Without --dump it times rounds of a single-threaded read(2) of the files
// the scan parses followed by the whole scan (index, parse, model), warm
// cache, and reports the median of the per-round ratios, the heap the
// finished scan holds per unit (the first scan's, which starts the engine's
// threads, and a later scan's on the same engine), and with --scale K the
// same for 1, 2, 4 ... K renamed copies of the trees (copy j renames unit X
// to X_j in its declaration, its uses entries and its file name), and with
// --cancel-after MS how long Run takes to return after Cancel on the
// largest scale.

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "BenchStats.h"
#include "ReadAll.h"
#include "RenamedCopies.h"
#include "app/NodeStore.h"
#include "app/Project.h"
#include "app/ScanDump.h"
#include "app/ScanEngine.h"
#include "app/UnitFileIndex.h"
#include "app/UnitModel.h"
#include "foundation/Classes.h"
#include "foundation/FileUtils.h"
#include "foundation/parser/PascalUnits.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"

namespace {

using namespace app;
using bench::Below;
using bench::WriteCopies;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct TOptions {
  bool Dump = false;
  String Root;
  bool Link = true;
  std::vector<String> Scopes, Paths, PathTrees, RootTrees, Roots;
  Integer Threads = static_cast<Integer>(std::max(1u, std::thread::hardware_concurrency()));
  int Scale = 0;
  int CancelAfter = -1;
};

// One scan's project: the trees expanded into paths and roots.
void FillProject(TQuillmapProject& project, const TOptions& o, const std::vector<String>& pathTrees,
                 const std::vector<String>& rootTrees) {
  project.FRootFiles->Clear();
  project.FSearchPaths->Clear();
  project.FUnitScopeNames->Clear();
  for (const String& s : o.Scopes) project.FUnitScopeNames->Add(s);
  for (const String& p : o.Paths) project.FSearchPaths->Add(p);
  for (const String& t : pathTrees)
    for (const String& d : Below(t, true)) project.FSearchPaths->Add(d);
  for (const String& t : rootTrees)
    for (const String& f : Below(t, false)) project.FRootFiles->Add(f);
  for (const String& r : o.Roots) project.FRootFiles->Add(r);
  project.FLinkUnits = o.Link;
}

// Counts what the scan logs instead of keeping it: the window's log view
// holds the lines, not the scan.
class TCountingLog final : public ILogSink {
 public:
  void Log(const String&, foundation::TLogLevel level, TDateTime) override {
    if (level == foundation::llWarning) ++Warnings;
  }
  std::atomic<int> Warnings{0};
};

// The memory store, the model, the index and the engine of one scan.
struct TScan {
  TCountingLog Log;
  TMemoryNodeStore Store;
  TUnitFileIndex Index{&Log};
  TUnitModel Model{&Store, &Index};
  TScanEngine Engine{Model, Index, Store, &Log};
  TQuillmapProject Project;
  explicit TScan(const TOptions& o) { Engine.SetThreads(o.Threads); }
  String Stat(Integer row) const {
    String s = Model.FStats->Strings(row);
    return s.substr(s.find(u'=') + 1);
  }
  // The files the scan parsed, as the read baseline reads them.
  std::vector<std::string> ParsedFiles() const {
    std::vector<std::string> files;
    for (Integer i = 0; i < Model.FDelphiFileList->Count(); ++i) {
      TDelphiFile* f = Model.FDelphiFileList->Items(i);
      if (f->FInSearchPath) files.push_back(UTF8Encode(f->FUnitInfo->Filename()));
    }
    return files;
  }
};

// --- Measuring ----------------------------------------------------------------

struct TFigures {
  double Ratio = 0, Scan = 0, Read = 0;
  Integer Units = 0;
  double HeapPerUnit = 0;
  std::string Summary;
};

TFigures Measure(const TOptions& o, const std::vector<String>& pathTrees, const std::vector<String>& rootTrees,
                 int rounds) {
  TFigures f;
  auto scan = std::make_unique<TScan>(o);
  FillProject(scan->Project, o, pathTrees, rootTrees);
  const size_t before = mallinfo2().uordblks;
  scan->Engine.Run(scan->Project);  // warms the cache
  const size_t after = mallinfo2().uordblks;
  f.Units = scan->Model.FDelphiFiles->Count();
  f.HeapPerUnit = f.Units ? (static_cast<double>(after) - static_cast<double>(before)) / f.Units : 0;
  const std::vector<std::string> files = scan->ParsedFiles();
  std::vector<double> ratios, scans, reads, indexes, heaps;
  for (int r = 0; r < rounds; ++r) {
    auto t0 = Clock::now();
    bench::ReadAll(files);
    const double read = Seconds(Clock::now() - t0);
    // The indexing alone, to tell its share of the scan.
    {
      TUnitFileIndex index(nullptr);
      index.SetThreads(o.Threads);
      index.SetLists(scan->Project.FRootFiles, scan->Project.FSearchPaths, scan->Project.FUnitScopeNames);
      t0 = Clock::now();
      index.IndexSearchDirectories(TIndexLogging::Quiet);
      indexes.push_back(Seconds(Clock::now() - t0));
    }
    // The last round's result goes first: freeing it is no part of a scan.
    scan->Store.Clear();
    scan->Model.Clear();
    scan->Index.Clear();
    const size_t held = mallinfo2().uordblks;
    t0 = Clock::now();
    scan->Engine.Run(scan->Project);
    const double whole = Seconds(Clock::now() - t0);
    // The same engine's later scans find its threads running: what they
    // hold is the scan's alone.
    if (f.Units) heaps.push_back((static_cast<double>(mallinfo2().uordblks) - static_cast<double>(held)) / f.Units);
    reads.push_back(read);
    scans.push_back(whole);
    ratios.push_back(read > 0 ? whole / read : 0);
  }
  f.Ratio = bench::Median(ratios);
  f.Scan = bench::Median(scans);
  f.Read = bench::Median(reads);
  std::sort(ratios.begin(), ratios.end());
  char line[400];
  std::snprintf(line, sizeof line,
                "roots %d, search paths %d, processed %s, units %d, parsed files %zu, lines %s\n"
                "read %.3f s, scan %.3f s, of which indexing %.3f s (medians), ratio %.2f (lowest %.2f, highest %.2f, %d rounds)\n"
                "heap held %.0f bytes a unit by the first scan (with the engine's threads started), "
                "%.0f by a later one (median); %d warnings\n",
                scan->Project.FRootFiles->Count(), scan->Project.FSearchPaths->Count(),
                UTF8Encode(scan->Stat(1)).c_str(), f.Units, files.size(), UTF8Encode(scan->Stat(4)).c_str(), f.Read,
                f.Scan, bench::Median(indexes), f.Ratio, ratios.front(), ratios.back(), rounds, f.HeapPerUnit,
                heaps.empty() ? 0.0 : bench::Median(heaps),
                scan->Log.Warnings.load() / (rounds + 1));
  f.Summary = line;
  return f;
}

double CancelTime(const TOptions& o, const std::vector<String>& pathTrees, const std::vector<String>& rootTrees,
                  int afterMs) {
  TScan scan(o);
  FillProject(scan.Project, o, pathTrees, rootTrees);
  Clock::time_point cancelled;
  std::thread runner([&] {
    try {
      scan.Engine.Run(scan.Project);
    } catch (const Exception& e) {
      std::cerr << UTF8Encode(e.Message()) << "\n";
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
  cancelled = Clock::now();
  scan.Engine.Cancel();
  runner.join();
  return Seconds(Clock::now() - cancelled) * 1000;
}

int Usage() {
  std::cerr << "usage: scan_bench [--dump] [--root DIR] [--no-link] [--scope NAME]... [--path DIR]...\n"
               "                  [--path-tree DIR]... [--roots-tree DIR]... [--threads N] [--scale K]\n"
               "                  [--cancel-after MS] [ROOTFILE...]\n";
  return 2;
}

int Run(int argc, char** argv) {
  TOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> String {
      if (i + 1 >= argc) throw Exception(u"missing value after " + UTF8ToString(a));
      return UTF8ToString(argv[++i]);
    };
    if (a == "--dump") o.Dump = true;
    else if (a == "--root") o.Root = value();
    else if (a == "--no-link") o.Link = false;
    else if (a == "--scope") o.Scopes.push_back(value());
    else if (a == "--path") o.Paths.push_back(value());
    else if (a == "--path-tree") o.PathTrees.push_back(value());
    else if (a == "--roots-tree") o.RootTrees.push_back(value());
    else if (a == "--threads") o.Threads = std::max(1, std::stoi(UTF8Encode(value())));
    else if (a == "--scale") o.Scale = std::max(1, std::stoi(UTF8Encode(value())));
    else if (a == "--cancel-after") o.CancelAfter = std::max(0, std::stoi(UTF8Encode(value())));
    else if (a.size() > 1 && a[0] == '-') return Usage();
    else o.Roots.push_back(UTF8ToString(a));
  }
  if (o.Roots.empty() && o.RootTrees.empty()) return Usage();

  if (o.Dump) {
    TScan scan(o);
    FillProject(scan.Project, o, o.PathTrees, o.RootTrees);
    scan.Engine.Run(scan.Project);
    std::cout << ScanDump(scan.Store, scan.Model, o.Root);
    return 0;
  }

  std::cout << "threads " << o.Threads << "\n";
  if (o.Scale == 0) {
    std::cout << Measure(o, o.PathTrees, o.RootTrees, 7).Summary;
    if (o.CancelAfter >= 0)
      std::printf("cancel after %d ms: Run returned %.1f ms after Cancel\n", o.CancelAfter,
                  CancelTime(o, o.PathTrees, o.RootTrees, o.CancelAfter));
    return 0;
  }

  // The copies go under the temporary folder; the trees named on the
  // command line keep their numbers there.
  if (!o.Paths.empty() || !o.Roots.empty()) {
    std::cerr << "scan_bench: --scale takes its code base from --path-tree and --roots-tree only\n";
    return 2;
  }
  std::vector<String> trees = o.PathTrees;
  for (const String& t : o.RootTrees)
    if (std::find(trees.begin(), trees.end(), t) == trees.end()) trees.push_back(t);
  const std::string base = (std::filesystem::temp_directory_path() / ("qm-scan-bench-" + std::to_string(::getpid()))).string();
  const String baseDir = UTF8ToString(base);
  auto t0 = Clock::now();
  WriteCopies(trees, baseDir, o.Scale);
  std::printf("copies: %d in %.1f s under %s\n", o.Scale, Seconds(Clock::now() - t0), base.c_str());
  auto treesOf = [&](const std::vector<String>& named, int copies) {
    std::vector<String> out;
    for (int j = 0; j < copies; ++j)
      for (const String& t : named) {
        const auto k = std::find(trees.begin(), trees.end(), t) - trees.begin();
        out.push_back(baseDir + u"/" + IntToStr(j) + u"/" + IntToStr(static_cast<Int64>(k)));
      }
    return out;
  };
  double perUnit1 = 0, ratioPerUnit1 = 0;
  for (int k = 1; k <= o.Scale; k *= 2) {
    TFigures f = Measure(o, treesOf(o.PathTrees, k), treesOf(o.RootTrees, k), 5);
    const double perUnit = f.Scan / std::max<Integer>(f.Units, 1) * 1e6;
    const double ratioPerUnit = f.Ratio;  // the read grows with the units, so the ratio is the time a unit relative to the read
    if (k == 1) {
      perUnit1 = perUnit;
      ratioPerUnit1 = ratioPerUnit;
    }
    std::printf("--- scale %dx\n%stime a unit %.2f us (%.2fx that at 1x; against the read %.2fx)\n", k,
                f.Summary.c_str(), perUnit, perUnit / perUnit1, ratioPerUnit / ratioPerUnit1);
    if (2 * k > o.Scale && o.CancelAfter >= 0)
      std::printf("cancel after %d ms at %dx: Run returned %.1f ms after Cancel\n", o.CancelAfter, k,
                  CancelTime(o, treesOf(o.PathTrees, k), treesOf(o.RootTrees, k), o.CancelAfter));
  }
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TUnitsScope units;
  try {
    return Run(argc, argv);
  } catch (const Exception& e) {
    std::cerr << "scan_bench: " << UTF8Encode(e.Message()) << "\n";
    return 1;
  }
}
