// Expanding and collapsing, the full forms and the animation driver.
#include "platform/win/WinTestInput.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

class LazyTreeExpand : public TLazyTreeTest {};

TEST_F(LazyTreeExpand, ARefusedOrChildlessExpansionFiresNoExpanded) {
  TTestTree* t = NewTree();
  PLazyNode refused = t->AddChild(nullptr);
  t->AddChild(refused);
  PLazyNode empty = t->AddChild(nullptr);
  t->SetHasChildren(empty, true);
  int expanded = 0, asked = 0;
  t->OnExpanding = [&](TBaseLazyTree*, PLazyNode n, bool& allowed) {
    ++asked;
    allowed = n != refused;
  };
  t->OnExpanded = [&](TBaseLazyTree*, PLazyNode) { ++expanded; };
  t->OnInitChildren = [&](TBaseLazyTree*, PLazyNode, uint32_t& count) { count = 0; };
  t->ToggleNode(refused);
  t->ToggleNode(empty);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(expanded, 0);
  EXPECT_FALSE(refused->States.Contains(vsExpanded));
  EXPECT_FALSE(empty->States.Contains(vsExpanded));
  EXPECT_FALSE(empty->States.Contains(vsHasChildren));
  ExpectConsistent(t);
  t->OnExpanding = nullptr;
  t->OnExpanded = nullptr;
  t->OnInitChildren = nullptr;
}

TEST_F(LazyTreeExpand, AutoFreeOnCollapseFreesTheChildrenAndKeepsTheButton) {
  TTestTree* t = NewTree();
  t->TreeOptions()->SetAutoOptions(t->TreeOptions()->AutoOptions() + TLTAutoOptions{toAutoFreeOnCollapse});
  PLazyNode n = t->AddChild(nullptr);
  t->AddChild(n);
  t->AddChild(n);
  t->ValidateNode(nullptr, true);
  t->ToggleNode(n);
  int freed = 0;
  t->OnFreeNode = [&](TBaseLazyTree*, PLazyNode) { ++freed; };
  t->ToggleNode(n);
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(n->ChildCount, 0u);
  EXPECT_TRUE(n->States.Contains(vsHasChildren));
  ExpectConsistent(t);
}

TEST_F(LazyTreeExpand, TogglingFromInsideItsOwnExpandedEventDoesNothing) {
  TTestTree* t = NewTree();
  PLazyNode n = t->AddChild(nullptr);
  t->AddChild(n);
  t->OnExpanded = [&](TBaseLazyTree* s, PLazyNode node) { s->ToggleNode(node); };
  t->ToggleNode(n);
  EXPECT_TRUE(n->States.Contains(vsExpanded));
  t->OnExpanded = nullptr;
}

TEST_F(LazyTreeExpand, FullExpandOpensEverythingAndFullCollapseClosesIt) {
  TTestTree* t = NewTree();
  PLazyNode a = t->AddChild(nullptr);
  PLazyNode b = t->AddChild(a);
  t->AddChild(b);
  t->AddChild(nullptr);
  t->FullExpand();
  EXPECT_TRUE(a->States.Contains(vsExpanded));
  EXPECT_TRUE(b->States.Contains(vsExpanded));
  EXPECT_EQ(t->VisibleCount(), 4u);
  EXPECT_EQ(t->UpdateCount(), 0u);
  ExpectConsistent(t);
  t->FullCollapse();
  EXPECT_FALSE(a->States.Contains(vsExpanded));
  EXPECT_FALSE(b->States.Contains(vsExpanded));
  EXPECT_EQ(t->VisibleCount(), 2u);
  ExpectConsistent(t);
}

TEST_F(LazyTreeExpand, TheAnimationDriverSpreadsItsStepsOverTheDurationOfTheClock) {
  TTestTree* t = NewTree();
  TTestClock clock;
  const Cardinal start = GetTickCount();
  std::vector<uint32_t> steps;
  t->Animate(
      10, 100,
      [&](uint32_t step, uint32_t size, void*) {
        steps.push_back(step);
        return size > 0 || true;
      },
      nullptr);
  EXPECT_EQ(steps.size(), 11u);  // ten steps and the closing call
  EXPECT_EQ(steps.back(), 0u);
  EXPECT_GE(GetTickCount() - start, 100u);
  EXPECT_FALSE(t->TreeStates().Contains(tsInAnimation));
  steps.clear();
  t->Animate(10, 0, [&](uint32_t s, uint32_t, void*) { return steps.push_back(s), true; }, nullptr);
  EXPECT_TRUE(steps.empty());
}

}  // namespace
}  // namespace tree_test
