// The incremental search through typed keys: finding, cycling on the same
// letter, the beep when nothing matches, the timeout, wrapping, backspace,
// the search modes and characters beyond the US layout.
#include "tests/tree/LazyTreeInputFixture.h"

namespace tree_test {
namespace {

class LazyTreeSearch : public TLazyTreeInputTest {
 protected:
  // "apple", "banana", "berry", "cherry", focus on "apple", searching all.
  TInputTree* NewFruitTree(std::vector<PLazyNode>& nodes) {
    TInputTree* t = NewInputTree();
    for (const char16_t* text : {u"apple", u"banana", u"berry", u"cherry"}) nodes.push_back(t->AddText(text));
    t->SetIncrementalSearch(isAll);
    t->SetFocusedNode(nodes[0]);
    t->AddToSelection(nodes[0]);
    ClearSoundLog();
    return t;
  }
  static void Type(const String& text) {
    TestTypeText(text);
    TestPumpUntilIdle();
  }
};

TEST_F(LazyTreeSearch, TypingFindsCyclesOnTheSameLetterAndBeepsWhenNothingMatches) {
  TTestClock clock;
  std::vector<PLazyNode> n;
  TInputTree* t = NewFruitTree(n);
  Type(u"b");
  EXPECT_EQ(t->FocusedNode(), n[1]);
  EXPECT_EQ(Selected(t), std::vector<PLazyNode>{n[1]});
  Type(u"b");
  EXPECT_EQ(t->FocusedNode(), n[2]);
  Type(u"z");
  EXPECT_EQ(t->FocusedNode(), n[2]);
  EXPECT_EQ(Selected(t), std::vector<PLazyNode>{n[2]});
  const std::vector<TSoundRecord> sounds = SoundLog();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].Sound, u"MessageBeep");
  // After the timeout the next letter starts a new search, wrapping past
  // the end of the tree.
  clock.Advance(t->IncrementalSearchTimeout());
  TestPumpUntilIdle();
  EXPECT_FALSE(t->TreeStates().Contains(tsIncrementalSearching));
  t->SetFocusedNode(n[3]);
  Type(u"b");
  EXPECT_EQ(t->FocusedNode(), n[1]);
}

TEST_F(LazyTreeSearch, ALongerTextNarrowsAndBackspaceSearchesBackForTheShorterOne) {
  TTestClock clock;
  std::vector<PLazyNode> n;
  TInputTree* t = NewFruitTree(n);
  Type(u"be");
  EXPECT_EQ(t->FocusedNode(), n[2]);
  Key(VK_BACK);
  EXPECT_EQ(t->FocusedNode(), n[1]);
  // The empty text matches the node before.
  Key(VK_BACK);
  EXPECT_EQ(t->FocusedNode(), n[0]);
  // On an empty buffer backspace only restarts the timer.
  Key(VK_BACK);
  EXPECT_EQ(t->FocusedNode(), n[0]);
  EXPECT_TRUE(t->TreeStates().Contains(tsIncrementalSearching));
  clock.Advance(t->IncrementalSearchTimeout() - 1);
  TestPumpUntilIdle();
  EXPECT_TRUE(t->TreeStates().Contains(tsIncrementalSearching));
  // A text longer than any node's finds nothing.
  Type(u"bananas and more");
  EXPECT_EQ(t->FocusedNode(), n[1]);
}

TEST_F(LazyTreeSearch, TheModesLimitWhatIsSearched) {
  struct Case {
    TLTIncrementalSearch Mode;
    bool FindsHidden;  // the node under a collapsed parent
  };
  for (const Case& k : {Case{isAll, true}, Case{isVisibleOnly, false}, Case{isNone, false}}) {
    TInputTree* t = NewInputTree();
    PLazyNode parent = t->AddText(u"apple");
    PLazyNode hidden = t->AddText(u"kiwi", parent);
    t->AddText(u"kale");
    t->SetIncrementalSearch(k.Mode);
    t->SetFocusedNode(parent);
    Type(u"ki");
    EXPECT_EQ(t->FocusedNode() == hidden, k.FindsHidden) << int(k.Mode);
    if (k.Mode == isNone) EXPECT_EQ(t->FocusedNode(), parent);
  }
}

TEST_F(LazyTreeSearch, InitializedOnlySkipsNodesNeverInitialisedWithoutInitialisingThem) {
  TInputTree* t = NewInputTree();
  PLazyNode first = t->AddText(u"apple");
  t->InitNode(first);
  // Children made but never initialised, under a collapsed node.
  PLazyNode holder = t->AddText(u"cherry");
  t->SetChildCount(holder, 3);
  for (PLazyNode m = holder->FirstChild; m; m = m->NextSibling) t->Texts[m] = u"banana";
  t->SetIncrementalSearch(isInitializedOnly);
  t->SetFocusedNode(first);
  ClearSoundLog();
  Type(u"b");
  EXPECT_EQ(t->FocusedNode(), first);
  EXPECT_EQ(SoundLog().size(), 1u);
  for (PLazyNode m = holder->FirstChild; m; m = m->NextSibling) EXPECT_FALSE(m->States.Contains(vsInitialized));
}

TEST_F(LazyTreeSearch, TheLastHitGoneWithItsNodeStartsTheNextSearchOver) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewFruitTree(n);
  t->SetIncrementalSearchStart(ssLastHit);
  Type(u"b");
  ASSERT_EQ(t->FocusedNode(), n[1]);
  t->DeleteNode(n[1]);
  Type(u"e");
  EXPECT_EQ(t->FocusedNode(), n[2]);
}

TEST_F(LazyTreeSearch, ACharacterBeyondOneByteIsSearchedAsDelivered) {
  std::vector<PLazyNode> n;
  TInputTree* t = NewFruitTree(n);
  PLazyNode cyrillic = t->AddText(u"\u0431\u0435\u043B\u043A\u0430");
  PLazyNode one = t->AddText(u"1 more");
  // The key of that letter on another layout is one the US layout gives
  // no character, so only the posted character reaches the search.
  SendMessage(t->Handle(), WM_KEYDOWN, VK_OEM_COMMA, 0);
  PostMessage(t->Handle(), WM_CHAR, 0x0431, 0);
  TestPumpUntilIdle();
  EXPECT_EQ(t->FocusedNode(), cyrillic);
  EXPECT_NE(t->FocusedNode(), one);
}

}  // namespace
}  // namespace tree_test
