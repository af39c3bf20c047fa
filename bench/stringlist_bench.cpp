// Loads every .pas, .pp and .inc file below the given folders (by default
// the Free Pascal sources) into string lists, and compares the rate with a
// plain read(2) of the same files in the same run. Both passes run over a
// warm page cache, so the ratio is the cost of decoding and splitting.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/StringLists.h"

namespace {

bool IsSource(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".pas" || ext == ".pp" || ext == ".inc";
}

std::vector<std::string> Collect(const std::vector<std::string>& roots) {
  std::vector<std::string> files;
  for (const std::string& root : roots) {
    std::error_code ec;
    // The iterator does not follow links into folders.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec) && IsSource(it->path())) files.push_back(it->path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Bytes read; the buffer is reused, as a plain reader would.
size_t PlainRead(const std::vector<std::string>& files, std::vector<char>& buffer) {
  size_t total = 0;
  for (const std::string& f : files) {
    int fd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    for (;;) {
      ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n <= 0) break;
      total += static_cast<size_t>(n);
    }
    ::close(fd);
  }
  return total;
}

// Lines loaded; files that do not decode are counted apart.
size_t ListLoad(const std::vector<String>& files, size_t& failed) {
  size_t lines = 0;
  failed = 0;
  for (const String& f : files) {
    TOwned<TStringList> list = MakeOwned<TStringList>();
    try {
      list->LoadFromFile(f);
      lines += static_cast<size_t>(list->Count());
    } catch (const Exception&) {
      ++failed;
    }
  }
  return lines;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  TUnitsScope units;
  std::vector<std::string> roots;
  for (int i = 1; i < argc; ++i) roots.push_back(argv[i]);
  if (roots.empty()) roots.push_back("/usr/share/fpcsrc/3.2.2");

  std::vector<std::string> files = Collect(roots);
  if (files.empty()) {
    std::fprintf(stderr, "no .pas, .pp or .inc files below the given folders\n");
    return 1;
  }
  std::vector<String> names;
  names.reserve(files.size());
  for (const std::string& f : files) names.push_back(UTF8ToString(f));

  std::vector<char> buffer(1 << 20);
  size_t bytes = PlainRead(files, buffer);  // warms the page cache
  size_t failed = 0;
  size_t lines = ListLoad(names, failed);   // and the allocator

  constexpr int kRounds = 5;
  double bestPlain = 1e30, bestList = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    PlainRead(files, buffer);
    auto t1 = std::chrono::steady_clock::now();
    ListLoad(names, failed);
    auto t2 = std::chrono::steady_clock::now();
    bestPlain = std::min(bestPlain, Seconds(t0, t1));
    bestList = std::min(bestList, Seconds(t1, t2));
  }
  double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
  std::printf("files: %zu, %.1f MB, %zu lines, %zu not decodable\n", files.size(), mb, lines, failed);
  std::printf("plain read:        %8.1f MB/s (%.3f s)\n", mb / bestPlain, bestPlain);
  std::printf("string list load:  %8.1f MB/s (%.3f s)\n", mb / bestList, bestList);
  std::printf("ratio (list/plain): %.3f, the list takes %.1fx the time of a plain read\n", bestPlain / bestList,
              bestList / bestPlain);
  return 0;
}
