/*
 * Keeps the registry of classes by name and runs the life of collections, components and actions.
 * Collection items and components join their collection or owner in AfterConstruction, once they
 * are whole, and leave it as they are freed. A collection gathers its changes between BeginUpdate
 * and EndUpdate, while a component tells its owned components and its free-notification partners
 * what comes and goes. An action and its links point at each other, and either side undoes the tie
 * when it dies. Handlers may free objects in mid-call, so list copies, liveness flags and the
 * order of unlinking matter throughout.
 */
#include "platform/rtl/Classes.h"

#include <algorithm>
#include <mutex>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/TypeInfo.h"

namespace {


struct TClassRegistry {
  std::mutex Lock;
  std::vector<TClass> Classes;

  // Takes no lock itself: the caller must hold Lock.
  TClass Find(const String& name) {
    for (TClass cls : Classes)
      if (SameText(cls->Name, name)) return cls;
    return nullptr;
  }
};

// Built on the first call, so classes may register from static initialisers of other sources
// whatever order those run in.
TClassRegistry& Registry() {
  static TClassRegistry registry;
  return registry;
}

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  // Looked for from the end: lists are emptied from their end (a
  // collection's Clear, an owner freeing its components), where a search
  // from the front would make emptying them quadratic.
  auto it = std::find(v.rbegin(), v.rend(), value);
  // A reverse iterator's base() lies one past its element, so the step forward comes first. For c
  // in {a, b, c}, it.base() is the end and next(it).base() is c itself. Only the last match goes;
  // a missing value is ignored.
  if (it != v.rend()) v.erase(std::next(it).base());
}

}  // namespace

// ---------------------------------------------------------------------------
// Class registry

void RegisterClass(TClass cls) {
  TClassRegistry& reg = Registry();
  std::lock_guard<std::mutex> guard(reg.Lock);
  bool persistent = TObject::ClassInheritsFrom(cls, TPersistent::StaticClass());
  // A persistent class brings in its ancestors up to and including TPersistent; any other class is
  // entered alone.
  for (; cls; cls = cls->Parent) {
    TClass known = reg.Find(cls->Name);
    if (known == cls) break;  // its ancestors are in already
    if (known) throw EFilerError(u"A class named " + String(cls->Name) + u" already exists");
    reg.Classes.push_back(cls);
    if (!persistent || cls == TPersistent::StaticClass()) break;
  }
}

void RegisterClasses(std::initializer_list<TClass> classes) {
  for (TClass cls : classes) RegisterClass(cls);
}

// Takes out this class alone. Ancestors that RegisterClass brought in with it stay, and a class
// that is not registered is ignored.
void UnRegisterClass(TClass cls) {
  TClassRegistry& reg = Registry();
  std::lock_guard<std::mutex> guard(reg.Lock);
  EraseValue(reg.Classes, cls);
}

void UnRegisterClasses(std::initializer_list<TClass> classes) {
  for (TClass cls : classes) UnRegisterClass(cls);
}

TClass GetClass(const String& className) {
  TClassRegistry& reg = Registry();
  std::lock_guard<std::mutex> guard(reg.Lock);
  return reg.Find(className);
}

// Shares GetClass's lookup and differs only for an unknown name, where it throws instead of
// answering null.
TClass FindClass(const String& className) {
  TClass cls = GetClass(className);
  if (!cls) throw EClassNotFound(u"Class " + className + u" not found");
  return cls;
}

// ---------------------------------------------------------------------------
// TCollectionItem

TCollectionItem::TCollectionItem(TCollection* collection) : FPendingCollection(collection) {}

TCollectionItem::~TCollectionItem() {
  // Only an item freed without FreeObject gets here still in a collection.
  if (FCollection) FCollection->RemoveItem(this);
}

void TCollectionItem::AfterConstruction() {
  inherited::AfterConstruction();
  // Joining calls the collection's Notify and Update, which may look at the derived item, so it
  // waits until all constructors are done. The exchange clears the pending pointer so that it is
  // used once.
  if (TCollection* c = std::exchange(FPendingCollection, nullptr)) SetCollection(c);
}

void TCollectionItem::BeforeDestruction() {
  // Leaves while the derived item is still whole; in the destructor its derived parts would be
  // gone when the collection's Notify sees it.
  SetCollection(nullptr);
  inherited::BeforeDestruction();
}

// RemoveItem and InsertItem keep FCollection in step with the lists, so it is not set here. A move
// to another collection gives the item a new ID; null just takes it out.
void TCollectionItem::SetCollection(TCollection* value) {
  if (FCollection == value) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (value) value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// Does nothing for an item in no collection, whose Index is -1. A position out of range is refused
// by MoveItem before anything moves.
void TCollectionItem::SetIndex(int value) {
  int cur = Index();
  if (cur >= 0 && cur != value) {
    FCollection->MoveItem(cur, value);
    Changed(true);
  }
}

String TCollectionItem::GetDisplayName() { return ClassName(); }

// The base class stores no name and only reports the change; a descendant with a name has to keep
// it itself.
void TCollectionItem::SetDisplayName(const String&) { Changed(false); }

// The third item of a collection whose path is Grid1.Columns answers Grid1.Columns[2].
String TCollectionItem::GetNamePath() {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + u"[" + IntToStr(Index()) + u"]";
}

void TCollectionItem::Changed(bool allItems) {
  // Held back while an update is open, since EndUpdate then reports the whole collection. Null
  // stands for all items.
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(allItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

// ---------------------------------------------------------------------------
// TCollection

TCollection::TCollection(TClass itemClass) : FItemClass(itemClass) {}

TCollection::~TCollection() {
  // No Update while the collection empties itself on the way out.
  FUpdateCount = 1;
  // Clear's own BeginUpdate and EndUpdate take the count from 1 to 2 and back to 1, so Changed
  // never finds it at zero.
  Clear();
}

TCollectionItem* TCollection::Add() {
  TObject* obj = CreateInstance(FItemClass);
  if (!obj) {
    String name = FItemClass ? String(FItemClass->Name) : String(u"nil");
    throw EInvalidOperation(u"Cannot create an item of class " + name);
  }
  TCollectionItem* item = dynamic_cast<TCollectionItem*>(obj);
  if (!item) {
    // The object is in no collection yet, so nobody else would free it once the error is raised.
    FreeObject(obj);
    RaiseInvalidCast(nullptr, FItemClass);
  }
  // InsertItem sets the item's collection and ID, so the item needs nothing from its constructor.
  item->SetCollection(this);
  return item;
}

TCollectionItem* TCollection::Insert(int index) {
  // Checked first so that a bad index adds nothing.
  if (index < 0 || index > Count()) qm_detail::ListIndexError(index);
  TCollectionItem* item = Add();
  // Add has put the item last. With three items, Insert(0) makes it number 3 and then moves it to
  // 0; at index 3 there is no move.
  item->SetIndex(index);
  return item;
}

void TCollection::Delete(int index) {
  TCollectionItem* item = Items(index);
  // Sent while the item is still in the list. Freeing it then makes it leave through RemoveItem,
  // so cnExtracting follows cnDeleting.
  Notify(item, TCollectionItemNotification::cnDeleting);
  FreeObject(item);
}

// Each freed item takes itself out of FItems through RemoveItem, which is what ends the loop. The
// items report cnExtracting but not cnDeleting, and an already empty collection causes no Update.
void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  // Runs also when an exception leaves the loop; otherwise the count would stay raised and hold
  // back later updates.
  TScopeExit endUpdate([this] { EndUpdate(); });
  while (!FItems.empty()) FreeObject(FItems.back());
}

TCollectionItem* TCollection::Items(int index) const {
  if (index < 0 || index >= Count()) qm_detail::ListIndexError(index);
  return FItems[static_cast<size_t>(index)];
}

void TCollection::SetItems(int index, TCollectionItem* source) { Items(index)->Assign(source); }

// Looks for the ID given by InsertItem, which stays with the item when its index changes.
TCollectionItem* TCollection::FindItemID(int id) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == id) return item;
  return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  if (FUpdateCount <= 0) return;  // an unpaired EndUpdate must not unbalance later pairs, as for TStrings
  --FUpdateCount;
  // Changed looks at the count again, so of two nested pairs only the outer EndUpdate leads to an
  // Update.
  Changed();
}

void TCollection::Assign(TPersistent* source) {
  if (auto* other = dynamic_cast<TCollection*>(source)) {
    // Clearing first would free the very items there are to copy.
    if (other == this) return;
    BeginUpdate();
    TScopeExit endUpdate([this] { EndUpdate(); });
    Clear();
    // Walks a copy of the list, so that an item's Assign may alter the source collection's list
    // without upsetting the loop. The new items draw fresh IDs from this collection.
    for (TCollectionItem* item : std::vector<TCollectionItem*>(other->FItems)) Add()->Assign(item);
    return;
  }
  inherited::Assign(source);
}

String TCollection::GetNamePath() {
  // Named after the owner's published property that holds it ("Grid1.Columns"),
  // so that an item's path says where it lives; the class name otherwise.
  TPersistent* owner = GetOwner();
  String ownerPath = owner ? owner->GetNamePath() : String();
  if (ownerPath.empty()) return ClassName();
  for (PPropInfo prop : GetPropList(owner)) {
    PTypeInfo type = prop->PropType();
    // The property's kind is tested before its value is read, so GetObjectProp is asked only about
    // class properties that have a getter.
    if (prop->Getter && type && type->Kind == tkClass && GetObjectProp(owner, prop) == this)
      return ownerPath + u"." + prop->Name;
  }
  return ClassName();
}

void TCollection::Notify(TCollectionItem*, TCollectionItemNotification) {}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* item) {
  // Checked before anything changes, so a refused item leaves this list and its IDs as they were.
  if (!item->InheritsFrom(FItemClass)) RaiseInvalidCast(item, FItemClass);
  FItems.push_back(item);
  item->FCollection = this;
  item->FID = FNextID++;
  // The item already has its collection, ID and place in the list, so a Notify override can use
  // all three.
  Notify(item, TCollectionItemNotification::cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
  // Comes before the item is unlinked, so an override can still ask for its Index.
  Notify(item, TCollectionItemNotification::cnExtracting);
  EraseValue(FItems, item);
  item->FCollection = nullptr;
  Changed();
}

// Moves one item and shifts those between. In A B C D, moving 1 to 3 gives A C D B, and moving 3
// to 1 gives A D B C. It reports nothing itself; SetIndex calls Changed.
void TCollection::MoveItem(int curIndex, int newIndex) {
  if (newIndex < 0 || newIndex >= Count()) qm_detail::ListIndexError(newIndex);
  auto first = FItems.begin();
  if (curIndex < newIndex) std::rotate(first + curIndex, first + curIndex + 1, first + newIndex + 1);
  else std::rotate(first + newIndex, first + curIndex, first + curIndex + 1);
}

// ---------------------------------------------------------------------------
// TComponent

bool IsValidIdent(const String& s) {
  if (s.empty()) return false;
  // ASCII only. Digits are allowed after the first character: Edit1 passes and 1Edit does not.
  auto letter = [](Char c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
  if (!letter(s[0])) return false;
  for (Char c : s)
    if (!letter(c) && !(c >= u'0' && c <= u'9')) return false;
  return true;
}

TComponent::TComponent(TComponent* owner) : FPendingOwner(owner) {}

TComponent::~TComponent() {
  // Returns at once if BeforeDestruction has already done it. Partners are told next, then the
  // owned components are freed, and the owner is left last.
  Destroying();
  RemoveFreeNotifications();
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::AfterConstruction() {
  inherited::AfterConstruction();
  // Taken in here rather than in the constructor so that the owner's and
  // the siblings' Notification see the whole component.
  if (TComponent* owner = std::exchange(FPendingOwner, nullptr)) owner->InsertComponent(this);
}

void TComponent::BeforeDestruction() {
  // Marks the whole tree while the derived object is still complete, so its own code can already
  // see csDestroying.
  if (!FComponentState.Contains(csDestroying)) Destroying();
  inherited::BeforeDestruction();
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  // Set before the owned components are visited, so a call that comes back to this one stops at
  // the test above.
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) qm_detail::ListIndexError(index);
  return FComponents[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int value) {
  int cur = ComponentIndex();
  if (cur < 0) return;
  auto& list = FOwner->FComponents;
  int count = static_cast<int>(list.size());
  // Out-of-range values are drawn in rather than refused, unlike a collection's: with four
  // components, 9 becomes 3.
  value = std::clamp(value, 0, count - 1);
  if (value == cur) return;
  auto first = list.begin();
  if (cur < value) std::rotate(first + cur, first + cur + 1, first + value + 1);
  else std::rotate(first + value, first + cur, first + cur + 1);
}

void TComponent::SetName(const String& value) {
  if (FName == value) return;
  if (!value.empty() && !IsValidIdent(value))
    throw EComponentError(u"Component name \"" + value + u"\" is not valid");
  // Every check comes before the first change, so a refused name leaves both the name and the
  // owner's field alone.
  if (FOwner) FOwner->ValidateRename(this, FName, value);
  else ValidateRename(nullptr, FName, value);
  // SetReference finds the owner's field by FName, so the old field must be cleared before the
  // name changes and the new one filled after it.
  SetReference(false);
  FName = value;
  SetReference(true);
}

// A change of case only is let through, since FindComponent would find the component itself. While
// designing, the question also goes up the chain of owners, whose overrides may object.
void TComponent::ValidateRename(TComponent* component, const String& curName, const String& newName) {
  if (component && !SameText(curName, newName) && component->FOwner == this && FindComponent(newName))
    throw EComponentError(u"A component named " + newName + u" already exists");
  if (FComponentState.Contains(csDesigning) && FOwner) FOwner->ValidateRename(component, curName, newName);
}

void TComponent::SetComponentState(TComponentStateItem flag, bool on) {
  if (on) FComponentState.Include(flag);
  else if (flag != csDestroying) FComponentState.Exclude(flag);
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->FOwner == this) return;
  // Names stay unique among an owner's components however a component
  // arrives, and a refused component stays where it was.
  if (!component->FName.empty() && FindComponent(component->FName))
    throw EComponentError(u"A component named " + component->FName + u" already exists");
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  // Ownership comes first, then the design state, so that Notification meets a component that is
  // already in place.
  Insert(component);
  if (FComponentState.Contains(csDesigning)) component->SetDesigning(true);
  Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  // Only an owned component can be given up; anything else would leave the
  // real owner's list pointing at a component that thinks it has none.
  if (!component || component->FOwner != this) return;
  // Sent while the component is still in the list, so it hears of its own removal too.
  Notification(component, opRemove);
  Remove(component);
}

void TComponent::Insert(TComponent* component) {
  FComponents.push_back(component);
  // Must be set before SetReference, which looks for the field in FOwner.
  component->FOwner = this;
  component->SetReference(true);
}

void TComponent::Remove(TComponent* component) {
  // Before the owner is forgotten, and after Notification(opRemove), whose
  // handlers may still compare against the field.
  component->SetReference(false);
  EraseValue(FComponents, component);
  component->FOwner = nullptr;
}

// Points the owner's published field of the same name at this component, or clears it: a component
// named Button1 fills the owner's field Button1. False means that such a field exists but cannot
// hold this component; having no field at all counts as success.
bool TComponent::SetReference(bool enable) {
  // An owner on its way out is left alone: its subclasses' fields are gone
  // or going, and nobody reads them any more.
  if (!FOwner || FName.empty() || FOwner->FComponentState.Contains(csDestroying)) return true;
  const TFieldInfo* field = FindPublishedField(FOwner->ClassType(), FName);
  if (!field) return true;
  PTypeInfo type = field->FieldType();
  const TClassTypeInfo* fieldClass = type && type->Kind == tkClass ? GetTypeData<TClassTypeInfo>(type) : nullptr;
  if (!fieldClass) return false;
  // A class field holds the object's address (as FieldAddress hands it out).
  auto* slot = reinterpret_cast<TObject**>(reinterpret_cast<uint8_t*>(static_cast<TObject*>(FOwner)) + field->Offset);
  if (!enable) {
    // Only our own pointer is taken back: code may have put another
    // object there.
    if (*slot == this) *slot = nullptr;
    return true;
  }
  if (!InheritsFrom(fieldClass->ClassType)) return false;
  *slot = this;
  return true;
}

TComponent* TComponent::FindComponent(const String& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, name)) return c;
  return nullptr;
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* instance = FComponents.back();
    // With csFreeNotification set somebody may hold a pointer to the component, so its removal is
    // announced; otherwise it is unlinked quietly. Either way it is out of the list before it is
    // freed, so the loop ends and its destructor finds no owner to call.
    if (instance->FComponentState.Contains(csFreeNotification) ||
        (FComponentState.Contains(csDesigning) && FComponentState.Contains(csInline)))
      RemoveComponent(instance);
    else
      Remove(instance);
    FreeObject(instance);
  }
}

// Ties two components so that each hears when the other goes. The call back to the partner ends
// because each finds the other already listed. Components with the same owner need no entry, as
// the owner's Notification reaches them all, but the flag is still set so that DestroyComponents
// announces the removal.
void TComponent::FreeNotification(TComponent* component) {
  if (!component) return;
  if (!FOwner || component->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(component);
      component->FreeNotification(this);
    }
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  if (!component) return;
  RemoveNotification(component);
  component->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* component) {
  auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component);
  // Returns before the flag is touched: among siblings csFreeNotification is set without any entry
  // in this list.
  if (it == FFreeNotifies.end()) return;
  FFreeNotifies.erase(it);
  if (FFreeNotifies.empty()) FComponentState.Exclude(csFreeNotification);
}

void TComponent::RemoveFreeNotifications() {
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    // Unlinked before it is told, so that a Notification override that does
    // not call the inherited one cannot keep this loop going for ever.
    RemoveFreeNotification(other);
    other->Notification(this, opRemove);
  }
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component) RemoveFreeNotification(component);
  // Walked from the end, allowing for handlers that free components.
  int i = ComponentCount() - 1;
  // The index is drawn in after each call. If the handler at 4 of five components frees three of
  // them, two are left, and the walk goes on at 1 instead of 3.
  while (i >= 0) {
    FComponents[static_cast<size_t>(i)]->Notification(component, operation);
    --i;
    if (i >= ComponentCount()) i = ComponentCount() - 1;
  }
}

void TComponent::DefineProperties(TFiler* filer) {
  TPersistent::DefineProperties(filer);
  // With no ancestor both halves are compared with 0, so a position of 0 is not written.
  Integer ancestorInfo = 0;
  if (auto* ancestor = dynamic_cast<TComponent*>(filer->Ancestor())) ancestorInfo = ancestor->FDesignInfo;
  auto low = [](Integer info) { return static_cast<uint32_t>(info) & 0xFFFFu; };
  auto high = [](Integer info) { return static_cast<uint32_t>(info) >> 16; };
  // FDesignInfo holds Left in the low 16 bits and Top in the high 16: Left 10 and Top 20 give
  // 0x0014000A. The masks keep a value that is too wide from spilling into the other half.
  auto join = [](uint32_t lowWord, uint32_t highWord) {
    return static_cast<Integer>((lowWord & 0xFFFFu) | ((highWord & 0xFFFFu) << 16));
  };
  filer->DefineProperty(
      u"Left",
      [=, this](TReader* reader) {
        FDesignInfo = join(static_cast<uint32_t>(reader->ReadInteger()), high(FDesignInfo));
      },
      [=, this](TWriter* writer) { writer->WriteInteger(low(FDesignInfo)); }, low(FDesignInfo) != low(ancestorInfo));
  filer->DefineProperty(
      u"Top",
      [=, this](TReader* reader) {
        FDesignInfo = join(low(FDesignInfo), static_cast<uint32_t>(reader->ReadInteger()));
      },
      [=, this](TWriter* writer) { writer->WriteInteger(high(FDesignInfo)); }, high(FDesignInfo) != high(ancestorInfo));
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  if (root != this) return;
  // A copy, since proc may add or free owned components. Those that have a parent are left for the
  // parent to hand out.
  std::vector<TComponent*> owned = FComponents;
  for (TComponent* c : owned)
    if (!c->HasParent()) proc(c);
}

void TComponent::SetChildOrder(TComponent*, int) {}

void TComponent::SetDesigning(bool value, bool setChildren) {
  SetComponentState(csDesigning, value);
  // Without setChildren only this component changes and the owned ones keep their state.
  if (setChildren)
    for (TComponent* c : FComponents) c->SetDesigning(value);
}

void TComponent::Updating() { FComponentState.Include(csUpdating); }
void TComponent::Updated() { FComponentState.Exclude(csUpdating); }

bool TComponent::ExecuteAction(TBasicAction* action) {
  // False tells the caller that the action does not apply to this component and that another
  // target may be tried.
  if (!action || !action->HandlesTarget(this)) return false;
  action->ExecuteTarget(this);
  return true;
}

bool TComponent::UpdateAction(TBasicAction* action) {
  if (!action || !action->HandlesTarget(this)) return false;
  action->UpdateTarget(this);
  return true;
}

String TComponent::GetNamePath() { return FName; }

HRESULT TComponent::QueryInterface(const TGUID& iid, void** obj) {
  if (GetInterface(iid, obj)) return S_OK;
  *obj = nullptr;
  // GetInterface leaves the output alone when it fails, so it is cleared above. Neither method
  // takes a reference on success.
  return E_NOINTERFACE;
}

bool TComponent::GetInterface(const TGUID& iid, void** obj) {
  if (iid != IInterface::IID) return false;
  *obj = static_cast<IInterface*>(this);
  return true;
}

// ---------------------------------------------------------------------------
// Actions

TBasicActionLink::~TBasicActionLink() {
  // Tells a running Execute, whose local flag this points at, that the link is gone.
  if (FAlive) *FAlive = false;
  if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::AfterConstruction() {
  TObject::AfterConstruction();
  AssignClient(FPendingClient);
}

bool TBasicActionLink::Execute(TComponent* actionComponent) {
  if (!FAction) return false;
  TBasicAction* action = FAction;
  action->SetActionComponent(actionComponent);
  // The handler may free the client and so this link, or the action: only
  // what is still there afterwards forgets the component.
  bool alive = true;
  // Runs of one link can nest. FAlive points at the innermost run's flag, and each run keeps the
  // one it replaced, to restore it or to pass the news of the link's death outwards.
  bool* outer = FAlive;
  FAlive = &alive;
  TScopeExit reset([&] {
    if (!alive) {
      if (outer) *outer = false;  // an outer run of the same link must not touch it either
      return;
    }
    FAlive = outer;
    // An action that was freed has set FAction to null through UnRegisterChanges, so the saved
    // pointer is only compared then, not followed.
    if (FAction == action) action->SetActionComponent(nullptr);
  });
  return action->Execute();
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TBasicActionLink::SetAction(TBasicAction* value) {
  if (value == FAction) return;
  // Clears FAction as well as the old action's entry, so that action no longer reaches this link.
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = value;
  if (value) value->RegisterChanges(this);
}

void TBasicActionLink::Change() {
  if (OnChange) OnChange(FAction);
}

// Each pass removes one link from the list and sets its FAction to null, so no surviving link
// points at a dead action.
TBasicAction::~TBasicAction() {
  while (!FClients.empty()) UnRegisterChanges(FClients.back());
}

bool TBasicAction::Execute() {
  if (!FOnExecute || Suspended()) return false;
  // A copy: the handler may free the action, and with it FOnExecute.
  const TNotifyEvent handler = FOnExecute;
  handler(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  // Copied for the same reason as in Execute: the handler may free the action.
  const TNotifyEvent handler = OnUpdate;
  handler(this);
  return true;
}

// Does not take the link off another action's list; SetAction does that first. Registering twice
// leaves one entry.
void TBasicAction::RegisterChanges(TBasicActionLink* value) {
  if (!value) return;
  value->FAction = this;
  if (std::find(FClients.begin(), FClients.end(), value) == FClients.end()) FClients.push_back(value);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* value) {
  auto it = std::find(FClients.begin(), FClients.end(), value);
  // A link registered elsewhere is left alone, and so is its FAction.
  if (it == FClients.end()) return;
  value->FAction = nullptr;
  FClients.erase(it);
}

void TBasicAction::SetActionComponent(TComponent* value) {
  if (value == FActionComponent) return;
  if (FActionComponent) FActionComponent->RemoveFreeNotification(this);
  FActionComponent = value;
  // Asks to be told when the component is freed; Notification then clears FActionComponent, which
  // would otherwise dangle.
  if (value) value->FreeNotification(this);
}

void TBasicAction::SetOnExecute(const TNotifyEvent& value) {
  // Iterating a copy: a link's client may drop its link on the way.
  const std::vector<TBasicActionLink*> clients = FClients;
  // Each link is looked up again in the live list before it is used: if the first link's client
  // frees the second, the copy still holds the second's address, but the lookup fails and it is
  // skipped.
  for (TBasicActionLink* link : clients)
    if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->SetOnExecute(value);
  // Set after the links, so while they are being told the action still has its old handler.
  FOnExecute = value;
  Change();
}

void TBasicAction::Notification(TComponent* component, TOperation operation) {
  // The inherited call breaks the free-notification tie and passes the news to owned components
  // before the field is cleared.
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FActionComponent) FActionComponent = nullptr;
}

void TBasicAction::Change() {
  if (OnChange) OnChange(this);
  // Taken after OnChange has run, so links that it adds or drops are already accounted for.
  const std::vector<TBasicActionLink*> clients = FClients;
  for (TBasicActionLink* link : clients)
    if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->Change();
}

QM_CLASS_IMPL(EFilerError)
QM_CLASS_IMPL(TCollectionItem)
QM_CLASS_IMPL(TCollection)
QM_CLASS_IMPL(TOwnedCollection)
QM_CLASS_IMPL(TComponent)
QM_CLASS_IMPL(TBasicActionLink)
QM_CLASS_IMPL(TBasicAction)
QM_CLASS_IMPL(TFiler)
