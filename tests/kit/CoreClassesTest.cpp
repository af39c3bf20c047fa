// The core base classes: owned persistents, the free notificator and the
// doubly linked list.

#include <gtest/gtest.h>

#include "kit/core/CoreClasses.h"
#include "platform/rtl/Exceptions.h"

using namespace kit;

namespace {

class TPoint3 : public TwkOwnedPersistent {
  QM_CLASS(TPoint3, TwkOwnedPersistent)
 public:
  using TwkOwnedPersistent::TwkOwnedPersistent;
  int Value = 0;
  int DoAssignCalls = 0;

 protected:
  void DoAssign(TPersistent* source) override {
    ++DoAssignCalls;
    Value = static_cast<TPoint3*>(source)->Value;
  }
};
QM_CLASS_IMPL(TPoint3)


class TPoint3Child : public TPoint3 {
  QM_CLASS(TPoint3Child, TPoint3)
 public:
  using TPoint3::TPoint3;
};
QM_CLASS_IMPL(TPoint3Child)


class TPoint3Sibling : public TwkOwnedPersistent {
  QM_CLASS(TPoint3Sibling, TwkOwnedPersistent)
 public:
  using TwkOwnedPersistent::TwkOwnedPersistent;
};
QM_CLASS_IMPL(TPoint3Sibling)


TEST(OwnedPersistentTest, AssignTakesItsOwnClassAndDescendantsOnly) {
  TOwned<TPoint3> a(NewObject<TPoint3>(nullptr));
  TOwned<TPoint3Child> child(NewObject<TPoint3Child>(a.get()));
  TOwned<TPoint3Sibling> sibling(NewObject<TPoint3Sibling>(nullptr));
  child->Value = 5;
  a->Assign(child.get());
  EXPECT_EQ(a->Value, 5);
  EXPECT_EQ(a->DoAssignCalls, 1);
  EXPECT_THROW(a->Assign(sibling.get()), EConvertError);
  EXPECT_EQ(a->DoAssignCalls, 1);
  // A child receiving its parent class goes to the inherited Assign too.
  EXPECT_THROW(child->Assign(a.get()), EConvertError);
  EXPECT_EQ(child->Owner(), a.get());
}

TEST(IUnknownObjectTest, ReleaseNeverFreesIt) {
  TOwned<TwkIUnknownObject> o(NewObject<TwkIUnknownObject>());
  EXPECT_EQ(o->_AddRef(), -1);
  EXPECT_EQ(o->_Release(), -1);
  EXPECT_EQ(o->_Release(), -1);
  void* p = nullptr;
  EXPECT_EQ(o->QueryInterface(IInterface::IID, &p), S_OK);
  EXPECT_EQ(o->QueryInterface(MakeGUID("{11111111-2222-3333-4444-555555555555}"), &p), E_NOINTERFACE);
}

TEST(FreeNotificatorTest, AWatchedComponentsFreeingIsTold) {
  TOwned<TwkFreeNotificator> n(NewObject<TwkFreeNotificator>(nullptr));
  std::vector<TComponent*> told;
  n->OnFreeNotification = [&told](TComponent* c) { told.push_back(c); };
  TComponent* a = NewObject<TComponent>(nullptr);
  TComponent* b = NewObject<TComponent>(nullptr);
  n->AddSender(a);
  n->AddSender(b);
  n->AddSender(nullptr);
  n->RemoveSender(b);
  FreeObject(a);
  FreeObject(b);
  EXPECT_EQ(told, std::vector<TComponent*>{a});
}

TEST(DoublyLinkedListTest, InsertingBeforeTheFirstMakesANewFirst) {
  TwkDoublyLinkedObjectList list;
  TwkDoublyLinkedObject* a = list.Add();
  TwkDoublyLinkedObject* b = list.Add();
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.First(), a);
  EXPECT_EQ(list.Last(), b);
  TwkDoublyLinkedObject* c = NewObject<TwkDoublyLinkedObject>();
  list.InsertBefore(a, c);
  EXPECT_EQ(list.First(), c);
  EXPECT_EQ(list.Count(), 3);
  TwkDoublyLinkedObject* d = NewObject<TwkDoublyLinkedObject>();
  list.InsertAfter(b, d);
  EXPECT_EQ(list.Last(), d);
  list.Delete(a);
  EXPECT_EQ(c->Next(), b);
  EXPECT_EQ(b->Prev(), c);
  FreeObject(a);
  EXPECT_EQ(list.Count(), 3);
}

TEST(DoublyLinkedListTest, RemovingTheOnlyElementEmptiesTheList) {
  TwkDoublyLinkedObjectList list;
  TwkDoublyLinkedObject* a = list.Add();
  list.Remove(a);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
}

}  // namespace
