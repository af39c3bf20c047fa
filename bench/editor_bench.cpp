// editor_bench DIR...: every .pas, .pp and .inc file under the folders
// (recursively, links to folders not followed), in rounds:
// - highlight: with the files in line buffers, one Pascal highlighter scans
//   every line, carrying the range from line to line and storing it in the
//   buffer, and reads each token's position, kind and attribute; timed
//   against a plain read of the same files;
// - load: the files loaded into line buffers, timed against loading them
//   into plain string lists;
// - buffer walk: every line of the buffers copied once, as a scan that
//   pads its line does, timed against the plain read: the least that any
//   scan of the buffers pays, with one string a line in UTF-16, before it
//   looks at a token.
// Each round times both sides back to back; the median of the per-round
// ratios is reported, since the machine's speed drifts between seconds.


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "bench/BenchStats.h"
#include "editor/HighlighterPas.h"
#include "editor/TextBuffer.h"
#include "foundation/Classes.h"
#include "foundation/FileUtils.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/Strings.h"

// The plain read that the parser's benchmark times against.
#define QM_PARSE_BENCH_NO_MAIN
#include "bench/parse_bench.cpp"

namespace {

using namespace editor;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool IsPascalSource(const String& name) {
  String ext = LowerCase(ExtractFileExt(name));
  return ext == u".pas" || ext == u".pp" || ext == u".inc";
}

std::vector<String> CollectFiles(const std::vector<String>& dirs) {
  std::vector<String> files;
  for (const String& dir : dirs) {
    TOwned<foundation::TFileInfoList> found(foundation::FindFiles(dir, u"*.*", true, false, true));
    for (Integer i = 0; i < found->Count(); ++i)
      if (IsPascalSource(found->Items(i)->Filename())) files.push_back(found->Items(i)->Filename());
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct TTotals {
  uint64_t Lines = 0;
  uint64_t Tokens = 0;
  uint64_t Check = 0;  // keeps what the scan reads alive
};

TTotals Highlight(TSrcPasLex* lex, const std::vector<TOwned<TSrcEditStringList>>& buffers) {
  // Sums in locals, so that the compiler need not reload the highlighter's
  // state after every store to the result.
  uint64_t lines = 0, tokens = 0, check = 0;
  for (const TOwned<TSrcEditStringList>& buffer : buffers) {
    lex->ResetRange();
    for (Integer i = 0; i < buffer->Count(); ++i) {
      lex->SetLine(buffer->LineRef(i), i + 1);
      while (!lex->GetEol()) {
        check += static_cast<uint64_t>(lex->GetTokenPos()) + static_cast<uint64_t>(lex->GetTokenKind());
        check += lex->GetTokenAttribute() != nullptr;
        ++tokens;
        lex->Next();
      }
      buffer->PutRange(i, lex->GetRange());
    }
    lines += static_cast<uint64_t>(buffer->Count());
  }
  return TTotals{lines, tokens, check};
}

// Each line is copied into one reused buffer: the library's copy reads a
// line in the widest blocks the processor has, where a loop that adds up
// characters reads them a few at a time and made this floor look higher
// than it is.
uint64_t WalkBuffers(const std::vector<TOwned<TSrcEditStringList>>& buffers) {
  uint64_t sum = 0;
  std::vector<Char> copy;
  for (const TOwned<TSrcEditStringList>& buffer : buffers)
    for (Integer i = 0; i < buffer->Count(); ++i) {
      const String& line = buffer->LineRef(i);
      if (copy.size() < line.size() + 1) copy.resize(line.size() + 1);
      std::copy(line.begin(), line.end(), copy.begin());
      copy[line.size()] = 0;
      sum += copy[line.size() / 2];
    }
  return sum;
}

int Run(int argc, char** argv) {
  std::vector<String> dirs;
  for (int i = 1; i < argc; ++i) dirs.push_back(UTF8ToString(argv[i]));
  if (dirs.empty()) {
    std::cerr << "usage: editor_bench DIR...\n";
    return 2;
  }
  const std::vector<String> files = CollectFiles(dirs);
  std::vector<std::string> paths;
  for (const String& f : files) paths.push_back(UTF8Encode(f));

  // Warm the cache and fill the buffers the highlighter scans.
  const uint64_t bytes = parse_bench::ReadAll(paths);
  std::vector<TOwned<TSrcEditStringList>> buffers;
  uint64_t unreadable = 0;
  for (const String& f : files) {
    buffers.push_back(MakeOwned<TSrcEditStringList>(nullptr));
    try {
      buffers.back()->LoadFromFile(f);
    } catch (const Exception&) {
      ++unreadable;
    }
  }
  TOwned<TSrcPasLex> lex = MakeOwned<TSrcPasLex>(nullptr);

  constexpr int kRounds = 7;
  std::vector<double> highlightRatios, loadRatios, walkRatios;
  double readTime = 1e30, highlightTime = 1e30, plainLoadTime = 1e30, loadTime = 1e30, walkTime = 1e30;
  TTotals totals;
  uint64_t walked = 0;  // keeps the walk's reads alive
  for (int round = 0; round < kRounds; ++round) {
    // Each scan of the buffers follows a read of its own, so that both
    // find the caches as the read leaves them.
    auto t0 = Clock::now();
    parse_bench::ReadAll(paths);
    const double walkRead = Seconds(Clock::now() - t0);
    t0 = Clock::now();
    walked += WalkBuffers(buffers);
    const double walk = Seconds(Clock::now() - t0);

    t0 = Clock::now();
    parse_bench::ReadAll(paths);
    const double read = Seconds(Clock::now() - t0);
    t0 = Clock::now();
    totals = Highlight(lex.get(), buffers);
    const double highlight = Seconds(Clock::now() - t0);

    t0 = Clock::now();
    for (const String& f : files) {
      TOwned<TStringList> plain = MakeOwned<TStringList>();
      try {
        plain->LoadFromFile(f);
      } catch (const Exception&) {
      }
    }
    const double plainLoad = Seconds(Clock::now() - t0);
    t0 = Clock::now();
    for (const String& f : files) {
      TOwned<TSrcEditStringList> buffer = MakeOwned<TSrcEditStringList>(nullptr);
      try {
        buffer->LoadFromFile(f);
      } catch (const Exception&) {
      }
    }
    const double load = Seconds(Clock::now() - t0);

    readTime = std::min({readTime, read, walkRead});
    walkTime = std::min(walkTime, walk);
    walkRatios.push_back(walkRead > 0 ? walk / walkRead : 0.0);
    highlightTime = std::min(highlightTime, highlight);
    plainLoadTime = std::min(plainLoadTime, plainLoad);
    loadTime = std::min(loadTime, load);
    highlightRatios.push_back(read > 0 ? highlight / read : 0.0);
    loadRatios.push_back(plainLoad > 0 ? load / plainLoad : 0.0);
  }
  char text[768];
  std::snprintf(text, sizeof text,
                "files %zu\nbytes %llu\nlines %llu\ntokens %llu\nunreadable %llu\n"
                "read %.3f s\nhighlight %.3f s\nhighlight ratio %.2f (lowest %.2f, highest %.2f)\n"
                "string list load %.3f s\nbuffer load %.3f s\nload ratio %.2f (lowest %.2f, highest %.2f)\n"
                "buffer walk %.3f s\nbuffer walk ratio %.2f (lowest %.2f, highest %.2f)\n",
                files.size(), static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(totals.Lines),
                static_cast<unsigned long long>(totals.Tokens), static_cast<unsigned long long>(unreadable),
                readTime, highlightTime, bench::Median(highlightRatios),
                *std::min_element(highlightRatios.begin(), highlightRatios.end()),
                *std::max_element(highlightRatios.begin(), highlightRatios.end()), plainLoadTime, loadTime,
                bench::Median(loadRatios), *std::min_element(loadRatios.begin(), loadRatios.end()),
                *std::max_element(loadRatios.begin(), loadRatios.end()), walkTime, bench::Median(walkRatios),
                *std::min_element(walkRatios.begin(), walkRatios.end()),
                *std::max_element(walkRatios.begin(), walkRatios.end()));
  std::cout << text;
  return (totals.Check == 0 && totals.Tokens > 0) || (walked == 0 && totals.Lines > 0) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  TUnitsScope units;
  return Run(argc, argv);
}
