// The event layer: state changes, change notification with and without a
// delay, focus, the popup menu walk, freeing nodes and the long-operation
// counter.
#include "platform/vcl/Menus.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

using LazyTreeEvents = TLazyTreeTest;

// Entering a state that is already set and leaving one that is not set add up to no change, so the
// handler stays silent. Only the last call, which really takes tsPainting out, is reported.
TEST_F(LazyTreeEvents, AStateChangeThatChangesNothingTellsNobody) {
  TTestTree* t = NewTree();
  // This is a real change, made before the handler is attached so that it is not counted.
  t->DoStateChange({tsPainting});
  int told = 0;
  t->OnStateChange = [&](TBaseLazyTree*, const TLazyTreeStates&, const TLazyTreeStates&) { ++told; };
  t->DoStateChange({tsPainting}, {tsEditing});
  EXPECT_EQ(told, 0);
  t->DoStateChange({}, {tsPainting});
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(t->TreeStates().Contains(tsPainting));
}

// The event carries the two arguments unreduced, while the tree's own set is worked out as old
// plus entered, then minus left.
TEST_F(LazyTreeEvents, TheHandlerSeesTheSetsAsPassedAndAStateInBothEndsAbsent) {
  TTestTree* t = NewTree();
  TLazyTreeStates enter, leave;
  t->OnStateChange = [&](TBaseLazyTree*, const TLazyTreeStates& e, const TLazyTreeStates& l) {
    enter = e;
    leave = l;
  };
  // Starting without these states, adding editing and hint and then removing editing and sizing
  // leaves hint alone. Applying the two sets in the other order would leave tsEditing set.
  t->DoStateChange({tsEditing, tsHint}, {tsEditing, tsSizing});
  EXPECT_EQ(enter, (TLazyTreeStates{tsEditing, tsHint}));
  EXPECT_EQ(leave, (TLazyTreeStates{tsEditing, tsSizing}));
  EXPECT_FALSE(t->TreeStates().Contains(tsEditing));
  EXPECT_TRUE(t->TreeStates().Contains(tsHint));
}

// Three cases in turn: a handler that refuses, a read-only tree, and neither of the two.
TEST_F(LazyTreeEvents, AReadOnlyTreeRefusesCheckChangesWithoutAsking) {
  TTestTree* t = NewTree();
  PLazyNode n = t->Add();
  int asked = 0;
  t->OnChecking = [&](TBaseLazyTree*, PLazyNode, TCheckState&, bool& allowed) {
    ++asked;
    allowed = false;
  };
  TCheckState s = csCheckedNormal;
  EXPECT_FALSE(t->DoChecking(n, s));
  EXPECT_EQ(asked, 1);
  // The handler would refuse here as well, so the result alone proves nothing. That the count
  // stays at 1 shows the option is tested before the event is raised.
  t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + toReadOnly);
  EXPECT_FALSE(t->DoChecking(n, s));
  EXPECT_EQ(asked, 1);
  // With no handler and the option off again, the change is allowed by default.
  t->OnChecking = nullptr;
  t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() - toReadOnly);
  EXPECT_TRUE(t->DoChecking(n, s));
}

// OnChange runs inside Change itself, once for each call and in call order, and no pending state
// is left behind.
TEST_F(LazyTreeEvents, WithoutADelayEachChangeIsToldAtOnce) {
  TTestTree* t = NewTree();
  PLazyNode a = t->Add(), b = t->Add();
  std::vector<PLazyNode> told;
  t->OnChange = [&](TBaseLazyTree*, PLazyNode n) { told.push_back(n); };
  t->Change(a);
  t->Change(b);
  EXPECT_EQ(told, (std::vector<PLazyNode>{a, b}));
  EXPECT_FALSE(t->TreeStates().Contains(tsChangePending));
}

// Each Change starts the delay anew and replaces the node to be told. The test clock is moved by
// hand, and Pump lets the tree handle what has fallen due.
TEST_F(LazyTreeEvents, DelayedChangesInQuickSuccessionAreToldOnceForTheLastNode) {
  TTestClock clock;
  TTestTree* t = NewShownTree();
  PLazyNode a = t->Add(), b = t->Add(), c = t->Add();
  t->SetChangeDelay(200);
  std::vector<PLazyNode> told;
  t->OnChange = [&](TBaseLazyTree*, PLazyNode n) { told.push_back(n); };
  t->Change(a);
  // The first change is made at 0 ms and the next two at 50 ms, so the delay now runs out at 250
  // ms and not at 200.
  clock.Advance(50);
  Pump();
  t->Change(b);
  t->Change(c);
  EXPECT_TRUE(t->TreeStates().Contains(tsChangePending));
  // This is 249 ms on the clock. Had the timer of the first change kept running, a would have been
  // told by now.
  clock.Advance(199);
  Pump();
  EXPECT_TRUE(told.empty());
  clock.Advance(1);
  Pump();
  EXPECT_EQ(told, std::vector<PLazyNode>{c});
  EXPECT_FALSE(t->TreeStates().Contains(tsChangePending));
  // A further second brings no second call, so the delay fires once and does not repeat.
  clock.Advance(1000);
  Pump();
  EXPECT_EQ(told.size(), 1u);
}

// OnChange is held back while the update is open. EndUpdate then tells a single change, for the
// node passed last.
TEST_F(LazyTreeEvents, ChangesDuringAnUpdateWaitForItsEnd) {
  TTestTree* t = NewTree();
  PLazyNode a = t->Add(), b = t->Add();
  std::vector<PLazyNode> told;
  t->OnChange = [&](TBaseLazyTree*, PLazyNode n) { told.push_back(n); };
  t->BeginUpdate();
  t->Change(a);
  t->Change(b);
  EXPECT_TRUE(told.empty());
  t->EndUpdate();
  EXPECT_EQ(told, std::vector<PLazyNode>{b});
}

// Each update ends in one event. A lone reason passes through as it is, and differing reasons
// merge into crAccumulated.
TEST_F(LazyTreeEvents, StructureChangeReasonsAccumulate) {
  TTestTree* t = NewTree();
  std::vector<std::pair<PLazyNode, TChangeReason>> told;
  t->OnStructureChange = [&](TBaseLazyTree*, PLazyNode n, TChangeReason r) { told.emplace_back(n, r); };
  PLazyNode a = t->Add();
  t->BeginUpdate();
  t->StructureChange(a, crChildAdded);
  t->EndUpdate();
  t->BeginUpdate();
  t->StructureChange(a, crChildAdded);
  // crIgnore with no node, set between two real reasons, must neither wipe what was gathered nor
  // replace the node, so a is still the node told.
  t->StructureChange(nullptr, crIgnore);
  t->StructureChange(a, crNodeMoved);
  t->EndUpdate();
  // Two entries for two updates also show that the Add above, made with the handler already
  // attached, raised no structure event.
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].second, crChildAdded);
  EXPECT_EQ(told[1].first, a);
  EXPECT_EQ(told[1].second, crAccumulated);
}

// The handler leaves its flag and result untouched, which lets the walk go on to the parent. It
// ends after the top-level node a, so the hidden root is not asked about.
TEST_F(LazyTreeEvents, ThePopupWalkAsksTheNodeAndItsAncestorsUpToTheRoot) {
  TTestTree* t = NewTree();
  PLazyNode a = t->Add();
  PLazyNode b = t->Add(a);
  PLazyNode c = t->Add(b);
  std::vector<PLazyNode> asked;
  t->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex, const TPoint&, bool&, TPopupMenu*&) {
    asked.push_back(n);
  };
  EXPECT_EQ(t->DoGetPopupMenu(c, 0, TPoint{1, 1}), nullptr);
  EXPECT_EQ(asked, (std::vector<PLazyNode>{c, b, a}));
}

TEST_F(LazyTreeEvents, ThePopupWalkStopsAtAnAnswerOrWhenTheHandlerSaysSo) {
  TTestTree* t = NewTree();
  // The test keeps ownership of the menu, and the handler hands out only the bare pointer.
  TOwned<TPopupMenu> menu = MakeOwned<TPopupMenu>(nullptr);
  PLazyNode a = t->Add();
  PLazyNode b = t->Add(a);
  PLazyNode c = t->Add(b);
  std::vector<PLazyNode> asked;
  TColumnIndex column = 5;
  t->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex col, const TPoint&, bool& askParent,
                          TPopupMenu*& result) {
    asked.push_back(n);
    column = col;
    // An answer at b ends the walk, so a is not asked although askParent was left alone.
    if (n == b) result = menu.get();
    if (n == nullptr) askParent = false;
  };
  EXPECT_EQ(t->DoGetPopupMenu(c, 0, TPoint{}), menu.get());
  EXPECT_EQ(asked, (std::vector<PLazyNode>{c, b}));
  asked.clear();
  // This handler gives no menu but clears askParent, which ends the walk after the first node with
  // a null result.
  t->OnGetPopupMenu = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex col, const TPoint&, bool& askParent,
                          TPopupMenu*&) {
    asked.push_back(n);
    column = col;
    askParent = false;
  };
  EXPECT_EQ(t->DoGetPopupMenu(c, 0, TPoint{}), nullptr);
  EXPECT_EQ(asked, std::vector<PLazyNode>{c});
  asked.clear();
  // Without a node the handler is asked once, with null. The column passed is 3 but the handler
  // sees ColumnNone, because a column means nothing where there is no node.
  t->DoGetPopupMenu(nullptr, 3, TPoint{});
  EXPECT_EQ(asked, std::vector<PLazyNode>{nullptr});
  EXPECT_EQ(column, ColumnNone);
}

TEST_F(LazyTreeEvents, FreeingTheHotNodeForgetsItBeforeTheHandlerRuns) {
  // The subclass reaches the protected hot node field, so the test can set it without moving a
  // mouse.
  struct THotTree : TTestTree {
    using TTestTree::TTestTree;
    void SetHot(PLazyNode n) { FCurrentHotNode = n; }
  };
  THotTree* t = NewTree<THotTree>();
  PLazyNode n = t->Add();
  // A node with neither vsInitialized nor vsInitialUserData is freed without the event, and the
  // handler below would not run.
  n->States.Include(vsInitialized);
  t->SetHot(n);
  // Starts out as n, so the null expected later can only have been written by the handler.
  PLazyNode hotDuringEvent = n;
  int freed = 0;
  t->OnFreeNode = [&](TBaseLazyTree* sender, PLazyNode) {
    ++freed;
    hotDuringEvent = sender->HotNode();
  };
  t->Remove(n);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(hotDuringEvent, nullptr);
  EXPECT_EQ(t->HotNode(), nullptr);
}

// Either of the two states is enough for OnFreeNode. A node with neither goes silently, and one
// marked only with vsInitialUserData is reported.
TEST_F(LazyTreeEvents, ANodeNeverInitialisedGoesWithoutTheFreeEvent) {
  TTestTree* t = NewTree();
  int freed = 0;
  t->OnFreeNode = [&](TBaseLazyTree*, PLazyNode) { ++freed; };
  t->Remove(t->Add());
  EXPECT_EQ(freed, 0);
  PLazyNode withData = t->Add();
  withData->States.Include(vsInitialUserData);
  t->Remove(withData);
  EXPECT_EQ(freed, 1);
}

TEST_F(LazyTreeEvents, FocusingANodeAsksFirstAndTheRootCountsAsNone) {
  TTestTree* t = NewTree();
  PLazyNode a = t->Add();
  // The handler reads this variable by reference, so flipping it changes the answer without
  // attaching a new handler.
  bool allow = false;
  t->OnFocusChanging = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, TColumnIndex, bool& allowed) {
    allowed = allow;
  };
  t->DoFocusNode(a, true);
  EXPECT_EQ(t->FocusedNode(), nullptr);
  allow = true;
  t->DoFocusNode(a, true);
  EXPECT_EQ(t->FocusedNode(), a);
  // The root node is accepted as an argument but stands for no focus: FocusedNode becomes null and
  // does not return the root.
  t->DoFocusNode(t->RootNode(), false);
  EXPECT_EQ(t->FocusedNode(), nullptr);
}

// Operations nest, and the cancel flag belongs to the outermost one. It outlives a nested start
// and end and reads false once the last operation has ended.
TEST_F(LazyTreeEvents, EndingAnOperationThatNeverStartedIsRefused) {
  TTestTree* t = NewTree();
  // No operation is running yet, so the counter has nothing to take back and the call asserts.
  EXPECT_THROW(t->EndOperation(okSortTree), EAssertionFailed);
  std::vector<int> told;
  t->OnStartOperation = [&](TBaseLazyTree*, TLTOperationKind k) { told.push_back(int(k)); };
  // Ends are logged with 10 added, so that starts and ends share one list and their nesting can be
  // read from it.
  t->OnEndOperation = [&](TBaseLazyTree*, TLTOperationKind k) { told.push_back(10 + int(k)); };
  t->StartOperation(okSortNode);
  t->CancelOperation();
  EXPECT_TRUE(t->OperationCanceled());
  t->StartOperation(okSortTree);
  EXPECT_TRUE(t->OperationCanceled());  // only the first start clears it
  t->EndOperation(okSortTree);
  t->EndOperation(okSortNode);
  EXPECT_FALSE(t->OperationCanceled());
  EXPECT_EQ(told, (std::vector<int>{okSortNode, okSortTree, 10 + okSortTree, 10 + okSortNode}));
  t->StartOperation(okSortNode);
  EXPECT_FALSE(t->OperationCanceled());
  t->EndOperation(okSortNode);
}

TEST_F(LazyTreeEvents, QuestionsWithoutHandlersGetTheirDefaults) {
  // The using declarations make these methods public here, so the test can call them directly on a
  // tree with no handlers attached.
  struct TAsk : TTestTree {
    using TTestTree::TTestTree;
    using TBaseLazyTree::DoCollapsing;
    using TBaseLazyTree::DoCompareNodes;
    using TBaseLazyTree::DoDragAllowed;
    using TBaseLazyTree::DoExpanding;
    using TBaseLazyTree::DoGetCellIsEmpty;
    using TBaseLazyTree::DoGetImageIndex;
    using TBaseLazyTree::DoIncrementalSearch;
    using TBaseLazyTree::DoKeyAction;
    using TBaseLazyTree::DoRenderOLEData;
    using TBaseLazyTree::QueryNodeHint;
  };
  TAsk* t = NewTree<TAsk>();
  PLazyNode n = t->Add();
  // Unanswered questions fall on the side that lets the tree carry on: expanding, collapsing and
  // key handling are allowed, and comparing and searching give 0. Dragging has to be allowed
  // explicitly.
  EXPECT_TRUE(t->DoGetCellIsEmpty(n, 0));
  EXPECT_FALSE(t->DoDragAllowed(n, 0));
  EXPECT_TRUE(t->DoCollapsing(n));
  EXPECT_TRUE(t->DoExpanding(n));
  EXPECT_EQ(t->DoCompareNodes(n, n, 0), 0);
  EXPECT_EQ(t->DoIncrementalSearch(n, u"x"), 0);
  Word key = 'A';
  TShiftState shift;
  EXPECT_TRUE(t->DoKeyAction(key, shift));
  FORMATETC fe;
  STGMEDIUM medium;
  EXPECT_EQ(t->DoRenderOLEData(fe, medium, true), E_FAIL);
  bool ghosted = false;
  Integer index = -1;
  EXPECT_EQ(t->DoGetImageIndex(n, ikNormal, 0, ghosted, index), nullptr);
  t->SetHint(u"tree hint");
  // Starts with a value other than the default, so the check below proves that QueryNodeHint
  // writes its style parameter.
  TLTTooltipLineBreakStyle style = hlbForceMultiLine;
  EXPECT_EQ(t->QueryNodeHint(n, 0, style), u"tree hint");
  EXPECT_EQ(style, hlbDefault);
}

TEST_F(LazyTreeEvents, TheExtendedImageEventComesFirstAndMayNameAnotherList) {
  struct TAsk : TTestTree {
    using TTestTree::TTestTree;
    using TBaseLazyTree::DoGetImageIndex;
  };
  TAsk* t = NewTree<TAsk>();
  TOwned<TImageList> other = MakeOwned<TImageList>(nullptr);
  PLazyNode n = t->Add();
  // Counts calls of the plain event, to show that it is not asked as well once the extended one
  // has answered.
  int plain = 0;
  t->OnGetImageIndex = [&](TBaseLazyTree*, PLazyNode, TLTImageKind, TColumnIndex, bool&, Integer& i) {
    ++plain;
    i = 1;
  };
  bool ghosted = false;
  Integer index = -1;
  // The plain event can set only the index, so the list returned here is null.
  EXPECT_EQ(t->DoGetImageIndex(n, ikNormal, 0, ghosted, index), nullptr);
  EXPECT_EQ(index, 1);
  t->OnGetImageIndexEx = [&](TBaseLazyTree*, PLazyNode, TLTImageKind, TColumnIndex, bool&, Integer& i,
                             TCustomImageList*& list) {
    i = 2;
    list = other.get();
  };
  EXPECT_EQ(t->DoGetImageIndex(n, ikNormal, 0, ghosted, index), other.get());
  EXPECT_EQ(index, 2);
  EXPECT_EQ(plain, 1);
}

// An editor that notes what the tree asks of it and answers as told.
class TFakeEditLink : public TInterfacedObject, public virtual ILTEditLink {
  QM_CLASS(TFakeEditLink, TInterfacedObject)
  QM_INTERFACES(ILTEditLink)
 public:
  // The answers are read at the moment of each call, so a test can change them while an edit is
  // open.
  bool Prepare = true, Begin = true, End = true, Cancel = true;
  std::vector<String> Calls;
  // The comma operator logs the call first and then yields the answer, so refused calls are in the
  // log too.
  bool BeginEdit() override { return Calls.push_back(u"begin"), Begin; }
  bool CancelEdit() override { return Calls.push_back(u"cancel"), Cancel; }
  bool EndEdit() override { return Calls.push_back(u"end"), End; }
  bool PrepareEdit(TBaseLazyTree*, PLazyNode, TColumnIndex) override { return Calls.push_back(u"prepare"), Prepare; }
  TRect GetBounds() override { return TRect{}; }
  void ProcessMessage(TMessage&) override {}
  void SetBounds(const TRect&) override {}
};
QM_CLASS_IMPL(TFakeEditLink)


class LazyTreeEditing : public TLazyTreeTest {
 protected:
  // The base fixture is set up first, because NewTree depends on it. The node must have the focus,
  // as DoEdit asks for no editor without one.
  void SetUp() override {
    TLazyTreeTest::SetUp();
    Tree = NewTree();
    Node = Tree->Add();
    Tree->SetFocused(Node);
    Link = NewObject<TFakeEditLink>();
    Hold = Ref<ILTEditLink>(Link);
    // The same link is handed out for each edit, so its call log runs on from one edit to the
    // next.
    Tree->OnCreateEditor = [this](TBaseLazyTree*, PLazyNode, TColumnIndex, Ref<ILTEditLink>& link) {
      ++Asked;
      link = Hold;
    };
  }
  void TearDown() override {
    // The focus is dropped while the tree still exists, and the base fixture is torn down last.
    Tree->SetFocused(nullptr);
    TLazyTreeTest::TearDown();
  }
  TTestTree* Tree = nullptr;
  PLazyNode Node = nullptr;
  // A plain pointer for reading the log and setting answers. Hold is what keeps the object alive
  // after the tree lets go of its reference.
  TFakeEditLink* Link = nullptr;
  Ref<ILTEditLink> Hold;
  int Asked = 0;
};

TEST_F(LazyTreeEditing, AnEditThatBeginsStaysOpenUntilItEnds) {
  int edited = 0;
  // The comparison adds 1 only when the event names the edited node.
  Tree->OnEdited = [&](TBaseLazyTree*, PLazyNode n, TColumnIndex) { edited += n == Node; };
  Tree->DoEdit();
  EXPECT_TRUE(Tree->TreeStates().Contains(tsEditing));
  EXPECT_EQ(Link->Calls, (std::vector<String>{u"prepare", u"begin"}));
  Tree->DoEdit();  // an open editor is not asked for again
  EXPECT_EQ(Asked, 1);
  EXPECT_TRUE(Tree->DoEndEdit());
  EXPECT_FALSE(Tree->TreeStates().Contains(tsEditing));
  EXPECT_EQ(edited, 1);
  EXPECT_EQ(Link->Calls.back(), u"end");
}

// PrepareEdit is asked before BeginEdit, and a refusal by either ends the attempt with tsEditing
// not set.
TEST_F(LazyTreeEditing, AnEditorThatRefusesToPrepareOrBeginLeavesNoEdit) {
  Link->Prepare = false;
  Tree->DoEdit();
  EXPECT_FALSE(Tree->TreeStates().Contains(tsEditing));
  EXPECT_EQ(Link->Calls, std::vector<String>{u"prepare"});
  Link->Prepare = true;
  Link->Begin = false;
  Tree->DoEdit();
  EXPECT_FALSE(Tree->TreeStates().Contains(tsEditing));
  EXPECT_EQ(Asked, 2);  // the refused link was let go
  // With no edit open there is nothing to end, and the call says so by returning false.
  EXPECT_FALSE(Tree->DoEndEdit());
}

TEST_F(LazyTreeEditing, CancellingTellsTheColumnAndAnEditorThatRefusesStaysOpen) {
  std::vector<TColumnIndex> cancelled;
  Tree->OnEditCancelled = [&](TBaseLazyTree*, TColumnIndex c) { cancelled.push_back(c); };
  Tree->DoEdit();
  // A refused cancel leaves tsEditing set and raises no event. The single entry checked at the end
  // comes from the second attempt.
  Link->Cancel = false;
  EXPECT_FALSE(Tree->DoCancelEdit());
  EXPECT_TRUE(Tree->TreeStates().Contains(tsEditing));
  Link->Cancel = true;
  EXPECT_TRUE(Tree->DoCancelEdit());
  EXPECT_FALSE(Tree->TreeStates().Contains(tsEditing));
  EXPECT_EQ(cancelled, std::vector<TColumnIndex>{ColumnNone});
}

TEST_F(LazyTreeEditing, NoEditorIsAskedForOnAReadOnlyTreeADisabledNodeOrNoFocus) {
  Tree->TreeOptions()->SetMiscOptions(Tree->TreeOptions()->MiscOptions() + toReadOnly);
  Tree->DoEdit();
  // Each condition is undone before the next is set, so that each attempt is stopped by one reason
  // alone.
  Tree->TreeOptions()->SetMiscOptions(Tree->TreeOptions()->MiscOptions() - toReadOnly);
  Node->States.Include(vsDisabled);
  Tree->DoEdit();
  Node->States.Exclude(vsDisabled);
  Tree->SetFocused(nullptr);
  Tree->DoEdit();
  EXPECT_EQ(Asked, 0);
  EXPECT_FALSE(Tree->TreeStates().Contains(tsEditing));
}

}  // namespace
}  // namespace tree_test
