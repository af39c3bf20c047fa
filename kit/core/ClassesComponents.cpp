// The base component, the scalable component, the component collections
// and lists, and the name generator their items are named by.
#include <algorithm>

#include "kit/core/Classes.h"
#include "kit/graphics/Graphics.h"
#include "kit/internal/CoreInternal.h"
#include "platform/rtl/ClassGroups.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

namespace kit {

namespace {

// Items join and leave a collection by one path: ChangeCollection calls RemoveItem on the old
// collection and InsertItem on the new one, and those keep the item list, the back pointer and the
// ID in step. Freeing an item takes the same path, so the collection never has to drop it
// separately. Collections and lists both hold back their change events while an update count is
// nonzero, and a null item in such an event means the whole set. Generated names are checked
// against the tree of owned components below a root. The base component also keeps three links,
// which are cleared when the linked component goes away.
const String kSCannotCreateItem = u"Cannot create an item of class %s";

}  // namespace

// ---------------------------------------------------------------------------
// TwkComponent

TwkComponent::~TwkComponent() { wkClearObjectLinks(this); }

void TwkComponent::Loaded() {
  TComponent::Loaded();
  UpdateFakeLinks();
}

TComponent* TwkComponent::FakeComponentLink(int index) const {
  switch (index) {
    case 0: return FFakeComponentLink1;
    case 1: return FFakeComponentLink2;
    case 2: return FFakeComponentLink3;
    default: return nullptr;
  }
}

// An index outside 0 to 2 selects no field, and the call is then ignored.
void TwkComponent::SetFakeComponentLink(int index, TComponent* value) {
  TComponent** field = index == 0 ? &FFakeComponentLink1 : index == 1 ? &FFakeComponentLink2
                     : index == 2 ? &FFakeComponentLink3 : nullptr;
  if (!field || *field == value) return;
  TComponent* old = std::exchange(*field, value);
  // The slot is already overwritten here, so this asks whether another slot still holds the old
  // component. With A in slots 0 and 1, clearing slot 0 keeps the free notification, and clearing
  // slot 1 then drops it.
  if (old && old != FFakeComponentLink1 && old != FFakeComponentLink2 && old != FFakeComponentLink3)
    RemoveFreeNotification(old);
  if (value) FreeNotification(value);
}

void TwkComponent::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  // The same component may sit in several slots, so the loop does not stop at the first match; a
  // slot left over would dangle.
  for (TComponent** field : {&FFakeComponentLink1, &FFakeComponentLink2, &FFakeComponentLink3})
    if (*field == component) *field = nullptr;
}

void TwkComponent::UpdateFakeLinks() {
  // Links are collected only at design time and for an owned component; otherwise they keep the
  // values they have.
  if (!ComponentState().Contains(csDesigning) || ComponentState().Contains(csDestroying) || !Owner()) return;
  TOwned<TList<TComponent*>> links = MakeOwned<TList<TComponent*>>();
  CollectFakeLinks(links.get());
  // Unused slots are reset: two collected links fill slots 0 and 1 and set slot 2 to null. Links
  // past the third are dropped.
  for (int i = 0; i < 3; ++i) SetFakeComponentLink(i, i < links->Count() ? links->Items(i) : nullptr);
}

// ---------------------------------------------------------------------------
// TwkScalableComponent

TwkScalableComponent::TwkScalableComponent(TComponent* owner)
    : TwkComponent(owner), FPixelsPerInch(wkCurrentDPI()) {}

void TwkScalableComponent::DefineProperties(TFiler* filer) {
  TwkComponent::DefineProperties(filer);
  filer->DefineProperty(
      u"PixelsPerInch", [this](TReader* reader) { FPixelsPerInch = reader->ReadInteger(); },
      [this](TWriter* writer) { writer->WriteInteger(FPixelsPerInch); }, true);
}

void TwkScalableComponent::Loaded() {
  TwkComponent::Loaded();
  const Integer current = wkCurrentDPI();
  // The stored value is the density the component was saved at. Saved at 96 and loaded at 144, it
  // calls ApplyScale(144, 96).
  if (FScalable && current != FPixelsPerInch) ApplyScale(current, FPixelsPerInch);
  // Updated even when no scaling took place, so a second call at the same density does not scale
  // again.
  FPixelsPerInch = current;
}

// ---------------------------------------------------------------------------
// TwkComponentCollectionItem

void TwkComponentCollectionItem::BeforeDestruction() {
  // The item leaves while it is still a whole object, so listeners told of the removal can use it.
  // The call in the destructor then finds no collection and does nothing.
  ChangeCollection(nullptr);
  TComponent::BeforeDestruction();
}

TwkComponentCollectionItem::~TwkComponentCollectionItem() { ChangeCollection(nullptr); }

// FCollection is not set here but by RemoveItem and InsertItem. If the new collection refuses the
// item's class, the item has already left the old one and ends up in none.
void TwkComponentCollectionItem::ChangeCollection(TwkComponentCollection* Value) {
  if (Value == FCollection) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

void TwkComponentCollectionItem::MoveToIndex(Integer Value) {
  if (!FCollection || Value == Index()) return;
  FCollection->FItems->Move(Index(), Value);
  // A move shifts other items too, so the change is reported for the whole collection.
  Changed(true);
}

TComponent* TwkComponentCollectionItem::GetParentComponent() {
  return FCollection ? FCollection->ParentComponent() : TComponent::GetParentComponent();
}

Integer TwkComponentCollectionItem::Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }

void TwkComponentCollectionItem::Changed(bool AAllItems) {
  if (ComponentState().Contains(csDestroying) || !FCollection) return;
  FCollection->Changed(AAllItems ? nullptr : this, ccnChanged);
}

// ---------------------------------------------------------------------------
// TwkComponentCollection

TwkComponentCollection::TwkComponentCollection(TComponent* AParentComponent, TClass AItemClass)
    : FItemClass(AItemClass), FItems(MakeOwned<TList<TwkComponentCollectionItem*>>()),
      FParentComponent(AParentComponent) {}

TwkComponentCollection::~TwkComponentCollection() {
  // Keeps the count above zero through Clear, so OnChange is not called for a collection that is
  // being destroyed.
  FUpdateCount = 1;
  Clear();
}

TwkComponentCollectionItem* TwkComponentCollection::Add() {
  // The new item is owned by the owner of the parent component, not by the parent or the
  // collection.
  TComponent* owner = FParentComponent ? FParentComponent->Owner() : nullptr;
  TObject* made = FItemClass && FItemClass->Factory ? FItemClass->Factory(owner) : nullptr;
  auto* item = dynamic_cast<TwkComponentCollectionItem*>(made);
  // Reached with no item class, a class without a factory, or a factory that made some other type;
  // that object is freed before the throw.
  if (!item) {
    FreeObject(made);
    throw EInvalidOperation(Format(kSCannotCreateItem, {String(FItemClass ? FItemClass->Name : u"nil")}));
  }
  item->SetParentComponent(FParentComponent);
  SetItemName(item);
  return item;
}

TwkComponentCollectionItem* TwkComponentCollection::Insert(Integer AIndex) {
  TwkComponentCollectionItem* item = Add();
  item->SetIndex(AIndex);
  return item;
}

void TwkComponentCollection::Delete(Integer AIndex) {
  TwkComponentCollectionItem* item = Items(AIndex);
  // Sent while the item is still listed. Freeing it then sends ccnExtracting and ccnExtracted
  // through RemoveItem.
  Notify(item, ccnDeleting);
  FreeObject(item);
}

void TwkComponentCollection::Remove(TwkComponentCollectionItem* AItem) {
  const Integer i = IndexOf(AItem);
  if (i >= 0) Delete(i);
}

// Each freed item removes itself from the list, which is what ends the loop. An empty collection
// returns early and reports nothing.
void TwkComponentCollection::Clear() {
  if (Count() == 0) return;
  BeginUpdate();
  TScopeExit endUpdate([this] { EndUpdate(true); });
  while (Count() > 0) FreeObject(Items(Count() - 1));
}

void TwkComponentCollection::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TwkComponentCollection*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  // Clear opens its own update inside this one, so its closing event is held back and listeners
  // hear once, after the last item is copied.
  TScopeExit endUpdate([this] { EndUpdate(true); });
  Clear();
  for (Integer i = 0; i < source->Count(); ++i) Add()->Assign(source->Items(i));
}

void TwkComponentCollection::EndUpdate(bool AForceUpdate) {
  --FUpdateCount;
  // Goes through Changed, so an inner EndUpdate stays silent until the outermost one brings the
  // count to zero.
  if (AForceUpdate) Changed(nullptr, ccnChanged);
}

void TwkComponentCollection::Changed(TwkComponentCollectionItem* AItem, TwkComponentCollectionNotification AAction) {
  if (FUpdateCount == 0) NotifyChange(AItem, AAction);
}

void TwkComponentCollection::NotifyChange(TwkComponentCollectionItem* AItem,
                                          TwkComponentCollectionNotification AAction) {
  if (OnChange) OnChange(this, AItem, AAction);
}

TwkComponentCollectionItem* TwkComponentCollection::FindItemByID(Integer ID) const {
  for (TwkComponentCollectionItem* item : *FItems)
    if (item->ID() == ID) return item;
  return nullptr;
}

Integer TwkComponentCollection::IndexOf(const TwkComponentCollectionItem* AItem) const {
  return FItems->IndexOf(const_cast<TwkComponentCollectionItem*>(AItem));
}

void TwkComponentCollection::SetItems(Integer AIndex, TwkComponentCollectionItem* Value) { Items(AIndex)->Assign(Value); }

void TwkComponentCollection::InsertItem(TwkComponentCollectionItem* AItem) {
  // An item of the wrong class is ignored without an error and gets no ID.
  if (!AItem->InheritsFrom(FItemClass)) return;
  FItems->Add(AItem);
  AItem->FCollection = this;
  // The counter only goes up here: after ID 4 the next item gets 5, even if 4 has left, and an
  // item that returns gets a new ID.
  AItem->FID = FNextID++;
  Notify(AItem, ccnAdded);
  Changed(AItem, ccnAdded);
}

void TwkComponentCollection::RemoveItem(TwkComponentCollectionItem* AItem) {
  Notify(AItem, ccnExtracting);
  FItems->Remove(AItem);
  // Cleared before ccnExtracted is sent, so Index() still works for a ccnExtracting listener but
  // gives -1 for a ccnExtracted one.
  AItem->FCollection = nullptr;
  Notify(AItem, ccnExtracted);
  Changed(AItem, ccnExtracted);
}

void TwkComponentCollection::SetItemName(TwkComponentCollectionItem* AItem) {
  TComponent* root = nullptr;
  // The root sets how far the search for duplicate names reaches: the parent control's form, else
  // the outermost owning form, else the application.
  if (TControl* control = ParentControl()) root = GetParentForm(control);
  if (!root) root = wkFindOwnerForm(FParentComponent);
  if (!root) root = Application();
  AItem->SetName(wkGenerateComponentName(root, FParentComponent, AItem, ItemClassNamePrefix(), ItemBaseName()));
}

namespace {

bool IsIntegerValue(TValueType value) { return value == vaInt8 || value == vaInt16 || value == vaInt32; }

}  // namespace

void TwkComponentCollection::ReadCollectionData(TReader* Reader) {
  Reader->ReadValue();
  for (Integer i = 0; !Reader->EndOfList(); ++i) {
    // An item may be preceded by an integer, which is read and dropped; position in the stream
    // alone decides the item.
    if (IsIntegerValue(Reader->NextValue())) Reader->ReadInteger();
    // Existing items are reused by position and missing ones are added. With two items present and
    // three in the stream, the third is created.
    TwkComponentCollectionItem* item = i < Count() ? Items(i) : Add();
    Reader->ReadListBegin();
    while (!Reader->EndOfList()) Reader->ReadProperty(item);
    Reader->ReadListEnd();
  }
  Reader->ReadListEnd();
}

// ---------------------------------------------------------------------------
// TwkComponentList

TwkComponentList::~TwkComponentList() {
  // Silences OnComponentListChanged while the list is emptied; OnNotify does not depend on the
  // count.
  FUpdateCount = 1;
  // Here, while this class's notification is still there to hear of it.
  TComponentList::Clear();
}

void TwkComponentList::Clear() {
  if (Count() > 0) {
    BeginUpdate();
    TScopeExit endUpdate([this] { EndUpdate(); });
    while (Count() > 0) Delete(0);
  }
  TComponentList::Clear();
}

void TwkComponentList::EndUpdate() {
  --FUpdateCount;
  NotifyListChanged(nullptr, ccnChanged);
}

// A component of another class is taken out again as soon as it is added. The extraction calls
// back here with a different action, matches neither branch, and so raises no event.
void TwkComponentList::Notify(TComponent* Item, TListNotification Action) {
  if (Item && Item->InheritsFrom(AcceptedItemClass()))
    NotifyItem(Item, Action);
  else if (Action == lnAdded)
    Extract(Item);
}

void TwkComponentList::NotifyItem(TComponent* AItem, TListNotification AAction) {
  TComponentList::Notify(AItem, AAction);
  if (OnNotify) OnNotify(this, AItem, AAction);
  // Indexed by the list action, so the order must match lnAdded, lnExtracted, lnDeleted.
  static constexpr TwkComponentCollectionNotification kActions[] = {ccnAdded, ccnExtracted, ccnDeleting};
  NotifyListChanged(AItem, kActions[AAction]);
}

void TwkComponentList::NotifyListChanged(TComponent* AComponent, TwkComponentCollectionNotification AAction) {
  if (FUpdateCount == 0 && OnComponentListChanged) OnComponentListChanged(this, AComponent, AAction);
}

// ---------------------------------------------------------------------------
// Names and owners

namespace {

bool IsNameChar(Char c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Searches all levels of owned components, ignoring case; the root's own name is not compared.
bool NameTaken(TComponent* root, const String& name) {
  for (int i = 0; i < root->ComponentCount(); ++i) {
    TComponent* c = root->Components(i);
    if (SameText(c->Name(), name) || NameTaken(c, name)) return true;
  }
  return false;
}

}  // namespace

String wkGenerateComponentName(TComponent* ARoot, TComponent* AParentComponent, TComponent* AComponent,
                               const String& AClassNamePrefix, const String& ABaseName) {
  TComponent* root = ARoot ? ARoot : wkRootOwner(AComponent);
  String base;
  for (Char c : ABaseName)
    if (IsNameChar(c)) base += c;
  // A name cannot start with a digit, so the class name goes in front. Class TwkColumn with prefix
  // Twk and base 2nd gives Column2nd; with no matching prefix only a leading T is dropped.
  if (base.empty() || (base[0] >= u'0' && base[0] <= u'9')) {
    const String className = AComponent->ClassName();
    if (!AClassNamePrefix.empty() && className.size() >= AClassNamePrefix.size() &&
        SameText(className.substr(0, AClassNamePrefix.size()), AClassNamePrefix)) {
      base = className.substr(AClassNamePrefix.size()) + base;
    } else {
      base = className + base;
      if (!base.empty() && base[0] == u'T') base.erase(0, 1);
    }
  }
  const String stem = (AParentComponent ? AParentComponent->Name() : String()) + base;
  String candidate;
  // A given base name is first tried without a number, then with 1, 2 and so on; an empty one
  // starts at 1. Parent Grid1 and base Price give Grid1Price, then Grid1Price1.
  for (Integer n = ABaseName.empty() ? 1 : 0;; ++n) {
    candidate = n > 0 ? stem + IntToStr(n) : stem;
    // Without a root the first candidate is taken unchecked. The MaxInt test ends the loop before
    // n can overflow.
    if (!root || !NameTaken(root, candidate) || n == MaxInt) break;
  }
  return candidate;
}

TCustomForm* wkFindOwnerForm(TComponent* AComponent) {
  TCustomForm* result = nullptr;
  // The walk goes on past the first form, so the outermost one wins. The component itself is not
  // considered.
  for (TComponent* c = AComponent ? AComponent->Owner() : nullptr; c; c = c->Owner())
    if (auto* form = dynamic_cast<TCustomForm*>(c)) result = form;
  return result;
}

TComponent* wkRootOwner(TComponent* AComponent) {
  TComponent* result = AComponent;
  while (result && result->Owner()) result = result->Owner();
  return result;
}

}  // namespace kit

void kit_detail::InitializeComponentClassGroups() {
  using kit::TwkComponent;
  // Once for the process: a restarted unit would start a second group.
  if (!ClassGroupOf(TControl::StaticClass())) StartClassGroup(TControl::StaticClass());
  GroupDescendentsWith(TwkComponent::StaticClass(), TControl::StaticClass());
}

QM_CLASS_INFO(kit::TwkComponent, "wkClasses") {
  d.Property(u"FakeComponentLink1", &TwkComponent::GetFakeComponentLink1, &TwkComponent::SetFakeComponentLink1);
  d.Property(u"FakeComponentLink2", &TwkComponent::GetFakeComponentLink2, &TwkComponent::SetFakeComponentLink2);
  d.Property(u"FakeComponentLink3", &TwkComponent::GetFakeComponentLink3, &TwkComponent::SetFakeComponentLink3);
}

QM_CLASS_IMPL(kit::TwkScalableComponent)

QM_CLASS_IMPL(kit::TwkComponentCollectionItem)

QM_CLASS_IMPL(kit::TwkComponentCollection)

QM_CLASS_IMPL(kit::TwkComponentList)
