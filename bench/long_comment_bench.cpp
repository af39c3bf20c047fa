// Parses one unit whose interface holds a single 16 MB "{" comment before
// its uses clause, and compares the time with a plain read of the same file
// in the same run (median of the per-round ratios). The tokeniser is handed
// the text in parts as it reads on; a scan that starts again from the
// comment's beginning at every part would make this cost grow with the
// square of the comment's length.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/parser/PascalUnits.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/WholeReads.h"

using namespace foundation;

int main(int argc, char** argv) {
  TUnitsScope units;
  const size_t megabytes = argc > 1 ? static_cast<size_t>(std::atoi(argv[1])) : 16;
  std::string tmpl = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return 1;
  const std::filesystem::path dir = tmpl;
  const std::filesystem::path file = dir / "Long.pas";
  {
    std::ofstream out(file, std::ios::binary);
    out << "unit Long;\r\n\r\ninterface\r\n\r\n{";
    const std::string line = std::string(78, 'x') + "\r\n";
    for (size_t n = 0; n < megabytes * 1024 * 1024; n += line.size()) out << line;
    out << "}\r\n\r\nuses First, Second;\r\n\r\nimplementation\r\n\r\nuses Third;\r\n\r\nend.\r\n";
  }
  const String name = UTF8ToString(file.string());

  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  TOwned<TPascalUnitExtractor> extractor = MakeOwned<TPascalUnitExtractor>(nullptr);
  TByteBlock block;
  ReadFileWhole(name, block);  // warms the cache
  constexpr int kRounds = 5;
  std::vector<double> ratios;
  double readTime = 1e30, parseTime = 1e30;
  Integer found = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto t0 = Clock::now();
    ReadFileWhole(name, block);
    const double read = seconds(Clock::now() - t0);
    t0 = Clock::now();
    Ref<IUnitInfo> info;
    extractor->GetUsedUnits(name, info);
    const double parse = seconds(Clock::now() - t0);
    found = info->UsedUnits()->Count();
    readTime = std::min(readTime, read);
    parseTime = std::min(parseTime, parse);
    ratios.push_back(read > 0 ? parse / read : 0.0);
  }
  std::filesystem::remove_all(dir);
  std::sort(ratios.begin(), ratios.end());
  std::printf("one unit with a %zu MB comment, %d used units found\nread %.4f s\nparse %.4f s\n"
              "ratio %.2f (target at most 10; lowest %.2f, highest %.2f)\n",
              megabytes, static_cast<int>(found), readTime, parseTime, ratios[kRounds / 2], ratios.front(),
              ratios.back());
  return found == 3 ? 0 : 1;
}
