// Menus of the class library. Each item with sub-items keeps a menu handle
// of the window layer, and a menu's root item the menu's own handle (a bar
// for a main menu); whenever something shown changes, the handles from the
// root down are filled afresh from the visible items, so that they never
// drift from the items. Pop-up menus are tracked with a hidden window of
// this unit as their owner, which takes their WM_COMMAND once the loop is
// over and clicks the item then.

#include "platform/vcl/Menus.h"

#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/internal/Controls.h"

namespace {

// Command numbers of live items; 0 is never given out.
std::vector<bool>& UsedCommands() {
  // The index is the command number. With 0x10000 entries any Word is a valid index, so
  // ReleaseCommand needs no range check.
  static auto* used = new std::vector<bool>(0x10000, false);  // lives to the end, as the menu table does
  return *used;
}

// Searches from behind the number given last, so a number that is given and soon released is among
// the last to come round again while others are free.
Word UniqueCommand() {
  static size_t next = 1;
  auto& used = UsedCommands();
  for (size_t k = 1; k < used.size(); ++k) {
    // The remainder runs from 0 to 65534 and the added 1 moves it to 1 to 65535, so entry 0 is
    // never reached and the search wraps round the whole range once.
    size_t i = (next + k - 1) % (used.size() - 1) + 1;
    if (!used[i]) {
      used[i] = true;
      next = i + 1;
      return static_cast<Word>(i);
    }
  }
  return 0;  // every number is taken: the item gets no command
}

// An item that got no command carries 0, which must not be marked as free.
void ReleaseCommand(Word command) {
  if (command) UsedCommands()[command] = false;
}

void RaiseMenuError(const String& text) { throw EMenuError(text); }

// An item's picture for the window layer, which draws an item bitmap as it
// is: 32 bits, alpha premultiplied. `draw` paints the picture twice, over
// black and over white; where the two differ the background shows through,
// so that masks, alpha images and the image list's disabled drawing all
// leave the menu's own background (and its highlight) around the picture.
// Nil when nothing was drawn.
HBITMAP MenuPicture(Integer width, Integer height, const std::function<void(TCanvas*)>& draw) {
  // Image lists and bitmaps without a size end here, before any bitmap is made for them.
  if (width <= 0 || height <= 0) return nullptr;
  TOwned<TBitmap> over[2] = {MakeOwned<TBitmap>(), MakeOwned<TBitmap>()};
  for (int k = 0; k < 2; ++k) {
    over[k]->SetPixelFormat(pf32bit);
    over[k]->SetSize(width, height);
    TCanvas* c = over[k]->Canvas();
    c->Brush()->SetColor(k == 0 ? clBlack : clWhite);
    c->FillRect(Rect(0, 0, width, height));
    draw(c);
  }
  TOwned<TBitmap> out = MakeOwned<TBitmap>();
  out->SetPixelFormat(pf32bit);
  out->SetSize(width, height);
  bool any = false;
  for (Integer y = 0; y < height; ++y) {
    const auto* black = static_cast<const uint32_t*>(over[0]->ScanLine(y));
    const auto* white = static_cast<const uint32_t*>(over[1]->ScanLine(y));
    auto* px = static_cast<uint32_t*>(out->ScanLine(y));
    for (Integer x = 0; x < width; ++x) {
      int through = 0;  // how much of the background shows, summed over the channels
      for (int shift = 0; shift < 24; shift += 8)
        through += std::max(0, static_cast<int>((white[x] >> shift) & 0xFF) - static_cast<int>((black[x] >> shift) & 0xFF));
      // The picture over black gives colour times alpha, over white the same plus what is left of
      // 255. Half-transparent red reads (128,0,0) and (255,127,127): each channel differs by 127,
      // the sum is 381, (381+1)/3 is 127 and alpha becomes 128. Equal pixels give 255, black
      // against white gives 0.
      uint32_t alpha = static_cast<uint32_t>(255 - std::min(255, (through + 1) / 3));
      uint32_t v = alpha << 24;
      // The pixel over black is already premultiplied. A premultiplied channel may not exceed its
      // alpha, so rounding in the drawing is cut off here. The red of the example above ends as
      // 0x80800000.
      for (int shift = 0; shift < 24; shift += 8) v |= std::min<uint32_t>((black[x] >> shift) & 0xFF, alpha) << shift;
      px[x] = v;
      any |= alpha != 0;
    }
  }
  // The handle passes to the caller, who deletes it; UpdatePicture does so for the items. When
  // nothing was drawn, the bitmap goes away with `out`.
  return any ? out->ReleaseHandle() : nullptr;
}

// --- The window pop-up menus report to ----------------------------------------

std::vector<TPopupMenu*>* gPopupMenus = nullptr;
// Made on first use by PopupWindow and destroyed in FinalizeMenusUnit.
HWND gPopupWindow = nullptr;

// Compares the pointer without following it, so it may be asked about a menu that has been freed.
bool Listed(TPopupMenu* menu) {
  return gPopupMenus && std::find(gPopupMenus->begin(), gPopupMenus->end(), menu) != gPopupMenus->end();
}

// The item a WM_MENUSELECT names: a sub-menu's item by its position in the
// menu it stands in, any other by its command.
TMenuItem* SelectedItem(TMenu* menu, WPARAM wp, LPARAM lp) {
  // Flags of 0xFFFF with no menu handle are the system's way of saying that the menu was closed,
  // so no item is selected.
  if (HIWORD(wp) == 0xFFFF && lp == 0) return nullptr;
  if (HIWORD(wp) & MF_POPUP) {
    // With MF_POPUP the low word is a position, which counts the visible entries of the handle and
    // not FItems. It is therefore turned into the sub-menu's handle first and the item looked up
    // by that.
    HMENU sub = GetSubMenu(reinterpret_cast<HMENU>(lp), LOWORD(wp));
    return sub ? menu->FindItem(reinterpret_cast<NativeUInt>(sub), fkHandle) : nullptr;
  }
  return menu->FindItem(LOWORD(wp), fkCommand);
}

// One window serves all pop-up menus, so the message itself does not tell which menu it belongs
// to. Command numbers and menu handles are unique among live items, and that lets the walk find
// the right one.
LRESULT PopupWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND || msg == WM_INITMENUPOPUP || msg == WM_MENUSELECT) {
    // A handler may free menus (its own too): each is asked only while it
    // is still there, and the first that knows the message ends the walk.
    std::vector<TPopupMenu*> menus = gPopupMenus ? *gPopupMenus : std::vector<TPopupMenu*>();
    // The walk runs over a copy of the list because a handler may create or free pop-up menus,
    // which changes gPopupMenus and would invalidate its iterators.
    for (TPopupMenu* menu : menus) {
      if (!Listed(menu)) continue;
      try {
        if (msg == WM_COMMAND) {
          // A high word of 0 marks a command chosen from a menu; accelerators and control
          // notifications use other values and go on to DefWindowProc.
          if (HIWORD(wp) == 0 && menu->DispatchCommand(LOWORD(wp))) return 0;
        } else if (msg == WM_INITMENUPOPUP) {
          if (menu->DispatchPopup(reinterpret_cast<HMENU>(wp))) return 0;
        } else if (TMenuItem* item = SelectedItem(menu, wp, lp); item || HIWORD(wp) == 0xFFFF) {
          if (Application()) Application()->SetHint(item ? vcl_detail::LongHint(item->Hint()) : String());
          return 0;
        }
      } catch (...) {
        // An exception of a handler is reported by the application and the message then counts as
        // handled, so that it does not travel on through the window procedure. Without an
        // application object it is passed on to the caller.
        if (Application())
          Application()->HandleException(menu);
        else
          throw;
        return 0;
      }
    }
  }
  return DefWindowProc(h, msg, wp, lp);
}

HWND PopupWindow() {
  // The window may have been destroyed behind the unit's back, so the stored handle is tested and
  // a new window made if it is gone.
  if (gPopupWindow && IsWindow(gPopupWindow)) return gPopupWindow;
  gPopupWindow = vcl_detail::CreateUtilityWindow(u"TPopupList", PopupWindowProc);
  return gPopupWindow;
}

// The modal loop's key names, by virtual key.
struct TKeyName {
  // A run of consecutive virtual keys, both ends included; Names is indexed by the key's distance
  // from First.
  Word First, Last;
  const char16_t* Names[9];
};
// The longest run, VK_SPACE (0x20) to VK_DOWN (0x28), fills all nine names. VK_HOME is 0x24, so
// its index is 4 and its name Home. A name put in or left out within a run would shift the ones
// behind it.
constexpr TKeyName kKeyNames[] = {
    {VK_BACK, VK_TAB, {u"BkSp", u"Tab"}},
    {VK_RETURN, VK_RETURN, {u"Enter"}},
    {VK_ESCAPE, VK_ESCAPE, {u"Esc"}},
    {VK_SPACE, VK_DOWN, {u"Space", u"PgUp", u"PgDn", u"End", u"Home", u"Left", u"Up", u"Right", u"Down"}},
    {VK_INSERT, VK_DELETE, {u"Ins", u"Del"}},
};

// Gives the text of a key without modifiers, or an empty string if it has none. ShortCutToText
// writes these names and TextToShortCut compares against them, so a change here alters both
// directions alike.
String KeyName(Word key) {
  for (const TKeyName& k : kKeyNames)
    if (key >= k.First && key <= k.Last) return k.Names[key - k.First];
  if (key >= '0' && key <= '9') return String(1, static_cast<Char>(key));
  if (key >= 'A' && key <= 'Z') return String(1, static_cast<Char>(key));
  // A numeric pad digit reads like the one of the digit row. TextToShortCut searches upwards and
  // so takes "5" as the row's key 0x35, which comes before the pad's 0x65.
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return String(1, static_cast<Char>(u'0' + key - VK_NUMPAD0));
  if (key >= VK_F1 && key <= VK_F24) return u"F" + IntToStr(key - VK_F1 + 1);
  // Remaining keys are named by the keyboard layout. GetKeyNameText expects the scan code from bit
  // 16 upwards, as in the LParam of a key message, hence the shift.
  UINT scan = MapVirtualKey(key, MAPVK_VK_TO_VSC);
  if (!scan) return String();
  WCHAR buf[64] = {};
  int n = GetKeyNameText(static_cast<LONG>(scan << 16), buf, 64);
  return n > 0 ? String(buf, static_cast<size_t>(n)) : String();
}

// The order here is the order in which ShortCutToText writes the prefixes: Shift, Ctrl and Alt
// together with A give "Shift+Ctrl+Alt+A".
constexpr struct {
  TShortCut Bit;
  const char16_t* Name;
} kShiftNames[] = {{scShift, u"Shift+"}, {scCtrl, u"Ctrl+"}, {scAlt, u"Alt+"}};

}  // namespace

// An index outside the list gives nil, so callers may pass -1 for "no image". The bitmap returned
// belongs to the caller.
HBITMAP MenuImagePicture(TCustomImageList* images, Integer index, bool enabled) {
  if (!images || index < 0 || index >= images->Count()) return nullptr;
  return MenuPicture(images->Width(), images->Height(),
                     [&](TCanvas* c) { images->Draw(c, 0, 0, index, enabled); });
}

// ---------------------------------------------------------------------------
// Shortcuts

TShortCut ShortCut(Word key, TShiftState shift) {
  // The key takes the low byte and the modifier bits lie above it; a larger key code would run
  // into them and is answered with 0, no shortcut.
  if (key & 0xFF00) return 0;
  TShortCut result = key;
  if (shift.Contains(ssShift)) result |= scShift;
  if (shift.Contains(ssCtrl)) result |= scCtrl;
  if (shift.Contains(ssAlt)) result |= scAlt;
  return result;
}

// The reverse of ShortCut: the low byte is the key, and the bits above it become shift states.
void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift) {
  key = shortCut & 0xFF;
  shift = TShiftState();
  if (shortCut & scShift) shift.Include(ssShift);
  if (shortCut & scCtrl) shift.Include(ssCtrl);
  if (shortCut & scAlt) shift.Include(ssAlt);
}

String ShortCutToText(TShortCut shortCut) {
  String name = KeyName(shortCut & 0xFF);
  // Modifiers without a nameable key are not a shortcut, so no bare "Ctrl+" is given out.
  if (name.empty()) return String();
  String result;
  for (const auto& s : kShiftNames)
    if (shortCut & s.Bit) result += s.Name;
  return result + name;
}

// Takes off modifier prefixes until none is left, in whatever order and letter case they come, and
// then looks for a key named like the rest. "^Shift+F5" yields scCtrl, then scShift, and leaves
// "F5", which is key 0x74. Text that names no key gives 0, even after valid prefixes.
TShortCut TextToShortCut(const String& text) {
  String rest = text;
  TShortCut shift = 0;
  // Another round follows as long as a prefix was found, because the table's order need not be
  // that of the text: in "Alt+Shift+X" the first round takes Alt+ and the second Shift+.
  for (bool found = true; found;) {
    found = false;
    // "^" is an older way of writing Ctrl+.
    if (rest.size() > 1 && rest[0] == u'^') {
      shift |= scCtrl;
      rest = rest.substr(1);
      found = true;
    }
    for (const auto& s : kShiftNames) {
      String name = s.Name;
      // The text must be longer than the prefix, so that at least one character is left to name
      // the key.
      if (rest.size() > name.size() && SameText(rest.substr(0, name.size()), name)) {
        shift |= s.Bit;
        rest = rest.substr(name.size());
        found = true;
      }
    }
  }
  if (rest.empty()) return 0;
  // Asks KeyName for each code from VK_BACK up; of several keys with the same name the lowest code
  // wins.
  for (Word key = 0x08; key <= 0xFF; ++key)
    if (String name = KeyName(key); !name.empty() && SameText(name, rest)) return static_cast<TShortCut>(key | shift);
  return 0;
}

// Takes out the marks of access keys and turns a doubled mark into one: "Save && E&xit" becomes
// "Save & Exit". A single mark at the very end is dropped.
String StripHotkey(const String& text) {
  String out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    else if (text[i] == u'&') continue;
    out += text[i];
  }
  return out;
}

Char GetHotkey(const String& text) {
  // The character as written; of several marks the last counts.
  Char key = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u'&') {
      // A doubled mark stands for the character itself and marks no key. Stepping over its second
      // half keeps that from being read as a new mark: "A&&B" has no hotkey, "A&&B&c" has c.
      if (text[i + 1] != u'&') key = text[i + 1];
      ++i;
    }
  return key;
}

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {
  // The bitmap exists from the start, empty, so that UpdatePicture and IsBitmapStored can ask it
  // without testing for nil.
  FBitmap.reset(NewObject<TBitmap>());
  // The number stays with the item for life, however often the menu is filled afresh, and is
  // released in the destructor.
  FCommand = UniqueCommand();
}

TMenuItem::~TMenuItem() {
  FActionLink.reset();
  FBitmap.reset();
  FSubMenuImagesLink.reset();
  // The menu merely refers to an item's bitmap; the item owns it.
  if (FPicture) DeleteObject(FPicture);
  ReleaseCommand(FCommand);
}

// Leaves the parent first, so that the parent's menu is filled again without this item while it is
// still whole. The sub-items follow: each takes itself out of FItems in its own BeforeDestruction,
// which is what ends the loop over them.
void TMenuItem::BeforeDestruction() {
  if (FParent) FParent->Remove(this);
  TComponent::BeforeDestruction();
  while (!FItems.empty()) FreeObject(FItems.back());
  if (FHandle) {
    while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
    // Entries are taken out beforehand because DestroyMenu would also destroy any sub-menu still
    // attached, and those handles belong to the sub-items.
    DestroyMenu(FHandle);
    FHandle = nullptr;
  }
}

void TMenuItem::SetCaption(const String& value) {
  // Like the other setters with this test, an unchanged value returns early, since MenuChanged
  // fills the whole menu again.
  if (FCaption == value) return;
  FCaption = value;
  MenuChanged();
}

void TMenuItem::SetChecked(bool value) {
  if (FChecked == value) return;
  FChecked = value;
  // Switching a radio item on clears the rest of its group; switching it off checks no other in
  // its place, so a group may have none checked.
  if (value && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

// Writes FChecked directly and not through SetChecked: the callers invoke MenuChanged afterwards,
// so one refill covers the whole group. Items of another group, and those that are not radio
// items, keep their check mark.
void TMenuItem::TurnSiblingsOff() {
  if (!FParent) return;
  for (TMenuItem* item : FParent->FItems)
    if (item != this && item->FRadioItem && item->FGroupIndex == FGroupIndex) item->FChecked = false;
}

void TMenuItem::SetEnabled(bool value) {
  if (FEnabled == value) return;
  FEnabled = value;
  MenuChanged();
}

void TMenuItem::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  MenuChanged();
}

void TMenuItem::SetDefault(bool value) {
  if (FDefault == value) return;
  // One default item a menu, as the window layer keeps it.
  if (value && FParent)
    for (TMenuItem* item : FParent->FItems) item->FDefault = false;
  FDefault = value;
  MenuChanged();
}

void TMenuItem::SetRadioItem(bool value) {
  if (FRadioItem == value) return;
  FRadioItem = value;
  // A checked item that becomes a radio item takes over its group at once.
  if (FChecked && value) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetGroupIndex(Byte value) {
  if (FGroupIndex == value) return;
  FGroupIndex = value;
  // The rule of one checked item has to hold in the new group too: a checked radio item moved from
  // group 1 to 2 clears the checked radio item of group 2.
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged();
}

void TMenuItem::SetShortCut(TShortCut value) {
  if (FShortCut == value) return;
  FShortCut = value;
  MenuChanged();
}

void TMenuItem::SetImageIndex(Integer value) {
  if (FImageIndex == value) return;
  FImageIndex = value;
  MenuChanged();
}

void TMenuItem::SetBitmap(TBitmap* value) {
  // The item keeps its own bitmap object and has it take over the picture; FBitmap itself is not
  // replaced.
  FBitmap->Assign(value);
  MenuChanged();
}

// Tells the property table below whether there is a picture worth writing to a form file.
bool TMenuItem::IsBitmapStored() const { return !FBitmap->Empty(); }

// The free notification lets Notification clear the pointer when the list dies before the item.
// The registration with the former list has to go first, while FSubMenuImages still points to it.
void TMenuItem::SetSubMenuImages(TCustomImageList* value) {
  if (FSubMenuImages == value) return;
  if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
  FSubMenuImages = value;
  if (value) value->FreeNotification(this);
  FollowImages(FSubMenuImagesLink, value, [this](TObject*) { MenuChanged(); });
  MenuChanged();
}

void TMenuItem::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FSubMenuImages) {
    // The link is cut before the pointer is cleared, and the refill comes last, so that
    // GetImageList no longer finds the list that is going away.
    FollowImages(FSubMenuImagesLink, nullptr, nullptr);
    FSubMenuImages = nullptr;
    MenuChanged();
  }
}

// The nearest list above the item wins. The search begins at the parent because an item's own
// SubMenuImages is meant for its sub-items, and it ends at the root with the list of the menu.
TCustomImageList* TMenuItem::GetImageList() const {
  for (const TMenuItem* p = FParent; p; p = p->FParent) {
    if (p->FSubMenuImages) return p->FSubMenuImages;
    if (p->FMenu) return p->FMenu->Images();
  }
  return nullptr;
}

// Called from AppendTo, when the menu being filled has already lost its old entries, so the bitmap
// deleted here is no longer shown there.
void TMenuItem::UpdatePicture() {
  if (FPicture) DeleteObject(FPicture);
  FPicture = nullptr;
  if (IsLine()) return;
  // The image list's image first, else the bitmap (transparent where its
  // bottom-left colour is); a disabled item shows it greyed, as the image
  // list draws disabled images.
  TCustomImageList* list = GetImageList();
  // An index beyond the list is treated like none and lets the item's own bitmap step in.
  if (list && FImageIndex >= 0 && FImageIndex < list->Count()) {
    FPicture = MenuImagePicture(list, FImageIndex, FEnabled);
  } else if (!FBitmap->Empty()) {
    // An image list of one picture, made for this call, supplies the masking and the disabled look
    // that a plain bitmap lacks.
    TOwned<TCustomImageList> one(TCustomImageList::CreateSize(FBitmap->Width(), FBitmap->Height()));
    if (one->AddMasked(FBitmap.get(), FBitmap->TransparentColor()) >= 0)
      FPicture = MenuPicture(one->Width(), one->Height(), [&](TCanvas* c) { one->Draw(c, 0, 0, 0, FEnabled); });
  }
}

void TMenuItem::Click() {
  // Tested here so that it holds for all ways in: window messages, shortcuts and calls from the
  // program.
  if (!FEnabled) return;
  // A copy: the handler may free the item, and with it OnClick.
  TNotifyEvent handler = OnClick;
  // OnClick takes precedence: an item with both a handler and an action does not execute the
  // action here, so the handler has to do that itself if it is wanted.
  if (handler)
    handler(this);
  else if (FActionLink)
    FActionLink->Execute(this);
}

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// Taking the action away drops the link but leaves the item with the values it got from the
// action.
void TMenuItem::SetAction(TBasicAction* value) {
  if (!value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink.reset(NewObject<TMenuActionLink>(static_cast<TObject*>(this)));
  FActionLink->SetAction(value);
  // An action read from a form file meets an item that may have been given
  // values of its own: those stay.
  ActionChange(value, value->ComponentState().Contains(csLoading));
}

// With checkDefaults set, the action supplies just what the item has not been given: a caption
// "Open" stays, while an ImageIndex still at -1 is taken over. Without it all values are
// overwritten. The setters refill the menu for every value that really changes.
void TMenuItem::ActionChange(TObject* sender, bool checkDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(sender);
  if (!action) return;
  if (!checkDefaults || FCaption.empty()) SetCaption(action->Caption());
  if (!checkDefaults || !FChecked) SetChecked(action->Checked());
  if (!checkDefaults || FEnabled) SetEnabled(action->Enabled());
  if (!checkDefaults || FGroupIndex == 0) SetGroupIndex(static_cast<Byte>(action->GroupIndex()));
  if (!checkDefaults || FHint.empty()) SetHint(action->Hint());
  if (!checkDefaults || FImageIndex == -1) SetImageIndex(action->ImageIndex());
  if (!checkDefaults || FShortCut == 0) SetShortCut(action->ShortCut());
  if (!checkDefaults || FVisible) SetVisible(action->Visible());
}

// Lets the action bring its state up to date, which reaches the item through the link. Done before
// the item is shown or its shortcut is used.
void TMenuItem::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

void TMenuItem::InitiateActions() {
  // By position: an update may change the items.
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->InitiateAction();
}

TMenuItem* TMenuItem::Items(Integer index) const {
  // RaiseMenuError throws, so the access below sees valid positions only. Delete relies on this
  // check too.
  if (index < 0 || index >= Count()) RaiseMenuError(u"Menu index out of range");
  return FItems[static_cast<size_t>(index)];
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

// All tests come before the first change, so a refused item leaves both sides as they were. An
// index equal to Count() appends; nil is ignored.
void TMenuItem::Insert(Integer index, TMenuItem* item) {
  if (!item) return;
  if (item->FParent) RaiseMenuError(u"Menu inserted twice");
  // Starts with this item itself, so adding an item to itself is refused as well. A ring of
  // parents would keep the loops that climb to the root from ending.
  for (TMenuItem* p = this; p; p = p->FParent)
    if (p == item) RaiseMenuError(u"A menu item cannot stand among its own sub-items");
  if (index < 0 || index > Count()) RaiseMenuError(u"Menu index out of range");
  FItems.insert(FItems.begin() + index, item);
  item->FParent = this;
  MenuChanged();
}

// Takes the item out without freeing it; it may be inserted elsewhere afterwards. Clear is the one
// that frees.
void TMenuItem::Delete(Integer index) {
  TMenuItem* item = Items(index);
  FItems.erase(FItems.begin() + index);
  item->FParent = nullptr;
  MenuChanged();
}

void TMenuItem::Remove(TMenuItem* item) {
  Integer i = IndexOf(item);
  // Being asked to remove an item that is not a direct sub-item is an error, not a silent no-op.
  if (i < 0) RaiseMenuError(u"Sub-menu is not in menu");
  Delete(i);
}

// Each item freed takes itself out of FItems on the way, so the last one is fetched anew each time
// round.
void TMenuItem::Clear() {
  while (!FItems.empty()) FreeObject(FItems.back());
}

Integer TMenuItem::IndexOf(TMenuItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

// Looks at the direct sub-items, without regard to letter case and access key marks: "open" finds
// "&Open".
TMenuItem* TMenuItem::Find(const String& caption) const {
  const String wanted = StripHotkey(caption);
  for (TMenuItem* item : FItems)
    if (SameText(StripHotkey(item->FCaption), wanted)) return item;
  return nullptr;
}

void TMenuItem::SetMenuIndex(Integer value) {
  if (!FParent) return;
  TMenuItem* parent = FParent;
  Integer count = parent->Count();
  // Positions out of range go to the nearest end rather than raising an error, unlike in Insert.
  value = std::clamp<Integer>(value, 0, count - 1);
  if (value == MenuIndex()) return;
  parent->FItems.erase(parent->FItems.begin() + MenuIndex());
  // The position counts in the list without the item, which makes it the final one: moving A to 2
  // in A, B, C, D leaves B, C, D and then gives B, C, A, D.
  parent->FItems.insert(parent->FItems.begin() + value, this);
  MenuChanged();
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* root = this;
  while (root->FParent) root = root->FParent;
  // Sub-items have no FMenu of their own; the constructor of TMenu sets it on the root item. An
  // item outside any menu yields nil.
  return root->FMenu;
}

// Searches depth first, an item before its sub-items, and returns the first match. The item asked
// is not tested itself, which is why DispatchPopup compares the root's handle separately.
TMenuItem* TMenuItem::FindItem(NativeUInt value, TFindItemKind kind) {
  for (TMenuItem* item : FItems) {
    // Items whose sub-menu was never made have a nil handle; the extra test keeps a search for 0
    // from matching them.
    bool hit = kind == fkCommand    ? item->FCommand == value
               : kind == fkHandle   ? item->FHandle && reinterpret_cast<NativeUInt>(item->FHandle) == value
                                    : item->FShortCut == value;
    if (hit) return item;
    if (TMenuItem* inner = item->FindItem(value, kind)) return inner;
  }
  return nullptr;
}

// Made on first demand and filled at once. Until then MenuChanged has nothing to fill, so building
// a menu in the program costs no handles.
HMENU TMenuItem::Handle() {
  // A bar goes with the window that showed it; then it is made anew.
  if (FHandle && !IsMenu(FHandle)) FHandle = nullptr;
  if (!FHandle) {
    // FMenu is set on root items, so a sub-menu gets a pop-up handle even within a main menu.
    FHandle = FMenu && FMenu->IsBar() ? CreateMenu() : CreatePopupMenu();
    FillHandle();
  }
  return FHandle;
}

void TMenuItem::FillHandle() {
  // RemoveMenu, not DeleteMenu: the sub-menus belong to the sub-items.
  while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
  // Hidden items are left out altogether. Positions in the handle can therefore differ from those
  // in FItems, and items have to be found by command or handle instead.
  for (TMenuItem* item : FItems)
    if (item->FVisible) item->AppendTo(FHandle);
}

// Adds this item at the end of a menu that is being filled, after bringing its own sub-menu up to
// date. Through Handle and FillHandle this goes down recursively, so filling the root renews the
// whole tree.
void TMenuItem::AppendTo(HMENU menu) {
  MENUITEMINFOW mi;
  mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_DATA | MIIM_BITMAP;
  String text;
  if (IsLine()) {
    mi.fType = MFT_SEPARATOR;
    mi.fMask &= ~MIIM_STRING;
  } else {
    mi.fType = MFT_STRING | (FRadioItem ? MFT_RADIOCHECK : 0);
    text = FCaption;
    // The shortcut's text stands beside commands only: not beside an item
    // that opens a sub-menu, nor on a main menu's bar.
    const bool onBar = FParent && !FParent->FParent && dynamic_cast<TMainMenu*>(FParent->FMenu);
    // The tab puts what follows into the menu's shortcut column: "Save" with Ctrl+S becomes
    // "Save", a tab and "Ctrl+S".
    if (FShortCut && FItems.empty() && !onBar) text += u"\t" + ShortCutToText(FShortCut);
  }
  mi.fState = (FEnabled ? 0 : MFS_GRAYED) | (FChecked ? MFS_CHECKED : 0) | (FDefault ? MFS_DEFAULT : 0);
  mi.wID = FCommand;
  mi.dwItemData = reinterpret_cast<ULONG_PTR>(this);
  if (!FItems.empty()) {
    // A live handle is refilled here; one that is missing or no longer valid is made and filled by
    // Handle() on the next line, so no sub-menu is filled twice.
    if (FHandle && IsMenu(FHandle)) FillHandle();
    mi.hSubMenu = Handle();
  } else if (FHandle) {
    // The last sub-item went: the item is a command again.
    while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
    // The parent's entries were removed before this item is appended, so the handle is no longer
    // attached there when it is destroyed.
    DestroyMenu(FHandle);
    FHandle = nullptr;
  }
  // Rebuilt on each refill because the picture depends on more than the item's own fields: the
  // image lists above it may have changed too.
  UpdatePicture();
  mi.hbmpItem = FPicture;
  mi.dwTypeData = text.data();
  // TRUE makes the second argument a position, and the current count as the position means behind
  // the last entry.
  InsertMenuItem(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &mi);
}

// Whatever item changed, the refill starts at the root. The menu is told last, when its handle
// already holds the new entries, so that a main menu can redraw its bar.
void TMenuItem::MenuChanged() {
  TMenuItem* root = this;
  while (root->FParent) root = root->FParent;
  // While this item or one above it is being destroyed, nothing is refilled: the tree is being
  // taken apart and would be built again for every item freed.
  for (TMenuItem* i = this; i; i = i->FParent)
    if (i->ComponentState().Contains(csDestroying)) return;
  if (root->FMenu && root->FMenu->ComponentState().Contains(csDestroying)) return;
  // Without a live handle there is nothing to do; Handle() fills from the current items when it is
  // next asked for.
  if (root->FHandle && IsMenu(root->FHandle)) root->FillHandle();
  if (root->FMenu) root->FMenu->MenuChanged();
}

void TMenuItem::Loaded() {
  TComponent::Loaded();
  MenuChanged();
}

// The root item is an inner matter of the menu: items directly below it name the menu as their
// parent, deeper ones the item above them.
TComponent* TMenuItem::GetParentComponent() {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

// The counterpart of GetParentComponent: a menu as parent means its root item. The old parent is
// left first, as Insert refuses an item that still has one. Other components leave the item
// without a parent.
void TMenuItem::SetParentComponent(TComponent* value) {
  if (FParent) FParent->Remove(this);
  if (auto* menu = dynamic_cast<TMenu*>(value))
    menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(value))
    item->Add(this);
}

void TMenuItem::GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent*) {
  for (TMenuItem* item : FItems) proc(item);
}

// ---------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* owner) : TComponent(owner) {
  // The root item has no owner; FItems holds it and BeforeDestruction frees it.
  FItems.reset(NewObject<TMenuItem>(static_cast<TComponent*>(nullptr)));
  FItems->FMenu = this;
}

TMenu::~TMenu() = default;

// The items are freed here and not in the destructor, while the menu is still a complete object.
// From then on FItems is nil, which is why the image callback and Notification test it.
void TMenu::BeforeDestruction() {
  TComponent::BeforeDestruction();
  FItems.reset();
}

void TMenu::SetImages(TCustomImageList* value) {
  if (FImages == value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (value) value->FreeNotification(this);
  // New or changed images in the list show in the menu at once.
  FollowImages(FImagesLink, value, [this](TObject*) {
    if (FItems) FItems->MenuChanged();
  });
  FItems->MenuChanged();
}

void TMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FImages) {
    // The link goes first, then the pointer, then the refill, which by now finds no list here.
    FollowImages(FImagesLink, nullptr, nullptr);
    FImages = nullptr;
    // The pictures it gave go with it.
    if (FItems) FItems->MenuChanged();
  }
}

// True means that the command belongs to this menu, even if the item is disabled and Click did
// nothing; the message is then not offered to others.
bool TMenu::DispatchCommand(Word command) {
  if (!command) return false;
  TMenuItem* item = FindItem(command, fkCommand);
  if (!item) return false;
  item->Click();
  return true;
}

bool TMenu::DispatchPopup(HMENU menu) {
  // The top level opens without a click: it has no item the user could have chosen, and a pop-up
  // menu has already called OnPopup by then.
  if (FItems->HandleAllocated() && FItems->FHandle == menu) return true;
  TMenuItem* item = FindItem(reinterpret_cast<NativeUInt>(menu), fkHandle);
  if (!item) return false;
  // The sub-items follow their actions first, then the opening item's own OnClick runs and may
  // still change them before the sub-menu is shown.
  item->InitiateActions();
  item->Click();
  return true;
}

namespace {
// The first item with the shortcut that can be clicked: enabled, under
// enabled parents.
TMenuItem* EnabledShortCut(TMenuItem* parent, TShortCut shortCut) {
  for (Integer i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (item->ShortCut() == shortCut) item->InitiateAction();  // its action may have changed meanwhile
    // A disabled item also rules out everything below it, as its sub-menu could not be opened
    // either.
    if (!item->Enabled()) continue;
    // Compared a second time, since the update above may have given the item another shortcut.
    if (item->ShortCut() == shortCut) return item;
    if (TMenuItem* inner = EnabledShortCut(item, shortCut)) return inner;
  }
  return nullptr;
}
}  // namespace

// Called with a key message; the virtual key comes from WParam and the Alt state is worked out
// along with the other modifiers from LParam. True means that an item was clicked and the key is
// used up.
bool TMenu::IsShortCut(TMessage& message) {
  TShortCut sc = ShortCut(static_cast<Word>(message.WParam), KeyDataToShiftState(message.LParam));
  if (sc == 0) return false;
  TMenuItem* item = EnabledShortCut(FItems.get(), sc);
  if (!item) return false;
  item->Click();
  return true;
}

void TMenu::GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) {
  FItems->GetChildren(proc, root);
}

void TMenu::Loaded() {
  TComponent::Loaded();
  FItems->MenuChanged();
}

// ---------------------------------------------------------------------------
// TMainMenu

void TMainMenu::SetWindowHandle(HWND value) {
  FWindowHandle = value;
  // Detaching with nil just forgets the window; its bar is not touched.
  if (value) ::SetMenu(value, Handle());
}

void TMainMenu::MenuChanged() {
  if (!FWindowHandle || !IsWindow(FWindowHandle)) return;
  // The handle may have been made anew since it was attached, so the window is given the current
  // one if it shows another. DrawMenuBar is needed in either case, as the system does not repaint
  // a changed bar by itself.
  if (GetMenu(FWindowHandle) != Handle()) ::SetMenu(FWindowHandle, Handle());
  DrawMenuBar(FWindowHandle);
}

// ---------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {
  if (!gPopupMenus) gPopupMenus = new std::vector<TPopupMenu*>;
  // From here on PopupWindowProc offers its messages to this menu; the destructor takes it off the
  // list again.
  gPopupMenus->push_back(this);
}

TPopupMenu::~TPopupMenu() {
  // The list is nil once FinalizeMenusUnit has run, and a menu may outlive that.
  if (gPopupMenus) std::erase(*gPopupMenus, this);
}

// Registers for the component's end, so that Notification can clear the pointer and it never
// outlasts the control the menu was opened for.
void TPopupMenu::SetPopupComponent(TComponent* value) {
  if (FPopupComponent == value) return;
  if (FPopupComponent) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = value;
  if (value) value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  if (operation == opRemove && component == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* sender) {
  if (OnPopup) OnPopup(sender);
}

void TPopupMenu::Popup(Integer x, Integer y) {
  // Indexed by FAlignment, so the entries have to stay in the order of that enumeration.
  static constexpr UINT kAlign[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
  FPopupPoint = Point(x, y);
  // The order matters: OnPopup may add or change items, the actions then update what is there, and
  // Handle() is taken last, when the menu is complete.
  DoPopup(this);
  Items()->InitiateActions();
  // Returns when the menu has closed. The choice is not in the result but arrives as WM_COMMAND at
  // the utility window.
  TrackPopupMenu(Handle(), kAlign[FAlignment] | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, x, y, 0, PopupWindow(), nullptr);
}

// ---------------------------------------------------------------------------
// TMenuActionLink

void TMenuActionLink::AssignClient(TObject* client) { FClient = dynamic_cast<TMenuItem*>(client); }

// The item follows the action for as long as both hold the same value; one given a caption of its
// own is left alone from then on. The comparison needs the action's old value, so a change must be
// passed on before the action stores it. The tests below work alike for their properties.
bool TMenuActionLink::IsCaptionLinked() {
  return TActionLink::IsCaptionLinked() && FClient && FClient->Caption() == CustomAction()->Caption();
}
bool TMenuActionLink::IsCheckedLinked() {
  return TActionLink::IsCheckedLinked() && FClient && FClient->Checked() == CustomAction()->Checked();
}
bool TMenuActionLink::IsEnabledLinked() {
  return TActionLink::IsEnabledLinked() && FClient && FClient->Enabled() == CustomAction()->Enabled();
}
bool TMenuActionLink::IsGroupIndexLinked() {
  return TActionLink::IsGroupIndexLinked() && FClient && FClient->GroupIndex() == CustomAction()->GroupIndex();
}
bool TMenuActionLink::IsHintLinked() {
  return TActionLink::IsHintLinked() && FClient && FClient->Hint() == CustomAction()->Hint();
}
bool TMenuActionLink::IsImageIndexLinked() {
  return TActionLink::IsImageIndexLinked() && FClient && FClient->ImageIndex() == CustomAction()->ImageIndex();
}
bool TMenuActionLink::IsShortCutLinked() {
  return TActionLink::IsShortCutLinked() && FClient && FClient->ShortCut() == CustomAction()->ShortCut();
}
bool TMenuActionLink::IsVisibleLinked() {
  return TActionLink::IsVisibleLinked() && FClient && FClient->Visible() == CustomAction()->Visible();
}

// The setters need no test for nil of their own: without a client the matching test already
// answers false.
void TMenuActionLink::SetCaption(const String& value) {
  if (IsCaptionLinked()) FClient->SetCaption(value);
}
void TMenuActionLink::SetChecked(bool value) {
  if (IsCheckedLinked()) FClient->SetChecked(value);
}
void TMenuActionLink::SetEnabled(bool value) {
  if (IsEnabledLinked()) FClient->SetEnabled(value);
}
void TMenuActionLink::SetGroupIndex(Integer value) {
  if (IsGroupIndexLinked()) FClient->SetGroupIndex(static_cast<Byte>(value));
}
void TMenuActionLink::SetHint(const String& value) {
  if (IsHintLinked()) FClient->SetHint(value);
}
void TMenuActionLink::SetImageIndex(Integer value) {
  if (IsImageIndexLinked()) FClient->SetImageIndex(value);
}
void TMenuActionLink::SetShortCut(TShortCut value) {
  if (IsShortCutLinked()) FClient->SetShortCut(value);
}
void TMenuActionLink::SetVisible(bool value) {
  if (IsVisibleLinked()) FClient->SetVisible(value);
}

// ---------------------------------------------------------------------------
// Controls and forms meet their menus here.

namespace vcl_detail {

// Returns true when the request has been dealt with, with a non-zero Result; false lets it go on
// to whoever is asked next.
bool ContextPopup(TControl* control, TMessage& message) {
  if (control->ComponentState().Contains(csDesigning)) return false;
  // The point is in screen coordinates, which can be negative with several monitors; the pair (-1,
  // -1) is how the system marks a request from the keyboard.
  TPoint pt = LParamToPoint(message.LParam);
  const bool keyboard = pt.X == -1 && pt.Y == -1;  // Shift+F10 or the menu key
  if (!keyboard) {
    const TPoint c = control->ScreenToClient(pt);
    const TRect cr = control->ClientRect();
    // Right and bottom edges are exclusive. A click outside the client area, on a scroll bar for
    // instance, does not open the control's menu.
    if (c.X < cr.Left || c.Y < cr.Top || c.X >= cr.Right || c.Y >= cr.Bottom) return false;
    // A graphic control under the point has its own menu first; not when
    // the click was in a child window, whose message climbed to us.
    if (auto* w = dynamic_cast<TWinControl*>(control); w && w->HandleAllocated() && reinterpret_cast<HWND>(message.WParam) == w->Handle())
      if (TControl* child = w->ControlAtPos(c, false); child && !dynamic_cast<TWinControl*>(child))
        if (LRESULT r = child->Perform(WM_CONTEXTMENU, message.WParam, message.LParam)) {
          message.Result = r;
          return true;
        }
  }
  // The program's handler comes before the menu: Handled stops both the
  // menu and the request, which then climbs no further. A handler that frees
  // the control ends the request too.
  bool handled = false;
  // The watch outlives the control, so it can still be asked after the handler has run.
  const auto alive = control->FLife.Watch();
  control->DoContextPopup(keyboard ? Point(-1, -1) : control->ScreenToClient(pt), handled);
  // Once the control is gone it must not be touched any more, so this test stands before every
  // further use of it.
  if (handled || !*alive) {
    message.Result = 1;
    return true;
  }
  auto* menu = dynamic_cast<TPopupMenu*>(control->PopupMenu());
  if (!menu || !menu->AutoPopup()) return false;
  // A keyboard request has no point of its own; the menu opens at the top left corner of the
  // client area.
  if (keyboard) pt = control->ClientToScreen(Point(0, 0));
  // A window that holds the mouse, in the middle of a drag perhaps, is told to give it up before
  // the menu's own loop takes over.
  if (HWND cap = GetCapture()) SendMessage(cap, WM_CANCELMODE, 0, 0);
  // Set before the menu opens, so that OnPopup and the items' handlers can see which control it
  // was opened for.
  menu->SetPopupComponent(control);
  menu->Popup(pt.X, pt.Y);
  message.Result = 1;
  return true;
}

// The innermost menu wins: the pop-up menus of the control and its parents are tried from the
// inside out, and the form comes last.
bool IsMenuKey(TWinControl* control, TMessage& message) {
  if (control->ComponentState().Contains(csDesigning)) return false;
  for (TControl* c = control; c; c = c->Parent())
    if (auto* menu = dynamic_cast<TPopupMenu*>(c->PopupMenu()); menu && menu->IsShortCut(message)) return true;
  TCustomForm* form = ::GetParentForm(control);
  return form && form->IsShortCut(message);
}

// Returns whether the message is finished with; on false the form's normal handling goes on.
bool FormMenuMessage(TMainMenu* menu, TMessage& message) {
  if (!menu) return false;
  switch (message.Msg) {
    case WM_COMMAND:
      // From a menu: no control in LParam and no notification code.
      return message.LParam == 0 && HIWORD(message.WParam) == 0 && menu->DispatchCommand(LOWORD(message.WParam));
    case WM_INITMENU:
      // The bar's items follow their actions before it is tracked.
      menu->Items()->InitiateActions();
      // False although work was done: the system's own handling of the message is still wanted.
      return false;
    case WM_INITMENUPOPUP:
      return menu->DispatchPopup(reinterpret_cast<HMENU>(message.WParam));
    case WM_MENUSELECT: {
      TMenuItem* item = SelectedItem(menu, message.WParam, message.LParam);
      if (Application()) Application()->SetHint(item ? vcl_detail::LongHint(item->Hint()) : String());
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vcl_detail

void InitializeMenusUnit() {
  RegisterClasses({TMenuItem::StaticClass(), TMainMenu::StaticClass(), TPopupMenu::StaticClass()});
}

void FinalizeMenusUnit() {
  UnRegisterClasses({TMenuItem::StaticClass(), TMainMenu::StaticClass(), TPopupMenu::StaticClass()});
  // Destroyed before the list is deleted, so messages sent during destruction still find the list
  // in order.
  if (gPopupWindow && IsWindow(gPopupWindow)) DestroyWindow(gPopupWindow);
  gPopupWindow = nullptr;
  delete gPopupMenus;
  // Cleared so that Listed, PopupWindowProc and the destructors of late menus see that there is no
  // list any more.
  gPopupMenus = nullptr;
}

QM_CLASS_IMPL(EMenuError)
QM_CLASS_IMPL(TMenuActionLink)
QM_CLASS_IMPL(TMainMenu)

QM_CLASS_INFO(TMenuItem, "Menus") {
  d.Property(u"Action", &TMenuItem::Action, &TMenuItem::SetAction);
  d.Property(u"Bitmap", &TMenuItem::Bitmap, &TMenuItem::SetBitmap).Stored(&TMenuItem::IsBitmapStored);
  d.Property(u"Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  d.Property(u"Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(0);
  d.Property(u"Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(0);
  d.Property(u"Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(1);
  d.Property(u"GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
  d.Property(u"Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
  // -1 means no image, both to UpdatePicture and to ActionChange; 0 is the first picture of the
  // list.
  d.Property(u"ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
  d.Property(u"OnClick", &TMenuItem::OnClick, &TMenuItem::OnClick);
  d.Property(u"RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(0);
  d.Property(u"ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0);
  d.Property(u"SubMenuImages", &TMenuItem::SubMenuImages, &TMenuItem::SetSubMenuImages);
  d.Property(u"Tag", &TMenuItem::StoredTag, &TMenuItem::SetTag).Default(0);
  d.Property(u"Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(1);
}

QM_CLASS_INFO(TMenu, "Menus") { d.Property(u"Images", &TMenu::Images, &TMenu::SetImages); }

QM_CLASS_INFO(TPopupMenu, "Menus") {
  d.Property(u"Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft);
  d.Property(u"AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(1);
  d.Property(u"OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::OnPopup);
}
