// The bars' accessibility base as the keyboard meets it: key tips made
// unique, Tab around the whole tree, arrows to the elements that lie that
// way, the navigation selection and what an owner's end takes out of it.
#include "bars/BarAccessibility.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/rtl/Format.h"

using namespace bars;
using namespace containers;

namespace {

// An element of a test tree: bounds, visibility, selectability and key
// tips set by the test; children borrowed from the test's nodes.
class TTestBarHelper : public TqmBarAccessibilityHelper {
  QM_CLASS_INLINE(TTestBarHelper, TqmBarAccessibilityHelper)
 public:
  TTestBarHelper() : TqmBarAccessibilityHelper(nullptr) {}

  TRect Bounds{};
  bool Shown = true;
  bool CanSelect = true;
  String ExplicitKeyTip;
  String FallbackKeyTip;
  int Executed = 0;
  std::vector<TTestBarHelper*> Children;  // borrowed: the test's nodes
  TTestBarHelper* ParentNode = nullptr;    // borrowed

  void GetExplicitKeyTip(String& AKeyTip) override { AKeyTip = ExplicitKeyTip; }
  void GetFallbackKeyTip(String& AKeyTip) override { AKeyTip = FallbackKeyTip; }
  void ExecuteKeyTip(TObject*) override { ++Executed; }

 protected:
  TwkAccessibilityHelper* GetChild(Integer AIndex) override { return Children[static_cast<size_t>(AIndex)]; }
  Integer GetChildCount() override { return static_cast<Integer>(Children.size()); }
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
    if (GetBarNavigationController()) GetBarNavigationController()->StopKeyboardHandling();
  }
  TTestBarHelper* Node(TTestBarHelper* AParent, const TRect& ABounds = {}, bool ASelectable = true) {
    auto* node = NewObject<TTestBarHelper>();
    FNodes.emplace_back(node);
    node->Bounds = ABounds;
    node->CanSelect = ASelectable;
    if (AParent) {
      node->ParentNode = AParent;
      AParent->Children.push_back(node);
    }
    return node;
  }
  static TqmBarAccessibilityHelper* Object(const Ref<IqmBarAccessibilityHelper>& AHelper) {
    return AHelper ? AHelper->GetBarHelperObject() : nullptr;
  }

 private:
  std::vector<Ref<IqmBarAccessibilityHelper>> FNodes;
};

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
  for (int i = 1; i <= 12; ++i) twelveNumbered.push_back(i < 10 ? u"F0" + IntToStr(i) : u"F" + IntToStr(i));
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
  TTestBarHelper* root = Node(nullptr, {}, false);
  TTestBarHelper* file = Node(root);
  file->ExplicitKeyTip = u"FILE";
  TTestBarHelper* group = Node(root, {}, false);  // not selectable: its children speak
  TTestBarHelper* film = Node(group);
  film->ExplicitKeyTip = u"film";
  TTestBarHelper* fallback = Node(group);
  fallback->FallbackKeyTip = u"Q";
  TTestBarHelper* hidden = Node(root);
  hidden->Shown = false;
  hidden->ExplicitKeyTip = u"Q";
  TTestBarHelper* hiddenGroup = Node(root, {}, false);
  hiddenGroup->Shown = false;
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
  first->KeyTipInfo().OnExecute(nullptr);
  EXPECT_EQ(file->Executed, 1);
  for (int i = 0; i < list.Count(); ++i) FreeObject(list.Items(i));
}

TEST_F(TBarAccessibilityTest, TabFollowsTheTreeSkipsWhatCannotBeSelectedAndWrapsAtBothEnds) {
  TTestBarHelper* root = Node(nullptr, {}, false);
  TTestBarHelper* bar1 = Node(root, {}, false);
  TTestBarHelper* a = Node(bar1);
  TTestBarHelper* b = Node(bar1);
  b->Shown = false;
  TTestBarHelper* c = Node(bar1);
  Node(bar1, {}, false);  // neither selectable nor holding anything that is
  TTestBarHelper* d = Node(root);
  TTestBarHelper* bar2 = Node(root, {}, false);
  TTestBarHelper* nested = Node(bar2, {}, false);
  TTestBarHelper* e = Node(nested);
  const TShiftState tab{}, shiftTab{ssShift};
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
  EXPECT_EQ(Object(bar2->GetDefaultSelectableObject(andNext)), e);
  bar2->Shown = false;
  EXPECT_EQ(bar2->GetFirstSelectableObject(), nullptr);
}

TEST_F(TBarAccessibilityTest, TabInATreeWithNothingSelectableFindsNothing) {
  TTestBarHelper* root = Node(nullptr, {}, false);
  TTestBarHelper* only = Node(root, {}, false);
  EXPECT_EQ(Object(only->GetNextLogicalObject(TShiftState{})), nullptr);
  EXPECT_EQ(Object(only->GetNextLogicalObject(TShiftState{ssShift})), nullptr);
}

TEST_F(TBarAccessibilityTest, ArrowsOfferOnlyElementsBesideTheSelectionAndWhollyBeyondItThenTheNearest) {
  TTestBarHelper* root = Node(nullptr, {0, 0, 400, 400}, false);
  TTestBarHelper* source = Node(root, {100, 100, 150, 120});
  TTestBarHelper* farAbove = Node(root, {100, 20, 150, 40});
  TTestBarHelper* nearAbove = Node(root, {140, 60, 190, 80});   // overlaps by ten pixels
  Node(root, {150, 80, 200, 98});                                // touches only the right edge
  Node(root, {90, 90, 110, 110});                                // overlaps, not wholly above
  TTestBarHelper* hidden = Node(root, {100, 85, 150, 95});
  hidden->Shown = false;
  TTestBarHelper* below = Node(root, {60, 130, 101, 150});
  TTestBarHelper* left = Node(root, {20, 105, 60, 125});
  TTestBarHelper* right = Node(root, {200, 119, 240, 140});
  Node(root, {300, 120, 340, 140});  // right, but level with the source's bottom edge only
  TTestBarHelper* inside = Node(source, {110, 20, 120, 30});  // the selection's own: never offered

  source->MakeNavigationSelection(false);
  const struct {
    TwkAccessibilityNavigationDirection Direction;
    TTestBarHelper* To;
  } cases[] = {{andUp, nearAbove}, {andDown, below}, {andLeft, left}, {andRight, right}, {andNext, nullptr}};
  for (const auto& k : cases) EXPECT_EQ(Object(source->GetNextSelectableInDirection(k.Direction)), k.To) << k.Direction;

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
  item->NotifyOwnerDestroyed();
  EXPECT_EQ(Object(controller->GetSelectedObject()), nullptr);
  EXPECT_FALSE(item->IsOwnerObjectLive());

  other->MakeNavigationSelection(false);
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

  EXPECT_EQ(GetKeyTipContainerParentHelper(item), container);
  item->HandleKeyTipsEscape();
  EXPECT_EQ(Object(controller->KeyTipsContainer()), container);
  EXPECT_EQ(Object(controller->GetSelectedObject()), item);

  container->HandleKeyTipsEscape();
  EXPECT_EQ(Object(controller->KeyTipsContainer()), nullptr);
  EXPECT_EQ(Object(controller->GetSelectedObject()), nullptr);
}

TEST_F(TBarAccessibilityTest, TheBaseAnswersNoManagerNoBarControlAndNoKeyTipsWithoutAParentThatHasThem) {
  TTestBarHelper* top = Node(nullptr, {}, false);
  TTestBarHelper* item = Node(top);
  for (auto call : {+[](TTestBarHelper* h) { h->GetHelperBarManager(); },
                    +[](TTestBarHelper* h) { h->GetBarControlHelper(); }}) {
    try {
      call(item);
      ADD_FAILURE() << "no exception";
    } catch (const kit::EqmException& e) {
      EXPECT_EQ(e.Message(), u"");
    }
  }
  Ref<IqmBarKeyTipWindowsManager> manager;
  EXPECT_FALSE(item->SupportsKeyTips(manager));
  EXPECT_FALSE(manager);
  EXPECT_TRUE(item->AllowsChildNavigation(VK_LEFT));
  EXPECT_FALSE(item->WantsNavigationKey(VK_LEFT));
  EXPECT_FALSE(item->ProcessNavigationKey(VK_LEFT));
}

}  // namespace
