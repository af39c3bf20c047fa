// The IDEs' library paths from a registry store of the test's own.
#include "app/DelphiPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "RegistryScope.h"
#include "platform/rtl/StringLists.h"

using namespace app;

namespace {

// Writes keys as the IDE would have them into a registry store of the test's own, then reads the
// root folder, environment variables and library paths back through the functions under test. Each
// test starts with a fresh store, folder and list, and clears the list itself between calls that
// fill it. The folders that should count as existing are really made, since some calls check them
// on disk.
constexpr const Char* kXE2 = u"\\Software\\Embarcadero\\BDS\\9.0";

// A copy in list order, so that one comparison covers order, count and repeats.
std::vector<String> Items(TStrings* list) {
  std::vector<String> out;
  for (Integer i = 0; i < list->Count(); ++i) out.push_back(list->Strings(i));
  return out;
}

class DelphiPathsTest : public ::testing::Test {
 protected:
  void MakeDir(const std::string& name) { std::filesystem::create_directories(Dir.File(name)); }

  TRegistryScope Registry;
  TTempFolder Dir;
  TOwned<TStringList> List = MakeOwned<TStringList>();
};

}  // namespace

// Tags 15, 16 and 17 stand for the keys 8.0, 9.0 and 10.0; the neighbours 14 and 18, like 0, give
// an empty key.
TEST_F(DelphiPathsTest, KnowsThreeVersionsByTheirMenuTags) {
  const struct {
    Integer Version;
    const Char* Key;
  } cases[] = {{14, u""}, {15, u"\\Software\\Embarcadero\\BDS\\8.0"}, {16, kXE2},
               {17, u"\\Software\\Embarcadero\\BDS\\10.0"}, {18, u""}, {0, u""}};
  for (const auto& c : cases) EXPECT_EQ(GetDelphiRegistryKey(c.Version), String(c.Key)) << c.Version;
}

TEST_F(DelphiPathsTest, AVersionWithoutKeysIsNotInstalledAndHasNoPaths) {
  Registry.Write(u"\\Software\\Embarcadero\\BDS\\8.0", {{u"Other", u"x"}});  // a key without RootDir
  // 15 has a key without its root value, 16 has no key at all and 99 is no known version: all
  // three answer alike and leave the list untouched.
  for (Integer version : {15, 16, 99}) {
    EXPECT_EQ(GetDelphiRootDir(version), u"") << version;
    EXPECT_FALSE(IsDelphiInstalled(version)) << version;
    EXPECT_FALSE(GetDelphiEnvironmentVariables(version, List.get())) << version;
    EXPECT_FALSE(GetDelphiLibraryPaths(version, List.get(), true, false)) << version;
  }
  EXPECT_EQ(List->Count(), 0);
}

TEST_F(DelphiPathsTest, ExpandsRootAndEnvironmentWithoutCaseAndListsEachExistingPathOnce) {
  // The trailing delimiter matters: "$(DELPHI)lib" brings none, so a root of "/t/ide/" gives
  // "/t/ide/lib".
  const String root = Dir.Dir() + u"/ide/";
  MakeDir("ide/lib");
  MakeDir("bds/Win32/release");
  MakeDir("with blank");
  Registry.Write(kXE2, {{u"RootDir", root}});
  Registry.Write(String(kXE2) + u"\\Environment Variables",
                 {{u"BDSLIB", Dir.Dir() + u"/bds"}, {u"Platform", u"Win32"}});
  Registry.Write(String(kXE2) + u"\\Library\\Win32",
                 {{u"Search Path", u"$(DELPHI)lib;$(BDSLIB)/$(Platform)/release;$(bdslib)/$(PLATFORM)/release;" +
                                       Dir.Dir() + u"/with blank;$(Undefined)/x;" + Dir.Dir() + u"/missing"}});
  EXPECT_TRUE(IsDelphiInstalled(16));
  EXPECT_EQ(GetDelphiRootDir(16), root);  // the trailing delimiter stays

  // With both flags set, the two spellings of the BDSLIB path become the same folder and are
  // listed once, while the undefined variable and the missing folder drop out: six pieces give
  // three paths.
  ASSERT_TRUE(GetDelphiLibraryPaths(16, List.get(), true, true));
  EXPECT_EQ(Items(List.get()), (std::vector<String>{root + u"lib", Dir.Dir() + u"/bds/Win32/release",
                                                    Dir.Dir() + u"/with blank"}));
  // Paths are told apart without case, as the IDE's file system does.
  List->Clear();
  // With both flags off, "$(DELPHI)" is still expanded, but the other variables stay as written
  // and missing folders are kept. Only the second BDSLIB spelling goes, so six pieces give five.
  ASSERT_TRUE(GetDelphiLibraryPaths(16, List.get(), false, false));
  EXPECT_EQ(Items(List.get()),
            (std::vector<String>{root + u"lib", u"$(BDSLIB)/$(Platform)/release", Dir.Dir() + u"/with blank",
                                 u"$(Undefined)/x", Dir.Dir() + u"/missing"}));
  List->Clear();
  ASSERT_TRUE(GetDelphiEnvironmentVariables(16, List.get()));
  EXPECT_EQ(List->Count(), 2);
  EXPECT_EQ(List->Values(u"Platform"), u"Win32");
}

TEST_F(DelphiPathsTest, PathsWithoutVariablesAreListedWhenTheEnvironmentKeyIsMissing) {
  MakeDir("plain");
  Registry.Write(kXE2, {{u"RootDir", Dir.Dir()}});
  Registry.Write(String(kXE2) + u"\\Library\\Win32", {{u"Search Path", u"$(BDSLIB)/x;" + Dir.Dir() + u"/plain"}});
  // A missing environment key is no failure: "$(BDSLIB)/x" names no folder and drops out, and the
  // plain path remains.
  ASSERT_TRUE(GetDelphiLibraryPaths(16, List.get(), true, true));
  EXPECT_EQ(Items(List.get()), (std::vector<String>{Dir.Dir() + u"/plain"}));
}

TEST_F(DelphiPathsTest, MissingLibraryKeyOrValueAnswersFalse) {
  Registry.Write(kXE2, {{u"RootDir", Dir.Dir()}});
  EXPECT_FALSE(GetDelphiLibraryPaths(16, List.get(), true, false));
  // The key now exists but lacks "Search Path", which counts the same as no key.
  Registry.Write(String(kXE2) + u"\\Library\\Win32", {{u"Other", u"x"}});
  EXPECT_FALSE(GetDelphiLibraryPaths(16, List.get(), true, false));
  EXPECT_EQ(List->Count(), 0);
}
