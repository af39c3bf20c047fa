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
  int Drops = 0;
  HRESULT DragEnter(IDataObject*, DWORD keys, POINTL, DWORD* effect) override { return Choose(keys, effect); }
  HRESULT DragOver(DWORD keys, POINTL, DWORD* effect) override { return Choose(keys, effect); }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject*, DWORD keys, POINTL, DWORD* effect) override {
    ++Drops;
    return Choose(keys, effect);
  }

 private:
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
    A->Parent()->SetBounds(0, 0, 300, 200);
    B->Parent()->SetBounds(350, 0, 300, 200);
    A->SetAlign(alClient);
    B->SetAlign(alClient);
    for (TKeyedTree* t : {A, B})
      t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + TLTMiscOptions{toAcceptOLEDrop});
    // The drag starts from the press, as a tree's press handling starts it.
    A->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) {
      if (StartOnPress) A->BeginDrag(false);
    };
    A->OnStartDrag = [this](TObject*, TDragObject*&) { ++Starts; };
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
      DropEffect = effect;
      if (data) sender->ProcessDrop(data, sender->DropTargetNode(), effect, amAddChildLast);
    };
    Pump();
  }
  void TearDown() override {
    for (TKeyedTree* t : {A, B}) {
      t->OnMouseDown = nullptr;
      t->OnStartDrag = nullptr;
      t->OnDragOver = nullptr;
      t->OnDragDrop = nullptr;
    }
    TLazyTreeTest::TearDown();
  }
  // Presses at (x, y) in A, moves in steps over A and then to (tx, ty) in
  // `to`, and lets go there: all queued before the drag's loop takes them.
  void DragTo(HWND to, int tx, int ty, int x = 20, int y = 5) {
    TestMouseMove(A->Handle(), x, y);
    TestMouseDown(A->Handle(), x, y);
    TestMouseMove(A->Handle(), x + 10, y + 2);
    TestMouseMove(A->Handle(), x + 40, y + 4);
    TestMouseMove(to, tx - 5, ty);
    TestMouseMove(to, tx, ty);
    TestMouseUp(to, tx, ty);
  }

  TKeyedTree* A = nullptr;
  TKeyedTree* B = nullptr;
  bool StartOnPress = true;
  bool Accept = true;
  int Starts = 0;
  int Drops = 0;
  TObject* OverSource = nullptr;
  TObject* DropSource = nullptr;
  std::vector<DWORD> OverEffects;
  DWORD DropEffect = 0xFFFF;
  TDropMode LastMode = dmNowhere;
};

TEST_F(LazyTreeDragDrop, BetweenTwoTreesCtrlCopiesAndShiftMoves) {
  struct TCase {
    const char* name;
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
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    A->Clear();
    B->Clear();
    A->Build("1 2 3");
    B->Build("9");
    A->SelectKeys({2});
    A->SetDragOperations(c.operations);
    OverEffects.clear();
    Drops = 0;
    if (c.key) {
      TestKeyDown(c.key);
    } else {
      TestKeyDown(VK_CONTROL);
      TestKeyDown(VK_SHIFT);
    }
    DragTo(B->Handle(), 150, 150);
    TestPumpUntilIdle();
    if (c.key) {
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
    EXPECT_FALSE(A->Dragging());
    EXPECT_FALSE(A->TreeStates().Contains(tsOLEDragging));
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(LazyTreeDragDrop, TheDragStartsOnlyOutsideTheThresholdAndKeepsTheSelection) {
  A->Build("1 2 3");
  A->SelectKeys({1, 3});
  A->SetFocusedNode(A->Node(2));
  A->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, Integer, Integer) { A->BeginDrag(false, 30); };
  TestMouseMove(A->Handle(), 20, 5);
  TestMouseDown(A->Handle(), 20, 5);
  TestMouseMove(A->Handle(), 40, 20);
  TestPumpUntilIdle();
  EXPECT_EQ(Starts, 0);
  EXPECT_TRUE(A->Dragging());  // pending
  TestMouseMove(A->Handle(), 55, 20);
  TestKeyDown(VK_ESCAPE);
  TestKeyUp(VK_ESCAPE);
  TestMouseUp(A->Handle(), 55, 20);
  TestPumpUntilIdle();
  EXPECT_EQ(Starts, 1);
  EXPECT_FALSE(A->Dragging());
  // The focused node joined the selection; nothing was dropped anywhere.
  EXPECT_EQ(A->SelectedCount(), 3);
  EXPECT_EQ(Drops, 0);
  EXPECT_EQ(A->Shape(), "1 2 3");
}

TEST_F(LazyTreeDragDrop, EscapeCancelsTheDragWithNoDrop) {
  A->Build("1 2");
  A->SelectKeys({1});
  TestMouseMove(A->Handle(), 20, 5);
  TestMouseDown(A->Handle(), 20, 5);
  TestMouseMove(A->Handle(), 60, 10);
  TestMouseMove(B->Handle(), 100, 100);
  TestKeyDown(VK_ESCAPE);
  TestKeyUp(VK_ESCAPE);
  TestMouseMove(B->Handle(), 110, 100);
  TestMouseUp(B->Handle(), 110, 100);
  TestPumpUntilIdle();
  EXPECT_EQ(Starts, 1);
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
  EXPECT_FALSE(OverEffects.empty());
  EXPECT_EQ(Drops, 0);
  EXPECT_EQ(B->Shape(), "");
  // Asked directly, the drop answers E_FAIL.
  Ref<IDataObject> data(NewObject<TLTDataObject>(A, false));
  DWORD effect = DROPEFFECT_COPY;
  const TPoint at = B->ClientToScreen(TPoint{150, 150});
  EXPECT_EQ(B->DragDrop(data.Get(), 0, at, effect), E_FAIL);
  EXPECT_EQ(Drops, 0);
}

TEST_F(LazyTreeDragDrop, AMoveToAnotherProgramDeletesTheSourceNodesUnderAutoDeleteACopyDoesNot) {
  TForm* otherForm = NewForm(200, 150);
  otherForm->SetBounds(0, 260, 200, 150);
  TestPumpUntilIdle();
  const HWND other = otherForm->Handle();
  TOtherTarget* target = NewObject<TOtherTarget>();
  Ref<IDropTarget> held(target);
  ASSERT_EQ(RegisterDragDrop(other, target), S_OK);
  A->TreeOptions()->SetAutoOptions(A->TreeOptions()->AutoOptions() + TLTAutoOptions{toAutoDeleteMovedNodes});
  struct TCase {
    bool ctrl;
    std::string shape;
  };
  for (const TCase c : {TCase{false, "1 3"}, TCase{true, "1 2 3"}}) {
    SCOPED_TRACE(c.ctrl);
    A->Clear();
    A->Build("1 2 3");
    A->SelectKeys({2});
    if (c.ctrl) TestKeyDown(VK_CONTROL);
    DragTo(other, 100, 100);
    TestPumpUntilIdle();
    if (c.ctrl) TestKeyUp(VK_CONTROL);
    TestPumpUntilIdle();
    EXPECT_EQ(A->Shape(), c.shape);
  }
  EXPECT_EQ(target->Drops, 2);
  RevokeDragDrop(other);
}

TEST_F(LazyTreeDragDrop, TheUpperHalfOfANodeIsAboveItAndAFullRowIsOnIt) {
  B->Build("1 2 3");
  B->TreeOptions()->SetPaintOptions(B->TreeOptions()->PaintOptions() + TLTPaintOptions{toShowDropmark});
  const TRect row = B->GetDisplayRect(B->Node(2), ColumnNone, false);
  struct TCase {
    const char* name;
    bool fullRow, dropMarks;
    Integer y;
    TDropMode expected;
  };
  const Integer x = 150;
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
    if (c.fullRow) s.Include(toFullRowSelect);
    else s.Exclude(toFullRowSelect);
    B->TreeOptions()->SetSelectionOptions(s);
    TLTPaintOptions p = B->TreeOptions()->PaintOptions();
    if (c.dropMarks) p.Include(toShowDropmark);
    else p.Exclude(toShowDropmark);
    B->TreeOptions()->SetPaintOptions(p);
    THitInfo hit;
    B->GetHitTestInfoAt(x, c.y, true, hit);
    TRect r = hit.HitNode ? B->GetDisplayRect(hit.HitNode, ColumnNone, false) : TRect{};
    EXPECT_EQ(static_cast<int>(B->DetermineDropMode(TPoint{x, c.y}, hit, r)), static_cast<int>(c.expected));
  }
  // Through a drag, OnDragOver is told the mode.
  A->Build("7");
  A->SelectKeys({7});
  DragTo(B->Handle(), x, row.Top + 2);
  TestPumpUntilIdle();
  EXPECT_EQ(static_cast<int>(LastMode), static_cast<int>(dmAbove));
}

TEST_F(LazyTreeDragDrop, HoveringOverACollapsedParentExpandsItAfterTheDelay) {
  TTestClock clock;
  B->Build("1(2) 3");
  B->SetAutoExpandDelay(700);
  B->TreeOptions()->SetAutoOptions(B->TreeOptions()->AutoOptions() + TLTAutoOptions{toAutoDropExpand});
  PLazyNode parent = B->Node(1);
  ASSERT_FALSE(parent->States.Contains(vsExpanded));
  Ref<IDropTarget> target = QueryRef<IDropTarget>(B->DragManager());
  Ref<IDataObject> data(NewObject<TLTDataObject>(A, false));
  const TRect row = B->GetDisplayRect(parent, ColumnNone, false);
  const TRect last = B->GetDisplayRect(B->Node(3), ColumnNone, false);
  const TPoint enter = B->ClientToScreen(TPoint{last.Left + 2, last.Top + 3});
  const TPoint at = B->ClientToScreen(TPoint{row.Left + 2, row.Top + 3});
  DWORD effect = DROPEFFECT_COPY;
  ASSERT_EQ(target->DragEnter(data.Get(), MK_LBUTTON, POINTL{enter.X, enter.Y}, &effect), S_OK);
  effect = DROPEFFECT_COPY;
  ASSERT_EQ(target->DragOver(MK_LBUTTON, POINTL{at.X, at.Y}, &effect), S_OK);
  EXPECT_EQ(B->DropTargetNode(), parent);
  clock.Advance(600);
  TestPumpUntilIdle();
  EXPECT_FALSE(parent->States.Contains(vsExpanded));
  clock.Advance(150);
  TestPumpUntilIdle();
  EXPECT_TRUE(parent->States.Contains(vsExpanded));
  EXPECT_EQ(target->DragLeave(), S_OK);
  EXPECT_EQ(B->DropTargetNode(), nullptr);
}

TEST_F(LazyTreeDragDrop, AClassLibraryDragReachesOnDragOverAndOnDragDrop) {
  A->Build("1");
  A->SetDragType(dtVCL);
  // The library's drag follows the mouse through the capture it takes
  // at the press, so the moves go out after the press is handled.
  TestMouseMove(A->Handle(), 20, 5);
  TestMouseDown(A->Handle(), 20, 5);
  TestPumpUntilIdle();
  TestMouseMove(A->Handle(), 60, 15);
  TestMouseMove(B->Handle(), 145, 150);
  TestMouseMove(B->Handle(), 150, 150);
  TestMouseUp(B->Handle(), 150, 150);
  TestPumpUntilIdle();
  EXPECT_FALSE(OverEffects.empty());
  EXPECT_EQ(OverSource, A);
  EXPECT_EQ(Drops, 1);
  EXPECT_EQ(DropSource, A);
  EXPECT_FALSE(A->Dragging());
  EXPECT_FALSE(A->TreeStates().Contains(tsVCLDragPending));
  EXPECT_FALSE(B->TreeStates().Contains(tsVCLDragging));
  EXPECT_EQ(B->DropTargetNode(), nullptr);
}

}  // namespace
}  // namespace tree_test
