// Menu handles and items: building, looking up by command through
// sub-menus and by position, checks and radio checks, enabled and default
// states, the item information records, and freeing with sub-menus; then
// pop-up menus tracked with the keyboard and the mouse; item bitmaps in
// drop-downs and on the bar, and a bar that wraps onto more rows.
#include <functional>

#include "GdiTestSurface.h"
#include "WindowTestSupport.h"

#include "platform/win/LastError.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WinMessages.h"

namespace {

// File (New 101, Open 102, -, Recent > (A 201, B 202), Exit 103), Edit.
struct TWinMenuTest : ::testing::Test {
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

TEST_F(TWinMenuTest, ItemsByPositionAndByCommandThroughSubMenus) {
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

TEST_F(TWinMenuTest, ChecksRadioChecksEnabledAndDefault) {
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
  // The item checked last alone keeps the check and the radio mark.
  for (UINT i = 0; i < 3; ++i) {
    ASSERT_TRUE(GetMenuItemInfo(EditMenu, i, TRUE, &mi));
    EXPECT_EQ((mi.fState & MFS_CHECKED) != 0, i == 2) << i;
    EXPECT_EQ((mi.fType & MFT_RADIOCHECK) != 0, i == 2) << i;
  }
  EXPECT_FALSE(CheckMenuRadioItem(EditMenu, 301, 303, 999, MF_BYCOMMAND));

  EXPECT_EQ(GetMenuDefaultItem(File, FALSE, 0), static_cast<UINT>(-1));
  EXPECT_TRUE(SetMenuDefaultItem(File, 102, FALSE));
  EXPECT_EQ(GetMenuDefaultItem(File, FALSE, 0), 102u);
  EXPECT_EQ(GetMenuDefaultItem(File, TRUE, 0), 1u);
  // A grayed default answers only when asked for; a default that opens a
  // sub-menu answers with that one's default when asked to go into it.
  EnableMenuItem(File, 102, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_EQ(GetMenuDefaultItem(File, FALSE, 0), static_cast<UINT>(-1));
  EXPECT_EQ(GetMenuDefaultItem(File, FALSE, GMDI_USEDISABLED), 102u);
  EXPECT_TRUE(SetMenuDefaultItem(Bar, 0, TRUE));
  EXPECT_EQ(GetMenuDefaultItem(Bar, TRUE, 0), 0u);
  EXPECT_EQ(GetMenuDefaultItem(Bar, TRUE, GMDI_GOINTOPOPUPS), 0u) << "File's own default is grayed";
  EXPECT_EQ(GetMenuDefaultItem(Bar, FALSE, GMDI_GOINTOPOPUPS | GMDI_USEDISABLED), 102u);
  EXPECT_TRUE(SetMenuDefaultItem(File, static_cast<UINT>(-1), FALSE));
  EXPECT_EQ(GetMenuDefaultItem(File, FALSE, 0), static_cast<UINT>(-1));
  EXPECT_EQ(GetMenuDefaultItem(Bar, TRUE, GMDI_GOINTOPOPUPS), 0u) << "File itself, having none";
  // By command from the bar, the item found in a sub-menu becomes that
  // menu's default; the bar keeps its own.
  EXPECT_TRUE(SetMenuDefaultItem(Bar, 202, FALSE));
  EXPECT_EQ(GetMenuDefaultItem(Recent, FALSE, 0), 202u);
  EXPECT_EQ(GetMenuDefaultItem(Bar, TRUE, 0), 0u);
  EXPECT_FALSE(SetMenuDefaultItem(Bar, 999, FALSE));
  EXPECT_EQ(GetMenuDefaultItem(Recent, FALSE, 0), 202u);
}

TEST_F(TWinMenuTest, ItemInformationRecords) {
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

  // The old type mask gives no length for an item that is not a string.
  MENUITEMINFOW line;
  line.fMask = MIIM_TYPE;
  line.cch = 64;
  ASSERT_TRUE(GetMenuItemInfo(File, 3, TRUE, &line));
  EXPECT_EQ(line.fType, MFT_SEPARATOR);
  EXPECT_EQ(line.cch, 0u);

  MENUITEMINFOW bad;
  bad.cbSize = 3;
  EXPECT_FALSE(GetMenuItemInfo(File, 0, TRUE, &bad));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(GetMenuItemInfo(File, 40, TRUE, &got));
}

TEST_F(TWinMenuTest, DestroyingFreesSubMenusAndRemovingKeepsThem) {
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

// A menu tracked from a window: each time the menu loop goes idle the next
// step of the script runs; a menu still open when the script is over is
// ended and fails the test, so that nothing hangs.
class TScriptedMenu : public TWindowTest {
 protected:
  HWND Owner = nullptr;
  HMENU Menu = nullptr, Sub = nullptr;
  HWND Popup = nullptr;  // the first level's window, from WM_ENTERIDLE
  std::vector<std::function<void()>> Script;
  size_t Next = 0;
  bool Overran = false;

  // New 101, Open 102 (grayed), -, Recent > (A 201, B 202), E&xit 103
  void MakeMenu() {
    Menu = CreatePopupMenu();
    Sub = CreatePopupMenu();
    AppendMenu(Sub, MF_STRING, 201, u"&A");
    AppendMenu(Sub, MF_STRING, 202, u"&B");
    AppendMenu(Menu, MF_STRING, 101, u"&New\tCtrl+N");
    AppendMenu(Menu, MF_STRING | MF_GRAYED, 102, u"&Open");
    AppendMenu(Menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(Menu, MF_POPUP, reinterpret_cast<UINT_PTR>(Sub), u"&Recent");
    AppendMenu(Menu, MF_STRING, 103, u"E&xit");
  }
  void RunScripts() {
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
  // From now on the owner answers WM_MENUCHAR with what `answer` holds.
  void AnswerMenuChars(const LRESULT& answer) {
    THandler idle = Handler;
    Handler = [this, &answer, idle](HWND h, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
      if (h == Owner && m == WM_MENUCHAR) return answer;
      return idle(h, m, w, l);
    };
  }
  // The release of the key that ended the menu is still queued: take it,
  // so that the key is not left held for the tests after this one.
  void CheckEnded() {
    MSG m;
    while (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    EXPECT_FALSE(Overran) << "the menu was still open after the script";
    EXPECT_EQ(GetCapture(), nullptr);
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

class TTrackMenuTest : public TScriptedMenu {
 protected:
  void SetUp() override {
    TWindowTest::SetUp();
    Owner = Top(100, 100, 400, 300, WS_POPUP | WS_VISIBLE);
    TestPumpUntilIdle();
    MakeMenu();
    RunScripts();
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
    CheckEnded();
    return r;
  }
};

TEST_F(TTrackMenuTest, KeyboardWalksIntoASubMenuAndChoosesWithEnter) {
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
  EXPECT_EQ(Messages({WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP, WM_EXITMENULOOP}, Owner),
            (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP,
                               WM_UNINITMENUPOPUP, WM_EXITMENULOOP}));
  const TLoggedMessage* init = Find(WM_INITMENU, Owner);
  ASSERT_TRUE(init);
  EXPECT_EQ(init->wParam, reinterpret_cast<WPARAM>(Menu));
  EXPECT_EQ(Find(WM_INITMENUPOPUP, Owner)->wParam, reinterpret_cast<WPARAM>(Menu));
  auto sel = MenuSelects();
  ASSERT_EQ(sel.size(), 6u);
  EXPECT_EQ(LOWORD(sel[0]), 101);
  EXPECT_FALSE(HIWORD(sel[0]) & MF_MOUSESELECT) << "the keyboard moved it";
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

TEST_F(TTrackMenuTest, GrayedItemsAndEscapeChooseNothing) {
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

TEST_F(TTrackMenuTest, AcceleratorsChooseAndTheCommandIsPosted) {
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
  EXPECT_FALSE(Find(WM_INITMENU, Owner));
  EXPECT_FALSE(Find(WM_INITMENUPOPUP, Owner));
}

TEST_F(TTrackMenuTest, TheOwnerAnswersACharacterNoItemTakes) {
  LRESULT answer = 0;
  AnswerMenuChars(answer);
  struct Case {
    const char* name;
    LRESULT answer;
    std::vector<std::function<void()>> script;
    UINT command;
    bool beep;
  };
  const std::vector<Case> cases = {
      {"ignored", MAKELPARAM(0, MNC_IGNORE), {Key('Q'), Key(VK_ESCAPE)}, 0, true},
      {"Exit chosen", MAKELPARAM(4, MNC_EXECUTE), {Key('Q')}, 103, false},
      {"New selected, then Enter", MAKELPARAM(0, MNC_SELECT), {Key('Q'), Key(VK_RETURN)}, 101, false},
      {"Recent opened, then Enter on its first item", MAKELPARAM(3, MNC_EXECUTE), {Key('Q'), Key(VK_RETURN)}, 201,
       false},
      {"the menu closed", MAKELPARAM(0, MNC_CLOSE), {Key('Q')}, 0, false},
      {"the separator cannot be chosen", MAKELPARAM(2, MNC_EXECUTE), {Key('Q'), Key(VK_ESCAPE)}, 0, true},
      {"nor an item past the end", MAKELPARAM(9, MNC_SELECT), {Key('Q'), Key(VK_ESCAPE)}, 0, true},
  };
  for (const Case& c : cases) {
    answer = c.answer;
    ClearSoundLog();
    Script = c.script;
    EXPECT_EQ(Track(), c.command) << c.name;
    EXPECT_EQ(Next, c.script.size()) << c.name;
    EXPECT_EQ(!SoundLog().empty(), c.beep) << c.name;
    const TLoggedMessage* asked = Find(WM_MENUCHAR, Owner);
    ASSERT_TRUE(asked) << c.name;
    EXPECT_EQ(LOWORD(asked->wParam), u'q') << c.name;
    EXPECT_EQ(HIWORD(asked->wParam), MF_POPUP) << c.name;
    EXPECT_EQ(asked->lParam, reinterpret_cast<LPARAM>(Menu)) << c.name;
  }
  // An accelerator an item has is not asked about.
  Script = {Key('X')};
  EXPECT_EQ(Track(), 103u);
  EXPECT_FALSE(Find(WM_MENUCHAR, Owner));
}

TEST_F(TTrackMenuTest, TheMouseChoosesOpensSubMenusAndAPressOutsideCancels) {
  Script = {[&] {
    POINT p = ItemPoint(Menu, 0);
    TestMouseMove(Popup, p.x, p.y);
    TestClick(Popup, p.x, p.y);
  }};
  EXPECT_EQ(Track(), 101u);
  ASSERT_FALSE(MenuSelects().empty());
  EXPECT_TRUE(HIWORD(MenuSelects()[0]) & MF_MOUSESELECT) << "the mouse moved it";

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
  for (LPARAM s : MenuSelects())
    EXPECT_TRUE(LOWORD(s) != 0 || HIWORD(s) == 0xFFFF) << "the separator is never selected";
}

TEST_F(TTrackMenuTest, BadArgumentsAndTheOwnerGoingAway) {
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

TEST_F(TTrackMenuTest, CancellingTheOwnersModesEndsItsMenu) {
  // What a window does before a dialog takes over (WM_CANCELMODE) ends the
  // menu it owns, choosing nothing; another window's has no effect on it.
  HWND other = Top(10, 10, 50, 50, WS_POPUP | WS_VISIBLE);
  Script = {[&] { SendMessage(other, WM_CANCELMODE, 0, 0); }, Key(VK_DOWN),
            [&] { SendMessage(Owner, WM_CANCELMODE, 0, 0); }};
  EXPECT_EQ(Track(), 0u);
  EXPECT_EQ(Next, Script.size());
  EXPECT_FALSE(IsWindow(Popup));
}

TEST_F(TTrackMenuTest, TheDefaultItemIsDrawnInBold) {
  // Two items of the same caption: the default one takes more ink.
  DestroyMenu(Menu);
  Menu = CreatePopupMenu();
  AppendMenu(Menu, MF_STRING, 501, u"Same caption");
  AppendMenu(Menu, MF_STRING, 502, u"Same caption");
  ASSERT_TRUE(SetMenuDefaultItem(Menu, 502, FALSE));
  int ink[2] = {0, 0};
  Script = {[&] {
              UpdateWindow(Popup);
              for (UINT i = 0; i < 2; ++i) {
                RECT r{};
                ASSERT_TRUE(GetMenuItemRect(Owner, Menu, i, &r));
                for (int y = r.top; y < r.bottom; ++y)
                  for (int x = r.left; x < r.right; ++x) {
                    COLORREF c = TestReadScreenPixel(x, y);
                    ink[i] += GetRValue(c) + GetGValue(c) + GetBValue(c) < 300;
                  }
              }
            },
            Key(VK_ESCAPE)};
  EXPECT_EQ(Track(), 0u);
  EXPECT_GT(ink[0], 20);
  EXPECT_GT(ink[1], ink[0] * 5 / 4) << "the default item's caption is bold";
}

// Item bitmaps for the tests: a 16 by 16 one with per-pixel alpha, opaque
// red in its middle 8 by 8 and clear around it; and an opaque device bitmap
// of one colour.
HBITMAP AlphaSquare() {
  uint32_t* px = nullptr;
  HBITMAP b = CreateTopDownDib32(16, 16, &px);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) px[y * 16 + x] = (x >= 4 && x < 12 && y >= 4 && y < 12) ? 0xFFFF0000u : 0u;
  return b;
}

HBITMAP SolidBitmap(int w, int h, COLORREF c) {
  HDC screen = GetDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  RECT r{0, 0, w, h};
  HBRUSH brush = CreateSolidBrush(c);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  return b;
}

void SetItemBitmap(HMENU m, UINT pos, HBITMAP b) {
  MENUITEMINFOW mi;
  mi.fMask = MIIM_BITMAP;
  mi.hbmpItem = b;
  EXPECT_TRUE(SetMenuItemInfo(m, pos, TRUE, &mi));
}

// New gets the alpha square and is checked; Exit a 24 by 24 blue bitmap.
class TTrackMenuWithBitmapsTest : public TTrackMenuTest {
 protected:
  HBITMAP Square = AlphaSquare(), Blue = SolidBitmap(24, 24, RGB(0, 0, 255));
  void SetUp() override {
    TTrackMenuTest::SetUp();
    SetItemBitmap(Menu, 0, Square);
    SetItemBitmap(Menu, 4, Blue);
    CheckMenuItem(Menu, 0, MF_BYPOSITION | MF_CHECKED);
  }
  void TearDown() override {
    TTrackMenuTest::TearDown();
    DeleteObject(Square);
    DeleteObject(Blue);
  }
  // An item's place in the first level's client coordinates.
  RECT ItemRect(UINT item) const {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(Owner, Menu, item, &r));
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(Popup, &a);
    ScreenToClient(Popup, &b);
    return RECT{a.x, a.y, b.x, b.y};
  }
};

TEST_F(TTrackMenuWithBitmapsTest, BitmapsStandInTheCheckColumnWhichGrowsToHoldThem) {
  RECT fresh{}, exit{}, open{};
  // Read before anything is selected, and with New selected.
  std::vector<COLORREF> plain, selected;
  std::vector<POINT> spots;
  auto read = [&](std::vector<COLORREF>& into) {
    UpdateWindow(Popup);
    into.clear();
    for (POINT p : spots) into.push_back(TestReadPixel(Popup, p.x, p.y));
  };
  int darkInColumn = -1;
  Script = {[&] {
              fresh = ItemRect(0);
              open = ItemRect(1);
              exit = ItemRect(4);
              // The column is as wide as the widest bitmap and a margin of two on
              // each side: 28. New's square is centred in it, Exit's bitmap too.
              int x = fresh.left + 6, y = fresh.top + (fresh.bottom - fresh.top - 16) / 2;
              spots = {{x + 8, y + 8},               // the square's red middle
                       {x + 1, y + 1},               // its clear corner
                       {x - 1, y + 8},               // the checked item's sunken frame, left
                       {exit.left + 2, exit.top + 2},  // Exit's bitmap, top left
                       {exit.left + 25, exit.bottom - 3},
                       {exit.left + 1, exit.top + 14}};  // left of it, the menu
              read(plain);
              // No check mark over the checked item's bitmap: nothing dark in
              // the column but the frame's shadow line.
              darkInColumn = 0;
              for (int yy = fresh.top; yy < fresh.bottom; ++yy)
                for (int xx = x; xx < x + 16; ++xx) {
                  COLORREF c = TestReadPixel(Popup, xx, yy);
                  darkInColumn += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
                }
            },
            Key(VK_DOWN), [&] { read(selected); }, Key(VK_ESCAPE)};
  EXPECT_EQ(Track(), 0u);
  ASSERT_EQ(plain.size(), 6u);
  ASSERT_EQ(selected.size(), 6u);
  EXPECT_EQ(plain[0], RGB(255, 0, 0));
  EXPECT_EQ(plain[1], GetSysColor(COLOR_MENU)) << "the clear part shows the menu";
  EXPECT_EQ(selected[1], GetSysColor(COLOR_HIGHLIGHT)) << "and the highlight of a selected item";
  EXPECT_EQ(selected[0], RGB(255, 0, 0));
  EXPECT_EQ(plain[2], GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(plain[3], RGB(0, 0, 255));
  EXPECT_EQ(plain[4], RGB(0, 0, 255));
  EXPECT_EQ(plain[5], GetSysColor(COLOR_MENU));
  EXPECT_EQ(darkInColumn, 0);
  // Exit grows to its bitmap with the margins; the others keep their height,
  // which is more than the check mark's.
  EXPECT_EQ(exit.bottom - exit.top, 28);
  EXPECT_EQ(open.bottom - open.top, std::max(GetSystemMetrics(SM_CYMENU), 19));
  EXPECT_GT(exit.bottom - exit.top, GetSystemMetrics(SM_CYMENUCHECK));
  // A bitmap freed while the menu holds it draws nothing and breaks nothing.
  DeleteObject(Blue);
  Blue = nullptr;
  Script = {[&] { exit = ItemRect(4); }, Key(VK_UP), Key(VK_RETURN)};
  EXPECT_EQ(Track(), 103u);
  EXPECT_EQ(exit.bottom - exit.top, std::max(GetSystemMetrics(SM_CYMENU), 19));
}

// A window with a menu bar: File (the pop-up menu above), Edit (Undo 301,
// Paste 302) and Help, a command of the bar itself (401). The menu is
// started by input outside the loop (a click on the bar, Alt, F10, Alt with
// a letter); the script then runs inside it.
class TTrackBarTest : public TScriptedMenu {
 protected:
  HMENU Bar = nullptr, EditMenu = nullptr;
  void SetUp() override {
    TWindowTest::SetUp();
    Owner = Top(100, 100, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    MakeMenu();
    EditMenu = CreatePopupMenu();
    AppendMenu(EditMenu, MF_STRING, 301, u"&Undo");
    AppendMenu(EditMenu, MF_STRING, 302, u"&Paste");
    Bar = CreateMenu();
    AppendMenu(Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Menu), u"&File");
    AppendMenu(Bar, MF_POPUP, reinterpret_cast<UINT_PTR>(EditMenu), u"&Edit");
    AppendMenu(Bar, MF_STRING, 401, u"&Help");
    SetMenu(Owner, Bar);
    SetFocus(Owner);
    TestPumpUntilIdle();
    RunScripts();
  }
  // A menu started by `start`, driven by `script`, and the command it ends with.
  struct TBarRun {
    const char* name;
    std::function<void()> start;
    std::vector<std::function<void()>> script;
    UINT command;
  };
  // The command the owner got once the menu was left, 0 for none.
  UINT Run(const std::function<void()>& start, std::vector<std::function<void()>> script) {
    Log.clear();
    Script = std::move(script);
    Next = 0;
    Overran = false;
    start();
    TestPumpUntilIdle();
    CheckEnded();
    const TLoggedMessage* cmd = Find(WM_COMMAND, Owner);
    return cmd ? LOWORD(cmd->wParam) : 0;
  }
  RECT BarItem(UINT i) const {
    RECT r{};
    EXPECT_TRUE(GetMenuItemRect(Owner, Bar, i, &r));
    return r;
  }
  // The middle of a bar item in the owner's client coordinates.
  POINT BarPoint(UINT i) const {
    RECT r = BarItem(i);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(Owner, &p);
    return p;
  }
  std::function<void()> ClickBar(UINT i) const {
    return [=, this] {
      POINT p = BarPoint(i);
      TestMouseMove(Owner, p.x, p.y);
      TestClick(Owner, p.x, p.y);
    };
  }
  std::function<void()> ClickItem(HMENU m, UINT i) const {
    return [=, this] {
      POINT p = ItemPoint(m, i);
      TestMouseMove(Popup, p.x, p.y);
      TestClick(Popup, p.x, p.y);
    };
  }
};

TEST_F(TTrackBarTest, TheBarTakesItsBandAndIsPaintedThere) {
  RECT with;
  GetClientRect(Owner, &with);
  SetMenu(Owner, nullptr);
  RECT without;
  GetClientRect(Owner, &without);
  EXPECT_EQ(GetMenu(Owner), nullptr);
  SetMenu(Owner, Bar);
  EXPECT_EQ(GetMenu(Owner), Bar);
  EXPECT_EQ(without.bottom - with.bottom, GetSystemMetrics(SM_CYMENU));

  // Items side by side in the band right above the client area.
  RECT file = BarItem(0), edit = BarItem(1), help = BarItem(2);
  POINT client{0, 0};
  ClientToScreen(Owner, &client);
  EXPECT_EQ(file.bottom, client.y);
  EXPECT_EQ(file.bottom - file.top, GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(file.left, client.x);
  EXPECT_EQ(file.right, edit.left);
  EXPECT_EQ(edit.right, help.left);
  EXPECT_FALSE(GetMenuItemRect(Owner, Bar, 3, &file));
  POINT mid{(edit.left + edit.right) / 2, (edit.top + edit.bottom) / 2};
  EXPECT_EQ(SendMessage(Owner, WM_NCHITTEST, 0, MAKELPARAM(mid.x, mid.y)), HTMENU);

  // Menu colour around the captions, dark text in them (smoothed, so not
  // all of it is the text colour itself), and the "&" drawn as a line under
  // its letter: the lowest row of text is dark only below the "F".
  DrawMenuBar(Owner);
  TestPumpUntilIdle();
  file = BarItem(0);
  EXPECT_EQ(TestReadScreenPixel(file.left + 1, file.top + 1), GetSysColor(COLOR_MENU));
  EXPECT_EQ(TestReadScreenPixel(help.right + 20, help.top + 2), GetSysColor(COLOR_MENU));
  auto dark = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 300; };
  int textRows = 0, lastTextRow = -1;
  for (int y = file.top; y < file.bottom; ++y) {
    bool any = false;
    for (int x = file.left; x < file.right; ++x) any |= dark(TestReadScreenPixel(x, y));
    if (any) {
      ++textRows;
      lastTextRow = y;
    }
  }
  ASSERT_GT(textRows, 5);
  int underlined = 0, firstX = file.right, lastX = file.left;
  for (int x = file.left; x < file.right; ++x)
    if (dark(TestReadScreenPixel(x, lastTextRow))) {
      ++underlined;
      firstX = std::min(firstX, x);
      lastX = std::max(lastX, x);
    }
  EXPECT_GE(underlined, 4);
  EXPECT_LT(lastX - firstX, (file.right - file.left) / 3) << "only the accelerator is underlined";
}

TEST_F(TTrackBarTest, TheKeyboardSelectsTheBarAndWalksAlongIt) {
  std::vector<TBarRun> cases = {
      {"Alt+F, Enter", Key('F', TestAlt), {Key(VK_RETURN)}, 101},
      {"Alt alone, Enter opens, Enter chooses", Key(VK_MENU), {Key(VK_RETURN), Key(VK_RETURN)}, 101},
      {"F10, Right, Down opens Edit, Enter", Key(VK_F10), {Key(VK_RIGHT), Key(VK_DOWN), Key(VK_RETURN)}, 301},
      {"Alt+F, Right moves to Edit's drop-down", Key('F', TestAlt), {Key(VK_RIGHT), Key(VK_RETURN)}, 301},
      {"Alt+F, Left wraps round to Help", Key('F', TestAlt), {Key(VK_LEFT), Key(VK_RETURN)}, 401},
      // Into Recent, then Right on A (no sub-menu) goes on to Edit.
      {"Right in a sub-menu item goes to the next bar item",
       Key('F', TestAlt),
       {Key(VK_UP), Key(VK_UP), Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_DOWN), Key(VK_RETURN)},
       302},
      {"Left closes a sub-menu first", Key('F', TestAlt),
       {Key(VK_UP), Key(VK_UP), Key(VK_RIGHT), Key(VK_LEFT), Key(VK_DOWN), Key(VK_RETURN)}, 103},
      {"Alt+E, Down, Enter", Key('E', TestAlt), {Key(VK_DOWN), Key(VK_RETURN)}, 302},
      {"Alt+H chooses the bar's own command", Key('H', TestAlt), {}, 401},
      {"Escape closes the drop-down, then the bar", Key('F', TestAlt), {Key(VK_ESCAPE), Key(VK_ESCAPE)}, 0},
      {"Alt leaves", Key(VK_MENU), {Key(VK_MENU)}, 0},
      {"Alt+Z has no item", Key('Z', TestAlt), {}, 0},
  };
  for (const TBarRun& c : cases) {
    ClearSoundLog();
    EXPECT_EQ(Run(c.start, c.script), c.command) << c.name;
    EXPECT_EQ(Next, c.script.size()) << c.name;
    EXPECT_EQ(SoundLog().empty(), c.command != 0 || !c.script.empty()) << c.name << ": a beep only for Alt+Z";
  }
}

TEST_F(TTrackBarTest, TheOwnerAnswersAnAltLetterNoBarItemTakes) {
  LRESULT answer = 0;
  AnswerMenuChars(answer);
  answer = MAKELPARAM(2, MNC_EXECUTE);
  EXPECT_EQ(Run(Key('Z', TestAlt), {}), 401u) << "Help chosen";
  const TLoggedMessage* asked = Find(WM_MENUCHAR, Owner);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->wParam, MAKEWPARAM(u'z', 0)) << "the bar is no pop-up menu";
  EXPECT_EQ(asked->lParam, reinterpret_cast<LPARAM>(Bar));
  answer = MAKELPARAM(1, MNC_SELECT);
  EXPECT_EQ(Run(Key('Z', TestAlt), {Key(VK_RETURN), Key(VK_RETURN)}), 301u) << "Edit selected, opened, Undo";
}

TEST_F(TTrackBarTest, TheOwnerHearsTheMenuLoop) {
  COLORREF selected = CLR_INVALID;
  EXPECT_EQ(Run(Key('F', TestAlt), {[&] {
                                        RECT r = BarItem(0);
                                        selected = TestReadScreenPixel(r.left + 2, r.top + 2);
                                      },
                                      Key(VK_RETURN)}),
            101u);
  EXPECT_EQ(selected, GetSysColor(COLOR_HIGHLIGHT));
  const TLoggedMessage* sys = Find(WM_SYSCOMMAND, Owner);
  ASSERT_TRUE(sys);
  EXPECT_EQ(sys->wParam & 0xFFF0, SC_KEYMENU);
  EXPECT_EQ(sys->lParam, u'f');
  EXPECT_EQ(Messages({WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP, WM_EXITMENULOOP,
                      WM_COMMAND},
                     Owner),
            (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP, WM_EXITMENULOOP,
                               WM_COMMAND}));
  EXPECT_EQ(Find(WM_ENTERMENULOOP, Owner)->wParam, static_cast<WPARAM>(FALSE)) << "not a pop-up menu";
  EXPECT_EQ(Find(WM_INITMENU, Owner)->wParam, reinterpret_cast<WPARAM>(Bar));
  EXPECT_EQ(Find(WM_INITMENUPOPUP, Owner)->wParam, reinterpret_cast<WPARAM>(Menu));
  auto sel = MenuSelects();
  ASSERT_GE(sel.size(), 3u);
  EXPECT_EQ(LOWORD(sel[0]), 0) << "the bar's File, by position";
  EXPECT_TRUE(HIWORD(sel[0]) & MF_POPUP);
  EXPECT_EQ(LOWORD(sel[1]), 101);
  EXPECT_EQ(HIWORD(sel.back()), 0xFFFF);
  // Once the menu is left the bar is painted plain again.
  TestPumpUntilIdle();
  RECT r = BarItem(0);
  EXPECT_EQ(TestReadScreenPixel(r.left + 2, r.top + 2), GetSysColor(COLOR_MENU));
}

TEST_F(TTrackBarTest, TheMouseOpensDropDownsFromTheBar) {
  struct Case {
    const char* name;
    UINT start;
    std::vector<std::function<void()>> script;
    UINT command;
  };
  std::vector<Case> cases = {
      {"a click on File, then on New", 0, {ClickItem(Menu, 0)}, 101},
      // Moving along the bar while a drop-down shows opens the next one.
      {"over to Edit, then Paste", 0,
       {[&] {
          POINT p = BarPoint(1);
          TestMouseMove(Owner, p.x, p.y);
        },
        ClickItem(EditMenu, 1)},
       302},
      {"a second click on File closes it", 0, {ClickBar(0)}, 0},
      {"a click in the client area closes it", 0, {[&] { TestClick(Owner, 200, 150); }}, 0},
      {"a click on Help chooses it", 2, {}, 401},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(ClickBar(c.start), c.script), c.command) << c.name;
    EXPECT_EQ(Next, c.script.size()) << c.name;
  }
  // The Edit case opened Edit's drop-down after File's.
  Run(ClickBar(0), {[&] {
                      POINT p = BarPoint(1);
                      TestMouseMove(Owner, p.x, p.y);
                    },
                    Key(VK_ESCAPE), Key(VK_ESCAPE)});
  std::vector<WPARAM> opened;
  for (const auto& m : Log)
    if (m.hwnd == Owner && m.msg == WM_INITMENUPOPUP) opened.push_back(m.wParam);
  EXPECT_EQ(opened, (std::vector<WPARAM>{reinterpret_cast<WPARAM>(Menu), reinterpret_cast<WPARAM>(EditMenu)}));
}

TEST_F(TTrackBarTest, AWindowTakesItsMenuBarWithItWhenItGoes) {
  DestroyWindow(Owner);
  EXPECT_FALSE(IsMenu(Bar));
  EXPECT_FALSE(IsMenu(EditMenu));
  // A window that gave its bar up first leaves it alone.
  HWND other = Top();
  HMENU kept = CreateMenu();
  SetMenu(other, kept);
  SetMenu(other, nullptr);
  DestroyWindow(other);
  EXPECT_TRUE(IsMenu(kept));
  DestroyMenu(kept);
}


// The window made just wide enough for the bar items before `wrapAt` on
// its first row, so that that item and the ones after it wrap.
class TWrappingBarTest : public TTrackBarTest {
 protected:
  int Border = 0;
  void SetUp() override {
    TTrackBarTest::SetUp();
    RECT wr, cr;
    GetWindowRect(Owner, &wr);
    GetClientRect(Owner, &cr);
    Border = ((wr.right - wr.left) - (cr.right - cr.left)) / 2;
  }
  void NarrowTo(UINT wrapAt) {
    RECT first = BarItem(0), last = BarItem(wrapAt - 1);
    Resize(last.right - first.left + 2 * Border + 1);
  }
  void Resize(int width) {
    SetWindowPos(Owner, nullptr, 0, 0, width, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    TestPumpUntilIdle();
  }
  int ClientHeight() const {
    RECT r;
    GetClientRect(Owner, &r);
    return r.bottom;
  }
};

TEST_F(TWrappingBarTest, ABarTooLongForItsWindowWrapsAndResizingWrapsItAgain) {
  const int oneRow = ClientHeight(), row = GetSystemMetrics(SM_CYMENU);
  const RECT wideFile = BarItem(0);
  struct Case {
    UINT wrapAt;
    int rows;
  };
  // File and Edit on the first row with Help below; then File alone, and
  // Edit and Help each on a row of its own.
  for (Case c : {Case{2, 2}, Case{1, 3}}) {
    NarrowTo(c.wrapAt);
    POINT client{0, 0};
    ClientToScreen(Owner, &client);
    EXPECT_EQ(ClientHeight(), oneRow - (c.rows - 1) * row) << c.rows << " rows";
    RECT file = BarItem(0), edit = BarItem(1), help = BarItem(2);
    EXPECT_EQ(file.top, wideFile.top) << "the first row stays where it was";
    EXPECT_EQ(help.bottom, client.y) << "the last row lies right above the client area";
    EXPECT_EQ(help.left, client.x) << "a row starts at the band's left";
    EXPECT_EQ(help.bottom - help.top, row);
    EXPECT_EQ(edit.top, c.rows == 2 ? file.top : file.bottom);
    EXPECT_EQ(help.top, c.rows == 2 ? file.bottom : edit.bottom);
    POINT mid{(help.left + help.right) / 2, (help.top + help.bottom) / 2};
    EXPECT_EQ(SendMessage(Owner, WM_NCHITTEST, 0, MAKELPARAM(mid.x, mid.y)), HTMENU);
    // The band is painted all the way down to the client area.
    TestPumpUntilIdle();
    EXPECT_EQ(TestReadScreenPixel(help.left + 1, help.top + 1), GetSysColor(COLOR_MENU));
  }
  // Wide again: one row, and the client area has its height back.
  Resize(400);
  EXPECT_EQ(ClientHeight(), oneRow);
  EXPECT_EQ(BarItem(2).top, wideFile.top);
  // Items that come or go through DrawMenuBar wrap the bar too.
  AppendMenu(Bar, MF_STRING, 402, u"A caption long enough to need a row of its own, and more");
  DrawMenuBar(Owner);
  TestPumpUntilIdle();
  EXPECT_EQ(ClientHeight(), oneRow - row);
  EXPECT_EQ(BarItem(3).top, wideFile.bottom);
  DeleteMenu(Bar, 402, MF_BYCOMMAND);
  DrawMenuBar(Owner);
  EXPECT_EQ(ClientHeight(), oneRow);
}

TEST_F(TWrappingBarTest, ItemsOnTheSecondRowOpenUnderItAndTheKeysWalkAcrossTheRows) {
  NarrowTo(1);  // File alone on the first row, Edit (and Help) below
  RECT edit = BarItem(1);
  ASSERT_GT(edit.top, BarItem(0).top);
  RECT dropped{};
  auto where = [&] { GetWindowRect(Popup, &dropped); };
  std::vector<TBarRun> cases = {
      {"a click on Edit, then Paste", ClickBar(1), {where, ClickItem(EditMenu, 1)}, 302},
      {"Alt+F, Right to Edit below, Enter", Key('F', TestAlt), {Key(VK_RIGHT), where, Key(VK_RETURN)}, 301},
      {"Alt+E, Left back up to File, Enter", Key('E', TestAlt), {Key(VK_LEFT), Key(VK_RETURN)}, 101},
  };
  for (const TBarRun& c : cases) {
    dropped = RECT{};
    EXPECT_EQ(Run(c.start, c.script), c.command) << c.name;
    EXPECT_EQ(Next, c.script.size()) << c.name;
    if (c.command == 101) continue;
    EXPECT_EQ(dropped.top, edit.bottom) << c.name << ": the drop-down opens under the second row";
    EXPECT_EQ(dropped.left, edit.left) << c.name;
  }
}

TEST_F(TTrackBarTest, ABarItemShowsItsBitmapLeftOfItsCaption) {
  const RECT before = BarItem(0);
  HBITMAP blue = SolidBitmap(16, 16, RGB(0, 0, 255));
  SetItemBitmap(Bar, 0, blue);
  DrawMenuBar(Owner);
  TestPumpUntilIdle();
  RECT file = BarItem(0), edit = BarItem(1);
  EXPECT_EQ(file.right - file.left, before.right - before.left + 16 + 3) << "the bitmap and a gap";
  EXPECT_EQ(edit.left, file.right);
  const int top = file.top + (file.bottom - file.top - 16) / 2;
  EXPECT_EQ(TestReadScreenPixel(file.left + 7, top), RGB(0, 0, 255));
  EXPECT_EQ(TestReadScreenPixel(file.left + 22, top + 15), RGB(0, 0, 255));
  EXPECT_EQ(TestReadScreenPixel(file.left + 6, top + 8), GetSysColor(COLOR_MENU));
  // The caption comes after it: no text colour left of the bitmap's end.
  int darkBefore = 0, darkAfter = 0;
  for (int y = file.top; y < file.bottom; ++y)
    for (int x = file.left; x < file.right; ++x) {
      COLORREF c = TestReadScreenPixel(x, y);
      bool dark = GetRValue(c) + GetGValue(c) + GetBValue(c) < 300 && c != RGB(0, 0, 255);
      (x < file.left + 23 ? darkBefore : darkAfter) += dark;
    }
  EXPECT_EQ(darkBefore, 0);
  EXPECT_GT(darkAfter, 10);
  SetMenu(Owner, nullptr);
  DestroyMenu(Bar);
  DeleteObject(blue);
}

}  // namespace
