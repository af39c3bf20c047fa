#pragma once
// The go dialog: the popup list of the tabs a user may go to, behind the
// tab control's go-dialog button. The list is a popup menu reached through
// a small adapter class; the class in use is held in a variable, so that
// another menu framework can put an adapter over its own menus in place of
// the standard one over the class library's popup menu.

#include <functional>

#include "containers/Forward.h"
#include "platform/rtl/Objects.h"
#include "platform/vcl/Forward.h"

namespace containers {

class TwkPCCustomInternalPopupMenu;

using TwkPCGoDialogClickEvent = std::function<void(Integer ATabVisibleIndex)>;

class TwkPCCustomGoDialog : public TObject {
  QM_CLASS(TwkPCCustomGoDialog, TObject)
 public:
  // The control is borrowed: its controller owns the dialog.
  explicit TwkPCCustomGoDialog(IwkTabControl* ATabControl) : FTabControl(ATabControl) {}

  // Shows the list with its top left corner at the screen point; false
  // when no menu could be shown.
  virtual bool Popup(Integer X, Integer Y) = 0;
  TwkCustomTabControlViewInfo* ViewInfo() const;
  IwkTabControl* TabControl() const { return FTabControl; }

  TwkPCGoDialogClickEvent OnClick;

 private:
  IwkTabControl* FTabControl;
};

class TwkPCGoDialog : public TwkPCCustomGoDialog {
  QM_CLASS(TwkPCGoDialog, TwkPCCustomGoDialog)
 public:
  using TwkPCCustomGoDialog::TwkPCCustomGoDialog;
  ~TwkPCGoDialog() override;

  // Lists the tabs the control may go to that are enabled, sorted by their
  // text when the options ask so, the selected tab checked, and shows them.
  bool Popup(Integer X, Integer Y) override;
  TwkPCCustomInternalPopupMenu* InternalPopup() const { return FInternalPopup.get(); }

 private:
  TOwned<TwkPCCustomInternalPopupMenu> FInternalPopup;  // made at the first popup
};

// The adapter between the go dialog and a menu component.
class TwkPCCustomInternalPopupMenu : public TPersistent {
  QM_CLASS(TwkPCCustomInternalPopupMenu, TPersistent)
 public:
  // Made by the go dialog through the class in wkPCInternalPopupMenuClass.
  static TwkPCCustomInternalPopupMenu* CreateFor(TClass AClass, TObject* AOwner);

  // The item's click must reach MenuItemClick with a sender whose Tag is
  // the command.
  virtual TComponent* CreateMenuItem(const String& ACaption, Integer ACommand, bool AChecked,
                                     Integer AImageIndex) = 0;
  virtual void CreatePopupMenu();
  virtual void DestroyPopupMenu();
  virtual TClass GetPopupMenuClass() = 0;
  virtual TComponent* GetPopupMenu() { return FPopupMenu; }
  virtual void RecreatePopupMenu();
  // Gives the owning dialog's OnClick the sender's Tag.
  virtual void MenuItemClick(TObject* Sender);
  virtual bool ShowPopup(Integer X, Integer Y);
  virtual void SetImages(TCustomImageList* AImages) = 0;

  TwkPCCustomGoDialog* Owner() const { return FOwner; }
  TComponent* PopupOwner() const { return FPopupOwner; }

 protected:
  // What the constructor of the adapter does once it is made: the go
  // dialog and the component to own the menu.
  virtual void Initialize(TObject* AOwner);

  TwkPCCustomGoDialog* FOwner = nullptr;  // borrowed: the dialog owns this adapter
  TComponent* FPopupOwner = nullptr;      // borrowed: the control
  TComponent* FPopupMenu = nullptr;       // owned, freed by DestroyPopupMenu
};

// The standard adapter, over the class library's TPopupMenu.
class TwkPCInternalPopupMenu : public TwkPCCustomInternalPopupMenu {
  QM_CLASS(TwkPCInternalPopupMenu, TwkPCCustomInternalPopupMenu)
 public:
  TwkPCInternalPopupMenu() = default;
  ~TwkPCInternalPopupMenu() override;

  TComponent* CreateMenuItem(const String& ACaption, Integer ACommand, bool AChecked, Integer AImageIndex) override;
  TClass GetPopupMenuClass() override;
  void SetImages(TCustomImageList* AImages) override;
};

// The adapter class go dialogs make at their first popup; a menu framework
// may put its own in place before then.
extern TClass wkPCInternalPopupMenuClass;

}  // namespace containers
