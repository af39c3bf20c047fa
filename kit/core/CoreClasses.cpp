#include "kit/core/CoreClasses.h"

#include "platform/rtl/Exceptions.h"

namespace kit {

void TwkOwnedPersistent::Assign(TPersistent* source) {
  if (source && source->InheritsFrom(ClassType()))
    DoAssign(source);
  else
    inherited::Assign(source);
}

// ---------------------------------------------------------------------------

void TwkFreeNotificator::AddSender(TComponent* sender) {
  if (sender) sender->FreeNotification(this);
}

void TwkFreeNotificator::RemoveSender(TComponent* sender) {
  if (sender) sender->RemoveFreeNotification(this);
}

void TwkFreeNotificator::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && OnFreeNotification) OnFreeNotification(component);
}

// ---------------------------------------------------------------------------

TwkDoublyLinkedObjectList::~TwkDoublyLinkedObjectList() { Clear(); }

TwkDoublyLinkedObject* TwkDoublyLinkedObjectList::CreateItem() {
  TObject* obj = CreateInstance(ItemClass());
  auto* item = dynamic_cast<TwkDoublyLinkedObject*>(obj);
  if (!item) {
    FreeObject(obj);
    throw Exception(u"The item class of a linked list makes no linked objects");
  }
  return item;
}

TwkDoublyLinkedObject* TwkDoublyLinkedObjectList::Add() {
  TwkDoublyLinkedObject* item = CreateItem();
  item->SetPrev(FLast);
  if (FLast) FLast->SetNext(item);
  FLast = item;
  return item;
}

void TwkDoublyLinkedObjectList::Delete(TwkDoublyLinkedObject* linkedObject) {
  if (!linkedObject) return;
  if (linkedObject->Next())
    linkedObject->Next()->SetPrev(linkedObject->Prev());
  else
    FLast = linkedObject->Prev();
  if (linkedObject->Prev()) linkedObject->Prev()->SetNext(linkedObject->Next());
}

void TwkDoublyLinkedObjectList::Remove(TwkDoublyLinkedObject*& linkedObject) {
  Delete(linkedObject);
  FreeAndNil(linkedObject);
}

void TwkDoublyLinkedObjectList::InsertBefore(TwkDoublyLinkedObject* destination, TwkDoublyLinkedObject* source) {
  TwkDoublyLinkedObject* prev = destination->Prev();
  source->SetPrev(prev);
  source->SetNext(destination);
  if (prev) prev->SetNext(source);
  destination->SetPrev(source);
}

void TwkDoublyLinkedObjectList::InsertAfter(TwkDoublyLinkedObject* destination, TwkDoublyLinkedObject* source) {
  TwkDoublyLinkedObject* next = destination->Next();
  source->SetPrev(destination);
  source->SetNext(next);
  if (next) next->SetPrev(source);
  destination->SetNext(source);
  if (FLast == destination) FLast = source;
}

void TwkDoublyLinkedObjectList::Clear() {
  while (FLast) {
    TwkDoublyLinkedObject* prev = FLast->Prev();
    FreeObject(FLast);
    FLast = prev;
    if (FLast) FLast->SetNext(nullptr);
  }
}

int TwkDoublyLinkedObjectList::Count() const {
  int n = 0;
  for (TwkDoublyLinkedObject* p = FLast; p; p = p->Prev()) ++n;
  return n;
}

TwkDoublyLinkedObject* TwkDoublyLinkedObjectList::First() const {
  TwkDoublyLinkedObject* p = FLast;
  while (p && p->Prev()) p = p->Prev();
  return p;
}

}  // namespace kit

QM_CLASS_IMPL(kit::TwkIUnknownObject)

QM_CLASS_IMPL(kit::TwkInterfacedPersistent)

QM_CLASS_IMPL(kit::TwkOwnedPersistent)

QM_CLASS_IMPL(kit::TwkFreeNotificator)

QM_CLASS_IMPL(kit::TwkDoublyLinkedObject)

QM_CLASS_IMPL(kit::TwkDoublyLinkedObjectList)
