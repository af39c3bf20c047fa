#pragma once
// Small classes much of the component base stands on: an interface
// implementer without reference counting, persistents that know their
// owner, a free-notification relay and an intrusive doubly linked list.

#include <functional>

#include "kit/Forward.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/InterfacedPersistent.h"
#include "platform/rtl/Interfaces.h"

namespace kit {

// Answers its interfaces but never frees itself: its owner does.
class TwkIUnknownObject : public TNoRefCountObject {
  QM_CLASS(TwkIUnknownObject, TNoRefCountObject)
};

class TwkInterfacedPersistent : public TInterfacedPersistent {
  QM_CLASS(TwkInterfacedPersistent, TInterfacedPersistent)
 public:
  explicit TwkInterfacedPersistent(TPersistent* owner) : FOwner(owner) {}

 protected:
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TPersistent* FOwner;  // borrowed
};

// A persistent whose descendants copy themselves in DoAssign, reached when
// the source is of the receiver's class or a descendant of it.
class TwkOwnedPersistent : public TPersistent {
  QM_CLASS(TwkOwnedPersistent, TPersistent)
 public:
  explicit TwkOwnedPersistent(TPersistent* owner) : FOwner(owner) {}
  void Assign(TPersistent* source) override;
  TPersistent* Owner() { return GetOwner(); }

 protected:
  virtual void DoAssign(TPersistent* source) { (void)source; }
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TPersistent* FOwner;  // borrowed
};

using TwkFreeNotificationEvent = std::function<void(TComponent* Sender)>;

// Turns the free notifications of the components it watches into an event.
class TwkFreeNotificator : public TComponent {
  QM_CLASS(TwkFreeNotificator, TComponent)
 public:
  using TComponent::TComponent;
  void AddSender(TComponent* sender);
  void RemoveSender(TComponent* sender);

  TwkFreeNotificationEvent OnFreeNotification;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
};

class TwkDoublyLinkedObject : public TObject {
  QM_CLASS(TwkDoublyLinkedObject, TObject)
 public:
  TwkDoublyLinkedObject* Prev() const { return FPrev; }
  void SetPrev(TwkDoublyLinkedObject* value) { FPrev = value; }
  TwkDoublyLinkedObject* Next() const { return FNext; }
  void SetNext(TwkDoublyLinkedObject* value) { FNext = value; }

 private:
  TwkDoublyLinkedObject* FPrev = nullptr;  // borrowed: the list owns the elements
  TwkDoublyLinkedObject* FNext = nullptr;
};

// Keeps only its last element; the first is found by walking back. Owns
// its elements.
class TwkDoublyLinkedObjectList : public TObject {
  QM_CLASS(TwkDoublyLinkedObjectList, TObject)
 public:
  TwkDoublyLinkedObjectList() = default;
  TwkDoublyLinkedObjectList(const TwkDoublyLinkedObjectList&) = delete;
  TwkDoublyLinkedObjectList& operator=(const TwkDoublyLinkedObjectList&) = delete;
  ~TwkDoublyLinkedObjectList() override;

  virtual TwkDoublyLinkedObject* Add();
  // Unlinks without freeing; the element keeps its own links.
  virtual void Delete(TwkDoublyLinkedObject* linkedObject);
  virtual void Remove(TwkDoublyLinkedObject*& linkedObject);
  void InsertBefore(TwkDoublyLinkedObject* destination, TwkDoublyLinkedObject* source);
  void InsertAfter(TwkDoublyLinkedObject* destination, TwkDoublyLinkedObject* source);
  void Clear();

  int Count() const;
  TwkDoublyLinkedObject* First() const;
  TwkDoublyLinkedObject* Last() const { return FLast; }

 protected:
  virtual TwkDoublyLinkedObject* CreateItem();
  virtual TClass ItemClass() const { return TwkDoublyLinkedObject::StaticClass(); }

 private:
  TwkDoublyLinkedObject* FLast = nullptr;
};

}  // namespace kit
