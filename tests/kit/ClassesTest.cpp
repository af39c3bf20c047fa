// The classes unit: object lists, handler collections, class registries,
// object links, sorted collections, small routines and the timer.

#include <gtest/gtest.h>

#include <vector>

#include "kit/core/Classes.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/WinTestInput.h"

using namespace kit;

namespace {

class TA : public TObject {
  QM_CLASS(TA, TObject)
};
QM_CLASS_IMPL(TA)

class TB : public TA {
  QM_CLASS(TB, TA)
};
QM_CLASS_IMPL(TB)

class TC : public TB {
  QM_CLASS(TC, TB)
};
QM_CLASS_IMPL(TC)

class TX : public TObject {
  QM_CLASS(TX, TObject)
};
QM_CLASS_IMPL(TX)

class TY : public TObject {
  QM_CLASS(TY, TObject)
};
QM_CLASS_IMPL(TY)


TEST(RegisteredClassListTest, AncestorsStandFirstAndTheNearestRegistrationWins) {
  TwkRegisteredClassList list;
  list.Register(TB::StaticClass(), TX::StaticClass());
  list.Register(TA::StaticClass(), TY::StaticClass());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0).ItemClass, TA::StaticClass());
  EXPECT_EQ(list.Items(1).ItemClass, TB::StaticClass());
  EXPECT_EQ(list.FindClass(TC::StaticClass()), TX::StaticClass());
  EXPECT_EQ(list.FindClass(TA::StaticClass()), TY::StaticClass());
  EXPECT_EQ(list.FindClass(TX::StaticClass()), nullptr);
  list.Unregister(TB::StaticClass(), TX::StaticClass());
  EXPECT_EQ(list.FindClass(TC::StaticClass()), TY::StaticClass());
}

TEST(RegisteredClassListTest, ALaterRegistrationForTheSameClassComesAfterAndWins) {
  TwkRegisteredClassList list;
  list.Register(TB::StaticClass(), TX::StaticClass());
  list.Register(TB::StaticClass(), TY::StaticClass());
  EXPECT_EQ(list.FindClass(TB::StaticClass()), TY::StaticClass());
  EXPECT_EQ(list.Items(1).RegisteredClass, TY::StaticClass());
}

TEST(RegisteredClassesTest, DescriptionsHintsAndLookUps) {
  TwkRegisteredClasses classes;
  classes.Register(TB::StaticClass(), u"Beta|the second");
  classes.Register(TA::StaticClass(), u"Alpha");
  classes.Register(TA::StaticClass(), u"ignored");
  ASSERT_EQ(classes.Count(), 2);
  EXPECT_EQ(classes.GetDescription(0), u"Beta");
  EXPECT_EQ(classes.GetHint(0), u"the second");
  EXPECT_EQ(classes.GetHintByClass(TA::StaticClass()), u"Alpha");
  EXPECT_EQ(classes.GetDescriptionByClass(TC::StaticClass()), u"");
  EXPECT_EQ(classes.FindByClassName(u"TA"), TA::StaticClass());
  EXPECT_EQ(classes.FindByClassName(u"ta"), nullptr);
  EXPECT_EQ(classes.FindByDescription(u"Beta"), TB::StaticClass());
  EXPECT_EQ(classes.FindByDescription(u""), nullptr);
  classes.SetSorted(true);
  EXPECT_EQ(classes.GetItem(0), TA::StaticClass());
  classes.Register(TC::StaticClass(), u"aardvark");
  EXPECT_EQ(classes.GetItem(0), TC::StaticClass());
  classes.Unregister(TA::StaticClass());
  EXPECT_EQ(classes.GetIndexByClass(TA::StaticClass()), -1);
}

TEST(ObjectLinksTest, ALinkForgetsItsObjectAndTheLastOneTakesTheController) {
  EXPECT_EQ(wkAddObjectLink(nullptr), nullptr);
  TObject a, b;
  TwkObjectLink* la = wkAddObjectLink(&a);
  TwkObjectLink* la2 = wkAddObjectLink(&a);
  TwkObjectLink* lb = wkAddObjectLink(&b);
  EXPECT_TRUE(wkObjectLinkControllerExists());
  wkClearObjectLinks(&a);
  EXPECT_EQ(la->Ref, nullptr);
  EXPECT_EQ(la2->Ref, nullptr);
  EXPECT_EQ(lb->Ref, &b);
  wkRemoveObjectLink(la);
  wkRemoveObjectLink(la2);
  wkRemoveObjectLink(nullptr);
  EXPECT_TRUE(wkObjectLinkControllerExists());
  wkRemoveObjectLink(lb);
  EXPECT_FALSE(wkObjectLinkControllerExists());
  wkClearObjectLinks(&b);  // nothing left to clear
}

class THandlerOwner : public TObject {
  QM_CLASS(THandlerOwner, TObject)
 public:
  THandlerOwner(TwkEventHandlerCollection* c, std::vector<int>* log, int id, bool leave)
      : FCollection(c), FLog(log), FId(id), FLeave(leave) {}
  void Handle(TObject*, const void* args) {
    FLog->push_back(FId * 100 + *static_cast<const int32_t*>(args));
    if (FLeave) FCollection->Remove(TwkEventHandler(this, &THandlerOwner::Handle));
  }

 private:
  TwkEventHandlerCollection* FCollection;
  std::vector<int>* FLog;
  int FId;
  bool FLeave;
};
QM_CLASS_IMPL(THandlerOwner)


TEST(EventHandlerCollectionTest, AHandlerRemovingItselfSkipsNobody) {
  TwkEventHandlerCollection events;
  std::vector<int> log;
  THandlerOwner a(&events, &log, 1, true), b(&events, &log, 2, false), c(&events, &log, 3, false);
  events.Add(TwkEventHandler(&a, &THandlerOwner::Handle));
  events.Add(TwkEventHandler(&b, &THandlerOwner::Handle));
  events.Add(TwkEventHandler(&b, &THandlerOwner::Handle));
  events.Add(TwkEventHandler(&c, &THandlerOwner::Handle));
  EXPECT_EQ(events.Count(), 3);
  events.CallEvents(nullptr);
  EXPECT_EQ(log, (std::vector<int>{100, 200, 300}));
  EXPECT_EQ(events.Count(), 2);
  const int32_t seven = 7;
  events.CallEvents(nullptr, &seven);
  EXPECT_EQ(log, (std::vector<int>{100, 200, 300, 207, 307}));
}

TEST(ObjectListTest, OnlyTheFreeingCallsFreeOwnedObjects) {
  TwkObjectList list(true);
  TObject* kept = NewObject<TObject>();
  list.Add(NewObject<TObject>());
  list.Add(kept);
  list.Add(NewObject<TObject>());
  list.Extract(kept);
  EXPECT_EQ(list.Count(), 2);
  FreeObject(kept);
  EXPECT_EQ(list.FreeAndRemove(kept), -1);
  list.FreeAndDelete(0);
  EXPECT_EQ(list.Count(), 1);
  // The rest is freed by the list (the sanitizer sees a leak otherwise).
}

class TItem : public TCollectionItem {
  QM_CLASS(TItem, TCollectionItem)
 public:
  using TCollectionItem::TCollectionItem;
  int Key = 0;
};
QM_CLASS_IMPL(TItem)

TEST(OwnedInterfacedCollectionTest, SortingKeepsOrderWithoutAComparisonAndFollowsOne) {
  TOwned<TwkOwnedInterfacedCollection> c(NewObject<TwkOwnedInterfacedCollection>(nullptr, TItem::StaticClass()));
  int changes = 0;
  c->OnChange = [&changes](TObject*, TCollectionItem*) { ++changes; };
  for (int k : {3, 1, 2}) static_cast<TItem*>(c->Add())->Key = k;
  c->SetSorted(true);
  EXPECT_EQ(static_cast<TItem*>(c->Items(0))->Key, 3);
  EXPECT_EQ(static_cast<TItem*>(c->Items(2))->Key, 2);
  EXPECT_GT(changes, 0);
  c->OnCompare = [](TObject*, TCollectionItem* a, TCollectionItem* b) {
    return static_cast<TItem*>(a)->Key - static_cast<TItem*>(b)->Key;
  };
  c->SortItems();
  EXPECT_EQ(static_cast<TItem*>(c->Items(0))->Key, 1);
  EXPECT_EQ(static_cast<TItem*>(c->Items(1))->Key, 2);
  EXPECT_EQ(static_cast<TItem*>(c->Items(2))->Key, 3);
  EXPECT_EQ(c->_AddRef(), -1);
}

TEST(ClassesRoutinesTest, AResourceStringIsItsTranslationWhenOneIsSet) {
  const TqmResString text{u"plain"};
  EXPECT_EQ(wkGetResString(&text), u"plain");
  qmSetResStringTranslation(&text, u"translated");
  EXPECT_EQ(wkGetResString(&text), u"translated");
  EXPECT_EQ(wkGetResString(nullptr), u"");
}

TEST(ClassesRoutinesTest, RangeMiddleRoundsTowardMinusInfinity) {
  EXPECT_EQ(wkRangeMiddle(-3, 0), -2);
  EXPECT_EQ(wkRangeMiddle(3, 0), 1);
  EXPECT_EQ(wkRangeMiddle(-4, 0), -2);
  EXPECT_EQ(wkSignOf(0.0), 1);
  EXPECT_EQ(wkSignOf(-0.5), -1);
}

// ---------------------------------------------------------------------------
// Timer

class TTimerTest : public ::testing::Test {
 protected:
  TTestClock Clock;
  void Run(Cardinal ms) {
    Clock.Advance(ms);
    TestPumpUntilIdle();
  }
};

TEST_F(TTimerTest, AnIntervalOfZeroKeepsTheOldOne) {
  TOwned<TwkTimer> t(NewObject<TwkTimer>(nullptr));
  EXPECT_EQ(t->Interval(), 1000u);
  t->SetInterval(0);
  EXPECT_EQ(t->Interval(), 1000u);
  EXPECT_FALSE(t->Running());  // no handler yet
}

TEST_F(TTimerTest, FiresEachPeriodAndSettingTheHandlerRestartsIt) {
  int ticks = 0;
  TOwned<TwkTimer> t(wkCreateTimer(100, true, [&ticks](TObject*) { ++ticks; }));
  ASSERT_TRUE(t->Running());
  Run(100);
  EXPECT_EQ(ticks, 1);
  Run(60);
  t->SetOnTimer([&ticks](TObject*) { ticks += 10; });
  Run(60);
  EXPECT_EQ(ticks, 1);
  Run(40);
  EXPECT_EQ(ticks, 11);
  t->SetEnabled(false);
  Run(500);
  EXPECT_EQ(ticks, 11);
}

TEST_F(TTimerTest, AQueuedTickAfterTheStopIsDropped) {
  int ticks = 0;
  TOwned<TwkTimer> t(wkCreateTimer(100, true, [&ticks](TObject*) { ++ticks; }));
  const WPARAM id = reinterpret_cast<WPARAM>(t.get());
  PostMessage(wkTimerWindowHandle(), WM_TIMER, id, 0);
  TestPumpUntilIdle();
  EXPECT_EQ(ticks, 1);
  PostMessage(wkTimerWindowHandle(), WM_TIMER, id, 0);
  t->SetEnabled(false);
  TestPumpUntilIdle();
  EXPECT_EQ(ticks, 1);
}

TEST_F(TTimerTest, ATimerMayFreeItselfInItsOwnTick) {
  int ticks = 0;
  TwkTimer* t = nullptr;
  // The handler reads its captures after the timer (and the handler the
  // timer held) is gone: it runs from a copy.
  t = wkCreateTimer(50, true, [&](TObject*) {
    FreeAndNil(t);
    ++ticks;
  });
  Run(50);
  Run(50);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(t, nullptr);
}

}  // namespace
