// Times the readers on inputs that used to cost the square of their size,
// each against a baseline of the same size measured in the same run:
//   - a runaway regular expression over 21 KB of short "a" runs, against a
//     plain search of the same subject (the runaway one must give up, and
//     its seconds are shown too);
//   - one XML element with 100,000 attributes set (and 20,000 loaded),
//     against as many elements with one attribute each;
//   - TIniFile::ReadSectionValues of 10,000 keys, against TMemIniFile
//     reading the same file and its section.
// Each figure is the best of a few rounds; the ratios are what to look at.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/RegularExpressions.h"
#include "platform/rtl/Startup.h"
#include "platform/rtl/StringLists.h"
#include "platform/xml/XmlDom.h"

namespace {

double BestOf(int rounds, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < rounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void Report(const char* what, double seconds, const char* baseline, double base) {
  std::printf("%-34s %8.4f s   %-34s %8.4f s   ratio %6.2f\n", what, seconds, baseline, base, seconds / base);
}

void Regex() {
  String subject;
  for (int i = 0; i < 1000; ++i) subject += String(20, u'a') + u"c";
  bool raised = false;
  double runaway = BestOf(3, [&] {
    try {
      TRegEx(u"(?:a+)+b").IsMatch(subject);
    } catch (const ERegularExpressionError&) {
      raised = true;
    }
  });
  double plain = BestOf(3, [&] { TRegEx(u"a+b").IsMatch(subject); });
  Report(raised ? "regex (?:a+)+b, 21 KB (raised)" : "regex (?:a+)+b, 21 KB (NO ERROR)", runaway,
         "regex a+b, same subject", plain);
}

void Xml() {
  // Setting them in the model, where each used to search all the others.
  constexpr int kSet = 100000;
  double set = BestOf(3, [&] {
    TOwned<TXmlDocument> doc = MakeOwned<TXmlDocument>();
    TXmlNode* e = doc->CreateElement(u"e");
    for (int i = 0; i < kSet; ++i) e->SetAttribute(u"a" + UTF8ToString(std::to_string(i)), u"1");
  });
  double setBase = BestOf(3, [&] {
    TOwned<TXmlDocument> doc = MakeOwned<TXmlDocument>();
    TXmlNode* r = doc->CreateElement(u"r");
    for (int i = 0; i < kSet; ++i) r->AppendChild(doc->CreateElement(u"a" + UTF8ToString(std::to_string(i))))->SetAttribute(u"v", u"1");
  });
  Report("xml: set 100,000 attributes", set, "xml: 100,000 elements, one each", setBase);
  // Loading them: the parser underneath checks each attribute against the
  // others of its element itself, so a load stays above linear; fewer here.
  constexpr int kLoad = 20000;
  std::string attributes = "<e";
  std::string elements = "<r>";
  for (int i = 0; i < kLoad; ++i) {
    std::string n = std::to_string(i);
    attributes += " a" + n + "=\"" + n + "\"";
    elements += "<a" + n + " v=\"" + n + "\"/>";
  }
  attributes += "/>";
  elements += "</r>";
  double many = BestOf(3, [&] { MakeOwned<TXmlDocument>()->LoadFromBytes(attributes); });
  double base = BestOf(3, [&] { MakeOwned<TXmlDocument>()->LoadFromBytes(elements); });
  Report("xml: load 20,000 attributes", many, "xml: load 20,000 elements", base);
}

void Ini() {
  std::string path = (std::filesystem::temp_directory_path() / ("qm-reader-bench-" + std::to_string(::getpid()) + ".ini")).string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "[S]\r\n";
    for (int i = 0; i < 10000; ++i) out << "Key" << i << "=value " << i << "\r\n";
  }
  const String file = UTF8ToString(path);
  TOwned<TStringList> list = MakeOwned<TStringList>();
  double ini = BestOf(3, [&] { MakeOwned<TIniFile>(file)->ReadSectionValues(u"S", list.get()); });
  double mem = BestOf(3, [&] { MakeOwned<TMemIniFile>(file)->ReadSectionValues(u"S", list.get()); });
  Report("TIniFile: 10,000 section values", ini, "TMemIniFile: load and the same", mem);
  std::filesystem::remove(path);
}

}  // namespace

int main() {
  TUnitsScope units;
  Regex();
  Xml();
  Ini();
  return 0;
}
