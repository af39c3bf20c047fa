// The tree's mouse through real input: click selection, check boxes, the
// edit on a second click, double clicks, row splitters, the popup walk on
// a right release and hot tracking as the mouse leaves.
#include "tests/tree/LazyTreeInputFixture.h"

namespace tree_test {
namespace {

// Node i of the list sits in row i. With rows 18 pixels high, y values 9, 27, 45 and 63 hit the
// middles of rows 0 to 3, which is where the raw coordinates in these tests come from.
class LazyTreeMouse : public TLazyTreeInputTest {
 protected:
  // Four top-level nodes in a multi-select tree.
  TInputTree* NewListTree(std::vector<PLazyNode>& nodes) {
    TInputTree* t = NewInputTree();
    SetSelection(t, {toMultiSelect});
    for (const char16_t* text : {u"apple", u"banana", u"berry", u"cherry"}) nodes.push_back(t->AddText(text));
    // The setup is settled and its queued messages are drained here, so what a test sees
    // afterwards comes from its own input.
    t->UpdateScrollBars(true);
    TestPumpUntilIdle();
    return t;
  }
};

TEST_F(LazyTreeMouse, APlainClickOnALabelSelectsOnlyThatNodeAndMakesItTheAnchor) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewListTree(n);
  // Two other nodes are selected first, so the click has to clear an existing selection as well as
  // add to it.
  t->AddToSelection(n[2]);
  t->AddToSelection(n[3]);
  Click(t, Label(0));
  EXPECT_EQ(Selected(t), std::vector<PLazyNode>{n[0]});
  EXPECT_EQ(t->FocusedNode(), n[0]);
  EXPECT_EQ(t->RangeAnchor(), n[0]);
  ExpectConsistent(t);
}

TEST_F(LazyTreeMouse, CtrlClickTogglesAltClickSelectsOnlyThatNodeAndShiftClickSelectsFromTheFirstNode) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewListTree(n);
  // No anchor yet: the range starts at the first top-level node.
  Click(t, Label(2), TestShift);
  EXPECT_EQ(Selected(t), (std::vector<PLazyNode>{n[0], n[1], n[2]}));
  // Ctrl removes a selected node and adds an unselected one while the rest stay: {0,1,2} becomes
  // {0,2}, then {0,2,3}. The Alt click then replaces those three with n[1].
  Click(t, Label(1), TestCtrl);
  EXPECT_EQ(Selected(t), (std::vector<PLazyNode>{n[0], n[2]}));
  Click(t, Label(3), TestCtrl);
  EXPECT_EQ(Selected(t), (std::vector<PLazyNode>{n[0], n[2], n[3]}));
  Click(t, Label(1), TestAlt);
  EXPECT_EQ(Selected(t), std::vector<PLazyNode>{n[1]});
  EXPECT_EQ(t->SelectedCount(), 1);
}

TEST_F(LazyTreeMouse, ACheckBoxShowsPressedUntilTheReleaseAndChangesOnlyOverTheSameEnabledNode) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewListTree(n);
  SetMisc(t, {toCheckSupport});
  for (PLazyNode node : n) t->SetCheckType(node, ctCheckBox);
  t->SetIsDisabled(n[0], true);
  const int box = 27;
  // Node 0 is disabled, so a full click on its box must neither change the check nor leave a
  // pending press behind.
  Click(t, POINT{box, 9});
  EXPECT_EQ(t->CheckState(n[0]), csUncheckedNormal);
  EXPECT_FALSE(t->TreeStates().Contains(tsMouseCheckPending));

  TestMouseDown(t->Handle(), box, 27);
  TestPumpUntilIdle();
  EXPECT_EQ(t->CheckState(n[1]), csUncheckedPressed);
  // The release is one pixel below the press, but y 27 and y 28 both lie in row 1 (18 to 35), so
  // it counts as the same node and the check goes through.
  TestMouseUp(t->Handle(), box, 28);
  TestPumpUntilIdle();
  EXPECT_EQ(t->CheckState(n[1]), csCheckedNormal);

  // Released over another node: the box goes back and nothing changes.
  TestMouseDown(t->Handle(), box, 45);
  TestPumpUntilIdle();
  TestMouseUp(t->Handle(), box, 63);
  TestPumpUntilIdle();
  EXPECT_EQ(t->CheckState(n[2]), csUncheckedNormal);
  EXPECT_EQ(t->CheckState(n[3]), csUncheckedNormal);
  EXPECT_FALSE(t->TreeStates().Contains(tsMouseCheckPending));

  // The node held down goes before the release.
  TestMouseDown(t->Handle(), box, 63);
  TestPumpUntilIdle();
  // Deleting the pressed node has to end the pending check as well, otherwise the release would
  // act on a node that is gone. n[3] dangles from here on and must not be used again.
  t->DeleteNode(n[3]);
  TestMouseUp(t->Handle(), box, 63);
  TestPumpUntilIdle();
  EXPECT_FALSE(t->TreeStates().Contains(tsMouseCheckPending));
  ExpectConsistent(t);
}

TEST_F(LazyTreeMouse, ASecondClickOnTheFocusedLabelEditsAfterTheDelayAndADoubleClickTogglesInstead) {
  TTestClock clock;
  std::vector<PLazyNode> n;
  TInputTree* t = NewListTree(n);
  t->Editable = true;
  // The child gives n[0] something to expand, which is how the double click shows its effect
  // below.
  PLazyNode child = t->AddText(u"pip", n[0]);
  (void)child;
  Click(t, Label(0));
  // The pause keeps the two clicks from being taken as one double click. The first click focuses
  // the node, and the second, on the label already focused, starts the edit delay.
  clock.Advance(1000);
  Click(t, Label(0));
  EXPECT_TRUE(t->TreeStates().Contains(tsEditPending));
  // The two steps pin the delay to the millisecond: nothing at EditDelay() - 1, one edit when the
  // last millisecond passes.
  clock.Advance(t->EditDelay() - 1);
  TestPumpUntilIdle();
  EXPECT_EQ(t->Edits, 0);
  clock.Advance(1);
  TestPumpUntilIdle();
  EXPECT_EQ(t->Edits, 1);

  clock.Advance(1000);
  TestDoubleClick(t->Handle(), Label(0).x, Label(0).y);
  TestPumpUntilIdle();
  EXPECT_TRUE(t->Expanded(n[0]));
  // The double click also lands on the focused label, so an edit could have been waiting. Well
  // past the delay the count is still 1, which shows that none was left pending.
  clock.Advance(5000);
  TestPumpUntilIdle();
  EXPECT_EQ(t->Edits, 1);
  EXPECT_FALSE(t->TreeStates().Contains(tsEditPending));
}

TEST_F(LazyTreeMouse, RowSplittersOfAFixedColumnResetOnADoubleClickAndDragToNoLessThanOnePixel) {
  TTestClock clock;
  std::vector<PLazyNode> n;
  TInputTree* t = NewListTree(n);
  TLazyTreeColumn* c = t->Header()->Columns()->Add();
  c->SetWidth(180);
  c->SetOptions(c->Options() + coFixed);
  SetMisc(t, {toNodeHeightResize, toNodeHeightDblClickResize});
  t->SetNodeHeight(n[0], 40);
  // With a height of 40 the row covers y 0 to 39, so y 39 is its last pixel and belongs to the
  // splitter.
  TestDoubleClick(t->Handle(), 100, 39);
  TestPumpUntilIdle();
  EXPECT_EQ(t->NodeHeight(n[0]), t->DefaultNodeHeight());

  // Time passes so that the press of the drag does not join the double click before it.
  clock.Advance(1000);
  // The row is 18 high again, so its splitter is at y 17. Moving up by 18 pixels asks for 18 - 18
  // = 0, and the height stops at 1.
  TestDrag(t->Handle(), POINT{100, 17}, POINT{100, -1});
  TestPumpUntilIdle();
  EXPECT_EQ(t->NodeHeight(n[0]), 1u);
  EXPECT_FALSE(t->TreeStates().Contains(tsNodeHeightTracking));
  ExpectConsistent(t);
}

TEST_F(LazyTreeMouse, ARightReleaseWithoutAPopupMenuAsksForTheNodeAndItsParents) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewListTree(n);
  PLazyNode child = t->AddText(u"pip", n[0]);
  t->SetExpanded(n[0], true);
  std::vector<PLazyNode> asked;
  // The handler records the node and supplies no menu, so the tree goes on to ask for the parent.
  // The expected list ends at n[0]: the hidden root is not asked for.
  t->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode node, TColumnIndex, const TPoint&, bool&, TPopupMenu*&) {
    asked.push_back(node);
  };
  // With n[0] expanded, the child has taken row 1, so y 27 hits "pip" and no longer "banana".
  TestClick(t->Handle(), 60, 27, TTestButton::Right);
  TestPumpUntilIdle();
  EXPECT_EQ(asked, (std::vector<PLazyNode>{child, n[0]}));
}

TEST_F(LazyTreeMouse, LeavingTheWindowEndsTheHotNode) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewListTree(n);
  std::vector<std::pair<PLazyNode, PLazyNode>> changes;
  t->OnHotChange = [&](TBaseLazyTree*, PLazyNode from, PLazyNode to) { changes.emplace_back(from, to); };
  TestMouseMove(t->Handle(), Label(1).x, Label(1).y);
  TestPumpUntilIdle();
  EXPECT_EQ(t->HotNode(), n[1]);
  // The pointer moves to the parent window, outside the tree, so the tree has to learn of it by
  // the mouse leaving and not by a move of its own.
  TestMouseMove(t->Parent()->Handle(), 250, 150);
  TestPumpUntilIdle();
  EXPECT_EQ(t->HotNode(), nullptr);
  // Calling back() on an empty vector is undefined, so the test stops here if no change was
  // reported.
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), std::make_pair(n[1], static_cast<PLazyNode>(nullptr)));
}

TEST_F(LazyTreeMouse, TheCursorIsTheSplitCursorOnARowSplitterAndTheHotCursorOverTheHotNode) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewListTree(n);
  TLazyTreeColumn* c = t->Header()->Columns()->Add();
  c->SetWidth(180);
  c->SetOptions(c->Options() + coFixed);
  SetMisc(t, {toNodeHeightResize});
  t->TreeOptions()->SetPaintOptions(t->TreeOptions()->PaintOptions() + toHotTrack);
  t->SetHotCursor(crHandPoint);
  struct Case {
    POINT At;
    TCursor Expected;
  };
  // The points are the bottom edge of row 0, the label of row 1, and empty space: four rows of 18
  // end at y 72, so y 100 is below the last node.
  for (const Case& k : {Case{POINT{100, 17}, 62}, Case{Label(1), crHandPoint}, Case{POINT{150, 100}, crDefault}}) {
    // The cursor is asked for before the move is handled, as the system
    // does: the hot node of this point counts from the next move on.
    TestMouseMove(t->Handle(), k.At.x, k.At.y);
    TestPumpUntilIdle();
    TestMouseMove(t->Handle(), k.At.x + 1, k.At.y);
    TestPumpUntilIdle();
    EXPECT_EQ(GetCursor(), Screen()->Cursors(k.Expected)) << k.At.x << "," << k.At.y;
  }
}

TEST_F(LazyTreeMouse, InputInAnyOrderLeavesNoPendingStateOrCapture) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewListTree(n);
  // A release without a press, a double click without a click, a press
  // whose release the focus loss took away, then a plain click.
  TestMouseUp(t->Handle(), Label(0).x, Label(0).y);
  TestPumpUntilIdle();
  // The message is sent directly so that no ordinary click comes before it, which real input could
  // not produce.
  SendMessage(t->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 27));
  TestPumpUntilIdle();
  Click(t, Label(1));
  TestMouseDown(t->Handle(), 5, 3);
  TestPumpUntilIdle();
  // The press gets no release. WM_CANCELMODE and the loss of focus have to end it instead.
  SendMessage(t->Handle(), WM_CANCELMODE, 0, 0);
  t->Parent()->SetFocus();
  TestPumpUntilIdle();
  t->SetFocus();
  TestPumpUntilIdle();
  // A wheel turn and keys while a band is drawn.
  TestMouseDown(t->Handle(), 5, 3);
  // The move with the button held draws the band, and the wheel, the arrow key and Escape then
  // arrive in the middle of it.
  TestMouseMove(t->Handle(), 30, 40);
  TestPumpUntilIdle();
  TestWheel(t->Handle(), 30, 40, -1);
  TestPressKey(VK_DOWN);
  TestPressKey(VK_ESCAPE);
  TestPumpUntilIdle();
  TestMouseUp(t->Handle(), 30, 40);
  TestPumpUntilIdle();
  TestMouseDown(t->Handle(), Label(1).x, Label(1).y);
  TestMouseUp(t->Handle(), Label(1).x, Label(1).y);
  TestPumpUntilIdle();
  // A plain click must still work as usual after all this, selecting n[1] alone.
  EXPECT_EQ(Selected(t), std::vector<PLazyNode>{n[1]});
  EXPECT_NE(GetCapture(), t->Handle());
  // These are the states a gesture holds while it is under way. The intersection with the tree's
  // states must be empty, so a single one left behind fails the test.
  const TLazyTreeStates pending{tsClearPending, tsDrawSelPending, tsDrawSelecting, tsEditPending, tsMouseCheckPending,
                                tsLeftButtonDown, tsToggleFocusedSelection};
  EXPECT_TRUE((t->TreeStates() * pending).Empty());
  ExpectConsistent(t);
}

}  // namespace
}  // namespace tree_test
