// Project files: what a saved project holds, loading it back, and loads
// that fail or are refused without changing the project.
#include "app/Project.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "foundation/config/Interfaces.h"
#include "platform/rtl/Exceptions.h"
#include "platform/xml/XmlDom.h"

using namespace app;

namespace {

// The strings class ends each item with CR LF, the last one too, so expected values close with
// "\r\n" and an empty list gives an empty string.
std::string Lines(TStrings* list) { return UTF8Encode(list->Text()); }

// A project file with the given body inside "Config".
std::string ProjectFile(const std::string& body) {
  // The body brings its own indentation and line ends. No byte order mark is added: the save test
  // puts it in front itself, and the load tests show that a file without one is read as well.
  return "<?xml version=\"1.0\"?>\r\n<Tarvix>\r\n  <Config Type=\"section\">\r\n" + body + "  </Config>\r\n</Tarvix>\r\n";
}

// The count is text and is given apart from the items, so that a test can write one that is no
// number, such as "many". Items go in unescaped and must hold no XML special characters.
std::string List(const std::string& key, const std::string& count, const std::vector<std::string>& items) {
  std::string s = "    <" + key + " Type=\"section\">\r\n      <Strings Type=\"section\" Count=\"" + count + "\"";
  // An empty list closes its Strings element in itself. The save test compares whole files, so
  // this form has to match what is written for SearchPaths.
  if (items.empty()) return s + "/>\r\n    </" + key + ">\r\n";
  s += ">\r\n";
  for (size_t i = 0; i < items.size(); ++i)
    s += "        <s-" + std::to_string(i) + " String=\"" + items[i] + "\"/>\r\n";
  return s + "      </Strings>\r\n    </" + key + ">\r\n";
}

}  // namespace

TEST(Project, StartsWithWindowsAsItsOnlyScopeName) {
  TQuillmapProject project;
  EXPECT_EQ(Lines(project.FUnitScopeNames), "Windows\r\n");
  EXPECT_TRUE(project.FUnitScopeNames->Sorted());
  EXPECT_TRUE(project.FLinkUnits);
  EXPECT_FALSE(project.FModified);
}

TEST(Project, SavedProjectHoldsExactlyTheFourValuesInOrderAndLoadsBack) {
  TTempFolder tmp;
  TQuillmapProject project;
  project.FRootFiles->Add(u"/src/App.dpr");
  // Without this the default "Windows" would be saved as a third scope name.
  project.FUnitScopeNames->Clear();
  project.FUnitScopeNames->Add(u"Vcl");
  project.FUnitScopeNames->Add(u"System");
  project.SetModified(true);
  const String file = tmp.Name("p.qmprj");
  project.SaveProjectSettings(file);
  EXPECT_FALSE(project.FModified);
  // Vcl was added before System, yet System is written first because the list is sorted. The
  // comparison covers every byte, including the mark, the line ends and the order of the sections.
  EXPECT_EQ(tmp.Read("p.qmprj"), "\xEF\xBB\xBF" + ProjectFile(List("RootFiles", "1", {"/src/App.dpr"}) +
                                                               List("SearchPaths", "0", {}) +
                                                               List("UnitScopeNames", "2", {"System", "Vcl"}) +
                                                               "    <LinkUnits Bool=\"true\"/>\r\n"));

  TQuillmapProject loaded;
  int scans = 0;
  loaded.OnStartScan = [&] { ++scans; };
  // Both values are set against what the load must leave, so that a load which skips them is
  // noticed. The default "Windows" is still in the list too and must be replaced, not added to.
  loaded.FLinkUnits = false;
  loaded.SetModified(true);
  ASSERT_TRUE(loaded.LoadProject(file, true));
  EXPECT_EQ(Lines(loaded.FRootFiles), "/src/App.dpr\r\n");
  EXPECT_EQ(loaded.FSearchPaths->Count(), 0);
  EXPECT_EQ(Lines(loaded.FUnitScopeNames), "System\r\nVcl\r\n");
  EXPECT_TRUE(loaded.FLinkUnits);
  EXPECT_EQ(loaded.FProjectFilename, file);
  EXPECT_FALSE(loaded.FModified);  // a loaded file has no unsaved changes
  EXPECT_EQ(scans, 1);
}

TEST(Project, LoadingTheEmptyNameCopiesTheConfigurationAndStartsNoScan) {
  TQuillmapProject project;
  int scans = 0;
  project.OnStartScan = [&] { ++scans; };
  project.FRootFiles->Add(u"/a.dpr");
  // The load succeeds without a file, and although the second argument asks for a scan, none may
  // start.
  ASSERT_TRUE(project.LoadProject(u"", true));
  EXPECT_EQ(project.FRootFiles->Count(), 0);
  EXPECT_EQ(project.FUnitScopeNames->Count(), 0);  // "Windows" is gone
  EXPECT_EQ(scans, 0);
  EXPECT_EQ(project.FProjectFilename, u"");
}

TEST(Project, ScanStartsOnlyWithRootsAndTheSettingOn) {
  TTempFolder tmp;
  tmp.Write("none.qmprj", ProjectFile(List("RootFiles", "0", {})));
  tmp.Write("one.qmprj", ProjectFile(List("RootFiles", "1", {"/a.dpr"})));
  TQuillmapProject project;
  int scans = 0;
  project.OnStartScan = [&] { ++scans; };
  // Each of these three loads lacks one condition: the first has no roots, the second does not ask
  // for a scan, and the third has the setting off. The counter runs on through all of them, so a
  // single check suffices.
  ASSERT_TRUE(project.LoadProject(tmp.Name("none.qmprj"), true));
  ASSERT_TRUE(project.LoadProject(tmp.Name("one.qmprj"), false));
  project.FRunScanOnLoad = false;
  ASSERT_TRUE(project.LoadProject(tmp.Name("one.qmprj"), true));
  EXPECT_EQ(scans, 0);
  project.FRunScanOnLoad = true;
  ASSERT_TRUE(project.LoadProject(tmp.Name("one.qmprj"), true));
  EXPECT_EQ(scans, 1);
}

TEST(Project, FailedLoadsChangeNothing) {
  TTempFolder tmp;
  // The first two lists are good and only the third is broken. A loader that applied values while
  // reading would have replaced the roots and paths before it failed.
  tmp.Write("bad-count.qmprj", ProjectFile(List("RootFiles", "1", {"/new.dpr"}) + List("SearchPaths", "1", {"/lib"}) +
                                           List("UnitScopeNames", "many", {"Vcl"})));
  tmp.Write("bad-xml.qmprj", "<Tarvix><Config>");
  tmp.Write("bad-bool.qmprj", ProjectFile(List("RootFiles", "1", {"/new.dpr"}) + "    <LinkUnits Bool=\"maybe\"/>\r\n"));
  TQuillmapProject project;
  // These values differ from those of a new project, so a failed load that fell back to the
  // defaults would show as well.
  project.FRootFiles->Add(u"/old.dpr");
  project.FSearchPaths->Add(u"/old");
  project.FLinkUnits = false;
  project.SetModified(true);
  const String before = project.FProjectSettings->ToString();
  // The same project goes through all four loads, and the label tells after which one a value had
  // changed.
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(Lines(project.FRootFiles), "/old.dpr\r\n") << what;
    EXPECT_EQ(Lines(project.FSearchPaths), "/old\r\n") << what;
    EXPECT_EQ(Lines(project.FUnitScopeNames), "Windows\r\n") << what;
    EXPECT_FALSE(project.FLinkUnits) << what;
    EXPECT_TRUE(project.FModified) << what;
    EXPECT_EQ(project.FProjectFilename, u"") << what;
    EXPECT_EQ(project.FProjectSettings->ToString(), before) << what;
  };
  // A missing file is answered with false, while a file that is there but cannot be understood
  // raises an exception.
  EXPECT_FALSE(project.LoadProject(tmp.Name("missing.qmprj"), true));
  unchanged("missing");
  EXPECT_THROW(project.LoadProject(tmp.Name("bad-count.qmprj"), true), EConvertError);
  unchanged("bad count");
  EXPECT_THROW(project.LoadProject(tmp.Name("bad-xml.qmprj"), true), EXmlParseError);
  unchanged("bad xml");
  EXPECT_THROW(project.LoadProject(tmp.Name("bad-bool.qmprj"), true), EConvertError);
  unchanged("bad bool");
}

TEST(Project, ClearProjectForgetsTheFileAndTheLists) {
  TQuillmapProject project;
  project.FProjectFilename = u"/p.qmprj";
  project.FRootFiles->Add(u"/a.dpr");
  project.FSearchPaths->Add(u"/lib");
  project.FLinkUnits = false;
  int changes = 0;
  project.OnModifiedChanged = [&] { ++changes; };
  project.SetModified(true);
  project.ClearProject();
  EXPECT_EQ(project.FProjectFilename, u"");
  // Counts cannot be negative, so a sum of zero means three empty lists. The default "Windows" is
  // therefore not put back, unlike in a new project.
  EXPECT_EQ(project.FRootFiles->Count() + project.FSearchPaths->Count() + project.FUnitScopeNames->Count(), 0);
  EXPECT_TRUE(project.FLinkUnits);
  // One notice covers both calls above: had SetModified and ClearProject each raised one, this
  // would be 2.
  EXPECT_EQ(changes, 1);
}
