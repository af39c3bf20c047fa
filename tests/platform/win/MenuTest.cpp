// Menu handles and items: building, looking up by command through
// sub-menus and by position, checks and radio checks, enabled and default
// states, the item information records, and freeing with sub-menus; then
// pop-up menus tracked with the keyboard and the mouse.
#include <functional>

#include "WindowTestSupport.h"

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

// A pop-up menu tracked from a window: each time the menu loop goes idle
// the next step of the script runs; a menu still open when the script is
// over is ended and fails the test, so that nothing hangs.
class TTrackMenu : public TWindowTest {
 protected:
  HWND Owner = nullptr;
  HMENU Menu = nullptr, Sub = nullptr;
  HWND Popup = nullptr;  // the first level's window, from WM_ENTERIDLE
  std::vector<std::function<void()>> Script;
  size_t Next = 0;
  bool Overran = false;

  void SetUp() override {
    TWindowTest::SetUp();
    Owner = Top(100, 100, 400, 300, WS_POPUP | WS_VISIBLE);
    TestPumpUntilIdle();
    // New 101, Open 102 (grayed), -, Recent > (A 201, B 202), E&xit 103
    Menu = CreatePopupMenu();
    Sub = CreatePopupMenu();
    AppendMenu(Sub, MF_STRING, 201, u"&A");
    AppendMenu(Sub, MF_STRING, 202, u"&B");
    AppendMenu(Menu, MF_STRING, 101, u"&New\tCtrl+N");
    AppendMenu(Menu, MF_STRING | MF_GRAYED, 102, u"&Open");
    AppendMenu(Menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(Menu, MF_POPUP, reinterpret_cast<UINT_PTR>(Sub), u"&Recent");
    AppendMenu(Menu, MF_STRING, 103, u"E&xit");
    Handler = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (h == Owner && m == WM_ENTERIDLE && w == MSGF_MENU) {
        Popup = reinterpret_cast<HWND>(l);
        if (Next < Script.size()) {
          Script[Next++]();
          // Something to wake the loop, so that a step that gives no input
          // still leads to the next one.
          PostMessage(Owner, WM_NULL, 0, 0);
        } else {
          Overran = true;
          EndMenu();
        }
        return 0;
      }
      return std::nullopt;
    };
  }
  void TearDown() override {
    DestroyMenu(Menu);
    TWindowTest::TearDown();
  }
  UINT Track(UINT flags = TPM_RETURNCMD) {
    Log.clear();
    Next = 0;
    Overran = false;
    UINT r = static_cast<UINT>(TrackPopupMenuEx(Menu, flags, 150, 150, Owner, nullptr));
    // The release of the key that ended the menu is still queued: take it,
    // so that the key is not left held for the tests after this one.
    MSG m;
    while (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    EXPECT_FALSE(Overran) << "the menu was still open after the script";
    EXPECT_EQ(GetCapture(), nullptr);
    return r;
  }
  static std::function<void()> Key(BYTE vk, unsigned shift = 0) {
    return [=] { TestPressKey(vk, shift); };
  }
  // The middle of an item of an open menu, in the first level's client
  // coordinates (where the mouse helpers take their points).
  POINT ItemPoint(HMENU m, UINT item) const {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(Owner, m, item, &r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(Popup, &p);
    return p;
  }
  std::vector<LPARAM> MenuSelects() const {
    std::vector<LPARAM> out;
    for (const auto& m : Log)
      if (m.hwnd == Owner && m.msg == WM_MENUSELECT) out.push_back(static_cast<LPARAM>(m.wParam));
    return out;
  }
};

TEST_F(TTrackMenu, KeyboardWalksIntoASubMenuAndChoosesWithEnter) {
  // Down to New, down to the grayed Open, over the separator to Recent,
  // Right into it (A), Down to B, Enter.
  COLORREF selected = CLR_INVALID, other = CLR_INVALID;
  auto look = [&] {
    UpdateWindow(Popup);
    POINT a = ItemPoint(Menu, 0), b = ItemPoint(Menu, 4);
    selected = TestReadPixel(Popup, a.x + 30, a.y - 5);
    other = TestReadPixel(Popup, b.x + 30, b.y - 5);
  };
  Script = {Key(VK_DOWN), look, Key(VK_DOWN), Key(VK_DOWN), Key(VK_RIGHT), Key(VK_DOWN), Key(VK_RETURN)};
  EXPECT_EQ(Track(), 202u);
  EXPECT_EQ(selected, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(other, GetSysColor(COLOR_MENU));
  EXPECT_EQ(Messages({WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP, WM_EXITMENULOOP}, Owner),
            (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP,
                               WM_UNINITMENUPOPUP, WM_EXITMENULOOP}));
  EXPECT_EQ(Find(WM_INITMENUPOPUP, Owner)->wParam, reinterpret_cast<WPARAM>(Menu));
  auto sel = MenuSelects();
  ASSERT_EQ(sel.size(), 6u);
  EXPECT_EQ(LOWORD(sel[0]), 101);
  EXPECT_EQ(HIWORD(sel[1]) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(LOWORD(sel[2]), 3) << "a sub-menu item is named by its position";
  EXPECT_TRUE(HIWORD(sel[2]) & MF_POPUP);
  EXPECT_EQ(LOWORD(sel[3]), 201);
  EXPECT_EQ(LOWORD(sel[4]), 202);
  EXPECT_EQ(HIWORD(sel[5]), 0xFFFF) << "the last one says the menu closed";
  // With the command answered, nothing is posted.
  TestPumpUntilIdle();
  EXPECT_FALSE(Find(WM_COMMAND, Owner));
}

TEST_F(TTrackMenu, GrayedItemsAndEscapeChooseNothing) {
  struct Case {
    std::vector<std::function<void()>> script;
    UINT expect;
  };
  std::vector<Case> cases = {
      {{Key(VK_ESCAPE)}, 0},
      {{Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN), Key(VK_ESCAPE)}, 0},  // Enter on the grayed Open
      {{Key('O'), Key(VK_ESCAPE)}, 0},                                    // its accelerator
      // Esc closes only Recent; up then passes the separator and the grayed item.
      {{Key(VK_UP), Key(VK_UP), Key(VK_RIGHT), Key(VK_ESCAPE), Key(VK_UP), Key(VK_UP), Key(VK_RETURN)}, 101},
      {{Key(VK_UP), Key(VK_RETURN)}, 103},  // up from nothing goes to the last item
      {{Key(VK_MENU)}, 0},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    Script = cases[i].script;
    EXPECT_EQ(Track(), cases[i].expect) << "case " << i;
  }
}

TEST_F(TTrackMenu, AcceleratorsChooseAndTheCommandIsPosted) {
  Script = {Key('X')};
  EXPECT_TRUE(Track(0));
  EXPECT_FALSE(Find(WM_COMMAND, Owner)) << "posted, not sent";
  TestPumpUntilIdle();
  const TLoggedMessage* cmd = Find(WM_COMMAND, Owner);
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->wParam, MAKEWPARAM(103, 0));
  EXPECT_EQ(cmd->lParam, 0);
  // An accelerator that opens a sub-menu, then one inside it.
  Script = {Key('R'), Key('A')};
  EXPECT_EQ(Track(), 201u);
  // TPM_NONOTIFY: nothing but the loop's own messages, and no command.
  Script = {Key('X')};
  EXPECT_TRUE(Track(TPM_NONOTIFY));
  TestPumpUntilIdle();
  EXPECT_FALSE(Find(WM_COMMAND, Owner));
  EXPECT_FALSE(Find(WM_MENUSELECT, Owner));
  EXPECT_FALSE(Find(WM_INITMENUPOPUP, Owner));
}

TEST_F(TTrackMenu, TheMouseChoosesOpensSubMenusAndAPressOutsideCancels) {
  Script = {[&] {
    POINT p = ItemPoint(Menu, 0);
    TestMouseMove(Popup, p.x, p.y);
    TestClick(Popup, p.x, p.y);
  }};
  EXPECT_EQ(Track(), 101u);

  // Hovering Recent opens it; a click in it chooses there.
  Script = {[&] {
              POINT p = ItemPoint(Menu, 3);
              TestMouseMove(Popup, p.x, p.y);
            },
            [&] {
              POINT p = ItemPoint(Sub, 1);
              TestMouseMove(Popup, p.x, p.y);
              TestClick(Popup, p.x, p.y);
            }};
  EXPECT_EQ(Track(), 202u);

  // A click on a grayed item or a separator leaves the menu open; one
  // outside it closes it.
  Script = {[&] {
              POINT p = ItemPoint(Menu, 1);
              TestMouseMove(Popup, p.x, p.y);
              TestClick(Popup, p.x, p.y);
              p = ItemPoint(Menu, 2);
              TestClick(Popup, p.x, p.y);
            },
            [&] { TestClick(Owner, 390, 290); }};
  EXPECT_EQ(Track(), 0u);
  EXPECT_EQ(Next, 2u);
}

TEST_F(TTrackMenu, BadArgumentsAndTheOwnerGoingAway) {
  EXPECT_FALSE(TrackPopupMenuEx(nullptr, 0, 0, 0, Owner, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_FALSE(TrackPopupMenuEx(Menu, 0, 0, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(EndMenu());
  // A second menu while one tracks is refused; destroying the owner ends it.
  Script = {[&] {
    EXPECT_FALSE(TrackPopupMenuEx(Menu, 0, 0, 0, Owner, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_POPUP_ALREADY_ACTIVE);
    DestroyWindow(Owner);
  }};
  Next = 0;
  TrackPopupMenuEx(Menu, TPM_RETURNCMD, 150, 150, Owner, nullptr);
  EXPECT_FALSE(IsWindow(Owner));
  EXPECT_FALSE(IsWindow(Popup));
  EXPECT_TRUE(IsMenu(Menu));
}

}  // namespace
