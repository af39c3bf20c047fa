// The bars' selectable components, the component list that listens to its
// members, and groups that enable or show their members together.
#include <algorithm>

#include "bars/Bar.h"
#include "bars/BarItemLinks.h"
#include "bars/BarStrs.h"
#include "kit/core/Core.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/StringLists.h"
#include "platform/vcl/Graphics.h"

namespace bars {

// ---------------------------------------------------------------------------
// TqmBarComponent

TqmBarComponent::TqmBarComponent(TComponent* AOwner) : TComponent(AOwner) {}

// A step that may free the component holds an object link to it.
TqmBarComponent::~TqmBarComponent() { kit::wkClearObjectLinks(this); }

// Listeners are borrowed and not checked for duplicates: one added twice is told twice, and
// RemoveChangeListener takes out one entry per call.
void TqmBarComponent::AddChangeListener(IqmBarComponentListener* AListener) { FChangeNotifies.push_back(AListener); }

void TqmBarComponent::RemoveChangeListener(IqmBarComponentListener* AListener) {
  auto it = std::find(FChangeNotifies.begin(), FChangeNotifies.end(), AListener);
  if (it != FChangeNotifies.end()) FChangeNotifies.erase(it);
}

void TqmBarComponent::NotifyChangeListeners(bool ANilSender) {
  if (ComponentState().Contains(csDestroying)) return;
  // Over a copy: a listener may stop listening while it is told.
  const std::vector<IqmBarComponentListener*> listeners = FChangeNotifies;
  // ANilSender hides which component changed, and listeners must accept null. One that is removed
  // during the round is still called from the copy, so it has to live until the round ends.
  for (IqmBarComponentListener* l : listeners) l->Changed(ANilSender ? nullptr : this);
}

bool TqmBarComponent::AllowsDeletion() { return !FBarManager || FBarManager->CanDeleteComponent(this); }

// On refusal AReference stays set, which is how the caller can tell. On success it is cleared
// first, as it refers to this object, and nothing of the object is touched after FreeObject.
void TqmBarComponent::DeleteIfAllowed(IqmBarSelectableItem*& AReference, bool ADestruction) {
  (void)ADestruction;
  if (!AllowsDeletion()) return;
  AReference = nullptr;
  FreeObject(this);
}

void TqmBarComponent::GetMasterObjects(TqmObjectList* AList) {
  if (AList) AList->Add(TComponent::Owner());
}

// A component without a manager counts as unselected, and selecting it does nothing.
TqmBarSelectionStatus TqmBarComponent::GetSelectionStatus() {
  return FBarManager ? FBarManager->GetSelectionStatus(this) : ssUnselected;
}

bool TqmBarComponent::IsSelected() { return FBarManager && FBarManager->IsActiveSelected(this); }

void TqmBarComponent::SelectComponent(TqmBarSelectionOperation ASelectionOperation) {
  if (FBarManager) FBarManager->DesignerSelectComponent(this, ASelectionOperation);
}

// ---------------------------------------------------------------------------
// TqmBarComponentList

TqmBarComponentList::~TqmBarComponentList() {
  // Here, while NotifyItem is still this class's, so that no member keeps
  // a listener that is gone.
  BeginUpdate();
  TComponentList::Clear();
}

// The cast to the interface comes before the pointer loses its type, because that base may lie at
// another address than the list itself.
HRESULT TqmBarComponentList::QueryInterface(const TGUID& iid, void** obj) {
  if (iid == IqmBarComponentListener::IID || iid == IInterface::IID) {
    *obj = static_cast<IqmBarComponentListener*>(this);
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

// Passes a member's change on as a change of the list, so whoever watches the list need not listen
// to each member. A null sender stays null.
void TqmBarComponentList::Changed(TqmBarComponent* AComponent) { NotifyListChanged(AComponent, kit::ccnChanged); }

// Keeps the rule that the list listens to a component exactly while it holds it: each action other
// than lnAdded ends the listening. The cast requires that only TqmBarComponent objects are put in.
void TqmBarComponentList::NotifyItem(TComponent* AItem, TListNotification AAction) {
  auto* component = static_cast<TqmBarComponent*>(AItem);
  if (AAction == lnAdded)
    component->AddChangeListener(this);
  else if (!component->ComponentState().Contains(csDestroying))
    // A component that is being freed takes its listeners with it.
    component->RemoveChangeListener(this);
  inherited::NotifyItem(AItem, AAction);
}

// ---------------------------------------------------------------------------
// TqmBarGroup

TqmBarGroup::TqmBarGroup(TComponent* AOwner) : TqmBarComponent(AOwner), FItems(MakeOwned<TqmBarComponentList>()) {}

TqmBarGroup::~TqmBarGroup() = default;

// -1 without a manager or when the manager's list lacks this group.
int TqmBarGroup::Index() const {
  return FBarManager ? FBarManager->Groups()->IndexOf(const_cast<TqmBarGroup*>(this)) : -1;
}

void TqmBarGroup::SetIndex(int AValue) {
  const int index = Index();
  if (index < 0) return;
  TqmBarComponentList* groups = FBarManager->Groups();
  // Out-of-range values go to the nearest end: among 4 groups, 9 becomes 3 and -2 becomes 0. The
  // list holds at least this group here, so the upper bound is not below 0.
  groups->Move(index, std::clamp(AValue, 0, groups->Count() - 1));
}

// Searches nested groups too, depth first. The recursion ends because Add refuses cycles.
bool TqmBarGroup::Contains(TqmBarComponent* AItem) const {
  for (int i = 0; i < Count(); ++i) {
    TqmBarComponent* member = Items(i);
    if (member == AItem) return true;
    if (auto* group = dynamic_cast<TqmBarGroup*>(member); group && group->Contains(AItem)) return true;
  }
  return false;
}

void TqmBarGroup::Add(TqmBarComponent* AItem) {
  if (!AItem || IndexOf(AItem) >= 0) return;
  // If group A holds B, adding A to B finds B inside A and throws. With such a ring, Contains
  // would not end for an item that is in neither group.
  if (auto* group = dynamic_cast<TqmBarGroup*>(AItem); group && (group == this || group->Contains(this)))
    throw kit::EqmException(kit::wkGetResString(&qmSBAR_RECURSIVEGROUPS));
  FItems->Add(AItem);
}

void TqmBarGroup::SetEnabled(bool AValue) {
  TqmBarComponent::SetEnabled(AValue);
  // Decided once, so that BeginUpdate and EndUpdate stay paired even if the state changes in the
  // loop. While loading or being destroyed, the group leaves the manager's update count alone.
  const bool bracket = FBarManager && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying);
  if (bracket) FBarManager->BeginUpdate();
  TScopeExit endUpdate([this, bracket] {
    if (bracket) FBarManager->EndUpdate(true);
  });
  // Overwrites each member's own setting; the earlier values are not kept, so switching back gives
  // all members the same state.
  for (int i = 0; i < Count(); ++i) Items(i)->SetEnabled(AValue);
}

void TqmBarGroup::SetVisible(TqmBarItemVisible AValue) {
  TqmBarComponent::SetVisible(AValue);
  const bool bracket = FBarManager && !ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying);
  if (bracket) FBarManager->BeginUpdate();
  // Ends the update on every way out, also when a member's setter throws.
  TScopeExit endUpdate([this, bracket] {
    if (bracket) FBarManager->EndUpdate(true);
  });
  for (int i = 0; i < Count(); ++i) Items(i)->SetVisible(AValue);
}

TComponent* TqmBarGroup::GetParentComponent() { return FBarManager; }

void TqmBarGroup::SetParentComponent(TComponent* AParent) {
  TqmBarComponent::SetParentComponent(AParent);
  // Streaming gives the group its parent through here, and this is where it joins the manager.
  // Another kind of parent leaves it unattached.
  if (auto* manager = dynamic_cast<TqmBarManager*>(AParent)) manager->AttachGroup(this);
}

void TqmBarGroup::SetName(const String& AName) {
  TqmBarComponent::SetName(AName);
  // After the base call, so that listeners already read the new name.
  NotifyChangeListeners(false);
}

// Members are looked up among the components of the manager's owner, or of the group's own owner
// when it has no manager. Null when there is no such owner or name.
TComponent* TqmBarGroup::FindMember(const String& AName) const {
  TComponent* root = FBarManager ? FBarManager->TComponent::Owner() : TComponent::Owner();
  return root ? root->FindComponent(AName) : nullptr;
}

// Turns the names kept by ReadItems into members, now that components read later in the stream
// exist too. Names that match no bar component are skipped.
void TqmBarGroup::Loaded() {
  TqmBarComponent::Loaded();
  if (!FItemsNames) return;
  TScopeExit drop([this] { FItemsNames.reset(); });
  for (int i = 0; i < FItemsNames->Count(); ++i)
    if (auto* member = dynamic_cast<TqmBarComponent*>(FindMember(FItemsNames->Strings(i)))) Add(member);
}

// A group being loaded as an ancestor has its names but not yet its members, so the names are
// counted instead. StoredName makes the same choice, which keeps indexes below this count valid
// there.
int TqmBarGroup::StoredCount() const {
  return IsLoadingAsAncestor(const_cast<TqmBarGroup*>(this)) && FItemsNames ? FItemsNames->Count() : Count();
}

String TqmBarGroup::StoredName(int AIndex) const {
  return IsLoadingAsAncestor(const_cast<TqmBarGroup*>(this)) && FItemsNames ? FItemsNames->Strings(AIndex)
                                                                            : Items(AIndex)->Name();
}

// Order counts: the names a, b differ from b, a.
bool TqmBarGroup::DiffersFrom(const TqmBarGroup* AAncestor) const {
  if (AAncestor->StoredCount() != StoredCount()) return true;
  for (int i = 0; i < StoredCount(); ++i)
    if (AAncestor->StoredName(i) != StoredName(i)) return true;
  return false;
}

void TqmBarGroup::ReadItems(TReader* AReader) {
  const bool loading = ComponentState().Contains(csLoading);
  if (loading) {
    if (!FItemsNames) FItemsNames = MakeOwned<TStringList>();
    // A second reading, as of a derived form after its ancestor, replaces the names instead of
    // adding to them.
    FItemsNames->Clear();
  } else {
    // Outside loading the components already exist, so the old members go and each name is looked
    // up at once.
    FItems->Clear();
  }
  AReader->ReadListBegin();
  while (!AReader->EndOfList()) {
    const String name = AReader->ReadString();
    if (loading)
      FItemsNames->Add(name);
    else if (auto* member = dynamic_cast<TqmBarComponent*>(FindMember(name)))
      Add(member);
  }
  AReader->ReadListEnd();
}

void TqmBarGroup::WriteItems(TWriter* AWriter) {
  AWriter->WriteListBegin();
  for (int i = 0; i < StoredCount(); ++i) AWriter->WriteString(StoredName(i));
  AWriter->WriteListEnd();
}

void TqmBarGroup::DefineProperties(TFiler* AFiler) {
  TqmBarComponent::DefineProperties(AFiler);
  auto* ancestor = dynamic_cast<TqmBarGroup*>(AFiler->Ancestor());
  // The list is written unless an ancestor group has the same names in the same order.
  const bool hasData = !AFiler->Ancestor() || !ancestor || DiffersFrom(ancestor);
  AFiler->DefineProperty(
      u"Items", [this](TReader* r) { ReadItems(r); }, [this](TWriter* w) { WriteItems(w); }, hasData);
}

// ---------------------------------------------------------------------------
// Selectable items

bool SupportsSelectableItem(TObject* AObject, IqmBarSelectableItem*& AItem) {
  // Cleared first, so a failed query leaves null; QuerySelectableItem ignores the result and
  // relies on this.
  AItem = nullptr;
  void* p = nullptr;
  if (!AObject || !SupportsObject(AObject, IqmBarSelectableItem::IID, &p)) return false;
  AItem = static_cast<IqmBarSelectableItem*>(p);
  return true;
}

bool SupportsSelectableItem(TObject* AObject) { return AObject && SupportsObject(AObject, IqmBarSelectableItem::IID); }

IqmBarSelectableItem* QuerySelectableItem(TObject* AObject) {
  IqmBarSelectableItem* item = nullptr;
  SupportsSelectableItem(AObject, item);
  return item;
}

TPersistent* InstanceOfSelectableItem(IqmBarSelectableItem* AItem) { return AItem ? AItem->GetInstance() : nullptr; }

void RemoveUnselectableObjects(TList<TObject*>* AList) {
  if (!AList) return;
  // Backward, because Delete moves the later entries down: removing 2 of 4 brings 3 to place 2,
  // which has been tested already. Null entries are removed as well.
  for (int i = AList->Count() - 1; i >= 0; --i)
    if (!SupportsSelectableItem(AList->Items(i))) AList->Delete(i);
}

}  // namespace bars

QM_CLASS_IMPL(bars::TqmBarComponent)
QM_CLASS_IMPL(bars::TqmBarComponentList)
QM_CLASS_INFO(bars::TqmBarGroup, "qmBar") {
  // As a value equal to its default is not streamed, a new group must start enabled, and likewise
  // with ivAlways as its visibility.
  d.Property(u"Enabled", &bars::TqmBarGroup::Enabled, &bars::TqmBarGroup::SetEnabled).Default(1);
  d.Property(u"Visible", &bars::TqmBarGroup::Visible, &bars::TqmBarGroup::SetVisible).Default(bars::ivAlways);
}
