/*
 * Shows the tabs as a popup menu built anew for each popup, and turns a click on an item back into
 * a tab index. Popup filters and optionally sorts the tabs, then has the adapter make one item per
 * tab. The tab's visible index travels in the item's Tag, and a click takes it through
 * MenuItemClick to the dialog's OnClick. The adapter is kept between popups while its menu is
 * replaced, so RecreatePopupMenu has to run before SetImages, CreateMenuItem and ShowPopup.
 */
#include "containers/PCGoDialog.h"

#include "containers/PC.h"
#include "kit/controls/Controls.h"
#include "platform/rtl/StringLists.h"
#include "platform/vcl/Menus.h"

namespace containers {

TClass wkPCInternalPopupMenuClass = TwkPCInternalPopupMenu::StaticClass();

// ---------------------------------------------------------------------------
// TwkPCCustomGoDialog, TwkPCGoDialog

TwkCustomTabControlViewInfo* TwkPCCustomGoDialog::ViewInfo() const { return FTabControl->ControlViewInfo(); }

TwkPCGoDialog::~TwkPCGoDialog() = default;

bool TwkPCGoDialog::Popup(Integer X, Integer Y) {
  // The class is read once: a later replacement does not touch this dialog.
  if (!FInternalPopup) FInternalPopup.reset(TwkPCCustomInternalPopupMenu::CreateFor(wkPCInternalPopupMenuClass, this));
  FInternalPopup->RecreatePopupMenu();

  TwkCustomTabControlViewInfo* viewInfo = ViewInfo();
  TwkCustomTabControlProperties* properties = viewInfo->Properties();
  TOwned<TStringList> entries = MakeOwned<TStringList>();
  TwkTabsViewInfo* tabs = viewInfo->TabsViewInfo();
  for (Integer i = 0; i < tabs->ViewInfoCount(); ++i) {
    TwkTabViewInfo* tab = tabs->ViewInfo(i);
    if (tab->IsVisibleForGoDialog() && tab->ActuallyEnabled())
      entries->AddObject(kit::wkStripAccelChars(tab->Caption()), tab);
  }
  // Orders by the stripped text, while the items below take the tab's own caption. Each entry
  // carries its tab as the object, so sorting cannot part a text from its tab.
  if (properties->Options().Contains(pcoSort)) entries->Sort();

  FInternalPopup->SetImages(properties->Images());
  for (Integer i = 0; i < entries->Count(); ++i) {
    auto* tab = static_cast<TwkTabViewInfo*>(entries->Objects(i));
    // The command is a visible index, but the check compares Index with TabIndex: with the first
    // of three tabs hidden, the last has Index 2 and visible index 1.
    FInternalPopup->CreateMenuItem(tab->Caption(), tab->VisibleIndex(), tab->Index() == properties->TabIndex(),
                                   tab->ImageIndex());
  }
  return FInternalPopup->ShowPopup(X, Y);
}

// ---------------------------------------------------------------------------
// TwkPCCustomInternalPopupMenu

TwkPCCustomInternalPopupMenu* TwkPCCustomInternalPopupMenu::CreateFor(TClass AClass, TObject* AOwner) {
  // Held as owned until release, so the adapter is freed if Initialize throws; afterwards the
  // caller owns it.
  TOwned<TwkPCCustomInternalPopupMenu> adapter(As<TwkPCCustomInternalPopupMenu>(CreateInstance(AClass)));
  adapter->Initialize(AOwner);
  return adapter.release();
}

void TwkPCCustomInternalPopupMenu::Initialize(TObject* AOwner) {
  FOwner = As<TwkPCCustomGoDialog>(AOwner);
  FPopupOwner = FOwner->ViewInfo()->GetPopupOwner();
}

void TwkPCCustomInternalPopupMenu::CreatePopupMenu() {
  FPopupMenu = As<TComponent>(CreateInstance(GetPopupMenuClass(), FPopupOwner));
}

void TwkPCCustomInternalPopupMenu::DestroyPopupMenu() {
  TComponent* menu = FPopupMenu;
  // Cleared before the free, so code running during the menu's destruction does not find it
  // through GetPopupMenu.
  FPopupMenu = nullptr;
  FreeObject(menu);
}

void TwkPCCustomInternalPopupMenu::RecreatePopupMenu() {
  DestroyPopupMenu();
  CreatePopupMenu();
}

void TwkPCCustomInternalPopupMenu::MenuItemClick(TObject* Sender) {
  if (FOwner && FOwner->OnClick) FOwner->OnClick(static_cast<Integer>(As<TComponent>(Sender)->Tag()));
}

bool TwkPCCustomInternalPopupMenu::ShowPopup(Integer X, Integer Y) {
  return kit::wkShowPopupMenu(nullptr, GetPopupMenu(), X, Y);
}

// ---------------------------------------------------------------------------
// TwkPCInternalPopupMenu

TwkPCInternalPopupMenu::~TwkPCInternalPopupMenu() { DestroyPopupMenu(); }

TComponent* TwkPCInternalPopupMenu::CreateMenuItem(const String& ACaption, Integer ACommand, bool AChecked,
                                                   Integer AImageIndex) {
  auto* menu = As<TPopupMenu>(GetPopupMenu());
  TMenuItem* item = NewObject<TMenuItem>(menu);
  item->SetCaption(ACaption);
  item->SetTag(ACommand);
  item->SetChecked(AChecked);
  // The selected tab shows checked and bold.
  item->SetDefault(AChecked);
  item->SetImageIndex(AImageIndex);
  // The handler captures this adapter, so the menu must not outlive it; the destructor destroys
  // the menu for that reason.
  item->OnClick = [this](TObject* Sender) { MenuItemClick(Sender); };
  menu->Items()->Add(item);
  return item;
}

TClass TwkPCInternalPopupMenu::GetPopupMenuClass() { return TPopupMenu::StaticClass(); }

void TwkPCInternalPopupMenu::SetImages(TCustomImageList* AImages) { As<TPopupMenu>(GetPopupMenu())->SetImages(AImages); }

}  // namespace containers

QM_CLASS_IMPL(containers::TwkPCCustomGoDialog)
QM_CLASS_IMPL(containers::TwkPCGoDialog)
QM_CLASS_IMPL(containers::TwkPCCustomInternalPopupMenu)
QM_CLASS_IMPL(containers::TwkPCInternalPopupMenu)
