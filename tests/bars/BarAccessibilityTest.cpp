// The bars' accessibility base as the keyboard meets it: key tips made
// unique, Tab around the whole tree, arrows to the elements that lie that
// way, the navigation selection and what an owner's end takes out of it;
// and the window of item hints and screen tips.
#include "bars/BarAccessibility.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/controls/Controls.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinUser.h"

using namespace bars;
using namespace containers;

namespace {

// An element of a test tree: bounds, visibility, selectability and key
// tips set by the test; children borrowed from the test's nodes.
class TTestBarHelper : public TqmBarAccessibilityHelper {
  QM_CLASS_INLINE(TTestBarHelper, TqmBarAccessibilityHelper)
 public:
  // The base is given no owner. Cases that need an owner's end call NotifyOwnerDestroyed
  // themselves.
  TTestBarHelper() : TqmBarAccessibilityHelper(nullptr) {}

  // In screen coordinates, as GetScreenBounds returns it; the arrow keys compare these rectangles.
  TRect Bounds{};
  // Reaches the base through GetState as the invisible bit. It covers this node alone: children
  // keep their own value, and leaving out a hidden parent's subtree is up to the base.
  bool Shown = true;
  bool CanSelect = true;
  String ExplicitKeyTip;
  // Used when the explicit key tip is empty.
  String FallbackKeyTip;
  // Counts the calls of ExecuteKeyTip, so a case can tell which element a key tip reached.
  int Executed = 0;
  std::vector<TTestBarHelper*> Children;  // borrowed: the test's nodes
  TTestBarHelper* ParentNode = nullptr;    // borrowed

  void GetExplicitKeyTip(String& AKeyTip) override { AKeyTip = ExplicitKeyTip; }
  void GetFallbackKeyTip(String& AKeyTip) override { AKeyTip = FallbackKeyTip; }
  void ExecuteKeyTip(TObject*) override { ++Executed; }

 protected:
  // Does no range check, so the index must lie between 0 and GetChildCount() - 1.
  TwkAccessibilityHelper* GetChild(Integer AIndex) override { return Children[static_cast<size_t>(AIndex)]; }
  Integer GetChildCount() override { return static_cast<Integer>(Children.size()); }
  // Searches the children from the front and answers -1 for a helper that is not among them.
  Integer GetChildIndex(TwkAccessibilityHelper* AChild) override {
    for (size_t i = 0; i < Children.size(); ++i)
      if (Children[i] == AChild) return static_cast<Integer>(i);
    return -1;
  }
  TwkAccessibilityHelper* GetParentHelper() override { return ParentNode; }
  bool GetSelectable() override { return CanSelect; }
  Cardinal GetState(Integer) override { return Shown ? 0 : STATE_SYSTEM_INVISIBLE; }
  TRect GetScreenBounds(Integer) override { return Bounds; }
};

// A tree of test elements that lives as long as the test; the navigation
// selection is dropped at the end so that no case sees another's.
class TBarAccessibilityTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the nodes are still alive while the
    // controller lets go of them. The controller may be missing, hence the check.
    if (GetBarNavigationController()) GetBarNavigationController()->StopKeyboardHandling();
  }
  // Creates a node and links it both ways with its parent; a null parent makes it a root. Children
  // stand in the order of creation, and Tab follows that order, so the order of the calls in a
  // case matters.
  TTestBarHelper* Node(TTestBarHelper* AParent, const TRect& ABounds = {}, bool ASelectable = true) {
    auto* node = NewObject<TTestBarHelper>();
    // This reference keeps the node alive for the whole case. The links between nodes are bare
    // pointers and hold nothing.
    FNodes.emplace_back(node);
    node->Bounds = ABounds;
    node->CanSelect = ASelectable;
    if (AParent) {
      node->ParentNode = AParent;
      AParent->Children.push_back(node);
    }
    return node;
  }
  // Turns an interface reference into the object behind it, so that it can be compared with a
  // node; an empty reference becomes nullptr.
  static TqmBarAccessibilityHelper* Object(const Ref<IqmBarAccessibilityHelper>& AHelper) {
    return AHelper ? AHelper->GetBarHelperObject() : nullptr;
  }

 private:
  std::vector<Ref<IqmBarAccessibilityHelper>> FNodes;
};

// Runs MakeKeyTipsUnique over plain strings. `data` owns the entries and the list points to them
// in the same order. The call changes the entries in place, so the results are read from `data`
// and line up with the input.
std::vector<String> UniqueKeyTips(const std::vector<String>& AKeyTips) {
  TqmObjectList list;
  std::vector<TOwned<TqmBarKeyTipData>> data;
  for (const String& keyTip : AKeyTips) {
    TqmBarKeyTipInfo info;
    info.KeyTip = keyTip;
    data.emplace_back(NewObject<TqmBarKeyTipData>(info));
    list.Add(data.back().get());
  }
  MakeKeyTipsUnique(&list);
  std::vector<String> result;
  for (const auto& d : data) result.push_back(d->NormalizedKeyTip());
  return result;
}

TEST(BarKeyTipsTest, EqualKeyTipsAreNumberedInListOrderAndAKeyTipThatBeginsAnotherGetsAOne) {
  std::vector<String> twelve(12, u"F");
  std::vector<String> twelveNumbered;
  // Twelve equal key tips need two digits throughout. With F1 instead of F01, the first would be
  // the beginning of F10, F11 and F12 and could not be told from them while typing.
  for (int i = 1; i <= 12; ++i) twelveNumbered.push_back(i < 10 ? u"F0" + IntToStr(i) : u"F" + IntToStr(i));
  // In F, F, F1 the two equal ones become F1 and F2, which leaves F1 there twice; those two are
  // then numbered F11 and F12, and F2 stays. F beside FI becomes F1 because typing F alone could
  // mean either.
  const struct {
    std::vector<String> KeyTips, Unique;
  } cases[] = {
      {{u"F", u"F", u"F"}, {u"F1", u"F2", u"F3"}},
      {{u"F", u"FI"}, {u"F1", u"FI"}},
      {{u"FI", u"F"}, {u"FI", u"F1"}},
      {twelve, twelveNumbered},
      // Key tips show in capitals, so they compare so.
      {{u"f", u"F", u"E"}, {u"F1", u"F2", u"E"}},
      // A number may clash with an entry the pass has left behind: the
      // next pass mends it.
      {{u"F", u"F", u"F1"}, {u"F11", u"F2", u"F12"}},
      {{u"F1", u"F", u"F"}, {u"F11", u"F12", u"F2"}},
      {{u"A", u"B"}, {u"A", u"B"}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(UniqueKeyTips(c.KeyTips), c.Unique) << c.KeyTips.size();
}

TEST_F(TBarAccessibilityTest, CollectedKeyTipsComeFromTheVisibleSelectableElementsCutToThreeThenMadeUnique) {
  // Not selectable, so it adds no entry of its own and passes the question on to its children.
  TTestBarHelper* root = Node(nullptr, {}, false);
  TTestBarHelper* file = Node(root);
  // FILE and film are both cut to three letters and compared in capitals. Both give FIL, and so
  // they end as FIL1 and FIL2.
  file->ExplicitKeyTip = u"FILE";
  TTestBarHelper* group = Node(root, {}, false);  // not selectable: its children speak
  TTestBarHelper* film = Node(group);
  film->ExplicitKeyTip = u"film";
  TTestBarHelper* fallback = Node(group);
  fallback->FallbackKeyTip = u"Q";
  TTestBarHelper* hidden = Node(root);
  hidden->Shown = false;
  // The same key tip as the visible fallback one. The hidden element takes part in the numbering,
  // so the visible one becomes Q1 and not plain Q.
  hidden->ExplicitKeyTip = u"Q";
  TTestBarHelper* hiddenGroup = Node(root, {}, false);
  hiddenGroup->Shown = false;
  // Would be a third Q; the last key tip expected below, Q2, shows that it was not collected.
  Node(hiddenGroup)->ExplicitKeyTip = u"Q";

  TqmObjectList list;
  root->CollectKeyTipsData(&list);
  std::vector<String> keyTips;
  std::vector<bool> visible;
  for (int i = 0; i < list.Count(); ++i) {
    auto* data = dynamic_cast<TqmBarKeyTipData*>(list.Items(i));
    keyTips.push_back(data->NormalizedKeyTip());
    visible.push_back(data->KeyTipInfo().Visible);
  }
  // The hidden element itself adds its data (shown or not is the
  // window's concern); a hidden group's children add none.
  EXPECT_EQ(keyTips, (std::vector<String>{u"FIL1", u"FIL2", u"Q1", u"Q2"}));
  EXPECT_EQ(visible, (std::vector<bool>{true, true, true, false}));
  auto* first = dynamic_cast<TqmBarKeyTipData*>(list.Items(0));
  // The entry carries a callback to its element, so running the first one must reach `file`.
  first->KeyTipInfo().OnExecute(nullptr);
  EXPECT_EQ(file->Executed, 1);
  // The entries were created by CollectKeyTipsData and belong to the caller, so they are freed
  // here.
  for (int i = 0; i < list.Count(); ++i) FreeObject(list.Items(i));
}

TEST_F(TBarAccessibilityTest, TabFollowsTheTreeSkipsWhatCannotBeSelectedAndWrapsAtBothEnds) {
  TTestBarHelper* root = Node(nullptr, {}, false);
  TTestBarHelper* bar1 = Node(root, {}, false);
  TTestBarHelper* a = Node(bar1);
  TTestBarHelper* b = Node(bar1);
  // Hidden but still selectable, so that visibility alone has to keep Tab away from it.
  b->Shown = false;
  TTestBarHelper* c = Node(bar1);
  Node(bar1, {}, false);  // neither selectable nor holding anything that is
  TTestBarHelper* d = Node(root);
  TTestBarHelper* bar2 = Node(root, {}, false);
  // Puts e one level deeper than the others, so Tab has to go down through two elements that
  // cannot be selected.
  TTestBarHelper* nested = Node(bar2, {}, false);
  TTestBarHelper* e = Node(nested);
  const TShiftState tab{}, shiftTab{ssShift};
  // In tree order the elements Tab can reach are a, c, d and e. The first four rows walk them
  // forward and wrap from e to a; the other four walk back, beginning with the wrap from a to e.
  const struct {
    TTestBarHelper* From;
    TShiftState Shift;
    TTestBarHelper* To;
  } cases[] = {
      {a, tab, c}, {c, tab, d}, {d, tab, e}, {e, tab, a},
      {a, shiftTab, e}, {e, shiftTab, d}, {d, shiftTab, c}, {c, shiftTab, a},
  };
  for (const auto& k : cases)
    EXPECT_EQ(Object(k.From->GetNextLogicalObject(k.Shift)), k.To)
        << root->GetLogicalChildIndex(k.From) << " shift " << k.Shift.Contains(ssShift);

  EXPECT_EQ(root->GetFirstSelectableObject(), a);
  // bar2 cannot be selected itself, so the search goes down through `nested` to e.
  EXPECT_EQ(Object(bar2->GetDefaultSelectableObject(andNext)), e);
  // e keeps its own Shown, yet it no longer counts once the bar above it is hidden.
  bar2->Shown = false;
  EXPECT_EQ(bar2->GetFirstSelectableObject(), nullptr);
}

TEST_F(TBarAccessibilityTest, TabInATreeWithNothingSelectableFindsNothing) {
  TTestBarHelper* root = Node(nullptr, {}, false);
  TTestBarHelper* only = Node(root, {}, false);
  // The search wraps at the ends, so with nothing to find it must still stop after going round,
  // and it must not answer with the element it started from.
  EXPECT_EQ(Object(only->GetNextLogicalObject(TShiftState{})), nullptr);
  EXPECT_EQ(Object(only->GetNextLogicalObject(TShiftState{ssShift})), nullptr);
}

TEST_F(TBarAccessibilityTest, ArrowsOfferOnlyElementsBesideTheSelectionAndWhollyBeyondItThenTheNearest) {
  TTestBarHelper* root = Node(nullptr, {0, 0, 400, 400}, false);
  // The source covers 100 to 150 across and 100 to 120 down. A candidate must share part of that
  // span across the direction of travel and lie wholly past the source's edge along it.
  TTestBarHelper* source = Node(root, {100, 100, 150, 120});
  // Ends 60 pixels above the source, nearAbove just 20, so this one is second choice for Up.
  TTestBarHelper* farAbove = Node(root, {100, 20, 150, 40});
  TTestBarHelper* nearAbove = Node(root, {140, 60, 190, 80});   // overlaps by ten pixels
  Node(root, {150, 80, 200, 98});                                // touches only the right edge
  Node(root, {90, 90, 110, 110});                                // overlaps, not wholly above
  // Five pixels above the source and so the nearest of all, but hidden.
  TTestBarHelper* hidden = Node(root, {100, 85, 150, 95});
  hidden->Shown = false;
  // Reaches to 101 and so shares a single pixel column with the source, which is enough.
  TTestBarHelper* below = Node(root, {60, 130, 101, 150});
  TTestBarHelper* left = Node(root, {20, 105, 60, 125});
  // Begins at 119, the last pixel row of the source, since a bottom of 120 is not itself part of
  // the rectangle.
  TTestBarHelper* right = Node(root, {200, 119, 240, 140});
  Node(root, {300, 120, 340, 140});  // right, but level with the source's bottom edge only
  TTestBarHelper* inside = Node(source, {110, 20, 120, 30});  // the selection's own: never offered

  source->MakeNavigationSelection(false);
  // andNext is no arrow direction, so it finds nothing.
  const struct {
    TwkAccessibilityNavigationDirection Direction;
    TTestBarHelper* To;
  } cases[] = {{andUp, nearAbove}, {andDown, below}, {andLeft, left}, {andRight, right}, {andNext, nullptr}};
  for (const auto& k : cases) EXPECT_EQ(Object(source->GetNextSelectableInDirection(k.Direction)), k.To) << k.Direction;

  // With the nearest one out, Up goes on to the next that qualifies. The hidden, the touching and
  // the overlapping elements still do not count.
  nearAbove->CanSelect = false;
  EXPECT_EQ(Object(source->GetNextSelectableInDirection(andUp)), farAbove);
  (void)inside;
}

TEST_F(TBarAccessibilityTest, TheSelectionNamesObjectAndParentAndAnOwnersEndTakesItOut) {
  TqmBarNavigationController* controller = GetBarNavigationController();
  ASSERT_NE(controller, nullptr);
  TTestBarHelper* bar = Node(nullptr, {}, false);
  TTestBarHelper* item = Node(bar);
  TTestBarHelper* other = Node(bar);

  item->MakeNavigationSelection(true);
  EXPECT_EQ(Object(controller->GetSelectedObject()), item);
  EXPECT_EQ(Object(controller->GetSelectedObjectParent()), bar);
  EXPECT_TRUE(item->IsNavigationSelected());
  EXPECT_FALSE(other->IsNavigationSelected());

  other->NotifyOwnerDestroyed();  // not selected: nothing changes
  EXPECT_TRUE(item->IsNavigationSelected());
  bar->NotifyOwnerDestroyed();  // the parent goes: the selection keeps no reference to it
  EXPECT_EQ(Object(controller->GetSelectedObject()), item);
  EXPECT_EQ(Object(controller->GetSelectedObjectParent()), nullptr);
  // Empties the selection and marks the owner as gone. The helper itself lives on through the
  // fixture's reference, so it can still be asked.
  item->NotifyOwnerDestroyed();
  EXPECT_EQ(Object(controller->GetSelectedObject()), nullptr);
  EXPECT_FALSE(item->IsOwnerObjectLive());

  other->MakeNavigationSelection(false);
  // Clearing drops the object and its parent together.
  other->ClearNavigationSelection();
  EXPECT_EQ(Object(controller->GetSelectedObject()), nullptr);
  EXPECT_EQ(Object(controller->GetSelectedObjectParent()), nullptr);
}

TEST_F(TBarAccessibilityTest, EscapeGoesBackToTheKeyTipsOfTheContainerAboveOrEndsTheKeyboardAtTheTop) {
  TqmBarNavigationController* controller = GetBarNavigationController();
  ASSERT_NE(controller, nullptr);
  TTestBarHelper* top = Node(nullptr, {}, false);
  TTestBarHelper* container = Node(top);
  TTestBarHelper* group = Node(container, {}, false);
  TTestBarHelper* item = Node(group);

  // `group` lies between the two but cannot be selected, so it is passed over.
  EXPECT_EQ(GetKeyTipContainerParentHelper(item), container);
  // Nothing was selected before, so Escape itself makes `item` the selection while the key tips
  // move to the container above.
  item->HandleKeyTipsEscape();
  EXPECT_EQ(Object(controller->KeyTipsContainer()), container);
  EXPECT_EQ(Object(controller->GetSelectedObject()), item);

  // Above the container there is just `top`, which cannot be selected. No container is left to go
  // back to, so the key tips and the selection both end.
  container->HandleKeyTipsEscape();
  EXPECT_EQ(Object(controller->KeyTipsContainer()), nullptr);
  EXPECT_EQ(Object(controller->GetSelectedObject()), nullptr);
}

TEST_F(TBarAccessibilityTest, TheBaseAnswersNoManagerNoBarControlAndNoKeyTipsWithoutAParentThatHasThem) {
  TTestBarHelper* top = Node(nullptr, {}, false);
  TTestBarHelper* item = Node(top);
  // The plus turns each lambda into a plain function pointer. Without it the two would have
  // different types and could not share one list.
  for (auto call : {+[](TTestBarHelper* h) { h->GetHelperBarManager(); },
                    +[](TTestBarHelper* h) { h->GetBarControlHelper(); }}) {
    try {
      call(item);
      // Reached just when the call returns normally. An exception of another type is not caught
      // here and fails the case too.
      ADD_FAILURE() << "no exception";
    } catch (const kit::EqmException& e) {
      EXPECT_EQ(e.Message(), u"");
    }
  }
  Ref<IqmBarKeyTipWindowsManager> manager;
  EXPECT_FALSE(item->SupportsKeyTips(manager));
  EXPECT_FALSE(manager);
  // By default an element lets navigation pass to its children but claims no key for itself and
  // handles none.
  EXPECT_TRUE(item->AllowsChildNavigation(VK_LEFT));
  EXPECT_FALSE(item->WantsNavigationKey(VK_LEFT));
  EXPECT_FALSE(item->ProcessNavigationKey(VK_LEFT));
}

// ---------------------------------------------------------------------------
// Hint window

class TqmBarHintWindowTest : public TControlFormTest {
 protected:
  // The base sets up first and is torn down last, so the hint window is created and destroyed
  // while the form fixture is in place.
  void SetUp() override {
    TControlFormTest::SetUp();
    Window.reset(NewObject<TqmBarHintWindow>(nullptr));
  }
  void TearDown() override {
    Window.reset();
    TControlFormTest::TearDown();
  }
  // GetWindowRgn copies into a region that must already exist, hence the empty one made first. It
  // returns ERROR for a window without a region. The copy belongs to the caller and is deleted
  // here.
  bool HasRegion() {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    const bool has = GetWindowRgn(Window->Handle(), r) != ERROR;
    DeleteObject(r);
    return has;
  }
  TOwned<TqmBarHintWindow> Window;
};

TEST_F(TqmBarHintWindowTest, AScreenTipWaitsLongerToHideAndLessToShowThanAnOrdinaryHint) {
  EXPECT_EQ(Window->Color(), clInfoBk);
  EXPECT_TRUE(Window->NeedEraseBackground());
  EXPECT_EQ(Window->AnimationStyle(), wkhaNone);
  const struct {
    bool ScreenTip;
    Integer Show, Hide;
  } cases[] = {{false, 1000, 10000}, {true, 900, 200000}};
  // One window goes through both rows, so the pauses must follow the switch at once and not be
  // fixed at creation.
  for (const auto& c : cases) {
    Window->SetIsScreenTipWindow(c.ScreenTip);
    EXPECT_EQ(Window->IsScreenTip(), c.ScreenTip);
    EXPECT_EQ(Window->GetShowPause(), c.Show) << c.ScreenTip;
    EXPECT_EQ(Window->GetHidePause(), c.Hide) << c.ScreenTip;
  }
}

TEST_F(TqmBarHintWindowTest, TheHintRectIsTheViewInfosBoundsAndHidingTheWindowDropsTheViewInfo) {
  // Calculating the rectangle is also what creates the view info, so it has to come before
  // ViewInfo is read.
  const TRect r = Window->CalcHintRect(300, u"Open", nullptr);
  ASSERT_NE(Window->ViewInfo(), nullptr);
  EXPECT_EQ(Window->ViewInfo()->HintWindow(), Window.get());
  EXPECT_EQ(r, Window->ViewInfo()->GetHintBoundsRect());
  EXPECT_GT(r.Width(), 6);
  EXPECT_GT(r.Height(), 6);
  EXPECT_EQ(Window->CalcHintRect(300, u"", nullptr), TRect{});

  // Calculated again, so that the view info belongs to the text about to be shown.
  Window->CalcHintRect(300, u"Open", nullptr);
  Window->ActivateHint(TRect{100, 100, 100 + r.Width(), 100 + r.Height()}, u"Open");
  Pump();
  ASSERT_NE(Window->ViewInfo(), nullptr);
  // Hides the window through the system and not through a method of its class, so dropping the
  // view info has to be the window's own response to being hidden.
  ShowWindow(Window->Handle(), SW_HIDE);
  Pump();
  EXPECT_EQ(Window->ViewInfo(), nullptr);
}

TEST_F(TqmBarHintWindowTest, AScreenTipIsOnePixelLargerAndRoundedAndAnOrdinaryHintLosesTheRegionWhenPainted) {
  const TRect area = kit::wkWorkAreaAtPoint(TPoint{10, 10});
  // Lies well inside the work area, 100 pixels from its left and top edges, so that the two calls
  // can be compared by size without an edge of the screen coming into play.
  const TRect middle{area.Left + 100, area.Top + 100, area.Left + 200, area.Top + 120};
  TRect plain = middle;
  // Changes the rectangle it is given, so the ordinary hint and the screen tip each start from
  // their own copy of `middle`.
  Window->MakeBoundsVisibleOnDesktop(plain);
  Window->SetIsScreenTipWindow(true);
  TRect tip = middle;
  Window->MakeBoundsVisibleOnDesktop(tip);
  // The 100 by 20 rectangle is the same for both, so the extra pixel each way comes from the
  // screen tip mode alone.
  EXPECT_EQ(tip.Width(), plain.Width() + 1);
  EXPECT_EQ(tip.Height(), plain.Height() + 1);

  // Prepares the view info for the text before the window is activated with it, while the screen
  // tip mode is still on.
  Window->CalcHintRect(300, u"Open", nullptr);
  Window->ActivateHint(middle, u"Open");
  Pump();
  EXPECT_TRUE(HasRegion());

  Window->SetIsScreenTipWindow(false);
  // The region goes with the next painting and not with the switch itself. Invalidating marks the
  // window as due, and UpdateWindow then paints it at once.
  InvalidateRect(Window->Handle(), nullptr, TRUE);
  UpdateWindow(Window->Handle());
  Pump();
  EXPECT_FALSE(HasRegion());
}

}  // namespace
