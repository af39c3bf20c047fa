// The action manager's main-menu bar on the headless display: a caption
// that opens its items by click or by Alt and its letter and runs the chosen
// one, and a drop-down that shows its actions' images.

#include <gtest/gtest.h>

#include "ActionBarFixture.h"
#include "SquareImages.h"

namespace {

class TActionMainMenuBarTest : public TActionBarTest {};

TEST_F(TActionMainMenuBarTest, AMenuBarCaptionOpensItsItemsAndRunsTheChosenOne) {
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

TEST_F(TActionMainMenuBarTest, AltAndACaptionsLetterOpensItsItems) {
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

// File holds New (checked, red), Open (disabled, blue), Exit (no image) and
// Save (red).
TEST_F(TActionMainMenuBarTest, ADropDownShowsItsActionsImagesInTheCheckColumn) {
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
