// Sorts 100,000 unit-like names with the locale collation of the string
// lists (AnsiCompareText) and with the code-point comparison it replaced,
// in the same run, and reports the ratio of the medians of several rounds:
// the machines here change speed from second to second.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/rtl/Startup.h"
#include "platform/rtl/Strings.h"
#include "bench/BenchStats.h"

namespace {

// Names as they stand in uses clauses and search paths: a scope or two,
// words in mixed case, sometimes digits, "_" or "-", now and then an accent.
std::vector<String> MakeNames(size_t count) {
  static const char16_t* const kScopes[] = {u"System.", u"Vcl.", u"Data.", u"Winapi.", u"", u"", u""};
  static const char16_t* const kWords[] = {u"Unit", u"Form", u"Main", u"Data", u"Module", u"Utils", u"Classes",
                                           u"Types", u"Grid", u"Editor", u"Tree", u"View", u"Config", u"Parser",
                                           u"Report", u"Print", u"Dialog", u"R\u00e9sum\u00e9", u"Stra\u00dfe"};
  std::mt19937 random(12);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  std::vector<String> names;
  names.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    String s = kScopes[pick(std::size(kScopes))];
    size_t words = 1 + pick(3);
    for (size_t w = 0; w < words; ++w) {
      String word = kWords[pick(std::size(kWords) - (pick(8) ? 2 : 0))];
      if (pick(4) == 0) word = AnsiLowerCase(word);
      s += word;
      if (w + 1 < words && pick(6) == 0) s += pick(2) ? u"_" : u"-";
    }
    if (pick(3) == 0) s += String(1, static_cast<Char>(u'0' + pick(10)));
    if (pick(5) == 0) s += String(1, static_cast<Char>(u'0' + pick(10)));
    names.push_back(s);
  }
  return names;
}

// The comparison the string lists sorted with before: code points of the
// lower-case forms.
Integer CodePointCompareText(StringView a, StringView b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    Char x = AnsiLowerChar(a[i]), y = AnsiLowerChar(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

template <class F>
double SortSeconds(std::vector<String> names, F compare) {
  auto start = std::chrono::steady_clock::now();
  std::sort(names.begin(), names.end(), [&](const String& x, const String& y) { return compare(x, y) < 0; });
  auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main() {
  TUnitsScope units;
  const std::vector<String> names = MakeNames(100000);
  AnsiCompareText(names[0], names[1]);  // the collator opens outside the timing
  std::vector<double> baseline, collation, ratios;
  for (int round = 0; round < 7; ++round) {
    double b = SortSeconds(names, CodePointCompareText);
    double c = SortSeconds(names, AnsiCompareText);
    baseline.push_back(b);
    collation.push_back(c);
    ratios.push_back(c / b);
  }
  std::printf("names: %zu\n", names.size());
  std::printf("code points: %.1f ms (median of %zu)\n", bench::Median(baseline) * 1000, baseline.size());
  std::printf("collation:   %.1f ms (median)\n", bench::Median(collation) * 1000);
  std::printf("ratio:       %.2f (median of the rounds' ratios)\n", bench::Median(ratios));
  return 0;
}
