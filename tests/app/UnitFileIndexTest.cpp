// The unit file index: which folders it reads, which file wins a name, how
// scope names are tried, and what it reports.
#include "app/UnitFileIndex.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ScanFixture.h"
#include "platform/rtl/Files.h"

using namespace app;

namespace {

// Tests fill Roots, Paths and Scopes first and then call Build, which hands the lists to the index
// and lists the folders; Find and Warnings read the outcome. Log stands before Index because the
// index is given its address, so the log is made first and destroyed last.
struct TIndexRig {
  TMemoryLog Log;
  TUnitFileIndex Index{&Log};
  TOwned<TStringList> Roots = MakeOwned<TStringList>();
  TOwned<TStringList> Paths = MakeOwned<TStringList>();
  TOwned<TStringList> Scopes = MakeOwned<TStringList>();
  // Sorting makes the scope order alphabetical whatever order a test adds them in.
  TIndexRig() { Scopes->SetSorted(true); }
  void Build() {
    Index.SetLists(Roots.get(), Paths.get(), Scopes.get());
    Index.IndexSearchDirectories(TIndexLogging::Logged);
  }
  // The boolean result is dropped: a name that is not found shows as an empty string.
  String Find(const String& name) const {
    String file;
    Index.FindUnitFileWithScopes(name, file);
    return file;
  }
  // Texts stay in log order, so a test can compare the whole vector and catch both extra and
  // misplaced warnings.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> w;
    for (const auto& e : Log.Entries())
      if (e.Level == foundation::llWarning) w.push_back(UTF8Encode(e.Text));
    return w;
  }
};

}  // namespace

TEST(UnitFileIndex, ScopeNamesAreTriedInSortedOrderAfterTheNameItself) {
  TTempFolder tmp;
  tmp.Write("Vcl.Forms.pas", "");
  tmp.Write("System.Forms.pas", "");
  tmp.Write("Classes.pas", "");
  TIndexRig rig;
  rig.Paths->Add(tmp.Dir());
  rig.Scopes->Add(u"Vcl");
  rig.Scopes->Add(u"System");
  rig.Build();
  // No file is called Forms.pas, so the scopes are tried: System sorts before Vcl and wins
  // although Vcl was added first. The lower-case name shows that letter case does not matter here.
  EXPECT_EQ(rig.Find(u"forms"), tmp.Name("System.Forms.pas"));
  EXPECT_EQ(rig.Find(u"Vcl.Forms"), tmp.Name("Vcl.Forms.pas"));
  EXPECT_EQ(rig.Find(u"Classes"), tmp.Name("Classes.pas"));
  // The old value proves that a failed lookup empties the output instead of leaving it. This
  // lookup does not try the scopes, so Forms fails here although it was found through System
  // above.
  String file = u"stale";
  EXPECT_FALSE(rig.Index.FindUnitFile(u"Forms", file, false));
  EXPECT_EQ(file, u"");
  EXPECT_EQ(rig.Find(u"Missing"), u"");
}

TEST(UnitFileIndex, ListsEachFolderOnceWhateverNamesIt) {
  TTempFolder tmp;
  tmp.Write("src/A.pas", "");
  tmp.Write("src/B.dpr", "");
  tmp.Write("src/C.DPK", "");
  tmp.Write("src/D.PAS", "");
  tmp.Write("src/E.inc", "");
  tmp.Write("src/F.pas.bak", "");
  // The link gives the same folder a second path, so comparing path texts would not be enough to
  // see that it is already listed.
  std::filesystem::create_directory_symlink(tmp.File("src"), tmp.File("link"));
  // A loop of links below: folders are read one by one, never walked.
  std::filesystem::create_directory_symlink(tmp.File("src"), tmp.File("src/loop"));
  TIndexRig rig;
  rig.Roots->Add(tmp.Name("src/A.pas"));
  rig.Roots->Add(tmp.Name("src/B.dpr"));
  rig.Paths->Add(tmp.Name("src"));
  rig.Paths->Add(tmp.Name("link"));
  rig.Paths->Add(tmp.Name("src/../src/"));
  rig.Paths->Add(tmp.Name("src/C.DPK"));  // a file stands for its folder
  rig.Build();
  EXPECT_EQ(rig.Index.Count(), 4);  // A, B, C, D; .inc and .bak are not unit files
  EXPECT_EQ(rig.Warnings(), std::vector<std::string>{});
  // Six counts the entries, two roots and four paths, before those that lead to the same folder
  // fall together. The four in the last line counts distinct unit files.
  EXPECT_EQ(rig.Log.Entries().front().Text, u"Scanning 6 search directories");
  EXPECT_EQ(rig.Log.Entries().back().Text, u"4 matching file(s) found in the search paths");
}

TEST(UnitFileIndex, FirstFileForANameWinsAndLaterOnesAreReported) {
  TTempFolder tmp;
  tmp.Write("root/A.pas", "");
  tmp.Write("root/Vcl.Forms.pas", "");
  tmp.Write("lib/A.pas", "");
  tmp.Write("lib/Forms.pas", "");
  TIndexRig rig;
  rig.Roots->Add(tmp.Name("root/A.pas"));
  rig.Paths->Add(tmp.Name("lib"));
  rig.Scopes->Add(u"Vcl");
  rig.Build();
  // Root folders are listed before the search paths, so the copy beside the root file wins.
  EXPECT_EQ(rig.Find(u"A"), tmp.Name("root/A.pas"));
  // When lib is listed, Forms already leads to root/Vcl.Forms.pas through the Vcl scope. The plain
  // lib/Forms.pas therefore counts as a second file for that name and loses, even though its own
  // name matches exactly.
  EXPECT_EQ(rig.Find(u"Forms"), tmp.Name("root/Vcl.Forms.pas"));
  std::vector<std::string> w = rig.Warnings();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_NE(std::find(w.begin(), w.end(),
                      "\"A\" found in multiple search paths. \"" + tmp.File("root/A.pas") + "\" will be used and \"" +
                          tmp.File("lib/A.pas") + "\" ignored"),
            w.end());
  EXPECT_NE(std::find(w.begin(), w.end(),
                      "\"Forms\" found in multiple search paths. \"" + tmp.File("root/Vcl.Forms.pas") +
                          "\" will be used and \"" + tmp.File("lib/Forms.pas") + "\" ignored"),
            w.end());
}

TEST(UnitFileIndex, ARootNamedWithoutAFolderStandsForTheCurrentOne) {
  TTempFolder tmp;
  tmp.Write("A.pas", "");
  tmp.Write("B.pas", "");
  // The current folder belongs to the whole process, so it is saved here and put back right after
  // Build, before anything else can depend on it.
  const String was = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(tmp.Dir()));
  TIndexRig rig;
  rig.Roots->Add(u"A.pas");
  rig.Build();
  SetCurrentDir(was);
  // No list names B.pas, so finding it shows that the folder of the bare root name was listed.
  EXPECT_EQ(rig.Find(u"B"), tmp.Name("B.pas"));
}

TEST(UnitFileIndex, AHardLinkToAnIndexedFileIsTheSameFile) {
  TTempFolder tmp;
  tmp.Write("one/A.pas", "");
  std::filesystem::create_directories(tmp.File("two"));
  // Both directory entries lead to one file on disk. The first path is kept, and no warning is due
  // because there is no second file to choose between.
  std::filesystem::create_hard_link(tmp.File("one/A.pas"), tmp.File("two/A.pas"));
  TIndexRig rig;
  rig.Paths->Add(tmp.Name("one"));
  rig.Paths->Add(tmp.Name("two"));
  rig.Build();
  EXPECT_EQ(rig.Find(u"A"), tmp.Name("one/A.pas"));
  EXPECT_EQ(rig.Warnings(), std::vector<std::string>{});
}

TEST(UnitFileIndex, MissingAndUnreadableSearchPathsAreReported) {
  TTempFolder tmp;
  tmp.Write("locked/A.pas", "");
  // An empty folder is no fault: it is in the list but must not appear among the warnings.
  std::filesystem::create_directories(tmp.File("empty"));
  TIndexRig rig;
  rig.Roots->Add(tmp.Name("gone/Root.dpr"));  // the scan reports a missing root, by its own name
  rig.Paths->Add(tmp.Name("missing"));
  rig.Paths->Add(tmp.Name("empty"));
  rig.Paths->Add(tmp.Name("locked"));
  ::chmod(tmp.File("locked").c_str(), 0);
  // This has to be asked while the mode is 0. A super-user can still read the folder, and then no
  // warning is expected for it.
  const bool locked = ::access(tmp.File("locked").c_str(), R_OK) != 0;  // not for the super-user
  rig.Build();
  ::chmod(tmp.File("locked").c_str(), 0755);
  std::vector<std::string> expected{"Search path not found: \"" + tmp.File("missing") + "\""};
  if (locked) expected.push_back("Unable to read the folder \"" + tmp.File("locked") + "\"");
  // The comparison is exact, so it also proves that neither the missing root folder nor the empty
  // one gives a warning.
  EXPECT_EQ(rig.Warnings(), expected);
}

TEST(UnitFileIndex, CancelStopsTheListing) {
  TTempFolder tmp;
  for (int i = 0; i < 20; ++i) tmp.Write("u/U" + std::to_string(i) + ".pas", "");
  TIndexRig rig;
  std::atomic<bool> cancelled{false};
  int seen = 0;
  rig.Index.Cancelled = &cancelled;
  // The flag is raised from inside the listing, on the fifth progress call, so the stop comes at a
  // known file and does not depend on timing.
  rig.Index.OnProgress = [&] {
    if (++seen == 5) cancelled = true;
  };
  rig.Paths->Add(tmp.Name("u"));
  rig.Paths->Add(tmp.Name("u"));
  rig.Build();
  // Five of the twenty files are in: the file being reported when the flag goes up still counts,
  // and the sixth is not added.
  EXPECT_EQ(rig.Index.Count(), 5);
}

TEST(UnitFileIndex, WarningsComeInTheOrderOfTheFoldersListed) {
  TTempFolder tmp;
  tmp.Write("one/A.pas", "");
  tmp.Write("one/B.pas", "");
  tmp.Write("two/A.pas", "");
  tmp.Write("locked/C.pas", "");
  tmp.Write("three/B.pas", "");
  std::filesystem::create_directories(tmp.File("four"));
  std::filesystem::create_hard_link(tmp.File("one/A.pas"), tmp.File("four/A.pas"));
  // Builds the full warning text, with the winning file first and the ignored one second.
  auto twice = [&](const char* name, const std::string& used, const std::string& ignored) {
    return "\"" + std::string(name) + "\" found in multiple search paths. \"" + tmp.File(used) +
           "\" will be used and \"" + tmp.File(ignored) + "\" ignored";
  };
  // The same folders are listed with one thread and with four, and the warnings must not depend on
  // which thread finishes first.
  for (Integer threads : {1, 4}) {
    SCOPED_TRACE(threads);
    // A new rig for each pass, so that names and warnings of the first pass cannot reach the
    // second.
    TIndexRig rig;
    rig.Index.SetThreads(threads);
    for (const char* folder : {"one", "two", "locked", "three", "four"}) rig.Paths->Add(tmp.Name(folder));
    ::chmod(tmp.File("locked").c_str(), 0);
    const bool locked = ::access(tmp.File("locked").c_str(), R_OK) != 0;  // not for the super-user
    rig.Build();
    ::chmod(tmp.File("locked").c_str(), 0755);
    // Folder one takes A and B. Folder two then clashes on A, locked cannot be read, and three
    // clashes on B, so the read failure belongs between the two clashes.
    std::vector<std::string> expected{twice("A", "one/A.pas", "two/A.pas")};
    if (locked) expected.push_back("Unable to read the folder \"" + tmp.File("locked") + "\"");
    expected.push_back(twice("B", "one/B.pas", "three/B.pas"));
    EXPECT_EQ(rig.Warnings(), expected);  // four/A.pas is one/A.pas under another name: no warning
  }
}
