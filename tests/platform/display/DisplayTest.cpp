// Choosing the display: the headless one when no X server is named.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/win/WinUser.h"

namespace {

TEST(DisplayTest, WithoutDisplayVariableTheHeadlessOneIsChosen) {
  const char* old = std::getenv("DISPLAY");
  // Copied before the variable is removed, since the pointer from getenv may not stay valid once
  // the environment changes. Afterwards `old` just tells whether there was a value to restore.
  std::string saved = old ? old : "";
  ::unsetenv("DISPLAY");
  TDisplay* d = OpenDefaultDisplay();
  EXPECT_NE(dynamic_cast<THeadlessDisplay*>(d), nullptr);
  EXPECT_EQ(CurrentDisplay(), d);
  // The window layer must answer from the display just opened.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), d->ScreenSize().cx);
  CloseDisplay();
  EXPECT_EQ(CurrentDisplay(), nullptr);
  if (old) ::setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
