// parse_bench [--dump] DIR...: parses every .pas, .dpr and .dpk file under
// the folders (recursively, links to folders not followed) with one unit
// extractor and compares the time against a plain read of the same files.
// With --dump it prints what the parser found instead, one line per file
// and one per entry, so that its output can be compared against other
// readers of Pascal:
//   path<TAB>kind<TAB>name<TAB>name position<TAB>line count
//   <TAB>clause<TAB>order<TAB>name<TAB>position<TAB>in-file position
// Kinds and clauses are their display names; text is UTF-8 with tabs, CR
// and LF written as \t, \r and \n.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "bench/ReadAll.h"
#include "foundation/Classes.h"
#include "foundation/FileUtils.h"
#include "foundation/parser/PascalUnits.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/Strings.h"

namespace parse_bench {

using namespace foundation;

inline std::string Escaped(const String& s) {
  std::string utf8 = UTF8Encode(s), out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

inline bool IsPascalSource(const String& name) {
  String ext = LowerCase(ExtractFileExt(name));
  return ext == u".pas" || ext == u".dpr" || ext == u".dpk";
}

// Every Pascal source under the folders, in path order.
inline std::vector<String> CollectFiles(const std::vector<String>& dirs) {
  std::vector<String> files;
  for (const String& dir : dirs) {
    TOwned<TFileInfoList> found(FindFiles(dir, u"*.*", true, false, true));
    for (Integer i = 0; i < found->Count(); ++i)
      if (IsPascalSource(found->Items(i)->Filename())) files.push_back(found->Items(i)->Filename());
  }
  std::sort(files.begin(), files.end());
  return files;
}

inline void WriteInfo(std::ostream& out, const String& file, IUnitInfo* info) {
  out << Escaped(file) << '\t' << Escaped(DelphiFileTypeNames[info->DelphiFileType()]) << '\t'
      << Escaped(info->DelphiUnitName()) << '\t' << info->DelphiUnitNamePosition() << '\t' << info->LineCount()
      << '\n';
  TUsedUnitList* used = info->UsedUnits();
  for (Integer i = 0; i < used->Count(); ++i) {
    IUsedUnitInfo* u = used->Items(i).Get();
    out << '\t' << Escaped(UsedUnitTypeNames[u->UsesType()]) << '\t' << u->Order() << '\t'
        << Escaped(u->DelphiUnitName()) << '\t' << u->Position() << '\t' << u->InFilePosition() << '\n';
  }
}

inline int Run(int argc, char** argv, std::ostream& out) {
  bool dump = false;
  std::vector<String> dirs;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--dump") dump = true;
    else dirs.push_back(UTF8ToString(a));
  }
  if (dirs.empty()) {
    std::cerr << "usage: parse_bench [--dump] DIR...\n";
    return 2;
  }
  std::vector<String> files = CollectFiles(dirs);
  TOwned<TPascalUnitExtractor> extractor = MakeOwned<TPascalUnitExtractor>(nullptr);

  if (dump) {
    for (const String& f : files) {
      Ref<IUnitInfo> info;
      try {
        extractor->GetUsedUnits(f, info);
      } catch (const Exception&) {
        // A file that cannot be read shows as the empty information the parser left.
      }
      WriteInfo(out, f, info.Get());
    }
    return 0;
  }

  std::vector<std::string> paths;
  for (const String& f : files) paths.push_back(UTF8Encode(f));
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };

  // Warm the cache, then time rounds of a read followed by a parse. The
  // machine's speed drifts from second to second, so the ratio is taken
  // round by round, of two runs back to back, and its median reported;
  // the times shown are the best of all rounds.
  constexpr int kRounds = 7;
  uint64_t bytes = bench::ReadAll(paths);
  double readTime = 1e30, parseTime = 1e30;
  std::vector<double> ratios;
  uint64_t entries = 0, failures = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto t0 = Clock::now();
    bench::ReadAll(paths);
    const double read = seconds(Clock::now() - t0);

    entries = failures = 0;
    t0 = Clock::now();
    for (const String& f : files) {
      Ref<IUnitInfo> info;
      try {
        extractor->GetUsedUnits(f, info);
      } catch (const Exception&) {
        ++failures;
      }
      entries += static_cast<uint64_t>(info->UsedUnits()->Count());
    }
    const double parse = seconds(Clock::now() - t0);
    readTime = std::min(readTime, read);
    parseTime = std::min(parseTime, parse);
    ratios.push_back(read > 0 ? parse / read : 0.0);
  }
  std::sort(ratios.begin(), ratios.end());
  char line[320];
  std::snprintf(line, sizeof line,
                "files %zu\nbytes %llu\nentries %llu\nunreadable %llu\nread %.3f s\nparse %.3f s\n"
                "ratio %.2f (lowest %.2f, highest %.2f)\n",
                files.size(), static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(entries),
                static_cast<unsigned long long>(failures), readTime, parseTime, ratios[kRounds / 2], ratios.front(),
                ratios.back());
  out << line;
  return 0;
}

}  // namespace parse_bench

#ifndef QM_PARSE_BENCH_NO_MAIN
int main(int argc, char** argv) {
  TUnitsScope units;
  return parse_bench::Run(argc, argv, std::cout);
}
#endif
