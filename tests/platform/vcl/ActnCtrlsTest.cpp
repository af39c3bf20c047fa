// The action manager's tool bar on the headless display: buttons that
// follow their actions' visibility (the Scan and Stop pair), run them when
// clicked, show them checked, and show their images, greyed when disabled.

#include <gtest/gtest.h>

#include "ActionBarFixture.h"
#include "SquareImages.h"

namespace {

class TActionToolBarTest : public TActionBarTest {};

TEST_F(TActionToolBarTest, AToolButtonFollowsItsActionsVisibilityAndRunsIt) {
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

TEST_F(TActionToolBarTest, AClientHiddenByHandStaysHiddenWhateverItsActionDoes) {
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

TEST_F(TActionToolBarTest, AnActionOfAnotherListFreedLeavesItsClientWithoutAction) {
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

TEST_F(TActionToolBarTest, AToolButtonShowsItsActionCheckedFromAnywhere) {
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

TEST_F(TActionToolBarTest, AButtonsHandlerMayChangeTheBarsClientsWhileItRuns) {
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

// Images of red and blue squares; the buttons have no captions, so that
// nothing but the image stands where it is drawn.
TEST_F(TActionToolBarTest, AToolButtonShowsItsActionsImageGreyedWhenDisabled) {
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

TEST_F(TActionToolBarTest, AToolButtonFollowsTheImagesAndAListFreedWhileShown) {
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

}  // namespace
