// Imports a .reg file with 20,000 values (or as many as the argument says) in
// one key and, in the same run, a file with the same values spread over keys
// of ten values each, and reports the ratio of the medians of several
// rounds. A key's values are looked up by name for every value set, so the
// ratio shows whether that lookup grows with the number of values in the key
// (it should stay near 1).

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Startup.h"
#include "platform/win/RegistryApi.h"
#include "bench/BenchStats.h"

namespace {

int kValues = 20000;

std::string MakeFile(int valuesPerKey) {
  std::string f = "Windows Registry Editor Version 5.00\r\n";
  for (int i = 0; i < kValues; ++i) {
    if (i % valuesPerKey == 0) f += "\r\n[HKEY_CURRENT_USER\\Software\\Bench\\Key" + std::to_string(i) + "]\r\n";
    f += "\"Value" + std::to_string(100000 + i) + "\"=dword:" + std::to_string(10000000 + i) + "\r\n";
  }
  return f;
}

double ImportSeconds(const std::string& file) {
  RegistryReload();  // an empty store each time
  auto start = std::chrono::steady_clock::now();
  String error;
  if (!RegistryImportFile(UTF8ToString(file), &error)) std::fprintf(stderr, "%s\n", UTF8Encode(error).c_str());
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) kValues = std::max(10, std::atoi(argv[1]));
  char dirTemplate[] = "/tmp/qm-registry-bench-XXXXXX";
  if (!::mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  ::setenv("QUILLMAP_REGISTRY_DIR", dir.c_str(), 1);
  TUnitsScope units;
  const std::string spread = dir + "/spread.reg", single = dir + "/single.reg";
  std::ofstream(spread, std::ios::binary) << MakeFile(10);
  std::ofstream(single, std::ios::binary) << MakeFile(kValues);
  std::vector<double> baseline, oneKey, ratios;
  for (int round = 0; round < 5; ++round) {
    double b = ImportSeconds(spread);
    double o = ImportSeconds(single);
    baseline.push_back(b);
    oneKey.push_back(o);
    ratios.push_back(o / b);
  }
  RegistryReload();  // nothing of the benchmark is saved
  std::printf("values: %d\n", kValues);
  std::printf("ten a key: %.1f ms (median of %zu)\n", bench::Median(baseline) * 1000, baseline.size());
  std::printf("one key:   %.1f ms (median)\n", bench::Median(oneKey) * 1000);
  std::printf("ratio:     %.2f (median of the rounds' ratios)\n", bench::Median(ratios));
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
