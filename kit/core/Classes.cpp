// Lists, handler collections, class registries and object links; the timer
// is in ClassesTimer.cpp.
#include "kit/core/Classes.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/win/WinUser.h"

namespace kit {

// ---------------------------------------------------------------------------
// TwkObjectList

void TwkObjectList::Clear() {
  // Both branches empty the list before anything is freed, so a destructor that looks at it sees
  // no dangling entries. Without ownership the objects are left alone.
  if (FOwnObjects) {
    // Free from a copy: a destructor may look at the list.
    const std::vector<TObject*> items(this->begin(), this->end());
    inherited::Clear();
    for (TObject* o : items) FreeObject(o);
  } else {
    inherited::Clear();
  }
}

// The entry is deleted before its object is freed, so the list never holds a dead pointer while
// the destructor runs. FOwnObjects is not consulted here.
void TwkObjectList::FreeAndDelete(int index) {
  TObject* o = Items(index);
  Delete(index);
  FreeObject(o);
}

// Gives back the index the object had, or -1 when it was not in the list and nothing was freed.
// With duplicates, only the entry IndexOf finds goes.
int TwkObjectList::FreeAndRemove(TObject* object) {
  const int i = IndexOf(object);
  if (i >= 0) FreeAndDelete(i);
  return i;
}

// ---------------------------------------------------------------------------
// TwkEventHandlerCollection

bool wkSameEventHandler(const TwkEventHandler& a, const TwkEventHandler& b) { return a == b; }

void TwkEventHandlerCollection::Add(const TwkEventHandler& event) {
  if (std::find(FEvents.begin(), FEvents.end(), event) == FEvents.end()) FEvents.push_back(event);
}

// Erasing one match is enough because Add never stores a handler twice. An unknown handler is
// ignored.
void TwkEventHandlerCollection::Remove(const TwkEventHandler& event) {
  auto it = std::find(FEvents.begin(), FEvents.end(), event);
  if (it != FEvents.end()) FEvents.erase(it);
}

void TwkEventHandlerCollection::CallEvents(TObject* sender, const void* eventArgs) const {
  // A copy: a handler that removes itself must not make the walk skip the
  // next one or read past the shrunk list.
  const std::vector<TwkEventHandler> events = FEvents;
  // Since the walk uses the copy, a handler removed by an earlier one is still called this time,
  // and one added meanwhile waits for the next call. Objects behind the handlers must therefore
  // outlive the whole walk.
  for (const TwkEventHandler& e : events) e(sender, eventArgs);
}

void TwkEventHandlerCollection::CallEvents(TObject* sender) const {
  // Handlers get a pointer to a zero integer instead of nil. It points into this frame, so they
  // must not keep it.
  const int32_t zero = 0;
  CallEvents(sender, &zero);
}

// ---------------------------------------------------------------------------
// TwkRegisteredClassList

TwkRegisteredClassList::~TwkRegisteredClassList() = default;

// Walks from the end. As ancestors stand before descendants, the first entry that itemClass equals
// or inherits from is its nearest ancestor, and the newest for that class. On false, index still
// carries news: the first descendant of itemClass, or the caller's own value if no entry is
// related.
bool TwkRegisteredClassList::FindIndex(TClass itemClass, int& index) const {
  for (int i = Count() - 1; i >= 0; --i) {
    TClass c = FItems[static_cast<size_t>(i)]->ItemClass;
    if (TObject::ClassInheritsFrom(itemClass, c)) {
      index = i;
      return true;
    }
    if (TObject::ClassInheritsFrom(c, itemClass)) index = i;
  }
  return false;
}

void TwkRegisteredClassList::Register(TClass itemClass, TClass registeredClass) {
  auto data = std::make_unique<TwkRegisteredClassListItemData>();
  data->ItemClass = itemClass;
  data->RegisteredClass = registeredClass;
  // Must start at -1, because FindIndex leaves it alone when nothing is related. Each insertion
  // keeps ancestors before descendants. Say B descends from A and C from B: with [A, C],
  // registering B finds A at 0 and inserts at 1, giving [A, B, C]; with [C] alone, FindIndex fails
  // with index 0 and B goes in front of C.
  int index = -1;
  if (FindIndex(itemClass, index))
    FItems.insert(FItems.begin() + index + 1, std::move(data));
  else if (index >= 0)
    FItems.insert(FItems.begin() + index, std::move(data));
  else
    FItems.push_back(std::move(data));
}

// Both classes must match, and every such pair goes, so registering a pair twice needs only one
// call to undo.
void TwkRegisteredClassList::Unregister(TClass itemClass, TClass registeredClass) {
  std::erase_if(FItems, [&](const std::unique_ptr<TwkRegisteredClassListItemData>& d) {
    return d->ItemClass == itemClass && d->RegisteredClass == registeredClass;
  });
}

TClass TwkRegisteredClassList::FindClass(TClass itemClass) const {
  int index = -1;
  return FindIndex(itemClass, index) ? FItems[static_cast<size_t>(index)]->RegisteredClass : nullptr;
}

void TwkRegisteredClassList::Clear() { FItems.clear(); }

// ---------------------------------------------------------------------------
// TwkRegisteredClasses

namespace {

// For "Grid|Shows rows" this gives "Grid" and TextAfterBar gives "Shows rows". Only the first bar
// splits, and a text without a bar serves as both description and hint.
String TextBeforeBar(const String& text) {
  const size_t bar = text.find(u'|');
  return bar == String::npos ? text : text.substr(0, bar);
}

String TextAfterBar(const String& text) {
  const size_t bar = text.find(u'|');
  return bar == String::npos ? text : text.substr(bar + 1);
}

}  // namespace

// A class already present keeps its first description. The list is sorted again after each
// addition while FSorted is set.
void TwkRegisteredClasses::Register(TClass cls, const String& description) {
  if (GetIndexByClass(cls) >= 0) return;
  FItems.push_back(TEntry{description, cls});
  if (FSorted) SortEntries();
  if (FRegisterClasses) RegisterClass(cls);
}

// Takes the class out of this list only; a registration made through RegisterClass stays.
void TwkRegisteredClasses::Unregister(TClass cls) {
  const int i = GetIndexByClass(cls);
  if (i >= 0) FItems.erase(FItems.begin() + i);
}

String TwkRegisteredClasses::GetDescription(int index) const {
  return TextBeforeBar(FItems.at(static_cast<size_t>(index)).Text);
}

String TwkRegisteredClasses::GetHint(int index) const {
  return TextAfterBar(FItems.at(static_cast<size_t>(index)).Text);
}

int TwkRegisteredClasses::GetIndexByClass(TClass cls) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Class == cls) return static_cast<int>(i);
  return -1;
}

String TwkRegisteredClasses::GetDescriptionByClass(TClass cls) const {
  const int i = GetIndexByClass(cls);
  return i < 0 ? String() : GetDescription(i);
}

String TwkRegisteredClasses::GetHintByClass(TClass cls) const {
  const int i = GetIndexByClass(cls);
  return i < 0 ? String() : GetHint(i);
}

TClass TwkRegisteredClasses::FindByClassName(const String& className) const {
  for (const TEntry& e : FItems)
    if (String(e.Class->Name) == className) return e.Class;
  return nullptr;
}

// An empty description finds nothing, even if an entry's text starts with the bar. Otherwise the
// first entry whose text before the bar matches exactly wins.
TClass TwkRegisteredClasses::FindByDescription(const String& description) const {
  if (description.empty()) return nullptr;
  for (const TEntry& e : FItems)
    if (TextBeforeBar(e.Text) == description) return e.Class;
  return nullptr;
}

// Switching sorting off keeps the present order; later classes are then appended.
void TwkRegisteredClasses::SetSorted(bool value) {
  if (FSorted == value) return;
  FSorted = value;
  if (FSorted) SortEntries();
}

// The arguments are positions in FItems, so FItems must not be rearranged until the sort has
// ended.
int TwkRegisteredClasses::CompareEntries(int index1, int index2) const {
  return AnsiCompareText(GetDescription(index1), GetDescription(index2));
}

void TwkRegisteredClasses::SortEntries() {
  // Sort positions through CompareEntries, which descendants may override,
  // then put the entries in that order.
  std::vector<int> order(FItems.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Stable, so entries that compare equal keep their relative order. An order of {2, 0, 1} puts
  // the third entry first.
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return CompareEntries(a, b) < 0; });
  std::vector<TEntry> sorted;
  sorted.reserve(FItems.size());
  for (int i : order) sorted.push_back(FItems[static_cast<size_t>(i)]);
  FItems.swap(sorted);
}

// ---------------------------------------------------------------------------
// Object links

namespace {

// Holds only links whose Ref is set, while gLinkCount counts every link not yet removed, cleared
// ones included. If one of two linked objects dies, the list drops to 1 and the count stays 2,
// which keeps the controller alive until both holders have removed their links.
struct TwkObjectLinkController {
  std::vector<TwkObjectLink*> Links;
};

TwkObjectLinkController* gLinkController = nullptr;
int gLinkCount = 0;

}  // namespace

TwkObjectLink* wkAddObjectLink(TObject* object) {
  if (!object) return nullptr;
  if (gLinkCount++ == 0) gLinkController = new TwkObjectLinkController();
  auto* link = new TwkObjectLink();
  link->Ref = object;
  gLinkController->Links.push_back(link);
  return link;
}

// Every link from wkAddObjectLink must be handed back here once, even after its object has gone;
// nil is accepted, matching what wkAddObjectLink gives for a nil object.
void wkRemoveObjectLink(TwkObjectLink* link) {
  if (!link) return;
  // A link with a nil Ref has already left the list in wkClearObjectLinks, so the search is
  // skipped.
  if (gLinkController && link->Ref) std::erase(gLinkController->Links, link);
  delete link;
  if (--gLinkCount == 0) {
    delete gLinkController;
    gLinkController = nullptr;
  }
}

// Sets Ref to nil and drops the links from the list but does not delete them: their holders still
// point at them.
void wkClearObjectLinks(TObject* object) {
  if (!gLinkController) return;
  std::erase_if(gLinkController->Links, [object](TwkObjectLink* link) {
    if (link->Ref != object) return false;
    link->Ref = nullptr;
    return true;
  });
}

bool wkObjectLinkControllerExists() { return gLinkController != nullptr; }

// ---------------------------------------------------------------------------
// TwkStringList

void TwkStringList::Sort() {
  if (OnCompare)
    CustomSort([this](TStringList* list, Integer a, Integer b) { return OnCompare(list, a, b); });
  else
    inherited::Sort();
}

// ---------------------------------------------------------------------------
// TwkInterfacedCollectionItem

void TwkInterfacedCollectionItem::AfterConstruction() {
  inherited::AfterConstruction();
  // If the collection offers no interface, FOwnerInterface stays nil and the two counting methods
  // answer -1.
  if (auto* table = dynamic_cast<TInterfaceTable*>(Collection())) {
    void* obj = nullptr;
    if (table->GetInterface(IInterface::IID, &obj)) FOwnerInterface = static_cast<IInterface*>(obj);
  }
}

HRESULT TwkInterfacedCollectionItem::QueryInterface(const TGUID& iid, void** obj) {
  if (GetInterface(iid, obj)) return S_OK;
  *obj = nullptr;
  return E_NOINTERFACE;
}

int32_t TwkInterfacedCollectionItem::_AddRef() { return FOwnerInterface ? FOwnerInterface->_AddRef() : -1; }

int32_t TwkInterfacedCollectionItem::_Release() { return FOwnerInterface ? FOwnerInterface->_Release() : -1; }

// Answers IInterface alone and adds no reference. The cast to IInterface* must come before the
// pointer turns into void*, since that base lies at its own address within the object.
bool TwkInterfacedCollectionItem::GetInterface(const TGUID& iid, void** obj) {
  if (iid != IInterface::IID) return false;
  *obj = static_cast<IInterface*>(this);
  return true;
}

// ---------------------------------------------------------------------------
// TwkOwnedInterfacedCollection

void TwkOwnedInterfacedCollection::BeforeDestruction() {
  // Set before the inherited call, so that updates caused by the teardown no longer reach
  // OnChange.
  FInternalState.Include(cisDestroying);
  inherited::BeforeDestruction();
}

void TwkOwnedInterfacedCollection::SetSorted(bool value) {
  if (FSorted == value) return;
  FSorted = value;
  if (FSorted) Changed();
}

HRESULT TwkOwnedInterfacedCollection::QueryInterface(const TGUID& iid, void** obj) {
  if (GetInterface(iid, obj)) return S_OK;
  *obj = nullptr;
  return E_NOINTERFACE;
}

bool TwkOwnedInterfacedCollection::GetInterface(const TGUID& iid, void** obj) {
  if (iid != IInterface::IID) return false;
  *obj = static_cast<IInterface*>(this);
  return true;
}

// A nil item means the collection as a whole changed, and only then is it sorted; a change to a
// single item leaves the order alone. Sorting moves items and so comes back here, where
// cisUpdating stops the nested call, and OnChange is told once, after the sort. Changes made by an
// OnChange handler are not reported for the same reason.
void TwkOwnedInterfacedCollection::Update(TCollectionItem* item) {
  if (FInternalState.Contains(cisUpdating)) return;
  FInternalState.Include(cisUpdating);
  TScopeExit leave([this] { FInternalState.Exclude(cisUpdating); });
  if (FSorted && !item) SortItems();
  inherited::Update(item);
  if (!FInternalState.Contains(cisDestroying) && OnChange) OnChange(this, item);
}

Integer TwkOwnedInterfacedCollection::DefaultCompare(TCollectionItem* item1, TCollectionItem* item2) {
  const int d = item1->Index() - item2->Index();
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// The order is worked out in a separate list first, because SetIndex shifts the other items and
// would upset the positions DefaultCompare reads.
void TwkOwnedInterfacedCollection::SortItems() {
  if (UpdateCount() > 0 || FInternalState.Contains(cisSorting)) return;
  FInternalState.Include(cisSorting);
  TScopeExit leave([this] { FInternalState.Exclude(cisSorting); });
  TwkStringList list;
  for (int i = 0; i < Count(); ++i) list.AddObject(IntToStr(i), Items(i));
  list.OnCompare = [this](TStringList* l, Integer a, Integer b) {
    auto* i1 = static_cast<TCollectionItem*>(l->Objects(a));
    auto* i2 = static_cast<TCollectionItem*>(l->Objects(b));
    return OnCompare ? OnCompare(this, i1, i2) : DefaultCompare(i1, i2);
  };
  list.Sort();
  BeginUpdate();
  // Declared after the guard that clears cisSorting, so it runs before it: the Update that
  // EndUpdate sets off still finds the flag and does not sort again.
  TScopeExit endUpdate([this] { EndUpdate(); });
  // Going upward, each SetIndex leaves the places below i settled. To turn A, B, C into C, A, B,
  // moving C to 0 already shifts the others into place.
  for (int i = 0; i < list.Count(); ++i) static_cast<TCollectionItem*>(list.Objects(i))->SetIndex(i);
}

// ---------------------------------------------------------------------------
// Small routines

void wkInvokeNotifyEvent(TObject* sender, const TNotifyEvent& event) { qmInvokeNotifyEvent(sender, event); }

// The sum is taken in 64 bits so that two large values cannot overflow. Negative sums need their
// own branch because integer division truncates toward zero: for -3 and 0 it gives -((3 + 1) / 2)
// = -2, where plain division would give -1.
int wkRangeMiddle(int a, int b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int>(sum >= 0 ? sum / 2 : -((-sum + 1) / 2));
}

// Zero counts as positive, so the result is never 0.
int wkSignOf(double x) { return x >= 0 ? 1 : -1; }

String wkGetWindowClassName(HWND wnd) {
  Char buffer[257] = {};
  // GetClassName returns 0 on failure, which becomes an empty string.
  const int n = GetClassName(wnd, buffer, 256);
  return n > 0 ? String(buffer, static_cast<size_t>(n)) : String();
}

String wkGetResString(const TqmResString* resString) { return qmLoadResString(resString); }

}  // namespace kit

QM_CLASS_IMPL(kit::TwkObjectList)

QM_CLASS_IMPL(kit::TwkStringList)

QM_CLASS_IMPL(kit::TwkInterfacedCollectionItem)

QM_CLASS_IMPL(kit::TwkOwnedInterfacedCollection)

QM_CLASS_IMPL(kit::TwkTimer)
