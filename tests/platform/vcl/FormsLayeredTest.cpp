// Layered forms: a form drawn translucent over what lies behind it, or
// without its pixels of one colour, through its four properties.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/vcl/Forms.h"
#include "platform/win/WinTestInput.h"
#include "tests/platform/vcl/ControlFormFixture.h"

namespace {

class TFormsLayeredTest : public TControlFormTest {
 protected:
  // A white form behind, at the spot where `Front` (red) stands.
  void SetUp() override {
    TControlFormTest::SetUp();
    Back = NewForm(120, 120);
    Back->SetColor(clWhite);
    Front = NewHiddenForm(120, 120);
    Front->SetBorderStyle(bsNone);
    Front->SetColor(clRed);
    Front->SetLeft(Back->Left());
    Front->SetTop(Back->Top());
  }
  COLORREF Seen() {
    Pump();
    return TestReadScreenPixel(Back->Left() + 60, Back->Top() + 60);
  }

  TForm* Back = nullptr;
  TForm* Front = nullptr;
};

bool Near(int a, int b) { return std::abs(a - b) <= 2; }

TEST_F(TFormsLayeredTest, AnAlphaBlendedFormShowsWhatLiesBehindIt) {
  Front->SetAlphaBlend(true);
  Front->SetAlphaBlendValue(128);  // before the window: applied as it is made
  Front->Show();
  const COLORREF c = Seen();
  EXPECT_EQ(GetRValue(c), 255);
  EXPECT_TRUE(Near(GetGValue(c), 127)) << GetGValue(c);
  EXPECT_TRUE(Near(GetBValue(c), 127)) << GetBValue(c);
  EXPECT_TRUE(GetWindowLongPtr(Front->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);

  Front->SetAlphaBlendValue(255);
  EXPECT_EQ(Seen(), RGB(255, 0, 0));
}

TEST_F(TFormsLayeredTest, ATransparentColourLeavesItsPixelsOut) {
  Front->Show();
  EXPECT_EQ(Seen(), RGB(255, 0, 0));
  Front->SetTransparentColorValue(clRed);
  Front->SetTransparentColor(true);
  EXPECT_EQ(Seen(), RGB(255, 255, 255));

  // Both off: an ordinary window again.
  Front->SetTransparentColor(false);
  EXPECT_EQ(Seen(), RGB(255, 0, 0));
  EXPECT_FALSE(GetWindowLongPtr(Front->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(TFormsLayeredTest, TheDefaultMonitorIsTheActiveFormsUntilSet) {
  EXPECT_EQ(Front->DefaultMonitor(), dmActiveForm);
  Front->SetDefaultMonitor(dmDesktop);
  EXPECT_EQ(Front->DefaultMonitor(), dmDesktop);
}

}  // namespace
