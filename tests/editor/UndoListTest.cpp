// The undo list: change numbers, blocks, group breaks, the size bound, the
// unmodified state and the lock.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "editor/TextBuffer.h"
#include "platform/rtl/CodePages.h"

using namespace editor;

namespace {

void Change(TSrcEditUndoList& list, const String& text = u"x") {
  list.AddChange(crInsert, MakeBufferCoord(1, 1), MakeBufferCoord(2, 1), text, smNormal);
}

// Lists the change numbers oldest first, as index 0 holds the oldest item still kept.
std::vector<Integer> Numbers(const TSrcEditUndoList& list) {
  std::vector<Integer> numbers;
  for (Integer i = 0; i < list.ItemCount(); ++i) numbers.push_back(list.Items(i)->ChangeNumber());
  return numbers;
}

}  // namespace

TEST(UndoList, StartsEmptyInItsInitialState) {
  TSrcEditUndoList list;
  EXPECT_FALSE(list.CanUndo());
  EXPECT_TRUE(list.InitialState());
  EXPECT_EQ(list.MaxUndoActions(), 1024);
  EXPECT_EQ(list.LastChangeReason(), crNothing);
  EXPECT_EQ(list.PeekItem(), nullptr);
  EXPECT_EQ(list.PopItem(), nullptr);
  EXPECT_EQ(list.BlockChangeNumber(), 0);
}

TEST(UndoList, NumbersAndBlocks) {
  TSrcEditUndoList list;
  Integer added = 0;
  list.OnAddedUndo = [&](TObject*) { ++added; };
  Change(list);
  Change(list);
  Change(list);
  EXPECT_EQ(Numbers(list), (std::vector<Integer>{1, 2, 3}));
  EXPECT_EQ(added, 3);

  // Nested blocks share the number of the first BeginBlock; the outer
  // EndBlock tells the listener once more.
  list.BeginBlock();
  Change(list);
  list.BeginBlock();
  Change(list);
  list.EndBlock();
  Change(list);
  EXPECT_EQ(list.BlockCount(), 1);
  list.EndBlock();
  // Three loose changes, three inside the block and one call from the outer EndBlock make 7. The
  // inner EndBlock adds nothing.
  EXPECT_EQ(added, 7);
  list.EndBlock();  // no block open: nothing
  Change(list);
  // The block used up one number, 4, for its three items. The surplus EndBlock took none, so the
  // next loose change gets 5.
  EXPECT_EQ(Numbers(list), (std::vector<Integer>{1, 2, 3, 4, 4, 4, 5}));

  // Peeking leaves the item in the list, which goes on owning it; PopItem hands ownership over
  // instead.
  const TSrcEditUndoItem* top = list.PeekItem();
  EXPECT_EQ(top->ChangeReason(), crInsert);
  EXPECT_EQ(top->ChangeStartPos(), MakeBufferCoord(1, 1));
  EXPECT_EQ(top->ChangeEndPos(), MakeBufferCoord(2, 1));
  EXPECT_EQ(top->ChangeStr(), u"x");
}

// Numbers run 1 to INT32_MAX, jump to INT32_MIN and climb to -1. The step from -1 goes to 1
// because 0 is never handed out.
TEST(UndoList, ChangeNumbersWrapPastTheTopAndSkipZero) {
  EXPECT_EQ(NextUndoChangeNumber(1), 2);
  EXPECT_EQ(NextUndoChangeNumber(INT32_MAX), INT32_MIN);
  EXPECT_EQ(NextUndoChangeNumber(-2), -1);
  EXPECT_EQ(NextUndoChangeNumber(-1), 1);
}

TEST(UndoList, GroupBreaks) {
  TSrcEditUndoList list;
  Integer added = 0;
  list.OnAddedUndo = [&](TObject*) { ++added; };
  // A break is accepted on an empty list but not directly on top of another. Break, change, break
  // therefore makes three items.
  list.AddGroupBreak();
  EXPECT_EQ(list.ItemCount(), 1);
  list.AddGroupBreak();
  EXPECT_EQ(list.ItemCount(), 1);
  EXPECT_EQ(list.LastChangeReason(), crGroupBreak);
  Change(list);
  list.AddGroupBreak();
  EXPECT_EQ(list.ItemCount(), 3);
  EXPECT_EQ(added, 1);  // group breaks are not news
}

TEST(UndoList, SizeBound) {
  TSrcEditUndoList list;
  // The texts run from "0" to "1024", one more than the bound of 1024. The oldest, "0", is
  // dropped, which leaves "1" at index 0 and means the full way back is lost.
  for (Integer i = 0; i < 1025; ++i) Change(list, ToString(std::to_string(i)));
  EXPECT_EQ(list.ItemCount(), 1024);
  EXPECT_TRUE(list.FullUndoImpossible());
  EXPECT_EQ(list.Items(0)->ChangeStr(), u"1");
  list.Clear();
  EXPECT_FALSE(list.FullUndoImpossible());

  for (Integer i = 0; i < 5; ++i) Change(list);
  // A negative bound counts as 0. It empties the list at once, and later changes are not kept
  // either.
  list.SetMaxUndoActions(-5);
  EXPECT_EQ(list.MaxUndoActions(), 0);
  EXPECT_EQ(list.ItemCount(), 0);
  Change(list);
  EXPECT_EQ(list.ItemCount(), 0);
}

TEST(UndoList, InitialState) {
  TSrcEditUndoList list;
  // The mark is set on the empty list, so one change leaves the state and popping that change
  // returns to it.
  list.SetInitialState(true);
  Change(list);
  EXPECT_FALSE(list.InitialState());
  TOwned<TSrcEditUndoItem> popped = list.PopItem();
  ASSERT_NE(popped, nullptr);
  EXPECT_TRUE(list.InitialState());

  // Marked at the second change; undoing past it and clearing lose it.
  Change(list);
  Change(list);
  list.SetInitialState(true);
  EXPECT_TRUE(list.InitialState());
  list.SetInitialState(false);
  EXPECT_FALSE(list.InitialState());
  // Being empty is not enough to be unmodified: with the mark given up, Clear does not bring the
  // state back, unlike in a new list.
  list.Clear();
  EXPECT_FALSE(list.InitialState());
}

TEST(UndoList, LockAndOwnership) {
  TSrcEditUndoList list;
  // Locks are counted. After two Locks and one Unlock the list still refuses changes and group
  // breaks alike.
  list.Lock();
  list.Lock();
  Change(list);
  list.AddGroupBreak();
  list.Unlock();
  Change(list);
  EXPECT_EQ(list.ItemCount(), 0);
  list.Unlock();
  list.Unlock();  // never below 0
  Change(list);
  EXPECT_EQ(list.ItemCount(), 1);

  // Items move between lists as undo and redo hand them over.
  TSrcEditUndoList redo;
  // PushItem takes the item over from PopItem. A null, which PopItem gives on an empty list, is
  // ignored.
  redo.PushItem(list.PopItem());
  redo.PushItem(nullptr);
  EXPECT_EQ(list.ItemCount(), 0);
  ASSERT_EQ(redo.ItemCount(), 1);
  Change(list, u"other");
  // The replaced item comes back to the caller, who owns it from here on.
  TOwned<TSrcEditUndoItem> old = redo.SetItems(0, list.PopItem());
  EXPECT_EQ(old->ChangeStr(), u"x");
  EXPECT_EQ(redo.Items(0)->ChangeStr(), u"other");
  EXPECT_THROW(redo.GetItems(1), EListError);
  EXPECT_THROW(redo.DeleteItem(-1), EListError);
  redo.DeleteItem(0);
  EXPECT_EQ(redo.ItemCount(), 0);
}

TEST(UndoList, AssignCopiesItemsAndState) {
  TSrcEditUndoList list;
  Change(list, u"a");
  list.BeginBlock();
  Change(list, u"b");
  list.SetInsideRedo(true);
  TSrcEditUndoList copy;
  // Assigned with a block open, the copy gets item objects of its own along with the open block
  // and its number 2.
  copy.Assign(&list);
  ASSERT_EQ(copy.ItemCount(), 2);
  EXPECT_NE(copy.Items(0), list.Items(0));
  EXPECT_EQ(copy.Items(1)->ChangeStr(), u"b");
  EXPECT_EQ(copy.BlockCount(), 1);
  EXPECT_EQ(copy.BlockChangeNumber(), 2);
  EXPECT_TRUE(copy.InsideRedo());
  // The copy can close the block it took over, and its count goes on from there: 1, then 2 for the
  // block, then 3.
  copy.EndBlock();
  Change(copy);
  EXPECT_EQ(copy.PeekItem()->ChangeNumber(), 3);
  TSrcEditUndoItem item;
  EXPECT_THROW(copy.Assign(&item), EConvertError);
}
