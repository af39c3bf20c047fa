/*
 * Runs and updates actions, and carries each change of their properties to the clients that show
 * them. A run or an update is offered to one stage after another until one takes it: the list's
 * handler, the application, the action's own handler, then targets reached by a message. A setter
 * such as SetCaption ignores an equal value, tells the links, stores the value and calls Change.
 * List and action point at each other, and AddAction, RemoveAction and Notification keep the two
 * sides in step. While the list is suspended SetEnabled holds changes back, and SetState later
 * replays them through SetEnabled.
 */
#include "platform/vcl/ActnList.h"

#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

// The last stage of running or updating an action: the application hands
// it to the active form, whose focused control, the form itself and its
// controls may take it as their target. An action that nothing takes and
// that has no handler of its own is disabled when it asks for that.
bool DispatchToTargets(UINT msg, TContainedAction* action) {
  // Only an answer of exactly 1 counts as handled. Without an application nothing is sent, and the
  // action goes on to the check below as unhandled.
  TApplication* app = Application();
  const bool handled = app && SendMessage(app->Handle(), msg, 0, reinterpret_cast<LPARAM>(action)) == 1;
  if (!handled)
    if (auto* custom = dynamic_cast<TCustomAction*>(action);
        custom && custom->Enabled() && custom->DisableIfNoHandler())
      custom->SetEnabled(static_cast<bool>(custom->OnExecute()));
  return handled;
}

}  // namespace

// ---------------------------------------------------------------------------
// TContainedAction

TContainedAction::~TContainedAction() {
  // RemoveAction takes the entry out of the list's vector, which would otherwise keep a pointer to
  // a dead action.
  if (FActionList) FActionList->RemoveAction(this);
}

bool TContainedAction::Execute() {
  // The first stage that answers true ends the run, so a list handler that sets Handled keeps the
  // action's own handler from being called. Suspension is asked here only before the last stage;
  // TCustomAction::Execute asks it before anything else.
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  if (TApplication* app = Application(); app && app->ExecuteAction(this)) return true;
  if (TBasicAction::Execute()) return true;
  if (Suspended()) return false;
  return DispatchToTargets(CM_ACTIONEXECUTE, this);
}

bool TContainedAction::Update() {
  if (Suspended()) return false;
  if (FActionList && FActionList->UpdateAction(this)) return true;
  if (TApplication* app = Application(); app && app->UpdateAction(this)) return true;
  if (TBasicAction::Update()) return true;
  return DispatchToTargets(CM_ACTIONUPDATE, this);
}

// Both suspended states count, asSuspendedEnabled as well: its actions look enabled but do not
// run.
bool TContainedAction::Suspended() { return FActionList && FActionList->State() != asNormal; }

void TContainedAction::SetActionList(TCustomActionList* value) {
  if (value == FActionList) return;
  // RemoveAction clears FActionList and AddAction sets it again, so a null value simply leaves the
  // action without a list.
  if (FActionList) FActionList->RemoveAction(this);
  if (value) value->AddAction(this);
}

int TContainedAction::Index() const {
  if (!FActionList) return -1;
  const auto& list = FActionList->FActions;
  // The search finds the action because FActionList is set only while the list holds it.
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TContainedAction::SetIndex(int value) {
  if (FActionList) FActionList->MoveAction(this, value);
}

void TContainedAction::SetCategory(const String& value) {
  if (value == FCategory) return;
  FCategory = value;
  if (FActionList) FActionList->Change();
}

TComponent* TContainedAction::GetParentComponent() {
  if (FActionList) return FActionList;
  return TBasicAction::GetParentComponent();
}

void TContainedAction::SetParentComponent(TComponent* value) {
  // A parent that is no action list, null included, leaves the action in the list it has.
  if (auto* list = dynamic_cast<TCustomActionList*>(value)) SetActionList(list);
}

// ---------------------------------------------------------------------------
// TShortCutList

Integer TShortCutList::Add(const String& s) {
  const Integer index = TStringList::Add(s);
  // The value rides in the object slot; text that names no key gives 0,
  // which matches no key.
  SetObjects(index, reinterpret_cast<TObject*>(static_cast<uintptr_t>(TextToShortCut(s))));
  return index;
}

TShortCut TShortCutList::ShortCuts(Integer index) const {
  // Undoes the cast made in Add: the slot holds the number itself, not the address of an object,
  // and must not be followed as a pointer.
  return static_cast<TShortCut>(reinterpret_cast<uintptr_t>(Objects(index)));
}

Integer TShortCutList::IndexOfShortCut(TShortCut shortCut) const {
  // Entries whose text names no key hold 0, so a search for 0 would find them.
  if (shortCut == 0) return -1;
  for (Integer i = 0; i < Count(); ++i)
    if (ShortCuts(i) == shortCut) return i;
  return -1;
}

// ---------------------------------------------------------------------------
// TCustomAction

TCustomAction::~TCustomAction() = default;

template <class Set>
void TCustomAction::TellLinks(Set set) {
  // A copy: a client may drop its link while it follows the change.
  const std::vector<TBasicActionLink*> clients = FClients;
  for (TBasicActionLink* client : clients) {
    // A client dropped since the copy was made may already be freed. Its address is only compared
    // with the live list here, before anything is called on it.
    if (std::find(FClients.begin(), FClients.end(), client) == FClients.end()) continue;
    if (auto* link = dynamic_cast<TActionLink*>(client)) set(link);
  }
}

bool TCustomAction::Execute() {
  if (Suspended()) return false;
  // The update may enable or disable the action, so FEnabled is read only after it.
  Update();
  // Outside a group each run flips Checked; in a group, say GroupIndex 2, a checked action stays
  // checked and an unchecked one turns on. The flip comes before the handlers, which thus see the
  // new value, and it stays even if nothing takes the run.
  if (FEnabled && FAutoCheck && (!FChecked || FGroupIndex == 0)) SetChecked(!FChecked);
  // FEnabled is read again because the links and handlers told of the new check may have changed
  // it.
  return FEnabled && TContainedAction::Execute();
}

void TCustomAction::SetCaption(const String& value) {
  if (value == FCaption) return;
  TellLinks([&](TActionLink* l) { l->SetCaption(value); });
  FCaption = value;
  Change();
}

void TCustomAction::SetChecked(bool value) {
  // A client told of the new check may set it on the action in turn. FChecking makes that inner
  // call do nothing; it stays set until this method returns, through UncheckGroup and Change as
  // well.
  if (FChecking || value == FChecked) return;
  FChecking = true;
  TScopeExit done([&] { FChecking = false; });
  TellLinks([&](TActionLink* l) { l->SetChecked(value); });
  FChecked = value;
  // FChecked is stored first, so for a moment two actions of the group are checked. If B is
  // checked and A gets checked, A turns on, B turns off and calls its Change, and A's Change comes
  // last. B's own call has the value false and so does not come back into the group.
  if (FGroupIndex > 0 && FChecked) UncheckGroup();
  Change();
}

void TCustomAction::UncheckGroup() {
  // A group exists only within one list, so an action without a list has no others to uncheck.
  if (!ActionList()) return;
  for (Integer i = 0; i < ActionList()->ActionCount(); ++i) {
    auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
    if (other && other != this && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
  }
}

void TCustomAction::SetAutoCheck(bool value) {
  if (value == FAutoCheck) return;
  TellLinks([&](TActionLink* l) { l->SetAutoCheck(value); });
  FAutoCheck = value;
  Change();
}

void TCustomAction::SetGroupIndex(Integer value) {
  if (value == FGroupIndex) return;
  TellLinks([&](TActionLink* l) { l->SetGroupIndex(value); });
  FGroupIndex = value;
  // An already checked action that joins a group wins over the one checked there. This also covers
  // an action that gets its Checked before its GroupIndex.
  if (FGroupIndex > 0 && FChecked) UncheckGroup();
  Change();
}

void TCustomAction::SetEnabled(bool value) {
  if (value == FEnabled) return;
  if (ActionList()) {
    // FEnabled takes the new value while FShownEnabled still holds what the clients show; SetState
    // compares the two on leaving this state.
    if (ActionList()->State() == asSuspended) {
      // Nothing shows it now; the clients catch up as the list resumes.
      FEnabled = value;
      return;
    }
    if (ActionList()->State() == asSuspendedEnabled) {
      FSavedEnabledState = value;
      return;
    }
  }
  TellLinks([&](TActionLink* l) { l->SetEnabled(value); });
  FEnabled = value;
  Change();
}

void TCustomAction::SetVisible(bool value) {
  if (value == FVisible) return;
  TellLinks([&](TActionLink* l) { l->SetVisible(value); });
  FVisible = value;
  Change();
}

void TCustomAction::SetShortCut(TShortCut value) {
  if (value == FShortCut) return;
  TellLinks([&](TActionLink* l) { l->SetShortCut(value); });
  FShortCut = value;
  Change();
}

TShortCutList* TCustomAction::SecondaryShortCuts() {
  // Made at the first request, so the answer is never null, while an action that nobody asks for
  // secondary shortcuts carries no list.
  if (!FSecondaryShortCuts) FSecondaryShortCuts.reset(NewObject<TShortCutList>());
  return FSecondaryShortCuts.get();
}

void TCustomAction::SetSecondaryShortCuts(TShortCutList* value) {
  if (!value) {
    // The list is emptied, not freed: a pointer handed out by SecondaryShortCuts stays good as
    // long as the action lives.
    if (FSecondaryShortCuts) FSecondaryShortCuts->Clear();
    return;
  }
  if (value != FSecondaryShortCuts.get()) SecondaryShortCuts()->Assign(value);
}

bool TCustomAction::HasShortCut(TShortCut shortCut) const {
  // 0 stands for no shortcut in FShortCut, so without this test each action without one would
  // match 0.
  if (shortCut == 0) return false;
  return FShortCut == shortCut || (FSecondaryShortCuts && FSecondaryShortCuts->IndexOfShortCut(shortCut) >= 0);
}

void TCustomAction::SetImageIndex(Integer value) {
  if (value == FImageIndex) return;
  TellLinks([&](TActionLink* l) { l->SetImageIndex(value); });
  FImageIndex = value;
  Change();
}

void TCustomAction::SetHint(const String& value) {
  if (value == FHint) return;
  TellLinks([&](TActionLink* l) { l->SetHint(value); });
  FHint = value;
  Change();
}

void TCustomAction::SetHelpContext(Integer value) {
  if (value == FHelpContext) return;
  TellLinks([&](TActionLink* l) { l->SetHelpContext(value); });
  FHelpContext = value;
  Change();
}

void TCustomAction::SetHelpKeyword(const String& value) {
  if (value == FHelpKeyword) return;
  TellLinks([&](TActionLink* l) { l->SetHelpKeyword(value); });
  FHelpKeyword = value;
  Change();
}

// ---------------------------------------------------------------------------
// TCustomActionList

TCustomActionList::~TCustomActionList() {
  // The list frees its actions, as form files expect (each leaves the list
  // as it goes).
  while (!FActions.empty()) {
    // Taken from the back, so that no other entries have to move up as each one leaves.
    TContainedAction* last = FActions.back();
    FreeObject(last);
    // Freeing the action normally removes its entry through RemoveAction. An entry that is still
    // there is dropped here, or the loop would free the same action again; last is only compared
    // by now, not followed.
    if (!FActions.empty() && FActions.back() == last) FActions.pop_back();
  }
}

TContainedAction* TCustomActionList::Actions(Integer index) const {
  if (index < 0 || index >= ActionCount())
    throw EListError(Format(u"List index out of bounds (%d)", {index}));
  return FActions[static_cast<size_t>(index)];
}

bool TCustomActionList::ExecuteAction(TBasicAction* action) {
  // A handler that does not touch handled leaves the action to the next stage.
  bool handled = false;
  if (OnExecute) OnExecute(action, handled);
  return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action) {
  bool handled = false;
  if (OnUpdate && FState == asNormal) OnUpdate(action, handled);
  return handled;
}

bool TCustomActionList::IsShortCut(TMessage& message) {
  // The key has to fit the low byte of a TShortCut, since the modifiers lie above it. Ctrl+F3, for
  // example, arrives as WParam 0x72 and becomes 0x72 with scCtrl added.
  if (message.WParam == 0 || message.WParam > 0xFF) return false;
  const TShortCut shortCut = ::ShortCut(static_cast<Word>(message.WParam), KeyDataToShiftState(message.LParam));
  if (shortCut == 0) return false;
  // A shortcut that several actions share goes to the first of them that
  // runs; a disabled one passes it on. Actions may come and go meanwhile,
  // so the list is walked by position.
  for (size_t i = 0; i < FActions.size(); ++i) {
    auto* action = dynamic_cast<TCustomAction*>(FActions[i]);
    // HandleShortCut answers false not only for a disabled action but also for an enabled one that
    // no stage took; the search goes on after either.
    if (action && action->HasShortCut(shortCut) && action->HandleShortCut()) return true;
  }
  return false;
}

void TCustomActionList::UpdateActions() {
  if (FState != asNormal) return;
  // Walked by position with the size read anew, because an update handler may add or remove
  // actions and so invalidate iterators.
  for (size_t i = 0; i < FActions.size(); ++i) FActions[i]->Update();
}

void TCustomActionList::SetImages(TCustomImageList* value) {
  if (value == FImages) return;
  // The old image list must no longer report its end here, and the new one must: Notification
  // clears FImages when that happens.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (value) value->FreeNotification(this);
  Change();
}

void TCustomActionList::SetState(TActionListState value) {
  if (value == FState) return;
  // Kept because the loop sets FState to asNormal from the first action on, while each action
  // still needs to know which state is being left.
  const TActionListState old = FState;
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions)) {
    auto* action = dynamic_cast<TCustomAction*>(a);
    if (!action) continue;
    // The clients hear of each step as in a normal list.
    FState = asNormal;
    if (old == asSuspendedEnabled) {
      // Back from showing everything enabled: the true states return.
      action->SetEnabled(action->FSavedEnabledState);
    } else if (old == asSuspended && action->FEnabled != action->FShownEnabled) {
      // Changed while nothing showed it: the clients still show the old
      // state, and follow from there.
      const bool now = action->FEnabled;
      // SetEnabled ignores an equal value, so the shown state is put back first to make it a real
      // change. If an action shown enabled was disabled during suspension, FEnabled goes from
      // false to true here, and SetEnabled(false) then tells the links.
      action->FEnabled = action->FShownEnabled;
      action->SetEnabled(now);
    }
    if (value == asSuspendedEnabled) {
      // Saved after the steps above have brought back the true state, so a direct change from
      // asSuspended to asSuspendedEnabled saves the right value. The next line then shows the
      // action enabled.
      action->FSavedEnabledState = action->FEnabled;
      action->SetEnabled(true);
    } else if (value == asSuspended) {
      action->FShownEnabled = action->FEnabled;
    }
  }
  // Set only after the loop, since under the new state SetEnabled would hold the changes back
  // instead of telling the clients.
  FState = value;
  if (OnStateChange) OnStateChange(this);
}

void TCustomActionList::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  // An action with another owner than root is passed over even though it stands in this list.
  for (TContainedAction* a : std::vector<TContainedAction*>(FActions))
    if (a->Owner() == root) proc(a);
}

void TCustomActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FImages) FImages = nullptr;
  auto it = std::find(FActions.begin(), FActions.end(), component);
  // An action that is freed usually has left already through its own destructor. One still listed
  // is dropped here without a call of Change.
  if (it != FActions.end()) {
    (*it)->FActionList = nullptr;
    FActions.erase(it);
  }
}

void TCustomActionList::Change() {
  // A list going with its form frees its actions one by one: its owner's
  // handler must not run on a form half torn down.
  if (ComponentState().Contains(csDestroying)) return;
  if (OnChange) OnChange(this);
}

void TCustomActionList::AddAction(TContainedAction* action) {
  // Null and an action already in the list are ignored, so no action is listed twice and its
  // position stays as it was.
  if (!action || std::find(FActions.begin(), FActions.end(), action) != FActions.end()) return;
  // An action stands in one list at most. Leaving the old one first also fires that list's Change.
  if (action->FActionList) action->FActionList->RemoveAction(action);
  FActions.push_back(action);
  action->FActionList = this;
  action->FreeNotification(this);
  Change();
}

void TCustomActionList::RemoveAction(TContainedAction* action) {
  auto it = std::find(FActions.begin(), FActions.end(), action);
  if (it == FActions.end()) return;
  FActions.erase(it);
  // The action is not freed, only let go; Change runs last, when neither side points at the other
  // any more.
  action->FActionList = nullptr;
  action->RemoveFreeNotification(this);
  Change();
}

void TCustomActionList::MoveAction(TContainedAction* action, Integer index) {
  auto it = std::find(FActions.begin(), FActions.end(), action);
  if (it == FActions.end()) return;
  FActions.erase(it);
  // The count is read after the erase, so the upper bound is the last place the action can take.
  // Moving A in A, B, C, D to 9 leaves three entries, 9 becomes 3, and the result is B, C, D, A; a
  // negative index becomes 0.
  const size_t at = static_cast<size_t>(std::clamp<Integer>(index, 0, ActionCount()));
  FActions.insert(FActions.begin() + static_cast<std::ptrdiff_t>(at), action);
  Change();
}

// ---------------------------------------------------------------------------
// TActionLink

TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(FAction); }

// A link without an action answers false here and in the tests below, as dynamic_cast gives null
// for a null FAction.
bool TActionLink::IsAutoCheckLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsCaptionLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsGroupIndexLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHelpContextLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHelpLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsShortCutLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() { return CustomAction() != nullptr; }

// ---------------------------------------------------------------------------

void InitializeActnListUnit() {
  RegisterClasses({TActionList::StaticClass(), TAction::StaticClass(), TShortCutList::StaticClass()});
}

void FinalizeActnListUnit() {
  // Has to name the same classes as InitializeActnListUnit, so a class added there belongs here
  // too.
  UnRegisterClasses({TActionList::StaticClass(), TAction::StaticClass(), TShortCutList::StaticClass()});
}

QM_CLASS_IMPL(TContainedAction)
QM_CLASS_IMPL(TShortCutList)
QM_CLASS_IMPL(TCustomAction)
QM_CLASS_IMPL(TCustomActionList)
QM_CLASS_IMPL(TActionLink)
QM_CLASS_IMPL(TControlActionLink)

QM_CLASS_INFO(TAction, "ActnList") {
  // The defaults in this table match the initial values of the fields, such as -1 for FImageIndex
  // and true for FEnabled. Change one only with the other: a value equal to its default is left
  // out of the form file, and loading then keeps the initial one.
  d.Property(u"AutoCheck", &TAction::AutoCheck, &TAction::SetAutoCheck).Default(0);
  d.Property(u"Caption", &TAction::StoredCaption, &TAction::SetCaption);
  d.Property(u"Category", &TAction::Category, &TAction::SetCategory);
  d.Property(u"Checked", &TAction::Checked, &TAction::SetChecked).Default(0);
  d.Property(u"Enabled", &TAction::Enabled, &TAction::SetEnabled).Default(1);
  d.Property(u"GroupIndex", &TAction::GroupIndex, &TAction::SetGroupIndex).Default(0);
  d.Property(u"HelpContext", &TAction::HelpContext, &TAction::SetHelpContext).Default(0);
  d.Property(u"HelpKeyword", &TAction::HelpKeyword, &TAction::SetHelpKeyword);
  d.Property(u"Hint", &TAction::Hint, &TAction::SetHint);
  d.Property(u"ImageIndex", &TAction::ImageIndex, &TAction::SetImageIndex).Default(-1);
  // Reading this property makes the list if there is none yet. IsSecondaryStored looks without
  // making one and keeps an empty list from being stored.
  d.Property(u"SecondaryShortCuts", &TAction::StoredSecondaryShortCuts, &TAction::SetSecondaryShortCuts)
      .Stored(&TAction::IsSecondaryStored);
  d.Property(u"ShortCut", &TAction::ShortCut, &TAction::SetShortCut).Default(0);
  d.Property(u"Visible", &TAction::Visible, &TAction::SetVisible).Default(1);
  d.Property(u"OnExecute", &TAction::OnExecute, &TAction::SetOnExecute);
  d.Property(u"OnUpdate", &TAction::OnUpdate, &TAction::OnUpdate);
}

QM_CLASS_INFO(TActionList, "ActnList") {
  d.Property(u"Images", &TActionList::Images, &TActionList::SetImages);
  d.Property(u"State", &TActionList::State, &TActionList::SetState).Default(asNormal);
  d.Property(u"OnChange", &TActionList::OnChange, &TActionList::OnChange);
  d.Property(u"OnExecute", &TActionList::OnExecute, &TActionList::OnExecute);
  d.Property(u"OnStateChange", &TActionList::OnStateChange, &TActionList::OnStateChange);
  d.Property(u"OnUpdate", &TActionList::OnUpdate, &TActionList::OnUpdate);
}
