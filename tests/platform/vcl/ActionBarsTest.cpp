// The action manager's bars on the headless display: a tool bar whose
// buttons follow their actions' visibility (the Scan and Stop pair) and
// run them when clicked, and a main-menu bar whose caption opens its items;
// both show their actions' images.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SquareImages.h"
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
  // A pixel of the image a tool button shows, from the image's top left.
  static COLORREF ImagePixel(TCustomActionControl* button, int x, int y) {
    return TestReadPixel(button->Parent()->Handle(), button->Left() + 7 + x,
                         button->Top() + (button->Height() - 16) / 2 + y);
  }
  // Clicks a menu bar caption and runs `look` with the drop-down as it
  // first stands open, then closes it; a menu still open after that is
  // ended, so that nothing waits for a person.
  void WhileOpen(TCustomActionBar* bar, TCustomActionControl* caption, const std::function<void(HMENU)>& look) {
    HMENU menu = nullptr;
    int idles = 0;
    TWndMethod old = bar->WindowProc;
    bar->WindowProc = [&](TMessage& m) {
      if (m.Msg == WM_INITMENUPOPUP && !menu) menu = reinterpret_cast<HMENU>(m.WParam);
      if (m.Msg == WM_ENTERIDLE) {
        if (++idles == 1) {
          look(menu);
          TestPressKey(VK_ESCAPE);
        } else if (idles > 20) {
          ADD_FAILURE() << "the drop-down stayed open";
          EndMenu();
        }
      }
      old(m);
    };
    Click(bar->Handle(), caption->Left() + 5, caption->Top() + 5);
    bar->WindowProc = old;
    EXPECT_GT(idles, 0) << "the drop-down never opened";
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

TEST_F(TActionBarsTest, AClientHiddenByHandStaysHiddenWhateverItsActionDoes) {
  TAction* scan = NewAction(u"Scan");
  TAction* rename = NewAction(u"Rename");
  TActionBarItem* barItem = nullptr;
  auto* bar = NewBar<TActionToolBar>(barItem);
  AddClients(barItem->Items(), {scan, rename});
  barItem->SetActionBar(bar);
  Show();
  TActionClientItem* client = barItem->Items()->ActionClients(0);
  TCustomActionControl* button = bar->ItemControls(0);
  client->SetVisible(false);
  EXPECT_FALSE(button->Visible());
  // The action hides and shows again: the client's own choice still holds.
  scan->SetVisible(false);
  scan->SetVisible(true);
  EXPECT_FALSE(button->Visible());
  EXPECT_EQ(bar->ItemControls(1)->Left(), 2) << "Rename takes the hidden button's place";
  client->SetVisible(true);
  EXPECT_TRUE(button->Visible());
  scan->SetVisible(false);
  EXPECT_FALSE(button->Visible());
  scan->SetVisible(true);
  EXPECT_TRUE(button->Visible());
}

TEST_F(TActionBarsTest, AnActionOfAnotherListFreedLeavesItsClientWithoutAction) {
  // The action and its list belong to another module than the form.
  TOwned<TComponent> module = MakeOwned<TComponent>(static_cast<TComponent*>(nullptr));
  TActionList* own = NewObject<TActionList>(module.get());
  TAction* foreign = NewObject<TAction>(module.get());
  foreign->SetActionList(own);
  foreign->SetCaption(u"Foreign");
  TAction* scan = NewAction(u"Scan");
  TActionBarItem* barItem = nullptr;
  auto* bar = NewBar<TActionMainMenuBar>(barItem);
  TActionClientItem* file = barItem->Items()->Add();
  file->SetCaption(u"&File");
  AddClients(file->Items(), {foreign, scan});
  TActionBarItem* toolItem = nullptr;
  auto* tools = NewBar<TActionToolBar>(toolItem);
  AddClients(toolItem->Items(), {foreign, scan});
  barItem->SetActionBar(bar);
  toolItem->SetActionBar(tools);
  Show();
  EXPECT_EQ(Manager->FindItemByAction(foreign), file->Items()->ActionClients(0));

  FreeObject(foreign);
  EXPECT_EQ(file->Items()->ActionClients(0)->Action(), nullptr);
  EXPECT_EQ(toolItem->Items()->ActionClients(0)->Action(), nullptr);
  EXPECT_EQ(tools->ItemControls(0)->Action(), nullptr);
  EXPECT_EQ(Manager->FindItemByAction(foreign), nullptr);
  // The bars go on working with what is left.
  toolItem->Items()->Add()->SetAction(scan);
  EXPECT_EQ(tools->ItemControlCount(), 3);
  int items = -1;
  WhileOpen(bar, bar->ItemControls(0), [&](HMENU menu) { items = GetMenuItemCount(menu); });
  EXPECT_EQ(items, 2);
}

TEST_F(TActionBarsTest, AToolButtonShowsItsActionCheckedFromAnywhere) {
  TAction* show = NewAction(u"Show");
  TActionBarItem* barItem = nullptr;
  auto* bar = NewBar<TActionToolBar>(barItem);
  AddClients(barItem->Items(), {show});
  barItem->SetActionBar(bar);
  Show();
  TestPumpUntilIdle();
  TCustomActionControl* button = bar->ItemControls(0);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(TestReadPixel(bar->Handle(), button->Left(), button->Top()), face);
  // Checked from a menu, a shortcut or code, not by a click on the button.
  show->SetChecked(true);
  TestPumpUntilIdle();
  EXPECT_EQ(TestReadPixel(bar->Handle(), button->Left(), button->Top()), shadow) << "drawn sunken";
  show->SetChecked(false);
  TestPumpUntilIdle();
  EXPECT_EQ(TestReadPixel(bar->Handle(), button->Left(), button->Top()), face);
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

TEST_F(TActionBarsTest, AltAndACaptionsLetterOpensItsItems) {
  TAction* fresh = NewAction(u"&New");
  TAction* scan = NewAction(u"&Scan");
  TActionBarItem* barItem = nullptr;
  auto* bar = NewBar<TActionMainMenuBar>(barItem);
  TActionClientItem* file = barItem->Items()->Add();
  file->SetCaption(u"&File");
  AddClients(file->Items(), {fresh});
  TActionClientItem* scanMenu = barItem->Items()->Add();
  scanMenu->SetCaption(u"&Scan");
  AddClients(scanMenu->Items(), {scan});
  barItem->SetActionBar(bar);
  Show();
  int opened = 0, idles = 0;
  TWndMethod old = bar->WindowProc;
  bar->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_INITMENUPOPUP) {
      ++opened;
      idles = 0;
    }
    if (m.Msg == WM_ENTERIDLE) {
      if (++idles == 1) {
        TestPressKey(VK_DOWN);
        TestPressKey(VK_RETURN);
      } else if (idles > 20) {
        ADD_FAILURE() << "the drop-down stayed open";
        EndMenu();  // never wait for a person
      }
      // Keeps the menu's loop coming back here while it stays open.
      PostMessage(bar->Handle(), WM_NULL, 0, 0);
    }
    old(m);
  };
  TestPressKey('S', TestAlt);
  Application()->ProcessMessages();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Log, (std::vector<String>{u"&Scan"}));
  // The letter alone, or Alt with a letter no caption marks, opens nothing;
  // nor does a disabled caption's.
  TestPressKey('F');
  TestPressKey('X', TestAlt);
  bar->ItemControls(0)->SetEnabled(false);
  TestPressKey('F', TestAlt);
  Application()->ProcessMessages();
  EXPECT_EQ(opened, 1);
  bar->ItemControls(0)->SetEnabled(true);
  TestPressKey('F', TestAlt);
  Application()->ProcessMessages();
  bar->WindowProc = old;
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(Log, (std::vector<String>{u"&Scan", u"&New"}));
}

// Images of red and blue squares; the buttons have no captions, so that
// nothing but the image stands where it is drawn.
TEST_F(TActionBarsTest, AToolButtonShowsItsActionsImageGreyedWhenDisabled) {
  Manager->SetImages(SquareList(Form, {clRed, clBlue}));
  TAction* red = NewAction(u"");
  red->SetImageIndex(0);
  TAction* greyed = NewAction(u"");
  greyed->SetImageIndex(1);
  greyed->SetEnabled(false);
  TAction* none = NewAction(u"");
  TAction* beyond = NewAction(u"");
  beyond->SetImageIndex(7);
  TActionBarItem* barItem = nullptr;
  auto* bar = NewBar<TActionToolBar>(barItem);
  AddClients(barItem->Items(), {red, greyed, none, beyond});
  barItem->SetActionBar(bar);
  Show();
  TestPumpUntilIdle();

  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  struct Case {
    Integer index;
    COLORREF middle;
    bool image;
    const char* what;
  } cases[] = {
      {0, RGB(255, 0, 0), true, "the manager's image"},
      {1, GetSysColor(COLOR_BTNSHADOW), true, "a disabled action's image greyed as the list draws it"},
      {2, face, false, "no image for ImageIndex -1"},
      {3, face, false, "no image for an index the list does not hold"},
  };
  ASSERT_EQ(bar->ItemControlCount(), 4);
  const Integer bare = bar->ItemControls(2)->Width();
  for (const Case& c : cases) {
    TCustomActionControl* button = bar->ItemControls(c.index);
    EXPECT_EQ(ImagePixel(button, 8, 8), c.middle) << c.what;
    EXPECT_EQ(ImagePixel(button, 1, 1), face) << c.what << ": the masked part shows the button";
    // Room for an image only where one is drawn.
    if (c.image)
      EXPECT_GT(button->Width(), bare) << c.what;
    else
      EXPECT_EQ(button->Width(), bare) << c.what;
  }
  // The bar takes the buttons side by side: the image's room moves the
  // ones after it.
  EXPECT_EQ(bar->ItemControls(1)->Left(), bar->ItemControls(0)->BoundsRect().Right);
  // A picture for a person to look at, with a captioned button beside.
  TAction* captioned = NewAction(u"Scan");
  captioned->SetImageIndex(0);
  barItem->Items()->Add()->SetAction(captioned);
  TestPumpUntilIdle();
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(TestSaveWindowPng(Form->Handle(), UTF8ToString((dir / "action_tool_bar_images.png").string())));
}

TEST_F(TActionBarsTest, AToolButtonFollowsTheImagesAndAListFreedWhileShown) {
  // An action of a list of its own shows that list's images while the
  // manager has none.
  TActionList* own = NewObject<TActionList>(Form);
  own->SetImages(SquareList(Form, {clLime}));
  TAction* green = NewObject<TAction>(Form);
  green->SetActionList(own);
  green->SetImageIndex(0);
  TAction* later = NewAction(u"");
  TActionBarItem* barItem = nullptr;
  auto* bar = NewBar<TActionToolBar>(barItem);
  AddClients(barItem->Items(), {green, later});
  barItem->SetActionBar(bar);
  Show();
  TestPumpUntilIdle();
  TCustomActionControl* greenButton = bar->ItemControls(0);
  TCustomActionControl* laterButton = bar->ItemControls(1);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(ImagePixel(greenButton, 8, 8), RGB(0, 255, 0)) << "the action list's images";
  const Integer bare = laterButton->Width();

  // The manager's images come, then the action's index: both show at once.
  TImageList* reds = SquareList(Form, {clRed});
  Manager->SetImages(reds);
  later->SetImageIndex(0);
  TestPumpUntilIdle();
  EXPECT_EQ(ImagePixel(laterButton, 8, 8), RGB(255, 0, 0));
  EXPECT_EQ(ImagePixel(greenButton, 8, 8), RGB(255, 0, 0)) << "the manager's images come first";
  EXPECT_GT(laterButton->Width(), bare);
  EXPECT_EQ(laterButton->Left(), greenButton->BoundsRect().Right);
  // An image replaced in the list shows too.
  TOwned<TBitmap> blue(SquareOn(clBlue));
  reds->ReplaceMasked(0, blue.get(), clFuchsia);
  TestPumpUntilIdle();
  EXPECT_EQ(ImagePixel(laterButton, 8, 8), RGB(0, 0, 255));

  // The list goes while the bar shows it: the manager's image goes, the
  // room for it too, and the action list's image is back.
  FreeObject(reds);
  EXPECT_EQ(Manager->Images(), nullptr);
  TestPumpUntilIdle();
  EXPECT_EQ(ImagePixel(laterButton, 8, 8), face);
  EXPECT_EQ(laterButton->Width(), bare);
  EXPECT_EQ(ImagePixel(greenButton, 8, 8), RGB(0, 255, 0));
  // And the action's index going back to -1 takes its image away.
  green->SetImageIndex(-1);
  TestPumpUntilIdle();
  EXPECT_EQ(ImagePixel(greenButton, 8, 8), face);
}

// File holds New (checked, red), Open (disabled, blue), Exit (no image) and
// Save (red).
TEST_F(TActionBarsTest, ADropDownShowsItsActionsImagesInTheCheckColumn) {
  TImageList* images = SquareList(Form, {clRed, clBlue});
  Manager->SetImages(images);
  TAction* fresh = NewAction(u"&New");
  fresh->SetImageIndex(0);
  fresh->SetChecked(true);
  TAction* open = NewAction(u"&Open");
  open->SetImageIndex(1);
  open->SetEnabled(false);
  TAction* exit = NewAction(u"E&xit");
  TAction* save = NewAction(u"&Save");
  save->SetImageIndex(0);
  TActionBarItem* barItem = nullptr;
  auto* bar = NewBar<TActionMainMenuBar>(barItem);
  TActionClientItem* file = barItem->Items()->Add();
  file->SetCaption(u"&File");
  AddClients(file->Items(), {fresh, open, exit, save});
  barItem->SetActionBar(bar);
  Show();
  TCustomActionControl* caption = bar->ItemControls(0);

  // Each item's image stands two pixels in from its left, in the middle of
  // its height; one pixel up and left is the frame's corner.
  struct Look {
    COLORREF middle, corner;
  };
  auto lookAt = [](HMENU menu, std::vector<Look>& seen) {
    for (UINT i = 0; i < 4; ++i) {
      RECT r{};
      EXPECT_TRUE(GetMenuItemRect(nullptr, menu, i, &r));
      const int x = r.left + 2, y = r.top + (r.bottom - r.top - 16) / 2;
      seen.push_back({TestReadScreenPixel(x + 8, y + 8), TestReadScreenPixel(x - 1, y - 1)});
    }
  };
  std::vector<Look> seen;
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  bool saved = false;
  WhileOpen(bar, caption, [&](HMENU menu) {
    lookAt(menu, seen);
    saved = TestSaveWindowPng(nullptr, UTF8ToString((dir / "action_menu_bar.png").string()));
    // The list going while the drop-down is open takes nothing from it.
    FreeObject(images);
    TestPumpUntilIdle();
  });
  EXPECT_TRUE(saved);
  const COLORREF menuColour = GetSysColor(COLOR_MENU), shadow = GetSysColor(COLOR_BTNSHADOW);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].middle, RGB(255, 0, 0)) << "New's image";
  EXPECT_EQ(seen[0].corner, shadow) << "checked with an image: framed";
  EXPECT_EQ(seen[1].middle, shadow) << "Open disabled: its image greyed";
  EXPECT_EQ(seen[1].corner, menuColour);
  EXPECT_EQ(seen[2].middle, menuColour) << "Exit has no image";
  EXPECT_EQ(seen[3].middle, RGB(255, 0, 0)) << "Save's image";
  EXPECT_EQ(seen[3].corner, menuColour) << "not checked: no frame";

  // Without an image list no item shows an image.
  EXPECT_EQ(Manager->Images(), nullptr);
  seen.clear();
  WhileOpen(bar, caption, [&](HMENU menu) { lookAt(menu, seen); });
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NE(seen[0].middle, menuColour) << "New checked without an image: its check mark shows";
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].middle, menuColour) << "item " << i;
}

}  // namespace
