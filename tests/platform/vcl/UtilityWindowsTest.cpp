// Hidden utility windows: their messages reach the method, broadcasts to
// every top-level window reach them too, and they never show.

#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/UtilityWindows.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinMessages.h"
#include "platform/win/WinUser.h"

namespace {

// Checks a window made by AllocateHWnd, whose messages go to a lambda that records three chosen
// kinds. One message is sent directly, then a system setting and a colour are changed and put
// back, and the record shows which of those changes were broadcast.
TEST(UtilityWindow, HearsSettingAndColourBroadcastsAndNeverShows) {
  std::vector<UINT> heard;
  HWND h = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_SETTINGCHANGE || m.Msg == WM_SYSCOLORCHANGE || m.Msg == WM_USER) heard.push_back(m.Msg);
  });
  ASSERT_NE(h, nullptr);
  SendMessage(h, WM_USER, 0, 0);

  UINT time = GetDoubleClickTime();
  ASSERT_TRUE(SystemParametersInfo(SPI_SETDOUBLECLICKTIME, time + 100, nullptr, SPIF_SENDCHANGE));
  // Without SPIF_SENDCHANGE the restore is silent, so a single WM_SETTINGCHANGE is expected.
  SystemParametersInfo(SPI_SETDOUBLECLICKTIME, time, nullptr, 0);
  INT element = COLOR_INFOBK;
  COLORREF old = GetSysColor(COLOR_INFOBK), value = RGB(1, 2, 3);
  SetSysColors(1, &element, &value);
  SetSysColors(1, &element, &old);
  EXPECT_EQ(heard, (std::vector<UINT>{WM_USER, WM_SETTINGCHANGE, WM_SYSCOLORCHANGE, WM_SYSCOLORCHANGE}));

  EXPECT_FALSE(IsWindowVisible(h));
  DeallocateHWnd(h);
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace
