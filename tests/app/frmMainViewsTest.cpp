// The main window's result views after a scan of a small fixture on the
// headless display: the tree's search box and its hits, the cells, colours
// and fonts of the tree and the lists, sorting, the path filter, the jumps
// between tree and lists, and the used-by and uses lists.
#include "app/frmMainU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "ScanFixture.h"
#include "TempFolder.h"
#include "app/Project.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/EnvScope.h"
#include "platform/win/WinTestInput.h"
#include "ui/SearchBox.h"
#include "ui/trees/LazyTrees.h"

namespace {

using app::TfrmMain;

// Alpha uses Beta, Common, Forms (found as Vcl.Forms through the scope
// name Vcl), Odd (a file that declares nothing) and Missing (not found);
// Beta uses Common and Missing; Common uses Alpha, a circle. In pre-order:
// Alpha, Beta, Common, Alpha (circular, linked), Missing, Common (linked),
// Vcl.Forms, Odd, Missing (linked).
class TfrmMainViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FEnv.emplace();
    FEnv->Set("XDG_DOCUMENTS_DIR", FFolder.Path().c_str());
    FOldResponder = SetMessageBoxResponder([this](const String&, const String&, UINT) {
      ++Boxes;
      return mrOk;
    });
    Write("Alpha.pas", app_test::UnitText("Alpha", "Beta, Common, Forms, Odd, Missing"));
    Write("Beta.pas", app_test::UnitText("Beta", "Common, Missing"));
    Write("Common.pas", app_test::UnitText("Common", "Alpha"));
    Write("Vcl.Forms.pas", app_test::UnitText("Vcl.Forms"));
    Write("Odd.pas", "begin\nend.\n");
  }
  void TearDown() override {
    if (Form) FreeObject(Form);
    TestPumpUntilIdle();
    SetMessageBoxResponder(FOldResponder);
    FEnv.reset();
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(FFolder.Path() + "/" + name, std::ios::binary) << text;
  }
  // The window as the program makes it, scanned once with F9, with "Show
  // Units not in Path" as given.
  void StartAndScan(bool showNotInPath = true) {
    Form = NewObject<TfrmMain>(static_cast<TComponent*>(nullptr));
    Form->Show();
    Pump();
    Form->actShowUnitsNotInPath->SetChecked(showNotInPath);
    app::TQuillmapProject& p = *Form->FProject;
    p.FRootFiles->Clear();
    p.FRootFiles->Add(UTF8ToString(FFolder.Path() + "/Alpha.pas"));
    p.FSearchPaths->Add(UTF8ToString(FFolder.Path()));
    p.FUnitScopeNames->Clear();
    p.FUnitScopeNames->Add(u"Vcl");
    TestPressKey(VK_F9);
    for (int i = 0; i < 20000 && Form->FBusy; ++i) {
      Application()->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(Form->FBusy) << "the scan did not end";
    Pump();
    ASSERT_EQ(Nodes().size(), 9u);
  }
  static void Pump() {
    for (int i = 0; i < 3; ++i) Application()->ProcessMessages();
  }
  // The dependency tree's nodes in pre-order.
  std::vector<tree::PLazyNode> Nodes() const {
    std::vector<tree::PLazyNode> nodes;
    for (tree::PLazyNode n = Tree()->GetFirst(); n; n = Tree()->GetNext(n)) nodes.push_back(n);
    return nodes;
  }
  tree::PLazyNode Node(size_t i) const { return Nodes().at(i); }
  ui::TTarvixLazyTree* Tree() const { return Form->treeUnits; }
  static String Cell(ui::TTarvixLazyTree* t, tree::PLazyNode n, int column) { return t->GetText(n, column); }
  // Where the focus is, by pre-order position; -1 for none.
  int FocusedAt() const {
    const auto nodes = Nodes();
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i] == Tree()->FocusedNode()) return static_cast<int>(i);
    return -1;
  }
  // A pixel of a node's cell in the dependency tree, `x` from the cell's
  // right edge when negative, in the row's middle.
  COLORREF CellPixel(tree::PLazyNode n, int column, int x) {
    const TRect r = Tree()->GetDisplayRect(n, column, false);
    return TestReadPixel(Tree()->Handle(), x < 0 ? r.Right + x : r.Left + x, (r.Top + r.Bottom) / 2);
  }
  // How many pixels of a cell have the colour, and the longest run of them
  // along one pixel row (an underline runs under the whole name).
  std::pair<int, int> CellColour(tree::PLazyNode n, int column, TColor colour) {
    const TRect r = Tree()->GetDisplayRect(n, column, false);
    const COLORREF want = static_cast<COLORREF>(ColorToRGB(colour));
    int count = 0, longest = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
      int run = 0;
      for (int x = r.Left; x < r.Right; ++x) {
        const bool match = TestReadPixel(Tree()->Handle(), x, y) == want;
        count += match;
        run = match ? run + 1 : 0;
        longest = std::max(longest, run);
      }
    }
    return {count, longest};
  }
  // The names of a list's visible rows, in order.
  static std::vector<String> Shown(ui::TTarvixLazyTree* list) {
    std::vector<String> names;
    for (tree::PLazyNode n = list->GetFirst(); n; n = list->GetNextSibling(n))
      if (list->IsVisible(n)) names.push_back(Cell(list, n, 0));
    return names;
  }
  tree::PLazyNode Row(const String& name) {
    ui::TTarvixLazyTree* list = Form->treeUnitsList;
    for (tree::PLazyNode n = list->GetFirst(); n; n = list->GetNextSibling(n))
      if (Cell(list, n, 0) == name) return n;
    return nullptr;
  }
  void Repaint() {
    Form->Repaint();
    Pump();
  }
  void TypeInSearch(const String& text) {
    Form->edtSearch->edtSearch->SetFocus();
    Pump();
    TestTypeText(text);
    Pump();
  }

  TTempFolder FFolder;
  TfrmMain* Form = nullptr;
  int Boxes = 0;

 private:
  std::optional<TEnvScope> FEnv;
  TMessageBoxResponder FOldResponder;
};

TEST_F(TfrmMainViewsTest, TypingSelectsTheFirstVisibleHitAndEnterCyclesThroughTheHitsAndWraps) {
  StartAndScan();
  // "c": Common, the linked Common, Vcl.Forms.
  TypeInSearch(u"C");
  EXPECT_EQ(Form->FSearchText, u"c");
  EXPECT_EQ(FocusedAt(), 2);
  for (int expected : {5, 6, 2, 5}) {
    TestPressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(FocusedAt(), expected);
  }
  EXPECT_EQ(Form->edtSearch->Text(), u"C") << "Enter is swallowed";
  // The search button looks on from the focused node as Enter does.
  Form->edtSearch->OnSearchClick(Form->edtSearch);
  EXPECT_EQ(FocusedAt(), 6);
  // Each change of the text starts at the top again.
  TypeInSearch(u"o");
  EXPECT_EQ(Form->FSearchText, u"co");
  EXPECT_EQ(FocusedAt(), 2);
  EXPECT_EQ(Boxes, 0);
}

TEST_F(TfrmMainViewsTest, HitsHiddenByThePathFilterArePassedOverAndAnEmptyBoxFindsNothing) {
  StartAndScan();
  // Missing, outside the search path, as the path filter hides it.
  Tree()->SetIsVisible(Node(4), false);
  Tree()->SetIsVisible(Node(8), false);
  Tree()->SelectNodeEx(Node(1), false, false);
  Form->SearchUnitTree(u"MISS", true);
  EXPECT_EQ(FocusedAt(), 1) << "no visible hit: the focus stays";
  Tree()->SetIsVisible(Node(8), true);
  Form->SearchUnitTree(u"MISS", true);
  EXPECT_EQ(FocusedAt(), 8);
  Form->SearchUnitTree(u"Beta", false);
  EXPECT_EQ(FocusedAt(), 1) << "wrapping from the last node";
  // The only hit is the focused one, which is not tested: the focus stays.
  Form->SearchUnitTree(u"Beta", false);
  EXPECT_EQ(FocusedAt(), 1);

  // Emptying the box leaves no hit.
  Form->edtSearch->SetText(u"Beta");
  Form->edtSearch->SetText(String());
  EXPECT_FALSE(Form->IsSearchHit(Node(1)));
  Form->edtSearch->edtSearch->SetFocus();
  TestPressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(FocusedAt(), 1) << "Enter in an empty box does nothing";
  EXPECT_FALSE(Form->IsSearchHit(nullptr));
}

TEST_F(TfrmMainViewsTest, HitRowsAreErasedLightYellowAndTheFocusedHitIsBold) {
  StartAndScan();
  TypeInSearch(u"c");
  ASSERT_EQ(FocusedAt(), 2);
  Repaint();
  const COLORREF hit = RGB(0xFF, 0xFF, 0x8C);
  // The first column's left edge, before the indented image, and the ends
  // of two other cells.
  for (auto [column, x] : {std::pair{0, 2}, {2, -2}, {4, -2}}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(CellPixel(Node(5), column, x), hit);
    EXPECT_EQ(CellPixel(Node(6), column, x), hit);
    EXPECT_NE(CellPixel(Node(1), column, x), hit);
    EXPECT_NE(CellPixel(Node(2), column, x), hit) << "the selected hit keeps the selection's colours";
  }
  // The bold face is the focused hit's, in its first column only.
  std::unique_ptr<TBitmap> bitmap(NewObject<TBitmap>());
  auto bold = [&](tree::PLazyNode n, int column) {
    bitmap->Canvas()->Font()->SetStyle({});
    Form->treeUnitsPaintText(Tree(), bitmap->Canvas(), n, column, tree::ttNormal);
    return bitmap->Canvas()->Font()->Style().Contains(fsBold);
  };
  EXPECT_TRUE(bold(Node(2), 0));
  EXPECT_FALSE(bold(Node(2), 1));
  EXPECT_FALSE(bold(Node(5), 0)) << "a hit without the focus";
  Form->SearchUnitTree(u"Beta", true);
  EXPECT_FALSE(bold(Node(2), 0)) << "no longer a hit";
  Repaint();
  EXPECT_NE(CellPixel(Node(5), 0, -2), hit);
}

TEST_F(TfrmMainViewsTest, TheTreeAndTheListsShowEachUnitsCells) {
  StartAndScan();
  ui::TTarvixLazyTree* list = Form->treeUnitsList;
  const std::string folder = FFolder.Path();
  struct TCase {
    size_t node;
    int column;
    const char16_t* text;
  } cases[] = {
      {0, 0, u"Alpha"}, {0, 2, u"Pascal"},  {0, 3, u"5"},   {0, 4, u"1"},         {0, 5, u"5"},
      {0, 6, u"-"},     {0, 7, u"No"},      {0, 8, u"No"},  {1, 6, u"Interface"}, {2, 4, u"2"},
      {3, 0, u"Alpha"}, {3, 7, u"Yes"},     {3, 8, u"Yes"}, {4, 0, u"Missing"},   {4, 2, u"-"},
      {4, 3, u"-"},     {4, 5, u"-"},       {4, 6, u"-"},   {4, 9, u""},          {6, 0, u"Vcl.Forms"},
      {7, 0, u""},      {7, 2, u"Unknown"}, {8, 8, u"Yes"}, {5, 8, u"Yes"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Cell(Tree(), Node(c.node), c.column), c.text) << "node " << c.node << ", column " << c.column;
  EXPECT_EQ(Cell(Tree(), Node(0), 9), UTF8ToString(folder + "/Alpha.pas"));
  EXPECT_FALSE(Tree()->Header()->Columns()->Items(1)->Options().Contains(tree::coVisible))
      << "the previous names show only after a rename";

  // The static text names a unit reached under another name, in the first
  // column only.
  auto statics = [&](size_t node, int column) {
    String text = u"?";
    Form->treeUnitsGetText(Tree(), Node(node), column, tree::ttStatic, text);
    return text;
  };
  EXPECT_EQ(statics(6, 0), u"(Forms)");
  EXPECT_EQ(statics(6, 2), u"");
  EXPECT_EQ(statics(2, 0), u"") << "written as declared";
  EXPECT_EQ(statics(0, 0), u"") << "a top-level node has no uses entry";

  // The lists show 0 where the tree shows "-".
  tree::PLazyNode missing = Row(u"Missing");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(Cell(list, missing, 1), u"-");
  EXPECT_EQ(Cell(list, missing, 2), u"0");
  EXPECT_EQ(Cell(list, missing, 3), u"2");
  EXPECT_EQ(Cell(list, missing, 4), u"0");
  EXPECT_EQ(Cell(list, Row(u"Common"), 2), u"5");
  EXPECT_EQ(Cell(list, Row(u"Common"), 5), UTF8ToString(folder + "/Common.pas"));
}

TEST_F(TfrmMainViewsTest, TheFocusedNodesPathIsInTheStatusBarAndTheSourcePagesFollowIt) {
  StartAndScan();
  EXPECT_EQ(Form->StatusBar1->Panels()->Items(0)->Text(), u"Alpha") << "the first node after the scan";
  struct TCase {
    size_t node;
    const char16_t* path;
    bool parentPage, selectedPage;
  } cases[] = {
      {0, u"Alpha", false, true},
      {2, u"Alpha -> Beta -> Common", true, true},
      {8, u"Alpha -> Missing", true, false},
  };
  for (const TCase& c : cases) {
    Tree()->SelectNodeEx(Node(c.node), false, false);
    EXPECT_EQ(Form->StatusBar1->Panels()->Items(0)->Text(), c.path);
    EXPECT_TRUE(Form->pcSource->Visible()) << c.node;
    EXPECT_EQ(Form->tabParentFile->TabVisible(), c.parentPage) << c.node;
    EXPECT_EQ(Form->tabSelectedFile->TabVisible(), c.selectedPage) << c.node;
  }
  Form->ShowNodeSource(nullptr);
  EXPECT_FALSE(Form->pcSource->Visible());
  EXPECT_EQ(Form->StatusBar1->Panels()->Items(0)->Text(), u"");
}

TEST_F(TfrmMainViewsTest, TheTreesColoursAndFontsTellWhatEachNodeIs) {
  StartAndScan();
  Repaint();
  // Not selected: the focus is on the first node.
  const int wide = 20;  // far more than any glyph stroke, less than a name
  EXPECT_GT(CellColour(Node(7), 2, clRed).first, 5) << "a found file that declares nothing";
  EXPECT_GT(CellColour(Node(7), 4, clRed).first, 0);
  EXPECT_EQ(CellColour(Node(1), 2, clRed).first, 0);
  EXPECT_GT(CellColour(Node(4), 0, clGray).first, 5) << "a unit not found";
  EXPECT_GT(CellColour(Node(4), 4, clGray).first, 0);
  EXPECT_EQ(CellColour(Node(1), 0, clGray).first, 0);
  // Linked: underlined in blue, or in a pale blue outside the search path;
  // the unit's first node is not.
  EXPECT_GE(CellColour(Node(5), 0, clBlue).second, wide);
  EXPECT_GE(CellColour(Node(8), 0, static_cast<TColor>(0xFEC9B1)).second, wide);
  EXPECT_EQ(CellColour(Node(2), 0, clBlue).first, 0);
  EXPECT_LT(CellColour(Node(4), 0, clGray).second, wide);
  // The static text beside Vcl.Forms is grey, its name black.
  EXPECT_GT(CellColour(Node(6), 0, clGray).first, 5);
  EXPECT_GT(CellColour(Node(6), 0, clBlack).first, 5);

  // A selected row keeps the selection's text colour, but a link stays
  // underlined.
  Tree()->SelectNodeEx(Node(8), false, false);
  Repaint();
  const TColor selectionText = Tree()->Colors()->SelectionTextColor();
  EXPECT_EQ(CellColour(Node(8), 0, static_cast<TColor>(0xFEC9B1)).first, 0);
  EXPECT_GE(CellColour(Node(8), 0, selectionText).second, wide);
  Tree()->SelectNodeEx(Node(7), false, false);
  Repaint();
  EXPECT_EQ(CellColour(Node(7), 2, clRed).first, 0);

  // The statistics' captions are bold, their values not.
  std::unique_ptr<TBitmap> bitmap(NewObject<TBitmap>());
  auto boldStat = [&](int column) {
    bitmap->Canvas()->Font()->SetStyle({});
    Form->treeStatsPaintText(Form->treeStats, bitmap->Canvas(), Form->treeStats->GetFirst(), column, tree::ttNormal);
    return bitmap->Canvas()->Font()->Style().Contains(fsBold);
  };
  EXPECT_TRUE(boldStat(0));
  EXPECT_FALSE(boldStat(1));
}

TEST_F(TfrmMainViewsTest, SortingComparesEachColumnByItsOwnRule) {
  StartAndScan();
  auto compare = [&](size_t a, size_t b, int column) {
    Integer result = ui::kNoCompareVerdict;
    Form->treeUnitsCompareNodes(Tree(), Node(a), Node(b), column, result);
    return result;
  };
  struct TCase {
    size_t a, b;
    int column, sign;
  } cases[] = {
      {0, 1, 0, -1},                 // Alpha before Beta
      {6, 4, 0, 1},                  // ordinal: "V" after "M"
      {7, 0, 2, 1},                  // "Unknown" after "Pascal"
      {0, 4, 3, 1},                  // 5 lines after none
      {2, 0, 4, 1},                  // used twice after once
      {0, 2, 5, 1},                  // five uses entries after one
      {1, 4, 6, 0},                  // sections are never ordered
      {3, 0, 7, -1},                 // circular first
      {0, 3, 7, 1},  {5, 2, 8, -1},  // linked first
      {0, 1, 9, -1},                 // by file name
  };
  for (const TCase& c : cases) {
    const Integer r = compare(c.a, c.b, c.column);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " against " << c.b << " in column " << c.column;
  }

  // A click on a list's column header sorts by it, a second one the other
  // way round; rows without a unit get no verdict.
  ui::TTarvixLazyTree* list = Form->treeUnitsList;
  Form->pcView->SetActivePage(Form->tabList);
  Repaint();
  TTestClock clock;
  auto clickHeader = [&](int column) {
    clock.Advance(1000);  // not the second click of a double click
    const TRect r = list->GetDisplayRect(list->GetFirst(), column, false);
    TestClick(list->Handle(), (r.Left + r.Right) / 2, -list->Header()->Height() / 2);
    Pump();
  };
  clickHeader(2);
  EXPECT_EQ(Cell(list, list->GetFirst(), 2), u"0");
  EXPECT_EQ(Cell(list, list->GetFirst()->NextSibling, 2), u"2");
  EXPECT_EQ(Cell(list, list->GetLast(), 2), u"5");
  clickHeader(2);
  EXPECT_EQ(Cell(list, list->GetFirst(), 2), u"5");
  EXPECT_EQ(Cell(list, list->GetLast(), 2), u"0");
  clickHeader(0);
  std::vector<String> names;
  for (tree::PLazyNode n = list->GetFirst(); n; n = list->GetNextSibling(n)) names.push_back(Cell(list, n, 0));
  EXPECT_EQ(names, (std::vector<String>{u"", u"Alpha", u"Beta", u"Common", u"Missing", u"Vcl.Forms"}));
  Integer none = ui::kNoCompareVerdict;
  tree::PLazyNode stranger = list->AddChild(nullptr, nullptr, -1);
  Form->treeUnitsListCompareNodes(list, stranger, list->GetFirst(), 0, none);
  EXPECT_EQ(none, ui::kNoCompareVerdict);
}

TEST_F(TfrmMainViewsTest, ShowUnitsNotInPathHidesAndShowsTheirNodesAndRows) {
  StartAndScan();
  ASSERT_TRUE(Form->actShowUnitsNotInPath->Checked());
  auto hidden = [&] {
    std::vector<size_t> nodes;
    const auto all = Nodes();
    for (size_t i = 0; i < all.size(); ++i)
      if (!Tree()->IsVisible(all[i])) nodes.push_back(i);
    return nodes;
  };
  EXPECT_TRUE(hidden().empty());
  Form->actShowUnitsNotInPath->Execute();
  EXPECT_FALSE(Form->actShowUnitsNotInPath->Checked());
  EXPECT_EQ(hidden(), (std::vector<size_t>{4, 8}));
  EXPECT_FALSE(Form->treeUnitsList->IsVisible(Row(u"Missing")));
  EXPECT_TRUE(Form->treeUnitsList->IsVisible(Row(u"Vcl.Forms")));
  Form->actShowUnitsNotInPath->Execute();
  EXPECT_TRUE(hidden().empty());
  EXPECT_TRUE(Form->treeUnitsList->IsVisible(Row(u"Missing")));
}

TEST_F(TfrmMainViewsTest, AScanWithTheFilterOffHidesWhatIsOutsideThePath) {
  StartAndScan(false);
  EXPECT_FALSE(Tree()->IsVisible(Node(4)));
  EXPECT_FALSE(Tree()->IsVisible(Node(8)));
  EXPECT_TRUE(Tree()->IsVisible(Node(7)));
  EXPECT_FALSE(Form->treeUnitsList->IsVisible(Row(u"Missing")));
}

TEST_F(TfrmMainViewsTest, DoubleClicksJumpToTheUnitsFirstNode) {
  StartAndScan();
  Repaint();
  auto doubleClick = [](ui::TTarvixLazyTree* t, tree::PLazyNode n) {
    const TRect r = t->GetDisplayRect(n, 0, true);
    TestDoubleClick(t->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Pump();
  };
  // A repeated unit, and a circular one, lead to where they were met first.
  doubleClick(Tree(), Node(5));
  EXPECT_EQ(FocusedAt(), 2);
  doubleClick(Tree(), Node(3));
  EXPECT_EQ(FocusedAt(), 0);
  doubleClick(Tree(), Node(1));
  EXPECT_EQ(FocusedAt(), 1) << "a first node stays where it is";

  // A row of the unit list, or of the used-by list, leads to the tree page.
  struct TCase {
    ui::TTarvixLazyTree* list;
    const char16_t* name;
    int node;
  } cases[] = {{Form->treeUnitsList, u"Common", 2}, {Form->treeUsedUnits, u"Beta", 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(String(c.name));
    Form->pcView->SetActivePage(Form->tabList);
    Form->treeUnitsList->SelectNodeEx(Row(u"Common"), true, false);
    Form->pcList->SetActivePage(Form->tabUsedBy);
    Repaint();
    tree::PLazyNode row = nullptr;
    for (tree::PLazyNode n = c.list->GetFirst(); n; n = c.list->GetNextSibling(n))
      if (Cell(c.list, n, 0) == c.name) row = n;
    ASSERT_NE(row, nullptr);
    doubleClick(c.list, row);
    EXPECT_EQ(Form->pcView->ActivePage(), Form->tabTree);
    EXPECT_EQ(FocusedAt(), c.node);
    EXPECT_TRUE(Tree()->Focused());
  }
}

TEST_F(TfrmMainViewsTest, TheUsedByAndUsesListsFollowTheUnitList) {
  StartAndScan();
  ui::TTarvixLazyTree* list = Form->treeUnitsList;
  EXPECT_TRUE(Form->pcList->Visible()) << "the first row is focused after the scan";
  EXPECT_EQ(Form->edtSearchUsedByList->TextHint(), u"Search Used By Units List");
  EXPECT_EQ(Form->edtSearchUsedByList->Parent(), Form->tabUsedBy);
  EXPECT_EQ(Form->edtSearchUsesList->TextHint(), u"Search Uses List");
  EXPECT_EQ(Form->edtSearchUsesList->Parent(), Form->tabUses);
  using TNames = std::vector<String>;
  struct TCase {
    const char16_t* focused;
    bool showNotInPath;
    const char16_t* usedBySearch;
    const char16_t* usesSearch;
    TNames usedBy, uses;
  } cases[] = {
      {u"Common", true, u"", u"", {u"Alpha", u"Beta"}, {u"Alpha"}},
      // Names as written: Alpha's "Forms" is not Vcl.Forms, and Odd
      // declares no name at all.
      {u"Alpha", true, u"", u"", {u"Common"}, {u"Beta", u"Common", u"Missing"}},
      {u"Vcl.Forms", true, u"", u"", {}, {}},
      {u"Missing", true, u"", u"", {u"Alpha", u"Beta"}, {}},
      {u"Alpha", false, u"", u"", {u"Common"}, {u"Beta", u"Common"}},
      {u"Alpha", true, u"", u"MI", {u"Common"}, {u"Missing"}},
      {u"Common", true, u"bet", u"", {u"Beta"}, {u"Alpha"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(String(c.focused) + u" " + c.usedBySearch + u"/" + c.usesSearch);
    Form->actShowUnitsNotInPath->SetChecked(c.showNotInPath);
    Form->edtSearchUsedByList->SetText(c.usedBySearch);
    Form->edtSearchUsesList->SetText(c.usesSearch);
    list->SelectNodeEx(Row(c.focused), false, false);
    EXPECT_EQ(Shown(Form->treeUsedUnits), c.usedBy);
    EXPECT_EQ(Shown(Form->treeUsesUnits), c.uses);
  }
  // Typing in a list's box filters it at once.
  Form->edtSearchUsesList->SetText(u"Be");
  EXPECT_EQ(Shown(Form->treeUsesUnits), TNames{}) << "Common uses only Alpha";
  list->SelectNodeEx(Row(u"Alpha"), false, false);
  EXPECT_EQ(Shown(Form->treeUsesUnits), TNames{u"Beta"});

  list->SelectNodeEx(nullptr, false, false);
  list->SetFocusedNode(nullptr);
  EXPECT_FALSE(Form->pcList->Visible()) << "no row, no list pages";
  // Without a focused unit nothing is listed as using it or used by it.
  Form->edtSearchUsedByList->SetText(u"a");
  Form->edtSearchUsesList->SetText(String());
  EXPECT_EQ(Shown(Form->treeUsedUnits), TNames{});
  EXPECT_EQ(Shown(Form->treeUsesUnits), TNames{});
}

TEST_F(TfrmMainViewsTest, AGalleryPictureShowsTheWindowAfterAScan) {
  StartAndScan();
  TypeInSearch(u"c");
  Tree()->SelectNodeEx(Node(5), false, false);
  Repaint();
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(TestSaveWindowPng(Form->Handle(), UTF8ToString((dir / "main_window.png").string())));
}

}  // namespace
