// The memory node store: the tree's walks and counts, user indexes and
// visibility, and moving a scanned tree from one store to another.
#include "app/NodeStore.h"

#include <gtest/gtest.h>

#include "ScanFixture.h"
#include "app/UnitModel.h"

using namespace app;

namespace {

// Builds small trees in memory stores and checks walks, counts, user indexes, visibility, focus
// and nested updates, then moves a scanned tree from one store to another. Each node gets a data
// object of its own, which the store takes over and frees, so the tests free none. The last test
// runs a real scan of three small units and uses its text dump to compare the tree before and
// after the move.
TNodeObject* Data() { return NewObject<TNodeObject>(); }

}  // namespace

TEST(NodeStore, WalksInPreOrderAndCountsChildren) {
  TMemoryNodeStore store;
  // a(b(d, e), c), f; d added after c to show that the walk follows the tree, not the order of adding.
  PUnitNode a = store.AddChild(nullptr, Data(), 0);
  PUnitNode b = store.AddChild(a, Data(), -1);
  PUnitNode c = store.AddChild(a, Data(), 7);
  PUnitNode d = store.AddChild(b, Data(), -1);
  PUnitNode e = store.AddChild(b, Data(), -1);
  PUnitNode f = store.AddChild(nullptr, Data(), -1);

  std::vector<PUnitNode> order;
  for (PUnitNode n = store.GetFirst(); n; n = store.GetNext(n)) order.push_back(n);
  EXPECT_EQ(order, (std::vector<PUnitNode>{a, b, d, e, c, f}));
  // A null parent stands for the level above the top nodes, here a and f.
  EXPECT_EQ(store.ChildCount(nullptr), 2);
  EXPECT_EQ(store.ChildCount(a), 2);
  EXPECT_EQ(store.ChildCount(d), 0);
  // The index is the place among siblings, counted from 0: c comes after b, e after d and f after
  // a, so all three have 1.
  EXPECT_EQ(store.Index(c), 1);
  EXPECT_EQ(store.Index(e), 1);
  EXPECT_EQ(store.Index(f), 1);
  EXPECT_EQ(store.GetNodeParent(d), b);
  EXPECT_EQ(store.GetNodeParent(a), nullptr);
  EXPECT_EQ(store.GetFirstChild(nullptr), a);
  EXPECT_EQ(store.GetFirstChild(b), d);
  EXPECT_EQ(store.GetNextSibling(b), c);
  EXPECT_EQ(store.GetNextSibling(c), nullptr);
  EXPECT_EQ(store.NodeCount(), 6);
}

TEST(NodeStore, UserIndexesAreTheStoresOwn) {
  TMemoryNodeStore store, other;
  PUnitNode a = store.AddChild(nullptr, Data(), 3);
  PUnitNode b = store.AddChild(nullptr, Data(), -1);
  PUnitNode foreign = other.AddChild(nullptr, Data(), 5);
  EXPECT_EQ(store.GetUserIndex(a), 3);
  EXPECT_EQ(store.GetUserIndex(b), -1);
  EXPECT_EQ(store.GetUserIndex(nullptr), -1);
  // A node of another store reads as -1, the same as no index, although its own store answers 5.
  EXPECT_EQ(store.GetUserIndex(foreign), -1);
  EXPECT_EQ(other.GetUserIndex(foreign), 5);
  store.SetUserIndex(b, 9);
  store.SetUserIndex(a, -1);
  // A null node is accepted and leaves the indexes of a and b alone, as the next two checks show.
  store.SetUserIndex(nullptr, 4);
  EXPECT_EQ(store.GetUserIndex(b), 9);
  EXPECT_EQ(store.GetUserIndex(a), -1);
  // Across many blocks, and just past the last node handed out.
  for (int i = 0; i < 10000; ++i) store.AddChild(a, Data(), i);
  PUnitNode last = store.GetFirstChild(a);
  // 9999 steps from the first child lead to the 10000th, whose user index is 9999.
  for (int i = 1; i < 10000; ++i) last = store.GetNextSibling(last);
  EXPECT_EQ(store.GetUserIndex(last), 9999);
  EXPECT_EQ(store.Index(last), 9999);
  EXPECT_EQ(store.ChildCount(a), 10000);
  // An address 8 bytes into a real node is not a node, so the store must not claim it.
  EXPECT_FALSE(store.Owns(reinterpret_cast<PUnitNode>(reinterpret_cast<char*>(last) + 8)));
}

TEST(NodeStore, VisibilityFocusUpdatesAndClear) {
  TMemoryNodeStore store;
  PUnitNode a = store.AddChild(nullptr, Data(), -1);
  EXPECT_TRUE(store.IsVisible(a));
  store.SetVisible(a, false);
  EXPECT_FALSE(store.IsVisible(a));
  EXPECT_EQ(store.Index(a), 0);  // the hidden flag leaves the index alone
  store.SetVisible(a, true);
  EXPECT_TRUE(store.IsVisible(a));
  EXPECT_EQ(store.FocusedNode(), nullptr);
  store.SelectNodeEx(a, TSelectScroll::Centred);
  EXPECT_EQ(store.FocusedNode(), a);
  store.BeginUpdate();
  store.BeginUpdate();
  store.EndUpdate();
  EXPECT_EQ(store.UpdateCount(), 1);
  store.EndUpdate();
  // Two begins and one end left a count of 1. This third end has no begin of its own, and the
  // count stays at 0 instead of falling to -1.
  store.EndUpdate();
  EXPECT_EQ(store.UpdateCount(), 0);
  // Clear frees the data (the sanitizer build reports what it would leak).
  store.Clear();
  EXPECT_EQ(store.GetFirst(), nullptr);
  EXPECT_EQ(store.FocusedNode(), nullptr);
  EXPECT_EQ(store.ChildCount(nullptr), 0);
  // The pointer is stale after Clear, and the store must no longer claim it.
  EXPECT_FALSE(store.Owns(a));
}

TEST(NodeStore, MoveUnitTreeKeepsTheScanAndRepointsBaseNodesAndLinks) {
  TTempFolder tmp;
  tmp.Write("A.pas", app_test::UnitText("A", "B, C"));
  // A and B use each other and both use C, so units turn up in more than one place, which gives
  // the link check below something to look at.
  tmp.Write("B.pas", app_test::UnitText("B", "A, C"));
  tmp.Write("C.pas", app_test::UnitText("C", "Nothing"));
  app_test::TScanRig rig({tmp.Name("A.pas")});
  rig.Run();
  const std::string before = rig.Dump(tmp.Dir());
  // Hidden after the dump was taken, and the dumps still match after the move, so the dump does
  // not cover visibility; the flag is checked on its own below.
  rig.Store.SetVisible(rig.Store.GetNext(rig.Store.GetFirst()), false);

  TMemoryNodeStore to;
  MoveUnitTree(rig.Store, to, rig.Model);
  EXPECT_EQ(rig.Store.GetFirst(), nullptr);
  EXPECT_EQ(ScanDump(to, rig.Model, tmp.Dir()), before);
  EXPECT_FALSE(to.IsVisible(to.GetNext(to.GetFirst())));
  for (Integer i = 0; i < rig.Model.FDelphiFileList->Count(); ++i) {
    TDelphiFile* file = rig.Model.FDelphiFileList->Items(i);
    // A base node left as it was would point into the source store, which the move has emptied.
    EXPECT_TRUE(to.Owns(file->FBaseNode));
    EXPECT_EQ(to.GetNodeData(file->FBaseNode)->FDelphiFile, file);
  }
  for (PUnitNode n = to.GetFirst(); n; n = to.GetNext(n)) {
    TNodeObject* data = to.GetNodeData(n);
    if (data->FLink) {
      EXPECT_EQ(data->FLink, data->FDelphiFile->FBaseNode);
    }
    // After the move each node's user index is its place among its siblings in the new store.
    EXPECT_EQ(to.GetUserIndex(n), to.Index(n));
  }
  EXPECT_EQ(to.FocusedNode(), to.GetFirst());
}
