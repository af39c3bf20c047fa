// The interfaced persistent counts references on its owner's interface.

#include <gtest/gtest.h>

#include "platform/rtl/InterfacedPersistent.h"

namespace {

// A persistent owner that counts what is asked of its interface.
class TCountingOwner : public TPersistent, public TInterfaceTable, public virtual IInterface {
  QM_CLASS(TCountingOwner, TPersistent)
 public:
  HRESULT QueryInterface(const TGUID&, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // Counts but never frees, so the owner can live on the stack of a test.
  int32_t _AddRef() override { return ++Count; }
  int32_t _Release() override { return --Count; }
  // Hands out the pointer without counting it, so Count stays at 0 until the owned object adds a
  // reference.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid != IInterface::IID) return false;
    *obj = static_cast<IInterface*>(this);
    return true;
  }
  int32_t Count = 0;
};
QM_CLASS_IMPL(TCountingOwner)


class TOwnedThing : public TInterfacedPersistent {
  QM_CLASS(TOwnedThing, TInterfacedPersistent)
 public:
  explicit TOwnedThing(TPersistent* owner) : FOwner(owner) {}

 protected:
  // The constructor passes nothing to the base class, so this override is how the base learns of
  // the owner. The pointer is borrowed and never freed here.
  TPersistent* GetOwner() override { return FOwner; }

 private:
  TPersistent* FOwner;
};
QM_CLASS_IMPL(TOwnedThing)


class TPersistentOwner : public TPersistent {
  QM_CLASS(TPersistentOwner, TPersistent)
};
QM_CLASS_IMPL(TPersistentOwner)


TEST(InterfacedPersistentTest, WithoutAnInterfacedOwnerNothingIsCounted) {
  TPersistentOwner owner;
  TOwned<TOwnedThing> thing(NewObject<TOwnedThing>(&owner));
  // -1 means that nothing is counted; TOwned alone decides how long the object lives.
  EXPECT_EQ(thing->_AddRef(), -1);
  EXPECT_EQ(thing->_Release(), -1);
  void* p = nullptr;
  EXPECT_EQ(thing->QueryInterface(IInterface::IID, &p), S_OK);
  EXPECT_EQ(p, static_cast<IInterface*>(thing.get()));
}

TEST(InterfacedPersistentTest, ReferencesCountOnTheOwnersInterface) {
  // Declared before the object so that it is destroyed after it.
  TCountingOwner owner;
  TOwned<TOwnedThing> thing(NewObject<TOwnedThing>(&owner));
  // These results are the owner's Count, going 1, 2 and back to 1.
  EXPECT_EQ(thing->_AddRef(), 1);
  EXPECT_EQ(thing->_AddRef(), 2);
  EXPECT_EQ(thing->_Release(), 1);
  EXPECT_EQ(owner.Count, 1);
}

}  // namespace
