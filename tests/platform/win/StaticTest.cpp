// The static control: its text in the given font, grey when disabled, on
// the button face, and presses that fall through it to the window below.
#include "WindowTestSupport.h"
#include "platform/win/Gdi.h"

namespace {

class TStatic : public TWindowTest {
 protected:
  // A static of `text` over a child of the test class that logs its messages.
  HWND Static(const char16_t* text, HWND& below) {
    HWND top = Top(50, 50, 300, 200, WS_POPUP | WS_VISIBLE);
    below = Child(top, 0, 0, 300, 200);
    HWND s = CreateWindowEx(0, u"STATIC", text, WS_CHILD | WS_VISIBLE, 10, 10, 120, 30, below, nullptr, nullptr,
                            nullptr);
    EXPECT_TRUE(s);
    TestPumpUntilIdle();
    return s;
  }
  // How many pixels of the client area differ from the button face, and
  // whether any is the given colour.
  static int Inked(HWND s, COLORREF ink, bool& sawInk) {
    int n = 0;
    sawInk = false;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 120; ++x) {
        const COLORREF c = TestReadPixel(s, x, y);
        if (c != GetSysColor(COLOR_BTNFACE)) ++n;
        if (c == ink) sawInk = true;
      }
    return n;
  }
};

TEST_F(TStatic, ShowsItsTextOnTheButtonFaceAndGreyWhenDisabled) {
  HWND below = nullptr;
  HWND s = Static(u"", below);
  bool ink = false;
  EXPECT_EQ(Inked(s, GetSysColor(COLOR_WINDOWTEXT), ink), 0);
  SetWindowText(s, u"Static text");
  TestPumpUntilIdle();
  EXPECT_GT(Inked(s, GetSysColor(COLOR_WINDOWTEXT), ink), 20);
  EXPECT_TRUE(ink);
  EnableWindow(s, FALSE);
  TestPumpUntilIdle();
  Inked(s, GetSysColor(COLOR_GRAYTEXT), ink);
  EXPECT_TRUE(ink);
}

TEST_F(TStatic, KeepsTheFontItIsGiven) {
  HWND below = nullptr;
  HWND s = Static(u"Abc", below);
  EXPECT_EQ(SendMessage(s, WM_GETFONT, 0, 0), 0);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SendMessage(s, WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
  EXPECT_EQ(SendMessage(s, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
}

TEST_F(TStatic, APressFallsThroughToTheWindowBelow) {
  HWND below = nullptr;
  HWND s = Static(u"Abc", below);
  EXPECT_EQ(SendMessage(s, WM_NCHITTEST, 0, MAKELPARAM(70, 70)), HTTRANSPARENT);
  Log.clear();
  TestClick(s, 20, 15);
  TestPumpUntilIdle();
  bool pressedBelow = false;
  for (const TLoggedMessage& m : Log)
    if (m.hwnd == below && m.msg == WM_LBUTTONDOWN) pressedBelow = true;
  EXPECT_TRUE(pressedBelow);
}

}  // namespace
