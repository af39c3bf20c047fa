// Menu handles and items: building, looking up by command through
// sub-menus and by position, checks and radio checks, enabled and default
// states, the item information records, and freeing with sub-menus.
#include <gtest/gtest.h>

#include "platform/win/LastError.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WinMessages.h"

namespace {

// File (New 101, Open 102, -, Recent > (A 201, B 202), Exit 103), Edit.
struct TMenuFixture : ::testing::Test {
  HMENU Bar = CreateMenu();
  HMENU File = CreatePopupMenu();
  HMENU Recent = CreatePopupMenu();
  HMENU EditMenu = CreatePopupMenu();
  void SetUp() override {
    AppendMenu(Recent, MF_STRING, 201, u"&A");
    AppendMenu(Recent, MF_STRING, 202, u"&B");
    AppendMenu(File, MF_STRING, 101, u"&New\tCtrl+N");
    AppendMenu(File, MF_STRING, 102, u"&Open...");
    AppendMenu(File, MF_SEPARATOR, 0, nullptr);
    AppendMenu(File, MF_POPUP, reinterpret_cast<UINT_PTR>(Recent), u"&Recent");
    AppendMenu(File, MF_STRING, 103, u"E&xit");
    AppendMenu(Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(File), u"&File");
    AppendMenu(Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(EditMenu), u"&Edit");
  }
  void TearDown() override {
    if (IsMenu(Bar)) DestroyMenu(Bar);
  }
  static String Str(HMENU m, UINT item, UINT flags) {
    WCHAR buf[64];
    int n = GetMenuString(m, item, buf, 64, flags);
    return String(buf, static_cast<size_t>(n));
  }
};

TEST_F(TMenuFixture, ItemsByPositionAndByCommandThroughSubMenus) {
  EXPECT_EQ(GetMenuItemCount(Bar), 2);
  EXPECT_EQ(GetMenuItemCount(File), 5);
  EXPECT_EQ(GetSubMenu(Bar, 0), File);
  EXPECT_EQ(GetSubMenu(File, 3), Recent);
  EXPECT_EQ(GetSubMenu(File, 0), nullptr);
  EXPECT_EQ(GetMenuItemID(File, 1), 102u);
  EXPECT_EQ(GetMenuItemID(File, 3), static_cast<UINT>(-1));
  EXPECT_EQ(GetMenuItemID(File, 9), static_cast<UINT>(-1));
  // By command the search goes down into sub-menus, from the bar.
  EXPECT_EQ(Str(Bar, 202, MF_BYCOMMAND), u"&B");
  EXPECT_EQ(Str(File, 0, MF_BYPOSITION), u"&New\tCtrl+N");
  EXPECT_EQ(GetMenuState(File, 2, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(File, 3, MF_BYPOSITION), MF_POPUP | (2u << 8));
  EXPECT_EQ(GetMenuState(Bar, 999, MF_BYCOMMAND), static_cast<UINT>(-1));

  // Inserting before a command puts the item in the sub-menu that holds it.
  EXPECT_TRUE(InsertMenu(Bar, 202, MF_BYCOMMAND | MF_STRING, 203, u"A2"));
  EXPECT_EQ(GetMenuItemCount(Recent), 3);
  EXPECT_EQ(GetMenuItemID(Recent, 1), 203u);
  EXPECT_TRUE(InsertMenu(File, 0, MF_BYPOSITION | MF_STRING, 100, u"First"));
  EXPECT_EQ(GetMenuItemID(File, 0), 100u);
  EXPECT_TRUE(DeleteMenu(File, 100, MF_BYCOMMAND));
  EXPECT_FALSE(DeleteMenu(File, 100, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(File), 5);
}

TEST_F(TMenuFixture, ChecksRadioChecksEnabledAndDefault) {
  EXPECT_EQ(CheckMenuItem(Bar, 101, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(Bar, 101, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(Bar, 999, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
  EXPECT_EQ(EnableMenuItem(File, 1, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(File, 102, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(File, 102, MF_BYCOMMAND | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(File, 999, MF_BYCOMMAND), -1);

  AppendMenu(EditMenu, MF_STRING, 301, u"One");
  AppendMenu(EditMenu, MF_STRING, 302, u"Two");
  AppendMenu(EditMenu, MF_STRING, 303, u"Three");
  EXPECT_TRUE(CheckMenuRadioItem(EditMenu, 301, 303, 302, MF_BYCOMMAND));
  EXPECT_TRUE(CheckMenuRadioItem(EditMenu, 0, 2, 2, MF_BYPOSITION));
  MENUITEMINFOW mi;
  mi.fMask = MIIM_FTYPE | MIIM_STATE;
  for (UINT i = 0; i < 3; ++i) {
    ASSERT_TRUE(GetMenuItemInfo(EditMenu, i, TRUE, &mi));
    EXPECT_EQ((mi.fState & MFS_CHECKED) != 0, i == 2) << i;
  }
  EXPECT_TRUE(mi.fType & MFT_RADIOCHECK);
  EXPECT_FALSE(CheckMenuRadioItem(EditMenu, 301, 303, 999, MF_BYCOMMAND));

  EXPECT_EQ(GetMenuDefaultItem(File, FALSE, 0), static_cast<UINT>(-1));
  EXPECT_TRUE(SetMenuDefaultItem(File, 102, FALSE));
  EXPECT_EQ(GetMenuDefaultItem(File, FALSE, 0), 102u);
  EXPECT_EQ(GetMenuDefaultItem(File, TRUE, 0), 1u);
  EXPECT_TRUE(SetMenuDefaultItem(File, static_cast<UINT>(-1), FALSE));
  EXPECT_EQ(GetMenuDefaultItem(File, FALSE, 0), static_cast<UINT>(-1));
}

TEST_F(TMenuFixture, ItemInformationRecords) {
  MENUITEMINFOW mi;
  mi.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_DATA | MIIM_FTYPE;
  mi.fType = MFT_STRING;
  mi.fState = MFS_GRAYED | MFS_CHECKED;
  mi.wID = 150;
  mi.dwItemData = 77;
  WCHAR text[] = u"&Save";
  mi.dwTypeData = text;
  ASSERT_TRUE(InsertMenuItem(File, 2, TRUE, &mi));

  MENUITEMINFOW got;
  got.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_DATA;
  ASSERT_TRUE(GetMenuItemInfo(Bar, 150, FALSE, &got));
  EXPECT_EQ(got.wID, 150u);
  EXPECT_EQ(got.dwItemData, 77u);
  EXPECT_EQ(got.fState, MFS_GRAYED | MFS_CHECKED);
  EXPECT_EQ(got.cch, 5u) << "a nil buffer asks for the length";
  WCHAR small[4];
  got.dwTypeData = small;
  got.cch = 4;
  ASSERT_TRUE(GetMenuItemInfo(File, 2, TRUE, &got));
  EXPECT_EQ(String(small), u"&Sa");
  EXPECT_EQ(got.cch, 5u);

  MENUITEMINFOW set;
  set.fMask = MIIM_STRING;
  WCHAR other[] = u"Save &As";
  set.dwTypeData = other;
  ASSERT_TRUE(SetMenuItemInfo(File, 150, FALSE, &set));
  EXPECT_EQ(Str(File, 150, MF_BYCOMMAND), u"Save &As");
  // The state stays as it was when only the string changes.
  EXPECT_EQ(GetMenuState(File, 150, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);

  MENUITEMINFOW bad;
  bad.cbSize = 3;
  EXPECT_FALSE(GetMenuItemInfo(File, 0, TRUE, &bad));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(GetMenuItemInfo(File, 40, TRUE, &got));
}

TEST_F(TMenuFixture, DestroyingFreesSubMenusAndRemovingKeepsThem) {
  EXPECT_TRUE(RemoveMenu(Bar, 1, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(EditMenu));
  EXPECT_TRUE(DeleteMenu(File, 3, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(Recent));
  EXPECT_TRUE(DestroyMenu(Bar));
  EXPECT_FALSE(IsMenu(Bar));
  EXPECT_FALSE(IsMenu(File));
  EXPECT_TRUE(IsMenu(EditMenu));
  EXPECT_TRUE(DestroyMenu(EditMenu));
  EXPECT_FALSE(DestroyMenu(EditMenu));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_EQ(GetMenuItemCount(File), -1);
  // A sub-menu must be a menu.
  HMENU m = CreatePopupMenu();
  EXPECT_FALSE(AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(File), u"gone"));
  EXPECT_EQ(GetMenuItemCount(m), 0);
  DestroyMenu(m);
}

}  // namespace
