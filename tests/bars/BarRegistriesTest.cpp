// The bar unit's registries: the object lists, the managers with the hooks
// they hold while one exists, the live bar controls and the item classes.
#include <gtest/gtest.h>

#include <vector>

#include "bars/Bar.h"
#include "containers/Hooks.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/StdCtrls.h"

using namespace bars;

namespace {

std::vector<TObject*> Objects(const TList<TObject*>& list) { return list.ToArray(); }

// Add answers the index of the new object, or -1 when it refuses nil or an object already held.
// AddList applies the same rule to each element: of b, c, nil and c only the first c is new, so
// the list grows from two objects to three.
TEST(TqmObjectListTest, HoldsEveryObjectOnceAndNeverNil) {
  TObject a, b, c;
  TqmObjectList list;
  EXPECT_EQ(list.Add(&a), 0);
  EXPECT_EQ(list.Add(nullptr), -1);
  EXPECT_EQ(list.Add(&a), -1);
  EXPECT_EQ(list.Add(&b), 1);
  EXPECT_EQ(Objects(list), (std::vector<TObject*>{&a, &b}));
  TList<TObject*> other{&b, &c, nullptr, &c};
  list.AddList(&other);
  EXPECT_EQ(Objects(list), (std::vector<TObject*>{&a, &b, &c}));
  // Into a plain list the copy is exact; from one, nil and duplicates go.
  TList<TObject*> plain{&c};
  // The plain list starts with c, so the expected a, b, c shows that the old contents are
  // replaced; appending what is new would have given c, a, b.
  list.CopyTo(&plain);
  EXPECT_EQ(Objects(plain), (std::vector<TObject*>{&a, &b, &c}));
  // CopyFrom replaces as well: a is gone afterwards, and b has moved to index 0.
  list.CopyFrom(&other);
  EXPECT_EQ(Objects(list), (std::vector<TObject*>{&b, &c}));
}

TEST(TqmObjectListTest, XorKeepsWhatStandsInOneListOnly) {
  TObject first, second, third;
  TqmObjectList a, b, x;
  a.Add(&first);
  a.Add(&second);
  b.Add(&second);
  b.Add(&third);
  // This object stands in both operands, so it must not appear in the result; putting it into x
  // first shows that XorList discards what the list held before.
  x.Add(&second);
  x.XorList(&a, &b);
  EXPECT_EQ(Objects(x), (std::vector<TObject*>{&first, &third}));
  // This list as one of the two.
  a.XorList(&a, &b);
  // The result depends on what the list held before the call. If it were emptied before being read
  // as an operand, the outcome would be second and third instead of first and third.
  EXPECT_EQ(Objects(a), (std::vector<TObject*>{&first, &third}));
}

TEST(TqmObjectListTest, FirstLastAndIndexesOutOfRangeGiveNil) {
  TObject a, b;
  TqmObjectList list;
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  list.Add(&a);
  list.Add(&b);
  EXPECT_EQ(list.First(), &a);
  EXPECT_EQ(list.Last(), &b);
  // With two objects the valid indexes are 0 and 1, so -1 and 2 are the nearest ones outside on
  // either side.
  EXPECT_EQ(list.GetItemOrNil(-1), nullptr);
  EXPECT_EQ(list.GetItemOrNil(2), nullptr);
}

// A hook type that has no hook object counts as 0, so the same comparison works before the first
// subscription and after the last one is gone.
int HookCount(containers::TqmHookType AType) {
  containers::TqmSystemHook* hook = containers::qmHookController()->SystemHook(AType);
  return hook ? hook->Count() : 0;
}

// These are globals so that the lambdas given to SetBarManagerNotifications can reach them without
// a capture. They outlive a test and are therefore cleared at its start.
std::vector<TqmBarManager*> gAdded, gRemoved;

class TqmBarManagerListTest : public TControlFormTest {};

TEST_F(TqmBarManagerListTest, TheFirstManagerSubscribesTheThreeHooksOnceAndTheLastTakesThemOff) {
  // The counts are taken first and later compared as differences, because other code in the
  // process may already hold subscriptions.
  const int keyboard = HookCount(containers::htKeyboard), mouse = HookCount(containers::htMouse),
            wndProc = HookCount(containers::htWndProc);
  TForm* a = NewHiddenForm();
  TForm* b = NewHiddenForm();
  auto* first = NewObject<TqmBarManager>(a);
  auto* second = NewObject<TqmBarManager>(b);
  // Two managers exist by now, yet each count has risen by one only: the subscription belongs to
  // the list of managers, not to each manager.
  EXPECT_EQ(HookCount(containers::htKeyboard), keyboard + 1);
  EXPECT_EQ(HookCount(containers::htMouse), mouse + 1);
  EXPECT_EQ(HookCount(containers::htWndProc), wndProc + 1);
  EXPECT_EQ(BarManagerList()->GetBarManager(0), first);
  EXPECT_EQ(BarManagerList()->GetBarManager(1), second);
  FreeObject(first);
  EXPECT_EQ(HookCount(containers::htMouse), mouse + 1);
  FreeObject(second);
  EXPECT_EQ(BarManagerList()->Count(), 0);
  EXPECT_EQ(HookCount(containers::htKeyboard), keyboard);
  EXPECT_EQ(HookCount(containers::htMouse), mouse);
  EXPECT_EQ(HookCount(containers::htWndProc), wndProc);
}

TEST_F(TqmBarManagerListTest, TheNotificationsHearEveryManagerComeAndGo) {
  gAdded.clear();
  gRemoved.clear();
  SetBarManagerNotifications([](TqmBarManager* m) { gAdded.push_back(m); },
                             [](TqmBarManager* m) { gRemoved.push_back(m); });
  // Takes the two lambdas out again when the scope is left, so managers made by later tests no
  // longer write into these vectors.
  TScopeExit restore([] { SetBarManagerNotifications(nullptr, nullptr); });
  auto* manager = NewObject<TqmBarManager>(NewHiddenForm());
  EXPECT_EQ(gAdded, (std::vector<TqmBarManager*>{manager}));
  FreeObject(manager);
  EXPECT_EQ(gRemoved, (std::vector<TqmBarManager*>{manager}));
}

TEST_F(TqmBarManagerListTest, TheCustomizingManagerIsOneAtDesignTime) {
  auto* a = NewObject<TqmBarManager>(NewHiddenForm());
  auto* b = NewObject<TqmBarManager>(NewHiddenForm());
  EXPECT_EQ(BarManagerList()->GetCustomizingBarManager(), nullptr);
  // The second manager is the one switched to design time, so an answer that merely took the first
  // in the list would fail.
  b->SetDesigning(true);
  EXPECT_EQ(BarManagerList()->GetCustomizingBarManager(), b);
  FreeObject(a);
  FreeObject(b);
}

class TCustomqmBarControlTest : public TControlFormTest {};

TEST_F(TCustomqmBarControlTest, IsLiveFromItsCreationToItsDestructionAndStopsBeingActiveThen) {
  TForm* form = NewForm();
  auto* manager = NewObject<TqmBarManager>(form);
  auto* control = NewObject<TCustomqmBarControl>(manager);
  control->SetParent(form);
  EXPECT_TRUE(IsLiveBarControl(control));
  EXPECT_FALSE(IsLiveBarControl(nullptr));
  SetActiveBarControl(control);
  EXPECT_EQ(GetActiveBarManager(), manager);
  EXPECT_TRUE(IsActiveBarControlEnabled());
  // Only the form is disabled; the control's own setting is not touched, so the answer has to take
  // the parent into account.
  form->SetEnabled(false);
  EXPECT_FALSE(IsActiveBarControlEnabled());
  // Keeps the address alone. After FreeObject it may be looked up among the live controls but must
  // not be dereferenced.
  const TCustomqmBarControl* remembered = control;
  FreeObject(control);
  EXPECT_FALSE(IsLiveBarControl(remembered));
  EXPECT_EQ(GetActiveBarControl(), nullptr);
  EXPECT_EQ(GetActiveBarManager(), nullptr);
  FreeObject(manager);
}

TEST(TqmBarItemListTest, KeepsEachClassWithItsControlClassAndVisibility) {
  // The registry is shared by the whole process, so the new entry's index is expected relative to
  // the count found here rather than at 0.
  const int before = GetBarItemClassRegistry()->Count();
  RegisterBarItemClass(TButton::StaticClass(), TCustomqmBarControl::StaticClass(), false);
  TqmBarItemList* registry = GetBarItemClassRegistry();
  ASSERT_EQ(registry->Count(), before + 1);
  const int i = registry->IndexOf(TButton::StaticClass());
  ASSERT_EQ(i, before);
  EXPECT_EQ(registry->Records(i).ItemControlClass, TCustomqmBarControl::StaticClass());
  EXPECT_FALSE(registry->Records(i).Visible);
  EXPECT_EQ(registry->IndexOf(TEdit::StaticClass()), -1);
}

}  // namespace
