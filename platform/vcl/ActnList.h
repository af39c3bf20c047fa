#pragma once
// Action lists and their actions: commands with a caption, a shortcut, an
// image and an enabled, checked and visible state that menus, buttons and
// tool bars show through action links and that run from any of them or
// from their shortcut. An action list belongs to a form (its actions are
// owned by the form and listed by the list, as form files nest them).

#include <functional>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/StringLists.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Forward.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/WinTypes.h"

// A key with its modifiers, as menus and actions store it: the virtual key
// in the low byte, scShift, scCtrl and scAlt above it.
using TShortCut = Word;

enum TActionListState : uint8_t { asNormal, asSuspended, asSuspendedEnabled };
QM_ENUM_INFO(TActionListState, "TActionListState", {"asNormal", "asSuspended", "asSuspendedEnabled"})

using TActionEvent = std::function<void(TBasicAction* Action, bool& Handled)>;

// An action that stands in an action list and has a category there.
class TContainedAction : public TBasicAction {
  QM_CLASS(TContainedAction, TBasicAction)
 public:
  explicit TContainedAction(TComponent* owner) : TBasicAction(owner) {}
  // Leaves its list.
  ~TContainedAction() override;

  // The list's OnExecute first, then the action's own handler, then the
  // targets of the active form (the focused control first).
  bool Execute() override;
  // Likewise with OnUpdate and the targets' UpdateAction.
  bool Update() override;
  // True while its list is suspended.
  bool Suspended() override;

  TCustomActionList* ActionList() const { return FActionList; }
  void SetActionList(TCustomActionList* value);
  // The position in its list (-1 without one).
  int Index() const;
  void SetIndex(int value);
  const String& Category() const { return FCategory; }
  void SetCategory(const String& value);

  // Form files nest actions under their list.
  bool HasParent() override { return true; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* value) override;

 private:
  friend class TCustomActionList;
  TCustomActionList* FActionList = nullptr;
  String FCategory;
};

// The secondary shortcuts of an action: their texts, each with its value
// in the object slot.
class TShortCutList : public TStringList {
  QM_CLASS(TShortCutList, TStringList)
 public:
  TShortCutList() = default;
  // Adds a shortcut by its text ("Ctrl+F3").
  Integer Add(const String& s) override;
  TShortCut ShortCuts(Integer index) const;
  Integer IndexOfShortCut(TShortCut shortCut) const;
};

// An action with the properties its clients show. Each setter tells the
// links first, while the clients still show the old value, so that a link
// changes only a client that follows the action.
class TCustomAction : public TContainedAction {
  QM_CLASS(TCustomAction, TContainedAction)
 public:
  explicit TCustomAction(TComponent* owner) : TContainedAction(owner) {}
  ~TCustomAction() override;

  // Updates the action first; runs only when it is then enabled, and
  // toggles Checked first with AutoCheck (within a group only on).
  bool Execute() override;
  // What a matching shortcut does: Execute.
  virtual bool HandleShortCut() { return Execute(); }

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& value);
  bool Checked() const { return FChecked; }
  // Checking an action of a group (GroupIndex > 0) unchecks the others of
  // the same group in its list.
  void SetChecked(bool value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool value);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut value);
  TShortCutList* SecondaryShortCuts();
  void SetSecondaryShortCuts(TShortCutList* value);
  bool HasSecondaryShortCuts() const { return FSecondaryShortCuts && FSecondaryShortCuts->Count() > 0; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& value);
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer value);
  const String& HelpKeyword() const { return FHelpKeyword; }
  void SetHelpKeyword(const String& value);
  // With it, an action that no target takes at update time is enabled
  // only while it has an OnExecute.
  bool DisableIfNoHandler() const { return FDisableIfNoHandler; }
  void SetDisableIfNoHandler(bool value) { FDisableIfNoHandler = value; }
  // Whether the action matches the shortcut (main or secondary).
  bool HasShortCut(TShortCut shortCut) const;

 private:
  friend class TCustomActionList;
  template <class Set>
  void TellLinks(Set set);
  void UncheckGroup();
  bool IsSecondaryShortCutsStored() const { return HasSecondaryShortCuts(); }
  String FCaption;
  bool FChecked = false;
  bool FChecking = false;
  bool FAutoCheck = false;
  Integer FGroupIndex = 0;
  bool FEnabled = true;
  bool FSavedEnabledState = true;  // the true state while the list shows all enabled
  bool FShownEnabled = true;        // what the clients show while the list is suspended
  bool FVisible = true;
  TShortCut FShortCut = 0;
  TOwned<TShortCutList> FSecondaryShortCuts;
  Integer FImageIndex = -1;
  String FHint;
  Integer FHelpContext = 0;
  String FHelpKeyword;
  bool FDisableIfNoHandler = false;
};

// The action of form files: its properties published. It disables itself
// at idle when it has no OnExecute and no target takes it.
class TAction : public TCustomAction {
  QM_CLASS(TAction, TCustomAction)
 public:
  explicit TAction(TComponent* owner) : TCustomAction(owner) { SetDisableIfNoHandler(true); }

 private:
  String StoredCaption() const { return Caption(); }
  TShortCutList* StoredSecondaryShortCuts() const { return const_cast<TAction*>(this)->SecondaryShortCuts(); }
  bool IsSecondaryStored() const { return HasSecondaryShortCuts(); }
};

// A list of actions: it offers each action's run and update to its own
// OnExecute and OnUpdate first, finds actions by shortcut for its form,
// and frees its actions when it goes.
class TCustomActionList : public TComponent {
  QM_CLASS(TCustomActionList, TComponent)
 public:
  explicit TCustomActionList(TComponent* owner) : TComponent(owner) {}
  ~TCustomActionList() override;

  Integer ActionCount() const { return static_cast<Integer>(FActions.size()); }
  TContainedAction* Actions(Integer index) const;

  // OnExecute / OnUpdate of the list; true when the handler said Handled.
  bool ExecuteAction(TBasicAction* action) override;
  bool UpdateAction(TBasicAction* action) override;
  // A key message (WParam the key, LParam its key data): the first
  // enabled action whose shortcut it is runs; true when one ran.
  virtual bool IsShortCut(TMessage& message);
  // Updates every action of the list (the application's idle work).
  void UpdateActions();

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* value);
  TActionListState State() const { return FState; }
  // asSuspended: no action runs or updates, and a change of Enabled shows
  // on the clients as the list resumes; asSuspendedEnabled: likewise, and
  // every action shows enabled until the list leaves that state.
  void SetState(TActionListState value);

  TActionEvent OnExecute;
  TActionEvent OnUpdate;
  TNotifyEvent OnChange;
  TNotifyEvent OnStateChange;

  void GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root) override;
  void Notification(TComponent* component, TOperation operation) override;

 protected:
  virtual void Change();
  void AddAction(TContainedAction* action);
  void RemoveAction(TContainedAction* action);
  // Puts an action the list holds at a position of the list.
  void MoveAction(TContainedAction* action, Integer index);

 private:
  friend class TContainedAction;
  std::vector<TContainedAction*> FActions;
  TCustomImageList* FImages = nullptr;  // borrowed: cleared when it goes, through FreeNotification
  TActionListState FState = asNormal;
};

class TActionList : public TCustomActionList {
  QM_CLASS(TActionList, TCustomActionList)
 public:
  explicit TActionList(TComponent* owner) : TCustomActionList(owner) {}
};

// The link of a client that shows an action's properties. Each
// Is...Linked answers whether the client follows that property (here:
// whenever the action is a TCustomAction); each Set... changes the client
// when it does. Clients' links refine both.
class TActionLink : public TBasicActionLink {
  QM_CLASS(TActionLink, TBasicActionLink)
 public:
  explicit TActionLink(TObject* client) : TBasicActionLink(client) {}

  virtual bool IsAutoCheckLinked();
  virtual bool IsCaptionLinked();
  virtual bool IsCheckedLinked();
  virtual bool IsEnabledLinked();
  virtual bool IsGroupIndexLinked();
  virtual bool IsHelpContextLinked();
  virtual bool IsHelpLinked();
  virtual bool IsHintLinked();
  virtual bool IsImageIndexLinked();
  virtual bool IsShortCutLinked();
  virtual bool IsVisibleLinked();

  virtual void SetAutoCheck(bool value) { (void)value; }
  virtual void SetCaption(const String& value) { (void)value; }
  virtual void SetChecked(bool value) { (void)value; }
  virtual void SetEnabled(bool value) { (void)value; }
  virtual void SetGroupIndex(Integer value) { (void)value; }
  virtual void SetHelpContext(Integer value) { (void)value; }
  virtual void SetHelpKeyword(const String& value) { (void)value; }
  virtual void SetHint(const String& value) { (void)value; }
  virtual void SetImageIndex(Integer value) { (void)value; }
  virtual void SetShortCut(TShortCut value) { (void)value; }
  virtual void SetVisible(bool value) { (void)value; }

 protected:
  // The action as a TCustomAction, nil when it is none.
  TCustomAction* CustomAction() const;
};

// The link of a control: the control follows its action's caption,
// enabled state, hint, visibility and help while it shows the action's
// value; one given a value of its own keeps it. A click runs the action
// through the link (see TControl::Click), so the control's OnClick is never
// overwritten.
class TControlActionLink : public TActionLink {
  QM_CLASS(TControlActionLink, TActionLink)
 public:
  explicit TControlActionLink(TObject* client) : TActionLink(client) {}
  bool IsCaptionLinked() override;
  bool IsEnabledLinked() override;
  bool IsHelpLinked() override;
  bool IsHintLinked() override;
  bool IsVisibleLinked() override;
  void SetCaption(const String& value) override;
  void SetEnabled(bool value) override;
  void SetHelpContext(Integer value) override;
  void SetHelpKeyword(const String& value) override;
  void SetHint(const String& value) override;
  void SetVisible(bool value) override;

 protected:
  void AssignClient(TObject* client) override;
  bool IsOnExecuteLinked() override { return false; }
  TControl* FClient = nullptr;
};

// Makes the action classes known to form files.
void InitializeActnListUnit();
void FinalizeActnListUnit();
