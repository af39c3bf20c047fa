// rewrite_bench [--rounds N] [--threads N] [CORPUS]
// Search and Replace of every unit of a source tree (default Debian's
// fpc-source packages folder), as the window runs it after a scan: every
// unit name that is a plain dotted identifier gets a "Q" appended, in its
// declaration, its file names and every uses entry. Each round copies the
// corpus into a temporary folder and scans it (neither timed), times the
// run (plan, commit, model), then times a plain read and whole-file write
// of the files the run wrote, and reports the median of the per-round
// ratios, with the counts of the last round. Each round also times the
// same run as a dummy run before it, which plans and logs only.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "app/NodeStore.h"
#include "app/Project.h"
#include "app/RewritePlan.h"
#include "app/ScanEngine.h"
#include "app/UnitFileIndex.h"
#include "app/UnitModel.h"
#include "app/UsesRewrite.h"
#include "foundation/Classes.h"
#include "foundation/FileUtils.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/WholeReads.h"

namespace {

using namespace app;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool IsUnitFile(const String& name) {
  const String ext = LowerCase(ExtractFileExt(name));
  return ext == u".pas" || ext == u".dpr" || ext == u".dpk";
}

// The disk, remembering what a run wrote and moved.
class TRecordingFiles final : public IRewriteFiles {
 public:
  bool FileExists(const String& FileName) override { return FDisk.FileExists(FileName); }
  std::string ReadFile(const String& FileName) override { return FDisk.ReadFile(FileName); }
  void WriteFile(const String& FileName, std::string_view Bytes) override {
    FDisk.WriteFile(FileName, Bytes);
    Written.push_back(FileName);
  }
  bool MoveFile(const String& OldName, const String& NewName) override {
    ++Moves;
    return FDisk.MoveFile(OldName, NewName);
  }
  std::vector<String> ListFiles(const String& Folder, const String& Mask) override {
    return FDisk.ListFiles(Folder, Mask);
  }
  std::vector<String> Written;
  int Moves = 0;

 private:
  TDiskRewriteFiles FDisk;
};

// Counts the log's lines by level; the window's view holds them.
class TCountingLog final : public ILogSink {
 public:
  void Log(const String& text, foundation::TLogLevel level, TDateTime) override {
    ++Lines;
    if (level == foundation::llError) LastError = text;
    if (level == foundation::llWarning) ++Warnings;
  }
  int Lines = 0, Warnings = 0;
  String LastError;
};

void FillProject(TQuillmapProject& project, const String& dir) {
  project.FRootFiles->Clear();
  project.FSearchPaths->Clear();
  project.FUnitScopeNames->Clear();
  project.FSearchPaths->Add(dir);
  TOwned<foundation::TFileInfoList> found(foundation::FindFiles(dir, u"*", true, true, true));
  std::vector<String> roots, folders;
  for (Integer i = 0; i < found->Count(); ++i) {
    foundation::TFileInfo* f = found->Items(i);
    if (f->IsDir()) folders.push_back(f->Filename());
    else if (IsUnitFile(f->Filename())) roots.push_back(f->Filename());
  }
  std::sort(roots.begin(), roots.end());
  std::sort(folders.begin(), folders.end());
  for (const String& d : folders) project.FSearchPaths->Add(d);
  for (const String& r : roots) project.FRootFiles->Add(r);
}

int Run(int argc, char** argv) {
  int rounds = 5, threads = 4;
  std::string corpus = "/usr/share/fpcsrc/3.2.2/packages";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::stoi(argv[++i]));
    else if (a == "--threads" && i + 1 < argc) threads = std::max(1, std::stoi(argv[++i]));
    else corpus = a;
  }
  const std::filesystem::path copy = std::filesystem::temp_directory_path() / "qm-rewrite-bench";
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    std::filesystem::remove_all(copy);
    std::filesystem::copy(corpus, copy, std::filesystem::copy_options::recursive);
    const String dir = UTF8ToString(copy.string());

    TCountingLog log;
    TMemoryNodeStore store;
    TUnitFileIndex index{&log};
    TUnitModel model{&store, &index};
    TScanEngine engine{model, index, store, &log};
    engine.SetThreads(threads);
    TQuillmapProject project;
    FillProject(project, dir);
    engine.Run(project);
    log = TCountingLog();

    TRecordingFiles files;
    TUsesRewriter rewriter(model, files, log, nullptr);
    // The same run as a dummy first: what planning alone takes.
    const auto tp = Clock::now();
    rewriter.UpdateUnitNames(u"^([A-Za-z_][A-Za-z0-9_.]*)$", u"${1}Q", {.Dummy = true}, TRewriteMode::SearchAndReplace);
    const double planning = Seconds(Clock::now() - tp);
    log = TCountingLog();
    const auto t0 = Clock::now();
    const TRewriteResult result =
        rewriter.UpdateUnitNames(u"^([A-Za-z_][A-Za-z0-9_.]*)$", u"${1}Q", {}, TRewriteMode::SearchAndReplace);
    const double run = Seconds(Clock::now() - t0);
    if (result != TRewriteResult::Done) {
      std::cerr << "rewrite_bench: the run ended without a commit: " << UTF8Encode(log.LastError) << "\n";
      return 1;
    }

    // The baseline: each written file read whole and written whole again.
    size_t bytes = 0;
    const auto t1 = Clock::now();
    for (const String& f : files.Written) {
      TByteBlock block = ReadFileWhole(f);
      bytes += block.Size();
      WriteFileWhole(f, [&block](TStream* s) { WriteWhole(s, block.Data(), block.Size()); });
    }
    const double plain = Seconds(Clock::now() - t1);
    ratios.push_back(run / plain);
    std::printf("round %d: run %.3f s (planning alone %.3f s), read and write %.3f s, ratio %.2f\n", round + 1, run,
                planning, plain, run / plain);
    if (round + 1 == rounds)
      std::printf("units %d, uses entries updated %d, files written %zu (%.1f MB), moves %d, log lines %d, "
                  "warnings %d\n",
                  model.FDelphiFileList->Count(), rewriter.UpdatedCount(), files.Written.size(), bytes / 1e6,
                  files.Moves, log.Lines, log.Warnings);
  }
  std::filesystem::remove_all(copy);
  std::printf("median ratio of the run to a plain read and write of the changed files: %.2f\n", bench::Median(ratios));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  TUnitsScope units;
  try {
    return Run(argc, argv);
  } catch (const Exception& e) {
    std::cerr << "rewrite_bench: " << UTF8Encode(e.Message()) << "\n";
    return 1;
  }
}
