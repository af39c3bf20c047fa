// The maker's tree: its defaults and streamed options, user indices, node
// index mode, sorting with and without a verdict, header clicks through the
// window, focus scrolling and the internal image list.

#include <gtest/gtest.h>

#include <vector>

#include "kit/graphics/GraphicsImageList.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/WinTestInput.h"
#include "tree/LazyTreeHeader.h"
#include "tests/ui/LazyTreesFixture.h"
#include "ui/trees/LazyTrees.h"

namespace ui_test {
namespace {

TEST_F(TTarvixLazyTreeTest, ANewTreeHasItsDefaultsAndAFormsTreeTheStreamedSet) {
  TTarvixLazyTree* fresh = NewTree();
  EXPECT_EQ(fresh->TreeOptions2(), TTreeOptions2{toAutoCheckSelectedNodes});
  EXPECT_TRUE(fresh->Header()->Options().Contains(hoDblClickResize));
  EXPECT_FALSE(fresh->Header()->Options().Contains(hoShowSortGlyphs));
  EXPECT_FALSE(fresh->TreeOptions()->AutoOptions().Contains(toDisableAutoscrollOnFocus));

  RegisterClass(TTarvixLazyTree::StaticClass());
  TOwned<TStringStream> source = MakeOwned<TStringStream>(String(
      u"object TTarvixLazyTree\n"
      u"  Header.Options = [hoVisible]\n"
      u"  TreeOptions2 = [toHTMLSupport, toSortOnNodeValues]\n"
      u"end\n"));
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  ObjectTextToBinary(source.get(), binary.get());
  // Writing left the position at the end, where the reader would find nothing.
  binary->SetPosition(0);
  TOwned<TReader> reader = MakeOwned<TReader>(binary.get());
  TTarvixLazyTree* read = NewTree();
  reader->ReadRootComponent(read);
  // The streamed set replaces the default, so toAutoCheckSelectedNodes is gone, while the header
  // options in the next check hold hoDblClickResize although the text names only hoVisible.
  EXPECT_EQ(read->TreeOptions2(), (TTreeOptions2{toHTMLSupport, toSortOnNodeValues}));
  EXPECT_EQ(read->Header()->Options(), (TLTHeaderOptions{hoVisible, hoDblClickResize}));
}

TEST_F(TTarvixLazyTreeTest, UserIndicesLiveAsLongAsTheirNodesInTheirOwnTree) {
  TTarvixLazyTree* t = NewShownTree();
  PLazyNode seven = t->AddChild(nullptr, nullptr, 7);
  // An index of -1 stands for none, the same answer GetUserIndex gives for nil and for another
  // tree's node.
  PLazyNode none = t->AddChild(nullptr, nullptr, -1);
  EXPECT_EQ(t->GetUserIndex(seven), 7);
  EXPECT_EQ(t->GetUserIndex(none), -1);
  EXPECT_EQ(t->GetUserIndex(nullptr), -1);
  t->SetUserIndex(nullptr, 3);  // nothing

  t->SetUserIndex(seven, 8);
  EXPECT_EQ(t->GetUserIndex(seven), 8);
  t->SetFocusedNode(seven);
  EXPECT_EQ(t->GetFocusedUserIndex(), 8);

  TTarvixLazyTree* other = NewTree();
  PLazyNode foreign = other->AddChild(nullptr, nullptr, 5);
  EXPECT_EQ(t->GetUserIndex(foreign), -1);

  // The node goes while it is focused and holds index 8; both the lookup by node and the one by
  // focus must forget it.
  t->DeleteNode(seven);
  // A node made where the deleted one was starts without an index.
  PLazyNode next = t->AddChild(nullptr, nullptr, -1);
  EXPECT_EQ(t->GetUserIndex(next), -1);
  EXPECT_EQ(t->GetFocusedUserIndex(), -1);
}

TEST_F(TTarvixLazyTreeTest, NodeIndexModeWritesEachIndexIntoFourBytesOfData) {
  TTarvixLazyTree* t = NewTree();
  try {
    t->GetRealNodeIndex(nullptr);
    ADD_FAILURE() << "no assertion";
  } catch (const EAssertionFailed& e) {
    // Only the first 18 characters, the length of the expected text, are compared; whatever
    // follows them is left open.
    EXPECT_EQ(e.Message().substr(0, 18), u"Node cannot be nil");
  }
  // Starts from no data at all, so the 4 read back below comes from the node index mode and not
  // from an earlier size.
  t->SetNodeDataSize(0);
  t->SetTreeOptions2(t->TreeOptions2() + toUseDataAsNodeIndex);
  t->SetRootNodeCount(3);
  PLazyNode third = t->GetNodeFromIndex(2, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(t->GetRealNodeIndex(third), 2u);
  EXPECT_EQ(t->NodeDataSize(), 4);
  // The data of the three nodes holds their positions: 0, 1 and 2.
  for (PLazyNode n = t->GetFirstChild(nullptr); n; n = t->GetNextSibling(n))
    EXPECT_EQ(*static_cast<Cardinal*>(t->GetNodeData(n)), n->Index);
  // The data, not the position, answers once they part.
  *static_cast<Cardinal*>(t->GetNodeData(third)) = 40;
  EXPECT_EQ(t->GetRealNodeIndex(third), 40u);
  EXPECT_EQ(t->GetNodeFromIndex(9, nullptr), nullptr);
}

// Each case starts from a, C, B. By value B (66) and C (67) come before a (97). Nodes that compare
// equal must keep the order Fill gave them, which is how a 0 from the handler shows that it
// overrode the values.
TEST_F(TTarvixLazyTreeTest, ACompareHandlerWithoutAVerdictLeavesTheOrderToTheOptions) {
  struct Case {
    bool sortOnValues;
    Integer verdict;
    const char16_t* order;
  } cases[] = {
      {true, kNoCompareVerdict, u"B,C,a"},   // ordinal: capitals first
      {false, kNoCompareVerdict, u"a,C,B"},  // no verdict, no values: equal
      {true, 0, u"a,C,B"},                   // the handler's 0 wins
  };
  for (const Case& c : cases) {
    TTarvixLazyTree* t = NewTree();
    Fill(t, {u"a", u"C", u"B"});
    if (c.sortOnValues) t->SetTreeOptions2(t->TreeOptions2() + toSortOnNodeValues);
    // The handler refers to the case table, which dies with the test body; TearDown clears the
    // handler before it frees the tree.
    t->OnCompareNodes = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, Integer& result) {
      result = c.verdict;
    };
    t->Sort(nullptr, 0, sdAscending);
    EXPECT_EQ(Order(t), c.order) << c.sortOnValues << " " << c.verdict;
  }
}

TEST_F(TTarvixLazyTreeTest, HeaderClicksSortAscendingThenDescendingAndAnotherColumnAscending) {
  TTarvixLazyTree* t = NewShownTree();
  TLTHeader* h = t->Header();
  h->Columns()->Add()->SetText(u"Name");
  h->Columns()->Add()->SetText(u"Mark");
  h->Columns()->Items(0)->SetWidth(100);
  h->Columns()->Items(1)->SetWidth(100);
  h->SetOptions(h->Options() + hoVisible);
  // The order comes from the cell texts, as no compare handler is set. Fill gives both columns the
  // same text, so either column sorts alike.
  t->SetTreeOptions2(t->TreeOptions2() + toSortOnNodeValues);
  Fill(t, {u"b", u"c", u"a"});
  Pump();
  const Integer headerY = -h->Height() / 2;  // in the non-client header above the client area

  // Clicks a second apart: none of them is the second of a double click.
  TTestClock clock;
  // Both columns are 100 wide, so x 150 falls in column 1 and x 50 in column 0.
  auto click = [&](Integer x) {
    clock.Advance(1000);
    TestClick(t->Handle(), x, headerY);
    Pump();
  };
  std::vector<String> seen;
  click(150);
  EXPECT_EQ(h->SortColumn(), 1);
  EXPECT_EQ(h->SortDirection(), sdAscending);
  seen.push_back(Order(t));
  // The same column again turns the direction round.
  click(150);
  EXPECT_EQ(h->SortDirection(), sdDescending);
  seen.push_back(Order(t));
  // The last direction was descending; a change of column starts again at ascending instead of
  // keeping it.
  click(50);
  EXPECT_EQ(h->SortColumn(), 0);
  EXPECT_EQ(h->SortDirection(), sdAscending);
  seen.push_back(Order(t));
  EXPECT_EQ(seen, (std::vector<String>{u"a,b,c", u"c,b,a", u"a,b,c"}));
  EXPECT_EQ(Screen()->Cursor(), crDefault);
}

TEST_F(TTarvixLazyTreeTest, AMissingImageResourceIsReportedAndTheTreeWorksOn) {
  TTarvixLazyTree* t = NewTree();
  // Set up before the load, which reports through a dialog: the responder answers OK and keeps the
  // message for the checks.
  TDialogResponder answers;
  answers.AnswerButton(mrOk);
  t->LoadImagesFromResource(u"Nope");
  ASSERT_EQ(answers.Messages().size(), 1u);
  EXPECT_EQ(answers.Messages()[0], u"Unable to load resource \"Nope\": Resource Nope not found");
  EXPECT_EQ(t->Images(), t->InternalImages());
  // Nil does not leave the tree without images; it falls back to the internal list.
  t->SetImages(nullptr);
  EXPECT_EQ(t->Images(), t->InternalImages());
  EXPECT_NE(t->AddChild(nullptr, nullptr, 1), nullptr);
}

TEST_F(TTarvixLazyTreeTest, TreeOptionsMustBeStringTreeOptionsAndTakeValuesByCopy) {
  TTarvixLazyTree* t = NewTree();
  // Freed at the end of the test body, before TearDown frees the tree, so a tree that kept this
  // pointer would be left with a dead object.
  TOwned<TStringTreeOptions> given = MakeOwned<TStringTreeOptions>(nullptr);
  given->SetAutoOptions(TLTAutoOptions{toAutoSort});
  t->SetTreeOptions(given.get());
  EXPECT_NE(t->TreeOptions(), given.get());
  EXPECT_EQ(t->TreeOptions()->AutoOptions(), TLTAutoOptions{toAutoSort});
}

}  // namespace
}  // namespace ui_test
