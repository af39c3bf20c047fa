// The main window's result views after a scan of a small fixture on the
// headless display: the tree's search box and its hits, the cells, colours
// and fonts of the tree and the lists, sorting, the path filter, the jumps
// between tree and lists, and the used-by and uses lists.
#include "app/frmMainU.h"

#include <gtest/gtest.h>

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
  // The window as the program makes it, scanned once with F9.
  void StartAndScan() {
    Form = NewObject<TfrmMain>(static_cast<TComponent*>(nullptr));
    Form->Show();
    Pump();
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
  for (int column : {0, 2, 4}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(CellPixel(Node(5), column, -2), hit);
    EXPECT_EQ(CellPixel(Node(6), column, -2), hit);
    EXPECT_NE(CellPixel(Node(1), column, -2), hit);
    EXPECT_NE(CellPixel(Node(2), column, -2), hit) << "the selected hit keeps the selection's colours";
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

}  // namespace
