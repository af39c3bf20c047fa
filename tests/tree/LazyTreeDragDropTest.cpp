// Drag and drop through real input: a tree as the OLE drag source and drop
// target, between trees and to another window, the drop mode, the expand on
// hover, cancelling, and the class library's drags.
#include "platform/win/Ole.h"
#include "platform/win/WinTestInput.h"
#include "platform/win/WinUser.h"
#include "tests/tree/KeyedTrees.h"
#include "tree/LazyTreeDataObject.h"

namespace tree_test {
namespace {

// A window of another program, as far as the tree can tell: it takes moves,
// or copies with Ctrl held.
class TOtherTarget : public TInterfacedObject, public virtual IDropTarget {
  QM_CLASS(TOtherTarget, TInterfacedObject)
  QM_INTERFACES(IDropTarget)
 public:
  // Counts every drop that arrives, even one for which no effect could be agreed on.
  int Drops = 0;
  HRESULT DragEnter(IDataObject*, DWORD keys, POINTL, DWORD* effect) override { return Choose(keys, effect); }
  HRESULT DragOver(DWORD keys, POINTL, DWORD* effect) override { return Choose(keys, effect); }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject*, DWORD keys, POINTL, DWORD* effect) override {
    ++Drops;
    return Choose(keys, effect);
  }

 private:
  // Picks one effect and keeps it only if the source allows it. With copy and move allowed and no
  // Ctrl the answer is move; with copy alone allowed and no Ctrl it is none. The call succeeds
  // either way.
  static HRESULT Choose(DWORD keys, DWORD* effect) {
    const DWORD want = (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    *effect = (*effect & want) ? want : DROPEFFECT_NONE;
    return S_OK;
  }
};
QM_CLASS_IMPL(TOtherTarget)

class LazyTreeDragDrop : public TLazyTreeTest {
 protected:
  void SetUp() override {
    TLazyTreeTest::SetUp();
    A = NewShownTree<TKeyedTree>();
    B = NewShownTree<TKeyedTree>();
    // The two windows lie side by side with a gap: A's from x 0 to 300, B's from 350 to 650.
    // Neither covers the other, so a point in one never falls on the other.
    A->Parent()->SetBounds(0, 0, 300, 200);
    B->Parent()->SetBounds(350, 0, 300, 200);
    A->SetAlign(alClient);
    B->SetAlign(alClient);
    for (TKeyedTree* t : {A, B})
      t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + TLTMiscOptions{toAcceptOLEDrop});
    // A press on a row starts a drag of the selection.
    A->SetDragMode(dmAutomatic);
    // Together with full row drag below, this lets a press at PressPoint's fixed x of 100 count
    // for the row even where the caption is shorter.
    A->TreeOptions()->SetSelectionOptions(A->TreeOptions()->SelectionOptions() + toFullRowSelect);
    A->TreeOptions()->SetMiscOptions(A->TreeOptions()->MiscOptions() + TLTMiscOptions{toFullRowDrag});
    // Only counts the start. The drag object is left as it came, so the tree goes on with its
    // usual one.
    A->OnStartDrag = [this](TObject*, TDragObject*&) { ++Starts; };
    // Records what B was told on each move and answers with the Accept field, which a test can set
    // to false to refuse the whole drag.
    B->OnDragOver = [this](TBaseLazyTree*, TObject* source, TShiftState, TDragState, TPoint, TDropMode mode,
                           DWORD& effect, bool& accept) {
      OverSource = source;
      OverEffects.push_back(effect);
      LastMode = mode;
      accept = Accept;
    };
    B->OnDragDrop = [this](TBaseLazyTree* sender, TObject* source, IDataObject* data,
                           const std::vector<CLIPFORMAT>&, TShiftState, TPoint, DWORD& effect, TDropMode) {
      ++Drops;
      DropSource = source;
      // Noted before ProcessDrop, which is handed the same variable.
      DropEffect = effect;
      // Nodes are inserted only when the drop brings a data object.
      if (data) sender->ProcessDrop(data, sender->DropTargetNode(), effect, amAddChildLast);
    };
    Pump();
  }
  // The handlers use this fixture's fields, so they are taken off before the base class tears the
  // trees down.
  void TearDown() override {
    for (TKeyedTree* t : {A, B}) {
      t->OnStartDrag = nullptr;
      t->OnDragOver = nullptr;
      t->OnDragDrop = nullptr;
    }
    TLazyTreeTest::TearDown();
  }
  // Where a press in A hits the first selected node (else the first one).
  TPoint PressPoint() {
    // The first node is the fallback: the loop replaces it with the first selected one and stops
    // there. A must hold at least one node when this is called.
    PLazyNode n = A->GetFirstNoInit();
    for (PLazyNode m = n; m; m = A->GetNextNoInit(m))
      if (m->States.Contains(vsSelected)) {
        n = m;
        break;
      }
    const TRect r = A->GetDisplayRect(n, ColumnNone, false);
    // Three pixels below the row's top, in A's client coordinates, which is what the mouse helpers
    // take together with A's handle.
    return TPoint{100, r.Top + 3};
  }
  // Presses in A on its selection, moves in steps over A and then to
  // (tx, ty) in `to`, and lets go there: all queued before the drag's loop
  // takes them.
  // `held` are keys pressed once the press is made (a modified press
  // selects instead of dragging).
  void DragTo(HWND to, int tx, int ty, std::initializer_list<BYTE> held = {}) {
    // The point is worked out before any input is queued. This function only queues, so nothing
    // happens until the caller pumps messages.
    const TPoint at = PressPoint();
    const int x = at.X, y = at.Y;
    TestMouseMove(A->Handle(), x, y);
    TestMouseDown(A->Handle(), x, y);
    // The keys are still down when this returns. The caller lets them go, and must do so after
    // pumping, or the drop would no longer see them.
    for (BYTE k : held) TestKeyDown(k);
    TestMouseMove(A->Handle(), x + 10, y + 2);
    TestMouseMove(A->Handle(), x + 40, y + 4);
    // The target gets two moves, for example 145 and then 150, so that it is entered first and
    // then moved over before the button goes up.
    TestMouseMove(to, tx - 5, ty);
    TestMouseMove(to, tx, ty);
    TestMouseUp(to, tx, ty);
  }

  TKeyedTree* A = nullptr;
  TKeyedTree* B = nullptr;
  // The answer B's OnDragOver gives.
  bool Accept = true;
  int Starts = 0;
  int Drops = 0;
  TObject* OverSource = nullptr;
  TObject* DropSource = nullptr;
  // One entry for each OnDragOver call, as suggested on the way in. The last one is what held just
  // before the drop.
  std::vector<DWORD> OverEffects;
  DWORD DropEffect = 0xFFFF;
  TDropMode LastMode = dmNowhere;
};

// Ctrl leaves node 2 in the source and Shift takes it away. Both add it after 9, since the drop
// point lies below B's single row. The link changes neither tree.
TEST_F(LazyTreeDragDrop, BetweenTwoTreesCtrlCopiesAndShiftMoves) {
  struct TCase {
    const char* name;
    // A key of 0 stands for Ctrl and Shift held together.
    BYTE key;
    TDragOperations operations;
    DWORD suggested;
    std::string source, target;
  };
  const TCase cases[] = {
      {"ctrl", VK_CONTROL, {doCopy, doMove}, DROPEFFECT_COPY, "1 2 3", "9 2"},
      {"shift", VK_SHIFT, {doCopy, doMove}, DROPEFFECT_MOVE, "1 3", "9 2"},
      // No operations named allows every one: Ctrl and Shift together link.
      {"ctrl and shift", 0, {}, DROPEFFECT_LINK, "1 2 3", "9"},
  };
  // Presses far apart in time, so that none is taken for a double click.
  TTestClock clock;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    clock.Advance(2000);
    A->Clear();
    B->Clear();
    A->Build("1 2 3");
    B->Build("9");
    A->SelectKeys({2});
    A->SetDragOperations(c.operations);
    // The fixture's records last for the whole test, so each round clears them. Otherwise the last
    // effect could be one from the round before.
    OverEffects.clear();
    Drops = 0;
    if (c.key) DragTo(B->Handle(), 150, 150, {c.key});
    else DragTo(B->Handle(), 150, 150, {VK_CONTROL, VK_SHIFT});
    // The whole drag runs inside this call: the press starts the loop, which then takes the queued
    // moves and the release.
    TestPumpUntilIdle();
    if (c.key) {
      // Let go only now that the drop is done, and pumped once more, so that no key is still down
      // when the next case presses the mouse.
      TestKeyUp(c.key);
    } else {
      TestKeyUp(VK_SHIFT);
      TestKeyUp(VK_CONTROL);
    }
    TestPumpUntilIdle();
    ASSERT_FALSE(OverEffects.empty());
    EXPECT_EQ(OverEffects.back(), c.suggested);
    EXPECT_EQ(OverSource, A);
    EXPECT_EQ(A->Shape(), c.source);
    EXPECT_EQ(B->Shape(), c.target);
    // After the drop nothing of the drag may remain: not the dragging state, not the OLE flag and
    // not the mouse capture.
    EXPECT_FALSE(A->Dragging());
    EXPECT_FALSE(A->TreeStates().Contains(tsOLEDragging));
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(LazyTreeDragDrop, APressOnTheSelectionDragsItOnlyOutsideTheThresholdAndKeepsIt) {
  A->Build("1 2 3");
  A->SelectKeys({1, 3});
  A->SetFocusedNode(A->Node(2));
  const TPoint at = PressPoint();
  // A move of exactly this distance still counts as inside. The drag has to go beyond it.
  const int inside = GetSystemMetrics(SM_CXDRAG);
  TestMouseMove(A->Handle(), at.X, at.Y);
  TestMouseDown(A->Handle(), at.X, at.Y);
  TestMouseMove(A->Handle(), at.X + inside, at.Y);
  TestPumpUntilIdle();
  EXPECT_EQ(Starts, 0);
  EXPECT_TRUE(A->Dragging());  // pending
  TestMouseMove(A->Handle(), at.X + inside + 30, at.Y);
  // Queued together with the move that starts the drag, so the drag's loop finds the Escape
  // waiting and ends without a target.
  TestKeyDown(VK_ESCAPE);
  TestKeyUp(VK_ESCAPE);
  TestMouseUp(A->Handle(), at.X + inside + 30, at.Y);
  TestPumpUntilIdle();
  EXPECT_EQ(Starts, 1);
  EXPECT_FALSE(A->Dragging());
  // Neither the press on node 1 nor the cancelled drag reduced the selection to the pressed node:
  // 1 and 3 are both still selected.
  EXPECT_EQ(A->SelectedCount(), 2);
  EXPECT_TRUE(A->Node(1)->States.Contains(vsSelected));
  EXPECT_TRUE(A->Node(3)->States.Contains(vsSelected));
  EXPECT_EQ(Drops, 0);
  EXPECT_EQ(A->Shape(), "1 2 3");
}

TEST_F(LazyTreeDragDrop, EscapeCancelsTheDragWithNoDrop) {
  A->Build("1 2");
  A->SelectKeys({1});
  const TPoint at = PressPoint();
  TestMouseMove(A->Handle(), at.X, at.Y);
  TestMouseDown(A->Handle(), at.X, at.Y);
  TestMouseMove(A->Handle(), at.X + 40, at.Y);
  // B is entered before Escape comes, so the cancel also has to clean up a target that is already
  // tracking the drag.
  TestMouseMove(B->Handle(), 100, 100);
  TestKeyDown(VK_ESCAPE);
  TestKeyUp(VK_ESCAPE);
  // The move and the release after Escape belong to no drag any more and must not cause a drop.
  TestMouseMove(B->Handle(), 110, 100);
  TestMouseUp(B->Handle(), 110, 100);
  TestPumpUntilIdle();
  EXPECT_EQ(Starts, 1);
  // Shows that the drag really reached B. Without this, the missing drop would prove nothing.
  EXPECT_FALSE(OverEffects.empty());
  EXPECT_EQ(Drops, 0);
  EXPECT_EQ(A->Shape(), "1 2");
  EXPECT_EQ(B->Shape(), "");
  EXPECT_EQ(B->DropTargetNode(), nullptr);
}

TEST_F(LazyTreeDragDrop, ARefusedDragOverMakesTheDropFailWithoutOnDragDrop) {
  A->Build("1");
  A->SelectKeys({1});
  Accept = false;
  DragTo(B->Handle(), 150, 150);
  TestPumpUntilIdle();
  // B was asked and said no, so the release over it brings no drop.
  EXPECT_FALSE(OverEffects.empty());
  EXPECT_EQ(Drops, 0);
  EXPECT_EQ(B->Shape(), "");
  // Asked directly, the drop answers E_FAIL.
  Ref<IDataObject> data(NewObject<TLTDataObject>(A, false));
  DWORD effect = DROPEFFECT_COPY;
  // The drop is given screen coordinates, so the client point is converted first.
  const TPoint at = B->ClientToScreen(TPoint{150, 150});
  EXPECT_EQ(B->DragDrop(data.Get(), 0, at, effect), E_FAIL);
  EXPECT_EQ(Drops, 0);
}

TEST_F(LazyTreeDragDrop, AMoveToAnotherProgramDeletesTheSourceNodesUnderAutoDeleteACopyDoesNot) {
  TForm* otherForm = NewForm(200, 150);
  // Placed at y 260, below both trees, which end at 200.
  otherForm->SetBounds(0, 260, 200, 150);
  TestPumpUntilIdle();
  const HWND other = otherForm->Handle();
  TOtherTarget* target = NewObject<TOtherTarget>();
  // Keeps the target alive to the end of the test, so its drop count can still be read through the
  // plain pointer.
  Ref<IDropTarget> held(target);
  ASSERT_EQ(RegisterDragDrop(other, target), S_OK);
  A->TreeOptions()->SetAutoOptions(A->TreeOptions()->AutoOptions() + TLTAutoOptions{toAutoDeleteMovedNodes});
  struct TCase {
    bool ctrl;
    std::string shape;
  };
  TTestClock clock;
  // Without Ctrl the target takes a move and node 2 goes. With Ctrl it takes a copy and all three
  // nodes stay.
  for (const TCase c : {TCase{false, "1 3"}, TCase{true, "1 2 3"}}) {
    SCOPED_TRACE(c.ctrl);
    clock.Advance(2000);
    A->Clear();
    A->Build("1 2 3");
    A->SelectKeys({2});
    if (c.ctrl) DragTo(other, 100, 100, {VK_CONTROL});
    else DragTo(other, 100, 100);
    TestPumpUntilIdle();
    if (c.ctrl) TestKeyUp(VK_CONTROL);
    TestPumpUntilIdle();
    // The other target never touches the tree, so a missing node was removed by the tree itself
    // under toAutoDeleteMovedNodes.
    EXPECT_EQ(A->Shape(), c.shape);
  }
  // Both rounds did end in a drop, so the unchanged tree after the copy is not due to a drag that
  // never arrived.
  EXPECT_EQ(target->Drops, 2);
  RevokeDragDrop(other);
}

TEST_F(LazyTreeDragDrop, TheUpperHalfOfANodeIsAboveItAndAFullRowIsOnIt) {
  B->Build("1 2 3");
  B->TreeOptions()->SetPaintOptions(B->TreeOptions()->PaintOptions() + TLTPaintOptions{toShowDropmark});
  // The middle of three rows, so that there is a node on either side of it.
  const TRect row = B->GetDisplayRect(B->Node(2), ColumnNone, false);
  struct TCase {
    const char* name;
    bool fullRow, dropMarks;
    Integer y;
    TDropMode expected;
  };
  const Integer x = 150;
  // The halves count only with drop marks shown and full row selection off. Otherwise the whole
  // row means the node itself, and below the last row there is no node to refer to.
  const TCase cases[] = {
      {"upper half", false, true, row.Top + 2, dmAbove},
      {"lower half", false, true, row.Bottom - 2, dmBelow},
      {"without drop marks", false, false, row.Top + 2, dmOnNode},
      {"full row, upper half", true, true, row.Top + 2, dmOnNode},
      {"below the rows", false, true, row.Top + 200, dmNowhere},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLTSelectionOptions s = B->TreeOptions()->SelectionOptions();
    // Both options are set or cleared in every round, because the tree keeps what the previous
    // case left.
    if (c.fullRow) s.Include(toFullRowSelect);
    else s.Exclude(toFullRowSelect);
    B->TreeOptions()->SetSelectionOptions(s);
    TLTPaintOptions p = B->TreeOptions()->PaintOptions();
    if (c.dropMarks) p.Include(toShowDropmark);
    else p.Exclude(toShowDropmark);
    B->TreeOptions()->SetPaintOptions(p);
    THitInfo hit;
    B->GetHitTestInfoAt(x, c.y, true, hit);
    // With no node hit there is no row to measure, so an empty rectangle is passed.
    TRect r = hit.HitNode ? B->GetDisplayRect(hit.HitNode, ColumnNone, false) : TRect{};
    EXPECT_EQ(static_cast<int>(B->DetermineDropMode(TPoint{x, c.y}, hit, r)), static_cast<int>(c.expected));
  }
  // Through a drag, OnDragOver is told the mode.
  A->Build("7");
  A->SelectKeys({7});
  // The last case left full row selection off and the drop marks on, so the upper half of node 2
  // must be reported as above it.
  DragTo(B->Handle(), x, row.Top + 2);
  TestPumpUntilIdle();
  EXPECT_EQ(static_cast<int>(LastMode), static_cast<int>(dmAbove));
}

TEST_F(LazyTreeDragDrop, HoveringOverACollapsedParentExpandsItAfterTheDelay) {
  // The hover delay runs on this clock, so the test moves time forward itself instead of waiting.
  TTestClock clock;
  B->Build("1(2) 3");
  B->SetAutoExpandDelay(700);
  B->TreeOptions()->SetAutoOptions(B->TreeOptions()->AutoOptions() + TLTAutoOptions{toAutoDropExpand});
  PLazyNode parent = B->Node(1);
  ASSERT_FALSE(parent->States.Contains(vsExpanded));
  // The drop target is called directly, without mouse input, so that the time between the calls is
  // under the test's control.
  Ref<IDropTarget> target = QueryRef<IDropTarget>(B->DragManager());
  Ref<IDataObject> data(NewObject<TLTDataObject>(A, false));
  const TRect row = B->GetDisplayRect(parent, ColumnNone, false);
  const TRect last = B->GetDisplayRect(B->Node(3), ColumnNone, false);
  // Enters over node 3 first, so that going on to node 1 is a change of target.
  const TPoint enter = B->ClientToScreen(TPoint{last.Left + 2, last.Top + 3});
  const TPoint at = B->ClientToScreen(TPoint{row.Left + 2, row.Top + 3});
  DWORD effect = DROPEFFECT_COPY;
  ASSERT_EQ(target->DragEnter(data.Get(), MK_LBUTTON, POINTL{enter.X, enter.Y}, &effect), S_OK);
  // The effect is passed in and out, so it is set again to what the source allows before each
  // call.
  effect = DROPEFFECT_COPY;
  ASSERT_EQ(target->DragOver(MK_LBUTTON, POINTL{at.X, at.Y}, &effect), S_OK);
  EXPECT_EQ(B->DropTargetNode(), parent);
  // 600 is short of the 700 set above, so the node stays closed. Another 150 makes 750, and the
  // node opens.
  clock.Advance(600);
  TestPumpUntilIdle();
  EXPECT_FALSE(parent->States.Contains(vsExpanded));
  clock.Advance(150);
  TestPumpUntilIdle();
  EXPECT_TRUE(parent->States.Contains(vsExpanded));
  EXPECT_EQ(target->DragLeave(), S_OK);
  // Leaving forgets the target node, though the node that was opened is not asked about again.
  EXPECT_EQ(B->DropTargetNode(), nullptr);
}

TEST_F(LazyTreeDragDrop, AClassLibraryDragReachesOnDragOverAndOnDragDrop) {
  A->Build("1");
  // Replaces the default OLE drag, so this one runs through the class library alone.
  A->SetDragType(dtVCL);
  // The library's drag follows the mouse through the capture it takes
  // at the press, so the moves go out after the press is handled.
  const TPoint at = PressPoint();
  TestMouseMove(A->Handle(), at.X, at.Y);
  TestMouseDown(A->Handle(), at.X, at.Y);
  TestPumpUntilIdle();
  TestMouseMove(A->Handle(), at.X + 40, at.Y + 5);
  TestMouseMove(B->Handle(), 145, 150);
  TestMouseMove(B->Handle(), 150, 150);
  TestMouseUp(B->Handle(), 150, 150);
  TestPumpUntilIdle();
  EXPECT_FALSE(OverEffects.empty());
  EXPECT_EQ(OverSource, A);
  EXPECT_EQ(Drops, 1);
  // The source handed to both handlers is the tree itself.
  EXPECT_EQ(DropSource, A);
  EXPECT_FALSE(A->Dragging());
  // The source and the target each keep a state of their own, pending in A and dragging in B, and
  // both must be cleared by the end.
  EXPECT_FALSE(A->TreeStates().Contains(tsVCLDragPending));
  EXPECT_FALSE(B->TreeStates().Contains(tsVCLDragging));
  EXPECT_EQ(B->DropTargetNode(), nullptr);
}

}  // namespace
}  // namespace tree_test
