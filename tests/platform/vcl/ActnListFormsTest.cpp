// Actions on forms of the headless display: shortcuts typed on the
// keyboard, controls that follow and run their action, the idle-time
// update, and an action list read from form text. The standard edit
// actions are in StdActnsTest.cpp.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ActionsFormFixture.h"
#include "FormText.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdActns.h"
#include "platform/win/WinTestInput.h"

namespace {

TEST_F(TActionListFormTest, F9RunsTheActionAndADisabledActionLeavesTheKeyToTheControl) {
  TKeyBox* box = NewObject<TKeyBox>(Form);
  box->SetParent(Form);
  TAction* scan = NewAction(u"Scan", VK_F9);
  TAction* stop = NewAction(u"Stop", ShortCut(VK_F2, TShiftState{ssCtrl}));
  int scans = 0, stops = 0;
  scan->SetOnExecute([&](TObject*) { ++scans; });
  stop->SetOnExecute([&](TObject*) { ++stops; });
  bool scanning = false;
  List->OnUpdate = [&](TBasicAction* action, bool& handled) {
    if (action == stop) {
      stop->SetEnabled(scanning);
      handled = true;
    }
  };
  ShowForm(box);

  TestPressKey(VK_F9);
  Pump();
  EXPECT_EQ(scans, 1);
  EXPECT_TRUE(box->Keys.empty());
  // Stop is disabled by its update as the shortcut comes: it does not run,
  // and the control gets the key as any other.
  TestPressKey(VK_F2, TestCtrl);
  Pump();
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(box->Keys, (std::vector<Word>{VK_CONTROL, VK_F2}));
  scanning = true;
  TestPressKey(VK_F2, TestCtrl);
  Pump();
  EXPECT_EQ(stops, 1);
}

TEST_F(TActionListFormTest, AControlFollowsItsActionAndAClickRunsIt) {
  TAction* scan = NewAction(u"&Scan");
  scan->SetHint(u"Scan the units");
  std::vector<std::string> log;
  scan->SetOnExecute([&](TObject* sender) {
    log.push_back("scan from " + std::string(static_cast<TAction*>(sender)->ActionComponent() ? "box" : "nil"));
  });
  TClickBox* box = NewObject<TClickBox>(Form);
  box->SetParent(Form);
  box->SetAction(scan);
  EXPECT_EQ(box->Caption(), u"&Scan");
  EXPECT_EQ(box->Hint(), u"Scan the units");
  EXPECT_EQ(box->Action(), scan);
  ShowForm();

  Click(110, 15);
  EXPECT_EQ(log, (std::vector<std::string>{"scan from box"}));
  // The list's handler takes the run over when it says Handled.
  List->OnExecute = [&](TBasicAction*, bool& handled) {
    log.push_back("list");
    handled = true;
  };
  Click(110, 15);
  EXPECT_EQ(log, (std::vector<std::string>{"scan from box", "list"}));
  List->OnExecute = nullptr;

  scan->SetCaption(u"Rescan");
  scan->SetVisible(false);
  EXPECT_EQ(box->Caption(), u"Rescan");
  EXPECT_FALSE(box->Visible());
  scan->SetVisible(true);
  EXPECT_TRUE(box->Visible());
  scan->SetHint(u"Scan again");
  scan->SetHelpContext(12);
  scan->SetHelpKeyword(u"scanning");
  EXPECT_EQ(box->Hint(), u"Scan again");
  EXPECT_EQ(box->HelpContext(), 12);
  EXPECT_EQ(box->HelpKeyword(), u"scanning");
  // A caption of the control's own stays; its own OnClick wins over the
  // action.
  box->SetCaption(u"Mine");
  box->SetHint(u"My hint");
  scan->SetCaption(u"Scan");
  scan->SetHint(u"Scan");
  EXPECT_EQ(box->Caption(), u"Mine");
  EXPECT_EQ(box->Hint(), u"My hint");
  box->OnClick = [&](TObject*) { log.push_back("own"); };
  Click(110, 15);
  EXPECT_EQ(log.back(), "own");

  // The action goes: the control forgets it and clicks do nothing more.
  box->OnClick = nullptr;
  FreeObject(scan);
  EXPECT_EQ(box->Action(), nullptr);
  log.clear();
  Click(110, 15);
  EXPECT_TRUE(log.empty());
}

TEST_F(TActionListFormTest, TheIdleUpdateEnablesAndDisablesTheLinkedControls) {
  TAction* rename = NewAction(u"Rename");
  rename->SetOnExecute([](TObject*) {});
  bool busy = true;
  int updates = 0;
  rename->OnUpdate = [&](TObject*) {
    ++updates;
    rename->SetEnabled(!busy);
  };
  // Not in any list, linked to a control only: the control's update
  // reaches it.
  TAction* loose = NewObject<TAction>(Form);
  loose->SetOnExecute([](TObject*) {});
  int looseUpdates = 0;
  loose->OnUpdate = [&](TObject*) { ++looseUpdates; };
  // In the list and with no handler at all: it disables itself.
  TAction* idle = NewAction(u"Nothing");

  TClickBox* a = NewObject<TClickBox>(Form);
  a->SetParent(Form);
  a->SetAction(rename);
  TClickBox* b = NewObject<TClickBox>(Form);
  b->SetParent(Form);
  b->SetAction(loose);
  ShowForm();

  Idle();
  EXPECT_FALSE(a->Enabled());
  EXPECT_FALSE(idle->Enabled());
  EXPECT_EQ(looseUpdates, 1);
  // Each action is updated once a round, although the control shows it too.
  EXPECT_EQ(updates, 1);
  busy = false;
  Idle();
  EXPECT_TRUE(a->Enabled());
  // A hidden form is not updated.
  Form->Hide();
  busy = true;
  Idle();
  EXPECT_TRUE(a->Enabled());
}

TEST_F(TActionListFormTest, ControlsShowWhatTheirActionsBecameWhileTheListWasSuspended) {
  TAction* save = NewAction(u"Save");
  TAction* open = NewAction(u"Open");
  TAction* own = NewAction(u"Own");
  TAction* later = NewAction(u"Later");
  later->SetEnabled(false);
  TClickBox* saveBox = NewObject<TClickBox>(Form);
  TClickBox* openBox = NewObject<TClickBox>(Form);
  TClickBox* ownBox = NewObject<TClickBox>(Form);
  TClickBox* laterBox = NewObject<TClickBox>(Form);
  saveBox->SetAction(save);
  openBox->SetAction(open);
  ownBox->SetAction(own);
  laterBox->SetAction(later);
  // A control disabled by hand keeps that through a suspension.
  ownBox->SetEnabled(false);

  List->SetState(asSuspended);
  save->SetEnabled(false);
  open->SetEnabled(false);
  open->SetEnabled(true);
  later->SetEnabled(true);
  List->SetState(asNormal);
  EXPECT_FALSE(saveBox->Enabled());
  EXPECT_TRUE(openBox->Enabled());
  EXPECT_FALSE(ownBox->Enabled());
  EXPECT_TRUE(laterBox->Enabled());

  // Showing all enabled, then only suspended, then normal again: the true
  // states return rather than the all-enabled show.
  List->SetState(asSuspendedEnabled);
  EXPECT_TRUE(save->Enabled());
  EXPECT_TRUE(saveBox->Enabled());
  List->SetState(asSuspended);
  List->SetState(asNormal);
  EXPECT_FALSE(save->Enabled());
  EXPECT_FALSE(saveBox->Enabled());
  EXPECT_TRUE(open->Enabled());
  EXPECT_TRUE(openBox->Enabled());
}

class TActionForm : public TForm {
  QM_CLASS(TActionForm, TForm)
 public:
  explicit TActionForm(TComponent* owner) : TForm(owner) {}
  std::vector<std::string> Log;
  void actScanExecute(TObject*) { Log.push_back("scan"); }
  void ActionsUpdate(TBasicAction* action, bool& handled) {
    Log.push_back("update " + UTF8Encode(action->Name()));
    handled = true;
  }
};
QM_CLASS_INFO(TActionForm, "ActionForms") {
  d.Method(u"actScanExecute", &TActionForm::actScanExecute);
  d.Method(u"ActionsUpdate", &TActionForm::ActionsUpdate);
}

TEST(TActionListFormTextTest, AnActionListAndAControlsActionAreReadByName) {
  RegisterClasses({TActionForm::StaticClass(), TClickBox::StaticClass()});
  const char* text =
      "object F: TActionForm\n"
      "  object Box: TClickBox\n"
      "    Action = actScan\n"
      "  end\n"
      "  object Actions: TActionList\n"
      "    OnUpdate = ActionsUpdate\n"
      "    object actScan: TAction\n"
      "      Caption = 'Scan'\n"
      "      Category = 'Scan'\n"
      "      ShortCut = 120\n"
      "      Hint = 'Scan the units'\n"
      "      OnExecute = actScanExecute\n"
      "    end\n"
      "    object actStop: TAction\n"
      "      Caption = 'Stop'\n"
      "      Enabled = False\n"
      "      ShortCut = 16497\n"
      "      Visible = False\n"
      "      ImageIndex = 3\n"
      "      SecondaryShortCuts.Strings = (\n"
      "        'Esc'\n"
      "        'Shift+Ctrl+F2')\n"
      "    end\n"
      "    object actAll: TEditSelectAll\n"
      "      Caption = 'Select &All'\n"
      "      ShortCut = 16449\n"
      "    end\n"
      "  end\n"
      "end\n";
  TOwned<TActionForm> f = MakeOwned<TActionForm>(static_cast<TComponent*>(nullptr));
  ReadFormText(f.get(), text);

  auto* list = dynamic_cast<TActionList*>(f->FindComponent(u"Actions"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ActionCount(), 3);
  auto* scan = dynamic_cast<TAction*>(list->Actions(0));
  auto* stop = dynamic_cast<TAction*>(list->Actions(1));
  ASSERT_TRUE(scan && stop);
  EXPECT_EQ(scan->Name(), u"actScan");
  EXPECT_EQ(scan->Owner(), f.get());
  EXPECT_EQ(scan->ShortCut(), VK_F9);
  EXPECT_EQ(scan->Category(), u"Scan");
  EXPECT_EQ(stop->ShortCut(), ShortCut(VK_F2, TShiftState{ssCtrl}));
  EXPECT_FALSE(stop->Enabled());
  EXPECT_FALSE(stop->Visible());
  EXPECT_EQ(stop->ImageIndex(), 3);
  ASSERT_EQ(stop->SecondaryShortCuts()->Count(), 2);
  EXPECT_EQ(stop->SecondaryShortCuts()->ShortCuts(0), VK_ESCAPE);
  EXPECT_TRUE(stop->HasShortCut(ShortCut(VK_F2, TShiftState{ssShift, ssCtrl})));
  EXPECT_NE(dynamic_cast<TEditSelectAll*>(list->Actions(2)), nullptr);
  auto* box = dynamic_cast<TClickBox*>(f->FindComponent(u"Box"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Action(), scan);
  EXPECT_EQ(box->Caption(), u"Scan");
  EXPECT_EQ(box->Hint(), u"Scan the units");
  // The handlers are the form's methods, bound by name.
  EXPECT_TRUE(scan->Execute());
  EXPECT_EQ(f->Log, (std::vector<std::string>{"update actScan", "scan"}));

  // Written back, the actions stand under their list again.
  TOwned<TMemoryStream> bin = MakeOwned<TMemoryStream>();
  {
    TOwned<TWriter> writer = MakeOwned<TWriter>(bin.get());
    writer->WriteRootComponent(f.get());
  }
  bin->SetPosition(0);
  TOwned<TMemoryStream> out = MakeOwned<TMemoryStream>();
  ObjectBinaryToText(bin.get(), out.get());
  const std::string written(static_cast<const char*>(out->Memory()), static_cast<size_t>(out->Size()));
  const size_t listAt = written.find("object Actions: TActionList"), scanAt = written.find("object actScan: TAction");
  EXPECT_TRUE(listAt != std::string::npos && scanAt != std::string::npos && listAt < scanAt) << written;
  EXPECT_NE(written.find("Action = actScan"), std::string::npos) << written;
  EXPECT_NE(written.find("'Shift+Ctrl+F2'"), std::string::npos) << written;
  EXPECT_NE(written.find("OnExecute = actScanExecute"), std::string::npos) << written;
  EXPECT_NE(written.find("OnUpdate = ActionsUpdate"), std::string::npos) << written;
  UnRegisterClasses({TActionForm::StaticClass(), TClickBox::StaticClass()});
}

}  // namespace
