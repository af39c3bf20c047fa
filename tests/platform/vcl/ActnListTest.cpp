// Actions and action lists without windows: running and updating through
// the list's handlers, automatic checking and radio groups, shortcuts
// found by the list, links following an action's changes, suspended
// lists, and who frees whom.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {


// A link that writes down every change its action tells it of, and follows
// the caption only while its client shows the action's caption.
class TRecordingLink : public TActionLink {
  QM_CLASS(TRecordingLink, TActionLink)
 public:
  explicit TRecordingLink(TObject* client) : TActionLink(client) {}
  std::vector<std::string> Log;
  String ClientCaption;
  bool IsCaptionLinked() override {
    return TActionLink::IsCaptionLinked() && ClientCaption == CustomAction()->Caption();
  }
  void SetCaption(const String& value) override {
    if (IsCaptionLinked()) ClientCaption = value;
    Log.push_back("caption");
  }
  void SetChecked(bool value) override { Log.push_back(value ? "checked" : "unchecked"); }
  void SetEnabled(bool value) override { Log.push_back(value ? "enabled" : "disabled"); }
  void SetVisible(bool value) override { Log.push_back(value ? "shown" : "hidden"); }
  void SetShortCut(TShortCut) override { Log.push_back("shortcut"); }
  void SetImageIndex(Integer) override { Log.push_back("image"); }
  void SetHint(const String&) override { Log.push_back("hint"); }

 protected:
  void Change() override {
    Log.push_back("change");
    TActionLink::Change();
  }
};
QM_CLASS_IMPL(TRecordingLink)

class TActnListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Owner = NewObject<TComponent>(static_cast<TComponent*>(nullptr));
    List = NewObject<TActionList>(Owner);
  }
  void TearDown() override {
    Application()->OnActionExecute = nullptr;
    Application()->OnActionUpdate = nullptr;
    FreeObject(Owner);
  }
  TAction* NewAction(const String& caption = u"") {
    TAction* a = NewObject<TAction>(Owner);
    a->SetActionList(List);
    a->SetCaption(caption);
    return a;
  }
  // A key message as the form hands it to its lists.
  static bool Press(TCustomActionList* list, WPARAM key) {
    TMessage m{WM_KEYDOWN, key, 1, 0};
    return list->IsShortCut(m);
  }
  TComponent* Owner = nullptr;
  TActionList* List = nullptr;
};

TEST_F(TActnListTest, TheListsHandlersComeFirstAndHandledEndsTheRun) {
  TAction* a = NewAction(u"Scan");
  std::vector<std::string> log;
  a->SetOnExecute([&](TObject* sender) {
    EXPECT_EQ(sender, a);
    log.push_back("action");
  });
  a->OnUpdate = [&](TObject*) { log.push_back("action update"); };
  bool handle = false;
  List->OnExecute = [&](TBasicAction* action, bool& handled) {
    EXPECT_EQ(action, a);
    log.push_back("list");
    handled = handle;
  };
  List->OnUpdate = [&](TBasicAction*, bool& handled) {
    log.push_back("list update");
    handled = handle;
  };
  bool appHandles = false;
  Application()->OnActionExecute = [&](TBasicAction* action, bool& handled) {
    EXPECT_EQ(action, a);
    log.push_back("application");
    handled = appHandles;
  };
  Application()->OnActionUpdate = [&](TBasicAction*, bool& handled) {
    log.push_back("application update");
    handled = appHandles;
  };

  EXPECT_TRUE(a->Execute());
  // Execute updates first, and each stage passes on unless it handled.
  EXPECT_EQ(log, (std::vector<std::string>{"list update", "application update", "action update", "list",
                                           "application", "action"}));
  log.clear();
  appHandles = true;
  EXPECT_TRUE(a->Execute());
  EXPECT_EQ(log, (std::vector<std::string>{"list update", "application update", "list", "application"}));
  log.clear();
  handle = true;
  EXPECT_TRUE(a->Execute());
  EXPECT_EQ(log, (std::vector<std::string>{"list update", "list"}));
  // A suspended list keeps the run from everyone.
  log.clear();
  List->SetState(asSuspended);
  EXPECT_FALSE(a->Execute());
  EXPECT_FALSE(a->Update());
  EXPECT_TRUE(log.empty());
}

TEST_F(TActnListTest, AnActionDisabledByItsUpdateDoesNotRun) {
  TAction* a = NewAction();
  int runs = 0;
  a->SetOnExecute([&](TObject*) { ++runs; });
  bool enable = false;
  a->OnUpdate = [&](TObject* sender) { static_cast<TAction*>(sender)->SetEnabled(enable); };
  EXPECT_FALSE(a->Execute());
  EXPECT_FALSE(a->Enabled());
  enable = true;
  EXPECT_TRUE(a->Execute());
  EXPECT_EQ(runs, 1);
}

TEST_F(TActnListTest, AutoCheckTogglesAndAGroupBehavesAsRadioButtons) {
  TAction* alone = NewAction();
  alone->SetAutoCheck(true);
  alone->SetOnExecute([](TObject*) {});
  alone->Execute();
  EXPECT_TRUE(alone->Checked());
  alone->Execute();
  EXPECT_FALSE(alone->Checked());

  TAction* a = NewAction();
  TAction* b = NewAction();
  TAction* c = NewAction();
  TAction* elsewhere = NewAction();
  for (TAction* x : {a, b, c}) {
    x->SetGroupIndex(1);
    x->SetAutoCheck(true);
    x->SetOnExecute([](TObject*) {});
  }
  elsewhere->SetGroupIndex(2);
  elsewhere->SetChecked(true);

  struct Step {
    TAction* run;
    bool a, b, c;
  };
  // Running a checked member of a group leaves it checked: one stays on.
  for (const Step& s : {Step{a, true, false, false}, Step{b, false, true, false}, Step{b, false, true, false},
                        Step{c, false, false, true}}) {
    s.run->Execute();
    EXPECT_EQ(a->Checked(), s.a);
    EXPECT_EQ(b->Checked(), s.b);
    EXPECT_EQ(c->Checked(), s.c);
  }
  EXPECT_TRUE(elsewhere->Checked());
  // Joining a group checked unchecks the group's checked member.
  elsewhere->SetGroupIndex(1);
  EXPECT_FALSE(c->Checked());
}

TEST_F(TActnListTest, TheListFindsTheFirstActionThatRunsForAShortcut) {
  TAction* scan = NewAction(u"Scan");
  TAction* stop = NewAction(u"Stop");
  TAction* other = NewAction(u"Other");
  scan->SetShortCut(VK_F9);
  stop->SetShortCut(VK_F2 | scCtrl);
  other->SetShortCut(VK_F9);
  std::vector<std::string> log;
  scan->SetOnExecute([&](TObject*) { log.push_back("scan"); });
  stop->SetOnExecute([&](TObject*) { log.push_back("stop"); });
  other->SetOnExecute([&](TObject*) { log.push_back("other"); });

  EXPECT_TRUE(Press(List, VK_F9));
  EXPECT_EQ(log, (std::vector<std::string>{"scan"}));
  // Without Ctrl held, F2 is no shortcut of Stop.
  EXPECT_FALSE(Press(List, VK_F2));
  // Two actions share F9: with the first disabled, the second runs.
  log.clear();
  scan->SetEnabled(false);
  EXPECT_TRUE(Press(List, VK_F9));
  EXPECT_EQ(log, (std::vector<std::string>{"other"}));
  // With both disabled the key is nobody's.
  log.clear();
  other->SetEnabled(false);
  EXPECT_FALSE(Press(List, VK_F9));
  EXPECT_TRUE(log.empty());
  // A secondary shortcut, given as text, counts as the main one does; text
  // that names no key matches nothing.
  other->SetEnabled(true);
  other->SecondaryShortCuts()->Add(u"F11");
  other->SecondaryShortCuts()->Add(u"Nonsense");
  EXPECT_EQ(other->SecondaryShortCuts()->ShortCuts(0), TextToShortCut(u"F11"));
  EXPECT_EQ(other->SecondaryShortCuts()->ShortCuts(1), 0);
  EXPECT_TRUE(Press(List, VK_F11));
  EXPECT_EQ(log, (std::vector<std::string>{"other"}));
  EXPECT_FALSE(Press(List, 0));
  EXPECT_FALSE(Press(List, 0x1FF));
}

TEST_F(TActnListTest, AShortcutHandlerThatFreesItsActionEndsTheSearch) {
  TAction* first = NewAction();
  TAction* second = NewAction();
  first->SetShortCut(VK_F5 | scShift);
  second->SetShortCut(VK_F5 | scShift);
  int seconds = 0;
  first->SetOnExecute([&](TObject* sender) { FreeObject(sender); });
  second->SetOnExecute([&](TObject*) { ++seconds; });
  TMessage m{WM_KEYDOWN, VK_F5, 1, 0};
  // KeyDataToShiftState reads the keyboard for Shift; without it held the
  // key alone is no match.
  EXPECT_FALSE(List->IsShortCut(m));
  first->SetShortCut(VK_F5);
  EXPECT_TRUE(List->IsShortCut(m));
  EXPECT_EQ(List->ActionCount(), 1);
  EXPECT_EQ(seconds, 0);
}

TEST_F(TActnListTest, LinksHearOfEachChangeBeforeTheActionTakesIt) {
  TAction* a = NewAction(u"Scan");
  TOwned<TRecordingLink> link = MakeOwned<TRecordingLink>(static_cast<TObject*>(nullptr));
  link->SetAction(a);
  link->ClientCaption = u"Scan";
  a->SetCaption(u"Rescan");
  EXPECT_EQ(link->ClientCaption, u"Rescan");
  // A client that shows its own caption keeps it.
  link->ClientCaption = u"Mine";
  a->SetCaption(u"Scan");
  EXPECT_EQ(link->ClientCaption, u"Mine");
  link->Log.clear();
  a->SetEnabled(false);
  a->SetEnabled(false);  // no change, no news
  a->SetVisible(false);
  a->SetChecked(true);
  a->SetShortCut(VK_F9);
  a->SetImageIndex(3);
  a->SetHint(u"Scans");
  EXPECT_EQ(link->Log, (std::vector<std::string>{"disabled", "change", "hidden", "change", "checked", "change",
                                                 "shortcut", "change", "image", "change", "hint", "change"}));
}

TEST_F(TActnListTest, FreeingAnActionOrItsListLeavesNoDanglingLink) {
  TAction* a = NewAction();
  TOwned<TRecordingLink> link = MakeOwned<TRecordingLink>(static_cast<TObject*>(nullptr));
  link->SetAction(a);
  EXPECT_EQ(a->ClientCount(), 1);
  FreeObject(a);
  EXPECT_EQ(link->Action(), nullptr);
  EXPECT_EQ(List->ActionCount(), 0);
  EXPECT_FALSE(link->Execute());

  // The list frees the actions it holds, though the owner owns them.
  TAction* b = NewAction();
  link->SetAction(b);
  const int owned = Owner->ComponentCount();
  FreeObject(List);
  List = nullptr;
  EXPECT_EQ(link->Action(), nullptr);
  EXPECT_EQ(Owner->ComponentCount(), owned - 2);

  // A link freed before its action leaves the action's clients.
  TAction* c = NewObject<TAction>(Owner);
  {
    TOwned<TRecordingLink> shortLived = MakeOwned<TRecordingLink>(static_cast<TObject*>(nullptr));
    shortLived->SetAction(c);
    EXPECT_EQ(c->ClientCount(), 1);
  }
  EXPECT_EQ(c->ClientCount(), 0);
}

TEST_F(TActnListTest, AListTellsOfItsChangesButNotWhileItGoes) {
  int changes = 0;
  List->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, List);
    ++changes;
  };
  TAction* a = NewAction();
  NewAction()->SetCategory(u"File");
  EXPECT_EQ(changes, 3);
  FreeObject(a);
  EXPECT_EQ(changes, 4);
  // The owner goes, and the lists and their actions with it, whichever of
  // them it frees first.
  TAction* early = NewObject<TAction>(Owner);
  TActionList* late = NewObject<TActionList>(Owner);
  early->SetActionList(late);
  late->OnChange = List->OnChange = [&](TObject*) { ++changes; };
  changes = 0;
  FreeObject(Owner);
  Owner = nullptr;
  EXPECT_EQ(changes, 0);
}

TEST_F(TActnListTest, ALinkRunsItsActionWithTheClientAsActionComponent) {
  TAction* a = NewAction();
  TComponent* button = NewObject<TComponent>(Owner);
  TComponent* seen = nullptr;
  a->SetOnExecute([&](TObject* sender) { seen = static_cast<TAction*>(sender)->ActionComponent(); });
  TOwned<TRecordingLink> link = MakeOwned<TRecordingLink>(static_cast<TObject*>(button));
  link->SetAction(a);
  EXPECT_TRUE(link->Execute(button));
  EXPECT_EQ(seen, button);
  EXPECT_EQ(a->ActionComponent(), nullptr);

  // A handler that frees the link that runs it.
  TRecordingLink* doomed = NewObject<TRecordingLink>(static_cast<TObject*>(nullptr));
  doomed->SetAction(a);
  a->SetOnExecute([&](TObject*) { FreeObject(doomed); });
  EXPECT_TRUE(doomed->Execute(button));
  EXPECT_EQ(a->ClientCount(), 1);
}

TEST_F(TActnListTest, ASuspendedListRunsNothingAndSuspendedEnabledShowsAllEnabled) {
  TAction* on = NewAction();
  TAction* off = NewAction();
  int runs = 0;
  on->SetOnExecute([&](TObject*) { ++runs; });
  off->SetOnExecute([&](TObject*) { ++runs; });
  off->SetEnabled(false);

  List->SetState(asSuspended);
  EXPECT_FALSE(on->Execute());
  EXPECT_EQ(runs, 0);

  List->SetState(asSuspendedEnabled);
  EXPECT_TRUE(off->Enabled());
  EXPECT_FALSE(off->Execute());
  // A change meanwhile is what the action returns to.
  on->SetEnabled(false);
  EXPECT_TRUE(on->Enabled());
  List->SetState(asNormal);
  EXPECT_FALSE(off->Enabled());
  EXPECT_FALSE(on->Enabled());
  EXPECT_EQ(runs, 0);
}

}  // namespace
