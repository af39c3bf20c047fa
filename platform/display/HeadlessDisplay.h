#pragma once
// The display of tests and of machines without a desktop: every top-level
// window's surface stays in memory, input comes from the test helpers
// (platform/win/WinTestInput.h), and the screen has the size it is given.

#include "platform/win/WinDisplay.h"

class THeadlessDisplay : public TDisplay {
 public:
  explicit THeadlessDisplay(SIZE screen = SIZE{1280, 1024}) : FScreen(screen) {}
  SIZE ScreenSize() override { return FScreen; }

 private:
  SIZE FScreen;
};
