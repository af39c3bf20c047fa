// The rubber band through real input: nodes enter and leave the selection
// as the band grows and shrinks, Ctrl inverts what it crosses, the simple
// form takes whole rows, and a tree scrolled sideways selects what the band
// covers on screen.
#include "tests/tree/LazyTreeInputFixture.h"

namespace tree_test {
namespace {

class LazyTreeRubberBand : public TLazyTreeInputTest {
 protected:
  TInputTree* NewBandTree(std::vector<PLazyNode>& nodes) {
    TInputTree* t = NewInputTree();
    SetSelection(t, {toMultiSelect});
    for (int i = 0; i < 5; ++i) nodes.push_back(t->AddText(u"node"));
    TestPumpUntilIdle();
    return t;
  }
  // Presses at `from` and moves through `points` one by one, the loop
  // running after each.
  static void Band(TBaseLazyTree* t, POINT from, std::initializer_list<POINT> points, unsigned shift = 0) {
    if (shift & TestCtrl) TestKeyDown(VK_CONTROL);
    TestMouseDown(t->Handle(), from.x, from.y);
    TestPumpUntilIdle();
    for (POINT p : points) {
      TestMouseMove(t->Handle(), p.x, p.y);
      TestPumpUntilIdle();
    }
  }
  static void Release(TBaseLazyTree* t, POINT p, unsigned shift = 0) {
    TestMouseUp(t->Handle(), p.x, p.y);
    if (shift & TestCtrl) TestKeyUp(VK_CONTROL);
    TestPumpUntilIdle();
  }
};

TEST_F(LazyTreeRubberBand, ABandSelectsTheRowsItCoversAndShrinkingDeselectsOnlyWhatItLeft) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewBandTree(n);
  Band(t, POINT{5, 3}, {POINT{10, 20}, POINT{30, 50}});
  EXPECT_EQ(Selected(t), (std::vector<PLazyNode>{n[0], n[1], n[2]}));
  // The band is drawn where it lies: its left edge runs down x 5.
  EXPECT_GT(CountColor(t, TRect{5, 10, 6, 40}, Rgb(clBlack)), 0);
  TestMouseMove(t->Handle(), 30, 30);
  TestPumpUntilIdle();
  EXPECT_EQ(Selected(t), (std::vector<PLazyNode>{n[0], n[1]}));
  Release(t, POINT{30, 30});
  EXPECT_FALSE(t->TreeStates().Contains(tsDrawSelecting));
  EXPECT_EQ(CountColor(t, TRect{5, 10, 6, 40}, Rgb(clBlack)), 0);
  EXPECT_EQ(t->SelectedCount(), 2);
  ExpectConsistent(t);
}

TEST_F(LazyTreeRubberBand, LosingTheFocusEndsTheBandAndLetsTheMouseGo) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewBandTree(n);
  Band(t, POINT{5, 3}, {POINT{10, 20}, POINT{30, 30}});
  ASSERT_EQ(Selected(t).size(), 2u);
  t->Parent()->SetFocus();
  TestPumpUntilIdle();
  EXPECT_NE(GetCapture(), t->Handle());
  EXPECT_FALSE(t->TreeStates().Contains(tsDrawSelecting));
  TestMouseMove(t->Handle(), 30, 80);
  TestPumpUntilIdle();
  EXPECT_EQ(Selected(t).size(), 2u);
  Release(t, POINT{30, 80});
  EXPECT_EQ(Selected(t).size(), 2u);
}

TEST_F(LazyTreeRubberBand, WithCtrlTheBandInvertsWhatItCrosses) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewBandTree(n);
  Click(t, Label(1));
  Band(t, POINT{5, 3}, {POINT{10, 12}, POINT{30, 30}}, TestCtrl);
  EXPECT_EQ(Selected(t), std::vector<PLazyNode>{n[0]});
  Release(t, POINT{30, 30}, TestCtrl);
  EXPECT_EQ(Selected(t), std::vector<PLazyNode>{n[0]});
}

TEST_F(LazyTreeRubberBand, OnlyTheSimpleFormSelectsARowTouchedInItsIndent) {
  for (bool simple : {false, true}) {
    std::vector<PLazyNode> n;
    TInputTree* t = NewBandTree(n);
    if (simple) SetSelection(t, {toSimpleDrawSelection});
    Band(t, POINT{2, 3}, {POINT{8, 20}, POINT{12, 30}});
    EXPECT_EQ(Selected(t).size(), simple ? 2u : 0u) << simple;
    Release(t, POINT{12, 30});
  }
}

TEST_F(LazyTreeRubberBand, ATreeScrolledSidewaysSelectsWhatTheBandCoversOnScreen) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewBandTree(n);
  TLazyTreeColumn* c = t->Header()->Columns()->Add();
  c->SetWidth(400);
  t->UpdateScrollBars(true);
  t->SetOffsetX(-20);
  ASSERT_EQ(t->OffsetX(), -20);
  TestPumpUntilIdle();
  // The labels now start at x 2 on screen: a band from x 1 covers them, one
  // that ends at x 1 does not.
  Band(t, POINT{0, 3}, {POINT{1, 12}, POINT{1, 30}});
  EXPECT_TRUE(Selected(t).empty());
  TestMouseMove(t->Handle(), 6, 30);
  TestPumpUntilIdle();
  EXPECT_EQ(Selected(t), (std::vector<PLazyNode>{n[0], n[1]}));
  Release(t, POINT{6, 30});
}

}  // namespace
}  // namespace tree_test
