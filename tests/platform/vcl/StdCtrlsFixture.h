#pragma once
// What the standard-control tests share: forms that are freed after each
// case, controls put on them, and a form shown and active so that the
// keyboard reaches it.

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinTestInput.h"

class TStdCtrlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FOldResponder = SetMessageBoxResponder([](const String&, const String&, UINT) { return mrOk; });
  }
  void TearDown() override {
    for (auto it = FForms.rbegin(); it != FForms.rend(); ++it) FreeObject(*it);
    TestPumpUntilIdle();
    SetMessageBoxResponder(FOldResponder);
  }
  TForm* NewForm(int w = 320, int h = 240) {
    TForm* f = NewObject<TForm>(static_cast<TComponent*>(nullptr));
    f->SetBounds(100, 100, w, h);
    FForms.push_back(f);
    return f;
  }
  template <class T>
  T* Add(TWinControl* parent, int left = 0, int top = 0) {
    T* c = NewObject<T>(parent);
    c->SetParent(parent);
    c->SetLeft(left);
    c->SetTop(top);
    return c;
  }
  // Shows the form with `focus` focused.
  void ShowWith(TForm* f, TWinControl* focus) {
    if (focus) f->SetActiveControl(focus);
    f->Show();
    SetForegroundWindow(f->Handle());
    Pump();
  }
  void Pump() { Application()->ProcessMessages(); }
  void Press(BYTE vk, unsigned shift = 0) {
    TestPressKey(vk, shift);
    Pump();
  }
  void Type(const String& text) {
    TestTypeText(text);
    Pump();
  }
  void ClickAt(TControl* c, int x, int y, unsigned shift = 0) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      TestClick(w->Handle(), x, y, TTestButton::Left, shift);
    } else {
      TestClick(c->Parent()->Handle(), c->Left() + x, c->Top() + y, TTestButton::Left, shift);
    }
    Pump();
  }

 private:
  std::vector<TForm*> FForms;
  TMessageBoxResponder FOldResponder;
};
