// Renaming units and rewriting uses clauses over a scan of files in a
// temporary folder: what the files, their names, the model and the log
// hold afterwards, prompts, dummy runs, refusals, and runs whose file
// operations fail at each step.
#include "app/UsesRewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "ScanFixture.h"
#include "app/AppStrings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

using namespace app;
using app_test::TScanRig;

namespace {

// Puts a CR before each LF, so the sources below can be written with \n alone. The input must hold
// no CR of its own: "a\r\n" would come out as "a\r\r\n".
std::string Crlf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Answers the prompts from a script and remembers what was asked.
class TScriptedPrompt : public IRewritePrompt {
 public:
  // The message is stored before an answer is picked, so Asked also counts prompts the script has
  // no answer for. Those get Yes, which is why a test with an empty script sees the matching
  // entries updated.
  TPromptAnswer AskUpdateUses(const String& Message) override {
    Asked.push_back(UTF8Encode(Message));
    if (Answers.empty()) return TPromptAnswer::Yes;
    TPromptAnswer a = Answers.front();
    Answers.erase(Answers.begin());
    return a;
  }
  std::vector<TPromptAnswer> Answers;
  std::vector<std::string> Asked;
};

// The disk, but the k-th move or write (counted from 1) fails, and with
// FailFromThenOn every one after it too (a disk that went away).
class TFailingFiles : public IRewriteFiles {
 public:
  bool FileExists(const String& FileName) override { return FDisk.FileExists(FileName); }
  std::string ReadFile(const String& FileName) override { return FDisk.ReadFile(FileName); }
  // The step is counted before the disk is touched, so an injected failure leaves the file with
  // its old bytes. It shows as an exception here, while a failed move returns false.
  void WriteFile(const String& FileName, std::string_view Bytes) override {
    if (Fails()) throw EInOutError(u"Injected failure");
    FDisk.WriteFile(FileName, Bytes);
  }
  // Fails() stands first because && stops there: the move is counted either way, and a move chosen
  // to fail does not reach the disk.
  bool MoveFile(const String& OldName, const String& NewName) override {
    return !Fails() && FDisk.MoveFile(OldName, NewName);
  }
  // The sorted listing makes the k-th move the same file in every run, which the failing-step test
  // needs to say what had been moved before step k.
  std::vector<String> ListFiles(const String& Folder, const String& Mask) override {
    std::vector<String> names = FDisk.ListFiles(Folder, Mask);
    std::sort(names.begin(), names.end());  // the listing's order is the file system's
    return names;
  }
  // 0 means no injected failure, since Operations is raised before the comparison and so starts at
  // 1.
  int FailAt = 0;
  bool FailFromThenOn = false;
  int Operations = 0;

 private:
  // With FailAt = 5, the fifth call returns true and the sixth false again, so the rewriter can
  // undo its work through the same object. With FailFromThenOn the sixth and later calls return
  // true as well, and the undoing fails too.
  bool Fails() {
    ++Operations;
    return FailAt > 0 && (Operations == FailAt || (FailFromThenOn && Operations > FailAt));
  }
  TDiskRewriteFiles FDisk;
};

// Every file below the folder with its bytes: what a run left behind.
std::map<std::string, std::string> Snapshot(const TTempFolder& dir) {
  std::map<std::string, std::string> files;
  // The key is the path below the folder: cutting size() + 1 characters drops the folder and the
  // separator after it. Directories are not recorded, so an empty folder left behind goes
  // unnoticed.
  for (auto& e : std::filesystem::recursive_directory_iterator(dir.Path()))
    if (e.is_regular_file())
      files[e.path().string().substr(dir.Path().size() + 1)] = dir.Read(e.path().string().substr(dir.Path().size() + 1));
  return files;
}

// A scan of the folder's root file, then rewrites through the rig's files.
struct TRewriteRig : TScanRig {
  TFailingFiles Files;
  TScriptedPrompt Prompt;
  TUsesRewriter Rewriter{Model, Files, Log, &Prompt};

  explicit TRewriteRig(const String& root, bool linkUnits = true, const std::vector<String>& paths = {})
      : TScanRig({root}, paths) {
    // Must be set before Run, as the scan builds the tree by it. Log is cleared after the scan, so
    // LogLines holds just what a rewrite adds.
    Project.FLinkUnits = linkUnits;
    Run();
    Log.Clear();
  }
  TRewriteResult Rename(const String& from, const String& to, TRewriteOptions options = {}) {
    return Rewriter.UpdateUnitNames(from, to, options, TRewriteMode::Rename);
  }
  TRewriteResult Replace(const String& pattern, const String& replacement, TRewriteOptions options = {}) {
    return Rewriter.UpdateUnitNames(pattern, replacement, options, TRewriteMode::SearchAndReplace);
  }
  // Gives null for a name the model has no file for. Entry below does not test for that, so its
  // unit must be one the scan has found.
  foundation::IUnitInfo* Unit(const String& name) const {
    TDelphiFile* f = Model.FindDelphiFile(name);
    return f ? f->FUnitInfo.Get() : nullptr;
  }
  foundation::IUsedUnitInfo* Entry(const String& unit, Integer index) const {
    return Unit(unit)->UsedUnits()->Items(index).Get();
  }
};

// What a new scan of the rewritten files says of every unit: the model
// after a commit must say the same.
struct TUnitFacts {
  std::string Name, File;
  Integer NamePosition;
  // One tuple per used unit in list order: its name, the position of that name, and the position
  // of the file name in its in clause.
  std::vector<std::tuple<std::string, Integer, Integer>> Entries;
  bool operator==(const TUnitFacts&) const = default;
};

std::map<std::string, TUnitFacts> Facts(const TUnitModel& model) {
  std::map<std::string, TUnitFacts> out;
  for (TDelphiFile* f : *model.FDelphiFileList) {
    // Units without a file, such as ones the scan did not find, have no declaration to compare.
    // The previous name is left out of the facts, so a dummy run that sets it can still compare
    // equal.
    if (!f->FUnitInfo || f->FUnitInfo->Filename().empty()) continue;
    TUnitFacts facts{UTF8Encode(f->FUnitInfo->DelphiUnitName()), UTF8Encode(f->FUnitInfo->Filename()),
                     f->FUnitInfo->DelphiUnitNamePosition(), {}};
    for (const auto& e : *f->FUnitInfo->UsedUnits())
      facts.Entries.emplace_back(UTF8Encode(e->DelphiUnitName()), e->Position(), e->InFilePosition());
    out[facts.File] = facts;
  }
  return out;
}

// root is where the root file lies after the rewrite, so a renamed root is given by its new name.
// The comparison covers facts per file, not the shape of the tree, which depends on linkUnits.
void ExpectModelMatchesANewScan(const TRewriteRig& rig, const String& root, const std::vector<String>& paths = {}) {
  TScanRig fresh({root}, paths);
  fresh.Run();
  EXPECT_EQ(Facts(rig.Model), Facts(fresh.Model));
}

class UsesRewriteTest : public ::testing::Test {
 protected:
  // The example of the rename: U uses Foo (with its form) and Baz.
  void WriteExample() {
    // Foo's entry holds the name twice, as unit and as file name, so one rename makes two
    // replacements in a single entry. Baz follows it, so its position shifts by both.
    Dir.Write("U.pas", Crlf("unit U;\ninterface\nuses Foo in 'Foo.pas', Baz;\nimplementation\nend.\n"));
    Dir.Write("Foo.pas", Crlf("unit Foo;\ninterface\nimplementation\nend.\n"));
    Dir.Write("Foo.dfm", "object Form1: TForm1\r\nend\r\n");
    Dir.Write("Baz.pas", Crlf("unit Baz;\ninterface\nimplementation\nend.\n"));
  }
  std::string Path(const std::string& name) const { return Dir.File(name); }

  TTempFolder Dir;
};

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(IsValidUnitName, TakesDottedIdentifiersOnly) {
  // Each part between dots has to be an identifier by itself: Foo.1 fails on the digit that opens
  // its second part, and Foo..Bar, .Foo and Foo. fail on an empty part. U+00D7 is the
  // multiplication sign, which lies among the Latin-1 letters without being one.
  const struct {
    const Char* Name;
    bool Valid;
  } cases[] = {
      {u"Foo", true},        {u"_Foo1", true},      {u"Vcl.Forms", true},  {u"A.B.C_2", true},
      {u"Gr\u00F6\u00DFe", true}, {u"\u03A9mega", true}, {u"", false},     {u"1Foo", false},
      {u"Foo.1", false},     {u"Foo..Bar", false},  {u".Foo", false},      {u"Foo.", false},
      {u"Foo Bar", false},   {u" Foo", false},      {u"Foo\t", false},     {u"src/Foo", false},
      {u"src\\Foo", false},  {u"Foo-Bar", false},   {u"Foo'", false},      {u"Foo\u00D7", false},
      {u"Foo\u00A0", false}, {u"Foo\u2003", false}, {u"Foo\uFFFD", false}, {u"Foo;", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUnitName(c.Name), c.Valid) << UTF8Encode(c.Name);
}

TEST_F(UsesRewriteTest, RenameMovesTheFilesRewritesDeclarationAndEntryAndShiftsTheModel) {
  WriteExample();
  TRewriteRig rig(Dir.Name("U.pas"));
  // Positions count from 0 over the CR LF text. The first two lines take 9 + 11 = 20 characters
  // and "uses " five more, so Foo stands at 25, the F inside the quotes at 33 and Baz at 43.
  ASSERT_EQ(rig.Entry(u"U", 0)->InFilePosition(), 33);
  ASSERT_EQ(rig.Entry(u"U", 1)->Position(), 43);
  // Taken before the rename, so the checks below show that the same object carries the new name
  // instead of a new one replacing it.
  foundation::IUnitInfo* foo = rig.Unit(u"Foo");

  EXPECT_EQ(rig.Rename(u"Foo", u"FooBar"), TRewriteResult::Done);
  EXPECT_TRUE(rig.Prompt.Asked.empty());
  EXPECT_EQ(Dir.Read("U.pas"), Crlf("unit U;\ninterface\nuses FooBar in 'FooBar.pas', Baz;\nimplementation\nend.\n"));
  EXPECT_EQ(Dir.Read("FooBar.pas"), Crlf("unit FooBar;\ninterface\nimplementation\nend.\n"));
  EXPECT_EQ(Dir.Read("FooBar.dfm"), "object Form1: TForm1\r\nend\r\n");
  EXPECT_FALSE(Dir.Exists("Foo.pas"));
  EXPECT_FALSE(Dir.Exists("Foo.dfm"));
  // FooBar is three characters longer. One replacement lies before the file name, so 33 becomes
  // 36; two lie before Baz, so 43 becomes 49.
  EXPECT_EQ(rig.Entry(u"U", 0)->InFilePosition(), 36);
  EXPECT_EQ(rig.Entry(u"U", 1)->Position(), 49);
  EXPECT_EQ(rig.Entry(u"U", 0)->DelphiUnitName(), u"FooBar");
  EXPECT_EQ(foo->DelphiUnitName(), u"FooBar");
  EXPECT_EQ(foo->PreviousUnitName(), u"Foo");
  EXPECT_EQ(foo->Filename(), Dir.Name("FooBar.pas"));
  EXPECT_EQ(rig.Unit(u"Baz")->PreviousUnitName(), u"");

  const std::vector<std::string> log = rig.LogLines();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(Sorted({log[0], log[1]}),
            (std::vector<std::string>{"File \"" + Path("Foo.dfm") + "\" renamed to \"" + Path("FooBar.dfm") + "\"",
                                      "File \"" + Path("Foo.pas") + "\" renamed to \"" + Path("FooBar.pas") + "\""}));
  EXPECT_EQ(log[2], "Updated unit name in \"" + Path("FooBar.pas") + "\" from \"Foo\" to \"FooBar\"");
  EXPECT_EQ(log[3], "Replaced \"Foo\" with \"FooBar\" the uses clause of \"" + Path("U.pas") + "\"");
  EXPECT_EQ(log[4], "Finished - Updated 1 uses clauses");
  ExpectModelMatchesANewScan(rig, Dir.Name("U.pas"));
}

TEST_F(UsesRewriteTest, DummyRunLogsTheSameLinesBetweenBannersAndChangesNothingButPreviousNames) {
  WriteExample();
  const auto before = Snapshot(Dir);
  // Both rigs scan before anything changes, and the dummy run goes first: they share one folder,
  // and the real run renames its files. The real run's log then serves as the expected text
  // between the two banners.
  TRewriteRig real(Dir.Name("U.pas"));
  TRewriteRig dummy(Dir.Name("U.pas"));
  const auto facts = Facts(dummy.Model);
  EXPECT_EQ(dummy.Rename(u"Foo", u"FooBar", {.Dummy = true}), TRewriteResult::Done);
  EXPECT_EQ(Snapshot(Dir), before);
  EXPECT_EQ(Facts(dummy.Model), facts);
  EXPECT_EQ(dummy.Unit(u"Foo")->PreviousUnitName(), u"Foo");
  // Counts attempts, not effects, so even a write of unchanged bytes would show.
  EXPECT_EQ(dummy.Files.Operations, 0);

  real.Rename(u"Foo", u"FooBar");
  std::vector<std::string> expected = real.LogLines();
  expected.insert(expected.begin(), "THIS IS A DUMMY RUN. NO FILES WILL BE UPDATED!");
  expected.push_back("THIS WAS A DUMMY RUN. NO FILES WERE UPDATED!");
  EXPECT_EQ(dummy.LogLines(), expected);
}

TEST_F(UsesRewriteTest, HistoryCopiesAreRenamedWithTheirEndings) {
  WriteExample();
  Dir.Write("__history/Foo.pas.~1~", "one");
  Dir.Write("__history/Foo.pas.~2~", "two");
  Dir.Write("__history/Foo.dfm.~1~", "form");
  // Near misses: the name before the ~1~ ending is Foo.pas.bak, not Foo.pas, and the file beside
  // the unit has an ending other than a unit's. Neither may move.
  Dir.Write("__history/Foo.pas.bak.~1~", "not a copy of Foo.pas");
  Dir.Write("Foo.pas.bak", "not a unit file");
  TRewriteRig rig(Dir.Name("U.pas"));
  EXPECT_EQ(rig.Rename(u"Foo", u"FooBar", {.History = true}), TRewriteResult::Done);
  EXPECT_EQ(Dir.Read("__history/FooBar.pas.~1~"), "one");
  EXPECT_EQ(Dir.Read("__history/FooBar.pas.~2~"), "two");
  EXPECT_EQ(Dir.Read("__history/FooBar.dfm.~1~"), "form");
  EXPECT_TRUE(Dir.Exists("__history/Foo.pas.bak.~1~"));
  EXPECT_TRUE(Dir.Exists("Foo.pas.bak"));
  EXPECT_TRUE(rig.Logged("History File \"" + Path("__history/Foo.pas.~2~") + "\" renamed to \"" +
                         Path("__history/FooBar.pas.~2~") + "\""));
  // Without the option the copies stay.
  TRewriteRig again(Dir.Name("U.pas"));
  EXPECT_EQ(again.Rename(u"FooBar", u"Qux"), TRewriteResult::Done);
  EXPECT_TRUE(Dir.Exists("__history/FooBar.pas.~1~"));
}

TEST_F(UsesRewriteTest, EntriesAreFoundInAnyCaseAndBehindAFolderOfTheirFileName) {
  Dir.Write("U.pas", Crlf("unit U;\ninterface\nuses foo in 'src\\Foo.pas', Baz;\nimplementation\nend.\n"));
  Dir.Write("src/Foo.pas", Crlf("unit Foo;\ninterface\nimplementation\nend.\n"));
  Dir.Write("Baz.pas", Crlf("unit Baz;\ninterface\nimplementation\nend.\n"));
  // The entry's lower-case foo takes the new name as given. In the quoted file name the part after
  // the last backslash is replaced, while the folder src stays.
  TRewriteRig rig(Dir.Name("U.pas"), true, {Dir.Name("src")});
  EXPECT_EQ(rig.Rename(u"Foo", u"FooBar"), TRewriteResult::Done);
  EXPECT_EQ(Dir.Read("U.pas"),
            Crlf("unit U;\ninterface\nuses FooBar in 'src\\FooBar.pas', Baz;\nimplementation\nend.\n"));
  EXPECT_EQ(Dir.Read("src/FooBar.pas"), Crlf("unit FooBar;\ninterface\nimplementation\nend.\n"));
  ExpectModelMatchesANewScan(rig, Dir.Name("U.pas"), {Dir.Name("src")});
}

TEST_F(UsesRewriteTest, TwoMatchesOfOneClauseWithDifferentLengthChangesAreBothRewritten) {
  Dir.Write("U.pas", Crlf("unit U;\ninterface\nuses Alpha, Banana, Cherry;\nimplementation\nuses Banana2;\nend.\n"));
  for (const char* name : {"Alpha", "Banana", "Cherry", "Banana2"})
    Dir.Write(std::string(name) + ".pas", Crlf("unit " + std::string(name) + ";\ninterface\nimplementation\nend.\n"));
  TRewriteRig rig(Dir.Name("U.pas"));
  // The pattern is case-sensitive: Alpha has one small a and gains one character, Banana has three
  // and gains three. So Banana moves by 1, while Cherry and the second clause move by 4.
  EXPECT_EQ(rig.Replace(u"a", u"aa"), TRewriteResult::Done);
  EXPECT_EQ(Dir.Read("U.pas"),
            Crlf("unit U;\ninterface\nuses Alphaa, Baanaanaa, Cherry;\nimplementation\nuses Baanaanaa2;\nend.\n"));
  EXPECT_EQ(Dir.Read("Baanaanaa.pas"), Crlf("unit Baanaanaa;\ninterface\nimplementation\nend.\n"));
  // Counts entries, not clauses: Alpha, Banana and Banana2 lie in two clauses.
  EXPECT_TRUE(rig.Logged("Finished - Updated 3 uses clauses"));
  ExpectModelMatchesANewScan(rig, Dir.Name("U.pas"));
}

TEST_F(UsesRewriteTest, AUnitUsingItselfGetsDeclarationAndEntryInOneFile) {
  Dir.Write("Foo.pas", Crlf("unit Foo;\ninterface\nuses Foo, Baz;\nimplementation\nend.\n"));
  Dir.Write("Baz.pas", Crlf("unit Baz;\ninterface\nimplementation\nend.\n"));
  // The root file itself is renamed, and its declaration and its entry both change in the one text
  // that moves. The new scan must therefore start at FooBar.pas.
  TRewriteRig rig(Dir.Name("Foo.pas"));
  EXPECT_EQ(rig.Rename(u"Foo", u"FooBar"), TRewriteResult::Done);
  EXPECT_EQ(Dir.Read("FooBar.pas"), Crlf("unit FooBar;\ninterface\nuses FooBar, Baz;\nimplementation\nend.\n"));
  ExpectModelMatchesANewScan(rig, Dir.Name("FooBar.pas"));
}

TEST_F(UsesRewriteTest, AnEntryShownAtTwoNodesIsAskedAboutAndReplacedOnce) {
  Dir.Write("R.pas", Crlf("unit R;\ninterface\nuses A, B;\nimplementation\nend.\n"));
  Dir.Write("A.pas", Crlf("unit A;\ninterface\nuses U;\nimplementation\nend.\n"));
  Dir.Write("B.pas", Crlf("unit B;\ninterface\nuses U;\nimplementation\nend.\n"));
  Dir.Write("U.pas", Crlf("unit U;\ninterface\nuses Foo;\nimplementation\nend.\n"));
  Dir.Write("Foo.pas", Crlf("unit Foo;\ninterface\nimplementation\nend.\n"));
  TRewriteRig rig(Dir.Name("R.pas"), false);  // U's subtree under A and under B
  // The script is empty, so the one prompt gets Yes. Asking or counting per node instead of per
  // entry would give two prompts and a count of 2, as U stands under both A and B.
  EXPECT_EQ(rig.Rename(u"Foo", u"Quux", {.Prompt = true}), TRewriteResult::Done);
  EXPECT_EQ(rig.Prompt.Asked, (std::vector<std::string>{"Update the uses clause in \"" + Path("U.pas") + "\"?"}));
  EXPECT_EQ(Dir.Read("U.pas"), Crlf("unit U;\ninterface\nuses Quux;\nimplementation\nend.\n"));
  EXPECT_TRUE(rig.Logged("Finished - Updated 1 uses clauses"));
  ExpectModelMatchesANewScan(rig, Dir.Name("R.pas"));
}

TEST_F(UsesRewriteTest, PromptsAnswerPerEntryAndTheFocusComesBack) {
  Dir.Write("R.pas", Crlf("unit R;\ninterface\nuses A, B, C;\nimplementation\nend.\n"));
  for (const char* u : {"A", "B", "C"})
    Dir.Write(std::string(u) + ".pas", Crlf("unit " + std::string(u) + ";\ninterface\nuses Foo;\nimplementation\nend.\n"));
  Dir.Write("Foo.pas", Crlf("unit Foo;\ninterface\nimplementation\nend.\n"));
  TRewriteRig rig(Dir.Name("R.pas"), false);
  PUnitNode focused = rig.Store.GetFirst();
  rig.Store.SelectNodeEx(focused, TSelectScroll::None);
  // R's clause lists A, B, C, and the prompts follow that order: No leaves A as it is, Yes to All
  // updates B and covers C without a third question.
  rig.Prompt.Answers = {TPromptAnswer::No, TPromptAnswer::YesToAll};
  EXPECT_EQ(rig.Rename(u"Foo", u"Quux", {.Prompt = true}), TRewriteResult::Done);
  EXPECT_EQ(rig.Prompt.Asked.size(), 2u);  // Yes to All asks no more
  EXPECT_NE(Dir.Read("A.pas").find("uses Foo;"), std::string::npos);
  EXPECT_NE(Dir.Read("B.pas").find("uses Quux;"), std::string::npos);
  EXPECT_NE(Dir.Read("C.pas").find("uses Quux;"), std::string::npos);
  EXPECT_EQ(rig.Store.FocusedNode(), focused);
}

TEST_F(UsesRewriteTest, CancelAtTheFirstPromptChangesNothing) {
  WriteExample();
  const auto before = Snapshot(Dir);
  TRewriteRig rig(Dir.Name("U.pas"));
  const auto facts = Facts(rig.Model);
  rig.Prompt.Answers = {TPromptAnswer::Cancel};
  EXPECT_EQ(rig.Rename(u"Foo", u"FooBar", {.Prompt = true}), TRewriteResult::Cancelled);
  EXPECT_EQ(Snapshot(Dir), before);
  EXPECT_EQ(Facts(rig.Model), facts);
  // Unlike a dummy run, a cancelled run leaves no previous name behind.
  EXPECT_EQ(rig.Unit(u"Foo")->PreviousUnitName(), u"");
  EXPECT_EQ(rig.LogLines().back(), "Cancelled - no files were updated");
}

TEST_F(UsesRewriteTest, RunsThatCannotBeDoneWholeAreRefusedBeforeAnyChange) {
  const struct {
    const char* What;
    std::string Extra;  // a file written before the scan
    bool Replace;
    const Char* From;
    const Char* To;
    // Empty where the wording is not checked. Replacing o by a space turns Foo into F and two
    // spaces; omega does not fit the code page of Foo.pas, which has no byte order mark;
    // FooBar.dfm blocks the rename though FooBar.pas is free.
    std::string Reason;
  } cases[] = {
      {"invalid result", "", true, u"o", u" ", "\"F  \" is not a valid unit name"},
      {"invalid name", "", false, u"Foo", u"Foo/Bar", "\"Foo/Bar\" is not a valid unit name"},
      {"name the encoding cannot hold", "", false, u"Foo", u"Foo\u03C9",
       "\"" + Dir.File("Foo.pas") + "\" cannot hold the name \"Foo\xCF\x89\" in its encoding"},
      {"target exists", "FooBar.dfm", false, u"Foo", u"FooBar",
       "Unable to rename \"" + Dir.File("Foo.dfm") + "\" to \"" + Dir.File("FooBar.dfm") + "\" as that file exists"},
      {"bad pattern", "", true, u"(", u"x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // The cases share one folder, so it is emptied and refilled before each; otherwise the extra
    // FooBar.dfm would stay for the case after it.
    std::filesystem::remove_all(Dir.Path());
    std::filesystem::create_directories(Dir.Path());
    WriteExample();
    if (!c.Extra.empty()) Dir.Write(c.Extra, "already there");
    const auto before = Snapshot(Dir);
    TRewriteRig rig(Dir.Name("U.pas"));
    const auto facts = Facts(rig.Model);
    const TRewriteResult result = c.Replace ? rig.Replace(c.From, c.To) : rig.Rename(c.From, c.To);
    EXPECT_EQ(result, TRewriteResult::Refused);
    EXPECT_EQ(Snapshot(Dir), before);
    EXPECT_EQ(Facts(rig.Model), facts);
    const std::vector<std::string> log = rig.LogLines();
    ASSERT_GE(log.size(), 2u);
    if (!c.Reason.empty()) EXPECT_EQ(log[log.size() - 2], c.Reason);
    EXPECT_EQ(log.back(), "Stopped - no files were updated");
  }
}

TEST_F(UsesRewriteTest, ADeclarationChangedSinceTheScanKeepsItsFilesWhileEntriesAreRewritten) {
  WriteExample();
  TRewriteRig rig(Dir.Name("U.pas"));
  // The new text has the same length, so the declaration's position still points at a name, but it
  // reads Fox. The rewriter leaves that file and its form alone, and still rewrites U's entry,
  // whose text is as scanned.
  Dir.Write("Foo.pas", Crlf("unit Fox;\ninterface\nimplementation\nend.\n"));
  EXPECT_EQ(rig.Rename(u"Foo", u"FooBar"), TRewriteResult::Done);
  EXPECT_TRUE(rig.Logged("\"" + Path("Foo.pas") + "\" not updated as the text has been changed from \"Foo\" to \"Fox\""));
  EXPECT_TRUE(Dir.Exists("Foo.pas"));
  EXPECT_TRUE(Dir.Exists("Foo.dfm"));
  EXPECT_EQ(Dir.Read("U.pas"), Crlf("unit U;\ninterface\nuses FooBar in 'FooBar.pas', Baz;\nimplementation\nend.\n"));
  EXPECT_EQ(rig.Unit(u"Foo")->DelphiUnitName(), u"Foo");
  EXPECT_EQ(rig.Unit(u"Foo")->PreviousUnitName(), u"");
}

// Each encoding and line-break form keeps every byte outside the names:
// the mark, the breaks, text the code page holds, and what follows a NUL.
TEST_F(UsesRewriteTest, FilesKeepTheirBytesOutsideTheReplacedNames) {
  // fUtf16LE and fUtf16BE come last, as the NUL below is chosen by form >= fUtf16LE.
  enum TForm { fAnsi, fUtf8, fUtf16LE, fUtf16BE };
  auto encode = [](const std::string& utf8, TForm form) {
    const String text = UTF8ToString(utf8);
    std::string out;
    switch (form) {
      case fAnsi: out = StringToAnsi(text); break;
      case fUtf8: out = "\xEF\xBB\xBF" + utf8; break;
      case fUtf16LE: out = "\xFF\xFE"; AppendUTF16Bytes(out, text, false); break;
      case fUtf16BE: out = "\xFE\xFF"; AppendUTF16Bytes(out, text, true); break;
    }
    return out;
  };
  auto uText = [](const std::string& name, const std::string& br) {
    // The three non-ASCII characters stand before the clause and take 2, 2 and 3 bytes in UTF-8,
    // so byte offsets run 4 ahead of character positions there. The literal is split before "e"
    // because a hex escape would take that letter as a further digit.
    return "unit U;" + br + "{ Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC }" + br + "interface" + br + "uses " + name +
           ", Baz;" + br + "implementation" + br + "end.";
  };
  // The length 20 is given because the text starts with a NUL, where a plain C string would end.
  // It holds a Foo that must stay, a lone CR and the byte FF, which UTF-8 does not allow.
  const std::string tail = std::string("\0after the NUL Foo\r\xFF", 20);
  for (TForm form : {fAnsi, fUtf8, fUtf16LE, fUtf16BE}) {
    for (const std::string br : {"\r\n", "\n", "\r"}) {
      SCOPED_TRACE(std::to_string(form) + (br == "\r\n" ? " CR LF" : br == "\n" ? " LF" : " CR"));
      std::filesystem::remove_all(Dir.Path());
      std::filesystem::create_directories(Dir.Path());
      // A UTF-16 NUL is two bytes, so one zero byte goes in front. That makes 21 bytes, so the
      // file also ends in half a unit.
      const std::string nul = form >= fUtf16LE ? std::string(1, '\0') + tail : tail;
      Dir.Write("U.pas", encode(uText("Foo", br), form) + nul);
      Dir.Write("Foo.pas", "unit Foo;\ninterface\nimplementation\nend.\n");
      Dir.Write("Baz.pas", "unit Baz;\ninterface\nimplementation\nend.\n");
      TRewriteRig rig(Dir.Name("U.pas"));
      EXPECT_EQ(rig.Rename(u"Foo", u"Fo\u00F6B\u00E4r"), TRewriteResult::Done);
      EXPECT_EQ(Dir.Read("U.pas"), encode(uText("Fo\xC3\xB6" "B\xC3\xA4r", br), form) + nul);
      // The file name is checked in UTF-8 and the content in the code page: Foo.pas has no mark,
      // so the two accented letters are written as the single bytes F6 and E4.
      EXPECT_EQ(Dir.Read("Fo\xC3\xB6" "B\xC3\xA4r.pas"), "unit Fo\xF6" "B\xE4r;\ninterface\nimplementation\nend.\n");
      ExpectModelMatchesANewScan(rig, Dir.Name("U.pas"));
    }
  }
}

TEST_F(UsesRewriteTest, FilesWithoutAChangedNameAreNotWritten) {
  WriteExample();
  Dir.Write("Other.pas", Crlf("unit Other;\ninterface\nuses Baz;\nimplementation\nend.\n"));
  Dir.Write("U.pas", Crlf("unit U;\ninterface\nuses Foo in 'Foo.pas', Baz, Other;\nimplementation\nend.\n"));
  TRewriteRig rig(Dir.Name("U.pas"));
  const auto other = std::filesystem::last_write_time(Dir.File("Baz.pas"));
  EXPECT_EQ(rig.Rename(u"Foo", u"FooBar"), TRewriteResult::Done);
  EXPECT_EQ(rig.Files.Operations, 4);  // two moves, two writes
  EXPECT_EQ(std::filesystem::last_write_time(Dir.File("Baz.pas")), other);
}

// Five files (Foo.pas, Foo.dfm, its history copy, and two units using
// Foo): whichever move or write fails, every file ends with its own bytes
// under its own name, and the log says so for each.
TEST_F(UsesRewriteTest, AFailingStepPutsEveryFileBack) {
  auto write = [&] {
    Dir.Write("R.pas", Crlf("unit R;\ninterface\nuses Foo, U2;\nimplementation\nend.\n"));
    Dir.Write("U2.pas", Crlf("unit U2;\ninterface\nuses Foo;\nimplementation\nend.\n"));
    Dir.Write("Foo.pas", Crlf("unit Foo;\ninterface\nimplementation\nend.\n"));
    Dir.Write("Foo.dfm", "form");
    Dir.Write("__history/Foo.pas.~1~", "copy");
  };
  write();
  const auto before = Snapshot(Dir);
  int operations = 0;
  {
    TRewriteRig probe(Dir.Name("R.pas"));
    probe.Rename(u"Foo", u"FooBar", {.History = true});
    operations = probe.Files.Operations;
  }
  ASSERT_EQ(operations, 6);  // three moves, three writes
  for (int k = 1; k <= operations; ++k) {
    SCOPED_TRACE("failing step " + std::to_string(k));
    std::filesystem::remove_all(Dir.Path());
    std::filesystem::create_directories(Dir.Path());
    write();
    TRewriteRig rig(Dir.Name("R.pas"));
    const auto facts = Facts(rig.Model);
    // The undo steps go through the same counter, but k has passed by then, so they succeed.
    rig.Files.FailAt = k;
    EXPECT_EQ(rig.Rename(u"Foo", u"FooBar", {.History = true}), TRewriteResult::Restored);
    EXPECT_EQ(Snapshot(Dir), before);
    EXPECT_EQ(Facts(rig.Model), facts);
    const std::vector<std::string> log = rig.LogLines();
    EXPECT_EQ(log.back(), "Stopped - no files were updated");
    // Each file the run had changed is named once it is back: the moves
    // (by the listing's order) and the writes (by the tree's order) made
    // before the failing step.
    const std::vector<std::string> moves = {Path("Foo.dfm"), Path("Foo.pas"), Path("__history/Foo.pas.~1~")};
    const std::vector<std::string> writes = {"", Path("R.pas"), Path("U2.pas")};  // FooBar.pas: named by its move
    std::vector<std::string> expected;
    for (int m = 0; m < std::min(k - 1, 3); ++m) expected.push_back("Restored \"" + moves[m] + "\"");
    // Steps 4 to 6 write, so k - 4 writes were done: k = 5 gives FooBar.pas alone, whose empty
    // entry is skipped, and k = 6 adds R.pas. U2.pas is step 6 itself, so it has nothing to
    // restore.
    for (int w = 0; w < k - 4; ++w)
      if (!writes[w].empty()) expected.push_back("Restored \"" + writes[w] + "\"");
    std::vector<std::string> restored;
    for (const std::string& l : log)
      if (l.starts_with("Restored \"")) restored.push_back(l);
    EXPECT_EQ(Sorted(restored), Sorted(expected));
  }
  // A disk that goes away for good: what cannot be put back is named.
  std::filesystem::remove_all(Dir.Path());
  std::filesystem::create_directories(Dir.Path());
  write();
  TRewriteRig rig(Dir.Name("R.pas"));
  // Three moves and the first write succeed, the second write fails, and so does everything tried
  // afterwards: the moved files keep their new names.
  rig.Files.FailAt = 5;
  rig.Files.FailFromThenOn = true;
  EXPECT_EQ(rig.Rename(u"Foo", u"FooBar", {.History = true}), TRewriteResult::NotRestored);
  EXPECT_TRUE(rig.Logged("Unable to restore \"" + Path("__history/Foo.pas.~1~") + "\": it could not be renamed back from \"" +
                         Path("__history/FooBar.pas.~1~") + "\""));
  EXPECT_EQ(rig.LogLines().back(), "Stopped - not every file could be restored");
}

TEST_F(UsesRewriteTest, AParentFileGoneSinceTheScanIsPassedOverWithAWarning) {
  WriteExample();
  TRewriteRig rig(Dir.Name("U.pas"));
  // Scanned but deleted before the run: the warning replaces the rewrite of that file, and Foo's
  // own files are still renamed. The model keeps U's positions, as no text was changed.
  std::filesystem::remove(Dir.File("U.pas"));
  EXPECT_EQ(rig.Rename(u"Foo", u"FooBar"), TRewriteResult::Done);
  EXPECT_TRUE(rig.Logged("Unable to find file \"" + Path("U.pas") + "\""));
  EXPECT_EQ(rig.LogLines().back(), "Finished - Updated 0 uses clauses");
  EXPECT_TRUE(Dir.Exists("FooBar.pas"));
  EXPECT_EQ(rig.Entry(u"U", 1)->Position(), 43);  // the file did not change
}
