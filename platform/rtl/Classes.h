#pragma once
// The class registry, collections of persistent items, components and the
// filer base that streaming builds on.

#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/rtl/Events.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Forward.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Sets.h"

QM_EXCEPTION(EFilerError, EStreamError)

// ---------------------------------------------------------------------------
// Class registry

// Makes a class known by name for FindClass and GetClass, together with its
// ancestors up to TPersistent. Registering the same class again does
// nothing; another class of the same name raises EFilerError "A class named
// %s already exists".
void RegisterClass(TClass cls);
void RegisterClasses(std::initializer_list<TClass> classes);
void UnRegisterClass(TClass cls);
void UnRegisterClasses(std::initializer_list<TClass> classes);
// The registered class of that name, compared without regard to case; nil
// when there is none.
TClass GetClass(const String& className);
// As GetClass, but raises EClassNotFound "Class %s not found".
TClass FindClass(const String& className);

// ---------------------------------------------------------------------------
// Collections

// Scoped: the generic containers' notifications share the name cnAdded.
enum class TCollectionItemNotification : uint8_t { cnAdded, cnExtracting, cnDeleting };

// An item of a TCollection. Item classes must be constructible without
// arguments (the collection makes them from its item class); the optional
// collection argument lets code make an item and insert it in one step, as
// NewObject<TMyItem>(collection). The insertion happens in
// AfterConstruction, once the item is whole.
class TCollectionItem : public TPersistent {
  QM_CLASS(TCollectionItem, TPersistent)
 public:
  explicit TCollectionItem(TCollection* collection = nullptr);
  // A collection item may only move between collections through
  // SetCollection, never by copying.
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;
  ~TCollectionItem() override;

  void AfterConstruction() override;
  // Leaves the collection while the item is still whole.
  void BeforeDestruction() override;

  TCollection* Collection() const { return FCollection; }
  virtual void SetCollection(TCollection* value);
  // The item's number, unique in its collection and never reused there.
  int ID() const { return FID; }
  int Index() const;
  // Moves the item to that position in its collection.
  virtual void SetIndex(int value);
  String DisplayName() { return GetDisplayName(); }
  virtual void SetDisplayName(const String& value);
  String GetNamePath() override;

 protected:
  // The class name unless a subclass knows better.
  virtual String GetDisplayName();
  // Tells the collection of a change to this item (nil with allItems).
  void Changed(bool allItems);
  TPersistent* GetOwner() override;

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  TCollection* FPendingCollection = nullptr;
  int FID = 0;
};

// A list of items of one class that owns them. The collection frees its
// items when it is freed, after its subclasses' destructors, so those still
// see the items; by then the collection answers Notify itself.
class TCollection : public TPersistent {
  QM_CLASS(TCollection, TPersistent)
 public:
  explicit TCollection(TClass itemClass);
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;
  ~TCollection() override;

  // A new item of the item class at the end.
  TCollectionItem* Add();
  // A new item at index.
  TCollectionItem* Insert(int index);
  // Frees the item at index (EListError "List index out of bounds (%d)").
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  TCollectionItem* Items(int index) const;
  // Copies source into the item at index.
  void SetItems(int index, TCollectionItem* source);
  TCollectionItem* FindItemID(int id) const;
  TClass ItemClass() const { return FItemClass; }
  TPersistent* Owner() { return GetOwner(); }

  // Changes made between BeginUpdate and the matching EndUpdate are told as
  // one Update(nil) at the outermost end.
  virtual void BeginUpdate();
  virtual void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }

  // Copies the items of another collection (the items' Assign does each).
  void Assign(TPersistent* source) override;
  String GetNamePath() override;

 protected:
  // An item was added, is being extracted (it is still in the list) or is
  // about to be deleted.
  virtual void Notify(TCollectionItem* item, TCollectionItemNotification action);
  // Something changed: an item, or with nil the whole collection.
  virtual void Update(TCollectionItem* item);
  // Update(nil) unless an update is in progress.
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);
  void MoveItem(int curIndex, int newIndex);

  TClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  int FUpdateCount = 0;
  int FNextID = 0;
};

// A collection that answers its owner for name paths and streaming.
class TOwnedCollection : public TCollection {
  QM_CLASS(TOwnedCollection, TCollection)
 public:
  TOwnedCollection(TPersistent* owner, TClass itemClass) : TCollection(itemClass), FOwner(owner) {}

 protected:
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TPersistent* FOwner;
};

// ---------------------------------------------------------------------------
// Components

enum TComponentStateItem : uint8_t {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance,
};
template <>
struct TSetTraits<TComponentStateItem> {
  static constexpr int Count = 11;
};
using TComponentState = TSet<TComponentStateItem>;

enum TOperation : uint8_t { opInsert, opRemove };

// What an interface implemented for a component answers to name that
// component.
struct IInterfaceComponentReference : virtual IInterface {
  QM_IID(IInterfaceComponentReference, "{E28B1858-EC86-4559-8FCD-6B4F824151ED}")
  virtual TComponent* GetComponent() = 0;
};

// A component: owned by another (which frees it), named uniquely among its
// owner's components, and told when components it cares about come and go.
// Made by NewObject<TFoo>(owner); the owner takes it in AfterConstruction.
//
// A component keeps its owner's published field of its name (a form's
// `Button1`) pointing at it: the field is set when the component joins the
// owner or takes that name, and taken back (made nil, if it still holds
// this component) when it leaves, is freed or gives the name up. Only a
// field of a class the component is gets set; while the owner is being
// destroyed its fields are not touched.
//
// It answers interfaces without counting references (its owner frees it),
// so a component can hand itself out as a listener interface.
//
// Freeing runs as in Pascal: subclass destructors first (the owned
// components are still there), then the base tells the free-notified
// components, frees the owned ones and leaves its owner. A component in that
// last stage is no longer its subclass; Notification handlers receiving it
// with opRemove compare it by identity only.
class TComponent : public TPersistent, public TInterfaceTable, public virtual IInterface {
  QM_CLASS(TComponent, TPersistent)
  QM_INTERFACE_TABLE(IInterface)
 public:
  explicit TComponent(TComponent* owner);
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  // Tells the free-notified components, frees the owned components and
  // leaves the owner.
  ~TComponent() override;

  void AfterConstruction() override;
  // Marks this component and those it owns csDestroying.
  void BeforeDestruction() override;

  // The owner; while the constructors run, the owner the component was made
  // for, which takes it in AfterConstruction.
  TComponent* Owner() const { return FOwner ? FOwner : FPendingOwner; }
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int index) const;
  // The position among the owner's components (-1 without an owner).
  int ComponentIndex() const;
  void SetComponentIndex(int value);

  const String& Name() const { return FName; }
  // A valid identifier or empty, else EComponentError "Component name
  // \"%s\" is not valid"; unique (without regard to case) among the owner's
  // components, else EComponentError "A component named %s already exists".
  virtual void SetName(const String& value);
  NativeInt Tag() const { return FTag; }
  void SetTag(NativeInt value) { FTag = value; }
  // Where a component without a window of its own stands on its form in a
  // designer: left in the low 16 bits, top in the high 16 bits. Form data
  // keeps the two halves as "Left" and "Top".
  Integer DesignInfo() const { return FDesignInfo; }
  void SetDesignInfo(Integer value) { FDesignInfo = value; }

  TComponentState ComponentState() const { return FComponentState; }
  // For the filer and the loaders of the class library: sets or clears a
  // state flag (csDestroying is not cleared once set).
  void SetComponentState(TComponentStateItem flag, bool on);

  // Owns `component` from now on (taking it from its previous owner).
  void InsertComponent(TComponent* component);
  // Gives `component` up without freeing it.
  void RemoveComponent(TComponent* component);
  // The owned component of that name, without regard to case; nil if none.
  TComponent* FindComponent(const String& name) const;
  // Frees every owned component.
  void DestroyComponents();

  // Asks `component` to tell this one (through Notification with opRemove)
  // when it is freed, and the other way round. Siblings under one owner are
  // told already and are not listed.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Told when a component is inserted into or removed from this one's owner
  // tree, or a free-notified component goes. The base forgets a removed
  // component's free notification and passes the news to its own
  // components; overrides call the inherited one.
  virtual void Notification(TComponent* component, TOperation operation);
  // Called once the component and its children have been read.
  virtual void Loaded();
  virtual bool HasParent() { return false; }
  virtual TComponent* GetParentComponent() { return nullptr; }
  virtual void SetParentComponent(TComponent* value) { (void)value; }
  // What a writer stores under this component, in order: by default, when
  // this is the root, the components it owns that have no parent (a
  // container adds its children first).
  virtual void GetChildren(const std::function<void(TComponent* Child)>& proc, TComponent* root);
  // Where a reader puts the components it reads under this one: their
  // owner (nil: the root) and their parent.
  virtual TComponent* GetChildOwner() { return nullptr; }
  virtual TComponent* GetChildParent() { return this; }
  // Marks the component and, by default, those it owns as designed.
  void SetDesigning(bool value, bool setChildren = true);
  virtual void Updating();
  virtual void Updated();
  // Offers an action to this component as its target: true when the action
  // handles it (and has then run on it, or updated itself from it).
  virtual bool ExecuteAction(TBasicAction* action);
  virtual bool UpdateAction(TBasicAction* action);

  String GetNamePath() override;

  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool GetInterface(const TGUID& iid, void** obj) override;

 protected:
  TPersistent* GetOwner() override { return FOwner; }
  // "Left" and "Top" of the design info, each written when it differs from
  // the ancestor's (or from 0); controls publish properties of those names,
  // which the reader finds first.
  void DefineProperties(TFiler* filer) override;
  // Moves `child`, one of those this component stores (GetChildren), to
  // position `order` among them, where form data read puts it; the base
  // keeps no order of its own and does nothing.
  virtual void SetChildOrder(TComponent* child, int order);
  // Checks a rename of `component`, one of ours, from curName to newName.
  virtual void ValidateRename(TComponent* component, const String& curName, const String& newName);

 private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);
  void RemoveNotification(TComponent* component);
  void RemoveFreeNotifications();
  void Destroying();
  // Sets (enable) or takes back the owner's published field of our name.
  // False when the owner has such a field but it cannot hold this
  // component (another class, or no class at all); the field is then left
  // as it is. The reader asks, to refuse such a form.
  bool SetReference(bool enable);
  friend class TReader;

  TComponent* FOwner = nullptr;
  TComponent* FPendingOwner = nullptr;
  String FName;
  NativeInt FTag = 0;
  Integer FDesignInfo = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
};

// ---------------------------------------------------------------------------
// Actions: the command objects that menus, buttons and tool bars share

// What ties a client (a control, a menu item) to an action: the action
// tells its links of every change, and the client runs the action through
// its link. Made by NewObject<TFooLink>(client); the client is handed to
// AssignClient once the link is whole, so that a subclass takes it.
class TBasicActionLink : public TObject {
  QM_CLASS(TBasicActionLink, TObject)
 public:
  explicit TBasicActionLink(TObject* client) : FPendingClient(client) {}
  TBasicActionLink(const TBasicActionLink&) = delete;
  TBasicActionLink& operator=(const TBasicActionLink&) = delete;
  // Leaves the action's list of links.
  ~TBasicActionLink() override;
  void AfterConstruction() override;

  // Runs the action with `actionComponent` as its ActionComponent for the
  // time of the call; false when there is no action or it did nothing.
  virtual bool Execute(TComponent* actionComponent = nullptr);
  virtual bool Update();
  TBasicAction* Action() const { return FAction; }
  virtual void SetAction(TBasicAction* value);
  // Told (with the action as sender) whenever the action changes.
  TNotifyEvent OnChange;

 protected:
  friend class TBasicAction;
  virtual void AssignClient(TObject* client) { (void)client; }
  virtual void Change();
  virtual bool IsOnExecuteLinked() { return true; }
  virtual void SetOnExecute(const TNotifyEvent& value) { (void)value; }
  TBasicAction* FAction = nullptr;

 private:
  TObject* FPendingClient;
  bool* FAlive = nullptr;  // set while Execute runs, cleared if the link goes
};

// A command: OnExecute runs it, OnUpdate refreshes its state. Targets (the
// focused control, a form) can take an action over through HandlesTarget,
// which is how the standard actions find what they work on.
class TBasicAction : public TComponent {
  QM_CLASS(TBasicAction, TComponent)
 public:
  explicit TBasicAction(TComponent* owner) : TComponent(owner) {}
  // Forgets every link, so that no client keeps a dangling action.
  ~TBasicAction() override;

  virtual bool HandlesTarget(TObject* target) { (void)target; return false; }
  virtual void UpdateTarget(TObject* target) { (void)target; }
  virtual void ExecuteTarget(TObject* target) { (void)target; }
  // Runs OnExecute; false when there is none or the action is suspended.
  virtual bool Execute();
  // Runs OnUpdate; false when there is none.
  virtual bool Update();
  virtual bool Suspended() { return false; }

  void RegisterChanges(TBasicActionLink* value);
  void UnRegisterChanges(TBasicActionLink* value);
  int ClientCount() const { return static_cast<int>(FClients.size()); }
  TBasicActionLink* Clients(int index) const { return FClients[static_cast<size_t>(index)]; }

  // The component that runs the action now (a button, a menu item); nil
  // outside a run.
  TComponent* ActionComponent() const { return FActionComponent; }
  void SetActionComponent(TComponent* value);

  const TNotifyEvent& OnExecute() const { return FOnExecute; }
  // Tells the links first, so that clients showing the old handler follow.
  void SetOnExecute(const TNotifyEvent& value);
  TNotifyEvent OnUpdate;
  TNotifyEvent OnChange;

  void Notification(TComponent* component, TOperation operation) override;

 protected:
  // Tells OnChange and every link.
  virtual void Change();
  std::vector<TBasicActionLink*> FClients;

 private:
  TNotifyEvent FOnExecute;
  TComponent* FActionComponent = nullptr;
};

// Whether s is a Pascal identifier: a letter or "_", then letters, digits
// and "_" (ASCII letters only).
bool IsValidIdent(const String& s);

// ---------------------------------------------------------------------------
// Filer

using TReaderProc = std::function<void(TReader* Reader)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

// What a persistent object's DefineProperties talks to: the reader or the
// writer of a stored component, which decide what to do with each extra
// property. Streaming itself comes with the readers and writers.
class TFiler : public TObject {
  QM_CLASS(TFiler, TObject)
 public:
  explicit TFiler(TStream* stream = nullptr) : FStream(stream) {}

  virtual void DefineProperty(const String& name, TReaderProc readData, TWriterProc writeData, bool hasData) = 0;
  virtual void DefineBinaryProperty(const String& name, TStreamProc readData, TStreamProc writeData,
                                    bool hasData) = 0;
  virtual void FlushBuffer() = 0;

  TStream* Stream() const { return FStream; }
  TComponent* Root() const { return FRoot; }
  virtual void SetRoot(TComponent* value) { FRoot = value; }
  TComponent* LookupRoot() const { return FLookupRoot; }
  TPersistent* Ancestor() const { return FAncestor; }
  void SetAncestor(TPersistent* value) { FAncestor = value; }
  bool IgnoreChildren() const { return FIgnoreChildren; }
  void SetIgnoreChildren(bool value) { FIgnoreChildren = value; }

 protected:
  // Lets a filer reach the protected DefineProperties of what it files.
  static void CallDefineProperties(TPersistent* instance, TFiler* filer) { instance->DefineProperties(filer); }
  void SetLookupRoot(TComponent* value) { FLookupRoot = value; }

 private:
  TStream* FStream;
  TComponent* FRoot = nullptr;
  TComponent* FLookupRoot = nullptr;
  TPersistent* FAncestor = nullptr;
  bool FIgnoreChildren = false;
};
