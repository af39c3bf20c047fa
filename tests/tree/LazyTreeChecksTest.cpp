// Check boxes: the next state of a click, tri-state parents following their
// children, radio groups, refusals and the images of every state.
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// Runs check-state changes against one tri-state parent with three check-box children, which SetUp
// builds anew for each test. A state set on a child travels up to the parent and a state set on
// the parent travels down, because the fixture turns tracking on. The tests go through
// SetCheckState and then read the CheckState fields, while OnChecking and OnChecked handlers
// count, refuse or record the changes. The image test writes the node's fields directly instead,
// so no propagation disturbs its table.
class LazyTreeChecks : public TLazyTreeTest {
 protected:
  // A tri-state parent with three check-box children, tracking on.
  void SetUp() override {
    TLazyTreeTest::SetUp();
    t = NewTree();
    t->TreeOptions()->SetAutoOptions(t->TreeOptions()->AutoOptions() + TLTAutoOptions{toAutoTristateTracking});
    parent = t->AddChild(nullptr);
    // The loop variable is a reference to the array slot; a plain copy would leave child[] null.
    for (auto*& c : child) c = t->AddChild(parent);
    t->ValidateNode(nullptr, true);
    t->SetCheckType(parent, ctTriStateCheckBox);
    for (auto* c : child) t->SetCheckType(c, ctCheckBox);
  }
  TTestTree* t = nullptr;
  PLazyNode parent = nullptr;
  PLazyNode child[3] = {};
};

TEST_F(LazyTreeChecks, ThreeCheckedChildrenCheckTheParentAndOneUncheckedMakesItMixed) {
  for (auto* c : child) t->SetCheckState(c, csCheckedNormal);
  EXPECT_EQ(parent->CheckState, csCheckedNormal);
  t->SetCheckState(child[1], csUncheckedNormal);
  // Two of three children are still checked, so the parent is neither checked nor unchecked.
  EXPECT_EQ(parent->CheckState, csMixedNormal);
  // A mixed box becomes checked, and so do its children.
  t->SetCheckState(parent, t->GetNextCheckState(parent->CheckType, parent->CheckState));
  EXPECT_EQ(parent->CheckState, csCheckedNormal);
  EXPECT_EQ(child[1]->CheckState, csCheckedNormal);
}

TEST_F(LazyTreeChecks, ADisabledUncheckedChildLeavesTheParentMixed) {
  t->SetIsDisabled(child[2], true);
  t->SetCheckState(parent, csCheckedNormal);
  EXPECT_EQ(child[0]->CheckState, csCheckedNormal);
  // The disabled child does not follow the parent, so two of three end up checked and the request
  // for a checked parent yields a mixed one.
  EXPECT_EQ(child[2]->CheckState, csUncheckedNormal);
  EXPECT_EQ(parent->CheckState, csMixedNormal);
}

TEST_F(LazyTreeChecks, ARefusingParentKeepsItsStateAndTheChildIsToldOnce) {
  std::vector<PLazyNode> checked;
  // Refuses the parent alone; the child's own change is still allowed.
  t->OnChecking = [&](TBaseLazyTree*, PLazyNode n, TCheckState&, bool& allowed) { allowed = n != parent; };
  t->OnChecked = [&](TBaseLazyTree*, PLazyNode n) { checked.push_back(n); };
  t->SetCheckState(child[0], csCheckedNormal);
  EXPECT_EQ(child[0]->CheckState, csCheckedNormal);
  EXPECT_EQ(parent->CheckState, csUncheckedNormal);
  // A second entry would mean that OnChecked also fires for the change the parent refused.
  EXPECT_EQ(checked, (std::vector<PLazyNode>{child[0]}));
}

TEST_F(LazyTreeChecks, CheckingARadioButtonUnchecksItsSiblingsWithoutAsking) {
  for (auto* c : child) t->SetCheckType(c, ctRadioButton);
  t->SetCheckState(child[0], csCheckedNormal);
  int asked = 0;
  // Installed after child[0] was checked, so the count covers only the second change. One call for
  // child[1] means that child[0] was unchecked without a question.
  t->OnChecking = [&](TBaseLazyTree*, PLazyNode, TCheckState&, bool&) { ++asked; };
  t->SetCheckState(child[1], csCheckedNormal);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(child[0]->CheckState, csUncheckedNormal);
  EXPECT_EQ(child[1]->CheckState, csCheckedNormal);
  EXPECT_EQ(t->GetNextCheckState(ctRadioButton, csCheckedNormal), csCheckedNormal);
  EXPECT_EQ(t->GetNextCheckState(ctButton, csCheckedNormal), csUncheckedNormal);
}

TEST_F(LazyTreeChecks, EachStateShowsItsImageEnabledHotAndDisabled) {
  const struct {
    TCheckType type;
    TCheckState state;
    // Images run in fours: normal, hot, pressed, disabled. An unchecked check box has 9 to 12, so
    // its pressed state shows 11 whether hot or not.
    Integer enabled, hot, disabled;
  } cases[] = {
      {ctCheckBox, csUncheckedNormal, 9, 10, 12},     {ctCheckBox, csCheckedNormal, 13, 14, 16},
      {ctCheckBox, csUncheckedPressed, 11, 11, 12},   {ctTriStateCheckBox, csCheckedPressed, 15, 15, 16},
      {ctRadioButton, csUncheckedNormal, 1, 2, 4},    {ctRadioButton, csCheckedNormal, 5, 6, 8},
      {ctCheckBox, csMixedNormal, 17, 18, 20},        {ctRadioButton, csMixedPressed, 19, 19, 20},
      {ctButton, csUncheckedNormal, 21, 22, 24},      {ctButton, csCheckedNormal, 21, 22, 24},
  };
  PLazyNode n = child[0];
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << "/" << int(c.state));
    EXPECT_EQ(t->GetCheckImage(nullptr, c.type, c.state, true), c.enabled);
    EXPECT_EQ(t->GetCheckImage(nullptr, c.type, c.state, false), c.disabled);
    n->CheckType = c.type;
    n->CheckState = c.state;
    t->SetHot(n);
    EXPECT_EQ(t->GetCheckImage(n), c.hot);
    t->SetHot(nullptr);
  }
  EXPECT_EQ(t->GetCheckImage(nullptr, ctNone, csCheckedNormal, true), -1);
}

TEST_F(LazyTreeChecks, ClearingTheCheckedUnchecksEveryNode) {
  for (auto* c : child) t->SetCheckState(c, csCheckedNormal);
  // Three children plus the parent, which tracking has checked.
  EXPECT_EQ(t->CheckedCount(), 4u);
  t->ClearChecked();
  EXPECT_EQ(t->CheckedCount(), 0u);
}

}  // namespace
}  // namespace tree_test
