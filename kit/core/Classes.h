#pragma once
// The containers the component family builds its registries and
// notifications on: an object list that may own its objects, a multicast
// event-handler list, two class registries, weak object links, a string
// list with a sort event, collections whose items count references on the
// collection's owner, the family's timer, and its base component with the
// component collections and lists built on it.

#include <vector>

#include "kit/Forward.h"
#include "kit/core/Core.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Collections.h"
#include "platform/rtl/Contnrs.h"
#include "platform/rtl/Delegates.h"
#include "platform/rtl/Sets.h"
#include "platform/rtl/StringLists.h"

class TCustomForm;
class TControl;

namespace kit {

enum TwkAlignmentVert : uint8_t { vaTop, vaBottom, vaCenter };
enum TwkDirection : uint8_t { dirNone, dirLeft, dirRight, dirUp, dirDown };

struct IqmManager : virtual IInterface {
  QM_IID(IqmManager, "{E82263AF-4C67-44BE-AD3E-3F8CEF246A3B}")
  virtual TCustomForm* GetParentForm() = 0;
};

struct IqmManagedObject : virtual IInterface {
  QM_IID(IqmManagedObject, "{AB78C3D2-400B-407F-A988-C015DDCEFED3}")
  virtual IqmManager* GetManager() = 0;
};

// ---------------------------------------------------------------------------

// Plain Delete, Remove and Extract never free; Clear, FreeAndDelete and
// FreeAndRemove free an owned object.
class TwkObjectList : public TObjectList<TObject> {
  QM_CLASS(TwkObjectList, TObjectList<TObject>)
 public:
  explicit TwkObjectList(bool ownObjects = false) : TObjectList<TObject>(false), FOwnObjects(ownObjects) {}
  TwkObjectList(TComponent*) = delete;
  ~TwkObjectList() override { Clear(); }

  void Clear();
  void FreeAndDelete(int index);
  int FreeAndRemove(TObject* object);
  bool OwnObjects() const { return FOwnObjects; }

 private:
  bool FOwnObjects;
};

// The argument block is the event owner's to define.
using TwkEventHandler = TDelegate<void(TObject* Sender, const void* AEventArgs)>;

class TwkEventHandlerCollection {
 public:
  // A handler already present (same object and code) is not added again.
  void Add(const TwkEventHandler& event);
  void Remove(const TwkEventHandler& event);
  // Calls every handler in the order they were added, over a copy of the
  // list, so that a handler may remove itself or others.
  void CallEvents(TObject* sender, const void* eventArgs) const;
  void CallEvents(TObject* sender) const;
  int Count() const { return static_cast<int>(FEvents.size()); }

 private:
  std::vector<TwkEventHandler> FEvents;
};

bool wkSameEventHandler(const TwkEventHandler& a, const TwkEventHandler& b);

// Classes registered for item classes along the inheritance tree:
// ancestors stand before descendants, and a later registration for the
// same class after the earlier one.
class TwkRegisteredClassListItemData {
 public:
  TClass ItemClass = nullptr;
  TClass RegisteredClass = nullptr;
};

class TwkRegisteredClassList {
 public:
  TwkRegisteredClassList() = default;
  TwkRegisteredClassList(const TwkRegisteredClassList&) = delete;
  TwkRegisteredClassList& operator=(const TwkRegisteredClassList&) = delete;
  virtual ~TwkRegisteredClassList();

  virtual bool FindIndex(TClass itemClass, int& index) const;
  virtual void Register(TClass itemClass, TClass registeredClass);
  virtual void Unregister(TClass itemClass, TClass registeredClass);
  // The newest registration for the class or its nearest registered
  // ancestor; nil when none.
  TClass FindClass(TClass itemClass) const;
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  const TwkRegisteredClassListItemData& Items(int index) const { return *FItems.at(static_cast<size_t>(index)); }

 private:
  std::vector<std::unique_ptr<TwkRegisteredClassListItemData>> FItems;
};

// Classes with display descriptions ("description|hint"), optionally
// registered with the streaming class registry too.
class TwkRegisteredClasses {
 public:
  explicit TwkRegisteredClasses(bool registerClasses = false) : FRegisterClasses(registerClasses) {}
  TwkRegisteredClasses(const TwkRegisteredClasses&) = delete;
  TwkRegisteredClasses& operator=(const TwkRegisteredClasses&) = delete;
  virtual ~TwkRegisteredClasses() = default;

  void Register(TClass cls, const String& description);
  void Unregister(TClass cls);
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TClass GetItem(int index) const { return FItems.at(static_cast<size_t>(index)).Class; }
  String GetDescription(int index) const;
  String GetHint(int index) const;
  int GetIndexByClass(TClass cls) const;
  String GetDescriptionByClass(TClass cls) const;
  String GetHintByClass(TClass cls) const;
  TClass FindByClassName(const String& className) const;
  TClass FindByDescription(const String& description) const;

  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);

 protected:
  virtual int CompareEntries(int index1, int index2) const;
  virtual void SortEntries();

 private:
  struct TEntry {
    String Text;
    TClass Class;
  };
  std::vector<TEntry> FItems;
  bool FRegisterClasses;
  bool FSorted = false;
};

// A weak reference: Ref turns nil once its object is destroyed (the
// object's destruction calls wkClearObjectLinks).
class TwkObjectLink {
 public:
  TObject* Ref = nullptr;
};

// Nil for a nil object.
TwkObjectLink* wkAddObjectLink(TObject* object);
void wkRemoveObjectLink(TwkObjectLink* link);
void wkClearObjectLinks(TObject* object);
// Whether the controller of the links exists (only while a link is alive).
bool wkObjectLinkControllerExists();

using TwkStringListCompareEvent = std::function<Integer(TStringList* AList, Integer AIndex1, Integer AIndex2)>;

class TwkStringList : public TStringList {
  QM_CLASS(TwkStringList, TStringList)
 public:
  using TStringList::TStringList;
  void Sort() override;
  TwkStringListCompareEvent OnCompare;
};

// Counts its interface references on its collection's interface.
class TwkInterfacedCollectionItem : public TCollectionItem, public TInterfaceTable, public virtual IInterface {
  QM_CLASS(TwkInterfacedCollectionItem, TCollectionItem)
  QM_INTERFACE_TABLE(IInterface)
 public:
  using TCollectionItem::TCollectionItem;
  void AfterConstruction() override;
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  IInterface* FOwnerInterface = nullptr;  // borrowed: the collection outlives its items
};

enum TwkCollectionInternalStateItem : uint8_t { cisDestroying, cisUpdating, cisSorting };

}  // namespace kit

template <>
struct TSetTraits<kit::TwkCollectionInternalStateItem> {
  static constexpr int Count = 3;
};

namespace kit {

using TwkCollectionInternalState = TSet<TwkCollectionInternalStateItem>;
using TwkCollectionNotifyEvent = std::function<void(TObject* Sender, TCollectionItem* AItem)>;
using TwkCollectionCompareEvent =
    std::function<Integer(TObject* ASender, TCollectionItem* AItem1, TCollectionItem* AItem2)>;

class TwkOwnedInterfacedCollection : public TOwnedCollection, public TInterfaceTable, public virtual IInterface {
  QM_CLASS(TwkOwnedInterfacedCollection, TOwnedCollection)
  QM_INTERFACE_TABLE(IInterface)
 public:
  using TOwnedCollection::TOwnedCollection;
  void BeforeDestruction() override;

  // Puts the items in the order OnCompare (or DefaultCompare) gives, unless
  // an update is in progress.
  void SortItems();
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);

  virtual HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool GetInterface(const TGUID& iid, void** obj) override;

  TwkCollectionNotifyEvent OnChange;
  TwkCollectionCompareEvent OnCompare;

 protected:
  void Update(TCollectionItem* item) override;
  // The sign of the difference of the positions: the order stays.
  virtual Integer DefaultCompare(TCollectionItem* item1, TCollectionItem* item2);

 private:
  TwkCollectionInternalState FInternalState;
  bool FSorted = false;
};

// Small routines
void wkInvokeNotifyEvent(TObject* sender, const TNotifyEvent& event);
// Rounded toward minus infinity.
int wkRangeMiddle(int a, int b);
int wkSignOf(double x);
String wkGetWindowClassName(HWND wnd);
// The same routine as the geometry unit's.
TSize wkMakeSize(int width, int height);
// The text of a resource string: its translation when one is set.
String wkGetResString(const TqmResString* resString);

// ---------------------------------------------------------------------------
// Timer: every timer is a system timer of one shared hidden window, whose
// identifier is the timer itself; a WM_TIMER for a timer no longer running
// is dropped.

class TwkTimer : public TComponent {
  QM_CLASS(TwkTimer, TComponent)
 public:
  explicit TwkTimer(TComponent* owner);
  ~TwkTimer() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // 0 is ignored.
  Cardinal Interval() const { return FInterval; }
  void SetInterval(Cardinal value);
  // Setting the handler restarts the period.
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(const TNotifyEvent& value);
  bool Running() const { return FTimerOn; }

  // Calls OnTimer through a copy of it, so that a handler may free the timer.
  virtual void FireTimer();

 private:
  bool CanStart() const;
  void StartTimer();
  void StopTimer();
  void UpdateTimer();
  void SetTimerOn(bool value);

  bool FEnabled = true;
  UINT_PTR FEventID;
  Cardinal FInterval = 1000;
  bool FTimerOn = false;
  TNotifyEvent FOnTimer;
};

TwkTimer* wkCreateTimer(Cardinal interval, bool enabled, const TNotifyEvent& onTimer);
// The shared window's handle (nil once the unit has ended), for tests.
HWND wkTimerWindowHandle();

// ---------------------------------------------------------------------------
// Base component: clears the weak links to itself when it goes, and keeps
// three links a form designer would show as the component's own.

class TwkComponent : public TComponent {
  QM_CLASS(TwkComponent, TComponent)
 public:
  explicit TwkComponent(TComponent* owner) : TComponent(owner) {}
  ~TwkComponent() override;
  void Loaded() override;

  // Watched: a linked component that is freed leaves a nil link.
  TComponent* FakeComponentLink(int index) const;
  void SetFakeComponentLink(int index, TComponent* value);

 protected:
  // The components a designer should see as linked (the first three count).
  virtual void CollectFakeLinks(TList<TComponent*>* AList) { (void)AList; }
  void Notification(TComponent* component, TOperation operation) override;
  // Only while designing, not destroying, and with an owner.
  void UpdateFakeLinks();

 private:
  TComponent* FFakeComponentLink1 = nullptr;  // borrowed, watched
  TComponent* FFakeComponentLink2 = nullptr;  // borrowed, watched
  TComponent* FFakeComponentLink3 = nullptr;  // borrowed, watched
  TComponent* GetFakeComponentLink1() const { return FFakeComponentLink1; }
  TComponent* GetFakeComponentLink2() const { return FFakeComponentLink2; }
  TComponent* GetFakeComponentLink3() const { return FFakeComponentLink3; }
  void SetFakeComponentLink1(TComponent* value) { SetFakeComponentLink(0, value); }
  void SetFakeComponentLink2(TComponent* value) { SetFakeComponentLink(1, value); }
  void SetFakeComponentLink3(TComponent* value) { SetFakeComponentLink(2, value); }
};

// Rescales itself when loaded on a screen of another resolution than the
// one it was stored at; "PixelsPerInch" is always written.
class TwkScalableComponent : public TwkComponent {
  QM_CLASS(TwkScalableComponent, TwkComponent)
 public:
  explicit TwkScalableComponent(TComponent* owner);
  void Loaded() override;

  Integer PixelsPerInch() const { return FPixelsPerInch; }
  bool Scalable() const { return FScalable; }
  void SetScalable(bool value) { FScalable = value; }

 protected:
  void DefineProperties(TFiler* filer) override;
  // Scales every stored size by M / D.
  virtual void ApplyScale(Integer M, Integer D) {
    (void)M;
    (void)D;
  }

 private:
  Integer FPixelsPerInch;
  bool FScalable = true;
};

// ---------------------------------------------------------------------------
// Component collections: items that are components of their own, with IDs
// that one collection never gives twice and names unique in their form.

enum TwkComponentCollectionNotification : uint8_t { ccnAdded, ccnChanged, ccnExtracting, ccnExtracted, ccnDeleting };

using TwkComponentCollectionChangeEvent = std::function<void(
    TObject* Sender, TwkComponentCollectionItem* AItem, TwkComponentCollectionNotification AAction)>;

class TwkComponentCollectionItem : public TComponent {
  QM_CLASS(TwkComponentCollectionItem, TComponent)
 public:
  explicit TwkComponentCollectionItem(TComponent* owner) : TComponent(owner) {}
  // Leaves the collection while the whole item can still be seen.
  void BeforeDestruction() override;
  ~TwkComponentCollectionItem() override;

  // The collection of `AParent` that items of this class live in.
  virtual TwkComponentCollection* CollectionOfParent(TComponent* AParent) = 0;
  virtual String DisplayName() { return Name(); }
  // Leaves the current collection, if any, and joins `Value`, if any.
  virtual void ChangeCollection(TwkComponentCollection* Value);
  // Reports a change of all items when the position changes.
  virtual void MoveToIndex(Integer Value);

  TComponent* GetParentComponent() override;
  bool HasParent() override { return GetParentComponent() != nullptr; }
  void SetParentComponent(TComponent* Value) override { ChangeCollection(CollectionOfParent(Value)); }

  TwkComponentCollection* Collection() const { return FCollection; }
  void SetCollection(TwkComponentCollection* Value) { ChangeCollection(Value); }
  Integer ID() const { return FID; }
  // -1 outside a collection.
  Integer Index() const;
  void SetIndex(Integer Value) { MoveToIndex(Value); }

 protected:
  void Changed(bool AAllItems);

 private:
  friend class TwkComponentCollection;
  TwkComponentCollection* FCollection = nullptr;  // borrowed: the collection frees its items first
  Integer FID = 0;
};

class TwkComponentCollection : public TPersistent {
  QM_CLASS(TwkComponentCollection, TPersistent)
 public:
  // `AItemClass` is a class of items (TwkComponentCollectionItem's kind).
  TwkComponentCollection(TComponent* AParentComponent, TClass AItemClass);
  ~TwkComponentCollection() override;

  // Made with the parent component's owner as owner, inserted under the
  // parent component and named.
  TwkComponentCollectionItem* Add();
  TwkComponentCollectionItem* Insert(Integer AIndex);
  void Delete(Integer AIndex);
  // Nothing for an item that is not here.
  void Remove(TwkComponentCollectionItem* AItem);
  void Clear();
  void Assign(TPersistent* Source) override;

  virtual void BeginUpdate() { ++FUpdateCount; }
  virtual void EndUpdate(bool AForceUpdate = true);
  // Told only while no update is in progress.
  void Changed(TwkComponentCollectionItem* AItem = nullptr, TwkComponentCollectionNotification AAction = ccnChanged);

  TwkComponentCollectionItem* FindItemByID(Integer ID) const;
  Integer IndexOf(const TwkComponentCollectionItem* AItem) const;
  Integer Count() const { return FItems->Count(); }
  TwkComponentCollectionItem* Items(Integer AIndex) const { return FItems->Items(AIndex); }
  // Assigns `Value` to the item at that position.
  void SetItems(Integer AIndex, TwkComponentCollectionItem* Value);
  TClass ItemClass() const { return FItemClass; }
  TComponent* ParentComponent() const { return FParentComponent; }
  Integer UpdateCount() const { return FUpdateCount; }

  // A streamed list of items, read into the items there are and into new
  // ones past them.
  void ReadCollectionData(TReader* Reader);

  TwkComponentCollectionChangeEvent OnChange;

 protected:
  TPersistent* GetOwner() override { return FParentComponent; }
  // The control whose form names the items; nil here.
  virtual TControl* ParentControl() { return nullptr; }
  virtual String ItemClassNamePrefix() { return String(); }
  virtual String ItemBaseName() { return String(); }
  virtual void Notify(TwkComponentCollectionItem* AItem, TwkComponentCollectionNotification AAction) {
    (void)AItem;
    (void)AAction;
  }
  virtual void SetItemName(TwkComponentCollectionItem* AItem);
  virtual void NotifyChange(TwkComponentCollectionItem* AItem, TwkComponentCollectionNotification AAction);

 private:
  friend class TwkComponentCollectionItem;
  void InsertItem(TwkComponentCollectionItem* AItem);
  void RemoveItem(TwkComponentCollectionItem* AItem);

  TClass FItemClass;
  TOwned<TList<TwkComponentCollectionItem*>> FItems;  // the items themselves are freed by hand
  Integer FNextID = 0;
  TComponent* FParentComponent;  // borrowed: it owns this collection
  Integer FUpdateCount = 0;
};

using TwkComponentListChangeEvent =
    std::function<void(TObject* Sender, TComponent* AComponent, TwkComponentCollectionNotification AAction)>;
using TwkComponentListNotifyEvent =
    std::function<void(TObject* Sender, TComponent* AComponent, TListNotification AAction)>;

// A component list that counts updates and tells of its changes; a
// component of another class than AcceptedItemClass leaves it at once.
class TwkComponentList : public TComponentList {
  QM_CLASS(TwkComponentList, TComponentList)
 public:
  TwkComponentList() = default;
  ~TwkComponentList() override;

  void Clear();
  void BeginUpdate() { ++FUpdateCount; }
  // Without a notification.
  void CancelUpdate() { --FUpdateCount; }
  void EndUpdate();
  Integer UpdateCount() const { return FUpdateCount; }

  TwkComponentListChangeEvent OnComponentListChanged;
  TwkComponentListNotifyEvent OnNotify;

 protected:
  void Notify(TComponent* Item, TListNotification Action) override;
  virtual void NotifyItem(TComponent* AItem, TListNotification AAction);
  virtual TClass AcceptedItemClass() { return TComponent::StaticClass(); }
  // Only while no update is in progress.
  virtual void NotifyListChanged(TComponent* AComponent, TwkComponentCollectionNotification AAction);

 private:
  Integer FUpdateCount = 0;
};

// A unique name for AComponent among the components `ARoot` owns (searched
// through the owned components of each), made of the parent component's
// name, the base name (or the class name less its prefix) and a number.
String wkGenerateComponentName(TComponent* ARoot, TComponent* AParentComponent, TComponent* AComponent,
                               const String& AClassNamePrefix, const String& ABaseName);
// The outermost form along the owner chain; nil when none.
TCustomForm* wkFindOwnerForm(TComponent* AComponent);
// The topmost owner, the component itself when it has none.
TComponent* wkRootOwner(TComponent* AComponent);

void InitializeClassesUnit();
void FinalizeClassesUnit();

}  // namespace kit
