// The bar manager's owner checks, its published settings with their
// defaults and rules, update and designer locking, the renaming of its
// items at design time and what it frees when it goes.
#include <gtest/gtest.h>

#include "bars/Bar.h"
#include "containers/Hooks.h"
#include "kit/core/Core.h"
#include "kit/core/LookAndFeels.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

using namespace bars;

namespace {

// Builds managers on forms and checks, through their getters and their stored text, what setters,
// locks, loading and freeing leave behind. Stored turns a manager into form text, so that a test
// can tell from a property's name whether it was written. RefusalOf turns a refused construction
// into its message. A test ends by freeing either its managers or the form that owns them, and
// counts of hooks, list entries or components taken beforehand show what went with them.
class TqmBarManagerTest : public TControlFormTest {
 protected:
  // Writes the manager in the binary form format, converts that to the text format and decodes it
  // from UTF-8. Carriage returns are dropped, so lines end in a bare line feed.
  static String Stored(TqmBarManager* AManager) {
    TMemoryStream stream, text;
    TWriter(&stream).WriteRootComponent(AManager);
    // Writing leaves the position at the end of the stream, and the converter reads from the
    // current position, so without the rewind it would find nothing.
    stream.SetPosition(0);
    ObjectBinaryToText(&stream, &text);
    String s = UTF8Decode(UTF8String(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size())));
    std::erase(s, u'\r');
    return s;
  }
  // Returns the message of the EqmException that the constructor throws, or an empty string when
  // the owner is accepted. An exception of another type passes through and fails the test.
  static String RefusalOf(TComponent* AOwner) {
    try {
      NewObject<TqmBarManager>(AOwner);
    } catch (const kit::EqmException& e) {
      return e.Message();
    }
    return u"";
  }
};

TEST_F(TqmBarManagerTest, ANilOwnerIsTheMainFormAndEveryOwnerHasOneManagerAtMost) {
  // Counts the users of the mouse hook. The controller may have no hook object for the mouse,
  // which counts as zero users.
  auto mouseHooks = [] {
    containers::TqmSystemHook* hook = containers::qmHookController()->SystemHook(containers::htMouse);
    return hook ? hook->Count() : 0;
  };
  // The hook controller is shared, so the test compares with the count from before the manager
  // existed instead of assuming zero.
  const int hooks = mouseHooks();
  TForm* main = nullptr;
  Application()->CreateForm(main);
  auto* manager = NewObject<TqmBarManager>(nullptr);
  EXPECT_EQ(manager->Owner(), main);
  // Taken after the accepted manager and before the two refused ones, so an entry left by a failed
  // constructor would show as a difference.
  const int managers = BarManagerList()->Count();
  EXPECT_EQ(RefusalOf(main), u"A control should contain only a single TqmBarManager");
  EXPECT_EQ(RefusalOf(NewObject<TComponent>(main)), u"TqmBarManager should have TWinControl as its Owner");
  // A refused manager joins no list.
  EXPECT_EQ(BarManagerList()->Count(), managers);
  // The form owns the manager and frees it too. The manager must then leave the list and give back
  // its mouse hook.
  FreeObject(main);
  EXPECT_EQ(BarManagerList()->Count(), 0);
  EXPECT_EQ(mouseHooks(), hooks);
}

TEST_F(TqmBarManagerTest, AFreshManagerStoresOnlyWhatDiffersFromTheDefaultsAndItsSystemFontFlag) {
  auto* manager = NewObject<TqmBarManager>(NewHiddenForm());
  EXPECT_EQ(manager->ButtonArrowWidth(), 11);
  EXPECT_EQ(manager->LargeButtonArrowWidth(), 13);
  EXPECT_EQ(manager->MostRecentItemsPercents(), 95);
  EXPECT_EQ(manager->MostRecentlyUsedUseCount(), 20);
  EXPECT_EQ(manager->WaitForDockingTime(), 21);
  EXPECT_EQ(manager->Style(), bmsUseLookAndFeel);
  EXPECT_TRUE(manager->AllowReset() && manager->AutoDockColor() && manager->CanCustomize() &&
              manager->HideFloatingBarsWhenInactive() && manager->MenusShowRecentItemsFirst() && manager->Scaled() &&
              manager->ShowFullMenusAfterDelay() && manager->ShowHint() && manager->ShowHintForDisabledItems() &&
              manager->UseBarHintWindow() && manager->UseF10ForMenu() && manager->UseSystemFont());
  const String text = Stored(manager);
  // This flag is written although it holds its default of True, unlike the properties looked for
  // below.
  EXPECT_NE(text.find(u"UseSystemFont = True"), String::npos) << UTF8Encode(text);
  for (const char16_t* name : {u"ButtonArrowWidth", u"DockColor", u"Style", u"AllowReset", u"MenuAnimations"})
    EXPECT_EQ(text.find(name), String::npos) << UTF8Encode(String(name));
  FreeObject(manager);
}

TEST_F(TqmBarManagerTest, SettersKeepTheirRanges) {
  auto* m = NewObject<TqmBarManager>(NewHiddenForm());
  // One is just below the smallest accepted width of 2, and -1 is just below the smallest docking
  // time of 0. All three properties still read as their defaults afterwards.
  m->SetButtonArrowWidth(1);
  m->SetLargeButtonArrowWidth(1);
  m->SetWaitForDockingTime(-1);
  EXPECT_EQ(m->ButtonArrowWidth(), 11);
  EXPECT_EQ(m->LargeButtonArrowWidth(), 13);
  EXPECT_EQ(m->WaitForDockingTime(), 21);
  m->SetButtonArrowWidth(2);
  m->SetLargeButtonArrowWidth(2);
  m->SetWaitForDockingTime(0);
  EXPECT_EQ(m->ButtonArrowWidth(), 2);
  EXPECT_EQ(m->LargeButtonArrowWidth(), 2);
  EXPECT_EQ(m->WaitForDockingTime(), 0);
  // Percentages above 100 are stored as 100. The use count is 100 / (100 - percents): 95 gives 100
  // / 5 = 20, 99 gives 100 / 1 = 100 and 0 gives 1. At 100 the divisor would be zero, and the
  // count is 0 instead.
  const struct {
    uint8_t Percents, Stored;
    Integer UseCount;
  } percents[] = {{150, 100, 0}, {100, 100, 0}, {95, 95, 20}, {50, 50, 2}, {99, 99, 100}, {0, 0, 1}};
  for (const auto& c : percents) {
    m->SetMostRecentItemsPercents(c.Percents);
    EXPECT_EQ(m->MostRecentItemsPercents(), c.Stored) << int(c.Percents);
    EXPECT_EQ(m->MostRecentlyUsedUseCount(), c.UseCount) << int(c.Percents);
  }
  // A path gets a backslash at either end where one is missing. An empty path stays empty, and a
  // single backslash serves as both ends and is not doubled.
  const struct {
    const char16_t* Written;
    const char16_t* Read;
  } paths[] = {
      {u"Software\\X", u"\\Software\\X\\"}, {u"\\Software\\X\\", u"\\Software\\X\\"}, {u"", u""}, {u"\\", u"\\"}};
  for (const auto& c : paths) {
    m->SetRegistryPath(c.Written);
    EXPECT_EQ(m->RegistryPath(), String(c.Read)) << UTF8Encode(String(c.Written));
  }
  FreeObject(m);
}

TEST_F(TqmBarManagerTest, ADockColorOfItsOwnTurnsTheAutomaticColourOffUntilItIsTurnedOnAgain) {
  TForm* form = NewHiddenForm();
  form->SetColor(clYellow);
  auto* m = NewObject<TqmBarManager>(form);
  EXPECT_EQ(m->DockColor(), clYellow);
  m->SetDockColor(clRed);
  EXPECT_FALSE(m->AutoDockColor());
  EXPECT_EQ(m->DockColor(), clRed);
  // A TColor keeps red in its lowest byte, so clRed is stored as the number 255.
  EXPECT_NE(Stored(m).find(u"DockColor = 255"), String::npos) << UTF8Encode(Stored(m));
  // Turning the flag on drops the colour that was set: the form's yellow is back, and DockColor is
  // no longer stored.
  m->SetAutoDockColor(true);
  EXPECT_EQ(m->DockColor(), clYellow);
  EXPECT_EQ(Stored(m).find(u"DockColor"), String::npos);
  FreeObject(m);
}

TEST_F(TqmBarManagerTest, NestedUpdatesEndOnlyWithTheOutermostAndLockUpdateHoldsOne) {
  auto* m = NewObject<TqmBarManager>(NewHiddenForm());
  m->BeginUpdate();
  m->BeginUpdate();
  m->EndUpdate();
  EXPECT_TRUE(m->IsUpdateLocked());
  m->EndUpdate();
  EXPECT_FALSE(m->IsUpdateLocked());
  // Setting the same value twice takes one lock, not two, so the one SetLockUpdate(false) below is
  // enough to release it. BeginUpdate, in contrast, counts its calls.
  m->SetLockUpdate(true);
  m->SetLockUpdate(true);
  EXPECT_TRUE(m->IsUpdateLocked());
  m->SetLockUpdate(false);
  EXPECT_FALSE(m->IsUpdateLocked());
  FreeObject(m);
}

TEST_F(TqmBarManagerTest, ADesignerChangeUnderALockCountsOnlyWhenTheLastLockEndsWithInvoke) {
  auto* m = NewObject<TqmBarManager>(NewHiddenForm());
  m->LockDesignerModified(true);
  m->LockDesignerModified(true);
  // A change made while two locks are held. The first release leaves one lock in place, so nothing
  // is reported yet; the last release passes true and lets the change through.
  m->SetMenuAnimations(maFade);
  m->LockDesignerModified(false);
  EXPECT_FALSE(m->Modified());
  m->LockDesignerModified(false, true);
  EXPECT_TRUE(m->Modified());
  FreeObject(m);
}

TEST_F(TqmBarManagerTest, RenamingTheManagerAtDesignTimeRenamesTheItemsNamedAfterIt) {
  // The second round runs the same steps without the designing state and shows that a rename at
  // run time leaves the items' names alone.
  for (const bool designing : {true, false}) {
    TForm* form = NewHiddenForm();
    auto* m = NewObject<TqmBarManager>(form);
    m->SetName(u"qmBarManager1");
    auto* prefixed = NewObject<TqmBarItem>(form);
    prefixed->SetName(u"qmBarManager1Button3");
    auto* plain = NewObject<TqmBarItem>(form);
    plain->SetName(u"Button3");
    if (designing) m->SetDesigning(true, false);
    m->SetName(u"Main");
    // Only the leading manager name is replaced: qmBarManager1Button3 becomes MainButton3, with
    // the rest of the name kept.
    EXPECT_EQ(prefixed->Name(), designing ? u"MainButton3" : u"qmBarManager1Button3") << designing;
    EXPECT_EQ(plain->Name(), u"Button3");
    FreeObject(m);
  }
}

TEST_F(TqmBarManagerTest, FreesItsItemsAndGroupsAndStoresThemAsItsChildren) {
  TForm* form = NewHiddenForm();
  auto* m = NewObject<TqmBarManager>(form);
  auto* item = NewObject<TqmBarItem>(form);
  item->SetBarManager(m);
  item->SetCategory(0);
  auto* hidden = NewObject<TqmBarItem>(form);
  hidden->SetBarManager(m);
  // An item in category -1 is left out of the children that are stored, but the manager still
  // frees it.
  hidden->SetCategory(-1);
  auto* group = NewObject<TqmBarGroup>(form);
  group->SetParentComponent(m);
  std::vector<TComponent*> children;
  m->GetChildren([&children](TComponent* c) { children.push_back(c); }, form);
  EXPECT_EQ(children, (std::vector<TComponent*>{item, group}));
  const int before = form->ComponentCount();
  FreeObject(m);
  // Four components leave the form: the manager, both items, including the one with category -1,
  // and the group.
  EXPECT_EQ(form->ComponentCount(), before - 4);
}

TEST_F(TqmBarManagerTest, FontsAndTheLookAndFeelAreCopiedNotTaken) {
  auto* m = NewObject<TqmBarManager>(NewHiddenForm());
  auto* other = NewObject<TqmBarManager>(NewHiddenForm());
  // A local font that dies with the test. The manager must copy its settings, since a kept pointer
  // would dangle.
  TFont font;
  font.SetSize(14);
  // A scaled manager's font takes the system font's height.
  m->SetScaled(false);
  m->SetFont(&font);
  EXPECT_NE(m->Font(), &font);
  EXPECT_EQ(m->Font()->Size(), 14);
  other->LookAndFeel()->SetKind(kit::lfOffice11);
  m->SetLookAndFeel(other->LookAndFeel());
  EXPECT_EQ(m->LookAndFeel()->Kind(), kit::lfOffice11);
  EXPECT_FALSE(m->IsAnotherManagerCustomizing());
  // A manager being designed counts as customizing for the others, but not for itself.
  other->SetDesigning(true, false);
  EXPECT_TRUE(m->IsAnotherManagerCustomizing());
  EXPECT_FALSE(other->IsAnotherManagerCustomizing());
  FreeObject(other);
  FreeObject(m);
}

TEST_F(TqmBarManagerTest, LoadingAtDesignTimeListsTheItemsByCategoryInTheirOrder) {
  TForm* form = NewHiddenForm();
  auto* m = NewObject<TqmBarManager>(form);
  // The new category gets index 1, after the one at index 0 that a manager starts with.
  m->Categories()->Add(u"Second");
  std::vector<TqmBarItem*> items;
  for (const Integer category : {1, 0, 1, 0}) {
    items.push_back(NewObject<TqmBarItem>(form));
    items.back()->SetBarManager(m);
    items.back()->SetCategory(category);
  }
  m->SetDesigning(true, false);
  // Called directly, because the items were made in code and no stream has loaded the form.
  m->Loaded();
  std::vector<TqmBarItem*> order;
  for (Integer i = 0; i < m->ItemCount(); ++i) order.push_back(m->Items(i));
  // Items 1 and 3 are in category 0, items 0 and 2 in category 1. Sorting by category keeps the
  // creation order within either one, which gives 1, 3, 0, 2.
  EXPECT_EQ(order, (std::vector<TqmBarItem*>{items[1], items[3], items[0], items[2]}));
  EXPECT_FALSE(m->InternalState().Contains(bisAfterLoading));
  FreeObject(m);
}

TEST_F(TqmBarManagerTest, TheOwnerCountsAsShownOnlyWhileVisibleAndNotMinimized) {
  TForm* form = NewHiddenForm();
  auto* m = NewObject<TqmBarManager>(form);
  EXPECT_FALSE(m->IsOwnerShownNotMinimized());
  form->Show();
  Pump();
  EXPECT_TRUE(m->IsOwnerShownNotMinimized());
  // A minimized form still has its Visible property set, so visibility alone would not give the
  // expected answer here.
  form->SetWindowState(wsMinimized);
  Pump();
  EXPECT_FALSE(m->IsOwnerShownNotMinimized());
  FreeObject(m);
}

}  // namespace
