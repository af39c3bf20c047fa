// Operations on many nodes: selecting, checking and passing a check to the
// selection by a click, writing the rows as text, fitting columns.

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/StringLists.h"
#include "platform/win/WinTestInput.h"
#include "tests/ui/LazyTreesFixture.h"

namespace ui_test {
namespace {

using TTarvixLazyTreeNodesTest = TTarvixLazyTreeTest;

TEST_F(TTarvixLazyTreeNodesTest, SelectNodeExOfNilClearsTheSelectionAndKeepsTheFocus) {
  TTarvixLazyTree* t = NewShownTree();
  // Without multi-selection, SelectSiblings below could not reach three selected nodes.
  t->TreeOptions()->SetSelectionOptions(t->TreeOptions()->SelectionOptions() + toMultiSelect);
  Fill(t, {u"a", u"b", u"c"});
  PLazyNode b = t->GetNodeFromIndex(1, nullptr);
  t->SelectNodeEx(b, true, false);
  EXPECT_EQ(t->FocusedNode(), b);
  EXPECT_TRUE(t->Selected(b));
  t->SelectNodeEx(nullptr, true, false);
  EXPECT_EQ(t->SelectedCount(), 0);
  EXPECT_EQ(t->FocusedNode(), b);

  t->SelectSiblings(t->GetNodeFromIndex(2, nullptr));
  EXPECT_EQ(t->SelectedCount(), 3);
  EXPECT_EQ(t->GetLastSelected(), t->GetNodeFromIndex(2, nullptr));
  Integer calls = 0;
  // The comma expression counts the call before it compares; the walk answers False because b, the
  // middle node, did.
  EXPECT_FALSE(t->IterateSelectedNodes([&](PLazyNode n) { return ++calls, n != b; }));
  EXPECT_EQ(calls, 3);  // a False does not stop the walk
}

TEST_F(TTarvixLazyTreeNodesTest, RemovingTheSelectionRefocusesTheNextUnselectedSibling) {
  TTarvixLazyTree* t = NewShownTree();
  t->TreeOptions()->SetSelectionOptions(t->TreeOptions()->SelectionOptions() + toMultiSelect);
  Fill(t, {u"a", u"b", u"c", u"d"});
  t->SelectNodeEx(t->GetNodeFromIndex(1, nullptr), false, false);
  t->SetSelected(t->GetNodeFromIndex(2, nullptr), true);
  // With b and c selected, the first sibling after them that stays is d, so the focus goes there
  // and not back to a.
  t->DeleteSelectedNodesRefocus();
  EXPECT_EQ(Order(t), u"a,d");
  EXPECT_EQ(t->GetText(t->FocusedNode(), 0), u"d");

  // Index 1 is d now, since two nodes are gone. Hiding keeps the node in the tree, so the same
  // index still finds it afterwards.
  t->SelectNodeEx(t->GetNodeFromIndex(1, nullptr), false, false);
  t->HideSelectedNodesRefocus(true);
  EXPECT_FALSE(t->IsVisible(t->GetNodeFromIndex(1, nullptr)));
  EXPECT_EQ(t->GetText(t->FocusedNode(), 0), u"a");  // none after it: the one before
}

TEST_F(TTarvixLazyTreeNodesTest, ToStringsQuotesEveryFieldAndDoublesQuotesInside) {
  TTarvixLazyTree* t = NewTree();
  t->Header()->Columns()->Add()->SetText(u"Name");
  t->Header()->Columns()->Add()->SetText(u"Say");
  // Fill's handler ignores the column, so both cells of a row show the same text.
  Fill(t, {u"say \"hi\"", u"x"});
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  t->ToStrings(lines.get(), true);
  ASSERT_EQ(lines->Count(), 3);
  EXPECT_EQ(lines->Strings(0), u"\"Name\",\"Say\"");
  // Of the three quotes that end a field here, two are the doubled inner one and the last closes
  // the field.
  EXPECT_EQ(lines->Strings(1), u"\"say \"\"hi\"\"\",\"say \"\"hi\"\"\"");
  EXPECT_EQ(lines->Strings(2), u"\"x\",\"x\"");
  EXPECT_EQ(t->ColumnByName(u"Say"), t->Header()->Columns()->Items(1));
  // The lookup minds case, unlike the matching of captions when a layout is loaded.
  EXPECT_EQ(t->ColumnByName(u"say"), nullptr);
}

TEST_F(TTarvixLazyTreeNodesTest, CheckItemsSetsStatesOnTopLevelNodesOrTheSelection) {
  TTarvixLazyTree* t = NewShownTree();
  t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + toCheckSupport);
  // A new tree has this option on; it is taken out so that a check set on one node is not passed
  // on to selected ones.
  t->SetTreeOptions2(t->TreeOptions2() - toAutoCheckSelectedNodes);
  Fill(t, {u"a", u"b"});
  PLazyNode a = t->GetNodeFromIndex(0, nullptr), b = t->GetNodeFromIndex(1, nullptr);
  PLazyNode child = t->AddChild(a, nullptr, 0);
  t->SetCheckState(a, csCheckedNormal);
  t->CheckItems(lcReverseCheck, false);
  EXPECT_EQ(t->CheckState(a), csUncheckedNormal);
  EXPECT_EQ(t->CheckState(b), csCheckedNormal);
  EXPECT_EQ(t->CheckState(child), csUncheckedNormal);  // top level only
  t->SelectNodeEx(a, false, false);
  // True limits the call to the selection, which is a alone. b is checked already from the
  // reversal, so only a tells anything.
  t->CheckItems(lcCheck, true);
  EXPECT_EQ(t->CheckState(a), csCheckedNormal);
  // False again covers the top level, so b is cleared although only a is selected.
  t->CheckItems(lcUnCheck, false);
  EXPECT_EQ(t->CheckState(a), csUncheckedNormal);
  EXPECT_EQ(t->CheckState(b), csUncheckedNormal);
}

TEST_F(TTarvixLazyTreeNodesTest, ACheckClickOnASelectedSiblingChecksTheSelectionAndElsewhereOnlyItself) {
  TTarvixLazyTree* t = NewShownTree();
  t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + toCheckSupport);
  t->TreeOptions()->SetSelectionOptions(t->TreeOptions()->SelectionOptions() + toMultiSelect);
  Fill(t, {u"a", u"b", u"c", u"d"});
  PLazyNode n[4];
  for (Cardinal i = 0; i < 4; ++i) {
    n[i] = t->GetNodeFromIndex(i, nullptr);
    t->SetCheckType(n[i], ctCheckBox);
  }
  PLazyNode child = t->AddChild(n[3], nullptr, 0);
  t->SetCheckType(child, ctCheckBox);
  // Expanded, n[3] shows its child as the fifth row, whose middle is at 4 * row + row / 2.
  t->SetExpanded(n[3], true);
  t->SelectNodeEx(n[0], false, false);
  t->SetSelected(n[1], true);
  t->SetSelected(n[2], true);
  t->SetFocus();
  TestPumpUntilIdle();
  const Integer row = static_cast<Integer>(t->DefaultNodeHeight());
  // The x of a click on a top-level node's check box; a child's box lies one Indent further right.
  const Integer box = 27;

  TestClick(t->Handle(), box, row + row / 2);  // the second row's box
  TestPumpUntilIdle();
  // The click hit only n[1], but all three selected siblings follow it.
  for (Integer i = 0; i < 3; ++i) EXPECT_EQ(t->CheckState(n[i]), csCheckedNormal) << i;
  EXPECT_EQ(t->CheckState(n[3]), csUncheckedNormal);

  // The child lies on another level than the focused node: only itself.
  TestClick(t->Handle(), box + static_cast<Integer>(t->Indent()), 4 * row + row / 2);
  TestPumpUntilIdle();
  EXPECT_EQ(t->CheckState(child), csCheckedNormal);
  EXPECT_EQ(t->CheckState(n[0]), csCheckedNormal);
  EXPECT_EQ(t->CheckState(n[3]), csUncheckedNormal);
}

}  // namespace
}  // namespace ui_test
