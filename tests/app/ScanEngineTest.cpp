// The scan engine on a memory store: the trees it builds, what it counts
// and logs, the faults of name-based registration it avoids, cancelling,
// errors, and the same result whatever number of threads parses.
#include "app/ScanEngine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "ScanFixture.h"
#include "platform/rtl/Exceptions.h"

using namespace app;
using app_test::TScanRig;
using app_test::UnitText;

namespace {

// The statistics part of a dump as one line per row.
std::string Stats(const std::string& dump) { return dump.substr(dump.find("\n\n") + 2); }

}  // namespace

TEST(ScanEngine, LogsIndexingAndParsingInOrder) {
  TTempFolder tmp;
  tmp.Write("A.pas", UnitText("A", "B"));
  tmp.Write("B.pas", UnitText("B"));
  TScanRig rig({tmp.Name("A.pas")});
  rig.Run();
  // No search path was given, so the one directory is the root's own folder. Each file made by
  // UnitText has five lines, which gives the total of 10.
  EXPECT_EQ(rig.LogLines(), (std::vector<std::string>{"Scanning 1 search directories",
                                                       "2 matching file(s) found in the search paths",
                                                       "Parsing files",
                                                       "2 used unit(s) found and a total of 10 lines parsed"}));
}

struct TDumpCase {
  // Becomes part of the test's name, where GoogleTest takes only letters, digits and underscores,
  // and must be unique within the suite.
  const char* Name;
  std::vector<std::pair<std::string, std::string>> Files;
  bool LinkUnits;
  std::string Dump;
};

class ScanDumpCases : public testing::TestWithParam<TDumpCase> {};

TEST_P(ScanDumpCases, GivesTheTreeAndTheStatistics) {
  const TDumpCase& c = GetParam();
  TTempFolder tmp;
  for (const auto& [name, text] : c.Files) tmp.Write(name, text);
  // The first file of a case is its only root, so the list must not be empty. The others are found
  // because they lie in the root's folder.
  TScanRig rig({tmp.Name(c.Files.front().first)});
  rig.Project.FLinkUnits = c.LinkUnits;
  rig.Run();
  EXPECT_EQ(rig.Dump(tmp.Dir()), c.Dump);
}

// A and B use each other, both use C, and C names a unit without a file. This gives a cycle, a
// repeated use and a missing unit in one small tree.
const std::vector<std::pair<std::string, std::string>> kABC{
    {"A.pas", UnitText("A", "B, C")}, {"B.pas", UnitText("B", "A, C")}, {"C.pas", UnitText("C", "Nothing")}};
// The leading line break makes the empty line between tree and statistics. The tree has six nodes
// (A, B, A, C, Nothing, C), hence 6 processed; four distinct units are used, three of them have
// files of five lines each, and the path A, B, C, Nothing is 4 deep.
const char* kABCStats =
    "\nProcessed Files=6\nTotal Used Units=4\nUnique Parsed Files=3\nTotal Lines of Code=15\n"
    "Search Path Files=3\nDeepest Scan Depth=4\n";

// The last column holds "-" or flags: N where no file was found, C where the unit is already among
// its own ancestors, R for a repeated use, and L when that use is linked. Switching links off
// removes only the L; the nodes and the counts stay the same. A repeated unit is not expanded
// again in either case, which is why Nothing appears once.
INSTANTIATE_TEST_SUITE_P(
    ScanEngine, ScanDumpCases,
    testing::Values(
        TDumpCase{"Linked", kABC, true,
                  std::string("A\tA.pas\t-\n  B\tB.pas\t-\n    A\tA.pas\tCLR\n    C\tC.pas\t-\n"
                              "      Nothing\t-\tN\n  C\tC.pas\tLR\n") +
                      kABCStats},
        TDumpCase{"NotLinked", kABC, false,
                  std::string("A\tA.pas\t-\n  B\tB.pas\t-\n    A\tA.pas\tCR\n    C\tC.pas\t-\n"
                              "      Nothing\t-\tN\n  C\tC.pas\tR\n") +
                      kABCStats},
        TDumpCase{"Mutual", {{"A.pas", UnitText("A", "B")}, {"B.pas", UnitText("B", "A")}}, true,
                  "A\tA.pas\t-\n  B\tB.pas\t-\n    A\tA.pas\tCLR\n\nProcessed Files=3\nTotal Used Units=2\n"
                  "Unique Parsed Files=2\nTotal Lines of Code=10\nSearch Path Files=2\nDeepest Scan Depth=3\n"},
        TDumpCase{"Lone", {{"A.pas", UnitText("A")}}, true,
                  "A\tA.pas\t-\n\nProcessed Files=1\nTotal Used Units=1\nUnique Parsed Files=1\n"
                  "Total Lines of Code=5\nSearch Path Files=1\nDeepest Scan Depth=1\n"}),
    [](const testing::TestParamInfo<TDumpCase>& info) { return std::string(info.param.Name); });

// The edge cases of the index and the scan, each a small code base, its
// roots, search paths and scope names, and the tree it must give.
struct TEdgeCase {
  const char* Name;
  // Names are relative to the test's folder and may contain subfolders. The entries are created in
  // the order given. A text that starts with "@" can stand for a folder instead of a file's
  // content; see the test body.
  std::vector<std::pair<std::string, std::string>> Files;
  // A root that does not exist or names a folder is reported, and the scan goes on with the
  // others. In RootNamingAFolder the root "src" gives the warning, yet B.dpr still finds src/A.pas
  // through it.
  std::vector<std::string> Roots;
  // The folders of the roots are searched without being listed here, and before these. A path may
  // also name a file, as "lib/B.pas" does, and one that does not exist only gives a warning.
  std::vector<std::string> Paths;
  // The project keeps these sorted, so the order written here has no effect: with Vcl before
  // System, Forms still becomes System.Forms.
  std::vector<std::string> Scopes;
  bool LinkUnits;
  // Each line holds the unit name, the file and the flags, separated by tabs and indented by two
  // blanks per level. A file that declares no unit has an empty name, and a unit without a file
  // shows "-" in its place.
  std::string Tree;
  std::string Warning;  // a warning the log must hold, when not empty
  std::string StatsHave;  // a statistics row that must be there, when not empty
};

class ScanEdgeCases : public testing::TestWithParam<TEdgeCase> {};

TEST_P(ScanEdgeCases, BuildTheExpectedTree) {
  const TEdgeCase& c = GetParam();
  TTempFolder tmp;
  for (const auto& [name, text] : c.Files) {
    if (text == "@loop") {
      std::filesystem::create_directories(tmp.File(name));
      // The link points back at the folder that contains it, so lib/loop/loop/B.pas and so on
      // without end all name one file. An index that followed links without recognising the folder
      // would not finish or would count B.pas several times.
      std::filesystem::create_directory_symlink(tmp.File(name), tmp.File(name + "/loop"));
    } else if (text == "@dir") {
      std::filesystem::create_directories(tmp.File(name));
    } else {
      tmp.Write(name, text);
    }
  }
  // Every case must give the same tree with one parsing thread and with several.
  for (Integer threads : {1, 3}) {
    // A new rig for each run keeps the log and the counters of the first from satisfying the
    // checks of the second.
    TScanRig rig;
    for (const std::string& r : c.Roots) rig.Project.FRootFiles->Add(tmp.Name(r));
    for (const std::string& p : c.Paths) rig.Project.FSearchPaths->Add(tmp.Name(p));
    for (const std::string& s : c.Scopes) rig.Project.FUnitScopeNames->Add(UTF8ToString(s));
    rig.Project.FLinkUnits = c.LinkUnits;
    rig.Engine.SetThreads(threads);
    rig.Run();
    EXPECT_EQ(rig.Tree(tmp.Dir()), c.Tree) << "threads " << threads;
    // The warning is searched as part of a message, so a case can stop at the opening quote and
    // leave out the temporary path that follows.
    if (!c.Warning.empty()) {
      bool found = false;
      for (const auto& e : rig.Log.Entries())
        found |= e.Level == foundation::llWarning && UTF8Encode(e.Text).find(c.Warning) != std::string::npos;
      EXPECT_TRUE(found) << c.Warning;
    }
    if (!c.StatsHave.empty()) {
      // The added line break makes the value match to its end: "Processed Files=1" must not be
      // satisfied by "Processed Files=10".
      EXPECT_NE(Stats(rig.Dump(tmp.Dir())).find(c.StatsHave + "\n"), std::string::npos) << c.StatsHave;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    ScanEngine, ScanEdgeCases,
    testing::Values(
        TEdgeCase{"RootFolderBeatsSearchPath",
                  {{"root/A.pas", UnitText("A", "B")}, {"root/B.pas", UnitText("B")}, {"lib/B.pas", UnitText("B")}},
                  {"root/A.pas"}, {"lib"}, {}, true,
                  "A\troot/A.pas\t-\n  B\troot/B.pas\t-\n", "\"B\" found in multiple search paths", ""},
        TEdgeCase{"ScopeNameFindsVclForms",
                  {{"A.pas", UnitText("A", "Forms")}, {"Vcl.Forms.pas", UnitText("Vcl.Forms")}},
                  {"A.pas"}, {}, {"System", "Vcl"}, true,
                  "A\tA.pas\t-\n  Vcl.Forms\tVcl.Forms.pas\t-\n", "", ""},
        TEdgeCase{"SortedScopesTrySystemFirst",
                  {{"A.pas", UnitText("A", "Forms")},
                   {"Vcl.Forms.pas", UnitText("Vcl.Forms")},
                   {"System.Forms.pas", UnitText("System.Forms")}},
                  {"A.pas"}, {}, {"Vcl", "System"}, true,
                  "A\tA.pas\t-\n  System.Forms\tSystem.Forms.pas\t-\n", "", ""},
        TEdgeCase{"LaterFileKnownThroughAScopeIsIgnored",
                  {{"root/A.pas", UnitText("A", "Forms")},
                   {"root/Vcl.Forms.pas", UnitText("Vcl.Forms")},
                   {"lib/Forms.pas", UnitText("Forms")}},
                  {"root/A.pas"}, {"lib"}, {"Vcl"}, true,
                  "A\troot/A.pas\t-\n  Vcl.Forms\troot/Vcl.Forms.pas\t-\n", "\"Forms\" found in multiple search paths",
                  "Search Path Files=2"},
        TEdgeCase{"ExtensionsTestedWithoutCase",
                  {{"A.pas", UnitText("A", "B, C")}, {"B.PAS", UnitText("B")}, {"C.inc", UnitText("C")}},
                  {"A.pas"}, {}, {}, true, "A\tA.pas\t-\n  B\tB.PAS\t-\n  C\t-\tN\n", "", ""},
        TEdgeCase{"SearchPathNamingAFile",
                  {{"A.pas", UnitText("A", "B")}, {"lib/B.pas", UnitText("B")}},
                  {"A.pas"}, {"lib/B.pas"}, {}, true, "A\tA.pas\t-\n  B\tlib/B.pas\t-\n", "", ""},
        TEdgeCase{"UnitUsedTwiceIsLinkedOnce",
                  {{"A.pas", UnitText("A", "B, C")}, {"B.pas", UnitText("B", "C")}, {"C.pas", UnitText("C", "B")}},
                  {"A.pas"}, {}, {}, true,
                  "A\tA.pas\t-\n  B\tB.pas\t-\n    C\tC.pas\t-\n      B\tB.pas\tCLR\n  C\tC.pas\tLR\n", "", ""},
        TEdgeCase{"MissingRootIsReported",
                  {{"A.pas", UnitText("A")}}, {"gone.dpr", "A.pas"}, {}, {}, true, "A\tA.pas\t-\n",
                  "Root file not found: \"", "Processed Files=1"},
        TEdgeCase{"RootNamingAFolder",
                  {{"src/A.pas", UnitText("A")}, {"B.dpr", "program B; uses A; begin end."}},
                  {"src", "B.dpr"}, {}, {}, true, "B\tB.dpr\t-\n  A\tsrc/A.pas\t-\n", "Root file not found: \"", ""},
        TEdgeCase{"UnknownUnitIsALeaf",
                  {{"A.pas", UnitText("A", "Ghost, Ghost")}}, {"A.pas"}, {}, {}, true,
                  "A\tA.pas\t-\n  Ghost\t-\tN\n  Ghost\t-\tLRN\n", "", "Total Used Units=2"},
        TEdgeCase{"FileThatIsNoUnitIsALeaf",
                  {{"A.pas", UnitText("A", "B")}, {"B.pas", "hello world;\n"}}, {"A.pas"}, {}, {}, true,
                  "A\tA.pas\t-\n  \tB.pas\t-\n", "", ""},
        TEdgeCase{"BinaryFileIsALeaf",
                  {{"A.pas", UnitText("A", "Bin")}, {"Bin.pas", std::string("\x00\xff\xfe\x01unit\x00 X;", 12)}},
                  {"A.pas"}, {}, {}, true, "A\tA.pas\t-\n  \tBin.pas\t-\n", "", ""},
        TEdgeCase{"UnitUsingItself", {{"A.pas", UnitText("A", "A")}}, {"A.pas"}, {}, {}, true,
                  "A\tA.pas\t-\n  A\tA.pas\tCLR\n", "", "Deepest Scan Depth=2"},
        // Forms reached as written and as Vcl.Forms is one file: parsed once,
        // expanded once, also without links.
        TEdgeCase{"ScopeNameDoesNotReparse",
                  {{"A.pas", UnitText("A", "Forms, B")},
                   {"B.pas", UnitText("B", "Vcl.Forms, Forms")},
                   {"Vcl.Forms.pas", UnitText("Vcl.Forms", "C")},
                   {"C.pas", UnitText("C")}},
                  {"A.pas"}, {}, {"Vcl"}, false,
                  "A\tA.pas\t-\n  Vcl.Forms\tVcl.Forms.pas\t-\n    C\tC.pas\t-\n  B\tB.pas\t-\n"
                  "    Vcl.Forms\tVcl.Forms.pas\tR\n    Vcl.Forms\tVcl.Forms.pas\tR\n",
                  "", "Unique Parsed Files=4"},
        TEdgeCase{"FilesDeclaringNothingStayApart",
                  {{"A.pas", UnitText("A", "X, Y, X")}, {"X.pas", ""}, {"Y.pas", "garbage"}}, {"A.pas"}, {}, {}, true,
                  "A\tA.pas\t-\n  \tX.pas\t-\n  \tY.pas\t-\n  \tX.pas\tLR\n", "", "Total Used Units=3"},
        TEdgeCase{"TwoProject1RootsAreTwoTrees",
                  {{"one/Project1.dpr", "program Project1; uses A; begin end."},
                   {"two/Project1.dpr", "program Project1; uses B; begin end."},
                   {"one/A.pas", UnitText("A")},
                   {"two/B.pas", UnitText("B")}},
                  {"one/Project1.dpr", "two/Project1.dpr"}, {}, {}, true,
                  "Project1\tone/Project1.dpr\t-\n  A\tone/A.pas\t-\nProject1\ttwo/Project1.dpr\t-\n"
                  "  B\ttwo/B.pas\t-\n",
                  "", "Total Used Units=4"},
        TEdgeCase{"NonAsciiNames",
                  {{"A.pas", "\xef\xbb\xbf" + UnitText("A", "\xc3\x9cn\xc3\xaf" "code")},
                   {"\xc3\x9cn\xc3\xaf" "code.pas", "\xef\xbb\xbf" + UnitText("\xc3\x9cn\xc3\xaf" "code", "\xce\xa9mega")},
                   {"\xce\xa9mega.pas", "\xef\xbb\xbf" + UnitText("\xce\xa9mega")}},
                  {"A.pas"}, {}, {}, true,
                  "A\tA.pas\t-\n  \xc3\x9cn\xc3\xaf" "code\t\xc3\x9cn\xc3\xaf" "code.pas\t-\n"
                  "    \xce\xa9mega\t\xce\xa9mega.pas\t-\n",
                  "", ""},
        TEdgeCase{"MissingSearchPath", {{"A.pas", UnitText("A")}}, {"A.pas"}, {"nowhere"}, {}, true,
                  "A\tA.pas\t-\n", "Search path not found: \"", ""},
        TEdgeCase{"LinkLoopsAreReadOnce",
                  {{"lib", "@loop"}, {"lib/B.pas", UnitText("B")}, {"A.pas", UnitText("A", "B")}},
                  {"A.pas"}, {"lib", "lib/loop", "lib/loop/loop"}, {}, true, "A\tA.pas\t-\n  B\tlib/B.pas\t-\n", "",
                  "Search Path Files=2"}),
    [](const testing::TestParamInfo<TEdgeCase>& info) { return std::string(info.param.Name); });

TEST(ScanEngine, ARootSpelledInAnotherCaseIsTheFileTheIndexFound) {
  TTempFolder tmp;
  tmp.Write("Src/A.pas", UnitText("A", "B"));
  tmp.Write("Src/B.pas", UnitText("B", "A"));
  // The root, the search path and the disk spell the folder in three ways, and the tree must show
  // the spelling on disk.
  TScanRig rig({tmp.Name("SRC/a.PAS")}, {tmp.Name("src")});
  rig.Run();
  EXPECT_EQ(rig.Tree(tmp.Dir()), "A\tSrc/A.pas\t-\n  B\tSrc/B.pas\t-\n    A\tSrc/A.pas\tCLR\n");
  // A is reached as a root and again through B. Were the two spellings taken for two files, A
  // would be parsed twice and this would be 3.
  EXPECT_EQ(rig.Model.FParsedFileCount, 2);
}

// The scan's build takes the roots' paths the indexing found; a build of
// its own afterwards must find them again, spelled as on disk.
TEST(ScanEngine, ABuildAfterTheScanFindsTheSameRoots) {
  TTempFolder tmp;
  tmp.Write("Src/A.pas", UnitText("A", "B"));
  tmp.Write("Src/B.pas", UnitText("B"));
  tmp.Write("P.dpr", "program P; uses B; begin end.");
  for (const Integer threads : {1, 4}) {
    // The missing root stands between two good ones, so found paths that were matched to the roots
    // by a shifted position would give P the wrong file.
    TScanRig rig({tmp.Name("SRC/a.PAS"), tmp.Name("Missing.pas"), tmp.Name("P.dpr")}, {tmp.Name("Src")});
    rig.Engine.SetThreads(threads);
    rig.Run();
    const std::string first = rig.Tree(tmp.Dir());
    // Both roots belong to one model: B was expanded under A, so its use by P is only a link.
    EXPECT_EQ(first, "A\tSrc/A.pas\t-\n  B\tSrc/B.pas\t-\nP\tP.dpr\t-\n  B\tSrc/B.pas\tLR\n")
        << threads;
    // The first run has logged the missing root already. Only with an empty log does the check
    // below prove that the second build reported it again.
    rig.Log.Clear();
    rig.Engine.BuildUnitTree();  // the counters are Run's to reset: the tree is compared
    EXPECT_EQ(rig.Tree(tmp.Dir()), first) << threads;
    EXPECT_TRUE(rig.Logged("Root file not found: \"" + UTF8Encode(tmp.Name("Missing.pas")) + "\"")) << threads;
  }
}

TEST(ScanEngine, CountsUsesAndKeepsTheModelsInvariants) {
  TTempFolder tmp;
  // The tree becomes P with A and B, A with B and C, and the B below A with C and P. The B
  // directly below P and the C directly below A are repeats and have no children.
  tmp.Write("P.dpr", "program P; uses A, B; begin end.");
  tmp.Write("A.pas", UnitText("A", "B, C"));
  tmp.Write("B.pas", UnitText("B", "C, P"));
  tmp.Write("C.pas", UnitText("C"));
  TScanRig rig({tmp.Name("P.dpr")});
  rig.Run();
  // Counts uses and not nodes: P has two nodes, but being a root adds nothing, so its count is 1.
  // B is named by P and by A, which gives 2.
  auto used = [&](const char16_t* name) { return rig.Model.FindDelphiFile(name)->FUsedCount; };
  EXPECT_EQ(used(u"P"), 1);  // a root, then used by B
  EXPECT_EQ(used(u"A"), 1);
  EXPECT_EQ(used(u"B"), 2);
  EXPECT_EQ(used(u"C"), 2);
  EXPECT_EQ(rig.Store.FocusedNode(), rig.Store.GetFirst());
  std::set<TDelphiFile*> bases;
  for (PUnitNode n = rig.Store.GetFirst(); n; n = rig.Store.GetNext(n)) {
    TNodeObject* data = rig.Store.GetNodeData(n);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(rig.Model.FDelphiFileList->IndexOf(data->FDelphiFile) >= 0);
    // A unit may have many nodes but only one base node, so each unit enters the set at most once.
    if (data->FDelphiFile->FBaseNode == n) bases.insert(data->FDelphiFile);
    // The index stored with a node must agree with its real position among its siblings, since the
    // lookup of the parent's entry below depends on it.
    EXPECT_EQ(rig.Store.GetUserIndex(n), rig.Store.Index(n));
    // The flag was set while the tree was growing. Asking again on the finished tree must give the
    // same answer.
    EXPECT_EQ(data->FCircularReference, rig.Engine.IsCircularReference(n, data->FDelphiFile));
    // Roots have no parent and therefore no uses entry to compare with.
    if (PUnitNode parent = rig.Store.GetNodeParent(n)) {
      // The node shows the entry of its parent's unit at its user index.
      auto entries = rig.Store.GetNodeData(parent)->FDelphiFile->FUnitInfo->UsedUnits();
      String written = entries->Items(rig.Store.GetUserIndex(n))->DelphiUnitName();
      EXPECT_EQ(rig.Model.FindDelphiFile(written), data->FDelphiFile);
    }
  }
  // Every unit met was found in the list above, so equal counts mean that each listed unit has its
  // base node in the tree.
  EXPECT_EQ(static_cast<Integer>(bases.size()), rig.Model.FDelphiFileList->Count());
}

TEST(ScanEngine, StatisticsHaveEightRowsDuringTheScanAndSevenAfter) {
  TTempFolder tmp;
  tmp.Write("A.pas", UnitText("A", "B"));
  tmp.Write("B.pas", UnitText("B"));
  TScanRig rig({tmp.Name("A.pas")});
  size_t during = 0;
  rig.Model.OnStatistics = [&](TStrings* rows, const String&) {
    // The handler is also called when no scan is running, hence the test of Busy. The largest
    // count is kept, so a call with fewer rows cannot hide a fuller one.
    if (rig.Engine.Busy()) during = std::max(during, static_cast<size_t>(rows->Count()));
  };
  rig.Run();
  EXPECT_EQ(during, 8u);
  EXPECT_EQ(rig.Model.FStats->Count(), 7);
}

TEST(ScanEngine, ARunDuringARunIsRefusedAndChangesNothing) {
  TTempFolder tmp;
  tmp.Write("A.pas", UnitText("A", "B"));
  tmp.Write("B.pas", UnitText("B"));
  TScanRig rig({tmp.Name("A.pas")});
  int refused = 0;
  rig.Model.OnStatistics = [&](TStrings*, const String&) {
    // Waits until the tree has nodes. Before that, a second run that wrongly cleared the store
    // would leave the same count of 0 and go unnoticed.
    if (!rig.Engine.Busy() || rig.Store.NodeCount() == 0) return;
    const Integer nodes = rig.Store.NodeCount();
    try {
      // Starts a scan from inside the running one. The exception is caught here, so it does not
      // pass through the outer scan, which has to finish as if nothing had happened.
      rig.Engine.Run(rig.Project);
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), u"A scan is already running.");
      ++refused;
    }
    EXPECT_EQ(rig.Store.NodeCount(), nodes);
  };
  rig.Run();
  // Without this the test would pass even if the handler had never got as far as the second run.
  EXPECT_GT(refused, 0);
  EXPECT_EQ(rig.Tree(tmp.Dir()), "A\tA.pas\t-\n  B\tB.pas\t-\n");
  EXPECT_FALSE(rig.Engine.Busy());
}

TEST(ScanEngine, CancelEndsTheScanAndKeepsWhatWasBuilt) {
  TTempFolder tmp;
  // A chain from U0 to U49, where the last names a U50 that does not exist. An uncancelled scan
  // would therefore make 51 nodes.
  for (int i = 0; i < 50; ++i) tmp.Write("U" + std::to_string(i) + ".pas", UnitText("U" + std::to_string(i), "U" + std::to_string(i + 1)));
  for (Integer threads : {1, 4}) {
    TScanRig rig({tmp.Name("U0.pas")});
    rig.Engine.SetThreads(threads);
    // With several threads the hook runs on the workers too, so the count has to be atomic.
    // Comparing with exactly 10 makes a single thread ask for the cancel, once.
    std::atomic<int> parsed{0};
    rig.Engine.OnBeforeParse = [&](const String&) {
      if (++parsed == 10) rig.Engine.Cancel();
    };
    rig.Run();
    EXPECT_TRUE(rig.Engine.Cancelled());
    // One thread stops right after the tenth file; the walk of four stops
    // wherever it is when a worker parses the tenth.
    if (threads == 1) {
      // The file whose hook cancels is still parsed and gets its node, so U0 to U9 are in the
      // tree.
      EXPECT_EQ(rig.Store.NodeCount(), 10);
    }
    EXPECT_LT(rig.Store.NodeCount(), 50);
    // An update begun on the store must be ended when the scan is cancelled as well.
    EXPECT_EQ(rig.Store.UpdateCount(), 0);
    EXPECT_EQ(rig.Model.FStats->Count(), 7);
  }
  // Cancelled while indexing: no tree at all, and the paths not looked at
  // are not reported missing.
  for (Integer threads : {1, 4}) {
    TScanRig rig({tmp.Name("U0.pas")}, {tmp.Dir(), tmp.Dir()});
    rig.Engine.SetThreads(threads);
    // Cancels at the first statistics notice, which comes while the folders are still being
    // indexed.
    rig.Model.OnStatistics = [&](TStrings*, const String&) { rig.Engine.Cancel(); };
    rig.Run();
    EXPECT_EQ(rig.Store.NodeCount(), 0);
    EXPECT_FALSE(rig.Logged("Parsing files"));
    for (const auto& e : rig.Log.Entries()) EXPECT_NE(e.Level, foundation::llWarning) << UTF8Encode(e.Text);
  }
}

TEST(ScanEngine, AnUnreadableFileEndsTheScanWithItsErrorAfterTheUpdate) {
  TTempFolder tmp;
  // C is named before B, so one node is finished when the unreadable B is reached.
  tmp.Write("A.pas", UnitText("A", "C, B"));
  tmp.Write("C.pas", UnitText("C"));
  std::filesystem::create_symlink(tmp.File("nowhere.pas"), tmp.File("B.pas"));  // listed, but cannot be opened
  for (Integer threads : {1, 4}) {
    TScanRig rig({tmp.Name("A.pas")});
    rig.Engine.SetThreads(threads);
    try {
      rig.Run();
      // Reached only when Run returns normally, which would mean that the error was swallowed.
      ADD_FAILURE() << "no error";
    } catch (const EFOpenError& e) {
      EXPECT_NE(e.Message().find(tmp.Name("B.pas")), String::npos) << UTF8Encode(e.Message());
    }
    EXPECT_EQ(rig.Store.UpdateCount(), 0);
    EXPECT_FALSE(rig.Engine.Busy());
    // With four threads a worker may fail on B before the walk has placed C. The tree must still
    // hold C, so the error may come out only when the walk arrives at B.
    EXPECT_EQ(rig.Tree(tmp.Dir()), "A\tA.pas\t-\n  C\tC.pas\t-\n");
    EXPECT_EQ(rig.Model.FStats->Count(), 7);
  }
}

// Each unit uses the next, so the tree is as deep as it has units. Code that recursed once per
// level would need 100,000 stack frames here.
TEST(ScanEngine, AChainOf100000UnitsInOneFolder) {
  TTempFolder tmp;
  constexpr int kUnits = 100000;
  std::filesystem::create_directories(tmp.File("chain"));
  for (int i = 0; i < kUnits; ++i) {
    const std::string name = "C" + std::to_string(i);
    std::FILE* f = std::fopen(tmp.File("chain/" + name + ".pas").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The last unit takes the format without a uses clause. The number passed as well is then
    // surplus, which fprintf evaluates and ignores.
    std::fprintf(f, i + 1 < kUnits ? "unit %s; interface uses C%d; implementation end." : "unit %s; interface end.",
                 name.c_str(), i + 1);
    std::fclose(f);
  }
  TScanRig rig({tmp.Name("chain/C0.pas")});
  rig.Engine.SetThreads(4);
  rig.Run();
  // Not the dump: its indentation alone would be ten thousand million blanks.
  const std::string stats = UTF8Encode(rig.Model.FStats->Text());
  EXPECT_NE(stats.find("Processed Files=100,000\r\n"), std::string::npos) << stats;
  EXPECT_NE(stats.find("Search Path Files=100,000\r\n"), std::string::npos);
  // The depth is written without a thousands separator, unlike the file counts above.
  EXPECT_NE(stats.find("Deepest Scan Depth=100000\r\n"), std::string::npos);
  PUnitNode last = rig.Store.GetFirst();
  // Starts at C0 and goes down 99,999 times, which ends at C99999.
  for (int i = 1; i < kUnits; ++i) last = rig.Store.GetFirstChild(last);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(rig.Model.GetNodeObject(last)->FDelphiFile->FUnitInfo->DelphiUnitName(), u"C99999");
  // This is the depth the walk is at, not the deepest one reached, so it must be back at 0 after
  // the scan.
  EXPECT_EQ(rig.Model.FScanDepth, 0);
}

namespace {

// A generated code base: units in four folders, about a tenth of them
// behind the scope name "Sc", each using up to six others picked at random
// (so cycles abound), some names that exist nowhere, and two roots.
void WriteCodeBase(const TTempFolder& tmp, int units, unsigned seed) {
  // The standard fixes the numbers this generator gives for a seed. They are reduced with % and
  // not with a library distribution, whose results may differ between implementations, so a seed
  // gives the same code base everywhere.
  std::mt19937 rng(seed);
  for (int i = 0; i < units; ++i) {
    const bool scoped = i % 10 == 3;
    const std::string name = "U" + std::to_string(i);
    std::string uses;
    const int n = static_cast<int>(rng() % 7);
    for (int k = 0; k < n; ++k) {
      // Draws slightly past the last unit: for 3000 units the range ends at 3059, and 3000 to 3059
      // become names such as Missing3000. With fewer than 50 units, units / 50 is 0 and no such
      // name arises.
      const int j = static_cast<int>(rng() % static_cast<unsigned>(units + units / 50));
      std::string used = j < units ? "U" + std::to_string(j) : "Missing" + std::to_string(j);
      // About half the uses of a scoped unit give its full name, and the rest must be resolved
      // through the scope name. The extra number is drawn only for these units, so a change in
      // this condition alters everything generated after it.
      if (j < units && j % 10 == 3 && rng() % 2) used = "Sc." + used;
      uses += (uses.empty() ? "" : ", ") + used;
    }
    // U13, for example, goes to f1/Sc.U13.pas, because 13 % 4 is 1 and 13 % 10 is 3.
    const std::string file = "f" + std::to_string(i % 4) + "/" + (scoped ? "Sc." : "") + name + ".pas";
    // Every fifth unit has a second uses clause in its implementation part: U5 names U35 there,
    // and U0 names itself, which adds a cycle of length one.
    tmp.Write(file, "unit " + (scoped ? "Sc." + name : name) + ";\ninterface\n" +
                        (uses.empty() ? "" : "uses " + uses + ";\n") + "implementation\n" +
                        (i % 5 == 0 ? "uses U" + std::to_string((i * 7) % units) + ";\n" : "") + "end.\n");
  }
  // Sc.U3 is written in full here and exists, since 3 is one of the scoped numbers. Tool.dpr below
  // names a unit that has no file.
  tmp.Write("Main.dpr", "program Main; uses U0, U1, Sc.U3; begin end.");
  tmp.Write("f1/Tool.dpr", "program Tool; uses U5, Nowhere; begin end.");
}

}  // namespace

TEST(ScanEngine, OneDumpWhateverTheThreadsAndTheirTiming) {
  TTempFolder tmp;
  WriteCodeBase(tmp, 3000, 41);
  // Every scan gets a fresh rig on the same files, so only the threads and the delays differ.
  auto scan = [&](Integer threads, bool delays) {
    TScanRig rig({tmp.Name("Main.dpr"), tmp.Name("f1/Tool.dpr")},
                 {tmp.Name("f0"), tmp.Name("f1"), tmp.Name("f2"), tmp.Name("f3")});
    rig.Project.FUnitScopeNames->Add(u"Sc");
    rig.Engine.SetThreads(threads);
    // Random pauses of up to 399 microseconds make the workers finish in another order than they
    // started.
    if (delays)
      rig.Engine.OnBeforeParse = [](const String& file) {
        // Seeded by the file, so that each run shakes the order alike.
        std::mt19937 rng(static_cast<unsigned>(std::hash<String>()(file)));
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 400));
      };
    rig.Run();
    return rig.Dump(tmp.Dir());
  };
  const std::string one = scan(1, false);
  // Equal dumps prove nothing if they are empty, so the reference must first be shown to hold a
  // tree of real size.
  EXPECT_GT(std::count(one.begin(), one.end(), '\n'), 3000);
  // The single-threaded dump is the reference. It holds the statistics as well as the tree, so the
  // counters must not depend on the threads either.
  EXPECT_EQ(scan(2, false), one);
  EXPECT_EQ(scan(8, false), one);
  EXPECT_EQ(scan(8, true), one);
  EXPECT_EQ(scan(2, true), one);
}
