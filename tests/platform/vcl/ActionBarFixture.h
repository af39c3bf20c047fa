#pragma once
// A form with an action manager for the tests of its bars: actions that
// note their runs, bars added with their bar items, clicks, the pixels of a
// tool button's image, and a menu bar's drop-down looked at while it stands
// open.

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

class TActionBarTest : public ::testing::Test {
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
