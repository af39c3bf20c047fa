#pragma once
// A form with an action list for the tests of actions on forms: controls of
// the tests' own that note keys and clicks, the form shown, clicks and
// rounds of the application's idle work.

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinTestInput.h"

// A focusable control that notes the keys it gets.
class TKeyBox : public TCustomControl {
  QM_CLASS_INLINE(TKeyBox, TCustomControl)
 public:
  explicit TKeyBox(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetBounds(10, 10, 60, 20);
  }
  std::vector<Word> Keys;

 protected:
  void KeyDown(Word& key, TShiftState shift) override {
    Keys.push_back(key);
    TCustomControl::KeyDown(key, shift);
  }
};

// A clickable control that shows its caption.
class TClickBox : public TGraphicControl {
  QM_CLASS_INLINE(TClickBox, TGraphicControl)
 public:
  explicit TClickBox(TComponent* owner) : TGraphicControl(owner) { SetBounds(100, 10, 60, 20); }
};

class TActionListFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = NewObject<TForm>(static_cast<TComponent*>(nullptr));
    Form->SetBounds(100, 100, 320, 200);
    List = NewObject<TActionList>(Form);
  }
  void TearDown() override {
    Application()->OnIdle = nullptr;
    FreeObject(Form);
    TestPumpUntilIdle();
  }
  TAction* NewAction(const String& caption, TShortCut shortCut = 0) {
    TAction* a = NewObject<TAction>(Form);
    a->SetActionList(List);
    a->SetCaption(caption);
    a->SetShortCut(shortCut);
    return a;
  }
  void ShowForm(TWinControl* focus = nullptr) {
    if (focus) Form->SetActiveControl(focus);
    Form->Show();
    SetForegroundWindow(Form->Handle());
    Pump();
  }
  void Pump() { Application()->ProcessMessages(); }
  // A click on the form, late enough after the last not to make a double
  // click of the two.
  void Click(int x, int y) {
    Clock.Advance(1000);
    TestClick(Form->Handle(), x, y);
    Pump();
  }
  // One round of the application's idle work: a message posted from the
  // idle handler keeps the loop from waiting afterwards.
  void Idle() {
    Pump();
    Application()->OnIdle = [this](TObject*, bool&) { PostMessage(Form->Handle(), WM_NULL, 0, 0); };
    Application()->HandleMessage();
    Application()->OnIdle = nullptr;
    Pump();
  }
  TTestClock Clock;
  TForm* Form = nullptr;
  TActionList* List = nullptr;
};
