// The header layout in the configuration store, read back by caption, with
// damaged values, and the columns made from captions and widths.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/config/ConfigurationXML.h"
#include "platform/rtl/Exceptions.h"
#include "tests/ui/LazyTreesFixture.h"

namespace ui_test {

// A tree that lets tests define its columns.
class TLayoutTree : public TTarvixLazyTree {
  QM_CLASS(TLayoutTree, TTarvixLazyTree)
 public:
  explicit TLayoutTree(TComponent* owner) : TTarvixLazyTree(owner) {}
  using TTarvixBaseCustomLazyTree::DefineColumns;
};

namespace {

// These trees belong to FLayoutTrees, not to the base's list, so the base TearDown leaves them
// alone. They are freed with the fixture itself, before Config, which is declared ahead of them.
class TTarvixLazyTreeLayoutTest : public TTarvixLazyTreeTest {
 protected:
  // Widths rise by ten from 50, so three captions get 50, 60 and 70, and a 60 read later in column
  // 1 shows that no load has touched it.
  TLayoutTree* NewLayoutTree(const std::vector<String>& captions) {
    auto* t = NewObject<TLayoutTree>(static_cast<TComponent*>(nullptr));
    // The tree has its owner before DefineColumns, which can throw. The returned pointer stays
    // good when the vector grows, as only the owners move.
    FLayoutTrees.emplace_back(t);
    std::vector<Integer> widths;
    for (size_t i = 0; i < captions.size(); ++i) widths.push_back(50 + 10 * static_cast<Integer>(i));
    t->DefineColumns(captions, widths);
    return t;
  }
  static Integer Width(TTarvixLazyTree* t, Integer i) { return t->Header()->Columns()->Items(i)->Width(); }
  // A new store for each test, since gtest builds the fixture anew, so a section exists only if
  // the test wrote it.
  TOwned<foundation::TBaseTarvixXMLConfiguration> Config = MakeOwned<foundation::TBaseTarvixXMLConfiguration>(nullptr);
  std::vector<TOwned<TLayoutTree>> FLayoutTrees;
};

TEST_F(TTarvixLazyTreeLayoutTest, SavedValuesSitUnderHeaderAndColumnSections) {
  TLayoutTree* t = NewLayoutTree({u"Name", u"Size"});
  t->Header()->SetSortColumn(1);
  t->Header()->SetSortDirection(sdDescending);
  t->SaveToConfig(Config.get(), u"Tree");
  // The defaults given to the reads, such as -1 and -9, differ from the expected values, so a
  // value that was not saved cannot pass.
  EXPECT_EQ(Config->ReadInteger(u"Tree\\Header", u"Count", -1), 2);
  EXPECT_EQ(Config->ReadInteger(u"Tree\\Header", u"SortColumnIndex", -9), 1);
  EXPECT_EQ(Config->ReadEnumeratedType(u"Tree\\Header", u"SortColumnDirection", TypeInfo<TSortDirection>()),
            sdDescending);
  // The direction is stored by its name, not as a number.
  EXPECT_NE(Config->ToString().find(u"sdDescending"), String::npos);
  EXPECT_EQ(Config->ReadString(u"Tree\\Header\\Column-0", u"Text", u""), u"Name");
  EXPECT_EQ(Config->ReadInteger(u"Tree\\Header\\Column-1", u"Width", 0), 60);
  EXPECT_EQ(Config->ReadInteger(u"Tree\\Header\\Column-1", u"Position", -1), 1);
  // A second save replaces the whole section.
  t->DefineColumns({u"Only"}, {40});
  // With one column now, a Column-1 from the first save would still be found if saving only
  // overwrote entries.
  t->SaveToConfig(Config.get(), u"Tree");
  EXPECT_FALSE(Config->SectionPathExists(u"Tree\\Header\\Column-1"));
}

TEST_F(TTarvixLazyTreeLayoutTest, EntriesApplyByCaptionToTheFirstColumnOfThatCaption) {
  TLayoutTree* saved = NewLayoutTree({u"Name", u"Size", u"Kind"});
  saved->Header()->Columns()->Items(0)->SetWidth(111);
  saved->Header()->Columns()->Items(1)->SetWidth(122);
  saved->Header()->Columns()->Items(2)->SetPosition(0);
  saved->SaveToConfig(Config.get(), u"T");

  TLayoutTree* renamed = NewLayoutTree({u"NAME", u"Bytes", u"Kind"});
  renamed->LoadFromConfig(Config.get(), u"T");
  EXPECT_EQ(Width(renamed, 0), 111);  // the same caption in other letters
  EXPECT_EQ(Width(renamed, 1), 60);   // renamed: keeps its own
  EXPECT_EQ(renamed->Header()->Columns()->Items(2)->Position(), 0u);

  // The saved Size entry, width 122, goes to the first twin only; the second keeps the 60 from
  // NewLayoutTree, and the Name and Kind entries find no column.
  TLayoutTree* twins = NewLayoutTree({u"Size", u"Size"});
  twins->LoadFromConfig(Config.get(), u"T");
  EXPECT_EQ(Width(twins, 0), 122);
  EXPECT_EQ(Width(twins, 1), 60);
}

TEST_F(TTarvixLazyTreeLayoutTest, AMissingOrDamagedLayoutChangesOnlyWhatItValidlyNames) {
  TLayoutTree* t = NewLayoutTree({u"Name", u"Size"});
  t->Header()->SetSortColumn(1);
  t->Header()->SetSortDirection(sdDescending);
  t->LoadFromConfig(Config.get(), u"Never");
  EXPECT_EQ(t->Header()->SortColumn(), 1);
  EXPECT_EQ(t->Header()->SortDirection(), sdAscending);  // the store's first value
  EXPECT_EQ(Width(t, 0), 50);

  // A count of two billion, text for a width, a sort column past the end.
  Config->WriteInteger(u"D\\Header", u"Count", 2147483647);
  // Only two of the claimed entries exist; the load must still return, and the bad width in the
  // first must not keep the second from being applied.
  Config->WriteString(u"D\\Header\\Column-0", u"Text", u"Name");
  Config->WriteString(u"D\\Header\\Column-0", u"Width", u"wide");
  Config->WriteString(u"D\\Header\\Column-1", u"Text", u"Size");
  Config->WriteInteger(u"D\\Header\\Column-1", u"Width", 77);
  Config->WriteInteger(u"D\\Header", u"SortColumnIndex", 9);
  t->LoadFromConfig(Config.get(), u"D");
  EXPECT_EQ(Width(t, 0), 50);
  EXPECT_EQ(Width(t, 1), 77);
  // Index 9 fits neither column, so the earlier sort column 1 gives way to none instead of
  // staying.
  EXPECT_EQ(t->Header()->SortColumn(), ColumnNone);
}

TEST_F(TTarvixLazyTreeLayoutTest, DefineColumnsMakesAnAutoSizeColumnOrRefusesMismatchedArrays) {
  TLayoutTree* t = NewLayoutTree({u"Time", u"Message"});
  // A width of 0 marks the column that takes the auto-size role, here index 1.
  t->DefineColumns({u"Time", u"Message"}, {80, 0});
  EXPECT_EQ(t->Header()->AutoSizeIndex(), 1);
  EXPECT_TRUE(t->Header()->Options().Contains(hoAutoResize));
  EXPECT_EQ(Width(t, 0), 80);
  try {
    t->DefineColumns({u"A", u"B"}, {10});
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Number of column names must match the number of column widths.");
  }
  // The refusal leaves no columns at all: the two defined before it are gone as well.
  EXPECT_EQ(t->Header()->Columns()->Count(), 0);
}

}  // namespace
}  // namespace ui_test

QM_CLASS_IMPL(ui_test::TLayoutTree)
