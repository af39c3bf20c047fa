// Cut, copy and paste through the OLE clipboard, the tree's own format on
// both media, data from outside and the drop's processing.
#include <cstring>
#include <future>
#include <thread>

#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/StdActns.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Processes.h"
#include "tests/platform/win/OleDataTest.h"
#include "tests/tree/KeyedTrees.h"
#include "tree/LazyTreeDataObject.h"

namespace tree_test {
namespace {

// Moves nodes between two keyed trees, A and B, by clipboard, by data objects built from raw bytes
// and by drops. Build and Shape write and read a tree as text, where "1 2(3) 4" means that 3 is a
// child of 2. Rendered turns a selection into bytes, WithCount and Outside wrap such bytes up
// again, and tests can damage them on the way to ProcessOLEData or ProcessDrop. The clipboard is
// shared with the whole desktop session, so the fixture empties it around each test.
FORMATETC TreeData(DWORD tymed) {
  FORMATETC f;
  f.cfFormat = LazyTreeDataFormat;
  f.tymed = tymed;
  return f;
}

// The bytes the tree renders of its selection on one medium.
TBytes Rendered(TKeyedTree* t, DWORD tymed) {
  STGMEDIUM m;
  EXPECT_EQ(t->RenderDataObjectMedium(TreeData(tymed), m, false), S_OK);
  // Releases the medium on both return paths, after the bytes have been copied out.
  TScopeExit release([&m] { ReleaseStgMedium(&m); });
  // The global block comes back with its leading count; the stream branch below returns the node
  // chunks alone.
  if (m.tymed == TYMED_HGLOBAL) return GlobalBlockBytes(m.hGlobal);
  TBytes out;
  // The position after rendering need not be the start, so rewind before reading.
  m.pstm->Seek(0, STREAM_SEEK_SET, nullptr);
  // Filled repeatedly; only the got bytes of a pass are appended, so a short last read adds no
  // leftovers. A read of zero bytes ends the loop.
  uint8_t b[256];
  ULONG got = 0;
  while (Succeeded(m.pstm->Read(b, sizeof b, &got)) && got) out.insert(out.end(), b, b + got);
  return out;
}

// Outside data: a tree reference and the tree's format, as given.
Ref<IDataObject> Outside(const TBytes& data, DWORD tymed, const TTreeReference* reference = nullptr) {
  auto* obj = NewObject<TTestDataObject>();
  obj->Offer(LazyTreeDataFormat, tymed, data.data(), data.size());
  // Without a reference the data names no source tree and can only be read from its bytes.
  if (reference) obj->Offer(LazyTreeReferenceFormat, TYMED_HGLOBAL, reference, sizeof *reference);
  return obj;
}

// Builds the global-memory form: a four-byte count, then the chunks. The count is written as given
// even when it disagrees with the chunks, which the damaged cases need: WithCount(2, {}) is a
// four-byte block that promises two bytes and has none.
TBytes WithCount(int32_t count, const TBytes& chunks) {
  TBytes out(4);
  std::memcpy(out.data(), &count, 4);
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}

class LazyTreeClipboard : public TLazyTreeTest {
 protected:
  void SetUp() override {
    TLazyTreeTest::SetUp();
    A = NewTree<TKeyedTree>();
    B = NewTree<TKeyedTree>();
    // Data left by an earlier test or another program would otherwise be there to paste.
    OleSetClipboard(nullptr);
  }
  void TearDown() override {
    // Emptied before the base class tears down, so that no data object from A or B stays on the
    // clipboard past the test.
    OleSetClipboard(nullptr);
    TLazyTreeTest::TearDown();
  }
  TKeyedTree* A = nullptr;
  TKeyedTree* B = nullptr;
};

TEST_F(LazyTreeClipboard, CopyWithNothingSelectedLeavesTheClipboardAsItWas) {
  // An object that offers nothing serves as a marker; only its identity matters.
  Ref<IDataObject> text(NewObject<TTestDataObject>());
  ASSERT_EQ(OleSetClipboard(text.Get()), S_OK);
  A->Build("1 2");
  A->CopyToClipBoard();
  A->CutToClipBoard();
  // S_OK means this very object is still on the clipboard, so neither call replaced it, not even
  // with empty data.
  EXPECT_EQ(OleIsCurrentClipboard(text.Get()), S_OK);
  EXPECT_FALSE(A->TreeStates().Contains(tsCopyPending));
}

TEST_F(LazyTreeClipboard, CutAndPasteMovesTheNodesToThePastePositionDeletingNone) {
  A->Build("1 2 3 4(5)");
  int freed = 0;
  // Counts freed nodes, to tell a real move from a copy followed by a delete; the final shape
  // would be the same for both.
  A->OnFreeNode = [&freed](TBaseLazyTree*, PLazyNode) { ++freed; };
  A->SelectKeys({1, 2});
  A->CutToClipBoard();
  EXPECT_TRUE(A->TreeStates().Contains(tsCutPending));
  EXPECT_TRUE(A->Node(1)->States.Contains(vsCutOrCopy));
  // The focused node is the paste target. In the default mode the nodes become its last children,
  // behind 5.
  A->SetFocusedNode(A->Node(4));
  EXPECT_TRUE(A->PasteFromClipboard());
  EXPECT_EQ(A->Shape(), "3 4(5 1 2)");
  EXPECT_EQ(freed, 0);
  EXPECT_FALSE(A->TreeStates().Contains(tsCutPending));
  ExpectConsistent(A);
}

TEST_F(LazyTreeClipboard, CutAndPasteIntoAnotherTreeMovesTheNodesThere) {
  A->Build("1 2(3) 4");
  B->Build("9");
  A->SelectKeys({2});
  A->CutToClipBoard();
  B->SetFocusedNode(B->Node(9));
  // Makes the pasted nodes following siblings of 9 instead of its children.
  B->SetDefaultPasteMode(amInsertAfter);
  EXPECT_TRUE(B->PasteFromClipboard());
  // Only 2 was selected; its child 3 travels with it.
  EXPECT_EQ(B->Shape(), "9 2(3)");
  EXPECT_EQ(A->Shape(), "1 4");
  EXPECT_FALSE(A->TreeStates().Contains(tsCutPending));
  ExpectConsistent(A);
  ExpectConsistent(B);
}

TEST_F(LazyTreeClipboard, ACopyAfterACutDropsTheCutsMarksAndPastingDeletesNothing) {
  A->Build("1 2 3");
  A->SelectKeys({1});
  A->CutToClipBoard();
  A->SelectKeys({2});
  A->CopyToClipBoard();
  EXPECT_FALSE(A->Node(1)->States.Contains(vsCutOrCopy));
  // The node mark is the same for cut and copy. The tree's state, checked next, tells which of the
  // two is pending.
  EXPECT_TRUE(A->Node(2)->States.Contains(vsCutOrCopy));
  EXPECT_TRUE(A->TreeStates().Contains(tsCopyPending));
  EXPECT_FALSE(A->TreeStates().Contains(tsCutPending));
  EXPECT_TRUE(B->PasteFromClipboard());
  EXPECT_EQ(B->Shape(), "2");
  // Node 1 was cut first but survives, since the later copy cancelled that cut.
  EXPECT_EQ(A->Shape(), "1 2 3");
}

TEST_F(LazyTreeClipboard, PastingAfterTheFocusedNodeKeepsTheNodesInOrder) {
  A->Build("1 2(3) 4");
  B->Build("7 8");
  A->SelectKeys({1, 2, 4});
  A->CopyToClipBoard();
  B->SetFocusedNode(B->Node(7));
  B->SetDefaultPasteMode(amInsertAfter);
  EXPECT_TRUE(B->PasteFromClipboard());
  // The order is the point here: putting each node directly behind 7 in turn would give "7 4 2(3)
  // 1 8". Node 3 was not selected and comes along with its parent.
  EXPECT_EQ(B->Shape(), "7 1 2(3) 4 8");
  EXPECT_EQ(A->Shape(), "1 2(3) 4");
  // A copy pasted into its own tree is copied, not moved.
  A->SelectKeys({4});
  A->CopyToClipBoard();
  A->SetFocusedNode(A->Node(1));
  EXPECT_TRUE(A->PasteFromClipboard());
  EXPECT_EQ(A->Shape(), "1(4) 2(3) 4");
}

TEST_F(LazyTreeClipboard, AFlushedCopyIsStillReadableAfterItsTreeIsGone) {
  // Created without an owner because the test frees it halfway through.
  auto* gone = NewObject<TKeyedTree>(static_cast<TComponent*>(nullptr));
  gone->Build("5(6) 7");
  gone->SelectKeys({5});
  gone->CopyToClipBoard();
  // Flushing leaves the rendered data on the clipboard and ends the pending copy, so the tree's
  // state and the node's mark are cleared as well.
  gone->FlushClipboard();
  EXPECT_FALSE(gone->TreeStates().Contains(tsCopyPending));
  EXPECT_FALSE(gone->Node(5)->States.Contains(vsCutOrCopy));
  FreeObject(gone);
  EXPECT_TRUE(B->PasteFromClipboard());
  EXPECT_EQ(B->Shape(), "5(6)");
}

TEST_F(LazyTreeClipboard, AClipboardHeldOpenElsewhereMakesPasteRaise) {
  // Two signals order the threads: opened tells the test that the clipboard is held, done tells
  // the holder to let go.
  std::promise<void> opened, done;
  std::thread holder([&opened, &done] {
    OpenClipboard(nullptr);
    opened.set_value();
    done.get_future().wait();
    CloseClipboard();
  });
  // Without this wait the paste could run before the other thread has opened the clipboard.
  opened.get_future().wait();
  // Runs however the test is left. The holder must be woken before the join, or the join would
  // wait forever, and destroying a thread that is still joinable ends the process.
  TScopeExit release([&done, &holder] {
    done.set_value();
    holder.join();
  });
  try {
    B->PasteFromClipboard();
    // Reached only if the paste returned normally; ADD_FAILURE records the failure without
    // throwing.
    ADD_FAILURE() << "no raise";
  } catch (const ELazyTreeError& e) {
    EXPECT_EQ(e.Message(), u"Clipboard operation failed.");
    EXPECT_EQ(e.HelpContext(), 2007);
  }
}

TEST_F(LazyTreeClipboard, TheEditActionsAndMessagesCopyCutPasteDeleteAndSelectAll) {
  A->Build("1 2 3");
  A->SelectKeys({2});
  TOwned<TEditCopy> copy = MakeOwned<TEditCopy>(nullptr);
  TOwned<TEditCut> cut = MakeOwned<TEditCut>(nullptr);
  TOwned<TEditPaste> paste = MakeOwned<TEditPaste>(nullptr);
  TOwned<TEditDelete> del = MakeOwned<TEditDelete>(nullptr);
  TOwned<TEditSelectAll> all = MakeOwned<TEditSelectAll>(nullptr);
  EXPECT_TRUE(A->ExecuteAction(copy.get()));
  EXPECT_TRUE(A->TreeStates().Contains(tsCopyPending));
  // Moves the paste target to 3, so the copy of 2 lands beneath it.
  A->SetFocusedNode(A->Node(3));
  EXPECT_TRUE(A->ExecuteAction(paste.get()));
  EXPECT_EQ(A->Shape(), "1 2 3(2)");
  A->SelectKeys({1});
  EXPECT_TRUE(A->ExecuteAction(cut.get()));
  EXPECT_TRUE(A->TreeStates().Contains(tsCutPending));
  // Pasting by message in B completes the cut that an action began in A. B has no nodes yet, so 1
  // arrives at the top level.
  B->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(B->Shape(), "1");
  EXPECT_EQ(A->Shape(), "2 3(2)");
  B->SelectKeys({1});
  B->Perform(WM_COPY, 0, 0);
  EXPECT_TRUE(B->TreeStates().Contains(tsCopyPending));
  EXPECT_TRUE(A->ExecuteAction(all.get()));
  // Three nodes: 2, 3 and the pasted copy of 2 below 3.
  EXPECT_EQ(A->SelectedCount(), 3);
  EXPECT_TRUE(A->ExecuteAction(del.get()));
  EXPECT_EQ(A->Shape(), "");
}

TEST_F(LazyTreeClipboard, TheTreesFormatReadsBackFromAStreamAndFromACountedBlock) {
  A->Build("1(2) 3");
  A->SelectKeys({1, 3});
  const TBytes chunks = Rendered(A, TYMED_ISTREAM);
  const TBytes block = Rendered(A, TYMED_HGLOBAL);
  ASSERT_FALSE(chunks.empty());
  // Both media carry the same chunks; the block only puts their byte count in front.
  EXPECT_EQ(block, WithCount(static_cast<int32_t>(chunks.size()), chunks));
  A->ClearSelection();
  STGMEDIUM m;
  // With nothing selected there is nothing to render, and the call fails instead of giving an
  // empty block.
  EXPECT_EQ(A->RenderDataObjectMedium(TreeData(TYMED_HGLOBAL), m, false), E_FAIL);

  // Neither object carries a tree reference, so B must build the nodes from the bytes. Each call
  // appends "1(2) 3" at the top level.
  EXPECT_TRUE(B->ProcessOLEData(nullptr, Outside(chunks, TYMED_ISTREAM).Get(), nullptr, amAddChildLast, false));
  EXPECT_TRUE(B->ProcessOLEData(nullptr, Outside(block, TYMED_HGLOBAL).Get(), nullptr, amAddChildLast, false));
  EXPECT_EQ(B->Shape(), "1(2) 3 1(2) 3");
  // Data without the format is not taken.
  Ref<IDataObject> text(NewObject<TTestDataObject>());
  EXPECT_FALSE(B->ProcessOLEData(nullptr, text.Get(), nullptr, amAddChildLast, false));
}

TEST_F(LazyTreeClipboard, OutsideDataIsReadOnlyAsFarAsItsBlockAndItsWholeNodes) {
  A->Build("1 2 3");
  A->SelectKeys({1});
  const TBytes oneNode = Rendered(A, TYMED_ISTREAM);
  A->SelectKeys({1, 2, 3});
  const TBytes chunks = Rendered(A, TYMED_ISTREAM);
  // Equal-sized nodes with nothing between them make oneNode.size() a node boundary, on which the
  // cases below depend.
  ASSERT_EQ(chunks.size(), 3 * oneNode.size());
  // All of the first node and ten bytes of the second.
  const TBytes firstAndABit(chunks.begin(), chunks.begin() + static_cast<ptrdiff_t>(oneNode.size() + 10));
  struct TCase {
    const char* name;
    TBytes block;
    DWORD tymed;
    bool raises;
    std::string shape;
  };
  // A count above the block's size is cut down to what is there, so all three nodes are read. A
  // negative count reads none, and a count of one node's size stops after the first. Only the
  // stream that ends inside a node raises, and the node completed before the break stays.
  const TCase cases[] = {
      {"a count beyond the block", WithCount(1 << 30, chunks), TYMED_HGLOBAL, false, "1 2 3"},
      {"a negative count", WithCount(-5, chunks), TYMED_HGLOBAL, false, ""},
      {"a count short of the last node", WithCount(static_cast<int32_t>(oneNode.size()), chunks), TYMED_HGLOBAL,
       false, "1"},
      {"a block shorter than its count", WithCount(2, {}), TYMED_HGLOBAL, false, ""},
      {"a stream cut inside a node", firstAndABit, TYMED_ISTREAM, true, "1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    B->Clear();
    bool raised = false;
    try {
      B->ProcessOLEData(nullptr, Outside(c.block, c.tymed).Get(), nullptr, amAddChildLast, false);
    } catch (const Exception&) {
      raised = true;
    }
    EXPECT_EQ(raised, c.raises);
    EXPECT_EQ(B->Shape(), c.shape);
    // Checked after the raising case too: a broken read must still leave a well-formed tree.
    ExpectConsistent(B);
  }
}

TEST_F(LazyTreeClipboard, ForeignOrForgedReferencesAreCopiedAndNeverMoved) {
  A->Build("1 2");
  A->SelectKeys({1});
  const TBytes chunks = Rendered(A, TYMED_ISTREAM);
  const TTreeReference real = ReferenceOfTree(A);
  // Names a different process, so the token means nothing here.
  const TTreeReference otherProcess{real.ProcessId + 1, real.Token};
  // Names this process, but the changed token matches no tree in it.
  const TTreeReference forged{real.ProcessId, real.Token ^ 0x77u};
  for (const TTreeReference* r : {&otherProcess, &forged}) {
    B->Clear();
    Ref<IDataObject> data = Outside(chunks, TYMED_ISTREAM, r);
    EXPECT_EQ(B->GetTreeFromDataObject(data.Get()), nullptr);
    DWORD effect = DROPEFFECT_MOVE | DROPEFFECT_COPY;
    EXPECT_TRUE(B->ProcessDrop(data.Get(), nullptr, effect, amAddChildLast));
    // A move carried out by B itself would have set the effect to zero, as in the next test.
    EXPECT_EQ(effect, DROPEFFECT_MOVE | DROPEFFECT_COPY);  // the source deletes what it moved
    EXPECT_EQ(B->Shape(), "1");
    EXPECT_EQ(A->Shape(), "1 2");
  }
}

TEST_F(LazyTreeClipboard, ADropFromATreeOfThisProcessMovesWhenMoveIsAllowed) {
  struct TCase {
    const char* name;
    DWORD effect;
    TLTNodeAttachMode mode;
    bool result;
    // Zero after a move, because the target has already taken the nodes and the source must not
    // delete them again. A copy keeps its effect, and a refused link is left as it came.
    DWORD effectAfter;
    std::string source, target;
  };
  // When move and copy are both allowed, move wins: A goes from "1 2 3" to "1 3" and B from "9" to
  // "9 2". Link alone is refused, and amNoWhere gives no result even though a move is allowed.
  const TCase cases[] = {
      {"move and copy", DROPEFFECT_MOVE | DROPEFFECT_COPY, amAddChildLast, true, 0, "1 3", "9 2"},
      {"move", DROPEFFECT_MOVE, amAddChildLast, true, 0, "1 3", "9 2"},
      {"copy", DROPEFFECT_COPY, amAddChildLast, true, DROPEFFECT_COPY, "1 2 3", "9 2"},
      {"link", DROPEFFECT_LINK, amAddChildLast, false, DROPEFFECT_LINK, "1 2 3", "9"},
      {"nowhere", DROPEFFECT_MOVE, amNoWhere, false, 0, "1 2 3", "9"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    A->Clear();
    B->Clear();
    A->Build("1 2 3");
    B->Build("9");
    A->SelectKeys({2});
    // As while A is the drag source.
    A->DragSelection() = A->GetSortedSelection(true);
    A->DoStateChange({tsOLEDragging});
    Ref<IDataObject> data(NewObject<TLTDataObject>(A, false));
    // ProcessDrop changes this variable, so each case works on its own copy.
    DWORD effect = c.effect;
    EXPECT_EQ(B->ProcessDrop(data.Get(), nullptr, effect, c.mode), c.result);
    EXPECT_EQ(effect, c.effectAfter);
    EXPECT_EQ(A->Shape(), c.source);
    EXPECT_EQ(B->Shape(), c.target);
    // A serves the next case as well, so its drag state and drag selection are undone before the
    // nodes are cleared there.
    A->DoStateChange({}, {tsOLEDragging});
    A->DragSelection().clear();
  }
}

TEST_F(LazyTreeClipboard, ADropThatRaisesEndsWithNoEffectAndBothUpdatesEnded) {
  A->Build("1");
  A->SelectKeys({1});
  // Raises in the middle of the copy, when the drop has already begun its work.
  B->OnNodeCopying = [](TBaseLazyTree*, PLazyNode, PLazyNode, bool&) { throw Exception(u"refused loudly"); };
  Ref<IDataObject> data(NewObject<TLTDataObject>(A, false));
  DWORD effect = DROPEFFECT_COPY;
  // The exception does not leave ProcessDrop; it shows only as a false result and an effect of
  // none.
  EXPECT_FALSE(B->ProcessDrop(data.Get(), nullptr, effect, amAddChildLast));
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  // A count left above zero would keep the tree in its update state after the failed drop.
  EXPECT_EQ(A->UpdateCount(), 0u);
  EXPECT_EQ(B->UpdateCount(), 0u);
  B->OnNodeCopying = nullptr;
}

TEST_F(LazyTreeClipboard, TheSuggestedEffectFollowsTheKeysAndFallsBackToTheDefault) {
  const DWORD all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  struct TCase {
    bool fromItself;
    TShiftState shift;
    DWORD allowed, expected;
  };
  // With no keys the default is to move within the same tree and to copy from another one. Ctrl
  // asks for a copy, Shift for a move, Ctrl with Shift or Alt for a link. If the wanted effect is
  // not allowed, the default is tried: Alt without link gives a move in the same tree. If the
  // default is not allowed either, the allowed set is returned whole, as in the last case.
  const TCase cases[] = {
      {true, {}, all, DROPEFFECT_MOVE},
      {false, {}, all, DROPEFFECT_COPY},
      {false, {ssCtrl}, all, DROPEFFECT_COPY},
      {true, {ssShift}, all, DROPEFFECT_MOVE},
      {false, {ssShift}, all, DROPEFFECT_MOVE},
      {false, {ssCtrl, ssShift}, all, DROPEFFECT_LINK},
      {true, {ssAlt}, all, DROPEFFECT_LINK},
      {true, {ssAlt}, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {false, {ssShift}, DROPEFFECT_COPY | DROPEFFECT_LINK, DROPEFFECT_COPY},
      {false, {}, DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_MOVE | DROPEFFECT_LINK},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.allowed);
    // Passing A to its own method stands for a drag inside one tree, B for a drag from another.
    EXPECT_EQ(A->SuggestDropEffect(c.fromItself ? static_cast<TObject*>(A) : B, c.shift, TPoint{}, c.allowed),
              c.expected);
  }
}

TEST_F(LazyTreeClipboard, TheBlockStreamRefusesWrites) {
  uint8_t bytes[4] = {1, 2, 3, 4};
  TOwned<TOLEMemoryStream> s = MakeOwned<TOLEMemoryStream>(bytes, 4);
  uint8_t got[4] = {};
  EXPECT_EQ(s->Read(got, 4), 4);
  EXPECT_EQ(got[3], 4);
  try {
    // The read before it took all four bytes, which shows that the stream works and that writing
    // alone is refused.
    s->WriteBuffer(bytes, 1);
    ADD_FAILURE() << "no raise";
  } catch (const EStreamError& e) {
    EXPECT_EQ(e.Message(), u"Can't write to a read-only resource stream");
  }
}

}  // namespace
}  // namespace tree_test
