#pragma once
// A fixture for tests of single controls: forms on the headless display
// freed at the end, controls added to a parent, message boxes answered and
// noted instead of shown, and a person's mouse drag with the loop running
// between the steps.

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/win/WinTestInput.h"

class TControlFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FOldResponder = SetMessageBoxResponder([this](const String& text, const String&, UINT) {
      Boxes.push_back(text);
      return mrOk;
    });
  }
  void TearDown() override {
    for (auto it = FForms.rbegin(); it != FForms.rend(); ++it) FreeObject(*it);
    TestPumpUntilIdle();
    SetMessageBoxResponder(FOldResponder);
  }
  // A shown form without a frame, so that client and window agree.
  TForm* NewForm(int w = 300, int h = 200) {
    TForm* f = NewObject<TForm>(static_cast<TComponent*>(nullptr));
    f->SetBorderStyle(bsNone);
    f->SetBounds(100, 100, w, h);
    f->Show();
    FForms.push_back(f);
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

 protected:
  std::vector<String> Boxes;

 private:
  std::vector<TForm*> FForms;
  TMessageBoxResponder FOldResponder;
};
