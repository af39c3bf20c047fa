// File search, path and hex helpers, on files in a temporary folder.
#include "foundation/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <vector>

#include "TempFolder.h"
#include "foundation/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Files.h"
#include "platform/win/RegistryApi.h"
#include "platform/win/Shell.h"

using namespace foundation;

namespace {

// Names relative to the searched folder, in the order the search gave them.
std::vector<String> Relative(TFileInfoList* list, const String& dir) {
  // Turns "<dir>/sub/b.pas" into "sub/b.pas"; the +1 drops the delimiter. A name without that
  // prefix, as from a search for names alone, passes unchanged. Folders get a closing "/" so that
  // the expected lists can tell them from files.
  std::vector<String> out;
  for (Integer i = 0; i < list->Count(); ++i) {
    String name = list->Items(i)->Filename();
    if (name.rfind(dir + u"/", 0) == 0) name = name.substr(dir.size() + 1);
    out.push_back(name + (list->Items(i)->IsDir() ? u"/" : u""));
  }
  return out;
}

// Gives each test a new folder with six files on three levels and two folders, "sub" and
// "sub/deep". The counts expected in the tests rest on this set, so a file added to SetUp changes
// them.
class FindFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir.Write("a.pas", "unit a;");
    Dir.Write("p.dpr", "program p;");
    Dir.Write("sub/b.pas", "unit b;");
    Dir.Write("sub/q.dpr", "program q;");
    Dir.Write("sub/deep/c.pas", "unit c;");
    Dir.Write("notes.txt", "1234567");
  }
  TTempFolder Dir;
};

TEST_F(FindFilesTest, EachMaskSearchesItsWholeTreeBeforeTheNext) {
  // The mask picks the entries, not the folders searched: "sub" does not
  // match "*.pas" and is searched all the same.
  Dir.Write("x.pas/y.pas", "unit y;");
  Dir.Write("x.pas/z.dpr", "program z;");
  // The three flags ask, in this order, for subfolders to be searched, for folders to be listed
  // and for full paths. Here the folder "x.pas" matches the first mask but stays out of the list,
  // as folders are not wanted.
  TOwned<TFileInfoList> found(FindFiles(Dir.Dir(), u"*.pas;*.dpr", true, false, true));
  std::vector<String> names = Relative(found.get(), Dir.Dir());
  ASSERT_EQ(names.size(), 7u);
  // Cutting after four entries checks the order of the masks: all four "*.pas" files must come
  // before the three "*.dpr" files. Within one mask the order is left open, so each part is sorted
  // before it is compared.
  std::vector<String> units(names.begin(), names.begin() + 4), programs(names.begin() + 4, names.end());
  std::sort(units.begin(), units.end());
  std::sort(programs.begin(), programs.end());
  EXPECT_EQ(units, (std::vector<String>{u"a.pas", u"sub/b.pas", u"sub/deep/c.pas", u"x.pas/y.pas"}));
  EXPECT_EQ(programs, (std::vector<String>{u"p.dpr", u"sub/q.dpr", u"x.pas/z.dpr"}));

  // A folder is listed only when its name matches, and what lies in it
  // follows it at once.
  TOwned<TFileInfoList> withFolders(FindFiles(Dir.Dir(), u"*.pas", true, true, true));
  names = Relative(withFolders.get(), Dir.Dir());
  EXPECT_EQ(std::count(names.begin(), names.end(), u"sub/"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), u"sub/deep/c.pas"), 1);
  auto folder = std::find(names.begin(), names.end(), u"x.pas/");
  ASSERT_NE(folder, names.end());
  // Without an entry after the folder, folder[1] would read past the end of the vector.
  ASSERT_NE(folder + 1, names.end());
  EXPECT_EQ(folder[1], u"x.pas/y.pas");
}

TEST_F(FindFilesTest, FoldersOnlyWhenAskedAndNamesAloneWithoutFullPaths) {
  TOwned<TFileInfoList> files(FindFiles(Dir.Dir(), u"*.*", true, false, true));
  EXPECT_EQ(files->Count(), 6);
  for (Integer i = 0; i < files->Count(); ++i) EXPECT_FALSE(files->Items(i)->IsDir());

  TOwned<TFileInfoList> all(FindFiles(Dir.Dir(), u"*.*", true, true, false));
  // Names without paths do not say where a file lies: "sub/deep/c.pas" comes back as "c.pas". The
  // six files and two folders make eight entries.
  std::vector<String> names = Relative(all.get(), Dir.Dir());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<String>{u"a.pas", u"b.pas", u"c.pas", u"deep/", u"notes.txt", u"p.dpr", u"q.dpr",
                                        u"sub/"}));

  TOwned<TFileInfoList> flat(FindFiles(Dir.Dir(), u"*.*", false, true, true));
  EXPECT_EQ(flat->Count(), 4);  // a.pas, p.dpr, notes.txt, sub
}

TEST_F(FindFilesTest, EntriesCarrySizeAndDates) {
  // The folder is passed with a closing delimiter on purpose, to see that the search does not add
  // a second one.
  TOwned<TFileInfoList> found(FindFiles(Dir.Dir() + u"/", u"notes.txt", false, false, true));
  ASSERT_EQ(found->Count(), 1);
  TFileInfo* info = found->Items(0);
  EXPECT_EQ(info->Filename(), Dir.Dir() + u"/notes.txt");  // no doubled delimiter
  EXPECT_EQ(info->Filesize(), 7);
  // Written just now: within a day of the local clock.
  EXPECT_LT(std::abs(info->ModifiedDate() - Now()), 1.0);
  EXPECT_LT(std::abs(info->CreatedDate() - Now()), 1.0);
}

// Sizes beyond 32 bits keep their high word. The files are sparse: they
// take no room on disk.
TEST_F(FindFilesTest, SizesKeepBothWords) {
  // The second size is the largest that fits the low word. The third has 1 in the high word and 7
  // in the low one, so losing the high word would give 7. The last, 5368709120, would shrink to
  // 1073741824 in the same way.
  const Int64 sizes[] = {0, 4294967295LL, 4294967296LL + 7, 5LL << 30};
  for (Int64 size : sizes) {
    std::string name = "big" + std::to_string(size) + ".bin";
    Dir.Write(name, "");
    // Growing the empty file sets its size without writing any data.
    std::filesystem::resize_file(Dir.File(name), static_cast<uintmax_t>(size));
    TOwned<TFileInfoList> found(FindFiles(Dir.Dir(), UTF8ToString(name), false, false, false));
    ASSERT_EQ(found->Count(), 1) << name;
    EXPECT_EQ(found->Items(0)->Filesize(), size) << name;
    std::filesystem::remove(Dir.File(name));
  }
}

TEST_F(FindFilesTest, TrailingSeparatorAndMissingFolder) {
  // The empty mask after the last semicolon finds nothing and repeats nothing, so the count stays
  // at the six files. A missing folder gives an empty list and no exception.
  TOwned<TFileInfoList> once(FindFiles(Dir.Dir(), u"*.*;", true, false, true));
  EXPECT_EQ(once->Count(), 6);
  TOwned<TFileInfoList> none(FindFiles(Dir.Dir() + u"/missing", u"*.*", true, true, true));
  EXPECT_EQ(none->Count(), 0);
}

TEST_F(FindFilesTest, NeverDescendsIntoLinksToFolders) {
  // A link back to the top would make a walk that follows links go round for ever.
  std::filesystem::create_directory_symlink(Dir.Path(), Dir.File("sub/loop"));
  // The link is listed once, as a folder named "sub/loop/", but nothing below it appears.
  TOwned<TFileInfoList> found(FindFiles(Dir.Dir(), u"*.*", true, true, true));
  std::vector<String> names = Relative(found.get(), Dir.Dir());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<String>{u"a.pas", u"notes.txt", u"p.dpr", u"sub/", u"sub/b.pas", u"sub/deep/",
                                        u"sub/deep/c.pas", u"sub/loop/", u"sub/q.dpr"}));
  // The link says it is one, so that a caller walking folders itself can
  // keep out of it; nothing else in the listing does.
  for (Integer i = 0; i < found->Count(); ++i)
    EXPECT_EQ(found->Items(i)->IsLink(), found->Items(i)->Filename().ends_with(u"/loop")) << found->Items(i)->Filename();
}

// The function returns the token and cuts it, with the separator, from the text it was given. The
// token keeps its blanks while the rest is trimmed: "a ;  b c  " gives "a " and leaves "b c". A
// separator inside single quotes does not cut, and a quote that is never closed runs to the end of
// the text. The quotes themselves go only when Unquote is set.
TEST(SplitFirstToken, CutsAtTheFirstUnquotedSeparator) {
  const struct {
    String Text, Separator;
    bool Unquote;
    String Token, Rest;
  } cases[] = {
      {u"", u";", false, u"", u""},
      {u"abc", u";", false, u"abc", u""},
      {u"a;b;", u";", false, u"a", u"b;"},
      {u"b;", u";", false, u"b", u""},
      {u"a ;  b c  ", u";", false, u"a ", u"b c"},
      {u"'x\\y'\\z", u"\\", false, u"'x\\y'", u"z"},
      {u"'x\\y'\\z", u"\\", true, u"x\\y", u"z"},
      {u"'only", u";", true, u"only", u""},
      {u"a::b", u"::", false, u"a", u"b"},
      {u"ab", u"abc", false, u"ab", u""},  // a separator longer than the text
  };
  for (const auto& c : cases) {
    // The call changes its argument, so it works on a copy of the constant case.
    String text = c.Text;
    EXPECT_EQ(SplitFirstToken(text, c.Separator, c.Unquote), c.Token) << c.Text;
    EXPECT_EQ(text, c.Rest) << c.Text;
  }
}

// Both kinds of slash end the folder part. Only the last extension goes, so "Foo.Bar.pas" gives
// "Foo.Bar", and a dot in a folder name is not taken for an extension.
TEST(ExtractFileNameNoExt, DropsFolderAndLastExtension) {
  EXPECT_EQ(ExtractFileNameNoExt(u"/src/lib/unit.pas"), u"unit");
  EXPECT_EQ(ExtractFileNameNoExt(u"C:\\src\\Foo.Bar.pas"), u"Foo.Bar");
  EXPECT_EQ(ExtractFileNameNoExt(u"name"), u"name");
  EXPECT_EQ(ExtractFileNameNoExt(u"dir.d/name"), u"name");
}

TEST(HexStreams, RoundTripAndEdges) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  EXPECT_EQ(StreamToHex(s.get()), u"");
  // Digits are read in either case, but written back in upper case.
  EXPECT_TRUE(HexToStream(u"0aFF", s.get()));
  EXPECT_EQ(s->Size(), 2);
  EXPECT_EQ(static_cast<const uint8_t*>(s->Memory())[0], 10);
  EXPECT_EQ(static_cast<const uint8_t*>(s->Memory())[1], 255);
  EXPECT_EQ(StreamToHex(s.get()), u"0AFF");  // from the start, whatever the position

  TOwned<TMemoryStream> odd = MakeOwned<TMemoryStream>();
  // Digits are taken in pairs and an odd one at the end is dropped. A lone "7" thus succeeds and
  // writes nothing, while empty text returns false; "414" writes the one byte 41.
  EXPECT_TRUE(HexToStream(u"7", odd.get()));
  EXPECT_EQ(odd->Size(), 0);
  EXPECT_FALSE(HexToStream(u"", odd.get()));
  EXPECT_TRUE(HexToStream(u"414", odd.get()));
  EXPECT_EQ(StreamToHex(odd.get()), u"41");
}

TEST(HexStreams, BadPairRaisesAndKeepsWhatWasWritten) {
  TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
  // Pairs are written as they are read: 01 is in the stream before "zz" raises, and 02 is never
  // reached. A caller that catches the error has a partly filled stream.
  EXPECT_THROW(HexToStream(u"01zz02", s.get()), EConvertError);
  EXPECT_EQ(s->Size(), 1);
}

}  // namespace

namespace {

// Sets an environment variable for one test and puts the old value back.
class TEnvScope {
 public:
  // The old value is copied before setenv runs, as the pointer from getenv may not outlive the
  // change.
  TEnvScope(const char* name, const std::string& value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old, FHad = true;
    ::setenv(name, value.c_str(), 1);
  }
  ~TEnvScope() {
    // A variable that was set but empty is put back as empty; only one that did not exist is
    // removed. FOld alone could not tell the two apart.
    if (FHad) ::setenv(FName, FOld.c_str(), 1);
    else ::unsetenv(FName);
  }

 private:
  // Only the pointer is kept, so the name must outlive the scope. The tests pass string literals.
  const char* FName;
  std::string FOld;
  bool FHad = false;
};

TEST(PathMacros, EveryMacroBecomesItsFolder) {
  TTempFolder tmp;
  // Declared after the folder, so it is destroyed first and the variable stops naming the folder
  // before that goes.
  TEnvScope tmpdir("TMPDIR", tmp.Path());
  // GetAppDir ends in a delimiter but {APP} expands without one, so the expected text needs it
  // taken off.
  const String app = ExcludeTrailingPathDelimiter(GetAppDir());
  // Macro names match in any case, and several may stand in one text. An unknown name or a missing
  // closing brace leaves the text as it was, and backslashes outside the macros are not converted.
  const struct {
    String In, Out;
  } cases[] = {
      {u"{APP}\\name", app + u"\\name"},
      {u"{Tmp}file.txt", tmp.Dir() + u"/file.txt"},  // the macro brings its own delimiter
      {u"{AppData}|{app}", GetUserAppDataDir() + u"|" + app},
      {u"{LocalUserDir}\\Delphi Quillmap\\config.xml", GetPersonalDir() + u"\\Delphi Quillmap\\config.xml"},
      {u"{TarvixUserDir}", GetUserAppDataDir() + u"/Tarvix/V6"},
      {u"{tarvixappdatadir}/x", GetCommonAppDataDir() + u"/Tarvix/V6/x"},
      {u"{Nope} {App", u"{Nope} {App"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandPathMacros(c.In), c.Out) << c.In;
}

TEST(AppPaths, FoldersOfTheExecutableAndTheShell) {
  EXPECT_EQ(GetAppDir(), ExtractFilePath(GetAppExeName()));
  EXPECT_EQ(GetAppDir().back(), u'/');
  EXPECT_TRUE(FileExists(GetAppExeName()));
  // These folders come without a closing delimiter, unlike GetAppDir and GetTempDir, so code that
  // appends a file name must add one.
  for (const String& dir : {GetPersonalDir(), GetUserAppDataDir(), GetCommonAppDataDir()}) {
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), u'/') << dir;
  }
  TTempFolder tmp;
  TEnvScope tmpdir("TMPDIR", tmp.Path());
  EXPECT_EQ(GetTempDir(), tmp.Dir() + u"/");
}

// The base may end in a delimiter or not, and an absolute path ignores it. "../lib/./x.pas" on
// "/work/proj/" climbs out of "proj" and gives "/work/lib/x.pas".
TEST(ExpandRelativePath, JoinsRelativePathsAndCanonicalises) {
  const struct {
    String Path, Base, Out;
  } cases[] = {
      {u"src/Unit1.pas", u"/work/proj", u"/work/proj/src/Unit1.pas"},
      {u"../lib/./x.pas", u"/work/proj/", u"/work/lib/x.pas"},
      {u"/abs/./y/../x.pas", u"/work", u"/abs/x.pas"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandRelativePath(c.Path, c.Base), c.Out) << c.Path;
  // Too long to canonicalise: the joined text stands.
  String longPath = String(300, u'a') + u"/./b";
  // The joined path has 310 characters. The "/./" still in the result shows that it was not
  // canonicalised.
  EXPECT_EQ(ExpandRelativePath(longPath, u"/base"), u"/base/" + longPath);
}

TEST(UserAccountControl, OnOnlyWhenEnableLuaIsANonZeroNumber) {
  TTempFolder dir;
  TEnvScope registry("QUILLMAP_REGISTRY_DIR", dir.Path());
  // Registry data read before the variable changed must be dropped, or the checks below would not
  // start from the empty folder.
  RegistryReload();
  EXPECT_FALSE(IsUserAccountControlOn());  // no key at all
  HKEY key = nullptr;
  // An ASSERT, because the handle is used in the calls that follow.
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", 0,
                           nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            0);
  EXPECT_FALSE(IsUserAccountControlOn());  // key without the value
  DWORD one = 1, zero = 0;
  RegSetValueEx(key, u"EnableLUA", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  EXPECT_TRUE(IsUserAccountControlOn());
  RegSetValueEx(key, u"EnableLUA", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
  EXPECT_FALSE(IsUserAccountControlOn());
  RegCloseKey(key);
  RegistryReload();  // forget the changes; the folder goes with the test
}

TEST(ShellOpen, StartsTheLauncherAndWaitsWhenAsked) {
  TTempFolder dir;
  String doc = dir.Write("doc.txt", "hello");
  String out = dir.Dir() + u"/args.txt";
  String script = dir.Write("launcher.sh", "#!/bin/sh\necho \"$1\" > \"" + UTF8Encode(out) + "\"\nexit 3\n");
  // The script is written as an ordinary file and needs the execute permission before it can be
  // started.
  std::filesystem::permissions(dir.File("launcher.sh"), std::filesystem::perms::owner_all);
  // The launcher holds for the whole process, so the old one is put back at the end. The checks in
  // between are EXPECTs: a failed ASSERT would return early and leave the script in place.
  String old = SetShellLauncher(script);
  EXPECT_EQ(ShellOpen(nullptr, doc, u"", soWait), 3);
  // The file can be read at once, since with soWait the call returned only after the script had
  // ended.
  std::ifstream in(UTF8Encode(out));
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, UTF8Encode(doc));
  // Without soWait the result is 0 for a successful start, not the script's exit code. A missing
  // document or a launcher that cannot be started gives -1.
  EXPECT_EQ(ShellOpen(nullptr, doc, u"", 0), 0);
  EXPECT_EQ(ShellOpen(nullptr, dir.Dir() + u"/missing.txt", u"", 0), -1);
  SetShellLauncher(dir.Dir() + u"/no-such-launcher");
  EXPECT_EQ(ShellOpen(nullptr, doc, u"", soWait), -1);
  SetShellLauncher(old);
}

}  // namespace

namespace {

TEST(FileTimeToDateTime, SameInstantAsTheLocalClockShowsIt) {
  // A file time counts steps of 100 nanoseconds from 1601, and UnixEpoch is 1970 on that scale. In
  // the second case 5000000 steps are half a second. In the third, one step before -86400 seconds
  // is second -86401 plus 999999900 nanoseconds, as the nanoseconds must not be negative.
  constexpr UInt64 StepsPerSecond = 10000000, UnixEpoch = 116444736000000000ULL;
  const struct {
    UInt64 FileTime;
    time_t Seconds;
    long Nanoseconds;
  } cases[] = {
      {UnixEpoch, 0, 0},
      {UnixEpoch + 1700000000 * StepsPerSecond + 5000000, 1700000000, 500000000},
      {UnixEpoch - 86400 * StepsPerSecond - 1, -86401, 999999900},  // before 1970, a step below a second
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(FileTimeToDateTime(c.FileTime), UnixTimeToLocalDateTime(c.Seconds, c.Nanoseconds)) << c.Seconds;
}

}  // namespace
