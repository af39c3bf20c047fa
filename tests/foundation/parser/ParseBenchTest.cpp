// The benchmark's --dump output on a small fixture folder: the form other
// readers of Pascal are compared against.
#define QM_PARSE_BENCH_NO_MAIN
#include "bench/parse_bench.cpp"

#include <gtest/gtest.h>

#include <sstream>

#include "TempFolder.h"

namespace {


// Runs the benchmark's entry point in-process with its output captured, so a test can compare the
// text. A status other than 0 is recorded as a failure, but the text is still returned and
// compared.
std::string Dump(const std::string& dir) {
  std::string arg0 = "parse_bench", arg1 = "--dump", arg2 = dir;
  char* argv[] = {arg0.data(), arg1.data(), arg2.data()};
  std::ostringstream out;
  EXPECT_EQ(parse_bench::Run(3, argv, out), 0);
  // The fixture's own folder differs from run to run.
  std::string text = out.str(), from = dir + "/";
  // Each search restarts at the beginning, so the loop ends only because "<dir>/" does not itself
  // contain the folder's path.
  for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), "<dir>/");
  return text;
}

TEST(ParseBench, DumpListsEveryPascalFileInPathOrder) {
  TTempFolder dir;
  dir.Write("a.dpr", "program a;\r\nuses\r\n  b in 'sub\\b.pas',\r\n  Tab\tName;\r\nbegin end.\r\n");
  dir.Write("sub/b.pas", "unit b;\ninterface\nuses y;\nimplementation\nuses z;\nend.\n");
  dir.Write("c.dpk", "package c;\r\nrequires rtl;\r\ncontains x;\r\nend.\r\n");
  dir.Write("notes.txt", "unit n;");
  dir.Write("d.pas", "no unit here\r\n");
  // File rows hold path, kind, name, name position and line count; entry rows hold kind, order,
  // name, position and in-file position. In a.dpr, b stands at 20 and the b of b.pas at 30.
  const std::string expected =
      "<dir>/a.dpr\tProgram\ta\t8\t5\n"
      "\tImplementation\t0\tb\t20\t30\n"
      "\tImplementation\t1\tTab\t41\t0\n"
      "<dir>/c.dpk\tPackage\tc\t8\t4\n"
      "\tContains\t0\tx\t36\t0\n"
      "<dir>/d.pas\tUnknown\t\t0\t1\n"
      "<dir>/sub/b.pas\tPascal\tb\t5\t6\n"
      "\tInterface\t0\ty\t25\t0\n"
      "\tImplementation\t1\tz\t50\t0\n";
  EXPECT_EQ(Dump(dir.Path()), expected);
}

TEST(ParseBench, EscapesTabsAndLineBreaksInNames) {
  EXPECT_EQ(parse_bench::Escaped(u"a\tb\rc\nd\u00E4"), "a\\tb\\rc\\nd\xC3\xA4");
}

}  // namespace
