// Project groups, projects and the IDE's library path filling the settings
// dialog's lists, through a recorder that stands for the dialog.
#include "app/MSBuildFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "RegistryScope.h"
#include "TempFolder.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringLists.h"

using namespace app;

namespace {

// Adds as the dialog does: a root file that exists and is new, a search
// path that is an existing folder; answers the error box from a script.
class TRecorder : public IProjectLists, public ILoadErrorResponder {
 public:
  bool AddRootFile(const String& FileName) override {
    // Recorded before the check, so that Offered also holds the names that were refused.
    Offered.push_back(FileName);
    if (!FileExists(FileName)) return false;
    Roots.push_back(FileName);
    return true;
  }
  void AddSearchPath(const String& Folder) override {
    // Repeats are kept, so a test sees each time the reader hands over the same folder.
    if (DirectoryExists(Folder)) Paths.push_back(Folder);
  }
  TLoadErrorAnswer AskLoadError(const String& Message) override {
    Asked.push_back(Message);
    return Answer;
  }

  std::vector<String> Offered, Roots, Paths, Asked;
  // Ignore sets neither of the reader's flags, so each further error asks again.
  TLoadErrorAnswer Answer = TLoadErrorAnswer::Ignore;
};

// Puts the items into the file's first ItemGroup and adds a second one naming Late.dproj, which
// the reader must pass over. The items go in unescaped, so broken markup in them would break the
// whole file.
std::string Group(const std::string& items) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
         "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
         "  <PropertyGroup><ProjectGuid>{1}</ProjectGuid></PropertyGroup>\r\n"
         "  <ItemGroup>\r\n" + items + "  </ItemGroup>\r\n  <ItemGroup><Projects Include=\"Late.dproj\"/></ItemGroup>\r\n"
         "</Project>\r\n";
}

std::string Project(const std::string& groups) {
  return "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">" + groups + "</Project>";
}

class MSBuildFilesTest : public ::testing::Test {
 protected:
  String Touch(const std::string& name) { return Dir.Write(name, "program X;\r\nbegin\r\nend.\r\n"); }
  // The folder is really made, because the recorder drops paths that do not exist.
  String Folder(const std::string& name) {
    std::filesystem::create_directories(Dir.File(name));
    return Dir.Name(name);
  }

  TTempFolder Dir;
  TRecorder Dialog;
  // The recorder serves as both the lists and the error box. It has to be declared above the
  // reader, since members are built in that order.
  TMSBuildReader Reader{Dialog, Dialog};
};

}  // namespace

TEST_F(MSBuildFilesTest, GroupAddsTheDprOfEachProgramButNotAPackage) {
  const String one = Touch("One.dpr");
  Touch("sub/Two.dpr");
  const String two = Dir.Dir() + u"/sub\\Two.dpr";  // spelled as the group spells it
  // Late.dpr exists, so nothing but its place in the second ItemGroup can keep it out of the
  // roots.
  Touch("Late.dpr");
  Dir.Write("Pkg.dpk", "package Pkg;");
  Touch("abs/Three.dpr");
  // The lower-case "projects" element counts like the others, while an element without "Include"
  // or with another name is passed over.
  const String group = Dir.Write("All.groupproj", Group("    <Projects Include=\"One.dproj\"/>\r\n"
                                                        "    <projects Include=\"sub\\Two.dproj\"/>\r\n"
                                                        "    <Projects Include=\"Pkg.dproj\"/>\r\n"
                                                        "    <Projects Other=\"x\"/>\r\n"
                                                        "    <Other Include=\"One.dproj\"/>\r\n"
                                                        "    <Projects Include=\"" + Dir.File("abs/Three.dproj") +
                                                        "\"/>\r\n"));
  EXPECT_TRUE(Reader.AddGroupProject(group));
  // An absolute "Include" names its file as it stands; only the first
  // ItemGroup counts.
  EXPECT_EQ(Dialog.Roots, (std::vector<String>{one, two, Dir.Name("abs/Three.dpr")}));
  // The fourth name is Pkg.dpr: the reader offers a .dpr for each project it finds, and the
  // recorder refuses this one because only Pkg.dpk exists.
  EXPECT_EQ(Dialog.Offered.size(), 4u);
  EXPECT_TRUE(Dialog.Asked.empty());
}

TEST_F(MSBuildFilesTest, UnreadableFilesAskAndAnswerFalseWhileEmptyOnesAddNothingQuietly) {
  const struct {
    const char* What;
    std::string Bytes;  // empty: no file at all
    bool Asks;
  } cases[] = {
      {"missing file", "", true},
      {"not XML", "this is <not xml", true},
      {"no ItemGroup", Project("<PropertyGroup/>"), false},
      {"no Include", Project("<ItemGroup><Projects/></ItemGroup>"), false},
      {"Include names no project", Project("<ItemGroup><Projects Include=\"Gone.dproj\"/></ItemGroup>"), false},
      {"empty Include", Project("<ItemGroup><Projects Include=\"\"/></ItemGroup>"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Dialog.Asked.clear();
    const String file = Dir.Name("g.groupproj");
    // Every case uses the same file name, so the file of the case before has to go. Removing a
    // file that is not there is no error.
    std::filesystem::remove(Dir.File("g.groupproj"));
    if (!c.Bytes.empty()) Dir.Write("g.groupproj", c.Bytes);
    // False means that no root file was added, not that the file was unreadable: the last four
    // cases are well-formed XML and still answer false.
    EXPECT_FALSE(Reader.AddGroupProject(file));
    EXPECT_EQ(Dialog.Asked, c.Asks ? std::vector<String>{u"An error occurred loading \"" + file + u"\"."}
                                   : std::vector<String>{});
    Reader.AddProjectSearchPaths(file);
    // The second reader call fails on the same file and asks once more, which makes two questions
    // for an unreadable file and none for the rest.
    EXPECT_EQ(Dialog.Asked.size(), c.Asks ? 2u : 0u);
  }
  EXPECT_TRUE(Dialog.Roots.empty());
  EXPECT_TRUE(Dialog.Paths.empty());
  EXPECT_FALSE(Reader.FCancelled);
}

TEST_F(MSBuildFilesTest, TheErrorBoxAnswersCancelIgnoreOrAll) {
  // The element is never closed, so the file exists but does not parse.
  const String bad = Dir.Write("bad.dproj", "<Project>");
  Dialog.Answer = TLoadErrorAnswer::Ignore;
  Reader.AddProjectSearchPaths(bad);
  EXPECT_FALSE(Reader.FCancelled);
  EXPECT_FALSE(Reader.FIgnoreAllErrors);
  Dialog.Answer = TLoadErrorAnswer::All;
  Reader.AddProjectSearchPaths(bad);
  EXPECT_TRUE(Reader.FIgnoreAllErrors);
  Reader.AddProjectSearchPaths(bad);  // silenced
  // Three failed loads but two questions: after All, the third one passed in silence.
  EXPECT_EQ(Dialog.Asked.size(), 2u);
  // With the flag still set the box would not be asked, and the Cancel answer would never reach
  // the reader.
  Reader.FIgnoreAllErrors = false;
  Dialog.Answer = TLoadErrorAnswer::Cancel;
  Reader.AddProjectSearchPaths(bad);
  EXPECT_TRUE(Reader.FCancelled);
  // A cancelled addition stops at its next step.
  Touch("One.dpr");
  // This group is sound and its program exists, so only the flag left by the earlier Cancel can
  // stop it.
  EXPECT_FALSE(Reader.AddGroupProject(Dir.Write("g.groupproj", Group("<Projects Include=\"One.dproj\"/>"))));
  EXPECT_TRUE(Dialog.Offered.empty());
}

TEST_F(MSBuildFilesTest, ProjectSearchPathsAreTakenAgainstTheProjectsFolderAndMadeCanonical) {
  const String common = Folder("common");
  const String lib = Folder("Lib");
  const String blank = Folder("app/with blank");
  Folder("app/src");
  const String project = Dir.Write(
      "app/App.dproj",
      Project("<PropertyGroup Condition=\"'$(Base)'!=''\"><DCC_UnitSearchPath>..\\common;" + Dir.File("Lib") +
              ";$(BDS)\\lib;;  with blank  ;'src;x';.\\src\\..\\src;$(DCC_UnitSearchPath)</DCC_UnitSearchPath>"
              "</PropertyGroup><PropertyGroup/><propertygroup><dcc_unitsearchpath>../common</dcc_unitsearchpath>"
              "</propertygroup>"));
  // Taken from the folder app, "..\common" gives common, the absolute Lib stands as it is, "  with
  // blank  " is trimmed and ".\src\..\src" shrinks to app/src. Empty pieces add nothing. The last
  // property group counts although its names are in lower case, and it brings common a second
  // time: the reader does not drop repeats.
  Reader.AddProjectSearchPaths(project);
  // "'src;x'" is one quoted piece naming no folder; "$(...)" pieces name none either.
  EXPECT_EQ(Dialog.Paths, (std::vector<String>{common, lib, blank, Dir.Name("app/src"), common}));
  EXPECT_TRUE(Dialog.Asked.empty());
}

TEST_F(MSBuildFilesTest, AProgramWithoutAProjectFileIsNoError) {
  const String dpr = Touch("Solo.dpr");
  // There is no Solo.dproj yet. AddProjectSearchPaths would ask about a missing file, but a
  // program on its own is a normal case here.
  Reader.AddDprProjectSearchPaths(dpr);
  EXPECT_TRUE(Dialog.Asked.empty());
  const String lib = Folder("lib");
  Dir.Write("Solo.dproj", Project("<PropertyGroup><DCC_UnitSearchPath>lib</DCC_UnitSearchPath></PropertyGroup>"));
  // The same call now finds Solo.dproj beside Solo.dpr and takes "lib" against their folder.
  Reader.AddDprProjectSearchPaths(dpr);
  EXPECT_EQ(Dialog.Paths, (std::vector<String>{lib}));
}

TEST_F(MSBuildFilesTest, LibraryPathsAddOnlyExistingFoldersTheListLacks) {
  TRegistryScope registry;
  const String listed = Folder("listed"), fresh = Folder("fresh");
  registry.Write(u"\\Software\\Embarcadero\\BDS\\10.0", {{u"RootDir", Dir.Dir()}});
  registry.Write(u"\\Software\\Embarcadero\\BDS\\10.0\\Library\\Win32",
                 {{u"Search Path", listed + u";" + fresh + u";" + Dir.Dir() + u"/missing"}});
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  lines->Add(listed);
  // Of the three library paths, "listed" is already in the lines and "missing" is no folder, so
  // only "fresh" reaches the dialog.
  Reader.AddDelphiLibraryPaths(lines.get(), 17);
  EXPECT_EQ(Dialog.Paths, (std::vector<String>{fresh}));
  Reader.AddDelphiLibraryPaths(lines.get(), 15);  // not installed: nothing
  EXPECT_EQ(Dialog.Paths.size(), 1u);
}
