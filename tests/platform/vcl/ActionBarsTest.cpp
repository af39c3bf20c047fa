// The action manager's bars on the headless display: a tool bar whose
// buttons follow their actions' visibility (the Scan and Stop pair) and
// run them when clicked, and a main-menu bar whose caption opens its items.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/vcl/ActnCtrls.h"
#include "platform/vcl/ActnMan.h"
#include "platform/vcl/ActnMenus.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WinTestInput.h"

namespace {

class TActionBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = NewObject<TForm>(static_cast<TComponent*>(nullptr));
    Form->SetBounds(100, 100, 400, 200);
    Manager = NewObject<TActionManager>(Form);
  }
  void TearDown() override {
    FreeObject(Form);
    TestPumpUntilIdle();
  }
  TAction* NewAction(const String& caption) {
    TAction* a = NewObject<TAction>(Form);
    a->SetActionList(Manager);
    a->SetCaption(caption);
    a->SetOnExecute([this, caption](TObject*) { Log.push_back(caption); });
    return a;
  }
  void Show() {
    Form->Show();
    SetForegroundWindow(Form->Handle());
    Application()->ProcessMessages();
  }
  // A bar of the manager on the form, and its bar item; clients are added
  // before the item is given the bar.
  template <class TBar>
  TBar* NewBar(TActionBarItem*& item) {
    TBar* bar = NewObject<TBar>(Form);
    bar->SetParent(Form);
    item = Manager->ActionBars()->Add();
    return bar;
  }
  static void AddClients(TActionClients* clients, std::initializer_list<TAction*> actions) {
    for (TAction* a : actions) clients->Add()->SetAction(a);
  }
  void Click(HWND hwnd, int x, int y) {
    Clock.Advance(1000);
    TestClick(hwnd, x, y);
    Application()->ProcessMessages();
  }
  TTestClock Clock;
  TForm* Form = nullptr;
  TActionManager* Manager = nullptr;
  std::vector<String> Log;
};

TEST_F(TActionBarsTest, AToolButtonFollowsItsActionsVisibilityAndRunsIt) {
  TAction* scan = NewAction(u"Scan");
  TAction* stop = NewAction(u"Stop");
  TAction* rename = NewAction(u"Rename");
  stop->SetVisible(false);
  TActionBarItem* barItem = nullptr;
  auto* bar = NewBar<TActionToolBar>(barItem);
  AddClients(barItem->Items(), {scan, stop, rename});
  barItem->SetActionBar(bar);
  Show();

  ASSERT_EQ(bar->ItemControlCount(), 3);
  TCustomActionControl* scanButton = bar->ItemControls(0);
  TCustomActionControl* stopButton = bar->ItemControls(1);
  TCustomActionControl* renameButton = bar->ItemControls(2);
  EXPECT_EQ(Manager->FindItemByAction(stop)->Control(), stopButton);
  EXPECT_EQ(scanButton->Caption(), u"Scan");
  EXPECT_TRUE(scanButton->Visible());
  EXPECT_FALSE(stopButton->Visible());
  const Integer first = scanButton->Left();
  EXPECT_EQ(renameButton->Left(), scanButton->BoundsRect().Right);
  // The bar and an idle button are the button face colour.
  EXPECT_EQ(TestReadPixel(bar->Handle(), bar->Width() - 3, 3), RGB(240, 240, 240));

  Click(bar->Handle(), scanButton->Left() + 5, scanButton->Top() + 5);
  EXPECT_EQ(Log, (std::vector<String>{u"Scan"}));

  // A scan starts: Scan hides, Stop shows in its place, Rename stays after.
  scan->SetVisible(false);
  stop->SetVisible(true);
  EXPECT_FALSE(scanButton->Visible());
  EXPECT_TRUE(stopButton->Visible());
  EXPECT_EQ(stopButton->Left(), first);
  EXPECT_EQ(renameButton->Left(), stopButton->BoundsRect().Right);
  Click(bar->Handle(), stopButton->Left() + 5, stopButton->Top() + 5);
  EXPECT_EQ(Log.back(), u"Stop");
  // And back when it ends.
  stop->SetVisible(false);
  scan->SetVisible(true);
  EXPECT_TRUE(scanButton->Visible());
  EXPECT_FALSE(stopButton->Visible());
  EXPECT_EQ(scanButton->Left(), first);

  // A disabled action's button does not run it.
  rename->SetEnabled(false);
  Log.clear();
  Click(bar->Handle(), renameButton->Left() + 5, renameButton->Top() + 5);
  EXPECT_TRUE(Log.empty());

  // A picture of the bar for a person to look at: Stop checked (sunken),
  // Rename disabled (etched), the mouse over Scan (raised).
  stop->SetVisible(true);
  stop->SetChecked(true);
  TestMouseMove(bar->Handle(), scanButton->Left() + 5, scanButton->Top() + 5);
  Application()->ProcessMessages();
  TestPumpUntilIdle();
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(TestSaveWindowPng(Form->Handle(), UTF8ToString((dir / "action_tool_bar.png").string())));
  // The checked button is drawn sunken: its top left edge in the shadow
  // colour.
  EXPECT_EQ(TestReadPixel(bar->Handle(), stopButton->Left(), stopButton->Top()), RGB(160, 160, 160));

  // An action that goes takes its button's action away, not the bar.
  FreeObject(rename);
  EXPECT_EQ(bar->ItemControlCount(), 3);
  EXPECT_EQ(bar->ItemControls(2)->Action(), nullptr);
}

TEST_F(TActionBarsTest, AButtonsHandlerMayChangeTheBarsClientsWhileItRuns) {
  TAction* grow = NewAction(u"Grow");
  TAction* shrink = NewAction(u"Shrink");
  TActionBarItem* barItem = nullptr;
  auto* bar = NewBar<TActionToolBar>(barItem);
  AddClients(barItem->Items(), {grow, shrink});
  barItem->SetActionBar(bar);
  // Growing renames the clicked button's own client and adds one; shrinking
  // removes the last client, which is the clicked button's.
  grow->SetOnExecute([&](TObject*) {
    barItem->Items()->ActionClients(0)->SetCaption(u"Grown");
    barItem->Items()->Add()->SetCaption(u"New");
  });
  shrink->SetOnExecute([&](TObject*) { barItem->Items()->Delete(barItem->Items()->Count() - 1); });
  Show();
  TCustomActionControl* first = bar->ItemControls(0);
  Click(bar->Handle(), first->Left() + 5, first->Top() + 5);
  ASSERT_EQ(bar->ItemControlCount(), 3);
  EXPECT_EQ(bar->ItemControls(0), first);
  EXPECT_EQ(first->Caption(), u"Grown");
  EXPECT_EQ(bar->ItemControls(2)->Caption(), u"New");
  // Deleting clients from the last one's own click: the clicked control
  // keeps standing until the bar has nothing running on it.
  barItem->Items()->Delete(2);
  ASSERT_EQ(bar->ItemControlCount(), 2);
  TCustomActionControl* last = bar->ItemControls(1);
  Click(bar->Handle(), last->Left() + 5, last->Top() + 5);
  EXPECT_EQ(barItem->Items()->Count(), 1);
  Application()->ProcessMessages();
  EXPECT_EQ(bar->ItemControlCount(), 1);
}

TEST_F(TActionBarsTest, AMenuBarCaptionOpensItsItemsAndRunsTheChosenOne) {
  TAction* fresh = NewAction(u"&New");
  TAction* hidden = NewAction(u"Hidden");
  TAction* exit = NewAction(u"E&xit");
  hidden->SetVisible(false);
  TActionBarItem* barItem = nullptr;
  auto* bar = NewBar<TActionMainMenuBar>(barItem);
  TActionClientItem* file = barItem->Items()->Add();
  file->SetCaption(u"&File");
  AddClients(file->Items(), {fresh, hidden, exit});
  barItem->SetActionBar(bar);
  Show();
  ASSERT_EQ(bar->ItemControlCount(), 1);
  TCustomActionControl* caption = bar->ItemControls(0);
  EXPECT_EQ(caption->Caption(), u"&File");

  // While the menu is open, keys choose: the second shown item is Exit,
  // the hidden action takes no place.
  int idles = 0;
  TWndMethod old = bar->WindowProc;
  bar->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_ENTERIDLE) {
      if (++idles == 1) {
        TestPressKey(VK_DOWN);
        TestPressKey(VK_DOWN);
        TestPressKey(VK_RETURN);
      } else if (idles > 20) {
        EndMenu();  // never wait for a person
      }
    }
    old(m);
  };
  Click(bar->Handle(), caption->Left() + 5, caption->Top() + 5);
  bar->WindowProc = old;
  EXPECT_EQ(Log, (std::vector<String>{u"E&xit"}));
}

}  // namespace
