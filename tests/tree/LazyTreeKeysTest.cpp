// The tree's keyboard through real input: moving the focus, extending the
// selection, collapsing and climbing, paging and scrolling, Tab over
// cells, select-all, the main keyboard's keypad symbols, Space and F1.
#include "tests/tree/LazyTreeInputFixture.h"

namespace tree_test {
namespace {

// Sends key presses to a focused tree of 18-pixel rows and reads back focus, selection, expansion
// and scroll offset. NewKeyTree fills the list of top-level nodes that the tests index, so while
// the first node is collapsed, row i on screen is n[i]. Key and Click pump the messages until the
// queue is idle, which lets a test check the result on the next line. Where a press and its
// release matter separately, the test sends the two halves itself.
class LazyTreeKeys : public TLazyTreeInputTest {
 protected:
  // `count` top-level nodes in a multi-select tree; the first has a child.
  TInputTree* NewKeyTree(std::vector<PLazyNode>& nodes, int count = 4) {
    TInputTree* t = NewInputTree();
    SetSelection(t, {toMultiSelect});
    for (int i = 0; i < count; ++i) nodes.push_back(t->AddText(u"node"));
    t->AddText(u"child", nodes[0]);
    t->UpdateScrollBars(true);
    TestPumpUntilIdle();
    return t;
  }
};

TEST_F(LazyTreeKeys, UpAndDownMoveTheFocusAndStopAtTheEnds) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewKeyTree(n);
  // Nothing has the focus yet, so Up enters the tree from its end, at the last of the four nodes.
  Key(VK_UP);
  EXPECT_EQ(t->FocusedNode(), n[3]);
  EXPECT_EQ(Selected(t), std::vector<PLazyNode>{n[3]});
  Key(VK_DOWN);
  EXPECT_EQ(t->FocusedNode(), n[3]);
  EXPECT_EQ(Selected(t), std::vector<PLazyNode>{n[3]});
  Key(VK_UP);
  EXPECT_EQ(t->FocusedNode(), n[2]);
  EXPECT_EQ(Selected(t), std::vector<PLazyNode>{n[2]});
}

TEST_F(LazyTreeKeys, ShiftDownExtendsTheSelectionAndShiftUpTakesTheLastNodeBack) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewKeyTree(n);
  Click(t, Label(1));
  Key(VK_DOWN, TestShift);
  Key(VK_DOWN, TestShift);
  EXPECT_EQ(Selected(t), (std::vector<PLazyNode>{n[1], n[2], n[3]}));
  // The clicked n[1] stays the anchor. Moving back from n[3] to n[2] shortens the range to two
  // nodes.
  Key(VK_UP, TestShift);
  EXPECT_EQ(Selected(t), (std::vector<PLazyNode>{n[1], n[2]}));
  EXPECT_EQ(t->FocusedNode(), n[2]);
}

TEST_F(LazyTreeKeys, LeftCollapsesThenClimbsAndStopsAtTheTopLevel) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewKeyTree(n);
  t->SetExpanded(n[0], true);
  PLazyNode child = n[0]->FirstChild;
  // The child needs a child of its own to be expanded, so that the first Left has something to
  // collapse before the second one climbs.
  t->AddText(u"grandchild", child);
  t->SetExpanded(child, true);
  t->SetFocusedNode(child);
  Key(VK_LEFT);
  EXPECT_FALSE(t->Expanded(child));
  EXPECT_EQ(t->FocusedNode(), child);
  Key(VK_LEFT);
  EXPECT_EQ(t->FocusedNode(), n[0]);
  Key(VK_LEFT);
  EXPECT_FALSE(t->Expanded(n[0]));
  Key(VK_LEFT);
  EXPECT_EQ(t->FocusedNode(), n[0]);
  // Right opens again and then enters the first child.
  Key(VK_RIGHT);
  EXPECT_TRUE(t->Expanded(n[0]));
  Key(VK_RIGHT);
  EXPECT_EQ(t->FocusedNode(), child);
}

TEST_F(LazyTreeKeys, PageDownMovesByAClientHeightAndWithCtrlOnlyScrolls) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewKeyTree(n, 30);
  t->SetFocusedNode(n[0]);
  Key(VK_NEXT);
  // This is the row that holds the last client pixel when the top row is 0. A client height of 116
  // gives 115 / 18 = 6; the minus one keeps a height of exactly 108 at row 5, not the row below
  // the edge.
  const Integer rows = (t->ClientHeight() - 1) / 18;
  EXPECT_EQ(t->FocusedNode(), n[rows]);
  const PLazyNode focused = t->FocusedNode();
  const Integer offset = t->OffsetY();
  Key(VK_NEXT, TestCtrl);
  EXPECT_EQ(t->FocusedNode(), focused);
  // Offsets go negative as the tree scrolls down. Thirty rows make 540 pixels, enough for a
  // further full page.
  EXPECT_EQ(t->OffsetY(), offset - t->ClientHeight());
  // Ctrl+Home goes back to the top left and leaves the focus.
  Key(VK_HOME, TestCtrl);
  EXPECT_EQ(t->OffsetY(), 0);
  EXPECT_EQ(t->OffsetX(), 0);
  EXPECT_EQ(t->FocusedNode(), focused);
}

TEST_F(LazyTreeKeys, TabWalksTheCellsAcrossNodesAndSkipsRefusedColumns) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewKeyTree(n);
  t->SetWantTabs(true);
  SetSelection(t, {toExtendedFocus});
  for (int i = 0; i < 3; ++i) t->Header()->Columns()->Add()->SetWidth(60);
  // Column 2 is the last of three, so Tab has to wrap to column 0 of the next node and Shift+Tab
  // has to come back.
  t->SetFocusedNodeAndColumn(n[1], 2);
  TestPumpUntilIdle();
  Key(VK_TAB);
  EXPECT_EQ(t->FocusedNode(), n[2]);
  EXPECT_EQ(t->FocusedColumn(), 0);
  Key(VK_TAB, TestShift);
  EXPECT_EQ(t->FocusedNode(), n[1]);
  EXPECT_EQ(t->FocusedColumn(), 2);
  // Column 1 is refused from here on, so Tab from column 0 must try further and land on 2 in the
  // same node.
  t->OnFocusChanging = [](TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, TColumnIndex to, bool& allowed) {
    allowed = to != 1;
  };
  t->SetFocusedNodeAndColumn(n[2], 0);
  Key(VK_TAB);
  EXPECT_EQ(t->FocusedNode(), n[2]);
  EXPECT_EQ(t->FocusedColumn(), 2);
}

TEST_F(LazyTreeKeys, CtrlASelectsEveryVisibleNodeAndTheMainKeyboardsPlusAndMinusExpandAndCollapse) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewKeyTree(n);
  Key('A', TestCtrl);
  // The child of the collapsed first node is not among the four.
  EXPECT_EQ(t->SelectedCount(), 4);
  t->SetFocusedNode(n[0]);
  struct Case {
    BYTE Vk;
    unsigned Shift;
    bool Expanded;
  };
  // Expanding and collapsing keys alternate, so each one has to change the state the one before it
  // left.
  for (const Case& k : {Case{VK_OEM_PLUS, TestShift, true}, Case{VK_OEM_MINUS, 0, false},
                        Case{VK_ADD, 0, true}, Case{VK_SUBTRACT, 0, false}}) {
    Key(k.Vk, k.Shift);
    EXPECT_EQ(t->Expanded(n[0]), k.Expanded) << int(k.Vk);
  }
  // Alone, A is typed into the search; while it runs, the keypad's keys
  // belong to it.
  t->SetIncrementalSearch(isAll);
  Key('A');
  EXPECT_TRUE(t->TreeStates().Contains(tsIncrementalSearching));
  Key(VK_ADD);
  // The loop left the node collapsed, so a keypad plus taken as a command would show here.
  EXPECT_FALSE(t->Expanded(n[0]));
}

TEST_F(LazyTreeKeys, SpaceChecksOnReleaseAndOnANodeWithoutACheckBoxArmsTheSearch) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewKeyTree(n);
  SetMisc(t, {toCheckSupport});
  t->SetCheckType(n[0], ctCheckBox);
  t->SetFocusedNode(n[0]);
  // Press and release are sent apart so that the pressed state in between can be seen.
  TestKeyDown(VK_SPACE);
  TestPumpUntilIdle();
  EXPECT_EQ(t->CheckState(n[0]), csUncheckedPressed);
  TestKeyUp(VK_SPACE);
  TestPumpUntilIdle();
  EXPECT_EQ(t->CheckState(n[0]), csCheckedNormal);

  t->SetIncrementalSearch(isAll);
  t->SetFocusedNode(n[1]);
  Key(VK_SPACE);
  EXPECT_TRUE(t->TreeStates().Contains(tsIncrementalSearching));
  EXPECT_EQ(t->CheckState(n[1]), csUncheckedNormal);
}

TEST_F(LazyTreeKeys, F1FallsBackFromTheNodesToTheTreeAndThenToItsParents) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewKeyTree(n);
  t->SetFocusedNode(n[0]);
  std::vector<Integer> shown;
  // The help handler belongs to the application and the one set here writes to a local, so the
  // former one must be put back before the test ends.
  const THelpEvent saved = Application()->OnHelp;
  Application()->OnHelp = [&](Word, NativeInt data, bool& callHelp) {
    shown.push_back(static_cast<Integer>(data));
    callHelp = false;
    return true;
  };
  int asked = 0;
  // The handler counts but leaves the context as it is. The first F1 therefore goes past the tree
  // to the parent's 77; the second stops at the tree's own 12.
  t->OnGetHelpContext = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, Integer&) { ++asked; };
  t->Parent()->SetHelpContext(77);
  Key(VK_F1);
  t->SetHelpContext(12);
  Key(VK_F1);
  Application()->OnHelp = saved;
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(shown, (std::vector<Integer>{77, 12}));
}

}  // namespace
}  // namespace tree_test
