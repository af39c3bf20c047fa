// The shell's path functions on both delimiters.

#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"
#include "platform/win/Shell.h"
#include "platform/win/ShellPaths.h"
#include "TempFolder.h"

namespace {

// Runs the path functions over tables of literal paths with forward slashes, backslashes and
// mixtures of both, and then over a real temporary folder. The joining and cleaning functions
// write into a caller's buffer of MAX_PATH characters, and the whole text left there is compared.
// Failure messages carry the input as UTF-8 so that the row can be found. The tests share no state
// and can run in any order.
TEST(ShellPathsTest, Relative) {
  for (const char16_t* p : {u"a", u"a\\b", u"./a", u"..\\a", u""}) EXPECT_TRUE(PathIsRelative(p)) << UTF8Encode(p);
  // A drive alone counts as not relative, even with no delimiter after the colon.
  for (const char16_t* p : {u"/a", u"\\a", u"C:\\a", u"c:", u"\\\\server\\share"})
    EXPECT_FALSE(PathIsRelative(p)) << UTF8Encode(p);
}

TEST(ShellPathsTest, CanonicalizeResolvesDotsOnBothDelimiters) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"C:\\name_1\\.\\name_2\\..\\name_3", u"C:\\name_1\\name_3"},
      {u"/home/u/proj/../common/./x.pas", u"/home/u/common/x.pas"},
      {u"/home/u/proj\\..\\common", u"/home/u/common"},
      {u"C:\\a\\b\\..", u"C:\\a"},
      {u"C:\\..\\..\\a", u"C:\\a"},            // nothing above the root
      {u"/..", u"/"},
      {u"a\\b\\", u"a\\b\\"},
      {u"..\\..\\a", u"..\\..\\a"},            // leading ".." of a relative path lead somewhere
      {u"a\\..\\..\\b", u"..\\b"},
      {u"a/..", u"."},
      {u"a//b", u"a/b"},
  };
  for (const Case& c : cases) {
    Char buf[MAX_PATH];
    ASSERT_TRUE(PathCanonicalize(buf, c.in)) << UTF8Encode(c.in);
    EXPECT_EQ(String(buf), c.out) << UTF8Encode(c.in);
  }
  Char buf[MAX_PATH];
  // The slash and 400 letters make 401 characters, more than MAX_PATH. The buffer starts
  // uninitialised, so the zero checked next has to be written by the failing call itself.
  EXPECT_FALSE(PathCanonicalize(buf, (u"/" + String(400, u'x')).c_str()));
  EXPECT_EQ(buf[0], 0);
}

TEST(ShellPathsTest, CombineJoinsAndCanonicalises) {
  struct Case {
    const char16_t* dir;
    const char16_t* file;
    const char16_t* out;
  } cases[] = {
      {u"C:\\proj", u"..\\lib\\x.pas", u"C:\\lib\\x.pas"},
      {u"/home/u/proj/", u"src/a.pas", u"/home/u/proj/src/a.pas"},
      {u"/home/u/proj", u"/abs/b.pas", u"/abs/b.pas"},
      {u"/home/u", u"", u"/home/u"},
      {nullptr, u"a\\.\\b", u"a\\b"},
      // A folder without a delimiter of its own joins with the file's, and a
      // drive with a backslash.
      {u"C:", u"One\\Two\\Three", u"C:\\One\\Two\\Three"},
      {u"C:", u"x.pas", u"C:\\x.pas"},
      {u"proj", u"src/a.pas", u"proj/src/a.pas"},
  };
  for (const Case& c : cases) {
    Char buf[MAX_PATH];
    ASSERT_EQ(PathCombine(buf, c.dir, c.file), buf);
    EXPECT_EQ(String(buf), c.out) << UTF8Encode(c.file);
  }
  Char buf[MAX_PATH];
  // A null folder alone is fine, as the table shows, but with both parts null the answer is null
  // instead of the buffer.
  EXPECT_EQ(PathCombine(buf, nullptr, nullptr), nullptr);
}

TEST(ShellPathsTest, RemoveFileSpecKeepsTheRoot) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
    BOOL removed;
  } cases[] = {
      {u"C:\\a\\b.txt", u"C:\\a", TRUE}, {u"C:\\a.txt", u"C:\\", TRUE}, {u"/a/b", u"/a", TRUE},
      {u"/a", u"/", TRUE},               {u"/", u"/", FALSE},           {u"a\\b/c", u"a\\b", TRUE},
      {u"file.txt", u"", TRUE},          {u"", u"", FALSE},
  };
  for (const Case& c : cases) {
    Char buf[MAX_PATH];
    // The function shortens the path in place, so the literal is copied to writable memory first;
    // the extra one takes the terminating zero along.
    std::char_traits<Char>::copy(buf, c.in, std::char_traits<Char>::length(c.in) + 1);
    // The result tells whether anything was cut, not whether anything is left: "file.txt" becomes
    // empty and answers TRUE, while "/" stays as it is and answers FALSE.
    EXPECT_EQ(PathRemoveFileSpec(buf), c.removed) << UTF8Encode(c.in);
    EXPECT_EQ(String(buf), c.out) << UTF8Encode(c.in);
  }
}

TEST(ShellPathsTest, FileExistsForFilesAndFoldersWithoutRegardToCase) {
  TTempFolder dir;
  dir.Write("Unit1.pas", "x");
  EXPECT_TRUE(PathFileExists(UTF8ToString(dir.File("Unit1.pas")).c_str()));
  // Only Unit1.pas was written, so on a file system that minds case this needs a look-up that
  // ignores it.
  EXPECT_TRUE(PathFileExists(UTF8ToString(dir.File("UNIT1.PAS")).c_str()));
  EXPECT_TRUE(PathFileExists(UTF8ToString(dir.Path()).c_str()));
  EXPECT_FALSE(PathFileExists(UTF8ToString(dir.File("Unit2.pas")).c_str()));
  EXPECT_FALSE(PathFileExists(u""));
}

}  // namespace
