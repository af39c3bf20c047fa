// The tree as an export provider, driven the way an engine drives it: its
// options, its columns, each value with padding, hierarchy and static text,
// and tag stripping that leaves text that only looks like tags.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/ui/LazyTreesFixture.h"
#include "ui/DataExportEngine.h"

namespace ui_test {

// A tree with static text: "s" for every node that asks for it.
class TStaticTree : public TTarvixLazyTree {
  QM_CLASS(TStaticTree, TTarvixLazyTree)
 public:
  explicit TStaticTree(TComponent* owner) : TTarvixLazyTree(owner) {}

 protected:
  // Only requests for static text are answered here; the rest go to the base class, so a test's
  // OnGetText handler still supplies the main text.
  void DoGetText(PLazyNode node, TColumnIndex column, TVSTTextType textType, String& text) override {
    if (textType == ttStatic) text = u"s";
    else TTarvixLazyTree::DoGetText(node, column, textType, text);
  }
};

namespace {

// An engine of the simplest kind: every row, every column, as text.
std::vector<std::vector<String>> Export(IDataExportProvider* p, TExportOptions options) {
  // The options are set before the export begins because they affect how columns and values come
  // out, and the columns are fetched once, before the first row.
  p->SetExportOptions(options);
  p->BeginExport();
  TExportColumns columns;
  p->GetExportColumns(&columns);
  std::vector<std::vector<String>> rows;
  for (p->ExportFirst(); !p->ExportEof(); p->ExportNext()) {
    std::vector<String> row;
    for (Integer c = 0; c < columns.Count(); ++c) {
      // A fresh Variant for each cell keeps a value from carrying over into the next one.
      Variant v;
      p->GetExportValue(columns.Items(c), v);
      row.push_back(v.AsString());
    }
    rows.push_back(row);
  }
  p->EndExport();
  return rows;
}

using TTarvixLazyTreeExportTest = TTarvixLazyTreeTest;

TEST_F(TTarvixLazyTreeExportTest, AFlatListOffersFourOptionsAndATreeAllFive) {
  TTarvixLazyTree* t = NewTree();
  // Without buttons and root lines the tree counts as a flat list, and the option for the
  // hierarchy is not offered.
  t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() - toShowButtons - toShowRoot);
  // Reads the set as its raw byte: 0x0F is the four lowest options and 0x1F adds the fifth. The
  // static_assert below makes sure that one byte holds the whole set.
  EXPECT_EQ(*t->GetSupportedExportOptions().Data(), 0x0F);
  t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + toShowRoot);
  EXPECT_EQ(*t->GetSupportedExportOptions().Data(), 0x1F);
  static_assert(sizeof(TExportOptions) == 1);

  // Starts with some text, so the empty result shows that the call overwrites the string.
  String description = u"x";
  t->GetExportDescription(description);
  EXPECT_EQ(description, u"");
  t->GetDefaultExportDescription(description);
  EXPECT_EQ(description, u"Tree");
  t->OnGetExportType = [](TObject*, TExportType& type) { type = etMemo; };
  EXPECT_EQ(t->GetExportType(), etMemo);
  t->OnGetExportType = nullptr;
  EXPECT_FALSE(t->GetHasColumnHeadings());
}

TEST_F(TTarvixLazyTreeExportTest, FixedWidthPadsEveryValueAndCaptionToTheWidestPlusOne) {
  TTarvixLazyTree* t = NewTree();
  t->Header()->Columns()->Add()->SetText(u"N");
  Fill(t, {u"ab", u"abcd"});
  std::vector<std::vector<String>> rows = Export(t, {eoFixedWidthColumns});
  ASSERT_EQ(rows.size(), 2u);
  // The widest text, "abcd", has 4 characters, so each value is filled up to 4 + 1 = 5: "ab" gets
  // three spaces and "abcd" gets one.
  EXPECT_EQ(rows[0][0], u"ab   ");
  EXPECT_EQ(rows[1][0], u"abcd ");

  TExportColumns columns;
  t->SetExportOptions({eoFixedWidthColumns, eoAddColumnHeadings});
  t->GetExportColumns(&columns);
  ASSERT_EQ(columns.Count(), 1);
  // The caption is padded to the same 5 characters so that it lines up with the values, while the
  // name stays as it was set. The width reports the 4 without the extra space.
  EXPECT_EQ(columns.Items(0)->Caption(), u"N    ");
  EXPECT_EQ(columns.Items(0)->DisplayName(), u"N    ");
  EXPECT_EQ(columns.Items(0)->Name(), u"N");
  EXPECT_EQ(columns.Items(0)->Width(), 4);  // characters, once computed
}

TEST_F(TTarvixLazyTreeExportTest, WithoutColumnsOneValueColumnHoldsTheMainText) {
  TTarvixLazyTree* t = NewTree();
  Fill(t, {u"one", u"two"});
  TExportColumns columns;
  t->GetExportColumns(&columns);
  ASSERT_EQ(columns.Count(), 1);
  // A tree with no header columns still offers one column under this fixed name, so an engine has
  // something to ask values for.
  EXPECT_EQ(columns.Items(0)->Name(), u"Value");
  std::vector<std::vector<String>> rows = Export(t, {});
  EXPECT_EQ(rows, (std::vector<std::vector<String>>{{u"one"}, {u"two"}}));
}

TEST_F(TTarvixLazyTreeExportTest, HierarchyPrefixesMarkExpandedCollapsedAndLeafNodes) {
  TTarvixLazyTree* t = NewShownTree();
  t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + toShowButtons + toShowRoot);
  t->OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TVSTTextType, String& text) { text = u"n"; };
  PLazyNode open = t->AddChild(nullptr, nullptr, -1);
  t->AddChild(open, nullptr, -1);
  PLazyNode closed = t->AddChild(nullptr, nullptr, -1);
  t->AddChild(closed, nullptr, -1);
  t->AddChild(nullptr, nullptr, -1);
  // Expanded only after the children were added, since a node needs children to be open or closed.
  t->SetExpanded(open, true);
  t->SetExpanded(closed, false);
  std::vector<std::vector<String>> rows = Export(t, {eoIncludeHierarchy});
  // Five nodes give four rows, as the child of the collapsed node is left out. An expanded node
  // gets "-" and a collapsed one "+"; a leaf gets a space in that place, and the child at level
  // one gets one more space for its depth.
  EXPECT_EQ(rows, (std::vector<std::vector<String>>{{u"-n"}, {u"  n"}, {u"+n"}, {u" n"}}));
}

TEST_F(TTarvixLazyTreeExportTest, StaticTextFollowsInParenthesesAndOnlyRealTagsAreStripped) {
  auto* t = NewObject<TStaticTree>(static_cast<TComponent*>(nullptr));
  TOwned<TStaticTree> own(t);
  t->Header()->Columns()->Add()->SetText(u"M");
  t->TreeOptions()->SetStringOptions(t->TreeOptions()->StringOptions() + toShowStaticText);
  // Tags are stripped only as part of the HTML support, so it has to be switched on here.
  t->SetTreeOptions2(t->TreeOptions2() + toHTMLSupport);
  const std::vector<String> texts{u"if a<b and c>d", u"<font-color=clRed>x -> y</font-color>"};
  // The texts are captured by value, and each node picks its own through the user index given to
  // AddChild, 0 or 1.
  t->OnGetText = [t, texts](TBaseLazyTree*, PLazyNode node, TColumnIndex, TVSTTextType, String& text) {
    text = texts[static_cast<size_t>(t->GetUserIndex(node))];
  };
  t->AddChild(nullptr, nullptr, 0);
  t->AddChild(nullptr, nullptr, 1);
  std::vector<std::vector<String>> rows = Export(t, {eoCalculateColumnWidthsInChars});
  // "<b and c>" is bracketed like a tag but is not one and stays, as does the ">" of the arrow;
  // the font tags go.
  EXPECT_EQ(rows, (std::vector<std::vector<String>>{{u"if a<b and c>d (s)"}, {u"x -> y (s)"}}));
  EXPECT_EQ(t->ExportColumnWidths()->Items(0), 14 + 1 + 3);  // the text, the static text and " ()"
  // Cleared before the tree is destroyed, so that no late request for text reaches the handler.
  t->OnGetText = nullptr;
}

TEST_F(TTarvixLazyTreeExportTest, AHundredThousandRowsOfThreeFixedColumnsComeOutWhole) {
  TTarvixLazyTree* t = NewTree();
  for (const char16_t* c : {u"A", u"B", u"C"}) t->Header()->Columns()->Add()->SetText(c);
  t->OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TVSTTextType, String& text) {
    // Lengths run from 1 to 9: row 0 gives 1, 2 and 3 characters for the three columns. As 7 and 9
    // share no factor, any nine rows in a row bring every length to each column, so the widest is
    // 9.
    text = String(1 + (node->Index * 7 + static_cast<uint32_t>(column)) % 9, u'x');
  };
  t->SetRootNodeCount(100000);
  std::vector<std::vector<String>> rows = Export(t, {eoFixedWidthColumns});
  ASSERT_EQ(rows.size(), 100000u);
  EXPECT_EQ(t->GetExportRecordCount(), 100000);
  for (size_t c = 0; c < 3; ++c) {
    std::set<size_t> lengths;
    for (const auto& row : rows) lengths.insert(row[c].size());
    // A single entry of 9 + 1 = 10 means that each of the 100000 values in the column was padded
    // to the same width.
    EXPECT_EQ(lengths, std::set<size_t>{10}) << c;
  }
}

}  // namespace
}  // namespace ui_test

// Stands outside the namespaces, so the class is named with its full path.
QM_CLASS_IMPL(ui_test::TStaticTree)
