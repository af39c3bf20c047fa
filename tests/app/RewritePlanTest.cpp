// A rewrite plan on its own: which replacements it takes, the bytes it
// makes of a file in each encoding, the names files have after its moves,
// and a commit refused before any change.
#include "app/RewritePlan.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "app/ScanEngine.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Encoding.h"

using namespace app;

namespace {

class RewritePlanTest : public ::testing::Test {
 protected:
  // The name is always U.pas, and a plan answers a known name with the entry it already has, so
  // call this once per test.
  TPlannedFile& Planned(const std::string& bytes) { return Plan.File(Dir.Write("U.pas", bytes), Disk); }

  TTempFolder Dir;
  TDiskRewriteFiles Disk;
  TRewritePlan Plan;
  TMemoryLog Log;
  // Receives the text that really stands at the place when a replacement is refused with
  // TextChanged.
  String Found;
};

}  // namespace

TEST_F(RewritePlanTest, TakesEachPlaceOnceAndOnlyWhereTheOldNameStands) {
  // "unit U;" CR "uses Foo, Bar;": the lone CR counts as two characters.
  TPlannedFile& file = Planned("unit U;\ruses Foo, Bar;");
  EXPECT_EQ(&Plan.File(Dir.Name("U.pas"), Disk), &file);  // read once
  // Positions count from 0: "unit U;" takes 0 to 6, the CR 7 and 8, "uses " 9 to 13, so Foo stands
  // at 14 and Bar at 19. The old name is compared without regard to case.
  EXPECT_EQ(Plan.AddReplacement(file, 14, u"foo", u"Foo2", Found), TPlanResult::Added);
  EXPECT_EQ(Plan.AddReplacement(file, 14, u"Foo", u"Foo3", Found), TPlanResult::AlreadyPlanned);
  EXPECT_EQ(Plan.AddReplacement(file, 15, u"oo", u"x", Found), TPlanResult::AlreadyPlanned);  // inside Foo
  EXPECT_EQ(Plan.AddReplacement(file, 19, u"Baz", u"Qux", Found), TPlanResult::TextChanged);
  EXPECT_EQ(Found, u"Bar");
  // A place past the end of the text is answered like changed text, not with an exception.
  EXPECT_EQ(Plan.AddReplacement(file, 9999, u"Bar", u"Qux", Found), TPlanResult::TextChanged);
  // A file without a byte order mark is taken as ANSI, which cannot hold this mixture of letters.
  EXPECT_EQ(Plan.AddReplacement(file, 19, u"Bar", u"B\u00E4r\u03C9", Found), TPlanResult::NotEncodable);
  // The refusals before have not taken the place, so Bar can still be replaced.
  EXPECT_EQ(Plan.AddReplacement(file, 19, u"Bar", u"B", Found), TPlanResult::Added);
  EXPECT_EQ(TRewritePlan::NewBytes(file), "unit U;\ruses Foo2, B;");
  // A place after both moves by both changes, one between them by the first.
  EXPECT_EQ(TRewritePlan::Shift(file, 14), 0);
  // Foo2 is one character longer than Foo, which gives 1 here. B is two shorter than Bar, so
  // behind both the sum is 1 - 2 = -1.
  EXPECT_EQ(TRewritePlan::Shift(file, 19), 1);
  EXPECT_EQ(TRewritePlan::Shift(file, 23), -1);
}

TEST_F(RewritePlanTest, WritesTheNewNameInTheFilesOwnEncoding) {
  const struct {
    const char* What;
    std::string Mark;
    TEncoding* Encoding;
  } cases[] = {{"ANSI", "", TEncoding::ANSI()},
               {"UTF-8", "\xEF\xBB\xBF", TEncoding::UTF8()},
               {"UTF-16 LE", "\xFF\xFE", TEncoding::Unicode()},
               {"UTF-16 BE", "\xFE\xFF", TEncoding::BigEndianUnicode()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Builds the input and the expected bytes alike, so the mark must survive the rewrite.
    auto encode = [&](const String& text) {
      if (c.Encoding == TEncoding::ANSI()) return std::string(StringToAnsi(text));
      if (c.Encoding == TEncoding::UTF8()) return c.Mark + UTF8Encode(text);
      std::string out = c.Mark;
      AppendUTF16Bytes(out, text, c.Encoding == TEncoding::BigEndianUnicode());
      return out;
    };
    // Each case needs a plan of its own, since all of them write the same file name.
    TRewritePlan plan;
    TPlannedFile& file = plan.File(Dir.Write("U.pas", encode(u"unit U;\nuses \u00C4b;\n")), Disk);
    EXPECT_EQ(file.Encoding, c.Encoding);
    // The place is counted in characters, not bytes, so 14 holds in all four encodings. A lone LF
    // counts as two, like the CR above.
    ASSERT_EQ(plan.AddReplacement(file, 14, u"\u00C4b", u"\u00DCber", Found), TPlanResult::Added);
    EXPECT_EQ(TRewritePlan::NewBytes(file), encode(u"unit U;\nuses \u00DCber;\n"));
  }
}

TEST_F(RewritePlanTest, FilesAreNamedByTheMovesInOrder) {
  Plan.AddMove(u"/a/Foo.pas", u"/a/Bar.pas");
  Plan.AddMove(u"/a/Bar.pas", u"/a/Baz.pas");
  // The result of one move is the start of the next. Applied in the opposite order, Foo.pas would
  // end as Bar.pas.
  EXPECT_EQ(Plan.FinalName(u"/a/Foo.pas"), u"/a/Baz.pas");
  EXPECT_EQ(Plan.FinalName(u"/a/Other.pas"), u"/a/Other.pas");
}

TEST_F(RewritePlanTest, ACommitWhoseTargetExistsChangesNothing) {
  TPlannedFile& file = Planned("unit U;\r\nuses Foo;\r\n");
  ASSERT_EQ(Plan.AddReplacement(file, 14, u"Foo", u"Bar", Found), TPlanResult::Added);
  Dir.Write("Foo.pas", "foo");
  Dir.Write("Bar.pas", "bar");
  Plan.AddMove(Dir.Name("Foo.pas"), Dir.Name("Bar.pas"));
  // The replacement alone could be carried out, but the move cannot, and U.pas must stay as it was
  // too. Targets are thus checked before the first write.
  EXPECT_EQ(Plan.Commit(Disk, Log), TRewritePlan::TCommit::Refused);
  EXPECT_EQ(Dir.Read("U.pas"), "unit U;\r\nuses Foo;\r\n");
  EXPECT_EQ(Dir.Read("Foo.pas"), "foo");
  ASSERT_EQ(Log.Entries().size(), 1u);
  EXPECT_EQ(Log.Entries()[0].Level, foundation::llError);
}
