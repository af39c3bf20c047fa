#pragma once
// What the standard-control tests add to the control-form fixture: forms
// built before they are shown, controls put on them at a place, a form
// shown and active so that the keyboard reaches it, keys and clicks.

#include <gtest/gtest.h>

#include "ControlFormFixture.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinTestInput.h"

class TStdCtrlsTest : public TControlFormTest {
 protected:
  // Built before it is shown, with ShowWith.
  TForm* NewForm(int w = 320, int h = 240) { return NewHiddenForm(w, h); }
  template <class T>
  T* Add(TWinControl* parent, int left = 0, int top = 0) {
    T* c = TControlFormTest::Add<T>(parent);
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
};
