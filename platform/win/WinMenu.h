#pragma once
// Menus of the window system: menu bars and pop-up menus as handles, their
// items (strings, separators, sub-menus, checks and radio checks, enabled
// and default states), with the documented names and values. A menu is a
// handle of the process; DestroyMenu frees it and the sub-menus it holds.

#include "platform/win/WinTypes.h"

// Flags of AppendMenu, InsertMenu, CheckMenuItem, EnableMenuItem, GetMenuState
constexpr UINT MF_STRING = 0x0000, MF_BYCOMMAND = 0x0000, MF_BYPOSITION = 0x0400, MF_ENABLED = 0x0000,
               MF_GRAYED = 0x0001, MF_DISABLED = 0x0002, MF_UNCHECKED = 0x0000, MF_CHECKED = 0x0008,
               MF_POPUP = 0x0010, MF_MENUBARBREAK = 0x0020, MF_MENUBREAK = 0x0040, MF_HILITE = 0x0080,
               MF_OWNERDRAW = 0x0100, MF_SEPARATOR = 0x0800, MF_DEFAULT = 0x1000, MF_RIGHTJUSTIFY = 0x4000;

// MENUITEMINFO
constexpr UINT MFT_STRING = 0x0000, MFT_BITMAP = 0x0004, MFT_MENUBARBREAK = 0x0020, MFT_MENUBREAK = 0x0040,
               MFT_OWNERDRAW = 0x0100, MFT_RADIOCHECK = 0x0200, MFT_SEPARATOR = 0x0800,
               MFT_RIGHTJUSTIFY = 0x4000;
constexpr UINT MFS_ENABLED = 0x0000, MFS_GRAYED = 0x0003, MFS_DISABLED = 0x0003, MFS_UNCHECKED = 0x0000,
               MFS_CHECKED = 0x0008, MFS_UNHILITE = 0x0000, MFS_HILITE = 0x0080, MFS_DEFAULT = 0x1000;
constexpr UINT MIIM_STATE = 0x0001, MIIM_ID = 0x0002, MIIM_SUBMENU = 0x0004, MIIM_CHECKMARKS = 0x0008,
               MIIM_TYPE = 0x0010, MIIM_DATA = 0x0020, MIIM_STRING = 0x0040, MIIM_BITMAP = 0x0080,
               MIIM_FTYPE = 0x0100;

struct MENUITEMINFOW {
  UINT cbSize = sizeof(MENUITEMINFOW);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = nullptr;
  HBITMAP hbmpChecked = nullptr;
  HBITMAP hbmpUnchecked = nullptr;
  ULONG_PTR dwItemData = 0;
  LPWSTR dwTypeData = nullptr;
  UINT cch = 0;
  HBITMAP hbmpItem = nullptr;
};
using MENUITEMINFO = MENUITEMINFOW;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Frees the menu and, with it, every sub-menu it holds.
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);

// A string item's text is copied; "&" marks the accelerator and "\t" starts
// the shortcut text shown at the right. With MF_POPUP the id is the sub-menu.
BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
BOOL InsertMenuItem(HMENU hmenu, UINT item, BOOL fByPosition, const MENUITEMINFOW* lpmi);
BOOL SetMenuItemInfo(HMENU hmenu, UINT item, BOOL fByPositon, const MENUITEMINFOW* lpmii);
// With MIIM_STRING (or MIIM_TYPE for a string item) copies the text into
// dwTypeData, cut to cch - 1 characters, and sets cch to the full length;
// a nil dwTypeData asks only for the length. MIIM_TYPE for an item of
// another kind sets cch to 0 (and dwTypeData to a bitmap item's bitmap).
BOOL GetMenuItemInfo(HMENU hmenu, UINT item, BOOL fByPosition, MENUITEMINFOW* lpmii);
// RemoveMenu keeps the item's sub-menu for the caller; DeleteMenu frees it.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);

// -1 for a bad menu.
int GetMenuItemCount(HMENU hMenu);
// The command id; -1 (as UINT) for an item that opens a sub-menu or is not there.
UINT GetMenuItemID(HMENU hMenu, int nPos);
HMENU GetSubMenu(HMENU hMenu, int nPos);
// The item's MF_ state bits (for a sub-menu item with its item count in the
// high byte); -1 (as UINT) when it is not there.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int GetMenuString(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags);
// The previous state (MF_CHECKED or MF_UNCHECKED, MF_ENABLED or
// MF_GRAYED/MF_DISABLED), or -1 (as DWORD / BOOL) when there is no item.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
// Checks one item of the range with a radio mark and clears the others.
BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags);
// By command the item is looked for in the sub-menus too, and becomes the
// default of the menu it stands in; -1 clears the menu's default.
BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos);
constexpr UINT GMDI_USEDISABLED = 0x0001, GMDI_GOINTOPOPUPS = 0x0002;
// -1 (as UINT) when the menu has no default item, or (without
// GMDI_USEDISABLED) only a disabled one; GMDI_GOINTOPOPUPS answers with the
// default of the sub-menu a default item opens, where it has one.
UINT GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags);

// ---------------------------------------------------------------------------
// Pop-up menus on screen

constexpr UINT TPM_LEFTBUTTON = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_LEFTALIGN = 0x0000, TPM_CENTERALIGN = 0x0004,
               TPM_RIGHTALIGN = 0x0008, TPM_TOPALIGN = 0x0000, TPM_VCENTERALIGN = 0x0010,
               TPM_BOTTOMALIGN = 0x0020, TPM_NONOTIFY = 0x0080, TPM_RETURNCMD = 0x0100;
constexpr DWORD ERROR_POPUP_ALREADY_ACTIVE = 1446;
// WM_MENUSELECT's flag for a selection the mouse made; WM_MENUCHAR's answers
// in the high word of its result (the item's position in the low one).
constexpr UINT MF_MOUSESELECT = 0x8000;
constexpr WORD MNC_IGNORE = 0, MNC_CLOSE = 1, MNC_EXECUTE = 2, MNC_SELECT = 3;

struct TPMPARAMS {
  UINT cbSize = sizeof(TPMPARAMS);
  RECT rcExclude;
};

// Shows the menu at (x, y) on the screen and tracks the mouse and keyboard
// until an item is chosen or the menu is left: Escape, a press outside it,
// Alt or F10, EndMenu, or the owner's end. The owner gets WM_ENTERMENULOOP,
// WM_INITMENU, WM_INITMENUPOPUP for each level before it shows,
// WM_MENUSELECT as the selection moves (with MF_MOUSESELECT when the mouse
// moved it), WM_MENUCHAR for a character no item has as its accelerator,
// WM_ENTERIDLE while no input waits, WM_UNINITMENUPOPUP, WM_MENUSELECT with
// 0xFFFF and WM_EXITMENULOOP; then the chosen command is posted as
// WM_COMMAND, or with TPM_RETURNCMD answered instead (0 for none).
// TPM_NONOTIFY keeps back all but the menu loop's entry, exit and idle. One menu tracks at
// a time on a thread.
BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, const TPMPARAMS* lptpm);
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);
// Ends the menu tracking on this thread, choosing nothing.
BOOL EndMenu();
// The screen rectangle of an item of a menu that is open now.
BOOL GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem);
