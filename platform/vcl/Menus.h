#pragma once
// Menus of the class library: items with captions, shortcuts, checks and
// sub-items, kept in step with menu handles of the window layer; the main
// menu a form shows in its menu bar, pop-up menus, and shortcuts as keys
// with shift states and as text ("Ctrl+F2", "Shift+Ctrl+A").

#include <functional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forward.h"
#include "platform/win/WinMenu.h"

QM_EXCEPTION(EMenuError, Exception)

// ---------------------------------------------------------------------------
// Shortcuts (TShortCut): a virtual key in the low byte and the shift keys as
// bits.

constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;

TShortCut ShortCut(Word key, TShiftState shift);
void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift);
// "Shift+Ctrl+Alt+" then the key's name: letters and digits as themselves,
// "F1".."F24", "BkSp", "Tab", "Esc", "Enter", "Space", "PgUp", "PgDn", "End",
// "Home", "Left", "Up", "Right", "Down", "Ins", "Del", other keys as the
// keyboard names them; empty for a key without a name.
String ShortCutToText(TShortCut shortCut);
// The reverse, without regard to case and to the order of the shift names
// ("^" stands for "Ctrl+"); 0 for text that names no key.
TShortCut TextToShortCut(const String& text);

// A caption without its "&" accelerator mark ("&&" stands for "&").
String StripHotkey(const String& text);
// The accelerator a caption marks, as written (not upper-cased), the last
// of several; 0 for none.
Char GetHotkey(const String& text);

// An image of an image list as a menu item's picture (MIIM_BITMAP): 32
// bits with alpha, greyed as the list draws disabled images. Nil when the
// list has no image at `index`; the caller deletes it.
HBITMAP MenuImagePicture(TCustomImageList* images, Integer index, bool enabled);

// ---------------------------------------------------------------------------
// Items

enum TFindItemKind : uint8_t { fkCommand, fkHandle, fkShortCut };

class TMenuItem : public TComponent {
  QM_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;
  void BeforeDestruction() override;

  // "-" makes the item a separator line.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  bool Checked() const { return FChecked; }
  // Checking a radio item clears the other radio items of its group index
  // among its siblings.
  void SetChecked(bool value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool Default() const { return FDefault; }
  void SetDefault(bool value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool value);
  Byte GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Byte value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer value);
  TBitmap* Bitmap() const { return FBitmap.get(); }
  void SetBitmap(TBitmap* value);
  // The image list the sub-items take their images from, before the one
  // of an item further up or the menu's Images.
  TCustomImageList* SubMenuImages() const { return FSubMenuImages; }
  void SetSubMenuImages(TCustomImageList* value);
  // Where the item's ImageIndex points: the nearest parent's SubMenuImages,
  // else the menu's Images; nil when there is none.
  TCustomImageList* GetImageList() const;
  const String& Hint() const { return FHint; }
  void SetHint(const String& value) { FHint = value; }
  TNotifyEvent OnClick;

  // Runs OnClick when the item is enabled, else (without one) its action
  // through the link. The handler may free the item.
  virtual void Click();

  // The action the item shows (caption, checks, enabled state, shortcut,
  // hint, image, visibility) and runs; a value the item was given of its
  // own stays until the action changes it.
  TBasicAction* Action() const;
  void SetAction(TBasicAction* value);
  TMenuActionLink* ActionLink() const { return FActionLink.get(); }
  // Brings the action's state to the item, and for InitiateActions to each
  // sub-item, as a drop-down opens or a shortcut is tried.
  void InitiateAction();
  void InitiateActions();

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TMenuItem* Items(Integer index) const;
  void Add(TMenuItem* item);
  void Insert(Integer index, TMenuItem* item);
  // Takes the item out (without freeing it).
  void Delete(Integer index);
  void Remove(TMenuItem* item);
  // Frees every sub-item.
  void Clear();
  Integer IndexOf(TMenuItem* item) const;
  // The sub-item of that caption, without regard to case and "&"; nil if none.
  TMenuItem* Find(const String& caption) const;
  TMenuItem* Parent() const { return FParent; }
  Integer MenuIndex() const { return FParent ? FParent->IndexOf(const_cast<TMenuItem*>(this)) : -1; }
  void SetMenuIndex(Integer value);
  // The item's command number in WM_COMMAND, unique in the process.
  Word Command() const { return FCommand; }
  // The handle of the menu its sub-items stand in (made on first use).
  HMENU Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  bool IsLine() const { return FCaption == u"-"; }
  TMenu* GetParentMenu() const;
  TMenuItem* FindItem(NativeUInt value, TFindItemKind kind);

  bool HasParent() override { return true; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* value) override;
  void GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) override;

 protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // Something shown changed: the menu handles are brought in step.
  void MenuChanged();
  virtual void ActionChange(TObject* sender, bool checkDefaults);

 private:
  friend class TMenu;
  void FillHandle();
  void AppendTo(HMENU menu);
  // The picture the menu handle shows for the item (made afresh, or nil).
  void UpdatePicture();
  void TurnSiblingsOff();
  NativeInt StoredTag() const { return Tag(); }
  bool IsBitmapStored() const;

  String FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  bool FRadioItem = false;
  Byte FGroupIndex = 0;
  TShortCut FShortCut = 0;
  Integer FImageIndex = -1;
  TOwned<TBitmap> FBitmap;
  TCustomImageList* FSubMenuImages = nullptr;  // borrowed: cleared when it goes, through FreeNotification
  TOwned<TChangeLink> FSubMenuImagesLink;      // made when the item first gets SubMenuImages
  HBITMAP FPicture = nullptr;  // the image or bitmap as the menu handle draws it; ours
  String FHint;
  Word FCommand = 0;
  HMENU FHandle = nullptr;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on a menu's root item only
  std::vector<TMenuItem*> FItems;
  TOwned<TMenuActionLink> FActionLink;
};

// The link of a menu item: the item follows each property of its action
// while it shows the action's value. Its OnClick is its own; without one a
// click runs the action.
class TMenuActionLink : public TActionLink {
  QM_CLASS(TMenuActionLink, TActionLink)
 public:
  explicit TMenuActionLink(TObject* client) : TActionLink(client) {}
  bool IsCaptionLinked() override;
  bool IsCheckedLinked() override;
  bool IsEnabledLinked() override;
  bool IsGroupIndexLinked() override;
  bool IsHintLinked() override;
  bool IsImageIndexLinked() override;
  bool IsShortCutLinked() override;
  bool IsVisibleLinked() override;
  void SetCaption(const String& value) override;
  void SetChecked(bool value) override;
  void SetEnabled(bool value) override;
  void SetGroupIndex(Integer value) override;
  void SetHint(const String& value) override;
  void SetImageIndex(Integer value) override;
  void SetShortCut(TShortCut value) override;
  void SetVisible(bool value) override;

 protected:
  void AssignClient(TObject* client) override;
  bool IsOnExecuteLinked() override { return false; }
  TMenuItem* FClient = nullptr;
};

// ---------------------------------------------------------------------------
// Menus

class TMenu : public TComponent {
  QM_CLASS(TMenu, TComponent)
 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  void BeforeDestruction() override;

  // The root item: the menu's items are its sub-items.
  TMenuItem* Items() const { return FItems.get(); }
  HMENU Handle() { return FItems->Handle(); }
  bool HandleAllocated() const { return FItems->HandleAllocated(); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);

  // A WM_COMMAND of one of the items: runs its Click; false when no item
  // has that command.
  bool DispatchCommand(Word command);
  // A WM_INITMENUPOPUP of one of the sub-menus: runs the Click of the item
  // that holds it, so that it can bring its sub-items up to date.
  bool DispatchPopup(HMENU menu);
  TMenuItem* FindItem(NativeUInt value, TFindItemKind kind) { return FItems->FindItem(value, kind); }
  // A key (CN_KEYDOWN) that is the shortcut of an item: the first enabled
  // one (whose parents are enabled too) is clicked. False when no enabled
  // item has it.
  bool IsShortCut(TMessage& message);

  void GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) override;

 protected:
  friend class TMenuItem;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // A menu bar's handle is a bar, every other a pop-up menu.
  virtual bool IsBar() const { return false; }
  // The items changed after the handles were brought in step.
  virtual void MenuChanged() {}

 private:
  TOwned<TMenuItem> FItems;
  TCustomImageList* FImages = nullptr;  // borrowed: cleared when it goes, through FreeNotification
  TOwned<TChangeLink> FImagesLink;
};

// The menu a form shows in its menu bar (the form's Menu property).
class TMainMenu : public TMenu {
  QM_CLASS(TMainMenu, TMenu)
 public:
  explicit TMainMenu(TComponent* owner) : TMenu(owner) {}
  // The window whose bar shows the menu; the form sets it.
  HWND WindowHandle() const { return FWindowHandle; }
  void SetWindowHandle(HWND value);

 protected:
  bool IsBar() const override { return true; }
  void MenuChanged() override;

 private:
  HWND FWindowHandle = nullptr;
};

enum TPopupAlignment : uint8_t { paLeft, paRight, paCenter };
QM_ENUM_INFO(TPopupAlignment, "TPopupAlignment", {"paLeft", "paRight", "paCenter"})

class TPopupMenu : public TMenu {
  QM_CLASS(TPopupMenu, TMenu)
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  // Shows the menu at a point of the screen (OnPopup first) and tracks it
  // until it is left; the item chosen is clicked once the loop is over.
  virtual void Popup(Integer x, Integer y);
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* value);
  TPoint PopupPoint() const { return FPopupPoint; }
  // Whether a right click (WM_CONTEXTMENU) on a control whose PopupMenu it
  // is opens it.
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool value) { FAutoPopup = value; }
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment value) { FAlignment = value; }
  TNotifyEvent OnPopup;

 protected:
  virtual void DoPopup(TObject* sender);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TComponent* FPopupComponent = nullptr;  // borrowed: cleared when it goes, through FreeNotification
  TPoint FPopupPoint;
  bool FAutoPopup = true;
  TPopupAlignment FAlignment = paLeft;
};

// The menus unit's start and end: registers the menu classes for form
// text, and frees the window pop-up menus report to.
void InitializeMenusUnit();
void FinalizeMenusUnit();
