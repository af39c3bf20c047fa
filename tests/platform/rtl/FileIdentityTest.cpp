// File identities: one file under every spelling, two files apart.
#include "platform/rtl/FileIdentity.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rtl/Files.h"

#include "TempFolder.h"

// Checks, on real files in a temporary folder, that GetFileIdentity gives equal identities to the
// spellings tried of one file and unequal ones to two files. Links are made directly through
// std::filesystem, then the same file is asked for through dot segments, changed case, a folder
// link and a hard link. The form that also returns the path on disk is held against the
// two-argument form and against ResolvePathCase.
TEST(FileIdentity, SpellingsOfOneFileAgreeAndOtherFilesDiffer) {
  TTempFolder tmp;
  String a = tmp.Write("sub/A.pas", "unit A;");
  String b = tmp.Write("sub/B.pas", "unit B;");
  std::filesystem::create_directory_symlink(tmp.File("sub"), tmp.File("link"));
  std::filesystem::create_hard_link(tmp.File("sub/A.pas"), tmp.File("hard.pas"));

  TFileIdentity ia, ib, other;
  ASSERT_TRUE(GetFileIdentity(a, ia));
  ASSERT_TRUE(GetFileIdentity(b, ib));
  EXPECT_FALSE(ia == ib);
  for (const char* spelling : {"sub/../sub/A.pas", "SUB/a.PAS", "link/A.pas", "hard.pas"}) {
    ASSERT_TRUE(GetFileIdentity(tmp.Name(spelling), other)) << spelling;
    EXPECT_TRUE(other == ia) << spelling;
  }
  // Folders have identities too: a folder met through a link is the same folder.
  TFileIdentity d1, d2;
  ASSERT_TRUE(GetFileIdentity(tmp.Name("sub"), d1));
  ASSERT_TRUE(GetFileIdentity(tmp.Name("link/"), d2));
  EXPECT_TRUE(d1 == d2);
  EXPECT_TRUE(d1.Folder);
  EXPECT_FALSE(ia.Folder);
}

TEST(FileIdentity, NothingThereAnswersFalse) {
  TTempFolder tmp;
  TFileIdentity id;
  // A non-zero value set beforehand shows that a failing call clears the identity and does not
  // just leave it alone.
  id.Inode = 7;
  EXPECT_FALSE(GetFileIdentity(tmp.Name("missing.pas"), id));
  EXPECT_EQ(id.Inode, 0u);
  EXPECT_FALSE(GetFileIdentity(String(), id));
}

TEST(FileIdentity, ThePathOnDiskComesWithTheIdentityAsTheTwoAskedApartGiveIt) {
  TTempFolder tmp;
  const String unit = tmp.Write("Sub/Unit1.pas", "unit Unit1;");
  std::filesystem::create_directory_symlink(tmp.File("Sub"), tmp.File("link"));
  struct TCase {
    const char* Spelling;
    String OnDisk;  // empty: nothing there
  } cases[] = {
      {"Sub/Unit1.pas", unit},
      {"sub/UNIT1.PAS", unit},
      {"Sub/../sub/./Unit1.pas", unit},
      {"Sub\\Unit1.pas", unit},
      {"link/Unit1.pas", tmp.Name("link/Unit1.pas")},
      {"Sub", tmp.Name("Sub")},
      {"SUB/", tmp.Name("Sub/")},
      {"Sub/Unit1.pas/", String()},
      {"Sub/Missing.pas", String()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Spelling);
    const String path = tmp.Name(c.Spelling);
    TFileIdentity one, apart;
    // Rows with nothing there expect an empty path, so the old text has to be wiped on failure
    // too.
    String onDisk = u"stale";
    const bool found = GetFileIdentity(path, one, onDisk);
    EXPECT_EQ(found, !c.OnDisk.empty());
    // In the row "link/Unit1.pas" the path keeps "link": case and dots are settled, but a link is
    // not replaced by its target.
    EXPECT_EQ(onDisk, c.OnDisk);
    EXPECT_EQ(GetFileIdentity(path, apart), found);
    EXPECT_TRUE(one == apart);
    EXPECT_EQ(one.Folder, apart.Folder);
    if (found) EXPECT_EQ(onDisk, ResolvePathCase(ExpandFileName(path)));
  }
}
