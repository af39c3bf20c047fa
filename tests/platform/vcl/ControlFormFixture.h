#pragma once
// A fixture for tests of controls and forms: forms on the headless display
// freed at the end, controls added to a parent, message boxes answered and
// noted (text and caption) instead of shown, and a person's mouse drag with
// the loop running between the steps.

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/win/WinTestInput.h"

class TControlFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FOldResponder = SetMessageBoxResponder([this](const String& text, const String& caption, UINT) {
      Boxes.push_back(text);
      Captions.push_back(caption);
      return mrOk;
    });
  }
  void TearDown() override {
    for (auto it = FForms.rbegin(); it != FForms.rend(); ++it) FreeObject(*it);
    TestPumpUntilIdle();
    SetMessageBoxResponder(FOldResponder);
  }
  // A form with its frame, not shown yet: for tests that build a form
  // before it appears, as code of the application does.
  TForm* NewHiddenForm(int w = 300, int h = 200) {
    TForm* f = NewObject<TForm>(static_cast<TComponent*>(nullptr));
    f->SetBounds(100, 100, w, h);
    FForms.push_back(f);
    return f;
  }
  // A shown form without a frame, so that client and window agree.
  TForm* NewForm(int w = 300, int h = 200) {
    TForm* f = NewHiddenForm(w, h);
    f->SetBorderStyle(bsNone);
    f->Show();
    Pump();
    return f;
  }
  template <class T>
  T* Add(TWinControl* parent) {
    T* c = NewObject<T>(parent);
    c->SetParent(parent);
    return c;
  }
  // Through the application's loop, so keys reach controls as CN_KEYDOWN first.
  void Pump() { Application()->ProcessMessages(); }
  // A person's drag: the window layer picks each event's window as it is
  // reported, so the loop runs between the steps as it would between the
  // movements of a hand.
  void Drag(HWND hwnd, POINT from, POINT to, int steps = 6) {
    TestMouseDown(hwnd, from.x, from.y);
    Pump();
    for (int i = 1; i <= steps; ++i) {
      TestMouseMove(hwnd, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
      Pump();
    }
    TestMouseUp(hwnd, to.x, to.y);
    Pump();
  }

 public:
  // A control's pixel, read from the surface of the window it paints on.
  static COLORREF Pixel(TControl* c, int x, int y) {
    if (auto* w = dynamic_cast<TWinControl*>(c)) return TestReadPixel(w->Handle(), x, y);
    return TestReadPixel(c->Parent()->Handle(), c->Left() + x, c->Top() + y);
  }
  static COLORREF Rgb(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)); }
  // How many pixels of a control's rectangle have a colour.
  static int CountColor(TControl* c, const TRect& r, COLORREF color) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += Pixel(c, x, y) == color;
    return n;
  }

 protected:
  std::vector<String> Boxes, Captions;

 private:
  std::vector<TForm*> FForms;
  TMessageBoxResponder FOldResponder;
};
