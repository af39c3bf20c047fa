#pragma once
// The action manager: an action list that also describes the bars showing
// its actions. Each bar item of ActionBars names a bar control (a tool bar,
// a main-menu bar) and the action clients it shows, in order; the bar makes
// one control per client, and each control follows its client's action
// (caption, enabled state, visibility) and runs it when clicked.

#include "platform/rtl/Classes.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forward.h"

// One command of a bar: an action, or (in a menu bar) a caption with
// items of its own.
class TActionClientItem : public TCollectionItem {
  QM_CLASS(TActionClientItem, TCollectionItem)
 public:
  explicit TActionClientItem(TCollection* collection = nullptr) : TCollectionItem(collection) {}
  ~TActionClientItem() override;

  TContainedAction* Action() const { return FAction; }
  void SetAction(TContainedAction* value);
  // Its own caption when it has one, else its action's.
  String Caption() const;
  void SetCaption(const String& value);
  // The client's own visibility; a visible client still hides while its
  // action is invisible.
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  TActionClients* Items();
  bool HasItems() const;
  // The control that shows it on its bar; nil while it is not shown.
  TCustomActionControl* Control() const { return FControl; }
  TActionManager* ActionManager() const;

 private:
  friend class TCustomActionBar;
  friend class TCustomActionControl;
  friend class TActionManager;
  void Changed();
  TContainedAction* FAction = nullptr;
  String FCaption;
  bool FVisible = true;
  TOwned<TActionClients> FItems;
  TCustomActionControl* FControl = nullptr;
};

// The clients of a bar or of a client with items.
class TActionClients : public TCollection {
  QM_CLASS(TActionClients, TCollection)
 public:
  // `owner` is the bar item or the client that holds them.
  explicit TActionClients(TPersistent* owner) : TCollection(TActionClientItem::StaticClass()), FOwner(owner) {}
  TActionClientItem* Add() { return static_cast<TActionClientItem*>(TCollection::Add()); }
  TActionClientItem* ActionClients(Integer index) const { return static_cast<TActionClientItem*>(Items(index)); }
  TPersistent* Owner() const { return FOwner; }

 protected:
  TPersistent* GetOwner() override { return FOwner; }
  void Update(TCollectionItem* item) override;

 private:
  TPersistent* FOwner;
};

// One bar of the manager: the bar control and what it shows.
class TActionBarItem : public TCollectionItem {
  QM_CLASS(TActionBarItem, TCollectionItem)
 public:
  explicit TActionBarItem(TCollection* collection = nullptr) : TCollectionItem(collection) {}
  ~TActionBarItem() override;
  TCustomActionBar* ActionBar() const { return FActionBar; }
  void SetActionBar(TCustomActionBar* value);
  TActionClients* Items();
  TActionManager* ActionManager() const;

 private:
  friend class TActionManager;
  friend class TCustomActionBar;
  TCustomActionBar* FActionBar = nullptr;
  TOwned<TActionClients> FItems;
};

class TActionBars : public TCollection {
  QM_CLASS(TActionBars, TCollection)
 public:
  explicit TActionBars(TActionManager* owner);
  TActionBarItem* Add() { return static_cast<TActionBarItem*>(TCollection::Add()); }
  TActionBarItem* ActionBars(Integer index) const { return static_cast<TActionBarItem*>(Items(index)); }
  TActionManager* ActionManager() const { return FManager; }

 protected:
  TPersistent* GetOwner() override;

 private:
  TActionManager* FManager;
};

class TActionManager : public TCustomActionList {
  QM_CLASS(TActionManager, TCustomActionList)
 public:
  explicit TActionManager(TComponent* owner);
  ~TActionManager() override;
  TActionBars* ActionBars() const { return FActionBars; }
  // Finds the client that shows an action on any bar (nil when none).
  TActionClientItem* FindItemByAction(TContainedAction* action);
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  // A new image list (or none) shows on the bars at once.
  void Change() override;

 private:
  void ImagesChanged();
  TActionBars* FActionBars;
};

// The images an action shows with on the bars: the manager's, else those
// of the action's own list; nil without them.
TCustomImageList* ActionImages(TActionManager* manager, TContainedAction* action);

// A control that shows one client on a bar, linked to the client's action.
class TCustomActionControl : public TGraphicControl {
  QM_CLASS(TCustomActionControl, TGraphicControl)
 public:
  explicit TCustomActionControl(TComponent* owner);
  ~TCustomActionControl() override;
  TActionClientItem* ActionClient() const { return FActionClient; }
  virtual void SetActionClient(TActionClientItem* value);
  // The width the control wants on its bar.
  virtual Integer CalcWidth();
  // Whether the mouse is over it (hot) and whether it is held down on it.
  bool MouseInControl() const { return FMouseInControl; }
  bool Pressed() const { return FPressed; }

  void WndProc(TMessage& message) override;

 protected:
  void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) override;
  TControlActionLink* CreateActionLink() override;
  // The images of the bar's manager, else those of the action's own list;
  // nil without them.
  TCustomImageList* Images() const;
  // The action's image index as last heard from it.
  Integer ImageIndex() const { return FImageIndex; }
  // Whether the images hold the action's image.
  bool HasImage() const;
  TCustomActionBar* Bar() const;

 private:
  friend class TActionControlLink;
  void SetImageIndex(Integer value);
  TActionClientItem* FActionClient = nullptr;
  bool FPressed = false;
  Integer FImageIndex = -1;
};

// The base of the bars: a strip in the button face colour holding one
// control per visible client, laid out in the clients' order.
class TCustomActionBar : public TCustomControl {
  QM_CLASS(TCustomActionBar, TCustomControl)
 public:
  explicit TCustomActionBar(TComponent* owner);
  ~TCustomActionBar() override;
  TActionBarItem* ActionClient() const { return FActionClient; }
  TActionManager* ActionManager() const;
  // Makes the controls anew from the clients.
  void RecreateControls();
  // Lays the controls out and paints them anew after their images changed.
  void ImagesChanged();
  Integer ItemControlCount() const { return static_cast<Integer>(FItemControls.size()); }
  TCustomActionControl* ItemControls(Integer index) const { return FItemControls[static_cast<size_t>(index)]; }

 protected:
  friend class TActionBarItem;
  void SetActionClient(TActionBarItem* value);
  virtual TCustomActionControl* CreateControl(TActionClientItem* item) = 0;
  void AlignControls(TControl* control, TRect& rect) override;
  void Paint() override;
  void Notification(TComponent* component, TOperation operation) override;

 public:
  void WndProc(TMessage& message) override;

 private:
  void ClearControls();
  void FollowManagerImages();
  TActionBarItem* FActionClient = nullptr;
  TOwned<TChangeLink> FImagesLink;  // hears of changes of the manager's images
  std::vector<TCustomActionControl*> FItemControls;
  std::vector<TCustomActionControl*> FDoomed;  // hidden, freed after the current message
};
