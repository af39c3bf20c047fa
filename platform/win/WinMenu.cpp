// Menu handles and their items. Menus live in one table of the process
// behind a lock, as window handles do; handles are never reused, so that a
// stale one answers as bad instead of reaching another menu.
#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/win/LastError.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WinMessages.h"

namespace {

struct TMenuItem {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  HMENU sub = nullptr;
  ULONG_PTR data = 0;
  String text;
  HBITMAP bitmap = nullptr, checked = nullptr, unchecked = nullptr;
};

struct TMenu {
  bool popup = false;
  std::vector<TMenuItem> items;
};

struct TMenuTable {
  std::recursive_mutex lock;
  std::unordered_map<HMENU, std::unique_ptr<TMenu>> menus;
  uintptr_t next = 0x70000;
};

TMenuTable& Table() {
  static auto* t = new TMenuTable;  // lives to the end, as the window table does
  return *t;
}

using TLock = std::lock_guard<std::recursive_mutex>;

TMenu* Get(HMENU h) {
  auto& m = Table().menus;
  auto it = m.find(h);
  if (it == m.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

struct TPlace {
  TMenu* menu = nullptr;
  size_t index = 0;
};

// By position in this menu, or by command id in it and its sub-menus,
// depth first as the system searches.
TPlace Locate(TMenu* m, UINT item, bool byPos) {
  if (!m) return {};
  if (byPos) return item < m->items.size() ? TPlace{m, item} : TPlace{};
  for (size_t i = 0; i < m->items.size(); ++i) {
    const TMenuItem& it = m->items[i];
    if (it.sub) {
      if (TPlace p = Locate(Get(it.sub), item, false); p.menu) return p;
    } else if (it.id == item) {
      return {m, i};
    }
  }
  return {};
}

TPlace Locate(HMENU h, UINT item, UINT flags) { return Locate(Get(h), item, (flags & MF_BYPOSITION) != 0); }

HMENU Make(bool popup) {
  TLock l(Table().lock);
  auto h = reinterpret_cast<HMENU>(Table().next);
  Table().next += 4;
  auto m = std::make_unique<TMenu>();
  m->popup = popup;
  Table().menus[h] = std::move(m);
  return h;
}

void Destroy(HMENU h) {
  auto& all = Table().menus;
  auto it = all.find(h);
  if (it == all.end()) return;
  std::unique_ptr<TMenu> m = std::move(it->second);
  all.erase(it);
  for (auto& item : m->items)
    if (item.sub) Destroy(item.sub);
}

// The item an AppendMenu/InsertMenu call describes.
bool ItemFromFlags(UINT flags, UINT_PTR id, LPCWSTR text, TMenuItem& out) {
  out = TMenuItem{};
  if (flags & MF_SEPARATOR) {
    out.type = MFT_SEPARATOR;
  } else if (flags & MF_OWNERDRAW) {
    out.type = MFT_OWNERDRAW;
    out.data = reinterpret_cast<ULONG_PTR>(text);
  } else if (text) {
    out.text = text;
  }
  out.type |= flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  out.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  if (flags & MF_POPUP) {
    auto sub = reinterpret_cast<HMENU>(id);
    if (!Get(sub)) return false;
    out.sub = sub;
  } else {
    out.id = static_cast<UINT>(id);
  }
  return true;
}

bool Insert(HMENU h, UINT pos, bool byPos, TMenuItem item) {
  TMenu* m = Get(h);
  if (!m) return false;
  if (byPos) {
    m->items.insert(m->items.begin() + std::min<size_t>(pos, m->items.size()), std::move(item));
    return true;
  }
  TPlace p = Locate(m, pos, false);
  // By command with no such command, the item goes at the end, as on Windows.
  if (!p.menu) {
    m->items.push_back(std::move(item));
    return true;
  }
  p.menu->items.insert(p.menu->items.begin() + static_cast<ptrdiff_t>(p.index), std::move(item));
  return true;
}

void Apply(TMenuItem& it, const MENUITEMINFOW& mi) {
  if (mi.fMask & MIIM_TYPE) {
    // The old mask sets the type and, for a string item, its text.
    it.type = mi.fType;
    if (!(mi.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)))
      it.text = mi.dwTypeData ? String(mi.dwTypeData) : String();
    else if (mi.fType & MFT_BITMAP)
      it.bitmap = reinterpret_cast<HBITMAP>(mi.dwTypeData);
  }
  if (mi.fMask & MIIM_FTYPE) it.type = mi.fType;
  if (mi.fMask & MIIM_STRING) it.text = mi.dwTypeData ? String(mi.dwTypeData) : String();
  if (mi.fMask & MIIM_STATE) it.state = mi.fState;
  if (mi.fMask & MIIM_ID) it.id = mi.wID;
  if (mi.fMask & MIIM_SUBMENU) it.sub = mi.hSubMenu;
  if (mi.fMask & MIIM_CHECKMARKS) {
    it.checked = mi.hbmpChecked;
    it.unchecked = mi.hbmpUnchecked;
  }
  if (mi.fMask & MIIM_DATA) it.data = mi.dwItemData;
  if (mi.fMask & MIIM_BITMAP) it.bitmap = mi.hbmpItem;
}

bool BadInfo(const MENUITEMINFOW* mi) {
  if (mi && mi->cbSize == sizeof(MENUITEMINFOW)) return false;
  SetLastError(ERROR_INVALID_PARAMETER);
  return true;
}

}  // namespace

HMENU CreateMenu() { return Make(false); }
HMENU CreatePopupMenu() { return Make(true); }

BOOL DestroyMenu(HMENU h) {
  TLock l(Table().lock);
  if (!Get(h)) return FALSE;
  Destroy(h);
  return TRUE;
}

BOOL IsMenu(HMENU h) {
  TLock l(Table().lock);
  return Table().menus.count(h) ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU h, UINT flags, UINT_PTR id, LPCWSTR text) {
  TLock l(Table().lock);
  TMenu* m = Get(h);
  TMenuItem item;
  if (!m || !ItemFromFlags(flags, id, text, item)) return FALSE;
  m->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenu(HMENU h, UINT pos, UINT flags, UINT_PTR id, LPCWSTR text) {
  TLock l(Table().lock);
  TMenuItem item;
  if (!Get(h) || !ItemFromFlags(flags, id, text, item)) return FALSE;
  return Insert(h, pos, (flags & MF_BYPOSITION) != 0, std::move(item)) ? TRUE : FALSE;
}

BOOL InsertMenuItem(HMENU h, UINT pos, BOOL byPos, const MENUITEMINFOW* mi) {
  if (BadInfo(mi)) return FALSE;
  TLock l(Table().lock);
  if (!Get(h) || ((mi->fMask & MIIM_SUBMENU) && mi->hSubMenu && !Get(mi->hSubMenu))) return FALSE;
  TMenuItem item;
  Apply(item, *mi);
  return Insert(h, pos, byPos != 0, std::move(item)) ? TRUE : FALSE;
}

BOOL SetMenuItemInfo(HMENU h, UINT pos, BOOL byPos, const MENUITEMINFOW* mi) {
  if (BadInfo(mi)) return FALSE;
  TLock l(Table().lock);
  TPlace p = Locate(h, pos, byPos ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!p.menu) return FALSE;
  if ((mi->fMask & MIIM_SUBMENU) && mi->hSubMenu && !Get(mi->hSubMenu)) return FALSE;
  Apply(p.menu->items[p.index], *mi);
  return TRUE;
}

BOOL GetMenuItemInfo(HMENU h, UINT pos, BOOL byPos, MENUITEMINFOW* mi) {
  if (BadInfo(mi)) return FALSE;
  TLock l(Table().lock);
  TPlace p = Locate(h, pos, byPos ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!p.menu) return FALSE;
  const TMenuItem& it = p.menu->items[p.index];
  bool text = (mi->fMask & MIIM_STRING) ||
              ((mi->fMask & MIIM_TYPE) && !(it.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)));
  if (mi->fMask & (MIIM_TYPE | MIIM_FTYPE)) mi->fType = it.type;
  if (mi->fMask & MIIM_STATE) mi->fState = it.state;
  if (mi->fMask & MIIM_ID) mi->wID = it.id;
  if (mi->fMask & MIIM_SUBMENU) mi->hSubMenu = it.sub;
  if (mi->fMask & MIIM_CHECKMARKS) {
    mi->hbmpChecked = it.checked;
    mi->hbmpUnchecked = it.unchecked;
  }
  if (mi->fMask & MIIM_DATA) mi->dwItemData = it.data;
  if (mi->fMask & MIIM_BITMAP) mi->hbmpItem = it.bitmap;
  if ((mi->fMask & MIIM_TYPE) && !text) {
    // The old mask answers for an item of another kind with what stands in
    // for its text: a bitmap item's bitmap, and no length.
    if (it.type & MFT_BITMAP) mi->dwTypeData = reinterpret_cast<LPWSTR>(it.bitmap);
    mi->cch = 0;
  }
  if (text) {
    if (mi->dwTypeData && mi->cch > 0) {
      size_t n = std::min<size_t>(it.text.size(), mi->cch - 1);
      std::copy_n(it.text.data(), n, mi->dwTypeData);
      mi->dwTypeData[n] = 0;
    }
    mi->cch = static_cast<UINT>(it.text.size());
  }
  return TRUE;
}

namespace {
BOOL Take(HMENU h, UINT pos, UINT flags, bool destroy) {
  TLock l(Table().lock);
  TPlace p = Locate(h, pos, flags);
  if (!p.menu) return FALSE;
  HMENU sub = p.menu->items[p.index].sub;
  p.menu->items.erase(p.menu->items.begin() + static_cast<ptrdiff_t>(p.index));
  if (destroy && sub) Destroy(sub);
  return TRUE;
}
}  // namespace

BOOL RemoveMenu(HMENU h, UINT pos, UINT flags) { return Take(h, pos, flags, false); }
BOOL DeleteMenu(HMENU h, UINT pos, UINT flags) { return Take(h, pos, flags, true); }

int GetMenuItemCount(HMENU h) {
  TLock l(Table().lock);
  TMenu* m = Get(h);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int pos) {
  TLock l(Table().lock);
  TPlace p = Locate(h, static_cast<UINT>(pos), MF_BYPOSITION);
  if (!p.menu || pos < 0 || p.menu->items[p.index].sub) return static_cast<UINT>(-1);
  return p.menu->items[p.index].id;
}

HMENU GetSubMenu(HMENU h, int pos) {
  TLock l(Table().lock);
  TPlace p = Locate(h, static_cast<UINT>(pos), MF_BYPOSITION);
  return p.menu && pos >= 0 ? p.menu->items[p.index].sub : nullptr;
}

UINT GetMenuState(HMENU h, UINT item, UINT flags) {
  TLock l(Table().lock);
  TPlace p = Locate(h, item, flags);
  if (!p.menu) return static_cast<UINT>(-1);
  const TMenuItem& it = p.menu->items[p.index];
  UINT s = (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT)) |
           (it.type & (MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW | MF_RIGHTJUSTIFY));
  if (it.sub) {
    TMenu* sub = Get(it.sub);
    s |= MF_POPUP | (static_cast<UINT>(sub ? std::min<size_t>(sub->items.size(), 255) : 0) << 8);
  }
  return s;
}

int GetMenuString(HMENU h, UINT item, LPWSTR buf, int max, UINT flags) {
  TLock l(Table().lock);
  TPlace p = Locate(h, item, flags);
  if (!p.menu) return 0;
  const String& t = p.menu->items[p.index].text;
  if (!buf || max <= 0) return static_cast<int>(t.size());
  int n = std::min<int>(static_cast<int>(t.size()), max - 1);
  std::copy_n(t.data(), n, buf);
  buf[n] = 0;
  return n;
}

DWORD CheckMenuItem(HMENU h, UINT item, UINT check) {
  TLock l(Table().lock);
  TPlace p = Locate(h, item, check);
  if (!p.menu) return static_cast<DWORD>(-1);
  UINT& s = p.menu->items[p.index].state;
  DWORD old = s & MF_CHECKED;
  s = (s & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU h, UINT item, UINT enable) {
  TLock l(Table().lock);
  TPlace p = Locate(h, item, enable);
  if (!p.menu) return -1;
  UINT& s = p.menu->items[p.index].state;
  UINT old = s & (MF_GRAYED | MF_DISABLED);
  s = (s & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(old);
}

BOOL CheckMenuRadioItem(HMENU h, UINT first, UINT last, UINT check, UINT flags) {
  TLock l(Table().lock);
  bool byPos = (flags & MF_BYPOSITION) != 0;
  TPlace a = Locate(h, first, flags), b = Locate(h, last, flags), c = Locate(h, check, flags);
  // The range lies in one menu: where its first item is.
  if (!a.menu || !b.menu || a.menu != b.menu || (!byPos && c.menu && c.menu != a.menu)) return FALSE;
  size_t from = std::min(a.index, b.index), to = std::max(a.index, b.index);
  bool found = false;
  for (size_t i = from; i <= to; ++i) {
    TMenuItem& it = a.menu->items[i];
    if (it.sub) continue;
    bool on = byPos ? i == check : it.id == check;
    if (on) {
      it.type |= MFT_RADIOCHECK;
      it.state |= MFS_CHECKED;
      found = true;
    } else {
      // The others of the group lose both the check and the radio mark.
      it.type &= ~MFT_RADIOCHECK;
      it.state &= ~MFS_CHECKED;
    }
  }
  return found ? TRUE : FALSE;
}

BOOL SetMenuDefaultItem(HMENU h, UINT item, UINT byPos) {
  TLock l(Table().lock);
  TMenu* m = Get(h);
  if (!m) return FALSE;
  // By command the item may stand in a sub-menu: the default is then that
  // menu's, as every other lookup by command finds it there.
  TPlace p{m, static_cast<size_t>(-1)};
  if (item != static_cast<UINT>(-1)) {
    p = Locate(m, item, byPos != 0);
    if (!p.menu) return FALSE;
  }
  for (size_t i = 0; i < p.menu->items.size(); ++i) {
    UINT& s = p.menu->items[i].state;
    s = i == p.index ? (s | MFS_DEFAULT) : (s & ~MFS_DEFAULT);
  }
  return TRUE;
}

UINT GetMenuDefaultItem(HMENU h, UINT byPos, UINT flags) {
  TLock l(Table().lock);
  TMenu* m = Get(h);
  if (!m) return static_cast<UINT>(-1);
  for (size_t i = 0; i < m->items.size(); ++i) {
    const TMenuItem& it = m->items[i];
    if (!(it.state & MFS_DEFAULT)) continue;
    if ((it.state & (MFS_GRAYED | MFS_DISABLED)) && !(flags & GMDI_USEDISABLED)) return static_cast<UINT>(-1);
    // Into the sub-menu it opens, when asked; one without a default of its
    // own answers with this item.
    if (it.sub && (flags & GMDI_GOINTOPOPUPS))
      if (UINT inner = GetMenuDefaultItem(it.sub, byPos, flags); inner != static_cast<UINT>(-1)) return inner;
    return byPos ? static_cast<UINT>(i) : it.id;
  }
  return static_cast<UINT>(-1);
}
