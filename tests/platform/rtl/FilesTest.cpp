/*
 * Checks the handling of file names as text and then the work on real files and folders. The
 * FilePaths tests compare strings with tables and touch the system only to ask for the current
 * folder. The FilesTest tests first build their files in a temporary folder, through the fixture,
 * std::filesystem or POSIX calls, and then ask for them in another case or with backslashes.
 * Searches go through Listing where only the set of names matters, and through a loop of their own
 * where order or the record's fields matter.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"

#include "TempFolder.h"

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so each test starts with a Tmp of its
// own and the names used in one cannot clash with those in another.
class FilesTest : public ::testing::Test {
 protected:
  // Goes straight to std::filesystem, so the folder gets exactly the case written here, without
  // the lookup under test taking part. Missing parents are made as well, and a folder that exists
  // already is no error.
  void MkDir(const std::string& rel) const { std::filesystem::create_directories(Tmp.File(rel)); }
  TTempFolder Tmp;
};

// Collects the names a search finds. The do loop uses the record before it asks for the next one,
// because FindFirst has already filled in the first match. A set drops the order, so tables need
// not know it. A search that fails gives an empty set, whether the folder is missing or nothing
// matched; tests that need to tell these apart look at the result code instead.
std::set<String> Listing(const String& path, Integer attr) {
  std::set<String> names;
  TSearchRec sr;
  if (FindFirst(path, attr, sr) == 0) {
    do names.insert(sr.Name);
    while (FindNext(sr) == 0);
    FindClose(sr);
  }
  return names;
}

}  // namespace

// In each row Path followed by FileName gives back Name, so no character is lost or doubled. Dir
// is Path without its last delimiter, except where removing it would change the meaning: "/" and
// "C:\" stay whole. The extension is sought in the last name alone, so "dir.x/name" has none,
// while ".bashrc" is nothing but extension.
TEST(FilePaths, TakingPathsApartAcceptsBothDelimiters) {
  struct TCase {
    const char16_t* Name;
    const char16_t* Path;
    const char16_t* Dir;
    const char16_t* FileName;
    const char16_t* Ext;
  } cases[] = {
      {u"/a/b/c.pas", u"/a/b/", u"/a/b", u"c.pas", u".pas"},
      {u"src\\sub\\unit1.PAS", u"src\\sub\\", u"src\\sub", u"unit1.PAS", u".PAS"},
      {u"C:\\Projects\\app.dpr", u"C:\\Projects\\", u"C:\\Projects", u"app.dpr", u".dpr"},
      {u"mixed/dir\\name.inc", u"mixed/dir\\", u"mixed/dir", u"name.inc", u".inc"},
      {u"c.pas", u"", u"", u"c.pas", u".pas"},
      {u"/c", u"/", u"/", u"c", u""},
      {u"a//b", u"a//", u"a//", u"b", u""},  // a doubled delimiter stays whole
      {u"dir.x/name", u"dir.x/", u"dir.x", u"name", u""},
      {u".bashrc", u"", u"", u".bashrc", u".bashrc"},
      {u"archive.tar.gz", u"", u"", u"archive.tar.gz", u".gz"},
      // A drive's colon ends the path, and a drive's root keeps its delimiter.
      {u"C:file.txt", u"C:", u"C:", u"file.txt", u".txt"},
      {u"C:\\file.txt", u"C:\\", u"C:\\", u"file.txt", u".txt"},
      {u"d:", u"d:", u"d:", u"", u""},
      {u"ab:c.txt", u"", u"", u"ab:c.txt", u".txt"},  // not a drive: a name with a colon
      {u"", u"", u"", u"", u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Name));
    EXPECT_EQ(ExtractFilePath(c.Name), c.Path);
    EXPECT_EQ(ExtractFileDir(c.Name), c.Dir);
    EXPECT_EQ(ExtractFileName(c.Name), c.FileName);
    EXPECT_EQ(ExtractFileExt(c.Name), c.Ext);
  }
}

TEST(FilePaths, ChangingExtensionsAndTrailingDelimiters) {
  EXPECT_EQ(ChangeFileExt(u"a/b.pas", u".dcu"), u"a/b.dcu");
  // The last dot here belongs to the folder. A plain search for it would cut off "/c" too and give
  // "a.pas".
  EXPECT_EQ(ChangeFileExt(u"a.b/c", u".pas"), u"a.b/c.pas");
  EXPECT_EQ(ChangeFileExt(u"x.tar.gz", u""), u"x.tar");
  EXPECT_EQ(ChangeFileExt(u"dir\\unit", u".pas"), u"dir\\unit.pas");
  // The two functions are not inverses at the edges. Excluding turns "/" into an empty string, and
  // including turns an empty string into "/", so a caller who adds a delimiter to an empty folder
  // name gets the root and not the current folder.
  struct TCase {
    const char16_t* In;
    const char16_t* Included;
    const char16_t* Excluded;
  } cases[] = {
      {u"/a/b", u"/a/b/", u"/a/b"}, {u"/a/b/", u"/a/b/", u"/a/b"}, {u"c:\\x\\", u"c:\\x\\", u"c:\\x"},
      {u"/", u"/", u""},            {u"", u"/", u""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(IncludeTrailingPathDelimiter(c.In), c.Included);
    EXPECT_EQ(ExcludeTrailingPathDelimiter(c.In), c.Excluded);
  }
}

// The path is settled part by part: in "/a/b/../c/./d.pas" the ".." takes back "b" and the "."
// adds nothing, which leaves "/a/c/d.pas". At a root there is nothing to take back, so "/../.." is
// "/". After a drive without a root the folder above is unknown, so a leading ".." has to stay:
// "C:..\a\..\b" loses only "a" and becomes "C:../b".
TEST(FilePaths, ExpandFileNameResolvesDotsAndBackslashes) {
  struct TCase {
    const char16_t* In;
    const char16_t* Out;
  } cases[] = {
      {u"/a/b/../c/./d.pas", u"/a/c/d.pas"},
      {u"/a\\b\\..\\unit.pas", u"/a/unit.pas"},
      {u"/a//b", u"/a/b"},
      {u"/../..", u"/"},
      {u"/a/b/", u"/a/b/"},
      // Already expanded, or only nearly so.
      {u"/", u"/"},
      {u"/a/.b/..c/d.pas", u"/a/.b/..c/d.pas"},
      {u"/a/b/.", u"/a/b"},
      {u"/a/..", u"/"},
      {u"//a", u"/a"},
      {u"/a/b//", u"/a/b/"},
      {u"", u""},
      // A drive is an absolute start of its own.
      {u"C:\\Projects\\src\\..\\app.dpr", u"C:/Projects/app.dpr"},
      {u"c:\\", u"c:/"},
      {u"C:\\..", u"C:/"},
      {u"C:src\\.\\unit.pas", u"C:src/unit.pas"},  // the drive's own current folder, unknown here
      {u"C:..\\a\\..\\b", u"C:../b"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ExpandFileName(c.In), c.Out) << UTF8Encode(c.In);
  // A relative name is put after the current folder. Including the delimiter gives exactly one
  // between the two parts, even when the current folder is the root and ends in one already.
  EXPECT_EQ(ExpandFileName(u"x\\y.pas"), IncludeTrailingPathDelimiter(GetCurrentDir()) + u"x/y.pas");
}

// Only the part of Base up to its last delimiter counts, so "main.dpr" is ignored. Each base
// folder that Dest does not share costs one "../": from "/p/src/" to "/q/u.pas" neither "p" nor
// "src" is shared, hence "../../q/u.pas". A computed result is written with "/", whereas a Dest
// without a shared root comes back exactly as given, backslashes included.
TEST(FilePaths, ExtractRelativePathWalksUpAndDown) {
  struct TCase {
    const char16_t* Base;
    const char16_t* Dest;
    const char16_t* Rel;
  } cases[] = {
      {u"/p/src/", u"/p/src/unit.pas", u"unit.pas"},
      {u"/p/src/main.dpr", u"/p/lib/x/u.pas", u"../lib/x/u.pas"},
      {u"/p/src/", u"/q/u.pas", u"../../q/u.pas"},
      {u"C:\\p\\src\\", u"C:\\p\\lib\\u.pas", u"../lib/u.pas"},
      {u"/p/", u"rel/u.pas", u"rel/u.pas"},  // no shared root: unchanged
      {u"C:\\P\\Src\\", u"c:\\p\\src\\lib\\u.pas", u"lib/u.pas"},  // folders match without case
      {u"C:\\p\\", u"D:\\p\\u.pas", u"D:\\p\\u.pas"},            // another drive: unchanged
      {u"C:\\p\\", u"/p/u.pas", u"/p/u.pas"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ExtractRelativePath(c.Base, c.Dest), c.Rel) << UTF8Encode(c.Dest);
}

// The lookup works along the path: folders that are found take their case from the disk, and the
// rest stays as the caller wrote it. So "src/New.pas" becomes "Src/New.pas", which would put a new
// file into the existing folder and not into a second one named "src".
TEST_F(FilesTest, CaseInsensitiveLookupFindsTheFileAsItIsOnDisk) {
  MkDir("Src");
  Tmp.Write("Src/Unit1.PAS", "x");
  String expected = Tmp.Name("Src/Unit1.PAS");
  EXPECT_EQ(ResolvePathCase(Tmp.Name("src\\unit1.pas")), expected);
  EXPECT_EQ(ResolvePathCase(Tmp.Name("SRC/UNIT1.pas")), expected);
  EXPECT_EQ(ResolvePathCase(expected), expected);
  EXPECT_TRUE(FileExists(Tmp.Name("src\\unit1.pas")));
  EXPECT_TRUE(DirectoryExists(Tmp.Name("sRC")));
  // What cannot be found stays as written, so the result can name a new file.
  EXPECT_EQ(ResolvePathCase(Tmp.Name("src/New.pas")), Tmp.Name("Src/New.pas"));
  EXPECT_EQ(ResolvePathCase(Tmp.Name("nothing/here.pas")), Tmp.Name("nothing/here.pas"));
  EXPECT_FALSE(FileExists(Tmp.Name("src/unit2.pas")));
  // Case only: names the locale collation would also take as equal are
  // different files.
  Tmp.Write("Src/Stra\xC3\x9F" "e.pas", "x");
  // The literal is split after \x9F because a hex escape takes in all hex digits that follow it,
  // and the "E" of the extension's stem would count as one.
  EXPECT_TRUE(FileExists(Tmp.Name("SRC/STRA\xC3\x9F" "E.PAS")));
  EXPECT_FALSE(FileExists(Tmp.Name("src/strasse.pas")));
}

TEST_F(FilesTest, CaseInsensitiveLookupPrefersTheExactName) {
  MkDir("d");
  // These two writes make two files only where the file system itself tells case apart, which this
  // test needs.
  Tmp.Write("d/Unit.pas", "x");
  Tmp.Write("d/unit.pas", "x");
  EXPECT_EQ(ResolvePathCase(Tmp.Name("d/unit.pas")), Tmp.Name("d/unit.pas"));
  EXPECT_EQ(ResolvePathCase(Tmp.Name("d/Unit.pas")), Tmp.Name("d/Unit.pas"));
  // Neither file has this exact name, so the order decides: "U" is 0x55 and "u" is 0x75, which
  // puts "Unit.pas" first. A fixed order keeps the answer from depending on how the folder happens
  // to list its entries.
  EXPECT_EQ(ResolvePathCase(Tmp.Name("d/UNIT.PAS")), Tmp.Name("d/Unit.pas"));  // first in name order
}

TEST_F(FilesTest, RelativePathsResolveAgainstTheCurrentFolder) {
  MkDir("Work/Lib");
  Tmp.Write("Work/Lib/A.inc", "x");
  // The current folder belongs to the whole process, not to the test, so it is noted here and set
  // back once the relative lookups are done.
  String old = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(Tmp.Name("work")));  // resolved without regard to case too
  // A relative path stays relative: the parts take the case on disk and the backslash becomes "/",
  // but the current folder is not put in front.
  EXPECT_EQ(ResolvePathCase(u"lib\\a.INC"), u"Lib/A.inc");
  EXPECT_TRUE(FileExists(u"LIB/a.inc"));
  EXPECT_EQ(GetCurrentDir(), Tmp.Name("Work"));
  ASSERT_TRUE(SetCurrentDir(old));
  EXPECT_FALSE(SetCurrentDir(Tmp.Name("none")));
}

TEST_F(FilesTest, FilesAndFoldersAreTellApart) {
  MkDir("dir");
  Tmp.Write("file.txt", "x");
  std::filesystem::create_symlink(Tmp.Path() + "/dir", Tmp.Path() + "/dirlink");
  // The target "gone" is not created, so this link exists as an entry but leads nowhere. Followed,
  // it is neither a file nor a folder; not followed, it counts as a file.
  std::filesystem::create_symlink(Tmp.Path() + "/gone", Tmp.Path() + "/dangling");
  // Without following, a link is a file whatever it points to, which is why "dirlink" changes
  // sides between the columns. Code that removes a tree depends on this difference to delete the
  // link and not go into the folder behind it.
  struct TCase {
    const char* Name;
    bool File, FileNoFollow, Dir, DirNoFollow;
  } cases[] = {
      {"file.txt", true, true, false, false},
      {"dir", false, false, true, true},
      {"dirlink", false, true, true, false},
      {"dangling", false, true, false, false},
      {"missing", false, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(FileExists(Tmp.Name(c.Name)), c.File);
    EXPECT_EQ(FileExists(Tmp.Name(c.Name), false), c.FileNoFollow);
    EXPECT_EQ(DirectoryExists(Tmp.Name(c.Name)), c.Dir);
    EXPECT_EQ(DirectoryExists(Tmp.Name(c.Name), false), c.DirNoFollow);
  }
  EXPECT_FALSE(FileExists(u""));
  EXPECT_FALSE(DirectoryExists(u""));
}

TEST_F(FilesTest, CreatingAndRemovingFolders) {
  MkDir("Top");
  EXPECT_TRUE(ForceDirectories(Tmp.Name("top\\a\\b/")));
  EXPECT_TRUE(Tmp.Exists("Top/a/b"));  // the existing folder is reused, not doubled in another case
  EXPECT_FALSE(Tmp.Exists("top"));
  EXPECT_TRUE(ForceDirectories(Tmp.Name("Top/a/b")));  // already there
  // The message is checked as well as the type, so the call stands in a try block of its own. FAIL
  // ends the test when nothing is raised.
  try {
    ForceDirectories(u"");
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(), u"Unable to create directory");
  }
  Tmp.Write("plain", "x");
  // A file stands where a parent folder is needed. That answers false; of the cases here only the
  // empty name raises an error.
  EXPECT_FALSE(ForceDirectories(Tmp.Name("plain/sub")));

  EXPECT_TRUE(CreateDir(Tmp.Name("new")));
  EXPECT_FALSE(CreateDir(Tmp.Name("new")));
  // CreateDir makes just the last folder and needs the parent to exist, unlike ForceDirectories.
  EXPECT_FALSE(CreateDir(Tmp.Name("no/parent")));
  EXPECT_FALSE(RemoveDir(Tmp.Name("top")));  // not empty
  EXPECT_TRUE(RemoveDir(Tmp.Name("NEW")));
  EXPECT_FALSE(Tmp.Exists("new"));
}

TEST_F(FilesTest, DeletingAndRenamingFiles) {
  MkDir("dir");
  Tmp.Write("a.txt", "a");
  Tmp.Write("b.txt", "b");
  EXPECT_FALSE(DeleteFile(Tmp.Name("dir")));  // never a folder
  EXPECT_TRUE(Tmp.Exists("dir"));
  // The target is looked up without regard to case, so "B.TXT" is found to be "b.txt" and the
  // rename is refused. Without that lookup, a file system that tells case apart would end up with
  // both names.
  EXPECT_FALSE(RenameFile(Tmp.Name("a.txt"), Tmp.Name("B.TXT")));  // the target exists (in another case)
  EXPECT_TRUE(Tmp.Exists("a.txt"));
  EXPECT_TRUE(RenameFile(Tmp.Name("A.txt"), Tmp.Name("c.txt")));
  EXPECT_FALSE(Tmp.Exists("a.txt"));
  EXPECT_TRUE(Tmp.Exists("c.txt"));
  // Here the lookup of the target finds the source itself. That must not count as a target in the
  // way, or the case of a name could not be changed.
  EXPECT_TRUE(RenameFile(Tmp.Name("c.txt"), Tmp.Name("C.txt")));  // a change of case only
  EXPECT_TRUE(Tmp.Exists("C.txt"));
  EXPECT_FALSE(Tmp.Exists("c.txt"));
  EXPECT_FALSE(RenameFile(Tmp.Name("missing"), Tmp.Name("x")));
  EXPECT_TRUE(DeleteFile(Tmp.Name("c.TXT")));
  EXPECT_FALSE(Tmp.Exists("C.txt"));
  EXPECT_FALSE(DeleteFile(Tmp.Name("C.txt")));
}

TEST_F(FilesTest, FileDatesRoundTrip) {
  Tmp.Write("f.txt", "x");
  Integer age = DateTimeToFileDate(EncodeDateTime(2020, 5, 17, 10, 20, 30, 0));
  // Zero is the answer for a date that cannot be packed, as for 1970 below, so it has to be ruled
  // out before the value is used.
  ASSERT_NE(age, 0);
  // Zero means success here, the opposite of the functions in this group that answer true. The 30
  // seconds chosen above are even, so the age survives the two-second steps of a DOS date
  // unchanged.
  EXPECT_EQ(FileSetDate(Tmp.Name("F.TXT"), age), 0);
  EXPECT_EQ(FileAge(Tmp.Name("f.txt")), age);
  TDateTime when = 0;
  ASSERT_TRUE(FileAge(Tmp.Name("f.txt"), when));
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss", when), u"2020-05-17 10:20:30");
  EXPECT_EQ(FileDateToDateTime(age), EncodeDateTime(2020, 5, 17, 10, 20, 30, 0));
  // Neither a missing file nor a folder has an age.
  MkDir("folder");
  for (const char* name : {"missing", "folder"}) {
    SCOPED_TRACE(name);
    // A value that no call would produce here: the form with an output argument must leave it
    // untouched when it answers false.
    when = 7;
    EXPECT_EQ(FileAge(Tmp.Name(name)), -1);
    EXPECT_FALSE(FileAge(Tmp.Name(name), when));
    EXPECT_EQ(when, 7);
  }
  EXPECT_NE(FileSetDate(Tmp.Name("missing"), age), 0);
  EXPECT_EQ(DateTimeToFileDate(EncodeDate(1970, 1, 1)), 0);  // before DOS dates begin
  // Odd seconds fall to the even second below, as DOS dates keep them.
  EXPECT_EQ(FileDateToDateTime(DateTimeToFileDate(EncodeDateTime(2001, 2, 3, 4, 5, 7, 0))),
            EncodeDateTime(2001, 2, 3, 4, 5, 6, 0));
}

TEST_F(FilesTest, FindFirstMatchesMasksWithoutRegardToCase) {
  MkDir("sub");
  Tmp.Write("a.pas", "x");
  Tmp.Write("B.PAS", "x");
  Tmp.Write("c.txt", "x");
  Tmp.Write("Makefile", "x");
  Tmp.Write(".hidden", "x");
  struct TCase {
    const char* Mask;
    Integer Attr;
    std::set<String> Names;
  } cases[] = {
      {"*.*", 0, {u"a.pas", u"B.PAS", u"c.txt", u"Makefile"}},
      {"*", 0, {u"a.pas", u"B.PAS", u"c.txt", u"Makefile"}},
      {"*.pas", 0, {u"a.pas", u"B.PAS"}},
      {"?.PaS", 0, {u"a.pas", u"B.PAS"}},
      {"??.pas", 0, {}},
      {"makefile.*", 0, {u"Makefile"}},
      {"c.txt", 0, {u"c.txt"}},
      {"*.*", faHidden, {u"a.pas", u"B.PAS", u"c.txt", u"Makefile", u".hidden"}},
      {"*.*", faDirectory, {u"a.pas", u"B.PAS", u"c.txt", u"Makefile", u"sub", u".", u".."}},
      {"s*", faAnyFile, {u"sub"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mask);
    EXPECT_EQ(Listing(Tmp.Name(c.Mask), c.Attr), c.Names);
  }
  // The folder part resolves without regard to case and takes "\".
  EXPECT_EQ(Listing(UTF8ToString(Tmp.Path()) + u"\\SUB\\*.*", faAnyFile), (std::set<String>{u".", u".."}));
}

TEST_F(FilesTest, FindFirstLeavesOutFoldersAndDevicesByWhatTheyAreNotHowTheyAreNamed) {
  // A link to a folder is a folder, a folder is one whatever its name, and
  // a pipe is a system file: each is listed only when its kind is asked for.
  MkDir("sub.pas");
  Tmp.Write("a.pas", "x");
  std::filesystem::create_symlink(Tmp.Path() + "/sub.pas", Tmp.Path() + "/link.pas");
  std::filesystem::create_symlink(Tmp.Path() + "/a.pas", Tmp.Path() + "/file.pas");
  // std::filesystem offers no way to create a pipe, so this goes to the system call, which answers
  // 0 on success.
  ASSERT_EQ(::mkfifo((Tmp.Path() + "/pipe.pas").c_str(), 0600), 0);
  // Leaves out faDirectory and faSysFile on purpose. faSymLink is in, yet "link.pas" is still not
  // listed, because the folder behind it decides and not the link; "file.pas" leads to a file and
  // is listed.
  const Integer files = faReadOnly | faHidden | faArchive | faNormal | faSymLink;
  EXPECT_EQ(Listing(Tmp.Name("*.pas"), files), (std::set<String>{u"a.pas", u"file.pas"}));
  EXPECT_EQ(Listing(Tmp.Name("*.pas"), files | faDirectory),
            (std::set<String>{u"a.pas", u"file.pas", u"sub.pas", u"link.pas"}));
  EXPECT_EQ(Listing(Tmp.Name("*.pas"), files | faSysFile), (std::set<String>{u"a.pas", u"file.pas", u"pipe.pas"}));
  EXPECT_EQ(Listing(Tmp.Name("*.pas"), faAnyFile),
            (std::set<String>{u"a.pas", u"file.pas", u"sub.pas", u"link.pas", u"pipe.pas"}));
}

TEST_F(FilesTest, FindFileNamesListsWhatFindFirstListsOfFilesInItsOrder) {
  MkDir("sub");
  MkDir("sub.pas");
  Tmp.Write("a.pas", "x");
  Tmp.Write("Makefile", "x");
  Tmp.Write(".hidden", "x");
  Tmp.Write("ro.pas", "x");
  ::chmod((Tmp.Path() + "/ro.pas").c_str(), 0444);
  std::filesystem::create_symlink(Tmp.Path() + "/sub", Tmp.Path() + "/dirlink");
  std::filesystem::create_symlink(Tmp.Path() + "/a.pas", Tmp.Path() + "/filelink.pas");
  std::filesystem::create_symlink(Tmp.Path() + "/gone", Tmp.Path() + "/dangling.pas");
  ASSERT_EQ(::mkfifo((Tmp.Path() + "/pipe.pas").c_str(), 0600), 0);
  // A vector and not the set of Listing, since FindFileNames must give the same order too.
  std::vector<String> expected;
  TSearchRec sr;
  if (FindFirst(Tmp.Name("*.*"), faReadOnly | faHidden | faArchive | faNormal | faSymLink, sr) == 0) {
    do expected.push_back(sr.Name);
    while (FindNext(sr) == 0);
    FindClose(sr);
  }
  // The six are a.pas, Makefile, .hidden, ro.pas, filelink.pas and dangling.pas. Both folders, the
  // link to a folder and the pipe are left out; the link without a target stays in as a file.
  // Counting them keeps two empty lists from passing as equal.
  EXPECT_EQ(expected.size(), 6u);
  // An entry is there beforehand to show that the call replaces the list and does not add to it.
  std::vector<String> names{u"stale"};
  EXPECT_EQ(FindFileNames(IncludeTrailingPathDelimiter(UTF8ToString(Tmp.Path())), names), 0);
  EXPECT_EQ(names, expected);
  // The folder resolves without regard to case, as FindFirst's does.
  EXPECT_EQ(FindFileNames(UTF8ToString(Tmp.Path()) + u"/SUB/", names), 2);
  EXPECT_TRUE(names.empty());
  // Answers 3 because the folder is missing, where "sub" above gave 2 for a folder that is there
  // but holds no files.
  EXPECT_EQ(FindFileNames(Tmp.Name("nowhere/"), names), 3);
  EXPECT_TRUE(names.empty());
}

TEST_F(FilesTest, FindFirstReportsAttributesSizesAndTimes) {
  MkDir("sub");
  Tmp.Write("data.bin", "12345");
  Tmp.Write("ro.txt", "x");
  ::chmod((Tmp.Path() + "/ro.txt").c_str(), 0444);
  Tmp.Write(".dot", "x");
  std::filesystem::create_symlink(Tmp.Path() + "/sub", Tmp.Path() + "/sublink");
  Integer age = DateTimeToFileDate(EncodeDateTime(2019, 1, 2, 3, 4, 6, 0));
  ASSERT_EQ(FileSetDate(Tmp.Name("data.bin"), age), 0);

  // Archive marks the files and not the folders, a leading dot makes a name hidden, and missing
  // write permission makes it read-only. A link to a folder carries both flags, so a caller can
  // see that it is a folder and still avoid walking through it.
  struct TCase {
    const char* Name;
    Integer Attr;
  } cases[] = {
      {"sub", faDirectory},
      {"sublink", faDirectory | faSymLink},
      {"data.bin", faArchive},
      {"ro.txt", faArchive | faReadOnly},
      {".dot", faArchive | faHidden},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSearchRec sr;
    ASSERT_EQ(FindFirst(Tmp.Name(c.Name), faAnyFile, sr), 0);
    EXPECT_EQ(sr.Name, UTF8ToString(c.Name));
    EXPECT_EQ(sr.Attr, c.Attr);
    // The record holds name and attributes twice, once directly and once in the Windows-style
    // FindData, and the two must agree.
    EXPECT_EQ(sr.FindData.cFileName, sr.Name);
    EXPECT_EQ(static_cast<Integer>(sr.FindData.dwFileAttributes), c.Attr);
    FindClose(sr);
  }
  TSearchRec sr;
  ASSERT_EQ(FindFirst(Tmp.Name("DATA.BIN"), faAnyFile, sr), 0);
  EXPECT_EQ(sr.Size, 5);
  EXPECT_EQ(sr.FindData.nFileSizeLow, 5u);
  // Time is the packed DOS date and TimeStamp the same moment as a date-time. The 6 seconds set
  // above are even, so both can be compared exactly.
  EXPECT_EQ(sr.Time, age);
  EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss", sr.TimeStamp()), u"2019-01-02 03:04:06");
  // 2019-01-02 is well past 1601, so the Windows-style time is far from zero and
  // agrees with the date-time in whole seconds.
  EXPECT_GT(sr.FindData.ftLastWriteTime, 130000000000000000ULL);
  EXPECT_NE(sr.FindData.ftCreationTime, 0u);
  EXPECT_EQ(FindNext(sr), 18);
  FindClose(sr);
}

TEST_F(FilesTest, FindFirstReportsMissingFoldersAndEmptyResults) {
  Tmp.Write("a.txt", "x");
  TSearchRec sr;
  EXPECT_EQ(FindFirst(Tmp.Name("nowhere/*.*"), faAnyFile, sr), 3);
  EXPECT_EQ(FindFirst(Tmp.Name("a.txt/*.*"), faAnyFile, sr), 3);  // a file is no folder, in any case
  EXPECT_EQ(FindFirst(Tmp.Name("A.TXT/*.*"), faAnyFile, sr), 3);
  EXPECT_EQ(FindFirst(Tmp.Name("*.pas"), faAnyFile, sr), 2);
  EXPECT_EQ(FindFirst(Tmp.Name(""), faAnyFile, sr), 2);
  EXPECT_EQ(FindNext(sr), 18);  // after a failed FindFirst nothing comes
}
